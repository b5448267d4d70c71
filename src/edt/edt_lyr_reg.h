/* edt_lyr_reg.h (included from edt.h)
 *     Layer registration: the affected layers (or one named layer) are
 *     matched against a reference layer's pads and a matched layer that is
 *     off is moved by the transform found, under one undo step that a failure
 *     undoes. The editor keeps the outcome (reg, num_reg) for the
 *     Registration Report Popup (already, newly, not registered) and the
 *     Reference Registration Popup, which moves layers that did not register
 *     by the transform of one that did (command register_manual, worker
 *     edt__lyr_register_manual; it needs the editor's online-check record).
 *     Statuses as in edt_lyr_op.h, and 131024 (no layer chosen), 131025 (the
 *     reference did not move in the last registration), 131029 (a component
 *     layer cannot be moved this way), 44035 (registration cancelled). */
#ifndef JOX_EDT_LYR_REG_H
#define JOX_EDT_LYR_REG_H

#define EDT_LYR_STATUS_NONE_CHOSEN 131024
#define EDT_LYR_STATUS_NOT_MOVED 131025
#define EDT_LYR_STATUS_COMP_LYR 131029

int edt__lyr_register_popup(int edt_num, int lyrid);
int edt__lyr_register_set_field(int edt_num, const char *field, const char *text);
int edt__lyr_register_confirm(int group, int edt_num, int pd, const char *command);
/* reg_mode's change routine: "Affected layers" hides the layer name field. */
int edt__lyr_register_mode_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
/* Worker of register_layers: reg_mode 0 the affected layers, 1 reg_lyr;
 * tolerance in world units. */
int edt__lyr_register(int edt_num, const char *ref_lyr, int reg_mode, const char *reg_lyr, int tolerance);
/* Frees the editor's registration records (the window's close). */
int edt__lyr_reg_free(int edt_num);

int edt__lyr_reg_report_show(int edt_num);
int edt__lyr_reg_report_create(int edt_num);
int edt__lyr_reg_report_fill(int edt_num, const struct dml_reg_struc *reg, int num_reg);
int edt__lyr_reg_report_fill_list(int edt_num, int pd, const char *list, const struct dml_reg_struc *reg,
                                  int num_reg, int registered, int moved);
int edt__lyr_reg_report_select(int pd, const char *name, struct gui_page_resp_struc *resp);

int edt__lyr_reg_manual_show(int edt_num);
int edt__lyr_reg_manual_create(int edt_num);
int edt__lyr_reg_manual_fill(int edt_num);
int edt__lyr_reg_manual_ref_pb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__lyr_reg_manual_ref_choice(int edt_num, const char *name);
/* Ok (client data 0, hides the page) and Apply (1): register_manual with
 * the chosen layers and the reference layer's transform. */
int edt__lyr_reg_manual_ok(int pd, const char *name, struct gui_page_resp_struc *resp);
/* Worker of register_manual: the ";"-joined layers moved by trans under one
 * undo step; an identity transform does nothing. */
int edt__lyr_register_manual(int edt_num, const char *layers, const mat_trans_struc *trans);

#endif
