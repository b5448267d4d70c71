/* iol_corsane_jobname.cpp
 *     The small files a save rewrites: misc/last_save and misc/job_name; the
 *     text-table writer that keeps the case of its texts; a step's eda folder. */
#include "iol.h"
#include "iol_commit.h"

#include "dml.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>
#include <unistd.h>

static int save_file_open_error(const char *path)
{
    GEN_SYS_ERROR("fopen");
    gen__err_ext_set(IOL_CORSANE_STATUS_OPEN, "Path : %s", path);
    return IOL_CORSANE_STATUS_OPEN;
}

/* iol__corsane_txt_write
 *     Writes a text-table file through the checksum-aware routines, texts
 *     kept in their case. */
int iol__corsane_txt_write(const char *path, const gen_txt_field_struc *fields, const void *data)
{
    GEN_RAISE(gen__txt_write_rtn(path, data, fields, iol__corsane_file_open, iol__corsane_file_close,
                                 iol__corsane_file_close_err, 0, 2));
    return E_OK;
}

/* iol__corsane_txt_write_upper
 *     Writes a text-table file through the checksum-aware routines, texts
 *     in capitals. */
int iol__corsane_txt_write_upper(const char *path, const gen_txt_field_struc *fields, const void *data)
{
    GEN_RAISE(gen__txt_write_rtn(path, data, fields, iol__corsane_file_open, iol__corsane_file_close,
                                 iol__corsane_file_close_err, 0, 1));
    return E_OK;
}

/* iol__corsane_write_last_save
 *     Writes the local time of the save into misc/last_save, with a four-digit
 *     year when "y2k_last_saved" is set. Returns 0, 60005, or a read failure of
 *     the parameter. */
int iol__corsane_write_last_save(int jobid)
{
    char dir[LEN_PATH + 1], path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_job_path(jobid, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", dir, "misc", "last_save"));
    FILE *fp = iol__corsane_plain_open(path);
    if (!fp)
        return save_file_open_error(path);
    const char *y2k = NULL;
    bool found = false;
    int status = gen__cfg_get("y2k_last_saved", &y2k, &found);
    if (status != E_OK) {
        gen__fs_fclose(fp, __FILE__, __LINE__);
        if (iol__corsane_commit_active())
            ::unlink((std::string(path) + ".tmp").c_str());
        GEN_RAISE(status);
    }
    bool four = found && !STREMPTY(y2k) && strcasecmp(y2k, "no") != 0;
    time_t now = std::time(NULL);
    struct tm lt;
    localtime_r(&now, &lt);
    char when[32];
    std::strftime(when, sizeof(when), four ? "%Y%m%d.%H%M%S" : "%y%m%d.%H%M%S", &lt);
    std::fprintf(fp, "%s\n", when);
    GEN_RAISE(iol__corsane_plain_close(fp));
    return E_OK;
}

static int write_job_name_in(const char *dir, const char *name)
{
    char path[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", dir, "misc", "job_name"));
    FILE *fp = iol__corsane_plain_open(path);
    if (!fp)
        return save_file_open_error(path);
    std::fprintf(fp, "%s\n", name);
    GEN_RAISE(iol__corsane_plain_close(fp));
    return E_OK;
}

/* iol__corsane_write_job_name
 *     Writes the job's name into its misc/job_name. Returns 0, 60005, or the
 *     job directory's lookup status. */
int iol__corsane_write_job_name(const char *job)
{
    GEN_ASSERT(L_PTR (job), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1];
    GEN_RAISE(dml__data_job_path(job, dir));
    GEN_RAISE(write_job_name_in(dir, job));
    return E_OK;
}

/* iol__corsane_write_new_job_name
 *     Writes a new name into misc/job_name of the folder beside the job's that
 *     bears the new name. */
int iol__corsane_write_new_job_name(const char *job, const char *name)
{
    GEN_ASSERT(L_PTR (job) && L_PTR (name), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1];
    GEN_RAISE(dml__data_job_path(job, dir));
    char *p = std::strrchr(dir, '/');
    GEN_ASSERT(p != NULL, IOL_CORSANE_STATUS_ARG);
    std::snprintf(p + 1, sizeof(dir) - (size_t)(p + 1 - dir), "%s", name);
    GEN_RAISE(write_job_name_in(dir, name));
    return E_OK;
}

/* iol__corsane_rename_job_files
 *     Puts a new name into the job's misc/job_name and misc/info. */
int iol__corsane_rename_job_files(const char *job, const char *name)
{
    GEN_ASSERT(L_PTR (job) && L_PTR (name), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1], path[LEN_PATH + 1];
    GEN_RAISE(dml__data_job_path(job, dir));
    GEN_RAISE(write_job_name_in(dir, name));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", dir, "misc", "info"));
    iol_job_info_struc info;
    std::memset(&info, 0, sizeof(info));
    GEN_RAISE(iol__corsane_txt_read(path, true, iol__corsane_info_fields(), &info));
    gen__str_cpy(info.job, name, (int)sizeof(info.job) - 1);
    GEN_RAISE(iol__corsane_txt_write(path, iol__corsane_info_fields(), &info));
    return E_OK;
}

static int eda_folder(int stpid, char *path)
{
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_stp_path(stpid, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, "eda"));
    return E_OK;
}

/* iol__corsane_eda_dir
 *     The eda folder of the step of an EDA entity. */
int iol__corsane_eda_dir(int edaid, char *path)
{
    int type = DML_ENT_TYPE_NONE, parent = NULL_DID;
    dml_data_arg a[2] = {DML_ARG("type", &type), DML_ARG("parent", &parent)};
    GEN_RAISE(dml__data_get(edaid, a, 2));
    GEN_ASSERT(type == DML_ENT_TYPE_EDA, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(eda_folder(parent, path));
    return E_OK;
}

/* iol__corsane_eda_path
 *     Reads a step's EDA data from its eda folder. */
int iol__corsane_eda_path(int stpid)
{
    char path[LEN_PATH + 1];
    GEN_RAISE(eda_folder(stpid, path));
    GEN_RAISE(dml__atr_init_cfg());
    GEN_RAISE(iol__eda_read(stpid, path, "layers", "components"));
    return E_OK;
}

/* iol__corsane_write_eda
 *     Writes the EDA data of an EDA entity into its step's eda folder. */
int iol__corsane_write_eda(int edaid)
{
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_eda_dir(edaid, path));
    GEN_RAISE(iol__eda_write(edaid, path));
    return E_OK;
}
