/* dml_hdinets_rep.cpp
 *     The netlist validation report of a step, "net_valid_rep": made afresh
 *     by every run with its 16 categories, found again for the editor, and
 *     the items that locate a finding on the step as a whole. */
#include "dml_hdinets_valid.h"

#include <cstdio>
#include <cstring>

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
