/* dml_stubs_sys.cpp
 *     Functions of the full system's data model that this system does not carry
 *     and nothing here calls: each reports that it was reached (the silent
 *     ones not even that) and answers with success. */
#include "dml.h"
#include "dml_stp_fill.h"

// The stubs that take void accept no arguments at all; each only reports its name and returns
// E_OK.
int dml__assembly_add_comp2bom(void)
{
    jox__stubs_print("dml__assembly_add_comp2bom");
    return E_OK;
}

int dml__assembly_bom2eda(void)
{
    jox__stubs_print("dml__assembly_bom2eda");
    return E_OK;
}

// Reports through jox__stubs_silent rather than jox__stubs_print.
int dml__assembly_highlight_rec(void)
{
    jox__stubs_silent("dml__assembly_highlight_rec");
    return E_OK;
}

// The setup is not read and ochk is not written, so no pads are recognised on the layer.
int dml__blaze_lyr(int lyrid, int mode, const dml_blaze_setup_struc *setup, void *ochk)
{
    (void)lyrid;
    (void)mode;
    (void)setup;
    (void)ochk;
    jox__stubs_print("dml__blaze_lyr");
    return E_OK;
}

// *count_p is not written, so a caller that starts it at 0 sees nothing selected.
int dml__blaze_select_drawn(int lyrid, dml_blaze_select_struc *params, int *count_p)
{
    (void)lyrid;
    (void)params;
    (void)count_p;
    jox__stubs_print("dml__blaze_select_drawn");
    return E_OK;
}

// *setup is not filled for any type; the caller's record keeps its prior values.
int dml__blaze_setup_by_type(int type, dml_blaze_setup_struc *setup)
{
    (void)type;
    (void)setup;
    jox__stubs_print("dml__blaze_setup_by_type");
    return E_OK;
}

int dml__bom_copy(void)
{
    jox__stubs_print("dml__bom_copy");
    return E_OK;
}

int dml__bom_find_cp(void)
{
    jox__stubs_print("dml__bom_find_cp");
    return E_OK;
}

int dml__cam_copy(void)
{
    jox__stubs_print("dml__cam_copy");
    return E_OK;
}

int dml__cam_free(void)
{
    jox__stubs_print("dml__cam_free");
    return E_OK;
}

int dml__cam_hdr_free(void)
{
    jox__stubs_print("dml__cam_hdr_free");
    return E_OK;
}

int dml__cam_hdr_get(void)
{
    jox__stubs_print("dml__cam_hdr_get");
    return E_OK;
}

int dml__cam_hdr_set(void)
{
    jox__stubs_print("dml__cam_hdr_set");
    return E_OK;
}

int dml__cam_init(void)
{
    jox__stubs_print("dml__cam_init");
    return E_OK;
}

int dml__cam_poly_create(void)
{
    jox__stubs_print("dml__cam_poly_create");
    return E_OK;
}

int dml__cam_val(void)
{
    jox__stubs_print("dml__cam_val");
    return E_OK;
}

int dml__fcg_gage_net_to_net(void)
{
    jox__stubs_print("dml__fcg_gage_net_to_net");
    return E_OK;
}

// *net_p is not written, so the net found at the point is whatever the caller set before the call.
int dml__fcg_get_fcnet_by_point(int lyrid, int x, int y, int tol, int *net_p)
{
    (void)lyrid;
    (void)x;
    (void)y;
    (void)tol;
    (void)net_p;
    jox__stubs_print("dml__fcg_get_fcnet_by_point");
    return E_OK;
}

int dml__fcg_get_shape_by_fc_dup(void)
{
    jox__stubs_print("dml__fcg_get_shape_by_fc_dup");
    return E_OK;
}

/* dml__fdrc_get_drc_net_stat: both net states are 2 (not checked). */
int dml__fdrc_get_drc_net_stat(int lyrid, int *stat1_p, int *stat2_p)
{
    (void)lyrid;
    // Each state is written only when its pointer passes L_PTR; a null one is skipped and the call
    // still succeeds.
    jox__stubs_silent("dml__fdrc_get_drc_net_stat");
    if (L_PTR(stat1_p))
        *stat1_p = 2;
    if (L_PTR(stat2_p))
        *stat2_p = 2;
    return E_OK;
}

int dml__ftp_get_layer_order(void)
{
    jox__stubs_print("dml__ftp_get_layer_order");
    return E_OK;
}

int dml__ftp_get_lyr_type(void)
{
    jox__stubs_print("dml__ftp_get_lyr_type");
    return E_OK;
}

int dml__fundo_restore(void)
{
    jox__stubs_print("dml__fundo_restore");
    return E_OK;
}

int dml__fundo_save(void)
{
    jox__stubs_print("dml__fundo_save");
    return E_OK;
}

int dml__fundo_term(void)
{
    jox__stubs_print("dml__fundo_term");
    return E_OK;
}

/* dml__hdinets_get_list: an empty list. */
int dml__hdinets_get_list(int stpid, void **list_p, int *num_p)
{
    (void)stpid, (void)list_p;
    // Only the count is written; *list_p keeps the caller's pointer beside a count of 0.
    jox__stubs_silent("dml__hdinets_get_list");
    if (L_PTR(num_p))
        *num_p = 0;
    return E_OK;
}

int dml__lpd_copy(void)
{
    jox__stubs_print("dml__lpd_copy");
    return E_OK;
}

int dml__lpol_sort(int lyrid, int max_levels, int max_feats, int min_levels, int opt1, int opt2, int opt3, int opt4,
                   int *tmp_lyrid_p, void **buffer_p)
{
    (void)lyrid, (void)max_levels, (void)max_feats, (void)min_levels, (void)opt1, (void)opt2, (void)opt3, (void)opt4;
    (void)tmp_lyrid_p, (void)buffer_p;
    // Neither *tmp_lyrid_p nor *buffer_p is written, so no sorted layer or buffer is handed back.
    jox__stubs_print("dml__lpol_sort");
    return E_OK;
}

int dml__ncd_copy(void)
{
    jox__stubs_print("dml__ncd_copy");
    return E_OK;
}

int dml__ncd_free(void)
{
    jox__stubs_print("dml__ncd_free");
    return E_OK;
}

int dml__ncd_init(void)
{
    jox__stubs_print("dml__ncd_init");
    return E_OK;
}

int dml__ncd_val(void)
{
    jox__stubs_print("dml__ncd_val");
    return E_OK;
}

int dml__ncr_copy(void)
{
    jox__stubs_print("dml__ncr_copy");
    return E_OK;
}

int dml__net_exists(int lyrid, int *netid_p)
{
    (void)lyrid;
    (void)netid_p;
    // *netid_p is not written, so whether a netlist is seen rests on the caller's initial value.
    jox__stubs_print("dml__net_exists");
    return E_OK;
}

int dml__raster_cmp(int lyrid1, int lyrid2, int tol, int grid, int map_res, int map_lyrid, int *num_diff_p)
{
    (void)lyrid1, (void)lyrid2, (void)tol, (void)grid, (void)map_res, (void)map_lyrid, (void)num_diff_p;
    // *num_diff_p is not written, so the difference count is the caller's initial value.
    jox__stubs_print("dml__raster_cmp");
    return E_OK;
}

int dml__rep_copy(void)
{
    jox__stubs_print("dml__rep_copy");
    return E_OK;
}

int dml__rep_get_item_data(void)
{
    jox__stubs_print("dml__rep_get_item_data");
    return E_OK;
}

int dml__tpl_get_package_name_form(void)
{
    jox__stubs_print("dml__tpl_get_package_name_form");
    return E_OK;
}

int dml__trk_move_triplet_bundle(int stpid, int lyrid, int find_mode, int num_selected, int num_lyrs, int shift,
                                 int direction, int mode, int tol, int *num_changed_p, int *failed_p, int *f_ind_p,
                                 dml_f_online_struc *online)
{
    (void)stpid, (void)lyrid, (void)find_mode, (void)num_selected, (void)num_lyrs, (void)shift;
    (void)direction, (void)mode, (void)tol, (void)num_changed_p, (void)failed_p, (void)f_ind_p, (void)online;
    // None of *num_changed_p, *failed_p or *f_ind_p is written, and online is untouched.
    jox__stubs_print("dml__trk_move_triplet_bundle");
    return E_OK;
}

int dml__trk_recalc_limits(const dml_f_struc *line, mat_limits_struc *limits)
{
    (void)line, (void)limits;
    // *limits is not recalculated; it keeps what the caller passed in.
    jox__stubs_print("dml__trk_recalc_limits");
    return E_OK;
}

int dml__trk_space_tracks_evenly(void)
{
    jox__stubs_print("dml__trk_space_tracks_evenly");
    return E_OK;
}

int dml__cut_call(int src_lyrid, int find_mode, int rad_tol, int con_tol, int filter_overlaps, int use_order,
                  int delete_doubles, int ignore_width, int ignore_holes, int res_lyrid, int *count_p,
                  dml_f_online_struc *online)
{
    (void)src_lyrid, (void)find_mode, (void)rad_tol, (void)con_tol, (void)filter_overlaps, (void)use_order;
    (void)delete_doubles, (void)ignore_width, (void)ignore_holes, (void)res_lyrid, (void)count_p, (void)online;
    // Reports under the tag "dml__cut call"; *count_p is not written, so no result features are
    // counted.
    jox__stubs_print("dml__cut call");
    return E_OK;
}

int dml__whl_copy(void)
{
    jox__stubs_print("dml__whl_copy");
    return E_OK;
}
