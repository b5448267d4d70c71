/* Polygon point lists for drawing, and polygon lists. */
#include "mat.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

/* A point list kept across conversions, as the renderer keeps it. */
class mat_poly_points_list : public ::testing::Test
{
protected:
    // The list the conversions fill and grow; it persists across calls within one test, and
    // TearDown frees the array.
    mat_point_struc *points = nullptr;
    int num = 0, num_alloc = 0;
    void TearDown() override { GEN_FREE(points); }

    // With a box the box variant runs; both pass no transform.
    int convert(mat_poly_struc *poly, char relative, double ratio, mat_limits_struc *box = nullptr)
    {
        if (box)
            return mat__poly_to_points_box(poly, relative, nullptr, box, ratio, &points, &num, &num_alloc);
        return mat__poly_to_points(poly, relative, nullptr, ratio, &points, &num, &num_alloc);
    }
};

} // namespace

TEST_F(mat_poly_points_list, segments_absolute_and_relative)
{
    mat_poly_struc *poly = fx_poly({fx_seg(0, 0), fx_seg(0, 100), fx_seg(70, 130), fx_seg(100, 0)});
    ASSERT_EQ(convert(poly, 0, 1), E_OK);
    // Four starts and the first again, which closes the list: 5 entries.
    const mat_point_struc abs_want[] = {{0, 0}, {0, 100}, {70, 130}, {100, 0}, {0, 0}};
    ASSERT_EQ(num, 5);
    for (int i = 0; i < 5; i++)
        EXPECT_TRUE(PT_EQ_INT(points[i], abs_want[i])) << i;

    ASSERT_EQ(convert(poly, 1, 1), E_OK);
    // A relative list keeps the first point absolute and then stores each step, e.g. (70,130)
    // minus (0,100) gives (70,30), and the closing step (0,0) minus (100,0) gives (-100,0).
    const mat_point_struc rel_want[] = {{0, 0}, {0, 100}, {70, 30}, {30, -130}, {-100, 0}};
    ASSERT_EQ(num, 5);
    for (int i = 0; i < 5; i++)
        EXPECT_TRUE(PT_EQ_INT(points[i], rel_want[i])) << i;

    /* with a transform every point moves; the list still closes */
    mat_trans_struc t{};
    // The offset moves (70,130) to (1070,-870).
    t.offset = {1000, -1000};
    ASSERT_EQ(mat__poly_to_points(poly, 0, &t, 1, &points, &num, &num_alloc), E_OK);
    ASSERT_EQ(num, 5);
    EXPECT_EQ(points[0].x, 1000);
    EXPECT_EQ(points[2].y, -870);
    EXPECT_TRUE(PT_EQ_INT(points[4], points[0]));
    mat__poly_free(poly);
}

TEST_F(mat_poly_points_list, merge_step_follows_ratio)
{
    mat_poly_struc *poly =
        fx_poly({fx_seg(0, 0), fx_seg(0, 200), fx_seg(0, 1000), fx_seg(1000, 1000), fx_seg(1000, 1)});
    ASSERT_EQ(convert(poly, 0, 1), E_OK);
    // At ratio 1 nothing merges: 5 starts plus the closing point.
    EXPECT_EQ(num, 6);
    ASSERT_EQ(convert(poly, 0, 0.001), E_OK);
    /* (0,200) lies within 254 of (0,0); (0,0) closes the list after (1000,1) */
    const mat_point_struc want[] = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 1}, {0, 0}};
    ASSERT_EQ(num, 5);
    for (int i = 0; i < 5; i++)
        EXPECT_TRUE(PT_EQ_INT(points[i], want[i])) << i;

    // A ratio of 0 or below is refused.
    EXPECT_EQ(convert(poly, 0, 0), 20001);
    EXPECT_EQ(convert(poly, 0, -1), 20001);
    mat__poly_free(poly);
}

TEST_F(mat_poly_points_list, chords_of_full_circles)
{
    // entries counts the closing point, so 9 is eight 45-degree chords and 721 is 720 chords; a
    // box just outside the circle gets the coarse step, one touching it the fine step.
    const struct {
        const char *id;
        int r;
        double ratio;
        bool box;
        int box_x_min;
        int entries;
    } cases[] = {
        {"radius below 2h: 45 degrees", 590, 1.0 / 600, false, 0, 9},
        {"large radius: 720 chords", 1000000, 1, false, 0, 721},
        {"two units beyond the box: 45 degrees", 1000, 1, true, 1003, 9},
        {"touching the box: fine", 1000, 1, true, 1000, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_poly_struc *circle = fx_poly({fx_curve(c.r, 0, 0, 0, true)});
        // The box is 100 wide from box_x_min and 20 high about the x axis; the circle's rightmost
        // point is at x = r.
        mat_limits_struc box = {c.box_x_min, -10, c.box_x_min + 100, 10};
        ASSERT_EQ(convert(circle, 0, c.ratio, c.box ? &box : nullptr), E_OK);
        EXPECT_EQ(num, c.entries);
        // The list closes on its first point, and no two neighbours repeat.
        EXPECT_TRUE(PT_EQ_INT(points[0], points[num - 1]));
        for (int i = 1; i < num; i++)
            ASSERT_FALSE(PT_EQ_INT(points[i], points[i - 1])) << i;
        mat__poly_free(circle);
    }
}

TEST_F(mat_poly_points_list, shared_curve_end_stored_once_and_array_kept)
{
    // Two half circles share (-100,0); it must appear once, not as one end and again as the next
    // start.
    mat_poly_struc *c = fx_poly({fx_curve(100, 0, 0, 0, true), fx_curve(-100, 0, 0, 0, true)});
    ASSERT_EQ(convert(c, 0, 1), E_OK);
    for (int i = 1; i < num; i++)
        ASSERT_FALSE(PT_EQ_INT(points[i], points[i - 1])) << i;
    int found_left = 0;
    for (int i = 0; i < num; i++)
        found_left += points[i].x == -100 && points[i].y == 0;
    EXPECT_EQ(found_left, 1);

    /* a second conversion into the same array allocates nothing */
    mat_point_struc *before = points;
    int alloc_before = num_alloc;
    // The second conversion fits in the array from the first, so pointer and num_alloc stay.
    ASSERT_EQ(convert(c, 1, 1), E_OK);
    EXPECT_EQ(points, before);
    EXPECT_EQ(num_alloc, alloc_before);
    mat__poly_free(c);
}

TEST_F(mat_poly_points_list, failed_growth_clears_the_list)
{
    mat_poly_struc *sq = fx_poly({fx_seg(0, 0), fx_seg(0, 10), fx_seg(10, 10), fx_seg(10, 0)});
    mat_poly_struc *big = fx_poly({fx_curve(1000000, 0, 0, 0, true)});
    ASSERT_EQ(convert(sq, 1, 1), E_OK);
    // Even the square's 5 points get an array of 200.
    ASSERT_EQ(num_alloc, 200);

    gen__mem_set_heap(&fx_failing_heap);
    fx_heap_failing = true;
    // The big circle's 721 points need more than 200, so growth fails under the failing heap.
    int st = convert(big, 1, 1);
    fx_heap_failing = false;
    gen__mem_set_heap(nullptr);
    EXPECT_EQ(st, 20001);
    // On failure the list is freed and zeroed, not left pointing at a released block.
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(num_alloc, 0);

    /* the next conversion starts afresh instead of writing through null */
    ASSERT_EQ(convert(big, 1, 1), E_OK);
    EXPECT_EQ(num, 721);
    mat__poly_free(big);
    mat__poly_free(sq);
}

TEST(mat_poly_points, simple_points_and_segment_polygons)
{
    mat_poly_struc *circle = fx_poly({fx_curve(1000, 0, 0, 0, true)});
    mat_simple_points_struc sp = {nullptr, -1};
    // Scale 0 gives 721 points for the circle of radius 1000.
    ASSERT_EQ(mat__poly_simple_points_scale(circle, &sp, 0), E_OK);
    EXPECT_EQ(sp.num, 721);
    GEN_FREE(sp.points);
    ASSERT_EQ(mat__poly_simple_points(circle, &sp), E_OK);
    // Without a scale the count lies between 100 and 721.
    EXPECT_GT(sp.num, 100);
    EXPECT_LT(sp.num, 721);
    GEN_FREE(sp.points);
    EXPECT_EQ(mat__poly_simple_points(circle, nullptr), 20001);

    mat_poly_struc *segs = nullptr;
    // The result holds only segments, at least 8, passes the legality check and keeps the island
    // direction.
    ASSERT_EQ(mat__poly_to_seg_poly(circle, 0.001, &segs), E_OK);
    ASSERT_TRUE(C_LEGAL_POLY(segs));
    EXPECT_GE(C_POLY_NEDGE(segs), 8);
    EXPECT_TRUE(C_POLY_ISLAND(segs));
    for (int i = 0; i < C_POLY_NEDGE(segs); i++)
        EXPECT_EQ(C_TYPE(&segs[MAT_CONT_POLY_HDR_NUM + i]), MAT_CONT_TYPE_SEG);
    mat__poly_free(segs);
    mat__poly_free(circle);

    mat_poly_struc *sq = fx_poly({fx_seg(0, 0), fx_seg(0, 10), fx_seg(10, 10), fx_seg(10, 0)});
    ASSERT_EQ(mat__poly_to_seg_poly(sq, 1, &segs), E_OK);
    ASSERT_EQ(C_POLY_NEDGE(segs), 4);
    // Records 1 to 5 match the square's byte for byte; record 0 is not compared.
    EXPECT_EQ(std::memcmp(&segs[1], &sq[1], sizeof(mat_cont_struc) * 5), 0);
    mat__poly_free(segs);
    mat__poly_free(sq);
}

TEST(mat_poly_lists, add_truncate_free)
{
    poly_list list{};
    std::vector<mat_poly_struc *> polys;
    for (int i = 0; i < 101; i++) {
        mat_poly_struc *p = fx_poly({fx_seg(0, 0), fx_seg(0, 10 + i), fx_seg(10, 0)});
        polys.push_back(p);
        ASSERT_EQ(mat__poly_list_add(&list, p), E_OK);
        if (i == 0) {
            // The first add sets the list's magic and room for 100; the 101st add grows it to 200.
            EXPECT_EQ(list.magic, 260306);
            EXPECT_EQ(list.num_alloc, 100);
            EXPECT_EQ(list.num, 1);
        }
    }
    EXPECT_EQ(list.num_alloc, 200);
    EXPECT_EQ(list.polys[100], polys[100]);

    // Truncating to the current count is allowed, to more is refused, and shrinking keeps the
    // room.
    EXPECT_EQ(mat__poly_list_truncate(101, &list), E_OK);
    EXPECT_EQ(mat__poly_list_truncate(102, &list), 20001);
    ASSERT_EQ(mat__poly_list_truncate(1, &list), E_OK);
    EXPECT_EQ(list.num, 1);
    EXPECT_EQ(list.num_alloc, 200);

    /* freeing without the polygons leaves them alive and the record reusable */
    ASSERT_EQ(mat__poly_list_free(&list, 0), E_OK);
    EXPECT_EQ(list.num, 0);
    EXPECT_EQ(list.num_alloc, 0);
    EXPECT_EQ(list.polys, nullptr);
    EXPECT_TRUE(C_LEGAL_POLY(polys[0]));
    ASSERT_EQ(mat__poly_list_add(&list, polys[0]), E_OK);
    ASSERT_EQ(mat__poly_list_free(&list, 1), E_OK);
}

TEST(mat_poly_lists, refusals)
{
    mat_poly_struc *p = fx_poly({fx_seg(0, 0), fx_seg(0, 10), fx_seg(10, 0)});
    poly_list list{};
    ASSERT_EQ(mat__poly_list_add(&list, p), E_OK);
    // Once the magic is wrong, add, truncate and free are all refused; restoring it lets the list
    // be freed.
    list.magic = 1;
    EXPECT_EQ(mat__poly_list_add(&list, p), 20001);
    EXPECT_EQ(mat__poly_list_truncate(0, &list), 20001);
    EXPECT_EQ(mat__poly_list_free(&list, 1), 20001);
    list.magic = POLY_LIST_MAGIC;
    ASSERT_EQ(mat__poly_list_free(&list, 0), E_OK);

    mat_poly_struc *open = nullptr;
    ASSERT_EQ(mat__poly_alloc(0, &open, __FILE__, __LINE__), E_OK);
    // An unclosed polygon and a null list are both refused.
    EXPECT_EQ(mat__poly_list_add(&list, open), 20001);
    EXPECT_EQ(mat__poly_list_add(nullptr, p), 20001);
    mat__poly_free(open);
    mat__poly_free(p);
}
