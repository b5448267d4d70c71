/* dml_eda_model.h
 *     The EDA model of a step (area header of dml_eda.h): packages, pins and
 *     toeprints; component geometry, limits, pitch, mount type and input
 *     sources; nets, subnets, feature ids and feature groups; the links back
 *     from features to nets and components and the renumbering of feature
 *     ids; the features of component layers; creating component layers and
 *     their parts-library partners.
 *     Contract: adders append a zeroed record and hand back its pointer and
 *     number; the pointer is good until the next adder of the same array.
 *     Placed shapes and shape lists belong to the caller (free their
 *     contours). The point-back table is rebuilt by dml__eda_add_point_back
 *     after nets or feature numbers change; the renumbering tables are one
 *     module-level set, built for one EDA and freed after use. Every routine
 *     returns a status: 0, 230001, 230002, 230014 or a callee's status. */
#ifndef JOX_DML_EDA_MODEL_H
#define JOX_DML_EDA_MODEL_H

#include <cstring>
#include <strings.h>

#define DML_EDA_STATUS_NO_PINS 230014 /* a package template without pins */

/* Package limits types. */
#define EDA_LIMITS_NONE 0
#define EDA_LIMITS_BODY 1
#define EDA_LIMITS_PINS 2
#define EDA_LIMITS_BOTH 3

/* Pin-one location codes. */
#define EDA_LOC_TOP 0
#define EDA_LOC_RIGHT 1
#define EDA_LOC_BOTTOM 2
#define EDA_LOC_LEFT 3
#define EDA_LOC_UPPER_LEFT 4
#define EDA_LOC_UPPER_RIGHT 5
#define EDA_LOC_LOWER_RIGHT 6
#define EDA_LOC_LOWER_LEFT 7
#define EDA_LOC_CENTER 8

/* Pin mount codes (U S D T R P H N) and toeprint mount classes. */
#define EDA_PIN_MOUNT_NONE 7
#define EDA_MOUNT_CLASS_THROUGH 1
#define EDA_MOUNT_CLASS_BLIND 2
#define EDA_MOUNT_CLASS_SURFACE 3

/* Component mount types (".comp_mount_type"). */
#define EDA_COMP_MOUNT_NONE 0
#define EDA_COMP_MOUNT_SMT 1
#define EDA_COMP_MOUNT_THMT 2
#define EDA_COMP_MOUNT_PRESSFIT 3

/* The mark value of a component's body feature in a component layer. */
#define EDA_COMP_FEAT_MARK 1

#define EDA_DEFAULT_PKG_NAME "kavro_default_package"
#define EDA_NET_REPORT_NAME "eda_net_names_report.txt"

/* One row of the EDA input-source table. */
struct dml_eda_source_struc {
    int32_t code;
    const char *text;
    const char *short_text;
};
extern const dml_eda_source_struc eda_sources[19];

/* One renumbering table: for each slot of a layer's feature array its
 * number among the live features, -1 for a deleted one; num_new_nf -1 when
 * the EDA layer names no layer. */
struct dml_eda_f_ref_struc {
    int32_t *new_nf;
    int32_t num_new_nf;
};

/* A copy of a shape whose contour, when it has one, is duplicated. */
inline int dml_eda_shape_dup(const mat_shape_struc *s, mat_shape_struc *d)
{
    *d = *s;
    if (s->type == MAT_SHAPE_CONT && s->s.cont) {
        d->s.cont = nullptr;
        return mat__cont_dup(s->s.cont, &d->s.cont, __FILE__, __LINE__);
    }
    return E_OK;
}

/* Releases a shape's contour; the shape becomes empty. */
inline void dml_eda_shape_free(mat_shape_struc *shape)
{
    if (shape->type == MAT_SHAPE_CONT && shape->s.cont)
        mat__cont_free(shape->s.cont);
    std::memset(shape, 0, sizeof(*shape));
}

/* The index of the first record of an array whose name (hash first, then
 * without regard to case) is name, -1 when none. */
template <class T> int dml_eda_find_named(const dml_eda_struc *eda, const T *arr, int num, const char *name)
{
    int hash = gen__str_hash_nc(name);
    for (int i = 0; i < num; i++) {
        const char *rec_name = EDA_NAME(eda, arr[i].name_ix);
        if (arr[i].hash == hash && rec_name && strcasecmp(rec_name, name) == 0)
            return i;
    }
    return -1;
}

/* ---- dml_eda_pkg: packages, pins and toeprints ---- */

int dml__eda_add_pkg(int edaid, dml_eda_pkg_struc **pkg_p, int *pkg_num_p, int mark);
int dml__eda_add_pkg_mark(int edaid, dml_eda_pkg_struc **pkg_p, int *pkg_num_p);
int dml__eda_add_pin(int edaid, int pkg_num, dml_eda_pin_struc **pin_p, int *pin_num_p);
int dml__eda_add_toep(int edaid, int side, int force_mode, int comp_num, dml_eda_toep_struc **toep_p,
                      int *toep_num_p);
int dml__eda_add_toep_dflt(int edaid, int side, int comp_num, dml_eda_toep_struc **toep_p, int *toep_num_p);
int dml__eda_get_pkg(int edaid, int pkg_num, dml_eda_pkg_struc **pkg_p);
int dml__eda_get_toep_pin(int edaid, const dml_eda_comp_struc *comp, int toep_num, dml_eda_pin_struc **pin_p);
int dml__eda_find_pkg(int edaid, const char *name, int *pkg_num_p, dml_eda_pkg_struc **pkg_p);
int dml__eda_find_pkg_match(int edaid, const dml_eda_pkg_struc *pkg, const char *name, int tol, int *pkg_num_p);
int dml__eda_get_default_pkg(int edaid, dml_eda_pkg_struc **pkg_p, int *pkg_num_p);
int dml__eda_default_outline(mat_shape_struc *shape_p);
int dml__eda_pin_circle(int x, int y, mat_shape_struc *shape_p);
int dml__eda_circle_shape(int diameter, mat_shape_struc *shape_p);
int dml__eda_free_pkg(dml_eda_pkg_struc *pkg, int with_envelope);
int dml__eda_copy_pkg(const dml_eda_pkg_struc *s_pkg, dml_eda_pkg_struc *d_pkg, int with_envelope);
int dml__eda_toep_from_pin(int edaid, int pkg_num, int pin_num, const dml_eda_comp_struc *comp,
                           dml_eda_toep_struc *toep);
int dml__eda_get_comp_pkg_name(int edaid, int side, int comp_num, const char **cad_pkg_name_p,
                               const char **rlq_pkg_name_p);
int dml__eda_get_neutral_pkg(int edaid, const dml_eda_comp_struc *comp, int centroid_type,
                             dml_eda_comp_struc *neutral_comp, dml_eda_pkg_struc *neutral_pkg);
int dml__eda_pkg_variant(int edaid, int side, int comp_num, const char *suffix, const mat_shape_struc *pinshapes,
                         int npins);

/* ---- dml_eda_geom: component geometry, mount type, input sources ---- */

int dml__eda_get_comp_trans(const dml_eda_comp_struc *comp, mat_trans_struc *trans_p);
int dml__eda_get_toep_trans(const dml_eda_toep_struc *toep, int side, mat_trans_struc *trans_p);
int dml__eda_get_comp_pkg(dml_eda_struc *eda, const dml_eda_comp_struc *comp, dml_eda_pkg_struc **pkg_p);
int dml__eda_comp_shape(dml_eda_struc *eda, const dml_eda_comp_struc *comp, mat_shape_struc *shape_p);
int dml__eda_get_comp_shape(int edaid, int side, int comp_num, mat_shape_struc *shape_p);
int dml__eda_get_comp_shape_mode(int edaid, int side, int force_mode, int comp_num, mat_shape_struc *shape_p);
int dml__eda_get_toep_shape(int edaid, int side, int comp_num, int ntoep, mat_shape_struc *toep_shape);
int dml__eda_get_toep_shape_mode(int edaid, int side, int force_mode, int comp_num, int ntoep,
                                 mat_shape_struc *toep_shape);
int dml__eda_get_comp_shapes(int edaid, int side, int comp_num, mat_shape_struc **shapes_p, int *nshapes_p);
int dml__eda_get_comp_shapes_mode(int edaid, int side, int force_mode, int comp_num, mat_shape_struc **shapes_p,
                                  int *nshapes_p);
int dml__eda_shape_to_f(const mat_shape_struc *shape, const mat_trans_struc *trans, dml_f_struc *f_p, int as_pad);
int dml__eda_get_pkg_limits(const dml_eda_pkg_struc *pkg, int limits_type, mat_limits_struc *limits_p);
int dml__eda_calc_pkgs_limits(int edaid);
int dml__eda_get_comp_limits(dml_eda_struc *eda, const dml_eda_comp_struc *comp, mat_limits_struc *limits_p);
int dml__eda_get_pkg_centroid(const dml_eda_pkg_struc *pkg, mat_point_struc *loc_p, int centroid_type);
int dml__eda_calc_pkg_pitch(int edaid, int pkg_num);
int dml__eda_calc_comp_pitch(int edaid, int side, int comp_num);
int dml__eda_calc_pkgs_pitch(int edaid);
int dml__eda_get_pkg_pin1_loc(const dml_eda_pkg_struc *pkg, int *loc_p);
int dml__eda_loc_rotation(int from_loc, int to_loc, int *rot_p);
int dml__eda_print_loc_rotations(void);
int dml__eda_get_toep_mount_type(int edaid, const dml_eda_comp_struc *comp, int ntoep, int *ptype);
int dml__eda_get_comp_mount_type(int edaid, const dml_eda_comp_struc *comp, int *mount_p);
int dml__eda_set_comp_mount_type(int edaid, int side, int force_mode, int comp_num);
int dml__eda_set_mount_types(int edaid, int force);
int dml__eda_set_comp_flag(int edaid, int side, int force_mode, int comp_num, int flag);
int dml__eda_get_lyr_side(int lyrid, int *edaid_p, int *side_p);
int dml__eda_get_source_text(int code, char *text, int text_max);
int dml__eda_get_source_short(int code, char *text, int text_max);
int dml__eda_get_source_code(const char *text, int *source_p);

/* ---- dml_eda_net: nets, subnets, feature ids, feature groups ---- */

int dml__eda_add_net(int edaid, dml_eda_net_struc **net_p, int *net_num_p);
int dml__eda_add_named_net(int edaid, dml_eda_net_struc **net_p, int *net_num_p, int netlist, const char *name,
                           int *cad_names_td_p);
int dml__eda_get_net(int edaid, int net_num, dml_eda_net_struc **net_p);
int dml__eda_find_net(int edaid, const char *name, int *net_num_p);
int dml__eda_add_subnet(int edaid, int net_num, dml_eda_subnet_struc **subnet_p, int *subnet_num_p);
int dml__eda_add_subnet_res(int edaid, int net_num, dml_eda_subnet_struc **subnet_p, int *subnet_num_p,
                            int fid_res);
int dml__eda_get_subnet(int edaid, int net_num, int subnet_num, dml_eda_subnet_struc **subnet_p);
int dml__eda_add_subnet_fid(int edaid, int net_num, int subnet_num, dml_eda_fid_struc **fid_p, int *fid_num_p);
int dml__eda_add_fgroup(int edaid, dml_eda_fgroup_struc **fgroup_p, int *fgroup_num_p);
int dml__eda_add_fgroup_fid(int edaid, int fgroup_num, dml_eda_fid_struc **fid_p, int *fid_num_p);
int dml__eda_add_lyr(int edaid, int lyrid, int *nl_p);
int dml__eda_find_lyr(int edaid, int lyrid, int *nl_p);
int dml__eda_link_feat_to_net(int edaid, int lyrid, int nf, int sp_lyrid, int sp_nf);
int dml__eda_neutral_net_name(int net, int width, char *buf, int buf_max);
int dml__eda_neutralize_nets(int stpid, const char *dir);
int dml__eda_has_bad_fid(int edaid, int *bad_p);
/* dml__eda_get_net_name (edaid, net_num, name_p) is declared with the
 * features filter (dml_f_filter.h), its first user. */

/* ---- dml_eda_link: feature-to-EDA links and renumbering ---- */

int dml__eda_add_point_back(int edaid);
int dml__eda_sort_point_backs(dml_eda_struc *eda);
int dml__eda_cmp_point_back(const void *pb1, const void *pb2);
int dml__eda_get_feat_link(int edaid, int lyrid, int nf, int *net_num_p, int *subnet_num_p, int *comp_num_p,
                           int *comp_side_p, int *toep_num_p);
/* dml__eda_get_feat_comp is declared in dml_f_filter.h. */
int dml__eda_get_fid_feat(int edaid, const dml_eda_fid_struc *fid, int *nf_p);
int dml__eda_get_fid_feat_do(int edaid, const dml_eda_fid_struc *fid, int read, int *nf_p, int *warned_p);
int dml__eda_build_f_ref_tables(int edaid);
int dml__eda_free_f_ref_tables(void);
int dml__eda_get_new_nf_do(int lyr_num, int nf, int *nf_p);
int dml__eda_get_new_nf(int lyr_num, int nf, int *nf_p);
int dml__eda_renumber_fids(int edaid, int other_edaid, dml_eda_fid_struc *fids, int *num_fids_p);
int dml__eda_renumber_fids_do(int edaid, int other_edaid, dml_eda_fid_struc *fids, int *num_fids_p);

/* ---- dml_eda_clyr: the features of component layers ---- */

int dml__eda_build_comp_feats(int lyrid, dml_eda_struc *eda, int comp_num, int fresh, int edaid, int side,
                              int lyr_comp);
int dml__eda_update_comp_lyr(int edaid, int side, int force_mode, int comp_num, int fresh);
int dml__eda_update_side_feats(int edaid, int side);
int dml__eda_update_side_feats_mode(int edaid, int side, int force_mode);
int dml__eda_comps_intact(int lyrid, const dml_eda_comp_struc *comp, int *intact_p);
int dml__eda_add_missing_comp_feats(int lyrid, int edaid, dml_eda_struc *eda, int side);
int dml__eda_refresh(int edaid);

/* ---- dml_eda_lib: component layers and parts-library partners ---- */

int dml__eda_create_comp_lyr(int edaid, int side, int *lyrid_p);
int dml__eda_create_rlq_lyr(int edaid, int side, int copy, int *lyrid_p);
int dml__eda_free_comp_lyr(int lyrid);
int dml__eda_free_comp_data(dml_eda_comp_struc *comp);
int dml__eda_free_comp_ext(dml_eda_comp_struc *comp);
int dml__eda_reset_rlq_comp(int edaid, int side, int comp_num, int placement);

/* ---- dml_eda_filter: components against a features filter, selection ---- */

/* The name-list test: an empty list, a matching pattern, or "<NONE>" with
 * an absent or empty text. */
int dml__eda_name_list_match(const char *text, const f_filter_names *list, int *match_p);
/* The component test of a features filter; feat_crit and comp_crit tell
 * whether the caller found feature and component criteria in force,
 * quick_area asks the area entries' fast bucket test first. */
int dml__eda_filter_comp(int edaid, int side, int force_mode, int comp_num, const f_filter *filter, int feat_crit,
                         int comp_crit, int quick_area, int *pass_p);
int dml__eda_filter_comp_def(int edaid, int side, int comp_num, const f_filter *filter, int feat_crit, int comp_crit,
                             int *pass_p);
int dml__eda_find_comp_filter(int edaid, int side, int backward, const f_filter *f_filter, int *from_p, int *found_p,
                              int *comp_num_p, int active_only);
int dml__eda_find_comp_filter_mode(int edaid, int side, int force_mode, int backward, const f_filter *f_filter,
                                   int *from_p, int *found_p, int *comp_num_p, int active_only);
int dml__eda_select_comps_filter(int edaid, int side, const f_filter *filter, int select, int *count_p,
                                 mat_limits_struc *limits_p, int active_only);
int dml__eda_select_comps_filter_mode(int edaid, int side, int force_mode, const f_filter *filter, int select,
                                      int *count_p, mat_limits_struc *limits_p, int active_only);
int dml__eda_select_comp(int edaid, int side, int comp_num, int select, int *was_p);
int dml__eda_select_comp_mode(int edaid, int side, int force_mode, int comp_num, int select, int *was_p);
int dml__eda_unselect_comps(int edaid, int side);
int dml__eda_unselect_comps_mode(int edaid, int side, int force_mode);
int dml__eda_get_num_selected(int edaid, int side, int *num_p);
int dml__eda_get_num_selected_mode(int edaid, int side, int force_mode, int *num_p);
int dml__eda_is_comp_selected(int edaid, int side, int comp_num, int *selected_p);
int dml__eda_is_comp_selected_mode(int edaid, int side, int force_mode, int comp_num, int *selected_p);
/* 1 unless the component carries ".comp_ignore". */
int dml__eda_is_comp_active(int edaid, int side, int comp_num, int *active_p);

/* ---- dml_eda_draw: drawing components into a layer ---- */

/* Drawing flags of dml__eda_draw_to_lyr. */
#define EDA_DRAW_OUTLINE_PAD 0x1      /* outline as one pad or surface */
#define EDA_DRAW_OUTLINE_LINES 0x2    /* outline as lines and arcs */
#define EDA_DRAW_PINS 0x4             /* pins and the pin-one mark */
#define EDA_DRAW_ORIGIN 0x8           /* a round pad at the placement point */
#define EDA_DRAW_NAME 0x10            /* name text, display mode 0 */
#define EDA_DRAW_BOARD 0x20           /* the step's profile as lines */
#define EDA_DRAW_CHARS_LARGE 0x40
#define EDA_DRAW_CHARS_MEDIUM 0x80
#define EDA_DRAW_CHARS_SMALL 0x100
#define EDA_DRAW_PIN_PADS 0x200       /* pins as pads or surfaces, tiny pins left out */
#define EDA_DRAW_PIN_LINES 0x400      /* pin outlines as lines and arcs */
#define EDA_DRAW_PIN_HATCH 0x800      /* pin outlines, and the pins hatched */
#define EDA_DRAW_SELECTED 0x1000      /* only the selected components */
#define EDA_DRAW_NAME_MODE 0x2000     /* name text in the display mode given */
#define EDA_DRAW_FIT 0x4000           /* characters fitted to the component */
#define EDA_DRAW_PKG_ENVELOPE 0x10000 /* outline is the package envelope */
#define EDA_DRAW_T_ENVELOPE 0x20000   /* outline is the component envelope */

#define DML_EDA_STATUS_CANCEL 230005      /* cancelled at a progress step */
#define DML_EDA_STATUS_NO_ENVELOPE 230016 /* an envelope still missing after computing */

int dml__eda_draw_to_lyr(int stpid, int edaid, int side, int force_mode, int lyrid, int name_mode, int flags,
                         int active_only);
/* The ".geometry" value of one component into fatr_p (emptied first);
 * edaid2 is the same EDA id. */
int dml__eda_geometry_atr(int comp_lyrid, int lyrid, int edaid, dml_eda_struc *eda, dml_eda_comp_struc *comp,
                          dml_eda_pkg_struc *pkg, const mat_trans_struc *trans, dml_fatr_struc *fatr_p, int edaid2,
                          int side, int comp_num, int force_mode);
/* The outline of a feature as a new array of line and arc records. */
int dml__eda_f_outline_lines(int lyrid, const dml_f_struc *f, int width, dml_f_struc **lines_p, int *num_lines_p);

/* ---- dml_eda_hist: component histograms ---- */

#define EDA_HIST_NAME_LEN 64

/* Histogram modes: the name a component is counted by. */
#define EDA_HIST_COMP 0
#define EDA_HIST_PKG 1
#define EDA_HIST_PART 2
#define EDA_HIST_NET 3
#define EDA_HIST_CPN 4
#define EDA_HIST_IPN 5
#define EDA_HIST_MPN 6
#define EDA_HIST_VENDOR 7
#define EDA_HIST_RLQ_PKG 8
#define EDA_HIST_BOM_PKG 9
#define EDA_HIST_AVL 10
#define EDA_HIST_PKG_ALL 11

/* One row: its text, the text's case-insensitive character sum, its count. */
struct dml_eda_hist_col_struc {
    char name[EDA_HIST_NAME_LEN + 1];
    int32_t hash;
    int32_t count;
};

/* A component histogram, owned by the caller: made empty by
 * dml__eda_init_hist, released by dml__eda_free_hist. order holds the row
 * indexes in display order (by name after a build). */
struct dml_eda_hist_struc {
    dml_eda_hist_col_struc *cols;
    int32_t num, alloc;
    int32_t *order;
    int32_t alloc_order;
    int32_t reserved;
};

int dml__eda_init_hist(dml_eda_hist_struc *eda_hist);
int dml__eda_free_hist(dml_eda_hist_struc *eda_hist);
/* Adds the rows of the components of the chosen sides (top, bottom) under a
 * force mode to the histogram and sorts it; selected_only keeps components
 * whose body feature is selected, active_only those that take part. */
int dml__eda_build_hist(int edaid, int top, int bottom, int force_mode, int selected_only, int hist_mode,
                        dml_eda_hist_struc *eda_hist, int active_only);
int dml__eda_build_hist_def(int edaid, int top, int bottom, int selected_only, int hist_mode,
                            dml_eda_hist_struc *eda_hist, int active_only);
/* One row: with merge, a row of the same name (without regard to case)
 * counts one more; otherwise a new row of count 1 (a name is cut to 64). */
int dml__eda_hist_add(dml_eda_hist_struc *hist, const char *name, int merge);
int dml__eda_hist_add_name(dml_eda_hist_struc *hist, const char *name, int merge);
int dml__eda_hist_sort(dml_eda_hist_struc *hist);

#endif
