/* dml_hdinets_rep.cpp
 *     The netlist validation report of a step, "net_valid_rep": made afresh
 *     by every run with its 16 categories, found again for the editor, and
 *     the items that locate a finding on the step as a whole. */
#include "dml_hdinets_valid.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char *const rep_categories[HDI_REP_NUM_CATEGORIES] = {
    GEN_NLS_KEY("Net Validation Failed"),
    GEN_NLS_KEY("No Net Data"),
    GEN_NLS_KEY("Illegal Net Data"),
    GEN_NLS_KEY("Illegal Design"),
    GEN_NLS_KEY("Different Net Names in the Netlist and the Board"),
    GEN_NLS_KEY("Potential Defect: Disconnected Wire Bond"),
    GEN_NLS_KEY("Potential Short: Overlapped Die Bumps"),
    GEN_NLS_KEY("Broken Net: Missing Die Bump or No Wire Bond for Die Bump"),
    GEN_NLS_KEY("Broken Net: No Wire Bond for Die Bump"),
    GEN_NLS_KEY("Potential Defect: Wire Bond for Isolated Die Bump"),
    GEN_NLS_KEY("Broken Net: No Connection in Copper Layer"),
    GEN_NLS_KEY("Potential Defect: Connection to Wrong Net"),
    GEN_NLS_KEY("Shorted Nets: Several bumps connected to the same bonding pad"),
    GEN_NLS_KEY("Shorted Nets: Bump connected to several bonding pads"),
    GEN_NLS_KEY("Broken Net: No Destination Pin"),
    GEN_NLS_KEY("Shorted Nets: Wrong Destination Pin"),
};

/* The location of the step as a whole: its limits and their centre. */
int step_location(int stpid, dml_rep_item_data_struc *idata)
{
    std::memset(idata, 0, sizeof(*idata));
    for (int &l : idata->lyrs)
        l = -1;
    GEN_RAISE(dml__stp_limits(stpid, &idata->limits));
    idata->shape.type = MAT_SHAPE_POINT;
    idata->shape.s.point.x = (int32_t)(((int64_t)idata->limits.x_min + idata->limits.x_max) / 2);
    idata->shape.s.point.y = (int32_t)(((int64_t)idata->limits.y_min + idata->limits.y_max) / 2);
    return E_OK;
}

} // namespace

/* dml__hdinets_find_valid_rep
 *     The step's validation report: *repid_p -1 and *exists_p 0 when it has
 *     none. */
int dml__hdinets_find_valid_rep(int stpid, int *repid_p, int *exists_p)
{
    GEN_ASSERT(L_PTR(repid_p) && L_PTR(exists_p), DML_HDINETS_STATUS_ARG);
    *repid_p = -1;
    *exists_p = 0;
    int32_t exists = 0;
    int repid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_REP, "net_valid_rep", stpid, 0, &exists, &repid));
    if (exists && IS_REP(repid)) {
        *repid_p = repid;
        *exists_p = 1;
    }
    return E_OK;
}

/* dml__hdinets_rep_create
 *     Deletes the step's earlier report (the deletion recorded for saving)
 *     and makes a new one with the 16 categories. */
int dml__hdinets_rep_create(int stpid, int *repid_p)
{
    GEN_ASSERT(IS_STP(stpid) && L_PTR(repid_p), DML_HDINETS_STATUS_ARG);
    int old = -1, exists = 0;
    GEN_RAISE(dml__hdinets_find_valid_rep(stpid, &old, &exists));
    if (exists)
        GEN_RAISE(dml__data_delete(old));
    const char *cats[HDI_REP_NUM_CATEGORIES];
    for (int i = 0; i < HDI_REP_NUM_CATEGORIES; i++)
        cats[i] = gen__nls_nlst(rep_categories[i]);
    GEN_RAISE(dml__rep_create(stpid, "net_valid_rep", gen__nls_nlst(GEN_NLS_KEY("Net Validation Report")),
                              HDI_REP_NUM_CATEGORIES, cats, repid_p));
    return E_OK;
}

/* dml__hdinets_rep_add
 *     An item located on the step, showing the outermost wire-bond layer of
 *     each side that has some. */
int dml__hdinets_rep_add(int repid, const dml_hdinets_design_struc *design_data, int category, int severity,
                         const char *text)
{
    GEN_ASSERT(L_PTR(design_data) && L_PTR(text), DML_HDINETS_STATUS_ARG);
    dml_rep_item_data_struc idata;
    GEN_RAISE(step_location(design_data->stpid, &idata));
    int slot = 0;
    const dml_hdinets_wb_struc *top = &design_data->wb_data[0], *bot = &design_data->wb_data[1];
    if (top->wb_lyr_num > 0)
        idata.lyrs[slot++] = top->wb_lyrs[0];
    if (bot->wb_lyr_num > 0)
        idata.lyrs[slot++] = bot->wb_lyrs[bot->wb_lyr_num - 1];
    GEN_RAISE(dml__rep_add_item(repid, category, &idata, severity, text));
    return E_OK;
}

/* dml__hdinets_rep_design
 *     A design finding (category 3, severity 0) naming a layer, or none. */
int dml__hdinets_rep_design(int repid, int stpid, int lyrid, const char *text)
{
    dml_rep_item_data_struc idata;
    GEN_RAISE(step_location(stpid, &idata));
    idata.lyrs[0] = lyrid;
    GEN_RAISE(dml__rep_add_item(repid, HDI_REP_ILLEGAL_DESIGN, &idata, 0, text));
    return E_OK;
}

/* dml__hdinets_rep_failure
 *     The failure of a run as an item of category 0; a status of 0 writes
 *     nothing. */
int dml__hdinets_rep_failure(int repid, int stpid, int status)
{
    if (status == E_OK)
        return E_OK;
    gen_err_page_struc *page = nullptr;
    const char *text = gen__err_text(status, &page);
    const char *module = page != nullptr && page->module[0] ? page->module : "????";
    char buf[LEN_DESC + 1];
    std::snprintf(buf, sizeof buf, "Failure %d (module %s) - %s\n", status, module,
                  text != nullptr && text[0] ? text : "????");
    dml_rep_item_data_struc idata;
    GEN_RAISE(step_location(stpid, &idata));
    GEN_RAISE(dml__rep_add_item(repid, HDI_REP_FAILED, &idata, 0, buf));
    return E_OK;
}

/* dml__hdinets_rep_overlap
 *     A bump pad touching pads of other names (category 6): the pad's text
 *     and those of the first three listed, dots for more. */
int dml__hdinets_rep_overlap(int repid, const int *overlap_pads, int count, const dml_hdinets_bump_conn_struc *conn)
{
    GEN_ASSERT(L_PTR(overlap_pads) && L_PTR(conn) && count > 0, DML_HDINETS_STATUS_ARG);
    const dml_lyr_struc *lyr = dml_table[conn->lyrid].ptr.lyr;
    dml_rep_item_data_struc idata;
    std::memset(&idata, 0, sizeof(idata));
    idata.lyrs[0] = conn->lyrid;
    idata.lyrs[1] = idata.lyrs[2] = -1;
    const dml_f_struc *pad = DML_LYR_F(lyr) + conn->pad;
    GEN_RAISE(dml__f_limits(pad, &idata.limits));
    std::string text;
    GEN_RAISE(dml__hdinets_pad_text(conn->lyrid, conn->pad, ' ', &text));
    for (int k = 0; k < count; k++) {
        if (k == 3) {
            text += "\n..............";
            break;
        }
        mat_limits_struc lim;
        GEN_RAISE(dml__f_limits(DML_LYR_F(lyr) + overlap_pads[k], &lim));
        GEN_RAISE(mat__trans_limits_union(&lim, &idata.limits));
        std::string other;
        GEN_RAISE(dml__hdinets_pad_text(conn->lyrid, overlap_pads[k], ' ', &other));
        text += "\n" + other;
    }
    if (text.size() > 1920)
        text.resize(1920);
    GEN_RAISE(dml__f_to_shape_dup(pad, 0, &idata.shape));
    int status = dml__rep_add_item(repid, 6, &idata, 0, text.c_str());
    if (idata.shape.type == MAT_SHAPE_CONT && idata.shape.s.cont)
        mat__cont_free(idata.shape.s.cont);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__hdinets_rep_loose_wires
 *     Every wire of a wire-bond layer (not of zero length) that no bump
 *     connection of the layer names (category 5). */
int dml__hdinets_rep_loose_wires(int repid, int wb_lyr, int copper_lyr, const dml_hdinets_bump_conn_struc *conns,
                                 int num_conns)
{
    GEN_ASSERT(IS_LYR(wb_lyr) && (num_conns == 0 || L_PTR(conns)), DML_HDINETS_STATUS_ARG);
    const dml_lyr_struc *lyr = dml_table[wb_lyr].ptr.lyr;
    std::vector<char> named((size_t)lyr->num_f, 0);
    for (int c = 0; c < num_conns; c++)
        if (IS_BOUNDED(conns[c].line, lyr->num_f))
            named[(size_t)conns[c].line] = 1;
    for (int i = 0; i < lyr->num_f; i++) {
        const dml_f_struc *f = DML_LYR_F(lyr) + i;
        if (F_DELETE(f) || F_TYPE(f) != DML_F_TYPE_LINE || named[(size_t)i])
            continue;
        if (F_LINE_XS(f) == F_LINE_XE(f) && F_LINE_YS(f) == F_LINE_YE(f))
            continue;
        dml_rep_item_data_struc idata;
        std::memset(&idata, 0, sizeof(idata));
        idata.lyrs[0] = wb_lyr;
        idata.lyrs[1] = copper_lyr;
        idata.lyrs[2] = -1;
        GEN_RAISE(dml__f_limits(f, &idata.limits));
        GEN_RAISE(dml__f_to_shape(f, 0, &idata.shape));
        std::string text;
        GEN_RAISE(dml__hdinets_wire_text(wb_lyr, i, '\n', &text));
        if (text.size() > 499)
            text.resize(499);
        GEN_RAISE(dml__rep_add_item(repid, 5, &idata, 0, text.c_str()));
    }
    return E_OK;
}

/* ---- Items of one bump ---- */

/* dml__hdinets_bump_text
 *     "Net:", "Die:" and "Bump:" of a netlist bump, its position in the
 *     netlist's units and its gate, sep before each of the last two. */
int dml__hdinets_bump_text(int netid, int bump_ind, char sep, std::string *text)
{
    GEN_ASSERT(IS_HDINET(netid) && L_PTR(text), DML_HDINETS_STATUS_ARG);
    const dml_hdinets_struc *netlist_data = (const dml_hdinets_struc *)dml_table[netid].ptr.any;
    GEN_ASSERT(IS_BOUNDED(bump_ind, netlist_data->bumps_num), DML_HDINETS_STATUS_ARG);
    const dml_hdinets_bump_struc *b = &netlist_data->bumps[bump_ind];
    GEN_ASSERT(IS_BOUNDED(b->net_id, netlist_data->nets_num) && IS_BOUNDED(b->comp_id, netlist_data->comps_num),
               DML_HDINETS_STATUS_ARG);
    GEN_ASSERT(netlist_data->comps[b->comp_id].comp_type == HDI_COMP_TYPE_DIE, DML_HDINETS_STATUS_ARG);
    char buf[500];
    std::snprintf(buf, sizeof buf, "%s%s  %s%s  %s%s", gen__nls_nlst(GEN_NLS_KEY("Net:")),
                  netlist_data->nets[b->net_id].name, gen__nls_nlst(GEN_NLS_KEY("Die:")),
                  netlist_data->comps[b->comp_id].name, gen__nls_nlst(GEN_NLS_KEY("Bump:")), b->bump_name);
    *text = buf;
    if (b->flags & BUMP_FLAG_HAS_POINT) {
        const bool mm = netlist_data->info.units == DML_UNITS_MM;
        const double f = mm ? 25.4 / 10160000.0 : 1.0 / 10160000.0;
        const char *unit = mm ? "mm" : "inch";
        std::snprintf(buf, sizeof buf, "%cX=%f%s Y=%f%s", sep, b->pt.x * f, unit, b->pt.y * f, unit);
        *text += buf;
    }
    if (b->flags & BUMP_FLAG_HAS_GATE) {
        std::snprintf(buf, sizeof buf, "%c%s%s", sep, gen__nls_nlst(GEN_NLS_KEY("Gate:")), b->gate);
        *text += buf;
    }
    return E_OK;
}

/* dml__hdinets_bump_location
 *     The location of a bump with a position: its pad's box and the pad as
 *     marker (a single shape moved to the position, a circle as its
 *     inscribed square; several shapes or a contour give the box). */
int dml__hdinets_bump_location(const dml_hdinets_bump_struc *bump, dml_rep_item_data_struc *idata)
{
    GEN_ASSERT(L_PTR(bump) && L_PTR(idata), DML_HDINETS_STATUS_ARG);
    mat_limits_struc sym_box{};
    GEN_RAISE(dml__fsym_limits(bump->pt.sym_type, bump->pt.sym, &sym_box));
    const int hw = (sym_box.x_max - sym_box.x_min) / 2 + 1, hh = (sym_box.y_max - sym_box.y_min) / 2 + 1;
    idata->limits = {bump->pt.x - hw, bump->pt.y - hh, bump->pt.x + hw, bump->pt.y + hh};
    mat_shape_struc *shapes = nullptr;
    int num = 0;
    GEN_RAISE(dml__fsym_to_shapes(bump->pt.sym_type, bump->pt.sym, &shapes, &num));
    if (num == 1 && shapes[0].type != MAT_SHAPE_CONT) {
        idata->shape = shapes[0];
        mat_trans_struc move{};
        mat__trans_set_angle(&move, 0);
        move.offset = {bump->pt.x, bump->pt.y};
        mat__trans_shape(&idata->shape, &move);
        if (idata->shape.type == MAT_SHAPE_CIRCLE) {
            const mat_circle_struc c = idata->shape.s.circle;
            idata->shape.type = MAT_SHAPE_SQUARE;
            idata->shape.s.square = {c.pc, (int32_t)(c.r * 0.7071067811865475)};
        }
    } else {
        GEN_RAISE(mat__trans_limits_to_rect(&idata->limits, &idata->shape));
    }
    for (int i = 0; i < num; i++)
        if (shapes[i].type == MAT_SHAPE_CONT && shapes[i].s.cont)
            mat__cont_free(shapes[i].s.cont);
    if (shapes)
        GEN_FREE(shapes);
    return E_OK;
}
