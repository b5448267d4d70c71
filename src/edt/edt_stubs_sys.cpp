/* edt_stubs_sys.cpp
 *     Functions of the full system's editor that this system does not carry
 *     and nothing here calls: each reports that it was reached (the silent
 *     ones not even that) and answers with success. */
#include "edt.h"

// Takes no arguments and touches no state beyond the report, so it gives the same result however
// often it is called and in any order relative to the other stubs here; no stub in this file
// shares state with another.
int edt__comm_profile_affected_exec(void)
{
    // The text passed is exactly the function's own name, which is how a report tells which stub
    // was reached. Every stub here follows this except edt__fatr_update_page and edt__rout_update,
    // so renaming a stub means changing this string with it.
    jox__stubs_print("edt__comm_profile_affected_exec");
    // E_OK is the only status any stub in this file returns. A caller's error branch after one of
    // these calls is therefore never taken, and whatever the caller does on success goes ahead.
    return E_OK;
}

int edt__comm_profile_limits_exec(void)
{
    jox__stubs_print("edt__comm_profile_limits_exec");
    return E_OK;
}

int edt__comm_profile_rect_exec(void)
{
    jox__stubs_print("edt__comm_profile_rect_exec");
    return E_OK;
}

int edt__comm_profile_sel_exec(void)
{
    jox__stubs_print("edt__comm_profile_sel_exec");
    return E_OK;
}

int edt__comm_sel_polarity_exec(void)
{
    jox__stubs_print("edt__comm_sel_polarity_exec");
    return E_OK;
}

int edt__comm_sr_tab_add_exec(void)
{
    jox__stubs_print("edt__comm_sr_tab_add_exec");
    return E_OK;
}

int edt__comm_sr_tab_change_exec(void)
{
    jox__stubs_print("edt__comm_sr_tab_change_exec");
    return E_OK;
}

int edt__comp_open_edit_component(void)
{
    jox__stubs_print("edt__comp_open_edit_component");
    return E_OK;
}

// Nothing is allocated by edt__complib_init or released here, so this returns E_OK whether the
// init ran before it, ran twice or never ran at all.
int edt__complib_free(void)
{
    jox__stubs_print("edt__complib_free");
    return E_OK;
}

int edt__complib_init(void)
{
    jox__stubs_print("edt__complib_init");
    return E_OK;
}

int edt__compxtr_compxtr_apply_all(void)
{
    jox__stubs_print("edt__compxtr_compxtr_apply_all");
    return E_OK;
}

int edt__compxtr_compxtr_close(void)
{
    jox__stubs_print("edt__compxtr_compxtr_close");
    return E_OK;
}

int edt__compxtr_compxtr_des_close(void)
{
    jox__stubs_print("edt__compxtr_compxtr_des_close");
    return E_OK;
}

int edt__compxtr_compxtr_identify_lib(void)
{
    jox__stubs_print("edt__compxtr_compxtr_identify_lib");
    return E_OK;
}

int edt__compxtr_compxtr_open(void)
{
    jox__stubs_print("edt__compxtr_compxtr_open");
    return E_OK;
}

int edt__compxtr_footspo_apply_all(void)
{
    jox__stubs_print("edt__compxtr_footspo_apply_all");
    return E_OK;
}

int edt__compxtr_footspo_close(void)
{
    jox__stubs_print("edt__compxtr_footspo_close");
    return E_OK;
}

int edt__compxtr_footspo_des_close(void)
{
    jox__stubs_print("edt__compxtr_footspo_des_close");
    return E_OK;
}

int edt__compxtr_footspo_identify_lib(void)
{
    jox__stubs_print("edt__compxtr_footspo_identify_lib");
    return E_OK;
}

int edt__compxtr_footspo_open(void)
{
    jox__stubs_print("edt__compxtr_footspo_open");
    return E_OK;
}

int edt__compxtr_get_select_via_pads(void)
{
    jox__stubs_print("edt__compxtr_get_select_via_pads");
    return E_OK;
}

int edt__compxtr_init(void)
{
    jox__stubs_print("edt__compxtr_init");
    return E_OK;
}

int edt__compxtr_show_sel_sig_pin1(void)
{
    jox__stubs_print("edt__compxtr_show_sel_sig_pin1");
    return E_OK;
}

int edt__compxtr_show_sel_ss_pin1(void)
{
    jox__stubs_print("edt__compxtr_show_sel_ss_pin1");
    return E_OK;
}

int edt__compxtr_units_update(void)
{
    jox__stubs_print("edt__compxtr_units_update");
    return E_OK;
}

int edt__compxtr_unsensitive_assign_buttons(void)
{
    jox__stubs_print("edt__compxtr_unsensitive_assign_buttons");
    return E_OK;
}

int edt__cont_init_data_struc(void)
{
    // This uses the silent reporter, as do edt__cpr_zoom_update, edt__cres_zoom_update,
    // edt__drill_update_disp_mode, edt__hmap_zoom_update, edt__panedt_sel_disp_da and
    // init_data_struc. Reaching any of these seven leaves no report, so only the other stubs show
    // up in the output.
    jox__stubs_silent("edt__cont_init_data_struc");
    return E_OK;
}

int edt__cpr_drls_add(void)
{
    jox__stubs_print("edt__cpr_drls_add");
    return E_OK;
}

int edt__cpr_drls_reset(void)
{
    jox__stubs_print("edt__cpr_drls_reset");
    return E_OK;
}

int edt__cpr_show(void)
{
    jox__stubs_print("edt__cpr_show");
    return E_OK;
}

int edt__cpr_term(void)
{
    jox__stubs_print("edt__cpr_term");
    return E_OK;
}

int edt__cpr_update(void)
{
    jox__stubs_print("edt__cpr_update");
    return E_OK;
}

int edt__cpr_zoom_update(void)
{
    jox__stubs_silent("edt__cpr_zoom_update");
    return E_OK;
}

int edt__cres_get_attr(void)
{
    jox__stubs_print("edt__cres_get_attr");
    return E_OK;
}

int edt__cres_hist_close(void)
{
    jox__stubs_print("edt__cres_hist_close");
    return E_OK;
}

int edt__cres_hist_show(void)
{
    jox__stubs_print("edt__cres_hist_show");
    return E_OK;
}

int edt__cres_meas_move(void)
{
    jox__stubs_print("edt__cres_meas_move");
    return E_OK;
}

int edt__cres_rep_exp(void)
{
    jox__stubs_print("edt__cres_rep_exp");
    return E_OK;
}

int edt__cres_sharelist_open(void)
{
    jox__stubs_print("edt__cres_sharelist_open");
    return E_OK;
}

int edt__cres_snapshot_comm(void)
{
    jox__stubs_print("edt__cres_snapshot_comm");
    return E_OK;
}

int edt__cres_units_update(void)
{
    jox__stubs_print("edt__cres_units_update");
    return E_OK;
}

int edt__cres_zoom_update(void)
{
    jox__stubs_silent("edt__cres_zoom_update");
    return E_OK;
}

// edt_stubs.h declares edt__dfilter_chk_filter_active(int, int *). Under C++ overloading, this
// parameterless definition is a separate function. A call that passes an editor number and a
// pointer binds to the declared one, not to this body, and this body writes nothing through any
// pointer.
int edt__dfilter_chk_filter_active(void)
{
    jox__stubs_print("edt__dfilter_chk_filter_active");
    return E_OK;
}

// The same overloading rule applies here. The header's edt__dfilter_do takes a polygon, data, a
// passed-flag array, an argument and an enlarge_by pointer. Calls with those arguments do not
// reach this parameterless version, and this version sets no *passed or *enlarge_by.
int edt__dfilter_do(void)
{
    jox__stubs_print("edt__dfilter_do");
    return E_OK;
}

int edt__dfilter_get_undrilled_lyrs(void)
{
    jox__stubs_print("edt__dfilter_get_undrilled_lyrs");
    return E_OK;
}

int edt__dfilter_init_data_struc(void)
{
    jox__stubs_print("edt__dfilter_init_data_struc");
    return E_OK;
}

// The header declares edt__dfilter_page(int, int), so this (void) definition is a different
// overload. Only a call with no arguments lands here.
int edt__dfilter_page(void)
{
    jox__stubs_print("edt__dfilter_page");
    return E_OK;
}

int edt__dfilter_set_filter_status(void)
{
    jox__stubs_print("edt__dfilter_set_filter_status");
    return E_OK;
}

int edt__drill_hole_sizes_page(void)
{
    jox__stubs_print("edt__drill_hole_sizes_page");
    return E_OK;
}

int edt__drill_list_hole_sizes_page(void)
{
    jox__stubs_print("edt__drill_list_hole_sizes_page");
    return E_OK;
}

int edt__drill_map_show(void)
{
    jox__stubs_print("edt__drill_map_show");
    return E_OK;
}

int edt__drill_term(void)
{
    jox__stubs_print("edt__drill_term");
    return E_OK;
}

int edt__drill_update(void)
{
    jox__stubs_print("edt__drill_update");
    return E_OK;
}

int edt__drill_update_disp_mode(void)
{
    jox__stubs_silent("edt__drill_update_disp_mode");
    return E_OK;
}

int edt__ecmp_fhist_update(void)
{
    jox__stubs_print("edt__ecmp_fhist_update");
    return E_OK;
}

int edt__fadd_update_page(void)
{
    jox__stubs_print("edt__fadd_update_page");
    return E_OK;
}

/* edt__fatr_update_page: named as the feature-add page's update. */
int edt__fatr_update_page(int edt_num)
{
    (void)edt_num;
    // The report names edt__fadd_update_page. From the output alone, a call here cannot be told
    // apart from a call to edt__fadd_update_page. Any edt_num gives E_OK.
    jox__stubs_print("edt__fadd_update_page");
    return E_OK;
}

int edt__fdrc_check_before_save(void)
{
    jox__stubs_print("edt__fdrc_check_before_save");
    return E_OK;
}

// edt__fdrc_online in the header takes an editor number, an ochk structure and five ints, so that
// signature is a distinct overload from this (void) one. A post-operation check called with its
// arguments reaches that declaration, not this body.
int edt__fdrc_online(void)
{
    jox__stubs_print("edt__fdrc_online");
    return E_OK;
}

int edt__fedit_best_do(void)
{
    jox__stubs_print("edt__fedit_best_do");
    return E_OK;
}

int edt__fedit_route_do(void)
{
    jox__stubs_print("edt__fedit_route_do");
    return E_OK;
}

int edt__fedit_units_update(void)
{
    jox__stubs_print("edt__fedit_units_update");
    return E_OK;
}

int edt__hmap_zoom_update(void)
{
    jox__stubs_silent("edt__hmap_zoom_update");
    return E_OK;
}

int edt__int_best_do(void)
{
    jox__stubs_print("edt__int_best_do");
    return E_OK;
}

int edt__int_coord_do(void)
{
    jox__stubs_print("edt__int_coord_do");
    return E_OK;
}

// The unnamed int parameter matches the header's edt__hmap_weight_density_menu(int edt_num), so
// this is the definition of that declaration. The editor number is ignored and every value gives
// the same E_OK.
int edt__hmap_weight_density_menu(int)
{
    jox__stubs_print("edt__hmap_weight_density_menu");
    return E_OK;
}

int edt__int_show_page(void)
{
    jox__stubs_print("edt__int_show_page");
    return E_OK;
}

int edt__mark_get_lw(void)
{
    jox__stubs_print("edt__mark_get_lw");
    return E_OK;
}

int edt__panedt_sel_clear(void)
{
    jox__stubs_print("edt__panedt_sel_clear");
    return E_OK;
}

int edt__panedt_sel_disp_da(void)
{
    // This stub is silent, so a display-area refresh that reaches it neither redraws anything nor
    // leaves a report.
    jox__stubs_silent("edt__panedt_sel_disp_da");
    return E_OK;
}

int edt__reng_bom_merge(void)
{
    jox__stubs_print("edt__reng_bom_merge");
    return E_OK;
}

int edt__reng_close(void)
{
    jox__stubs_print("edt__reng_close");
    return E_OK;
}

int edt__reng_construct_eda(void)
{
    jox__stubs_print("edt__reng_construct_eda");
    return E_OK;
}

int edt__reng_construct_step_eda(void)
{
    jox__stubs_print("edt__reng_construct_step_eda");
    return E_OK;
}

int edt__reng_library_merge(void)
{
    jox__stubs_print("edt__reng_library_merge");
    return E_OK;
}

int edt__reng_merge_rlq(void)
{
    jox__stubs_print("edt__reng_merge_rlq");
    return E_OK;
}

int edt__reng_show_page(void)
{
    jox__stubs_print("edt__reng_show_page");
    return E_OK;
}

int edt__repgen_show_page(void)
{
    jox__stubs_print("edt__repgen_show_page");
    return E_OK;
}

int edt__rot_refresh_lyrs_display(void)
{
    jox__stubs_print("edt__rot_refresh_lyrs_display");
    return E_OK;
}

int edt__tpl_import_rlq(void)
{
    jox__stubs_print("edt__tpl_import_rlq");
    return E_OK;
}

int edt__tpl_sel_import_rlq(void)
{
    jox__stubs_print("edt__tpl_sel_import_rlq");
    return E_OK;
}

int edt__tpl_show_sel_syms(void)
{
    jox__stubs_print("edt__tpl_show_sel_syms");
    return E_OK;
}

// This has no edt__ prefix, so it takes the bare global name init_data_struc. Any other (void)
// definition of that name elsewhere in the program would clash with it when linking.
int init_data_struc(void)
{
    jox__stubs_silent("init_data_struc");
    return E_OK;
}

/* edt__rout_update: the rout chains' window, reached through the rout menu. */
int edt__rout_update(int edt_num)
{
    (void)edt_num;
    // The report text is "edt__rout call", not the function's name. Searching the output for
    // edt__rout_update will not find it; search for that text instead. The edt_num argument is
    // ignored.
    jox__stubs_print("edt__rout call");
    return E_OK;
}
