/* dml_net_kind.cpp
 *     The netlists of a step by kind (0 the CAD netlist, 1 the reference,
 *     2 the current and 3 the current CAD netlist, each a netlist entity of
 *     the step under its own name), and the points of one net of them. */
#include "dml_net_kind.h"

#include <cstring>

/* The name of the netlist entity of each kind. */
static const char *const dml_net_kind_names[4] = {"cad", "reference", "current", "current_cad"};

/* dml__net_kind_name
 *     The entity name of netlist kind (0 to 3). Returns 0, or 245001 for
 *     another kind. */
int dml__net_kind_name(int kind, const char **name_p)
{
    GEN_ASSERT(kind >= 0 && kind < 4 && L_PTR(name_p), DML_NET_STATUS_ARG);
    *name_p = dml_net_kind_names[kind];
    return E_OK;
}

/* dml__net_get_attr
 *     The netlist entity of kind in the step: NULL_DID when the step has
 *     none. Returns 0, or 245001 for another kind. */
int dml__net_get_attr(int stpid, int kind, int *netid_p)
{
    GEN_ASSERT(L_PTR(netid_p), DML_NET_STATUS_ARG);
    *netid_p = NULL_DID;
    const char *name = nullptr;
    GEN_RAISE(dml__net_kind_name(kind, &name));
    int32_t exists = 0;
    int netid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_NET, name, stpid, 0, &exists, &netid));
    if (exists)
        *netid_p = netid;
    return E_OK;
}

/* dml__net_get_info
 *     The point tolerance of the step's netlists: the netlist settings are
 *     not kept, so it is always half a mil (5,080 units). */
int dml__net_get_info(int stpid, int *tol_p)
{
    (void)stpid;
    GEN_ASSERT(L_PTR(tol_p), DML_NET_STATUS_ARG);
    *tol_p = 5080;
    return E_OK;
}

/* dml__net_get_points
 *     The points of net net of the step's netlist of kind, in the order
 *     they were added, into *pts_p (GEN_MALLOC, the caller frees it; NULL
 *     with none). Points within tol of each other are not merged: the store
 *     keeps them as the netlist gave them. */
int dml__net_get_points(int stpid, int kind, int net, int tol, dml_net_pt_struc **pts_p, int *num_p)
{
    (void)tol;
    GEN_ASSERT(L_PTR(pts_p) && L_PTR(num_p), DML_NET_STATUS_ARG);
    *pts_p = nullptr;
    *num_p = 0;
    int netid = NULL_DID;
    GEN_RAISE(dml__net_get_attr(stpid, kind, &netid));
    if (netid == NULL_DID)
        return E_OK;
    int pos = 0, cap = 0;
    for (;;) {
        dml_net_pt_struc pt;
        bool more = false;
        int st = dml__net_next_pt(netid, net, &pos, &pt, &more);
        if (st == E_OK && !more)
            break;
        if (st == E_OK && *num_p >= cap) {
            cap = cap < 16 ? 16 : cap * 2;
            auto *p = (dml_net_pt_struc *)GEN_REALLOC(*pts_p, sizeof(dml_net_pt_struc) * (size_t)cap);
            if (!L_PTR(p))
                st = DML_NET_STATUS_ALLOC;
            else
                *pts_p = p;
        }
        if (st != E_OK) {
            if (*pts_p)
                GEN_FREE(*pts_p);
            *pts_p = nullptr;
            *num_p = 0;
            GEN_RAISE(st);
        }
        (*pts_p)[(*num_p)++] = pt;
    }
    return E_OK;
}

/* dml__eda_job_has_nets
 *     Whether some step of the job has EDA data holding nets, or a netlist
 *     of any kind: *has_nets_p 1, else 0. EDA data not read yet counts as
 *     none. Returns 0, 245001, or a callee's status. */
int dml__eda_job_has_nets(int jobid, int *has_nets_p)
{
    GEN_ASSERT(L_PTR(has_nets_p), DML_NET_STATUS_ARG);
    *has_nets_p = 0;
    dml_id_list_struc kids{};
    GEN_RAISE(dml__data_children_get(jobid, &kids));
    int status = E_OK;
    for (int i = 0; status == E_OK && !*has_nets_p && i < kids.num_ids; i++) {
        const int stpid = kids.ids[i];
        if (!IS_STP(stpid))
            continue;
        int edaid = NULL_DID;
        status = dml__eda_get_edaid(stpid, &edaid);
        dml_eda_struc *eda = nullptr;
        if (status == E_OK && edaid != NULL_DID)
            status = dml__eda_get_eda_ptr(edaid, &eda);
        if (status == E_OK && eda && eda->num_nets > 0)
            *has_nets_p = 1;
        for (int kind = 0; status == E_OK && !*has_nets_p && kind < 4; kind++) {
            int netid = NULL_DID;
            status = dml__net_get_attr(stpid, kind, &netid);
            if (status == E_OK && netid != NULL_DID)
                *has_nets_p = 1;
        }
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    GEN_RAISE(status);
    return E_OK;
}
