/* csn_fwlist.cpp
 *     The site's job list "joblist" and database list "dblist": reading them
 *     under the job-list lock, filtering and sorting them for the windows,
 *     changing and writing the job list with a backup copy. In the viewer the
 *     job list is the view job alone and the database list is empty. */
#include "csn.h"

#include <algorithm>
#include <arpa/inet.h>
#include <string>
#include <strings.h>
#include <vector>

namespace
{

// The library job's name. stop_after_lib and csn__fwutil_joblist_last compare it without regard to
// case, but csn__fwutil_is_lib wants an exact match.
const char lib_job[] = "corsanelib";

// The in-memory job list. Each job list reading replaces it, and csn__fwutil_joblist_entries hands
// out a pointer into it.
std::vector<csn_joblist_struc> jobs;
// The in-memory database list. Each database list reading replaces it, and csn__fwutil_dblist_get
// hands out copies of it.
std::vector<csn_db_struc> dbs;

// Set between csn__fwutil_trans_start and csn__fwutil_trans_end. While it is set, each list is
// read from its file at most once, and later readings return the copy already held.
bool transaction_start = false;
bool dblist_read_in_trans = false;
bool joblist_read_in_trans = false;
// Keeps the unset-variable warning of csn__fwutil_dblist_read to one report. Only
// csn__fwutil_lists_reset clears it.
bool unset_var_warned = false;

// These stay null until csn__fwutil_set_lock_rtns sets them. Any locked reading, writing or update
// asserts that the lock routine is set.
csn_fwutil_lock_rtn lock_cb = nullptr;
csn_fwutil_lock_rtn unlock_cb = nullptr;

bool view_only(void)
{
    return csn__ver_is_view_only(0);
}

bool direct_access(void)
{
    return csn__ver_is_direct_access(0);
}

/* The file layouts: one growing array of entries each. */
struct job_file {
    // gen__txt_read fills this block and num through the field tables below. The caller frees the
    // block.
    csn_joblist_struc *list;
    int num;
};
struct db_file {
    csn_db_struc *list;
    int num;
};

// The field tables hold addresses inside these template objects, each paired with the template's
// own address. The templates are never read or written directly.
job_file job_tpl;
csn_joblist_struc job_rec_tpl;
db_file db_tpl;
csn_db_struc db_rec_tpl;

// Each job record has three string fields, each limited to the size of its buffer. The table ends
// with an all-null entry.
const gen_txt_field_struc job_fields[] = {
    {"NAME", GEN_TXT_STRING, "", &job_rec_tpl.name, &job_rec_tpl, sizeof(job_rec_tpl.name), 0, nullptr, nullptr,
     nullptr, nullptr},
    {"DB", GEN_TXT_STRING, "", &job_rec_tpl.db, &job_rec_tpl, sizeof(job_rec_tpl.db), 0, nullptr, nullptr, nullptr,
     nullptr},
    {"ACCESS", GEN_TXT_STRING, "", &job_rec_tpl.access, &job_rec_tpl, sizeof(job_rec_tpl.access), 0, nullptr,
     nullptr, nullptr, nullptr},
    {nullptr, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr}};
// The file is one array named JOBS. Its records are sizeof(csn_joblist_struc) bytes, its count
// goes to job_tpl.num, and each record is described by job_fields.
const gen_txt_field_struc job_file_fields[] = {
    {"JOBS", GEN_TXT_ARRAY, nullptr, &job_tpl.list, &job_tpl, sizeof(csn_joblist_struc), 0, nullptr, nullptr,
     &job_tpl.num, job_fields},
    {nullptr, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr}};

// Each database record has the string fields NAME, PATH and ACCESS. This table is laid out the
// same way as job_fields.
const gen_txt_field_struc db_fields[] = {
    {"NAME", GEN_TXT_STRING, "", &db_rec_tpl.name, &db_rec_tpl, sizeof(db_rec_tpl.name), 0, nullptr, nullptr,
     nullptr, nullptr},
    {"PATH", GEN_TXT_STRING, "", &db_rec_tpl.path, &db_rec_tpl, sizeof(db_rec_tpl.path), 0, nullptr, nullptr,
     nullptr, nullptr},
    {"ACCESS", GEN_TXT_STRING, "", &db_rec_tpl.access, &db_rec_tpl, sizeof(db_rec_tpl.access), 0, nullptr, nullptr,
     nullptr, nullptr},
    {nullptr, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr}};
const gen_txt_field_struc db_file_fields[] = {
    {"DBS", GEN_TXT_ARRAY, nullptr, &db_tpl.list, &db_tpl, sizeof(csn_db_struc), 0, nullptr, nullptr, &db_tpl.num,
     db_fields},
    {nullptr, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr}};

// The job list always lives in the share directory, never in the user or host level. The database
// list, by contrast, is found by the site-file search.
std::string joblist_path(void)
{
    return std::string(csn__fwutil_get_share_dir()) + "/joblist";
}

/* Copies with the cut reported. */
void copy_cut(char *dst, const char *src, size_t size)
{
    // A null source is copied as an empty string. The size must be at least 1.
    const char *s = L_PTR(src) ? src : "";
    size_t n = std::strlen(s);
    // GEN_CHECK reports a cut without stopping the copy. For example, size 8 and a source of
    // length 10 give n = 7, so dst becomes the first 7 characters and a terminator.
    GEN_CHECK(n <= size - 1);
    if (n > size - 1)
        n = size - 1;
    std::memcpy(dst, s, n);
    dst[n] = '\0';
}

/* The stop routine of a reading that ends after the library job's entry:
 * the block after the one that named it is never opened. */
bool lib_seen = false;
int stop_after_lib(const char *line)
{
    // Once an entry named the library job has gone by, the next line whose first word is JOBS
    // returns 1. That ends the reading before that block is taken.
    if (lib_seen) {
        char word[32] = "";
        if (std::sscanf(line, " %31s", word) == 1 && strcasecmp(word, "JOBS") == 0)
            return 1;
    }
    // The code looks for a line of the form NAME = value, with any spaces or tabs around the name
    // and the equals sign.
    const char *p = line;
    while (*p == ' ' || *p == '\t')
        p++;
    if (strncasecmp(p, "NAME", 4) == 0) {
        p += 4;
        while (*p == ' ' || *p == '\t')
            p++;
        if (*p == '=') {
            p++;
            while (*p == ' ' || *p == '\t')
                p++;
            std::string v(p);
            // Trailing line ends and blanks are trimmed so that the value compares equal to the
            // library job's name.
            while (!v.empty() && (v.back() == '\n' || v.back() == '\r' || v.back() == ' ' || v.back() == '\t'))
                v.pop_back();
            if (strcasecmp(v.c_str(), lib_job) == 0)
                lib_seen = true;
        }
    }
    return 0;
}

// stop_at_lib chooses whether stop_after_lib is passed to gen__txt_read.
int read_job_file(bool stop_at_lib)
{
    job_file data = {nullptr, 0};
    // lib_seen is cleared on every reading so that an earlier reading cannot end this one at once.
    lib_seen = false;
    std::string path = joblist_path();
    int st = gen__txt_read(path.c_str(), &data, job_file_fields, stop_at_lib ? stop_after_lib : nullptr, 2);
    // jobs is replaced with whatever was read even when the status is an error. The status is only
    // passed on to the caller.
    jobs.assign(data.list, data.list + data.num);
    if (data.list)
        GEN_FREE(data.list);
    return st;
}

bool matches(const char *text, const char *pattern)
{
    // A null pattern matches every name. Any other pattern, an empty one included, goes to
    // gen__str_match.
    return !L_PTR(pattern) || gen__str_match(text, pattern);
}

// Builds an array of malloc'ed strings ended by a null entry. For example, names {"a","b"} give
// three slots: "a", "b" and nullptr.
char **names_array(const std::vector<std::string> &names)
{
    char **list = (char **)GEN_MALLOC(sizeof(char *) * (names.size() + 1));
    if (!list)
        return nullptr;
    for (size_t i = 0; i < names.size(); i++) {
        list[i] = (char *)GEN_MALLOC(names[i].size() + 1);
        std::memcpy(list[i], names[i].c_str(), names[i].size() + 1);
    }
    list[names.size()] = nullptr;
    return list;
}

template <typename T> T *copy_array(const std::vector<T> &v)
{
    // One extra element is allocated so that an empty vector still yields a non-null block.
    // Callers assert that the block is non-null.
    T *out = (T *)GEN_MALLOC(sizeof(T) * (v.size() + 1));
    if (out && !v.empty())
        std::memcpy(out, v.data(), sizeof(T) * v.size());
    return out;
}

int cmp_text(const char *a, const char *b, int mode)
{
    // Modes 3 and 4 compare with gen__str_cmp_num. Every other mode compares case-insensitively.
    if (mode == 3 || mode == 4)
        return gen__str_cmp_num(a, b);
    return strcasecmp(a, b);
}

/* Ascending for odd modes, descending for even ones. */
template <typename T, typename K> void sort_by(std::vector<T> &v, int mode, K key)
{
    // A stable sort keeps the job list's order among equal keys. For example, mode 1 sorts
    // ascending and mode 2 sorts descending.
    std::stable_sort(v.begin(), v.end(), [&](const T &a, const T &b) {
        int d = cmp_text(key(a), key(b), mode);
        return mode % 2 ? d < 0 : d > 0;
    });
}

void sort_jobs(std::vector<csn_joblist_struc> &v, int mode)
{
    // Modes 1 to 4 sort by name, modes 5 and 6 by database, and modes 9 and 10 by access. Any
    // other mode, such as 0, 7 or 8, leaves the order unchanged.
    if (mode >= 1 && mode <= 4)
        sort_by(v, mode, [](const csn_joblist_struc &e) { return e.name; });
    else if (mode == 5 || mode == 6)
        sort_by(v, mode, [](const csn_joblist_struc &e) { return e.db; });
    else if (mode == 9 || mode == 10)
        sort_by(v, mode, [](const csn_joblist_struc &e) { return e.access; });
}

void sort_fetch(std::vector<csn_fetch_struc> &v, int mode)
{
    if (mode == 0)
        return;
    // Entries are always grouped by ascending type first, whatever the mode. Within a type, modes
    // 5 and 6 compare the parent name and every other nonzero mode compares the name.
    std::stable_sort(v.begin(), v.end(), [&](const csn_fetch_struc &a, const csn_fetch_struc &b) {
        if (a.type != b.type)
            return a.type < b.type;
        int d = (mode == 5 || mode == 6) ? cmp_text(a.name_parent, b.name_parent, mode)
                                         : cmp_text(a.name, b.name, mode);
        return mode % 2 ? d < 0 : d > 0;
    });
}

bool db_listed_nc(const char *db)
{
    // Database names are compared without regard to case.
    for (const csn_db_struc &d : dbs)
        if (strcasecmp(d.name, db) == 0)
            return true;
    return false;
}

bool dblist_filter_param(void)
{
    bool val = false, found = false;
    gen__cfg_get("fw_dblist_filter", &val, &found);
    // The filter is off when fw_dblist_filter is unset.
    return found && val;
}

int filtered(const csn_fetch_filter_struc *filter, bool db_filter, std::vector<csn_joblist_struc> &out)
{
    // A null filter, or one with an empty pattern, takes every job.
    const char *pattern = (L_PTR(filter) && filter->pattern[0]) ? filter->pattern : "*";
    // Both lists are read fresh here, the job list under the lock. The result keeps the job list's
    // order for the caller to sort.
    GEN_RAISE(csn__fwutil_joblist_read(true, false));
    GEN_RAISE(csn__fwutil_dblist_read());
    out.clear();
    for (const csn_joblist_struc &e : jobs)
        if (gen__str_match(e.name, pattern) && (!db_filter || db_listed_nc(e.db)))
            out.push_back(e);
    return E_OK;
}

} // namespace

/* csn__fwutil_set_lock_rtns: the job list's lock and unlock routines. */
int csn__fwutil_set_lock_rtns(csn_fwutil_lock_rtn lock, csn_fwutil_lock_rtn unlock)
{
    // Either routine may be null. A locked call then fails its assertion in the place where that
    // routine is needed.
    lock_cb = lock;
    unlock_cb = unlock;
    return E_OK;
}

int csn__fwutil_get_lock_rtns(csn_fwutil_lock_rtn *lock_p, csn_fwutil_lock_rtn *unlock_p)
{
    GEN_ASSERT(L_PTR(lock_p) && L_PTR(unlock_p), CSN_FWUTIL_STATUS_ARG);
    *lock_p = lock_cb;
    *unlock_p = unlock_cb;
    return E_OK;
}

/* csn__fwutil_joblist_remove_last
 *     Removes the last entry of a name from the job list file (read and
 *     written without the lock, which the caller holds). */
int csn__fwutil_joblist_remove_last(const char *name)
{
    GEN_ASSERT(L_PTR(name), CSN_FWUTIL_STATUS_ARG);
    // The list is read without the lock, so the caller must already hold it.
    GEN_RAISE(csn__fwutil_joblist_read(false, false));
    // The search runs from the end and removes at most one entry, matching case exactly. The list
    // is written back even when no entry matched.
    for (size_t i = jobs.size(); i-- > 0;)
        if (std::strcmp(jobs[i].name, name) == 0) {
            jobs.erase(jobs.begin() + (long)i);
            break;
        }
    GEN_RAISE(csn__fwutil_joblist_write(false));
    return E_OK;
}

bool csn__fwutil_is_lib(const char *name)
{
    return L_PTR(name) && std::strcmp(name, lib_job) == 0;
}

/* csn__fwutil_joblist_read
 *     Reads the job list: in the viewer the view job alone, in direct-access
 *     mode the direct jobs, otherwise the file "joblist" of the share
 *     directory (under the lock when asked, ending after "corsanelib" when
 *     asked). Returns the reading's status after the unlock. */
int csn__fwutil_joblist_read(bool lock, bool stop_at_lib)
{
    // In the viewer, the list is a single entry holding only the view job's name; its database and
    // access fields are empty. The transaction flags are not consulted here.
    if (view_only()) {
        jobs.clear();
        csn_joblist_struc e = {};
        char name[LEN_NAME + 1] = "";
        csn__fwutil_job_last(name);
        copy_cut(e.name, name, sizeof(e.name));
        jobs.push_back(e);
        return E_OK;
    }
    // In direct-access mode, each registered direct job becomes an entry carrying only its name.
    // The walk ends at the first call that fails or returns got false.
    if (direct_access()) {
        jobs.clear();
        int i = 0;
        bool got = true;
        char name[LEN_PATH + 1];
        while (csn__fwutil_direct_name_next(&i, name, &got) == E_OK && got) {
            csn_joblist_struc e = {};
            copy_cut(e.name, name, sizeof(e.name));
            jobs.push_back(e);
        }
        return E_OK;
    }
    // Inside a transaction, a list already read is reused without touching the file or the lock.
    if (transaction_start && joblist_read_in_trans)
        return E_OK;
    if (lock) {
        GEN_ASSERT(L_PTR(lock_cb), CSN_FWUTIL_STATUS_ARG);
        GEN_RAISE(lock_cb('r', "joblist"));
    }
    // Unlocking comes before the reading's status is raised, so a failed reading does not leave
    // the list locked.
    int st = read_job_file(stop_at_lib);
    if (lock && L_PTR(unlock_cb))
        unlock_cb('r', "joblist");
    GEN_RAISE(st);
    // Only a successful reading marks the list as read for the transaction.
    if (transaction_start)
        joblist_read_in_trans = true;
    return E_OK;
}

/* csn__fwutil_dblist_read
 *     Reads the database list: empty in the viewer, one made-up database per
 *     direct job in direct-access mode, otherwise the file "dblist" found by
 *     the site file search. A "$" path naming an unset variable is warned
 *     about once per process. */
int csn__fwutil_dblist_read(void)
{
    if (view_only()) {
        dbs.clear();
        return E_OK;
    }
    if (direct_access()) {
        dbs.clear();
        int i = 0, n = 0;
        bool got = true;
        char path[LEN_PATH + 1];
        while (csn__fwutil_direct_path_next(&i, path, &got) == E_OK && got) {
            csn_db_struc d = {};
            // Made-up database names are numbered from 1 in walk order: direct_db1, direct_db2,
            // and so on.
            std::snprintf(d.name, sizeof(d.name), "direct_db%d", ++n);
            copy_cut(d.path, d.name, sizeof(d.path));
            dbs.push_back(d);
        }
        return E_OK;
    }
    if (transaction_start && dblist_read_in_trans)
        return E_OK;
    char path[LEN_PATH + 1];
    // The file is found with search type 0. That is the first of the user, group and host levels
    // that holds it, or else the system level.
    GEN_RAISE(csn__fwutil_find_site_file(0, "dblist", path, sizeof(path)));
    db_file data = {nullptr, 0};
    int st = gen__txt_read(path, &data, db_file_fields, nullptr, 2);
    dbs.assign(data.list, data.list + data.num);
    if (data.list)
        GEN_FREE(data.list);
    // The status is raised only after the block has been copied and freed, so dbs holds whatever
    // was read even on failure.
    GEN_RAISE(st);
    for (csn_db_struc &d : dbs) {
        // Only a path beginning with "$" is checked against the environment. After the first
        // report, no further database is checked during the process.
        if (d.path[0] == '$' && !unset_var_warned) {
            const char *v = gen__unix_getenv(d.path + 1);
            if (STREMPTY(v)) {
                gen__log_report("WARNING", "Environment variable %s defining Database %s is not set", d.path + 1,
                                d.name);
                unset_var_warned = true;
            }
        }
        // Paths are stored with forward slashes whatever the file held.
        for (char *p = d.path; *p; p++)
            if (*p == '\\')
                *p = '/';
    }
    if (transaction_start)
        dblist_read_in_trans = true;
    return E_OK;
}

/* csn__fwutil_joblist_write
 *     Writes the job list file after a ".BAK" copy of a non-empty one (under
 *     the lock when asked); nothing in direct-access mode. */
int csn__fwutil_joblist_write(bool lock)
{
    // In direct-access mode the in-memory list is never written.
    if (direct_access())
        return E_OK;
    if (lock) {
        GEN_ASSERT(L_PTR(lock_cb), CSN_FWUTIL_STATUS_ARG);
        GEN_RAISE(lock_cb('w', "joblist"));
    }
    std::string path = joblist_path();
    int st = E_OK;
    // A backup is copied only from a non-empty file, so an empty file never replaces an existing
    // ".BAK". If the copy fails, the list is not written.
    if (gen__fs_file_size(path.c_str()) > 0)
        st = gen__fs_copy_file(path.c_str(), (path + ".BAK").c_str());
    if (st == E_OK) {
        // The writer is handed the vector's own storage; nothing is copied.
        job_file data = {jobs.data(), (int)jobs.size()};
        st = gen__txt_write(path.c_str(), &data, job_file_fields, 2);
    }
    if (lock) {
        if (!L_PTR(unlock_cb)) {
            GEN_ASSERT(L_PTR(unlock_cb), CSN_FWUTIL_STATUS_ARG);
        }
        // The first error wins. The unlock status is kept only when the backup and the write
        // succeeded.
        int ust = unlock_cb('w', "joblist");
        if (st == E_OK)
            st = ust;
    }
    GEN_RAISE(st);
    return E_OK;
}

int csn__fwutil_trans_start(void)
{
    // Transactions do not nest; a second start fails its assertion.
    GEN_ASSERT(!transaction_start, CSN_FWUTIL_STATUS_ARG);
    transaction_start = true;
    // The flags are cleared so that each transaction reads each list afresh once.
    dblist_read_in_trans = joblist_read_in_trans = false;
    return E_OK;
}

int csn__fwutil_trans_end(void)
{
    GEN_ASSERT(transaction_start, CSN_FWUTIL_STATUS_ARG);
    transaction_start = false;
    return E_OK;
}

int csn__fwutil_joblist_entries(const csn_joblist_struc **list_p, int *num_p)
{
    // The pointer stays usable only until the next reading or change of the job list.
    GEN_ASSERT(L_PTR(list_p) && L_PTR(num_p), CSN_FWUTIL_STATUS_ARG);
    *list_p = jobs.data();
    *num_p = (int)jobs.size();
    return E_OK;
}

int csn__fwutil_joblist_find(const char *name)
{
    // Names are matched exactly, case included. A null name always gives -1.
    for (size_t i = 0; i < jobs.size(); i++)
        if (L_PTR(name) && std::strcmp(jobs[i].name, name) == 0)
            return (int)i;
    return -1;
}

int csn__fwutil_db_find(const char *name)
{
    for (size_t i = 0; i < dbs.size(); i++)
        if (L_PTR(name) && std::strcmp(dbs[i].name, name) == 0)
            return (int)i;
    return -1;
}

int csn__fwutil_joblist_add(const csn_joblist_struc *entry)
{
    GEN_ASSERT(L_PTR(entry), CSN_FWUTIL_STATUS_ARG);
    // The entry is appended with no check for a duplicate name.
    jobs.push_back(*entry);
    return E_OK;
}

int csn__fwutil_joblist_replace(const char *name, const csn_joblist_struc *entry)
{
    GEN_ASSERT(L_PTR(entry), CSN_FWUTIL_STATUS_ARG);
    int i = csn__fwutil_joblist_find(name);
    // Replacing a name that is not listed fails with CSN_FWUTIL_STATUS_ARG.
    GEN_ASSERT(i >= 0, CSN_FWUTIL_STATUS_ARG);
    jobs[(size_t)i] = *entry;
    return E_OK;
}

int csn__fwutil_joblist_remove(const char *name)
{
    int i = csn__fwutil_joblist_find(name);
    GEN_ASSERT(i >= 0, CSN_FWUTIL_STATUS_ARG);
    jobs.erase(jobs.begin() + i);
    return E_OK;
}

/* csn__fwutil_joblist_update
 *     Adds (1), replaces the entry of name (2) or removes it (3), then
 *     writes the job list; a rename or removal is announced as the job event
 *     "csn_job_op". Nothing in direct-access mode. */
int csn__fwutil_joblist_update(int op, const char *name, const char *new_name, const char *db, const char *access,
                               bool lock)
{
    if (direct_access())
        return E_OK;
    GEN_ASSERT(op >= CSN_JOBLIST_ADD && op <= CSN_JOBLIST_REMOVE, CSN_FWUTIL_STATUS_ARG);
    if (lock) {
        GEN_ASSERT(L_PTR(lock_cb), CSN_FWUTIL_STATUS_ARG);
        GEN_RAISE(lock_cb('w', "joblist"));
    }
    // This reading never locks, because the write lock is held here, or by the caller when lock is
    // false.
    int st = csn__fwutil_joblist_read(false, false);
    csn_joblist_struc e = {};
    // The new entry takes new_name, db and access, with null arguments stored as empty strings. An
    // add uses only this entry, a replace looks up name and overwrites it, and a removal ignores
    // the entry.
    copy_cut(e.name, new_name, sizeof(e.name));
    copy_cut(e.db, db, sizeof(e.db));
    copy_cut(e.access, access, sizeof(e.access));
    if (st == E_OK) {
        if (op == CSN_JOBLIST_ADD)
            st = csn__fwutil_joblist_add(&e);
        else if (op == CSN_JOBLIST_REPLACE)
            st = csn__fwutil_joblist_replace(name, &e);
        else
            st = csn__fwutil_joblist_remove(name);
    }
    // The list is written only when both the reading and the change succeeded. Like the reading,
    // the write runs without the lock.
    if (st == E_OK)
        st = csn__fwutil_joblist_write(false);
    if (lock && L_PTR(unlock_cb)) {
        int ust = unlock_cb('w', "joblist");
        if (st == E_OK)
            st = ust;
    }
    GEN_RAISE(st);
    // A replace counts as a rename only when both names are given and differ exactly.
    bool renamed = op == CSN_JOBLIST_REPLACE && L_PTR(name) && L_PTR(new_name) && std::strcmp(name, new_name) != 0;
    if (renamed || op == CSN_JOBLIST_REMOVE) {
        // The event record is 392 zeroed bytes. It holds a 4-byte flag in network byte order (1
        // for a rename, 0 for a removal), the old name at offset 4 and, for a rename, the new name
        // at offset 4 + LEN_NAME + 1. Each name field is LEN_NAME + 1 bytes.
        unsigned char rec[392] = {};
        uint32_t flag = htonl(renamed ? 1u : 0u);
        std::memcpy(rec, &flag, 4);
        std::snprintf((char *)rec + 4, LEN_NAME + 1, "%s", L_PTR(name) ? name : "");
        if (renamed)
            std::snprintf((char *)rec + 4 + LEN_NAME + 1, LEN_NAME + 1, "%s", new_name);
        // The event is sent only after the write and the unlock have succeeded.
        csl__event_send("csn_job_op", rec, (int)sizeof(rec), "*", "*", "*");
    }
    return E_OK;
}

/* csn__fwutil_dblist_get: a copy of the database list as read last. */
int csn__fwutil_dblist_get(csn_db_struc **list_p, int *num_p)
{
    GEN_ASSERT(L_PTR(list_p) && L_PTR(num_p), CSN_FWUTIL_STATUS_ARG);
    *list_p = copy_array(dbs);
    GEN_ASSERT(*list_p != nullptr, CSN_FWUTIL_STATUS_ALLOC);
    *num_p = (int)dbs.size();
    return E_OK;
}

/* csn__fwutil_db_names, csn__fwutil_db_paths: the names, or the expanded
 * directories, of the listed databases whose name matches. */
int csn__fwutil_db_names(const char *pattern, char ***list_p, int *num_p)
{
    GEN_ASSERT(L_PTR(list_p) && L_PTR(num_p), CSN_FWUTIL_STATUS_ARG);
    // The list is read here, so a transaction may reuse the copy it already holds.
    GEN_RAISE(csn__fwutil_dblist_read());
    std::vector<std::string> names;
    for (const csn_db_struc &d : dbs)
        if (matches(d.name, pattern))
            names.push_back(d.name);
    *list_p = names_array(names);
    GEN_ASSERT(*list_p != nullptr, CSN_FWUTIL_STATUS_ALLOC);
    *num_p = (int)names.size();
    return E_OK;
}

int csn__fwutil_db_paths(const char *pattern, char ***list_p, int *num_p)
{
    GEN_ASSERT(L_PTR(list_p) && L_PTR(num_p), CSN_FWUTIL_STATUS_ARG);
    GEN_RAISE(csn__fwutil_dblist_read());
    std::vector<std::string> paths;
    for (const csn_db_struc &d : dbs)
        if (matches(d.name, pattern)) {
            char expanded[LEN_PATH + 1];
            // A path naming an unset variable stops the whole call with the expansion's status.
            GEN_RAISE(csn__fwutil_expand_path(d.path, expanded));
            paths.push_back(expanded);
        }
    *list_p = names_array(paths);
    GEN_ASSERT(*list_p != nullptr, CSN_FWUTIL_STATUS_ALLOC);
    *num_p = (int)paths.size();
    return E_OK;
}

/* csn__fwutil_job_names
 *     The names of the listed jobs (never "corsanelib") matching the name
 *     and database patterns and, with a user pattern, checked out by a
 *     matching user. */
int csn__fwutil_job_names(const char *name_pattern, const char *db_pattern, const char *user_pattern,
                          char ***list_p, int *num_p)
{
    GEN_ASSERT(L_PTR(list_p) && L_PTR(num_p), CSN_FWUTIL_STATUS_ARG);
    int td = -1;
    // The table holds the names of jobs checked out by a matching user. It stays empty when no
    // user pattern is given.
    GEN_RAISE(gen__sort_ttable_create(&td, "job_users", 1000, 1));
    if (L_PTR(user_pattern)) {
        csl_rcs_lock_struc *locks = nullptr;
        int num = 0;
        csl__rcs_get_mode("*", &locks, &num);
        // Only locks of kind 'j' and mode 1 whose user matches the pattern are counted.
        for (int i = 0; i < num; i++)
            if (locks[i].kind == 'j' && locks[i].mode == 1 && gen__str_match(locks[i].user, user_pattern))
                gen__sort_ttable_add(td, locks[i].name, 1);
    }
    // The reading's status is kept rather than raised at once, so that the table is freed on every
    // path out.
    int st = csn__fwutil_joblist_read(true, false);
    std::vector<std::string> names;
    for (const csn_joblist_struc &e : jobs) {
        if (st != E_OK)
            break;
        int value = 0, found = 0;
        if (L_PTR(user_pattern))
            gen__sort_ttable_find(td, e.name, &value, &found);
        // Every given pattern must match, and the library job is always left out.
        if (matches(e.name, name_pattern) && matches(e.db, db_pattern) && (!L_PTR(user_pattern) || found) &&
            !csn__fwutil_is_lib(e.name))
            names.push_back(e.name);
    }
    gen__sort_ttable_free(td);
    GEN_RAISE(st);
    *list_p = names_array(names);
    GEN_ASSERT(*list_p != nullptr, CSN_FWUTIL_STATUS_ALLOC);
    *num_p = (int)names.size();
    return E_OK;
}

/* csn__fwutil_joblist_filter
 *     The job list entries whose name matches the filter's pattern, sorted by
 *     the sort mode; the database list filter as fw_dblist_filter says. */
int csn__fwutil_joblist_filter(const csn_fetch_filter_struc *filter, int sort, csn_joblist_struc **list_p,
                               int *num_p)
{
    return csn__fwutil_joblist_filter_db(filter, sort, false, list_p, num_p);
}

/* csn__fwutil_joblist_filter_db: as csn__fwutil_joblist_filter; with db_filter
 * asked for outside direct-access mode, fw_dblist_filter decides whether only
 * entries of listed databases are taken. */
int csn__fwutil_joblist_filter_db(const csn_fetch_filter_struc *filter, int sort, bool db_filter,
                                  csn_joblist_struc **list_p, int *num_p)
{
    GEN_ASSERT(L_PTR(list_p) && L_PTR(num_p), CSN_FWUTIL_STATUS_ARG);
    // The database filter applies only when the caller asks for it, the mode is not direct access
    // and fw_dblist_filter is set true.
    bool use_db = db_filter && !direct_access() && dblist_filter_param();
    std::vector<csn_joblist_struc> out;
    GEN_RAISE(filtered(filter, use_db, out));
    sort_jobs(out, sort);
    *list_p = copy_array(out);
    GEN_ASSERT(*list_p != nullptr, CSN_FWUTIL_STATUS_ALLOC);
    *num_p = (int)out.size();
    return E_OK;
}

/* csn__fwutil_joblist_last
 *     The library job's entry, which must end the job list ("job: %s",
 *     354003 otherwise). */
int csn__fwutil_joblist_last(csn_joblist_struc *entry)
{
    GEN_ASSERT(L_PTR(entry), CSN_FWUTIL_STATUS_ARG);
    // Reading stops after the block that named the library job, so the entry is expected to be the
    // last one read. The name is compared without regard to case.
    GEN_RAISE(csn__fwutil_joblist_read(true, true));
    if (jobs.empty() || strcasecmp(jobs.back().name, lib_job) != 0) {
        gen__err_ext_set(CSN_FWUTIL_STATUS_NOT_FOUND, "job: %s", lib_job);
        return CSN_FWUTIL_STATUS_NOT_FOUND;
    }
    *entry = jobs.back();
    return E_OK;
}

/* csn__fwutil_job_listed: 0 when the job list has an entry of the name,
 * else "job: %s" and 354003. */
int csn__fwutil_job_listed(const char *name)
{
    GEN_ASSERT(L_PTR(name), CSN_FWUTIL_STATUS_ARG);
    // The check is refused in the viewer, and for the library job in direct-access mode.
    GEN_ASSERT(!view_only(), CSN_FWUTIL_STATUS_ARG);
    GEN_ASSERT(!(direct_access() && csn__fwutil_is_lib(name)), CSN_FWUTIL_STATUS_ARG);
    GEN_RAISE(csn__fwutil_joblist_read(true, false));
    int count = 0;
    // The name is used as a pattern, so several entries may match. More than one is reported by
    // GEN_CHECK but still returns success.
    for (const csn_joblist_struc &e : jobs)
        if (gen__str_match(e.name, name))
            count++;
    if (count == 0) {
        gen__err_ext_set(CSN_FWUTIL_STATUS_NOT_FOUND, "job: %s", name);
        return CSN_FWUTIL_STATUS_NOT_FOUND;
    }
    GEN_CHECK(count == 1);
    return E_OK;
}

/* csn__fwutil_job_name_list: every job name but "corsanelib", sorted by the
 * configured mode. */
int csn__fwutil_job_name_list(char ***list_p, int *num_p)
{
    GEN_ASSERT(L_PTR(list_p) && L_PTR(num_p), CSN_FWUTIL_STATUS_ARG);
    GEN_RAISE(csn__fwutil_joblist_read(true, false));
    std::vector<csn_joblist_struc> v;
    for (const csn_joblist_struc &e : jobs)
        if (!csn__fwutil_is_lib(e.name))
            v.push_back(e);
    // When fw_list_sort_mode gives no mode, mode 3 (numeric ascending by name) is used.
    sort_jobs(v, csn__fwutil_sort_mode(3));
    std::vector<std::string> names;
    for (const csn_joblist_struc &e : v)
        names.push_back(e.name);
    *list_p = names_array(names);
    GEN_ASSERT(*list_p != nullptr, CSN_FWUTIL_STATUS_ALLOC);
    *num_p = (int)names.size();
    return E_OK;
}

/* csn__fwutil_fetch_jobs: the filtered jobs as fetch entries (type 1, the
 * database as parent). */
int csn__fwutil_fetch_jobs(const csn_fetch_filter_struc *filter, int sort, csn_fetch_struc **list_p, int *num_p)
{
    GEN_ASSERT(L_PTR(list_p) && L_PTR(num_p), CSN_FWUTIL_STATUS_ARG);
    std::vector<csn_joblist_struc> v;
    // Here the database filter depends only on the mode and the configuration, never on the
    // caller.
    GEN_RAISE(filtered(filter, !direct_access() && dblist_filter_param(), v));
    std::vector<csn_fetch_struc> out;
    for (const csn_joblist_struc &e : v) {
        csn_fetch_struc f = {};
        f.type = CSN_FETCH_JOB;
        copy_cut(f.name_parent, e.db, sizeof(f.name_parent));
        copy_cut(f.name, e.name, sizeof(f.name));
        out.push_back(f);
    }
    sort_fetch(out, sort);
    *list_p = copy_array(out);
    GEN_ASSERT(*list_p != nullptr, CSN_FWUTIL_STATUS_ALLOC);
    *num_p = (int)out.size();
    return E_OK;
}

/* csn__fwutil_fetch_entities: the forms and flows of the filter's job. */
int csn__fwutil_fetch_entities(const csn_fetch_filter_struc *filter, int sort, csn_fetch_struc **list_p,
                               int *num_p)
{
    GEN_ASSERT(L_PTR(list_p) && L_PTR(num_p), CSN_FWUTIL_STATUS_ARG);
    std::vector<csn_fetch_struc> out;
    // Without a parent job in the filter, the result is an empty list.
    if (L_PTR(filter) && filter->name_parent[0]) {
        char dir[LEN_PATH + 1];
        GEN_RAISE(csn__fwutil_job_path(filter->name_parent, dir));
        const char *pattern = filter->pattern[0] ? filter->pattern : "*";
        static const struct {
            const char *folder;
            int type;
        } kinds[] = {{"forms", CSN_FETCH_FORM}, {"flows", CSN_FETCH_FLOW}};
        for (const auto &k : kinds) {
            // Type -1 takes both kinds; any other type takes only the matching kind.
            if (filter->type != -1 && filter->type != k.type)
                continue;
            std::string sub = std::string(dir) + "/" + k.folder;
            // A folder is skipped unless gen__fs_path_type reports 2 for it.
            if (gen__fs_path_type(sub.c_str()) != 2)
                continue;
            char **names = nullptr;
            int num = 0;
            GEN_RAISE(gen__fs_dir_list(sub.c_str(), pattern, &names, &num, 0));
            for (int i = 0; i < num; i++) {
                csn_fetch_struc f = {};
                f.type = k.type;
                copy_cut(f.name, names[i], sizeof(f.name));
                out.push_back(f);
            }
            gen__str_list_free(names, num);
        }
    }
    // The fetch list is sorted after both folders are read, so forms and flows stay grouped by
    // type.
    sort_fetch(out, sort);
    *list_p = copy_array(out);
    GEN_ASSERT(*list_p != nullptr, CSN_FWUTIL_STATUS_ALLOC);
    *num_p = (int)out.size();
    return E_OK;
}

/* csn__fwutil_fetch_list: kind 0 the jobs, 1 a job's forms and flows,
 * another kind an empty list. */
int csn__fwutil_fetch_list(int kind, const csn_fetch_filter_struc *filter, int sort, csn_fetch_struc **list_p,
                           int *num_p)
{
    if (kind == 0)
        return csn__fwutil_fetch_jobs(filter, sort, list_p, num_p);
    if (kind == 1)
        return csn__fwutil_fetch_entities(filter, sort, list_p, num_p);
    // Any kind other than 0 or 1 gets a non-null empty block and a count of 0.
    GEN_ASSERT(L_PTR(list_p) && L_PTR(num_p), CSN_FWUTIL_STATUS_ARG);
    *list_p = copy_array(std::vector<csn_fetch_struc>());
    *num_p = 0;
    return E_OK;
}

/* csn__fwutil_sort_mode
 *     The sort mode fw_list_sort_mode names ("none" 0, "asc" 1, "num" 3,
 *     "db" 5, "path" 7, "acc" 9; a capital first letter adds 1: descending),
 *     else the default. */
int csn__fwutil_sort_mode(int def)
{
    std::string val;
    bool found = false;
    // A failed or missing setting yields the default.
    if (gen__cfg_get_text("fw_list_sort_mode", &val, &found) != E_OK || !found)
        return def;
    static const struct {
        const char *word;
        int mode;
    } words[] = {{"none", 0}, {"asc", 1}, {"num", 3}, {"db", 5}, {"path", 7}, {"acc", 9}};
    // The first word whose length of characters starts the value wins, compared without regard to
    // case. For example, "Ascending" matches "asc" and gives 1 + 1 = 2, "numeric" gives 3, and
    // "xyz" gives the default.
    for (const auto &w : words)
        if (strncasecmp(val.c_str(), w.word, std::strlen(w.word)) == 0)
            return w.mode + ((val[0] >= 'A' && val[0] <= 'Z') ? 1 : 0);
    return def;
}

void csn__fwutil_sort_jobs(csn_joblist_struc *list, int num, int mode)
{
    // A null list or fewer than two entries is left as it is.
    if (!L_PTR(list) || num <= 1)
        return;
    std::vector<csn_joblist_struc> v(list, list + num);
    sort_jobs(v, mode);
    // The sorted copy is written back into the caller's array.
    std::copy(v.begin(), v.end(), list);
}

void csn__fwutil_lists_reset(void)
{
    jobs.clear();
    dbs.clear();
    // Clearing the lists and flags makes the next readings go back to the files and allows the
    // unset-variable warning again.
    transaction_start = dblist_read_in_trans = joblist_read_in_trans = false;
    unset_var_warned = false;
}
