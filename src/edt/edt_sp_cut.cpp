/* edt_sp_cut.cpp
 *     The sub-panel cut analysis: per layer, whether every repeat of every
 *     step-and-repeat definition holds the same features as the marked
 *     one-up, which features the repeats reproduce and which are extra; and
 *     the result lists of the Preview and Review popups. */
#include "edt.h"
#include "gui.h"

#include <cstdio>
#include <cstring>
#include <vector>

/* Comparison tolerance of a repeat's feature against the one-up's. */
#define EDT_SP_CMP_TOL 10170
/* Longest "No match" text of a result row. */
#define EDT_SP_NO_MATCH_LEN 149

/* Feature comparisons made by repeat matching since the program started. */
static long long sp_compares = 0;

long long edt__sp_cut_compares(void)
{
    return sp_compares;
}

static edt_struc *edt_sp_cut_rec(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    return L_PTR(edt) && edt->stpid != -1 ? edt : nullptr;
}

/* The profile polygon with the margin under the transform (none: as it
 * lies) as a contour; 146010 without profile, 146011 without polygon. */
static int edt_sp_area(const edt_sp_struc *sp, const mat_trans_struc *trans, mat_cont_struc **cont_p)
{
    *cont_p = nullptr;
    if (sp->num_shape <= 0)
        return EDT_SP_STATUS_NO_PRF;
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(edt__sp_profile_poly(sp->shapes, sp->num_shape, sp->prf_margin, trans, &poly));
    if (!L_PTR(poly))
        return EDT_SP_STATUS_NO_POLY;
    int status = mat__cont_poly_to_cont(poly, 1, cont_p);
    mat__poly_free(poly);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__sp_area_cont
 *     The contour of the profile grown by the margin, under the transform
 *     (none: as it lies on the panel). The caller frees it. Returns 0, 146010
 *     without profile, 146011 without polygon. */
int edt__sp_area_cont(int edt_num, const mat_trans_struc *trans, mat_cont_struc **cont_p)
{
    edt_struc *edt = edt_sp_cut_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (cont_p), EDT_SP_STATUS_ARG);
    int status = edt_sp_area(&edt->g.sp, trans, cont_p);
    if (status == EDT_SP_STATUS_NO_PRF || status == EDT_SP_STATUS_NO_POLY)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* edt__sp_cut_repeat
 *     Matches one repeat: every feature of the one-up layer o_lyrid must find
 *     its own equal feature (within 10,170 units, after the repeat's reverse
 *     transform) among the layer's features inside the repeat's area. On a
 *     match *ok_p is 1, *matched holds the taken features and *extra the
 *     others inside the area; otherwise both are empty. The caller frees
 *     both lists. */
int edt__sp_cut_repeat(int edt_num, int o_lyrid, int lyrid, int line, int ix, int iy, ind_str *matched,
                       ind_str *extra, int *ok_p)
{
    edt_struc *edt = edt_sp_cut_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && IS_LYR (o_lyrid) && IS_LYR (lyrid) && L_PTR (matched) && L_PTR (extra) &&
                   L_PTR (ok_p),
               EDT_SP_STATUS_ARG);
    *ok_p = 0;
    dml__f_ind_str_init(matched);
    dml__f_ind_str_init(extra);
    int n = 0;
    GEN_RAISE(dml__f_num_f(o_lyrid, &n));
    mat_trans_struc t, t_back;
    GEN_RAISE(edt__sp_repeat_trans(edt_num, line, ix, iy, &t));
    GEN_RAISE(mat__trans_inverse(&t, &t_back));
    mat_cont_struc *area = nullptr;
    int status = edt_sp_area(&edt->g.sp, &t, &area);
    if (status == EDT_SP_STATUS_NO_PRF || status == EDT_SP_STATUS_NO_POLY)
        return status;
    GEN_RAISE(status);
    ind_str k;
    status = edt__sp_feats_inside(lyrid, area, &k);
    mat__cont_free(area);
    GEN_RAISE(status);
    if (k.num_ind < n) {
        dml__f_ind_str_free(&k);
        return E_OK;
    }
    if (k.num_ind == 0) {
        dml__f_ind_str_free(&k);
        *ok_p = 1;
        return E_OK;
    }
    std::vector<uint8_t> taken((size_t)k.num_ind, 0);
    int s = 0, cnum = 0, o_ind = -1;
    bool all_found = true;
    while (status == E_OK && all_found && dml__f_next_ind(o_lyrid, 0, &cnum, nullptr, &o_ind)) {
        const dml_f_struc *o = DML_LYR_F(dml_table[o_lyrid].ptr.lyr) + o_ind;
        int found = -1;
        for (int step = 0; step < k.num_ind && found < 0 && status == E_OK; step++) {
            int pos = (s + step) % k.num_ind;
            if (taken[(size_t)pos])
                continue;
            dml_f_struc f;
            std::memset(&f, 0, sizeof(f));
            status = dml__f_get(lyrid, k.ind[pos], &f, __FILE__, __LINE__);
            if (status != E_OK)
                break;
            int equal = 0;
            status = dml__f_transform(&f, &t_back);
            if (status == E_OK)
                status = dml__f_compare(o, &f, EDT_SP_CMP_TOL, &equal);
            sp_compares++;
            dml__f_arr_free(&f, 1);
            if (status == E_OK && equal)
                found = pos;
        }
        if (found < 0) {
            all_found = false;
            break;
        }
        taken[(size_t)found] = 1;
        s = found + 1 == k.num_ind ? 0 : found + 1;
    }
    for (int pos = 0; status == E_OK && all_found && pos < k.num_ind; pos++)
        status = dml__f_ind_str_add(taken[(size_t)pos] ? matched : extra, k.ind[pos]);
    dml__f_ind_str_free(&k);
    if (status != E_OK || !all_found) {
        dml__f_ind_str_free(matched);
        dml__f_ind_str_free(extra);
        GEN_RAISE(status);
        return E_OK;
    }
    *ok_p = 1;
    return E_OK;
}

/* Merges a list into an accumulated sorted list without duplicates. */
static int edt_sp_union_into(ind_str *acc, const ind_str *add)
{
    ind_str out;
    dml__f_ind_str_init(&out);
    GEN_RAISE(dml__f_ind_str_union(acc, add, &out));
    dml__f_ind_str_free(acc);
    *acc = out;
    return E_OK;
}

/* edt__sp_cut_lyr
 *     Analyses one layer against every repeat of every definition. Complete:
 *     *complete_p 1, *ind the features the repeats reproduce and *ind_add the
 *     extra ones inside the repeat areas (sorted, no duplicates); otherwise 0
 *     and both empty. The caller frees both lists. */
int edt__sp_cut_lyr(int edt_num, int lyrid, ind_str *ind, ind_str *ind_add, uint8_t *complete_p)
{
    edt_struc *edt = edt_sp_cut_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && IS_LYR (lyrid) && L_PTR (ind) && L_PTR (ind_add) && L_PTR (complete_p),
               EDT_SP_STATUS_ARG);
    *complete_p = 0;
    dml__f_ind_str_init(ind);
    dml__f_ind_str_init(ind_add);
    edt_sp_struc *sp = &edt->g.sp;
    mat_cont_struc *area = nullptr;
    int status = edt_sp_area(sp, nullptr, &area);
    if (status == EDT_SP_STATUS_NO_PRF || status == EDT_SP_STATUS_NO_POLY)
        return status;
    GEN_RAISE(status);
    int o_lyrid = NULL_DID;
    status = edt__sp_tmp_lyr_inside(lyrid, area, &o_lyrid);
    mat__cont_free(area);
    GEN_RAISE(status);
    bool matched_all = true;
    for (int line = 0; status == E_OK && matched_all && line < sp->num_s; line++)
        for (int ix = 0; status == E_OK && matched_all && ix < sp->s[line].nx; ix++)
            for (int iy = 0; status == E_OK && matched_all && iy < sp->s[line].ny; iy++) {
                ind_str m, x;
                int ok = 0;
                status = edt__sp_cut_repeat(edt_num, o_lyrid, lyrid, line, ix, iy, &m, &x, &ok);
                if (status != E_OK)
                    break;
                if (!ok) {
                    matched_all = false;
                    break;
                }
                status = edt_sp_union_into(ind, &m);
                if (status == E_OK)
                    status = edt_sp_union_into(ind_add, &x);
                dml__f_ind_str_free(&m);
                dml__f_ind_str_free(&x);
            }
    dml__data_delete(o_lyrid);
    if (status != E_OK || !matched_all) {
        dml__f_ind_str_free(ind);
        dml__f_ind_str_free(ind_add);
        GEN_RAISE(status);
        return E_OK;
    }
    *complete_p = 1;
    return E_OK;
}

/* edt__sp_cut_analyse
 *     The cut records of the action's layers (0 All, 1 Affected), in layer
 *     order, inside the progress "Cutting Step & Repeat data ...". Fills
 *     *cut_p (free with edt__sp_cut_free) and *num_cut_p. Returns 0, 146013
 *     without definitions, 146020 on cancel, or a callee's status; on any
 *     failure no records are handed out. */
int edt__sp_cut_analyse(int edt_num, int action, edt_sp_cut_struc **cut_p, int *num_cut_p)
{
    edt_struc *edt = edt_sp_cut_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (cut_p) && L_PTR (num_cut_p), EDT_SP_STATUS_ARG);
    *cut_p = nullptr;
    *num_cut_p = 0;
    if (edt->g.sp.num_s == 0)
        return EDT_SP_STATUS_NO_SR;
    edt_sp_ids_struc ids = {nullptr, 0};
    GEN_RAISE(edt__sp_lyr_ids(edt_num, action, &ids));
    if (ids.num_ids == 0) {
        edt__sp_ids_free(&ids);
        return E_OK;
    }
    edt_sp_cut_struc *cut = (edt_sp_cut_struc *)GEN_CALLOC((size_t)ids.num_ids, sizeof(edt_sp_cut_struc));
    if (!L_PTR(cut))
        edt__sp_ids_free(&ids);
    GEN_ASSERT(L_PTR (cut), EDT_SP_STATUS_ARG);
    int num = ids.num_ids;
    gen__com_progress_show(1);
    const char *frame = GEN_NLS_KEY("Cutting Step & Repeat data ...");
    int stop = 0;
    progress_open_frame(frame, num, __FILE__, __LINE__, &stop);
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++) {
        progress_step_open(frame, 1, 0, __FILE__, __LINE__, &stop);
        status = edt__sp_cut_lyr(edt_num, ids.ids[i], &cut[i].ind, &cut[i].ind_add, &cut[i].complete);
        cut[i].lyrid = ids.ids[i];
        stop = 0;
        progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
        if (status == E_OK && stop)
            status = EDT_SP_STATUS_CANCEL;
    }
    int ignored = 0;
    progress_frame_close(frame, __FILE__, __LINE__, &ignored);
    edt__sp_ids_free(&ids);
    if (status != E_OK) {
        edt__sp_cut_free(&cut, &num);
        if (status == EDT_SP_STATUS_CANCEL)
            return status;
        GEN_RAISE(status);
    }
    *cut_p = cut;
    *num_cut_p = num;
    return E_OK;
}

/* edt__sp_cut_row_text
 *     The row of a result list for one cut record: the layer's name and
 *     "No match", or "Match " / "Match+" (extra features) with the number of
 *     matched features, as "%-18s %s". */
int edt__sp_cut_row_text(const edt_sp_cut_struc *cut, char *text, int text_len)
{
    GEN_ASSERT(L_PTR (cut) && L_PTR (text) && text_len > 0 && IS_LYR (cut->lyrid), EDT_SP_STATUS_ARG);
    char state[EDT_SP_NO_MATCH_LEN + 64];
    if (!cut->complete) {
        const char *no = gen__nls_nlst(GEN_NLS_KEY("No match"));
        if (!GEN_CHECK(std::strlen(no) <= EDT_SP_NO_MATCH_LEN))
            std::snprintf(state, EDT_SP_NO_MATCH_LEN + 1, "%s", no);
        else
            std::snprintf(state, sizeof(state), "%s", no);
    } else {
        const char *word = cut->ind_add.num_ind > 0 ? gen__nls_nlst(GEN_NLS_KEY("Match+"))
                                                    : gen__nls_nlst(GEN_NLS_KEY("Match "));
        std::snprintf(state, sizeof(state), gen__nls_nlst(GEN_NLS_KEY("%s, Num=%d")), word, cut->ind.num_ind);
    }
    std::snprintf(text, (size_t)text_len, "%-18s %s", dml_table[cut->lyrid].name, state);
    return E_OK;
}

/* ---- The step-and-repeat Preview Popup and the Review Popup ---- */

namespace {

int sr_list_cb(int pd, const char *name, gui_page_resp_struc *resp);
int sr_button_cb(int pd, const char *name, gui_page_resp_struc *resp);
int review_list_cb(int pd, const char *name, gui_page_resp_struc *resp);
gui_page_list_struc sr_list_ext = {10, 0, nullptr, 1, nullptr};
gui_page_list_struc review_list_ext = {10, 0, nullptr, 1, nullptr};
gui_page_e_struc sr_btns[5], sr_elems[4], review_btns[2], review_elems[4];
gui_page_struc sr_desc{}, review_desc{};
bool popups_built = false;

void popups_build()
{
    if (popups_built)
        return;
    popups_built = true;
    auto el = [](unsigned type, const char *name, const char *font, const char *text, short row, gui_page_cb cb,
                 const void *ext) { return edt__gdi_page_element(type, name, font, text, row, cb, ext); };
    sr_btns[0] = el(GUI_PAGE_E_BUTTON, "match", "cbr12", "  Highlight Match  ", 0, sr_button_cb, nullptr);
    sr_btns[1] = el(GUI_PAGE_E_BUTTON, "plus", "cbr12", "Highlight +", 0, sr_button_cb, nullptr);
    sr_btns[2] = el(GUI_PAGE_E_BUTTON, "clear", "cbr12", "Clear", 1, sr_button_cb, nullptr);
    sr_btns[3] = el(GUI_PAGE_E_BUTTON, "close", "cbr12", "Close", 1, sr_button_cb, nullptr);
    sr_btns[4] = gui_page_e_struc{};
    sr_elems[0] = el(GUI_PAGE_E_LABELS, "title", "tbr14", "Step & Repeat Preview Popup", 0, nullptr, nullptr);
    sr_elems[1] = el(GUI_PAGE_E_LIST, "list", "cbr12", nullptr, 0, sr_list_cb, &sr_list_ext);
    sr_elems[2] = el(GUI_PAGE_E_FORM, "btn_form", nullptr, nullptr, 0, nullptr, sr_btns);
    sr_elems[3] = gui_page_e_struc{};
    sr_desc.close_cb = sr_button_cb;
    review_btns[0] = el(GUI_PAGE_E_BUTTON, "close", "cbr12", "Close", 0, sr_button_cb, nullptr);
    review_btns[1] = gui_page_e_struc{};
    review_elems[0] = el(GUI_PAGE_E_LABELS, "title", "tbr14", "Main Review Popup", 0, nullptr, nullptr);
    review_elems[1] = el(GUI_PAGE_E_LIST, "list", "cbr12", nullptr, 0, review_list_cb, &review_list_ext);
    review_elems[2] = el(GUI_PAGE_E_FORM, "btn_form", nullptr, nullptr, 0, nullptr, review_btns);
    review_elems[3] = gui_page_e_struc{};
    review_desc.close_cb = sr_button_cb;
}

/* The layer of the list's single chosen row, -1 when not exactly one. */
int chosen_lyr(int pd, int *lyrid_p)
{
    *lyrid_p = -1;
    void *w = nullptr;
    GEN_RAISE(gui__page_get_list_widget(pd, "list", &w));
    int count = 0, *positions = nullptr;
    GEN_RAISE(gui__qt_list_get_selected(w, &count, &positions, nullptr));
    if (count != 1 || !positions)
        return E_OK;
    int *udata = nullptr, num = 0;
    GEN_RAISE(gui__page_list_get_udata(pd, "list", &udata, &num));
    if (positions[0] >= 1 && positions[0] <= num)
        *lyrid_p = udata[positions[0] - 1];
    GEN_FREE(udata);
    return E_OK;
}

int sr_list_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    GEN_ASSERT(L_PTR(edt_sp_cut_rec(edt_num)) && L_PTR(resp), EDT_SP_STATUS_ARG);
    if (resp->type != GUI_PAGE_E_LIST || resp->r.list.num < 1 || !resp->r.list.data)
        return E_OK;
    GEN_RAISE(edt__glyrs_cmd_display_layer(edt_num, resp->r.list.data[0], 1, 0));
    return E_OK;
}

int review_list_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_struc *edt = edt_sp_cut_rec(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(resp), EDT_SP_STATUS_ARG);
    if (resp->type != GUI_PAGE_E_LIST || resp->r.list.num < 1 || !resp->r.list.data)
        return E_OK;
    const int lyrid = resp->r.list.data[0];
    GEN_ASSERT(IS_LYR(lyrid), EDT_SP_STATUS_ARG);
    char flat[LEN_NAME + 1];
    std::snprintf(flat, sizeof(flat), "%s.sub.flat", dml_table[lyrid].name);
    int32_t exists = 0;
    int flat_id = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, flat, edt->stpid, 0, &exists, &flat_id));
    GEN_RAISE(edt__glyrs_cmd_display_layer(edt_num, lyrid, 1, 0));
    if (exists)
        GEN_RAISE(edt__glyrs_cmd_display_layer(edt_num, flat_id, 1, 1));
    return E_OK;
}

int sr_button_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    GEN_ASSERT(L_PTR(edt_sp_cut_rec(edt_num)), EDT_SP_STATUS_ARG);
    if (name && (std::strcmp(name, "match") == 0 || std::strcmp(name, "plus") == 0)) {
        int lyrid = -1;
        GEN_RAISE(chosen_lyr(pd, &lyrid));
        GEN_RAISE(edt__sp_sr_preview_highlight(edt_num, lyrid, std::strcmp(name, "plus") == 0));
    } else if (name && std::strcmp(name, "clear") == 0) {
        GEN_RAISE(edt__gdisp_highlight_clear(edt_num, -1, 0));
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
    } else {
        GEN_RAISE(gui__page_hide(pd));
    }
    return E_OK;
}

/* Fills a result list from the cut records and shows the dialog. */
int fill_and_show(int pd, const edt_sp_struc *sp)
{
    GEN_RAISE(gui__page_list_clear(pd, "list"));
    for (int i = 0; i < sp->num_cut; i++) {
        char row[LEN_NAME + EDT_SP_NO_MATCH_LEN + 64];
        GEN_RAISE(edt__sp_cut_row_text(&sp->cut[i], row, (int)sizeof(row)));
        GEN_RAISE(gui__page_list_add(pd, "list", row, sp->cut[i].lyrid));
    }
    GEN_RAISE(gui__page_show(pd));
    return E_OK;
}

} // namespace

/* edt__sp_sr_preview_highlight
 *     Highlight Match (which 0: the matched features) or Highlight + (1: the
 *     extra ones) of the chosen row's layer (-1: no single row chosen).
 * Returns 0, 146014 without a chosen row, 146015 for a layer without a
 * complete match, 146016 for an empty list, 146001 for a layer without a
 * cut record. */
int edt__sp_sr_preview_highlight(int edt_num, int lyrid, int which)
{
    edt_struc *edt = edt_sp_cut_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_SP_STATUS_ARG);
    if (lyrid == -1)
        return EDT_SP_STATUS_NO_ROW;
    const edt_sp_struc *sp = &edt->g.sp;
    int serial = -1;
    for (int i = 0; i < sp->num_cut && serial == -1; i++)
        if (sp->cut[i].lyrid == lyrid)
            serial = i;
    GEN_ASSERT(serial != -1, EDT_SP_STATUS_ARG);
    const edt_sp_cut_struc *cut = &sp->cut[serial];
    if (!cut->complete)
        return EDT_SP_STATUS_INCOMPLETE;
    const ind_str *list = which ? &cut->ind_add : &cut->ind;
    if (list->num_ind == 0)
        return EDT_SP_STATUS_NO_HL;
    GEN_RAISE(edt__gdisp_highlight_clear(edt_num, -1, 0));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    int cnum = 0;
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    int status = E_OK;
    while (status == E_OK && dml__f_next(lyrid, DML_F_FIND_LIST, &cnum, list, &f, __FILE__, __LINE__)) {
        status = edt__gdisp_highlight_feat(edt_num, &f, -1, 0);
        dml__f_arr_free(&f, 1);
        std::memset(&f, 0, sizeof(f));
    }
    GEN_RAISE(status);
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* edt__sp_sr_preview_open
 *     The step-and-repeat "Preview Popup" with one row per cut record. */
int edt__sp_sr_preview_open(int edt_num)
{
    edt_struc *edt = edt_sp_cut_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_SP_STATUS_ARG);
    edt_sp_struc *sp = &edt->g.sp;
    if (sp->sr_preview_page < 0) {
        popups_build();
        int pd = -1;
        GEN_RAISE(gui__page_create_dialog("Preview Popup", 0, sp->page_num, "sr_preview", 0, 0, 0, 0, 1, &sr_desc,
                                          sr_elems, &pd, nullptr, nullptr, 0));
        sp->sr_preview_page = pd;
        GEN_RAISE(gui__page_set_data(pd, edt_num));
    }
    GEN_RAISE(fill_and_show(sp->sr_preview_page, sp));
    return E_OK;
}

/* edt__sp_sr_preview
 *     The Preview button of the Step & Repeat section: the analysis with the
 *     popup's action; on success its records replace the old ones and the
 *     Preview Popup shows them. A failed analysis keeps the old records. */
int edt__sp_sr_preview(int edt_num)
{
    edt_struc *edt = edt_sp_cut_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_SP_STATUS_ARG);
    edt_sp_cut_struc *cut = nullptr;
    int num_cut = 0;
    int status = edt__sp_cut_analyse(edt_num, edt->g.sp.action, &cut, &num_cut);
    if (status == EDT_SP_STATUS_CANCEL || status == EDT_SP_STATUS_NO_SR)
        return status;
    GEN_RAISE(status);
    GEN_RAISE(edt__sp_cut_free(&edt->g.sp.cut, &edt->g.sp.num_cut));
    edt->g.sp.cut = cut;
    edt->g.sp.num_cut = num_cut;
    GEN_RAISE(edt__sp_sr_preview_open(edt_num));
    return E_OK;
}

/* edt__sp_review_open
 *     The "Review Popup": the current cut records (after a run, the run's). */
int edt__sp_review_open(int edt_num)
{
    edt_struc *edt = edt_sp_cut_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_SP_STATUS_ARG);
    edt_sp_struc *sp = &edt->g.sp;
    if (sp->review_page < 0) {
        popups_build();
        int pd = -1;
        GEN_RAISE(gui__page_create_dialog("Review Popup", 0, sp->page_num, "review", 0, 0, 0, 0, 1, &review_desc,
                                          review_elems, &pd, nullptr, nullptr, 0));
        sp->review_page = pd;
        GEN_RAISE(gui__page_set_data(pd, edt_num));
    }
    GEN_RAISE(fill_and_show(sp->review_page, sp));
    return E_OK;
}
