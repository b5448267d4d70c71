/* dml_standin.cpp
 *     Stand-ins for data-model services whose modules are not built yet:
 *     each is the least the entity store needs and goes when its module
 *     lands. Handlers of entity types are no-ops here. */
#include "dml.h"

#include <cctype>
#include <cstring>

/* dml_lst: matrix handlers; no matrix holds a row yet. */
int dml__lst_init(int lstid) { (void)lstid; return E_OK; }
int dml__lst_free(int lstid) { (void)lstid; return E_OK; }
int dml__lst_find_lyr(int lstid, const char *name, dml_lst_elem *lst_elem_p, bool *found_p)
{
    (void)lstid, (void)name, (void)lst_elem_p;
    if (L_PTR(found_p))
        *found_p = false;
    return E_OK;
}
int dml__lst_find_stp(int lstid, const char *name, dml_lst_elem *lst_elem_p, bool *found_p)
{
    (void)lstid, (void)name, (void)lst_elem_p;
    if (L_PTR(found_p))
        *found_p = false;
    return E_OK;
}

/* dml_atr: attribute tables hold no definitions yet. */
int dml__atr_init(int atrid) { (void)atrid; return E_OK; }
int dml__atr_free(int atrid) { (void)atrid; return E_OK; }
int dml__atr_name2num(int atrid, const char *name, int mask, int *atr_num_p)
{
    (void)atrid, (void)mask, (void)atr_num_p;
    gen__log_report("ERROR", "Attribute does not exist - %s", L_PTR(name) ? name : "");
    return 59002;
}
int dml__atr_free_val(int atrid, dml_atr_val *val) { (void)atrid, (void)val; return E_OK; }

/* dml_etr: which types carry entity attributes; the sets stay empty. */
static const uint8_t dml_standin_ent_etr[33] = {1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1};
int dml__etr_type_active(int type, uint8_t *active_p)
{
    GEN_ASSERT(L_PTR (active_p), 219001);
    GEN_ASSERT(type >= 0 && type <= 32, 219001);
    *active_p = dml_standin_ent_etr[type];
    return E_OK;
}
int dml__etr_init(int etrid) { (void)etrid; return E_OK; }
int dml__etr_free(int etrid) { (void)etrid; return E_OK; }
int dml__etr_complete_up(int id) { (void)id; return E_OK; }
int dml__etr_get_val_by_name(int id, const char *name, dml_atr_val *val_p)
{
    (void)id, (void)val_p;
    gen__log_report("NONE", "attribute name - %s", L_PTR(name) ? name : "");
    GEN_TRACE();
    return 219002;
}
int dml__etr_set_val(int id, const dml_atr_val *val) { (void)id, (void)val; return 219002; }

/* dml_notes, dml_f, dml_fatr: layers hold no features, notes or attributes yet. */
int dml__notes_init(int notid) { (void)notid; return E_OK; }
int dml__notes_free(int notid) { (void)notid; return E_OK; }
int dml__f_fnt_free(int fntid) { (void)fntid; return E_OK; }
int dml__fatr_lyr_init(int lyrid) { (void)lyrid; return E_OK; }
int dml__fatr_lyr_free(int lyrid) { (void)lyrid; return E_OK; }
int dml__f_arr_free(int lyrid) { (void)lyrid; return E_OK; }
int dml__f_lyr_read(int lyrid) { (void)lyrid; return E_OK; }
int dml__f_set_select_change(void *routine) { (void)routine; return E_OK; }
int dml__f_set_select_cb(void *routine) { (void)routine; return E_OK; }
int dml__ff_grp_limits(int grpid, mat_limits_struc *ff_limits, int32_t *x_ffb_p, int32_t *y_ffb_p)
{
    (void)grpid;
    dml__data_limits_init(ff_limits);
    *x_ffb_p = 0;
    *y_ffb_p = 0;
    return E_OK;
}

/* dml_rset, dml_ufilter */
int dml__rset_free(int id) { (void)id; return E_OK; }
int dml__ufilter_free(int id) { (void)id; return E_OK; }

/* dml_data: undo, dependents, inverse layers and the library job. */
int dml__data_undo_free_do(int id) { (void)id; return E_OK; }
int dml__data_is_dependent(int id, bool *is_dep_p) { (void)id; *is_dep_p = false; return E_OK; }
int dml__data_dependent_clear(int id, int temporary) { (void)id, (void)temporary; return E_OK; }
int dml__data_dependents(int id, dml_id_list_struc *list)
{
    (void)id;
    list->ids = nullptr;
    list->num_ids = 0;
    return E_OK;
}
int dml__data_inv_lyr_set(int lyrid) { (void)lyrid; return E_OK; }
int dml__data_lib_find(int type, const char *name, int parent, int outermost, dml_id_list_struc *lib_ids_p,
                       bool *lib_del_p, int32_t *exists_p, int *id_p)
{
    (void)type, (void)name, (void)parent, (void)outermost, (void)lib_ids_p, (void)lib_del_p, (void)exists_p,
        (void)id_p;
    return E_OK;
}
int dml__data_lib_exists(int type, const char *name, int parent, int flags, int32_t *exists_p, int *id_p)
{
    (void)type, (void)name, (void)parent, (void)flags, (void)exists_p, (void)id_p;
    return E_OK;
}
int dml__data_lib_list(int type, char ***list_p, int *num_list_p)
{
    (void)type;
    GEN_ASSERT(L_PTR (list_p) && L_PTR (num_list_p), DML_DATA_STATUS_ARG);
    *list_p = nullptr;
    *num_list_p = 0;
    return E_OK;
}

/* dml_fsymlib: only round symbol names ("r" and digits) are standard. */
int dml__fsymlib_is_std_name(const char *name, bool *is_std_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (is_std_p), 42001);
    *is_std_p = name[0] == 'r' && name[1] != '\0';
    for (const char *p = name + 1; *p && *is_std_p; p++)
        *is_std_p = std::isdigit((unsigned char)*p) != 0;
    return E_OK;
}

/* dml_stp: steps repeat nothing yet. */
int dml__stp_sr_remove_refs(int jobid, int stpid) { (void)jobid, (void)stpid; return E_OK; }
int dml__stp_mark_sr_users(int stpid) { (void)stpid; return E_OK; }
int dml__stp_sr_check(int grpid, const dml_sr_struc *tsr) { (void)grpid, (void)tsr; return E_OK; }
int dml__stp_sr_active_check(const dml_sr_active_struc *active)
{
    GEN_ASSERT(L_PTR (active), 48001);
    if (active->left < 0 || active->right < 0 || active->top < 0 || active->bottom < 0)
        return 48010;
    return E_OK;
}
int dml__stp_online_drc_check(int grpid, const dml_online_drc_struc *rec) { (void)grpid; return L_PTR(rec) ? E_OK : 48001; }
int dml__stp_online_net_check(int grpid, const dml_online_net_struc *rec) { (void)grpid; return L_PTR(rec) ? E_OK : 48001; }
int dml__stp_pcl_free(int pclid) { (void)pclid; return E_OK; }

/* dml_eda, dml_edanets: no step has EDA data yet. */
int dml__eda_create(int edaid) { (void)edaid; return E_OK; }
int dml__eda_free(int edaid) { (void)edaid; return E_OK; }
int dml__eda_get_cad_lyr(int lyrid, int *cad_lyr_p) { (void)lyrid; *cad_lyr_p = NULL_DID; return E_OK; }
int dml__eda_get_rlq_lyr(int lyrid, int *rlq_lyr_p) { (void)lyrid; *rlq_lyr_p = NULL_DID; return E_OK; }
int dml__eda_mark_cad_lyr(int lyrid) { (void)lyrid; return E_OK; }
int dml__eda_free_comp_lyr(int lyrid) { (void)lyrid; return E_OK; }
int dml__eda_get_eda(int edaid, dml_eda_struc **eda_p) { (void)edaid, (void)eda_p; return 230001; }
int dml__edanets_create_net_attr(int lyrid) { (void)lyrid; return E_OK; }
int dml__edanets_free_net_attr(int edaid, int lyrid) { (void)edaid, (void)lyrid; return E_OK; }
int dml__hdinets_free(int id) { (void)id; return E_OK; }

/* dml_rel: layers have no relations yet. */
int dml__rel_init(int relid) { (void)relid; return E_OK; }
int dml__rel_free(int relid) { (void)relid; return E_OK; }
int dml__rel_lyr_relid(int lyrid, int *relid_p) { (void)lyrid; *relid_p = NULL_DID; return E_OK; }

/* Start-up services of the step, EDA, transform and feature-attribute modules. */
int dml__stp_set_profile_rtn(void *rtn) { (void)rtn; return E_OK; }
int dml__eda_register(void) { return E_OK; }
int dml__trans_arc_break_k(void) { return E_OK; }
int dml__fatr_set_icon_rtn(void *rtn) { (void)rtn; return E_OK; }
