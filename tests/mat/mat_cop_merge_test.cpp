/* Tests of contourization end to end: the attempt driver over the merge
 * pipeline, the two-contour variants and the hole punch. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "mat.h"
#include "mat_log_capture.h"
#include "mat_poly_fixture.h"

namespace
{

// Builds a rectangle shape from two corners, stored as the lower-left corner plus width and
// height. For example, (500, 500, 1500, 1500) gives corner (500, 500) with size 1000 by 1000. The
// operation defaults to union.
cont_op merge_rect(int x1, int y1, int x2, int y2, int op = CONT_OP_UNION)
{
    // Zero-initialises the op, so any field not set below reads as zero.
    cont_op o = {};
    o.shape.type = MAT_SHAPE_RECT;
    o.shape.s.rect = {{x1, y1}, x2 - x1, y2 - y1};
    o.op = (int16_t)op;
    return o;
}

cont_op merge_circle(int x, int y, int r, int op = CONT_OP_UNION)
{
    cont_op o = {};
    o.shape.type = MAT_SHAPE_CIRCLE;
    o.shape.s.circle = {{x, y}, r};
    o.op = (int16_t)op;
    return o;
}

// The half width r goes into MAT_W_MAKE with a round cap. With r 0, the table cases expect the
// line to add nothing to the result.
cont_op line(int xs, int ys, int xe, int ye, int r, int op = CONT_OP_UNION)
{
    cont_op o = {};
    o.shape.type = MAT_SHAPE_LINE;
    o.shape.s.line.seg = {{xs, ys}, {xe, ye}};
    o.shape.s.line.w = MAT_W_MAKE(r, MAT_CAP_ROUND);
    o.op = (int16_t)op;
    return o;
}

/* A round-capped arc of half width r from ps to pe about pc, counter-clockwise. */
cont_op arc(int xc, int yc, int xs, int ys, int xe, int ye, int r, int op = CONT_OP_UNION)
{
    cont_op o = {};
    o.shape.type = MAT_SHAPE_ARC;
    o.shape.s.arc.curve.pc = {xc, yc};
    o.shape.s.arc.curve.ps = {xs, ys};
    o.shape.s.arc.curve.pe = {xe, ye};
    o.shape.s.arc.curve.flags = 0;
    o.shape.s.arc.w = MAT_W_MAKE(r, MAT_CAP_ROUND);
    o.op = (int16_t)op;
    return o;
}

// Wraps an existing contour as a shape without copying it. The tests free the contour themselves
// after contourizing, so the caller keeps ownership.
cont_op merge_cont_shape(mat_cont_struc *c, int op)
{
    cont_op o = {};
    o.shape.type = MAT_SHAPE_CONT;
    o.shape.s.cont = c;
    o.op = (int16_t)op;
    return o;
}

/* A clockwise polygon through the points, as a contour. */
mat_cont_struc *poly_cont(const std::vector<std::pair<int, int>> &pts)
{
    // Makes one segment edge per point, then one polygon from them, and wraps that polygon in a
    // contour through the fixture helpers.
    std::vector<fx_edge> e;
    for (auto p : pts)
        e.push_back(fx_seg(p.first, p.second));
    return fx_cont({fx_poly(e)});
}

// The -1 defaults mark facts that were never filled in.
struct merge_facts {
    int nrec = -1, islands = -1, holes = -1, edges = -1;
    double area = -1;
};

// Collects the record count from the header, the hole, island and edge counts (in that argument
// order), and the area of a result contour.
merge_facts merge_facts_of(const mat_cont_struc *c)
{
    merge_facts f;
    f.nrec = C_HDR_NREC(c);
    mat__cont_counts(c, &f.holes, &f.islands, &f.edges);
    mat__cont_area(c, &f.area);
    return f;
}

} // namespace

TEST(mat_cop_merge, contourize_table)
{
    // MAXINT cannot be a real edge count, so the edges check below skips any case that puts it in
    // the edges column.
    const int T = MAXINT; /* not checked */
    // The tolerance defaults to 1e-6. Curved results pass a looser one as the last field. The
    // circle cases use exact lens values: two unit-1000 circles 1000 apart overlap in 2e6*pi/3 -
    // 500*sqrt(3e6) ≈ 1228369.7, so their union is 2e6*pi minus that ≈ 5054815.6.
    const struct {
        const char *id;
        std::vector<cont_op> ops;
        int start_shape;
        int islands, holes, edges;
        double area, tol = 1e-6;
    } cases[] = {
        {"nothing", {}, 0, 0, 0, 0, 0},
        {"only lines of width 0", {line(0, 0, 1000, 0, 0), line(0, 0, 0, 1000, 0, CONT_OP_DIFF)}, 0, 0, 0, 0, 0},
        {"one real shape among degenerate ones",
         {line(0, 0, 1000, 0, 0), merge_rect(0, 0, 1000, 1000, CONT_OP_DIFF), line(5, 5, 50, 5, 0)},
         0,
         1,
         0,
         4,
         1e6},
        {"union", {merge_rect(0, 0, 1000, 1000), merge_rect(500, 500, 1500, 1500)}, 0, 1, 0, 8, 1750000},
        {"intersect",
         {merge_rect(0, 0, 1000, 1000), merge_rect(500, 500, 1500, 1500, CONT_OP_INTERSECT)},
         0,
         1,
         0,
         4,
         250000},
        {"diff", {merge_rect(0, 0, 1000, 1000), merge_rect(500, 500, 1500, 1500, CONT_OP_DIFF)}, 0, 1, 0, 6, 750000},
        {"square added to itself", {merge_rect(0, 0, 1000, 1000), merge_rect(0, 0, 1000, 1000)}, 0, 1, 0, 4, 1e6},
        {"sharing a side", {merge_rect(0, 0, 1000, 1000), merge_rect(1000, 0, 2000, 1000)}, 0, 1, 0, T, 2e6},
        {"disjoint intersect",
         {merge_rect(0, 0, 1000, 1000), merge_rect(5000, 0, 6000, 1000, CONT_OP_INTERSECT)},
         0,
         0,
         0,
         0,
         0},
        {"disjoint diff",
         {merge_rect(0, 0, 1000, 1000), merge_rect(5000, 0, 6000, 1000, CONT_OP_DIFF)},
         0,
         1,
         0,
         4,
         1e6},
        {"hole cut out",
         {merge_rect(0, 0, 3000, 3000), merge_rect(1000, 1000, 2000, 2000, CONT_OP_DIFF)},
         0,
         1,
         1,
         8,
         8e6},
        {"inside intersect",
         {merge_rect(0, 0, 3000, 3000), merge_rect(1000, 1000, 2000, 2000, CONT_OP_INTERSECT)},
         0,
         1,
         0,
         4,
         1e6},
        {"touching at a corner", {merge_rect(0, 0, 1000, 1000), merge_rect(1000, 1000, 2000, 2000)}, 0, 2, 0, 8, 2e6},
        {"start_shape 2 leaves shape 1 out",
         {merge_rect(0, 0, 1000, 1000), merge_rect(500, 500, 1500, 1500), merge_rect(3000, 0, 4000, 1000)},
         2,
         2,
         0,
         8,
         2e6},
        {"line minus itself", {line(0, 0, 5000, 0, 500), line(0, 0, 5000, 0, 500, CONT_OP_DIFF)}, 0, 0, 0, 0, 0},
        {"circles united", {merge_circle(0, 0, 1000), merge_circle(1000, 0, 1000)}, 0, 1, 0, T, 5054815.6, 2000},
        {"circles intersected",
         {merge_circle(0, 0, 1000), merge_circle(1000, 0, 1000, CONT_OP_INTERSECT)},
         0,
         1,
         0,
         T,
         1228369.7,
         2000},
        {"circle less circle",
         {merge_circle(0, 0, 1000), merge_circle(1000, 0, 1000, CONT_OP_DIFF)},
         0,
         1,
         0,
         T,
         1913222.9,
         2000},
        {"ring", {merge_circle(0, 0, 2000), merge_circle(0, 0, 1000, CONT_OP_DIFF)}, 0, 1, 1, 2, 3e6 * M_PI, 1},
        /* The band's inner edge, its end caps and the square's sides are
         * tangent where they meet: the walk leaves along the cap, not along
         * the square's side against its sense (which took the square away). */
        {"square touching a half ring's caps",
         {arc(31000, 9000, 31000, 13000, 31000, 5000, 1000), merge_rect(31000, 6000, 35000, 12000)},
         0,
         2,
         0,
         T,
         9e6 * M_PI + 24e6,
         1},
        {"half ring added to a square touching its caps",
         {merge_rect(31000, 6000, 35000, 12000), arc(31000, 9000, 31000, 13000, 31000, 5000, 1000)},
         0,
         2,
         0,
         T,
         9e6 * M_PI + 24e6,
         1},
        {"trailing degenerate shape",
         {merge_rect(0, 0, 1000, 1000), merge_rect(500, 500, 1500, 1500, CONT_OP_INTERSECT),
          line(0, 0, 9, 9, 0, CONT_OP_INTERSECT)},
         0,
         1,
         0,
         4,
         250000},
    };
    // Each case may have zero to three shapes. "union" gives 1e6 + 1e6 - 500*500 = 1750000 with 8
    // edges. "hole cut out" gives 9e6 - 1e6 = 8e6 with one hole. The half-ring cases give a half
    // annulus between radii 3000 and 5000 (8e6*pi), two half-disc caps of radius 1000 (1e6*pi) and
    // a 4000 by 6000 square (24e6). These touch only at points, so they stay two islands.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Copied because c.ops is const while contourization takes a mutable array.
        std::vector<cont_op> ops = c.ops;
        cop_setup setup;
        // Initialised to defaults first, so only start_shape differs from case to case. In
        // "start_shape 2", the result of 2e6 in two islands is the second and third rectangles
        // only. Merging the first as well would give 2.75e6 in two islands.
        mat__cop_setup_init(&setup);
        setup.start_shape = c.start_shape;
        mat_cont_struc *res = NULL;
        ASSERT_EQ(mat__cop_contourize(ops.data(), (int)ops.size(), &setup, &res), E_OK);
        ASSERT_TRUE(L_PTR(res));
        merge_facts f = merge_facts_of(res);
        // An empty result still comes back as a contour, not as NULL, and it has exactly two
        // records.
        if (c.islands == 0) {
            EXPECT_EQ(f.nrec, 2);
        }
        EXPECT_EQ(f.islands, c.islands);
        EXPECT_EQ(f.holes, c.holes);
        if (c.edges != T) {
            EXPECT_EQ(f.edges, c.edges);
        }
        EXPECT_NEAR(f.area, c.area, c.tol);
        // The result belongs to the caller.
        mat__cont_free(res);
    }
}

// The triangle's part inside the square is (0, 0), (0, 500), (500, 0), with area 125000. The whole
// triangle has area 625000, so the union is 1e6 + 625000 - 125000 = 1500000 and the difference is
// 1e6 - 125000 = 875000.
TEST(mat_cop_merge, boundary_edges_follow_the_operation)
{
    /* A triangle whose edge from (0, 500) to (500, 0) lies inside the square
     * with both ends on its outline. */
    const struct {
        const char *id;
        int op;
        double area;
    } cases[] = {
        {"union drops the inner edge", CONT_OP_UNION, 1500000},
        {"intersect keeps it", CONT_OP_INTERSECT, 125000},
        {"diff", CONT_OP_DIFF, 875000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *tri = poly_cont({{0, 500}, {500, 0}, {-1000, -1000}});
        ASSERT_TRUE(tri != NULL);
        std::vector<cont_op> ops = {merge_rect(0, 0, 1000, 1000), merge_cont_shape(tri, c.op)};
        mat_cont_struc *res = NULL;
        // A NULL setup is accepted and the run uses default settings.
        ASSERT_EQ(mat__cop_contourize(ops.data(), 2, NULL, &res), E_OK);
        merge_facts f = merge_facts_of(res);
        EXPECT_EQ(f.islands, 1);
        // Only the size of the area is compared; its sign is ignored.
        EXPECT_NEAR(std::fabs(f.area), c.area, 1e-6);
        mat__cont_free(res);
        // The triangle passed as a shape is still the caller's, so it is freed after the result.
        mat__cont_free(tri);
    }
}

// Runs the three two-contour routines on the same pair and then compares a with a copy taken
// beforehand. None of the routines may change its first argument.
TEST(mat_cop_merge, two_contour_variants)
{
    mat_cont_struc *a = NULL, *b = NULL;
    mat_rect_struc ra = {{0, 0}, 1000, 1000}, rb = {{500, 500}, 1000, 1000};
    ASSERT_EQ(mat__cont_rect_to_cont(&ra, &a), E_OK);
    ASSERT_EQ(mat__cont_rect_to_cont(&rb, &b), E_OK);
    mat_cont_struc *before = NULL;
    ASSERT_EQ(mat__cont_dup(a, &before, __FILE__, __LINE__), E_OK);
    const struct {
        const char *id;
        // All three variants share this signature. Each gets a NULL setup here.
        int (*rtn)(mat_cont_struc *, mat_cont_struc *, mat_cont_struc **, const cop_setup *);
        double area;
    } cases[] = {
        {"union", mat__cop_cont_union, 1750000},
        {"intersect", mat__cop_cont_intersect, 250000},
        {"diff", mat__cop_cont_diff, 750000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *res = NULL;
        ASSERT_EQ(c.rtn(a, b, &res, NULL), E_OK);
        EXPECT_NEAR(merge_facts_of(res).area, c.area, 1e-6);
        mat__cont_free(res);
    }
    char same = 0;
    mat__cont_equal(a, before, 0, &same);
    EXPECT_TRUE(same);
    mat__cont_free(before);
    mat__cont_free(b);
    mat__cont_free(a);
}

// A missing result pointer is rejected with MAT_COP_STATUS_ARG. The captured log must name the
// failed check.
TEST(mat_cop_merge, bad_arguments)
{
    std::vector<cont_op> ops = {merge_rect(0, 0, 1000, 1000)};
    {
        log_capture cap;
        EXPECT_EQ(mat__cop_contourize(ops.data(), 1, NULL, NULL), MAT_COP_STATUS_ARG);
        EXPECT_NE(g_log.find("(L_PTR(res_cont_p)) at src/mat/mat_cop.cpp"), std::string::npos) << g_log;
    }
    mat_cont_struc *a = NULL, *res = NULL;
    mat_rect_struc ra = {{0, 0}, 1000, 1000};
    ASSERT_EQ(mat__cont_rect_to_cont(&ra, &a), E_OK);
    // Two zeroed records, the first typed as a segment: neither a legal contour nor a legal
    // polygon. It must be refused exactly like NULL.
    mat_cont_struc junk[2] = {};
    C_SET_TYPE(&junk[0], MAT_CONT_TYPE_SEG);
    for (mat_cont_struc *c2 : {(mat_cont_struc *)NULL, junk}) {
        log_capture cap;
        EXPECT_EQ(mat__cop_cont_diff(a, c2, &res, NULL), MAT_COP_STATUS_ARG);
        EXPECT_NE(g_log.find("(C_LEGAL_CONT(c2) || C_LEGAL_POLY(c2)) at src/mat/mat_cop.cpp"), std::string::npos)
            << g_log;
        // On refusal the result pointer is left NULL.
        EXPECT_TRUE(res == NULL);
    }
    mat__cont_free(a);
}

/* Names of the dumps a run logged; the files are removed. */
std::vector<std::string> take_dumps(const std::string &log)
{
    // Each logged key is followed by a file name running to the end of its line. Searching again
    // from at + 1 moves past the match just found. Removing the files keeps repeated runs from
    // leaving dumps behind, and any failure to remove is ignored.
    std::vector<std::string> names;
    const std::string key = "Contourization input written to ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        size_t b = at + key.size(), e = log.find('\n', b);
        names.push_back(log.substr(b, e - b));
    }
    for (const std::string &n : names)
        std::remove(n.c_str());
    return names;
}

// Each case builds a fresh rectangle contour, because the vertex polygon makes every attempt fail.
// With MAT_COP_ERR_DEBUG unset or set to "2" only one dump is expected; with "1", 11 are expected.
TEST(mat_cop_merge, failing_input_is_retried_on_copies_and_dumped)
{
    /* A vertex polygon is not merged by the pipeline, and an intersection is
     * not merged by fast contourization, so every attempt fails. */
    mat_point_struc pts[3] = {{0, 0}, {0, 100}, {100, 0}};
    cont_op poly = {};
    poly.shape.type = MAT_SHAPE_POLY;
    poly.shape.s.poly = {pts, 3};
    poly.op = CONT_OP_UNION;
    const struct {
        const char *id;
        const char *err_debug; /* MAT_COP_ERR_DEBUG, NULL unset */
        size_t dumps;
    } cases[] = {
        {"one dump after the last attempt", NULL, 1},
        {"a dump after every attempt", "1", 11},
        {"another value writes no more", "2", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The variable is removed right after the call and before any check, so a failed assertion
        // cannot leave it set for later cases.
        if (c.err_debug != NULL)
            setenv("MAT_COP_ERR_DEBUG", c.err_debug, 1);
        mat_cont_struc *cont = NULL;
        mat_rect_struc r = {{0, 0}, 1000, 1000};
        ASSERT_EQ(mat__cont_rect_to_cont(&r, &cont), E_OK);
        std::vector<cont_op> ops = {merge_cont_shape(cont, CONT_OP_UNION),
                                    merge_rect(500, 500, 1500, 1500, CONT_OP_INTERSECT), poly};
        mat_cont_struc *res = NULL;
        log_capture cap;
        int status = mat__cop_contourize(ops.data(), 3, NULL, &res);
        unsetenv("MAT_COP_ERR_DEBUG");
        EXPECT_NE(status, E_OK);
        EXPECT_TRUE(res == NULL);
        // The retry debug flag reports whether the variable was set at all, so "2" also reads as
        // on.
        EXPECT_EQ(mat__cop_retry_debug_get(), c.err_debug != NULL);
        /* the caller's shapes come back unshifted */
        EXPECT_EQ(ops[1].shape.s.rect.pll.x, 500);
        EXPECT_EQ(C_HDR_LIMITS(cont).x_min, 0);
        // The parameter line must appear in this exact form.
        EXPECT_NE(g_log.find("Contourization params: #2 1 1 5 SK"), std::string::npos) << g_log;
        // The dump file must exist with owner-only read and write permission (0600), and its first
        // line must be the one given here.
        std::string name = mat__cop_dump_name();
        struct stat st;
        ASSERT_EQ(stat(name.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        std::ifstream in(name);
        std::string first;
        std::getline(in, first);
        EXPECT_EQ(first, "n0");
        // Counting the dumps also deletes them.
        EXPECT_EQ(take_dumps(g_log).size(), c.dumps);
        mat__cont_free(cont);
    }
}

// With MAT_COP_DEBUG at "1", even a successful run of two overlapping rectangles writes exactly
// one dump.
TEST(mat_cop_merge, debug_switch_dumps_every_merge)
{
    std::vector<cont_op> ops = {merge_rect(0, 0, 1000, 1000), merge_rect(500, 500, 1500, 1500)};
    setenv("MAT_COP_DEBUG", "1", 1);
    log_capture cap;
    mat_cont_struc *res = NULL;
    int status = mat__cop_contourize(ops.data(), 2, NULL, &res);
    unsetenv("MAT_COP_DEBUG");
    EXPECT_EQ(status, E_OK);
    mat__cont_free(res);
    EXPECT_EQ(take_dumps(g_log).size(), 1u);
}

TEST(mat_cop_merge, progress_routine_and_end_shape)
{
    // Static, because the callback is a captureless lambda that converts to a plain function
    // pointer and can reach only storage that needs no capture.
    static std::vector<std::pair<int, int>> calls;
    calls.clear();
    std::vector<cont_op> ops;
    // Six disjoint 1000-wide squares spaced 2000 apart, so each one adds 4 edges and one island.
    for (int i = 0; i < 6; i++)
        ops.push_back(merge_rect(i * 2000, 0, i * 2000 + 1000, 1000));
    cop_setup setup;
    mat__cop_setup_init(&setup);
    setup.cb_step = 2;
    // With cb_step 2, the expected calls report 12 and 20 edges, the edge counts of three and five
    // squares. Returning 0 lets the run continue.
    setup.cb = [](int pos, int num_edges) {
        calls.push_back({pos, num_edges});
        return 0;
    };
    // With end_shape 5, only five of the six squares reach the result.
    setup.end_shape = 5;
    mat_cont_struc *res = NULL;
    ASSERT_EQ(mat__cop_contourize(ops.data(), 6, &setup, &res), E_OK);
    EXPECT_EQ(merge_facts_of(res).islands, 5);
    mat__cont_free(res);
    const std::vector<std::pair<int, int>> want = {{2, 12}, {4, 20}};
    EXPECT_EQ(calls, want);
    /* the index print names each shape that meets the merged contour */
    std::vector<cont_op> over = {merge_rect(0, 0, 1000, 1000), merge_rect(5000, 0, 6000, 1000),
                                 merge_rect(500, 500, 1500, 1500), merge_rect(700, 0, 900, 3000)};
    // Re-initialising clears the callback, the step and end_shape from the run above.
    mat__cop_setup_init(&setup);
    setup.print_index = 1;
    log_capture cap;
    ASSERT_EQ(mat__cop_contourize(over.data(), 4, &setup, &res), E_OK);
    mat__cont_free(res);
    // The log must hold entries for indices 2 and 3 but none for 1.
    EXPECT_EQ(g_log.find("  1\t"), std::string::npos);
    EXPECT_NE(g_log.find("  2\t"), std::string::npos) << g_log;
    EXPECT_NE(g_log.find("  3\t"), std::string::npos) << g_log;
}

TEST(mat_cop_merge, hole_punch_adds_a_hole_to_a_copy)
{
    /* one island (0, 0)-(10000, 10000) with a hole (1000, 1000)-(2000, 2000) */
    mat_poly_struc *isl = fx_poly({fx_seg(0, 0), fx_seg(0, 10000), fx_seg(10000, 10000), fx_seg(10000, 0)});
    // The island encloses 1e8 and the hole takes 1e6 of it. A 1000 by 1000 cut clear inside leaves
    // 1e8 - 2e6 and a second hole. The 10-unit case cuts 990 by 1000 = 990000, and the outline
    // case cuts only its inside half, 500 by 1000.
    mat_poly_struc *hole = fx_poly({fx_seg(1000, 1000), fx_seg(2000, 1000), fx_seg(2000, 2000), fx_seg(1000, 2000)});
    ASSERT_TRUE(isl && hole);
    ASSERT_TRUE(C_POLY_ISLAND(isl));
    ASSERT_FALSE(C_POLY_ISLAND(hole));
    const struct {
        const char *id;
        cont_op shape;
        bool punched;
        int holes;
        double area;
    } cases[] = {
        {"clear inside the island", merge_rect(5000, 5000, 6000, 6000, CONT_OP_DIFF), true, 2, 1e8 - 2e6},
        {"10 units from the hole", merge_rect(2010, 1000, 3000, 2000, CONT_OP_DIFF), true, 2, 1e8 - 1e6 - 990000},
        {"5 units from the hole", merge_rect(2005, 1000, 3000, 2000, CONT_OP_DIFF), false, 2, 1e8 - 1e6 - 995000},
        {"across the outline", merge_rect(9500, 5000, 10500, 6000, CONT_OP_DIFF), false, 1, 1e8 - 1e6 - 500000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_poly_struc *i2 = NULL, *h2 = NULL;
        // Each case builds its contour from fresh copies. The original island and hole are freed
        // only after the loop.
        ASSERT_EQ(mat__cont_dup(isl, &i2, __FILE__, __LINE__), E_OK);
        ASSERT_EQ(mat__cont_dup(hole, &h2, __FILE__, __LINE__), E_OK);
        mat_cont_struc *cont = fx_cont({i2, h2});
        // Sets the inh flag on the header. Once the hole index is built next, C_LEGAL_IND_INH must
        // hold.
        cont[0].e.hdr.is_inh |= MAT_HDR_INH;
        int id;
        const gen_2d_param_struc param = {200, 200, 1000, 200};
        ASSERT_EQ(gen__2d_create(NULL, 0, &param, &id), E_OK);
        ASSERT_EQ(mat__cont_build_hole_index(cont, id), E_OK);
        ASSERT_TRUE(C_LEGAL_IND_INH(cont));
        int nrec = C_HDR_NREC(cont);
        std::vector<cont_op> ops = {merge_cont_shape(cont, CONT_OP_UNION), c.shape};
        mat_cont_struc *res = NULL;
        ASSERT_EQ(mat__cop_contourize(ops.data(), 2, NULL, &res), E_OK);
        merge_facts f = merge_facts_of(res);
        EXPECT_NEAR(f.area, c.area, 1e-6);
        EXPECT_EQ(f.holes, c.holes);
        if (c.punched) {
            // A punched result is the input plus six records, starting at the old end with a
            // non-island polygon (the new hole). It takes over the hole index, and the input's
            // header is left with NO_HOLE_IND.
            EXPECT_EQ(C_HDR_NREC(res), nrec + 6);
            EXPECT_EQ(C_TYPE(&res[nrec]), MAT_CONT_TYPE_POLY);
            EXPECT_FALSE(C_POLY_ISLAND(&res[nrec]));
            EXPECT_EQ(C_HDR_HIND(res), id);
            EXPECT_EQ(C_HDR_HIND(cont), NO_HOLE_IND);
        } else {
            // Without a punch, the input contour keeps its hole index.
            EXPECT_EQ(C_HDR_HIND(cont), id);
        }
        mat__cont_free(res);
        mat__cont_free(cont);
    }
    mat__poly_free(isl);
    mat__poly_free(hole);
}

TEST(mat_cop_merge, ultra_high_precision_keeps_slanted_lines)
{
    const struct {
        const char *id;
        int uhp;
        int x_min;
    } cases[] = {
        {"snapped upright", 0, -499},
        {"kept slanted", 1, -500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // A line slanted 3 units over 50000 with a 500 half width. Its square cap reaches below y
        // 0 at the start.
        cont_op l = line(0, 0, 3, 50000, 500);
        l.shape.s.line.w = MAT_W_MAKE(500, MAT_CAP_SQUARE);
        std::vector<cont_op> ops = {l, merge_rect(-2000, 60000, -1000, 61000)};
        mat__cop_ultra_hi_prec_set(c.uhp);
        mat_cont_struc *res = NULL;
        int status = mat__cop_contourize(ops.data(), 2, NULL, &res);
        // Switched off right after the call and before any assertion, so a failure cannot leave
        // the global setting on for later tests.
        mat__cop_ultra_hi_prec_off();
        ASSERT_EQ(status, E_OK);
        merge_facts f = merge_facts_of(res);
        EXPECT_EQ(f.islands, 2);
        /* the left end of the line's outline at its start */
        int x_min = MAXINT;
        // Scans only segments starting below y 0, which lie on the start cap, and keeps their
        // smallest x. It is -499 when the line is snapped upright and -500 when it is kept
        // slanted.
        for (int i = 0; i < C_HDR_NREC(res); i++)
            if (C_TYPE(&res[i]) == MAT_CONT_TYPE_SEG && res[i].e.seg.ps.y < 0)
                x_min = std::min(x_min, res[i].e.seg.ps.x);
        EXPECT_EQ(x_min, c.x_min);
        mat__cont_free(res);
    }
}

TEST(mat_cop_merge, straight_sides_in_many_pieces_stay_straight)
{
    /* A ring of cells around a hole: its traced sides come in one piece per
     * cell, which the result stage must not take for a circle. */
    const auto ring = [](int n, int c, bool as_contours, std::vector<mat_cont_struc *> *own) {
        std::vector<cont_op> ops;
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++) {
                // Skips inner cells, leaving a one-cell ring. With n 10 that is 100 - 64 = 36
                // cells, and with n 8 it is 64 - 36 = 28.
                if (i != 0 && j != 0 && i != n - 1 && j != n - 1)
                    continue;
                if (!as_contours) {
                    ops.push_back(merge_rect(i * c, j * c, (i + 1) * c, (j + 1) * c));
                    continue;
                }
                mat_shape_struc s{};
                EXPECT_EQ(mat__clip_grid_cell(i * c, j * c, c, c, &s, 0), E_OK);
                own->push_back(s.s.cont);
                cont_op o{};
                o.shape = s;
                o.op = CONT_OP_UNION;
                ops.push_back(o);
            }
        return ops;
    };
    const struct {
        const char *id;
        int n, c;
        bool as_contours;
        int curves;
        double area;
    } cases[] = {
        {"36 cells of 100 as contours", 10, 100, true, 0, 1000.0 * 1000 - 800.0 * 800},
        {"36 cells of 100 as rectangles", 10, 100, false, 0, 1000.0 * 1000 - 800.0 * 800},
        {"36 cells of 1000", 10, 1000, false, 0, 1e8 - 64e6},
        {"28 cells of 50", 8, 50, true, 0, 400.0 * 400 - 300.0 * 300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<mat_cont_struc *> own;
        std::vector<cont_op> ops = ring(c.n, c.c, c.as_contours, &own);
        mat_cont_struc *res = NULL;
        ASSERT_EQ(mat__cop_contourize(ops.data(), (int)ops.size(), NULL, &res), E_OK);
        merge_facts f = merge_facts_of(res);
        EXPECT_EQ(f.islands, 1);
        EXPECT_EQ(f.holes, 1);
        EXPECT_EQ(f.edges, 8);
        int curves = 0;
        for (int i = 0; i < C_HDR_NREC(res); i++)
            curves += C_TYPE(&res[i]) == MAT_CONT_TYPE_CURVE;
        EXPECT_EQ(curves, c.curves);
        EXPECT_NEAR(f.area, c.area, 1e-6);
        mat__cont_free(res);
        for (mat_cont_struc *p : own)
            mat__cont_free(p);
    }

    /* A small polygon of many corners is still taken for the circle it is. */
    std::vector<std::pair<int, int>> pts;
    // Forty points on a radius-500 circle taken at negative angles, so they run clockwise.
    for (int k = 0; k < 40; k++)
        pts.push_back({(int)std::lround(500 * std::cos(-2 * M_PI * k / 40)),
                       (int)std::lround(500 * std::sin(-2 * M_PI * k / 40))});
    mat_cont_struc *gon = poly_cont(pts);
    ASSERT_TRUE(gon != NULL);
    // The 200 by 200 square lies wholly inside the 40-gon, so the result is the 40-gon's outline,
    // expected back as a single edge.
    std::vector<cont_op> ops = {merge_cont_shape(gon, CONT_OP_UNION), merge_rect(-100, -100, 100, 100)};
    mat_cont_struc *res = NULL;
    ASSERT_EQ(mat__cop_contourize(ops.data(), 2, NULL, &res), E_OK);
    merge_facts f = merge_facts_of(res);
    EXPECT_EQ(f.islands, 1);
    EXPECT_EQ(f.edges, 1);
    mat__cont_free(res);
    mat__cont_free(gon);
}
