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

/* ---- jox_edt: the editor window, not built yet; every call is recorded ---- */

static int edt_note(const char *what, int edt_num)
{
    note(std::string(what) + " " + std::to_string(edt_num));
    return E_OK;
}

int jox__edt_init(void)
{
    note("edt_init");
    return E_OK;
}

int jox__edt_create_window(int edt_num, void *, const char *, const char *, int iconic)
{
    return edt_note(iconic ? "edt_create_window_iconic" : "edt_create_window", edt_num);
}

int jox__edt_show(int edt_num)
{
    return edt_note("edt_show", edt_num);
}

int jox__edt_hide(int edt_num)
{
    return edt_note("edt_hide", edt_num);
}

int jox__edt_close(int edt_num)
{
    return edt_note("edt_close", edt_num);
}

int jox__edt_set_title(int edt_num)
{
    return edt_note("edt_set_title", edt_num);
}

int jox__edt_set_callbacks(void *, void *, void *)
{
    return E_OK;
}

int jox__edt_set_value(int)
{
    return E_OK;
}

int jox__edt_show_display_options(int edt_num)
{
    return edt_note("edt_display_options", edt_num);
}

int jox__edt_show_units_options(int edt_num)
{
    return edt_note("edt_units_options", edt_num);
}

int jox__edt_show_snap_options(int edt_num)
{
    return edt_note("edt_snap_options", edt_num);
}

int jox__edt_origin_push(int edt_num, int x, int y)
{
    note("edt_origin_push " + std::to_string(edt_num) + " " + std::to_string(x) + " " + std::to_string(y));
    return E_OK;
}

/* Pop-views are numbered from 1 in the order they open. */
int jox__edt_popview_open(int edt_num, int x1, int y1, int x2, int y2, int x_win, int y_win, int w_win, int h_win,
                          int *pv_num)
{
    static int next_pv = 1;
    note("edt_popview_open " + std::to_string(edt_num) + " " + std::to_string(x1) + " " + std::to_string(y1) + " " +
         std::to_string(x2) + " " + std::to_string(y2) + " " + std::to_string(x_win) + " " + std::to_string(y_win) +
         " " + std::to_string(w_win) + " " + std::to_string(h_win));
    if (L_PTR(pv_num))
        *pv_num = next_pv++;
    return E_OK;
}

int jox__edt_popview_close(int edt_num, int pv_num)
{
    note("edt_popview_close " + std::to_string(edt_num) + " " + std::to_string(pv_num));
    return E_OK;
}

int jox__edt_popview_close_all(int edt_num)
{
    return edt_note("edt_popview_close_all", edt_num);
}

int jox__edt_popview_set_box(int edt_num, int pv_num, int x_min, int y_min, int x_max, int y_max, int redraw)
{
    note("edt_popview_set_box " + std::to_string(edt_num) + " " + std::to_string(pv_num) + " " +
         std::to_string(x_min) + " " + std::to_string(y_min) + " " + std::to_string(x_max) + " " +
         std::to_string(y_max) + " " + std::to_string(redraw));
    return E_OK;
}

int jox__edt_popview_print(int edt_num, int pv_num, const char *fname)
{
    note("edt_popview_print " + std::to_string(edt_num) + " " + std::to_string(pv_num) + " " + (fname ? fname : ""));
    return E_OK;
}

int jox__edt_set_pre_rlq(int edt_num, int flag)
{
    note("edt_set_pre_rlq " + std::to_string(edt_num) + " " + std::to_string(flag));
    return E_OK;
}

int jox__edt_set_eda_flag(int edt_num, int flag)
{
    note("edt_set_eda_flag " + std::to_string(edt_num) + " " + std::to_string(flag));
    return E_OK;
}

int jox__edt_set_comp_outline(int edt_num, int mode)
{
    note("edt_set_comp_outline " + std::to_string(edt_num) + " " + std::to_string(mode));
    return E_OK;
}

/* The job browser's page: none until the window is built. */
int jox__clipb_main_pd(int *pd_p)
{
    if (!L_PTR(pd_p))
        return JOX_MAIN_STATUS_ARG;
    *pd_p = -1;
    return E_OK;
}

int jox__clipb_show_main(void)
{
    note("show_main");
    return E_OK;
}
