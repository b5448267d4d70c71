/* dml_hdinets_match.cpp
 *     The bump connections of a side's wire-bond layers: each bump pad with
 *     the bond wires that have an end inside it (overlapping pads and wires
 *     that touch no pad reported on the way), the bucket index that finds
 *     them by position and the gate tables that find them by bond name. */
#include "dml_hdinets_valid.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const int kept_overlaps = 3;

int grow_conns(dml_hdinets_wb_struc *wb, int num_f)
{
    if (wb->bump_conn_num < wb->bump_conn_alloc)
        return E_OK;
    int step = std::max((num_f + 1) / 2 + num_f / 20, 2 * wb->bump_conn_alloc);
    step = std::clamp(step, 1, 1000000);
    auto *grown = (dml_hdinets_bump_conn_struc *)GEN_REALLOC(
        wb->bump_conn, (wb->bump_conn_alloc + step) * (int)sizeof(dml_hdinets_bump_conn_struc));
    GEN_ASSERT(L_PTR(grown), DML_HDINETS_STATUS_ALLOC);
    wb->bump_conn = grown;
    wb->bump_conn_alloc += step;
    return E_OK;
}

bool in_box(int x, int y, const mat_limits_struc &b)
{
    return x >= b.x_min && x <= b.x_max && y >= b.y_min && y <= b.y_max;
}

/* Whether two features' shapes touch: a distance of 0 or less, a crossing
 * or one inside the other. */
int shapes_touch(const mat_shape_struc *a, const mat_shape_struc *b, bool *touch_p)
{
    mat_dist_struc d{};
    GEN_RAISE(mat__dist_shapes(a, b, &d, DIST_MODE_FULL));
    *touch_p = d.dist <= 0 || d.intersect || d.inclusion != MAT_DIST_INC_NONE;
    return E_OK;
}

int f_touch(const dml_f_struc *a, const dml_f_struc *b, bool *touch_p)
{
    mat_shape_struc sa{}, sb{};
    GEN_RAISE(dml__f_to_shape_dup(a, 0, &sa));
    int status = dml__f_to_shape_dup(b, 0, &sb);
    if (status == E_OK)
        status = shapes_touch(&sa, &sb, touch_p);
    if (sa.type == MAT_SHAPE_CONT && sa.s.cont)
        mat__cont_free(sa.s.cont);
    if (sb.type == MAT_SHAPE_CONT && sb.s.cont)
        mat__cont_free(sb.s.cont);
    GEN_RAISE(status);
    return E_OK;
}

/* Whether two bump pads differ in net, component or pin name. */
int pads_differ(int lyrid, int p, int q, bool *differ_p)
{
    *differ_p = false;
    for (const char *atr : {".net_name", ".comp_name", ".pin_name"}) {
        char tp[LEN_DESC + 1], tq[LEN_DESC + 1];
        GEN_RAISE(dml__hdinets_f_text(lyrid, p, atr, tp));
        GEN_RAISE(dml__hdinets_f_text(lyrid, q, atr, tq));
        if (std::strcmp(tp, tq) != 0) {
            *differ_p = true;
            return E_OK;
        }
    }
    return E_OK;
}

/* The connections of one wire-bond layer. */
int layer_conns(dml_hdinets_wb_struc *wb, int lyrid, int repid, const dml_hdinets_fc_rtns_struc *fc)
{
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    const int num_f = lyr->num_f;
    if (num_f == 0)
        return E_OK;
    int fcid = -1;
    GEN_RAISE(fc->create(lyrid, 1, 0, &fcid));
    const int first_conn = wb->bump_conn_num;
    ind_str list{nullptr, 0, 0};
    int status = E_OK;
    for (int p = 0; p < num_f && status == E_OK; p++) {
        const dml_f_struc *fp = DML_LYR_F(lyr) + p;
        if (F_DELETE(fp) || F_TYPE(fp) != DML_F_TYPE_PAD)
            continue;
        mat_limits_struc box;
        status = dml__f_limits(fp, &box);
        dml_fcg_query query{2, box};
        if (status == E_OK)
            status = fc->filter(fcid, &query, &list);
        bool wired = false;
        std::vector<int> overlaps;
        int num_overlaps = 0;
        for (int k = 0; k < list.num_ind && status == E_OK; k++) {
            int hit_lyr = -1, q = -1, skip = 0;
            status = fc->get_info(fcid, list.ind[k], &hit_lyr, &q, &skip);
            if (status != E_OK || skip || q == p || !IS_BOUNDED(q, num_f))
                continue;
            const dml_f_struc *fq = DML_LYR_F(lyr) + q;
            if (F_DELETE(fq))
                continue;
            dml_f_struc wb_line = *fq;
            if (F_TYPE(&wb_line) == DML_F_TYPE_LINE) {
                const bool s_in = in_box(F_LINE_XS(fq), F_LINE_YS(fq), box);
                const bool e_in = in_box(F_LINE_XE(fq), F_LINE_YE(fq), box);
                if (!s_in && !e_in)
                    continue;
                const bool point = F_LINE_XS(fq) == F_LINE_XE(fq) && F_LINE_YS(fq) == F_LINE_YE(fq);
                status = grow_conns(wb, num_f);
                if (status == E_OK)
                    wb->bump_conn[wb->bump_conn_num++] = {
                        lyrid, p, q,
                        point ? BUMP_WIRE_POINT : (s_in ? BUMP_WIRE_START : 0) | (e_in ? BUMP_WIRE_END : 0)};
                wired = true;
                continue;
            }
            if (!GEN_CHECK(F_TYPE(&wb_line) == DML_F_TYPE_PAD)) {
                status = DML_HDINETS_STATUS_ARG;
                break;
            }
            if (num_overlaps < 0)
                continue; /* the pair belongs to the other pad's list */
            bool touch = false, differ = false;
            status = f_touch(fp, fq, &touch);
            if (status == E_OK && touch)
                status = pads_differ(lyrid, p, q, &differ);
            if (status != E_OK || !touch || !differ)
                continue;
            if (q > p) {
                if ((int)overlaps.size() < kept_overlaps)
                    overlaps.push_back(q);
                num_overlaps++;
            } else {
                overlaps.clear();
                num_overlaps = -1;
            }
        }
        if (status == E_OK && !wired) {
            status = grow_conns(wb, num_f);
            if (status == E_OK)
                wb->bump_conn[wb->bump_conn_num++] = {lyrid, p, -1, BUMP_WIRE_NONE};
        }
        if (status == E_OK && num_overlaps > 0) {
            const dml_hdinets_bump_conn_struc conn = {lyrid, p, -1, BUMP_WIRE_NONE};
            status = dml__hdinets_rep_overlap(repid, overlaps.data(), num_overlaps, &conn);
        }
    }
    if (list.ind)
        GEN_FREE(list.ind);
    GEN_RAISE(status);
    for (int cnt = first_conn; cnt < wb->bump_conn_num; cnt++)
        GEN_ASSERT(wb->bump_conn[cnt].lyrid == lyrid, DML_HDINETS_STATUS_ARG);
    GEN_RAISE(dml__hdinets_rep_loose_wires(repid, lyrid, wb->copper_lyr, wb->bump_conn + first_conn,
                                           wb->bump_conn_num - first_conn));
    return E_OK;
}

int build_index(dml_hdinets_wb_struc *wb)
{
    GEN_RAISE(gen__2d_create(nullptr, 0, nullptr, &wb->index_id));
    for (int c = 0; c < wb->bump_conn_num; c++) {
        const dml_hdinets_bump_conn_struc *bc = &wb->bump_conn[c];
        const dml_f_struc *f = DML_LYR_F(dml_table[bc->lyrid].ptr.lyr) + bc->pad;
        GEN_ASSERT(F_TYPE(f) == DML_F_TYPE_PAD, DML_HDINETS_STATUS_ARG);
        mat_limits_struc b;
        GEN_RAISE(dml__f_limits(f, &b));
        GEN_RAISE(gen__2d_add(wb->index_id, b.x_min >> 16, b.y_min >> 16, b.x_max >> 16, b.y_max >> 16, c));
    }
    return E_OK;
}

int build_gates(dml_hdinets_wb_struc *wb)
{
    GEN_ASSERT(wb->gates_num == 0 && wb->comp2gate_link_num == 0, DML_HDINETS_STATUS_ARG);
    for (int c = 0; c < wb->bump_conn_num; c++) {
        const dml_hdinets_bump_conn_struc *bc = &wb->bump_conn[c];
        if (bc->line < 0)
            continue;
        char bond[LEN_DESC + 1], comp[LEN_DESC + 1];
        GEN_RAISE(dml__hdinets_f_text(bc->lyrid, bc->line, ".bond_name", bond));
        GEN_RAISE(dml__hdinets_f_text(bc->lyrid, bc->pad, ".comp_name", comp));
        if (!bond[0] || !comp[0])
            continue;
        if (wb->gates_num == wb->gates_alloc) {
            int step = std::min(std::max(wb->bump_conn_num, 2 * wb->gates_alloc), 1000000);
            auto *grown = (dml_hdinets_gate_struc *)GEN_REALLOC(
                wb->gates, (wb->gates_alloc + step) * (int)sizeof(dml_hdinets_gate_struc));
            GEN_ASSERT(L_PTR(grown), DML_HDINETS_STATUS_ALLOC);
            wb->gates = grown;
            wb->gates_alloc += step;
        }
        dml_hdinets_gate_struc *g = &wb->gates[wb->gates_num++];
        gen__str_cpy(g->comp_name, comp, LEN_NAME);
        gen__str_cpy(g->gate_name, bond, LEN_NAME);
        g->conn = c;
    }
    std::stable_sort(wb->gates, wb->gates + wb->gates_num, [](const auto &a, const auto &b) {
        int d = std::strcmp(a.comp_name, b.comp_name);
        return d != 0 ? d < 0 : std::strcmp(a.gate_name, b.gate_name) < 0;
    });
    for (int g = 0; g < wb->gates_num; g++) {
        if (wb->comp2gate_link_num > 0 &&
            std::strcmp(wb->comp2gate_links[wb->comp2gate_link_num - 1].comp_name, wb->gates[g].comp_name) == 0)
            continue;
        if (wb->comp2gate_link_num == wb->comp2gate_link_alloc) {
            int step = std::clamp(2 * wb->comp2gate_link_alloc, 10, 1000000);
            auto *grown = (dml_hdinets_comp2gate_struc *)GEN_REALLOC(
                wb->comp2gate_links, (wb->comp2gate_link_alloc + step) * (int)sizeof(dml_hdinets_comp2gate_struc));
            GEN_ASSERT(L_PTR(grown), DML_HDINETS_STATUS_ALLOC);
            wb->comp2gate_links = grown;
            wb->comp2gate_link_alloc += step;
        }
        dml_hdinets_comp2gate_struc *l = &wb->comp2gate_links[wb->comp2gate_link_num++];
        gen__str_cpy(l->comp_name, wb->gates[g].comp_name, LEN_NAME);
        l->first = g;
    }
    return E_OK;
}

} // namespace

/* dml__hdinets_f_text
 *     A feature's text value of an attribute named atr_name ("" when none). */
int dml__hdinets_f_text(int lyrid, int f_ind, const char *atr_name, char *text)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(atr_name) && L_PTR(text), DML_HDINETS_STATUS_ARG);
    text[0] = '\0';
    int atrid = lyrid, atr_num = -1;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    GEN_RAISE(dml__atr_find(atrid, atr_name, -1, &atr_num));
    if (atr_num < 0)
        return E_OK;
    dml_fatr_struc fatr;
    GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, f_ind, &fatr));
    if (fatr.num_val == 0)
        return E_OK;
    const char *t = nullptr;
    GEN_RAISE(dml__fatr_get_txt(lyrid, fatr.val[0].u.tind, &t));
    gen__str_cpy(text, t ? t : "", LEN_DESC);
    return E_OK;
}

/* dml__hdinets_pad_text
 *     "Net:", "Die:" and "Bump:" with a bump pad's names, sep between them. */
int dml__hdinets_pad_text(int lyrid, int pad, char sep, std::string *text)
{
    GEN_ASSERT(L_PTR(text), DML_HDINETS_STATUS_ARG);
    char net[LEN_DESC + 1], comp[LEN_DESC + 1], pin[LEN_DESC + 1];
    GEN_RAISE(dml__hdinets_f_text(lyrid, pad, ".net_name", net));
    GEN_RAISE(dml__hdinets_f_text(lyrid, pad, ".comp_name", comp));
    GEN_RAISE(dml__hdinets_f_text(lyrid, pad, ".pin_name", pin));
    *text = std::string(gen__nls_nlst(GEN_NLS_KEY("Net:"))) + net + sep + gen__nls_nlst(GEN_NLS_KEY("Die:")) + comp +
            sep + gen__nls_nlst(GEN_NLS_KEY("Bump:")) + pin;
    return E_OK;
}

/* dml__hdinets_wire_text
 *     The bond name and bonding profile of a wire, each with its label. */
int dml__hdinets_wire_text(int lyrid, int line, char sep, std::string *text)
{
    GEN_ASSERT(L_PTR(text), DML_HDINETS_STATUS_ARG);
    char bond[LEN_DESC + 1], profile[LEN_DESC + 1];
    GEN_RAISE(dml__hdinets_f_text(lyrid, line, ".bond_name", bond));
    GEN_RAISE(dml__hdinets_f_text(lyrid, line, ".bonding_profile", profile));
    text->clear();
    if (bond[0])
        *text = std::string(gen__nls_nlst(GEN_NLS_KEY("Wire Bond name:"))) + bond;
    if (bond[0] && profile[0])
        *text += sep;
    if (profile[0])
        *text += std::string(gen__nls_nlst(GEN_NLS_KEY("Bonding Profile:"))) + profile;
    return E_OK;
}

int dml__hdinets_bump_conn_build(int stpid, int netid, int search_method, int repid, dml_hdinets_wb_struc *wb_data)
{
    GEN_ASSERT(IS_STP(stpid) && IS_HDINET(netid) && L_PTR(wb_data), DML_HDINETS_STATUS_ARG);
    GEN_ASSERT((search_method & BUMP_FLAG_SEARCH_FLDS) != 0 && wb_data->bump_conn_num == 0, DML_HDINETS_STATUS_ARG);
    for (int l = 0; l < wb_data->wb_lyr_num; l++)
        GEN_RAISE(layer_conns(wb_data, wb_data->wb_lyrs[l], repid, dml__hdinets_fc_rtns()));
    if (search_method & BUMP_FLAG_HAS_POINT)
        GEN_RAISE(build_index(wb_data));
    if (search_method & BUMP_FLAG_HAS_GATE)
        GEN_RAISE(build_gates(wb_data));
    return E_OK;
}

int dml__hdinets_find_conn_by_point(const dml_hdinets_pt_struc *pt, const dml_hdinets_wb_struc *wb_data,
                                    int *conn_ind, int *num_p)
{
    GEN_ASSERT(L_PTR(pt) && L_PTR(wb_data) && L_PTR(conn_ind) && L_PTR(num_p), DML_HDINETS_STATUS_ARG);
    *num_p = 0;
    if (wb_data->index_id == 0)
        return E_OK;
    mat_limits_struc sym_box{};
    GEN_RAISE(dml__fsym_limits(pt->sym_type, pt->sym, &sym_box));
    const int hw = (sym_box.x_max - sym_box.x_min) / 2 + 1, hh = (sym_box.y_max - sym_box.y_min) / 2 + 1;
    const mat_limits_struc box = {pt->x - hw, pt->y - hh, pt->x + hw, pt->y + hh};
    static gen_ind_list_struc query{};
    if (query.magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(&query, 10, 100));
    GEN_RAISE(gen__sort_ind_list_reset(&query));
    GEN_RAISE(gen__2d_query(wb_data->index_id, box.x_min >> 16, box.y_min >> 16, box.x_max >> 16, box.y_max >> 16, 0,
                            &query));
    mat_shape_struc rect{};
    GEN_RAISE(mat__trans_limits_to_rect(&box, &rect));
    for (int k = 0; k < query.num; k++) {
        const int c = query.ind[k];
        GEN_ASSERT(IS_BOUNDED(c, wb_data->bump_conn_num), DML_HDINETS_STATUS_ARG);
        const dml_hdinets_bump_conn_struc *bc = &wb_data->bump_conn[c];
        const dml_f_struc *f = DML_LYR_F(dml_table[bc->lyrid].ptr.lyr) + bc->pad;
        GEN_ASSERT(F_TYPE(f) == DML_F_TYPE_PAD, DML_HDINETS_STATUS_ARG);
        mat_shape_struc pad{};
        GEN_RAISE(dml__f_to_shape_dup(f, 0, &pad));
        bool touch = false;
        int status = shapes_touch(&pad, &rect, &touch);
        if (pad.type == MAT_SHAPE_CONT && pad.s.cont)
            mat__cont_free(pad.s.cont);
        GEN_RAISE(status);
        if (touch)
            conn_ind[(*num_p)++] = c;
    }
    return E_OK;
}

int dml__hdinets_find_conn_by_gate(const char *comp_ref, const char *gate_name, const dml_hdinets_wb_struc *wb_data,
                                   int *conn_ind, int *num_p)
{
    GEN_ASSERT(L_PTR(gate_name) && L_PTR(wb_data) && L_PTR(conn_ind) && L_PTR(num_p), DML_HDINETS_STATUS_ARG);
    *num_p = 0;
    const dml_hdinets_wb_struc *design_data = wb_data;
    GEN_ASSERT(design_data->comp2gate_link_num > 0 && design_data->gates_num > 0, DML_HDINETS_STATUS_ARG);
    int link = -1;
    for (int l = 0; comp_ref != nullptr && l < wb_data->comp2gate_link_num && link < 0; l++)
        if (std::strcmp(wb_data->comp2gate_links[l].comp_name, comp_ref) == 0)
            link = l;
    if (link < 0 && wb_data->comp2gate_link_num == 1)
        link = 0;
    if (link < 0)
        return E_OK;
    const int end = link + 1 < wb_data->comp2gate_link_num ? wb_data->comp2gate_links[link + 1].first
                                                             : wb_data->gates_num;
    for (int g = wb_data->comp2gate_links[link].first; g < end; g++)
        if (std::strcmp(wb_data->gates[g].gate_name, gate_name) == 0)
            conn_ind[(*num_p)++] = wb_data->gates[g].conn;
    return E_OK;
}

int dml__hdinets_bump_conn_free(dml_hdinets_wb_struc *wb_data)
{
    GEN_ASSERT(L_PTR(wb_data), DML_HDINETS_STATUS_ARG);
    if (wb_data->bump_conn)
        GEN_FREE(wb_data->bump_conn);
    if (wb_data->gates)
        GEN_FREE(wb_data->gates);
    if (wb_data->comp2gate_links)
        GEN_FREE(wb_data->comp2gate_links);
    if (wb_data->index_id != 0)
        gen__2d_free(wb_data->index_id);
    wb_data->bump_conn = nullptr;
    wb_data->gates = nullptr;
    wb_data->comp2gate_links = nullptr;
    wb_data->index_id = 0;
    wb_data->bump_conn_num = wb_data->bump_conn_alloc = 0;
    wb_data->gates_num = wb_data->gates_alloc = 0;
    wb_data->comp2gate_link_num = wb_data->comp2gate_link_alloc = 0;
    return E_OK;
}
