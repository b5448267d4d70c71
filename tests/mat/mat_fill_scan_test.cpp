/* The scan-line partition of the fill: the edge set with its scan segments
 * and seam strokes, the partition graph and its faces, the island outline,
 * the stroke indexes and the curve check. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "mat.h"
#include "mat/mat_fill_check.h"
#include "mat/mat_log_capture.h"
#include "mat/mat_pline_fixture.h"

namespace {

constexpr int INCH = 10160000;

/* A polygon through the points (closed), turned into an island or a hole. */
mat_poly_struc *points_poly(std::vector<mat_point_struc> pts, bool island)
{
    pts.push_back(pts.front());
    mat_poly_struc *p = nullptr;
    EXPECT_EQ(mat__cont_points_to_poly(pts.data(), (int)pts.size(), 0, &p), E_OK);
    EXPECT_EQ(mat__poly_check(p, 0), E_OK);
    if (C_POLY_ISLAND(p) != island)
        mat__poly_reverse(p);
    return p;
}

mat_poly_struc *rect_poly(int x1, int y1, int x2, int y2, bool island)
{
    return points_poly({{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}}, island);
}

/* A polygon of one full-circle curve. */
mat_poly_struc *circle_poly(int cx, int cy, int r, bool island)
{
    mat_poly_struc *p = nullptr;
    EXPECT_EQ(mat__poly_alloc(3, &p, __FILE__, __LINE__), E_OK);
    mat_cont_struc e = {};
    C_SET_TYPE(&e, MAT_CONT_TYPE_CURVE);
    e.e.curve.ps = e.e.curve.pe = {cx + r, cy};
    e.e.curve.pc = {cx, cy};
    e.e.curve.flags = island ? MAT_CURVE_CW : 0u;
    EXPECT_EQ(mat__poly_add_edges(&p, &e, 1), E_OK);
    EXPECT_EQ(mat__poly_check(p, 0), E_OK);
    if (C_POLY_ISLAND(p) != island)
        mat__poly_reverse(p);
    return p;
}

/* A contour of the polygons (each freed). */
mat_cont_struc *contour_of(std::vector<mat_poly_struc *> polys)
{
    mat_cont_struc *cont = nullptr;
    EXPECT_EQ(mat__cont_alloc(100, &cont, __FILE__, __LINE__), E_OK);
    for (mat_poly_struc *p : polys) {
        EXPECT_EQ(mat__cont_add_poly(p, &cont), E_OK);
        mat__poly_free(p);
    }
    return cont;
}

/* The demo board's top surface: 1.5 x 0.5 inch with a rectangular hole. */
mat_cont_struc *demo_contour()
{
    return contour_of({rect_poly(INCH / 4, 7 * INCH / 4, 7 * INCH / 4, 9 * INCH / 4, true),
                       rect_poly(3 * INCH / 4, 15 * INCH / 8, 5 * INCH / 4, 17 * INCH / 8, false)});
}

struct seg_t {
    double xs, ys, xe, ye;
    bool operator==(const seg_t &o) const { return xs == o.xs && ys == o.ys && xe == o.xe && ye == o.ye; }
};

/* The scan segments (mode 0) and the boundary edges of the fill edge set. */
std::vector<seg_t> edges_of_mode(bool boundary)
{
    std::vector<seg_t> out;
    for (int n = mat_fill_edges.first; n >= 0; n = mat__cop_edge(n)->next) {
        const local_edge *e = mat__cop_edge(n);
        if (FILL_EDGE_IS_BOUNDARY(e) == boundary)
            out.push_back({e->ps.x, e->ps.y, e->pe.x, e->pe.y});
    }
    return out;
}

bool has_end_at(const std::vector<seg_t> &edges, double x, double y)
{
    for (const seg_t &s : edges)
        if ((s.xs == x && s.ys == y) || (s.xe == x && s.ye == y))
            return true;
    return false;
}

/* Adds a boundary segment from (xs, ys) to (xe, ye) to the fill edge set. */
int boundary_seg(double xs, double ys, double xe, double ye)
{
    return mat__fill_add_seg_edge(&mat_fill_edges, xs, ys, xe, ye, FILL_MODE_BOUNDARY, 0, nullptr);
}

/* The imperial fill setup of the unit system, installed as the current one. */
class FillScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        mat__fill_setup_init(&setup, 0);
        mat_fill_cur_setup = &setup;
        ASSERT_EQ(mat__fill_lines_init(&fl, 100), E_OK);
    }
    void TearDown() override
    {
        mat__fill_lines_free(&fl);
        for (mat_cont_struc *c : conts)
            mat__cont_free(c);
        mat_fill_cur_setup = &mat_fill_imperial_setup;
    }
    mat_cont_struc *keep(mat_cont_struc *c)
    {
        conts.push_back(c);
        return c;
    }
    /* The edge set and the scan with its seams, without the outline and the faces. */
    void scan_only(mat_cont_struc *cont)
    {
        ASSERT_EQ(mat__fill_prepare_partition(), E_OK);
        ASSERT_EQ(mat__fill_copy_cont(cont, &mat_fill_edges, 0, 0, FILL_MODE_BOUNDARY), E_OK);
        ASSERT_EQ(mat__fill_partition_scan(&fl, 0, 0), E_OK);
    }
    std::vector<fill_line> lines_at_y(int y) const
    {
        std::vector<fill_line> out;
        for (int i = 0; i < fl.num; i++)
            if (fl.lines[i].ps.y == y && fl.lines[i].pe.y == y)
                out.push_back(fl.lines[i]);
        return out;
    }
    fill_setup setup;
    fill_lines fl;
    std::vector<mat_cont_struc *> conts;
};

TEST_F(FillScan, demo_shape_is_cut_through_the_hole_corners_into_four_bands)
{
    for (int use_index = 0; use_index <= 1; use_index++) {
        SCOPED_TRACE(use_index);
        setup.use_index = (unsigned char)use_index;
        fl.num = fl.num_arcs = 0;
        scan_only(keep(demo_contour()));
        EXPECT_EQ(mat_fill_edges.index_id >= 0, use_index == 1);
        /* four scan segments, each a pair of opposite edges from a hole corner outward */
        std::vector<seg_t> scans = edges_of_mode(false);
        std::vector<seg_t> want = {{7620000, 19050000, 2540000, 19050000}, {12700000, 19050000, 17780000, 19050000},
                                   {7620000, 21590000, 2540000, 21590000}, {12700000, 21590000, 17780000, 21590000}};
        ASSERT_EQ(scans.size(), 8u);
        for (const seg_t &w : want) {
            EXPECT_EQ(std::count(scans.begin(), scans.end(), w), 1) << w.xs << " " << w.ys;
            EXPECT_EQ(std::count(scans.begin(), scans.end(), seg_t{w.xe, w.ye, w.xs, w.ys}), 1);
        }
        /* the island's sides are split where the scan segments meet them */
        std::vector<seg_t> boundary = edges_of_mode(true);
        EXPECT_EQ(boundary.size(), 12u);
        for (const seg_t &w : want)
            EXPECT_TRUE(has_end_at(boundary, w.xe, w.ye));
        /* four seams of the smallest round aperture, kept 2r from their ends */
        std::vector<fill_line> seams = lines_at_y(19050000), top = lines_at_y(21590000);
        seams.insert(seams.end(), top.begin(), top.end());
        ASSERT_EQ(seams.size(), 4u);
        std::vector<std::vector<int>> got;
        for (const fill_line &l : seams) {
            EXPECT_EQ(l.w, 5080 * 2 + MAT_CAP_ROUND);
            got.push_back({std::min(l.ps.x, l.pe.x), l.ps.y, std::max(l.ps.x, l.pe.x)});
        }
        std::sort(got.begin(), got.end());
        std::vector<std::vector<int>> want_seams = {{2550160, 19050000, 7609840},
                                                    {2550160, 21590000, 7609840},
                                                    {12710160, 19050000, 17769840},
                                                    {12710160, 21590000, 17769840}};
        EXPECT_EQ(got, want_seams);
        /* nothing at the island's own corners */
        EXPECT_EQ(fl.num, 4);
    }
}

TEST_F(FillScan, demo_shape_fills_through_the_whole_partition)
{
    mat_cont_struc *cont = keep(demo_contour());
    ASSERT_EQ(mat__fill_scan(cont, &fl), E_OK);
    EXPECT_EQ(lines_at_y(19050000).size(), 2u);
    EXPECT_EQ(lines_at_y(21590000).size(), 2u);
    /* the outline runs r inside the island and r outside the hole */
    EXPECT_EQ(lines_at_y(17780000 + 5080).size(), 1u);
    EXPECT_EQ(lines_at_y(19050000 - 5080).size(), 1u);
}

TEST_F(FillScan, full_circle_hole_starts_at_its_top_and_is_split_at_its_bottom)
{
    mat_cont_struc *cont = keep(contour_of({circle_poly(0, 0, 100000, true), circle_poly(0, 0, 40000, false)}));
    ASSERT_EQ(mat__fill_prepare_partition(), E_OK);
    ASSERT_EQ(mat__fill_copy_cont(cont, &mat_fill_edges, 0, 0, FILL_MODE_BOUNDARY), E_OK);
    std::vector<local_edge> hole;
    for (int n = mat_fill_edges.first; n >= 0; n = mat__cop_edge(n)->next)
        if (mat__cop_edge(n)->cons.curve.r < 50000)
            hole.push_back(*mat__cop_edge(n));
    ASSERT_EQ(hole.size(), 2u);
    /* top -> bottom -> top */
    EXPECT_EQ(hole[0].ps.x, 0);
    EXPECT_EQ(hole[0].ps.y, 40000);
    EXPECT_NEAR(hole[0].pe.y, -40000, 1e-6);
    EXPECT_NEAR(hole[1].ps.y, -40000, 1e-6);
    EXPECT_EQ(hole[1].pe.y, 40000);
    for (const local_edge &e : hole) {
        EXPECT_EQ(e.type, MAT_CONT_TYPE_CURVE);
        EXPECT_NEAR(std::fabs(e.cons.curve.sweep), M_PI, 1e-9);
    }
    int num = 0;
    mat__fill_scan_points(&num);
    EXPECT_EQ(num, 4); /* the tops and bottoms of both circles */
    /* scanning leaves two segments from each of the hole's top and bottom */
    ASSERT_EQ(mat__fill_partition_scan(&fl, 0, 0), E_OK);
    std::vector<seg_t> scans = edges_of_mode(false);
    EXPECT_EQ(scans.size(), 8u);
    for (const seg_t &s : scans) {
        EXPECT_TRUE(s.ys == 40000 || s.ys == -40000);
        EXPECT_EQ(s.ys, s.ye);
    }
}

/* The crossing a ray should record on a curve piece at a height off its
 * ends: the point of the circle at that height that lies on the sweep (by
 * the sweep test, among those within a unit of the piece's box). */
bool sweep_point_at(const local_edge &e, double y, mat_dpoint_struc *pt)
{
    const double dy = y - e.pc.y, h2 = e.cons.curve.r * e.cons.curve.r - dy * dy;
    if (h2 < 0)
        return false;
    const double h = std::sqrt(h2);
    mat_dcurve_struc dc = {};
    dc.ps = e.ps;
    dc.pe = e.pe;
    dc.pc = e.pc;
    dc.flags = e.cw ? MAT_CURVE_CW : 0;
    bool found = false;
    for (double x : {e.pc.x - h, e.pc.x + h}) {
        if (x < e.x_min - 1 || x > e.x_max + 1)
            continue;
        const mat_dpoint_struc c = {x, y};
        int code = 0;
        EXPECT_EQ(mat__query_dpoint_on_dcurve(&c, &dc, &code), E_OK);
        if (code != 0) {
            *pt = c;
            found = true;
        }
    }
    return found;
}

TEST_F(FillScan, ray_meets_a_curve_piece_at_the_point_of_its_sweep)
{
    /* arcs of both directions in every part of the circle, split into pieces
     * monotone in y; a ray crossing each piece at heights from end to end
     * records the circle's point on the sweep */
    struct arc_case {
        double a0, a1; /* end angles in degrees */
        bool cw;
    };
    const arc_case cases[] = {{10, 80, false},   {10, 80, true},    {100, 170, false}, {100, 170, true},
                              {200, 260, false}, {200, 260, true},  {280, 350, false}, {280, 350, true},
                              {-30, 30, false},  {-30, 30, true},   {60, 120, false},  {60, 120, true},
                              {150, 210, false}, {150, 210, true},  {240, 300, false}, {240, 300, true},
                              {20, 200, false},  {20, 200, true},   {95, 275, false},  {-85, 95, true},
                              {45, 350, false},  {45, 350, true},   {90, 270, false},  {270, 90, false}};
    const double r = 300000;
    ASSERT_EQ(mat__fill_prepare_partition(), E_OK);
    for (const arc_case &c : cases) {
        SCOPED_TRACE(std::to_string(c.a0) + " " + std::to_string(c.a1) + (c.cw ? " cw" : " ccw"));
        ASSERT_EQ(mat__cop_cont_clear(&mat_fill_edges), E_OK);
        mat_cont_struc rec = {};
        C_SET_TYPE(&rec, MAT_CONT_TYPE_CURVE);
        rec.e.curve.ps = {(int)std::lround(r * std::cos(c.a0 * M_PI / 180)),
                          (int)std::lround(r * std::sin(c.a0 * M_PI / 180))};
        rec.e.curve.pe = {(int)std::lround(r * std::cos(c.a1 * M_PI / 180)),
                          (int)std::lround(r * std::sin(c.a1 * M_PI / 180))};
        rec.e.curve.pc = {0, 0};
        rec.e.curve.flags = c.cw ? MAT_CURVE_CW : 0u;
        ASSERT_EQ(mat__fill_add_edge(&rec, &mat_fill_edges, 0, FILL_MODE_BOUNDARY), E_OK);
        int pieces = 0;
        for (int n = mat_fill_edges.first; n >= 0; n = mat__cop_edge(n)->next, pieces++) {
            const local_edge e = *mat__cop_edge(n);
            ASSERT_EQ(e.type, MAT_CONT_TYPE_CURVE);
            std::vector<double> heights = {e.y_min + 0.5, e.y_min + 1.5, e.y_max - 1.5, e.y_max - 0.5};
            for (int i = 1; i < 40; i++)
                heights.push_back(e.y_min + (e.y_max - e.y_min) * i / 40);
            for (double y : heights) {
                if (std::fabs(y - e.ps.y) <= 1e-6 || std::fabs(y - e.pe.y) <= 1e-6)
                    continue;
                mat_dpoint_struc want = {};
                const bool meets = sweep_point_at(e, y, &want);
                ASSERT_EQ(mat__fill_ray_reset(), E_OK);
                int total = 0;
                ASSERT_EQ(mat__fill_ray_curve(&e, n, -2 * r, y, 2 * r, &total), E_OK);
                int num = 0;
                const fill_cross_struc *got = mat__fill_ray_points(&num);
                ASSERT_EQ(num, meets ? 1 : 0) << "at y " << y;
                if (meets) {
                    EXPECT_EQ(got[0].x, want.x) << "at y " << y;
                    EXPECT_EQ(got[0].y, want.y) << "at y " << y;
                }
            }
        }
        EXPECT_GE(pieces, 1);
    }
}

TEST_F(FillScan, scan_points_are_listed_once_in_the_order_found)
{
    ASSERT_EQ(mat__fill_prepare_partition(), E_OK);
    ASSERT_EQ(mat__cop_cont_clear(&mat_fill_edges), E_OK);
    /* ends within 1e-6 of each other are one point, also across a unit boundary */
    ASSERT_EQ(mat__fill_add_seg_edge(&mat_fill_edges, 7, 7, 0.99999995, 5, FILL_MODE_BOUNDARY, 1, nullptr), E_OK);
    ASSERT_EQ(mat__fill_add_seg_edge(&mat_fill_edges, 1.00000004, 5, 3, -2.0000000001, FILL_MODE_BOUNDARY, 1, nullptr),
              E_OK);
    ASSERT_EQ(mat__fill_add_seg_edge(&mat_fill_edges, 3, -1.9999999999, 7, 7, FILL_MODE_BOUNDARY, 1, nullptr), E_OK);
    ASSERT_EQ(mat__fill_add_seg_edge(&mat_fill_edges, 7, 7, 8, 7.000002, FILL_MODE_BOUNDARY, 1, nullptr), E_OK);
    int num = 0;
    const mat_dpoint_struc *pts = mat__fill_scan_points(&num);
    ASSERT_EQ(num, 4);
    EXPECT_EQ(pts[0].x, 7);
    EXPECT_EQ(pts[1].x, 0.99999995);
    EXPECT_EQ(pts[2].y, -2.0000000001);
    EXPECT_EQ(pts[3].y, 7.000002);
}

TEST_F(FillScan, vertex_with_a_horizontal_edge_on_a_side_gets_no_segment_on_that_side)
{
    /* an L: the inner corner (50000, 50000) scans left only; the outer corner
     * (100000, 50000) lies on a horizontal edge running left and scans nothing */
    scan_only(keep(contour_of(
        {points_poly({{0, 0}, {0, 100000}, {100000, 100000}, {100000, 50000}, {50000, 50000}, {50000, 0}}, true)})));
    std::vector<seg_t> scans = edges_of_mode(false);
    std::vector<seg_t> want = {{50000, 50000, 0, 50000}, {0, 50000, 50000, 50000}};
    EXPECT_EQ(scans, want);
}

TEST_F(FillScan, segment_between_two_vertices_is_stroked_once)
{
    /* two holes side by side: the scan segments between their facing corners
     * end at vertices and come from both of them */
    scan_only(keep(contour_of({rect_poly(0, 0, 160000, 100000, true), rect_poly(20000, 40000, 60000, 60000, false),
                               rect_poly(100000, 40000, 140000, 60000, false)})));
    std::vector<seg_t> scans = edges_of_mode(false);
    EXPECT_EQ(std::count(scans.begin(), scans.end(), seg_t{60000, 40000, 100000, 40000}), 1);
    EXPECT_EQ(std::count(scans.begin(), scans.end(), seg_t{100000, 40000, 60000, 40000}), 1);
    std::vector<fill_line> mid;
    for (const fill_line &l : lines_at_y(40000))
        if (l.ps.x > 60000 && l.pe.x < 100000)
            mid.push_back(l);
    ASSERT_EQ(mid.size(), 1u);
    EXPECT_EQ(mid[0].ps.x, 60000 + 2 * 5080);
    EXPECT_EQ(mid[0].pe.x, 100000 - 2 * 5080);
}

TEST_F(FillScan, seam_band_meeting_other_edges_gets_no_stroke)
{
    /* two narrow holes straddle the seam's band: more than 4 crossings */
    scan_only(keep(contour_of({rect_poly(0, 0, 200000, 100000, true), rect_poly(20000, 20000, 40000, 80000, false),
                               rect_poly(80000, 40000, 82000, 60000, false),
                               rect_poly(120000, 40000, 122000, 60000, false)})));
    fl.num = 0;
    ASSERT_EQ(mat__fill_seam_stroke(40000, 50000, 200000, 50000, &fl), E_OK);
    EXPECT_EQ(fl.num, 0);
    /* the same band clear of them gets its stroke */
    ASSERT_EQ(mat__fill_seam_stroke(40000, 20000, 200000, 20000, &fl), E_OK);
    EXPECT_EQ(fl.num, 1);
}

TEST_F(FillScan, bad_contour_is_refused)
{
    mat_cont_struc edge[3] = {};
    C_SET_TYPE(&edge[0], MAT_CONT_TYPE_SEG);
    log_capture cap;
    EXPECT_EQ(mat__fill_scan(edge, &fl), 22001);
    EXPECT_NE(g_log.find("(L_PTR (cont) && L_PTR (fill_lines) && (C_LEGAL_CONT(cont) || C_LEGAL_POLY(cont))) at "),
              std::string::npos)
        << g_log;
    EXPECT_EQ(mat__fill_scan(keep(demo_contour()), nullptr), 22001);
}

/* ---- Islands through the whole partition fill ---- */

/* A regular polygon of n corners and radius r about (cx, cy). */
mat_poly_struc *ngon_poly(int cx, int cy, int r, int n, bool island)
{
    std::vector<mat_point_struc> pts;
    for (int i = 0; i < n; i++) {
        const double a = 2 * M_PI * i / n;
        pts.push_back({cx + (int)std::lround(r * std::cos(a)), cy + (int)std::lround(r * std::sin(a))});
    }
    return points_poly(pts, island);
}

/* A comb: a back of 200,000 x 40,000 with five teeth 20,000 wide and 60,000 long. */
mat_poly_struc *comb_poly()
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

/* A rectangle with two round holes of radius 200,000, their centres 1,200,000
 * apart on one line, the left one at (x, y). */
mat_cont_struc *two_holes_contour(int x, int y)
{
    return contour_of({rect_poly(x - 600000, y - 400000, x + 1800000, y + 400000, true),
                       circle_poly(x, y, 200000, false), circle_poly(x + 1200000, y, 200000, false)});
}

struct island_case {
    const char *id;
    mat_cont_struc *(*make)();
};

const island_case island_cases[] = {
    {"square with a square hole",
     [] { return contour_of({rect_poly(0, 0, 200000, 200000, true), rect_poly(60000, 60000, 140000, 140000, false)}); }},
    {"demo top surface", demo_contour},
    {"rectangle with four 32-gon holes",
     [] {
         return contour_of({rect_poly(0, 0, 400000, 200000, true), ngon_poly(80000, 60000, 30000, 32, false),
                            ngon_poly(300000, 60000, 30000, 32, false), ngon_poly(100000, 140000, 30000, 32, false),
                            ngon_poly(320000, 140000, 30000, 32, false)});
     }},
    {"circle with a full-circle hole",
     [] { return contour_of({circle_poly(0, 0, 200000, true), circle_poly(0, 0, 80000, false)}); }},
    {"comb", [] { return contour_of({comb_poly()}); }},
    /* the band between two round holes side by side has two concave sides,
     * each meeting the band's top and bottom in a cusp */
    {"rectangle with two round holes side by side", [] { return two_holes_contour(0, 0); }},
    /* the same away from the origin: the two corner circles mirrored about a
     * cusp are then equally near it only up to rounding */
    {"two round holes side by side away from the origin", [] { return two_holes_contour(-1800000, -5400000); }},
};

TEST_F(FillScan, islands_are_covered_by_the_partition_fill)
{
    for (const island_case &c : island_cases) {
        SCOPED_TRACE(c.id);
        for (int use_index = 1; use_index >= 0; use_index--) {
            SCOPED_TRACE(use_index);
            setup.use_index = (unsigned char)use_index;
            mat_cont_struc *cont = keep(c.make());
            fl.num = fl.num_arcs = 0;
            ASSERT_EQ(mat__fill_scan(cont, &fl), E_OK);
            /* the 32-gons' scan lines lie closer than 2 min_round, yet the
             * seams and bands leave nothing open even there */
            EXPECT_TRUE(mat_fill_covers(cont, &fl, setup.accuracy));
            /* a second run gives the same strokes */
            std::vector<fill_line> first(fl.lines, fl.lines + fl.num);
            fl.num = fl.num_arcs = 0;
            ASSERT_EQ(mat__fill_scan(cont, &fl), E_OK);
            ASSERT_EQ(fl.num, (int)first.size());
            for (int i = 0; i < fl.num; i++) {
                EXPECT_TRUE(PT_EQ_INT(fl.lines[i].ps, first[(size_t)i].ps) &&
                            PT_EQ_INT(fl.lines[i].pe, first[(size_t)i].pe) && fl.lines[i].w == first[(size_t)i].w)
                    << i;
            }
        }
    }
}

/* A wavy island of n segments around the origin (radius about 9,500,000, 97
 * waves, every other corner 3,000 further out) with k x k round holes of
 * radius 200,000, 1,200,000 apart: scan lines from its many corners lie
 * closer than 2 min_round nearly everywhere. */
mat_cont_struc *wavy_contour(int n, int k)
{
    std::vector<mat_point_struc> pts;
    for (int i = 0; i < n; i++) {
        const double a = -2 * M_PI * i / n, r = 9500000 + 400000 * std::sin(97.0 * a) + (i % 2 ? 3000 : 0);
        pts.push_back({(int)(r * std::cos(a)), (int)(r * std::sin(a))});
    }
    std::vector<mat_poly_struc *> polys = {points_poly(pts, true)};
    for (int i = 0; i < k * k; i++)
        polys.push_back(circle_poly(1200000 * (i / k) - 600000 * (k - 1), 1200000 * (i % k) - 600000 * (k - 1), 200000,
                                    false));
    return contour_of(polys);
}

TEST_F(FillScan, wavy_island_with_round_holes_is_covered)
{
    /* tens of thousands of strokes: the check measures them tile by tile; the
     * grid index of the edge set changes none of them */
    mat_cont_struc *cont = keep(wavy_contour(3000, 5));
    std::vector<fill_line> with_index;
    for (int use_index = 1; use_index >= 0; use_index--) {
        SCOPED_TRACE(use_index);
        setup.use_index = (unsigned char)use_index;
        fl.num = fl.num_arcs = 0;
        ASSERT_EQ(mat__fill_scan(cont, &fl), E_OK);
        if (use_index) {
            EXPECT_GT(fl.num, 20000);
            EXPECT_TRUE(mat_fill_covers(cont, &fl, setup.accuracy));
            with_index.assign(fl.lines, fl.lines + fl.num);
            continue;
        }
        ASSERT_EQ(fl.num, (int)with_index.size());
        int differ = 0;
        for (int i = 0; i < fl.num; i++)
            differ += !(PT_EQ_INT(fl.lines[i].ps, with_index[(size_t)i].ps) &&
                        PT_EQ_INT(fl.lines[i].pe, with_index[(size_t)i].pe) && fl.lines[i].w == with_index[(size_t)i].w);
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(FillScan, edge_index_after_a_fill_holds_every_boundary_edge_by_its_box)
{
    /* the fill enters the boundary in the edge set's grid index when the scan
     * ends: every boundary edge, the pieces the scan split off included, is
     * found by its own box, and no scan segment is */
    mat_cont_struc *cont = keep(wavy_contour(600, 2));
    setup.use_index = 1;
    ASSERT_EQ(mat__fill_scan(cont, &fl), E_OK);
    ASSERT_GE(mat_fill_edges.index_id, 0);
    gen_ind_list_struc list = {};
    ASSERT_EQ(gen__sort_ind_list_init(&list, 100, 100), E_OK);
    int boundary = 0, scan = 0, missing = 0, stray = 0;
    for (int n = mat_fill_edges.first; n >= 0; n = mat__cop_edge(n)->next) {
        const local_edge *e = mat__cop_edge(n);
        ASSERT_EQ(gen__2d_query(mat_fill_edges.index_id, ((int)e->x_min - 1) >> 16, ((int)e->y_min - 1) >> 16,
                                ((int)e->x_max + 1) >> 16, ((int)e->y_max + 1) >> 16, 0, &list),
                  E_OK);
        const bool found = std::find(list.ind, list.ind + list.num, n) != list.ind + list.num;
        if (FILL_EDGE_IS_BOUNDARY(e)) {
            boundary++;
            missing += !found;
        } else {
            scan++;
            stray += found;
        }
    }
    gen__sort_ind_list_free(&list);
    /* 600 segments and the holes' halves, split where scan segments end on them */
    EXPECT_GT(boundary, 600 + 2 * 4);
    EXPECT_GT(scan, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(stray, 0);
}

/* ---- Partition graph and faces ---- */

/* The points of the fill's partition array at a location. */
std::vector<crit_point> points_at(double x, double y)
{
    std::vector<crit_point> out;
    cp_control_struc *cpc = mat__fill_cp_control();
    for (int i = 0; i < *cpc->num; i++)
        if ((*cpc->array)[i].x == x && (*cpc->array)[i].y == y)
            out.push_back((*cpc->array)[i]);
    return out;
}

int point_index(double x, double y, bool start)
{
    cp_control_struc *cpc = mat__fill_cp_control();
    for (int i = 0; i < *cpc->num; i++) {
        const crit_point &p = (*cpc->array)[i];
        if (p.x == x && p.y == y && ((p.flags & CP_START) != 0) == start)
            return i;
    }
    return -1;
}

TEST_F(FillScan, four_points_at_a_place_make_one_vertex_of_four_connections)
{
    scan_only(keep(demo_contour()));
    ASSERT_EQ(mat__fill_graph_points(), E_OK);
    ASSERT_EQ(mat__fill_sort_points(), E_OK);
    /* the hole's corner and the island's side where a scan segment ends:
     * two boundary edges and the pair of scan edges */
    for (const auto &xy : std::vector<std::pair<double, double>>{{7620000, 19050000}, {2540000, 19050000}}) {
        std::vector<crit_point> v = points_at(xy.first, xy.second);
        ASSERT_EQ(v.size(), 4u);
        int starts = 0;
        for (const crit_point &p : v) {
            EXPECT_EQ(CP_NT(&p), 4);
            starts += (p.flags & CP_START) ? 1 : 0;
        }
        EXPECT_EQ(starts, 2);
    }
    /* an island corner has two */
    for (const crit_point &p : points_at(2540000, 17780000))
        EXPECT_EQ(CP_NT(&p), 2);
    /* every partition edge knows both its points */
    ce_control_struc *cec = mat__fill_ce_control();
    cp_control_struc *cpc = mat__fill_cp_control();
    for (int i = 0; i < *cec->num; i++) {
        const crit_edge &e = (*cec->array)[i];
        ASSERT_TRUE(e.ps >= 0 && e.pe >= 0);
        EXPECT_EQ((*cpc->array)[e.ps].nedge, i);
        EXPECT_EQ((*cpc->array)[e.pe].nedge, i);
    }
}

/* The partition points of level, upright, sloped and curved edges of every
 * direction (and a segment without length, which gets none) are those the
 * engine's own routine makes for the same edges. */
TEST_F(FillScan, partition_points_are_the_engines_for_every_direction)
{
    ASSERT_EQ(mat__fill_prepare_partition(), E_OK);
    ASSERT_EQ(mat__cop_cont_clear(&mat_fill_edges), E_OK);
    const double segs[][4] = {{0, 0, 500, 0},   {500, 0, 0, 0},   {0, 0, 0, 700},     {0, 700, 0, 0},
                              {-3, 4, -3, -9},  {8, -2, -6, -2},  {0, 0, 300, 400},   {300, 400, 0, 0},
                              {0, 0, -300, 40}, {5, 5, 5, 5},     {7, 1, 7.0000001, 1}, {1e6, 2e6, 1e6 + 1, 2e6}};
    for (const auto &s : segs)
        ASSERT_EQ(boundary_seg(s[0], s[1], s[2], s[3]), E_OK);
    for (bool cw : {false, true}) {
        mat_cont_struc rec = {};
        C_SET_TYPE(&rec, MAT_CONT_TYPE_CURVE);
        rec.e.curve.ps = {1000, 0};
        rec.e.curve.pe = {0, 1000};
        rec.e.curve.pc = {0, 0};
        rec.e.curve.flags = cw ? MAT_CURVE_CW : 0u;
        ASSERT_EQ(mat__fill_add_edge(&rec, &mat_fill_edges, 0, FILL_MODE_BOUNDARY), E_OK);
    }
    ASSERT_EQ(mat__fill_graph_points(), E_OK);

    crit_point *want_cp = nullptr;
    crit_edge *want_ce = nullptr;
    int want_cp_num = 0, want_cp_alloc = 0, want_ce_num = 0, want_ce_alloc = 0;
    cp_control_struc want_cpc = {&want_cp_num, &want_cp_alloc, &want_cp};
    ce_control_struc want_cec = {&want_ce_num, &want_ce_alloc, &want_ce};
    for (int n = mat_fill_edges.first; n >= 0; n = mat__cop_edge(n)->next)
        ASSERT_EQ(mat__cop_edge_points(mat__cop_edge(n), n, &want_cpc, &want_cec), E_OK);

    cp_control_struc *cpc = mat__fill_cp_control();
    ce_control_struc *cec = mat__fill_ce_control();
    EXPECT_GE(want_ce_num, 12); /* the ten segments of some length and the curves */
    ASSERT_EQ(*cpc->num, want_cp_num);
    ASSERT_EQ(*cec->num, want_ce_num);
    for (int i = 0; i < want_cp_num; i++) {
        SCOPED_TRACE(i);
        const crit_point &got = (*cpc->array)[i], &want = want_cp[i];
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.dir, want.dir);
        EXPECT_EQ(got.nedge, want.nedge);
        EXPECT_EQ(got.flags, want.flags);
    }
    for (int i = 0; i < want_ce_num; i++) {
        EXPECT_EQ((*cec->array)[i].ps, want_ce[i].ps);
        EXPECT_EQ((*cec->array)[i].pe, want_ce[i].pe);
        EXPECT_EQ((*cec->array)[i].local_edge, want_ce[i].local_edge);
    }
    GEN_FREE(want_cp);
    GEN_FREE(want_ce);
}

TEST_F(FillScan, point_sorted_away_from_its_place_is_moved_back)
{
    ASSERT_EQ(mat__fill_prepare_partition(), E_OK);
    ASSERT_EQ(mat__cop_cont_clear(&mat_fill_edges), E_OK);
    /* (1, 5) and (1 + 1e-9, 5) are one place; (1, 7) sorts between them */
    const double x2 = 1.000000001;
    ASSERT_EQ(boundary_seg(0, 0, 1, 5), E_OK);
    ASSERT_EQ(boundary_seg(x2, 5, 0, 0), E_OK);
    ASSERT_EQ(boundary_seg(1, 7, 3, 9), E_OK);
    ASSERT_EQ(boundary_seg(3, 9, 1, 7), E_OK);
    ASSERT_EQ(mat__fill_graph_points(), E_OK);
    log_capture cap;
    ASSERT_EQ(mat__fill_sort_points(), E_OK);
    EXPECT_NE(g_log.find("misplaced point found at"), std::string::npos) << g_log;
    cp_control_struc *cpc = mat__fill_cp_control();
    const crit_point *cp = *cpc->array;
    /* the two points of the place stand together, with two connections each */
    int at = -1;
    for (int i = 0; i < *cpc->num; i++)
        if (cp[i].x == 1 && cp[i].y == 5)
            at = i;
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, *cpc->num);
    EXPECT_EQ(cp[at + 1].x, x2);
    EXPECT_EQ(CP_NT(&cp[at]), 2);
    EXPECT_EQ(CP_NT(&cp[at + 1]), 2);
    ce_control_struc *cec = mat__fill_ce_control();
    for (int i = 0; i < *cec->num; i++) {
        EXPECT_EQ(cp[(*cec->array)[i].ps].nedge, i);
        EXPECT_EQ(cp[(*cec->array)[i].pe].nedge, i);
    }
}

/* Points at one place keep the engine's order (direction turned by half a
 * turn, a horizontal one last but for a class-2 curve's, then the class):
 * spokes there and back in every sixteenth of a turn and closed curves of
 * both directions whose top is the place, sorted both as a small set and
 * as a set large enough for the bucket sort. */
TEST_F(FillScan, points_at_one_place_sort_in_the_engine_order)
{
    for (int spokes : {2, 16}) {
        SCOPED_TRACE(spokes);
        ASSERT_EQ(mat__fill_prepare_partition(), E_OK);
        ASSERT_EQ(mat__cop_cont_clear(&mat_fill_edges), E_OK);
        for (int k = 0; k < spokes; k++) {
            const double a = k * (16 / spokes) * M_PI / 8;
            const double x = std::round(100000 * std::cos(a)), y = std::round(100000 * std::sin(a));
            ASSERT_EQ(boundary_seg(0, 0, x, y), E_OK);
            ASSERT_EQ(boundary_seg(x, y, 0, 0), E_OK);
        }
        const double R = 50000;
        for (int cw : {0, 1}) {
            int n;
            ASSERT_EQ(mat__cop_edge_new(&n, mat__cop_edges_control()), E_OK);
            local_edge *c = mat__cop_edge(n);
            c->type = MAT_CONT_TYPE_CURVE;
            c->f.bv1 = c->f.bv2 = c->f.bve = FILL_MODE_BOUNDARY;
            c->ps = c->pe = {0, 0};
            c->pc = {0, -R};
            c->cw = cw;
            c->cons.curve.r = R;
            c->cons.curve.ang_s = M_PI / 2;
            c->cons.curve.sweep = cw ? -2 * M_PI : 2 * M_PI;
            c->x_min = -R;
            c->y_min = -2 * R;
            c->x_max = R;
            c->y_max = 0;
            ASSERT_EQ(mat__cop_cont_add_edge(&mat_fill_edges, c, n, 0, mat__cop_edges_control()), E_OK);
        }
        ASSERT_EQ(mat__fill_graph_points(), E_OK);
        ASSERT_EQ(mat__fill_sort_points(), E_OK);
        const std::vector<crit_point> v = points_at(0, 0);
        ASSERT_EQ(v.size(), (size_t)(2 * spokes + 4));
        for (size_t i = 1; i < v.size(); i++)
            EXPECT_LE(mat__cop_point_cmp(&v[i - 1], &v[i]), 0) << i;
        /* the count of a place is its number of points */
        for (const crit_point &p : v)
            EXPECT_EQ(CP_NT(&p), 2 * spokes + 4);
    }
}

TEST_F(FillScan, place_without_a_way_on_is_an_unconnected_point)
{
    scan_only(keep(demo_contour()));
    ASSERT_EQ(mat__fill_graph_points(), E_OK);
    ASSERT_EQ(mat__fill_sort_points(), E_OK);
    cp_control_struc *cpc = mat__fill_cp_control();
    int np = point_index(7620000, 19050000, false);
    ASSERT_GE(np, 0);
    for (int i = 0; i < *cpc->num; i++)
        if ((*cpc->array)[i].x == 7620000 && (*cpc->array)[i].y == 19050000)
            CP_SET_NT(&(*cpc->array)[i], 0);
    log_capture cap;
    int next = -7;
    EXPECT_EQ(mat__fill_next_point(np, &next), 22001);
    EXPECT_EQ(next, -7);
    EXPECT_NE(g_log.find("(cont_np >= 0) at"), std::string::npos) << g_log;
    char want[200];
    std::snprintf(want, sizeof want, "Unconnected point(%d): (0.750000 1.875000 inch) (19.050000 47.625000 mm)", np);
    EXPECT_NE(g_log.find(want), std::string::npos) << g_log;
}

TEST_F(FillScan, degenerate_faces_are_dropped_before_their_class_filler)
{
    ASSERT_EQ(mat__fill_prepare_partition(), E_OK);
    ASSERT_EQ(mat__cop_cont_clear(&mat_fill_edges), E_OK);
    /* two segments there and back (width and height 100,000) */
    ASSERT_EQ(boundary_seg(0, 0, 100000, 100000), E_OK);
    ASSERT_EQ(boundary_seg(100000, 100000, 0, 0), E_OK);
    /* a face of width 0 */
    ASSERT_EQ(boundary_seg(300000, 0, 300000, 50000), E_OK);
    ASSERT_EQ(boundary_seg(300000, 50000, 300000, 100000), E_OK);
    ASSERT_EQ(boundary_seg(300000, 100000, 300000, 0), E_OK);
    /* a triangle with a horizontal side, which its filler gets */
    ASSERT_EQ(boundary_seg(500000, 0, 500000, 100000), E_OK);
    ASSERT_EQ(boundary_seg(500000, 100000, 600000, 0), E_OK);
    ASSERT_EQ(boundary_seg(600000, 0, 500000, 0), E_OK);
    ASSERT_EQ(mat__fill_graph_points(), E_OK);
    ASSERT_EQ(mat__fill_sort_points(), E_OK);
    const int verbose = mat_fill_verbose;
    mat_fill_verbose = 1;
    log_capture cap;
    EXPECT_EQ(mat__fill_faces(&setup, &fl), E_OK);
    mat_fill_verbose = verbose;
    size_t first = g_log.find(" polygon ");
    ASSERT_NE(first, std::string::npos) << g_log;
    EXPECT_EQ(g_log.find(" polygon ", first + 1), std::string::npos) << g_log;
    EXPECT_EQ(g_log.compare(first, 12, " polygon 3 f"), 0) << g_log;
    EXPECT_GT(fl.num, 0);
}

/* A face whose walk finds no way on after a face that is filled: the fill
 * ends with the walk's status, the face before it filled as it is alone. */
TEST_F(FillScan, failing_walk_ends_the_faces_after_those_before_it)
{
    int alone = -1;
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken);
        fl.num = fl.num_arcs = 0;
        ASSERT_EQ(mat__fill_prepare_partition(), E_OK);
        ASSERT_EQ(mat__cop_cont_clear(&mat_fill_edges), E_OK);
        ASSERT_EQ(boundary_seg(0, 0, 0, 100000), E_OK);
        ASSERT_EQ(boundary_seg(0, 100000, 100000, 0), E_OK);
        ASSERT_EQ(boundary_seg(100000, 0, 0, 0), E_OK);
        if (broken) {
            ASSERT_EQ(boundary_seg(500000, 0, 500000, 100000), E_OK);
            ASSERT_EQ(boundary_seg(500000, 100000, 600000, 0), E_OK);
            ASSERT_EQ(boundary_seg(600000, 0, 500000, 0), E_OK);
        }
        ASSERT_EQ(mat__fill_graph_points(), E_OK);
        ASSERT_EQ(mat__fill_sort_points(), E_OK);
        cp_control_struc *cpc = mat__fill_cp_control();
        for (int i = 0; i < *cpc->num; i++)
            if ((*cpc->array)[i].x == 600000 && (*cpc->array)[i].y == 0)
                CP_SET_NT(&(*cpc->array)[i], 0);
        log_capture cap;
        if (!broken) {
            ASSERT_EQ(mat__fill_faces(&setup, &fl), E_OK);
            alone = fl.num;
            ASSERT_GT(alone, 0);
        } else {
            EXPECT_EQ(mat__fill_faces(&setup, &fl), 22001);
            EXPECT_NE(g_log.find("Unconnected point("), std::string::npos) << g_log;
            EXPECT_EQ(fl.num, alone);
        }
    }
}

/* Walks the faces one by one from every start point with two connections
 * left, as the face loop picks them, handing each face's polygon to take
 * (which frees it); returns how many were walked. */
template <class F> int walk_faces_one_by_one(const F &take)
{
    cp_control_struc *cpc = mat__fill_cp_control();
    int walked = 0;
    for (int i = 0; i < *cpc->num; i++) {
        const crit_point &p = (*cpc->array)[i];
        if (!(p.flags & CP_START) || CP_NT(&p) < 2)
            continue;
        mat_poly_struc *poly = nullptr;
        int nedge = 0;
        const int st = mat__fill_face_walk(i, &poly, &nedge);
        EXPECT_EQ(st, E_OK) << i;
        if (st != E_OK)
            break;
        walked++;
        take(poly);
    }
    return walked;
}

/* The connection counts the faces leave, read back through the points'
 * control record, are those left by the same faces walked one by one, each
 * walk lowering the counts at once: with every edge walked, and with a
 * triangle apart whose corners were lowered below a start's two, so that it
 * is left unwalked. */
TEST_F(FillScan, counts_after_the_faces_are_those_of_the_faces_walked_one_by_one)
{
    struct count_case {
        const char *id;
        bool triangle;
    };
    const count_case cases[] = {{"demo shape", false}, {"demo shape and a triangle left unwalked", true}};
    auto counts = [] {
        std::vector<int> out;
        cp_control_struc *cpc = mat__fill_cp_control();
        for (int i = 0; i < *cpc->num; i++)
            out.push_back(CP_NT(&(*cpc->array)[i]));
        return out;
    };
    for (const count_case &c : cases) {
        SCOPED_TRACE(c.id);
        auto build = [&] {
            scan_only(keep(demo_contour()));
            if (c.triangle) {
                ASSERT_EQ(boundary_seg(30000000, 0, 30000000, 100000), E_OK);
                ASSERT_EQ(boundary_seg(30000000, 100000, 30100000, 0), E_OK);
                ASSERT_EQ(boundary_seg(30100000, 0, 30000000, 0), E_OK);
            }
            ASSERT_EQ(mat__fill_graph_points(), E_OK);
            ASSERT_EQ(mat__fill_sort_points(), E_OK);
            if (c.triangle) {
                cp_control_struc *cpc = mat__fill_cp_control();
                for (int i = 0; i < *cpc->num; i++)
                    if ((*cpc->array)[i].x >= 30000000)
                        CP_SET_NT(&(*cpc->array)[i], 1);
            }
        };
        build();
        fl.num = fl.num_arcs = 0;
        ASSERT_EQ(mat__fill_faces(&setup, &fl), E_OK);
        ASSERT_GT(fl.num, 0);
        const std::vector<int> after_faces = counts();
        build();
        walk_faces_one_by_one([](mat_poly_struc *poly) { mat__poly_free(poly); });
        const std::vector<int> one_by_one = counts();
        EXPECT_EQ(after_faces, one_by_one);
        const int left = (int)std::count(one_by_one.begin(), one_by_one.end(), 1);
        EXPECT_EQ(left, c.triangle ? 6 : 0);
        EXPECT_EQ(std::count(one_by_one.begin(), one_by_one.end(), 0), (long)one_by_one.size() - left);
    }
}

/* A closed curve (start and end at its top) and two segments up to a point
 * above it and back: the face walk keeps the curve, and drops it when the two
 * segments alone are small. */
TEST_F(FillScan, face_keeps_a_closed_curve_unless_the_rest_is_small)
{
    for (double d : {500.0, 10000.0}) {
        SCOPED_TRACE(d);
        ASSERT_EQ(mat__fill_prepare_partition(), E_OK);
        ASSERT_EQ(mat__cop_cont_clear(&mat_fill_edges), E_OK);
        const double R = 100000;
        int n;
        ASSERT_EQ(mat__cop_edge_new(&n, mat__cop_edges_control()), E_OK);
        local_edge *c = mat__cop_edge(n);
        c->type = MAT_CONT_TYPE_CURVE;
        c->f.bv1 = c->f.bv2 = c->f.bve = FILL_MODE_BOUNDARY;
        c->ps = c->pe = {0, R};
        c->pc = {0, 0};
        c->cw = 1;
        c->cons.curve.r = R;
        c->cons.curve.ang_s = M_PI / 2;
        c->cons.curve.sweep = -2 * M_PI;
        c->x_min = c->y_min = -R;
        c->x_max = c->y_max = R;
        ASSERT_EQ(mat__cop_cont_add_edge(&mat_fill_edges, c, n, 0, mat__cop_edges_control()), E_OK);
        ASSERT_EQ(boundary_seg(d, R + d, 0, R), E_OK);
        ASSERT_EQ(boundary_seg(0, R, d, R + d), E_OK);
        ASSERT_EQ(mat__fill_graph_points(), E_OK);
        ASSERT_EQ(mat__fill_sort_points(), E_OK);
        int np = point_index(d, R + d, true);
        ASSERT_GE(np, 0);
        mat_poly_struc *poly = nullptr;
        int nedge = 0;
        ASSERT_EQ(mat__fill_face_walk(np, &poly, &nedge), E_OK);
        ASSERT_NE(poly, nullptr);
        int curves = 0;
        for (int i = 0; i < C_POLY_NEDGE(poly); i++)
            curves += C_TYPE(&poly[MAT_CONT_POLY_HDR_NUM + i]) == MAT_CONT_TYPE_CURVE;
        if (d < setup.tolerance / 16) {
            EXPECT_EQ(C_POLY_NEDGE(poly), 2);
            EXPECT_EQ(curves, 0);
        } else {
            EXPECT_EQ(C_POLY_NEDGE(poly), 3);
            EXPECT_EQ(curves, 1);
        }
        mat__poly_free(poly);
    }
}

mat_cont_struc arc_edge(mat_point_struc ps, mat_point_struc pe, mat_point_struc pc, bool cw)
{
    return pl_curve(ps.x, ps.y, pe.x, pe.y, pc.x, pc.y, cw);
}

/* Faces whose sides run on in pieces (level, sloped, round): mat__fill_faces
 * fills each as the polygon with its pieces merged (the class shows it), with
 * the strokes of the same faces walked one by one (mat__fill_face_walk),
 * merged (mat__poly_merge_edges) and filled by their class (mat__fill_poly)
 * in the order mat__fill_faces takes them. */
struct face_case {
    const char *id;
    std::vector<mat_cont_struc> edges;
    int faces;      /* faces filled */
    int poly_class; /* the class of the (first) face */
};

const face_case face_cases[] = {
    {"level sides in pieces",
     {pl_seg(0, 0, 150000, 0), pl_seg(150000, 0, 300000, 0), pl_seg(300000, 0, 400000, 0),
      pl_seg(400000, 0, 400000, 100000), pl_seg(400000, 100000, 200000, 100000),
      pl_seg(200000, 100000, 0, 100000), pl_seg(0, 100000, 0, 0)},
     1,
     4 /* rectangle */},
    {"sloped side in pieces",
     {pl_seg(0, 0, 300000, 0), pl_seg(300000, 0, 250000, 50000), pl_seg(250000, 50000, 200000, 100000),
      pl_seg(200000, 100000, 0, 100000), pl_seg(0, 100000, 0, 0)},
     1,
     10 /* right trapezium */},
    {"round side in two arcs",
     {pl_seg(0, 0, 100000, 0), arc_edge({100000, 0}, {200000, 100000}, {100000, 100000}, false),
      arc_edge({200000, 100000}, {100000, 200000}, {100000, 100000}, false), pl_seg(100000, 200000, 0, 200000),
      pl_seg(0, 200000, 0, 0)},
     1,
     12 /* band with a convex side */},
    {"half disc whose arc is cut at its top",
     {pl_seg(0, 0, 200000, 0), arc_edge({200000, 0}, {0, 0}, {100000, 0}, false)},
     1,
     FILL_CLASS_HALF_DISC},
    {"two faces, one with a side in pieces",
     {pl_seg(0, 0, 200000, 0), pl_seg(200000, 0, 200000, 100000), pl_seg(200000, 100000, 0, 100000),
      pl_seg(0, 100000, 0, 0), pl_seg(300000, 0, 500000, 0), pl_seg(500000, 0, 500000, 40000),
      pl_seg(500000, 40000, 500000, 100000), pl_seg(500000, 100000, 300000, 100000),
      pl_seg(300000, 100000, 300000, 0)},
     2,
     4 /* rectangle */},
};

TEST_F(FillScan, faces_are_filled_as_their_walked_and_merged_polygons)
{
    const auto build = [](const face_case &c) {
        ASSERT_EQ(mat__fill_prepare_partition(), E_OK);
        ASSERT_EQ(mat__cop_cont_clear(&mat_fill_edges), E_OK);
        for (const mat_cont_struc &e : c.edges)
            ASSERT_EQ(mat__fill_add_edge(&e, &mat_fill_edges, 0, FILL_MODE_BOUNDARY), E_OK);
        ASSERT_EQ(mat__fill_graph_points(), E_OK);
        ASSERT_EQ(mat__fill_sort_points(), E_OK);
    };
    for (const face_case &c : face_cases) {
        SCOPED_TRACE(c.id);
        build(c);
        fl.num = fl.num_arcs = 0;
        const int verbose = mat_fill_verbose;
        mat_fill_verbose = 1;
        {
            log_capture cap;
            EXPECT_EQ(mat__fill_faces(&setup, &fl), E_OK);
            /* the class of the merged polygon */
            char want[40];
            std::snprintf(want, sizeof want, " polygon %d filled", c.poly_class);
            EXPECT_NE(g_log.find(want), std::string::npos) << g_log;
        }
        mat_fill_verbose = verbose;
        const std::vector<fill_line> faces(fl.lines, fl.lines + fl.num);
        const int arcs = fl.num_arcs;
        ASSERT_GT(faces.size(), 0u);
        build(c);
        fl.num = fl.num_arcs = 0;
        const int walked = walk_faces_one_by_one([&](mat_poly_struc *poly) {
            EXPECT_EQ(mat__poly_merge_edges(&poly), E_OK);
            EXPECT_EQ(mat__fill_poly(poly, &fl), E_OK);
            mat__poly_free(poly);
        });
        EXPECT_EQ(walked, c.faces);
        EXPECT_EQ(fl.num_arcs, arcs);
        ASSERT_EQ(fl.num, (int)faces.size());
        for (int i = 0; i < fl.num; i++) {
            const fill_line &a = fl.lines[i], &b = faces[(size_t)i];
            EXPECT_TRUE(PT_EQ_INT(a.ps, b.ps) && PT_EQ_INT(a.pe, b.pe) && a.w == b.w) << i;
        }
    }
}

/* ---- Island outline, stroke indexes and curve check ---- */

/* A sector of a circle of radius R about the origin from angle 90 - sweep to 90 degrees. */
mat_poly_struc *sector_poly(int R, double sweep_deg)
{
    const double a = (90 - sweep_deg) * M_PI / 180;
    const mat_point_struc top = {0, R}, side = {(int)std::lround(R * std::cos(a)), (int)std::lround(R * std::sin(a))};
    mat_cont_struc e[3] = {};
    C_SET_TYPE(&e[0], MAT_CONT_TYPE_SEG);
    e[0].e.seg.ps = {0, 0};
    e[0].e.seg.pe = top;
    C_SET_TYPE(&e[1], MAT_CONT_TYPE_CURVE);
    e[1].e.curve.ps = top;
    e[1].e.curve.pe = side;
    e[1].e.curve.pc = {0, 0};
    e[1].e.curve.flags = MAT_CURVE_CW;
    C_SET_TYPE(&e[2], MAT_CONT_TYPE_SEG);
    e[2].e.seg.ps = side;
    e[2].e.seg.pe = {0, 0};
    mat_poly_struc *p = nullptr;
    EXPECT_EQ(mat__poly_alloc(5, &p, __FILE__, __LINE__), E_OK);
    EXPECT_EQ(mat__poly_add_edges(&p, e, 3), E_OK);
    EXPECT_EQ(mat__poly_check(p, 0), E_OK);
    return p;
}

TEST_F(FillScan, outline_strokes_a_curve_as_an_arc_only_when_it_bulges)
{
    setup.use_arcs = 1;
    struct {
        int R;
        double sweep;
        int lines, arcs;
    } cases[] = {{100000, 90, 2, 1}, {50000, 30, 3, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.R);
        fl.num = fl.num_arcs = 0;
        mat_poly_struc *p = sector_poly(c.R, c.sweep);
        ASSERT_EQ(mat__fill_poly_outline(p, 5080, &fl), E_OK);
        EXPECT_EQ(fl.num, c.lines);
        EXPECT_EQ(fl.num_arcs, c.arcs);
        for (int i = 0; i < fl.num; i++)
            EXPECT_EQ(fl.lines[i].w, 5080 * 2);
        if (c.arcs) {
            EXPECT_EQ(fl.arcs[0].pc.x, 0);
            EXPECT_EQ(fl.arcs[0].pc.y, 0);
            EXPECT_EQ(fl.arcs[0].w, 5080 * 2);
        }
        mat__poly_free(p);
    }
    /* without use_arcs the quarter circle comes as chords */
    setup.use_arcs = 0;
    fl.num = fl.num_arcs = 0;
    mat_poly_struc *p = sector_poly(100000, 90);
    ASSERT_EQ(mat__fill_poly_outline(p, 5080, &fl), E_OK);
    EXPECT_GT(fl.num, 3);
    EXPECT_EQ(fl.num_arcs, 0);
    mat__poly_free(p);
}

TEST_F(FillScan, outline_is_drawn_for_general_islands_only)
{
    struct {
        const char *id;
        mat_cont_struc *cont;
        bool outlined;
    } cases[] = {
        {"rectangle", contour_of({rect_poly(0, 0, 200000, 100000, true)}), false},
        {"circle", contour_of({circle_poly(0, 0, 100000, true)}), false},
        {"L", contour_of({points_poly({{0, 0}, {0, 100000}, {100000, 100000}, {100000, 50000}, {50000, 50000},
                                       {50000, 0}},
                                      true)}),
         true},
        {"square with a hole",
         contour_of({rect_poly(0, 0, 200000, 200000, true), rect_poly(60000, 60000, 140000, 140000, false)}), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        keep(c.cont);
        fl.num = fl.num_arcs = 0;
        ASSERT_EQ(mat__fill_outline(c.cont, &fl), E_OK);
        EXPECT_EQ(fl.num > 0, c.outlined);
        /* the strokes run r inside the border: none reaches outside it */
        if (c.outlined) {
            EXPECT_TRUE(mat_fill_inside(c.cont, &fl, 2));
        }
    }
    /* the square with its hole: the four sides of each, 5,080 inside */
    ASSERT_EQ(fl.num, 8);
}

/* The strokes of a fill as sorted text lines, so that two fills compare
 * whatever the order of their strokes. */
std::vector<std::string> stroke_set(const fill_lines &f)
{
    std::vector<std::string> out;
    for (int i = 0; i < f.num; i++) {
        const fill_line &l = f.lines[i];
        out.push_back("L " + std::to_string(l.ps.x) + " " + std::to_string(l.ps.y) + " " + std::to_string(l.pe.x) +
                      " " + std::to_string(l.pe.y) + " " + std::to_string(l.w));
    }
    for (int i = 0; i < f.num_arcs; i++) {
        const fill_arc &a = f.arcs[i];
        out.push_back("A " + std::to_string(a.ps.x) + " " + std::to_string(a.ps.y) + " " + std::to_string(a.pe.x) +
                      " " + std::to_string(a.pe.y) + " " + std::to_string(a.pc.x) + " " + std::to_string(a.pc.y) + " " +
                      std::to_string(a.cw) + " " + std::to_string(a.w));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(FillScan, outline_of_an_island_with_holes_is_the_outline_of_the_shrunk_contour)
{
    /* holes apart from one another and from the border take the offset engine's
     * pieces as they are; holes that meet once grown, or a second island, go
     * through the resize of the whole contour: the strokes are the same */
    setup.use_arcs = 1;
    struct outline_case {
        const char *id;
        mat_cont_struc *cont;
    };
    const outline_case cases[] = {
        {"square hole",
         contour_of({rect_poly(0, 0, 200000, 200000, true), rect_poly(60000, 60000, 140000, 140000, false)})},
        {"round hole of 32 corners",
         contour_of({rect_poly(0, 0, 400000, 200000, true), ngon_poly(200000, 100000, 30000, 32, false)})},
        {"circles", contour_of({rect_poly(0, 0, 400000, 200000, true), circle_poly(100000, 100000, 40000, false),
                                circle_poly(300000, 100000, 40000, false)})},
        {"holes meeting once grown",
         contour_of({rect_poly(0, 0, 400000, 200000, true), rect_poly(50000, 50000, 150000, 150000, false),
                     rect_poly(155000, 50000, 250000, 150000, false)})},
        {"hole near the border",
         contour_of({rect_poly(0, 0, 400000, 200000, true), rect_poly(50000, 8000, 150000, 150000, false)})},
        {"two islands",
         contour_of({rect_poly(0, 0, 200000, 200000, true), rect_poly(60000, 60000, 140000, 140000, false),
                     ngon_poly(500000, 100000, 90000, 7, true)})},
        {"wavy island with round holes", wavy_contour(3000, 3)},
    };
    int r = 0;
    ASSERT_EQ(mat__fill_min_size(&r, MAT_CAP_ROUND), E_OK);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        keep(c.cont);
        fl.num = fl.num_arcs = 0;
        ASSERT_EQ(mat__fill_outline(c.cont, &fl), E_OK);
        const std::vector<std::string> got = stroke_set(fl);
        mat_cont_struc *shrunk = nullptr;
        ASSERT_EQ(mat__cont_dup(c.cont, &shrunk, __FILE__, __LINE__), E_OK);
        unsigned char ok = 0;
        ASSERT_EQ(mat__cont_resize_xy(&shrunk, -r, -r, NULL, 0, &ok), E_OK);
        keep(shrunk);
        ASSERT_TRUE(ok);
        fl.num = fl.num_arcs = 0;
        mat_cont_poly_ref *list = nullptr;
        int npoly = 0;
        ASSERT_EQ(mat__cont_poly_list(shrunk, &list, &npoly), E_OK);
        for (int i = 0; i < npoly; i++)
            ASSERT_EQ(mat__fill_poly_outline(&shrunk[list[i].rec_ind], r, &fl), E_OK);
        GEN_FREE(list);
        EXPECT_FALSE(got.empty());
        EXPECT_EQ(got, stroke_set(fl));
    }
}

TEST_F(FillScan, stroke_indexes_find_the_strokes_by_their_boxes)
{
    int id = -5;
    ASSERT_EQ(mat__fill_lines_index(&fl, &id), E_OK); /* an empty container */
    ASSERT_GE(id, 0);
    gen_ind_list_struc list = {};
    ASSERT_EQ(gen__sort_ind_list_init(&list, 10, 10), E_OK);
    ASSERT_EQ(gen__2d_query(id, -100, -100, 100, 100, 1, &list), E_OK);
    EXPECT_EQ(list.num, 0);
    gen__2d_free(id);

    ASSERT_EQ(mat__fill_add_line(0, 0, 200000, 0, 5080, MAT_CAP_ROUND, &fl), E_OK);
    ASSERT_EQ(mat__fill_add_line(0, 300000, 0, 400000, 5080, MAT_CAP_ROUND, &fl), E_OK);
    ASSERT_EQ(mat__fill_add_arc_record(1000000, 0, 0, 0, 0, 1000000, 0, 5080, MAT_CAP_ROUND, &fl), E_OK);
    ASSERT_EQ(mat__fill_lines_index(&fl, &id), E_OK);
    ASSERT_EQ(gen__2d_query(id, 1, 0, 1, 0, 1, &list), E_OK); /* cells of 65,536 */
    EXPECT_EQ(std::vector<int>(list.ind, list.ind + list.num), std::vector<int>{0});
    ASSERT_EQ(gen__2d_query(id, 0, 5, 0, 5, 1, &list), E_OK);
    EXPECT_EQ(std::vector<int>(list.ind, list.ind + list.num), std::vector<int>{1});
    gen__2d_free(id);
    int aid = -5;
    ASSERT_EQ(mat__fill_arcs_index(&fl, &aid), E_OK);
    ASSERT_EQ(gen__2d_query(aid, 10, 10, 10, 10, 1, &list), E_OK); /* inside the quarter circle's box */
    EXPECT_EQ(list.num, 1);
    ASSERT_EQ(gen__2d_query(aid, -5, -5, -3, -3, 1, &list), E_OK);
    EXPECT_EQ(list.num, 0);
    gen__2d_free(aid);
    gen__sort_ind_list_free(&list);
    log_capture cap;
    EXPECT_EQ(mat__fill_lines_index(nullptr, &id), 22001);
    EXPECT_EQ(mat__fill_arcs_index(nullptr, &id), 22001);
}

TEST_F(FillScan, curve_check_refuses_a_centre_off_by_three_units)
{
    struct {
        int cx;
        int status;
    } cases[] = {{0, 0}, {1, 0}, {5, 22001}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cx);
        mat_cont_struc e[3] = {};
        C_SET_TYPE(&e[0], MAT_CONT_TYPE_SEG);
        e[0].e.seg.ps = {0, 0};
        e[0].e.seg.pe = {0, 100000};
        C_SET_TYPE(&e[1], MAT_CONT_TYPE_CURVE);
        e[1].e.curve.ps = {0, 100000};
        e[1].e.curve.pe = {100000, 0};
        e[1].e.curve.pc = {c.cx, 0};
        e[1].e.curve.flags = MAT_CURVE_CW;
        C_SET_TYPE(&e[2], MAT_CONT_TYPE_SEG);
        e[2].e.seg.ps = {100000, 0};
        e[2].e.seg.pe = {0, 0};
        mat_poly_struc *p = nullptr;
        ASSERT_EQ(mat__poly_alloc(5, &p, __FILE__, __LINE__), E_OK);
        ASSERT_EQ(mat__poly_add_edges(&p, e, 3), E_OK);
        p[0].e.poly.flags |= MAT_POLY_CHECKED;
        p[MAT_CONT_POLY_HDR_NUM + 1].e.curve.pc = {c.cx, 0}; /* as it was stored */
        log_capture cap;
        EXPECT_EQ(mat__fill_curve_check(p), c.status);
        EXPECT_EQ(g_log.find("((((double)(((((mat_cont_struc *) (edge))->e.curve).pc).x)-dcurve.pc.x)>0 ?") !=
                      std::string::npos,
                  c.status != 0)
            << g_log;
        mat__poly_free(p);
    }
}

/* The cancel flag of the progress frames ends the partition with 22004; in a
 * child process, because the progress callback is installed once. */
int scan_cancel_cb(const char *, int, int, double, double, const char *, int, int, int, int *stop)
{
    if (stop)
        *stop = 1;
    return E_OK;
}

void cancel_child()
{
    gen__com_progress_init(scan_cancel_cb, 0, 0, 1, 1e-9, 100);
    fill_setup setup;
    mat__fill_setup_init(&setup, 0);
    mat_fill_cur_setup = &setup;
    fill_lines fl;
    mat__fill_lines_init(&fl, 100);
    int st = mat__fill_scan(demo_contour(), &fl);
    std::exit(st == 22004 ? 0 : 3);
}

TEST(mat_fill_scan, cancel_ends_the_partition)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(cancel_child(), ::testing::ExitedWithCode(0), "");
}

} // namespace
