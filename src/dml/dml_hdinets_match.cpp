/* dml_hdinets_match.cpp
 *     The bump connections of a side's wire-bond layers: each bump pad with
 *     the bond wires that have an end inside it (overlapping pads and wires
 *     that touch no pad reported on the way), the bucket index that finds
 *     them by position and the gate tables that find them by bond name. */
#include "dml_hdinets_valid.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>
#include <cstring>
#include <vector>

namespace {

// At most this many overlapping pads are kept per bump pad for the overlap report, while
// num_overlaps in layer_conns goes on counting every one of them.
const int kept_overlaps = 3;

// Makes room for one more connection only when the array is full. The step is the larger of about
// half the layer's feature count plus a twentieth of it and twice the current allocation. Example:
// num_f 1000 with nothing allocated gives 500 + 50 = 550 entries; when those are full, max(550,
// 1100) adds 1100 more, for 1650.
int grow_conns(dml_hdinets_wb_struc *wb, int num_f)
{
    // A free slot remains, so nothing changes; callers may call this before every append.
    if (wb->bump_conn_num < wb->bump_conn_alloc)
        return E_OK;
    int step = std::max((num_f + 1) / 2 + num_f / 20, 2 * wb->bump_conn_alloc);
    // The clamp keeps the step at least 1 when num_f and the allocation are both 0, and at most
    // 1,000,000 entries.
    step = std::clamp(step, 1, 1000000);
    auto *grown = (dml_hdinets_bump_conn_struc *)GEN_REALLOC(
        wb->bump_conn, (wb->bump_conn_alloc + step) * (int)sizeof(dml_hdinets_bump_conn_struc));
    // On a failed reallocation wb keeps its old pointer and count, and the call returns
    // DML_HDINETS_STATUS_ALLOC.
    GEN_ASSERT(L_PTR(grown), DML_HDINETS_STATUS_ALLOC);
    wb->bump_conn = grown;
    wb->bump_conn_alloc += step;
    return E_OK;
}

// Edges are inclusive, so a wire end lying exactly on the pad's bounding box counts as inside.
bool in_box(int x, int y, const mat_limits_struc &b)
{
    return x >= b.x_min && x <= b.x_max && y >= b.y_min && y <= b.y_max;
}

/* Whether two features' shapes touch: a distance of 0 or less, a crossing
 * or one inside the other. */
int shapes_touch(const mat_shape_struc *a, const mat_shape_struc *b, bool *touch_p)
{
    // Zeroed so that fields the distance call does not set read as no crossing and no inclusion.
    mat_dist_struc d{};
    // DIST_MODE_FULL is asked for because the test below reads the crossing and inclusion results
    // as well as the distance.
    GEN_RAISE(mat__dist_shapes(a, b, &d, DIST_MODE_FULL));
    *touch_p = d.dist <= 0 || d.intersect || d.inclusion != MAT_DIST_INC_NONE;
    return E_OK;
}

// Converts both features to shapes and tests them with shapes_touch, then releases any contour
// memory before passing on the first error.
int f_touch(const dml_f_struc *a, const dml_f_struc *b, bool *touch_p)
{
    mat_shape_struc sa{}, sb{};
    // If the first conversion fails, the routine returns before anything is converted for b.
    GEN_RAISE(dml__f_to_shape_dup(a, 0, &sa));
    // The status is held rather than raised, so sa's contour is freed on every path.
    int status = dml__f_to_shape_dup(b, 0, &sb);
    if (status == E_OK)
        status = shapes_touch(&sa, &sb, touch_p);
    // Only contour shapes are released here; other shape types are left as they are.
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
    // The attributes are compared in this order and the first difference ends the search; two pads
    // whose three texts are all equal, empty ones included, count as the same.
    for (const char *atr : {".net_name", ".comp_name", ".pin_name"}) {
        char tp[LEN_DESC + 1], tq[LEN_DESC + 1];
        // Each text is at most LEN_DESC characters, matching the buffers; a missing attribute
        // reads as "".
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
    // Loads the layer's features before they are read through dml_table.
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    const int num_f = lyr->num_f;
    // An empty layer adds no connections and reports no loose wires.
    if (num_f == 0)
        return E_OK;
    int fcid = -1;
    // The search handle over this layer's features finds the lines and pads near each pad's box
    // below.
    GEN_RAISE(fc->create(lyrid, 1, 0, &fcid));
    // This layer's connections start here in the array shared by every wire-bond layer; the
    // loose-wire report below is given only this slice.
    const int first_conn = wb->bump_conn_num;
    // One hit list serves every pad and is freed once after the loop.
    ind_str list{nullptr, 0, 0};
    int status = E_OK;
    // The loop stops at the first error; status carries it to the cleanup below.
    for (int p = 0; p < num_f && status == E_OK; p++) {
        const dml_f_struc *fp = DML_LYR_F(lyr) + p;
        // Only live pads are bump pads; deleted features and other feature types are passed over.
        if (F_DELETE(fp) || F_TYPE(fp) != DML_F_TYPE_PAD)
            continue;
        mat_limits_struc box;
        status = dml__f_limits(fp, &box);
        // The pad's bounding box is the search area for wires and neighbouring pads.
        dml_fcg_query query{2, box};
        if (status == E_OK)
            status = fc->filter(fcid, &query, &list);
        // Set when any line has an end in this pad; a pad left unwired still gets a connection
        // below.
        bool wired = false;
        std::vector<int> overlaps;
        // The count of overlapping pads with a different name; -1 marks a lower-numbered
        // overlapping pad, which reports the pair instead.
        int num_overlaps = 0;
        for (int k = 0; k < list.num_ind && status == E_OK; k++) {
            int hit_lyr = -1, q = -1, skip = 0;
            status = fc->get_info(fcid, list.ind[k], &hit_lyr, &q, &skip);
            // Hits that failed, are flagged to skip, fall out of range or are the pad itself are
            // passed over.
            if (status != E_OK || skip || q == p || !IS_BOUNDED(q, num_f))
                continue;
            const dml_f_struc *fq = DML_LYR_F(lyr) + q;
            if (F_DELETE(fq))
                continue;
            dml_f_struc wb_line = *fq;
            // A line is a wire of this pad only when its start or end lies inside the pad's box; a
            // line that merely crosses the pad is ignored.
            if (F_TYPE(&wb_line) == DML_F_TYPE_LINE) {
                const bool s_in = in_box(F_LINE_XS(fq), F_LINE_YS(fq), box);
                const bool e_in = in_box(F_LINE_XE(fq), F_LINE_YE(fq), box);
                if (!s_in && !e_in)
                    continue;
                // A zero-length line is recorded as BUMP_WIRE_POINT; otherwise the START and END
                // bits say which ends lie inside, e.g. a line whose start alone is inside gets
                // BUMP_WIRE_START.
                const bool point = F_LINE_XS(fq) == F_LINE_XE(fq) && F_LINE_YS(fq) == F_LINE_YE(fq);
                status = grow_conns(wb, num_f);
                if (status == E_OK)
                    wb->bump_conn[wb->bump_conn_num++] = {
                        lyrid, p, q,
                        point ? BUMP_WIRE_POINT : (s_in ? BUMP_WIRE_START : 0) | (e_in ? BUMP_WIRE_END : 0)};
                // A failed growth still sets wired, but status ends both loops before it is used.
                wired = true;
                continue;
            }
            // Any nearby feature that is neither a line nor a pad ends the layer with
            // DML_HDINETS_STATUS_ARG.
            if (!GEN_CHECK(F_TYPE(&wb_line) == DML_F_TYPE_PAD)) {
                status = DML_HDINETS_STATUS_ARG;
                break;
            }
            // Once a lower-numbered overlapping pad is found, further pads need no touch test.
            if (num_overlaps < 0)
                continue; /* the pair belongs to the other pad's list */
            bool touch = false, differ = false;
            // A neighbouring pad counts only when the shapes touch and the pads differ in net,
            // component or pin name; touching pads with the same names are accepted.
            status = f_touch(fp, fq, &touch);
            if (status == E_OK && touch)
                status = pads_differ(lyrid, p, q, &differ);
            if (status != E_OK || !touch || !differ)
                continue;
            // Each overlapping pair is reported once, from its lower index: with pads 3 and 7, pad
            // 3 keeps 7, and pad 7 drops its list on meeting 3.
            if (q > p) {
                if ((int)overlaps.size() < kept_overlaps)
                    overlaps.push_back(q);
                num_overlaps++;
            } else {
                overlaps.clear();
                num_overlaps = -1;
            }
        }
        // An unwired pad still gets one connection with line -1, so the point and gate searches
        // find it and dml__hdinets_match_bumps can report it as unwired.
        if (status == E_OK && !wired) {
            status = grow_conns(wb, num_f);
            if (status == E_OK)
                wb->bump_conn[wb->bump_conn_num++] = {lyrid, p, -1, BUMP_WIRE_NONE};
        }
        // The overlap list is given as a connection without a wire to the report.
        if (status == E_OK && num_overlaps > 0) {
            const dml_hdinets_bump_conn_struc conn = {lyrid, p, -1, BUMP_WIRE_NONE};
            status = dml__hdinets_rep_overlap(repid, overlaps.data(), num_overlaps, &conn);
        }
    }
    // The hit list is freed before any error is raised.
    if (list.ind)
        GEN_FREE(list.ind);
    GEN_RAISE(status);
    // Every connection added for this layer must name this layer.
    for (int cnt = first_conn; cnt < wb->bump_conn_num; cnt++)
        GEN_ASSERT(wb->bump_conn[cnt].lyrid == lyrid, DML_HDINETS_STATUS_ARG);
    // Wires that touch no pad are found from this layer's connections alone.
    GEN_RAISE(dml__hdinets_rep_loose_wires(repid, lyrid, wb->copper_lyr, wb->bump_conn + first_conn,
                                           wb->bump_conn_num - first_conn));
    return E_OK;
}

// Adds one 2D index entry per connection, keyed by its index, using its pad's box shifted right by
// 16 bits. A pad with several wires therefore gets several entries with the same box. The query in
// dml__hdinets_find_conn_by_point uses the same shift.
int build_index(dml_hdinets_wb_struc *wb)
{
    // dml__hdinets_find_conn_by_point treats an index_id of 0 as no index built.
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

// Builds the gate table, holding the component name, bond name and connection of each wired
// connection that has both names, sorted by component and then gate. It also builds one link per
// component, pointing at the component's first gate in that sorted table.
int build_gates(dml_hdinets_wb_struc *wb)
{
    // The tables must be empty, so they are built once per dml__hdinets_bump_conn_free.
    GEN_ASSERT(wb->gates_num == 0 && wb->comp2gate_link_num == 0, DML_HDINETS_STATUS_ARG);
    for (int c = 0; c < wb->bump_conn_num; c++) {
        const dml_hdinets_bump_conn_struc *bc = &wb->bump_conn[c];
        // Unwired connections have no line to carry a bond name.
        if (bc->line < 0)
            continue;
        char bond[LEN_DESC + 1], comp[LEN_DESC + 1];
        GEN_RAISE(dml__hdinets_f_text(bc->lyrid, bc->line, ".bond_name", bond));
        GEN_RAISE(dml__hdinets_f_text(bc->lyrid, bc->pad, ".comp_name", comp));
        // Connections whose line has no bond name, or whose pad has no component name, cannot be
        // found by gate.
        if (!bond[0] || !comp[0])
            continue;
        if (wb->gates_num == wb->gates_alloc) {
            // The step is the connection count or twice the allocation, whichever is larger,
            // capped at 1,000,000 entries.
            int step = std::min(std::max(wb->bump_conn_num, 2 * wb->gates_alloc), 1000000);
            auto *grown = (dml_hdinets_gate_struc *)GEN_REALLOC(
                wb->gates, (wb->gates_alloc + step) * (int)sizeof(dml_hdinets_gate_struc));
            GEN_ASSERT(L_PTR(grown), DML_HDINETS_STATUS_ALLOC);
            wb->gates = grown;
            wb->gates_alloc += step;
        }
        dml_hdinets_gate_struc *g = &wb->gates[wb->gates_num++];
        // Names longer than LEN_NAME are cut, so lookups compare the cut form.
        gen__str_cpy(g->comp_name, comp, LEN_NAME);
        gen__str_cpy(g->gate_name, bond, LEN_NAME);
        g->conn = c;
    }
    // A stable sort keeps connection order among equal component and gate names, so
    // dml__hdinets_find_conn_by_gate returns those connections in the order they were found.
    std::stable_sort(wb->gates, wb->gates + wb->gates_num, [](const auto &a, const auto &b) {
        int d = std::strcmp(a.comp_name, b.comp_name);
        return d != 0 ? d < 0 : std::strcmp(a.gate_name, b.gate_name) < 0;
    });
    // In the sorted table each new component name starts a run. Example: A/g1, A/g2, B/g1 gives
    // the links {A, 0} and {B, 2}.
    for (int g = 0; g < wb->gates_num; g++) {
        if (wb->comp2gate_link_num > 0 &&
            std::strcmp(wb->comp2gate_links[wb->comp2gate_link_num - 1].comp_name, wb->gates[g].comp_name) == 0)
            continue;
        if (wb->comp2gate_link_num == wb->comp2gate_link_alloc) {
            // Link growth is at least 10 entries.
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
    // The text is emptied first, so each early return below leaves "".
    text[0] = '\0';
    int atrid = lyrid, atr_num = -1;
    // atrid is derived in place from the layer id before the attribute is looked up.
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    GEN_RAISE(dml__atr_find(atrid, atr_name, -1, &atr_num));
    // The layer has no such attribute.
    if (atr_num < 0)
        return E_OK;
    dml_fatr_struc fatr;
    GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, f_ind, &fatr));
    // The feature carries no value for the attribute.
    if (fatr.num_val == 0)
        return E_OK;
    const char *t = nullptr;
    // Only the first value is read, as an index into the layer's text table.
    GEN_RAISE(dml__fatr_get_txt(lyrid, fatr.val[0].u.tind, &t));
    // Copies at most LEN_DESC characters; a null text becomes "".
    gen__str_cpy(text, t ? t : "", LEN_DESC);
    return E_OK;
}

/* dml__hdinets_pad_text
 *     "Net:", "Die:" and "Bump:" with a bump pad's names, sep between them. */
int dml__hdinets_pad_text(int lyrid, int pad, char sep, std::string *text)
{
    // Each label comes from gen__nls_nlst, then the pad's name, with sep placed between the three
    // parts.
    GEN_ASSERT(L_PTR(text), DML_HDINETS_STATUS_ARG);
    char net[LEN_DESC + 1], comp[LEN_DESC + 1], pin[LEN_DESC + 1];
    GEN_RAISE(dml__hdinets_f_text(lyrid, pad, ".net_name", net));
    GEN_RAISE(dml__hdinets_f_text(lyrid, pad, ".comp_name", comp));
    // Missing attributes give empty names, so the labels still appear.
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
    // Cleared so an unnamed wire without profile yields an empty string, which conn_item uses to
    // leave out the wire line.
    text->clear();
    if (bond[0])
        *text = std::string(gen__nls_nlst(GEN_NLS_KEY("Wire Bond name:"))) + bond;
    // sep is added only between two present parts.
    if (bond[0] && profile[0])
        *text += sep;
    if (profile[0])
        *text += std::string(gen__nls_nlst(GEN_NLS_KEY("Bonding Profile:"))) + profile;
    return E_OK;
}

int dml__hdinets_bump_conn_build(int stpid, int netid, int search_method, int repid, dml_hdinets_wb_struc *wb_data)
{
    GEN_ASSERT(IS_STP(stpid) && IS_HDINET(netid) && L_PTR(wb_data), DML_HDINETS_STATUS_ARG);
    // At least one of the point and gate searches must be asked for, and wb_data must hold no
    // connections, so a second build needs dml__hdinets_bump_conn_free first.
    GEN_ASSERT((search_method & BUMP_FLAG_SEARCH_FLDS) != 0 && wb_data->bump_conn_num == 0, DML_HDINETS_STATUS_ARG);
    // Connections of all wire-bond layers of the side go into one array; the index and gate tables
    // refer to them by position.
    for (int l = 0; l < wb_data->wb_lyr_num; l++)
        GEN_RAISE(layer_conns(wb_data, wb_data->wb_lyrs[l], repid, dml__hdinets_fc_rtns()));
    // The bucket index is built only for point search, and the gate tables only for gate search.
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
    // Without a built index the search finds nothing.
    if (wb_data->index_id == 0)
        return E_OK;
    mat_limits_struc sym_box{};
    GEN_RAISE(dml__fsym_limits(pt->sym_type, pt->sym, &sym_box));
    // Half the pad symbol's size plus one. Example: a symbol box from 0 to 100 wide gives hw 51,
    // so the search box runs from x - 51 to x + 51.
    const int hw = (sym_box.x_max - sym_box.x_min) / 2 + 1, hh = (sym_box.y_max - sym_box.y_min) / 2 + 1;
    const mat_limits_struc box = {pt->x - hw, pt->y - hh, pt->x + hw, pt->y + hh};
    // The static list is set up on first use, found by its magic value, and reset on every call,
    // so it is shared by all calls.
    static gen_ind_list_struc query{};
    if (query.magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(&query, 10, 100));
    GEN_RAISE(gen__sort_ind_list_reset(&query));
    // The coarse query returns candidate connections whose shifted pad boxes meet the shifted
    // search box.
    GEN_RAISE(gen__2d_query(wb_data->index_id, box.x_min >> 16, box.y_min >> 16, box.x_max >> 16, box.y_max >> 16, 0,
                            &query));
    mat_shape_struc rect{};
    // Each candidate is confirmed against this rectangle by exact shape touch.
    GEN_RAISE(mat__trans_limits_to_rect(&box, &rect));
    for (int k = 0; k < query.num; k++) {
        const int c = query.ind[k];
        // conn_ind must hold every confirmed candidate; dml__hdinets_match_bumps sizes it to the
        // larger side's connection count.
        GEN_ASSERT(IS_BOUNDED(c, wb_data->bump_conn_num), DML_HDINETS_STATUS_ARG);
        const dml_hdinets_bump_conn_struc *bc = &wb_data->bump_conn[c];
        const dml_f_struc *f = DML_LYR_F(dml_table[bc->lyrid].ptr.lyr) + bc->pad;
        GEN_ASSERT(F_TYPE(f) == DML_F_TYPE_PAD, DML_HDINETS_STATUS_ARG);
        mat_shape_struc pad{};
        GEN_RAISE(dml__f_to_shape_dup(f, 0, &pad));
        bool touch = false;
        int status = shapes_touch(&pad, &rect, &touch);
        // The pad's contour is released before the status is raised.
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
    // Gate search needs the tables from build_gates; calling it on empty tables fails with
    // DML_HDINETS_STATUS_ARG.
    GEN_ASSERT(design_data->comp2gate_link_num > 0 && design_data->gates_num > 0, DML_HDINETS_STATUS_ARG);
    int link = -1;
    // The component is found by exact name; a null comp_ref skips the search.
    for (int l = 0; comp_ref != nullptr && l < wb_data->comp2gate_link_num && link < 0; l++)
        if (std::strcmp(wb_data->comp2gate_links[l].comp_name, comp_ref) == 0)
            link = l;
    // With a single component in the tables, its gates are searched whatever comp_ref holds.
    if (link < 0 && wb_data->comp2gate_link_num == 1)
        link = 0;
    if (link < 0)
        return E_OK;
    // The component's run ends at the next link's first gate, or at the end of the table for the
    // last link.
    const int end = link + 1 < wb_data->comp2gate_link_num ? wb_data->comp2gate_links[link + 1].first
                                                             : wb_data->gates_num;
    // Every gate in the run with this exact name adds its connection, so several wires bonded
    // under one name are all returned.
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
    // An index_id of 0 means no index was built.
    if (wb_data->index_id != 0)
        gen__2d_free(wb_data->index_id);
    // Pointers and counts are reset so dml__hdinets_bump_conn_build's empty checks pass on the
    // next build and a second free does nothing.
    wb_data->bump_conn = nullptr;
    wb_data->gates = nullptr;
    wb_data->comp2gate_links = nullptr;
    wb_data->index_id = 0;
    wb_data->bump_conn_num = wb_data->bump_conn_alloc = 0;
    wb_data->gates_num = wb_data->gates_alloc = 0;
    wb_data->comp2gate_link_num = wb_data->comp2gate_link_alloc = 0;
    return E_OK;
}

/* ---- Matching each bump ---- */

namespace {

// At most one of ball, net and bump is set; isolated is set only when none of them is.
struct bump_dest {
    int ball = -1, net = -1, bump = -1;
    bool isolated = false;
};

int bump_destination(const dml_hdinets_struc *net_str, int b, bump_dest *d)
{
    *d = bump_dest{};
    const dml_hdinets_bump_struc *bump_pt = &net_str->bumps[b];
    // A ball destination wins, and the dest-net flag must then be clear.
    if (bump_pt->flags & BUMP_FLAG_DEST_BALL) {
        GEN_ASSERT((bump_pt->flags & BUMP_FLAG_DEST_NET) == 0, DML_HDINETS_STATUS_ARG);
        d->ball = bump_pt->dest_ball_id;
        return E_OK;
    }
    // Without a ball, the bump must name a destination net within the net table.
    GEN_ASSERT((bump_pt->flags & BUMP_FLAG_DEST_NET) == BUMP_FLAG_DEST_NET, DML_HDINETS_STATUS_ARG);
    const int n = bump_pt->dest_net_id;
    GEN_ASSERT(IS_BOUNDED(n, net_str->nets_num), DML_HDINETS_STATUS_ARG);
    const char *name = net_str->nets[n].name;
    // The three no-connect spellings, compared with gen__str_cmp_nc, make the bump isolated.
    if (gen__str_cmp_nc(name, "noconnect") == 0 || gen__str_cmp_nc(name, "no_connect") == 0 ||
        gen__str_cmp_nc(name, "no connect") == 0) {
        d->isolated = true;
        return E_OK;
    }
    // A net with any destination pin becomes a net destination.
    for (int k = 0; k < net_str->dests_num; k++)
        if (net_str->dests[k].net_id == n) {
            d->net = n;
            return E_OK;
        }
    // Otherwise the first other bump on the same net becomes the destination.
    for (int k = 0; k < net_str->bumps_num; k++)
        if (k != b && net_str->bumps[k].net_id == n) {
            d->bump = k;
            return E_OK;
        }
    // A net reaching no pin and no other bump leaves the bump isolated.
    d->isolated = true;
    return E_OK;
}

/* The text and location of a connection item. */
int conn_item(const dml_hdinets_design_struc *dd, int side, int b, int c, int repid, int category, int severity,
              const char *head, const std::string &tail)
{
    const dml_hdinets_wb_struc *wb = &dd->wb_data[side];
    const dml_hdinets_bump_conn_struc *bc = &wb->bump_conn[c];
    const dml_hdinets_struc *net_str = (const dml_hdinets_struc *)dml_table[dd->netid].ptr.any;
    const dml_hdinets_bump_struc *bump = &net_str->bumps[b];
    std::string text, bump_text, pad_text, wire_text;
    GEN_RAISE(dml__hdinets_bump_text(dd->netid, b, ' ', &bump_text));
    GEN_RAISE(dml__hdinets_pad_text(bc->lyrid, bc->pad, ' ', &pad_text));
    // With a heading, the item lists the heading, the bump and the pad but no wire; without one it
    // starts with "NETLIST POINT:" and adds the wire when it has text.
    if (head != nullptr) {
        text = std::string(gen__nls_nlst(head)) + "\n" + bump_text + "\n" +
               gen__nls_nlst(GEN_NLS_KEY("DIE BUMP: ")) + pad_text;
    } else {
        text = std::string(gen__nls_nlst(GEN_NLS_KEY("NETLIST POINT: "))) + bump_text + "\n" +
               gen__nls_nlst(GEN_NLS_KEY("DIE BUMP: ")) + pad_text;
        if (bc->line >= 0)
            GEN_RAISE(dml__hdinets_wire_text(bc->lyrid, bc->line, ' ', &wire_text));
        if (!wire_text.empty())
            text += "\n" + std::string(gen__nls_nlst(GEN_NLS_KEY("WIRE BOND: "))) + wire_text;
    }
    text += tail;
    // Report texts are cut to 499 characters.
    if (text.size() > 499)
        text.resize(499);
    dml_rep_item_data_struc idata;
    std::memset(&idata, 0, sizeof(idata));
    // The wire-bond layer and the copper are the item's layers; the third slot is -1.
    idata.lyrs[0] = bc->lyrid;
    idata.lyrs[1] = wb->copper_lyr;
    idata.lyrs[2] = -1;
    const dml_lyr_struc *lyr = dml_table[bc->lyrid].ptr.lyr;
    // The item's box is the pad's, widened by the wire's box only for items without a heading.
    GEN_RAISE(dml__f_limits(DML_LYR_F(lyr) + bc->pad, &idata.limits));
    if (bc->line >= 0 && head == nullptr) {
        mat_limits_struc wl;
        GEN_RAISE(dml__f_limits(DML_LYR_F(lyr) + bc->line, &wl));
        GEN_RAISE(mat__trans_limits_union(&wl, &idata.limits));
    }
    mat_shape_struc pad_shape{};
    // A bump with a position is shown at its own location; a gate-only bump is shown by the pad's
    // shape, released after the item is added.
    if (bump->flags & BUMP_FLAG_HAS_POINT) {
        dml_rep_item_data_struc loc;
        std::memset(&loc, 0, sizeof(loc));
        GEN_RAISE(dml__hdinets_bump_location(bump, &loc));
        idata.shape = loc.shape;
    } else {
        GEN_ASSERT((net_str->bumps[b].flags & BUMP_FLAG_HAS_GATE) == BUMP_FLAG_HAS_GATE, DML_HDINETS_STATUS_ARG);
        GEN_RAISE(dml__f_to_shape_dup(DML_LYR_F(lyr) + bc->pad, 0, &pad_shape));
        idata.shape = pad_shape;
    }
    // The status is held so the pad contour is freed before it is raised.
    int status = dml__rep_add_item(repid, category, &idata, severity, text.c_str());
    if (pad_shape.type == MAT_SHAPE_CONT && pad_shape.s.cont)
        mat__cont_free(pad_shape.s.cont);
    GEN_RAISE(status);
    return E_OK;
}

int missing_item(const dml_hdinets_design_struc *dd, int side, int b, int repid)
{
    const dml_hdinets_struc *net_str = (const dml_hdinets_struc *)dml_table[dd->netid].ptr.any;
    const dml_hdinets_bump_struc *bump = &net_str->bumps[b];
    std::string bump_text;
    GEN_RAISE(dml__hdinets_bump_text(dd->netid, b, '\n', &bump_text));
    std::string text = std::string(gen__nls_nlst(GEN_NLS_KEY("MISSING NETLIST POINT DATA:"))) + "\n" + bump_text;
    dml_rep_item_data_struc idata;
    std::memset(&idata, 0, sizeof(idata));
    const dml_hdinets_wb_struc *wb = &dd->wb_data[side];
    // Up to three of the side's wire-bond layers fill the layer slots; unused slots stay -1.
    int slot = 0;
    for (; slot < 3 && slot < wb->wb_lyr_num; slot++)
        idata.lyrs[slot] = wb->wb_lyrs[slot];
    for (int k = slot; k < 3; k++)
        idata.lyrs[k] = -1;
    // In a flip-chip design the copper takes the next free slot, or replaces the third when all
    // three are used.
    if (wb->design_type & HDI_DESIGN_TYPE_FLIP_CHIP)
        idata.lyrs[slot < 3 ? slot : 2] = wb->copper_lyr;
    mat_shape_struc toep_shape{};
    if (bump->flags & BUMP_FLAG_HAS_POINT) {
        GEN_RAISE(dml__hdinets_bump_location(bump, &idata));
    } else {
        GEN_ASSERT((net_str->bumps[b].flags & BUMP_FLAG_HAS_GATE) == BUMP_FLAG_HAS_GATE, DML_HDINETS_STATUS_ARG);
        /* the gate location: the die's component, marked by the toeprint of
         * the bump's pin; an untied die stands for the whole step */
        GEN_RAISE(dml__stp_limits(dd->stpid, &idata.limits));
        // The die's component limits replace the step limits only when the die is tied and the
        // step has an EDA record.
        const dml_hdinets_comp_struc *die = &net_str->comps[bump->comp_id];
        dml_eda_comp_struc *comp = nullptr;
        if (die->comp_num >= 0 && dd->edaid != NULL_DID) {
            GEN_RAISE(dml__eda_get_comp(dd->edaid, die->side, die->comp_num, &comp));
            GEN_RAISE(dml__eda_get_comp_limits(DML_EDA_REC(dd->edaid), comp, &idata.limits));
        }
        // A pin within the component's toeprints is shown by its toeprint; otherwise the item is a
        // point at the middle of the limits, summed in 64 bits. Example: x limits 10 and 30 give
        // 20.
        if (comp && IS_BOUNDED(bump->pin_num, comp->num_toeprints)) {
            GEN_RAISE(dml__eda_get_toep_shape(dd->edaid, die->side, die->comp_num, bump->pin_num, &toep_shape));
            idata.shape = toep_shape;
        } else {
            idata.shape.type = MAT_SHAPE_POINT;
            idata.shape.s.point = {(int32_t)(((int64_t)idata.limits.x_min + idata.limits.x_max) / 2),
                                   (int32_t)(((int64_t)idata.limits.y_min + idata.limits.y_max) / 2)};
        }
    }
    // The status is held so the toeprint contour is freed before it is raised.
    int status = dml__rep_add_item(repid, 7, &idata, 0, text.c_str());
    if (toep_shape.type == MAT_SHAPE_CONT && toep_shape.s.cont)
        mat__cont_free(toep_shape.s.cont);
    GEN_RAISE(status);
    return E_OK;
}

/* Whether the bump's netlist net, the copper's board net and the bump
 * pad's net name agree; a wrong-net item when not. */
int compare_net_names(const dml_hdinets_design_struc *dd, int side, int b, int c, int repid, const bump_dest &d,
                      const char *board_net)
{
    const dml_hdinets_struc *net_str = (const dml_hdinets_struc *)dml_table[dd->netid].ptr.any;
    const char *n_name = net_str->nets[net_str->bumps[b].net_id].name;
    const dml_hdinets_bump_conn_struc *bc = &dd->wb_data[side].bump_conn[c];
    char a_name[LEN_DESC + 1];
    GEN_RAISE(dml__hdinets_f_text(bc->lyrid, bc->pad, ".net_name", a_name));
    // With no destination pins in the netlist, most levels below drop by one.
    const bool nd = net_str->dests_num == 0;
    const bool n_c = gen__str_cmp_nc(n_name, board_net) == 0, n_a = gen__str_cmp_nc(n_name, a_name) == 0;
    const bool a_c = gen__str_cmp_nc(a_name, board_net) == 0;
    // Netlist net, pad net and board net all agree, so no item is added.
    if (n_c && n_a)
        return E_OK;
    int level = 0;
    bool prefix = false;
    // Neither the pad's nor the netlist's net matches the board: level 0, or 1 when destinations
    // exist.
    if (!a_c && !n_c) {
        level = nd ? 0 : 1;
    } else if (!a_c && n_c) {
        // Only the netlist's net matches the board: level 1.
        level = 1;
    } else {
        // The pad matches the board. The level is 2, or 1 without destinations, when the
        // destination net also bears the board name; otherwise it is 1, or 0. A netlist name that
        // extends the board name, e.g. VDD_1 against VDD, sets prefix.
        const bool dest_is_c = d.net >= 0 && gen__str_cmp_nc(net_str->nets[d.net].name, board_net) == 0;
        level = dest_is_c ? (nd ? 1 : 2) : (nd ? 0 : 1);
        prefix = std::strlen(n_name) > std::strlen(board_net) &&
                 strncasecmp(n_name, board_net, std::strlen(board_net)) == 0;
    }
    // An isolated bump or a prefix match raises the level by one, to at most 2, except that an
    // isolated level-2 case with destinations adds no item.
    if (d.isolated || prefix) {
        if (level == 2 && d.isolated && !nd)
            return E_OK;
        level = std::min(level + 1, 2);
    }
    // The board net's name is appended to the item text.
    GEN_RAISE(conn_item(dd, side, b, c, repid, 11, level, nullptr,
                        "\n" + std::string(gen__nls_nlst(GEN_NLS_KEY("COPPER FEATURE NET: "))) + board_net));
    return E_OK;
}

/* Whether a toeprint subnet's pin is a destination pin. */
int pin_matches(const dml_hdinets_design_struc *dd, const dml_hdinets_dest_struc *dest, int comp_num, int side,
                int toep, bool *match_p)
{
    const dml_hdinets_struc *net_str = (const dml_hdinets_struc *)dml_table[dd->netid].ptr.any;
    const dml_hdinets_comp_struc *comp = &net_str->comps[dest->comp_id];
    // For a tied component with a known pin number, a toeprint matches when its component, side
    // and pin number equal the destination's; a toeprint out of range gives pin -1 and no match.
    if (comp->comp_num >= 0 && dest->pin_num >= 0) {
        dml_eda_comp_struc *ec = nullptr;
        GEN_RAISE(dml__eda_get_comp(dd->edaid, side, comp_num, &ec));
        const int pin = IS_BOUNDED(toep, ec->num_toeprints) ? ec->toeprints[toep].pin_num : -1;
        *match_p = comp->comp_num == comp_num && comp->side == side && dest->pin_num == pin;
        return E_OK;
    }
    // Otherwise the toeprint's package pin name is compared with the destination's pin name using
    // gen__str_cmp_nc.
    dml_eda_comp_struc *ec = nullptr;
    GEN_RAISE(dml__eda_get_comp(dd->edaid, side, comp_num, &ec));
    GEN_ASSERT(IS_BOUNDED(toep, ec->num_toeprints), DML_HDINETS_STATUS_ARG);
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_pkg(dd->edaid, ec->pkg_num, &pkg));
    const int pin = ec->toeprints[toep].pin_num;
    GEN_ASSERT(IS_BOUNDED(pin, pkg->num_pins), DML_HDINETS_STATUS_ARG);
    const char *name = EDA_NAME(DML_EDA_REC(dd->edaid), pkg->pins[pin].name_ix);
    *match_p = name != nullptr && gen__str_cmp_nc(name, dest->pin_name) == 0;
    return E_OK;
}

/* Checks a landing on a copper pad of board net net_num. */
int check_landing(const dml_hdinets_design_struc *dd, int side, int b, int c, int repid, int net_num)
{
    const dml_hdinets_struc *net_str = (const dml_hdinets_struc *)dml_table[dd->netid].ptr.any;
    const dml_hdinets_bump_struc *bump = &net_str->bumps[b];
    // Only die bumps are checked, and the landing pad must have a board net.
    GEN_ASSERT(net_str->comps[bump->comp_id].comp_type == HDI_COMP_TYPE_DIE && net_num >= 0, DML_HDINETS_STATUS_ARG);
    bump_dest d;
    GEN_RAISE(bump_destination(net_str, b, &d));
    // The net-name comparison runs only when same_net_names is set, and it runs before the
    // isolated check below.
    if (dd->same_net_names) {
        const char *board_net = nullptr;
        GEN_RAISE(dml__eda_get_net_name(dd->edaid, net_num, &board_net));
        GEN_RAISE(compare_net_names(dd, side, b, c, repid, d, board_net ? board_net : ""));
    }
    // An isolated bump has no destination to look for on the board net.
    if (d.isolated)
        return E_OK;
    const dml_hdinets_comp_struc *die = &net_str->comps[bump->comp_id];
    // In a bump-to-bump case, a die of either bump that is not tied to the EDA cannot be found
    // among toeprints, so the check ends here.
    if (d.bump >= 0) {
        const dml_hdinets_bump_struc *other = &net_str->bumps[d.bump];
        if (die->comp_num < 0 || net_str->comps[other->comp_id].comp_num < 0)
            return E_OK;
    }
    dml_eda_net_struc *enet = nullptr;
    GEN_RAISE(dml__eda_get_net(dd->edaid, net_num, &enet));
    bool found = false;
    int examined = 0, passed_comp = -1, passed_side = -1;
    // Toeprint subnets of the board net are searched for the bump's destination until one matches.
    for (int s = 0; s < enet->num_subnets && !found; s++) {
        const dml_eda_subnet_struc *sub = &enet->subnets[s];
        if (sub->type != EDA_SUBNET_TOEP)
            continue;
        const int comp_num = sub->p1, cside = sub->p2, toep = sub->p3;
        // The bump's own pin on its own die is passed over.
        if (comp_num == die->comp_num && cside == die->side) {
            dml_eda_comp_struc *ec = nullptr;
            GEN_RAISE(dml__eda_get_comp(dd->edaid, cside, comp_num, &ec));
            if (IS_BOUNDED(toep, ec->num_toeprints) && ec->toeprints[toep].pin_num == bump->pin_num)
                continue;
        }
        // The component set aside after the unmatched limit is passed over.
        if (comp_num == passed_comp && cside == passed_side)
            continue;
        // Bump destination: the toeprint must be the other bump's pin on the other bump's die.
        if (d.bump >= 0) {
            const dml_hdinets_bump_struc *other = &net_str->bumps[d.bump];
            const dml_hdinets_comp_struc *odie = &net_str->comps[other->comp_id];
            dml_eda_comp_struc *ec = nullptr;
            GEN_RAISE(dml__eda_get_comp(dd->edaid, cside, comp_num, &ec));
            found = odie->comp_num == comp_num && odie->side == cside && IS_BOUNDED(toep, ec->num_toeprints) &&
                    ec->toeprints[toep].pin_num == other->pin_num;
            continue;
        }
        // Ball destination: that one destination pin is compared.
        if (d.ball >= 0) {
            GEN_RAISE(pin_matches(dd, &net_str->dests[d.ball], comp_num, cside, toep, &found));
            continue;
        }
        // Net destination: any destination pin on the destination net may match.
        for (int k = 0; k < net_str->dests_num && !found; k++)
            if (net_str->dests[k].net_id == d.net)
                GEN_RAISE(pin_matches(dd, &net_str->dests[k], comp_num, cside, toep, &found));
        /* After 20 unmatched pins, the component of the next one examined
         * is not examined further. */
        if (!found && examined++ == 20) {
            // This is set only once, as the counter equals 20 a single time; later components are
            // still examined.
            passed_comp = comp_num;
            passed_side = cside;
        }
    }
    // No toeprint of the board net leads to the destination, so an item is added without heading
    // or tail.
    if (!found)
        GEN_RAISE(conn_item(dd, side, b, c, repid, 14, 0, nullptr, ""));
    return E_OK;
}

/* Follows one wire of a bump to the copper. */
int check_wire(const dml_hdinets_design_struc *dd, int side, int b, int c, int repid, bool isolated)
{
    const dml_hdinets_wb_struc *wb = &dd->wb_data[side];
    const dml_hdinets_bump_conn_struc *bump_conn = &wb->bump_conn[c];
    // Only connections with a wire are followed.
    GEN_ASSERT(bump_conn->bump2wire != BUMP_WIRE_NONE, DML_HDINETS_STATUS_ARG);
    const dml_f_struc *w = DML_LYR_F(dml_table[bump_conn->lyrid].ptr.lyr) + bump_conn->line;
    GEN_ASSERT(F_TYPE(w) == DML_F_TYPE_LINE, DML_HDINETS_STATUS_ARG);
    // A zero-length wire in a wire-bond design is not followed.
    if ((bump_conn->bump2wire & BUMP_WIRE_POINT) && wb->design_type == HDI_DESIGN_TYPE_WIRE_BOND)
        return E_OK;
    // Without a copper search handle there is nothing to land on and no item is added.
    if (wb->copper_fcb < 0)
        return E_OK;
    mat_limits_struc lw;
    GEN_RAISE(dml__f_limits(w, &lw));
    // The wire's radius is half the box width beyond the line's x extent. Example: a line from x 0
    // to 100 with a box from -5 to 105 gives (110 - 100) / 2 = 5.
    const int r = (lw.x_max - lw.x_min - std::abs(F_LINE_XE(w) - F_LINE_XS(w))) / 2;
    mat_shape_struc bond{};
    // With both ends inside the pad the whole line is used as the bond shape, after an internal
    // log entry.
    if ((bump_conn->bump2wire & (BUMP_WIRE_START | BUMP_WIRE_END)) == (BUMP_WIRE_START | BUMP_WIRE_END)) {
        gen__log_echo_off();
        gen__log_report("INTERNAL", "(FALSE) at %s %d\n", __FILE__, __LINE__);
        gen__log_echo_on();
        GEN_RAISE(dml__f_to_shape(w, 0, &bond));
    } else {
        // Otherwise the bond is a circle of the wire's radius at the far end: the end point when
        // the start or point lies in the pad, the start point when only the end does.
        bond.type = MAT_SHAPE_CIRCLE;
        if (bump_conn->bump2wire & (BUMP_WIRE_START | BUMP_WIRE_POINT))
            bond.s.circle = {{F_LINE_XE(w), F_LINE_YE(w)}, r};
        else if ((bump_conn->bump2wire & BUMP_WIRE_END) == BUMP_WIRE_END)
            bond.s.circle = {{F_LINE_XS(w), F_LINE_YS(w)}, r};
    }
    mat_limits_struc box;
    // The bond's box is the search area on the copper.
    GEN_RAISE(mat__trans_shape_limits(&bond, &box));
    const dml_hdinets_fc_rtns_struc *fc = dml__hdinets_fc_rtns();
    dml_fcg_query query{2, box};
    ind_str list{nullptr, 0, 0};
    int status = fc->filter(wb->copper_fcb, &query, &list);
    int landings = 0;
    const dml_lyr_struc *copper = dml_table[wb->copper_lyr].ptr.lyr;
    // Each live copper pad that touches the bond and has a board net is a landing checked against
    // the bump's destination.
    for (int k = 0; k < list.num_ind && status == E_OK; k++) {
        int hit = -1, f_ind = -1, skip = 0;
        status = fc->get_info(wb->copper_fcb, list.ind[k], &hit, &f_ind, &skip);
        if (status != E_OK || skip || !IS_BOUNDED(f_ind, copper->num_f))
            continue;
        const dml_f_struc *f = DML_LYR_F(copper) + f_ind;
        if (F_DELETE(f) || F_TYPE(f) != DML_F_TYPE_PAD)
            continue;
        mat_shape_struc ps{};
        status = dml__f_to_shape_dup(f, 0, &ps);
        bool touch = false;
        if (status == E_OK)
            status = shapes_touch(&ps, &bond, &touch);
        if (ps.type == MAT_SHAPE_CONT && ps.s.cont)
            mat__cont_free(ps.s.cont);
        if (status != E_OK || !touch)
            continue;
        int net_num = -1;
        // Without an EDA record net_num stays -1, so no pad counts as a landing.
        if (dd->edaid != NULL_DID)
            status = dml__eda_get_feat_link(dd->edaid, wb->copper_lyr, f_ind, &net_num, nullptr, nullptr, nullptr,
                                            nullptr);
        if (status != E_OK || net_num < 0)
            continue;
        // In a flip-chip design only pads whose pad usage reads 0 count.
        if (wb->design_type == HDI_DESIGN_TYPE_FLIP_CHIP) {
            int usage = -1;
            status = dml__fatr_get_pad_usage(wb->copper_lyr, f_ind, &usage);
            if (status != E_OK || usage != 0)
                continue;
        }
        // The landing is counted before its check; an error there ends the loop.
        landings++;
        status = check_landing(dd, side, b, c, repid, net_num);
    }
    // The hit list is freed before any error is raised.
    if (list.ind)
        GEN_FREE(list.ind);
    GEN_RAISE(status);
    // A wire that lands on no netted pad gets an item unless the bump is isolated.
    if (landings == 0 && !isolated)
        GEN_RAISE(conn_item(dd, side, b, c, repid, 10, 0, nullptr, ""));
    return E_OK;
}

} // namespace

/* dml__hdinets_match_bumps
 *     Matches every bump of the netlist: its connections on its side (by
 *     position, else by gate), its wires followed to the copper and through
 *     the board net to its destination; each finding an item. */
int dml__hdinets_match_bumps(dml_hdinets_design_struc *design_data, int repid)
{
    GEN_ASSERT(L_PTR(design_data) && IS_HDINET(design_data->netid), DML_HDINETS_STATUS_ARG);
    const dml_hdinets_struc *net_str = (const dml_hdinets_struc *)dml_table[design_data->netid].ptr.any;
    // Holds the connections found for one bump: at least 10 and as many as the larger side has.
    const int room = std::max(std::max(design_data->wb_data[0].bump_conn_num, design_data->wb_data[1].bump_conn_num),
                              10);
    std::vector<int> conns((size_t)room);
    for (int b = 0; b < net_str->bumps_num; b++) {
        const dml_hdinets_bump_struc *bump = &net_str->bumps[b];
        GEN_ASSERT(IS_BOUNDED(bump->comp_id, net_str->comps_num), DML_HDINETS_STATUS_ARG);
        const dml_hdinets_comp_struc *net_comp = &net_str->comps[bump->comp_id];
        int bump_side = -1;
        // The bump's side is the only side with wire-bond layers; with both sides, the die must be
        // tied and its own side is used.
        const bool top = design_data->wb_data[0].wb_lyr_num > 0, bot = design_data->wb_data[1].wb_lyr_num > 0;
        if (top && !bot)
            bump_side = 0;
        else if (bot && !top)
            bump_side = 1;
        else if (top && bot) {
            GEN_ASSERT(net_comp->comp_type == HDI_COMP_TYPE_DIE && net_comp->comp_num >= 0, DML_HDINETS_STATUS_ARG);
            bump_side = net_comp->side;
        } else {
            // With no wire-bond layers on either side this check fails, so the call ends with
            // DML_HDINETS_STATUS_ARG.
            GEN_ASSERT(design_data->wb_data[1].wb_lyr_num > 0, DML_HDINETS_STATUS_ARG);
        }
        GEN_ASSERT(IS_BOUNDED(bump_side, 2), DML_HDINETS_STATUS_ARG);
        const dml_hdinets_wb_struc *wb = &design_data->wb_data[bump_side];
        int num = 0;
        // Position search comes first; the gate search runs only when it finds nothing and the
        // side has gate tables.
        if (bump->flags & BUMP_FLAG_HAS_POINT)
            GEN_RAISE(dml__hdinets_find_conn_by_point(&bump->pt, wb, conns.data(), &num));
        if (num == 0 && (bump->flags & BUMP_FLAG_HAS_GATE) && wb->gates_num > 0) {
            char ref[LEN_NAME + 1] = "";
            // A tied die is looked up by its EDA reference designator; an untied die passes null,
            // which finds gates only when the tables hold one component.
            if (net_comp->comp_num >= 0)
                GEN_RAISE(dml__eda_get_comp_name(design_data->edaid, net_comp->side, net_comp->comp_num, ref,
                                                 LEN_NAME));
            GEN_RAISE(dml__hdinets_find_conn_by_gate(net_comp->comp_num >= 0 ? ref : nullptr, bump->gate, wb,
                                                     conns.data(), &num));
        }
        // A bump with no connection gets the missing-data item and no further checks.
        if (num == 0) {
            GEN_RAISE(missing_item(design_data, bump_side, b, repid));
            continue;
        }
        bump_dest d;
        // Found once per bump and shared by every wire of it.
        GEN_RAISE(bump_destination(net_str, b, &d));
        bool wired = false;
        // Unwired connections are passed over; each wired one is followed to the copper.
        for (int k = 0; k < num; k++) {
            const int c = conns[(size_t)k];
            GEN_ASSERT(IS_BOUNDED(c, wb->bump_conn_num), DML_HDINETS_STATUS_ARG);
            if (wb->bump_conn[c].line < 0)
                continue;
            wired = true;
            // A real wire on an isolated bump gets an item at severity 2, which a flip-chip design
            // must not reach.
            if (d.isolated && !(wb->bump_conn[c].bump2wire & BUMP_WIRE_POINT)) {
                GEN_ASSERT(wb->design_type != HDI_DESIGN_TYPE_FLIP_CHIP, DML_HDINETS_STATUS_ARG);
                GEN_RAISE(conn_item(design_data, bump_side, b, c, repid, 9, 2, nullptr, ""));
            }
            GEN_RAISE(check_wire(design_data, bump_side, b, c, repid, d.isolated));
        }
        // When only unwired pads were found and the bump has a destination, one item with the
        // "NETLIST POINT:" heading names the first pad.
        if (!wired && !d.isolated) {
            GEN_ASSERT(wb->design_type != HDI_DESIGN_TYPE_FLIP_CHIP, DML_HDINETS_STATUS_ARG);
            GEN_RAISE(conn_item(design_data, bump_side, b, conns[0], repid, 8, 0, GEN_NLS_KEY("NETLIST POINT: "), ""));
        }
    }
    return E_OK;
}
