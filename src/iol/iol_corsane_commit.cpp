/* iol_corsane_commit.cpp
 *     A save as one unit. While a save runs, every file it writes goes to a
 *     temporary name inside the job (all synced at once before the
 *     intent, with one sync of the job's file system); folders it moves or
 *     deletes are moved at once but written down first in the job's journal
 *     (".jox-save-journal"), so that they can be moved back. At the end one
 *     small intent file (".jox-save-intent", itself written under a
 *     temporary name and renamed) lists the renames and removals that make
 *     the new job; they are carried out, the folders synced, and both files
 *     removed. Opening a job finishes an intent it finds, or else undoes a
 *     journal and removes the save's temporary files. */
#include "iol.h"
#include "iol_commit.h"
#include "gen_fs_io.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

#define INTENT_NAME ".jox-save-intent"
#define JOURNAL_NAME ".jox-save-journal"
#define INTENT_HEAD "jox-save-intent 1"
#define JOURNAL_HEAD "jox-save-journal 1"
#define TMP_EXT ".tmp"
#define TRASH_EXT "#jox-del" /* "#" is in no entity name */

namespace
{

/* One file of the new job: its temporary name, or none for a removal. */
struct commit_file {
    std::string final_path;
    std::string tmp; /* empty: the final file is removed */
};

/* A step of the journal: a move done (from, to), or a folder made (to). */
struct journal_step {
    char kind; /* 'M' moved, 'K' folder made */
    std::string from, to;
};

struct commit_state {
    bool active = false;
    int paused = 0;       /* a writer with a unit of its own runs */
    bool begun = false;   /* the journal exists */
    std::string job;      /* the job folder as the writers name it */
    std::string job_real; /* the same, symbolic links resolved */
    std::vector<commit_file> files;
    std::map<std::string, size_t> by_final;
    std::vector<journal_step> journal;
    std::vector<std::string> trash; /* removed at the end */
};

commit_state cs;

bool exists_no_follow(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string parent_of(const std::string &path)
{
    size_t sl = path.rfind('/');
    return sl == std::string::npos ? std::string(".") : path.substr(0, sl);
}

std::string real_of(const std::string &path)
{
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

/* The path relative to the job folder; empty when it is not inside. */
std::string rel_of(const std::string &job, const std::string &path)
{
    if (path.size() <= job.size() + 1 || path.compare(0, job.size(), job) != 0 || path[job.size()] != '/')
        return std::string();
    std::string rel = path.substr(job.size() + 1);
    for (const std::string &part : {std::string("../"), std::string("/..")})
        if (rel.find(part) != std::string::npos || rel == "..")
            return std::string();
    if (rel.find('\n') != std::string::npos || rel.find('\t') != std::string::npos)
        return std::string();
    return rel;
}

/* Whether path lies in the job, its folder reached without leaving the
 * job through a symbolic link (the last name itself is never followed). */
bool inside_job(const std::string &path)
{
    if (rel_of(cs.job, path).empty())
        return false;
    std::string dir = real_of(parent_of(path));
    return !dir.empty() && (dir == cs.job_real || !rel_of(cs.job_real, dir).empty());
}

int outside_error(const std::string &path)
{
    gen__log_report("ERROR", "path leads out of the job - %s", path.c_str());
    return IOL_CORSANE_STATUS_OUTSIDE;
}

/* Syncs the file system of the job: what the save wrote reaches the disk
 * in one call, names and removals included. When that fails (a disk that
 * fills up only as the data reaches it) the files of the save are synced
 * one by one to name the one that did not reach it. */
int sync_job_fs(const std::string &job, const std::vector<commit_file> &files)
{
    if (gen__fs_io_sync_fs(job.c_str()) == 0)
        return E_OK;
    GEN_SYS_ERROR("syncfs");
    for (const commit_file &f : files) {
        if (f.tmp.empty())
            continue;
        FILE *fp = gen__fs_fopen(f.tmp.c_str(), "rb", __FILE__, __LINE__);
        int rc = fp ? gen__fs_io_sync(fp) : 0;
        if (fp)
            gen__fs_fclose(fp, __FILE__, __LINE__);
        if (rc != 0) {
            gen__log_report("ERROR", "Error during write operation - %s\n", f.final_path.c_str());
            return IOL_CORSANE_STATUS_WRITE;
        }
    }
    gen__log_report("ERROR", "unable to sync the job's files - %s", job.c_str());
    return IOL_CORSANE_STATUS_WRITE;
}

int sync_dir(const std::string &dir)
{
    if (gen__fs_io_sync_dir(dir.c_str()) != 0) {
        GEN_SYS_ERROR("fsync");
        gen__log_report("ERROR", "unable to sync folder - %s", dir.c_str());
        return IOL_CORSANE_STATUS_WRITE;
    }
    return E_OK;
}

/* Writes a small file of the job under its temporary name, syncs it and
 * renames it into place. */
int write_atomic(const std::string &path, const std::string &text)
{
    std::string tmp = path + TMP_EXT;
    ::unlink(tmp.c_str());
    FILE *fp = gen__fs_fopen(tmp.c_str(), "wbx", __FILE__, __LINE__);
    if (!fp)
        return IOL_CORSANE_STATUS_OPEN;
    bool ok = gen__fs_io_write(text.data(), text.size(), fp) == text.size();
    ok = ok && gen__fs_io_sync(fp) == 0;
    gen__fs_fclose(fp, __FILE__, __LINE__);
    if (!ok) {
        GEN_SYS_ERROR("write");
        gen__log_report("ERROR", "Error during write operation - %s\n", tmp.c_str());
        ::unlink(tmp.c_str());
        return IOL_CORSANE_STATUS_WRITE;
    }
    if (gen__fs_io_rename(tmp.c_str(), path.c_str()) != 0) {
        GEN_SYS_ERROR("rename");
        gen__log_report("ERROR", "unable to rename entities (%s, %s)", tmp.c_str(), path.c_str());
        ::unlink(tmp.c_str());
        return IOL_CORSANE_STATUS_RENAME;
    }
    GEN_RAISE(sync_dir(parent_of(path)));
    return E_OK;
}

std::string journal_text()
{
    std::string text = JOURNAL_HEAD "\n";
    for (const journal_step &s : cs.journal) {
        if (s.kind == 'M')
            text += "M " + rel_of(cs.job, s.from) + "\t" + rel_of(cs.job, s.to) + "\n";
        else
            text += "K " + rel_of(cs.job, s.to) + "\n";
    }
    return text + "end\n";
}

/* The journal is on disk before the save makes anything in the job. */
int begin_journal()
{
    if (cs.begun)
        return E_OK;
    cs.begun = true; /* whatever is left of it goes when the save is undone */
    GEN_RAISE(write_atomic(cs.job + "/" JOURNAL_NAME, journal_text()));
    return E_OK;
}

int add_journal_step(char kind, const std::string &from, const std::string &to)
{
    GEN_RAISE(begin_journal());
    cs.journal.push_back({kind, from, to});
    int status = write_atomic(cs.job + "/" JOURNAL_NAME, journal_text());
    if (status != E_OK) {
        cs.journal.pop_back();
        GEN_RAISE(status);
    }
    return E_OK;
}

/* The lines of a file of the job when it ends with "end"; otherwise none. */
bool read_lines(const std::string &path, const char *head, std::vector<std::string> &lines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    if (!std::getline(in, line) || line != head)
        return false;
    while (std::getline(in, line)) {
        if (line == "end")
            return true;
        lines.push_back(line);
    }
    return false;
}

/* Removes the temporary files of a save under dir: regular files named
 * "*.tmp", never following a symbolic link. The folders whose entities are
 * single files (fonts, user filters, rule sets) are left alone: a name
 * ending in ".tmp" is a legal entity name there. */
void remove_temps(const std::string &dir)
{
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
    std::vector<fs::path> found;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path &p = it->path();
        std::error_code ec2;
        if (it->is_symlink(ec2)) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string name = p.filename().string();
        if (it.depth() == 0 && it->is_directory(ec2) &&
            (name == "fonts" || name == "user_filters" || name == "rule_sets")) {
            it.disable_recursion_pending();
            continue;
        }
        if (name.size() > 4 && name.compare(name.size() - 4, 4, TMP_EXT) == 0 && it->is_regular_file(ec2))
            found.push_back(p);
    }
    for (const fs::path &p : found)
        ::unlink(p.c_str());
}

/* Carries out an intent: every rename whose temporary file is still there,
 * every removal; then the job's file system is synced once. The first
 * failure is returned, the rest still tried, so that a second run can
 * finish. */
int roll_forward(const std::string &job, const std::vector<std::string> &lines)
{
    int status = E_OK;
    bool done = false;
    for (const std::string &line : lines) {
        if (line.size() < 3 || line[1] != ' ')
            continue;
        std::string rest = line.substr(2);
        if (line[0] == 'R') {
            size_t tab = rest.find('\t');
            if (tab == std::string::npos)
                continue;
            std::string from = job + "/" + rest.substr(0, tab), to = job + "/" + rest.substr(tab + 1);
            if (!exists_no_follow(from))
                continue; /* done by an earlier run */
            if (gen__fs_io_rename(from.c_str(), to.c_str()) != 0) {
                GEN_SYS_ERROR("rename");
                gen__log_report("ERROR", "unable to rename entities (%s, %s)", from.c_str(), to.c_str());
                if (status == E_OK)
                    status = IOL_CORSANE_STATUS_RENAME;
                continue;
            }
            done = true;
        } else if (line[0] == 'X') {
            std::string path = job + "/" + rest;
            if (::unlink(path.c_str()) == 0)
                done = true;
        } else if (line[0] == 'T') {
            std::string path = job + "/" + rest;
            std::error_code ec;
            done = fs::remove_all(path, ec) > 0 || done;
        }
    }
    if (status == E_OK && done)
        status = sync_job_fs(job, {});
    return status;
}

/* Removes the save's temporary files, then undoes the journal newest step
 * first: a folder made is removed when empty, a move is moved back. */
void roll_back(const std::string &job, const std::vector<std::string> &lines)
{
    remove_temps(job);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const std::string &line = *it;
        if (line.size() < 3 || line[1] != ' ')
            continue;
        std::string rest = line.substr(2);
        if (line[0] == 'K') {
            ::rmdir((job + "/" + rest).c_str()); /* only when empty */
            continue;
        }
        size_t tab = rest.find('\t');
        if (line[0] != 'M' || tab == std::string::npos)
            continue;
        std::string from = job + "/" + rest.substr(0, tab), to = job + "/" + rest.substr(tab + 1);
        if (exists_no_follow(to) && !exists_no_follow(from))
            std::rename(to.c_str(), from.c_str());
    }
}

/* Removes the journal, and only once its removal is on the disk the
 * intent: a journal left without its intent would move back what the
 * intent finished. An intent whose removal is lost is carried out again
 * harmlessly by the next open. */
int finish_files(const std::string &job)
{
    std::string intent = job + "/" INTENT_NAME, journal = job + "/" JOURNAL_NAME;
    if (::unlink(journal.c_str()) != 0 && errno != ENOENT) {
        GEN_SYS_ERROR("unlink");
        return IOL_CORSANE_STATUS_WRITE;
    }
    ::unlink((journal + TMP_EXT).c_str());
    GEN_RAISE(sync_dir(job));
    if (::unlink(intent.c_str()) != 0 && errno != ENOENT) {
        GEN_SYS_ERROR("unlink");
        return IOL_CORSANE_STATUS_WRITE;
    }
    ::unlink((intent + TMP_EXT).c_str());
    return E_OK;
}

void reset_state()
{
    cs = commit_state();
}

/* Undoes a save that has not reached its intent. */
void abort_save()
{
    for (const commit_file &f : cs.files)
        if (!f.tmp.empty())
            ::unlink(f.tmp.c_str());
    std::vector<std::string> lines;
    for (const journal_step &s : cs.journal) {
        if (s.kind == 'M')
            lines.push_back("M " + rel_of(cs.job, s.from) + "\t" + rel_of(cs.job, s.to));
        else
            lines.push_back("K " + rel_of(cs.job, s.to));
    }
    if (cs.begun) {
        roll_back(cs.job, lines);
        std::string job = cs.job;
        if (finish_files(job) != E_OK)
            GEN_TRACE();
    }
}

} // namespace

/* iol__corsane_commit_recover
 *     Brings a job folder to one whole state: an intent left by a save that
 *     was stopped is carried out (the new job), otherwise a journal left by
 *     one is undone and its temporary files are removed (the old job).
 *     Nothing happens without either file. Returns 0 or the status of a
 *     rename or sync that failed (the intent then stays for the next try). */
int iol__corsane_commit_recover(const char *job_dir)
{
    GEN_ASSERT(L_PTR(job_dir), IOL_CORSANE_STATUS_ARG);
    std::string job = job_dir;
    while (job.size() > 1 && job.back() == '/')
        job.pop_back();
    std::string intent = job + "/" INTENT_NAME, journal = job + "/" JOURNAL_NAME;
    bool has_intent = exists_no_follow(intent), has_journal = exists_no_follow(journal);
    if (!has_intent && !has_journal) {
        ::unlink((intent + TMP_EXT).c_str());
        ::unlink((journal + TMP_EXT).c_str());
        return E_OK;
    }
    std::vector<std::string> lines;
    if (has_intent && read_lines(intent, INTENT_HEAD, lines)) {
        iol__corsane_msg(0, "finishing an interrupted save - %s", job.c_str());
        GEN_RAISE(roll_forward(job, lines));
        remove_temps(job);
    } else {
        lines.clear();
        iol__corsane_msg(0, "undoing an interrupted save - %s", job.c_str());
        read_lines(journal, JOURNAL_HEAD, lines);
        roll_back(job, lines);
    }
    GEN_RAISE(finish_files(job));
    return E_OK;
}

/* iol__corsane_commit_begin
 *     Starts a save of the job in job_dir as one unit, after finishing
 *     what an earlier save left. Nothing is written until the first file.
 *     Returns 0, 60001 (a save runs already) or the recovery's status. */
int iol__corsane_commit_begin(const char *job_dir)
{
    GEN_ASSERT(L_PTR(job_dir) && !cs.active, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(iol__corsane_commit_recover(job_dir));
    reset_state();
    cs.job = job_dir;
    while (cs.job.size() > 1 && cs.job.back() == '/')
        cs.job.pop_back();
    cs.job_real = real_of(cs.job);
    GEN_ASSERT(!cs.job_real.empty(), IOL_CORSANE_STATUS_ARG);
    cs.active = true;
    return E_OK;
}

/* iol__corsane_commit_active: whether a save of a job runs. */
bool iol__corsane_commit_active(void)
{
    return cs.active && cs.paused == 0;
}

/* iol__corsane_commit_pause
 *     Lets a writer that makes its files whole in its own way (the
 *     checklists' folder swap) write in place while a save runs (pause
 *     TRUE), and takes the save up again (FALSE). Always 0. */
int iol__corsane_commit_pause(bool pause)
{
    cs.paused += pause ? 1 : (cs.paused > 0 ? -1 : 0);
    return E_OK;
}

/* iol__corsane_commit_check
 *     Before a file of the save is made at path: it must lie in the job
 *     without a symbolic link out of it, and the journal must exist.
 *     Returns 0, 60041 (outside the job) or the journal's status. */
int iol__corsane_commit_check(const char *path)
{
    GEN_ASSERT(iol__corsane_commit_active() && L_PTR(path), IOL_CORSANE_STATUS_ARG);
    if (!inside_job(path))
        return outside_error(path);
    GEN_RAISE(begin_journal());
    return E_OK;
}

/* iol__corsane_commit_file
 *     Records that the temporary file tmp becomes final_path when the
 *     save ends; a later record for the same final path replaces the
 *     earlier one. Returns 0 or 60001. */
int iol__corsane_commit_file(const char *tmp, const char *final_path)
{
    GEN_ASSERT(iol__corsane_commit_active() && L_PTR(tmp) && L_PTR(final_path), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(!rel_of(cs.job, tmp).empty() && !rel_of(cs.job, final_path).empty(), IOL_CORSANE_STATUS_ARG);
    auto at = cs.by_final.find(final_path);
    if (at != cs.by_final.end()) {
        commit_file &f = cs.files[at->second];
        if (!f.tmp.empty() && f.tmp != tmp)
            ::unlink(f.tmp.c_str());
        f.tmp = tmp;
        return E_OK;
    }
    cs.by_final[final_path] = cs.files.size();
    cs.files.push_back({final_path, tmp});
    return E_OK;
}

/* iol__corsane_commit_pending
 *     The temporary file that becomes path when the save ends (tmp of
 *     LEN_PATH + 1 bytes); false when the save writes no such file. */
bool iol__corsane_commit_pending(const char *path, char *tmp)
{
    if (!iol__corsane_commit_active() || !L_PTR(path))
        return false;
    auto at = cs.by_final.find(path);
    if (at == cs.by_final.end() || cs.files[at->second].tmp.empty())
        return false;
    if (L_PTR(tmp))
        gen__str_cpy(tmp, cs.files[at->second].tmp.c_str(), LEN_PATH);
    return true;
}

/* iol__corsane_commit_unlink
 *     Removes a file: during a save only when the save ends (a file the
 *     save was to write goes at once from its temporary name), otherwise
 *     now. A missing file is no error. Returns 0, 60001 or 60041. */
int iol__corsane_commit_unlink(const char *path)
{
    GEN_ASSERT(L_PTR(path), IOL_CORSANE_STATUS_ARG);
    if (!iol__corsane_commit_active()) {
        ::unlink(path);
        return E_OK;
    }
    auto at = cs.by_final.find(path);
    if (at != cs.by_final.end()) {
        commit_file &f = cs.files[at->second];
        if (!f.tmp.empty())
            ::unlink(f.tmp.c_str());
        f.tmp.clear();
        return E_OK;
    }
    if (!exists_no_follow(path))
        return E_OK;
    if (!inside_job(path))
        return outside_error(path);
    cs.by_final[path] = cs.files.size();
    cs.files.push_back({path, std::string()});
    return E_OK;
}

/* iol__corsane_commit_move
 *     Moves a file or folder of the job (the rename of an entity). During
 *     a save the move is written into the journal first, so that a save
 *     that does not end moves it back. Returns 0, 60003 or 60041. */
int iol__corsane_commit_move(const char *from, const char *to)
{
    GEN_ASSERT(L_PTR(from) && L_PTR(to), IOL_CORSANE_STATUS_ARG);
    bool unit = iol__corsane_commit_active();
    if (unit) {
        if (!inside_job(from))
            return outside_error(from);
        if (!inside_job(to))
            return outside_error(to);
        GEN_RAISE(add_journal_step('M', from, to));
    }
    if (gen__fs_io_rename(from, to) != 0) {
        GEN_SYS_ERROR("rename");
        if (unit)
            cs.journal.pop_back(); /* the journal's extra step finds nothing to undo */
        return IOL_CORSANE_STATUS_RENAME;
    }
    if (unit) {
        GEN_RAISE(sync_dir(parent_of(from)));
        if (parent_of(from) != parent_of(to))
            GEN_RAISE(sync_dir(parent_of(to)));
    }
    return E_OK;
}

/* iol__corsane_commit_remove_tree
 *     Removes a file or folder of the job with everything in it (a deleted
 *     entity), a symbolic link as a link. During a save it is moved aside
 *     under the name followed by "#jox-del" and removed when the save ends.
 *     Returns 0, 60001 (it cannot be removed), 60003 or 60041. */
int iol__corsane_commit_remove_tree(const char *path)
{
    GEN_ASSERT(L_PTR(path), IOL_CORSANE_STATUS_ARG);
    std::error_code ec;
    if (!iol__corsane_commit_active()) {
        fs::remove_all(path, ec); /* symbolic links are removed, not followed */
        return ec ? IOL_CORSANE_STATUS_ARG : E_OK;
    }
    std::string trash = std::string(path) + TRASH_EXT;
    fs::remove_all(trash, ec);
    GEN_RAISE(iol__corsane_commit_move(path, trash.c_str()));
    cs.trash.push_back(trash);
    return E_OK;
}

/* iol__corsane_commit_mkdir
 *     Creates a folder and its missing parents (mode 775); during a save the
 *     folders to be made are written into the journal first. Returns 0,
 *     60041 or the folder maker's status. */
int iol__corsane_commit_mkdir(const char *path)
{
    GEN_ASSERT(L_PTR(path), IOL_CORSANE_STATUS_ARG);
    if (iol__corsane_commit_active()) {
        std::vector<std::string> missing;
        for (std::string p = path; !p.empty() && p != cs.job && !exists_no_follow(p); p = parent_of(p))
            missing.push_back(p);
        if (!missing.empty() && !inside_job(missing.back()))
            return outside_error(path);
        for (auto it = missing.rbegin(); it != missing.rend(); ++it)
            GEN_RAISE(add_journal_step('K', std::string(), *it));
    }
    GEN_RAISE(gen__fs_mkdir(path, 509, 0, NULL));
    return E_OK;
}

/* iol__corsane_commit_end
 *     Ends the save begun by iol__corsane_commit_begin. With status 0 the
 *     files written are synced, the intent is written, the files take their
 *     places, the job's file system is synced and the journal and intent
 *     removed; with any other status (or
 *     when the intent cannot be written) everything the save did is undone
 *     and the job stays as it was. Returns 0 or the failing status; a failure
 *     after the intent leaves it for the next open, which finishes the save. */
int iol__corsane_commit_end(int status)
{
    GEN_ASSERT(cs.active, IOL_CORSANE_STATUS_ARG);
    if (status != E_OK || !cs.begun) {
        if (status != E_OK)
            abort_save();
        reset_state();
        return status;
    }
    std::string text = INTENT_HEAD "\n";
    for (const commit_file &f : cs.files) {
        if (f.tmp.empty())
            text += "X " + rel_of(cs.job, f.final_path) + "\n";
    }
    /* the companions first, so that a companion always describes the file
     * that follows it */
    for (int pass = 0; pass < 2; pass++)
        for (const commit_file &f : cs.files) {
            if (f.tmp.empty())
                continue;
            std::string name = f.final_path.substr(f.final_path.rfind('/') + 1);
            bool companion = !name.empty() && name[0] == '.';
            if (companion == (pass == 0))
                text += "R " + rel_of(cs.job, f.tmp) + "\t" + rel_of(cs.job, f.final_path) + "\n";
        }
    for (const std::string &t : cs.trash)
        text += "T " + rel_of(cs.job, t) + "\n";
    text += "end\n";
    std::string job = cs.job;
    /* the new files on the disk before the intent that names them */
    status = sync_job_fs(job, cs.files);
    if (status == E_OK)
        status = write_atomic(job + "/" INTENT_NAME, text);
    if (status != E_OK) {
        abort_save();
        reset_state();
        GEN_RAISE(status);
    }
    reset_state();
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line) && line != "end";)
        lines.push_back(line);
    /* past the intent the save only goes forward: what fails is tried once
     * more, and what still fails is finished by the next open */
    for (int attempt = 0; attempt < 2; attempt++) {
        status = roll_forward(job, lines);
        if (status == E_OK)
            status = finish_files(job);
        if (status == E_OK)
            break;
    }
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_commit_packed
 *     Puts a file just written at plain into its compressed form packed:
 *     with *done_p set the compressed form takes its place and the plain
 *     one goes; otherwise (compression off or not worth it) the plain file
 *     stays and an old compressed form goes. During a save the compressed
 *     form is made from the plain file's temporary file into a temporary
 *     file of its own, never in place. Returns 0 or the compress program's
 *     status (the plain file then stays). */
int iol__corsane_commit_packed(const char *plain, const char *packed, int *done_p)
{
    GEN_ASSERT(L_PTR(plain) && L_PTR(packed) && L_PTR(done_p), IOL_CORSANE_STATUS_ARG);
    *done_p = 0;
    char src[LEN_PATH + 1];
    if (!iol__corsane_commit_pending(plain, src)) {
        int status = gen__fs_compress_file(plain, packed, done_p);
        if (status != E_OK || !*done_p) {
            *done_p = 0;
            ::unlink(packed);
            return status;
        }
        ::unlink(plain);
        return E_OK;
    }
    GEN_RAISE(iol__corsane_commit_check(packed));
    std::string out = std::string(packed) + TMP_EXT;
    ::unlink(out.c_str());
    int status = gen__fs_compress_file(src, out.c_str(), done_p);
    if (status != E_OK || !*done_p) {
        *done_p = 0;
        ::unlink(out.c_str());
        GEN_RAISE(iol__corsane_commit_unlink(packed));
        return status;
    }
    GEN_RAISE(iol__corsane_commit_file(out.c_str(), packed));
    GEN_RAISE(iol__corsane_commit_unlink(plain));
    return E_OK;
}

/* iol__corsane_plain_open
 *     Opens a small file of the job without a companion for writing: during
 *     a save under its temporary name (made afresh, never through a
 *     symbolic link), otherwise in place. NULL on failure. */
FILE *iol__corsane_plain_open(const char *path)
{
    char dir[LEN_PATH + 1], file[LEN_PATH + 1];
    if (!GEN_CHECK(L_PTR(path)) || iol__corsane_path_split(path, dir, file) != E_OK)
        return NULL;
    FILE *fp = NULL;
    if (iol__corsane_commit_active()) {
        if (iol__corsane_commit_check(path) != E_OK)
            return NULL;
        std::string tmp = std::string(path) + TMP_EXT;
        ::unlink(tmp.c_str());
        fp = gen__fs_fopen(tmp.c_str(), "wbx", __FILE__, __LINE__);
    } else {
        fp = gen__fs_fopen(path, "w", __FILE__, __LINE__);
    }
    if (fp && gen__fs_file_set_info(fp, dir, file) != E_OK) {
        gen__fs_fclose(fp, __FILE__, __LINE__);
        fp = NULL;
    }
    return fp;
}

/* iol__corsane_plain_close
 *     Closes a file of iol__corsane_plain_open; during a save it becomes its
 *     final name when the save ends (and reaches the disk with the save's
 *     other files), otherwise it is synced. Returns 0, 60001 or
 *     60025 (a failed write; the temporary file is removed). */
int iol__corsane_plain_close(FILE *fp)
{
    GEN_ASSERT(L_PTR(fp), IOL_CORSANE_STATUS_ARG);
    const char *dir_p = NULL, *file_p = NULL, *mode_p = NULL;
    GEN_RAISE(gen__fs_file_info(fp, &dir_p, &file_p, &mode_p));
    std::string final_path = std::string(dir_p) + "/" + file_p;
    bool unit = L_PTR(mode_p) && std::strchr(mode_p, 'x') != NULL; /* opened under its temporary name */
    bool ok = (unit ? gen__fs_io_flush(fp) : gen__fs_io_sync(fp)) == 0;
    gen__fs_fclose(fp, __FILE__, __LINE__);
    std::string tmp = final_path + TMP_EXT;
    if (!ok) {
        GEN_SYS_ERROR("write");
        gen__log_report("ERROR", "Error during write operation - %s\n", final_path.c_str());
        if (unit)
            ::unlink(tmp.c_str());
        return IOL_CORSANE_STATUS_WRITE;
    }
    if (unit)
        GEN_RAISE(iol__corsane_commit_file(tmp.c_str(), final_path.c_str()));
    return E_OK;
}
