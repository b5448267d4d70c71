/* dml_stp_fill.h
 *     Panel work of dml_stp and dml_drl that callers include beside dml.h:
 *     the fill of a step's free area on its layers, the profile overlap
 *     check, closing a step's online checks, rotated copies in the library
 *     job and about a centre, and drill optimisation through an external
 *     program with the drill path and the drill-size hook (status modules
 *     48 and 218). Arrays handed out are the caller's (GEN_FREE; features
 *     with dml__f_arr_free first). */
#ifndef JOX_DML_STP_FILL_H
#define JOX_DML_STP_FILL_H

#include "dml.h"

#include <cstdio>

/* ---- dml_drl: drill optimisation, drill path, drill-size hook (dml_drl_opt.cpp) ---- */

#define DML_DRL_STATUS_HOOK 218004 /* no usable answer from the drill-size hook */

/* One tool of an optimisation: its symbol, its number in the exchange
 * files and its holes in collection order (owned). */
struct dml_drl_opt_tool {
    int32_t sym_type, sym;
    int32_t num;
    mat_point_struc *pads;
    int32_t num_pads, alloc_pads;
};

/* The working record of one optimisation. */
struct dml_drl_opt_struc {
    dml_drl_opt_tool *tools;
    int32_t num_tool, alloc_tool;
    int32_t s_lyrid, d_lyrid;
    char program[513];
    char out_path[513]; /* written here, read by the optimiser */
    char in_path[513];  /* written by the optimiser, read back */
    int32_t level;
    int32_t cur_tool, cur_sym_type, cur_sym;
    FILE *ofp;
    int32_t hole_num;
};

/* The drill path of one tool. */
struct dml_drl_path_report {
    int32_t sym_type, sym;
    double length; /* inches */
    mat_point_struc last;
    int32_t count;
};

/* Runs the hook script with its arguments (argv[0] the script) and the
 * environment words "JOB=..." and "STEP=..."; non-zero for a failure. */
typedef int (*dml_drl_hook_runner)(const char *script, const char *const argv[], const char *job_env,
                                   const char *step_env);

/* A question to the drill-size hook; sizes in units. */
struct dml_drl_hook_struc {
    int32_t lyrid; /* or -1 */
    int32_t thickness;
    const char *user_params;
    int32_t tool_num;
    int32_t type;  /* 0 plated, 1 non-plated, 2 via */
    int32_t type2; /* 0 standard, 1 laser, 2 photo, 3 press-fit */
    int32_t min_tol, max_tol;
    int32_t drill_size;
    int32_t out_drill_size;
    char out_bit[65];
    dml_drl_hook_runner runner; /* none: the script is started directly */
};

int dml__drl_optimize(int s_lyrid, int d_lyrid, int level, const char *program);
int dml__drl_opt_read_line(dml_drl_opt_struc *req, const char *str);
int dml__drl_path_report(int lyrid, dml_drl_path_report **report_p, int *num_report_p);
int dml__drl_path_length(int lyrid, double *length_p);
int dml__drl_size_hook(dml_drl_hook_struc *hook);
int dml__drl_tool_finish_size(int lyrid, int tool_num, int *size_p);
int dml__drl_renumber_entry(int lyrid, const dml_drl_tool *tool, int num_tool, const int32_t *old_tcode);

/* ---- dml_drl: tool-table services no path of the viewer calls (dml_drl.cpp) ---- */

int dml__drl_set_via_mode(int mode);
int dml__drl_merge_tools(int lyrid, int undo_key);
int dml__drl_apply_sizes(int lyrid, int undo_key, const dml_drl_tool *tool, int num_tool);
int dml__drl_tools_from_tcodes(int lyrid, dml_drl_tool **tool_p, int *num_tool_p);
/* Copies marked by bit 14 of their first word, with path lines between hits. */
int dml__drl_tool_features(int lyrid, int tcode, int path, dml_f_struc **f_p, int *num_f_p);
int dml__drl_tool_hit(int lyrid, int tcode, int mode, int t_ind, int *t_ind_p, int *f_ind_p);
int dml__drl_tool_first(int lyrid, int tcode, int *t_ind_p, int *f_ind_p);
int dml__drl_tool_last(int lyrid, int tcode, int *t_ind_p, int *f_ind_p);
int dml__drl_tool_nth(int lyrid, int tcode, int mode, int t_ind, int *t_ind_p, int *f_ind_p);

/* ---- dml_stp: fill of steps (dml_stp_fill_lyrs.cpp) ---- */

/* A fill of a step's free area on a list of layers. The fill is one
 * surface when the fill record's type and solid are both 0. */
struct dml_stp_fill_struc {
    int32_t stpid;
    const dml_fill_struc *fill;
    int32_t prf_dist;      /* the step's own outline shrunk by it */
    int32_t band;          /* -1: the whole free area */
    int32_t nested_resize; /* the placed steps' outlines resized by it */
    int32_t nested;        /* steps placing others are not cut out, their placements are */
    int32_t cut;           /* each layer keeps clearance from its features */
    int32_t clearance;
    int32_t drill;         /* and from the drill layers crossing it */
    int32_t drill_clearance;
    int32_t negative;
    int32_t undo_id, undo_stack;
    const int *ids;
    int32_t num_ids;
    dml_fatr_struc *lyr_fatr;   /* one value set per layer (or none) */
    dml_f_online_struc *online; /* handed to the feature adder; its stop rule ends the fill */
};

int dml__stp_fill(const dml_stp_fill_struc *req);
int dml__stp_fill_feats(const mat_cont_struc *cont, const dml_fill_struc *fill, int cut, int lyrid, int clearance,
                        int drill, int drill_clearance, int negative, int nested, dml_f_struc **f_p, int *num_f_p);
int dml__stp_fill_cut_layer(const mat_cont_struc *cont, int lyrid, int clearance, int nested,
                            mat_cont_struc **cont2_p);

/* ---- dml_stp: how a rectangle lies to a step (dml_stp_rect.cpp) ---- */

#define DML_STP_REL_NONE 0
#define DML_STP_REL_OUTSIDE 1
#define DML_STP_REL_INSIDE 2
#define DML_STP_REL_INTERSECT 3

/* dml__stp_rect_relation answers one of these (dml_f.h). */

/* ---- dml_stp: rotated copies in the library job and about a centre (dml_stp_flip.cpp) ---- */

int dml__stp_rotate_copy_lib(int jobid, int s_stpid, const char *new_name, int *stpid_p, double angle);
int dml__stp_rotate_copy_center(int jobid, int s_stpid, const char *new_name, int *stpid_p, double angle,
                                int centre_flag);

/* ---- dml_stp: closing online checks (dml_stp_online.cpp) ---- */

/* The net of a layer and a step's net attribute (full-system stubs in
 * dml_stubs_sys.cpp: nothing written). */
int dml__fdrc_get_drc_net_stat(int id, int *stat1_p, int *stat2_p);
int dml__net_exists(int lyrid, int *netid_p);
/* The full system's raster comparison of two layers into a map layer (the
 * count of differences) and polarity-level sort into a new temporary layer:
 * stubs in dml_stubs_sys.cpp that write none of their outputs. */
int dml__raster_cmp(int lyrid1, int lyrid2, int tol, int grid, int map_res, int map_lyrid, int *num_diff_p);
int dml__lpol_sort(int lyrid, int max_levels, int max_feats, int min_levels, int opt1, int opt2, int opt3, int opt4,
                   int *tmp_lyrid_p, void **buffer_p);
int dml__net_get_attr(int stpid, int attr, int *netid_p);
/* The online checks of a step's layers (context and type masks) closed as
 * asked; the step's open flag cleared when all three are asked. */
int dml__stp_online_close(int stpid, int close_buffers, int close_net_attrs, int close_nets, int context_mask,
                          int type_mask);
int dml__stp_job_online_close(int jobid, int close_buffers, int close_net_attrs, int close_nets);

/* ---- dml_stp: profile overlap check (dml_stp_overlap.cpp) ---- */

/* For a layer of a panel: prf_out when a placed step's layer passes its
 * profile by more than 5,080 units, neg_pos when a level's own features lie
 * inside its placed steps' profiles, prf_ovr always 0; checked only when a
 * placed step's layer holds negative features. Stops at the first flag
 * unless check_all. Not re-entrant. */
int dml__stp_overlap_pol(int lyrid, unsigned char *prf_out, unsigned char *prf_ovr, unsigned char *neg_pos);
int dml__stp_overlap_pol_all(int lyrid, int check_all, unsigned char *prf_out, unsigned char *prf_ovr,
                             unsigned char *neg_pos);

#endif
