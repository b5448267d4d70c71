/* Properties by name: get and set, renaming, datum and origin, user data,
 * layer units and the job directory. */
#include "dml_fixture.h"

TEST_F(DmlJob, get_stops_at_unknown_name_after_filling_earlier_ones)
{
    int32_t type = -5, parent = -5, never = -5;
    dml_data_arg args[] = {DML_ARG("type", &type), DML_ARG("parent", &parent), DML_ARG("no_such", &never),
                           DML_ARG("type", &never)};
    testing::internal::CaptureStderr();
    // Arguments are filled in order until the unknown name. The status is an error, and neither
    // that argument nor any after it is written.
    EXPECT_EQ(dml__data_get(pcb, args, 4), DML_DATA_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(type, DML_ENT_TYPE_STP);
    EXPECT_EQ(parent, job);
    EXPECT_EQ(never, -5);
    EXPECT_NE(err.find("parameter does not exist - no_such"), std::string::npos) << err;
}

TEST_F(DmlJob, read_only_and_invalid_ids_are_refused)
{
    int32_t v = 0;
    dml_data_arg set_type = DML_ARG("type", 3);
    testing::internal::CaptureStderr();
    // The type is read-only; setting it fails and prints a message naming the parameter.
    EXPECT_EQ(dml__data_set(pcb, &set_type, 1), DML_DATA_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the parameter cannot be changed - type"), std::string::npos) << err;
    dml_data_arg get = DML_ARG("type", &v);
    testing::internal::CaptureStderr();
    // Id 0 and a null argument array are both refused, while a zero count succeeds with nothing to
    // do.
    EXPECT_EQ(dml__data_get(0, &get, 1), DML_DATA_STATUS_ARG);
    EXPECT_EQ(dml__data_get(pcb, nullptr, 1), DML_DATA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(dml__data_get(pcb, &get, 0), E_OK);
}

TEST_F(DmlJob, owners_are_resolved_per_row)
{
    int32_t parent = 0, jobid = 0, x = 0;
    dml_data_arg a[] = {DML_ARG("parent", &parent), DML_ARG("jobid", &jobid)};
    ASSERT_EQ(dml__data_get(job, a, 2), E_OK);
    // A job has -1 as its parent and is its own jobid.
    EXPECT_EQ(parent, -1);
    EXPECT_EQ(jobid, job);
    // Asking through the layer's etrid still resolves to the job.
    ASSERT_EQ(dml__data_get(dml_table[pcb_lyrs[1]].etrid, &a[1], 1), E_OK);
    EXPECT_EQ(jobid, job);

    /* The datum of a layer is its step's. */
    dml_data_arg set_x = DML_ARG("x_datum", 1234);
    // The datum is set on the step and read back through one of its layers.
    ASSERT_EQ(dml__data_set(pcb, &set_x, 1), E_OK);
    dml_data_arg get_x = DML_ARG("x_datum", &x);
    ASSERT_EQ(dml__data_get(pcb_lyrs[2], &get_x, 1), E_OK);
    EXPECT_EQ(x, 1234);

    /* A top-level entity that is not a job has no job, and no directory. */
    int stk = dml_test_create(DML_ENT_TYPE_NCD, "ncset", ROOT_ID);
    ASSERT_EQ(dml__data_get(stk, &a[1], 1), E_OK);
    EXPECT_EQ(jobid, NULL_DID);
    char path[LEN_PATH + 1];
    dml_data_arg dir = DML_ARG("dir_path", path);
    testing::internal::CaptureStderr();
    EXPECT_NE(dml__data_get(stk, &dir, 1), E_OK);
    testing::internal::GetCapturedStderr();
    dml__data_delete_no_record(stk);

    /* A layer row on a step cannot resolve. */
    int32_t ltype = 0;
    dml_data_arg lt = DML_ARG("lyr_type", &ltype);
    testing::internal::CaptureStderr();
    // A layer property asked of a step fails with the id status, and the message says the layer
    // cannot be resolved.
    EXPECT_EQ(dml__data_get(pcb, &lt, 1), DML_DATA_STATUS_ID);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the layer id cannot be resolved - "), std::string::npos) << err;
    ASSERT_EQ(dml__data_get(pcb_lyrs[0], &lt, 1), E_OK);
    EXPECT_EQ(ltype, DML_LYR_TYPE_SIGNAL);
}

TEST_F(DmlJob, datum_and_origin)
{
    // Every entity of the job is read first, so the values read below are those stored.
    read_all(job);
    struct {
        const char *id;
        const char *name;
        bool on_symbol;
        std::intptr_t value;
        int status;
        bool stored;
    } cases[] = {
        {"datum on step", "x_datum", false, 5000, E_OK, true},
        {"datum at limit", "y_datum", false, -DML_MAX_COORD, E_OK, true},
        {"datum beyond limit", "x_datum", false, (std::intptr_t)DML_MAX_COORD + 1, DML_DATA_STATUS_DATUM, false},
        {"origin beyond limit", "x_origin", false, -(std::intptr_t)DML_MAX_COORD - 1, DML_DATA_STATUS_ORIGIN, false},
        {"datum on symbol", "x_datum", true, 7, DML_DATA_STATUS_ARG, false},
        {"origin on symbol", "y_origin", true, 7, E_OK, false},
    };
    // Each case resets the change flags, reads the value, sets it and reads it again. A refused
    // value leaves the old one in place. Only a stored value marks the step with DML_CHANGE_DATA.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int grp = c.on_symbol ? sym1 : pcb;
        // The reset in every case keeps one case's mark from showing in the next.
        dml__data_change_reset(job, 1);
        int32_t before = 0, after = 0;
        dml_data_arg get_b = DML_ARG(c.name, &before);
        ASSERT_EQ(dml__data_get(grp, &get_b, 1), E_OK);
        dml_data_arg set = DML_ARG(c.name, c.value);
        testing::internal::CaptureStderr();
        // The limit is inclusive: -DML_MAX_COORD is stored, while one beyond it in either
        // direction is refused with the datum or origin status. A symbol refuses a datum, and it
        // accepts an origin with E_OK while keeping its value and mark unchanged.
        EXPECT_EQ(dml__data_set(grp, &set, 1), c.status);
        testing::internal::GetCapturedStderr();
        dml_data_arg get_a = DML_ARG(c.name, &after);
        ASSERT_EQ(dml__data_get(grp, &get_a, 1), E_OK);
        EXPECT_EQ(after, c.stored ? (int32_t)c.value : before);
        EXPECT_EQ(dml_table[grp].change->flags, c.stored ? DML_CHANGE_DATA : 0);
    }
    /* Storing the value a step already has marks nothing. */
    dml__data_change_reset(job, 1);
    // 5000 is the value the first case stored, so this call changes nothing and must set no mark.
    dml_data_arg same = DML_ARG("x_datum", 5000);
    ASSERT_EQ(dml__data_set(pcb, &same, 1), E_OK);
    EXPECT_EQ(dml_table[pcb].change->flags, 0);
}

TEST_F(DmlJob, renaming)
{
    struct {
        const char *id;
        int *who;
        const char *to;
        int status;
    } cases[] = {
        {"same name", &pcb_lyrs[0], "top", E_OK},
        {"same name other case", &pcb_lyrs[0], "TOP", 12504},
        {"sibling's name", &pcb_lyrs[0], "bot", DML_DATA_STATUS_EXISTS},
        {"standard symbol name", &sym1, "r10", DML_DATA_STATUS_RESERVED},
        {"illegal name", &pcb, "-x", 12504},
    };
    // Every case here fails or changes nothing. The name, the change flags and the list of
    // announcements must all be left untouched, and even setting the same name gives no mark.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        char before[LEN_NAME + 1];
        std::strcpy(before, dml_table[*c.who].name);
        dml__data_change_reset(job, 1);
        dml_test_acts().clear();
        dml_data_arg set = DML_ARG("name", c.to);
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__data_set(*c.who, &set, 1), c.status);
        testing::internal::GetCapturedStderr();
        EXPECT_STREQ(dml_table[*c.who].name, before);
        EXPECT_EQ(dml_table[*c.who].change->flags, 0);
        EXPECT_TRUE(dml_test_acts().empty());
    }

    /* A symbol renames its layer; both are marked and announced. */
    dml__data_change_reset(job, 1);
    dml_test_acts().clear();
    dml_data_arg set = DML_ARG("name", "sym2");
    // Renaming a symbol also renames its layer. db_name keeps the old name, both entities are
    // marked as renamed, two announcements are sent, and a search now finds the symbol only under
    // its new name.
    ASSERT_EQ(dml__data_set(sym1, &set, 1), E_OK);
    EXPECT_STREQ(dml_table[sym1].name, "sym2");
    EXPECT_STREQ(dml_table[sym1_lyr].name, "sym2");
    EXPECT_STREQ(dml_table[sym1].db_name, "sym1");
    EXPECT_EQ(dml_table[sym1].change->flags, DML_CHANGE_RENAMED);
    EXPECT_EQ(dml_table[sym1_lyr].change->flags, DML_CHANGE_RENAMED);
    ASSERT_EQ(dml_test_acts().size(), 2u);
    EXPECT_EQ(dml_test_acts()[0].act, DML_INFORM_CHANGED);
    EXPECT_EQ(dml_test_acts()[0].name, "sym2");
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_SYM, "sym2", job), sym1);
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_SYM, "sym1", job), NULL_DID);

    /* A job is renamed without the rename mark. */
    dml_data_arg jn = DML_ARG("name", "job2");
    // Only the rename mark is checked; the job gets no flag.
    ASSERT_EQ(dml__data_set(job, &jn, 1), E_OK);
    EXPECT_EQ(dml_table[job].change->flags, 0);
}

TEST_F(DmlJob, first_naming_sets_no_mark_and_sends_nothing)
{
    int id = NULL_DID;
    // A bare slot with no name yet stands for an entity being built; its first naming must neither
    // mark nor announce it.
    ASSERT_EQ(dml__data_slot_alloc(&id), E_OK);
    dml_table[id].type = DML_ENT_TYPE_STK;
    dml_table[id].parent = ROOT_ID;
    dml_table[id].etrid = NULL_DID;
    dml_data_arg set = DML_ARG("name", "fresh");
    ASSERT_EQ(dml__data_set(id, &set, 1), E_OK);
    EXPECT_STREQ(dml_table[id].name, "fresh");
    EXPECT_EQ(dml_table[id].change->flags, 0);
    EXPECT_TRUE(dml_test_acts().empty());
    // An entity whose parent is ROOT_ID is found by searching under NULL_DID.
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_STK, "fresh", NULL_DID), id);
    ASSERT_EQ(dml__data_delete_no_record(id), E_OK);
}

static int dml_test_released = 0;
static int dml_test_release(int tag, std::intptr_t data)
{
    // Adds tag and data, so a single release of tag 7 with data 100 leaves 107.
    dml_test_released += tag + (int)data;
    return E_OK;
}

TEST_F(DmlJob, user_data)
{
    dml_user_data_struc ud = {7, 100, dml_test_release};
    dml_data_arg set = DML_ARG("user_data", &ud);
    // User data is keyed by tag: a second set with tag 7 is refused. A get reads by the tag placed
    // in the output struct, and tag 8 is not found.
    ASSERT_EQ(dml__data_set(pcb_lyrs[0], &set, 1), E_OK);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__data_set(pcb_lyrs[0], &set, 1), DML_DATA_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("user data tag is already in usage - 7"), std::string::npos) << err;

    dml_user_data_struc out = {7, 0, nullptr};
    dml_data_arg get = DML_ARG("user_data", &out);
    ASSERT_EQ(dml__data_get(pcb_lyrs[0], &get, 1), E_OK);
    EXPECT_EQ(out.data, 100);
    out.tag = 8;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__data_get(pcb_lyrs[0], &get, 1), DML_DATA_STATUS_ARG);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("user data was not found (tag = 8)"), std::string::npos) << err;

    /* Deleting the entity releases its data. */
    dml_test_released = 0;
    // Deleting the layer calls the release function once with the stored tag and data.
    ASSERT_EQ(dml__data_delete(pcb_lyrs[0]), E_OK);
    EXPECT_EQ(dml_test_released, 107);
}

TEST_F(DmlJob, fill_pitch_and_font_sizes_refuse_negative_values)
{
    // Negative values are refused, each field with its own status: fill pitch on a symbol, and the
    // size and offset of a font. A positive size is stored and read back.
    dml_data_arg fill = DML_ARG("fill_dx", -1);
    EXPECT_EQ(dml__data_set(sym1, &fill, 1), DML_DATA_STATUS_FILL);
    int fnt = dml_test_create(DML_ENT_TYPE_FNT, "standard", job);
    dml_data_arg xs = DML_ARG("fnt_xsize", -1);
    EXPECT_EQ(dml__data_set(fnt, &xs, 1), DML_DATA_STATUS_FNT_SIZE);
    dml_data_arg off = DML_ARG("fnt_offset", -1);
    EXPECT_EQ(dml__data_set(fnt, &off, 1), DML_DATA_STATUS_FNT_OFF);
    dml_data_arg ok = DML_ARG("fnt_ysize", 300);
    ASSERT_EQ(dml__data_set(fnt, &ok, 1), E_OK);
    int32_t ys = 0;
    dml_data_arg get = DML_ARG("fnt_ysize", &ys);
    ASSERT_EQ(dml__data_get(fnt, &get, 1), E_OK);
    EXPECT_EQ(ys, 300);
}

TEST_F(DmlJob, layer_units_follow_the_configuration)
{
    struct {
        const char *id;
        const char *value;
        int units;
    } cases[] = {{"unset", nullptr, 0}, {"mm", "mm", 1}, {"INCH", "INCH", 0}, {"inch", "inch", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Only "mm" gives metric units, 1. Unset, "INCH" and "inch" all give 0. A new layer also
        // starts in the miscellaneous context as a signal layer with polarity 0.
        gen__cfg_set_level("get_def_units", c.value, 8);
        int lyr = dml_test_create(DML_ENT_TYPE_LYR, "units", panel);
        EXPECT_EQ(dml_table[lyr].ptr.lyr->units, c.units);
        EXPECT_EQ(dml_table[lyr].ptr.lyr->context, DML_LYR_CONTEXT_MISC);
        EXPECT_EQ(dml_table[lyr].ptr.lyr->type, DML_LYR_TYPE_SIGNAL);
        EXPECT_EQ(dml_table[lyr].ptr.lyr->polarity, 0);
        // Each case deletes its layer, so the next case can create "units" again.
        dml__data_delete(lyr);
    }
}

TEST_F(DmlJob, job_directory_kept_whole_up_to_path_length)
{
    std::string full(LEN_PATH, 'd'), over(LEN_PATH + 1, 'd');
    dml_data_arg set_full = DML_ARG("dir_path", full.c_str());
    // Set through the step, the directory is stored on the job. LEN_PATH characters are kept
    // whole; one more is refused, and the stored value stays as it was.
    ASSERT_EQ(dml__data_set(pcb, &set_full, 1), E_OK);
    char out[LEN_PATH + 1];
    dml_data_arg get = DML_ARG("dir_path", out);
    ASSERT_EQ(dml__data_get(job, &get, 1), E_OK);
    EXPECT_EQ(std::string(out), full);
    dml_data_arg set_over = DML_ARG("dir_path", over.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__data_set(job, &set_over, 1), DML_DATA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(dml__data_get(job, &get, 1), E_OK);
    EXPECT_EQ(std::string(out), full);
}

TEST_F(DmlJob, standard_symbol_flag)
{
    dml_data_arg set = DML_ARG("standard_fsym", 1);
    // A step is refused with the no-symbol status and keeps its flag at 0. Set through a symbol's
    // layer, the flag reaches both the symbol and the layer.
    EXPECT_EQ(dml__data_set(pcb, &set, 1), DML_FSYM_STATUS_NOSYM);
    EXPECT_EQ(dml_table[pcb].ptr.stp->standard_fsym, 0);
    ASSERT_EQ(dml__data_set(sym1_lyr, &set, 1), E_OK);
    EXPECT_EQ(dml_table[sym1].ptr.stp->standard_fsym, 1);
    EXPECT_EQ(dml_table[sym1_lyr].ptr.lyr->standard_fsym, 1);
    int lyrid = NULL_DID;
    // The symbol's layer is found from the symbol, while a step has none.
    EXPECT_EQ(dml__fsym_find_lyr(sym1, &lyrid), E_OK);
    EXPECT_EQ(lyrid, sym1_lyr);
    EXPECT_EQ(dml__fsym_find_lyr(pcb, &lyrid), DML_FSYM_STATUS_NOSYM);
}

TEST_F(DmlJob, id_lists_are_handed_to_the_caller)
{
    dml_id_list_struc kids = {nullptr, 0};
    dml_data_arg get = DML_ARG("children", &kids);
    // Each id list is allocated for the caller, who must free it with GEN_FREE.
    ASSERT_EQ(dml__data_get(pcb_lyrs[1], &get, 1), E_OK);
    ASSERT_EQ(kids.num_ids, 2);
    GEN_FREE(kids.ids);

    dml_id_list_struc etrids = {nullptr, 0};
    dml_data_arg ge = DML_ARG("etrids", &etrids);
    ASSERT_EQ(dml__data_get(pcb_lyrs[1], &ge, 1), E_OK);
    int expect = 0;
    // Every ETR row in the table is counted, and the job's own etrid comes last in the list.
    for (int i = 1; i < num_dml_table; i++)
        if (dml_table[i].type == DML_ENT_TYPE_ETR)
            expect++;
    EXPECT_EQ(etrids.num_ids, expect);
    EXPECT_EQ(etrids.ids[etrids.num_ids - 1], dml_table[job].etrid);
    GEN_FREE(etrids.ids);

    dml_id_list_struc jobs = {nullptr, 0};
    // Only the fixture's job exists, so the job list holds exactly that one id.
    ASSERT_EQ(dml__data_jobs(&jobs), E_OK);
    ASSERT_EQ(jobs.num_ids, 1);
    EXPECT_EQ(jobs.ids[0], job);
    GEN_FREE(jobs.ids);
}
