/* dml_eda_hist.cpp
 *     Component histograms: the components of a step's EDA record counted by
 *     one of their names (designator, package, part, BOM numbers, vendor,
 *     parts-library package, AVL entries) or the nets of the record, as rows
 *     sorted by name for the histogram popups. */
#include "dml.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{

#define HIST_MIN_STEP 100
#define HIST_MAX_STEP 1000000
#define HIST_NO_RLQ_PKG "<NONE>"

/* The record the sort's comparison reads: one sort runs at a time. */
const dml_eda_hist_struc *sort_hist = nullptr;

bool by_name(int32_t a, int32_t b)
{
    return strcasecmp(sort_hist->cols[a].name, sort_hist->cols[b].name) < 0;
}

/* Room for one more row in both arrays. */
int hist_grow(dml_eda_hist_struc *hist)
{
    if (hist->num >= hist->alloc) {
        const int step = std::min(std::max(2 * hist->alloc, HIST_MIN_STEP), HIST_MAX_STEP);
        void *_new_buf = GEN_REALLOC(hist->cols, (size_t)(hist->alloc + step) * sizeof(dml_eda_hist_col_struc));
        GEN_ASSERT(L_PTR(_new_buf), DML_EDA_STATUS_ALLOC);
        hist->cols = (dml_eda_hist_col_struc *)_new_buf;
        hist->alloc += step;
    }
    if (hist->num >= hist->alloc_order) {
        const int step = std::min(std::max(2 * hist->alloc_order, HIST_MIN_STEP), HIST_MAX_STEP);
        void *_new_buf = GEN_REALLOC(hist->order, (size_t)(hist->alloc_order + step) * sizeof(int32_t));
        GEN_ASSERT(L_PTR(_new_buf), DML_EDA_STATUS_ALLOC);
        hist->order = (int32_t *)_new_buf;
        hist->alloc_order += step;
    }
    return E_OK;
}

/* A row that needs a text: none is a failed check. */
int add_text(dml_eda_hist_struc *hist, const char *name, int merge)
{
    GEN_ASSERT(name != NULL, DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_hist_add(hist, name, merge));
    return E_OK;
}

/* The rows of one component. */
int add_comp(int edaid, int side, int comp_num, const dml_eda_comp_struc *comp, int hist_mode, dml_eda_hist_struc *hist)
{
    const char *cpn = nullptr, *ipn = nullptr, *bom_pkg = nullptr, *mpn = nullptr, *vendor = nullptr;
    int has_bom = 0;
    GEN_RAISE(
        dml__eda_get_comp_bom(edaid, side, comp_num, &cpn, &ipn, &bom_pkg, &mpn, &vendor, nullptr, nullptr, &has_bom));
    const char *cad_pkg = nullptr, *rlq_pkg = HIST_NO_RLQ_PKG;
    GEN_RAISE(dml__eda_get_comp_pkg_name(edaid, side, comp_num, &cad_pkg, &rlq_pkg));
    switch (hist_mode) {
    case EDA_HIST_COMP: {
        char name[LEN_NAME + 1] = "";
        GEN_RAISE(dml__eda_get_comp_name(edaid, side, comp_num, name, (int)sizeof(name)));
        GEN_RAISE(add_text(hist, name, 0));
        break;
    }
    case EDA_HIST_PKG:
    case EDA_HIST_PKG_ALL:
        GEN_RAISE(add_text(hist, cad_pkg, 1));
        break;
    case EDA_HIST_PART: {
        const char *part = nullptr;
        GEN_RAISE(dml__eda_get_cad_part_override(edaid, side, comp_num, comp, &part));
        GEN_RAISE(add_text(hist, part, 1));
        break;
    }
    case EDA_HIST_CPN:
    case EDA_HIST_IPN:
    case EDA_HIST_MPN:
    case EDA_HIST_VENDOR:
    case EDA_HIST_BOM_PKG: {
        if (!has_bom)
            break;
        const char *text = hist_mode == EDA_HIST_CPN      ? cpn
                           : hist_mode == EDA_HIST_IPN    ? ipn
                           : hist_mode == EDA_HIST_MPN    ? mpn
                           : hist_mode == EDA_HIST_VENDOR ? vendor
                                                          : bom_pkg;
        GEN_RAISE(add_text(hist, text, 1));
        break;
    }
    case EDA_HIST_RLQ_PKG:
        GEN_RAISE(add_text(hist, rlq_pkg, 1));
        break;
    case EDA_HIST_AVL: {
        int num_avl = 0;
        GEN_RAISE(dml__eda_get_comp_num_avl(edaid, side, comp_num, &num_avl));
        for (int i = 0; i < num_avl; i++) {
            const char *avl_mpn = nullptr, *avl_vendor = nullptr;
            int exists = 0;
            GEN_RAISE(dml__eda_get_comp_avl(edaid, side, comp_num, i, &avl_mpn, &avl_vendor, nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr, nullptr, &exists));
            if (!exists)
                continue;
            GEN_ASSERT(avl_mpn != NULL, DML_EDA_STATUS_ARG);
            const std::string row = L_PTR(avl_vendor) && avl_vendor[0] != '\0' ? std::string(avl_vendor) + "+" + avl_mpn
                                                                               : std::string(avl_mpn);
            GEN_RAISE(dml__eda_hist_add(hist, row.c_str(), 1));
        }
        break;
    }
    default:
        break;
    }
    return E_OK;
}

} // namespace

/* dml__eda_init_hist
 *     Makes a histogram record empty: no rows, nothing allocated. */
int dml__eda_init_hist(dml_eda_hist_struc *eda_hist)
{
    GEN_ASSERT(L_PTR(eda_hist), DML_EDA_STATUS_ARG);
    std::memset(eda_hist, 0, sizeof(*eda_hist));
    eda_hist->reserved = -1;
    return E_OK;
}

/* dml__eda_free_hist
 *     Releases the rows and the display order; every field becomes 0. */
int dml__eda_free_hist(dml_eda_hist_struc *eda_hist)
{
    GEN_ASSERT(L_PTR(eda_hist), DML_EDA_STATUS_ARG);
    if (eda_hist->cols)
        GEN_FREE(eda_hist->cols);
    if (eda_hist->order)
        GEN_FREE(eda_hist->order);
    std::memset(eda_hist, 0, sizeof(*eda_hist));
    return E_OK;
}

/* dml__eda_hist_add
 *     Counts one more under the name (merge and a row of that name exists)
 *     or appends a row of count 1 at the end of the display order. A name
 *     past 64 characters is reported and cut. Returns 0, 230001 or 230002. */
int dml__eda_hist_add(dml_eda_hist_struc *hist, const char *name, int merge)
{
    GEN_ASSERT(L_PTR(hist) && L_PTR(name), DML_EDA_STATUS_ARG);
    const int hash = gen__str_hash_nc(name);
    if (merge) {
        for (int nc = 0; nc < hist->num; nc++)
            if (hist->cols[nc].hash == hash && strcasecmp(hist->cols[nc].name, name) == 0) {
                hist->cols[nc].count++;
                return E_OK;
            }
    }
    GEN_RAISE(hist_grow(hist));
    const int nc = hist->num;
    if (!(STRLEN(name) <= (sizeof(hist->cols[nc].name) - 1)))
        gen__log_report("INTERNAL", "(STRLEN(name) <= (sizeof(hist->cols[nc].name)-1)) at %s %d\n", __FILE__, __LINE__);
    dml_eda_hist_col_struc *col = &hist->cols[nc];
    std::snprintf(col->name, sizeof(col->name), "%s", name);
    col->hash = hash;
    col->count = 1;
    hist->order[nc] = nc;
    hist->num++;
    return E_OK;
}

int dml__eda_hist_add_name(dml_eda_hist_struc *hist, const char *name, int merge)
{
    GEN_RAISE(dml__eda_hist_add(hist, name, merge));
    return E_OK;
}

/* dml__eda_hist_sort
 *     Puts the display order in name order, without regard to case. */
int dml__eda_hist_sort(dml_eda_hist_struc *hist)
{
    GEN_ASSERT(L_PTR(hist), DML_EDA_STATUS_ARG);
    if (hist->num < 2)
        return E_OK;
    sort_hist = hist;
    std::stable_sort(hist->order, hist->order + hist->num, by_name);
    sort_hist = nullptr;
    return E_OK;
}

/* dml__eda_build_hist
 *     Adds the rows of a mode (EDA_HIST_*) to an initialised record and sorts
 *     it: the nets of the record (mode 3), or the chosen components of the
 *     top and then the bottom side. Rows added before a failure stay.
 * Returns 0, 230001 (bad record, mode or missing text), 230002 or a
 * callee's status. */
int dml__eda_build_hist(int edaid, int top, int bottom, int force_mode, int selected_only, int hist_mode,
                        dml_eda_hist_struc *eda_hist, int active_only)
{
    GEN_ASSERT(L_PTR(eda_hist), DML_EDA_STATUS_ARG);
    if (hist_mode < EDA_HIST_COMP || hist_mode > EDA_HIST_PKG_ALL)
        GEN_ASSERT(hist_mode & 0, DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (hist_mode == EDA_HIST_NET) {
        for (int n = 0; n < eda->num_nets; n++)
            GEN_RAISE(add_text(eda_hist, EDA_NAME(eda, eda->nets[n].name_ix), 0));
        GEN_RAISE(dml__eda_hist_sort(eda_hist));
        return E_OK;
    }
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        if ((side == EDA_SIDE_TOP && !top) || (side == EDA_SIDE_BOT && !bottom))
            continue;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, force_mode, 1, &lyrid));
        if (lyrid == NULL_DID)
            continue;
        int num = 0;
        GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, force_mode, 1, &num));
        for (int comp_num = 0; comp_num < num; comp_num++) {
            dml_eda_comp_struc *comp = nullptr;
            GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));
            if (!L_PTR(comp))
                continue;
            if (active_only) {
                int active = 1;
                GEN_RAISE(dml__eda_is_comp_active(edaid, side, comp_num, &active));
                if (!active)
                    continue;
            }
            if (selected_only) {
                uint8_t selected = 0;
                GEN_RAISE(dml__f_is_selected(lyrid, comp->nf, &selected));
                if (!selected)
                    continue;
            }
            GEN_RAISE(add_comp(edaid, side, comp_num, comp, hist_mode, eda_hist));
        }
    }
    if (hist_mode == EDA_HIST_PKG_ALL)
        for (int p = 0; p < eda->num_pkgs; p++)
            GEN_RAISE(add_text(eda_hist, EDA_NAME(eda, eda->pkgs[p].name_ix), 1));
    GEN_RAISE(dml__eda_hist_sort(eda_hist));
    return E_OK;
}

int dml__eda_build_hist_def(int edaid, int top, int bottom, int selected_only, int hist_mode,
                            dml_eda_hist_struc *eda_hist, int active_only)
{
    GEN_RAISE(dml__eda_build_hist(edaid, top, bottom, 0, selected_only, hist_mode, eda_hist, active_only));
    return E_OK;
}
