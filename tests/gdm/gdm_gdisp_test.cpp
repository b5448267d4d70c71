/* The feature renderer on a 200 x 200 plane-mode drawing area (see
 * gdm_plane_area.h), pixels checked plane by plane. */
#include "dml/dml_f_fixture.h"
#include "gdm_plane_area.h"

#include "gdm.h"

#include <QKeyEvent>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

mat_cont_struc *square_with_hole(int x, int y, int side, int hole)
{
    cont_op ops[2];
    std::memset(ops, 0, sizeof(ops));
    ops[0].shape.type = MAT_SHAPE_RECT;
    ops[0].shape.s.rect = {{x, y}, side, side};
    ops[0].op = CONT_OP_UNION;
    int off = (side - hole) / 2;
    ops[1].shape.type = MAT_SHAPE_RECT;
    ops[1].shape.s.rect = {{x + off, y + off}, hole, hole};
    ops[1].op = CONT_OP_DIFF;
    mat_cont_struc *cont = nullptr;
    EXPECT_EQ(mat__cop_contourize(ops, 2, nullptr, &cont), E_OK);
    return cont;
}

int break_answer = 0;
int test_break(int)
{
    return break_answer;
}

class GdmGdisp : public DmlF
{
protected:
    gdm_plane_area *pa = nullptr;
    ZDrawArea *area = nullptr;
    int gd = -1;
    int cur = NULL_DID; /* the layer drawn */

    void SetUp() override
    {
        DmlF::SetUp();
        pa = new gdm_plane_area;
        area = pa->area;
        gd = pa->gd;
        ASSERT_EQ(gdm__gdisp_init(nullptr, nullptr), E_OK);
        dml_table[top].is_read = 1;
        cur = top;
    }

    void TearDown() override
    {
        dml_data_hook none = {"break_rtn", nullptr};
        dml__data_set_hooks(&none, 1);
        gdm__gdisp_set_direct_colour(0);
        delete pa;
        DmlF::TearDown();
    }

    bool set(int plane, int x, int y) { return pa->set(plane, x, y); }
    double share(int plane, int x0, int y0, int x1, int y1) { return pa->share(plane, x0, y0, x1, y1); }
    void fill_plane1() { pa->fill(1); }

    int add_f(dml_f_struc f)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add_raw(cur, &f, &ind), E_OK);
        return ind;
    }

    void add_surface(int x, int y, int side, int hole, int negative)
    {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
        F_SET_POLARITY(&f, negative);
        F_SURFACE_CONT(&f) = square_with_hole(x, y, side, hole);
        f.ind = -1;
        add_f(f);
    }

    int draw(int width_mode = 0, int colour_mode = 0, int neg_stipple = 0, int *interrupted = nullptr,
             double scale = 1.0)
    {
        int dummy = 0;
        return gdm__gdisp_draw_lyr(gd, cur, 0, nullptr, nullptr, width_mode, nullptr, scale, scale, 0, 0,
                                   colour_mode, 1, 0, 0, 0, neg_stipple, interrupted ? interrupted : &dummy);
    }
};

/* a positive surface with a hole sets the island less the hole and keeps
 * what the plane held inside the hole; a negative one clears it */
TEST_F(GdmGdisp, surfaces_with_a_hole_go_through_a_mask)
{
    struct {
        const char *id;
        int negative;
        int colour_mode;
        bool ring, hole_kept;
    } cases[] = {
        {"positive", 0, 0, true, true},
        {"negative", 1, 0, false, true},
        {"erase all", 0, 1, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(gui__x_clear_bg(gd), E_OK);
        static int n = 0;
        std::string name = "case" + std::to_string(++n);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, name.c_str(), pcb, 0, &cur), E_OK);
        dml_table[cur].is_read = 1;
        /* earlier content: a mark inside the hole (positive) or the whole plane */
        if (c.negative || c.colour_mode == 1)
            fill_plane1();
        else {
            ASSERT_EQ(gui__x_set_plane(gd, 1), E_OK);
            ASSERT_EQ(gui__x_set_fg_index(gd, 1), E_OK);
            ASSERT_EQ(gui__x_rect(gd, 95000, 95000, 10000, 10000, 2), E_OK);
        }
        add_surface(20000, 20000, 160000, 80000, c.negative);
        ASSERT_EQ(draw(0, c.colour_mode), E_OK);
        EXPECT_EQ(set(1, 30, 100), c.ring) << "the island's ring";
        EXPECT_EQ(set(1, 100, 100), c.hole_kept) << "inside the hole: earlier content";
        if (!c.negative && c.colour_mode == 0) {
            EXPECT_FALSE(set(1, 80, 80)) << "the hole is not filled";
        }
        if (c.negative || c.colour_mode == 1) {
            EXPECT_TRUE(set(1, 5, 5)) << "outside the surface untouched";
        }
    }
}

/* negative pads and lines by colour mode, width mode and neg_stipple */
TEST_F(GdmGdisp, negative_data_erased_stippled_or_in_the_layer_colour)
{
    dml_f_struc pad = ftr_pad(60000, 100000, 60000, DML_F_SYM_ROUND, 1);
    dml_f_struc line = ftr_line(100000, 40000, 160000, 160000, 30000);
    F_SET_POLARITY(&line, 1);
    add_f(pad);
    add_f(line);
    struct {
        const char *id;
        int width_mode, colour_mode, neg_stipple;
        bool prefill;
        double pad_min, pad_max; /* share of set pixels inside the pad */
        double line_min, line_max; /* share of set pixels 8 px off the diagonal line's centre */
        bool line_centre;
    } cases[] = {
        {"erased", 0, 0, 0, true, 0.0, 0.0, 0.0, 0.0, false},
        {"stippled, lines thin in the layer colour", 0, 0, 1, true, 0.3, 0.7, 1.0, 1.0, true},
        {"dimmed mode stipples", 0, 2, 0, true, 0.3, 0.7, 1.0, 1.0, true},
        {"outline draws negatives in the layer colour", 1, 0, 0, false, 0.0, 0.2, 0.0, 0.0, false},
        {"centre lines draw negatives in the layer colour", 2, 0, 0, false, 0.0, 0.2, 0.0, 0.0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(gui__x_clear_bg(gd), E_OK);
        if (c.prefill)
            fill_plane1();
        ASSERT_EQ(draw(c.width_mode, c.colour_mode, c.neg_stipple), E_OK);
        double inside = share(1, 50, 90, 70, 110);
        EXPECT_GE(inside, c.pad_min);
        EXPECT_LE(inside, c.pad_max);
        double off = share(1, 137, 99, 139, 101);
        EXPECT_GE(off, c.line_min);
        EXPECT_LE(off, c.line_max);
        EXPECT_EQ(set(1, 130, 100), c.line_centre) << "the line's centre";
        if (c.width_mode != 0) {
            EXPECT_TRUE(set(1, 31, 100) || set(1, 30, 100) || set(1, 32, 100)) << "the pad's outline";
        }
    }
}

TEST_F(GdmGdisp, colour_mode_1_erases_every_feature)
{
    add_f(ftr_pad(100000, 100000, 40000));
    fill_plane1();
    ASSERT_EQ(draw(0, 1), E_OK);
    EXPECT_EQ(share(1, 90, 90, 110, 110), 0.0);
    EXPECT_TRUE(set(1, 150, 150));
}

TEST_F(GdmGdisp, bad_modes_fail_with_162001)
{
    add_f(ftr_pad(100000, 100000, 40000));
    EXPECT_EQ(draw(3), GDM_GDISP_STATUS_ARG);
    EXPECT_EQ(draw(0, 3), GDM_GDISP_STATUS_ARG);
    EXPECT_EQ(gdm__gdisp_set_colour_mode(gd, 1, 1, 0, 3, 0), GDM_GDISP_STATUS_ARG);
    EXPECT_EQ(gdm__gdisp_set_colour_mode(gd, 4, 1, 0, 0, 0), GDM_GDISP_STATUS_ARG);
}

/* a break routine answering 30004 ends the drawing as interrupted, which is
 * success; the viewer's own routine answers it for the break key */
TEST_F(GdmGdisp, an_interrupted_drawing_succeeds_with_the_flag_set)
{
    for (int i = 0; i < 10; i++)
        add_f(ftr_pad(10000 + 15000 * i, 100000, 10000));
    dml_data_hook hook = {"break_rtn", reinterpret_cast<void *>(test_break)};
    ASSERT_EQ(dml__data_set_hooks(&hook, 1), E_OK);
    int interrupted = -1;
    break_answer = 30004;
    EXPECT_EQ(draw(0, 0, 0, &interrupted), E_OK);
    EXPECT_EQ(interrupted, 1);
    EXPECT_FALSE(set(1, 10, 100));
    break_answer = 0;
    EXPECT_EQ(draw(0, 0, 0, &interrupted), E_OK);
    EXPECT_EQ(interrupted, 0);
    EXPECT_TRUE(set(1, 10, 100));

    /* the renderer's own routine: the break key pressed while drawing */
    ASSERT_EQ(gdm__gdisp_init(nullptr, nullptr), E_OK);
    ASSERT_EQ(gui__x_clear_bg(gd), E_OK);
    EXPECT_EQ(gdm__gdisp_break(5000), E_OK) << "no drawing runs";
    QCoreApplication::postEvent(area, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
    EXPECT_EQ(draw(0, 0, 0, &interrupted), E_OK);
    EXPECT_EQ(interrupted, 1);
    EXPECT_FALSE(set(1, 10, 100));
    QCoreApplication::postEvent(area, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    EXPECT_EQ(draw(0, 0, 0, &interrupted), E_OK);
    EXPECT_EQ(interrupted, 0) << "another key";
}

/* scaled drawing: features move and grow about the centre, and the window
 * is mapped back into the layer's own coordinates before the test */
TEST_F(GdmGdisp, scale_factors_scale_about_the_centre)
{
    add_f(ftr_pad(40000, 40000, 10000));
    add_f(ftr_pad(300000, 300000, 10000));
    add_f(ftr_pad(9000000, 9000000, 10000)); /* the layer exceeds the window */
    ASSERT_EQ(draw(0, 0, 0, nullptr, 2.0), E_OK);
    EXPECT_TRUE(set(1, 80, 120)) << "(40000, 40000) drawn at (80000, 80000)";
    EXPECT_FALSE(set(1, 40, 160));
    ASSERT_EQ(gui__x_clear_bg(gd), E_OK);
    ASSERT_EQ(draw(0, 0, 0, nullptr, 0.5), E_OK);
    EXPECT_TRUE(set(1, 150, 50)) << "(300000, 300000) lies in the mapped window";
    EXPECT_TRUE(set(1, 20, 180));
}

TEST_F(GdmGdisp, limits_that_miss_the_view_draw_nothing)
{
    add_f(ftr_pad(100000, 100000, 40000));
    const mat_limits_struc away = {500000, 500000, 600000, 600000};
    int interrupted = -1;
    ASSERT_EQ(gdm__gdisp_draw_lyr(gd, top, 0, nullptr, &away, 0, nullptr, 1.0, 1.0, 0, 0, 0, 1, 0, 0, 0, 0,
                                  &interrupted),
              E_OK);
    EXPECT_EQ(interrupted, 0);
    EXPECT_FALSE(set(1, 100, 100));
    const mat_limits_struc left = {0, 0, 100000, 200000};
    ASSERT_EQ(gdm__gdisp_draw_lyr(gd, top, 0, nullptr, &left, 0, nullptr, 1.0, 1.0, 0, 0, 0, 1, 0, 0, 0, 0,
                                  &interrupted),
              E_OK);
    EXPECT_TRUE(set(1, 95, 100));
}

/* direct colour: the layer paints the window's picture without a plane */
TEST_F(GdmGdisp, direct_colour_paints_the_window)
{
    add_f(ftr_pad(100000, 100000, 40000));
    const int pixel = gui__x_color_pixel(9900);
    ASSERT_EQ(gdm__gdisp_set_direct_colour(1), E_OK);
    int interrupted = 0;
    ASSERT_EQ(gdm__gdisp_draw_lyr(gd, top, 0, nullptr, nullptr, 0, nullptr, 1.0, 1.0, 0, 0, 0, pixel, 0, 0, 0, 0,
                                  &interrupted),
              E_OK);
    EXPECT_EQ(area->pixmap.pixel(100, 100) & 0xffffff, (QRgb)pixel & 0xffffff);
    EXPECT_FALSE(set(1, 100, 100));
    ASSERT_EQ(gdm__gdisp_set_direct_colour(0), E_OK);
    ASSERT_EQ(draw(), E_OK);
    EXPECT_TRUE(set(1, 100, 100)) << "plane mode again";
}

/* ---- single features ---- */

/* whether plane 1 holds any pixel of a small box around (x, y) */
bool near_set(const gdm_plane_area *pa, int x, int y)
{
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
            if (pa->set(1, x + dx, y + dy))
                return true;
    return false;
}

/* one feature drawn straight into plane 1; pixels inside and outside its
 * shape; negative data erases what the plane held, outlines show the edge
 * only */
TEST_F(GdmGdisp, single_features_draw_their_shape)
{
    dml_f_struc sq45 = ftr_line(50000, 50000, 150000, 150000, 20000, DML_F_SYM_SQUARE);
    dml_f_struc rd45 = ftr_line(50000, 50000, 150000, 150000, 20000);
    dml_f_struc hline = ftr_line(50000, 100000, 150000, 100000, 20000);
    dml_f_struc sqh = ftr_line(50000, 100000, 150000, 100000, 20000, DML_F_SYM_SQUARE);
    dml_f_struc negpad = ftr_pad(100000, 100000, 40000, DML_F_SYM_ROUND, 1);
    dml_f_struc sqpad = ftr_pad(100000, 100000, 40000, DML_F_SYM_SQUARE);
    dml_f_struc arc = ftr_arc(150000, 100000, 50000, 100000, 100000, 100000, 10000, 0);
    dml_f_struc rout = hline;
    rout.word |= 0x80000000u; /* rout feature: drawn at the rout width, 0.01 inch, 101.6 px here */
    rout.sym = 2000;
    struct {
        const char *id;
        dml_f_struc *f;
        int style;
        bool prefill;
        std::vector<std::pair<int, int>> on, off;
    } cases[] = {
        /* the square end reaches past the round one at the corner (150, 37) */
        {"square line at 45 degrees", &sq45, 0, false, {{100, 100}, {106, 94}, {150, 37}}, {{115, 115}, {30, 100}}},
        {"round line at 45 degrees", &rd45, 0, false, {{100, 100}, {106, 94}, {153, 47}}, {{150, 37}, {115, 115}}},
        {"round horizontal line, round ends", &hline, 0, false, {{100, 95}, {45, 100}}, {{100, 85}, {38, 100}}},
        {"square horizontal line, square ends", &sqh, 0, false, {{42, 92}, {158, 108}}, {{38, 100}, {100, 85}}},
        {"horizontal line outlined", &hline, 1, false, {{100, 90}, {100, 110}, {40, 100}}, {{100, 100}, {100, 95}}},
        {"horizontal line centre line", &hline, 2, false, {{100, 100}}, {{100, 95}, {100, 105}}},
        {"rout line at the rout width", &rout, 0, false, {{100, 100}, {100, 60}}, {{100, 45}}},
        {"negative pad erases", &negpad, 0, true, {{100, 75}, {30, 30}}, {{100, 100}, {115, 100}}},
        {"negative pad outlined in the colour", &negpad, 1, false, {{80, 100}, {120, 100}}, {{100, 100}}},
        {"square pad", &sqpad, 0, false, {{82, 82}, {118, 118}}, {{100, 77}, {77, 100}}},
        {"square pad outlined", &sqpad, 1, false, {{80, 100}, {100, 120}}, {{100, 100}}},
        {"arc filled", &arc, 0, false, {{100, 50}, {100, 46}}, {{100, 150}, {100, 100}}},
        {"arc outlined", &arc, 1, false, {{100, 45}, {100, 55}}, {{100, 50}, {100, 150}}},
        {"arc thin", &arc, 2, false, {{100, 50}}, {{100, 46}, {100, 150}}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(gui__x_clear_bg(gd), E_OK);
        if (c.prefill)
            fill_plane1();
        ASSERT_EQ(gdm__gdisp_draw_feature(gd, c.f, c.style, 0, 1, 0), E_OK);
        for (auto [x, y] : c.on)
            EXPECT_TRUE(near_set(pa, x, y)) << x << "," << y;
        for (auto [x, y] : c.off)
            EXPECT_FALSE(near_set(pa, x, y)) << x << "," << y;
    }
}

/* a surface with a hole: a positive one sets the ring and keeps what the
 * hole held, a negative one clears the ring and keeps the hole */
TEST_F(GdmGdisp, single_surface_with_a_hole)
{
    for (int negative = 0; negative <= 1; negative++) {
        SCOPED_TRACE(negative ? "negative" : "positive");
        ASSERT_EQ(gui__x_clear_bg(gd), E_OK);
        if (negative)
            fill_plane1();
        else {
            ASSERT_EQ(gdm__gdisp_set_colour_mode(gd, 0, 1, 0, 0, 0), E_OK);
            ASSERT_EQ(gui__x_rect(gd, 95000, 95000, 10000, 10000, 2), E_OK);
        }
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
        F_SET_POLARITY(&f, negative);
        F_SURFACE_CONT(&f) = square_with_hole(40000, 40000, 120000, 60000);
        ASSERT_EQ(gdm__gdisp_draw_feature(gd, &f, 0, 0, 1, 0), E_OK);
        EXPECT_EQ(set(1, 50, 100), !negative) << "ring";
        EXPECT_TRUE(set(1, 100, 100)) << "the hole keeps its content";
        EXPECT_EQ(set(1, 20, 20), negative != 0) << "outside";
        ASSERT_EQ(gdm__gdisp_draw_feature(gd, &f, 1, 0, 1, 0), E_OK);
        EXPECT_TRUE(near_set(pa, 40, 100)) << "outline in the layer colour";
        mat__cont_free(F_SURFACE_CONT(&f));
    }
}

TEST_F(GdmGdisp, single_feature_caps_and_refusals)
{
    dml_f_struc sq = ftr_line(0, 0, 1000, 1000, 2000, DML_F_SYM_SQUARE);
    dml_f_struc rd = ftr_line(0, 0, 1000, 1000, 2000);
    int cap = -1;
    ASSERT_EQ(gdm__gdisp_set_feat_cap(gd, &sq), E_OK);
    ASSERT_EQ(gui__x_get_line_cap(gd, &cap), E_OK);
    EXPECT_EQ(cap, 3);
    ASSERT_EQ(gdm__gdisp_set_feat_cap(gd, &rd), E_OK);
    ASSERT_EQ(gui__x_get_line_cap(gd, &cap), E_OK);
    EXPECT_EQ(cap, 2);
    dml_f_struc text;
    std::memset(&text, 0, sizeof(text));
    F_SET_TYPE(&text, DML_F_TYPE_TEXT);
    EXPECT_EQ(gdm__gdisp_draw_feature(gd, &text, 0, 0, 1, 0), GDM_GDISP_STATUS_ARG);
    EXPECT_EQ(gdm__gdisp_draw_feature(gd, &rd, 3, 0, 1, 0), GDM_GDISP_STATUS_ARG);
}

TEST(GdmGdispBoxes, intersection_and_world_lengths)
{
    mat_limits_struc out = {1, 2, 3, 4};
    int found = -1;
    const mat_limits_struc a = {0, 0, 10, 10}, b = {10, 5, 20, 20}, c = {11, 0, 20, 20};
    ASSERT_EQ(gdm__gdisp_box_intersect(&a, &b, &out, &found), E_OK);
    EXPECT_EQ(found, 1) << "touching boxes meet";
    EXPECT_EQ(out.x_min, 10);
    EXPECT_EQ(out.y_min, 5);
    EXPECT_EQ(out.x_max, 10);
    EXPECT_EQ(out.y_max, 10);
    const mat_limits_struc kept = out;
    ASSERT_EQ(gdm__gdisp_box_intersect(&a, &c, &out, &found), E_OK);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(std::memcmp(&out, &kept, sizeof(out)), 0);
    EXPECT_EQ(gdm__gdisp_to_world_val(0, 3, nullptr), GDM_GDISP_STATUS_ARG);
    EXPECT_EQ(gdm__gdisp_grow_window(0, nullptr), GDM_GDISP_STATUS_ARG);
}

} // namespace

/* A special pad of an asymmetric symbol (a bar from the origin to a round
 * lobe at (40000, 0)) read at an angle, mirrored or not, as the features
 * reader makes it: a quarter turn goes into the orientation code, a free
 * angle into a rotated symbol. The pad's angle is the clockwise turn of the
 * symbol before its mirror, so the lobe lies at mirror(turn(40000, 0)); the
 * drawing, the outline, the limits and the picking all put it there and none
 * puts it where the other order (or sense) would. */
TEST_F(GdmGdisp, mirrored_pads_at_any_angle_are_turned_alike_everywhere)
{
    add_raw(sym_lyr, ftr_line(0, 0, 40000, 0, 8000));
    add_raw(sym_lyr, ftr_pad(40000, 0, 20000));
    const int cx = 100000, cy = 100000;
    for (int mirror = 0; mirror < 2; mirror++)
        for (double a : {0.0, 30.0, 90.0, 135.0}) {
            SCOPED_TRACE(std::string(mirror ? "mirrored" : "plain") + " at " + std::to_string((int)a));
            dml_f_struc f = ftr_pad(cx, cy, sym_lyr, DML_F_SYM_SPECIAL);
            F_SET_MIRROR(&f, mirror);
            int code = 0;
            ASSERT_EQ(dml__trans_angle_to_orient(a * M_PI / 180.0, &code), E_OK);
            if (code == DML_F_ORIENT_FREE) {
                ASSERT_EQ(dml__f_pad_rotate(job, 0, &f, a, F_SYM_TYPE(&f), f.sym), E_OK);
            } else {
                F_SET_ORIENT(&f, code);
            }
            /* turned clockwise, then mirrored; and the lobe of the other order */
            const double r = a * M_PI / 180.0, c = std::cos(r), s = std::sin(r);
            const double tx = 40000 * c, ty = -40000 * s;
            const int lx = cx + (int)std::lround(mirror ? -tx : tx), ly = cy + (int)std::lround(ty);
            const int ox = cx + (int)std::lround(mirror ? -tx : tx), oy = cy - (int)std::lround(ty);
            const bool distinct = std::abs(oy - ly) > 25000;

            /* drawn with its layer */
            ASSERT_EQ(gui__x_clear_bg(gd), E_OK);
            const std::string name = std::string("turned") + (mirror ? "m" : "") + std::to_string((int)a);
            ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, name.c_str(), pcb, 0, &cur), E_OK);
            dml_table[cur].is_read = 1;
            add_f(f);
            ASSERT_EQ(draw(), E_OK);
            EXPECT_TRUE(near_set(pa, lx / 1000, 200 - ly / 1000)) << "lobe " << lx << "," << ly;
            if (distinct) {
                EXPECT_FALSE(near_set(pa, ox / 1000, 200 - oy / 1000)) << "other " << ox << "," << oy;
            }

            /* outline: its box is the bar's and the lobe's */
            mat_shape_struc outline;
            ASSERT_EQ(dml__f_to_cont(&f, &outline), E_OK);
            ASSERT_EQ(outline.type, MAT_SHAPE_CONT);
            mat_limits_struc ol = {0, 0, 0, 0};
            ASSERT_EQ(mat__cont_limits(outline.s.cont, &ol), E_OK);
            mat__cont_free(outline.s.cont);
            EXPECT_NEAR(ol.x_min, std::min(cx - 4000, lx - 10000), 300);
            EXPECT_NEAR(ol.x_max, std::max(cx + 4000, lx + 10000), 300);
            EXPECT_NEAR(ol.y_min, std::min(cy - 4000, ly - 10000), 300);
            EXPECT_NEAR(ol.y_max, std::max(cy + 4000, ly + 10000), 300);

            /* limits: hold the lobe, not the other one */
            mat_limits_struc lim = {0, 0, 0, 0};
            ASSERT_EQ(dml__f_limits(&f, &lim), E_OK);
            EXPECT_TRUE(lim.x_min <= lx - 9000 && lim.x_max >= lx + 9000 && lim.y_min <= ly - 9000 &&
                        lim.y_max >= ly + 9000)
                << lim.x_min << " " << lim.y_min << " " << lim.x_max << " " << lim.y_max;
            if (distinct) {
                EXPECT_FALSE(lim.y_min <= oy && oy <= lim.y_max) << lim.y_min << " " << lim.y_max;
            }

            /* picked at the lobe, not at the other one */
            EXPECT_TRUE(dml__fsnap_point_in_f(&f, lx, ly));
            if (distinct) {
                EXPECT_FALSE(dml__fsnap_point_in_f(&f, ox, oy));
            }
        }
}
