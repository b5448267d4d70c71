/* edt_ffilter_search.cpp
 *     The Search popup of an editor: it walks, in index order, the features
 *     of one layer that pass the filter "popup", panning to each and
 *     selecting or unselecting on the way; a typed index jumps to a feature.
 *     Also the two commands that name a feature by layer and index,
 *     "sel_layer_feat" and "pan_feat", and the hand-off of a feature picked
 *     by index to the feature-to-feature measurement. */
#include "edt.h"

#include "gui.h"

#include "gui_util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define ARG EDT_FFILTER_STATUS_ARG

namespace {

int step_cb(int pd, const char *name, gui_page_resp_struc *resp);
int select_cb(int pd, const char *name, gui_page_resp_struc *resp);
int index_cb(int pd, const char *name, gui_page_resp_struc *resp);

/* The stepping buttons' client values: act 4, select 2, backward 1. */
enum { BACKWARD = 1, SELECT = 2, ACT = 4 };

const char *zoom_opts[1] = {"Auto Zoom"};
gui_page_opt_struc zoom_ext = {1, 0, 0, 2, 0, 1, zoom_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_textf_struc index_ext = {8, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};
gui_page_e_struc sel_kids[7], elems[10];
bool built = false;

gui_page_e_struc el(unsigned type, const char *name, int bg, const char *text, short row, short top, short left,
                    gui_page_cb cb, int client = 0, void *ext = nullptr)
{
    return gui__util_elem(type, name, bg, "cbr12", text, row, top, -2, left, -2, cb, client, ext);
}

void build()
{
    if (built)
        return;
    built = true;
    const int U = EDT_FFILTER_BG_USUAL, S = 987730;
    int i = 0;
    sel_kids[i++] = el(GUI_PAGE_E_BUTTON, "sbw", S, "<----S", 0, -1, -1, step_cb, ACT | SELECT | BACKWARD);
    sel_kids[i++] = el(GUI_PAGE_E_BUTTON, "sfw", S, "S---->", 1, -1, -3, step_cb, ACT | SELECT);
    sel_kids[i++] = el(GUI_PAGE_E_BUTTON, "select", S, "Select", 1, -1, -3, select_cb, 1);
    sel_kids[i++] = el(GUI_PAGE_E_BUTTON, "unsbw", S, "<----U", 0, -3, -1, step_cb, ACT | BACKWARD);
    sel_kids[i++] = el(GUI_PAGE_E_BUTTON, "unsfw", S, "U---->", 1, -3, -3, step_cb, ACT);
    sel_kids[i++] = el(GUI_PAGE_E_BUTTON, "unselect", S, "Unselect", 1, -3, -3, select_cb, 0);
    sel_kids[i] = gui_page_e_struc{};
    i = 0;
    elems[i++] = el(GUI_PAGE_E_BUTTON, "layer", U, "Layer : ", 0, -1, -1, edt__ffilter_search_layer_pb);
    elems[i++] = el(GUI_PAGE_E_BUTTON, "bw", U, "   <-----   ", 0, -3, -1, step_cb, BACKWARD);
    elems[i++] = el(GUI_PAGE_E_BUTTON, "fw", U, "----->", 1, -3, -3, step_cb, 0);
    elems[i++] = el(GUI_PAGE_E_FORM, "sel_form", 328068, nullptr, 0, -3, -1, nullptr, 0, sel_kids);
    elems[i++] = el(GUI_PAGE_E_TEXTF, "index", U, "Index : ", 0, -3, -1, index_cb, 0, &index_ext);
    elems[i++] = el(GUI_PAGE_E_OPTION, "zoom", U, nullptr, 0, -3, -1, edt__ffilter_search_zoom_cb, 0, &zoom_ext);
    elems[i++] = el(GUI_PAGE_E_BUTTON, "close", U, "Close", 0, -3, -1, edt__ffilter_search_close);
    elems[i] = gui_page_e_struc{};
}

/* The editor of a page (its client value). */
int page_editor(int pd, int *edt_num_p)
{
    int edt_num = -1;
    gui__page_get_data(pd, &edt_num);
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    *edt_num_p = edt_num;
    return E_OK;
}

int bell()
{
    edt__gdi_beep(50);
    return E_OK;
}

int step_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    const int v = L_PTR(resp) ? resp->client_data : 0;
    GEN_RAISE(edt__ffilter_search_step(pd, (v & ACT) != 0, (v & SELECT) != 0, (v & BACKWARD) != 0));
    return E_OK;
}

int select_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_RAISE(edt__ffilter_search_select(pd, L_PTR(resp) ? resp->client_data : 1));
    return E_OK;
}

int index_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    const char *text = L_PTR(resp) && resp->r.textf.text ? resp->r.textf.text : "";
    GEN_RAISE(edt__ffilter_search_index_cb(pd, text));
    return E_OK;
}

/* The name of a layer for a command (a parts-library layer names its CAD layer). */
int lyr_name(int lyrid, char *name)
{
    GEN_RAISE(dml__data_get_name(edt__lyr_to_cad(lyrid), name));
    return E_OK;
}

/* The label's background: the plane colour of the layer's display slot. */
int lyr_colour(edt_struc *edt, int lyrid, int *rrggbb)
{
    *rrggbb = EDT_FFILTER_BG_USUAL;
    int slot = -1;
    GEN_RAISE(edt__lyr_disp_lyr_of(edt->num, lyrid, &slot));
    if (slot < 0)
        return E_OK;
    int pixel = 0;
    GEN_RAISE(gui__x_plane_color(1 + edt->slot_order[slot] % 4, &pixel));
    GEN_RAISE(gui__x_pixel_to_rrggbb(pixel, rrggbb));
    return E_OK;
}

/* The measurement's two picked ends. */
struct measure_ends {
    int lyr[2];
    int num[2];
};
measure_ends ends[EDT_MAX_EDITORS];

} // namespace

/* edt__ffilter_search_init
 *     Both records as the editor window sets them. */
int edt__ffilter_search_init(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    for (auto &rec : edt->search) {
        for (int32_t &w : rec)
            w = -1;
        rec[EDT_SEARCH_LYR] = NULL_DID;
        rec[EDT_SEARCH_AUTO_ZOOM] = 1;
    }
    edt->fhist_page = -1;
    ends[edt_num] = measure_ends{{NULL_DID, NULL_DID}, {-1, -1}};
    return E_OK;
}

int32_t *edt__ffilter_search_rec(int edt_num, int page)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr)
        return nullptr;
    if (page >= 0 && page == edt->search[1][EDT_SEARCH_PAGE])
        return edt->search[1];
    return edt->search[0];
}

/* edt__ffilter_search_open
 *     Shows the Search popup, a dialog of the Features Filter popup made at
 *     the first opening. */
int edt__ffilter_search_open(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->page < 0 || edt->ffilter_page < 0)
        return E_OK;
    int32_t *rec = edt->search[0];
    if (rec[EDT_SEARCH_PAGE] < 0) {
        build();
        gui_page_struc page{};
        page.bg = 328068;
        page.close_cb = edt__ffilter_search_close;
        int pd = -1;
        GEN_RAISE(gui__page_create_dialog(gen__nls_nlst("Search Popup"), 0, edt->ffilter_page, nullptr, 150, -500, 0,
                                          0, 1, &page, elems, &pd, nullptr, nullptr, 0));
        GEN_RAISE(gui__page_set_data(pd, edt_num));
        const int on = 0;
        GEN_RAISE(gui__page_set_options(pd, "zoom", &on, rec[EDT_SEARCH_AUTO_ZOOM] ? 1 : 0));
        rec[EDT_SEARCH_PAGE] = pd;
    }
    GEN_RAISE(edt__ffilter_search_update(edt_num));
    GEN_RAISE(gui__page_show(rec[EDT_SEARCH_PAGE]));
    return E_OK;
}

/* edt__ffilter_search_update
 *     The layer label in the layer's colour (the work layer when displayed,
 *     else the first displayed layer, when the search layer is not shown),
 *     "sel_form" sensitive for an allowed layer, and the index. */
int edt__ffilter_search_update(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    int32_t *rec = edt->search[0];
    const int pd = rec[EDT_SEARCH_PAGE];
    if (pd < 0)
        return E_OK;
    int lyrid = rec[EDT_SEARCH_LYR];
    int slot = -1;
    if (lyrid != NULL_DID && VALID_ID(lyrid))
        GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, lyrid, &slot));
    if (lyrid == NULL_DID || slot < 0)
        GEN_RAISE(edt__lyr_first_disp(edt_num, 1, -1, &lyrid));
    char label[100];
    const char *word = gen__nls_nlst("Search layer : ");
    GEN_CHECK(std::strlen(word) < sizeof(label));
    std::snprintf(label, sizeof(label), "%s", word);
    int rrggbb = EDT_FFILTER_BG_USUAL;
    if (lyrid != NULL_DID) {
        char name[LEN_NAME + 1] = "";
        GEN_RAISE(lyr_name(lyrid, name));
        char text[sizeof(label) + LEN_NAME + 1];
        std::snprintf(text, sizeof(text), "%s%s", label, name);
        GEN_RAISE(lyr_colour(edt, lyrid, &rrggbb));
        const gui_page_res_struc res[2] = {{"text", (intptr_t)text}, {}};
        GEN_RAISE(gui__page_set_values(pd, "layer", 1, nullptr, res, 1));
    } else {
        const gui_page_res_struc res[2] = {{"text", (intptr_t)label}, {}};
        GEN_RAISE(gui__page_set_values(pd, "layer", 1, nullptr, res, 1));
    }
    GEN_RAISE(gui__page_set_bg_color(pd, "layer", rrggbb));
    if (lyrid != rec[EDT_SEARCH_LYR])
        rec[EDT_SEARCH_CUR] = -1;
    rec[EDT_SEARCH_LYR] = lyrid;
    int allowed = 0;
    if (lyrid != NULL_DID)
        GEN_RAISE(edt__lyr_allowed(edt_num, lyrid, &allowed));
    GEN_RAISE(gui__page_set_sensitivity(pd, "sel_form", allowed ? 1 : 0));
    GEN_RAISE(edt__ffilter_search_index_show(edt_num, pd));
    return E_OK;
}

/* edt__ffilter_search_index_show
 *     The "index" field of the page's record: the index counted from 1, or
 *     empty when the search stands nowhere. */
int edt__ffilter_search_index_show(int edt_num, int page)
{
    int32_t *rec = edt__ffilter_search_rec(edt_num, page);
    GEN_ASSERT(L_PTR (rec), ARG);
    if (rec[EDT_SEARCH_PAGE] < 0)
        return E_OK;
    char text[32] = "";
    if (rec[EDT_SEARCH_CUR] >= 0)
        std::snprintf(text, sizeof(text), "%d", rec[EDT_SEARCH_CUR] + 1);
    GEN_RAISE(gui__page_set_text(rec[EDT_SEARCH_PAGE], "index", text));
    return E_OK;
}

/* edt__ffilter_search_layer_pb
 *     The Displayed Layers menu at the "layer" button; with no layer shown
 *     the bell rings. */
int edt__ffilter_search_layer_pb(int pd, const char *name, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    void *outer = nullptr, *inner = nullptr;
    GEN_RAISE(gui__page_get_widget(pd, name ? name : "layer", &outer, &inner));
    int shown = 0;
    GEN_RAISE(edt__glyrs_disp_popup(edt_num, inner ? inner : outer, "Displayed Layers",
                                    L_PTR(resp) && resp->event ? (const int *)resp->event : nullptr, nullptr,
                                    edt__ffilter_search_layer_cb, &shown));
    if (!shown)
        GEN_RAISE(bell());
    return E_OK;
}

/* edt__ffilter_search_layer_cb
 *     The chosen layer becomes the search layer (a new one starts at no
 *     index). */
int edt__ffilter_search_layer_cb(int edt_num, int lyrid)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && lyrid != NULL_DID, ARG);
    int32_t *rec = edt->search[0];
    if (lyrid != rec[EDT_SEARCH_LYR])
        rec[EDT_SEARCH_CUR] = -1;
    rec[EDT_SEARCH_LYR] = lyrid;
    GEN_RAISE(edt__ffilter_search_update(edt_num));
    return E_OK;
}

/* edt__ffilter_search_step
 *     From the current index, forward or backward, to the next feature that
 *     passes "popup"; with act the feature the search stood on is selected
 *     or unselected first. The bell rings when the search does not move. */
int edt__ffilter_search_step(int page, int act, int select, int backward)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(page, &edt_num));
    int32_t *rec = edt__ffilter_search_rec(edt_num, page);
    const int lyrid = rec[EDT_SEARCH_LYR];
    if (lyrid == NULL_DID)
        return bell();
    int32_t lyr_comp = 0, edaid = NULL_DID;
    dml_data_arg props[2] = {DML_ARG("lyr_comp", &lyr_comp), DML_ARG("edaid", &edaid)};
    GEN_RAISE(dml__data_get(lyrid, props, 2));
    if (lyr_comp != 0) {
        GEN_RAISE(edt__efilter_comp_search(page, act, select, backward));
        return E_OK;
    }
    int g = rec[EDT_SEARCH_CUR];
    int t = backward ? (g - 1 < 0 ? 0 : g - 1) : g + 1;
    GEN_RAISE(edt__db_lyr_read(edt_num, lyrid));
    f_filter filter;
    GEN_RAISE(edt__ffilter_area_filter(edt_num, EDT_FFILTER_POPUP, &filter, lyrid, nullptr));
    int found = 0;
    dml_f_struc f = {};
    int cur = t;
    int status = edt__ffilter_cpr2_pass(edt_num, lyrid, &filter, [&] {
        return dml__f_filter_next(lyrid, backward, &filter, nullptr, &cur, nullptr, &found, &f);
    });
    dml__f_filter_free(&filter);
    GEN_RAISE(status);
    if (found) {
        rec[EDT_SEARCH_CUR] = f.ind;
        t = f.ind;
        dml__f_arr_free(&f, 1);
    } else {
        t = g;
    }
    int exists = 0;
    if (g >= 0)
        GEN_RAISE(dml__f_exists(lyrid, g, &exists));
    if (!exists)
        g = -1;
    if (g < 0)
        act = 0;
    if (t < 0 && !act)
        return bell();
    GEN_RAISE(edt__ffilter_search_goto(edt_num, rec[EDT_SEARCH_AUTO_ZOOM], lyrid, g, t, t >= 0, act, select));
    GEN_RAISE(edt__ffilter_search_index_show(edt_num, page));
    if (t == g)
        GEN_RAISE(bell());
    return E_OK;
}

/* edt__ffilter_search_select
 *     "Select" and "Unselect": the feature the search stands on. */
int edt__ffilter_search_select(int page, int select)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(page, &edt_num));
    const int32_t *rec = edt__ffilter_search_rec(edt_num, page);
    if (rec[EDT_SEARCH_LYR] == NULL_DID || rec[EDT_SEARCH_CUR] < 0)
        return bell();
    GEN_RAISE(edt__ffilter_cmd_sel_layer_feat(edt_num, rec[EDT_SEARCH_LYR], rec[EDT_SEARCH_CUR], select));
    return E_OK;
}

/* edt__ffilter_search_comp_check
 *     A component layer of the editor's step whose side holds fewer than n
 *     components: 139019. */
int edt__ffilter_search_comp_check(int edt_num, int lyrid, int n)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    GEN_ASSERT(L_PTR (edt__eda_page(edt_num)), ARG);
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    for (int side = 0; side < 2; side++) {
        int ok = 0;
        GEN_RAISE(dml__eda_is_side_comp_lyr(edaid, side, lyrid, &ok));
        if (!ok)
            continue;
        int num = 0;
        GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, 0, 1, &num));
        if (num < n) {
            GEN_TRACE();
            return EDT_FSEARCH_STATUS_COMP;
        }
        return E_OK;
    }
    return E_OK;
}

/* edt__ffilter_search_index_cb
 *     A typed index n (from 1): the search pans to feature n - 1, or to the
 *     first feature after it, the last one at most; on a component layer to
 *     component n - 1. A text that is no number above 0 rings the bell. */
int edt__ffilter_search_index_cb(int page, const char *text)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(page, &edt_num));
    int32_t *rec = edt__ffilter_search_rec(edt_num, page);
    const int lyrid = rec[EDT_SEARCH_LYR];
    int n = 0;
    char extra = 0;
    if (lyrid == NULL_DID || !L_PTR(text) || std::sscanf(text, "%d%c", &n, &extra) != 1 || n <= 0) {
        GEN_RAISE(bell());
        GEN_RAISE(edt__ffilter_search_index_show(edt_num, page));
        return E_OK;
    }
    GEN_RAISE(edt__db_lyr_read(edt_num, lyrid));
    int last = -1;
    GEN_RAISE(dml__f_last_ind(lyrid, &last));
    if (last == -1) {
        GEN_RAISE(edt__ffilter_search_index_show(edt_num, page));
        return E_OK;
    }
    GEN_RAISE(edt__ffilter_search_comp_check(edt_num, lyrid, n));
    int lyr_comp = 0;
    GEN_RAISE(edt__ffilter_is_comp_lyr(lyrid, &lyr_comp));
    if (lyr_comp) {
        rec[EDT_SEARCH_CUR] = n - 1;
        GEN_RAISE(edt__ffilter_cmd_pan_feat(edt_num, rec[EDT_SEARCH_AUTO_ZOOM], lyrid, n - 1));
    } else {
        const int k = n - 1 > last ? last : n - 1;
        rec[EDT_SEARCH_CUR] = k;
        int cur = k;
        dml_f_struc f = {};
        if (!dml__f_next(lyrid, 0, &cur, nullptr, &f, __FILE__, __LINE__)) {
            GEN_RAISE(edt__ffilter_search_index_show(edt_num, page));
            gen__log_report("INTERNAL", "(status) at %s %d\n", __FILE__, __LINE__);
            return ARG;
        }
        const int ind = f.ind;
        dml__f_arr_free(&f, 1);
        rec[EDT_SEARCH_CUR] = ind;
        GEN_RAISE(edt__ffilter_cmd_pan_feat(edt_num, rec[EDT_SEARCH_AUTO_ZOOM], lyrid, ind));
    }
    GEN_RAISE(edt__ffilter_search_index_show(edt_num, page));
    return E_OK;
}

/* edt__ffilter_search_zoom_cb
 *     "Auto Zoom" set: a step zooms to the feature; cleared: it only pans. */
int edt__ffilter_search_zoom_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    GEN_ASSERT(L_PTR (resp), ARG);
    int32_t *rec = edt__ffilter_search_rec(edt_num, pd);
    int on = 0;
    for (int i = 0; i < resp->r.opt.num && i < MAX_OPT_W; i++)
        on |= resp->r.opt.opts[i] == 0;
    rec[EDT_SEARCH_AUTO_ZOOM] = on ? 1 : 0;
    return E_OK;
}

int edt__ffilter_search_close(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* edt__ffilter_search_goto
 *     With act, the feature at the old index is selected or unselected;
 *     with pan, the view goes to the new index. */
int edt__ffilter_search_goto(int edt_num, int auto_zoom, int lyrid, int old_ind, int new_ind, int pan, int act,
                             int select)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(lyr_name(lyrid, name));
    if (act && old_ind >= 0)
        GEN_RAISE(edt__ffilter_cmd_sel_layer_feat(edt_num, lyrid, old_ind, select));
    if (pan)
        GEN_RAISE(edt__ffilter_cmd_pan_feat(edt_num, auto_zoom, lyrid, new_ind));
    return E_OK;
}

/* edt__ffilter_cmd_sel_layer_feat
 *     Runs "sel_layer_feat" on the feature (counted from 1 in the command);
 *     a selection goes on to the feature measurement. */
int edt__ffilter_cmd_sel_layer_feat(int edt_num, int lyrid, int index, int select)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && index >= 0, EDT_FSEARCH_STATUS_SEL);
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), EDT_FSEARCH_STATUS_SEL);
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(lyr_name(lyrid, name));
    GEN_RAISE(win->set_args(edt_num, "sel_layer_feat", 3, "layer", EDT_ARG_TEXT, name, "index", EDT_ARG_INT,
                            index + 1, "operation", EDT_ARG_OPTION, select ? 0 : 1));
    GEN_RAISE(win->exec(edt_num, "sel_layer_feat"));
    if (select)
        GEN_RAISE(edt__ffilter_measure_pick(edt_num, lyrid, index));
    return E_OK;
}

/* edt__ffilter_cmd_pan_feat
 *     Runs "pan_feat" on the feature, zooming to it with auto_zoom. */
int edt__ffilter_cmd_pan_feat(int edt_num, int auto_zoom, int lyrid, int index)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && index >= 0, ARG);
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), ARG);
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(lyr_name(lyrid, name));
    GEN_RAISE(win->set_args(edt_num, "pan_feat", 3, "layer", EDT_ARG_TEXT, name, "index", EDT_ARG_INT, index + 1,
                            "auto_zoom", EDT_ARG_OPTION, auto_zoom == 1 ? 0 : 1));
    GEN_RAISE(win->exec(edt_num, "pan_feat"));
    return E_OK;
}

/* edt__ffilter_measure_pick
 *     In the feature-to-feature measurement (mode 1) a feature selected by
 *     index is highlighted and becomes the first end, or with the first end
 *     pending the second: the gauge of the two gives the measured line and
 *     its text. */
int edt__ffilter_measure_pick(int edt_num, int lyrid, int index)
{
    edt_measure_struc *m = edt__gdi_measure_rec(edt_num);
    GEN_ASSERT(L_PTR (m), ARG);
    if (m->mode != 1)
        return E_OK;
    dml_f_struc f = {};
    GEN_RAISE(dml__f_get(lyrid, index, &f, __FILE__, __LINE__));
    int status = edt__gdisp_highlight_feat(edt_num, &f, EDT_TAG_PICK, 1);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    int comp = 0;
    GEN_RAISE(edt__ffilter_is_comp_lyr(lyrid, &comp));
    const int number = comp ? m->last_picked : index;
    measure_ends &e = ends[edt_num];
    if (m->phase == 0) {
        e.lyr[0] = lyrid;
        e.num[0] = number;
        m->phase = 1;
        m->mode_of_prev_selection = 1;
        GEN_RAISE(edt__gdi_prompt(edt_num));
        return E_OK;
    }
    e.lyr[1] = lyrid;
    e.num[1] = number;
    mat_point_struc p1 = {0, 0}, p2 = {0, 0};
    GEN_RAISE(dml__fcg_gage_f_to_f(e.lyr[0], e.num[0], e.lyr[1], e.num[1], &p1, &p2));
    /* the measured line, two pixels of the main area wide, highlighted with the picks
     * but under no tag: it is no feature of a layer, so it has no source index */
    int width = 0;
    GEN_RAISE(edt__gdisp_pixels_to_world(edt__data_rec(edt_num)->main_da[0].gd, 2, &width));
    dml_f_struc line{};
    F_SET_TYPE(&line, DML_F_TYPE_LINE);
    F_SET_SYM_TYPE(&line, DML_F_SYM_ROUND);
    line.sym = width;
    line.ind = -1;
    line.f.line = {p1.x, p1.y, p2.x, p2.y};
    GEN_RAISE(edt__gdisp_highlight_feat(edt_num, &line, EDT_TAG_NONE, 1));
    GEN_RAISE(edt__mess_measure_show(edt_num, p1.x, p1.y, p2.x, p2.y, 0, 1, 1));
    GEN_RAISE(edt__gdi_prompt(edt_num));
    m->phase = 0;
    m->mode_of_prev_selection = 0;
    return E_OK;
}
