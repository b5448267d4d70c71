/* Editor records: one record per shown entity, the full table, temporary
 * steps, default units, limits of an empty step, and the data model's
 * notices that close an editor or add a layer. */
#include "edt_fixture.h"

#include "gen.h"

#include <cstring>
#include <string>

using namespace edtfix;

TEST_F(editors, an_entity_shown_already_gives_its_editor_and_no_new_record)
{
    // A second opening of the same step returns the same editor. It only asks the window to show
    // itself, leaves the temporary counter alone and adds no record.
    int a = open(step("one"));
    ASSERT_GE(a, 0);
    int counter = edt__data_temp_counter();
    calls.clear();
    int b = open(step("one"));
    EXPECT_EQ(b, a);
    EXPECT_EQ(calls, "show " + std::to_string(a) + ";");
    EXPECT_EQ(edt__data_temp_counter(), counter);
    int num = 0, *nums = nullptr;
    ASSERT_EQ(edt__data_list(&num, &nums), E_OK);
    EXPECT_EQ(num, 1);
    GEN_FREE(nums);
}

TEST_F(editors, the_fifty_first_opening_fails_and_changes_nothing)
{
    // Fills every slot, from 0 to EDT_MAX_EDITORS-1, and keeps a byte copy of each record to
    // compare after the failed opening.
    for (int i = 0; i < EDT_MAX_EDITORS; i++) {
        char name[32];
        std::snprintf(name, sizeof(name), "s%d", i);
        ASSERT_EQ(open(step(name), 0), i);
    }
    edt_struc before[EDT_MAX_EDITORS];
    for (int i = 0; i < EDT_MAX_EDITORS; i++)
        std::memcpy((void *)&before[i], edt__data_rec(i), sizeof(edt_struc));
    int counter = edt__data_temp_counter();
    calls.clear();
    int num = 77;
    testing::internal::CaptureStderr();
    // A full table returns FULL and sets num to -1, with no window call, no change to the counter
    // and every record byte-for-byte the same.
    EXPECT_EQ(edt__data_open(step("extra"), "", "", "", DML_ENT_TYPE_STP, 1, nullptr, "", "", 0, &num),
              EDT_DATA_STATUS_FULL);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(num, -1);
    EXPECT_NE(err.find("Status raised"), std::string::npos);
    EXPECT_EQ(calls, "");
    EXPECT_EQ(edt__data_temp_counter(), counter);
    for (int i = 0; i < EDT_MAX_EDITORS; i++)
        EXPECT_EQ(std::memcmp((void *)&before[i], edt__data_rec(i), sizeof(edt_struc)), 0) << i;
}

TEST_F(editors, temporary_steps_count_up_across_editors)
{
    // Each opening takes the next counter value for its temporary step name, c+1 and then c+2,
    // under JOB and marked temporary.
    int c = edt__data_temp_counter();
    int a = open(step("t1"));
    int b = open(step("t2"));
    int ids[2] = {edt__data_rec(a)->temp_stpid, edt__data_rec(b)->temp_stpid};
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(k);
        char name[LEN_NAME + 1] = "";
        int parent = NULL_DID;
        uint8_t temporary = 0;
        dml_data_arg args[3] = {DML_ARG("name", name), DML_ARG("parent", &parent), DML_ARG("temporary", &temporary)};
        ASSERT_EQ(dml__data_get(ids[k], args, 3), E_OK);
        EXPECT_EQ(std::string(name), "_edt_temp_name_.stp.1234567890-" + std::to_string(c + 1 + k));
        EXPECT_EQ(parent, JOB);
        EXPECT_EQ(temporary, 1);
    }
    /* closing deletes the temporary step and frees the record for the next opening */
    ASSERT_EQ(edt__data_close(a), E_OK);
    // Closing deletes the temporary step, and the freed record is the one the next opening takes.
    EXPECT_FALSE(VALID_ID(ids[0]) && ENT_TYPE(ids[0]) == DML_ENT_TYPE_STP && dml_table[ids[0]].temporary);
    EXPECT_EQ(open(step("t3")), a);
}

TEST_F(editors, opening_registers_the_group_and_runs_its_units_commands)
{
    // The static flag makes the config row be registered only once per process, even when the test
    // runs more than once.
    static bool rows = false;
    if (!rows) {
        rows = true;
        gen_cfg_param_struc row = {};
        row.type = GEN_CFG_TEXT;
        row.name = "get_def_units";
        row.max_len = 64;
        row.loc_mask = GEN_CFG_LEVEL_JOX;
        row.def_val = "";
        ASSERT_EQ(gen__cfg_params_set(&row, 1), E_OK);
    }
    struct {
        const char *value;
        int units;
    } cases[] = {{"MM", 1}, {"mm", 1}, {"cm", 1}, {"INCH", 0}, {"", 0}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.value);
        gen__cfg_set_level("get_def_units", c.value, GEN_CFG_LEVEL_JOX);
        calls.clear();
        int n = open(step("u"));
        std::string u = std::to_string(c.units), s = std::to_string(n);
        EXPECT_EQ(calls, "create " + s + ";register " + s + ";set " + s + " units type 4 " + u + ";exec " + s +
                             " units;exec " + s + " units;set " + s + " display_comp_outline_mode mode 4 0;exec " + s +
                             " display_comp_outline_mode;exec " + s + " display_comp_outline_mode;");
        ASSERT_EQ(edt__data_close(n), E_OK);
    }
    // Clears the value again, so later openings do not see it.
    gen__cfg_set_level("get_def_units", nullptr, GEN_CFG_LEVEL_JOX);
}

TEST_F(editors, a_failing_window_releases_the_record_and_its_temporary_step)
{
    // Window creation fails with 4711. That status comes back, num is -1, record 0 is freed, and
    // no step with the current counter's temporary name is left behind.
    fail_create = 1;
    int num = 5;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__data_open(step("w"), "", "", "", DML_ENT_TYPE_STP, 1, nullptr, "", "", 0, &num), 4711);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(num, -1);
    EXPECT_EQ(edt__data_rec(0), nullptr);
    int counter = edt__data_temp_counter();
    int32_t exists = 1;
    char name[LEN_NAME + 1];
    std::snprintf(name, sizeof(name), "%s-%d", EDT_TEMP_STP_NAME, counter);
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, name, JOB, 0, &exists, nullptr), E_OK);
    EXPECT_EQ(exists, 0);
    EXPECT_EQ(calls, "create 0;");
}

TEST_F(editors, an_empty_step_reaches_one_inch_around_its_datum)
{
    // With datum (1000, -2000), an empty step's limits reach one inch, 10160000 units, past the
    // datum on every side.
    int stp = step("empty");
    dml_data_arg datum[2] = {DML_ARG("x_datum", 1000), DML_ARG("y_datum", -2000)};
    ASSERT_EQ(dml__data_set(stp, datum, 2), E_OK);
    int n = open(stp);
    mat_limits_struc box;
    ASSERT_EQ(edt__data_limits(n, &box), E_OK);
    EXPECT_EQ(box.x_min, 1000 - 10160000);
    EXPECT_EQ(box.x_max, 1000 + 10160000);
    EXPECT_EQ(box.y_min, -2000 - 10160000);
    EXPECT_EQ(box.y_max, -2000 + 10160000);
}

TEST_F(editors, the_data_model_adds_layers_and_closes_the_editor_of_a_deleted_step)
{
    int stp = step("doomed");
    int top = add_entity(stp, DML_ENT_TYPE_LYR, "top");
    int n = open(stp);
    edt_struc *edt = edt__data_rec(n);
    ASSERT_EQ(edt->num_lyrs, 1);
    EXPECT_EQ(edt->lyrs[0].lyrid, top);
    // A layer added while the editor is open is appended to the editor's layer list.
    int bot = add_entity(stp, DML_ENT_TYPE_LYR, "bot");
    ASSERT_EQ(edt->num_lyrs, 2);
    EXPECT_EQ(edt->lyrs[1].lyrid, bot);
    int temp = edt->temp_stpid;
    calls.clear();
    // Deleting the step makes the data model unregister and close the editor, freeing the record
    // and the temporary step.
    ASSERT_EQ(dml__data_delete(stp), E_OK);
    EXPECT_EQ(edt__data_rec(n), nullptr);
    EXPECT_FALSE(VALID_ID(temp) && dml_table[temp].temporary);
    EXPECT_EQ(calls, "unregister " + std::to_string(n) + ";close " + std::to_string(n) + ";");
}

TEST_F(editors, a_free_record_is_refused)
{
    // -1 and 50 are outside the table and 3 is an unused slot. All are refused with ARG, while
    // exists for 3 gives 0 with E_OK.
    for (int bad : {-1, 3, 50}) {
        SCOPED_TRACE(bad);
        int units = 0, exists = 9;
        testing::internal::CaptureStderr();
        EXPECT_EQ(edt__data_units(bad, &units), EDT_DATA_STATUS_ARG);
        EXPECT_EQ(edt__data_close(bad), EDT_DATA_STATUS_ARG);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("(L_PTR (edt) && L_PTR (units_p)) at "), std::string::npos) << err;
        if (bad == 3) {
            EXPECT_EQ(edt__data_exists(bad, &exists, &units), E_OK);
            EXPECT_EQ(exists, 0);
        }
    }
}

TEST_F(editors, closing_with_a_report_page_releases_the_whole_record)
{
    int n = open(step("report"));
    int32_t page = 12;
    // The report page points to a local value; closing calls the report close stub, frees the
    // record, and the next opening takes the same slot.
    edt__data_rec(n)->report_page = &page;
    testing::internal::CaptureStdout();
    EXPECT_EQ(edt__data_close(n), E_OK);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("***** STUB ***** gdm__tpl_report_close *****"), std::string::npos) << out;
    EXPECT_EQ(edt__data_rec(n), nullptr);
    EXPECT_EQ(open(step("report")), n);
}
