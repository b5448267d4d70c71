/* SMD construction, the entry operations: painted pads of a layer become pad
 * features sharing one symbol, or the features that would be replaced are
 * selected; read through the test connectivity layer, and with the viewer's
 * own connectivity stubs. */
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"
#include "dml_smd_fc_layer.h"

#include "../gen/gen_report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{

const int MIL = 10160;

class DmlSmdConstruct : public DmlAtrDefs<DmlF>
{
protected:
    smd_fc_scope *fc = nullptr;
    dml_f_struc *pads = nullptr;
    int num_pads = 0;
    std::vector<std::vector<int>> strokes; /* of each painted pad */

    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        add_bool(".out_break", 0);
        add_bool(".out_scale", 0);
        fc = new smd_fc_scope;
    }
    void TearDown() override
    {
        free_pads();
        delete fc;
        DmlAtrDefs<DmlF>::TearDown();
    }
    void free_pads()
    {
        if (pads)
            GEN_FREE(pads);
        pads = nullptr;
        num_pads = 0;
    }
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

} // namespace
