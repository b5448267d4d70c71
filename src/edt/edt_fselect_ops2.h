/* edt_fselect_ops2.h (included from edt.h)
 *     More operations on the selected features of an editor, each a
 *     per-layer worker of the driver (edt_fselect.cpp) or a routine of its
 *     own: conversions of symbols, text, pads, surfaces and arcs
 *     (edt_fselect_conv.cpp); copy and move to another layer
 *     (edt_fselect_layer.cpp); repeats in place and to a panel
 *     (edt_fselect_sr.cpp); attribute changes and the Delete Attributes
 *     popup (edt_fselect_attr.cpp); a symbol, a step or the step profile
 *     from the selection with the datum states 103 and 105
 *     (edt_fselect_sym.cpp); the stretches of states 121 and 122
 *     (edt_fselect_stretch.cpp); and the editor's current attributes with
 *     the Attributes Popup (edt_fatr.cpp).
 * No command table of the viewer registers these commands ("sel_change_sym",
 * "sel_copy_other", "sel_create_sym", "sel_stretch", "cur_atr_set" ...).
 * Statuses: 133004 a bad symbol name; 133010 a bad step name; 133011,
 * 133012 no such symbol or step; 133014 a copy onto its own layer or with
 * one affected layer; 133016 no line or arc for a profile; 133021 a
 * selection on several layers; 133022 no work layer or a selection off it;
 * 133023 to 133027 the stretch's checks; 133028 no selection rectangle;
 * 133030, 133031 a slot's length or angle; 133032 a text without "r";
 * 133044 nothing selected for a panel; 133045 a text size not above 0;
 * 143001 a failed check of the Attributes Popup; 143002 a 101st current
 * attribute. */
#ifndef JOX_EDT_FSELECT_OPS2_H
#define JOX_EDT_FSELECT_OPS2_H

#include "dml.h"

#include <cstddef>
#include <cstdint>

#define EDT_FSELECT_STATUS_SYM_NAME 133004
#define EDT_FSELECT_STATUS_STP_NAME 133010
#define EDT_FSELECT_STATUS_NO_SYM 133011
#define EDT_FSELECT_STATUS_NO_STP 133012
#define EDT_FSELECT_STATUS_SAME_LYR 133014
#define EDT_FSELECT_STATUS_NO_CHAIN 133016
#define EDT_FSELECT_STATUS_SEL_LYRS 133021
#define EDT_FSELECT_STATUS_NOT_WORK 133022
#define EDT_FSELECT_STATUS_NOT_LINE 133023
#define EDT_FSELECT_STATUS_NOT_PARALLEL 133024
#define EDT_FSELECT_STATUS_NO_REF 133025
#define EDT_FSELECT_STATUS_ONE_LYR 133026
#define EDT_FSELECT_STATUS_SHORT 133027
#define EDT_FSELECT_STATUS_NO_BOX 133028
#define EDT_FSELECT_STATUS_SLOT_LEN 133030
#define EDT_FSELECT_STATUS_SLOT_ANGLE 133031
#define EDT_FSELECT_STATUS_NOT_R 133032
#define EDT_FSELECT_STATUS_NONE_SEL 133044
#define EDT_FSELECT_STATUS_TXT_SIZE 133045
#define EDT_FSELECT_STATUS_SPACE_HL 237009
#define EDT_FATR_STATUS_ARG 143001
#define EDT_FATR_STATUS_FULL 143002

#define EDT_FATR_MAX_VALS 100
#define EDT_MAX_ATR_GROUPS 100

struct fselect;
struct edt_ochk_struc;

/* The track spacing of the full system (a stub here). */
int dml__trk_space_tracks_evenly(void);
/* The contour editor's temporary layer (a stub here: *lyrid_p unset). */
int edt__cont_tmp_lyr(int edt_num, int *lyrid_p);
/* Stubs of the full system's feature-add page and component extraction. */
int edt__fadd_update_page(void);
int edt__compxtr_unsensitive_assign_buttons(void);

/* Resets the per-editor records of these operations (at the opening). */
int edt__fselect_ops2_init(int edt_num);

/* ---- edt_fselect_conv ---- */

int edt__fselect_conv_init(int edt_num);
EDT_FSELECT_WORKER(edt__fselect_break);
EDT_FSELECT_WORKER(edt__fselect_change_sym);
EDT_FSELECT_WORKER(edt__fselect_line2pad);
EDT_FSELECT_WORKER(edt__fselect_pad2line);
EDT_FSELECT_WORKER(edt__fselect_pads_fill);
EDT_FSELECT_WORKER(edt__fselect_cont2pad);
EDT_FSELECT_WORKER(edt__fselect_change_txt);
EDT_FSELECT_WORKER(edt__fselect_pads2slots);
EDT_FSELECT_WORKER(edt__fselect_arc2lines);
EDT_FSELECT_WORKER(edt__fselect_space_evenly);
int edt__fselect_change_sym_set(int edt_num, int sym_type, int sym, const char *name);
int edt__fselect_change_sym_picked(int edt_num, int data, int lyrid, const void *pick);
int edt__fselect_change_sym_chosen(const char *name, int edt_num);
int edt__fselect_change_txt_set(int edt_num, const char *text);
int edt__fselect_dyn_text_chosen(int edt_num, const char *name);
int edt__fselect_txt_size_check(int edt_num, const char *text);
int edt__fselect_txt_width_set(int edt_num, const char *text);
void edt__fselect_txt_size_text(int size, int metric, char *buf, size_t len);
int edt__fselect_change_txt_from_f(int edt_num, int lyrid, int f_ind);
double edt__fselect_txt_width_factor(int edt_num);
int edt__fselect_space_evenly_hl(int edt_num);
int edt__fselect_fixed_space_sensitive(int pd, int mode);
int edt__fselect_pre_exec_confirm(int pd, int edt_num);
int edt__fselect_text_is_r(const char *text);

/* ---- edt_fselect_layer ---- */

EDT_FSELECT_WORKER(edt__fselect_copy_other);
EDT_FSELECT_WORKER(edt__fselect_move_other);
int edt__fselect_copy_other_field_set(int edt_num, const char *field, const char *value);
int edt__fselect_move_other_field_set(int edt_num, const char *field, const char *value);
int edt__fselect_copy_other_lyr_cb(int edt_num, const char *name);
int edt__fselect_move_other_lyr_cb(int edt_num, const char *name);
int edt__fselect_other_check(int edt_num, int dest, const char *layer);

/* ---- edt_fselect_sr ---- */

int edt__fselect_move_repeat(int edt_num, int lyrid, int find_mode, fselect *fs, int *num_changed_p,
                             edt_ochk_struc *ochk);
int edt__fselect_move_repeat_dest_lyr(int edt_num, int src_lyrid, const char *step, int *stpid_p, int *lyrid_p);
EDT_FSELECT_WORKER(edt__fselect_copy_repeat);
int edt__fselect_move_repeat_check(int edt_num);
int edt__fselect_move_repeat_field_set(int edt_num, const char *name);

/* ---- edt_fselect_attr ---- */

EDT_FSELECT_WORKER(edt__fselect_change_atr);
EDT_FSELECT_WORKER(edt__fselect_delete_atr);
int edt__fselect_area_name_check(int lyrid, const dml_fatr_struc *fatr, int *has_p);
int edt__fselect_change_atr_color(int edt_num);
int edt__fselect_atr_names_fill(int edt_num, int pd, const char *list, int mask, const char *group,
                                const char *pattern);
int edt__fselect_atr_group_of_kind(int edt_num, int mask, const char *group, int *has_p);
int edt__fselect_atr_groups(int edt_num, int mask, char ***names_p, int *num_p);
int edt__fselect_list_popup(int pd, const char *element, const char *title, char **names, int num, int client,
                            int (*chosen)(int client, const char *text));
int edt__fselect_delete_atr_list_fill(int edt_num, int pd);
int edt__fselect_delete_atr_groups(int edt_num, int components, char ***names_p, int *num_p);
int edt__fselect_delete_atr_group_set(int edt_num, int pd, const char *name);
int edt__fselect_delete_atr_kind(int edt_num, int pd, int components);
int edt__fselect_delete_atr_check(int edt_num, int pd);

/* ---- edt_fselect_sym: symbol, step and profile from the selection ---- */

int edt__fselect_create_sym(int edt_num, const char *symbol, int x_datum, int y_datum, int fill_dx, int fill_dy,
                            int del);
int edt__fselect_create_stp(int edt_num, const char *stp, int x_datum, int y_datum, int del);
int edt__fselect_create_sym_check(int edt_num);
int edt__fselect_create_stp_check(int edt_num);
int edt__fselect_sym_datum_show(int edt_num);
int edt__fselect_stp_datum_show(int edt_num);
int edt__fselect_sym_datum_sensitive(int edt_num, int on);
int edt__fselect_stp_datum_sensitive(int edt_num, int on);
int edt__fselect_sym_datum_prompt(int edt_num);
int edt__fselect_stp_datum_prompt(int edt_num);
int edt__fselect_sym_datum_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                                 int *done);
int edt__fselect_stp_datum_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                                 int *done);
int edt__fselect_sym_datum_rb(int edt_num, int mode);
int edt__fselect_stp_datum_rb(int edt_num, int mode);
int edt__fselect_sym_datum_leave(int edt_num, int same);
int edt__fselect_stp_datum_leave(int edt_num, int same);
int edt__fselect_single_surface_cont(int edt_num, mat_cont_struc **cont_p);
int edt__fselect_profile_from_sel(int edt_num);

/* ---- the element callbacks and checks of their operation popups ---- */

int edt__fselect_change_sym_pick_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_change_sym_pb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_change_txt_pb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_txt_size_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_txt_width_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_spacing_mode_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_copy_other_dest_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_copy_other_lyr_pb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_move_other_lyr_pb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_copy_other_check(int edt_num);
int edt__fselect_move_other_check(int edt_num);
int edt__fselect_move_repeat_stp_pb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_move_repeat_stp_cb(int edt_num, const char *name);
int edt__fselect_change_atr_pb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_delete_atr_group_pb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_delete_atr_type_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_delete_atr_filter_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_delete_atr_all(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_delete_atr_reset(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_create_sym_atr_pb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_create_stp_atr_pb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_sym_datum_pan(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_stp_datum_pan(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_sym_datum_pb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_stp_datum_pb(int pd, const char *name, gui_page_resp_struc *resp);

/* ---- edt_fselect_stretch: states 121 and 122 ---- */

/* The stretch record of an editor (state 121). */
struct edt_fselect_stretch_struc {
    int32_t state, index, start, x_new, y_new;
};
/* The orthogonal stretch record of an editor (state 122). */
struct edt_fselect_orth_stretch_struc {
    int32_t state, x_first, y_first, diff, direction;
};
edt_fselect_stretch_struc *edt__fselect_stretch_rec(int edt_num);
edt_fselect_orth_stretch_struc *edt__fselect_orth_stretch_rec(int edt_num);

int edt__fselect_stretch_start(int edt_num);
int edt__fselect_stretch_enter(int edt_num);
int edt__fselect_stretch_prompt(int edt_num);
int edt__fselect_stretch_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                               int *done);
int edt__fselect_stretch_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__fselect_stretch_feedback(int edt_num, int mode);
int edt__fselect_stretch_exec(int edt_num);
EDT_FSELECT_WORKER(edt__fselect_stretch);
int edt__fselect_stretch_lines(int edt_num, int index, int start, int x_new, int y_new, dml_f_struc **lines_p,
                               int *num_p);
int edt__fselect_stretch_check(int edt_num);
int edt__fselect_lines_parallel(const dml_f_struc *f1, const dml_f_struc *f2, int *parallel_p);
int edt__fselect_line_dir(const dml_f_struc *f, int end, double *tana_p, double *sina_p, double *cosa_p,
                          uint8_t *ver_p);
int edt__fselect_stretch_new_end(const dml_f_struc *f, int end, int *x_new_p, int *y_new_p, int *change_p);
int edt__fselect_stretch_line(dml_f_struc *f, int end, int change, double ref_tana, double ref_sina,
                              double ref_cosa, uint8_t ref_ver);

int edt__fselect_orth_stretch_start(int edt_num);
int edt__fselect_orth_stretch_enter(int edt_num);
int edt__fselect_orth_stretch_prompt(int edt_num);
int edt__fselect_orth_stretch_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                                    int *done);
int edt__fselect_orth_stretch_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__fselect_orth_stretch_feedback(int edt_num, int mode);
int edt__fselect_orth_stretch_exec(int edt_num);
EDT_FSELECT_WORKER(edt__fselect_orth_stretch);
int edt__fselect_orth_stretch_feats(int edt_num, int diff, int direction, int xmin, int ymin, int xmax, int ymax,
                                    dml_f_struc **f_p, int *num_p);
int edt__fselect_orth_stretch_classify(const dml_f_struc *f, int direction, int xmin, int ymin, int xmax, int ymax,
                                       int *whole_p, int *end_p);
int edt__fselect_orth_stretch_move(dml_f_struc *f, int diff, int direction);
int edt__fselect_orth_stretch_end(dml_f_struc *f, int diff, int direction);
int edt__fselect_orth_stretch_side(int xmin, int ymin, int xmax, int ymax, int x, int y, int *direction_p);
int edt__fselect_orth_stretch_diff(int x_first, int y_first, int x, int y, int direction, int *diff_p);
int edt__fselect_orth_stretch_box(int edt_num, int mode, int direction, int diff, int xmin, int ymin, int xmax,
                                  int ymax);
int edt__fselect_stretch_init(int edt_num);
/* Drops the per-gesture cache of the stretch feedbacks (a new gesture). */
int edt__fselect_stretch_cache_reset(int edt_num);

/* ---- edt_fatr: current attributes and the Attributes Popup ---- */

/* The current attributes of an editor and its popup's page. */
struct edt_fatr_struc {
    int32_t atr_popup;
    int32_t num_cur_val;
    dml_atr_val cur_val[EDT_FATR_MAX_VALS];
};
edt_fatr_struc *edt__fatr_rec(int edt_num);
int edt__fatr_init(int edt_num);
int edt__fatr_popup_open(int edt_num);
int edt__fatr_free(int edt_num);
int edt__fatr_set_val(int edt_num, const dml_atr_val *val);
int edt__fatr_get_fatr(int edt_num, int lyrid, dml_fatr_struc *fatr);
int edt__fatr_is_active(int edt_num, int *is_active_p);
int edt__fatr_set_from_fatr(int edt_num, int lyrid, const dml_fatr_struc *fatr);
int edt__fatr_kind_set(int edt_num, int index);
int edt__fatr_value_field_update(int edt_num);
int edt__fatr_cmd_set(int edt_num, dml_atr_val *val);
int edt__fatr_cmd_reset(int edt_num);
int edt__fatr_vals_update(int edt_num);
int edt__fatr_names_update(int edt_num, int reset);
int edt__fatr_form_show(int edt_num, int atr_num, int kind);
int edt__fatr_selected(int edt_num, char *name, int *atr_num_p, int *type_p, int *units_p, int *set_p);
int edt__fatr_group_list(int edt_num, char ***names_p, int *num_p);
int edt__fatr_group_list_cb(int pd, const char *name);
int edt__fatr_group_cmp(const void *a, const void *b);
int edt__fatr_add(int pd);
int edt__fatr_picked(int edt_num, int data, int lyrid, const void *pick);
/* The value text of a current attribute as the values list shows it. */
int edt__fatr_val_text(int edt_num, const dml_atr_val *val, char *buf, size_t len);
/* The handlers of "cur_atr_set" and "cur_atr_reset" for a command table. */
int edt__fatr_cur_atr_set(int edt_num, const char *attribute, const char *text, const char *option, int ival,
                          double fval);

#endif
