/* Tests of resizing and stretching contours island by island and of closing a
 * set of shapes. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_cop.h"
#include "mat_contour_check.h"
#include "mat_log_capture.h"
#include "mat_cont_ops_fixture.h"
#include "test_progress.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

// Formats limits as "(x_min, y_min)-(x_max, y_max)", so boxes compare as strings and a failed
// expectation prints them readably.
std::string box_text(const mat_limits_struc &l)
{
    return "(" + std::to_string(l.x_min) + ", " + std::to_string(l.y_min) + ")-(" + std::to_string(l.x_max) + ", " +
           std::to_string(l.y_max) + ")";
}
/* The boxes of the islands and of the holes, in record order. */
void boxes(mat_cont_struc *c, std::vector<std::string> *isls, std::vector<std::string> *holes)
{
    // C_POLY_ISLAND sends each polygon's box to one of the two lists, so each list keeps the
    // record order of mat_check_polys.
    for (mat_poly_struc *p : mat_check_polys(c))
        (C_POLY_ISLAND(p) ? isls : holes)->push_back(box_text(C_POLY_LIMITS(p)));
}

/* 10,000 square with a centred 1000 hole. */
mat_cont_struc *holed_square()
{
    return fx_cont({isl(0, 0, 10000, 10000), hole(4500, 4500, 5500, 5500)});
}

// Read by the progress callback; a test sets it only around the calls it expects to be cancelled
// and clears it afterwards.
bool cancel_now = false;
// Installed as the progress callback; while cancel_now is set it writes 1 to *stop, and it returns
// E_OK either way.
int resize_cancel_cb(const char *, int, int, double, double, const char *, int, int, int, int *stop)
{
    if (cancel_now)
        *stop = 1;
    return E_OK;
}
// A canned reply for hole_cb: e goes to *enlarge and passed to *passed.
struct hole_answer {
    int e;
    unsigned char passed;
};
// Ignores the polygon it is given, so every hole gets the same answer from data.
int hole_cb(mat_poly_struc *, void *data, unsigned char *passed, void *, int *enlarge)
{
    const hole_answer *a = (const hole_answer *)data;
    *passed = a->passed;
    *enlarge = a->e;
    return E_OK;
}

} // namespace

// Squares plus, optionally, the holed square are resized by size; the result must be valid and
// either keep the input's area and box or match the listed boxes and area. In the third case the
// 1000 square cannot lose 600 on each side and vanishes, the big island becomes 8800 wide
// (77,440,000) and the hole 2200 (4,840,000), leaving 72,600,000.
TEST(MatContResize, resize_cases)
{
    struct resize_case {
        const char *id;
        std::vector<std::pair<int, int>> isls; /* squares by corner and side */
        std::vector<int> isl_sides;
        bool with_holed;  /* the 10,000 square with its hole beside them */
        int size;
        unsigned char ok;
        std::vector<std::string> isl_boxes, hole_boxes;
        double area; /* < 0: the input's */
    } cases[] = {
        {"size 0 leaves it", {{-5000, 0}}, {1000}, true, 0, 1, {}, {}, -1},
        {"grows with sharp corners", {{0, 0}}, {1000}, false, 100, 1, {"(-100, -100)-(1100, 1100)"}, {}, 1440000},
        {"one island vanishes, the other keeps its hole",
         {{-5000, 0}},
         {1000},
         true,
         -600,
         1,
         {"(600, 600)-(9400, 9400)"},
         {"(3900, 3900)-(6100, 6100)"},
         72600000},
        {"all vanish: unchanged", {{0, 0}, {3000, 0}}, {1000, 1000}, false, -600, 0, {}, {}, -1},
    };
    for (const resize_case &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<mat_poly_struc *> polys;
        for (size_t k = 0; k < c.isls.size(); k++)
            polys.push_back(isl(c.isls[k].first, c.isls[k].second, c.isls[k].first + c.isl_sides[k],
                                c.isls[k].second + c.isl_sides[k]));
        if (c.with_holed) {
            polys.push_back(isl(0, 0, 10000, 10000));
            polys.push_back(hole(4500, 4500, 5500, 5500));
        }
        mat_cont_struc *cont = fx_cont(polys);
        double before = area_of(cont);
        mat_limits_struc box0 = box_of(cont);
        // Seeded with 9 so a call that leaves ok unwritten fails the check.
        unsigned char ok = 9;
        ASSERT_EQ(mat__cont_resize(&cont, c.size, &ok), E_OK);
        EXPECT_EQ(ok, c.ok);
        EXPECT_TRUE(mat_valid_contour(cont));
        if (c.area < 0) {
            EXPECT_DOUBLE_EQ(area_of(cont), before);
            EXPECT_EQ(box_text(box_of(cont)), box_text(box0));
        } else {
            // Within 1 of the listed area, e.g. 1200² = 1,440,000 for the 1000 square grown by
            // 100.
            EXPECT_NEAR(area_of(cont), c.area, 1);
            std::vector<std::string> i, h;
            boxes(cont, &i, &h);
            EXPECT_EQ(i, c.isl_boxes);
            EXPECT_EQ(h, c.hole_boxes);
        }
        // Only the grow-by-100 case checks that the corners stay sharp: still four edges, each a
        // segment.
        if (c.size == 100) {
            mat_poly_struc *p = mat_check_polys(cont)[0];
            ASSERT_EQ(C_POLY_NEDGE(p), 4);
            for (int k = 0; k < 4; k++)
                EXPECT_EQ(C_TYPE(&p[MAT_CONT_POLY_HDR_NUM + k]), MAT_CONT_TYPE_SEG) << "sharp corners";
        }
        mat__cont_free(cont);
    }
}

// Shrinking a lone 1000 square by 600 answers 0 and puts an empty 2-record contour in place of the
// polygon; growing it moves each side by 100; a lone hole gives 23001.
TEST(MatContResize, stand_alone_polygons)
{
    mat_cont_struc *poly = isl(0, 0, 1000, 1000);
    unsigned char ok = 9;
    ASSERT_EQ(mat__cont_resize(&poly, -600, &ok), E_OK);
    EXPECT_EQ(ok, 0);
    ASSERT_TRUE(C_LEGAL_CONT(poly));
    EXPECT_EQ(C_HDR_NREC(poly), 2) << "an empty contour in its place";
    mat__cont_free(poly);

    poly = isl(0, 0, 1000, 1000);
    ASSERT_EQ(mat__cont_resize(&poly, 100, &ok), E_OK);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(box_text(box_of(poly)), "(-100, -100)-(1100, 1100)");
    EXPECT_TRUE(mat_valid_contour(poly));
    mat__cont_free(poly);

    mat_cont_struc *h = hole(0, 0, 1000, 1000);
    // Captures the error log of the refused hole.
    log_capture log;
    EXPECT_EQ(mat__cont_resize(&h, 100, &ok), 23001);
    mat__cont_free(h);
}

// The filter's answer decides each hole: not passed, or e equal to size_y, keeps it; e = 0 shrinks
// it by 100 to 4600-5400; e = -100 shrinks it by 200 to 4700-5300.
TEST(MatContResize, holes_by_their_own_distance)
{
    /* islands grow, holes keep their size */
    mat_cont_struc *cont = holed_square();
    unsigned char ok = 0;
    ASSERT_EQ(mat__cont_resize_xy(&cont, 100, 0, nullptr, 1, &ok), E_OK);
    EXPECT_EQ(ok, 1);
    std::vector<std::string> i, h;
    boxes(cont, &i, &h);
    EXPECT_EQ(i, std::vector<std::string>{"(-100, -100)-(10100, 10100)"});
    EXPECT_EQ(h, std::vector<std::string>{"(4500, 4500)-(5500, 5500)"});
    EXPECT_TRUE(mat_valid_contour(cont));
    mat__cont_free(cont);

    struct filter_case {
        const char *id;
        hole_answer answer;
        const char *hole_box;
        // The enlarge counter after the call, 1 exactly in the cases where the hole changes.
        int counted;
    } cases[] = {
        {"e = size_y: the hole keeps its size", {100, 1}, "(4500, 4500)-(5500, 5500)", 0},
        {"not passed: the hole keeps its size", {0, 0}, "(4500, 4500)-(5500, 5500)", 0},
        {"e = 0: the hole shrinks", {0, 1}, "(4600, 4600)-(5400, 5400)", 1},
        {"e = -100: shrinks by size_y - e", {-100, 1}, "(4700, 4700)-(5300, 5300)", 1},
    };
    for (const filter_case &c : cases) {
        SCOPED_TRACE(c.id);
        // The callback goes in the third member with the case's answer as its data; the first two
        // members are null.
        mat_poly_filter_struc filter = {nullptr, nullptr, hole_cb, (void *)&c.answer};
        cont = holed_square();
        // Reset before each call so the count reflects that call alone.
        ASSERT_EQ(mat__cont_enlarge_count_reset(), E_OK);
        ASSERT_EQ(mat__cont_resize_xy(&cont, 100, 100, &filter, 1, &ok), E_OK);
        int n = -1;
        ASSERT_EQ(mat__cont_enlarge_count_get(&n), E_OK);
        EXPECT_EQ(n, c.counted);
        i.clear();
        h.clear();
        boxes(cont, &i, &h);
        EXPECT_EQ(h, std::vector<std::string>{c.hole_box});
        EXPECT_TRUE(mat_valid_contour(cont));
        mat__cont_free(cont);
    }
}

// With cancellation requested, both the resize and the high-precision stretch return 19005, keep
// the same block and area, and leave the ultra-high-precision flag as it was read before.
TEST(MatContResize, cancel_leaves_the_contour)
{
    test_progress_callback progress(resize_cancel_cb);
    ASSERT_EQ(progress.status, E_OK);
    mat_cont_struc *cont = holed_square();
    // The block's address, to show that a cancelled resize does not replace it.
    mat_cont_struc *before = cont;
    double area = area_of(cont);
    int flag = 0;
    ASSERT_EQ(mat__cop_ultra_hi_prec_get(&flag), E_OK);
    cancel_now = true;
    unsigned char ok = 9;
    // Keeps the cancelled calls' stderr out of the test output.
    testing::internal::CaptureStderr();
    int st = mat__cont_resize(&cont, 100, &ok);
    int st2 = mat__cont_resize_hi_prec(&cont, 100, 0, &ok);
    testing::internal::GetCapturedStderr();
    // Cleared at once so the callback stops requesting a stop for later calls.
    cancel_now = false;
    int stop = 0;
    gen__com_progress_stopped(&stop);
    EXPECT_EQ(st, 19005);
    EXPECT_EQ(st2, 19005);
    EXPECT_EQ(cont, before);
    EXPECT_DOUBLE_EQ(area_of(cont), area);
    int after = -1;
    ASSERT_EQ(mat__cop_ultra_hi_prec_get(&after), E_OK);
    EXPECT_EQ(after, flag) << "the stretch restores the precision state after a cancel";
    mat__cont_free(cont);
}

// The x-only expectations match a scaling about the centre: sx = 1000 widens the 10000 island to
// 12000, a factor 1.2, so the hole's x range 4500-5500 becomes 4400-5600 and the area 99,000,000 ×
// 1.2 = 118,800,000. For y only, 109,000,000 is 11,000 × 10,000 less the unchanged 1000 hole.
TEST(MatContResize, stretch_cases)
{
    struct stretch_case {
        const char *id;
        int sx, sy;
        unsigned char ok;
        const char *isl_box, *hole_box;
        double area;
    } cases[] = {
        {"x only", 1000, 0, 1, "(-1000, 0)-(11000, 10000)", "(4400, 4500)-(5600, 5500)", 118800000},
        /* the hole's own amount, 50, is below what the stretch moves */
        {"y only: nothing moves in x", 0, 500, 1, "(0, -500)-(10000, 10500)", "(4500, 4500)-(5500, 5500)",
         109000000},
        {"(0, 0): nothing", 0, 0, 0, "(0, 0)-(10000, 10000)", "(4500, 4500)-(5500, 5500)", 99000000},
    };
    for (const stretch_case &c : cases) {
        SCOPED_TRACE(c.id);
        // Both settings of the ultra-high-precision flag must give the same results and leave the
        // flag as set.
        for (int flag : {0, 1}) {
            ASSERT_EQ(mat__cop_ultra_hi_prec_set(flag), E_OK);
            mat_cont_struc *cont = holed_square();
            unsigned char ok = 9;
            ASSERT_EQ(mat__cont_resize_hi_prec(&cont, c.sx, c.sy, &ok), E_OK);
            EXPECT_EQ(ok, c.ok);
            std::vector<std::string> i, h;
            boxes(cont, &i, &h);
            EXPECT_EQ(i, std::vector<std::string>{c.isl_box});
            EXPECT_EQ(h, std::vector<std::string>{c.hole_box});
            EXPECT_NEAR(area_of(cont), c.area, 1);
            EXPECT_TRUE(mat_valid_contour(cont));
            int after = -1;
            ASSERT_EQ(mat__cop_ultra_hi_prec_get(&after), E_OK);
            EXPECT_EQ(after, flag) << "the state read before is back";
            mat__cont_free(cont);
        }
    }
    // Leaves the flag at 0 for the rest of the test.
    mat__cop_ultra_hi_prec_set(0);
    /* unlike the stretch, a (0, 0) resize answers 1 */
    mat_cont_struc *cont = holed_square();
    // Seeded with 0 so the 1 must come from the call.
    unsigned char ok = 0;
    ASSERT_EQ(mat__cont_resize(&cont, 0, &ok), E_OK);
    EXPECT_EQ(ok, 1);
    mat__cont_free(cont);
}

TEST(MatContResize, stretch_failures)
{
    /* a contour without extent on an axis: no division, 19001 */
    mat_cont_struc *cont = holed_square();
    // Converted to island/hole form before island 0 is taken out of it.
    ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
    mat_cont_struc *isl_cont = nullptr;
    ASSERT_EQ(mat__cont_get_island(cont, 0, &isl_cont), E_OK);
    mat_point_struc c = {5000, 5000};
    // x_min equals x_max, so this box has no width while the stretch asks for 1000 in x.
    mat_limits_struc flat = {5000, 0, 5000, 10000};
    mat_cont_struc *res = nullptr;
    unsigned char ok = 9;
    {
        log_capture log;
        EXPECT_EQ(mat__cont_stretch_island(isl_cont, 1000, 0, &c, &flat, &res, &ok), 19001);
    }
    EXPECT_EQ(res, nullptr);
    mat__cont_free(isl_cont);

    /* a failing stretch still restores the precision state */
    ASSERT_EQ(mat__cop_ultra_hi_prec_set(0), E_OK);
    mat_cont_struc *h = hole(0, 0, 1000, 1000);
    {
        log_capture log;
        EXPECT_NE(mat__cont_resize_hi_prec(&h, 100, 100, &ok), E_OK);
    }
    int after = -1;
    ASSERT_EQ(mat__cop_ultra_hi_prec_get(&after), E_OK);
    EXPECT_EQ(after, 0);
    mat__cont_free(h);
    mat__cont_free(cont);
}

// Two 1000 squares are closed with distance 100: 150 apart, under 2 × 100, they come back as one
// island spanning both; 250 apart they come back as the two input boxes. Neither result has holes.
TEST(MatContResize, shapes_close)
{
    struct close_case {
        const char *id;
        int gap;
        std::vector<std::string> isl_boxes;
    } cases[] = {
        {"150 apart close", 150, {"(0, 0)-(2150, 1000)"}},
        {"250 apart stay apart", 250, {"(0, 0)-(1000, 1000)", "(1250, 0)-(2250, 1000)"}},
    };
    for (const close_case &c : cases) {
        SCOPED_TRACE(c.id);
        mat_shape_struc shapes[2] = {};
        shapes[0].type = MAT_SHAPE_CONT;
        shapes[0].s.cont = fx_cont({isl(0, 0, 1000, 1000)});
        shapes[1].type = MAT_SHAPE_CONT;
        shapes[1].s.cont = fx_cont({isl(1000 + c.gap, 0, 2000 + c.gap, 1000)});
        mat_cont_struc *cont = nullptr;
        ASSERT_EQ(mat__cont_shapes_close(shapes, 2, 100, &cont), E_OK);
        std::vector<std::string> i, h;
        boxes(cont, &i, &h);
        // Sorted, as the test does not rely on the order of the islands.
        std::sort(i.begin(), i.end());
        EXPECT_EQ(i, c.isl_boxes);
        EXPECT_TRUE(h.empty());
        EXPECT_TRUE(mat_valid_contour(cont));
        mat__cont_free(cont);
        // The input shapes stay with the test and are freed apart from the result.
        mat__cont_free(shapes[0].s.cont);
        mat__cont_free(shapes[1].s.cont);
    }
}

/* Distances the offset engine leaves alone still move every side: the holed
 * square grown and shrunk by 1, 10 and 50 (round corners where a side turns
 * outwards, sharp where it turns inwards). */
TEST(MatContResize, small_distances)
{
    const double corner = 4.0 - M_PI; /* a square corner less a quarter circle, per d² */
    // At d = 50 the grown island is 10100² less 0.858 × 2500 ≈ 2146 for its round corners, and the
    // shrunk hole a sharp 900²; for negative d the roles swap.
    for (int d : {1, 10, 50, -1, -10, -50}) {
        SCOPED_TRACE(d);
        mat_cont_struc *cont = holed_square();
        unsigned char ok = 9;
        ASSERT_EQ(mat__cont_resize(&cont, d, &ok), E_OK);
        EXPECT_EQ(ok, 1);
        EXPECT_TRUE(mat_valid_contour(cont));
        std::vector<std::string> i, h;
        boxes(cont, &i, &h);
        const std::vector<std::string> want_i = {box_text({-d, -d, 10000 + d, 10000 + d})};
        const std::vector<std::string> want_h = {box_text({4500 + d, 4500 + d, 5500 - d, 5500 - d})};
        EXPECT_EQ(i, want_i);
        EXPECT_EQ(h, want_h);
        const double a = std::abs(d);
        const double isl_area = d > 0 ? std::pow(10000 + 2 * a, 2) - corner * a * a : std::pow(10000 - 2 * a, 2);
        const double hole_area = d > 0 ? std::pow(1000 - 2 * a, 2) : std::pow(1000 + 2 * a, 2) - corner * a * a;
        // The allowance 0.01 × a² + 2 grows with the corner size, e.g. 27 at a = 50.
        EXPECT_NEAR(area_of(cont), isl_area - hole_area, 0.01 * a * a + 2);
        mat__cont_free(cont);

        // A lone square must also move each side by exactly d.
        mat_cont_struc *poly = isl(0, 0, 1000, 1000);
        ASSERT_EQ(mat__cont_resize(&poly, d, &ok), E_OK);
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(box_text(box_of(poly)), box_text({-d, -d, 1000 + d, 1000 + d}));
        mat__cont_free(poly);
    }
}
