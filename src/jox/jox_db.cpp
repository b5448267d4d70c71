/* jox_db.cpp
 *     Opening jobs: by name through the job list and the job database reader,
 *     from a path (a job folder, a compressed job, a tar or zip archive or an
 *     HXT++(X) file unpacked into a private folder of the temporary directory),
 *     closing them, and the id lookups of the windows and command handlers. */
#include "jox.h"

#include "csn.h"
#include "dml.h"
#include "edt.h"
#include "gui.h"
#include "iol.h"
#include "wox.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

/* The top-level job of a name, or -1. */
int find_job(const char *job, int *id_p)
{
    int32_t exists = 0;
    *id_p = NULL_DID;
    // The 4 is passed through unchanged. A lookup that reports no match resets the id to NULL_DID,
    // so callers test only the id and never the flag.
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_JOB, job, ROOT_ID, 4, &exists, id_p));
    if (!exists)
        *id_p = NULL_DID;
    return E_OK;
}

// Reads one integer property of an entity into value_p. A failing read is raised, and value_p then
// holds whatever the read left in it.
int get_int(int id, const char *prop, int *value_p)
{
    dml_data_arg arg = DML_ARG(prop, value_p);
    GEN_RAISE(dml__data_get(id, &arg, 1));
    return E_OK;
}

bool ends_with(const std::string &s, const char *tail)
{
    // A tail longer than the string fails the size test before compare is called, so
    // ends_with("gz", ".gz") is false rather than out of range.
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

/* A new private folder of the temporary directory, named from the base; a
 * name that exists already is never taken over. */
int make_job_folder(char *folder)
{
    // Each try asks for a fresh temporary name and creates it with mode 0700. Only EEXIST, a name
    // already taken, leads to another try; any other mkdir error is logged and ends the search at
    // once.
    for (int tries = 0; tries < 20; tries++) {
        GEN_RAISE(gen__fs_temp_name(csn__ver_get_tmp(), "tmp_view_job", folder));
        if (::mkdir(folder, 0700) == 0)
            return E_OK;
        if (errno != EEXIST) {
            gen__log_report("ERROR", "cannot create folder - %s", folder);
            return JOX_DB_STATUS_NO_PATH;
        }
    }
    // Twenty names in a row that already existed give up without a log line, with the same status
    // as a failed mkdir.
    return JOX_DB_STATUS_NO_PATH;
}

/* Whether a folder holds a job: a "matrix", "misc" or "steps" folder. */
bool job_folder(const std::string &dir)
{
    // Only the kind 2 result of gen__fs_path_type counts, which is the kind jox__db_open_path_do
    // handles as a folder; a file with one of these names does not make the folder a job.
    for (const char *sub : {"/matrix", "/misc", "/steps"})
        if (gen__fs_path_type((dir + sub).c_str()) == 2)
            return true;
    return false;
}

void remove_folder(char *folder)
{
    // folder stays empty when the job was opened from its own folder, so this never removes a
    // folder the user gave.
    if (folder[0])
        gen__fs_remove(folder, 0);
}

} // namespace

/* jox__db_list_jobs
 *     The names of the jobs in memory, under the wait cursor. */
int jox__db_list_jobs(char ***list_p, int *num_p)
{
    // The watch cursor is reset before the status is raised, so a failed listing does not leave
    // the wait cursor showing.
    gui__page_set_watch_cursor(1);
    int status = jox__db_list_jobs_do(list_p, num_p);
    gui__page_set_watch_cursor(0);
    GEN_RAISE(status);
    return E_OK;
}

int jox__db_list_jobs_do(char ***list_p, int *num_p)
{
    // On every return after this check, *list_p is null with *num_p 0, or a calloc'ed array whose
    // strings come from GEN_STRDUP. The caller owns both.
    GEN_ASSERT(L_PTR(list_p) && L_PTR(num_p), JOX_MAIN_STATUS_ARG);
    *list_p = nullptr;
    *num_p = 0;
    dml_id_list_struc jobs{};
    GEN_RAISE(dml__data_jobs(&jobs));
    std::vector<std::string> names;
    // The library job goes first only when one is loaded and the view-only mode is off; otherwise
    // it is just skipped in the loop below.
    const bool lib_first = dml_data_libid != NULL_DID && !csn__ver_is_view_only(0);
    for (int i = 0; i < jobs.num_ids; i++) {
        char name[LEN_NAME + 1] = "";
        // Entities whose name cannot be read are skipped rather than failing the whole list.
        if (jobs.ids[i] == dml_data_libid || dml__data_get_name(jobs.ids[i], name) != E_OK)
            continue;
        names.push_back(name);
    }
    if (jobs.ids)
        GEN_FREE(jobs.ids);
    // Only the ordinary job names are sorted, so the library job inserted below stays at index 0
    // whatever its name.
    std::sort(names.begin(), names.end());
    if (lib_first) {
        char name[LEN_NAME + 1] = "";
        GEN_RAISE(dml__data_get_name(dml_data_libid, name));
        names.insert(names.begin(), name);
    }
    // An empty list returns with *list_p null and no allocation, not with a zero-length array.
    if (names.empty())
        return E_OK;
    char **list = static_cast<char **>(GEN_CALLOC(names.size(), sizeof(char *)));
    GEN_ASSERT(L_PTR(list), JOX_MAIN_STATUS_ARG);
    for (size_t i = 0; i < names.size(); i++)
        list[i] = GEN_STRDUP(names[i].c_str());
    *list_p = list;
    *num_p = (int)names.size();
    return E_OK;
}

/* jox__db_open_job
 *     Opens a job by name unless it is in memory; the job pages' listener is
 *     off while the job is read. */
int jox__db_open_job(const char *job, int *id_p)
{
    GEN_ASSERT(L_PTR(job) && L_PTR(id_p), JOX_MAIN_STATUS_ARG);
    // When the job is already in memory, its id is returned without rereading it, and the menu is
    // not marked dirty.
    gen__com_progress_show(1);
    GEN_RAISE(find_job(job, id_p));
    if (*id_p != NULL_DID)
        return E_OK;
    char dir[LEN_PATH + 1] = "";
    // The job's folder comes from csn__fwutil_job_path by name; jox__db_open_path_do adds the job
    // there before calling this.
    GEN_RAISE(csn__fwutil_job_path(job, dir));
    wox__page_set_inform(0);
    // The inform flag is restored before the status is raised, so a failed read still leaves the
    // job pages listening.
    int status = iol__corsane_open(NULL_DID, DML_ENT_TYPE_JOB, job, dir, 1, id_p);
    wox__page_set_inform(1);
    GEN_RAISE(status);
    wox__page_win_menu_dirty();
    return E_OK;
}

/* jox__db_close_job
 *     Takes a job out of memory; the library job keeps its record but drops
 *     what was read into it. */
int jox__db_close_job(const char *job)
{
    GEN_ASSERT(L_PTR(job), JOX_MAIN_STATUS_ARG);
    int jobid = NULL_DID;
    GEN_RAISE(find_job(job, &jobid));
    // Closing a job that is not in memory is an error here, unlike jox__db_open_job, which treats
    // a job already in memory as success.
    if (jobid == NULL_DID) {
        gen__err_ext_set(JOX_MAIN_STATUS_NOT_OPEN, "job was not opened - %s", job);
        return JOX_MAIN_STATUS_NOT_OPEN;
    }
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    // Layer redraw and clipboard updates are suspended around the close and always switched back
    // on before the status is raised. The library steps run in order and stop at the first
    // failure.
    edt__glyrs_redraw(-1, 0);
    jox__clipb_set_update(0);
    int status;
    if (jobid == libid) {
        status = jox__clipb_job_closed(jobid);
        if (status == E_OK)
            status = dml__data_close_lib_children();
        if (status == E_OK)
            status = jox__clipb_refresh(NULL_DID, DML_ENT_TYPE_JOB);
    } else {
        /* the viewer keeps no forms or flows of a job to close */
        status = dml__data_delete_no_record(jobid);
    }
    jox__clipb_set_update(1);
    edt__glyrs_redraw(-1, 1);
    GEN_RAISE(status);
    return E_OK;
}

int jox__db_get_job_id(const char *job, int *id_p)
{
    GEN_ASSERT(L_PTR(job) && L_PTR(id_p), JOX_MAIN_STATUS_ARG);
    GEN_RAISE(find_job(job, id_p));
    if (*id_p == NULL_DID) {
        gen__err_ext_set(JOX_MAIN_STATUS_NOT_OPEN, "Job: %s", job);
        return JOX_MAIN_STATUS_NOT_OPEN;
    }
    return E_OK;
}

int jox__db_get_entity_id(int jobid, const char *name, int type, int allow_lib, int *id_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(id_p) && type != DML_ENT_TYPE_JOB && type != DML_ENT_TYPE_LYR,
               JOX_MAIN_STATUS_ARG);
    *id_p = NULL_DID;
    int is_lib = 0;
    // A library job never looks in the job itself: a permitted lookup reads the entity from the
    // library by type and name and flags it as on disk.
    GEN_RAISE(get_int(jobid, "is_lib", &is_lib));
    if (is_lib) {
        if (!allow_lib) {
            gen__err_ext_set(JOX_MAIN_STATUS_ENTITY, "Entity name: %s", name);
            return JOX_MAIN_STATUS_ENTITY;
        }
        GEN_RAISE(dml__data_lib_read(type, name, id_p));
        GEN_RAISE(dml__data_set_on_disk(*id_p, 1));
        return E_OK;
    }
    int32_t exists = 0;
    GEN_RAISE(dml__data_find(type, name, jobid, 4, &exists, id_p));
    // Both a missing match and a match with a null id are reported as an entity error; the id is
    // reset so callers never see a stale value.
    if (!exists || *id_p == NULL_DID) {
        *id_p = NULL_DID;
        gen__err_ext_set(JOX_MAIN_STATUS_ENTITY, "Entity name: %s", name);
        return JOX_MAIN_STATUS_ENTITY;
    }
    return E_OK;
}

int jox__db_entity_exists(int parent, int type, const char *name, int *exists_p, int *id_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(exists_p) && L_PTR(id_p) && type != DML_ENT_TYPE_LYR, JOX_MAIN_STATUS_ARG);
    int32_t exists = 0;
    *id_p = NULL_DID;
    // Jobs are always searched at ROOT_ID, so parent is ignored when type is DML_ENT_TYPE_JOB.
    GEN_RAISE(dml__data_find(type, name, type == DML_ENT_TYPE_JOB ? ROOT_ID : parent, 4, &exists, id_p));
    *exists_p = exists ? 1 : 0;
    if (!exists)
        *id_p = NULL_DID;
    return E_OK;
}

int jox__db_get_layer_id(int stpid, const char *name, int *id_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(id_p), JOX_MAIN_STATUS_ARG);
    int32_t exists = 0;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 4, &exists, id_p));
    // A missing layer returns JOX_DB_STATUS_LAYER without setting the extended error text, unlike
    // the entity lookups above.
    if (!exists) {
        *id_p = NULL_DID;
        return JOX_DB_STATUS_LAYER;
    }
    return E_OK;
}

int jox__db_open_lib(const char *dir, const char *job, int *id_p)
{
    GEN_ASSERT(L_PTR(dir) && L_PTR(job) && L_PTR(id_p), JOX_MAIN_STATUS_ARG);
    // A job of that name already in memory is returned as it is, without being marked as library.
    GEN_RAISE(find_job(job, id_p));
    if (*id_p != NULL_DID)
        return E_OK;
    GEN_RAISE(iol__corsane_open(NULL_DID, DML_ENT_TYPE_JOB, job, dir, 0, id_p));
    dml_data_arg arg = DML_ARG("is_lib", 1);
    // is_lib is set only after a successful read, so a failed open leaves no half-marked library
    // job.
    GEN_RAISE(dml__data_set(*id_p, &arg, 1));
    return E_OK;
}

/* jox__db_create_xml_job
 *     The empty job an HXT++(X) file is read into, with its attribute table
 *     and the installation's system attributes. */
int jox__db_create_xml_job(const char *name, const char *path)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(path), JOX_MAIN_STATUS_ARG);
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_job_create(name, &jobid));
    dml_data_arg arg = DML_ARG("dir_path", path);
    // A job whose folder cannot be recorded is deleted at once, so no nameless-path job stays in
    // the list.
    int status = dml__data_set(jobid, &arg, 1);
    if (status != E_OK) {
        dml__data_delete(jobid);
        GEN_RAISE(status);
    }
    int32_t exists = 0;
    int atrid = NULL_DID;
    // An attribute table named "attr" is reused if the new job already has one, and created
    // otherwise.
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_ATR, "attr", jobid, 4, &exists, &atrid));
    if (!exists)
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_ATR, "attr", jobid, 0, &atrid));
    char sysattr[LEN_PATH + 1];
    // The system attribute file is "<epath>/all/sysattr". It is read only when the path is of kind
    // 1, the kind the path opener handles as a file.
    std::snprintf(sysattr, sizeof(sysattr), "%s/%s/%s", csn__ver_get_epath(), "all", "sysattr");
    if (gen__fs_path_type(sysattr) == 1) {
        status = iol__serv_read_atr(atrid, sysattr, 0);
        if (status != E_OK) {
            // A failed read removes only the attribute table; the job created above stays in
            // memory.
            dml__data_delete_no_record(atrid);
            GEN_RAISE(status);
        }
    }
    return E_OK;
}

/* jox__db_open_path
 *     Opens a job from a path; a failure leaves the jobs lists refilled. */
int jox__db_open_path(char *path)
{
    GEN_ASSERT(L_PTR(path), JOX_MAIN_STATUS_ARG);
    size_t slen = std::strlen(path);
    // A path of one character, "/" for instance, is refused before the trailing separator is cut.
    GEN_ASSERT((slen > 1), JOX_MAIN_STATUS_ARG);
    // Only one trailing separator is removed: "jobs/abc/" becomes "jobs/abc", while "jobs/abc//"
    // keeps one slash.
    if (path[slen - 1] == '/' || path[slen - 1] == '\\')
        path[slen - 1] = '\0';
    int status = jox__db_open_path_do(path);
    if (status != E_OK) {
        // Any failure refreshes the job list, because the open may have closed the last job or
        // added this one before failing.
        jox__clipb_refresh(NULL_DID, DML_ENT_TYPE_JOB);
        GEN_RAISE(status);
    }
    return E_OK;
}

int jox__db_open_path_do(const char *path)
{
    GEN_ASSERT(L_PTR(path), JOX_MAIN_STATUS_ARG);
    const int kind = gen__fs_path_type(path);
    // The path must pass the access check and be of kind 1 or 2; anything else is reported as a
    // missing directory.
    if (gen__unix_access(path, 4) != 0 || (kind != 1 && kind != 2)) {
        gen__err_ext_set(JOX_DB_STATUS_NO_PATH, "Directory: %s", path);
        return JOX_DB_STATUS_NO_PATH;
    }
    std::string p(path);
    char name[LEN_PATH + 1] = "";
    char job_path[LEN_PATH + 1] = "";
    char folder[LEN_PATH + 1] = "";
    std::string convert; /* an HXT++(X) file to read into a new job */
    if (kind == 2) {
        /* any folder that holds no job (the current one, say, accepted by
         * mistake) is refused before the job opened last is closed */
        if (!job_folder(p)) {
            gen__err_ext_set(JOX_DB_STATUS_NO_PATH, "Directory: %s", path);
            return JOX_DB_STATUS_NO_PATH;
        }
        // For a folder, the job name is its last component: "/data/jobs/abc" gives "abc". A path
        // without '/' is used whole.
        const size_t cut = p.find_last_of('/');
        std::snprintf(name, sizeof(name), "%s", p.substr(cut == std::string::npos ? 0 : cut + 1).c_str());
        std::snprintf(job_path, sizeof(job_path), "%s", path);
    } else {
        // A file name must be longer than five characters, enough for a name plus an extension
        // such as ".tar".
        GEN_ASSERT((p.size() > 5), JOX_MAIN_STATUS_ARG);
        // The private folder is made before the file type is known, so every failure path below
        // must remove it again.
        GEN_RAISE(make_job_folder(folder));
        char plain[LEN_PATH + 1] = "";
        std::string archive = p;
        int zip = 0;
        // A compressed file is first unpacked to a temporary file, plain. If that fails, both
        // plain and the folder are removed.
        if (gen__str_match_wild(path, "*.Z") || gen__str_match_wild(path, "*.*gz")) {
            int status = gen__fs_temp_name(csn__ver_get_tmp(), nullptr, plain);
            if (status == E_OK)
                status = gen__fs_gunzip_file(path, plain);
            if (status != E_OK) {
                if (plain[0])
                    gen__fs_remove(plain, 0);
                remove_folder(folder);
                GEN_RAISE(status);
            }
            archive = plain;
        } else if (gen__str_match_wild(path, "*.tar")) {
        } else if (gen__str_match_wild(path, "*.zip")) {
            // zip selects extraction mode 2 below. Tar files and unpacked compressed files use
            // mode 1.
            zip = 1;
        } else {
            int is_xml = 0;
            int status = iol__hxtx_is_xml(path, &is_xml);
            // A file that is neither a known archive nor an HXT++(X) file is refused as not a job,
            // after its folder is removed.
            if (status != E_OK || !is_xml) {
                remove_folder(folder);
                if (status != E_OK)
                    GEN_RAISE(status);
                gen__err_ext_set(JOX_DB_STATUS_NOT_JOB, "Path: %s", path);
                return JOX_DB_STATUS_NOT_JOB;
            }
            convert = p;
        }
        // An unpacked compressed file can itself be HXT++(X), for example "x.xml.gz". It is then
        // converted rather than extracted.
        if (convert.empty() && plain[0]) {
            int is_xml = 0;
            if (iol__hxtx_is_xml(plain, &is_xml) == E_OK && is_xml)
                convert = plain;
        }
        if (convert.empty()) {
            int status = gen__fs_extract(archive.c_str(), folder, 0, zip ? 2 : 1);
            // The temporary unpacked file is removed whether or not extraction succeeded.
            if (plain[0])
                gen__fs_remove(plain, 0);
            if (status != E_OK) {
                remove_folder(folder);
                GEN_RAISE(status);
            }
            char **list = nullptr;
            int num_list = 0;
            status = gen__fs_dir_list(folder, "*", &list, &num_list, 2);
            // An archive must hold exactly one top-level entry, the job folder. Zero or several
            // entries give JOX_DB_STATUS_ARCHIVE and the folder is removed.
            if (status != E_OK || num_list != 1) {
                gen__str_list_free(list, num_list);
                remove_folder(folder);
                if (status != E_OK)
                    GEN_RAISE(status);
                GEN_CHECK((num_list == 1));
                return JOX_DB_STATUS_ARCHIVE;
            }
            std::snprintf(name, sizeof(name), "%s", list[0]);
            gen__str_list_free(list, num_list);
            std::snprintf(job_path, sizeof(job_path), "%s/%s", folder, name);
        } else {
            /* the job takes the name of the file given, never the temporary
             * file's: "x.xml.gz" is the job x */
            std::string base = p.substr(p.find_last_of("/\\") == std::string::npos ? 0 : p.find_last_of("/\\") + 1);
            // The endings are stripped in this order, each at most once: "x.xml.gz" loses ".gz"
            // and then ".xml", giving "x". The size test stops a base such as ".xml" from becoming
            // empty.
            for (const char *tail : {".gz", ".Z", ".xml"})
                if (ends_with(base, tail) && base.size() > std::strlen(tail))
                    base.resize(base.size() - std::strlen(tail));
            std::snprintf(name, sizeof(name), "%s", base.c_str());
            std::snprintf(job_path, sizeof(job_path), "%s/%s", folder, name);
        }
    }
    /* the name is made legal before it enters the job list */
    char valid[LEN_PATH + 1] = "";
    // The name is cut to LEN_NAME before validation, because name can hold up to LEN_PATH
    // characters.
    name[LEN_NAME] = '\0';
    GEN_RAISE(dml__data_valid_name_dash(name, valid));
    char last[LEN_NAME + 1] = "";
    // The job opened last is closed first when it is still in memory, so the job list is not left
    // with both.
    GEN_RAISE(csn__fwutil_job_last(last));
    if (last[0]) {
        int exists = 0, lastid = NULL_DID;
        GEN_RAISE(jox__db_entity_exists(NULL_DID, DML_ENT_TYPE_JOB, last, &exists, &lastid));
        if (exists)
            GEN_RAISE(jox__db_close_job(last));
    }
    // The job is registered under its validated name and its path, which jox__db_open_job later
    // looks up by name.
    GEN_RAISE(csn__fwutil_job_add(job_path, valid));
    int jobid = NULL_DID;
    if (!convert.empty()) {
        // The three steps stop at the first failure. The temporary HXT++(X) file is removed in
        // every case, but a file the user gave is never removed.
        int status = jox__db_create_xml_job(valid, job_path);
        if (status == E_OK)
            status = jox__db_open_job(valid, &jobid);
        if (status == E_OK)
            status = iol__hxtx_read(convert.c_str(), jobid);
        if (convert != p)
            gen__fs_remove(const_cast<char *>(convert.c_str()), 0);
        if (status != E_OK) {
            remove_folder(folder);
            GEN_RAISE(status);
        }
    } else {
        GEN_RAISE(jox__db_open_job(valid, &jobid));
    }
    char **steps = nullptr;
    int num_steps = 0;
    GEN_RAISE(dml__data_list_names(jobid, DML_ENT_TYPE_STP, "*", false, false, &steps, &num_steps));
    int status = E_OK;
    // A job with exactly one step opens that step and lists the steps; otherwise the job list is
    // shown.
    if (num_steps == 1) {
        status = jox__comm_open_entity(jobid, DML_ENT_TYPE_STP, steps[0]);
        if (status == E_OK)
            status = jox__clipb_show_job_list(DML_ENT_TYPE_STP, valid);
        if (status == E_OK)
            status = jox__clipb_refresh(jobid, DML_ENT_TYPE_STP);
    } else {
        status = jox__clipb_show_job_list(DML_ENT_TYPE_JOB, valid);
        if (status == E_OK)
            status = jox__clipb_refresh(NULL_DID, DML_ENT_TYPE_JOB);
    }
    gen__str_list_free(steps, num_steps);
    GEN_RAISE(status);
    return E_OK;
}
