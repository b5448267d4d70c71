/* edt_lyr_tools.h (included from edt.h)
 *     Layer operations on the frame of edt_lyr_op.h for drill and rout data
 *     and layer checks: drill optimisation with its path report and path
 *     display (edt_lyr_drill.cpp), tool compensation and the rout-edit hook
 *     (edt_lyr_rout.cpp), layer comparison (edt_lyr_cmp.cpp), polarity-level
 *     optimisation (edt_lyr_lpol.cpp) and the netlist-to-layers popup
 *     (edt_lyr_n2l.cpp).
 * Workers that write into the editor's layers (drill optimisation,
 * compensation) need the editor's online-check record, which only the full
 * system makes. The raster comparison, the polarity-level sort and the script
 * runner are the full system's stubs.
 * Statuses, besides those of edt_lyr_op.h: 131016 the two drill layers have
 * different numbers of tools; 131017 no drill tools; 131018 a tool differs in
 * size or hole count; 131028 no rout-edit hook. */
#ifndef JOX_EDT_LYR_TOOLS_H
#define JOX_EDT_LYR_TOOLS_H

#define EDT_LYR_STATUS_TOOLS_NUM 131016
#define EDT_LYR_STATUS_NO_TOOLS 131017
#define EDT_LYR_STATUS_TOOL_DIFF 131018
#define EDT_LYR_STATUS_NO_HOOK 131028

/* ---- edt_lyr_drill: drill optimisation ---- */

/* The drill popup's optimiser program handed to the drill module; none in
 * the viewer (no optimiser ships). Copied; null or "" clears it. */
int edt__lyr_drill_opt_set_program(const char *program);
int edt__lyr_drill_opt_popup(int edt_num, int lyrid);
int edt__lyr_drill_opt_set_field(int edt_num, const char *field, const char *text);
int edt__lyr_drill_opt_confirm(int group, int edt_num, int pd, const char *command);
/* The Path buttons (source_layer_path, dest_layer_path) and the Report
 * button of the popup. */
int edt__lyr_drill_path_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__lyr_drill_report(int pd);
int edt__lyr_drill_report_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
/* The report viewer's selection: (viewer page, element, selected, first and
 * last character offsets in the report). */
int edt__lyr_drill_report_click(int pd, const char *name, int selected, int first, int last);
int edt__lyr_drill_path_show(int edt_num, int lyrid, int tool);
int edt__lyr_drill_path_clear(int edt_num);
/* Orders the holes of one layer into another (made a drill layer, context
 * misc, when missing) under one undo step. */
int edt__lyr_drill_opt(int edt_num, const char *source_layer, const char *dest_layer, int method);
int edt__lyr_drill_path_length(int edt_num, const char *layer_name);
int edt__lyr_drill_span_add(edt_struc *edt, int tool_size, int lyrid, int first, int last);

/* ---- edt_lyr_rout: compensation and the rout-edit hook ---- */

/* The script runner of the rout-edit hook (scr__main_run's form); null
 * gives the full system's runner back. */
typedef int (*edt_lyr_script_rtn)(const char *path, int mode, const char *args, const char *env1,
                                  const char *env2, const char *arg4, int *status_p);
int edt__lyr_rout_edit_set_runner(edt_lyr_script_rtn rtn);
int edt__lyr_compensate_popup(int edt_num, int lyrid);
int edt__lyr_compensate_set_field(int edt_num, const char *field, const char *text);
int edt__lyr_compensate_confirm(int group, int edt_num, int pd, const char *command);
int edt__lyr_compensate(int edt_num, int s_lyrid, const char *dest_lyr);
int edt__lyr_rout_edit_popup(int edt_num);
int edt__lyr_rout_edit_set_field(int edt_num, const char *field, const char *text);
int edt__lyr_rout_edit(int edt_num, const char *ref_lyr, const char *dest_lyr);

/* ---- edt_lyr_cmp: layer comparison ---- */

/* The raster comparison (dml__raster_cmp's form); null gives the full
 * system's back. */
typedef int (*edt_lyr_raster_cmp_rtn)(int lyrid1, int lyrid2, int tol, int grid, int map_res, int map_lyrid,
                                      int *num_diff_p);
int edt__lyr_compare_set_raster_cmp(edt_lyr_raster_cmp_rtn rtn);
int edt__lyr_compare_popup(int edt_num, int lyrid);
int edt__lyr_compare_confirm(int group, int edt_num, int pd, const char *command);
/* Keeps the last value of layer1, job2, step2 or layer2: a new job2 empties
 * step2 and layer2, a new step2 empties layer2; the status is cleared. */
int edt__lyr_compare_remember(const char *field, int edt_num, char *remembered, const char *text);
int edt__lyr_compare_set(int edt_num, const char *field, const char *text);
int edt__lyr_compare_job_set(int edt_num, const char *text);
int edt__lyr_compare_job_step(int edt_num, int *jobid_p, int *stpid_p);
/* The grid and the comparison tolerance of a tolerance (world units). */
int edt__lyr_compare_grid(int tol, int *grid_p, int *cmp_tol_p);
int edt__lyr_compare(int edt_num, const char *layer1, const char *job2, const char *step2, const char *layer2,
                     const char *layer2_ext, int tol, const char *map_layer, int map_layer_res, int *num_diff_p);
int edt__lyr_compare_status(int edt_num, int num_diff);
int edt__lyr_compare_status_clear(int screen);
/* The popup's change routines and list buttons. */
int edt__lyr_compare_changed_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__lyr_compare_list_cb(int pd, const char *name, struct gui_page_resp_struc *resp);

/* ---- edt_lyr_lpol: polarity-level optimisation ---- */

int edt__lyr_optimize_levels_popup(int edt_num, int lyrid);
int edt__lyr_optimize_levels_set_field(int edt_num, const char *field, const char *text);
int edt__lyr_optimize_levels_confirm(int group, int edt_num, int pd, const char *command);
int edt__lyr_optimize_levels(int edt_num, const char *layer, const char *opt_layer, int levels, int *num_levels_p);
int edt__lyr_optimize_levels_status(int edt_num, int num_levels);

/* ---- edt_lyr_n2l: the netlist-to-layers popup ---- */

/* Allocates and frees the editor's netlist-to-layers record (its flags at 0). */
int edt__lyr_n2l_alloc(edt_struc *edt);
void edt__lyr_n2l_free(edt_struc *edt);
int edt__lyr_netlist2layer_popup(int edt_num, int parent_pd, const char *parent_name);
int edt__lyr_netlist2layer_set_field(int edt_num, const char *field, const char *text);
int edt__lyr_netlist2layer_confirm(int group, int edt_num, int pd, const char *command);
/* Its change routines (netlist, staggered, the typed names) and list buttons. */
int edt__lyr_netlist2layer_changed_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__lyr_netlist2layer_list_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
/* A distance field's text: mils, or microns in metric units. */
int edt__lyr_size_format(int group, int value, int format_value, int units, void *number, char *text);

#endif
