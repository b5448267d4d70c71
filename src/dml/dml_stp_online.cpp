/* dml_stp_online.cpp
 *     Refreshing the online checks of a step, or of every step of a job,
 *     after its layers changed. The checks themselves belong to the full CAM
 *     system; here they are stubs. */
#include "dml.h"

/* dml__stp_online_refresh
 *     Refreshes the step's layers whose context and type pass the masks;
 *     the step's refresh flag becomes 0 when all three flags are set, else 1.
 * 0, or 48001 for an entity that is not a step. */
int dml__stp_online_refresh(int stpid, int flag1, int flag2, int flag3, int context_mask, int type_mask)
{
    GEN_ASSERT(IS_STP (stpid), DML_STP_STATUS_ARG);
    dml_id_list_struc list = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(stpid, &list));
    int status = E_OK;
    for (int i = 0; i < list.num_ids && status == E_OK; i++) {
        int id = list.ids[i];
        if (!IS_LYR(id))
            continue;
        const dml_lyr_struc *lyr = ENT_PTR(id).lyr;
        if ((lyr->context & context_mask) && (lyr->type & type_mask))
            status = dml__fdrc_lyr_refresh(id, flag1, flag2, flag3);
    }
    if (list.ids)
        GEN_FREE(list.ids);
    GEN_RAISE(status);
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
