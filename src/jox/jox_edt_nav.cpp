/* jox_edt_nav.cpp
 *     The navigation tool bar of the editor window and its popups: pan and
 *     zoom buttons, the Pan XY Popup, the Snake Panning Popup and the View
 *     Orientation popup; every button runs its editor command. */
#include "jox_edt_p.h"

#include <string>
#include <strings.h>

using namespace jox_edt_p;

namespace {

// Extension of both Pan XY text fields; the two elements point at this one static struct, so a
// change to it affects both fields.
gui_page_textf_struc xy_textf = {10, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
// Each table has one slot more than its entries, and build() writes a zeroed element into that
// last slot to end the table: 4 Pan XY elements, 5 snake buttons, 3 snake rows, 7 orientation
// children and 2 orientation rows.
gui_page_e_struc panxy_elems[5], snake_kids[6], snake_elems[4], orient_kids[8], orient_elems[3];
// Resource lists end with an empty entry; align36 goes to the Reset and orientation Close buttons,
// and align33 to the two orientation labels.
gui_page_res_struc align36[2] = {{"alignment", 36}, {}};
gui_page_res_struc align33[2] = {{"alignment", 33}, {}};
const char *snake_opts[2] = {"Home    Limits", "Profile Limits"};
/* one above the other, so that the blank-padded texts line up */
gui_page_opt_struc snake_opt = {0, 0, 0, 1, 0, 2, snake_opts, nullptr, ".cbr12", 0, {0, 0}, 0, {0, 0}, 0};
// Set by the first build() so that later calls leave the tables as they are.
bool built = false;

// Fills every element table once. The tables are static because the elements point at the static
// extensions, and the two forms point at the child tables. open_popup() calls this before any
// popup is created.
void build()
{
    if (built)
        return;
    built = true;
    // Both coordinate fields use the goto routine as their callback, so the field's callback and
    // the Goto button both lead to the same pan.
    panxy_elems[0] = el(GUI_PAGE_E_TEXTF, "pan_xy_x", 608585, 1, "cbr12", "X : ", 0, -1, -2, -1, -2,
                        jox__edt_pan_xy_goto_cb, &xy_textf);
    panxy_elems[1] = el(GUI_PAGE_E_TEXTF, "pan_xy_y", 608585, 1, "cbr12", "Y : ", 1, -1, -2, -3, -2,
                        jox__edt_pan_xy_goto_cb, &xy_textf);
    panxy_elems[2] = el(GUI_PAGE_E_BUTTON, "pan_xy_goto", 608585, 1, "cbr12", "  Goto  ", 0, -3, -2, -1, -1,
                        jox__edt_pan_xy_goto_cb);
    // The Close button and the popup's close box both use the shared hide routine.
    panxy_elems[3] = el(GUI_PAGE_E_BUTTON, "pan_xy_close", 608585, 1, "cbr12", "Close", 0, -3, -2, -1, -1,
                        jox__edt_popup_hide_cb);
    panxy_elems[4] = gui_page_e_struc{};

    // All five snake buttons share jox__edt_snake_cb, which builds its command from the element
    // name, so each name must stay "snake_" followed by the suffix of a "pan_snake_" command.
    snake_kids[0] = el(GUI_PAGE_E_PIXBUTTON, "snake_ll", 608585, 1, "cbr12", "edt_snake_ll", 0, -1, -2, -1, -2,
                       jox__edt_snake_cb);
    snake_kids[1] = el(GUI_PAGE_E_PIXBUTTON, "snake_cr", 608585, 1, "cbr12", "edt_snake_cr", 1, -1, -2, -3, -2,
                       jox__edt_snake_cb);
    snake_kids[2] = el(GUI_PAGE_E_PIXBUTTON, "snake_ur", 608585, 1, "cbr12", "edt_snake_ur", 1, -1, -2, -3, -1,
                       jox__edt_snake_cb);
    snake_kids[3] = el(GUI_PAGE_E_PIXBUTTON, "snake_fw", 608585, 1, "cbr12", "edt_snake_fw", 0, -3, -2, -1, -2,
                       jox__edt_snake_cb);
    snake_kids[4] = el(GUI_PAGE_E_PIXBUTTON, "snake_bw", 608585, 1, "cbr12", "edt_snake_bw", 1, -3, -2, -2, -1,
                       jox__edt_snake_cb);
    snake_kids[5] = gui_page_e_struc{};
    // The limits option has no callback; no routine in this file reads its choice.
    snake_elems[0] = el(GUI_PAGE_E_OPTION, "snake_limits", 608585, 1, "cbr12", nullptr, 0, -1, -2, -1, -2, nullptr,
                        &snake_opt);
    // The form's children are the five snake buttons.
    snake_elems[1] = el(GUI_PAGE_E_FORM, "snake_form", 328068, 0, "cbr12", nullptr, 0, -3, -3, -1, -2, nullptr,
                        snake_kids);
    snake_elems[2] = el(GUI_PAGE_E_BUTTON, "snake_close", 608585, 1, "cbr12", "Close", 0, -2, -1, -1, -1,
                        jox__edt_popup_hide_cb);
    snake_elems[3] = gui_page_e_struc{};

    // The last argument is the client value that jox__edt_orient_cb switches on: rotate_right 3,
    // rotate_left 2, mirror 1, mirrorx 4 and Reset 0. A value changed here must be changed in that
    // switch too.
    orient_kids[0] = el(GUI_PAGE_E_PIXBUTTON, "rotate_right", 608585, 1, "cbr12", "edt_rotate_right", 0, -1, -2, -1,
                        -2, jox__edt_orient_cb, nullptr, 3);
    orient_kids[1] = el(GUI_PAGE_E_PIXBUTTON, "rotate_left", 608585, 1, "cbr12", "edt_rotate_left", 1, -1, -2, -3,
                        -2, jox__edt_orient_cb, nullptr, 2);
    orient_kids[2] = el(GUI_PAGE_E_PIXBUTTON, "mirror", 608585, 1, "cbr12", "edt_mirror", 0, -3, -2, -1, -2,
                        jox__edt_orient_cb, nullptr, 1);
    orient_kids[3] = el(GUI_PAGE_E_PIXBUTTON, "mirrorx", 608585, 1, "cbr12", "edt_mirrorx", 1, -1, -2, -3, -2,
                        jox__edt_orient_cb, nullptr, 4);
    orient_kids[4] = el(GUI_PAGE_E_BUTTON, "reset", 608585, 1, "cbr12", "Reset", 0, -3, -2, -1, -1,
                        jox__edt_orient_cb, nullptr, 0);
    orient_kids[4].resources = align36;
    // Starting texts of the two labels, shown until the display transform call after creation
    // overwrites them.
    orient_kids[5] = el(GUI_PAGE_E_LABELS, "trans_rot", 608585, 1, "cbr12", "Rotation:   0", 0, -3, -2, -1, -1);
    orient_kids[5].resources = align33;
    orient_kids[6] = el(GUI_PAGE_E_LABELS, "trans_mirror", 608585, 1, "cbr12", "Mirror  :   N", 0, -3, -2, -1, -1);
    orient_kids[6].resources = align33;
    orient_kids[7] = gui_page_e_struc{};
    orient_elems[0] = el(GUI_PAGE_E_FORM, "display_trans_form", 328068, 0, "cbr12", nullptr, 0, -1, -3, -1, -2,
                         nullptr, orient_kids);
    orient_elems[1] = el(GUI_PAGE_E_BUTTON, "all_pan_close", 608585, 1, "cbr12", "Close", 0, -2, -1, -1, -1,
                         jox__edt_popup_hide_cb);
    orient_elems[1].resources = align36;
    orient_elems[2] = gui_page_e_struc{};
}

/* A tool-bar popup of the editor under its button, created once. */
int open_popup(int edt_num, edt_struc *edt, const char *button, const gui_page_e_struc *elems, const char *title,
               int32_t *pd_p, bool *created)
{
    *created = *pd_p < 0;
    // The tables must be filled before show_popup_once hands them to the popup's creation.
    build();
    // One static description serves all three popups and all editors; show_popup_once rewrites it
    // only when it creates a popup.
    static gui_page_struc page;
    // *created was taken from *pd_p before this call, because creating the popup stores the new
    // page in *pd_p.
    GEN_RAISE(show_popup_once(edt_num, edt->page, button, &page, jox__edt_popup_hide_cb, elems, title, pd_p));
    return E_OK;
}

/* Reads one field of the Pan XY Popup into *last; the field shows *last again. */
int read_xy(int edt_num, int pd, const char *name, bool is_x, int32_t *last)
{
    char text[100] = "";
    GEN_RAISE(gui__page_get_text(pd, name, text, sizeof(text)));
    int v = 0;
    // A failed conversion leaves v unused, and *last keeps the previous good value.
    const int status = is_x ? edt__gcoord_s_to_x(edt_num, text, 1, &v) : edt__gcoord_s_to_y(edt_num, text, 1, &v);
    if (status == E_OK)
        *last = v;
    char shown[64] = "";
    // The field is rewritten from *last in both cases. A good entry comes back in the converter's
    // format, and a bad one is replaced by the last value that converted.
    if (is_x)
        GEN_RAISE(edt__gcoord_x_to_s(edt_num, *last, 1, shown));
    else
        GEN_RAISE(edt__gcoord_y_to_s(edt_num, *last, 1, shown));
    GEN_RAISE(gui__page_set_text(pd, name, shown));
    // Returns the conversion status after the field is restored, so the caller's GEN_RAISE stops
    // before panning on bad input.
    return status;
}

} // namespace

/* jox__edt_nav_button_cb
 *     pan_* (percent 10 with Shift, else 90) and zoom_* run their commands. */
int jox__edt_nav_button_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    // This is a case-insensitive prefix test; names that do not start with "pan_", such as the
    // zoom buttons, skip the percent argument.
    if (strncasecmp(name, "pan_", 4) == 0) {
        // With Shift held the pan moves 10 percent, otherwise 90.
        GEN_RAISE(jox__comm_set_args(edt_num, name, 1, "percent", JOX_ARG_REAL, shift_held(resp) ? 10.0 : 90.0));
        GEN_RAISE(jox__comm_exec(edt_num, name));
        return E_OK;
    }
    GEN_RAISE(jox__comm_exec(edt_num, name));
    return E_OK;
}

/* jox__edt_pan_xy_cb
 *     The Pan XY Popup with the centre of the main area's view. */
int jox__edt_pan_xy_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    bool created = false;
    GEN_RAISE(open_popup(edt_num, edt, "pan_xy", panxy_elems, "Pan XY Popup", &win->panxy_page, &created));
    // Only the first main drawing area's box gives the centre.
    const mat_limits_struc &b = edt->main_da[0].box;
    // The sum is taken in long long so that two large ints cannot overflow before halving; for
    // example, x_min 1000 and x_max 3000 give 2000.
    const int cx = (int)(((long long)b.x_min + b.x_max) / 2);
    const int cy = (int)(((long long)b.y_min + b.y_max) / 2);
    char sx[64] = "", sy[64] = "";
    GEN_RAISE(edt__gcoord_x_to_s(edt_num, cx, 1, sx));
    GEN_RAISE(edt__gcoord_y_to_s(edt_num, cy, 1, sy));
    // The fields are rewritten on every open, so the popup shows the current view centre rather
    // than the last typed point; panxy_x and panxy_y stay unchanged until Goto.
    GEN_RAISE(gui__page_set_text(win->panxy_page, "pan_xy_x", sx));
    GEN_RAISE(gui__page_set_text(win->panxy_page, "pan_xy_y", sy));
    return E_OK;
}

/* jox__edt_pan_xy_goto_cb
 *     "pan_center" at the typed point; a bad field shows its last value
 *     again and ends with the conversion's status. */
int jox__edt_pan_xy_goto_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    // X is read first; if it fails, Y is not read and no pan runs.
    GEN_RAISE(read_xy(edt_num, pd, "pan_xy_x", true, &win->panxy_x));
    GEN_RAISE(read_xy(edt_num, pd, "pan_xy_y", false, &win->panxy_y));
    GEN_RAISE(jox__comm_set_args(edt_num, "pan_center", 2, "x", JOX_ARG_X, win->panxy_x, "y", JOX_ARG_Y,
                                 win->panxy_y));
    GEN_RAISE(jox__comm_exec(edt_num, "pan_center"));
    return E_OK;
}

// Opens the Snake Panning Popup. Its page number is kept in the editor record (snake_page) rather
// than in the window record, and the created flag is not used.
int jox__edt_pan_snake_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    bool created = false;
    GEN_RAISE(open_popup(edt_num, edt, "pan_snake", snake_elems, "Snake Panning Popup", &edt->snake_page, &created));
    return E_OK;
}

/* snake_ll ... snake_bw run "pan_snake_ll" ... "pan_snake_bw". */
int jox__edt_snake_cb(int pd, const char *name, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    // For example, "snake_fw" becomes "pan_snake_fw".
    const std::string comm = std::string("pan_") + name;
    GEN_RAISE(jox__comm_exec(edt_num, comm.c_str()));
    return E_OK;
}

/* jox__edt_display_trans_cb
 *     The View Orientation popup; at its creation the display writes the
 *     current rotation and mirror into it. */
int jox__edt_display_trans_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    bool created = false;
    GEN_RAISE(open_popup(edt_num, edt, "display_trans", orient_elems, "View Orientation", &win->orient_page,
                         &created));
    // Only the first opening fills the labels; a reopened popup keeps what they last showed.
    if (created)
        GEN_RAISE(edt__gdisp_display_transform(edt_num, 0, 0));
    return E_OK;
}

/* jox__edt_orient_cb
 *     Reset, mirror, rotate left, rotate right and mirror in x by the
 *     element's client value. */
int jox__edt_orient_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    // The response must exist, because its client_data chooses the action.
    GEN_ASSERT(L_PTR(resp), JOX_EDT_STATUS_ARG);
    // Cases 0 to 4 are the client values given to the orientation elements in build().
    switch (resp->client_data) {
    case 0:
        GEN_RAISE(jox__comm_exec(edt_num, "display_transform_reset"));
        return E_OK;
    case 1:
        GEN_RAISE(jox__comm_display_transform(edt_num, 0, 1));
        return E_OK;
    case 2:
        GEN_RAISE(jox__comm_display_transform(edt_num, 3, 0));
        return E_OK;
    case 3:
        GEN_RAISE(jox__comm_display_transform(edt_num, 1, 0));
        return E_OK;
    case 4:
        GEN_RAISE(jox__comm_display_transform(edt_num, 2, 1));
        return E_OK;
    // Any other client value is logged and returns the argument status with no transform.
    default:
        gen__log_report("INTERNAL", "(trans_type != trans_type) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
}

// Opens the filter popup of the page's editor.
int jox__edt_filter_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    GEN_RAISE(edt__ffilter_popup_open(edt_num));
    return E_OK;
}

// Opens the control window of the page's editor.
int jox__edt_control_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    GEN_RAISE(jox__edt_control_open(edt_num));
    return E_OK;
}

/* jox__edt_orient_page
 *     The View Orientation popup's page, -1 while it was never opened. */
int jox__edt_orient_page(int edt_num, int *pd_p)
{
    jox_edt_win_struc *win = nullptr;
    // The editor is checked before its window record is read.
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    GEN_ASSERT(L_PTR(pd_p), JOX_EDT_STATUS_ARG);
    *pd_p = win->orient_page;
    return E_OK;
}
