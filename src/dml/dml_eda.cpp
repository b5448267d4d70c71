/* dml_eda.cpp
 *     The EDA record of a step: the accessors from a step to its record, the
 *     name pool, the growth of the record's arrays and the handlers (create,
 *     free, copy, check) that the entity store calls for EDA entities. */
#include "dml.h"
#include "dml_ecmp.h"

#include <cstring>

const char *const subnet_names[4] = {"TOP", "VIA", "TRC", "PLN"};

/* Set by dml__eda_set_allow_dup_comp_name: duplicate component names pass
 * the component check without asking the configuration. */
int dml_eda_allow_dup_comp_name = 0;

/* dml__eda_get_edaid
 *     The EDA entity of a step (its property "edaid"), NULL_DID when none. */
int dml__eda_get_edaid(int stpid, int *edaid_p)
{
    GEN_ASSERT(L_PTR(edaid_p), DML_EDA_STATUS_ARG);
    *edaid_p = NULL_DID;
    int32_t edaid = NULL_DID;
    dml_data_arg arg = DML_ARG("edaid", &edaid);
    GEN_RAISE(dml__data_get(stpid, &arg, 1));
    *edaid_p = IS_EDA(edaid) ? edaid : NULL_DID;
    return E_OK;
}

/* dml__eda_get_eda_ptr
 *     The record of an EDA entity, NULL while it has none. */
int dml__eda_get_eda_ptr(int edaid, dml_eda_struc **eda_p)
{
    GEN_ASSERT(IS_EDA(edaid) && L_PTR(eda_p), DML_EDA_STATUS_ARG);
    *eda_p = dml_table[edaid].ptr.any ? DML_EDA_REC(edaid) : nullptr;
    return E_OK;
}

/* dml__eda_get_eda
 *     The record of an EDA entity; 230001 when it has none. */
int dml__eda_get_eda(int edaid, dml_eda_struc **eda_p)
{
    GEN_ASSERT(IS_EDA(edaid) && L_PTR(eda_p), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_get_eda_ptr(edaid, eda_p));
    GEN_ASSERT(L_PTR(*eda_p), DML_EDA_STATUS_ARG);
    return E_OK;
}

/* dml__eda_names_add
 *     Appends a name to the record's pool (an empty or missing name is index
 *     0 and stores nothing); the hash is the sum of its lower-case codes. */
int dml__eda_names_add(dml_eda_struc *eda, const char *name, int *name_ix_p, int *hash_p)
{
    GEN_ASSERT(L_PTR(eda) && L_PTR(name_ix_p), DML_EDA_STATUS_ARG);
    if (hash_p)
        *hash_p = L_PTR(name) ? gen__str_hash_nc(name) : 0;
    GEN_RAISE(gen__str_strings_add(&eda->names, name, name_ix_p));
    return E_OK;
}

/* dml__eda_add_name
 *     The same on an EDA entity. */
int dml__eda_add_name(int edaid, const char *name, int *name_ix_p, int *hash_p)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_RAISE(dml__eda_names_add(eda, name, name_ix_p, hash_p));
    return E_OK;
}

/* dml__eda_array_grow
 *     Makes room for one more element of a growable array and zero-fills
 *     it; a failed allocation keeps the array as it was. */
int dml__eda_array_grow(void **arr_p, int32_t *num_p, int32_t *alloc_p, int elem_size, int min_step)
{
    GEN_ASSERT(L_PTR(arr_p) && L_PTR(num_p) && L_PTR(alloc_p) && elem_size > 0, DML_EDA_STATUS_ARG);
    if (*num_p >= *alloc_p) {
        long long step = 2LL * *alloc_p;
        if (step < min_step)
            step = min_step;
        if (step > 999998)
            step = 1000000;
        void *_new_buf = GEN_REALLOC(*arr_p, (size_t)(*alloc_p + step) * (size_t)elem_size);
        GEN_ASSERT(L_PTR(_new_buf), DML_EDA_STATUS_ALLOC);
        *arr_p = _new_buf;
        *alloc_p += (int32_t)step;
    }
    std::memset((char *)*arr_p + (size_t)*num_p * (size_t)elem_size, 0, (size_t)elem_size);
    return E_OK;
}

/* ---- Entity handlers ---- */

/* dml__eda_create
 *     A new, empty record: no component layer on either side, comp_mode 1. */
int dml__eda_create(int edaid)
{
    GEN_ASSERT(IS_EDA (edaid), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_free(edaid));
    dml_eda_struc *eda = (dml_eda_struc *)GEN_CALLOC(1, sizeof(dml_eda_struc));
    GEN_ASSERT(eda != NULL, DML_EDA_STATUS_ALLOC);
    DML_EDA_REC(edaid) = eda;
    eda->props.kind = EDA_PROPS_EDA;
    for (dml_eda_side_struc &side : eda->side) {
        side.lyrid = NULL_DID;
        side.envelopes_stale = 0;
    }
    eda->comp_mode = 1;
    GEN_RAISE(dml__edanets_reset_net_attr(edaid));
    dml_data_arg arg = DML_ARG("is_read", 1);
    GEN_RAISE(dml__data_set(edaid, &arg, 1));
    GEN_RAISE(dml__edanets_reset_clearance_memo());
    return E_OK;
}

/* dml__eda_free_data
 *     Releases the record's contents; the record stays. */
int dml__eda_free_data(int edaid)
{
    GEN_RAISE(dml__edanets_reset_clearance_memo());
    GEN_RAISE(dml__eda_ecmp_release(edaid));
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda_ptr(edaid, &eda));
    if (eda)
        GEN_RAISE(dml__eda_free_eda_data(edaid, 0));
    return E_OK;
}

/* dml__eda_free
 *     Releases the contents and the record. */
int dml__eda_free(int edaid)
{
    GEN_RAISE(dml__eda_free_data(edaid));
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda_ptr(edaid, &eda));
    if (eda)
        GEN_FREE(eda);
    if (dml_table[edaid].ptr.any)
        DML_EDA_REC(edaid) = nullptr;
    GEN_RAISE(dml__edanets_reset_clearance_memo());
    return E_OK;
}

/* dml__eda_copy
 *     Copies an EDA's contents into another; nothing into or out of the
 *     library job. A failed copy leaves the destination empty. */
int dml__eda_copy(int s_edaid, int d_edaid)
{
    int s_lib = 0, d_lib = 0;
    GEN_RAISE(dml__eda_is_lib_job(s_edaid, &s_lib));
    GEN_RAISE(dml__eda_is_lib_job(d_edaid, &d_lib));
    if (s_lib || d_lib)
        return E_OK;
    int status = dml__eda_copy_data(s_edaid, d_edaid);
    dml__eda_free_f_ref_tables();
    if (status != E_OK) {
        GEN_TRACE();
        dml__eda_free_eda_data(d_edaid, 0);
        return status;
    }
    GEN_RAISE(dml__edanets_reset_clearance_memo());
    return E_OK;
}

/* dml__eda_is_lib_job
 *     Whether the entity belongs to the library job. */
int dml__eda_is_lib_job(int id, int *is_lib_p)
{
    GEN_ASSERT(L_PTR(is_lib_p), DML_EDA_STATUS_ARG);
    *is_lib_p = 0;
    int jobid = NULL_DID, libid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(id, &jobid));
    GEN_RAISE(dml__data_get_libid(&libid));
    *is_lib_p = libid != NULL_DID && jobid == libid;
    return E_OK;
}

/* dml__eda_check
 *     Reads the component layers of both sides and validates the record:
 *     its properties, layers, nets, packages, then the components of the CAD
 *     and of the parts-library layers. A missing record passes. */
int dml__eda_check(int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda_ptr(edaid, &eda));
    if (!eda)
        return E_OK;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int num = 0;
        GEN_RAISE(dml__eda_get_num_comps(edaid, side, 1, &num));
    }
    GEN_RAISE(dml__eda_check_props(edaid, eda, &eda->props));
    GEN_RAISE(dml__eda_check_lyrs(edaid, eda));
    GEN_RAISE(dml__eda_check_nets(edaid, eda));
    GEN_RAISE(dml__eda_repair_pkgs(edaid, eda));
    GEN_RAISE(dml__eda_check_comps(edaid, eda, COMP_FORCE_MODE_CAD));
    GEN_RAISE(dml__eda_check_comps(edaid, eda, COMP_FORCE_MODE_RLQ));
    return E_OK;
}

/* dml__eda_register
 *     Installs the EDA module's matrix-change routine (once, at start-up). */
int dml__eda_register(void)
{
    GEN_RAISE(dml__lst_add_row_cb(dml__eda_matrix_cb));
    return E_OK;
}

/* dml__eda_set_allow_dup_comp_name
 *     While set, duplicate component names pass the component check. */
int dml__eda_set_allow_dup_comp_name(int flag)
{
    dml_eda_allow_dup_comp_name = flag ? 1 : 0;
    return E_OK;
}

/* dml__eda_set_comp_lyr
 *     Names lyrid the CAD component layer of a side. */
int dml__eda_set_comp_lyr(int edaid, int side, int lyrid)
{
    GEN_ASSERT(side >= EDA_SIDE_TOP && side <= EDA_SIDE_BOT, DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    eda->side[side].lyrid = lyrid;
    return E_OK;
}
