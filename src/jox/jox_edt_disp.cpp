/* jox_edt_disp.cpp
 *     The Control Popup of an editor: twenty display options, each running
 *     its editor command, set again from the editor's state after every
 *     change; the EDA page's display flags; the grid fields of the snap popup. */
#include "jox_edt_p.h"

#include <string>
#include <strings.h>

using namespace jox_edt_p;

namespace {

/* How an option row runs and shows. */
enum { SHOW_STATE, SHOW_MULTI, SHOW_UNITS, SHOW_PLACED, SHOW_OUTLINE, SHOW_PRE_RLQ, SHOW_FS_SMT, SHOW_DIM, SHOW_DIM_MSG };

// Describes one row of the Control Popup. The same record serves three steps: build() makes the
// element, state_of() picks the index that is shown, and jox__edt_control_option_cb() turns a
// chosen index into the argument of a command.
struct option_row {
    // name is the element's name; rows are found by it, ignoring case, through row_of(). label is
    // the text at the left of the row.
    const char *name, *label;
    // Holds up to three option labels. Rows with fewer labels leave the rest null, and build()
    // counts up to the first null.
    const char *opts[3];
    // comm is the editor command that is run and field is its argument. Both are null for the FS &
    // SMT row, because that row runs no command.
    const char *comm, *field;
    // A pointer to member, read only for SHOW_STATE rows. For example, &edt_struc::width_mode
    // makes state_of() return edt->width_mode.
    int32_t edt_struc::*state; /* the editor field shown, or null */
    // A SHOW_ value. It selects the case in both state_of() and the option callback.
    int show;
};

// Rows are in popup order, which differs from show_order. An option index is a position in opts,
// so the editor fields and command arguments must use the same numbering as the labels.
const option_row rows[20] = {
    {"width_mode", "Width (^w)                    ", {"On         ", "Outline    ", "Off        "},
     "display_width", "mode", &edt_struc::width_mode, SHOW_STATE},
    {"negative_data", "Negative Data (^n)            ", {"Show Clear ", "Show Dim   "}, "negative_data", "mode",
     &edt_struc::negative_mode, SHOW_STATE},
    {"multi_layer", "Multi Layer Mode (^m)         ", {"Show 4     ", "Show Many  "}, "multi_layer_disp", "mode",
     nullptr, SHOW_MULTI},
    {"sr_mode", "Step & Repeat Features Display", {"Yes        ", "No         "}, "display_sr", "display",
     &edt_struc::sr_display, SHOW_STATE},
    {"drill_mode", "Drill/Rout Data Display       ", {"Regular    ", "Markers    "}, "display_drill", "mode",
     &edt_struc::drill_mode, SHOW_STATE},
    {"text_mode", "Dynamic Texts Display         ", {"Value      ", "Name       "}, "display_text", "mode",
     &edt_struc::text_display, SHOW_STATE},
    {"units", "Units                         ", {"Inch/Mils  ", "MM/Microns "}, "units", "type", nullptr, SHOW_UNITS},
    {"pv_mode", "Popview Continuous Mode       ", {"Off        ", "On         "}, "pv_cont_mode", "mode",
     &edt_struc::pv_cont_mode, SHOW_STATE},
    {"fhist_mode", "Features Histogram Auto Update", {"Yes        ", "No         "}, "feat_hist_update", "automatic",
     &edt_struc::feat_hist_update, SHOW_STATE},
    {"lhist_mode", "Slots Histogram Auto Update   ", {"Yes        ", "No         "}, "lin_hist_update", "automatic",
     &edt_struc::lin_hist_update, SHOW_STATE},
    {"cursor_mode", "Graphic Cursor                ", {"Regular    ", "Full Screen"}, "graphic_cursor", "mode",
     &edt_struc::cursor_mode, SHOW_STATE},
    {"profile_mode", "Profile Display               ", {"Yes        ", "No         "}, "display_profile", "display",
     &edt_struc::profile_display, SHOW_STATE},
    {"dimdisp_mode", "Dimension Display             ", {"Yes        ", "No         "}, "display_dim", "display",
     nullptr, SHOW_DIM},
    {"chaindisp_mode", "Chain Display                 ", {"Yes        ", "No         "}, "display_chain", "display",
     &edt_struc::chain_display, SHOW_STATE},
    {"compdisp_mode", "Compensated Display           ", {"Yes        ", "No         "}, "display_comp", "display",
     &edt_struc::comp_display, SHOW_STATE},
    {"dimdispmsg_mode", "Dimension Msg Display         ", {"Yes        ", "No         "}, "display_dim_msg",
     "display_msg", nullptr, SHOW_DIM_MSG},
    {"use_placed_comp_only", "Components Display            ", {"All        ", "Placed Only"},
     "use_placed_comp_only", "mode", nullptr, SHOW_PLACED},
    {"display_comp_outline_mode", "Components Outline            ", {"Body       ", "Envelope   ", "T-Envelope "},
     "display_comp_outline_mode", "mode", nullptr, SHOW_OUTLINE},
    {"display_pre_rlq_components", "Pre-RLQ Component Display     ", {"Yes        ", "No         "},
     "display_pre_rlq_components", "mode", nullptr, SHOW_PRE_RLQ},
    {"display_fs_and_smt_direction", "FS & SMT Direction Display    ", {"Yes        ", "No         "}, nullptr,
     nullptr, nullptr, SHOW_FS_SMT},
};

/* The order in which the options are set from the state. */
const char *const show_order[] = {"width_mode",   "multi_layer", "negative_data", "sr_mode",
                                  "display_fs_and_smt_direction", "display_pre_rlq_components",
                                  "drill_mode",   "text_mode",   "units",         "pv_mode",
                                  "fhist_mode",   "lhist_mode",  "cursor_mode",   nullptr /* grid */,
                                  "profile_mode", "dimdisp_mode", "dimdispmsg_mode", "chaindisp_mode",
                                  "compdisp_mode", "display_comp_outline_mode", "use_placed_comp_only"};

// These tables are static because the built form keeps pointing at them: each row_opts entry
// points into rows, and form_kids entries point at row_opts.
gui_page_opt_struc row_opts[20];
gui_page_e_struc form_kids[21], popup_elems[3];
gui_page_frame_struc scrolled{2, 7, 1, 466, 636};
// Set once, so the tables are filled only one time however often a popup is created.
bool built = false;

void build()
{
    if (built)
        return;
    built = true;
    // For example, width_mode has three labels, so n = 3, while negative_data has two, so n = 2.
    for (int i = 0; i < 20; i++) {
        int n = 0;
        while (n < 3 && rows[i].opts[n])
            n++;
        // The const_cast only changes the pointer type to fit the struct's field; the labels
        // themselves are not changed here.
        row_opts[i] = gui_page_opt_struc{0, 0, 0, 2, 0, n, const_cast<const char **>(rows[i].opts), nullptr,
                                         "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
        /* every row at its own width from the left: its label and options
         * start where the other rows' do */
        form_kids[i] = el(GUI_PAGE_E_OPTION, rows[i].name, 608585, 1, "cbr12", rows[i].label, 0, i == 0 ? -1 : -3,
                          -2, -1, -2, jox__edt_control_option_cb, &row_opts[i]);
    }
    // A zeroed element ends the list of twenty rows.
    form_kids[20] = gui_page_e_struc{};
    popup_elems[0] = el(GUI_PAGE_E_FORM, "control_form", 328068, 0, "cbr12", nullptr, 0, -1, -3, -1, -1, nullptr,
                        form_kids);
    // The frame is attached after el() so that the form of rows is placed inside the scrolled
    // frame.
    popup_elems[0].frame = &scrolled;
    popup_elems[1] = el(GUI_PAGE_E_BUTTON, "close", 608585, 1, "cbr12", "Close", 0, -2, -1, -1, -1,
                        jox__edt_popup_hide_cb);
    // A zeroed element ends the popup's list of elements.
    popup_elems[2] = gui_page_e_struc{};
}

const option_row *row_of(const char *name)
{
    // Compares names ignoring case, so the name of a callback element matches the row's name in
    // any case.
    for (const option_row &r : rows)
        if (strcasecmp(r.name, name) == 0)
            return &r;
    // Returned when no row has this name.
    return nullptr;
}

int eda_page_of(int edt_num, edt_eda_page_struc **page_p)
{
    edt_eda_page_struc *page = edt__eda_page(edt_num);
    // When there is no EDA page, this reports the problem and returns an error, and *page_p is
    // left unchanged.
    if (!L_PTR(page)) {
        gen__log_report("INTERNAL", "(L_PTR(eda_page)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_EDA_STATUS_ARG;
    }
    *page_p = page;
    return E_OK;
}

/* The option an element shows from the editor's state, or -1. */
int state_of(const option_row &r, const edt_struc *edt, const jox_edt_win_struc *win)
{
    switch (r.show) {
    case SHOW_STATE:
        // Uses the stored value as the index itself, so it must lie within the row's labels.
        return edt->*(r.state);
    case SHOW_MULTI:
        // Exactly four layers gives "Show 4" (0); any other count gives "Show Many" (1).
        return edt->max_disp_lyrs == 4 ? 0 : 1;
    case SHOW_UNITS:
        return edt->units;
    case SHOW_PLACED:
        // Returns -1 without an EDA page, so the caller leaves this option as it was.
        return L_PTR(edt->eda_page) ? (edt->eda_page->use_placed_comp_only ? 1 : 0) : -1;
    case SHOW_OUTLINE:
        return L_PTR(edt->eda_page) ? edt->eda_page->outline_mode : -1;
    case SHOW_PRE_RLQ:
        // The flag is inverted because "Yes" is index 0: pre_rlq = 1 gives 0.
        return win->pre_rlq ? 0 : 1;
    case SHOW_DIM:
        return edt->g.dim.dimdisp_mode;
    case SHOW_DIM_MSG:
        return edt->g.dim.display_msg;
    default:
        // Reached only by SHOW_FS_SMT, and inverted in the same way as pre_rlq.
        return win->fs_smt_dir ? 0 : 1;
    }
}

} // namespace

/* jox__edt_control_open
 *     Creates the Control Popup on first use, sets it from the state and shows it. */
int jox__edt_control_open(int edt_num)
{
    edt_struc *edt = nullptr;
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, &win);
    // The popup is created on the editor's page, so an editor without a page is refused.
    if (edt->page < 0) {
        gen__log_report("INTERNAL", "(page_num != -1) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    // Builds the popup only on first use. Later calls reuse control_page and skip creation.
    if (win->control_page < 0) {
        build();
        // Static, so the page description given by address to jox__edt_create_popup outlives this
        // call.
        static gui_page_struc page;
        page = popup_page(328068, jox__edt_popup_hide_cb);
        GEN_RAISE(jox__edt_create_popup(edt_num, edt->page, "main_da", &page, popup_elems, "Control Popup", 0, 0,
                                        570, 650, &win->control_page, 1));
    }
    // Sets the options before showing the page, so the popup appears with the editor's current
    // state.
    GEN_RAISE(jox__edt_show_display_options(edt_num));
    GEN_RAISE(gui__page_show(win->control_page));
    return E_OK;
}

int jox__edt_show_display_options(int edt_num)
{
    edt_struc *edt = nullptr;
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, &win);
    // Does nothing until the Control Popup exists, so the setters below can call this at any time.
    if (win->control_page < 0)
        return E_OK;
    for (const char *name : show_order) {
        // The null slot in show_order is the point where the grid fields of the snap popup are set
        // again, but only when that popup exists.
        if (name == nullptr) {
            if (win->snap_page >= 0)
                GEN_RAISE(jox__edt_show_grid(edt_num));
            continue;
        }
        const int v = state_of(*row_of(name), edt, win);
        // Skips any value below zero, such as the -1 returned for the EDA rows when there is no
        // EDA page.
        if (v >= 0)
            GEN_RAISE(set_option(win->control_page, name, v));
    }
    return E_OK;
}

/* jox__edt_control_option_cb
 *     One option row: its command with the chosen index (FS & SMT only sets
 *     the editor's flag). */
int jox__edt_control_option_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    // Exactly one option must be chosen; its index is the position in the row's opts.
    GEN_ASSERT(L_PTR(resp) && resp->r.opt.num == 1, JOX_EDT_STATUS_ARG);
    const int index = resp->r.opt.opts[0];
    const option_row *r = row_of(name);
    GEN_ASSERT(r != nullptr, JOX_EDT_STATUS_ARG);
    edt_eda_page_struc *eda = nullptr;
    // A missing EDA page stops these three rows with an error before anything changes, even for FS
    // & SMT, which does not use the page.
    if (r->show == SHOW_PLACED || r->show == SHOW_OUTLINE || r->show == SHOW_FS_SMT)
        GEN_RAISE(eda_page_of(edt_num, &eda));
    switch (r->show) {
    case SHOW_FS_SMT:
        // Only sets the window flag; no command runs and nothing is redrawn here. "Yes" (0) gives
        // 1.
        win->fs_smt_dir = index == 0 ? 1 : 0;
        return E_OK;
    case SHOW_MULTI:
        // Sends the index as mode and always sends show_board as 0.
        GEN_RAISE(jox__comm_set_args(edt_num, r->comm, 2, "mode", JOX_ARG_OPTION, index, "show_board",
                                     JOX_ARG_OPTION, 0));
        break;
    case SHOW_PRE_RLQ:
        // Inverted: "Yes" (0) sends 1 and "No" (1) sends 0.
        GEN_RAISE(jox__comm_set_args(edt_num, r->comm, 1, r->field, JOX_ARG_OPTION, index == 0 ? 1 : 0));
        break;
    default:
        // Sends the index unchanged. For example, choosing "Outline" on the width row sends mode =
        // 1 to display_width.
        GEN_RAISE(jox__comm_set_args(edt_num, r->comm, 1, r->field, JOX_ARG_OPTION, index));
        break;
    }
    GEN_RAISE(jox__comm_exec(edt_num, r->comm));
    // After a change to placed-only, the height-map weight/density menu is rebuilt, but only while
    // a height map is selected.
    if (r->show == SHOW_PLACED && eda->hmap_index >= 0)
        GEN_RAISE(edt__hmap_weight_density_menu(edt_num));
    // The snap popup shows grid sizes in the current units, so its fields are written again before
    // the items are drawn.
    if (r->show == SHOW_UNITS) {
        if (win->snap_page >= 0)
            GEN_RAISE(jox__edt_show_grid(edt_num));
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
    }
    return E_OK;
}

int jox__edt_set_eda_flag(int edt_num, int flag)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    edt_eda_page_struc *eda = nullptr;
    GEN_RAISE(eda_page_of(edt_num, &eda));
    // Any nonzero flag is stored as 1. The redraw follows, and then the popup is set from the new
    // state.
    eda->use_placed_comp_only = flag ? 1 : 0;
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    GEN_RAISE(jox__edt_show_display_options(edt_num));
    return E_OK;
}

int jox__edt_set_comp_outline(int edt_num, int mode)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    edt_eda_page_struc *eda = nullptr;
    GEN_RAISE(eda_page_of(edt_num, &eda));
    // Only 0 to 2 are stored, matching the three outline labels. Any other mode leaves the value
    // unchanged, but the display is still redrawn and the popup set again.
    if (mode >= 0 && mode <= 2)
        eda->outline_mode = mode;
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    GEN_RAISE(jox__edt_show_display_options(edt_num));
    return E_OK;
}

int jox__edt_set_pre_rlq(int edt_num, int flag)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    // Stored as 0 or 1. state_of() reads it inverted to choose the label.
    win->pre_rlq = flag ? 1 : 0;
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    GEN_RAISE(jox__edt_show_display_options(edt_num));
    return E_OK;
}

/* jox__edt_show_grid
 *     The grid sizes in xgrid and ygrid of the snap popup, in inch or mm. */
int jox__edt_show_grid(int edt_num)
{
    edt_struc *edt = nullptr;
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, &win);
    // Does nothing while the snap popup is closed.
    if (win->snap_page < 0)
        return E_OK;
    // A size of zero or less returns JOX_EDT_STATUS_GRID and leaves both fields unchanged.
    if (edt->xgrid <= 0 || edt->ygrid <= 0)
        return JOX_EDT_STATUS_GRID;
    char sx[64], sy[64];
    GEN_RAISE(edt__size_to_s_inchmm(edt_num, edt->xgrid, 1, sx));
    GEN_RAISE(edt__size_to_s_inchmm(edt_num, edt->ygrid, 1, sy));
    GEN_RAISE(gui__page_set_text(win->snap_page, "xgrid", sx));
    GEN_RAISE(gui__page_set_text(win->snap_page, "ygrid", sy));
    return E_OK;
}

int jox__edt_grid_read(int edt_num, int *x_p, int *y_p)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    GEN_ASSERT(L_PTR(x_p) && L_PTR(y_p), JOX_EDT_STATUS_ARG);
    // Reads from the snap popup's fields, so the popup must be open.
    if (win->snap_page < 0) {
        gen__log_report("INTERNAL", "(page_num != -1) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    // Both buffers start empty before the page text is copied into them.
    char sx[64] = "", sy[64] = "";
    GEN_RAISE(gui__page_get_text(win->snap_page, "xgrid", sx, sizeof(sx)));
    GEN_RAISE(gui__page_get_text(win->snap_page, "ygrid", sy, sizeof(sy)));
    // If either text fails to parse, the result is JOX_EDT_STATUS_GRID. *x_p may already be
    // written when only the y text fails.
    if (edt__size_from_s_inchmm(edt_num, sx, 1, x_p) != E_OK || edt__size_from_s_inchmm(edt_num, sy, 1, y_p) != E_OK)
        return JOX_EDT_STATUS_GRID;
    // A parsed size of zero or less is refused. For example, "0" in xgrid gives x = 0, which
    // returns JOX_EDT_STATUS_GRID.
    if (*x_p <= 0 || *y_p <= 0)
        return JOX_EDT_STATUS_GRID;
    return E_OK;
}

/* jox__edt_grid_cb
 *     Enter in xgrid or ygrid: "display_grid" with both sizes when both are
 *     positive; the fields show the editor's sizes again in every case. */
int jox__edt_grid_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    int x = 0, y = 0;
    int status = jox__edt_grid_read(edt_num, &x, &y);
    if (status == E_OK) {
        // Keeps the current grid mode and sends only the new sizes.
        status = jox__comm_set_args(edt_num, "display_grid", 3, "mode", JOX_ARG_OPTION, edt->grid_mode, "xgrid",
                                    JOX_ARG_SIZE, x, "ygrid", JOX_ARG_SIZE, y);
        if (status == E_OK)
            status = jox__comm_exec(edt_num, "display_grid");
    }
    // Runs even when reading or the command failed. For example, after "-5" is typed in xgrid,
    // both fields show the editor's previous sizes again.
    const int status2 = jox__edt_show_grid(edt_num);
    // The first failure is returned ahead of any failure from writing the fields back.
    GEN_RAISE(status);
    GEN_RAISE(status2);
    return E_OK;
}

int jox__edt_grid_mode_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    int mode = 0;
    // Takes the first chosen index of the mode option.
    GEN_RAISE(jox__edt_get_resp_opt(resp, 0, &mode));
    // Changes only the mode and sends the editor's current grid sizes with it.
    GEN_RAISE(jox__comm_set_args(edt_num, "display_grid", 3, "mode", JOX_ARG_OPTION, mode, "xgrid", JOX_ARG_SIZE,
                                 edt->xgrid, "ygrid", JOX_ARG_SIZE, edt->ygrid));
    GEN_RAISE(jox__comm_exec(edt_num, "display_grid"));
    return E_OK;
}

/* jox__edt_direction_display
 *     Whether the overview shows the flow-solder and SMT directions. */
int jox__edt_direction_display(int edt_num, int *on_p)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    GEN_ASSERT(L_PTR(on_p), JOX_EDT_STATUS_ARG);
    *on_p = win->fs_smt_dir ? 1 : 0;
    return E_OK;
}
