/* Transforms, limits boxes and curve arithmetic. */
#include "mat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Builds a transform from origin, offset, a quarter-turn index and a mirror flag, with every other
// field zero.
mat_trans_struc quarter(int ox, int oy, int fx, int fy, int angle, int mirror)
{
    mat_trans_struc t = {};
    t.origin = {ox, oy};
    t.offset = {fx, fy};
    t.angle = angle;
    t.mirror = mirror;
    return t;
}

// Makes an integer curve from start, end and centre; cw sets MAT_CURVE_CW, and otherwise the flags
// are 0, which the tests use for counter-clockwise.
mat_curve_struc trans_curve(int xs, int ys, int xe, int ye, int xc, int yc, bool cw)
{
    return {{xs, ys}, {xe, ye}, {xc, yc}, cw ? MAT_CURVE_CW : 0u};
}

void trans_expect_box(const mat_limits_struc &l, int x1, int y1, int x2, int y2)
{
    EXPECT_EQ(l.x_min, x1);
    EXPECT_EQ(l.y_min, y1);
    EXPECT_EQ(l.x_max, x2);
    EXPECT_EQ(l.y_max, y2);
}

/* Polygon of a closed square, (x, y) lower left, with the given winding. */
mat_poly_struc *trans_square_poly(int x, int y, int s, bool cw)
{
    // Corners listed clockwise from the lower left; the counter-clockwise square takes them in
    // reverse order.
    mat_point_struc cwp[4] = {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}};
    mat_poly_struc *poly = NULL;
    // Room for 6 records: the square's four edges plus the two records ahead of them, matching the
    // stride the contour test indexes by.
    EXPECT_EQ(mat__poly_alloc(6, &poly, __FILE__, __LINE__), E_OK);
    mat_cont_struc e[4] = {};
    for (int i = 0; i < 4; i++) {
        C_SET_TYPE(&e[i], MAT_CONT_TYPE_SEG);
        e[i].e.seg.ps = cwp[cw ? i : 3 - i];
    }
    EXPECT_EQ(mat__poly_add_edges(&poly, e, 4), E_OK);
    EXPECT_EQ(mat__poly_close(poly), E_OK);
    return poly;
}

} // namespace

TEST(mat_trans, applies_points)
{
    // Each case applies a transform and then its reverse, which must give back the input. The
    // origin is taken off before turning and is not added back: (10,5) less (10,0) is (0,5), which
    // the quarter turn takes to (5,0); (3,4) less (1,1) is (2,3), mirrored to (-2,3). The half
    // turn sends (3,4) to (-3,-4), and the offset (100,50) moves it to (97,46).
    struct {
        const char *id;
        mat_trans_struc t;
        mat_point_struc in, out;
    } cases[] = {
        {"zero record", {}, {12, -7}, {12, -7}},
        {"quarter about origin", quarter(10, 0, 0, 0, 1, 0), {10, 5}, {5, 0}},
        {"half turn with offset", quarter(0, 0, 100, 50, 2, 0), {3, 4}, {97, 46}},
        {"three quarters mirrored", quarter(0, 0, 0, 0, 3, 1), {3, 4}, {4, 3}},
        {"mirror only", quarter(1, 1, 0, 0, 0, 1), {3, 4}, {-2, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_point_struc p = c.in;
        mat__trans_point(&p, &c.t);
        EXPECT_EQ(p.x, c.out.x);
        EXPECT_EQ(p.y, c.out.y);
        mat__trans_point_rev(&p, &c.t);
        EXPECT_EQ(p.x, c.in.x);
        EXPECT_EQ(p.y, c.in.y);
    }
    mat_point_struc p = {12, -7};
    // A NULL transform leaves the point unchanged.
    mat__trans_point(&p, NULL);
    EXPECT_EQ(p.x, 12);
}

TEST(mat_trans, set_angle_snaps_within_a_tenth)
{
    // 90.05 snaps to index 1 but 90.2 stays free at -1. -90 becomes 3, and with mirror set 90 also
    // becomes 3. 359.95 is within a tenth of 360 yet stays -1, while 0.05 snaps to 0.
    struct {
        const char *id;
        double deg;
        int mirror;
        int angle;
    } cases[] = {{"90.05", 90.05, 0, 1}, {"90.2", 90.2, 0, -1},   {"-90", -90, 0, 3},
                 {"mirrored 90", 90, 1, 3}, {"359.95 stays free", 359.95, 0, -1}, {"0.05", 0.05, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_trans_struc t = {};
        t.mirror = c.mirror;
        ASSERT_EQ(mat__trans_set_angle(&t, c.deg), E_OK);
        EXPECT_EQ(t.angle, c.angle);
    }
    mat_trans_struc t = {};
    // A free angle still fills the radian and sine fields: 30 degrees gives π/6 and a sine of 0.5.
    mat__trans_set_angle(&t, 30);
    EXPECT_NEAR(t.rad_angle, M_PI / 6, 1e-12);
    EXPECT_NEAR(t.sin_angle, 0.5, 1e-12);
}

TEST(mat_trans, compose_with_inverse_round_trips_quarter_turns)
{
    const mat_point_struc pts[] = {{0, 0}, {123, -45}, {-1000, 777}, {5, 5}};
    // Covers all eight quarter and mirror combinations: a transform composed with its inverse must
    // map every test point to itself.
    for (int angle = 0; angle < 4; angle++)
        for (int mirror = 0; mirror < 2; mirror++) {
            // The label 31, for example, means angle 3 with mirror 1.
            SCOPED_TRACE(angle * 10 + mirror);
            mat_trans_struc t = quarter(17, -3, 250, 40, angle, mirror), inv, comp = t;
            ASSERT_EQ(mat__trans_inverse(&t, &inv), E_OK);
            ASSERT_EQ(mat__trans_compose(&comp, &inv), E_OK);
            for (const auto &pt : pts) {
                mat_point_struc p = pt;
                mat__trans_point(&p, &comp);
                EXPECT_EQ(p.x, pt.x);
                EXPECT_EQ(p.y, pt.y);
            }
        }
}

TEST(mat_trans, compose_applies_first_then_second)
{
    mat_trans_struc t1 = quarter(5, 5, 10, 0, 1, 1), t2 = quarter(-2, 3, 7, 7, 3, 0);
    mat_trans_struc c = t1;
    // The composite built in place in c must equal applying t1 and then t2.
    ASSERT_EQ(mat__trans_compose(&c, &t2), E_OK);
    for (mat_point_struc pt : {mat_point_struc{1, 2}, mat_point_struc{-40, 9}}) {
        mat_point_struc a = pt, b = pt;
        mat__trans_point(&a, &t1);
        mat__trans_point(&a, &t2);
        mat__trans_point(&b, &c);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
    }
    mat_trans_struc f1 = {}, f2 = {};
    f1.offset = {1, 0};
    // Two free 200-degree turns compose to 400, that is 40 degrees, which stays free with index
    // -1.
    mat__trans_set_angle(&f1, 200);
    mat__trans_set_angle(&f2, 200);
    ASSERT_EQ(mat__trans_compose(&f1, &f2), E_OK);
    EXPECT_EQ(f1.angle, -1);
    EXPECT_NEAR(f1.rad_angle, 40 * M_PI / 180, 1e-9);
}

TEST(mat_trans, mirrored_contour_keeps_islands_clockwise)
{
    mat_cont_struc *cont = NULL;
    ASSERT_EQ(mat__cont_alloc(2, &cont, __FILE__, __LINE__), E_OK);
    // A clockwise 100 square island with a counter-clockwise 10 square hole inside it. Both
    // polygons are freed before the contour is read, so the contour must hold its own records.
    mat_poly_struc *isl = trans_square_poly(0, 0, 100, true), *hole = trans_square_poly(20, 20, 10, false);
    ASSERT_EQ(mat__cont_add_poly(isl, &cont), E_OK);
    ASSERT_EQ(mat__cont_add_poly(hole, &cont), E_OK);
    mat__poly_free(isl);
    mat__poly_free(hole);
    // A quarter turn with mirror: the mirror reverses the direction of the edges, yet the island
    // must stay an island and the hole a hole.
    mat_trans_struc t = quarter(0, 0, 0, 0, 1, 1);
    ASSERT_EQ(mat__cont_trans(cont, &t), E_OK);
    // The first polygon starts at index 2, and the second starts 6 records later.
    mat_poly_struc *p0 = &cont[2], *p1 = &cont[2 + 6];
    EXPECT_TRUE(C_POLY_ISLAND(p0));
    EXPECT_FALSE(C_POLY_ISLAND(p1));
    /* the orientation of the edges agrees with the flags: re-closing does not change them */
    for (mat_poly_struc *p : {p0, p1}) {
        bool was = C_POLY_ISLAND(p);
        // With the checked bit cleared, the close derives the island flag again from the edges,
        // and the result must match the flag the transform left.
        p[0].e.poly.flags &= ~MAT_POLY_CHECKED;
        ASSERT_EQ(mat__poly_close(p), E_OK);
        EXPECT_EQ(C_POLY_ISLAND(p), was);
    }
    // Under this transform the 0..100 square lands in -100..0 on both axes.
    trans_expect_box(C_HDR_LIMITS(cont), -100, -100, 0, 0);
    mat__cont_free(cont);
}

TEST(mat_trans, rect_under_quarter_stays_rect_and_free_angle_makes_contour)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_RECT;
    s.s.rect = {{0, 0}, 100, 20};
    mat_trans_struc t = quarter(0, 0, 0, 0, 1, 0);
    // A 100 by 20 rectangle under a quarter turn stays a rectangle, with width and height swapped.
    ASSERT_EQ(mat__trans_shape(&s, &t), E_OK);
    ASSERT_EQ(s.type, MAT_SHAPE_RECT);
    EXPECT_EQ(s.s.rect.w, 20);
    EXPECT_EQ(s.s.rect.h, 100);
    mat_trans_struc f = {};
    mat__trans_set_angle(&f, 45);
    // At 45 degrees the rectangle cannot stay axis-parallel, so it becomes a contour that the
    // caller must free.
    ASSERT_EQ(mat__trans_shape(&s, &f), E_OK);
    ASSERT_EQ(s.type, MAT_SHAPE_CONT);
    EXPECT_TRUE(C_LEGAL_POLY(s.s.cont));
    mat__cont_free(s.s.cont);
}

TEST(mat_trans, limits_operations)
{
    mat_limits_struc e = MAT_LIMITS_EMPTY_INIT, b = {1, 2, 3, 4};
    // The union writes into its second argument: merging b into the empty box gives b. Adding one
    // point to an empty box gives a box of just that point.
    ASSERT_EQ(mat__trans_limits_union(&b, &e), E_OK);
    trans_expect_box(e, 1, 2, 3, 4);
    mat_limits_struc p = MAT_LIMITS_EMPTY_INIT;
    mat_point_struc pt = {5, 7};
    ASSERT_EQ(mat__trans_limits_add_point(&p, &pt), E_OK);
    trans_expect_box(p, 5, 7, 5, 7);

    mat_limits_struc a = {0, 0, 10, 10}, c = {10, 0, 20, 10}, o = {};
    int ov = 0;
    // Boxes that only share the edge x = 10 count as overlapping, with the zero-width overlap
    // 10,0..10,10.
    ASSERT_EQ(mat__trans_limits_overlap(&a, &c, &o, &ov), E_OK);
    EXPECT_EQ(ov, 1);
    trans_expect_box(o, 10, 0, 10, 10);

    mat_trans_struc t = {};
    mat__trans_set_angle(&t, 37);
    mat_limits_struc empty = MAT_LIMITS_EMPTY_INIT;
    // An empty box keeps its MAXINT / -MAXINT sentinels under a transform instead of being turned.
    mat__trans_limits(&empty, &t);
    trans_expect_box(empty, MAXINT, MAXINT, -MAXINT, -MAXINT);
    mat_limits_struc sq = {-50, -50, 50, 50};
    mat__trans_set_angle(&t, 45);
    mat__trans_limits(&sq, &t);
    // The corners lie 50√2 ≈ 70.71 from the centre, so on the axes they give 70.
    trans_expect_box(sq, -70, -70, 70, 70); /* corners turned by 45 degrees, truncated */
}

TEST(mat_trans, shape_limits)
{
    struct {
        const char *id;
        mat_shape_struc s;
        mat_limits_struc box;
    } cases[4] = {};
    // The square-capped boxes repeat those of the outline test. The arc with width 2 has its 0..10
    // quarter box grown by 2 on each side, giving -2..12.
    cases[0].id = "round line";
    cases[0].s.type = MAT_SHAPE_LINE;
    cases[0].s.s.line = {{{0, 0}, {100, 0}}, MAT_W_MAKE(10, MAT_CAP_ROUND)};
    cases[0].box = {-10, -10, 110, 10};
    cases[1].id = "square-capped horizontal";
    cases[1].s.type = MAT_SHAPE_LINE;
    cases[1].s.s.line = {{{0, 0}, {100, 0}}, MAT_W_MAKE(10, MAT_CAP_SQUARE)};
    cases[1].box = {-10, -10, 110, 10};
    cases[2].id = "square-capped diagonal";
    cases[2].s.type = MAT_SHAPE_LINE;
    cases[2].s.s.line = {{{0, 0}, {100, 100}}, MAT_W_MAKE(10, MAT_CAP_SQUARE)};
    cases[2].box = {-14, -14, 114, 114};
    cases[3].id = "arc with width";
    cases[3].s.type = MAT_SHAPE_ARC;
    cases[3].s.s.arc = {trans_curve(10, 0, 0, 10, 0, 0, false), MAT_W_MAKE(2, MAT_CAP_ROUND)};
    cases[3].box = {-2, -2, 12, 12};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_limits_struc l;
        ASSERT_EQ(mat__trans_shape_limits(&c.s, &l), E_OK);
        trans_expect_box(l, c.box.x_min, c.box.y_min, c.box.x_max, c.box.y_max);
    }
    mat_shape_struc arc = {};
    arc.type = MAT_SHAPE_ARC;
    arc.s.arc = {trans_curve(0, 10, 10, 0, 0, 0, true), 0};
    mat_point_struc centre;
    // For the clockwise quarter from (0,10) to (10,0) around the origin, the expected (5,5) is
    // both the midpoint of the ends and the middle of its 0..10 box, not the circle centre (0,0).
    ASSERT_EQ(mat__trans_shape_center(&arc, &centre), E_OK);
    EXPECT_EQ(centre.x, 5);
    EXPECT_EQ(centre.y, 5);
}

TEST(mat_trans, curve_limits)
{
    // Boxes depend on direction. From (10,0) to (0,10), counter-clockwise is a quarter with box
    // 0..10, while clockwise covers the other three quarters and reaches -10 on both axes. Equal
    // ends mean a full circle. Going down from (0,10) to (0,-10) passes the left side
    // counter-clockwise and the right side clockwise.
    struct {
        const char *id;
        mat_curve_struc c;
        mat_limits_struc box;
    } cases[] = {
        {"ccw quarter", trans_curve(10, 0, 0, 10, 0, 0, false), {0, 0, 10, 10}},
        {"cw three quarters", trans_curve(10, 0, 0, 10, 0, 0, true), {-10, -10, 10, 10}},
        {"full circle", trans_curve(-10, 0, -10, 0, 0, 0, true), {-10, -10, 10, 10}},
        {"vertical chord, ccw down", trans_curve(0, 10, 0, -10, 0, 0, false), {-10, -10, 0, 10}},
        {"vertical chord, cw down", trans_curve(0, 10, 0, -10, 0, 0, true), {0, -10, 10, 10}},
        {"ccw half through the top", trans_curve(10, 0, -10, 0, 0, 0, false), {-10, 0, 10, 10}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_limits_struc l;
        ASSERT_EQ(mat__trans_curve_limits(&c.c, &l), E_OK);
        trans_expect_box(l, c.box.x_min, c.box.y_min, c.box.x_max, c.box.y_max);
    }
}

TEST(mat_trans, arc_chord_points)
{
    double *pts = NULL;
    int n = 0;
    // Centre (0,0), 20 by 20, 0 to 360 degrees in steps of 0.5: 720 steps give 721 points, and n
    // counts doubles, so 1442.
    ASSERT_EQ(mat__trans_arc_to_points(0, 0, 20, 20, 0, 360, 0.5, &pts, &n), E_OK);
    EXPECT_EQ(n, 1442);
    // A step of 0.49 is refused by this variant with MAT_TRANS_STATUS_ARG.
    EXPECT_EQ(mat__trans_arc_to_points(0, 0, 20, 20, 0, 360, 0.49, &pts, &n), MAT_TRANS_STATUS_ARG);
    // 0 to 95 in steps of 10 gives 0, 10, ..., 90 and the end 95: 11 points, 22 doubles. The last
    // pair lies at the 95-degree end at radius 10.
    ASSERT_EQ(mat__trans_arc_to_points(0, 0, 20, 20, 0, 95, 10, &pts, &n), E_OK);
    ASSERT_EQ(n, 22);
    EXPECT_NEAR(pts[20], 10 * std::cos(95 * M_PI / 180), 1e-9);
    EXPECT_NEAR(pts[21], 10 * std::sin(95 * M_PI / 180), 1e-9);
    double *own = NULL;
    // The allocating variant accepts 0.02: 18000 steps give 18001 points, twice that in doubles,
    // in a buffer the caller frees.
    ASSERT_EQ(mat__trans_arc_to_points_alloc(0, 0, 20, 20, 0, 360, 0.02, &own, &n), E_OK);
    EXPECT_EQ(n, 2 * 18001);
    GEN_FREE(own);
}

TEST(mat_trans, curve_angles)
{
    mat_curve_struc half = trans_curve(10, 0, -10, 0, 0, 0, true);
    double w, ang, sweep;
    // For the clockwise half from (10,0) to (-10,0), w is 20, the start angle is 0, and the sweep
    // is -π, negative for clockwise.
    ASSERT_EQ(mat__trans_curve_angles(0, &half, &w, &ang, &sweep), E_OK);
    EXPECT_DOUBLE_EQ(w, 20);
    EXPECT_DOUBLE_EQ(ang, 0);
    EXPECT_NEAR(sweep, -M_PI, 1e-12);

    /* arcs of one shape at other places, between arcs that differ in
     * direction or an end only and more shapes than are remembered: each
     * gets the angles of its own ends */
    {
        // Each arc goes to both the double and the integer routine, which must agree exactly. The
        // list holds one half circle moved elsewhere, copies of it that differ in direction or in
        // one end, twenty quarters of radius 1 to 20 with alternating direction, and a last half
        // circle.
        std::vector<mat_curve_struc> arcs = {trans_curve(10, 0, -10, 0, 0, 0, true),
                                             trans_curve(1010, 500, 990, 500, 1000, 500, true),
                                             trans_curve(1010, 500, 990, 500, 1000, 500, false),
                                             trans_curve(1010, 500, 1000, 510, 1000, 500, false)};
        for (int k = 1; k <= 20; k++)
            arcs.push_back(trans_curve(k * 100 + k, 7, k * 100, 7 + k, k * 100, 7, k % 2 == 0));
        arcs.push_back(trans_curve(-90, -3, -110, -3, -100, -3, true));
        for (size_t i = 0; i < arcs.size(); i++) {
            SCOPED_TRACE(i);
            mat_curve_struc &c = arcs[i];
            // The double curve copies the integer one exactly, so any difference can only come
            // from the two routines.
            mat_dcurve_struc d = {{(double)c.ps.x, (double)c.ps.y}, {(double)c.pe.x, (double)c.pe.y},
                                  {(double)c.pc.x, (double)c.pc.y}, c.flags};
            double w0, a0, s0;
            ASSERT_EQ(mat__trans_dcurve_angles(0, &d, &w0, &a0, &s0), E_OK);
            ASSERT_EQ(mat__trans_curve_angles(0, &c, &w, &ang, &sweep), E_OK);
            EXPECT_EQ(w, w0);
            EXPECT_EQ(ang, a0);
            EXPECT_EQ(sweep, s0);
        }
    }

    mat_curve_struc back = {};
    back.pc = {0, 0};
    // With 1 the call works backwards, building the ends around pc from w, ang and sweep. These
    // still hold the values of the last loop arc, a clockwise half of width 20 starting at angle
    // 0, so the ends come out as (10,0) and (-10,0) with MAT_CURVE_CW set. The call therefore has
    // to run after the loop.
    ASSERT_EQ(mat__trans_curve_angles(1, &back, &w, &ang, &sweep), E_OK);
    EXPECT_EQ(back.ps.x, 10);
    EXPECT_EQ(back.pe.x, -10);
    EXPECT_EQ(back.pe.y, 0);
    EXPECT_TRUE(back.flags & MAT_CURVE_CW);

    /* on a huge circle, ends 1.5 apart are a short arc; 0.5 apart a full circle */
    const double R = 2000000;
    struct {
        const char *id;
        double half_chord;
        bool full;
    } cases[] = {{"1.5 apart", 0.75, false}, {"0.5 apart", 0.25, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The ends lie symmetric about the y axis on the circle of radius R. 1.5 apart gives a
        // sweep of chord over radius, 1.5 / 2000000; 0.5 apart is read as coinciding ends, giving
        // 2π.
        double y = std::sqrt(R * R - c.half_chord * c.half_chord);
        mat_dcurve_struc dc = {{c.half_chord, y}, {-c.half_chord, y}, {0, 0}, 0};
        ASSERT_EQ(mat__trans_dcurve_angles(0, &dc, &w, &ang, &sweep), E_OK);
        if (c.full)
            EXPECT_DOUBLE_EQ(sweep, 2 * M_PI);
        else
            EXPECT_NEAR(sweep, 2 * c.half_chord / R, 1e-9);
    }
}

TEST(mat_trans, dcurve_split_quarters)
{
    // The counter-clockwise half from (10,0) to (-10,0) splits at the quarter boundary into two
    // curves that meet at (0,10); out has room for more pieces than this needs.
    mat_dcurve_struc half = {{10, 0}, {-10, 0}, {0, 0}, 0};
    mat_dshape_struc out[5];
    int n = 0;
    ASSERT_EQ(mat__trans_dcurve_split(&half, out, &n), E_OK);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(out[0].type, MAT_SHAPE_CURVE);
    EXPECT_NEAR(out[0].s.curve.pe.x, 0, 1e-9);
    EXPECT_NEAR(out[0].s.curve.pe.y, 10, 1e-9);
    EXPECT_NEAR(out[1].s.curve.ps.y, 10, 1e-9);
    EXPECT_NEAR(out[1].s.curve.pe.x, -10, 1e-9);
}

TEST(mat_trans, segment_tangent_to_curve)
{
    // A horizontal segment at y = 5 against the upper half circle of radius 5 around the origin:
    // they touch at (0,5), which must be reported with the tangent flag set.
    mat_cont_struc seg = {}, crv = {};
    C_SET_TYPE(&seg, MAT_CONT_TYPE_SEG);
    seg.e.seg.ps = {-10, 5};
    seg.e.seg.pe = {10, 5};
    C_SET_TYPE(&crv, MAT_CONT_TYPE_CURVE);
    crv.e.curve = trans_curve(5, 0, -5, 0, 0, 0, false);
    mat_point_struc tp;
    int tangent = 0;
    ASSERT_EQ(mat__trans_seg_curve_tangent(&seg, &crv, &tp, &tangent), E_OK);
    EXPECT_EQ(tangent, 1);
    EXPECT_EQ(tp.x, 0);
    EXPECT_EQ(tp.y, 5);
}

/* A centre off the chord's bisector is moved onto it; a fitting centre stays. */
TEST(mat_trans, dcurve_radius_corrects_the_centre)
{
    // In "moved along x" the centre (0.5,0) returns to (0,0), 10 from both ends. For the vertical
    // chord, (0,0.25) returns to (0,0), √50 from (5,-5) and from (5,5).
    struct {
        const char *id;
        mat_dcurve_struc in;
        mat_dpoint_struc pc;
        double r;
    } cases[] = {
        {"fits", {{10, 0}, {0, 10}, {0, 0}, 0}, {0, 0}, 10},
        {"moved along x", {{10, 0}, {0, 10}, {0.5, 0}, 0}, {0, 0}, 10},
        {"vertical chord", {{5, -5}, {5, 5}, {0, 0.25}, 0}, {0, 0}, std::sqrt(50.0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_dcurve_struc d = c.in;
        double r = 0;
        ASSERT_EQ(mat__trans_dcurve_radius(&d, &r), E_OK);
        EXPECT_NEAR(d.pc.x, c.pc.x, 1e-9);
        EXPECT_NEAR(d.pc.y, c.pc.y, 1e-9);
        EXPECT_NEAR(r, c.r, 1e-9);
        EXPECT_DOUBLE_EQ(d.ps.x, c.in.ps.x); /* the ends stay where they were */
    }
}

TEST(mat_trans, area_shapes_without_area)
{
    mat_trans_struc t = {};
    mat__trans_set_angle(&t, 30);
    mat_shape_struc line = {};
    line.type = MAT_SHAPE_LINE;
    line.s.line = {{{0, 0}, {100, 0}}, 1}; /* square cap, no width */
    // A square-capped line with no width, under a 30-degree turn, still becomes a contour, and its
    // header record count must be 2.
    ASSERT_EQ(mat__trans_area_shape(&line, &t), E_OK);
    ASSERT_EQ(line.type, MAT_SHAPE_CONT);
    EXPECT_EQ(C_HDR_NREC(line.s.cont), 2);
    mat__cont_free(line.s.cont);
    mat_point_struc pts[3] = {{0, 0}, {1, 1}, {2, 0}};
    mat_shape_struc poly = {};
    poly.type = MAT_SHAPE_POLY;
    poly.s.poly = {pts, 3};
    // A polyline has no area and is refused by mat__trans_area_shape, while mat__trans_shape turns
    // it in place.
    EXPECT_EQ(mat__trans_area_shape(&poly, &t), MAT_TRANS_STATUS_ARG);
    ASSERT_EQ(mat__trans_shape(&poly, &t), E_OK); /* vertex by vertex */
    // poly.s.poly points into pts, so the turned vertices show there: (1,1) gets x = cos 30° + sin
    // 30° ≈ 1.366, truncated to 1.
    EXPECT_EQ(pts[1].x, (int)(std::cos(M_PI / 6) + std::sin(M_PI / 6)));
}
