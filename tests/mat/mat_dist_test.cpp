/* Tests of the distance between shapes: every pair of shape types through the
 * dispatcher in both orders, the finishing rules, elementary pairs, lines,
 * boxes, contours and the variants. */
#include "mat.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Used by the independent curve measure and by the random curve angles.
const double PI = 3.14159265358979323846;

/* ---- shapes that reach x = 0 at (0, 0) from the left ---- */

mat_shape_struc shp_point()
{
    // Each shp_ builder gives a shape whose rightmost reach is exactly x = 0, at (0,0), so a
    // mirrored copy placed at dx lies exactly dx away.
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_POINT;
    s.s.point = {0, 0};
    return s;
}

mat_shape_struc shp_seg()
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_SEG;
    s.s.seg = {{0, 0}, {-100, 60}};
    return s;
}

mat_shape_struc shp_curve()
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_CURVE;
    // Radius 100 about (-100,0), so the sweep's rightmost point is (0,0).
    s.s.curve = {{-100, -100}, {-100, 100}, {-100, 0}, 0u}; /* counter-clockwise through (0, 0) */
    return s;
}

mat_shape_struc shp_line()
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_LINE;
    // A horizontal core ending at x = -20, with half width 20 and a round cap, reaches x = 0.
    s.s.line = {{{-220, 0}, {-20, 0}}, MAT_W_MAKE(20, MAT_CAP_ROUND)};
    return s;
}

mat_shape_struc shp_circle()
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle = {{-50, 0}, 50};
    return s;
}

mat_shape_struc shp_square()
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_SQUARE;
    // Centre (-40,0) and half side 40 span x from -80 to 0.
    s.s.square = {{-40, 0}, 40};
    return s;
}

mat_shape_struc shp_rect()
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_RECT;
    s.s.rect = {{-80, -30}, 80, 60};
    return s;
}

mat_shape_struc shp_arc()
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_ARC;
    // The curve of radius 1000 about (-1010,0) reaches x = -10; the half width 10 takes the band
    // to x = 0.
    s.s.arc = {{{-1010, -1000}, {-1010, 1000}, {-1010, 0}, 0u}, MAT_W_MAKE(10, MAT_CAP_ROUND)};
    return s;
}

mat_shape_struc shp_cont(bool mirrored, int dx)
{
    // Mirroring is built in: m = -1 flips x and dx shifts, giving a diamond whose leftmost vertex
    // is (dx,0) instead of a rightmost one at (0,0).
    int m = mirrored ? -1 : 1;
    std::vector<fx_edge> e = {fx_seg(m * 0 + dx, 0), fx_seg(m * -100 + dx, 100), fx_seg(m * -200 + dx, 0),
                              fx_seg(m * -100 + dx, -100)};
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = fx_poly(e);
    return s;
}

mat_point_struc mirror_move(mat_point_struc p, int dx)
{
    // Reflects across x = 0 and then shifts by dx, so a point at x = 0 lands on x = dx.
    return {-p.x + dx, p.y};
}

/* The shape of a type reaching x = 0 from the left, or (mirrored) reaching x = dx
 * from the right. A contour shape owns a polygon the caller frees. */
mat_shape_struc make(int type, bool mirrored, int dx)
{
    mat_shape_struc s = {};
    switch (type) {
    case MAT_SHAPE_POINT: s = shp_point(); break;
    case MAT_SHAPE_SEG: s = shp_seg(); break;
    case MAT_SHAPE_CURVE: s = shp_curve(); break;
    case MAT_SHAPE_LINE: s = shp_line(); break;
    case MAT_SHAPE_CIRCLE: s = shp_circle(); break;
    case MAT_SHAPE_SQUARE: s = shp_square(); break;
    case MAT_SHAPE_RECT: s = shp_rect(); break;
    case MAT_SHAPE_ARC: s = shp_arc(); break;
    // The contour mirrors itself and owns a fresh polygon, so it skips the common mirroring below.
    case MAT_SHAPE_CONT: return shp_cont(mirrored, dx);
    }
    if (!mirrored)
        return s;
    switch (type) {
    case MAT_SHAPE_POINT: s.s.point = mirror_move(s.s.point, dx); break;
    case MAT_SHAPE_SEG:
    case MAT_SHAPE_LINE:
        s.s.seg.ps = mirror_move(s.s.seg.ps, dx);
        s.s.seg.pe = mirror_move(s.s.seg.pe, dx);
        break;
    case MAT_SHAPE_CURVE:
    case MAT_SHAPE_ARC:
        s.s.curve.ps = mirror_move(s.s.curve.ps, dx);
        s.s.curve.pe = mirror_move(s.s.curve.pe, dx);
        s.s.curve.pc = mirror_move(s.s.curve.pc, dx);
        // A reflection reverses the turning sense, so the clockwise flag is toggled to keep the
        // same set of points on the curve.
        s.s.curve.flags ^= MAT_CURVE_CW;
        break;
    case MAT_SHAPE_CIRCLE: s.s.circle.pc = mirror_move(s.s.circle.pc, dx); break;
    case MAT_SHAPE_SQUARE: s.s.square.pc = mirror_move(s.s.square.pc, dx); break;
    // The new left side is the mirror of the old right side: pll.x -80 with w 80 has its right
    // side at 0, so the new left side is dx.
    case MAT_SHAPE_RECT: s.s.rect.pll.x = -(s.s.rect.pll.x + s.s.rect.w) + dx; break;
    }
    return s;
}

void dist_release(mat_shape_struc &s)
{
    // Only contours own heap memory, from fx_poly.
    if (s.type == MAT_SHAPE_CONT)
        mat__poly_free(s.s.cont);
}

/* ---- an independent measure: distance from a point to a shape's boundary ---- */

double seg_d(double px, double py, mat_point_struc a, mat_point_struc b)
{
    double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    // t is the projection of the point onto the segment, clamped to [0,1]; a zero-length segment
    // uses its start point.
    double t = l2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / l2, 0.0, 1.0) : 0;
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

double curve_d(double px, double py, const mat_curve_struc &c)
{
    // The radius is taken from the start point alone.
    double r = std::hypot(c.ps.x - c.pc.x, c.ps.y - c.pc.y);
    double a0 = std::atan2(c.ps.y - c.pc.y, c.ps.x - c.pc.x), a1 = std::atan2(c.pe.y - c.pc.y, c.pe.x - c.pc.x);
    double a = std::atan2(py - c.pc.y, px - c.pc.x);
    bool cw = MAT_CURVE_IS_CW(c);
    auto norm = [](double v) { return std::fmod(std::fmod(v, 2 * PI) + 2 * PI, 2 * PI); };
    // The sweep runs from start to end in the curve's direction, normalised to [0, 2pi).
    double sweep = cw ? norm(a0 - a1) : norm(a1 - a0);
    // Equal start and end angles mean a full circle, not an empty arc.
    if (sweep == 0)
        sweep = 2 * PI;
    // A point whose angle lies inside the sweep is measured radially, otherwise from the nearer
    // end: for the quarter curve (100,0) to (0,100) about (0,0) and the point (-20,-20), pos is
    // 5pi/4 > pi/2, and both ends are 121.655 away.
    double pos = cw ? norm(a0 - a) : norm(a - a0);
    if (pos <= sweep)
        return std::fabs(std::hypot(px - c.pc.x, py - c.pc.y) - r);
    return std::min(std::hypot(px - c.ps.x, py - c.ps.y), std::hypot(px - c.pe.x, py - c.pe.y));
}

double box_d(double px, double py, double x0, double y0, double x1, double y1)
{
    // Inside the box the distance is to the nearest side and never negative: this measures
    // distance to the outline, not a signed depth.
    if (px >= x0 && px <= x1 && py >= y0 && py <= y1)
        return std::min({px - x0, x1 - px, py - y0, y1 - py});
    // Outside, dx and dy are the overshoots past the box, 0 along an axis within which the point
    // lies.
    double dx = std::max({x0 - px, 0.0, px - x1}), dy = std::max({y0 - py, 0.0, py - y1});
    return std::hypot(dx, dy);
}

double boundary_d(const mat_shape_struc &s, mat_point_struc p)
{
    // Unsigned distance from a point to a shape's outline, computed without the library, so the
    // tests can check that each reported point lies on its own shape.
    double px = p.x, py = p.y;
    switch (s.type) {
    case MAT_SHAPE_POINT: return std::hypot(px - s.s.point.x, py - s.s.point.y);
    case MAT_SHAPE_SEG: return seg_d(px, py, s.s.seg.ps, s.s.seg.pe);
    case MAT_SHAPE_CURVE: return curve_d(px, py, s.s.curve);
    case MAT_SHAPE_LINE: {
        const mat_line_struc &l = s.s.line;
        double r = MAT_W_R(l.w);
        // A round-capped outline lies r from its core; a zero-length core is handled the same way,
        // as a disc.
        if (MAT_W_CAP(l.w) == MAT_CAP_ROUND || PT_EQ_INT(l.seg.ps, l.seg.pe))
            return std::fabs(seg_d(px, py, l.seg.ps, l.seg.pe) - r);
        /* square caps: the box of the segment lengthened and widened by r, in its own axes */
        double dx = l.seg.pe.x - l.seg.ps.x, dy = l.seg.pe.y - l.seg.ps.y, len = std::hypot(dx, dy);
        // u runs along the core from its midpoint and v across it, so a square-capped line becomes
        // an axis-aligned box of half length len/2 + r and half width r: the core (0,0)-(100,100)
        // with r 10 gives len 141.42 and hu 80.71.
        double ux = dx / len, uy = dy / len;
        double mx = (l.seg.ps.x + l.seg.pe.x) / 2.0, my = (l.seg.ps.y + l.seg.pe.y) / 2.0;
        double u = (px - mx) * ux + (py - my) * uy, v = -(px - mx) * uy + (py - my) * ux;
        double hu = len / 2 + r;
        return box_d(u, v, -hu, -r, hu, r);
    }
    case MAT_SHAPE_CIRCLE: return std::fabs(std::hypot(px - s.s.circle.pc.x, py - s.s.circle.pc.y) - s.s.circle.r);
    case MAT_SHAPE_SQUARE: {
        const mat_square_struc &q = s.s.square;
        return box_d(px, py, q.pc.x - q.r, q.pc.y - q.r, q.pc.x + q.r, q.pc.y + q.r);
    }
    case MAT_SHAPE_RECT: {
        const mat_rect_struc &r = s.s.rect;
        return box_d(px, py, r.pll.x, r.pll.y, r.pll.x + r.w, r.pll.y + r.h);
    }
    // An arc's band edges lie the half width either side of its curve.
    case MAT_SHAPE_ARC: return std::fabs(curve_d(px, py, s.s.arc.curve) - MAT_W_R(s.s.arc.w));
    case MAT_SHAPE_CONT: {
        double best = 1e300;
        const mat_poly_struc *poly = s.s.cont;
        // Only straight edges are read, as every contour built in this file is made of segments;
        // edge records follow the header records.
        for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
            const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
            best = std::min(best, seg_d(px, py, e->e.seg.ps, e->e.seg.pe));
        }
        return best;
    }
    }
    return 1e300;
}

const int TYPES[] = {MAT_SHAPE_POINT, MAT_SHAPE_SEG,  MAT_SHAPE_CURVE, MAT_SHAPE_LINE, MAT_SHAPE_CIRCLE,
                     MAT_SHAPE_SQUARE, MAT_SHAPE_RECT, MAT_SHAPE_ARC,   MAT_SHAPE_CONT};

std::string tname(int t)
{
    return mat__cont_shape_type_name(t);
}

} // namespace

/* Every pair of shape types (45 pairs in the 40 rows of the dispatcher), apart by
 * a gap and touching, in both argument orders: the gap is measured exactly, the
 * points lie on their own shapes, and only inclusion could change sign. */
TEST(mat_dist, every_type_pair_both_orders)
{
    // 37 measures a true gap, 0 a touch.
    const int gaps[] = {37, 0};
    // j starts at i, so each unordered pair is built once, 45 in all, and both argument orders are
    // run below.
    for (int i = 0; i < 9; i++)
        for (int j = i; j < 9; j++)
            for (int gap : gaps) {
                int ta = TYPES[i], tb = TYPES[j];
                if (ta == MAT_SHAPE_POINT && tb == MAT_SHAPE_POINT && gap == 0)
                    continue; /* equal points: a separate case */
                SCOPED_TRACE(tname(ta) + "-" + tname(tb) + " gap " + std::to_string(gap));
                // a reaches x = 0 from the left and b, mirrored, reaches x = gap from the right,
                // so the exact distance is gap.
                mat_shape_struc a = make(ta, false, 0), b = make(tb, true, gap);
                ASSERT_EQ(a.type, ta);
                ASSERT_EQ(b.type, tb);
                for (int mode : {DIST_MODE_FULL, DIST_MODE_NON_INT}) {
                    // A touching pair has no non-intersecting distance, so only the full mode runs
                    // at gap 0.
                    if (mode == DIST_MODE_NON_INT && gap == 0)
                        continue;
                    mat_dist_struc ab = {}, ba = {};
                    ASSERT_EQ(mat__dist_shapes(&a, &b, &ab, mode), E_OK);
                    ASSERT_EQ(mat__dist_shapes(&b, &a, &ba, mode), E_OK);
                    EXPECT_NEAR(ab.dist, gap, 1) << "mode " << mode;
                    EXPECT_EQ(ab.dist, ba.dist);
                    EXPECT_EQ(ab.intersect, gap == 0 ? 1 : 0);
                    EXPECT_EQ(ba.intersect, ab.intersect);
                    // Reversing the arguments must negate the inclusion; here neither shape holds
                    // the other, so it is none.
                    EXPECT_EQ(ab.inclusion, -ba.inclusion);
                    EXPECT_EQ(ab.inclusion, MAT_DIST_INC_NONE);
                    // Reported points need only lie within 2 units of their outlines, allowing for
                    // integer rounding.
                    EXPECT_LE(boundary_d(a, ab.p1), 2.0) << ab.p1.x << "," << ab.p1.y;
                    EXPECT_LE(boundary_d(b, ab.p2), 2.0) << ab.p2.x << "," << ab.p2.y;
                    EXPECT_LE(boundary_d(b, ba.p1), 2.0) << ba.p1.x << "," << ba.p1.y;
                    EXPECT_LE(boundary_d(a, ba.p2), 2.0) << ba.p2.x << "," << ba.p2.y;
                    EXPECT_NEAR(std::hypot(ab.p1.x - ab.p2.x, ab.p1.y - ab.p2.y), gap, 2.0);
                }
                mat_dist_struc t = {};
                ASSERT_EQ(mat__dist_shapes(&a, &b, &t, DIST_MODE_INT_ONLY), E_OK);
                EXPECT_EQ(t.intersect, gap == 0 ? 1 : 0) << "touch only";
                ASSERT_EQ(mat__dist_shapes(&b, &a, &t, DIST_MODE_INT_ONLY), E_OK);
                EXPECT_EQ(t.intersect, gap == 0 ? 1 : 0) << "touch only, reversed";
                // In bounded mode the incoming dist is the bound; 1000 is above both 37 and 0, so
                // the exact gap is still found.
                t.dist = 1000;
                ASSERT_EQ(mat__dist_shapes(&a, &b, &t, DIST_MODE_FULL_BOUNDED), E_OK);
                EXPECT_NEAR(t.dist, gap, 1) << "bounded";
                dist_release(a);
                dist_release(b);
            }
}

TEST(mat_dist, pairs_and_modes_refused)
{
    mat_point_struc pts[3] = {{0, 0}, {10, 0}, {0, 10}};
    mat_shape_struc poly = {}, pt = shp_point(), circle = shp_circle();
    // A raw point list has no row in the dispatcher, in either argument position.
    poly.type = MAT_SHAPE_POLY;
    poly.s.poly = {pts, 3};
    mat_dist_struc md = {};
    EXPECT_EQ(mat__dist_shapes(&poly, &pt, &md, DIST_MODE_FULL), MAT_DIST_STATUS_PAIR);
    EXPECT_EQ(mat__dist_shapes(&circle, &poly, &md, DIST_MODE_FULL), MAT_DIST_STATUS_PAIR);

    // Filled with non-zero markers, so any field a refused call wrote would show in the byte
    // comparison.
    mat_dist_struc before = {{1, 2}, {3, 4}, 5, 6, 7}, after = before;
    // 4 is not one of the modes.
    EXPECT_EQ(mat__dist_shapes(&pt, &circle, &after, 4), MAT_DIST_STATUS_ARG);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "nothing written for an unknown mode";
    EXPECT_EQ(mat__dist_shapes(&pt, nullptr, &after, DIST_MODE_FULL), MAT_DIST_STATUS_ARG);
}

/* The finishing rules of the dispatcher on small fixtures. */
TEST(mat_dist, dispatcher_finishing)
{
    mat_shape_struc p1 = shp_point(), p2 = shp_point();
    for (int mode : {DIST_MODE_FULL, DIST_MODE_FULL_BOUNDED}) {
        SCOPED_TRACE("equal points, mode " + std::to_string(mode));
        mat_dist_struc md = {};
        ASSERT_EQ(mat__dist_shapes(&p1, &p2, &md, mode), E_OK);
        EXPECT_EQ(md.dist, 0);
        EXPECT_EQ(md.intersect, 1);
    }
    {
        SCOPED_TRACE("disc inside a rectangle");
        mat_shape_struc rect = {}, disc = {};
        rect.type = MAT_SHAPE_RECT;
        // The disc at (60,50) with radius 20 clears the sides by 40, 120, 30 and 30, so the signed
        // distance is -30.
        rect.s.rect = {{0, 0}, 200, 100};
        disc.type = MAT_SHAPE_CIRCLE;
        disc.s.circle = {{60, 50}, 20};
        mat_dist_struc rc = {}, cr = {};
        ASSERT_EQ(mat__dist_shapes(&rect, &disc, &rc, DIST_MODE_FULL), E_OK);
        ASSERT_EQ(mat__dist_shapes(&disc, &rect, &cr, DIST_MODE_FULL), E_OK);
        EXPECT_EQ(rc.inclusion, MAT_DIST_INC_2_IN_1);
        EXPECT_EQ(rc.dist, -30);
        EXPECT_EQ(cr.inclusion, MAT_DIST_INC_1_IN_2);
        EXPECT_EQ(cr.dist, rc.dist);
        // Reversing the order swaps which point is p1 and which is p2.
        EXPECT_EQ(rc.p1.x, cr.p2.x);
        EXPECT_EQ(rc.p1.y, cr.p2.y);
    }
    {
        SCOPED_TRACE("mode 1: a small disc inside a large one");
        mat_shape_struc big = {}, small = {};
        big.type = small.type = MAT_SHAPE_CIRCLE;
        big.s.circle = {{0, 0}, 100};
        small.s.circle = {{10, 0}, 5};
        // Sentinel points show that touch-only mode writes no points.
        mat_dist_struc md = {{-7, -7}, {-8, -8}, 0, 0, 0};
        ASSERT_EQ(mat__dist_shapes(&small, &big, &md, DIST_MODE_INT_ONLY), E_OK);
        EXPECT_EQ(md.intersect, 1);
        EXPECT_EQ(md.p1.x, -7) << "points are not exchanged";
        EXPECT_EQ(md.p2.x, -8);
    }
    {
        SCOPED_TRACE("segment crossing a circle, circle first");
        mat_shape_struc seg = {}, circle = {};
        seg.type = MAT_SHAPE_SEG;
        seg.s.seg = {{0, 0}, {200, 0}};
        circle.type = MAT_SHAPE_CIRCLE;
        // The circle spans x from 50 to 250, crossing the segment at (50,0); the segment's other
        // end (200,0) lies inside it.
        circle.s.circle = {{150, 0}, 100};
        mat_dist_struc md = {};
        ASSERT_EQ(mat__dist_shapes(&circle, &seg, &md, DIST_MODE_FULL), E_OK);
        EXPECT_EQ(md.dist, 0);
        EXPECT_EQ(md.intersect, 1);
        // The circle comes first, so p1 is the crossing on the circle.
        EXPECT_EQ(md.p1.x, 50);
        EXPECT_EQ(md.p1.y, 0);
        EXPECT_EQ(md.p2.x, 50);
    }
    {
        SCOPED_TRACE("bound below the true distance of two contours");
        mat_shape_struc a = shp_cont(false, 0), b = shp_cont(true, 500);
        mat_dist_struc md = {};
        // The bound 100 is below the true gap of 500; the result may be MAXINT or any value above
        // the bound, not necessarily 500.
        md.dist = 100;
        ASSERT_EQ(mat__dist_shapes(&a, &b, &md, DIST_MODE_FULL_BOUNDED), E_OK);
        EXPECT_TRUE(md.dist == MAXINT || md.dist > 100) << md.dist;
        md.dist = 0; /* bound 0: every edge is visited */
        ASSERT_EQ(mat__dist_shapes(&a, &b, &md, DIST_MODE_FULL_BOUNDED), E_OK);
        EXPECT_EQ(md.dist, 500);
        dist_release(a);
        dist_release(b);
    }
}

TEST(mat_dist, reset_and_state)
{
    mat_shape_struc a = shp_cont(false, 0), b = shp_cont(true, 500);
    // Every field holds a marker so the reset on entry can be seen.
    mat_dist_struc md = {{11, 12}, {13, 14}, 9, 9, 9};
    ASSERT_EQ(mat__dist_shapes(&a, &b, &md, DIST_MODE_INT_ONLY), E_OK);
    // Touch-only resets inclusion, dist (to MAXINT) and intersect but writes neither point.
    EXPECT_EQ(md.inclusion, 0);
    EXPECT_EQ(md.dist, MAXINT);
    EXPECT_EQ(md.intersect, 0);
    EXPECT_EQ(md.p1.x, 11);
    EXPECT_EQ(md.p2.y, 14);
    mat_dist_state_struc *st = mat__dist_state();
    ASSERT_EQ(st->ip.magic, IP_MAGIC);
    // The state's point buffer address is saved to show that a later call does not allocate it
    // again.
    mat_point_struc *pts = st->ip.pt;
    mat_shape_struc c1 = shp_circle(), c2 = make(MAT_SHAPE_CIRCLE, true, 0);
    ASSERT_EQ(mat__dist_shapes(&c1, &c2, &md, DIST_MODE_FULL), E_OK);
    EXPECT_EQ(st->ip.pt, pts) << "one set-up serves every call";
    EXPECT_EQ(C_HDR_NREC(st->ring), 8);
    dist_release(a);
    dist_release(b);
}

/* Points, segments, curves and discs. */
TEST(mat_dist, elementary_pairs)
{
    mat_point_struc q;
    int d = 0, in = 0;
    mat_circle_struc disc = {{100, 50}, 30};
    mat_point_struc centre = {100, 50};
    // From the centre every direction is equally near; the point reported is the one in +x,
    // (130,50), at depth -30.
    ASSERT_EQ(mat__dist_point_circle(&centre, &disc, &q, &d, &in), E_OK);
    EXPECT_EQ(q.x, 130);
    EXPECT_EQ(q.y, 50);
    EXPECT_EQ(d, -30);
    EXPECT_EQ(in, 1);

    mat_circle_struc c5 = {{0, 0}, 5}, c3 = {{0, 0}, 3};
    mat_dist_struc md = {};
    // Concentric radii 5 and 3: the smaller lies inside the larger, 3 - 5 = -2.
    ASSERT_EQ(mat__dist_circle_circle(&c5, &c3, DIST_MODE_FULL, &md), E_OK);
    EXPECT_EQ(md.inclusion, MAT_DIST_INC_2_IN_1);
    EXPECT_EQ(md.dist, -2);

    mat_seg_struc vseg = {{0, 0}, {0, 100}};
    mat_point_struc level = {7, 40};
    // The foot of the perpendicular from (7,40) to the segment on x = 0 is (0,40), 7 away.
    ASSERT_EQ(mat__dist_point_seg(&level, &vseg, &q, &d), E_OK);
    EXPECT_EQ(d, 7);
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, 40);

    /* a point beyond a quarter curve's sweep, equally far from both ends (121.655) */
    mat_curve_struc quarter = {{100, 0}, {0, 100}, {0, 0}, 0u};
    mat_point_struc beyond = {-20, -20};
    // On the tie between the two ends, the end point (0,100) is reported, and 121.655 comes back
    // as its whole part 121.
    ASSERT_EQ(mat__dist_point_curve(&beyond, &quarter, &q, &d), E_OK);
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, 100);
    EXPECT_EQ(d, 121);

    /* a diagonal segment whose perpendicular from the point meets an end */
    mat_seg_struc dseg = {{0, 0}, {30, 40}};
    mat_point_struc at_end = {-40, 30};
    // For (-40,30) and the segment to (30,40) the projection is (-40*30 + 30*40)/2500 = 0, so the
    // nearest point is the start (0,0), 50 away.
    ASSERT_EQ(mat__dist_point_seg(&at_end, &dseg, &q, &d), E_OK);
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(d, 50);

    /* collinear overlapping segments */
    mat_seg_struc s1 = {{0, 0}, {100, 0}}, s2 = {{50, 0}, {150, 0}};
    // The segments overlap from x 50 to 100: FULL reports an intersection, NON_INT reports none
    // but still a distance of 0.
    ASSERT_EQ(mat__dist_seg_seg(&s1, &s2, DIST_MODE_FULL, &md), E_OK);
    EXPECT_EQ(md.intersect, 1);
    EXPECT_EQ(md.dist, 0);
    ASSERT_EQ(mat__dist_seg_seg(&s1, &s2, DIST_MODE_NON_INT, &md), E_OK);
    EXPECT_EQ(md.intersect, 0);
    EXPECT_EQ(md.dist, 0);

    /* a segment wholly inside a disc: minus the clearance of the end nearer the circle */
    mat_seg_struc inner = {{-10, 0}, {60, 0}};
    mat_circle_struc big = {{0, 0}, 100};
    // The ends lie 10 and 60 from the centre, with clearances 90 and 40; the smaller, 40, is the
    // depth, taken at the end (60,0).
    ASSERT_EQ(mat__dist_seg_circle(&inner, &big, DIST_MODE_FULL, &md), E_OK);
    EXPECT_EQ(md.inclusion, 1);
    EXPECT_EQ(md.dist, -40);
    EXPECT_EQ(md.p1.x, 60);

    double dd = -1;
    mat_dpoint_struc dp = {3.4, 0};
    mat_dseg_struc ds = {{0, 10}, {10, 10}};
    // Null outputs are accepted; the second call asks only for the distance: (3.4,0) lies under
    // the segment on y = 10, 10 away.
    EXPECT_EQ(mat__dist_dpoint_seg(&dp, &ds, nullptr, nullptr), E_OK);
    ASSERT_EQ(mat__dist_dpoint_seg(&dp, &ds, nullptr, &dd), E_OK);
    EXPECT_EQ(dd, 10.0);
}

/* Lines, rectangles and their touch tests. */
TEST(mat_dist, lines_and_boxes)
{
    mat_line_struc vline = {{{0, 0}, {0, 100}}, MAT_W_MAKE(10, MAT_CAP_ROUND)};
    mat_dist_struc md = {};
    // The long edge lies at x = 10 and the cap top at y = 110; (3,50) is 7 inside, and (0,130) is
    // 30 from the core's end, 20 beyond the cap; both boundary points give 0 but only the side
    // point reports inclusion 1.
    struct {
        const char *id;
        mat_point_struc p;
        int dist, inclusion;
    } pts[] = {
        {"long edge", {10, 50}, 0, 1},
        {"round end", {0, 110}, 0, 0},
        {"inside", {3, 50}, -7, 1},
        {"beyond end", {0, 130}, 20, 0},
    };
    for (auto &c : pts) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(mat__dist_point_line(&c.p, &vline, DIST_MODE_FULL, &md), E_OK);
        EXPECT_EQ(md.dist, c.dist);
        EXPECT_EQ(md.inclusion, c.inclusion);
    }

    /* touch only: exactly w.r from a diagonal line does not touch, from a vertical one it does */
    mat_shape_struc pt = {}, ln = {};
    pt.type = MAT_SHAPE_POINT;
    ln.type = MAT_SHAPE_LINE;
    ln.s.line = {{{0, 0}, {30, 40}}, MAT_W_MAKE(5, MAT_CAP_ROUND)};
    // (19,17) lies |19*4 - 17*3|/5 = 5 from the core through (30,40), exactly the half width, and
    // is not counted as touching.
    pt.s.point = {19, 17};
    ASSERT_EQ(mat__dist_shapes(&pt, &ln, &md, DIST_MODE_INT_ONLY), E_OK);
    EXPECT_EQ(md.intersect, 0) << "diagonal";
    ln.s.line.seg.pe = {0, 40};
    // (5,20) is exactly 5 from the vertical core and does count as touching.
    pt.s.point = {5, 20};
    ASSERT_EQ(mat__dist_shapes(&pt, &ln, &md, DIST_MODE_INT_ONLY), E_OK);
    EXPECT_EQ(md.intersect, 1) << "vertical";

    /* a degenerate line of width 1 is its point */
    mat_line_struc dot = {{{5, 5}, {5, 5}}, 1};
    // The dot's width is the raw 1, not built with MAT_W_MAKE, and the distance returned is the 20
    // from (5,5).
    mat_point_struc far = {5, 25};
    ASSERT_EQ(mat__dist_point_line(&far, &dot, DIST_MODE_FULL, &md), E_OK);
    EXPECT_EQ(md.dist, 20);

    mat_rect_struc sq = {{0, 0}, 100, 100};
    mat_point_struc c = {50, 50}, q;
    int d = 0, in = 0;
    // From the centre all four sides are 50 away; the right side, x = 100, is the one reported.
    ASSERT_EQ(mat__dist_point_rect(&c, &sq, &q, &d, &in), E_OK);
    EXPECT_EQ(q.x, 100) << "the right side";
    EXPECT_EQ(d, -50);
    EXPECT_EQ(in, 1);
    mat_point_struc corner = {100, 100};
    ASSERT_EQ(mat__dist_point_rect(&corner, &sq, &q, &d, &in), E_OK);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(in, 0);

    // Equal rectangles: the tie goes to the first holding the second.
    ASSERT_EQ(mat__dist_rect_rect(&sq, &sq, DIST_MODE_NON_INT, &md), E_OK);
    EXPECT_EQ(md.inclusion, MAT_DIST_INC_2_IN_1) << "equal rectangles: the first counts as the larger";

    /* a square-capped diagonal line as a polygon against a point */
    mat_line_struc sqline = {{{0, 0}, {100, 100}}, MAT_W_MAKE(10, MAT_CAP_SQUARE)};
    mat_point_struc outside = {0, 100};
    // (0,100) is 100/sqrt(2) = 70.71 from the core, whose foot (50,50) lies within it, so the
    // square cap plays no part: 70.71 - 10 = 60.71.
    ASSERT_EQ(mat__dist_point_line(&outside, &sqline, DIST_MODE_FULL, &md), E_OK);
    EXPECT_NEAR(md.dist, 100 / std::sqrt(2.0) - 10, 1);
    EXPECT_EQ(md.inclusion, 0);
}

/* Contours with holes, islands and rings. */
TEST(mat_dist, contours)
{
    mat_poly_struc *big = fx_poly({fx_seg(0, 0), fx_seg(0, 1000), fx_seg(1000, 1000), fx_seg(1000, 0)});
    mat_poly_struc *hole = fx_poly({fx_seg(200, 200), fx_seg(800, 200), fx_seg(800, 800), fx_seg(200, 800)});
    ASSERT_NE(big, nullptr);
    ASSERT_NE(hole, nullptr);
    mat_cont_struc *ring = fx_cont({big, hole});
    ASSERT_NE(ring, nullptr);
    // Turns the two polygons into one contour in which the inner square is a hole.
    ASSERT_EQ(mat__cont_to_inh(&ring), E_OK);
    mat_poly_struc *small = fx_poly({fx_seg(400, 400), fx_seg(400, 600), fx_seg(600, 600), fx_seg(600, 400)});
    mat_shape_struc sr = {}, ss = {};
    sr.type = ss.type = MAT_SHAPE_CONT;
    sr.s.cont = ring;
    ss.s.cont = small;
    mat_dist_struc md = {};
    // The small square (400..600) sits in the hole (200..800), 200 from every hole side and in no
    // material.
    ASSERT_EQ(mat__dist_shapes(&ss, &sr, &md, DIST_MODE_FULL), E_OK);
    EXPECT_EQ(md.dist, 200) << "inside the hole is apart";
    EXPECT_EQ(md.inclusion, MAT_DIST_INC_NONE);

    /* two islands, one inside and one outside a square, no crossing edges */
    mat_poly_struc *i1 = fx_poly({fx_seg(450, 450), fx_seg(450, 550), fx_seg(550, 550), fx_seg(550, 450)});
    mat_poly_struc *i2 = fx_poly({fx_seg(1200, 0), fx_seg(1200, 100), fx_seg(1300, 100), fx_seg(1300, 0)});
    mat_cont_struc *two = fx_cont({i1, i2});
    mat_poly_struc *sq = fx_poly({fx_seg(300, 300), fx_seg(300, 700), fx_seg(700, 700), fx_seg(700, 300)});
    mat_shape_struc st = {}, sq_s = {};
    st.type = sq_s.type = MAT_SHAPE_CONT;
    st.s.cont = two;
    sq_s.s.cont = sq;
    // i1 lies wholly inside sq and i2 wholly outside, so no edges cross, yet i1's overlap with sq
    // counts as an intersection.
    ASSERT_EQ(mat__dist_shapes(&st, &sq_s, &md, DIST_MODE_FULL), E_OK);
    EXPECT_EQ(md.intersect, 1);
    EXPECT_EQ(md.inclusion, MAT_DIST_INC_NONE);

    /* a contour inside a full-circle arc's hole is outside the arc */
    mat_shape_struc arc = {};
    arc.type = MAT_SHAPE_ARC;
    // Equal start and end make a full circle of radius 500 about (500,500); the half width 50
    // gives a band from 450 to 550 off the centre.
    arc.s.arc = {{{0, 500}, {0, 500}, {500, 500}, 0u}, MAT_W_MAKE(50, MAT_CAP_ROUND)};
    ASSERT_EQ(mat__dist_shapes(&arc, &ss, &md, DIST_MODE_FULL), E_OK);
    EXPECT_EQ(md.inclusion, MAT_DIST_INC_NONE);
    EXPECT_GT(md.dist, 0);
    // The small square's corners are 100*sqrt(2) = 141.42 from the centre, leaving 450 - 141.42 =
    // 308.58 to the band.
    EXPECT_NEAR(md.dist, 450 - 100 * std::sqrt(2.0), 2);

    /* a point inside the contour: negative distance, point inside */
    mat_shape_struc p = {};
    p.type = MAT_SHAPE_POINT;
    p.s.point = {500, 900};
    // (500,900) lies in the material between the hole top 800 and the outer top 1000, 100 from
    // both.
    ASSERT_EQ(mat__dist_shapes(&p, &sr, &md, DIST_MODE_FULL), E_OK);
    EXPECT_EQ(md.inclusion, MAT_DIST_INC_1_IN_2);
    EXPECT_EQ(md.dist, -100);
    ASSERT_EQ(mat__dist_shapes(&sr, &p, &md, DIST_MODE_FULL), E_OK);
    EXPECT_EQ(md.inclusion, MAT_DIST_INC_2_IN_1);

    mat__cont_free(ring);
    mat__cont_free(two);
    mat__poly_free(small);
    mat__poly_free(sq);
}

TEST(mat_dist, variants)
{
    mat_shape_struc a = shp_circle(), touching = make(MAT_SHAPE_CIRCLE, true, 0),
                    apart = make(MAT_SHAPE_CIRCLE, true, 300);
    mat_dist_struc md = {};
    ASSERT_EQ(mat__dist_shapes_layer(&a, &touching, 100, &md, DIST_MODE_FULL), E_OK);
    EXPECT_EQ(md.dist, 100);
    ASSERT_EQ(mat__dist_shapes_layer(&a, &apart, 400, &md, DIST_MODE_FULL), E_OK);
    EXPECT_EQ(md.dist, 500);
    // A negative layer is refused.
    EXPECT_EQ(mat__dist_shapes_layer(&a, &apart, -1, &md, DIST_MODE_FULL), MAT_DIST_STATUS_ARG);

    int within = 0, dist = 0;
    // Touch-only cannot answer a within test and is refused.
    EXPECT_EQ(mat__dist_shapes_within(&a, &apart, 10, DIST_MODE_INT_ONLY, &within, &dist), MAT_DIST_STATUS_ARG);
    // A distance equal to the limit, 300, counts as within; a limit of 299 does not.
    ASSERT_EQ(mat__dist_shapes_within(&a, &apart, 300, DIST_MODE_FULL, &within, &dist), E_OK);
    EXPECT_EQ(within, 1);
    EXPECT_EQ(dist, 300);
    ASSERT_EQ(mat__dist_shapes_within(&a, &apart, 299, DIST_MODE_FULL, &within, &dist), E_OK);
    EXPECT_EQ(within, 0);

    mat_shape_struc overlap = make(MAT_SHAPE_CIRCLE, true, -30);
    // The circles overlap by 30, and the gap comes back as 0, not negative.
    ASSERT_EQ(mat__dist_shapes_gap(&a, &overlap, &dist), E_OK);
    EXPECT_EQ(dist, 0);

    mat_shape_struc c1 = shp_cont(false, 0), c2 = shp_cont(true, 80);
    ASSERT_EQ(mat__dist_shapes_within(&c1, &c2, 100, DIST_MODE_FULL, &within, &dist), E_OK);
    EXPECT_EQ(within, 1);
    EXPECT_EQ(dist, 80);
    ASSERT_EQ(mat__dist_shapes_within(&c1, &c2, 50, DIST_MODE_FULL, &within, &dist), E_OK);
    EXPECT_EQ(within, 0);
    dist_release(c1);
    dist_release(c2);

    /* lines through segments */
    mat_seg_struc s1 = {{0, 0}, {100, 0}}, s2 = {{0, 10}, {100, 10}}, s3 = {{150, 40}, {250, 140}};
    mat_point_struc q1, q2;
    int e1 = 0, e2 = 0, d = 0;
    // Parallel segments 10 apart: distance 10, with neither foot flagged.
    ASSERT_EQ(mat__dist_seg_seg_virt(&s1, &s2, &q1, &q2, &d, &e1, &e2), E_OK);
    EXPECT_EQ(d, 10);
    EXPECT_EQ(e2, 0) << "axis-parallel: never beyond";
    // The line through s3 is y = x - 110, meeting y = 0 at (110,0): past s1's end at x = 100 and
    // before s3's start at x = 150, so both flags are set and the lines' distance is 0.
    ASSERT_EQ(mat__dist_seg_seg_virt(&s1, &s3, &q1, &q2, &d, &e1, &e2), E_OK);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(q1.x, 110);
    EXPECT_EQ(e1, 1);
    EXPECT_EQ(e2, 1);
    mat_seg_struc s4 = {{200, 100}, {300, 200}};
    // s3 and s4 lie on the parallel lines y = x - 110 and y = x - 100.
    ASSERT_EQ(mat__dist_seg_seg_virt(&s3, &s4, &q1, &q2, &d, &e1, &e2), E_OK);
    EXPECT_EQ(e2, 1) << "parallel diagonal: the foot lies before seg2";
    mat_shape_struc bad = shp_circle(), sp = shp_point();
    // The virtual variant refuses a point and circle pair.
    EXPECT_EQ(mat__dist_shapes_virt(&sp, &bad, &md, nullptr, nullptr), MAT_DIST_STATUS_PAIR);
}

/* ---- polygon edge merging and the top-edge tie ---- */

namespace {

int nedge_of(const mat_poly_struc *p)
{
    return C_POLY_NEDGE(p);
}

/* A polygon appended edge by edge with the keep-top-unique option. */
mat_poly_struc *built_by_steps(const std::vector<fx_edge> &edges, char keep_top_unique)
{
    mat_poly_struc *poly = nullptr;
    // Starts empty and appends one edge at a time, so the top and merge rules run on each append;
    // on any failure what was built is freed.
    if (mat__poly_alloc(0, &poly, __FILE__, __LINE__) != E_OK)
        return nullptr;
    for (const fx_edge &e : edges) {
        mat_cont_struc r = fx_record(e);
        if (mat__poly_add_edges_ext(&poly, &r, 0, keep_top_unique, 1) != E_OK) {
            mat__poly_free(poly);
            return nullptr;
        }
    }
    return poly;
}

} // namespace

TEST(mat_poly_merge, runs_on_lines_and_circles)
{
    // Starting at a corner, the split sides merge back to 4; starting at (0,50) splits the left
    // side across the first and closing edges, leaving 5; two half circles make one full circle;
    // the two collinear slope-2 segments merge, 5 to 4.
    struct {
        const char *id;
        std::vector<fx_edge> edges;
        int nedge;
    } cases[] = {
        {"split square from a corner",
         {fx_seg(0, 0), fx_seg(0, 50), fx_seg(0, 100), fx_seg(50, 100), fx_seg(100, 100), fx_seg(100, 50),
          fx_seg(100, 0), fx_seg(50, 0)},
         4},
        {"split square from mid side",
         {fx_seg(0, 50), fx_seg(0, 100), fx_seg(50, 100), fx_seg(100, 100), fx_seg(100, 50), fx_seg(100, 0),
          fx_seg(50, 0), fx_seg(0, 0)},
         5},
        {"two half circles", {fx_curve(100, 0, 0, 0, false), fx_curve(-100, 0, 0, 0, false)}, 1},
        {"sloped runs", {fx_seg(0, 0), fx_seg(10, 20), fx_seg(20, 40), fx_seg(40, 40), fx_seg(40, 0)}, 4},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_poly_struc *poly = fx_poly(c.edges);
        ASSERT_NE(poly, nullptr);
        ASSERT_EQ(mat__poly_merge_edges(&poly), E_OK);
        EXPECT_EQ(nedge_of(poly), c.nedge);
        EXPECT_TRUE(C_LEGAL_POLY(poly));
        mat__poly_free(poly);
    }
    mat_poly_struc *circle = fx_poly({fx_curve(100, 0, 0, 0, false), fx_curve(-100, 0, 0, 0, false)});
    ASSERT_EQ(mat__poly_merge_edges(&circle), E_OK);
    const mat_cont_struc *e = &circle[MAT_CONT_POLY_HDR_NUM];
    EXPECT_EQ(C_TYPE(e), MAT_CONT_TYPE_CURVE);
    EXPECT_TRUE(PT_EQ_INT(e->e.curve.ps, e->e.curve.pe)) << "a full circle";
    mat__poly_free(circle);

    mat_poly_struc *unchecked = nullptr;
    // A polygon with room for 10 edges that was never filled or checked is refused.
    ASSERT_EQ(mat__poly_alloc(10, &unchecked, __FILE__, __LINE__), E_OK);
    EXPECT_EQ(mat__poly_merge_edges(&unchecked), MAT_POLY_STATUS_ARG);
    mat__poly_free(unchecked);
}

/* The merge into a given polygon makes a polygon of segments in which
 * nothing merges in one go, keeping its direction instead of measuring it
 * again: its result equals that of the merge by replacement, islands and
 * holes, with and without merges, and with two vertices at the top height
 * (where the top rule looks further). */
TEST(mat_poly_merge, into_given_polygon_as_by_replacement)
{
    const std::vector<fx_edge> square = fx_segs({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    const std::vector<fx_edge> hole = fx_segs({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const std::vector<fx_edge> split = fx_segs({{0, 0}, {0, 50}, {0, 100}, {100, 100}, {100, 0}});
    const std::vector<fx_edge> bulge = {fx_seg(-100, 0), fx_curve(100, 0, 0, 0, false), fx_seg(100, -50),
                                        fx_seg(-100, -50)};
    const std::vector<fx_edge> low = fx_segs({{0, 0}, {50, -10}, {100, 0}, {50, 80}});
    const std::vector<fx_edge> peaks = fx_segs({{0, 0}, {0, 100}, {10, 50}, {20, 100}, {20, 0}});
    /* two level edges at the top touching at a vertex: the top rule marks it */
    const std::vector<fx_edge> touch =
        fx_segs({{0, 0}, {0, 100}, {100, 100}, {150, 0}, {160, 50}, {100, 100}, {200, 100}});
    std::vector<bool> island;
    for (const std::vector<fx_edge> *edges : {&square, &hole, &split, &bulge, &low, &peaks, &touch}) {
        SCOPED_TRACE(island.size());
        mat_poly_struc *poly = built_by_steps(*edges, 0);
        ASSERT_NE(poly, nullptr);
        ASSERT_EQ(mat__poly_check(poly, 0), E_OK);
        // Header records plus edges: the full record count to copy.
        const int n = nedge_of(poly) + MAT_CONT_POLY_HDR_NUM;
        mat_poly_struc *copy = nullptr, *into = nullptr;
        ASSERT_EQ(mat__poly_alloc(n, &copy, __FILE__, __LINE__), E_OK);
        std::memcpy(copy, poly, sizeof(mat_cont_struc) * (size_t)n);
        // The byte copy carried poly's own room, so the room is reset to what copy was allocated
        // with.
        copy[0].e.poly.nalloc = n;
        ASSERT_EQ(mat__poly_alloc(n, &into, __FILE__, __LINE__), E_OK);
        // The same polygon is merged into a separate result and, through the copy, in place; both
        // must agree field by field.
        ASSERT_EQ(mat__poly_merge_edges_into(poly, &into), E_OK);
        ASSERT_EQ(mat__poly_merge_edges(&copy), E_OK);
        const mat_cont_poly_struc &a = into[0].e.poly, &b = copy[0].e.poly;
        EXPECT_EQ(a.nedge, b.nedge);
        EXPECT_EQ(a.ntop, b.ntop);
        EXPECT_EQ(a.ytop, b.ytop);
        EXPECT_EQ(a.next_isl, b.next_isl);
        EXPECT_EQ(a.flags, b.flags);
        // Records from 1 on, the limits and the edges, compared byte for byte.
        EXPECT_EQ(std::memcmp(&into[1], &copy[1], sizeof(mat_cont_struc) * (size_t)(a.nedge + 1)), 0)
            << "limits and edges";
        island.push_back((a.flags & MAT_POLY_ISLAND) != 0);
        mat__poly_free(into);
        mat__poly_free(copy);
        mat__poly_free(poly);
    }
    ASSERT_EQ(island.size(), 7u);
    // The square's vertices run clockwise and the hole's counter-clockwise.
    EXPECT_NE(island[0], island[1]) << "the square and the hole turn opposite ways";
}

TEST(mat_poly_top, tie_rule)
{
    /* B the upper half circle (top 100), A a horizontal segment touching its top
     * after a segment */
    std::vector<fx_edge> lift = {fx_curve(100, 0, 0, 0, false), fx_seg(-100, 0),   fx_seg(-100, -200),
                                 fx_seg(300, -200),             fx_seg(0, 100),    fx_seg(300, 100)};
    // The curve from (100,0) about (0,0) to (-100,0) peaks at (0,100), where edge 4,
    // (0,100)-(300,100), touches it; with the flag the segment's ends are raised to 101 so edge 4
    // alone holds the top.
    mat_poly_struc *poly = built_by_steps(lift, 1);
    ASSERT_NE(poly, nullptr);
    // ntop equals 4, the index of the raised segment.
    EXPECT_EQ(poly[0].e.poly.ntop, 4);
    EXPECT_EQ(poly[0].e.poly.ytop, 101);
    EXPECT_EQ(C_POLY_LIMITS(poly).y_max, 101);
    EXPECT_EQ(poly[MAT_CONT_POLY_HDR_NUM + 4].e.seg.ps.y, 101);
    EXPECT_EQ(poly[MAT_CONT_POLY_HDR_NUM + 3].e.seg.pe.y, 101);
    EXPECT_EQ(poly[MAT_CONT_POLY_HDR_NUM + 5].e.seg.ps.y, 101);
    EXPECT_EQ(poly[0].e.poly.next_isl, -1);
    mat__poly_free(poly);

    poly = built_by_steps(lift, 0);
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly[0].e.poly.next_isl, -1) << "flag clear";
    EXPECT_EQ(poly[0].e.poly.ytop, 100);
    mat__poly_free(poly);

    /* two horizontal segments meeting at the top: no lift fits */
    std::vector<fx_edge> tie = {fx_seg(0, 0),   fx_seg(0, 100),   fx_seg(100, 100),
                                fx_seg(150, 0), fx_seg(100, 100), fx_seg(200, 100)};
    // Edges 1, (0,100)-(100,100), and 4, (100,100)-(200,100), both lie at y = 100 and share
    // (100,100), so raising either would still meet the other.
    poly = built_by_steps(tie, 1);
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly[0].e.poly.ntop, 1);
    EXPECT_EQ(poly[0].e.poly.next_isl, 1);
    mat__poly_free(poly);

    int answer = -1;
    poly = built_by_steps(tie, 0);
    // With the first edge index below the second the check is refused.
    EXPECT_EQ(mat__poly_top_tie_check(poly, 1, 4, 100, &answer), MAT_POLY_STATUS_ARG);
    ASSERT_EQ(mat__poly_top_tie_check(poly, 4, 1, 100, &answer), E_OK);
    EXPECT_EQ(answer, 0);
    ASSERT_EQ(mat__poly_top_tie_check(poly, 3, 0, 100, &answer), E_OK);
    EXPECT_NE(answer, 0);
    mat__poly_free(poly);
}

namespace {

mat_shape_struc circle_at(int x, int y, int r)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle = {{x, y}, r};
    return s;
}

mat_shape_struc rect_at(int x, int y, int w, int h)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_RECT;
    s.s.rect = {{x, y}, w, h};
    return s;
}

mat_shape_struc square_at(int x, int y, int r)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_SQUARE;
    s.s.square = {{x, y}, r};
    return s;
}

mat_shape_struc line_at(int x1, int y1, int x2, int y2, int r, int cap)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_LINE;
    s.s.line = {{{x1, y1}, {x2, y2}}, MAT_W_MAKE(r, cap)};
    return s;
}

mat_shape_struc seg_at(int x1, int y1, int x2, int y2)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_SEG;
    s.s.seg = {{x1, y1}, {x2, y2}};
    return s;
}

mat_shape_struc point_at(int x, int y)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_POINT;
    s.s.point = {x, y};
    return s;
}

mat_shape_struc dist_box_cont(int x0, int y0, int x1, int y1)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_CONT;
    // The corners are listed clockwise; the caller frees the polygon through dist_release.
    s.s.cont = fx_poly({fx_seg(x0, y0), fx_seg(x0, y1), fx_seg(x1, y1), fx_seg(x1, y0)});
    return s;
}

} // namespace

/* One shape wholly inside another: a negative distance (minus the clearance)
 * the same in both orders, the inclusion saying which lies inside. */
TEST(mat_dist, one_inside_the_other)
{
    // Worked depths: a disc of radius 100 holding the rect has its far corner (10,30) 31.62 from
    // the centre, 100 - 31.62 = 68.38; a disc of radius 1000 holding a box has corners 141.42 from
    // (500,500), 1000 - 141.42 = 858.58; the wide line holding the thin one gives 50 - (10 + 5) =
    // 35.
    struct {
        const char *id;
        mat_shape_struc outer, inner;
        int dist;
    } cases[] = {
        {"rect holds disc", rect_at(0, 0, 200, 100), circle_at(60, 50, 20), -30},
        {"disc holds rect", circle_at(0, 0, 100), rect_at(-10, -10, 20, 40), -69},
        {"disc holds disc", circle_at(0, 0, 100), circle_at(30, 0, 20), -50},
        {"square holds disc", square_at(0, 0, 100), circle_at(50, 0, 10), -40},
        {"rect holds rect", rect_at(0, 0, 200, 100), rect_at(20, 30, 10, 10), -20},
        {"rect holds square", rect_at(0, 0, 200, 100), square_at(100, 50, 10), -40},
        {"disc holds segment", circle_at(0, 0, 100), seg_at(-10, 0, 60, 0), -40},
        {"rect holds segment", rect_at(0, 0, 200, 100), seg_at(20, 50, 150, 50), -20},
        {"line holds point", line_at(0, 0, 0, 100, 10, MAT_CAP_ROUND), point_at(3, 50), -7},
        {"line holds segment", line_at(0, 0, 1000, 0, 50, MAT_CAP_ROUND), seg_at(100, 10, 500, 10), -40},
        {"wide line holds thin line", line_at(0, 0, 1000, 0, 50, MAT_CAP_ROUND),
         line_at(100, 10, 500, 10, 5, MAT_CAP_ROUND), -35},
        {"line holds disc", line_at(0, 0, 1000, 0, 50, MAT_CAP_ROUND), circle_at(500, 0, 20), -30},
        {"rect holds line", rect_at(0, 0, 1000, 200), line_at(100, 100, 500, 100, 10, MAT_CAP_ROUND), -90},
        {"square-capped line holds disc", line_at(0, 0, 1000, 0, 50, MAT_CAP_SQUARE), circle_at(500, 0, 20), -30},
        {"contour holds disc", dist_box_cont(0, 0, 1000, 1000), circle_at(500, 500, 100), -400},
        {"contour holds rect", dist_box_cont(0, 0, 1000, 1000), rect_at(100, 200, 300, 300), -100},
        {"contour holds line", dist_box_cont(0, 0, 1000, 1000), line_at(300, 500, 700, 500, 50, MAT_CAP_ROUND), -250},
        {"contour holds contour", dist_box_cont(0, 0, 1000, 1000), dist_box_cont(100, 200, 900, 800), -100},
        {"disc holds contour", circle_at(500, 500, 1000), dist_box_cont(400, 400, 600, 600), -858},
        {"rect holds contour", rect_at(0, 0, 1000, 1000), dist_box_cont(100, 200, 900, 800), -100},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_dist_struc oi = {}, io = {};
        ASSERT_EQ(mat__dist_shapes(&c.outer, &c.inner, &oi, DIST_MODE_FULL), E_OK);
        ASSERT_EQ(mat__dist_shapes(&c.inner, &c.outer, &io, DIST_MODE_FULL), E_OK);
        EXPECT_NEAR(oi.dist, c.dist, 1);
        EXPECT_EQ(io.dist, oi.dist);
        EXPECT_EQ(oi.inclusion, MAT_DIST_INC_2_IN_1);
        EXPECT_EQ(io.inclusion, MAT_DIST_INC_1_IN_2);
        EXPECT_EQ(oi.intersect, 0);
        EXPECT_LE(boundary_d(c.outer, oi.p1), 2.0);
        EXPECT_LE(boundary_d(c.inner, oi.p2), 2.0);
        mat_dist_struc t = {};
        // Touch-only is asked with the inner shape first; lying inside counts as contact.
        ASSERT_EQ(mat__dist_shapes(&c.inner, &c.outer, &t, DIST_MODE_INT_ONLY), E_OK);
        EXPECT_EQ(t.intersect, 1) << "inside counts as touching";
        dist_release(c.outer);
        dist_release(c.inner);
    }
}

TEST(mat_dist, square_capped_line_frees_its_polygon)
{
    gen_mem_info_struc before = {}, after = {};
    mat_shape_struc diag = line_at(0, 0, 300, 400, 10, MAT_CAP_SQUARE);
    mat_shape_struc bad = line_at(0, 0, 500, 100, 10, MAT_CAP_SQUARE);
    // A negative half width makes the later measurement fail.
    bad.s.line.w = MAT_W_MAKE(-2, MAT_CAP_SQUARE); /* negative half width */
    mat_dist_struc md = {};
    // A first call sets up the module state, so the allocations it keeps are made before the count
    // is taken.
    ASSERT_EQ(mat__dist_shapes(&diag, &diag, &md, DIST_MODE_FULL), E_OK); /* sets up the module state */
    ASSERT_EQ(gen__mem_get_info(&before), E_OK);
    EXPECT_NE(mat__dist_shapes(&diag, &bad, &md, DIST_MODE_NON_INT), E_OK);
    mat_shape_struc p = point_at(1000, 1000);
    ASSERT_EQ(mat__dist_shapes(&diag, &p, &md, DIST_MODE_FULL), E_OK);
    ASSERT_EQ(gen__mem_get_info(&after), E_OK);
    // Equal counts show the failed call kept none of its allocations, the polygon built for the
    // square-capped line included.
    EXPECT_EQ(after.alloc_num, before.alloc_num);
}

namespace {

/* One square island (side 40,000) with a 20 x 20 grid of square holes of side 500
 * at 100 + 1000 k, in indexed island/hole form. */
mat_cont_struc *island_with_hole_grid()
{
    std::vector<mat_poly_struc *> polys = {
        fx_poly({fx_seg(0, 0), fx_seg(0, 40000), fx_seg(40000, 40000), fx_seg(40000, 0)})};
    for (int i = 0; i < 400; i++) {
        // i % 20 is the column and i / 20 the row; hole k spans 100 + 1000k to 600 + 1000k, well
        // inside the island's 0..40000.
        int x = 100 + (i % 20) * 1000, y = 100 + (i / 20) * 1000;
        // Hole vertices run counter-clockwise, opposite to the island's.
        polys.push_back(fx_poly({fx_seg(x, y), fx_seg(x + 500, y), fx_seg(x + 500, y + 500), fx_seg(x, y + 500)}));
    }
    mat_cont_struc *cont = fx_cont(polys);
    if (cont == nullptr || mat__cont_to_inh(&cont) != E_OK)
        return nullptr;
    return cont;
}

} // namespace

/* Shapes against a contour with a hole grid index: holes near the shape decide. */
TEST(mat_dist, indexed_island_with_holes)
{
    mat_cont_struc *cont = island_with_hole_grid();
    ASSERT_NE(cont, nullptr);
    unsigned char indexed = 0;
    ASSERT_EQ(mat__cont_is_ind_inh(cont, &indexed), E_OK);
    ASSERT_EQ(indexed, 1);
    mat_shape_struc sc = {};
    sc.type = MAT_SHAPE_CONT;
    sc.s.cont = cont;
    // (5300,5300) sits in hole 5 (5100..5600), 200 from its left and bottom; (5800,5300) is in the
    // material, 200 from hole 5 and from hole 6 at 6100; the contour corner (5700,5700) is 141.42
    // from hole 5's corner (5600,5600).
    struct {
        const char *id;
        mat_shape_struc other;
        int dist, inclusion, intersect;
    } cases[] = {
        {"point in a hole", point_at(5300, 5300), 200, 0, 0},
        {"point in the material", point_at(5800, 5300), -200, 1, 0},
        {"point far off", point_at(50000, 20000), 10000, 0, 0},
        {"disc in a hole", circle_at(5350, 5350, 100), 150, 0, 0},
        {"disc in the material", circle_at(5800, 5350, 100), -100, 1, 0},
        {"disc over a hole", circle_at(5350, 5350, 1000), 0, 0, 1},
        {"disc across a hole's edge", circle_at(5100, 5350, 50), 0, 0, 1},
        {"contour in a hole", dist_box_cont(5200, 5200, 5400, 5400), 100, 0, 0},
        {"contour in the material", dist_box_cont(5700, 5700, 5800, 5800), -141, 1, 0},
        {"contour around a hole", dist_box_cont(5000, 5000, 5700, 5700), 0, 0, 1},
        {"contour across a hole's edge", dist_box_cont(5000, 5200, 5200, 5400), 0, 0, 1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        for (int order = 0; order < 2; order++) {
            mat_dist_struc md = {};
            ASSERT_EQ(order == 0 ? mat__dist_shapes(&c.other, &sc, &md, DIST_MODE_FULL)
                                 : mat__dist_shapes(&sc, &c.other, &md, DIST_MODE_FULL),
                      E_OK);
            EXPECT_EQ(md.dist, c.dist) << "order " << order;
            EXPECT_EQ(md.inclusion, order == 0 ? c.inclusion : -c.inclusion) << "order " << order;
            EXPECT_EQ(md.intersect, c.intersect) << "order " << order;
            mat_dist_struc t = {};
            // Touch-only always puts the other shape first; it touches wherever the full distance
            // is 0 or below.
            ASSERT_EQ(mat__dist_shapes(&c.other, &sc, &t, DIST_MODE_INT_ONLY), E_OK);
            EXPECT_EQ(t.intersect, c.dist <= 0 ? 1 : 0) << "touch only";
        }
        dist_release(c.other);
    }
    mat__cont_free(cont);
}

namespace {

mat_shape_struc ring_at(int r, int half_width)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_ARC;
    // Equal start and end make a full circle of radius r about the origin.
    s.s.arc = {{{r, 0}, {r, 0}, {0, 0}, 0u}, MAT_W_MAKE(half_width, MAT_CAP_ROUND)};
    return s;
}

} // namespace

/* Arcs that close into rings, and arcs without width. */
TEST(mat_dist, rings_and_thin_arcs)
{
    mat_shape_struc thin = {};
    thin.type = MAT_SHAPE_ARC;
    // A half circle from (1000,0) to (-1000,0) through (0,1000); its width is the raw 1, and
    // (0,1200) is 200 above its top.
    thin.s.arc = {{{1000, 0}, {-1000, 0}, {0, 0}, 0u}, 1};
    // The ring of radius 1000 and half width 50 spans 950 to 1050: a disc of radius 100 at its
    // centre is 850 from it and the rectangle's corners at 141.42 give 809; rings at 1000 and 1080
    // overlap (1030 < 1050), while 1000 and 1200 leave 1150 - 1050 = 100.
    struct {
        const char *id;
        mat_shape_struc a, b;
        int dist, inclusion, intersect;
    } cases[] = {
        {"disc in a ring's hole", ring_at(1000, 50), circle_at(0, 0, 100), 850, 0, 0},
        {"disc in a ring's band", ring_at(1000, 50), circle_at(1000, 0, 20), -30, -1, 0},
        {"point in a ring's hole", ring_at(1000, 50), point_at(0, 0), 950, 0, 0},
        {"rect in a ring's hole", ring_at(1000, 50), rect_at(-100, -100, 200, 200), 809, 0, 0},
        {"overlapping concentric rings", ring_at(1000, 50), ring_at(1080, 50), 0, 0, 1},
        {"separate concentric rings", ring_at(1000, 50), ring_at(1200, 50), 100, 0, 0},
        {"arc without width is its curve", thin, point_at(0, 1200), 200, 0, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_dist_struc ab = {}, ba = {};
        ASSERT_EQ(mat__dist_shapes(&c.a, &c.b, &ab, DIST_MODE_FULL), E_OK);
        ASSERT_EQ(mat__dist_shapes(&c.b, &c.a, &ba, DIST_MODE_FULL), E_OK);
        EXPECT_NEAR(ab.dist, c.dist, 1);
        EXPECT_EQ(ba.dist, ab.dist);
        EXPECT_EQ(ab.inclusion, c.inclusion);
        EXPECT_EQ(ba.inclusion, -c.inclusion);
        EXPECT_EQ(ab.intersect, c.intersect);
    }
}

/* The touch-only answers agree with the full measurement wherever the shapes are
 * clearly apart or clearly overlapping (seeded random pairs). */
TEST(mat_dist, touch_only_agrees_with_full)
{
    unsigned seed = 12345;
    // A linear congruential step with a fixed seed; the low 8 bits are dropped before the modulus.
    auto rnd = [&seed](int lo, int hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (int)((seed >> 8) % (unsigned)(hi - lo + 1));
    };
    auto random_shape = [&](int type) {
        int x = rnd(-500, 500), y = rnd(-500, 500);
        switch (type) {
        case MAT_SHAPE_SEG: return seg_at(x, y, x + rnd(-300, 300), y + rnd(-300, 300));
        case MAT_SHAPE_LINE:
            // rnd(0,1) is 0 about half the time, which makes the line vertical.
            return line_at(x, y, x + rnd(-300, 300) * rnd(0, 1), y + rnd(-300, 300), rnd(1, 80),
                           rnd(0, 1) ? MAT_CAP_SQUARE : MAT_CAP_ROUND);
        case MAT_SHAPE_CIRCLE: return circle_at(x, y, rnd(1, 150));
        case MAT_SHAPE_SQUARE: return square_at(x, y, rnd(1, 150));
        case MAT_SHAPE_RECT: return rect_at(x, y, rnd(1, 300), rnd(1, 300));
        default: return point_at(x, y);
        }
    };
    const int pairs[][2] = {{MAT_SHAPE_LINE, MAT_SHAPE_LINE},     {MAT_SHAPE_SEG, MAT_SHAPE_LINE},
                            {MAT_SHAPE_CIRCLE, MAT_SHAPE_CIRCLE}, {MAT_SHAPE_SEG, MAT_SHAPE_CIRCLE},
                            {MAT_SHAPE_LINE, MAT_SHAPE_CIRCLE},   {MAT_SHAPE_SQUARE, MAT_SHAPE_SQUARE},
                            {MAT_SHAPE_SEG, MAT_SHAPE_SQUARE},    {MAT_SHAPE_LINE, MAT_SHAPE_SQUARE},
                            {MAT_SHAPE_SQUARE, MAT_SHAPE_CIRCLE}, {MAT_SHAPE_LINE, MAT_SHAPE_RECT},
                            {MAT_SHAPE_RECT, MAT_SHAPE_CIRCLE},   {MAT_SHAPE_SEG, MAT_SHAPE_RECT}};
    for (auto &pr : pairs) {
        for (int k = 0; k < 1000; k++) {
            mat_shape_struc a = random_shape(pr[0]), b = random_shape(pr[1]);
            mat_dist_struc full = {}, touch = {};
            ASSERT_EQ(mat__dist_shapes(&a, &b, &full, DIST_MODE_FULL), E_OK);
            ASSERT_EQ(mat__dist_shapes(&a, &b, &touch, DIST_MODE_INT_ONLY), E_OK);
            // Pairs within 2 units of contact are skipped, where rounding may tip the answer
            // either way.
            if (std::abs(full.dist) <= 2)
                continue;
            SCOPED_TRACE(tname(pr[0]) + "-" + tname(pr[1]) + " case " + std::to_string(k));
            // Touch-only must report contact exactly when the full measure finds an intersection
            // or a negative distance.
            EXPECT_EQ(touch.intersect, full.dist < 0 || full.intersect ? 1 : 0)
                << "full dist " << full.dist;
        }
    }
}

/* Seeded random shapes of every type: the measurement succeeds in both orders
 * with the same distance, the inclusion negated and the points on their shapes. */
TEST(mat_dist, random_pairs_both_orders)
{
    unsigned seed = 777;
    auto rnd = [&seed](int lo, int hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (int)((seed >> 8) % (unsigned)(hi - lo + 1));
    };
    auto random_shape = [&](int type) {
        int x = rnd(-3000, 3000), y = rnd(-3000, 3000);
        mat_shape_struc s = {};
        switch (type) {
        case MAT_SHAPE_POINT: return point_at(x, y);
        case MAT_SHAPE_SEG: return seg_at(x, y, x + rnd(-2000, 2000), y + rnd(-2000, 2000));
        case MAT_SHAPE_CURVE:
        case MAT_SHAPE_ARC: {
            int r = rnd(400, 2000);
            // Curves sweep 10 to 350 degrees counter-clockwise about (x,y) with radius 400 to
            // 2000.
            double a0 = rnd(0, 359) * PI / 180, a1 = a0 + rnd(10, 350) * PI / 180;
            s.type = type;
            s.s.arc.curve = {{x + (int)std::lround(r * std::cos(a0)), y + (int)std::lround(r * std::sin(a0))},
                             {x + (int)std::lround(r * std::cos(a1)), y + (int)std::lround(r * std::sin(a1))},
                             {x, y},
                             0u};
            s.s.arc.w = MAT_W_MAKE(rnd(5, 100), MAT_CAP_ROUND);
            // An arc whose ends lie within 500 of each other in both axes has its end moved
            // opposite the start across the centre, making a half circle.
            if (type == MAT_SHAPE_ARC && std::abs(s.s.arc.curve.ps.x - s.s.arc.curve.pe.x) < 500 &&
                std::abs(s.s.arc.curve.ps.y - s.s.arc.curve.pe.y) < 500)
                s.s.arc.curve.pe = {x - (s.s.arc.curve.ps.x - x), y - (s.s.arc.curve.ps.y - y)};
            return s; /* arcs with ends closer than 500 in x and y have a one-disc outline */
        }
        case MAT_SHAPE_LINE:
            return line_at(x, y, x + rnd(-2000, 2000), y + rnd(-2000, 2000), rnd(1, 300),
                           rnd(0, 3) == 0 ? MAT_CAP_SQUARE : MAT_CAP_ROUND);
        case MAT_SHAPE_CIRCLE: return circle_at(x, y, rnd(1, 1500));
        case MAT_SHAPE_SQUARE: return square_at(x, y, rnd(1, 1500));
        case MAT_SHAPE_RECT: return rect_at(x, y, rnd(1, 3000), rnd(1, 3000));
        default: {
            int r = rnd(300, 2000);
            // Any other type, here the contour, becomes a box with sides of 300 to 2000 starting
            // at (x,y).
            return dist_box_cont(x, y, x + r, y + rnd(300, 2000));
        }
        }
    };
    for (int i = 0; i < 9; i++)
        for (int j = i; j < 9; j++)
            for (int k = 0; k < 150; k++) {
                mat_shape_struc a = random_shape(TYPES[i]), b = random_shape(TYPES[j]);
                SCOPED_TRACE(tname(TYPES[i]) + "-" + tname(TYPES[j]) + " case " + std::to_string(k));
                mat_dist_struc ab = {}, ba = {};
                ASSERT_EQ(mat__dist_shapes(&a, &b, &ab, DIST_MODE_FULL), E_OK);
                ASSERT_EQ(mat__dist_shapes(&b, &a, &ba, DIST_MODE_FULL), E_OK);
                // Up to 2 units may separate the two orders' distances for rounding.
                EXPECT_NEAR(ab.dist, ba.dist, 2);
                EXPECT_EQ(ab.inclusion, -ba.inclusion);
                EXPECT_EQ(ab.intersect, ba.intersect);
                // Points are checked only for a clear gap, where p1 and p2 must span the distance.
                if (ab.dist > 2) {
                    EXPECT_LE(boundary_d(a, ab.p1), 3.0);
                    EXPECT_LE(boundary_d(b, ab.p2), 3.0);
                    EXPECT_NEAR(std::hypot(ab.p1.x - ab.p2.x, ab.p1.y - ab.p2.y), ab.dist, 2.0);
                }
                dist_release(a);
                dist_release(b);
            }
}
