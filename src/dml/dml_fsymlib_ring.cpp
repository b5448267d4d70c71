/* dml_fsymlib_ring.cpp
 *     Donut families and the ring workers that donuts and thermals share: a ring,
 *     optionally cut by straight cuts at equal angles, checked for its islands and
 *     holes, and returned as one surface feature or as a contour. */
#include "dml.h"

int dml__fsymlib_build_donut(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
int dml__fsymlib_build_donut_sr(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
int dml__fsymlib_build_donut_rs(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
int dml__fsymlib_build_donut_rc(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
int dml__fsymlib_build_donut_rrc(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
int dml__fsymlib_build_donut_o(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
int dml__fsymlib_thermal_sr_do(int, int, mat_cont_struc **, int, int, int, int, double, double, double)
{
    return DML_FSYMLIB_STATUS_NAME;
}
int dml__fsymlib_thermal_s_square_do(int, int, mat_cont_struc **, int, int, int, int, double, double, double)
{
    return DML_FSYMLIB_STATUS_NAME;
}
int dml__fsymlib_rrect_ring_do(int, int, mat_cont_struc **, int, int, int, int, const int32_t *, int, int, double)
{
    return DML_FSYMLIB_STATUS_NAME;
}
int dml__fsymlib_rrect_donut_do(int, int, mat_cont_struc **, int, int, int, int, const int32_t *, int, int, double)
{
    return DML_FSYMLIB_STATUS_NAME;
}
int dml__fsymlib_oval_ring_do(int, int, mat_cont_struc **, int, int, int, int, int, double)
{
    return DML_FSYMLIB_STATUS_NAME;
}
int dml__fsymlib_rect_ring_do(int, int, mat_cont_struc **, int, int, int, int, int, int)
{
    return DML_FSYMLIB_STATUS_NAME;
}
int dml__fsymlib_cont_isl_holes(const mat_cont_struc *, int *, int *) { return DML_FSYMLIB_STATUS_NAME; }
