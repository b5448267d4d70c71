/* dml_eda_upkeep.h
 *     Upkeep of a step's EDA record (area header of dml_eda.h): releasing
 *     its contents, the full copy into another step's EDA and the undo copy;
 *     the integrity check and package repair run after reading; the EDA of
 *     a flipped step, components moved with their features, feature and
 *     toeprint links tested and cut, packages counted by library origin.
 *     Contract: release empties (or, asked to, unlinks) the component
 *     layers of the record, never those of a temporary EDA. A copy keeps no
 *     hash table of the source's EDA layers. The full copy leaves the
 *     renumbering tables built; its caller frees them. Checks report the
 *     failed condition and return 230001; a duplicate component name is
 *     230024 with the name as extended error text. Every routine returns 0,
 *     230001, 230002, 230024 or a callee's status with its trace line. */
#ifndef JOX_DML_EDA_UPKEEP_H
#define JOX_DML_EDA_UPKEEP_H

#define DML_EDA_STATUS_DUP_NAME 230024 /* two components of one name */

/* ---- dml_eda_copy: release, copies, layer checks ---- */

int dml__eda_free_eda_data(int edaid, int delete_lyrs);
int dml__eda_free_props(dml_eda_props_struc *props);
int dml__eda_free_props_do(dml_eda_props_struc *props);
int dml__eda_free_fgroups(dml_eda_struc *eda);
int dml__eda_free_pkgs(dml_eda_struc *eda);
int dml__eda_free_lyrs(dml_eda_struc *eda);
int dml__eda_undo_copy(const dml_eda_struc *s_eda, dml_eda_struc *d_eda);
int dml__eda_undo_free(dml_eda_struc *eda);
int dml__eda_copy_data(int s_edaid, int d_edaid);
int dml__eda_copy_lyrs(const dml_eda_struc *s_eda, dml_eda_struc *d_eda, int d_stpid);
int dml__eda_undo_copy_lyrs(const dml_eda_struc *s_eda, dml_eda_struc *d_eda);
int dml__eda_copy_names(const dml_eda_struc *s_eda, dml_eda_struc *d_eda);
int dml__eda_copy_names_do(const dml_eda_struc *s_eda, dml_eda_struc *d_eda);
int dml__eda_copy_prop_names(int s_edaid, int d_edaid);
int dml__eda_copy_props_do(const dml_eda_props_struc *s_props, dml_eda_props_struc *d_props);
int dml__eda_copy_pkgs(const dml_eda_struc *s_eda, dml_eda_struc *d_eda);
int dml__eda_copy_sides(const dml_eda_struc *s_eda, dml_eda_struc *d_eda, int d_stpid);
int dml__eda_copy_fgroups(int s_edaid, int d_edaid);
int dml__eda_job_has_links(int jobid, int *any_link);
int dml__eda_check_lyrs(int edaid, dml_eda_struc *eda);

/* ---- dml_eda_check: integrity check and package repair ---- */

int dml__eda_check_props(int edaid, dml_eda_struc *eda, const dml_eda_props_struc *props);
int dml__eda_check_fid(const dml_eda_struc *eda, const dml_eda_fid_struc *fid);
int dml__eda_check_nets(int edaid, dml_eda_struc *eda);
int dml__eda_repair_pkgs(int edaid, dml_eda_struc *eda);
int dml__eda_fix_outline(mat_shape_struc *outline, int min_size, int allow_line);
int dml__eda_check_comps(int edaid, dml_eda_struc *eda, int force_mode);

/* ---- dml_eda_flip: flipped steps, links, package counts ---- */

int dml__eda_flip_stp_eda(int source_stpid, int dest_stpid, int edaid);
int dml__eda_trans_comps(int edaid, int travel_mode, const dml_f_change_struc *change, const mat_trans_struc *trans,
                         int *num_changed_p);
int dml__eda_point_backs_test(int edaid, uint8_t *fid_link_p);
int dml__eda_subnet_links_test(int edaid, uint8_t *fid_link_p, uint8_t *toep_link_p);
int dml__eda_toep_links_test(int edaid, int side, uint8_t *toep_link_p);
int dml__eda_links_exist(int edaid, uint8_t *fid_link_exists, uint8_t *toep_link_exists);
int dml__eda_clear_links(int edaid);
int dml__eda_clear_point_backs(int edaid);
int dml__eda_clear_fgroup_fids(int edaid, uint8_t *had_fids_p);
int dml__eda_delete_tmp_lyr(int lyrid);
/* The packages of an EDA by origin: CAD, user's and maker's parts library. */
int dml__eda_count_rlq_pkgs(int edaid, int *cad_p, int *user_p, int *maker_p);
int dml__eda_rlq_lyr_to_cad(int edaid, int side);
int dml__eda_rlq_lyr_finish(int edaid, int side);
int dml__eda_rlq_detach_begin(int edaid, dml_eda_net_struc **nets_backup_p);
int dml__eda_rlq_detach_end(int edaid, dml_eda_net_struc *nets_backup);
/* f_ref: a feature reference whose third word is the feature number. */
int dml__eda_get_feat_names(int edaid, int lyrid, const int *f_ref, const char **net_name_p,
                            const char **comp_name_p, const char **pin_name_p);
int dml__eda_get_net_info(int edaid, int net_num, int *num_subnets_p, int *name_ix_p, int *hash_p);
int dml__eda_get_subnet_info(int edaid, int net_num, int subnet_num, int *type_p, int *num_fids_p);
int dml__eda_count_cpn(int edaid, const char *cpn, int *count_p);
int dml__eda_clear_rlq_avl_choice(int edaid, int side, int comp_num);

/* ---- dml_eda_link: links after a change of the board layers ---- */

/* Brings an EDA's feature and toeprint links up to date after a change of
 * the job's board layers. */
int dml__eda_refresh_fid_links(int edaid);

#endif
