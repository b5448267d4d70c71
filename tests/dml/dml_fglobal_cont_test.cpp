/* dml_fglobal_cont_test.cpp
 *     Contourizing: one surface in place of the first source, one surface
 *     per island (new and selected, or in place of the sources with the nets
 *     kept), negative-only input, the give-up rule, an empty result, bad
 *     settings, and the contours of single features. */
#include "dml_eda_fixture.h"
#include "dml_f_records.h"
#include "../gen/gen_report_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Fixture over an EDA step: layer l1 marked read, and the preserve-nets setting registered so
// tests can switch it.
class DmlFglobalCont : public DmlEdaStep
{
protected:
    int l1 = NULL_DID;

    void SetUp() override
    {
        DmlEdaStep::SetUp();
        // The text row is added only when absent, with default "" and the four levels in loc_mask,
        // so gen__cfg_set_level has a row to write.
        if (gen__cfg_find("edt_cont_preserve_nets") < 0) {
            gen_cfg_param_struc row = {};
            row.type = GEN_CFG_TEXT;
            row.name = "edt_cont_preserve_nets";
            row.max_len = 64;
            row.loc_mask = GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX;
            row.def_val = "";
            ASSERT_EQ(gen__cfg_params_set(&row, 1), E_OK);
        }
        l1 = lyr_of(pcb, "l1");
        dml_table[l1].is_read = 1;
    }

    void TearDown() override
    {
        // Clears the setting at level 8 so a "yes" from one test does not reach the next.
        gen__cfg_set_level("edt_cont_preserve_nets", nullptr, 8);
        DmlEdaStep::TearDown();
    }

    int add(dml_f_struc f)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add(l1, &f, &ind, nullptr), E_OK);
        return ind;
    }

    // Raw slot i of l1, deleted slots included, so indices match those of live().
    const dml_f_struc *slot(int i) { return DML_LYR_F(lyr(l1)) + i; }

    /* The live features as a text: type letter, polarity, selection. */
    std::string live()
    {
        // For example, "--S*S*" reads as two deleted slots, then two selected surfaces.
        std::string s;
        for (int i = 0; i < lyr(l1)->num_f; i++) {
            const dml_f_struc *f = slot(i);
            if (F_DELETE(f)) {
                s += "-";
                continue;
            }
            s += "LPSAT"[F_TYPE(f)];
            s += F_POLARITY(f) ? "n" : "";
            s += F_SELECT(f) ? "*" : "";
        }
        return s;
    }

    /* Net number of a feature through the point backs (-1: none). */
    int net_of(int ind)
    {
        // Needs the point backs that tests build with dml__eda_add_point_back after adding their
        // nets.
        int net = -1, subnet = -1, comp = -1, side = -1;
        EXPECT_EQ(dml__eda_get_feat_comp(edaid, l1, ind, &net, &subnet, &comp, &side), E_OK);
        return net;
    }

    /* A net of one subnet holding the given features of l1. */
    int add_net(const char *name, std::initializer_list<int> nfs)
    {
        // One named net with a layer entry for l1 and one trace subnet; each index in nfs becomes
        // a copper fid there.
        dml_eda_net_struc *net = nullptr;
        int net_num = -1, nl = -1, sn = -1;
        EXPECT_EQ(dml__eda_add_net(edaid, &net, &net_num), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &net->name_ix, &net->hash), E_OK);
        EXPECT_EQ(dml__eda_add_lyr(edaid, l1, &nl), E_OK);
        dml_eda_subnet_struc *sub = nullptr;
        EXPECT_EQ(dml__eda_add_subnet(edaid, net_num, &sub, &sn), E_OK);
        sub->type = EDA_SUBNET_TRC;
        for (int nf : nfs) {
            dml_eda_fid_struc *fid = nullptr;
            EXPECT_EQ(dml__eda_add_subnet_fid(edaid, net_num, sn, &fid, nullptr), E_OK);
            *fid = {nl, nf, EDA_FTYPE_CPR};
        }
        return net_num;
    }

    dml_cont_setup islands_setup()
    {
        // In the setups of this file, a 1 in the second place gives one surface per island and a 1
        // in the fourth gives up; the third picks the method, where 1 and 2 pass and 3 is refused.
        dml_cont_setup s = {2540, 1, 1, 0, 0, 0, 0};
        return s;
    }
};

TEST_F(DmlFglobalCont, OverlappingPadsBecomeOneSurfaceAtTheFirst)
{
    struct {
        const char *id;
        dml_cont_setup s;
        int size;
        int x_min, x_max, tol;
    } cases[] = {{"exact engine", {2540, 0, 1, 0, 0, 0, 0}, 0, -50000, 100000, 300},
                 {"fast engine, grown", {2540, 0, 2, 0, 0, 0, 0}, 20000, -60000, 110000, 1500}};
    // The union of the two 100000 pads runs from -50000 to 100000; the fast engine with size 20000
    // grows it by 10000 a side, which needs a looser tolerance.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        ASSERT_EQ(dml__f_lyr_clear(l1), E_OK);
        add(ftr_pad(0, 0, 100000));
        add(ftr_pad(50000, 0, 100000));
        int count = -1;
        ASSERT_EQ(dml__fglobal_contourize_setup(l1, DML_F_FIND_ALL, nullptr, k.size, k.size, nullptr, &k.s, &count,
                                                nullptr),
                  E_OK);
        EXPECT_EQ(count, 2);
        // The surface takes the first source's slot, and the second slot is deleted.
        EXPECT_EQ(live(), "S-");
        mat_limits_struc box;
        ASSERT_EQ(dml__f_limits(slot(0), &box), E_OK);
        EXPECT_NEAR(box.x_min, k.x_min, k.tol);
        EXPECT_NEAR(box.x_max, k.x_max, k.tol);
    }
}

TEST_F(DmlFglobalCont, IslandsBecomeNewSelectedSurfaces)
{
    add(ftr_pad(0, 0, 100000));
    add(ftr_pad(500000, 0, 100000));
    dml_cont_setup s = islands_setup();
    int count = -1;
    ASSERT_EQ(dml__fglobal_contourize_setup(l1, DML_F_FIND_ALL, nullptr, 0, 0, nullptr, &s, &count, nullptr), E_OK);
    // Pads 500000 apart form two islands: both sources are deleted, and two new selected surfaces
    // are appended.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(live(), "--S*S*");
}

TEST_F(DmlFglobalCont, NetPreservationKeepsIndicesAndNets)
{
    add(ftr_pad(0, 0, 100000));
    add(ftr_pad(500000, 0, 100000));
    int gnd = add_net("GND", {0}), vcc = add_net("VCC", {1});
    ASSERT_EQ(dml__eda_add_point_back(edaid), E_OK);
    gen__cfg_set_level("edt_cont_preserve_nets", "yes", 8);
    dml_cont_setup s = islands_setup();
    int count = -1;
    ASSERT_EQ(dml__fglobal_contourize_setup(l1, DML_F_FIND_ALL, nullptr, 0, 0, nullptr, &s, &count, nullptr), E_OK);
    EXPECT_EQ(count, 2);
    // Each island takes its source's slot, unselected, with its net; slot 1's x_min of 500000 -
    // 50000 shows it holds the right island.
    EXPECT_EQ(live(), "SS");
    EXPECT_EQ(net_of(0), gnd);
    EXPECT_EQ(net_of(1), vcc);
    mat_limits_struc box;
    ASSERT_EQ(dml__f_limits(slot(1), &box), E_OK);
    EXPECT_NEAR(box.x_min, 450000, 300);
}

TEST_F(DmlFglobalCont, IslandOfATakenSourceJoinsItsSubnet)
{
    /* one surface of two apart squares: two islands, both touched only by
     * the surface */
    mat_cont_struc *c1 = nullptr, *c2 = nullptr, *both = nullptr;
    // Two squares 500000 apart are joined into one contour of two islands, and that contour
    // becomes the single surface in slot 0.
    mat_square_struc sq1 = {{0, 0}, 50000}, sq2 = {{500000, 0}, 50000};
    ASSERT_EQ(mat__cont_square_to_cont(&sq1, &c1), E_OK);
    ASSERT_EQ(mat__cont_square_to_cont(&sq2, &c2), E_OK);
    ASSERT_EQ(mat__cop_cont_union(c1, c2, &both, nullptr), E_OK);
    mat__cont_free(c1);
    mat__cont_free(c2);
    dml_f_struc surf;
    std::memset(&surf, 0, sizeof(surf));
    F_SET_TYPE(&surf, DML_F_TYPE_SURFACE);
    F_SURFACE_CONT(&surf) = both;
    surf.ind = -1;
    add(surf);
    mat__cont_free(both);
    int gnd = add_net("GND", {0});
    ASSERT_EQ(dml__eda_add_point_back(edaid), E_OK);
    gen__cfg_set_level("edt_cont_preserve_nets", "yes", 8);
    dml_cont_setup s = islands_setup();
    int count = -1;
    ASSERT_EQ(dml__fglobal_contourize_setup(l1, DML_F_FIND_ALL, nullptr, 0, 0, nullptr, &s, &count, nullptr), E_OK);
    EXPECT_EQ(count, 2);
    // The first island stays in slot 0, and the second is appended selected; it gets GND as well,
    // since its source was on that net.
    EXPECT_EQ(live(), "SS*");
    EXPECT_EQ(net_of(0), gnd);
    EXPECT_EQ(net_of(1), gnd);
}

TEST_F(DmlFglobalCont, OnlyNegativesGiveANegativeSurface)
{
    add(ftr_pad(0, 0, 100000, DML_F_SYM_ROUND, 1));
    add(ftr_pad(50000, 0, 100000, DML_F_SYM_ROUND, 1));
    int count = -1;
    // Contourizing without a setup: two negative pads give one negative surface in slot 0.
    ASSERT_EQ(dml__fglobal_contourize(l1, 0, 0, DML_F_FIND_ALL, nullptr, &count, nullptr), E_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(live(), "Sn-");
}

TEST_F(DmlFglobalCont, LeadingNegativesHaveNoEffect)
{
    add(ftr_pad(0, 0, 100000, DML_F_SYM_ROUND, 1));
    add(ftr_pad(500000, 0, 100000));
    int count = -1;
    ASSERT_EQ(dml__fglobal_contourize(l1, 0, 0, DML_F_FIND_ALL, nullptr, &count, nullptr), E_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(live(), "S-");
    mat_limits_struc box;
    ASSERT_EQ(dml__f_limits(slot(0), &box), E_OK);
    // The leading negative clears nothing, so slot 0 holds only the positive pad's shape, 500000 -
    // 50000.
    EXPECT_NEAR(box.x_min, 450000, 300);
}

TEST_F(DmlFglobalCont, GiveUpLeavesTheLayer)
{
    add(ftr_pad(0, 0, 100000));
    // A 1 in the fourth place gives up: count is 0 and the pad stays.
    dml_cont_setup s = {2540, 0, 1, 1, 0, 0, 0};
    int count = -1;
    ASSERT_EQ(dml__fglobal_contourize_setup(l1, DML_F_FIND_ALL, nullptr, 0, 0, nullptr, &s, &count, nullptr), E_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(live(), "P");
}

TEST_F(DmlFglobalCont, CancellingFeaturesLeaveNothing)
{
    add(ftr_pad(0, 0, 100000));
    // A negative pad twice the size over the positive one leaves nothing; both slots are deleted
    // and the empty result is reported.
    add(ftr_pad(0, 0, 200000, DML_F_SYM_ROUND, 1));
    report_capture cap;
    int count = -1;
    ASSERT_EQ(dml__fglobal_contourize(l1, 0, 0, DML_F_FIND_ALL, nullptr, &count, nullptr), E_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(live(), "--");
    EXPECT_TRUE(cap.has("Contourize created an empty contour")) << cap.all();
}

TEST_F(DmlFglobalCont, BadSettingsAreRefused)
{
    add(ftr_pad(0, 0, 100000));
    struct {
        const char *id;
        dml_cont_setup s;
    } cases[] = {{"tolerance", {1000000, 0, 1, 0, 0, 0, 0}}, {"method", {2540, 0, 3, 0, 0, 0, 0}}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        int count = -1;
        EXPECT_EQ(dml__fglobal_contourize_setup(l1, DML_F_FIND_ALL, nullptr, 0, 0, nullptr, &k.s, &count, nullptr),
                  46001);
        EXPECT_EQ(count, -1);
        EXPECT_EQ(live(), "P");
    }
}

TEST_F(DmlFglobalCont, SpecialPadContours)
{
    int sym = NULL_DID, sym_lyr = NULL_DID;
    // Symbol "ring" with its own layer, marked read, holding a 100000 pad at its origin.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "ring", job, 0, &sym), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "ring", sym, 0, &sym_lyr), E_OK);
    dml_table[sym_lyr].is_read = 1;
    dml_f_struc outer = ftr_pad(0, 0, 100000);
    int ind = -1;
    ASSERT_EQ(dml__f_add(sym_lyr, &outer, &ind, nullptr), E_OK);
    // Placed at (1000000, 0): the contour is the symbol pad moved there, so x_min is 1000000 -
    // 50000, and there is no negative part.
    dml_f_struc pad = ftr_pad(1000000, 0, sym_lyr, DML_F_SYM_SPECIAL);
    mat_cont_struc *pos = nullptr, *neg = nullptr;
    ASSERT_EQ(dml__fglobal_pad_to_cont(l1, &pad, &pos, &neg), E_OK);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(neg, nullptr);
    mat_limits_struc box;
    ASSERT_EQ(mat__cont_limits(pos, &box), E_OK);
    EXPECT_NEAR(box.x_min, 950000, 300);
    mat__cont_free(pos);

    // A negative 40000 pad in the symbol gives one negative island reaching 1000000 + 20000.
    dml_f_struc hole = ftr_pad(0, 0, 40000, DML_F_SYM_ROUND, 1);
    ASSERT_EQ(dml__f_add(sym_lyr, &hole, &ind, nullptr), E_OK);
    ASSERT_EQ(dml__fglobal_pad_to_cont(l1, &pad, &pos, &neg), E_OK);
    ASSERT_NE(pos, nullptr);
    ASSERT_NE(neg, nullptr);
    int nisl = 0;
    ASSERT_EQ(mat__cont_nisl(neg, &nisl), E_OK);
    EXPECT_EQ(nisl, 1);
    ASSERT_EQ(mat__cont_limits(neg, &box), E_OK);
    EXPECT_NEAR(box.x_max, 1020000, 300);
    mat__cont_free(pos);
    mat__cont_free(neg);

    dml_f_struc negpad = pad;
    F_SET_POLARITY(&negpad, DML_F_POL_NEG);
    // pad_to_cont refuses a negative special pad with 46001, but f_to_cont accepts it.
    EXPECT_EQ(dml__fglobal_pad_to_cont(l1, &negpad, &pos, &neg), 46001);
    mat_cont_struc *cont = nullptr;
    ASSERT_EQ(dml__fglobal_f_to_cont(l1, &negpad, &cont), E_OK);
    ASSERT_NE(cont, nullptr);
    mat__cont_free(cont);
}

} // namespace
