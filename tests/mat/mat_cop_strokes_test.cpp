/* Contourization of overlapping round-ended line strokes, as the surface fill
 * unites them: the engine must merge them itself, without the raster method
 * of the last attempt, and give the area of the strokes' union. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "mat.h"
#include "mat_log_capture.h"

namespace {

struct stroke {
    double xs, ys, xe, ye, r;
};

/* A stroke without length is a flash: a circle shape. */
cont_op line_op(const stroke &s)
{
    cont_op o = {};
    o.op = CONT_OP_UNION;
    if (s.xs == s.xe && s.ys == s.ye) {
        o.shape.type = MAT_SHAPE_CIRCLE;
        o.shape.s.circle.pc = {(int)s.xs, (int)s.ys};
        o.shape.s.circle.r = (int)s.r;
        return o;
    }
    o.shape.type = MAT_SHAPE_LINE;
    o.shape.s.line.seg.ps = {(int)s.xs, (int)s.ys};
    o.shape.s.line.seg.pe = {(int)s.xe, (int)s.ye};
    o.shape.s.line.w = MAT_W_MAKE((int)s.r, MAT_CAP_ROUND);
    o.op = CONT_OP_UNION;
    return o;
}

/* The x extent of one stroke on the line at height y: the stroke is convex,
 * the union of its two end discs and the band between them. Returns false
 * when the line misses it. */
bool stroke_span(const stroke &s, double y, double *x0, double *x1)
{
    double lo = 1e300, hi = -1e300;
    const double ends[2][2] = {{s.xs, s.ys}, {s.xe, s.ye}};
    for (const auto &p : ends) {
        double dy = y - p[1];
        if (std::fabs(dy) <= s.r) {
            double h = std::sqrt(s.r * s.r - dy * dy);
            lo = std::min(lo, p[0] - h);
            hi = std::max(hi, p[0] + h);
        }
    }
    double dx = s.xe - s.xs, dy = s.ye - s.ys, len = std::hypot(dx, dy);
    if (len > 0) {
        /* The band: 0 <= (q - ps).u <= len and |(q - ps).n| <= r, with q = (x, y). */
        double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
        double tlo = -1e300, thi = 1e300;
        auto clip = [&](double a, double b, double c0, double c1) {
            /* c0 <= a x + b <= c1 */
            if (std::fabs(a) < 1e-15) {
                if (b < c0 || b > c1)
                    thi = -1e300;
                return;
            }
            double t0 = (c0 - b) / a, t1 = (c1 - b) / a;
            if (t0 > t1)
                std::swap(t0, t1);
            tlo = std::max(tlo, t0);
            thi = std::min(thi, t1);
        };
        clip(ux, (y - s.ys) * uy - s.xs * ux, 0, len);
        clip(nx, (y - s.ys) * ny - s.xs * nx, -s.r, s.r);
        if (tlo <= thi) {
            lo = std::min(lo, tlo);
            hi = std::max(hi, thi);
        }
    }
    if (lo > hi)
        return false;
    *x0 = lo;
    *x1 = hi;
    return true;
}

/* The area of the strokes' union, summed over thin horizontal slices. */
double union_area(const std::vector<stroke> &ss)
{
    double y0 = 1e300, y1 = -1e300;
    for (const auto &s : ss) {
        y0 = std::min({y0, s.ys - s.r, s.ye - s.r});
        y1 = std::max({y1, s.ys + s.r, s.ye + s.r});
    }
    const int n = 40000;
    double h = (y1 - y0) / n, area = 0;
    std::vector<std::pair<double, double>> spans;
    for (int i = 0; i < n; i++) {
        double y = y0 + (i + 0.5) * h;
        spans.clear();
        for (const auto &s : ss) {
            double a, b;
            if (stroke_span(s, y, &a, &b))
                spans.push_back({a, b});
        }
        std::sort(spans.begin(), spans.end());
        double cur0 = 0, cur1 = 0;
        bool open = false;
        for (const auto &sp : spans) {
            if (open && sp.first <= cur1) {
                cur1 = std::max(cur1, sp.second);
                continue;
            }
            if (open)
                area += (cur1 - cur0) * h;
            cur0 = sp.first;
            cur1 = sp.second;
            open = true;
        }
        if (open)
            area += (cur1 - cur0) * h;
    }
    return area;
}

struct outcome {
    int status = -1;
    double area = 0;
    std::string log;
    /* The driver logs the parameters of every retry after a failed attempt. */
    bool retried() const { return log.find("Contourization params") != std::string::npos; }
    bool odd_junction() const { return log.find("((ng % 2) == 0)") != std::string::npos; }
};

outcome contourize(const std::vector<stroke> &ss, bool blaze = false)
{
    std::vector<cont_op> ops;
    for (const auto &s : ss)
        ops.push_back(line_op(s));
    cop_setup setup;
    mat__cop_setup_init(&setup);
    outcome o;
    mat_cont_struc *res = NULL;
    {
        log_capture cap;
        if (blaze)
            o.status = mat__blaze_contourize(ops.data(), (int)ops.size(), &res, &setup);
        else
            o.status = mat__cop_contourize(ops.data(), (int)ops.size(), &setup, &res);
        o.log = g_log;
    }
    if (o.status == E_OK && res != NULL) {
        mat__cont_area(res, &o.area);
        o.area = std::fabs(o.area);
    }
    if (res != NULL)
        mat__cont_free(res);
    return o;
}

const double R = 5080;

const stroke A = {7115182, 5844958, 7655996, 5844958, R};
const stroke B = {7094379, 5840116, 7113055, 5847874, R};
const stroke C = {7086937, 5835595, 7648420, 5835595, R};

/* The strokes united in the first attempt, to the area of their union. */
outcome expect_clean_union(const std::vector<stroke> &ss)
{
    outcome o = contourize(ss);
    EXPECT_EQ(o.status, E_OK) << o.log;
    EXPECT_FALSE(o.odd_junction()) << o.log;
    EXPECT_FALSE(o.retried()) << o.log;
    double want = union_area(ss);
    EXPECT_NEAR(o.area, want, want * 1e-4) << o.log;
    return o;
}

} // namespace

/* Three strokes whose round ends cross the top edge of a third one: the points
 * where the ends of A and B meet C's edge must pair up in the first attempt,
 * whatever the order of the strokes and wherever they lie. */
TEST(mat_cop_strokes, three_strokes_unite_in_the_first_attempt)
{
    const struct {
        const char *id;
        std::vector<stroke> ss;
    } cases[] = {
        {"A B C", {A, B, C}},
        {"C A B", {C, A, B}},
        {"B C A", {B, C, A}},
        {"A B C near the origin",
         {{A.xs - 7086937, A.ys - 5835595, A.xe - 7086937, A.ye - 5835595, R},
          {B.xs - 7086937, B.ys - 5835595, B.xe - 7086937, B.ye - 5835595, R},
          {C.xs - 7086937, C.ys - 5835595, C.xe - 7086937, C.ye - 5835595, R}}},
        {"A C", {A, C}},
        {"B C", {B, C}},
        {"A B", {A, B}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        expect_clean_union(c.ss);
    }
}

/* The strokes of a half disc's filler with a flash: caps of radius 10,160 on
 * centres 2 apart and a cap shared by two strokes give arcs that nearly
 * coincide once the merged contour is rounded. The first attempt still fails
 * on them (a coinciding arc is judged inside the other); a retry must give the
 * union, never the raster method. */
TEST(mat_cop_strokes, nearly_coinciding_caps_unite_by_a_retry)
{
    const std::vector<stroke> ss = {{60000, 15000, 60000, 15000, 15240},
                                    {10160, 10160, 57460, 10160, 10160},
                                    {10160, 19838, 57595, 19838, 10160},
                                    {10160, 10160, 10160, 19840, 10160},
                                    {10160, 19840, 49840, 19840, 10160},
                                    {10160, 10160, 49840, 10160, 10160},
                                    {5080, 5080, 5080, 24920, 5080},
                                    {5080, 24920, 54920, 24920, 5080},
                                    {5080, 5080, 54920, 5080, 5080}};
    outcome o = contourize(ss);
    ASSERT_EQ(o.status, E_OK) << o.log;
    double want = union_area(ss);
    EXPECT_NEAR(o.area, want, want * 1e-4) << o.log;
}

/* Random strokes, compared with the sliced area of their union and with the
 * raster method's area. Two layouts: strokes of any direction in a small
 * field, and rows of long horizontal strokes with the fill's spacing whose
 * ends are joined by a short slanted stroke, as the surface fill leaves them. */
std::vector<stroke> random_field(std::mt19937 &gen)
{
    std::uniform_int_distribution<int> pos(0, 60000), len(2000, 80000), nstr(3, 4), kind(0, 2);
    std::vector<stroke> ss;
    int n = nstr(gen);
    for (int i = 0; i < n; i++) {
        double xs = pos(gen), ys = pos(gen) / 4.0;
        int k = kind(gen), l = len(gen);
        double xe = xs, ye = ys;
        if (k == 0) {
            xe = xs + l;
        } else if (k == 1) {
            ye = ys + l / 8;
        } else {
            xe = xs + l / 3;
            ye = ys + l / 7;
        }
        ss.push_back({std::round(xs), std::round(ys), std::round(xe), std::round(ye), R});
    }
    return ss;
}

std::vector<stroke> random_rows(std::mt19937 &gen)
{
    std::uniform_int_distribution<int> start(0, 30000), len(200000, 500000), rows(2, 3), pitch(8800, 9800);
    std::uniform_int_distribution<int> lift(3000, 6000), run(10000, 25000), rise(5000, 9000);
    std::vector<stroke> ss;
    int n = rows(gen), p = pitch(gen);
    for (int i = 0; i < n; i++) {
        double xs = start(gen), y = (double)i * p;
        ss.push_back({xs, y, xs + len(gen), y, R});
    }
    double xs = start(gen), ys = lift(gen);
    ss.push_back({xs, ys, xs + run(gen), ys + rise(gen), R});
    std::shuffle(ss.begin(), ss.end(), gen);
    return ss;
}

TEST(mat_cop_strokes, random_strokes_unite_to_their_area)
{
    for (int layout = 0; layout < 2; layout++) {
        for (unsigned seed = 1; seed <= 40; seed++) {
            SCOPED_TRACE(std::string(layout == 0 ? "field " : "rows ") + std::to_string(seed));
            std::mt19937 gen(seed);
            std::vector<stroke> ss = layout == 0 ? random_field(gen) : random_rows(gen);
            outcome o = expect_clean_union(ss);
            /* The raster method works on a grid of the result tolerance: its
             * outline may stray by about that much all round. */
            outcome b = contourize(ss, true);
            ASSERT_EQ(b.status, E_OK) << b.log;
            double perimeter = 0;
            for (const auto &st : ss)
                perimeter += 2 * std::hypot(st.xe - st.xs, st.ye - st.ys) + 2 * M_PI * st.r;
            EXPECT_NEAR(o.area, b.area, perimeter * mat__cop_setup_default()->simplify_tol);
        }
    }
}
