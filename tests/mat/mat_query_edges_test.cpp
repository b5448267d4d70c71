/* Small queries on edges and shapes: kinds, clock directions, arcs, moved and
 * parallel segments, areas, equality, recognised rectangles and lines, and the
 * reports of failing floating-point functions. */
#include "mat.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>

TEST(mat_query_edges, segment_kinds)
{
    const struct {
        const char *id;
        mat_seg_struc s;
        int kind;
    } cases[] = {{"vertical", {{0, 0}, {0, 5}}, 1},
                 {"horizontal", {{0, 0}, {5, 0}}, 2},
                 {"point", {{1, 1}, {1, 1}}, 0},
                 {"oblique", {{0, 0}, {3, 4}}, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int kind = -1, line_kind = -1;
        ASSERT_EQ(mat__query_seg_type(&c.s, &kind), E_OK);
        EXPECT_EQ(kind, c.kind);
        // The same segment wrapped in a line, with a width built by MAT_W_MAKE, must report the
        // same kind as the bare segment.
        mat_line_struc l = {c.s, MAT_W_MAKE(5, MAT_CAP_ROUND)};
        ASSERT_EQ(mat__query_line_type(&l, &line_kind), E_OK);
        EXPECT_EQ(line_kind, c.kind);
    }
}

TEST(mat_query_edges, clock_directions)
{
    const struct {
        const char *id;
        int type;
        mat_dpoint_struc ps, pe, pc;
        int cw;
        double start, end;
    } cases[] = {
        {"segment +x", MAT_CONT_TYPE_SEG, {0, 0}, {10, 0}, {0, 0}, 0, 3, 9},
        {"segment +y", MAT_CONT_TYPE_SEG, {0, 0}, {0, 10}, {0, 0}, 0, 0, 6},
        {"segment -x", MAT_CONT_TYPE_SEG, {0, 0}, {-10, 0}, {0, 0}, 0, 9, 3},
        {"ccw curve (10,0) to (0,10)", MAT_CONT_TYPE_CURVE, {10, 0}, {0, 10}, {0, 0}, 0, 0, 3},
        {"cw curve (10,0) to (0,-10)", MAT_CONT_TYPE_CURVE, {10, 0}, {0, -10}, {0, 0}, 1, 6, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Both outputs start at -1, outside any hour, so a silent success cannot pass.
        double s = -1, e = -1;
        ASSERT_EQ(mat__query_edge_tangents(c.type, &c.ps, &c.pe, &c.pc, c.cw, &s, &e), E_OK);
        EXPECT_NEAR(s, c.start, 1e-9);
        EXPECT_NEAR(e, c.end, 1e-9);
    }
    mat_dpoint_struc p = {1, 1};
    double s, e;
    // A segment whose ends coincide has no direction, and the MAT_CONT_TYPE_LIM type is not an
    // edge; both are refused.
    EXPECT_EQ(mat__query_edge_tangents(MAT_CONT_TYPE_SEG, &p, &p, &p, 0, &s, &e), MAT_QUERY_STATUS_ARG);
    EXPECT_EQ(mat__query_edge_tangents(MAT_CONT_TYPE_LIM, &p, &p, &p, 0, &s, &e), MAT_QUERY_STATUS_ARG);
}

TEST(mat_query_edges, arcs)
{
    mat_point_struc pc;
    char cw = -1;
    /* a half circle puts the centre at the chord's middle */
    ASSERT_EQ(mat__query_arc_center(0, 0, 100, 0, 180, &pc, &cw), E_OK);
    EXPECT_EQ(pc.x, 50);
    EXPECT_EQ(pc.y, 0);
    EXPECT_EQ(cw, 0);
    // A 90 degree sweep over a chord of 100 puts the centre at the chord's middle x, offset 50
    // from it, which gives a radius of 50*sqrt(2).
    ASSERT_EQ(mat__query_arc_center(0, 0, 100, 0, -90, &pc, &cw), E_OK);
    EXPECT_EQ(cw, 1);
    EXPECT_EQ(pc.x, 50);
    EXPECT_EQ(std::abs(pc.y), 50);
    /* a zero sweep over a long chord puts the centre beyond the coordinate range:
     * it is held at the limit */
    ASSERT_EQ(mat__query_arc_center(0, 0, 2000000000, 0, 0, &pc, &cw), E_OK);
    EXPECT_NEAR(pc.x, 1000000000, 1);
    EXPECT_EQ(std::abs(pc.y), 2147483637);

    double a = -1;
    ASSERT_EQ(mat__query_arc_angle(0, 100, &a), E_OK);
    EXPECT_NEAR(a, 0, 1e-12);
    ASSERT_EQ(mat__query_arc_angle(50, 100, &a), E_OK);
    EXPECT_NEAR(a, M_PI, 1e-12);
    EXPECT_EQ(mat__query_arc_angle(5, 0, &a), MAT_QUERY_STATUS_ARG);

    // The sweep is signed. With a sweep of -1 from 0, the range runs clockwise through -0.5 and
    // does not include 0.5.
    EXPECT_EQ(mat__query_angle_in_sweep(0.5, 0, 1), 1);
    EXPECT_EQ(mat__query_angle_in_sweep(1.5, 0, 1), 0);
    EXPECT_EQ(mat__query_angle_in_sweep(-0.5, 0, -1), 1);
    EXPECT_EQ(mat__query_angle_in_sweep(0.5, 0, -1), 0);

    // The distance is the angle swept from the curve's start in its own direction. The top of the
    // counter-clockwise quarter is pi/2 from (10,0). Once the curve is clockwise, (-10,0) is
    // reached through the bottom, pi from the start.
    mat_curve_struc q = {{10, 0}, {0, 10}, {0, 0}, 0u};
    mat_point_struc top = {0, 10}, left = {-10, 0};
    double d = -1;
    ASSERT_EQ(mat__query_point_curve_dist(&top, &q, NULL, &d), E_OK);
    EXPECT_NEAR(d, M_PI / 2, 1e-12);
    q.flags = MAT_CURVE_CW;
    ASSERT_EQ(mat__query_point_curve_dist(&left, &q, NULL, &d), E_OK);
    EXPECT_NEAR(d, M_PI, 1e-12);
}

TEST(mat_query_edges, circle_tangents)
{
    mat_circle_struc c = {{0, 0}, 30};
    const struct {
        const char *id;
        mat_point_struc p;
        int n;
    } cases[] = {{"inside", {10, 10}, 0}, {"on the circle", {30, 0}, 1}, {"outside", {50, 0}, 2}};
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.id);
        mat_point_struc pts[2];
        int n = -1;
        ASSERT_EQ(mat__query_circle_tangents(&c, &cs.p, pts, &n), E_OK);
        EXPECT_EQ(n, cs.n);
        if (cs.n == 1) {
            EXPECT_EQ(pts[0].x, 30);
            EXPECT_EQ(pts[0].y, 0);
        }
        for (int i = 0; i < n && cs.n == 2; i++) {
            EXPECT_EQ(pts[i].x, 18);
            EXPECT_EQ(std::abs(pts[i].y), 24);
        }
    }
}

TEST(mat_query_edges, moved_ends)
{
    const mat_point_struc a = {0, 0}, b = {0, 100}, c = {30, 40};
    const struct {
        const char *id;
        mat_point_struc p1, p2;
        int type, dir, npoint;
        double amount;
        mat_point_struc want;
    } cases[] = {
        {"value, outside", a, b, MAT_QUERY_EXT_TYPE_VALUE, MAT_QUERY_EXT_DIR_OUTSIDE, 1, 10, {0, -10}},
        {"value, inside", a, b, MAT_QUERY_EXT_TYPE_VALUE, MAT_QUERY_EXT_DIR_INSIDE, 1, 10, {0, 10}},
        {"second point, outside", a, b, MAT_QUERY_EXT_TYPE_VALUE, MAT_QUERY_EXT_DIR_OUTSIDE, 2, 10, {0, 110}},
        {"fraction, inside", a, b, MAT_QUERY_EXT_TYPE_FRACTION, MAT_QUERY_EXT_DIR_INSIDE, 1, 0.25, {0, 25}},
        {"oblique value", a, c, MAT_QUERY_EXT_TYPE_VALUE, MAT_QUERY_EXT_DIR_OUTSIDE, 1, 10, {-6, -8}},
        {"oblique fraction", a, c, MAT_QUERY_EXT_TYPE_FRACTION, MAT_QUERY_EXT_DIR_INSIDE, 1, 0.5, {15, 20}},
    };
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.id);
        mat_query_ext_struc ext = {};
        ext.type = cs.type;
        ext.dir = cs.dir;
        ext.npoint = cs.npoint;
        // Only the field that matches the type is set. The value field is an int, so the amount is
        // truncated.
        if (cs.type == MAT_QUERY_EXT_TYPE_VALUE)
            ext.value = (int)cs.amount;
        else
            ext.fraction = cs.amount;
        mat_point_struc out = {-99, -99};
        ASSERT_EQ(mat__query_ext_point(&cs.p1, &cs.p2, &ext, &out), E_OK);
        EXPECT_EQ(out.x, cs.want.x);
        EXPECT_EQ(out.y, cs.want.y);
    }
    // npoint 3 names neither end, so the call is refused.
    mat_query_ext_struc bad = {};
    bad.npoint = 3;
    mat_point_struc out;
    EXPECT_EQ(mat__query_ext_point(&a, &b, &bad, &out), MAT_QUERY_STATUS_ARG);

    /* a curve end off its circle moves out along its radius */
    mat_curve_struc cv = {{100, 0}, {0, 90}, {0, 0}, 0u};
    // The start lies at radius 100 and the end (0,90) at 90. The end is pushed out along its
    // radius to (0,100), which matches the start's radius.
    ASSERT_EQ(mat__query_curve_fix_end(&cv), E_OK);
    EXPECT_EQ(cv.pe.x, 0);
    EXPECT_EQ(cv.pe.y, 100);
}

TEST(mat_query_edges, parallel_and_unified_segments)
{
    mat_seg_struc s = {{0, 0}, {0, 100}}, out;
    mat_point_struc left = {-50, 50};
    // The offset is taken toward the side of the given point. For the diagonal, a move of 100
    // toward (0,100) adds about (-70.7,70.7) to (100,100), giving (29.3,170.7), which is stored as
    // 29 and 170.
    ASSERT_EQ(mat__query_seg_offset(&s, 10, &left, &out), E_OK);
    EXPECT_EQ(out.ps.x, -10);
    EXPECT_EQ(out.pe.x, -10);
    mat_seg_struc diag = {{100, 100}, {0, 0}};
    mat_point_struc above = {0, 100};
    ASSERT_EQ(mat__query_seg_offset(&diag, 100, &above, &out), E_OK);
    EXPECT_EQ(out.ps.x, 29); /* 100 - 70.7, truncated */
    EXPECT_EQ(out.ps.y, 170);

    mat_seg_struc a = {{0, 0}, {10, 0}}, b = {{5, 0}, {30, 0}}, u;
    // Overlapping collinear segments 0..10 and 5..30 merge into the span that covers both, 0..30.
    ASSERT_EQ(mat__query_unified_seg(&a, &b, &u), E_OK);
    EXPECT_EQ(u.ps.x, 0);
    EXPECT_EQ(u.pe.x, 30);

    mat_rect_struc r1 = {{0, 0}, 10, 10}, r2 = {{2, 20}, 10, 10}, gap;
    int st = -1;
    // r1 covers 0..10 on both axes and r2 covers x 2..12, y 20..30. The gap spans their shared x
    // range 2..10 (width 8) and the y range between them, 10..20 (height 10). r3 overlaps r1 on
    // neither axis, so no gap rectangle is found and the status is 0.
    ASSERT_EQ(mat__query_rect_gap(&r1, &r2, &gap, &st), E_OK);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(gap.pll.x, 2);
    EXPECT_EQ(gap.pll.y, 10);
    EXPECT_EQ(gap.w, 8);
    EXPECT_EQ(gap.h, 10);
    mat_rect_struc r3 = {{30, 30}, 5, 5};
    ASSERT_EQ(mat__query_rect_gap(&r1, &r3, &gap, &st), E_OK);
    EXPECT_EQ(st, 0);
}

TEST(mat_query_edges, areas_and_equality)
{
    mat_shape_struc sq{}, sg{}, ln{};
    sq.type = MAT_SHAPE_SQUARE;
    sq.s.square = {{0, 0}, 5};
    sg.type = MAT_SHAPE_SEG;
    sg.s.seg = {{0, 0}, {10, 0}};
    ln.type = MAT_SHAPE_LINE;
    ln.s.line = {{{0, 0}, {100, 0}}, MAT_W_MAKE(10, MAT_CAP_SQUARE)};
    double area = -1;
    // A square with 5 gives area 100, so 5 is its half side. A segment has no area. The 100-long
    // square-capped line with width value 10 gives 120 by 20: the caps extend 10 past each end.
    ASSERT_EQ(mat__query_shape_area(&sq, &area), E_OK);
    EXPECT_DOUBLE_EQ(area, 100);
    ASSERT_EQ(mat__query_shape_area(&sg, &area), E_OK);
    EXPECT_DOUBLE_EQ(area, 0);
    ASSERT_EQ(mat__query_shape_area(&ln, &area), E_OK); /* through a contour */
    EXPECT_NEAR(area, 120 * 20, 1e-6);

    mat_shape_struc round = ln;
    round.s.line.w = MAT_W_MAKE(10, MAT_CAP_ROUND);
    mat_point_struc pts[3] = {{0, 0}, {10, 0}, {0, 10}};
    mat_shape_struc vp{};
    vp.type = MAT_SHAPE_POLY;
    vp.s.poly = {pts, 3};
    mat_rect_struc rr = {{0, 0}, 10, 10};
    mat_cont_struc *c1 = NULL, *c2 = NULL;
    ASSERT_EQ(mat__cont_rect_to_cont(&rr, &c1), E_OK);
    ASSERT_EQ(mat__cont_rect_to_cont(&rr, &c2), E_OK);
    mat_shape_struc k1{}, k2{};
    k1.type = k2.type = MAT_SHAPE_CONT;
    k1.s.cont = c1;
    k2.s.cont = c2;
    // The polygon shape is expected to be reported unequal even to itself. The two contours are
    // built separately from one rectangle yet compare equal, so contours are compared by their
    // records and not by pointer.
    const struct {
        const char *id;
        const mat_shape_struc *a, *b;
        char equal;
    } cases[] = {
        {"same line", &ln, &ln, 1},          {"lines differing in cap", &ln, &round, 0},
        {"different types", &sg, &ln, 0},    {"identical polygon shapes", &vp, &vp, 0},
        {"equal contours", &k1, &k2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        char eq = 9;
        ASSERT_EQ(mat__query_shapes_equal(c.a, c.b, &eq), E_OK);
        EXPECT_EQ(eq, c.equal);
    }
    // Moving one coordinate of an edge record past the contour header by 1 is enough to make the
    // contours differ.
    c2[MAT_CONT_CONT_HDR_NUM + 3].e.seg.ps.x += 1;
    char eq = 9;
    ASSERT_EQ(mat__query_shapes_equal(&k1, &k2, &eq), E_OK);
    EXPECT_EQ(eq, 0);
    mat__cont_free(c1);
    mat__cont_free(c2);
}

TEST(mat_query_edges, rectangles_and_lines_in_contours)
{
    mat_shape_struc shape{}, out{};
    shape.type = MAT_SHAPE_CONT;
    char flag = 9;
    /* a rectangle */
    shape.s.cont = fx_poly({fx_seg(0, 0), fx_seg(0, 20), fx_seg(50, 20), fx_seg(50, 0)});
    ASSERT_EQ(mat__query_cont_rect_line(&shape, 0, &flag, &out), E_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(out.type, MAT_SHAPE_RECT);
    EXPECT_EQ(out.s.rect.w, 50);
    EXPECT_EQ(out.s.rect.h, 20);
    mat__poly_free(shape.s.cont);
    /* a line with round ends, horizontal */
    shape.s.cont = fx_poly({fx_seg(0, -10), fx_curve(100, -10, 100, 0, false), fx_seg(100, 10),
                            fx_curve(0, 10, 0, 0, false)});
    ASSERT_NE(shape.s.cont, nullptr);
    ASSERT_EQ(mat__query_cont_rect_line(&shape, 0, &flag, &out), E_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(out.type, MAT_SHAPE_LINE);
    EXPECT_EQ(MAT_W_R(out.s.line.w), 10);
    EXPECT_EQ(out.s.line.seg.ps.x, 100);
    EXPECT_EQ(out.s.line.seg.pe.x, 0);
    mat__poly_free(shape.s.cont);
    /* a triangle is neither */
    shape.s.cont = fx_poly({fx_seg(0, 0), fx_seg(0, 20), fx_seg(50, 0)});
    ASSERT_EQ(mat__query_cont_rect_line(&shape, 0, &flag, &out), E_OK);
    EXPECT_EQ(flag, 0);
    mat__poly_free(shape.s.cont);
}

/* ---- Reports of failing floating-point functions ---- */

namespace {

// Gathers every log message passed to the redirect. Each EXPECT_EXIT child starts with it empty,
// because the threadsafe style re-runs the test binary.
std::string math_reports;

// The redirect callback formats each message into 512 bytes, so longer text is cut by vsnprintf,
// and appends it with a newline. The leading int argument is ignored.
void collect_math(int, const char *, const char *fmt, va_list args)
{
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    math_reports += buf;
    math_reports += '\n';
}

} // namespace

TEST(mat_query_edges, math_errors_are_reported)
{
    // The threadsafe death-test style runs each child by re-executing the binary rather than
    // forking the current process.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const struct {
        const char *id;
        std::function<double()> op;
        const char *text; /* empty: nothing reported */
    } cases[] = {
        {"acos out of domain", [] { return mat__query_acos(2.0); }, "matherr : acos"},
        {"sqrt of a negative", [] { return mat__query_sqrt(-1.0); }, "matherr : sqrt"},
        {"asin out of domain", [] { return mat__query_asin(-3.0); }, "matherr : asin"},
        {"sqrt in domain", [] { return mat__query_sqrt(4.0); }, ""},
        {"atan2 of zeros", [] { return mat__query_atan2(0.0, 0.0); }, ""},
        /* the edges of the domains the functions run in without the flags */
        {"acos just past 1", [] { return mat__query_acos(1.0000000000000002); }, "matherr : acos"},
        {"acos of -1", [] { return mat__query_acos(-1.0); }, ""},
        {"sqrt of minus zero", [] { return mat__query_sqrt(-0.0); }, ""},
        {"atan2 of infinities", [] { return mat__query_atan2(-INFINITY, INFINITY); }, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The redirect is installed inside the child, so the messages and the redirect never reach
        // the parent or the next case.
        EXPECT_EXIT(
            {
                gen__log_set_redirect(collect_math);
                double r = c.op();
                bool reported = math_reports.find("matherr") != std::string::npos;
                bool ok = *c.text ? (math_reports.find(c.text) != std::string::npos && std::isnan(r)) : !reported;
                if (!ok)
                    std::fprintf(stderr, "reports: %s\n", math_reports.c_str());
                std::exit(ok ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

/* Failed checks of these routines report the condition as written, with the
 * source file. */
TEST(mat_query_edges, failed_checks_name_their_condition)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const struct {
        const char *id;
        std::function<int()> op;
        int status;
        const char *text;
    } cases[] = {
        {"polygon turn by no rotation",
         [] {
             mat_poly_struc *p = fx_poly({fx_seg(0, 0), fx_seg(10, 0), fx_seg(0, 10)});
             mat_point_struc o = {0, 0};
             return mat__poly_rotate(p, &o, 0.6, 0.9);
         },
         20001, "(abs(sin_fi*sin_fi +cos_fi*cos_fi -1) < DP_TOL) at src/mat/mat_poly_transform.cpp"},
        {"contour turn by no rotation",
         [] {
             mat_poly_struc *p = fx_poly({fx_seg(0, 0), fx_seg(10, 0), fx_seg(0, 10)});
             mat_point_struc o = {0, 0};
             return mat__cont_rotate_sc(p, &o, 0.6, 0.9);
         },
         19001, "(abs(sin_fi*sin_fi + cos_fi*cos_fi -1) < DP_TOL) at src/mat/mat_cont_walk.cpp"},
        {"rectangle of negative width",
         [] {
             mat_ip_struc ip{};
             mat__int_init(&ip, 2);
             mat_rect_struc a = {{0, 0}, -1, 5}, b = {{0, 0}, 5, 5};
             const int st = mat__int_rect_rect(&a, &b, &ip, 0);
             mat__int_free(&ip);
             return st;
         },
         16001, "(rect1->w >= 0 && rect1->h >= 0 && rect2->w >= 0 && rect2->h >= 0) at src/mat/mat_int_shapes.cpp"},
        {"point shape pair",
         [] {
             mat_ip_struc ip{};
             mat__int_init(&ip, 2);
             mat_shape_struc a{}, b{};
             a.type = MAT_SHAPE_POINT;
             b.type = MAT_SHAPE_SEG;
             const int st = mat__int_shapes(&a, &b, &ip, 0);
             mat__int_free(&ip);
             return st;
         },
         16002, "(FALSE) at src/mat/mat_int_shapes.cpp"},
        {"radii 10 apart",
         [] {
             mat_point_struc p1 = {100, 0}, p2 = {0, 110}, pc = {0, 0};
             double b;
             return mat__vec_arc_to_bulge(&p1, &p2, &pc, 1, &b);
         },
         23001, "(ABS(r1-r2) < COINCIDE_EPS) at src/mat/mat_vec.cpp"},
        {"square line half width of a round line",
         [] {
             mat_line_struc l = {{{0, 0}, {10, 10}}, MAT_W_MAKE(5, MAT_CAP_ROUND)};
             int w;
             return mat__query_square_line_half_width(&l, &w);
         },
         17001, "(L_PTR(line) && L_PTR(width_p) && line->w.cap == MAT_CAP_SQUARE) at src/mat/mat_query_edges.cpp"},
    };
    // The child exits with 0 only when both the status and the logged condition match. Otherwise
    // it prints what was collected, so the failure can be seen.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EXIT(
            {
                gen__log_set_redirect(collect_math);
                int st = c.op();
                bool ok = st == c.status && math_reports.find(c.text) != std::string::npos;
                if (!ok)
                    std::fprintf(stderr, "status %d, reports: %s\n", st, math_reports.c_str());
                std::exit(ok ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}
