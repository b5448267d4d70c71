/* dml_stp_ops.h
 *     Drill tool tables of drill and rout layers (dml_drl, status module
 *     218), and the step services of dml_stp (status module 48): step
 *     creation and copy, the active area and step-and-repeat fill, panel
 *     classes, parent steps, job steps and the checks of step records.
 *     Getters hand out copies that the caller frees (tool tables with
 *     dml__drl_tools_free, lists and line arrays with GEN_FREE); setters copy
 *     what they are given and check it before anything is freed. Included
 *     from dml.h. */
#ifndef JOX_DML_STP_OPS_H
#define JOX_DML_STP_OPS_H

/* ---- dml_drl: drill tool tables (dml_drl.cpp) ---- */

#define DML_DRL_STATUS_ARG 218001   /* failed precondition, bad table, tool number above the 13-bit code */
#define DML_DRL_STATUS_DUP 218002   /* two tools of one number */
#define DML_DRL_STATUS_SIZE 218003  /* a finished or drill size out of range */
#define DML_DRL_STATUS_ALLOC 218005 /* an allocation of the recount failed */

#define DML_DRL_TYPE_STANDARD 0
#define DML_DRL_TYPE_LASER 1
#define DML_DRL_TYPE_PHOTO 2
#define DML_DRL_TYPE_PRESSFIT 3

#define DML_DRL_MAX_SIZE 508000000 /* largest finished or drill size */
#define DML_DRL_MAX_TCODE 8191     /* largest tool code a feature carries */

/* One drill tool; sizes and tolerances in units. */
struct dml_drl_tool {
    int32_t num;
    int32_t type;  /* 0 plated, 1 non-plated, 2 via */
    int32_t type2; /* 0 standard, 1 laser, 2 photo, 3 press-fit */
    int32_t min_tol, max_tol;
    char bit[65];
    int32_t finish_size; /* -1 unknown */
    int32_t drill_size;
    int32_t count; /* drill features using the tool at the last recount */
};

/* The tool table of a layer; the tool array is owned. total is zero except
 * for its count, the sum of the counts after a recount. */
struct dml_drl_tools {
    int32_t thickness;
    char user_params[65];
    dml_drl_tool *tools;
    int32_t num_tools;
    dml_drl_tool total;
};

int dml__drl_get_tools(int lyrid, int recount, dml_drl_tools *tools);
int dml__drl_set_tools(int lyrid, const dml_drl_tools *tools);
int dml__drl_copy_tools(int s_lyrid, int d_lyrid);
int dml__drl_lyr_free_tools(int lyrid);
int dml__drl_lyr_val(int lyrid);
int dml__drl_tools_free(dml_drl_tools *tools);
int dml__drl_tools_copy(const dml_drl_tools *s_tools, dml_drl_tools *d_tools);
int dml__drl_tools_check(const dml_drl_tools *tools);
int dml__drl_tool_check(const dml_drl_tool *tool);
int dml__drl_apply_tools(int lyrid, int undo_key, const dml_drl_tools *tools);
int dml__drl_renumber_f(int lyrid, const dml_drl_tool *tool, int num_tool, const int32_t *old_tcode);
int dml__drl_tool_count(int lyrid, int tcode, int *count_p);

/* ---- dml_stp: panel classes (dml_stp_pcl.cpp) ---- */

#define DML_STP_STATUS_PCL 48008 /* an illegal or duplicate panel class */

/* One panel class of a job (units, except the utilization factor). */
struct dml_pcl_elem {
    char name[65];
    int32_t xmin, ymin, width, height;
    int32_t top_active, bottom_active, right_active, left_active;
    int32_t sr_step_margin, sr_step_margin_x, sr_step_margin_y;
    int32_t sr_active_margin;
    int32_t orientation; /* 0 any, 1 horizontal, 2 vertical */
    double utilization_factor;
};

/* The record of a panel-classes entity: elements sorted by name. */
struct dml_pcl_struc {
    dml_pcl_elem *elem;
    int32_t num_elem;
};

int dml__stp_pcl_add(int id, const dml_pcl_elem *elem);
int dml__stp_pcl_get(int id, int index, dml_pcl_elem *elem_p);
int dml__stp_pcl_num(int id, int *num_elem_p);
int dml__stp_pcl_check_elem(const dml_pcl_elem *elem);
int dml__stp_pcl_free(int pclid);
/* The class of a name (without regard to case); *exists_p 0 when none. */
int dml__stp_pcl_get_elem(int id, const char *name, int *exists_p, dml_pcl_elem *elem_p);
/* Copies of the names in table order (null and 0 when empty); the caller
 * frees each and the array. */
int dml__stp_pcl_names(int id, char ***names_p, int *num_names_p);
int dml__stp_pcl_val(int pclid);

/* ---- dml_stp: step creation and copy (dml_stp_copy.cpp) ---- */

#define DML_STP_STATUS_EXISTS 48004 /* a step of that name exists */

int dml__stp_create(int jobid, const char *name, int ref_stpid, int *stpid_p);
int dml__stp_clear(int stpid, int undo_id, int undo_stack);
int dml__stp_copy_data(int s_grpid, int d_grpid);
int dml__stp_copy_to_step(int s_stpid, int d_stpid, const dml_trans_sr_struc *place, int copy_sr, int copy_lyrs,
                          int flatten, int undo_id, int undo_stack);
int dml__stp_lyr_flatten_copy(int s_lyrid, int d_lyrid, const mat_trans_struc *trans);

/* ---- dml_stp: active area, utilisation, step-and-repeat fill (dml_stp_fill.cpp) ---- */

#define DML_STP_STATUS_NO_ACTIVE 48007 /* a panel without an active area */

/* A fill request; the lines are handed out (the caller frees them). */
struct dml_sr_fill_struc {
    int32_t stpid;
    int32_t centred_single;
    int32_t dx, dy;
    mat_limits_struc area;
    int32_t border;
    int32_t gold_edge;
    int32_t gold_side; /* 0 right, 1 bottom, 2 left, 3 top */
    int32_t rotation;  /* 0 any, 1 horizontal, 2 vertical */
    dml_sr_line_struc *s;
    int32_t num_s;
    double util;
};

int dml__stp_active_area(int stpid, mat_limits_struc *area, int *exists_p, int *zero_active_p);
int dml__stp_panel_util(double factor, int left, int right, int bottom, int top, const mat_limits_struc *active,
                        double *util_p);
int dml__stp_sr_fill(dml_sr_fill_struc *req);
int dml__stp_sr_fill_panel(int stpid, int sr_stpid, int dx, int dy, int centred_single, int border, int gold_edge,
                           int gold_side, int rotation, int *num_repeat_p, double *util_p);
int dml__stp_gold_angle(int stpid, int *exists_p, int *side_p);
int dml__stp_lyr_gold_angle(int lyrid, int *exists_p, int *side_p);
int dml__stp_sr_list_append(dml_sr_line_struc **s_p, int *num_s_p, int stpid, const mat_trans_struc *trans, int x,
                            int y, int nx, int ny, int dx, int dy);

/* ---- dml_stp: panel-class matrix (dml_stp_mat.cpp) ---- */

#define DML_STP_STATUS_NO_CLASS 48009 /* no panel class gives any repeat */
#define DML_SR_CLASS_LEN 64

/* One class of the matrix: its fill of the class's active area. */
struct dml_sr_mat_struc {
    char sr_class[DML_SR_CLASS_LEN + 1];
    mat_limits_struc active;
    dml_sr_line_struc *s; /* owned */
    int32_t num_s;
    double util;
    double util_factor;
};

/* sort_mode 1: more repeats first, then higher utilisation; 0: higher
 * utilisation first. pattern (or none) selects classes by name, "*" wild. */
int dml__stp_sr_mat(int id, int sr_stpid, int centred_single, int gold_edge, int gold_side, int sort_mode,
                    const char *pattern, dml_sr_mat_struc **sr_mat_p, int *num_sr_mat_p);
int dml__stp_sr_mat_free(dml_sr_mat_struc *sr_mat, int num_sr_mat);
int dml__stp_sr_mat_best(int id, int sr_stpid, int centred_single, int *found_p, dml_sr_mat_struc *sr_mat_p,
                         const char *pattern, double *util_p);
int dml__stp_panel_by_class(int stpid, int sr_stpid, int centred_single, int undo_id, int undo_stack,
                            const char *pattern, int *num_repeat_p, double *util_p);

/* ---- dml_stp: flipped and rotated copies (dml_stp_flip.cpp) ---- */

#define DML_STP_STATUS_SYMMETRY 48019  /* the layer matrix is not symmetrical */
#define DML_STP_STATUS_SAME_NAME 48024 /* source and destination of the same name */
#define DML_STP_STATUS_HAS_SR 48025    /* the source step holds step-and-repeat data */

/* One layer of a flip: its id, its matrix row and, for a drill layer, its
 * span as positions among the stack layers and its counterpart. */
struct dml_flip_lyr {
    int32_t lyrid;
    dml_lst_lyr_struc row;
    int32_t start, end;
    int32_t match;
    int32_t matched;
};

/* The working record of one flip (its arrays owned). */
struct dml_flip_data {
    int32_t jobid, lstid;
    int32_t s_stpid, d_stpid;
    int32_t edaid;
    int32_t num_flip, first_sig, last_sig;
    dml_flip_lyr *flip_layers;
    int32_t num_drill;
    dml_flip_lyr *drill_layers;
};

int dml__stp_datum_trans(int stpid, const mat_trans_struc *trans);
int dml__stp_flip(int jobid, const char *source_step, const char *dest_step, int s_stpid, int *d_stpid_p,
                  int centre_flag);
int dml__stp_flip_prepare(dml_flip_data *fd, int stpid);
int dml__stp_flip_match(dml_flip_data *fd);
int dml__stp_flip_drill_swap(dml_flip_data *fd);
int dml__stp_flip_swap_layers(dml_flip_data *fd);
int dml__stp_flip_layer_index(const dml_flip_data *fd, const char *name);
int dml__stp_flip_drill_find(const dml_flip_data *fd, int skip, int start, int end);
int dml__stp_flip_data_free(dml_flip_data *fd);
int dml__stp_rotate_prepare_lyr(int jobid, int lyrid, double angle);
int dml__stp_rotate_copy(int jobid, int s_stpid, const char *new_name, int *stpid_p, double angle);
int dml__stp_rotated(int stpid, double angle, int *id_p, int flip, int temp);
int dml__stp_sr_unrotate(int stpid, dml_sr_struc *dgr_sr, int temp);
int dml__stp_sr_repeat_trans(const dml_sr_line_struc *s, int i, int j, mat_trans_struc *trans);
int dml__stp_sr_repeat_hit(const dml_sr_line_struc *s, int x, int y, int nx, int ny, int *hit_p);
int dml__stp_sr_next_repeat(int stpid, int x, int y, int line, int nx, int ny, int *line_p, int *nx_p, int *ny_p);
int dml__stp_sr_repeat_place(int stpid, int line, int nx, int ny, int *sr_stpid_p, mat_trans_struc *trans,
                             mat_limits_struc *limits, int step_limits);

/* Full-system services a flip and a rotated copy call (stubs). */
int dml__net_flip_netlists(int s_stpid, int d_stpid, int x, int y);
int dml__net_get_pt_attr(int stpid, const mat_trans_struc *trans);
int dml__assembly_construct_step_eda(int stpid);

/* ---- dml_stp: parents, job steps (dml_stp_util.cpp) ---- */

#define DML_STP_STATUS_NO_STEP 48017 /* the named step does not exist */

int dml__stp_parents(int jobid, const char *stpname, char ***list_p, int *num_list_p);
int dml__stp_mark_users(int jobid, const char *stpname);
int dml__stp_job_steps(int jobid, int *num_steps_p, int **ids_p);

/* ---- dml_stp: step record checks and step references (dml_stp_check.cpp) ---- */

#define DML_STP_STATUS_MARGIN 48010 /* a negative active-area margin */

int dml__stp_val(int grpid);
int dml__stp_sr_active_check(const dml_sr_active_struc *active);
int dml__stp_online_drc_check(int grpid, const dml_online_drc_struc *online_drc);
int dml__stp_online_net_check(int grpid, const dml_online_net_struc *online_net);
int dml__stp_sr_remove_stp(int stpid, int sr_stpid);
int dml__stp_sr_remove_refs(int jobid, int sr_stpid);
int dml__stp_mark_sr_users(int stpid);
/* The origin of a step (48002 for another entity). */
int dml__stp_origin_get(int stpid, int *x_origin, int *y_origin);
int dml__stp_origin_set(int stpid, int x_origin, int y_origin);

#endif
