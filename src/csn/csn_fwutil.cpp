/* csn_fwutil.cpp
 *     Site directories and files searched across the user, host and system
 *     levels, the direct job list (the view job in the viewer) and the
 *     resolution of job names into job directories. */
#include "csn.h"

#include <cstdlib>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace
{

struct direct_job {
    char path[LEN_PATH + 1];
    char name[LEN_NAME + 1];
};

direct_job direct_jobs[CSN_FWUTIL_MAX_DIRECT];
int last_job_ind = -1;

char user_dir[LEN_PATH + 1];
char host_dir[LEN_PATH + 1];
char share_dir[LEN_PATH + 1];
bool user_dir_set = false, host_dir_set = false, share_dir_set = false;
char group_name[LEN_PATH + 1] = "";

csn_job_struc job_cache;
bool job_cache_set = false;

const char lib_job[] = "corsanelib";

bool view_only(void)
{
    return csn__ver_is_view_only(0);
}

bool direct_access(void)
{
    return csn__ver_is_direct_access(0);
}

/* Copies with the cut reported. */
void copy_cut(char *dst, const char *src, int size)
{
    GEN_CHECK((int)STRLEN(src) <= size - 1);
    std::snprintf(dst, (size_t)size, "%s", L_PTR(src) ? src : "");
}

bool exists(const std::string &path)
{
    return gen__unix_access(path.c_str(), 0) == 0;
}

/* The library job's directory by the mode's rule. */
std::string lib_dir(void)
{
    const char *var = view_only() ? "CORSANE_VIEW_LIB_DIR" : "KAVRO_DIRECT_ACCESS_LIB_DIR";
    const char *dir = gen__unix_getenv(var);
    if (!STREMPTY(dir))
        return std::string(dir) + "/lib";
    return std::string(gen__kavro_get_root("/fw")) + "/lib";
}

/* Path as registered: backslashes turned into slashes, surrounding quotes
 * removed. */
void convert_path(const char *in, char *out)
{
    std::string p(in);
    if (p.size() >= 2 && (p.front() == '"' || p.front() == '\'') && p.back() == p.front())
        p = p.substr(1, p.size() - 2);
    for (char &c : p)
        if (c == '\\')
            c = '/';
    copy_cut(out, p.c_str(), LEN_PATH + 1);
}

int direct_find(const char *name)
{
    for (int i = 0; i <= last_job_ind; i++)
        if (strcasecmp(direct_jobs[i].name, name) == 0)
            return i;
    return -1;
}

} // namespace

/* ---- site directories ---- */

/* csn__fwutil_get_user_dir: the user level's directory (module storage). */
const char *csn__fwutil_get_user_dir(void)
{
    if (!user_dir_set) {
        copy_cut(user_dir, gen__kavro_user_dir(), sizeof(user_dir));
        user_dir_set = true;
    }
    return user_dir;
}

/* csn__fwutil_get_host_dir: the host level's directory (module storage). */
const char *csn__fwutil_get_host_dir(void)
{
    if (!host_dir_set) {
        copy_cut(host_dir, gen__kavro_host_dir(), sizeof(host_dir));
        host_dir_set = true;
    }
    return host_dir;
}

/* csn__fwutil_get_share_dir: CORSANE_SHAREDIR, else the root's "/share". */
const char *csn__fwutil_get_share_dir(void)
{
    if (!share_dir_set) {
        const char *env = gen__unix_getenv("CORSANE_SHAREDIR");
        copy_cut(share_dir, !STREMPTY(env) ? env : gen__kavro_get_root("/share"), sizeof(share_dir));
        share_dir_set = true;
    }
    return share_dir;
}

/* csn__fwutil_get_path
 *     The site path of a file or directory name: search type 0 user, host and
 *     system; 1 user; 2 system; 3 host. The first level where it exists wins,
 *     else the last level searched. 354001 for another type. */
int csn__fwutil_get_path(int search_type, const char *name, char *path, int size)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(path) && size > 0, CSN_FWUTIL_STATUS_ARG);
    int mode;
    switch (search_type) {
    case 0:
        mode = KAVRO_DIR_USER | KAVRO_DIR_HOST | KAVRO_DIR_SYS;
        break;
    case 1:
        mode = KAVRO_DIR_USER;
        break;
    case 2:
        mode = KAVRO_DIR_SYS;
        break;
    case 3:
        mode = KAVRO_DIR_HOST;
        break;
    default:
        GEN_ASSERT(search_type >= 0 && search_type <= 3, CSN_FWUTIL_STATUS_ARG);
        return CSN_FWUTIL_STATUS_ARG;
    }
    if (gen__kavro_dir_path(mode, name, path, size, nullptr) != E_OK) {
        GEN_TRACE();
        return CSN_FWUTIL_STATUS_ARG;
    }
    return E_OK;
}

/* csn__fwutil_set_group: the group whose folder the site-file search includes. */
int csn__fwutil_set_group(const char *name)
{
    GEN_ASSERT(L_PTR(name), CSN_FWUTIL_STATUS_ARG);
    copy_cut(group_name, name, sizeof(group_name));
    return E_OK;
}

/* csn__fwutil_find_site_file
 *     Search type 0: the first of user, group and host holding the name, else
 *     the system candidate; 1 to 4 take the user, system, host or group
 *     candidate without testing. */
int csn__fwutil_find_site_file(int search_type, const char *name, char *path, int size)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(path) && size > 0, CSN_FWUTIL_STATUS_ARG);
    std::string user = std::string(csn__fwutil_get_user_dir()) + "/" + name;
    std::string group = group_name[0] ? std::string(gen__kavro_get_root("/groups")) + "/" + group_name + "/" + name
                                      : std::string();
    std::string host = std::string(csn__fwutil_get_host_dir()) + "/" + name;
    std::string sys_dir = gen__kavro_get_root("/sys");
    std::string sys = sys_dir + "/" + name;
    std::string pick;
    switch (search_type) {
    case 0:
        if (exists(user))
            pick = user;
        else if (!group.empty() && exists(group))
            pick = group;
        else if (exists(host))
            pick = host;
        else {
            if (!exists(sys_dir))
                ::mkdir(sys_dir.c_str(), 0755);
            pick = sys;
        }
        break;
    case 1:
        pick = user;
        break;
    case 2:
        pick = sys;
        break;
    case 3:
        pick = host;
        break;
    case 4:
        pick = group;
        break;
    default:
        GEN_ASSERT(search_type >= 0 && search_type <= 4, CSN_FWUTIL_STATUS_ARG);
    }
    std::snprintf(path, (size_t)size, "%s", pick.c_str());
    return E_OK;
}

/* ---- the direct job list and the view job ---- */

/* csn__fwutil_job_add
 *     Registers a job directory under a name: in the viewer it replaces the
 *     view job; otherwise it is appended (354007 for a name listed already). */
int csn__fwutil_job_add(const char *path, const char *name)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(name), CSN_FWUTIL_STATUS_ARG);
    if (view_only()) {
        convert_path(path, direct_jobs[0].path);
        copy_cut(direct_jobs[0].name, name, sizeof(direct_jobs[0].name));
        last_job_ind = 0;
        return E_OK;
    }
    if (direct_find(name) >= 0) {
        gen__log_report("WARNING", "Job %s already exits", path);
        return CSN_FWUTIL_STATUS_LISTED;
    }
    GEN_ASSERT(last_job_ind + 1 < CSN_FWUTIL_MAX_DIRECT, CSN_FWUTIL_STATUS_ARG);
    last_job_ind++;
    convert_path(path, direct_jobs[last_job_ind].path);
    copy_cut(direct_jobs[last_job_ind].name, name, sizeof(direct_jobs[last_job_ind].name));
    return E_OK;
}

/* csn__fwutil_job_last
 *     The name of the job registered last (the view job's, lower-cased, in
 *     the viewer; empty when none). */
int csn__fwutil_job_last(char *name)
{
    GEN_ASSERT(L_PTR(name), CSN_FWUTIL_STATUS_ARG);
    if (view_only()) {
        gen__str_cpy(name, last_job_ind >= 0 ? direct_jobs[0].name : "", LEN_NAME);
        gen__str_lower(name);
        return E_OK;
    }
    GEN_ASSERT(last_job_ind >= 0, CSN_FWUTIL_STATUS_ARG);
    gen__str_cpy(name, direct_jobs[last_job_ind].name, LEN_NAME);
    return E_OK;
}

/* csn__fwutil_direct_name_next, csn__fwutil_direct_path_next
 *     Walk the direct list: *index_p from 0; *got_p false past the end. */
int csn__fwutil_direct_name_next(int *index_p, char *text, bool *got_p)
{
    GEN_ASSERT(direct_access(), CSN_FWUTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(index_p) && L_PTR(text) && L_PTR(got_p), CSN_FWUTIL_STATUS_ARG);
    *got_p = *index_p >= 0 && *index_p <= last_job_ind;
    if (*got_p)
        gen__str_cpy(text, direct_jobs[(*index_p)++].name, LEN_NAME);
    return E_OK;
}

int csn__fwutil_direct_path_next(int *index_p, char *text, bool *got_p)
{
    GEN_ASSERT(direct_access(), CSN_FWUTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(index_p) && L_PTR(text) && L_PTR(got_p), CSN_FWUTIL_STATUS_ARG);
    *got_p = *index_p >= 0 && *index_p <= last_job_ind;
    if (*got_p)
        gen__str_cpy(text, direct_jobs[(*index_p)++].path, LEN_PATH);
    return E_OK;
}

/* csn__fwutil_direct_path: the directory of a direct job (354003 unlisted). */
int csn__fwutil_direct_path(const char *name, char *path)
{
    GEN_ASSERT(direct_access(), CSN_FWUTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(name) && L_PTR(path), CSN_FWUTIL_STATUS_ARG);
    int i = direct_find(name);
    if (i < 0) {
        gen__err_ext_set(CSN_FWUTIL_STATUS_NOT_FOUND, "job: %s", name);
        return CSN_FWUTIL_STATUS_NOT_FOUND;
    }
    gen__str_cpy(path, direct_jobs[i].path, LEN_PATH);
    return E_OK;
}

int csn__fwutil_direct_rename(const char *name, const char *new_name)
{
    GEN_ASSERT(direct_access(), CSN_FWUTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(name) && L_PTR(new_name), CSN_FWUTIL_STATUS_ARG);
    int i = direct_find(name);
    if (i < 0) {
        gen__err_ext_set(CSN_FWUTIL_STATUS_NOT_FOUND, "job: %s", name);
        return CSN_FWUTIL_STATUS_NOT_FOUND;
    }
    copy_cut(direct_jobs[i].name, new_name, sizeof(direct_jobs[i].name));
    return E_OK;
}

int csn__fwutil_direct_remove(const char *name)
{
    GEN_ASSERT(direct_access(), CSN_FWUTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(name), CSN_FWUTIL_STATUS_ARG);
    int i = direct_find(name);
    if (i < 0) {
        gen__err_ext_set(CSN_FWUTIL_STATUS_NOT_FOUND, "job: %s", name);
        return CSN_FWUTIL_STATUS_NOT_FOUND;
    }
    for (int k = i; k < last_job_ind; k++)
        direct_jobs[k] = direct_jobs[k + 1];
    last_job_ind--;
    return E_OK;
}

/* ---- jobs by name ---- */

/* csn__fwutil_expand_path
 *     A path beginning with "$" becomes the value of the variable it names
 *     (354008 "Variable: %s" when unset); any other path is copied. */
int csn__fwutil_expand_path(const char *in, char *out)
{
    GEN_ASSERT(L_PTR(in) && L_PTR(out), CSN_FWUTIL_STATUS_ARG);
    GEN_ASSERT(STRLEN(in) >= 2, CSN_FWUTIL_STATUS_ARG);
    if (in[0] != '$') {
        gen__str_cpy(out, in, LEN_PATH);
        return E_OK;
    }
    const char *value = gen__unix_getenv(in + 1);
    if (STREMPTY(value)) {
        gen__err_ext_set(CSN_FWUTIL_STATUS_VARIABLE, "Variable: %s", in + 1);
        return CSN_FWUTIL_STATUS_VARIABLE;
    }
    gen__str_cpy(out, value, LEN_PATH);
    return E_OK;
}

/* csn__fwutil_db_path
 *     A database's directory, with the name appended when given. */
int csn__fwutil_db_path(const char *db, const char *name, char *path)
{
    GEN_ASSERT(L_PTR(path), CSN_FWUTIL_STATUS_ARG);
    std::string dir;
    if (L_PTR(name) && std::strcmp(name, "lib") == 0 && (view_only() || direct_access())) {
        dir = lib_dir();
        gen__str_cpy(path, dir.c_str(), LEN_PATH);
        return E_OK;
    }
    csn_db_struc *dbs = nullptr;
    int num = 0;
    GEN_RAISE(csn__fwutil_dblist_read());
    GEN_RAISE(csn__fwutil_dblist_get(&dbs, &num));
    int found = -1;
    for (int i = 0; i < num && found < 0; i++)
        if (!L_PTR(db) ? i == 0 : std::strcmp(dbs[i].name, db) == 0)
            found = i;
    if (found < 0) {
        GEN_FREE(dbs);
        gen__err_ext_set(CSN_FWUTIL_STATUS_NOT_FOUND, "Database: %s", L_PTR(db) ? db : "");
        return CSN_FWUTIL_STATUS_NOT_FOUND;
    }
    char expanded[LEN_PATH + 1];
    int st = csn__fwutil_expand_path(dbs[found].path, expanded);
    GEN_FREE(dbs);
    GEN_RAISE(st);
    dir = expanded;
    if (L_PTR(name)) {
        if (dir.empty() || dir.back() != '/')
            dir += "/";
        dir += name;
    }
    copy_cut(path, dir.c_str(), LEN_PATH + 1);
    return E_OK;
}

/* csn__fwutil_job_dir
 *     A job's directory from its name and database, by the mode's rule. */
int csn__fwutil_job_dir(const char *name, const char *db, char *path, int size)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(path), CSN_FWUTIL_STATUS_ARG);
    GEN_ASSERT((int)std::strlen(name) + 50 <= size, CSN_FWUTIL_STATUS_ARG);
    char dir[LEN_PATH + 1];
    if (std::strcmp(name, lib_job) == 0) {
        GEN_RAISE(csn__fwutil_db_path(db, "lib", dir));
        copy_cut(path, dir, size);
        return E_OK;
    }
    if (view_only()) {
        copy_cut(path, name, size);
        return E_OK;
    }
    if (direct_access()) {
        int i = direct_find(name);
        if (i < 0) {
            gen__err_ext_set(CSN_FWUTIL_STATUS_NOT_FOUND, "job: %s", name);
            return CSN_FWUTIL_STATUS_NOT_FOUND;
        }
        copy_cut(path, direct_jobs[i].path, size);
        return E_OK;
    }
    GEN_RAISE(csn__fwutil_db_path(db, "jobs", dir));
    std::string p = std::string(dir) + "/" + name;
    bool relative = false, found = false;
    gen__cfg_get("fw_relative_job_path", &relative, &found);
    if (found && relative)
        p += "/corsane";
    copy_cut(path, p.c_str(), size);
    return E_OK;
}

namespace
{

int job_get(const char *name, csn_job_struc *job, bool last_for_lib)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(job), CSN_FWUTIL_STATUS_ARG);
    std::memset(job, 0, sizeof(*job));
    bool is_lib = std::strcmp(name, lib_job) == 0;
    if (view_only()) {
        if (!is_lib && last_job_ind < 0) {
            gen__err_ext_set(CSN_FWUTIL_STATUS_NOT_FOUND, "job: %s", name);
            return CSN_FWUTIL_STATUS_NOT_FOUND;
        }
        copy_cut(job->name, name, sizeof(job->name));
        copy_cut(job->path, is_lib ? lib_dir().c_str() : direct_jobs[0].path, sizeof(job->path));
        return E_OK;
    }
    if (job_cache_set && std::strcmp(job_cache.name, name) == 0 && exists(job_cache.path)) {
        *job = job_cache;
        return E_OK;
    }
    if (direct_access() && is_lib) {
        copy_cut(job->name, name, sizeof(job->name));
        copy_cut(job->path, lib_dir().c_str(), sizeof(job->path));
    } else {
        const csn_joblist_struc *jobs = nullptr;
        int num = 0;
        GEN_RAISE(csn__fwutil_joblist_read(true, false));
        GEN_RAISE(csn__fwutil_joblist_entries(&jobs, &num));
        int found = -1, count = 0;
        if (last_for_lib && is_lib) {
            found = num - 1;
            count = num > 0 ? 1 : 0;
        } else {
            for (int i = 0; i < num; i++)
                if (gen__str_match(jobs[i].name, name)) {
                    if (found < 0)
                        found = i;
                    count++;
                }
        }
        if (found < 0) {
            gen__err_ext_set(CSN_FWUTIL_STATUS_NOT_FOUND, "job: %s", name);
            return CSN_FWUTIL_STATUS_NOT_FOUND;
        }
        GEN_CHECK(count <= 1);
        copy_cut(job->name, jobs[found].name, sizeof(job->name));
        copy_cut(job->db, jobs[found].db, sizeof(job->db));
        copy_cut(job->access, jobs[found].access, sizeof(job->access));
        GEN_RAISE(csn__fwutil_job_dir(job->name, job->db, job->path, (int)sizeof(job->path)));
    }
    job_cache = *job;
    job_cache_set = true;
    return E_OK;
}

} // namespace

/* csn__fwutil_job_get
 *     Fills a job record for a name: in the viewer any name but the library
 *     job's is the view job (354003 before one is registered). */
int csn__fwutil_job_get(const char *name, csn_job_struc *job)
{
    GEN_RAISE(job_get(name, job, false));
    return E_OK;
}

/* csn__fwutil_job_get_last: as csn__fwutil_job_get; the library job is the
 * job list's last entry outside the viewer. */
int csn__fwutil_job_get_last(const char *name, csn_job_struc *job)
{
    GEN_RAISE(job_get(name, job, true));
    return E_OK;
}

/* csn__fwutil_job_path
 *     A job's directory (LEN_PATH + 1 bytes); with no name in the viewer, the
 *     view job's. */
int csn__fwutil_job_path(const char *name, char *path)
{
    GEN_ASSERT(L_PTR(path), CSN_FWUTIL_STATUS_ARG);
    csn_job_struc job;
    if (!L_PTR(name) && view_only()) {
        GEN_RAISE(job_get(last_job_ind >= 0 ? direct_jobs[0].name : "", &job, false));
    } else {
        GEN_RAISE(job_get(name, &job, false));
    }
    gen__str_cpy(path, job.path, LEN_PATH);
    return E_OK;
}

/* csn__fwutil_job_dir_free
 *     0 when the job's directory does not exist, else 354005 with the path. */
int csn__fwutil_job_dir_free(const char *name, char *path)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(path), CSN_FWUTIL_STATUS_ARG);
    GEN_RAISE(csn__fwutil_job_dir(name, nullptr, path, LEN_PATH + 1));
    return exists(path) ? CSN_FWUTIL_STATUS_EXISTS : E_OK;
}

/* csn__fwutil_find_update_file
 *     The first of the places the flags name that holds the name: the job's
 *     "user" folder (1), the user directory (4), the host directory (16),
 *     the system directory (8); else the installation's "/all/update/sys/"
 *     (32). A single flag takes its place untested. *place_p the place. */
int csn__fwutil_find_update_file(int flags, const char *name, const char *job, char *path, int size, int *place_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(path) && size > 0, CSN_FWUTIL_STATUS_ARG);
    static const int order[] = {1, 4, 16, 8};
    bool single = flags == 1 || flags == 4 || flags == 16 || flags == 8 || flags == 32;
    std::string found;
    int place = 32;
    for (int f : order) {
        if (!(flags & f))
            continue;
        std::string dir;
        if (f == 1) {
            char jdir[LEN_PATH + 1];
            if (!L_PTR(job) || csn__fwutil_job_path(job, jdir) != E_OK)
                continue;
            dir = std::string(jdir) + "/user";
        } else if (f == 4)
            dir = csn__fwutil_get_user_dir();
        else if (f == 16)
            dir = csn__fwutil_get_host_dir();
        else
            dir = gen__kavro_get_root("/sys");
        std::string candidate = dir + "/" + name;
        if (single || exists(candidate)) {
            found = candidate;
            place = f;
            break;
        }
    }
    if (found.empty()) {
        const char *edir = gen__kavro_get_epath();
        found = std::string(L_PTR(edir) ? edir : "") + "/all/update/sys/" + name;
        place = 32;
    }
    std::snprintf(path, (size_t)size, "%s", found.c_str());
    if (L_PTR(place_p))
        *place_p = place;
    return E_OK;
}

/* csn__fwutil_reset: forgets the registered jobs and the cached lookups,
 * the site paths among them (tests). */
void csn__fwutil_reset(void)
{
    gen__kavro_reset();
    last_job_ind = -1;
    job_cache_set = false;
    user_dir_set = host_dir_set = share_dir_set = false;
    group_name[0] = '\0';
}
