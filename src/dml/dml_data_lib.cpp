/* dml_data_lib.cpp
 *     The library job: steps, symbols, wheels and footprints that a job
 *     lacks are copied in from it by find; its listing merges the names on
 *     disk (the application's "lib_list") with what it holds in memory; the
 *     on-disk test with its list mode; and the small job-level operations of
 *     the store (an empty job, a step's layer by name, an empty layer for
 *     the full range, the library's panel classes). */
#include "dml.h"

#include "csn.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

/* The types taken from the library. */
static const int dml_data_lib_copy_types[] = {DML_ENT_TYPE_STP, DML_ENT_TYPE_SYM, DML_ENT_TYPE_WHL,
                                              DML_ENT_TYPE_FTP};

/* The list mode of the on-disk test. */
static bool dml_data_lib_list_on = false;
static int dml_data_lib_list_type = DML_ENT_TYPE_NONE;
static char **dml_data_lib_list_names = nullptr;
static int dml_data_lib_list_num = 0;
static bool dml_data_lib_list_fill = false;
static int dml_data_lib_list_pos = -1;

static bool dml_data_lib_copy_type(int type)
{
    return std::find(std::begin(dml_data_lib_copy_types), std::end(dml_data_lib_copy_types), type) !=
           std::end(dml_data_lib_copy_types);
}

int dml__data_lib_is_copy_type(int type, uint8_t *is_copy_p)
{
    GEN_ASSERT(L_PTR (is_copy_p), DML_DATA_STATUS_ARG);
    *is_copy_p = dml_data_lib_copy_type(type) ? 1 : 0;
    return E_OK;
}

/* The library job, reported as missing when there is none. */
static int dml_data_lib_need(int *libid_p)
{
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    if (!GEN_CHECK(IS_JOB (libid))) {
        gen__log_report("ERROR", "the library id was not set");
        return DML_DATA_STATUS_ARG;
    }
    *libid_p = libid;
    return E_OK;
}

static bool dml_data_lib_in(const std::vector<std::string> &names, const char *name)
{
    for (const std::string &n : names)
        if (strcasecmp(n.c_str(), name) == 0)
            return true;
    return false;
}

/* The disk names with what the library job holds in memory: renamed
 * entities under their new names, deleted ones gone, new ones added. */
static void dml_data_lib_merge(int libid, int type, char **disk, int num_disk, std::vector<std::string> *out)
{
    auto blank = [&](const char *db_name) {
        for (int i = 0; i < num_disk; i++)
            if (disk[i] && strcasecmp(disk[i], db_name) == 0)
                disk[i][0] = '\0';
    };
    const dml_change_struc *change = dml_table[libid].change;
    for (int i = 0; L_PTR(change) && i < change->num_del; i++)
        if (change->del[i].type == type)
            blank(change->del[i].db_name);
    const dml_children_struc *kids = dml_table[libid].children;
    for (int i = 0; i < kids->num_ids; i++) {
        int k = kids->ids[i];
        if (!VALID_ID(k) || ENT_TYPE(k) != type || dml_table[k].temporary)
            continue;
        if (type == DML_ENT_TYPE_SYM && dml_table[k].ptr.stp->standard_fsym)
            continue;
        const char *name = dml_table[k].name, *db_name = dml_table[k].db_name;
        if (L_PTR(db_name) && strcasecmp(name, db_name) != 0)
            blank(db_name);
        bool on_disk = false;
        for (int d = 0; d < num_disk && !on_disk; d++)
            on_disk = disk[d] && strcasecmp(disk[d], name) == 0;
        if (!on_disk)
            out->push_back(name);
    }
    for (int d = 0; d < num_disk; d++)
        if (disk[d] && disk[d][0] && !dml_data_lib_in(*out, disk[d]))
            out->push_back(disk[d]);
}

/* dml__data_lib_list
 *     The names of the library's entities of a type, as the library would
 *     be after a save, sorted; empty in view-only mode. The caller frees
 *     the list (gen__str_list_free). */
int dml__data_lib_list(int type, char ***list_p, int *num_list_p)
{
    GEN_ASSERT(L_PTR (list_p) && L_PTR (num_list_p), DML_DATA_STATUS_ARG);
    *list_p = nullptr;
    *num_list_p = 0;
    if (csn__ver_is_view_only(0))
        return E_OK;
    int libid = NULL_DID;
    if (type != DML_ENT_TYPE_JOB)
        GEN_RAISE(dml_data_lib_need(&libid));
    char **disk = nullptr;
    int num_disk = 0;
    bool hooked = false;
    GEN_RAISE(dml__data_lib_list_disk(libid, type, &disk, &num_disk, &hooked));
    if (type == DML_ENT_TYPE_JOB) {
        *list_p = disk;
        *num_list_p = num_disk;
        return E_OK;
    }
    std::vector<std::string> names;
    dml_data_lib_merge(libid, type, disk, num_disk, &names);
    gen__str_list_free(disk, num_disk);
    if (names.empty())
        return E_OK;
    char **list = (char **)GEN_MALLOC(names.size() * sizeof(char *));
    GEN_ASSERT(L_PTR (list), DML_DATA_STATUS_ARG);
    int n = 0;
    for (const std::string &s : names) {
        list[n] = gen__str_dup(s.c_str(), __FILE__, __LINE__);
        if (list[n] == nullptr) {
            gen__str_list_free(list, n);
            GEN_ASSERT(0, 2);
        }
        n++;
    }
    GEN_RAISE(dml__data_sort_names(list, n));
    *list_p = list;
    *num_list_p = n;
    return E_OK;
}

/* dml__data_lib_find
 *     Find's library lookup: a step, symbol, wheel or footprint that the job
 *     lacks is copied in from the library job (read from disk when it is
 *     only listed there). The outermost find keeps the library's children
 *     in lib_ids so that it can delete what this lookup read. */
int dml__data_lib_find(int type, const char *name, int parent, int outermost, dml_id_list_struc *lib_ids_p,
                       bool *lib_del_p, int32_t *exists_p, int *id_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (exists_p) && L_PTR (lib_ids_p) && L_PTR (lib_del_p), DML_DATA_STATUS_ARG);
    *exists_p = 0;
    *lib_del_p = false;
    lib_ids_p->ids = nullptr;
    lib_ids_p->num_ids = 0;
    if (L_PTR(id_p))
        *id_p = NULL_DID;
    if (!dml_data_lib_copy_type(type))
        return E_OK;
    GEN_ASSERT(VALID_ID (parent) && ENT_TYPE (parent) == DML_ENT_TYPE_JOB, DML_DATA_STATUS_ARG);
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    if (parent == libid || !IS_JOB(libid))
        return E_OK;
    if (outermost) {
        GEN_RAISE(dml__data_children_get(libid, lib_ids_p));
        *lib_del_p = true;
    }
    int32_t found = 0;
    int lib_ent = NULL_DID;
    GEN_RAISE(dml__data_find(type, name, libid, 0, &found, &lib_ent));
    if (!found)
        GEN_RAISE(dml__data_find(type, name, libid, 2, &found, &lib_ent));
    if (!found)
        return E_OK;
    int copy = NULL_DID;
    GEN_RAISE(dml__data_copy(lib_ent, parent, name, &copy));
    *exists_p = 1;
    if (L_PTR(id_p))
        *id_p = copy;
    return E_OK;
}

/* dml__data_lib_exists
 *     Whether the library lists an entity of that name on disk (flags 2:
 *     read it; 4: only test; 8: test the library for another job's find). */
int dml__data_lib_exists(int type, const char *name, int parent, int flags, int32_t *exists_p, int *id_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (exists_p), DML_DATA_STATUS_ARG);
    *exists_p = 0;
    if (L_PTR(id_p))
        *id_p = NULL_DID;
    if (!(flags & (2 | 4 | 8)))
        return E_OK;
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    if (type != DML_ENT_TYPE_JOB) {
        GEN_ASSERT(VALID_ID (parent), DML_DATA_STATUS_ARG);
        if (!IS_JOB(parent))
            return E_OK;
        if (parent != libid) {
            if (!(flags & 8) || !IS_JOB(libid))
                return E_OK;
            parent = libid;
        }
    }
    bool found = false;
    if (dml_data_lib_list_on && type == dml_data_lib_list_type) {
        if (dml_data_lib_list_fill) {
            GEN_RAISE(dml__data_list_names(parent, type, nullptr, true, false, &dml_data_lib_list_names,
                                           &dml_data_lib_list_num));
            dml_data_lib_list_fill = false;
        }
        int n = dml_data_lib_list_num;
        for (int step = 1; step <= n && !found; step++) {
            int i = (dml_data_lib_list_pos + step) % n;
            if (std::strcmp(dml_data_lib_list_names[i], name) == 0) {
                found = true;
                dml_data_lib_list_pos = i;
            }
        }
    } else {
        char **names = nullptr;
        int num = 0;
        GEN_RAISE(dml__data_list_names(parent, type, nullptr, true, false, &names, &num));
        for (int i = 0; i < num && !found; i++)
            found = std::strcmp(names[i], name) == 0;
        gen__str_list_free(names, num);
    }
    *exists_p = found ? 1 : 0;
    if (found && (flags & (2 | 8))) {
        int id = NULL_DID;
        GEN_RAISE(dml__data_lib_read(type, name, &id));
        if (L_PTR(id_p))
            *id_p = id;
    }
    return E_OK;
}

/* dml__data_lib_list_mode
 *     Brackets a run of on-disk tests of one type with one cached list. */
int dml__data_lib_list_mode(int on, int type)
{
    if (on) {
        GEN_ASSERT(dml_data_lib_list_type == DML_ENT_TYPE_NONE, DML_DATA_STATUS_ARG);
        dml_data_lib_list_on = true;
        dml_data_lib_list_type = type;
        dml_data_lib_list_fill = true;
        dml_data_lib_list_pos = -1;
        return E_OK;
    }
    GEN_ASSERT(type == dml_data_lib_list_type, DML_DATA_STATUS_ARG);
    gen__str_list_free(dml_data_lib_list_names, dml_data_lib_list_num);
    dml_data_lib_list_names = nullptr;
    dml_data_lib_list_num = 0;
    dml_data_lib_list_on = false;
    dml_data_lib_list_type = DML_ENT_TYPE_NONE;
    return E_OK;
}

/* dml__data_job_create
 *     An empty job marked read, with its matrix "matrix", its attribute
 *     table "attr" and its entity attributes, all marked for saving. */
int dml__data_job_create(const char *name, int *jobid_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (jobid_p), DML_DATA_STATUS_ARG);
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_JOB, name, ROOT_ID, 0, &jobid));
    dml_table[jobid].is_read = 1;
    int lstid = NULL_DID, atrid = NULL_DID;
    int status = dml__data_create(DML_ENT_TYPE_LST, "matrix", jobid, 0, &lstid);
    if (status == E_OK)
        status = dml__data_mark_changed_tree(lstid);
    if (status == E_OK) {
        dml_data_arg a = DML_ARG("job_lstid", lstid);
        status = dml__data_set(jobid, &a, 1);
    }
    if (status == E_OK)
        status = dml__data_create(DML_ENT_TYPE_ATR, "attr", jobid, 0, &atrid);
    if (status == E_OK) {
        dml_data_arg a = DML_ARG("job_atrid", atrid);
        status = dml__data_set(jobid, &a, 1);
    }
    if (status == E_OK && VALID_ID(dml_table[jobid].etrid))
        status = dml__data_mark_changed_tree(dml_table[jobid].etrid);
    if (status != E_OK) {
        dml__data_delete_no_record(jobid);
        GEN_TRACE();
        return status;
    }
    *jobid_p = jobid;
    return E_OK;
}

/* dml__data_close_lib_children
 *     Deletes without record the steps, symbols, wheels, matrices and
 *     footprints read into the library job; the library job stays. */
int dml__data_close_lib_children(void)
{
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    if (!IS_JOB(libid))
        return E_OK;
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(libid, &kids));
    int status = E_OK;
    for (int i = 0; i < kids.num_ids && status == E_OK; i++) {
        int k = kids.ids[i];
        if (!VALID_ID(k) || ENT_PARENT(k) != libid)
            continue;
        int t = ENT_TYPE(k);
        if (t == DML_ENT_TYPE_STP || t == DML_ENT_TYPE_SYM || t == DML_ENT_TYPE_WHL || t == DML_ENT_TYPE_LST ||
            t == DML_ENT_TYPE_FTP)
            status = dml__data_delete_no_record(k);
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__data_get_pclid
 *     The panel-classes entity of the library job; NULL_DID without one. */
int dml__data_get_pclid(int *pclid_p)
{
    GEN_ASSERT(L_PTR (pclid_p), DML_DATA_STATUS_ARG);
    *pclid_p = NULL_DID;
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    if (IS_JOB(libid))
        *pclid_p = dml_table[libid].ptr.job->pclid;
    return E_OK;
}

/* dml__data_lib_create_temp
 *     A temporary library job when there is none, with its matrix, standard
 *     font and attribute table; 40004 when a library job is set. */
int dml__data_lib_create_temp(int *libid_p)
{
    if (libid_p)
        *libid_p = NULL_DID;
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    GEN_ASSERT(libid == NULL_DID, DML_DATA_STATUS_EXISTS);
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_JOB, nullptr, ROOT_ID, 1, &libid));
    dml_data_arg l = DML_ARG("is_lib", 1);
    GEN_RAISE(dml__data_set(libid, &l, 1));
    if (libid_p)
        *libid_p = libid;
    int lstid = NULL_DID, fntid = NULL_DID, atrid = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_LST, "matrix", libid, 0, &lstid));
    dml_data_arg m = DML_ARG("job_lstid", lstid);
    GEN_RAISE(dml__data_set(libid, &m, 1));
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_FNT, "standard", libid, 0, &fntid));
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_ATR, "attr", libid, 0, &atrid));
    dml_data_arg a = DML_ARG("job_atrid", atrid);
    GEN_RAISE(dml__data_set(libid, &a, 1));
    return E_OK;
}

/* dml__data_lyr_add
 *     The layer of a step by name; a missing one is created and, unless the
 *     step or the layer is temporary, given a matrix row: the template's
 *     (at its row, or the first spare row for -1) or a default one. */
int dml__data_lyr_add(int stpid, const char *name, const dml_lst_elem *lst_elem, int temporary, int *exists_p,
                      int *lyrid_p)
{
    GEN_ASSERT(IS_STP (stpid) && L_PTR (name) && L_PTR (exists_p) && L_PTR (lyrid_p), DML_DATA_STATUS_ARG);
    *exists_p = 0;
    *lyrid_p = NULL_DID;
    int32_t found = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &found, &lyrid));
    if (found) {
        *exists_p = 1;
        *lyrid_p = lyrid;
        return E_OK;
    }
    int lstid = NULL_DID;
    dml_data_arg a = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(stpid, &a, 1));
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_LYR, name, stpid, temporary, &lyrid));
    GEN_RAISE(dml__data_mark_changed_tree(lyrid));
    *lyrid_p = lyrid;
    if (!dml_table[stpid].temporary && !temporary && IS_LST(lstid)) {
        dml_lst_elem row;
        bool in_matrix = false;
        GEN_RAISE(dml__lst_find_lyr(lstid, name, &row, &in_matrix));
        if (!in_matrix && lst_elem) {
            dml_lst_elem copy = *lst_elem;
            std::snprintf(copy.u.lyr.name, sizeof copy.u.lyr.name, "%s", name);
            if (copy.row == -1) {
                GEN_RAISE(dml__lst_spare_row(lstid, &copy.row));
            } else {
                GEN_RAISE(dml__lst_insert_row(lstid, copy.row));
            }
            GEN_RAISE(dml__lst_insert(lstid, &copy));
        } else if (!in_matrix) {
            GEN_RAISE(dml__lst_add_lyr(lstid, name));
        }
    }
    return E_OK;
}

/* dml__data_lyr_full_limits
 *     An empty layer takes the whole coordinate range as its limits, and
 *     its fast-find grid is made for them. */
int dml__data_lyr_full_limits(int lyrid)
{
    int id = lyrid;
    GEN_ASSERT(IS_LYR (id), DML_DATA_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(lyr->num_f == 0, DML_DATA_STATUS_ARG);
    lyr->limits = {-DML_MAX_COORD, -DML_MAX_COORD, DML_MAX_COORD, DML_MAX_COORD};
    GEN_RAISE(dml__ff_calc_limits(ENT_PARENT(lyrid), &lyr->limits, &lyr->ff_limits, &lyr->x_ffb, &lyr->y_ffb));
    return E_OK;
}

/* ---- Size predicates of a job ---- */

/* The steps of a job that are not temporary. */
static int dml_data_job_steps(int jobid, std::vector<int> *stps)
{
    GEN_ASSERT(IS_JOB (jobid), DML_DATA_STATUS_ARG);
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(jobid, &kids));
    for (int i = 0; i < kids.num_ids; i++)
        if (IS_STP(kids.ids[i]) && !dml_table[kids.ids[i]].temporary)
            stps->push_back(kids.ids[i]);
    if (kids.ids)
        GEN_FREE(kids.ids);
    return E_OK;
}

/* dml__data_job_one_step
 *     1 when the job has at most one step that is not temporary. */
int dml__data_job_one_step(int jobid, uint8_t *yes_p)
{
    GEN_ASSERT(L_PTR (yes_p), DML_DATA_STATUS_ARG);
    std::vector<int> stps;
    GEN_RAISE(dml_data_job_steps(jobid, &stps));
    *yes_p = stps.size() <= 1;
    return E_OK;
}

/* dml__data_job_few_signal_lyrs
 *     1 when the job's matrix has fewer than 3 signal layers. */
int dml__data_job_few_signal_lyrs(int jobid, uint8_t *yes_p)
{
    GEN_ASSERT(L_PTR (yes_p), DML_DATA_STATUS_ARG);
    int lstid = NULL_DID;
    dml_data_arg a = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    int num = 0;
    GEN_RAISE(dml__lst_count_lyrs(lstid, nullptr, 1, -1, -1, &num));
    *yes_p = num < 3;
    return E_OK;
}

/* dml__data_job_small
 *     1 when the job has no step, or when each layer in memory of its first
 *     step holds at most 300 features and all of them at most 1,000. */
int dml__data_job_small(int jobid, uint8_t *yes_p)
{
    GEN_ASSERT(L_PTR (yes_p), DML_DATA_STATUS_ARG);
    *yes_p = 1;
    std::vector<int> stps;
    GEN_RAISE(dml_data_job_steps(jobid, &stps));
    if (stps.empty())
        return E_OK;
    dml_id_list_struc lyrs = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(stps[0], &lyrs));
    int total = 0, status = E_OK;
    for (int i = 0; i < lyrs.num_ids && status == E_OK; i++) {
        int lyrid = lyrs.ids[i];
        if (!IS_LYR(lyrid) || dml_table[lyrid].temporary || !dml_table[lyrid].is_read)
            continue;
        int count = 0;
        status = dml__f_count(lyrid, &count);
        total += count;
        if (count > 300)
            *yes_p = 0;
    }
    if (lyrs.ids)
        GEN_FREE(lyrs.ids);
    GEN_RAISE(status);
    if (total > 1000)
        *yes_p = 0;
    return E_OK;
}
