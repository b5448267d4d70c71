/* dml_eda_prop.h
 *     Properties, CAD names, renaming, BOM and AVL data, component and net
 *     attributes, display names and the EDA text of a feature (included at
 *     the end of dml_eda.h).
 *     Contract: property names are kept once per owner kind in the EDA's
 *     prop_names and keyed by the lower-case sum of their text; a property
 *     reset by name stays in its list, marked deleted, and lookups skip it.
 *     BOM data live on the components of the parts-library layer (force mode
 *     2); the readers address components by the default force mode. Texts
 *     handed out point into the EDA's name pool and stay valid until the EDA
 *     changes; an absent text is NULL, an empty one the pool's first text.
 *     A component's attributes are those of its body feature, a net's those
 *     of its feature on the net-attribute layer. Every routine returns a
 *     status: 0, a module-230 status below, 230001, 230002 or a callee's. */
#ifndef JOX_DML_EDA_PROP_H
#define JOX_DML_EDA_PROP_H

#define DML_EDA_STATUS_NO_ATR 230003      /* the attribute does not exist */
#define DML_EDA_STATUS_NO_AVL 230010      /* no AVL entry of that vendor and MPN */
#define DML_EDA_STATUS_NOT_QUALIFIED 230011 /* the AVL entry may not be chosen */
#define DML_EDA_STATUS_NO_COMP 230012     /* no component of the old name */
#define DML_EDA_STATUS_COMP_EXISTS 230013 /* a component of the new name exists */
#define DML_EDA_STATUS_PARAM 230015       /* unknown or unsupported component parameter */
#define DML_EDA_STATUS_BAD_NAME 230018    /* the new name holds a blank, ',' or ';' */
#define DML_EDA_STATUS_PKG_EXISTS 230019  /* a package of the new name exists */
#define DML_EDA_STATUS_NO_PKG 230020      /* no package of the old name */

/* Kinds of object found by name. */
#define EDA_KIND_COMP 2
#define EDA_KIND_PKG 3
#define EDA_KIND_NET 4

/* The undo mode under which a component rename keeps the old names. */
#define DML_EDA_UNDO_NAMES 20

/* ---- dml_eda_prop: properties and their conversion ---- */

int dml__eda_pool_add(dml_eda_struc *eda, const char *text, int *index_p, int *checksum_p);
int dml__eda_find_prop_name(dml_eda_struc *eda, const char *name, int kind, int *prop_name_num_p, int create,
                            int exact);
int dml__eda_add_prop(int edaid, dml_eda_props_struc *props, const char *prop_name, const char *text_value,
                      const double *dvalues, int num_dvalues, int replace, int *prop_num_p);
int dml__eda_add_comp_prop(int edaid, dml_eda_comp_struc *comp, const char *prop_name, const char *text_value,
                           const double *dvalues, int num_dvalues, int replace, int *prop_num_p);
int dml__eda_reset_props(int edaid, dml_eda_comp_struc *comp, dml_eda_props_struc *props, const char *prop_name);
int dml__eda_find_prop(int edaid, const dml_eda_props_struc *props, const char *name, int *prop_num_p);
int dml__eda_find_prop_exact(int edaid, const dml_eda_props_struc *props, const char *name, int *prop_num_p);

int dml__eda_props_to_atrs(int edaid, int side, const char *variant, const char *prop_name, const char *atr_name);
int dml__eda_props_to_atrs_mode(int edaid, int side, int force_mode, const char *variant, const char *prop_name,
                                const char *atr_name);
/* units: 0 none, 1 millimetres, 2 mils, 3 microns (a float attribute holds inches) */
int dml__eda_comp_props_to_atrs(int edaid, int side, const char *atr_name, const char *prop_name, int value_index,
                                int units, int override, int selected_only);
int dml__eda_comp_props_to_atrs_mode(int edaid, int side, int force_mode, const char *atr_name,
                                     const char *prop_name, int value_index, int units, int override,
                                     int selected_only);
int dml__eda_net_props_to_atrs(int edaid, const char *atr_name, const char *prop_name, int value_index, int units,
                               int override);
int dml__eda_comp_props_to_param(int edaid, int side, const char *param_name, const char *prop_name,
                                 int value_index, int units, int override, int selected_only);
int dml__eda_comp_props_to_param_mode(int edaid, int side, int force_mode, const char *param_name,
                                      const char *prop_name, int value_index, int units, int override,
                                      int selected_only);
int dml__eda_comp_atr_to_param(int edaid, int side, const char *param_name, const char *attr_name,
                               int selected_only);
int dml__eda_comp_param_to_atr(int edaid, int side, const char *param_name, const char *attr_name,
                               int selected_only);
int dml__eda_comp_param_index(const char *name, int *index_p);
int dml__eda_strip_quotes(char *text);

/* ---- dml_eda_name: CAD names, lookups by name, renaming ---- */

int dml__eda_add_cad_name(int edaid, const char *name, int *cad_names_td_p, dml_eda_props_struc *props,
                          int *name_ix_p, int *hash_p);
int dml__eda_get_orig_name(int edaid, int name_ix, const dml_eda_props_struc *props, const char **name_p);
int dml__eda_get_name_text(int edaid, int name_ix, const dml_eda_props_struc *props, const char **name_p);
int dml__eda_get_comp_name_p(int edaid, int side, int comp_num, const char **name_p);
int dml__eda_find_comp_side(int edaid, int kind, int case_sensitive, const char *name, int *side_p, int use_orig,
                            int *index_p);
int dml__eda_find_name(int edaid, int kind, const char *name, int *side_p, int *index_p);
int dml__eda_find_orig_name(int edaid, int kind, const char *name, int *side_p, int *index_p);
int dml__eda_find_orig_name_nc(int edaid, int kind, const char *name, int *side_p, int *index_p);
/* name holds LEN_NAME + 1 characters; the result is cut to fit them. */
int dml__eda_make_name_unique(int edaid, int kind, char *name);
/* undo_stack: the undo stack the rename's step is opened on. */
int dml__eda_rename_pkg(int edaid, int undo_stack, const char *name, const char *new_name);
int dml__eda_rename_comp(int edaid, int undo_stack, const char *name, const char *new_name);
int dml__eda_find_toep(int edaid, int side, int comp_num, const char *name, int *toep_num_p,
                       dml_eda_toep_struc **toep_p);
/* The undo record of a component rename (the EDA entity's entry of mode
 * DML_EDA_UNDO_NAMES), called by the undo module. */
int dml__eda_names_undo_make(int edaid, void *data, void **snap_p);
int dml__eda_names_undo_restore(int edaid, void *snap);
int dml__eda_names_undo_free(void *snap);

/* ---- dml_eda_bom: BOM and AVL data, display names, EDA texts, pin letters ---- */

/* Whether the BOM data of components is in use: always in the viewer. */
int dml__eda_bom_enabled(void);
int dml__eda_set_comp_bom(int edaid, int side, int comp_num, const char *cpn, const char *bom_pkg,
                          const char *desc, int desc_num, const char *ipn);
int dml__eda_set_comp_bom_pkg(int edaid, int side, int comp_num, const char *bom_pkg);
int dml__eda_delete_comp_bom(int edaid, int side, int comp_num, const char *cpn);
int dml__eda_set_comp_mpn(int edaid, int side, int comp_num, const char *cpn, const char *mpn, const char *vendor,
                          const char *rlq_mpn, const char *rlq_vcode, int qualify, int chosen, int priority,
                          const char *const *descs, int num_descs);
int dml__eda_set_comp_mpn_attrs(int edaid, int side, int comp_num, const char *cpn, const char *mpn,
                                const char *vendor, const char *rlq_mpn, const char *rlq_vcode, const int *qualify_p,
                                const int *chosen_p, const int *priority_p, const char *desc, int desc_num);
int dml__eda_delete_comp_mpn(int edaid, int side, int comp_num, int index, int *was_chosen_p);
int dml__eda_get_comp_cpn(int edaid, int side, int comp_num, const char **cpn_p);
int dml__eda_get_comp_cpn_mode(int edaid, int side, int force_mode, int comp_num, const char **cpn_p);

int dml__eda_get_comp_bom(int edaid, int side, int comp_num, const char **cpn_p, const char **ipn_p,
                          const char **bom_pkg_p, const char **mpn_p, const char **vendor_p, const char **rlq_mpn_p,
                          const char **rlq_vendor_p, int *exists_p);
int dml__eda_get_comp_num_avl(int edaid, int side, int comp_num, int *num_p);
/* The description getters fill a caller's array: *num_p (num_desc_p) holds
 * its size on entry and the number of lines on return; lines past the
 * array's size are counted but not delivered. */
int dml__eda_get_comp_avl(int edaid, int side, int comp_num, int index, const char **mpn_p, const char **vendor_p,
                          const char **rlq_mpn_p, const char **rlq_vendor_p, int *qualify_p, int *chosen_p,
                          int *priority_p, const char **desc_p, int *num_desc_p, int *exists_p);
int dml__eda_get_comp_avl_desc(int edaid, int side, int comp_num, const char *vendor, const char *mpn,
                               const char **desc_p, int *num_p);
int dml__eda_get_comp_desc(int edaid, int side, int comp_num, const char **desc_p, int *num_p);
int dml__eda_get_comp_vmpn(int edaid, int side, int comp_num, int index, const char **vcode_p,
                           const char **vendor_p, const char **mpn_p);
int dml__eda_find_comp_vmpn(int edaid, const dml_eda_comp_struc *comp, const char *vendor_mpn, int *index_p);
int dml__eda_choose_comp_avl(int edaid, int side, int comp_num, const char *bom_pkg, const char *vendor_mpn,
                             int rlq_mode, int reset_rlq);
int dml__eda_set_comp_chosen(int edaid, int side, int comp_num, const char *vendor_mpn);
/* name_disp 0..8; *name_p is NULL when the mode shows nothing. Mode 6 is
 * composed in the caller's text (text_max characters) and points there. */
int dml__eda_get_comp_disp_name(int name_disp, int edaid, int side, int comp_num, char *text, int text_max,
                                const char **name_p);
int dml__eda_get_comp_names(int edaid, char ***names_p, int *num_p);
int dml__eda_get_point_text(int stpid, int lyrid, int nf, int tab_sep, char *text, int text_max);
/* A letter is a text of at most one character: given, it sets the code;
 * empty, it receives the code's letter. */
int dml__eda_pin_codes(dml_eda_pin_struc *pin, char *type_letter, char *etype_letter, char *etype_alt_p,
                       char *mount_letter);
int dml__eda_pin_direction_code(dml_eda_pin_struc *pin, char *letter);
int dml__eda_pin_form_code(dml_eda_pin_struc *pin, char *letter);
int dml__eda_scale_rlq_leads(int edaid, const char *lead_type, double factor);

/* ---- dml_eda_atr: component and net attributes ---- */

int dml__eda_get_comp_feat(int edaid, int side, int force_mode, int comp_num, int *lyrid_p, int *nf_p);
int dml__eda_set_comp_atr(int edaid, int side, int comp_num, int reset, dml_fatr_struc *atr_set);
int dml__eda_set_comp_atr_mode(int edaid, int side, int force_mode, int comp_num, int reset,
                               dml_fatr_struc *atr_set);
int dml__eda_set_comp_atr_msg(int edaid, int side, int comp_num, int reset, dml_fatr_struc *atr_set);
int dml__eda_set_comp_atr_msg_mode(int edaid, int side, int force_mode, int comp_num, int reset,
                                   dml_fatr_struc *atr_set);
int dml__eda_set_comp_atr_msg_do(int edaid, int side, int force_mode, int comp_num, int reset,
                                 dml_fatr_struc *atr_set);
int dml__eda_reset_comp_atr(int edaid, int side, int comp_num, int atr_num);
int dml__eda_reset_comp_atr_mode(int edaid, int side, int force_mode, int comp_num, int atr_num);
int dml__eda_get_comp_atr(int edaid, int side, int comp_num, int atr_num, dml_fatr_struc *atr_set);
int dml__eda_get_comp_atr_mode(int edaid, int side, int force_mode, int comp_num, int atr_num,
                               dml_fatr_struc *atr_set);
int dml__eda_get_comp_atr_do(int edaid, int side, int force_mode, int comp_num, int atr_num,
                             dml_fatr_struc *atr_set);
int dml__eda_set_net_atr_msg(int edaid, int net_num, int reset, dml_fatr_struc *atr_set);
int dml__eda_set_net_atr_msg_do(int edaid, int net_num, int reset, dml_fatr_struc *atr_set, int no_order);
int dml__eda_reset_net_atr(int edaid, int net_num, int atr_num);
int dml__eda_get_net_prp_updated(int edaid, int *val_p);
int dml__eda_get_cad_part_override(int edaid, int side, int comp_num, const dml_eda_comp_struc *comp,
                                   const char **part_name_p);
int dml__eda_get_cad_part_override_mode(int edaid, int side, int comp_num, const dml_eda_comp_struc *comp,
                                        int force_mode, const char **part_name_p);

#endif
