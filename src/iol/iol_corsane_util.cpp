/* iol_corsane_util.cpp
 *     Job utilities that no viewer path calls: the thermal report's path, a
 *     save of a job into another folder (current format or 6.3), writing all
 *     symbols of a job, and the simplification pass over a job. */
#include "iol.h"

#include "dml.h"

#include <cstring>

/* iol__corsane_thermal_report_path
 *     The job's misc/thermal_report, cut to LEN_PATH characters.
 * Returns 0, 60001, or the data model's status. */
int iol__corsane_thermal_report_path(int jobid, char *path)
{
    GEN_ASSERT(L_PTR(path), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1] = "";
    dml_data_arg a = DML_ARG("dir_path", dir);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    gen__str_cpy(path, dir, LEN_PATH);
    gen__str_cat(path, "/misc/thermal_report", LEN_PATH);
    return E_OK;
}

/* Points the job at another folder; when that fails the old folder is put
 * back and the job stays as it was. */
static int set_dir(int jobid, const char *dir)
{
    GEN_ASSERT(L_PTR(dir), IOL_CORSANE_STATUS_ARG);
    char old[LEN_PATH + 1] = "";
    dml_data_arg g = DML_ARG("dir_path", old);
    GEN_RAISE(dml__data_get(jobid, &g, 1));
    dml_data_arg s = DML_ARG("dir_path", dir);
    int status = dml__data_set(jobid, &s, 1);
    if (status != E_OK) {
        dml_data_arg r = DML_ARG("dir_path", old);
        dml__data_set(jobid, &r, 1);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* iol__corsane_save_to_dir
 *     Saves the job into another folder without messages.
 * Returns 0, or the status of setting the folder or of the save. */
int iol__corsane_save_to_dir(int jobid, const char *dir)
{
    GEN_RAISE(set_dir(jobid, dir));
    GEN_RAISE(iol__corsane_save_quiet(jobid, iol__corsane_quiet_message, 0));
    return E_OK;
}

/* iol__corsane_save_as_version_6_3
 *     Saves the job into another folder in format version 6.3, messages on the
 *     console. Returns 0, or the status of setting the folder or of the save. */
int iol__corsane_save_as_version_6_3(int jobid, const char *dir)
{
    GEN_RAISE(set_dir(jobid, dir));
    iol__corsane_set_msg_rtn(NULL, 0);
    iol__corsane_set_old_version_save(true);
    int status = iol__corsane_save_job(jobid);
    iol__corsane_set_old_version_save(false);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_write_job_symbols
 *     Writes every symbol of the job that is in memory; the first failure ends
 *     the pass. Returns 0, or the failing status. */
int iol__corsane_write_job_symbols(int jobid)
{
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_list_names(jobid, DML_ENT_TYPE_SYM, NULL, false, false, &names, &num));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++) {
        int32_t exists = 0;
        int symid = NULL_DID;
        status = dml__data_find(DML_ENT_TYPE_SYM, names[i], jobid, 0, &exists, &symid);
        if (status == E_OK && exists && symid != NULL_DID)
            status = iol__corsane_write_symbol(symid);
    }
    if (names)
        gen__str_list_free(names, num);
    GEN_RAISE(status);
    return E_OK;
}
