/* dml_data_copy.cpp
 *     Copying an entity with its contents under a parent and a name, in the
 *     same job or into another one: the common frame (destination found or
 *     made, entity attributes) and the contents of steps, symbols,
 *     footprints and layers; the other types go to their copy routines. */
#include "dml.h"

#include <vector>

/* The children of a layer that a layer copy replaces: ncset, vodovo-aoiset,
 * mania-aoi, notes, film1 and ncrset. */
static bool dml_data_copy_lyr_kid(int type)
{
    return type == DML_ENT_TYPE_NCD || type == DML_ENT_TYPE_CAM || type == DML_ENT_TYPE_AOI ||
           type == DML_ENT_TYPE_NOT || type == DML_ENT_TYPE_1FLM || type == DML_ENT_TYPE_NCR;
}

static int dml_data_copy_kids_of(int id, std::vector<int> *kids)
{
    dml_id_list_struc list = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(id, &list));
    for (int i = 0; i < list.num_ids; i++)
        if (VALID_ID(list.ids[i]) && dml_data_copy_lyr_kid(ENT_TYPE(list.ids[i])))
            kids->push_back(list.ids[i]);
    if (list.ids)
        GEN_FREE(list.ids);
    return E_OK;
}

/* Layer s onto layer d: features with their attributes, components, drill
 * tools, and the children above in place of d's. */
static int dml_data_copy_lyr(int s, int d)
{
    GEN_RAISE(dml__f_lyr_read(s, 0));
    GEN_RAISE(dml__f_lyr_clear(d));
    GEN_RAISE(dml__fglobal_copy(s, d, nullptr));
    int comp = dml_table[s].ptr.lyr->lyr_comp;
    if (comp != 0)
        GEN_RAISE(dml__eda_copy_comp_lyr(s, d));
    dml_table[d].ptr.lyr->lyr_comp = comp;
    dml_table[d].ptr.lyr->units = dml_table[s].ptr.lyr->units;
    GEN_RAISE(dml__drl_copy_tools(s, d));
    dml_table[d].is_read = 1;
    std::vector<int> old_kids, new_kids;
    GEN_RAISE(dml_data_copy_kids_of(d, &old_kids));
    for (int k : old_kids)
        if (VALID_ID(k))
            GEN_RAISE(dml__data_delete(k));
    GEN_RAISE(dml_data_copy_kids_of(s, &new_kids));
    for (int k : new_kids) {
        if (!VALID_ID(k))
            continue;
        char kid_name[LEN_NAME + 1];
        gen__str_cpy(kid_name, dml_table[k].name, LEN_NAME);
        int copy = NULL_DID;
        GEN_RAISE(dml__data_copy(k, d, kid_name, &copy));
    }
    return E_OK;
}

/* A new step of a job with a matrix gets its column; when the contents
 * cannot be copied, the column and the new step go again. */
static int dml_data_copy_stp(int s_id, int d_id, int parent, const char *name, bool created)
{
    int jobid = NULL_DID;
    bool column = false;
    if (created && !dml_table[d_id].temporary) {
        GEN_ASSERT(IS_JOB (parent) || (0), DML_DATA_STATUS_ARG);
        jobid = parent;
        int lstid = dml_table[jobid].ptr.job->lstid;
        if (IS_LST(lstid)) {
            int status = dml__lst_add_stp(lstid, name);
            if (!GEN_CHECK(status == E_OK))
                return status;
            column = true;
        }
    }
    int status = dml__stp_copy_data(s_id, d_id);
    if (status == E_OK)
        return E_OK;
    if (column)
        dml__lst_delete_stp(jobid, name);
    if (created && VALID_ID(d_id))
        dml__data_delete(d_id);
    GEN_TRACE();
    return status;
}

static int dml_data_copy_job(int id)
{
    int jobid = NULL_DID;
    return dml__data_job_resolve(id, &jobid) == E_OK ? jobid : NULL_DID;
}

/* A symbol's contents, then its entity attributes' actions; a derived
 * symbol's copy depends on what its original is called in the
 * destination's job. */
static int dml_data_copy_sym(int s_id, int d_id)
{
    GEN_RAISE(dml__stp_copy_data(s_id, d_id));
    int d_etrid = dml_table[d_id].etrid;
    if (IS_ETR(d_etrid))
        GEN_RAISE(dml__etr_call_actions_all(d_etrid));
    int is_dep = 0, orig = NULL_DID, orig_type = -1, offset = 0;
    double rotation = 0.0;
    GEN_RAISE(dml__data_dependent_get(s_id, &is_dep, &orig, &orig_type, &offset, &rotation));
    if (!is_dep)
        return E_OK;
    if (VALID_ID(orig) && (IS_SYM(orig) || IS_SYM(ENT_PARENT(orig)))) {
        char o_name[LEN_NAME + 1];
        int o_units = 0;
        GEN_RAISE(dml__data_get_name(orig, o_name));
        GEN_RAISE(dml__data_lyr_units(orig, &o_units));
        GEN_RAISE(dml__fsym_get_by_name(dml_data_copy_job(d_id), o_name, o_units, 0, &orig_type, &orig));
    }
    GEN_RAISE(dml__data_dependent_set_orig(d_id, orig, orig_type));
    GEN_RAISE(dml__data_dependent_set_offset(d_id, offset));
    GEN_RAISE(dml__data_dependent_set_rotation(d_id, rotation));
    return E_OK;
}

/* The contents of the types that have a copy routine of their own; the
 * others are copied as bare entities. */
static int dml_data_copy_other(int type, int s_id, int d_id)
{
    switch (type) {
    case DML_ENT_TYPE_FNT: GEN_RAISE(dml__f_fnt_copy(s_id, d_id)); break;
    case DML_ENT_TYPE_LST: GEN_RAISE(dml__lst_copy(s_id, d_id)); break;
    case DML_ENT_TYPE_ETR: GEN_RAISE(dml__etr_copy(s_id, d_id)); break;
    case DML_ENT_TYPE_ATR: GEN_RAISE(dml__atr_copy(s_id, d_id)); break;
    case DML_ENT_TYPE_NOT: GEN_RAISE(dml__notes_copy(s_id, d_id)); break;
    default: break;
    }
    return E_OK;
}

/* dml__data_copy
 *     Copies s_id with its contents as the child name of parent; an entity
 *     of that type and name already there is overwritten. *d_id_p = the
 *     copy; NULL_DID when a component layer is refused for the library job.
 * Returns 0, 40001 or a callee's status. */
int dml__data_copy(int s_id, int parent, const char *name, int *d_id_p)
{
    GEN_ASSERT(VALID_ID (s_id) && VALID_ID (parent) && L_PTR (name) && L_PTR (d_id_p), DML_DATA_STATUS_ARG);
    int type = ENT_TYPE(s_id);
    if (type == DML_ENT_TYPE_LYR && dml_table[s_id].ptr.lyr->lyr_comp != 0) {
        int jobid = NULL_DID, libid = NULL_DID;
        GEN_RAISE(dml__data_job_resolve(parent, &jobid));
        GEN_RAISE(dml__data_get_libid(&libid));
        if (jobid == libid) {
            *d_id_p = NULL_DID;
            return E_OK;
        }
    }
    if (type == DML_ENT_TYPE_ETS) {
        GEN_TRACE();
        return DML_DATA_STATUS_ARG;
    }
    if (type < 0 || type >= DML_ENT_TYPE_NUM || type == DML_ENT_TYPE_FCL)
        GEN_ASSERT(0, DML_DATA_STATUS_ARG);
    int32_t exists = 0;
    int d_id = NULL_DID;
    GEN_RAISE(dml__data_find(type, name, parent, 0, &exists, &d_id));
    bool created = !exists;
    if (created) {
        GEN_RAISE(dml__data_create(type, name, parent, dml_table[s_id].temporary, &d_id));
        GEN_RAISE(dml__data_mark_changed_tree(d_id));
    }
    int s_etrid = dml_table[s_id].etrid, d_etrid = dml_table[d_id].etrid;
    if (IS_ETR(s_etrid) && IS_ETR(d_etrid))
        GEN_RAISE(dml__etr_copy(s_etrid, d_etrid));
    switch (type) {
    case DML_ENT_TYPE_STP: GEN_RAISE(dml_data_copy_stp(s_id, d_id, parent, name, created)); break;
    case DML_ENT_TYPE_SYM: GEN_RAISE(dml_data_copy_sym(s_id, d_id)); break;
    case DML_ENT_TYPE_FTP: GEN_RAISE(dml__stp_copy_data(s_id, d_id)); break;
    case DML_ENT_TYPE_LYR: GEN_RAISE(dml_data_copy_lyr(s_id, d_id)); break;
    case DML_ENT_TYPE_JOB:
    case DML_ENT_TYPE_PCL:
    case DML_ENT_TYPE_WTP:
    case DML_ENT_TYPE_BTP: GEN_CHECK(0); break;
    default: GEN_RAISE(dml_data_copy_other(type, s_id, d_id)); break;
    }
    *d_id_p = d_id;
    return E_OK;
}
