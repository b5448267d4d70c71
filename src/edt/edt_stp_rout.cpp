/* edt_stp_rout.cpp
 *     The small popups of a panel step: "Create Rout Layer Popup", "Coupons
 *     Frame Popup", "Tools Frame Popup", "Panel Size Popup" and "Step & Repeat
 *     Active Popup", each a screen bound to the line command of its name;
 *     the workers of three of those commands (the profile drawn into a rout
 *     layer, a frame step's table appended to the panel, the active-area
 *     margins); and the dispatcher of the editor's panel menu entries. */
#include "edt.h"

#include "gui.h"
#include "gui_util.h"

#include <cstdio>
#include <cstring>

namespace {

const int BG = 608585;

gui_page_textf_struc textf(int columns, gui_page_cb button = nullptr)
{
    gui_page_textf_struc t{};
    t.columns = columns;
    t.rows = 1;
    t.font = "cbr12";
    t.label_mode = button ? 2 : 0;
    t.button_cb = button;
    return t;
}

gui_page_e_struc el(unsigned type, const char *name, const char *text, gui_page_cb cb = nullptr,
                    void *ext = nullptr)
{
    return gui__util_elem(type, name, BG, "cbr12", text, 0, -1, -2, -1, -2, cb, 0, ext);
}

int rout_layer_button(int pd, const char *name, gui_page_resp_struc *resp);
int coupons_step_button(int pd, const char *name, gui_page_resp_struc *resp);

gui_page_textf_struc rout_layer_ext = textf(20, rout_layer_button);
gui_page_textf_struc rout_width_ext = textf(20);
gui_page_textf_struc step_ext = textf(0);
gui_page_textf_struc size_ext = textf(15);
gui_page_textf_struc margin_ext = textf(8);

/* One popup: its command, title, elements and bindings. */
struct screen_def {
    const char *comm;
    const char *title;
    int width; /* the size value the screen is made with */
    gui_screen_before_rtn check;
    gui_page_e_struc elems[5];
    gui_screen_field_u_struc fields[5];
    const char *comms[2];
    gui_screen_u_struc desc;
    gui_page_struc page;
};

screen_def defs[5];
bool built = false;

gui_screen_field_u_struc bind(const char *comm, const char *field)
{
    return {field, comm, field, 0, 0, nullptr, nullptr};
}

void build()
{
    if (built)
        return;
    built = true;
    screen_def &r = defs[0];
    r.comm = "profile_to_rout";
    r.title = "Create Rout Layer Popup";
    r.check = edt__stp_rout_check;
    r.elems[0] = el(GUI_PAGE_E_TEXTF, "layer", "Layer     : ", nullptr, &rout_layer_ext);
    r.elems[1] = el(GUI_PAGE_E_TEXTF, "width", "Line width : ", nullptr, &rout_width_ext);
    r.fields[0] = bind(r.comm, "layer");
    r.fields[1] = bind(r.comm, "width");

    screen_def &c = defs[1];
    c.comm = "coupons_frame";
    c.title = "Coupons Frame Popup";
    c.check = edt__stp_coupons_check;
    c.elems[0] = el(GUI_PAGE_E_BUTTON, "step_pb", "Step name : ", coupons_step_button);
    c.elems[1] = el(GUI_PAGE_E_TEXTF, "step", nullptr, nullptr, &step_ext);
    c.elems[1].row = 1;
    c.fields[0] = bind(c.comm, "step");

    screen_def &t = defs[2];
    t.comm = "tools_frame";
    t.title = "Tools Frame Popup";
    t.elems[0] = el(GUI_PAGE_E_TEXTF, "step", "Step name : ", nullptr, &step_ext);
    t.fields[0] = bind(t.comm, "step");

    screen_def &p = defs[3];
    p.comm = "panel_size";
    p.title = "Panel Size Popup";
    p.elems[0] = el(GUI_PAGE_E_TEXTF, "width", "Width   : ", nullptr, &size_ext);
    p.elems[1] = el(GUI_PAGE_E_TEXTF, "height", "Height  : ", nullptr, &size_ext);
    p.fields[0] = bind(p.comm, "width");
    p.fields[1] = bind(p.comm, "height");

    screen_def &a = defs[4];
    a.comm = "sr_active";
    a.title = "Step & Repeat Active Popup";
    const char *names[4] = {"top", "bottom", "left", "right"};
    const char *labels[4] = {"Top    margin : ", "Bottom margin : ", "Left   margin : ", "Right  margin : "};
    for (int i = 0; i < 4; i++) {
        a.elems[i] = el(GUI_PAGE_E_TEXTF, names[i], labels[i], nullptr, &margin_ext);
        a.fields[i] = bind(a.comm, names[i]);
    }
    for (screen_def &d : defs) {
        d.width = &d == &a ? 0 : 300;
        d.comms[0] = d.comm;
        d.comms[1] = nullptr;
        d.desc = {d.fields, d.comms, 7, d.check, nullptr};
        d.page = gui_page_struc{};
        d.page.bg = BG;
    }
}

/* Creates the screen of a popup, or finds and refreshes the existing one. */
int open_screen(int edt_num, screen_def &d)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    int screen = -1;
    GEN_RAISE(gui__screen_find(edt_num, d.comm, &screen));
    if (screen > 0) {
        GEN_RAISE(gui__screen_refresh(screen));
        GEN_RAISE(gui__screen_show(screen));
        return E_OK;
    }
    GEN_RAISE(gui__screen_create(d.comm, &d.desc, &d.page, d.elems, edt_num, edt_num, d.title, edt->units,
                                 edt->page, "menubar", 100, 0, d.width, 0, &screen));
    return E_OK;
}

/* Sets a text field of a command and refreshes the editor's screen of it. */
int set_and_refresh(int edt_num, const char *comm, const char *field, const char *value)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR(win) && L_PTR(win->set_args) && L_PTR(value), EDT_STP_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, comm, 1, field, EDT_ARG_TEXT, value));
    int screen = -1;
    GEN_RAISE(gui__screen_find(edt_num, comm, &screen));
    GEN_ASSERT(screen >= 0, EDT_STP_STATUS_ARG);
    GEN_RAISE(gui__screen_refresh(screen));
    return E_OK;
}

int rout_layer_button(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    GEN_RAISE(edt__lyr_lyrs_popup(edt_num, edt->stpid, pd, nullptr, -1, -1, 0, 0, edt__stp_rout_layer_chosen));
    return E_OK;
}

int coupons_step_button(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    GEN_ASSERT(L_PTR(edt__data_rec(edt_num)), EDT_STP_STATUS_ARG);
    GEN_RAISE(edt__stp_steps_popup(edt_num, -1, 0, 0, 1, pd, name, 0, 0, edt__stp_coupons_step_chosen));
    return E_OK;
}

/* A question of a check routine: no gives 138010 with the silent text. */
int ask(int edt_num, const char *question)
{
    const int status = edt__lyr_ask(edt_num, question);
    if (status == EDT_LYR_STATUS_DECLINED) {
        gen__err_ext_set(EDT_STP_STATUS_NO, GUI_UTIL_NO_TEXT);
        return EDT_STP_STATUS_NO;
    }
    GEN_RAISE(status);
    return E_OK;
}

/* Undoes an undo step after a failure; a failing undo is a fault. */
int undo(int edt_num, int undo_id)
{
    int done = 0;
    const int s2 = dml__data_undo(edt_num, undo_id, nullptr, &done);
    GEN_ASSERT(s2 == E_OK, EDT_STP_STATUS_ARG);
    return E_OK;
}

} // namespace

/* edt__stp_popup
 *     The panel menu entries of the editor: each word opens its popup. */
int edt__stp_popup(int edt_num, const char *which, int arg)
{
    GEN_ASSERT(L_PTR(edt__data_rec(edt_num)) && L_PTR(which), EDT_STP_STATUS_ARG);
    if (std::strcmp(which, "fill") == 0)
        GEN_RAISE(edt__stp_fill_popup(edt_num));
    else if (std::strcmp(which, "panel_size") == 0)
        GEN_RAISE(edt__stp_panel_size_popup(edt_num));
    else if (std::strcmp(which, "sr_active") == 0)
        GEN_RAISE(edt__stp_sr_active_popup(edt_num));
    else if (std::strcmp(which, "coupons_frame") == 0)
        GEN_RAISE(edt__stp_coupons_popup(edt_num));
    else if (std::strcmp(which, "sr_fill_pattern") == 0)
        GEN_RAISE(edt__stp_sr_fill_popup(edt_num, arg));
    else if (std::strcmp(which, "auto_sr") == 0)
        GEN_RAISE(edt__stp_auto_sr_open(edt_num));
    else if (std::strcmp(which, "create_rout") == 0)
        GEN_RAISE(edt__stp_rout_popup(edt_num));
    else
        GEN_ASSERT(!"a panel popup of that name", EDT_STP_STATUS_ARG);
    return E_OK;
}

/* The openers: each makes its screen once per editor, then finds and
 * refreshes it. Return 0 or the screen's status (8008 when no command table
 * holds the command; the screen is gone again then). */
int edt__stp_rout_popup(int edt_num)
{
    build();
    GEN_RAISE(open_screen(edt_num, defs[0]));
    return E_OK;
}

int edt__stp_coupons_popup(int edt_num)
{
    build();
    GEN_RAISE(open_screen(edt_num, defs[1]));
    return E_OK;
}

int edt__stp_tools_popup(int edt_num)
{
    build();
    GEN_RAISE(open_screen(edt_num, defs[2]));
    return E_OK;
}

int edt__stp_panel_size_popup(int edt_num)
{
    build();
    GEN_RAISE(open_screen(edt_num, defs[3]));
    return E_OK;
}

int edt__stp_sr_active_popup(int edt_num)
{
    build();
    GEN_RAISE(open_screen(edt_num, defs[4]));
    return E_OK;
}

/* The layer chosen in the Layers Popup of the rout popup. */
int edt__stp_rout_layer_chosen(int edt_num, const char *name)
{
    GEN_RAISE(set_and_refresh(edt_num, "profile_to_rout", "layer", name));
    return E_OK;
}

/* The step chosen in the Steps Popup of the coupons popup. */
int edt__stp_coupons_step_chosen(int edt_num, const char *name)
{
    GEN_RAISE(set_and_refresh(edt_num, "coupons_frame", "step", name));
    return E_OK;
}

/* edt__stp_rout_check
 *     Before profile_to_rout runs: asks whether the named layer may be
 *     changed, or created when the step has none of that name. */
int edt__stp_rout_check(int group, int, int, const char *)
{
    edt_struc *edt = edt__data_rec(group);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    gen_line_field_struc *field = nullptr;
    GEN_RAISE(gen__line_field_value("profile_to_rout", group, "layer", &field));
    const char *layer = L_PTR(field) && L_PTR(field->val.s) ? field->val.s : "";
    char name[LEN_NAME + 1];
    GEN_ASSERT((std::strlen(layer) <= (sizeof(name) - 1)), EDT_STP_STATUS_ARG);
    std::snprintf(name, sizeof(name), "%s", layer);
    int32_t exists = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, edt->stpid, 0, &exists, &lyrid));
    char question[LEN_DESC + 1];
    std::snprintf(question, sizeof(question),
                  gen__nls_nlst(exists ? GEN_NLS_KEY("Layer - %s will be changed. Continue ?")
                                       : GEN_NLS_KEY("Layer - %s does not exist. Create it ?")),
                  name);
    GEN_RAISE(ask(group, question));
    return E_OK;
}

/* edt__stp_coupons_check
 *     Before coupons_frame runs: asks whether the table may change. */
int edt__stp_coupons_check(int group, int, int, const char *)
{
    GEN_ASSERT(L_PTR(edt__data_rec(group)), EDT_STP_STATUS_ARG);
    GEN_RAISE(ask(group, gen__nls_nlst(GEN_NLS_KEY("The Step & Repeat table will be updated. Continue ?"))));
    return E_OK;
}

/* edt__stp_prf_to_rout
 *     Draws the step's profile as lines and arcs of the width into the
 *     named layer, which is made a rout layer of the matrix when the step
 *     has none of that name; a layer made here goes again when the drawing
 *     fails. Returns 0, 138001, 138011 for no name, 138005 without a usable
 *     profile, the name rule's status for a name it refuses, or a callee's
 *     status. */
int edt__stp_prf_to_rout(int edt_num, const char *layer, int width)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT((L_PTR(edt) && L_PTR(layer) && width >= 0), EDT_STP_STATUS_ARG);
    if (layer[0] == '\0') {
        GEN_TRACE();
        return EDT_STP_STATUS_EMPTY_LYR_NAME;
    }
    mat_limits_struc limits{};
    GEN_RAISE(dml__stp_prf_limits(edt->stpid, &limits));
    if ((long long)limits.x_max - limits.x_min < 1 || (long long)limits.y_max - limits.y_min < 1) {
        GEN_TRACE();
        return EDT_STP_STATUS_NO_PRF;
    }
    int lyrid = NULL_DID;
    bool made = false;
    if (edt__lyr_find_by_name(edt_num, layer, &lyrid) != E_OK || lyrid == NULL_DID) {
        dml_lst_elem lst_elem{};
        GEN_ASSERT((std::strlen(layer) <= (sizeof(lst_elem.u.lyr.name) - 1)), EDT_STP_STATUS_ARG);
        /* a new layer's name is refused by the entity-name rule, never cut */
        GEN_RAISE(dml__data_check_name(layer));
        lst_elem.type = 1;
        lst_elem.row = -1;
        lst_elem.col = 0;
        lst_elem.u.lyr.type = 128;
        lst_elem.u.lyr.context = 1;
        std::snprintf(lst_elem.u.lyr.name, sizeof(lst_elem.u.lyr.name), "%s", layer);
        int exists = 0;
        GEN_RAISE(dml__data_lyr_add(edt->stpid, layer, &lst_elem, 0, &exists, &lyrid));
        made = !exists;
    }
    int undo_id = -1;
    int status = dml__data_undo_open(edt_num, &undo_id);
    if (status == E_OK)
        status = dml__stp_prf_to_lyr(edt_num, undo_id, edt->stpid, lyrid, width);
    if (status != E_OK) {
        if (undo_id >= 0)
            GEN_RAISE(undo(edt_num, undo_id));
        if (made)
            GEN_RAISE(edt__lyr_delete(edt_num, layer));
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(dml__data_mark_changed(lyrid));
    GEN_RAISE(edt__lyr_modified(edt_num, lyrid));
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num));
    return E_OK;
}

/* edt__stp_frame_merge
 *     Appends the step-and-repeat table of the named step of the editor's
 *     job to the editor's step, under one undo step; the editor's own step
 *     changes nothing. Returns 0, 138001, 138002 with "step does not exist
 *     - %s", or a callee's status (the step as it was). */
int edt__stp_frame_merge(int edt_num, const char *stp, int redraw)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT((L_PTR(edt) && L_PTR(stp)), EDT_STP_STATUS_ARG);
    int32_t jobid = NULL_DID;
    dml_data_arg a = DML_ARG("jobid", &jobid);
    const int status = dml__data_get(edt->stpid, &a, 1);
    GEN_ASSERT((status == E_OK), status);
    int32_t exists = 0;
    int stpid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, stp, jobid, 0, &exists, &stpid));
    if (!exists) {
        gen__log_report("ERROR", "step does not exist - %s", stp);
        return EDT_STP_STATUS_NO_STEP;
    }
    if (stpid == edt->stpid)
        return E_OK;
    int undo_id = -1;
    int s = dml__data_undo_open(edt_num, &undo_id);
    if (s == E_OK)
        s = dml__stp_copy_to_step(stpid, edt->stpid, nullptr, 1, 0, 0, undo_id, edt_num);
    if (s != E_OK) {
        if (undo_id >= 0)
            GEN_RAISE(undo(edt_num, undo_id));
        GEN_TRACE();
        return s;
    }
    if (redraw)
        GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

/* edt__stp_sr_active_set
 *     Sets the step's active-area margins (top, bottom, right, left) under
 *     one undo step and redraws the editor's items. */
int edt__stp_sr_active_set(int edt_num, const int32_t *sr_active)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT((L_PTR(edt) && L_PTR(sr_active)), EDT_STP_STATUS_ARG);
    int undo_id = -1;
    int s = dml__data_undo_open(edt_num, &undo_id);
    if (s == E_OK)
        s = dml__data_undo_save(edt->stpid, edt_num, undo_id, 0, nullptr);
    if (s == E_OK) {
        dml_sr_active_struc active{};
        active.top = sr_active[0];
        active.bottom = sr_active[1];
        active.right = sr_active[2];
        active.left = sr_active[3];
        dml_data_arg a = DML_ARG("sr_active", &active);
        s = dml__data_set(edt->stpid, &a, 1);
    }
    if (s != E_OK) {
        if (undo_id >= 0)
            GEN_RAISE(undo(edt_num, undo_id));
        GEN_TRACE();
        return s;
    }
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}
