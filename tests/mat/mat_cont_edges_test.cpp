/* Contours from point rings whose vertical overlaps cancel, from chains of
 * edges, and from ready edges through the exact engine. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "mat.h"
#include "mat_log_capture.h"

namespace
{

using ring = std::vector<mat_point_struc>;

// Clears the whole record before setting the type and the two end points, so no other header or
// union field carries leftover bytes into the contour functions.
mat_cont_struc edge_seg(int x1, int y1, int x2, int y2)
{
    mat_cont_struc r;
    std::memset(&r, 0, sizeof r);
    C_SET_TYPE(&r, MAT_CONT_TYPE_SEG);
    r.e.seg.ps = {x1, y1};
    r.e.seg.pe = {x2, y2};
    return r;
}

/* The closed outline through the points as segment records. */
std::vector<mat_cont_struc> edge_outline(const ring &p)
{
    // Edge i runs from point i to point i + 1, and the modulo sends the last edge back to point 0.
    // A ring of n points therefore gives n edges and a closed outline: a square's four corners
    // give four segments, the fourth ending at the first corner.
    std::vector<mat_cont_struc> e;
    for (size_t i = 0; i < p.size(); i++)
        e.push_back(edge_seg(p[i].x, p[i].y, p[(i + 1) % p.size()].x, p[(i + 1) % p.size()].y));
    return e;
}

ring edge_square(int x0, int y0, int side, bool reversed = false)
{
    // The default order climbs the left side, crosses the top and comes down the right side. The
    // reversed order turns the other way, which the from-edges test uses to make a hole.
    ring r = {{x0, y0}, {x0, y0 + side}, {x0 + side, y0 + side}, {x0 + side, y0}};
    if (reversed)
        std::reverse(r.begin(), r.end());
    return r;
}

// Holds what the tests compare after a conversion: the polygon counts by kind, the total area, and
// the merged vertical runs left on the line x = 0.
struct cont_summary {
    int islands = 0, holes = 0;
    double area = 0;
    std::vector<std::pair<int, int>> on_y_axis; /* y ranges of the segments on x = 0 */
};

// Counts islands and holes from the polygon list and frees that list, then takes the area. It then
// gathers every segment lying wholly on x = 0 as a (low, high) pair, whichever way the segment
// runs. The pairs are sorted, so the comparison depends on neither the order nor the direction of
// the records.
cont_summary summary(mat_cont_struc *cont)
{
    cont_summary s;
    // Starts as null so that the free below is skipped if the list call leaves it unset.
    mat_cont_poly_ref *list = NULL;
    int n = 0;
    // EXPECT rather than ASSERT: a failed call is recorded, but the helper still returns a
    // summary.
    EXPECT_EQ(mat__cont_poly_list(cont, &list, &n), E_OK);
    for (int i = 0; i < n; i++)
        (list[i].is_island ? s.islands : s.holes)++;
    if (list != NULL)
        GEN_FREE(list);
    EXPECT_EQ(mat__cont_area(cont, &s.area), E_OK);
    // Record indices below MAT_CONT_CONT_HDR_NUM are header records, so the scan starts after them
    // and runs to the record count kept in the header.
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont); i++) {
        const mat_cont_struc *r = &cont[i];
        if (C_TYPE(r) == MAT_CONT_TYPE_SEG && C_SEG_XS(r) == 0 && C_SEG_XE(r) == 0)
            s.on_y_axis.push_back({std::min(C_SEG_YS(r), C_SEG_YE(r)), std::max(C_SEG_YS(r), C_SEG_YE(r))});
    }
    std::sort(s.on_y_axis.begin(), s.on_y_axis.end());
    return s;
}

/* Two L-shaped islands whose outline, walked as one ring, runs up x = 0 from 0
 * to 100 and later down it from 80 to 20. */
const ring kTwoLs = {{0, 0},  {0, 100}, {100, 100}, {100, 400},  {300, 400},  {300, 80},
                     {0, 80}, {0, 20},  {300, 20},  {300, -300}, {100, -300}, {100, 0}};

// Area check: the upper L is 100 x 20 + 200 x 320 = 66000 and the lower L is the same, 132000 in
// all. Up 0..100 and down 80..20 overlap on 20..80, and only that part cancels.
TEST(MatContPointsToCont, OppositeVerticalSegmentsCancelWhicheverIsListedFirst)
{
    /* Rotating the ring puts the downward segment first in the list. */
    for (int rot : {0, 7}) {
        SCOPED_TRACE(rot);
        ring r = kTwoLs;
        // With rot 7 the ring starts at (0, 20), the lower end of the downward run on x = 0.
        std::rotate(r.begin(), r.begin() + rot, r.end());
        mat_cont_struc *cont = NULL;
        ASSERT_EQ(mat__cont_points_to_cont(r.data(), (int)r.size(), &cont), E_OK);
        ASSERT_NE(cont, nullptr);
        cont_summary s = summary(cont);
        EXPECT_EQ(s.islands, 2);
        EXPECT_EQ(s.holes, 0);
        EXPECT_NEAR(s.area, 132000.0, 1.0);
        std::vector<std::pair<int, int>> want = {{0, 20}, {80, 100}};
        EXPECT_EQ(s.on_y_axis, want);
        mat__cont_free(cont);
    }
}

TEST(MatContPointsToCont, RingWithoutOverlapIsTheSquareOrNullWhenOnlyIfChanged)
{
    ring r = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    mat_cont_struc *cont = NULL;
    ASSERT_EQ(mat__cont_points_to_cont(r.data(), 4, &cont), E_OK);
    ASSERT_NE(cont, nullptr);
    cont_summary s = summary(cont);
    EXPECT_EQ(s.islands, 1);
    EXPECT_NEAR(s.area, 10000.0, 1e-6);
    mat__cont_free(cont);

    // Presets the output to a non-null address, so a null result proves the call wrote it.
    cont = (mat_cont_struc *)&r;
    // The trailing 1 asks for a result only if the ring changed; a plain square has nothing to
    // cancel, so the output is null.
    ASSERT_EQ(mat__cont_points_to_cont_ext(r.data(), 4, &cont, 1), E_OK);
    EXPECT_EQ(cont, nullptr);
}

TEST(MatContPointsToCont, PrintVerticalWritesEachSegmentOnItsOwnLine)
{
    std::vector<mat_cont_struc> segs = {edge_seg(5, 0, 5, 20), edge_seg(5, 20, 9, 20), edge_seg(-7, 80, -7, 100)};
    // The entries point at records 0 and 2. Record 1, the horizontal segment, is not listed and is
    // not printed.
    mat_cont_vertical_struc list[2] = {{0, 5}, {2, -7}};
    // Captures the log output into g_log while in scope, so the exact printed text can be
    // compared.
    log_capture cap;
    ASSERT_EQ(mat__cont_print_vertical(segs.data(), list, 2), E_OK);
    EXPECT_EQ(g_log, "X:          5\tY:          0 ->         20\n\n"
                     "X:         -7\tY:         80 ->        100\n\n");
}

TEST(MatContFromEdges, SquareThenReversedSquareInsideIsAnIslandWithAHole)
{
    std::vector<mat_cont_struc> e = edge_outline(edge_square(0, 0, 1000));
    // A 200 x 200 square turning the other way, inside the outer one. The expected area is
    // 1,000,000 - 40,000 = 960,000.
    std::vector<mat_cont_struc> h = edge_outline(edge_square(400, 400, 200, true));
    e.insert(e.end(), h.begin(), h.end());
    mat_cont_struc *cont = NULL;
    ASSERT_EQ(mat__cont_from_edges(e.data(), (int)e.size(), &cont), E_OK);
    ASSERT_NE(cont, nullptr);
    cont_summary s = summary(cont);
    EXPECT_EQ(s.islands, 1);
    EXPECT_EQ(s.holes, 1);
    EXPECT_NEAR(s.area, 1000.0 * 1000 - 200.0 * 200, 1.0);
    mat__cont_free(cont);
}

TEST(MatContFromEdges, OneChainEndingNearItsStartIsClosed)
{
    /* The last edge ends 60 units short of the start: the chain still closes. */
    std::vector<mat_cont_struc> e = {edge_seg(0, 0, 0, 1000), edge_seg(0, 1000, 1000, 1000),
                                     edge_seg(1000, 1000, 1000, 0), edge_seg(1000, 0, 60, 0)};
    mat_cont_struc *cont = NULL;
    ASSERT_EQ(mat__cont_from_edges(e.data(), 4, &cont), E_OK);
    ASSERT_NE(cont, nullptr);
    cont_summary s = summary(cont);
    EXPECT_EQ(s.islands, 1);
    // The area equals the full 1000 x 1000 square, as if the last edge went on to (0, 0).
    EXPECT_NEAR(s.area, 1e6, 1.0);
    mat__cont_free(cont);
}

TEST(MatContFromEdges, NoEdgesGiveNullAndOtherRecordsAreRefused)
{
    mat_cont_struc one = edge_seg(0, 0, 1, 1);
    // Presets the output to a non-null address, so the zero-count call is seen to set it to null.
    mat_cont_struc *cont = (mat_cont_struc *)&one;
    ASSERT_EQ(mat__cont_from_edges(&one, 0, &cont), E_OK);
    EXPECT_EQ(cont, nullptr);

    std::vector<mat_cont_struc> e = edge_outline(edge_square(0, 0, 1000));
    // Only the third record stops being an edge. The log message names the failing check over
    // edges[i].
    C_SET_TYPE(&e[2], MAT_CONT_TYPE_LIM);
    log_capture cap;
    EXPECT_EQ(mat__cont_from_edges(e.data(), 4, &cont), MAT_CONT_STATUS_ARG);
    EXPECT_NE(g_log.find("(C_LEGAL_EDGE(&edges[i])) at "), std::string::npos);
}

TEST(MatCopEdgesToCont, EdgesInAnyOrderAndDirectionNestIntoIslandsAndHoles)
{
    /* A hole's edges given the island's way round, the chains shuffled: the
     * nesting decides. */
    std::vector<mat_cont_struc> e = edge_outline(edge_square(0, 0, 1000));
    std::vector<mat_cont_struc> h = edge_outline(edge_square(300, 300, 400));
    std::vector<mat_cont_struc> i2 = edge_outline(edge_square(450, 450, 100));
    // Splices the hole's edges in after the outer square's second edge, so neither chain is
    // contiguous. The list is then reversed as a whole, which changes the record order but not any
    // record's own direction.
    e.insert(e.begin() + 2, h.begin(), h.end());
    e.insert(e.end(), i2.begin(), i2.end());
    std::reverse(e.begin(), e.end());
    mat_cont_struc *cont = NULL;
    ASSERT_EQ(mat__cop_edges_to_cont(e.data(), (int)e.size(), &cont), E_OK);
    ASSERT_NE(cont, nullptr);
    cont_summary s = summary(cont);
    EXPECT_EQ(s.islands, 2);
    EXPECT_EQ(s.holes, 1);
    // Outer 1,000,000 minus the 400 x 400 hole plus the 100 x 100 island inside it gives 850,000.
    EXPECT_NEAR(s.area, 1e6 - 400.0 * 400 + 100.0 * 100, 1.0);
    mat__cont_free(cont);
}

TEST(MatCopEdgesToCont, AContourHeaderAmongTheEdgesIsRefused)
{
    mat_cont_struc *hdr = NULL;
    ASSERT_EQ(mat__cont_alloc(10, &hdr, __FILE__, __LINE__), E_OK);
    std::vector<mat_cont_struc> e = edge_outline(edge_square(0, 0, 1000));
    // Copies the header record by value into the edge list, so the block can be freed at once.
    e.insert(e.begin() + 1, hdr[0]);
    mat__cont_free(hdr);
    // Presets the output to a non-null address, so the failure is seen to reset it to null.
    mat_cont_struc *cont = (mat_cont_struc *)&e;
    log_capture cap;
    EXPECT_EQ(mat__cop_edges_to_cont(e.data(), (int)e.size(), &cont), MAT_CONT_STATUS_ARG);
    EXPECT_EQ(cont, nullptr);
    EXPECT_NE(g_log.find("(((C_TYPE(edge) == MAT_CONT_TYPE_SEG) || (C_TYPE(edge) == MAT_CONT_TYPE_CURVE))) at "),
              std::string::npos);
}

} // namespace
