/* jox_edt_csearch.cpp
 *     The component search panel of the editor window ("comp_search_da"): a
 *     name of a chosen kind (reference designator, CPN, IPN, MPN, package,
 *     parts-library package) typed or picked from a histogram of that kind
 *     fills the filter "comp_search_filter"; the panel's buttons step
 *     forward and backward through the matching components of both sides,
 *     select them or highlight them. */
#include "jox_edt_p.h"

#include "gdm.h"

#include <string>

using namespace jox_edt_p;

#define ARG JOX_EDT_STATUS_ARG
#define EDA_ARG EDT_EFILTER_STATUS_ARG

namespace {

/* The search kinds: option, filter criterion, histogram title and kind. */
struct kind_struc {
    const char *option;
    int crit; /* index in edt_comp_crit_struc::names */
    const char *buf_name;
    const char *title;
    int hist_kind;
    int with_count;
    int bom;
};
const kind_struc kinds[JOX_EDT_CSEARCH_KINDS] = {
    {"RD", 0, "ref_des_name", "Components Histogram", EDA_HIST_COMP, 0, 0},
    {"CPN", 4, "cpn_name", "Cpn Histogram", EDA_HIST_CPN, 1, 1},
    {"IPN", 5, "ipn_name", "Ipn Histogram", EDA_HIST_IPN, 1, 1},
    {"MPN", 6, "mpn_name", "MPN Histogram", EDA_HIST_MPN, 1, 1},
    {"PKG", 1, "pkg_name", "Packages Histogram", EDA_HIST_PKG, 1, 0},
    {"RPKG", 8, "rpkg_name", "RLQ Package Histogram", EDA_HIST_RLQ_PKG, 1, 1},
};

const char *kind_opts[JOX_EDT_CSEARCH_KINDS] = {"RD", "CPN", "IPN", "MPN", "PKG", "RPKG"};
gui_page_opt_struc kind_ext = {0, 0, 0, 2, 2, JOX_EDT_CSEARCH_KINDS, kind_opts, nullptr, "cbr12", 0, {0, 0}, 0,
                               {0, 0}, 0};
gui_page_textf_struc name_ext = {16, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 2, jox__edt_comp_hist_cb, 0, 0, 0, 0};

int bell(void)
{
    GEN_RAISE(edt__gdi_beep(50));
    return E_OK;
}

int step_eda(int stpid, int *edaid_p)
{
    *edaid_p = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, edaid_p));
    return E_OK;
}

/* The component layer of a side as the EDA's setting chooses it. */
int side_lyr(int edaid, int side, int *lyrid_p)
{
    *lyrid_p = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, 0, lyrid_p));
    return E_OK;
}

int shown(int edt_num, int lyrid, bool *shown_p)
{
    *shown_p = false;
    if (lyrid == NULL_DID)
        return E_OK;
    int slot = -1;
    GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, lyrid, &slot));
    *shown_p = slot >= 0;
    return E_OK;
}

int32_t &side_pos(int32_t *rec, int side)
{
    return rec[side == EDA_SIDE_TOP ? EDT_SEARCH_TOP_POS : EDT_SEARCH_BOT_POS];
}

/* The bar's search record, the bar's page made known to the search. */
int32_t *bar_rec(edt_struc *edt, int pd)
{
    int32_t *rec = edt->search[1];
    rec[EDT_SEARCH_PAGE] = pd;
    return rec;
}

/* Both component layers shown (the layers of the default force mode). */
int show_both(int edt_num, int edaid)
{
    int lyrs[2], n = 0;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &lyrid));
        if (lyrid != NULL_DID)
            lyrs[n++] = lyrid;
    }
    if (n > 0)
        GEN_RAISE(edt__gdisp_display_lyrs(edt_num, 1, lyrs, n));
    return E_OK;
}

/* The name a histogram row stands for: its text without the padding and,
 * for a counted row, without the count. */
std::string row_name(const char *text, int with_count)
{
    std::string s = text ? text : "";
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    if (with_count) {
        const size_t sp = s.find_last_of(' ');
        if (sp != std::string::npos)
            s.resize(sp);
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
    }
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

} // namespace

/* jox__edt_comp_search_elements
 *     The panel's element table (the children of "comp_search_da"). */
const gui_page_e_struc *jox__edt_comp_search_elements(void)
{
    static gui_page_e_struc elems[8];
    static bool built = false;
    if (!built) {
        built = true;
        elems[0] = el(GUI_PAGE_E_TEXTF, "comp_name", 328068, 0, "cbr12", nullptr, 0, -1, -2, -1, -1,
                      jox__edt_comp_search_set, &name_ext);
        elems[1] = el(GUI_PAGE_E_OPTION, "comp_names", 328068, 0, "cbr12", nullptr, 0, -3, -2, -1, -1,
                      jox__edt_comp_search_name_cb, &kind_ext);
        elems[2] = el(GUI_PAGE_E_PIXBUTTON, "bw", 608585, 0, nullptr, "backward.xpm", 0, -3, -1, -1, -2,
                      jox__edt_comp_search_prev_cb);
        elems[3] = el(GUI_PAGE_E_PIXBUTTON, "fw", 608585, 0, nullptr, "forward.xpm", 1, -3, -1, -3, -2,
                      jox__edt_comp_search_next_cb);
        elems[4] = el(GUI_PAGE_E_PIXBUTTON, "select", 608585, 0, nullptr, "select_all.xpm", 1, -3, -1, -3, -2,
                      jox__edt_comp_search_select_cb);
        elems[5] = el(GUI_PAGE_E_PIXBUTTON, "highlight", 608585, 0, nullptr, "highlight_all.xpm", 1, -3, -1, -3, -2,
                      jox__edt_comp_search_highlight_cb);
        elems[6] = el(GUI_PAGE_E_BUTTON, "advance", 608585, 1, ".cbr12", "Advanced", 1, -3, -1, -3, -1,
                      jox__edt_comp_search_filter_cb);
        elems[7] = gui_page_e_struc{};
    }
    return elems;
}

/* jox__edt_comp_search_set
 *     Starts a search: the bar's positions forgotten, the component part of
 *     "comp_search_filter" set to the one name of the chosen kind (a name
 *     of more than 64 characters is reported and cut). */
int jox__edt_comp_search_set(int pd, const char *, gui_page_resp_struc *resp)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    GEN_ASSERT(L_PTR(resp), ARG);
    int32_t *rec = bar_rec(edt, pd);
    side_pos(rec, EDA_SIDE_TOP) = side_pos(rec, EDA_SIDE_BOT) = -1;
    rec[EDT_SEARCH_SIDE] = -1;
    GEN_RAISE(edt__efilter_comp_reset(edt_num, EDT_FFILTER_COMP_SEARCH));
    int kind = -1;
    GEN_RAISE(gui__page_get_option(pd, "comp_names", &kind));
    edt_comp_crit_struc crit{};
    char name[EDA_HIST_NAME_LEN + 1] = "";
    if (kind >= 0 && kind < JOX_EDT_CSEARCH_KINDS) {
        const char *text = resp->r.textf.text ? resp->r.textf.text : "";
        if (std::strlen(text) > sizeof(name) - 1)
            gen__log_report("INTERNAL", "(STRLEN(resp->r.textf.text) <= (sizeof(%s)-1)) at %s %d\n",
                            kinds[kind].buf_name, __FILE__, __LINE__);
        std::snprintf(name, sizeof(name), "%s", text);
        crit.names_given[kinds[kind].crit] = 1;
        crit.names[kinds[kind].crit] = name;
    }
    GEN_RAISE(edt__efilter_comp_set(edt_num, EDT_FFILTER_COMP_SEARCH, 2, &crit));
    return E_OK;
}

/* jox__edt_comp_search_name_cb
 *     A new kind re-applies the typed name. */
int jox__edt_comp_search_name_cb(int pd, const char *, gui_page_resp_struc *)
{
    gui_page_resp_struc t1resp{};
    GEN_RAISE(gui__page_get_resp(pd, "comp_name", &t1resp));
    if (t1resp.r.textf.text == NULL) {
        gen__log_report("INTERNAL", "((t1resp.r.textf.text) != NULL) at %s %d\n", __FILE__, __LINE__);
        gui__page_free_resp(&t1resp);
        return 2;
    }
    const int status = jox__edt_comp_search_set(pd, "comp_name", &t1resp);
    gui__page_free_resp(&t1resp);
    GEN_RAISE(status);
    return E_OK;
}

/* jox__edt_comp_search_next_cb
 *     The next match, the top side before the bottom side; with neither
 *     component layer shown both are shown first. */
int jox__edt_comp_search_next_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    int edaid = NULL_DID;
    GEN_RAISE(step_eda(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return bell();
    int32_t *rec = bar_rec(edt, pd);
    if (rec[EDT_SEARCH_SIDE] < 0)
        rec[EDT_SEARCH_SIDE] = EDA_SIDE_TOP;
    int hidden = 0;
    for (int guard = 0; guard < 8; guard++) {
        const int side = rec[EDT_SEARCH_SIDE];
        int lyrid = NULL_DID;
        GEN_RAISE(side_lyr(edaid, side, &lyrid));
        rec[EDT_SEARCH_LYR] = lyrid;
        rec[EDT_SEARCH_CUR] = side_pos(rec, side);
        bool on = false;
        GEN_RAISE(shown(edt_num, lyrid, &on));
        if (!on) {
            rec[EDT_SEARCH_LYR] = NULL_DID;
            side_pos(rec, side) = -1;
            if (++hidden == 2) {
                hidden = 0;
                GEN_RAISE(show_both(edt_num, edaid));
                rec[EDT_SEARCH_SIDE] = EDA_SIDE_TOP;
            } else {
                rec[EDT_SEARCH_SIDE] = side == EDA_SIDE_TOP ? EDA_SIDE_BOT : EDA_SIDE_TOP;
            }
            continue;
        }
        const int status = edt__efilter_comp_search(pd, 0, 0, 0);
        if (status == E_OK) {
            side_pos(rec, side) = rec[EDT_SEARCH_CUR];
            return E_OK;
        }
        if (status != EDT_EFILTER_STATUS_NONE)
            GEN_RAISE(status);
        rec[EDT_SEARCH_CUR] = -1;
        if (side == EDA_SIDE_BOT)
            return bell();
        rec[EDT_SEARCH_SIDE] = EDA_SIDE_BOT;
    }
    return bell();
}

/* jox__edt_comp_search_prev_cb
 *     The previous match, back from the bottom side to the top side. */
int jox__edt_comp_search_prev_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    int edaid = NULL_DID;
    GEN_RAISE(step_eda(edt->stpid, &edaid));
    int32_t *rec = bar_rec(edt, pd);
    if (edaid == NULL_DID || rec[EDT_SEARCH_SIDE] < 0)
        return bell();
    while (rec[EDT_SEARCH_SIDE] >= 0) {
        const int side = rec[EDT_SEARCH_SIDE];
        int lyrid = NULL_DID;
        GEN_RAISE(side_lyr(edaid, side, &lyrid));
        rec[EDT_SEARCH_LYR] = lyrid;
        rec[EDT_SEARCH_CUR] = side_pos(rec, side);
        bool on = false;
        GEN_RAISE(shown(edt_num, lyrid, &on));
        if (!on) {
            rec[EDT_SEARCH_LYR] = NULL_DID;
            side_pos(rec, side) = -1;
        }
        const int status = edt__efilter_comp_search(pd, 0, 0, 1);
        if (status == E_OK) {
            side_pos(rec, side) = rec[EDT_SEARCH_CUR];
            return E_OK;
        }
        if (status != EDT_EFILTER_STATUS_NONE)
            GEN_RAISE(status);
        rec[EDT_SEARCH_CUR] = -1;
        if (side == EDA_SIDE_TOP) {
            rec[EDT_SEARCH_SIDE] = -1;
            return bell();
        }
        rec[EDT_SEARCH_SIDE] = EDA_SIDE_TOP;
        if (side_pos(rec, EDA_SIDE_BOT) != -1 && side_pos(rec, EDA_SIDE_TOP) != -1) {
            side_pos(rec, EDA_SIDE_TOP)++;
            side_pos(rec, EDA_SIDE_BOT) = -1;
        }
    }
    return bell();
}

/* jox__edt_comp_layers
 *     The shown component layers of both sides (top, bottom; -1 for a side
 *     not shown); with neither shown both are shown first. A step without
 *     EDA data rings the bell and gives -1 twice. */
int jox__edt_comp_layers(int pd, int *top_p, int *bot_p)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    GEN_ASSERT(L_PTR(top_p) && L_PTR(bot_p), ARG);
    *top_p = *bot_p = -1;
    int edaid = NULL_DID;
    GEN_RAISE(step_eda(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return bell();
    int lyrs[2] = {NULL_DID, NULL_DID};
    bool on[2] = {false, false};
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        GEN_RAISE(side_lyr(edaid, side, &lyrs[side]));
        GEN_RAISE(shown(edt_num, lyrs[side], &on[side]));
    }
    if (!on[0] && !on[1]) {
        GEN_RAISE(show_both(edt_num, edaid));
        for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
            GEN_RAISE(side_lyr(edaid, side, &lyrs[side]));
            GEN_RAISE(shown(edt_num, lyrs[side], &on[side]));
        }
    }
    *top_p = on[0] ? lyrs[0] : -1;
    *bot_p = on[1] ? lyrs[1] : -1;
    return E_OK;
}

/* jox__edt_comp_search_select_cb
 *     Selects the matching components of each shown component layer, made
 *     affected first unless it is the work layer. */
int jox__edt_comp_search_select_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    int lyrs[2] = {-1, -1};
    GEN_RAISE(jox__edt_comp_layers(pd, &lyrs[0], &lyrs[1]));
    for (int lyrid : lyrs) {
        if (lyrid == -1)
            continue;
        if (lyrid != edt->work_lyr)
            GEN_RAISE(edt__lyr_affected_set(edt_num, lyrid, 0, 1));
        GEN_RAISE(edt__ffilter_cmd_filter_area(edt_num, lyrid, EDT_FFILTER_COMP_SEARCH, 1, 0, 0, 0, 0, 0.0, 0.0, 0,
                                               0, 0, nullptr, 0));
    }
    return E_OK;
}

/* jox__edt_comp_search_highlight_cb
 *     Lights the matching components of each shown component layer after
 *     one "clear_highlight". */
int jox__edt_comp_search_highlight_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    GEN_RAISE(exec(edt_num, "clear_highlight"));
    int lyrs[2] = {-1, -1};
    GEN_RAISE(jox__edt_comp_layers(pd, &lyrs[0], &lyrs[1]));
    for (int lyrid : lyrs)
        if (lyrid != -1)
            GEN_RAISE(edt__ffilter_cmd_filter_highlight(edt_num, lyrid, EDT_FFILTER_COMP_SEARCH, 0, 0, 0, 0, 0.0,
                                                        0.0));
    return E_OK;
}

/* jox__edt_comp_search_filter_cb
 *     "Advanced": the Features Filter Popup and the Components Filter Popup. */
int jox__edt_comp_search_filter_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    GEN_RAISE(edt__ffilter_popup_open(edt_num));
    GEN_RAISE(edt__efilter_popup_open(edt_num));
    return E_OK;
}

/* jox__edt_comp_hist_cb
 *     The "..." button: the histogram of the chosen kind over the shown
 *     component sides (both when neither is shown), opened once per kind and
 *     refilled afterwards. */
int jox__edt_comp_hist_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = jox__edt_of_page(pd);
    edt_struc *edt = edt__data_rec(edt_num);
    jox_edt_win_struc *win = jox__edt_win(edt_num);
    if (!L_PTR(edt) || !L_PTR(win)) {
        gen__log_report("INTERNAL", "(L_PTR(edt)) at %s %d\n", __FILE__, __LINE__);
        return EDA_ARG;
    }
    int edaid = NULL_DID;
    GEN_RAISE(step_eda(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return bell();
    if (!L_PTR(edt->eda_page)) {
        gen__log_report("INTERNAL", "(L_PTR(eda_page)) at %s %d\n", __FILE__, __LINE__);
        return EDA_ARG;
    }
    int kind = -1;
    GEN_RAISE(gui__page_get_option(pd, "comp_names", &kind));
    if (kind < 0 || kind >= JOX_EDT_CSEARCH_KINDS)
        return E_OK;
    const kind_struc &k = kinds[kind];
    if (k.bom && !dml__eda_bom_enabled())
        return E_OK;
    int sides[2] = {0, 0};
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(side_lyr(edaid, side, &lyrid));
        bool on = false;
        GEN_RAISE(shown(edt_num, lyrid, &on));
        sides[side] = on ? 1 : 0;
    }
    if (!sides[0] && !sides[1])
        sides[0] = sides[1] = 1;
    dml_eda_hist_struc hist;
    GEN_RAISE(dml__eda_init_hist(&hist));
    int status = dml__eda_build_hist_def(edaid, sides[0], sides[1], 0, k.hist_kind, &hist,
                                         edt->eda_page->use_placed_comp_only);
    int32_t &page = win->csearch_hist[kind];
    if (status == E_OK) {
        if (page < 0)
            status = gdm__eda_hist_open(&hist, k.with_count, gen__nls_nlst(k.title), pd, name ? name : "comp_name", 15,
                                        0, 0, 30, edt_num, jox__edt_comp_hist_pick_cb, nullptr, nullptr, &page);
        else
            status = gdm__eda_hist_update(page, k.with_count, &hist);
    }
    dml__eda_free_hist(&hist);
    GEN_RAISE(status);
    return E_OK;
}

/* jox__edt_comp_hist_pick_cb
 *     The histogram's chosen row: its name goes into "comp_name" and starts
 *     the search; without a row a message says so. */
int jox__edt_comp_hist_pick_cb(int edt_num, int hist_page)
{
    edt_struc *edt = edt__data_rec(edt_num);
    jox_edt_win_struc *win = jox__edt_win(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(win), ARG);
    int with_count = 1;
    for (int k = 0; k < JOX_EDT_CSEARCH_KINDS; k++)
        if (win->csearch_hist[k] == hist_page)
            with_count = kinds[k].with_count;
    gui_page_resp_struc resp{};
    GEN_RAISE(gui__page_get_resp(hist_page, "hist_list", &resp));
    if (resp.r.list.num < 1 || !resp.r.list.texts) {
        gui__page_free_resp(&resp);
        void *w = nullptr;
        GEN_RAISE(gui__page_get_main_widget(hist_page, &w));
        GEN_RAISE(gui__qt_message_box(w, gen__nls_nlst(GEN_NLS_KEY("Element was not selected .")), 0, 0, nullptr));
        return E_OK;
    }
    const std::string name = row_name(resp.r.list.texts[0], with_count);
    gui__page_free_resp(&resp);
    GEN_RAISE(gui__page_set_text(edt->page, "comp_name", name.c_str()));
    gui_page_resp_struc text{};
    text.r.textf.text = const_cast<char *>(name.c_str());
    GEN_RAISE(jox__edt_comp_search_set(edt->page, "comp_name", &text));
    return E_OK;
}
