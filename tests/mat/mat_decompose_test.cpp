/* Tests of the decomposition of a contour with holes into hole-free polygons:
 * the entry points, the driver's choices (direct, subdivided, turned), the
 * clean-up and overlap stages and the horizontal-cut tracing. */
#include "mat.h"

#include "mat_contour_check.h"
#include "mat_log_capture.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

mat_poly_struc *decompose_square_poly(int x, int y, int w, int h, bool island)
{
    if (island)
        return fx_poly(fx_segs({{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}}));
    return fx_poly(fx_segs({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}));
}

/* An island 300 x 300 with a centred 100 x 100 hole. */
mat_cont_struc *decompose_square_with_hole()
{
    return fx_cont({decompose_square_poly(0, 0, 300, 300, true), decompose_square_poly(100, 100, 100, 100, false)});
}

/* A regular polygon of n edges (a single island). */
mat_cont_struc *decompose_ngon(int n, double r)
{
    std::vector<std::pair<int, int>> pts;
    for (int k = 0; k < n; k++) {
        double a = -2 * M_PI * k / n;
        pts.push_back({(int)std::lround(r * std::cos(a)), (int)std::lround(r * std::sin(a))});
    }
    return fx_cont({fx_poly(fx_segs(pts))});
}

/* Frees a result list with its polygons (an empty one has no array). */
void list_free(poly_list *list)
{
    if (list->polys != nullptr)
        mat__poly_list_free(list, 1);
}

double list_area(const poly_list &list)
{
    double sum = 0;
    for (int k = 0; k < list.num; k++) {
        double a = 0;
        EXPECT_EQ(mat__poly_area(list.polys[k], &a), E_OK);
        sum += a;
    }
    return sum;
}

double decompose_cont_area(mat_cont_struc *cont)
{
    double a = 0;
    EXPECT_EQ(mat__cont_area(cont, &a), E_OK);
    return std::fabs(a);
}

/* Every entry a checked island without holes. */
void expect_islands(const poly_list &list)
{
    for (int k = 0; k < list.num; k++) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(C_LEGAL_POLY(list.polys[k]));
        EXPECT_TRUE(C_POLY_CHECKED(list.polys[k]));
        EXPECT_TRUE(C_POLY_ISLAND(list.polys[k]));
        EXPECT_TRUE(mat_check_poly(list.polys[k], k));
    }
}

/* The test hook: counts events and fails trials as told. */
struct hook_state {
    int subdivisions = 0;
    int trials = 0;
    int fail_angle = -1;       /* fail this angle only */
    int fail_all_status = 0;   /* fail every trial with this status */
    int fail_nrec = -1;        /* ...only islands of this record count (-1 any) */
};
hook_state g_hook;

int test_hook(int event, int value, const mat_cont_struc *island)
{
    if (event == DEC_EVENT_SUBDIVIDE) {
        g_hook.subdivisions++;
        return E_OK;
    }
    g_hook.trials++;
    if (g_hook.fail_angle >= 0 && value == g_hook.fail_angle)
        return DEC_STATUS_ARG;
    if (g_hook.fail_all_status != 0) {
        int nrec = 0;
        mat__cont_nrec(island, &nrec);
        if (g_hook.fail_nrec < 0 || nrec == g_hook.fail_nrec)
            return g_hook.fail_all_status;
    }
    return E_OK;
}

/* Installs the hook for one test and takes it away again. */
struct hook_guard {
    mat_decompose_hook_rtn old;
    hook_guard()
    {
        g_hook = hook_state();
        old = mat__decompose_hook_set(test_hook);
    }
    ~hook_guard() { mat__decompose_hook_set(old); }
};

}  // namespace

TEST(mat_decompose, square_with_hole_gives_four_pieces_of_its_area)
{
    struct {
        const char *id;
        int (*run)(mat_cont_struc *, poly_list *);
        int pieces;
    } cases[] = {
        {"horizontal cuts", [](mat_cont_struc *c, poly_list *l) { return mat__decompose_cont(c, 0, 0, l); }, 4},
        {"through the contour graph", [](mat_cont_struc *c, poly_list *l) { return mat__decompose_dcont(c, -1, l); },
         -1},
        {"holes only", [](mat_cont_struc *c, poly_list *l) { return mat__decompose_holes(c, 0, 0, l); }, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = decompose_square_with_hole();
        poly_list list{};
        ASSERT_EQ(c.run(cont, &list), E_OK);
        if (c.pieces >= 0)
            EXPECT_EQ(list.num, c.pieces);
        EXPECT_GE(list.num, 2);
        expect_islands(list);
        EXPECT_NEAR(list_area(list), decompose_cont_area(cont), 1e-6);
        list_free(&list);
        mat__cont_free(cont);
    }
}

TEST(mat_decompose, refused_and_empty_inputs)
{
    log_capture log;
    mat_cont_struc *cont = decompose_square_with_hole();
    poly_list list{};
    mat_poly_struc *extra = decompose_square_poly(0, 0, 10, 10, true);
    ASSERT_EQ(mat__poly_list_add(&list, extra), E_OK);
    EXPECT_EQ(mat__decompose_cont(cont, 0, 0, &list), DEC_STATUS_ARG);
    EXPECT_EQ(list.num, 1);
    list_free(&list);
    EXPECT_EQ(mat__decompose_cont(nullptr, 0, 0, &list), DEC_STATUS_ARG);
    EXPECT_EQ(mat__decompose_cont(cont, 0, 0, nullptr), DEC_STATUS_ARG);
    mat__cont_free(cont);

    mat_cont_struc *empty = nullptr;
    ASSERT_EQ(mat__cont_alloc(2, &empty, __FILE__, __LINE__), E_OK);
    dec_setup setup;
    mat__decompose_setup_init(&setup);
    poly_list out{};
    EXPECT_EQ(mat__decompose_island(empty, 400, -1, 0, 2, 0, &setup, &out), E_OK);
    EXPECT_EQ(out.num, 0);
    EXPECT_EQ(mat__decompose_cont(empty, 0, 0, &out), E_OK);
    EXPECT_EQ(out.num, 0);
    mat__cont_free(empty);
}

TEST(mat_decompose, record_threshold_chooses_subdivision)
{
    mat_cont_struc *probe = decompose_ngon(8, 100000);
    int nrec8 = 0;
    ASSERT_EQ(mat__cont_nrec(probe, &nrec8), E_OK);
    mat__cont_free(probe);
    struct {
        const char *id;
        int nrec;
        bool subdivided;
    } cases[] = {{"4999 records decomposed directly", 4999, false}, {"5000 records subdivided", 5000, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = decompose_ngon(8 + c.nrec - nrec8, 2000000);
        int nrec = 0;
        ASSERT_EQ(mat__cont_nrec(cont, &nrec), E_OK);
        ASSERT_EQ(nrec, c.nrec);
        hook_guard guard;
        g_hook.fail_all_status = DEC_STATUS_ALLOC; /* no real work: every trial fails at once */
        poly_list list{};
        log_capture log;
        EXPECT_EQ(mat__decompose_cont(cont, 0, 0, &list), DEC_STATUS_ALLOC);
        EXPECT_EQ(g_hook.subdivisions > 0, c.subdivided);
        EXPECT_EQ(list.num, 0);
        mat__cont_free(cont);
    }
}

TEST(mat_decompose, failed_direct_decomposition_subdivides_above_twelve_records)
{
    struct {
        const char *id;
        int edges;
        bool subdivided;
    } cases[] = {{"small island", 0, false}, {"one record more", 1, true}};
    mat_cont_struc *probe = decompose_ngon(8, 100000);
    int nrec8 = 0;
    ASSERT_EQ(mat__cont_nrec(probe, &nrec8), E_OK);
    mat__cont_free(probe);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int n = 8 + (12 - nrec8) + c.edges;
        mat_cont_struc *cont = decompose_ngon(n, 100000);
        int nrec = 0;
        ASSERT_EQ(mat__cont_nrec(cont, &nrec), E_OK);
        ASSERT_EQ(nrec, 12 + c.edges);
        hook_guard guard;
        g_hook.fail_all_status = DEC_STATUS_ARG;
        poly_list list{};
        log_capture log;
        EXPECT_EQ(mat__decompose_cont(cont, 0, 0, &list), DEC_STATUS_ARG);
        EXPECT_EQ(g_hook.subdivisions > 0, c.subdivided);
        if (!c.subdivided)
            EXPECT_EQ(g_hook.trials, 8);
        mat__cont_free(cont);
    }
}

/* A bar 30,000 wide whose left side is a saw of 100 teeth one unit deep:
 * the first column of every subdivision holds the whole saw, hundreds of
 * records, so no column becomes small enough to end the subdivision before
 * the columns are a few units wide. With every trial failing, the nested
 * subdivisions stop at their depth bound with 920001 instead. */
TEST(mat_decompose, subdivisions_that_never_shrink_stop_at_their_depth_bound)
{
    std::vector<std::pair<int, int>> pts = {{0, 0}};
    for (int y = 50; y < 10000; y += 100) {
        pts.push_back({1, y});
        pts.push_back({0, y + 50});
    }
    pts.push_back({0, 10000});
    pts.push_back({30000, 10000});
    pts.push_back({30000, 0});
    mat_cont_struc *cont = fx_cont({fx_poly(fx_segs(pts))});
    int nrec = 0;
    ASSERT_EQ(mat__cont_nrec(cont, &nrec), E_OK);
    ASSERT_LT(nrec, 5000) << "tried directly first";
    hook_guard guard;
    g_hook.fail_all_status = DEC_STATUS_ARG;
    poly_list list{};
    log_capture log;
    EXPECT_EQ(mat__decompose_cont(cont, 0, 0, &list), DEC_STATUS_ARG);
    EXPECT_EQ(g_hook.subdivisions, 7) << "six nested subdivisions, the seventh refused";
    EXPECT_NE(g_log.find("dec_depth"), std::string::npos) << g_log;
    EXPECT_EQ(list.num, 0);
    list_free(&list);
    mat__cont_free(cont);
}

TEST(mat_decompose, turned_trial_gives_pieces_in_the_input_orientation)
{
    mat_cont_struc *cont = fx_cont({decompose_square_poly(0, 0, 300, 200, true), decompose_square_poly(100, 50, 100, 100, false)});
    hook_guard guard;
    g_hook.fail_angle = 0;
    poly_list list{};
    ASSERT_EQ(mat__decompose_cont(cont, 0, 0, &list), E_OK);
    EXPECT_EQ(g_hook.trials, 2);
    /* the failed trial at 0 had already listed its four pieces: gone again */
    EXPECT_EQ(list.num, 4);
    expect_islands(list);
    EXPECT_NEAR(list_area(list), decompose_cont_area(cont), 4 * 4 * 300);
    /* turned back: every piece inside the input's box (two rotations of rounding) */
    for (int k = 0; k < list.num; k++) {
        mat_limits_struc l = C_POLY_LIMITS(list.polys[k]);
        EXPECT_GE(l.x_min, -2);
        EXPECT_LE(l.x_max, 302);
        EXPECT_GE(l.y_min, -2);
        EXPECT_LE(l.y_max, 202);
    }
    /* cut vertically in the turned frame: two pieces span the full height */
    int full_height = 0;
    for (int k = 0; k < list.num; k++) {
        mat_limits_struc l = C_POLY_LIMITS(list.polys[k]);
        if (l.y_max - l.y_min >= 198)
            full_height++;
    }
    EXPECT_EQ(full_height, 2);
    list_free(&list);
    mat__cont_free(cont);
}

TEST(mat_decompose, methods_of_max_edges)
{
    mat_cont_struc *cont = decompose_square_with_hole();
    poly_list l3{}, l7{}, l4{};
    ASSERT_EQ(mat__decompose_max_edges(cont, -1, 3, &l3), E_OK);
    ASSERT_EQ(mat__decompose_max_edges(cont, -1, 7, &l7), E_OK);
    EXPECT_EQ(l7.num, l3.num);
    EXPECT_NEAR(list_area(l7), decompose_cont_area(cont), 1e-6);
    ASSERT_EQ(mat__decompose_max_edges(cont, -1, 4, &l4), E_OK);
    EXPECT_EQ(l4.num, 0);
    list_free(&l3);
    list_free(&l7);
    list_free(&l4);
    mat__cont_free(cont);
}

TEST(mat_decompose, clean_up_in_holes_only_mode)
{
    struct {
        const char *id;
        std::vector<std::pair<int, int>> pts;
        int kept;
    } cases[] = {
        {"100 high is dropped", {{0, 0}, {0, 100}, {1000, 100}, {1000, 0}}, 0},
        {"101 high is kept", {{0, 0}, {0, 101}, {1000, 101}, {1000, 0}}, 1},
        {"a slit of two segments is dropped", {{0, 0}, {0, 500}}, 0},
        {"a figure eight gives two islands", {{0, 0}, {0, 100000}, {100000, 0}, {100000, 100000}}, 2},
    };
    dec_setup setup;
    mat__decompose_setup_init(&setup);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        poly_list list{};
        mat_poly_struc *p = fx_poly(fx_segs(c.pts));
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(mat__poly_list_add(&list, p), E_OK);
        ASSERT_EQ(mat__decompose_clean_list(&list, 400, -1, 1, 1, 0, &setup), E_OK);
        EXPECT_EQ(list.num, c.kept);
        list_free(&list);
    }
    /* not in holes-only mode nothing changes */
    poly_list list{};
    ASSERT_EQ(mat__poly_list_add(&list, fx_poly(fx_segs({{0, 0}, {0, 50}, {1000, 50}, {1000, 0}}))), E_OK);
    ASSERT_EQ(mat__decompose_clean_list(&list, 400, -1, 0, 2, 0, &setup), E_OK);
    EXPECT_EQ(list.num, 1);
    list_free(&list);
}

TEST(mat_decompose, overlap_stage_grows_each_piece_within_the_whole)
{
    /* Each piece comes back as the part of the whole within half the overlap
     * of it: its box and area tell a grown piece from one handed back as it
     * was. */
    struct box {
        int x, y, w, h;
    };
    struct piece {
        int x_min, y_min, x_max, y_max;
        double area;
    };
    struct {
        const char *id;
        std::vector<box> islands, holes;
        int overlap;
        std::vector<box> pieces;
        std::vector<piece> want;
    } cases[] = {
        {"400 x 400 disappears",
         {{-5000, 0, 10000, 5000}},
         {},
         200,
         {{0, 0, 400, 400}, {2000, 0, 2000, 2000}},
         {{1900, 0, 4100, 2100, 2200.0 * 2100}}},
        {"401 x 10 is processed",
         {{-5000, 0, 10000, 5000}},
         {},
         200,
         {{0, 0, 401, 10}, {2000, 0, 2000, 2000}},
         {{-100, 0, 501, 110, 601.0 * 110}, {1900, 0, 4100, 2100, 2200.0 * 2100}}},
        /* grown by 200 the first piece also reaches a strip of the right
         * block: only the larger part, in its own block, is kept */
        {"two parts reached keep the larger",
         {{0, 0, 1000, 1000}, {1150, 0, 1850, 1000}},
         {},
         400,
         {{500, 0, 500, 1000}, {2000, 0, 1000, 1000}},
         {{300, 0, 1000, 1000, 700.0 * 1000}, {1800, 0, 3000, 1000, 1200.0 * 1000}}},
        /* grown by 500 the first piece would enclose the 300 x 300 hole: by
         * 250 it only bites into it */
        {"an enclosed hole halves the growth",
         {{0, 0, 10000, 5000}},
         {{1100, 1100, 300, 300}},
         1000,
         {{0, 0, 1100, 5000}, {5000, 0, 5000, 5000}},
         {{0, 0, 1350, 5000, 1350.0 * 5000 - 250.0 * 300}, {4500, 0, 10000, 5000, 5500.0 * 5000}}},
    };
    dec_setup setup;
    mat__decompose_setup_init(&setup);
    setup.cont_tol = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<mat_poly_struc *> polys;
        for (const box &b : c.islands)
            polys.push_back(decompose_square_poly(b.x, b.y, b.w, b.h, true));
        for (const box &b : c.holes)
            polys.push_back(decompose_square_poly(b.x, b.y, b.w, b.h, false));
        mat_cont_struc *whole = fx_cont(polys);
        poly_list list{};
        for (const box &b : c.pieces)
            ASSERT_EQ(mat__poly_list_add(&list, decompose_square_poly(b.x, b.y, b.w, b.h, true)), E_OK);
        ASSERT_EQ(mat__decompose_overlap_polys(whole, c.overlap, &setup, &list), E_OK);
        ASSERT_EQ(list.num, (int)c.want.size());
        expect_islands(list);
        for (int k = 0; k < list.num; k++) {
            SCOPED_TRACE(k);
            const mat_limits_struc l = C_POLY_LIMITS(list.polys[k]);
            EXPECT_EQ(l.x_min, c.want[k].x_min);
            EXPECT_EQ(l.y_min, c.want[k].y_min);
            EXPECT_EQ(l.x_max, c.want[k].x_max);
            EXPECT_EQ(l.y_max, c.want[k].y_max);
            double a = 0;
            EXPECT_EQ(mat__poly_area(list.polys[k], &a), E_OK);
            EXPECT_NEAR(a, c.want[k].area, 1e-6);
        }
        list_free(&list);
        mat__cont_free(whole);
    }
}

TEST(mat_decompose, traced_faces_below_the_height_limit_are_dropped)
{
    struct {
        const char *id;
        int h;
        bool holes_only;
        int pieces;
    } cases[] = {
        {"10 high dropped", 10, false, 0},
        {"11 high kept", 11, false, 1},
        {"100 high dropped in holes-only mode", 100, true, 0},
        {"101 high kept in holes-only mode", 101, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = fx_cont({decompose_square_poly(0, 0, 1000, c.h, true)});
        poly_list list{};
        int st = c.holes_only ? mat__decompose_holes(cont, 0, 0, &list) : mat__decompose_cont(cont, 0, 0, &list);
        ASSERT_EQ(st, E_OK);
        EXPECT_EQ(list.num, c.pieces);
        list_free(&list);
        mat__cont_free(cont);
    }
}

TEST(mat_decompose, seam_lines_one_per_cut)
{
    /* method 4 traces no faces: the list holds only the seam lines' outlines;
     * all vertices cut, each of the hole's four corners once, outward */
    struct {
        const char *id;
        int seam_width;
        int lines;
    } cases[] = {{"no seam width, no lines", 0, 0}, {"seam width 1", 1, 4}, {"seam width 20", 20, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = decompose_square_with_hole();
        dec_setup setup;
        mat__decompose_setup_init(&setup);
        setup.cont_tol = 0;
        setup.seam_width = c.seam_width;
        poly_list list{};
        ASSERT_EQ(mat__decompose_run(cont, 0, 0, 0, -1, 0, 4, 0, &setup, &list), E_OK);
        EXPECT_EQ(list.num, c.lines);
        for (int k = 0; k < list.num; k++) {
            mat_limits_struc l;
            mat__cont_limits(list.polys[k], &l);
            EXPECT_LE(l.y_max - l.y_min, 2 * c.seam_width + 2); /* a horizontal line */
        }
        list_free(&list);
        mat__cont_free(cont);
    }
}

namespace {

int decompose_cancel_cb(const char *name, int, int, double, double, const char *, int, int, int, int *stop)
{
    if (stop && std::string(name) == "Decompose ...")
        *stop = 1;
    return 0;
}

void decompose_cancel_child()
{
    gen__com_progress_init(decompose_cancel_cb, 0, 0, 1, 1e-9, 100);
    mat_cont_struc *cont = decompose_square_with_hole();
    poly_list list{};
    int st = mat__decompose_cont(cont, 0, 0, &list);
    std::exit(st == DEC_STATUS_CANCEL ? 0 : 1);
}

}  // namespace

TEST(mat_decompose, cancel_answers_920003)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(decompose_cancel_child(), ::testing::ExitedWithCode(0), "");
}

TEST(mat_decompose, arc_ends_a_little_off_the_vertical_move_the_centre_under_them)
{
    /* A half disc right of x = 0 whose arc runs from (0, 1000) to (0, -1000)
     * about a centre c units to the right, with a square hole: an arc end
     * less than 50 units off the vertical through the centre slides the
     * centre along the chord's bisector until it stands under the end, so
     * the quarter turn falls on the end; farther off the arc is kept. */
    struct {
        const char *id;
        int c;
        int centre_x;
    } cases[] = {
        {"centre under the ends", 0, 0},
        {"10 units off", 10, 0},
        {"49 units off", 49, 0},
        {"50 units off: kept", 50, 50},
        {"60 units off: kept", 60, 60},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = fx_cont({fx_poly({fx_seg(0, -1000), fx_seg(0, 1000), fx_curve(0, 1000, c.c, 0, true)}),
                                        decompose_square_poly(300, -100, 200, 200, false)});
        ASSERT_TRUE(mat_valid_contour(cont));
        poly_list list{};
        ASSERT_EQ(mat__decompose_cont(cont, 0, 0, &list), E_OK);
        expect_islands(list);
        /* a moved centre moves the arc by as much */
        EXPECT_NEAR(list_area(list), decompose_cont_area(cont), (std::abs(c.c - c.centre_x) + 4) * 3200.0);
        int curves = 0;
        for (int k = 0; k < list.num; k++) {
            for (int j = 0; j < C_POLY_NEDGE(list.polys[k]); j++) {
                const mat_cont_struc *e = &list.polys[k][MAT_CONT_POLY_HDR_NUM + j];
                if (C_TYPE(e) != MAT_CONT_TYPE_CURVE)
                    continue;
                curves++;
                EXPECT_EQ(e->e.curve.pc.x, c.centre_x);
                EXPECT_EQ(e->e.curve.pc.y, 0);
            }
        }
        EXPECT_GT(curves, 0);
        list_free(&list);
        mat__cont_free(cont);
    }
}
