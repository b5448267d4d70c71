/* Fill settings: defaults of a unit system, rounding of aperture sizes onto the
 * aperture grid and the metric grid; the stroke container and arc strokes. */
#include "mat.h"

#include "../gen/gen_report_capture.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

/* Leaves the metric flag off and the default table current after a test. */
struct mat_fill_state : testing::Test {
    // Tests here switch the global metric flag and repoint mat_fill_cur_setup; resetting both
    // after each test keeps one test's choice from leaking into the next, since later calls read
    // these globals.
    void TearDown() override
    {
        mat__fill_metric_off();
        mat_fill_cur_setup = &mat_fill_imperial_setup;
    }
};

// Starts from a zeroed fill_setup and fills it for the given unit system; a nonzero status fails
// the calling test, but the struct is still returned.
fill_setup setup_for(int units)
{
    fill_setup s{};
    EXPECT_EQ(mat__fill_setup_init(&s, units), 0);
    return s;
}

} // namespace

// Per the table, unit codes 0 and 2 give one set of values and 1 and 3 another; the square bounds
// always equal the round bounds, index parameters are set and arcs are not kept.
TEST(mat_fill, setup_for_unit_systems)
{
    const struct {
        const char *id;
        int units;
        int overlap, accuracy, min_round, max_round, tolerance;
    } cases[] = {
        {"imperial 0", 0, 2540, 2540, 5080, 650240, 10160},
        {"imperial 2", 2, 2540, 2540, 5080, 650240, 10160},
        {"metric 1", 1, 2500, 2500, 5000, 640000, 1600},
        {"metric 3", 3, 2500, 2500, 5000, 640000, 1600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        fill_setup s = setup_for(c.units);
        EXPECT_EQ(s.overlap, c.overlap);
        EXPECT_EQ(s.accuracy, c.accuracy);
        EXPECT_EQ(s.min_round, c.min_round);
        // The square limits are checked against the round column: the init gives both cap kinds
        // the same range.
        EXPECT_EQ(s.min_square, c.min_round);
        EXPECT_EQ(s.max_round, c.max_round);
        EXPECT_EQ(s.max_square, c.max_round);
        EXPECT_EQ(s.tolerance, c.tolerance);
        EXPECT_EQ(s.use_index, 1);
        EXPECT_EQ(s.index_param[2], 10000);
        EXPECT_EQ(s.use_arcs, 0);
    }
    // The capture records the reports raised while it lives: has() searches them, and all() is
    // streamed into the failure message so a miss shows every report.
    report_capture cap;
    // A null setup is refused with the argument status, and the INTERNAL report names the failed
    // pointer check.
    EXPECT_EQ(mat__fill_setup_init(nullptr, 0), MAT_FILL_STATUS_ARG);
    EXPECT_TRUE(cap.has("INTERNAL|(L_PTR(fill_setup)) at src/mat/mat_fill.cpp")) << cap.all();
}

// dir 0 rounds to the nearest allowed size, positive values round up and negative ones down. cap 0
// is round and cap 1 square, both clamped to their min and max. cap 2 skips clamping, so 3000
// becomes 2540 there but 5080 with cap 0. On the 1270 steps of the init table, halfway rounds
// down: 1905 gives 1270 and 1906 gives 2540. The default table's 635 grid takes 3000 to 3175.
TEST_F(mat_fill_state, aperture_rounding)
{
    fill_setup imp = setup_for(0), met = setup_for(1);
    fill_setup no_sq = imp;
    // With max_square 0 no square size is allowed, so a square request yields 0 rather than an
    // error.
    no_sq.max_square = 0;
    fill_setup t200 = met;
    // A metric setup with tolerance 200 keeps its own grid while metric is on: 5150 gives 5100,
    // not a 200-grid value.
    t200.tolerance = 200;
    const struct {
        const char *id;
        const fill_setup *s;
        bool metric;
        int dir, size, cap, want;
    } cases[] = {
        {"nearest 3000 goes down to 2540, clamped to min_round", &imp, false, 0, 3000, 0, 5080},
        {"nearest 3000 unclamped", &imp, false, 0, 3000, 2, 2540},
        {"default table: grid 635 gives 3175", &mat_fill_imperial_setup, false, 0, 3000, 0, 3175},
        {"halfway rounds down", &imp, false, 0, 1905, 2, 1270},
        {"just above halfway rounds up", &imp, false, 0, 1906, 2, 2540},
        {"up on the grid stays", &imp, false, 1, 10160, 0, 10160},
        {"up off the grid", &imp, false, 2, 10161, 0, 15240},
        {"down below the first step is 0", &imp, false, -1, 500, 2, 0},
        {"down below the first step clamps to min_round", &imp, false, -2, 500, 0, 5080},
        {"round clamps to max_round", &imp, false, 0, 10000000, 0, 650240},
        {"square clamps to max_square", &imp, false, 0, 10000000, 1, 650240},
        {"no square apertures", &no_sq, false, 0, 7000, 1, 0},
        {"metric: 5100 up is on both grids", &met, true, 1, 5100, 0, 5600},
        {"metric: nearest moves onto 200", &met, true, 0, 150, 2, 200},
        {"metric off: nearest stays on 100", &met, false, 0, 150, 2, 100},
        {"metric: nearest, the wanted size on the 200-grid", &mat_fill_metric_setup, true, 0, 3000, 0, 3000},
        {"metric: up", &mat_fill_metric_setup, true, 1, 3000, 0, 3200},
        {"metric: down, both above the wanted size", &mat_fill_metric_setup, true, -1, 3000, 0, 2600},
        {"metric: down, upper 200-grid value above the wanted size", &mat_fill_metric_setup, true, -1, 3190, 0, 3000},
        {"metric with tolerance 200 keeps its grid", &t200, true, 0, 5150, 2, 5100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The metric flag is global state, so each case sets it explicitly; the 150 cases show it
        // moves the nearest size from 100 to 200.
        if (c.metric)
            mat__fill_metric_on();
        else
            mat__fill_metric_off();
        // -1 is not a size any case expects, so a call that never writes r fails the comparison.
        int r = -1;
        ASSERT_EQ(mat__fill_aperture_setup(&r, c.dir, c.size, c.cap, c.s), 0);
        EXPECT_EQ(r, c.want);
    }
}

// Both malformed ranges fail the same combined precondition: max_round must exceed min_round
// strictly, and max_square must exceed min_square unless it is 0. Directions outside -2..2 are
// refused. In every refused call r keeps its prior value.
TEST_F(mat_fill_state, aperture_checks)
{
    fill_setup good = setup_for(0);
    fill_setup crossed = good;
    crossed.max_round = crossed.min_round;
    fill_setup bad_sq = good;
    // One below the minimum makes max_square smaller than min_square while still nonzero, so the
    // zero exemption does not apply.
    bad_sq.max_square = bad_sq.min_square - 1;
    const char *setup_text = "(L_PTR(r) && (fill_setup->max_square > fill_setup->min_square || "
                             "fill_setup->max_square == 0) && fill_setup->max_round > fill_setup->min_round && "
                             "fill_setup->min_square >= 0 && fill_setup->min_round > 0) at src/mat/mat_fill.cpp";
    const struct {
        const char *id;
        const fill_setup *s;
        int dir;
        const char *text;
    } cases[] = {
        {"crossed round range", &crossed, 0, setup_text},
        {"crossed square range", &bad_sq, 0, setup_text},
        {"direction 3", &good, 3, "(dir != dir) at src/mat/mat_fill.cpp"},
        {"direction -3", &good, -3, "(dir != dir) at src/mat/mat_fill.cpp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        report_capture cap;
        int r = 77;
        EXPECT_EQ(mat__fill_aperture_setup(&r, c.dir, 3000, 0, c.s), MAT_FILL_STATUS_ARG);
        // A refused call must not write the result: the 77 set before it survives.
        EXPECT_EQ(r, 77);
        EXPECT_TRUE(cap.has(std::string("INTERNAL|") + c.text)) << cap.all();
    }
    report_capture cap;
    int r;
    // The extended entry reports direction 5 as a raised module status, not an INTERNAL check, yet
    // returns the same argument status.
    EXPECT_EQ(mat__fill_aperture_ext(&r, 5, 3000, 0, &good), MAT_FILL_STATUS_ARG);
    EXPECT_TRUE(cap.has("Status raised : module - src/mat/mat_fill.cpp")) << cap.all();
}

// Metric setup widens the size range outward onto the metric grid: min 5080 goes down to 5000 and
// max 5150 up to 5200, while 79 rises to 200. Overlap 1270 becomes 1400, and accuracy ends at 1270
// in every case. With tolerance 200 the sizes and overlap stay as they were.
TEST(mat_fill, metric_setup)
{
    const struct {
        const char *id;
        int min_round, max_round, overlap, tolerance;
        int want_min, want_max, want_overlap;
    } cases[] = {
        {"crossing sizes are exchanged", 5080, 5150, 1270, 1270, 5000, 5200, 1400},
        {"on the grid already", 5000, 6000, 1400, 1270, 5000, 6000, 1400},
        {"apart", 79, 127000, 1270, 1270, 200, 127000, 1400},
        {"tolerance 200 is left alone", 5080, 5150, 1270, 200, 5080, 5150, 1270},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case edits a copy of the imperial default table, so the shared table itself is
        // never changed.
        fill_setup s = mat_fill_imperial_setup;
        s.min_round = s.min_square = c.min_round;
        s.max_round = s.max_square = c.max_round;
        s.overlap = c.overlap;
        s.tolerance = c.tolerance;
        mat__fill_setup_metric(&s);
        EXPECT_EQ(s.min_round, c.want_min);
        EXPECT_EQ(s.max_round, c.want_max);
        EXPECT_EQ(s.min_square, c.want_min);
        EXPECT_EQ(s.max_square, c.want_max);
        EXPECT_EQ(s.overlap, c.want_overlap);
        EXPECT_EQ(s.accuracy, 1270);
    }
    int lo, hi;
    // The grid helper gives the metric values on either side of 5150: 5000 below and 5200 above.
    mat__fill_metric_grid(5150, &lo, &hi);
    EXPECT_EQ(lo, 5000);
    EXPECT_EQ(hi, 5200);
}

// The smallest-aperture query takes no setup argument and reads the current global table; on the
// imperial default, round gives 79 and square gives 1270.
TEST_F(mat_fill_state, smallest_aperture)
{
    fill_setup s = setup_for(0);
    // A zero square minimum makes the square query fail its min_square > 0 check; round queries do
    // not read it.
    s.min_square = 0;
    const struct {
        const char *id;
        const fill_setup *setup;
        int cap, status, r;
        const char *text;
    } cases[] = {
        {"round", &mat_fill_imperial_setup, 0, 0, 79, nullptr},
        {"square", &mat_fill_imperial_setup, 1, 0, 1270, nullptr},
        {"cap 2", &mat_fill_imperial_setup, 2, MAT_FILL_STATUS_ARG, -1, "(cap != cap) at src/mat/mat_fill.cpp"},
        {"no square minimum", &s, 1, MAT_FILL_STATUS_ARG, -1, "(fill_setup->min_square > 0) at"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_fill_cur_setup = c.setup;
        report_capture cap;
        int r = -1;
        EXPECT_EQ(mat__fill_min_aperture(&r, c.cap), c.status);
        // On refusal r keeps the -1 it started with.
        EXPECT_EQ(r, c.r);
        if (c.text) {
            EXPECT_TRUE(cap.has(std::string("INTERNAL|") + c.text)) << cap.all();
        }
    }
}

// Both counts must be strictly below MAX_FIXED_NUM, so a count equal to it is refused. A null
// table is refused even with a zero count. Both failures report the same combined condition.
TEST(mat_fill, fixed_tables_checked)
{
    int32_t rounds[3] = {100, 200, 300}, squares[1] = {500};
    EXPECT_EQ(mat__fill_set_fixed(rounds, 3, squares, 1), 0);
    report_capture cap;
    EXPECT_EQ(mat__fill_set_fixed(rounds, MAX_FIXED_NUM, squares, 1), MAT_FILL_STATUS_ARG);
    EXPECT_EQ(mat__fill_set_fixed(nullptr, 0, squares, 0), MAT_FILL_STATUS_ARG);
    EXPECT_TRUE(cap.has("(L_PTR(fixed_rounds) && L_PTR(fixed_squares) && num_rounds < MAX_FIXED_NUM && "
                        "num_squares < MAX_FIXED_NUM) at"))
        << cap.all();
}

// Growth here adds 1000 slots: the 1001st line takes num_alloc from 1000 to 2000. The stored w is
// twice the radius argument, plus one for a square cap: radius 5 round gives 10, 2540 square gives
// 5081, and the arc record's 7 round gives 14.
TEST(mat_fill_lines, container_life)
{
    fill_lines fl{};
    ASSERT_EQ(mat__fill_lines_init(&fl, 1000), 0);
    EXPECT_EQ(fl.magic, FL_MAGIC);
    for (int i = 0; i < 1000; i++)
        ASSERT_EQ(mat__fill_add_line(i, 0, i, 10, 5, MAT_CAP_ROUND, &fl), 0);
    EXPECT_EQ(fl.num_alloc, 1000);
    ASSERT_EQ(mat__fill_add_line(1000, 0, 1000, 10, 2540, MAT_CAP_SQUARE, &fl), 0);
    EXPECT_EQ(fl.num, 1001);
    EXPECT_EQ(fl.num_alloc, 2000);
    EXPECT_EQ(fl.lines[999].pe.x, 999);
    EXPECT_EQ(fl.lines[1000].w, 5081);
    EXPECT_EQ(fl.lines[0].w, 10);
    ASSERT_EQ(mat__fill_add_arc_record(10, 0, 0, 0, 0, 10, 3, 7, MAT_CAP_ROUND, &fl), 0);
    EXPECT_EQ(fl.num_arcs, 1);
    EXPECT_EQ(fl.arcs[0].cw, 1u);
    EXPECT_EQ(fl.arcs[0].w, 14);
    EXPECT_EQ(fl.arcs[0].pe.y, 10);
    // Release zeroes every count but keeps the magic, so a second release still passes the magic
    // check and returns 0.
    EXPECT_EQ(mat__fill_lines_free(&fl), 0);
    EXPECT_EQ(fl.num + fl.num_alloc + fl.num_arcs + fl.num_alloc_arcs, 0);
    EXPECT_EQ(fl.magic, FL_MAGIC);
    EXPECT_EQ(mat__fill_lines_free(&fl), 0) << "a second release finds nothing to release";
}

// A size-0 init leaves both blocks null, and later adds into it are refused rather than grown. The
// stale container is zeroed and never successfully set up: the negative size is refused before any
// magic is set, so its release fails the magic check.
TEST(mat_fill_lines, refused_containers)
{
    fill_lines empty{};
    ASSERT_EQ(mat__fill_lines_init(&empty, 0), 0);
    EXPECT_EQ(empty.lines, nullptr);
    EXPECT_EQ(empty.arcs, nullptr);
    fill_lines stale{};
    const struct {
        const char *id;
        std::function<int()> op;
        int status;
        const char *text;
    } cases[] = {
        {"line into an empty container", [&] { return mat__fill_add_line(0, 0, 1, 1, 1, 0, &empty); },
         MAT_FILL_STATUS_ARG, "(L_PTR(fill_lines) && L_PTR(fill_lines->lines)) at"},
        {"arc into an empty container",
         [&] { return mat__fill_add_arc_record(0, 0, 0, 0, 0, 0, 0, 1, 0, &empty); }, MAT_FILL_STATUS_ARG,
         "(L_PTR(fill_arcs) && L_PTR(fill_arcs->arcs)) at"},
        {"negative size", [&] { return mat__fill_lines_init(&stale, -1); }, MAT_FILL_STATUS_ARG,
         "(lines == 0) at"},
        {"release of a container never set up", [&] { return mat__fill_lines_free(&stale); }, MAT_FILL_STATUS_ARG,
         "(fl->magic == FL_MAGIC) at"},
        {"arc without a container", [] { return mat__fill_add_arc(0, 0, 1, 100, 10, 0, 90, 1, nullptr); },
         MAT_FILL_STATUS_ARG, "(L_PTR(fill_lines)) at"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        report_capture cap;
        EXPECT_EQ(c.op(), c.status);
        EXPECT_TRUE(cap.has(std::string("INTERNAL|") + c.text)) << cap.all();
    }
    // The refused adds left the empty container unchanged, and releasing it still succeeds.
    EXPECT_EQ(empty.num, 0);
    EXPECT_EQ(mat__fill_lines_free(&empty), 0);
}

// With centre (1000, 2000), diameter 20000 and radius argument 50, each chord gets w 100 and ends
// within a unit of the 10000 circle. Sweep 90 in 10-unit chords gives 9 lines; with all_chords 0
// only the first and last are kept. The default table stores no arc records.
TEST_F(mat_fill_state, arc_strokes)
{
    const struct {
        const char *id;
        double sweep, chord;
        int all_chords;
        int lines;
    } cases[] = {
        {"sweep below 1e-6 adds nothing", 0.0000005, 10, 1, 0},
        {"quarter in chords of 10 degrees", 90, 10, 1, 9},
        {"quarter, first and last chord", 90, 10, 0, 2},
        {"two chords, first and last", 20, 10, 0, 2},
        {"one chord", 10, 10, 0, 1},
        {"negative sweep", -90, 30, 1, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        fill_lines fl{};
        ASSERT_EQ(mat__fill_lines_init(&fl, 10), 0);
        ASSERT_EQ(mat__fill_add_arc(1000, 2000, 50, 20000, c.chord, 0, c.sweep, c.all_chords, &fl), 0);
        EXPECT_EQ(fl.num, c.lines);
        EXPECT_EQ(fl.num_arcs, 0);
        for (int i = 0; i < fl.num; i++) {
            EXPECT_EQ(fl.lines[i].w, 100);
            for (mat_point_struc p : {fl.lines[i].ps, fl.lines[i].pe})
                EXPECT_NEAR(std::hypot(p.x - 1000.0, p.y - 2000.0), 10000.0, 1.0);
        }
        if (c.lines > 0) {
            EXPECT_EQ(fl.lines[0].ps.x, 11000);
            EXPECT_EQ(fl.lines[0].ps.y, 2000);
            // The sign of the sweep decides the side: a positive sweep ends above the centre row
            // and a negative one below it.
            int end_y = c.sweep > 0 ? 1 : -1;
            double a = c.sweep * M_PI / 180;
            EXPECT_EQ(fl.lines[fl.num - 1].pe.x, (int)std::lround(1000 + 10000 * std::cos(a)));
            EXPECT_EQ(fl.lines[fl.num - 1].pe.y, (int)std::lround(2000 + 10000 * std::sin(a)));
            EXPECT_EQ((fl.lines[fl.num - 1].pe.y > 2000) ? 1 : -1, end_y);
        }
        mat__fill_lines_free(&fl);
    }
}

/* Arcs of one shape asked for again at other places, between arcs that
 * differ from them in one measure only and more shapes than are kept: each
 * arc's chords are those of its own points, worked out about its own centre
 * (halves rounded away from zero). */
TEST_F(mat_fill_state, arcs_of_one_shape_at_other_places)
{
    struct arc_call {
        int xc, yc;
        double diameter, chord, start, sweep;
        int all_chords;
    };
    // The first call is the base shape; each of the next calls changes one measure from it, or
    // only its position.
    std::vector<arc_call> calls = {
        {1000, 2000, 20001, 10, 15, 80, 1},    {-7777, 3331, 20001, 10, 15, 80, 1},
        {1000, 2000, 20003, 10, 15, 80, 1},    {1000, 2000, 20001, 11, 15, 80, 1},
        {1000, 2000, 20001, 10, 16, 80, 1},    {1000, 2000, 20001, 10, 15, -80, 1},
        {123457, -98765, 20001, 10, 15, 80, 0}, {5, 5, 20001, 10, 15, 80, 1},
    };
    /* more shapes than are kept, then the first again */
    for (int k = 0; k < 20; k++)
        calls.push_back({k * 1001, -k * 999, 3000.0 + 7 * k, 9, 5.5 * k, 45.0 + k, 1});
    // The base shape returns at a new place after 20 other shapes, so its chords must again follow
    // its own centre.
    calls.push_back({-31, 77, 20001, 10, 15, 80, 1});
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    const auto round_away = [](double v) { return (int)(v >= 0 ? v + 0.5 : v - 0.5); };
    for (size_t i = 0; i < calls.size(); i++) {
        const arc_call &c = calls[i];
        SCOPED_TRACE(i);
        fill_lines fl{};
        ASSERT_EQ(mat__fill_lines_init(&fl, 10), 0);
        ASSERT_EQ(mat__fill_arc(c.xc, c.yc, 50, c.diameter, c.chord, c.start, c.sweep, c.all_chords, &fl), 0);
        double *pts = NULL;
        int n = 0;
        // The point routine returns n doubles as x, y pairs; the diameter is passed for both axes,
        // so the arc is circular.
        ASSERT_EQ(mat__trans_arc_to_points_alloc(c.xc, c.yc, c.diameter, c.diameter, c.start, c.sweep, c.chord, &pts,
                                                 &n),
                  E_OK);
        std::vector<mat_point_struc> want;
        for (int k = 0; k + 1 < n; k += 2)
            want.push_back({round_away(pts[k]), round_away(pts[k + 1])});
        GEN_FREE(pts);
        std::vector<std::pair<size_t, size_t>> chords;
        // Consecutive points form chords. Without all_chords only the first and last are kept, and
        // with just two points that single chord is added once.
        for (size_t k = 0; k + 1 < want.size(); k++)
            if (c.all_chords || k == 0 || k + 2 == want.size())
                chords.push_back({k, k + 1});
        ASSERT_EQ(fl.num, (int)chords.size());
        for (int k = 0; k < fl.num; k++) {
            EXPECT_TRUE(PT_EQ_INT(fl.lines[k].ps, want[chords[(size_t)k].first])) << k;
            EXPECT_TRUE(PT_EQ_INT(fl.lines[k].pe, want[chords[(size_t)k].second])) << k;
            EXPECT_EQ(fl.lines[k].w, 100);
        }
        mat__fill_lines_free(&fl);
    }
}

// The fill entry follows the current table, which keeps arcs, so the quarter becomes one arc
// record of w 100. The add entry replaces the current table with the default for the metric flag,
// so the same quarter comes out as 9 lines.
TEST_F(mat_fill_state, arc_entry_ignores_a_setup_keeping_arcs)
{
    fill_setup keep = mat_fill_imperial_setup;
    keep.use_arcs = 1;
    fill_lines fl{};
    ASSERT_EQ(mat__fill_lines_init(&fl, 10), 0);
    mat_fill_cur_setup = &keep;
    ASSERT_EQ(mat__fill_arc(0, 0, 50, 20000, 10, 0, 90, 1, &fl), 0);
    ASSERT_EQ(fl.num_arcs, 1) << "the fill's own setup keeps the arc";
    EXPECT_EQ(fl.num, 0);
    EXPECT_EQ(fl.arcs[0].pc.x, 0);
    EXPECT_EQ(fl.arcs[0].w, 100);
    // The arc-keeping table is put back first, so the next call is what replaces it.
    mat_fill_cur_setup = &keep;
    ASSERT_EQ(mat__fill_add_arc(0, 0, 50, 20000, 10, 0, 90, 1, &fl), 0);
    EXPECT_EQ(fl.num_arcs, 1) << "the entry without a setup installs a default table";
    EXPECT_EQ(fl.num, 9);
    EXPECT_EQ(mat_fill_cur_setup, &mat_fill_imperial_setup);
    mat__fill_metric_on();
    ASSERT_EQ(mat__fill_add_arc(0, 0, 50, 20000, 10, 0, 90, 1, &fl), 0);
    EXPECT_EQ(mat_fill_cur_setup, &mat_fill_metric_setup);
    mat__fill_lines_free(&fl);
}

// A size-1 container holds one line, so the next line must grow the block. For arcs, the first
// record fits the slot the init gave even while allocation fails, and the second needs growth.
TEST(mat_fill_lines, failed_growth_keeps_the_strokes)
{
    fill_lines fl{};
    ASSERT_EQ(mat__fill_lines_init(&fl, 1), 0);
    ASSERT_EQ(mat__fill_add_line(1, 2, 3, 4, 5, MAT_CAP_ROUND, &fl), 0);
    fill_line *block = fl.lines;
    const struct {
        const char *id;
        std::function<int()> op;
        const char *text;
    } cases[] = {
        {"line", [&] { return mat__fill_lines_add(0, 0, 1, 1, 1, 0, &fl); }, "(L_PTR(_new_buf)) at"},
        {"arc", [&] {
             mat__fill_add_arc_record(0, 0, 0, 0, 0, 0, 0, 1, 0, &fl);
             return mat__fill_add_arc_record(0, 0, 0, 0, 0, 0, 0, 1, 0, &fl);
         },
         "(L_PTR(_new_buf)) at"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        report_capture cap;
        // The failing heap is installed only around the operation and removed before the checks,
        // so the capture and later allocations work.
        gen__mem_set_heap(&fx_failing_heap);
        fx_heap_failing = true;
        int st = c.op();
        fx_heap_failing = false;
        gen__mem_set_heap(nullptr);
        EXPECT_EQ(st, MAT_FILL_STATUS_ALLOC);
        EXPECT_TRUE(cap.has(c.text)) << cap.all();
    }
    // The failed growth left the count, the capacity, the block pointer and the stored line as
    // they were.
    EXPECT_EQ(fl.num, 1);
    EXPECT_EQ(fl.num_alloc, 1);
    EXPECT_EQ(fl.num_arcs, 1);
    EXPECT_EQ(fl.lines, block);
    EXPECT_EQ(fl.lines[0].pe.y, 4);
    // Once allocation works again, growth from 1 slot gives 1001.
    EXPECT_EQ(mat__fill_add_line(6, 7, 8, 9, 5, MAT_CAP_ROUND, &fl), 0);
    EXPECT_EQ(fl.num_alloc, 1001);
    mat__fill_lines_free(&fl);
}
