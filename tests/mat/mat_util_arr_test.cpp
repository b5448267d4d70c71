/* Shape arrays of the shape utilities: growth, copies, conversion of a
 * caller's shapes, extent and widths, removal of degenerate and covered
 * shapes, the end index and whether an end touches another shape. */
#include "mat.h"
#include "mat_log_capture.h"
#include "mat_util_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(MatUtilDarray, GrowsCopiesAndFrees)
{
    mat_util_darray_struc a{};
    ASSERT_EQ(mat__util_darray_init(&a, 5), E_OK);
    mat_shape_struc l = ut_line(0, 0, 10, 0, 2);
    for (int i = 0; i < 4; i++)
        ASSERT_EQ(mat__util_darray_add(&a, &l, MAT_UTIL_DARRAY_STEP), E_OK);
    EXPECT_EQ(a.n_alloc, 5);
    // The fifth add fills the last slot and grows the array to 105.
    ASSERT_EQ(mat__util_darray_add(&a, &l, MAT_UTIL_DARRAY_STEP), E_OK);
    EXPECT_EQ(a.n_alloc, 105);
    EXPECT_EQ(a.num, 5);

    mat_util_darray_struc b{};
    // The copy takes the capacity as well as the count, and it has storage of its own.
    ASSERT_EQ(mat__util_darray_copy(&a, &b), E_OK);
    EXPECT_EQ(b.num, 5);
    EXPECT_EQ(b.n_alloc, 105);
    b.s[0].s.line.w = 99;
    EXPECT_EQ(a.s[0].s.line.w, 2) << "an independent copy";

    ASSERT_EQ(mat__util_darray_realloc(&b, 3), E_OK);
    EXPECT_EQ(b.num, 3);
    // Freeing zeroes magic and s, so a second free and a free of NULL both return E_OK.
    ASSERT_EQ(mat__util_darray_free(&b), E_OK);
    EXPECT_EQ(b.magic, 0);
    EXPECT_EQ(b.s, nullptr);
    EXPECT_EQ(mat__util_darray_free(&b), E_OK) << "an emptied array frees again";
    EXPECT_EQ(mat__util_darray_free(NULL), E_OK);
    ASSERT_EQ(mat__util_darray_free(&a), E_OK);

    log_capture cap;
    // Once a has been freed it fails the legality check and is refused.
    EXPECT_EQ(mat__util_darray_add(&a, &l, MAT_UTIL_DARRAY_STEP), MAT_UTIL_STATUS_ARG);
    EXPECT_NE(g_log.find("(DARRAY_LEGAL(sa)) at "), std::string::npos);
    EXPECT_EQ(mat__util_darray_init(&a, 0), MAT_UTIL_STATUS_ARG);
}

TEST(MatUtilDarray, FromShapesAndLimits)
{
    mat_shape_struc in[2] = {ut_seg(0, 0, 1000, 0), ut_arc(2000, 0, 0, 2000, 0, 0, 41)};
    in[1].s.arc.curve.flags = MAT_CURVE_CW;
    mat_util_darray_struc a{};
    // A seg becomes a line of width 0.
    ASSERT_EQ(mat__util_darray_from_shapes(in, 1, &a), E_OK);
    ASSERT_EQ(a.num, 1);
    EXPECT_EQ(a.s[0].type, MAT_SHAPE_LINE);
    EXPECT_EQ(a.s[0].s.line.w, 0);
    mat_limits_struc box{};
    int rmin = 0, rmax = 0;
    // limits gives a zero-width line the width 10160, so both radii are half of it, 5080. The box
    // is taken before that width is set, so y_max stays 0.
    ASSERT_EQ(mat__util_darray_limits(&a, &box, &rmin, &rmax), E_OK);
    EXPECT_EQ(a.s[0].s.line.w, 10160);
    EXPECT_EQ(rmin, 5080);
    EXPECT_EQ(rmax, 5080);
    EXPECT_EQ(box.x_min, 0);
    EXPECT_EQ(box.x_max, 1000);
    EXPECT_EQ(box.y_max, 0) << "taken before the width is set";
    mat__util_darray_free(&a);

    ASSERT_EQ(mat__util_darray_from_shapes(in, 2, &a), E_OK);
    EXPECT_EQ(a.s[1].type, MAT_SHAPE_ARC);
    EXPECT_EQ(a.s[1].s.arc.w, 41) << "arcs as given";
    a.s[0].type = MAT_SHAPE_SEG;
    ASSERT_EQ(mat__util_darray_limits(&a, &box, &rmin, &rmax), E_OK);
    EXPECT_EQ(rmin, 0) << "a seg has no width";
    // A seg contributes radius 0, and the arc's width of 41 gives 41 / 2 = 20.
    EXPECT_EQ(rmax, 20);
    mat__util_darray_free(&a);

    log_capture cap;
    EXPECT_EQ(mat__util_darray_from_shapes(in, 0, &a), MAT_UTIL_STATUS_ARG);
    mat_shape_struc circle{};
    circle.type = MAT_SHAPE_CIRCLE;
    circle.s.circle = {{0, 0}, 10};
    ut_arr c({circle});
    // A circle is not accepted, and the failed type check is logged.
    EXPECT_EQ(mat__util_darray_limits(&c.a, &box, &rmin, &rmax), MAT_UTIL_STATUS_ARG);
    EXPECT_NE(g_log.find("(sa->s[i].type & 0) at "), std::string::npos);
}

TEST(MatUtilDarray, DropsDegenerateAndCoveredShapes)
{
    {
        SCOPED_TRACE("of two identical lines the first goes");
        mat_shape_struc first = ut_line(0, 0, 1000, 0, 100), second = first;
        // The two lines differ only in cap, and the one that survives carries the second line's
        // square cap.
        second.s.line.w |= MAT_CAP_SQUARE;
        ut_arr a({first, second});
        ASSERT_EQ(mat__util_darray_drop_degenerate(&a.a), E_OK);
        ASSERT_EQ(a.a.num, 1);
        EXPECT_EQ(MAT_W_CAP(a.a.s[0].s.line.w), MAT_CAP_SQUARE);
    }
    {
        SCOPED_TRACE("an arc of radius 1 goes, a covered short line goes, crossing lines stay");
        // The short line from 100 to 200 at y = 10 lies within the 50-unit half width of the wide
        // line, so it is dropped.
        ut_arr a({ut_arc(1, 0, 0, 1, 0, 0, 10), ut_line(0, 0, 1000, 0, 100), ut_line(100, 10, 200, 10, 10),
               ut_line(500, -500, 500, 500, 10)});
        ASSERT_EQ(mat__util_darray_drop_degenerate(&a.a), E_OK);
        ASSERT_EQ(a.a.num, 2);
        EXPECT_EQ(a.a.s[0].s.line.seg.pe.x, 1000);
        EXPECT_EQ(a.a.s[1].s.line.seg.ps.y, -500);
    }
}

TEST(MatUtilDarray, EndsConnectedThroughTheIndex)
{
    /* 0 meets 1 end to start; 2 stops 10 units beyond the reach of 1's end;
     * 3's start lies inside the wide line 4 away from its ends. */
    ut_arr a({ut_line(0, 0, 1000, 0, 20), ut_line(1000, 0, 1000, 1000, 20), ut_line(1000, 1030, 1000, 2000, 20),
           ut_line(5000, 50, 5000, 3000, 20), ut_line(4000, 0, 6000, 0, 200)});
    int id = -1;
    ASSERT_EQ(mat__util_darray_index_ends(&a.a, &id), E_OK);
    ASSERT_GE(id, 0);
    int *items = NULL, n = 0;
    mat_point_struc p = {1000, 0};
    // End items are numbered 2 * shape + which, so the end of shape 0 is item 1 and the start of
    // shape 1 is item 2.
    ASSERT_EQ(mat__util_index_query_point(&p, 10, id, &items, &n), E_OK);
    std::vector<int> got(items, items + n);
    EXPECT_NE(std::find(got.begin(), got.end(), 1), got.end()) << "the end of shape 0";
    EXPECT_NE(std::find(got.begin(), got.end(), 2), got.end()) << "the start of shape 1";
    struct row {
        const char *id;
        int shape, which;
        char connected;
    } rows[] = {
        {"end meets start", 0, 1, 1},
        {"start meets end", 1, 0, 1},
        {"free start", 0, 0, 0},
        {"10 units beyond both half widths", 2, 0, 0},
        {"inside a wide line", 3, 0, 1},
        {"far end free", 3, 1, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.id);
        // c starts at 7 so that a call which fails to write it shows up.
        char c = 7;
        ASSERT_EQ(mat__util_end_connected(&a.a, r.shape, r.which, id, &c), E_OK);
        EXPECT_EQ(c, r.connected);
    }
    char c = 0;
    log_capture cap;
    // There are only shapes 0 to 4, so shape 5 is refused.
    EXPECT_EQ(mat__util_end_connected(&a.a, 5, 0, id, &c), MAT_UTIL_STATUS_ARG);
    EXPECT_NE(g_log.find("(IS_BOUNDED(id, in_shape->num)) at "), std::string::npos);
    // Frees the end index built by index_ends.
    gen__2d_free(id);
}

TEST(MatUtilDarray, ContourizesTheUnion)
{
    ut_arr a({ut_line(0, 0, 1000, 0, 100), ut_line(1000, 0, 1000, 1000, 100), ut_line(5000, 0, 6000, 0, 100)});
    mat_cont_struc *c = NULL;
    ASSERT_EQ(mat__util_darray_contourize(&a.a, &c), E_OK);
    ASSERT_NE(c, nullptr);
    int n = 0;
    ASSERT_EQ(mat__cont_npoly(c, &n), E_OK);
    // The two joined lines merge into one contour, and the line far away makes a second.
    EXPECT_EQ(n, 2);
    mat_limits_struc l{};
    ASSERT_EQ(mat__cont_limits(c, &l), E_OK);
    // Each end of a line reaches 50 units, half of its width of 100, past its end point, which
    // gives -50 and 6050.
    EXPECT_EQ(l.x_min, -50);
    EXPECT_EQ(l.x_max, 6050);
    mat__cont_free(c);
}

} // namespace
