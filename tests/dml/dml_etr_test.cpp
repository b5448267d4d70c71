/* Entity attributes: sets filled with defaults, completed when definitions
 * arrive, read and written by number and name, copied, and the actions of
 * the symbol output attributes. */
#include "dml_atr_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// One bit per entity type; definitions OR these bits together to name the owner types they apply
// to.
constexpr uint32_t M_JOB = 1u << DML_ENT_TYPE_JOB;
constexpr uint32_t M_STP = 1u << DML_ENT_TYPE_STP;
constexpr uint32_t M_SYM = 1u << DML_ENT_TYPE_SYM;
constexpr uint32_t M_LYR = 1u << DML_ENT_TYPE_LYR;
} // namespace

class DmlEtr : public DmlAtr
{
protected:
    // Attribute numbers returned by the definitions in SetUp, kept for use in tests.
    int stp_note = -1, lyr_count = -1, job_flag = -1, sym_break = -1, sym_fill = -1;

    void SetUp() override
    {
        DmlAtr::SetUp();
        stp_note = add_txt("stp_note", "hello", 0, 64, M_STP);
        lyr_count = add_int("lyr_count", M_LYR, 3, 0, 10);
        job_flag = add_bool("job_flag", 1, M_JOB);
        sym_break = add_bool(".out_break", 0, M_SYM);
        add_bool(".out_scale", 0, M_SYM);
        sym_fill = add_flt(".fill_dx", 0.0f, 0.0f, 100.0f, 1, M_SYM);
        // Completing the job after the definitions gives every existing entity a set holding its
        // defaults.
        ASSERT_EQ(dml__etr_complete_job(job), E_OK);
    }

    // Returns how many values the entity's set holds, or -1 if the call failed.
    int num_vals(int id)
    {
        int n = -1;
        EXPECT_EQ(dml__etr_num_vals(id, &n), E_OK);
        return n;
    }
};

// A symbol holds the three symbol definitions; a matrix belongs to no owner type and gets an empty
// set.
TEST_F(DmlEtr, sets_follow_the_owner_type)
{
    int lst = dml_test_create(DML_ENT_TYPE_LST, "matrix", job);
    const struct {
        const char *id;
        int ent;
        int num;
    } cases[] = {
        {"job", job, 1},
        {"step", pcb, 1},
        {"layer", pcb_lyrs[1], 1},
        {"symbol", sym1, 3},
        {"matrix has none", lst, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(num_vals(c.ent), c.num);
    }
    // With atr_num preset to 7, the returned -1 shows that iterating an empty set ends at once.
    int pos = 0, atr_num = 7;
    ASSERT_EQ(dml__etr_next(lst, &pos, &atr_num), E_OK);
    EXPECT_EQ(atr_num, -1);
    dml_atr_val v{};
    // Clears earlier reports before a call that is expected to fail.
    take();
    EXPECT_EQ(dml__etr_get_val(lst, job_flag, &v), DML_ETR_STATUS_ARG);
    /* a step's set iterates its one value */
    pos = 0;
    ASSERT_EQ(dml__etr_next(pcb, &pos, &atr_num), E_OK);
    EXPECT_EQ(atr_num, stp_note);
    ASSERT_EQ(dml__etr_next(pcb, &pos, &atr_num), E_OK);
    EXPECT_EQ(atr_num, -1);
    ASSERT_EQ(dml__data_delete_no_record(lst), E_OK);
}

// A job created after SetUp has no attribute table, so it has no values and a lookup fails in the
// attribute layer.
TEST_F(DmlEtr, job_without_table)
{
    int other = dml_test_create(DML_ENT_TYPE_JOB, "other", ROOT_ID);
    EXPECT_EQ(num_vals(other), 0);
    dml_atr_val v{};
    take();
    EXPECT_EQ(dml__etr_get_val(other, 0, &v), DML_ATR_STATUS_ARG);
    ASSERT_EQ(dml__data_delete_no_record(other), E_OK);
}

TEST_F(DmlEtr, late_definition_completes_keeping_values)
{
    ASSERT_EQ(dml__etr_set_str(pcb, stp_note, "changed"), E_OK);
    // The new definition applies to steps and layers, with a default of 42.
    int late = add_int("late", M_STP | M_LYR, 42, 0, 100);
    EXPECT_EQ(num_vals(pcb), 1) << "not yet completed";
    // Completing from one layer fills every step and layer set of the job and keeps stored values:
    // pcb keeps "changed" and panel keeps the default.
    ASSERT_EQ(dml__etr_complete_job(pcb_lyrs[0]), E_OK);
    const int ents[] = {pcb, panel, pcb_lyrs[0], panel_lyrs[2]};
    for (int ent : ents) {
        SCOPED_TRACE(dml_table[ent].name);
        char str[500] = "";
        ASSERT_EQ(dml__etr_get_str(ent, late, str), E_OK);
        EXPECT_STREQ(str, "42");
    }
    char str[500] = "";
    ASSERT_EQ(dml__etr_get_str(pcb, stp_note, str), E_OK);
    EXPECT_STREQ(str, "changed");
    ASSERT_EQ(dml__etr_get_str(panel, stp_note, str), E_OK);
    EXPECT_STREQ(str, "hello");
    EXPECT_EQ(num_vals(pcb), 2);
}

// A lookup from a layer also finds the attributes of its step and job, and the case of the name
// does not matter; the step looks at neither the layer's attributes nor unknown names.
TEST_F(DmlEtr, text_by_name_searches_up_the_tree)
{
    ASSERT_EQ(dml__etr_set_str(pcb, stp_note, "at step"), E_OK);
    const struct {
        const char *id;
        int ent;
        const char *name;
        int found;
        const char *want;
    } cases[] = {
        {"layer finds step-only attribute at its step", pcb_lyrs[2], "STP_NOTE", 1, "at step"},
        {"layer finds its own", pcb_lyrs[2], "lyr_count", 1, "3"},
        {"layer finds job's", pcb_lyrs[2], "job_flag", 1, "yes"},
        {"step does not see layer attribute", pcb, "lyr_count", 0, ""},
        {"unknown name", pcb_lyrs[0], "nothing", 0, ""},
        {"no entity", NULL_DID, "stp_note", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Both outputs hold junk first, so each case proves the call wrote them: a miss gives 0
        // and an empty string.
        char str[500] = "junk";
        int found = -1;
        ASSERT_EQ(dml__etr_get_str_by_name(c.ent, c.name, str, &found), E_OK);
        EXPECT_EQ(found, c.found);
        EXPECT_STREQ(str, c.want);
    }
}

TEST_F(DmlEtr, setting_values)
{
    /* the action of ".out_break" keeps the new value in the symbol's records */
    dml_atr_val v{sym_break, {}};
    // The symbol's step record and its layer record both receive the new value.
    v.u.b = 1;
    ASSERT_EQ(dml__etr_set_val(sym1, &v), E_OK);
    EXPECT_EQ(dml_table[sym1].ptr.stp->out_break, 1);
    EXPECT_EQ(dml_table[sym1_lyr].ptr.lyr->out_break, 1);

    /* a value the set does not hold: refused, nothing changes */
    dml_atr_val w{lyr_count, {}};
    w.u.i = 9;
    take();
    // Steps do not hold lyr_count, so the set is refused, reported, and the set keeps one value.
    EXPECT_EQ(dml__etr_set_val(pcb, &w), DML_ETR_STATUS_NOVAL);
    EXPECT_NE(take().find("attribute was not found - 1"), std::string::npos);
    EXPECT_EQ(num_vals(pcb), 1);

    /* fill pitch 0 stores 0.0 */
    dml_data_arg a = DML_ARG("fill_dx", 254000);
    // A nonzero pitch is set first, so the second set has to change a stored value to 0.0.
    ASSERT_EQ(dml__data_set(sym1, &a, 1), E_OK);
    a = DML_ARG("fill_dx", 0);
    ASSERT_EQ(dml__data_set(sym1, &a, 1), E_OK);
    dml_atr_val f{};
    ASSERT_EQ(dml__etr_get_val(sym1, sym_fill, &f), E_OK);
    EXPECT_EQ(f.u.f, 0.0f);

    /* a checked set of an out-of-range value names the layer */
    w.u.i = 11;
    EXPECT_EQ(dml__etr_set_val_check(pcb_lyrs[0], &w), DML_ATR_STATUS_VALUE);
    std::string ext = gen__err_ext_get(DML_ATR_STATUS_VALUE);
    EXPECT_EQ(ext.rfind("Job job Step pcb Layer top :\n", 0), 0u) << ext;
    char str[500] = "";
    ASSERT_EQ(dml__etr_get_str(pcb_lyrs[0], lyr_count, str), E_OK);
    EXPECT_STREQ(str, "3");
}

TEST_F(DmlEtr, copying_sets)
{
    ASSERT_EQ(dml__etr_set_str(pcb, stp_note, "mine"), E_OK);
    // Copying works on the entities' etr ids, not on the entity ids.
    int s = dml_table[pcb].etrid, d = dml_table[panel].etrid;
    /* onto itself: nothing changes */
    ASSERT_EQ(dml__etr_copy(s, s), E_OK);
    char str[500] = "";
    ASSERT_EQ(dml__etr_get_str(pcb, stp_note, str), E_OK);
    EXPECT_STREQ(str, "mine");
    ASSERT_EQ(dml__etr_copy(s, d), E_OK);
    ASSERT_EQ(dml__etr_get_str(panel, stp_note, str), E_OK);
    EXPECT_STREQ(str, "mine");
    /* the copy owns its text */
    ASSERT_EQ(dml__etr_set_str(pcb, stp_note, "again"), E_OK);
    ASSERT_EQ(dml__etr_get_str(panel, stp_note, str), E_OK);
    EXPECT_STREQ(str, "mine");
}

TEST_F(DmlEtr, names_of_an_entity_and_its_ancestors)
{
    // A layer attribute whose name differs from the step's stp_note only in case.
    add_int("Stp_Note", M_LYR, 0, 0, 1);
    char **names = nullptr;
    int num = 0;
    ASSERT_EQ(dml__etr_complete_job(job), E_OK);
    ASSERT_EQ(dml__etr_names(pcb_lyrs[0], &names, &num), E_OK);
    std::vector<std::string> got(names, names + num);
    gen__str_list_free(names, num);
    // The names of the layer and its ancestors come back with the step's stp_note and the layer's
    // Stp_Note listed once, as "Stp_Note".
    EXPECT_EQ(got, (std::vector<std::string>{"Stp_Note", "job_flag", "lyr_count"}));
}
