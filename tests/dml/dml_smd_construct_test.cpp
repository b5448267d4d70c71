/* SMD construction, the entry operations: painted pads of a layer become pad
 * features sharing one symbol, or the features that would be replaced are
 * selected; read through the test connectivity layer, and with the viewer's
 * own connectivity stubs. */
#include "dml_smd_fixture.h"
#include "dml_test_util.h"

#include "../gen/gen_report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{

class DmlSmdConstruct : public DmlSmdLayer
{
protected:
    std::vector<std::vector<int>> strokes; /* of each painted pad */

    /* four equal painted pads 40 by 12 mils and one lone stroke */
    void painted_fixture()
    {
        int origins[4][2] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
        for (auto &o : origins)
            strokes.push_back(smd_paint(top, o[0], o[1], 40, 12));
        lone = add_raw(top, dml_test_line(300 * MIL, 0, 340 * MIL, 0, 2 * MIL));
    }
    int lone = -1;
    int construct_auto(int flags = 0)
    {
        free_pads();
        return dml__smd_construct_auto(top, NULL_DID, 2540, nullptr, 100 * MIL, 5 * MIL, 0, flags, &pads, &num_pads,
                                       nullptr, 0);
    }
    /* the live features of the layer: (type, index) */
    std::vector<dml_f_struc> live()
    {
        std::vector<dml_f_struc> out;
        int cnum = 0;
        dml_f_struc f;
        while (dml__f_next(top, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            out.push_back(f);
            dml__f_arr_free(&f, 1);
        }
        return out;
    }
};

TEST_F(DmlSmdConstruct, painted_pads_become_pads_sharing_one_symbol)
{
    painted_fixture();
    ASSERT_EQ(construct_auto(), E_OK);
    ASSERT_EQ(num_pads, 4);
    std::set<std::pair<int, int>> centres, want = {{20 * MIL, 6 * MIL}, {120 * MIL, 6 * MIL}, {20 * MIL, 106 * MIL},
                                                    {120 * MIL, 106 * MIL}};
    for (int i = 0; i < num_pads; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(F_TYPE(&pads[i]), DML_F_TYPE_PAD);
        EXPECT_EQ(F_SYM_TYPE(&pads[i]), F_SYM_TYPE(&pads[0]));
        EXPECT_EQ(pads[i].sym, pads[0].sym);
        centres.insert({pads[i].f.pad.x, pads[i].f.pad.y});
    }
    EXPECT_EQ(centres, want);
    /* the layer: the four pads (each at its lowest stroke's index) and the
     * lone stroke */
    std::vector<dml_f_struc> fs = live();
    ASSERT_EQ(fs.size(), 5u);
    std::set<int> pad_inds;
    for (const dml_f_struc &f : fs)
        if (F_TYPE(&f) == DML_F_TYPE_PAD)
            pad_inds.insert(f.ind);
        else
            EXPECT_EQ(f.ind, lone);
    std::set<int> lowest;
    for (auto &s : strokes)
        lowest.insert(*std::min_element(s.begin(), s.end()));
    EXPECT_EQ(pad_inds, lowest);
}

/* what the layer holds: every live feature's index, type, symbol and place */
std::vector<std::vector<int>> snapshot(int lyr)
{
    std::vector<std::vector<int>> out;
    int cnum = 0;
    dml_f_struc f;
    while (dml__f_next(lyr, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        out.push_back({f.ind, F_TYPE(&f), F_SYM_TYPE(&f), f.sym, f.f.line.xs, f.f.line.ys, f.f.line.xe,
                       f.f.line.ye});
        dml__f_arr_free(&f, 1);
    }
    return out;
}

std::vector<int> selected(int lyr)
{
    std::vector<int> out;
    int cnum = 0, nf = -1;
    while (dml__f_next_ind(lyr, 1, &cnum, nullptr, &nf))
        out.push_back(nf);
    return out;
}

TEST_F(DmlSmdConstruct, no_group_leaves_the_layer_alone)
{
    /* only the lone stroke (too thin for a pad), and an empty layer */
    for (bool with_stroke : {true, false}) {
        SCOPED_TRACE(with_stroke);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        if (with_stroke)
            add_raw(top, dml_test_line(300 * MIL, 0, 340 * MIL, 0, 2 * MIL));
        std::vector<std::vector<int>> before = snapshot(top);
        ASSERT_EQ(construct_auto(), E_OK);
        EXPECT_EQ(num_pads, 0);
        EXPECT_EQ(pads, nullptr);
        EXPECT_EQ(snapshot(top), before);
    }
}

TEST_F(DmlSmdConstruct, viewer_stubs_construct_nothing)
{
    painted_fixture();
    std::vector<std::vector<int>> before = snapshot(top);
    delete fc; /* the data model's own connectivity: the full system's stubs */
    fc = nullptr;
    ASSERT_EQ(construct_auto(), E_OK);
    EXPECT_EQ(num_pads, 0);
    EXPECT_EQ(snapshot(top), before);
    for (int nf : strokes[0])
        ASSERT_EQ(dml__f_select(top, nf, 1), E_OK);
    EXPECT_EQ(dml__smd_construct_selected(top, NULL_DID, 2540, nullptr, 1, 0, nullptr, 0, &pads, &num_pads, nullptr),
              E_OK);
    EXPECT_EQ(num_pads, 0);
    EXPECT_EQ(snapshot(top), before);
}

TEST_F(DmlSmdConstruct, missing_out_parameters_fail)
{
    report_capture cap;
    int n = 0;
    EXPECT_EQ(dml__smd_construct_auto(top, NULL_DID, 2540, nullptr, 100 * MIL, 5 * MIL, 0, 0, nullptr, &n, nullptr, 0),
              DML_SMD_STATUS_ARG);
    EXPECT_TRUE(cap.has("(L_PTR(pads_p))"));
    EXPECT_EQ(dml__smd_construct_selected(top, NULL_DID, 2540, nullptr, 1, 0, nullptr, 0, &pads, nullptr, nullptr),
              DML_SMD_STATUS_ARG);
    EXPECT_TRUE(cap.has("(L_PTR(num_pads_p))"));
    EXPECT_EQ(dml__smd_select_constructible(top, 2540, nullptr, nullptr), DML_SMD_STATUS_ARG);
    EXPECT_TRUE(cap.has("(L_PTR(nsel_p))"));
}

TEST_F(DmlSmdConstruct, template_with_two_connected_groups_fails)
{
    painted_fixture();
    for (int nf : strokes[0])
        ASSERT_EQ(dml__f_select(top, nf, 1), E_OK);
    for (int nf : strokes[1])
        ASSERT_EQ(dml__f_select(top, nf, 1), E_OK);
    std::vector<std::vector<int>> before = snapshot(top);
    dml_f_struc tmpl = dml_test_pad(500 * MIL, 500 * MIL, 20 * MIL, DML_F_SYM_SQUARE);
    report_capture cap;
    EXPECT_EQ(dml__smd_construct_selected(top, NULL_DID, 2540, nullptr, 1, 0, &tmpl, 0, &pads, &num_pads, nullptr),
              DML_SMD_STATUS_TEMPLATE);
    EXPECT_EQ(num_pads, 0);
    EXPECT_EQ(snapshot(top), before);
}

TEST_F(DmlSmdConstruct, template_gives_symbol_word_bits_and_place)
{
    painted_fixture();
    for (int nf : strokes[0])
        ASSERT_EQ(dml__f_select(top, nf, 1), E_OK);
    /* a square pad 15 mils beside the selection's middle (20, 6) */
    dml_f_struc tmpl = dml_test_pad(35 * MIL, 6 * MIL, 20 * MIL, DML_F_SYM_SQUARE);
    F_SET_DCODE(&tmpl, 77);
    ASSERT_EQ(dml__smd_construct_selected(top, NULL_DID, 2540, nullptr, 1, 0, &tmpl, 0, &pads, &num_pads, nullptr),
              E_OK);
    /* every copy of the painted pad gets the template's pad, 15 mils to
     * the right of its middle */
    ASSERT_EQ(num_pads, 4);
    std::set<std::pair<int, int>> got, want = {{35 * MIL, 6 * MIL}, {135 * MIL, 6 * MIL}, {35 * MIL, 106 * MIL},
                                                {135 * MIL, 106 * MIL}};
    for (int i = 0; i < num_pads; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(F_SYM_TYPE(&pads[i]), DML_F_SYM_SQUARE);
        EXPECT_EQ(pads[i].sym, 20 * MIL);
        EXPECT_EQ(F_DCODE(&pads[i]), 77);
        got.insert({pads[i].f.pad.x, pads[i].f.pad.y});
    }
    EXPECT_EQ(got, want);
    /* the selected group's pad stays selected */
    uint8_t sel = 0;
    ASSERT_EQ(dml__f_is_selected(top, strokes[0][0], &sel), E_OK);
    EXPECT_TRUE(sel);
}

TEST_F(DmlSmdConstruct, select_constructible_selects_and_counts)
{
    painted_fixture();
    for (int nf : strokes[0])
        ASSERT_EQ(dml__f_select(top, nf, 1), E_OK);
    std::vector<std::vector<int>> before = snapshot(top);
    int nsel = -1;
    ASSERT_EQ(dml__smd_select_constructible(top, 2540, &nsel, nullptr), E_OK);
    /* the selection's pattern is found at all four painted pads */
    EXPECT_EQ(nsel, 4);
    EXPECT_EQ(snapshot(top), before);
    /* every member selected but each group's lowest */
    std::vector<int> want;
    for (auto &s : strokes)
        want.insert(want.end(), s.begin() + 1, s.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(selected(top), want);
}

} // namespace
