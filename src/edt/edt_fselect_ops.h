/* edt_fselect_ops.h (included from edt.h)
 *     Operations on the selected features of an editor: the operation record
 *     and the driver that runs one operation over the affected layers under
 *     one undo step (edt_fselect.cpp), the questions asked before an
 *     operation (edt_fselect.cpp), move and copy by two points with their
 *     mouse state 104, delete, transform, polarity and arcs with the anchor
 *     state 111 (edt_fselect_move.cpp), the surface and resize family
 *     (edt_fselect_surf.cpp) and the operation popups (edt_fselect_popup.cpp).
 * No command table of the viewer registers an operation command, and the
 * driver needs the editor's online-check record, which only the full system
 * makes: in the viewer the driver stops at its precondition.
 * Statuses: 133001 failed precondition; 133003 an operation that needs a
 * selection on a layer without one; 133007 cancelled or answered No (a No
 * sets the silent extended text); 133009 no affected layer; 133013 a missing
 * islands or holes layer; 133040 a surface break over several layers;
 * 133043 the drill-filter question answered No; 133046 a step without EDA
 * data. */
#ifndef JOX_EDT_FSELECT_OPS_H
#define JOX_EDT_FSELECT_OPS_H

#include "dml.h"

#include <cstdint>

#define EDT_FSELECT_STATUS_NO_SEL 133003
#define EDT_FSELECT_STATUS_CANCEL 133007
#define EDT_FSELECT_STATUS_NO_LYR 133009
#define EDT_FSELECT_STATUS_NO_ISL_HOLE 133013
#define EDT_FSELECT_STATUS_MULTI 133040
#define EDT_FSELECT_STATUS_DRILL_NO 133043
#define EDT_FSELECT_STATUS_NO_EDA 133046

/* The extended text of a silent No: a catalogue key without text. */
#define EDT_FSELECT_SILENT ".no.text.no.text.123"

#define EDT_FSELECT_PREVIEW_MAX 100 /* features that follow the pointer */

struct edt_ochk_struc;
struct fselect;

/* The caller's own per-layer routine of operation 0. */
typedef int (*edt_fselect_user_rtn)(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id,
                                    int *num_changed_p);

/* The change record of a transform (mode 0 about the anchor, 1 about each
 * feature's centre; oper bits 1 rotate, 2 mirror, 4 scale). */
struct edt_fselect_change_struc {
    int32_t mode;
    int32_t oper;
    int32_t x_anchor, y_anchor;
    double angle;
    double x_scale, y_scale;
};

/* Members of the operation record that the component operations read: the
 * handlers that fill them belong to the full system. */
struct edt_fselect_comp_op_struc {
    char name1[LEN_NAME + 1]; /* 51 first name; 53 name; 54, 63 first text */
    char name2[LEN_NAME + 1]; /* 51 second name; 53 reftop */
    char name3[LEN_NAME + 1]; /* 53 refbot */
    const char *lib_name;     /* 54, 63 the library */
    int32_t value;            /* 51, 53, 61 */
    char text[512];           /* 61 first text; 59 part number; 62 first text */
    char text2[LEN_NAME + 1]; /* 61, 59, 62 second text */
    uint8_t flag;             /* 59 */
    int32_t value2;           /* 62 */
    const void *block;        /* 59, 62 handed on whole */
};

/* The operation record: the operation number and its parameters. */
struct fselect {
    int32_t op;
    union {
        struct {
            edt_fselect_user_rtn act;
        } user;
        struct {
            int32_t dx, dy;
        } move; /* operations 2 and 7 */
        struct {
            int32_t duplicate;
            int32_t unused;
            edt_fselect_change_struc change;
            int32_t x_offset, y_offset;
        } trans; /* operation 3 */
        struct {
            int32_t size;
        } resize; /* 5, 41, 31 */
        struct {
            double factor;
        } factor; /* 32, 58 */
        struct {
            int32_t island_size, hole_size;
            uint8_t drill_filter;
            int32_t accuracy, break_to_islands;
        } surf; /* 26, 27 */
        struct {
            char islands_layer[LEN_NAME + 1];
            char holes_layer[LEN_NAME + 1];
            uint8_t remove_layers;
        } isl_hole; /* 45, 47 */
        struct {
            int32_t accuracy, unused, break_to_islands, clean_hole_size, clean_hole_mode;
        } cont; /* 14 */
        struct {
            int32_t max_size, clean_mode;
        } clean_holes; /* 16 */
        struct {
            int32_t accuracy, clean_size, clean_mode;
        } clean_surf; /* 49 */
        struct {
            int32_t type, therm_analyze, accuracy, unused1, unused2, clean_hole_size, clean_hole_mode;
        } drawn; /* 48 */
        struct {
            int32_t sym_type, sym;
        } change_sym; /* 6 */
        dml_fill_setup pads_fill; /* 23 */
        struct {
            int32_t match_tol, restriction, max_size, min_size;
            char suffix[LEN_NAME + 1];
        } cont2pad; /* 37 */
        struct {
            const char *text;
            int32_t x_size, y_size, unused;
            double width;
        } change_txt; /* 38 */
        struct {
            int32_t len, center_shift, angle, slot_dcode;
            const char *drill_type;
            int32_t slot_sym;
        } pads2slots; /* 39 */
        struct {
            int32_t arc_line_tol;
        } arc2lines; /* 40 */
        struct {
            int32_t spacing_mode, fixed_space;
        } space_evenly; /* 42 */
        struct {
            int32_t dest;
            char layer[LEN_NAME + 1];
            uint8_t invert;
            int32_t dx, dy, size;
        } copy_other; /* 24 */
        struct {
            char layer[LEN_NAME + 1];
            uint8_t invert;
            int32_t dx, dy, size;
        } move_other; /* 30 */
        struct {
            char dest_step[LEN_NAME + 1];
            int32_t x_repeats, y_repeats;
            uint8_t delete_orig;
        } move_sr; /* 50 */
        struct {
            int32_t nx, ny, dx, dy;
        } copy_repeat; /* 28 */
        struct {
            int32_t mode;
        } change_atr; /* 13 */
        struct {
            const char *attributes;
        } delete_atr; /* 19 */
        struct {
            int32_t index, start, x_new, y_new;
        } stretch; /* 34 */
        struct {
            int32_t diff, direction, xmin, ymin, xmax, ymax;
        } orth_stretch; /* 36 */
        struct {
            int32_t x_datum, y_datum;
        } buffer; /* 20 */
        edt_fselect_comp_op_struc comp; /* 51, 53 to 66 */
        struct {
            int32_t shift, direction, mode;
        } move_triplets; /* 43, 44 */
        struct {
            int32_t con_tol, rad_tol;
        } design2rout; /* 29 */
        struct {
            int32_t con_tol, rad_tol, filter_overlaps, use_order, delete_doubles, ignore_width, ignore_holes;
        } cut_data; /* 33 */
    } u;
};

/* The move record of mouse state 104 (one per editor). */
struct edt_fselect_move_struc {
    int32_t step; /* 0 source point expected, 1 target point */
    int32_t op;   /* 2 move, 7 copy */
    int32_t src_x, src_y, dst_x, dst_y, cur_x, cur_y;
    int32_t num_selected;
    int32_t show_features;
    mat_limits_struc limits;
};

/* The operation popups' record of an editor (-1: never opened). */
struct edt_fselect_g_struc {
    int32_t chg_sym_page, chg_sym_chooser_page;
    int32_t chg_txt_page;
    int32_t sym_page, sym_datum_x, sym_datum_y;
    int32_t stp_page, stp_datum_x, stp_datum_y;
    int32_t trans_page, x_anchor, y_anchor;
    int32_t chg_atr_page;
    int32_t cont_resize_page;
    int32_t resize_surf_page;
    edt_fselect_move_struc move;
};

/* The yes/no question of the operations: *ok_p 1 for yes. */
typedef int (*edt_fselect_question_rtn)(int edt_num, const char *question, int *ok_p);
/* The viewer hands its editor question over at start-up (null: a plain
 * question over the editor window). Returns 0. */
int edt__fselect_set_question_rtn(edt_fselect_question_rtn rtn);
/* Asks; a No sets the silent text of 133007 and returns it. */
int edt__fselect_ask(int edt_num, const char *question);
/* The popups' record of an open editor, else null; reset when it opens. */
edt_fselect_g_struc *edt__fselect_g(int edt_num);
int edt__fselect_g_init(int edt_num);

/* ---- edt_fselect: the driver and the confirmations ---- */

int edt__fselect_apply(int edt_num, fselect *fs);
int edt__fselect_apply_nets(int edt_num, fselect *fs);
/* 1 when an online check of the record is active (mode 2). */
int edt__fselect_ochk_active(const edt_ochk_struc *ochk);
int edt__fselect_undo_off(void);
int edt__fselect_undo_on(void);
/* The drill-question flag of a run (set at every start). */
uint8_t &edt__fselect_drill_question(void);
int edt__fselect_confirm(int edt_num);
int edt__fselect_confirm_hook(int group, int edt_num, int pd, const char *command);
int edt__fselect_outside_view(int edt_num, int *out_p);
/* Saves a layer into the run's undo step with a kind and the travel mode. */
int edt__fselect_save(int lyrid, int edt_num, int undo_id, int kind, int find_mode);

/* ---- edt_fselect_move: move, copy, delete, transform, polarity, arcs ---- */

int edt__fselect_delete(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                        edt_ochk_struc *ochk, int *modified_p);
int edt__fselect_move(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                      edt_ochk_struc *ochk, int *modified_p);
int edt__fselect_copy(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                      edt_ochk_struc *ochk, int *modified_p);
int edt__fselect_comp_trans(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                            edt_ochk_struc *ochk, int *modified_p);
int edt__fselect_transform(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                           edt_ochk_struc *ochk, int *modified_p);
int edt__fselect_invert(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                        edt_ochk_struc *ochk, int *modified_p);
int edt__fselect_polarity(int edt_num, int lyrid, int find_mode, fselect *fs, int polarity, int undo_id,
                          int *num_changed_p, edt_ochk_struc *ochk, int *modified_p);
int edt__fselect_arc_dir(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                         edt_ochk_struc *ochk, int *modified_p);
/* Copies of the selected features of the affected layers, transformed; the
 * array and the copies are the caller's (dml__f_arr_free). */
int edt__fselect_sel_transformed(int edt_num, const mat_trans_struc *trans, dml_f_struc **f_p, int *num_f_p);
/* Enters mouse state 104 for a move (2) or copy (7) of the selection. */
int edt__fselect_move_enter(int edt_num, int op);
int edt__fselect_move_prompt(int edt_num);
int edt__fselect_move_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *done);
int edt__fselect_move_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__fselect_move_feedback(int edt_num, int mode);
int edt__fselect_move_exec(int edt_num);
int edt__fselect_anchor_prompt(int edt_num);
int edt__fselect_anchor_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                              int *done);
int edt__fselect_anchor_feedback(int edt_num, int mode);
int edt__fselect_anchor_leave(int edt_num, int same);
int edt__fselect_anchor_show(int edt_num);
int edt__fselect_anchor_sensitive(int edt_num, int on);

/* ---- edt_fselect_surf: surfaces and resizes ---- */

#define EDT_FSELECT_WORKER(name)                                                                                       \
    int name(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,                     \
             edt_ochk_struc *ochk, int *modified_p)
EDT_FSELECT_WORKER(edt__fselect_break_isl_hole);
EDT_FSELECT_WORKER(edt__fselect_replace_surfaces);
EDT_FSELECT_WORKER(edt__fselect_contourize);
EDT_FSELECT_WORKER(edt__fselect_fill);
EDT_FSELECT_WORKER(edt__fselect_clean_holes);
EDT_FSELECT_WORKER(edt__fselect_clean_surface);
EDT_FSELECT_WORKER(edt__fselect_drawn_to_surface);
EDT_FSELECT_WORKER(edt__fselect_resize);
EDT_FSELECT_WORKER(edt__fselect_therm_don_resize);
EDT_FSELECT_WORKER(edt__fselect_resize_factor);
EDT_FSELECT_WORKER(edt__fselect_resize_area);
EDT_FSELECT_WORKER(edt__fselect_resize_surface);
EDT_FSELECT_WORKER(edt__fselect_cont_resize);
EDT_FSELECT_WORKER(edt__fselect_resize_poly);
int edt__fselect_isl_hole_lyrs_find(const fselect *fs, int stpid, int *isl_p, int *hole_p);
int edt__fselect_isl_hole_lyrs_get(int edt_num, const fselect *fs, int *isl_p, int *hole_p);
int edt__fselect_lyr_create(const char *name, int stpid, int *lyrid_p);
int edt__fselect_dfilter_get(int edt_num, int lyrid, mat_poly_filter_struc *filter_p, int *has_p);
int edt__fselect_lyr_is_drilled(int lyrid, const int *undrilled, int num, int *is_drilled_p);
int edt__fselect_status_line_set(int pd, const char *text);
int edt__fselect_holes_resized_show(int pd, int count);

/* ---- edt_fselect_popup: the operation popups ---- */

int edt__fselect_popup_open(int edt_num, int action, int parent_pd, const char *parent_ename);
int edt__fselect_popup_open_menubar(int edt_num, int action);
int edt__fselect_popup_editor(int pd, int *edt_num_p);
int edt__fselect_trans_pre_exec(int edt_num);
int edt__fselect_replace_surfaces_pre_exec(int pd, int edt_num);
int edt__fselect_resize_factor_pre_exec(int edt_num);
int edt__fselect_resize_area_pre_exec(int edt_num);
int edt__fselect_dfilter_btn_set(int edt_num, int pd, int value);

/* ---- edt_ffilter_ref: reference, drawn-data and net selections ---- */

int edt__ffilter_ref_layer_ids(int edt_num, const char *layers, int read, int *id_list, int *num_ids_p);
int edt__ffilter_ref_select(int edt_num, const char *layers, int use, int mode, const int types[5], int inc_given,
                            const char *inc, int exc_given, const char *exc, int pol_given, const int pol[2],
                            int *count_p);
int edt__ffilter_ref_hit(int lyrid, const dml_f_struc *f, int index_id, int mode, const int *ref_lyrids, int num_ref,
                         int *hit_p);
int edt__ffilter_ref_shape(int lyrid, const dml_f_struc *f, mat_shape_struc *shape, int *owned_p);
int edt__ffilter_ref_shape_of_id(int item, const int *ref_lyrids, int num_ref, mat_shape_struc *shape, int *owned_p);
int edt__ffilter_drawn_layer(int lyrid, const char *frame, dml_blaze_select_struc *params, int *total_p);
int edt__ffilter_drawn_select(int edt_num, int take_part, dml_blaze_select_struc *params);
int edt__ffilter_drawn_select_cmd(int edt_num, dml_blaze_select_struc *params);
int edt__ffilter_ref_popup(int edt_num, int parent_pd, const char *parent_ename);
int edt__ffilter_ref_use_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__ffilter_ref_layers_pb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__ffilter_ref_layers_set(int client, const char *text);
int edt__ffilter_drawn_popup(int edt_num, int parent_pd, const char *parent_ename);
int edt__ffilter_sel_net(int edt_num, int select, int x, int y, int tol);
int edt__fselect_clear_net_attr(int edt_num, int force);

#endif
