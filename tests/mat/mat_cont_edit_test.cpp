/* Tests of the incremental edits of an indexed island with holes. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_cop.h"
#include "mat_contour_check.h"
#include "mat_log_capture.h"
#include "mat_cont_ops_fixture.h"

#include <string>
#include <vector>

namespace
{

/* The island (0, 0)-(10000, 10000) with two holes, in indexed island/hole form. */
mat_cont_struc *indexed()
{
    // As the touch and room tests expect, the island's polygon sits at record 2 and the holes at
    // records 8 and 14.
    return fx_indexed({isl(0, 0, 10000, 10000), hole(1000, 1000, 2000, 2000), hole(7000, 7000, 8000, 8000)});
}

mat_shape_struc cont_edit_circle(int x, int y, int r)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle.pc = {x, y};
    s.s.circle.r = r;
    return s;
}
// Takes two corners and derives the size: (4000, 9000, 6000, 11000) gives a 2000 x 2000 rectangle
// whose lower-left corner is (4000, 9000).
mat_shape_struc cont_edit_rect(int x0, int y0, int x1, int y1)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_RECT;
    s.s.rect.pll = {x0, y0};
    s.s.rect.w = x1 - x0;
    s.s.rect.h = y1 - y0;
    return s;
}
// Counts islands when islands is true and holes otherwise; each comparison adds 1 or 0.
int count_polys(mat_cont_struc *c, bool islands)
{
    int n = 0;
    for (mat_poly_struc *p : mat_check_polys(c))
        n += C_POLY_ISLAND(p) == islands;
    return n;
}

} // namespace

TEST(MatContEdit, touch_lists)
{
    struct touch_case {
        const char *id;
        mat_shape_struc shape;
        std::vector<int> list;
        unsigned char outside;
        // With the exact test on, 0 means no touch, 1 a single-point touch of a hole, and 2 a
        // touch of the island from outside.
        int status; /* exact test */
    } cases[] = {
        {"inside, away from the holes", cont_edit_circle(5000, 5000, 500), {}, 0, 0},
        {"outside the island", cont_edit_circle(20000, 5000, 500), {}, 1, 0},
        {"crossing a hole", cont_edit_circle(2000, 2000, 500), {8}, 0, 0},
        {"crossing the island's outline", cont_edit_circle(10000, 5000, 500), {2}, 0, 0},
        {"touching a hole at one point", cont_edit_circle(2500, 1500, 500), {}, 0, 1},
        {"touching the island from outside", cont_edit_circle(10500, 5000, 500), {}, 0, 2},
    };
    mat_cont_struc *cont = indexed();
    gen_ind_list_struc list{};
    for (const touch_case &c : cases) {
        SCOPED_TRACE(c.id);
        // Both outputs are preset to values no case expects, so every case proves they were
        // written.
        unsigned char outside = 9;
        int status = -1;
        ASSERT_EQ(mat__cont_shape_touch_ext(cont, &c.shape, 1, &list, &outside, &status), E_OK);
        EXPECT_EQ(std::vector<int>(list.ind, list.ind + list.num), c.list);
        EXPECT_EQ(outside, c.outside);
        EXPECT_EQ(status, c.status);
    }
    gen__sort_ind_list_free(&list);
    mat__cont_free(cont);
}

TEST(MatContEdit, untouch)
{
    mat_cont_struc *cont = indexed();
    gen_ind_list_struc list{};
    unsigned char outside = 0;
    mat_shape_struc s = cont_edit_circle(2500, 1500, 500);
    ASSERT_EQ(mat__cont_shape_untouch(cont, &s, &list, &outside), E_OK);
    // The circle's left side at x = 2000 meets the hole's right edge only at (2000, 1500).
    // Shrinking the diameter from 1000 to 950 gives radius 475 and a gap.
    EXPECT_EQ(s.s.circle.r, 475) << "one try of 50 off the diameter clears the hole";
    EXPECT_EQ(list.num, 0);
    s = cont_edit_circle(10500, 5000, 500);
    ASSERT_EQ(mat__cont_shape_untouch(cont, &s, &list, &outside), E_OK);
    // A diameter of 1005 gives radius 502, which pushes the circle's left side past x = 10000,
    // across the outline at record 2.
    EXPECT_EQ(s.s.circle.r, 502) << "one try of 5 on the diameter crosses the island's outline";
    EXPECT_EQ(std::vector<int>(list.ind, list.ind + list.num), std::vector<int>{2});
    gen__sort_ind_list_free(&list);
    mat__cont_free(cont);
}

TEST(MatContEdit, holes_and_cuts)
{
    /* a circle added as a hole is found through the index */
    mat_cont_struc *cont = indexed();
    // The record count taken before the add is where the new hole's polygon is expected.
    int at = C_HDR_NREC(cont);
    mat_shape_struc s = cont_edit_circle(5000, 5000, 500);
    ASSERT_EQ(mat__cont_add_shape_hole(&cont, &s), E_OK);
    gen_ind_list_struc list{};
    unsigned char outside = 0;
    ASSERT_EQ(mat__cont_shape_touch(cont, &s, &list, &outside, nullptr), E_OK);
    EXPECT_EQ(std::vector<int>(list.ind, list.ind + list.num), std::vector<int>{at});
    EXPECT_TRUE(mat_valid_contour(cont));
    mat__cont_free(cont);

    struct cut_case {
        const char *id;
        mat_shape_struc shape;
        bool indexed;
        int islands, extra;
        double area;
    } cases[] = {
        {"a notch", cont_edit_rect(4000, 9000, 6000, 11000), true, 1, 0, 1e8 - 2e6 - 2e6},
        {"two halves", cont_edit_rect(4900, -100, 5100, 10100), false, 2, 0, 1e8 - 2e6 - 2e6},
        {"a large and a small part", cont_edit_rect(-100, 500, 10100, 600), true, 1, 1, 1e8 - 1e6 - 2e6},
    };
    for (const cut_case &c : cases) {
        SCOPED_TRACE(c.id);
        cont = indexed();
        mat_cont_struc *extra = nullptr;
        ASSERT_EQ(mat__cont_cut_island(&cont, &c.shape, &extra), E_OK);
        EXPECT_EQ(C_HDR_HIND(cont) != NO_HOLE_IND, c.indexed);
        EXPECT_EQ(count_polys(cont, true), c.islands);
        EXPECT_EQ(extra ? count_polys(extra, true) : 0, c.extra);
        // Material is counted over the main contour and any split-off part together.
        EXPECT_NEAR(area_of(cont) + (extra ? area_of(extra) : 0), c.area, 1);
        if (c.indexed) {
            // Only an indexed result is compacted before the validity check.
            ASSERT_EQ(mat__cont_compact(cont), E_OK);
        }
        EXPECT_TRUE(mat_valid_contour(cont));
        mat__cont_free(extra);
        mat__cont_free(cont);
    }
    gen__sort_ind_list_free(&list);
}

TEST(MatContEdit, islands_added)
{
    /* an island over an existing hole takes it */
    mat_cont_struc *cont = indexed();
    mat_poly_struc *big = isl(6500, 6500, 8500, 8500);
    // The island 6500..8500 covers the hole 7000..8000.
    ASSERT_EQ(mat__cont_add_island(&cont, big), E_OK);
    {
        mat_cont_kind kind;
        ASSERT_EQ(mat__cont_type(cont, &kind), E_OK);
        EXPECT_EQ(kind, IND_INH_MANY_C);
    }
    gen_ind_list_struc list{};
    mat_poly_struc *last = mat_check_polys(cont).back();
    ASSERT_EQ(gen__sort_ind_list_init(&list, 10, 10), E_OK);
    EXPECT_FALSE(C_POLY_ISLAND(last)) << "the hole moved behind the new island";
    // Queries the index with the moved hole's own box, so any stale index entry for it would show
    // up.
    ASSERT_EQ(mat__cont_touch_holes(cont, &C_POLY_LIMITS(last), &list), E_OK);
    for (int k = 0; k < list.num; k++)
        EXPECT_NE(&cont[list.ind[k]], last) << "the moved hole is not indexed again";
    mat__poly_free(big);
    mat__cont_free(cont);

    /* over more than 100 holes the index goes */
    std::vector<mat_poly_struc *> polys = {isl(0, 0, 100000, 100000)};
    // 101 holes, 500 apart, all lying under the new island below, which spans 500..60000 on x.
    for (int k = 0; k < 101; k++)
        polys.push_back(hole(1000 + 500 * k, 1000, 1200 + 500 * k, 1200));
    cont = fx_indexed(polys);
    big = isl(500, 500, 60000, 2000);
    ASSERT_EQ(mat__cont_add_island(&cont, big), E_OK);
    EXPECT_EQ(C_HDR_HIND(cont), NO_HOLE_IND);
    EXPECT_FALSE(C_HDR_INH(cont));
    mat__poly_free(big);
    mat__cont_free(cont);

    /* failures */
    log_capture log;
    cont = fx_cont({isl(0, 0, 1000, 1000)});
    mat_cont_struc *isls = fx_cont({isl(2000, 0, 3000, 1000)});
    // Adding islands needs an indexed contour, and fx_cont gives a plain one.
    EXPECT_EQ(mat__cont_add_islands(&cont, isls), 21001) << "an unindexed contour";
    mat__cont_free(cont);
    mat__cont_free(isls);
    cont = indexed();
    mat_shape_struc far = cont_edit_circle(50000, 50000, 100);
    EXPECT_EQ(mat__cont_add_shape_hole(&cont, &far), 19001);
    mat__cont_free(cont);
    gen__sort_ind_list_free(&list);
}

TEST(MatContEdit, main_island_ratio)
{
    struct ratio_case {
        const char *id;
        int small_w; /* the small island 1000 high */
        bool dominant;
    } cases[] = {{"ratio exactly 5", 2000, true}, {"ratio 4.9", 2041, false}};
    for (const ratio_case &c : cases) {
        SCOPED_TRACE(c.id);
        /* the large island 10,000 x 1000 */
        mat_cont_struc *cont = fx_cont({isl(0, 0, 10000, 1000), isl(0, 2000, c.small_w, 3000)});
        gen_ind_list_struc list{};
        int main = 0;
        ASSERT_EQ(mat__cont_main_island(cont, &main, &list), E_OK);
        // A negative main index means no island dominates, and the list then holds both islands.
        EXPECT_EQ(main >= 0, c.dominant);
        EXPECT_EQ(list.num, c.dominant ? 1 : 2);
        gen__sort_ind_list_free(&list);
        mat__cont_free(cont);
    }
}

TEST(MatContEdit, clip_shape)
{
    struct clip_case {
        const char *id;
        mat_shape_struc shape;
        double area;
        int polys;
    } cases[] = {
        {"touching nothing: the shape itself", cont_edit_rect(4000, 4000, 5000, 4500), 500000, 1},
        {"outside the island: the shape itself", cont_edit_rect(20000, 0, 21000, 1000), 1000000, 1},
        {"across a hole: less the hole", cont_edit_rect(1500, 1200, 2500, 1800), 300000, 1},
        {"across the outline: within the island", cont_edit_rect(9000, 4000, 11000, 5000), 1000000, 1},
        {"across the outline and a hole", cont_edit_rect(-1000, 1500, 1500, 1800), 300000, 1},
        {"across the outline and both holes", cont_edit_rect(-1000, 1500, 7500, 7500), 7500.0 * 6000 - 1000 * 500 - 500 * 500, 1},
    };
    mat_cont_struc *cont = indexed();
    for (const clip_case &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *res = nullptr;
        ASSERT_EQ(mat__cont_clip_shape(&c.shape, cont, &res), E_OK);
        EXPECT_NEAR(area_of(res), c.area, 1);
        EXPECT_EQ((int)mat_check_polys(res).size(), c.polys);
        EXPECT_TRUE(mat_valid_contour(res));
        mat__cont_free(res);
    }
    EXPECT_EQ(count_polys(cont, false), 2) << "the contour is left as it was";
    mat__cont_free(cont);

    /* the contour must be an indexed island */
    log_capture log;
    mat_cont_struc *plain = fx_cont({isl(0, 0, 10000, 10000)});
    mat_cont_struc *res = nullptr;
    mat_shape_struc s = cont_edit_rect(0, 0, 100, 100);
    // Clipping needs an indexed island, and on failure the result stays null.
    EXPECT_EQ(mat__cont_clip_shape(&s, plain, &res), 19001);
    EXPECT_EQ(res, nullptr);
    mat__cont_free(plain);
}

TEST(MatContEdit, holes_move_only_when_the_island_needs_room)
{
    struct room_case {
        const char *id;
        mat_shape_struc cut;
        std::vector<int> hole_recs; /* record indices of the holes, in record order */
        int hole1_rec;              /* where the index finds the hole (1000, 1000)-(2000, 2000) */
    } cases[] = {
        {"a strip off one side: four edges, the holes stay", cont_edit_rect(-100, -100, 10100, 500), {8, 14}, 8},
        {"a notch: eight edges, the first hole moves to the end", cont_edit_rect(4000, 9000, 6000, 11000), {14, 20}, 20},
    };
    for (const room_case &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = indexed();
        mat_cont_struc *extra = nullptr;
        ASSERT_EQ(mat__cont_cut_island(&cont, &c.cut, &extra), E_OK);
        EXPECT_EQ(extra, nullptr);
        std::vector<int> recs;
        for (mat_poly_struc *p : mat_check_polys(cont))
            if (!C_POLY_ISLAND(p))
                recs.push_back((int)(p - cont));
        EXPECT_EQ(recs, c.hole_recs);
        gen_ind_list_struc list{};
        unsigned char outside = 0;
        // The circle crosses the first hole's corner, so the index must find that hole at its
        // current record.
        mat_shape_struc s = cont_edit_circle(2000, 2000, 500);
        ASSERT_EQ(mat__cont_shape_touch(cont, &s, &list, &outside, nullptr), E_OK);
        EXPECT_EQ(std::vector<int>(list.ind, list.ind + list.num), std::vector<int>{c.hole1_rec});
        EXPECT_TRUE(mat_valid_contour(cont));
        gen__sort_ind_list_free(&list);
        mat__cont_free(cont);
    }
}
