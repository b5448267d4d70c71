/* The online-check record: changed areas and the board layers a change
 * affects. */
#include "dml_lst_fixture.h"

#include <climits>
#include <set>
#include <string>

// Fixture that gives every test a step "pcb" holding eleven layers: silk, mask, signal,
// power-ground, signal, mask and silk listed from "sst" down to "ssb", then two drill layers, a
// rout layer and a doc layer. The tests use this stack to check which neighbouring layers a change
// on one layer pulls in.
class DmlFOnline : public DmlLst
{
protected:
    // Step id. It stays NULL_DID until SetUp creates the step.
    int pcb = NULL_DID;
    dml_f_online_struc online{};

    void SetUp() override
    {
        DmlLst::SetUp();
        pcb = add_stp("pcb", 1);
        add_lyrs({{"sst", DML_LYR_TYPE_SILK_SCREEN},
                  {"smt", DML_LYR_TYPE_SOLDER_MASK},
                  {"top", DML_LYR_TYPE_SIGNAL},
                  {"l2", DML_LYR_TYPE_POWER_GROUND},
                  {"bot", DML_LYR_TYPE_SIGNAL},
                  {"smb", DML_LYR_TYPE_SOLDER_MASK},
                  {"ssb", DML_LYR_TYPE_SILK_SCREEN},
                  {"drl", DML_LYR_TYPE_DRL},
                  {"drl2", DML_LYR_TYPE_DRL},
                  {"rout", DML_LYR_TYPE_ROUT},
                  {"doc", DML_LYR_TYPE_DOC}});
        // Each test starts with no layers and no areas, and with lyrs_complete set to 1. A test
        // can then see whether a call clears lyrs_complete.
        std::memset(&online, 0, sizeof(online));
        online.lyrs_complete = 1;
    }

    // Returns the names of online.lyrs[0 .. num_lyrs) as a set, so comparisons ignore both order
    // and repeated entries.
    std::set<std::string> listed()
    {
        std::set<std::string> names;
        for (int k = 0; k < online.num_lyrs; k++)
            names.insert(dml_table[online.lyrs[k]].name);
        return names;
    }
};

// A copper, mask or silk change on one side pulls in the other two layers of that side and both
// drill layers. An inner layer pulls in only the drills. A rout or drill layer on its own adds
// nothing and clears lyrs_complete to 0.
TEST_F(DmlFOnline, affected_layers_by_side_and_type)
{
    const struct {
        const char *id;
        const char *lyr;
        std::set<std::string> want;
        int complete;
    } cases[] = {
        {"top copper", "top", {"top", "smt", "sst", "drl", "drl2"}, 1},
        {"bottom mask", "smb", {"smb", "bot", "ssb", "drl", "drl2"}, 1},
        {"top legend", "sst", {"sst", "top", "smt", "drl", "drl2"}, 1},
        {"inner layer", "l2", {"l2", "drl", "drl2"}, 1},
        {"rout only clears completeness", "rout", {}, 0},
        {"drill only clears completeness", "drl", {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Adding layers accumulates into online, so each case resets it first.
        std::memset(&online, 0, sizeof(online));
        online.lyrs_complete = 1;
        ASSERT_EQ(dml__f_online_add_lyrs(&online, lyr_of(pcb, c.lyr)), E_OK);
        EXPECT_EQ(listed(), c.want);
        EXPECT_EQ(online.lyrs_complete, c.complete);
    }
}

// An area inside one already recorded reports changed 0 and is not stored, whatever its layer. An
// area covering the one before last replaces it in place. The test expects an area covering the
// last one to be appended instead.
TEST_F(DmlFOnline, areas)
{
    int top = lyr_of(pcb, "top"), bot = lyr_of(pcb, "bot");
    // Starts at -1 so the first call must write changed.
    int changed = -1;
    const struct {
        const char *id;
        int lyr;
        mat_limits_struc box;
        int changed;
        int num;
    } steps[] = {
        {"first", top, {0, 0, 100, 100}, 1, 1},
        {"second", top, {500, 500, 600, 600}, 1, 2},
        {"inside the last, other layer", bot, {510, 510, 590, 600}, 0, 2},
        {"inside the one before last", bot, {0, 0, 100, 100}, 0, 2},
        {"covers the one before last: overwrites it", top, {-10, -10, 200, 200}, 1, 2},
        {"covers the last: appended", top, {400, 400, 700, 700}, 1, 3},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.id);
        ASSERT_EQ(dml__f_online_add_area(&online, &s.box, s.lyr, &changed), E_OK);
        EXPECT_EQ(changed, s.changed);
        EXPECT_EQ(online.num_areas, s.num);
    }
    // The replaced entry is slot 0, now holding the box {-10, -10, 200, 200}.
    EXPECT_EQ(online.areas[0].box.x_min, -10);

    /* past 100 areas everything counts as changed, reported once */
    for (int k = online.num_areas; k < 100; k++) {
        // The boxes are 10 units wide and 1000 apart in x, so none lies inside another. Each one
        // is appended, which fills the list from 3 areas up to 100.
        mat_limits_struc box = {k * 1000, 5000, k * 1000 + 10, 5010};
        ASSERT_EQ(dml__f_online_add_area(&online, &box, top, &changed), E_OK);
    }
    ASSERT_EQ(online.num_areas, 100);
    mat_limits_struc far = {900000, 900000, 900010, 900010};
    ASSERT_EQ(dml__f_online_add_area(&online, &far, top, &changed), E_OK);
    EXPECT_EQ(changed, 1);
    // The 101st area sets num_areas to INT_MAX, so everything counts as changed. The next add then
    // reports changed 0, because nothing more can change.
    EXPECT_EQ(online.num_areas, INT_MAX);
    ASSERT_EQ(dml__f_online_add_area(&online, &far, top, &changed), E_OK);
    EXPECT_EQ(changed, 0);
}
