/* The indexed contour and the repair of holes that poke across one edge of
 * their island. */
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
#include "mat_scratch_tmp.h"

namespace
{

using dcont_ring = std::vector<std::pair<int, int>>;

/* The square island (0, 0)-(10000, 10000), clockwise, with each side cut into
 * `cuts` segments (more than 10 edges in all builds the bucket index). */
dcont_ring dcont_square(int cuts)
{
    // The corners run up the left side first, so the ring is clockwise. Each side yields cuts
    // points from its own corner up to the next corner, which is left out, so no vertex repeats.
    // For example cuts = 5 gives 20 edges, with points on the left side at 0, 2000, ... 8000.
    dcont_ring r;
    const std::pair<int, int> corner[4] = {{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}};
    for (int s = 0; s < 4; s++) {
        auto [x0, y0] = corner[s];
        auto [x1, y1] = corner[(s + 1) % 4];
        for (int k = 0; k < cuts; k++)
            r.push_back({x0 + (x1 - x0) * k / cuts, y0 + (y1 - y0) * k / cuts});
    }
    return r;
}

/* A counter-clockwise diamond about (cx, cy) with half diagonal h. */
dcont_ring diamond(int cx, int cy, int h)
{
    // The corners are given right, top, left, bottom; the area is 2h², so h = 1000 gives 2e6.
    return {{cx + h, cy}, {cx, cy + h}, {cx - h, cy}, {cx, cy - h}};
}

/* A contour in island/hole form of the island and its holes. */
mat_cont_struc *inh(const dcont_ring &island, const std::vector<dcont_ring> &holes)
{
    // The island comes first and then the holes. Null comes back if any polygon or the contour
    // cannot be built or the conversion fails; the conversion may replace the contour pointer.
    std::vector<mat_poly_struc *> polys = {fx_poly(fx_segs(island))};
    for (const dcont_ring &h : holes)
        polys.push_back(fx_poly(fx_segs(h)));
    for (mat_poly_struc *p : polys)
        if (p == nullptr)
            return nullptr;
    mat_cont_struc *cont = fx_cont(polys);
    if (cont == nullptr || mat__cont_to_inh(&cont) != E_OK)
        return nullptr;
    return cont;
}

double dcont_area(const mat_cont_struc *cont)
{
    double a = 0;
    // A failed area call is recorded but not fatal, and 0 is returned.
    EXPECT_EQ(mat__cont_area(cont, &a), E_OK);
    return a;
}

} // namespace

TEST(mat_dcont, a_hole_poking_across_one_island_edge_is_subtracted_and_the_contour_replaced)
{
    /* the diamond's right corner crosses the island's right side at (10000, 4500)
     * and (10000, 5500): a tip of 250,000 square units lies outside */
    for (int cuts : {1, 5}) {
        SCOPED_TRACE(cuts == 1 ? "without index" : "with index");
        // The island has 4 or 20 edges and the hole adds 4, so the totals are 8 or 24, and only
        // the second is above 10.
        mat_cont_struc *cont = inh(dcont_square(cuts), {diamond(9500, 5000, 1000)});
        ASSERT_NE(cont, nullptr);
        mat_cont_struc *before = cont;
        ASSERT_EQ(mat__dcont_fix_crossings(&cont), E_OK);
        // A repair hands back a new contour, so the pointer must change.
        EXPECT_NE(cont, before);
        ASSERT_TRUE(C_LEGAL_CONT(cont));
        EXPECT_TRUE(C_HDR_INH(cont));
        // The tip outside is a triangle 500 deep on a base of 1,000 (250,000), so the repair
        // removes 2e6 - 250,000 = 1,750,000 from the square's 1e8.
        EXPECT_NEAR(dcont_area(cont), 1e8 - (2e6 - 250000), 1e3);
        int nholes = 0, nisls = 0, nedges = 0;
        ASSERT_EQ(mat__cont_counts(cont, &nholes, &nisls, &nedges), E_OK);
        EXPECT_EQ(nisls, 1);
        EXPECT_EQ(nholes, 0); /* the hole now opens into a notch of the island */
        // (9600, 5000) lies inside the diamond, (10200, 5000) lies in the tip beyond the square
        // and (5000, 5000) lies in the square's solid part.
        mat_point_struc in_notch = {9600, 5000}, outside_tip = {10200, 5000}, solid = {5000, 5000};
        int in = -1;
        ASSERT_EQ(mat__query_point_in_cont(cont, &in_notch, &in), E_OK);
        EXPECT_EQ(in, 0);
        ASSERT_EQ(mat__query_point_in_cont(cont, &outside_tip, &in), E_OK);
        EXPECT_EQ(in, 0);
        ASSERT_EQ(mat__query_point_in_cont(cont, &solid, &in), E_OK);
        EXPECT_EQ(in, 1);
        mat__cont_free(cont);
    }
}

TEST(mat_dcont, holes_that_do_not_cross_a_single_edge_are_left_alone)
{
    struct keep_case {
        const char *id;
        std::vector<dcont_ring> holes;
    };
    // Each case either stays inside, crosses two edges or only touches at one point, none of which
    // is a crossing of a single edge.
    const keep_case cases[] = {
        {"holes inside", {diamond(3000, 3000, 1000), diamond(7000, 7000, 1500)}},
        {"across the island's corner, two edges", {{{11000, 9000}, {11000, 11000}, {9000, 11000}, {9000, 9000}}}},
        {"a corner on the island's corner, one point", {{{10000, 10000}, {7000, 9000}, {9000, 7000}}}},
        {"a corner resting on the island's side, one point", {diamond(9000, 5000, 1000)}},
        {"a good hole beside a hole across a corner",
         {diamond(3000, 3000, 1000), {{11000, -1000}, {11000, 1000}, {9000, 1000}, {9000, -1000}}}},
    };
    for (const keep_case &c : cases) {
        for (int cuts : {1, 5}) {
            SCOPED_TRACE(std::string(c.id) + (cuts == 1 ? " without index" : " with index"));
            mat_cont_struc *cont = inh(dcont_square(cuts), c.holes);
            ASSERT_NE(cont, nullptr);
            // All nrec records are copied so that the memcmp can show that no record changed, not
            // just that the pointer stayed.
            int nrec = C_HDR_NREC(cont);
            std::vector<mat_cont_struc> copy(cont, cont + nrec);
            mat_cont_struc *before = cont;
            ASSERT_EQ(mat__dcont_fix_crossings(&cont), E_OK);
            EXPECT_EQ(cont, before);
            EXPECT_EQ(std::memcmp(copy.data(), cont, sizeof(mat_cont_struc) * nrec), 0);
            mat__cont_free(cont);
        }
    }
}

TEST(mat_dcont, a_second_island_keeps_its_own_holes_while_a_bad_hole_is_repaired)
{
    std::vector<mat_poly_struc *> polys = {
        fx_poly(fx_segs(dcont_square(1))), fx_poly(fx_segs(diamond(9500, 5000, 1000))),
        fx_poly(fx_segs({{20000, 0}, {20000, 10000}, {30000, 10000}, {30000, 0}})),
        fx_poly(fx_segs(diamond(25000, 5000, 2000)))};
    // The second island (20000..30000) holds a diamond entirely inside it, which must survive as
    // the only hole.
    mat_cont_struc *cont = fx_cont(polys);
    ASSERT_NE(cont, nullptr);
    ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
    double before_area = dcont_area(cont);
    ASSERT_EQ(mat__dcont_fix_crossings(&cont), E_OK);
    int nholes = 0, nisls = 0, nedges = 0;
    ASSERT_EQ(mat__cont_counts(cont, &nholes, &nisls, &nedges), E_OK);
    EXPECT_EQ(nisls, 2);
    EXPECT_EQ(nholes, 1);
    /* before: the whole diamond counted as removed; after: only its inside part */
    EXPECT_NEAR(dcont_area(cont), before_area + 250000, 1e3);
    mat__cont_free(cont);
}

TEST(mat_dcont, a_contour_not_in_island_hole_form_is_refused)
{
    mat_cont_struc *cont = fx_cont({fx_poly(fx_segs(dcont_square(1))), fx_poly(fx_segs(diamond(9500, 5000, 1000)))});
    ASSERT_NE(cont, nullptr);
    // Polygons that are not converted to island/hole form fail the header check that the repair
    // requires.
    ASSERT_FALSE(C_HDR_INH(cont));
    mat_cont_struc *before = cont;
    report_capture cap;
    EXPECT_EQ(mat__dcont_fix_crossings(&cont), MAT_CONT_STATUS_ARG);
    // The report must quote the precondition that failed.
    EXPECT_TRUE(cap.has("(C_HDR_INH( *cont_p ))"));
    EXPECT_EQ(cont, before);
    mat_cont_struc *none = nullptr;
    // A pointer to null and a null pointer are both refused as well.
    EXPECT_EQ(mat__dcont_fix_crossings(&none), MAT_CONT_STATUS_ARG);
    EXPECT_EQ(mat__dcont_fix_crossings(nullptr), MAT_CONT_STATUS_ARG);
    mat__cont_free(cont);
}

TEST(mat_dcont, candidates_come_from_other_polygons_only_with_and_without_index)
{
    for (int cuts : {1, 5}) {
        SCOPED_TRACE(cuts);
        mat_cont_struc *cont = inh(dcont_square(cuts), {diamond(9500, 5000, 1000)});
        ASSERT_NE(cont, nullptr);
        mat_cont_poly_ref *list = nullptr;
        int npoly = 0;
        ASSERT_EQ(mat__cont_poly_list(cont, &list, &npoly), E_OK);
        mat_dcont_ind_struc dcont;
        ASSERT_EQ(mat__dcont_ind_init(&dcont), E_OK);
        ASSERT_EQ(mat__dcont_ind_set(cont, list, npoly, &dcont), E_OK);
        // The index holds the island's 4·cuts edges first and then the hole's 4, so the hole's
        // first edge is at 4·cuts, and only more than 10 edges get a bucket index.
        EXPECT_EQ(dcont.nedge, 4 * cuts + 4);
        EXPECT_EQ(dcont.ind_id != 0, 4 * cuts + 4 > 10);
        gen_ind_list_struc cand{};
        ASSERT_EQ(gen__sort_ind_list_init(&cand, 10, 10), E_OK);
        /* the diamond's edges: each finds only island edges */
        int hole_first = 4 * cuts;
        ASSERT_EQ(dcont.edge[hole_first].np, 1);
        // np is the polygon number, 0 for the island and 1 for the hole, so every candidate for a
        // hole edge must come from the island.
        ASSERT_EQ(mat__dcont_candidates(&dcont, &dcont.edge[hole_first], &cand), E_OK);
        EXPECT_GT(cand.num, 0);
        for (int k = 0; k < cand.num; k++)
            EXPECT_EQ(dcont.edge[cand.ind[k]].np, 0);
        /* the crossings of the hole: two, both on the island's right side */
        mat_ip_struc ip{};
        ASSERT_EQ(mat__int_init(&ip, 4), E_OK);
        gen_ind_list_struc edges{};
        ASSERT_EQ(gen__sort_ind_list_init(&edges, 10, 10), E_OK);
        // Polygon 1 is the diamond: its right corner crosses x = 10000 twice, and both crossings
        // must lie on vertical island edges.
        ASSERT_EQ(mat__dcont_poly_crossings(&dcont, npoly, 1, &edges, &ip), E_OK);
        ASSERT_EQ(ip.num, 2);
        ASSERT_EQ(edges.num, 2);
        for (int k = 0; k < 2; k++) {
            EXPECT_EQ(ip.pt[k].x, 10000);
            EXPECT_EQ(dcont.edge[edges.ind[k]].pe.x, 10000.0);
            EXPECT_EQ(dcont.edge[edges.ind[k]].ps.x, 10000.0);
        }
        report_capture cap;
        // Polygon number 2 is past the two polygons and is refused.
        EXPECT_EQ(mat__dcont_poly_crossings(&dcont, npoly, 2, &edges, &ip), MAT_DCONT_STATUS_ARG);
        mat__int_free(&ip);
        gen__sort_ind_list_free(&edges);
        gen__sort_ind_list_free(&cand);
        ASSERT_EQ(mat__dcont_ind_free(&dcont), E_OK);
        // Freeing the index clears its edge array.
        EXPECT_EQ(dcont.edge, nullptr);
        GEN_FREE(list);
        mat__cont_free(cont);
    }
}

TEST(mat_dcont, a_failed_allocation_anywhere_in_the_repair_leaves_the_contour_as_it_was)
{
    mat_scratch_tmp scratch; /* a failed engine run leaves its input dump there */
    /* one repair first, so that the contour engine's own working records exist */
    mat_cont_struc *warm = inh(dcont_square(5), {diamond(9500, 5000, 1000), diamond(3000, 3000, 1000)});
    ASSERT_NE(warm, nullptr);
    ASSERT_EQ(mat__dcont_fix_crossings(&warm), E_OK);
    mat__cont_free(warm);
    int k = 0;
    // Each pass runs the repair under the counting heap with the next k, until a run succeeds.
    // Each failing run must leave the pointer and every record as they were, and hold no more heap
    // blocks than before.
    for (;; k++) {
        SCOPED_TRACE(k);
        mat_cont_struc *cont = inh(dcont_square(5), {diamond(9500, 5000, 1000), diamond(3000, 3000, 1000)});
        ASSERT_NE(cont, nullptr);
        int nrec = C_HDR_NREC(cont);
        std::vector<mat_cont_struc> copy(cont, cont + nrec);
        mat_cont_struc *before = cont;
        int blocks = blocks_in_use();
        int st;
        {
            report_capture cap;
            st = with_counting_heap(k, [&] { return mat__dcont_fix_crossings(&cont); });
        }
        if (st == E_OK) {
            EXPECT_NE(cont, before);
            mat__cont_free(cont);
            break;
        }
        EXPECT_EQ(cont, before);
        EXPECT_EQ(std::memcmp(copy.data(), cont, sizeof(mat_cont_struc) * nrec), 0);
        EXPECT_LE(blocks_in_use(), blocks); /* the engine may drop its own working records */
        mat__cont_free(cont);
        // The cap stops the loop if the repair never succeeds.
        ASSERT_LT(k, 20000);
    }
    // A final k above 5 means at least six runs failed before one went through.
    EXPECT_GT(k, 5) << k; /* the repair allocates: some failures were met */
}
