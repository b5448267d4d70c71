/* Tests of the large inner rectangle of a contour, "nearly a box", and the
 * limits of a pin outside a component body. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_log_capture.h"

#include <string>
#include <vector>

namespace
{

/* Resizes leave the offset engine's tolerances set: put the defaults back. */
struct mat_cont_pin : testing::Test {
    void TearDown() override { mat__vec_tol_reset(); }
};

// Builds an axis-aligned box polygon through the library. A failing status is only a non-fatal
// failure, so the pointer, which may still be null, is returned and the test goes on.
mat_poly_struc *cont_inner_box(int x1, int y1, int x2, int y2)
{
    mat_poly_struc *p = nullptr;
    EXPECT_EQ(mat__cont_box_to_poly(x1, y1, x2, y2, &p), E_OK);
    return p;
}

// The vector is taken by value, so the closing point can be appended without touching the caller's
// list. The list must hold at least one point, since pts[0] is read.
mat_poly_struc *cont_inner_poly_of(std::vector<mat_point_struc> pts)
{
    // The library is given a closed point list: repeating the first corner closes the outline, so
    // the six corners of an L become seven points.
    pts.push_back(pts[0]);
    mat_poly_struc *p = nullptr;
    EXPECT_EQ(mat__cont_points_to_poly(pts.data(), (int)pts.size(), 0, &p), E_OK);
    return p;
}

/* A square island 0..10000 with a square hole 4000..6000. */
mat_cont_struc *cont_inner_ring()
{
    // The result is the outer box minus the hole box.
    mat_poly_struc *outer = cont_inner_box(0, 0, 10000, 10000), *hole = cont_inner_box(4000, 4000, 6000, 6000);
    mat_cont_struc *res = nullptr;
    EXPECT_EQ(mat__cop_cont_diff(outer, hole, &res, nullptr), E_OK);
    // Both boxes are freed once the difference is built. Only res goes back to the caller, who
    // frees it.
    mat__cont_free(outer);
    mat__cont_free(hole);
    return res;
}

// Compares all four bounds exactly. It stands in for an equality operator that the limits struct
// does not get from the test.
bool same(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return a.x_min == b.x_min && a.y_min == b.y_min && a.x_max == b.x_max && a.y_max == b.y_max;
}

// Formats the limits as "x_min y_min x_max y_max", the form the expected strings use and the text
// printed on a failed check.
std::string text(const mat_limits_struc &l)
{
    return std::to_string(l.x_min) + " " + std::to_string(l.y_min) + " " + std::to_string(l.x_max) + " " +
           std::to_string(l.y_max);
}

TEST(mat_cont_inner, rectangle_and_ring)
{
    mat_poly_struc *rect = cont_inner_box(0, 0, 10000, 6000);
    ASSERT_TRUE(C_POLY_ISLAND(rect));
    mat_limits_struc in;
    ASSERT_EQ(mat__cont_inner_rect(rect, &in), E_OK);
    // The inner rectangle of the 10000 by 6000 box sits 4 inside each side: 0..10000 gives 4..9996
    // and 0..6000 gives 4..5996.
    EXPECT_EQ(text(in), "4 4 9996 5996");
    struct {
        int tol;
        unsigned char expect;
    } tols[] = {{5, 1}, {4, 0}, {1000, 1}};
    for (auto &t : tols) {
        SCOPED_TRACE(t.tol);
        // The flag starts at 9, neither expected value, so a call that never writes it cannot pass
        // by chance.
        unsigned char flag = 9;
        ASSERT_EQ(mat__cont_is_nearly_box(rect, t.tol, &flag), E_OK);
        EXPECT_EQ(flag, t.expect);
    }
    /* the centre lies in the hole: the seed is the middle of the widest span */
    mat_cont_struc *r = cont_inner_ring();
    mat_point_struc seed = {};
    unsigned char found = 0;
    // The centre 5000,5000 lies in the hole. At y 5000 the material spans 0..4000 and 6000..10000,
    // which are equally wide, and the expected seed x of 2000 is the middle of the left span.
    ASSERT_EQ(mat__cont_inner_seed(r, 0, 0, 10000, 10000, &seed, &found), E_OK);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(seed.x, 2000);
    EXPECT_EQ(seed.y, 5000);
    ASSERT_EQ(mat__cont_inner_rect(r, &in), E_OK);
    // The rectangle grown from that seed must stay left of the hole (x_max at most 4000) and still
    // be wider than 3000, so it fills most of the 4000-wide left strip.
    EXPECT_LE(in.x_max, 4000);
    EXPECT_GT(in.x_max - in.x_min, 3000) << text(in);
    unsigned char flag = 9;
    // Even with a tolerance of 1000, a box with a hole is not reported as nearly a box.
    ASSERT_EQ(mat__cont_is_nearly_box(r, 1000, &flag), E_OK);
    EXPECT_EQ(flag, 0);
    /* an L: the opened rectangle stays inside it */
    mat_poly_struc *ell = cont_inner_poly_of({{0, 0}, {0, 10000}, {3000, 10000}, {3000, 3000}, {10000, 3000}, {10000, 0}});
    ASSERT_EQ(mat__cont_inner_rect(ell, &in), E_OK);
    mat_shape_struc rs = {}, es = {};
    // The limits become a rectangle shape so that they can be measured against the L with the
    // shape distance routine.
    mat__trans_limits_to_rect(&in, &rs);
    es.type = MAT_SHAPE_CONT;
    es.s.cont = ell;
    mat_dist_struc d = {};
    ASSERT_EQ(mat__dist_shapes(&rs, &es, &d, DIST_MODE_FULL), E_OK);
    EXPECT_EQ(d.intersect, 0) << text(in);
    // No crossing, plus inclusion of the first shape in the second, means the whole rectangle lies
    // within the L.
    EXPECT_EQ(d.inclusion, MAT_DIST_INC_1_IN_2) << text(in);
    mat__cont_free(ell);
    mat__cont_free(r);
    mat__cont_free(rect);
}

TEST(mat_cont_inner, side_moves)
{
    /* an L: the bar along y 0..3000 runs to x 10000, the upright up to y 10000 within x 0..3000 */
    mat_poly_struc *ell = cont_inner_poly_of({{0, 0}, {0, 10000}, {3000, 10000}, {3000, 3000}, {10000, 3000}, {10000, 0}});
    // The seed lies in the corner square where the bar and the upright meet, inside both of them.
    const mat_point_struc seed = {1500, 1500};
    // The directions are unit steps along one axis. The diagonal one is used only to show that it
    // is refused.
    const int right[2] = {1, 0}, left[2] = {-1, 0}, top[2] = {0, 1}, bad[2] = {1, 1};
    struct tcase {
        const char *id;
        mat_rect_struc start;
        const int *dir;
        int lo[2], hi[2]; /* ranges of the moved side's two ends: x (or y) low and high */
    } cases[] = {
        /* walked toward the seed in steps of 1000 from 5490 while the side crosses the L */
        {"a side across the outline is shrunk", {{500, 500}, 5000, 5000}, right, {500, 500}, {2490, 2490}},
        {"a free side is pushed out by bisection", {{500, 500}, 1000, 1000}, right, {500, 500}, {9000, 10000}},
        {"a free left side", {{5000, 500}, 1000, 1000}, left, {0, 1000}, {6000, 6000}},
        {"a top side stops below the notch", {{3500, 500}, 1000, 1000}, top, {500, 500}, {2000, 3000}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_rect_struc r = c.start;
        // Only the side facing dir moves, with a step of 1000 and the seed as anchor. The expected
        // ranges keep the opposite end fixed: 500 for right and top, 6000 for left.
        ASSERT_EQ(mat__cont_inner_side(ell, &r, &seed, 1000, c.dir), E_OK);
        // A direction of {0,1} moves a horizontal side, so y and height are read instead of x and
        // width.
        const bool vertical = c.dir[0] == 0;
        const int a = vertical ? r.pll.y : r.pll.x, b = vertical ? r.pll.y + r.h : r.pll.x + r.w;
        EXPECT_GE(a, c.lo[0]);
        EXPECT_LE(a, c.lo[1]);
        EXPECT_GE(b, c.hi[0]);
        EXPECT_LE(b, c.hi[1]);
        mat_shape_struc rs = {}, es = {};
        rs.type = MAT_SHAPE_RECT;
        rs.s.rect = r;
        es.type = MAT_SHAPE_CONT;
        es.s.cont = ell;
        mat_dist_struc d = {};
        ASSERT_EQ(mat__dist_shapes(&rs, &es, &d, DIST_MODE_FULL), E_OK);
        // dir is compared by address, which works because every case points at the same arrays.
        // The crossing check runs for every case except the right-moving one that starts 5000
        // wide.
        if (c.dir != right || c.start.w < 2000)
            EXPECT_EQ(d.intersect, 0);
    }
    // Logged text is collected into g_log while cap lives.
    log_capture cap;
    mat_rect_struc r = {{500, 500}, 1000, 1000}, out;
    unsigned char shrunk = 0;
    // A step of 0 is refused with status 19001.
    EXPECT_EQ(mat__cont_inner_shrink(ell, &r, &seed, 0, right, &out, &shrunk), 19001);
    // A diagonal direction is refused with the same status.
    EXPECT_EQ(mat__cont_inner_shrink(ell, &r, &seed, 1000, bad, &out, &shrunk), 19001);
    // The refusal must have been logged; the search looks for a fragment of that message.
    EXPECT_NE(g_log.find("(0) at"), std::string::npos) << g_log;
    mat_limits_struc in;
    // A null contour is refused by the inner-rectangle call as well.
    EXPECT_EQ(mat__cont_inner_rect(nullptr, &in), 19001);
    mat__cont_free(ell);
}

TEST_F(mat_cont_pin, one_limits_box)
{
    // The body spans x 0..10000 and y 0..5000, so pins are judged against its right edge at x
    // 10000.
    mat_poly_struc *body = cont_inner_box(0, 0, 10000, 5000);
    struct tcase {
        const char *id;
        mat_poly_struc *pin;
        mat_limits_struc expect;
    } cases[] = {
        {"a pin 200 clear: its own limits", cont_inner_box(10200, 1000, 11000, 2000), {10200, 1000, 11000, 2000}},
        {"a pin inside the body grown by 100", cont_inner_poly_of({{1000, 1000}, {1500, 2000}, {2000, 1000}}),
         {1000, 1000, 2000, 2000}},
        {"a rectangular pin overlapping the body", cont_inner_box(9000, 1000, 11000, 2000), {9000, 1000, 11000, 2000}},
        {"an L-shaped pin: its outside part", cont_inner_poly_of({{8000, 1000}, {8000, 1500}, {9000, 1500}, {9000, 2000},
                                                     {11000, 2000}, {11000, 1000}}),
         {10000, 1000, 11000, 2000}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_limits_struc out = {};
        // Each pin is measured against the body with a tolerance of 10. A rectangular pin keeps
        // its full limits even where it overlaps the body, while the L-shaped pin is cut to x
        // 10000.
        ASSERT_EQ(mat__cont_pin_limits(body, c.pin, 10, &out), E_OK);
        EXPECT_TRUE(same(out, c.expect)) << text(out);
        // Each pin is freed as soon as its case is checked; the body is kept for every case.
        mat__cont_free(c.pin);
    }
    log_capture cap;
    mat_limits_struc out;
    mat_cont_struc *junk = nullptr;
    // A bare allocation that is never filled with points fails the legal-polygon check on the pin.
    ASSERT_EQ(mat__cont_alloc(4, &junk, __FILE__, __LINE__), E_OK);
    EXPECT_EQ(mat__cont_pin_limits(body, junk, 5, &out), 19001);
    // The log must name the failed check and the pin_poly argument.
    EXPECT_NE(g_log.find("(C_LEGAL_POLY(pin_poly))"), std::string::npos) << g_log;
    // A null pin is refused with the same status.
    EXPECT_EQ(mat__cont_pin_limits(body, nullptr, 5, &out), 19001);
    mat__cont_free(junk);
    mat__cont_free(body);
}

TEST_F(mat_cont_pin, limits_array)
{
    mat_poly_struc *body = cont_inner_box(0, 0, 10000, 5000);
    struct tcase {
        const char *id;
        mat_poly_struc *pin;
        std::vector<std::string> expect;
    } cases[] = {
        {"within the band: nothing", cont_inner_box(2000, 1000, 3000, 2000), {}},
        {"sticking out above", cont_inner_box(2000, 4000, 3000, 6000), {"2000 5000 3000 6000"}},
        {"sticking out to the right", cont_inner_box(9000, 1000, 11000, 2000), {"10000 1000 11000 2000"}},
        {"out to the left and below", cont_inner_box(-1000, -1000, 1000, 1000),
         {"-1000 -1000 1000 0", "-1000 0 0 1000"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // arr and num start with sentinel values, so the empty case can show that they are left
        // untouched when nothing sticks out.
        mat_limits_struc *arr = reinterpret_cast<mat_limits_struc *>(0x1);
        int num = -7;
        ASSERT_EQ(mat__cont_pin_limits_array(body, c.pin, &arr, &num), E_OK);
        if (c.expect.empty()) {
            // Nothing is returned here, so there is nothing to free.
            EXPECT_EQ(arr, reinterpret_cast<mat_limits_struc *>(0x1));
            EXPECT_EQ(num, -7);
        } else {
            std::vector<std::string> got;
            // Each returned piece is formatted in array order. In the last case the strip below
            // the body comes first at full width (-1000..1000), and the left strip then starts at
            // y 0, so the corner is not counted twice.
            for (int i = 0; i < num; i++)
                got.push_back(text(arr[i]));
            EXPECT_EQ(got, c.expect);
            // The array comes from the function and is released with GEN_FREE.
            GEN_FREE(arr);
        }
        mat__cont_free(c.pin);
    }
    mat__cont_free(body);
}

} // namespace
