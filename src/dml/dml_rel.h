/* dml_rel.h
 *     Relations between the features of a layer (area header of dml.h): the
 *     record of a relation entity (type 16, a child of its layer), its store
 *     and queries, extension numbers, the undo records of relation-driven
 *     changes, the text dump and the centre of an arc rebuilt from its ends;
 *     the solver that moves the features a changed feature drives, dimension
 *     changes and connections, and the follow-up of breaks, deletes,
 *     replaces and renumbering.
 * Statuses 226001-226008 below. An array handed out by dml__rel_get is the
 * caller's, freed with dml__rel_arr_free. The solver's module state (the
 * relations being applied, two intersection sets, the confirmation
 * callback) is not re-entrant.
 * Included in place by dml.h: callers include dml.h. */
#ifndef JOX_DML_REL_H
#define JOX_DML_REL_H

#define DML_REL_STATUS_ARG 226001     /* failed precondition, or a relation that fails its check */
#define DML_REL_STATUS_ALLOC 226002    /* a list of a layer-wide operation could not grow */
#define DML_REL_STATUS_NOCROSS 226003  /* the offset lines that should hold a point do not cross */
#define DML_REL_STATUS_CONTRA 226004   /* a new dimension contradicts the dimensions of its feature */
#define DML_REL_STATUS_CORNER 226005   /* a new dimension onto the corner feature of a joint */
#define DML_REL_STATUS_LINE_END 226007 /* a line moved by a line at one of its ends (preview) */
#define DML_REL_STATUS_DECLINED 226008 /* the user declined a question */

/* Relation kinds (rel_type) */
#define DML_REL_TYPE_DIM 0
#define DML_REL_TYPE_CON 1
/* Feature reference kinds */
#define DML_REL_REF_FEAT 0
#define DML_REL_REF_FORMULA 2
/* Which point of a feature: the whole feature, its start, its end */
#define DML_REL_MODE_ALL 0
#define DML_REL_MODE_PS 1
#define DML_REL_MODE_PE 2
/* Dimension modes */
#define DML_REL_DMODE_DIST 0
#define DML_REL_DMODE_DXDY 1
/* Connection modes, size kinds and joint kinds */
#define DML_REL_CON_CORNER 0
#define DML_REL_CON_ROUND 1
#define DML_REL_CON_CHAMFER 2
#define DML_REL_SIZE_DIST 0
#define DML_REL_SIZE_ANGLE 1
#define DML_REL_FUNC_LINE2ARC 0
#define DML_REL_FUNC_LINE2CIRCLE 1
#define DML_REL_FUNC_CIRCLE2LINE 2
#define DML_REL_FUNC_CIRCLE2CIRCLE 3

/* A feature of the layer by index with a point mode (type "feat"), or a
 * text (type "formula", not accepted in a stored relation). */
struct rel_f_ref {
    int32_t type;
    int32_t index;
    int32_t mode; /* DML_REL_MODE_* */
    char text[200];
};

/* A dimension: the offset (units) and angle (degrees) from src to dst. */
struct rel_dim {
    int32_t dmode;
    int32_t dx, dy;
    double angle;
    int32_t linetype; /* horz 0, vert 1, diag 2 */
    int32_t is_special;
    rel_f_ref src, dst;
};

/* A connection of f1 and f2 through an optional corner feature f3
 * (f3.index -1: none); sizes in units or degrees by type_x, type_y. */
struct rel_con {
    rel_f_ref f1, f2, f3;
    int32_t mode;
    double size1, size2;
    int32_t type_x, type_y;
    int32_t p_mode;
    int32_t func;
    int32_t intersect;
    int32_t radius;
};

/* A dimension's drawing parameters. Arrow modes edge 0, full 1, none 2; box
 * modes sqr 0, rnd 1, none 2, empty 3; inline all 0, none 1; outline all 0,
 * horizontal 1, vertical 2. */
struct grp_prm {
    int32_t ang_arrmode, dim_arrmode;
    int32_t ang_boxmode, dim_boxmode;
    int32_t inline_mode, outline_mode;
    char font_spec[10];
    char text_sufx[10];
};

struct rel_grp {
    grp_prm prm;
    int32_t dim_x, dim_y; /* text box, units */
    int32_t ang_x, ang_y; /* angle box, units */
};

/* One relation. */
struct rel_elem {
    int32_t number; /* its index in the entity's array */
    int32_t deleted;
    int32_t driving;
    int32_t affected;
    int32_t rel_type; /* DML_REL_TYPE_* */
    union {
        rel_dim dim;
        rel_con con;
    };
    rel_grp grp;
};

#define R_DELETE(re) ((re)->deleted)
#define R_TYPE(re) ((re)->rel_type)

/* The record of a relation entity; it owns rel (deleted records included). */
struct rel {
    rel_elem *rel;
    int32_t num_rel;
    int32_t rel_alloc;
};

/* ---- dml_rel: entity handlers and the store ---- */

int dml__rel_init(int relid);
int dml__rel_free(int relid);
int dml__rel_copy(int s_relid, int d_relid);
int dml__rel_val(int relid);
int dml__rel_num(int relid, int *num_p);
int dml__rel_lyr_relid(int lyrid, int *relid_p);
int dml__rel_add(int relid, int lyrid, const rel_elem *re, int unused, int *ind_p);
int dml__rel_set_elem(int relid, int ind, const rel_elem *re);
int dml__rel_get_elem(int relid, int ind, rel_elem *re);
int dml__rel_delete(int relid, int ind);
int dml__rel_lyr_delete(int lyrid, int ind);
int dml__rel_put(int relid, const rel_elem *rels, int count);
int dml__rel_get(int relid, rel_elem **rels_p, int *count_p);
int dml__rel_arr_free(rel_elem *rels, int count);
int dml__rel_elem_copy(const rel_elem *rel_elem_s, rel_elem *rel_elem_d);
int dml__rel_elem_check(int relid, const rel_elem *re);

/* ---- dml_rel: queries (deleted relations are skipped) ---- */

int dml__rel_f_place(const rel_elem *re, int f_ind, int key_type, uint8_t *found_p, int *place_p);
int dml__rel_ref_same(const rel_f_ref *a, const rel_f_ref *b, int *same_p);
int dml__rel_find_pair(int relid, int kind, const rel_f_ref *a, const rel_f_ref *b, int *ind_p);
int dml__rel_find_con(int relid, int f_ind, int mode, int *ind_p);
int dml__rel_f_dims(int relid, int f_ind, int *whole_p, int *both_p, int *start_p, int *end_p, int *corner_p);
int dml__rel_f_involved(int relid, int f_ind, int *involved_p, int *is_con_p);
int dml__rel_nearest_dim(int relid, int ignored, int x, int y, int *ind_p, int *dist_p);
int dml__rel_add_ext(int relid, const dml_f_struc *rel_ext, int *ind_p);
int dml__rel_nearest_ext(int relid, int x, int y, int tol, int *ind_p, int *dist_p);

/* ---- dml_rel: undo records, extension numbers, lookups, dump, arc centre ---- */

/* The undo id under which relation-driven changes record (-1: none) and the
 * editor number passed to the undo store with it. */
int dml__rel_undo_set(int undo_id, int edt_num);
int dml__rel_undo_save(int relid, int action, int f_ind, int no_list);
int dml__rel_f_ext_num(int lyrid, int f_ind, int *num_p);
int dml__rel_lyr_find_ext(int lyrid, int num, int *ind_p, int *found_p);
int dml__rel_lyr_next_ext_num(int lyrid, int *next_p);
int dml__rel_lyr_min_ext_num(int lyrid, int first_ind, int *min_num_p);
int dml__rel_lyr_max_ext_num(int lyrid, int last_ind, int *max_num_p);
int dml__rel_lyr_ext_after(int lyrid, int ignored, int after, int *ind_p, int *num_p, int *found_p);
int dml__rel_is_intersecting(int relid, int f_ind, int *is_intersecting, int *func_p, int *num_p);
int dml__rel_lyr_is_intersecting(int lyrid, int f_ind, int *is_intersecting, int *func_p, int *num_p);
int dml__rel_chain_first(int relid, const rel_elem *re, rel_elem *first_rel_elem_p);
int dml__rel_chain_link(int relid, const rel_elem *re, int *ok_p);
int dml__rel_lyr_common_anchor(int lyrid, int f1, int mode1, int f2, int mode2, int x, int y, int *tied_p,
                               int *at_point_p);
int dml__rel_print(int relid);
int dml__rel_arc_centre(dml_f_struc *f, double sweep);

/* ---- dml_rel_solve: solving relations when a feature changes ---- */

/* Relations follow the feature f_ind about to be replaced by new_f (the
 * layer still holds the old record); moved features are replaced in the
 * relation-following mode, so the solve recurses through the feature
 * layer. A relation reached again while it is being applied stops the
 * solve with 226001. */
int dml__rel_follow_f(int relid, int f_ind, const dml_f_struc *new_f, dml_f_online_struc *online);
int dml__rel_apply_dim(int relid, const rel_elem *re, const dml_f_struc *new_src, const dml_f_struc *old_src,
                       int src_mode, int dst_mode, int values_changed, int dx, int dy, double angle, int flags_given,
                       const rel_elem *old_re, dml_f_struc *chngd_f, int *need_chng, int *new_dx_p, int *new_dy_p);
int dml__rel_dim_measure(int relid, const dml_f_struc *src, int src_mode, const dml_f_struc *dst, int dst_mode,
                         int angle_mode, int *dx, int *dy, double *angle);
/* Previews on the caller's records; the layer is not written. */
int dml__rel_move_f(int relid, const dml_f_struc *in, int place, int dx, int dy, double angle, int linetype,
                    dml_f_struc *out, int what);
int dml__rel_move_to_lines(int relid, const dml_f_struc *l1, int mode1, int dx1, int dy1, const dml_f_struc *l2,
                           int mode2, int dx2, int dy2, dml_f_struc *out, int pads_only);
int dml__rel_preview_dim(int relid, const dml_f_struc *src, int src_mode, int dst_mode, int dx, int dy, double angle,
                         int angle_mode, int flags_given, dml_f_struc *dst);

/* ---- dml_rel_solve: dimension changes and connections ---- */

int dml__rel_dim_change(int relid, int dim_indx, const rel_elem *new_rel_elem, dml_f_online_struc *online,
                        int undo_id, int undo_edt);
int dml__rel_mark_affected(int relid, int f_ind, int key_type, int ignored, dml_f_online_struc *online);
int dml__rel_reconnect(int relid, dml_f_online_struc *online);
int dml__rel_connect(int relid, int f1, int f2, int mode1, int mode2, int record, dml_f_online_struc *online);
int dml__rel_dim_check_add(int relid, const rel_elem *re, int *ok_p, int *on_corner_p, int *corner_num_p);

/* ---- dml_rel_chg: breaks, deletes, replaces and renumbering ---- */

/* The question asked before relations are given up: shows msg (a
 * catalogue key) and sets *answer_p (non-zero: yes). */
typedef int (*dml_rel_confirm_rtn)(const char *msg, int relid, int *answer_p);
int dml__rel_set_confirm_cb(dml_rel_confirm_rtn cb);
int dml__rel_set_confirm(uint8_t on);
int dml__rel_break(int relid, int lyrid, int f_ind, int moved_end, int new_ind);
int dml__rel_f_change(int lyrid, int f_ind, const dml_f_struc *f, int flag, int deleted, int rel_mode);
int dml__rel_renumber(int relid, const ind_str *old_ind, const ind_str *new_ind);

/* ---- dml_rel_fglobal: relations through layer-wide feature operations ---- */

/* Each layer-wide copy, transform or change brackets its feature loop with
 * begin, one add per feature written and end; end carries the relations
 * over in one pass. A layer without a relation entity (-1) holds no
 * relations: its features are passed over. One sequence of each kind at a
 * time; the last copy's pairs stay readable until the next copy begins. */
int dml__rel_copy_begin(int d_lyrid, const mat_trans_struc *trans);
int dml__rel_copy_add(int s_relid, int s_ind, int d_relid, int d_ind);
int dml__rel_copy_end(void);
/* After a copy into a layer that held features up to last_ind: the copied
 * extension numbers continue after the layer's own, keeping their spacing. */
int dml__rel_extended_renumber(int lyrid, int last_ind);
/* The copy of the source layer's anchor pad in the last copy (-1: none). */
int dml__rel_fcopy_anchor(int *ind_p);
/* Initialises the list and appends the index of every copy of the last
 * copy, in copy order; the caller frees it with dml__f_ind_str_free. */
int dml__rel_fcopy_new_inds(ind_str *inds);
int dml__rel_trans_begin(const mat_trans_struc *trans);
int dml__rel_trans_add(int relid, int f_ind);
int dml__rel_trans_end(int ignored);
int dml__rel_change_begin(const dml_f_change_struc *change);
int dml__rel_change_add(int relid, int f_ind);
int dml__rel_change_end(int ignored);
/* A dimension's offsets, angle, line type, outline mode and text positions
 * under a transform or change record (none: unchanged), in place. */
int dml__rel_dim_trans_apply(int relid, rel_elem *re, const mat_trans_struc *trans);
int dml__rel_dim_chg_apply(int relid, rel_elem *re, const dml_f_change_struc *chg);
/* Writes dx, dy, angle, linetype and the grp block of re into relation n. */
int dml__rel_dim_store(int relid, int n, const rel_elem *re);
/* Marks deleted every live relation that names a deleted feature of the
 * layer (a layer-wide delete writes without the relation follow-up). */
int dml__rel_lyr_drop_deleted(int lyrid);

/* ---- dml_rel_apply: dimension application ---- */

/* dml__rel_dim_move_dst
 *     Applies the dimension re (number num) by replacing its destination
 *     with new_dst in the relation-following mode: undo records under
 *     undo_id for the editor undo_ctx first and, with solve, the relations
 *     downstream marked before and the affected connections re-formed
 *     after. The relation undo id is -1 again on every return. */
int dml__rel_dim_move_dst(int relid, const rel_elem *re, int num, const dml_f_struc *new_dst, int solve,
                          dml_f_online_struc *online, int undo_id, int undo_ctx);
/* Sets driving and affected of relation num (below the count). */
int dml__rel_set_driving(int relid, int num);

#endif
