/* Tests of the run-length rasteriser: scan lines of a window, size floors of
 * the shapes, merging of positive and negative runs, sampling of contours. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_log_capture.h"
#include "mat_raster_fixture.h"

#include <string>
#include <vector>

namespace
{

// Lines are RAST_R apart, centred at k * RAST_R + RAST_R / 2 above the window's bottom.
const int RAST_R = 100;

struct line_runs {
    int y;
    std::vector<std::pair<int, int>> runs;
};

// Kind 1 marks a shape given directly; polarity 1 adds it and 0 subtracts it.
mat_raster_shape_struc shape_of(const mat_shape_struc &s, int polarity = 1)
{
    mat_raster_shape_struc r = {};
    r.polarity = (char)polarity;
    r.kind = 1;
    r.s.shape = s;
    return r;
}

mat_shape_struc rast_rect(int x, int y, int w, int h)
{
    return raster_rect(x, y, w, h);
}

mat_shape_struc rast_circle(int x, int y, int r)
{
    return raster_circle(x, y, r);
}

// positive 1 yields the covered runs and 0 their complement within the window.
mat_raster_setup_struc setup_of(mat_limits_struc lim, int positive = 1)
{
    mat_raster_setup_struc st = {};
    st.limits = lim;
    st.resolution = RAST_R;
    st.circle_quantum = RAST_R / 8;
    st.shapes_hint = -1;
    st.positive_runs = (uint8_t)positive;
    return st;
}

/* Every scan line of a raster set of the shapes. */
std::vector<line_runs> raster(const mat_raster_setup_struc &st, const std::vector<mat_raster_shape_struc> &shapes)
{
    // Each call opens its own raster, adds every shape, then pulls lines until next_line hands
    // back null, copying each line's runs out before the next call.
    int rsd = -1;
    EXPECT_EQ(mat__raster_open(&st, &rsd), E_OK);
    for (const auto &s : shapes)
        EXPECT_EQ(mat__raster_add_shape(rsd, &s), E_OK);
    std::vector<line_runs> out;
    for (;;) {
        mat_raster_line_struc *line = nullptr;
        EXPECT_EQ(mat__raster_next_line(rsd, &line), E_OK);
        if (line == nullptr)
            break;
        line_runs l{line->y, {}};
        for (int i = 0; i < line->num_runs; i++)
            l.runs.push_back({line->runs[i].start, line->runs[i].end});
        out.push_back(l);
    }
    EXPECT_EQ(mat__raster_close(rsd), E_OK);
    return out;
}

/* The runs of the line whose centre is y. */
std::vector<std::pair<int, int>> runs_at(const std::vector<line_runs> &lines, int y)
{
    // Returns the runs of the line centred at y, and records a failure if the raster produced no
    // such line.
    for (const auto &l : lines)
        if (l.y == y)
            return l.runs;
    ADD_FAILURE() << "no line at " << y;
    return {};
}

using runs_t = std::vector<std::pair<int, int>>;

} // namespace

TEST(mat_raster, window_lower_than_resolution_has_one_line)
{
    // The window is 60 high, so only the line centred at 50 exists, and the rect, reaching below
    // the window, still gives its full x span of 100 to 400.
    auto lines = raster(setup_of({0, 0, 1000, 60}), {shape_of(rast_rect(100, -50, 300, 200))});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].y, RAST_R / 2);
    EXPECT_EQ(lines[0].runs, (runs_t{{100, 400}}));
}

TEST(mat_raster, lines_cover_the_window_across_slices)
{
    mat_raster_setup_struc st = setup_of({0, 0, 1000, 1000});
    st.lines_per_slice = 3; /* four slices of three lines */
    auto lines = raster(st, {shape_of(rast_rect(0, 0, 500, 1000))});
    /* lines 0 to 10 start inside the window; the last, centred above it, is
     * covered by what reaches the window's top */
    ASSERT_EQ(lines.size(), 11u);
    // The centres run 50, 150, up to 1050.
    for (int k = 0; k < 11; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lines[k].y, k * RAST_R + RAST_R / 2);
        EXPECT_EQ(lines[k].runs, (runs_t{{0, 500}}));
    }
}

TEST(mat_raster, size_floors_drop_and_widen_small_shapes)
{
    const mat_limits_struc win = {-1000, -1000, 1000, 1000};
    /* radius 0.2 R: dropped */
    for (const auto &l : raster(setup_of(win), {shape_of(rast_circle(0, 0, RAST_R / 5))}))
        EXPECT_TRUE(l.runs.empty()) << l.y;
    /* radius 0.3 R: a circle of radius R/2 */
    auto lines = raster(setup_of(win), {shape_of(rast_circle(0, 0, 3 * RAST_R / 10))});
    int covered = 0;
    for (const auto &l : lines)
        if (!l.runs.empty()) {
            covered++;
            ASSERT_EQ(l.runs.size(), 1u);
            // The bound of R/2 + R/8, that is 62, leaves room for the circle quantum of 12 on the
            // widened radius of 50.
            EXPECT_LE(l.runs[0].second, RAST_R / 2 + RAST_R / 8);
            EXPECT_GT(l.runs[0].second, 0);
            EXPECT_EQ(l.runs[0].first, -l.runs[0].second);
        }
    EXPECT_EQ(covered, 1); /* the lines centred at -50 and 50 take the rows of the edge */
    /* a rect lower than R/2 is dropped, one lower than R widened to R */
    for (const auto &l : raster(setup_of(win), {shape_of(rast_rect(0, 0, 500, RAST_R / 2 - 1))}))
        EXPECT_TRUE(l.runs.empty()) << l.y;
    // Height R/2 is just enough to keep the rect, which is then widened and covers exactly one
    // line.
    lines = raster(setup_of(win), {shape_of(rast_rect(0, 0, 500, RAST_R / 2))});
    int rows = 0;
    for (const auto &l : lines)
        rows += !l.runs.empty();
    EXPECT_EQ(rows, 1);
}

// Shapes apply in the order given: a negative removes only what was added before it, and a later
// positive adds back over it.
TEST(mat_raster, merging_positive_and_negative_runs)
{
    struct merge_case {
        const char *id;
        std::vector<mat_raster_shape_struc> shapes;
        runs_t expected; /* on the line centred at 50 */
    };
    const std::vector<merge_case> cases = {
        {"touching at 100", {shape_of(rast_rect(0, 0, 100, 100)), shape_of(rast_rect(100, 0, 100, 100))}, {{0, 200}}},
        {"overlapping", {shape_of(rast_rect(300, 0, 200, 100)), shape_of(rast_rect(0, 0, 400, 100))}, {{0, 500}}},
        {"apart", {shape_of(rast_rect(0, 0, 100, 100)), shape_of(rast_rect(200, 0, 100, 100))}, {{0, 100}, {200, 300}}},
        {"negative inside splits",
         {shape_of(rast_rect(0, 0, 500, 100)), shape_of(rast_rect(200, 0, 100, 100), 0)},
         {{0, 200}, {300, 500}}},
        {"negative before does nothing",
         {shape_of(rast_rect(200, 0, 100, 100), 0), shape_of(rast_rect(0, 0, 500, 100))},
         {{0, 500}}},
        {"negative over an end",
         {shape_of(rast_rect(0, 0, 500, 100)), shape_of(rast_rect(400, 0, 300, 100), 0)},
         {{0, 400}}},
        {"positive again after a negative",
         {shape_of(rast_rect(0, 0, 500, 100)), shape_of(rast_rect(100, 0, 300, 100), 0),
          shape_of(rast_rect(200, 0, 100, 100))},
         {{0, 100}, {200, 300}, {400, 500}}},
        {"negative covering all", {shape_of(rast_rect(100, 0, 100, 100)), shape_of(rast_rect(0, 0, 900, 100), 0)}, {}},
    };
    for (const merge_case &c : cases) {
        SCOPED_TRACE(c.id);
        // The window is 99 high, so the line centred at 50 is its only line.
        EXPECT_EQ(runs_at(raster(setup_of({0, 0, 1000, 99}), c.shapes), 50), c.expected);
    }
}

// The rect spans y from 150 to 350.
TEST(mat_raster, rect_edges_on_line_centres)
{
    /* lower edge on the centre 150 does not cover it, upper edge on 350 does */
    auto lines = raster(setup_of({0, 0, 1000, 1000}), {shape_of(rast_rect(0, 150, 100, 200))});
    EXPECT_TRUE(runs_at(lines, 150).empty());
    EXPECT_EQ(runs_at(lines, 250), (runs_t{{0, 100}}));
    EXPECT_EQ(runs_at(lines, 350), (runs_t{{0, 100}}));
    EXPECT_TRUE(runs_at(lines, 450).empty());
}

// The log must hold no INTERNAL report, even with vertices lying exactly on a line centre.
TEST(mat_raster, contour_vertex_on_a_line_centre_still_pairs)
{
    /* side vertices on the centre 250, a horizontal top edge on the centre 450 */
    mat_point_struc pts[] = {{0, 250}, {200, 450}, {400, 450}, {600, 250}, {300, 0}};
    mat_poly_struc *poly = nullptr;
    ASSERT_EQ(mat__cont_points_to_poly(pts, 5, 0, &poly), E_OK);
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = poly;
    log_capture cap;
    auto lines = raster(setup_of({0, 0, 1000, 1000}), {shape_of(s)});
    mat__poly_free(poly);
    EXPECT_EQ(g_log.find("INTERNAL"), std::string::npos) << g_log;
    runs_t mid = runs_at(lines, 250);
    ASSERT_EQ(mid.size(), 1u);
    EXPECT_NEAR(mid[0].first, 0, 12);
    EXPECT_NEAR(mid[0].second, 600, 12);
    // At y 350 the left edge from (0, 250) to (200, 450) is at x 100 and the right edge from (600,
    // 250) to (400, 450) at x 500, hence the tight tolerance of 2.
    runs_t below = runs_at(lines, 350);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_NEAR(below[0].first, 100, 2);
    EXPECT_NEAR(below[0].second, 500, 2);
    EXPECT_EQ(runs_at(lines, 450), runs_t{}); /* sampled just above the top edge */
}

TEST(mat_raster, polygon_shape_is_rasterised_through_its_points)
{
    mat_point_struc pts[] = {{0, 0}, {0, 400}, {400, 400}, {400, 0}};
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_POLY;
    s.s.poly = {pts, 4};
    auto lines = raster(setup_of({0, 0, 1000, 1000}), {shape_of(s)});
    // The square spans 0 to 400 in x and y, so the four lines below 400 are full and the one at
    // 450 is empty.
    for (int y : {50, 150, 250, 350})
        EXPECT_EQ(runs_at(lines, y), (runs_t{{0, 400}})) << y;
    EXPECT_TRUE(runs_at(lines, 450).empty());
}

TEST(mat_raster, round_line_and_arc_cover_their_band)
{
    mat_shape_struc l = {};
    l.type = MAT_SHAPE_LINE;
    // The line runs at 45 degrees from (0, 0) to (3000, 3000), so each run is centred on x equal
    // to the line's y.
    l.s.line = {{{0, 0}, {3000, 3000}}, MAT_W_MAKE(200, MAT_CAP_ROUND)};
    auto lines = raster(setup_of({-1000, -1000, 4000, 4000}), {shape_of(l)});
    for (const auto &ln : lines) {
        // Lines near either end are skipped, since the round caps narrow the run there.
        if (ln.y < 400 || ln.y > 2600) /* away from the end circles */
            continue;
        SCOPED_TRACE(ln.y);
        ASSERT_EQ(ln.runs.size(), 1u);
        /* the band's half width across a 45 degree line is 200 * sqrt(2) */
        EXPECT_NEAR(ln.runs[0].first, ln.y - 283, 3);
        EXPECT_NEAR(ln.runs[0].second, ln.y + 283, 3);
    }
}

TEST(mat_raster, complement_of_an_empty_line_is_the_window)
{
    // The window's lines lie at 50, 150 and 250; the rect covers x from 200 to 300 and y from 100
    // to 300.
    auto lines = raster(setup_of({0, 0, 1000, 250}, 0), {shape_of(rast_rect(200, 100, 100, 200))});
    // The rect misses the line at 50, so the complement is the whole window width.
    EXPECT_EQ(runs_at(lines, 50), (runs_t{{0, 1000}}));
    EXPECT_EQ(runs_at(lines, 150), (runs_t{{0, 200}, {300, 1000}}));
}

TEST(mat_raster, errors)
{
    mat_raster_setup_struc st = setup_of({0, 0, 1000, 1000});
    int rsd = -1;
    st.resolution = 0;
    {
        log_capture cap;
        // A zero resolution and a null setup are both refused; so is adding a null shape to handle
        // 12, which was never opened.
        EXPECT_EQ(mat__raster_open(&st, &rsd), 26001);
        EXPECT_EQ(mat__raster_open(nullptr, &rsd), 26001);
        EXPECT_EQ(mat__raster_add_shape(12, nullptr), 26001);
    }
    st.resolution = RAST_R;
    ASSERT_EQ(mat__raster_open(&st, &rsd), E_OK);
    mat_raster_shape_struc r = shape_of(rast_rect(0, 0, 500, 500));
    ASSERT_EQ(mat__raster_add_shape(rsd, &r), E_OK);
    mat_raster_line_struc *line = nullptr;
    ASSERT_EQ(mat__raster_next_line(rsd, &line), E_OK);
    ASSERT_NE(line, nullptr);
    {
        log_capture cap;
        // Once lines have been pulled, further shapes are refused, so every shape must be added
        // before the first next_line.
        EXPECT_EQ(mat__raster_add_shape(rsd, &r), 26001);
        EXPECT_NE(g_log.find("(rs->cur_line == -1)"), std::string::npos) << g_log;
    }
    EXPECT_EQ(mat__raster_close(rsd), E_OK);
    /* a segment has no rasteriser: the slice that holds it fails */
    ASSERT_EQ(mat__raster_open(&st, &rsd), E_OK);
    mat_shape_struc seg = {};
    seg.type = MAT_SHAPE_SEG;
    seg.s.seg = {{0, 0}, {500, 500}};
    r = shape_of(seg);
    // The segment is accepted when added and refused only when its slice is rasterised.
    ASSERT_EQ(mat__raster_add_shape(rsd, &r), E_OK);
    {
        log_capture cap;
        EXPECT_EQ(mat__raster_next_line(rsd, &line), 26001);
        EXPECT_NE(g_log.find("(FALSE)"), std::string::npos) << g_log;
    }
    EXPECT_EQ(mat__raster_close(rsd), E_OK);
}
