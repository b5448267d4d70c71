/* iol_corsane_open.cpp
 *     Bringing an entity from disk into the store: the opener (lookup, job
 *     lock, change tracking off, the reader of the type, the checks after a
 *     whole job), and the data model's hooks that list and read from disk. */
#include "iol.h"

#include "dml.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace
{

/* Releases the read lock and switches tracking back on whatever way the
 * reading ends. */
struct open_guard {
    bool lock = false;
    bool untracked = false;
    const char *job_name = "";

    ~open_guard()
    {
        if (untracked)
            dml__data_set_track(1);
        if (lock)
            iol__corsane_unlock("r", job_name);
    }
};

bool lock_free_type(int type)
{
    return type == DML_ENT_TYPE_WTP || type == DML_ENT_TYPE_BTP || type == DML_ENT_TYPE_FTP;
}

/* Calls the reader of the type; the types nothing reads give 0. */
int read_by_type(int parent, int type, const char *name, const char *dir_path, int flag, int *id)
{
    switch (type) {
    case DML_ENT_TYPE_JOB: return iol__corsane_job_read(name, dir_path, flag != 0, id);
    case DML_ENT_TYPE_STP: return iol__corsane_stp_read(parent, name, true, false, id);
    case DML_ENT_TYPE_SYM: return iol__corsane_sym_read(parent, name, id);
    case DML_ENT_TYPE_LYR: return iol__corsane_lyr_open(parent, name, true, id, false);
    case DML_ENT_TYPE_FNT: return iol__corsane_open_font(parent, name, id);
    case DML_ENT_TYPE_WHL: return iol__corsane_whl_read(parent, name, id);
    case DML_ENT_TYPE_LST: return iol__corsane_read_matrix(parent, name, id);
    case DML_ENT_TYPE_CHK: return iol__corsane_chk_open(parent, name, IOL_CHK_MODE_DEF, id);
    case DML_ENT_TYPE_ATR: return iol__corsane_read_sysattr(parent, name, id);
    case DML_ENT_TYPE_PCL: return iol__corsane_read_pnlclass(parent, name, id);
    case DML_ENT_TYPE_WTP: return iol__corsane_read_wtp(parent, name, id);
    case DML_ENT_TYPE_NET: return iol__corsane_net_read(parent, name, id);
    case DML_ENT_TYPE_REL: return iol__corsane_read_relation(parent, name, id);
    case DML_ENT_TYPE_NOT: {
        dml__notes_set_reading(true);
        int status = iol__corsane_read_notes(parent, id);
        dml__notes_set_reading(false);
        return status;
    }
    case DML_ENT_TYPE_BOM: return iol__corsane_read_bom(parent, name, id);
    case DML_ENT_TYPE_REP: return iol__corsane_read_report(parent, name, id);
    case DML_ENT_TYPE_BTP: return iol__corsane_read_btp(parent, name, id);
    case DML_ENT_TYPE_FTP: return iol__corsane_ftp_read(parent, name, id);
    case DML_ENT_TYPE_STK:
    case DML_ENT_TYPE_NCD:
    case DML_ENT_TYPE_CAM:
    case DML_ENT_TYPE_NCR:
    case DML_ENT_TYPE_FLMS:
    case DML_ENT_TYPE_1FLM:
    case DML_ENT_TYPE_AOI:
    case DML_ENT_TYPE_RSET:
    case DML_ENT_TYPE_HDINET:
    case DML_ENT_TYPE_UFILTER: return E_OK;
    case DML_ENT_TYPE_ETS: GEN_TRACE(); return IOL_CORSANE_STATUS_ARG;
    default: GEN_ASSERT(type & 0, IOL_CORSANE_STATUS_ARG);
    }
    return E_OK;
}

/* After a whole job was read: the components files of every step with EDA
 * data are checked and the matrix names made legal. */
int job_children_check(int jobid)
{
    dml_id_list_struc children = {};
    dml_data_arg a = DML_ARG("children", &children);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    int status = E_OK;
    for (int i = 0; i < children.num_ids && status == E_OK; i++) {
        int child = children.ids[i];
        if (child == NULL_DID || dml__data_check_id(child) != E_OK)
            continue;
        int type = DML_ENT_TYPE_NONE;
        dml_data_arg t = DML_ARG("type", &type);
        status = dml__data_get(child, &t, 1);
        if (status != E_OK)
            break;
        if (type == DML_ENT_TYPE_STP) {
            int edaid = NULL_DID;
            status = dml__eda_get_edaid(child, &edaid);
            if (status == E_OK && edaid != NULL_DID) {
                char path[LEN_PATH + 1];
                status = iol__corsane_eda_dir(edaid, path);
                if (status == E_OK)
                    status = iol__eda_check_comp_files(child, edaid, path, "layers", "components", true);
            }
        } else if (type == DML_ENT_TYPE_LST) {
            status = dml__lst_fix_names(child);
        }
    }
    if (children.ids)
        GEN_FREE(children.ids);
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* iol__corsane_open
 *     Brings an entity of a type into the store: an entity already in memory
 *     is answered at once; otherwise the job is locked for reading, change
 *     tracking is off while the reader of the type runs, and after a whole
 *     job the EDA components files and matrix names are checked.
 * *id is NULL_DID when nothing was produced. Returns 0, 60001, 12504 for a
 * name that may not name a folder, or the status of the reader or checks. */
int iol__corsane_open(int parent, int type, const char *name, const char *dir_path, int flag, int *id)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (id), IOL_CORSANE_STATUS_ARG);
    *id = NULL_DID;
    if (dml__data_check_name(name) != E_OK) {
        gen__log_report("ERROR", "illegal entity name - %s", name);
        return GEN_KAVRO_STATUS_NAME;
    }
    int32_t exists = 0;
    GEN_RAISE(dml__data_find(type, name, parent, 0, &exists, id));
    if (exists)
        return E_OK;
    *id = NULL_DID;

    bool keep = true;
    if (iol_cfg_value("iol_keep_polygon_direction", &keep, NULL))
        GEN_RAISE(iol__corsane_set_keep_poly_dir(keep));
    GEN_RAISE(dml__atr_init_cfg());

    char job_name[LEN_NAME + 1] = "";
    open_guard guard;
    guard.job_name = job_name;
    int ptype = DML_ENT_TYPE_NONE;
    if (type == DML_ENT_TYPE_JOB) {
        GEN_CHECK(STRLEN(name) <= (sizeof(job_name)-1));
        gen__str_cpy(job_name, name, LEN_NAME);
    } else {
        int jobid = NULL_DID;
        dml_data_arg a[2] = {DML_ARG("jobid", &jobid), DML_ARG("type", &ptype)};
        GEN_RAISE(dml__data_get(parent, a, 2));
        dml_data_arg n = DML_ARG("name", job_name);
        GEN_RAISE(dml__data_get(jobid, &n, 1));
    }
    if (!lock_free_type(type) && ptype != DML_ENT_TYPE_FTP) {
        GEN_RAISE(iol__corsane_lock("r", job_name));
        guard.lock = true;
    }
    GEN_RAISE(dml__data_set_track(0));
    guard.untracked = true;

    GEN_RAISE(read_by_type(parent, type, name, dir_path, flag, id));

    if (type != DML_ENT_TYPE_JOB || *id == NULL_DID)
        return E_OK;
    GEN_RAISE(job_children_check(*id));
    return E_OK;
}

/* iol__corsane_open_lyr_dir
 *     A temporary layer under a step, read at once from the features file of
 *     layers_dir/name. The reading holds and releases the job's read lock
 *     itself, on every way out. */
int iol__corsane_open_lyr_dir(int stpid, const char *layers_dir, const char *name, int *id_p)
{
    GEN_ASSERT(L_PTR (layers_dir) && L_PTR (name) && L_PTR (id_p), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(dir, "%s/%s", layers_dir, name));
    GEN_RAISE(iol__corsane_tmp_lyr_read(stpid, dir, true, id_p));
    return E_OK;
}

/* iol__corsane_lib_list
 *     The "lib_list" hook: the names of a job's entities of a type on disk.
 * The caller frees the list. Returns 0, 60001, or the listing's status. */
int iol__corsane_lib_list(int jobid, int type, char ***list_p, int *num_list_p)
{
    GEN_ASSERT(L_PTR (list_p) && L_PTR (num_list_p), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(type != DML_ENT_TYPE_JOB, IOL_CORSANE_STATUS_ARG);
    *list_p = nullptr;
    *num_list_p = 0;
    GEN_RAISE(iol__corsane_ent_list(jobid, type, list_p, num_list_p));
    return E_OK;
}

/* iol__corsane_lib_read
 *     The "lib_read" hook: the entity of a type and name under parent,
 *     opened from disk when it is not in memory (NULL_DID when nothing was
 *     produced). Layers are refused. Returns 0, 60001, or the opener's status. */
int iol__corsane_lib_read(int parent, int type, const char *name, int *id_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (id_p) && type != DML_ENT_TYPE_LYR, IOL_CORSANE_STATUS_ARG);
    *id_p = NULL_DID;
    if (dml__data_check_name(name) != E_OK) {
        gen__log_report("ERROR", "illegal entity name - %s", name);
        return GEN_KAVRO_STATUS_NAME;
    }
    int32_t exists = 0;
    int id = NULL_DID;
    GEN_RAISE(dml__data_find(type, name, parent, 0, &exists, &id));
    if (exists) {
        *id_p = id;
        return E_OK;
    }
    char dir[LEN_PATH + 1] = "";
    if (type == DML_ENT_TYPE_JOB) {
        GEN_RAISE(dml__data_job_path(name, dir));
    } else {
        int type2 = DML_ENT_TYPE_NONE;
        dml_data_arg a[2] = {DML_ARG("type", &type2), DML_ARG("dir_path", dir)};
        GEN_RAISE(dml__data_get(parent, a, 1));
        GEN_ASSERT(type2 == DML_ENT_TYPE_JOB, IOL_CORSANE_STATUS_ARG);
        GEN_RAISE(dml__data_get(parent, a + 1, 1));
    }
    GEN_RAISE(iol__corsane_open(parent, type, name, dir, type == DML_ENT_TYPE_JOB, &id));
    *id_p = id;
    return E_OK;
}

/* iol__corsane_lyrs_list
 *     The "lyrs_list" hook: the layer folders of a step of the job on disk;
 *     the empty list when the step has no layers folder. */
int iol__corsane_lyrs_list(int jobid, const char *stp, char ***list_p, int *num_list_p)
{
    GEN_ASSERT(!STREMPTY(stp) && L_PTR (list_p) && L_PTR (num_list_p), IOL_CORSANE_STATUS_ARG);
    *list_p = nullptr;
    *num_list_p = 0;
    GEN_RAISE(dml__data_check_name(stp));
    char dir[LEN_PATH + 1], path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(jobid, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s/%s", dir, "steps", stp, "layers"));
    if (gen__fs_path_type(path) != 2)
        return E_OK;
    GEN_RAISE(gen__fs_dir_list(path, "*", list_p, num_list_p, 2));
    return E_OK;
}

/* iol__corsane_stp_stps_list
 *     The "stp_stps_list" hook: the distinct names (first spelling kept,
 *     compared without regard to case) of the steps that a step places, read
 *     from its stephdr file without reading the step; the empty list when
 *     the file does not exist. The caller frees the list. */
int iol__corsane_stp_stps_list(int jobid, const char *stp, char ***list_p, int *num_list_p)
{
    GEN_ASSERT(L_PTR (stp) && L_PTR (list_p) && L_PTR (num_list_p), IOL_CORSANE_STATUS_ARG);
    *list_p = nullptr;
    *num_list_p = 0;
    GEN_RAISE(dml__data_check_name(stp));
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(jobid, dir));
    std::string path = std::string(dir) + "/steps/" + stp + "/stephdr";
    if (gen__fs_path_type(path.c_str()) != 1)
        return E_OK;

    gen_str_list placed;
    int status = iol__corsane_stphdr_sr_names(path.c_str(), &placed.list, &placed.num);
    char **list = nullptr;
    int num_list = 0;
    for (int i = 0; status == E_OK && i < placed.num; i++) {
        bool seen = false;
        for (int k = 0; k < num_list && !seen; k++)
            seen = strcasecmp(list[k], placed.list[i]) == 0;
        if (seen)
            continue;
        void *_new_buf = GEN_REALLOC(list, (size_t)(num_list + 1) * sizeof(char *));
        if (!L_PTR(_new_buf)) {
            GEN_CHECK(L_PTR(_new_buf));
            status = IOL_CORSANE_STATUS_ARG;
            break;
        }
        list = (char **)_new_buf;
        list[num_list] = GEN_STRDUP(placed.list[i]);
        if (!L_PTR (list[num_list])) {
            GEN_CHECK(L_PTR (list[num_list]));
            status = IOL_CORSANE_STATUS_ARG;
            break;
        }
        num_list++;
    }
    if (status != E_OK) {
        if (list)
            gen__str_list_free(list, num_list);
        GEN_RAISE(status);
    }
    *list_p = list;
    *num_list_p = num_list;
    return E_OK;
}
