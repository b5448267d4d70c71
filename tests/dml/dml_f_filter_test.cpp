/* The feature filter: the basic criteria, name lists, areas with their
 * bucket shortcut, copying and release, filtered travels and selections;
 * and the clip predicates the areas use. */
#include "dml_f_fixture.h"

#include <string>
#include <vector>

namespace {

const int MIL = 10160;

dml_f_struc square_surface(int x0, int y0, int x1, int y1)
{
    mat_point_struc pts[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    dml_f_struc f;
    EXPECT_EQ(dml__f_surface_from_cont(&f, pts, 4), E_OK);
    return f;
}

mat_limits_struc box(int x0, int y0, int x1, int y1) { return {x0, y0, x1, y1}; }

} // namespace

class DmlFFilter : public DmlF
{
protected:
    f_filter flt{};

    void SetUp() override
    {
        DmlF::SetUp();
        ASSERT_EQ(dml__f_filter_init(&flt), E_OK);
    }
    void TearDown() override
    {
        EXPECT_EQ(dml__f_filter_free(&flt), E_OK);
        DmlF::TearDown();
    }

    int add(dml_f_struc f)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add(top, &f, &ind, nullptr), E_OK);
        dml__f_arr_free(&f, 1);
        return ind;
    }

    bool match(int ind, int basic = 1)
    {
        uint8_t found = 9;
        EXPECT_EQ(dml__f_filter_match(top, slot(top, ind), &flt, basic, 0, &found), E_OK);
        return found == 1;
    }
};

TEST_F(DmlFFilter, basic_criteria)
{
    int pad = add(dml_test_pad(0, 0, 10 * MIL));
    int sq = add(dml_test_pad(0, 0, 20 * MIL, DML_F_SYM_SQUARE));
    int surf = add(square_surface(0, 0, MIL, MIL));
    int line = add(dml_test_line(0, 0, MIL, 0, 10 * MIL));
    int act = -1;
    ASSERT_EQ(dml__f_filter_is_active(top, &flt, &act), E_OK);
    EXPECT_EQ(act, 0);

    /* include list: surfaces never pass */
    ASSERT_EQ(dml__f_filter_set_fsym(0, 0, "r*;s*", &flt), E_OK);
    ASSERT_EQ(dml__f_filter_is_active(top, &flt, &act), E_OK);
    EXPECT_EQ(act, 1);
    EXPECT_TRUE(match(pad));
    EXPECT_TRUE(match(sq));
    EXPECT_TRUE(match(line));
    EXPECT_FALSE(match(surf));
    /* an inactive filter passes every feature */
    flt.active = 0;
    EXPECT_TRUE(match(surf));
    flt.active = 1;
    ASSERT_EQ(dml__f_filter_fsym_free(&flt, 0), E_OK);

    /* exclude all rounds: surfaces count as round */
    ASSERT_EQ(dml__f_filter_set_fsym(1, 0, "r*", &flt), E_OK);
    EXPECT_FALSE(match(pad));
    EXPECT_FALSE(match(surf));
    EXPECT_TRUE(match(sq));
    ASSERT_EQ(dml__f_filter_fsym_free(&flt, 1), E_OK);
    EXPECT_EQ(dml__f_filter_fsym_free(&flt, 2), DML_F_STATUS_ARG);

    /* D-code 0 passes only D-code 0 */
    F_SET_DCODE(slot(top, sq), 5);
    flt.dcode = 0;
    EXPECT_TRUE(match(pad));
    EXPECT_FALSE(match(sq));
    flt.dcode = -1;

    flt.types[DML_F_TYPE_LINE] = 0;
    EXPECT_FALSE(match(line));
    EXPECT_FALSE(match(line, 1));
    EXPECT_TRUE(match(line, 0)) << "basic criteria not asked for";
    flt.types[DML_F_TYPE_LINE] = 1;
    flt.polarity[0] = 0;
    EXPECT_FALSE(match(pad));
}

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
    dml_f_struc s1 = square_surface(0, 0, MIL, MIL);
    dml_f_struc s2 = square_surface(3 * MIL, 0, 4 * MIL, MIL);
    mat_cont_struc *two = nullptr;
    ASSERT_EQ(mat__cont_dup(F_SURFACE_CONT(&s1), &two, __FILE__, __LINE__), E_OK);
    mat_poly_struc *second = nullptr;
    ASSERT_EQ(mat__cont_first_poly(F_SURFACE_CONT(&s2), &second), E_OK);
    ASSERT_EQ(mat__cont_add_poly(second, &two), E_OK);
    EXPECT_EQ(dml__f_filter_add_cont(top, two, 0, &flt), DML_F_STATUS_POLY);
    EXPECT_EQ(flt.num_area, 1);
    EXPECT_EQ(dml__f_filter_add_cont(top, F_SURFACE_CONT(&s1), 4, &flt), E_OK);
    ASSERT_EQ(flt.num_area, 2);
    EXPECT_EQ(flt.area[1].limits.x_max, MIL);
    EXPECT_GE(flt.area[1].num_p, 4);
    mat__cont_free(two);
    dml__f_arr_free(&s1, 1);
    dml__f_arr_free(&s2, 1);
    mat_limits_struc inverted = box(10, 0, 0, 10);
    EXPECT_EQ(dml__f_filter_set_box(top, &inverted, 0, &flt), DML_F_STATUS_ARG);
    mat_limits_struc b = box(0, 0, 10, 10);
    EXPECT_EQ(dml__f_filter_set_box(pcb, &b, 0, &flt), DML_F_STATUS_NOT_LYR);
}

TEST_F(DmlFFilter, areas)
{
    int in = add(dml_test_pad(5 * MIL, 5 * MIL, MIL));
    int out = add(dml_test_pad(50 * MIL, 50 * MIL, MIL));
    mat_limits_struc b = box(0, 0, 10 * MIL, 10 * MIL);
    ASSERT_EQ(dml__f_filter_set_box(top, &b, 0, &flt), E_OK);
    EXPECT_TRUE(match(in));
    EXPECT_FALSE(match(out));
    flt.area[0].mode = 1;
    EXPECT_FALSE(match(in));
    EXPECT_TRUE(match(out));

    /* buckets apart from the area's answer without geometry */
    f_filter_area far = flt.area[0];
    far.x_mask = ~slot(top, in)->x_mask;
    far.y_mask = 0xffffffffu;
    ASSERT_NE(far.x_mask, 0u);
    far.mode = 1;
    EXPECT_EQ(dml__f_filter_area_test(slot(top, in), &far, 1), 1);
    far.mode = 0;
    EXPECT_EQ(dml__f_filter_area_test(slot(top, in), &far, 1), 0);
    EXPECT_EQ(dml__f_filter_area_test(slot(top, in), &far, 0), 1) << "the geometry says inside";
    far.kind = 7;
    EXPECT_EQ(dml__f_filter_area_test(slot(top, in), &far, 0), 0);
}

TEST_F(DmlFFilter, copy_and_release)
{
    ASSERT_EQ(dml__f_filter_set_fsym(0, 0, "r10", &flt), E_OK);
    mat_point_struc sq[5] = {{0, 0}, {0, MIL}, {MIL, MIL}, {MIL, 0}, {0, 0}};
    ASSERT_EQ(dml__f_filter_add_poly(top, sq, 5, 0, &flt), E_OK);
    flt.a_filter.string = GEN_STRDUP("ab*");
    ASSERT_EQ(dml__f_filter_names_add("U1;U2", 0, &flt.e_filter.ref_des_names), E_OK);
    f_filter copy;
    ASSERT_EQ(dml__f_filter_copy(&flt, &copy), E_OK);
    EXPECT_NE(copy.include, flt.include);
    EXPECT_NE(copy.area[0].p, flt.area[0].p);
    EXPECT_NE(copy.area[0].shape.s.cont, flt.area[0].shape.s.cont);
    EXPECT_STREQ(copy.a_filter.string, "ab*");
    EXPECT_NE(copy.a_filter.string, flt.a_filter.string);
    EXPECT_EQ(copy.e_filter.ref_des_names.num_names, 2);
    int act = 0;
    ASSERT_EQ(dml__f_e_filter_is_active(top, &copy, &act), E_OK);
    EXPECT_EQ(act, 2);
    ASSERT_EQ(dml__f_a_filter_is_active(&copy, &act), E_OK);
    EXPECT_EQ(act, 1);
    ASSERT_EQ(dml__f_filter_free(&copy), E_OK);
    EXPECT_EQ(copy.active, 0);
    EXPECT_EQ(copy.types[0], 0);
}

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
    ASSERT_EQ(dml__f_filter_next_in_place(top, &flt, &cur, &fp, &hit), E_OK);
    EXPECT_EQ(hit, 1);
    EXPECT_EQ(cur, 1);
    cur = 5;
    ASSERT_EQ(dml__f_filter_next_in_place(top, &flt, &cur, &fp, &hit), E_OK);
    EXPECT_EQ(hit, 0);
    EXPECT_EQ(dml__f_filter_next_in_place(pcb, &flt, &cur, &fp, &hit), DML_F_STATUS_NOT_LYR);

    int count = -1;
    mat_limits_struc sel_box;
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

/* ---- clip predicates ---- */

class DmlFclip : public DmlFFilter
{
protected:
    mat_limits_struc area_box = box(0, 0, 100 * MIL, 100 * MIL);
    mat_shape_struc rect{};

    void SetUp() override
    {
        DmlFFilter::SetUp();
        rect.type = MAT_SHAPE_RECT;
        rect.s.rect.pll = {0, 0};
        rect.s.rect.w = 100 * MIL;
        rect.s.rect.h = 100 * MIL;
    }

    std::string modes(const dml_f_struc &f, const mat_shape_struc &shape, const mat_limits_struc &b)
    {
        std::string s;
        for (int m = 0; m <= 7; m++)
            s += dml__fclip_test(m, &f, &b, &shape) ? '1' : '0';
        return s;
    }
};

TEST_F(DmlFclip, modes_against_a_rectangle)
{
    dml_f_struc edge_pad = dml_test_pad(100 * MIL, 50 * MIL, 10 * MIL);
    /* modes 0..7: inside, outside, box overlap, box within, touch, clear, not within, unknown */
    EXPECT_EQ(modes(edge_pad, rect, area_box), "10101010");
    dml_f_struc far_pad = dml_test_pad(500 * MIL, 50 * MIL, 10 * MIL);
    EXPECT_EQ(modes(far_pad, rect, area_box), "01000110");
    dml_f_struc crossing = dml_test_line(50 * MIL, 50 * MIL, 200 * MIL, 50 * MIL, MIL);
    EXPECT_EQ(modes(crossing, rect, area_box), "01101010") << "touching, so not clear";

    /* a surface enclosing the area: not inside, touching, not clear */
    dml_f_struc big = square_surface(-10 * MIL, -10 * MIL, 110 * MIL, 110 * MIL);
    std::string m = modes(big, rect, area_box);
    EXPECT_EQ(m[0], '0');
    EXPECT_EQ(m[4], '1');
    EXPECT_EQ(m[5], '0');
    dml__f_arr_free(&big, 1);

    /* mode 2 reads only the box: a bogus shape does not matter */
    mat_shape_struc none{};
    none.type = MAT_SHAPE_CONT;
    EXPECT_EQ(dml__fclip_test(2, &edge_pad, &area_box, &none), 1);
}

TEST_F(DmlFclip, line_ends_in_a_u_shaped_area)
{
    /* U: the notch between x 30 and 70 mil, from y 30 mil up */
    mat_point_struc u[9] = {{0, 0},          {0, 100 * MIL},  {30 * MIL, 100 * MIL}, {30 * MIL, 30 * MIL},
                            {70 * MIL, 30 * MIL}, {70 * MIL, 100 * MIL}, {100 * MIL, 100 * MIL}, {100 * MIL, 0},
                            {0, 0}};
    ASSERT_EQ(dml__f_filter_add_poly(top, u, 9, 0, &flt), E_OK);
    const f_filter_area &a = flt.area[0];
    dml_f_struc across = dml_test_line(10 * MIL, 80 * MIL, 90 * MIL, 80 * MIL, MIL);
    EXPECT_EQ(dml__fclip_test(0, &across, &a.limits, &a.shape), 1) << "only the ends count";
    EXPECT_EQ(dml__fclip_test(6, &across, &a.limits, &a.shape), 1) << "it crosses the notch";
    dml_f_struc in_notch = dml_test_pad(50 * MIL, 80 * MIL, MIL);
    EXPECT_EQ(dml__fclip_test(0, &in_notch, &a.limits, &a.shape), 0);
    EXPECT_EQ(dml__fclip_test(4, &in_notch, &a.limits, &a.shape), 0);
}

TEST_F(DmlFclip, attribute_classes)
{
    dml_fatr_struc none{};
    dml_fatr_struc one{};
    one.num_val = 1;
    int v = 0;
    ASSERT_EQ(dml__fclip_atr_num(DML_ATR_TYPE_INT, &none, &v), E_OK);
    EXPECT_EQ(v, -1);
    ASSERT_EQ(dml__fclip_atr_num(DML_ATR_TYPE_BOL, &one, &v), E_OK);
    EXPECT_EQ(v, 1);
    one.val[0].u.f = 2.5f;
    ASSERT_EQ(dml__fclip_atr_num(DML_ATR_TYPE_FLT, &one, &v), E_OK);
    EXPECT_EQ(v, 3);
    one.val[0].u.f = -2.5f;
    ASSERT_EQ(dml__fclip_atr_num(DML_ATR_TYPE_FLT, &one, &v), E_OK);
    EXPECT_EQ(v, -3);
    EXPECT_EQ(dml__fclip_atr_num(9, &one, &v), 51001);
    const char *t = nullptr;
    ASSERT_EQ(dml__fclip_atr_text(top, DML_ATR_TYPE_INT, &none, &t), E_OK);
    EXPECT_STREQ(t, "out");
    ASSERT_EQ(dml__fclip_atr_text(top, DML_ATR_TYPE_BOL, &one, &t), E_OK);
    EXPECT_STREQ(t, "in");
    one.val[0].u.i = 7;
    ASSERT_EQ(dml__fclip_atr_text(top, DML_ATR_TYPE_INT, &one, &t), E_OK);
    EXPECT_STREQ(t, "7");
}
