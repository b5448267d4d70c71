/* dml_fsymlib_ring_fixture.h
 *     A symbol layer to draw rings and thermals on, records made from their
 *     words, and the island/hole counts and limits of a built outline. */
#ifndef JOX_TEST_DML_FSYMLIB_RING_FIXTURE_H
#define JOX_TEST_DML_FSYMLIB_RING_FIXTURE_H

#include "dml_f_fixture.h"
#include "dml_test_util.h"
#include "../gen/gen_report_capture.h"

#include <cmath>
#include <initializer_list>

/* A record of a family from its words in field order (corner flags inline). */
inline sym_struc ring_rec(int type, std::initializer_list<int32_t> words)
{
    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = type;
    int i = 0;
    for (int32_t w : words)
        s.u.w[i++] = w;
    return s;
}

class DmlRing : public DmlF
{
protected:
    mat_cont_struc *cont = nullptr;

    void TearDown() override
    {
        drop();
        DmlF::TearDown();
    }

    void drop()
    {
        if (cont)
            mat__cont_free(cont);
        cont = nullptr;
    }

    /* Builds the outline into cont (mode 1). */
    int outline(dml_fsymlib_build_rtn rtn, const sym_struc &s)
    {
        drop();
        return rtn(-1, &s, DML_FSYMLIB_MODE_CONT, &cont);
    }

    int islands() const
    {
        int isl = -1, hole = -1;
        EXPECT_EQ(dml__fsymlib_cont_isl_holes(cont, &isl, &hole), E_OK);
        return isl;
    }

    int holes() const
    {
        int isl = -1, hole = -1;
        EXPECT_EQ(dml__fsymlib_cont_isl_holes(cont, &isl, &hole), E_OK);
        return hole;
    }

    mat_limits_struc limits() const
    {
        mat_limits_struc l = MAT_LIMITS_EMPTY_INIT;
        EXPECT_EQ(mat__cont_limits(cont, &l), E_OK);
        return l;
    }

    /* Whether the point (in mils) lies inside the outline. */
    bool inside(double x_mil, double y_mil) const
    {
        mat_point_struc p = {(int)std::lround(x_mil * MIL), (int)std::lround(y_mil * MIL)};
        int in = 0;
        EXPECT_EQ(mat__query_point_in_cont(cont, &p, &in), E_OK);
        return in > 0;
    }

    int num_f() { return lyr(sym_lyr)->num_f; }
    int act_gap() { return lyr(sym_lyr)->active_gap; }

    /* Empties the symbol layer between two feature-mode builds. */
    void clear_lyr()
    {
        ASSERT_EQ(dml__f_lyr_clear(sym_lyr), E_OK);
        lyr(sym_lyr)->active_gap = 0;
    }
};

#endif
