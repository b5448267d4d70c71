/* dml_f_filter_fixture.h
 *     Shapes for the filter and clip tests (square surfaces, boxes and the
 *     rectangle shape of a box) and a fixture with a fresh filter that adds
 *     features to layer "top" and matches them. */
#ifndef JOX_TEST_DML_F_FILTER_FIXTURE_H
#define JOX_TEST_DML_F_FILTER_FIXTURE_H

#include "dml_f_fixture.h"

const int DML_TEST_MIL = 10160;

inline dml_f_struc dml_test_square_surface(int x0, int y0, int x1, int y1)
{
    mat_point_struc pts[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    dml_f_struc f;
    EXPECT_EQ(dml__f_surface_from_cont(&f, pts, 4), E_OK);
    return f;
}

inline mat_limits_struc dml_test_box(int x0, int y0, int x1, int y1) { return {x0, y0, x1, y1}; }

inline mat_shape_struc dml_test_rect(const mat_limits_struc &b)
{
    mat_shape_struc r{};
    r.type = MAT_SHAPE_RECT;
    r.s.rect.pll = {b.x_min, b.y_min};
    r.s.rect.w = b.x_max - b.x_min;
    r.s.rect.h = b.y_max - b.y_min;
    return r;
}

/* A fresh filter, released after the test. */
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

#endif
