/* iol_corsane_data.cpp
 *     Opening and closing the data files of a job. A file being written lives
 *     under "<file>.tmp" until its close succeeds; then its checksum
 *     companion ".<file>.sum" is written and the file is renamed into place.
 *     Also the buffered output of the writers and the text-table reader. */
#include "iol.h"
#include "iol_commit.h"

#include "csn.h"
#include "dml.h"
#include "gen_fs_io.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

/* The formatting area of the buffered output, shared by all outputs. */
static std::vector<char> out_area;

static bool write_mode(const char *mode)
{
    return std::strcmp(mode, "w") == 0 || std::strcmp(mode, "wb") == 0;
}

/* iol__corsane_tmp_path
 *     The temporary write name "<dir>/<file>.tmp". Returns 0 or 60001. */
int iol__corsane_tmp_path(const char *dir, const char *file, char *path)
{
    GEN_ASSERT(L_PTR(dir) && L_PTR(file) && L_PTR(path), IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(iol_path_fmt(path, "%s/%s.%s", dir, file, "tmp"));
    return E_OK;
}

/* iol__corsane_sum_path
 *     The checksum companion "<dir>/.<file>.sum". Returns 0 or 60001. */
int iol__corsane_sum_path(const char *dir, const char *file, char *path)
{
    GEN_ASSERT(L_PTR(dir) && L_PTR(file) && L_PTR(path), IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(iol_path_fmt(path, "%s/.%s.%s", dir, file, "sum"));
    return E_OK;
}

/* iol__corsane_date_time
 *     A time in the local time zone as "%m/%d/%Y" and "%H:%M:%S" (buffers of
 *     20 bytes). Always 0. */
int iol__corsane_date_time(time_t when, char *date_str, char *time_str)
{
    GEN_ASSERT(L_PTR(date_str) && L_PTR(time_str), IOL_CORSANE_STATUS_ARG);
    struct tm lt;
    localtime_r(&when, &lt);
    std::strftime(date_str, 20, "%m/%d/%Y", &lt);
    std::strftime(time_str, 20, "%H:%M:%S", &lt);
    return E_OK;
}

/* iol__corsane_file_stat
 *     The checksum state of a file before reading: always 0 (sound); files
 *     are never compared with their companions here. */
int iol__corsane_file_stat(const char *path, int *state_p)
{
    (void)path;
    GEN_ASSERT(L_PTR(state_p), IOL_CORSANE_STATUS_ARG);
    *state_p = 0;
    return E_OK;
}

/* The temporary file is made afresh: a stale one is removed and the new one
 * created exclusively, never through a symbolic link. */
static FILE *open_tmp(const char *tmp, const char *mode)
{
    if (::unlink(tmp) != 0 && errno != ENOENT) {
        GEN_SYS_ERROR("unlink");
        return NULL;
    }
    char excl[8];
    std::snprintf(excl, sizeof(excl), "%s%s", mode[1] == 'b' ? "wb" : "w", "x");
    return gen__fs_fopen(tmp, excl, __FILE__, __LINE__);
}

/* iol__corsane_file_open
 *     Opens a data file for reading ("r", "rb") or writing ("w", "wb"); a
 *     file written goes to its temporary name. NULL on failure. */
FILE *iol__corsane_file_open(const char *path, const char *mode)
{
    if (!GEN_CHECK(L_PTR(path) && L_PTR(mode)))
        return NULL;
    bool write = write_mode(mode);
    bool read = std::strcmp(mode, "r") == 0 || std::strcmp(mode, "rb") == 0;
    if (!GEN_CHECK(read || write))
        return NULL;
    char dir[LEN_PATH + 1], file[LEN_PATH + 1];
    if (iol__corsane_path_split(path, dir, file) != E_OK) {
        GEN_TRACE();
        return NULL;
    }
    FILE *fp = NULL;
    if (write) {
        iol__corsane_msg(0, "write file - %s", path);
        if (iol__corsane_commit_active() && iol__corsane_commit_check(path) != E_OK) {
            GEN_TRACE();
            return NULL;
        }
        char tmp[LEN_PATH + 1];
        if (iol__corsane_tmp_path(dir, file, tmp) != E_OK)
            return NULL;
        iol__corsane_unhide_file(path);
        fp = open_tmp(tmp, mode);
        if (!fp)
            return NULL;
    } else {
        iol__corsane_msg(0, "read file - %s", path);
        int state = 0;
        iol__corsane_file_stat(path, &state);
        switch (state) {
        case 0:
            break;
        case 1:
            gen__log_report("ERROR", "File does not exist - %s\n", path);
            return NULL;
        case 2:
            gen__log_report("ERROR", "Checksum file does not exist - %s\n", path);
            break;
        case 3:
            gen__log_report("ERROR", "The file size is incorrect - %s\n", path);
            break;
        case 4:
            gen__log_report("ERROR", "The checksum of the file is incorrect - %s\n", path);
            break;
        default:
            GEN_CHECK(state >= 0 && state <= 4);
            return NULL;
        }
        iol__corsane_unhide_file(path);
        fp = gen__fs_fopen(path, mode, __FILE__, __LINE__);
        if (!fp) {
            gen__log_report("ERROR", "Could not open file %s", path);
            return NULL;
        }
    }
    if (gen__fs_file_set_info(fp, dir, file) != E_OK) {
        GEN_TRACE();
        gen__fs_fclose(fp, __FILE__, __LINE__);
        return NULL;
    }
    return fp;
}

/* The names and mode recorded with an open data file, copied out. */
static int file_names(FILE *fp, char *dir, char *file, char *mode)
{
    const char *dir_p = NULL, *file_p = NULL, *mode_p = NULL;
    GEN_RAISE(gen__fs_file_info(fp, &dir_p, &file_p, &mode_p));
    gen__str_cpy(dir, dir_p, LEN_PATH);
    gen__str_cpy(file, file_p, LEN_PATH);
    gen__str_cpy(mode, mode_p, 7);
    return E_OK;
}

static int fill_companion(const char *tmp, iol_sum_struc *cs)
{
    struct stat st;
    if (::stat(tmp, &st) != 0) {
        GEN_SYS_ERROR("stat");
        return IOL_CORSANE_STATUS_STAT;
    }
    cs->size = (int)st.st_size;
    bool checksum = true;
    iol_cfg_value("iol_create_checksum", &checksum, NULL);
    if (st.st_size == 0)
        cs->sum = 0;
    else if (!checksum)
        cs->sum = -1;
    else
        GEN_RAISE(gen__fs_byte_sum(tmp, &cs->sum));
    char major[20] = "", minor[20] = "", local[20] = "", date[20] = "", vtime[20] = "";
    int major_n = 0, minor_n = 0, local_n = 0;
    const char *patch = "", *os = "";
    GEN_RAISE(csn__ver_get_version(major, minor, local, date, vtime, &major_n, &minor_n, &local_n));
    GEN_RAISE(csn__ver_get_patch_id(&patch));
    GEN_RAISE(csn__ver_get_os_name(&os));
    std::snprintf(cs->version, sizeof(cs->version), "%s.%s%s (Build %s for %s)", major, minor,
                  L_PTR(patch) ? patch : "", local, L_PTR(os) ? os : "");
    char user[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_login_name(user));
    gen__str_cpy(cs->user, user, (int)sizeof(cs->user) - 1);
    GEN_RAISE(iol__corsane_date_time(std::time(NULL), cs->date, cs->time));
    return E_OK;
}

/* The data reaches the disk before its companion and the rename; a full
 * disk is reported with the file's name. During a save the file is only
 * handed to the system: the save syncs all its files at once before its
 * intent. */
static int flush_data(FILE *fp, const char *dir, const char *file)
{
    int rc = iol__corsane_commit_active() ? gen__fs_io_flush(fp) : gen__fs_io_sync(fp);
    if (rc != 0) {
        GEN_SYS_ERROR("fsync");
        gen__log_report("ERROR", "Error during write operation - %s/%s\n", dir, file);
        return IOL_CORSANE_STATUS_WRITE;
    }
    return E_OK;
}

/* The companion of a save is made afresh under its temporary name; it
 * reaches the disk with the save's other files. */
static FILE *open_new(const char *path, const char *mode)
{
    (void)mode;
    ::unlink(path);
    return gen__fs_fopen(path, "wbx", __FILE__, __LINE__);
}

static int close_flushed(FILE *fp)
{
    const char *dir_p = NULL;
    gen__fs_file_info(fp, &dir_p, NULL, NULL);
    std::string path = L_PTR(dir_p) ? dir_p : "";
    int rc = gen__fs_io_flush(fp);
    gen__fs_fclose(fp, __FILE__, __LINE__);
    if (rc != 0) {
        GEN_SYS_ERROR("fwrite");
        gen__log_report("ERROR", "Error during write operation - %s\n", path.c_str());
        return IOL_CORSANE_STATUS_WRITE;
    }
    return E_OK;
}

/* iol__corsane_file_close
 *     Closes a data file. After writing: the file is flushed to disk, its
 *     companion written and the file renamed onto its final name in one
 *     step. Returns 0, 60001, 60002 (not found after writing), 60003 (rename;
 *     the companion is removed), 60025 (a failed write: nothing replaced) or
 *     the companion writer's status. */
int iol__corsane_file_close(FILE *fp)
{
    GEN_ASSERT(L_PTR(fp), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1], file[LEN_PATH + 1], mode[8];
    GEN_RAISE(file_names(fp, dir, file, mode));
    int status = mode[0] == 'r' ? E_OK : flush_data(fp, dir, file);
    gen__fs_fclose(fp, __FILE__, __LINE__);
    if (mode[0] == 'r')
        return E_OK;
    char sum_path[LEN_PATH + 1], tmp[LEN_PATH + 1], final_path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_sum_path(dir, file, sum_path));
    GEN_RAISE(iol__corsane_tmp_path(dir, file, tmp));
    GEN_RAISE(iol_path_fmt(final_path, "%s/%s", dir, file));
    iol_sum_struc cs;
    std::memset(&cs, 0, sizeof(cs));
    if (status == E_OK)
        status = fill_companion(tmp, &cs);
    if (status == E_OK && iol__corsane_commit_active()) {
        /* a save: both files wait under temporary names for its end */
        char sum_tmp[LEN_PATH + 1];
        status = iol_path_fmt(sum_tmp, "%s.tmp", sum_path);
        if (status == E_OK)
            status = gen__txt_write_rtn(sum_tmp, &cs, iol__corsane_checksum_fields(), open_new, close_flushed,
                                        iol__corsane_fclose_rtn, 0, 1);
        if (status == E_OK)
            status = iol__corsane_commit_file(sum_tmp, sum_path);
        if (status == E_OK)
            status = iol__corsane_commit_file(tmp, final_path);
        if (status != E_OK) {
            ::unlink(sum_tmp);
            ::unlink(tmp);
            GEN_RAISE(status);
        }
        return E_OK;
    }
    if (status == E_OK)
        status = gen__txt_write_rtn(sum_path, &cs, iol__corsane_checksum_fields(), iol__corsane_fopen_visible,
                                    iol__corsane_fclose_rtn, iol__corsane_fclose_rtn, 0, 1);
    if (status != E_OK) {
        ::unlink(tmp);
        GEN_RAISE(status);
    }
    if (std::rename(tmp, final_path) != 0) {
        GEN_SYS_ERROR("rename");
        ::unlink(sum_path);
        return IOL_CORSANE_STATUS_RENAME;
    }
    return E_OK;
}

/* iol__corsane_file_close_err
 *     Closes a data file after a failure: a file being written is abandoned
 *     (its temporary file removed), the final file and its companion stay.
 *     Returns 0 or 60001. */
int iol__corsane_file_close_err(FILE *fp)
{
    GEN_ASSERT(L_PTR(fp), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1], file[LEN_PATH + 1], mode[8];
    GEN_RAISE(file_names(fp, dir, file, mode));
    gen__fs_fclose(fp, __FILE__, __LINE__);
    if (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "rb") != 0) {
        char tmp[LEN_PATH + 1];
        GEN_RAISE(iol__corsane_tmp_path(dir, file, tmp));
        ::unlink(tmp);
    }
    return E_OK;
}

/* iol__corsane_fclose_rtn
 *     Closes a plain file; the close routine handed to the text-table
 *     routines. Always 0. */
int iol__corsane_fclose_rtn(FILE *fp)
{
    gen__fs_fclose(fp, __FILE__, __LINE__);
    return E_OK;
}

static int out_flush(iol_out_struc *out)
{
    if (out->size <= 0)
        return E_OK;
    int actual = (int)gen__fs_io_write(out->buf, (size_t)out->size, out->fp);
    if (actual != out->size) {
        GEN_CHECK(actual == out->size);
        GEN_SYS_ERROR("fwrite");
        const char *dir_p = NULL, *file_p = NULL;
        if (gen__fs_file_info(out->fp, &dir_p, &file_p, NULL) == E_OK && L_PTR(dir_p) && L_PTR(file_p))
            gen__log_report("ERROR", "Error during write operation - %s/%s\n", dir_p, file_p);
        return IOL_CORSANE_STATUS_WRITE;
    }
    out->size = 0;
    return E_OK;
}

/* iol__corsane_out_write
 *     Formats a text and appends it to the output's buffer, writing the held
 *     bytes first when they would not fit; fmt NULL only flushes. Gives the
 *     length appended, 0 for a flush, or -1 (a failed write, or a text longer
 *     than the buffer). */
int iol__corsane_out_write(iol_out_struc *out, const char *fmt, ...)
{
    if (!GEN_CHECK(L_PTR(out) && L_PTR(out->fp)))
        return -1;
    size_t len = 0;
    if (fmt) {
        va_list ap, ap2;
        va_start(ap, fmt);
        va_copy(ap2, ap);
        int n = std::vsnprintf(NULL, 0, fmt, ap);
        va_end(ap);
        if (n < 0) {
            va_end(ap2);
            return -1;
        }
        len = (size_t)n;
        if (out_area.size() < len + 1)
            out_area.resize(len + 1);
        std::vsnprintf(out_area.data(), out_area.size(), fmt, ap2);
        va_end(ap2);
    }
    if ((!fmt || len + out->size > IOL_OUT_BUF_SIZE) && out->size > 0 && out_flush(out) != E_OK)
        return -1;
    if (!fmt)
        return 0;
    if (!GEN_CHECK(len <= sizeof (out->buf)))
        return -1;
    std::memcpy(out->buf + out->size, out_area.data(), len);
    out->size += (int)len;
    return (int)len;
}

/* iol__corsane_out_write_raw
 *     Appends size bytes to the output's buffer as iol__corsane_out_write
 *     does. Gives size or -1. */
int iol__corsane_out_write_raw(iol_out_struc *out, const void *data, int nbytes)
{
    if (!GEN_CHECK(L_PTR(out) && L_PTR(out->fp)) || !GEN_CHECK(nbytes >= 0))
        return -1;
    size_t size = (size_t)nbytes;
    if (size + out->size > IOL_OUT_BUF_SIZE && out->size > 0 && out_flush(out) != E_OK)
        return -1;
    if (!GEN_CHECK(size <= sizeof (out->buf)))
        return -1;
    if (size > 0) {
        if (!GEN_CHECK(L_PTR(data)))
            return -1;
        std::memcpy(out->buf + out->size, data, size);
    }
    out->size += nbytes;
    return nbytes;
}

/* iol__corsane_file_match
 *     Compares a file with a checksum record: *bmatch is cleared when its
 *     size or byte sum differs; *actual_p, when given, receives both.
 *     Returns 0, 60001, or 60008 when the file cannot be examined. */
int iol__corsane_file_match(iol_sum_struc expected, const char *path, bool *bmatch, iol_sum_struc *actual_p)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(bmatch), IOL_CORSANE_STATUS_ARG);
    *bmatch = true;
    struct stat st;
    if (::stat(path, &st) != 0)
        return IOL_CORSANE_STATUS_MISSING;
    int sum = 0;
    if (gen__fs_byte_sum(path, &sum) != E_OK)
        return IOL_CORSANE_STATUS_MISSING;
    if ((long long)st.st_size != (long long)expected.size)
        *bmatch = false;
    if (sum != expected.sum)
        *bmatch = false;
    if (L_PTR(actual_p)) {
        actual_p->size = (int)st.st_size;
        actual_p->sum = sum;
    }
    return E_OK;
}

static FILE *plain_open(const char *path, const char *mode)
{
    return iol__corsane_fopen(path, mode);
}

/* iol__corsane_txt_read
 *     Reads a keyword text file into a record through a field table, texts
 *     lower-cased; a data file through the checksum-aware open and close,
 *     another as a plain file. */
int iol__corsane_txt_read(const char *path, bool data_file, const gen_txt_field_struc *fields, void *data)
{
    if (data_file)
        GEN_RAISE(gen__txt_read_rtn(path, data, fields, iol__corsane_file_open, iol__corsane_file_close,
                                    iol__corsane_file_close_err, NULL, 0));
    else
        GEN_RAISE(gen__txt_read_rtn(path, data, fields, plain_open, iol__corsane_fclose_rtn,
                                    iol__corsane_fclose_rtn, NULL, 0));
    return E_OK;
}

/* iol__corsane_save_ufilters
 *     Writes a changed user filter; when the first write fails, creates the
 *     user_filters folder and writes once more. */
int iol__corsane_save_ufilters(int ufid)
{
    uint8_t changed = 0;
    GEN_RAISE(dml__data_is_changed(ufid, &changed));
    if (!changed)
        return E_OK;
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ufilter_path(ufid, path, true));
    if (iol__serv_write_ufilter(ufid, path) == E_OK)
        return E_OK;
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ufilter_path(ufid, dir, false));
    GEN_RAISE(iol__corsane_mkdir(dir));
    GEN_RAISE(iol__serv_write_ufilter(ufid, path));
    return E_OK;
}

/* iol__corsane_save_rsets
 *     Writes a rule set; when the first write fails, creates the rule_sets
 *     folder and writes once more. */
int iol__corsane_save_rsets(int rsid)
{
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_rset_path(rsid, path, true));
    if (iol__serv_write_rset(rsid, path) == E_OK)
        return E_OK;
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_rset_path(rsid, dir, false));
    GEN_RAISE(iol__corsane_mkdir(dir));
    GEN_RAISE(iol__serv_write_rset(rsid, path));
    return E_OK;
}

/* iol__corsane_save_hdinet
 *     Writes a step's HDI netlist into its eda folder. */
int iol__corsane_save_hdinet(int id)
{
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_hdinet_path(id, path));
    GEN_RAISE(iol__hdinets_write(id, path));
    return E_OK;
}

/* iol__corsane_save_font
 *     Writes a font entity into the job's fonts folder. */
int iol__corsane_save_font(int fntid)
{
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(fntid, path));
    GEN_RAISE(iol__serv_write_font(fntid, path));
    return E_OK;
}

/* iol__corsane_open_font
 *     Creates a font entity named name under the job and reads its file; the
 *     id is given even when reading fails (the entity stays). */
int iol__corsane_open_font(int jobid, const char *name, int *fntid_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (fntid_p), IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_FNT, name, jobid, 0, fntid_p));
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(*fntid_p, path));
    GEN_RAISE(iol__serv_read_font(*fntid_p, path));
    return E_OK;
}
