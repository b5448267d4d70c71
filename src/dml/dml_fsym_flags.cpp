/* dml_fsym_flags.cpp
 *     What drawing asks of a special symbol many times per redraw, kept in
 *     the records of the symbol and its layer: whether the symbol draws
 *     negative features, whether it nests other special symbols, how heavy it
 *     is, and the values of its ".out_break" and ".out_scale" attributes,
 *     copied there whenever the user sets them. */
#include "dml.h"

#include <cstring>

/* The symbol's group record and its layer's record take the value. */
static int dml_fsym_atr_out(int symid, const dml_atr_val *val, int which)
{
    dml_stp_struc *grp = dml_table[symid].ptr.stp;
    (which ? grp->out_scale : grp->out_break) = val->u.b;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__fsym_sym_lyr(symid, &lyrid));
    if (lyrid == NULL_DID)
        return E_OK;
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(L_PTR (lyr), DML_FSYM_STATUS_ARG);
    (which ? lyr->out_scale : lyr->out_break) = val->u.b;
    return E_OK;
}

/* dml__fsym_atr_out_break
 *     Action of ".out_break" on a symbol. */
int dml__fsym_atr_out_break(int symid, const dml_atr_val *val)
{
    GEN_ASSERT(IS_SYM (symid) && L_PTR (val), DML_FSYM_STATUS_ARG);
    GEN_RAISE(dml_fsym_atr_out(symid, val, 0));
    return E_OK;
}

/* dml__fsym_atr_out_scale
 *     Action of ".out_scale" on a symbol. */
int dml__fsym_atr_out_scale(int symid, const dml_atr_val *val)
{
    GEN_ASSERT(IS_SYM (symid) && L_PTR (val), DML_FSYM_STATUS_ARG);
    GEN_RAISE(dml_fsym_atr_out(symid, val, 1));
    return E_OK;
}

/* Set by the negative-features walk; walks are not nested. */
static int dml_fsym_neg_found = 0;

static int dml__fsym_neg_cb(const dml_f_struc *f, const mat_trans_struc *trans, int lyrid, void *user_data)
{
    (void)trans, (void)lyrid, (void)user_data;
    if (F_POLARITY(f) == DML_F_POL_NEG)
        dml_fsym_neg_found = 1;
    return E_OK;
}

/* dml__fsym_neg_update
 *     Walks the symbol layer (nested special symbols entered) and records
 *     whether a negative feature is met; a standard symbol has none. A failed
 *     walk leaves the flag as it was. */
int dml__fsym_neg_update(int sym)
{
    GEN_ASSERT(IS_LYR (sym), DML_FSYM_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[sym].ptr.lyr;
    if (lyr->standard_fsym) {
        lyr->neg_exists = 0;
        return E_OK;
    }
    dml_fsym_neg_found = 0;
    dml_ftravel_struc ftravel;
    std::memset(&ftravel, 0, sizeof(ftravel));
    ftravel.break_sym = 1;
    ftravel.no_f_dup = 1;
    ftravel.cb = dml__fsym_neg_cb;
    GEN_RAISE(dml__ftravel_lyr(sym, &ftravel, nullptr));
    dml_table[sym].ptr.lyr->neg_exists = (uint8_t)dml_fsym_neg_found;
    return E_OK;
}

/* dml__fsym_job_neg_update
 *     The negative-features flag of every symbol of the job. */
int dml__fsym_job_neg_update(int id)
{
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(id, &jobid));
    GEN_ASSERT(IS_JOB (jobid), DML_FSYM_STATUS_ARG);
    /* the table may move while a symbol layer is read: the list is re-read */
    for (int i = 0; dml_table[jobid].children && i < dml_table[jobid].children->num_ids; i++) {
        int symid = dml_table[jobid].children->ids[i];
        if (!IS_SYM(symid))
            continue;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__fsym_sym_lyr(symid, &lyrid));
        if (lyrid != NULL_DID)
            GEN_RAISE(dml__fsym_neg_update(lyrid));
    }
    return E_OK;
}

/* dml__fsym_neg_exists */
int dml__fsym_neg_exists(int sym, int *neg_exists_p)
{
    GEN_ASSERT(IS_LYR(sym) && L_PTR(neg_exists_p), DML_FSYM_STATUS_ARG);
    *neg_exists_p = dml_table[sym].ptr.lyr->neg_exists;
    return E_OK;
}

/* dml__fsym_nest_update
 *     The nesting flag: 1 when a live feature draws with a special symbol. */
int dml__fsym_nest_update(int sym)
{
    GEN_ASSERT(IS_LYR (sym), DML_FSYM_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[sym].ptr.lyr;
    const dml_f_struc *arr = DML_LYR_F(lyr);
    int nest = 0;
    for (int i = 0; i < lyr->num_f && !nest; i++)
        nest = !F_DELETE(&arr[i]) && F_SYM_TYPE(&arr[i]) == DML_F_SYM_SPECIAL;
    lyr->sym_nest = (uint8_t)nest;
    return E_OK;
}

/* dml__fsym_nest_get */
int dml__fsym_nest_get(int sym, int *sym_nest_p)
{
    GEN_ASSERT(IS_LYR(sym) && L_PTR(sym_nest_p), DML_FSYM_STATUS_ARG);
    *sym_nest_p = dml_table[sym].ptr.lyr->sym_nest;
    return E_OK;
}

/* dml__fsym_is_complex
 *     1 when the layer's features weigh more than 100: a surface counts the
 *     records of its contour, any other feature 4. */
int dml__fsym_is_complex(int sym, int *yes_p)
{
    GEN_ASSERT(IS_LYR(sym) && L_PTR(yes_p), DML_FSYM_STATUS_ARG);
    const dml_lyr_struc *lyr = dml_table[sym].ptr.lyr;
    const dml_f_struc *arr = DML_LYR_F(lyr);
    long long weight = 0;
    for (int i = 0; i < lyr->num_f && weight <= 100; i++) {
        const dml_f_struc *f = &arr[i];
        const mat_cont_struc *cont = F_TYPE(f) == DML_F_TYPE_SURFACE ? F_SURFACE_CONT(f) : nullptr;
        weight += cont ? C_HDR_NREC(cont) : 4;
    }
    *yes_p = weight > 100;
    return E_OK;
}
