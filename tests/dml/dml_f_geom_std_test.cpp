/* dml_f_geom_std_test.cpp
 *     A special-symbol line added as its outline, a rectangle made a pad of
 *     the standard rectangle symbol, and square pads filled with round tools. */
#include "dml_f_fixture.h"
#include "dml_f_shape_ops.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class DmlFGeomStd : public DmlF
{
};

TEST_F(DmlFGeomStd, SpecialLineIsAddedAsItsOutline)
{
    /* a symbol of one round pad: the line sweeps it */
    add_raw(sym_lyr, dml_test_pad(0, 0, 20320));
    dml_f_struc f = dml_test_line(0, 0, 101600, 0, sym_lyr, DML_F_SYM_SPECIAL);
    int plain = -1;
    EXPECT_EQ(dml__f_add(top, &f, &plain, nullptr), DML_F_STATUS_SPECIAL);
    int ind = -1;
    ASSERT_EQ(dml__f_add_special(top, &f, &ind, nullptr), E_OK);
    ASSERT_EQ(ind, 0);
    EXPECT_EQ(F_TYPE(slot(top, 0)), DML_F_TYPE_SURFACE);
    mat_limits_struc lim;
    ASSERT_EQ(dml__f_limits(slot(top, 0), &lim), E_OK);
    EXPECT_NEAR(lim.x_min, -10160, 20);
    EXPECT_NEAR(lim.x_max, 111760, 20);
    /* a plain pad goes in as it is */
    dml_f_struc p = dml_test_pad(0, 0, 2540);
    ASSERT_EQ(dml__f_add_special(top, &p, &ind, nullptr), E_OK);
    EXPECT_EQ(F_TYPE(slot(top, 1)), DML_F_TYPE_PAD);
    dml__f_arr_free(&f, 1);
}

TEST_F(DmlFGeomStd, RectangleBecomesAStandardRectanglePad)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof s);
    s.type = MAT_SHAPE_RECT;
    s.s.rect.pll = {1000, 2000};
    s.s.rect.w = 203200;
    s.s.rect.h = 101600;
    dml_f_struc f;
    ASSERT_EQ(dml__f_from_shape_std(job, &s, 1, &f), E_OK);
    EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_PAD);
    ASSERT_EQ(F_SYM_TYPE(&f), DML_F_SYM_SPECIAL);
    EXPECT_STREQ(dml_table[f.sym].name, "rect20x10");
    EXPECT_EQ(f.f.pad.x, 1000 + 101600);
    EXPECT_EQ(f.f.pad.y, 2000 + 50800);
    /* without the flag, the plain shape's feature */
    ASSERT_EQ(dml__f_from_shape_std(job, &s, 0, &f), E_OK);
    EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_LINE);
}

TEST_F(DmlFGeomStd, SquarePadFilledWithRoundStrokes)
{
    dml_f_struc pad = ftr_pad(500000, 0, 101600, DML_F_SYM_SQUARE, 1);
    dml_f_struc *f = nullptr;
    int num = 0;
    ASSERT_EQ(dml__f_square_fill(top, &pad, &f, &num), E_OK);
    ASSERT_GT(num, 0);
    for (int i = 0; i < num; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(F_TYPE(&f[i]), DML_F_TYPE_LINE);
        EXPECT_EQ(F_POLARITY(&f[i]), DML_F_POL_NEG);
        mat_limits_struc lim;
        ASSERT_EQ(dml__f_limits(&f[i], &lim), E_OK);
        EXPECT_GE(lim.x_min, 500000 - 50800 - 20);
        EXPECT_LE(lim.x_max, 500000 + 50800 + 20);
    }
    dml__f_arr_free(f, num);
    GEN_FREE(f);
    dml_f_struc round = dml_test_pad(0, 0, 101600);
    EXPECT_EQ(dml__f_square_fill(top, &round, &f, &num), DML_F_STATUS_ARG);
    EXPECT_EQ(num, 0);
}

} // namespace
