/* edt_stp_flow.cpp
 *     The "Flow Direction Popup": the editor's step shown turned (and, for
 *     a process seen from the bottom, mirrored) so that the board enters the
 *     soldering machine in the line direction shown; the user turns it in
 *     quarter turns and stores the direction in the process's option
 *     attribute of the step through a registered attribute setter. */
#include "edt.h"

#include "gui.h"
#include "gui_util.h"

#include <cstring>

namespace
{

// Background values of the page, of its forms and of its labels.
const int BG = 608585;
const int FORM_BG = 328068;
const int LABEL_BG = 999980;

// Set by edt__stp_flow_set_attr_rtn; until then, storing a direction fails as a precondition.
edt_stp_set_attr_rtn set_attr_exec = nullptr;

/* Processes in the option's order. */
const char *const process_opts[] = {"SMT Top", "SMT Bottom", "Flow Solder Bottom", "Flow Solder Top"};
// Parallel to process_opts: index i gives the option attribute stored for process i.
const char *const process_attr[] = {".smt_direction_top", ".smt_direction_bottom", ".fs_direction_bottom",
                                    ".fs_direction_top"};
// process_bottom feeds the direction table. process_mirror sets the view's mirror and label and is
// the side process_layer uses. For example, Flow Solder Top (index 3) has bottom 0 but mirror 1.
const int process_bottom[] = {0, 1, 1, 0}; /* the process's side in the table */
const int process_mirror[] = {0, 1, 0, 1}; /* the view seen from the bottom */
const char *const line_opts[] = {"Right", "Left"};
// Texts handed to the attribute setter, indexed by the direction value 0..3.
const char *const value_names[] = {"left2right", "top2bottom", "right2left", "bottom2top"};

// Logs the condition under INTERNAL and returns the failed-precondition status; FLOW_CHECK returns
// it from the caller.
int fail(const char *cond, int line)
{
    gen__log_report("INTERNAL", "%s at %s %d\n", cond, __FILE__, line);
    return EDT_STP_STATUS_ARG;
}

#define FLOW_CHECK(c)                                                                                                  \
    do {                                                                                                               \
        if (!(c))                                                                                                      \
            return fail("(" #c ")", __LINE__);                                                                         \
    } while (0)

// Four process choices and two line directions; the chosen option index is the table index used
// throughout the file.
gui_page_opt_struc opt_process{0,       0,       0, 0,      0, 4,      (const char **)process_opts,
                               nullptr, nullptr, 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc opt_line{0, 0, 0, 0, 0, 2, (const char **)line_opts, nullptr, nullptr, 0, {0, 0}, 0, {0, 0}, 0};
gui_page_draw_struc da_ext{300, 200, nullptr, 0};

gui_page_e_struc left_btn_kids[4], mid_kids[6], btn_kids[4], elems[8];
gui_page_struc page_desc{};
bool built = false;

// Element builder with this page's font. client goes to the element: 2 for rotate_right and 1 for
// rotate_left, the same numbers edt__stp_flow_rotate takes as buttons.
gui_page_e_struc el(unsigned type, const char *name, const char *text, short row, gui_page_cb cb, void *ext = nullptr,
                    int bg = BG, int client = 0)
{
    return gui__util_elem(type, name, bg, "cbr12", text, row, -1, -1, -1, -1, cb, client, ext);
}

// Closing only hides the page, so the dialog, its drawing area and the flow state survive for the
// next opening.
int close_cb(int pd)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

// On destruction the state forgets the page and drawing area only when they belong to this page,
// so the next edt__stp_flow_popup creates a new dialog.
int destroyed(int pd)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
    if (L_PTR(st) && st->flow.page == pd) {
        st->flow.page = -1;
        st->flow.da_gd = -1;
    }
    return E_OK;
}

// Fills the static element tables once; a page close goes to the Close routine and destruction to
// destroyed.
void build()
{
    if (built)
        return;
    built = true;
    left_btn_kids[0] = el(GUI_PAGE_E_LABELS, "fix_rotation", "Rotate:", 0, nullptr, nullptr, LABEL_BG);
    left_btn_kids[1] =
        el(GUI_PAGE_E_PIXBUTTON, "rotate_right", "edt_rotate_right", 1, edt__stp_flow_rotate_cb, nullptr, BG, 2);
    left_btn_kids[2] =
        el(GUI_PAGE_E_PIXBUTTON, "rotate_left", "edt_rotate_left", 1, edt__stp_flow_rotate_cb, nullptr, BG, 1);
    left_btn_kids[3] = gui_page_e_struc{};
    mid_kids[0] = gui__util_elem(GUI_PAGE_E_FORM, "fdp_left_btn_form", FORM_BG, "cbr12", nullptr, 0, -1, -1, -1, -1,
                                 nullptr, 0, left_btn_kids);
    mid_kids[1] = el(GUI_PAGE_E_LABELS, "dummy_label", "                    ", 1, nullptr, nullptr, LABEL_BG);
    mid_kids[2] = el(GUI_PAGE_E_LABELS, "fdp_view_label", " View from Top      ", 0, nullptr, nullptr, LABEL_BG);
    mid_kids[3] = el(GUI_PAGE_E_DRAW, "fdp_view_da", nullptr, 0, edt__stp_flow_da_cb, &da_ext);
    mid_kids[4] =
        el(GUI_PAGE_E_LABELS, "fdp_line_direction_label", " --> Line Direction --> ", 0, nullptr, nullptr, LABEL_BG);
    mid_kids[5] = gui_page_e_struc{};
    btn_kids[0] = el(GUI_PAGE_E_BUTTON, "ok", "Ok", 0, edt__stp_flow_ok_cb);
    btn_kids[1] = el(GUI_PAGE_E_BUTTON, "apply", "  Apply  ", 1, edt__stp_flow_apply_cb);
    btn_kids[2] = el(GUI_PAGE_E_BUTTON, "close", "  Close  ", 1, edt__stp_flow_close_cb);
    btn_kids[3] = gui_page_e_struc{};
    int n = 0;
    elems[n++] = el(GUI_PAGE_E_OPTION, "fdp_process_opt", "Process: ", 0, edt__stp_flow_option_cb, &opt_process);
    elems[n++] =
        el(GUI_PAGE_E_OPTION, "fdp_line_direction_opt", "Line Direction: ", 0, edt__stp_flow_option_cb, &opt_line);
    elems[n++] = el(GUI_PAGE_E_HSEP, "sep1", nullptr, 0, nullptr);
    elems[n++] = gui__util_elem(GUI_PAGE_E_FORM, "fdp_mid_form", FORM_BG, "cbr12", nullptr, 0, -1, -1, -1, -1, nullptr,
                                0, mid_kids);
    elems[n++] = el(GUI_PAGE_E_HSEP, "sep2", nullptr, 0, nullptr);
    elems[n++] = gui__util_elem(GUI_PAGE_E_FORM, "fdp_btn_form", FORM_BG, "cbr12", nullptr, 0, -1, -1, -1, -1, nullptr,
                                0, btn_kids);
    elems[n] = gui_page_e_struc{};
    page_desc.bg = BG;
    page_desc.close_cb = edt__stp_flow_close_cb;
    page_desc.destroy_cb = destroyed;
}

// Gets the editor number from the page data and its panel tools state; a page without a state
// fails the precondition.
int page_edt(int pd, int *edt_num_p, edt_stp_fill_state_struc **st_p)
{
    int edt_num = -1;
    if (gui__page_get_data(pd, &edt_num) != E_OK)
        edt_num = -1;
    edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
    FLOW_CHECK(L_PTR(st));
    *edt_num_p = edt_num;
    *st_p = st;
    return E_OK;
}

/* The chosen process and line direction of the popup. */
int choices(int pd, int *process_p, int *left_p)
{
    *process_p = *left_p = 0;
    // Both option indexes are bounded before they index the process tables or the direction table.
    GEN_RAISE(gui__page_get_option(pd, "fdp_process_opt", process_p));
    GEN_RAISE(gui__page_get_option(pd, "fdp_line_direction_opt", left_p));
    FLOW_CHECK(*process_p >= 0 && *process_p < 4 && *left_p >= 0 && *left_p < 2);
    return E_OK;
}

/* The step's value of an option attribute; -1 when the step has none. */
int option_value(int stpid, const char *name, int *value_p)
{
    *value_p = -1;
    int atr_num = -1, jobid = NULL_DID, atrid = NULL_DID;
    char job_name[LEN_NAME + 1];
    GEN_RAISE(dml__data_get_parent(stpid, &jobid, job_name));
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    // The job's attribute table is reached through the step's parent job.
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    GEN_RAISE(dml__atr_name2num(stpid, name, 1 << DML_ENT_TYPE_STP, &atr_num));
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
    // Only option attributes are accepted; the value read later is the chosen option index.
    if (!(L_PTR(elem) && elem->type == DML_ATR_TYPE_OPT))
        return fail("(elem->type == DML_ATR_TYPE_OPT)", __LINE__);
    // The step's own attribute entries are walked until the attribute's number is met; running out
    // (num below zero) leaves the value at -1.
    for (int k = 0, num = -1;;) {
        GEN_RAISE(dml__etr_next(stpid, &k, &num));
        if (num < 0)
            return E_OK;
        if (num == atr_num)
            break;
    }
    dml_atr_val val{};
    GEN_RAISE(dml__etr_get_val(stpid, atr_num, &val));
    *value_p = val.u.o;
    return E_OK;
}

/* The process's work layer: the component layer of its side, else the
 * first board signal, power-ground or mixed layer of that side. */
int process_layer(int edt_num, int process, int *lyrid_p)
{
    // The component layer of the side, from the step's EDA data, comes first. Otherwise the job's
    // layer list is walked. Finding nothing leaves NULL_DID, which the option routine treats as
    // nothing to show.
    edt_struc *edt = edt__data_rec(edt_num);
    *lyrid_p = NULL_DID;
    // The side comes from process_mirror, so it follows the viewed side: 0 top, 1 bottom.
    const int side = process_mirror[process]; /* 1 bottom */
    int edaid = NULL_DID, lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid != NULL_DID) {
        GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &lyrid));
        if (lyrid != NULL_DID) {
            *lyrid_p = lyrid;
            return E_OK;
        }
    }
    int32_t lstid = NULL_DID;
    dml_data_arg a = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(edt->stpid, &a, 1));
    if (lstid == NULL_DID)
        return E_OK;
    const int type_mask = DML_LYR_TYPE_SIGNAL | DML_LYR_TYPE_POWER_GROUND | DML_LYR_TYPE_MIXED;
    for (int pos = 0;;) {
        dml_lst_elem e{};
        bool found = false;
        GEN_RAISE(dml__lst_next_lyr(lstid, nullptr, type_mask, DML_LYR_CONTEXT_BOARD,
                                    side == 1 ? DML_LYR_SIDE_BOTTOM : DML_LYR_SIDE_TOP, &pos, &e, &found));
        if (!found)
            return E_OK;
        int id = NULL_DID;
        // A listed layer whose name the editor cannot find is skipped, and the walk goes on.
        GEN_RAISE(edt__lyr_find_by_name(edt_num, e.u.lyr.name, &id));
        if (id != NULL_DID) {
            *lyrid_p = id;
            return E_OK;
        }
    }
}

} // namespace

/* ---- the direction table ---- */

int edt__stp_flow_rotation(int value, int bottom, int left)
{
    // k is 2 when exactly one of bottom and left holds, else 0. The +4 keeps a negative remainder
    // in range: with bottom 1, left 0 and value 3 (bottom2top), (2-3)%4 is -1, giving rotation 3.
    const int k = (bottom != 0) != (left != 0) ? 2 : 0;
    return ((k - value) % 4 + 4) % 4;
}

int edt__stp_flow_value(int rotation, int bottom, int left)
{
    // Same formula, so it inverts edt__stp_flow_rotation for the same side and direction; rotation
    // 3 with k 2 gives value 3 back.
    const int k = (bottom != 0) != (left != 0) ? 2 : 0;
    return ((k - rotation) % 4 + 4) % 4;
}

int edt__stp_flow_set_attr_rtn(edt_stp_set_attr_rtn rtn)
{
    // A null routine is refused and the previous one is kept.
    if (!L_PTR(rtn))
        return fail("(L_PTR(set_attr_exec_p))", __LINE__);
    set_attr_exec = rtn;
    return E_OK;
}

/* edt__stp_flow_popup
 *     Creates the popup once, shows it, makes the process's layer the work
 *     layer and loads the stored direction. */
int edt__stp_flow_popup(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
    FLOW_CHECK(L_PTR(edt) && L_PTR(st));
    // The first call creates the dialog, stores the editor number as its data and starts with no
    // turn and no mirror; later calls only show it.
    if (st->flow.page == -1) {
        build();
        GEN_RAISE(gui__page_create_dialog("Flow Direction Popup", 0, edt->page, "menubar", 0, 0, 0, 0, 1, &page_desc,
                                          elems, &st->flow.page, nullptr, nullptr, 0));
        GEN_RAISE(gui__page_set_data(st->flow.page, edt_num));
        st->flow.da_gd = -1;
        st->flow.rotation = 0;
        st->flow.mirror = 0;
    }
    GEN_RAISE(gui__page_show(st->flow.page));
    // The drawing descriptor may not be known until the page is shown; when it is still missing,
    // edt__stp_flow_da_cb records it later.
    if (st->flow.da_gd < 0) {
        int gd = -1;
        if (gui__page_get_gd(st->flow.page, "fdp_view_da", &gd) == E_OK && gd >= 0) {
            st->flow.da_gd = gd;
            GEN_RAISE(edt__gdisp_init_gd(edt_num, gd));
        }
    }
    // A one-option response is built from the current process choice and passed to the option
    // routine. That routine sets the label and the work layer and loads the stored direction.
    gui_page_resp_struc resp{};
    resp.r.opt.num = 1;
    GEN_RAISE(gui__page_get_option(st->flow.page, "fdp_process_opt", &resp.r.opt.opts[0]));
    GEN_RAISE(edt__stp_flow_option_cb(st->flow.page, "fdp_process_opt", &resp));
    return E_OK;
}

/* edt__stp_flow_draw
 *     The step in the popup's area under the view's rotation and mirror;
 *     nothing while the popup was never made. */
int edt__stp_flow_draw(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
    FLOW_CHECK(L_PTR(edt) && L_PTR(st));
    // With no popup nothing is drawn; a popup that was made must already have a drawing
    // descriptor.
    if (st->flow.page == -1)
        return E_OK;
    if (!(st->flow.da_gd >= 0))
        return fail("(da_gd >= 0)", __LINE__);
    const int gd = st->flow.da_gd;
    // The view transform carries the quarter-turn count and the mirror; its inverse is set with it
    // on the drawing area.
    mat_trans_struc trans{};
    trans.angle = st->flow.rotation;
    trans.mirror = st->flow.mirror;
    trans.cos_angle = 1.0;
    mat_trans_struc back{};
    GEN_RAISE(mat__trans_inverse(&trans, &back));
    GEN_RAISE(gui__x_set_trans(gd, &trans, &back));
    mat_limits_struc lim{};
    GEN_RAISE(edt__data_limits(edt_num, &lim));
    // Inverted limits mean there is nothing to show: the transform stays set, but world limits and
    // redraw are skipped.
    if (lim.x_min > lim.x_max || lim.y_min > lim.y_max)
        return E_OK;
    const int world[4] = {lim.x_min, lim.y_min, lim.x_max, lim.y_max};
    GEN_RAISE(gui__x_set_limits(gd, world));
    GEN_RAISE(edt__gdisp_redraw_gd(edt_num, gd));
    return E_OK;
}

/* edt__stp_flow_load
 *     The stored direction of the chosen process and line direction into
 *     the view (a value outside 0..3 changes nothing), then redrawn. */
int edt__stp_flow_load(int page)
{
    int edt_num = -1, process = 0, left = 0;
    edt_stp_fill_state_struc *st = nullptr;
    GEN_RAISE(page_edt(page, &edt_num, &st));
    GEN_RAISE(choices(page, &process, &left));
    int value = -1;
    GEN_RAISE(option_value(edt__data_rec(edt_num)->stpid, process_attr[process], &value));
    // A missing attribute (-1) or an out-of-range value keeps the current rotation and mirror,
    // with no redraw.
    if (value < 0 || value > 3)
        return E_OK;
    // The rotation comes from the table and the mirror from the process; the view is redrawn only
    // once a drawing area exists.
    st->flow.rotation = edt__stp_flow_rotation(value, process_bottom[process], left);
    st->flow.mirror = process_mirror[process];
    if (st->flow.da_gd >= 0)
        GEN_RAISE(edt__stp_flow_draw(edt_num));
    return E_OK;
}

/* edt__stp_flow_store
 *     The direction of the current view handed to the attribute setter
 *     for the chosen process; then the overview (with its direction marks)
 *     is redrawn. */
int edt__stp_flow_store(int page)
{
    int edt_num = -1, process = 0, left = 0;
    edt_stp_fill_state_struc *st = nullptr;
    GEN_RAISE(page_edt(page, &edt_num, &st));
    GEN_RAISE(choices(page, &process, &left));
    if (!L_PTR(set_attr_exec))
        return fail("(L_PTR(set_attr_exec))", __LINE__);
    // The view's rotation is turned back into a value. For example, rotation 1 with SMT Top and
    // line Left gives k 2 and value 1, stored as top2bottom.
    const int value = edt__stp_flow_value(st->flow.rotation, process_bottom[process], left);
    GEN_RAISE(set_attr_exec(edt__data_rec(edt_num)->stpid, process_attr[process], value_names[value]));
    // After the attribute is set, the editor's overview is redrawn.
    GEN_RAISE(edt__gdisp_overview_draw(edt_num));
    return E_OK;
}

/* edt__stp_flow_rotate
 *     Button 0 back to no turn; 1 (rotate_left) and 2 (rotate_right) a
 *     quarter turn, the other way round on a mirrored view. */
int edt__stp_flow_rotate(int edt_num, int button)
{
    edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
    FLOW_CHECK(L_PTR(st));
    // Button 1 adds three quarter turns (one back) and button 2 adds one; a mirrored view swaps
    // them. For example, rotation 0 unmirrored with button 1 gives 3.
    int r = st->flow.rotation;
    if (button == 0)
        r = 0;
    else if (button == 1)
        r += st->flow.mirror ? 1 : 3;
    else if (button == 2)
        r += st->flow.mirror ? 3 : 1;
    else
        return fail("(value & 0)", __LINE__);
    // r is at most 6 here, so one modulo brings it back into 0..3.
    st->flow.rotation = r % 4;
    if (st->flow.da_gd >= 0)
        GEN_RAISE(edt__stp_flow_draw(edt_num));
    return E_OK;
}

/* ---- element routines ---- */

int edt__stp_flow_da_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    edt_stp_fill_state_struc *st = nullptr;
    GEN_RAISE(page_edt(pd, &edt_num, &st));
    FLOW_CHECK(L_PTR(resp));
    // The area reports its descriptor in each draw response; a new one is recorded and initialised
    // before the step is drawn.
    if (resp->r.draw.gd != st->flow.da_gd) {
        st->flow.da_gd = resp->r.draw.gd;
        GEN_RAISE(edt__gdisp_init_gd(edt_num, st->flow.da_gd));
    }
    GEN_RAISE(edt__stp_flow_draw(edt_num));
    return E_OK;
}

int edt__stp_flow_option_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    edt_stp_fill_state_struc *st = nullptr;
    GEN_RAISE(page_edt(pd, &edt_num, &st));
    if (!(L_PTR(resp) && resp->r.opt.num == 1))
        return fail("(resp->r.opt.num_options == 1)", __LINE__);
    const int v = resp->r.opt.opts[0];
    // A process change sets the view label from the mirror, clears the shown layers, and shows the
    // process's layer (unless already displayed) as the work layer. A line direction change only
    // flips its label. Both then load the stored direction.
    if (std::strcmp(name, "fdp_process_opt") == 0) {
        FLOW_CHECK(v >= 0 && v < 4);
        GEN_RAISE(
            gui__page_set_label(pd, "fdp_view_label", process_mirror[v] ? " View from Bottom " : " View from Top    "));
        GEN_RAISE(edt__glyrs_clear_layers(edt_num));
        int lyrid = NULL_DID;
        GEN_RAISE(process_layer(edt_num, v, &lyrid));
        if (lyrid != NULL_DID) {
            int slot = -1;
            GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, lyrid, &slot));
            if (slot < 0)
                GEN_RAISE(edt__glyrs_show_lyr(edt_num, lyrid));
            GEN_RAISE(edt__lyr_work_layer(edt_num, lyrid));
        }
    } else {
        FLOW_CHECK(v >= 0 && v < 2);
        GEN_RAISE(gui__page_set_label(pd, "fdp_line_direction_label",
                                      v == 1 ? " <-- Line Direction <-- " : " --> Line Direction --> "));
    }
    GEN_RAISE(edt__stp_flow_load(pd));
    return E_OK;
}

int edt__stp_flow_rotate_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    edt_stp_fill_state_struc *st = nullptr;
    GEN_RAISE(page_edt(pd, &edt_num, &st));
    // Any name other than rotate_left counts as rotate_right (button 2).
    GEN_RAISE(edt__stp_flow_rotate(edt_num, std::strcmp(name, "rotate_left") == 0 ? 1 : 2));
    return E_OK;
}

int edt__stp_flow_ok_cb(int pd, const char *, gui_page_resp_struc *)
{
    // A store failure returns before the hide, so the popup stays open.
    GEN_RAISE(edt__stp_flow_store(pd));
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

int edt__stp_flow_apply_cb(int pd, const char *, gui_page_resp_struc *)
{
    // Apply stores and leaves the popup open.
    GEN_RAISE(edt__stp_flow_store(pd));
    return E_OK;
}

int edt__stp_flow_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(close_cb(pd));
    return E_OK;
}
