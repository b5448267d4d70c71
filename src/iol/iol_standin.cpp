/* iol_standin.cpp
 *     Stand-ins for the job database's services whose modules are not built
 *     yet: start-up hooks, the path and message services of the job files,
 *     the checksum-aware open and close and the text-table read and write. */
#include "iol.h"

#include "csn.h"
#include "dml.h"

#include <cstdarg>
#include <cstring>
#include <ctime>

int iol__set_question_rtn(void *rtn)
{
    (void)rtn;
    return E_OK;
}

/* ---- iol_corsane: path and message services ---- */

int iol__corsane_message(int level, const char *fmt, ...)
{
    (void)level;
    char buf[LEN_DESC + 1];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    gen__log_print(GEN_LOG_TYPE_TRACE, "%s\n", buf);
    return E_OK;
}

int iol__corsane_split_path(const char *path, char *dir, char *name)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(dir) && L_PTR(name), IOL_CORSANE_STATUS_ARG);
    const char *sl = std::strrchr(path, '/');
    if (!sl) {
        std::strcpy(dir, "./");
        std::snprintf(name, LEN_PATH + 1, "%s", path);
    } else {
        std::snprintf(dir, LEN_PATH + 1, "%.*s", (int)(sl - path), path);
        std::snprintf(name, LEN_PATH + 1, "%s", sl + 1);
    }
    return *name ? E_OK : IOL_CORSANE_STATUS_SPLIT;
}

int iol__corsane_checksum_path(const char *dir, const char *name, char *path)
{
    GEN_ASSERT(L_PTR(dir) && L_PTR(name) && L_PTR(path), IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(iol_path_fmt(path, "%s/.%s.%s", dir, name, "sum"));
    return E_OK;
}

/* ---- iol_corsane: checksum-aware job files ---- */

/* Writes go to "<name>.tmp"; a good close writes the companion "." name
 * ".sum" and moves the temporary file into place. */
FILE *iol__corsane_file_open(const char *path, const char *mode)
{
    if (!GEN_CHECK(L_PTR(path) && L_PTR(mode)))
        return NULL;
    bool write = std::strcmp(mode, "w") == 0 || std::strcmp(mode, "wb") == 0;
    bool read = std::strcmp(mode, "r") == 0 || std::strcmp(mode, "rb") == 0;
    if (!GEN_CHECK(read || write))
        return NULL;
    char dir[LEN_PATH + 1], name[LEN_PATH + 1];
    if (iol__corsane_split_path(path, dir, name) != E_OK)
        return NULL;
    FILE *fp = NULL;
    if (write) {
        iol__corsane_message(0, "write file - %s", path);
        char tmp[LEN_PATH + 1];
        if (iol_path_fmt(tmp, "%s/%s.%s", dir, name, "tmp") != E_OK)
            return NULL;
        fp = gen__fs_fopen(tmp, mode, __FILE__, __LINE__);
        if (!fp) {
            GEN_SYS_ERROR("fopen");
            return NULL;
        }
    } else {
        iol__corsane_message(0, "read file - %s", path);
        fp = gen__fs_fopen(path, mode, __FILE__, __LINE__);
        if (!fp) {
            gen__log_report("ERROR", "Could not open file %s", path);
            GEN_SYS_ERROR("fopen");
            return NULL;
        }
    }
    if (gen__fs_file_set_info(fp, dir, name) != E_OK) {
        gen__fs_fclose(fp, __FILE__, __LINE__);
        return NULL;
    }
    return fp;
}

static int standin_companion_close(FILE *fp)
{
    return gen__fs_fclose(fp, __FILE__, __LINE__) == 0 ? E_OK : IOL_CORSANE_STATUS_WRITE;
}

static FILE *standin_companion_open(const char *path, const char *mode)
{
    return gen__fs_fopen(path, mode, __FILE__, __LINE__);
}

int iol__corsane_file_close(FILE *fp)
{
    GEN_ASSERT(L_PTR(fp), IOL_CORSANE_STATUS_ARG);
    const char *dir_p = NULL, *name_p = NULL, *mode_p = NULL;
    GEN_RAISE(gen__fs_file_info(fp, &dir_p, &name_p, &mode_p));
    char dir[LEN_PATH + 1], name[LEN_PATH + 1], mode[8];
    std::snprintf(dir, sizeof(dir), "%s", dir_p);
    std::snprintf(name, sizeof(name), "%s", name_p);
    std::snprintf(mode, sizeof(mode), "%s", mode_p);
    GEN_RAISE(gen__fs_fclose(fp, __FILE__, __LINE__) == 0 ? E_OK : IOL_CORSANE_STATUS_WRITE);
    if (mode[0] == 'r')
        return E_OK;
    char tmp[LEN_PATH + 1], final_path[LEN_PATH + 1], sum_path[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(tmp, "%s/%s.%s", dir, name, "tmp"));
    GEN_RAISE(iol_path_fmt(final_path, "%s/%s", dir, name));
    GEN_RAISE(iol__corsane_checksum_path(dir, name, sum_path));

    iol_checksum_struc cs;
    std::memset(&cs, 0, sizeof(cs));
    FILE *in = std::fopen(tmp, "rb");
    if (!in) {
        GEN_SYS_ERROR("stat");
        return IOL_CORSANE_STATUS_STAT;
    }
    int c;
    while ((c = std::fgetc(in)) != EOF) {
        cs.size++;
        cs.sum += (int)(signed char)c;
    }
    std::fclose(in);

    time_t now = std::time(NULL);
    struct tm lt;
    localtime_r(&now, &lt);
    std::strftime(cs.date, sizeof(cs.date), "%m/%d/%Y", &lt);
    std::strftime(cs.time, sizeof(cs.time), "%H:%M:%S", &lt);
    char major[20] = "", minor[20] = "", local[20] = "", date[20] = "", vtime[20] = "";
    int mj = 0, mn = 0, lc = 0;
    const char *patch = "", *os = "";
    csn__ver_get_version(major, minor, local, date, vtime, &mj, &mn, &lc);
    csn__ver_get_patch_id(&patch);
    csn__ver_get_os_name(&os);
    std::snprintf(cs.version, sizeof(cs.version), "%s.%s%s (Build %s for %s)", major, minor, patch ? patch : "",
                  local, os ? os : "");
    char user[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_login_name(user));
    gen__str_cpy(cs.user, user, sizeof(cs.user) - 1);

    GEN_RAISE(gen__txt_write_rtn(sum_path, &cs, iol__corsane_checksum_fields(), standin_companion_open,
                                 standin_companion_close, standin_companion_close, 0, 1));
    if (gen__unix_rename(tmp, final_path) != 0) {
        GEN_SYS_ERROR("rename");
        std::remove(sum_path);
        return IOL_CORSANE_STATUS_RENAME;
    }
    return E_OK;
}

int iol__corsane_file_close_err(FILE *fp)
{
    GEN_ASSERT(L_PTR(fp), IOL_CORSANE_STATUS_ARG);
    const char *dir_p = NULL, *name_p = NULL, *mode_p = NULL;
    GEN_RAISE(gen__fs_file_info(fp, &dir_p, &name_p, &mode_p));
    char tmp[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(tmp, "%s/%s.%s", dir_p, name_p, "tmp"));
    bool write = mode_p[0] != 'r';
    gen__fs_fclose(fp, __FILE__, __LINE__);
    if (write)
        std::remove(tmp);
    return E_OK;
}

static FILE *standin_plain_open(const char *path, const char *mode)
{
    return gen__fs_fopen(path, mode, __FILE__, __LINE__);
}

static int standin_plain_close(FILE *fp)
{
    gen__fs_fclose(fp, __FILE__, __LINE__);
    return E_OK;
}

int iol__corsane_txt_read(const char *path, bool data_file, const gen_txt_field_struc *fields, void *data)
{
    if (data_file)
        GEN_RAISE(gen__txt_read_rtn(path, data, fields, iol__corsane_file_open, iol__corsane_file_close,
                                    iol__corsane_file_close_err, NULL, 0));
    else
        GEN_RAISE(gen__txt_read_rtn(path, data, fields, standin_plain_open, standin_plain_close,
                                    standin_plain_close, NULL, 0));
    return E_OK;
}

int iol__corsane_txt_write_upper(const char *path, const gen_txt_field_struc *fields, const void *data)
{
    GEN_RAISE(gen__txt_write_rtn(path, data, fields, iol__corsane_file_open, iol__corsane_file_close,
                                 iol__corsane_file_close_err, 0, 1));
    return E_OK;
}

/* ---- iol_corsane: entity paths ---- */

int iol__corsane_job_dir_path(int jobid, char *path)
{
    GEN_ASSERT(jobid != NULL_DID && L_PTR(path), IOL_CORSANE_STATUS_ARG);
    dml_data_arg a = DML_ARG("dir_path", path);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    return E_OK;
}

/* The folder of a job, step, symbol or layer; a file path for the rest is
 * not built here. */
int iol__corsane_ent_dir(int id, char *path)
{
    GEN_ASSERT(L_PTR(path), IOL_CORSANE_STATUS_ARG);
    int type = DML_ENT_TYPE_NONE, parent = NULL_DID;
    char name[LEN_PATH + 1] = "";
    dml_data_arg a[3] = {DML_ARG("type", &type), DML_ARG("parent", &parent), DML_ARG("db_name", name)};
    GEN_RAISE(dml__data_get(id, a, 3));
    char up[LEN_PATH + 1];
    switch (type) {
    case DML_ENT_TYPE_JOB:
        GEN_RAISE(iol__corsane_job_dir_path(id, path));
        return E_OK;
    case DML_ENT_TYPE_STP:
    case DML_ENT_TYPE_SYM:
        GEN_RAISE(iol__corsane_ent_dir(parent, up));
        GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", up, type == DML_ENT_TYPE_STP ? "steps" : "symbols", name));
        return E_OK;
    case DML_ENT_TYPE_LYR:
        GEN_RAISE(iol__corsane_ent_dir(parent, up));
        GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", up, "layers", name));
        return E_OK;
    default:
        GEN_ASSERT(type == DML_ENT_TYPE_LYR, IOL_CORSANE_STATUS_ARG);
    }
    return E_OK;
}

/* Only the attribute list of an entity-attributes entity. */
int iol__corsane_ent_path(int id, char *path)
{
    GEN_ASSERT(L_PTR(path), IOL_CORSANE_STATUS_ARG);
    int type = DML_ENT_TYPE_NONE, parent = NULL_DID, ptype = DML_ENT_TYPE_NONE;
    dml_data_arg a[2] = {DML_ARG("type", &type), DML_ARG("parent", &parent)};
    GEN_RAISE(dml__data_get(id, a, 2));
    GEN_ASSERT(type == DML_ENT_TYPE_ETR, IOL_CORSANE_STATUS_ARG);
    dml_data_arg t = DML_ARG("type", &ptype);
    GEN_RAISE(dml__data_get(parent, &t, 1));
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_dir(parent, dir));
    if (ptype == DML_ENT_TYPE_JOB)
        GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", dir, "misc", "attrlist"));
    else
        GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, "attrlist"));
    return E_OK;
}

int iol__corsane_matrix_path(int lstid, char *path)
{
    GEN_ASSERT(lstid != NULL_DID && L_PTR(path), IOL_CORSANE_STATUS_ARG);
    int parent = NULL_DID;
    char name[LEN_PATH + 1] = "";
    dml_data_arg a[2] = {DML_ARG("parent", &parent), DML_ARG("db_name", name)};
    GEN_RAISE(dml__data_get(lstid, a, 2));
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_dir(parent, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", dir, "matrix", name));
    return E_OK;
}

int iol__corsane_userattr_path(int atrid, char *path)
{
    GEN_ASSERT(atrid != NULL_DID && L_PTR(path), IOL_CORSANE_STATUS_ARG);
    int jobid = NULL_DID;
    dml_data_arg a = DML_ARG("jobid", &jobid);
    GEN_RAISE(dml__data_get(atrid, &a, 1));
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_job_dir_path(jobid, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", dir, "misc", "userattr"));
    return E_OK;
}

/* ---- iol_eda: a step's EDA data files ---- */

int iol__eda_read(int stpid, const char *path, const char *lyrs_name, const char *comps_name)
{
    (void)stpid, (void)path, (void)lyrs_name, (void)comps_name;
    return E_OK;
}

int iol__eda_write(int edaid, const char *path)
{
    (void)edaid, (void)path;
    return E_OK;
}

/* ---- iol_serv: attribute definition files ---- */

int iol__serv_read_atr(int atrid, const char *path, int apply_force_lib)
{
    (void)atrid, (void)path, (void)apply_force_lib;
    return E_OK;
}

int iol__serv_write_atr(int atrid, const char *path)
{
    (void)atrid, (void)path;
    return E_OK;
}

/* iol_corsane: no special symbol is read from the job's folder. */
int iol__corsane_sym_read(int jobid, const char *name)
{
    (void)jobid;
    GEN_ASSERT(L_PTR (name), IOL_CORSANE_STATUS_ARG);
    return 43005;
}
