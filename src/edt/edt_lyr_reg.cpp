/* edt_lyr_reg.cpp
 *     Layer registration against a reference layer: the Register Layers
 *     popup, its worker (one undo step, undone on a failure, the records of
 *     the run kept in the editor), the Registration Report Popup (three
 *     lists: already, newly and not registered) and the Reference
 *     Registration Popup, which moves chosen layers by the transform that a
 *     newly registered layer got (register_manual and its worker). */
#include "edt.h"
#include "edt_lyr_frame.h"

#include "gui_util.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace edt_lyr_frame;

namespace {

// The command and screen name shared by open_popup, set_field, the field table and the screen
// lookup in rg_sub_create, so the sub-popups attach only to the screen that this command opened.
const char *const REG_COMM = "register_layers";
// Command that edt__lyr_reg_manual_ok fills with the transform's seven arguments and then
// executes.
const char *const MANUAL_COMM = "register_manual";
// Used as the argument type of x_off and y_off, while the anchors go as EDT_ARG_X and EDT_ARG_Y
// coordinates.
const int ARG_SIZE = 8; /* a world size given in the editor's units */

/* ---- the Register Layers popup ---- */

int rg_choose_ref(int edt_num, const char *name)
{
    // Receives the name chosen in the layer list and writes it into the reference_layer field of
    // this editor's register_layers screen.
    return edt__lyr_register_set_field(edt_num, "reference_layer", name);
}
int rg_choose_reg(int edt_num, const char *name)
{
    return edt__lyr_register_set_field(edt_num, "register_layer", name);
}
// List button of the reference field: lyrs_list opens the editor's layer list and calls
// rg_choose_ref with the name picked.
int rg_ref_pb(int pd, const char *, gui_page_resp_struc *)
{
    return lyrs_list(pd, rg_choose_ref);
}
int rg_reg_pb(int pd, const char *, gui_page_resp_struc *)
{
    return lyrs_list(pd, rg_choose_reg);
}
// page_editor maps the page back to its editor number, so one callback serves every editor's
// popup.
int rg_report_cb(int pd, const char *, gui_page_resp_struc *)
{
    return edt__lyr_reg_report_show(page_editor(pd));
}
int rg_manual_cb(int pd, const char *, gui_page_resp_struc *)
{
    return edt__lyr_reg_manual_show(page_editor(pd));
}

/* The tolerance in mils, or microns in a metric editor. */
int rg_tol_format(int group, int, int, int, void *number, char *text)
{
    GEN_ASSERT(L_PTR(number) && L_PTR(text), EDT_LYR_STATUS_ARG);
    double v = 0;
    GEN_RAISE(edt__size_to_milmicron(group, *(int *)number, 0, &v));
    std::snprintf(text, 100, "%g", v);
    return E_OK;
}

// Option index 0 is affected layers and 1 is a named layer, the same values that reg_mode takes in
// edt__lyr_register and edt__lyr_register_mode_cb.
const char *rg_mode_texts[] = {"Affected layers", "Layer name  "};

// Field descriptors kept at namespace scope because the page elements point at them; they are
// shared by every editor's popup.
gui_page_textf_struc rg_ref_text = textf(20, rg_ref_pb), rg_tol_text = textf(6), rg_reg_text = textf(20, rg_reg_pb);
gui_page_opt_struc rg_mode_opt = option(rg_mode_texts, 2);
// rg_list5 backs all three report lists and rg_list15 backs the list of the Reference Registration
// Popup.
gui_page_list_struc rg_list5{5, 0, nullptr, 1, nullptr}, rg_list15{15, 1, nullptr, 1, nullptr};

// Each array holds its elements plus a zero element that ends it, e.g. rg_elems holds six elements
// and the end marker.
gui_page_e_struc rg_emp_kids[1], rg_data_kids[2], rg_form_kids[3], rg_elems[7];
gui_page_e_struc rp_form1[3], rp_form2[3], rp_form3[3], rp_elems[6];
gui_page_e_struc mn_ref_form[2], mn_b_form[4], mn_elems[5];
gui_page_struc rg_page{}, rp_page{}, mn_page{};
// Makes rg_build fill the arrays only once, although both open_popup and rg_sub_create call it.
bool rg_built = false;

// Close of both sub-popups only hides the page; the page number stays in the editor record, so the
// next show reuses the page.
int rp_close(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

// Fills the element arrays of the three pages: the register popup, the report with three labelled
// lists, and the reference popup with its reference field, list and buttons.
void rg_build()
{
    if (rg_built)
        return;
    rg_built = true;
    // The empty form holds only the terminator, so in mode 0 nothing shows under reg_form;
    // edt__lyr_register_mode_cb switches between this form and the data form.
    rg_emp_kids[0] = gui_page_e_struc{};
    rg_data_kids[0] = el(GUI_PAGE_E_TEXTF, "register_layer", "Layer name      : ", 0, nullptr, &rg_reg_text);
    rg_data_kids[1] = gui_page_e_struc{};
    rg_form_kids[0] = el(GUI_PAGE_E_FORM, "reg_emp_form", nullptr, 0, nullptr, rg_emp_kids);
    rg_form_kids[1] = el(GUI_PAGE_E_FORM, "reg_data_form", nullptr, 0, nullptr, rg_data_kids);
    rg_form_kids[2] = gui_page_e_struc{};
    // n advances through rg_elems, and a default-constructed element ends the array.
    int n = 0;
    rg_elems[n++] = el(GUI_PAGE_E_TEXTF, "reference_layer", "Reference layer : ", 0, nullptr, &rg_ref_text);
    rg_elems[n++] = el(GUI_PAGE_E_TEXTF, "tolerance", "Tolerance       : ", 0, nullptr, &rg_tol_text);
    rg_elems[n++] = el(GUI_PAGE_E_OPTION, "reg_mode", "Register data   : ", 0, nullptr, &rg_mode_opt);
    rg_elems[n++] = el(GUI_PAGE_E_FORM, "reg_form", nullptr, 0, nullptr, rg_form_kids);
    rg_elems[n++] = el(GUI_PAGE_E_BUTTON, "reg_report", "Report ...", 0, rg_report_cb, nullptr);
    rg_elems[n++] = el(GUI_PAGE_E_BUTTON, "reg_manual", "Reference ...", 0, rg_manual_cb, nullptr);
    rg_elems[n++] = gui_page_e_struc{};

    // The three report forms are built alike: a label over a list. Every list selects through
    // edt__lyr_reg_report_select, and list1 to list3 are the names that edt__lyr_reg_report_fill
    // fills.
    gui_page_e_struc *forms[3] = {rp_form1, rp_form2, rp_form3};
    const char *labels[3] = {"  Already Registered  ", "Newly Registered", "Non Registered"};
    const char *label_names[3] = {"label_list1", "label_list2", "label_list3"};
    const char *list_names[3] = {"list1", "list2", "list3"};
    for (int i = 0; i < 3; i++) {
        forms[i][0] = el(GUI_PAGE_E_LABELS, label_names[i], labels[i], 0, nullptr, nullptr);
        forms[i][1] = el(GUI_PAGE_E_LIST, list_names[i], nullptr, 1, edt__lyr_reg_report_select, &rg_list5);
        forms[i][2] = gui_page_e_struc{};
    }
    n = 0;
    rp_elems[n++] = el(GUI_PAGE_E_LABELS, "title", "Registration Report", 0, nullptr, nullptr);
    rp_elems[n++] = el(GUI_PAGE_E_FORM, "form1", nullptr, 0, nullptr, rp_form1);
    rp_elems[n++] = el(GUI_PAGE_E_FORM, "form2", nullptr, 0, nullptr, rp_form2);
    rp_elems[n++] = el(GUI_PAGE_E_FORM, "form3", nullptr, 0, nullptr, rp_form3);
    rp_elems[n++] = el(GUI_PAGE_E_BUTTON, "close", "Close", 0, rp_close, nullptr);
    rp_elems[n++] = gui_page_e_struc{};

    // Static so that it outlives the call, since mn_ref_form keeps its address; rg_built makes
    // this run once.
    static gui_page_textf_struc mn_ref_text = textf(20, edt__lyr_reg_manual_ref_pb);
    mn_ref_form[0] = el(GUI_PAGE_E_TEXTF, "ref", "Reference layer : ", 0, nullptr, &mn_ref_text);
    mn_ref_form[1] = gui_page_e_struc{};
    // Ok and Apply share one handler. Apply's client_data is 1 and Ok's stays 0, which tells
    // edt__lyr_reg_manual_ok whether to hide the page.
    mn_b_form[0] = el(GUI_PAGE_E_BUTTON, "screen_ok", "  Ok  ", 0, edt__lyr_reg_manual_ok, nullptr);
    mn_b_form[1] = el(GUI_PAGE_E_BUTTON, "screen_apply", " Apply ", 0, edt__lyr_reg_manual_ok, nullptr);
    mn_b_form[1].client_data = 1;
    mn_b_form[2] = el(GUI_PAGE_E_BUTTON, "screen_close", " Close ", 0, rp_close, nullptr);
    mn_b_form[3] = gui_page_e_struc{};
    n = 0;
    mn_elems[n++] = el(GUI_PAGE_E_FORM, "ref_form", nullptr, 0, nullptr, mn_ref_form);
    mn_elems[n++] = el(GUI_PAGE_E_LABELS, "title", "Non Registered Layers", 0, nullptr, nullptr);
    mn_elems[n++] = el(GUI_PAGE_E_LIST, "list", nullptr, 0, nullptr, &rg_list15);
    mn_elems[n++] = el(GUI_PAGE_E_FORM, "b_form", nullptr, 0, nullptr, mn_b_form);
    mn_elems[n++] = gui_page_e_struc{};
    rg_page.bg = rp_page.bg = mn_page.bg = 328068;
}

// Binds each page element to the register_layers argument of the same name: tolerance shows
// through rg_tol_format and reg_mode calls the mode callback on change. The null row ends the
// table.
gui_screen_field_u_struc rg_fields[] = {
    {"reference_layer", "register_layers", "reference_layer", 0, 0, nullptr, nullptr},
    {"tolerance", "register_layers", "tolerance", 0, 0, rg_tol_format, nullptr},
    {"reg_mode", "register_layers", "reg_mode", 0, 0, nullptr, edt__lyr_register_mode_cb},
    {"register_layer", "register_layers", "register_layer", 0, 0, nullptr, nullptr},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
// The commands that the screen serves, ending with null.
const char *rg_comms[] = {"register_layers", nullptr};

/* A sub-popup of the register_layers screen, made once: -1 in *pd_p when
 * that screen is not open (no page, not an error). */
int rg_sub_create(int edt_num, int32_t *pd_p, const char *button, gui_page_e_struc *elems,
                  const gui_page_struc *page, const char *title)
{
    // A null editor record fails with 131001 before the page number is touched.
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_LYR_STATUS_ARG);
    // A page number other than -1 means the popup exists, so each editor makes it at most once
    // until edt__lyr_reg_free resets the number.
    if (*pd_p != -1)
        return E_OK;
    // A register_layers screen that is not open leaves *pd_p at -1 and returns 0; show routines
    // then fail their assertion, while fill routines just skip.
    int screen = -1;
    GEN_RAISE(gui__screen_find(edt_num, REG_COMM, &screen));
    if (screen < 0)
        return E_OK;
    int parent = -1;
    // The parent is the screen's page, so the popup is created under it and tied to the button of
    // that name.
    GEN_RAISE(gui__screen_page_num(screen, &parent));
    // Builds the arrays in case this runs before the register popup has built them.
    rg_build();
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    GEN_ASSERT(L_PTR(w) && L_PTR(w->create_popup), EDT_LYR_STATUS_ARG);
    int pd = -1;
    GEN_RAISE(w->create_popup(edt_num, parent, button, page, elems, title, 0, 0, 0, 0, &pd, 0));
    *pd_p = pd;
    return E_OK;
}

/* The names of the stored records that pass a test, in record order. */
template <typename Keep> int rg_names(const edt_struc *edt, Keep keep, std::vector<std::string> *names)
{
    // Records whose id is no longer valid, or no longer a layer, are skipped, so deleted layers
    // drop out of the lists; the keep test runs first.
    for (int i = 0; i < edt->num_reg; i++) {
        const dml_reg_struc &r = edt->reg[i];
        if (!keep(r) || dml__data_check_id(r.lyrid) != E_OK || !IS_LYR(r.lyrid))
            continue;
        // A name lookup failure aborts with the list only partly filled.
        char name[LEN_NAME + 1] = "";
        GEN_RAISE(get_ent_name(r.lyrid, name));
        names->push_back(name);
    }
    return E_OK;
}

// The c_str pointers stay valid because names outlives the set call; an empty vector sets an empty
// list with count 0.
int rg_set_list(int pd, const char *list, const std::vector<std::string> &names)
{
    std::vector<const char *> texts;
    for (const std::string &n : names)
        texts.push_back(n.c_str());
    GEN_RAISE(gui__page_list_set_items(pd, list, texts.data(), nullptr, (int)texts.size()));
    return E_OK;
}

/* The identity: origin, offset, angle, mirror and inversion all 0. */
bool rg_identity(const mat_trans_struc *t)
{
    // All seven components are compared exactly with 0, so even a tiny offset counts as a move.
    return t->origin.x == 0 && t->origin.y == 0 && t->offset.x == 0 && t->offset.y == 0 && t->angle == 0 &&
           t->mirror == 0 && t->negative == 0;
}

/* The manual registration's loop under its frame; *cancel_p 1 when the
 * user cancelled. */
int rg_manual_move(int edt_num, const std::vector<int> &ids, const mat_trans_struc *trans, int undo_id,
                   dml_f_online_struc *online, int *cancel_p)
{
    // This frame name must match the one that edt__lyr_register_manual opens, because the steps
    // belong to that frame.
    const char *frame = "Manual registration ...";
    for (int lyrid : ids) {
        int stop = 0;
        // One step per layer. A stop asked for before this layer closes the step and reports a
        // cancel, leaving the earlier layers moved for the caller's undo to restore.
        progress_step_open(frame, 1, 0, __FILE__, __LINE__, &stop);
        if (stop) {
            progress_step_close(frame, 0, __FILE__, __LINE__, nullptr);
            *cancel_p = 1;
            return E_OK;
        }
        // Each stage runs only if the one before succeeded: read the layer, save it into the undo
        // step, transform its features, then recompute limits only when count shows that features
        // changed.
        int status = dml__f_lyr_read(lyrid, 0);
        int32_t save[5] = {0, 0, 0, 0, 0};
        if (status == E_OK)
            status = dml__data_undo_save(lyrid, edt_num, undo_id, 3, save);
        int count = 0;
        if (status == E_OK)
            status = dml__fglobal_transform(lyrid, 0, nullptr, trans, &count, online);
        if (status == E_OK && count > 0)
            status = dml__f_lyr_calc_limits(lyrid);
        // The step is closed before the status is raised, so the frame stays balanced on a
        // failure. A stop seen here is reported as a cancel without marking this layer as
        // modified.
        progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
        GEN_RAISE(status);
        if (stop) {
            *cancel_p = 1;
            return E_OK;
        }
        // A layer is marked modified only after its move finishes without a cancel.
        GEN_RAISE(edt__lyr_modified(edt_num, lyrid));
    }
    return E_OK;
}

} // namespace

/* edt__lyr_register_popup
 *     Opens the "Register Layers Popup"; a layer given is the reference. An
 *     editor without window gets nothing. */
int edt__lyr_register_popup(int edt_num, int lyrid)
{
    // open_popup puts a layer given into reference_layer, builds the page through rg_build and
    // ties the confirmation to the command.
    int screen = -1;
    GEN_RAISE(open_popup(edt_num, lyrid, "reference_layer", rg_build, REG_COMM, rg_fields, rg_comms,
                         edt__lyr_register_confirm, &rg_page, rg_elems, GEN_NLS_KEY("Register Layers Popup"), &screen));
    return E_OK;
}

int edt__lyr_register_set_field(int edt_num, const char *field, const char *text)
{
    // Writes text into a field of this editor's open register_layers screen.
    GEN_RAISE(set_field(edt_num, REG_COMM, field, text));
    return E_OK;
}

/* edt__lyr_register_confirm
 *     One question by reg_mode; 131013 for No. */
int edt__lyr_register_confirm(int, int edt_num, int, const char *)
{
    // Only the editor number is read; a null record fails with 133001.
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_LYR_CONFIRM_STATUS_ARG);
    char name[LEN_NAME + 1] = "";
    // Reads register_layer into name, checking it against 133001 and the given size condition.
    GEN_RAISE(get_name(edt_num, REG_COMM, "register_layer", name, EDT_LYR_CONFIRM_STATUS_ARG,
                       "(STRLEN(name2) <= (sizeof(name)-1))"));
    // Mode 1 asks about the named layer; any other value asks about all active layers.
    int mode = 0;
    GEN_RAISE(get_option(edt_num, REG_COMM, "reg_mode", &mode));
    char question[LEN_DESC + 1] = "";
    if (mode == 1)
        std::snprintf(question, sizeof(question),
                      gen__nls_nlst(GEN_NLS_KEY("Layer - %s will be registered. Continue ?")), name);
    else
        gen__str_cpy(question, gen__nls_nlst(GEN_NLS_KEY("All active layers will be registered. Continue ?")),
                     LEN_DESC);
    // No makes edt__lyr_ask return 131013, which stops the command before it runs.
    GEN_RAISE(edt__lyr_ask(edt_num, question));
    return E_OK;
}

// opts[0] is the chosen index: 0 enables the empty form and disables the name form, 1 does the
// reverse, and any other index fails with 131001.
int edt__lyr_register_mode_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp) && resp->r.opt.num >= 1, EDT_LYR_STATUS_ARG);
    if (resp->r.opt.opts[0] == 0) {
        GEN_RAISE(gui__page_set_sensitive(pd, "reg_emp_form"));
        GEN_RAISE(gui__page_set_insensitive(pd, "reg_data_form"));
    } else if (resp->r.opt.opts[0] == 1) {
        GEN_RAISE(gui__page_set_sensitive(pd, "reg_data_form"));
        GEN_RAISE(gui__page_set_insensitive(pd, "reg_emp_form"));
    } else {
        GEN_ASSERT(0, EDT_LYR_STATUS_ARG);
    }
    return E_OK;
}

/* edt__lyr_register
 *     Registers the affected layers (reg_mode 0) or the layer reg_lyr (1)
 *     against the reference layer within the tolerance: a matched layer that
 *     is off is moved by the transform found. The layers are looked up
 *     before the undo step opens; a failure undoes it. The records replace
 *     the editor's last ones and refill both popups. Registering the
 *     reference alone returns 0 and keeps everything. Returns 0, 131001,
 *     131010, 131015, 44035 (cancelled), or a callee's status. */
int edt__lyr_register(int edt_num, const char *ref_lyr, int reg_mode, const char *reg_lyr, int tolerance)
{
    // Both names are resolved before any undo step opens, so an unknown layer returns without
    // changing the undo history or the stored records.
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (ref_lyr) && L_PTR (reg_lyr), EDT_LYR_STATUS_ARG);
    int ref = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(edt_num, ref_lyr, &ref));
    if (ref == NULL_DID)
        return no_layer(ref_lyr);
    dml_reg_struc *reg = nullptr;
    int num = 0;
    // Mode 0 copies the affected ids into new records. calloc zeroes them, so registered and
    // transformed start at 0. An empty list returns 131015 with nothing left allocated.
    if (reg_mode == 0) {
        dml_id_list_struc affected{};
        GEN_RAISE(edt__lyr_affected_list(edt_num, 0, &affected));
        if (affected.num_ids == 0) {
            if (affected.ids)
                GEN_FREE(affected.ids);
            GEN_TRACE();
            return EDT_LYR_STATUS_NO_AFFECTED;
        }
        // If calloc fails, reg stays null, the loop does nothing and the assertion after the
        // branches returns 131001.
        reg = (dml_reg_struc *)GEN_CALLOC(affected.num_ids, sizeof(dml_reg_struc));
        for (int i = 0; reg && i < affected.num_ids; i++)
            reg[i].lyrid = affected.ids[i];
        num = affected.num_ids;
        GEN_FREE(affected.ids);
    } else if (reg_mode == 1) {
        int lyrid = NULL_DID;
        GEN_RAISE(edt__lyr_find_by_name(edt_num, reg_lyr, &lyrid));
        if (lyrid == NULL_DID)
            return no_layer(reg_lyr);
        // Registering the reference against itself returns 0 and keeps the previous records.
        if (lyrid == ref)
            return E_OK;
        reg = (dml_reg_struc *)GEN_CALLOC(1, sizeof(dml_reg_struc));
        if (reg)
            reg[0].lyrid = lyrid;
        num = 1;
    } else {
        GEN_ASSERT(0, EDT_LYR_STATUS_ARG);
    }
    GEN_ASSERT(L_PTR (reg), EDT_LYR_STATUS_ARG);
    int undo_id = -1;
    // The undo step opens before the register call so that its moves are saved under undo_id.
    int status = dml__data_undo_open(edt_num, &undo_id);
    if (status == E_OK) {
        gen__com_progress_show(1);
        // Fills each record's registered, transformed and transform fields, which the report, the
        // reference popup and register_manual read later.
        status = dml__f_lyrs_register_tol(ref, reg, num, undo_id, edt_num, tolerance);
    }
    // On a failure take_back undoes the step and the new records are freed, so edt->reg keeps the
    // previous run.
    if (status != E_OK) {
        take_back(edt_num, undo_id);
        GEN_FREE(reg);
        GEN_TRACE();
        return status;
    }
    // Only layers that actually moved are marked modified.
    for (int i = 0; i < num; i++)
        if (reg[i].transformed)
            GEN_RAISE(edt__lyr_modified(edt_num, reg[i].lyrid));
    // The editor takes ownership of reg: the old array is freed here, and edt__lyr_reg_free frees
    // this one.
    if (edt->reg)
        GEN_FREE(edt->reg);
    edt->reg = reg;
    edt->num_reg = num;
    // Both refills return 0 when their page does not exist.
    GEN_RAISE(edt__lyr_reg_report_fill(edt_num, edt->reg, edt->num_reg));
    GEN_RAISE(edt__lyr_reg_manual_fill(edt_num));
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, 0, 1));
    GEN_RAISE(edt__gdisp_draw_selected(edt_num));
    return E_OK;
}

// Reads the record through edt__data_rec. It frees the records and sets both page numbers to -1,
// so later shows make new popups; it does not hide the pages.
int edt__lyr_reg_free(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_LYR_STATUS_ARG);
    if (edt->reg)
        GEN_FREE(edt->reg);
    edt->reg = nullptr;
    edt->num_reg = 0;
    edt->reg_report_pd = edt->reg_manual_pd = -1;
    return E_OK;
}

/* ---- the report ---- */

int edt__lyr_reg_report_create(int edt_num)
{
    // The page number stays -1 when the register_layers screen is not open.
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_LYR_STATUS_ARG);
    GEN_RAISE(rg_sub_create(edt_num, &edt->reg_report_pd, "reg_report", rp_elems, &rp_page,
                            GEN_NLS_KEY("Registration Report Popup")));
    return E_OK;
}

// create has already asserted the editor record; a -1 page here means the screen is closed, which
// fails with 131001.
int edt__lyr_reg_report_show(int edt_num)
{
    GEN_RAISE(edt__lyr_reg_report_create(edt_num));
    const int page_num = rec(edt_num)->reg_report_pd;
    GEN_ASSERT(page_num != -1, EDT_LYR_STATUS_ARG);
    GEN_RAISE(gui__page_show(page_num));
    return E_OK;
}

/* edt__lyr_reg_report_fill
 *     list1 the registered layers that did not move, list2 those that moved,
 *     list3 the others; nothing without the page. */
int edt__lyr_reg_report_fill(int edt_num, const dml_reg_struc *reg, int num_reg)
{
    // Creating first means the report exists whenever the screen is open; a negative page means no
    // screen.
    GEN_RAISE(edt__lyr_reg_report_create(edt_num));
    const int pd = rec(edt_num)->reg_report_pd;
    if (pd < 0)
        return E_OK;
    // The (registered, moved) pairs are (1,0) for list1, (1,1) for list2 and (0,0) for list3; a
    // record that moved without registering fits none of them.
    GEN_RAISE(edt__lyr_reg_report_fill_list(edt_num, pd, "list1", reg, num_reg, 1, 0));
    GEN_RAISE(edt__lyr_reg_report_fill_list(edt_num, pd, "list2", reg, num_reg, 1, 1));
    GEN_RAISE(edt__lyr_reg_report_fill_list(edt_num, pd, "list3", reg, num_reg, 0, 0));
    return E_OK;
}

int edt__lyr_reg_report_fill_list(int, int pd, const char *list, const dml_reg_struc *reg, int num_reg,
                                  int registered, int moved)
{
    // reg may be null only when num_reg is 0.
    GEN_ASSERT(L_PTR(list) && (L_PTR(reg) || num_reg == 0), EDT_LYR_STATUS_ARG);
    std::vector<std::string> names;
    for (int i = 0; i < num_reg; i++) {
        // Flags are compared as truth values, so any non-zero counts as 1; e.g. registered 3 and
        // transformed 0 passes only list1's test.
        if ((reg[i].registered != 0) != (registered != 0) || (reg[i].transformed != 0) != (moved != 0))
            continue;
        char name[LEN_NAME + 1] = "";
        GEN_RAISE(get_ent_name(reg[i].lyrid, name));
        names.push_back(name);
    }
    GEN_RAISE(rg_set_list(pd, list, names));
    return E_OK;
}

/* edt__lyr_reg_report_select
 *     A name chosen in a report list: that layer shown in the editor's last
 *     display slot. */
int edt__lyr_reg_report_select(int pd, const char *, gui_page_resp_struc *resp)
{
    // The page gives back its editor, whose record and response must both exist.
    const int edt_num = page_editor(pd);
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(resp), EDT_LYR_STATUS_ARG);
    // An empty selection is ignored and returns 0.
    if (resp->r.list.num < 1 || !resp->r.list.texts || !resp->r.list.texts[0])
        return E_OK;
    const char *chosen = resp->r.list.texts[0];
    // A chosen name longer than LEN_NAME fails with 131001 before the lookup.
    GEN_ASSERT(STRLEN(chosen) <= LEN_NAME, EDT_LYR_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(edt_num, chosen, &lyrid));
    if (lyrid == NULL_DID)
        return no_layer(chosen);
    // Shows the layer in the last slot, max_disp_lyrs - 1; e.g. with 4 slots that is slot 3.
    GEN_RAISE(edt__glyrs_cmd_display_layer(edt_num, lyrid, 1, edt->max_disp_lyrs - 1));
    return E_OK;
}

/* ---- reference registration ---- */

int edt__lyr_reg_manual_create(int edt_num)
{
    // Same pattern as the report: made once per editor under the open register_layers screen.
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_LYR_STATUS_ARG);
    GEN_RAISE(rg_sub_create(edt_num, &edt->reg_manual_pd, "reg_manual", mn_elems, &mn_page,
                            GEN_NLS_KEY("Reference Registration Popup")));
    return E_OK;
}

int edt__lyr_reg_manual_show(int edt_num)
{
    // Fills the list before showing it, so the page opens with the current records.
    GEN_RAISE(edt__lyr_reg_manual_create(edt_num));
    const int page_num = rec(edt_num)->reg_manual_pd;
    GEN_ASSERT(page_num != -1, EDT_LYR_STATUS_ARG);
    GEN_RAISE(edt__lyr_reg_manual_fill(edt_num));
    GEN_RAISE(gui__page_show(page_num));
    return E_OK;
}

/* edt__lyr_reg_manual_fill
 *     "list": the stored layers that did not register and still exist. */
int edt__lyr_reg_manual_fill(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_LYR_STATUS_ARG);
    // Without a page there is nothing to fill and it returns 0.
    if (edt->reg_manual_pd < 0)
        return E_OK;
    std::vector<std::string> names;
    // Records that did not register and whose layer still exists, in record order.
    GEN_RAISE(rg_names(edt, [](const dml_reg_struc &r) { return !r.registered; }, &names));
    GEN_RAISE(rg_set_list(edt->reg_manual_pd, "list", names));
    return E_OK;
}

/* edt__lyr_reg_manual_ref_pb
 *     "Newly Registered Layers": the stored layers that moved. */
int edt__lyr_reg_manual_ref_pb(int pd, const char *name, gui_page_resp_struc *)
{
    // Offers only records that moved, since edt__lyr_reg_manual_ok rejects any other reference; a
    // choice arrives at edt__lyr_reg_manual_ref_choice with edt_num.
    const int edt_num = page_editor(pd);
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_LYR_STATUS_ARG);
    std::vector<std::string> names;
    GEN_RAISE(rg_names(edt, [](const dml_reg_struc &r) { return r.transformed != 0; }, &names));
    std::vector<const char *> items;
    for (const std::string &n : names)
        items.push_back(n.c_str());
    gui_util_list_ext_struc ext{};
    ext.title = GEN_NLS_KEY("Newly Registered Layers");
    ext.ok_cb = edt__lyr_reg_manual_ref_choice;
    // A null name falls back to the "ref" field.
    GEN_RAISE(gui__util_list_popup(pd, name ? name : "ref", items.data(), (int)items.size(), edt_num, &ext));
    return E_OK;
}

int edt__lyr_reg_manual_ref_choice(int edt_num, const char *name)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (name), EDT_LYR_STATUS_ARG);
    // The chosen name goes into the page's "ref" field; the page must exist.
    const int page_num = edt->reg_manual_pd;
    GEN_ASSERT(page_num != -1, EDT_LYR_STATUS_ARG);
    GEN_RAISE(gui__page_set_text(page_num, "ref", name));
    return E_OK;
}

/* edt__lyr_reg_manual_ok
 *     Ok and Apply: the chosen layers moved by the transform that the
 *     reference layer got in the last registration (register_manual). Ok
 *     hides the page after a success. Returns 0, 131001, 131010 (no or an
 *     unknown reference), 131025 (the reference did not move), 131024
 *     (nothing chosen), or the command's status. */
int edt__lyr_reg_manual_ok(int pd, const char *, gui_page_resp_struc *resp)
{
    const int edt_num = page_editor(pd);
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    char ref_name[200] = "";
    // The reference is read from the field and trimmed, so a field of blanks counts as empty and
    // returns 131010.
    GEN_RAISE(gui__page_get_text(pd, "ref", ref_name, sizeof(ref_name) - 1));
    gen__str_trim(ref_name);
    if (ref_name[0] == '\0') {
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_LYR;
    }
    int ref = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(edt_num, ref_name, &ref));
    if (ref == NULL_DID) {
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_LYR;
    }
    // Takes the first record for the reference. A layer absent from the records, or present but
    // not moved, returns 131025.
    const dml_reg_struc *rr = nullptr;
    for (int i = 0; i < edt->num_reg && !rr; i++)
        if (edt->reg[i].lyrid == ref)
            rr = &edt->reg[i];
    if (!rr || !rr->transformed) {
        GEN_TRACE();
        return EDT_LYR_STATUS_NOT_MOVED;
    }
    char *joined = nullptr;
    // joined is allocated; every path after this point frees it.
    GEN_RAISE(gui__util_list_selection(pd, "list", &joined));
    if (!joined || !*joined) {
        if (joined)
            GEN_FREE(joined);
        GEN_TRACE();
        return EDT_LYR_STATUS_NONE_CHOSEN;
    }
    // Passes the transform as seven named arguments: anchors as X and Y, offsets as sizes, angle
    // and mirror as options. mirror is sent as 1 - t.mirror, so a stored 0 becomes option 1.
    const mat_trans_struc t = rr->transform;
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    // Missing window routines give 131001, but the code still reaches the free of joined.
    int status = L_PTR(win) && L_PTR(win->set_args) && L_PTR(win->exec) ? E_OK : EDT_LYR_STATUS_ARG;
    if (status == E_OK)
        status = win->set_args(edt_num, MANUAL_COMM, 7, "layers", EDT_ARG_TEXT, joined, "x_anchor", EDT_ARG_X,
                               t.origin.x, "y_anchor", EDT_ARG_Y, t.origin.y, "x_off", ARG_SIZE, t.offset.x, "y_off",
                               ARG_SIZE, t.offset.y, "angle", EDT_ARG_OPTION, t.angle, "mirror", EDT_ARG_OPTION,
                               1 - t.mirror);
    if (status == E_OK)
        status = win->exec(edt_num, MANUAL_COMM);
    GEN_FREE(joined);
    GEN_RAISE(status);
    // client_data is 0 for Ok and 1 for Apply, set in rg_build, so only Ok hides the page after a
    // success.
    if (L_PTR(resp) && resp->client_data == 0)
        GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* edt__lyr_register_manual
 *     Moves the ";"-joined layers of the editor by trans, each saved in one
 *     undo step first, under the cancellable frame "Manual registration
 *     ...". An identity transform returns 0 before anything else is tested.
 *     A failure or a cancel undoes the step. Returns 0, 131001 (bad
 *     arguments, no online-check record), 131010 ("Layer : %s"), 131029 (a
 *     component layer), 131013 (cancelled), or a callee's status. */
int edt__lyr_register_manual(int edt_num, const char *layers, const mat_trans_struc *trans)
{
    // The editor record, the layer string and the transform must all exist, or it returns 131001.
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (layers) && L_PTR (trans), EDT_LYR_STATUS_ARG);
    // The identity test comes before the online-check assertion, so an identity transform returns
    // 0 even without ochk.
    if (rg_identity(trans))
        return E_OK;
    edt_ochk_struc *ochk = edt->ochk;
    // ochk supplies the online record that each transform receives.
    GEN_ASSERT(L_PTR(ochk), EDT_LYR_STATUS_ARG);
    char **names = nullptr;
    int num_names = 0;
    // Splits on ";", e.g. "top;bot" gives two names. The first unknown name sets the "Layer : %s"
    // text and stops, a component layer stops with 131029, and the split list is freed on every
    // path.
    GEN_RAISE(gen__str_split(layers, ";", &names, &num_names));
    std::vector<int> ids;
    int status = E_OK;
    for (int i = 0; i < num_names && status == E_OK; i++) {
        int lyrid = NULL_DID;
        status = edt__lyr_find_by_name(edt_num, names[i], &lyrid);
        if (status != E_OK)
            break;
        if (lyrid == NULL_DID) {
            gen__err_ext_set(EDT_LYR_STATUS_NO_LYR, gen__nls_nlst(GEN_NLS_KEY("Layer : %s")), names[i]);
            status = EDT_LYR_STATUS_NO_LYR;
            break;
        }
        int lyr_comp = LYR_COMP_NONE;
        status = dml__eda_get_lyr_comp(lyrid, &lyr_comp);
        if (status == E_OK && lyr_comp != LYR_COMP_NONE)
            status = EDT_LYR_STATUS_COMP_LYR;
        if (status == E_OK)
            ids.push_back(lyrid);
    }
    if (names)
        gen__str_list_free(names, num_names);
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    // With no ids nothing moves and no undo step opens.
    if (ids.empty())
        return E_OK;
    GEN_RAISE(edt__fdrc_reduce_online(edt_num));
    gen__com_progress_show(1);
    const char *frame = "Manual registration ...";
    // The frame is sized by the layer count, matching the one step per layer in rg_manual_move.
    progress_open_frame(frame, (int)ids.size(), __FILE__, __LINE__, nullptr);
    int undo_id = -1, cancel = 0;
    // The undo step opens inside the frame, and the frame closes before any undo, on every
    // outcome.
    status = dml__data_undo_open(edt_num, &undo_id);
    if (status == E_OK)
        status = rg_manual_move(edt_num, ids, trans, undo_id, &ochk->online, &cancel);
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    // A failure or a cancel undoes every layer moved so far; a cancel is reported as 131013.
    if (status != E_OK || cancel) {
        take_back(edt_num, undo_id);
        GEN_TRACE();
        return status != E_OK ? status : EDT_LYR_STATUS_DECLINED;
    }
    // The layers are redrawn only after all moves succeed.
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, 0, 1));
    return E_OK;
}
