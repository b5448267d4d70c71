/* Tests of the contour graph's merge of two graphs, "Dcont Contourize" and the
 * combination of two graphs by handle. */
#include "mat.h"
#include "mat_dcont_hook.h"

#include "mat_contour_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds a rectangle record anchored at pll = (x, y) with width w and height h. The op is narrowed
// to int16_t to fit the record's field. Value-initialisation zeroes every field not set here. The
// area is w * h; for example, (0, 0, 100, 50) gives the 5000 expected by the first contourize
// case.
cont_op dcont_graph_merge_rect_op(int x, int y, int w, int h, int op)
{
    cont_op c{};
    c.shape.type = MAT_SHAPE_RECT;
    c.shape.s.rect.pll = {x, y};
    c.shape.s.rect.w = w;
    c.shape.s.rect.h = h;
    c.op = (int16_t)op;
    return c;
}

// Builds a circle record centred at (x, y) with radius r. As with the rectangle helper, every
// other field is zeroed first.
cont_op circle_op(int x, int y, int r, int op)
{
    cont_op c{};
    c.shape.type = MAT_SHAPE_CIRCLE;
    c.shape.s.circle.pc = {x, y};
    c.shape.s.circle.r = r;
    c.op = (int16_t)op;
    return c;
}

// Builds a round-capped line record from (x1, y1) to (x2, y2), with r packed by MAT_W_MAKE. The
// round-shape test's expected area counts r as the half width: a line of length 2000 with r = 100
// adds a band 200 wide.
cont_op dcont_graph_merge_line_op(int x1, int y1, int x2, int y2, int r, int op)
{
    cont_op c{};
    c.shape.type = MAT_SHAPE_LINE;
    c.shape.s.line.seg = {{x1, y1}, {x2, y2}};
    c.shape.s.line.w = MAT_W_MAKE(r, MAT_CAP_ROUND);
    c.op = (int16_t)op;
    return c;
}

// The fields start at -1, so a count or area that is never written shows up as a mismatch rather
// than as a plausible zero.
struct dcont_graph_merge_counts {
    int islands = -1, holes = -1;
    double area = -1;
};

// Reads the hole and island counts and the signed area of a contour. The edge count is fetched
// only because the call needs a place to put it. The checks are non-fatal EXPECTs, so a failed
// query still returns the -1 defaults and the caller's own comparisons report it.
dcont_graph_merge_counts dcont_graph_merge_count_of(mat_cont_struc *cont)
{
    dcont_graph_merge_counts c;
    int nedges = 0;
    EXPECT_EQ(mat__cont_counts(cont, &c.holes, &c.islands, &nedges), E_OK);
    EXPECT_EQ(mat__cont_area(cont, &c.area), E_OK);
    return c;
}

/* A graph by handle holding the contour of one shape. */
int graph_of(const cont_op &op)
{
    // Converts the shape to a temporary contour, creates a new graph handle and adds the contour
    // to it. The temporary contour is then freed. The caller owns the returned handle and must
    // release it with mat__dcont_free.
    mat_cont_struc *cont = nullptr;
    EXPECT_EQ(mat__cont_shape_to_cont(&op.shape, &cont), E_OK);
    int dcd = 0;
    EXPECT_EQ(mat__dcont_create(&dcd), E_OK);
    EXPECT_EQ(mat__dcont_add_cont(cont, dcd), E_OK);
    mat__cont_free(cont);
    return dcd;
}

}  // namespace

TEST(mat_dcont_graph_merge, contourize_of_rectangles)
{
    // These are short aliases, so each case row fits the op of every record on one line.
    const int U = CONT_OP_UNION, I = CONT_OP_INTERSECT, D = CONT_OP_DIFF;
    // Each case lists its records in order, with the expected counts and area. Worked examples:
    // two overlapping squares give 10000 + 10000 - 2500 = 17500. Two crossing bars give 2000 +
    // 2000 - 400 = 3600. Three squares in a row less a 60x60 hole give 30000 - 3600 = 26400.
    struct {
        const char *id;
        std::vector<cont_op> ops;
        int islands, holes;
        double area;
        bool meet = false; /* polygons meeting at a point are no valid contour */
    } cases[] = {
        {"one record is its own contour", {dcont_graph_merge_rect_op(0, 0, 100, 50, U)}, 1, 0, 5000},
        {"disjoint squares united", {dcont_graph_merge_rect_op(0, 0, 100, 100, U), dcont_graph_merge_rect_op(300, 0, 100, 100, U)}, 2, 0, 20000},
        {"squares sharing a side united", {dcont_graph_merge_rect_op(0, 0, 100, 100, U), dcont_graph_merge_rect_op(100, 0, 100, 100, U)}, 1, 0, 20000},
        {"overlapping squares united", {dcont_graph_merge_rect_op(0, 0, 100, 100, U), dcont_graph_merge_rect_op(50, 50, 100, 100, U)}, 1, 0, 17500},
        {"overlap intersected", {dcont_graph_merge_rect_op(0, 0, 100, 100, U), dcont_graph_merge_rect_op(50, 50, 100, 100, I)}, 1, 0, 2500},
        {"difference cuts a notch", {dcont_graph_merge_rect_op(0, 0, 100, 100, U), dcont_graph_merge_rect_op(50, 50, 100, 100, D)}, 1, 0, 7500},
        {"difference inside makes a hole", {dcont_graph_merge_rect_op(0, 0, 100, 100, U), dcont_graph_merge_rect_op(25, 25, 50, 50, D)}, 1, 1, 7500},
        {"disjoint squares intersected are empty", {dcont_graph_merge_rect_op(0, 0, 100, 100, U), dcont_graph_merge_rect_op(300, 0, 100, 100, I)}, 0,
         0, 0},
        {"difference of a disjoint square keeps the first",
         {dcont_graph_merge_rect_op(0, 0, 100, 100, U), dcont_graph_merge_rect_op(300, 0, 100, 100, D)},
         1,
         0,
         10000},
        {"same square united", {dcont_graph_merge_rect_op(0, 0, 100, 100, U), dcont_graph_merge_rect_op(0, 0, 100, 100, U)}, 1, 0, 10000},
        {"same square subtracted", {dcont_graph_merge_rect_op(0, 0, 100, 100, U), dcont_graph_merge_rect_op(0, 0, 100, 100, D)}, 0, 0, 0},
        {"inner square united", {dcont_graph_merge_rect_op(0, 0, 100, 100, U), dcont_graph_merge_rect_op(25, 25, 50, 50, U)}, 1, 0, 10000},
        {"cross of two bars",
         {dcont_graph_merge_rect_op(0, 40, 100, 20, U), dcont_graph_merge_rect_op(40, 0, 20, 100, U)},
         1,
         0,
         3600},
        {"three in a row then a hole punched",
         {dcont_graph_merge_rect_op(0, 0, 100, 100, U), dcont_graph_merge_rect_op(100, 0, 100, 100, U), dcont_graph_merge_rect_op(200, 0, 100, 100, U),
          dcont_graph_merge_rect_op(120, 20, 60, 60, D)},
         1,
         1,
         26400},
        {"hole filled again", {dcont_graph_merge_rect_op(0, 0, 100, 100, U), dcont_graph_merge_rect_op(25, 25, 50, 50, D), dcont_graph_merge_rect_op(20, 20, 60, 60, U)},
         1,
         0,
         10000},
        {"corner touch stays two islands", {dcont_graph_merge_rect_op(0, 0, 100, 100, U), dcont_graph_merge_rect_op(100, 100, 100, 100, U)}, 2, 0,
         20000, true},
    };
    // SCOPED_TRACE tags any failure with the case id, because every case shares the same
    // assertions.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *res = nullptr;
        cop_setup setup;
        // The setup starts from its defaults. simplify_tol is then zeroed, so the result is
        // compared at 1e-6 with the plain rectangle arithmetic in the table.
        mat__cop_setup_init(&setup);
        setup.simplify_tol = 0;
        // The records go in as one array. The count is cast to int because that is the parameter
        // type.
        ASSERT_EQ(mat__dcont_contourize(c.ops.data(), (int)c.ops.size(), &res, &setup), E_OK);
        ASSERT_NE(res, nullptr);
        dcont_graph_merge_counts n = dcont_graph_merge_count_of(res);
        EXPECT_EQ(n.islands, c.islands);
        EXPECT_EQ(n.holes, c.holes);
        // Only the magnitude of the area is compared, so the orientation of the result is not
        // tested here.
        EXPECT_NEAR(std::fabs(n.area), c.area, 1e-6);
        // Validity is checked only for cases not marked meet. The corner-touch case keeps its two
        // islands but is exempt.
        if (!c.meet)
            EXPECT_TRUE(mat_valid_contour(res));
        mat__cont_free(res);
    }
}

// Round shapes are checked with a tolerance rather than exactly. Worked values: two circles of
// radius 1000 with centres 1000 apart overlap in a lens of (2π/3 − √3/2)·1e6. The ring is π·(1000²
// − 500²) = 0.75π·1e6.
TEST(mat_dcont_graph_merge, contourize_of_round_shapes_keeps_their_area)
{
    struct {
        const char *id;
        std::vector<cont_op> ops;
        int islands, holes;
        double area;
        // tol is an absolute allowance added to the relative one at the comparison below.
        double tol;
    } cases[] = {
        {"circle alone", {circle_op(0, 0, 1000, CONT_OP_UNION)}, 1, 0, M_PI * 1e6, 1},
        {"two overlapping circles",
         {circle_op(0, 0, 1000, CONT_OP_UNION), circle_op(1000, 0, 1000, CONT_OP_UNION)},
         1,
         0,
         2 * M_PI * 1e6 - (2 * M_PI / 3 - std::sqrt(3) / 2) * 1e6,
         5},
        {"ring", {circle_op(0, 0, 1000, CONT_OP_UNION), circle_op(0, 0, 500, CONT_OP_DIFF)}, 1, 1, M_PI * 0.75e6, 5},
        {"round line over a square",
         {dcont_graph_merge_rect_op(0, 0, 1000, 1000, CONT_OP_UNION), dcont_graph_merge_line_op(500, 500, 2500, 500, 100, CONT_OP_UNION)},
         1,
         0,
         1e6 + 2000 * 200 - 500 * 200 + M_PI * 100 * 100 / 2,
         5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *res = nullptr;
        cop_setup setup;
        mat__cop_setup_init(&setup);
        setup.simplify_tol = 0;
        ASSERT_EQ(mat__dcont_contourize(c.ops.data(), (int)c.ops.size(), &res, &setup), E_OK);
        dcont_graph_merge_counts n = dcont_graph_merge_count_of(res);
        EXPECT_EQ(n.islands, c.islands);
        EXPECT_EQ(n.holes, c.holes);
        // The allowed error is 0.1% of the expected area plus tol. For the lone circle that is
        // about 3141.6 + 1.
        EXPECT_NEAR(std::fabs(n.area), c.area, c.area * 1e-3 + c.tol);
        EXPECT_TRUE(mat_valid_contour(res));
        mat__cont_free(res);
    }
}

TEST(mat_dcont_graph_merge, contourize_of_no_record_is_empty)
{
    mat_cont_struc *res = nullptr;
    // With no records and a null setup, contourize still succeeds and hands back a non-null empty
    // contour, which the caller must free.
    ASSERT_EQ(mat__dcont_contourize(nullptr, 0, &res, nullptr), E_OK);
    ASSERT_NE(res, nullptr);
    dcont_graph_merge_counts n = dcont_graph_merge_count_of(res);
    EXPECT_EQ(n.islands, 0);
    EXPECT_EQ(n.holes, 0);
    mat__cont_free(res);
    // A count of 1 with null records and a null result pointer is refused with DCONT_STATUS_ARG.
    EXPECT_EQ(mat__dcont_contourize(nullptr, 1, nullptr, nullptr), DCONT_STATUS_ARG);
}

TEST(mat_dcont_graph_merge, crossing_at_a_vertex_gives_one_entry_on_each_edge)
{
    /* the second square's side runs through the first square's corner (100, 100) */
    mat_dcont_struc g1, g2;
    // Both graphs are initialised in place, not by handle, so they are released with
    // mat__dcont_clear at the end rather than mat__dcont_free.
    mat__dcont_init(&g1);
    mat__dcont_init(&g2);
    cont_op a = dcont_graph_merge_rect_op(0, 0, 100, 100, CONT_OP_UNION);
    /* a clockwise triangle whose side x + y = 200 passes the corner (100, 100) */
    mat_dshape_struc tri[3];
    // tri[0] is zeroed once and copied, so tri[1] and tri[2] inherit its type and only replace
    // their segments.
    tri[0] = {};
    tri[0].type = MAT_SHAPE_SEG;
    tri[0].s.seg = {{0, 50}, {50, 150}};
    tri[1] = tri[0];
    tri[1].s.seg = {{50, 150}, {150, 50}};
    tri[2] = tri[0];
    tri[2].s.seg = {{150, 50}, {0, 50}};
    ASSERT_EQ(mat__dcont_add_cont_op(&a, &g1, DCONT_MODE_EDGE), E_OK);
    ASSERT_EQ(mat__dcont_add_dshapes(tri, 3, CONT_OP_UNION, &g2, DCONT_MODE_EDGE), E_OK);
    mat_dcont_int_point_struc *p1 = nullptr, *p2 = nullptr;
    int n = 0;
    // Intersection points come back as two parallel arrays: entry i of p1 refers to g1 and entry i
    // of p2 refers to g2. Both arrays are freed by the caller with GEN_FREE.
    ASSERT_EQ(mat__dcont_int_points_two(&g1, &g2, &p1, &p2, &n), E_OK);
    int at_corner = 0;
    std::vector<int> edges;
    for (int i = 0; i < n; i++) {
        // Paired entries must name the same point, each seen from its own graph.
        EXPECT_DOUBLE_EQ(p1[i].pt.x, p2[i].pt.x);
        EXPECT_DOUBLE_EQ(p1[i].pt.y, p2[i].pt.y);
        // The corner (100, 100) ends one square edge and starts the next. The test wants one entry
        // for each of those edges, so it collects the edge indices.
        if (p1[i].pt.x == 100 && p1[i].pt.y == 100) {
            at_corner++;
            edges.push_back(p1[i].edge);
            const mat_dcont_edge_struc *e = &g1.local_edges[p1[i].edge];
            bool at_start = e->s.seg.ps.x == 100 && e->s.seg.ps.y == 100;
            // The flag is expected to be 1 when the corner is the start point of that square edge
            // and 2 when it is the end point.
            EXPECT_EQ(p1[i].flags, at_start ? 1 : 2);
        }
    }
    EXPECT_EQ(at_corner, 2);
    // The distinct-edge check only runs when exactly two corner entries were found, so it cannot
    // index past the vector.
    if (edges.size() == 2)
        EXPECT_NE(edges[0], edges[1]);
    GEN_FREE(p1);
    GEN_FREE(p2);
    // The merge writes its result into g1, which is why the contour is read from g1 afterwards.
    ASSERT_EQ(mat__dcont_merge(&g1, &g2, CONT_OP_UNION), E_OK);
    mat_cont_struc *res = nullptr;
    ASSERT_EQ(mat__dcont_to_cont(&g1, &res, 0), E_OK);
    dcont_graph_merge_counts c = dcont_graph_merge_count_of(res);
    EXPECT_EQ(c.islands, 1);
    // The triangle (0,50), (50,150), (150,50) has area 7500. Inside the square it covers y from 50
    // to 100 with width 100 − (y − 50)/2, which integrates to 4375. The union is therefore 10000 +
    // 7500 − 4375 = 13125.
    EXPECT_NEAR(std::fabs(c.area), 10000 + 7500 - 4375, 1e-6);
    EXPECT_TRUE(mat_valid_contour(res));
    mat__cont_free(res);
    mat__dcont_clear(&g1);
    mat__dcont_clear(&g2);
}

TEST(mat_dcont_graph_merge, combine_by_handle)
{
    // empty_first replaces the first square with a freshly created empty graph. The second graph
    // is always the square at (50, 50).
    struct {
        const char *id;
        bool empty_first;
        int op;
        int islands, holes;
        double area;
    } cases[] = {
        {"union", false, CONT_OP_UNION, 1, 0, 17500},
        {"intersection", false, CONT_OP_INTERSECT, 1, 0, 2500},
        {"difference", false, CONT_OP_DIFF, 1, 0, 7500},
        {"empty first, union gives the second", true, CONT_OP_UNION, 1, 0, 10000},
        {"empty first, intersection is empty", true, CONT_OP_INTERSECT, 0, 0, 0},
        {"empty first, difference is empty", true, CONT_OP_DIFF, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int d1 = 0;
        // An empty first graph makes union give just the second square (10000), while intersection
        // and difference give nothing.
        if (c.empty_first)
            ASSERT_EQ(mat__dcont_create(&d1), E_OK);
        else
            d1 = graph_of(dcont_graph_merge_rect_op(0, 0, 100, 100, CONT_OP_UNION));
        int d2 = graph_of(dcont_graph_merge_rect_op(50, 50, 100, 100, CONT_OP_UNION));
        mat_dcont_struc *g1 = nullptr;
        ASSERT_EQ(mat__dcont_record(d1, &g1), E_OK);
        // The first graph's live edge count is recorded before combining, so the check after the
        // call can show it was left alone.
        int n1 = g1->nedges_live;
        int d = 0;
        // Combining by handle yields a new, non-zero handle distinct from d1. All three handles
        // are freed separately at the end of each case.
        ASSERT_EQ(mat__dcont_combine(d1, d2, c.op, &d), E_OK);
        ASSERT_NE(d, 0);
        EXPECT_NE(d, d1);
        EXPECT_EQ(g1->nedges_live, n1); /* the first graph is not changed */
        mat_cont_struc *res = nullptr;
        ASSERT_EQ(mat__dcont_get_cont(d, &res, 0), E_OK);
        dcont_graph_merge_counts n = dcont_graph_merge_count_of(res);
        EXPECT_EQ(n.islands, c.islands);
        EXPECT_EQ(n.holes, c.holes);
        EXPECT_NEAR(std::fabs(n.area), c.area, 1e-6);
        mat__cont_free(res);
        mat__dcont_free(d);
        mat__dcont_free(d1);
        mat__dcont_free(d2);
    }
    int d1 = graph_of(dcont_graph_merge_rect_op(0, 0, 100, 100, CONT_OP_UNION));
    int d = 0;
    // Passing the same handle twice with op 7 is refused with DCONT_STATUS_ARG, and the output
    // handle stays 0.
    EXPECT_EQ(mat__dcont_combine(d1, d1, 7, &d), DCONT_STATUS_ARG);
    EXPECT_EQ(d, 0);
    // A second handle of 49999, never created in this test, is also refused.
    EXPECT_EQ(mat__dcont_combine(d1, 49999, CONT_OP_UNION, &d), DCONT_STATUS_ARG);
    mat__dcont_free(d1);
}

TEST(mat_dcont_graph_merge, graphs_int_lists_crossings)
{
    // Squares d1 and d2 overlap, and their boundaries cross at (100, 50) and (50, 100). d3 sits
    // far away at (500, 500).
    int d1 = graph_of(dcont_graph_merge_rect_op(0, 0, 100, 100, CONT_OP_UNION));
    int d2 = graph_of(dcont_graph_merge_rect_op(50, 50, 100, 100, CONT_OP_UNION));
    int d3 = graph_of(dcont_graph_merge_rect_op(500, 500, 10, 10, CONT_OP_UNION));
    struct {
        const char *id;
        int other;
        int first_only;
        int expect;
    } cases[] = {
        {"overlapping squares cross twice", d2, 0, 2},
        {"first only stops after one pair", d2, 1, 1},
        {"apart: nothing", d3, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_ip_struc ip{};
        // A fresh point list is initialised and freed for each case, so counts from one case never
        // carry into the next.
        ASSERT_EQ(mat__int_init(&ip, 4), E_OK);
        // With first_only set, the listing stops after the first crossing pair, so the two
        // crossings shrink to 1.
        ASSERT_EQ(mat__dcont_graphs_int(d1, c.other, &ip, c.first_only), E_OK);
        EXPECT_EQ(ip.num, c.expect);
        mat__int_free(&ip);
    }
    mat_dcont_int_point_struc *p1 = nullptr, *p2 = nullptr;
    int n = -1;
    // The paired-array query finds the same two crossings between d1 and d2.
    ASSERT_EQ(mat__dcont_int_points(d1, d2, &p1, &p2, &n), E_OK);
    EXPECT_EQ(n, 2);
    GEN_FREE(p1);
    GEN_FREE(p2);
    mat__dcont_free(d1);
    mat__dcont_free(d2);
    mat__dcont_free(d3);
}

namespace {

// The progress callback ignores every argument but the stage name and the stop flag. It asks to
// stop only during the "Dcont Contourize" stage, and it checks stop for null before writing.
int dcont_graph_merge_cancel_cb(const char *name, int, int, double, double, const char *, int, int, int, int *stop)
{
    if (stop && std::string(name) == "Dcont Contourize")
        *stop = 1;
    return 0;
}

/* In a child process (the progress callback is installed once per process):
 * exit code 0 when the contourization was cancelled with 709002. */
void dcont_graph_merge_cancel_child()
{
    // The callback is installed for the whole child process. That is why this runs in a death-test
    // child rather than in the main test process.
    gen__com_progress_init(dcont_graph_merge_cancel_cb, 0, 0, 1, 1e-9, 100);
    std::vector<cont_op> ops;
    // Sixty 40x40 squares are placed 50 apart, so each one is its own island with a 10-unit gap to
    // the next.
    for (int i = 0; i < 60; i++)
        ops.push_back(dcont_graph_merge_rect_op(i * 50, 0, 40, 40, CONT_OP_UNION));
    mat_cont_struc *res = nullptr;
    int st = mat__dcont_contourize(ops.data(), (int)ops.size(), &res, nullptr);
    // The exit code carries the verdict: 0 only when the status is DCONT_STATUS_CANCEL and no
    // result contour was left behind.
    std::exit(st == DCONT_STATUS_CANCEL && res == nullptr ? 0 : 1);
}

}  // namespace

TEST(mat_dcont_graph_merge, cancel_answers_709002)
{
    // The "threadsafe" style makes gtest re-run the test binary for the child, so the child starts
    // without the parent's state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only the exit code is checked. The empty pattern accepts any stderr output.
    EXPECT_EXIT(dcont_graph_merge_cancel_child(), ::testing::ExitedWithCode(0), "");
}

namespace {

/* The merge hook: answers 709004 for one record, on first tries only or on
 * retries too; notes the retries seen. */
struct retry_hook_state {
    // fail_nrec is the record index to fail. The default of -1 matches no record, so the hook
    // passes everything until a case sets it.
    int fail_nrec = -1;
    bool fail_retry = false;
    // retries counts every call made with retry set, whether it passes or fails.
    int retries = 0;
} g_retry;

// The hook takes no user data, so its settings live in the global g_retry. Records are counted
// from 0: the case for the third record sets fail_nrec to 2.
int retry_hook(int nrec, int retry)
{
    if (retry)
        g_retry.retries++;
    // The chosen record fails on its first try always. On a retry it fails only when fail_retry is
    // set.
    if (nrec == g_retry.fail_nrec && (!retry || g_retry.fail_retry))
        return DCONT_STATUS_RETRY;
    return E_OK;
}

}  // namespace

TEST(mat_dcont_graph_merge, inconsistent_merge_retries_once_from_the_result)
{
    const struct {
        const char *id;
        int fail_nrec;
        bool fail_retry;
        int status, retries;
    } cases[] = {
        {"third record retried from the rounded result", 2, false, E_OK, 1},
        {"retry failing again", 2, true, DCONT_STATUS_FAIL, 1},
        {"second record never retried", 1, false, DCONT_STATUS_FAIL, 0},
    };
    /* two squares united, a third overlapping both */
    std::vector<cont_op> ops = {dcont_graph_merge_rect_op(0, 0, 1000, 1000, CONT_OP_UNION), dcont_graph_merge_rect_op(3000, 0, 1000, 1000, CONT_OP_UNION),
                                dcont_graph_merge_rect_op(500, 200, 3000, 600, CONT_OP_UNION)};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The global state is reset per case so that retry counts do not add up across cases.
        g_retry = retry_hook_state();
        g_retry.fail_nrec = c.fail_nrec;
        g_retry.fail_retry = c.fail_retry;
        // The previous hook is saved and restored right after the call, before any ASSERT can
        // leave the test with this hook still installed.
        mat_dcont_merge_hook_rtn old = mat__dcont_merge_hook_set(retry_hook);
        mat_cont_struc *res = nullptr;
        int st = mat__dcont_contourize(ops.data(), (int)ops.size(), &res, nullptr);
        mat__dcont_merge_hook_set(old);
        EXPECT_EQ(st, c.status);
        EXPECT_EQ(g_retry.retries, c.retries);
        if (c.status == E_OK) {
            ASSERT_NE(res, nullptr);
            EXPECT_TRUE(mat_valid_contour(res));
            dcont_graph_merge_counts n = dcont_graph_merge_count_of(res);
            EXPECT_EQ(n.islands, 1);
            EXPECT_EQ(n.holes, 0);
            EXPECT_NEAR(std::fabs(n.area), 2e6 + 2000 * 600, 1e-6);
        } else {
            // A failed contourize is expected to leave the result null. mat__cont_free is still
            // called on it below in both branches.
            EXPECT_EQ(res, nullptr);
        }
        mat__cont_free(res);
    }
}
