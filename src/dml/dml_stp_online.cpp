/* dml_stp_online.cpp
 *     Refreshing the online checks of a step, or of every step of a job,
 *     after its layers changed, and closing them. The checks themselves
 *     belong to the full CAM system; here they are stubs. */
#include "dml.h"
#include "dml_stp_fill.h"

#include <functional>

/* Runs fn on each layer of the step whose context and type pass the masks. */
static int stp_each_lyr(int stpid, int context_mask, int type_mask, const std::function<int(int)> &fn)
{
    dml_id_list_struc list = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(stpid, &list));
    int status = E_OK;
    for (int i = 0; i < list.num_ids && status == E_OK; i++) {
        int id = list.ids[i];
        if (!IS_LYR(id))
            continue;
        const dml_lyr_struc *lyr = ENT_PTR(id).lyr;
        if ((lyr->context & context_mask) && (lyr->type & type_mask))
            status = fn(id);
    }
    if (list.ids)
        GEN_FREE(list.ids);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__stp_online_refresh
 *     Refreshes the step's layers whose context and type pass the masks;
 *     the step's refresh flag becomes 0 when all three flags are set, else 1.
 * 0, or 48001 for an entity that is not a step. */
int dml__stp_online_refresh(int stpid, int flag1, int flag2, int flag3, int context_mask, int type_mask)
{
    GEN_ASSERT(IS_STP (stpid), DML_STP_STATUS_ARG);
    GEN_RAISE(stp_each_lyr(stpid, context_mask, type_mask,
                           [&](int id) { return dml__fdrc_lyr_refresh(id, flag1, flag2, flag3); }));
    ENT_PTR(stpid).stp->refresh = (flag1 && flag2 && flag3) ? 0 : 1;
    return E_OK;
}

/* dml__stp_online_refresh_job
 *     The same for every step of the job, all layers.
 * 0, or 48001 for an entity that is not a job. */
int dml__stp_online_refresh_job(int jid, int flag1, int flag2, int flag3)
{
    GEN_ASSERT(IS_JOB(jid), DML_STP_STATUS_ARG);
    dml_id_list_struc list = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(jid, &list));
    int status = E_OK;
    for (int i = 0; i < list.num_ids && status == E_OK; i++)
        if (IS_STP(list.ids[i]))
            status = dml__stp_online_refresh(list.ids[i], flag1, flag2, flag3, DML_LYR_CONTEXT_OR_ALL,
                                             DML_LYR_TYPE_OR_ALL);
    if (list.ids)
        GEN_FREE(list.ids);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__stp_online_close
 *     Closes the online checks of a step: the DRC and net states handed to
 *     the application's layer callbacks, then, while the step's checks are
 *     open, the fast connectivity buffers (or else the nets) of the layers
 *     whose context and type pass the masks, and the net of the step's net
 *     attribute. The open flag is cleared when all three closings are
 *     asked, set otherwise.
 * 0, or 48001 for an entity that is not a step. */
int dml__stp_online_close(int stpid, int close_buffers, int close_net_attrs, int close_nets, int context_mask,
                          int type_mask)
{
    GEN_ASSERT(IS_STP (stpid), DML_STP_STATUS_ARG);
    int drc = 0, net = 0;
    GEN_RAISE(dml__fdrc_get_drc_net_stat(stpid, &drc, &net));
    GEN_RAISE(dml__data_lyr_cb_call(stpid, drc == 2 ? 1 : drc));
    GEN_RAISE(dml__data_lyr_cb2_call(stpid, net == 2 ? 1 : net));
    dml_stp_struc *stp = ENT_PTR(stpid).stp;
    if (!stp->refresh)
        return E_OK;
    if (close_buffers || close_nets)
        GEN_RAISE(stp_each_lyr(stpid, context_mask, type_mask, [&](int id) {
            if (close_buffers)
                return dml__fcb_lyr_close(id);
            int netid = -1; /* nothing to close unless a net is named */
            GEN_RAISE(dml__net_exists(id, &netid));
            if (netid != -1)
                GEN_RAISE(dml__net_close(netid));
            return E_OK;
        }));
    if (close_net_attrs) {
        int netid = -1;
        GEN_RAISE(dml__net_get_attr(stpid, 2, &netid));
        if (netid != -1)
            GEN_RAISE(dml__net_close(netid));
    }
    stp->refresh = (close_buffers && close_net_attrs && close_nets) ? 0 : 1;
    return E_OK;
}

/* dml__stp_job_online_close
 *     The same for every step of the job, all layers. */
int dml__stp_job_online_close(int jobid, int close_buffers, int close_net_attrs, int close_nets)
{
    int num = 0, *ids = nullptr;
    GEN_RAISE(dml__stp_job_steps(jobid, &num, &ids));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++)
        status = dml__stp_online_close(ids[i], close_buffers, close_net_attrs, close_nets, -1, -1);
    if (ids)
        GEN_FREE(ids);
    GEN_RAISE(status);
    return E_OK;
}
