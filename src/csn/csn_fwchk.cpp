/* csn_fwchk.cpp
 *     The job list consistency checker: compares the job list and the
 *     database list with the directories on disk and repairs the job list in
 *     four phases, unattended or asking a confirmation routine before every
 *     change. */
#include "csn.h"

#include <cstdarg>
#include <string>
#include <vector>

namespace
{

csn_fw_confirm_rtn confirm_rtn = nullptr;
bool interactive_run = false;

/* Asks when interactive; true unless refused. */
bool ask(const char *fmt, ...) GEN_PRINTF_LIKE(1, 2);
// Every question counts as yes when the run is not interactive or no confirm routine was given, so
// an unattended check applies every repair. The answer starts as true, so a confirm routine that
// leaves it untouched also agrees. A question longer than the buffer of two paths plus 200 bytes
// is cut short by vsnprintf.
bool ask(const char *fmt, ...)
{
    if (!interactive_run || !L_PTR(confirm_rtn))
        return true;
    char question[2 * LEN_PATH + 200];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(question, sizeof(question), fmt, ap);
    va_end(ap);
    bool yes = true;
    confirm_rtn(question, &yes);
    return yes;
}

bool is_dir(const std::string &path)
{
    // Only path type 2 counts as a directory; elsewhere in the checker, type 0 is treated as a
    // missing path.
    return gen__fs_path_type(path.c_str()) == 2;
}

// Copies the database list into a vector and frees the returned array. If the list cannot be
// fetched, the result is empty and the calling phase loops over nothing.
std::vector<csn_db_struc> db_list(void)
{
    csn_db_struc *list = nullptr;
    int num = 0;
    std::vector<csn_db_struc> v;
    if (csn__fwutil_dblist_get(&list, &num) == E_OK) {
        v.assign(list, list + num);
        GEN_FREE(list);
    }
    return v;
}

// The entries are copied, so the joblist phase walks a snapshot while it removes entries from the
// live list.
std::vector<csn_joblist_struc> job_list(void)
{
    const csn_joblist_struc *list = nullptr;
    int num = 0;
    csn__fwutil_joblist_entries(&list, &num);
    return std::vector<csn_joblist_struc>(list, list + num);
}

// Phase 1 only reports each database whose "jobs" directory is missing; it changes nothing.
int phase_dblist(int phase)
{
    if (!ask("checking dblist entries, continue ?"))
        return E_OK;
    gen__log_report("NONE", "\nPhase %d: Checking dblist entries...\n", phase);
    std::vector<csn_db_struc> dbs = db_list();
    int n = 0;
    for (const csn_db_struc &d : dbs) {
        gen__log_progress_rate(++n, 1, "databases", (int)dbs.size(), "%s", d.name);
        std::string jobs = std::string(d.path) + "/jobs";
        if (!is_dir(jobs))
            gen__log_report("NONE", "Warning: jobs path of db %s does not exist (%s)\n", d.name, jobs.c_str());
    }
    return E_OK;
}

int delete_entry(const char *name)
{
    gen__log_report("NONE", "Deleting job entry %s\n", name);
    // Removes the entry by name only, with empty database and access texts.
    GEN_RAISE(csn__fwutil_joblist_update(CSN_JOBLIST_REMOVE, name, name, "", "", false));
    return E_OK;
}

// Each entry goes through three tests in turn: an unknown database, a missing job directory, and a
// name already kept. The first confirmed test deletes the entry and moves on to the next one. For
// example, entries A, B, A give kept = {A, B} before the third, so the second A is offered as a
// duplicate and removed with remove_last.
int phase_joblist(int phase)
{
    if (!ask("checking joblist entries, continue ?"))
        return E_OK;
    gen__log_report("NONE", "\nPhase %d: Checking joblist entries...\n", phase);
    std::vector<csn_joblist_struc> entries = job_list();
    bool lib_met = false;
    // With KAVRO_GROUP_NAME set, entries of databases not in the list are skipped silently instead
    // of being offered for deletion.
    bool grouped = !STREMPTY(gen__unix_getenv("KAVRO_GROUP_NAME"));
    std::vector<std::string> kept;
    int n = 0;
    for (const csn_joblist_struc &e : entries) {
        gen__log_progress_rate(++n, 5, "jobs", (int)entries.size(), "%s", e.name);
        if (csn__fwutil_is_lib(e.name))
            lib_met = true;
        bool db_known = csn__fwutil_db_find(e.db) >= 0;
        if (grouped && !db_known)
            continue;
        if (!db_known && ask("job %s belongs to unknown db %s, delete entry ?", e.name, e.db)) {
            GEN_RAISE(delete_entry(e.name));
            continue;
        }
        csn_job_struc job;
        GEN_RAISE(csn__fwutil_job_get(e.name, &job));
        if (!is_dir(job.path)) {
            char jobs_dir[LEN_PATH + 1] = "";
            // The question names the database when its jobs directory itself is missing, and the
            // job path otherwise.
            bool db_missing = csn__fwutil_db_path(e.db, "jobs", jobs_dir) != E_OK || !is_dir(jobs_dir);
            bool yes = db_missing ? ask("path to db %s does not exist for job %s, delete entry ?", e.db, e.name)
                                  : ask("job %s does not exist in %s, delete entry ?", e.name, job.path);
            if (yes) {
                GEN_RAISE(delete_entry(e.name));
                continue;
            }
        }
        bool dup = false;
        for (const std::string &k : kept)
            dup = dup || k == e.name;
        if (dup && ask("job %s has duplicate entries, delete last entry ?", e.name)) {
            gen__log_report("NONE", "Deleting job entry %s\n", e.name);
            GEN_RAISE(csn__fwutil_joblist_remove_last(e.name));
            continue;
        }
        // A refused duplicate is pushed again; this only repeats a name already in kept.
        kept.push_back(e.name);
    }
    if (!lib_met)
        gen__log_report("NONE", "Warning: corsanelib does not exist in joblist\n");
    return E_OK;
}

// Phase 3 works the other way round from phase 2: it lists each database's jobs directory and
// offers an entry for every name that has none. A name listed under another database is only
// warned about.
int phase_dirs(int phase)
{
    if (!ask("checking database directories, continue ?"))
        return E_OK;
    gen__log_report("NONE", "\nPhase %d: Checking db directories...\n", phase);
    std::vector<csn_db_struc> dbs = db_list();
    int n = 0;
    for (const csn_db_struc &d : dbs) {
        gen__log_progress_rate(++n, 1, "databases", (int)dbs.size(), "%s", d.name);
        if (!ask("checking database %s in %s, continue ?", d.name, d.path))
            continue;
        gen__log_report("NONE", "Checking db %s\n", d.name);
        char dir[LEN_PATH + 1];
        if (csn__fwutil_expand_path(d.path, dir) != E_OK || !is_dir(dir)) {
            gen__log_report("NONE", "Warning: path of db %s does not exist (%s)\n", d.name, d.path);
            continue;
        }
        std::string jobs = std::string(dir) + "/jobs";
        if (!is_dir(jobs)) {
            gen__log_report("NONE", "Warning: no jobs in db %s\n", d.name);
            continue;
        }
        char **names = nullptr;
        int num = 0;
        GEN_RAISE(gen__fs_dir_list(jobs.c_str(), "*", &names, &num, 0));
        int st = E_OK;
        // st stops the loop at the first failing add. The name list is still freed before that
        // status is raised.
        for (int i = 0; i < num && st == E_OK; i++) {
            std::string path = jobs + "/" + names[i];
            if (gen__fs_path_type(path.c_str()) == 0) {
                gen__log_report("NONE", "Warning: Bad job path %s (could be bad link)\n", path.c_str());
                continue;
            }
            int k = csn__fwutil_joblist_find(names[i]);
            if (k >= 0) {
                // The entries are fetched anew for each name, because adds made earlier in this
                // loop can change the live list that k indexes.
                const csn_joblist_struc *cur = nullptr;
                int cnum = 0;
                csn__fwutil_joblist_entries(&cur, &cnum);
                if (std::strcmp(cur[k].db, d.name) != 0)
                    gen__log_report("NONE", "Warning: job %s already exists in db %s\n", names[i], cur[k].db);
                continue;
            }
            if (ask("job %s in db %s does not have a joblist entry, add entry ?", names[i], d.name)) {
                gen__log_report("NONE", "add job entry %s in db %s\n", names[i], d.name);
                st = csn__fwutil_joblist_update(CSN_JOBLIST_ADD, nullptr, names[i], d.name, "", false);
            }
        }
        gen__str_list_free(names, num);
        GEN_RAISE(st);
    }
    return E_OK;
}

// Phase 4 offers a check-in only for job locks ('j') in mode 1 whose name has no entry. The
// check-in's own status is not looked at.
int phase_locks(int phase)
{
    if (!ask("checking rcs lock entries, continue ?"))
        return E_OK;
    gen__log_report("NONE", "\nPhase %d: Checking rcs locks...\n", phase);
    csl_rcs_lock_struc *locks = nullptr;
    int num = 0;
    GEN_RAISE(csl__rcs_get_mode("*", &locks, &num));
    for (int i = 0; i < num; i++) {
        gen__log_progress_rate(i + 1, 1, "locks", num, "%s", locks[i].name);
        if (locks[i].kind != 'j' || locks[i].mode != 1 || csn__fwutil_joblist_find(locks[i].name) >= 0)
            continue;
        if (ask("job %s checked out and does not exist, check in ?", locks[i].name)) {
            gen__log_report("NONE", "checking in job %s\n", locks[i].name);
            csl__rcs_checkin(locks[i].name);
        }
    }
    return E_OK;
}

typedef int (*phase_rtn)(int phase);
// The phases run in this order and get numbers 1 to 4. Lock checking comes last, so it sees
// entries already deleted in phase 2 or added in phase 3.
const phase_rtn phases[] = {phase_dblist, phase_joblist, phase_dirs, phase_locks};

// A missing joblist file is created through gen__fs_mkdir with flag 1; any descriptor it hands
// back is closed. Both lists are read before the phases start, and the first failing phase stops
// the rest.
int check_run(void)
{
    std::string path = std::string(csn__fwutil_get_share_dir()) + "/joblist";
    if (gen__fs_path_type(path.c_str()) == 0 && ask("joblist file does not exist, create ?")) {
        gen__log_report("NONE", "Creating missing joblist file in %s ...\n", path.c_str());
        int fd = -1;
        GEN_RAISE(gen__fs_mkdir(path.c_str(), 0775, 1, &fd));
        if (fd >= 0)
            gen__unix_close(fd);
    }
    GEN_RAISE(csn__fwutil_dblist_read());
    GEN_RAISE(csn__fwutil_joblist_read(false, false));
    for (int i = 0; i < (int)(sizeof(phases) / sizeof(phases[0])); i++)
        GEN_RAISE(phases[i](i + 1));
    return E_OK;
}

} // namespace

/* csn__fwutil_check
 *     Checks and repairs the job list under its lock, asking the confirm
 *     routine before every change when interactive. Returns the first
 *     failing status. */
int csn__fwutil_check(bool interactive, csn_fw_confirm_rtn confirm)
{
    // Set before any phase runs, since ask reads them.
    confirm_rtn = confirm;
    interactive_run = interactive;
    csn_fwutil_lock_rtn lock = nullptr, unlock = nullptr;
    csn__fwutil_get_lock_rtns(&lock, &unlock);
    // The job list is checked under a write lock on "joblist", so a lock routine must already have
    // been registered. Unlock runs even when check_run fails; its status is raised only
    // afterwards.
    GEN_ASSERT(L_PTR(lock), CSN_FWUTIL_STATUS_ARG);
    GEN_RAISE(lock('w', "joblist"));
    int st = check_run();
    if (L_PTR(unlock))
        unlock('w', "joblist");
    GEN_RAISE(st);
    return E_OK;
}
