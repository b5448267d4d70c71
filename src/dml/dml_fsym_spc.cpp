/* dml_fsym_spc.cpp
 *     Non-standard copies of standard ring and thermal symbols ("_spc"), and
 *     whether a symbol is drawn about its origin. */
#include "dml.h"

#include <cstdlib>
#include <cstdio>
#include <cstring>

/* dml__fsym_spc_copy
 *     For a standard symbol of the families 10 to 14 or 25 to 27, the layer
 *     of its non-standard copy named with "_spc" appended, found or made in
 *     the symbol's job (mark_new passed to the creation); -1 for any other
 *     symbol. */
int dml__fsym_spc_copy(int symid, int *lyrid_p, int option, int mark_new)
{
    GEN_ASSERT(IS_SYM (symid) && L_PTR (lyrid_p), DML_FSYM_STATUS_ARG);
    *lyrid_p = NULL_DID;
    int sym_lyr = NULL_DID;
    GEN_RAISE(dml__fsym_get_lyr(symid, &sym_lyr));
    if (sym_lyr == NULL_DID)
        return E_OK;
    char is_std = 0;
    sym_struc struc;
    std::memset(&struc, 0, sizeof(struc));
    GEN_RAISE(dml__fsymlib_lyr_struc(sym_lyr, &is_std, &struc));
    const bool family = (struc.type >= DML_FSYMLIB_TYPE_DONUT_SR && struc.type <= DML_FSYMLIB_TYPE_DONUT_O) ||
                        (struc.type >= DML_FSYMLIB_TYPE_THERMAL_RS && struc.type <= DML_FSYMLIB_TYPE_THERMAL_O);
    if (!is_std || !family)
        return E_OK;
    char name[LEN_PATH + 1];
    std::snprintf(name, sizeof(name), "%s_spc", dml_table[symid].name);
    const int jobid = ENT_PARENT(symid);
    int32_t exists = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__fsym_exists(jobid, name, option, &exists, &lyrid));
    if (!exists || lyrid == NULL_DID) {
        GEN_RAISE(dml__fsym_create(jobid, name, &lyrid, mark_new));
        GEN_RAISE(dml__f_lyr_read(sym_lyr, 0));
        GEN_RAISE(dml__fglobal_copy(sym_lyr, lyrid, nullptr));
    }
    *lyrid_p = lyrid;
    return E_OK;
}

/* dml__fsym_is_centred
 *     1 for round and square symbols; a special symbol when its box's centre
 *     lies within 20,320 units of the origin in both axes and its width and
 *     height differ by less than 20,321. */
int dml__fsym_is_centred(int sym_type, int sym, int *flag_p)
{
    GEN_ASSERT(L_PTR (flag_p), DML_FSYM_STATUS_ARG);
    *flag_p = 1;
    if (sym_type != DML_F_SYM_SPECIAL)
        return E_OK;
    mat_limits_struc lim;
    GEN_RAISE(dml__fsym_limits(sym_type, sym, &lim));
    const long long cx = ((long long)lim.x_min + lim.x_max) / 2, cy = ((long long)lim.y_min + lim.y_max) / 2;
    const long long w = (long long)lim.x_max - lim.x_min, h = (long long)lim.y_max - lim.y_min;
    *flag_p = std::llabs(cx) <= 20320 && std::llabs(cy) <= 20320 && std::llabs(w - h) < 20321;
    return E_OK;
}
