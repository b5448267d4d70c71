/* dml_stp_fill_lyrs_test.cpp
 *     Fill of a panel's free area on its layers: the missing profile, the
 *     whole area and a band along the profile, fills that ignore earlier
 *     fills, features cut out by their boxes or their outlines, the drill
 *     layers crossing a layer, and a cancel. */
#include "../test_progress.h"
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"
#include "dml_stp_fill.h"
#include "dml_test_util.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A double copy of the unit count, so that squared areas are divided in floating point.
const double INCH_D = DML_UNITS_PER_INCH;

// Registers the config parameter edt_sr_fill_feat with default "1" only if it is missing, so SetUp
// can run before every test without registering it twice. The cut test sets it to "1", "2" and
// "3".
void fill_feat_cfg_row()
{
    if (gen__cfg_find("edt_sr_fill_feat") >= 0)
        return;
    gen_cfg_param_struc row = {};
    row.type = GEN_CFG_TEXT;
    row.name = "edt_sr_fill_feat";
    row.max_len = 64;
    row.loc_mask = GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX;
    row.def_val = "1";
    ASSERT_EQ(gen__cfg_params_set(&row, 1), E_OK);
}

// Progress callback that requests a stop once the title names layer top. Because of this, a fill
// over drill then top finishes drill and never fills top.
int stop_fill(const char *, int, int, double, double, const char *title, int, int, int, int *stop)
{
    if (title && std::string(title) == "Processing layer - top" && stop)
        *stop = 1;
    return E_OK;
}

class DmlStpFillLyrs : public DmlAtrDefs<DmlF>
{
protected:
    int panel = NULL_DID, ptop = NULL_DID, pdrill = NULL_DID;
    dml_fill_struc surface = {};

    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        fill_feat_cfg_row();
        add_bool(".pattern_fill", 0, DML_ATR_MASK_FEATURE);
        dml_lst_elem e;
        std::memset(&e, 0, sizeof(e));
        e.type = DML_LST_LYR;
        // Puts a drill row into the matrix, starting and ending at top. The panel therefore gets a
        // "drill" layer that crosses top, which the drill clearance test relies on.
        e.row = 2;
        std::strcpy(e.u.lyr.name, "drill");
        e.u.lyr.type = DML_LYR_TYPE_DRL;
        e.u.lyr.context = DML_LYR_CONTEXT_BOARD;
        std::strcpy(e.u.lyr.start_name, "top");
        std::strcpy(e.u.lyr.end_name, "top");
        ASSERT_EQ(dml__lst_insert_no_check(lst, &e), E_OK);
        panel = add_stp("panel", 2);
        ptop = lyr_of(panel, "top");
        pdrill = lyr_of(panel, "drill");
        read_all(job);
        // pcb gets a 2 x 2 inch profile and one repeat on the panel at (4, 4) inch. The panel's
        // free area therefore always loses this 4 square inch block, the "- 4.0" in the expected
        // areas.
        prf(pcb, 0, 0, 2 * INCH, 2 * INCH);
        dml_sr_line_struc s = {};
        s.id = pcb;
        s.x = 4 * INCH;
        s.y = 4 * INCH;
        s.nx = s.ny = 1;
        dml_sr_struc sr = {&s, 1};
        dml_data_arg a = DML_ARG("sr", &sr);
        ASSERT_EQ(dml__data_set(panel, &a, 1), E_OK);
    }

    void TearDown() override
    {
        // Clears the override set at level 8 by the cut test, so the next test sees the default
        // again.
        gen__cfg_set_level("edt_sr_fill_feat", nullptr, 8);
        DmlAtrDefs<DmlF>::TearDown();
    }

    // Marks the entity and all its descendants as read, depth first, and frees each child list it
    // fetches.
    void read_all(int id)
    {
        dml_table[id].is_read = 1;
        dml_id_list_struc kids;
        ASSERT_EQ(dml__data_children_get(id, &kids), E_OK);
        for (int i = 0; i < kids.num_ids; i++)
            read_all(kids.ids[i]);
        if (kids.ids)
            GEN_FREE(kids.ids);
    }

    void prf(int stpid, int x, int y, int w, int h)
    {
        dml_prf_set_struc req = {};
        req.kind = DML_PRF_SET_RECT;
        req.x = x;
        req.y = y;
        req.width = w;
        req.height = h;
        ASSERT_EQ(dml__stp_prf_set(stpid, &req), E_OK);
    }

    // Fills the panel using the fixture's surface. A band of -1 is the whole-area case, as the
    // band test contrasts it with a quarter-inch band.
    dml_stp_fill_struc request(const int *ids, int num)
    {
        dml_stp_fill_struc r = {};
        r.stpid = panel;
        r.fill = &surface;
        r.band = -1;
        r.undo_id = -1;
        r.ids = ids;
        r.num_ids = num;
        return r;
    }

    int add(int id, dml_f_struc f)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add(id, &f, &ind, nullptr), E_OK);
        return ind;
    }

    /* The areas of the layer's surfaces in square inches, in layer order. */
    std::vector<double> surface_areas(int id)
    {
        std::vector<double> v;
        for (int i = 0; i < lyr(id)->num_f; i++) {
            const dml_f_struc *f = slot(id, i);
            if (F_DELETE(f) || F_TYPE(f) != DML_F_TYPE_SURFACE)
                continue;
            double a = 0;
            EXPECT_EQ(mat__cont_area(F_SURFACE_CONT(f), &a), E_OK);
            v.push_back(std::fabs(a) / (INCH_D * INCH_D));
        }
        return v;
    }

    // Reports only whether .pattern_fill is present on the feature, not its value.
    bool marked(int id, int ind)
    {
        int val = 0, found = 0;
        EXPECT_EQ(dml__fatr_find_val(id, ind, ".pattern_fill", &val, &found), E_OK);
        return found != 0;
    }
};

// SetUp gives a profile to pcb but not to the panel, so the fill returns DML_STP_STATUS_PRF and
// adds nothing to either layer.
TEST_F(DmlStpFillLyrs, a_step_without_a_profile_is_not_filled)
{
    int ids[2] = {ptop, pdrill};
    dml_stp_fill_struc r = request(ids, 2);
    EXPECT_EQ(dml__stp_fill(&r), DML_STP_STATUS_PRF);
    EXPECT_EQ(lyr(ptop)->num_f, 0);
    EXPECT_EQ(lyr(pdrill)->num_f, 0);
}

TEST_F(DmlStpFillLyrs, the_whole_free_area_or_a_band_along_the_profile)
{
    // Expected areas, in square inches: 100 - 4 = 96 for the whole area. The quarter-inch band
    // leaves a 9.5 x 9.5 inch inner square, which already contains the pcb block. Keeping half an
    // inch off the profile leaves 9 x 9 = 81, less the 4 inch block.
    prf(panel, 0, 0, 10 * INCH, 10 * INCH);
    struct {
        const char *id;
        int band, prf_dist;
        double area;
    } cases[] = {
        {"whole", -1, 0, 100.0 - 4.0},
        {"band of a quarter inch", INCH / 4, 0, 100.0 - 9.5 * 9.5},
        {"whole, half an inch off the profile", -1, INCH / 2, 81.0 - 4.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(ptop), E_OK);
        int ids[1] = {ptop};
        dml_stp_fill_struc r = request(ids, 1);
        r.band = c.band;
        r.prf_dist = c.prf_dist;
        ASSERT_EQ(dml__stp_fill(&r), E_OK);
        std::vector<double> a = surface_areas(ptop);
        ASSERT_EQ(a.size(), 1u);
        EXPECT_NEAR(a[0], c.area, 1e-3);
        EXPECT_TRUE(marked(ptop, 0));
    }
}

// The second fill has the same area as the first: 100 - 4 - 1 = 95, with the 1 inch square pad cut
// out. So the first surface is not treated as a feature to cut. Only the two fills, at indices 1
// and 2, carry .pattern_fill; the pad does not.
TEST_F(DmlStpFillLyrs, a_second_fill_ignores_the_first_and_cuts_other_features)
{
    prf(panel, 0, 0, 10 * INCH, 10 * INCH);
    add(ptop, ftr_pad(2 * INCH, 2 * INCH, INCH, DML_F_SYM_SQUARE));
    int ids[1] = {ptop};
    dml_stp_fill_struc r = request(ids, 1);
    r.cut = 1;
    ASSERT_EQ(dml__stp_fill(&r), E_OK);
    ASSERT_EQ(dml__stp_fill(&r), E_OK);
    std::vector<double> a = surface_areas(ptop);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_NEAR(a[0], 100.0 - 4.0 - 1.0, 1e-3);
    EXPECT_NEAR(a[1], a[0], 1e-3);
    EXPECT_FALSE(marked(ptop, 0));
    EXPECT_TRUE(marked(ptop, 1));
    EXPECT_TRUE(marked(ptop, 2));
}

TEST_F(DmlStpFillLyrs, features_are_cut_out_as_boxes_or_as_outlines)
{
    prf(panel, 0, 0, 10 * INCH, 10 * INCH);
    add(ptop, ftr_pad(2 * INCH, 2 * INCH, INCH));
    // The pad has a one-inch diameter and the clearance passed below is INCH / 10, so the removed
    // shape is 1.2 inch across.
    const double r = 0.6; /* half an inch and the clearance */
    struct {
        const char *id;
        const char *mode;
        double cut;
    } cases[] = {
        {"limits", "1", 4 * r * r},
        {"unknown value: limits", "3", 4 * r * r},
        {"outline", "2", M_PI * r * r},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(gen__cfg_set_level("edt_sr_fill_feat", c.mode, 8), E_OK);
        mat_cont_struc *area = nullptr, *cut = nullptr;
        mat_rect_struc rect = {{0, 0}, 10 * INCH, 10 * INCH};
        ASSERT_EQ(mat__cont_rect_to_cont(&rect, &area), E_OK);
        ASSERT_EQ(dml__stp_fill_cut_layer(area, ptop, INCH / 10, 0, &cut), E_OK);
        double a = 0;
        EXPECT_EQ(mat__cont_area(cut, &a), E_OK);
        EXPECT_NEAR(100.0 - std::fabs(a) / (INCH_D * INCH_D), c.cut, 0.01);
        mat__cont_free(area);
        mat__cont_free(cut);
    }
}

// A 0.5 inch drill hole with a 0.25 inch clearance removes a 1 inch square, giving 100 - 4 - 1 =
// 95. With negative set, the surface has negative polarity.
TEST_F(DmlStpFillLyrs, drill_holes_of_a_crossing_drill_layer_keep_their_clearance)
{
    prf(panel, 0, 0, 10 * INCH, 10 * INCH);
    add(pdrill, ftr_pad(1 * INCH, 1 * INCH, INCH / 2));
    int ids[1] = {ptop};
    dml_stp_fill_struc r = request(ids, 1);
    r.drill = 1;
    r.drill_clearance = INCH / 4;
    r.negative = 1;
    ASSERT_EQ(dml__stp_fill(&r), E_OK);
    std::vector<double> a = surface_areas(ptop);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_NEAR(a[0], 100.0 - 4.0 - 1.0, 1e-3);
    EXPECT_EQ(F_POLARITY(slot(ptop, 0)), DML_F_POL_NEG);
}

// Layers are filled in the order given. Drill gets its one surface before the callback stops the
// run at top, and the call returns DML_STP_STATUS_CANCEL.
TEST_F(DmlStpFillLyrs, a_cancel_stops_before_the_cancelled_layer)
{
    prf(panel, 0, 0, 10 * INCH, 10 * INCH);
    test_progress_callback cb(stop_fill);
    ASSERT_EQ(cb.status, E_OK);
    int ids[2] = {pdrill, ptop};
    dml_stp_fill_struc r = request(ids, 2);
    EXPECT_EQ(dml__stp_fill(&r), DML_STP_STATUS_CANCEL);
    EXPECT_EQ(lyr(pdrill)->num_f, 1);
    EXPECT_EQ(lyr(ptop)->num_f, 0);
}

} // namespace
