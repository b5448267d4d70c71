/* dml_fsym_lookup.cpp
 *     Symbol names as references: a standard name gives its family's
 *     reference (through the standard symbol entity where there is one), a
 *     "..inc.." name its resized symbol, any other name a special symbol of
 *     the job; and a symbol of one job its counterpart in another job. */
#include "dml.h"

#include <cstring>

namespace {

/* Whether the job holds a symbol of that name (flags of dml__fsym_exists)
 * that is equal to the source; fills *lyrid_p when it is. */
int equal_symbol(int jobid, const char *name, int s_sym, int *lyrid_p)
{
    *lyrid_p = NULL_DID;
    int32_t exists = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__fsym_exists(jobid, name, 2, &exists, &lyrid));
    if (!exists || !IS_FSYM(lyrid))
        return E_OK;
    int equal = 0;
    GEN_RAISE(dml__fsym_equal(s_sym, lyrid, &equal));
    if (equal)
        *lyrid_p = lyrid;
    return E_OK;
}

} // namespace

/* dml__fsym_get_by_name
 *     The reference of a symbol name in the job of id: a standard name under
 *     the units flag through its standard symbol, a "..inc.." name the
 *     resized symbol in memory (named in mils), any other name a special
 *     symbol, in memory or (unless memory_only) read in from the job's list
 *     on disk. Fills *sym_type_p and *sym_p; returns 0, 43001, 43002 for an
 *     invalid id, 43005 with the extended text "Symbol : %s" when nothing has
 *     that name, or a callee's status. */
int dml__fsym_get_by_name(int id, const char *name, int units, int memory_only, int *sym_type_p, int *sym_p)
{
    GEN_ASSERT(VALID_ID(id), DML_FSYM_STATUS_BAD_REF);
    GEN_ASSERT(L_PTR (name) && L_PTR (sym_type_p) && L_PTR (sym_p), DML_FSYM_STATUS_ARG);
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(id, &jobid));

    sym_struc struc;
    std::memset(&struc, 0, sizeof(struc));
    if (dml__fsymlib_name_to_struc(name, units, &struc) == E_OK) {
        GEN_RAISE(dml__fsymlib_struc_to_sym_do(jobid, &struc, units, sym_type_p, sym_p));
        return E_OK;
    }

    char base[LEN_NAME + 1];
    int delta = 0;
    GEN_RAISE(dml__fsym_inc_parse(name, units, base, &delta));
    int32_t exists = 0;
    int lyrid = NULL_DID;
    if (delta != 0) {
        char sought[LEN_NAME + 1];
        int status = E_OK;
        if (units == 1)
            status = dml__fsym_inc_format(sought, 0, base, delta);
        else
            gen__str_cpy(sought, name, LEN_NAME);
        if (status == E_OK)
            status = dml__fsym_exists(jobid, sought, 0, &exists, &lyrid);
        if (status != E_OK)
            exists = 0;
    } else {
        GEN_RAISE(dml__fsym_exists(jobid, name, memory_only ? 0 : 2, &exists, &lyrid));
    }
    if (!exists || lyrid == NULL_DID) {
        gen__err_ext_set(DML_FSYM_STATUS_NO_SYM, "Symbol : %s", name);
        return DML_FSYM_STATUS_NO_SYM;
    }
    *sym_type_p = DML_F_SYM_SPECIAL;
    *sym_p = lyrid;
    return E_OK;
}

/* dml__fsym_copy_to_job
 *     The reference, in the job of d_id, of the same symbol as the source:
 *     round and square as they are; a standard symbol looked up (built) by
 *     its name; another special symbol is the destination's symbol of that
 *     name, or of a duplicate name ("+n"), whose contents are equal, else a
 *     copy under the first free duplicate name. Fills *d_sym_type_p and
 *     *d_sym_p; returns 0, 43001, 43002 for an invalid source, or a callee's
 *     status. */
int dml__fsym_copy_to_job(int s_sym_type, int s_sym, int d_id, int *d_sym_type_p, int *d_sym_p)
{
    GEN_ASSERT(VALID_ID (d_id) && L_PTR (d_sym_type_p) && L_PTR (d_sym_p), DML_FSYM_STATUS_ARG);
    if (s_sym_type != DML_F_SYM_SPECIAL) {
        *d_sym_type_p = s_sym_type;
        *d_sym_p = s_sym;
        return E_OK;
    }
    GEN_ASSERT(IS_FSYM (s_sym), DML_FSYM_STATUS_BAD_REF);
    int s_jobid = NULL_DID, d_jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(s_sym, &s_jobid));
    GEN_RAISE(dml__data_jobid_get(d_id, &d_jobid));
    int s_symid = ENT_PARENT(s_sym);
    char name[LEN_NAME + 1];
    GEN_RAISE(dml__data_get_name(s_sym, name));
    *d_sym_type_p = DML_F_SYM_SPECIAL;
    if (s_jobid == d_jobid) {
        *d_sym_p = s_sym;
        return E_OK;
    }

    uint8_t standard = 0;
    dml_data_arg arg = DML_ARG("standard_fsym", &standard);
    GEN_RAISE(dml__data_get(s_symid, &arg, 1));
    if (standard) {
        int units = 0;
        GEN_RAISE(dml__data_lyr_units(s_sym, &units));
        GEN_RAISE(dml__fsym_get_by_name(d_jobid, name, units, 0, d_sym_type_p, d_sym_p));
        return E_OK;
    }

    int lyrid = NULL_DID;
    GEN_RAISE(equal_symbol(d_jobid, name, s_sym, &lyrid));
    if (lyrid == NULL_DID) {
        char **list = nullptr;
        int num = 0;
        GEN_RAISE(dml__data_dup_list(d_jobid, name, DML_ENT_TYPE_SYM, &list, &num));
        int status = E_OK;
        for (int i = 0; i < num && lyrid == NULL_DID && status == E_OK; i++)
            status = equal_symbol(d_jobid, list[i], s_sym, &lyrid);
        gen__str_list_free(list, num);
        GEN_RAISE(status);
    }
    if (lyrid == NULL_DID) {
        char dup_name[LEN_NAME + 1];
        GEN_RAISE(dml__data_dup_name(d_jobid, DML_ENT_TYPE_SYM, name, dup_name));
        int d_symid = NULL_DID;
        GEN_RAISE(dml__data_copy(s_symid, d_jobid, dup_name, &d_symid));
        GEN_RAISE(dml__fsym_get_lyr(d_symid, &lyrid));
    }
    *d_sym_p = lyrid;
    return E_OK;
}
