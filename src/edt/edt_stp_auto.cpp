/* edt_stp_auto.cpp
 *     Automatic step and repeat: the two workers that fill a panel step
 *     with repeats of another step, from panel parameters or from the job's
 *     panel classes, and the "Automatic Step & Repeat Popup", which computes
 *     the alternatives of a chosen step, shows them four at a time
 *     (edt_stp_auto_draw.cpp) and hands the picked one to the executor. */
#include "edt.h"

#include "gui.h"
#include "gui_util.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Background values for the popup's forms and for its fields and buttons; build hands them to the
// element builder unchanged.
const int FORM_BG = 328068, FIELD_BG = 608585;
// Upper bound for every size and margin read from the fields; out_of treats it as exclusive, so a
// width must lie in 1 to MAX-1.
const int MAX = DML_MAX_COORD;


// The automatic step-and-repeat state is held inside the editor record itself, so it lasts as long
// as that record; an editor number that edt__data_rec does not resolve gives null.
edt_sr_mat_struc *state_of(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    return L_PTR(edt) ? &edt->g.sr_mat : nullptr;
}

// Resets the pointer and count after freeing, so a second call does nothing. Calc, free and the
// popup's first opening rely on this before they refill or clear the state.
void free_alternatives(edt_sr_mat_struc *sm)
{
    if (sm->sr_mat)
        dml__stp_sr_mat_free(sm->sr_mat, sm->num_sr_mat);
    sm->sr_mat = nullptr;
    sm->num_sr_mat = 0;
}

// Rolls back the undo group opened by a worker. A failed rollback surfaces as 138001 through the
// assert, and the done flag is not looked at.
int undo(int edt_num, int undo_id)
{
    int done = 0;
    const int s2 = dml__data_undo(edt_num, undo_id, nullptr, &done);
    GEN_ASSERT((s2 == E_OK), EDT_STP_STATUS_ARG);
    return E_OK;
}

// Total number of repeats, the sum of nx*ny over the lines. For example, lines of 3x4 and 2x1 give
// 14.
int repeats_of(const dml_sr_line_struc *s, int num_s)
{
    int n = 0;
    for (int i = 0; i < num_s; i++)
        n += s[i].nx * s[i].ny;
    return n;
}

/* A panel as the executor takes it: its box, the margins of its active
 * area, the step margins and the orientation of the repeats. */
struct panel_struc {
    // Panel box: its origin and its size, in the same units as the step's coordinates.
    int xmin, ymin, width, height;
    // Margins measured inward from each edge. The active area runs from left to width-right across
    // and from bottom to height-top up.
    int top, bottom, left, right;
    // Spacing between repeats and their orientation. For the parameters panel, orient is the index
    // picked in the orientation option.
    int dx, dy, orient;
};

/* The panel of the popup's parameters. */
panel_struc params_panel(const edt_sr_mat_struc *sm)
{
    // Copies the values the state last received, either read from the fields or taken from a class
    // by apply_class.
    return {.xmin = sm->xmin,
            .ymin = sm->ymin,
            .width = sm->width,
            .height = sm->height,
            .top = sm->top,
            .bottom = sm->bottom,
            .left = sm->left,
            .right = sm->right,
            .dx = sm->dx,
            .dy = sm->dy,
            .orient = sm->orient};
}

/* The panel of a class alternative: the class's box, step margins and
 * orientation, and the margins the alternative's active area leaves. */
panel_struc class_panel(const dml_pcl_elem &c, const dml_sr_mat_struc &alt)
{
    // Margins are derived from the alternative's active rectangle. For example, a class 1000 wide
    // and 800 high with an active area x 50..900 and y 20..700 gives left 50, right 100, bottom 20
    // and top 100.
    return {.xmin = c.xmin,
            .ymin = c.ymin,
            .width = c.width,
            .height = c.height,
            .top = c.height - alt.active.y_max,
            .bottom = alt.active.y_min,
            .left = alt.active.x_min,
            .right = c.width - alt.active.x_max,
            .dx = c.sr_step_margin_x,
            .dy = c.sr_step_margin_y,
            .orient = c.orientation};
}

/* True when the margins leave no active area inside the panel. */
bool no_active_area(const panel_struc &p)
{
    // The area is empty as soon as it has no width or no height. For example, width 100 with left
    // 60 and right 40 gives 60 >= 60, which counts as empty.
    return p.left >= p.width - p.right || p.bottom >= p.height - p.top;
}

/* Fills the active area of a panel with repeats of a step: req->s holds
 * them (the caller frees it, also when the utilisation fails), *util_p the
 * panel's utilisation. Returns 0, or the fill's or utilisation's status. */
int fill_area(int stpid, int num_stps, const panel_struc &p, int gold, int gold_side, dml_sr_fill_struc *req,
              double *util_p)
{
    *req = dml_sr_fill_struc{};
    // Each call starts from a zeroed request, so nothing carries over from an earlier fill.
    req->stpid = stpid;
    // The num_stps option index (0 Multiple, 1 Single) is passed as the centred_single flag.
    req->centred_single = num_stps;
    req->dx = p.dx;
    req->dy = p.dy;
    // Active rectangle in panel-local coordinates, built from the margins. Width 1000 with left 50
    // and right 100 spans x 50 to 900.
    req->area = {p.left, p.bottom, p.width - p.right, p.height - p.top};
    req->gold_edge = gold;
    req->gold_side = gold_side;
    req->rotation = p.orient;
    // A fill failure returns here. req->s may already be set, and the caller frees it in that case
    // too.
    GEN_RAISE(dml__stp_sr_fill(req));
    *util_p = req->util;
    return dml__stp_panel_util(1.0, p.left, p.right, p.bottom, p.top, &req->area, util_p);
}

/* ---- the window ---- */

int page_cb(int pd, const char *name, gui_page_resp_struc *resp);
// The drawing-area routines are declared ahead of the tables because build names them in the
// elements.
int da_cb(int pd, const char *name, gui_page_resp_struc *resp);
int da_input_cb(int pd, const char *name, gui_page_resp_struc *resp);
int da_stp_cb(int pd, const char *name, gui_page_resp_struc *resp);
int da_stp_input_cb(int pd, const char *name, gui_page_resp_struc *resp);

// The index of the picked text is stored in the state: mode 0 means panel classes and 1 means
// parameters. The texts are padded to one length.
const char *mode_opts[] = {"Panel classes  ", "Parameters     "};
// The index goes into num_stps: 0 for multiple, 1 for single.
const char *num_stps_opts[] = {"Multiple       ", "Single         "};
// The index goes into sort_mode, which edt__stp_auto_sr_calc passes to the class computation.
const char *sort_opts[] = {"Utilization * K", "Num. PCBs      "};
// The index goes into orient, and from there into the fill request's rotation.
const char *orient_opts[] = {"Any", "Horizontal", "Vertical"};

// Only the count and the texts differ between the four option elements; every other setting is
// shared.
gui_page_opt_struc opt(const char **texts, int n)
{
    return gui_page_opt_struc{0, 0, 0, 2, 0, n, texts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
}
// A one-row text field in the popup's font, of the given column count.
gui_page_textf_struc textf(int columns)
{
    gui_page_textf_struc t{};
    t.columns = columns;
    t.rows = 1;
    t.font = "cbr12";
    return t;
}

// The extensions live at namespace scope, and the element tables hold their addresses.
gui_page_opt_struc mode_ext = opt(mode_opts, 2);
gui_page_opt_struc num_stps_ext = opt(num_stps_opts, 2);
gui_page_opt_struc sort_ext = opt(sort_opts, 2);
gui_page_opt_struc orient_ext = opt(orient_opts, 3);
// The step name field is 10 columns wide, the class pattern 12, and the sizes and margins 8.
gui_page_textf_struc step_ext = textf(10);
gui_page_textf_struc class_ext = textf(12);
gui_page_textf_struc size_ext = textf(8);
gui_page_textf_struc field_ext = textf(8);
// Drawing extensions. Each one names the input routine that its area's presses reach: da_stp is
// the step preview and da is the alternatives grid.
gui_page_draw_struc da_stp_ext = {230, 190, da_stp_input_cb, 0};
gui_page_draw_struc da_ext = {604, 604, da_input_cb, 0};
// Passed by address as the scroll bar's extension.
int vertical = 1;

// Every table ends in a zeroed element, so each array holds one slot more than its elements.
gui_page_e_struc left_top[5], class_kids[3], act_kids[11], params_kids[3], left_bot[4], buttons[3], left[4],
    da_kids[3], elems[3];
// Only its background is set, in build. The same descriptor serves every editor's popup.
gui_page_struc page_desc{};
// Build runs once per process. The tables it fills are shared by all editors.
bool built = false;

// Wraps gui__util_elem with the popup's font. The row argument also selects one of two values for
// a layout position.
gui_page_e_struc el(unsigned type, const char *name, int bg, const char *text, short row, gui_page_cb cb,
                    void *ext = nullptr)
{
    return gui__util_elem(type, name, bg, "cbr12", text, row, -1, -2, row ? -3 : -1, -2, cb, 0, ext);
}

void build()
{
    if (built)
        return;
    built = true;
    // The button opens the Steps Popup; the field next to it accepts a typed step name.
    left_top[0] = el(GUI_PAGE_E_BUTTON, "step_pb", FIELD_BG, "Step name : ", 0, page_cb);
    left_top[1] = el(GUI_PAGE_E_TEXTF, "step", FIELD_BG, nullptr, 1, page_cb, &step_ext);
    // A plain label with no routine.
    left_top[2] = el(GUI_PAGE_E_LABELS, "gold", 856700, "Gold Connectors", 0, nullptr);
    left_top[3] = el(GUI_PAGE_E_DRAW, "da_stp", 999980, nullptr, 0, da_stp_cb, &da_stp_ext);
    // A zeroed terminator, as at the end of every table below.
    left_top[4] = gui_page_e_struc{};
    class_kids[0] = el(GUI_PAGE_E_OPTION, "sort_mode", FIELD_BG, "Sort mode    : ", 0, page_cb, &sort_ext);
    class_kids[1] = el(GUI_PAGE_E_TEXTF, "class_name", FIELD_BG, "Class name   : ", 0, page_cb, &class_ext);
    class_kids[2] = gui_page_e_struc{};
    const char *act_names[10] = {"panel_width", "panel_height", "xmin",         "ymin",         "t_active",
                                 "b_active",    "l_active",     "r_active",     "stp_margin_x", "stp_margin_y"};
    const char *act_labels[10] = {"Panel width         : ", "Panel height        : ", "Panel X min         : ",
                                  "Panel Y min         : ", "Panel top    margin : ", "Panel bottom margin : ",
                                  "Panel left   margin : ", "Panel right  margin : ", "Step  X      margin : ",
                                  "Step  Y      margin : "};
    // The first two fields (width and height) use the size extension; the other eight use the
    // field extension.
    for (int i = 0; i < 10; i++)
        act_kids[i] = el(GUI_PAGE_E_TEXTF, act_names[i], FIELD_BG, act_labels[i], 0, page_cb,
                         i < 2 ? &size_ext : &field_ext);
    act_kids[10] = gui_page_e_struc{};
    /* the orientation option closes the parameters form */
    static gui_page_e_struc act_all[12];
    for (int i = 0; i < 10; i++)
        act_all[i] = act_kids[i];
    act_all[10] = el(GUI_PAGE_E_OPTION, "orient", FIELD_BG, "S&R orientation     : ", 0, page_cb, &orient_ext);
    act_all[11] = gui_page_e_struc{};
    // The class form and the parameters form are made sensitive or insensitive by mode in
    // edt__stp_auto_sr_update.
    params_kids[0] = el(GUI_PAGE_E_FORM, "params_class_form", FORM_BG, nullptr, 0, nullptr, class_kids);
    params_kids[1] = el(GUI_PAGE_E_FORM, "params_act_form", FORM_BG, nullptr, 0, nullptr, act_all);
    params_kids[2] = gui_page_e_struc{};
    left_bot[0] = el(GUI_PAGE_E_OPTION, "mode", FIELD_BG, "Mode         : ", 0, page_cb, &mode_ext);
    left_bot[1] = el(GUI_PAGE_E_OPTION, "num_stps", FIELD_BG, "Num steps    : ", 0, page_cb, &num_stps_ext);
    left_bot[2] = el(GUI_PAGE_E_FORM, "params_form", FORM_BG, nullptr, 0, nullptr, params_kids);
    left_bot[3] = gui_page_e_struc{};
    buttons[0] = el(GUI_PAGE_E_BUTTON, "ok", FIELD_BG, "Ok", 0, page_cb);
    // Close sits in row 1, beside Ok.
    buttons[1] = el(GUI_PAGE_E_BUTTON, "close", FIELD_BG, "Close", 1, page_cb);
    buttons[2] = gui_page_e_struc{};
    left[0] = el(GUI_PAGE_E_FORM, "left_top_form", FORM_BG, nullptr, 0, nullptr, left_top);
    left[1] = el(GUI_PAGE_E_FORM, "left_bot_form", FORM_BG, nullptr, 0, nullptr, left_bot);
    left[2] = el(GUI_PAGE_E_FORM, "buttons_form", FORM_BG, nullptr, 0, nullptr, buttons);
    left[3] = gui_page_e_struc{};
    da_kids[0] = el(GUI_PAGE_E_DRAW, "da", 999980, nullptr, 0, da_cb, &da_ext);
    // The scroll bar reports under "sb", and page_cb passes its value to edt__stp_auto_sr_scroll.
    da_kids[1] = el(GUI_PAGE_E_SCROLLBAR, "sb", FIELD_BG, nullptr, 1, page_cb, &vertical);
    da_kids[2] = gui_page_e_struc{};
    // Two columns: the controls on the left and the alternatives area with its scroll bar on the
    // right.
    elems[0] = el(GUI_PAGE_E_FORM, "left_form", FORM_BG, nullptr, 0, nullptr, left);
    elems[1] = el(GUI_PAGE_E_FORM, "da_form", FORM_BG, nullptr, 1, nullptr, da_kids);
    elems[2] = gui_page_e_struc{};
    page_desc.bg = FORM_BG;
}

// Finds the editor from the page's client value and checks that its state records this very page,
// so a page that is not the editor's current popup gives 138001.
int page_edt(int pd, int *edt_num_p)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm) && sm->pd == pd), EDT_STP_STATUS_ARG);
    *edt_num_p = edt_num;
    return E_OK;
}

/* The editor of a drawing area's page once the popup is made (its areas
 * report while the window is being built). */
bool area_edt(int pd, int *edt_num_p)
{
    // Same lookup as page_edt, but it fails quietly. While the window is being built, the areas
    // report before sm->pd holds the new page, and those reports must be ignored rather than
    // raised.
    int edt_num = -1;
    if (gui__page_get_data(pd, &edt_num) != E_OK)
        return false;
    edt_sr_mat_struc *sm = state_of(edt_num);
    if (!L_PTR(sm) || sm->pd != pd)
        return false;
    *edt_num_p = edt_num;
    return true;
}

int show_size(int edt_num, int pd, const char *name, int value)
{
    // Converts a size to text in the editor's units, then sets the field.
    char text[100] = "";
    GEN_RAISE(edt__size_to_s_inchmm(edt_num, value, 1, text));
    GEN_RAISE(gui__page_set_text(pd, name, text));
    return E_OK;
}

int read_size(int edt_num, int pd, const char *name, int *value_p)
{
    // A text that does not convert returns the converter's status and leaves *value_p as the
    // converter left it.
    char text[200] = "";
    GEN_RAISE(gui__page_get_text(pd, name, text, sizeof(text)));
    GEN_RAISE(edt__size_from_s_inchmm(edt_num, text, 1, value_p));
    return E_OK;
}

int out_of(int v, int lo, int hi)
{
    // Half-open range [lo, hi). For example, out_of(0, 1, MAX) refuses 0, and out_of(MAX, 0, MAX)
    // refuses MAX.
    if (v < lo || v >= hi) {
        GEN_TRACE();
        return EDT_STP_STATUS_VALUE;
    }
    return E_OK;
}

/* The Parameters fields' groups (read, then written back). */
int read_size_group(int edt_num)
{
    // Width and height are checked against the current margins before either is stored. For
    // example, with left 50 and right 60, a width of 100 is refused (110 >= 100) and the state
    // keeps its old size.
    edt_sr_mat_struc *sm = state_of(edt_num);
    int w = 0, h = 0;
    GEN_RAISE(read_size(edt_num, sm->pd, "panel_width", &w));
    GEN_RAISE(out_of(w, 1, MAX));
    GEN_RAISE(read_size(edt_num, sm->pd, "panel_height", &h));
    GEN_RAISE(out_of(h, 1, MAX));
    GEN_RAISE(edt__stp_auto_sr_check_panel(w, h, sm->top, sm->bottom, sm->left, sm->right));
    sm->width = w;
    sm->height = h;
    return E_OK;
}

int read_origin_group(int edt_num)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    // Origin fields go through the editor's coordinate conversion rather than size conversion, and
    // have no range check. Both are parsed before either is stored.
    char text[200] = "";
    int x = 0, y = 0;
    GEN_RAISE(gui__page_get_text(sm->pd, "xmin", text, sizeof(text)));
    GEN_RAISE(edt__gcoord_s_to_x(edt_num, text, 1, &x));
    GEN_RAISE(gui__page_get_text(sm->pd, "ymin", text, sizeof(text)));
    GEN_RAISE(edt__gcoord_s_to_y(edt_num, text, 1, &y));
    sm->xmin = x;
    sm->ymin = y;
    return E_OK;
}

int read_margin_group(int edt_num)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    // All four active margins are read and checked against the stored width and height before any
    // of them is stored.
    int m[4] = {0, 0, 0, 0};
    const char *names[4] = {"t_active", "b_active", "l_active", "r_active"};
    for (int i = 0; i < 4; i++) {
        GEN_RAISE(read_size(edt_num, sm->pd, names[i], &m[i]));
        GEN_RAISE(out_of(m[i], 0, MAX));
    }
    GEN_RAISE(edt__stp_auto_sr_check_panel(sm->width, sm->height, m[0], m[1], m[2], m[3]));
    sm->top = m[0];
    sm->bottom = m[1];
    sm->left = m[2];
    sm->right = m[3];
    // Step margins may be negative, down to -(MAX-10). dx is stored before dy is read, so a
    // refused dy still leaves the new dx in place.
    int d = 0;
    GEN_RAISE(read_size(edt_num, sm->pd, "stp_margin_x", &d));
    GEN_RAISE(out_of(d, -(MAX - 10), MAX));
    sm->dx = d;
    GEN_RAISE(read_size(edt_num, sm->pd, "stp_margin_y", &d));
    GEN_RAISE(out_of(d, -(MAX - 10), MAX));
    sm->dy = d;
    return E_OK;
}

int show_size_group(int edt_num)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    // Writes the stored width and height back to their fields.
    GEN_RAISE(show_size(edt_num, sm->pd, "panel_width", sm->width));
    GEN_RAISE(show_size(edt_num, sm->pd, "panel_height", sm->height));
    return E_OK;
}

int show_origin_group(int edt_num)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    char text[100] = "";
    // Origin values are written back in the editor's coordinates, not as plain sizes.
    GEN_RAISE(edt__gcoord_x_to_s(edt_num, sm->xmin, 1, text));
    GEN_RAISE(gui__page_set_text(sm->pd, "xmin", text));
    GEN_RAISE(edt__gcoord_y_to_s(edt_num, sm->ymin, 1, text));
    GEN_RAISE(gui__page_set_text(sm->pd, "ymin", text));
    return E_OK;
}

int show_margin_group(int edt_num)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    // All four active margins and both step margins are written back in the editor's units.
    GEN_RAISE(show_size(edt_num, sm->pd, "t_active", sm->top));
    GEN_RAISE(show_size(edt_num, sm->pd, "b_active", sm->bottom));
    GEN_RAISE(show_size(edt_num, sm->pd, "l_active", sm->left));
    GEN_RAISE(show_size(edt_num, sm->pd, "r_active", sm->right));
    GEN_RAISE(show_size(edt_num, sm->pd, "stp_margin_x", sm->dx));
    GEN_RAISE(show_size(edt_num, sm->pd, "stp_margin_y", sm->dy));
    return E_OK;
}

/* A field group changed: read, write back, recompute when it read. */
int field_group(int edt_num, int (*read)(int), int (*show)(int))
{
    // The group is shown even when reading failed, so the fields fall back to the stored values.
    // The recompute runs only after a successful read, and the read's status is returned after the
    // write-back.
    const int status = read(edt_num);
    GEN_RAISE(show(edt_num));
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(edt__stp_auto_sr_recalc(edt_num));
    return E_OK;
}

int class_name_changed(int edt_num)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    char text[200] = "";
    GEN_RAISE(gui__page_get_text(sm->pd, "class_name", text, sizeof(text)));
    // Leading and trailing blanks and tabs are trimmed. For example, "  A1 \t" becomes "A1".
    const char *b = text;
    while (*b == ' ' || *b == '\t')
        b++;
    size_t n = std::strlen(b);
    while (n > 0 && (b[n - 1] == ' ' || b[n - 1] == '\t'))
        n--;
    // An empty pattern becomes "*", the same value the popup starts with.
    if (n == 0)
        std::snprintf(sm->class_, sizeof(sm->class_), "*");
    else
        std::snprintf(sm->class_, sizeof(sm->class_), "%.*s", (int)n, b);
    // Update writes the trimmed pattern back to the field before the alternatives are recomputed.
    GEN_RAISE(edt__stp_auto_sr_update(edt_num));
    GEN_RAISE(edt__stp_auto_sr_recalc(edt_num));
    return E_OK;
}

int step_chosen(int edt_num, const char *name)
{
    // Routine of the Steps Popup. force 0 means the recompute runs only if a different step was
    // chosen.
    GEN_RAISE(edt__stp_auto_sr_set_step(edt_num, name, 0));
    return E_OK;
}

int option_of(const gui_page_resp_struc *resp, int *index_p)
{
    // Takes the first selected index, and refuses a response that has none.
    GEN_ASSERT((L_PTR(resp) && resp->r.opt.num >= 1), EDT_STP_STATUS_ARG);
    *index_p = resp->r.opt.opts[0];
    return E_OK;
}

/* Every element routine of the popup but the drawing areas'. */
int page_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    // Dispatches on the element name; names not listed fall through with no effect.
    int edt_num = -1;
    GEN_RAISE(page_edt(pd, &edt_num));
    edt_sr_mat_struc *sm = state_of(edt_num);
    const std::string n = name ? name : "";
    int index = 0;
    if (n == "step_pb") {
        // Lists the steps of the editor's own job (-1), with no extra items and the editor's own
        // step included. When the job has a single step, step_chosen runs at once.
        GEN_RAISE(edt__stp_steps_popup(edt_num, -1, 0, 1, 1, pd, "step_pb", 0, 0, step_chosen));
    } else if (n == "step") {
        char text[LEN_NAME + 100] = "";
        GEN_RAISE(gui__page_get_text(pd, "step", text, sizeof(text)));
        // A typed name goes to set_step, which puts the current step's name back in the field when
        // the name is refused.
        GEN_RAISE(edt__stp_auto_sr_set_step(edt_num, text, 0));
    } else if (n == "mode") {
        // A mode change must switch which form is sensitive (update) before the recompute reads
        // either form.
        GEN_RAISE(option_of(resp, &index));
        sm->mode = index;
        GEN_RAISE(edt__stp_auto_sr_update(edt_num));
        GEN_RAISE(edt__stp_auto_sr_recalc(edt_num));
    } else if (n == "num_stps") {
        GEN_RAISE(option_of(resp, &index));
        // The step count mode changes no field, so only a recompute is needed.
        sm->num_stps = index;
        GEN_RAISE(edt__stp_auto_sr_recalc(edt_num));
    } else if (n == "sort_mode") {
        GEN_RAISE(option_of(resp, &index));
        sm->sort_mode = index;
        GEN_RAISE(edt__stp_auto_sr_update(edt_num));
        GEN_RAISE(edt__stp_auto_sr_recalc(edt_num));
    } else if (n == "orient") {
        GEN_RAISE(option_of(resp, &index));
        sm->orient = index;
        GEN_RAISE(edt__stp_auto_sr_recalc(edt_num));
    } else if (n == "class_name") {
        GEN_RAISE(class_name_changed(edt_num));
    } else if (n == "panel_width" || n == "panel_height") {
        // Any field of a group rereads the whole group, so each cross-check sees the values
        // together.
        GEN_RAISE(field_group(edt_num, read_size_group, show_size_group));
    } else if (n == "xmin" || n == "ymin") {
        GEN_RAISE(field_group(edt_num, read_origin_group, show_origin_group));
    } else if (n == "t_active" || n == "b_active" || n == "l_active" || n == "r_active" || n == "stp_margin_x" ||
               n == "stp_margin_y") {
        GEN_RAISE(field_group(edt_num, read_margin_group, show_margin_group));
    } else if (n == "ok") {
        // num_select stays -1 until a calculation yields an alternative, so Ok without one only
        // rings the bell.
        if (sm->num_select == -1) {
            GEN_RAISE(edt__gdi_beep(50));
            return E_OK;
        }
        // A failed execution returns before the close, which leaves the popup open.
        GEN_RAISE(edt__stp_auto_sr_exec(edt_num));
        GEN_RAISE(edt__stp_auto_sr_close(edt_num));
    } else if (n == "close") {
        GEN_RAISE(edt__stp_auto_sr_close(edt_num));
    } else if (n == "sb") {
        // With no response the bar counts as 0, which shows the rows from the first alternative.
        GEN_RAISE(edt__stp_auto_sr_scroll(edt_num, L_PTR(resp) ? resp->value : 0));
    }
    return E_OK;
}

int da_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    // Quiet until the popup is registered (see area_edt).
    int edt_num = -1;
    if (!area_edt(pd, &edt_num))
        return E_OK;
    // The draw routine always takes a valid descriptor, replacing any earlier one; the input
    // routines below only fill one that is still unset.
    if (L_PTR(resp) && resp->r.draw.gd >= 0)
        state_of(edt_num)->gd = resp->r.draw.gd;
    GEN_RAISE(edt__stp_auto_sr_draw(edt_num));
    return E_OK;
}

int da_stp_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    if (!area_edt(pd, &edt_num))
        return E_OK;
    if (L_PTR(resp) && resp->r.draw.gd >= 0)
        state_of(edt_num)->gd_stp = resp->r.draw.gd;
    GEN_RAISE(edt__stp_auto_sr_draw_step(edt_num));
    return E_OK;
}

bool button1_press(const gui_page_resp_struc *resp)
{
    // Only an event of type 4 with button 1 counts as a press.
    return L_PTR(resp) && L_PTR(resp->event) && resp->event->type == 4 && resp->event->button == 1;
}

int da_input_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    if (!area_edt(pd, &edt_num))
        return E_OK;
    edt_sr_mat_struc *sm = state_of(edt_num);
    if (L_PTR(resp) && resp->r.draw.gd >= 0 && sm->gd < 0)
        sm->gd = resp->r.draw.gd;
    if (!button1_press(resp))
        return E_OK;
    // Maps the pointer to an alternative index, which select accepts as -1 for none. The
    // response's value is passed as the click count, so a double click executes.
    const int num = edt__stp_auto_sr_pick_cell(edt_num, resp->r.draw.x, resp->r.draw.y);
    GEN_RAISE(edt__stp_auto_sr_select(edt_num, num, resp->r.draw.value));
    return E_OK;
}

int da_stp_input_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    if (!area_edt(pd, &edt_num))
        return E_OK;
    edt_sr_mat_struc *sm = state_of(edt_num);
    if (L_PTR(resp) && resp->r.draw.gd >= 0 && sm->gd_stp < 0)
        sm->gd_stp = resp->r.draw.gd;
    if (!button1_press(resp))
        return E_OK;
    // A press on the step preview goes to edt__stp_auto_sr_side_press with the pointer's
    // coordinates.
    GEN_RAISE(edt__stp_auto_sr_side_press(edt_num, resp->r.draw.x, resp->r.draw.y));
    return E_OK;
}

/* The step name field back to the chosen step's name. */
int show_step_name(int edt_num)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    // Does nothing without a window. Otherwise the field receives the chosen step's name, or an
    // empty text when no step is chosen or the id is not a step.
    if (sm->pd == -1)
        return E_OK;
    char name[LEN_NAME + 1] = "";
    if (sm->stpid != NULL_DID && IS_STP(sm->stpid))
        GEN_RAISE(dml__data_get_name(sm->stpid, name));
    GEN_RAISE(gui__page_set_text(sm->pd, "step", name));
    return E_OK;
}

/* The panel box and margins of an alternative: its class's when it has one
 * (which must exist), else the popup's. */
int alternative_panel(int edt_num, const dml_sr_mat_struc &alt, dml_pcl_elem *elem_p, bool *has_class_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    *has_class_p = alt.sr_class[0] != '\0';
    if (!*has_class_p)
        return E_OK;
    int exists = 0;
    GEN_RAISE(dml__stp_pcl_get_elem(edt->stpid, alt.sr_class, &exists, elem_p));
    GEN_ASSERT((exists), EDT_STP_STATUS_ARG);
    return E_OK;
}

} // namespace

/* ---- the workers ---- */

/* edt__stp_auto_sr_by_params
 *     Fills the editor's step with repeats of the named step by panel
 *     parameters; with compute_only set it only counts the repeats and the
 *     utilisation the parameters would give. Writes *num_repeat_p and
 *     *util_p (cleared first). Returns 0 (also when the margins leave no
 *     active area: 0 repeats, step untouched), 138001, the step lookup's
 *     status, or a callee's status with the step as it was. */
int edt__stp_auto_sr_by_params(int edt_num, const char *stp, int num_stps, int xmin, int ymin, int width,
                               int height, int margin, int dx, int dy, int gold, int gold_side, int orient,
                               int compute_only, int individual, int top, int bottom, int left, int right,
                               int *num_repeat_p, double *util_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT((L_PTR(edt) && L_PTR(stp) && L_PTR(num_repeat_p) && L_PTR(util_p)), EDT_STP_STATUS_ARG);
    *num_repeat_p = 0;
    *util_p = 0;
    // Without individual margins, the single margin value applies to all four sides.
    if (!individual)
        top = bottom = left = right = margin;
    int stpid = NULL_DID;
    // The step is looked up before any change, so an unknown name leaves everything untouched.
    GEN_RAISE(edt__stp_find_step(edt_num, stp, &stpid));
    // compute_only changes no data and opens no undo group; it only runs a trial fill on the given
    // panel.
    if (compute_only) {
        const panel_struc p = {.xmin = xmin,
                               .ymin = ymin,
                               .width = width,
                               .height = height,
                               .top = top,
                               .bottom = bottom,
                               .left = left,
                               .right = right,
                               .dx = dx,
                               .dy = dy,
                               .orient = orient};
        if (no_active_area(p))
            return E_OK;
        dml_sr_fill_struc req{};
        double util = 0;
        // req.s is freed on success and on failure alike, and the repeats are counted only when
        // the fill succeeded.
        const int status = fill_area(stpid, num_stps, p, gold, gold_side, &req, &util);
        const int n = status == E_OK ? repeats_of(req.s, req.num_s) : 0;
        if (req.s)
            GEN_FREE(req.s);
        GEN_RAISE(status);
        *num_repeat_p = n;
        *util_p = util;
        return E_OK;
    }
    // Every change below goes into one undo group, opened first, so a failure at any step can
    // restore the step as it was.
    int undo_id = -1;
    int status = dml__data_undo_open(edt_num, &undo_id);
    if (status == E_OK)
        status = dml__data_undo_save(edt->stpid, edt_num, undo_id, 0, nullptr);
    if (status == E_OK) {
        // An empty table replaces the existing lines, so the fill starts from no repeats.
        dml_sr_struc empty = {nullptr, 0};
        dml_data_arg a = DML_ARG("sr", &empty);
        status = dml__data_set(edt->stpid, &a, 1);
    }
    if (status == E_OK) {
        dml_prf_set_struc prf{};
        // The step's profile becomes the panel rectangle at (xmin, ymin) with the given size.
        prf.kind = DML_PRF_SET_RECT;
        prf.x = xmin;
        prf.y = ymin;
        prf.width = width;
        prf.height = height;
        status = dml__stp_prf_set(edt->stpid, &prf);
    }
    if (status == E_OK) {
        // The active margins are stored on the step before the fill runs.
        dml_sr_active_struc active{};
        active.top = top;
        active.bottom = bottom;
        active.right = right;
        active.left = left;
        dml_data_arg a = DML_ARG("sr_active", &active);
        status = dml__data_set(edt->stpid, &a, 1);
    }
    if (status == E_OK)
        status = dml__stp_sr_fill_panel(edt->stpid, stpid, dx, dy, num_stps, 0, gold, gold_side, orient,
                                        num_repeat_p, util_p);
    // On failure the group is rolled back (when one was opened) and the outputs are cleared again
    // before the status is returned.
    if (status != E_OK) {
        if (undo_id >= 0)
            GEN_RAISE(undo(edt_num, undo_id));
        *num_repeat_p = 0;
        *util_p = 0;
        GEN_TRACE();
        return status;
    }
    // After a success, the table popup, the panel editor's table and the view are refreshed, in
    // that order.
    GEN_RAISE(edt__stp_sr_popup_units(edt_num));
    GEN_RAISE(edt__panedt_sr_tab_update(edt_num));
    GEN_RAISE(edt__gdisp_zoom_home(edt_num, 1));
    return E_OK;
}

/* edt__stp_auto_sr_by_class
 *     Applies the best alternative among the job's panel classes matching
 *     the pattern to the editor's step. Returns 0, 138001, the lookup's
 *     status, 48009 when no class fits, or a callee's status (step as it
 *     was). */
int edt__stp_auto_sr_by_class(int edt_num, const char *stp, const char *pattern, int sort_mode, int *num_repeat_p,
                              double *util_p)
{
    (void)sort_mode; /* the data model ranks by utilisation */
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT((L_PTR(edt) && L_PTR(stp) && L_PTR(num_repeat_p) && L_PTR(util_p)), EDT_STP_STATUS_ARG);
    *num_repeat_p = 0;
    *util_p = 0;
    int stpid = NULL_DID;
    GEN_RAISE(edt__stp_find_step(edt_num, stp, &stpid));
    int undo_id = -1;
    int status = dml__data_undo_open(edt_num, &undo_id);
    if (status == E_OK)
        status = dml__stp_panel_by_class(edt->stpid, stpid, 0, undo_id, edt_num, pattern, num_repeat_p, util_p);
    if (status != E_OK) {
        if (undo_id >= 0)
            GEN_RAISE(undo(edt_num, undo_id));
        *num_repeat_p = 0;
        *util_p = 0;
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(edt__stp_sr_popup_units(edt_num));
    GEN_RAISE(edt__panedt_sr_tab_update(edt_num));
    GEN_RAISE(edt__gdisp_zoom_home(edt_num, 1));
    return E_OK;
}

/* ---- the popup ---- */

int edt__stp_auto_sr_open(int edt_num)
{
    // The popup is parented on the editor's page at its "menubar" element, at x 100 and y 0.
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_STP_STATUS_ARG);
    GEN_RAISE(edt__stp_auto_sr_popup(edt_num, edt->page, "menubar", 100, 0));
    return E_OK;
}

/* edt__stp_auto_sr_popup
 *     Makes the popup on first use (state cleared and set to its starting
 *     values), then detects the gold side, recomputes, refreshes the fields
 *     and shows it. */
int edt__stp_auto_sr_popup(int edt_num, int parent_pd, const char *parent_name, int x, int y)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm)), EDT_STP_STATUS_ARG);
    // pd -1 means the window does not exist yet; only then are the window and the state made.
    if (sm->pd == -1) {
        const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
        GEN_ASSERT((L_PTR(w) && L_PTR(w->create_popup)), EDT_STP_STATUS_ARG);
        build();
        int pd = -1;
        // The window is made through the editor's window routines rather than through gui
        // directly.
        GEN_RAISE(w->create_popup(edt_num, parent_pd, parent_name, &page_desc, elems,
                                  "Automatic Step & Repeat Popup", x, y, 0, 0, &pd, 0));
        // The alternatives are freed before the state is zeroed, so the zeroing does not lose
        // their array.
        free_alternatives(sm);
        *sm = edt_sr_mat_struc{};
        sm->pd = pd;
        // Values that differ from zero after the reset: no descriptors, the "*" class pattern, no
        // selection, no step, and the starting panel size.
        sm->gd = sm->gd_stp = -1;
        std::snprintf(sm->class_, sizeof(sm->class_), "*");
        sm->num_select = -1;
        sm->stpid = NULL_DID;
        sm->width = 182880000;
        sm->height = 243840000;
        // The client value is how page_edt and area_edt find the editor from a page.
        GEN_RAISE(gui__page_set_data(pd, edt_num));
    }
    GEN_RAISE(gui__page_show(sm->pd));
    /* the areas have their descriptors once the window is shown */
    int gd = -1;
    // Descriptors are fetched after showing, and only when no draw report has already supplied
    // them.
    if (sm->gd < 0 && gui__page_get_gd(sm->pd, "da", &gd) == E_OK && gd >= 0)
        sm->gd = gd;
    gd = -1;
    if (sm->gd_stp < 0 && gui__page_get_gd(sm->pd, "da_stp", &gd) == E_OK && gd >= 0)
        sm->gd_stp = gd;
    // Gold detection comes before the recompute, so the fill sees the side. In mode 0 the
    // recompute also applies the first class to the state, which update then writes into the
    // fields.
    GEN_RAISE(edt__stp_auto_sr_gold_detect(edt_num, 1));
    GEN_RAISE(edt__stp_auto_sr_recalc(edt_num));
    GEN_RAISE(edt__stp_auto_sr_update(edt_num));
    return E_OK;
}

int edt__stp_auto_sr_close(int edt_num)
{
    // Closing only hides the window: the state, its alternatives and the page stay for the next
    // opening.
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm)), EDT_STP_STATUS_ARG);
    if (sm->pd == -1)
        return E_OK;
    GEN_RAISE(gui__page_hide(sm->pd));
    return E_OK;
}

int edt__stp_auto_sr_free(int edt_num)
{
    // Releases the alternatives and clears the selection; the window is left as it is.
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm)), EDT_STP_STATUS_ARG);
    free_alternatives(sm);
    sm->num_select = -1;
    return E_OK;
}

/* edt__stp_auto_sr_show_params
 *     Writes every Parameters field from the state. */
int edt__stp_auto_sr_show_params(int edt_num)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm)), EDT_STP_STATUS_ARG);
    // Without a window there are no fields to write.
    if (sm->pd == -1)
        return E_OK;
    GEN_RAISE(show_size_group(edt_num));
    GEN_RAISE(show_origin_group(edt_num));
    GEN_RAISE(show_margin_group(edt_num));
    // The orientation option is set from the stored index.
    GEN_RAISE(gui__page_set_options(sm->pd, "orient", &sm->orient, 1));
    return E_OK;
}

/* edt__stp_auto_sr_update
 *     The fields after the editor's units or origin changed, and the
 *     options and forms of the mode. */
int edt__stp_auto_sr_update(int edt_num)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm)), EDT_STP_STATUS_ARG);
    // show_params checks for the window itself; the check below covers the rest.
    GEN_RAISE(edt__stp_auto_sr_show_params(edt_num));
    if (sm->pd == -1)
        return E_OK;
    // Mode 1 enables the parameters form and mode 0 the class form, so exactly one of them accepts
    // input.
    GEN_RAISE(gui__page_set_sensitivity(sm->pd, "params_act_form", sm->mode == 1));
    GEN_RAISE(gui__page_set_sensitivity(sm->pd, "params_class_form", sm->mode == 0));
    GEN_RAISE(gui__page_set_options(sm->pd, "mode", &sm->mode, 1));
    GEN_RAISE(gui__page_set_options(sm->pd, "num_stps", &sm->num_stps, 1));
    GEN_RAISE(gui__page_set_options(sm->pd, "sort_mode", &sm->sort_mode, 1));
    GEN_RAISE(gui__page_set_text(sm->pd, "class_name", sm->class_));
    return E_OK;
}

/* edt__stp_auto_sr_start
 *     Opens the popup on a step with a full set of parameters. */
int edt__stp_auto_sr_start(int edt_num, const char *stp, int mode, int num_stps, int width, int height, int margin,
                           int dx, int dy, int orient, int xmin, int ymin)
{
    // The step is checked before the popup opens; the values below are checked only after it is
    // shown.
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm) && L_PTR(stp)), EDT_STP_STATUS_ARG);
    int stpid = NULL_DID;
    GEN_RAISE(edt__stp_find_step(edt_num, stp, &stpid));
    GEN_RAISE(edt__stp_auto_sr_open(edt_num));
    // Only mode 1 checks the values, and then only size, margin and dx. A refusal leaves the shown
    // popup with its previous state.
    if (mode == 1 && (width < 1 || height < 1 || margin < 0 || dx < 0)) {
        GEN_TRACE();
        return EDT_STP_STATUS_VALUE;
    }
    sm->mode = mode;
    sm->num_stps = num_stps;
    sm->width = width;
    sm->height = height;
    // One margin is applied to all four sides.
    sm->top = sm->bottom = sm->left = sm->right = margin;
    sm->dx = dx;
    sm->dy = dy;
    sm->orient = orient;
    sm->xmin = xmin;
    sm->ymin = ymin;
    GEN_RAISE(edt__stp_auto_sr_update(edt_num));
    // force 1 runs gold detection and the recompute even when this step was already chosen.
    GEN_RAISE(edt__stp_auto_sr_set_step(edt_num, stp, 1));
    return E_OK;
}

/* edt__stp_auto_sr_set_step
 *     Chooses the step to repeat by name: 138002 (reported) for no step,
 *     138005 for a step without profile, the field showing the current
 *     step again in both cases. A new step (or force) detects the gold side
 *     and recomputes. */
int edt__stp_auto_sr_set_step(int edt_num, const char *name, int force)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm) && L_PTR(name)), EDT_STP_STATUS_ARG);
    int stpid = NULL_DID;
    // The lookup reports the error and returns 138002; the field returns to the current step's
    // name.
    const int found = edt__stp_find_step(edt_num, name, &stpid);
    if (found != E_OK) {
        GEN_RAISE(show_step_name(edt_num));
        GEN_TRACE();
        return found;
    }
    mat_poly_struc *poly = nullptr;
    dml_f_struc f{};
    // A step without a profile polygon is refused, and the chosen step is kept.
    GEN_RAISE(dml__stp_prf_poly(stpid, &poly, &f));
    if (poly == nullptr) {
        GEN_RAISE(show_step_name(edt_num));
        return EDT_STP_STATUS_NO_PRF;
    }
    dml__f_arr_free(&f, 1);
    // The comparison is made before storing, so that a repeated choice of the same step skips the
    // recompute.
    const bool changed = stpid != sm->stpid;
    sm->stpid = stpid;
    GEN_RAISE(show_step_name(edt_num));
    if (force || changed) {
        GEN_RAISE(edt__stp_auto_sr_gold_detect(edt_num, 1));
        GEN_RAISE(edt__stp_auto_sr_recalc(edt_num));
    }
    return E_OK;
}

/* edt__stp_auto_sr_gold_detect
 *     Looks for the gold connectors' side of the chosen step when detect is
 *     set and no side is marked yet; a marked side stays. Redraws the step
 *     preview. */
int edt__stp_auto_sr_gold_detect(int edt_num, int detect)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm)), EDT_STP_STATUS_ARG);
    // Once gold is set, no detection runs here again, even for a new step, so the side found first
    // stays. When nothing is found, gold stays 0.
    if (detect && !sm->gold && sm->stpid != NULL_DID) {
        int exists = 0, side = 0;
        GEN_RAISE(dml__stp_gold_angle(sm->stpid, &exists, &side));
        if (exists) {
            sm->gold = 1;
            sm->gold_side = side;
        }
    }
    // The preview is redrawn whether or not detection ran.
    GEN_RAISE(edt__stp_auto_sr_draw_step(edt_num));
    return E_OK;
}

/* edt__stp_auto_sr_calc
 *     The alternatives of the chosen step anew: one per matching panel
 *     class (mode 0) or one from the parameters (mode 1). Returns 0, 138003
 *     for an empty active area, or a callee's status. */
int edt__stp_auto_sr_calc(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_STP_STATUS_ARG);
    edt_sr_mat_struc *sm = &edt->g.sr_mat;
    // The selection and the alternatives are cleared first, so any failure below leaves none, and
    // Ok then rings the bell.
    sm->num_select = -1;
    free_alternatives(sm);
    // With no step chosen, there is nothing to compute and the result is E_OK with no
    // alternatives.
    if (sm->stpid == NULL_DID)
        return E_OK;
    // The step's own check status is returned before anything is computed.
    GEN_RAISE(dml__stp_val(sm->stpid));
    if (sm->mode == 0) {
        // A single call computes every class alternative that matches the pattern, in the given
        // sort mode.
        GEN_RAISE(dml__stp_sr_mat(edt->stpid, sm->stpid, sm->num_stps, sm->gold, sm->gold_side, sm->sort_mode,
                                  sm->class_, &sm->sr_mat, &sm->num_sr_mat));
    } else {
        // With a window, the fields are read first; a refused field ends the calculation with its
        // status.
        if (sm->pd != -1)
            GEN_RAISE(edt__stp_auto_sr_read_params(edt_num));
        const panel_struc p = params_panel(sm);
        if (no_active_area(p)) {
            GEN_TRACE();
            return EDT_STP_STATUS_VALUE;
        }
        dml_sr_fill_struc req{};
        double util = 0;
        const int status = fill_area(sm->stpid, sm->num_stps, p, sm->gold, sm->gold_side, &req, &util);
        // A failed fill raises its status. A fill with no lines and no failure passes through with
        // no alternative, so nothing gets selected.
        if (status != E_OK || req.num_s < 1) {
            if (req.s)
                GEN_FREE(req.s);
            GEN_RAISE(status);
        } else {
            // The one parameters alternative wraps the fill's lines. Their ownership moves into
            // the alternative, to be released by free_alternatives.
            auto *alt = (dml_sr_mat_struc *)GEN_CALLOC(1, sizeof(dml_sr_mat_struc));
            if (!L_PTR(alt)) {
                GEN_FREE(req.s);
                GEN_ASSERT((alt != nullptr), EDT_STP_STATUS_ARG);
            }
            alt->active = req.area;
            alt->s = req.s;
            alt->num_s = req.num_s;
            alt->util = util;
            alt->util_factor = 0;
            sm->sr_mat = alt;
            sm->num_sr_mat = 1;
        }
    }
    // The first alternative becomes the selection. In mode 0 its class panel is copied into the
    // parameters and shown.
    if (sm->num_sr_mat > 0) {
        sm->num_select = 0;
        if (sm->mode == 0)
            GEN_RAISE(edt__stp_auto_sr_apply_class(edt_num));
    }
    return E_OK;
}

int edt__stp_auto_sr_recalc(int edt_num)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm)), EDT_STP_STATUS_ARG);
    // Without a window nothing is computed.
    if (sm->pd == -1)
        return E_OK;
    // The grid is redrawn even when the calculation failed, so it shows the cleared alternatives;
    // the calculation's status is returned afterwards.
    const int status = edt__stp_auto_sr_calc(edt_num);
    GEN_RAISE(edt__stp_auto_sr_draw(edt_num));
    GEN_RAISE(status);
    return E_OK;
}

/* edt__stp_auto_sr_read_params
 *     Reads every Parameters field in order, each refused value returning
 *     at once (138003 or the reading routine's status). */
int edt__stp_auto_sr_read_params(int edt_num)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm) && sm->pd != -1), EDT_STP_STATUS_ARG);
    // Sizes are read before margins, so the margin check uses the width and height just accepted.
    GEN_RAISE(read_size_group(edt_num));
    GEN_RAISE(read_origin_group(edt_num));
    GEN_RAISE(read_margin_group(edt_num));
    int index = 0;
    GEN_RAISE(gui__page_get_option(sm->pd, "orient", &index));
    sm->orient = index;
    return E_OK;
}

/* edt__stp_auto_sr_apply_class
 *     Takes the panel of the selected class alternative into the
 *     parameters. */
int edt__stp_auto_sr_apply_class(int edt_num)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm)), EDT_STP_STATUS_ARG);
    // Nothing happens for no selection (-1) or an index past the alternatives.
    if (sm->num_select < 0 || sm->num_select >= sm->num_sr_mat)
        return E_OK;
    const dml_sr_mat_struc &alt = sm->sr_mat[sm->num_select];
    dml_pcl_elem c{};
    bool has_class = false;
    GEN_RAISE(alternative_panel(edt_num, alt, &c, &has_class));
    // An alternative from the parameters has no class and changes nothing.
    if (!has_class)
        return E_OK;
    const panel_struc p = class_panel(c, alt);
    // The class panel is checked before any field of the state changes; a refused panel returns
    // 138003 with the state intact.
    GEN_RAISE(edt__stp_auto_sr_check_panel(p.width, p.height, p.top, p.bottom, p.left, p.right));
    sm->width = p.width;
    sm->height = p.height;
    sm->top = p.top;
    sm->bottom = p.bottom;
    sm->left = p.left;
    sm->right = p.right;
    sm->dx = p.dx;
    sm->dy = p.dy;
    sm->orient = p.orient;
    sm->xmin = p.xmin;
    sm->ymin = p.ymin;
    GEN_RAISE(edt__stp_auto_sr_show_params(edt_num));
    return E_OK;
}

/* edt__stp_auto_sr_select
 *     A press on an alternative (or none, -1): the selection moves, the
 *     class is applied; a double click on one executes it and closes. */
int edt__stp_auto_sr_select(int edt_num, int num, int clicks)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm)), EDT_STP_STATUS_ARG);
    // The highlight moves and the class is applied only when the selection changes.
    if (num != sm->num_select) {
        if (sm->num_select >= 0)
            GEN_RAISE(edt__stp_auto_sr_highlight(edt_num, sm->num_select, 0));
        sm->num_select = num;
        if (num >= 0)
            GEN_RAISE(edt__stp_auto_sr_highlight(edt_num, num, 1));
        GEN_RAISE(edt__stp_auto_sr_apply_class(edt_num));
    }
    // A double click executes and closes even when the alternative was already selected.
    if (num >= 0 && clicks > 1) {
        GEN_RAISE(edt__stp_auto_sr_exec(edt_num));
        GEN_RAISE(edt__stp_auto_sr_close(edt_num));
    }
    return E_OK;
}

/* edt__stp_auto_sr_exec
 *     Hands the selected alternative to the executor with the 19 values of
 *     the parameters worker. */
int edt__stp_auto_sr_exec(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_STP_STATUS_ARG);
    edt_sr_mat_struc *sm = &edt->g.sr_mat;
    const int num_select = sm->num_select;
    // The selection must fall within the current alternatives; -1 fails here with 138001.
    GEN_ASSERT((IS_BOUNDED(num_select, edt->g.sr_mat.num_sr_mat)), EDT_STP_STATUS_ARG);
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(sm->stpid, name));
    panel_struc p = params_panel(sm);
    // Mode 1 uses the parameters panel. Mode 0 replaces it with the selected class's panel, and a
    // class the job lacks gives 138001.
    if (sm->mode == 0) {
        const dml_sr_mat_struc &alt = sm->sr_mat[num_select];
        dml_pcl_elem c{};
        int exists = 0;
        GEN_RAISE(dml__stp_pcl_get_elem(edt->stpid, alt.sr_class, &exists, &c));
        GEN_ASSERT((exists), EDT_STP_STATUS_ARG);
        p = class_panel(c, alt);
    }
    // The single margin is 0 and the individual flag is 1, so the four margins of p are the ones
    // that apply. compute_only 0 asks for the real change.
    GEN_RAISE(edt__comm_sr_auto_exec(edt_num, name, sm->num_stps, p.xmin, p.ymin, p.width, p.height, 0, p.dx, p.dy,
                                     sm->gold, sm->gold_side, p.orient, 0, 1, p.top, p.bottom, p.left, p.right));
    return E_OK;
}

/* edt__stp_auto_sr_check_panel
 *     0 for a panel whose size and margins leave an active area inside the
 *     coordinate bound, else 138003 (no message). */
int edt__stp_auto_sr_check_panel(int width, int height, int top, int bottom, int left, int right)
{
    // Widened so that left+right and top+bottom cannot overflow int. For example, with width 1000,
    // left 500 and right 500 are refused (1000 >= 1000), while 499 and 500 pass.
    const long long w = width, h = height;
    if (width <= 0 || width >= MAX || height <= 0 || height >= MAX || top < 0 || top >= MAX || bottom < 0 ||
        bottom >= MAX || left < 0 || left >= MAX || right < 0 || right >= MAX || (long long)left + right >= w ||
        (long long)top + bottom >= h)
        return EDT_STP_STATUS_VALUE;
    return E_OK;
}

/* edt__stp_auto_sr_scroll
 *     The scroll bar's value v shows the rows from alternative 2v (0 past
 *     the end). */
int edt__stp_auto_sr_scroll(int edt_num, int value)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm)), EDT_STP_STATUS_ARG);
    // Each scroll unit moves two alternatives. With 5 alternatives, v 2 starts at 4, and v 3 gives
    // 6, which is past the end, so it starts at 0.
    int first = 2 * value;
    if (first >= sm->num_sr_mat)
        first = 0;
    // An unchanged first row needs no redraw.
    if (first == sm->first)
        return E_OK;
    sm->first = first;
    GEN_RAISE(edt__stp_auto_sr_draw(edt_num));
    return E_OK;
}
