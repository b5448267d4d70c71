/* dml_f_fill_test.cpp
 *     Surface fill: the solid fill's setup from the brush, strokes that cover
 *     the sample job's top surface, the outline-ring fallback and the failure
 *     report, and the pattern fill: symbol checks, circles as zero-length
 *     lines, the origin modes and the outline strokes. */
#include "dml_f_fixture.h"
#include "dml_test_util.h"
#include "mat/mat_fill_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Hook that answers 1 for every attempt. The tests that install it expect the fill attempts to
// fail, and TearDown removes it.
int fail_every_attempt(int) { return 1; }

/* A polygon of the rectangle (x1, y1)-(x2, y2) in inches: an island, or a
 * hole turned the other way. */
mat_poly_struc *rect_poly(double x1, double y1, double x2, double y2, bool hole)
{
    // Corners in the order (x1, y1), (x1, y2), (x2, y2), (x2, y1); inches times INCH are truncated
    // to int.
    mat_point_struc p[4] = {{(int)(x1 * INCH), (int)(y1 * INCH)},
                            {(int)(x1 * INCH), (int)(y2 * INCH)},
                            {(int)(x2 * INCH), (int)(y2 * INCH)},
                            {(int)(x2 * INCH), (int)(y1 * INCH)}};
    mat_poly_struc *poly = nullptr;
    EXPECT_EQ(mat__cont_points_to_poly(p, 4, 0, &poly), E_OK);
    // A hole is the same outline reversed with its island flag cleared. If the conversion failed,
    // the null result is returned as it is.
    if (hole && poly) {
        EXPECT_EQ(mat__poly_reverse(poly), E_OK);
        poly[0].e.poly.flags &= ~MAT_POLY_ISLAND;
    }
    return poly;
}

/* A surface of one island rectangle and, when given, one hole rectangle. */
dml_f_struc rect_surface(double x1, double y1, double x2, double y2, const double *hole = nullptr, int neg = 0)
{
    mat_cont_struc *cont = nullptr;
    EXPECT_EQ(mat__cont_alloc(40, &cont, __FILE__, __LINE__), E_OK);
    mat_poly_struc *island = rect_poly(x1, y1, x2, y2, false);
    EXPECT_EQ(mat__cont_add_poly(island, &cont), E_OK);
    // Each polygon is freed once it is added. The contour goes through mat__cont_to_inh only when
    // a hole was added.
    mat__poly_free(island);
    if (hole) {
        mat_poly_struc *h = rect_poly(hole[0], hole[1], hole[2], hole[3], true);
        EXPECT_EQ(mat__cont_add_poly(h, &cont), E_OK);
        mat__poly_free(h);
        EXPECT_EQ(mat__cont_to_inh(&cont), E_OK);
    }
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
    F_SET_POLARITY(&f, neg);
    F_SURFACE_CONT(&f) = cont;
    // ind -1: the record sits in no layer slot.
    f.ind = -1;
    return f;
}

/* The sample job's top surface: a 1.5 x 0.5 inch island with a hole. */
const double demo_hole[4] = {0.75, 1.875, 1.25, 2.125};
// The island spans 0.25 to 1.75 by 1.75 to 2.25 inch, and the hole 0.5 x 0.25 inch. Both are
// centred at (1, 2), the point the failure report names.
dml_f_struc demo_surface() { return rect_surface(0.25, 1.75, 1.75, 2.25, demo_hole); }

class DmlFFill : public DmlF
{
protected:
    // Every array a fill returned, with its count at the same index in counts. TearDown frees them
    // all, so a test must not free the features it copied out.
    std::vector<dml_f_struc *> arrays;
    std::vector<int> counts;

    void SetUp() override
    {
        DmlF::SetUp();
    }

    void TearDown() override
    {
        // The hook is cleared first so no later test inherits failing attempts.
        mat_fill_attempt_fail_hook = nullptr;
        for (size_t i = 0; i < arrays.size(); i++)
            if (arrays[i]) {
                dml__f_arr_free(arrays[i], counts[i]);
                GEN_FREE(arrays[i]);
            }
        DmlF::TearDown();
    }

    /* The fill of a surface; the array is freed at the end of the test. */
    int fill(int id, dml_f_struc *surface, const dml_fill_struc &rec, std::vector<dml_f_struc> *out)
    {
        dml_f_struc *f = nullptr;
        int num = -1;
        // num starts at -1. A count that is not positive is kept as 0, so neither TearDown nor the
        // copy reads a negative length.
        int st = dml__f_surface_fill(id, surface, &rec, &f, &num);
        arrays.push_back(f);
        counts.push_back(num > 0 ? num : 0);
        // out gets copies of the records, which share whatever they point to with the array freed
        // in TearDown.
        out->assign(f, f + (num > 0 ? num : 0));
        return st;
    }

    // Solid fill record with every other field zero.
    static dml_fill_struc solid(int brush)
    {
        dml_fill_struc r;
        std::memset(&r, 0, sizeof(r));
        r.type = DML_FILL_SOLID;
        r.solid = 1;
        r.brush = brush;
        return r;
    }

    // Pattern fill record with origin mode 1 unless the test changes it.
    static dml_fill_struc pattern(int sym_type, int sym, int dx, int dy)
    {
        dml_fill_struc r;
        std::memset(&r, 0, sizeof(r));
        r.type = DML_FILL_PAT;
        r.origin = 1;
        r.pat_sym_type = sym_type;
        r.pat_sym = sym;
        r.dx = dx;
        r.dy = dy;
        return r;
    }

    /* The strokes back as a fill list for the coverage check. */
    static void to_lines(const std::vector<dml_f_struc> &f, fill_lines *fl)
    {
        ASSERT_EQ(mat__fill_lines_init(fl, 100), E_OK);
        for (const dml_f_struc &g : f) {
            // Half the stroke's symbol size is the width handed to the fill list; square symbols
            // get the square cap flag.
            int cap = F_SYM_TYPE(&g) == DML_F_SYM_SQUARE ? 1 : 0;
            if (F_TYPE(&g) == DML_F_TYPE_LINE) {
                ASSERT_EQ(mat__fill_lines_add(g.f.line.xs, g.f.line.ys, g.f.line.xe, g.f.line.ye, g.sym / 2, cap, fl),
                          E_OK);
            } else {
                ASSERT_EQ(F_TYPE(&g), DML_F_TYPE_ARC);
                // The arc record takes the centre before the end, unlike the order read from the
                // feature.
                ASSERT_EQ(mat__fill_add_arc_record(g.f.arc.xs, g.f.arc.ys, g.f.arc.xc, g.f.arc.yc, g.f.arc.xe,
                                                   g.f.arc.ye, F_ARC_CW(&g), g.sym / 2, cap, fl),
                          E_OK);
            }
        }
    }
};

TEST_F(DmlFFill, a_solid_record_with_the_switch_off_gives_nothing)
{
    dml_f_struc s = demo_surface();
    dml_fill_struc r = solid(10160);
    // With the solid switch cleared, the fill returns E_OK and no features.
    r.solid = 0;
    std::vector<dml_f_struc> out;
    EXPECT_EQ(fill(-1, &s, r, &out), E_OK);
    EXPECT_TRUE(out.empty());
    dml__f_arr_free(&s, 1);
}

TEST_F(DmlFFill, the_setup_follows_the_brush)
{
    struct {
        int brush;
        int min_tool, accuracy;
        uint8_t arcs;
    } cases[] = {{20000, 10000, 5000, 0}, {40000, 20000, 5080, 1}, {10161, 5081, 2540, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.brush);
        dml_fill_struc r = solid(c.brush);
        r.arcs = c.arcs;
        fill_setup s;
        ASSERT_EQ(dml__f_surface_fill_setup(&r, &s), E_OK);
        EXPECT_EQ(s.min_round, c.min_tool);
        EXPECT_EQ(s.min_square, c.min_tool);
        EXPECT_EQ(s.accuracy, c.accuracy);
        EXPECT_EQ(s.use_arcs, c.arcs);
        EXPECT_EQ(s.max_round, 812800);
        EXPECT_EQ(s.max_square, 1016000);
        EXPECT_EQ(s.overlap, 10160);
        EXPECT_EQ(s.tolerance, 10160);
    }
}

TEST_F(DmlFFill, the_strokes_cover_the_sample_top_surface)
{
    // Both polarities: every stroke must be a line or an arc and carry the surface's polarity.
    for (int neg = 0; neg < 2; neg++) {
        SCOPED_TRACE(neg);
        dml_f_struc s = rect_surface(0.25, 1.75, 1.75, 2.25, demo_hole, neg);
        std::vector<dml_f_struc> out;
        ASSERT_EQ(fill(-1, &s, solid(10160), &out), E_OK);
        ASSERT_FALSE(out.empty());
        for (const dml_f_struc &g : out) {
            EXPECT_TRUE(F_TYPE(&g) == DML_F_TYPE_LINE || F_TYPE(&g) == DML_F_TYPE_ARC);
            EXPECT_EQ(F_POLARITY(&g), neg);
            // An even symbol size keeps sym / 2 exact when the strokes become fill-list widths.
            EXPECT_EQ(g.sym & 1, 0);
        }
        fill_lines fl;
        to_lines(out, &fl);
        fill_setup setup;
        dml_fill_struc r = solid(10160);
        ASSERT_EQ(dml__f_surface_fill_setup(&r, &setup), E_OK);
        // The coverage check reads the global setup, so it points at this fill's setup for the
        // check and goes back to the imperial setup afterwards.
        mat_fill_cur_setup = &setup;
        EXPECT_TRUE(mat_fill_covers(F_SURFACE_CONT(&s), &fl, setup.accuracy));
        mat_fill_cur_setup = &mat_fill_imperial_setup;
        mat__fill_lines_free(&fl);
        dml__f_arr_free(&s, 1);
    }
}

TEST_F(DmlFFill, a_failing_fill_falls_back_to_outline_rings)
{
    // With every attempt failing, the output must be exactly the rings mat__util_fill_by_outlines
    // draws for the same surface and setup. All of them have round symbols, and no failure is
    // reported.
    mat_fill_attempt_fail_hook = fail_every_attempt;
    dml_f_struc s = demo_surface();
    std::vector<dml_f_struc> out;
    testing::internal::CaptureStderr();
    int st = fill(-1, &s, solid(10160), &out);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(st, E_OK);
    /* the rings the fallback draws on its own */
    fill_setup setup;
    dml_fill_struc r = solid(10160);
    ASSERT_EQ(dml__f_surface_fill_setup(&r, &setup), E_OK);
    fill_lines fl;
    ASSERT_EQ(mat__fill_lines_init(&fl, 100), E_OK);
    ASSERT_EQ(mat__util_fill_by_outlines(F_SURFACE_CONT(&s), &fl, &setup), E_OK);
    EXPECT_GT(fl.num + fl.num_arcs, 0);
    EXPECT_EQ((int)out.size(), fl.num + fl.num_arcs);
    for (const dml_f_struc &g : out)
        EXPECT_EQ(F_SYM_TYPE(&g), DML_F_SYM_ROUND);
    mat__fill_lines_free(&fl);
    EXPECT_EQ(err.find("unable to fill surface"), std::string::npos) << err;
    dml__f_arr_free(&s, 1);
}

TEST_F(DmlFFill, a_fill_that_fails_both_ways_is_reported_at_the_centre)
{
    mat_fill_attempt_fail_hook = fail_every_attempt;
    dml_f_struc s = demo_surface();
    std::vector<dml_f_struc> out;
    /* a brush of 0 leaves the fallback no tool either */
    testing::internal::CaptureStderr();
    int st = fill(-1, &s, solid(0), &out);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(st, E_OK);
    EXPECT_TRUE(out.empty());
    // The report names the centre of the island's box: ((0.25 + 1.75) / 2, (1.75 + 2.25) / 2) =
    // (1, 2) inch.
    EXPECT_NE(err.find("unable to fill surface at: 1.000000, 2.000000 (inch)"), std::string::npos) << err;
    dml__f_arr_free(&s, 1);
}

TEST_F(DmlFFill, only_a_surface_is_filled)
{
    dml_f_struc pad = dml_test_pad(0, 0, 1000);
    dml_fill_struc r = solid(10160);
    dml_f_struc *f = nullptr;
    int num = 0;
    testing::internal::CaptureStderr();
    // A pad is refused with the assertion text on the surface type, and no array comes back for
    // the fixture to free.
    int st = dml__f_surface_fill(-1, &pad, &r, &f, &num);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(st, DML_F_STATUS_ARG);
    EXPECT_NE(err.find("(F_TYPE (f_surface) == DML_F_TYPE_SURFACE)"), std::string::npos) << err;
    EXPECT_EQ(num, 0);
}

/* ---- Pattern fill ---- */

TEST_F(DmlFFill, pattern_symbols_that_cannot_serve)
{
    // A symbol holding a pad and an arc is refused with no explanatory text.
    add_raw(sym_lyr, dml_test_pad(0, 0, 20000));
    add_raw(sym_lyr, ftr_arc(0, 0, 40000, 0, 20000, 0, 5000));
    EXPECT_EQ(dml__f_pat_sym_check(DML_F_SYM_SPECIAL, sym_lyr), DML_F_STATUS_PAT_SYM);
    const char *text = gen__err_ext_get(DML_F_STATUS_PAT_SYM);
    EXPECT_TRUE(text == nullptr || *text == '\0') << text;

    ASSERT_EQ(dml__f_lyr_clear(sym_lyr), E_OK);
    // A lone surface of 1.5 x 0.8 inch is refused with the size text, being not bigger than 1 x 1
    // inch in both directions.
    dml_f_struc s = rect_surface(0, 0, 1.5, 0.8);
    add_raw(sym_lyr, s);
    EXPECT_EQ(dml__f_pat_sym_check(DML_F_SYM_SPECIAL, sym_lyr), DML_F_STATUS_PAT_SYM);
    text = gen__err_ext_get(DML_F_STATUS_PAT_SYM);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Symbols that contain surfaces must be bigger\nthan 1 x 1 inches !");
    /* an arc refused afterwards carries no text of the earlier refusal */
    add_raw(sym_lyr, ftr_arc(0, 0, 40000, 0, 20000, 0, 5000));
    EXPECT_EQ(dml__f_pat_sym_check(DML_F_SYM_SPECIAL, sym_lyr), DML_F_STATUS_PAT_SYM);
    text = gen__err_ext_get(DML_F_STATUS_PAT_SYM);
    EXPECT_TRUE(text == nullptr || *text == '\0') << text;

    ASSERT_EQ(dml__f_lyr_clear(sym_lyr), E_OK);
    // With the ftr_pad pad beside a plain one, the check answers PAT_NEG. An empty symbol layer
    // gets PAT_EMPTY, while a round symbol of size 20000 passes.
    add_raw(sym_lyr, ftr_pad(0, 0, 20000, DML_F_SYM_ROUND, 1));
    add_raw(sym_lyr, dml_test_pad(50000, 0, 20000));
    EXPECT_EQ(dml__f_pat_sym_check(DML_F_SYM_SPECIAL, sym_lyr), DML_F_STATUS_PAT_NEG);

    ASSERT_EQ(dml__f_lyr_clear(sym_lyr), E_OK);
    EXPECT_EQ(dml__f_pat_sym_check(DML_F_SYM_SPECIAL, sym_lyr), DML_F_STATUS_PAT_EMPTY);
    EXPECT_EQ(dml__f_pat_sym_check(DML_F_SYM_ROUND, 20000), E_OK);
}

TEST_F(DmlFFill, pattern_circles_come_out_as_zero_length_round_lines)
{
    // A negative 1 x 1 inch square filled with round 20000 copies 100000 apart. Each copy is a
    // zero-length line that takes the surface's polarity.
    dml_f_struc s = rect_surface(0, 0, 1, 1, nullptr, 1);
    std::vector<dml_f_struc> out;
    ASSERT_EQ(fill(-1, &s, pattern(DML_F_SYM_ROUND, 20000, 100000, 100000), &out), E_OK);
    ASSERT_FALSE(out.empty());
    for (const dml_f_struc &g : out) {
        ASSERT_EQ(F_TYPE(&g), DML_F_TYPE_LINE);
        EXPECT_EQ(F_SYM_TYPE(&g), DML_F_SYM_ROUND);
        EXPECT_EQ(g.sym, 20000);
        EXPECT_EQ(g.f.line.xs, g.f.line.xe);
        EXPECT_EQ(g.f.line.ys, g.f.line.ye);
        EXPECT_EQ(F_POLARITY(&g), 1);
        // Each centre lies at least 20000 / 2 = 10000 inside the square's edges, so every circle
        // stays whole within it.
        EXPECT_GE(g.f.line.xs, 10000);
        EXPECT_LE(g.f.line.xs, INCH - 10000);
    }
    dml__f_arr_free(&s, 1);
}

TEST_F(DmlFFill, the_pattern_origin_follows_the_mode)
{
    /* a surface whose lower-left corner is off the 0.1 inch grid of (0, 0) */
    const int step = 1016000, x0 = 333333, y0 = 222222;
    // The datum is set on the step and matters only in the case that passes top as the entity.
    dml_data_arg d[] = {DML_ARG("x_datum", 50000), DML_ARG("y_datum", 70000)};
    ASSERT_EQ(dml__data_set(pcb, d, 2), E_OK);
    struct {
        const char *id;
        int origin;
        int entity;
        int ox, oy;
    } cases[] = {{"lower-left corner", 1, -1, x0, y0},
                 {"no entity", 0, -1, 0, 0},
                 {"step datum", 0, 1, 50000, 70000}};
    std::vector<std::pair<int, int>> origins;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc s = rect_surface(x0 / (double)INCH, y0 / (double)INCH, x0 / (double)INCH + 1,
                                     y0 / (double)INCH + 1);
        dml_fill_struc r = pattern(DML_F_SYM_ROUND, 20000, step, step);
        r.origin = c.origin;
        std::vector<dml_f_struc> out;
        ASSERT_EQ(fill(c.entity == 1 ? top : -1, &s, r, &out), E_OK);
        ASSERT_FALSE(out.empty());
        /* every copy sits on the grid of cells laid from the origin (the
         * engine's cells are 2 units wider than the step) */
        const int cell = step + 2;
        // Adding cell before the second modulo keeps the remainder non-negative: an offset of -5
        // with a cell of 10 gives 5, not -5.
        int rx = ((out[0].f.line.xs - c.ox) % cell + cell) % cell;
        int ry = ((out[0].f.line.ys - c.oy) % cell + cell) % cell;
        for (const dml_f_struc &g : out) {
            EXPECT_EQ(((g.f.line.xs - c.ox) % cell + cell) % cell, rx);
            EXPECT_EQ(((g.f.line.ys - c.oy) % cell + cell) % cell, ry);
        }
        origins.push_back({rx, ry});
        dml__f_arr_free(&s, 1);
    }
    /* the copies keep one place within the cell of their own origin */
    ASSERT_EQ(origins.size(), 3u);
    // The same remainder in all three cases shows the pattern lies the same way relative to
    // whichever origin was chosen.
    EXPECT_EQ(origins[0], origins[1]);
    EXPECT_EQ(origins[0], origins[2]);
}

TEST_F(DmlFFill, the_outline_follows_the_island_and_the_hole)
{
    const double hole[4] = {0.25, 0.25, 0.75, 0.75};
    for (int inv = 0; inv < 2; inv++) {
        SCOPED_TRACE(inv);
        dml_f_struc s = rect_surface(0, 0, 1, 1, hole);
        // The pattern circles are 20000 wide, so the 5080 outline strokes can be picked out by
        // their width.
        dml_fill_struc r = pattern(DML_F_SYM_ROUND, 20000, 200000, 200000);
        r.outline = 1;
        r.outline_width = 5080;
        r.outline_inv = (uint8_t)inv;
        std::vector<dml_f_struc> out;
        ASSERT_EQ(fill(-1, &s, r, &out), E_OK);
        std::vector<dml_f_struc> outline;
        for (const dml_f_struc &g : out)
            if (g.sym == 5080)
                outline.push_back(g);
        // Eight strokes: four sides of the island and four of the hole.
        ASSERT_EQ(outline.size(), 8u);
        int on_hole = 0;
        for (const dml_f_struc &g : outline) {
            EXPECT_EQ(F_TYPE(&g), DML_F_TYPE_LINE);
            EXPECT_EQ(F_POLARITY(&g), inv);
            // A stroke starting strictly inside the 1 inch square is a hole side; island sides
            // start on the square's edge.
            bool h = g.f.line.xs > 0 && g.f.line.xs < INCH && g.f.line.ys > 0 && g.f.line.ys < INCH;
            on_hole += h ? 1 : 0;
        }
        EXPECT_EQ(on_hole, 4);
        /* consecutive strokes of one polygon join end to start */
        for (int i = 1; i < 4; i++) {
            EXPECT_EQ(outline[i].f.line.xs, outline[i - 1].f.line.xe);
            EXPECT_EQ(outline[i].f.line.ys, outline[i - 1].f.line.ye);
        }
        dml__f_arr_free(&s, 1);
    }
}

} // namespace
