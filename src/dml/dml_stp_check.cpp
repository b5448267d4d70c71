/* dml_stp_check.cpp
 *     The checks of a step, symbol or footprint record that the entity
 *     store and the property setters run, and the step references kept
 *     sound: a deleted step's lines leave the other steps' tables, and the
 *     steps that repeat a changed step are marked changed. */
#include "dml.h"

#define IS_BETWEEN(a, x, b) ((a) <= (x) && (x) <= (b))

#include <cstring>
#include <vector>

/* dml__stp_sr_active_check
 *     The four active-area margins must be at least 0. Returns 0, 48010 or
 *     48001. */
int dml__stp_sr_active_check(const dml_sr_active_struc *sr_active)
{
    GEN_ASSERT(L_PTR (sr_active), DML_STP_STATUS_ARG);
    if (sr_active->top < 0 || sr_active->bottom < 0 || sr_active->right < 0 || sr_active->left < 0)
        return DML_STP_STATUS_MARGIN;
    return E_OK;
}

/* dml__stp_online_drc_check
 *     A checklist id of -1, or a checklist entity of the record's name;
 *     mode and state from 0 to 2. Returns 0 or 48001. */
int dml__stp_online_drc_check(int stpid, const dml_online_drc_struc *online_drc)
{
    GEN_ASSERT(IS_GRP (stpid) && L_PTR (online_drc), DML_STP_STATUS_ARG);
    if (online_drc->chkid != NULL_DID) {
        GEN_ASSERT(IS_CHK(online_drc->chkid), DML_STP_STATUS_ARG);
        char name[LEN_NAME + 1];
        GEN_RAISE(dml__data_get_name(online_drc->chkid, name));
        GEN_ASSERT(strcmp(name, online_drc->chklist_name) == 0, DML_STP_STATUS_ARG);
    }
    if (!IS_BETWEEN(0, online_drc->drc_mode, 2))
        GEN_ASSERT(online_drc->drc_mode & 0, DML_STP_STATUS_ARG);
    if (!IS_BETWEEN(0, online_drc->drc_stat, 2))
        GEN_ASSERT(online_drc->drc_stat & 0, DML_STP_STATUS_ARG);
    return E_OK;
}

/* dml__stp_online_net_check
 *     Net mode and state from 0 to 2. Returns 0 or 48001. */
int dml__stp_online_net_check(int stpid, const dml_online_net_struc *online_net)
{
    GEN_ASSERT(IS_GRP (stpid) && L_PTR (online_net), DML_STP_STATUS_ARG);
    if (!IS_BETWEEN(0, online_net->net_mode, 2))
        GEN_ASSERT(online_net->net_mode & 0, DML_STP_STATUS_ARG);
    if (!IS_BETWEEN(0, online_net->net_stat, 2))
        GEN_ASSERT(online_net->net_stat & 0, DML_STP_STATUS_ARG);
    return E_OK;
}

/* dml__stp_val
 *     The whole check of a group record (the entity's check handler): the
 *     datum, a standard symbol's name, the step-and-repeat table, the
 *     profile, the online records and the active-area margins. Returns 0 or
 *     the first failure. */
int dml__stp_val(int stpid)
{
    GEN_ASSERT(IS_GRP (stpid), DML_STP_STATUS_ARG);
    const dml_stp_struc *stp = dml_table[stpid].ptr.stp;
    GEN_ASSERT(DML_LEGAL_COORD (stp->x_datum) && DML_LEGAL_COORD (stp->y_datum), DML_STP_STATUS_ARG);
    if (IS_SYM(stpid) && stp->standard_fsym) {
        int match = 0;
        GEN_RAISE(dml__fsymlib_is_std_name(dml_table[stpid].name, &match));
        GEN_ASSERT(match, DML_STP_STATUS_ARG);
    }
    GEN_RAISE(dml__stp_sr_check(stpid, &stp->sr));
    GEN_RAISE(dml__stp_prf_check(stpid));
    GEN_RAISE(dml__stp_online_drc_check(stpid, &stp->online_drc));
    GEN_RAISE(dml__stp_online_net_check(stpid, &stp->online_net));
    GEN_RAISE(dml__stp_sr_active_check(&stp->sr_active));
    return E_OK;
}

/* dml__stp_sr_remove_stp
 *     Removes every line of the step's table that repeats sr_stpid (every
 *     line for -1), keeping the others in order; the step is marked changed
 *     after each removal. Returns 0 or 48001. */
int dml__stp_sr_remove_stp(int stpid, int sr_stpid)
{
    GEN_ASSERT(IS_GRP (stpid), DML_STP_STATUS_ARG);
    dml_sr_struc *sr = &dml_table[stpid].ptr.stp->sr;
    int i = 0;
    while (i < sr->num_s) {
        if (sr_stpid != NULL_DID && sr->s[i].id != sr_stpid) {
            i++;
            continue;
        }
        std::memmove(sr->s + i, sr->s + i + 1, (size_t)(sr->num_s - i - 1) * sizeof(dml_sr_line_struc));
        sr->num_s--;
        if (sr->num_s == 0) {
            GEN_FREE(sr->s);
            sr->s = nullptr;
        }
        GEN_RAISE(dml__data_mark_changed(stpid));
    }
    return E_OK;
}

/* The ids of the job's children (the caller frees nothing). */
static int stp_job_kids(int jobid, std::vector<int> *kids)
{
    dml_id_list_struc list = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(jobid, &list));
    for (int i = 0; i < list.num_ids; i++)
        kids->push_back(list.ids[i]);
    if (list.ids)
        GEN_FREE(list.ids);
    return E_OK;
}

/* dml__stp_sr_remove_refs
 *     Removes the lines that repeat sr_stpid from every other step of the
 *     job (a deleted step leaves no line behind). */
int dml__stp_sr_remove_refs(int jobid, int sr_stpid)
{
    if (!IS_JOB(jobid))
        return E_OK;
    std::vector<int> kids;
    GEN_RAISE(stp_job_kids(jobid, &kids));
    for (int id : kids)
        if (IS_STP(id) && id != sr_stpid)
            GEN_RAISE(dml__stp_sr_remove_stp(id, sr_stpid));
    return E_OK;
}

/* dml__stp_mark_sr_users
 *     Marks changed every other step of the job with a line that repeats
 *     the step. */
int dml__stp_mark_sr_users(int stpid)
{
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(stpid, &jobid));
    if (!IS_JOB(jobid))
        return E_OK;
    std::vector<int> kids;
    GEN_RAISE(stp_job_kids(jobid, &kids));
    for (int id : kids) {
        if (!IS_STP(id) || id == stpid)
            continue;
        const dml_sr_struc *sr = &dml_table[id].ptr.stp->sr;
        for (int i = 0; i < sr->num_s; i++)
            if (sr->s[i].id == stpid) {
                GEN_RAISE(dml__data_mark_changed(id));
                break;
            }
    }
    return E_OK;
}

/* dml__stp_origin_get
 *     The origin of a step. */
int dml__stp_origin_get(int stpid, int *x_origin, int *y_origin)
{
    int s_id = stpid;
    GEN_ASSERT(IS_STP(s_id), DML_STP_STATUS_ID);
    GEN_ASSERT(L_PTR(x_origin) && L_PTR(y_origin), DML_STP_STATUS_ARG);
    *x_origin = dml_table[stpid].ptr.stp->x_origin;
    *y_origin = dml_table[stpid].ptr.stp->y_origin;
    return E_OK;
}

/* dml__stp_origin_set
 *     Sets the origin of a step. */
int dml__stp_origin_set(int stpid, int x_origin, int y_origin)
{
    int s_id = stpid;
    GEN_ASSERT(IS_STP(s_id), DML_STP_STATUS_ID);
    dml_table[stpid].ptr.stp->x_origin = x_origin;
    dml_table[stpid].ptr.stp->y_origin = y_origin;
    return E_OK;
}
