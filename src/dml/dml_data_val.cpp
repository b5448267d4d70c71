/* dml_data_val.cpp
 *     The check of an entity tree before it is saved: every record well
 *     formed, every entity under a parent of an allowed type, and each
 *     type's own check accepting its data. The first bad entity is named as
 *     a fatal error and stops the save. Under the log switch "dml_data" the
 *     walk prints the tree, one line per entity with its change flags. */
#include "dml.h"

#include <algorithm>
#include <cstdio>

#define LENGTH(a) (sizeof(a) / sizeof((a)[0]))

/* "<type> : <name>" of an entity, for the report and the tree line. */
static void dml_data_val_label(int id, char *label, size_t size)
{
    int type = ENT_TYPE(id);
    const char *type_name = type >= 0 && type < DML_ENT_TYPE_NUM ? dml_ent_type_names[type] : "";
    std::snprintf(label, size, "%s : %s", type_name, L_PTR(dml_table[id].name) ? dml_table[id].name : "");
}

/* dml__data_val
 *     Checks id and, with depth not 0, its subtree (children in list order,
 *     one level deeper each). Without include_temporary a temporary entity
 *     is skipped with its subtree; with changed_only an unchanged one is.
 *     *badid_p = the first bad entity or NULL_DID. */
int dml__data_val(int id, bool changed_only, int depth, bool include_temporary, int *badid_p)
{
    GEN_ASSERT(VALID_ID (id) && L_PTR (badid_p), DML_DATA_STATUS_ARG);
    *badid_p = NULL_DID;
    if (!include_temporary && dml_table[id].temporary)
        return E_OK;
    if (changed_only) {
        GEN_RAISE(dml__data_change_update(id));
        if (!L_PTR(dml_table[id].change) || !dml_table[id].change->changed)
            return E_OK;
    }
    int status = dml__data_val_ent(id, changed_only);
    bool debug = gen__log_debug_on("dml_data");
    if (status != E_OK || debug) {
        char label[2 * LEN_NAME + 8];
        dml_data_val_label(id, label, sizeof label);
        if (status != E_OK) {
            *badid_p = id;
            gen__log_report("ERROR", gen__nls_nlst("Bad entity - %s (fatal error)"), label);
            GEN_TRACE();
            return status;
        }
        int flags = L_PTR(dml_table[id].change) ? dml_table[id].change->flags : 0;
        int indent = std::max(0, std::min(depth - 1, 8));
        char blanks[9] = "        ";
        blanks[indent] = '\0';
        gen__log_report("NONE", "%c%s%s", (char)(32 + flags), blanks, label);
    }
    if (depth == 0)
        return E_OK;
    for (int i = 0; VALID_ID(id) && i < dml_table[id].children->num_ids; i++) {
        int child = dml_table[id].children->ids[i];
        if (child == -1)
            continue;
        status = dml__data_val(child, changed_only, depth + 1, include_temporary, badid_p);
        if (status != E_OK) {
            GEN_TRACE();
            return status;
        }
    }
    return E_OK;
}

/* The type's own checks, after its parent's type. */
static int dml_data_val_type(int id, int type, int parent_type)
{
    int problem = 0;
    switch (type) {
    case DML_ENT_TYPE_JOB:
        GEN_ASSERT(ENT_PARENT (id) == ROOT_ID, DML_DATA_STATUS_ARG);
        GEN_RAISE(dml__data_val_job(id));
        break;
    case DML_ENT_TYPE_STP:
    case DML_ENT_TYPE_SYM:
    case DML_ENT_TYPE_FTP:
        GEN_ASSERT(parent_type == DML_ENT_TYPE_JOB || parent_type == DML_ENT_TYPE_AOI, DML_DATA_STATUS_ARG);
        GEN_RAISE(dml__stp_val(id));
        break;
    case DML_ENT_TYPE_LYR:
        GEN_ASSERT(parent_type == DML_ENT_TYPE_STP || parent_type == DML_ENT_TYPE_SYM || parent_type == DML_ENT_TYPE_FTP,
                   DML_DATA_STATUS_ARG);
        GEN_RAISE(dml__f_lyr_check(id));
        GEN_RAISE(dml__drl_lyr_val(id));
        GEN_RAISE(dml__lpd_val(id));
        break;
    case DML_ENT_TYPE_FNT:
        GEN_ASSERT(parent_type == DML_ENT_TYPE_JOB, DML_DATA_STATUS_ARG);
        GEN_RAISE(dml__f_fnt_check(id));
        break;
    case DML_ENT_TYPE_WHL:
        GEN_ASSERT(parent_type == DML_ENT_TYPE_JOB, DML_DATA_STATUS_ARG);
        GEN_RAISE(dml__whl_val(id));
        break;
    case DML_ENT_TYPE_LST:
        GEN_ASSERT(parent_type == DML_ENT_TYPE_JOB || parent_type == DML_ENT_TYPE_AOI, DML_DATA_STATUS_ARG);
        GEN_RAISE(dml__lst_val(id));
        break;
    case DML_ENT_TYPE_ATR:
        GEN_ASSERT(parent_type == DML_ENT_TYPE_JOB, DML_DATA_STATUS_ARG);
        GEN_RAISE(dml__atr_val(id));
        break;
    case DML_ENT_TYPE_PCL:
        GEN_ASSERT(parent_type == DML_ENT_TYPE_JOB, DML_DATA_STATUS_ARG);
        GEN_RAISE(dml__stp_pcl_val(id));
        break;
    case DML_ENT_TYPE_WTP:
        GEN_ASSERT(parent_type == DML_ENT_TYPE_JOB, DML_DATA_STATUS_ARG);
        GEN_RAISE(dml__wtp_validate(id, &problem));
        if (problem) {
            GEN_TRACE();
            return DML_DATA_STATUS_WTP_BAD;
        }
        break;
    case DML_ENT_TYPE_NET:
        GEN_ASSERT(parent_type == DML_ENT_TYPE_STP || parent_type == DML_ENT_TYPE_LYR, DML_DATA_STATUS_ARG);
        GEN_RAISE(dml__net_val(id));
        break;
    case DML_ENT_TYPE_FCL:
        GEN_ASSERT(parent_type == DML_ENT_TYPE_LYR, DML_DATA_STATUS_ARG);
        GEN_RAISE(dml__fcb_val(id));
        break;
    case DML_ENT_TYPE_ETR: GEN_RAISE(dml__etr_val(id)); break;
    case DML_ENT_TYPE_REL: GEN_RAISE(dml__rel_val(id)); break;
    case DML_ENT_TYPE_NCR: GEN_RAISE(dml__ncr_val(id)); break;
    case DML_ENT_TYPE_EDA: GEN_RAISE(dml__eda_check(id)); break;
    case DML_ENT_TYPE_NOT: GEN_RAISE(dml__notes_val(id)); break;
    case DML_ENT_TYPE_ETS: GEN_TRACE(); return DML_DATA_STATUS_ARG;
    case DML_ENT_TYPE_BOM: GEN_RAISE(dml__bom_val(id)); break;
    case DML_ENT_TYPE_BTP:
        GEN_RAISE(dml__btp_validate(id, &problem));
        if (problem) {
            GEN_TRACE();
            return DML_DATA_STATUS_BTP_BAD;
        }
        break;
    default: break;
    }
    return E_OK;
}

/* dml__data_val_ent
 *     The checks of one entity: id, parent, type record, names, children,
 *     user data, change record, then the type's own checks. */
int dml__data_val_ent(int id, bool changed_only)
{
    GEN_ASSERT(VALID_ID (id), DML_DATA_STATUS_ARG);
    int type = ENT_TYPE(id);
    if (type != DML_ENT_TYPE_JOB)
        GEN_ASSERT(VALID_ID (ENT_PARENT (id)), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR (ENT_PTR (id).any), DML_DATA_STATUS_ARG);
    GEN_RAISE(dml__data_check_name(dml_table[id].name));
    if (!changed_only)
        GEN_RAISE(dml__data_check_name(dml_table[id].db_name));
    const dml_children_struc *children = dml_table[id].children;
    GEN_ASSERT(L_PTR (children), DML_DATA_STATUS_ARG);
    GEN_ASSERT(children->num_ids >= 0, DML_DATA_STATUS_ARG);
    if (children->num_ids > 0)
        GEN_ASSERT(L_PTR (children->ids), DML_DATA_STATUS_ARG);
    for (int i = 0; i < children->num_ids; i++)
        if (children->ids[i] != -1)
            GEN_ASSERT(VALID_ID (children->ids[i]), DML_DATA_STATUS_ARG);
    GEN_ASSERT(ENT_NUM_USER_DATA (id) >= 0, DML_DATA_STATUS_ARG);
    if (ENT_NUM_USER_DATA(id) > 0)
        GEN_ASSERT(L_PTR (ENT_USER_DATA (id)), DML_DATA_STATUS_ARG);
    const dml_change_struc *change = dml_table[id].change;
    GEN_ASSERT(L_PTR (change), DML_DATA_STATUS_ARG);
    GEN_ASSERT(change->num_del >= 0, DML_DATA_STATUS_ARG);
    if (change->num_del > 0)
        GEN_ASSERT(L_PTR (change->del), DML_DATA_STATUS_ARG);
    for (int i = 0; i < change->num_del; i++)
        GEN_RAISE(dml__data_check_name(change->del[i].db_name));
    int parent_type = type == DML_ENT_TYPE_JOB || !VALID_ID(ENT_PARENT(id)) ? DML_ENT_TYPE_NONE
                                                                             : ENT_TYPE(ENT_PARENT(id));
    if (type < 0 || type >= DML_ENT_TYPE_NUM)
        GEN_ASSERT(0, DML_DATA_STATUS_ARG);
    GEN_RAISE(dml_data_val_type(id, type, parent_type));
    return E_OK;
}

/* dml__data_val_job
 *     The directory path ends within its buffer; a job other than the
 *     library has a matrix, every job an attribute table and the library
 *     its panel classes; the matrix agrees with the steps and layers. */
int dml__data_val_job(int jobid)
{
    GEN_ASSERT(IS_JOB (jobid), DML_DATA_STATUS_ARG);
    const dml_job_struc *job = dml_table[jobid].ptr.job;
    size_t i = 0;
    while (i < LENGTH(job->dir_path) && job->dir_path[i] != '\0')
        i++;
    GEN_ASSERT(i < LENGTH (job->dir_path), DML_DATA_STATUS_ARG);
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    if (jobid != libid)
        GEN_ASSERT(IS_LST (job->lstid), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_ATR (job->atrid), DML_DATA_STATUS_ARG);
    if (jobid == libid)
        GEN_ASSERT(IS_PCL (job->pclid), DML_DATA_STATUS_ARG);
    GEN_RAISE(dml__lst_build(jobid));
    return E_OK;
}
