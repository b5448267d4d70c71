/* csn_fw.cpp
 *     Framework operations on whole jobs: create, rename or move, copy, set
 *     the access text, delete and import a job directory, unused names for
 *     forms and flows, and text messages to other users. The job-list lock
 *     routines are set here at start-up. */
#include "csn.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

namespace
{

csn_fw_err_rtn csn_err_rtn = nullptr;
char last_missing_path[LEN_PATH + 1] = "";

bool direct_access(void)
{
    return csn__ver_is_direct_access(0);
}

bool relative_paths(void)
{
    bool val = false, found = false;
    gen__cfg_get("fw_relative_job_path", &val, &found);
    return found && val;
}

int check_name(const char *name)
{
    GEN_ASSERT(!STREMPTY(name), CSN_FW_STATUS_ARG);
    GEN_RAISE(gen__kavro_name_check(name));
    return E_OK;
}

bool listed(const char *name)
{
    const csn_joblist_struc *jobs = nullptr;
    int num = 0;
    csn__fwutil_joblist_entries(&jobs, &num);
    for (int i = 0; i < num; i++)
        if (std::strcmp(jobs[i].name, name) == 0)
            return true;
    return false;
}

int refuse_listed(const char *name)
{
    GEN_RAISE(csn__fwutil_joblist_read(true, false));
    if (listed(name)) {
        gen__err_ext_set(CSN_FW_STATUS_EXISTS, "job: %s", name);
        return CSN_FW_STATUS_EXISTS;
    }
    return E_OK;
}

int missing_path(const char *path)
{
    gen__err_ext_set(CSN_FW_STATUS_NO_PATH, "Path %s does not exist", path);
    return CSN_FW_STATUS_NO_PATH;
}

int make_dir(const std::string &path, int mode)
{
    GEN_RAISE(gen__fs_mkdir(path.c_str(), mode, 0, nullptr));
    return E_OK;
}

std::string strip_slash(const char *dir)
{
    std::string d(dir);
    if (d.size() > 1 && d.back() == '/')
        d.pop_back();
    return d;
}

/* A direct job's new directory: the old one's parent with the new name. */
void sibling_dir(const char *old_dir, const char *new_name, char *out)
{
    std::string d(old_dir);
    size_t sl = d.rfind('/');
    std::snprintf(out, LEN_PATH + 1, "%s/%s", sl == std::string::npos ? "." : d.substr(0, sl).c_str(), new_name);
}

} // namespace

/* csn__fw_lock_cb, csn__fw_unlock_cb: the job list's lock routines. */
int csn__fw_lock_cb(int mode, const char *name)
{
    return csn__lock_lock(mode, 1, 11, name, 0);
}

int csn__fw_unlock_cb(int mode, const char *name)
{
    return csn__lock_unlock(mode, 11, name, 0);
}

/* csn__fw_init: sets the job list's lock routines. */
int csn__fw_init(void)
{
    GEN_RAISE(csn__fwutil_set_lock_rtns(csn__fw_lock_cb, csn__fw_unlock_cb));
    return E_OK;
}

int csn__fw_set_err_rtn(csn_fw_err_rtn rtn)
{
    csn_err_rtn = rtn;
    return E_OK;
}

int csn__fw_err(int a, int b, int c)
{
    GEN_ASSERT(L_PTR(csn_err_rtn), CSN_FW_STATUS_ARG);
    csn_err_rtn(a, b, c);
    return E_OK;
}

/* csn__fw_db_list: the names of the databases matching the pattern, in byte
 * order when asked. */
int csn__fw_db_list(const char *pattern, char ***list_p, int *num_p, bool sort)
{
    GEN_RAISE(csn__fwutil_db_names(pattern, list_p, num_p));
    if (sort && *num_p > 1)
        std::sort(*list_p, *list_p + *num_p, [](const char *a, const char *b) { return std::strcmp(a, b) < 0; });
    return E_OK;
}

/* csn__fw_job_create
 *     Creates a job in a database (the first listed when none is given):
 *     its directory with "forms" and "flows", its job list entry, and the
 *     creator routine's work. 96005 "job: %s" for a listed name. */
int csn__fw_job_create(const char *name, const char *db, void *data, csn_fw_creator_rtn creator)
{
    GEN_ASSERT(!STREMPTY(name), CSN_FW_STATUS_ARG);
    GEN_RAISE(check_name(name));
    GEN_RAISE(refuse_listed(name));
    size_t db_max = direct_access() ? LEN_PATH : LEN_NAME;
    char dbname[LEN_PATH + 1] = "";
    if (L_PTR(db)) {
        GEN_ASSERT(std::strlen(db) <= db_max, CSN_FW_STATUS_ARG);
        std::snprintf(dbname, sizeof(dbname), "%s", db);
    } else {
        GEN_RAISE(csn__fwutil_dblist_read());
        csn_db_struc *dbs = nullptr;
        int num = 0;
        GEN_RAISE(csn__fwutil_dblist_get(&dbs, &num));
        if (num > 0)
            std::snprintf(dbname, sizeof(dbname), "%s", dbs[0].name);
        GEN_FREE(dbs);
    }
    char dir[LEN_PATH + 1];
    if (direct_access())
        std::snprintf(dir, sizeof(dir), "%s/%s", strip_slash(dbname).c_str(), name);
    else
        GEN_RAISE(csn__fwutil_job_dir(name, dbname, dir, (int)sizeof(dir)));
    GEN_RAISE(make_dir(dir, 0775));
    GEN_RAISE(make_dir(std::string(dir) + "/forms", 0775));
    GEN_RAISE(make_dir(std::string(dir) + "/flows", 0775));
    if (direct_access()) {
        if (csn__fwutil_job_add(dir, name) == CSN_FWUTIL_STATUS_LISTED)
            gen__log_report("WARNING", "Job name %s is duplicated, ignoring job at %s", name, dir);
    } else {
        GEN_RAISE(csn__fwutil_joblist_update(CSN_JOBLIST_ADD, nullptr, name, dbname, "", true));
    }
    int out = 0;
    char holder[LEN_NAME + 1] = "";
    csn__lock_checkinout(1, name, &out, holder);
    if (L_PTR(creator)) {
        int st = creator(name, dir, data);
        if (st != E_OK) {
            csn__fw_job_remove(name, true);
            GEN_RAISE(st);
        }
    }
    return E_OK;
}

/* csn__fw_job_rename
 *     Renames a job or moves it to another database; giving its own
 *     database again changes nothing. 96006 while job paths are relative. */
int csn__fw_job_rename(const char *name, const char *new_name, const char *new_db)
{
    GEN_ASSERT(!STREMPTY(name) && L_PTR(new_name), CSN_FW_STATUS_ARG);
    if (relative_paths())
        return CSN_FW_STATUS_RELATIVE;
    csn_job_struc job;
    GEN_RAISE(csn__fwutil_job_get(name, &job));
    GEN_RAISE(check_name(new_name));
    char target_db[LEN_NAME + 1];
    std::snprintf(target_db, sizeof(target_db), "%s", job.db);
    if (!direct_access() && L_PTR(new_db)) {
        if (std::strcmp(new_db, job.db) == 0)
            return E_OK;
        std::snprintf(target_db, sizeof(target_db), "%s", new_db);
    } else if (!L_PTR(new_db)) {
        GEN_RAISE(refuse_listed(new_name));
    }
    if (direct_access())
        GEN_RAISE(csn__fwutil_direct_rename(name, new_name));
    char new_dir[LEN_PATH + 1];
    if (direct_access()) {
        sibling_dir(job.path, new_name, new_dir);
    } else {
        GEN_RAISE(csn__fwutil_job_dir(new_name, target_db, new_dir, (int)sizeof(new_dir)));
    }
    GEN_RAISE(gen__fs_rename(job.path, new_dir));
    GEN_RAISE(csn__fwutil_joblist_update(CSN_JOBLIST_REPLACE, name, new_name, target_db, job.access, true));
    if (std::strcmp(name, new_name) != 0) {
        int out = 0;
        char holder[LEN_NAME + 1] = "";
        if (csn__lock_checkinout(0, name, &out, holder) == E_OK)
            csn__lock_checkinout(1, new_name, &out, holder);
    }
    return E_OK;
}

/* csn__fw_job_set_access: the job list entry gets a new access text. */
int csn__fw_job_set_access(const char *name, const char *access)
{
    GEN_ASSERT(!STREMPTY(name) && L_PTR(access), CSN_FW_STATUS_ARG);
    csn_job_struc job;
    GEN_RAISE(csn__fwutil_job_get(name, &job));
    GEN_RAISE(csn__fwutil_joblist_update(CSN_JOBLIST_REPLACE, name, name, job.db, access, true));
    return E_OK;
}

/* csn__fw_job_copy: copies a job's directory under a new, unlisted name in
 * the same database and lists it. */
int csn__fw_job_copy(const char *name, const char *new_name)
{
    GEN_ASSERT(!STREMPTY(name) && L_PTR(new_name), CSN_FW_STATUS_ARG);
    csn_job_struc job;
    GEN_RAISE(csn__fwutil_job_get(name, &job));
    GEN_RAISE(check_name(new_name));
    GEN_RAISE(refuse_listed(new_name));
    char new_dir[LEN_PATH + 1];
    if (direct_access()) {
        sibling_dir(job.path, new_name, new_dir);
    } else {
        GEN_RAISE(csn__fwutil_job_dir(new_name, job.db, new_dir, (int)sizeof(new_dir)));
    }
    GEN_RAISE(make_dir(new_dir, 0775));
    GEN_RAISE(gen__fs_copy_dir(job.path, new_dir));
    GEN_RAISE(csn__fwutil_joblist_update(CSN_JOBLIST_ADD, nullptr, new_name, job.db, "", true));
    return E_OK;
}

int csn__fw_job_delete(const char *name)
{
    GEN_RAISE(csn__fw_job_remove(name, true));
    return E_OK;
}

/* csn__fw_job_remove
 *     Removes a job's entry (and its directory when asked). A missing
 *     directory fails once with 96004 "Path %s does not exist"; asked again
 *     for the same path, the entry is removed. */
int csn__fw_job_remove(const char *name, bool with_dir)
{
    GEN_ASSERT(!STREMPTY(name), CSN_FW_STATUS_ARG);
    csn_job_struc job;
    GEN_RAISE(csn__fwutil_job_get(name, &job));
    if (with_dir) {
        if (gen__fs_path_type(job.path) != 0) {
            GEN_RAISE(gen__fs_remove(job.path, 0));
        } else {
            int st = missing_path(job.path);
            if (std::strcmp(job.path, last_missing_path) != 0) {
                std::snprintf(last_missing_path, sizeof(last_missing_path), "%s", job.path);
                return st;
            }
        }
    }
    GEN_RAISE(csn__fwutil_joblist_update(CSN_JOBLIST_REMOVE, name, name, job.db, job.access, true));
    int out = 0;
    char holder[LEN_NAME + 1] = "";
    csn__lock_checkinout(0, name, &out, holder);
    if (direct_access())
        GEN_RAISE(csn__fwutil_direct_remove(name));
    return E_OK;
}

/* csn__fw_job_import
 *     Takes a job directory into a database under its last component's
 *     name: mode 1 copies it, 2 moves it. */
int csn__fw_job_import(const char *dir, const char *db, int mode)
{
    GEN_ASSERT(!STREMPTY(dir), CSN_FW_STATUS_ARG);
    if (mode == 2 && relative_paths())
        return CSN_FW_STATUS_RELATIVE;
    if (gen__fs_path_type(dir) == 0)
        return missing_path(dir);
    std::string d = strip_slash(dir);
    size_t sep = d.find_last_of("/\\");
    std::string name = sep == std::string::npos ? d : d.substr(sep + 1);
    GEN_RAISE(check_name(name.c_str()));
    GEN_RAISE(refuse_listed(name.c_str()));
    char target[LEN_PATH + 1];
    GEN_RAISE(csn__fwutil_job_dir(name.c_str(), db, target, (int)sizeof(target)));
    if (d != target) {
        if (mode == 1) {
            std::string src = relative_paths() ? d + "/corsane" : d;
            if (src != target) {
                GEN_RAISE(make_dir(target, 0755));
                GEN_RAISE(gen__fs_copy_dir(src.c_str(), target));
            }
        } else {
            GEN_ASSERT(mode == 2, CSN_FW_STATUS_ARG);
            GEN_RAISE(gen__fs_rename(d.c_str(), target));
        }
    }
    GEN_RAISE(csn__fwutil_joblist_update(CSN_JOBLIST_ADD, nullptr, name.c_str(), db, "", true));
    return E_OK;
}

/* csn__fw_basic_name: the name without a suffix of "+" and a whole number
 * greater than 0 (out: LEN_NAME + 1 bytes). */
int csn__fw_basic_name(const char *name, char *out)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(out), CSN_FW_STATUS_ARG);
    std::snprintf(out, LEN_NAME + 1, "%s", name);
    char *plus = std::strrchr(out, '+');
    if (plus && plus != out && plus[1]) {
        bool digits = true;
        for (const char *p = plus + 1; *p; p++)
            digits = digits && *p >= '0' && *p <= '9';
        if (digits && std::atol(plus + 1) > 0)
            *plus = '\0';
    }
    return E_OK;
}

/* csn__fw_dup_name
 *     An unused name for a form (2) or flow (3) of a job: the basic name,
 *     else the basic name with "+1", "+2" ... (out: 200 bytes). */
int csn__fw_dup_name(int type, const char *name, const char *job, char *out)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(job) && L_PTR(out), CSN_FW_STATUS_ARG);
    GEN_ASSERT(type == 2 || type == 3, CSN_FW_STATUS_ARG);
    char basic[LEN_NAME + 1];
    GEN_RAISE(csn__fw_basic_name(name, basic));
    char dir[LEN_PATH + 1];
    GEN_RAISE(csn__fwutil_job_path(job, dir));
    std::string sub = std::string(dir) + (type == 2 ? "/forms" : "/flows");
    char **names = nullptr;
    int num = 0;
    if (gen__fs_path_type(sub.c_str()) == 2)
        GEN_RAISE(gen__fs_dir_list(sub.c_str(), "*", &names, &num, 0));
    auto taken = [&](const char *cand) {
        for (int i = 0; i < num; i++)
            if (strcasecmp(names[i], cand) == 0)
                return true;
        return false;
    };
    std::snprintf(out, 200, "%s", basic);
    for (int n = 1; taken(out); n++)
        std::snprintf(out, 200, "%s+%d", basic, n);
    gen__str_list_free(names, num);
    return E_OK;
}

/* csn__fw_send_message
 *     Sends a text as the event "csn_mesg" to each "user@display.process"
 *     of a ";"-separated list (a missing part stands as "*"). Returns the
 *     last failing send's status. */
int csn__fw_send_message(const char *text, const char *dests)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(dests), CSN_FW_STATUS_ARG);
    char *native = nullptr;
    const char *body = text;
    if (!gen__nls_native_encoding() && gen__nls_str_to_native(text, &native) == E_OK && native)
        body = native;
    size_t len = std::strlen(body) + 1;
    std::vector<unsigned char> msg(236 + len, 0);
    csl__com_get_my_id(msg.data());
    uint32_t values[9];
    std::memcpy(values, msg.data() + 200, sizeof(values));
    values[8] = (uint32_t)len;
    for (uint32_t &v : values)
        v = htonl(v);
    std::memcpy(msg.data() + 200, values, sizeof(values));
    std::memcpy(msg.data() + 236, body, len);
    if (native)
        GEN_FREE(native);
    char **parts = nullptr;
    int num = 0;
    GEN_RAISE(gen__str_split(dests, ";", &parts, &num));
    int st = E_OK;
    for (int i = 0; i < num; i++) {
        char user[50] = "*", display[50] = "*", process[50] = "*";
        std::sscanf(parts[i], "%49[^@]@%49[^.].%49s", user, display, process);
        int s = csl__event_send("csn_mesg", msg.data(), (int)msg.size(), user, display, process);
        if (s != E_OK)
            st = s;
    }
    gen__str_list_free(parts, num);
    GEN_RAISE(st);
    return E_OK;
}

int csn__fw_check(bool interactive, csn_fw_confirm_rtn confirm)
{
    GEN_RAISE(csn__fwutil_check(interactive, confirm));
    return E_OK;
}

void csn__fw_reset(void)
{
    last_missing_path[0] = '\0';
    csn_err_rtn = nullptr;
}
