/* dml_lst.h
 *     The job matrix (module dml_lst), included at the end of dml.h.
 *     Contract: a matrix entity holds a table whose row 0 carries the step
 *     headers, column 0 the layer headers and every other element the layer
 *     entity of that row in that step. Every routine returns a status
 *     (57001 failed check, 57017 failed first allocation, the others below).
 *     Editing keeps the entities of an attached matrix (its job's own, or an
 *     AOI set's) in step: a written row or column creates its layers and
 *     step, a removed one deletes them, a renamed header renames them, a
 *     duplicated one copies them. Sides are worked out from the row order on
 *     every call; drill spans name the first and last layer a drill goes
 *     through; a step can be flipped when every board layer has a mirrored
 *     counterpart. Callers free the arrays they are handed. */
#ifndef JOX_DML_LST_H
#define JOX_DML_LST_H

/* ---- dml_lst: the job matrix ---- */

#define DML_LST_STATUS_ARG 57001      /* failed check, failed growth of a table or list */
#define DML_LST_STATUS_LYR_EXISTS 57002 /* a layer row of that name exists */
#define DML_LST_STATUS_SPAN 57004     /* a drill span names only one of its ends */
#define DML_LST_STATUS_REF_TYPE 57005 /* "default_ref_lyrtype" names no known kind */
#define DML_LST_STATUS_LYR_TYPE 57005 /* a layer row of the wrong type */
#define DML_LST_STATUS_NO_LYR 57007   /* no layer row of that name */
#define DML_LST_STATUS_NO_STP 57008   /* no step column of that name */
#define DML_LST_STATUS_STP_EXISTS 57010 /* a step column of that name exists */
#define DML_LST_STATUS_ALLOC 57017    /* failed first allocation of rows or name lists */

/* Element kinds (one bit each). */
#define DML_LST_LYR_VAL 8
#define DML_LST_STP_VAL 16
#define DML_LST_LYR_EMP 32
#define DML_LST_STP_EMP 64
#define DML_LST_CORNER 128

/* Layer types, contexts, polarities and sides. */
#define DML_LYR_TYPE_POWER_GROUND 2
#define DML_LYR_TYPE_MIXED 4
#define DML_LYR_TYPE_SOLDER_MASK 8
#define DML_LYR_TYPE_SILK_SCREEN 16
#define DML_LYR_TYPE_SOLDER_PASTE 32
#define DML_LYR_TYPE_DRL 64
#define DML_LYR_TYPE_ROUT 128
#define DML_LYR_TYPE_DOC 256
#define DML_LYR_TYPE_COMP 512
#define DML_LYR_TYPE_MASK 1024
#define DML_LYR_TYPE_COPPER (1 | 2 | 4)
#define DML_LYR_TYPE_OR_ALL 2047
#define DML_LYR_CONTEXT_OR_ALL 3
#define DML_LYR_POL_POSITIVE 0
#define DML_LYR_POL_NEGATIVE 1
#define DML_LYR_SIDE_TOP 1
#define DML_LYR_SIDE_BOTTOM 2
#define DML_LYR_SIDE_INNER 4
#define DML_LYR_SIDE_NONE 8
#define LYR_COMP_NONE 0
#define LYR_COMP_TOP 1
#define LYR_COMP_BOT 2

/* Sub-type codes. */
#define DML_LYR_SUB_TYPE_NONE 1
#define DML_LYR_SUB_TYPE_OTHER 2
#define DML_LYR_SUB_TYPE_EMBEDDED_R 4
#define DML_LYR_SUB_TYPE_EMBEDDED_C 8
#define DML_LYR_SUB_TYPE_WIRE_BONDING 16

/* The colour of a pair of layer type and sub type that has no entry. */
#define DML_LST_DEFAULT_COLOR 608585

/* Row change flags handed to row listeners. */
#define DML_LST_ROW_CONTEXT 1
#define DML_LST_ROW_TYPE 2
#define DML_LST_ROW_POLARITY 4
#define DML_LST_ROW_SPAN 8
#define DML_LST_ROW_INSERTED 16
#define DML_LST_ROW_DELETED 32
#define DML_LST_ROW_MOVED 64
#define DML_LST_ROW_MOVED_BOARD 128

/* Names of the code tables, by bit number (layer types) or code. */
extern const char *const dml_lst_lyr_type_names[11];
extern const char *const dml_lst_lyr_type_short[11];
extern const char *const dml_lst_context_names[2];
extern const char *const dml_lst_polarity_names[2];
extern const char *const dml_lst_side_names[4];

/* One stored element of the matrix: its data by kind, owned by the matrix. */
struct dml_lst_stored_struc {
    int32_t type;
    int32_t select;
    int32_t uid;
    union {
        void *any;
        dml_lst_lyr_struc *lyr;
        dml_lst_stp_struc *stp;
        int32_t *val;
    } u;
};

struct dml_lst_color_struc {
    int32_t lyr_type;
    int32_t color;
    char sub_type[LEN_NAME + 1];
};

/* The type record of a matrix entity. */
struct dml_lst_struc {
    int32_t num_rows;
    int32_t num_cols;
    dml_lst_stored_struc **elem;
    int32_t num_colors;
    int32_t alloc_colors;
    dml_lst_color_struc *colors;
};

#define DML_LST(id) ((dml_lst_struc *)dml_table[(id)].ptr.any)
#define L_ROW(lstid, row) IS_BOUNDED((row), DML_LST(lstid)->num_rows)
#define L_COL(lstid, col) IS_BOUNDED((col), DML_LST(lstid)->num_cols)

/* An id list handed to listeners and callers. */
struct dml_lst_ids_struc {
    int32_t *items;
    int32_t count;
};

typedef int (*dml_lst_change_rtn)(int key, int flags, const dml_lst_ids_struc *stpids);
typedef int (*dml_lst_row_rtn)(int jobid, const dml_lst_elem *old_elem, const dml_lst_elem *new_elem, int flags);
typedef int (*dml_lst_select_rtn)(int lstid, const dml_lst_elem *elem);

int dml__lst_init(int lstid);
int dml__lst_free(int lstid);
int dml__lst_copy(int s_lstid, int d_lstid);
int dml__lst_val(int lstid);
int dml__lst_new_uid(int *uid_p);
int dml__lst_size(int lstid, int *num_rows_p, int *num_cols_p);
int dml__lst_get_elem(int lstid, int row, int col, dml_lst_elem *lst_elem_p);
int dml__lst_check_elem(int lstid, const dml_lst_elem *lst_elem, int mode);
int dml__lst_set_elem(int lstid, const dml_lst_elem *lst_elem);
int dml__lst_get_id(int lstid, int row, int col, int *id_p);
int dml__lst_find_lyr(int lstid, const char *name, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_find_lyr_do(int lstid, const char *name, int mode, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_find_lyr_job(int jobid, char *name);
int dml__lst_lyr_row(int lstid, const char *name, int *row_p);
int dml__lst_last_row(int lstid, int *row_p);
int dml__lst_next_lyr(int lstid, const char *name, int type_mask, int context_mask, int side_mask, int *pos_p,
                      dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_count_lyrs(int lstid, const char *name, int type_mask, int context_mask, int side_mask, int *num_p);
int dml__lst_lyr_match(int lstid, const dml_lst_elem *elem, const char *name, int type_mask, int context_mask,
                       int side_mask, bool *match_p);
int dml__lst_find_stp(int lstid, const char *name, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_find_stp_do(int lstid, const char *name, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_next_stp(int lstid, int *pos_p, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_num_stps(int lstid, int *num_p);
int dml__lst_stp_col(int lstid, const char *name, int *col_p);
int dml__lst_find_uid(int lstid, int uid, int *row_p, int *col_p, bool *found_p);
int dml__lst_find_uid_elem(int lstid, int uid, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_get_uid(int lstid, int row, int col, int *uid_p);
int dml__lst_rows_uids(int lstid, const int *rows, int count, int **uids_p);
int dml__lst_cols_uids(int lstid, const int *cols, int count, int **uids_p);
int dml__lst_job_of(int lstid, int *jobid_p, bool *used_p);
int dml__lst_stp_id(int lstid, const char *name, int *id_p);
int dml__lst_stp_ids(int lstid, dml_lst_ids_struc *ids);
int dml__lst_lyr_color(int lstid, const char *sub_type, int lyr_type, int color, int keep, int *act_color_p);
int dml__lst_color_find(int lstid, int lyr_type, const char *sub_type, int *color_p, bool *found_p);
int dml__lst_color_count(int lstid, int lyr_type, int *num_p);
int dml__lst_color_get(int lstid, int index, char *sub_type_p, int *lyr_type_p, int *color_p);
int dml__lst_sub_types(int lstid, int lyr_type, char ***names_p, int *num_p);
/* The uid table is the sub-type table above: an entry's uid is its colour.
 * Count of a type's entries (all for a negative type); uid of a type and
 * name (608585, found false, when absent). */
int dml__lst_uid_count(int lstid, int lyr_type, int *count_p);
int dml__lst_uid_find(int lstid, int lyr_type, const char *name, int *uid_p, bool *found_p);
int dml__lst_add_change_cb(dml_lst_change_rtn routine, int key);
int dml__lst_add_row_cb(dml_lst_row_rtn routine);
int dml__lst_inform(int lstid);
int dml__lst_row_changed(int lstid, const dml_lst_elem *old_elem, const dml_lst_elem *new_elem, int flags);

/* ---- dml_lst_select: matrix selection ---- */

int dml__lst_get_select(int lstid, int row, int col, int *select_p);
int dml__lst_set_select(int lstid, int row, int col, int select, dml_lst_select_rtn routine);
int dml__lst_select_all(int lstid, int select, dml_lst_select_rtn routine);
int dml__lst_select_heads(int lstid, dml_lst_select_rtn routine);
int dml__lst_select_do(int lstid, int row, int col, int select, int spread, dml_lst_select_rtn routine);
int dml__lst_rows(int lstid, int with_head, int **rows_p, int *num_rows_p);
int dml__lst_cols(int lstid, int with_head, int **cols_p, int *num_cols_p);
int dml__lst_selected_ids(int lstid, dml_lst_ids_struc *ids);
int dml__lst_selected_stp_names(int lstid, char ***names_p, int *num_names_p);

/* ---- dml_lst_lyr: layer properties and sides ---- */

int dml__lst_lyr_elem(int lyrid, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_lyr_cell(int lyrid, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_lyr_type(int lyrid, int *type_p);
int dml__lst_lyr_context(int lyrid, int *context_p);
int dml__lst_lyr_polarity(int lyrid, int *pol_p);
int dml__lst_lyr_sub_type(int lyrid, int *sub_type_p);
int dml__lst_lyr_sub_type_text(int lyrid, char *text_p);
int dml__lst_lyr_sub_type_name(int code, const char **name_p);
int dml__lst_lyr_sub_type_legal(int lyrid, int *sub_type_p, bool *legal_p);
int dml__lst_is_wire_bond(const char *sub_type, bool *is_wb_p);
int dml__lst_is_wire_bond_row(const dml_lst_lyr_struc *row, bool *is_wirebond_p);
int dml__lst_lyr_side(int lstid, const char *name, int *side_p);
int dml__lst_wire_bond_side(const dml_lst_struc *lst, int row, int *side_p, bool *side_found_p);
int dml__lst_copper_side(int lstid, const char *name, int stk_type, int *side_p);
int dml__lst_lyr_is_board(int lstid, const char *name, bool *board_p);
int dml__lst_lyr_text(int lstid, const char *name, char *str_p);
int dml__lst_side_lyr(int stpid, int side, int type_mask, int *lyrid_p);
int dml__lst_default_ref_lyr(int stpid, int side, int *lyrid_p, char *lyrname);
int dml__lst_set_comp_lyrs(int jobid, int lstid);
int dml__lst_stp_lyr_ids(int lstid, const char *name, int selected_only, dml_lst_ids_struc *ids);
int dml__lst_filter_stp_lyrs(int lstid, int stpid, const char *name, int type_mask, int context_mask,
                             int side_mask, int *num_p, int **lyrids_p, char ***names_p);

/* ---- dml_lst_edit: matrix editing ---- */

/* Public edits; each closes by updating the header selection, marking the
 * matrix changed and calling the matrix-change listeners (insertions: the
 * listeners and the mark only). */
int dml__lst_insert(int lstid, const dml_lst_elem *lst_elem);
int dml__lst_insert_no_check(int lstid, const dml_lst_elem *lst_elem);
int dml__lst_insert_mode(int lstid, const dml_lst_elem *lst_elem, int mode);
int dml__lst_add_lyr(int lstid, const char *name);
int dml__lst_add_stp(int lstid, const char *name);
int dml__lst_insert_row(int lstid, int row);
int dml__lst_add_row(int lstid, int *row_p);
int dml__lst_spare_row(int lstid, int *row_p);
int dml__lst_insert_col(int lstid, int col);
int dml__lst_add_col(int lstid, int *col_p);
int dml__lst_spare_col(int lstid, int *col_p);
int dml__lst_extend(int lstid, int row, int col);
int dml__lst_delete_row(int lstid, int row);
int dml__lst_delete_lyr_row(int lstid, int row);
int dml__lst_delete_lyr(int lyrid);
int dml__lst_delete_col(int lstid, int col);
int dml__lst_delete_stp(int jobid, const char *name);
int dml__lst_move_row(int lstid, int row, int ins_row);
int dml__lst_move_col(int lstid, int col, int ins_col);
int dml__lst_dup_row(int lstid, int row, int ins_row);
int dml__lst_dup_row_next(int lstid, int row);
int dml__lst_dup_col(int lstid, int col, int ins_col);
int dml__lst_dup_col_next(int lstid, int col);
/* header replacement behind dml__lst_set_elem */
int dml__lst_replace_row(int lstid, const dml_lst_elem *lst_elem);
int dml__lst_replace_col(int lstid, const dml_lst_elem *lst_elem);

/* Workers (no closing steps). */
int dml__lst_insert_do(int lstid, const dml_lst_elem *lst_elem, int mode);
int dml__lst_put_row(int lstid, const dml_lst_elem *lst_elem);
int dml__lst_put_col(int lstid, const dml_lst_elem *lst_elem);
int dml__lst_cell_create(int lstid, int row, int col);
int dml__lst_cell_sync(int lstid, int row, int lyrid);
int dml__lst_insert_row_do(int lstid, int row);
int dml__lst_fill_row(int lstid, int row);
int dml__lst_insert_col_do(int lstid, int col);
int dml__lst_extend_do(int lstid, int row, int col);
int dml__lst_spare_row_do(int lstid, int *row_p);
int dml__lst_remove_row(int lstid, int row);
int dml__lst_remove_col(int lstid, int col);
int dml__lst_lyr_is_empty(int lstid, const dml_lst_elem *lst_elem, bool *empty_p);
int dml__lst_move_row_do(int lstid, int row, int ins_row);
int dml__lst_move_col_do(int lstid, int col, int ins_col);
int dml__lst_dup_row_do(int lstid, int row, int ins_row);
int dml__lst_dup_col_do(int lstid, int col, int ins_col);
int dml__lst_copy_row(int lstid, const char *name, int row);
int dml__lst_copy_col(int lstid, const char *name, int col);

/* ---- dml_lst_span: drill spans ---- */

/* A span is kept only on a board drill or rout row naming two board rows
 * that are not drill rows, turned round when it runs upward; spans move and
 * are renamed with rows and turn into rows. Drill types: 0 through, 1 blind
 * from the top, 2 blind from the bottom, 3 buried. */
int dml__lst_check_span(int lstid, const dml_lst_elem *lst_elem);
int dml__lst_update_spans(int lstid);
int dml__lst_update_spans_do(int lstid);
int dml__lst_next_phys_row(int lstid, int row, int *next_index);
int dml__lst_prev_phys_row(int lstid, int row, int *prev_index);
int dml__lst_spans_unlink(int lstid, const char *name);
int dml__lst_spans_rename(int lstid, const char *name, const char *new_name);
int dml__lst_span_rows(int lstid, const dml_lst_elem *lst_elem, int *start_row_p, int *end_row_p);
int dml__lst_drill_span(int lstid, const char *name, int *start_row_p, int *end_row_p, char *start_name_p,
                        char *end_name_p, int *serial_p);
int dml__lst_drill_type(int lyrid, int *drill_type_p);
int dml__lst_lyr_drill_names(int lstid, const char *name, int type_mask, char ***names_p, int *num_names_p);
int dml__lst_lyr_drills(int lyrid, int type_mask, int *num_p, int **drill_lyrids_p);
int dml__lst_span_lyr_names(int lstid, const char *drill_name, char ***names_p, int *num_names_p);
int dml__lst_through_drills(int stpid, int **lyrids_p, int *nlyrs_p);

/* ---- dml_lst_flip: flip symmetry ---- */

/* The counterpart of a layer in a flipped step ("" when it has none; a
 * mismatch is reported), the symmetry check of a step (57007 with the
 * extended error text), exchanging two layers in a step column and writing
 * one cell. */
int dml__lst_flip_lyr_name(int id, const char *lyr_name, char *flip_lyr_name);
int dml__lst_flip_check(int stpid);
int dml__lst_swap_lyrs(int lstid, int col, int lyrid1, int lyrid2);
int dml__lst_set_cell(int lstid, const dml_lst_elem *lst_elem);

/* ---- dml_lst_check: whole-matrix services ---- */

/* Legal header names after a read; the check of a matrix against the job's
 * steps and layers (57008, 57007 with the extended error text); the
 * stack-order sort of the layer rows, optionally by a value per layer. */
typedef int (*dml_lst_sort_rtn)(int lyrid);
int dml__lst_fix_names(int lstid);
int dml__lst_build(int jobid);
int dml__lst_add_net_attr_lyrs(int jobid, int lstid);
int dml__lst_sort_rows(int stpid, dml_lst_sort_rtn routine);

#include "dml_lst_filter.h"

#endif
