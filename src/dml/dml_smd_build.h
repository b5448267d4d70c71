/* dml_smd_build.h
 *     SMD pad construction from drawn outlines: the stages that find the
 *     corners and rectangles of painted pads, and the connectivity calls
 *     they make (replaceable by tests). Included beside dml.h by the
 *     construction's sources, the stubs and their tests. Statuses of module
 *     213 (dml_smd.h).
 *
 *     Connectivity queries (dml__fcg_filter) use dml_fcg_query as: mode 1 a
 *     point at (limits.x_min, limits.y_min); 2 a box; 3 a segment from
 *     (x_min, y_min) to (x_max, y_max). DML_SMD_QUERY_FLAG added to the mode
 *     asks for items lying inside the box (box) or holding the point. */
#ifndef JOX_DML_SMD_BUILD_H
#define JOX_DML_SMD_BUILD_H

#include "dml.h"
#include "dml_eda_trans.h"

#define DML_SMD_QUERY_POINT 1
#define DML_SMD_QUERY_BOX 2
#define DML_SMD_QUERY_SEGMENT 3
#define DML_SMD_QUERY_FLAG 0x100

/* The full system's connectivity and pad substitution (stubs, dml_stubs.cpp):
 * outputs stay as the caller set them. */
int dml__fcg_get_fclist_info(int fcid, int zero, int *num_items_p, int *num_nets_p, int zero2);
int dml__fcg_get_fc_next(int fcid, int *cursor_p, void *work, int *net_p, int *f_ind_p, int *found_p, int zero);
int dml__fcg_get_fcnet_by_net(int lyrid, int net, int zero, int zero2, ind_str *list);
int dml__blaze_pad_substitute(int lyrid, int find_mode, const ind_str *list, void *setup, void *recog,
                              dml_f_struc **pads_p, int *num_pads_p, void *chg);

/* Every connectivity and substitution call the construction makes; tests
 * hand in their own. get_info gives an item's net, feature index and flag. */
struct dml_smd_fc_all_struc {
    int (*lyr_create)(int lyrid, int one, int mode, int *fcid_p);
    int (*lyr_close)(int lyrid);
    int (*next_del_quick)(int lyrid);
    int (*filter)(int fcid, const dml_fcg_query *query, ind_str *list);
    int (*get_shape)(int fcid, int item, mat_shape_struc *shape_p);
    int (*get_info)(int fcid, int item, int *net_p, int *f_ind_p, int *flag_p);
    int (*get_fclist_info)(int fcid, int zero, int *num_items_p, int *num_nets_p, int zero2);
    int (*get_fc_next)(int fcid, int *cursor_p, void *work, int *net_p, int *f_ind_p, int *found_p, int zero);
    int (*get_fcnet_by_net)(int lyrid, int net, int zero, int zero2, ind_str *list);
    int (*blaze_setup_by_type)(int type, dml_blaze_setup_struc *setup);
    int (*blaze_pad_substitute)(int lyrid, int find_mode, const ind_str *list, void *setup, void *recog,
                                dml_f_struc **pads_p, int *num_pads_p, void *chg);
};
/* The calls in use (the data model's own unless a test replaced them). */
extern dml_smd_fc_all_struc dml_smd_fc_all;
/* Replaces every connectivity and substitution call; null restores the
 * data model's own. */
int dml__smd_set_fc_all(const dml_smd_fc_all_struc *rtns);

/* The used-features table (feature indices already taken into a group);
 * -1 when it does not exist. */
extern int dml_smd_used_hd;
/* Whether feature nf is in the used-features table. */
int dml__smd_used_test(int nf, int *used_p);

/* Empties a scratch list, making it on first use. */
int dml__smd_scratch_ready(ind_str *list);
/* dml__smd_item_next
 *     The next item of a connectivity walk (*found_p 0 at the end), taking a
 *     step of the progress frame name every 1000 items; 213003 on cancel. */
int dml__smd_item_next(int fcb, const char *name, int *cursor_p, int *last_step_p, int *net_p, int *nf_p,
                       int *found_p);

/* ---- dml_smd_corners: corners and rectangles ---- */

/* The module's corner and pad arrays (valid until the next search). */
int dml__smd_corners_get(dml_smd_corner_struc **corners_p, int *num_p);
int dml__smd_pads_get(dml_smd_pad_struc **pads_p, int *num_p);
/* Empties the corner and pad arrays and forgets the last pad; free also
 * releases their storage. */
int dml__smd_state_reset(int free);

/* dml__smd_locate_corners
 *     Appends to the corner array the free corners of the axis-parallel
 *     strokes of the connectivity layer fcb (clip, ref may be null, -1). */
int dml__smd_locate_corners(int lyr, const mat_limits_struc *clip, int ref, int fcb, int max_size);
/* dml__smd_build_pads
 *     Pairs the corners into rectangles of one net and stores the verified
 *     ones of four corners in the pad array. */
int dml__smd_build_pads(int fcb, int tol, int max_size);
/* dml__smd_corner_partner
 *     The closest free corner of the same net from corner c in direction dir
 *     (0 up, 1 down, 3 right); *partner_p null when none. Needs the corner
 *     index of dml__smd_build_pads (id). */
int dml__smd_corner_partner(int id, const dml_smd_corner_struc *c, int tol, int max_len, int dir,
                            dml_smd_corner_struc **partner_p);
/* dml__smd_pad_from_corners
 *     The rectangle of the given corners (any may be null), s the side
 *     assumed where only one side is known. */
int dml__smd_pad_from_corners(dml_smd_pad_struc *pad, int s, const dml_smd_corner_struc *bl,
                              const dml_smd_corner_struc *tl, const dml_smd_corner_struc *br,
                              const dml_smd_corner_struc *tr);
/* dml__smd_pad_verify
 *     *ok_p whether the centre (mode 0) or the centre and four quarter points
 *     (mode 1) lie in features of the pad's net. */
int dml__smd_pad_verify(int fcb, const dml_smd_pad_struc *pad, int mode, int *ok_p);
/* dml__smd_pad_add
 *     Appends the pad unless its centre is within a mil of the last one's. */
int dml__smd_pad_add(dml_smd_pad_struc *pad);

/* ---- dml_smd_filter: the stroke filter ---- */

/* One thin stroke and the neighbours met by one of its probes (-1 empty). */
struct dml_smd_pair_struc {
    int32_t nf;
    int32_t nf_touch[4];
};
struct dml_smd_pair_array_struc {
    dml_smd_pair_struc *pairs;
    int num, alloc;
};

/* dml__smd_filter
 *     Marks in vdelete_array (one byte per slot of the layer's features) the
 *     features that cannot paint a pad; *num_p the number marked. */
int dml__smd_filter(int lyr, int fcb, int ref, const mat_limits_struc *clip, int min_size, int max_size, int tol,
                    char *vdelete_array, int vdelete_count, int *num_p);
/* dml__smd_stroke_probe
 *     Probes across the thin round line f (feature nf) for neighbours;
 *     *set_aside_p whether it cannot paint a pad. Records the neighbours met
 *     in pair_array. */
int dml__smd_stroke_probe(const dml_f_struc *f, int nf, int fcb, int min_size, int max_size, int tol,
                          const char *vdelete_array, int vdelete_count, dml_smd_pair_array_struc *pair_array,
                          int *set_aside_p);


/* ---- dml_smd_groups: candidate groups ---- */
/* dml__smd_find_groups
 *     The candidate groups of the layer: features inside each rectangle of
 *     the corner stage, then whole small nets covering a grid of points.
 *     *ind_lists_p an array the caller frees with dml__smd_groups_free. */
int dml__smd_find_groups(int lyr, int ref, int tol, const mat_limits_struc *clip, int max_size, int min_size,
                         gen_ind_list_struc **ind_lists_p, int *num_ind_lists_p);
int dml__smd_group_in_box(int lyr, int fcb, int used_hd, const mat_limits_struc *box, int min_size,
                          gen_ind_list_struc *group, int *ok_p);
int dml__smd_group_check(int lyr, int fcb, const mat_limits_struc *box, int min_size, const gen_ind_list_struc *group,
                         int *ok_p);
int dml__smd_pad_overhang(int lyr, const gen_ind_list_struc *group, const mat_limits_struc *pad_box, int *overhang_p);
int dml__smd_locate_nets(int lyr, const mat_limits_struc *clip, int fcb, int max_size, int min_size, int min_count,
                         int grid_type, gen_ind_list_struc **ind_lists_p, int *num_ind_lists_p);
int dml__smd_grid_covered(int lyr, int fcb, int grid_type, const ind_str *items, const mat_limits_struc *box,
                          int *covered_p);
/* dml__smd_grid_points
 *     The 13 sample points (point shapes) of grid type 1 or 2 over the box. */
int dml__smd_grid_points(const mat_limits_struc *box, int grid_type, int grid_len, mat_shape_struc *points,
                         int *num_p);
/* dml__smd_bit_test_set
 *     *was_set_p the bit's value before it is set; a bit beyond the array
 *     reads false and sets nothing. */
int dml__smd_bit_test_set(uint32_t *words, int num_words, int bit, int *was_set_p);

/* ---- dml_smd_families: groups into the pad sort ---- */

/* dml__smd_sort_add_feature
 *     Adds feature nf (or the record f, its own index the key) turned by
 *     rotation (1, 2, 4, 8: 0 to 3 quarter turns) to the pad sort under the
 *     group number. Surfaces and texts add nothing; a special pad only when
 *     it breaks into one feature. */
int dml__smd_sort_add_feature(int lyr, const dml_f_struc *f, int nf, int rotation, int group, int tol, int sortd);
/* dml__smd_groups_prune
 *     Takes every family key out of the groups; a group left narrower or
 *     lower than min_side, or with fewer than min_count members, is emptied. */
int dml__smd_groups_prune(int lyr, gen_ind_list_struc *groups, int num_groups, const mat_sort_family_struc *families,
                          int num_families, int min_side, int min_count, int f_count);
/* dml__smd_selected_groups
 *     The connected sets of the listed features, one group per net (in net
 *     order), found on a scratch copy; *groups_p null when none. */
int dml__smd_selected_groups(int lyr, const gen_ind_list_struc *list, gen_ind_list_struc **groups_p, int *num_p);
/* dml__smd_group_list_free
 *     Frees each group's list, and the array when free_array is set. */
int dml__smd_group_list_free(gen_ind_list_struc *groups, int num_groups, int free_array);

/* dml__smd_groups_to_pads
 *     The members of the groups (in the rotations of the mask: 1, 2, 4, 8
 *     quarter turns 0 to 3; 31 all four with the oriented symbol search) and
 *     the layer's single features into the pad sort; its families placed by
 *     dml__smd_families_place. Sorts the groups (larger ones first). The
 *     families go to *families_p (freed by the caller with
 *     mat__sort_free_families); pads are appended to the caller's list. */
int dml__smd_groups_to_pads(int lyr, int ref, int tol, const mat_limits_struc *clip, int rotations,
                            gen_ind_list_struc *ind_lists, int num_ind_lists, int flags, int min_instances,
                            int min_shapes, int in_modify_mode, int keep_existing, const dml_f_struc *tmpl, int x_off,
                            int y_off, mat_sort_family_struc **families_p, int *num_families_p, dml_f_struc **pads_p,
                            int *num_pads_p, int *alloc_pads_p, const uint32_t *word0, int in_select_mode,
                            char sel_only, dml_f_online_struc *chg);

/* ---- dml_smd_place: families into pads ---- */

/* dml__smd_families_place
 *     One symbol per family (or the template's), one pad per family group
 *     numbered above last_group that passes the tests: it replaces the
 *     group's lowest member and deletes the others (modify mode), or the
 *     members are selected (select mode); appended to the pad list (in/out,
 *     the caller owns it). word0: bits 16-28 given to the pads, or null. */
int dml__smd_families_place(int lyr, int ref, const mat_sort_family_struc *families, int num_families, int last_group,
                            int tol, int flags, int min_instances, int min_shapes, int in_modify_mode,
                            int keep_existing, const dml_f_struc *tmpl, int x_off, int y_off, dml_f_struc **pads_p,
                            int *num_pads_p, int *alloc_pads_p, const uint32_t *word0, int in_select_mode,
                            dml_f_online_struc *chg);
/* *ok_p whether every sample point of the shape's box (five, or ten for a
 * group of one member) meets the reference layer ref. */
int dml__smd_pad_on_reference(const mat_shape_struc *shape, int ref, int single, int *ok_p);
/* The shape of a feature; a special pad gives its contour (the caller frees
 * a MAT_SHAPE_CONT shape's contour). */
int dml__smd_feature_shape(int lyr, const dml_f_struc *f, mat_shape_struc *mshape);
/* A scratch layer under the step holding a copy of src's features, and its
 * connectivity handle. */
int dml__smd_tmp_layer_copy(int step, int src, int *tmp_lyr, int *fcb_id);
/* *is_real_pad_p false when the shape lies inside a pad of the scratch copy. */
int dml__smd_pad_over_pad(int tmp_lyr, int fcb_id, const gen_ind_list_struc *group, const mat_shape_struc *sub_shape,
                          int *is_real_pad_p);
/* *ok_p false when something touches a probe one mil outside the pad's
 * long sides. */
int dml__smd_pad_clearance(int fcb_id, const gen_ind_list_struc *group, const dml_f_struc *pad, int *ok_p);
/* *ok_p false when an end of the round line lies in a pad or meets another
 * round line at least as wide. */
int dml__smd_line_end_free(int tmp_lyr, int fcb_id, const dml_f_struc *line, int *ok_p);
/* *ok_p false when the round line is continued by another positive round
 * line at least as wide and meets a pad. */
int dml__smd_line_end_pads(int tmp_lyr, int fcb_id, const dml_f_struc *line, int *ok_p);

/* ---- dml_smd_construct: the entry operations ---- */

/* dml__smd_construct_auto
 *     Constructs the pads of the layer's candidate groups (two family passes
 *     into one list). ref_lyr NULL_DID or a layer covering the pads; clip
 *     null or a box; flags bit 0: first pass with construct flags 6. The
 *     list *pads_p (*num_pads_p records) belongs to the caller. */
int dml__smd_construct_auto(int lyr, int ref_lyr, int tol, const mat_limits_struc *clip, int max_size, int min_size,
                            int unused, int flags, dml_f_struc **pads_p, int *num_pads_p, dml_f_online_struc *chg,
                            char sel_only);
/* dml__smd_construct_selected
 *     Constructs pads from the selected features (one group, or one per
 *     connected set); with a template pad (one group only, else 213004) the
 *     pads take its symbol, its bits 16-28 and its place. */
int dml__smd_construct_selected(int lyr, int ref_lyr, int tol, const mat_limits_struc *clip, int rotations,
                                char one_group, const dml_f_struc *tmpl, char sel_only, dml_f_struc **pads_p,
                                int *num_pads_p, dml_f_online_struc *chg);
/* dml__smd_select_constructible
 *     Selects the selected features' groups that would become pads and
 *     counts those pads in *nsel_p; the layer is otherwise left alone. */
int dml__smd_select_constructible(int lyr, int tol, int *nsel_p, dml_f_online_struc *chg);

/* ---- dml_smd_no90: construction through pad substitution ---- */

/* The recognition setup handed to the pad substitution: the standard
 * symbol library's, and the two words that follow its switches. */
struct dml_smd_recog_struc {
    dml_fsymlib_recog_setup_struc setup;
    int32_t word_a, word_b;
};

/* dml__smd_construct_auto_no90
 *     Hands the layer's candidate features (all of them, or those on the
 *     reference layer, in the clip shape's box or selected) to the pad
 *     substitution; *pads_p, *num_pads_p what it constructed. */
int dml__smd_construct_auto_no90(int lyr, int ref_lyr, char sel_only, int tol, const mat_shape_struc *shape, int a,
                                 int b, int unused, int flags, dml_f_struc **pads_p, int *num_pads_p, void *c);
/* dml__smd_candidates
 *     *find_mode_p 0 (every feature; the list stays empty) or 2 (the list). */
int dml__smd_candidates(int lyr, int ref_lyr, const mat_shape_struc *shape, char sel_only, int *find_mode_p,
                        ind_str *ind_p);

#endif
