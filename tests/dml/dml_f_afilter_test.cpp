/* dml_f_afilter_test.cpp
 *     The advanced criteria of the feature filter. */
#include "../gen/gen_report_capture.h"
#include "dml_f_filter_fixture.h"

#include <gtest/gtest.h>

namespace {

// Gives tests direct access, through a, to the filter's advanced criteria, so each test sets only
// the fields it checks.
class DmlFAfilter : public DmlFFilter
{
protected:
    struct a_filter &a = flt.a_filter;

    int match(dml_f_struc f, int lyrid = NULL_DID)
    {
        // found starts at 9, so a call that leaves it unwritten shows up as 9 rather than as a
        // match result.
        uint8_t found = 9;
        int st = dml__f_a_filter_match(lyrid == NULL_DID ? top : lyrid, &f, &flt, &found);
        // Returns 0 or 1 on success and the negated status on failure, so one EXPECT_EQ checks
        // either outcome.
        return st == E_OK ? found : -st;
    }
};

// Builds a zeroed arc of width 1000 with no index; the sweep test treats it as a quarter arc of 90
// degrees, and cw 1 as one of 270 degrees.
dml_f_struc arc(int cw)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_ARC);
    F_SET_ARC_CW(&f, cw);
    f.sym = 1000;
    f.ind = -1;
    f.f.arc = {100000, 0, 0, 100000, 0, 0};
    return f;
}

/* An initialised part passes everything but lines and arcs of a special
 * symbol, whose centre-line length the geometry core refuses. */
TEST_F(DmlFAfilter, initialised_part_passes_every_plain_feature)
{
    dml_f_struc inner = dml_test_pad(0, 0, 10000);
    int ind = -1;
    // The special symbol's layer needs content for the special pads and lines below to have an
    // outline.
    ASSERT_EQ(dml__f_add_raw(sym_lyr, &inner, &ind), E_OK);
    dml_f_struc surf = dml_test_square_surface(0, 0, 1000, 1000);
    dml_f_struc pass[] = {dml_test_pad(0, 0, 5000), dml_test_pad(0, 0, 5000, DML_F_SYM_SQUARE),
                          dml_test_line(0, 0, 1000, 500, 2000), arc(0), arc(1), surf,
                          dml_test_pad(0, 0, sym_lyr, DML_F_SYM_SPECIAL)};
    for (size_t i = 0; i < sizeof(pass) / sizeof(pass[0]); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(match(pass[i]), 1);
    }
    // The surface's allocated data is freed once the loop no longer reads it.
    dml__f_arr_free(&surf, 1);

    dml_f_struc special_arc = arc(0);
    F_SET_SYM_TYPE(&special_arc, DML_F_SYM_SPECIAL);
    special_arc.sym = sym_lyr;
    dml_f_struc refused[] = {dml_test_line(0, 0, 100000, 50000, sym_lyr, DML_F_SYM_SPECIAL), special_arc};
    for (size_t i = 0; i < sizeof(refused) / sizeof(refused[0]); i++) {
        SCOPED_TRACE(i);
        report_capture capture;
        /* the outline is the symbol swept along the line or arc, a contour:
         * the edge-length measure refuses it */
        EXPECT_EQ(match(refused[i]), -MAT_QUERY_STATUS_ARG);
        // The capture shows that the refusal reports the failed edge check.
        EXPECT_TRUE(capture.has("edge.type & 0"));
    }
}

TEST_F(DmlFAfilter, inverted_box_range_passes_outside)
{
    // With min above max the range is inverted: sizes from 0 through 10160 fail, the bound itself
    // included, and 5,000,000 passes.
    a.min_dx = 10160;
    a.max_dx = 0;
    struct {
        int size, pass;
    } cases[] = {{5000000, 1}, {5080, 0}, {10160, 0}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(match(dml_test_pad(0, 0, c.size)), c.pass);
    }
}

TEST_F(DmlFAfilter, line_direction)
{
    struct {
        const char *id;
        int xe, ye;
        double lo, hi;
        int pass;
    } cases[] = {
        {"toward +x in [0, 10]", 1000, 0, 0, 10, 0},
        {"toward +x in [260, 280]", 1000, 0, 260, 280, 1},
        {"toward +y in [0, 10]", 0, 1000, 0, 10, 1},
        {"toward -x in [85, 95]", -1000, 0, 85, 95, 1},
        {"toward -y in [175, 185]", 0, -1000, 175, 185, 1},
    };
    // From these cases the direction counts counterclockwise from +y: +y is 0, -x is 90, -y is 180
    // and +x is 270.
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        a.min_t_ang = c.lo;
        a.max_t_ang = c.hi;
        EXPECT_EQ(match(dml_test_line(0, 0, c.xe, c.ye, 1000)), c.pass);
    }
}

TEST_F(DmlFAfilter, pad_rotation_class)
{
    dml_f_struc inner = dml_test_pad(0, 0, 10000);
    int ind = -1;
    ASSERT_EQ(dml__f_add_raw(sym_lyr, &inner, &ind), E_OK);
    // A free-angle special pad at 90.05 degrees still falls in the 90 class; at 45 degrees it does
    // not.
    a.angles = 2; /* 90 degrees only */
    dml_f_struc p = dml_test_pad(0, 0, sym_lyr, DML_F_SYM_SPECIAL);
    F_SET_ORIENT(&p, DML_F_ORIENT_FREE);
    // The divisor is the number of degrees in a radian, so p.angle is given in radians.
    p.angle = 90.05 / 57.29577951308232;
    EXPECT_EQ(match(p), 1);
    p.angle = 45.0 / 57.29577951308232;
    EXPECT_EQ(match(p), 0);
}

/* A round or square pad answers rotation 0 (it looks the same at every
 * quarter turn); turned by a free angle it becomes a pad of a rotated copy
 * of its symbol, and the copy's rotation gives the class. */
TEST_F(DmlFAfilter, standard_pads_take_their_class_from_the_rotated_copy)
{
    const int sq = 50800;
    const struct {
        const char *id;
        int sym_type, orient;
        double turn;
        int angles, pass;
    } cases[] = {
        {"square at a quarter turn counts as 0", DML_F_SYM_SQUARE, 1, 0, 1, 1},
        {"square turned 45, class other", DML_F_SYM_SQUARE, 0, 45, 16, 1},
        {"square turned 45, not class 0", DML_F_SYM_SQUARE, 0, 45, 1, 0},
        {"square turned 90.05, class 90", DML_F_SYM_SQUARE, 0, 90.05, 2, 1},
        {"round never turns", DML_F_SYM_ROUND, 0, 45, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc p = dml_test_pad(0, 0, sq, c.sym_type);
        F_SET_ORIENT(&p, c.orient);
        if (c.turn != 0) {
            // The turn is given here in degrees and replaces the pad with one of a rotated copy of
            // its symbol.
            ASSERT_EQ(dml__f_pad_rotate(job, 0, &p, c.turn, c.sym_type, sq), E_OK);
        }
        // In these cases angles acts as a set of class bits: 1 for class 0, 2 for 90 and 16 for
        // other, as the case names show.
        a.angles = c.angles;
        EXPECT_EQ(match(p), c.pass);
    }
}

/* The sweep of a quarter arc is 90 degrees: it falls in class 1. */
TEST_F(DmlFAfilter, arc_classed_by_sweep_in_degrees)
{
    flt.types[DML_F_TYPE_PAD] = flt.types[DML_F_TYPE_TEXT] = 0;
    // The 90-degree sweep passes with class 90 and fails when only class other is allowed.
    a.angles = 2;
    EXPECT_EQ(match(arc(0)), 1);
    a.angles = 16;
    EXPECT_EQ(match(arc(0)), 0);
    a.angles = 31;
    // 31 allows every class, so a sweep range of 0..80 alone excludes the 90-degree arc.
    a.min_sweep = 0, a.max_sweep = 80;
    EXPECT_EQ(match(arc(0)), 0);
    a.max_sweep = 360;
    a.angles = 31;
    // With cw 2 the counterclockwise arc fails, while the clockwise one passes because its
    // 270-degree sweep lies within 0..360.
    a.cw = 2;
    EXPECT_EQ(match(arc(0)), 0);
    EXPECT_EQ(match(arc(1)), 1) << "a clockwise arc of 270 degrees";
}

TEST_F(DmlFAfilter, index_range_with_font_pattern)
{
    flt.types[DML_F_TYPE_TEXT] = 0;
    a.font = gen__str_dup("*", __FILE__, __LINE__);
    a.min_strlen = 0;
    // With the pattern "*" this range is applied to the pad's index: 7 lies outside 0..5 and
    // fails, 3 lies inside and passes.
    a.max_strlen = 5;
    dml_f_struc p = dml_test_pad(0, 0, 5000);
    p.ind = 7;
    EXPECT_EQ(match(p), 0);
    p.ind = 3;
    EXPECT_EQ(match(p), 1);
}

TEST_F(DmlFAfilter, select_and_attribute_masks)
{
    dml_f_struc p = dml_test_pad(0, 0, 5000);
    F_SET_SELECT(&p, 1);
    a.select = 1;
    // select 1 refuses a selected pad; select 3 with atr 2 refuses it as well.
    EXPECT_EQ(match(p), 0);
    a.select = 3;
    a.atr = 2;
    EXPECT_EQ(match(p), 0);
}

/* Nothing touches in this system: tbsm 2 refuses, 1 passes, 0 refuses, on
 * outer copper only. */
TEST_F(DmlFAfilter, touch_criteria_on_outer_copper_only)
{
    add_lyr(2, {"inner"});
    add_lyr(3, {"bottom"});
    int inner = lyr_of(pcb, "inner");
    a.tbsm_lyr = inner;
    struct {
        int tbsm, outer, inner;
    } cases[] = {{2, 0, 1}, {1, 1, 1}, {0, 0, 1}, {3, 1, 1}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.tbsm);
        a.tbsm = c.tbsm;
        EXPECT_EQ(match(dml_test_pad(0, 0, 5000)), c.outer);
        EXPECT_EQ(match(dml_test_pad(0, 0, 5000), inner), c.inner);
    }
    a.tbsm = 3;
    a.drilled = 2;
    // drilled 2 refuses even on the inner layer, unlike the tbsm criteria.
    EXPECT_EQ(match(dml_test_pad(0, 0, 5000), inner), 0) << "drilled applies on every copper layer";
}

TEST_F(DmlFAfilter, null_arguments)
{
    // The capture swallows the reports of both refusals.
    report_capture cap;
    uint8_t found = 0;
    dml_f_struc p = dml_test_pad(0, 0, 5000);
    EXPECT_EQ(dml__f_a_filter_match(top, nullptr, &flt, &found), DML_F_STATUS_ARG);
    EXPECT_EQ(dml__f_a_filter_match(top, &p, nullptr, &found), DML_F_STATUS_ARG);
}

TEST(DmlFAfilterRanges, slot_tolerances)
{
    // A length of 1030 is within range of 1000..1000 and 1031 is not; an angle of 10.04 is within
    // 0..10 and 10.06 is not.
    EXPECT_TRUE(dml__f_len_in_range(1030, 1000, 1000));
    EXPECT_FALSE(dml__f_len_in_range(1031, 1000, 1000));
    EXPECT_TRUE(dml__f_ang_in_range(10.04, 0, 10));
    EXPECT_FALSE(dml__f_ang_in_range(10.06, 0, 10));
}

} // namespace
