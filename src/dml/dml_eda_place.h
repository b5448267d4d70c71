/* dml_eda_place.h
 *     Placement changes of components and the upkeep of the EDA record
 *     (area header of dml_eda.h): composing components and packages with a
 *     transform, moving, rotating and mirroring components, rebuilding and
 *     clearing component layers, the box of the selected components, the
 *     point sets of component registration and the registration itself, an
 *     empty EDA for a step, and the EDA's answer to matrix changes.
 *     Contract: components changed before a failure stay changed. Point sets
 *     are made afresh by their builders and belong to the caller, who
 *     releases them with mat__reg_set_clear (option 2). Every routine
 *     returns 0, 230001 (failed check), 230002 (failed allocation), one of
 *     the statuses below or a callee's status with its trace line. */
#ifndef JOX_DML_EDA_PLACE_H
#define JOX_DML_EDA_PLACE_H

#define DML_EDA_STATUS_HAS_EDA 230006  /* the step already has EDA data */
#define DML_EDA_STATUS_NO_STP 230007   /* the job has no step of that name */
#define DML_EDA_STATUS_COMP_LYR 230008 /* the step already has a layer named like a component layer */
#define DML_EDA_STATUS_NO_BOARD 230009 /* the matrix holds no board layer */

/* Move request flags. */
#define EDA_MOVE_ROTATE 1
#define EDA_MOVE_MIRROR 2

/* A move of components: rotate by angle (degrees) and/or mirror, about
 * each component's centroid or about (x, y). */
struct dml_eda_move_struc {
    int32_t about_centroid;
    int32_t flags; /* EDA_MOVE_ROTATE, EDA_MOVE_MIRROR */
    int32_t x, y;
    double angle;
};

/* What a registration of a layer to the components is asked and found:
 * result bit 0 is set when a chosen side has no component layer or a
 * registration was found, bit 1 when one was found. */
struct dml_eda_reg_act_struc {
    int32_t lyrid;   /* the layer to register */
    int32_t top;     /* take part: the top side */
    int32_t bottom;  /* take part: the bottom side */
    int32_t result1; /* a side without layer, or found */
    int32_t result2; /* found */
};

/* ---- dml_eda_place: transforms and moves ---- */

int dml__eda_transform_comp_do(dml_eda_comp_struc *comp, const dml_eda_pkg_struc *pkg, const mat_trans_struc *trans);
int dml__eda_transform_comp(int edaid, int side, int comp_num, const mat_trans_struc *trans);
int dml__eda_transform_comp_mode(int edaid, int side, int force_mode, int comp_num, const mat_trans_struc *trans);
int dml__eda_transform_comp_lyr(int edaid, int side, int force_mode, const mat_trans_struc *trans);
int dml__eda_transform_pkg(dml_eda_pkg_struc *pkg, const mat_trans_struc *trans);
int dml__eda_move_comp(int lyrid, int comp_num, const dml_eda_move_struc *request, const mat_trans_struc *offset,
                       int side, int *count_p);
int dml__eda_move_sel_comps(int lyrid, int travel_mode, const dml_eda_move_struc *request,
                            const mat_trans_struc *offset, int *count_p);
int dml__eda_trans_lyr_comps(int lyrid, int travel_mode, const dml_f_change_struc *change,
                             const mat_trans_struc *trans, int *count_p);

/* ---- dml_eda_place: component layers and queries ---- */

int dml__eda_update_lyr(int lyrid);
int dml__eda_update_lyr_comp(int lyrid, int comp_num);
int dml__eda_clear_comp_lyr(int lyrid);
int dml__eda_sel_comps_limits(int edaid, mat_limits_struc *limits);
int dml__eda_reg_pads_set(int lyrid, mat_reg_pt_set *reg_set);
int dml__eda_reg_pins_set(int edaid, int side, int force_mode, mat_reg_pt_set *reg_set, int *empty_p);
int dml__eda_create_empty(int jobid, const char *stp_name);
int dml__eda_get_num_nets(int edaid, int *num_nets);
int dml__eda_get_net_atr_feat(int lyrid, int nf, int *lyrid_p, int *nf_p);
int dml__eda_matrix_cb(int jobid, const dml_lst_elem *old_elem, const dml_lst_elem *new_elem, int change);

/* ---- dml_eda_reg: registering a layer to the components ---- */

int dml__eda_register_lyr(int stpid, int force_mode, dml_eda_reg_act_struc *reg_act, int direction, int *fallback_p,
                          mat_trans_struc *trans_p);
int dml__eda_register_lyr_dflt(int stpid, dml_eda_reg_act_struc *reg_act, int direction, int *fallback_p,
                               mat_trans_struc *trans_p);
int dml__eda_transform_comps_mode(int stpid, int side, int force_mode, const mat_trans_struc *trans);
int dml__eda_transform_comps(int stpid, int side, const mat_trans_struc *trans);

#endif
