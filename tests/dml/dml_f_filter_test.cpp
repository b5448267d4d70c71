/* The feature filter: the basic criteria, name lists, areas with their
 * bucket shortcut, copying and release, filtered travels and selections,
 * slot selections, pads by attribute and the drill pad tests. */
#include "dml_atr_fixture.h"
#include "dml_f_filter_fixture.h"
#include "dml_test_util.h"

#include <string>
#include <vector>

namespace {
} // namespace

// A fresh filter reports inactive. Each step below changes one criterion, checks which of the four
// features pass, and undoes the change, so the next step starts from the same filter.
TEST_F(DmlFFilter, basic_criteria)
{
    int pad = add(dml_test_pad(0, 0, 10 * MIL));
    int sq = add(dml_test_pad(0, 0, 20 * MIL, DML_F_SYM_SQUARE));
    int surf = add(dml_test_square_surface(0, 0, MIL, MIL));
    int line = add(dml_test_line(0, 0, MIL, 0, 10 * MIL));
    int act = -1;
    ASSERT_EQ(dml__f_filter_is_active(top, &flt, &act), E_OK);
    EXPECT_EQ(act, 0);

    /* include list: surfaces never pass */
    ASSERT_EQ(dml__f_filter_set_fsym(0, 0, "r*;s*", &flt), E_OK);
    // Setting a name list is enough to make the filter report active.
    ASSERT_EQ(dml__f_filter_is_active(top, &flt, &act), E_OK);
    EXPECT_EQ(act, 1);
    EXPECT_TRUE(match(pad));
    EXPECT_TRUE(match(sq));
    EXPECT_TRUE(match(line));
    EXPECT_FALSE(match(surf));
    /* an inactive filter passes every feature */
    flt.active = 0;
    // Even the surface, which failed the include list, passes while active is 0. The flag is
    // restored before the list is freed.
    EXPECT_TRUE(match(surf));
    flt.active = 1;
    // The second argument picks the list: 0 frees the include list here and 1 the exclude list
    // below. Any other value, as the 2 further down, is refused with DML_F_STATUS_ARG.
    ASSERT_EQ(dml__f_filter_fsym_free(&flt, 0), E_OK);

    /* exclude all rounds: surfaces count as round */
    ASSERT_EQ(dml__f_filter_set_fsym(1, 0, "r*", &flt), E_OK);
    // The round pad fails the exclude list "r*", and so does the surface, while the square pad,
    // outside the list, passes.
    EXPECT_FALSE(match(pad));
    EXPECT_FALSE(match(surf));
    EXPECT_TRUE(match(sq));
    ASSERT_EQ(dml__f_filter_fsym_free(&flt, 1), E_OK);
    EXPECT_EQ(dml__f_filter_fsym_free(&flt, 2), DML_F_STATUS_ARG);

    /* D-code 0 passes only D-code 0 */
    F_SET_DCODE(slot(top, sq), 5);
    // The square pad now carries D-code 5, while the round pad keeps the D-code dml_test_pad gave
    // it.
    flt.dcode = 0;
    EXPECT_TRUE(match(pad));
    EXPECT_FALSE(match(sq));
    // Setting the D-code back to -1 lets the type checks below run without it.
    flt.dcode = -1;

    // The types table has one entry per feature type. Clearing the line entry rejects the line
    // whenever basic criteria are asked for, which is what basic 1 means.
    flt.types[DML_F_TYPE_LINE] = 0;
    EXPECT_FALSE(match(line));
    EXPECT_FALSE(match(line, 1));
    EXPECT_TRUE(match(line, 0)) << "basic criteria not asked for";
    flt.types[DML_F_TYPE_LINE] = 1;
    // Clearing entry 0 of the polarity table rejects the pad, so pads made by dml_test_pad fall
    // under that entry.
    flt.polarity[0] = 0;
    EXPECT_FALSE(match(pad));
}

// Names are split at ";" and a trailing backslash is dropped. A name equal to an earlier one apart
// from case is skipped, so the first call keeps A1 and B2, and each hash ignores case. Adding with
// flag 1 replaces the list, leaving C3 alone.
TEST_F(DmlFFilter, name_lists)
{
    f_filter_names names{};
    ASSERT_EQ(dml__f_filter_names_add("A1;a1;B2\\", 0, &names), E_OK);
    ASSERT_EQ(names.num_names, 2);
    EXPECT_STREQ(names.names[0].name_str, "A1");
    EXPECT_STREQ(names.names[1].name_str, "B2");
    EXPECT_EQ(names.names[0].hash, gen__str_hash_nc("a1"));
    ASSERT_EQ(dml__f_filter_names_add("C3", 1, &names), E_OK);
    ASSERT_EQ(names.num_names, 1);
    EXPECT_STREQ(names.names[0].name_str, "C3");
    EXPECT_EQ(dml__f_filter_names_free(&names), E_OK);
}

// One point fails as a polygon with flag 0 but is allowed with flag 1. A self-crossing bow tie is
// refused and leaves num_area at 0, while the closed square becomes the first area.
TEST_F(DmlFFilter, polygons_must_be_legal)
{
    mat_point_struc one[1] = {{0, 0}};
    EXPECT_EQ(dml__f_filter_area_alloc(one, 1, 0), DML_F_STATUS_POLY);
    EXPECT_EQ(dml__f_filter_area_alloc(one, 1, 1), E_OK);
    mat_point_struc bow[5] = {{0, 0}, {MIL, MIL}, {MIL, 0}, {0, MIL}, {0, 0}};
    EXPECT_EQ(dml__f_filter_add_poly(top, bow, 5, 0, &flt), DML_F_STATUS_POLY);
    EXPECT_EQ(flt.num_area, 0);
    mat_point_struc sq[5] = {{0, 0}, {0, MIL}, {MIL, MIL}, {MIL, 0}, {0, 0}};
    EXPECT_EQ(dml__f_filter_add_poly(top, sq, 5, 0, &flt), E_OK);
    EXPECT_EQ(flt.num_area, 1);
    /* a contour of two islands, then of one */
    dml_f_struc s1 = dml_test_square_surface(0, 0, MIL, MIL);
    dml_f_struc s2 = dml_test_square_surface(3 * MIL, 0, 4 * MIL, MIL);
    mat_cont_struc *two = nullptr;
    // Duplicating s1's contour and appending s2's first polygon gives a contour of two separate
    // squares. add_cont refuses it without adding an area.
    ASSERT_EQ(mat__cont_dup(F_SURFACE_CONT(&s1), &two, __FILE__, __LINE__), E_OK);
    mat_poly_struc *second = nullptr;
    ASSERT_EQ(mat__cont_first_poly(F_SURFACE_CONT(&s2), &second), E_OK);
    ASSERT_EQ(mat__cont_add_poly(second, &two), E_OK);
    EXPECT_EQ(dml__f_filter_add_cont(top, two, 0, &flt), DML_F_STATUS_POLY);
    EXPECT_EQ(flt.num_area, 1);
    // The single square, with flag 4, is accepted as the second area. Its limits reach x MIL and
    // it holds at least the four corners.
    EXPECT_EQ(dml__f_filter_add_cont(top, F_SURFACE_CONT(&s1), 4, &flt), E_OK);
    ASSERT_EQ(flt.num_area, 2);
    EXPECT_EQ(flt.area[1].limits.x_max, MIL);
    EXPECT_GE(flt.area[1].num_p, 4);
    // The duplicated contour and both surfaces belong to the test, which frees them once the
    // filter calls are done.
    mat__cont_free(two);
    dml__f_arr_free(&s1, 1);
    dml__f_arr_free(&s2, 1);
    // This box runs from x 10 down to 0, so x_min exceeds x_max and set_box refuses it.
    mat_limits_struc inverted = dml_test_box(10, 0, 0, 10);
    EXPECT_EQ(dml__f_filter_set_box(top, &inverted, 0, &flt), DML_F_STATUS_ARG);
    mat_limits_struc b = dml_test_box(0, 0, 10, 10);
    // pcb is a step, not a layer, hence DML_F_STATUS_NOT_LYR.
    EXPECT_EQ(dml__f_filter_set_box(pcb, &b, 0, &flt), DML_F_STATUS_NOT_LYR);
}

// The box from 0 to 10 MIL holds the pad at 5 MIL and not the one at 50 MIL. Mode 0 passes
// features inside the area and mode 1 those outside.
TEST_F(DmlFFilter, areas)
{
    int in = add(dml_test_pad(5 * MIL, 5 * MIL, MIL));
    int out = add(dml_test_pad(50 * MIL, 50 * MIL, MIL));
    mat_limits_struc b = dml_test_box(0, 0, 10 * MIL, 10 * MIL);
    ASSERT_EQ(dml__f_filter_set_box(top, &b, 0, &flt), E_OK);
    EXPECT_TRUE(match(in));
    EXPECT_FALSE(match(out));
    flt.area[0].mode = 1;
    EXPECT_FALSE(match(in));
    EXPECT_TRUE(match(out));

    /* buckets apart from the area's answer without geometry */
    f_filter_area far = flt.area[0];
    // Masks that share no bit with the pad's x mask tell the area test the pad lies apart from the
    // area. The ASSERT guards against the pad's mask being all ones, which would leave an empty
    // complement.
    far.x_mask = ~slot(top, in)->x_mask;
    far.y_mask = 0xffffffffu;
    ASSERT_NE(far.x_mask, 0u);
    far.mode = 1;
    // With the last argument 1 the answer comes from the masks alone: an outside area passes the
    // pad and an inside one rejects it. With 0 the geometry decides instead.
    EXPECT_EQ(dml__f_filter_area_test(slot(top, in), &far, 1), 1);
    far.mode = 0;
    EXPECT_EQ(dml__f_filter_area_test(slot(top, in), &far, 1), 0);
    EXPECT_EQ(dml__f_filter_area_test(slot(top, in), &far, 0), 1) << "the geometry says inside";
    // Changing kind to 7 makes the geometric test return 0 for the same pad.
    far.kind = 7;
    EXPECT_EQ(dml__f_filter_area_test(slot(top, in), &far, 0), 0);
}

// The filter gets an include list, one polygon area, an attribute string and two reference
// designator names, then is copied. Each of these pointers in the copy differs from the
// original's.
TEST_F(DmlFFilter, copy_and_release)
{
    ASSERT_EQ(dml__f_filter_set_fsym(0, 0, "r10", &flt), E_OK);
    mat_point_struc sq[5] = {{0, 0}, {0, MIL}, {MIL, MIL}, {MIL, 0}, {0, 0}};
    ASSERT_EQ(dml__f_filter_add_poly(top, sq, 5, 0, &flt), E_OK);
    flt.a_filter.string = GEN_STRDUP("ab*");
    ASSERT_EQ(dml__f_filter_names_add("U1;U2", 0, &flt.e_filter.ref_des_names), E_OK);
    // copy starts uninitialised; dml__f_filter_copy fills it, and it is released below apart from
    // the fixture's flt.
    f_filter copy;
    ASSERT_EQ(dml__f_filter_copy(&flt, &copy), E_OK);
    EXPECT_NE(copy.include, flt.include);
    EXPECT_NE(copy.area[0].p, flt.area[0].p);
    EXPECT_NE(copy.area[0].shape.s.cont, flt.area[0].shape.s.cont);
    EXPECT_STREQ(copy.a_filter.string, "ab*");
    EXPECT_NE(copy.a_filter.string, flt.a_filter.string);
    EXPECT_EQ(copy.e_filter.ref_des_names.num_names, 2);
    int act = 0;
    // With two names the copy's e-filter reports 2, and the attribute string makes its a-filter
    // report 1.
    ASSERT_EQ(dml__f_e_filter_is_active(top, &copy, &act), E_OK);
    EXPECT_EQ(act, 2);
    ASSERT_EQ(dml__f_a_filter_is_active(&copy, &act), E_OK);
    EXPECT_EQ(act, 1);
    // After the free, active and the first types entry read 0.
    ASSERT_EQ(dml__f_filter_free(&copy), E_OK);
    EXPECT_EQ(copy.active, 0);
    EXPECT_EQ(copy.types[0], 0);
}

// Four lines and one pad at index b. The pad type is cleared, so every travel and selection below
// passes over the pad.
TEST_F(DmlFFilter, travels_and_selections)
{
    int a = add(dml_test_line(0, 0, 100, 0, MIL));
    int b = add(dml_test_pad(0, 0, MIL));
    int c = add(dml_test_line(0, 0, 0, 300, MIL));
    int d = add(dml_test_line(0, 0, 300, 0, MIL));
    int e = add(dml_test_line(0, 0, 80, 0, MIL));
    (void)a, (void)d;
    flt.types[DML_F_TYPE_PAD] = 0;

    int cnum = 0, found = 0;
    dml_f_struc f;
    // cnum carries the position between calls. The first call returns a line, and the second
    // continues past it, skipping the pad at index 1, to return c. Each returned feature is freed
    // after use.
    ASSERT_EQ(dml__f_filter_next(top, 0, &flt, nullptr, &cnum, nullptr, &found, &f), E_OK);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_LINE);
    dml__f_arr_free(&f, 1);
    ASSERT_EQ(dml__f_filter_next(top, 0, &flt, nullptr, &cnum, nullptr, &found, &f), E_OK);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(F_IND(&f), c) << "the pad is passed over";
    dml__f_arr_free(&f, 1);

    /* in place: hit and status apart */
    int cur = 0, hit = 0;
    dml_f_struc *fp = nullptr;
    // The in-place travel reports a match through hit, apart from the status. From cur 0 it hits
    // the first line and leaves cur at 1. Starting at 5, past the last index 4, gives E_OK with
    // hit 0.
    ASSERT_EQ(dml__f_filter_next_in_place(top, &flt, &cur, &fp, &hit), E_OK);
    EXPECT_EQ(hit, 1);
    EXPECT_EQ(cur, 1);
    cur = 5;
    ASSERT_EQ(dml__f_filter_next_in_place(top, &flt, &cur, &fp, &hit), E_OK);
    EXPECT_EQ(hit, 0);
    // On the step pcb the same call fails with DML_F_STATUS_NOT_LYR.
    EXPECT_EQ(dml__f_filter_next_in_place(pcb, &flt, &cur, &fp, &hit), DML_F_STATUS_NOT_LYR);

    int count = -1;
    mat_limits_struc sel_box;
    // Selecting with flag 1 marks the four lines that pass and fills sel_box. Flag 0 clears them
    // again and accepts a null box.
    ASSERT_EQ(dml__f_filter_select(top, &flt, 1, &count, &sel_box), E_OK);
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(F_SELECT(slot(top, b)));
    EXPECT_TRUE(F_SELECT(slot(top, e)));
    ASSERT_EQ(dml__f_filter_select(top, &flt, 0, &count, nullptr), E_OK);
    EXPECT_FALSE(F_SELECT(slot(top, e)));

    /* lines by length 100 to 200 */
    ASSERT_EQ(dml__f_select_lines_by_len(top, nullptr, 100, 200, 1, 0, &count, nullptr), E_OK);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(F_SELECT(slot(top, a)));
    ASSERT_EQ(dml__f_select_lines_by_len(top, nullptr, 100, 200, 0, 0, &count, nullptr), E_OK);
    /* the longest: the lower index of two, selected even with flag 0 */
    ASSERT_EQ(dml__f_select_lines_by_len(top, nullptr, 0, 0, 0, 1, &count, nullptr), E_OK);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(F_SELECT(slot(top, c)));
    EXPECT_FALSE(F_SELECT(slot(top, d)));
}

/* ---- slots: lines and oval pads ---- */

class DmlFSlots : public DmlFFilter
{
protected:
    // SetUp sets this to the id of the symbol "oval60x20", and oval_pad uses it as the pad's
    // special symbol.
    int oval = NULL_DID; /* oval20x60: a 40 mil centre line along x */

    void SetUp() override
    {
        DmlFFilter::SetUp();
        int kind = -1;
        // The lookup runs in step pcb and writes the symbol's id into oval. The ASSERT stops the
        // test if it fails.
        ASSERT_EQ(dml__fsym_get_by_name(pcb, "oval60x20", 0, 1, &kind, &oval), E_OK);
    }
    // orient 1 turns the pad a quarter turn, which the angle cases below read as 90 degrees.
    dml_f_struc oval_pad(int x, int y, int orient = 0)
    {
        dml_f_struc f = dml_test_pad(x, y, oval, DML_F_SYM_SPECIAL);
        F_SET_ORIENT(&f, orient);
        return f;
    }
    // Indices of the selected features of layer top, in ascending order, for comparison with the
    // expected lists.
    std::vector<int> selected()
    {
        std::vector<int> out;
        for (int i = 0; i < lyr(top)->num_f; i++)
            if (F_SELECT(slot(top, i)))
                out.push_back(i);
        return out;
    }
};

// Each case gives a line or an oval pad and the expected length and angle. Lengths round to whole
// units, so the diagonal of 1000 by 1000 gives 1414.
TEST_F(DmlFSlots, length_and_angle)
{
    struct {
        const char *id;
        dml_f_struc f;
        int len;
        double angle;
    } cases[] = {
        {"line along x", dml_test_line(0, 0, 1000, 0, 100), 1000, 0},
        {"the same line reversed", dml_test_line(1000, 0, 0, 0, 100), 1000, 0},
        {"vertical", dml_test_line(0, 0, 0, -1000, 100), 1000, 90},
        {"travel at 135 degrees", dml_test_line(0, 0, -1000, 1000, 100), 1414, 315},
        {"oval pad: its centre line", oval_pad(0, 0), 40 * MIL, 0},
        {"oval pad turned a quarter", oval_pad(0, 0, 1), 40 * MIL, 90},
    };
    // The expected angles fit travels turned to run toward +x (toward +y when vertical) and
    // measured counterclockwise from 0 to 360. So (1000,0) to (0,0) gives 0, and (0,0) to
    // (0,-1000) gives 90. (0,0) to (-1000,1000), read as (1000,-1000), gives 315.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int len = -1;
        double angle = -1;
        ASSERT_EQ(dml__f_len_angle(&c.f, &len, &angle), E_OK);
        EXPECT_EQ(len, c.len);
        EXPECT_NEAR(angle, c.angle, 1e-9);
    }
    int len = 0;
    dml_f_struc pad = dml_test_pad(0, 0, 100);
    EXPECT_EQ(dml__f_len_angle(&pad, &len, nullptr), DML_F_STATUS_ARG) << "no slot";
}

// A symbol "via" with a layer of the same name serves as a special symbol with a short name. Of
// the six cases only the full and half oval count as ovals.
TEST_F(DmlFSlots, which_pads_are_ovals)
{
    int kind = -1, rect = NULL_DID, half = NULL_DID, via = NULL_DID, via_lyr = NULL_DID;
    ASSERT_EQ(dml__fsym_get_by_name(pcb, "rect20x30", 0, 1, &kind, &rect), E_OK);
    ASSERT_EQ(dml__fsym_get_by_name(pcb, "oval_h30x20", 0, 1, &kind, &half), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "via", job, 0, &via), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "via", via, 0, &via_lyr), E_OK);
    struct {
        const char *id;
        dml_f_struc f;
        int is_oval;
    } cases[] = {
        {"oval", oval_pad(0, 0), 1},
        {"half oval", dml_test_pad(0, 0, half, DML_F_SYM_SPECIAL), 1},
        {"rectangle", dml_test_pad(0, 0, rect, DML_F_SYM_SPECIAL), 0},
        {"a short name is no oval", dml_test_pad(0, 0, via_lyr, DML_F_SYM_SPECIAL), 0},
        {"round pad", dml_test_pad(0, 0, 100), 0},
        {"line", dml_test_line(0, 0, 100, 0, 100), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        uint8_t is_oval = 9;
        ASSERT_EQ(dml__f_is_oval(&c.f, &is_oval), E_OK);
        EXPECT_EQ(is_oval, c.is_oval);
    }
    // The oval at x = MIL has a 40 MIL centre line along x, so it runs from MIL − 20 MIL = −19 MIL
    // to MIL + 20 MIL = 21 MIL on y 0. The half oval and the rectangle give DML_F_STATUS_ARG.
    int xs, ys, xe, ye;
    dml_f_struc f = oval_pad(MIL, 0);
    ASSERT_EQ(dml__f_oval_line(&f, &xs, &ys, &xe, &ye), E_OK);
    EXPECT_EQ(xs, -19 * MIL);
    EXPECT_EQ(xe, 21 * MIL);
    EXPECT_EQ(ys, 0);
    EXPECT_EQ(ye, 0);
    f = dml_test_pad(0, 0, half, DML_F_SYM_SPECIAL);
    EXPECT_EQ(dml__f_oval_line(&f, &xs, &ys, &xe, &ye), DML_F_STATUS_ARG) << "two features, no centre line";
    f = dml_test_pad(0, 0, rect, DML_F_SYM_SPECIAL);
    EXPECT_EQ(dml__f_oval_line(&f, &xs, &ys, &xe, &ye), DML_F_STATUS_ARG);
}

/* Lengths within 30 units of the range pass, angles within 0.05 degree. */
TEST_F(DmlFSlots, selecting_lines_and_ovals)
{
    // Lines at 80, 150 and 230 fall within 30 units of 100..200 at angle 0; the 150 drawn backward
    // still reads 0. 69 and 231 miss by 31 and the vertical line fails the angle range, while the
    // pad and the ovals are not lines.
    int l80 = add(dml_test_line(0, 0, 80, 0, MIL));
    add(dml_test_line(0, 0, 69, 0, MIL));
    int l150 = add(dml_test_line(150, 0, 0, 0, MIL));
    int l230 = add(dml_test_line(0, 0, 230, 0, MIL));
    add(dml_test_line(0, 0, 231, 0, MIL));
    add(dml_test_line(0, 0, 0, 150, MIL)); /* 90 degrees */
    add(dml_test_pad(0, 0, MIL));
    int o0 = add(oval_pad(0, 0));
    int o90 = add(oval_pad(0, 0, 1));

    int count = -1;
    mat_limits_struc b;
    // Three lines pass. The box reaches 230 + MIL / 2 because the round line of width MIL extends
    // half its width past its end point.
    ASSERT_EQ(dml__f_filter_select_lines(top, &flt, 1, &count, &b, 100, 200, 0, 45), E_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(selected(), (std::vector<int>{l80, l150, l230}));
    EXPECT_EQ(b.x_max, 230 + MIL / 2) << "the box of the newly selected";
    ASSERT_EQ(dml__f_filter_select_lines(top, &flt, 0, &count, nullptr, 100, 200, 0, 45), E_OK);
    EXPECT_TRUE(selected().empty());
    // From 45.05 up only the vertical line passes, since the others lie at 0. The next call, with
    // flag 0 over 0..360, clears it.
    ASSERT_EQ(dml__f_filter_select_lines(top, &flt, 1, &count, nullptr, 0, 1000, 45.05, 90), E_OK);
    EXPECT_EQ(count, 1) << "the vertical line only";
    ASSERT_EQ(dml__f_filter_select_lines(top, &flt, 0, &count, nullptr, 0, 1000, 0, 360), E_OK);

    // With lengths 40 MIL − 30 to 40 MIL and angles 89.95 to 90 only o90 passes; o0 lies at 0.
    ASSERT_EQ(dml__f_filter_select_ovals(top, &flt, 1, &count, nullptr, 40 * MIL - 30, 40 * MIL, 89.95, 90), E_OK);
    EXPECT_EQ(selected(), (std::vector<int>{o90}));
    // Over the full ranges both ovals count, o90 already selected included, so count reports 2.
    // The call with flag 0 then clears both.
    ASSERT_EQ(dml__f_filter_select_ovals(top, &flt, 1, &count, nullptr, 0, 100 * MIL, 0, 360), E_OK);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(F_SELECT(slot(top, o0)));
    ASSERT_EQ(dml__f_filter_select_ovals(top, &flt, 0, &count, nullptr, 0, 100 * MIL, 0, 360), E_OK);

    /* the filter still counts */
    flt.polarity[0] = 0;
    // With polarity entry 0 cleared no line passes, and count falls to 0.
    ASSERT_EQ(dml__f_filter_select_lines(top, &flt, 1, &count, nullptr, 0, 1000, 0, 360), E_OK);
    EXPECT_EQ(count, 0);

    // Both selection calls refuse each of these ranges. 0 and 360 themselves pass, as the calls
    // above show.
    struct {
        const char *id;
        int min_len, max_len;
        double min_angle, max_angle;
    } bad[] = {
        {"lengths inverted", 200, 100, 0, 10},
        {"angle below 0", 0, 100, -1, 10},
        {"angle past 360", 0, 100, 0, 360.5},
        {"angles inverted", 0, 100, 20, 10},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(dml__f_filter_select_lines(top, &flt, 1, &count, nullptr, c.min_len, c.max_len, c.min_angle,
                                             c.max_angle),
                  DML_F_STATUS_ARG);
        EXPECT_EQ(dml__f_filter_select_ovals(top, &flt, 1, &count, nullptr, c.min_len, c.max_len, c.min_angle,
                                             c.max_angle),
                  DML_F_STATUS_ARG);
    }
}

/* ---- pads by attribute and on drill holes ---- */

class DmlFPads : public DmlAtrDefs<DmlFFilter>
{
protected:
    // Attribute numbers returned by add_opt for ".pad_usage" and ".drill", used by set() and by
    // the selection calls.
    int a_usage = -1, a_drill = -1;

    void SetUp() override
    {
        DmlAtrDefs<DmlFFilter>::SetUp();
        a_usage = add_opt(".pad_usage", {"toeprint", "via", "g", "bga"}, 0, DML_ATR_MASK_FEATURE);
        a_drill = add_opt(".drill", {"plated", "non_plated", "via"}, 0, DML_ATR_MASK_FEATURE);
        // The refresh runs once both definitions exist and before any value is set on a feature.
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
    }
    int feat(dml_f_struc f) { return DmlFFilter::add(f); }
    // Sets a single value of attribute atr_num on feature f_ind of top, with value stored in the
    // option field u.o.
    void set(int f_ind, int atr_num, int value)
    {
        dml_fatr_struc fatr;
        fatr.num_val = 1;
        fatr.val[0].atr_num = atr_num;
        fatr.val[0].u.o = value;
        ASSERT_EQ(dml__fatr_set_f(top, &fatr, f_ind, 0, nullptr), E_OK);
    }
};

// In the box 0..10 MIL only pads carrying usage value 1 are selected. The bare pad lacks the
// attribute, out_pad lies at 50 MIL and in_line is a line. The call with flag 0 clears in_pad.
TEST_F(DmlFPads, selecting_pads_by_attribute)
{
    int in_pad = feat(dml_test_pad(5 * MIL, 5 * MIL, MIL));
    int bare_pad = feat(dml_test_pad(6 * MIL, 5 * MIL, MIL));
    int out_pad = feat(dml_test_pad(50 * MIL, 5 * MIL, MIL));
    int in_line = feat(dml_test_line(5 * MIL, 5 * MIL, 6 * MIL, 5 * MIL, MIL));
    int drill_pad = feat(dml_test_pad(7 * MIL, 5 * MIL, MIL));
    set(in_pad, a_usage, 1);
    set(out_pad, a_usage, 1);
    set(in_line, a_usage, 1);
    set(drill_pad, a_drill, 2);
    mat_limits_struc b = dml_test_box(0, 0, 10 * MIL, 10 * MIL);

    ASSERT_EQ(dml__f_select_pad_usage(pcb, top, &b, 1, 1), E_OK);
    EXPECT_TRUE(F_SELECT(slot(top, in_pad)));
    EXPECT_FALSE(F_SELECT(slot(top, bare_pad))) << "no attribute";
    EXPECT_FALSE(F_SELECT(slot(top, out_pad))) << "outside the box";
    EXPECT_FALSE(F_SELECT(slot(top, in_line))) << "not a pad";
    ASSERT_EQ(dml__f_select_pad_usage(pcb, top, &b, 1, 0), E_OK);
    EXPECT_FALSE(F_SELECT(slot(top, in_pad)));

    // Drill value 2 selects drill_pad within the same box.
    ASSERT_EQ(dml__f_select_drill_pads(pcb, top, &b, 2, 1), E_OK);
    EXPECT_TRUE(F_SELECT(slot(top, drill_pad)));

    // A null step, a null box and a box with x_min above x_max are each refused with
    // DML_F_STATUS_ARG.
    EXPECT_EQ(dml__f_select_pad_usage(NULL_DID, top, &b, 1, 1), DML_F_STATUS_ARG);
    EXPECT_EQ(dml__f_select_pad_usage(pcb, top, nullptr, 1, 1), DML_F_STATUS_ARG);
    mat_limits_struc inverted = dml_test_box(10, 0, 0, 10);
    EXPECT_EQ(dml__f_select_pad_usage(pcb, top, &inverted, 1, 1), DML_F_STATUS_ARG);
}

/* The drill features come from the full system's feature collections, which
 * this program lacks: no pad is found on a hole. */
TEST_F(DmlFPads, via_and_plated_pads)
{
    // A drill layer gets a hole where the pad sits, and is_read marks the layer as in memory. Even
    // so, neither the via test nor the plated test finds the pad, and the line is no plated pad
    // either.
    int drl = NULL_DID;
    add_lyr(2, {"drill", DML_LYR_TYPE_DRL});
    drl = lyr_of(pcb, "drill");
    ASSERT_NE(drl, NULL_DID);
    dml_table[drl].is_read = 1;
    dml_f_struc hole = dml_test_pad(5 * MIL, 5 * MIL, MIL);
    int h = -1;
    ASSERT_EQ(dml__f_add(drl, &hole, &h, nullptr), E_OK);
    dml_f_struc pad = dml_test_pad(5 * MIL, 5 * MIL, 2 * MIL);
    dml_f_struc line = dml_test_line(0, 0, MIL, 0, MIL);
    int found = 9;
    ASSERT_EQ(dml__f_is_via_pad(top, &pad, &found), E_OK);
    EXPECT_EQ(found, 0);
    found = 9;
    ASSERT_EQ(dml__f_is_pth_pad(top, &pad, &found), E_OK);
    EXPECT_EQ(found, 0);
    found = 9;
    ASSERT_EQ(dml__f_is_pth_pad(top, &line, &found), E_OK);
    EXPECT_EQ(found, 0);
    // NULL_DID as the layer and a null result pointer are each refused.
    EXPECT_EQ(dml__f_is_via_pad(NULL_DID, &pad, &found), DML_F_STATUS_ARG);
    EXPECT_EQ(dml__f_is_via_pad(top, &pad, nullptr), DML_F_STATUS_ARG);
}
