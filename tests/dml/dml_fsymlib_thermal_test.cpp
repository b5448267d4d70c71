/* Thermal builders: the pieces each family falls into, the gap they record,
 * the styles, and the records they refuse. */
#include "dml_fsymlib_ring_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/* outer, inner, angle, spokes, gap, style */
sym_struc thr(int type, int outer, int inner, int angle, int n, int gap, int style)
{
    // Only the three sizes are multiplied by MIL; angle, spoke count and style are stored as
    // given.
    return ring_rec(type, {outer * MIL, inner * MIL, angle, n, gap * MIL, style});
}

// One refusal row gives the builder, the record, the status the builder must return in both modes,
// and the report prefix to look for.
struct refusal_case_t {
    const char *id;
    dml_fsymlib_build_rtn rtn;
    sym_struc rec;
    int status;
    const char *report; /* INTERNAL text expected, or nullptr for none */
};

/* ---- One record per family, both modes ---- */

struct thermal_case {
    const char *id;
    dml_fsymlib_build_rtn rtn;
    sym_struc rec;
    int pieces;            /* islands of the outline (no hole) */
    int x_max, y_max;      /* outline limits, symmetric (mils) */
    double cut_x, cut_y;   /* a point of the uncut ring inside a gap (mils) */
    double keep_x, keep_y; /* a point of a piece (mils) */
    int num_f, f_type;     /* features drawn */
    int act_gap;           /* recorded gap (mils), -1: measured */
};

} // namespace

TEST_F(DmlRing, thermal_families_both_modes)
{
    // The round style draws four arcs, one per piece, and every other style draws one surface. An
    // outer size of 100 spans ±50 mils; the rc and o rows span 50 by 30. The round cut point
    // (28.3, 28.3) lies on radius 40 at 45 degrees, the middle of a gap, and (0, 40) lies on the
    // piece centred at 90 degrees.
    const thermal_case cases[] = {
        {"th round", dml__fsymlib_build_thermal_r, thr(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 4, 20, 0), 4, 50, 50,
         28.3, 28.3, 0, 40, 4, DML_F_TYPE_ARC, -1},
        {"th square", dml__fsymlib_build_thermal_r, thr(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 4, 20, 1), 4, 50, 50,
         28.3, 28.3, 0, 40, 1, DML_F_TYPE_SURFACE, 20},
        {"s_th square", dml__fsymlib_build_thermal_s, thr(DML_FSYMLIB_TYPE_THERMAL_S, 100, 60, 0, 4, 20, 1), 4, 50, 50,
         40, 0, 40, 40, 1, DML_F_TYPE_SURFACE, 20},
        {"s_th orthogonal", dml__fsymlib_build_thermal_s, thr(DML_FSYMLIB_TYPE_THERMAL_S, 100, 60, 45, 4, 20, 2), 4,
         50, 50, 45, 45, 40, 0, 1, DML_F_TYPE_SURFACE, 20},
        {"sr_ths", dml__fsymlib_build_thermal_sr,
         ring_rec(DML_FSYMLIB_TYPE_THERMAL_SR, {100 * MIL, 60 * MIL, 45, 4, 20 * MIL}), 4, 50, 50, 45, 45, 45, 0, 1,
         DML_F_TYPE_SURFACE, 20},
        {"rc_th square", dml__fsymlib_build_thermal_rc,
         ring_rec(DML_FSYMLIB_TYPE_THERMAL_RC, {100 * MIL, 60 * MIL, 45, 4, 10 * MIL, 10 * MIL, 1}), 4, 50, 30, 49,
         29, 45, 0, 1, DML_F_TYPE_SURFACE, 10},
        {"rc_th orthogonal", dml__fsymlib_build_thermal_rc,
         ring_rec(DML_FSYMLIB_TYPE_THERMAL_RC, {100 * MIL, 60 * MIL, 45, 4, 10 * MIL, 10 * MIL, 2}), 4, 50, 30, 49,
         29, 45, 0, 1, DML_F_TYPE_SURFACE, 10},
        {"s_ths", dml__fsymlib_build_thermal_rs,
         ring_rec(DML_FSYMLIB_TYPE_THERMAL_RS, {100 * MIL, 60 * MIL, 10 * MIL, 0, 0, 0, 0, 0, 4, 10 * MIL}), 4, 50,
         50, 45, 0, 45, 45, 1, DML_F_TYPE_SURFACE, 10},
        {"rc_ths", dml__fsymlib_build_thermal_rrc,
         ring_rec(DML_FSYMLIB_TYPE_THERMAL_RRC, {100 * MIL, 60 * MIL, 10 * MIL, 0, 0, 0, 0, 0, 4, 10 * MIL, 10 * MIL}),
         4, 50, 30, 0, 25, 45, 25, 1, DML_F_TYPE_SURFACE, 10},
        {"o_ths", dml__fsymlib_build_thermal_o,
         ring_rec(DML_FSYMLIB_TYPE_THERMAL_O, {100 * MIL, 60 * MIL, 45, 4, 10 * MIL, 10 * MIL}), 4, 50, 30, 25, 25,
         0, 25, 1, DML_F_TYPE_SURFACE, 10},
    };
    for (const thermal_case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(outline(c.rtn, c.rec), E_OK);
        EXPECT_EQ(islands(), c.pieces);
        EXPECT_EQ(holes(), 0);
        mat_limits_struc l = limits();
        // The limits may differ from the exact sizes by up to 2 units.
        EXPECT_NEAR(l.x_max, c.x_max * MIL, 2);
        EXPECT_NEAR(l.x_min, -c.x_max * MIL, 2);
        EXPECT_NEAR(l.y_max, c.y_max * MIL, 2);
        EXPECT_NEAR(l.y_min, -c.y_max * MIL, 2);
        EXPECT_FALSE(inside(c.cut_x, c.cut_y));
        EXPECT_TRUE(inside(c.keep_x, c.keep_y));

        // The layer is cleared before feature mode, so num_f counts only what this builder drew.
        clear_lyr();
        ASSERT_EQ(c.rtn(sym_lyr, &c.rec, DML_FSYMLIB_MODE_FEATURES, nullptr), E_OK);
        ASSERT_EQ(num_f(), c.num_f);
        EXPECT_EQ(F_TYPE(slot(sym_lyr, 0)), c.f_type);
        // Rows with -1 have a recorded gap that is measured rather than taken from the name; it is
        // checked in the next test.
        if (c.act_gap >= 0) {
            EXPECT_EQ(act_gap(), c.act_gap * MIL);
        }
    }
}

/* thr100x60x45x4x20: four arcs of size 20 on the circle of radius 40, each
 * centred between two gaps; the recorded gap is the clearance between the
 * round ends of neighbouring arcs, not the gap of the name. */
TEST_F(DmlRing, round_thermal_arcs_and_measured_gap)
{
    sym_struc s = thr(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 4, 20, 0);
    ASSERT_EQ(dml__fsymlib_build_thermal_r(sym_lyr, &s, DML_FSYMLIB_MODE_FEATURES, nullptr), E_OK);
    ASSERT_EQ(num_f(), 4);
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        dml_f_struc *a = slot(sym_lyr, i);
        EXPECT_EQ(F_SYM_TYPE(a), DML_F_SYM_ROUND);
        EXPECT_EQ(a->sym, 20 * MIL);
        EXPECT_EQ(F_ARC_CW(a), 0);
        EXPECT_EQ(a->f.arc.xc, 0);
        EXPECT_EQ(a->f.arc.yc, 0);
        // Both arc ends lie on radius 40, midway between the outer 50 and the inner 30, so the
        // arc's width of 20 fills the ring.
        EXPECT_NEAR(std::hypot(a->f.arc.xs, a->f.arc.ys), 40.0 * MIL, 1.0);
        EXPECT_NEAR(std::hypot(a->f.arc.xe, a->f.arc.ye), 40.0 * MIL, 1.0);
        /* the piece is centred on 90, 180, 270, 0 degrees: between the gaps at 45 + i * 90 */
        double mid = std::atan2(a->f.arc.ys + a->f.arc.ye, a->f.arc.xs + a->f.arc.xe);
        // The sum of the start and end vectors points at the middle of the arc. remainder folds i
        // = 3, which is 360 degrees, onto 0 before the compare.
        double want = std::remainder((i + 1) * M_PI / 2, 2 * M_PI);
        EXPECT_NEAR(std::remainder(mid - want, 2 * M_PI), 0.0, 1e-6);
    }
    /* ends stop ga / 2 + cc short of each gap's centre line */
    double ga = 2 * std::asin(10.0 / 40.0), cc = 2 * std::asin(5.0 / 40.0);
    // ga = 2·asin(0.25) ≈ 0.5054 and cc = 2·asin(0.125) ≈ 0.2507. Neighbouring arc ends therefore
    // sit 80·sin(0.5034) ≈ 38.59 mils apart, and subtracting the 20-mil width leaves about 18.59
    // mils.
    double clearance = 2 * 40.0 * std::sin(ga / 2 + cc) - 20.0;
    EXPECT_NEAR(act_gap(), clearance * MIL, 20.0);
    EXPECT_NE(act_gap(), 20 * MIL);
}

/* Square style with the hole inside the crossing of the slots (inner 20, gap
 * 20, 4 spokes): each piece ends in a point on its bisector. */
TEST_F(DmlRing, square_thermal_slots_crossing_in_the_hole)
{
    sym_struc s = thr(DML_FSYMLIB_TYPE_THERMAL_R, 100, 20, 45, 4, 20, 1);
    ASSERT_EQ(outline(dml__fsymlib_build_thermal_r, s), E_OK);
    EXPECT_EQ(islands(), 4);
    // The slots are 20 wide along the 45-degree lines. (0, 15) is about 10.6 mils from the line y
    // = x and is kept, while (0, 13) is about 9.2 mils away, inside a slot; (20, 20) lies on a
    // slot's centre line.
    EXPECT_EQ(holes(), 0);
    EXPECT_TRUE(inside(0, 15));
    EXPECT_FALSE(inside(0, 13));
    EXPECT_FALSE(inside(20, 20));
}

/* Orthogonal style at a multiple of 90 degrees is the square style; with no
 * spoke the rectangular one is the uncut ring. */
TEST_F(DmlRing, orthogonal_style_falls_back_to_square)
{
    sym_struc o = thr(DML_FSYMLIB_TYPE_THERMAL_S, 100, 60, 90, 4, 20, 2);
    sym_struc q = thr(DML_FSYMLIB_TYPE_THERMAL_S, 100, 60, 90, 4, 20, 1);
    // The square record's island count, record count and limits are saved before the orthogonal
    // build reuses the fixture's contour.
    ASSERT_EQ(outline(dml__fsymlib_build_thermal_s, q), E_OK);
    int isl_q = islands(), nrec_q = C_HDR_NREC(cont);
    mat_limits_struc lq = limits();
    ASSERT_EQ(outline(dml__fsymlib_build_thermal_s, o), E_OK);
    EXPECT_EQ(islands(), isl_q);
    EXPECT_EQ(C_HDR_NREC(cont), nrec_q);
    mat_limits_struc lo = limits();
    // Byte-equal limits, together with equal counts, show that the orthogonal style at 90 degrees
    // gives the square outline. (0, 45) falls in the gap at 90 degrees.
    EXPECT_EQ(std::memcmp(&lo, &lq, sizeof(lo)), 0);
    EXPECT_FALSE(inside(0, 45));

    // With no spokes, both the orthogonal rc thermal and the square-round thermal come out as one
    // island around one hole, the uncut ring.
    sym_struc rc = ring_rec(DML_FSYMLIB_TYPE_THERMAL_RC, {100 * MIL, 60 * MIL, 45, 0, 10 * MIL, 10 * MIL, 2});
    ASSERT_EQ(outline(dml__fsymlib_build_thermal_rc, rc), E_OK);
    EXPECT_EQ(islands(), 1);
    EXPECT_EQ(holes(), 1);

    sym_struc sr = ring_rec(DML_FSYMLIB_TYPE_THERMAL_SR, {100 * MIL, 60 * MIL, 0, 0, 20 * MIL});
    ASSERT_EQ(outline(dml__fsymlib_build_thermal_sr, sr), E_OK);
    EXPECT_EQ(islands(), 1);
    EXPECT_EQ(holes(), 1);
}

/* ---- Refusals ---- */

TEST_F(DmlRing, thermal_refusals)
{
    const refusal_case_t cases[] = {
        {"s_th orthogonal at 30 degrees", dml__fsymlib_build_thermal_s,
         thr(DML_FSYMLIB_TYPE_THERMAL_S, 100, 60, 30, 4, 20, 2), 42001, "(angle % 45 == 0) at "},
        {"rc_th orthogonal at 30 degrees", dml__fsymlib_build_thermal_rc,
         ring_rec(DML_FSYMLIB_TYPE_THERMAL_RC, {100 * MIL, 60 * MIL, 30, 4, 10 * MIL, 10 * MIL, 2}), 42001,
         "(angle % 45 == 0) at "},
        {"s_th orthogonal with 3 spokes", dml__fsymlib_build_thermal_s,
         thr(DML_FSYMLIB_TYPE_THERMAL_S, 100, 60, 45, 3, 20, 2), 42001,
         "(num_spokes == 1 || num_spokes == 2 || num_spokes == 4) at "},
        {"s_th of the round style", dml__fsymlib_build_thermal_s,
         thr(DML_FSYMLIB_TYPE_THERMAL_S, 100, 60, 45, 4, 20, 0), 42001, "(0) at "},
        {"rc_th of the round style", dml__fsymlib_build_thermal_rc,
         ring_rec(DML_FSYMLIB_TYPE_THERMAL_RC, {100 * MIL, 60 * MIL, 45, 4, 10 * MIL, 10 * MIL, 0}), 42001, "(0) at "},
        {"s_ths with gap 0", dml__fsymlib_build_thermal_rs,
         ring_rec(DML_FSYMLIB_TYPE_THERMAL_RS, {100 * MIL, 60 * MIL, 10 * MIL, 0, 0, 0, 0, 0, 4, 0}), 42001,
         "(num_spokes > 0 && spoke_gap > 0) at "},
        {"o_ths with gap 0", dml__fsymlib_build_thermal_o,
         ring_rec(DML_FSYMLIB_TYPE_THERMAL_O, {100 * MIL, 60 * MIL, 0, 4, 0, 10 * MIL}), 42001,
         "(num_spokes > 0 && spoke_gap > 0) at "},
        {"th with a gap wider than the ring's diameter", dml__fsymlib_build_thermal_r,
         thr(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 4, 90, 0), 42001, "(IS_BETWEEN(0, gap2, rad)) at "},
        {"th with a negative angle", dml__fsymlib_build_thermal_r,
         thr(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, -45, 4, 20, 0), 42001, "(angle >= 0) at "},
        {"th with no spoke", dml__fsymlib_build_thermal_r, thr(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 0, 20, 0),
         42001, "(num_spokes > 0) at "},
        {"th of another family", dml__fsymlib_build_thermal_r,
         thr(DML_FSYMLIB_TYPE_THERMAL_S, 100, 60, 45, 4, 20, 0), 42001,
         "(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_THERMAL_R) at "},
        /* gaps that do not fit, or pieces of the wrong number: 42003 without an INTERNAL report */
        {"s_th whose 8 gaps do not fit", dml__fsymlib_build_thermal_s,
         thr(DML_FSYMLIB_TYPE_THERMAL_S, 100, 60, 0, 8, 60, 1), 42003, nullptr},
        {"sr_ths whose 8 gaps do not fit", dml__fsymlib_build_thermal_sr,
         ring_rec(DML_FSYMLIB_TYPE_THERMAL_SR, {100 * MIL, 60 * MIL, 0, 8, 60 * MIL}), 42003, nullptr},
        {"square th, gap above the hole, 3 spokes", dml__fsymlib_build_thermal_r,
         thr(DML_FSYMLIB_TYPE_THERMAL_R, 100, 20, 0, 3, 30, 1), 42003, nullptr},
        {"square th, gap above the hole, 1 spoke", dml__fsymlib_build_thermal_r,
         thr(DML_FSYMLIB_TYPE_THERMAL_R, 100, 20, 0, 1, 30, 1), 42003, nullptr},
        {"square rc_th with 3 cuts", dml__fsymlib_build_thermal_rc,
         ring_rec(DML_FSYMLIB_TYPE_THERMAL_RC, {100 * MIL, 60 * MIL, 0, 3, 10 * MIL, 10 * MIL, 1}), 42003, nullptr},
    };
    for (const refusal_case_t &c : cases) {
        SCOPED_TRACE(c.id);
        // Each refusal is tried in contour mode, with layer -1, and in feature mode on the fixture
        // layer.
        for (int mode : {DML_FSYMLIB_MODE_CONT, DML_FSYMLIB_MODE_FEATURES}) {
            SCOPED_TRACE(mode);
            // Both fixture resets run first, so the empty contour and layer checked below reflect
            // this call alone.
            drop();
            clear_lyr();
            report_capture cap;
            int lyrid = mode == DML_FSYMLIB_MODE_CONT ? -1 : sym_lyr;
            EXPECT_EQ(c.rtn(lyrid, &c.rec, mode, &cont), c.status) << cap.all();
            // A refused build must leave neither a contour nor any feature behind.
            EXPECT_EQ(cont, nullptr);
            EXPECT_EQ(num_f(), 0);
            // A row with report text needs an INTERNAL line starting with that condition; the
            // other rows need no INTERNAL line at all.
            if (c.report) {
                EXPECT_TRUE(cap.has(std::string("INTERNAL|") + c.report)) << cap.all();
            } else {
                EXPECT_FALSE(cap.has("INTERNAL|")) << cap.all();
            }
        }
    }
}

/* Gaps that do not fit around the ring are traced on their way out. */
TEST_F(DmlRing, gaps_that_do_not_fit_are_traced)
{
    sym_struc s = thr(DML_FSYMLIB_TYPE_THERMAL_S, 100, 60, 0, 8, 60, 1);
    report_capture cap;
    EXPECT_EQ(outline(dml__fsymlib_build_thermal_s, s), 42003);
    // The trace is a NONE-level line naming the thermal source file, unlike the INTERNAL reports
    // of the other refusals.
    EXPECT_TRUE(cap.has("NONE|Status raised : module - src/dml/dml_fsymlib_thermal.cpp, line - ")) << cap.all();
}

/* The outline is the union of the features: both modes cover the same area. */
TEST_F(DmlRing, outline_is_the_union_of_the_features)
{
    const struct {
        const char *id;
        dml_fsymlib_build_rtn rtn;
        sym_struc rec;
    } cases[] = {
        {"donut_r", dml__fsymlib_build_donut, ring_rec(DML_FSYMLIB_TYPE_DONUT_R, {40 * MIL, 20 * MIL})},
        {"donut_s", dml__fsymlib_build_donut, ring_rec(DML_FSYMLIB_TYPE_DONUT_S, {40 * MIL, 20 * MIL})},
        {"donut_rrc", dml__fsymlib_build_donut_rrc,
         ring_rec(DML_FSYMLIB_TYPE_DONUT_RRC, {60 * MIL, 40 * MIL, 10 * MIL, 5 * MIL, 1, 0, 0, 0})},
        {"th round", dml__fsymlib_build_thermal_r, thr(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 4, 20, 0)},
        {"th square", dml__fsymlib_build_thermal_r, thr(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 4, 20, 1)},
        {"s_th orthogonal", dml__fsymlib_build_thermal_s, thr(DML_FSYMLIB_TYPE_THERMAL_S, 100, 60, 45, 2, 20, 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        clear_lyr();
        ASSERT_EQ(c.rtn(sym_lyr, &c.rec, DML_FSYMLIB_MODE_FEATURES, nullptr), E_OK);
        // There is one union operation per feature. The ops are zeroed first, so each shape's type
        // is defined before the conversion fills it.
        std::vector<cont_op> ops(num_f());
        std::memset(ops.data(), 0, ops.size() * sizeof(cont_op));
        for (int i = 0; i < num_f(); i++) {
            ASSERT_EQ(dml__f_to_shape_dup(slot(sym_lyr, i), 0, &ops[i].shape), E_OK);
            ops[i].op = CONT_OP_UNION;
        }
        mat_cont_struc *from_f = nullptr;
        // The union of all the feature shapes, with no starting contour, gives from_f.
        ASSERT_EQ(mat__cop_contourize(ops.data(), (int)ops.size(), nullptr, &from_f), E_OK);
        // Contour shapes built for the union are freed once it exists. from_f itself is freed only
        // after its counts and limits have been read.
        for (cont_op &op : ops)
            if (op.shape.type == MAT_SHAPE_CONT)
                mat__cont_free(op.shape.s.cont);
        int isl_f = -1, hole_f = -1;
        ASSERT_EQ(dml__fsymlib_cont_isl_holes(from_f, &isl_f, &hole_f), E_OK);
        mat_limits_struc lf = MAT_LIMITS_EMPTY_INIT;
        EXPECT_EQ(mat__cont_limits(from_f, &lf), E_OK);
        mat__cont_free(from_f);

        // Contour mode on the same record must give the same island and hole counts, and limits
        // within 2 units.
        ASSERT_EQ(outline(c.rtn, c.rec), E_OK);
        EXPECT_EQ(islands(), isl_f);
        EXPECT_EQ(holes(), hole_f);
        mat_limits_struc l = limits();
        EXPECT_NEAR(l.x_min, lf.x_min, 2);
        EXPECT_NEAR(l.y_min, lf.y_min, 2);
        EXPECT_NEAR(l.x_max, lf.x_max, 2);
        EXPECT_NEAR(l.y_max, lf.y_max, 2);
    }
}
