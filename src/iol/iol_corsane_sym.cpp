/* iol_corsane_sym.cpp
 *     Reads and writes a job's special symbols and the library's footprints,
 *     keeps a derived symbol that draws its base transformed as a temporary
 *     dependent of the base, and lists the symbol names a features file uses
 *     without reading the layer. */
#include "iol.h"

#include "dml.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#define IOL_SYM_TOLERANCE 10160 /* 0.001 inch */
#define IOL_SYM_LINE_BUF 499

/* ---- small helpers ---- */

namespace
{

bool same_nocase(const char *a, const char *b)
{
    for (; *a && *b; a++, b++)
        if (std::tolower((unsigned char)*a) != std::tolower((unsigned char)*b))
            return false;
    return *a == *b;
}

bool in_list(const std::vector<std::string> &list, const char *name)
{
    for (const auto &s : list)
        if (same_nocase(s.c_str(), name))
            return true;
    return false;
}

void remove_all(std::string &s, const char *what)
{
    size_t len = std::strlen(what);
    for (size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what))
        s.erase(pos, len);
}

/* A name that will become a folder must be a legal entity name; the file
 * that named it is reported with it. */
int check_disk_name(const char *name, const char *file)
{
    int status = dml__data_check_name(name);
    if (status != E_OK) {
        gen__log_report("ERROR", "illegal entity name - %s (%s)", name, file);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

int set_is_read(int id)
{
    dml_data_arg a = DML_ARG("is_read", TRUE);
    GEN_RAISE(dml__data_set(id, &a, 1));
    return E_OK;
}

/* The names of the library's misc/global_symbols: trimmed, lower-cased,
 * comments, empty lines and repeats skipped. */
int read_global_symbols(const char *path, std::vector<std::string> &names)
{
    FILE *fp = GEN_FOPEN(path, "r");
    if (fp == NULL) {
        GEN_SYS_ERROR("fopen");
        gen__err_ext_set(IOL_CORSANE_STATUS_OPEN, "File : %s", path);
        return IOL_CORSANE_STATUS_OPEN;
    }
    char buf[IOL_SYM_LINE_BUF];
    int status = E_OK;
    while (status == E_OK && std::fgets(buf, sizeof(buf), fp)) {
        std::string line(buf);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ' ||
                                 line.back() == '\t'))
            line.pop_back();
        size_t b = line.find_first_not_of(" \t");
        if (b == std::string::npos)
            continue;
        line.erase(0, b);
        if (line[0] == '#')
            continue;
        std::transform(line.begin(), line.end(), line.begin(),
                       [](unsigned char c) { return (char)std::tolower(c); });
        if (in_list(names, line.c_str()))
            continue;
        status = check_disk_name(line.c_str(), path);
        if (status == E_OK)
            names.push_back(line);
    }
    GEN_FCLOSE(fp);
    GEN_RAISE(status);
    return E_OK;
}

int lib_dir(int libid, char *dir)
{
    dml_data_arg a = DML_ARG("dir_path", dir);
    GEN_RAISE(dml__data_get(libid, &a, 1));
    return E_OK;
}

/* The open job of a name, NULL_DID when none. */
int open_job(const char *job_name, int *jobid_p)
{
    int32_t exists = 0;
    *jobid_p = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_JOB, job_name, ROOT_ID, 0, &exists, jobid_p));
    if (!exists)
        *jobid_p = NULL_DID;
    return E_OK;
}

} // namespace

/* ---- reading the symbols and footprints of a job ---- */

/* iol__corsane_syms_read
 *     Reads every symbol folder of the job that is not in memory; a job other
 *     than the library takes the library's global special symbols from the
 *     library instead. Returns 0, 60005, 60038 or a reader's status. */
int iol__corsane_syms_read(int jobid)
{
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    bool is_lib = libid == NULL_DID || libid == jobid;
    std::vector<std::string> globals;
    if (!is_lib) {
        char dir[LEN_PATH + 1] = "", path[LEN_PATH + 1];
        GEN_RAISE(lib_dir(libid, dir));
        GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", dir, "misc", "global_symbols"));
        if (gen__fs_path_type(path) != 0)
            GEN_RAISE(read_global_symbols(path, globals));
    }
    gen_str_list names;
    GEN_RAISE(iol__corsane_ent_list(jobid, DML_ENT_TYPE_SYM, &names.list, &names.num));
    gen_progress_frame frame("Reading job symbols ...", names.num);
    for (int i = 0; i < names.num; i++) {
        gen_progress_step step("Reading job symbols ...");
        const char *name = names.list[i];
        int32_t exists = 0;
        int symid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_SYM, name, jobid, 0, &exists, &symid));
        if (exists)
            continue;
        if (in_list(globals, name)) {
            gen__log_print(GEN_LOG_TYPE_PLAIN, "Copying global special symbol from library - %s\n", name);
            GEN_RAISE(dml__data_find(DML_ENT_TYPE_SYM, name, jobid, 1, &exists, &symid));
            if (!exists) {
                gen__err_ext_set(IOL_CORSANE_STATUS_GLOBAL_SYM, "Symbol : %s", name);
                GEN_TRACE();
                return IOL_CORSANE_STATUS_GLOBAL_SYM;
            }
            continue;
        }
        GEN_RAISE(iol__corsane_sym_read(jobid, name, &symid));
    }
    return E_OK;
}

/* iol__corsane_ftps_read
 *     Reads every footprint folder of the open library job; any other job has
 *     none. Returns 0 or a reader's status. */
int iol__corsane_ftps_read(int jobid)
{
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    if (libid == NULL_DID || libid != jobid)
        return E_OK;
    gen_str_list names;
    GEN_RAISE(iol__corsane_ent_list(jobid, DML_ENT_TYPE_FTP, &names.list, &names.num));
    gen_progress_frame frame("Reading job footprints ...", names.num);
    for (int i = 0; i < names.num; i++) {
        gen_progress_step step("Reading job footprints ...");
        int32_t exists = 0;
        int ftpid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_FTP, names.list[i], jobid, 0, &exists, &ftpid));
        if (!exists)
            GEN_RAISE(iol__corsane_ftp_read(jobid, names.list[i], &ftpid));
    }
    return E_OK;
}

/* iol__corsane_syms_reload
 *     Reads the symbols of the open job of that name that are not in memory.
 *     Returns 0, 60039 when no such job is open, or a reader's status. */
int iol__corsane_syms_reload(const char *job_name)
{
    GEN_ASSERT(L_PTR (job_name), IOL_CORSANE_STATUS_ARG);
    int jobid = NULL_DID;
    GEN_RAISE(open_job(job_name, &jobid));
    if (jobid == NULL_DID) {
        gen__log_report("ERROR", "Job was not opened - %s", job_name);
        return IOL_CORSANE_STATUS_NOT_OPEN;
    }
    GEN_RAISE(iol__corsane_syms_read(jobid));
    return E_OK;
}

/* iol__corsane_ftps_reload
 *     The same for the footprints of the library job. Returns 0, 60039, 60015
 *     for a job that is not the library, or a reader's status. */
int iol__corsane_ftps_reload(const char *job_name)
{
    GEN_ASSERT(L_PTR (job_name), IOL_CORSANE_STATUS_ARG);
    int jobid = NULL_DID;
    GEN_RAISE(open_job(job_name, &jobid));
    if (jobid == NULL_DID) {
        gen__log_report("ERROR", "Job was not opened - %s", job_name);
        return IOL_CORSANE_STATUS_NOT_OPEN;
    }
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    if (libid != jobid) {
        gen__log_report("ERROR", "Footprints are not allowed outside the library");
        return IOL_CORSANE_STATUS_FTP_LIB;
    }
    GEN_RAISE(iol__corsane_ftps_read(jobid));
    return E_OK;
}

/* ---- one symbol ---- */

/* iol__corsane_sym_read
 *     Finds the symbol in the job or reads its folder: a plain symbol, or one
 *     whose name says it derives from an existing symbol and which is kept as
 *     a temporary dependent when it draws its base transformed. Fills
 *     *symid_p; returns 0, 60001, 12504 for an illegal name, or a callee's
 *     status (the half-read symbol is then removed). */
int iol__corsane_sym_read(int jobid, const char *name, int *symid_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (symid_p), IOL_CORSANE_STATUS_ARG);
    int32_t exists = 0;
    int symid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_SYM, name, jobid, 0, &exists, &symid));
    if (exists && IS_SYM(symid)) {
        *symid_p = symid;
        return E_OK;
    }
    GEN_RAISE(check_disk_name(name, "symbols"));

    std::string copy(name, std::min<size_t>(std::strlen(name), LEN_NAME));
    bool spc = false;
    if (copy.find("_spc") != std::string::npos) {
        std::string shorter = copy;
        remove_all(shorter, "_spc");
        int kind = 0, value = 0;
        if (!shorter.empty() && dml__fsym_get_by_name(jobid, shorter.c_str(), 0, 0, &kind, &value) == E_OK) {
            copy = shorter;
            spc = true;
        }
    }
    remove_all(copy, "v-+_");

    int ok = 0, offset = 0, is_std = 0;
    double rotation = 0;
    char base[LEN_NAME + 1] = "";
    GEN_RAISE(dml__fsym_name_parse(copy.c_str(), &ok, base, &offset, &rotation, &is_std));
    if (!ok) {
        offset = 0;
        rotation = 0;
    }
    if (offset == 0 && rotation == 0) {
        if (spc) {
            gen__str_cpy(base, copy.c_str(), LEN_NAME);
        } else {
            char yes = 0;
            char base2[LEN_NAME + 1] = "";
            double rot = 0;
            GEN_RAISE(dml__fsymlib_is_sym_rot_name(jobid, copy.c_str(), &yes, base2, &rot));
            if (yes && rot != 0) {
                gen__str_cpy(base, base2, LEN_NAME);
                rotation = rot;
            }
        }
    }

    bool derived = offset != 0 || rotation != 0 || spc;
    int base_kind = 0, base_value = 0, base_sym = NULL_DID;
    if (derived) {
        int status = dml__fsym_get_by_name(jobid, base, 0, 0, &base_kind, &base_value);
        if (status == DML_FSYM_STATUS_NO_SYM) {
            derived = false;
            offset = 0;
            rotation = 0;
            spc = false;
        } else if (status != E_OK) {
            GEN_TRACE();
            return status;
        } else if (base_kind == DML_F_SYM_SPECIAL) {
            base_sym = ENT_PARENT(base_value);
        }
    }
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_SYM, name, jobid, derived ? TRUE : FALSE, &symid));

    int lyrid = NULL_DID;
    int status = iol__corsane_lyr_open(symid, name, true, &lyrid, false);
    if (status == E_OK)
        status = iol__corsane_read_attrlist(symid);
    if (status == E_OK && derived)
        status = iol__corsane_sym_derived_check(jobid, symid, lyrid, base_sym, base_value, base_kind, offset,
                                                rotation);
    if (status == E_OK)
        status = set_is_read(symid);
    if (status != E_OK) {
        if (VALID_ID(symid))
            dml__data_delete_no_record(symid);
        GEN_TRACE();
        return status;
    }
    *symid_p = symid;
    return E_OK;
}

/* iol__corsane_sym_derived_check
 *     Compares the symbol just read with its base transformed by the offset
 *     and rotation (within 0.001 inch); when they draw the same, records the
 *     dependency and makes the symbol temporary, otherwise leaves it a plain
 *     symbol. Returns 0, 60001, or a callee's status. */
int iol__corsane_sym_derived_check(int jobid, int symid, int lyrid, int base_sym, int base_value, int base_kind,
                                   int offset, double rotation)
{
    GEN_RAISE(dml__data_set_temporary(symid, FALSE));
    dml_f_struc a;
    std::memset(&a, 0, sizeof(a));
    F_SET_TYPE(&a, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&a, DML_F_SYM_SPECIAL);
    a.sym = lyrid;

    char work[LEN_NAME + 1] = "";
    for (int n = 0;; n++) {
        std::snprintf(work, sizeof(work), "tmp%d", n);
        int32_t exists = 0;
        int id = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_SYM, work, jobid, 0, &exists, &id));
        if (!exists)
            break;
    }

    dml_f_struc b;
    std::memset(&b, 0, sizeof(b));
    F_SET_TYPE(&b, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&b, base_kind);
    b.sym = base_value;
    int work_sym = NULL_DID;
    int status = E_OK;
    if (base_kind == DML_F_SYM_SPECIAL) {
        int work_lyr = NULL_DID;
        status = dml__fsym_create(jobid, work, &work_lyr, 0);
        if (status == E_OK)
            work_sym = ENT_PARENT(work_lyr);
        int copy = NULL_DID;
        if (status == E_OK)
            status = dml__data_copy(base_sym, jobid, work, &copy);
        if (status == E_OK) {
            int count = 0;
            status = dml__fglobal_contourize(work_lyr, 0, 0, 0, nullptr, &count, nullptr);
        }
        b.sym = work_lyr;
    }
    if (status == E_OK && offset != 0)
        status = dml__f_resize(&b, offset, nullptr);
    if (status == E_OK && rotation != 0) {
        int new_type = 0, new_sym = 0;
        status = F_SYM_TYPE(&b) == DML_F_SYM_SPECIAL
                     ? dml__fsym_rotate(F_SYM_TYPE(&b), b.sym, rotation, 0, jobid, &new_type, &new_sym)
                     : dml__fsym_rotate_tmp_name(F_SYM_TYPE(&b), b.sym, rotation, 0, jobid, &new_type, &new_sym);
        if (status == E_OK) {
            F_SET_SYM_TYPE(&b, new_type);
            b.sym = new_sym;
        }
    }
    auto drop_work = [&]() {
        if (VALID_ID(work_sym))
            dml__data_delete(work_sym);
    };
    if (status != E_OK) {
        drop_work();
        GEN_RAISE(status);
    }
    if (F_SYM_TYPE(&b) != DML_F_SYM_SPECIAL) {
        drop_work();
        return E_OK;
    }
    int equal = 0;
    status = dml__fsym_f_equal(&a, nullptr, &b, IOL_SYM_TOLERANCE, &equal);
    int b_sym = IS_FSYM(b.sym) ? ENT_PARENT(b.sym) : NULL_DID;
    if (VALID_ID(b_sym) && b_sym != work_sym && b_sym != symid && b_sym != base_sym)
        dml__data_delete(b_sym);
    drop_work();
    GEN_RAISE(status);
    if (!equal)
        return E_OK;
    GEN_RAISE(dml__data_dependent_set_orig(symid, base_value, base_kind));
    if (offset != 0)
        GEN_RAISE(dml__data_dependent_set_offset(symid, offset));
    if (rotation != 0)
        GEN_RAISE(dml__data_dependent_set_rotation(symid, rotation));
    GEN_RAISE(dml__data_set_temporary(symid, TRUE));
    return E_OK;
}

/* ---- one footprint ---- */

/* iol__corsane_ftp_read
 *     Finds the footprint or reads its folder with its layers. Fills
 *     *ftpid_p; returns 0, 60001, or a callee's status (the half-read
 *     footprint is then removed). */
int iol__corsane_ftp_read(int jobid, const char *name, int *ftpid_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (ftpid_p), IOL_CORSANE_STATUS_ARG);
    int32_t exists = 0;
    int ftpid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_FTP, name, jobid, 0, &exists, &ftpid));
    if (exists && IS_FTP(ftpid)) {
        *ftpid_p = ftpid;
        return E_OK;
    }
    GEN_RAISE(check_disk_name(name, "footprints"));
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_FTP, name, jobid, FALSE, &ftpid));
    char dir[LEN_PATH + 1], lyrs[LEN_PATH + 1];
    int status = iol__corsane_stp_path(ftpid, dir);
    if (status == E_OK)
        status = iol_path_fmt(lyrs, "%s/%s", dir, "layers");
    gen_str_list names;
    if (status == E_OK && gen__fs_path_type(lyrs) != 0)
        status = gen__fs_dir_list(lyrs, "*", &names.list, &names.num, 2);
    for (int i = 0; status == E_OK && i < names.num; i++) {
        int lyrid = NULL_DID;
        status = check_disk_name(names.list[i], lyrs);
        if (status == E_OK)
            status = iol__corsane_lyr_open(ftpid, names.list[i], true, &lyrid, false);
    }
    if (status == E_OK)
        status = iol__corsane_read_attrlist(ftpid);
    if (status == E_OK)
        status = set_is_read(ftpid);
    if (status != E_OK) {
        if (VALID_ID(ftpid))
            dml__data_delete_no_record(ftpid);
        GEN_TRACE();
        return status;
    }
    *ftpid_p = ftpid;
    return E_OK;
}

/* ---- writing ---- */

/* iol__corsane_sym_write
 *     Saves a symbol: its folder and its layer; a standard symbol is never
 *     written. Returns 0 or a callee's status. */
int iol__corsane_sym_write(int symid)
{
    int is_std = 0;
    dml_data_arg a = DML_ARG("standard_fsym", &is_std);
    GEN_RAISE(dml__data_get(symid, &a, 1));
    if (is_std)
        return E_OK;
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_stp_path(symid, dir));
    GEN_RAISE(iol__corsane_mkdir(dir));
    int lyrid = NULL_DID;
    GEN_RAISE(dml__fsym_get_lyr(symid, &lyrid));
    GEN_RAISE(iol__corsane_save_ent(lyrid));
    return E_OK;
}

/* iol__corsane_ftp_write
 *     Saves a footprint: its folder, its "layers" folder and every child.
 *     Returns 0 or the first failing status. */
int iol__corsane_ftp_write(int ftpid)
{
    char dir[LEN_PATH + 1], lyrs[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_stp_path(ftpid, dir));
    GEN_RAISE(iol__corsane_mkdir(dir));
    GEN_RAISE(iol_path_fmt(lyrs, "%s/%s", dir, "layers"));
    GEN_RAISE(iol__corsane_mkdir(lyrs));
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(ftpid, &kids));
    std::vector<int> ids(kids.ids, kids.ids + kids.num_ids);
    if (kids.ids)
        GEN_FREE(kids.ids);
    for (int id : ids)
        if (VALID_ID(id))
            GEN_RAISE(iol__corsane_save_ent(id));
    return E_OK;
}

/* ---- symbol names used by features files on disk ---- */

/* iol__corsane_sym_syms_list
 *     The symbol names used by the features file of a symbol folder of the
 *     job; an empty list when there is none. Returns 0 or a callee's status. */
int iol__corsane_sym_syms_list(int jobid, const char *name, char ***list_p, int *num_list_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (list_p) && L_PTR (num_list_p), IOL_CORSANE_STATUS_ARG);
    *list_p = nullptr;
    *num_list_p = 0;
    GEN_RAISE(check_disk_name(name, "symbols"));
    char dir[LEN_PATH + 1], path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(jobid, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s/%s", dir, "symbols", name, "features"));
    if (gen__fs_path_type(path) == 0)
        return E_OK;
    GEN_RAISE(iol__corsane_f_syms_list(path, list_p, num_list_p));
    return E_OK;
}

/* iol__corsane_lyr_syms_list
 *     The symbol names used by the features file of a step's layer on disk,
 *     plain or compressed; an empty list when the layer has none. Returns 0
 *     or a callee's status. */
int iol__corsane_lyr_syms_list(int jobid, const char *stp, const char *lyr, char ***list_p, int *num_list_p)
{
    GEN_ASSERT(L_PTR (stp) && L_PTR (lyr) && L_PTR (list_p) && L_PTR (num_list_p), IOL_CORSANE_STATUS_ARG);
    *list_p = nullptr;
    *num_list_p = 0;
    GEN_RAISE(check_disk_name(stp, "steps"));
    GEN_RAISE(check_disk_name(lyr, "layers"));
    char dir[LEN_PATH + 1], folder[LEN_PATH + 1], path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(jobid, dir));
    GEN_RAISE(iol_path_fmt(folder, "%s/%s/%s/%s/%s", dir, "steps", stp, "layers", lyr));
    GEN_RAISE(iol_path_fmt(path, "%s/%s", folder, "features"));
    if (gen__fs_path_type(path) != 0) {
        GEN_RAISE(iol__corsane_f_syms_list(path, list_p, num_list_p));
        return E_OK;
    }
    GEN_RAISE(iol_path_fmt(path, "%s/%s", folder, "features.Z"));
    if (gen__fs_path_type(path) == 0)
        GEN_RAISE(iol_path_fmt(path, "%s/%s", folder, "features.z"));
    if (gen__fs_path_type(path) == 0)
        return E_OK;
    char temp[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_temp_file(temp));
    iol__corsane_msg(0, "un-compressing features file - %s", path);
    int status = gen__fs_uncompress_file(path, temp);
    if (status == E_OK)
        status = iol__corsane_f_syms_list(temp, list_p, num_list_p);
    std::remove(temp);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_f_syms_list
 *     The names of the "$" lines of a features file, up to its first line
 *     record; the list is freed with gen__str_list_free. Returns 0, 60008 for
 *     a missing file, 60005 when it cannot be opened, 60001, or the status of
 *     a malformed "$" line. */
int iol__corsane_f_syms_list(const char *path, char ***list_p, int *num_list_p)
{
    GEN_ASSERT(L_PTR (path) && L_PTR (list_p) && L_PTR (num_list_p), IOL_CORSANE_STATUS_ARG);
    *list_p = nullptr;
    *num_list_p = 0;
    if (gen__fs_path_type(path) == 0) {
        gen__log_report("ERROR", "file does not exist - %s", path);
        return IOL_CORSANE_STATUS_MISSING;
    }
    FILE *fp = GEN_FOPEN(path, "r");
    if (fp == NULL) {
        GEN_SYS_ERROR("fopen");
        gen__log_report("ERROR", "unable to open file for read - %s", path);
        return IOL_CORSANE_STATUS_OPEN;
    }
    char **list = nullptr;
    int num_list = 0, capacity = 0, status = E_OK;
    char buf[IOL_SYM_LINE_BUF];
    while (status == E_OK && std::fgets(buf, sizeof(buf), fp)) {
        const char *p = buf;
        while (*p == ' ' || *p == '\t')
            p++;
        char c = (char)std::tolower((unsigned char)*p);
        if (c == '\0' || c == '\n' || c == '\r')
            continue;
        if (c == 'a' || c == 'l' || c == 'p' || c == 't')
            break;
        if (c != '$')
            continue;
        p++;
        while (*p == ' ' || *p == '\t')
            p++;
        int num = 0;
        auto r = std::from_chars(p, p + std::strlen(p), num);
        if (r.ec != std::errc() || r.ptr == p) {
            gen__log_report("ERROR", "illegal symbol number in file - %s", path);
            status = IOL_CORSANE_STATUS_FORMAT;
            break;
        }
        p = r.ptr;
        while (*p == ' ' || *p == '\t')
            p++;
        size_t len = std::strcspn(p, " \t\r\n");
        if (len == 0 || len > LEN_NAME) {
            gen__log_report("ERROR", "illegal symbol name in file - %s", path);
            status = IOL_CORSANE_STATUS_FORMAT;
            break;
        }
        if (num_list == capacity) {
            int grow = std::max(20, std::min(2 * capacity, 1000000));
            char **_new_buf = (char **)GEN_REALLOC(list, (size_t)(capacity + grow) * sizeof(char *));
            if (!GEN_CHECK(L_PTR(_new_buf))) {
                status = IOL_CORSANE_STATUS_ARG;
                break;
            }
            list = _new_buf;
            capacity += grow;
        }
        list[num_list] = (char *)GEN_MALLOC(len + 1);
        if (!GEN_CHECK(L_PTR (list[num_list]))) {
            status = IOL_CORSANE_STATUS_ARG;
            break;
        }
        std::memcpy(list[num_list], p, len);
        list[num_list][len] = '\0';
        num_list++;
    }
    GEN_FCLOSE(fp);
    if (status != E_OK) {
        if (list)
            gen__str_list_free(list, num_list);
        GEN_TRACE();
        return status;
    }
    *list_p = list;
    *num_list_p = num_list;
    return E_OK;
}
