/* dml_fsymlib_construct_test.cpp
 *     Symbols from shapes: nothing for small pieces and refused outlines,
 *     constructs made once and found again, a new construct for a different
 *     shape, negative shapes kept as they are, a half oval placed so that it
 *     redraws its outline, and standard records at quarter and free angles. */
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"
#include "dml_f_shape_ops.h"
#include "dml_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a contour shape from a point list. The polygon is freed once it has been added, and the
// contour belongs to the returned shape; run frees it.
mat_shape_struc poly_shape(std::vector<mat_point_struc> pts)
{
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

/* An L of 200 by 200 mil with a 100 mil corner cut away; notch > 0 bites
 * a notch of that depth into its bottom edge. */
mat_shape_struc ell(int notch = 0)
{
    // Sizes are in MIL units. The notch is 30 mil wide, between x 120 and 150 mil, rising notch
    // units from the bottom edge.
    int a = 200 * MIL, b = 100 * MIL;
    if (!notch)
        return poly_shape({{0, 0}, {0, a}, {b, a}, {b, b}, {a, b}, {a, 0}});
    return poly_shape({{0, 0}, {0, a}, {b, a}, {b, b}, {a, b}, {a, 0}, {150 * MIL, 0}, {150 * MIL, notch},
                       {120 * MIL, notch}, {120 * MIL, 0}});
}

// Fixture that turns the .out_break and .out_scale attributes off and loads the job's constructs
// in MIL units. The constructs are freed in TearDown.
class DmlConstruct : public DmlAtrDefs<DmlF>
{
protected:
    dml_fsymlib_constructs_struc cons;
    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        add_bool(".out_break", 0);
        add_bool(".out_scale", 0);
        std::memset(&cons, 0, sizeof cons);
        ASSERT_EQ(dml__fsymlib_constructs_load(job, "construct", MIL, &cons), E_OK);
    }
    void TearDown() override
    {
        dml__fsymlib_constructs_free(&cons);
        DmlAtrDefs<DmlF>::TearDown();
    }
    struct out {
        int status, type, sym, angle, x, y;
    };
    // The out fields are preset to sentinels, so a case that makes nothing still shows sym -1.
    // Contour shapes are freed after the call, so each case releases its contours once.
    out run(std::vector<dml_fsymlib_shape_rec> shapes, int flags)
    {
        out o = {-1, -1, -2, -1, -1, -1};
        o.status = dml__fsymlib_shapes_to_sym(job, "construct", shapes.data(), (int)shapes.size(), MIL, &cons,
                                               flags, &o.type, &o.sym, &o.angle, &o.x, &o.y);
        for (auto &s : shapes)
            if (s.shape.type == MAT_SHAPE_CONT)
                mat__cont_free(s.shape.s.cont);
        return o;
    }
    // Counts the symbol entities directly under the job, to see whether a call created any.
    int symbols()
    {
        int n = 0;
        for (int id : dml_test_kids(job))
            n += IS_SYM(id);
        return n;
    }
};

TEST_F(DmlConstruct, NoSymbol)
{
    struct kase {
        const char *id;
        std::vector<dml_fsymlib_shape_rec> shapes;
        int flags;
    };
    // A 100 mil square minus a 50 mil square: a single island with a hole.
    cont_op ops[2];
    std::memset(ops, 0, sizeof ops);
    ops[0].shape.type = MAT_SHAPE_SQUARE;
    ops[0].shape.s.square.r = 100 * MIL;
    ops[0].op = CONT_OP_UNION;
    ops[1].shape.type = MAT_SHAPE_SQUARE;
    ops[1].shape.s.square.r = 50 * MIL;
    ops[1].op = CONT_OP_DIFF;
    mat_shape_struc holed;
    std::memset(&holed, 0, sizeof holed);
    holed.type = MAT_SHAPE_CONT;
    ASSERT_EQ(mat__cop_contourize(ops, 2, mat__cop_setup_default(), &holed.s.cont), E_OK);
    // Each case must succeed with sym -1, adding no symbol and no construct. The flags select
    // which rule refuses the shape.
    std::vector<kase> cases = {
        {"small pieces", {{circle(0, 0, 2000), 0}, {circle(50000, 0, 2000), 0}}, 0},
        {"flag 2 with a hole", {{holed, 0}}, 2},
        {"flag 4 unrecognised", {{ell(), 0}}, 4 | 8},
        /* an L of arms narrower than the trial fill's brush */
        {"trial fill fails",
         {{poly_shape({{0, 0}, {0, 200 * MIL}, {2000, 200 * MIL}, {2000, 2000}, {200 * MIL, 2000}, {200 * MIL, 0}}), 0}},
         8},
    };
    int before = symbols();
    for (kase &k : cases) {
        SCOPED_TRACE(k.id);
        out o = run(k.shapes, k.flags);
        EXPECT_EQ(o.status, E_OK);
        EXPECT_EQ(o.sym, -1);
    }
    EXPECT_EQ(symbols(), before);
    EXPECT_EQ(cons.num, 0);
}

TEST_F(DmlConstruct, ConstructMadeOnceAndFoundAgain)
{
    int before = symbols();
    // The L is turned into one surface symbol placed at 100 mil, 100 mil, and recorded as a
    // construct.
    out a = run({{ell(), 0}}, 8);
    ASSERT_EQ(a.status, E_OK);
    ASSERT_EQ(a.type, DML_F_SYM_SPECIAL);
    ASSERT_TRUE(IS_LYR(a.sym));
    EXPECT_EQ(symbols(), before + 1);
    EXPECT_EQ(cons.num, 1);
    EXPECT_EQ(a.x, 100 * MIL);
    EXPECT_EQ(a.y, 100 * MIL);
    int n = -1;
    ASSERT_EQ(dml__f_count(a.sym, &n), E_OK);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(F_TYPE(DML_LYR_F(dml_table[a.sym].ptr.lyr)), DML_F_TYPE_SURFACE);

    // The same L finds the existing construct, so the symbol count does not change.
    out b = run({{ell(), 0}}, 8);
    ASSERT_EQ(b.status, E_OK);
    EXPECT_EQ(b.sym, a.sym);
    EXPECT_EQ(symbols(), before + 1);

    /* a notch deeper than the tolerance: another construct */
    out c = run({{ell(5 * MIL), 0}}, 8);
    ASSERT_EQ(c.status, E_OK);
    EXPECT_NE(c.sym, a.sym);
    EXPECT_EQ(symbols(), before + 2);
}

TEST_F(DmlConstruct, NegativeShapesMakeANewSymbolAtTheirPlace)
{
    /* alone, the positive circle would be a round symbol */
    out o = run({{circle(300000, 0, 50000), 0}, {circle(300000, 0, 20000), 1}}, 0);
    ASSERT_EQ(o.status, E_OK);
    ASSERT_EQ(o.type, DML_F_SYM_SPECIAL);
    ASSERT_TRUE(IS_LYR(o.sym));
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, 0);
    EXPECT_EQ(o.angle, 0);
    const dml_lyr_struc *l = dml_table[o.sym].ptr.lyr;
    ASSERT_EQ(l->num_f, 2);
    EXPECT_EQ(DML_LYR_F(l)[0].f.pad.x, 300000);
    EXPECT_EQ(F_POLARITY(DML_LYR_F(l) + 0), DML_F_POL_POS);
    EXPECT_EQ(F_POLARITY(DML_LYR_F(l) + 1), DML_F_POL_NEG);
    EXPECT_EQ(cons.num, 0);
}

/* A rectangle turned by a free angle is oriented, recognised and placed at
 * an angle in degrees (clockwise, as pads turn) that draws it back. */
TEST_F(DmlConstruct, TurnedRectangleIsPlacedToRedrawIt)
{
    for (double turn : {30.0, 110.0}) {
        SCOPED_TRACE(turn);
        // The points are turned by -turn radians around (300000, 100000) for an 80 by 30 mil
        // rectangle. The returned pad, set to r.angle degrees, must redraw them within one mil.
        double a = -turn * M_PI / 180, hw = 40 * MIL, hh = 15 * MIL;
        std::vector<mat_point_struc> pts;
        for (auto [x, y] : {std::pair{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}})
            pts.push_back({(int32_t)std::lround(300000 + x * std::cos(a) - y * std::sin(a)),
                           (int32_t)std::lround(100000 + x * std::sin(a) + y * std::cos(a))});
        mat_shape_struc s = poly_shape(pts);
        mat_cont_struc *want = nullptr;
        ASSERT_EQ(mat__cont_dup(s.s.cont, &want, __FILE__, __LINE__), E_OK);
        out r = run({{s, 0}}, 0);
        ASSERT_EQ(r.status, E_OK);
        ASSERT_EQ(r.type, DML_F_SYM_SPECIAL);
        EXPECT_EQ(std::string(dml_table[r.sym].name).rfind("rect80x30", 0), 0u) << dml_table[r.sym].name;
        EXPECT_NEAR(r.x, 300000, 2);
        EXPECT_NEAR(r.y, 100000, 2);
        dml_f_struc pad = dml_test_pad(r.x, r.y, r.sym, DML_F_SYM_SPECIAL);
        ASSERT_EQ(dml__trans_f_set_angle(r.angle * M_PI / 180, &pad), E_OK);
        mat_shape_struc got;
        ASSERT_EQ(dml__f_to_cont(&pad, &got), E_OK);
        ASSERT_EQ(got.type, MAT_SHAPE_CONT);
        char equal = 0;
        ASSERT_EQ(mat__cont_equal_tol(got.s.cont, want, MIL, &equal), E_OK);
        EXPECT_TRUE(equal) << "angle " << r.angle;
        mat__cont_free(got.s.cont);
        mat__cont_free(want);
    }
}

TEST_F(DmlConstruct, StandardRecordAtQuarterAndFreeAngles)
{
    sym_struc rect;
    std::memset(&rect, 0, sizeof rect);
    rect.type = DML_FSYMLIB_TYPE_RECT;
    rect.u.rect = {40 * MIL, 20 * MIL};
    int sym = -1, type = -1;
    // At -90 degrees the rect's sides swap, so the symbol made is the standard rect20x40.
    ASSERT_EQ(dml__fsymlib_struc_to_sym_angle(job, &rect, -90, &sym, &type), E_OK);
    ASSERT_EQ(type, DML_F_SYM_SPECIAL);
    EXPECT_STREQ(dml_table[sym].name, "rect20x40");

    int base = -1, base_type = -1;
    ASSERT_EQ(dml__fsymlib_struc_to_sym(job, &rect, &base_type, &base), E_OK);
    // At 30 degrees a new symbol is made, apart from the unturned one. It is recorded as
    // dependent, with a rotation of 30.
    ASSERT_EQ(dml__fsymlib_struc_to_sym_angle(job, &rect, 30, &sym, &type), E_OK);
    ASSERT_EQ(type, DML_F_SYM_SPECIAL);
    EXPECT_NE(sym, base);
    int dep = 0, orig = -1, orig_type = -1, offset = 0;
    double rot = 0;
    ASSERT_EQ(dml__data_dependent_get(ENT_PARENT(sym), &dep, &orig, &orig_type, &offset, &rot), E_OK);
    EXPECT_TRUE(dep);
    EXPECT_NEAR(rot, 30, 1e-6);
}

} // namespace
