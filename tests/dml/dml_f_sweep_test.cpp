/* The outline of a line or arc drawn with a special symbol: the symbol's
 * contour swept along the feature's centre line. */
#include "dml_f_fixture.h"

#include <cmath>

namespace {

class DmlFSweep : public DmlF
{
protected:
    /* The outline of a copy of f (which may change the copy). */
    mat_shape_struc outline(dml_f_struc f, dml_f_struc *after = nullptr)
    {
        mat_shape_struc s{};
        EXPECT_EQ(dml__f_to_cont(&f, &s), E_OK);
        if (after)
            *after = f;
        return s;
    }
};

TEST_F(DmlFSweep, special_line_is_its_symbol_swept_along_it)
{
    add_raw(sym_lyr, dml_test_pad(0, 0, 10000));
    mat_shape_struc s = outline(dml_test_line(0, 0, 100000, 0, sym_lyr, DML_F_SYM_SPECIAL));
    ASSERT_EQ(s.type, MAT_SHAPE_CONT);
    mat_limits_struc box;
    ASSERT_EQ(mat__cont_limits(s.s.cont, &box), E_OK);
    EXPECT_NEAR(box.x_min, -5000, 10);
    EXPECT_NEAR(box.x_max, 105000, 10);
    EXPECT_NEAR(box.y_min, -5000, 10);
    EXPECT_NEAR(box.y_max, 5000, 10);
    int npoly = 0;
    ASSERT_EQ(mat__cont_npoly(s.s.cont, &npoly), E_OK);
    EXPECT_EQ(npoly, 1);
    mat__cont_free(s.s.cont);
}

TEST_F(DmlFSweep, special_arc_follows_its_curve)
{
    add_raw(sym_lyr, dml_test_pad(0, 0, 10000));
    dml_f_struc arc = dml_test_line(0, 0, 0, 0, sym_lyr, DML_F_SYM_SPECIAL);
    F_SET_TYPE(&arc, DML_F_TYPE_ARC);
    F_SET_ARC_CW(&arc, 0);
    arc.f.arc = {100000, 0, 0, 100000, 0, 0};
    mat_shape_struc s = outline(arc);
    ASSERT_EQ(s.type, MAT_SHAPE_CONT);
    mat_limits_struc box;
    ASSERT_EQ(mat__cont_limits(s.s.cont, &box), E_OK);
    EXPECT_NEAR(box.x_max, 105000, 100);
    EXPECT_NEAR(box.y_max, 105000, 100);
    EXPECT_NEAR(box.x_min, -5000, 100);
    EXPECT_NEAR(box.y_min, -5000, 100);
    mat_point_struc mid = {(int)std::lround(100000 * std::cos(M_PI / 4)), (int)std::lround(100000 * std::sin(M_PI / 4))};
    int in = 0;
    ASSERT_EQ(mat__query_point_in_cont(s.s.cont, &mid, &in), E_OK);
    EXPECT_TRUE(in);
    mat__cont_free(s.s.cont);
}

/* A symbol without features sweeps nothing: the line becomes a round line
 * of size 1. */
TEST_F(DmlFSweep, empty_symbol_gives_a_round_line)
{
    dml_f_struc after;
    mat_shape_struc s = outline(dml_test_line(0, 0, 100000, 0, sym_lyr, DML_F_SYM_SPECIAL), &after);
    EXPECT_EQ(s.type, MAT_SHAPE_LINE);
    EXPECT_EQ(F_SYM_TYPE(&after), DML_F_SYM_ROUND);
    EXPECT_EQ(after.sym, 1);
}

} // namespace
