/* edt_dim_popup.cpp
 *     The "Dimensions Popup" of an editor: its element table, opening and
 *     closing, the choice of operation, the display options that act at
 *     once, the callbacks that update the tool state, lay the popup out and
 *     redraw the construction preview, and the execution behind Ok and
 *     Apply. The layout rules decide from the tool state which parts the
 *     user sees and which accept input. */
#include "edt.h"

#include "gui.h"

#include "gui_util.h"

#include <cstdio>
#include <cstring>

// The status that every failure path in this file returns: a missing editor record, an unknown
// operation or a failed lookup of the step's job.
#define ARG EDT_DIM_STATUS_ARG

namespace
{

// Logs the condition text with the file and line, sounds the error and returns ARG from the
// enclosing function, so it may only be used in functions returning int. The do/while(0) wrapper
// makes it a single statement, which lets DIM_REC and edt__dim_popup_layout put it after an
// unbraced if.
#define POPUP_FAIL(cond_text)                                                                                          \
    do {                                                                                                               \
        gen__log_report("INTERNAL", cond_text " at %s %d\n", __FILE__, __LINE__);                                      \
        gen__err_sound();                                                                                              \
        return ARG;                                                                                                    \
    } while (0)

// Declared ahead because build() places these callbacks in the element tables, and page_desc takes
// close_cb, before their bodies appear.
int oper_cb(int pd, const char *name, gui_page_resp_struc *resp);
int display_cb(int pd, const char *name, gui_page_resp_struc *resp);
int src_num_cb(int pd, const char *name, gui_page_resp_struc *resp);
int src_mode_cb(int pd, const char *name, gui_page_resp_struc *resp);
int creat_cb(int pd, const char *name, gui_page_resp_struc *resp);
int dst_kind_cb(int pd, const char *name, gui_page_resp_struc *resp);
int dst_mode_cb(int pd, const char *name, gui_page_resp_struc *resp);
int rotate_cb(int pd, const char *name, gui_page_resp_struc *resp);
int value_cb(int pd, const char *name, gui_page_resp_struc *resp);
int dist_type_cb(int pd, const char *name, gui_page_resp_struc *resp);
int exec_cb(int pd, const char *name, gui_page_resp_struc *resp);
int close_cb(int pd, const char *name, gui_page_resp_struc *resp);

/* ---- the element table ---- */

const char *oper_pix[6] = {"edt_dim_crepnt", "edt_dim_add", "edt_dim_change",
                           "edt_dim_del",    "edt_dim_con", "edt_dim_del_all"};
// The index of a label is the value the option reports, so the order carries meaning. For example,
// choice 0 ("Filter") sets dim.dimdisp_mode to 0, and any other choice sets it to 1.
const char *dimdisp_opts[2] = {"Filter", "None"};
const char *symbol_opts[2] = {"Sym", "No sym"};
const char *overlap_opts[2] = {"Overlap", "Opaque"};
const char *filter_pix[5] = {"dim_line", "dim_point", "dim_grp", "dim_ang", "dim_num"};
const char *precision_opts[5] = {"1", "2", "3", "4", "5"};
const char *p2p_auto_opts[1] = {"Automatic"};
const char *p2p_con_opts[1] = {"Connect to first"};
const char *src_num_opts[2] = {"Single source", "Two sources"};
// Index 0 ("All") is the src_mode value that the whole-line rule tests in layout_do and
// edt__dim_source_rule.
const char *src_mode_opts[3] = {"All", "Ps ", "Pe "};
const char *creat_opts[2] = {"Yes", "No"};
const char *opmode_opts[7] = {"DPoint", "Dline", "Line", "Rect", "Circle", "Pad", "Slot"};
const char *linetype_pix[3] = {"dim_horz", "dim_vert", "dim_diag"};
const char *dst_mode_opts[3] = {"All", "Ps", "Pe"};
const char *recttype_pix[2] = {"dim_rect_1", "dim_rect_2"};
const char *slottype_pix[5] = {"dim_slot_1", "dim_slot_2", "dim_slot_3", "dim_slot_4", "dim_slot_5"};
const char *rotate_opts[2] = {"Flip", "No flip"};
const char *clockwise_opts[2] = {"ccw", "cw"};
const char *inner_opts[2] = {"Outer arc", "Inner arc"};
const char *dist_type_pix[3] = {"edt_dimdxdy", "edt_dimd", "edt_dimpolar"};

/* one choice as buttons, texts or pictures */
#define OPT1(arr, kind)                                                                                                \
    {                                                                                                                  \
        0, kind, 0, 2, 0, (int)(sizeof(arr) / sizeof(arr[0])), arr, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0          \
    }
/* several choices */
#define OPTN(arr, kind)                                                                                                \
    {                                                                                                                  \
        1, kind, 0, 2, 0, (int)(sizeof(arr) / sizeof(arr[0])), arr, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0          \
    }
// Text field extension: the column count comes first, and the label mode differs only between
// text7_ext and labelled7_ext.
#define TEXT(cols, label_mode)                                                                                         \
    {                                                                                                                  \
        cols, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, label_mode, nullptr, 0, 1, 0, 0                                \
    }

// These extensions live at file scope because the element tables keep pointers to them for as long
// as the page exists. In the OPT1/OPTN macros the count is taken from sizeof of the label array,
// so adding a label updates it. OPTN differs from OPT1 only in its leading 1, which marks a
// several-choice option. The kind is 1 for arrays of picture names and 0 for text labels.
gui_page_opt_struc oper_ext = OPT1(oper_pix, 1);
gui_page_opt_struc dimdisp_ext = OPT1(dimdisp_opts, 0);
gui_page_opt_struc symbol_ext = OPT1(symbol_opts, 0);
gui_page_opt_struc overlap_ext = OPT1(overlap_opts, 0);
gui_page_opt_struc filter_ext = OPTN(filter_pix, 1);
gui_page_opt_struc precision_ext = OPT1(precision_opts, 0);
gui_page_opt_struc p2p_auto_ext = OPTN(p2p_auto_opts, 0);
gui_page_opt_struc p2p_con_ext = OPTN(p2p_con_opts, 0);
gui_page_opt_struc src_num_ext = OPT1(src_num_opts, 0);
gui_page_opt_struc src_mode_ext = OPT1(src_mode_opts, 0);
gui_page_opt_struc creat_ext = OPT1(creat_opts, 0);
gui_page_opt_struc opmode_ext = OPT1(opmode_opts, 0);
gui_page_opt_struc linetype_ext = OPT1(linetype_pix, 1);
gui_page_opt_struc dst_mode_ext = OPT1(dst_mode_opts, 0);
gui_page_opt_struc recttype_ext = OPT1(recttype_pix, 1);
gui_page_opt_struc slottype_ext = OPT1(slottype_pix, 1);
gui_page_opt_struc rotate_ext = OPT1(rotate_opts, 0);
gui_page_opt_struc clockwise_ext = OPT1(clockwise_opts, 0);
gui_page_opt_struc inner_ext = OPT1(inner_opts, 0);
gui_page_opt_struc dist_type_ext = OPT1(dist_type_pix, 1);
gui_page_textf_struc text7_ext = TEXT(7, 1);
gui_page_textf_struc labelled7_ext = TEXT(7, 0);
gui_page_textf_struc text8_ext = TEXT(8, 0);
gui_page_textf_struc text12_ext = TEXT(12, 0);
gui_page_textf_struc p2p_ext = TEXT(5, 0);

// Each array holds its children plus a zeroed terminator. For example, display_kids receives seven
// entries and the terminator at index 7, so its size is 8. Adding a child needs a larger array.
gui_page_e_struc display_kids[8], p2p_mode_kids[3], p2p_num_kids[3], p2p_kids[3], src_form_kids[4], src2_kids[4],
    src_elem_kids[5], src_p2p_kids[3], tit_kids[3], ftype_kids[3], ftype_mode_kids[2], recttype_kids[2],
    slottype_kids[2], sym_kids[4], rad_rot_kids[3], new_dst_kids[8], old_dst_kids[5], dst_form_kids[3], dst_e_kids[3],
    dxdy_kids[3], len_kids[2], polar_kids[3], dist_txt_kids[4], dist_kids[3], dist_abcd_kids[4], ab_kids[3], cd_kids[3],
    abcd_kids[3], srcs_ab_kids[3], grp_kids[5], params_kids[5], btn_kids[4], elems[6];
// Zero-initialised; build() sets only its background and close callback.
gui_page_struc page_desc = {};
// Guards build() so the tables are filled once. Later calls return the same arrays that an open
// page may still be using.
bool built = false;

/* An element that starts a row of its form (row 0) or follows on it. */
gui_page_e_struc el(unsigned type, const char *name, int bg, const char *text, bool new_row, bool first_row,
                    gui_page_cb cb = nullptr, int client = 0, void *ext = nullptr)
{
    // first_row and new_row pick the placement values passed to gui__util_elem: top -1 or -3, and
    // the two position slots 0/-1 or 1/-3.
    const short top = first_row ? -1 : -3;
    return gui__util_elem(type, name, bg, "cbr12", text, new_row ? 0 : 1, top, -2, new_row ? -1 : -3, -2, cb, client,
                          ext);
}

// A form always opens a new row, and its child table goes in the element's extension slot.
gui_page_e_struc form(const char *name, int bg, bool first_row, gui_page_e_struc *kids)
{
    // Nested forms give the hierarchy that layout_do greys by name. Greying an outer form such as
    // "dst_e" covers its inner rows.
    return el(GUI_PAGE_E_FORM, name, bg, nullptr, true, first_row, nullptr, 0, kids);
}

// Fills every table bottom-up: inner arrays are written before the forms that point at them. It
// must run before edt__dim_popup_elements returns or create_popup receives elems.
void build()
{
    if (built)
        return;
    built = true;
    // P, S and D are the popup, source and destination backgrounds. The display filter rows and
    // their form use W.
    const int P = EDT_DIM_BG_POPUP, S = EDT_DIM_BG_SRC, D = EDT_DIM_BG_DST, W = 999999;
    page_desc.bg = P;
    page_desc.close_cb = close_cb;
    int i = 0;

    // The operation chooser; oper_pix orders its pictures from create-point to delete-all.
    display_kids[i++] = el(GUI_PAGE_E_OPTION, "oper", 808080, nullptr, true, true, oper_cb, 0, &oper_ext);
    display_kids[i++] = el(GUI_PAGE_E_LABELS, "display_label", W, "Display Filter", true, false);
    display_kids[i++] = el(GUI_PAGE_E_OPTION, "dimdisp_mode", W, nullptr, false, false, display_cb, 0, &dimdisp_ext);
    display_kids[i++] = el(GUI_PAGE_E_OPTION, "symbol_filter", W, nullptr, false, false, display_cb, 0, &symbol_ext);
    display_kids[i++] = el(GUI_PAGE_E_OPTION, "overlap_filter", W, nullptr, false, false, display_cb, 0, &overlap_ext);
    display_kids[i++] = el(GUI_PAGE_E_OPTION, "filter", W, nullptr, true, false, display_cb, 0, &filter_ext);
    display_kids[i++] =
        el(GUI_PAGE_E_OPTION, "precision", W, " Precision:", false, false, display_cb, 0, &precision_ext);
    // A zeroed element ends a list; each table in build() closes this way.
    display_kids[i] = gui_page_e_struc{};

    i = 0;
    // Both connection modes share one callback; their state is read elsewhere.
    p2p_mode_kids[i++] =
        el(GUI_PAGE_E_OPTION, "p2p_auto_mode", P, nullptr, true, true, edt__dim_p2p_mode_cb, 0, &p2p_auto_ext);
    p2p_mode_kids[i++] =
        el(GUI_PAGE_E_OPTION, "p2p_con_mode", P, nullptr, false, true, edt__dim_p2p_mode_cb, 0, &p2p_con_ext);
    p2p_mode_kids[i] = gui_page_e_struc{};
    i = 0;
    p2p_num_kids[i++] =
        el(GUI_PAGE_E_TEXTF, "p2p_from_text", P, "From :", true, true, edt__dim_p2p_range_cb, 0, &p2p_ext);
    p2p_num_kids[i++] = el(GUI_PAGE_E_TEXTF, "p2p_to_text", P, "To :", false, true, edt__dim_p2p_range_cb, 0, &p2p_ext);
    p2p_num_kids[i] = gui_page_e_struc{};
    i = 0;
    p2p_kids[i++] = form("p2p_mode", P, true, p2p_mode_kids);
    p2p_kids[i++] = form("p2p_num", P, false, p2p_num_kids);
    p2p_kids[i] = gui_page_e_struc{};

    i = 0;
    // The client data 0 for the source row, 2 for the second source row and 1 for the destination
    // row (see dst_sel) becomes the row index used by edt__dim_sel_cb and edt__dim_text_cb.
    src_form_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "src_sel", S, "sym_sel", true, true, edt__dim_sel_cb, 0);
    src_form_kids[i++] = el(GUI_PAGE_E_TEXTF, "src_text", S, nullptr, false, true, edt__dim_text_cb, 0, &text7_ext);
    src_form_kids[i++] = el(GUI_PAGE_E_OPTION, "src_mode", S, " Mode:", false, true, src_mode_cb, 0, &src_mode_ext);
    src_form_kids[i] = gui_page_e_struc{};
    i = 0;
    src2_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "src2_sel", S, "sym_sel", true, true, edt__dim_sel_cb, 2);
    src2_kids[i++] = el(GUI_PAGE_E_TEXTF, "src2_text", S, nullptr, false, true, edt__dim_text_cb, 2, &text7_ext);
    // The second source's mode element is wired to src_mode_cb, which reads only the "src_mode"
    // element.
    src2_kids[i++] = el(GUI_PAGE_E_OPTION, "src2_mode", S, " Mode:", false, true, src_mode_cb, 0, &src_mode_ext);
    src2_kids[i] = gui_page_e_struc{};
    i = 0;
    src_elem_kids[i++] = el(GUI_PAGE_E_LABELS, "src_label", S, "Source Element", true, true);
    src_elem_kids[i++] = el(GUI_PAGE_E_OPTION, "src_num", S, nullptr, false, true, src_num_cb, 0, &src_num_ext);
    src_elem_kids[i++] = form("src_form", S, false, src_form_kids);
    src_elem_kids[i++] = form("src_form_2", S, false, src2_kids);
    src_elem_kids[i] = gui_page_e_struc{};
    i = 0;
    src_p2p_kids[i++] = form("p2p_form_elem", P, true, p2p_kids);
    src_p2p_kids[i++] = form("src_form_elem", S, false, src_elem_kids);
    src_p2p_kids[i] = gui_page_e_struc{};

    i = 0;
    tit_kids[i++] = el(GUI_PAGE_E_LABELS, "dst_label", D, "Dest Element", true, true);
    tit_kids[i++] = el(GUI_PAGE_E_OPTION, "creat", D, "Create New Element:", false, true, creat_cb, 0, &creat_ext);
    tit_kids[i] = gui_page_e_struc{};
    i = 0;
    ftype_kids[i++] = el(GUI_PAGE_E_OPTION, "dst_linetype", D, nullptr, true, true, dst_kind_cb, 0, &linetype_ext);
    ftype_kids[i++] = el(GUI_PAGE_E_OPTION, "dst_mode_new", D, " Mode:", false, true, dst_mode_cb, 0, &dst_mode_ext);
    ftype_kids[i] = gui_page_e_struc{};
    ftype_mode_kids[0] = form("dst_ftype", D, true, ftype_kids);
    ftype_mode_kids[1] = gui_page_e_struc{};
    recttype_kids[0] = el(GUI_PAGE_E_OPTION, "dst_recttype", D, nullptr, true, true, dst_kind_cb, 0, &recttype_ext);
    recttype_kids[1] = gui_page_e_struc{};
    slottype_kids[0] = el(GUI_PAGE_E_OPTION, "dst_slottype", D, nullptr, true, true, dst_kind_cb, 0, &slottype_ext);
    slottype_kids[1] = gui_page_e_struc{};
    i = 0;
    // The symbol row: a pick button, a button that opens the Symbol Selection popup, and the typed
    // name.
    sym_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "sym_sel", D, "sym_sel", true, true, edt__dim_sym_sel_cb, 0);
    sym_kids[i++] = el(GUI_PAGE_E_BUTTON, "sym_name_pb", D, "Symbol  : ", false, true, edt__dim_sym_pb_cb, 0);
    sym_kids[i++] = el(GUI_PAGE_E_TEXTF, "sym_name", D, nullptr, false, true, edt__dim_sym_name_cb, 0, &text7_ext);
    sym_kids[i] = gui_page_e_struc{};
    i = 0;
    rad_rot_kids[i++] = el(GUI_PAGE_E_TEXTF, "radius_text", D, "Radius:", true, true, value_cb, 0, &labelled7_ext);
    rad_rot_kids[i++] = el(GUI_PAGE_E_OPTION, "rotate", D, nullptr, false, true, rotate_cb, 0, &rotate_ext);
    rad_rot_kids[i] = gui_page_e_struc{};
    i = 0;
    // The seven opmode labels are the destination kinds. layout_do greys some of them by index
    // when there are two sources.
    new_dst_kids[i++] = el(GUI_PAGE_E_OPTION, "dst_opmode", D, nullptr, true, true, dst_kind_cb, 0, &opmode_ext);
    new_dst_kids[i++] = form("dst_ftype_mode", D, false, ftype_mode_kids);
    new_dst_kids[i++] = form("dst_recttype_form", D, false, recttype_kids);
    new_dst_kids[i++] = form("dst_slottype_form", D, false, slottype_kids);
    new_dst_kids[i++] = form("sym_name_form", D, false, sym_kids);
    new_dst_kids[i++] = form("rad_rot_form", D, false, rad_rot_kids);
    new_dst_kids[i++] = el(GUI_PAGE_E_OPTION, "clockwise", D, nullptr, true, false, value_cb, 0, &clockwise_ext);
    new_dst_kids[i] = gui_page_e_struc{};
    i = 0;
    old_dst_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "dst_sel", D, "sym_sel", true, true, edt__dim_sel_cb, 1);
    old_dst_kids[i++] = el(GUI_PAGE_E_TEXTF, "dst_text", D, nullptr, false, true, edt__dim_text_cb, 1, &text7_ext);
    old_dst_kids[i++] = el(GUI_PAGE_E_OPTION, "dst_mode_old", D, " Mode:", false, true, dst_mode_cb, 0, &dst_mode_ext);
    old_dst_kids[i++] = el(GUI_PAGE_E_OPTION, "inner_arc", D, nullptr, true, false, value_cb, 0, &inner_ext);
    old_dst_kids[i] = gui_page_e_struc{};
    i = 0;
    // The new and existing destination forms sit side by side. layout_do makes one sensitive and
    // the other insensitive according to is_new.
    dst_form_kids[i++] = form("new_dst_form", D, true, new_dst_kids);
    dst_form_kids[i++] = form("old_dst_form", D, false, old_dst_kids);
    dst_form_kids[i] = gui_page_e_struc{};
    i = 0;
    dst_e_kids[i++] = form("dst_elem_tit", D, true, tit_kids);
    dst_e_kids[i++] = form("dst_form", D, false, dst_form_kids);
    dst_e_kids[i] = gui_page_e_struc{};

    i = 0;
    dxdy_kids[i++] = el(GUI_PAGE_E_TEXTF, "dx_text", P, "Dx:", true, true, value_cb, 0, &text12_ext);
    dxdy_kids[i++] = el(GUI_PAGE_E_TEXTF, "dy_text", P, "Dy:", false, true, value_cb, 0, &text12_ext);
    dxdy_kids[i] = gui_page_e_struc{};
    len_kids[0] = el(GUI_PAGE_E_TEXTF, "len_text", P, "D : ", true, true, value_cb, 0, &text12_ext);
    len_kids[1] = gui_page_e_struc{};
    i = 0;
    polar_kids[i++] = el(GUI_PAGE_E_TEXTF, "pol_len", P, "L : ", true, true, value_cb, 0, &text12_ext);
    polar_kids[i++] = el(GUI_PAGE_E_TEXTF, "pol_ang", P, "A : ", false, true, value_cb, 0, &text12_ext);
    polar_kids[i] = gui_page_e_struc{};
    i = 0;
    // Only one of the dx/dy, length and polar forms is made sensitive, chosen by dim.dist_type.
    dist_txt_kids[i++] = form("dxdy_form", P, true, dxdy_kids);
    dist_txt_kids[i++] = form("len_form", P, false, len_kids);
    dist_txt_kids[i++] = form("polar_form", P, false, polar_kids);
    dist_txt_kids[i] = gui_page_e_struc{};
    i = 0;
    dist_kids[i++] = el(GUI_PAGE_E_OPTION, "dist_type", P, nullptr, true, true, dist_type_cb, 0, &dist_type_ext);
    dist_kids[i++] = form("dist_txt_form", P, false, dist_txt_kids);
    dist_kids[i] = gui_page_e_struc{};
    i = 0;
    ab_kids[i++] = el(GUI_PAGE_E_TEXTF, "a_text", P, "A :", true, true, value_cb, 0, &text8_ext);
    ab_kids[i++] = el(GUI_PAGE_E_TEXTF, "b_text", P, "B :", false, true, value_cb, 0, &text8_ext);
    ab_kids[i] = gui_page_e_struc{};
    i = 0;
    cd_kids[i++] = el(GUI_PAGE_E_TEXTF, "c_text", P, "C :", true, true, value_cb, 0, &text8_ext);
    cd_kids[i++] = el(GUI_PAGE_E_TEXTF, "d_text", P, "D :", false, true, value_cb, 0, &text8_ext);
    cd_kids[i] = gui_page_e_struc{};
    i = 0;
    abcd_kids[i++] = form("part_ab", P, true, ab_kids);
    abcd_kids[i++] = form("part_cd", P, false, cd_kids);
    abcd_kids[i] = gui_page_e_struc{};
    i = 0;
    dist_abcd_kids[i++] = form("dist_form", P, true, dist_kids);
    // The client data (1 here, 2 for "Set Dim", 5 for "Set Ang") tells edt__dim_grp_place_cb which
    // placement was asked for.
    dist_abcd_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "dist_sel", P, "dist_sel", false, true, edt__dim_grp_place_cb, 1);
    dist_abcd_kids[i++] = form("abcd_form", P, false, abcd_kids);
    dist_abcd_kids[i] = gui_page_e_struc{};
    i = 0;
    srcs_ab_kids[i++] = el(GUI_PAGE_E_TEXTF, "srcs_a_text", P, "D1:", true, true, value_cb, 0, &text12_ext);
    srcs_ab_kids[i++] = el(GUI_PAGE_E_TEXTF, "srcs_b_text", P, "D2:", false, true, value_cb, 0, &text12_ext);
    srcs_ab_kids[i] = gui_page_e_struc{};
    i = 0;
    grp_kids[i++] = el(GUI_PAGE_E_LABELS, "grp_label", P, "Disp  :", true, true);
    grp_kids[i++] = el(GUI_PAGE_E_BUTTON, "grp_set_dim", P, "Set Dim", false, true, edt__dim_grp_place_cb, 2);
    grp_kids[i++] = el(GUI_PAGE_E_BUTTON, "grp_set_ang", P, "Set Ang", false, true, edt__dim_grp_place_cb, 5);
    grp_kids[i++] = el(GUI_PAGE_E_BUTTON, "grp_params", P, "Prms...", false, true, edt__dim_grp_params_cb, 0);
    grp_kids[i] = gui_page_e_struc{};
    i = 0;
    params_kids[i++] = form("dist_abcd_form", P, true, dist_abcd_kids);
    params_kids[i++] = form("srcs_ab_form", P, false, srcs_ab_kids);
    params_kids[i++] = el(GUI_PAGE_E_TEXTF, "angle", P, "Angle :", true, false, value_cb, 0, &labelled7_ext);
    params_kids[i++] = form("grp_form", P, false, grp_kids);
    params_kids[i] = gui_page_e_struc{};

    i = 0;
    // Client data 0 for Ok and 1 for Apply reaches edt__dim_execute as keep_open. Ok hides the
    // popup after a successful execution; Apply leaves it up.
    btn_kids[i++] = el(GUI_PAGE_E_BUTTON, "dim_ok", 328068, "  Ok  ", true, true, exec_cb, 0);
    btn_kids[i++] = el(GUI_PAGE_E_BUTTON, "dim_apply", 328068, " Apply ", false, true, exec_cb, 1);
    // Close uses the same routine as the page's close callback, so both only hide the popup.
    btn_kids[i++] = el(GUI_PAGE_E_BUTTON, "dim_close", 328068, " Close ", false, true, close_cb, 0);
    btn_kids[i] = gui_page_e_struc{};

    i = 0;
    // Top-level order: display filter, then connection and sources, then destination, parameters
    // and buttons. The table ends at elems[5].
    elems[i++] = form("display_filter_form", W, true, display_kids);
    elems[i++] = form("src_p2p_form_elem", P, false, src_p2p_kids);
    elems[i++] = form("dst_e", D, false, dst_e_kids);
    elems[i++] = form("params_element_form", P, false, params_kids);
    elems[i++] = form("btn_form", 328068, false, btn_kids);
    elems[i] = gui_page_e_struc{};
}

/* ---- shared steps ---- */

edt_struc *rec(int edt_num)
{
    // Returns what edt__data_rec gives, unchecked; callers test it with L_PTR.
    return edt__data_rec(edt_num);
}

// Declares edt in the caller's scope and leaves through POPUP_FAIL when there is no record, so it
// is usable only where ARG is a valid return.
#define DIM_REC(edt, edt_num)                                                                                          \
    edt_struc *edt = rec(edt_num);                                                                                     \
    if (!L_PTR(edt))                                                                                                   \
    POPUP_FAIL("(L_PTR (edt))")

/* Enter mouse state 19, then recompute the preview (reset 0 or 1, -1 none). */
int settle_state(int edt_num, bool layout, int reset)
{
    // The order is layout, then mouse state, then preview, so the preview is drawn after the
    // popup's parts have been regreyed.
    if (layout)
        GEN_RAISE(edt__dim_popup_layout(edt_num));
    GEN_RAISE(edt__dim_enter_mouse_state(edt_num));
    // A reset of -1 skips the preview. Callbacks that follow with edt__dim_measure, or that only
    // change which parts are sensitive, pass -1.
    if (reset >= 0)
        GEN_RAISE(edt__dim_preview(edt_num, 0, reset));
    return E_OK;
}

// Takes the first selected option from a callback response. It gives 0 when there is no response
// or nothing is selected; for example, opts[0] == 2 gives 2.
int option_of(const gui_page_resp_struc *resp, int *value_p)
{
    *value_p = 0;
    if (resp && resp->r.opt.num > 0)
        *value_p = resp->r.opt.opts[0];
    return E_OK;
}

// Reads the option from the page itself rather than from the response; *value_p stays 0 if the
// read fails.
int opt_of(int pd, const char *name, int *value_p)
{
    *value_p = 0;
    GEN_RAISE(gui__page_get_option(pd, name, value_p));
    return E_OK;
}

int choose(int pd, const char *name, int index)
{
    // Selects exactly one option, index, in the named element.
    GEN_RAISE(gui__page_set_options(pd, name, &index, 1));
    return E_OK;
}

/* Every option button of an option element enabled. */
int enable_all_options(int pd, const char *name, int count)
{
    // count must not exceed the capacity of opt.state. The callers pass 7 and 3, matching the
    // labels of dst_opmode and the dst_mode elements.
    gui_page_opt_show_struc opt{};
    opt.num = count;
    for (int k = 0; k < count; k++)
        opt.state[k] = 1;
    GEN_RAISE(gui__page_set_opt_sensitivity(pd, name, &opt));
    return E_OK;
}

/* ---- element routines ---- */

int oper_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    // The page data holds the editor number that edt__dim_open_popup gave it.
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    DIM_REC(edt, edt_num);
    edt_dim_struc &dim = edt->g.dim;
    int oper = 0;
    GEN_RAISE(option_of(resp, &oper));
    // Only the pick mode, plus for change/delete the chosen dimension and the source count, is set
    // here. The rest of the tool state comes from edt__dim_read_popup below.
    switch (oper) {
    case EDT_DIM_OPER_CREPNT:
        dim.pick_mode = EDT_DIM_PICK_POINT;
        break;
    case EDT_DIM_OPER_ADD:
    case EDT_DIM_OPER_DEL_ALL:
        dim.pick_mode = EDT_DIM_PICK_NONE;
        break;
    case EDT_DIM_OPER_CHANGE:
    case EDT_DIM_OPER_DELETE:
        dim.pick_mode = EDT_DIM_PICK_DIM;
        // Change and delete start with no dimension chosen, which makes edt__dim_execute beep
        // until one is picked. Forcing a single source and writing 0 into "src_num" keeps the page
        // and the state in agreement before the popup is read back.
        dim.dim_index = -1;
        dim.srcs = 0;
        GEN_RAISE(choose(pd, "src_num", 0));
        break;
    case EDT_DIM_OPER_CONNECT:
        // Connect starts a fresh point-to-point sequence each time it is chosen.
        GEN_RAISE(edt__dim_p2p_reset());
        dim.pick_mode = EDT_DIM_PICK_P2P;
        break;
    default:
        break;
    }
    // The popup is read before the mouse state and layout, so both see the operation just chosen.
    GEN_RAISE(edt__dim_read_popup(edt_num));
    GEN_RAISE(edt__dim_enter_mouse_state(edt_num));
    GEN_RAISE(edt__dim_popup_layout(edt_num));
    // Only Add and Connect draw a construction preview; the other operations erase the rubber
    // band.
    if (oper == EDT_DIM_OPER_ADD || oper == EDT_DIM_OPER_CONNECT)
        GEN_RAISE(edt__dim_preview(edt_num, 0, 1));
    else
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    GEN_RAISE(edt__dim_prompt(edt_num));
    GEN_RAISE(edt__dim_pointer_shape(edt_num));
    return E_OK;
}

/* The display options act at once on the drawing of the dimensions and
 * leave the construction preview alone (precision excepted: its texts
 * change width). */
int display_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    DIM_REC(edt, edt_num);
    edt_dim_struc &dim = edt->g.dim;
    // The filter is the one several-choice element; its selections arrive as a mask. It redraws
    // and returns early, so the construction preview is untouched.
    if (std::strcmp(name, "filter") == 0) {
        int mask = 0;
        GEN_RAISE(gui__page_get_resp_opt(resp, 1, &mask));
        dim.filter = mask;
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
        return E_OK;
    }
    int choice = 0;
    GEN_RAISE(option_of(resp, &choice));
    if (std::strcmp(name, "dimdisp_mode") == 0) {
        // Any choice other than 0 is stored as 1, as also for the symbol and overlap filters.
        dim.dimdisp_mode = choice == 0 ? 0 : 1;
        // The window routines may lack show_display_options; it is called only when present.
        const edt_gdisp_win_rtns_struc *w = edt__gdisp_win_rtns();
        if (w && w->show_display_options)
            GEN_RAISE(w->show_display_options(edt_num));
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
    } else if (std::strcmp(name, "symbol_filter") == 0) {
        dim.symbol_filter = choice == 0 ? 0 : 1;
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
    } else if (std::strcmp(name, "overlap_filter") == 0) {
        dim.overlap_filter = choice == 0 ? 0 : 1;
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
    } else if (std::strcmp(name, "precision") == 0) {
        // Stored as the option index, so choice 0 means the label "1". The value 4 set on opening
        // shows "5".
        dim.precision = choice;
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
        // Precision alone relays out and redraws the preview, because the texts change width.
        GEN_RAISE(settle_state(edt_num, true, 1));
    }
    return E_OK;
}

int src_num_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    DIM_REC(edt, edt_num);
    edt_dim_struc &dim = edt->g.dim;
    int choice = 0;
    GEN_RAISE(option_of(resp, &choice));
    // Choice 1 ("Two sources") sets srcs to 1; anything else gives a single source.
    dim.srcs = choice == 1 ? 1 : 0;
    // Whichever count is chosen, a destination kind other than point, circle or pad falls back to
    // point. These three correspond to the opmode labels DPoint, Circle and Pad that layout_do
    // leaves selectable with two sources. The popup is then rewritten with its texts.
    if (dim.dst_type != EDT_DIM_ELEM_POINT && dim.dst_type != EDT_DIM_ELEM_CIRCLE && dim.dst_type != EDT_DIM_ELEM_PAD) {
        dim.dst_type = EDT_DIM_ELEM_POINT;
        GEN_RAISE(edt__dim_popup_set(edt_num, 1));
    }
    GEN_RAISE(settle_state(edt_num, true, -1));
    return E_OK;
}

int src_mode_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    DIM_REC(edt, edt_num);
    // The mode is read from the page before the source rule, which may force the destination to be
    // taken whole.
    GEN_RAISE(opt_of(pd, "src_mode", &edt->g.dim.src_mode));
    GEN_RAISE(edt__dim_source_rule(edt_num));
    GEN_RAISE(settle_state(edt_num, true, 1));
    return E_OK;
}

int creat_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    GEN_RAISE(edt__dim_read_popup(edt_num));
    // The Create option redraws with reset 0, the kind and mode choices with 1 or none.
    GEN_RAISE(settle_state(edt_num, true, 0));
    return E_OK;
}

int dst_kind_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    GEN_RAISE(edt__dim_read_popup(edt_num));
    GEN_RAISE(settle_state(edt_num, true, 1));
    return E_OK;
}

int dst_mode_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    GEN_RAISE(edt__dim_read_popup(edt_num));
    GEN_RAISE(settle_state(edt_num, true, -1));
    // The destination mode measures the offset instead of drawing a preview.
    GEN_RAISE(edt__dim_measure(edt_num));
    return E_OK;
}

int rotate_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    int choice = 0;
    GEN_RAISE(option_of(resp, &choice));
    // Choice 0 ("Flip") turns flipping on, and 1 ("No flip") turns it off; edt__dim_flip_set
    // returns no status.
    edt__dim_flip_set(choice == 0 ? 1 : 0);
    GEN_RAISE(settle_state(edt_num, true, 1));
    return E_OK;
}

int value_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    // Only the angle is read into the tool state here. Other values are drawn straight from the
    // page by the preview, without a new layout.
    if (std::strcmp(name, "angle") == 0)
        GEN_RAISE(edt__dim_read_popup(edt_num));
    GEN_RAISE(settle_state(edt_num, false, 1));
    return E_OK;
}

int dist_type_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    DIM_REC(edt, edt_num);
    // The type is stored from the response: 0 dx/dy, 1 length, 2 polar. These match dist_type_pix
    // and the three forms chosen in layout_do.
    GEN_RAISE(option_of(resp, &edt->g.dim.dist_type));
    int lyrid = NULL_DID, relid = NULL_DID;
    GEN_RAISE(edt__dim_work_rel(edt_num, &lyrid, &relid));
    // The distance texts are rewritten for the work relation before the layout regreys the forms.
    GEN_RAISE(edt__dim_show_dist(edt_num, relid, 0, 0));
    GEN_RAISE(settle_state(edt_num, true, -1));
    return E_OK;
}

int exec_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    // Missing response data counts as Ok (keep_open 0).
    GEN_RAISE(edt__dim_execute(edt_num, resp ? resp->client_data : 0));
    return E_OK;
}

int close_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    GEN_RAISE(edt__dim_close_popup(edt_num));
    return E_OK;
}

/* ---- layout ---- */

struct shower {
    // show() sets an element sensitive or insensitive, enable() sets its enabled flag and
    // options() greys single option buttons. layout_do uses all three.
    int pd;
    int show(const char *name, bool on) const
    {
        GEN_RAISE(on ? gui__page_set_sensitive(pd, name) : gui__page_set_insensitive(pd, name));
        return E_OK;
    }
    int enable(const char *name, bool on) const
    {
        GEN_RAISE(gui__page_set_enabled(pd, name, on ? 1 : 0));
        return E_OK;
    }
    // flags[k] is 1 for a selectable option button and 0 for a greyed one; count must fit
    // opt.state.
    int options(const char *name, const unsigned char *flags, int count) const
    {
        gui_page_opt_show_struc opt{};
        opt.num = count;
        for (int k = 0; k < count; k++)
            opt.state[k] = flags[k];
        GEN_RAISE(gui__page_set_opt_sensitivity(pd, name, &opt));
        return E_OK;
    }
};

/* Whether the source element of the work layer is a line: 0 no, 1 yes,
 * -1 the work layer cannot be had. */
int source_is_line(int edt_num, int src_ind, int *line_p)
{
    *line_p = 0;
    // Gives -1 when the work relation cannot be had, and 0 when the feature cannot be read, in
    // which case nothing is freed. The feature is released only after a successful read.
    int lyrid = NULL_DID, relid = NULL_DID;
    if (edt__dim_work_rel(edt_num, &lyrid, &relid) != E_OK) {
        *line_p = -1;
        return E_OK;
    }
    dml_f_struc f{};
    if (dml__f_get(lyrid, src_ind, &f, __FILE__, __LINE__) != E_OK)
        return E_OK;
    *line_p = F_TYPE(&f) == DML_F_TYPE_LINE;
    dml__f_arr_free(&f, 1);
    return E_OK;
}

int connection_part(const shower &s, const edt_dim_struc &dim)
{
    // The connection rows are sensitive only under Connect, and the range rows only when p2p_auto
    // is 1. The connect-to-first mode goes with the range.
    const bool con = dim.oper == EDT_DIM_OPER_CONNECT;
    GEN_RAISE(s.show("p2p_form_elem", con));
    GEN_RAISE(s.show("p2p_mode", con));
    const bool range = con && dim.p2p_auto == 1;
    GEN_RAISE(s.show("p2p_num", range));
    GEN_RAISE(s.show("p2p_from_text", range));
    GEN_RAISE(s.show("p2p_to_text", range));
    GEN_RAISE(s.show("p2p_con_mode", range));
    return E_OK;
}

int layout_do(int edt_num, int pd, const edt_dim_struc &dim)
{
    const shower s{pd};
    const int oper = dim.oper;
    const bool add = oper == EDT_DIM_OPER_ADD, change = oper == EDT_DIM_OPER_CHANGE, del = oper == EDT_DIM_OPER_DELETE;
    // Create-point, delete-all and connect need no sources or destination: every add/change/delete
    // part is greyed and only the connection part is decided.
    if (!add && !change && !del) {
        static const char *const hidden[] = {"src_form_elem", "src_label", "src_num",      "src_form",
                                             "src_form_2",    "src_mode",  "dst_e",        "dst_label",
                                             "dst_form",      "angle",     "creat",        "dist_form",
                                             "dist_sel",      "abcd_form", "srcs_ab_form", "grp_form"};
        for (const char *name : hidden)
            GEN_RAISE(s.show(name, false));
        return connection_part(s, dim);
    }
    // Derived flags. For example, with Add, srcs 1 and create_new 0, two and two_value are true.
    // With Add, srcs 1 and a new rectangle, two_value is false because t045 is false.
    const int T = dim.dst_type;
    const bool two = add && dim.srcs == 1;
    const bool is_new = add && dim.create_new == 1;
    const bool t045 = T == EDT_DIM_ELEM_POINT || T == EDT_DIM_ELEM_CIRCLE || T == EDT_DIM_ELEM_PAD;
    const bool t12 = T == EDT_DIM_ELEM_EXT_LINE || T == EDT_DIM_ELEM_LINE;
    const bool t36 = T == EDT_DIM_ELEM_RECT || T == EDT_DIM_ELEM_SLOT;
    const bool two_value = two && (!is_new || t045);

    /* 1, 2: the source rows */
    GEN_RAISE(s.show("src_form_elem", true));
    GEN_RAISE(s.show("src_label", true));
    // The source count can be changed only while adding; change and delete show the existing
    // sources without letting them be edited.
    GEN_RAISE(s.show("src_num", add));
    GEN_RAISE(s.show("src_form", true));
    GEN_RAISE(s.show("src_form_2", two));
    GEN_RAISE(s.show("src_mode", true));
    GEN_RAISE(s.enable("src_text", add));
    GEN_RAISE(s.enable("src_mode", add));
    // When adding with one source, the whole second row is already greyed through "src_form_2", so
    // its fields are left as they were.
    if (!add || two) {
        GEN_RAISE(s.enable("src2_text", add));
        GEN_RAISE(s.enable("src2_mode", add));
    }
    /* 3: the kinds a new destination may take */
    const unsigned char all7[7] = {1, 1, 1, 1, 1, 1, 1}, two7[7] = {1, 0, 0, 0, 1, 1, 0};
    // With two sources only opmode labels 0, 4 and 5 (DPoint, Circle, Pad) stay selectable.
    GEN_RAISE(s.options("dst_opmode", two ? two7 : all7, 7));
    /* 4: a whole source line allows only a whole destination */
    bool whole_line = false;
    // Applies only to one source, taken whole, with an element chosen. If the work layer cannot be
    // had, the rest of the layout is skipped and the parts keep their previous state.
    if (dim.srcs == 0 && dim.src_mode == 0 && dim.src_ind != -1) {
        int line = 0;
        GEN_RAISE(source_is_line(edt_num, dim.src_ind, &line));
        if (line < 0)
            return E_OK;
        whole_line = line == 1;
    }
    const unsigned char all3[3] = {1, 1, 1}, first3[3] = {1, 0, 0};
    const unsigned char *ends = whole_line ? first3 : all3;
    // A whole source line leaves only the first end ("All") selectable, on the mode element of
    // whichever destination form is in use.
    GEN_RAISE(s.options(is_new ? "dst_mode_new" : "dst_mode_old", ends, 3));
    /* 5, 6 */
    GEN_RAISE(s.show("dst_e", true));
    GEN_RAISE(s.show("dst_label", true));
    GEN_RAISE(s.show("dst_form", true));
    // When adding, the angle is available only for a diagonal line type (linetype 2). Otherwise it
    // goes with an existing destination or a new line, and never with two-value sources.
    if (add && dim.linetype != 2)
        GEN_RAISE(s.show("angle", false));
    else
        GEN_RAISE(s.show("angle", (!is_new || t12) && !two_value));
    if (is_new) {
        /* 7: a new destination */
        GEN_RAISE(s.show("new_dst_form", true));
        GEN_RAISE(s.show("old_dst_form", false));
        // Relies on the destination kinds from LINE to SLOT lying consecutively; only those take a
        // symbol.
        GEN_RAISE(s.show("sym_name_form", T >= EDT_DIM_ELEM_LINE && T <= EDT_DIM_ELEM_SLOT));
        GEN_RAISE(s.show("radius_text", T == EDT_DIM_ELEM_CIRCLE));
        GEN_RAISE(s.show("clockwise", T == EDT_DIM_ELEM_CIRCLE));
        GEN_RAISE(s.show("dst_linetype", t12 && dim.dst_mode == 0));
        // Rotation applies to a circle, or to a pad whose symbol type is 2.
        GEN_RAISE(s.show("rotate", T == EDT_DIM_ELEM_CIRCLE || (T == EDT_DIM_ELEM_PAD && dim.sym_type == 2)));
        const bool rect = T == EDT_DIM_ELEM_RECT;
        GEN_RAISE(s.show("dst_ftype", !rect));
        GEN_RAISE(s.show("dst_recttype_form", rect));
        GEN_RAISE(s.show("abcd_form", rect));
        GEN_RAISE(s.show("c_text", rect));
        GEN_RAISE(s.show("d_text", rect));
        // The rectangle lines above gave a slot no A-D part. Here a slot's own type form and A/B
        // are made sensitive, with C/D only for slottype 4, the fifth slot picture.
        if (T == EDT_DIM_ELEM_SLOT) {
            GEN_RAISE(s.show("dst_ftype", false));
            GEN_RAISE(s.show("dst_slottype_form", true));
            GEN_RAISE(s.show("abcd_form", true));
            GEN_RAISE(s.show("c_text", dim.slottype == 4));
            GEN_RAISE(s.show("d_text", dim.slottype == 4));
        } else {
            GEN_RAISE(s.show("dst_slottype_form", false));
        }
    } else {
        /* 8: an existing destination */
        GEN_RAISE(s.show("old_dst_form", true));
        GEN_RAISE(s.show("new_dst_form", false));
        // The existing-destination fields are editable only while adding, so change and delete
        // show the chosen dimension's destination read-only. The new-destination mode is switched
        // along with them.
        GEN_RAISE(s.enable("dst_text", add));
        GEN_RAISE(s.enable("dst_mode_old", add));
        GEN_RAISE(s.enable("dst_mode_new", add));
        /* enabling the element leaves the ends greyed above as they were */
        if (add)
            GEN_RAISE(s.options("dst_mode_old", ends, 3));
        // The inner/outer arc choice needs an existing circle destination taken by an end rather
        // than whole, and is never offered when changing.
        GEN_RAISE(s.show("inner_arc", !change && T == EDT_DIM_ELEM_CIRCLE && dim.dst_ind != -1 && dim.dst_mode != 0));
    }
    /* 9 */
    GEN_RAISE(s.show("srcs_ab_form", two_value));
    GEN_RAISE(s.show("creat", add));
    /* 10: the distance part */
    const bool dist_on = (add || change) && !(is_new && t36) && !(is_new && t045 && two) && !two_value;
    if (dist_on) {
        GEN_RAISE(s.show("abcd_form", false));
        GEN_RAISE(s.show("srcs_ab_form", false));
        GEN_RAISE(s.show("dist_sel", true));
        GEN_RAISE(s.show("dist_form", true));
        GEN_RAISE(s.show("dxdy_form", dim.dist_type == 0));
        GEN_RAISE(s.show("len_form", dim.dist_type == 1));
        GEN_RAISE(s.show("polar_form", dim.dist_type == 2));
        if (dim.dist_type == 0) {
            const bool new_line = is_new && t12;
            // A new horizontal line (linetype 0) has no dx, and a new vertical one (1) no dy.
            GEN_RAISE(s.show("dx_text", !(new_line && dim.linetype == 0)));
            GEN_RAISE(s.show("dy_text", !(new_line && dim.linetype == 1)));
        }
    } else {
        GEN_RAISE(s.show("dist_form", false));
        GEN_RAISE(s.show("dist_sel", false));
        // Leaves A-D as set above when adding to an existing destination or a new rectangle or
        // slot. D1/D2 stay as step 9 left them when two_value holds.
        if (!(add && (!is_new || t36)))
            GEN_RAISE(s.show("abcd_form", false));
        if (!two_value)
            GEN_RAISE(s.show("srcs_ab_form", false));
    }
    /* 11: the group part */
    const bool grp = (add || change) && !two;
    GEN_RAISE(s.show("grp_form", grp));
    if (grp) {
        GEN_RAISE(s.show("grp_set_ang", !(add && dim.linetype != 2) && (!is_new || t12)));
        GEN_RAISE(s.show("grp_set_dim", !(is_new && t36)));
    }
    // Every branch finishes by deciding the connection rows.
    return connection_part(s, dim);
}

} // namespace

const gui_page_e_struc *edt__dim_popup_elements(void)
{
    // Builds the tables on first use; the returned array ends with a zeroed element.
    build();
    return elems;
}

int edt__dim_page_edt(int pd, int *edt_num_p)
{
    GEN_ASSERT(L_PTR(edt_num_p), ARG);
    *edt_num_p = -1;
    // *edt_num_p is -1 before the read, so a failed read leaves it -1 as well as returning the
    // status.
    GEN_RAISE(gui__page_get_data(pd, edt_num_p));
    return E_OK;
}

/* edt__dim_open_popup
 *     Opens the Dimensions Popup of an editor: made once under the window's
 *     "mouse" element and set up for a fresh tool; then shown, refreshed
 *     (its texts only when just made) and the pick mode's prompt and pointer
 *     written. The editor's mouse state is left as it is. */
int edt__dim_open_popup(int edt_num)
{
    DIM_REC(edt, edt_num);
    // An editor without a window page gets no popup; this returns quietly.
    if (edt->page < 0)
        return E_OK;
    edt_dim_struc &dim = edt->g.dim;
    // page_num is -1 until the page is made. Only on that first opening is the page created and
    // the tool state given its defaults. Later openings keep whatever the user left.
    const bool made = dim.page_num == -1;
    if (made) {
        build();
        const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
        GEN_ASSERT(L_PTR(w) && L_PTR(w->create_popup), ARG);
        int pd = -1;
        GEN_RAISE(
            w->create_popup(edt_num, edt->page, "mouse", &page_desc, elems, "Dimensions Popup", 0, 200, 0, 0, &pd, 0));
        // No page from create_popup also returns quietly, leaving page_num -1 so a later call
        // tries again.
        if (pd < 0)
            return E_OK;
        dim.page_num = pd;
        GEN_RAISE(gui__page_set_units(pd, edt->units));
        GEN_RAISE(gui__page_set_options(pd, "p2p_auto_mode", nullptr, 0));
        GEN_RAISE(gui__page_set_options(pd, "p2p_con_mode", nullptr, 0));
        // All five filter pictures start selected.
        const int all_filter[5] = {0, 1, 2, 3, 4};
        GEN_RAISE(gui__page_set_options(pd, "filter", all_filter, 5));
        GEN_RAISE(choose(pd, "dimdisp_mode", dim.dimdisp_mode));
        GEN_RAISE(choose(pd, "symbol_filter", dim.symbol_filter));
        GEN_RAISE(choose(pd, "overlap_filter", dim.overlap_filter));
        // Index 4, the label "5", is set both in the state and on the page so the two agree.
        dim.precision = 4;
        GEN_RAISE(choose(pd, "precision", 4));
        // Every kind and end starts selectable; layout_do greys them later from the state.
        GEN_RAISE(enable_all_options(pd, "dst_opmode", 7));
        GEN_RAISE(enable_all_options(pd, "dst_mode_new", 3));
        GEN_RAISE(enable_all_options(pd, "dst_mode_old", 3));
        dim.src_mode = dim.src2_mode = dim.dst_mode = 0;
        dim.dst_ind = dim.src_ind = dim.src2_ind = -1;
        dim.grp_screen = -1;
        dim.clockwise = 1;
        dim.inner_arc = 1;
        // The "%.9s" bound caps the copy at nine characters within font_spec.
        std::snprintf(dim.grp_prm.font_spec, sizeof(dim.grp_prm.font_spec), "%.9s", ".tmr10");
        dim.pick_mode = EDT_DIM_PICK_POINT;
    }
    GEN_RAISE(gui__page_show(dim.page_num));
    // Texts are written only on the first opening; after that the existing page texts are kept.
    GEN_RAISE(edt__dim_popup_refresh(edt_num, made ? 1 : 0));
    GEN_RAISE(edt__dim_prompt(edt_num));
    GEN_RAISE(edt__dim_pointer_shape(edt_num));
    return E_OK;
}

/* edt__dim_popup_refresh
 *     The popup's elements from the tool state, then the layout rules. */
int edt__dim_popup_refresh(int edt_num, int with_texts)
{
    DIM_REC(edt, edt_num);
    // Does nothing until the popup has been made.
    if (edt->g.dim.page_num == -1)
        return E_OK;
    GEN_RAISE(edt__dim_popup_set(edt_num, with_texts));
    GEN_RAISE(edt__dim_popup_layout(edt_num));
    return E_OK;
}

/* edt__dim_popup_layout
 *     Shows, hides and greys the popup's parts for the operation, the
 *     number of sources and the destination of the tool state. */
int edt__dim_popup_layout(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    if (!L_PTR(edt))
        POPUP_FAIL("(L_PTR(edt))");
    if (edt->g.dim.page_num == -1)
        return E_OK;
    GEN_RAISE(layout_do(edt_num, edt->g.dim.page_num, edt->g.dim));
    return E_OK;
}

/* edt__dim_source_rule
 *     One source taken whole that is a line: the destination is taken whole
 *     too, and the popup shows it. */
int edt__dim_source_rule(int edt_num)
{
    DIM_REC(edt, edt_num);
    edt_dim_struc &dim = edt->g.dim;
    // These are the same conditions as step 4 of layout_do. Without one whole-mode source chosen,
    // the destination is left alone.
    if (dim.srcs != 0 || dim.src_mode != 0 || dim.src_ind < 0)
        return E_OK;
    int line = 0;
    GEN_RAISE(source_is_line(edt_num, dim.src_ind, &line));
    // Neither 0 (not a line) nor -1 (no work layer) changes anything.
    if (line != 1)
        return E_OK;
    dim.dst_mode = 0;
    // The popup is rewritten with texts so the destination mode shows "All".
    GEN_RAISE(edt__dim_popup_set(edt_num, 1));
    return E_OK;
}

/* edt__dim_execute
 *     The chosen operation issued as its command. A change or delete with no
 *     dimension chosen yet rings the bell and issues nothing: the point a
 *     dimension would be picked at is not known here (dx and dy are
 *     offsets). */
int edt__dim_execute(int edt_num, int keep_open)
{
    DIM_REC(edt, edt_num);
    edt_dim_struc &dim = edt->g.dim;
    // oper_cb clears dim_index for change and delete, so Ok or Apply only beeps until a dimension
    // has been picked.
    if (dim.pick_mode == EDT_DIM_PICK_DIM && dim.dim_index == -1) {
        GEN_RAISE(edt__gdi_beep(EDT_DIM_BELL));
        return E_OK;
    }
    int lyrid = NULL_DID, relid = NULL_DID;
    // The work relation is fetched for every operation, so its failure stops before any command is
    // issued. Only delete-all uses lyrid.
    GEN_RAISE(edt__dim_work_rel(edt_num, &lyrid, &relid));
    switch (dim.oper) {
    case EDT_DIM_OPER_CREPNT:
        GEN_RAISE(edt__dim_creext(edt_num));
        break;
    case EDT_DIM_OPER_ADD:
        GEN_RAISE(edt__dim_add(edt_num));
        break;
    case EDT_DIM_OPER_CHANGE:
        GEN_RAISE(edt__dim_change(edt_num));
        break;
    case EDT_DIM_OPER_DELETE:
        GEN_RAISE(edt__dim_delete(edt_num));
        break;
    case EDT_DIM_OPER_CONNECT:
        GEN_RAISE(edt__dim_p2p_execute(edt_num, dim.page_num));
        break;
    case EDT_DIM_OPER_DEL_ALL:
        GEN_RAISE(edt__lyr_del_dims(edt_num, lyrid));
        break;
    default:
        // An unknown operation returns ARG without clearing the preview or hiding the popup.
        POPUP_FAIL("(0)");
    }
    // Reached only after a successful command. The preview is erased in every case, but the popup
    // is hidden only for Ok.
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    if (!keep_open && dim.page_num != -1)
        GEN_RAISE(gui__page_hide(dim.page_num));
    return E_OK;
}

/* edt__dim_close_popup
 *     Erases the construction preview and hides the popup; the page and
 *     the tool state stay for the next opening. */
int edt__dim_close_popup(int edt_num)
{
    // page_num is kept, so the next edt__dim_open_popup shows the same page and skips the
    // first-time setup.
    DIM_REC(edt, edt_num);
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    if (edt->g.dim.page_num != -1)
        GEN_RAISE(gui__page_hide(edt->g.dim.page_num));
    return E_OK;
}
