/* csn_cfg.cpp
 *     The system's table of configuration parameters, its registration, the
 *     viewer's configuration file "jox_config" and the change routines that
 *     hand new values to the application's routine slots. */
#include "csn.h"

#include <charconv>
#include <strings.h>

namespace
{

/* Routine slots: units, layer-matrix refresh, accept messages, envelope
 * mode, and a fifth that nothing reads; each call appends five. */
csn_cfg_rtn rtn_slots[50];
// Counts the entries appended by csn__cfg_set_rtns. slot() reads only below this count, so zero
// means that every change routine finds an empty slot and calls nothing.
int num_rtn_slots = 0;

/* The toolkit's automatic-accept and automatic-focus settings, and the
 * toolkit's setters once start-up has registered them. */
int tk_auto_accept = 0;
// Both settings start at 0 until csn__cfg_auto_focus_cb or csn__cfg_auto_accept_cb runs.
// csn__cfg_set_toolkit_rtns hands a setter the value stored here at the time it is registered.
int tk_auto_focus = 0;
// Null until csn__cfg_set_toolkit_rtns runs. While null, the change routines only record the
// setting and call nothing.
csn_cfg_rtn tk_accept_setter = nullptr;
csn_cfg_rtn tk_focus_setter = nullptr;

/* The popup's refresh after a saved value, and its current edit value. */
csn_cfg_refresh_rtn popup_refresh = nullptr;
// Module storage that csn__cfg_edit_value hands out. It is cut to LEN_PATH characters by
// csn__cfg_set_edit_value and emptied by every csn__cfg_popup_register.
char cur_edit_value[LEN_PATH + 1] = "";

// Gives the routine at index i, or null once i reaches num_rtn_slots. The change routines below
// read only indices 0 to 3, so they always reach the routines of the first csn__cfg_set_rtns call.
// Later calls fill indices 5 and up, which these routines never read.
csn_cfg_rtn slot(int i)
{
    return i < num_rtn_slots ? rtn_slots[i] : nullptr;
}

// Turns a value that L_PTR rejects into the empty text. As a result a missing value fails every
// "yes" or "mm" test, and the layer name length falls back to 15.
const char *text_or_empty(const char *value)
{
    return L_PTR(value) ? value : "";
}

} // namespace

// Exact, case-sensitive match: only "yes" gives 1, so "YES" or "Yes" turn automatic focus off. The
// setting is recorded even when no setter is registered yet, and a later csn__cfg_set_toolkit_rtns
// passes it on.
int csn__cfg_auto_focus_cb(const char *name, const char *value)
{
    (void)name;
    tk_auto_focus = std::strcmp(text_or_empty(value), "yes") == 0;
    if (tk_focus_setter)
        tk_focus_setter(tk_auto_focus);
    return E_OK;
}

// Same rule as automatic focus: only the exact text "yes" gives 1. The result is stored first and
// then handed to the registered accept setter, if there is one.
int csn__cfg_auto_accept_cb(const char *name, const char *value)
{
    (void)name;
    tk_auto_accept = std::strcmp(text_or_empty(value), "yes") == 0;
    if (tk_accept_setter)
        tk_accept_setter(tk_auto_accept);
    return E_OK;
}

// Unlike the toolkit routines, the test is case-insensitive, so "YES" also calls the autologout
// check. "no" or an empty value does nothing and turns nothing off.
int csn__cfg_autologout_cb(const char *name, const char *value)
{
    (void)name;
    if (strcasecmp(text_or_empty(value), "yes") == 0)
        csn__login_check_autologout_config(0);
    return E_OK;
}

// Case-insensitive: "mm" or "MM" calls slot 0 with 1. Any other value, the default "inch"
// included, calls nothing, so switching back from millimetres is not passed on here.
int csn__cfg_units_cb(const char *name, const char *value)
{
    (void)name;
    if (strcasecmp(text_or_empty(value), "mm") == 0 && slot(0))
        slot(0)(1);
    return E_OK;
}

// Parses the layer name length for the layer-matrix slot (slot 1). For example, " +30" gives 30,
// "30abc" gives 30 (trailing text is ignored), "80" is clamped to 50, and "abc", "" or an
// overflowing "99999999999" all fall back to 15.
int csn__cfg_matrix_name_len_cb(const char *name, const char *value)
{
    (void)name;
    const char *p = text_or_empty(value);
    // Skips leading spaces and tabs because std::from_chars accepts neither. It also rejects a
    // leading '+', which the next step drops.
    while (*p == ' ' || *p == '\t')
        p++;
    int len = 15;
    if (*p == '+')
        p++;
    // A parse error or an out-of-range number resets len to 15 explicitly, so the result never
    // depends on what from_chars leaves in len on failure.
    if (std::from_chars(p, p + std::strlen(p), len).ec != std::errc())
        len = 15;
    if (len > 50)
        len = 50;
    // Slot 1 also receives 0 from csn__cfg_lyr_comment_cb. The same routine therefore gets both a
    // length here and 0 when the comment display parameter changes.
    if (slot(1))
        slot(1)(len);
    return E_OK;
}

// Only the exact text "yes" calls slot 2 with 1. "no" calls nothing, so turning messages off is
// not passed on here.
int csn__cfg_accept_messages_cb(const char *name, const char *value)
{
    (void)name;
    if (std::strcmp(text_or_empty(value), "yes") == 0 && slot(2))
        slot(2)(1);
    return E_OK;
}

// The value is ignored: any change of the envelope mode calls slot 3 with 0, and the routine in
// that slot has to read the new mode itself.
int csn__cfg_envelope_mode_cb(const char *name, const char *value)
{
    (void)name;
    (void)value;
    if (slot(3))
        slot(3)(0);
    return E_OK;
}

// Ignores the value and calls the layer-matrix slot with 0 for any change of the comment display
// parameter, so both "yes" and "no" lead to the same call.
int csn__cfg_lyr_comment_cb(const char *name, const char *value)
{
    (void)name;
    (void)value;
    if (slot(1))
        slot(1)(0);
    return E_OK;
}

namespace
{

// The three file levels without GEN_CFG_LEVEL_JOX. Rows that should also be kept at the viewer
// level list GEN_CFG_LEVEL_JOX explicitly instead of using SHU.
#define SHU (GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER)
// Builds one gen_cfg_param_struc in field order: type, name, description, minimum, maximum, then a
// null pointer and 0, the text length limit, the check routine, a null pointer, the change routine
// (called with name and value), the levels, the default text, then four null pointers and 0. A
// change to the structure's field order has to be mirrored here.
#define ROW(type, name, desc, mn, mx, maxlen, check, change, levels, def)                                  \
    {(type), (name), (desc), (mn), (mx), nullptr, 0, (maxlen), (check), nullptr, (change), (levels), (def), \
     nullptr, nullptr, nullptr, nullptr, 0}

// The parameter table handed to gen__cfg_params_set. Its length is taken with sizeof in
// csn__cfg_init, so a new row needs no count changed elsewhere. For integer and real rows the
// minimum and maximum give the range: for example, edt_matrix_layer_name_length allows 15 to 50
// with default "15", which matches the clamp in csn__cfg_matrix_name_len_cb. Most text rows allow
// 512 characters with an empty default.
const gen_cfg_param_struc csn_cfgprm[] = {
    ROW(GEN_CFG_TEXT, "scr_history", "scr_history", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "organization", "organization", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "csn_editor_text", "Default Text Editor", 0, 0, 512, nullptr, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER, "C:/WINNT/system32/write.exe"),
    ROW(GEN_CFG_TEXT, "csn_editor_icon", "Default Icon Editor", 0, 0, 512, nullptr, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER, "C:/WINNT/system32/mspaint.exe"),
    ROW(GEN_CFG_TEXT, "csn_form_text_cut", "csn_form_text_cut", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "csn_form_text_chop", "csn_form_text_chop", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "csn_pdf_viewing_prog", "csn_pdf_viewing_prog", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "wox_def_units", "Default units (Inch, MM)", 0, 0, 10, nullptr, csn__cfg_units_cb, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX, "inch"),
    ROW(GEN_CFG_TEXT, "wox_inp_exclude", "wox_inp_exclude", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "wox_confirm_undo", "wox_confirm_undo", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_BOOL, "wox_user_dir_mask", "Set Directory mask according to user umask", 0, 0, 0, nullptr, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER, "no"),
    ROW(GEN_CFG_BOOL, "auto_logout_enable", "Enable auto logout of the application", 0, 0, 0, nullptr, csn__cfg_autologout_cb, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER, "no"),
    ROW(GEN_CFG_TEXT, "wox_out_default_format", "wox_out_default_format", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_BOOL, "accept_messages", "Accept incoming messages", 0, 0, 0, nullptr, csn__cfg_accept_messages_cb, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER, "yes"),
    ROW(GEN_CFG_TEXT, "toolkit_refresh_cycle", "toolkit_refresh_cycle", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "y2k_info_4", "y2k_info_4", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "y2k_last_saved", "y2k_last_saved", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "y2k_forms", "y2k_forms", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "gui_text_chop", "gui_text_chop", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_BOOL, "gui_auto_accept", "Accept text input when focus is lost", 0, 0, 0, nullptr, csn__cfg_auto_accept_cb, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX, "yes"),
    ROW(GEN_CFG_BOOL, "gui_auto_focus", "Set focus when field is entered", 0, 0, 0, nullptr, csn__cfg_auto_focus_cb, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX, "no"),
    ROW(GEN_CFG_TEXT, "gui_color_no_mix", "gui_color_no_mix", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "gui_color_spare", "gui_color_spare", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "gui_print_color_images", "gui_print_color_images", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "gui_progress_remains", "gui_progress_remains", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_rdo_line_junction", "edt_rdo_line_junction", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_INT, "edt_matrix_layer_name_length", "Displayed layer name length on matrix", 15, 50, 0, nullptr, csn__cfg_matrix_name_len_cb, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX, "15"),
    ROW(GEN_CFG_TEXT, "edt_hs_script", "edt_hs_script", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_fill_min_brush", "edt_fill_min_brush", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_max_undo", "edt_max_undo", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_resize_oct_corners", "edt_resize_oct_corners", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_resize_rect_rc", "edt_resize_rect_rc", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_rv_zoom_mode", "edt_rv_zoom_mode", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_rv_sev_mode", "edt_rv_sev_mode", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_online_error_behaviour", "edt_online_error_behaviour", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_online_state_reset", "edt_online_state_reset", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_chklist_on_error", "edt_chklist_on_error", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_sr_fill_feat", "edt_sr_fill_feat", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_sr_panel_util_by_active", "edt_sr_panel_util_by_active", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_REAL, "edt_rout_display_width", "Width (Inches) to display rout lines/arcs. 0 - display in tool width", 0.0, 1.0, 0, nullptr, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX, "0.01"),
    ROW(GEN_CFG_TEXT, "edt_affect_confirm", "edt_affect_confirm", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_INT, "edt_home_limits", "Zoom limits: 1-Layer extents 2-Profile limits 3-Toggle", 1, 3, 0, nullptr, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX, "1"),
    ROW(GEN_CFG_TEXT, "edt_drill_marker_size", "edt_drill_marker_size", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_flash_edit_dist", "edt_flash_edit_dist", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_cont_accuracy", "edt_cont_accuracy", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_cont_brk2islands", "edt_cont_brk2islands", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_cont_preserve_nets", "edt_cont_preserve_nets", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_ultra_hi_prec", "edt_ultra_hi_prec", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_net_measure_max_dist", "edt_net_measure_max_dist", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_auto_open_one_step_job", "edt_auto_open_one_step_job", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_draw_to_layer_outline_width", "edt_draw_to_layer_outline_width", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_draw_to_layer_text_width", "edt_draw_to_layer_text_width", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_compare_lyrs_grid_size", "edt_compare_lyrs_grid_size", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_comp_default_outline", "edt_comp_default_outline", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_INT, "edt_t_envelope_mode", "T-envelope by: 1-Toeprint pad 2-Exposed toeprint", 1, 2, 0, nullptr, csn__cfg_envelope_mode_cb, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER, "1"),
    ROW(GEN_CFG_TEXT, "edt_highest_accuracy_envelope", "edt_highest_accuracy_envelope", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_comp_disp_options", "Default component display options", 0, 0, 32, nullptr, nullptr, SHU, "Component;36;No;Yes;Yes"),
    ROW(GEN_CFG_TEXT, "edt_disp_fs_smt_direction", "edt_disp_fs_smt_direction", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_fast_cont_min_accuracy", "edt_fast_cont_min_accuracy", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_rn_ignore_no_pop", "edt_rn_ignore_no_pop", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_rn_ignore_comp_ignore", "edt_rn_ignore_comp_ignore", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_rn_mount_type", "edt_rn_mount_type", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_rn_auto_accept_known", "edt_rn_auto_accept_known", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_rn_auto_accept_safe", "edt_rn_auto_accept_safe", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_rn_calc_polarity_marker", "edt_rn_calc_polarity_marker", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_sym_hi_prec", "edt_sym_hi_prec", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_def_paper_size", "edt_def_paper_size", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_disp_attr_by_prompt", "edt_disp_attr_by_prompt", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_show_obsolete_attrs", "edt_show_obsolete_attrs", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_fill_min_brush", "out_fill_min_brush", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_zero_line_to_pad", "out_zero_line_to_pad", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_img_text_control", "out_img_text_control", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_INT, "out_break_arc_k", "Arcs break constant (num chords=out_break_arc_k*sqrt(radius)", 50, 500, 0, nullptr, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER, "200"),
    ROW(GEN_CFG_TEXT, "out_gbr_break_r_m_special", "out_gbr_break_r_m_special", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_gbr_modal", "out_gbr_modal", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_adjacency_val", "out_adjacency_val", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_high_res_val", "out_high_res_val", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_prb_nopt_via", "out_prb_nopt_via", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_atp_apr_res", "out_atp_apr_res", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_atp_apr_max_size", "out_atp_apr_max_size", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_atp_full_path", "out_atp_full_path", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_hpgl_eof", "out_hpgl_eof", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_hpgl_add_frame", "out_hpgl_add_frame", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_hpgl_color_to_skip", "iol_hpgl_color_to_skip", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_356_tooling_mode", "out_356_tooling_mode", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_bsl_mid", "out_bsl_mid", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_ds_use_recf", "out_ds_use_recf", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_ds_drawarea_x", "out_ds_drawarea_x", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_ds_drawarea_y", "out_ds_drawarea_y", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_ds_neg_margin", "out_ds_neg_margin", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_274x_apr_max_size", "out_274x_apr_max_size", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_274x_special_max_elements", "out_274x_special_max_elements", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_274x_poly_max_edges", "out_274x_poly_max_edges", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_gbr_override_standard_precision", "out_gbr_override_standard_precision", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "out_3070_actual_tooling", "out_3070_actual_tooling", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "net_opt_restrictions", "net_opt_restrictions", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "net_add_touched_smds", "net_add_touched_smds", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "net_default_netpoints_radius", "net_default_netpoints_radius", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "netlist_force_shapelist_creation", "netlist_force_shapelist_creation", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "netlist_sort_by_num_points", "netlist_sort_by_num_points", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "extended_netlist_compare", "extended_netlist_compare", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_BOOL, "iol_compress_hxt_files", "Compress HXT++ files (When creating or saving a Job).", 0, 0, 0, nullptr, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER, "yes"),
    ROW(GEN_CFG_TEXT, "iol_compress_meas", "iol_compress_meas", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_save_undo_reset", "iol_save_undo_reset", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "info_comp_serial_offset", "info_comp_serial_offset", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_min_f_comp", "iol_min_f_comp", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_create_checksum", "iol_create_checksum", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_gbr_limit_dcode", "iol_gbr_limit_dcode", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_gbr_eof_err", "iol_gbr_eof_err", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_gbr_brk_diag_sqrs", "iol_gbr_brk_diag_sqrs", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_gbr_diag_type", "iol_gbr_diag_type", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_gbr_japan_gerber", "iol_gbr_japan_gerber", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_gbr_def_pentax", "iol_gbr_def_pentax", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_gbr_polygon_break", "iol_gbr_polygon_break", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_274X_first_eob", "iol_274X_first_eob", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_274x_limit_dcode", "iol_274x_limit_dcode", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_274x_ill_polygon", "iol_274x_ill_polygon", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_274x_inv_feature_stop", "iol_274x_inv_feature_stop", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_274x_full_circle_edge", "iol_274x_full_circle_edge", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_274x_polygon_rotation", "iol_274x_polygon_rotation", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_gbr_arc_as_full_circle", "iol_gbr_arc_as_full_circle", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_gbr_uncentered_arc_fix", "iol_gbr_uncentered_arc_fix", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_mentor_nf_comp", "iol_mentor_nf_comp", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_img_r199_r200", "iol_img_r199_r200", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_img_pnl_no_off", "iol_img_pnl_no_off", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_img_use_plotprms", "iol_img_use_plotprms", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_img_use_tp_aper", "iol_img_use_tp_aper", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_img_shift_comp", "iol_img_shift_comp", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_inp_gbr_units", "iol_inp_gbr_units", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_inp_drl_units", "iol_inp_drl_units", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_inp_skip_auto_reg", "iol_inp_skip_auto_reg", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_exc_g00_canc_comp", "iol_exc_g00_canc_comp", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_exc_use_header", "iol_exc_use_header", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_drl_def_drill", "iol_drl_def_drill", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_read_rout_chain", "iol_read_rout_chain", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_ps_no_margin", "iol_ps_no_margin", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_hpgl_close_edge", "iol_hpgl_close_edge", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_dxf_round_cap", "iol_dxf_round_cap", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_dxf_single_layer", "iol_dxf_single_layer", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_dxf_separate_frozen_layers", "iol_dxf_separate_frozen_layers", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_dxf_circle_to_pad", "iol_dxf_circle_to_pad", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_dxf_default_width", "iol_dxf_default_width", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_lld_non_copper_drl", "iol_lld_non_copper_drl", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_autoplot_ill_polygon", "iol_autoplot_ill_polygon", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_BOOL, "iol_keep_polygon_direction", "Keep polygon orientation as set in HXT++", 0, 0, 0, nullptr, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX, "yes"),
    ROW(GEN_CFG_TEXT, "iol_output_neutralized_packages", "iol_output_neutralized_packages", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_output_original_cad_names", "iol_output_original_cad_names", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_dpf_patt_border", "iol_dpf_patt_border", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_ipc356_create_emb_comps", "iol_ipc356_create_emb_comps", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_gencad_ign_comp_pad", "iol_gencad_ign_comp_pad", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "vizur_out_path", "vizur_out_path", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "vizur_out_msdos", "vizur_out_msdos", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "vodovo_out_path", "vodovo_out_path", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "vodovo_def_aoiset", "vodovo_def_aoiset", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "vodovo_old_version", "vodovo_old_version", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "wtp_editor", "wtp_editor", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "fw_date_fmt", "fw_date_fmt", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_BOOL, "fw_dblist_filter", "Display only jobs from current dblist databases", 0, 0, 0, nullptr, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER, "no"),
    ROW(GEN_CFG_TEXT, "fw_refresh_interval", "fw_refresh_interval", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_BOOL, "fw_relative_job_path", "Add 'corsane' to the standard job path", 0, 0, 0, nullptr, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER, "no"),
    ROW(GEN_CFG_TEXT, "fw_list_sort_mode", "Job list sort mode (none, asc, num, db, acc)", 0, 0, 20, nullptr, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER, "num"),
    ROW(GEN_CFG_TEXT, "single_copper_board_default_side", "single_copper_board_default_side", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_default_source", "eda_default_source", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "assembly_default_source", "assembly_default_source", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_thermal_model", "eda_thermal_model", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_show_popups", "eda_show_popups", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_sync_units", "eda_sync_units", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_sync_suffix", "eda_sync_suffix", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_sync_mode", "eda_sync_mode", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_sync_systems", "eda_sync_systems", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_vrml_viewer", "eda_vrml_viewer", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "default_process", "default_process", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "default_fab_drc", "default_fab_drc", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "default_hdi_drc", "default_hdi_drc", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "default_ref_lyrtype", "Type of reference layer used in library merge: sig/sp/sm", 0, 0, 64, gen__cfg_check_lyrtype, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER, "sig"),
    ROW(GEN_CFG_TEXT, "eda_mentor_nf_path", "eda_mentor_nf_path", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_mentor_geoms_path", "eda_mentor_geoms_path", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_mentor_ignore_kavro_logic", "eda_mentor_ignore_kavro_logic", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_mentor_use_drill_size", "eda_mentor_use_drill_size", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadif_browser", "eda_cadif_browser", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadif_ignore_bad_layer_range", "eda_cadif_ignore_bad_layer_range", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadif_set_layer_names_same_as_britup_file_names", "eda_cadif_set_layer_names_same_as_britup_file_names", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadif_add_via_data_to_document_layer", "eda_cadif_add_via_data_to_document_layer", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadance_sync_units", "eda_cadance_sync_units", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_sync_nt", "eda_cadence_sync_nt", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_silk_fill", "eda_cadence_silk_fill", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_therm_err", "eda_cadence_therm_err", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_suppress", "eda_cadence_suppress", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_sequential_stackup_suppression", "eda_cadence_sequential_stackup_suppression", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_suppress_shape_fill_setting", "eda_cadence_suppress_shape_fill_setting", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_layer_polarity_source", "eda_cadence_layer_polarity_source", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_profile_sym_type", "eda_cadence_profile_sym_type", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_sqa_area_layer_name", "eda_cadence_sqa_area_layer_name", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_sort_pins_file", "eda_cadence_sort_pins_file", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_sort_pins_numeric", "eda_cadence_sort_pins_numeric", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_support_exceptional_pins", "eda_cadence_support_exceptional_pins", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_font_file_name", "eda_cadence_font_file_name", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_apd_top_name", "eda_cadence_apd_top_name", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_apd_bot_name", "eda_cadence_apd_bot_name", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_delete_sort_pins_file", "eda_cadence_delete_sort_pins_file", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_check_package_shape", "eda_cadence_check_package_shape", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_pos_anti_etch", "eda_cadence_pos_anti_etch", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_cadence_copper_layers_from_films", "eda_cadence_copper_layers_from_films", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_netlist_sync_units", "eda_netlist_sync_units", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_dummy_pad_name", "eda_dummy_pad_name", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_del_dup_holes", "eda_del_dup_holes", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_default_net_type", "Name of default net type used on translation from EDA systems", 0, 0, 64, gen__cfg_check_no_underscore, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER, "#DEFAULT#"),
    ROW(GEN_CFG_TEXT, "eda_pkg_centroid_type", "eda_pkg_centroid_type", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_bd_fonts_location", "eda_bd_fonts_location", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_bd_parts_file_extension", "eda_bd_parts_file_extension", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_bd_bad_package_process", "eda_bd_bad_package_process", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_bd_bad_feature_process", "eda_bd_bad_feature_process", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_bd_thermal_rotation", "eda_bd_thermal_rotation", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_bd_arc_break", "eda_bd_arc_break", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_bd_arc_sweep_for_break", "eda_bd_arc_sweep_for_break", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_mentor_rmv_fully_isolated", "eda_mentor_rmv_fully_isolated", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_mentor_translate_emb_components", "eda_mentor_translate_emb_components", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_mentor_add_zero_width_layers", "eda_mentor_add_zero_width_layers", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_layer_names_full_path", "eda_layer_names_full_path", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_layer_order_full_path", "eda_layer_order_full_path", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_powerpcb_pads_pour_reference", "eda_powerpcb_pads_pour_reference", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_powerpcb_sync_nt", "eda_powerpcb_sync_nt", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_autosort_min_pins", "eda_autosort_min_pins", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_allow_dup_comp_name", "eda_allow_dup_comp_name", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_ignore_inner_lyr", "eda_ignore_inner_lyr", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_ignore_misc_lyr", "eda_ignore_misc_lyr", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_ignore_ss_lyr", "eda_ignore_ss_lyr", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_ignore_sm_lyr", "eda_ignore_sm_lyr", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "eda_ignore_sp_lyr", "eda_ignore_sp_lyr", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "footprint_select_via_pads", "footprint_select_via_pads", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "footprint_identify_rotations", "footprint_identify_rotations", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "footprint_size_tol", "footprint_size_tol", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "footprint_loc_tol", "footprint_loc_tol", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "footprint_ss_force_match", "footprint_ss_force_match", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "footprint_ss_tol", "footprint_ss_tol", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "footprint_discrete_mode", "footprint_discrete_mode", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "footprint_accept_subsets", "footprint_accept_subsets", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "footprint_reject_special", "footprint_reject_special", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "stk_tol_calc_method", "stk_tol_calc_method", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "drc_route_keepin", "drc_route_keepin", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "drc_comp_keepin", "drc_comp_keepin", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "drc_tp_keepin", "drc_tp_keepin", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "drc_route_keepout", "drc_route_keepout", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "drc_via_keepout", "drc_via_keepout", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "drc_trace_keepout", "drc_trace_keepout", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "drc_plane_keepout", "drc_plane_keepout", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "drc_pad_keepout", "drc_pad_keepout", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "drc_comp_keepout", "drc_comp_keepout", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "drc_comp_height", "drc_comp_height", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "drc_tp_keepout", "drc_tp_keepout", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "use_placed_comp_only", "Default mode for 'Use Placed Comp Only' control option: auto/yes/no", 0, 0, 10, nullptr, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX, "auto"),
    ROW(GEN_CFG_TEXT, "sip_repair_input", "sip_repair_input", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "sip_enable_input", "sip_enable_input", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "kavro_browser_command", "kavro_browser_command", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "chk_read_local_erf", "chk_read_local_erf", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "round_fill_aperture_in_metric", "round_fill_aperture_in_metric", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "separating_character", "separating_character", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "edt_chklist_release_memory", "edt_chklist_release_memory", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "chk_ignore_blue_sev", "chk_ignore_blue_sev", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "chk_blue_sev_for_missing", "chk_blue_sev_for_missing", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "chk_limit_results", "chk_limit_results", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "iol_suppress_minor_ver_warning", "iol_suppress_minor_ver_warning", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "output_image_location", "output_image_location", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "output_image_layers", "output_image_layers", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "output_image_dimensions", "output_image_dimensions", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "shared_memory_file_location", "shared_memory_file_location", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "shared_memory_mapping_name", "shared_memory_mapping_name", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "complib_path", "complib_path", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "mpm_packages_library_dir", "mpm_packages_library_dir", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_BOOL, "attr_value_correct", "Correct invalid attribute value", 0, 0, 0, nullptr, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX, "no"),
    ROW(GEN_CFG_BOOL, "ent_name_correct", "Correct invalid entity names", 0, 0, 0, nullptr, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER, "no"),
    ROW(GEN_CFG_TEXT, "export_consider_origin", "export_consider_origin", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "export_partial_hxt_set", "export_partial_hxt_set", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_BOOL, "error_sound_enable", "Enable internal error sound", 0, 0, 0, nullptr, nullptr, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER, "yes"),
    ROW(GEN_CFG_TEXT, "drill_tool_manager_for_sr", "drill_tool_manager_for_sr", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "open_bom_manager_mode", "open_bom_manager_mode", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "export_rlq_pkg_mode", "export_rlq_pkg_mode", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "cfg_pelk_input_attr_units", "cfg_pelk_input_attr_units", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_TEXT, "corsanelib_save_version", "corsanelib_save_version", 0, 0, 512, nullptr, nullptr, SHU, ""),
    ROW(GEN_CFG_BOOL, "edt_display_lyr_comment_attr", "Display .comment attribute as layer name", 0, 0, 0, nullptr, csn__cfg_lyr_comment_cb, GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER, "no"),
    ROW(GEN_CFG_TEXT, "hdi_netlist_fchip_transformation", "hdi_netlist_fchip_transformation", 0, 0, 512, nullptr, nullptr, SHU, ""),
};

} // namespace

/* csn__cfg_init
 *     Registers the parameter table (with the viewer flag set, the rows that
 *     allow the viewer level only). */
int csn__cfg_init(void)
{
    // Registers every row of the table at once; a failing registration status is raised to the
    // caller.
    GEN_RAISE(gen__cfg_params_set(csn_cfgprm, (int)(sizeof(csn_cfgprm) / sizeof(csn_cfgprm[0]))));
    return E_OK;
}

/* csn__cfg_jox_init
 *     The viewer's configuration: "jox_config" in the user directory as the
 *     viewer level, then the popup's commands. */
int csn__cfg_jox_init(void)
{
    // The path buffer holds LEN_PATH + 1 bytes, and LEN_PATH is passed as the size, so the
    // terminator always has room.
    char path[LEN_PATH + 1];
    // Search type 1 is the one csn__cfg_init_files uses for the user "config" file, so
    // "jox_config" is looked up the same way as the user's file.
    GEN_RAISE(csn__fwutil_get_path(1, "jox_config", path, LEN_PATH));
    // The file has to be named before gen__cfg_load, which then reads the viewer level from it.
    GEN_RAISE(gen__cfg_user_file(path));
    GEN_RAISE(gen__cfg_load(GEN_CFG_LEVEL_JOX));
    // The commands are registered after the values are loaded. A failure at any earlier step
    // returns before the popup commands exist.
    GEN_RAISE(csn__cfg_popup_register());
    return E_OK;
}

// Lock routine for configuration files (kind 1, type 11), handed to gen__cfg_files. The unlock
// below has to use the same type 11 and mode so that it releases this lock.
int csn__cfg_lock_cb(const char *path, int mode)
{
    return csn__lock_lock(mode, 1, 11, path, 0);
}

int csn__cfg_unlock_cb(const char *path, int mode)
{
    return csn__lock_unlock(mode, 11, path, 0);
}

/* csn__cfg_init_files
 *     The configuration start-up without the viewer flag: the "config" files
 *     of the user, host and system levels, under the job-list locks. */
int csn__cfg_init_files(void)
{
    // One buffer per level, each LEN_PATH + 1 bytes with LEN_PATH passed as the size.
    char user[LEN_PATH + 1], host[LEN_PATH + 1], sys[LEN_PATH + 1];
    // Search types 1, 3 and 2 give the user, host and system paths. They are passed to
    // gen__cfg_files in the other order: system, host, user.
    GEN_RAISE(csn__fwutil_get_path(1, "config", user, LEN_PATH));
    GEN_RAISE(csn__fwutil_get_path(3, "config", host, LEN_PATH));
    GEN_RAISE(csn__fwutil_get_path(2, "config", sys, LEN_PATH));
    // Names the three files together with the lock and unlock routines above. This has to happen
    // before gen__cfg_load reads them.
    GEN_RAISE(gen__cfg_files(sys, host, user, csn__cfg_lock_cb, csn__cfg_unlock_cb));
    // Loads only the system, host and user levels; the viewer level is left to csn__cfg_jox_init.
    GEN_RAISE(gen__cfg_load(GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER));
    // Both start-up paths end here. csn__cfg_popup_register checks whether the commands exist, so
    // calling both paths does not register them twice.
    GEN_RAISE(csn__cfg_popup_register());
    return E_OK;
}

/* csn__cfg_set_rtns
 *     Appends five application routines to the slots the change routines
 *     call (units, layer-matrix refresh, accept messages, envelope mode). */
int csn__cfg_set_rtns(csn_cfg_rtn units, csn_cfg_rtn layer_matrix, csn_cfg_rtn accept, csn_cfg_rtn envelope,
                      csn_cfg_rtn fifth)
{
    // The array holds 50 entries, room for ten calls of five. An eleventh call fails the assertion
    // with status 351001 before anything is written.
    GEN_ASSERT(num_rtn_slots + 5 <= (int)(sizeof(rtn_slots) / sizeof(rtn_slots[0])), 351001);
    // Copied into an array so that the loop can append all five in order: index 0 units, 1 layer
    // matrix, 2 accept messages, 3 envelope, 4 the fifth.
    csn_cfg_rtn given[5] = {units, layer_matrix, accept, envelope, fifth};
    for (csn_cfg_rtn r : given)
        rtn_slots[num_rtn_slots++] = L_PTR(r) ? r : nullptr;
    return E_OK;
}

/* csn__cfg_toolkit_settings
 *     The toolkit's automatic-accept and automatic-focus settings as the
 *     change routines left them. */
void csn__cfg_toolkit_settings(int *auto_accept_p, int *auto_focus_p)
{
    // Either pointer may be omitted; only the ones L_PTR accepts are written.
    if (L_PTR(auto_accept_p))
        *auto_accept_p = tk_auto_accept;
    if (L_PTR(auto_focus_p))
        *auto_focus_p = tk_auto_focus;
}

/* csn__cfg_set_toolkit_rtns
 *     The toolkit's automatic-accept and automatic-focus setters: called at
 *     once with the settings recorded so far, then on every change. */
int csn__cfg_set_toolkit_rtns(csn_cfg_rtn accept, csn_cfg_rtn focus)
{
    // Stored before the immediate calls, so that a change routine run afterwards reaches the same
    // setters. Passing null for both stops further calls and calls nothing now.
    tk_accept_setter = accept;
    tk_focus_setter = focus;
    // Hands over the settings recorded so far, the start values of 0 included when no change
    // routine has run. A toolkit registered after the configuration was loaded still gets the
    // loaded values.
    if (accept)
        accept(tk_auto_accept);
    if (focus)
        focus(tk_auto_focus);
    return E_OK;
}

/* csn__cfg_reset_rtns: empties the routine slots and the registered
 * setters (tests). */
void csn__cfg_reset_rtns(void)
{
    // Only the count is reset: the old pointers stay in rtn_slots but slot() no longer returns
    // them. The recorded toolkit settings and the edit value are kept.
    num_rtn_slots = 0;
    tk_accept_setter = tk_focus_setter = nullptr;
    popup_refresh = nullptr;
}

/* ---- the commands "config_edit" and "get_config" ---- */

namespace
{

// The option order fixes the mode index that csn__cfg_level_of_mode receives: 0 user, 1 host, 2
// system.
const char *const cfg_modes[] = {"user", "host", "system"};

// The field names "name", "value" and "mode" have to match the argument names csn__cfg_edit_comm
// asks gen__line_get_args for. The default mode "user" gives index 0.
gen_line_field_struc f_config_edit[] = {
    {.type = GEN_LINE_TEXT, .name = "name", .def = "", .max_text_len = 64},
    {.type = GEN_LINE_TEXT, .name = "value", .def = "", .max_text_len = 1000},
    {.type = GEN_LINE_OPTION, .name = "mode", .def = "user", .opts = cfg_modes, .num_opts = 3}};
// The single field that csn__cfg_get_comm reads by the name "name".
gen_line_field_struc f_get_config[] = {{.type = GEN_LINE_TEXT, .name = "name", .def = "", .max_text_len = 64}};

// num_fields has to match the lengths of the field arrays above (3 and 1). Both commands are
// registered with view_ok set to 1.
gen_line_comm_struc cfg_comms[] = {
    {.name = "config_edit", .rtn = csn__cfg_edit_comm, .fields = f_config_edit, .num_fields = 3, .view_ok = 1},
    {.name = "get_config", .rtn = csn__cfg_get_comm, .fields = f_get_config, .num_fields = 1, .view_ok = 1}};

} // namespace

/* csn__cfg_popup_register: registers "config_edit" and "get_config" with no
 * group and empties the popup's edit value. */
int csn__cfg_popup_register(void)
{
    // Starts at -1, so a lookup that leaves it untouched still counts as not found.
    int cnum = -1;
    // Registers both commands only when "config_edit" cannot be found without a group. A second
    // call, for example from both start-up routines, leaves the existing registration in place.
    if (gen__line_find_do("config_edit", GEN_LINE_GROUP_NULL, 1, 0, &cnum) != E_OK || cnum < 0)
        GEN_RAISE(gen__line_register(cfg_comms, 2, GEN_LINE_GROUP_NULL));
    // Empties the edit value on every call, even when the commands were already registered.
    cur_edit_value[0] = '\0';
    return E_OK;
}

/* csn__cfg_level_of_mode
 *     The level a save goes to: the viewer level in view-only mode, else
 *     user, host or system by the mode option (0, 1, 2), the privilege check
 *     first for host and system. */
int csn__cfg_level_of_mode(int mode, int *level_p)
{
    // A mode outside 0 to 2, or a level pointer that L_PTR rejects, fails with 351001 before
    // anything is written.
    GEN_ASSERT(L_PTR(level_p) && mode >= 0 && mode <= 2, 351001);
    // The view-only test comes first. In the viewer the mode is ignored and no privilege is
    // checked, so choosing "host" or "system" there still saves at the viewer level.
    if (csn__ver_is_view_only(0)) {
        *level_p = GEN_CFG_LEVEL_JOX;
        return E_OK;
    }
    // Host (1) and system (2) need the privilege check at level 1. Its failing status is raised
    // and level_p is left unset; user (0) needs no check.
    if (mode > 0)
        GEN_RAISE(csn__priv_check(1));
    *level_p = mode == 0 ? GEN_CFG_LEVEL_USER : mode == 1 ? GEN_CFG_LEVEL_HOST : GEN_CFG_LEVEL_SYS;
    return E_OK;
}

/* csn__cfg_edit_comm
 *     "config_edit": saves the value at the mode's level (the viewer level
 *     in the viewer) and refreshes the popup. 351003 without a name. */
int csn__cfg_edit_comm(int cnum, int)
{
    // Both texts start as null, so that the frees below only touch what gen__line_get_args
    // actually handed out.
    char *name = nullptr, *value = nullptr;
    int mode = 0;
    // The names match the fields of f_config_edit. The mode comes back as the option's index, 0 to
    // 2.
    gen_line_arg_struc args[3];
    args[0].name = "name";
    args[0].val.p = &name;
    args[1].name = "value";
    args[1].val.p = &value;
    args[2].name = "mode";
    args[2].val.p = &mode;
    GEN_RAISE(gen__line_get_args(cnum, args, 3, 0));
    // The name is copied into a buffer of LEN_NAME + 1 bytes, so a longer name (the field allows
    // 64) is cut to LEN_NAME characters before it is saved.
    char nm[LEN_NAME + 1] = "";
    std::snprintf(nm, sizeof(nm), "%s", L_PTR(name) ? name : "");
    // The value is copied into a std::string so that the returned text can be freed at once.
    std::string val = L_PTR(value) ? value : "";
    // Both texts are freed before any check that returns early, so the 351003 path below does not
    // keep them.
    if (name)
        GEN_FREE(name);
    if (value)
        GEN_FREE(value);
    // An empty name, whether given or missing, returns 351003 before the level is chosen or
    // anything is saved.
    if (!nm[0])
        return 351003;
    int level = 0;
    // A privilege failure for host or system returns here, and nothing is saved.
    GEN_RAISE(csn__cfg_level_of_mode(mode, &level));
    GEN_RAISE(gen__cfg_save(nm, val.c_str(), level));
    // The popup is refreshed only after a successful save. If the refresh fails, its status is
    // returned even though the value is already saved.
    if (popup_refresh)
        GEN_RAISE(popup_refresh(nm));
    return E_OK;
}

/* csn__cfg_get_comm
 *     "get_config": answers the parameter's value as text, whatever its
 *     type. 351003 for a name that is not registered. */
int csn__cfg_get_comm(int cnum, int)
{
    // Starts as null, so the free below only runs for a name that gen__line_get_args handed out.
    char *name = nullptr;
    gen_line_arg_struc arg;
    arg.name = "name";
    arg.val.p = &name;
    GEN_RAISE(gen__line_get_args(cnum, &arg, 1, 0));
    // The name is copied to a std::string before the free, so the checks below do not read freed
    // memory.
    std::string nm = L_PTR(name) ? name : "";
    if (name)
        GEN_FREE(name);
    // An empty name, or one that gen__cfg_find does not know (a negative index), returns 351003
    // before any value is read.
    if (nm.empty() || gen__cfg_find(nm.c_str()) < 0)
        return 351003;
    std::string val;
    // The found flag is not checked: for a registered name, the text gen__cfg_get_text leaves in
    // val is answered as it is, empty included.
    bool found = false;
    GEN_RAISE(gen__cfg_get_text(nm.c_str(), &val, &found));
    // The answer goes back as the command's response text, with integer, real and boolean values
    // alike given as their text.
    GEN_RAISE(gen__line_response_set(val.c_str()));
    return E_OK;
}

int csn__cfg_set_popup_refresh(csn_cfg_refresh_rtn rtn)
{
    // Passing null stops the refresh after later saves; csn__cfg_reset_rtns also clears it.
    popup_refresh = rtn;
    return E_OK;
}

const char *csn__cfg_edit_value(void)
{
    // Module storage: the pointer stays valid, but its text changes with the next
    // csn__cfg_set_edit_value or csn__cfg_popup_register.
    return cur_edit_value;
}

void csn__cfg_set_edit_value(const char *value)
{
    // A value that L_PTR rejects stores the empty text. A longer value is cut to LEN_PATH
    // characters, and the result is always terminated.
    std::snprintf(cur_edit_value, sizeof(cur_edit_value), "%s", L_PTR(value) ? value : "");
}
