/* dml_stp_fixture.h
 *     Steps for the step-and-repeat, travel and profile tests: the job of
 *     dml_fixture.h with a third step "sub", and helpers that make lines,
 *     write and read tables and give steps rectangle profiles. */
#ifndef JOX_TEST_DML_STP_FIXTURE_H
#define JOX_TEST_DML_STP_FIXTURE_H

#include "dml_fixture.h"

#include <cstring>
#include <vector>

/* Returns a step-and-repeat line with every field given. The struct is zero-initialised first, so
   any field not set here is zero. Orient, flip, mirror and angle default to zero, which gives a
   plain placement. For example, dml_test_sr(pcb, 1000, 1000, 3000, 0, 2, 1) asks for two repeats
   of pcb starting at (1000, 1000), spaced 3000 apart in x. */
inline dml_sr_line_struc dml_test_sr(int id, int x, int y, int dx, int dy, int nx, int ny, int orient = 0,
                                     int flip = 0, int mirror = 0, double angle = 0)
{
    dml_sr_line_struc s = {};
    s.id = id;
    s.x = x;
    s.y = y;
    s.dx = dx;
    s.dy = dy;
    s.nx = nx;
    s.ny = ny;
    s.orient = orient;
    s.angle = angle;
    s.flip = flip;
    s.mirror = mirror;
    return s;
}

class DmlStp : public DmlJob
{
protected:
    /* Id of the third step, "sub", which SetUp creates under the job. It stays NULL_DID until
       then. */
    int sub = NULL_DID;

    void SetUp() override
    {
        DmlJob::SetUp();
        dml_test_listen(false);
        sub = dml_test_create(DML_ENT_TYPE_STP, "sub", job);
        read_all(job);
    }

    void set_table(int stpid, const std::vector<dml_sr_line_struc> &lines)
    {
        /* const_cast is needed only because dml_sr_struc holds a non-const pointer. The vector
           must stay alive until dml__data_set returns. */
        dml_sr_struc sr = {const_cast<dml_sr_line_struc *>(lines.data()), (int32_t)lines.size()};
        dml_data_arg a = DML_ARG("sr", &sr);
        /* A fatal assertion in a void helper returns only from the helper, so the calling test
           keeps running after a failed set. */
        ASSERT_EQ(dml__data_set(stpid, &a, 1), E_OK);
    }

    std::vector<dml_sr_line_struc> table(int stpid)
    {
        /* Copies the step's held table into a vector, so the test can walk or count the lines
           without touching the step's own array. */
        const dml_sr_struc &sr = dml_table[stpid].ptr.stp->sr;
        return std::vector<dml_sr_line_struc>(sr.s, sr.s + sr.num_s);
    }

    void set_rect_profile(int stpid, int x, int y, int w, int h)
    {
        dml_prf_set_struc req = {};
        req.kind = DML_PRF_SET_RECT;
        req.x = x;
        req.y = y;
        req.width = w;
        req.height = h;
        ASSERT_EQ(dml__stp_prf_set(stpid, &req), E_OK);
    }

    /* A null change record counts as unchanged. A record counts only when it carries the
       DML_CHANGE_DATA bit. */
    bool changed(int id) { return dml_table[id].change && (dml_table[id].change->flags & DML_CHANGE_DATA); }
};

inline bool dml_test_same_line(const dml_sr_line_struc &a, const dml_sr_line_struc &b)
{
    /* Compares field by field. angle is compared with ==, so two doubles match only when they are
       exactly equal. */
    return a.id == b.id && a.x == b.x && a.y == b.y && a.dx == b.dx && a.dy == b.dy && a.nx == b.nx &&
           a.ny == b.ny && a.orient == b.orient && a.angle == b.angle && a.flip == b.flip && a.mirror == b.mirror;
}

#endif
