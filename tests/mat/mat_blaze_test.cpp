/* Tests of fast contourization: the grid step, the outline of touching
 * blocks, errors and cancel, the exact engine's last attempt, and random
 * inputs measured against the exact engine. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_blaze_rule.h"
#include "mat_contour_check.h"
#include "mat_cop_dump_read.h"
#include "mat_log_capture.h"
#include "mat_raster_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <dirent.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

cont_op op_of(const mat_shape_struc &s, int op = CONT_OP_UNION)
{
    // Zero-initialised first, so every field but shape and op is zero; op defaults to union.
    cont_op o = {};
    o.shape = s;
    o.op = (int16_t)op;
    return o;
}

/* The rect between two corners. */
mat_shape_struc rect(int x1, int y1, int x2, int y2)
{
    // Corners in, origin and size out: rect(0, 0, 20000, 10000) is 20000 wide and 10000 high.
    return raster_rect(x1, y1, x2 - x1, y2 - y1);
}

mat_shape_struc circle(int x, int y, int r)
{
    return raster_circle(x, y, r);
}

struct facts {
    // A status of -1 marks facts never filled; when the status is not E_OK, the counts, area and
    // limits keep these initial values.
    int status = -1;
    int islands = 0, holes = 0, edges = 0;
    double area = 0;
    mat_limits_struc lim = MAT_LIMITS_EMPTY_INIT;
};

facts facts_of(int status, mat_cont_struc *res)
{
    // Takes the result over: on E_OK it checks the contour, reads counts, area and limits, and
    // frees it, so callers must not use res afterwards; on any other status res is left alone.
    facts f;
    f.status = status;
    if (status != E_OK)
        return f;
    EXPECT_TRUE(mat_valid_contour(res));
    mat__cont_counts(res, &f.holes, &f.islands, &f.edges);
    mat__cont_area(res, &f.area);
    mat__cont_limits(res, &f.lim);
    mat__cont_free(res);
    return f;
}

facts fast(std::vector<cont_op> ops, const cop_setup *setup = nullptr)
{
    mat_cont_struc *res = nullptr;
    // A null setup runs the fast engine with its own defaults.
    int st = mat__blaze_contourize(ops.data(), (int)ops.size(), &res, setup);
    return facts_of(st, res);
}

/* Cancels once the grid stage reports. */
bool g_cancel_grid = false;
int cancel_cb(const char *name, int, int, double, double, const char *, int, int, int, int *stop)
{
    // Stops only the stage reported as "Fast contourize grid", and only while g_cancel_grid is
    // set, so other progress reports pass through.
    if (g_cancel_grid && stop && std::string(name) == "Fast contourize grid")
        *stop = 1;
    return E_OK;
}

} // namespace

TEST(mat_blaze, grid_step_follows_the_accuracy)
{
    /* The top of a 10,000 high block is the upper edge of its last scan line:
     * 16 lines of 632, 39 of 254 or 40 of 252. */
    EXPECT_EQ(fast({op_of(rect(0, 0, 20000, 10000))}).lim.y_max, 16 * 632);
    struct acc_case {
        int accuracy, y_max;
    };
    for (const acc_case &c : {acc_case{508, 39 * 254}, acc_case{1016, 40 * 252}, acc_case{2540, 16 * 632}}) {
        SCOPED_TRACE(c.accuracy);
        mat_cont_struc *cont = nullptr;
        const mat_shape_struc block = rect(0, 0, 20000, 10000);
        ASSERT_EQ(mat__cont_rect_to_cont(&block.s.rect, &cont), E_OK);
        // recontourize replaces the contour behind cont with the regridded one, which facts_of
        // then measures and frees; accuracy 2540 lands on the same 632 step as the default.
        ASSERT_EQ(mat__blaze_recontourize(&cont, c.accuracy), E_OK);
        facts f = facts_of(E_OK, cont);
        EXPECT_EQ(f.islands, 1);
        EXPECT_EQ(f.edges, 4);
        EXPECT_EQ(f.lim.y_min, 0);
        EXPECT_EQ(f.lim.x_min, 0);
        EXPECT_EQ(f.lim.x_max, 20000);
        EXPECT_EQ(f.lim.y_max, c.y_max);
    }
}

TEST(mat_blaze, one_circle_is_one_island)
{
    facts f = fast({op_of(circle(100000, 50000, 40000))});
    EXPECT_EQ(f.islands, 1);
    EXPECT_EQ(f.holes, 0);
    // The area may differ from pi r squared by one grid step times the circumference.
    EXPECT_NEAR(f.area, M_PI * 40000.0 * 40000.0, 632.0 * 2 * M_PI * 40000.0);
    /* traced within T of the circle, it comes back as one full-circle curve */
    EXPECT_EQ(f.edges, 1);
}

TEST(mat_blaze, blocks_touching_at_corners)
{
    /* Lower-left block and upper-right block: one outline through the corner twice. */
    mat_cont_struc *res = nullptr;
    std::vector<cont_op> ops = {op_of(rect(0, 0, 10000, 10000)), op_of(rect(10000, 10000, 20000, 20000))};
    ASSERT_EQ(mat__blaze_contourize(ops.data(), 2, &res, nullptr), E_OK);
    int holes = 0, islands = 0, edges = 0;
    mat__cont_counts(res, &holes, &islands, &edges);
    EXPECT_EQ(islands, 1);
    EXPECT_EQ(holes, 0);
    // Eight edges: the four sides of each square, joined at the shared corner into one outline.
    EXPECT_EQ(edges, 8);
    mat__cont_free(res);
    /* Upper-left and lower-right: two islands. */
    facts f = fast({op_of(rect(10000, 0, 20000, 10000)), op_of(rect(0, 10000, 10000, 20000))});
    EXPECT_EQ(f.islands, 2);
    EXPECT_EQ(f.holes, 0);
}

TEST(mat_blaze, results_of_small_and_negative_input)
{
    struct small_case {
        const char *id;
        std::vector<cont_op> ops;
        int islands, holes;
    };
    // R is the 632 grid step: a circle of radius 150 is below R/4 = 158, and a block 400 high is
    // not above R, so both vanish; differences with nothing before them leave nothing.
    const std::vector<small_case> cases = {
        {"all negative", {op_of(rect(0, 0, 10000, 10000), CONT_OP_DIFF), op_of(circle(0, 0, 5000), CONT_OP_DIFF)}, 0, 0},
        {"circle below R/4 adds nothing", {op_of(circle(0, 0, 150))}, 0, 0},
        {"island not higher than R dropped", {op_of(rect(0, 0, 50000, 400))}, 0, 0},
        {"a hole punched", {op_of(rect(0, 0, 30000, 30000)), op_of(rect(10000, 10000, 20000, 20000), CONT_OP_DIFF)}, 1, 1},
        {"no shapes", {}, 0, 0},
    };
    for (const small_case &c : cases) {
        SCOPED_TRACE(c.id);
        facts f = fast(c.ops);
        EXPECT_EQ(f.status, E_OK);
        EXPECT_EQ(f.islands, c.islands);
        EXPECT_EQ(f.holes, c.holes);
    }
}

TEST(mat_blaze, errors)
{
    mat_shape_struc pt = {};
    pt.type = MAT_SHAPE_POINT;
    // 277001 is the status every refusal here returns: an intersection, a shape kind without area
    // such as a point, a null result pointer, and recontourize of a null contour.
    EXPECT_EQ(fast({op_of(rect(0, 0, 1000, 1000)), op_of(rect(0, 0, 500, 500), CONT_OP_INTERSECT)}).status, 277001);
    EXPECT_EQ(fast({op_of(rect(0, 0, 1000, 1000)), op_of(pt)}).status, 277001);
    log_capture cap;
    std::vector<cont_op> ops = {op_of(rect(0, 0, 1000, 1000))};
    EXPECT_EQ(mat__blaze_contourize(ops.data(), 1, nullptr, nullptr), 277001);
    mat_cont_struc *bad = nullptr;
    EXPECT_EQ(mat__blaze_recontourize(&bad, 1016), 277001);
}

/* Runs in a child process of its own (the progress callback is installed
 * once per process): exit code 0 when the call was cancelled with 277003,
 * nothing written, and the raster descriptor it used free again. */
void cancel_in_grid_child()
{
    gen__com_progress_init(cancel_cb, 0, 0, 1, 1e-9, 100);
    mat_raster_setup_struc st = {};
    st.limits = {0, 0, 1000, 1000};
    st.resolution = 100;
    int before = -1, after = -1;
    // Opening and closing a raster first shows which descriptor is free; after the cancelled call,
    // opening again must return that same one, which shows the call closed the raster it used.
    if (mat__raster_open(&st, &before) != E_OK || mat__raster_close(before) != E_OK)
        std::exit(2);
    g_cancel_grid = true;
    mat_cont_struc *res = nullptr;
    std::vector<cont_op> ops = {op_of(rect(0, 0, 100000, 100000))};
    int status = mat__blaze_contourize(ops.data(), 1, &res, nullptr);
    g_cancel_grid = false;
    if (status != 277003 || res != nullptr)
        std::exit(3);
    if (mat__raster_open(&st, &after) != E_OK || after != before)
        std::exit(4);
    std::exit(0);
}

TEST(mat_blaze, cancel_in_the_grid_stage_leaves_no_raster_set)
{
    // The threadsafe style re-runs the test binary for the child, so the child starts with no
    // progress callback installed by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(cancel_in_grid_child(), ::testing::ExitedWithCode(0), "");
}

TEST(mat_blaze, exact_engine_rescues_a_polygon_shape)
{
    mat_point_struc pts[] = {{0, 0}, {0, 40000}, {40000, 40000}, {40000, 0}};
    mat_shape_struc poly = {};
    poly.type = MAT_SHAPE_POLY;
    poly.s.poly = {pts, 4};
    std::vector<cont_op> ops = {op_of(poly), op_of(circle(60000, 20000, 10000))};
    mat_cont_struc *res = nullptr;
    log_capture cap;
    // Both shapes go to the exact engine; the area may be off by 254 times the square's perimeter
    // of 160000 plus the circle's 2 pi 10000.
    ASSERT_EQ(mat__cop_contourize(ops.data(), 2, nullptr, &res), E_OK);
    facts f = facts_of(E_OK, res);
    EXPECT_EQ(f.islands, 2);
    EXPECT_NEAR(f.area, 40000.0 * 40000.0 + M_PI * 1e8, 254.0 * (160000 + 2 * M_PI * 10000));
}

namespace
{

/* A random shape in the box of centre (cx, cy) and half size h. */
mat_shape_struc random_shape(std::mt19937 &rng, int cx, int cy, int h)
{
    // A uniform integer in [lo, hi], drawn from the caller's generator, so a fixed seed replays
    // the same shapes.
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    mat_shape_struc s = {};
    // Six kinds, each sized from h to stay near the box of half size h: a circle, a square, a
    // rect, a line of width w with ends at most h - w from the centre, a quarter arc of radius h -
    // w, and a four-point polygon.
    switch (in(0, 5)) {
    case 0: s = circle(cx, cy, in(h / 4, h)); break;
    case 1:
        s.type = MAT_SHAPE_SQUARE;
        s.s.square = {{cx, cy}, in(h / 4, h)};
        break;
    case 2: {
        int w = in(h / 4, h), t = in(h / 4, h);
        s = rect(cx - w, cy - t, cx + w, cy + t);
        break;
    }
    case 3: {
        int w = in(h / 10, h / 3);
        s.type = MAT_SHAPE_LINE;
        s.s.line = {{{cx - in(0, h - w), cy - in(0, h - w)}, {cx + in(0, h - w), cy + in(0, h - w)}},
                    MAT_W_MAKE(w, in(0, 1))};
        break;
    }
    case 4: {
        int w = in(h / 10, h / 4), r = h - w;
        s.type = MAT_SHAPE_ARC;
        s.s.arc = {{{cx + r, cy}, {cx, cy + r}, {cx, cy}, (uint32_t)in(0, 1)}, MAT_W_MAKE(w, MAT_CAP_ROUND)};
        break;
    }
    default: {
        int w = in(h / 2, h);
        mat_point_struc pts[] = {{cx - w, cy - w}, {cx - w / 3, cy + w}, {cx + w, cy + w / 2}, {cx + w / 2, cy - w}};
        mat_poly_struc *poly = nullptr;
        // The polygon is allocated here; the caller frees MAT_SHAPE_CONT shapes with
        // mat__cont_free once both engines are done.
        EXPECT_EQ(mat__cont_points_to_poly(pts, 4, 0, &poly), E_OK);
        s.type = MAT_SHAPE_CONT;
        s.s.cont = poly;
        break;
    }
    }
    return s;
}

} // namespace

TEST(mat_blaze, fast_against_exact_on_random_inputs)
{
    const int R = 632;
    // A fixed seed of 51, so the 200 cases are the same on each run.
    std::mt19937 rng(51);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int k = 0; k < 200; k++) {
        SCOPED_TRACE(k);
        const bool apart = k % 2 == 0; /* shapes in cells over 2R apart, unions only */
        // In even cases h = cell/2 - 4R = 47472, so the boxes of neighbouring cells are 100000 -
        // 2x47472 = 5056 = 8R apart and the unions never touch; island counts must then match. Odd
        // cases place centres at random and turn one in four later shapes into differences, so
        // only the area is compared.
        const int n = in(2, 8), cell = 100000, h = apart ? cell / 2 - 4 * R : cell;
        std::vector<cont_op> ops;
        for (int i = 0; i < n; i++) {
            int cx = apart ? i * cell + cell / 2 : in(0, 3 * cell), cy = apart ? cell / 2 : in(0, 2 * cell);
            int op = !apart && i > 0 && in(0, 3) == 0 ? CONT_OP_DIFF : CONT_OP_UNION;
            ops.push_back(op_of(random_shape(rng, cx, cy, h), op));
        }
        mat_cont_struc *exact = nullptr;
        ASSERT_EQ(mat__cop_contourize(ops.data(), n, nullptr, &exact), E_OK);
        double perimeter = 0;
        // The exact result's circumference, times R, is the area tolerance for the fast result.
        mat__cont_circumference(exact, &perimeter);
        facts e = facts_of(E_OK, exact);
        facts f = fast(ops);
        // Freed only after both engines have run, since the fast call reads the same polygons.
        for (cont_op &o : ops)
            if (o.shape.type == MAT_SHAPE_CONT)
                mat__cont_free(o.shape.s.cont);
        ASSERT_EQ(f.status, E_OK);
        EXPECT_LE(std::fabs(f.area - e.area), R * perimeter) << f.area << " " << e.area;
        if (apart) {
            EXPECT_EQ(f.islands, e.islands);
        }
    }
}

#ifdef JOX_COP_RUN_TOOL
namespace
{

std::string run_tool(const std::string &args, int *rc)
{
    // Runs the tool through the shell with args appended; *rc keeps the caller's value when popen
    // fails, and pclose gives the tool's wait status, 0 for a clean exit.
    std::string cmd = std::string(JOX_COP_RUN_TOOL) + " " + args;
    FILE *p = popen(cmd.c_str(), "r");
    std::string out;
    if (p == NULL)
        return out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    *rc = pclose(p);
    return out;
}

// Returns the number after the last word "area" in the output, or 0 when there is none.
double area_of(const std::string &out)
{
    std::istringstream in(out);
    std::string word;
    double v = 0;
    while (in >> word)
        if (word == "area")
            in >> v;
    return v;
}

} // namespace

TEST(mat_blaze, stored_dumps_fast_against_exact)
{
    std::vector<std::string> paths;
    for (const std::string &dir : {std::string(JOX_TEST_DATA) + "/mat/", std::string(JOX_TEST_DATA) + "/mat/cop/"}) {
        DIR *d = opendir(dir.c_str());
        ASSERT_TRUE(d != NULL);
        for (dirent *e; (e = readdir(d)) != NULL;) {
            std::string n = e->d_name;
            // Only names longer than five characters that end in .dump are kept, so a file named
            // just .dump is skipped.
            if (n.size() > 5 && n.substr(n.size() - 5) == ".dump")
                paths.push_back(dir + n);
        }
        closedir(d);
    }
    ASSERT_FALSE(paths.empty());
    for (const std::string &path : paths) {
        SCOPED_TRACE(path);
        std::vector<cont_op> ops;
        ASSERT_TRUE(cop_dump_read(path, &ops));
        bool fast_refuses = false; /* an intersection, or a shape without area */
        // Predicted from the ops alone: any such op makes the fast tool answer with nothing but
        // the refusal status line.
        for (const cont_op &o : ops)
            fast_refuses = fast_refuses || o.op == CONT_OP_INTERSECT || o.shape.type == MAT_SHAPE_POINT ||
                           o.shape.type == MAT_SHAPE_SEG || o.shape.type == MAT_SHAPE_CURVE;
        mat_cont_struc *exact = nullptr;
        ASSERT_EQ(mat__cop_contourize(ops.data(), (int)ops.size(), nullptr, &exact), E_OK);
        double perimeter = 0;
        mat__cont_circumference(exact, &perimeter);
        mat__cont_free(exact);
        cop_dump_free(&ops);
        int rc_exact = -1, rc_fast = -1;
        // Each dump runs twice in the tool, once exact and once with --fast; the exact perimeter
        // computed in process sets the tolerance.
        std::string out_exact = run_tool(path, &rc_exact), out_fast = run_tool("--fast " + path, &rc_fast);
        EXPECT_EQ(rc_exact, 0);
        if (fast_refuses) {
            EXPECT_EQ(out_fast, "status 277001\n");
            continue;
        }
        EXPECT_EQ(rc_fast, 0) << out_fast;
        EXPECT_NE(out_fast.find("islands "), std::string::npos) << out_fast;
        /* The stored inputs are a few grid steps across, below the result
         * stage's tolerance T = 2540: its edges may move by T as well. */
        EXPECT_LE(std::fabs(area_of(out_fast) - area_of(out_exact)), (632 + 2540) * perimeter) << out_fast << out_exact;
    }
}
#endif

TEST(mat_blaze, flushes_keep_every_island)
{
    /* 150 x 150 squares: about 900 units of pending work a scan line, so the
     * graph is flushed several times on the way up. */
    const int side = 6000, pitch = 8000, n = 150;
    std::vector<cont_op> ops;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            ops.push_back(op_of(rect(i * pitch, j * pitch, i * pitch + side, j * pitch + side)));
    // The strip x 0..6000 over all rows covers exactly the first column of squares, so 150x149 =
    // 22350 islands remain.
    ops.push_back(op_of(rect(0, 0, side, n * pitch), CONT_OP_DIFF)); /* the first column taken away */
    facts f = fast(ops);
    EXPECT_EQ(f.status, E_OK);
    EXPECT_EQ(f.islands, n * (n - 1));
    EXPECT_EQ(f.holes, 0);
    // Each square's area may be off by R times its perimeter, 4x6000.
    EXPECT_NEAR(f.area, (double)n * (n - 1) * side * side, n * (n - 1) * 632.0 * 4 * side);
}

/* The choice between the engines: pads many raster rows tall go to the exact
 * engine, small ones on a coarse grid to the fast method, and the rows a
 * shape may cross before the exact engine wins grow with the shape count. */
TEST(mat_blaze, prefer_exact_by_rows_and_count)
{
    struct rule_case {
        const char *id;
        int count, radius, accuracy; /* accuracy 0: the fast defaults (grid 632) */
        int exact;
    };
    const rule_case cases[] = {
        {"pads_on_the_default_grid", 10000, 150000, 0, 1},
        {"small_pads_on_a_coarse_grid", 10000, 5000, 40640, 0},
        {"mid_pads_among_ten_thousand", 10000, 38000, 0, 1},
        {"mid_pads_among_a_hundred_thousand", 100000, 38000, 0, 0},
        {"none", 0, 1000, 0, 0},
    };
    for (const rule_case &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<cont_op> ops;
        for (int i = 0; i < c.count; i++)
            ops.push_back(op_of(circle((i % 300) * 400000, (i / 300) * 400000, c.radius)));
        cop_setup setup;
        ASSERT_EQ(mat__cop_setup_init(&setup), E_OK);
        setup.simplify_tol = c.accuracy;
        int exact = -1;
        // Accuracy 0 passes a null setup, which means the fast defaults; otherwise simplify_tol
        // carries the accuracy.
        ASSERT_EQ(mat__blaze_prefer_exact(ops.data(), (int)ops.size(), c.accuracy > 0 ? &setup : nullptr, &exact),
                  E_OK);
        EXPECT_EQ(exact, c.exact);
    }
    log_capture cap;
    // Null ops and a null result pointer are refused with the ARG status.
    EXPECT_EQ(mat__blaze_prefer_exact(nullptr, 0, nullptr, nullptr), MAT_BLAZE_STATUS_ARG);
}
