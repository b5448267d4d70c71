/* iol_corsane_util.cpp
 *     Job utilities that no viewer path calls: the thermal report's path, a
 *     save of a job into another folder (current format or 6.3), writing all
 *     symbols of a job, and the simplification pass over a job. */
#include "iol.h"

#include "dml.h"

#include <cstring>

/* iol__corsane_thermal_report_path
 *     The job's misc/thermal_report, cut to LEN_PATH characters.
 * Returns 0, 60001, or the data model's status. */
int iol__corsane_thermal_report_path(int jobid, char *path)
{
    GEN_ASSERT(L_PTR(path), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1] = "";
    dml_data_arg a = DML_ARG("dir_path", dir);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    gen__str_cpy(path, dir, LEN_PATH);
    gen__str_cat(path, "/misc/thermal_report", LEN_PATH);
    return E_OK;
}

/* Points the job at another folder; when that fails the old folder is put
 * back and the job stays as it was. */
static int set_dir(int jobid, const char *dir)
{
    GEN_ASSERT(L_PTR(dir), IOL_CORSANE_STATUS_ARG);
    char old[LEN_PATH + 1] = "";
    dml_data_arg g = DML_ARG("dir_path", old);
    GEN_RAISE(dml__data_get(jobid, &g, 1));
    dml_data_arg s = DML_ARG("dir_path", dir);
    int status = dml__data_set(jobid, &s, 1);
    if (status != E_OK) {
        dml_data_arg r = DML_ARG("dir_path", old);
        dml__data_set(jobid, &r, 1);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* iol__corsane_save_to_dir
 *     Saves the job into another folder without messages.
 * Returns 0, or the status of setting the folder or of the save. */
int iol__corsane_save_to_dir(int jobid, const char *dir)
{
    GEN_RAISE(set_dir(jobid, dir));
    GEN_RAISE(iol__corsane_save_job(jobid, iol__corsane_quiet_message, 0));
    return E_OK;
}

/* iol__corsane_save_as_version_6_3
 *     Saves the job into another folder in format version 6.3, messages on the
 *     console. Returns 0, or the status of setting the folder or of the save. */
int iol__corsane_save_as_version_6_3(int jobid, const char *dir)
{
    GEN_RAISE(set_dir(jobid, dir));
    iol__corsane_set_msg_rtn(NULL, 0);
    iol__corsane_set_old_version_save(true);
    int status = iol__corsane_save(jobid);
    iol__corsane_set_old_version_save(false);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_write_job_symbols
 *     Writes every symbol of the job that is in memory; the first failure ends
 *     the pass. Returns 0, or the failing status. */
int iol__corsane_write_job_symbols(int jobid)
{
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_list_names(jobid, DML_ENT_TYPE_SYM, NULL, false, false, &names, &num));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++) {
        int32_t exists = 0;
        int symid = NULL_DID;
        status = dml__data_find(DML_ENT_TYPE_SYM, names[i], jobid, 0, &exists, &symid);
        if (status == E_OK && exists && symid != NULL_DID)
            status = iol__corsane_sym_write(symid);
    }
    if (names)
        gen__str_list_free(names, num);
    GEN_RAISE(status);
    return E_OK;
}

/* The job's children of one type, live ones only. */
static int children_of_type(int jobid, int type, int **ids_p, int *num_p)
{
    *ids_p = nullptr;
    *num_p = 0;
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(jobid, &kids));
    int *stp_ids = (int *)GEN_CALLOC(kids.num_ids > 0 ? kids.num_ids : 1, sizeof(int));
    if (stp_ids == nullptr && kids.ids)
        GEN_FREE(kids.ids);
    GEN_ASSERT(stp_ids != NULL, IOL_CORSANE_STATUS_ARG);
    int n = 0;
    for (int i = 0; i < kids.num_ids; i++)
        if (VALID_ID(kids.ids[i]) && ENT_TYPE(kids.ids[i]) == type)
            stp_ids[n++] = kids.ids[i];
    if (kids.ids)
        GEN_FREE(kids.ids);
    *ids_p = stp_ids;
    *num_p = n;
    return E_OK;
}

/* Mask rows become misc document rows. */
static int simplify_mask_rows(int lstid)
{
    int pos = 0;
    for (;;) {
        dml_lst_elem e;
        bool found = false;
        GEN_RAISE(dml__lst_next_lyr(lstid, NULL, DML_LYR_TYPE_MASK, -1, -1, &pos, &e, &found));
        if (!found)
            return E_OK;
        e.u.lyr.type = DML_LYR_TYPE_DOC;
        e.u.lyr.context = DML_LYR_CONTEXT_MISC;
        GEN_RAISE(dml__lst_set_elem(lstid, &e));
    }
}

static int simplify_steps(int jobid, int lstid, const int *stp_ids, int num)
{
    for (int i = 0; i < num; i++) {
        dml_sr_struc sr = {nullptr, 0};
        GEN_RAISE(dml__stp_sr_unrotate(stp_ids[i], &sr, 0));
        int status = E_OK;
        if (sr.num_s > 0) {
            dml_data_arg a = DML_ARG("sr", &sr);
            status = dml__data_set(stp_ids[i], &a, 1);
        }
        if (sr.s)
            GEN_FREE(sr.s);
        GEN_RAISE(status);
    }
    int *sym_ids = nullptr, num_syms = 0;
    GEN_RAISE(children_of_type(jobid, DML_ENT_TYPE_SYM, &sym_ids, &num_syms));
    int status = E_OK;
    for (int i = 0; i < num_syms && status == E_OK; i++) {
        int base = NULL_DID;
        status = dml__fsym_get_base(sym_ids[i], &base, 0, 1);
        if (status == E_OK)
            status = dml__data_mark_changed(base == NULL_DID ? sym_ids[i] : base);
    }
    GEN_FREE(sym_ids);
    GEN_RAISE(status);
    for (int i = 0; i < num; i++) {
        int stpid = stp_ids[i];
        if (!dml_table[stpid].temporary) {
            GEN_RAISE(dml__data_mark_changed(stpid));
            GEN_RAISE(dml__f_travel_step(stpid, 0));
            continue;
        }
        char name[LEN_NAME + 1];
        gen__str_cpy(name, dml_table[stpid].name, LEN_NAME);
        GEN_RAISE(dml__stp_mark_users(jobid, name));
        if (lstid == NULL_DID) {
            GEN_RAISE(dml__data_delete(stpid));
        } else {
            dml_lst_elem e;
            bool found = false;
            GEN_RAISE(dml__lst_find_stp(lstid, name, &e, &found));
            if (!found) {
                GEN_TRACE();
                return DML_STP_STATUS_NO_COL;
            }
            GEN_RAISE(dml__lst_delete_col(lstid, e.col));
        }
        GEN_RAISE(dml__data_undo_free_tree(jobid));
    }
    return E_OK;
}

/* iol__corsane_simplify_job
 *     Mask layers become misc document layers, steps store their
 *     step-and-repeat without free angles, the source symbols and the steps
 *     are marked for saving, and temporary steps leave the job.
 * Returns 0, 60001, 48017 for a temporary step without a matrix column, or
 * the data model's status. */
int iol__corsane_simplify_job(int jobid)
{
    int lstid = NULL_DID;
    dml_data_arg a = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    if (lstid != NULL_DID)
        GEN_RAISE(simplify_mask_rows(lstid));
    int *stp_ids = nullptr, num = 0;
    GEN_RAISE(children_of_type(jobid, DML_ENT_TYPE_STP, &stp_ids, &num));
    int status = simplify_steps(jobid, lstid, stp_ids, num);
    GEN_FREE(stp_ids);
    GEN_RAISE(status);
    return E_OK;
}
