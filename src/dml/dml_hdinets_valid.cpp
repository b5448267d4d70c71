/* dml_hdinets_valid.cpp
 *     The netlist validation run of a step: whether a step needs it, the
 *     design data gathered from the job's matrix (the wire-bond layers of
 *     each side and the copper layer their wires land on), the checks of the
 *     netlist alone (legality, search data, net names) and the cached
 *     compatibility of netlist and design. */
#include "dml_hdinets_valid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

/* ---- Connectivity queries: by default a box query over the layer ---- */

int own_create(int lyrid, int one, int mode, int *fcid_p)
{
    (void)one, (void)mode;
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(fcid_p), DML_HDINETS_STATUS_ARG);
    *fcid_p = lyrid;
    return E_OK;
}

/* The layer's features whose limits meet the box: the candidates of the
 * layer's spatial index (or every slot when it says walking is as quick),
 * each tested exactly. */
int own_filter(int fcid, const dml_fcg_query *query, ind_str *list)
{
    GEN_ASSERT(IS_LYR(fcid) && L_PTR(query) && L_PTR(list), DML_HDINETS_STATUS_ARG);
    int used = 0;
    GEN_RAISE(dml__fidx_query(fcid, &query->limits, 0, list, &used));
    const dml_lyr_struc *lyr = dml_table[fcid].ptr.lyr;
    const int num = used ? list->num_ind : lyr->num_f;
    int kept = 0;
    for (int k = 0; k < num; k++) {
        const int i = used ? list->ind[k] : k;
        if (!IS_BOUNDED(i, lyr->num_f))
            continue;
        const dml_f_struc *f = DML_LYR_F(lyr) + i;
        if (F_DELETE(f))
            continue;
        mat_limits_struc lim;
        GEN_RAISE(dml__f_limits(f, &lim));
        if (lim.x_max < query->limits.x_min || lim.x_min > query->limits.x_max || lim.y_max < query->limits.y_min ||
            lim.y_min > query->limits.y_max)
            continue;
        if (!used && kept == list->alloc_ind) {
            int alloc = list->alloc_ind < 16 ? 16 : 2 * list->alloc_ind;
            int *grown = (int *)GEN_REALLOC(list->ind, alloc * (int)sizeof(int));
            GEN_ASSERT(grown != NULL, DML_HDINETS_STATUS_ALLOC);
            list->ind = grown;
            list->alloc_ind = alloc;
        }
        list->ind[kept++] = i;
    }
    list->num_ind = kept;
    return E_OK;
}

int own_get_info(int fcid, int item, int *lyrid_p, int *f_ind_p, int *skip_p)
{
    GEN_ASSERT(IS_LYR(fcid) && L_PTR(f_ind_p) && L_PTR(skip_p), DML_HDINETS_STATUS_ARG);
    if (L_PTR(lyrid_p))
        *lyrid_p = fcid;
    *f_ind_p = item;
    *skip_p = 0;
    return E_OK;
}

const dml_hdinets_fc_rtns_struc fc_own = {own_create, own_filter, own_get_info};
dml_hdinets_fc_rtns_struc fc_rtns = fc_own;

/* The message catalogue's text of a finding. */
const char *msg(const char *key) { return gen__nls_nlst(key); }

int job_lstid(int stpid, int *lstid_p)
{
    int32_t lstid = NULL_DID;
    dml_data_arg a = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(stpid, &a, 1));
    *lstid_p = lstid;
    return E_OK;
}

/* The layer of a matrix row in the step; 812001 when it has none. */
int row_lyr(int stpid, const char *name, int *lyrid_p)
{
    int32_t exists = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &exists, &lyrid));
    GEN_ASSERT(exists && lyrid != NULL_DID, DML_HDINETS_STATUS_ARG);
    *lyrid_p = lyrid;
    return E_OK;
}

/* The next wire-bonding mask row of the matrix from *pos_p on, with its
 * layer in the step; *found_p false past the last. */
int next_wb_row(int lstid, int stpid, int *pos_p, dml_lst_elem *elem, int *lyrid_p, bool *found_p)
{
    for (;;) {
        GEN_RAISE(dml__lst_next_lyr(lstid, nullptr, DML_LYR_TYPE_MASK, DML_LYR_CONTEXT_BOARD, 0xff, pos_p, elem,
                                    found_p));
        if (!*found_p)
            return E_OK;
        GEN_RAISE(row_lyr(stpid, elem->u.lyr.name, lyrid_p));
        int sub_type = 0;
        GEN_RAISE(dml__lst_lyr_sub_type(*lyrid_p, &sub_type));
        if (sub_type == 16)
            return E_OK;
    }
}

int count_tied_dies(const dml_hdinets_struc *net, bool *all_tied_p)
{
    *all_tied_p = true;
    for (int c = 0; c < net->comps_num; c++)
        if (net->comps[c].comp_type == HDI_COMP_TYPE_DIE && net->comps[c].comp_num < 0)
            *all_tied_p = false;
    return E_OK;
}

} // namespace

int dml__hdinets_set_fc_rtns(const dml_hdinets_fc_rtns_struc *rtns)
{
    fc_rtns = rtns != nullptr ? *rtns : fc_own;
    return E_OK;
}

const dml_hdinets_fc_rtns_struc *dml__hdinets_fc_rtns(void) { return &fc_rtns; }

/* dml__hdinets_valid_needed
 *     Sets *needed_p when the step has a wire-bond layer holding features. */
int dml__hdinets_valid_needed(int stpid, int *needed_p)
{
    GEN_ASSERT(IS_STP(stpid) && L_PTR(needed_p), DML_HDINETS_STATUS_ARG);
    *needed_p = 0;
    int lstid = NULL_DID;
    GEN_RAISE(job_lstid(stpid, &lstid));
    int pos = 0;
    for (;;) {
        dml_lst_elem elem;
        bool found = false;
        int lyrid = NULL_DID;
        GEN_RAISE(next_wb_row(lstid, stpid, &pos, &elem, &lyrid, &found));
        if (!found)
            return E_OK;
        int count = 0;
        GEN_RAISE(dml__f_lyr_read(lyrid, 0));
        GEN_RAISE(dml__f_count(lyrid, &count));
        if (count > 0) {
            *needed_p = 1;
            return E_OK;
        }
    }
}

/* dml__hdinets_assembly_tech
 *     The design type of a wire-bond layer: its ".hdi_assembly_tech" option
 *     when 1, 2 or 3, else 0. */
int dml__hdinets_assembly_tech(int lyrid, int *type_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(type_p), DML_HDINETS_STATUS_ARG);
    *type_p = 0;
    int atrid = lyrid, atr_num = -1;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    GEN_RAISE(dml__atr_find(atrid, ".hdi_assembly_tech", -1, &atr_num));
    if (atr_num < 0)
        return E_OK;
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
    GEN_ASSERT(elem->type == DML_ATR_TYPE_OPT, DML_HDINETS_STATUS_ARG);
    dml_atr_val val{};
    int status = dml__etr_get_val(lyrid, atr_num, &val);
    if (status == DML_ETR_STATUS_NOVAL)
        return E_OK;
    GEN_RAISE(status);
    if (val.u.o >= 1 && val.u.o <= 3)
        *type_p = val.u.o;
    return E_OK;
}

/* dml__hdinets_wb_lyrs_get
 *     Collects the wire-bond layers of each side from the matrix; an inner
 *     one, or none at all, makes the design illegal (category 3). */
int dml__hdinets_wb_lyrs_get(dml_hdinets_design_struc *design_data, int repid, int *data_legal_p)
{
    GEN_ASSERT(L_PTR(design_data) && L_PTR(data_legal_p), DML_HDINETS_STATUS_ARG);
    *data_legal_p = 1;
    const int stpid = design_data->stpid;
    int lstid = NULL_DID;
    GEN_RAISE(job_lstid(stpid, &lstid));
    int pos = 0;
    for (;;) {
        dml_lst_elem elem;
        bool found = false;
        int lyrid = NULL_DID;
        GEN_RAISE(next_wb_row(lstid, stpid, &pos, &elem, &lyrid, &found));
        if (!found)
            break;
        int lst_side = 0;
        GEN_RAISE(dml__lst_lyr_side(lstid, elem.u.lyr.name, &lst_side));
        int side = lst_side == DML_LYR_SIDE_TOP ? 0 : lst_side == DML_LYR_SIDE_BOTTOM ? 1 : -1;
        if (side < 0) {
            *data_legal_p = 0;
            GEN_RAISE(dml__hdinets_rep_design(repid, stpid, lyrid,
                                              msg(GEN_NLS_KEY("Step contains inner wire bond layer"))));
            return E_OK;
        }
        dml_hdinets_wb_struc *wb = &design_data->wb_data[side];
        int32_t *grown = (int32_t *)GEN_REALLOC(wb->wb_lyrs, (wb->wb_lyr_num + 1) * (int)sizeof(int32_t));
        GEN_ASSERT(grown != NULL, DML_HDINETS_STATUS_ALLOC);
        wb->wb_lyrs = grown;
        wb->wb_lyrs[wb->wb_lyr_num++] = lyrid;
        int type = 0;
        GEN_RAISE(dml__hdinets_assembly_tech(lyrid, &type));
        wb->design_type |= type;
    }
    if (design_data->wb_data[0].wb_lyr_num == 0 && design_data->wb_data[1].wb_lyr_num == 0) {
        *data_legal_p = 0;
        GEN_RAISE(dml__hdinets_rep_design(repid, stpid, -1,
                                          msg(GEN_NLS_KEY("Step does not contain wire bond layers"))));
    }
    return E_OK;
}

/* dml__hdinets_copper_lyr
 *     The first board layer of type signal, power-ground or mixed on a side
 *     (-1 when none, reported in category 3 naming the wire-bond layer). */
int dml__hdinets_copper_lyr(int stpid, int side, int repid, int wb_lyr, int *lyrid_p)
{
    GEN_ASSERT(IS_STP(stpid) && L_PTR(lyrid_p) && (side == 0 || side == 1), DML_HDINETS_STATUS_ARG);
    *lyrid_p = -1;
    int lstid = NULL_DID;
    GEN_RAISE(job_lstid(stpid, &lstid));
    int pos = 0;
    dml_lst_elem elem;
    bool found = false;
    GEN_RAISE(dml__lst_next_lyr(lstid, nullptr, DML_LYR_TYPE_SIGNAL | DML_LYR_TYPE_POWER_GROUND | DML_LYR_TYPE_MIXED,
                                DML_LYR_CONTEXT_BOARD, side == 0 ? DML_LYR_SIDE_TOP : DML_LYR_SIDE_BOTTOM, &pos, &elem,
                                &found));
    if (!found) {
        GEN_RAISE(dml__hdinets_rep_design(repid, stpid, wb_lyr,
                                          msg(GEN_NLS_KEY("No copper layer for wire bond layer"))));
        return E_OK;
    }
    GEN_RAISE(row_lyr(stpid, elem.u.lyr.name, lyrid_p));
    return E_OK;
}

/* dml__hdinets_design_get
 *     Gathers the design data of a step: its EDA, the wire-bond layers of
 *     each side and, for each side that has some, the copper layer below
 *     its outermost one with its connectivity handle. */
int dml__hdinets_design_get(int stpid, int repid, dml_hdinets_design_struc *design_data, int *data_legal_p)
{
    GEN_ASSERT(IS_STP(stpid) && L_PTR(design_data) && L_PTR(data_legal_p), DML_HDINETS_STATUS_ARG);
    *data_legal_p = 1;
    design_data->stpid = stpid;
    design_data->netid = -1;
    GEN_RAISE(dml__eda_get_edaid(stpid, &design_data->edaid));
    for (dml_hdinets_wb_struc &wb : design_data->wb_data)
        wb.copper_lyr = wb.copper_fcb = -1;
    int legal = 1;
    GEN_RAISE(dml__hdinets_wb_lyrs_get(design_data, repid, &legal));
    if (!legal)
        *data_legal_p = 0;
    for (int side = 0; side < 2; side++) {
        dml_hdinets_wb_struc *wb = &design_data->wb_data[side];
        if (wb->wb_lyr_num == 0)
            continue;
        const int outer = side == 0 ? wb->wb_lyrs[0] : wb->wb_lyrs[wb->wb_lyr_num - 1];
        int copper = -1;
        GEN_RAISE(dml__hdinets_copper_lyr(stpid, side, repid, outer, &copper));
        if (copper < 0) {
            *data_legal_p = 0;
            continue;
        }
        wb->copper_lyr = copper;
        GEN_RAISE(dml__f_lyr_read(copper, 0));
        GEN_RAISE(fc_rtns.create(copper, 1, 0, &wb->copper_fcb));
    }
    return E_OK;
}

/* dml__hdinets_check_legal
 *     A netlist is legal when it has components, nets and die bumps;
 *     each lack is an item of category 2. */
int dml__hdinets_check_legal(dml_hdinets_design_struc *design_data, int netid, int repid, int *legal_netlist_p)
{
    GEN_ASSERT(L_PTR(design_data) && IS_HDINET(netid) && L_PTR(legal_netlist_p), DML_HDINETS_STATUS_ARG);
    const dml_hdinets_struc *net = (const dml_hdinets_struc *)dml_table[netid].ptr.any;
    *legal_netlist_p = 0;
    if (net->comps_num == 0 && net->nets_num == 0 && net->bumps_num == 0 && net->dests_num == 0) {
        GEN_RAISE(dml__hdinets_rep_add(repid, design_data, HDI_REP_ILLEGAL_NET_DATA, 0,
                                       msg(GEN_NLS_KEY("Netlist is empty"))));
        return E_OK;
    }
    const struct {
        int count, severity;
        const char *text;
    } lacks[] = {
        {net->comps_num, 0, GEN_NLS_KEY("Netlist does not contain components")},
        {net->nets_num, 0, GEN_NLS_KEY("Netlist does not contain nets")},
        {net->bumps_num, 0, GEN_NLS_KEY("Netlist does not contain die bumps")},
        {net->dests_num, 2, GEN_NLS_KEY("Netlist does not contain destination pins")},
    };
    for (const auto &l : lacks)
        if (l.count == 0)
            GEN_RAISE(dml__hdinets_rep_add(repid, design_data, HDI_REP_ILLEGAL_NET_DATA, l.severity, msg(l.text)));
    *legal_netlist_p = net->comps_num > 0 && net->nets_num > 0 && net->bumps_num > 0;
    return E_OK;
}

/* dml__hdinets_check_search
 *     The bumps must be findable by position or by gate name. */
int dml__hdinets_check_search(dml_hdinets_design_struc *design_data, int repid, int *success_p)
{
    GEN_ASSERT(L_PTR(design_data) && IS_HDINET(design_data->netid) && L_PTR(success_p), DML_HDINETS_STATUS_ARG);
    const dml_hdinets_struc *net = (const dml_hdinets_struc *)dml_table[design_data->netid].ptr.any;
    *success_p = 0;
    if (net->info.flags == 0) {
        GEN_RAISE(dml__hdinets_rep_add(
            repid, design_data, HDI_REP_ILLEGAL_NET_DATA, 0,
            msg(GEN_NLS_KEY("Netlist does not contain neither\nnet point geometry nor gate names"))));
        return E_OK;
    }
    for (dml_hdinets_wb_struc &wb : design_data->wb_data)
        if (wb.wb_lyr_num > 0)
            GEN_RAISE(dml__hdinets_bump_conn_build(design_data->stpid, design_data->netid, net->info.flags, repid,
                                                   &wb));
    *success_p = 1;
    return E_OK;
}

/* dml__hdinets_check_net_names
 *     Counts the netlist nets carrying bumps whose names the board does not
 *     know; above the allowance (1 below 20 nets, a twentieth below 100, a
 *     tenth from 100) the names are taken as different (category 4). */
int dml__hdinets_check_net_names(dml_hdinets_design_struc *design_data, int repid)
{
    GEN_ASSERT(L_PTR(design_data) && IS_HDINET(design_data->netid), DML_HDINETS_STATUS_ARG);
    design_data->same_net_names = 0;
    const dml_hdinets_struc *net = (const dml_hdinets_struc *)dml_table[design_data->netid].ptr.any;
    const int n = net->nets_num;
    const int allowance = n < 20 ? 1 : n < 100 ? (n + 19) / 20 : (n + 9) / 10;
    std::vector<char> has_bump((size_t)n, 0);
    for (int b = 0; b < net->bumps_num; b++)
        if (IS_BOUNDED(net->bumps[b].net_id, n))
            has_bump[(size_t)net->bumps[b].net_id] = 1;
    int unknown = 0;
    for (int i = 0; i < n; i++) {
        if (!has_bump[(size_t)i])
            continue;
        int net_num = -1;
        if (design_data->edaid != NULL_DID)
            GEN_RAISE(dml__eda_find_net(design_data->edaid, net->nets[i].name, &net_num));
        if (net_num >= 0)
            continue;
        if (++unknown > allowance) {
            GEN_RAISE(dml__hdinets_rep_add(repid, design_data, HDI_REP_NET_NAMES, net->dests_num > 0 ? 2 : 1,
                                           msg(GEN_NLS_KEY("No report in some categories\n(See documentation for "
                                                           "details)"))));
            return E_OK;
        }
    }
    design_data->same_net_names = 1;
    return E_OK;
}

/* dml__hdinets_check_compat
 *     Whether netlist and design are compatible, cached in the netlist: a
 *     design with wire-bond layers on one side is; on both sides the
 *     netlist's dies must all be tied to EDA components. */
int dml__hdinets_check_compat(dml_hdinets_design_struc *design_data, int repid, int *is_compatible_p)
{
    GEN_ASSERT(L_PTR(design_data) && IS_HDINET(design_data->netid) && L_PTR(is_compatible_p),
               DML_HDINETS_STATUS_ARG);
    *is_compatible_p = 0;
    const int netid = design_data->netid;
    const dml_hdinets_struc *net_str = (const dml_hdinets_struc *)dml_table[netid].ptr.any;
    int status = net_str->info.compatibility_status;
    if (status == HDI_NET_COMPATIBILITY_ABSENT) {
        const bool both = design_data->wb_data[0].wb_lyr_num > 0 && design_data->wb_data[1].wb_lyr_num > 0;
        status = both ? HDI_NET_COMPATIBILITY_CHECK : HDI_NET_COMPATIBILITY_YES;
        GEN_RAISE(dml__hdinets_set_compat(netid, status));
    }
    if (status == HDI_NET_COMPATIBILITY_CHECK) {
        bool all_tied = false;
        GEN_RAISE(count_tied_dies(net_str, &all_tied));
        int found = 0;
        if (!all_tied && (net_str->info.flags & BUMP_FLAG_HAS_POINT))
            GEN_RAISE(dml__hdinets_compat_geometry(design_data, repid, &found));
        status = all_tied || found ? HDI_NET_COMPATIBILITY_YES : HDI_NET_COMPATIBILITY_NO;
        GEN_RAISE(dml__hdinets_set_compat(netid, status));
    }
    if (status == HDI_NET_COMPATIBILITY_YES) {
        *is_compatible_p = 1;
        return E_OK;
    }
    if (status == HDI_NET_COMPATIBILITY_NO) {
        GEN_RAISE(dml__hdinets_rep_add(repid, design_data, HDI_REP_ILLEGAL_NET_DATA, 0,
                                       msg(GEN_NLS_KEY("Netlist and design are not compatible"))));
        return E_OK;
    }
    GEN_ASSERT(net_str->info.compatibility_status == HDI_NET_COMPATIBILITY_ABSENT, DML_HDINETS_STATUS_ARG);
    return E_OK;
}

/* dml__hdinets_compat_geometry
 *     The side of the netlist's dies found by the bump positions: a side
 *     whose bump connections hold 80 % of the bumps, when only one does, is
 *     kept and the other side's data of this run is dropped. The job is left
 *     as it is: no matrix row and no feature is deleted. */
int dml__hdinets_compat_geometry(dml_hdinets_design_struc *design_data, int repid, int *found_p)
{
    (void)repid;
    GEN_ASSERT(L_PTR(design_data) && IS_HDINET(design_data->netid) && L_PTR(found_p), DML_HDINETS_STATUS_ARG);
    *found_p = 0;
    const dml_hdinets_struc *net = (const dml_hdinets_struc *)dml_table[design_data->netid].ptr.any;
    int counts[2] = {0, 0};
    const int room = std::max(design_data->wb_data[0].bump_conn_num, design_data->wb_data[1].bump_conn_num);
    std::vector<int> conns((size_t)std::max(room, 10));
    for (int b = 0; b < net->bumps_num; b++) {
        const dml_hdinets_bump_struc *bump = &net->bumps[b];
        if (!(bump->flags & BUMP_FLAG_HAS_POINT))
            continue;
        for (int side = 0; side < 2; side++) {
            int num = 0;
            GEN_RAISE(dml__hdinets_find_conn_by_point(&bump->pt, &design_data->wb_data[side], conns.data(), &num));
            if (num > 0)
                counts[side]++;
        }
    }
    const int threshold = 8 * net->bumps_num / 10;
    const bool top = counts[0] >= threshold, bot = counts[1] >= threshold;
    if (top == bot)
        return E_OK;
    dml_hdinets_wb_struc *dropped = &design_data->wb_data[top ? 1 : 0];
    GEN_RAISE(dml__hdinets_bump_conn_free(dropped));
    if (dropped->wb_lyrs)
        GEN_FREE(dropped->wb_lyrs);
    dropped->wb_lyrs = nullptr;
    dropped->wb_lyr_num = 0;
    dropped->design_type = 0;
    dropped->copper_lyr = dropped->copper_fcb = -1;
    *found_p = 1;
    return E_OK;
}

/* dml__hdinets_design_free
 *     Releases both sides' layer lists and zeroes their counts. */
int dml__hdinets_design_free(dml_hdinets_design_struc *design_data)
{
    GEN_ASSERT(L_PTR(design_data), DML_HDINETS_STATUS_ARG);
    for (dml_hdinets_wb_struc &wb : design_data->wb_data) {
        dml__hdinets_bump_conn_free(&wb);
        if (wb.wb_lyrs)
            GEN_FREE(wb.wb_lyrs);
        wb.wb_lyrs = nullptr;
        wb.wb_lyr_num = 0;
        wb.design_type = 0;
    }
    return E_OK;
}

/* dml__hdinets_validate
 *     Validates the step's HDI netlist against its design into a new report
 *     "net_valid_rep". Returns 0 also when it found problems; a failure
 *     after the report exists is also written into it. */
int dml__hdinets_validate(int stpid)
{
    GEN_ASSERT(IS_STP(stpid), DML_HDINETS_STATUS_ARG);
    int repid = NULL_DID;
    GEN_RAISE(dml__hdinets_rep_create(stpid, &repid));
    GEN_ASSERT(IS_REP(repid), DML_HDINETS_STATUS_ARG);
    dml_hdinets_design_struc design_data;
    std::memset(&design_data, 0, sizeof(design_data));
    int data_legal = 1;
    int status = dml__hdinets_design_get(stpid, repid, &design_data, &data_legal);
    int32_t exists = 0;
    int netid = NULL_DID;
    if (status == E_OK)
        status = dml__data_find(DML_ENT_TYPE_HDINET, "hdi_netlist", stpid, 0, &exists, &netid);
    if (status == E_OK && !(exists && IS_HDINET(netid))) {
        status = dml__hdinets_rep_add(repid, &design_data, HDI_REP_NO_NET_DATA, 0,
                                      msg(GEN_NLS_KEY("Step does not contain netlist")));
        exists = 0;
    }
    int legal = 0;
    if (status == E_OK && exists) {
        design_data.netid = netid;
        status = dml__hdinets_check_legal(&design_data, netid, repid, &legal);
    }
    if (status == E_OK && legal && data_legal) {
        int ok = 0;
        status = dml__hdinets_check_search(&design_data, repid, &ok);
        data_legal = ok;
        if (status == E_OK && data_legal) {
            status = dml__hdinets_check_compat(&design_data, repid, &ok);
            data_legal = ok;
        }
        if (status == E_OK && data_legal)
            status = dml__hdinets_check_net_names(&design_data, repid);
        if (status == E_OK && data_legal)
            status = dml__hdinets_match_bumps(&design_data, repid);
    }
    dml__hdinets_design_free(&design_data);
    if (status != E_OK)
        dml__hdinets_rep_failure(repid, stpid, status);
    GEN_RAISE(status);
    return E_OK;
}
