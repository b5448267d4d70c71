/* edt_stubs.h
 *     The full system's editing functions carried as stubs (edt_stubs.cpp).
 *     Included from edt.h. */
#ifndef JOX_EDT_STUBS_H
#define JOX_EDT_STUBS_H

#include "dml.h"

/* ---- edt_stubs: the full system's editing functions ---- */

int edt__hmap_weight_density_menu(int edt_num);
int edt__fdrc_init(int edt_num);
int edt__fedit_init(int edt_num);
int edt__int_init(int edt_num);
int edt__gpage_init_page_struc(int edt_num);
int edt__fdrc_free(int edt_num);
int edt__fedit_free(int edt_num);
int edt__int_free(int edt_num);
int edt__chk_release(int edt_num, int index);
int edt__cres_close(int edt_num, int index);
int edt__fill_edit_free(int edt_num);
int edt__compxtr_free(int edt_num);
int edt__viewer_free(int edt_num);
int edt__rot_refresh_show_pin1(int edt_num);
int edt__comp_reread_op(int page);
int edt__comp_clean_selected(int edt_num, int page);
int scr__main_set_mouse_inp_cb(void *rtn);
int scr__page_show_run(void);
int scr__page_set_path_name(const char *dir, const char *file, const char *params);
int scr__main_is_active(int *active_p);
int edt__drill_layer_changed(int edt_num, int lyrid);
int edt__drill_inform_act(int edt_num, int lyrid, int act);
int edt__drill_list_inform_act(int edt_num, int lyrid, int act);
int edt__rout_set(int edt_num, int lyrid, int flag);
int edt__compxtr_refresh_da(int edt_num);
int edt__compxtr_disp_pad_attr(int edt_num);
int edt__compxtr_show_sel_syms(int edt_num);
/* Before a layer-wide change; issuers of truncate_layer and truncate_dims;
 * the job list of a popup's button (no list opens). */
int edt__fdrc_reduce_online(int edt_num);
int edt__comm_truncate_layer_exec(int edt_num, const char *name);
int edt__comm_truncate_dims_exec(int edt_num, const char *name);
int edt__comm_delete_layer_exec(int edt_num, const char *name);
int edt__gpage_show_job_list_popup(int pd, const char *name, int edt_num, void *rtn);
/* The online rule check after an operation and the drill filter of the
 * surface resizes: they write no out-argument. */
int edt__fdrc_online(int edt_num, struct edt_ochk_struc *ochk, int lyrid, int a, int mode, int b, int c);
int edt__dfilter_chk_filter_active(int edt_num, int *active_p);
int edt__dfilter_get_undrilled_lyrs(int edt_num, int *lyrids, int *num_p);
int edt__dfilter_set_filter_status(int edt_num);
int edt__dfilter_page(int edt_num, int arg);
int edt__dfilter_do(mat_poly_struc *poly, void *data, unsigned char *passed, void *arg, int *enlarge_by);

#endif
