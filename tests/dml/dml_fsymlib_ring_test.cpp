/* Donut builders and the ring workers: outlines (islands, holes, extent), the
 * features drawn on a symbol layer, cuts at equal angles, and the refusals. */
#include "dml_fsymlib_ring_fixture.h"

#include <gtest/gtest.h>

#include <string>

/* ---- Donut outlines: one island with one hole, of the record's extent ---- */

namespace {

struct donut_case {
    const char *id;
    dml_fsymlib_build_rtn rtn;
    sym_struc rec;
    int x_max, y_max;         /* outline limits, symmetric about the origin (units) */
    int hole_x, hole_y;       /* a point just inside the hole (mils, first quadrant) */
    int num_f;                /* features drawn in features mode */
    int f_type;               /* type of the first feature */
};

struct refusal_case {
    const char *id;
    dml_fsymlib_build_rtn rtn;
    sym_struc rec;
    int mode;
    int status;
    const char *report; /* INTERNAL text expected, or nullptr for none */
};

struct rect_cut_case {
    const char *id;
    int num_spokes, dir;
    int status, islands;
    const char *report; /* INTERNAL text, or nullptr: no INTERNAL report */
    double in_x, in_y;  /* a ring point that the cuts remove (mils), or 0, 0 */
};

} // namespace

TEST_F(DmlRing, donut_outlines_and_features)
{
    const donut_case cases[] = {
        {"donut_r", dml__fsymlib_build_donut, ring_rec(DML_FSYMLIB_TYPE_DONUT_R, {40 * MIL, 20 * MIL}), 20 * MIL,
         20 * MIL, 6, 6, 1, DML_F_TYPE_ARC},
        {"donut_s", dml__fsymlib_build_donut, ring_rec(DML_FSYMLIB_TYPE_DONUT_S, {40 * MIL, 20 * MIL}), 20 * MIL,
         20 * MIL, 9, 9, 4, DML_F_TYPE_LINE},
        {"donut_sr", dml__fsymlib_build_donut_sr, ring_rec(DML_FSYMLIB_TYPE_DONUT_SR, {40 * MIL, 20 * MIL}),
         20 * MIL, 20 * MIL, 6, 6, 1, DML_F_TYPE_SURFACE},
        {"donut_rs", dml__fsymlib_build_donut_rs,
         ring_rec(DML_FSYMLIB_TYPE_DONUT_RS, {40 * MIL, 20 * MIL, 5 * MIL, 0, 0, 0, 0}), 20 * MIL, 20 * MIL, 9, 5, 1,
         DML_F_TYPE_SURFACE},
        {"donut_rc", dml__fsymlib_build_donut_rc, ring_rec(DML_FSYMLIB_TYPE_DONUT_RC, {60 * MIL, 40 * MIL, 10 * MIL}),
         30 * MIL, 20 * MIL, 19, 9, 1, DML_F_TYPE_SURFACE},
        {"donut_rrc", dml__fsymlib_build_donut_rrc,
         ring_rec(DML_FSYMLIB_TYPE_DONUT_RRC, {60 * MIL, 40 * MIL, 10 * MIL, 5 * MIL, 1, 0, 0, 0}), 30 * MIL,
         20 * MIL, 19, 9, 1, DML_F_TYPE_SURFACE},
        {"donut_o", dml__fsymlib_build_donut_o, ring_rec(DML_FSYMLIB_TYPE_DONUT_O, {60 * MIL, 20 * MIL, 5 * MIL}),
         30 * MIL, 10 * MIL, 22, 3, 1, DML_F_TYPE_SURFACE},
    };
    for (const donut_case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(outline(c.rtn, c.rec), E_OK);
        EXPECT_EQ(islands(), 1);
        EXPECT_EQ(holes(), 1);
        mat_limits_struc l = limits();
        EXPECT_NEAR(l.x_max, c.x_max, 2);
        EXPECT_NEAR(l.x_min, -c.x_max, 2);
        EXPECT_NEAR(l.y_max, c.y_max, 2);
        EXPECT_NEAR(l.y_min, -c.y_max, 2);
        EXPECT_FALSE(inside(c.hole_x, c.hole_y));
        EXPECT_FALSE(inside(0, 0));

        clear_lyr();
        ASSERT_EQ(c.rtn(sym_lyr, &c.rec, DML_FSYMLIB_MODE_FEATURES, nullptr), E_OK);
        ASSERT_EQ(num_f(), c.num_f);
        EXPECT_EQ(F_TYPE(slot(sym_lyr, 0)), c.f_type);
        EXPECT_EQ(act_gap(), 0);
    }
}

/* DONUT_R is one full circle on the centre line; DONUT_S four square lines of
 * the ring's width on the centre square, its hole a square of side inner. */
TEST_F(DmlRing, donut_r_and_s_features)
{
    sym_struc r = ring_rec(DML_FSYMLIB_TYPE_DONUT_R, {40 * MIL, 20 * MIL});
    ASSERT_EQ(dml__fsymlib_build_donut(sym_lyr, &r, DML_FSYMLIB_MODE_FEATURES, nullptr), E_OK);
    dml_f_struc *a = slot(sym_lyr, 0);
    EXPECT_EQ(F_SYM_TYPE(a), DML_F_SYM_ROUND);
    EXPECT_EQ(a->sym, 10 * MIL);
    EXPECT_EQ(F_ARC_CW(a), 1);
    EXPECT_EQ(a->f.arc.xs, 15 * MIL);
    EXPECT_EQ(a->f.arc.ys, 0);
    EXPECT_EQ(a->f.arc.xe, 15 * MIL);
    EXPECT_EQ(a->f.arc.xc, 0);
    EXPECT_EQ(a->f.arc.yc, 0);

    clear_lyr();
    sym_struc s = ring_rec(DML_FSYMLIB_TYPE_DONUT_S, {40 * MIL, 20 * MIL});
    ASSERT_EQ(dml__fsymlib_build_donut(sym_lyr, &s, DML_FSYMLIB_MODE_FEATURES, nullptr), E_OK);
    const int c = 15 * MIL;
    const int ends[4][4] = {{-c, -c, -c, c}, {-c, c, c, c}, {c, c, c, -c}, {c, -c, -c, -c}};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        dml_f_struc *f = slot(sym_lyr, i);
        EXPECT_EQ(F_SYM_TYPE(f), DML_F_SYM_SQUARE);
        EXPECT_EQ(f->sym, 10 * MIL);
        EXPECT_EQ(f->f.line.xs, ends[i][0]);
        EXPECT_EQ(f->f.line.ys, ends[i][1]);
        EXPECT_EQ(f->f.line.xe, ends[i][2]);
        EXPECT_EQ(f->f.line.ye, ends[i][3]);
    }

    ASSERT_EQ(outline(dml__fsymlib_build_donut, s), E_OK);
    EXPECT_TRUE(inside(10.5, 0));
    EXPECT_FALSE(inside(9.5, 9.5));
    EXPECT_TRUE(inside(10.5, 10.5));
}

/* Corner 1 flagged sharp keeps the upper right corner square on both the
 * outline and the hole; the other corners are rounded. */
TEST_F(DmlRing, rounded_ring_corners)
{
    sym_struc s = ring_rec(DML_FSYMLIB_TYPE_DONUT_RRC, {60 * MIL, 40 * MIL, 10 * MIL, 5 * MIL, 1, 0, 0, 0});
    ASSERT_EQ(outline(dml__fsymlib_build_donut_rrc, s), E_OK);
    EXPECT_TRUE(inside(29.5, 19.5));
    EXPECT_FALSE(inside(-29.5, 19.5));
    EXPECT_FALSE(inside(-29.5, -19.5));
    EXPECT_FALSE(inside(29.5, -19.5));
    /* the hole's upper right corner is square too */
    EXPECT_FALSE(inside(19.5, 9.5));

    /* a radius of half the side leaves no side stroke: the corner arcs alone make the ring */
    sym_struc rs = ring_rec(DML_FSYMLIB_TYPE_DONUT_RS, {40 * MIL, 20 * MIL, 20 * MIL, 0, 0, 0, 0});
    ASSERT_EQ(outline(dml__fsymlib_build_donut_rs, rs), E_OK);
    EXPECT_EQ(islands(), 1);
    EXPECT_EQ(holes(), 1);
    EXPECT_TRUE(inside(0, 15));
    EXPECT_FALSE(inside(14.5, 14.5));
}

/* ---- Refusals of the donut builders and ring workers ---- */

TEST_F(DmlRing, donut_refusals)
{
    const refusal_case cases[] = {
        {"donut of another family", dml__fsymlib_build_donut, ring_rec(DML_FSYMLIB_TYPE_DONUT_SR, {40 * MIL, 20 * MIL}),
         1, 42001,
         "(L_PTR (struc) && (struc->type == DML_FSYMLIB_TYPE_DONUT_R || struc->type == DML_FSYMLIB_TYPE_DONUT_S)) at "
         "src/dml/dml_fsymlib_ring.cpp"},
        {"donut_sr of another family", dml__fsymlib_build_donut_sr,
         ring_rec(DML_FSYMLIB_TYPE_DONUT_R, {40 * MIL, 20 * MIL}), 1, 42001,
         "(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_DONUT_SR) at "},
        {"line width half the smaller side", dml__fsymlib_build_donut_rc,
         ring_rec(DML_FSYMLIB_TYPE_DONUT_RC, {60 * MIL, 40 * MIL, 20 * MIL}), 1, 42001,
         "(MIN(width, height) > 2*air_gap && num_spokes <= 4) at "},
        {"oval line width half the smaller side", dml__fsymlib_build_donut_o,
         ring_rec(DML_FSYMLIB_TYPE_DONUT_O, {60 * MIL, 20 * MIL, 10 * MIL}), 1, 42001,
         "(MIN(width, height) > 2*air_gap) at "},
        {"radius above half the side", dml__fsymlib_build_donut_rrc,
         ring_rec(DML_FSYMLIB_TYPE_DONUT_RRC, {60 * MIL, 40 * MIL, 5 * MIL, 21 * MIL, 0, 0, 0, 0}), 1, 42001,
         "(MIN(width, height) >= 2*r) at "},
        {"square ring with no hole", dml__fsymlib_build_donut_sr,
         ring_rec(DML_FSYMLIB_TYPE_DONUT_SR, {40 * MIL, 0}), 1, 42001, "(irad > 0 && orad > 0) at "},
    };
    for (const refusal_case &c : cases) {
        SCOPED_TRACE(c.id);
        drop();
        report_capture cap;
        EXPECT_EQ(c.rtn(-1, &c.rec, c.mode, &cont), c.status);
        EXPECT_EQ(cont, nullptr);
        EXPECT_TRUE(cap.has(std::string("INTERNAL|") + c.report)) << cap.all();
    }

    /* contour mode needs somewhere to put the contour */
    sym_struc r = ring_rec(DML_FSYMLIB_TYPE_DONUT_O, {60 * MIL, 20 * MIL, 5 * MIL});
    report_capture cap;
    EXPECT_EQ(dml__fsymlib_build_donut_o(-1, &r, DML_FSYMLIB_MODE_CONT, nullptr), 42001);
    EXPECT_TRUE(cap.has("INTERNAL|(L_PTR(cont_p)) at ")) << cap.all();
}

/* ---- The rectangular ring cut at multiples of 45 degrees ---- */

TEST_F(DmlRing, rect_ring_cuts)
{
    const rect_cut_case cases[] = {
        {"4 cuts at the corners", 4, 45, E_OK, 4, nullptr, 29, 19},
        {"4 cuts at the sides' middles", 4, 0, E_OK, 4, nullptr, 29, 0},
        {"2 cuts left and right", 2, 0, E_OK, 2, nullptr, -29, 0},
        {"1 cut at the upper left corner", 1, 135, E_OK, 1, nullptr, -29, 19},
        {"a first cut at 450 degrees", 1, 450, 42001, 0, "((spoke_ang / 90) <= 3) at ", 0, 0},
        {"a first cut at 405 degrees", 1, 405, 42001, 0, "((spoke_ang / 45) <= 7) at ", 0, 0},
        {"5 cuts", 5, 0, 42001, 0, "(MIN(width, height) > 2*air_gap && num_spokes <= 4) at ", 0, 0},
        {"3 cuts leave the multiples of 45", 3, 0, 42003, 0, nullptr, 0, 0},
        {"a cut at 30 degrees", 1, 30, 42003, 0, nullptr, 0, 0},
    };
    for (const rect_cut_case &c : cases) {
        SCOPED_TRACE(c.id);
        drop();
        report_capture cap;
        int st = dml__fsymlib_rect_ring_do(-1, DML_FSYMLIB_MODE_CONT, &cont, 60 * MIL, 40 * MIL, 2 * MIL,
                                           c.num_spokes, 4 * MIL, c.dir);
        ASSERT_EQ(st, c.status) << cap.all();
        if (c.report)
            EXPECT_TRUE(cap.has(std::string("INTERNAL|") + c.report)) << cap.all();
        else
            EXPECT_FALSE(cap.has("INTERNAL|")) << cap.all();
        if (st != E_OK) {
            EXPECT_EQ(cont, nullptr);
            continue;
        }
        EXPECT_EQ(islands(), c.islands);
        EXPECT_EQ(holes(), 0);
        EXPECT_FALSE(inside(c.in_x, c.in_y));
    }
}

/* Features mode of the rectangular ring: one surface, and the gap recorded. */
TEST_F(DmlRing, rect_ring_features_record_the_gap)
{
    ASSERT_EQ(dml__fsymlib_rect_ring_do(sym_lyr, DML_FSYMLIB_MODE_FEATURES, nullptr, 60 * MIL, 40 * MIL, 2 * MIL, 4,
                                        4 * MIL, 45),
              E_OK);
    ASSERT_EQ(num_f(), 1);
    EXPECT_EQ(F_TYPE(slot(sym_lyr, 0)), DML_F_TYPE_SURFACE);
    EXPECT_EQ(act_gap(), 4 * MIL);
}

/* ---- Cuts through the rounded, oval and square rings ---- */

TEST_F(DmlRing, cut_rings_fall_into_pieces)
{
    const int32_t no_sharp[4] = {0, 0, 0, 0};
    struct {
        const char *id;
        int n;
        int status;
    } cases[] = {{"rrect 4", 4, E_OK}, {"rrect 3", 3, E_OK}, {"rrect 1", 1, E_OK}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        drop();
        ASSERT_EQ(dml__fsymlib_rrect_ring_do(-1, DML_FSYMLIB_MODE_CONT, &cont, 60 * MIL, 40 * MIL, 5 * MIL, 8 * MIL,
                                             no_sharp, c.n, 4 * MIL, 0.0),
                  c.status);
        EXPECT_EQ(islands(), c.n);
        EXPECT_EQ(holes(), 0);
        EXPECT_FALSE(inside(28.5, 0));
    }

    drop();
    ASSERT_EQ(dml__fsymlib_oval_ring_do(-1, DML_FSYMLIB_MODE_CONT, &cont, 60 * MIL, 20 * MIL, 5 * MIL, 2, 4 * MIL,
                                        M_PI / 2),
              E_OK);
    EXPECT_EQ(islands(), 2);
    EXPECT_FALSE(inside(0, 8));
    EXPECT_FALSE(inside(0, -8));
    EXPECT_TRUE(inside(20, 8));

    drop();
    ASSERT_EQ(dml__fsymlib_thermal_sr_do(-1, DML_FSYMLIB_MODE_CONT, &cont, 40 * MIL, 20 * MIL, 4 * MIL, 4, M_PI / 4,
                                         M_PI / 8, 3 * M_PI / 8),
              E_OK);
    EXPECT_EQ(islands(), 4);
    EXPECT_EQ(holes(), 0);
    EXPECT_FALSE(inside(19, 19));
    EXPECT_TRUE(inside(19, 0));

    /* a square hole needs at least one cut */
    drop();
    report_capture cap;
    EXPECT_EQ(dml__fsymlib_thermal_s_square_do(-1, DML_FSYMLIB_MODE_CONT, &cont, 40 * MIL, 20 * MIL, 4 * MIL, 0, 0.0,
                                               0.0, 0.0),
              42001);
    EXPECT_TRUE(cap.has("INTERNAL|(num_spokes > 0) at ")) << cap.all();
}

/* A cut too wide removes a whole piece: 42003 silently, nothing returned. */
TEST_F(DmlRing, a_ring_of_the_wrong_shape_is_refused)
{
    report_capture cap;
    const int32_t no_sharp[4] = {0, 0, 0, 0};
    /* four cuts 40 mils wide leave nothing of a 60 x 40 ring's left and right sides */
    EXPECT_EQ(dml__fsymlib_rrect_ring_do(-1, DML_FSYMLIB_MODE_CONT, &cont, 60 * MIL, 40 * MIL, 5 * MIL, 0, no_sharp, 4,
                                         44 * MIL, M_PI / 4),
              42003);
    EXPECT_EQ(cont, nullptr);
    EXPECT_FALSE(cap.has("INTERNAL|")) << cap.all();
}

/* ---- Counting islands and holes ---- */

TEST(dml_fsymlib, cont_isl_holes)
{
    const mat_point_struc sq[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    mat_poly_struc *poly = nullptr;
    ASSERT_EQ(mat__cont_points_to_poly(sq, 4, 0, &poly), E_OK);
    int isl = -1, hole = -1;
    ASSERT_EQ(dml__fsymlib_cont_isl_holes(poly, &isl, &hole), E_OK);
    EXPECT_EQ(isl + hole, 1);
    EXPECT_EQ(isl, C_POLY_ISLAND(poly) ? 1 : 0);
    mat__poly_free(poly);

    report_capture cap;
    EXPECT_EQ(dml__fsymlib_cont_isl_holes(nullptr, &isl, &hole), 42001);
    EXPECT_TRUE(cap.has("INTERNAL|(L_PTR (cont) && L_PTR (num_island_p) && L_PTR (num_hole_p)) at ")) << cap.all();
}
