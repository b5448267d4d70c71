/* edt_eda_reg.cpp
 *     Editor operations on a step's component data as a whole: re-reading
 *     it from the job ("reread_comp"), the "Register Components Popup" with
 *     its point-pick mouse state (119) and the registration worker, deleting
 *     the component data of a job, the "Components Draw to Layer Popup" and
 *     its worker, the "Attribute Derivation Script" popup, and the pin type
 *     of the pins under selected pads. Only "reread_comp" is a registered
 *     command here; the others are reached through their workers. */
#include "edt.h"

#include "csn.h"
#include "gdm.h"
#include "iol.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{

// Colours handed to the GUI: FG is the element foreground and also the colour a picked field gets
// back when state 119 ends; FORM_BG is the background of all three popups and the one "snap_msg"
// is reset to; PICK_BG marks the field being picked; FAIL_BG marks "snap_msg" after a rough
// registration.
const int FG = 608585, FORM_BG = 328068, PICK_BG = 999980, FAIL_BG = 990000;

// Logs the condition text under "INTERNAL" with this file and the caller's line, then hands back
// the given status so a caller can write "return fail(...)".
int fail(const char *cond, int line, int status)
{
    gen__log_report("INTERNAL", "%s at %s %d\n", cond, __FILE__, line);
    return status;
}
// Returns the given status from the enclosing function when cond is false, after logging the
// condition as text in parentheses with the line of the check.
#define REG_CHECK(cond, status)                                                                                      \
    do {                                                                                                             \
        if (!(cond))                                                                                                 \
            return fail("(" #cond ")", __LINE__, status);                                                            \
    } while (0)

// Gives the editor record only when it exists and shows a step. An unknown editor number, or an
// editor without a step, gives null, and the entry points below turn that into an argument status.
edt_struc *in_use(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    return edt && edt->stpid != NULL_DID ? edt : nullptr;
}

// The output is set to NULL_DID before the lookup, so a step without EDA data reads as NULL_DID.
// edt must not be null; every caller passes an in_use result it has already checked.
int step_edaid(const edt_struc *edt, int *edaid_p)
{
    *edaid_p = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, edaid_p));
    return E_OK;
}

// Builds one page element in this file's foreground and the "cbr12" font. The client value is what
// the apply callback later reads as client_data: 1 for "ok", 0 for the rest.
gui_page_e_struc element(unsigned type, const char *name, const char *text, gui_page_cb cb, void *ext, int client = 0,
                         short row = 0)
{
    return gui__util_elem(type, name, FG, "cbr12", text, row, -1, -1, -1, -1, cb, client, ext);
}


/* The one choice of an option element; 152001 unless there is exactly one. */
int one_option(int pd, const char *name, const char *cond, int *value_p)
{
    // The response is zero-initialised before the page fills it in.
    gui_page_resp_struc resp{};
    GEN_RAISE(gui__page_get_resp(pd, name, &resp));
    // Only an option element with exactly one chosen entry counts. A response with two chosen
    // entries, or one from another element type, gives -1 and the argument status.
    const bool one = resp.type == GUI_PAGE_E_OPTION && resp.r.opt.num == 1;
    *value_p = one ? resp.r.opt.opts[0] : -1;
    // The response is released on both outcomes, before the result is decided.
    gui__page_free_resp(&resp);
    if (!one)
        return fail(cond, __LINE__, EDT_EDA_STATUS_ARG);
    return E_OK;
}

/* Two leading numbers of a text ("%lf %lf"), read the same in every locale. */
bool two_numbers(const std::string &t, double v[2])
{
    // s walks forward through the text and end bounds every read, so the text needs no terminator.
    const char *s = t.c_str(), *end = s + t.size();
    for (int k = 0; k < 2; k++) {
        // Only spaces and tabs are skipped before each number.
        while (s < end && (*s == ' ' || *s == '\t'))
            s++;
        // std::from_chars does not accept a leading '+', so one is stepped over here. That way
        // "+1.5" reads the way %lf would read it.
        if (s < end && *s == '+')
            s++;
        // std::from_chars ignores the locale, so "1.5" parses the same even where the decimal
        // separator is a comma.
        const auto r = std::from_chars(s, end, v[k]);
        // A missing number fails. So does a separator other than blanks: "1.5,2" fails at ",2".
        // Text after the second number is ignored, so "1.5 2 mm" gives 1.5 and 2.
        if (r.ec != std::errc())
            return false;
        s = r.ptr;
    }
    return true;
}

// Asks the editor's question. A decline becomes the caller's refused status, set as the extended
// error with no text. Any other failure passes through, and acceptance gives E_OK.
int ask(int edt_num, const char *question, int refused)
{
    const int status = edt__lyr_ask(edt_num, question);
    if (status == EDT_LYR_STATUS_DECLINED) {
        gen__err_ext_set(refused, GUI_UTIL_NO_TEXT);
        return refused;
    }
    GEN_RAISE(status);
    return E_OK;
}

/* ---- the Register Components Popup ---- */

const char *oper_opts[] = {"Components To Board", "Board To Components"};
// The trailing blanks in "Automatic" are part of the shown text.
const char *mode_opts[] = {"Automatic      ", "Manual"};
// Index 0 Both, 1 Top, 2 Bottom. This is the side_opt code that register_comps, draw_to_lyr_check
// and draw_to_lyrs test: 2 skips the top side and 1 skips the bottom side.
const char *side_opts[] = {"Both", "Top", "Bottom"};
// Index 0 Board, 1 All, 2 Affected. register_comps uses the affected layers for 2 and passes list
// kinds 1 and 3 for 0 and 1.
const char *lyrs_opts[] = {"Board", "All", "Affected"};

// The extension of an option element with n choice texts in "cbr12"; every other field gets the
// same fixed values for all option elements here.
gui_page_opt_struc opt_ext(const char **texts, int n)
{
    return gui_page_opt_struc{0, 0, 0, 2, 0, n, texts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
}

// A one-row text field of the given width. With a button callback, label_mode becomes 2 and the
// callback is stored; without one, label_mode stays 0 and there is no button.
gui_page_textf_struc textf_ext(int columns, gui_page_cb button)
{
    gui_page_textf_struc t{};
    t.columns = columns;
    t.rows = 1;
    t.font = "cbr12";
    t.label_mode = button ? 2 : 0;
    t.button_cb = button;
    return t;
}

// These extensions live at file scope because the elements built in reg_build hold their
// addresses.
gui_page_opt_struc oper_ext = opt_ext(oper_opts, 2), mode_ext = opt_ext(mode_opts, 2),
                   side_ext = opt_ext(side_opts, 3), lyrs_ext = opt_ext(lyrs_opts, 3);
// The reference-layer button opens the layer chooser.
gui_page_textf_struc ref_ext = textf_ext(20, edt__eda_reg_ref_lyr_cb);
// Source and target share one pick callback, which tells them apart by the element name it
// receives.
gui_page_textf_struc source_ext = textf_ext(24, edt__eda_reg_pick_cb);
gui_page_textf_struc target_ext = textf_ext(24, edt__eda_reg_pick_cb);
// which_kids and st_kids are the children of the two form elements. Each of the three arrays ends
// with a zeroed element.
gui_page_e_struc which_kids[3], st_kids[3], reg_elems[10];
gui_page_struc reg_page_desc{};
// Set on the first reg_build, so the elements are filled only once per process.
bool reg_built = false;

// Fills the popup's elements on the first call only. Later calls return at once, so the arrays are
// not rewritten while an existing page may point at them.
void reg_build()
{
    if (reg_built)
        return;
    reg_built = true;
    which_kids[0] = element(GUI_PAGE_E_OPTION, "side", "Side : ", nullptr, &side_ext);
    which_kids[1] = element(GUI_PAGE_E_OPTION, "layers", "Layers", nullptr, &lyrs_ext, 0, 1);
    which_kids[2] = gui_page_e_struc{};
    st_kids[0] = element(GUI_PAGE_E_TEXTF, "source", "Source: ", nullptr, &source_ext);
    st_kids[1] = element(GUI_PAGE_E_TEXTF, "target", "Target: ", nullptr, &target_ext);
    st_kids[2] = gui_page_e_struc{};
    // oper and mode have callbacks that redo the sensitivity and snap advice when the choice
    // changes.
    reg_elems[0] = element(GUI_PAGE_E_OPTION, "oper", nullptr, edt__eda_reg_oper_cb, &oper_ext);
    reg_elems[1] = element(GUI_PAGE_E_OPTION, "mode", nullptr, edt__eda_reg_mode_cb, &mode_ext);
    // The form groups "side" and "layers". apply_cb reads exactly one of them, depending on the
    // operation.
    reg_elems[2] = element(GUI_PAGE_E_FORM, "which_form", nullptr, nullptr, which_kids);
    reg_elems[3] = element(GUI_PAGE_E_TEXTF, "reference_layer", "Reference layer : ", nullptr, &ref_ext);
    reg_elems[4] = element(GUI_PAGE_E_FORM, "source_target_form", nullptr, nullptr, st_kids);
    // Starts as two blank lines, the same text popup_update restores.
    reg_elems[5] = element(GUI_PAGE_E_LABELS, "snap_msg", " \n ", nullptr, nullptr);
    // "ok" carries client data 1, which makes apply_cb hide the popup after a good run; "apply"
    // and "close" carry 0.
    reg_elems[6] = element(GUI_PAGE_E_BUTTON, "ok", "  Ok  ", edt__eda_reg_apply_cb, nullptr, 1);
    reg_elems[7] = element(GUI_PAGE_E_BUTTON, "apply", " Apply ", edt__eda_reg_apply_cb, nullptr, 0, 1);
    reg_elems[8] = element(GUI_PAGE_E_BUTTON, "close", " Close ", edt__eda_reg_close_cb, nullptr, 0, 1);
    reg_elems[9] = gui_page_e_struc{};
    reg_page_desc.bg = FORM_BG;
    // Closing the window runs the Close button's callback, which only hides the page.
    reg_page_desc.close_cb = edt__eda_reg_close_cb;
}

// Gets back the editor number stored with gui__page_set_data when the page was made. Fails with
// the caller's chosen status when that editor no longer shows a step; edt_p may be null.
int page_editor(int pd, int *edt_num_p, edt_struc **edt_p, int status)
{
    int edt_num = -1;
    gui__page_get_data(pd, &edt_num);
    edt_struc *edt = in_use(edt_num);
    REG_CHECK(L_PTR(edt), status);
    *edt_num_p = edt_num;
    if (edt_p)
        *edt_p = edt;
    return E_OK;
}

/* ---- the Attribute Derivation Script popup ---- */

const char *select_opts[] = {"System", "User", "Built-in"};
// Choice index 0 System, 1 User, 2 Built-in, which is the level that edt__eda_script_path takes.
gui_page_opt_struc select_ext = opt_ext(select_opts, 3);
gui_page_textf_struc fname_ext = textf_ext(40, nullptr);
gui_page_textf_struc params_ext = textf_ext(30, nullptr);
gui_page_e_struc script_elems[8];
gui_page_struc script_page_desc{};
bool script_built = false;

// Fills the script popup's elements once, like reg_build.
void script_build()
{
    if (script_built)
        return;
    script_built = true;
    // Changing "select" rewrites "script_fname" with that level's directory.
    script_elems[0] = element(GUI_PAGE_E_OPTION, "select", "Select : ", edt__eda_script_select_cb, &select_ext);
    script_elems[1] = element(GUI_PAGE_E_LABELS, "script_title", "Component Attribute Script Name", nullptr, nullptr);
    script_elems[2] = element(GUI_PAGE_E_TEXTF, "script_fname", nullptr, nullptr, &fname_ext);
    script_elems[3] = element(GUI_PAGE_E_TEXTF, "params", "Parameters: ", nullptr, &params_ext);
    script_elems[4] = element(GUI_PAGE_E_BUTTON, "view", "View...", edt__eda_script_view_cb, nullptr);
    script_elems[5] = element(GUI_PAGE_E_BUTTON, "execute", "Execute...", edt__eda_script_exec_cb, nullptr, 0, 1);
    script_elems[6] = element(GUI_PAGE_E_BUTTON, "close", "Close", edt__eda_script_close_cb, nullptr, 0, 1);
    script_elems[7] = gui_page_e_struc{};
    script_page_desc.bg = FORM_BG;
    script_page_desc.close_cb = edt__eda_script_close_cb;
}

/* The script path typed into "script_fname": trimmed, at most 512
 * characters; 152006 ("File : %s") when it cannot be read. */
int script_file(int pd, bool need_slash, std::string *path)
{
    // Reads at most 512 characters. The condition text is only what gets logged when the field is
    // longer.
    GEN_RAISE(gdm__fsym_field_text(pd, "script_fname", 512, "(STRLEN(tresp.r.textf.text) <= (sizeof(path)-1))", path));
    // need_slash is set by Execute, which splits the path at its last '/'. "run.sh" fails there
    // even when it is readable in the current directory, while View accepts it.
    if ((need_slash && path->find('/') == std::string::npos) || access(path->c_str(), R_OK) != 0) {
        gen__err_ext_set(EDT_EDA_STATUS_NO_FILE, "File : %s", path->c_str());
        return EDT_EDA_STATUS_NO_FILE;
    }
    return E_OK;
}

/* ---- the Components Draw to Layer Popup ---- */

const char *cad_lib[] = {"CAD", "Library"};
const char *comp_modes[] = {"Outline", "Surface", "None"};
const char *no_yes[] = {"No", "Yes"};
const char *pin_modes[] = {"Surface", "Outline", "Hatched"};
const char *outline_modes[] = {"Body", "Envelope", "T-Envelope"};
const char *fonts[] = {"36", "30", "24"};

// One row of the draw popup. The element name is also the name of the "comp_draw_to_layer" field
// it is bound to.
struct draw_field {
    const char *name, *label;
    const char **opts; /* null: a text field */
    int num;
};
/* in the order the popup shows them */
const draw_field draw_fields[15] = {
    {"layer_mode", "Layer : ", cad_lib, 2},
    {"side", "Side  : ", side_opts, 3},
    {"comp_mode", "Mode  : ", comp_modes, 3},
    {"layer_name_top", "Top    layer name : ", nullptr, 0},
    {"layer_name_bot", "Bottom layer name : ", nullptr, 0},
    {"draw_selected", "Selected Components : ", no_yes, 2},
    {"draw_pins", "Pins                : ", no_yes, 2},
    {"draw_pins_mode", "Pins Mode           : ", pin_modes, 3},
    {"draw_centroids", "Centroids           : ", no_yes, 2},
    {"name", "Name                : ", no_yes, 2},
    {"draw_board_outline", "Board Outline       : ", no_yes, 2},
    {"use_placed_comp_only", "Use Placed Components Only: ", no_yes, 2},
    {"draw_font", "Font Size           : ", fonts, 3},
    {"component_outline_mode", "Components Outline  : ", outline_modes, 3},
    {"fit2box", "Fit to Box          : ", no_yes, 2},
};
// Indexed like draw_fields; the text rows leave their entry unused and share draw_text_ext.
gui_page_opt_struc draw_opt_exts[15];
gui_page_textf_struc draw_text_ext = textf_ext(20, nullptr);
// Fifteen rows plus a zeroed terminator, and the same for the screen fields.
gui_page_e_struc draw_elems[16];
gui_screen_field_u_struc draw_screen_fields[16];
// The single command of the screen, with a null terminator.
const char *draw_comms[] = {"comp_draw_to_layer", nullptr};
bool draw_built = false;

// Builds the draw popup's elements and field bindings once.
void draw_build()
{
    if (draw_built)
        return;
    draw_built = true;
    for (int i = 0; i < 15; i++) {
        const draw_field &d = draw_fields[i];
        // Text rows (no option texts) all point at the one 20-column text extension.
        void *ext = &draw_text_ext;
        if (d.opts) {
            draw_opt_exts[i] = opt_ext(d.opts, d.num);
            ext = &draw_opt_exts[i];
        }
        draw_elems[i] = element(d.opts ? GUI_PAGE_E_OPTION : GUI_PAGE_E_TEXTF, d.name, d.label, nullptr, ext);
        // Binds each element to the same-named field of "comp_draw_to_layer", so the screen and
        // the command exchange values by name.
        draw_screen_fields[i] = gui_screen_field_u_struc{d.name, "comp_draw_to_layer", d.name, 0, 0, nullptr, nullptr};
    }
    draw_elems[15] = gui_page_e_struc{};
    draw_screen_fields[15] = gui_screen_field_u_struc{nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr};
}

// The screen's before-hook: it does nothing and always returns E_OK.
int draw_before(int group, int, int, const char *)
{
    (void)group;
    return E_OK;
}

} // namespace

/* edt__eda_draw_to_lyr_screen
 *     The screen "comp_draw_to_layer" of the editor, made or raised under
 *     its "menubar" in the editor's units. */
int edt__eda_draw_to_lyr_screen(int edt_num)
{
    edt_struc *edt = in_use(edt_num);
    REG_CHECK(L_PTR(edt), EDT_LYR_STATUS_ARG);
    // The arrays must be built before the descriptor below refers to them.
    draw_build();
    gui_screen_u_struc desc{draw_screen_fields, draw_comms, 7, draw_before, nullptr};
    gui_page_struc page{};
    page.bg = FORM_BG;
    int screen = -1;
    // Made or raised under the editor's "menubar" in the editor's units. The screen handle is not
    // kept.
    GEN_RAISE(gui__screen_create("comp_draw_to_layer", &desc, &page, draw_elems, edt_num, 0,
                                 "Components Draw to Layer Popup", edt->units, edt->page, "menubar", 0, 0, 0, 0,
                                 &screen));
    return E_OK;
}

/* ================= re-read ================= */

/* edt__eda_reread_comp
 *     "reread_comp": the step's EDA data read again from its "eda" folder. */
int edt__eda_reread_comp(int edt_num)
{
    edt_struc *edt = in_use(edt_num);
    REG_CHECK(L_PTR(edt), EDT_EDA_STATUS_ARG);
    // The whole re-read is done for the step id; this function refreshes nothing in the editor
    // itself.
    GEN_RAISE(iol__corsane_eda_path(edt->stpid));
    return E_OK;
}

/* ================= Register Components Popup ================= */

int edt__eda_reg_popup(int edt_num)
{
    edt_struc *edt = in_use(edt_num);
    REG_CHECK(L_PTR(edt), EDT_LYR_STATUS_ARG);
    // An editor without a page gets no popup, and the call still succeeds.
    if (edt->page < 0)
        return E_OK;
    edt_eda_page_struc *p = edt__eda_page(edt_num);
    REG_CHECK(L_PTR(p), EDT_LYR_STATUS_ARG);
    // One dialog per editor, made on first use and kept in reg_page; a value below 1 means none
    // has been made yet.
    if (p->reg_page < 1) {
        reg_build();
        int pd = -1;
        GEN_RAISE(gui__page_create_dialog("Register Components Popup", 0, edt->page, "lyrs_form", 0, 0, 0, 0, 1,
                                          &reg_page_desc, reg_elems, &pd, nullptr, nullptr, 0));
        // Stores the editor number, so every callback of the page finds its editor through
        // page_editor.
        GEN_RAISE(gui__page_set_data(pd, edt_num));
        p->reg_page = pd;
    }
    GEN_RAISE(gui__page_show(p->reg_page));
    // Every time the popup is shown, "oper" and "mode" go back to their first choices (Components
    // To Board, Automatic). The text fields keep what they held.
    const int zero = 0;
    GEN_RAISE(gui__page_set_options(p->reg_page, "oper", &zero, 1));
    GEN_RAISE(gui__page_set_options(p->reg_page, "mode", &zero, 1));
    // Brings sensitivity and the snap message in line with the reset choices.
    GEN_RAISE(edt__eda_reg_popup_update(p->reg_page));
    return E_OK;
}

/* edt__eda_reg_popup_update
 *     Sensitivity of "side"/"layers" and of the manual and automatic parts,
 *     and the snapping advice for the point being picked. */
int edt__eda_reg_popup_update(int page)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(page, &edt_num, nullptr, EDT_LYR_STATUS_ARG));
    edt_eda_page_struc *p = edt__eda_page(edt_num);
    REG_CHECK(L_PTR(p), EDT_LYR_STATUS_ARG);
    int oper = 0, mode = 0;
    GEN_RAISE(gui__page_get_option(page, "oper", &oper));
    GEN_RAISE(gui__page_get_option(page, "mode", &mode));
    // "side" is live only for Components To Board and "layers" only for Board To Components, which
    // matches the option apply_cb reads.
    GEN_RAISE(gui__page_set_sensitivity(page, "side", oper == 0));
    GEN_RAISE(gui__page_set_sensitivity(page, "layers", oper != 0));
    const char *msg = " \n ";
    // Snap advice shows only in Manual mode while a point is being picked; otherwise the blank
    // text stays.
    if (mode == 1 && p->reg_pick != 0) {
        const bool source = p->reg_pick == 1;
        // With oper 0, picking the source gives "SNAP to Center" and picking the target gives
        // "SNAP between or SNAP to Center"; with oper 1 the two are swapped.
        msg = (oper == 0) == source ? "Use SNAP to Center\nfor accuracy !"
                                    : "Use SNAP between or SNAP to Center\nfor accuracy !";
    }
    GEN_RAISE(gui__page_set_label(page, "snap_msg", msg));
    // Resets the background, clearing the FAIL_BG a rough registration left.
    GEN_RAISE(gui__page_reset_bg_color(page, "snap_msg", FORM_BG));
    // Manual mode enables the point fields and disables the reference layer; Automatic does the
    // reverse.
    GEN_RAISE(gui__page_set_sensitivity(page, "source_target_form", mode == 1));
    GEN_RAISE(gui__page_set_sensitivity(page, "reference_layer", mode != 1));
    return E_OK;
}

// Refreshes the popup only while the editor still has component display state; otherwise it
// succeeds without changes.
int edt__eda_reg_oper_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num, nullptr, EDT_LYR_STATUS_ARG));
    if (edt__eda_page(edt_num))
        GEN_RAISE(edt__eda_reg_popup_update(pd));
    return E_OK;
}

// Mode changes need the same refresh as operation changes.
int edt__eda_reg_mode_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    GEN_RAISE(edt__eda_reg_oper_cb(pd, name, resp));
    return E_OK;
}

// Receives the layer picked in the layer chooser and writes it into "reference_layer" when the
// popup exists. A null name or a missing page state is an argument error.
int edt__eda_reg_ref_lyr_set(int edt_num, const char *name)
{
    edt_eda_page_struc *p = edt__eda_page(edt_num);
    REG_CHECK(L_PTR(p) && L_PTR(name), EDT_EDA_STATUS_ARG);
    if (p->reg_page > 0)
        GEN_RAISE(gui__page_set_text(p->reg_page, "reference_layer", name));
    return E_OK;
}

int edt__eda_reg_ref_lyr_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    edt_struc *edt = nullptr;
    GEN_RAISE(page_editor(pd, &edt_num, &edt, EDT_LYR_STATUS_ARG));
    // Opens the layer chooser for the editor's step, tied to this popup, with ref_lyr_set
    // receiving the choice.
    GEN_RAISE(edt__lyr_lyrs_popup(edt_num, edt->stpid, pd, nullptr, 0, 0, 0, 0, edt__eda_reg_ref_lyr_set));
    return E_OK;
}

/* edt__eda_reg_pick_cb
 *     A pick button of "source" or "target": mouse state 119 picks the
 *     point; the field is marked while it runs. */
int edt__eda_reg_pick_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num, nullptr, EDT_LYR_STATUS_ARG));
    edt_eda_page_struc *p = edt__eda_page(edt_num);
    if (!p)
        return E_OK;
    // A pick that is already running is ended first, so its field gets FG back before the new
    // field is marked.
    if (p->reg_pick != 0) {
        GEN_RAISE(edt__eda_reg_leave(edt_num, 0));
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    }
    // 2 for "target", 1 for "source", and 0 for any other or null name.
    p->reg_pick = name && std::strcmp(name, "target") == 0 ? 2 : name && std::strcmp(name, "source") == 0 ? 1 : 0;
    // State 119 is entered even when the name matched neither field. In that case no field is
    // marked and clicks write nothing.
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 119));
    if (p->reg_pick != 0)
        GEN_RAISE(gui__page_set_bg_color(pd, p->reg_pick == 2 ? "target" : "source", PICK_BG));
    GEN_RAISE(edt__eda_reg_popup_update(pd));
    return E_OK;
}

int edt__eda_reg_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* ---- mouse state 119 ---- */

int edt__eda_reg_prompt(int edt_num)
{
    // Shows no prompt while no field is being picked.
    edt_eda_page_struc *p = edt__eda_page(edt_num);
    if (!p || p->reg_pick == 0)
        return E_OK;
    char text[80];
    // For example "<M1> - Select Target point" while the target is picked.
    std::snprintf(text, sizeof(text), "<M1> - Select %s point", p->reg_pick == 2 ? "Target" : "Source");
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    // The guide routine is optional; without one, no prompt is shown.
    if (w && w->guide)
        GEN_RAISE(w->guide(edt_num, text));
    return E_OK;
}

/* edt__eda_reg_press
 *     Button 1 writes the snapped point, in the editor's units, into the
 *     field being picked; button 2 gives the state up. */
int edt__eda_reg_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed)
{
    (void)clicks, (void)modifiers, (void)consumed;
    edt_struc *edt = in_use(edt_num);
    REG_CHECK(L_PTR(edt) && L_PTR(x) && L_PTR(y), EDT_GDI_STATUS_ARG);
    edt_eda_page_struc *p = edt__eda_page(edt_num);
    // Button 2 ends the pick whether or not the popup exists; reg_leave copes with missing page
    // state.
    if (button == 2) {
        /* the picked field's mark goes with the state, whichever comes next */
        GEN_RAISE(edt__eda_reg_leave(edt_num, 0));
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
        return E_OK;
    }
    // Other buttons, and button 1 without page state or a popup, are ignored.
    if (button != 1 || !p || p->reg_page < 1)
        return E_OK;
    // Snaps the point in place, so the caller also gets the snapped x and y back.
    GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, 0, x, y));
    char xs[64], ys[64], text[140];
    // Each coordinate becomes text in the editor's units.
    GEN_RAISE(dml__data_val2str(*x, edt->units, 0, 1, xs));
    GEN_RAISE(dml__data_val2str(*y, edt->units, 0, 1, ys));
    // Joined as "x y", for example "1.25 0.5", the form that two_numbers later reads back in
    // reg_points.
    std::snprintf(text, sizeof(text), "%s %s", xs, ys);
    // The state stays active after a click, so each further button 1 overwrites the same field.
    if (p->reg_pick != 0)
        GEN_RAISE(gui__page_set_text(p->reg_page, p->reg_pick == 2 ? "target" : "source", text));
    return E_OK;
}

/* edt__eda_reg_leave
 *     Leaving state 119: the picked field's colour comes back. */
int edt__eda_reg_leave(int edt_num, int same)
{
    (void)same;
    edt_eda_page_struc *p = edt__eda_page(edt_num);
    if (!p)
        return E_OK;
    // The colour goes back only when a popup exists and a field was being picked. reg_pick is
    // cleared either way.
    if (p->reg_page > 0 && p->reg_pick != 0)
        GEN_RAISE(gui__page_set_bg_color(p->reg_page, p->reg_pick == 2 ? "target" : "source", FG));
    p->reg_pick = 0;
    return E_OK;
}

/* ---- Apply ---- */

/* edt__eda_reg_apply_cb
 *     "ok" (client data 1) and "apply" (0): the popup's values as the
 *     fields of "register_comp", which then runs; "ok" hides the popup when
 *     it succeeded. Manual mode takes dx and dy from the two points. */
int edt__eda_reg_apply_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    edt_struc *edt = nullptr;
    GEN_RAISE(page_editor(pd, &edt_num, &edt, EDT_EDA_STATUS_ARG));
    int oper = 0, side = 0, lyrs = 0, mode = 0;
    GEN_RAISE(gui__page_get_option(pd, "oper", &oper));
    // Board To Components needs one "layers" choice, and otherwise one "side" choice; the option
    // not read stays 0.
    if (oper == 1)
        GEN_RAISE(one_option(pd, "layers", "(tresp.r.opt.num_options == 1)", &lyrs));
    else
        GEN_RAISE(one_option(pd, "side", "(tresp.r.opt.num_options == 1)", &side));
    GEN_RAISE(gui__page_get_option(pd, "mode", &mode));
    int dx = 0, dy = 0;
    std::string ref;
    // Manual mode reads both point texts (at most 199 characters each) and turns them into dx and
    // dy.
    if (mode == 1) {
        std::string texts[2];
        const char *names[2] = {"source", "target"};
        for (int k = 0; k < 2; k++)
            GEN_RAISE(
                gdm__fsym_field_text(pd, names[k], 199, "(STRLEN(tresp.r.textf.text) <= (sizeof(text)-1))", &texts[k]));
        // A failure such as EDT_EDA_STATUS_POINTS is returned as it is, before anything is sent to
        // the command.
        const int status = edt__eda_reg_points(edt->units, texts[0].c_str(), texts[1].c_str(), &dx, &dy);
        if (status != E_OK)
            return status;
    } else {
        // Automatic mode reads the reference layer (at most 64 characters); dx and dy stay 0.
        GEN_RAISE(gdm__fsym_field_text(pd, "reference_layer", 64, "(STRLEN(tresp.r.textf.text) <= (sizeof(ref_lyr)-1))",
                                       &ref));
    }
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    // Arguments are set only when the window routines offer set_args; the command runs either way.
    if (w && w->set_args)
        GEN_RAISE(w->set_args(edt_num, "register_comp", 7, "oper", EDT_ARG_OPTION, oper, "mode", EDT_ARG_OPTION, mode,
                              "reference_layer", EDT_ARG_TEXT, ref.c_str(), "side", EDT_ARG_OPTION,
                              oper == 1 ? 0 : side, "lyrs", EDT_ARG_OPTION, oper == 0 ? 0 : lyrs, "dx", EDT_ARG_SIZE, dx,
                              "dy", EDT_ARG_SIZE, dy));
    GEN_RAISE(edt__gdi_comm(edt_num, "register_comp"));
    if (resp && resp->client_data == 1)
        GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* edt__eda_reg_points
 *     The distance from a source to a target point, each "x y" in the
 *     editor's units (0 inch, else millimetre), in world units rounded half
 *     away from zero; 152005 when a text does not hold two numbers. */
int edt__eda_reg_points(int units, const char *source, const char *target, int *dx_p, int *dy_p)
{
    // All four pointers are required.
    REG_CHECK(L_PTR(source) && L_PTR(target) && L_PTR(dx_p) && L_PTR(dy_p), EDT_EDA_STATUS_ARG);
    double pts[2][2];
    // Both texts must start with two numbers: "1" alone, or an empty field, gives
    // EDT_EDA_STATUS_POINTS.
    if (!two_numbers(source, pts[0]) || !two_numbers(target, pts[1]))
        return EDT_EDA_STATUS_POINTS;
    // For inches, f is 10160000, so source "0 0" and target "0.5 -0.25" give dx 5080000 and dy
    // -2540000. Millimetres are first scaled by 1/25.4, so 25.4 mm also gives 10160000.
    const double f = units == 0 ? 1000.0 * 10160.0 : 0.03937007874015748 * 1000.0 * 10160.0;
    *dx_p = (int)std::round((pts[1][0] - pts[0][0]) * f);
    *dy_p = (int)std::round((pts[1][1] - pts[0][1]) * f);
    return E_OK;
}

/* ---- the worker ---- */

/* edt__eda_register_comps
 *     Moves the components onto the board (operation 0, undoable) or the
 *     board layers onto the components (1) by the manual transform or the
 *     one the EDA model finds against the reference layer. */
int edt__eda_register_comps(int edt_num, int manual, int oper, const char *ref_lyr, const mat_trans_struc *trans,
                            int side_opt, int lyrs_opt)
{
    // Needs an editor that shows a step; a step without EDA data returns success with nothing
    // done.
    edt_struc *edt = in_use(edt_num);
    REG_CHECK(L_PTR(edt), EDT_EDA_STATUS_ARG);
    int edaid = NULL_DID;
    GEN_RAISE(step_edaid(edt, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    mat_trans_struc t{};
    int rough = 0;
    // Manual mode takes the caller's transform as it stands and never sets rough.
    if (manual) {
        REG_CHECK(L_PTR(trans), EDT_EDA_STATUS_ARG);
        t = *trans;
    } else {
        int lyrid = NULL_DID;
        // A null reference layer name is looked up as "".
        GEN_RAISE(edt__lyr_find_by_name(edt_num, ref_lyr ? ref_lyr : "", &lyrid));
        // A missing reference layer is logged as an error and gives EDT_LYR_STATUS_NO_LYR before
        // anything is changed.
        if (lyrid == NULL_DID) {
            gen__log_report("ERROR", "layer does not exist - %s", ref_lyr ? ref_lyr : "");
            return EDT_LYR_STATUS_NO_LYR;
        }
        // The top side is taken unless side_opt is 2, and the bottom side unless it is 1, so 0
        // (Both) takes both.
        dml_eda_reg_act_struc reg{lyrid, side_opt != 2, side_opt != 1, 0, 0};
        // The EDA model computes the transform into t and sets rough. Direction 1 is passed for
        // Board To Components, 0 otherwise.
        GEN_RAISE(dml__eda_register_lyr_dflt(edt->stpid, &reg, oper == 1 ? 1 : 0, &rough, &t));
    }
    if (oper == 1) {
        char **names = nullptr;
        int num = 0;
        // Affected (2) turns the affected layer ids into a list of owned name copies.
        if (lyrs_opt == 2) {
            int *ids = nullptr;
            GEN_RAISE(edt__lyr_get_affect_layer(edt_num, &ids, &num));
            // Nothing is allocated for an empty list; names stays null and num stays 0.
            names = num > 0 ? (char **)GEN_CALLOC(num, sizeof(char *)) : nullptr;
            for (int i = 0; names && i < num; i++) {
                char name[LEN_NAME + 1] = "";
                dml__data_get_name(ids[i], name);
                names[i] = GEN_STRDUP(name);
            }
            if (ids)
                GEN_FREE(ids);
        } else {
            // Board (0) asks for list kind 1 and All (1) for kind 3.
            GEN_RAISE(edt__lyr_lyrs_list(edt_num, edt->stpid, lyrs_opt == 0 ? 1 : 3, 2047, &names, &num));
        }
        char *joined = nullptr;
        // Names are joined with ';', for example "top;bot;drill".
        int status = gen__str_list_join(names, num, ';', &joined);
        // The name list is freed before registering, whatever the join returned.
        if (names)
            gen__str_list_free(names, num);
        if (status == E_OK)
            status = edt__lyr_register_manual(edt_num, joined ? joined : "", &t);
        if (joined)
            GEN_FREE(joined);
        // Any failure is raised only after the joined text is freed.
        GEN_RAISE(status);
    } else {
        // Components To Board runs inside one undo group.
        int undo_id = 0;
        GEN_RAISE(dml__data_undo_open(0, &undo_id));
        // The EDA entity is saved first, so a pop on failure has it to restore from.
        int status = dml__data_undo_save(edaid, 0, undo_id, 0, nullptr);
        // Both loops stop at the first failing status.
        for (int side = EDA_SIDE_TOP; status == E_OK && side <= EDA_SIDE_BOT; side++) {
            if ((side == EDA_SIDE_TOP && side_opt == 2) || (side == EDA_SIDE_BOT && side_opt == 1))
                continue;
            // Force modes are walked in order from CAD to RLQ for each chosen side.
            for (int mode = COMP_FORCE_MODE_CAD; status == E_OK && mode <= COMP_FORCE_MODE_RLQ; mode++) {
                int lyrid = NULL_DID;
                status = dml__eda_get_comp_lyr_read(edaid, side, mode, 1, &lyrid);
                if (status != E_OK)
                    break;
                // A chosen side without a CAD component layer is the error EDT_EDA_STATUS_NO_CAD.
                // A missing later mode only ends that side.
                if (lyrid == NULL_DID) {
                    if (mode == COMP_FORCE_MODE_CAD)
                        status = EDT_EDA_STATUS_NO_CAD;
                    break;
                }
                // Each component layer is saved to the same undo group before its components are
                // transformed.
                status = dml__data_undo_save(lyrid, 0, undo_id, 6, nullptr);
                if (status == E_OK)
                    status = dml__eda_transform_comps_mode(edt->stpid, side, mode, &t);
                if (status == E_OK)
                    status = edt__lyr_modified(edt_num, lyrid);
            }
        }
        // The undo group is closed on both paths. On failure it is then popped on the EDA entity
        // before the status is raised.
        dml__data_undo_close(0);
        if (status != E_OK) {
            dml__data_undo_pop(edaid, 0, undo_id, nullptr);
            GEN_RAISE(status);
        }
        // The change notice is sent only after every side and mode succeeded.
        GEN_RAISE(edt__eda_entity_changed(edaid));
    }
    // A rough result in automatic mode sets the extended error, logs it and shows it in red
    // "snap_msg" on the popup. The call still redraws and returns E_OK.
    if (!manual && rough) {
        gen__err_ext_set(EDT_EDA_STATUS_ROUGH, "%s",
                         gen__nls_nlst("Registration failed .Rough registration was performed "));
        gen__log_report("ERROR", "Registration failed .Rough registration was performed");
        edt_eda_page_struc *p = edt__eda_page(edt_num);
        if (p && p->reg_page > 0) {
            GEN_RAISE(gui__page_set_label(p->reg_page, "snap_msg",
                                          "Registration failed .\nRough registration was performed"));
            GEN_RAISE(gui__page_set_bg_color(p->reg_page, "snap_msg", FAIL_BG));
        }
    }
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

/* ================= delete component data ================= */

int edt__eda_delete_comp_ask(int edt_num)
{
    // Two confirmations are asked in turn. Declining either gives EDT_EDA_STATUS_CANCEL, and
    // "delete_comp" does not run.
    GEN_RAISE(ask(edt_num,
                  gen__nls_nlst("Component information (all steps - both sides) will be \ndeleted. Continue ?"),
                  EDT_EDA_STATUS_CANCEL));
    GEN_RAISE(ask(edt_num, gen__nls_nlst("The operation cannot be undone. Continue ?"), EDT_EDA_STATUS_CANCEL));
    GEN_RAISE(edt__gdi_comm(edt_num, "delete_comp"));
    return E_OK;
}

/* edt__eda_delete_comp_data
 *     The matrix rows of the step's CAD component layers, then the EDA
 *     data of every step of the job; editors showing a step lose theirs. */
int edt__eda_delete_comp_data(int edt_num)
{
    edt_struc *edt = in_use(edt_num);
    REG_CHECK(L_PTR(edt), EDT_EDA_STATUS_ARG);
    edt_eda_page_struc *p = edt__eda_page(edt_num);
    // Missing page state is logged as internal, yet the call succeeds.
    if (!p) {
        gen__log_report("INTERNAL", "(L_PTR(eda_page)) at %s %d\n", __FILE__, __LINE__);
        return E_OK;
    }
    // Nothing is deleted when this editor holds no EDA id.
    if (p->edaid == NULL_DID)
        return E_OK;
    int jobid = NULL_DID, lstid = NULL_DID;
    dml_data_arg args[2] = {DML_ARG("jobid", &jobid), DML_ARG("job_lstid", &lstid)};
    // The job and its matrix list come from the step; the list may be NULL_DID.
    GEN_RAISE(dml__data_get(edt->stpid, args, 2));
    // For each side, the matrix row named after the CAD component layer is removed. Sides without
    // that layer, or a job without a list, are skipped.
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_mode(p->edaid, side, COMP_FORCE_MODE_CAD, &lyrid));
        if (lyrid == NULL_DID || lstid == NULL_DID)
            continue;
        char name[LEN_NAME + 1] = "";
        GEN_RAISE(dml__data_get_name(lyrid, name));
        int row = -1;
        // A failed row lookup or a negative row skips that side without an error.
        if (dml__lst_lyr_row(lstid, name, &row) == E_OK && row >= 0)
            GEN_RAISE(dml__lst_delete_row(lstid, row));
    }
    char **steps = nullptr;
    int num = 0;
    // Lists every step of the job, including this one.
    GEN_RAISE(dml__data_list_names(jobid, DML_ENT_TYPE_STP, nullptr, false, false, &steps, &num));
    int status = E_OK;
    // The loop stops at the first failure; the step list is still freed before the status is
    // raised.
    for (int i = 0; status == E_OK && i < num; i++) {
        int32_t exists = 0;
        int stpid = NULL_DID, edaid = NULL_DID;
        status = dml__data_find(DML_ENT_TYPE_STP, steps[i], jobid, 0, &exists, &stpid);
        // A step that cannot be found is skipped; a failing find leaves status set, which ends the
        // loop.
        if (status != E_OK || !exists)
            continue;
        status = dml__eda_get_edaid(stpid, &edaid);
        if (status == E_OK && edaid != NULL_DID)
            status = dml__data_delete(edaid);
        int other = -1;
        // other stays -1 when no editor shows that step, and then no page state is looked up.
        if (status == E_OK)
            status = edt__data_find_stp(stpid, &other);
        edt_eda_page_struc *op = other >= 0 ? edt__eda_page(other) : nullptr;
        if (status == E_OK && op) {
            // That editor's EDA id is cleared before it is re-initialised and its layers are
            // redrawn.
            op->edaid = NULL_DID;
            status = edt__eda_init(other);
            if (status == E_OK)
                status = edt__glyrs_draw(other);
        }
    }
    gen__str_list_free(steps, num);
    GEN_RAISE(status);
    return E_OK;
}

/* ================= draw to layers ================= */

/* edt__eda_draw_to_lyr_preset
 *     The popup's "side" (2 Bottom without a top component layer, 1 Top
 *     without a bottom one, else 0 Both) and "layer_mode" (1 when the chosen
 *     side, top when both, has a parts-library layer). */
int edt__eda_draw_to_lyr_preset(int edaid, int *side_p, int *mode_p)
{
    // Both outputs are required.
    REG_CHECK(L_PTR(side_p) && L_PTR(mode_p), EDT_EDA_STATUS_ARG);
    int top = NULL_DID, bot = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &top));
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, EDA_SIDE_BOT, COMP_FORCE_MODE_CAD, &bot));
    *side_p = top == NULL_DID ? 2 : bot == NULL_DID ? 1 : 0;
    int rlq = NULL_DID;
    // The parts-library (RLQ) layer is looked up on the bottom for side 2, and on the top
    // otherwise.
    GEN_RAISE(
        dml__eda_get_comp_lyr_mode(edaid, *side_p == 2 ? EDA_SIDE_BOT : EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ, &rlq));
    *mode_p = rlq != NULL_DID ? 1 : 0;
    return E_OK;
}

/* edt__eda_draw_to_lyr_popup
 *     Presets "side" (the sides the step has) and "layer_mode" (the parts
 *     library when the chosen side has it) and raises the screen. */
int edt__eda_draw_to_lyr_popup(int edt_num)
{
    edt_struc *edt = in_use(edt_num);
    REG_CHECK(L_PTR(edt), EDT_LYR_STATUS_ARG);
    int edaid = NULL_DID;
    GEN_RAISE(step_edaid(edt, &edaid));
    // An editor without a page, or a step without EDA data, gets nothing.
    if (edt->page < 0 || edaid == NULL_DID)
        return E_OK;
    int side = 0, layer_mode = 0;
    GEN_RAISE(edt__eda_draw_to_lyr_preset(edaid, &side, &layer_mode));
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    // The presets are written only when set_args exists; the screen is raised either way.
    if (w && w->set_args) {
        GEN_RAISE(w->set_args(edt_num, "comp_draw_to_layer", 1, "side", EDT_ARG_OPTION, side));
        GEN_RAISE(w->set_args(edt_num, "comp_draw_to_layer", 1, "layer_mode", EDT_ARG_OPTION, layer_mode));
    }
    GEN_RAISE(edt__eda_draw_to_lyr_screen(edt_num));
    return E_OK;
}

/* edt__eda_draw_to_lyr_check
 *     The screen's check: a question per chosen side whose layer is to be
 *     changed or created, then the last warning when none is created. */
int edt__eda_draw_to_lyr_check(int edt_num, int side_opt, const char *top_name, const char *bot_name)
{
    edt_struc *edt = in_use(edt_num);
    REG_CHECK(L_PTR(edt), EDT_EDA_STATUS_ARG);
    // side_opt must be 0, 1 or 2; anything else logs and returns EDT_DRAW_STATUS_ARG.
    if (side_opt < 0 || side_opt > 2)
        return fail("(side_opt & 0)", __LINE__, EDT_DRAW_STATUS_ARG);
    bool creates = false;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        if ((side == EDA_SIDE_TOP && side_opt == 2) || (side == EDA_SIDE_BOT && side_opt == 1))
            continue;
        const char *name = side == EDA_SIDE_TOP ? top_name : bot_name;
        name = name ? name : "";
        int32_t exists = 0;
        int lyrid = NULL_DID;
        // Each name is looked up among the editor's step's layers, with null read as "".
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, edt->stpid, 0, &exists, &lyrid));
        char q[LEN_DESC + 1];
        // The question is chosen by whether the layer exists, then translated, and the layer name
        // is filled in; a text longer than LEN_DESC is cut.
        std::snprintf(q, sizeof(q),
                      gen__nls_nlst(exists ? "Layer - %s will be changed. Continue ?"
                                           : "Layer - %s does not exist. Create it ?"),
                      name);
        // Remembers whether any chosen layer would be created.
        creates = creates || !exists;
        // Declining any question stops with EDT_EDA_STATUS_CANCEL.
        GEN_RAISE(ask(edt_num, q, EDT_EDA_STATUS_CANCEL));
    }
    // The final warning comes only when every chosen layer already exists, and declining it gives
    // EDT_LYR_STATUS_DECLINED. For example, Both with the top layer present and the bottom one
    // missing asks two questions and no warning.
    if (!creates)
        GEN_RAISE(ask(edt_num, gen__nls_nlst("Operation cannot be undone. Continue ?"), EDT_LYR_STATUS_DECLINED));
    return E_OK;
}

/* edt__eda_draw_to_lyrs
 *     The components of each chosen side drawn into the named layer, made
 *     (with its matrix row) when missing. */
int edt__eda_draw_to_lyrs(int edt_num, int side_opt, int layer_mode, int flags, const char *top_name,
                          const char *bot_name, int font)
{
    (void)font;
    // font is not used.
    edt_struc *edt = in_use(edt_num);
    REG_CHECK(L_PTR(edt), EDT_LYR_STATUS_ARG);
    int edaid = NULL_DID;
    GEN_RAISE(step_edaid(edt, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    // The page state supplies name_disp for the drawing.
    edt_eda_page_struc *p = edt__eda_page(edt_num);
    REG_CHECK(L_PTR(p), EDT_EDA_STATUS_ARG);
    int lstid = NULL_DID;
    dml_data_arg a = DML_ARG("job_lstid", &lstid);
    // The job's matrix list may be NULL_DID; then new layers get no matrix row.
    GEN_RAISE(dml__data_get(edt->stpid, &a, 1));
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        if ((side == EDA_SIDE_TOP && side_opt == 2) || (side == EDA_SIDE_BOT && side_opt == 1))
            continue;
        const char *name = side == EDA_SIDE_TOP ? top_name : bot_name;
        name = name ? name : "";
        int32_t exists = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, edt->stpid, 0, &exists, &lyrid));
        // A missing layer is created in the step. When the job has a matrix list, the layer's row
        // is added there and the list refreshed.
        if (!exists) {
            GEN_RAISE(dml__data_create(DML_ENT_TYPE_LYR, name, edt->stpid, 0, &lyrid));
            if (lstid != NULL_DID) {
                GEN_RAISE(dml__lst_add_lyr(lstid, name));
                GEN_RAISE(edt__data_job_lst_refresh(lstid));
            }
        }
        // layer_mode 1 draws the parts-library components, anything else the CAD ones; flags pass
        // through unchanged.
        GEN_RAISE(dml__eda_draw_to_lyr(edt->stpid, edaid, side, layer_mode == 1 ? COMP_FORCE_MODE_RLQ
                                                                                : COMP_FORCE_MODE_CAD,
                                       lyrid, p->name_disp, flags, 0));
        GEN_RAISE(edt__lyr_modified(edt_num, lyrid));
    }
    // All chosen layers are redrawn once, after every side is drawn.
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num));
    return E_OK;
}

/* ================= Attribute Derivation Script ================= */

int edt__eda_script_path(int level, std::string *path)
{
    // Levels 0 System, 1 User, 2 Built-in, the same order as the "select" choices.
    REG_CHECK(L_PTR(path), EDT_EDA_STATUS_ARG);
    std::string dir;
    switch (level) {
    case 0: {
        // A null root counts as "".
        const char *r = csn__ver_get_root("/sys");
        dir = r ? r : "";
        break;
    }
    case 1: {
        const char *u = csn__fwutil_get_user_dir();
        dir = u ? u : "";
        break;
    }
    case 2: {
        const char *e = csn__ver_get_epath();
        // A null path counts as "". For example "/x" becomes "/x/all/eda/all/scripts/std".
        dir = std::string(e ? e : "") + "/all";
        break;
    }
    default:
        // Any other level logs and gives the argument status.
        return fail("(opt & 0)", __LINE__, EDT_EDA_STATUS_ARG);
    }
    *path = dir + "/eda/all/scripts/std";
    return E_OK;
}

int edt__eda_script_popup(int edt_num)
{
    edt_struc *edt = in_use(edt_num);
    REG_CHECK(L_PTR(edt), EDT_LYR_STATUS_ARG);
    edt_eda_page_struc *p = edt__eda_page(edt_num);
    // Nothing is shown without page state, without EDA data or without an editor page.
    if (!p || p->edaid == NULL_DID || edt->page < 0)
        return E_OK;
    // Made once per editor. Its first texts are the System path and the parameters, which are kept
    // across later showings.
    if (p->script_page < 1) {
        script_build();
        int pd = -1;
        GEN_RAISE(gui__page_create_dialog("Attribute Derivation Script", 0, edt->page, "lyrs_form", 0, 0, 0, 0, 1,
                                          &script_page_desc, script_elems, &pd, nullptr, nullptr, 0));
        GEN_RAISE(gui__page_set_data(pd, edt_num));
        p->script_page = pd;
        std::string path;
        GEN_RAISE(edt__eda_script_path(0, &path));
        GEN_RAISE(gui__page_set_text(pd, "script_fname", path.c_str()));
        dml_eda_struc *eda = nullptr;
        GEN_RAISE(dml__eda_get_eda(p->edaid, &eda));
        char src[65] = "";
        // The EDA record's short source name, read into at most 64 characters plus the terminator.
        GEN_RAISE(dml__eda_get_source_short(eda->source, src, (int)sizeof(src)));
        char params[100];
        // Parameters become "<source> lib1", cut at 99 characters.
        std::snprintf(params, sizeof(params), "%s lib1", src);
        GEN_RAISE(gui__page_set_text(pd, "params", params));
    }
    GEN_RAISE(gui__page_show(p->script_page));
    return E_OK;
}

int edt__eda_script_select_cb(int pd, const char *, gui_page_resp_struc *)
{
    int level = -1;
    // The chosen index is the level; anything but exactly one choice fails.
    GEN_RAISE(one_option(pd, "select", "(resp->r.opt.num_options == 1)", &level));
    std::string path;
    GEN_RAISE(edt__eda_script_path(level, &path));
    GEN_RAISE(gui__page_set_text(pd, "script_fname", path.c_str()));
    return E_OK;
}

int edt__eda_script_view_cb(int pd, const char *, gui_page_resp_struc *)
{
    std::string path;
    // Viewing needs only a readable file, not a '/' in the path.
    GEN_RAISE(script_file(pd, false, &path));
    gui_util_view_struc view{};
    // The viewer shows 22 rows of 80 columns.
    view.rows = 22;
    view.columns = 80;
    int vpd = -1;
    GEN_RAISE(gui__util_view_file(pd, "view", 0, path.c_str(), &view, "Attribute Script Viewer", &vpd));
    return E_OK;
}

int edt__eda_script_exec_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num, nullptr, EDT_EDA_STATUS_ARG));
    edt_eda_page_struc *p = edt__eda_page(edt_num);
    // Without page state or EDA data, Execute does nothing.
    if (!p || p->edaid == NULL_DID)
        return E_OK;
    std::string path, params;
    // The path must hold a '/' and be readable, so the split below always finds a separator.
    GEN_RAISE(script_file(pd, true, &path));
    GEN_RAISE(gdm__fsym_field_text(pd, "params", 64, "(STRLEN(tresp.r.textf.text) <= (sizeof(params)-1))", &params));
    // "/a/b/run" gives directory "/a/b" and file "run".
    const size_t cut = path.rfind('/');
    const std::string dir = path.substr(0, cut), file = path.substr(cut + 1);
    // The script-run page is shown before its directory, file and parameters are set.
    GEN_RAISE(scr__page_show_run());
    GEN_RAISE(scr__page_set_path_name(dir.c_str(), file.c_str(), params.c_str()));
    return E_OK;
}

// Only hides the page; script_popup shows the same page again.
int edt__eda_script_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* ================= pin types ================= */

int edt__eda_pin_type_values(int code, int *etype_p, int *mount_p)
{
    // The mount type for each pair of codes: codes 1–2 map to entry 1, 3–4 to entry 2, and so on.
    static const int mounts[7] = {0, 1, 3, 4, 5, 6, 7};
    // Codes outside 0..12 log and give the argument status.
    if (code < 0 || code > 12)
        return fail("(pintype & 0)", __LINE__, EDT_EDA_STATUS_ARG);
    *etype_p = code == 0 ? 0 : code % 2 == 1 ? 1 : 2;
    *mount_p = mounts[(code + 1) / 2];
    return E_OK;
}

/* edt__eda_set_pin_type
 *     The electrical and mount types of the package pins under the
 *     selected pads of the affected layers. */
int edt__eda_set_pin_type(int edt_num, int code)
{
    edt_struc *edt = in_use(edt_num);
    REG_CHECK(L_PTR(edt), EDT_EDA_STATUS_ARG);
    int etype = 0, mount = 0;
    // The code is checked before any EDA data is touched.
    GEN_RAISE(edt__eda_pin_type_values(code, &etype, &mount));
    int edaid = NULL_DID;
    GEN_RAISE(step_edaid(edt, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int cursor = 0, lyrid = NULL_DID;
    // Walks the affected layers through the cursor until a NULL_DID layer comes back.
    for (;;) {
        GEN_RAISE(edt__lyr_affected_next(edt_num, &cursor, 1, &lyrid));
        if (lyrid == NULL_DID)
            break;
        int num_f = 0;
        GEN_RAISE(dml__f_num_f(lyrid, &num_f));
        for (int i = 0; i < num_f; i++) {
            dml_f_struc f{};
            // Features that cannot be read are skipped.
            if (dml__f_get_any(lyrid, i, &f, __FILE__, __LINE__) != E_OK)
                continue;
            // Only selected pads are considered.
            if (!F_SELECT(&f) || F_TYPE(&f) != DML_F_TYPE_PAD)
                continue;
            int net = -1, subnet = -1, comp = -1, side = -1, toep = -1;
            GEN_RAISE(dml__eda_get_feat_link(edaid, lyrid, i, &net, &subnet, &comp, &side, &toep));
            // Pads not linked to a component are skipped.
            if (comp < 0 || side < 0)
                continue;
            dml_eda_comp_struc *c = nullptr;
            GEN_RAISE(dml__eda_get_comp(edaid, side, comp, &c));
            // A toeprint index out of range stops the whole call with the argument status; pins
            // already changed keep their new values.
            if (!IS_BOUNDED(toep, c->num_toeprints))
                return fail("(IS_BOUNDED(toep_num, comp->num_toeprints))", __LINE__, EDT_EDA_STATUS_ARG);
            dml_eda_pkg_struc *pkg = nullptr;
            GEN_RAISE(edt__eda_get_pkg_rec(eda, c->pkg_num, &pkg));
            // The toeprint's pin number indexes the pins of the component's package.
            const int np = c->toeprints[toep].pin_num;
            if (!IS_BOUNDED(np, pkg->num_pins))
                return fail("(IS_BOUNDED(np, pkg->num_pins))", __LINE__, EDT_EDA_STATUS_ARG);
            // The change is made in the package record, so every component that uses that package
            // number sees the new types.
            pkg->pins[np].etype = etype;
            pkg->pins[np].mount = mount;
        }
    }
    return E_OK;
}
