/* The surface fill driver (islands, attempts, switches, dump) and its
 * round-hole pre-pass, the fill polygon list and the strip fill. */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mat.h"
#include "mat/mat_fill_cont_fixture.h"
#include "mat/mat_log_capture.h"

using namespace fill_fx;

namespace {

/* ---- The fill property over a table of islands ---- */

struct fill_case {
    // The label given to SCOPED_TRACE, so a failing assertion names its case.
    const char *id;
    // Each call builds a fresh contour; the test hands it to keep() so the fixture owns it.
    mat_cont_struc *(*make)();
    // The test turns a nonzero value into value * min_round / 2 with integer division, so 5 with a
    // min_round of 5200 gives an erosion of 13000.
    int erode_min_rounds2; /* erosion in halves of min_round; 0: accuracy */
    // Entries that give only three values leave this at 0, and the test then passes -1 to
    // fill_property instead.
    double missing_bound = 0; /* a measured bound of the uncovered rest; 0: the perimeter */
};

// Builds a 10 x 8 INCH island with a 5 x 4 grid of 32-gon holes of radius INCH/5, spaced 2 INCH
// apart; for example, i = 4 gives a centre x of 9 INCH and j = 3 a centre y of 7 INCH, each one
// INCH in from the island's far edges.
mat_cont_struc *holes20_contour()
{
    // The outer rectangle is passed with true and every hole with false, the same convention as
    // the island and hole entries in fill_cases below.
    std::vector<mat_poly_struc *> p = {rect_poly(0, 0, 10 * INCH, 8 * INCH, true)};
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 4; j++)
            p.push_back(ngon_poly(INCH + 2 * i * INCH, INCH + 2 * j * INCH, INCH / 5, 32, false));
    return contour_of(p);
}

// The two entries with 32-gon round holes use an erosion of 5, that is 2.5 min_round. This is the
// same tolerance the later tests use on one_round_hole. Every other entry is checked at
// fs.accuracy.
const fill_case fill_cases[] = {
    {"circle", [] { return contour_of({circle_poly(0, 0, 200000, true)}); }, 0},
    /* the tips narrower than two min_round stay open */
    {"lens", [] { return contour_of({lens_poly(0, 0, 200000, 300000)}); }, 0, 65e6},
    {"triangle", [] { return contour_of({points_poly({{0, 0}, {300000, 0}, {100000, 250000}}, true)}); }, 0},
    {"thin band", [] { return contour_of({rect_poly(0, 0, 2000000, 30000, true)}); }, 0},
    {"square with a square hole",
     [] { return contour_of({rect_poly(0, 0, 200000, 200000, true), rect_poly(60000, 60000, 140000, 140000, false)}); },
     0},
    {"rectangle with 32-gon round holes",
     [] {
         return contour_of({rect_poly(0, 0, 400000, 200000, true), ngon_poly(80000, 60000, 30000, 32, false),
                            ngon_poly(300000, 60000, 30000, 32, false), ngon_poly(100000, 140000, 30000, 32, false),
                            ngon_poly(320000, 140000, 30000, 32, false)});
     },
     5},
    {"concave L",
     [] { return contour_of({points_poly({{0, 0}, {0, 300000}, {100000, 300000}, {100000, 100000}, {300000, 100000},
                                          {300000, 0}},
                                         true)}); },
     0},
    {"comb", [] { return contour_of({comb_poly()}); }, 0},
    {"island with three holes",
     [] {
         return contour_of({rect_poly(0, 0, 500000, 300000, true), rect_poly(50000, 50000, 150000, 250000, false),
                            circle_poly(250000, 150000, 60000, false), ngon_poly(400000, 150000, 50000, 6, false)});
     },
     0},
    {"two islands",
     [] { return contour_of({rect_poly(0, 0, 200000, 100000, true), circle_poly(500000, 50000, 80000, true)}); }, 0},
    {"10-inch circle", [] { return contour_of({circle_poly(0, 0, 5 * INCH, true)}); }, 0},
    {"10 x 8 inch island with 20 round holes", holes20_contour, 5},
};

// For each case the test checks four things: the fill covers the island within the erosion, the
// input contour is left untouched, the default setup table is current again afterwards, and a
// second run gives identical straight strokes.
TEST_F(FillCont, every_island_is_covered_and_stays_inside)
{
    for (const fill_case &c : fill_cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = keep(c.make());
        mat_cont_struc *before = nullptr;
        // A duplicate is taken before filling so that mat__cont_equal can later show the fill did
        // not alter its input.
        ASSERT_EQ(mat__cont_dup(cont, &before, __FILE__, __LINE__), E_OK);
        keep(before);
        ASSERT_EQ(mat__fill_cont(cont, &fl, &fs), E_OK);
        // Straight strokes and arcs are counted together; either kind is enough.
        EXPECT_GT(fl.num + fl.num_arcs, 0);
        // fs is read after mat__fill_cont because the fill writes the rounded setup back into it,
        // as the metric test shows.
        const int erode = c.erode_min_rounds2 ? c.erode_min_rounds2 * fs.min_round / 2 : fs.accuracy;
        EXPECT_TRUE(fill_property(cont, &fl, fs, erode, c.missing_bound > 0 ? c.missing_bound : -1));
        char same = 0;
        ASSERT_EQ(mat__cont_equal(cont, before, 0, &same), E_OK);
        EXPECT_TRUE(same) << "the contour is not changed";
        EXPECT_EQ(mat_fill_cur_setup, &mat_fill_imperial_setup) << "the default table is back";
        // The strokes are copied out, because the second call reuses fl and overwrites its lines.
        std::vector<fill_line> first(fl.lines, fl.lines + fl.num);
        ASSERT_EQ(mat__fill_cont(cont, &fl, &fs), E_OK);
        // Only the straight lines are compared, by end points and width word; arcs are not
        // checked.
        ASSERT_EQ(fl.num, (int)first.size()) << "a second run gives the same strokes";
        for (int i = 0; i < fl.num; i++)
            ASSERT_TRUE(PT_EQ_INT(fl.lines[i].ps, first[(size_t)i].ps) &&
                        PT_EQ_INT(fl.lines[i].pe, first[(size_t)i].pe) && fl.lines[i].w == first[(size_t)i].w)
                << i;
    }
}

// The island is only 5000 units wide, narrower than min_round, so no stroke fits.
TEST_F(FillCont, an_island_below_min_round_gives_nothing)
{
    mat_cont_struc *cont = keep(contour_of({rect_poly(0, 0, 5000, 200000, true)}));
    // The count is preset to 3 to show that the call resets fl rather than appending to it.
    fl.num = 3;
    ASSERT_EQ(mat__fill_cont(cont, &fl, &fs), E_OK);
    EXPECT_EQ(fl.num + fl.num_arcs, 0);
}

/* ---- Driver ---- */

/* Whether some stroke covers the point (round strokes by distance, square
 * ones by their axis-parallel box). */
bool reaches(const fill_lines &fl, mat_point_struc pt)
{
    for (int i = 0; i < fl.num; i++) {
        const fill_line &l = fl.lines[i];
        // r is the stroke's radius, taken from its packed width word.
        const double r = MAT_W_R(l.w);
        if (MAT_W_CAP(l.w) == MAT_CAP_SQUARE) {
            // A square cap is treated as the segment's bounding box grown by r on every side. This
            // is exact only for axis-parallel strokes.
            if (pt.x >= std::min(l.ps.x, l.pe.x) - r && pt.x <= std::max(l.ps.x, l.pe.x) + r &&
                pt.y >= std::min(l.ps.y, l.pe.y) - r && pt.y <= std::max(l.ps.y, l.pe.y) + r)
                return true;
            continue;
        }
        // A round stroke projects the point onto the segment, clamps the parameter to the range 0
        // to 1, and measures the distance from the nearest point. For example, stroke
        // (0,0)-(100,0) with r = 10 and point (150,5) gives t = 1.5, clamped to 1, and a distance
        // of hypot(50,5) > 10, so the point is not reached.
        const double dx = (double)l.pe.x - l.ps.x, dy = (double)l.pe.y - l.ps.y, len2 = dx * dx + dy * dy;
        // A zero-length stroke has len2 = 0, so t stays 0 and the stroke acts as a disc around ps.
        double t = len2 > 0 ? (((double)pt.x - l.ps.x) * dx + ((double)pt.y - l.ps.y) * dy) / len2 : 0;
        t = std::max(0.0, std::min(1.0, t));
        if (std::hypot(l.ps.x + t * dx - pt.x, l.ps.y + t * dy - pt.y) <= r)
            return true;
    }
    return false;
}

// The count of square-capped strokes shows whether squared holes took part, since the round
// strokes alone carry no square caps in these tests.
int count_square_caps(const fill_lines &fl)
{
    int n = 0;
    for (int i = 0; i < fl.num; i++)
        n += MAT_W_CAP(fl.lines[i].w) == MAT_CAP_SQUARE;
    return n;
}

// Copies the straight strokes out of fl before the next fill reuses the buffer.
std::vector<fill_line> fill_cont_lines_of(const fill_lines &fl)
{
    return std::vector<fill_line>(fl.lines, fl.lines + fl.num);
}

// Compares in order, by both end points and the width word. A reordering counts as a difference,
// and arcs are ignored.
bool same_lines(const std::vector<fill_line> &a, const std::vector<fill_line> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (!PT_EQ_INT(a[i].ps, b[i].ps) || !PT_EQ_INT(a[i].pe, b[i].pe) || a[i].w != b[i].w)
            return false;
    return true;
}

/* A rectangle with one round 32-gon hole: the pre-pass squares it. */
mat_cont_struc *one_round_hole()
{
    // The hole spans 170000..230000 by 70000..130000, clear of every border of the 400000 x 200000
    // island.
    return contour_of({rect_poly(0, 0, 400000, 200000, true), ngon_poly(200000, 100000, 30000, 32, false)});
}

// The contour is allocated with no polygon, and both counters are preset nonzero so that the test
// sees each of them reset to 0.
TEST_F(FillCont, a_contour_without_islands_gives_nothing)
{
    mat_cont_struc *empty = nullptr;
    ASSERT_EQ(mat__cont_alloc(2, &empty, __FILE__, __LINE__), E_OK);
    keep(empty);
    fl.num = 7;
    fl.num_arcs = 2;
    ASSERT_EQ(mat__fill_cont(empty, &fl, &fs), E_OK);
    EXPECT_EQ(fl.num, 0);
    EXPECT_EQ(fl.num_arcs, 0);
}

// The two widths differ by one unit around the threshold. covered says whether strokes reach the
// middle of the 40000-tall slot, that is, whether the slot is filled over.
TEST_F(FillCont, holes_up_to_1_2_accuracy_are_filled_over)
{
    struct hole_case {
        int width;
        bool covered;
    };
    const hole_case cases[] = {{3048, true}, {3049, false}};
    for (const hole_case &c : cases) {
        SCOPED_TRACE(c.width);
        mat_cont_struc *cont = keep(contour_of(
            {rect_poly(0, 0, 200000, 200000, true), rect_poly(100000, 100000, 100000 + c.width, 140000, false)}));
        ASSERT_EQ(mat__fill_cont(cont, &fl, &fs), E_OK);
        // The probe is the slot's centre, with x = 100000 + width/2 by integer division and y
        // midway between 100000 and 140000.
        EXPECT_EQ(reaches(fl, {100000 + c.width / 2, 120000}), c.covered);
        // The fill property at accuracy must hold on either side of the threshold.
        EXPECT_TRUE(fill_property(cont, &fl, fs, fs.accuracy));
    }
}

TEST_F(FillCont, metric_rounding_puts_the_setup_on_the_200_grid_and_ends)
{
    set_fill_cfg("no", "yes");
    mat_cont_struc *cont = keep(contour_of({rect_poly(0, 0, 200000, 100000, true)}));
    ASSERT_EQ(mat__fill_cont(cont, &fl, &fs), E_OK);
    // The fill writes back values that are all multiples of 200: 5200 = 26 * 200, 650200 = 3251 *
    // 200 and 2600 = 13 * 200.
    EXPECT_EQ(fs.min_round, 5200);
    EXPECT_EQ(fs.max_round, 650200);
    EXPECT_EQ(fs.overlap, 2600);
    // The grid check applies to every stroke's radius, not only to the setup.
    for (int i = 0; i < fl.num; i++)
        EXPECT_EQ(MAT_W_R(fl.lines[i].w) % 200, 0) << i;
    /* the metric flag is off again: 1300 to the nearest on the imperial table */
    EXPECT_EQ(mat_fill_cur_setup, &mat_fill_imperial_setup);
    int r = 0;
    // Rounding through the imperial table, which is current again after the fill, turns 1300 into
    // 1270 rather than a 200-grid value.
    ASSERT_EQ(mat__fill_aperture_setup(&r, 0, 1300, 2, &mat_fill_imperial_setup), E_OK);
    EXPECT_EQ(r, 1270);
}

int fail_first_n = 0;
// Fails each attempt whose index is below fail_first_n; for example, fail_first_n = 4 fails
// attempts 0 to 3 and lets attempt 4 succeed.
int fail_first(int attempt)
{
    return attempt < fail_first_n;
}

TEST_F(FillCont, failed_attempts_turn_the_island_and_the_strokes_come_back)
{
    mat_cont_struc *cont = keep(one_round_hole());
    ASSERT_EQ(mat__fill_cont(cont, &fl, &fs), E_OK);
    // This baseline run, with no hook installed, gives the square-cap count that the one-failure
    // and eight-failure runs are compared against.
    const int squares0 = count_square_caps(fl);
    struct turn_case {
        int failing;
        bool squares;
    };
    // The successful attempt is number 1, 4 or 8. Attempts 1 and 8 give square caps exactly when
    // the baseline does, while attempt 4 gives none.
    const turn_case cases[] = {{1, true}, {4, false}, {8, true}};
    mat_fill_attempt_fail_hook = fail_first;
    for (const turn_case &c : cases) {
        SCOPED_TRACE(c.failing);
        fail_first_n = c.failing;
        ASSERT_EQ(mat__fill_cont(cont, &fl, &fs), E_OK);
        // Whichever attempt succeeds, the island must still be covered within 2.5 min_round.
        EXPECT_TRUE(fill_property(cont, &fl, fs, 5 * fs.min_round / 2));
        if (c.squares)
            EXPECT_EQ(count_square_caps(fl) > 0, squares0 > 0);
        else
            EXPECT_EQ(count_square_caps(fl), 0);
    }
    // This check comes last but makes the first and third cases meaningful, since the baseline
    // does have square caps.
    EXPECT_GT(squares0, 0);
}

int failures_after_first = 0;
// failures_after_first counts the calls with attempt 0, one per island. The first island sees 1
// and never fails, and from the second island on every attempt fails.
int fail_after_first_island(int attempt)
{
    if (attempt == 0)
        failures_after_first++;
    return failures_after_first > 1;
}

TEST_F(FillCont, a_failing_island_ends_the_fill_and_keeps_the_earlier_ones)
{
    set_fill_cfg("yes", "no");
    mat_cont_struc *cont =
        keep(contour_of({rect_poly(0, 0, 200000, 100000, true), rect_poly(500000, 0, 700000, 100000, true)}));
    // The counter is global, so it is reset before the hook is installed.
    failures_after_first = 0;
    mat_fill_attempt_fail_hook = fail_after_first_island;
    // The failure status is returned, but fl still holds what the earlier island laid.
    EXPECT_EQ(mat__fill_cont(cont, &fl, &fs), MAT_FILL_STATUS_ATTEMPT);
    EXPECT_GT(fl.num, 0);
    for (int i = 0; i < fl.num; i++)
        EXPECT_LE(std::max(fl.lines[i].ps.x, fl.lines[i].pe.x), 200000) << "only the first island's strokes";
    // on is preset to 1 so that a getter which did not write it would fail the check.
    int on = 1;
    mat__cop_ultra_hi_prec_get(&on);
    EXPECT_EQ(on, 0) << "ultra-high precision off after the failure";
    EXPECT_EQ(mat_fill_cur_setup, &mat_fill_imperial_setup);
    mat_fill_attempt_fail_hook = nullptr;
    // With the hook cleared, the success path is checked for the same precision switch-off.
    ASSERT_EQ(mat__fill_cont(cont, &fl, &fs), E_OK);
    mat__cop_ultra_hi_prec_get(&on);
    EXPECT_EQ(on, 0) << "and after success";
}

// The environment variable is read as a latched switch. "1" turns the pre-pass off and "0" turns
// it on, while an unset variable keeps whichever state was last set.
TEST_F(FillCont, the_pre_pass_switch_follows_its_environment_variable)
{
    mat_cont_struc *cont = keep(one_round_hole());
    unsetenv("MAT_FILL_NO_ROUND_TO_SQUARE");
    ASSERT_EQ(mat__fill_cont(cont, &fl, &fs), E_OK);
    const std::vector<fill_line> with = fill_cont_lines_of(fl);
    /* the strokes of an attempt that skips the pre-pass */
    mat_cont_struc *island = nullptr;
    // keep() appends the duplicate to conts. Converting through &conts.back() lets the island/hole
    // form replace it there, so the fixture frees the converted contour.
    ASSERT_EQ(mat__cont_dup(cont, &island, __FILE__, __LINE__), E_OK);
    keep(island);
    ASSERT_EQ(mat__cont_to_inh(&conts.back()), E_OK);
    fl.num = fl.num_arcs = 0;
    // Attempt 0 called directly skips the driver's round-hole pre-pass, which gives the reference
    // strokes for the switched-off state.
    ASSERT_EQ(mat__fill_island_try(conts.back(), 0, &fl, &fs), E_OK);
    const std::vector<fill_line> without = fill_cont_lines_of(fl);
    // The two stroke sets must differ, otherwise the comparisons below could not tell the switch
    // states apart.
    ASSERT_FALSE(same_lines(with, without));

    setenv("MAT_FILL_NO_ROUND_TO_SQUARE", "1", 1);
    ASSERT_EQ(mat__fill_cont(cont, &fl, &fs), E_OK);
    EXPECT_TRUE(same_lines(fill_cont_lines_of(fl), without));
    unsetenv("MAT_FILL_NO_ROUND_TO_SQUARE");
    ASSERT_EQ(mat__fill_cont(cont, &fl, &fs), E_OK);
    EXPECT_TRUE(same_lines(fill_cont_lines_of(fl), without)) << "unset keeps the switch off";
    setenv("MAT_FILL_NO_ROUND_TO_SQUARE", "0", 1);
    ASSERT_EQ(mat__fill_cont(cont, &fl, &fs), E_OK);
    EXPECT_TRUE(same_lines(fill_cont_lines_of(fl), with));
    unsetenv("MAT_FILL_NO_ROUND_TO_SQUARE");
    ASSERT_EQ(mat__fill_cont(cont, &fl, &fs), E_OK);
    EXPECT_TRUE(same_lines(fill_cont_lines_of(fl), with)) << "unset keeps the switch on";
}

TEST_F(FillCont, missing_arguments_are_refused)
{
    mat_cont_struc *cont = keep(one_round_hole());
    log_capture cap;
    EXPECT_EQ(mat__fill_cont(nullptr, &fl, &fs), MAT_FILL_STATUS_ARG);
    // log_capture collects the log into g_log while it is in scope; the message quotes the
    // argument check that failed.
    EXPECT_NE(g_log.find("(L_PTR(contour) && L_PTR(fill_lines)) at "), std::string::npos) << g_log;
    EXPECT_EQ(mat__fill_cont(cont, nullptr, &fs), MAT_FILL_STATUS_ARG);
}

/* A cancel from the progress display ends the fill with 22004 with the
 * switches off; in a child process, because the callback is installed once. */
int fill_cont_cancel_cb(const char *, int, int, double, double, const char *, int, int, int, int *stop)
{
    if (stop)
        *stop = 1;
    return E_OK;
}

// The child builds its own fs and fl because it runs outside the fixture. It exits with 0 only if
// the status is cancel, ultra-high precision is off and the imperial table is current, and with 3
// otherwise.
void fill_cont_cancel_child()
{
    set_fill_cfg("yes", "yes");
    gen__com_progress_init(fill_cont_cancel_cb, 0, 0, 1, 1e-9, 100);
    fill_setup fs;
    mat__fill_setup_init(&fs, 0);
    fill_lines fl;
    mat__fill_lines_init(&fl, 100);
    mat_cont_struc *hole = one_round_hole();
    const int st = mat__fill_cont(hole, &fl, &fs);
    mat__fill_lines_free(&fl);
    mat__cont_free(hole);
    int on = 1;
    mat__cop_ultra_hi_prec_get(&on);
    std::exit(st == MAT_FILL_STATUS_CANCEL && on == 0 && mat_fill_cur_setup == &mat_fill_imperial_setup ? 0 : 3);
}

TEST(mat_fill_cont, cancel_ends_the_fill_with_the_switches_off)
{
    // The threadsafe style re-runs the test binary for the child. The empty pattern accepts any
    // output, so only the exit code decides.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(fill_cont_cancel_child(), ::testing::ExitedWithCode(0), "");
}

/* ---- Round-hole pre-pass ---- */

/* The polygons of a contour: (is_island, edge count, limits). */
struct poly_info {
    bool island;
    int nedge;
    mat_limits_struc box;
};

// Walks the records after the contour header, collecting one entry per polygon.
std::vector<poly_info> polys_of(const mat_cont_struc *cont)
{
    std::vector<poly_info> out;
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont); i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
            continue;
        out.push_back({C_POLY_ISLAND(&cont[i]), C_POLY_NEDGE(&cont[i]), C_POLY_LIMITS(&cont[i])});
        // Jumps over the polygon's edge records so that the loop lands on the next record after
        // them; other record types are stepped over one at a time.
        i += C_POLY_NEDGE(&cont[i]) + 1;
    }
    return out;
}

// pre_pass may replace *cont_p, so each test calls keep() on the contour only after the pre-pass
// has run.
class FillOpt : public FillCont {
protected:
    /* The pre-pass on the island contour in island/hole form; *cont_p replaced. */
    int pre_pass(mat_cont_struc **cont_p)
    {
        EXPECT_EQ(mat__cont_to_inh(cont_p), E_OK);
        // Strokes that the pre-pass lays go into fl, so both counters are cleared first.
        fl.num = fl.num_arcs = 0;
        return mat__fopt_main(cont_p, &fs, &fl);
    }
};

// Each case adds a fixed 50000 x 80000 rectangular hole that must come through unchanged beside
// the round one.
TEST_F(FillOpt, round_holes_are_squared_where_the_square_fits_else_made_circles)
{
    struct hole_case {
        const char *id;
        int cx, r;
        int hole_edges; /* of the hole afterwards: 4 squared, 1 a circle */
        bool strokes;
    };
    const hole_case cases[] = {
        {"room for the square", 200000, 30000, 4, true},
        {"square E crosses the border", 35000, 30000, 1, false},
        {"radius below the smallest aperture", 200000, 4000, 1, false},
    };
    for (const hole_case &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = contour_of({rect_poly(0, 0, 400000, 400000, true), ngon_poly(c.cx, 200000, c.r, 32, false),
                                           rect_poly(300000, 300000, 350000, 380000, false)});
        ASSERT_EQ(pre_pass(&cont), E_OK);
        keep(cont);
        const std::vector<poly_info> polys = polys_of(cont);
        ASSERT_EQ(polys.size(), 3u);
        const poly_info *rect = nullptr, *round = nullptr;
        for (const poly_info &p : polys)
            if (!p.island)
                (p.box.x_min == 300000 ? rect : round) = &p;
        ASSERT_TRUE(rect && round);
        EXPECT_EQ(rect->nedge, 4) << "the rectangular hole stays";
        EXPECT_EQ(rect->box.y_max, 380000);
        EXPECT_EQ(round->nedge, c.hole_edges);
        if (c.hole_edges == 1) {
            // (2r + 2r)/4 * 2 is the circle's diameter 2r; for example, r = 30000 gives a box
            // width of 60000.
            EXPECT_EQ(round->box.x_max - round->box.x_min, 2 * ((2 * c.r + 2 * c.r) / 4)) << "an exact circle";
        } else {
            // A squared hole's box lies strictly outside the original circle's box on both sides.
            EXPECT_LT(round->box.x_min, c.cx - c.r) << "the square lies around the circle";
            EXPECT_GT(round->box.x_max, c.cx + c.r);
        }
        // Strokes appear only when the hole is squared.
        EXPECT_EQ(fl.num > 0, c.strokes);
    }
}

// The hole centres are 70000 apart on each axis with radius 30000 each.
TEST_F(FillOpt, once_a_hole_is_squared_a_square_touching_it_is_not)
{
    /* the two squares' corners overlap while the second's clearance square
     * stays clear of the first circle */
    mat_cont_struc *cont = contour_of({rect_poly(0, 0, 400000, 400000, true),
                                       ngon_poly(150000, 150000, 30000, 32, false),
                                       ngon_poly(220000, 220000, 30000, 32, false)});
    ASSERT_EQ(pre_pass(&cont), E_OK);
    keep(cont);
    std::vector<poly_info> polys = polys_of(cont);
    ASSERT_EQ(polys.size(), 3u);
    // The test expects the circle at index 1 and the square at index 2, the reverse of the holes'
    // input order.
    EXPECT_EQ(polys[1].nedge, 1) << "the second hole became a circle";
    EXPECT_EQ(polys[2].nedge, 4) << "the first one a square";
}

// With no hole there is nothing to square, so the contour must compare equal and no stroke may be
// laid.
TEST_F(FillOpt, an_island_without_holes_comes_back_unchanged)
{
    mat_cont_struc *cont = contour_of({rect_poly(0, 0, 400000, 400000, true)});
    mat_cont_struc *before = nullptr;
    ASSERT_EQ(mat__cont_dup(cont, &before, __FILE__, __LINE__), E_OK);
    keep(before);
    ASSERT_EQ(pre_pass(&cont), E_OK);
    keep(cont);
    char same = 0;
    ASSERT_EQ(mat__cont_equal(cont, before, 0, &same), E_OK);
    EXPECT_TRUE(same);
    EXPECT_EQ(fl.num, 0);
}

TEST_F(FillOpt, a_stroke_wider_than_the_largest_aperture_is_laid_in_parts)
{
    // With both largest apertures at 20000, a stroke of radius 50000 cannot be laid in one piece.
    fs.max_round = fs.max_square = 20000;
    struct wide_case {
        const char *id;
        int xs, ys, xe, ye, cap, sign, mode;
    };
    const wide_case cases[] = {
        {"horizontal square", 0, 0, 300000, 0, MAT_CAP_SQUARE, 1, 0},
        {"vertical square", 0, 0, 0, 300000, MAT_CAP_SQUARE, -1, 0},
        {"horizontal round", 0, 0, 300000, 0, MAT_CAP_ROUND, 1, 0},
        {"oblique round", 0, 0, 300000, 200000, MAT_CAP_ROUND, -1, 3},
    };
    const int r = 50000;
    for (const wide_case &c : cases) {
        SCOPED_TRACE(c.id);
        fl.num = 0;
        ASSERT_EQ(mat__fopt_stroke(c.xs, c.ys, c.xe, c.ye, r, c.cap, c.sign, c.mode, &fs, &fl), E_OK);
        ASSERT_GT(fl.num, 1);
        /* the parts cover the wide stroke less a 1000-unit rim (round: its body
         * between the ends; narrow round caps cannot fill a wide one): points on a grid */
        const double len = std::hypot(c.xe - c.xs, c.ye - c.ys), ux = (c.xe - c.xs) / len, uy = (c.ye - c.ys) / len;
        int missed = 0;
        for (double t = -(r - 1000); t <= len + r - 1000; t += 2000)
            for (double u = -(r - 1000); u <= r - 1000; u += 2000) {
                // Round cases check only the body between the ends.
                if (c.cap == MAT_CAP_ROUND && (t < 0 || t > len))
                    continue;
                // Rotates (t, u) into the stroke's direction: x = xs + t*ux - u*uy and y = ys +
                // t*uy + u*ux.
                const mat_point_struc pt = {(int)(c.xs + t * ux - u * uy), (int)(c.ys + t * uy + u * ux)};
                missed += !reaches(fl, pt);
            }
        EXPECT_EQ(missed, 0);
        for (int i = 0; i < fl.num; i++)
            EXPECT_LE(MAT_W_R(fl.lines[i].w), 20000) << i;
        if (c.mode == 3) {
            for (int i = 1; i < fl.num; i++) {
                const double dx = fl.lines[i].ps.x - fl.lines[i - 1].ps.x, dy = fl.lines[i].ps.y - fl.lines[i - 1].ps.y;
                // Neighbouring start points must be no more than 2r - 1000 apart, plus 2 for
                // rounding. With r = 20000 that is at most 39002, so adjacent round parts overlap
                // by at least 1000.
                EXPECT_LE(std::hypot(dx, dy), 2 * MAT_W_R(fl.lines[i].w) - 1000 + 2) << "overlap of 1000 at " << i;
            }
        }
    }
}

/* ---- Fill polygon list ---- */

TEST_F(FillCont, partition_gives_hole_free_polygons_that_make_up_the_contour)
{
    struct part_case {
        const char *id;
        mat_cont_struc *(*make)();
        int min_polys;
    };
    const part_case cases[] = {
        {"square with a square hole",
         [] { return contour_of({rect_poly(0, 0, 200000, 200000, true), rect_poly(60000, 60000, 140000, 140000, false)}); },
         4},
        {"two islands without holes",
         [] { return contour_of({rect_poly(0, 0, 200000, 100000, true), circle_poly(500000, 50000, 80000, true)}); },
         2},
        {"rectangle with 32-gon round holes", [] { return one_round_hole(); }, 4},
    };
    // Pass 0 uses mat__fill_partition and pass 1 uses mat__fill_partition_try with its last
    // argument set to 1.
    for (int hole_cut = 0; hole_cut <= 1; hole_cut++)
    for (const part_case &c : cases) {
        /* the hole-cut rules flatten a round hole near its top and bottom */
        if (hole_cut && c.make == cases[2].make)
            continue;
        SCOPED_TRACE(c.id);
        SCOPED_TRACE(hole_cut ? "hole-cut rules" : "plain");
        mat_cont_struc *cont = keep(c.make());
        mat_fill_poly_list list{};
        ASSERT_EQ(hole_cut ? mat__fill_partition_try(cont, 0, 0, &list, 1) : mat__fill_partition(cont, 0, 0, &list),
                  E_OK);
        // The partition sets the list's magic, and freeing the list keeps it.
        EXPECT_EQ(list.magic, PL_MAGIC);
        EXPECT_GE(list.num, c.min_polys);
        mat_cont_struc *all = nullptr;
        ASSERT_EQ(mat__cont_alloc(2, &all, __FILE__, __LINE__), E_OK);
        for (int i = 0; i < list.num; i++) {
            mat_poly_struc *p = list.polys[i];
            // Every piece must be a checked, legal island polygon without holes.
            ASSERT_TRUE(C_LEGAL_POLY(p) && C_POLY_CHECKED(p)) << i;
            EXPECT_TRUE(C_POLY_ISLAND(p)) << i;
            const mat_limits_struc &b = C_POLY_LIMITS(p);
            // The box check refuses pieces no larger than 79 units on both axes.
            EXPECT_FALSE(b.x_max - b.x_min <= 79 && b.y_max - b.y_min <= 79) << i;
            ASSERT_EQ(mat__cont_add_poly(p, &all), E_OK);
        }
        /* the union of the pieces is the contour: nothing of either outside the other */
        mat_cont_struc *uni = nullptr;
        cont_op op{};
        op.shape.type = MAT_SHAPE_CONT;
        op.shape.s.cont = all;
        op.op = CONT_OP_UNION;
        // The pieces are joined by a union, so that the result can be compared with the contour by
        // area.
        ASSERT_EQ(mat__cop_contourize(&op, 1, nullptr, &uni), E_OK);
        std::string err;
        double perimeter = 0;
        mat__cont_circumference(cont, &perimeter);
        // The area outside the other shape must stay below the contour's perimeter, used as an
        // area tolerance, in both directions.
        EXPECT_LT(mat_fill_check_diff_area(cont, uni, &err), perimeter) << err;
        EXPECT_LT(mat_fill_check_diff_area(uni, cont, &err), perimeter) << err;
        mat__cont_free(uni);
        mat__cont_free(all);
        EXPECT_EQ(mat_fill_cur_setup, &mat_fill_imperial_setup);
        // Freeing with flag 1 frees the polygons too and empties the list while keeping its magic.
        ASSERT_EQ(mat__fill_poly_list_free(&list, 1), E_OK);
        EXPECT_EQ(list.num, 0);
        EXPECT_EQ(list.polys, nullptr);
        EXPECT_EQ(list.magic, PL_MAGIC);
    }
}

TEST_F(FillCont, a_used_polygon_list_is_refused_and_freed_with_or_without_its_polygons)
{
    mat_cont_struc *cont = keep(one_round_hole());
    mat_fill_poly_list list{};
    ASSERT_EQ(mat__fill_partition(cont, 0, 0, &list), E_OK);
    {
        log_capture cap;
        // A list already holding polygons is refused; only an empty, unallocated list is accepted.
        EXPECT_EQ(mat__fill_partition(cont, 0, 0, &list), MAT_FILL_STATUS_ARG);
        EXPECT_NE(g_log.find("(poly_list->num == 0 && poly_list->num_alloc == 0 && poly_list->polys == NULL) at "),
                  std::string::npos)
            << g_log;
    }
    /* without the free flag the polygons stay the caller's */
    std::vector<mat_poly_struc *> taken(list.polys, list.polys + list.num);
    // Flag 0 releases only the list's array, so the test still has to free each polygon it took.
    ASSERT_EQ(mat__fill_poly_list_free(&list, 0), E_OK);
    EXPECT_EQ(list.num_alloc, 0);
    for (mat_poly_struc *p : taken) {
        EXPECT_TRUE(C_LEGAL_POLY(p));
        mat__poly_free(p);
    }
    mat_fill_poly_list unused{};
    log_capture cap;
    // A zero-initialised list has no magic, so freeing it is refused.
    EXPECT_EQ(mat__fill_poly_list_free(&unused, 1), MAT_FILL_STATUS_ARG);
    EXPECT_NE(g_log.find("(L_PTR(poly_list) && poly_list->magic == PL_MAGIC) at "), std::string::npos) << g_log;
}

TEST_F(FillCont, partition_grows_islands_and_holes_first)
{
    mat_cont_struc *cont = keep(
        contour_of({rect_poly(0, 0, 200000, 200000, true), rect_poly(60000, 60000, 140000, 140000, false)}));
    mat_fill_poly_list list{};
    // Both islands and holes grow by 10000 before partitioning, so the 200000 square becomes
    // -10000..210000.
    ASSERT_EQ(mat__fill_partition(cont, 10000, 10000, &list), E_OK);
    mat_limits_struc all = MAT_LIMITS_EMPTY_INIT;
    double area = 0;
    for (int i = 0; i < list.num; i++) {
        mat__trans_limits_union(&C_POLY_LIMITS(list.polys[i]), &all);
        double a = 0;
        ASSERT_EQ(mat__poly_area(list.polys[i], &a), E_OK);
        area += std::fabs(a);
    }
    EXPECT_EQ(all.x_min, -10000);
    EXPECT_EQ(all.y_max, 210000);
    /* 220,000² less the grown hole (100,000²), the grown corners rounded */
    EXPECT_NEAR(area, 220000.0 * 220000 - 100000.0 * 100000, 0.01 * 220000.0 * 220000);
    ASSERT_EQ(mat__fill_poly_list_free(&list, 1), E_OK);
}

/* ---- Strip fill ---- */

class FillStrip : public FillCont {
protected:
    void SetUp() override
    {
        FillCont::SetUp();
        // edges must be initialised before mat__fill_copy_cont fills it. TearDown clears it before
        // the base class tears down.
        mat__cop_cont_init(&edges);
        ASSERT_EQ(mat__fill_init_once(), E_OK);
    }
    void TearDown() override
    {
        mat__cop_cont_clear(&edges);
        FillCont::TearDown();
    }
    void area(mat_cont_struc *cont)
    {
        // Copies the contour's edges in boundary mode into edges, which mat__fill_strip then tests
        // strokes against.
        ASSERT_EQ(mat__fill_copy_cont(keep(cont), &edges, 0, 0, FILL_MODE_BOUNDARY), E_OK);
    }
    g_cont edges;
};

TEST_F(FillStrip, the_stroke_is_cut_back_and_split_at_the_boundary)
{
    /* a square with a slot hole across the middle of the segment */
    area(contour_of({rect_poly(0, 0, 200000, 200000, true), rect_poly(95000, 50000, 105000, 150000, false)}));
    // The segment at y = 100000 runs from x 10000 to 190000 and crosses the slot 95000..105000.
    ASSERT_EQ(mat__fill_strip(10000, 100000, 190000, 100000, &edges, &fs, &fl), E_OK);
    ASSERT_EQ(fl.num, 2);
    const int r = fs.min_round;
    EXPECT_EQ(MAT_W_R(fl.lines[0].w), r);
    EXPECT_EQ(fl.lines[0].ps.y, 100000);
    /* each part is a strip of its own again, its probe 2 units in from its ends */
    EXPECT_EQ(std::min(fl.lines[0].ps.x, fl.lines[0].pe.x), 10004);
    // The left part stops r + 2 short of the slot's edge, while the right part starts exactly r
    // past it.
    EXPECT_EQ(std::max(fl.lines[0].ps.x, fl.lines[0].pe.x), 95000 - r - 2);
    EXPECT_EQ(std::min(fl.lines[1].ps.x, fl.lines[1].pe.x), 105000 + r);
    EXPECT_EQ(std::max(fl.lines[1].ps.x, fl.lines[1].pe.x), 189996);
    EXPECT_EQ(mat_fill_cur_setup, &mat_fill_imperial_setup);
}

TEST_F(FillStrip, no_stroke_where_it_cannot_lie)
{
    struct strip_case {
        const char *id;
        int xs, y, xe;
    };
    const strip_case cases[] = {
        {"shorter than 10 units", 100000, 100000, 100009},
        {"an end circle touching the boundary", 10000, 5000, 190000},
    };
    // All cases use an edge-only square 200000 on a side.
    area(contour_of({rect_poly(0, 0, 200000, 200000, true)}));
    for (const strip_case &c : cases) {
        SCOPED_TRACE(c.id);
        fl.num = 0;
        ASSERT_EQ(mat__fill_strip(c.xs, c.y, c.xe, c.y, &edges, &fs, &fl), E_OK);
        EXPECT_EQ(fl.num, 0);
    }
    g_cont none;
    mat__cop_cont_init(&none);
    // A strip tested against an empty edge set lays no stroke.
    ASSERT_EQ(mat__fill_strip(10000, 100000, 190000, 100000, &none, &fs, &fl), E_OK);
    EXPECT_EQ(fl.num, 0) << "an empty edge set takes no stroke";
    log_capture cap;
    // A one-unit difference between ys and ye is enough to be refused; only horizontal strips are
    // taken.
    EXPECT_EQ(mat__fill_strip(10000, 100000, 190000, 100001, &edges, &fs, &fl), MAT_FILL_STATUS_ARG);
    EXPECT_NE(g_log.find("(L_PTR(fill_lines ) && ys == ye) at "), std::string::npos) << g_log;
}

/* ---- Dump ---- */

/* Reads a dump back: the setup lines into fs, the records into a contour. */
mat_cont_struc *read_dump(const std::string &path, fill_setup *fs)
{
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    mat_cont_struc *cont = nullptr;
    EXPECT_EQ(mat__cont_alloc(2, &cont, __FILE__, __LINE__), E_OK);
    std::string line;
    std::vector<mat_cont_struc> edges;
    bool island = true;
    int left = 0;
    mat_point_struc at{};
    // Builds a polygon from the gathered edges and adds it to the contour, then clears the edges
    // for the next polygon.
    auto finish = [&]() {
        mat_poly_struc *p = edges_poly(edges, island);
        EXPECT_EQ(mat__cont_add_poly(p, &cont), E_OK);
        mat__poly_free(p);
        edges.clear();
    };
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string key;
        ls >> key;
        if (key == "SMR") ls >> fs->min_round;
        else if (key == "SXR") ls >> fs->max_round;
        else if (key == "SMS") ls >> fs->min_square;
        else if (key == "SXS") ls >> fs->max_square;
        else if (key == "SAC") ls >> fs->accuracy;
        else if (key == "SOV") ls >> fs->overlap;
        else if (key == "i" || key == "h") {
            island = key == "i";
            ls >> left >> at.x >> at.y;
        } else if (key == "e" || key == "c") {
            mat_cont_struc e{};
            mat_point_struc pe{};
            ls >> pe.x >> pe.y;
            if (key == "e") {
                C_SET_TYPE(&e, MAT_CONT_TYPE_SEG);
                e.e.seg.ps = at;
                e.e.seg.pe = pe;
            } else {
                std::string dir;
                C_SET_TYPE(&e, MAT_CONT_TYPE_CURVE);
                e.e.curve.ps = at;
                e.e.curve.pe = pe;
                ls >> e.e.curve.pc.x >> e.e.curve.pc.y >> dir;
                e.e.curve.flags = dir == "c" ? MAT_CURVE_CW : 0u;
            }
            edges.push_back(e);
            // Each edge starts where the previous one ended.
            at = pe;
            // The polygon is closed once its announced edge count is used up.
            if (--left == 0)
                finish();
        }
    }
    return cont;
}

TEST_F(FillCont, a_dump_reads_back_as_the_same_contour)
{
    mat_cont_struc *cont = keep(contour_of({rect_poly(0, 0, 400000, 200000, true),
                                            lens_poly(100000, 100000, 50000, 60000),
                                            circle_poly(300000, 100000, 40000, false)}));
    /* the lens as a hole */
    mat__poly_reverse(&cont[MAT_CONT_CONT_HDR_NUM + 6]);
    // A copy of the setup is made current, so that setting print does not touch the default table.
    fill_setup dump_fs = fs;
    mat_fill_cur_setup = &dump_fs;
    char path[LEN_PATH + 1];
    ASSERT_EQ(mat__fill_dump_path(cont, path), E_OK);
    // While print is 0 the call writes no file and leaves the path empty.
    EXPECT_EQ(path[0], '\0') << "nothing written unless asked";
    dump_fs.print = 1;
    ASSERT_EQ(mat__fill_dump_path(cont, path), E_OK);
    ASSERT_NE(path[0], '\0');
    // An rfind at position 0 is a starts-with check, which places the file directly under the temp
    // directory.
    EXPECT_EQ(std::string(path).rfind(std::string(gen__kavro_get_tmp()) + "/", 0), 0u) << path;
    struct stat st{};
    ASSERT_EQ(stat(path, &st), 0);
    // The file must be readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    fill_setup back{};
    mat_cont_struc *read = keep(read_dump(path, &back));
    char same = 0;
    ASSERT_EQ(mat__cont_equal(cont, read, 0, &same), E_OK);
    EXPECT_TRUE(same);
    EXPECT_EQ(back.min_round, fs.min_round);
    EXPECT_EQ(back.max_square, fs.max_square);
    EXPECT_EQ(back.overlap, fs.overlap);
    char second[LEN_PATH + 1];
    ASSERT_EQ(mat__fill_dump_path(cont, second), E_OK);
    // Two dumps of the same contour must go to different files.
    EXPECT_STRNE(path, second) << "every dump gets a new file";
    std::remove(path);
    std::remove(second);
    // Both files are removed and the default table is made current again.
    mat_fill_cur_setup = &mat_fill_imperial_setup;
}

TEST_F(FillCont, the_stored_dumps_replay)
{
    for (const char *name : {"round_holes.dump", "curved_hole.dump"}) {
        SCOPED_TRACE(name);
        fill_setup replay = fs;
        // The setup read from each stored dump replaces the one given, and the fill and its
        // property check use it.
        mat_cont_struc *cont = keep(read_dump(std::string(jox_test_data_dir()) + "/mat/fill/" + name, &replay));
        ASSERT_EQ(mat__fill_cont(cont, &fl, &replay), E_OK);
        // Replayed dumps are checked at 2.5 min_round, the tolerance used for round holes
        // elsewhere in this file.
        EXPECT_TRUE(fill_property(cont, &fl, replay, 5 * replay.min_round / 2));
    }
}

} // namespace
