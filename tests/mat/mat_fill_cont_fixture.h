/* Fixtures of the surface fill driver tests: shape builders (rectangles,
 * circles, regular polygons, lenses, combs), the imperial setup of
 * mat__fill_setup_init, the two configuration switches of the fill, and the
 * property every fill must meet. */
#ifndef JOX_TESTS_MAT_FILL_CONT_FIXTURE_H
#define JOX_TESTS_MAT_FILL_CONT_FIXTURE_H

#include "mat.h"
#include "mat/mat_fill_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace fill_fx {

constexpr int INCH = 10160000;

/* A polygon through the points (closed), turned into an island or a hole. */
inline mat_poly_struc *points_poly(std::vector<mat_point_struc> pts, bool island)
{
    pts.push_back(pts.front());
    mat_poly_struc *p = nullptr;
    EXPECT_EQ(mat__cont_points_to_poly(pts.data(), (int)pts.size(), 0, &p), E_OK);
    EXPECT_EQ(mat__poly_check(p, 0), E_OK);
    if (C_POLY_ISLAND(p) != island)
        mat__poly_reverse(p);
    return p;
}

inline mat_poly_struc *rect_poly(int x1, int y1, int x2, int y2, bool island)
{
    return points_poly({{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}}, island);
}

/* Edges given by their start points (curves with centre and direction), closed. */
inline mat_poly_struc *edges_poly(const std::vector<mat_cont_struc> &edges, bool island)
{
    mat_poly_struc *p = nullptr;
    EXPECT_EQ(mat__poly_alloc((int)edges.size() + 2, &p, __FILE__, __LINE__), E_OK);
    std::vector<mat_cont_struc> recs = edges;
    EXPECT_EQ(mat__poly_add_edges(&p, recs.data(), (int)recs.size()), E_OK);
    EXPECT_EQ(mat__poly_close(p), E_OK);
    if (C_POLY_ISLAND(p) != island)
        mat__poly_reverse(p);
    return p;
}

inline mat_cont_struc curve_from(int x, int y, int cx, int cy, bool cw)
{
    mat_cont_struc e{};
    C_SET_TYPE(&e, MAT_CONT_TYPE_CURVE);
    e.e.curve.ps = e.e.curve.pe = {x, y};
    e.e.curve.pc = {cx, cy};
    e.e.curve.flags = cw ? MAT_CURVE_CW : 0u;
    return e;
}

/* A polygon of one full-circle curve. */
inline mat_poly_struc *circle_poly(int cx, int cy, int r, bool island)
{
    return edges_poly({curve_from(cx + r, cy, cx, cy, island)}, island);
}

/* A lens: two arcs of radius rr between (-half, 0) and (half, 0) about c. */
inline mat_poly_struc *lens_poly(int cx, int cy, int half, int rr)
{
    const int d = (int)std::lround(std::sqrt((double)rr * rr - (double)half * half));
    return edges_poly({curve_from(cx - half, cy, cx, cy - d, true), curve_from(cx + half, cy, cx, cy + d, true)},
                      true);
}

/* A regular polygon of n corners and radius r about (cx, cy). */
inline mat_poly_struc *ngon_poly(int cx, int cy, int r, int n, bool island)
{
    std::vector<mat_point_struc> pts;
    for (int i = 0; i < n; i++) {
        const double a = 2 * M_PI * i / n;
        pts.push_back({cx + (int)std::lround(r * std::cos(a)), cy + (int)std::lround(r * std::sin(a))});
    }
    return points_poly(pts, island);
}

/* A comb: a back of 200,000 x 40,000 with five teeth 20,000 wide and 60,000 long. */
inline mat_poly_struc *comb_poly()
{
    std::vector<mat_point_struc> pts = {{0, 0}};
    for (int t = 0; t < 5; t++) {
        const int x = 40000 * t;
        pts.push_back({x, 100000});
        pts.push_back({x + 20000, 100000});
        pts.push_back({x + 20000, 40000});
        pts.push_back({x + 40000, 40000});
    }
    pts.back() = {180000, 100000};
    pts.push_back({200000, 100000});
    pts.push_back({200000, 0});
    return points_poly(pts, true);
}

/* A contour of the polygons (each freed). */
inline mat_cont_struc *contour_of(std::vector<mat_poly_struc *> polys)
{
    mat_cont_struc *cont = nullptr;
    EXPECT_EQ(mat__cont_alloc(100, &cont, __FILE__, __LINE__), E_OK);
    for (mat_poly_struc *p : polys) {
        EXPECT_EQ(mat__cont_add_poly(p, &cont), E_OK);
        mat__poly_free(p);
    }
    return cont;
}

/* Registers the fill's two configuration parameters (once) and sets them. */
inline void set_fill_cfg(const char *ultra_hi_prec, const char *metric)
{
    if (gen__cfg_find("round_fill_aperture_in_metric") < 0) {
        gen_cfg_param_struc rows[2] = {};
        const char *names[2] = {"edt_ultra_hi_prec", "round_fill_aperture_in_metric"};
        for (int i = 0; i < 2; i++) {
            rows[i].type = GEN_CFG_TEXT;
            rows[i].name = names[i];
            rows[i].max_len = 64;
            rows[i].loc_mask = GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX;
            rows[i].def_val = "no";
            rows[i].max = 1000;
        }
        EXPECT_EQ(gen__cfg_params_set(rows, 2), E_OK);
    }
    gen__cfg_set_level("edt_ultra_hi_prec", ultra_hi_prec, GEN_CFG_LEVEL_JOX);
    gen__cfg_set_level("round_fill_aperture_in_metric", metric, GEN_CFG_LEVEL_JOX);
}

/* The contour less its holes whose width or height is at most tol (a new contour). */
inline mat_cont_struc *without_small_holes(const mat_cont_struc *cont, int tol)
{
    mat_cont_struc *c = nullptr;
    EXPECT_EQ(mat__cont_dup(cont, &c, __FILE__, __LINE__), E_OK);
    EXPECT_EQ(mat__cont_to_inh(&c), E_OK);
    EXPECT_EQ(mat__cont_remove_small_holes(&c, tol, MAT_CONT_SMALL_W_OR_H), E_OK);
    return c;
}

/* The fill property: the contour eroded by erode is covered (an uncovered rest
 * below missing_bound when given), the strokes stay within accuracy + 2 of
 * the contour less its holes of width or height <= 1.2 x accuracy, and every
 * radius lies within its cap's range. */
inline ::testing::AssertionResult fill_property(const mat_cont_struc *cont, const fill_lines *fl,
                                                const fill_setup &fs, int erode, double missing_bound = -1)
{
    for (int i = 0; i < fl->num; i++) {
        const int r = MAT_W_R(fl->lines[i].w);
        const bool sq = MAT_W_CAP(fl->lines[i].w) == MAT_CAP_SQUARE;
        const int lo = sq ? fs.min_square : fs.min_round, hi = sq ? fs.max_square : fs.max_round;
        if (r < lo || r > hi)
            return ::testing::AssertionFailure() << "stroke " << i << " radius " << r << " outside [" << lo << ", "
                                                 << hi << "] of cap " << sq;
    }
    for (int i = 0; i < fl->num_arcs; i++) {
        const int r = MAT_W_R(fl->arcs[i].w);
        if (r < fs.min_round || r > fs.max_round)
            return ::testing::AssertionFailure() << "arc " << i << " radius " << r;
    }
    mat_cont_struc *c = without_small_holes(cont, (int)(1.2 * fs.accuracy));
    ::testing::AssertionResult covered = mat_fill_covers(c, fl, erode, fs.accuracy + 2, missing_bound);
    mat__cont_free(c);
    return covered;
}

/* The imperial setup of the unit system, a stroke container, and the
 * contours a test makes (freed at its end). */
class FillCont : public ::testing::Test {
protected:
    void SetUp() override
    {
        mat__fill_setup_init(&fs, 0);
        ASSERT_EQ(mat__fill_lines_init(&fl, 100), E_OK);
        set_fill_cfg("no", "no");
    }
    void TearDown() override
    {
        mat__fill_lines_free(&fl);
        for (mat_cont_struc *c : conts)
            mat__cont_free(c);
        mat_fill_attempt_fail_hook = nullptr;
        set_fill_cfg("no", "no");
    }
    mat_cont_struc *keep(mat_cont_struc *c)
    {
        conts.push_back(c);
        return c;
    }
    fill_setup fs{};
    fill_lines fl{};
    std::vector<mat_cont_struc *> conts;
};

} // namespace fill_fx

#endif
