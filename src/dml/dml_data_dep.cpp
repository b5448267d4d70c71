/* dml_data_dep.cpp
 *     Dependent entities (a step, symbol or footprint derived from another
 *     one keeps its original, resize offset and rotation in its group
 *     record) and small entity services: the temporary flag, a layer's units
 *     flag and the process-wide units override, name exchange, the
 *     directory of a job by name and the job source. */
#include "dml.h"

#include <cstring>
#include <utility>

/* The group record of a dependent candidate; the type is not checked. */
static dml_stp_struc *dml_data_dep_rec(int id)
{
    return dml_table[id].ptr.stp;
}

/* The record is taken only from a step, symbol or footprint; any other
 * entity is never dependent. */
static dml_stp_struc *dml_data_dep_grp(int id)
{
    return IS_GRP(id) ? dml_data_dep_rec(id) : nullptr;
}

/* dml__data_is_dependent
 *     *ans_p = whether the entity was derived from another one. */
int dml__data_is_dependent(int ent_id, bool *ans)
{
    GEN_ASSERT(VALID_ID (ent_id), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR(ans), DML_DATA_STATUS_ARG);
    const dml_stp_struc *rec = dml_data_dep_grp(ent_id);
    *ans = rec && rec->dep_orig_id != NULL_DID;
    return E_OK;
}

/* dml__data_dependent_orig
 *     Whether the entity is dependent, its original and the original's type
 *     (0, NULL_DID and -1 when it is not); original_type_p may be NULL. */
int dml__data_dependent_orig(int ent_id, bool *is_dependent_p, int *original_id_p, int *original_type_p)
{
    GEN_ASSERT(VALID_ID (ent_id), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR(is_dependent_p) && L_PTR (original_id_p), DML_DATA_STATUS_ARG);
    const dml_stp_struc *rec = dml_data_dep_grp(ent_id);
    bool dep = rec && rec->dep_orig_id != NULL_DID;
    *is_dependent_p = dep;
    *original_id_p = dep ? rec->dep_orig_id : NULL_DID;
    if (L_PTR(original_type_p))
        *original_type_p = dep ? rec->dep_orig_type : -1;
    return E_OK;
}

int dml__data_dependent_offset(int ent_id, int *resize_offset)
{
    GEN_ASSERT(VALID_ID (ent_id), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR(resize_offset), DML_DATA_STATUS_ARG);
    const dml_stp_struc *rec = dml_data_dep_grp(ent_id);
    *resize_offset = rec ? rec->dep_resize : 0;
    return E_OK;
}

int dml__data_dependent_rotation(int ent_id, double *rotation)
{
    GEN_ASSERT(VALID_ID (ent_id), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR(rotation), DML_DATA_STATUS_ARG);
    const dml_stp_struc *rec = dml_data_dep_grp(ent_id);
    *rotation = rec ? rec->dep_rotation : 0.0;
    return E_OK;
}

/* dml__data_dependent_get
 *     All of the dependency at once; defaults 0, NULL_DID, -1, 0 and 0.0. */
int dml__data_dependent_get(int ent_id, int *is_dependent_p, int *original_id_p, int *original_type_p,
                            int *base_offset_p, double *rotation_p)
{
    GEN_ASSERT(VALID_ID (ent_id), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR(is_dependent_p) && L_PTR (original_id_p)&& L_PTR (original_type_p) && L_PTR (base_offset_p) && L_PTR (rotation_p),
               DML_DATA_STATUS_ARG);
    *is_dependent_p = 0;
    *original_id_p = NULL_DID;
    *original_type_p = -1;
    *base_offset_p = 0;
    *rotation_p = 0.0;
    const dml_stp_struc *rec = dml_data_dep_grp(ent_id);
    if (!rec || rec->dep_orig_id == NULL_DID)
        return E_OK;
    *is_dependent_p = 1;
    *original_id_p = rec->dep_orig_id;
    *original_type_p = rec->dep_orig_type;
    *base_offset_p = rec->dep_resize;
    *rotation_p = rec->dep_rotation;
    return E_OK;
}

int dml__data_dependent_set_orig(int dependent_id, int original, int original_type)
{
    GEN_ASSERT(VALID_ID (dependent_id), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_GRP (dependent_id), DML_DATA_STATUS_ARG);
    dml_stp_struc *rec = dml_data_dep_rec(dependent_id);
    rec->dep_orig_id = original;
    rec->dep_orig_type = original_type;
    return E_OK;
}

int dml__data_dependent_set_offset(int dependent_id, int offset)
{
    GEN_ASSERT(VALID_ID (dependent_id), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_GRP (dependent_id), DML_DATA_STATUS_ARG);
    dml_data_dep_rec(dependent_id)->dep_resize = offset;
    return E_OK;
}

int dml__data_dependent_set_rotation(int dependent_id, double rotation)
{
    GEN_ASSERT(VALID_ID (dependent_id), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_GRP (dependent_id), DML_DATA_STATUS_ARG);
    dml_data_dep_rec(dependent_id)->dep_rotation = rotation;
    return E_OK;
}

/* dml__data_dependent_clear
 *     Ends the dependency and sets the entity's temporary flag. */
int dml__data_dependent_clear(int dependent_id, int temporary)
{
    GEN_ASSERT(VALID_ID (dependent_id), DML_DATA_STATUS_ARG);
    if (dml_stp_struc *rec = dml_data_dep_grp(dependent_id)) {
        rec->dep_orig_id = NULL_DID;
        rec->dep_orig_type = -1;
        rec->dep_resize = 0;
        rec->dep_rotation = 0.0;
    }
    dml_table[dependent_id].temporary = (uint8_t)temporary;
    return E_OK;
}

/* dml__data_dependents
 *     The entities of id's type, under a parent of its parent's type, whose
 *     parent's group record names id as its original. *ans = 1 and the ids
 *     (released by the caller) when there is one; ids_p is written only then. */
int dml__data_dependents(int id, bool *ans, int **ids_p, int *num_dep_id)
{
    GEN_ASSERT(L_PTR(ans)&& L_PTR(num_dep_id), DML_DATA_STATUS_ARG);
    GEN_ASSERT(VALID_ID (id), DML_DATA_STATUS_ARG);
    *ans = false;
    *num_dep_id = 0;
    int type = ENT_TYPE(id);
    int parent = ENT_PARENT(id);
    int parent_type = VALID_ID(parent) ? ENT_TYPE(parent) : DML_ENT_TYPE_NONE;
    int *buf = nullptr;
    int num = 0;
    for (int i = 1; i < num_dml_table; i++) {
        if (dml_table[i].type != type)
            continue;
        int p = dml_table[i].parent;
        if (!VALID_ID(p) || ENT_TYPE(p) != parent_type || !IS_GRP(p))
            continue;
        if (dml_data_dep_rec(p)->dep_orig_id != id)
            continue;
        int *_new_buf = (int *)GEN_MALLOC((size_t)(num + 1) * sizeof(int));
        if (!L_PTR(_new_buf)) {
            if (buf)
                GEN_FREE(buf);
            GEN_ASSERT(L_PTR(_new_buf), DML_DATA_STATUS_ARG);
        }
        if (num > 0)
            std::memcpy(_new_buf, buf, (size_t)num * sizeof(int));
        if (buf)
            GEN_FREE(buf);
        buf = _new_buf;
        buf[num++] = i;
    }
    if (num > 0) {
        *ans = true;
        *ids_p = buf;
        *num_dep_id = num;
    }
    return E_OK;
}

/* ---- Entity services ---- */

int dml__data_get_temporary(int ent_id, uint8_t *temporary)
{
    GEN_ASSERT(VALID_ID (ent_id), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR(temporary), DML_DATA_STATUS_ARG);
    *temporary = dml_table[ent_id].temporary;
    return E_OK;
}

int dml__data_set_temporary(int ent_id, int flag)
{
    GEN_ASSERT(VALID_ID (ent_id), DML_DATA_STATUS_ARG);
    dml_table[ent_id].temporary = (uint8_t)(flag & 0xff);
    return E_OK;
}

/* dml__data_set_lyr_units
 *     1 millimetres for units 1, 0 inches for anything else; 44001 when
 *     lyrid is not a layer. */
int dml__data_set_lyr_units(int lyrid, int units)
{
    GEN_ASSERT(IS_LYR (lyrid), 44001);
    dml_table[lyrid].ptr.lyr->units = units == 1 ? 1 : 0;
    return E_OK;
}

/* dml__data_lyr_units
 *     The layer's units flag; 0 for any id that is not a layer. */
int dml__data_lyr_units(int lyrid, int *units)
{
    GEN_ASSERT(L_PTR (units), 44001);
    *units = IS_LYR(lyrid) ? (dml_table[lyrid].ptr.lyr->units ? 1 : 0) : 0;
    return E_OK;
}

/* The units override: -1 none, 0 inches, 1 millimetres. */
void dml__data_set_units_override(int units)
{
    dml_data_units_override = units;
}

void dml__data_clear_units_override(void)
{
    dml_data_units_override = -1;
}

int dml__data_get_sym_units(void)
{
    return dml_data_units_override;
}

/* dml__data_swap_names
 *     Exchanges the names, names on disk and name checksums of two entities. */
void dml__data_swap_names(int id1, int id2)
{
    std::swap(dml_table[id1].name, dml_table[id2].name);
    std::swap(dml_table[id1].db_name, dml_table[id2].db_name);
    std::swap(dml_table[id1].name_cs, dml_table[id2].name_cs);
}

/* dml__data_job_path
 *     The directory of the job of that name: an open job's dir_path, else
 *     the application's "job_path_rtn"; without it 40017. */
int dml__data_job_path(const char *job_name, char *path)
{
    GEN_ASSERT(L_PTR (job_name) && L_PTR (path), DML_DATA_STATUS_ARG);
    path[0] = '\0';
    int32_t exists = 0;
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_JOB, job_name, ROOT_ID, 0, &exists, &jobid));
    if (exists) {
        dml_data_arg a = DML_ARG("dir_path", path);
        GEN_RAISE(dml__data_get(jobid, &a, 1));
        return E_OK;
    }
    bool registered = false;
    int status = dml__data_job_path_hook(job_name, path, &registered);
    if (registered)
        return status;
    GEN_TRACE();
    return DML_DATA_STATUS_NO_JOB_PATH;
}

int dml__data_set_job_source(int jobid, const char *source)
{
    GEN_ASSERT(L_PTR(source), DML_DATA_STATUS_ARG);
    dml_data_arg a = DML_ARG("job_source", source);
    GEN_RAISE(dml__data_set(jobid, &a, 1));
    return E_OK;
}
