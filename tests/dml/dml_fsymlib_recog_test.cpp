/* dml_fsymlib_recog_test.cpp
 *     Recognising standard symbols in contours: the families with their sizes
 *     on the 0.01 mil grid, donuts, what is not recognised, a family switched
 *     off, and the popup's entry that makes the symbol in the job. */
#include "dml_f_fixture.h"
#include "dml_f_shape_ops.h"
#include "dml_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a contour of a w by h rectangle centred on (x, y): the lower-left corner is the centre
// less half of each side, halved with integer division, so an odd size would put the centre half a
// unit off.
mat_cont_struc *rect_cont(int w, int h, int x = 0, int y = 0)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof s);
    s.type = MAT_SHAPE_RECT;
    s.s.rect.pll = {x - w / 2, y - h / 2};
    s.s.rect.w = w;
    s.s.rect.h = h;
    return shape_cont(s);
}

// Circle contour of radius r; memset leaves every other field of the shape zero.
mat_cont_struc *circle_cont(int r)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof s);
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle.r = r;
    return shape_cont(s);
}

// Draws a library record through one family's builder in contour mode. The record is taken by
// value, so the builder gets the address of a local copy. A failed build returns nullptr, which
// recog then reports as a failed expectation.
mat_cont_struc *family(sym_struc st, dml_fsymlib_build_rtn build)
{
    mat_cont_struc *c = nullptr;
    EXPECT_EQ(build(-1, &st, DML_FSYMLIB_MODE_CONT, &c), E_OK);
    return c;
}

// What recog reports: found and rot start at zero, so an early return reads as nothing found and
// no rotation.
struct result {
    int found = 0, rot = 0;
    sym_struc st;
};

// Recognises c and takes ownership of it: c is freed before returning, so a caller that still
// needs the outline must copy it first. With a setup, the setup's own tolerance and families apply
// and tol is unused.
result recog(mat_cont_struc *c, int tol = MIL, const dml_fsymlib_recog_setup_struc *setup = nullptr)
{
    result r;
    // Zeroed so that any field the recogniser leaves unset compares as zero.
    std::memset(&r.st, 0, sizeof r.st);
    EXPECT_TRUE(c != nullptr);
    if (!c)
        return r;
    mat_limits_struc lim;
    // The box is measured before the conversion, which takes &c and may replace the contour; its
    // width and height are the sizes the recogniser is told to match.
    EXPECT_EQ(mat__cont_limits(c, &lim), E_OK);
    EXPECT_EQ(mat__cont_to_inh(&c), E_OK);
    int w = lim.x_max - lim.x_min, h = lim.y_max - lim.y_min;
    int status = setup ? dml__fsymlib_recog_cont_setup(c, w, h, setup, &r.st, &r.rot, &r.found, nullptr)
                       : dml__fsymlib_recog_cont(c, w, h, tol, &r.st, &r.rot, &r.found, nullptr);
    EXPECT_EQ(status, E_OK);
    mat__cont_free(c);
    return r;
}

// Each case is recognised at the origin with the default one-mil tolerance, and it must come back
// unturned (rot 0) with the family and leading sizes listed.
TEST(DmlFsymlibRecog, FamiliesAndSizes)
{
    sym_struc oval;
    std::memset(&oval, 0, sizeof oval);
    oval.type = DML_FSYMLIB_TYPE_RECT_R;
    // A corner radius of 15 mils is half the 30 mil short side, so this rounded rectangle has no
    // straight short edge and is expected back as a 60 by 30 oval.
    oval.u.rect_r = {60 * MIL, 30 * MIL, 15 * MIL, {0, 0, 0, 0}};
    sym_struc donut;
    std::memset(&donut, 0, sizeof donut);
    donut.type = DML_FSYMLIB_TYPE_DONUT_R;
    donut.u.donut_r = {50 * MIL, 30 * MIL};
    struct kase {
        const char *id;
        mat_cont_struc *c;
        int type;
        std::vector<int> sizes;
    };
    // Sizes are in grid units, where 40 mils is 406400. The 40 by 41 outline differs by one mil,
    // within the tolerance, so it comes back as a square of 40.5 mils (411480). At 40 by 44 the
    // sides are four mils apart, so it stays a rectangle. The circle's radius of 101620 gives a
    // 203240 diameter, and that is reported as 203200, the nearest 0.01 mil step (20.00 mils).
    std::vector<kase> cases = {
        {"square 40", rect_cont(40 * MIL, 40 * MIL), DML_FSYMLIB_TYPE_SQUARE, {406400}},
        {"40 x 41", rect_cont(40 * MIL, 41 * MIL), DML_FSYMLIB_TYPE_SQUARE, {411480}},
        {"40 x 44", rect_cont(40 * MIL, 44 * MIL), DML_FSYMLIB_TYPE_RECT, {406400, 447040}},
        {"circle 203241", circle_cont(203241 / 2), DML_FSYMLIB_TYPE_ROUND, {203200}},
        {"half-side corners", family(oval, dml__fsymlib_build_rect_r), DML_FSYMLIB_TYPE_OVAL, {609600, 304800}},
        {"round donut", family(donut, dml__fsymlib_build_donut), DML_FSYMLIB_TYPE_DONUT_R, {508000, 304800}},
    };
    for (kase &k : cases) {
        SCOPED_TRACE(k.id);
        result r = recog(k.c);
        ASSERT_TRUE(r.found);
        EXPECT_EQ(r.st.type, k.type);
        EXPECT_EQ(r.rot, 0);
        // u.w views the record's fields as words in field order, so each case lists only the
        // leading fields it checks.
        for (size_t i = 0; i < k.sizes.size(); i++)
            EXPECT_EQ(r.st.u.w[i], k.sizes[i]) << i;
    }
}

TEST(DmlFsymlibRecog, NotRecognised)
{
    /* a round island with a square hole */
    cont_op ops[2];
    std::memset(ops, 0, sizeof ops);
    ops[0].shape.type = MAT_SHAPE_CIRCLE;
    ops[0].shape.s.circle.r = 30 * MIL;
    ops[0].op = CONT_OP_UNION;
    ops[1].shape.type = MAT_SHAPE_SQUARE;
    ops[1].shape.s.square.r = 10 * MIL;
    ops[1].op = CONT_OP_DIFF;
    mat_cont_struc *holed = nullptr;
    // A union of the circle and then a difference of the square: one round island with a square
    // hole.
    ASSERT_EQ(mat__cop_contourize(ops, 2, mat__cop_setup_default(), &holed), E_OK);
    EXPECT_FALSE(recog(holed).found) << "round island, square hole";
    // The same 40 mil square moved 100 mils along x: only an outline centred on the origin is
    // expected to match.
    EXPECT_FALSE(recog(rect_cont(40 * MIL, 40 * MIL, 100 * MIL, 0)).found) << "square off the origin";

    dml_fsymlib_recog_setup_struc setup;
    ASSERT_EQ(dml__fsymlib_recog_setup_init(&setup), E_OK);
    // The defaults are a one-mil tolerance and the NULL family switched off.
    EXPECT_EQ(setup.tolerance, MIL);
    EXPECT_EQ(setup.families[DML_FSYMLIB_TYPE_NULL], 0);
    // With both the square and the rectangle families off, the 40 mil square must not come back
    // under any other family.
    setup.families[DML_FSYMLIB_TYPE_SQUARE] = 0;
    setup.families[DML_FSYMLIB_TYPE_RECT] = 0;
    EXPECT_FALSE(recog(rect_cont(40 * MIL, 40 * MIL), MIL, &setup).found) << "family off";
    /* a circle is also an oval of equal sides and a fully rounded rectangle */
    for (int i = 0; i < 32; i++)
        setup.families[i] = 0;
    // The first 32 family flags are now clear, so every family the circle could match (round,
    // oval, rounded rectangle) is off.
    EXPECT_FALSE(recog(circle_cont(20 * MIL), MIL, &setup).found) << "all off";
}

/* A half oval is a rectangle with two rounded corners: the corner fit comes
 * first and finds it, with the rounded corners where the turn put them. */
TEST(DmlFsymlibRecog, HalfOvalIsARectangleWithTwoRoundedCorners)
{
    sym_struc oh;
    std::memset(&oh, 0, sizeof oh);
    oh.type = DML_FSYMLIB_TYPE_OVAL_H;
    oh.u.oval_h = {60 * MIL, 30 * MIL};
    // Corner flags expected sharp (1) for each turn. Unturned, corners 1 and 2 are sharp; after
    // the turn, the sharp pair moves back by one index, to corners 0 and 1.
    const int sharp[2][4] = {{0, 1, 1, 0}, {1, 1, 0, 0}};
    for (int o = 0; o < 2; o++) {
        SCOPED_TRACE(o);
        mat_cont_struc *c = family(oh, dml__fsymlib_build_oval_h);
        mat_trans_struc tr;
        std::memset(&tr, 0, sizeof tr);
        // With cos_angle 1, o = 0 leaves the outline as built. With o = 1, the outline is turned
        // so that its box swaps sides, which is why the expected width drops from 60 to 30 mils.
        tr.angle = o;
        tr.cos_angle = 1;
        ASSERT_EQ(mat__cont_trans(c, &tr), E_OK);
        result r = recog(c);
        ASSERT_TRUE(r.found);
        EXPECT_EQ(r.st.type, DML_FSYMLIB_TYPE_RECT_R);
        // The turn shows only in the width and corner flags, not in rot.
        EXPECT_EQ(r.rot, 0);
        EXPECT_EQ(r.st.u.rect_r.width, o ? 30 * MIL : 60 * MIL);
        EXPECT_EQ(r.st.u.rect_r.corner_rad, 15 * MIL);
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(r.st.u.rect_r.corners[k], sharp[o][k]) << k;
    }
}

class DmlFsymlibMatch : public DmlF
{
};

/* A half oval as tall as twice its width (a half disc) is no rounded
 * rectangle: it is found as a half oval after quarter turns, and the pad of
 * its symbol at the angle for those turns draws the outline back within
 * the tolerance. */
TEST_F(DmlFsymlibMatch, HalfOvalFoundAfterTurnsIsPlacedToRedrawIt)
{
    sym_struc oh;
    std::memset(&oh, 0, sizeof oh);
    oh.type = DML_FSYMLIB_TYPE_OVAL_H;
    oh.u.oval_h = {30 * MIL, 60 * MIL};
    for (int o = 0; o < 4; o++) {
        SCOPED_TRACE(o);
        mat_cont_struc *c = family(oh, dml__fsymlib_build_oval_h);
        mat_trans_struc tr;
        std::memset(&tr, 0, sizeof tr);
        tr.angle = o;
        tr.cos_angle = 1;
        ASSERT_EQ(mat__cont_trans(c, &tr), E_OK);
        mat_cont_struc *want = nullptr;
        // Copy kept as the expected outline, because recog frees c.
        ASSERT_EQ(mat__cont_dup(c, &want, __FILE__, __LINE__), E_OK);
        result r = recog(c);
        ASSERT_TRUE(r.found);
        ASSERT_EQ(r.st.type, DML_FSYMLIB_TYPE_OVAL_H);
        // The record is 30 by 60 after every quarter turn; the turn itself is left to rot.
        EXPECT_EQ(r.st.u.oval_h.width, 30 * MIL);
        EXPECT_EQ(r.st.u.oval_h.height, 60 * MIL);
        int type = -1, sym = -1;
        // Resolves the recognised record to the symbol type and code a pad of the job uses.
        ASSERT_EQ(dml__fsymlib_struc_to_sym(job, &r.st, &type, &sym), E_OK);
        // rot converted to degrees, which the radians conversion below expects.
        int angle = dml__fsymlib_rot_angle(r.rot);
        dml_f_struc pad = dml_test_pad(0, 0, sym, type);
        ASSERT_EQ(dml__trans_f_set_angle(angle * M_PI / 180, &pad), E_OK);
        mat_shape_struc got;
        ASSERT_EQ(dml__f_to_cont(&pad, &got), E_OK);
        ASSERT_EQ(got.type, MAT_SHAPE_CONT);
        char equal = 0;
        // The pad's redrawn outline must lie within one mil of the outline as it was turned.
        ASSERT_EQ(mat__cont_equal_tol(got.s.cont, want, MIL, &equal), E_OK);
        EXPECT_TRUE(equal) << "rotation " << r.rot << ", angle " << angle;
        mat__cont_free(got.s.cont);
        mat__cont_free(want);
    }
}

TEST_F(DmlFsymlibMatch, PopupEntryMakesTheSymbol)
{
    dml_fsymlib_match_struc m[100];
    int num = -1;
    mat_cont_struc *c = rect_cont(40 * MIL, 44 * MIL);
    // Up to 100 matches go into m. The 40 by 44 outline yields one: a special symbol held as a
    // layer entity and named after the rectangle.
    ASSERT_EQ(dml__fsymlib_cont_match(job, c, MIL, 100, m, &num), E_OK);
    mat__cont_free(c);
    ASSERT_EQ(num, 1);
    EXPECT_EQ(m[0].sym_type, DML_F_SYM_SPECIAL);
    ASSERT_TRUE(IS_LYR(m[0].sym));
    EXPECT_STREQ(dml_table[ENT_PARENT(m[0].sym)].name, "rect40x44");
    c = rect_cont(40 * MIL, 40 * MIL);
    ASSERT_EQ(dml__fsymlib_cont_match(job, c, MIL, 100, m, &num), E_OK);
    mat__cont_free(c);
    ASSERT_EQ(num, 1);
    EXPECT_EQ(m[0].sym_type, DML_F_SYM_SQUARE);
    // A square is a standard symbol whose code is its side in grid units: 40 mils is 406400.
    EXPECT_EQ(m[0].sym, 406400);
    // A null contour with no match array is refused with 42001 instead of E_OK.
    EXPECT_EQ(dml__fsymlib_cont_match(job, nullptr, MIL, 100, nullptr, &num), 42001);
}

} // namespace
