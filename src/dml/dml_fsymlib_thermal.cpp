/* dml_fsymlib_thermal.cpp
 *     Thermal families: rings cut by straight gaps, their checks and gap angles,
 *     the workers only thermals use, and the actual gap a thermal symbol records. */
#include "dml.h"

int dml__fsymlib_build_thermal_r(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
int dml__fsymlib_build_thermal_s(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
int dml__fsymlib_build_thermal_sr(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
int dml__fsymlib_build_thermal_rc(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
int dml__fsymlib_build_thermal_rs(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
int dml__fsymlib_build_thermal_rrc(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
int dml__fsymlib_build_thermal_o(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
int dml__fsymlib_thermal_r_round_do(int, int, mat_cont_struc **, int, int, int, int, double, double, double)
{
    return DML_FSYMLIB_STATUS_NAME;
}
int dml__fsymlib_thermal_r_square_do(int, int, mat_cont_struc **, int, int, int, int, double, double, double)
{
    return DML_FSYMLIB_STATUS_NAME;
}
int dml__fsymlib_thermal_s_square(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
int dml__fsymlib_thermal_s_orthog(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
int dml__fsymlib_thermal_rc_square(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
int dml__fsymlib_thermal_rc_orthog(int, const sym_struc *, int, mat_cont_struc **) { return DML_FSYMLIB_STATUS_NAME; }
