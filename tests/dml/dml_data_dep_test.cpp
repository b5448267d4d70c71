/* Dependent entities and the small entity services: the dependency record
 * of a group, the search for dependents, the temporary flag, a layer's
 * units flag, the units override, name exchange and the job path. */
#include "dml_fixture.h"

#include <cstring>
#include <string>

using DmlDep = DmlJob;

// The rows act in order on one symbol, and each row's checks see the effect of the rows before it.
// Clearing with 1 also sets the temporary flag.
TEST_F(DmlDep, DependencyRecordFromCreationToClear)
{
    struct step_case {
        const char *id;
        int (*act)(int sym);
        int dep, orig_is_lyr, type, offset;
        double rotation;
        uint8_t temporary;
    };
    // The value is kept in a static because the lambdas must convert to plain function pointers
    // and so cannot capture sym1_lyr.
    static int s_lyr;
    s_lyr = sym1_lyr;
    const step_case cases[] = {
        {"created", [](int) { return E_OK; }, 0, 0, -1, 0, 0.0, 0},
        {"set", [](int s) {
             GEN_RAISE(dml__data_dependent_set_orig(s, s_lyr, DML_F_SYM_SPECIAL));
             GEN_RAISE(dml__data_dependent_set_offset(s, -254));
             return dml__data_dependent_set_rotation(s, 45.5);
         }, 1, 1, DML_F_SYM_SPECIAL, -254, 45.5, 0},
        {"cleared temporary", [](int s) { return dml__data_dependent_clear(s, 1); }, 0, 0, -1, 0, 0.0, 1},
    };
    int sym2 = dml_test_create(DML_ENT_TYPE_SYM, "sym2", job);
    for (const step_case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(c.act(sym2), E_OK);
        bool dep = true;
        ASSERT_EQ(dml__data_is_dependent(sym2, &dep), E_OK);
        EXPECT_EQ(dep, c.dep == 1);
        // The -5 sentinels show that every output is written.
        int is_dep = -5, orig = -5, type = -5, offset = -5;
        double rot = -5;
        ASSERT_EQ(dml__data_dependent_get(sym2, &is_dep, &orig, &type, &offset, &rot), E_OK);
        EXPECT_EQ(is_dep, c.dep);
        EXPECT_EQ(orig, c.orig_is_lyr ? sym1_lyr : NULL_DID);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(rot, c.rotation);
        uint8_t temporary = 9;
        ASSERT_EQ(dml__data_get_temporary(sym2, &temporary), E_OK);
        EXPECT_EQ(temporary, c.temporary);
    }
    // Clears the temporary flag that the last row set.
    ASSERT_EQ(dml__data_set_temporary(sym2, 0), E_OK);
}

/* The layer of a symbol made from sym1 depends on sym1's layer; a change of
 * sym1's layer marks the dependent layer changed too. */
TEST_F(DmlDep, DependentsOfASymbolLayer)
{
    int sym2 = dml_test_create(DML_ENT_TYPE_SYM, "sym2", job);
    int sym2_lyr = dml_test_create(DML_ENT_TYPE_LYR, "sym2", sym2);
    int sym3 = dml_test_create(DML_ENT_TYPE_SYM, "sym3", job);
    dml_test_create(DML_ENT_TYPE_LYR, "sym3", sym3);
    bool ans = true;
    // The pointer starts at 0x1 to show that the list is left unwritten when there are no
    // dependents.
    int *ids = reinterpret_cast<int *>(0x1), num = -1;
    ASSERT_EQ(dml__data_dependents(sym1_lyr, &ans, &ids, &num), E_OK);
    EXPECT_FALSE(ans);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(ids, reinterpret_cast<int *>(0x1)) << "no dependents leaves the list unwritten";

    ASSERT_EQ(dml__data_dependent_set_orig(sym2, sym1_lyr, DML_F_SYM_SPECIAL), E_OK);
    ids = nullptr;
    ASSERT_EQ(dml__data_dependents(sym1_lyr, &ans, &ids, &num), E_OK);
    EXPECT_TRUE(ans);
    ASSERT_EQ(num, 1);
    EXPECT_EQ(ids[0], sym2_lyr);
    GEN_FREE(ids);

    // Everything is read and reset first, because marks on unread entities are ignored. Marking
    // sym1_lyr then marks the dependent sym2_lyr as well.
    read_all(job);
    ASSERT_EQ(dml__data_change_reset(job, 1), E_OK);
    ASSERT_EQ(dml__data_mark_changed(sym1_lyr), E_OK);
    uint8_t changed = 0;
    ASSERT_EQ(dml__data_is_changed(sym2_lyr, &changed), E_OK);
    EXPECT_EQ(changed, 1);
    ASSERT_EQ(dml__data_dependent_clear(sym2, 0), E_OK);
}

TEST_F(DmlDep, LayerUnitsFlag)
{
    struct units_case {
        const char *id;
        bool on_step;
        int set;
        int set_status, units;
    } cases[] = {
        {"metric", false, 1, E_OK, 1},
        {"2 is inches", false, 2, E_OK, 0},
        {"step refused", true, 1, 44001, 0},
    };
    for (const units_case &c : cases) {
        SCOPED_TRACE(c.id);
        int id = c.on_step ? pcb : pcb_lyrs[0];
        // Setting 1 reads back 1, and 2 reads back 0. A step refuses with 44001 and reads back 0.
        EXPECT_EQ(dml__data_set_lyr_units(id, c.set), c.set_status);
        int units = -1;
        ASSERT_EQ(dml__data_lyr_units(id, &units), E_OK);
        EXPECT_EQ(units, c.units);
    }
    // A null output pointer also returns 44001.
    EXPECT_EQ(dml__data_lyr_units(pcb_lyrs[0], nullptr), 44001);
}

TEST_F(DmlDep, UnitsOverride)
{
    // With no override set, the symbol units read -1.
    EXPECT_EQ(dml__data_get_sym_units(), -1);
    dml__data_set_units_override(1);
    EXPECT_EQ(dml__data_get_sym_units(), 1);
    dml__data_clear_units_override();
    EXPECT_EQ(dml__data_get_sym_units(), -1);
}

TEST_F(DmlDep, SwapNamesTwiceRestores)
{
    // The names swap and lookups by name follow. A second swap restores both names.
    dml__data_swap_names(pcb, panel);
    EXPECT_STREQ(dml_table[pcb].name, "panel");
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_STP, "panel", job), pcb);
    dml__data_swap_names(pcb, panel);
    EXPECT_STREQ(dml_table[pcb].name, "pcb");
    EXPECT_STREQ(dml_table[panel].name, "panel");
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_STP, "pcb", job), pcb);
}

static int dml_test_job_path_rtn(const char *job_name, char *path)
{
    // Writes "/jobs/" followed by the job name into the caller's buffer of LEN_PATH + 1
    // characters.
    std::strcpy(path, (std::string("/jobs/") + job_name).c_str());
    return E_OK;
}

TEST_F(DmlDep, JobPath)
{
    dml_data_arg a = DML_ARG("dir_path", "/data/job");
    ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
    char path[LEN_PATH + 1] = "x";
    // A job with dir_path set returns that path.
    ASSERT_EQ(dml__data_job_path("job", path), E_OK);
    EXPECT_STREQ(path, "/data/job");
    std::strcpy(path, "x");
    // An unknown job with no hook set returns DML_DATA_STATUS_NO_JOB_PATH and empties the buffer.
    EXPECT_EQ(dml__data_job_path("other", path), DML_DATA_STATUS_NO_JOB_PATH);
    EXPECT_STREQ(path, "");
    dml_data_hook h = {"job_path_rtn", (void *)dml_test_job_path_rtn};
    ASSERT_EQ(dml__data_set_hooks(&h, 1), E_OK);
    EXPECT_EQ(dml__data_job_path("other", path), E_OK);
    EXPECT_STREQ(path, "/jobs/other");
    // Setting the hook again with a null routine removes it, so later tests go back to the no-hook
    // case.
    h.routine = nullptr;
    ASSERT_EQ(dml__data_set_hooks(&h, 1), E_OK);
}
