/* dml_f_filter.h (included from dml.h)
 *     Choosing features: the feature filter and its filtered travels and
 *     selections (dml_f_filter.cpp), the clip predicates and shape classes
 *     (dml_fclip.cpp), snapping (dml_fsnap.cpp), the layer flags and output
 *     attributes of symbols (dml_fsym_flags.cpp), and the full system's
 *     feature collections that shape classes and drill tests query (stubs).
 * Statuses: dml_f 44000 (filters), dml_fsym 43000, dml_fsnap 49000,
 * dml_fclip 51000. Clip predicates and point tests answer TRUE or FALSE;
 * a failure inside them is reported and answers FALSE. */
#ifndef JOX_DML_F_FILTER_H
#define JOX_DML_F_FILTER_H

struct fsym_filter;

/* One attribute criterion: the attribute number, its kind (filled in when
 * checked), whether the value counts, the value (text, option index, or
 * min and max in the first two words), the wildcard flag and text sum. */
struct dml_fatr_filter_elem {
    int32_t atr_num;
    int32_t type;
    int32_t check;
    union {
        char text[200];
        int32_t w[50];
    } value;
    int32_t wildcard;
    int32_t sum;
};
#define DML_FATR_FILTER_MAX 100
struct dml_fatr_filter_struc {
    dml_fatr_filter_elem elem[DML_FATR_FILTER_MAX];
    int32_t num_elem;
};

/* The advanced criteria; every range passes [min, max], or with min above
 * max the values outside [max, min]. */
struct a_filter {
    uint8_t flag;
    int32_t min_dx, max_dx, min_dy, max_dy, min_length, max_length, min_width, max_width;
    double min_t_ang, max_t_ang, min_sweep, max_sweep;
    int32_t min_diameter, max_diameter;
    uint32_t angles, mirror, cw;
    double min_angle, max_angle;
    int32_t min_resize, max_resize, min_islands, max_islands, min_holes, max_holes, min_edges, max_edges;
    double min_area, max_area;
    char *string;
    char *font;
    int32_t min_strlen, max_strlen;
    uint32_t barcode, select, atr;
    char *atr_name;
    char *atr_val;
    double ref_rotation;
    int32_t tbsm, drilled, tbsm_lyr, drilled_lyr;
};

struct f_filter_name {
    char *name_str;
    int32_t hash;
};
struct f_filter_names {
    f_filter_name *names;
    int32_t num_names;
    int32_t alloc_names;
};

struct e_filter {
    uint8_t active;
    f_filter_names ref_des_names, pkg_names, part_names, net_names;
    f_filter_names cpn_names, ipn_names, mpn_names, vendor_names, rpkg_names, bpkg_names;
    int32_t min_length, max_length, min_width, max_width, min_pitch, max_pitch;
    int32_t pin_type, min_pin_count, max_pin_count;
    uint32_t angles;
    int32_t mirror;
    double spec_angle, spec_angle_tol;
    int32_t side;
};

#define DML_F_FILTER_AREA_NONE 0
#define DML_F_FILTER_AREA_RECT 1
#define DML_F_FILTER_AREA_POLY 2
struct f_filter_area {
    int32_t kind;
    int32_t mode; /* clip mode of dml__fclip_test */
    uint32_t x_mask, y_mask;
    mat_limits_struc limits;
    mat_point_struc *p;
    int32_t num_p;
    mat_shape_struc shape;
};

#define DML_F_STATUS_POLY 44026 /* points or contour that are no single legal polygon */
struct f_filter {
    uint8_t active;
    int32_t types[5];
    int32_t polarity[2];
    fsym_filter *include;
    fsym_filter *exclude;
    dml_fatr_filter_struc fatr_filter;
    int32_t dcode;
    f_filter_area *area;
    int32_t num_area;
    struct a_filter a_filter;
    struct e_filter e_filter;
};

int dml__f_filter_init(f_filter *filter);
int dml__f_e_filter_init(struct e_filter *e_filter);
int dml__f_a_filter_init(struct a_filter *a_filter);
int dml__f_filter_free(f_filter *filter);
int dml__f_a_filter_free(struct a_filter *a_filter);
int dml__f_e_filter_free(struct e_filter *e_filter);
int dml__f_filter_names_free(f_filter_names *names);
int dml__f_filter_fsym_free(f_filter *filter, int which);
int dml__f_filter_set_fsym(int which, int units, const char *names, f_filter *filter);
int dml__f_filter_names_add(const char *names, int reset, f_filter_names *list);
int dml__f_filter_copy(const f_filter *s_f_filter, f_filter *d_f_filter);
int dml__f_filter_names_copy(const f_filter_names *s_names, f_filter_names *d_names);
int dml__f_filter_is_active(int lyrid, const f_filter *filter, int *active_p);
int dml__f_filter_is_ext_active(int lyrid, const f_filter *filter, int *bits_p);
int dml__f_a_filter_is_active(const f_filter *filter, int *active_p);
int dml__f_e_filter_is_active(int lyrid, const f_filter *filter, int *active_p);
int dml__f_fatr_filter_has_mask(int lyrid, const dml_fatr_filter_struc *fatr_filter, uint32_t mask_bit, int *has_p);
int dml__f_filter_match(int lyrid, const dml_f_struc *f, const f_filter *filter, int basic, int ext, uint8_t *found_p);
int dml__f_filter_area_test(const dml_f_struc *f, const f_filter_area *area, int fast);
int dml__f_filter_set_box(int lyrid, const mat_limits_struc *limits, int mode, f_filter *filter);
int dml__f_filter_area_alloc(const mat_point_struc *p, int num_p, int closed);
int dml__f_filter_add_poly(int lyrid, const mat_point_struc *p, int num_p, int mode, f_filter *filter);
int dml__f_filter_add_cont(int lyrid, const mat_cont_struc *cont, int mode, f_filter *f_filter);
int dml__f_filter_next(int lyrid, int backward, const f_filter *filter, const ind_str *list, int *cnum,
                       const mat_trans_struc *trans, int *found_p, dml_f_struc *f);
/* Status and hit are separate: *hit_p 1 with *f_p the slot, 0 at the end. */
int dml__f_filter_next_in_place(int lyrid, const f_filter *filter, int *cnum, dml_f_struc **f_p, int *hit_p);
int dml__f_filter_select(int lyrid, const f_filter *filter, int select, int *count_p, mat_limits_struc *box_p);
int dml__f_select_lines_by_len(int lyrid, const f_filter *filter, int min_len, int max_len, int select, int longest,
                               int *count_p, mat_limits_struc *box_p);
int dml__f_surface_set_sym(int lyrid, int ind, int32_t value);

/* Clip predicates (dml_fclip.cpp): the area is a box and a rectangle or
 * contour shape; modes 0 inside, 1 outside, 2 box overlap, 3 box within,
 * 4 touching, 5 clear, 6 not within. Failures answer FALSE. */
int dml__fclip_test(int mode, const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape);
int dml__fclip_inside(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape, int *touch_p);
int dml__fclip_outside(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape);
int dml__fclip_touch(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape);
int dml__fclip_no_touch(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape);
int dml__fclip_not_within(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape);
int dml__fclip_lim_touch(const dml_f_struc *f, const mat_limits_struc *box);
int dml__fclip_lim_inside(const dml_f_struc *f, const mat_limits_struc *box);
int dml__fclip_point_in_cont(const mat_cont_struc *cont, int x, int y);
/* The class number and name of a feature's value of one attribute (shape classes). */
int dml__fclip_atr_num(int atr_type, const dml_fatr_struc *fatr, int *value_p);
int dml__fclip_atr_text(int lyrid, int atr_type, const dml_fatr_struc *fatr, const char **text_p);

/* Snapping (dml_fsnap.cpp): modes skeleton 0, centre 1, edge 2, middle 3; a
 * point inside a feature ranks as 0 or by its depth (inside mode). */
#define DML_FSNAP_SKELETON 0
#define DML_FSNAP_CENTER 1
#define DML_FSNAP_EDGE 2
#define DML_FSNAP_MID 3
#define DML_FSNAP_INSIDE_IS_0 0
#define DML_FSNAP_INSIDE_IS_ABS 1
int dml__fsnap_set_inside_mode(int inside_mode);
int dml__fsnap_f_dist(const dml_f_struc *f, int x, int y, int mode, int text_opt, int *x_p, int *y_p, int *dist_p);
int dml__fsnap_nearest(int x, int y, int lid, const mat_trans_struc *trans, int mode, int text_opt, int tol,
                       const int *type_filter, int first_flag, int start_ind, int exclude_ind, int *ind_p, int *x_p,
                       int *y_p, int *dist_p);

/* Callees in other data-model files (feature attribute filters, EDA links). */
int dml__fatr_filter_f(int lyrid, const dml_f_struc *f, const dml_fatr_filter_struc *fatr_filter);
int dml__fatr_filter_add(int id, dml_fatr_filter_struc *fatr_filter, const char *atr_name, int value);
int dml__f_a_filter_match(int lyrid, const dml_f_struc *f, const f_filter *filter, uint8_t *found_p);
int dml__eda_get_feat_comp(int edaid, int lyrid, int f_ind, int *net_p, int *second_p, int *comp_p, int *side_p);
int dml__eda_get_net_name(int edaid, int net, const char **name_p);

/* ---- Filter selections of slots, pads by attribute, drill tests ---- */

/* As dml__f_filter_select, restricted to lines (resp. oval pads, measured on
 * their centre lines) whose length lies in [min_len, max_len] and angle in
 * [min_angle, max_angle] (degrees 0..360), each within 30 units resp. 0.05
 * degree of the range. */
int dml__f_filter_select_lines(int lyrid, const f_filter *filter, int select, int *count_p, mat_limits_struc *box_p,
                               int min_len, int max_len, double min_angle, double max_angle);
int dml__f_filter_select_ovals(int lyrid, const f_filter *filter, int select, int *count_p, mat_limits_struc *box_p,
                               int min_len, int max_len, double min_angle, double max_angle);
/* Selects (or unselects) the pads inside the box whose ".pad_usage" (resp.
 * ".drill") attribute has the value (an option index or integer). */
int dml__f_select_pad_usage(int stpid, int lyrid, const mat_limits_struc *limits, int value, int select);
int dml__f_select_drill_pads(int stpid, int lyrid, const mat_limits_struc *limits, int value, int select);
/* Whether a pad sits on a via (resp. plated) hole of a drill layer whose
 * span covers the layer; the drill features are found through the full
 * system's feature collections. */
int dml__f_is_via_pad(int lyrid, const dml_f_struc *f, int *found_p);
int dml__f_is_pth_pad(int lyrid, const dml_f_struc *f, int *found_p);

/* Slots (lines and oval pads): the length (truncated) and the direction in
 * [0, 90] or (270, 360) degrees (angle may be null); 44001 for any other
 * feature. An oval pad is a special pad whose symbol name begins with
 * "oval"; its centre line is the one line its symbol breaks into. */
int dml__f_len_angle(const dml_f_struc *f, int *len, double *angle);
int dml__f_is_oval(const dml_f_struc *f, uint8_t *is_oval_p);
int dml__f_oval_line(const dml_f_struc *oval_p, int *xs_p, int *ys_p, int *xe_p, int *ye_p);

/* ---- dml_fsnap: points on features ---- */

/* TRUE when (x, y) lies on or inside the feature (resp. a symbol placed at
 * (px, py) with an orientation code 0..3 or 7 with angle, and mirror). */
int dml__fsnap_point_in_f(const dml_f_struc *f, int x, int y);
int dml__fsnap_point_in_sym(int sym_type, int sym, int px, int py, int orient, double angle, int mirror, int x, int y);

/* ---- dml_fclip: shape classes ---- */

#define DML_FCLIP_STATUS_ARG 51001   /* failed check or allocation */
#define DML_FCLIP_STATUS_MANY 51002  /* a grid cell or a result with too many areas */
#define DML_FCLIP_STATUS_AREA 51004  /* an area number of 256 or more */
#define DML_FCLIP_CELL 1016000       /* grid cell side */
#define DML_FCLIP_RESP_MAX 10

/* One area of a class: an attribute value and its name. */
struct dml_fclip_area_struc {
    int32_t value;
    char text[65];
};

/* The areas of one layer of a job, marked by an attribute on its features,
 * and a grid of cells over the layer: bytes 0..5 of a cell hold up to six
 * area numbers, byte 6 their count, byte 7 is set when an area boundary
 * crosses the cell. */
struct shape_class {
    uint8_t in_use;
    int32_t job;
    int32_t atrid;
    char lname[65];
    char attr_name[65];
    int32_t lyrid; /* NULL_DID when the job has no such layer */
    int32_t fcid;  /* feature collection of the layer */
    int32_t atr_num;
    int32_t atr_type;
    mat_limits_struc limits;
    dml_fclip_area_struc *areas;
    int32_t num_areas, alloc_areas;
    uint8_t (*boxes)[8];
    int32_t num_rows, num_cols;
    int32_t num_queries, num_grid, num_exact;
};

/* The areas that a shape meets, ordered by name when there are two. */
struct dml_fclip_resp_areas {
    struct {
        char name[65];
    } areas[DML_FCLIP_RESP_MAX];
    int32_t num_areas;
};

int dml__fclip_shape_areas(int job, const char *lname, const char *attr_name, const mat_shape_struc *shape,
                           dml_fclip_resp_areas *resp_areas);
int dml__fclip_classes_free(void);
int dml__fclip_class_get(int job, const char *lname, const char *attr_name, int *ns_p);
int dml__fclip_class_init(shape_class *shape_class, int job, const char *lname, const char *attr_name);
int dml__fclip_class_areas(shape_class *shape_class);
int dml__fclip_class_boxes(shape_class *shape_class);
int dml__fclip_f_area(shape_class *shape_class, int fc, int *area_p);
int dml__fclip_class_free(shape_class *shape_class);

/* The full system's feature collections (stubs, dml_stubs.cpp): no
 * collection is made and a query finds nothing. */
struct dml_fcg_query {
    int32_t mode; /* 2: items whose features meet the box */
    mat_limits_struc limits;
};
int dml__fcb_lyr_create(int lyrid, int one, int mode, int *fcid_p);
int dml__fcg_filter(int fcid, const dml_fcg_query *query, ind_str *list);
int dml__fcg_get_shape_by_fc(int fcid, int item, mat_shape_struc *shape_p);
int dml__fcg_get_info_by_fc(int fcid, int item, int *lyrid_p, int *f_ind_p, int *skip_p);

/* ---- dml_fsym_flags: symbol layer flags and output attributes ---- */

/* Actions of the symbol attributes ".out_break" and ".out_scale": the value
 * is kept in the symbol's record and its layer's. */
int dml__fsym_atr_out_break(int symid, const dml_atr_val *val);
int dml__fsym_atr_out_scale(int symid, const dml_atr_val *val);
/* The negative-features flag of a symbol layer: set when a negative feature
 * is met drawing it (nested symbols entered); 0 for a standard symbol. */
int dml__fsym_neg_update(int sym);
int dml__fsym_job_neg_update(int id);
int dml__fsym_neg_exists(int sym, int *neg_exists_p);
/* The nesting flag: a live feature of the layer draws with a special symbol. */
int dml__fsym_nest_update(int sym);
int dml__fsym_nest_get(int sym, int *sym_nest_p);
/* 1 when the layer's features weigh more than 100 (a surface its contour's
 * records, any other feature 4). */
int dml__fsym_is_complex(int sym, int *yes_p);

/* ---- dml_f_aclip: area clip, polarity split, flatten ---- */

/* The features passing the filter clipped by its one area (44001 unless it
 * has exactly one), keeping the parts inside or, with keep_outside, outside;
 * option is the clip engine's whole-shape flag. The layer is saved for undo
 * under undo_id of the stack undo_owner before each change. */
int dml__f_lyr_clip(int lyrid, const f_filter *f_filter, uint8_t keep_outside, int option, int undo_id,
                    int undo_owner, dml_f_online_struc *online);
/* The positive features a clip of each listed layer would keep (inside with
 * keep_inside); the array is the caller's. */
int dml__f_clip_preview(const int *ids, int num_ids, const f_filter *f_filter, uint8_t keep_inside, int option,
                        dml_f_struc **f_p, int *num_f_p);
/* The number of polarity changes between consecutive live features. */
int dml__f_num_pol_changes(int lyrid, int *num_pol_p);
/* Each polarity run copied, positive, into the step's layer
 * <name><suffix><run><p|n>, made or emptied. */
int dml__f_lyr_split_pol(int lyrid, const char *dest_suffix);
/* The source layer and its nested steps' same-named layers copied, placed,
 * into the target layer. */
int dml__f_lyr_flatten(int source_lyrid, int target_lyrid);

#endif
