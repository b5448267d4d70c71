/* iol_corsane_info.cpp
 *     The job information file misc/info (job name, format version, source,
 *     creation and save times, application and user) with the check that
 *     refuses a job of a newer format, and the misc/last_read log. */
#include "iol.h"

#include "csn.h"
#include "dml.h"

#include <cstring>
#include <ctime>

#define INFO_VERSION_MAJOR 7
#define INFO_VERSION_MINOR 0
#define INFO_OLD_VERSION_MAJOR 6
#define INFO_OLD_VERSION_MINOR 3

static bool old_version_save = false;

static iol_job_info_struc info_tmpl;

static const gen_txt_field_struc info_fields[] = {
    {"JOB_NAME", GEN_TXT_STRING, "", &info_tmpl.job, &info_tmpl, sizeof(info_tmpl.job), 0, NULL, NULL, NULL, NULL},
    {"HXT_VERSION_MAJOR", GEN_TXT_INT, "0", &info_tmpl.ver_major, &info_tmpl, 0, 0, NULL, NULL, NULL, NULL},
    {"HXT_VERSION_MINOR", GEN_TXT_INT, "0", &info_tmpl.ver_minor, &info_tmpl, 0, 0, NULL, NULL, NULL, NULL},
    {"HXT_SOURCE", GEN_TXT_STRING, "", &info_tmpl.source, &info_tmpl, sizeof(info_tmpl.source), 0, NULL, NULL,
     NULL, NULL},
    {"CREATION_DATE", GEN_TXT_STRING, "", &info_tmpl.create_date, &info_tmpl, sizeof(info_tmpl.create_date), 0,
     NULL, NULL, NULL, NULL},
    {"SAVE_DATE", GEN_TXT_STRING, "", &info_tmpl.save_date, &info_tmpl, sizeof(info_tmpl.save_date), 0, NULL, NULL,
     NULL, NULL},
    {"SAVE_APP", GEN_TXT_STRING, "", &info_tmpl.save_app, &info_tmpl, sizeof(info_tmpl.save_app), 0, NULL, NULL,
     NULL, NULL},
    {"SAVE_USER", GEN_TXT_STRING, "", &info_tmpl.save_user, &info_tmpl, sizeof(info_tmpl.save_user), 0, NULL, NULL,
     NULL, NULL},
    {}};

/* iol__corsane_info_fields
 *     The key table of misc/info, in the order the keys are written. */
const gen_txt_field_struc *iol__corsane_info_fields(void)
{
    return info_fields;
}

/* iol__corsane_set_old_version_save
 *     Sets the switch under which records are written in format 6.3; returns 0. */
int iol__corsane_set_old_version_save(bool flag)
{
    old_version_save = flag;
    return E_OK;
}

bool iol__corsane_get_old_version_save(void)
{
    return old_version_save;
}

static int info_path(int jobid, char *path)
{
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_job_path(jobid, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", dir, "misc", "info"));
    return E_OK;
}

/* The application text: edition, program version and patch id. */
static void info_app_text(char *app, size_t size)
{
    int major = 0, minor = 0;
    const char *patch = "";
    csn__ver_get_version(NULL, NULL, NULL, NULL, NULL, &major, &minor, NULL);
    csn__ver_get_patch_id(&patch);
    std::snprintf(app, size, "%s %d.%d%s", csn__ver_get_edition(1), major, minor, L_PTR(patch) ? patch : "");
}

static void info_time(time_t t, char *buf, size_t size)
{
    struct tm lt;
    localtime_r(&t, &lt);
    std::strftime(buf, size, "%Y%m%d.%H%M%S", &lt);
}

/* Plain tracked opens for the files read outside a save. */
static FILE *info_fopen(const char *path, const char *mode)
{
    return gen__fs_fopen(path, mode, __FILE__, __LINE__);
}
static int info_fclose(FILE *fp)
{
    return gen__fs_fclose(fp, __FILE__, __LINE__);
}

/* iol__corsane_read_info_file
 *     Reads a text-table file keeping the case of its texts, through the
 *     checksum-aware routines when data_file is set. */
int iol__corsane_read_info_file(const char *path, bool data_file, const gen_txt_field_struc *fields, void *data)
{
    if (data_file)
        GEN_RAISE(gen__txt_read_rtn(path, data, fields, iol__corsane_file_open, iol__corsane_file_close,
                                    iol__corsane_file_close_err, NULL, 2));
    else
        GEN_RAISE(gen__txt_read_rtn(path, data, fields, info_fopen, info_fclose, info_fclose, NULL, 2));
    return E_OK;
}

/* iol__corsane_read_info
 *     Reads the job's misc/info when it exists and refuses a job written in a
 *     newer major format version. Sets "job_source" and "job_create".
 * Returns 0, 60040 (extended error text set), or the reader's status. */
int iol__corsane_read_info(int jobid)
{
    char path[LEN_PATH + 1];
    GEN_RAISE(info_path(jobid, path));
    if (gen__fs_path_type(path) == 0)
        return E_OK;
    iol_job_info_struc info;
    std::memset(&info, 0, sizeof(info));
    GEN_RAISE(iol__corsane_txt_read(path, false, info_fields, &info));
    if (info.ver_major > INFO_VERSION_MAJOR) {
        gen__err_ext_set(IOL_CORSANE_STATUS_VERSION,
                         gen__nls_nlst(GEN_NLS_KEY(
                             "\nJob has HXT++ version %d.%d while the application\nsupports only version %d.%d.\n")),
                         info.ver_major, info.ver_minor, INFO_VERSION_MAJOR, INFO_VERSION_MINOR);
        return IOL_CORSANE_STATUS_VERSION;
    }
    dml_data_arg a[2] = {DML_ARG("job_source", info.source), DML_ARG("job_create", info.create_date)};
    GEN_RAISE(dml__data_set(jobid, a, 2));
    return E_OK;
}

/* A value bounded to its field: a longer one is reported and cut. */
#define INFO_COPY(dst, src)                                                                                \
    do {                                                                                                   \
        GEN_CHECK(STRLEN(src) <= (sizeof(dst)-1));                                                         \
        gen__str_cpy((dst), (src), (int)sizeof(dst) - 1);                                                  \
    } while (0)

/* iol__corsane_write_info
 *     Writes misc/info at path for the job (or, for a negative id, a fresh
 *     record): its source and creation time kept, the save time, application
 *     and user of now, version 7.0 (6.3 under the old-version save).
 * Returns 0, 60039 when the job is not open, or the failing step's status. */
int iol__corsane_write_info(int jobid, const char *job, const char *path)
{
    GEN_ASSERT(L_PTR (job) && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    char source[LEN_DESC * 2 + 1] = "", c_date[LEN_PATH + 1] = "";
    if (jobid >= 0) {
        dml_data_arg a[2] = {DML_ARG("job_source", source), DML_ARG("job_create", c_date)};
        GEN_RAISE(dml__data_get(jobid, a, 2));
    }
    time_t now = std::time(NULL);
    char s_date[20];
    info_time(now, s_date, sizeof(s_date));
    if (!c_date[0])
        std::strcpy(c_date, s_date);
    char user[LEN_NAME + 1] = "", app[LEN_DESC + 1];
    GEN_RAISE(dml__data_login_name(user));
    info_app_text(app, sizeof(app));
    if (jobid >= 0) {
        int32_t exists = 0;
        int id = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_JOB, job, ROOT_ID, 0, &exists, &id));
        GEN_ASSERT(exists, IOL_CORSANE_STATUS_NOT_OPEN);
    }
    iol_job_info_struc info;
    std::memset(&info, 0, sizeof(info));
    INFO_COPY(info.job, job);
    INFO_COPY(info.create_date, c_date);
    INFO_COPY(info.save_app, app);
    INFO_COPY(info.save_date, s_date);
    INFO_COPY(info.save_user, user);
    INFO_COPY(info.source, source);
    info.ver_major = old_version_save ? INFO_OLD_VERSION_MAJOR : INFO_VERSION_MAJOR;
    info.ver_minor = old_version_save ? INFO_OLD_VERSION_MINOR : INFO_VERSION_MINOR;
    GEN_RAISE(iol__corsane_txt_write(path, info_fields, &info));
    return E_OK;
}

/* iol__corsane_save_info
 *     Rewrites the job's misc/info after a save. */
int iol__corsane_save_info(int jobid)
{
    char path[LEN_PATH + 1], name[LEN_NAME + 1];
    GEN_RAISE(info_path(jobid, path));
    dml_data_arg a = DML_ARG("name", name);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    GEN_RAISE(iol__corsane_write_info(jobid, name, path));
    return E_OK;
}

/* iol__corsane_rename_info
 *     Puts a job name into the misc/info of the open job of that name; a
 *     missing file is written fresh. */
int iol__corsane_rename_info(const char *job, int jobid)
{
    GEN_ASSERT(L_PTR (job), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1], path[LEN_PATH + 1];
    GEN_RAISE(dml__data_job_path(job, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", dir, "misc", "info"));
    if (gen__fs_path_type(path) == 0) {
        GEN_RAISE(iol__corsane_write_info(jobid, job, path));
        return E_OK;
    }
    iol_job_info_struc info;
    std::memset(&info, 0, sizeof(info));
    GEN_RAISE(iol__corsane_read_info_file(path, true, info_fields, &info));
    gen__str_cpy(info.job, job, (int)sizeof(info.job) - 1);
    GEN_RAISE(iol__corsane_txt_write(path, info_fields, &info));
    return E_OK;
}

/* iol__corsane_get_info
 *     The misc/info record of a job directory, texts as written; a zero
 *     record when there is none. */
int iol__corsane_get_info(const char *job_path, iol_job_info_struc *info_p)
{
    GEN_ASSERT(!STREMPTY(job_path) && L_PTR(info_p), IOL_CORSANE_STATUS_ARG);
    std::memset(info_p, 0, sizeof(*info_p));
    char path[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", job_path, "misc", "info"));
    if (gen__fs_path_type(path) == 0)
        return E_OK;
    GEN_RAISE(iol__corsane_read_info_file(path, false, info_fields, info_p));
    return E_OK;
}

/* iol__corsane_append_last_read
 *     Appends to misc/last_read when, by whom and with what the job was read.
 * Always 0: a log that cannot be opened is left alone. */
int iol__corsane_append_last_read(int jobid, const char *job_path)
{
    (void)jobid;
    if (!L_PTR(job_path))
        return E_OK;
    char when[20], user[LEN_NAME + 1] = "", app[LEN_DESC + 1];
    info_time(std::time(NULL), when, sizeof(when));
    dml__data_login_name(user);
    const char *os = "";
    csn__ver_get_os_name(&os);
    const char *org = NULL;
    bool found = false;
    if (gen__cfg_get("organization", &org, &found) != E_OK || !found || !L_PTR(org))
        org = "";
    info_app_text(app, sizeof(app));
    char path[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", job_path, "misc", "last_read"));
    FILE *fp = gen__fs_fopen(path, "a", __FILE__, __LINE__);
    if (!fp)
        return E_OK;
    std::fprintf(fp, "%s %s@%s on %s / %s\n", when, user, org, L_PTR(os) ? os : "", app);
    gen__fs_fclose(fp, __FILE__, __LINE__);
    return E_OK;
}
