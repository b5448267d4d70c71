/* gdm_fsym_pop.cpp
 *     The smaller symbol popups: "New Symbol Popup" of a Symbol Selection
 *     Popup (a name and a target job handed to the creation routine), the
 *     "Symbols Histogram Popup" (symbols with their feature counts; the
 *     chosen rows go back to the opener) and the "Symbol Replacement Popup"
 *     (the job's symbols through a name filter, a viewer window and the
 *     matching of a symbol's outline against the standard symbols). */
#include "gdm.h"
#include "gui_page_ext.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

const int FG = 608585, FORM_BG = 328068, LIST_BG = 999980;
const int SYM_PLANE = 1, MATCH_PLANE = 2; /* the viewer's planes */
const int VIEWER_SIZE = 300;              /* pixels of the viewer's square area */

int bells = 0;

/* The toolkit's bell, counted. */
void bell()
{
    // The counter is read back through gdm__fsym_bells, so every bell rung by these popups goes
    // through here rather than calling the toolkit directly.
    bells++;
    gui__x_beep(50);
}

// Wraps gui__util_elem with the fixed font "cbr12" for every element of these popups; note that
// client comes before ext in the callee's argument order, while here ext comes first and both
// default.
gui_page_e_struc elem(unsigned type, const char *name, int bg, const char *text, short row, short top, short bottom,
                      short left, short right, gui_page_cb cb = nullptr, void *ext = nullptr, int client = 0)
{
    return gui__util_elem(type, name, bg, "cbr12", text, row, top, bottom, left, right, cb, client, ext);
}


/* The item values of a list's selected rows. */
int selected_values(int page, const char *name, std::vector<int> *values)
{
    // The response is zero-initialised so that a page layer that leaves fields unset still gives a
    // type that is no list and a null data pointer.
    gui_page_resp_struc resp{};
    GEN_RAISE(gui__page_get_resp(page, name, &resp));
    values->clear();
    // Only a list response yields values; any other element type leaves the vector empty. A list
    // without item data gives -1 for each selected row, so a selection of three rows without data
    // gives {-1, -1, -1}.
    if (resp.type == GUI_PAGE_E_LIST)
        for (int i = 0; i < resp.r.list.num; i++)
            values->push_back(resp.r.list.data ? resp.r.list.data[i] : -1);
    // The response is freed on the success path only after its values were copied into the vector.
    gui__page_free_resp(&resp);
    return E_OK;
}

/* ================= New Symbol Popup ================= */

int new_create_cb(int pd, const char *name, gui_page_resp_struc *resp);
int new_hide_cb(int pd, const char *name, gui_page_resp_struc *resp);

const char *target_opts[2] = {"job", "library"};
// The option's entries are indexed from 0, so "job" is 0 and "library" is 1; new_create_cb treats
// option value 1 as the library job.
gui_page_opt_struc target_ext{2, 0, 0, 2, 0, 2, target_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_textf_struc name_ext{24, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_e_struc new_u_kids[3], new_b_kids[4], new_elems[3];
gui_page_struc new_page_desc{};
bool new_built = false;

// Fills the static element arrays once; each array ends in a zeroed element, which serves as its
// terminator. The page description and arrays live for the whole program and are shared by every
// New Symbol page.
void new_build()
{
    if (new_built)
        return;
    new_built = true;
    new_u_kids[0] = elem(GUI_PAGE_E_OPTION, "job", FG, "Target     : ", 0, -1, -2, -1, -1, nullptr, &target_ext);
    new_u_kids[1] = elem(GUI_PAGE_E_TEXTF, "symbol", LIST_BG, "New symbol : ", 0, -3, -1, -1, -1, nullptr, &name_ext);
    new_u_kids[2] = gui_page_e_struc{};
    // The button's client data tells new_create_cb whether to hide the popup: 0 for "ok", 1 for
    // "apply".
    new_b_kids[0] = elem(GUI_PAGE_E_BUTTON, "ok", FG, "  Ok  ", 0, -1, -1, -1, 33, new_create_cb, nullptr, 0);
    new_b_kids[1] = elem(GUI_PAGE_E_BUTTON, "apply", FG, " Apply ", 1, -1, -1, 33, 66, new_create_cb, nullptr, 1);
    new_b_kids[2] = elem(GUI_PAGE_E_BUTTON, "close", FG, " Close ", 1, -1, -1, 66, -1, new_hide_cb);
    new_b_kids[3] = gui_page_e_struc{};
    new_elems[0] = elem(GUI_PAGE_E_FORM, "u_form", FORM_BG, nullptr, 0, -1, -2, -1, -1, nullptr, new_u_kids);
    new_elems[1] = elem(GUI_PAGE_E_FORM, "b_form", FORM_BG, nullptr, 0, -3, -1, -1, -1, nullptr, new_b_kids);
    new_elems[2] = gui_page_e_struc{};
    new_page_desc.bg = FORM_BG;
    // The window's close button hides the page, like "Close", so the page survives and
    // gdm__fsym_new_open can show it again.
    new_page_desc.close_cb = new_hide_cb;
}

int new_hide_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* "ok" (client data 0) and "apply" (1): the symbol of the typed name in
 * the job or the library job; "ok" then hides the popup. */
int new_create_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    // The creation routine was given at start-up; without it nothing can be created, so the status
    // is reported before any field is read.
    gdm_fsym_cre_rtn cre_new_sym = gdm__fsym_new_target();
    if (!L_PTR(cre_new_sym)) {
        gen__log_report("INTERNAL", "(L_PTR (cre_new_sym)) at %s %d\n", __FILE__, __LINE__);
        return GDM_FSYM_STATUS_ARG;
    }
    int sel_page = -1;
    // The page data holds the Symbol Selection Popup's page, stored by gdm__fsym_new_open; its
    // record supplies the job.
    GEN_RAISE(gui__page_get_data(pd, &sel_page));
    gdm_fsym_popup_struc *rec = nullptr;
    GEN_RAISE(gdm__fsym_find(sel_page, &rec));
    int target = 0;
    GEN_RAISE(gui__page_get_option(pd, "job", &target));
    std::string name;
    // The typed name is cut at 199 characters and trimmed of blanks and tabs at both ends; an
    // all-blank field gives an empty name, which is still handed to the creation routine.
    GEN_RAISE(gdm__fsym_field_text(pd, "symbol", 199, "(STRLEN(resp2.r.textf.text) <= (sizeof(name)-1))", &name));
    int jobid = rec->jobid;
    if (target == 1)
        GEN_RAISE(dml__data_get_libid(&jobid));
    GEN_RAISE(cre_new_sym(jobid, name.c_str()));
    // The selection popup's list is refilled after a creation, so the new symbol shows up there.
    GEN_RAISE(gdm__fsym_refresh_special(sel_page));
    // A missing response is treated like "apply": the popup stays open.
    if (resp && resp->client_data == 0)
        GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* ================= Symbols Histogram Popup ================= */

gdm_fsym_hist_struc *hist_recs = nullptr;
int num_hist_recs = 0;

int hist_btn_cb(int pd, const char *name, gui_page_resp_struc *resp);
int hist_default_cb(int pd, const char *name, gui_page_resp_struc *resp);
int hist_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int hist_release_cb(int pd);

// hist_default_cb, given to the list description, makes the list's default action run the same
// choice as OK.
gui_page_list_struc hist_list_ext{20, 0, hist_default_cb, 0, nullptr};
gui_page_e_struc hist_btn_kids[4], hist_elems[3];
gui_page_struc hist_page_desc{};
bool hist_built = false;

// Builds the shared element arrays once; gdm__fsym_hist_open then sets the list's visible rows and
// selection type on hist_list_ext before each page is created.
void hist_build()
{
    if (hist_built)
        return;
    hist_built = true;
    hist_btn_kids[0] = elem(GUI_PAGE_E_BUTTON, "hist_ok", FG, "      Ok     ", 0, -1, -1, -1, 33, hist_btn_cb, nullptr, 0);
    hist_btn_kids[1] =
        elem(GUI_PAGE_E_BUTTON, "hist_add", FG, "      Add     ", 1, -1, -1, 33, 66, hist_btn_cb, nullptr, 1);
    hist_btn_kids[2] = elem(GUI_PAGE_E_BUTTON, "hist_close", FG, "    Close    ", 1, -1, -1, 66, -1, hist_close_cb);
    hist_btn_kids[3] = gui_page_e_struc{};
    hist_elems[0] = elem(GUI_PAGE_E_LIST, "hist_list", LIST_BG, nullptr, 0, -1, -3, -1, -1, nullptr, &hist_list_ext);
    hist_elems[1] =
        elem(GUI_PAGE_E_FORM, "hist_act_btn_form", FORM_BG, nullptr, 0, -2, -1, -1, -1, nullptr, hist_btn_kids);
    hist_elems[2] = gui_page_e_struc{};
    hist_page_desc.bg = FORM_BG;
    // The destroy callback frees the record whichever way the page goes away; the close callback
    // destroys the page rather than hiding it.
    hist_page_desc.destroy_cb = hist_release_cb;
    hist_page_desc.close_cb = hist_close_cb;
}

int hist_find(int page, gdm_fsym_hist_struc **rec_p)
{
    // Rejecting -1 keeps free records, whose page is -1, from ever being found.
    GEN_ASSERT(page != -1, GDM_FSYM_STATUS_ARG);
    for (int i = 0; i < num_hist_recs; i++)
        if (hist_recs[i].page == page) {
            *rec_p = &hist_recs[i];
            return E_OK;
        }
    gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
    return GDM_FSYM_STATUS_ARG;
}

// Returns a free record, or grows the table by 10 records, all zeroed and marked free, and returns
// the first new one; with 20 records in use, the table grows to 30 and record 20 is returned.
int hist_free_rec(gdm_fsym_hist_struc **rec_p)
{
    for (int i = 0; i < num_hist_recs; i++)
        if (hist_recs[i].page == -1) {
            *rec_p = &hist_recs[i];
            return E_OK;
        }
    const int len = num_hist_recs + 10;
    auto *p = static_cast<gdm_fsym_hist_struc *>(GEN_REALLOC(hist_recs, (size_t)len * sizeof(gdm_fsym_hist_struc)));
    if (!L_PTR(p)) {
        gen__log_report("INTERNAL", "(L_PTR (p)) at %s %d\n", __FILE__, __LINE__);
        return GDM_FSYM_STATUS_ARG;
    }
    hist_recs = p;
    for (int i = num_hist_recs; i < len; i++) {
        std::memset(&hist_recs[i], 0, sizeof(hist_recs[i]));
        hist_recs[i].page = -1;
    }
    *rec_p = &hist_recs[num_hist_recs];
    // The count is raised only after the new records have been initialised, so no scan sees an
    // uninitialised record.
    num_hist_recs = len;
    return E_OK;
}

/* The page's destruction (OK, Add, Close or the window's close button):
 * the record is freed, then the opener's close routine runs. */
int hist_release_cb(int pd)
{
    gdm_fsym_hist_struc *rec = nullptr;
    // A page with no record is ignored, so destroying a page twice, or destroying a page whose
    // open failed before its record was filled, does nothing here.
    if (pd == -1 || hist_find(pd, &rec) != E_OK)
        return E_OK;
    // Client and routine are copied and the record is freed before the call, so the opener's
    // routine may open another histogram popup, and so reallocate the table, without using a stale
    // record.
    const int client = rec->client;
    gdm_fsym_hist_close_rtn close_rtn = rec->close_rtn;
    rec->page = -1;
    if (rec->fsym_hist)
        GEN_FREE(rec->fsym_hist);
    rec->fsym_hist = nullptr;
    rec->num_fsym_hist = 0;
    if (close_rtn) {
        const int status = close_rtn(client, pd);
        if (status != E_OK) {
            gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
            return status;
        }
    }
    return E_OK;
}

int hist_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    // Destroying the page, rather than hiding it, runs hist_release_cb, which frees the record and
    // calls the opener's close routine.
    GEN_RAISE(gui__page_destroy(pd, 1));
    return E_OK;
}

/* OK (0) and Add (1): the selected entries in selection order to the
 * opener's routine; no selection destroys the popup with a bell. */
int hist_choose(int pd, int which)
{
    gdm_fsym_hist_struc *rec = nullptr;
    GEN_RAISE(hist_find(pd, &rec));
    std::vector<int> sel;
    // Each selected row's item value is the entry index that gdm__fsym_hist_open gave it, so the
    // values index the record's copy of the entries.
    GEN_RAISE(selected_values(pd, "hist_list", &sel));
    // An empty selection still closes the popup: the destroy runs the opener's close routine, and
    // no selection routine is called.
    if (sel.empty()) {
        GEN_RAISE(gui__page_destroy(pd, 1));
        bell();
        return E_OK;
    }
    std::vector<dml_fsym_hist_struc> chosen;
    for (int ind : sel) {
        if (!(ind >= 0 && ind < rec->num_fsym_hist)) {
            gen__log_report("INTERNAL", "(*ind >= 0 && *ind < num_fsym_hist) at %s %d\n", __FILE__, __LINE__);
            return GDM_FSYM_STATUS_ARG;
        }
        // The routine gets copies of the entries in selection order; rows 5 and 2 selected in that
        // order give entries 5 then 2.
        chosen.push_back(rec->fsym_hist[ind]);
    }
    gdm_fsym_hist_sel_rtn rtn = which == 0 ? rec->ok_rtn : which == 1 ? rec->add_rtn : nullptr;
    if (!rtn) {
        gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
        return GDM_FSYM_STATUS_ARG;
    }
    // The selection routine runs before the destroy, so the opener sees its selection routine
    // first and then its close routine, with the same client value and page.
    GEN_RAISE(rtn(chosen.data(), (int)chosen.size(), rec->client, pd));
    GEN_RAISE(gui__page_destroy(pd, 1));
    return E_OK;
}

int hist_btn_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_RAISE(hist_choose(pd, resp ? resp->client_data : 0));
    return E_OK;
}

int hist_default_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(hist_choose(pd, 0));
    return E_OK;
}

/* Gives the popup the size of its laid-out page, its list as many rows
 * high as asked, then widens it until the list holds its widest row: a
 * row is a name padded to 32 places and its count, which must not be cut
 * off. The page's forms place their last children once the pending events
 * run: before that the popup would keep the height of a part of its page,
 * a row or two of the list. */
int hist_fit_list(int pd)
{
    // Example: a widest row of 300 pixels in a list 280 wide grows the window by 300 + 40 - 280 =
    // 60 pixels; a list already wide enough is left alone.
    const int SLACK = 40; /* the list's frame, scroll bar and row margins */
    void *w = nullptr;
    GEN_RAISE(gui__page_get_list_widget(pd, "hist_list", &w));
    if (!L_PTR(w))
        return E_OK;
    void *top = gui__qt_get_top_level(w);
    gui__xqt_process_events();
    GEN_RAISE(gui__qt_resize_to_hint(top));
    int widest = -1, width = 0, height = 0;
    // A width the toolkit cannot give, or one of zero, leaves the size from the layout as it is.
    if (gui__qt_list_max_width(w, &widest) != E_OK || widest <= 0)
        return E_OK;
    GEN_RAISE(gui__qt_get_size(w, &width, &height));
    if (widest + SLACK > width)
        GEN_RAISE(gui__qt_grow(top, widest + SLACK - width, 0));
    return E_OK;
}

/* The row name of an entry: the base symbol of a derived special symbol,
 * else the symbol's name in the units. */
int entry_name(const dml_fsym_hist_struc &h, int units, char *name)
{
    int has_base = 0;
    name[0] = '\0';
    // Only special symbols can have a base; for them the base's name goes into the buffer when
    // dml__fsym_base reports one.
    if (h.sym_type == DML_F_SYM_SPECIAL)
        GEN_RAISE(dml__fsym_base(h.sym, units, name, &has_base, nullptr, nullptr, nullptr));
    // has_base stays 0 for every other symbol type, so the symbol's own name in the units is used.
    if (!has_base)
        GEN_RAISE(dml__fsym_get_name(name, units, h.sym_type, h.sym));
    return E_OK;
}

/* ================= Symbol Replacement Popup ================= */

gdm_fsym_srep_struc *srep_recs = nullptr;
// num_srep_pages is the number of records ever handed out (used or free) and bounds every scan;
// alloc_srep_pages is the allocated capacity.
int num_srep_pages = 0, alloc_srep_pages = 0;

int repl_filter_cb(int pd, const char *name, gui_page_resp_struc *resp);
int repl_match_cb(int pd, const char *name, gui_page_resp_struc *resp);
int repl_show_cb(int pd, const char *name, gui_page_resp_struc *resp);
int repl_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int repl_nothing_cb(int pd, const char *name, gui_page_resp_struc *resp);
int repl_destroy_cb(int pd);

gui_page_textf_struc filter_ext{24, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_textf_struc tol_ext{6, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_textf_struc match_name_ext{24, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_list_struc sym_list_ext{6, 0, nullptr, 0, nullptr};
gui_page_list_struc match_list_ext{4, 0, nullptr, 0, nullptr};
gui_page_e_struc repl_elems[11], viewer_elems[2];
gui_page_struc repl_page_desc{}, viewer_page_desc{};
bool repl_built = false;

void repl_build()
{
    if (repl_built)
        return;
    repl_built = true;
    repl_elems[0] = elem(GUI_PAGE_E_TEXTF, "sym_filter", LIST_BG, "Filter:", 0, -1, -2, -1, -1, repl_filter_cb,
                         &filter_ext);
    repl_elems[1] = elem(GUI_PAGE_E_LIST, "sym_list", LIST_BG, nullptr, 0, -3, -2, -1, -1, nullptr, &sym_list_ext);
    repl_elems[2] = elem(GUI_PAGE_E_BUTTON, "match", FG, "Match", 0, -3, -2, -1, 50, repl_match_cb);
    repl_elems[3] = elem(GUI_PAGE_E_TEXTF, "tol", LIST_BG, "Tolerance:", 1, -3, -2, 50, -1, repl_match_cb, &tol_ext);
    repl_elems[4] = elem(GUI_PAGE_E_LIST, "match_list", LIST_BG, nullptr, 0, -3, -2, -1, -1, repl_nothing_cb,
                         &match_list_ext);
    repl_elems[5] = elem(GUI_PAGE_E_TEXTF, "match_name", LIST_BG, "Matched Symbol:", 0, -3, -2, -1, -1,
                         repl_nothing_cb, &match_name_ext);
    repl_elems[6] = elem(GUI_PAGE_E_BUTTON, "replace", FG, "Replace", 0, -3, -1, -1, 25, repl_nothing_cb);
    repl_elems[7] = elem(GUI_PAGE_E_BUTTON, "rename", FG, "Rename", 1, -3, -1, 25, 50, repl_nothing_cb);
    repl_elems[8] = elem(GUI_PAGE_E_BUTTON, "show", FG, "Show", 1, -3, -1, 50, 75, repl_show_cb);
    repl_elems[9] = elem(GUI_PAGE_E_BUTTON, "close", FG, "Close", 1, -3, -1, 75, -1, repl_close_cb);
    repl_elems[10] = gui_page_e_struc{};
    repl_page_desc.bg = FG;
    repl_page_desc.close_cb = repl_close_cb;
    repl_page_desc.destroy_cb = repl_destroy_cb;
    viewer_elems[0] = elem(GUI_PAGE_E_FORM, "sym_viewer", FORM_BG, nullptr, 0, -1, -1, -1, -1);
    viewer_elems[1] = gui_page_e_struc{};
    viewer_page_desc.bg = FG;
}

int srep_find(int page, gdm_fsym_srep_struc **rec_p)
{
    GEN_ASSERT(page != -1, GDM_FSYM_STATUS_ARG);
    int i = 0;
    while (i < num_srep_pages && srep_recs[i].page != page)
        i++;
    if (!(i < num_srep_pages)) {
        gen__log_report("INTERNAL", "(i < num_srep_pages) at %s %d\n", __FILE__, __LINE__);
        return GDM_FSYM_STATUS_ARG;
    }
    *rec_p = &srep_recs[i];
    return E_OK;
}

/* The first free record, or the one after the used ones (the table doubles
 * when full, from 10, by at most 1,000,000 at a time). */
int srep_take(int *index_p)
{
    // The index is only reserved: the caller must fill the record and raise num_srep_pages once
    // its page exists.
    for (int i = 0; i < num_srep_pages; i++)
        if (srep_recs[i].page == -1) {
            *index_p = i;
            return E_OK;
        }
    if (num_srep_pages >= alloc_srep_pages) {
        // The step is 10 while capacity is below 10, then the capacity itself, capped at
        // 1,000,000: capacities go 10, 20, 40, 80 and so on.
        int step = alloc_srep_pages < 10 ? 10 : alloc_srep_pages;
        if (step > 1000000)
            step = 1000000;
        void *_new_buf = GEN_REALLOC(srep_recs, (size_t)(alloc_srep_pages + step) * sizeof(gdm_fsym_srep_struc));
        if (!L_PTR(_new_buf)) {
            gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
            return GDM_FSYM_STATUS_ARG;
        }
        srep_recs = (gdm_fsym_srep_struc *)_new_buf;
        alloc_srep_pages += step;
    }
    *index_p = num_srep_pages;
    return E_OK;
}

/* The job's symbols matching any pattern of the filter, once per pattern
 * they match, with their symbol layer ids. */
int repl_fill(int page)
{
    gdm_fsym_srep_struc *rec = nullptr;
    GEN_RAISE(srep_find(page, &rec));
    GEN_RAISE(gui__page_list_clear(page, "sym_list"));
    std::string filter;
    GEN_RAISE(
        gdm__fsym_field_text(page, "sym_filter", 199, "(STRLEN(resp.r.textf.text) <= (sizeof(filter)-1))", &filter));
    char **patterns = nullptr;
    int num_patterns = 0;
    // The filter is split on ";" into wildcard patterns, and an empty filter means "*", so every
    // symbol matches.
    GEN_RAISE(gen__str_split(filter.empty() ? "*" : filter.c_str(), ";", &patterns, &num_patterns));
    char **names = nullptr;
    int num_names = 0;
    // The name list is read once; the loops stop at the first failing status, and both lists are
    // freed before that status is raised.
    int status = dml__data_list_names(rec->jobid, DML_ENT_TYPE_SYM, nullptr, false, false, &names, &num_names);
    for (int n = 0; status == E_OK && n < num_names; n++)
        for (int k = 0; status == E_OK && k < num_patterns; k++) {
            if (!gen__str_match_wild_simple(names[n], patterns[k]))
                continue;
            int32_t exists = 0;
            int lyrid = NULL_DID;
            // Each listed symbol must exist; its layer id becomes the row's item value, which
            // repl_selected later reads back.
            status = dml__fsym_exists(rec->jobid, names[n], 2, &exists, &lyrid);
            if (status == E_OK && !exists) {
                gen__log_report("INTERNAL", "(exists) at %s %d\n", __FILE__, __LINE__);
                status = GDM_FSYM_STATUS_ARG;
            }
            if (status == E_OK)
                status = gui__page_list_add(page, "sym_list", names[n], lyrid);
        }
    if (names)
        gen__str_list_free(names, num_names);
    if (patterns)
        gen__str_list_free(patterns, num_patterns);
    GEN_RAISE(status);
    return E_OK;
}

int repl_filter_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(repl_fill(pd));
    return E_OK;
}

/* The one selected symbol of "sym_list", -1 unless exactly one is. */
int repl_selected(int page, int *lyrid_p)
{
    std::vector<int> sel;
    GEN_RAISE(selected_values(page, "sym_list", &sel));
    *lyrid_p = sel.size() == 1 ? sel[0] : -1;
    return E_OK;
}

/* "match" and "tol": the selected symbol's outline recognised as a
 * standard symbol within the tolerance. */
int repl_match_cb(int pd, const char *, gui_page_resp_struc *)
{
    gdm_fsym_srep_struc *rec = nullptr;
    GEN_RAISE(srep_find(pd, &rec));
    int sym = -1;
    GEN_RAISE(repl_selected(pd, &sym));
    // Nothing selected leaves the match list and the stored tolerance unchanged.
    if (sym == -1)
        return E_OK;
    int32_t tol = 0;
    GEN_RAISE(gdm__fsym_repl_tol(pd, &tol));
    GEN_RAISE(srep_find(pd, &rec));
    rec->tol = tol;
    dml_f_struc f{};
    // A pad feature of the special type pointing at the selected layer is built only so that
    // dml__fglobal_pad_to_cont can give the symbol's outline.
    F_SET_TYPE(&f, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&f, DML_F_SYM_SPECIAL);
    f.sym = sym;
    mat_cont_struc *outline = nullptr, *second = nullptr;
    GEN_RAISE(dml__fglobal_pad_to_cont(sym, &f, &outline, &second));
    // Only the first contour is used; the second one is freed straight away.
    if (second)
        mat__cont_free(second);
    if (outline) {
        mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
        int status = mat__cont_limits(outline, &box);
        sym_struc found_sym{};
        int rotation = 0, found = 0, symmetric = 0;
        // Limits with x_min above x_max are taken as an empty outline, and recognition is skipped;
        // the outline's width and height come from the limits.
        if (status == E_OK && box.x_min <= box.x_max)
            status = dml__fsymlib_recog_cont(outline, box.x_max - box.x_min, box.y_max - box.y_min, tol, &found_sym,
                                             &rotation, &found, &symmetric);
        mat__cont_free(outline);
        GEN_RAISE(status);
    }
    // The match list, the match count and the selection are reset after each Match, so the viewer
    // draws no match until one is chosen.
    GEN_RAISE(gui__page_list_clear(pd, "match_list"));
    rec->num_matches = 0;
    rec->sel_match = -1;
    return E_OK;
}

/* "show": the viewer window is made at the first Show. */
int repl_show_cb(int pd, const char *, gui_page_resp_struc *)
{
    gdm_fsym_srep_struc *rec = nullptr;
    GEN_RAISE(srep_find(pd, &rec));
    // The viewer page and its graphic view are made once and kept until the popup is destroyed;
    // later Shows only redraw.
    if (rec->viewer == -1) {
        int vpage = -1;
        GEN_RAISE(gui__page_create_main("Symbol Replacement Viewer", "Symbol Replacement Viewer", 0, 0, 0,
                                        &viewer_page_desc, viewer_elems, &vpage, nullptr, nullptr, 0));
        // The record is looked up again after every call that can run toolkit callbacks, since
        // another popup opened meanwhile may have reallocated the record table.
        GEN_RAISE(srep_find(pd, &rec));
        rec->viewer_page = vpage;
        void *outer = nullptr, *inner = nullptr;
        GEN_RAISE(gui__page_get_widget(vpage, "sym_viewer", &outer, &inner));
        int view = -1;
        // The view is tagged with this popup's page, so gdm__fsym_repl_draw receives the page and
        // finds the record from it.
        GEN_RAISE(gdm__gdisp_view_create_sized(inner ? inner : outer, -1, -1, -1, -1, pd, 1, 0, rec->units, 0,
                                               VIEWER_SIZE, VIEWER_SIZE, &view));
        GEN_RAISE(srep_find(pd, &rec));
        rec->viewer = view;
        GEN_RAISE(gdm__gdisp_view_set_refresh_cb(view, gdm__fsym_repl_draw, pd));
        GEN_RAISE(gdm__gdisp_view_set_size(view, VIEWER_SIZE, VIEWER_SIZE));
        GEN_RAISE(gui__page_show(vpage));
        // The pending events are processed before and after the resize, so the shell has its
        // laid-out size hint when the resize asks for it.
        gui__xm_process_events();
        void *shell = nullptr;
        GEN_RAISE(gui__page_get_main_widget(vpage, &shell));
        GEN_RAISE(gui__qt_resize_to_hint(gui__xm_get_parent(shell)));
        gui__xm_process_events();
    }
    GEN_RAISE(gui__page_show(pd));
    if (rec->viewer != -1)
        GEN_RAISE(gdm__gdisp_view_redraw(rec->viewer));
    return E_OK;
}

int repl_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    gdm_fsym_srep_struc *rec = nullptr;
    GEN_RAISE(srep_find(pd, &rec));
    // The opener's routine runs first; the popup and its viewer are then only hidden, so the
    // record, the viewer and the list survive for the next Show.
    if (rec->close_rtn)
        GEN_RAISE(rec->close_rtn(pd));
    GEN_RAISE(srep_find(pd, &rec));
    if (rec->viewer_page != -1)
        GEN_RAISE(gui__page_hide(rec->viewer_page));
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

int repl_nothing_cb(int, const char *, gui_page_resp_struc *)
{
    return E_OK;
}

/* A popup page destroyed with its parent takes its viewer and record along. */
int repl_destroy_cb(int pd)
{
    for (int i = 0; pd != -1 && i < num_srep_pages; i++) {
        gdm_fsym_srep_struc *rec = &srep_recs[i];
        if (rec->page != pd)
            continue;
        const int view = rec->viewer, vpage = rec->viewer_page;
        // The record is cleared before the view is closed and the viewer page destroyed, so a
        // callback arriving during those calls finds no record for this page.
        rec->page = rec->viewer = rec->viewer_page = -1;
        if (view != -1)
            GEN_RAISE(gdm__gdisp_view_close(view));
        if (vpage != -1)
            GEN_RAISE(gui__page_destroy(vpage, 1));
    }
    return E_OK;
}

} // namespace

/* ---- New Symbol Popup ---- */

/* gdm__fsym_new_open
 *     The "new" button of a Symbol Selection Popup: its New Symbol page is
 *     made once, relative to "new", and shown. */
int gdm__fsym_new_open(int page)
{
    gdm_fsym_popup_struc *rec = nullptr;
    GEN_RAISE(gdm__fsym_find(page, &rec));
    // The New Symbol page is made once per selection popup; its page number is kept in the record,
    // and its page data points back to this popup for new_create_cb.
    if (rec->new_page == -1) {
        new_build();
        int pd = -1;
        GEN_RAISE(gui__page_create_dialog("New Symbol Popup", 0, page, "new", 0, 0, 0, 0, 1, &new_page_desc,
                                          new_elems, &pd, nullptr, nullptr, 0));
        GEN_RAISE(gdm__fsym_find(page, &rec));
        rec->new_page = pd;
        GEN_RAISE(gui__page_set_data(pd, page));
    }
    GEN_RAISE(gui__page_show(rec->new_page));
    return E_OK;
}

/* ---- Symbols Histogram Popup ---- */

int gdm__fsym_hist_open(const dml_fsym_hist_struc *hist, int num, int units, int parent_pd, const char *elem_name,
                        int rows, int sel_type, int x, int y, int client, gdm_fsym_hist_sel_rtn ok_rtn,
                        gdm_fsym_hist_sel_rtn add_rtn, gdm_fsym_hist_close_rtn close_rtn, int *page_p)
{
    GEN_ASSERT(L_PTR(page_p), GDM_FSYM_STATUS_ARG);
    GEN_ASSERT(num >= 0 && (num == 0 || L_PTR(hist)), GDM_FSYM_STATUS_ARG);
    hist_build();
    // These settings go into the shared list description, so they must be set before each page is
    // created; they affect only the page being created.
    hist_list_ext.visible = rows;
    hist_list_ext.selection = sel_type;
    int pd = -1;
    GEN_RAISE(gui__page_create_dialog("Symbols Histogram Popup", 0, parent_pd, elem_name, x, y, 0, 0, 1,
                                      &hist_page_desc, hist_elems, &pd, nullptr, nullptr, 0));
    int status = gui__page_set_data(pd, client);
    for (int i = 0; status == E_OK && i < num; i++) {
        char name[LEN_NAME + 1];
        status = entry_name(hist[i], units, name);
        char row[LEN_NAME + 48];
        // The name is padded to 32 places: "r100" with count 5 gives "r100", 28 blanks and " - 5".
        // The buffer of LEN_NAME + 48 characters keeps a longer name too, and snprintf cuts
        // anything beyond it.
        std::snprintf(row, sizeof(row), "%-32s - %d", name, (int)hist[i].count);
        if (status == E_OK)
            status = gui__page_list_add(pd, "hist_list", row, i);
    }
    gdm_fsym_hist_struc *rec = nullptr;
    // The record is taken only after all rows were added, so a failing row leaves no record
    // behind.
    if (status == E_OK)
        status = hist_free_rec(&rec);
    dml_fsym_hist_struc *copy = nullptr;
    if (status == E_OK && num > 0) {
        copy = (dml_fsym_hist_struc *)GEN_MALLOC((size_t)num * sizeof(dml_fsym_hist_struc));
        if (!L_PTR(copy)) {
            gen__log_report("INTERNAL", "(L_PTR (fsym_hist_m)) at %s %d\n", __FILE__, __LINE__);
            status = GDM_FSYM_STATUS_ARG;
        } else {
            std::memcpy(copy, hist, (size_t)num * sizeof(dml_fsym_hist_struc));
        }
    }
    // On any failure the new page is destroyed before the status is raised; since no record yet
    // carries the page, its release callback does nothing.
    if (status != E_OK) {
        gui__page_destroy(pd, 1);
        GEN_RAISE(status);
    }
    *rec = gdm_fsym_hist_struc{pd, client, copy, num, units, ok_rtn, add_rtn, close_rtn};
    *page_p = pd;
    GEN_RAISE(gui__page_show(pd));
    // The fitting runs after the show, since it needs the laid-out page.
    GEN_RAISE(hist_fit_list(pd));
    return E_OK;
}

int gdm__fsym_hist_is_shown(int page, int *exists_p, int *visible_p)
{
    GEN_ASSERT(L_PTR(exists_p) && L_PTR(visible_p), GDM_FSYM_STATUS_ARG);
    *exists_p = *visible_p = 0;
    // A page of -1 never matches, so both flags stay 0; visibility is asked of the page layer only
    // when a record exists.
    for (int i = 0; page != -1 && i < num_hist_recs; i++)
        if (hist_recs[i].page == page) {
            *exists_p = 1;
            GEN_RAISE(gui__page_is_visible(page, visible_p));
            break;
        }
    return E_OK;
}

int gdm__fsym_hist_find(int page, gdm_fsym_hist_struc **rec_p)
{
    GEN_ASSERT(L_PTR(rec_p), GDM_FSYM_STATUS_ARG);
    GEN_RAISE(hist_find(page, rec_p));
    return E_OK;
}

int gdm__fsym_bells(void)
{
    return bells;
}

/* gdm__fsym_field_text
 *     The text of a popup's text field, at most max characters (a longer
 *     one is reported with the condition text and cut), blanks and tabs
 *     stripped at both ends. Returns 0 or the page layer's status. */
int gdm__fsym_field_text(int page, const char *name, size_t max, const char *cond, std::string *text)
{
    GEN_ASSERT(L_PTR(text), GDM_FSYM_STATUS_ARG);
    gui_page_resp_struc resp{};
    GEN_RAISE(gui__page_get_resp(page, name, &resp));
    std::string t = resp.type == GUI_PAGE_E_TEXTF && resp.r.textf.text ? resp.r.textf.text : "";
    gui__page_free_resp(&resp);
    // A text of 250 characters with max 199 is reported with the condition text, cut to 199
    // characters and then trimmed.
    if (t.size() > max) {
        gen__log_report("INTERNAL", "%s at %s %d\n", cond, __FILE__, __LINE__);
        t.resize(max);
    }
    // Example: "  r20 \t" becomes "r20"; an all-blank text has no non-blank character, so the
    // result is empty.
    const size_t b = t.find_first_not_of(" \t");
    const size_t e = t.find_last_not_of(" \t");
    *text = b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
    return E_OK;
}

/* ---- Symbol Replacement Popup ---- */

int gdm__fsym_repl_open(int parent_pd, const char *parent_name, int jobid, int x, int y, int units, int client,
                        gdm_fsym_repl_rtn replace_rtn, gdm_fsym_repl_close_rtn close_rtn, int *page_p)
{
    GEN_ASSERT(L_PTR(page_p), GDM_FSYM_STATUS_ARG);
    repl_build();
    int index = -1;
    GEN_RAISE(srep_take(&index));
    // The reserved record is zeroed and marked free before the page is made, so a failed creation
    // leaves a free record and num_srep_pages unchanged.
    std::memset(&srep_recs[index], 0, sizeof(srep_recs[index]));
    srep_recs[index].page = -1;
    int pd = -1;
    GEN_RAISE(gui__page_create_dialog("Symbol Replacement Popup", 0, parent_pd, parent_name, x, y, 0, 0, 1,
                                      &repl_page_desc, repl_elems, &pd, nullptr, nullptr, 0));
    GEN_RAISE(gui__page_hide(pd));
    GEN_RAISE(gui__page_set_data(pd, client));
    gdm_fsym_srep_struc *rec = &srep_recs[index];
    rec->page = pd;
    rec->viewer_page = rec->viewer = -1;
    rec->units = units;
    rec->jobid = jobid;
    rec->client = client;
    rec->num_matches = 0;
    rec->sel_match = -1;
    rec->replace_rtn = replace_rtn;
    rec->close_rtn = close_rtn;
    // 10160 model units is 1 mil, the starting tolerance, which is also written to the "tol" field
    // in the popup's units.
    rec->tol = 10160;
    rec->viewer_sym = -1;
    // The high-water count rises only when a new index was used; a reused free record is already
    // counted.
    if (index >= num_srep_pages)
        num_srep_pages = index + 1;
    // The starting filter is set before the first fill, so the list starts with the symbols that
    // match it.
    GEN_RAISE(gui__page_set_text(pd, "sym_filter", "contruct*"));
    char tol[64];
    GEN_RAISE(dml__data_val2str(10160, units, 1, 1, tol));
    GEN_RAISE(gui__page_set_text(pd, "tol", tol));
    GEN_RAISE(repl_fill(pd));
    *page_p = pd;
    return E_OK;
}

int gdm__fsym_repl_show(int page)
{
    gdm_fsym_srep_struc *rec = nullptr;
    GEN_RAISE(srep_find(page, &rec));
    GEN_RAISE(gui__page_show(page));
    return E_OK;
}

int gdm__fsym_repl_close(int page)
{
    gdm_fsym_srep_struc *rec = nullptr;
    GEN_RAISE(srep_find(page, &rec));
    // The page's destruction normally runs repl_destroy_cb already; the second call then finds no
    // record for the page and does nothing.
    GEN_RAISE(gui__page_destroy(page, 1));
    GEN_RAISE(repl_destroy_cb(page));
    return E_OK;
}

int gdm__fsym_repl_find(int page, gdm_fsym_srep_struc **rec_p)
{
    GEN_ASSERT(L_PTR(rec_p), GDM_FSYM_STATUS_ARG);
    GEN_RAISE(srep_find(page, rec_p));
    return E_OK;
}

/* gdm__fsym_repl_tol
 *     "tol" in the popup's units (mils, or microns in metric), kept between
 *     0 and 5 mils, in model units rounded half away from zero; a text that
 *     is no number gives 1 mil. */
int gdm__fsym_repl_tol(int page, int32_t *tol_p)
{
    GEN_ASSERT(L_PTR(tol_p), GDM_FSYM_STATUS_ARG);
    gdm_fsym_srep_struc *rec = nullptr;
    GEN_RAISE(srep_find(page, &rec));
    std::string t;
    GEN_RAISE(gdm__fsym_field_text(page, "tol", 199, "(STRLEN(resp.r.textf.text) <= (sizeof(text)-1))", &t));
    double v = 0;
    const char *b = t.c_str(), *e = b + t.size();
    // A leading "+" is skipped because std::from_chars accepts no plus sign; text after the number
    // is ignored, so "3mil" reads as 3.
    if (b < e && *b == '+')
        b++;
    // A text that is no number, or is infinite or NaN, gives the 1 mil default without clamping.
    if (std::from_chars(b, e, v).ec != std::errc() || !std::isfinite(v)) {
        *tol_p = 10160;
        return E_OK;
    }
    if (rec->units == 1)
        v *= 0.03937007874015748;
    if (v <= 0)
        v = 0;
    if (v >= 5)
        v = 5;
    *tol_p = (int32_t)std::round(v * 10160.0);
    return E_OK;
}

/* gdm__fsym_repl_draw
 *     The viewer: the selected symbol in the view's first plane over the
 *     whole view, the selected match in the second; nothing unless one
 *     symbol is selected. (The drawing layer's planes are single bits: the
 *     first plane is the symbol's colour 129 without its background bit
 *     128, the second the match's 130.) */
int gdm__fsym_repl_draw(int view, int gd, int page)
{
    gdm_fsym_srep_struc *rec = nullptr;
    GEN_RAISE(srep_find(page, &rec));
    gdm_view_info_struc info{};
    GEN_RAISE(gdm__gdisp_view_info(view, &info));
    // The view is cleared on every draw, so with no single selection it is left empty.
    GEN_RAISE(gdm__gdisp_clear(gd, nullptr, 0, -1));
    int sym = -1;
    GEN_RAISE(repl_selected(page, &sym));
    if (sym != -1) {
        if (rec->viewer_sym != sym) {
            /* a new symbol: the view takes it (and draws through here) and
             * its home box */
            rec->viewer_sym = sym;
            // Setting the entity can draw through this routine again, so the record is looked up
            // anew before the view zooms to the symbol's home box.
            GEN_RAISE(gdm__gdisp_view_set_ent(view, -1, sym));
            GEN_RAISE(srep_find(page, &rec));
            GEN_RAISE(gdm__gdisp_zoom_home(view));
        }
        int box[4] = {0, 0, 0, 0};
        GEN_RAISE(gui__x_set_plane(gd, SYM_PLANE));
        GEN_RAISE(gui__x_get_view_box(gd, box));
        // The view box, taken after the symbol's plane is set, bounds both layers' drawing.
        const mat_limits_struc lim{box[0], box[1], box[2], box[3]};
        int interrupted = 0;
        GEN_RAISE(gdm__gdisp_draw_lyr(gd, sym, 0, nullptr, &lim, info.width_mode, nullptr, 1.0, 1.0, 0, 0, 0, SYM_PLANE,
                                      0, 1, 1, 0, &interrupted));
        // matches[i][0] is the layer drawn for match i; a selection beyond the match count resets
        // the plane and returns a status without drawing.
        if (rec->sel_match != -1) {
            if (!(rec->sel_match < rec->num_matches)) {
                gen__log_report("INTERNAL", "(sel < srep_page->num_matches) at %s %d\n", __FILE__, __LINE__);
                gui__x_set_plane(gd, -1);
                return GDM_FSYM_STATUS_ARG;
            }
            GEN_RAISE(gui__x_set_plane(gd, MATCH_PLANE));
            GEN_RAISE(gdm__gdisp_draw_lyr(gd, rec->matches[rec->sel_match][0], 0, nullptr, &lim, info.width_mode,
                                          nullptr, 1.0, 1.0, 0, 0, 0, MATCH_PLANE, 0, 1, 1, 0, &interrupted));
        }
        // The plane is reset to -1 after drawing, so later drawing on the same display is not
        // limited to the match plane.
        GEN_RAISE(gui__x_set_plane(gd, -1));
    }
    GEN_RAISE(gui__x_update(gd));
    return E_OK;
}
