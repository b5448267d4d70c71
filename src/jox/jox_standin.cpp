/* jox_standin.cpp
 *     Stand-ins for the job-database windows and the job browser until the
 *     viewer's windows are built: open jobs and their entities are a small
 *     table that tests fill (opening a job by name adds it); every call is
 *     recorded in a trail. */
#include "jox.h"

#include "dml.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

namespace {

struct standin_entity {
    int jobid; /* the job's own row holds its id here */
    int type;
    std::string name;
    int id;
};

std::vector<standin_entity> entities;
std::string trail;

void note(const std::string &s)
{
    trail += s;
    trail += ';';
}

const standin_entity *find(int jobid, int type, const char *name)
{
    for (const standin_entity &e : entities)
        if (e.type == type && (type == DML_ENT_TYPE_JOB || e.jobid == jobid) && name &&
            strcasecmp(e.name.c_str(), name) == 0)
            return &e;
    return nullptr;
}

} // namespace

int jox__standin_entity_add(int jobid, int type, const char *name, int id)
{
    entities.push_back({type == DML_ENT_TYPE_JOB ? id : jobid, type, name ? name : "", id});
    return E_OK;
}

void jox__standin_trail_clear(void)
{
    trail.clear();
}

const char *jox__standin_trail(void)
{
    return trail.c_str();
}

int jox__db_close_job(const char *job)
{
    note(std::string("close_job ") + (job ? job : ""));
    if (!find(NULL_DID, DML_ENT_TYPE_JOB, job))
        gen__log_report("ERROR", "job was not opened - %s", job ? job : "");
    return E_OK;
}

int jox__db_get_job_id(const char *job, int *id_p)
{
    const standin_entity *e = find(NULL_DID, DML_ENT_TYPE_JOB, job);
    if (!e) {
        gen__err_ext_set(JOX_MAIN_STATUS_NOT_OPEN, "Job: %s", job ? job : "");
        return JOX_MAIN_STATUS_NOT_OPEN;
    }
    *id_p = e->id;
    return E_OK;
}

/* A job not open yet is "opened": it enters the table with a new id. */
int jox__db_open_job(const char *job, int *id_p)
{
    static int next_id = 900000;
    note(std::string("open_job ") + (job ? job : ""));
    GEN_ASSERT(L_PTR(job) && L_PTR(id_p), JOX_MAIN_STATUS_ARG);
    const standin_entity *e = find(NULL_DID, DML_ENT_TYPE_JOB, job);
    if (!e) {
        jox__standin_entity_add(NULL_DID, DML_ENT_TYPE_JOB, job, next_id++);
        e = &entities.back();
    }
    *id_p = e->id;
    return E_OK;
}

int jox__db_get_entity_id(int jobid, const char *name, int type, int, int *id_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (id_p) && type != DML_ENT_TYPE_JOB && type != DML_ENT_TYPE_LYR,
               JOX_MAIN_STATUS_ARG);
    const standin_entity *e = find(jobid, type, name);
    if (!e) {
        gen__err_ext_set(JOX_MAIN_STATUS_ENTITY, "Entity name: %s", name);
        return JOX_MAIN_STATUS_ENTITY;
    }
    *id_p = e->id;
    return E_OK;
}

int jox__db_open_path(void *, const char *path, int)
{
    note(std::string("open_path ") + (path ? path : ""));
    return E_OK;
}

int jox__clipb_init(void)
{
    note("clipb_init");
    return E_OK;
}

int jox__clipb_main_create(void)
{
    note("main_create");
    return E_OK;
}

/* The job browser has no window yet: no shell. */
int jox__clipb_main_page(void **shell_p)
{
    if (!L_PTR(shell_p))
        return JOX_MAIN_STATUS_ARG;
    *shell_p = nullptr;
    return E_OK;
}

int jox__clipb_open_matrix(int lstid, int iconic)
{
    note("open_matrix " + std::to_string(lstid) + (iconic ? " iconic" : ""));
    return E_OK;
}

int jox__clipb_refresh_all(void)
{
    note("refresh_all");
    return E_OK;
}

int jox__clipb_refresh_job(int jobid, int type, int raise)
{
    note("refresh_job " + std::to_string(jobid) + " " + std::to_string(type) + " " + std::to_string(raise));
    return E_OK;
}

int jox__clipb_show_list(int type, const char *job)
{
    static const int listed[] = {DML_ENT_TYPE_JOB, DML_ENT_TYPE_STP, DML_ENT_TYPE_SYM, DML_ENT_TYPE_STK,
                                 DML_ENT_TYPE_WHL, DML_ENT_TYPE_LST, DML_ENT_TYPE_WTP, DML_ENT_TYPE_BTP,
                                 DML_ENT_TYPE_FTP};
    bool ok = false;
    for (int t : listed)
        ok = ok || t == type;
    if (!ok)
        GEN_ASSERT(0, JOX_MAIN_STATUS_ARG);
    note("show_list " + std::to_string(type) + " " + (job ? job : ""));
    return E_OK;
}
