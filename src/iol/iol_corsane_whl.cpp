/* iol_corsane_whl.cpp
 *     Wheels (wheels/<name>/dcodes: one "dcode<n> <symbol>" line per D-code),
 *     wheel templates (whltemps/<name>: up to ten headlines and a template
 *     description), BOM templates and the image output count of a job
 *     (misc/img_count). */
#include "iol.h"
#include "iol_commit.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#define WHL_LINE_LEN 199
#define WHL_MAX_DCODE 9999
#define WTP_MAX_HEADLINES 10
#define WTP_LINE_LEN 150

static const char whl_header[] = "#\n#                      Corsane Dcodes Wheel\n"
                                 "#                    ========================\n#\n\n";

static char *whl_strip(char *s)
{
    while (*s == ' ' || *s == '\t')
        s++;
    size_t n = std::strlen(s);
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\n' || s[n - 1] == '\r'))
        s[--n] = '\0';
    return s;
}

/* Parses a wheel line into a D-code number and a symbol name; false for a
 * line that names none (empty, a comment, another form). */
static bool whl_parse_line(char *buf, long *dcode_p, std::string *sym_p)
{
    char *line = whl_strip(buf);
    for (char *p = line; *p; p++)
        *p = (char)std::tolower((unsigned char)*p);
    char *hash = std::strchr(line, '#');
    if (hash)
        *hash = '\0';
    line = whl_strip(line);
    if (std::strncmp(line, "dcode", 5) != 0)
        return false;
    char *end = NULL;
    errno = 0;
    long n = std::strtol(line + 5, &end, 10);
    if (end == line + 5 || errno == ERANGE || !(*end == ' ' || *end == '\t'))
        return false;
    char *s = end;
    while (*s == ' ' || *s == '\t')
        s++;
    size_t len = std::strcspn(s, " \t");
    if (len == 0)
        return false;
    *dcode_p = n;
    *sym_p = std::string(s, len);
    return true;
}

/* Enters one D-code line; *skip_p when its symbol exists nowhere or its name
 * is not a legal entity name. */
static int whl_add_line(int jobid, int whlid, long dcode, const std::string &sym, bool *skip_p)
{
    *skip_p = false;
    if (dcode < 0 || dcode > WHL_MAX_DCODE)
        return IOL_CORSANE_STATUS_DCODE;
    if (dml__data_check_name(sym.c_str()) != E_OK) {
        *skip_p = true;
        return E_OK;
    }
    int kind = 0, value = 0;
    int status = dml__fsym_get_by_name(jobid, sym.c_str(), 0, 1, &kind, &value);
    if (status == 43005) {
        int symid = NULL_DID;
        if (iol__corsane_sym_read(jobid, sym.c_str(), &symid) != E_OK ||
            dml__fsym_get_by_name(jobid, sym.c_str(), 0, 1, &kind, &value) != E_OK) {
            *skip_p = true;
            return E_OK;
        }
    } else if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(dml__whl_add_dcode(whlid, (int)dcode, kind, value, 0, 0));
    return E_OK;
}

/* iol__corsane_whl_read
 *     Reads a wheel of a job: its D-codes and its attribute values. A wheel
 *     that fails is not kept. Returns 0, 60001, 60005, 60026 or the failing
 *     status. */
int iol__corsane_whl_read(int jobid, const char *name, int *whlid_p)
{
    GEN_ASSERT(L_PTR (whlid_p), IOL_CORSANE_STATUS_ARG);
    *whlid_p = NULL_DID;
    GEN_ASSERT(L_PTR (name), IOL_CORSANE_STATUS_ARG);
    int whlid = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_WHL, name, jobid, 0, &whlid));
    char dir[LEN_PATH + 1], path[LEN_PATH + 1];
    int status = iol__corsane_whl_path(whlid, dir);
    if (status == E_OK)
        status = iol_path_fmt(path, "%s/dcodes", dir);
    FILE *fp = NULL;
    if (status == E_OK) {
        fp = iol__corsane_file_open(path, "r");
        if (!fp) {
            gen__log_report("ERROR", "unable to open wheel file - %s", path);
            status = IOL_CORSANE_STATUS_OPEN;
        }
    }
    int line = 0;
    if (status == E_OK) {
        char buf[WHL_LINE_LEN];
        while (status == E_OK && std::fgets(buf, sizeof(buf), fp)) {
            line++;
            long dcode = 0;
            std::string sym;
            if (!whl_parse_line(buf, &dcode, &sym))
                continue;
            bool skip = false;
            status = whl_add_line(jobid, whlid, dcode, sym, &skip);
        }
        if (status != E_OK) {
            iol__corsane_file_close_err(fp);
            gen__log_report("ERROR", "illegal wheel file (path - %s, line - %d)", path, line);
        } else {
            status = iol__corsane_file_close(fp);
        }
    }
    if (status == E_OK)
        status = iol__corsane_read_attrlist(whlid);
    if (status == E_OK) {
        dml_data_arg r = DML_ARG("is_read", 1);
        status = dml__data_set(whlid, &r, 1);
    }
    if (status != E_OK) {
        int s = dml__data_delete_no_record(whlid);
        GEN_CHECK(s == E_OK);
        GEN_TRACE();
        return status;
    }
    *whlid_p = whlid;
    return E_OK;
}

/* Writes the D-codes of a wheel to an open file. */
static int whl_write_lines(int whlid, FILE *fp)
{
    if (std::fprintf(fp, "%s", whl_header) <= 0)
        return IOL_CORSANE_STATUS_ARG;
    int pos = 0, dcode = 0, kind = 0, value = 0;
    while (dml__whl_next_dcode(whlid, &pos, &dcode, &kind, &value)) {
        char sym[LEN_NAME + 1];
        GEN_RAISE(dml__fsym_get_name(sym, 0, kind, value));
        int n = std::fprintf(fp, "dcode%d %-32s 0 no_mirror\n", dcode, sym);
        if (!(n > 0)) {
            gen__log_report("INTERNAL", "(n > 0) at %s %d\n", __FILE__, __LINE__);
            return IOL_CORSANE_STATUS_ARG;
        }
    }
    return E_OK;
}

/* iol__corsane_write_wheel
 *     Writes a wheel's folder afresh (whatever was in it goes) with its
 *     D-codes. Returns 0, 60001, 60005 or the failing status. */
int iol__corsane_write_wheel(int whlid)
{
    char dir[LEN_PATH + 1], path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_whl_path(whlid, dir));
    if (gen__fs_path_type(dir) != 0)
        GEN_RAISE(iol__corsane_commit_remove_tree(dir));
    GEN_RAISE(iol__corsane_mkdir(dir));
    GEN_RAISE(iol_path_fmt(path, "%s/dcodes", dir));
    FILE *fp = iol__corsane_file_open(path, "w");
    if (!fp) {
        gen__log_report("ERROR", "unable to open wheel file for write - %s", path);
        return IOL_CORSANE_STATUS_OPEN;
    }
    int status = whl_write_lines(whlid, fp);
    if (status != E_OK) {
        iol__corsane_file_close_err(fp);
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(iol__corsane_file_close(fp));
    return E_OK;
}

/* Reads a "headline" file into the ten slots of a template record. */
static int wtp_read_headlines(const char *path, const char *name, dml_wtp_struc *wtp)
{
    FILE *fp = GEN_FOPEN(path, "r");
    if (!fp)
        return IOL_CORSANE_STATUS_OPEN;
    int n = 0;
    char buf[WTP_LINE_LEN];
    int status = E_OK;
    while (std::fgets(buf, sizeof(buf), fp)) {
        if (n >= WTP_MAX_HEADLINES) {
            gen__log_report("ERROR", "Too many headlines in wheel template %s, max = %d", name, WTP_MAX_HEADLINES);
            status = IOL_CORSANE_STATUS_HEADLINES;
            break;
        }
        gen__str_cpy(wtp->headline[n], buf, (int)sizeof(wtp->headline[n]) - 1);
        n++;
    }
    gen__fs_fclose(fp, __FILE__, __LINE__);
    return status;
}

/* iol__corsane_read_wtp
 *     Reads a wheel template of a job: its headlines and its description
 *     (the template store keeps them). Only the job's own template folder
 *     is read. Returns 0, 60001, 60005, 60037 or the failing status. */
int iol__corsane_read_wtp(int jobid, const char *name, int *wtpid_p)
{
    if (!(L_PTR(name) && L_PTR(wtpid_p))) {
        gen__log_report("INTERNAL", "(L_PTR(name) && L_PTR(wtpid_p)) at %s %d\n", __FILE__, __LINE__);
        return IOL_CORSANE_STATUS_ARG;
    }
    dml_wtp_struc wtp;
    std::memset(&wtp, 0, sizeof(wtp));
    int wtpid = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_WTP, name, jobid, 0, &wtpid));
    char dir[LEN_PATH + 1], path[LEN_PATH + 1];
    int status = iol__corsane_wtp_path(wtpid, dir);
    if (status == E_OK)
        status = iol_path_fmt(path, "%s/headline", dir);
    if (status == E_OK && gen__fs_path_type(path) == 1)
        status = wtp_read_headlines(path, name, &wtp);
    if (status == E_OK)
        status = iol_path_fmt(path, "%s/wtp", dir);
    if (status == E_OK) {
        if (gen__fs_path_type(path) == 1) {
            status = iol__wtp_read_file(path, &wtp);
        } else {
            wtp.program_name = (char *)GEN_CALLOC(LEN_PATH + 1, 1);
            if (wtp.program_name == NULL) {
                gen__log_report("INTERNAL", "(wtp_user.program_name != NULL) at %s %d\n", __FILE__, __LINE__);
                status = IOL_CORSANE_STATUS_ARG;
            } else {
                status = iol__wtp_path(name, 4, wtp.program_name);
                wtp.user = 1;
            }
        }
    }
    if (status == E_OK)
        status = dml__wtp_set_wtp(wtpid, &wtp);
    if (wtp.program_name)
        GEN_FREE(wtp.program_name);
    if (status == E_OK) {
        dml_data_arg r = DML_ARG("is_read", 1);
        status = dml__data_set(wtpid, &r, 1);
    }
    if (status != E_OK) {
        int s = dml__data_delete_no_record(wtpid);
        GEN_CHECK(s == E_OK);
        GEN_TRACE();
        return status;
    }
    *wtpid_p = wtpid;
    return E_OK;
}

/* iol__corsane_write_wtp: a template is not written. */
int iol__corsane_write_wtp(int wtpid)
{
    (void)wtpid;
    return E_OK;
}

/* iol__corsane_read_btp
 *     Opens a BOM template of a job; its record comes from the full system's
 *     reader. Returns 0, 60001 or the failing status. */
int iol__corsane_read_btp(int jobid, const char *name, int *btpid_p)
{
    if (!(jobid && L_PTR(name) && L_PTR(btpid_p))) {
        gen__log_report("INTERNAL", "(jobid && L_PTR(name) && L_PTR(btpid_p)) at %s %d\n", __FILE__, __LINE__);
        return IOL_CORSANE_STATUS_ARG;
    }
    dml_btp_struc btp;
    std::memset(&btp, 0, sizeof(btp));
    int btpid = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_BTP, name, jobid, 0, &btpid));
    int status = iol__btp_read_btp(name, &btp, 0);
    if (status == E_OK)
        status = dml__btp_set_btp(btpid, &btp);
    if (status == E_OK) {
        dml_data_arg r = DML_ARG("is_read", 1);
        status = dml__data_set(btpid, &r, 1);
    }
    if (status != E_OK) {
        int s = dml__data_delete_no_record(btpid);
        GEN_CHECK(s == E_OK);
        GEN_TRACE();
        return status;
    }
    *btpid_p = btpid;
    return E_OK;
}

/* iol__corsane_write_btp: a BOM template is not written. */
int iol__corsane_write_btp(int btpid)
{
    (void)btpid;
    return E_OK;
}

/* iol__corsane_img_count_path
 *     misc/img_count of a job. Returns 0 or 60001. */
int iol__corsane_img_count_path(int jobid, char *path)
{
    GEN_ASSERT(jobid != NULL_DID && L_PTR(path), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_job_path(jobid, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", dir, "misc", "img_count"));
    return E_OK;
}

/* iol__corsane_read_img_count
 *     The image output count of a job: 0 when the file is missing or holds
 *     a line that is not a number. Returns 0, 60001 or 60005. */
int iol__corsane_read_img_count(int jobid, int *count_p)
{
    GEN_ASSERT(L_PTR(count_p), IOL_CORSANE_STATUS_ARG);
    *count_p = 0;
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_img_count_path(jobid, path));
    int type = gen__fs_path_type(path);
    if (type == 0)
        return E_OK;
    if (type != 1) {
        gen__log_report("ERROR", "Wrong file type - %s", path);
        return IOL_CORSANE_STATUS_OPEN;
    }
    FILE *fp = iol__corsane_file_open(path, "r");
    if (!fp) {
        gen__log_report("ERROR", "unable to open Image output count file - %s", path);
        return IOL_CORSANE_STATUS_OPEN;
    }
    int count = 0;
    char buf[WHL_LINE_LEN];
    while (std::fgets(buf, sizeof(buf), fp)) {
        char *line = whl_strip(buf);
        if (*line == '\0' || *line == '#')
            continue;
        char *end = NULL;
        errno = 0;
        long v = std::strtol(line, &end, 10);
        if (std::strspn(line, "-0123456789") != std::strlen(line) || end == line || *end != '\0' ||
            errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
            gen__log_report("ERROR", "Illegal Image output count file - %s", path);
            count = 0;
            break;
        }
        count = (int)v;
    }
    GEN_RAISE(iol__corsane_file_close(fp));
    *count_p = count;
    return E_OK;
}

/* iol__corsane_write_img_count
 *     Writes the image output count of a job. Returns 0, 60001, 60005 or
 *     60025. */
int iol__corsane_write_img_count(int jobid, int count)
{
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_img_count_path(jobid, path));
    FILE *fp = iol__corsane_file_open(path, "w");
    if (!fp) {
        gen__log_report("ERROR", "unable to open file - %s", path);
        return IOL_CORSANE_STATUS_OPEN;
    }
    if (std::fprintf(fp, "%d\n", count) <= 0) {
        iol__corsane_file_close_err(fp);
        gen__log_report("ERROR", "Error in writing %s ", path);
        return IOL_CORSANE_STATUS_WRITE;
    }
    GEN_RAISE(iol__corsane_file_close(fp));
    return E_OK;
}
