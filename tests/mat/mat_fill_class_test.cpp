/* Polygon classes of the surface fill, the dispatch to the class fillers, and
 * the strokes the fillers, the toolkit and the slider make. */
#include "mat.h"

#include "../gen/gen_report_capture.h"
#include "mat_fill_check.h"
#include "mat_fill_class_fixture.h"
#include "mat_fill_class_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

namespace {

/* A hole: the polygon's island flag cleared. */
mat_poly_struc *as_hole(mat_poly_struc *p)
{
    p[0].e.poly.flags &= ~MAT_POLY_ISLAND;
    return p;
}

mat_poly_struc *class_rect(int x0, int y0, int x1, int y1)
{
    return fx_poly(fx_segs({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}));
}

bool has_stroke(const fill_lines &fl, mat_point_struc ps, mat_point_struc pe, int r, int cap)
{
    for (int i = 0; i < fl.num; i++) {
        const fill_line &l = fl.lines[i];
        if (l.w != MAT_W_MAKE(r, cap))
            continue;
        if ((PT_EQ_INT(l.ps, ps) && PT_EQ_INT(l.pe, pe)) || (PT_EQ_INT(l.ps, pe) && PT_EQ_INT(l.pe, ps)))
            return true;
    }
    return false;
}

/* The strokes the thin polygon's fill is to give after the strokes of fl: the
 * polygon less those strokes contourized, and every island piece of the rest
 * stroked at its mid height when that stroke stays clear of the edge set's
 * boundary (radius 5,080 of the fixture's setup). */
void contourized_rest_strokes(mat_poly_struc *poly, const fill_lines &fl, std::vector<fill_line> *expected)
{
    expected->clear();
    std::vector<cont_op> ops(1 + (size_t)fl.num);
    ops[0].shape.type = MAT_SHAPE_CONT;
    ops[0].shape.s.cont = poly;
    ops[0].op = CONT_OP_UNION;
    for (int i = 0; i < fl.num; i++) {
        cont_op &o = ops[(size_t)i + 1];
        o.shape.type = MAT_SHAPE_LINE;
        o.shape.s.line.seg = {fl.lines[i].ps, fl.lines[i].pe};
        o.shape.s.line.w = fl.lines[i].w;
        o.op = CONT_OP_DIFF;
    }
    mat_cont_struc *rest = nullptr;
    ASSERT_EQ(mat__cop_contourize(ops.data(), (int)ops.size(), nullptr, &rest), 0);
    mat_cont_struc seg_kind{};
    C_SET_TYPE(&seg_kind, MAT_CONT_TYPE_SEG);
    int ind = 0;
    for (;;) {
        mat_poly_struc *piece = nullptr;
        ASSERT_EQ(mat__cont_next_poly(rest, &ind, &piece), 0);
        if (piece == nullptr)
            break;
        if (!C_POLY_ISLAND(piece))
            continue;
        const mat_limits_struc &pl = C_POLY_LIMITS(piece);
        const int y = (pl.y_min + pl.y_max) / 2;
        mat_point_struc e = {pl.x_min, y}, q = {pl.x_max, y};
        int clear = 0;
        ASSERT_EQ(mat__fill_stroke_clear(&seg_kind, &q, &e, 1, 5080 - 2, &mat_fill_edges, MAT_CAP_ROUND, &clear), 0);
        if (clear)
            expected->push_back({e, q, MAT_W_MAKE(5080, MAT_CAP_ROUND)});
    }
    mat__cont_free(rest);
}

/* The thin polygon's fill after the strokes of fl (indexed for it): the
 * strokes it adds equal the expected ones. */
void expect_thin_fill(mat_poly_struc *poly, fill_lines &fl, const std::vector<fill_line> &expected)
{
    ASSERT_EQ(mat__fill_lines_index(&fl, &mat_fill_lines_index_id), 0);
    const int before = fl.num;
    EXPECT_EQ(mat__fill_cont_op(poly, &mat_fill_edges, &fl), 0);
    gen__2d_free_p(&mat_fill_lines_index_id);
    mat_fill_lines_index_id = -1;
    ASSERT_EQ(fl.num - before, (int)expected.size());
    for (size_t k = 0; k < expected.size(); k++) {
        const fill_line &l = fl.lines[before + (int)k];
        EXPECT_NEAR(l.ps.x, expected[k].ps.x, 1);
        EXPECT_NEAR(l.pe.x, expected[k].pe.x, 1);
        EXPECT_EQ(l.ps.y, expected[k].ps.y);
        EXPECT_EQ(l.w, expected[k].w);
    }
}

} // namespace

TEST_F(mat_fill_class_f, classes_of_polygons)
{
    const struct {
        const char *id;
        mat_poly_struc *poly;
        int cls;
    } cases[] = {
        {"full circle", fx_poly({fx_curve(0, 10000, 0, 0, true)}), 0},
        {"two curves", fx_poly({fx_curve(0, 0, 10000, 10000, true), fx_curve(0, 20000, -10000, 10000, true)}), 2},
        {"horizontal segment and curve", fx_poly({fx_curve(-10000, 0, 0, 0, true), fx_seg(10000, 0)}), 1},
        {"vertical segment and convex curve", fx_poly({fx_curve(0, -10000, 0, 0, true), fx_seg(0, 10000)}), 20},
        {"vertical segment and concave curve", as_hole(fx_poly({fx_curve(0, -10000, 0, 0, true), fx_seg(0, 10000)})),
         1},
        {"triangle", fx_poly(fx_segs({{0, 0}, {0, 90000}, {120000, 0}})), 3},
        {"triangle without horizontal side", fx_poly(fx_segs({{0, 0}, {10000, 90000}, {120000, 30000}})), 20},
        {"curve bulging below the lowest end",
         fx_poly({fx_seg(0, 0), fx_seg(0, 20000), fx_curve(20000, 0, 10000, 10000, true)}), 20},
        {"rectangle", class_rect(0, 0, 200000, 8000), 4},
        {"horizontal edges not bottom and top",
         fx_poly({fx_seg(0, 0), fx_seg(0, 20000), fx_curve(20000, 20000, 30000, 10000, true), fx_seg(20000, 0)}), 20},
        {"trapezoid", fx_poly(fx_segs({{0, 0}, {20000, 30000}, {60000, 30000}, {80000, 0}})), 11},
        {"band with a vertical and a diagonal side", fx_poly(fx_segs({{0, 0}, {0, 30000}, {60000, 30000}, {80000, 0}})),
         10},
        {"band with a vertical side and a convex curve",
         fx_poly({fx_seg(0, 0), fx_seg(0, 20000), fx_curve(40000, 20000, 40000, 10000, true), fx_seg(40000, 0)}), 12},
        {"five edges", fx_poly(fx_segs({{0, 0}, {0, 20000}, {10000, 30000}, {20000, 20000}, {20000, 0}})), 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(c.poly, nullptr);
        int cls = -1;
        EXPECT_EQ(mat__fill_poly_class(c.poly, &cls), 0);
        EXPECT_EQ(cls, c.cls);
        mat__poly_free(c.poly);
    }
}

TEST_F(mat_fill_class_f, flat_band_and_general_polygons)
{
    /* class 19 gets no strokes */
    mat_poly_struc *band = class_rect(0, 0, 20000, 10000);
    EXPECT_EQ(mat__fill_poly_by_class(band, FILL_CLASS_FLAT, &fl), 0);
    EXPECT_EQ(fl.num, 0);
    mat__poly_free(band);
    /* a half disc with a half-disc notch in its chord: its two horizontal
     * edges lie on one line, class 19, no strokes */
    mat_poly_struc *notched = fx_poly({fx_curve(0, 0, 15000, 0, true), fx_seg(30000, 0),
                                       fx_curve(20000, 0, 15000, 0, false), fx_seg(10000, 0)});
    ASSERT_NE(notched, nullptr);
    int cls = -1;
    EXPECT_EQ(fill(notched, &cls), 0);
    EXPECT_EQ(cls, FILL_CLASS_FLAT);
    EXPECT_EQ(fl.num + fl.num_arcs, 0);
    mat__poly_free(notched);
    /* a general polygon 500 high (not above accuracy / 5) is skipped */
    mat_poly_struc *low = fx_poly(fx_segs({{0, 0}, {0, 500}, {10000, 500}, {20000, 400}, {20000, 0}}));
    EXPECT_EQ(fill(low), 0);
    EXPECT_EQ(fl.num, 0);
    mat__poly_free(low);
    /* 10,161 high: above twice min_round */
    mat_poly_struc *high = fx_poly(fx_segs({{0, 0}, {0, 10161}, {10000, 10161}, {20000, 5000}, {20000, 0}}));
    report_capture cap;
    EXPECT_EQ(fill(high), MAT_FILL_STATUS_ARG);
    EXPECT_TRUE(cap.has("(class != class)"));
    EXPECT_TRUE(cap.has("problem area: xmin=0.000000, xmax=0.001969, ymin=0.000000, ymax=0.001000 (inch)"));
    mat__poly_free(high);
}

TEST_F(mat_fill_class_f, triangle_strokes)
{
    mat_poly_struc *tri = fx_poly(fx_segs({{0, 0}, {0, 90000}, {120000, 0}}));
    island(tri);
    mat_cont_struc *edge[FILL_MAX_EDGES];
    mat_point_struc vp[FILL_MAX_EDGES];
    int min_r = 0;
    ASSERT_EQ(mat__fill_poly_edges(tri, edge, vp, &min_r), 0);
    EXPECT_EQ(min_r, 5080);
    mat_seg_struc split[2];
    int rho = 0;
    ASSERT_EQ(mat__fill_edge_radius(tri, vp, 3, edge, 0, split, &rho), 0);
    EXPECT_EQ(rho, 30000);
    int cls = -1;
    ASSERT_EQ(fill(tri, &cls), 0);
    EXPECT_EQ(cls, 3);
    ASSERT_GT(fl.num, 0);
    EXPECT_EQ(fl.lines[0].w, MAT_W_MAKE(10160, MAT_CAP_ROUND));
    EXPECT_TRUE(PT_EQ_INT(fl.lines[0].ps, (mat_point_struc{10160, 10160})));
    EXPECT_TRUE(PT_EQ_INT(fl.lines[0].pe, (mat_point_struc{89520, 10160})));
    mat__poly_free(tri);

    /* scaled by 0.1 the inscribed radius 3,000 is below min_round: nothing, no error */
    fl.num = 0;
    mat_poly_struc *small = fx_poly(fx_segs({{0, 0}, {0, 9000}, {12000, 0}}));
    EXPECT_EQ(fill(small), 0);
    EXPECT_EQ(fl.num, 0);
    mat__poly_free(small);

    /* class 9 needs a concave curve */
    mat_poly_struc *mixed = fx_poly({fx_seg(0, 0), fx_curve(0, 20000, 20000, 10000, true),
                                     fx_curve(20000, 20000, 30000, 0, true)});
    ASSERT_NE(mixed, nullptr);
    report_capture cap;
    EXPECT_EQ(mat__fill_tri_mixed(mixed, &fl), MAT_FILL_STATUS_ARG);
    EXPECT_TRUE(cap.has("(straight != -1 && curve_ind != -1)"));
    mat__poly_free(mixed);
}

TEST_F(mat_fill_class_f, thin_band_and_rectangles)
{
    /* 200,000 x 8,000 without squares: class 4, the cont_op fill's one stroke */
    fs.max_square = 0;
    fs.min_square = 0;
    mat_poly_struc *band = class_rect(0, 0, 200000, 8000);
    int cls = -1;
    ASSERT_EQ(fill(band, &cls), 0);
    EXPECT_EQ(cls, 4);
    EXPECT_EQ(fl.num, 1);
    EXPECT_TRUE(has_stroke(fl, {5080, 4000}, {194920, 4000}, 5080, MAT_CAP_ROUND));
    /* with squares the same line square-capped */
    fs.max_square = 650240;
    fs.min_square = 5080;
    fl.num = 0;
    ASSERT_EQ(fill(band), 0);
    EXPECT_EQ(fl.num, 1);
    EXPECT_TRUE(has_stroke(fl, {5080, 4000}, {194920, 4000}, 5080, MAT_CAP_SQUARE));
    mat__poly_free(band);
    /* a rectangle with squares gets square strokes only */
    fl.num = 0;
    mat_poly_struc *r = class_rect(0, 0, 100000, 30000);
    ASSERT_EQ(fill(r), 0);
    ASSERT_GT(fl.num, 0);
    for (int i = 0; i < fl.num; i++)
        EXPECT_EQ(MAT_W_CAP(fl.lines[i].w), MAT_CAP_SQUARE);
    EXPECT_EQ(fl.num_arcs, 0);
    EXPECT_TRUE(mat_fill_covers(r, &fl, fs.accuracy));
    mat__poly_free(r);
}

/* The thin polygon's fill takes away what earlier strokes cover, a stroke
 * whose path runs beside the polygon's box and reaches in by its width too; a
 * stroke in the same cells of the stroke index that stays clear changes
 * nothing. */
TEST_F(mat_fill_class_f, thin_polygon_fill_takes_strokes_reaching_in_by_their_width)
{
    mat_poly_struc *isl = class_rect(0, -20000, 200000, 24000);
    island(isl);
    mat_poly_struc *band = class_rect(20000, 0, 180000, 4000);
    /* above the band's box, reaching below its bottom between x 47,709 and 102,291 */
    ASSERT_EQ(mat__fill_add_line(50000, 5000, 100000, 5000, 5500, MAT_CAP_ROUND, &fl), 0);
    /* in the same cells, 56,000 above the band */
    ASSERT_EQ(mat__fill_add_line(20000, 60000, 180000, 60000, 5000, MAT_CAP_ROUND, &fl), 0);
    ASSERT_EQ(mat__fill_lines_index(&fl, &mat_fill_lines_index_id), 0);
    const int before = fl.num;
    EXPECT_EQ(mat__fill_cont_op(band, &mat_fill_edges, &fl), 0);
    gen__2d_free_p(&mat_fill_lines_index_id);
    mat_fill_lines_index_id = -1;
    ASSERT_EQ(fl.num, before + 2);
    int left = 0, right = 0;
    for (int i = before; i < fl.num; i++) {
        const fill_line &l = fl.lines[i];
        const int x1 = std::min(l.ps.x, l.pe.x), x2 = std::max(l.ps.x, l.pe.x);
        EXPECT_EQ(l.ps.y, 2000);
        EXPECT_EQ(l.pe.y, 2000);
        if (x1 == 20000 && x2 > 40000 && x2 <= 47709)
            left++;
        if (x1 >= 102291 && x1 < 110000 && x2 == 180000)
            right++;
    }
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
    mat__poly_free(band);
    mat__poly_free(isl);
}

/* A horizontal stroke over the band's rows covers a run of them; a stroke
 * lying within that run takes nothing more, one reaching past its end still
 * takes its part. The strokes of the band's right piece start where the
 * strokes taken from it end. */
TEST_F(mat_fill_class_f, thin_polygon_fill_takes_a_stroke_reaching_past_a_covering_run)
{
    const struct {
        const char *id;
        int cross_x; /* a vertical stroke of radius 3,000 across the band, 0 none */
        int right_start;
    } cases[] = {
        /* the cover (radius 5,500 at the band's middle, 2,000 from its top and
         * bottom) reaches 5,123 past its end on every row, to x 95,123 */
        {"cover alone", 0, 95123},
        {"crossing stroke within the covered run", 75000, 95123},
        {"crossing stroke reaching past the covered run", 94000, 97000},
    };
    mat_poly_struc *isl = class_rect(0, -20000, 200000, 24000);
    island(isl);
    mat_poly_struc *band = class_rect(20000, 0, 180000, 4000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        fl.num = 0;
        ASSERT_EQ(mat__fill_add_line(60000, 2000, 90000, 2000, 5500, MAT_CAP_ROUND, &fl), 0);
        if (c.cross_x != 0)
            ASSERT_EQ(mat__fill_add_line(c.cross_x, -10000, c.cross_x, 14000, 3000, MAT_CAP_ROUND, &fl), 0);
        ASSERT_EQ(mat__fill_lines_index(&fl, &mat_fill_lines_index_id), 0);
        const int before = fl.num;
        EXPECT_EQ(mat__fill_cont_op(band, &mat_fill_edges, &fl), 0);
        gen__2d_free_p(&mat_fill_lines_index_id);
        mat_fill_lines_index_id = -1;
        int right = 0;
        for (int i = before; i < fl.num; i++) {
            const fill_line &l = fl.lines[i];
            if (std::max(l.ps.x, l.pe.x) == 180000) {
                right++;
                EXPECT_NEAR(std::min(l.ps.x, l.pe.x), c.right_start, 1);
            }
        }
        EXPECT_EQ(right, 1);
    }
    mat__poly_free(band);
    mat__poly_free(isl);
}

/* Pieces of a thin polygon by its sides: a piece by a side that is no boundary
 * of the island takes its stroke, by one side or by both; where the sides are
 * the island's, a piece within the strokes' clear distance of a side takes
 * none, and one just beyond it takes its own. */
TEST_F(mat_fill_class_f, thin_polygon_pieces_by_its_sides)
{
    struct box {
        int x0, y0, x1, y1;
    };
    struct stroke {
        int xs, ys, xe, ye, r;
    };
    const box larger = {-100000, -100000, 300000, 100000}, same_sides = {0, -8000, 200000, 10000};
    /* none; a stroke along the left side reaching 5,200 into the band */
    const stroke none = {0, 0, 0, 0, 0}, left = {0, -3000, 0, 5000, 5200};
    const struct {
        const char *id;
        box isl;
        stroke strokes[2];
        size_t num_expected;
    } cases[] = {
        {"sides within a larger island", larger, {{6000, 1000, 194000, 1000, 5080}, none}, 2},
        {"the left side within a larger island", larger, {{6000, 1000, 210000, 1000, 5080}, none}, 1},
        {"island's sides, pieces near", same_sides, {{3000, 1000, 197000, 1000, 5080}, none}, 0},
        {"island's sides, a piece beyond", same_sides, {left, {11500, 1000, 210000, 1000, 5080}}, 1},
    };
    mat_poly_struc *band = class_rect(0, 0, 200000, 2000);
    for (int indexed = 0; indexed < 2; indexed++)
        for (const auto &c : cases) {
            SCOPED_TRACE(c.id);
            SCOPED_TRACE(indexed ? "with the edge index" : "without the edge index");
            edge_index(indexed);
            mat_poly_struc *isl = class_rect(c.isl.x0, c.isl.y0, c.isl.x1, c.isl.y1);
            island(isl);
            fl.num = 0;
            for (const auto &k : c.strokes)
                if (k.r > 0)
                    ASSERT_EQ(mat__fill_add_line(k.xs, k.ys, k.xe, k.ye, k.r, MAT_CAP_ROUND, &fl), 0);
            std::vector<fill_line> expected;
            contourized_rest_strokes(band, fl, &expected);
            EXPECT_EQ(expected.size(), c.num_expected);
            expect_thin_fill(band, fl, expected);
            mat__poly_free(isl);
        }
    mat__poly_free(band);
}

/* The thin polygon's fill gives the strokes the contourized rest of the
 * polygon gives: one per piece whose mid-height stroke stays clear of the
 * island's boundary. The polygon is a slanted band whose sides lie on the
 * island's; strokes cover most of it and leave pieces by its sides or a gap in
 * its middle, or cover its rows one half above the other. */
TEST_F(mat_fill_class_f, thin_polygon_fill_gives_the_strokes_of_the_contourized_rest)
{
    unsigned seed = 1;
    auto rnd = [&](int lo, int hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (int)((seed >> 8) % (unsigned)(hi - lo + 1));
    };
    int with_strokes = 0, without = 0;
    for (int id = 0; id < 60; id++) {
        SCOPED_TRACE(id);
        const int h = rnd(2000, 4800), slant = rnd(0, 12000), top_right = 200000 - rnd(0, 12000);
        mat_poly_struc *band = fx_poly(fx_segs({{0, 0}, {slant, h}, {top_right, h}, {200000, 0}}));
        /* the island: the band's sides drawn on to four times its height below and above it */
        const int dr = top_right - 200000;
        mat_poly_struc *isl = fx_poly(
            fx_segs({{-4 * slant, -4 * h}, {5 * slant, 5 * h}, {200000 + 5 * dr, 5 * h}, {200000 - 4 * dr, -4 * h}}));
        ASSERT_NE(band, nullptr);
        ASSERT_NE(isl, nullptr);
        /* every other four cases with the edge set's grid index */
        edge_index((id / 4) % 2 == 1);
        island(isl);
        fl.num = 0;
        const int kind = id % 4;
        const int a = rnd(2000, 16000), b = 200000 - rnd(2000, 16000), yc = h / 2 + rnd(-600, 600);
        const int r = rnd(0, 1) ? 5080 : 5500;
        if (kind == 0 || kind == 3) {
            /* one stroke along the band: pieces by the sides alone */
            ASSERT_EQ(mat__fill_add_line(a, yc, b, yc, r, MAT_CAP_ROUND, &fl), 0);
        } else if (kind == 1) {
            /* a gap of up to 30,000 in the middle */
            const int g1 = rnd(80000, 100000), g2 = g1 + rnd(0, 30000);
            ASSERT_EQ(mat__fill_add_line(a, yc, g1, yc, r, MAT_CAP_ROUND, &fl), 0);
            ASSERT_EQ(mat__fill_add_line(g2, yc, b, yc, r, MAT_CAP_ROUND, &fl), 0);
        } else {
            /* a lower and an upper stroke, each over one half of the rows and 500 more */
            ASSERT_EQ(mat__fill_add_line(a, -3000, b, -3000, 3500 + h / 2, MAT_CAP_ROUND, &fl), 0);
            ASSERT_EQ(mat__fill_add_line(a, h + 3000, b, h + 3000, 3500 + h / 2, MAT_CAP_ROUND, &fl), 0);
        }
        if (kind == 3) {
            /* slanted strokes along both sides */
            ASSERT_EQ(
                mat__fill_add_line(rnd(3000, 6000), -2000, slant + rnd(3000, 6000), h + 2000, 5080, MAT_CAP_ROUND, &fl),
                0);
            ASSERT_EQ(mat__fill_add_line(200000 - rnd(3000, 9000), -2000, 200000 - rnd(6000, 18000), h + 2000, 5080,
                                         MAT_CAP_ROUND, &fl),
                      0);
        }
        std::vector<fill_line> expected;
        contourized_rest_strokes(band, fl, &expected);
        expect_thin_fill(band, fl, expected);
        (expected.empty() ? without : with_strokes)++;
        mat__poly_free(band);
        mat__poly_free(isl);
    }
    /* both outcomes occur among the cases */
    EXPECT_GT(with_strokes, 0);
    EXPECT_GT(without, 0);
}

TEST_F(mat_fill_class_f, touching_concave_sides_add_nothing)
{
    /* two concave half circles meeting at (10,000, 10,000) */
    mat_poly_struc *p = fx_poly({fx_curve(0, 0, 0, 10000, false), fx_seg(0, 20000),
                                 fx_curve(20000, 20000, 20000, 10000, false), fx_seg(20000, 0)});
    ASSERT_NE(p, nullptr);
    int cls = -1;
    ASSERT_EQ(mat__fill_poly_class(p, &cls), 0);
    EXPECT_EQ(cls, 17);
    island(p);
    EXPECT_EQ(mat__fill_poly_by_class(p, cls, &fl), 0);
    EXPECT_EQ(fl.num, 0);
    mat__poly_free(p);
}

TEST_F(mat_fill_class_f, toolkit_in_a_square_island)
{
    mat_point_struc e = {10000, 10000}, p = {90000, 10000};
    mat_cont_struc seg{};
    C_SET_TYPE(&seg, MAT_CONT_TYPE_SEG);
    /* empty edge set: every stroke clear, no full circle */
    int ok = -1;
    EXPECT_EQ(mat__fill_full_circle_ok(50000, 50000, 1000, &ok), 0);
    EXPECT_EQ(ok, 0);
    mat_poly_struc *sq = class_rect(0, 0, 100000, 100000);
    island(sq);
    int clear = -1;
    EXPECT_EQ(mat__fill_stroke_clear(&seg, &p, &e, 1, 10001, &mat_fill_edges, MAT_CAP_ROUND, &clear), 0);
    EXPECT_EQ(clear, 1);
    EXPECT_EQ(mat__fill_stroke_clear(&seg, &p, &e, 1, 10002, &mat_fill_edges, MAT_CAP_ROUND, &clear), 0);
    EXPECT_EQ(clear, 0);
    EXPECT_EQ(mat__fill_full_circle_ok(50000, 50000, 40000, &ok), 0);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(mat__fill_full_circle_ok(50000, 50000, 60000, &ok), 0);
    EXPECT_EQ(ok, 0);
    /* the circle test alone passes a clear circle outside the island, which
     * the full test refuses for its centre */
    EXPECT_EQ(mat__fill_circle_clear(200000, 50000, 40000, &ok), 0);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(mat__fill_full_circle_ok(200000, 50000, 40000, &ok), 0);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(mat__fill_circle_clear(50000, 50000, 60000, &ok), 0);
    EXPECT_EQ(ok, 0);
    mat_dpoint_struc on_edge = {50000, 100000}, inside = {50000, 50000}, outside = {150000, 50000};
    int in = -1;
    EXPECT_EQ(mat__fill_point_inside(&inside, &mat_fill_edges, &in), 0);
    EXPECT_EQ(in, 1);
    EXPECT_EQ(mat__fill_point_inside(&outside, &mat_fill_edges, &in), 0);
    EXPECT_EQ(in, 0);
    EXPECT_EQ(mat__fill_point_inside(&on_edge, &mat_fill_edges, &in), 0);
    mat__poly_free(sq);

    /* a square end reaches farther than a round one: on the diagonal from
     * (35,000, 35,000) to (50,000, 50,000) with 20,000 the square end's corner
     * lies at y 78,284 beyond the top at 75,000, the round end at 70,000 */
    mat_poly_struc *low = class_rect(0, 0, 100000, 75000);
    island(low);
    const mat_point_struc de = {35000, 35000}, dp = {50000, 50000};
    EXPECT_EQ(mat__fill_stroke_clear(&seg, &dp, &de, 1, 20002, &mat_fill_edges, MAT_CAP_ROUND, &clear), 0);
    EXPECT_EQ(clear, 1);
    EXPECT_EQ(mat__fill_stroke_clear(&seg, &dp, &de, 1, 20002, &mat_fill_edges, MAT_CAP_SQUARE, &clear), 0);
    EXPECT_EQ(clear, 0);
    mat__poly_free(low);

    /* a test circle holding a whole short edge (a small hole) does not fit */
    mat_cont_struc *with_hole = fx_cont({class_rect(0, 0, 100000, 100000),
                                         as_hole(fx_poly(fx_segs({{50000, 50000}, {50100, 50000}, {50100, 50100},
                                                                  {50000, 50100}})))});
    island(with_hole);
    EXPECT_EQ(mat__fill_full_circle_ok(45000, 45000, 20000, &ok), 0);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(mat__fill_full_circle_ok(20000, 20000, 10000, &ok), 0);
    EXPECT_EQ(ok, 1);
    mat__cont_free(with_hole);

    /* a convex curve smaller than the radius */
    mat_poly_struc *half = fx_poly({fx_curve(-10000, 0, 0, 0, true), fx_seg(10000, 0)});
    int cls;
    ASSERT_EQ(mat__fill_poly_class(half, &cls), 0);
    mat_point_struc c[2];
    int n = 0;
    report_capture cap;
    EXPECT_EQ(mat__fill_tangent_circles(half, &half[2], &half[3], 20000, &n, c), MAT_FILL_STATUS_ARG);
    EXPECT_TRUE(cap.has("(r1 >= radius)"));
    mat__poly_free(half);
}

/* A stroke near a curved side is clear as far as its round end and sides
 * keep off the curve: inside a disc and beside a round hole, clear at 1 unit
 * off, not at 0, and clear well within. */
TEST_F(mat_fill_class_f, stroke_clear_near_curved_sides)
{
    mat_cont_struc seg{};
    C_SET_TYPE(&seg, MAT_CONT_TYPE_SEG);
    int clear = -1;
    /* a disc of radius 40,000: a level stroke through its centre, 20,000
     * long, keeps 30,000 off the rim */
    mat_poly_struc *disc =
        fx_poly({fx_curve(10000, 50000, 50000, 50000, false), fx_curve(90000, 50000, 50000, 50000, false)});
    ASSERT_NE(disc, nullptr);
    island(disc);
    const mat_point_struc e = {40000, 50000}, p = {60000, 50000};
    for (const auto &[r, want] : {std::pair{20000, 1}, std::pair{30001, 1}, std::pair{30002, 0}}) {
        EXPECT_EQ(mat__fill_stroke_clear(&seg, &p, &e, 1, r, &mat_fill_edges, MAT_CAP_ROUND, &clear), 0);
        EXPECT_EQ(clear, want) << "in the disc, r " << r;
    }
    mat__poly_free(disc);

    /* a square island with a round hole of radius 10,000 at its centre: a
     * level stroke 25,000 above the centre keeps 15,000 off the hole, 20,000
     * off the sides and 25,000 off the top */
    mat_cont_struc *with_hole = fx_cont(
        {class_rect(0, 0, 100000, 100000),
         as_hole(fx_poly({fx_curve(40000, 50000, 50000, 50000, false), fx_curve(60000, 50000, 50000, 50000, false)}))});
    ASSERT_NE(with_hole, nullptr);
    island(with_hole);
    const mat_point_struc he = {20000, 75000}, hp = {80000, 75000};
    for (const auto &[r, want] : {std::pair{5000, 1}, std::pair{15001, 1}, std::pair{15002, 0}}) {
        EXPECT_EQ(mat__fill_stroke_clear(&seg, &hp, &he, 1, r, &mat_fill_edges, MAT_CAP_ROUND, &clear), 0);
        EXPECT_EQ(clear, want) << "beside the hole, r " << r;
    }
    mat__cont_free(with_hole);
}

/* Distance from a point to the line through a segment edge. */
double line_dist(const mat_point_struc &c, const mat_cont_struc *e)
{
    const double ax = e->e.seg.ps.x, ay = e->e.seg.ps.y, bx = e->e.seg.pe.x, by = e->e.seg.pe.y;
    return std::fabs((bx - ax) * (c.y - ay) - (by - ay) * (c.x - ax)) / std::hypot(bx - ax, by - ay);
}

TEST_F(mat_fill_class_f, tangent_circle_at_corners_of_upright_level_and_sloped_sides)
{
    /* corners of an upright and a level side, a level and a sloped, an
     * upright and a sloped, and two sloped sides */
    const std::vector<std::vector<std::pair<int, int>>> shapes = {
        {{0, 0}, {0, 60000}, {100000, 60000}, {100000, 0}},
        {{0, 0}, {20000, 60000}, {80000, 60000}, {100000, 0}},
        {{0, 0}, {0, 60000}, {100000, 80000}, {100000, 0}},
        {{0, 0}, {50000, 80000}, {100000, 0}},
    };
    const double R = 10000;
    for (size_t k = 0; k < shapes.size(); k++) {
        mat_poly_struc *poly = fx_poly(fx_segs(shapes[k]));
        island(poly);
        const int n = C_POLY_NEDGE(poly);
        for (int i = 0; i < n; i++) {
            SCOPED_TRACE(testing::Message() << "shape " << k << " corner " << i);
            const mat_cont_struc *e1 = &poly[MAT_CONT_POLY_HDR_NUM + (i + n - 1) % n];
            const mat_cont_struc *e2 = &poly[MAT_CONT_POLY_HDR_NUM + i];
            mat_point_struc c[2];
            int np = 0;
            ASSERT_EQ(mat__fill_tangent_circles(poly, e1, e2, R, &np, c), 0);
            ASSERT_EQ(np, 1);
            EXPECT_NEAR(line_dist(c[0], e1), R, 1.0);
            EXPECT_NEAR(line_dist(c[0], e2), R, 1.0);
            int in = 0;
            ASSERT_EQ(mat__query_point_in_poly(poly, &c[0], &in), 0);
            EXPECT_EQ(in, 1);
        }
        mat__poly_free(poly);
    }
}

TEST_F(mat_fill_class_f, slanted_band_without_level_edges_is_refused)
{
    /* a band lower than the smallest round stroke still needs its level and
     * slanted edges: one with no level edge is refused, thin or not, and
     * adds no stroke */
    const std::vector<std::vector<std::pair<int, int>>> shapes = {
        {{0, 0}, {100000, 2000}, {200000, 0}, {100000, -2000}},
        {{0, 0}, {100000, 20000}, {200000, 0}, {100000, -20000}},
    };
    for (const auto &pts : shapes) {
        mat_poly_struc *poly = fx_poly(fx_segs(pts));
        ASSERT_NE(poly, nullptr);
        island(poly);
        fl.num = 0;
        report_capture cap;
        EXPECT_EQ(mat__fill_trap(poly, &fl), MAT_FILL_STATUS_ARG);
        EXPECT_EQ(fl.num, 0);
        mat__poly_free(poly);
    }
}

TEST_F(mat_fill_class_f, slider_strokes)
{
    mat_poly_struc *r = class_rect(0, 0, 100000, 20320);
    island(r);
    int next = 0;
    ASSERT_EQ(mat__fill_slider(r, &r[2], &r[4], 10160, 0, 20320, &next, &fl), 0);
    EXPECT_EQ(fl.num, 1);
    EXPECT_TRUE(has_stroke(fl, {10160, 10160}, {89840, 10160}, 10160, MAT_CAP_ROUND));
    EXPECT_EQ(next, -10160);
    mat__poly_free(r);

    /* the last stroke that would pass ymax is lowered to 2 below it */
    fl.num = 0;
    mat_poly_struc *tall = class_rect(0, 0, 100000, 50000);
    island(tall);
    ASSERT_EQ(mat__fill_slider(tall, &tall[2], &tall[4], 10160, 0, 50000, &next, &fl), 0);
    ASSERT_GT(fl.num, 0);
    const fill_line &last = fl.lines[fl.num - 1];
    EXPECT_EQ(last.ps.y + MAT_W_R(last.w), 50000 - 2);

    /* an end within R - max(accuracy / 10, 10) of a side is dropped */
    int x1 = 5000, y1 = 10160, x2 = 50000, y2 = 10160, skip = -1;
    ASSERT_EQ(mat__fill_slider_ends(&tall[2], &tall[4], 10160, 2540, 0, 1, &x1, &y1, &x2, &y2, nullptr, &skip), 0);
    EXPECT_EQ(skip, 1);
    x1 = 10160;
    ASSERT_EQ(mat__fill_slider_ends(&tall[2], &tall[4], 10160, 2540, 0, 1, &x1, &y1, &x2, &y2, nullptr, &skip), 0);
    EXPECT_EQ(skip, 0);
    mat__poly_free(tall);
}

TEST_F(mat_fill_class_f, circles)
{
    const struct {
        const char *id;
        int r;
        int flash;
        int ring_r; /* 0: no rings */
        int use_arcs;
    } cases[] = {
        {"radius 10,160: one flash", 10160, 10160, 0, 0},
        {"radius 12,000: flash and one ring", 12000, 10160, 5080, 0},
        {"radius 3,000: a flash of min_round", 3000, 5080, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        fl.num = fl.num_arcs = 0;
        mat_poly_struc *disc = fx_poly({fx_curve(0, c.r, 0, 0, true)});
        int cls = -1;
        ASSERT_EQ(fill(disc, &cls), 0);
        EXPECT_EQ(cls, 0);
        ASSERT_GT(fl.num, 0);
        EXPECT_TRUE(has_stroke(fl, {0, 0}, {0, 0}, c.flash, MAT_CAP_ROUND));
        if (c.ring_r == 0) {
            EXPECT_EQ(fl.num, 1);
        } else {
            for (int i = 1; i < fl.num; i++) {
                EXPECT_EQ(fl.lines[i].w, MAT_W_MAKE(c.ring_r, MAT_CAP_ROUND));
                /* chords of a ring of diameter 13,840 */
                EXPECT_NEAR(std::hypot(fl.lines[i].ps.x, fl.lines[i].ps.y), 6920, 2);
            }
        }
        if (c.r >= fs.min_round)
            EXPECT_TRUE(mat_fill_covers(disc, &fl, fs.accuracy));
        else
            EXPECT_TRUE(mat_fill_inside(disc, &fl, c.flash - c.r + 2));
        mat__poly_free(disc);
    }
}

TEST_F(mat_fill_class_f, half_disc_flash_and_lens)
{
    /* the island is the full circle: the half disc of the same radius is one flash */
    mat_poly_struc *disc = fx_poly({fx_curve(0, 10160, 0, 0, true)});
    island(disc);
    mat_poly_struc *half = fx_poly({fx_curve(-10160, 0, 0, 0, true), fx_seg(10160, 0)});
    int cls = -1;
    ASSERT_EQ(mat__fill_poly_class(half, &cls), 0);
    EXPECT_EQ(cls, 1);
    ASSERT_EQ(mat__fill_poly_by_class(half, cls, &fl), 0);
    EXPECT_EQ(fl.num, 1);
    EXPECT_TRUE(has_stroke(fl, {0, 0}, {0, 0}, 10160, MAT_CAP_ROUND));
    mat__poly_free(half);
    mat__poly_free(disc);
}

/* Every class filler covers its polygon (given as its own island) within the
 * check's bound, or within the measured rest its rules leave open. */
TEST_F(mat_fill_class_f, polygons_are_covered)
{
    const struct {
        const char *id;
        std::vector<fx_edge> edges;
        int cls;
        int squares;
        double missing_bound; /* a measured rest per unit of perimeter; 1 is the check's bound */
    } cases[] = {
        {"half disc", {fx_curve(-40000, 0, 0, 0, true), fx_seg(40000, 0)}, 1, 0, 1},
        {"lens", {fx_curve(0, 0, 10000, 20000, true), fx_curve(0, 40000, -10000, 20000, true)}, 2, 0, 1},
        {"triangle", fx_segs({{0, 0}, {0, 90000}, {120000, 0}}), 3, 0, 9},
        {"quarter disc", {fx_seg(0, 0), fx_curve(0, 60000, 0, 0, true), fx_seg(60000, 0)}, 5, 0, 1},
        {"two convex sides",
         {fx_curve(0, 0, 49300, 4420, true), fx_curve(30000, 50000, 10700, 4420, true), fx_seg(60000, 0)}, 6, 0, 1},
        {"one concave side", {fx_seg(0, 0), fx_curve(0, 60000, 100000, 100000, false), fx_seg(60000, 0)}, 7, 0, 55},
        {"two concave sides",
         {fx_curve(0, 0, -119100, 97050, false), fx_curve(30000, 60000, 179100, 97050, false), fx_seg(60000, 0)}, 8, 0,
         16},
        {"convex and concave sides",
         {fx_curve(0, 0, 49300, 4420, true), fx_curve(30000, 50000, 79300, 45580, false), fx_seg(60000, 0)}, 9, 0, 13},
        {"rectangle without squares", fx_segs({{0, 0}, {0, 30000}, {100000, 30000}, {100000, 0}}), 4, 0, 1},
        {"rectangle with squares", fx_segs({{0, 0}, {0, 30000}, {100000, 30000}, {100000, 0}}), 4, 1, 1},
        {"band with a diagonal side", fx_segs({{0, 0}, {0, 30000}, {60000, 30000}, {80000, 0}}), 10, 0, 1},
        {"trapezoid", fx_segs({{0, 0}, {20000, 30000}, {60000, 30000}, {80000, 0}}), 11, 0, 1},
        {"parallelogram", fx_segs({{0, 0}, {20000, 30000}, {100000, 30000}, {80000, 0}}), 11, 0, 1},
        {"vertical side and convex curve",
         {fx_seg(0, 0), fx_seg(0, 30000), fx_curve(60000, 30000, 60000, 15000, true), fx_seg(60000, 0)}, 12, 0, 1},
        {"diagonal side and convex curve",
         {fx_seg(0, 0), fx_seg(20000, 30000), fx_curve(60000, 30000, 60000, 15000, true), fx_seg(60000, 0)}, 13, 0, 1},
        {"two convex curves",
         {fx_curve(0, 0, 0, 15000, true), fx_seg(0, 30000), fx_curve(60000, 30000, 60000, 15000, true),
          fx_seg(60000, 0)},
         14, 0, 1},
        {"vertical side and concave curve",
         {fx_seg(0, 0), fx_seg(0, 30000), fx_curve(60000, 30000, 80000, 15000, false), fx_seg(60000, 0)}, 15, 0, 1},
        {"diagonal side and concave curve",
         {fx_seg(0, 0), fx_seg(20000, 30000), fx_curve(60000, 30000, 80000, 15000, false), fx_seg(60000, 0)}, 16, 0, 1},
        {"two concave curves",
         {fx_curve(0, 0, -20000, 15000, false), fx_seg(0, 30000), fx_curve(60000, 30000, 80000, 15000, false),
          fx_seg(60000, 0)},
         17, 0, 1},
        {"convex and concave curves",
         {fx_curve(0, 0, 0, 15000, true), fx_seg(0, 30000), fx_curve(60000, 30000, 80000, 15000, false),
          fx_seg(60000, 0)},
         18, 0, 1},
        {"thin band", fx_segs({{0, 0}, {0, 8000}, {200000, 8000}, {200000, 0}}), 4, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        fl.num = fl.num_arcs = 0;
        fs.max_square = c.squares ? 650240 : 0;
        fs.min_square = c.squares ? 5080 : 0;
        mat_poly_struc *poly = fx_poly(c.edges);
        ASSERT_NE(poly, nullptr);
        int cls = -1;
        int st = fill(poly, &cls);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(cls, c.cls);
        mat_fill_cover m = mat_fill_measure(poly, &fl, fs.accuracy, fs.accuracy + 2);
        std::printf("[ cover    ] %-32s class %2d: %3d strokes, rest %.0f of %.0f, outside %.0f\n", c.id, cls,
                    m.num_strokes, m.missing, m.perimeter, m.outside);
        EXPECT_TRUE(m.valid) << m.error;
        EXPECT_LT(m.outside, m.perimeter);
        EXPECT_LT(m.missing, c.missing_bound * m.perimeter);
        mat__poly_free(poly);
    }
}

TEST_F(mat_fill_class_f, large_circle_with_arcs)
{
    fs.use_arcs = 1;
    mat_poly_struc *disc = fx_poly({fx_curve(0, 50800000, 0, 0, true)});
    ASSERT_EQ(fill(disc), 0);
    EXPECT_EQ(fl.num, 1);
    EXPECT_TRUE(has_stroke(fl, {0, 0}, {0, 0}, 650240, MAT_CAP_ROUND));
    EXPECT_GT(fl.num_arcs, 10);
    EXPECT_TRUE(mat_fill_covers(disc, &fl, fs.accuracy));
    mat__poly_free(disc);
}

TEST_F(mat_fill_class_f, bottleneck_split)
{
    mat_poly_struc *r = class_rect(0, 0, 100000, 40000);
    island(r);
    /* a cut inside: the two parts shrunk by the radius bound the neck, which gets no strokes */
    ASSERT_EQ(mat__fill_bottleneck_split(r, 20000, 5080, &fl), 0);
    ASSERT_GT(fl.num, 0);
    int below = 0, above = 0;
    for (int i = 0; i < fl.num; i++) {
        const fill_line &l = fl.lines[i];
        const int r_ = MAT_W_R(l.w), ylo = std::min(l.ps.y, l.pe.y) - r_, yhi = std::max(l.ps.y, l.pe.y) + r_;
        EXPECT_TRUE(yhi <= 19900 - 5080 + 2 || ylo >= 20100 + 5080 - 2) << "stroke at y " << l.ps.y;
        (yhi <= 20000 ? below : above)++;
    }
    EXPECT_GT(below, 0);
    EXPECT_GT(above, 0);
    /* a cut at the bottom leaves one piece: only it is filled */
    fl.num = 0;
    ASSERT_EQ(mat__fill_bottleneck_split(r, 50, 5080, &fl), 0);
    ASSERT_GT(fl.num, 0);
    for (int i = 0; i < fl.num; i++)
        EXPECT_GE(std::min(fl.lines[i].ps.y, fl.lines[i].pe.y) - MAT_W_R(fl.lines[i].w), 150 + 5080 - 2);
    mat__poly_free(r);
}

TEST_F(mat_fill_class_f, corner_gap_needs_meeting_sides)
{
    mat_shape_struc circle{}, s1{}, s2{}, p{};
    circle.type = MAT_SHAPE_CIRCLE;
    circle.s.circle = {{10000, 10000}, 10000};
    s1.type = s2.type = MAT_SHAPE_SEG;
    s1.s.seg = {{0, 0}, {0, 50000}};
    s2.s.seg = {{50000, 0}, {1, 0}};
    report_capture cap;
    EXPECT_EQ(mat__fill_corner_gap(&circle, &s1, &s2, &p), MAT_FILL_STATUS_ARG);
    EXPECT_TRUE(cap.has("(FALSE)"));
    /* two straight sides: the circle's point nearest to the corner */
    s2.s.seg = {{50000, 0}, {0, 0}};
    EXPECT_EQ(mat__fill_corner_gap(&circle, &s1, &s2, &p), 0);
    EXPECT_EQ(p.type, MAT_SHAPE_POINT);
    EXPECT_NEAR(p.s.point.x, 10000 - 7071, 1);
    EXPECT_NEAR(p.s.point.y, 10000 - 7071, 1);
}

TEST_F(mat_fill_class_f, corner_gap_in_a_cusp_of_a_line_and_a_concave_curve)
{
    /* the top of a band meets the hole to its right where the hole's circle
     * touches it; the corner circle touches both */
    mat_shape_struc circle{}, curve{}, top{}, p{};
    circle.type = MAT_SHAPE_CIRCLE;
    const int R = 40640;
    const int cx = 1200000 - (int)std::lround(std::sqrt(800000.0 * R));
    circle.s.circle = {{cx, 200000 - R}, R};
    curve.type = MAT_SHAPE_CURVE;
    curve.s.curve = {{1200000, 200000}, {1200000, -200000}, {1200000, 0}, 0};
    top.type = MAT_SHAPE_SEG;
    top.s.seg = {{0, 200000}, {1200000, 200000}};
    for (int swap = 0; swap < 2; swap++) {
        SCOPED_TRACE(swap);
        const mat_shape_struc &s1 = swap ? top : curve, &s2 = swap ? curve : top;
        ASSERT_EQ(mat__fill_corner_gap(&circle, &s1, &s2, &p), 0);
        ASSERT_EQ(p.type, MAT_SHAPE_POINT);
        /* on the corner circle, facing the cusp, as far from the one side as from the other */
        EXPECT_NEAR(std::hypot(p.s.point.x - cx, p.s.point.y - (200000 - R)), R, 1);
        EXPECT_GT(p.s.point.x, cx);
        EXPECT_GT(p.s.point.y, 200000 - R);
        mat_dist_struc a{}, b{};
        ASSERT_EQ(mat__dist_shapes(&p, &curve, &a, 0), 0);
        ASSERT_EQ(mat__dist_shapes(&p, &top, &b, 0), 0);
        EXPECT_LT(std::abs(a.dist - b.dist), fs.overlap);
        EXPECT_GT(a.dist, 0);
    }
}

TEST_F(mat_fill_class_f, corner_gap_that_does_not_converge_fails)
{
    /* a convex curve of radius 37,632 meeting a 45-degree line at the origin,
     * with a circle of radius 4,226 set into the corner: the distances of the
     * point to the two sides stop drawing together */
    mat_shape_struc circle{}, curve{}, line{}, p{};
    circle.type = MAT_SHAPE_CIRCLE;
    circle.s.circle = {{8690, 2872}, 4226};
    curve.type = MAT_SHAPE_CURVE;
    curve.s.curve = {{6104, 6231}, {0, 0}, {29787, -23074}, MAT_CURVE_CW | MAT_CONVEX};
    line.type = MAT_SHAPE_SEG;
    line.s.seg = {{0, 0}, {88170, 88210}};
    report_capture cap;
    EXPECT_EQ(mat__fill_corner_gap(&circle, &curve, &line, &p), MAT_FILL_STATUS_ARG);
    EXPECT_TRUE(cap.has("(delta_dist<prev_delta_dist) at "));
}

/* The memo of a grid index answers as the index does, in its order: many
 * boxes (its table grows several times), the same boxes again (all from the
 * memo, the first answers still in place), and after an edit of the index
 * (emptied, asked again). */
TEST(fill_index_memo, answers_as_the_index_through_growth_and_edits)
{
    int id = -1;
    ASSERT_EQ(gen__2d_create(NULL, 0, NULL, &id), E_OK);
    gen_ind_list_struc scratch{}, direct{};
    ASSERT_EQ(gen__sort_ind_list_init(&scratch, 10, 10), E_OK);
    ASSERT_EQ(gen__sort_ind_list_init(&direct, 10, 10), E_OK);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pos(-30000, 30000), ext(0, 900);
    for (int k = 0; k < 3000; k++) {
        const int x = pos(rng), y = pos(rng);
        ASSERT_EQ(gen__2d_add(id, x, y, x + ext(rng), y + ext(rng), k), E_OK);
    }
    struct pass {
        unsigned seed;
        int boxes;
        bool edit_first, asked;
    };
    const pass passes[] = {
        {11, 1500, false, true},  /* new boxes */
        {11, 1500, false, false}, /* the same boxes */
        {11, 300, true, true},    /* after an edit */
    };
    fill_index_memo memo;
    std::vector<std::pair<const std::vector<int> *, std::vector<int>>> first;
    for (const pass &ps : passes) {
        if (ps.edit_first)
            ASSERT_EQ(gen__2d_add(id, 0, 0, 10, 10, 3000), E_OK);
        std::mt19937 box_rng(ps.seed);
        for (int k = 0; k < ps.boxes; k++) {
            const int x1 = pos(box_rng), y1 = pos(box_rng), x2 = x1 + ext(box_rng), y2 = y1 + ext(box_rng);
            const std::vector<int> *items = nullptr;
            bool emptied = false, asked = false;
            ASSERT_EQ(fill_memo_answer(memo, id, x1, y1, x2, y2, &scratch, &items, &emptied, &asked), E_OK);
            ASSERT_EQ(gen__2d_query(id, x1, y1, x2, y2, 0, &direct), E_OK);
            EXPECT_EQ(*items, std::vector<int>(direct.ind, direct.ind + direct.num)) << k;
            EXPECT_EQ(asked, ps.asked) << k;
            EXPECT_EQ(emptied, k == 0 && (ps.edit_first || &ps == &passes[0])) << k;
            if (&ps == &passes[0])
                first.emplace_back(items, *items);
        }
        if (&ps == &passes[1])
            for (const auto &[kept, copy] : first)
                EXPECT_EQ(*kept, copy);
    }
    gen__sort_ind_list_free(&scratch);
    gen__sort_ind_list_free(&direct);
    gen__2d_free_p(&id);
}
