/* edt_ffilter_hist.cpp
 *     The filter features histogram of an editor: the features histogram
 *     popup lists, by type and symbol, the selected features of the affected
 *     layers; each chosen row becomes the named filter "ffilter_histogram",
 *     through which the affected layers' features are selected, unselected
 *     or highlighted. */
#include "edt.h"

#include "gdm.h"

#define ARG EDT_FFILTER_STATUS_ARG

namespace {

int build_rtn(int edt_num, int lyrid, f_hist **rows_p, int *num_p)
{
    GEN_RAISE(edt__ffilter_hist_compute(edt_num, lyrid, rows_p, num_p));
    return E_OK;
}

int select_rtn(int edt_num, int lyrid, int select, int on, const f_filter *filters, int num)
{
    GEN_RAISE(edt__ffilter_hist_apply(edt_num, lyrid, select, on, filters, num));
    return E_OK;
}

int off_rtn(int edt_num, int lyrid)
{
    GEN_RAISE(edt__ffilter_hist_clear(edt_num, lyrid));
    return E_OK;
}

int clear_highlight(int edt_num)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->exec), ARG);
    GEN_RAISE(win->exec(edt_num, "clear_highlight"));
    return E_OK;
}

} // namespace

/* edt__ffilter_hist_open
 *     Opens the popup as a dialog of the Features Filter popup, or has an
 *     open one recompute and show itself. */
int edt__ffilter_hist_open(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    if (edt->ffilter_page < 0)
        return E_OK;
    if (edt->fhist_page >= 0) {
        GEN_RAISE(gdm__fhist_show(edt->fhist_page));
        return E_OK;
    }
    int page = -1;
    GEN_RAISE(gdm__fhist_open(edt->ffilter_page, "histogram", 0, 50, edt_num, -1, edt->units, build_rtn, select_rtn,
                              off_rtn, &page));
    edt->fhist_page = page;
    GEN_RAISE(gdm__fhist_set_title(page, gen__nls_nlst("Filter Features Histogram"), -1));
    return E_OK;
}

/* edt__ffilter_hist_units
 *     An open popup is told the editor's units. */
int edt__ffilter_hist_units(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->fhist_page >= 0)
        GEN_RAISE(gdm__fhist_set_units(edt->fhist_page, edt->units));
    return E_OK;
}

/* edt__ffilter_hist_compute
 *     The histogram of the selected features of the affected layers, sorted
 *     by type and symbol; empty with nothing selected. */
int edt__ffilter_hist_compute(int edt_num, int, f_hist **rows_p, int *num_p)
{
    GEN_ASSERT(L_PTR (rows_p) && L_PTR (num_p), ARG);
    *rows_p = nullptr;
    *num_p = 0;
    dml_id_list_struc ids = {};
    GEN_RAISE(edt__lyr_affected_list(edt_num, 1, &ids));
    int alloc = 0;
    const int status = ids.num_ids > 0 ? dml__f_hist_lyrs(ids.ids, ids.num_ids, nullptr, 1, rows_p, num_p, &alloc) : E_OK;
    if (ids.ids)
        GEN_FREE(ids.ids);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__ffilter_hist_apply
 *     Each chosen row in turn: "filter_set" of "ffilter_histogram" from the
 *     row's filter, then the area sequence that selects or unselects (mode
 *     1) or "filter_highlight" (mode 0, after one "clear_highlight"). The
 *     first failure stops the rows that follow. */
int edt__ffilter_hist_apply(int edt_num, int, int mode, int select, const f_filter *rows, int num)
{
    GEN_ASSERT(L_PTR (edt__data_rec(edt_num)) && (num == 0 || L_PTR (rows)), ARG);
    if (mode == 0)
        GEN_RAISE(clear_highlight(edt_num));
    for (int i = 0; i < num; i++) {
        GEN_RAISE(edt__ffilter_cmd_filter_set(edt_num, EDT_FHIST_FILTER, &rows[i], 0));
        if (mode == 1) {
            GEN_RAISE(edt__ffilter_cmd_filter_area(edt_num, NULL_DID, EDT_FHIST_FILTER, select, 0, 0, 0, 0, 0, 0, 0,
                                                   0, 0, nullptr, 0));
        } else {
            if (!select) {
                gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
                return ARG;
            }
            GEN_RAISE(edt__ffilter_cmd_filter_highlight(edt_num, NULL_DID, EDT_FHIST_FILTER, 0, 0, 0, 0, 0, 0));
        }
    }
    return E_OK;
}

/* edt__ffilter_hist_clear
 *     "Turn Off": runs "clear_highlight". */
int edt__ffilter_hist_clear(int edt_num, int)
{
    GEN_RAISE(clear_highlight(edt_num));
    return E_OK;
}
