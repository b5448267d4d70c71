/* Ellipse strokes: stadiums along the long axis, symmetric about the origin,
 * whose union covers the ellipse up to the tolerance. */
#include "mat.h"

#include "../gen/gen_report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Owns one fill_lines container for a test case. The constructor sets it up with room for 100
// strokes and runs the ellipse stroke generator, keeping its status. fl starts value-initialised,
// and the destructor frees it only once its magic matches FL_MAGIC.
struct strokes {
    fill_lines fl{};
    int status;
    strokes(int w, int h, int tol) { status = mat__fill_ellipse_lines_fresh(w, h, tol); }
    ~strokes()
    {
        if (fl.magic == FL_MAGIC)
            mat__fill_lines_free(&fl);
    }
    // Returns -1 when the container can't be set up; otherwise it returns the status of the
    // ellipse call.
    int mat__fill_ellipse_lines_fresh(int w, int h, int tol)
    {
        if (mat__fill_lines_init(&fl, 100) != 0)
            return -1;
        return mat__fill_ellipse_lines(w, h, tol, &fl);
    }
};

/* Signed distance of a point from the outline of a round stroke (negative inside). */
double stroke_dist(const fill_line &l, double x, double y)
{
    double ax = l.ps.x, ay = l.ps.y, bx = l.pe.x, by = l.pe.y;
    double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) - MAT_W_R(l.w);
}

double union_dist(const fill_lines &fl, double x, double y)
{
    // The huge start value means an empty stroke set reports a gap far beyond any tolerance, so
    // the coverage check fails instead of passing.
    double d = 1e300;
    for (int i = 0; i < fl.num; i++)
        d = std::min(d, stroke_dist(fl.lines[i], x, y));
    return d;
}

} // namespace

TEST(mat_fill_ellipse, strokes_cover_the_ellipse)
{
    // w and h are full extents; vertical marks cases whose long axis is y.
    const struct {
        const char *id;
        int w, h, tol;
        bool vertical;
    } cases[] = {
        {"wide", 2000000, 1000000, 5080, false},
        {"high", 1000000, 2000000, 5080, true},
        {"slim", 600000, 60000, 5080, false},
        {"fine tolerance", 400000, 300000, 200, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        strokes s(c.w, c.h, c.tol);
        ASSERT_EQ(s.status, 0);
        const fill_lines &fl = s.fl;
        ASSERT_GE(fl.num, 3);
        EXPECT_LE(fl.num, 502);
        for (int i = 0; i < fl.num; i++) {
            const fill_line &l = fl.lines[i];
            // Every stroke is symmetric about the origin, and it lies on the long axis, as checked
            // below.
            EXPECT_EQ(l.ps.x, -l.pe.x) << i;
            EXPECT_EQ(l.ps.y, -l.pe.y) << i;
            EXPECT_EQ(MAT_W_CAP(l.w), MAT_CAP_ROUND);
            if (c.vertical)
                EXPECT_EQ(l.ps.x, 0) << i;
            else
                EXPECT_EQ(l.ps.y, 0) << i;
        }
        /* every point of the ellipse lies on the union's outline up to the tolerance */
        double worst = 0, deepest = 0;
        // The outline is sampled at 3600 points, a tenth of a degree apart; c.w / 2 is integer
        // halving before the double multiply.
        for (int k = 0; k < 3600; k++) {
            double a = k * M_PI / 1800;
            double x = c.w / 2 * std::cos(a), y = c.h / 2 * std::sin(a);
            double d = union_dist(fl, x, y);
            // worst is the largest gap between an outline point and the union, so it measures
            // missed area. deepest is the most negative distance, where a stroke reaches past the
            // outline.
            worst = std::max(worst, d);
            deepest = std::min(deepest, d);
        }
        EXPECT_LE(worst, c.tol);
        EXPECT_GE(deepest, -3.0) << "no stroke pokes out of the ellipse";
    }
}

// For the two-to-one case (r_w 100000, r_h 50000), the first stroke has half length 75000 and
// radius 25000, so 75000 + 25000 reaches the axis end. A circle gets a dot of radius 50000. The
// second stroke is a centre dot of radius r_h.
TEST(mat_fill_ellipse, first_strokes)
{
    const struct {
        const char *id;
        int w, h;
        int axis_half, axis_r;
    } cases[] = {
        {"circle: two dots at the centre", 100000, 100000, 0, 50000},
        {"two to one", 200000, 100000, 75000, 25000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        strokes s(c.w, c.h, 5080);
        ASSERT_EQ(s.status, 0);
        ASSERT_GE(s.fl.num, 2);
        EXPECT_EQ(s.fl.lines[0].pe.x, c.axis_half);
        EXPECT_EQ(MAT_W_R(s.fl.lines[0].w), c.axis_r);
        EXPECT_EQ(s.fl.lines[1].ps.x, 0);
        EXPECT_EQ(s.fl.lines[1].pe.x, 0);
        EXPECT_EQ(MAT_W_R(s.fl.lines[1].w), c.h / 2);
    }
}

TEST(mat_fill_ellipse, stadium_touches_the_ellipse)
{
    // At height y the stadium must pass through the ellipse point at that height; for y 400000, px
    // = 1000000 * sqrt(1 - 0.64) = 600000. Over a quarter turn it must stay inside the ellipse to
    // within 2 units.
    const int r_w = 1000000, r_h = 500000;
    for (int y : {1, 100000, 250000, 400000, 499000}) {
        SCOPED_TRACE(y);
        int x, rad;
        ASSERT_EQ(mat__fill_ellipse_stadium(r_w, r_h, y, &x, &rad), 0);
        fill_line l = {{-x, 0}, {x, 0}, MAT_W_MAKE(rad, 0)};
        double px = r_w * std::sqrt(1 - (double)y * y / ((double)r_h * r_h));
        EXPECT_NEAR(stroke_dist(l, px, y), 0, 2.0) << "touches at its height";
        for (int k = 0; k <= 90; k++) {
            double a = k * M_PI / 180;
            EXPECT_GE(stroke_dist(l, r_w * std::cos(a), r_h * std::sin(a)), -2.0) << "stays inside";
        }
    }
}

// Only half heights above the tolerance are accepted. A height of 10160 halves to exactly 5080,
// which is refused, as is the flat case with tolerance 0.
TEST(mat_fill_ellipse, refused)
{
    const struct {
        const char *id;
        int w, h, tol;
        const char *text;
    } cases[] = {
        {"half height at the tolerance", 40000, 10160, 5080, "(r_w >= r_h && r_h > tolerance) at"},
        {"half height below the tolerance", 40000, 8000, 5080, "(r_w >= r_h && r_h > tolerance) at"},
        {"flat", 40000, 0, 0, "(r_w >= r_h && r_h > tolerance) at"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        report_capture cap;
        strokes s(c.w, c.h, c.tol);
        EXPECT_EQ(s.status, MAT_FILL_STATUS_ARG);
        EXPECT_TRUE(cap.has(std::string("INTERNAL|") + c.text + " src/mat/mat_fill_ellipse.cpp")) << cap.all();
    }
    report_capture cap;
    EXPECT_EQ(mat__fill_ellipse(40000, 8000, 5080, nullptr, nullptr), MAT_FILL_STATUS_ARG);
    EXPECT_TRUE(cap.has("Status raised : module - src/mat/mat_fill_ellipse.cpp")) << cap.all();
}

// The chord from (200000,0) to (0,100000) has length 223607. The expected distance is 2e10 * (1 -
// 1.41421) / 223607 = -37048, and the sign flips when the chord is reversed. A level chord (y1 ==
// y2) is refused.
TEST(mat_fill_ellipse, tangent_point_and_distance)
{
    const struct {
        const char *id;
        int x1, y1, x2, y2;
        int qx, qy, dist;
    } cases[] = {
        /* Q = (r_w, r_h) / sqrt 2; distance r_w r_h (1 - sqrt 2) / chord */
        {"between the axis ends", 200000, 0, 0, 100000, 141421, 70711, -37048},
        {"reversed chord", 0, 100000, 200000, 0, 141421, 70711, 37048},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int qx, qy, d;
        ASSERT_EQ(mat__fill_ellipse_tangent_point(200000, 100000, c.x1, c.y1, c.x2, c.y2, &qx, &qy, &d), 0);
        EXPECT_EQ(qx, c.qx);
        EXPECT_EQ(qy, c.qy);
        EXPECT_EQ(d, c.dist);
    }
    report_capture cap;
    int qx, qy, d;
    EXPECT_EQ(mat__fill_ellipse_tangent_point(200000, 100000, 0, 5, 10, 5, &qx, &qy, &d), MAT_FILL_STATUS_ARG);
    EXPECT_TRUE(cap.has("(y2 != y1 && x1 != x2) at")) << cap.all();
    mat_point_struc p = {5, 5}, a = {1, 1};
    ASSERT_EQ(mat__fill_point_line_dist(&p, &a, &a, &d), 0);
    EXPECT_EQ(d, 0) << "a chord of no length";
}

// The union of the strokes should come back as a single polygon whose limits lie within 2 units of
// half the width and height.
TEST(mat_fill_ellipse, union_of_the_strokes)
{
    const struct {
        const char *id;
        int w, h;
    } cases[] = {
        {"wide", 200000, 100000},
        {"high", 100000, 200000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *res = nullptr;
        ASSERT_EQ(mat__fill_ellipse(c.w, c.h, 5080, nullptr, &res), 0);
        ASSERT_NE(res, nullptr);
        int n = 0;
        ASSERT_EQ(mat__cont_npoly(res, &n), 0);
        EXPECT_EQ(n, 1) << "one island, no hole";
        mat_limits_struc lim;
        ASSERT_EQ(mat__cont_limits(res, &lim), 0);
        EXPECT_NEAR(lim.x_max, c.w / 2, 2);
        EXPECT_NEAR(lim.x_min, -c.w / 2, 2);
        EXPECT_NEAR(lim.y_max, c.h / 2, 2);
        EXPECT_NEAR(lim.y_min, -c.h / 2, 2);
        mat__cont_free(res);
    }
}
