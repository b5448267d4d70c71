/* dml_edanets_cns.cpp
 *     The net constraint store of an EDA record as a whole: freeing it,
 *     copying it into another EDA (layer ids carried over by layer name),
 *     the changed flag, and whether a layer is referenced by it. */
#include "dml.h"

#include <cstring>

/* Frees the layer-id arrays of count entries of a table. */
template <typename T> static void dml_edanets_free_lyrids(T *entries, int count)
{
    for (int i = 0; entries && i < count; i++) {
        if (entries[i].lyrids.ids)
            GEN_FREE(entries[i].lyrids.ids);
        entries[i].lyrids.ids = nullptr;
        entries[i].lyrids.num = 0;
    }
}

/* Frees a block and clears its pointer. */
template <typename T> static void dml_edanets_free_block(T **block)
{
    if (*block)
        GEN_FREE(*block);
    *block = nullptr;
}

/* dml__edanets_free_constraints
 *     Frees every table of the store and leaves it empty; harmless on an
 *     empty store. */
int dml__edanets_free_constraints(dml_eda_struc *eda)
{
    GEN_ASSERT(L_PTR(eda), DML_EDA_STATUS_ARG);
    dml_edanets_free_lyrids(eda->net_type_clearances, eda->num_net_type_clearances);
    dml_edanets_free_block(&eda->net_type_clearances);
    eda->num_net_type_clearances = eda->alloc_net_type_clearances = 0;
    dml_edanets_free_block(&eda->net_type_clearances_index);
    eda->num_constr_areas = 0;
    dml_edanets_free_lyrids(eda->net_type_physical_params, eda->num_net_type_physical_params);
    dml_edanets_free_block(&eda->net_type_physical_params);
    eda->num_net_type_physical_params = eda->alloc_net_type_physical_params = 0;
    eda->has_constr_areas = 0;
    dml_edanets_free_block(&eda->net_electrical_params);
    eda->num_net_electrical_params = eda->alloc_net_electrical_params = 0;
    dml_edanets_free_block(&eda->net_electrical_params_entries);
    eda->num_net_electrical_params_entries = eda->alloc_net_electrical_params_entries = 0;
    dml_edanets_free_block(&eda->net_electrical_params_index);
    eda->el_params_entries_sort_mode = 0;
    dml__edanets_clearances_info_free();
    dml__edanets_reset_clearance_memo();
    return E_OK;
}

/* Gives one entry of a copied table its own layer ids: the same ids within
 * a job, else the ids of the layers of the same names in the destination
 * step. */
static int dml_edanets_copy_entry_lyrids(dml_edanets_lyrids_struc *lyrids, int d_stpid, int same_job)
{
    const int32_t *s_ids = lyrids->ids;
    lyrids->ids = nullptr;
    if (lyrids->num == 0)
        return E_OK;
    int32_t *ids = (int32_t *)GEN_MALLOC((size_t)lyrids->num * sizeof(int32_t));
    if (!GEN_CHECK((L_PTR(ids)))) {
        lyrids->num = 0;
        return DML_EDA_STATUS_ALLOC;
    }
    lyrids->ids = ids;
    for (int i = 0; i < lyrids->num; i++) {
        ids[i] = s_ids[i];
        if (same_job || s_ids[i] == NULL_DID)
            continue;
        /* The id of a layer deleted since (physical entries keep them) names
         * nothing: it stays, as NULL_DID, out of every lookup. */
        if (!IS_LYR(s_ids[i])) {
            ids[i] = NULL_DID;
            continue;
        }
        char name[LEN_NAME + 1] = "";
        GEN_RAISE(dml__data_get_name(s_ids[i], name));
        int32_t exists = 0;
        int d_lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, d_stpid, 0, &exists, &d_lyrid));
        if (!GEN_CHECK((exists))) {
            gen__log_printf("***LAYER: %s\n", name);
            return DML_EDA_STATUS_ARG;
        }
        ids[i] = d_lyrid;
    }
    return E_OK;
}

/* Copies count entries of a table byte for byte into a new block. */
template <typename T> static int dml_edanets_copy_block(const T *s, int count, T **d_p)
{
    *d_p = nullptr;
    if (count <= 0 || !s)
        return E_OK;
    *d_p = (T *)GEN_MALLOC((size_t)count * sizeof(T));
    if (!*d_p)
        return DML_EDA_STATUS_ALLOC;
    std::memcpy((void *)*d_p, (const void *)s, (size_t)count * sizeof(T));
    return E_OK;
}

/* dml__edanets_copy_constraints
 *     Copies the whole store of s_eda into d_eda, whose step is d_stpid.
 *     With same_job the layer ids are kept; otherwise each is carried over by
 *     its layer's name, and a name the destination step lacks fails (230001,
 *     "***LAYER: <name>" in the log). A store d_eda already held is freed
 *     first; a failed copy leaves d_eda partly filled for the caller to
 *     discard. */
int dml__edanets_copy_constraints(const dml_eda_struc *s_eda, dml_eda_struc *d_eda, int d_stpid, int same_job)
{
    GEN_ASSERT(L_PTR(s_eda) && L_PTR(d_eda) && s_eda != d_eda, DML_EDA_STATUS_ARG);
    GEN_ASSERT(same_job || IS_STP(d_stpid), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__edanets_free_constraints(d_eda));

    int num = s_eda->num_net_type_clearances;
    GEN_ASSERT(dml_edanets_copy_block(s_eda->net_type_clearances, num, &d_eda->net_type_clearances) == E_OK,
               DML_EDA_STATUS_ALLOC);
    GEN_ASSERT((d_eda->net_type_clearances != NULL) || num == 0, DML_EDA_STATUS_ALLOC);
    d_eda->num_net_type_clearances = d_eda->alloc_net_type_clearances = num;
    for (int nt = 0; nt < num; nt++) {
        int status = dml_edanets_copy_entry_lyrids(&d_eda->net_type_clearances[nt].lyrids, d_stpid, same_job);
        if (status != E_OK) {
            /* The entries not reached yet still point at the source's ids. */
            for (int k = nt + 1; k < num; k++)
                d_eda->net_type_clearances[k].lyrids = {nullptr, 0};
            GEN_RAISE(status);
        }
    }

    num = s_eda->num_net_type_physical_params;
    GEN_ASSERT(dml_edanets_copy_block(s_eda->net_type_physical_params, num, &d_eda->net_type_physical_params) ==
                   E_OK,
               DML_EDA_STATUS_ALLOC);
    GEN_ASSERT((d_eda->net_type_physical_params != NULL) || num == 0, DML_EDA_STATUS_ALLOC);
    d_eda->num_net_type_physical_params = d_eda->alloc_net_type_physical_params = num;
    for (int nt = 0; nt < num; nt++) {
        int status = dml_edanets_copy_entry_lyrids(&d_eda->net_type_physical_params[nt].lyrids, d_stpid, same_job);
        if (status != E_OK) {
            for (int k = nt + 1; k < num; k++)
                d_eda->net_type_physical_params[k].lyrids = {nullptr, 0};
            GEN_RAISE(status);
        }
    }

    d_eda->has_constr_areas = s_eda->has_constr_areas;
    if (s_eda->net_type_clearances_index) {
        GEN_ASSERT(dml_edanets_copy_block(s_eda->net_type_clearances_index, s_eda->num_constr_areas + 1,
                                          &d_eda->net_type_clearances_index) == E_OK,
                   DML_EDA_STATUS_ALLOC);
        GEN_ASSERT((d_eda->net_type_clearances_index != NULL), DML_EDA_STATUS_ALLOC);
        d_eda->num_constr_areas = s_eda->num_constr_areas;
    }

    num = s_eda->num_net_electrical_params;
    GEN_ASSERT(dml_edanets_copy_block(s_eda->net_electrical_params, num, &d_eda->net_electrical_params) == E_OK,
               DML_EDA_STATUS_ALLOC);
    GEN_ASSERT((d_eda->net_electrical_params != NULL) || num == 0, DML_EDA_STATUS_ALLOC);
    d_eda->num_net_electrical_params = d_eda->alloc_net_electrical_params = num;
    num = s_eda->num_net_electrical_params_entries;
    GEN_ASSERT(dml_edanets_copy_block(s_eda->net_electrical_params_entries, num,
                                      &d_eda->net_electrical_params_entries) == E_OK,
               DML_EDA_STATUS_ALLOC);
    GEN_ASSERT((d_eda->net_electrical_params_entries != NULL) || num == 0, DML_EDA_STATUS_ALLOC);
    d_eda->num_net_electrical_params_entries = d_eda->alloc_net_electrical_params_entries = num;

    d_eda->el_params_entries_sort_mode = s_eda->el_params_entries_sort_mode;
    if (s_eda->el_params_entries_sort_mode == MODE_INDEX_EXISTS) {
        if (s_eda->net_electrical_params_index) {
            GEN_ASSERT(dml_edanets_copy_block(s_eda->net_electrical_params_index, s_eda->num_nets,
                                              &d_eda->net_electrical_params_index) == E_OK,
                       DML_EDA_STATUS_ALLOC);
            GEN_ASSERT((d_eda->net_electrical_params_index != NULL) || s_eda->num_nets == 0, DML_EDA_STATUS_ALLOC);
        } else {
            /* Reported to the log only. */
            gen__log_echo_off();
            gen__log_report("INTERNAL", "(d_eda->el_params_entries_sort_mode != MODE_INDEX_EXISTS) at %s %d\n",
                            __FILE__, __LINE__);
            gen__log_echo_on();
            d_eda->el_params_entries_sort_mode = 0;
        }
    }
    d_eda->net_prp_updated = s_eda->net_prp_updated;
    dml__edanets_clearances_info_free();
    dml__edanets_reset_clearance_memo();
    return E_OK;
}

/* dml__edanets_set_net_prp_updated
 *     Records whether the store was changed after it was read. */
int dml__edanets_set_net_prp_updated(int edaid, int value)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    eda->net_prp_updated = value;
    return E_OK;
}

/* dml__edanets_lyr_in_constraints
 *     Whether a clearance or physical entry that is not deleted names the
 *     layer. */
int dml__edanets_lyr_in_constraints(int edaid, int lyrid, int *lyr_exists)
{
    GEN_ASSERT((L_PTR(lyr_exists)), DML_EDA_STATUS_ARG);
    *lyr_exists = 0;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int i = 0; i < eda->num_net_type_clearances && !*lyr_exists; i++) {
        const dml_edanets_clearance_struc *e = &eda->net_type_clearances[i];
        if (!e->deleted)
            GEN_RAISE(dml__edanets_lyrid_in_list(lyrid, e->lyrids.ids, e->lyrids.num, lyr_exists));
    }
    for (int i = 0; i < eda->num_net_type_physical_params && !*lyr_exists; i++) {
        const dml_edanets_physical_struc *e = &eda->net_type_physical_params[i];
        if (!e->deleted)
            GEN_RAISE(dml__edanets_lyrid_in_list(lyrid, e->lyrids.ids, e->lyrids.num, lyr_exists));
    }
    return E_OK;
}

/* Walks the steps of a job that have EDA data and reference the named
 * layer: stops at the first with drop clear, frees each one's store with
 * drop set. */
static int dml_edanets_job_lyr_walk(int jobid, const char *lyr_name, bool drop, int *any_prp)
{
    dml_id_list_struc kids = {nullptr, 0};
    dml_data_arg a = DML_ARG("children", &kids);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    int status = E_OK;
    for (int i = 0; i < kids.num_ids && status == E_OK; i++) {
        int stpid = kids.ids[i];
        if (!VALID_ID(stpid) || !IS_STP(stpid))
            continue;
        int edaid = NULL_DID;
        status = dml__eda_get_edaid(stpid, &edaid);
        if (status != E_OK || edaid == NULL_DID)
            continue;
        int32_t exists = 0;
        int lyrid = NULL_DID;
        status = dml__data_find(DML_ENT_TYPE_LYR, lyr_name, stpid, 0, &exists, &lyrid);
        if (status != E_OK || !exists)
            continue;
        int referenced = 0;
        status = dml__edanets_lyr_in_constraints(edaid, lyrid, &referenced);
        if (status != E_OK || !referenced)
            continue;
        if (!drop) {
            *any_prp = 1;
            break;
        }
        dml_eda_struc *eda = nullptr;
        status = dml__eda_get_eda(edaid, &eda);
        if (status == E_OK)
            status = dml__edanets_free_constraints(eda);
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__edanets_job_lyr_in_constraints
 *     Whether the layer of that name is referenced by the store of some step
 *     of the job. */
int dml__edanets_job_lyr_in_constraints(int jobid, const char *lyr_name, int *any_prp)
{
    GEN_ASSERT((jobid != NULL_DID && L_PTR(lyr_name) && L_PTR(any_prp)), DML_EDA_STATUS_ARG);
    *any_prp = 0;
    GEN_RAISE(dml_edanets_job_lyr_walk(jobid, lyr_name, false, any_prp));
    return E_OK;
}

/* dml__edanets_drop_lyr_constraints
 *     Frees the whole store of every step of the job whose store references
 *     the layer of that name. */
int dml__edanets_drop_lyr_constraints(int jobid, const char *lyr_name)
{
    GEN_ASSERT((jobid != NULL_DID && L_PTR(lyr_name)), DML_EDA_STATUS_ARG);
    int unused = 0;
    GEN_RAISE(dml_edanets_job_lyr_walk(jobid, lyr_name, true, &unused));
    return E_OK;
}
