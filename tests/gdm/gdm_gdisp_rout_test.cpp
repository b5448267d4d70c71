/* The rout overlays on a 200 x 200 plane-mode area (gdm_plane_area.h: 1,000
 * units a pixel, pixel (px, py) at world (1000 px, 1000 (200 - py))), drawn
 * in plane 5 and read back from it: chain arrows and labels beside the
 * side away from the tool, start circles and end squares, the visible part
 * of a line, and the compensated path through a scratch layer. */
#include "dml/dml_atr_fixture.h"
#include "dml/dml_f_fixture.h"
#include "gdm_plane_area.h"

#include "gdm.h"

#include <string>
#include <vector>

namespace
{

const int PLANE = 5, COLOUR = 16; /* plane 5's pixel */

class Rout : public DmlAtrDefs<DmlF>
{
protected:
    gdm_plane_area *pa = nullptr;
    int rout = NULL_DID;
    int a_chain = -1, a_comp = -1;

    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        a_chain = add_int(".rout_chain", DML_ATR_MASK_FEATURE, 0, 0, 1000000);
        a_comp = add_opt(".comp", {"none", "right", "left"}, 0, DML_ATR_MASK_FEATURE);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        add_lyr(2, {"rout", DML_LYR_TYPE_ROUT});
        rout = lyr_of(pcb, "rout");
        dml_table[rout].is_read = 1;
        pa = new gdm_plane_area;
        ASSERT_EQ(gdm__gdisp_init(nullptr, nullptr), E_OK);
        testing::internal::CaptureStderr();
    }

    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        delete pa;
        DmlAtrDefs<DmlF>::TearDown();
    }

    /* a feature in chain num (0: none) with a compensation */
    int add(int id, dml_f_struc f, int num, int comp)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add(id, &f, &ind, nullptr), E_OK);
        if (num > 0) {
            dml_fatr_struc s;
            s.num_val = 2;
            s.val[0].atr_num = a_chain;
            s.val[0].u.i = num;
            s.val[1].atr_num = a_comp;
            s.val[1].u.i = comp;
            EXPECT_EQ(dml__fatr_set_f(id, &s, ind, 0, nullptr), E_OK);
        }
        return ind;
    }

    int chains(int id = -1)
    {
        const mat_trans_struc ident{};
        return gdm__gdisp_draw_rout_chains(pa->gd, id < 0 ? rout : id, &ident, 1.0, 1.0, 0, 0, 0, COLOUR, 0, 0);
    }

    double share(int x0, int y0, int x1, int y1) { return pa->share(PLANE, x0, y0, x1, y1); }
    bool set(int x, int y) { return pa->set(PLANE, x, y); }
    /* any pixel of plane 5 in a box */
    bool any(int x0, int y0, int x1, int y1) { return share(x0, y0, x1, y1) > 0; }
};

/* A line from (40, 100) to (160, 100) in pixels travelling +x, 1,000 units
 * wide: its arrow (10 pixels long each way) stands at x 90 to 110, on the
 * right of the travel (below) without compensation and on the left (above)
 * with the tool on the right; its label goes below the tail or left of it. */
TEST_F(Rout, the_arrow_and_label_stand_on_the_side_away_from_the_tool)
{
    struct {
        const char *id;
        int comp;
        int arrow_y;           /* pixel row of the shaft */
        int lx0, ly0, lx1, ly1; /* where the label is */
        int nx0, ny0, nx1, ny1; /* where it is not */
    } cases[] = {
        {"no compensation", 0, 110, 90, 112, 99, 125, 72, 96, 89, 109},
        {"tool on the right", 1, 89, 72, 76, 89, 88, 90, 92, 99, 105},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(rout), E_OK);
        ASSERT_EQ(gui__x_clear_bg(pa->gd), E_OK);
        add(rout, dml_test_line(40000, 100000, 160000, 100000, 1000), 1, c.comp);
        ASSERT_EQ(chains(), E_OK);
        EXPECT_TRUE(any(102, c.arrow_y - 1, 108, c.arrow_y + 1)) << "the shaft";
        EXPECT_FALSE(any(102, 200 - c.arrow_y - 1, 108, 200 - c.arrow_y + 1)) << "nothing on the other side";
        EXPECT_TRUE(any(c.lx0, c.ly0, c.lx1, c.ly1)) << "the label";
        EXPECT_FALSE(any(c.nx0, c.ny0, c.nx1, c.ny1)) << "no label there";
        /* start circle of radius (1,000 + 50,800) / 2, end square of that half side */
        EXPECT_TRUE(any(38, 72, 42, 76)) << "circle top";
        EXPECT_FALSE(any(36, 96, 44, 104)) << "the circle is outlined";
        EXPECT_TRUE(any(155, 72, 165, 76)) << "square top";
        EXPECT_TRUE(any(132, 95, 136, 105)) << "square left side";
    }
}

TEST_F(Rout, a_chain_starting_with_a_pad_has_no_start_circle)
{
    add(rout, dml_test_pad(40000, 100000, 1000), 1, 0);
    add(rout, dml_test_line(40000, 100000, 160000, 100000, 1000), 1, 0);
    ASSERT_EQ(chains(), E_OK);
    EXPECT_FALSE(any(20, 60, 60, 80)) << "no circle";
    EXPECT_TRUE(any(155, 72, 165, 76)) << "the end square";
    EXPECT_TRUE(any(102, 109, 108, 111)) << "the line's arrow";
}

TEST_F(Rout, a_line_crossing_the_view_has_its_arrow_in_the_middle_of_the_visible_part)
{
    add(rout, dml_test_line(-200000, 100000, 150000, 100000, 1000), 1, 0);
    ASSERT_EQ(chains(), E_OK);
    /* visible from 0 to 150,000: the arrow at x 65 to 85 pixels */
    EXPECT_TRUE(any(77, 109, 83, 111));
    EXPECT_FALSE(any(0, 105, 60, 116)) << "not at the middle of the whole line (x -25)";
}

TEST_F(Rout, only_rout_layers_of_steps_and_every_layer_of_a_symbol_show_chains)
{
    add(top, dml_test_line(40000, 100000, 160000, 100000, 1000), 1, 0);
    dml_table[top].is_read = 1;
    ASSERT_EQ(chains(top), E_OK);
    EXPECT_FALSE(any(0, 0, 199, 199)) << "a signal layer";
    add(sym_lyr, dml_test_line(40000, 100000, 160000, 100000, 1000), 1, 0);
    ASSERT_EQ(chains(sym_lyr), E_OK);
    EXPECT_TRUE(any(102, 109, 108, 111)) << "a symbol's layer";
    const mat_trans_struc ident{};
    EXPECT_EQ(gdm__gdisp_draw_rout_chains(-1, rout, nullptr, 1, 1, 0, 0, 0, COLOUR, 0, 0), E_OK) << "no descriptor";
    EXPECT_EQ(gdm__gdisp_draw_rout_chains(pa->gd, rout, nullptr, 1, 1, 0, 0, 0, COLOUR, 0, 0), GDM_GDISP_STATUS_ARG);
    (void)ident;
}

TEST_F(Rout, the_compensated_path_is_drawn_from_a_scratch_layer_that_goes_away)
{
    auto layers = [](int parent) {
        char **names = nullptr;
        int num = 0;
        EXPECT_EQ(dml__data_list_names(parent, DML_ENT_TYPE_LYR, nullptr, false, false, &names, &num), E_OK);
        gen__str_list_free(names, num);
        return num;
    };
    const mat_trans_struc ident{};
    /* a 20,000-unit tool on the right of +x travel: its centre 10 pixels below */
    add(rout, dml_test_line(40000, 100000, 160000, 100000, 20000), 1, 1);
    const int before = layers(pcb);
    ASSERT_EQ(gdm__gdisp_draw_rout_comp(pa->gd, rout, -1, 2, &ident, 1, 1, 0, 0, 0, COLOUR, 0, 0), E_OK);
    EXPECT_EQ(layers(pcb), before) << "no scratch layer left";
    EXPECT_TRUE(any(60, 110, 140, 110)) << "the tool centre";
    EXPECT_FALSE(any(60, 100, 140, 100)) << "not the line itself";

    /* a symbol's layer with no other step: nothing drawn, nothing made */
    ASSERT_EQ(gui__x_clear_bg(pa->gd), E_OK);
    add(sym_lyr, dml_test_line(40000, 100000, 160000, 100000, 20000), 1, 1);
    const int sym_before = layers(sym1);
    ASSERT_EQ(gdm__gdisp_draw_rout_comp(pa->gd, sym_lyr, -1, 2, &ident, 1, 1, 0, 0, 0, COLOUR, 0, 0), E_OK);
    EXPECT_EQ(layers(sym1), sym_before);
    EXPECT_FALSE(any(0, 0, 199, 199));
}

TEST_F(Rout, arrow_geometry_of_a_half_circle)
{
    /* a clockwise half circle from (60, 100) to (140, 100) over the top,
     * centre (100, 100): the arrow stands at its top, parallel to the chord */
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_ARC);
    f.sym = 1000;
    f.f.arc = {60000, 100000, 140000, 100000, 100000, 100000};
    f.word |= 1u << 11;
    int segs[3][4], label[2];
    ASSERT_EQ(gdm__gdisp_chain_arrow(pa->gd, &f, 10000, 0, 0, 0, segs, label), E_OK);
    /* the tip 10,000 ahead (+x) of the top point (100, 140), 10,500 to the right (below) */
    EXPECT_EQ(segs[0][0], 110000);
    EXPECT_EQ(segs[0][1], 140000 - 10500);
    EXPECT_EQ(segs[2][2], 90000) << "the tail";
    EXPECT_EQ(segs[2][3], 140000 - 10500);
    EXPECT_EQ(gdm__gdisp_chain_arrow(pa->gd, &f, 10000, 3, 0, 0, segs, label), GDM_GDISP_STATUS_ARG);
}

/* Two levels of nested steps: pcb places "mid" at (20, 100) pixels, mid
 * places "board" twice, 40 apart; every placed step with a profile gets its
 * outline, at the first level only without all levels. */
TEST_F(Rout, nested_steps_are_outlined_at_every_level)
{
    auto rect_profile = [](int stpid, int w, int h) {
        dml_prf_set_struc req = {};
        req.kind = DML_PRF_SET_RECT;
        req.width = w;
        req.height = h;
        ASSERT_EQ(dml__stp_prf_set(stpid, &req), E_OK);
    };
    auto place = [](int stpid, int child, int x, int y, int dx, int nx) {
        dml_sr_line_struc line = {};
        line.id = child;
        line.x = x;
        line.y = y;
        line.dx = dx;
        line.nx = nx;
        line.ny = 1;
        dml_sr_struc sr = {&line, 1};
        dml_data_arg a = DML_ARG("sr", &sr);
        ASSERT_EQ(dml__data_set(stpid, &a, 1), E_OK);
    };
    const int board = add_stp("board", 2), mid = add_stp("mid", 3);
    rect_profile(board, 20000, 20000);
    rect_profile(mid, 100000, 40000);
    place(mid, board, 0, 0, 40000, 2);
    place(pcb, mid, 20000, 100000, 0, 1);
    const mat_trans_struc ident{};
    struct {
        const char *id;
        int all;
        bool boards;
    } cases[] = {{"all levels", 1, true}, {"first level", 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(gui__x_clear_bg(pa->gd), E_OK);
        ASSERT_EQ(gdm__gdisp_draw_sr_steps(pa->gd, pcb, &ident, 1, 1, 0, 0, c.all, 0, COLOUR, 0), E_OK);
        EXPECT_TRUE(any(119, 70, 121, 80)) << "mid's right side";
        EXPECT_EQ(any(59, 85, 61, 95), c.boards) << "the second board's left side";
        EXPECT_EQ(any(39, 85, 41, 95), c.boards) << "the first board's right side";
    }
}

} // namespace
