/* dml_fglobal_ops_test.cpp
 *     Layer-wide operations that rewrite or replace the picked features:
 *     nothing-to-do sizes and factors, per-feature rewrites, deleting
 *     attributes by name, breaking texts and special symbols, arcs to lines,
 *     the outside-box test, and the online stop rule. */
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Fixture that defines two integer feature attributes, "a" and "b", on top of the
// attribute-definition base. Their numbers are kept for the helpers below, which add features to
// layer top, set and count their values, and list the live feature types.
class DmlFglobalOps : public DmlAtrDefs<DmlF>
{
protected:
    // Attribute numbers returned by add_int for "a" and "b"; they stay -1 until SetUp has run.
    int a_num = -1, b_num = -1;

    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        a_num = add_int("a", DML_ATR_MASK_FEATURE, 0, 0, 100);
        b_num = add_int("b", DML_ATR_MASK_FEATURE, 0, 0, 100);
        // The refresh comes after both definitions, and every later set or get on a feature uses
        // a_num and b_num.
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
    }

    // f is taken by value, so the caller's struct is left as it was; the returned index is -1 if
    // dml__f_add never writes it.
    int add(int id, dml_f_struc f)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add(id, &f, &ind, nullptr), E_OK);
        return ind;
    }

    // Sets a single integer value on feature ind of layer top. ASSERT inside a void helper only
    // returns from the helper, so the calling test still goes on after a failure here.
    void set_attr(int ind, int num, int value)
    {
        dml_fatr_struc set;
        set.num_val = 1;
        set.val[0].atr_num = num;
        set.val[0].u.i = value;
        ASSERT_EQ(dml__fatr_set_f(top, &set, ind, 0, nullptr), E_OK);
    }

    // Passing -1 as the attribute number asks for every value on the feature, and the result is
    // how many came back. num_val starts at 0, so a call that writes nothing reads as no
    // attributes.
    int attrs_of(int ind)
    {
        dml_fatr_struc got;
        got.num_val = 0;
        EXPECT_EQ(dml__fatr_get_f(top, -1, ind, &got), E_OK);
        return got.num_val;
    }

    // Deleted features keep their slots and are still counted in num_f, so this skips them to give
    // the types of the live features in slot order.
    std::vector<int> live_types()
    {
        std::vector<int> v;
        for (int i = 0; i < lyr(top)->num_f; i++)
            if (!F_DELETE(slot(top, i)))
                v.push_back(F_TYPE(slot(top, i)));
        return v;
    }
};

// Each operation is handed a size of 0 or a factor this close to 1 and must change nothing. It
// must still return E_OK and write a count of 0 over the preset 99, while the pad size 1000 and
// the line's width 500 and end x 5000 stay as they were.
TEST_F(DmlFglobalOps, NothingToDoTouchesNothing)
{
    add(top, dml_test_pad(0, 0, 1000));
    add(top, dml_test_line(0, 0, 5000, 0, 500));
    using op = std::function<int(int *)>;
    struct {
        const char *id;
        op run;
    } cases[] = {
        {"resize by 0", [&](int *c) { return dml__fglobal_resize(top, 0, nullptr, 0, c, nullptr, 0); }},
        {"resize special pads by 0",
         [&](int *c) { return dml__fglobal_resize_special_pads(top, 0, nullptr, 0, c, nullptr, 0); }},
        {"scale area by 1.0000005",
         [&](int *c) { return dml__fglobal_scale_area(top, 0, nullptr, 1.0000005, c, nullptr, 0); }},
        {"resize polylines by 0",
         [&](int *c) { return dml__fglobal_resize_polylines(top, 0, nullptr, 0, c, nullptr); }},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        // 99 is not a possible answer, so reading 0 proves the call wrote the count instead of
        // leaving it.
        int count = 99;
        EXPECT_EQ(k.run(&count), E_OK);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(slot(top, 0)->sym, 1000);
        EXPECT_EQ(slot(top, 1)->sym, 500);
        EXPECT_EQ(slot(top, 1)->f.line.xe, 5000);
    }
}

/* One layer of a pad, a zero-length line, a line and an arc; each
 * operation's count and what it left. */
TEST_F(DmlFglobalOps, RewritesCountWhatTheyChange)
{
    // Each case is one operation, the count it must report, and a check run on the layer
    // afterwards.
    struct {
        const char *id;
        std::function<int(int *)> run;
        int want_count;
        std::function<void()> check;
    } cases[] = {
        {"negative polarity", [&](int *c) { return dml__fglobal_set_polarity(top, 0, nullptr, 1, c, nullptr); }, 4,
         [&] {
             // Polarity counts all four features, the zero-length line and the arc included.
             for (int i = 0; i < 4; i++)
                 EXPECT_EQ(F_POLARITY(slot(top, i)), DML_F_POL_NEG) << i;
         }},
        {"zero-length lines to pads",
         [&](int *c) { return dml__fglobal_lines_to_pads(top, 0, nullptr, c, nullptr); }, 1,
         [&] {
             // Only slot 1, the line whose ends are both (7000, 8000), becomes a pad, so the count
             // is 1; the pad, the real line and the arc keep their types.
             EXPECT_EQ(live_types(), std::vector<int>({DML_F_TYPE_PAD, DML_F_TYPE_PAD, DML_F_TYPE_LINE,
                                                       DML_F_TYPE_ARC}));
             // The new pad sits at the line's single point and takes the line's width 600 as its
             // size.
             EXPECT_EQ(slot(top, 1)->f.pad.x, 7000);
             EXPECT_EQ(slot(top, 1)->f.pad.y, 8000);
             EXPECT_EQ(slot(top, 1)->sym, 600);
         }},
        {"invert arcs", [&](int *c) { return dml__fglobal_invert_arcs(top, 0, nullptr, c, nullptr); }, 1,
         [&] { EXPECT_EQ(F_ARC_CW(slot(top, 3)), 1); }},
        {"set symbol", [&](int *c) { return dml__fglobal_set_symbol(top, 0, nullptr, DML_F_SYM_ROUND, 900, c, nullptr); },
         4,
         [&] {
             // Setting the symbol counts and rewrites every one of the four features, the arc
             // included.
             for (int i = 0; i < 4; i++) {
                 EXPECT_EQ(F_SYM_TYPE(slot(top, i)), DML_F_SYM_ROUND) << i;
                 EXPECT_EQ(slot(top, i)->sym, 900) << i;
             }
         }},
        {"resize by 254", [&](int *c) { return dml__fglobal_resize(top, 0, nullptr, 254, c, nullptr, 0); }, 4,
         [&] { EXPECT_EQ(slot(top, 0)->sym, 1254); }},
    };
    // Each case clears top and rebuilds the same four features, so the result of one case never
    // reaches the next. "invert arcs" counts only the arc in slot 3, and "resize by 254" turns the
    // pad's 1000 into 1254.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        add(top, dml_test_pad(0, 0, 1000));
        add(top, dml_test_line(7000, 8000, 7000, 8000, 600));
        add(top, dml_test_line(0, 0, 5000, 0, 500));
        add(top, ftr_arc(10000, 0, 0, 10000, 0, 0, 300));
        int count = -1;
        // ASSERT here skips the count check and the layer check when the operation itself fails.
        ASSERT_EQ(k.run(&count), E_OK);
        EXPECT_EQ(count, k.want_count);
        k.check();
    }
}

// The names come as a ';'-separated list. "B;a" removes both values, so the upper-case "B" still
// matches the attribute defined as "b". Both pads are counted even when only one of their two
// values goes.
TEST_F(DmlFglobalOps, DeleteAttrsByName)
{
    struct {
        const char *id;
        const char *names;
        int status;
        int want_count;
        int left0, left1; /* values left on the two features */
    } cases[] = {
        {"every attribute of the table clears whole sets", "B;a", E_OK, 2, 0, 0},
        {"one of them", "a", E_OK, 2, 1, 1},
        {"an unknown name fails before any change", "a;ghost", DML_ATR_STATUS_NOATR, 0, 2, 2},
        {"an empty list does nothing", "", E_OK, 0, 2, 2},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        for (int i = 0; i < 2; i++) {
            int ind = add(top, dml_test_pad(i * 5000, 0, 1000));
            set_attr(ind, a_num, 3);
            set_attr(ind, b_num, 4);
        }
        int count = -1;
        // With "a;ghost" the call fails before any value is removed, yet the count is still
        // written, as 0 and not the preset -1.
        EXPECT_EQ(dml__fglobal_delete_attrs(top, 0, nullptr, k.names, &count, nullptr), k.status);
        EXPECT_EQ(count, k.want_count);
        EXPECT_EQ(attrs_of(0), k.left0);
        EXPECT_EQ(attrs_of(1), k.left1);
        // Once the last value is gone, the feature's has-attribute flag must be cleared as well.
        if (k.left0 == 0) {
            EXPECT_FALSE(F_HAS_ATTR(slot(top, 0)));
        }
    }
    // With no count pointer the call returns 46001 instead of E_OK.
    EXPECT_EQ(dml__fglobal_delete_attrs(top, 0, nullptr, "a", nullptr, nullptr), 46001);
}

/* A job whose font "standard" draws "A" with two strokes, as a library job
 * so that the text attributes are found in its own table. */
class DmlFglobalBreak : public DmlFglobalOps
{
protected:
    int fnt = NULL_DID;
    dml_f_text_param_struc par{};
    // text() puts pointers to str and par into each text feature, so both members must last as
    // long as the layer uses those features.
    char str[8] = "A";

    void SetUp() override
    {
        DmlFglobalOps::SetUp();
        // ".string", ".string_angle" and ".string_mirrored" are defined here for the break test,
        // which reads them back on each stroke.
        add_flt(".string_angle", 0, 0, 360, 0, DML_ATR_MASK_FEATURE);
        add_bool(".string_mirrored", 0, DML_ATR_MASK_FEATURE);
        add_txt(".string", "", 0, 64, DML_ATR_MASK_FEATURE);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        dml_data_arg a = DML_ARG("is_lib", 1);
        ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "standard", job, 0, &fnt), E_OK);
        dml_fnt_struc *font = (dml_fnt_struc *)dml_table[fnt].ptr.any;
        font->fnt_xsize = font->fnt_ysize = 1000;
        font->fnt_offset = 300;
        dml_f_struc s1 = dml_test_line(0, 0, 500, 1000, 100), s2 = dml_test_line(500, 1000, 1000, 0, 100);
        // Two calls for the same character give 'A' two strokes, (0,0)-(500,1000) and
        // (500,1000)-(1000,0), each 100 wide. A broken text therefore becomes two line features.
        ASSERT_EQ(dml__f_fnt_char(fnt, 'A', &s1), E_OK);
        ASSERT_EQ(dml__f_fnt_char(fnt, 'A', &s2), E_OK);
        par.xsize = par.ysize = 1016000;
        par.width_factor = 1.0;
    }

    void TearDown() override
    {
        // is_lib goes back to 0 before the base teardown, so the flag set in SetUp does not stay
        // on the job.
        dml_data_arg a = DML_ARG("is_lib", 0);
        EXPECT_EQ(dml__data_set(job, &a, 1), E_OK);
        DmlFglobalOps::TearDown();
    }

    // Builds a zeroed text feature of the given orientation and mirror flag that draws "A" with
    // the fixture's font and parameters.
    dml_f_struc text(int orient, int mirror)
    {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        F_SET_TYPE(&f, DML_F_TYPE_TEXT);
        F_SET_ORIENT(&f, orient);
        F_SET_MIRROR(&f, mirror);
        f.ind = -1;
        f.f.text.str = str;
        f.fntid = fnt;
        f.f.text.par = &par;
        return f;
    }
};

TEST_F(DmlFglobalBreak, TextStrokesCarryItsStringAndAngle)
{
    struct {
        const char *id;
        int orient, mirror;
        float angle;
        int values; /* attribute values on each stroke */
    } cases[] = {
        {"upright", 0, 0, 0.0f, 3},
        {"a quarter turn, mirrored", 1, 1, 90.0f, 4},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        int pad = add(top, dml_test_pad(0, 0, 1000));
        set_attr(pad, a_num, 5);
        int t = add(top, text(k.orient, k.mirror));
        set_attr(t, b_num, 6);
        int count = -1;
        // Only the text is counted. The pad is also rewritten but does not add to the count.
        ASSERT_EQ(dml__fglobal_break(top, 0, nullptr, &count, nullptr), E_OK);
        EXPECT_EQ(count, 1);
        /* the pad moved to the end uncounted, then the text's two strokes */
        ASSERT_EQ(lyr(top)->num_f, 5);
        // Slots 0 and 1 are the original pad and text, now flagged deleted. The copy of the pad in
        // slot 2 keeps its one value of "a".
        EXPECT_TRUE(F_DELETE(slot(top, 0)));
        EXPECT_TRUE(F_DELETE(slot(top, 1)));
        EXPECT_EQ(F_TYPE(slot(top, 2)), DML_F_TYPE_PAD);
        EXPECT_EQ(attrs_of(2), 1);
        for (int i = 3; i < 5; i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(F_TYPE(slot(top, i)), DML_F_TYPE_LINE);
            char s[65] = "";
            // The ".string" value is read into a 65-byte buffer with a limit of 64.
            ASSERT_EQ(dml__fatr_get_string(top, i, s, 64), E_OK);
            EXPECT_STREQ(s, "A");
            // Each stroke carries the text's attributes; the mirrored case expects one value more
            // than the upright one.
            EXPECT_EQ(attrs_of(i), k.values);
            int angle_num = -1;
            // The number of ".string_angle" is looked up by name in the attribute table, so its
            // value can be fetched on its own.
            ASSERT_EQ(dml__atr_find(attr, ".string_angle", -1, &angle_num), E_OK);
            dml_fatr_struc got;
            got.num_val = 0;
            ASSERT_EQ(dml__fatr_get_f(top, angle_num, i, &got), E_OK);
            ASSERT_EQ(got.num_val, 1);
            // Orientation 1 is expected to give a stored angle of 90 degrees, and orientation 0
            // gives 0.
            EXPECT_FLOAT_EQ(got.val[0].u.f, k.angle);
        }
    }
}

// The call works through the features in slot order and stops at the text with 44006. The pad
// before the text already has size 700, the pad after it keeps 1000, and the count stays unwritten
// at -1.
TEST_F(DmlFglobalBreak, SetSymbolOnATextFailsWithItsStatus)
{
    add(top, dml_test_pad(0, 0, 1000));
    add(top, text(0, 0));
    add(top, dml_test_pad(0, 0, 1000));
    int count = -1;
    EXPECT_EQ(dml__fglobal_set_symbol(top, 0, nullptr, DML_F_SYM_ROUND, 700, &count, nullptr), 44006);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(slot(top, 0)->sym, 700);
    EXPECT_EQ(slot(top, 2)->sym, 1000);
}

TEST_F(DmlFglobalOps, ArcsToLinesWithinTheTolerance)
{
    // The arc-break setting is saved so the end of the test can compare against it.
    int saved_k = dml__trans_get_arc_break();
    struct {
        const char *id;
        int tolerance;
        int min_lines, max_lines;
    } cases[] = {
        {"coarse", 2540, 2, 12},
        {"fine", 25, 12, 400},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        int arc = add(top, ftr_arc(254000, 0, 0, 254000, 0, 0, 300));
        set_attr(arc, a_num, 9);
        add(top, dml_test_pad(0, 0, 1000));
        int count = -1;
        ASSERT_EQ(dml__fglobal_arcs_to_lines(top, 0, nullptr, k.tolerance, &count, nullptr), E_OK);
        EXPECT_EQ(count, 1);
        EXPECT_TRUE(F_DELETE(slot(top, 0)));
        // Slot 0 holds the deleted arc and slot 1 the pad, so every slot from 2 onward is a chord.
        int n = lyr(top)->num_f - 2;
        EXPECT_GE(n, k.min_lines);
        EXPECT_LE(n, k.max_lines);
        /* every chord stays within the tolerance of the arc */
        for (int i = 2; i < lyr(top)->num_f; i++) {
            const dml_f_struc *l = slot(top, i);
            ASSERT_EQ(F_TYPE(l), DML_F_TYPE_LINE);
            double mx = (l->f.line.xs + l->f.line.xe) / 2.0, my = (l->f.line.ys + l->f.line.ye) / 2.0;
            // The chord's midpoint is its point closest to the circle, so radius minus the
            // midpoint's distance from the origin is the chord's sagitta. Two units are allowed
            // for rounding. For the coarse case, sagitta 2540 on radius 254000 allows about 16
            // degrees per chord, so the quarter turn needs at least 6 chords; the fine case, 25,
            // needs about 57.
            EXPECT_LE(254000 - std::hypot(mx, my), k.tolerance + 2) << i;
            EXPECT_EQ(attrs_of(i), 1) << i;
        }
        // The chords run in order from the arc's start at (254000, 0) to its end at y 254000.
        EXPECT_EQ(slot(top, 2)->f.line.xs, 254000);
        EXPECT_EQ(slot(top, lyr(top)->num_f - 1)->f.line.ye, 254000);
    }
    // After this call the arc-break setting must read back as saved, so the tolerance arguments
    // leave no lasting change for later tests.
    dml__trans_arc_break_k();
    EXPECT_EQ(dml__trans_get_arc_break(), saved_k);
}

// Pads of size 1000 at x 0 and x 20000. The second pad lies inside a box reaching x 30000 and
// outside one stopping at x 10000.
TEST_F(DmlFglobalOps, OutsideBox)
{
    add(top, dml_test_pad(0, 0, 1000));
    add(top, dml_test_pad(20000, 0, 1000));
    ASSERT_EQ(dml__f_lyr_calc_limits(top), E_OK);
    mat_limits_struc box = {-1000, -1000, 30000, 1000};
    struct {
        const char *id;
        mat_limits_struc box;
        int mode;
        int want;
    } cases[] = {
        {"all inside", box, 0, 0},
        {"one outside", {-1000, -1000, 10000, 1000}, 0, 1},
        {"the outside one not selected", {-1000, -1000, 10000, 1000}, 1, 0},
    };
    // Only slot 0 is selected. In mode 1 only the pad at 0 is looked at, and it lies inside even
    // the narrow box.
    ASSERT_EQ(dml__f_select(top, 0, 1), E_OK);
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        int out = -1;
        ASSERT_EQ(dml__fglobal_outside_box(top, k.mode, nullptr, &k.box, &out), E_OK);
        EXPECT_EQ(out, k.want);
    }
    /* limits inside the box: the features are not looked at */
    dml_f_struc far = dml_test_pad(900000, 0, 1000);
    add_raw(top, far);
    // The limits are set by hand to fit inside the box. The pad at x 900000 would only be found by
    // looking at the features themselves.
    lyr(top)->limits = {-500, -500, 20500, 500};
    int out = -1;
    ASSERT_EQ(dml__fglobal_outside_box(top, 0, nullptr, &box, &out), E_OK);
    EXPECT_EQ(out, 0);
    // Without an output pointer the call returns 46001.
    EXPECT_EQ(dml__fglobal_outside_box(top, 0, nullptr, &box, nullptr), 46001);
}

// Counts calls to the online check during one operation; each case sets it back to 0 before
// running.
int stop_calls = 0;

// On the second call the check clears progress1. The operations take this as a stop, and the cases
// expect exactly the first two features to be handled.
void stop_at_second(dml_f_online_struc *online)
{
    if (++stop_calls == 2)
        online->progress1 = 0;
}

// Each operation is stopped partway by the online check. Only "delete attributes" still writes its
// count, as 0; the others leave the preset -1.
TEST_F(DmlFglobalOps, StopRuleLeavesCountUnwritten)
{
    struct {
        const char *id;
        std::function<int(int *, dml_f_online_struc *)> run;
        std::function<bool(int)> done; /* whether feature i was handled */
    } cases[] = {
        {"set polarity", [&](int *c, dml_f_online_struc *o) { return dml__fglobal_set_polarity(top, 0, nullptr, 1, c, o); },
         [&](int i) { return F_POLARITY(slot(top, i)) == DML_F_POL_NEG; }},
        {"resize", [&](int *c, dml_f_online_struc *o) { return dml__fglobal_resize(top, 0, nullptr, 100, c, o, 0); },
         [&](int i) { return slot(top, i)->sym == 1100; }},
        {"delete attributes",
         [&](int *c, dml_f_online_struc *o) { return dml__fglobal_delete_attrs(top, 0, nullptr, "a", c, o); },
         [&](int i) { return attrs_of(i) == 0; }},
        {"set attributes",
         [&](int *c, dml_f_online_struc *o) {
             dml_fatr_struc set;
             set.num_val = 1;
             set.val[0].atr_num = a_num;
             set.val[0].u.i = 8;
             return dml__fglobal_set_attrs(top, 0, nullptr, &set, 1, c, o);
         },
         [&](int i) {
             dml_fatr_struc got;
             got.num_val = 0;
             return dml__fatr_get_f(top, a_num, i, &got) == E_OK && got.num_val == 1 && got.val[0].u.i == 8;
         }},
    };
    ASSERT_EQ(dml__fglobal_set_online_check(stop_at_second), E_OK);
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        for (int i = 0; i < 4; i++) {
            int ind = add(top, dml_test_pad(i * 3000, 0, 1000));
            set_attr(ind, a_num, 1);
        }
        dml_f_online_struc online;
        std::memset(&online, 0, sizeof(online));
        online.drc_mode = 2;
        stop_calls = 0;
        int count = -1;
        // The stop is not an error: each operation still returns E_OK.
        EXPECT_EQ(k.run(&count, &online), E_OK);
        EXPECT_EQ(count, k.id == std::string("delete attributes") ? 0 : -1);
        std::vector<bool> done;
        for (int i = 0; i < 4; i++)
            done.push_back(k.done(i));
        EXPECT_EQ(done, std::vector<bool>({true, true, false, false}));
    }
    // The check is removed so that later tests run their operations without it.
    ASSERT_EQ(dml__fglobal_set_online_check(nullptr), E_OK);
}

} // namespace
