/* An island stretched by separate amounts in x and y, its curves cut at their
 * extreme points and re-fitted as arcs, and the projection of a double point
 * onto a segment. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../gen/gen_report_capture.h"
#include "mat.h"
#include "mat_counting_heap.h"
#include "mat_poly_fixture.h"

namespace
{

/* The 1000 x 1000 square about (0, 0), clockwise from its lower-left corner. */
mat_poly_struc *square1000()
{
    // Its limits are (-500, -500)-(500, 500), so a stretch of d per side about its centre gives
    // limits of 500 + d.
    return fx_poly(fx_segs({{-500, -500}, {-500, 500}, {500, 500}, {500, -500}}));
}

/* A full circle of radius r about (cx, cy) starting at its rightmost point. */
mat_poly_struc *circle_from_right(int cx, int cy, int r, bool cw)
{
    return fx_poly({fx_curve(cx + r, cy, cx, cy, cw)});
}

// Holds one resize call's status and output container. The destructor frees whatever output the
// call left, so an ASSERT that returns early still releases it.
struct resize_run {
    int status = -1;
    mat_cont_struc *out = nullptr;
    ~resize_run() { mat__cont_free(out); }
    // Returns the first polygon of the output, or nullptr when there is no output, the output
    // fails C_LEGAL_CONT, or the lookup does not return E_OK. The tests never free this polygon
    // themselves; only out is freed, by the destructor.
    mat_poly_struc *poly() const
    {
        mat_poly_struc *p = nullptr;
        if (out == nullptr || !C_LEGAL_CONT(out) || mat__cont_first_poly(out, &p) != E_OK)
            return nullptr;
        return p;
    }
};

// A polygon is laid out as MAT_CONT_POLY_HDR_NUM header records followed by C_POLY_NEDGE(p) edge
// records. This copies just the edges, in order.
std::vector<mat_cont_struc> vec_resize_edges_of(const mat_poly_struc *p)
{
    return std::vector<mat_cont_struc>(p + MAT_CONT_POLY_HDR_NUM, p + MAT_CONT_POLY_HDR_NUM + C_POLY_NEDGE(p));
}

// Counts the edges whose C_TYPE equals type, for example MAT_CONT_TYPE_SEG or MAT_CONT_TYPE_CURVE.
int vec_resize_count_type(const mat_poly_struc *p, int type)
{
    int n = 0;
    for (const mat_cont_struc &e : vec_resize_edges_of(p))
        n += C_TYPE(&e) == type ? 1 : 0;
    return n;
}

/* Distance of a point from the ellipse x^2/a^2 + y^2/b^2 = 1: a coarse search
 * for the nearest parameter, then a ternary search around it. */
double ellipse_dist(double x, double y, double a, double b)
{
    // Distance from (x, y) to the ellipse point at parameter t.
    auto d = [&](double t) { return std::hypot(x - a * std::cos(t), y - b * std::sin(t)); };
    // The coarse scan samples every 2π/2000 ≈ 0.00314 rad and keeps the first sample with the
    // smallest distance.
    const int n = 2000;
    double best_t = 0;
    for (int i = 1; i < n; i++)
        if (d(2 * M_PI * i / n) < d(best_t))
            best_t = 2 * M_PI * i / n;
    // The bracket is one sample step on either side of the best sample, so the ternary search
    // refines only the coarse minimum.
    double lo = best_t - 2 * M_PI / n, hi = best_t + 2 * M_PI / n;
    // Each pass keeps two thirds of the bracket. After 100 passes its width is about (2/3)^100 ≈
    // 2.5e-18 of the starting 0.0063 rad.
    for (int k = 0; k < 100; k++) {
        double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (d(m1) < d(m2))
            hi = m2;
        else
            lo = m1;
    }
    return d((lo + hi) / 2);
}

/* A polygon's records without its room count, to compare copies. */
std::vector<mat_cont_struc> vec_resize_records(const mat_poly_struc *p)
{
    // The header record and all edge records.
    std::vector<mat_cont_struc> r(p, p + C_POLY_NEDGE(p) + MAT_CONT_POLY_HDR_NUM);
    // The room count can differ between polygons with equal contents, so it is zeroed before byte
    // comparison.
    r[0].e.poly.nalloc = 0;
    return r;
}

} // namespace

TEST(mat_vec_resize, stretches_of_a_square_about_its_centre)
{
    mat_poly_struc *sq = square1000();
    ASSERT_NE(sq, nullptr);
    // A snapshot of the input, checked again at the end to show that no stretch altered it.
    std::vector<mat_cont_struc> original = vec_resize_records(sq);

    {
        SCOPED_TRACE("below 100: an exact copy");
        resize_run r;
        // Both amounts are below 100, so the trace expects an exact copy. It must still be a
        // separate container, not the input itself.
        r.status = mat__vec_poly_resize_xy(sq, 50, 99, &r.out);
        ASSERT_EQ(r.status, E_OK);
        ASSERT_NE(r.out, nullptr);
        EXPECT_NE(r.out, sq);
        ASSERT_TRUE(C_LEGAL_POLY(r.out));
        EXPECT_EQ(std::memcmp(vec_resize_records(r.out).data(), original.data(), sizeof(mat_cont_struc) * original.size()), 0);
    }
    {
        SCOPED_TRACE("shrunk past its half width: nothing");
        resize_run r;
        // Each side moves in by 600 while the half width is only 500. The result is E_OK with no
        // output, so an empty result is not an error.
        r.status = mat__vec_poly_resize_xy(sq, -600, -600, &r.out);
        EXPECT_EQ(r.status, E_OK);
        EXPECT_EQ(r.out, nullptr);
    }
    struct box_case {
        const char *id;
        double dx, dy;
        mat_limits_struc box;
    };
    // dx and dy move each side about the centre. For example, -400 takes the half width from 500
    // to 100, giving x from -100 to 100. In "both ways", 250 and -150 give ±750 and ±350.
    const box_case cases[] = {
        {"narrowed by 400", -400, 0, {-100, -500, 100, 500}},
        {"widened by 300", 300, 0, {-800, -500, 800, 500}},
        {"both ways", 250, -150, {-750, -350, 750, 350}},
    };
    for (const box_case &c : cases) {
        SCOPED_TRACE(c.id);
        resize_run r;
        r.status = mat__vec_poly_resize_xy(sq, c.dx, c.dy, &r.out);
        ASSERT_EQ(r.status, E_OK);
        mat_poly_struc *p = r.poly();
        ASSERT_NE(p, nullptr);
        // Straight edges stay four segments with no added curves, and the result stays an island.
        EXPECT_EQ(C_POLY_NEDGE(p), 4);
        EXPECT_EQ(vec_resize_count_type(p, MAT_CONT_TYPE_SEG), 4);
        EXPECT_TRUE(C_POLY_ISLAND(p));
        // The limits must match exactly, with no rounding slack for segments.
        const mat_limits_struc &l = C_POLY_LIMITS(p);
        EXPECT_EQ(l.x_min, c.box.x_min);
        EXPECT_EQ(l.y_min, c.box.y_min);
        EXPECT_EQ(l.x_max, c.box.x_max);
        EXPECT_EQ(l.y_max, c.box.y_max);
    }
    /* the input is never touched */
    EXPECT_EQ(std::memcmp(vec_resize_records(sq).data(), original.data(), sizeof(mat_cont_struc) * original.size()), 0);
    mat__poly_free(sq);
}

TEST(mat_vec_resize, about_an_off_centre_point_the_far_side_moves_by_the_full_amount)
{
    /* the square (0, 0)-(1000, 1000) about (250, 500): the right side is 750 away */
    mat_poly_struc *sq = fx_poly(fx_segs({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}));
    ASSERT_NE(sq, nullptr);
    mat_point_struc c = {250, 500};
    resize_run r;
    // Each side moves in proportion to its distance from c, and the farther side takes the full
    // amount. The right side is 750 away, so it moves 300, from 1000 to 1300.
    r.status = mat__vec_poly_resize_xy_at(sq, 300, 0, &c, &r.out);
    ASSERT_EQ(r.status, E_OK);
    mat_poly_struc *p = r.poly();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(C_POLY_LIMITS(p).x_max, 1300);
    EXPECT_EQ(C_POLY_LIMITS(p).x_min, -100); /* 250 away from the centre: 250 / 750 of 300 */
    mat__poly_free(sq);
}

TEST(mat_vec_resize, a_stretched_circle_stays_within_200_of_its_ellipse)
{
    struct ell_case {
        const char *id;
        int r;
        double dx, dy;
        bool cw;
    };
    // The semi-axes are r + dx and r + dy. For example, "flatter and wider" gives a = 350000 and b
    // = 120000.
    const ell_case cases[] = {
        {"wider, clockwise", 100000, 60000, 0, true},
        {"wider, counter-clockwise start", 100000, 60000, 0, false},
        {"flatter and wider", 200000, 150000, -80000, true},
        {"both grown a lot", 50000, 300000, 250000, true},
    };
    for (const ell_case &c : cases) {
        SCOPED_TRACE(c.id);
        mat_poly_struc *circle = circle_from_right(0, 0, c.r, c.cw);
        ASSERT_NE(circle, nullptr);
        // Resizing refuses holes, as a later test shows. A fixture circle that does not come out
        // as an island is therefore reversed first.
        if (!C_POLY_ISLAND(circle)) {
            ASSERT_EQ(mat__poly_reverse(circle), E_OK);
        }
        resize_run r;
        r.status = mat__vec_poly_resize_xy(circle, c.dx, c.dy, &r.out);
        ASSERT_EQ(r.status, E_OK);
        mat_poly_struc *p = r.poly();
        ASSERT_NE(p, nullptr);
        double a = c.r + c.dx, b = c.r + c.dy;
        const mat_limits_struc &l = C_POLY_LIMITS(p);
        // The x extremes must be within 2, while the y extremes get 210.
        EXPECT_NEAR(l.x_max, a, 2);
        EXPECT_NEAR(l.x_min, -a, 2);
        EXPECT_NEAR(l.y_max, b, 210);
        EXPECT_NEAR(l.y_min, -b, 210);
        double area = 0;
        ASSERT_EQ(mat__poly_area(p, &area), E_OK);
        // Ramanujan's approximation of the ellipse perimeter. The area tolerance of 200 ×
        // perimeter amounts to a band 200 wide along the whole boundary.
        double perimeter = M_PI * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
        EXPECT_NEAR(area, M_PI * a * b, 200 * perimeter);
        /* every vertex on the ellipse (a split point of the circle is rounded
         * before it is mapped), every arc's middle within the deviation */
        double vertex_tol = 2.0 + std::max(a, b) / c.r / 2;
        for (const mat_cont_struc &e : vec_resize_edges_of(p)) {
            EXPECT_LE(ellipse_dist(e.e.seg.ps.x, e.e.seg.ps.y, a, b), vertex_tol);
            if (C_TYPE(&e) != MAT_CONT_TYPE_CURVE)
                continue;
            mat_curve_struc cv = e.e.curve;
            double w = 0, ang = 0, sweep = 0;
            // The call yields w, a start angle and a sweep. Here w is halved to the radius, and
            // the arc's middle lies at the start angle plus half the sweep.
            ASSERT_EQ(mat__trans_curve_angles(0, &cv, &w, &ang, &sweep), E_OK);
            double m = ang + sweep / 2;
            double mx = cv.pc.x + w / 2 * std::cos(m), my = cv.pc.y + w / 2 * std::sin(m);
            EXPECT_LE(ellipse_dist(mx, my, a, b), 200.0 + 2);
        }
        mat__poly_free(circle);
    }
}

TEST(mat_vec_resize, clockwise_and_counter_clockwise_curves_are_cut_into_as_many_pieces)
{
    /* a half disc, its curve clockwise over the top, and a block with the same
     * half disc bitten out of its bottom, its curve counter-clockwise; stretched
     * about (0, 0) in x only, both curves become the same half ellipse */
    const int R = 100000;
    // A curve runs clockwise from (-R, 0) about the origin over the top, and a segment closes the
    // shape.
    mat_poly_struc *disc = fx_poly({fx_curve(-R, 0, 0, 0, true), fx_seg(R, 0)});
    mat_poly_struc *bite =
        fx_poly({fx_seg(-R, 0), fx_seg(-R, 2 * R), fx_seg(R, 2 * R), fx_curve(R, 0, 0, 0, false)});
    ASSERT_NE(disc, nullptr);
    ASSERT_NE(bite, nullptr);
    ASSERT_TRUE(C_POLY_ISLAND(disc));
    ASSERT_TRUE(C_POLY_ISLAND(bite));
    mat_point_struc c = {0, 0};
    resize_run rd, rb;
    ASSERT_EQ(mat__vec_poly_resize_xy_at(disc, 150000, 0, &c, &rd.out), E_OK);
    ASSERT_EQ(mat__vec_poly_resize_xy_at(bite, 150000, 0, &c, &rb.out), E_OK);
    mat_poly_struc *pd = rd.poly(), *pb = rb.poly();
    ASSERT_NE(pd, nullptr);
    ASSERT_NE(pb, nullptr);
    // Subtracting the straight edges (one in the disc, three in the bite) leaves the number of
    // curve pieces. More than two means the stretch cut the curve beyond its extreme point.
    int pieces_disc = C_POLY_NEDGE(pd) - 1, pieces_bite = C_POLY_NEDGE(pb) - 3;
    EXPECT_GT(pieces_disc, 2);
    EXPECT_EQ(pieces_disc, pieces_bite);
    EXPECT_EQ(vec_resize_count_type(pd, MAT_CONT_TYPE_CURVE), vec_resize_count_type(pb, MAT_CONT_TYPE_CURVE));
    mat__poly_free(disc);
    mat__poly_free(bite);
}

TEST(mat_vec_resize, a_curve_of_radius_below_10_becomes_a_segment_between_its_mapped_ends)
{
    /* the top right corner rounded with radius 5; the top side is edge 0 */
    mat_poly_struc *p = fx_poly({fx_seg(0, 100), fx_curve(95, 100, 95, 95, true), fx_seg(100, 95), fx_seg(100, 0),
                                 fx_seg(0, 0)});
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(C_POLY_ISLAND(p));
    resize_run r;
    // Stretching by 1000 about the centre of the 0..100 box moves the sides to -1000 and 1100.
    r.status = mat__vec_poly_resize_xy(p, 1000, 1000, &r.out);
    ASSERT_EQ(r.status, E_OK);
    mat_poly_struc *q = r.poly();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(vec_resize_count_type(q, MAT_CONT_TYPE_CURVE), 0);
    // Five edges means the small curve was replaced by a single segment, not dropped.
    EXPECT_EQ(C_POLY_NEDGE(q), 5);
    const mat_limits_struc &l = C_POLY_LIMITS(q);
    EXPECT_EQ(l.x_min, -1000);
    EXPECT_EQ(l.x_max, 1100);
    mat__poly_free(p);
}

TEST(mat_vec_resize, a_hole_or_a_broken_argument_is_refused)
{
    mat_poly_struc *sq = square1000();
    ASSERT_NE(sq, nullptr);
    // Reversing turns the island into a hole, which the resize must refuse.
    ASSERT_EQ(mat__poly_reverse(sq), E_OK);
    ASSERT_FALSE(C_POLY_ISLAND(sq));
    // Collects the text of reported failed conditions so the test can check which condition fired.
    report_capture cap;
    // Preset to a non-null value, so the test can see that the refusal clears the output.
    mat_cont_struc *out = (mat_cont_struc *)sq;
    EXPECT_EQ(mat__vec_poly_resize_xy(sq, 300, 300, &out), MAT_VEC_STATUS_ARG);
    EXPECT_TRUE(cap.has("(C_POLY_ISLAND(poly))"));
    EXPECT_EQ(out, nullptr);
    mat_point_struc c = {0, 0};
    EXPECT_EQ(mat__vec_poly_resize_xy_at(sq, 300, 300, &c, &out), MAT_VEC_STATUS_ARG);
    // A null polygon and a null output pointer are refused as well.
    EXPECT_EQ(mat__vec_poly_resize_xy(nullptr, 300, 300, &out), MAT_VEC_STATUS_ARG);
    EXPECT_EQ(mat__vec_poly_resize_xy(sq, 300, 300, nullptr), MAT_VEC_STATUS_ARG);
    mat__poly_free(sq);
}

TEST(mat_vec_resize, a_full_circle_from_its_rightmost_point_is_cut_into_four_quarters_from_the_top)
{
    for (bool cw : {true, false}) {
        SCOPED_TRACE(cw ? "clockwise" : "counter-clockwise");
        mat_poly_struc *p = circle_from_right(1000, 2000, 5000, cw);
        ASSERT_NE(p, nullptr);
        mat_point_struc c = {1000, 2000};
        // The call receives the address of p, so the polygon freed afterwards is whatever p holds
        // after the call.
        ASSERT_EQ(mat__vec_poly_split_curves(&p, &c), E_OK);
        ASSERT_EQ(C_POLY_NEDGE(p), 4);
        EXPECT_EQ(vec_resize_count_type(p, MAT_CONT_TYPE_CURVE), 4);
        std::vector<mat_cont_struc> e = vec_resize_edges_of(p);
        // The first piece starts at the top, cy + r = 7000, not at the rightmost start point.
        EXPECT_EQ(e[0].e.curve.ps.x, 1000); /* the top */
        EXPECT_EQ(e[0].e.curve.ps.y, 7000);
        for (const mat_cont_struc &q : e) {
            EXPECT_EQ(q.e.curve.pc.x, 1000);
            EXPECT_EQ(q.e.curve.pc.y, 2000);
            EXPECT_EQ(MAT_CURVE_IS_CW(q.e.curve), cw);
            // Each quarter joins two neighbouring axis points, so it spans exactly r = 5000 in
            // both x and y.
            EXPECT_EQ(std::abs(q.e.curve.ps.x - q.e.curve.pe.x), 5000);
            EXPECT_EQ(std::abs(q.e.curve.ps.y - q.e.curve.pe.y), 5000);
        }
        mat__poly_free(p);
    }
}

TEST(mat_vec_resize, split_points_near_a_curve_end_and_on_the_centre_lines)
{
    // Must be undone by mat__vec_tol_reset at the end, or later tests would run with this
    // tolerance.
    mat__vec_tol_set(10); /* pieces of a 10-unit chord stay curves */
    /* a circular segment over the top: clockwise from (-1000, 0) to a point d
     * past the top, closed by its chord */
    struct split_case {
        const char *id;
        int end_x;
        mat_point_struc centre;
        int nedge;
    };
    // The centre (0, -5000) lies below the arc, so only its vertical line x = 0 meets the arc, at
    // the top. A centre at x = -500 adds a crossing at x = -500.
    const split_case cases[] = {
        {"top 8 units before the end: dropped", 8, {0, -5000}, 2},
        {"top 10 units before the end: kept", 10, {0, -5000}, 3},
        {"a vertical centre line through it adds one point", 10, {-500, -5000}, 4},
    };
    for (const split_case &c : cases) {
        SCOPED_TRACE(c.id);
        // Rounding puts the end on y = 1000. For end_x = 8, √999936 ≈ 999.97 rounds to 1000, so
        // the top (0, 1000) lies exactly end_x units before the end.
        int end_y = (int)std::lround(std::sqrt(1000.0 * 1000.0 - (double)c.end_x * c.end_x));
        mat_poly_struc *p = fx_poly({fx_curve(-1000, 0, 0, 0, true), fx_seg(c.end_x, end_y)});
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(mat__vec_poly_split_curves(&p, &c.centre), E_OK);
        EXPECT_EQ(C_POLY_NEDGE(p), c.nedge);
        // Only the chord is a segment; every split piece stays a curve.
        EXPECT_EQ(vec_resize_count_type(p, MAT_CONT_TYPE_SEG), 1);
        mat__poly_free(p);
    }
    mat__vec_tol_reset();
}

TEST(mat_vec_resize, a_curve_with_an_end_at_its_centre_gets_no_split_point_and_the_stretch_goes_on)
{
    /* a tiny curve of radius 1 in the right side of a square */
    mat_poly_struc *p = fx_poly({fx_seg(0, 0), fx_seg(0, 1000), fx_seg(1000, 1000), fx_curve(1000, 500, 1000, 499, true),
                                 fx_seg(1000, 498), fx_seg(1000, 0)});
    ASSERT_NE(p, nullptr);
    report_capture cap;
    resize_run r;
    r.status = mat__vec_poly_resize_xy(p, 500, 500, &r.out);
    // The failed condition is reported, but the stretch still returns E_OK and produces a result.
    EXPECT_EQ(r.status, E_OK);
    EXPECT_TRUE(cap.has("(ABS(dx) > 1 || ABS(dy) > 1)"));
    mat_poly_struc *q = r.poly();
    ASSERT_NE(q, nullptr);
    EXPECT_NEAR(C_POLY_LIMITS(q).x_max, 1500, 2);
    EXPECT_EQ(C_POLY_LIMITS(q).y_max, 1500);
    mat__poly_free(p);
}

TEST(mat_vec_resize, projection_of_a_double_point_onto_a_segment)
{
    struct proj_case {
        mat_dpoint_struc pt;
        mat_dpoint_struc foot;
        unsigned char inside;
    };
    // The segment runs from (0, 0) to (10, 0). Feet 0.5 before or 0.9 past an end are moved onto
    // that end and count as inside. Feet 2 or more past an end stay on the extended line and count
    // as outside, and fractional feet such as 7.25 are kept.
    const proj_case cases[] = {
        {{5, 0.5}, {5, 0}, 1},      {{12, 3}, {12, 0}, 0},     {{0.5, 0.5}, {0, 0}, 1},
        {{10.9, -1}, {10, 0}, 1},   {{-3, -4}, {-3, 0}, 0},    {{7.25, 100}, {7.25, 0}, 1},
    };
    mat_seg_struc seg = {{0, 0}, {10, 0}};
    for (const proj_case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pt.x << ", " << c.pt.y);
        // Sentinel values, so the test can see that both outputs are written.
        mat_dpoint_struc foot = {-1, -1};
        unsigned char inside = 9;
        ASSERT_EQ(mat__vec_seg_project_dpoint(&c.pt, &seg, &foot, &inside), E_OK);
        EXPECT_DOUBLE_EQ(foot.x, c.foot.x);
        EXPECT_DOUBLE_EQ(foot.y, c.foot.y);
        EXPECT_EQ(inside, c.inside);
    }
    /* a slanted segment: the foot in doubles */
    mat_seg_struc slant = {{0, 0}, {10, 10}};
    // The perpendicular from (10, 0) to the line y = x meets it at (5, 5), halfway along.
    mat_dpoint_struc pt = {10, 0}, foot;
    unsigned char inside = 0;
    ASSERT_EQ(mat__vec_seg_project_dpoint(&pt, &slant, &foot, &inside), E_OK);
    EXPECT_NEAR(foot.x, 5, 1e-9);
    EXPECT_NEAR(foot.y, 5, 1e-9);
    EXPECT_EQ(inside, 1);
    report_capture cap;
    // A segment of zero length fails the len >= 1.0 check and is refused.
    mat_seg_struc dot = {{5, 5}, {5, 5}};
    mat_dpoint_struc far = {50, 50};
    EXPECT_EQ(mat__vec_seg_project_dpoint(&far, &dot, &foot, &inside), MAT_VEC_STATUS_ARG);
    EXPECT_TRUE(cap.has("(len >= 1.0)"));
    EXPECT_EQ(mat__vec_seg_project_dpoint(nullptr, &seg, &foot, &inside), MAT_VEC_STATUS_ARG);
}

TEST(mat_vec_resize, a_failed_allocation_anywhere_leaves_no_result_and_nothing_allocated)
{
    mat_poly_struc *disc = fx_poly({fx_curve(-100000, 0, 0, 0, true), fx_seg(100000, 0)});
    ASSERT_NE(disc, nullptr);
    std::vector<mat_cont_struc> original = vec_resize_records(disc);
    /* one stretch first, so that the working records the distance and
     * intersection routines keep from their first use exist */
    mat_cont_struc *warm = NULL;
    ASSERT_EQ(mat__vec_poly_resize_xy(disc, 80000, 30000, &warm), E_OK);
    mat__cont_free(warm);
    int k = 0;
    for (;; k++) {
        SCOPED_TRACE(k);
        // Preset to non-null, so each failed run must set it back to nullptr.
        mat_cont_struc *out = (mat_cont_struc *)disc;
        // The block count before the run, compared afterwards to show nothing stays allocated.
        int blocks = blocks_in_use();
        int st;
        {
            // Swallows the reports raised by failed allocations.
            report_capture cap;
            // The stretch runs under the counting heap with limit k. The loop raises k until the
            // stretch succeeds.
            st = with_counting_heap(k, [&] { return mat__vec_poly_resize_xy(disc, 80000, 30000, &out); });
        }
        if (st == E_OK) {
            ASSERT_NE(out, nullptr);
            EXPECT_TRUE(C_LEGAL_CONT(out));
            mat__cont_free(out);
            break;
        }
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(blocks_in_use(), blocks);
        // Bounds the loop in case the stretch never succeeds.
        ASSERT_LT(k, 20000);
    }
    // The stretch must have been failed at more than three allocation points before it first
    // succeeded.
    EXPECT_GT(k, 3) << k;
    // No failed run may have altered the input.
    EXPECT_EQ(std::memcmp(vec_resize_records(disc).data(), original.data(), sizeof(mat_cont_struc) * original.size()), 0);
    mat__poly_free(disc);
}
