/* edt_sp.cpp
 *     The sub-panel tool's state and its "Sub Panel Optimization" popup:
 *     the element table and the callbacks that only store values, reading
 *     the step and layer name fields, the layers to work on in matrix order,
 *     the transform of one repeat, the definition list with its title, and
 *     the life of the state (refresh on units, free at close, a deleted
 *     layer's results). */
#include "edt.h"

#include "gui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// Logs an INTERNAL report with the failed condition's text and the place, and sounds the error. It
// returns the given status so that callers can return it in one step; field_text ignores the
// result and carries on.
int edt__sp_bad(const char *what, const char *file, int line, int status)
{
    gen__log_report("INTERNAL", "%s at %s %d\n", what, file, line);
    gen__err_sound();
    return status;
}

namespace {

/* The callbacks of the popup. */
int stp_cb(int pd, const char *name, gui_page_resp_struc *resp);
// Declared ahead because the field descriptors built at namespace scope below hold these
// callbacks.
int stp_list_cb(int pd, const char *name, gui_page_resp_struc *resp);
int lyr_cb(int pd, const char *name, gui_page_resp_struc *resp);
int ref_list_cb(int pd, const char *name, gui_page_resp_struc *resp);
int reg_list_cb(int pd, const char *name, gui_page_resp_struc *resp);
int action_cb(int pd, const char *name, gui_page_resp_struc *resp);
int button_cb(int pd, const char *name, gui_page_resp_struc *resp);
int margin_cb(int pd, const char *name, gui_page_resp_struc *resp);
int draw_cb(int pd, const char *name, gui_page_resp_struc *resp);
int keep_flat_cb(int pd, const char *name, gui_page_resp_struc *resp);
int complete_match_cb(int pd, const char *name, gui_page_resp_struc *resp);
int close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int destroyed(int pd);

// The option positions are the action values 0 and 1 that edt__sp_action_set accepts and
// edt__sp_lyr_ids acts on.
const char *action_texts[] = {"All", "Affected"};
const char *no_yes[] = {"No", "Yes"};

// Only fields given a button callback (the step and the two layer fields) get label mode 2; the
// margin field gets mode 0.
gui_page_textf_struc textf(int columns, gui_page_cb changed, gui_page_cb button)
{
    gui_page_textf_struc t{};
    t.columns = columns;
    t.rows = 1;
    t.font = "cbr12";
    t.changed_cb = changed;
    t.label_mode = button ? 2 : 0;
    t.button_cb = button;
    return t;
}

// Positional aggregate: n is the sixth member and texts the seventh; the other members keep these
// fixed values.
gui_page_opt_struc option(const char **texts, int n)
{
    return gui_page_opt_struc{0, 0, 0, 2, 0, n, texts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
}

// These descriptors live for the whole run because the page elements point at them by address.
gui_page_textf_struc stp_text = textf(16, stp_cb, stp_list_cb);
gui_page_textf_struc ref_text = textf(16, lyr_cb, ref_list_cb);
gui_page_textf_struc reg_text = textf(16, lyr_cb, reg_list_cb);
gui_page_textf_struc margin_text = textf(8, margin_cb, nullptr);
gui_page_opt_struc action_opt = option(action_texts, 2);
gui_page_opt_struc keep_flat_opt = option(no_yes, 2);
gui_page_opt_struc complete_opt = option(no_yes, 2);
gui_page_list_struc sr_list_ext = {6, 0, nullptr, 1, nullptr};
gui_page_draw_struc draw_ext = {240, 160, nullptr, 0};

// Each child array has one more slot than it has elements; build puts a zeroed element in that
// last slot to end the list.
gui_page_e_struc ent_kids[5], prf_btn_kids[8], prf_kids[4], sr_btn_kids[4], sr_kids[4], reg_btn_kids[3],
    reg_kids[4], bot_kids[7], elems[7];
gui_page_struc page_desc{};
// build fills these shared arrays once per run, and every editor's popup is created from the same
// descriptors.
bool built = false;

gui_page_e_struc el(unsigned type, const char *name, int bg, const char *font, const char *text, short row,
                    gui_page_cb cb, const void *ext)
{
    // A null font becomes "cbr12"; the background is set after the shared element builder returns.
    gui_page_e_struc e = edt__gdi_page_element(type, name, font ? font : "cbr12", text, row, cb, ext);
    e.bg = bg;
    return e;
}

void build()
{
    if (built)
        return;
    built = true;
    // Each section's elements share one background value; the page and its title use the
    // registration section's value.
    const int ENT = 7446, PRF = 987730, SR = 709999, REG = 608585, BOT = 328068;
    ent_kids[0] = el(GUI_PAGE_E_LABELS, "ent_title", ENT, "tbr14", "Entity Names", 0, nullptr, nullptr);
    ent_kids[1] = el(GUI_PAGE_E_TEXTF, "stp", ENT, nullptr, "Step  :", 0, nullptr, &stp_text);
    ent_kids[2] = el(GUI_PAGE_E_TEXTF, "ref_lyr", ENT, nullptr, "Ref. Layer:", 0, nullptr, &ref_text);
    ent_kids[3] = el(GUI_PAGE_E_OPTION, "action", ENT, nullptr, "Action :", 0, action_cb, &action_opt);
    ent_kids[4] = gui_page_e_struc{};

    prf_btn_kids[0] = el(GUI_PAGE_E_BUTTON, "prf_rect", PRF, nullptr, "Rectangle", 0, button_cb, nullptr);
    prf_btn_kids[1] = el(GUI_PAGE_E_BUTTON, "prf_poly", PRF, nullptr, "Polygon", 1, button_cb, nullptr);
    prf_btn_kids[2] = el(GUI_PAGE_E_BUTTON, "prf_select", PRF, nullptr, "Selected", 1, button_cb, nullptr);
    prf_btn_kids[3] = el(GUI_PAGE_E_BUTTON, "prf_cancel", PRF, nullptr, "Cancel", 1, button_cb, nullptr);
    prf_btn_kids[4] = el(GUI_PAGE_E_TEXTF, "prf_margin", PRF, nullptr, "Margin :", 0, nullptr, &margin_text);
    prf_btn_kids[5] = el(GUI_PAGE_E_BUTTON, "datum", PRF, nullptr, "Step Datum", 1, button_cb, nullptr);
    prf_btn_kids[6] = el(GUI_PAGE_E_BUTTON, "prf_preview", 856700, nullptr, "Preview ...", 1, button_cb, nullptr);
    prf_btn_kids[7] = gui_page_e_struc{};
    prf_kids[0] = el(GUI_PAGE_E_LABELS, "prf_title", PRF, "tbr14", "Profile & Datum Definition", 0, nullptr,
                     nullptr);
    prf_kids[1] = el(GUI_PAGE_E_FORM, "prf_btns_elem", PRF, nullptr, nullptr, 0, nullptr, prf_btn_kids);
    prf_kids[2] = el(GUI_PAGE_E_DRAW, "sr_draw", PRF, nullptr, nullptr, 0, draw_cb, &draw_ext);
    prf_kids[3] = gui_page_e_struc{};

    sr_btn_kids[0] = el(GUI_PAGE_E_BUTTON, "sr_calc", SR, nullptr, "Generate", 0, button_cb, nullptr);
    sr_btn_kids[1] = el(GUI_PAGE_E_BUTTON, "sr_reset", SR, nullptr, "Reset", 1, button_cb, nullptr);
    sr_btn_kids[2] = el(GUI_PAGE_E_BUTTON, "sr_preview", SR, nullptr, "Preview ...", 1, button_cb, nullptr);
    sr_btn_kids[3] = gui_page_e_struc{};
    sr_kids[0] = el(GUI_PAGE_E_LABELS, "sr_title", SR, "tbr14", "Step & Repeat Definition", 0, nullptr, nullptr);
    sr_kids[1] = el(GUI_PAGE_E_FORM, "sr_btns_form", SR, nullptr, nullptr, 0, nullptr, sr_btn_kids);
    sr_kids[2] = el(GUI_PAGE_E_LIST, "sr_list", SR, "cmr10", nullptr, 0, nullptr, &sr_list_ext);
    sr_kids[3] = gui_page_e_struc{};

    reg_btn_kids[0] = el(GUI_PAGE_E_BUTTON, "reg_auto", REG, nullptr, "Auto", 0, button_cb, nullptr);
    reg_btn_kids[1] = el(GUI_PAGE_E_BUTTON, "reg_last", REG, nullptr, "Last", 1, button_cb, nullptr);
    reg_btn_kids[2] = gui_page_e_struc{};
    reg_kids[0] = el(GUI_PAGE_E_LABELS, "reg_title", REG, "tbr14", "One Up Layer Registration", 0, nullptr, nullptr);
    reg_kids[1] = el(GUI_PAGE_E_TEXTF, "reg_lyr", REG, nullptr, "Layer :", 0, nullptr, &reg_text);
    reg_kids[2] = el(GUI_PAGE_E_FORM, "reg_btns_form", REG, nullptr, nullptr, 0, nullptr, reg_btn_kids);
    reg_kids[3] = gui_page_e_struc{};

    bot_kids[0] = el(GUI_PAGE_E_OPTION, "keep_flat", BOT, nullptr, "Keep flat layers        : ", 0, keep_flat_cb,
                     &keep_flat_opt);
    bot_kids[1] = el(GUI_PAGE_E_OPTION, "complete_match", BOT, nullptr, "Complete match required : ", 0,
                     complete_match_cb, &complete_opt);
    bot_kids[2] = el(GUI_PAGE_E_BUTTON, "ok", BOT, nullptr, "Ok", 0, button_cb, nullptr);
    bot_kids[3] = el(GUI_PAGE_E_BUTTON, "apply", BOT, nullptr, "Apply", 1, button_cb, nullptr);
    bot_kids[4] = el(GUI_PAGE_E_BUTTON, "review", BOT, nullptr, "Review", 1, button_cb, nullptr);
    bot_kids[5] = el(GUI_PAGE_E_BUTTON, "close", BOT, nullptr, "Close", 1, close_cb, nullptr);
    bot_kids[6] = gui_page_e_struc{};

    elems[0] = el(GUI_PAGE_E_LABELS, "sp_title", REG, "tbr18", "Sub-Panels Optimization Package", 0, nullptr,
                  nullptr);
    elems[1] = el(GUI_PAGE_E_FORM, "ent_form", ENT, nullptr, nullptr, 0, nullptr, ent_kids);
    elems[2] = el(GUI_PAGE_E_FORM, "prf_form", PRF, nullptr, nullptr, 0, nullptr, prf_kids);
    elems[3] = el(GUI_PAGE_E_FORM, "sr_form", SR, nullptr, nullptr, 0, nullptr, sr_kids);
    elems[4] = el(GUI_PAGE_E_FORM, "reg_form", REG, nullptr, nullptr, 0, nullptr, reg_kids);
    elems[5] = el(GUI_PAGE_E_FORM, "bot_btns_form", BOT, nullptr, nullptr, 0, nullptr, bot_kids);
    elems[6] = gui_page_e_struc{};
    // The close callback hides the popup and keeps the state; the destroy callback clears the
    // editor's page number.
    page_desc.bg = REG;
    page_desc.close_cb = close_cb;
    page_desc.destroy_cb = destroyed;
}

/* The editor of a page of the tool and its state. */
int page_sp(int pd, int status, int *edt_num_p, edt_sp_struc **sp_p)
{
    // The editor number is the one edt__sp_popup_open stores on the page; the caller chooses the
    // status for a page with no valid editor. sp_p may be null.
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_struc *edt = edt__data_rec(edt_num);
    SP_ASSERT(L_PTR(edt), status);
    *edt_num_p = edt_num;
    if (sp_p)
        *sp_p = &edt->g.sp;
    return E_OK;
}

int destroyed(int pd)
{
    int edt_num = -1;
    // A page without data is ignored, because this destroy callback has nothing to clear.
    if (gui__page_get_data(pd, &edt_num) != E_OK)
        return E_OK;
    edt_struc *edt = edt__data_rec(edt_num);
    // Cleared only when the destroyed page is still this editor's popup, so that the next
    // edt__sp_popup_open creates a new one.
    if (edt && edt->g.sp.page_num == pd) {
        edt->g.sp.page_num = -1;
        edt->g.sp.sr_draw_gd = -1;
    }
    return E_OK;
}

/* The text of a name field: at most 199 characters, blanks and tabs
 * stripped at both ends. */
int field_text(int pd, const char *elem, std::string *text)
{
    // Longer text is logged through edt__sp_bad but not refused. Example: "  top\t" becomes "top",
    // and an all-blank field gives an empty string.
    char buf[1024] = "";
    GEN_RAISE(gui__page_get_text(pd, elem, buf, (int)sizeof(buf)));
    std::string s = buf;
    if (s.size() > EDT_SP_NAME_LEN) {
        edt__sp_bad("(strlen(text) <= 199)", __FILE__, __LINE__, EDT_SP_STATUS_ARG);
        s.resize(EDT_SP_NAME_LEN);
    }
    const size_t b = s.find_first_not_of(" \t");
    const size_t e = s.find_last_not_of(" \t");
    *text = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    return E_OK;
}

int option_index(const gui_page_resp_struc *resp, int *index_p)
{
    SP_ASSERT(L_PTR(resp) && resp->r.opt.num >= 1, EDT_SP_STATUS_ARG);
    *index_p = resp->r.opt.opts[0];
    return E_OK;
}

int stp_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1, id = -1;
    GEN_RAISE(page_sp(pd, EDT_SP_STATUS_ARG, &edt_num, nullptr));
    char name[EDT_SP_NAME_LEN + 1] = "";
    // Called only to check the field: edt__sp_step_get empties it for a step that cannot be
    // nested. The name and id it returns are discarded here.
    GEN_RAISE(edt__sp_step_get(edt_num, name, &id));
    return E_OK;
}

int step_chosen(int edt_num, const char *name)
{
    edt_struc *edt = edt__data_rec(edt_num);
    SP_ASSERT(L_PTR(edt), EDT_SP_STATUS_CB_ARG);
    // A popup destroyed while the steps list was open leaves nothing to fill.
    if (edt->g.sp.page_num < 0 || !name)
        return E_OK;
    GEN_RAISE(gui__page_set_text(edt->g.sp.page_num, "stp", name));
    char out[EDT_SP_NAME_LEN + 1] = "";
    int id = -1;
    GEN_RAISE(edt__sp_step_get(edt_num, out, &id));
    return E_OK;
}

int stp_list_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_sp(pd, EDT_SP_STATUS_CB_ARG, &edt_num, nullptr));
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(edt__data_rec(edt_num)->stpid, &jobid));
    // The list offers the steps of the job that holds the editor's step.
    GEN_RAISE(edt__stp_steps_popup(edt_num, jobid, 0, 0, 0, pd, "stp", 0, 0, step_chosen));
    return E_OK;
}

/* A layer name typed into ref_lyr or reg_lyr: a name of no layer of the
 * editor empties the field. */
int lyr_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    // ref_lyr and reg_lyr share this callback, so name is the field to read and the field to
    // empty.
    GEN_RAISE(page_sp(pd, EDT_SP_STATUS_ARG, &edt_num, nullptr));
    std::string text;
    GEN_RAISE(field_text(pd, name, &text));
    // An empty field is accepted; later readers take it as no layer (id -1).
    if (text.empty())
        return E_OK;
    int lyrid = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(edt_num, text.c_str(), &lyrid));
    if (lyrid == NULL_DID) {
        GEN_RAISE(gui__page_set_text(pd, name, ""));
        gen__err_ext_set(EDT_SP_STATUS_NO_LYR, "Layer : %s", text.c_str());
        GEN_TRACE();
        return EDT_SP_STATUS_NO_LYR;
    }
    return E_OK;
}

int lyr_chosen(int edt_num, const char *elem, const char *name)
{
    edt_struc *edt = edt__data_rec(edt_num);
    SP_ASSERT(L_PTR(edt), EDT_SP_STATUS_CB_ARG);
    // Ignored when the popup has gone while the layers list was open.
    if (edt->g.sp.page_num >= 0 && name)
        GEN_RAISE(gui__page_set_text(edt->g.sp.page_num, elem, name));
    return E_OK;
}

int ref_chosen(int edt_num, const char *name)
{
    return lyr_chosen(edt_num, "ref_lyr", name);
}

int reg_chosen(int edt_num, const char *name)
{
    return lyr_chosen(edt_num, "reg_lyr", name);
}

int lyr_list(int pd, edt_lyr_list_rtn cb)
{
    int edt_num = -1;
    GEN_RAISE(page_sp(pd, EDT_SP_STATUS_CB_ARG, &edt_num, nullptr));
    // The list shows the layers of the editor's step; cb decides which field receives the choice.
    GEN_RAISE(edt__lyr_lyrs_popup(edt_num, edt__data_rec(edt_num)->stpid, pd, nullptr, -1, -1, 0, 0, cb));
    return E_OK;
}

int ref_list_cb(int pd, const char *, gui_page_resp_struc *)
{
    return lyr_list(pd, ref_chosen);
}

int reg_list_cb(int pd, const char *, gui_page_resp_struc *)
{
    return lyr_list(pd, reg_chosen);
}

int action_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1, index = 0;
    GEN_RAISE(page_sp(pd, EDT_SP_STATUS_ARG, &edt_num, nullptr));
    GEN_RAISE(option_index(resp, &index));
    // The range check (0 or 1) is done by edt__sp_action_set.
    GEN_RAISE(edt__sp_action_set(edt_num, index));
    return E_OK;
}

int keep_flat_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1, index = 0;
    edt_sp_struc *sp = nullptr;
    GEN_RAISE(page_sp(pd, EDT_SP_STATUS_ARG, &edt_num, &sp));
    GEN_RAISE(option_index(resp, &index));
    // Stored unchecked; the two-entry option gives 0 for "No" and 1 for "Yes".
    sp->keep_flat = index;
    return E_OK;
}

int complete_match_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1, index = 0;
    edt_sp_struc *sp = nullptr;
    GEN_RAISE(page_sp(pd, EDT_SP_STATUS_ARG, &edt_num, &sp));
    GEN_RAISE(option_index(resp, &index));
    sp->complete_match = index;
    return E_OK;
}

int margin_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_sp(pd, EDT_SP_STATUS_ARG, &edt_num, nullptr));
    std::string text;
    GEN_RAISE(field_text(pd, name, &text));
    // Parsing, range checks and the dropping of definitions are done by edt__sp_margin_set.
    GEN_RAISE(edt__sp_margin_set(edt_num, text.c_str()));
    return E_OK;
}

/* The area may report before the page knows its editor: that report is
 * left to the opening, which asks the area itself. */
int draw_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    // Besides an early report, a report for a page that is no longer the editor's popup is also
    // dropped.
    if (gui__page_get_data(pd, &edt_num) != E_OK || !edt__data_rec(edt_num) ||
        edt__data_rec(edt_num)->g.sp.page_num != pd)
        return E_OK;
    // A report without a valid area number leaves the stored area unchanged.
    if (L_PTR(resp) && resp->r.draw.gd >= 0)
        GEN_RAISE(edt__sp_area_gd_set(edt_num, resp->r.draw.gd));
    return E_OK;
}

/* The buttons: each runs its tool's routine. */
int button_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_sp(pd, EDT_SP_STATUS_ARG, &edt_num, nullptr));
    // Maps element names to routines by exact comparison; the first match runs and ends the
    // search.
    const struct {
        const char *name;
        int (*rtn)(int);
    } buttons[] = {
        {"prf_rect", edt__sp_rect_start},
        {"prf_poly", edt__sp_poly_start},
        {"prf_select", edt__sp_profile_from_selected},
        {"prf_cancel", edt__sp_profile_cancel},
        {"datum", edt__sp_datum_start},
        {"prf_preview", edt__sp_prf_preview_open},
        {"sr_calc", edt__sp_generate},
        {"sr_reset", [](int n) {
             // Reset is followed by a redraw so that the dropped definitions leave the overlay, as
             // after a margin change.
             GEN_RAISE(edt__sp_sr_reset(n));
             GEN_RAISE(edt__gdisp_draw_items(n));
             return E_OK;
         }},
        {"sr_preview", edt__sp_sr_preview},
        {"reg_auto", edt__sp_reg_auto},
        {"reg_last", edt__sp_reg_last},
        {"ok", edt__sp_ok},
        {"apply", edt__sp_apply},
        {"review", edt__sp_review_open},
    };
    for (const auto &b : buttons)
        if (std::strcmp(b.name, name) == 0) {
            GEN_RAISE(b.rtn(edt_num));
            return E_OK;
        }
    // A button missing from the table is logged and gives the argument status.
    return edt__sp_bad("(known button)", __FILE__, __LINE__, EDT_SP_STATUS_ARG);
}

int close_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_sp(pd, EDT_SP_STATUS_ARG, &edt_num, nullptr));
    // This also runs when the page's own close control is used, so the popup is hidden rather than
    // destroyed.
    GEN_RAISE(edt__sp_close(edt_num));
    return E_OK;
}

edt_sp_struc *sp_of(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    // Null for a bad editor; callers turn that into EDT_SP_STATUS_ARG.
    return edt ? &edt->g.sp : nullptr;
}

/* The page of a result popup hidden when it exists. */
int hide_page(int pd)
{
    if (pd >= 0)
        GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

int destroy_page(int32_t *pd_p)
{
    // The stored number is cleared before the destroy, so it never names a page being destroyed.
    // For the main popup this means destroyed() finds no match; edt__sp_free resets the area
    // itself.
    if (*pd_p >= 0) {
        const int pd = *pd_p;
        *pd_p = -1;
        GEN_RAISE(gui__page_destroy(pd, 1));
    }
    return E_OK;
}

} // namespace

/* edt__sp_init
 *     Hands the routine of the layer matrix area's "Layer Operations" menu
 *     to the area (none given: the one the viewer sets is kept; without any
 *     the menu beeps). */
int edt__sp_init(void *rtn)
{
    // A null rtn is not handed on.
    if (rtn)
        GEN_RAISE(edt__glyrs_set_acts_rtn(rtn));
    return E_OK;
}

void *edt__sp_layer_ops_rtn(void)
{
    return edt__glyrs_acts_rtn();
}

/* edt__sp_free
 *     At editor close: the popup with its dialogs destroyed, every array of
 *     the state freed. */
int edt__sp_free(int edt_num)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    // The three result popups are destroyed before the main popup; each stored number ends as -1.
    GEN_RAISE(destroy_page(&sp->prf_preview_page));
    GEN_RAISE(destroy_page(&sp->sr_preview_page));
    GEN_RAISE(destroy_page(&sp->review_page));
    GEN_RAISE(destroy_page(&sp->page_num));
    sp->sr_draw_gd = -1;
    if (sp->shapes)
        GEN_FREE(sp->shapes);
    sp->shapes = nullptr;
    sp->num_shape = 0;
    if (sp->s)
        GEN_FREE(sp->s);
    sp->s = nullptr;
    sp->num_s = 0;
    // Cut results own index arrays of their own, so they go through the cut routine rather than
    // one free.
    GEN_RAISE(edt__sp_cut_free(&sp->cut, &sp->num_cut));
    if (sp->cmd_shapes)
        GEN_FREE(sp->cmd_shapes);
    sp->cmd_shapes = nullptr;
    sp->cmd_num_shape = 0;
    if (sp->cmd_s)
        GEN_FREE(sp->cmd_s);
    sp->cmd_s = nullptr;
    sp->cmd_num_s = 0;
    return E_OK;
}

int edt__sp_units_changed(int edt_num)
{
    SP_ASSERT(L_PTR(sp_of(edt_num)), EDT_SP_STATUS_ARG);
    // The margin text and the definition rows are written again in the new units; nothing stored
    // changes.
    GEN_RAISE(edt__sp_popup_refresh(edt_num));
    return E_OK;
}

/* edt__sp_lyr_deleted
 *     A deleted layer that a cut result names drops every result and hides
 *     both result popups. */
int edt__sp_lyr_deleted(int edt_num, int lyrid)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    bool named = false;
    // Only the cut results are checked; the definitions are kept, unlike edt__sp_sr_reset.
    for (int i = 0; i < sp->num_cut; i++)
        named = named || sp->cut[i].lyrid == lyrid;
    if (!named)
        return E_OK;
    GEN_RAISE(hide_page(sp->sr_preview_page));
    GEN_RAISE(hide_page(sp->review_page));
    GEN_RAISE(edt__sp_cut_free(&sp->cut, &sp->num_cut));
    return E_OK;
}

/* edt__sp_popup_open
 *     Creates the popup on first use, refreshes and shows it; a popup that
 *     was hidden gets its drawing area and the overlay drawn. */
int edt__sp_popup_open(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    SP_ASSERT(L_PTR(edt), EDT_SP_STATUS_ARG);
    edt_sp_struc *sp = &edt->g.sp;
    // The popup is created once per editor and reused until it is destroyed.
    if (sp->page_num < 0) {
        build();
        const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
        SP_ASSERT(L_PTR(w) && L_PTR(w->create_popup), EDT_SP_STATUS_ARG);
        int pd = -1;
        GEN_RAISE(w->create_popup(edt_num, edt->page, "menubar", &page_desc, elems, "Sub Panel Optimization", 50,
                                  -100, 0, 0, &pd, 0));
        sp->page_num = pd;
        // The editor number is stored before anything else; draw_cb ignores reports that come
        // before this.
        GEN_RAISE(gui__page_set_data(pd, edt_num));
        GEN_RAISE(gui__page_set_icon(pd, "wox_sp"));
        // The options are set from the stored state, so a popup made again after a destroy shows
        // the values kept in the state.
        GEN_RAISE(gui__page_set_options(pd, "action", &sp->action, 1));
        GEN_RAISE(gui__page_set_options(pd, "keep_flat", &sp->keep_flat, 1));
        GEN_RAISE(gui__page_set_options(pd, "complete_match", &sp->complete_match, 1));
    }
    int visible = 0;
    // Visibility is read before showing, because only a popup that was hidden needs its area and
    // overlay drawn.
    GEN_RAISE(gui__page_is_visible(sp->page_num, &visible));
    GEN_RAISE(edt__sp_popup_refresh(edt_num));
    GEN_RAISE(gui__page_show(sp->page_num));
    if (!visible) {
        // The area number may already have come in through draw_cb; otherwise it is asked of the
        // page, and a failure leaves it unset.
        if (sp->sr_draw_gd < 0) {
            int gd = -1;
            if (gui__page_get_gd(sp->page_num, "sr_draw", &gd) == E_OK && gd >= 0)
                sp->sr_draw_gd = gd;
        }
        GEN_RAISE(edt__sp_area_draw(edt_num));
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
    }
    return E_OK;
}

/* edt__sp_popup_refresh
 *     The margin in the editor's units and the definition list again. */
int edt__sp_popup_refresh(int edt_num)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    // With no popup there are no fields to refresh; the same holds in the two routines called
    // below.
    if (sp->page_num < 0)
        return E_OK;
    GEN_RAISE(edt__sp_margin_show(edt_num));
    GEN_RAISE(edt__sp_sr_list_show(edt_num));
    return E_OK;
}

int edt__sp_margin_show(int edt_num)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    if (sp->page_num < 0)
        return E_OK;
    char text[100] = "";
    // unit_flag 1 shows the margin in micron in a millimetre editor and in mil otherwise.
    GEN_RAISE(edt__size_to_s_milmicron(edt_num, sp->prf_margin, 1, text));
    GEN_RAISE(gui__page_set_text(sp->page_num, "prf_margin", text));
    return E_OK;
}

/* edt__sp_margin_set
 *     The margin typed into prf_margin, in mil or micron by the editor's
 *     units; an empty text rewrites the field and beeps, a text that does not
 *     parse rewrites it and gives the parse status. A new value drops the
 *     definitions. */
int edt__sp_margin_set(int edt_num, const char *text)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp) && L_PTR(text), EDT_SP_STATUS_ARG);
    std::string t = text;
    const size_t b = t.find_first_not_of(" \t");
    const size_t e = t.find_last_not_of(" \t");
    // Trimmed like field_text, but without the length cap.
    t = b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
    if (t.empty()) {
        GEN_RAISE(edt__sp_margin_show(edt_num));
        GEN_RAISE(edt__gdi_beep(50));
        return E_OK;
    }
    int value = 0;
    // Example: "1" in an inch editor gives 10160 units; "25.4" in a millimetre editor gives 25.4 ×
    // INCH_PER_MM = 1.0, which is also 10160. An out-of-range value fails here and the field is
    // rewritten with the old margin.
    const int status = edt__size_from_s_milmicron(edt_num, t.c_str(), 1, &value);
    if (status != E_OK) {
        GEN_RAISE(edt__sp_margin_show(edt_num));
        GEN_TRACE();
        return status;
    }
    // Retyping the same value keeps the definitions and results.
    if (value == sp->prf_margin)
        return E_OK;
    sp->prf_margin = value;
    // A changed margin invalidates the definitions and results, and the overlay is redrawn without
    // them.
    GEN_RAISE(edt__sp_sr_reset(edt_num));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

int edt__sp_action_set(int edt_num, int action)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp) && (action == 0 || action == 1), EDT_SP_STATUS_ARG);
    sp->action = action;
    return E_OK;
}

/* edt__sp_close
 *     Ends the profile and datum states, redraws the overlay without the
 *     tool's items and hides the popup; the state is kept. */
int edt__sp_close(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    SP_ASSERT(L_PTR(edt), EDT_SP_STATUS_ARG);
    // In either of the two mouse states 115 and 116, the editor's mouse mode is applied again.
    if (edt->mouse_state == 115 || edt->mouse_state == 116)
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    if (edt->g.sp.page_num >= 0)
        GEN_RAISE(gui__page_hide(edt->g.sp.page_num));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* edt__sp_step_get
 *     The one-up step named in stp: name out (empty when none) and its id
 *     (-1 when no step has that name). A step that cannot be nested into the
 *     editor's step empties the field and gives 48012. */
int edt__sp_step_get(int edt_num, char *name, int *id_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    SP_ASSERT(L_PTR(edt) && L_PTR(name) && L_PTR(id_p), EDT_SP_STATUS_ARG);
    // Outputs are cleared first, so every early return gives an empty name and id -1.
    name[0] = '\0';
    *id_p = -1;
    const int pd = edt->g.sp.page_num;
    if (pd < 0)
        return E_OK;
    std::string text;
    GEN_RAISE(field_text(pd, "stp", &text));
    if (text.empty())
        return E_OK;
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(edt->stpid, &jobid));
    int32_t exists = 0;
    int stpid = NULL_DID;
    // A name with no step gives E_OK with exists 0: the field is kept and the id stays -1.
    int status = dml__data_find(DML_ENT_TYPE_STP, text.c_str(), jobid, 0, &exists, &stpid);
    if (status == E_OK && exists) {
        dml_sr_line_struc line{};
        line.id = stpid;
        // A single one-by-one repeat of the found step is what is checked against the editor's
        // step.
        line.nx = line.ny = 1;
        status = dml__stp_sr_check_line(edt->stpid, &line);
    }
    if (status != E_OK) {
        GEN_RAISE(gui__page_set_text(pd, "stp", ""));
        GEN_TRACE();
        return status;
    }
    // The name is cut to EDT_SP_NAME_LEN characters.
    std::snprintf(name, EDT_SP_NAME_LEN + 1, "%s", text.c_str());
    *id_p = exists ? stpid : -1;
    return E_OK;
}

/* edt__sp_lyr_field_get
 *     The layer named in ref_lyr or reg_lyr, read; -1 for an empty field,
 *     146002 ("Layer : %s") for a name of no layer of the editor. */
int edt__sp_lyr_field_get(int edt_num, const char *elem, int *id_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    SP_ASSERT(L_PTR(edt) && L_PTR(elem) && L_PTR(id_p), EDT_SP_STATUS_ARG);
    *id_p = -1;
    const int pd = edt->g.sp.page_num;
    if (pd < 0)
        return E_OK;
    std::string text;
    GEN_RAISE(field_text(pd, elem, &text));
    if (text.empty())
        return E_OK;
    int lyrid = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(edt_num, text.c_str(), &lyrid));
    if (lyrid == NULL_DID) {
        gen__err_ext_set(EDT_SP_STATUS_NO_LYR, "Layer : %s", text.c_str());
        GEN_TRACE();
        return EDT_SP_STATUS_NO_LYR;
    }
    // The layer is read before its id is returned, and a read failure is returned instead.
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    *id_p = lyrid;
    return E_OK;
}

void edt__sp_ids_free(edt_sp_ids_struc *ids)
{
    // Accepts a null list or an empty one, and leaves the list empty.
    if (ids && ids->ids)
        GEN_FREE(ids->ids);
    if (ids) {
        ids->ids = nullptr;
        ids->num_ids = 0;
    }
}

/* edt__sp_lyr_ids
 *     Action 0: every layer of the editor's table, read; 1: the affected
 *     layers. The list comes out in the step's matrix order. */
int edt__sp_lyr_ids(int edt_num, int action, edt_sp_ids_struc *ids)
{
    edt_struc *edt = edt__data_rec(edt_num);
    SP_ASSERT(L_PTR(edt) && L_PTR(ids) && (action == 0 || action == 1), EDT_SP_STATUS_ARG);
    // Cleared first, so the list is empty after every failure.
    ids->ids = nullptr;
    ids->num_ids = 0;
    if (action == 0) {
        if (edt->num_lyrs > 0) {
            // The buffer holds exactly one id per layer of the editor's table; with no layers it
            // stays null.
            ids->ids = (int32_t *)GEN_MALLOC(edt->num_lyrs * sizeof(int32_t));
            SP_ASSERT(L_PTR(ids->ids), EDT_SP_STATUS_ARG);
        }
        for (int i = 0; i < edt->num_lyrs; i++) {
            const int lyrid = edt->lyrs[i].lyrid;
            int status = dml__f_lyr_read(lyrid, 0);
            // A layer that cannot be read frees the ids collected so far and ends the call.
            if (status != E_OK) {
                edt__sp_ids_free(ids);
                GEN_TRACE();
                return status;
            }
            ids->ids[ids->num_ids++] = lyrid;
        }
    } else {
        dml_id_list_struc list{nullptr, 0};
        GEN_RAISE(edt__lyr_affected_list(edt_num, 1, &list));
        // The affected list's buffer now belongs to ids and is freed through edt__sp_ids_free.
        ids->ids = list.ids;
        ids->num_ids = list.num_ids;
    }
    const int status = edt__sp_lyr_ids_order(edt_num, ids);
    if (status != E_OK) {
        edt__sp_ids_free(ids);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* edt__sp_lyr_ids_order
 *     Puts the ids in the order in which the step lists its layers (names
 *     compared without regard to case); ids that no name places follow in
 *     their old order. */
int edt__sp_lyr_ids_order(int edt_num, edt_sp_ids_struc *ids)
{
    edt_struc *edt = edt__data_rec(edt_num);
    SP_ASSERT(L_PTR(edt) && L_PTR(ids), EDT_SP_STATUS_ARG);
    // Fewer than two ids are already in order, and the step's names are not listed.
    if (ids->num_ids < 2)
        return E_OK;
    char **names = nullptr;
    int num_names = 0;
    GEN_RAISE(dml__data_list_names(edt->stpid, DML_ENT_TYPE_LYR, nullptr, false, false, &names, &num_names));
    std::vector<int32_t> out;
    std::vector<bool> used((size_t)ids->num_ids, false);
    // The outer loop over names keeps the matrix order. Each name places at most one id, the first
    // unused one whose name matches. Ids that are not layers are never placed. Example: ids B, A,
    // X and names a, b give A, B, X.
    for (int n = 0; n < num_names; n++) {
        for (int i = 0; i < ids->num_ids; i++) {
            if (used[(size_t)i] || !IS_LYR(ids->ids[i]))
                continue;
            if (strcasecmp(dml_table[ids->ids[i]].name, names[n]) == 0) {
                out.push_back(ids->ids[i]);
                used[(size_t)i] = true;
                break;
            }
        }
    }
    gen__str_list_free(names, num_names);
    for (int i = 0; i < ids->num_ids; i++)
        if (!used[(size_t)i])
            out.push_back(ids->ids[i]);
    // Every id is placed exactly once, by a name or by the tail loop.
    SP_ASSERT((int)out.size() == ids->num_ids, EDT_SP_STATUS_ARG);
    // The result is written back into the caller's buffer, whose size is unchanged.
    std::copy(out.begin(), out.end(), ids->ids);
    return E_OK;
}

/* edt__sp_repeat_trans
 *     Maps the one-up as it lies on the panel onto repeat (ix, iy) of a
 *     definition: about the datum, turned and mirrored as the line says. */
int edt__sp_repeat_trans(int edt_num, int line, int ix, int iy, mat_trans_struc *trans)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp) && L_PTR(trans), EDT_SP_STATUS_ARG);
    // line must name a stored definition, and ix and iy must lie within its counts.
    SP_ASSERT(line >= 0 && line < sp->num_s, EDT_SP_STATUS_ARG);
    const dml_sr_line_struc *s = &sp->s[line];
    SP_ASSERT(ix >= 0 && ix < s->nx && iy >= 0 && iy < s->ny, EDT_SP_STATUS_ARG);
    *trans = mat_trans_struc{};
    trans->origin = {sp->x_datum, sp->y_datum};
    // Example: x 1000, dx 500 and ix 2 give an x offset of 2000; y is built the same way from iy.
    trans->offset = {s->x + ix * s->dx, s->y + iy * s->dy};
    trans->angle = s->orient;
    trans->mirror = s->mirror;
    return E_OK;
}

int edt__sp_cut_free(edt_sp_cut_struc **cut_p, int *num_cut_p)
{
    SP_ASSERT(L_PTR(cut_p) && L_PTR(num_cut_p), EDT_SP_STATUS_ARG);
    // Each cut entry's two index arrays are freed before the array itself; a null array with a
    // count is skipped.
    for (int i = 0; *cut_p && i < *num_cut_p; i++) {
        if ((*cut_p)[i].ind.ind)
            GEN_FREE((*cut_p)[i].ind.ind);
        if ((*cut_p)[i].ind_add.ind)
            GEN_FREE((*cut_p)[i].ind_add.ind);
    }
    if (*cut_p)
        GEN_FREE(*cut_p);
    *cut_p = nullptr;
    *num_cut_p = 0;
    return E_OK;
}

/* edt__sp_sr_reset
 *     Drops the definitions and the results; the result popups are hidden. */
int edt__sp_sr_reset(int edt_num)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    GEN_RAISE(hide_page(sp->sr_preview_page));
    GEN_RAISE(hide_page(sp->review_page));
    // Unlike edt__sp_lyr_deleted, the definitions go as well as the results.
    if (sp->s)
        GEN_FREE(sp->s);
    sp->s = nullptr;
    sp->num_s = 0;
    GEN_RAISE(edt__sp_cut_free(&sp->cut, &sp->num_cut));
    GEN_RAISE(edt__sp_sr_list_show(edt_num));
    return E_OK;
}

/* edt__sp_num_3dec
 *     Brings a number text to exactly three decimals in place (cut or padded
 *     with "0"; ".000" appended without a point). The buffer must hold four
 *     more characters. */
int edt__sp_num_3dec(char *text)
{
    // An empty text is refused.
    SP_ASSERT(L_PTR(text) && text[0] != '\0', EDT_SP_STATUS_ARG);
    char *dot = std::strchr(text, '.');
    if (!dot) {
        std::strcat(text, ".000");
        return E_OK;
    }
    const size_t decimals = std::strlen(dot + 1);
    // Digits are cut, not rounded: "2.34567" becomes "2.345", and "1.5" becomes "1.500".
    if (decimals >= 3)
        dot[4] = '\0';
    else
        for (size_t i = decimals; i < 3; i++)
            std::strcat(text, "0");
    return E_OK;
}

/* edt__sp_sr_list_show
 *     One row per definition in sr_list, and the repeat count in sr_title. */
int edt__sp_sr_list_show(int edt_num)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    const int pd = sp->page_num;
    if (pd < 0)
        return E_OK;
    GEN_RAISE(gui__page_list_clear(pd, "sr_list"));
    // long long keeps the sum of nx × ny products from overflowing int.
    long long repeats = 0;
    for (int i = 0; i < sp->num_s; i++) {
        const dml_sr_line_struc *s = &sp->s[i];
        char x[100] = "", y[100] = "", dx[100] = "", dy[100] = "";
        // Positions are written as coordinates and steps as sizes, both with unit_flag 1.
        GEN_RAISE(edt__gcoord_x_to_s(edt_num, s->x, 1, x));
        GEN_RAISE(edt__gcoord_y_to_s(edt_num, s->y, 1, y));
        GEN_RAISE(edt__size_to_s_inchmm(edt_num, s->dx, 1, dx));
        GEN_RAISE(edt__size_to_s_inchmm(edt_num, s->dy, 1, dy));
        GEN_RAISE(edt__sp_num_3dec(x));
        GEN_RAISE(edt__sp_num_3dec(y));
        GEN_RAISE(edt__sp_num_3dec(dx));
        GEN_RAISE(edt__sp_num_3dec(dy));
        char row[400];
        // orient counts quarter turns, so orient 1 is shown as Ang=90; the row's data is the
        // definition's index.
        std::snprintf(row, sizeof(row), "Xa=%-8s,Ya=%-8s,Nx=%d,Ny=%d,Dx=%-8s,Dy=%-8s,Ang=%d", x, y, s->nx, s->ny, dx,
                      dy, s->orient * 90);
        GEN_RAISE(gui__page_list_add(pd, "sr_list", row, i));
        // Example: definitions of 3 × 2 and 1 × 4 give a title of 10 Repeats.
        repeats += (long long)s->nx * s->ny;
    }
    char title[100];
    // With no repeats the title carries no count.
    if (repeats >= 1)
        std::snprintf(title, sizeof(title), "Step & Repeat Definition (%lld Repeats)", repeats);
    else
        std::snprintf(title, sizeof(title), "Step & Repeat Definition");
    GEN_RAISE(gui__page_set_label(pd, "sr_title", title));
    return E_OK;
}
