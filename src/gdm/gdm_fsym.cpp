/* gdm_fsym.cpp
 *     The Symbol Selection Popup: a standard symbol built from one of the 32
 *     family forms or a special symbol picked from the job's list, shown in a
 *     small graphic view and handed to the opener's routine. The family
 *     forms' fields are read into and written from a standard symbol record.
 *     Popups live in a table of records found by page number; the table
 *     grows by 10 records when none is free. Standard symbols are previewed
 *     in a temporary layer of a temporary job made on first need. */
#include "gdm.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace
{

// Table of popup records, looked up by page number; a free slot has page -1. free_rec grows it
// with a reallocation, which can move every record, so a record pointer held across a call that
// may open another popup can go stale.
gdm_fsym_popup_struc *recs = nullptr;
// Number of slots in recs, free ones included; this is what gdm__fsym_table_len reports.
int num_recs = 0;

// Ids of the temporary job and step, -1 until preview_layer makes them and again after
// gdm__fsym_inform sees the job deleted. lyr_counter only grows, so each preview layer gets a new
// name: layer0, layer1, and so on.
int tmp_jobid = -1, tmp_stpid = -1, lyr_counter = 0;
// Set by gdm__fsym_init and handed out by gdm__fsym_new_target; stays nullptr until init is
// called.
gdm_fsym_cre_rtn cre_new_sym = nullptr;

// Name under which preview_layer creates the temporary job.
const char *const TMP_JOB = "_gdm_temp_job_._gdm_temp_job_";

/* ---- the family forms ---- */

enum field_kind { K_SIZE, K_COUNT, K_ANGLE, K_RINGS, K_LANGLE, K_CORNERS, K_STYLE_R, K_STYLE_S, K_HOLE, K_TEXT };

// One field of a family form: its element name, its label (nullptr for the corner button groups),
// the kind that picks how it is read and written, and the first word of sym_struc::u.w it fills.
struct field_def {
    const char *elem;
    const char *label;
    int kind;
    int word; /* first parameter word, from 1; 0 for the null family's text */
};

// A family's form element and up to 8 fields; unused trailing entries are zero, so a null elem
// ends the list.
struct family_def {
    const char *form;
    field_def fields[8];
};

/* Families in code order. The hole's tolerances go to the record's words by
 * meaning: "+ tolerance" is tol_plus (word 3), "- tolerance" tol_minus (word 4). */
const family_def families[GDM_FSYM_NUM_FAMILIES] = {
    {"shape_round_form", {{"round_size", "Diameter :", K_SIZE, 1}}},
    {"shape_square_form", {{"square_size", "Size :", K_SIZE, 1}}},
    {"shape_rect_form", {{"rect_width", "Width  :", K_SIZE, 1}, {"rect_height", "Height :", K_SIZE, 2}}},
    {"shape_rect_r_form",
     {{"rect_r_width", "Width        :", K_SIZE, 1},
      {"rect_r_height", "Height       :", K_SIZE, 2},
      {"rect_r_r", "Corner radius:", K_SIZE, 3},
      {"rect_r_corners", nullptr, K_CORNERS, 4}}},
    {"shape_rect_c_form",
     {{"rect_c_width", "Width        :", K_SIZE, 1},
      {"rect_c_height", "Height       :", K_SIZE, 2},
      {"rect_c_r", "Corner radius:", K_SIZE, 3},
      {"rect_c_corners", nullptr, K_CORNERS, 4}}},
    {"shape_oval_form", {{"oval_width", "Width  :", K_SIZE, 1}, {"oval_height", "Height :", K_SIZE, 2}}},
    {"shape_diamond_form", {{"diamond_width", "Width  :", K_SIZE, 1}, {"diamond_height", "Height :", K_SIZE, 2}}},
    {"shape_octagon_form",
     {{"octagon_width", "Width       :", K_SIZE, 1},
      {"octagon_height", "Height      :", K_SIZE, 2},
      {"octagon_r", "Corner size :", K_SIZE, 3}}},
    {"shape_donut_r_form", {{"donut_r_osize", "Outer diam:", K_SIZE, 1}, {"donut_r_isize", "Inner diam:", K_SIZE, 2}}},
    {"shape_donut_s_form", {{"donut_s_osize", "Outer diam:", K_SIZE, 1}, {"donut_s_isize", "Inner diam:", K_SIZE, 2}}},
    {"donut_sr_form", {{"donut_sr_osize", "Outer diam:", K_SIZE, 1}, {"donut_sr_isize", "Inner diam:", K_SIZE, 2}}},
    {"donut_rs_form",
     {{"donut_rs_osize", "Outer diam   :", K_SIZE, 1},
      {"donut_rs_isize", "Inner diam   :", K_SIZE, 2},
      {"donut_rs_r", "Corner radius:", K_SIZE, 3},
      {"donut_rs_corners", nullptr, K_CORNERS, 4}}},
    {"donut_rc_form",
     {{"donut_rc_owidth", "Outer width :", K_SIZE, 1},
      {"donut_rc_oheight", "Outer height:", K_SIZE, 2},
      {"donut_rc_line_width", "Line width  :", K_SIZE, 3}}},
    {"donut_rrs_form",
     {{"donut_rrc_owidth", "Outer width  :", K_SIZE, 1},
      {"donut_rrc_oheight", "Outer height :", K_SIZE, 2},
      {"donut_rrc_line_width", "Line width   :", K_SIZE, 3},
      {"donut_rrc_r", "Corner radius:", K_SIZE, 4},
      {"donut_rrc_corners", nullptr, K_CORNERS, 5}}},
    {"donut_o_form",
     {{"donut_o_owidth", "Outer width :", K_SIZE, 1},
      {"donut_o_oheight", "Outer height:", K_SIZE, 2},
      {"donut_o_line_width", "Line width  :", K_SIZE, 3}}},
    {"shape_hexagon_l_form",
     {{"hexagon_l_width", "Width      :", K_SIZE, 1},
      {"hexagon_l_height", "Height     :", K_SIZE, 2},
      {"hexagon_l_r", "Corner size:", K_SIZE, 3}}},
    {"shape_hexagon_s_form",
     {{"hexagon_s_width", "Width      :", K_SIZE, 1},
      {"hexagon_s_height", "Height     :", K_SIZE, 2},
      {"hexagon_s_r", "Corner size:", K_SIZE, 3}}},
    {"shape_bfr_form", {{"bfr_diameter", "Diameter :", K_SIZE, 1}}},
    {"shape_bfs_form", {{"bfs_size", "Size :", K_SIZE, 1}}},
    {"shape_triangle_form", {{"triangle_base", "Base   :", K_SIZE, 1}, {"triangle_height", "Height :", K_SIZE, 2}}},
    {"shape_oval_h_form", {{"oval_h_len", "Width    :", K_SIZE, 1}, {"oval_h_diameter", "Height   :", K_SIZE, 2}}},
    {"shape_thermal_r_form",
     {{"thermal_r_osize", "Outer  diam  :", K_SIZE, 1},
      {"thermal_r_isize", "Inner  diam  :", K_SIZE, 2},
      {"thermal_r_angle", "Start  angle :", K_ANGLE, 3},
      {"thermal_r_num_spokes", "Num    spokes:", K_COUNT, 4},
      {"thermal_r_spoke_gap", "Spokes gap   :", K_SIZE, 5},
      {"thermal_r_style", "Corner style :", K_STYLE_R, 6}}},
    {"shape_thermal_s_form",
     {{"thermal_s_osize", "Outer  size  :", K_SIZE, 1},
      {"thermal_s_isize", "Inner  size  :", K_SIZE, 2},
      {"thermal_s_angle", "Start  angle :", K_ANGLE, 3},
      {"thermal_s_num_spokes", "Num    spokes:", K_COUNT, 4},
      {"thermal_s_spoke_gap", "Spokes gap   :", K_SIZE, 5},
      {"thermal_s_style", "Corner style :", K_STYLE_S, 6}}},
    {"shape_thermal_sr_form",
     {{"thermal_sr_osize", "Outer  size  :", K_SIZE, 1},
      {"thermal_sr_isize", "Inner  diam  :", K_SIZE, 2},
      {"thermal_sr_angle", "Start  angle :", K_ANGLE, 3},
      {"thermal_sr_num_spokes", "Num    spokes:", K_COUNT, 4},
      {"thermal_sr_spoke_gap", "Spokes gap   :", K_SIZE, 5}}},
    {"shape_thermal_rc_form",
     {{"thermal_rc_owidth", "Outer  width :", K_SIZE, 1},
      {"thermal_rc_oheight", "Outer  height:", K_SIZE, 2},
      {"thermal_rc_angle", "Start  angle :", K_ANGLE, 3},
      {"thermal_rc_num_spokes", "Num    spokes:", K_COUNT, 4},
      {"thermal_rc_spoke_gap", "Spokes gap   :", K_SIZE, 5},
      {"thermal_rc_air_gap", "Air    gap   :", K_SIZE, 6},
      {"thermal_rc_style", "Corner style :", K_STYLE_S, 7}}},
    {"s_ths_form",
     {{"s_ths_osize", "Outer size   :", K_SIZE, 1},
      {"s_ths_isize", "Inner size   :", K_SIZE, 2},
      {"s_ths_angle", "Start angle  :", K_ANGLE, 8},
      {"s_ths_num_spokes", "Num spokes   :", K_COUNT, 9},
      {"s_ths_spoke_gap", "Spokes gap   :", K_SIZE, 10},
      {"s_ths_r", "Corner radius:", K_SIZE, 3},
      {"s_ths_corners", nullptr, K_CORNERS, 4}}},
    {"rc_ths_form",
     {{"rc_ths_owidth", "Outer width  :", K_SIZE, 1},
      {"rc_ths_oheight", "Outer height :", K_SIZE, 2},
      {"rc_ths_line_width", "Line width   :", K_SIZE, 11},
      {"rc_ths_angle", "Start angle  :", K_ANGLE, 8},
      {"rc_ths_num_spokes", "Num spokes   :", K_COUNT, 9},
      {"rc_ths_spoke_gap", "Spokes gap   :", K_SIZE, 10},
      {"rc_ths_r", "Corner radius:", K_SIZE, 3},
      {"rc_ths_corners", nullptr, K_CORNERS, 4}}},
    {"o_ths_form",
     {{"o_ths_owidth", "Outer width  :", K_SIZE, 1},
      {"o_ths_oheight", "Outer height :", K_SIZE, 2},
      {"o_ths_line_width", "Line width   :", K_SIZE, 6},
      {"o_ths_angle", "Start angle  :", K_ANGLE, 3},
      {"o_ths_num_spokes", "Num spokes   :", K_COUNT, 4},
      {"o_ths_spoke_gap", "Spokes gap   :", K_SIZE, 5}}},
    {"shape_ellipse_form", {{"ellipse_width", "Width  :", K_SIZE, 1}, {"ellipse_height", "Height :", K_SIZE, 2}}},
    {"shape_morie_form",
     {{"morie_ring_width", "Ring width :", K_SIZE, 1},
      {"morie_ring_gap", "Ring gap   :", K_SIZE, 2},
      {"morie_num_rings", "Num  rings :", K_RINGS, 3},
      {"morie_line_width", "Line width :", K_SIZE, 4},
      {"morie_line_length", "Line length:", K_SIZE, 5},
      {"morie_line_angle", "Line angle :", K_LANGLE, 6}}},
    {"shape_hole_form",
     {{"hole_size", "Diameter   :", K_SIZE, 1},
      {"hole_plus_tol", "+ tolerance:", K_SIZE, 3},
      {"hole_min_tol", "- tolerance:", K_SIZE, 4},
      {"hole_type", "Hole Type  :", K_HOLE, 2}}},
    {"shape_null_form", {{"null_ext", "Extension : ", K_TEXT, 0}}},
};

// Counts fields up to the first null elem, capped at 8. For example the round family gives 1 and
// rc_ths gives 8, a full row.
int num_fields(int family)
{
    int n = 0;
    while (n < 8 && families[family].fields[n].elem)
        n++;
    return n;
}

// Option names of "shape_type", indexed by family code. The chosen option's position is the family
// number that shape_type_cb and gdm__fsym_update_symbol read back.
const char *const shape_opts[GDM_FSYM_NUM_FAMILIES] = {
    "gdm_fsym_round",      "gdm_fsym_square",    "gdm_fsym_rect",      "gdm_fsym_rect_r",
    "gdm_fsym_rect_c",     "gdm_fsym_oval",      "gdm_fsym_diamond",   "gdm_fsym_octagon",
    "gdm_fsym_donut_r",    "gdm_fsym_donut_s",   "gdm_fsym_donut_sr",  "gdm_fsym_donut_rounded_s",
    "gdm_fsym_donut_rect", "gdm_fsym_donut_rc",  "gdm_fsym_donut_o",   "gdm_fsym_hexagon_l",
    "gdm_fsym_hexagon_s",  "gdm_fsym_bfr",       "gdm_fsym_bfs",       "gdm_fsym_triangle",
    "gdm_fsym_oval_h",     "gdm_fsym_thermal_r", "gdm_fsym_thermal_s", "gdm_fsym_thermal_sr",
    "gdm_fsym_thermal_rc", "gdm_fsym_s_ths",     "gdm_fsym_rc_ths",    "gdm_fsym_thermal_o",
    "gdm_fsym_ellipse",    "gdm_fsym_morie",     "gdm_fsym_hole",      "gdm_fsym_null"};
// Option 0 is Standard and option 1 is Special; sym_type_of returns this position, and every
// caller branches on 0 and 1.
const char *sym_type_opts[2] = {"Standard", "Special"};
// Button names of the corner groups. build gives this set to every corner group whose element does
// not start with "rect_c", including the donut and thermal ones. The order matches CORNER_OF.
const char *rect_r_corner_opts[4] = {"rect_r_c2", "rect_r_c1", "rect_r_c3", "rect_r_c4"};
const char *rect_c_corner_opts[4] = {"rect_c_c2", "rect_c_c1", "rect_c_c3", "rect_c_c4"};
// Round thermal styles. read_field stores the chosen position itself as the word.
const char *style_r_opts[2] = {"thermal_r_style_r", "thermal_r_style_s"};
// Square thermal styles. Position 0 or 1 is stored as word value 1 or 2.
const char *style_s_opts[2] = {"thermal_s_style_s", "thermal_s_style_o"};
// Hole types, padded to one width; the option position 0 to 2 is the hole-type word.
const char *hole_opts[3] = {"PLATED ", "NPLATED", "VIA    "};

/* Button k of a corner group stands for corner CORNER_OF[k] (from 1). */
const int CORNER_OF[4] = {2, 1, 3, 4};

/* ---- element tables ---- */

int sym_type_cb(int pd, const char *name, gui_page_resp_struc *resp);
// These routines are declared ahead because the element tables built below refer to them before
// their definitions.
int new_cb(int pd, const char *name, gui_page_resp_struc *resp);
int shape_type_cb(int pd, const char *name, gui_page_resp_struc *resp);
int symbol_cb(int pd, const char *name, gui_page_resp_struc *resp);
int list_cb(int pd, const char *name, gui_page_resp_struc *resp);
int ok_cb(int pd, const char *name, gui_page_resp_struc *resp);
int cancel_cb(int pd, const char *name, gui_page_resp_struc *resp);
int field_cb(int pd, const char *name, gui_page_resp_struc *resp);
// Page destroy routine; it takes only the page.
int release_cb(int pd);

// Builds an option extension from the mode, kind, option count, names and column count; the other
// members are the same for every option element here.
gui_page_opt_struc opt_of(int mode, int kind, int num, const char **options, int columns)
{
    return gui_page_opt_struc{mode, kind, 0, 2, columns, num, options, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
}

gui_page_opt_struc sym_type_ext = opt_of(2, 0, 2, sym_type_opts, 0);
// shape_opts is an array of const pointers, so it is cast to the plain const char ** the extension
// holds.
gui_page_opt_struc shape_type_ext = opt_of(0, 1, GDM_FSYM_NUM_FAMILIES, const_cast<const char **>(shape_opts), 4);
// Corner groups use XM_OPTION_SET, so several buttons can be pressed together.
// gdm__fsym_read_corners and gdm__fsym_write_corners handle lists of 0 to 4 pressed buttons.
gui_page_opt_struc rect_r_corners_ext = opt_of(XM_OPTION_SET, 1, 4, rect_r_corner_opts, 4);
gui_page_opt_struc rect_c_corners_ext = opt_of(XM_OPTION_SET, 1, 4, rect_c_corner_opts, 4);
gui_page_opt_struc style_r_ext = opt_of(0, 1, 2, style_r_opts, 2);
gui_page_opt_struc style_s_ext = opt_of(0, 1, 2, style_s_opts, 2);
gui_page_opt_struc hole_ext = opt_of(2, 0, 3, hole_opts, 0);
gui_page_textf_struc size_ext{10, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_textf_struc int_ext{10, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_textf_struc symbol_ext{24, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
// ok_cb is the list's routine, which is why ok_cb must cope with a name that is neither "ok" nor
// "apply".
gui_page_list_struc list_ext{6, 0, ok_cb, 1, nullptr};

// Wraps gui__util_elem with the popup's fixed font. The util call takes client before ext, the
// reverse of this helper's parameter order.
gui_page_e_struc elem(unsigned type, const char *name, int bg, const char *text, short row, short top, short bottom,
                      short left, short right, gui_page_cb cb = nullptr, void *ext = nullptr, int client = 0)
{
    return gui__util_elem(type, name, bg, "cbr12", text, row, top, bottom, left, right, cb, client, ext);
}

// Pixel values for foreground elements, form backgrounds, and the list and symbol field
// background.
const int FG = 608585, FORM_BG = 328068, LIST_BG = 999980;
const int PICTURE_ROOM = 200; /* pixels the popup widens by for its picture when shown */

// Per family, up to 8 field elements plus a zero terminator, hence 9.
gui_page_e_struc family_kids[GDM_FSYM_NUM_FAMILIES][9];
// Each element array has one slot more than its items, for the zero terminator the page layer
// expects.
gui_page_e_struc sizes_kids[GDM_FSYM_NUM_FAMILIES + 1], standard_kids[4], special_kids[2], sym_form_kids[3],
    pbs_kids[4], fsym_elems[6];
// Guards build so the tables, shared by every popup and by gdm__fsym_elements, are filled only
// once.
bool built = false;

// Fills the static element tables. gdm__fsym_sel_popup_open and gdm__fsym_elements call it before
// handing the tables to the page layer.
void build()
{
    if (built)
        return;
    built = true;
    for (int fam = 0; fam < GDM_FSYM_NUM_FAMILIES; fam++) {
        // For each family, one element per field, laid out from its field_def.
        const int n = num_fields(fam);
        for (int k = 0; k < n; k++) {
            const field_def &fd = families[fam].fields[k];
            void *ext = &size_ext;
            unsigned type = GUI_PAGE_E_TEXTF;
            // A K_SIZE field is a text field with size_ext. The integer and text kinds use
            // int_ext. Corner, style and hole kinds become option elements with their own button
            // sets.
            switch (fd.kind) {
            case K_COUNT:
            case K_ANGLE:
            case K_RINGS:
            case K_LANGLE:
            case K_TEXT:
                ext = &int_ext;
                break;
            case K_CORNERS:
                type = GUI_PAGE_E_OPTION;
                // Only the rect_c family's corner group uses rect_c buttons. The other corner
                // groups (rect_r, donut_rs, donut_rrc, s_ths, rc_ths) all use the rect_r set.
                ext = std::strncmp(fd.elem, "rect_c", 6) == 0 ? &rect_c_corners_ext : &rect_r_corners_ext;
                break;
            case K_STYLE_R:
                type = GUI_PAGE_E_OPTION;
                ext = &style_r_ext;
                break;
            case K_STYLE_S:
                type = GUI_PAGE_E_OPTION;
                ext = &style_s_ext;
                break;
            case K_HOLE:
                type = GUI_PAGE_E_OPTION;
                ext = &hole_ext;
                break;
            default:
                break;
            }
            /* two fields to a row */
            family_kids[fam][k] =
                elem(type, fd.elem, FG, fd.label, (short)(k % 2), -1, -2, k % 2 ? -3 : -1, -2, field_cb, ext);
        }
        // Zero terminator after the family's n fields.
        family_kids[fam][n] = gui_page_e_struc{};
        /* the family forms lie on each other: a form attached on every side */
        sizes_kids[fam] = elem(GUI_PAGE_E_FORM, families[fam].form, FORM_BG, nullptr, fam == 0 ? 0 : 1, -1, -1, -1, -1,
                               nullptr, family_kids[fam]);
        // Only the round family's form starts sensitive. gdm__fsym_select_family later makes
        // exactly the chosen family's form sensitive.
        sizes_kids[fam].sensitive = fam == 0 ? 1 : 0;
    }
    // Terminator of the stack of family forms.
    sizes_kids[GDM_FSYM_NUM_FAMILIES] = gui_page_e_struc{};

    /* attached on every side only the stacked forms are */
    standard_kids[0] =
        elem(GUI_PAGE_E_OPTION, "shape_type", FG, nullptr, 0, -1, -2, -1, -2, shape_type_cb, &shape_type_ext);
    // The form that holds all the stacked family forms.
    standard_kids[1] =
        elem(GUI_PAGE_E_FORM, "shape_sizes_form", FORM_BG, nullptr, 0, -3, -2, -1, -1, nullptr, sizes_kids);
    // Text field of the whole symbol name. gdm__fsym_update_symbol writes it from the fields;
    // symbol_cb parses what the user types there.
    standard_kids[2] =
        elem(GUI_PAGE_E_TEXTF, "symbol", LIST_BG, "Symbol : ", 0, -3, -2, -1, -1, symbol_cb, &symbol_ext);
    standard_kids[3] = gui_page_e_struc{};
    // List of the job's special symbols, filled by refresh_list.
    special_kids[0] = elem(GUI_PAGE_E_LIST, "list", LIST_BG, nullptr, 0, -1, -1, -1, -2, list_cb, &list_ext);
    special_kids[1] = gui_page_e_struc{};
    sym_form_kids[0] =
        elem(GUI_PAGE_E_FORM, "sym_standard_form", FORM_BG, nullptr, 0, -1, -1, -1, -1, nullptr, standard_kids);
    sym_form_kids[1] =
        elem(GUI_PAGE_E_FORM, "sym_special_form", FORM_BG, nullptr, 1, -1, -1, -1, -1, nullptr, special_kids);
    // The special form starts insensitive, to match Standard in use at start; sym_type_cb swaps
    // the two forms' sensitivity.
    sym_form_kids[1].sensitive = 0;
    sym_form_kids[2] = gui_page_e_struc{};

    // OK and Apply share ok_cb, which tells them apart only by the element name "apply".
    pbs_kids[0] = elem(GUI_PAGE_E_BUTTON, "ok", FG, "OK", 0, -1, -1, -1, -2, ok_cb);
    pbs_kids[1] = elem(GUI_PAGE_E_BUTTON, "apply", FG, "Apply", 1, -1, -1, -3, -2, ok_cb);
    pbs_kids[2] = elem(GUI_PAGE_E_BUTTON, "cancel", FG, "Cancel", 1, -1, -1, -3, -1, cancel_cb);
    pbs_kids[3] = gui_page_e_struc{};

    /* the picture stands beside the forms and takes the room the popup is given */
    fsym_elems[0] = elem(GUI_PAGE_E_OPTION, "sym_type", FG, nullptr, 0, -1, -2, -1, -2, sym_type_cb, &sym_type_ext);
    // Opens the New Symbol popup through gdm__fsym_new_open.
    fsym_elems[1] = elem(GUI_PAGE_E_BUTTON, "new", FG, "New ...", 1, -1, -2, -3, -1, new_cb);
    fsym_elems[2] = elem(GUI_PAGE_E_FORM, "sym_form", FORM_BG, nullptr, 0, -3, -1, -1, -1, nullptr, sym_form_kids);
    // Empty form. gdm__fsym_sel_popup_open takes its widget to host the graphic view.
    fsym_elems[3] = elem(GUI_PAGE_E_FORM, "picture", FORM_BG, nullptr, 1, -3, -1, -3, -1);
    fsym_elems[4] = elem(GUI_PAGE_E_FORM, "shape_pbs_form", FG, nullptr, 0, -3, -2, -1, -1, nullptr, pbs_kids);
    // Terminator of the top-level elements.
    fsym_elems[5] = gui_page_e_struc{};
}

/* ---- records ---- */

int find_rec(int page, gdm_fsym_popup_struc **rec_p)
{
    // Page -1 marks a free slot, so it is rejected before it could match one.
    GEN_ASSERT(page != -1, GDM_FSYM_STATUS_ARG);
    // Linear search. A page with no record is logged as internal and returns 161001-style status
    // GDM_FSYM_STATUS_ARG.
    for (int i = 0; i < num_recs; i++)
        if (recs[i].page == page) {
            *rec_p = &recs[i];
            return E_OK;
        }
    gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
    return GDM_FSYM_STATUS_ARG;
}

// Returns the first slot whose page is -1. When there is none, the table grows by 10: from 0 slots
// to 10 with index 0, or when all 10 are in use to 20 with index 10.
int free_rec(int *index_p)
{
    for (int i = 0; i < num_recs; i++)
        if (recs[i].page == -1) {
            *index_p = i;
            return E_OK;
        }
    const int len = num_recs + 10;
    auto *p = static_cast<gdm_fsym_popup_struc *>(GEN_REALLOC(recs, (size_t)len * sizeof(gdm_fsym_popup_struc)));
    // On a failed reallocation recs is not yet replaced, so the old table stays in use.
    GEN_ASSERT(L_PTR(p), GDM_FSYM_STATUS_ARG);
    recs = p;
    for (int i = num_recs; i < len; i++) {
        // New slots are zeroed and marked free.
        std::memset(&recs[i], 0, sizeof(recs[i]));
        recs[i].page = -1;
    }
    *index_p = num_recs;
    num_recs = len;
    return E_OK;
}

/* ---- reading and writing fields ---- */

/* The text of a field, blanks and tabs stripped at both ends, at most max
 * characters (a longer one is reported and cut). */
int field_text(int page, const char *elem, size_t max, std::string *text)
{
    // The response is freed as soon as its text is copied. A non-text element reads as empty.
    gui_page_resp_struc resp{};
    GEN_RAISE(gui__page_get_resp(page, elem, &resp));
    std::string t = resp.type == GUI_PAGE_E_TEXTF && resp.r.textf.text ? resp.r.textf.text : "";
    gui__page_free_resp(&resp);
    // The cut applies to the raw text, before blanks are stripped. For example, max 49 keeps the
    // first 49 characters, leading blanks included.
    if (!GEN_CHECK(t.size() <= max))
        t.resize(max);
    // A text of only blanks and tabs gives an empty result.
    const size_t b = t.find_first_not_of(" \t");
    if (b == std::string::npos) {
        text->clear();
        return E_OK;
    }
    // Example: "  12.5\t" gives b 2 and e 5, so the result is "12.5".
    const size_t e = t.find_last_not_of(" \t");
    *text = t.substr(b, e - b + 1);
    return E_OK;
}

/* A leading floating-point number of a text, read the same in every locale. */
bool read_double(const std::string &t, double *v)
{
    // std::from_chars does not accept a leading '+', so one is skipped. Text after the number is
    // ignored, since only the error code is checked.
    const char *s = t.c_str(), *end = s + t.size();
    if (s < end && *s == '+')
        s++;
    const auto r = std::from_chars(s, end, *v);
    // "inf" and "nan" parse but are refused here.
    return r.ec == std::errc() && std::isfinite(*v);
}

/* The chosen options of an option element. */
int chosen(int page, const char *elem, std::vector<int> *opts)
{
    // Only option responses give values, at most MAX_OPT_W of them; any other element gives an
    // empty list.
    gui_page_resp_struc resp{};
    GEN_RAISE(gui__page_get_resp(page, elem, &resp));
    opts->clear();
    if (resp.type == GUI_PAGE_E_OPTION)
        for (int i = 0; i < resp.r.opt.num && i < MAX_OPT_W; i++)
            opts->push_back(resp.r.opt.opts[i]);
    gui__page_free_resp(&resp);
    return E_OK;
}

// Rewrites "symbol" from the shown family's fields in the record's units. The field writers call
// it so the name follows each edit.
int rebuild_symbol(int page)
{
    gdm_fsym_popup_struc *rec = nullptr;
    GEN_RAISE(find_rec(page, &rec));
    GEN_RAISE(gdm__fsym_update_symbol(page, rec->units));
    return E_OK;
}

// Words are numbered from 1. The only word-0 field, the null family's text, never comes here.
int32_t *word_of(sym_struc *sym, int word)
{
    return &sym->u.w[word - 1];
}

// Reads one field into its word(s). The integer kinds pass read-int kinds 0 to 3: count, start
// angle, rings, line angle.
int read_field(int page, const field_def &fd, int units, sym_struc *sym)
{
    switch (fd.kind) {
    case K_SIZE:
        GEN_RAISE(gdm__fsym_read_size(page, fd.elem, units, word_of(sym, fd.word)));
        return E_OK;
    case K_COUNT:
        GEN_RAISE(gdm__fsym_read_int(page, fd.elem, 0, word_of(sym, fd.word)));
        return E_OK;
    case K_ANGLE:
        GEN_RAISE(gdm__fsym_read_int(page, fd.elem, 1, word_of(sym, fd.word)));
        return E_OK;
    case K_RINGS:
        GEN_RAISE(gdm__fsym_read_int(page, fd.elem, 2, word_of(sym, fd.word)));
        return E_OK;
    case K_LANGLE:
        GEN_RAISE(gdm__fsym_read_int(page, fd.elem, 3, word_of(sym, fd.word)));
        return E_OK;
    case K_CORNERS:
        // Corner flags fill four words from fd.word on. For example, donut_rrc_corners (word 5)
        // fills words 5 to 8.
        GEN_RAISE(gdm__fsym_read_corners(page, fd.elem, word_of(sym, fd.word)));
        return E_OK;
    case K_STYLE_R:
    case K_STYLE_S:
    case K_HOLE: {
        std::vector<int> opts;
        GEN_RAISE(chosen(page, fd.elem, &opts));
        int32_t *w = word_of(sym, fd.word);
        // When nothing is chosen the value is read as option 0. So a style_r reads 0, a style_s
        // reads 1, and a hole reads 0.
        if (fd.kind == K_STYLE_R) {
            *w = opts.empty() ? 0 : opts[0];
        } else if (fd.kind == K_STYLE_S) {
            const int k = opts.empty() ? 0 : opts[0];
            GEN_ASSERT(k == 0 || k == 1, GDM_FSYM_STATUS_ARG);
            *w = k + 1;
        } else {
            const int k = opts.empty() ? 0 : opts[0];
            GEN_ASSERT(k >= 0 && k <= 2, GDM_FSYM_STATUS_ARG);
            *w = k;
        }
        return E_OK;
    }
    case K_TEXT: {
        std::string t;
        // At most the ext buffer less one character, so the terminator fits. The text is stored
        // lower-cased: " ABC " becomes "abc".
        GEN_RAISE(field_text(page, fd.elem, sizeof(sym->u.null.ext) - 1, &t));
        for (char &c : t)
            if (c >= 'A' && c <= 'Z')
                c = (char)(c - 'A' + 'a');
        std::snprintf(sym->u.null.ext, sizeof(sym->u.null.ext), "%s", t.c_str());
        return E_OK;
    }
    default:
        break;
    }
    gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
    return GDM_FSYM_STATUS_ARG;
}

// The word is read only for word > 0, so the null family's text field indexes nothing.
int write_field(int page, const field_def &fd, int units, const sym_struc *sym)
{
    const int32_t w = fd.word > 0 ? sym->u.w[fd.word - 1] : 0;
    switch (fd.kind) {
    case K_SIZE:
        // The size, integer and corner writers rebuild "symbol" themselves and return here. The
        // option and text cases break out to the rebuild below, so each write refreshes the name
        // once.
        GEN_RAISE(gdm__fsym_write_size(page, fd.elem, units, w));
        return E_OK;
    case K_COUNT:
        GEN_RAISE(gdm__fsym_write_int(page, fd.elem, 0, w));
        return E_OK;
    case K_ANGLE:
        GEN_RAISE(gdm__fsym_write_int(page, fd.elem, 1, w));
        return E_OK;
    case K_RINGS:
        GEN_RAISE(gdm__fsym_write_int(page, fd.elem, 2, w));
        return E_OK;
    case K_LANGLE:
        GEN_RAISE(gdm__fsym_write_int(page, fd.elem, 3, w));
        return E_OK;
    case K_CORNERS:
        GEN_RAISE(gdm__fsym_write_corners(page, fd.elem, &sym->u.w[fd.word - 1]));
        return E_OK;
    case K_STYLE_R:
    case K_HOLE: {
        const int opt = w;
        GEN_RAISE(gui__page_set_options(page, fd.elem, &opt, 1));
        break;
    }
    case K_STYLE_S: {
        // A style_s word of 1 or 2 maps back to option 0 or 1.
        GEN_ASSERT(w == 1 || w == 2, GDM_FSYM_STATUS_ARG);
        const int opt = w - 1;
        GEN_RAISE(gui__page_set_options(page, fd.elem, &opt, 1));
        break;
    }
    case K_TEXT:
        // The stored extension is shown as is; read_field has already lower-cased it.
        GEN_RAISE(gui__page_set_text(page, fd.elem, sym->u.null.ext));
        break;
    default:
        gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
        return GDM_FSYM_STATUS_ARG;
    }
    GEN_RAISE(rebuild_symbol(page));
    return E_OK;
}

/* The family and field of an element name; -1 when it is none. */
void field_of(const char *name, int *family_p, int *field_p)
{
    *family_p = *field_p = -1;
    // Scans all families and returns the first field with that element name; -1/-1 when none
    // matches.
    for (int fam = 0; fam < GDM_FSYM_NUM_FAMILIES; fam++)
        for (int k = 0; k < num_fields(fam); k++)
            if (std::strcmp(families[fam].fields[k].elem, name) == 0) {
                *family_p = fam;
                *field_p = k;
                return;
            }
}

/* ---- preview objects ---- */

bool is_entity(int id, int type)
{
    // -1 is false without a query. A failed lookup or another type, as for a deleted id, is false
    // too.
    if (id == -1)
        return false;
    int t = -1;
    dml_data_arg a = DML_ARG("type", &t);
    return dml__data_get(id, &a, 1) == E_OK && t == type;
}

// Makes one new preview layer. The temporary job and its step are made only when the held ids no
// longer name live entities. A new job also resets the step id, so the step is made inside it.
int preview_layer(int *lyrid_p)
{
    if (!is_entity(tmp_jobid, DML_ENT_TYPE_JOB)) {
        tmp_jobid = tmp_stpid = -1;
        int jobid = -1;
        GEN_RAISE(dml__data_job_create(TMP_JOB, &jobid));
        dml_data_arg a = DML_ARG("temporary", 1);
        const int status = dml__data_set(jobid, &a, 1);
        // A job that cannot be marked temporary is deleted again, so no unmarked job is kept.
        if (status != E_OK) {
            dml__data_delete(jobid);
            GEN_RAISE(status);
        }
        tmp_jobid = jobid;
    }
    if (!is_entity(tmp_stpid, DML_ENT_TYPE_STP))
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_STP, "step", tmp_jobid, 1, &tmp_stpid));
    GEN_ASSERT(tmp_stpid != -1 && L_PTR(lyrid_p), GDM_FSYM_STATUS_ARG);
    char name[32];
    // Each call makes a distinct layer name from the counter, for example "layer3".
    std::snprintf(name, sizeof(name), "layer%d", lyr_counter++);
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_LYR, name, tmp_stpid, 1, lyrid_p));
    dml_data_arg a = DML_ARG("is_read", 1);
    // Marks the new layer as read before it is handed back.
    GEN_RAISE(dml__data_set(*lyrid_p, &a, 1));
    return E_OK;
}

/* One pad of the named standard symbol at the origin of the preview layer,
 * broken into basic features when the symbol is not round or square. */
int build_preview(const gdm_fsym_popup_struc *rec, const char *name)
{
    // The symbol is resolved in the temporary job and the record's units. The layer is then
    // cleared, so the preview always holds just this symbol.
    int kind = 0, sym = 0;
    GEN_RAISE(dml__fsym_get_by_name(tmp_jobid, name, rec->units, 1, &kind, &sym));
    GEN_RAISE(dml__f_lyr_clear(rec->lyrid));
    dml_f_struc pad{};
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&pad, kind);
    pad.sym = sym;
    pad.ind = -1;
    // Round and square pads go into the layer as they are. This path returns before the symbol's
    // parent is deleted.
    if (kind == DML_F_SYM_ROUND || kind == DML_F_SYM_SQUARE) {
        int ind = -1;
        GEN_RAISE(dml__f_add(rec->lyrid, &pad, &ind, nullptr));
        return E_OK;
    }
    dml_f_struc *arr = nullptr;
    int num = 0;
    GEN_RAISE(dml__f_break(&pad, 0, &arr, &num));
    int status = E_OK;
    // Adding stops at the first failure. The broken array is still freed before the status is
    // raised.
    for (int i = 0; i < num && status == E_OK; i++) {
        int ind = -1;
        status = dml__f_add(rec->lyrid, &arr[i], &ind, nullptr);
        if (status != E_OK)
            gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
    }
    dml__f_arr_free(arr, num);
    if (arr)
        GEN_FREE(arr);
    GEN_RAISE(status);
    // Once the pieces are in the layer, the entity recorded as the symbol's parent is deleted.
    int parent = -1;
    dml_data_arg a = DML_ARG("parent", &parent);
    GEN_RAISE(dml__data_get(sym, &a, 1));
    GEN_RAISE(dml__data_delete(parent));
    return E_OK;
}

/* The selected name of the special list without its origin mark; empty
 * when nothing is selected. */
int selected_special(int page, std::string *name)
{
    // Uses only the first selected text. If dml__data_list_name2name fails, the name stays empty,
    // as with no selection.
    gui_page_resp_struc resp{};
    GEN_RAISE(gui__page_get_resp(page, "list", &resp));
    name->clear();
    if (resp.type == GUI_PAGE_E_LIST && resp.r.list.num > 0 && resp.r.list.texts && resp.r.list.texts[0]) {
        std::string t = resp.r.list.texts[0];
        // The buffer is one longer than the listed text, which the bare name is written into.
        std::vector<char> buf(t.size() + 1);
        if (dml__data_list_name2name(t.c_str(), buf.data()) == E_OK)
            *name = buf.data();
    }
    gui__page_free_resp(&resp);
    return E_OK;
}

// Refills the special list with the symbol names of the popup's job. With no job (jobid -1) the
// list is just emptied.
int refresh_list(gdm_fsym_popup_struc *rec)
{
    if (rec->jobid == -1) {
        GEN_RAISE(gui__page_list_clear(rec->page, "list"));
        return E_OK;
    }
    // The selected name is read before the list is cleared, so the same symbol can be selected
    // again after the refill.
    std::string old;
    GEN_RAISE(selected_special(rec->page, &old));
    GEN_RAISE(gui__page_list_clear(rec->page, "list"));
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_list_names(rec->jobid, DML_ENT_TYPE_SYM, nullptr, true, true, &names, &num));
    int status = num > 0 ? gui__page_list_set_items(rec->page, "list", names, nullptr, num) : E_OK;
    // Reselects by case-insensitive bare name, stopping at the first match. Listed names too long
    // for the buffer, or that do not convert, are skipped.
    for (int i = 0; i < num && status == E_OK && !old.empty(); i++) {
        char bare[LEN_NAME + 8];
        if (std::strlen(names[i]) >= sizeof(bare) || dml__data_list_name2name(names[i], bare) != E_OK)
            continue;
        if (strcasecmp(bare, old.c_str()) == 0) {
            status = gui__page_list_select_pos(rec->page, "list", i, 1);
            break;
        }
    }
    // The names are freed before any selection error is raised, so a failure does not leak them.
    gen__str_list_free(names, num);
    GEN_RAISE(status);
    return E_OK;
}

// Position of the "sym_type" option: 0 Standard, 1 Special.
int sym_type_of(int page, int *type_p)
{
    int t = -1;
    GEN_RAISE(gui__page_get_option(page, "sym_type", &t));
    *type_p = t;
    return E_OK;
}

/* ---- element routines ---- */

int sym_type_cb(int pd, const char *, gui_page_resp_struc *)
{
    // The steps are chained on status rather than raised at once, so the wait cursor is always
    // turned off before a failure is passed on.
    gdm_fsym_popup_struc *rec = nullptr;
    GEN_RAISE(find_rec(pd, &rec));
    gui__qt_wait_cursor(1);
    int t = -1, status = sym_type_of(pd, &t);
    // Special turns off the standard form, turns on the special form and refills the list.
    // Standard does the reverse. Any other value is an internal error.
    if (status == E_OK && t == 1) {
        status = gui__page_set_insensitive(pd, "sym_standard_form");
        if (status == E_OK)
            status = gui__page_set_sensitive(pd, "sym_special_form");
        if (status == E_OK)
            status = refresh_list(rec);
    } else if (status == E_OK && t == 0) {
        status = gui__page_set_insensitive(pd, "sym_special_form");
        if (status == E_OK)
            status = gui__page_set_sensitive(pd, "sym_standard_form");
    } else if (status == E_OK) {
        gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
        status = GDM_FSYM_STATUS_ARG;
    }
    // Both modes then refresh the symbol name and draw the preview at once.
    if (status == E_OK)
        status = gdm__fsym_update_symbol(pd, rec->units);
    if (status == E_OK)
        status = gdm__fsym_sel_popup_draw(pd, 1);
    gui__qt_wait_cursor(0);
    GEN_RAISE(status);
    return E_OK;
}

// Opens the New Symbol popup over this one.
int new_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gdm__fsym_new_open(pd));
    return E_OK;
}

// A family that is already shown, or no choice (negative), is ignored. This avoids resetting focus
// and redrawing for nothing.
int shape_type_cb(int pd, const char *, gui_page_resp_struc *)
{
    gdm_fsym_popup_struc *rec = nullptr;
    GEN_RAISE(find_rec(pd, &rec));
    int fam = -1;
    GEN_RAISE(gui__page_get_option(pd, "shape_type", &fam));
    if (fam == rec->family || fam < 0)
        return E_OK;
    GEN_RAISE(gdm__fsym_select_family(pd, fam));
    GEN_RAISE(gdm__fsym_sel_popup_draw(pd, 1));
    return E_OK;
}

// Reads the typed name (at most 99 characters). A name that parses as a standard symbol of a known
// family fills its form; any other name leaves the fields alone. The preview is redrawn either
// way.
int symbol_cb(int pd, const char *, gui_page_resp_struc *)
{
    gdm_fsym_popup_struc *rec = nullptr;
    GEN_RAISE(find_rec(pd, &rec));
    std::string t;
    GEN_RAISE(field_text(pd, "symbol", 99, &t));
    GEN_RAISE(gdm__fsym_set_from_name(pd, rec->units, t.c_str()));
    GEN_RAISE(gdm__fsym_sel_popup_draw(pd, 1));
    return E_OK;
}

// A new selection in the list only needs the preview redrawn.
int list_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gdm__fsym_sel_popup_draw(pd, 1));
    return E_OK;
}

// client and close_rtn are taken from the record before the page is hidden, and the close routine
// is called only when one was given.
int hide_and_close(gdm_fsym_popup_struc *rec)
{
    const int client = rec->client;
    const gdm_fsym_close_rtn close_rtn = rec->close_rtn;
    GEN_RAISE(gui__page_hide(rec->page));
    if (close_rtn)
        GEN_RAISE(close_rtn(client));
    return E_OK;
}

/* OK (also the list's double click) and Apply: the chosen name to the
 * opener's routine; OK then hides the popup like Cancel. */
int ok_cb(int pd, const char *name, gui_page_resp_struc *)
{
    // Special hands over the selected bare name, which may be empty. Standard hands over the
    // "symbol" text, at most 199 characters.
    gdm_fsym_popup_struc *rec = nullptr;
    GEN_RAISE(find_rec(pd, &rec));
    int t = -1;
    GEN_RAISE(sym_type_of(pd, &t));
    std::string sym;
    if (t == 1) {
        GEN_RAISE(selected_special(pd, &sym));
    } else if (t == 0) {
        GEN_RAISE(field_text(pd, "symbol", 199, &sym));
    } else {
        GEN_ASSERT(0, GDM_FSYM_STATUS_ARG);
    }
    if (rec->sel_rtn)
        GEN_RAISE(rec->sel_rtn(sym.c_str(), rec->client));
    // Apply ends after the opener's routine; OK and the list's double click go on to hide.
    if (name && std::strcmp(name, "apply") == 0)
        return E_OK;
    // Looked up again because the opener's routine may open another popup and grow the table,
    // which can move the record.
    GEN_RAISE(find_rec(pd, &rec));
    GEN_RAISE(hide_and_close(rec));
    return E_OK;
}

int cancel_cb(int pd, const char *, gui_page_resp_struc *)
{
    gdm_fsym_popup_struc *rec = nullptr;
    GEN_RAISE(find_rec(pd, &rec));
    GEN_RAISE(hide_and_close(rec));
    return E_OK;
}

/* A field edited or a button pressed: bad input empties the field. */
int field_cb(int pd, const char *name, gui_page_resp_struc *)
{
    // Re-reads an edited field and writes it back, so a value that does not read shows as an empty
    // field. An element name from no family fails the assert.
    gdm_fsym_popup_struc *rec = nullptr;
    GEN_RAISE(find_rec(pd, &rec));
    const int units = rec->units;
    int fam = -1, k = -1;
    field_of(name, &fam, &k);
    GEN_ASSERT(fam >= 0, GDM_FSYM_STATUS_ARG);
    const field_def &fd = families[fam].fields[k];
    int32_t v = -1;
    // Family numbers are compared with the library's octagon code here. Width and height (words 1
    // and 2) are handled together; the corner field (word 3) takes the K_SIZE path below.
    if (fam == DML_FSYMLIB_TYPE_OCTAGON && fd.word <= 2) {
        int32_t w = -1, h = -1;
        if (gdm__fsym_read_size(pd, "octagon_width", units, &w) != E_OK)
            w = -1;
        GEN_RAISE(gdm__fsym_write_size(pd, "octagon_width", units, w));
        if (gdm__fsym_read_size(pd, "octagon_height", units, &h) != E_OK)
            h = -1;
        GEN_RAISE(gdm__fsym_write_size(pd, "octagon_height", units, h));
        // Only equal, positive width and height set the corner. For example, h 101600 gives 101600
        // x 0.2928932188134524 = 29757.95, truncated to 29757, then passed through
        // dml__fsym_round_size.
        if (w == h && h > 0) {
            const int corner = (int)((double)h * 0.2928932188134524);
            GEN_RAISE(gdm__fsym_write_size(pd, "octagon_r", units, dml__fsym_round_size(corner)));
        }
    } else {
        switch (fd.kind) {
        case K_SIZE:
            if (gdm__fsym_read_size(pd, name, units, &v) != E_OK)
                v = -1;
            GEN_RAISE(gdm__fsym_write_size(pd, name, units, v));
            break;
        case K_COUNT:
        case K_ANGLE:
        case K_RINGS:
        case K_LANGLE: {
            // Maps the field kind to the read-int kind: count 0, angle 1, rings 2, line angle 3.
            const int ik = fd.kind == K_COUNT ? 0 : fd.kind == K_ANGLE ? 1 : fd.kind == K_RINGS ? 2 : 3;
            if (gdm__fsym_read_int(pd, name, ik, &v) != E_OK)
                v = -1;
            GEN_RAISE(gdm__fsym_write_int(pd, name, ik, v));
            break;
        }
        // The text is read and written back, so the field shows the stored lower-case form. A text
        // that fails to read is cleared.
        case K_TEXT: {
            sym_struc sym{};
            if (read_field(pd, fd, units, &sym) != E_OK)
                sym.u.null.ext[0] = '\0';
            GEN_RAISE(write_field(pd, fd, units, &sym));
            break;
        }
        default:
            // Option fields need no rewrite, only the symbol name rebuilt from them.
            GEN_RAISE(rebuild_symbol(pd));
            break;
        }
    }
    // Every edit ends with the preview redrawn.
    GEN_RAISE(gdm__fsym_sel_popup_draw(pd, 1));
    return E_OK;
}

/* The popup's page goes, also with its parent page: its record is freed and
 * its view closed, so that no view keeps a page inside the deleted window. */
int release_cb(int pd)
{
    // Runs for the page being destroyed. Every record of that page is freed and its view closed.
    // Page -1 never matches, so free slots are left alone.
    for (int i = 0; i < num_recs; i++) {
        if (recs[i].page != pd || pd == -1)
            continue;
        const int view = recs[i].view;
        // The record is freed before the view is closed, so it is already free even if closing the
        // view fails and the status is raised.
        recs[i].page = recs[i].view = -1;
        if (view != -1)
            GEN_RAISE(gdm__gdisp_view_close(view));
    }
    return E_OK;
}

} // namespace

/* ---- the popup ---- */

int gdm__fsym_init(gdm_fsym_cre_rtn cre_rtn)
{
    // Must run before popups are used. It stores the creation routine and registers
    // gdm__fsym_inform, which keeps records in step when jobs, layers or symbols change.
    cre_new_sym = cre_rtn;
    GEN_RAISE(dml__data_inform_add(gdm__fsym_inform));
    return E_OK;
}

/* gdm__fsym_sel_popup_open
 *     Creates the hidden popup with its graphic view and preview layer, in
 *     the given units, every corner of the corner groups shaped. */
int gdm__fsym_sel_popup_open(int parent_pd, const char *parent_name, int jobid, int x, int y, int units, int client,
                             gdm_fsym_sel_rtn sel_rtn, gdm_fsym_close_rtn close_rtn, int *page_p)
{
    // A dialog close goes to cancel_cb, so it acts as Cancel. Destroying the page goes to
    // release_cb, which frees the record.
    GEN_ASSERT(L_PTR(page_p), GDM_FSYM_STATUS_ARG);
    build();
    gui_page_struc page{};
    page.bg = FORM_BG;
    page.destroy_cb = release_cb;
    page.close_cb = cancel_cb;
    int pd = -1;
    GEN_RAISE(gui__page_create_dialog("Symbol Selection Popup", 0, parent_pd, parent_name, x, y, 0, 0, 1, &page,
                                      fsym_elems, &pd, nullptr, nullptr, 0));
    // The popup stays hidden until gdm__fsym_sel_popup_set_symbol shows it.
    GEN_RAISE(gui__page_hide(pd));
    GEN_RAISE(gui__page_set_data(pd, client));
    int index = -1;
    // The slot index is needed before the view is made, since the view is given it. If no slot can
    // be had, the new page is destroyed.
    if (free_rec(&index) != E_OK) {
        gen__log_report("INTERNAL", "(L_PTR (p)) at %s %d\n", __FILE__, __LINE__);
        gui__page_destroy(pd, 1);
        return GDM_FSYM_STATUS_ARG;
    }
    void *outer = nullptr, *inner = nullptr;
    int view = -1, lyrid = -1;
    int status = gui__page_get_widget(pd, "picture", &outer, &inner);
    if (status == E_OK)
        status = gdm__gdisp_view_create(inner ? inner : outer, -1, -1, -1, client, index, 1, 0, units, 0, &view);
    if (status == E_OK)
        status = preview_layer(&lyrid);
    // On a view or layer failure, whatever was made is undone (view closed, page destroyed) before
    // the status is raised.
    if (status != E_OK) {
        if (view != -1)
            gdm__gdisp_view_close(view);
        gui__page_destroy(pd, 1);
        GEN_RAISE(status);
    }
    gdm_fsym_popup_struc *rec = &recs[index];
    *rec = gdm_fsym_popup_struc{pd, view, -1, 0, 0, client, jobid, lyrid, sel_rtn, close_rtn};
    // Page units are set first, then the popup's units routine, which does nothing when the units
    // equal the record's.
    GEN_RAISE(gui__page_set_units(pd, units));
    GEN_RAISE(gdm__fsym_sel_popup_set_units(pd, units));
    // All four buttons of each corner group are pressed. gdm__fsym_read_corners turns each pressed
    // button into flag 0, so all four corners read 0.
    const int all[4] = {0, 1, 2, 3};
    for (const char *g : {"rect_r_corners", "rect_c_corners", "donut_rs_corners", "donut_rrc_corners", "rc_ths_corners",
                          "s_ths_corners"})
        GEN_RAISE(gui__page_set_options(pd, g, all, 4));
    *page_p = pd;
    return E_OK;
}

/* gdm__fsym_sel_popup_set_symbol
 *     Shows the popup; a standard name selects its family and fills its
 *     fields, and the name goes into "symbol" as given. */
int gdm__fsym_sel_popup_set_symbol(int page, const char *name)
{
    // Visibility is checked before showing, so the size fix below runs only when the popup goes
    // from hidden to shown.
    gdm_fsym_popup_struc *rec = nullptr;
    GEN_RAISE(find_rec(page, &rec));
    int visible = 0;
    GEN_RAISE(gui__page_is_visible(page, &visible));
    GEN_RAISE(gui__page_show(page));
    if (!visible) {
        /* the picture's view is laid out once shown: the popup then takes
         * its natural size with it, and room for the picture to fill */
        gui__xm_process_events();
        void *shell = nullptr;
        GEN_RAISE(gui__page_get_main_widget(page, &shell));
        GEN_RAISE(gui__qt_resize_to_hint(gui__xm_get_parent(shell)));
        GEN_RAISE(gui__qt_grow(gui__xm_get_parent(shell), PICTURE_ROOM, 0));
    }
    // A null or empty name leaves the fields and "symbol" unchanged.
    if (L_PTR(name) && name[0] != '\0') {
        sym_struc sym{};
        // A standard name of a known family selects that family and fills its fields; "symbol" is
        // then set to the name as given, but only if filling succeeded. Any other name goes
        // straight into "symbol".
        if (dml__fsymlib_name_to_struc(name, rec->units, &sym) == E_OK && sym.type >= 0 &&
            sym.type < GDM_FSYM_NUM_FAMILIES) {
            if (gdm__fsym_struc_to_fields(page, rec->units, 1, &sym) == E_OK)
                GEN_RAISE(gui__page_set_text(page, "symbol", name));
        } else {
            GEN_RAISE(gui__page_set_text(page, "symbol", name));
        }
    }
    // Looked up again because the events processed above, and the calls since, can run routines
    // that grow the table and move the record.
    GEN_RAISE(find_rec(page, &rec));
    GEN_RAISE(refresh_list(rec));
    GEN_RAISE(gdm__fsym_sel_popup_draw(page, 1));
    return E_OK;
}

/* gdm__fsym_sel_popup_set_units
 *     Rewrites every family's fields in the new units; equal units change
 *     nothing. */
int gdm__fsym_sel_popup_set_units(int page, int units)
{
    // Each family is read in the old units and written back in the new ones with select_family 0,
    // so every form shows the same model values while the shown family stays.
    gdm_fsym_popup_struc *rec = nullptr;
    GEN_RAISE(find_rec(page, &rec));
    if (units == rec->units)
        return E_OK;
    for (int fam = 0; fam < GDM_FSYM_NUM_FAMILIES; fam++) {
        sym_struc sym{};
        GEN_RAISE(gdm__fsym_fields_to_struc(page, fam, rec->units, &sym));
        GEN_RAISE(gdm__fsym_struc_to_fields(page, units, 0, &sym));
    }
    // The record's units change only after the loop, because the reads above depend on the old
    // units.
    rec->units = units;
    GEN_RAISE(gui__page_set_units(page, units));
    GEN_RAISE(gdm__fsym_update_symbol(page, units));
    // The preview is prepared without an immediate redraw.
    GEN_RAISE(gdm__fsym_sel_popup_draw(page, 0));
    return E_OK;
}

int gdm__fsym_sel_popup_close(int page)
{
    // Closes the page's record: the view first, then the page.
    for (int i = 0; i < num_recs; i++) {
        if (recs[i].page != page || page == -1)
            continue;
        const int view = recs[i].view;
        // The view is cleared before the page is destroyed. If the destroy runs release_cb, that
        // routine then finds no view to close a second time.
        recs[i].view = -1;
        if (view != -1)
            GEN_RAISE(gdm__gdisp_view_close(view));
        GEN_RAISE(gui__page_destroy(page, 1));
        // Marks the slot free for free_rec, in case release_cb did not already.
        recs[i].page = -1;
        return E_OK;
    }
    // An unknown page or -1 is not an error here.
    return E_OK;
}

/* gdm__fsym_sel_popup_draw
 *     Shows the chosen symbol in the view: the selected special symbol, or
 *     the standard symbol of the fields drawn into the preview layer;
 *     nothing (and no title) when the fields make no name. */
int gdm__fsym_sel_popup_draw(int page, int draw_now)
{
    gdm_fsym_popup_struc *rec = nullptr;
    GEN_RAISE(find_rec(page, &rec));
    // The preview layer is cleared by gdm__fsym_inform when it is deleted, after which drawing is
    // refused.
    GEN_ASSERT((rec->lyrid != NULL_DID), GDM_FSYM_STATUS_ARG);
    gui__qt_wait_cursor(1);
    int status = E_OK, t = -1, shown = -1;
    char name[256] = "";
    status = sym_type_of(page, &t);
    if (status == E_OK && t == 1) {
        // Special mode needs the popup's job; it is cleared when gdm__fsym_inform sees the job
        // deleted.
        if (rec->jobid == NULL_DID) {
            gen__log_report("INTERNAL", "(jobid != NULL_DID) at %s %d\n", __FILE__, __LINE__);
            status = GDM_FSYM_STATUS_ARG;
        }
        std::string sel;
        if (status == E_OK)
            status = selected_special(page, &sel);
        // The selected name is looked for in the job first (flag 2), then in the library. Either
        // lookup gives the layer to show. A name in neither is logged and returns
        // GDM_FSYM_STATUS_NOT_SYM.
        if (status == E_OK && !sel.empty()) {
            int32_t exists = 0;
            int lyrid = -1;
            status = dml__fsym_exists(rec->jobid, sel.c_str(), 2, &exists, &lyrid);
            if (status == E_OK && !exists)
                status = dml__fsym_lib_exists(sel.c_str(), &exists, &lyrid);
            if (status == E_OK && !exists) {
                gen__log_report("ERROR", "symbol was not found - %s", sel.c_str());
                status = GDM_FSYM_STATUS_NOT_SYM;
            }
            if (status == E_OK) {
                shown = lyrid;
                std::snprintf(name, sizeof(name), "%s", sel.c_str());
            }
        }
    } else if (status == E_OK && t == 0) {
        int fam = -1;
        sym_struc sym{};
        status = gui__page_get_option(page, "shape_type", &fam);
        if (status == E_OK)
            status = gdm__fsym_fields_to_struc(page, fam, rec->units, &sym);
        // Fields that do not make a name are not an error. The name is cleared and nothing is
        // shown.
        if (status == E_OK && dml__fsymlib_struc_to_name(&sym, rec->units, name) == E_OK && name[0] != '\0') {
            status = build_preview(rec, name);
            if (status == E_OK)
                shown = rec->lyrid;
        } else {
            name[0] = '\0';
        }
    } else if (status == E_OK) {
        gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
        status = GDM_FSYM_STATUS_ARG;
    }
    if (status == E_OK) {
        // Nothing shown also means an empty title. Entity -1 empties the view.
        if (shown == -1)
            name[0] = '\0';
        status = gdm__gdisp_view_set_title(rec->view, name);
        if (status == E_OK)
            status = gdm__gdisp_view_set_ent(rec->view, -1, shown);
        // The view is zoomed home only when it has an entity. It is redrawn now only when the
        // caller asks.
        if (status == E_OK && shown != -1)
            status = gdm__gdisp_zoom_home(rec->view);
        if (status == E_OK && draw_now)
            status = gdm__gdisp_view_redraw(rec->view);
    }
    gui__qt_wait_cursor(0);
    GEN_RAISE(status);
    return E_OK;
}

/* gdm__fsym_inform
 *     Keeps the popups in step with the entity store: a deleted job or
 *     preview layer is forgotten, a changed symbol of a popup's job refreshes
 *     a shown special list. */
int gdm__fsym_inform(dml_inform_struc *inform)
{
    // A null notice is ignored. The library id is fetched so that symbol changes in the library
    // also refresh lists.
    if (!L_PTR(inform))
        return E_OK;
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    // Losing the temporary job resets both ids, so the next preview_layer makes a new job and
    // step.
    if (inform->type == DML_ENT_TYPE_JOB && (inform->act & DML_INFORM_DELETED) && inform->id == tmp_jobid)
        tmp_jobid = tmp_stpid = -1;
    for (int i = 0; i < num_recs; i++) {
        gdm_fsym_popup_struc *rec = &recs[i];
        // Free slots are skipped.
        if (rec->page == -1)
            continue;
        if (inform->type == DML_ENT_TYPE_JOB) {
            // A job being deleted or deleted is forgotten by every popup that uses it; special
            // drawing then fails its check.
            if ((inform->act & (DML_INFORM_DELETING | DML_INFORM_DELETED)) && inform->id == rec->jobid)
                rec->jobid = NULL_DID;
        } else if (inform->type == DML_ENT_TYPE_SYM) {
            // Temporary symbols and popups with no job are ignored. Other symbol changes count
            // only for the popup's job or the library.
            if (inform->temporary || rec->jobid == NULL_DID)
                continue;
            if (inform->jobid != rec->jobid && (libid == NULL_DID || inform->jobid != libid))
                continue;
            int visible = 0, t = -1;
            GEN_RAISE(gui__page_is_visible(rec->page, &visible));
            // Hidden popups, and those showing the standard form, keep their list as it is.
            if (!visible)
                continue;
            GEN_RAISE(sym_type_of(rec->page, &t));
            if (t == 1)
                GEN_RAISE(refresh_list(rec));
        } else if (inform->type == DML_ENT_TYPE_LYR) {
            // The popup's preview layer going away clears lyrid and empties the view, so nothing
            // shows a deleted layer.
            if ((inform->act & (DML_INFORM_DELETING | DML_INFORM_DELETED)) && inform->id == rec->lyrid &&
                rec->lyrid != NULL_DID) {
                rec->lyrid = NULL_DID;
                GEN_RAISE(gdm__gdisp_view_set_ent(rec->view, -1, -1));
            }
        }
    }
    return E_OK;
}

// Public lookup of a popup's record. The pointer is good only until the table next grows.
int gdm__fsym_find(int page, gdm_fsym_popup_struc **rec_p)
{
    GEN_ASSERT(L_PTR(rec_p), GDM_FSYM_STATUS_ARG);
    GEN_RAISE(find_rec(page, rec_p));
    return E_OK;
}

/* gdm__fsym_new_target
 *     The symbol-creation routine of the New Symbol popups (NULL when
 *     start-up gave none). */
gdm_fsym_cre_rtn gdm__fsym_new_target(void)
{
    // Gives back whatever gdm__fsym_init stored.
    return cre_new_sym;
}

/* gdm__fsym_refresh_special
 *     Refills the popup's symbol list when it shows its special form. */
int gdm__fsym_refresh_special(int page)
{
    // Only a popup showing its special form is refilled; a standard one is left as is.
    gdm_fsym_popup_struc *rec = nullptr;
    GEN_RAISE(find_rec(page, &rec));
    int t = -1;
    GEN_RAISE(sym_type_of(page, &t));
    if (t == 1)
        GEN_RAISE(refresh_list(rec));
    return E_OK;
}

// Counts all slots, free ones included.
int gdm__fsym_table_len(void)
{
    return num_recs;
}

// Fills the tables on first use, so the caller always gets built elements.
int gdm__fsym_elements(const gui_page_e_struc **elements_p)
{
    GEN_ASSERT(L_PTR(elements_p), GDM_FSYM_STATUS_ARG);
    build();
    *elements_p = fsym_elems;
    return E_OK;
}

/* ---- the family forms ---- */

int gdm__fsym_family_form(int family, const char **form_p, const char **first_field_p)
{
    // Either out-pointer may be null. The first field is the one gdm__fsym_select_family gives
    // focus to.
    GEN_ASSERT(family >= 0 && family < GDM_FSYM_NUM_FAMILIES, GDM_FSYM_STATUS_ARG);
    if (form_p)
        *form_p = families[family].form;
    if (first_field_p)
        *first_field_p = families[family].fields[0].elem;
    return E_OK;
}

/* gdm__fsym_read_size
 *     A size field in data model units: mils (units 0) or microns (units 1)
 *     times 10,160 to the mil, rounded half away from zero; -1 when empty.
 * Returns 0, or 160002 for a text that is no number, a negative value or
 * one beyond the model's range. */
int gdm__fsym_read_size(int page, const char *elem, int units, int32_t *value_p)
{
    // The value is -1 before any reading, so an empty field or any returned error leaves -1 in
    // *value_p.
    GEN_ASSERT(L_PTR(value_p), GDM_FSYM_STATUS_ARG);
    *value_p = -1;
    std::string t;
    GEN_RAISE(field_text(page, elem, 499, &t));
    if (t.empty())
        return E_OK;
    double v = 0;
    if (!read_double(t, &v))
        return GDM_FSYM_STATUS_SIZE;
    // Example in microns: "63.5" becomes 2.5 mils, then 25400. "2.5" with units 0 gives the same
    // 25400.
    if (units == 1)
        v *= 0.03937007874015748;
    v = std::round(v * 10160.0);
    if (v < 0 || v > 2147483647.0)
        return GDM_FSYM_STATUS_SIZE;
    *value_p = (int32_t)v;
    return E_OK;
}

// A negative value, for example -1 from a failed read, empties the field without rebuilding
// "symbol".
int gdm__fsym_write_size(int page, const char *elem, int units, int32_t value)
{
    if (value < 0) {
        GEN_RAISE(gui__page_set_text(page, elem, ""));
        return E_OK;
    }
    char buf[64];
    // The model value is formatted in the given units by dml__data_val2str.
    GEN_RAISE(dml__data_val2str(value, units, 1, 1, buf));
    GEN_RAISE(gui__page_set_text(page, elem, buf));
    GEN_RAISE(rebuild_symbol(page));
    return E_OK;
}

/* gdm__fsym_read_int
 *     A count (at least 1), start angle (0 to 360), rings (0 or more) or line
 *     angle (0 to 359); -1 when empty. Returns 0 or 160003. */
int gdm__fsym_read_int(int page, const char *elem, int kind, int32_t *value_p)
{
    // The value is -1 before reading, so empty text or an error leaves -1.
    GEN_ASSERT(L_PTR(value_p) && kind >= 0 && kind <= 3, GDM_FSYM_STATUS_ARG);
    *value_p = -1;
    std::string t;
    GEN_RAISE(field_text(page, elem, 49, &t));
    if (t.empty())
        return E_OK;
    const char *s = t.c_str(), *end = s + t.size();
    // A single '+' is skipped, so "+5" reads 5. "+-5" keeps its '+' and fails to parse. Text after
    // the digits is ignored.
    if (s < end && *s == '+' && s + 1 < end && s[1] != '-')
        s++;
    int v = 0;
    if (std::from_chars(s, end, v).ec != std::errc())
        return GDM_FSYM_STATUS_COUNT;
    // Limits by kind. For example, "360" is a valid start angle but out of range as a line angle,
    // and "0" is refused as a count.
    const int lo[4] = {1, 0, 0, 0}, hi[4] = {INT32_MAX, 360, INT32_MAX, 359};
    if (v < lo[kind] || v > hi[kind])
        return GDM_FSYM_STATUS_COUNT;
    *value_p = v;
    return E_OK;
}

int gdm__fsym_write_int(int page, const char *elem, int kind, int32_t value)
{
    // Below the kind's minimum (count under 1, the others under 0) the field is emptied without a
    // rebuild.
    if (value < (kind == 0 ? 1 : 0)) {
        GEN_RAISE(gui__page_set_text(page, elem, ""));
        return E_OK;
    }
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%d", (int)value);
    GEN_RAISE(gui__page_set_text(page, elem, buf));
    GEN_RAISE(rebuild_symbol(page));
    return E_OK;
}

/* gdm__fsym_read_corners
 *     The four corner flags: 1 a square corner, 0 a corner whose button is
 *     pressed. */
int gdm__fsym_read_corners(int page, const char *elem, int32_t corners[4])
{
    // Every corner starts as 1. Each pressed button clears its corner.
    GEN_ASSERT(L_PTR(corners), GDM_FSYM_STATUS_ARG);
    std::vector<int> opts;
    GEN_RAISE(chosen(page, elem, &opts));
    for (int c = 0; c < 4; c++)
        corners[c] = 1;
    for (int b : opts) {
        GEN_ASSERT(b >= 0 && b <= 3, GDM_FSYM_STATUS_ARG);
        // Example: button 0 pressed means corner 2, so corners[1] becomes 0.
        corners[CORNER_OF[b] - 1] = 0;
    }
    return E_OK;
}

// The inverse of gdm__fsym_read_corners. For example, corners {1,0,1,1} press only button 0.
int gdm__fsym_write_corners(int page, const char *elem, const int32_t corners[4])
{
    GEN_ASSERT(L_PTR(corners), GDM_FSYM_STATUS_ARG);
    int opts[4], n = 0;
    for (int b = 0; b < 4; b++)
        if (corners[CORNER_OF[b] - 1] == 0)
            opts[n++] = b;
    GEN_RAISE(gui__page_set_options(page, elem, opts, n));
    GEN_RAISE(rebuild_symbol(page));
    return E_OK;
}

// The record is zeroed and typed with the family, then filled field by field. The first failure is
// returned and leaves the record partly filled.
int gdm__fsym_fields_to_struc(int page, int family, int units, sym_struc *sym)
{
    GEN_ASSERT(L_PTR(sym), GDM_FSYM_STATUS_ARG);
    if (family < 0 || family >= GDM_FSYM_NUM_FAMILIES) {
        gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
        return GDM_FSYM_STATUS_ARG;
    }
    std::memset(sym, 0, sizeof(*sym));
    sym->type = family;
    for (int k = 0; k < num_fields(family); k++) {
        const int status = read_field(page, families[family].fields[k], units, sym);
        if (status != E_OK)
            return status;
    }
    return E_OK;
}

// With select_family set, the family's form is shown first. Each field write also rebuilds
// "symbol".
int gdm__fsym_struc_to_fields(int page, int units, int select_family, const sym_struc *sym)
{
    GEN_ASSERT(L_PTR(sym) && sym->type >= 0 && sym->type < GDM_FSYM_NUM_FAMILIES, GDM_FSYM_STATUS_ARG);
    if (select_family)
        GEN_RAISE(gdm__fsym_select_family(page, sym->type));
    for (int k = 0; k < num_fields(sym->type); k++)
        GEN_RAISE(write_field(page, families[sym->type].fields[k], units, sym));
    return E_OK;
}

// The negative check comes before the lookup; the upper bound is checked after it.
int gdm__fsym_select_family(int page, int family)
{
    GEN_ASSERT((family >= 0), GDM_FSYM_STATUS_ARG);
    gdm_fsym_popup_struc *rec = nullptr;
    GEN_RAISE(find_rec(page, &rec));
    GEN_ASSERT((family < GDM_FSYM_NUM_FAMILIES), GDM_FSYM_STATUS_ARG);
    GEN_RAISE(gui__page_set_options(page, "shape_type", &family, 1));
    // Every form is made insensitive first, so only the chosen one is left sensitive.
    for (int fam = 0; fam < GDM_FSYM_NUM_FAMILIES; fam++)
        GEN_RAISE(gui__page_set_insensitive(page, families[fam].form));
    // The record follows the shown family, which shape_type_cb compares against.
    rec->family = family;
    GEN_RAISE(gui__page_set_sensitive(page, families[family].form));
    GEN_RAISE(gdm__fsym_update_symbol(page, rec->units));
    // Focus goes to the family's first field.
    GEN_RAISE(gui__page_set_text_focus(page, families[family].fields[0].elem));
    return E_OK;
}

/* gdm__fsym_update_symbol
 *     "symbol" gets the name the shown family's fields make, empty when a
 *     parameter is missing; fields that do not read leave it unchanged. */
int gdm__fsym_update_symbol(int page, int units)
{
    // No family chosen, or fields that do not read, leave "symbol" as it was.
    int fam = -1;
    GEN_RAISE(gui__page_get_option(page, "shape_type", &fam));
    sym_struc sym{};
    if (fam < 0 || gdm__fsym_fields_to_struc(page, fam, units, &sym) != E_OK)
        return E_OK;
    char name[256] = "";
    // A name that cannot be made empties "symbol".
    if (dml__fsymlib_struc_to_name(&sym, units, name) != E_OK)
        name[0] = '\0';
    GEN_RAISE(gui__page_set_text(page, "symbol", name));
    return E_OK;
}

// A name that does not parse, or parses to a type outside the families, changes nothing and is not
// an error.
int gdm__fsym_set_from_name(int page, int units, const char *name)
{
    GEN_ASSERT(L_PTR(name), GDM_FSYM_STATUS_ARG);
    sym_struc sym{};
    if (dml__fsymlib_name_to_struc(name, units, &sym) != E_OK || sym.type < 0 || sym.type >= GDM_FSYM_NUM_FAMILIES)
        return E_OK;
    GEN_RAISE(gdm__fsym_struc_to_fields(page, units, 1, &sym));
    return E_OK;
}
