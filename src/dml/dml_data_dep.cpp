/* dml_data_dep.cpp
 *     Dependent entities (a step, symbol or footprint derived from another
 *     one keeps its original, resize offset and rotation in its group
 *     record) and small entity services: the temporary flag, a layer's units
 *     flag and the process-wide units override, name exchange, the
 *     directory of a job by name and the job source. */
#include "dml.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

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

/* dml__data_lyr_comment
 *     With "edt_display_lyr_comment_attr" on, the layer's ".comment" entity
 *     attribute cut to max_comment_len characters; comment_out is left
 *     alone when the switch is off, the layer has no comment, the comment
 *     is empty, or it holds non-ASCII bytes the language cannot show. */
int dml__data_lyr_comment(int lyrid, char *comment_out, int max_comment_len)
{
    GEN_ASSERT(L_PTR(comment_out) && 0 <= max_comment_len && max_comment_len <= 65, DML_DATA_STATUS_ARG);
    bool on = false, found = false;
    GEN_RAISE(gen__cfg_get("edt_display_lyr_comment_attr", &on, &found));
    if (!found || !on)
        return E_OK;
    int atr_num = -1;
    GEN_RAISE(dml__atr_name2num(lyrid, ".comment", 8, &atr_num));
    int num_vals = 0;
    GEN_RAISE(dml__etr_num_vals(lyrid, &num_vals));
    if (num_vals == 0)
        return E_OK;
    char layer_comment[512] = "";
    int status = dml__etr_get_str(lyrid, atr_num, layer_comment);
    /* a layer whose values do not include the comment has none */
    if (status == DML_ETR_STATUS_NOVAL)
        return E_OK;
    GEN_RAISE(status);
    if (layer_comment[0] == '\0' || (gen__str_has_non_ascii(layer_comment) && gen__nls_single_byte()))
        return E_OK;
    GEN_CHECK(STRLEN(layer_comment) <= (size_t)(max_comment_len));
    gen__str_cpy(comment_out, layer_comment, max_comment_len);
    return E_OK;
}

/* Scans one step of dml__data_stp_scan and, through its step-and-repeat
 * table, the steps it places. */
static int dml_data_stp_scan_do(int stpid, const dml_stp_scan_struc *scan, int *ans[6], std::vector<int> *seen)
{
    if (std::find(seen->begin(), seen->end(), stpid) != seen->end())
        return E_OK;
    seen->push_back(stpid);
    const dml_sr_struc *sr = &dml_table[stpid].ptr.stp->sr;
    for (int k = 0; k < sr->num_s; k++) {
        if (sr->s[k].orient == -1)
            *ans[0] = 1;
        if (sr->s[k].flip != 0)
            *ans[1] = 1;
    }
    int lstid = NULL_DID;
    dml_data_arg a = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(stpid, &a, 1));
    if (IS_LST(lstid)) {
        int pos = 0;
        for (;;) {
            dml_lst_elem e;
            bool more = false;
            GEN_RAISE(dml__lst_next_lyr(lstid, scan->lyr_name, -1, -1, -1, &pos, &e, &more));
            if (!more)
                break;
            if (e.u.lyr.type == 1024)
                *ans[2] = 1;
            else if (scan->lyr_name)
                *ans[2] = 0;
            int32_t found = 0;
            int lyrid = NULL_DID;
            GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, e.u.lyr.name, stpid, 0, &found, &lyrid));
            GEN_ASSERT(found, DML_DATA_STATUS_ARG);
            GEN_RAISE(dml__f_lyr_read(lyrid, 0));
            int cnum = 0;
            dml_f_struc f;
            while (dml__f_next(lyrid, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
                int type = F_TYPE(&f);
                if ((type == DML_F_TYPE_PAD || type == DML_F_TYPE_TEXT) && F_ORIENT(&f) == 7)
                    *(type == DML_F_TYPE_PAD ? ans[3] : ans[4]) = 1;
                if (type == DML_F_TYPE_PAD && F_SYM_TYPE(&f) == DML_F_SYM_SPECIAL) {
                    char is_standard = 0;
                    sym_struc struc;
                    if (dml__fsymlib_lyr_struc(f.sym, &is_standard, &struc) == E_OK && is_standard &&
                        ((struc.type >= 10 && struc.type <= 14) || (struc.type >= 25 && struc.type <= 27)))
                        *ans[5] = 1;
                }
                dml__f_arr_free(&f, 1);
            }
        }
    }
    for (int k = 0; k < sr->num_s; k++)
        if (IS_STP(sr->s[k].id))
            GEN_RAISE(dml_data_stp_scan_do(sr->s[k].id, scan, ans, seen));
    return E_OK;
}

/* dml__data_stp_scan
 *     Sets the answers given in the record for the step and the steps it
 *     places: rows at a free angle, flipped rows, layers of type 1024, pads
 *     and texts at a free angle, pads of standard symbols of the families
 *     10 to 14 and 25 to 27, and whether any of these holds. */
int dml__data_stp_scan(const dml_stp_scan_struc *scan)
{
    GEN_ASSERT(L_PTR (scan) && IS_STP (scan->stpid), DML_DATA_STATUS_ARG);
    int dummy[7] = {0, 0, 0, 0, 0, 0, 0};
    int *given[7] = {scan->sr_free_angle_p, scan->sr_flip_p,   scan->lyr_1024_p, scan->pad_free_angle_p,
                     scan->txt_free_angle_p, scan->spc_pad_p, scan->any_p};
    int *ans[7];
    for (int k = 0; k < 7; k++) {
        ans[k] = given[k] ? given[k] : &dummy[k];
        *ans[k] = 0;
    }
    std::vector<int> seen;
    GEN_RAISE(dml_data_stp_scan_do(scan->stpid, scan, ans, &seen));
    for (int k = 0; k < 6; k++)
        if (*ans[k])
            *ans[6] = 1;
    return E_OK;
}
