/* dml_fsymlib_recog_thermal_test.cpp
 *     Thermals recognised in the islands of an outline anywhere on the
 *     layer (family, sizes, spoke angle and count, the offset, the redraw;
 *     one, two and more islands),
 *     outlines that are no thermal, a thermal family switched off, and
 *     drawn shapes recognised at a free orientation and placed to redraw. */
#include "dml_f_fixture.h"
#include "dml_f_shape_ops.h"
#include "dml_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Record of a thermal family, with its diameters and gap given in mils and scaled to grid units;
// the angle and spoke count are stored as given. The square-outer, round-inner family has no style
// field, so style is ignored for it.
sym_struc thermal(int type, int outer, int inner, int angle, int spokes, int gap, int style)
{
    sym_struc st;
    std::memset(&st, 0, sizeof st);
    st.type = type;
    if (type == DML_FSYMLIB_TYPE_THERMAL_SR)
        st.u.thermal_sr = {outer * MIL, inner * MIL, angle, spokes, gap * MIL};
    else
        st.u.thermal_r = {outer * MIL, inner * MIL, angle, spokes, gap * MIL, style};
    return st;
}

mat_cont_struc *built(const sym_struc &st, int dx = 0, int dy = 0)
{
    // Any type other than the round or the square thermal goes to the square-round builder, so
    // only thermal records belong here.
    dml_fsymlib_build_rtn build = st.type == DML_FSYMLIB_TYPE_THERMAL_R   ? dml__fsymlib_build_thermal_r
                                  : st.type == DML_FSYMLIB_TYPE_THERMAL_S ? dml__fsymlib_build_thermal_s
                                                                          : dml__fsymlib_build_thermal_sr;
    mat_cont_struc *c = nullptr;
    EXPECT_EQ(build(-1, &st, DML_FSYMLIB_MODE_CONT, &c), E_OK);
    mat_trans_struc tr;
    std::memset(&tr, 0, sizeof tr);
    // A zeroed transform with cos_angle 1 and no angle is a pure shift by (dx, dy) away from the
    // origin the builder draws about.
    tr.cos_angle = 1;
    tr.offset = {dx, dy};
    // A failed build leaves c null; the shift is then skipped and the null goes back for the
    // caller's checks to catch.
    if (c) {
        EXPECT_EQ(mat__cont_trans(c, &tr), E_OK);
    }
    return c;
}

/* Appends the first polygon of src to *dst. */
void add_first_poly(const mat_cont_struc *src, mat_cont_struc **dst)
{
    mat_cont_poly_ref *list = nullptr;
    int num = 0;
    ASSERT_EQ(mat__cont_poly_list(src, &list, &num), E_OK);
    // At least one polygon is required; with none, the assertion returns before the list is
    // indexed.
    ASSERT_GE(num, 1);
    // Polygons are reached by record index: src + rec_ind is where the first listed polygon
    // starts. Only that polygon is copied, so any further islands or holes of src are dropped.
    EXPECT_EQ(mat__cont_add_poly(src + list[0].rec_ind, dst), E_OK);
    GEN_FREE(list);
}

std::string sym_name(int sym_type, int sym)
{
    // Only a special symbol held as a layer entity has a name; every other code gives an empty
    // string, so a comparison with an expected name fails.
    if (sym_type != DML_F_SYM_SPECIAL || !IS_LYR(sym))
        return "";
    return dml_table[ENT_PARENT(sym)].name;
}

/* The outline of a thermal whose first island is turned by degrees. */
mat_cont_struc *first_island_turned(const sym_struc &st, double degrees)
{
    mat_cont_struc *uneven = nullptr;
    // Built at the origin, so the turn below spins the first island about the thermal's own centre
    // and puts it out of step with the others.
    mat_cont_struc *c = built(st);
    mat_cont_poly_ref *list = nullptr;
    int num = 0;
    EXPECT_EQ(mat__cont_poly_list(c, &list, &num), E_OK);
    std::vector<mat_cont_struc *> parts;
    for (int i = 0; i < num; i++) {
        mat_cont_struc *p = nullptr;
        // Each polygon becomes its own contour so that it can be turned alone.
        EXPECT_EQ(mat__cont_poly_to_cont(c + list[i].rec_ind, 1, &p), E_OK);
        if (i == 0) {
            mat_trans_struc tr;
            std::memset(&tr, 0, sizeof tr);
            // The turn is given in degrees here; the rest of the transform stays zero, so there is
            // no shift.
            EXPECT_EQ(mat__trans_set_angle(&tr, degrees), E_OK);
            EXPECT_EQ(mat__cont_trans(p, &tr), E_OK);
        }
        parts.push_back(p);
    }
    GEN_FREE(list);
    mat__cont_free(c);
    // Reassembled into one contour from the first polygon of each part, in order, with room for
    // 400 records.
    EXPECT_EQ(mat__cont_alloc(400, &uneven, __FILE__, __LINE__), E_OK);
    for (mat_cont_struc *p : parts) {
        add_first_poly(p, &uneven);
        mat__cont_free(p);
    }
    return uneven;
}

/* A ring cut open by a wedge (no thermal builder draws it): one island. */
mat_cont_struc *ring_cut_by_wedge()
{
    mat_cont_struc *c = nullptr;
    mat_shape_struc ops_shapes[3];
    std::memset(ops_shapes, 0, sizeof ops_shapes);
    ops_shapes[0] = circle(0, 0, 50 * MIL);
    ops_shapes[1] = circle(0, 0, 30 * MIL);
    // A triangle from the centre out past the outer radius (to 60 mils), spanning about 9.5 to
    // 33.7 degrees. Cutting it out opens the ring in one place and leaves a single C-shaped
    // island.
    std::vector<mat_point_struc> wedge = {{0, 0}, {60 * MIL, 10 * MIL}, {60 * MIL, 40 * MIL}};
    mat_poly_struc *poly = nullptr;
    EXPECT_EQ(mat__cont_points_to_poly(wedge.data(), (int)wedge.size(), 0, &poly), E_OK);
    mat_cont_struc *wc = nullptr;
    EXPECT_EQ(mat__cont_alloc(20, &wc, __FILE__, __LINE__), E_OK);
    EXPECT_EQ(mat__cont_add_poly(poly, &wc), E_OK);
    mat__poly_free(poly);
    ops_shapes[2].type = MAT_SHAPE_CONT;
    ops_shapes[2].s.cont = wc;
    cont_op ops[3];
    std::memset(ops, 0, sizeof ops);
    // The outer disc is joined, then the inner disc and the wedge are taken away.
    int kinds[3] = {CONT_OP_UNION, CONT_OP_DIFF, CONT_OP_DIFF};
    for (int i = 0; i < 3; i++) {
        ops[i].shape = ops_shapes[i];
        ops[i].op = kinds[i];
    }
    cop_setup setup;
    EXPECT_EQ(mat__cop_setup_init(&setup), E_OK);
    EXPECT_EQ(mat__cop_contourize(ops, 3, &setup, &c), E_OK);
    // The wedge contour is freed only after contourize has used it.
    mat__cont_free(wc);
    return c;
}

class DmlRecogThermal : public DmlF
{
protected:
    struct out {
        // Sentinels: sym starts at -2 so that -1, the answer for no thermal, is told apart from a
        // field that was never written; equal starts at -1 for the same reason.
        int status = -1, type = -1, sym = -2, x = 0, y = 0, equal = -1;
    };
    out to_thermal(mat_cont_struc *c)
    {
        out o;
        // Tolerance of one mil. The outline is freed after the call, so each case hands its
        // contour over.
        o.status = dml__fsymlib_cont_to_thermal(job, c, MIL, &o.type, &o.sym, &o.x, &o.y, &o.equal);
        mat__cont_free(c);
        return o;
    }
};

TEST_F(DmlRecogThermal, ThermalOutlineGivesItsFamilySymbol)
{
    struct tcase {
        const char *id;
        sym_struc st;
    } cases[] = {
                {"round, square spokes", thermal(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 4, 20, DML_FSYMLIB_STYLE_SQUARE)},
        {"round, four spokes at 30", thermal(DML_FSYMLIB_TYPE_THERMAL_R, 80, 50, 30, 4, 12, DML_FSYMLIB_STYLE_SQUARE)},
        {"square", thermal(DML_FSYMLIB_TYPE_THERMAL_S, 100, 60, 45, 4, 20, DML_FSYMLIB_STYLE_SQUARE)},
        {"square outer, round inner", thermal(DML_FSYMLIB_TYPE_THERMAL_SR, 100, 60, 45, 4, 20, 0)},
        {"round, one spoke (one island)", thermal(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 1, 20, DML_FSYMLIB_STYLE_SQUARE)},
        {"round, one spoke at 120", thermal(DML_FSYMLIB_TYPE_THERMAL_R, 80, 40, 120, 1, 10, DML_FSYMLIB_STYLE_SQUARE)},
        {"round, two spokes (two islands)", thermal(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 2, 20, DML_FSYMLIB_STYLE_SQUARE)},
        {"round, two spokes at 30", thermal(DML_FSYMLIB_TYPE_THERMAL_R, 90, 50, 30, 2, 15, DML_FSYMLIB_STYLE_SQUARE)},
        {"round, two round-ended spokes", thermal(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 2, 20, DML_FSYMLIB_STYLE_ROUND)},
        {"round, one round-ended spoke", thermal(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 1, 20, DML_FSYMLIB_STYLE_ROUND)},
        {"round, four round-ended spokes", thermal(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 4, 12, DML_FSYMLIB_STYLE_ROUND)},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.id);
        char want[LEN_NAME + 1];
        // The expected name is the one the library gives the same record, so the symbol found must
        // be that family with the same sizes, angle, spoke count and gap.
        ASSERT_EQ(dml__fsymlib_struc_to_name(&c.st, 0, want), E_OK);
        // Each thermal is shifted to (500, -200) mils first, so the recogniser must find it away
        // from the origin and report that centre.
        out o = to_thermal(built(c.st, 500 * MIL, -200 * MIL));
        ASSERT_EQ(o.status, E_OK);
        EXPECT_EQ(sym_name(o.type, o.sym), want);
        /* the box centre, within the rounding of the arcs' limits */
        EXPECT_NEAR(o.x, 500 * MIL, 1);
        EXPECT_NEAR(o.y, -200 * MIL, 1);
        // equal is 1: the symbol placed at x, y redraws the outline.
        EXPECT_EQ(o.equal, 1);
    }
}

TEST_F(DmlRecogThermal, ThermalFromDrawnShapes)
{
    sym_struc st = thermal(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 4, 20, DML_FSYMLIB_STYLE_SQUARE);
    dml_fsymlib_shape_rec rec;
    std::memset(&rec, 0, sizeof rec);
    rec.shape.type = MAT_SHAPE_CONT;
    // One drawn shape, here a whole contour, 100 mils off the origin; unlike the outline cases,
    // its centre is expected exactly.
    rec.shape.s.cont = built(st, 100 * MIL, 0);
    int type = -1, sym = -2, x = 0, y = 0, eq = -1;
    ASSERT_EQ(dml__fsymlib_shapes_to_thermal(job, &rec, 1, MIL, &type, &sym, &x, &y, &eq), E_OK);
    mat__cont_free(rec.shape.s.cont);
    char want[LEN_NAME + 1];
    ASSERT_EQ(dml__fsymlib_struc_to_name(&st, 0, want), E_OK);
    EXPECT_EQ(sym_name(type, sym), want);
    EXPECT_EQ(x, 100 * MIL);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(eq, 1);
}

TEST_F(DmlRecogThermal, NoThermalIsRefused)
{
    sym_struc st = thermal(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 4, 20, DML_FSYMLIB_STYLE_ROUND);
    sym_struc two = thermal(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 2, 20, DML_FSYMLIB_STYLE_SQUARE);
    /* a thermal with one spoke pushed: gaps no longer agree */
    mat_cont_struc *uneven = first_island_turned(st, 12.0);
    mat_cont_struc *three = nullptr;
    ASSERT_EQ(mat__cont_alloc(40, &three, __FILE__, __LINE__), E_OK);
    // Three circles of different radii at scattered places, gathered into one contour as three
    // islands.
    for (auto [x, y, r] : {std::tuple{0, 0, 10}, {60, 5, 20}, {20, 70, 15}}) {
        mat_cont_struc *p = shape_cont(circle(x * MIL, y * MIL, r * MIL));
        add_first_poly(p, &three);
        mat__cont_free(p);
    }
    struct tcase {
        const char *id;
        mat_cont_struc *c;
    } cases[] = {
        {"a round pad", shape_cont(circle(0, 0, 30 * MIL))},
        {"three unrelated circles", three},
        {"one island turned out of step", uneven},
        {"two islands, one turned out of step", first_island_turned(two, 10.0)},
        {"a ring cut by a wedge", ring_cut_by_wedge()},
        {"a square pad", shape_cont([] {
             mat_shape_struc q;
             std::memset(&q, 0, sizeof q);
             q.type = MAT_SHAPE_SQUARE;
             q.s.square.r = 30 * MIL;
             return q;
         }())},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.id);
        out o = to_thermal(c.c);
        ASSERT_EQ(o.status, E_OK);
        // Each call still succeeds; sym -1 is the refusal.
        EXPECT_EQ(o.sym, -1);
    }
}

TEST_F(DmlRecogThermal, FamilySwitchedOffIsNotReported)
{
    sym_struc st = thermal(DML_FSYMLIB_TYPE_THERMAL_R, 100, 60, 45, 4, 20, DML_FSYMLIB_STYLE_ROUND);
    mat_cont_struc *c = built(st);
    mat_cont_poly_ref *list = nullptr;
    int num = 0;
    // The thermal recogniser is called directly, with the polygon list and the box width and
    // height.
    ASSERT_EQ(mat__cont_poly_list(c, &list, &num), E_OK);
    mat_limits_struc lim;
    ASSERT_EQ(mat__cont_limits(c, &lim), E_OK);
    dml_fsymlib_recog_setup_struc setup;
    ASSERT_EQ(dml__fsymlib_recog_setup_init(&setup), E_OK);
    // The same outline with the round thermal family on, then off: found follows the flag, and the
    // spokes and angle are checked only when it is on.
    for (int on : {1, 0}) {
        SCOPED_TRACE(on);
        setup.families[DML_FSYMLIB_TYPE_THERMAL_R] = (uint8_t)on;
        sym_struc got;
        std::memset(&got, 0, sizeof got);
        int found = -1, sym = -1;
        ASSERT_EQ(dml__fsymlib_recog_thermal(c, list, num, lim.x_max - lim.x_min, lim.y_max - lim.y_min, &setup, &got,
                                             &found, &sym),
                  E_OK);
        EXPECT_EQ(found, on);
        if (on) {
            EXPECT_EQ(got.type, DML_FSYMLIB_TYPE_THERMAL_R);
            EXPECT_EQ(got.u.thermal_r.num_spokes, 4);
            EXPECT_EQ(got.u.thermal_r.angle, 45);
        }
    }
    // Null outputs are refused with 42001 instead of E_OK.
    EXPECT_EQ(dml__fsymlib_recog_thermal(c, list, num, 1, 1, &setup, nullptr, nullptr, nullptr), 42001);
    GEN_FREE(list);
    mat__cont_free(c);
}

/* ---- free orientation ---- */

mat_shape_struc turned_rect(int cx, int cy, double hw, double hh, double turn)
{
    // Corners are rotated by -turn degrees about (cx, cy) with the standard rotation and rounded
    // to whole units. hw and hh are half sides, so 40 by 15 gives the 80 by 30 rectangle the cases
    // expect.
    double a = -turn * M_PI / 180;
    std::vector<mat_point_struc> pts;
    for (auto [x, y] : {std::pair{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}})
        pts.push_back({(int32_t)std::lround(cx + x * std::cos(a) - y * std::sin(a)),
                       (int32_t)std::lround(cy + x * std::sin(a) + y * std::cos(a))});
    mat_poly_struc *poly = nullptr;
    EXPECT_EQ(mat__cont_points_to_poly(pts.data(), (int)pts.size(), 0, &poly), E_OK);
    mat_cont_struc *cont = nullptr;
    EXPECT_EQ(mat__cont_alloc(40, &cont, __FILE__, __LINE__), E_OK);
    EXPECT_EQ(mat__cont_add_poly(poly, &cont), E_OK);
    mat__poly_free(poly);
    mat_shape_struc s;
    std::memset(&s, 0, sizeof s);
    s.type = MAT_SHAPE_CONT;
    s.s.cont = cont;
    return s;
}

// A line shape of width w between the two points.
mat_shape_struc raw_line(int x1, int y1, int x2, int y2, int w)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof s);
    s.type = MAT_SHAPE_LINE;
    s.s.line.seg = {{x1, y1}, {x2, y2}};
    s.s.line.w = w;
    return s;
}

TEST_F(DmlRecogThermal, FreeOrientationRecognisesWithItsAngle)
{
    // Half of a 60 mil segment at 30 degrees: dx is 30 cos 30 mils and dy is 30 sin 30 mils. With
    // its 20 mil width, the line spans 80 by 20 mils, the oval the case expects.
    int dx = (int)std::lround(30 * MIL * std::cos(M_PI / 6)), dy = (int)std::lround(30 * MIL * std::sin(M_PI / 6));
    struct tcase {
        const char *id;
        mat_shape_struc s;
        const char *want;
    } cases[] = {
        {"rectangle at 30", turned_rect(300000, 100000, 40 * MIL, 15 * MIL, 30), "rect80x30"},
        {"rectangle at 110", turned_rect(300000, 100000, 40 * MIL, 15 * MIL, 110), "rect80x30"},
        {"oval at -30", raw_line(300000 - dx, 100000 - dy, 300000 + dx, 100000 + dy, 20 * MIL), "oval80x20"},
    };
    dml_fsymlib_recog_setup_struc setup;
    ASSERT_EQ(dml__fsymlib_recog_setup_init(&setup), E_OK);
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *want = nullptr;
        mat_shape_struc ws = c.s;
        // The expected outline is drawn from a copy of the shape before recognition.
        ASSERT_EQ(mat__cont_shape_to_cont(&ws, &want), E_OK);
        dml_fsymlib_shape_rec rec;
        std::memset(&rec, 0, sizeof rec);
        rec.shape = c.s;
        int type = -1, sym = -2, angle = -1, x = 0, y = 0;
        // The symbol comes with an angle in tenths of a degree, checked below to lie in 0 to 3599.
        ASSERT_EQ(dml__fsymlib_shapes_recog_sym(job, &rec, 1, &setup, &type, &sym, &angle, &x, &y), E_OK);
        // Only the contour shapes hold memory that the test must free; the line shape holds none.
        if (c.s.type == MAT_SHAPE_CONT)
            mat__cont_free(c.s.s.cont);
        // rfind at position 0 tests that the name starts with the expected text, leaving room for
        // anything that follows it.
        EXPECT_EQ(sym_name(type, sym).rfind(c.want, 0), 0u) << sym_name(type, sym);
        // The centre must be within two units of where the shape was drawn.
        EXPECT_NEAR(x, 300000, 2);
        EXPECT_NEAR(y, 100000, 2);
        EXPECT_TRUE(angle >= 0 && angle < 3600) << angle;
        dml_f_struc pad = dml_test_pad(x, y, sym, type);
        // Tenths of a degree are divided by ten to give degrees, then converted to radians.
        ASSERT_EQ(dml__trans_f_set_angle(angle / 10.0 * M_PI / 180, &pad), E_OK);
        mat_shape_struc got;
        ASSERT_EQ(dml__f_to_cont(&pad, &got), E_OK);
        ASSERT_EQ(got.type, MAT_SHAPE_CONT);
        char equal = 0;
        // Redrawing the pad at the found centre and angle must give the drawn outline within one
        // mil.
        ASSERT_EQ(mat__cont_equal_tol(got.s.cont, want, MIL, &equal), E_OK);
        EXPECT_TRUE(equal) << "angle " << angle;
        mat__cont_free(got.s.cont);
        mat__cont_free(want);
    }
    /* two polygons: no symbol */
    dml_fsymlib_shape_rec two[2];
    std::memset(two, 0, sizeof two);
    two[0].shape = circle(0, 0, 10 * MIL);
    two[1].shape = circle(100 * MIL, 0, 10 * MIL);
    int type = -1, sym = -2, angle = -1, x = 0, y = 0;
    // Two separate circles make two polygons, and these do not come back as one symbol: sym is -1.
    ASSERT_EQ(dml__fsymlib_shapes_recog_sym(job, two, 2, &setup, &type, &sym, &angle, &x, &y), E_OK);
    EXPECT_EQ(sym, -1);
}

} // namespace
