/* iol_corsane_job.cpp
 *     Reads a job directory into the entity store (job-wide entities, steps,
 *     symbols, footprints, matrix, reports) and writes a whole job back. */
#include "iol.h"
#include "iol_commit.h"

#include "dml.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#define IOL_LIB_JOB "corsanelib"

namespace
{

const char *const skeleton[12] = {"misc", "stackups", "input", "output", "steps", "symbols",
                                  "fonts", "wheels", "matrix", "whltemps", "user", "ext"};

/* The steps of reading a job that remove the whole job when they fail. */
int read_job_parts(int jobid, const char *name, const char *dir, bool read_all)
{
    if (std::strcmp(name, IOL_LIB_JOB) == 0) {
        GEN_RAISE(iol__corsane_rsets_read(jobid));
        GEN_RAISE(iol__corsane_ufilters_read(jobid));
    } else {
        iol__corsane_append_last_read(jobid, dir);
    }
    GEN_RAISE(iol__corsane_fonts_read(jobid));
    int atrid = NULL_DID;
    GEN_RAISE(iol__corsane_read_sysattr(jobid, "attr", &atrid));
    dml_data_arg a = DML_ARG("job_atrid", atrid);
    GEN_RAISE(dml__data_set(jobid, &a, 1));
    int pclid = NULL_DID;
    GEN_RAISE(iol__corsane_read_pnlclass(jobid, "pnlclass", &pclid));
    if (!read_all)
        return E_OK;

    {
        gen_progress_step step("Reading job to memory ...");
        GEN_RAISE(iol__corsane_stps_read(jobid));
    }
    {
        gen_progress_step step("Reading job to memory ...");
        GEN_RAISE(iol__corsane_syms_read(jobid));
    }
    {
        gen_progress_step step("Reading job to memory ...");
        GEN_RAISE(iol__corsane_ftps_read(jobid));
    }
    GEN_RAISE(iol__corsane_whls_read(jobid));
    int lstid = NULL_DID;
    GEN_RAISE(iol__corsane_read_matrix(jobid, "matrix", &lstid));
    return E_OK;
}

} // namespace

/* iol__corsane_job_read
 *     Reads the job "name" from its directory into a new job entity: format
 *     check, the library's rule sets and user filters (or a last-read line),
 *     fonts, attribute definitions, panel classes and, with read_all, steps,
 *     symbols, footprints, wheels, matrix, entity attributes and reports.
 *     Layers stay unread. Fills *jobid_p; returns 0, 60001, 60018 for a
 *     missing directory, or the failing reader's status; a failing reader
 *     leaves no trace of the job in the store. */
int iol__corsane_job_read(const char *name, const char *dir_path, bool read_all, int *jobid_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (dir_path) && L_PTR (jobid_p), IOL_CORSANE_STATUS_ARG);
    gen_progress_frame frame("Reading job to memory ...", 3);
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_JOB, name, ROOT_ID, FALSE, &jobid));
    auto drop = [jobid](int status) {
        if (VALID_ID(jobid))
            dml__data_delete_no_record(jobid);
        GEN_TRACE();
        return status;
    };
    char dir[LEN_PATH + 1] = "";
    dml_data_arg a = DML_ARG("dir_path", dir_path);
    int status = dml__data_set(jobid, &a, 1);
    if (status == E_OK)
        status = iol__corsane_job_path(jobid, dir);
    if (status != E_OK)
        return drop(status);
    if (access(dir, F_OK) != 0) {
        gen__log_report("ERROR", "job does not exist - %s", dir);
        return drop(IOL_CORSANE_STATUS_NO_JOB);
    }
    /* a save that was stopped is finished or undone before anything is read */
    status = iol__corsane_commit_recover(dir);
    if (status == E_OK)
        status = iol__corsane_read_info(jobid);
    if (status == E_OK)
        status = read_job_parts(jobid, name, dir, read_all);
    if (status != E_OK)
        return drop(status);
    if (read_all) {
        int lstid = NULL_DID;
        dml_data_arg l = DML_ARG("job_lstid", &lstid);
        const char *dbg = std::getenv("NSOMS_IQO_RERS");
        if (dbg && std::strcmp(dbg, "nsoms_iqo_rers") == 0) {
            GEN_RAISE(dml__data_get(jobid, &l, 1));
            GEN_RAISE(dml__lst_add_net_attr_lyrs(jobid, lstid));
            GEN_RAISE(dml__data_change_reset(lstid, FALSE));
        }
        status = iol__corsane_read_attrlist(jobid);
        if (status != E_OK)
            return drop(status);
        status = iol__corsane_reps_read(jobid, 0);
        if (status != E_OK) {
            GEN_TRACE();
            return status;
        }
    }
    status = dml__atr_job_check(jobid);
    if (status != E_OK)
        return drop(status);
    *jobid_p = jobid;
    dml_data_arg r = DML_ARG("is_read", TRUE);
    GEN_RAISE(dml__data_set(jobid, &r, 1));
    GEN_RAISE(dml__data_set_on_disk(jobid, TRUE));
    return E_OK;
}

/* iol__corsane_fonts_read
 *     Reads every font folder of the job. Returns 0 or the first failure. */
int iol__corsane_fonts_read(int jobid)
{
    gen_str_list names;
    GEN_RAISE(iol__corsane_ent_list(jobid, DML_ENT_TYPE_FNT, &names.list, &names.num));
    for (int i = 0; i < names.num; i++) {
        int fntid = NULL_DID;
        GEN_RAISE(iol__corsane_open_font(jobid, names.list[i], &fntid));
    }
    return E_OK;
}

/* iol__corsane_ufilter_read
 *     Reads one user filter of the job into a new entity. Fills *id_p;
 *     returns 0 or the reader's status (the entity removed). */
int iol__corsane_ufilter_read(int jobid, const char *name, int *id_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (id_p), IOL_CORSANE_STATUS_ARG);
    int id = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_UFILTER, name, jobid, FALSE, &id));
    char path[LEN_PATH + 1];
    int status = iol__corsane_ent_path(id, path);
    if (status == E_OK)
        status = iol__serv_read_ufilter(id, path);
    if (status != E_OK) {
        dml__data_delete_no_record(id);
        GEN_RAISE(status);
    }
    *id_p = id;
    return E_OK;
}

/* iol__corsane_ufilters_read
 *     Reads every user filter of the job. Returns 0 or the first failure. */
int iol__corsane_ufilters_read(int jobid)
{
    gen_str_list names;
    GEN_RAISE(iol__corsane_ent_list(jobid, DML_ENT_TYPE_UFILTER, &names.list, &names.num));
    for (int i = 0; i < names.num; i++) {
        int id = NULL_DID;
        GEN_RAISE(iol__corsane_ufilter_read(jobid, names.list[i], &id));
    }
    return E_OK;
}

/* iol__corsane_rset_read
 *     Reads one rule set of the job; one that cannot be read, or whose own
 *     name does not match its folder, is reported and dropped. Returns 0, or
 *     a failure to create or name the entity. */
int iol__corsane_rset_read(int jobid, const char *name)
{
    GEN_ASSERT(L_PTR (name), IOL_CORSANE_STATUS_ARG);
    int id = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_RSET, name, jobid, FALSE, &id));
    char path[LEN_PATH + 1];
    int status = iol__corsane_ent_path(id, path);
    if (status != E_OK) {
        dml__data_delete_no_record(id);
        GEN_RAISE(status);
    }
    if (iol__serv_read_rset(id, path) != E_OK) {
        gen__log_report("ERROR", "Can not read Rule Set - %s", path);
        dml__data_delete_no_record(id);
        return E_OK;
    }
    char rs_name[LEN_NAME + 1] = "";
    status = dml__rset_get_name(id, rs_name);
    if (status == E_OK)
        status = gen__kavro_name_correct(rs_name, '_');
    if (status != E_OK || std::strcmp(rs_name, name) != 0) {
        gen__log_report("ERROR", "Can not read Rule Set - %s, Name does not match file name", path);
        dml__data_delete_no_record(id);
    }
    return E_OK;
}

/* iol__corsane_rsets_read
 *     Reads every rule set of the job; single failures are reported and
 *     skipped. Returns 0, or a failure to list the folder. */
int iol__corsane_rsets_read(int jobid)
{
    gen_str_list names;
    GEN_RAISE(iol__corsane_ent_list(jobid, DML_ENT_TYPE_RSET, &names.list, &names.num));
    for (int i = 0; i < names.num; i++)
        iol__corsane_rset_read(jobid, names.list[i]);
    return E_OK;
}

/* iol__corsane_stps_read
 *     Reads every step folder of the job that is not in memory yet (a step
 *     named by an earlier step's step-and-repeat table is). Returns 0 or the
 *     first failure. */
int iol__corsane_stps_read(int jobid)
{
    gen_str_list names;
    GEN_RAISE(iol__corsane_ent_list(jobid, DML_ENT_TYPE_STP, &names.list, &names.num));
    gen_progress_frame frame("Reading job steps ...", names.num);
    for (int i = 0; i < names.num; i++) {
        gen_progress_step step("Reading job steps ...");
        int32_t exists = 0;
        int stpid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, names.list[i], jobid, 0, &exists, &stpid));
        if (!exists)
            GEN_RAISE(iol__corsane_stp_read(jobid, names.list[i], true, false, &stpid));
    }
    return E_OK;
}

/* iol__corsane_whls_read
 *     Reads every wheel folder of the job. Returns 0 or the first failure. */
int iol__corsane_whls_read(int jobid)
{
    gen_str_list names;
    GEN_RAISE(iol__corsane_ent_list(jobid, DML_ENT_TYPE_WHL, &names.list, &names.num));
    for (int i = 0; i < names.num; i++) {
        int id = NULL_DID;
        GEN_RAISE(iol__corsane_whl_read(jobid, names.list[i], &id));
    }
    return E_OK;
}

/* iol__corsane_job_mkdirs
 *     Creates the job's folder skeleton. Returns 0 or the first failure. */
int iol__corsane_job_mkdirs(int jobid)
{
    char dir[LEN_PATH + 1], path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_job_path(jobid, dir));
    for (const char *folder : skeleton) {
        GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, folder));
        GEN_RAISE(iol__corsane_mkdir(path));
    }
    return E_OK;
}

/* iol__corsane_job_write
 *     Writes the whole job: its folder skeleton and every child entity, then
 *     marks the job on disk. Returns 0 or the first failure. */
int iol__corsane_job_write(int jobid)
{
    GEN_RAISE(iol__corsane_job_mkdirs(jobid));
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(jobid, &kids));
    std::vector<int> ids(kids.ids, kids.ids + kids.num_ids);
    if (kids.ids)
        GEN_FREE(kids.ids);
    for (int id : ids)
        if (VALID_ID(id))
            GEN_RAISE(iol__corsane_save_ent(id));
    GEN_RAISE(dml__data_set_on_disk(jobid, TRUE));
    return E_OK;
}
