/* A save as one unit. On a copy of the sample job and on a generated job of
 * three large layers (compressed when saved), the last feature of every
 * layer is deleted and the job saved while the k-th write, sync or rename
 * of the save fails, or the k-th compress program is killed, for every k
 * until the save runs through: a failed save leaves every file as it was,
 * jobdump (which opens the job) prints the old or the new job, no
 * temporary file is left, and the next save succeeds and gives the new
 * job. Saves killed at random moments (fixed seeds) open as the old or the
 * new job. Also: an unchanged save leaves no intent, a full disk names the
 * file, a save does not write through a symbolic link out of the job, and
 * the disk is asked for the new files before the intent and for the
 * renames before the intent goes, a compress program ends with its killed
 * save, and a save refused by the job's lock leaves another viewer's save
 * alone. */
#include "iol_cfg_rows.h"
#include "iol_commit.h"
#include "iol_job_fixture.h"
#include "iol_jobdump.h"

#include "gen_fs_io.h"

#include <climits>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using iol_test::jobdump;

namespace
{

/* The fault of one run: the k-th operation through the file layer's table
 * fails (k 0: none). */
struct fault_state {
    int k = 0;
    int count = 0;
    std::string hit; /* what failed, empty when nothing did */
};

fault_state &fault()
{
    static fault_state f;
    return f;
}

bool fault_now(const char *what)
{
    fault_state &f = fault();
    if (f.k <= 0 || ++f.count != f.k)
        return false;
    f.hit = what;
    return true;
}

size_t fault_write(const void *data, size_t size, FILE *fp)
{
    if (fault_now("write")) {
        errno = ENOSPC;
        return 0;
    }
    return std::fwrite(data, 1, size, fp);
}

/* The disk is not asked to sync in these runs (it only costs time here);
 * the syncs are counted and one of them fails like the others. */
int fault_sync(int)
{
    if (fault_now("sync")) {
        errno = EIO;
        return -1;
    }
    return 0;
}

int fault_rename(const char *from, const char *to)
{
    if (fault_now("rename")) {
        errno = EIO;
        return -1;
    }
    return std::rename(from, to);
}

void fault_child(int pid)
{
    if (pid > 0 && fault_now("child"))
        ::kill(pid, SIGKILL);
}

const gen_fs_io_struc fault_io = {fault_write, fault_sync, fault_rename, fault_child, nullptr};

/* Every file of a folder with its bytes; misc/last_read (appended by every
 * open) aside. */
std::map<std::string, std::string> tree(const fs::path &root)
{
    std::map<std::string, std::string> t;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(root)) {
        std::string rel = fs::relative(e.path(), root).generic_string();
        if (rel == "misc/last_read")
            continue;
        t[rel] = e.is_regular_file() ? iol_test::read_file(e.path()) : std::string("<folder>");
    }
    return t;
}

/* The names that differ between two trees, for the failure text. */
std::string differences(const std::map<std::string, std::string> &a, const std::map<std::string, std::string> &b)
{
    std::string d;
    for (const auto &[k, v] : a)
        if (!b.count(k))
            d += "gone: " + k + "\n";
        else if (b.at(k) != v)
            d += "changed: " + k + "\n";
    for (const auto &[k, v] : b)
        if (!a.count(k))
            d += "new: " + k + "\n";
    return d;
}

/* What a save leaves behind when it does not end: temporary files, its
 * journal or intent, folders moved aside. */
std::vector<std::string> leftovers(const fs::path &root)
{
    std::vector<std::string> left;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(root)) {
        std::string name = e.path().filename().string();
        auto ends = [&](const std::string &x) {
            return name.size() >= x.size() && name.compare(name.size() - x.size(), x.size(), x) == 0;
        };
        if (ends(".tmp") || ends("#jox-del") || name.rfind(".jox-save", 0) == 0)
            left.push_back(fs::relative(e.path(), root).generic_string());
    }
    return left;
}

/* A job of three signal layers of n lines each. */
void make_three_layer_job(const fs::path &job, int n)
{
    fs::path demo = fs::path(JOX_SOURCE_DIR) / "samples" / "demo";
    fs::create_directories(job / "misc");
    fs::copy_file(demo / "misc" / "info", job / "misc" / "info");
    fs::create_directories(job / "steps" / "pcb" / "layers");
    fs::copy_file(demo / "steps" / "pcb" / "stephdr", job / "steps" / "pcb" / "stephdr");
    fs::copy_file(demo / "steps" / "pcb" / "profile", job / "steps" / "pcb" / "profile");
    std::string matrix = "\nSTEP {\n    COL=1\n    NAME=PCB\n}\n";
    const char *names[] = {"l1", "l2", "l3"};
    for (int l = 0; l < 3; l++) {
        matrix += "\nLAYER {\n    ROW=" + std::to_string(l + 1) +
                  "\n    CONTEXT=BOARD\n    TYPE=SIGNAL\n    NAME=" + names[l] +
                  "\n    POLARITY=POSITIVE\n    START_NAME=\n    END_NAME=\n    OLD_NAME=\n    ADD_TYPE=\n"
                  "    COLOR=0\n}\n";
        std::string f = "#\n#Num Features\n#\nF " + std::to_string(n) + "\n\n#\n#Units\n#\nU INCH\n\n$0 r10\n\n";
        for (int i = 0; i < n; i++) {
            double x = 0.001 * (i % 1000), y = 0.01 * (i / 1000) + 0.1 * l;
            char line[128];
            std::snprintf(line, sizeof(line), "L %.3f %.3f %.3f %.3f 0 P 0\n", x, y, x + 0.0005, y);
            f += line;
        }
        iol_test::write_file(job / "steps" / "pcb" / "layers" / names[l] / "features", f);
    }
    iol_test::write_file(job / "matrix" / "matrix", matrix);
}

struct job_case {
    const char *id;
    const char *name;
};

const job_case job_cases[] = {{"sample_job", "demo"}, {"three_layers", "three"}};

class commit : public iol_test::iol_job_dir, public testing::WithParamInterface<job_case>
{
protected:
    fs::path pristine;
    int jobid = NULL_DID;

    void SetUp() override
    {
        iol_test::iol_job_dir::SetUp();
        use_system_compress();
        pristine = dir / "pristine" / GetParam().name;
        fs::create_directories(pristine.parent_path());
        if (std::string(GetParam().id) == "sample_job")
            fs::copy(fs::path(JOX_SOURCE_DIR) / "samples" / "demo", pristine, fs::copy_options::recursive);
        else
            make_three_layer_job(pristine, 1500);
    }
    void TearDown() override
    {
        gen__fs_io_set(nullptr);
        fault() = fault_state();
        drop();
        iol_test::iol_job_dir::TearDown();
    }
    void drop()
    {
        if (jobid != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        jobid = NULL_DID;
    }

    /* A fresh copy of the job under name, opened with every layer read. */
    fs::path open_copy(const std::string &name)
    {
        fs::path copy = dir / name / GetParam().name;
        fs::remove_all(copy.parent_path());
        fs::create_directories(copy.parent_path());
        fs::copy(pristine, copy, fs::copy_options::recursive);
        EXPECT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, GetParam().name, copy.c_str(), 1, &jobid), E_OK)
            << iol_test::all_reports();
        for (int id : layers()) {
            EXPECT_EQ(dml__f_lyr_read(id, 0), E_OK) << iol_test::all_reports();
        }
        return copy;
    }
    std::vector<int> layers()
    {
        std::vector<int> ids;
        for (int id = 1; id < num_dml_table; id++) {
            if (dml_table[id].type != DML_ENT_TYPE_LYR || dml_table[id].temporary)
                continue;
            int stp = ENT_PARENT(id);
            if (VALID_ID(stp) && ENT_PARENT(stp) == jobid && dml_table[stp].type == DML_ENT_TYPE_STP)
                ids.push_back(id);
        }
        return ids;
    }
    /* The change: the last feature of every layer goes (component layers
     * keep theirs). */
    void change()
    {
        for (int id : layers()) {
            int n = 0;
            ASSERT_EQ(dml__f_num_f(id, &n), E_OK);
            if (n > 0) {
                ASSERT_EQ(dml__f_delete(id, n - 1, 1, 0, nullptr), E_OK) << iol_test::all_reports();
            }
        }
    }
    int save()
    {
        return iol__corsane_save_job(jobid, nullptr, 0);
    }
};

TEST_P(commit, a_failure_at_every_operation_leaves_the_old_or_the_new_job)
{
    const std::string old_dump = jobdump(pristine, dir);
    ASSERT_EQ(old_dump.rfind("<jobdump", 0), std::string::npos) << old_dump;
    gen__fs_io_set(&fault_io);
    fs::path ref = open_copy("ref");
    change();
    ASSERT_EQ(save(), E_OK) << iol_test::all_reports();
    drop();
    const std::string new_dump = jobdump(ref, dir);
    ASSERT_NE(new_dump, old_dump) << "the change shows in the dump";
    EXPECT_EQ(leftovers(ref), std::vector<std::string>{});

    int failed = 0;
    for (int k = 1;; k++) {
        SCOPED_TRACE("operation " + std::to_string(k));
        fs::path copy = open_copy("k");
        change();
        const auto before = tree(copy);
        fault() = fault_state();
        fault().k = k;
        int status = save();
        std::string hit = fault().hit;
        fault() = fault_state(); /* no more faults; the table stays for its syncs */
        if (hit.empty()) {
            ASSERT_EQ(status, E_OK) << iol_test::all_reports();
            EXPECT_EQ(jobdump(copy, dir), new_dump);
            drop();
            break;
        }
        SCOPED_TRACE("failed " + hit);
        if (status != E_OK) {
            failed++;
            EXPECT_EQ(differences(before, tree(copy)), "") << "a failed save leaves every file as it was";
        }
        std::string dump = jobdump(copy, dir);
        EXPECT_TRUE(dump == (status == E_OK ? new_dump : old_dump)) << dump;
        EXPECT_EQ(leftovers(copy), std::vector<std::string>{});
        EXPECT_EQ(save(), E_OK) << "the next save" << iol_test::all_reports();
        drop();
        if (k % 4 == 0) { /* (every fourth run, to keep the test short) */
            EXPECT_EQ(jobdump(copy, dir), new_dump) << "the next save writes the whole change";
        }
        iol_test::reports().clear();
        if (HasFailure())
            break;
    }
    EXPECT_GT(failed, 10);
}

TEST_P(commit, a_save_killed_at_random_moments_leaves_the_old_or_the_new_job)
{
    const std::string old_dump = jobdump(pristine, dir);
    fs::path ref = open_copy("ref");
    change();
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(save(), E_OK) << iol_test::all_reports();
    long long took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
                         .count();
    drop();
    const std::string new_dump = jobdump(ref, dir);
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        long long wait_us = std::uniform_int_distribution<long long>(0, took + took / 2)(rng);
        fs::path copy = open_copy("kill");
        change();
        std::fflush(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            int st = save();
            ::_exit(st == E_OK ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        ::usleep((useconds_t)wait_us);
        ::kill(pid, SIGKILL);
        int st = 0;
        ::waitpid(pid, &st, 0);
        drop();
        std::string dump = jobdump(copy, dir);
        EXPECT_TRUE(dump == old_dump || dump == new_dump) << dump;
        EXPECT_EQ(leftovers(copy), std::vector<std::string>{});
        int again = NULL_DID;
        ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, GetParam().name, copy.c_str(), 1, &again), E_OK);
        jobid = again;
        for (int id : layers()) {
            ASSERT_EQ(dml__f_lyr_read(id, 0), E_OK);
        }
        ASSERT_EQ(dml__data_mark_changed_tree(jobid), E_OK);
        EXPECT_EQ(save(), E_OK) << "a save after the open" << iol_test::all_reports();
        drop();
    }
}

INSTANTIATE_TEST_SUITE_P(jobs, commit, testing::ValuesIn(job_cases),
                         [](const testing::TestParamInfo<job_case> &i) { return std::string(i.param.id); });

class commit_edges : public iol_test::iol_job_dir
{
protected:
    fs::path job;
    int jobid = NULL_DID;

    void SetUp() override
    {
        iol_test::iol_job_dir::SetUp();
        use_system_compress();
        job = dir / "demo";
        fs::copy(fs::path(JOX_SOURCE_DIR) / "samples" / "demo", job, fs::copy_options::recursive);
        ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "demo", job.c_str(), 1, &jobid), E_OK)
            << iol_test::all_reports();
    }
    void TearDown() override
    {
        gen__fs_io_set(nullptr);
        fault() = fault_state();
        if (jobid != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        iol_test::iol_job_dir::TearDown();
    }
    int top()
    {
        int32_t exists = 0;
        int stp = NULL_DID, lyr = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_STP, "pcb", jobid, 0, &exists, &stp), E_OK);
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", stp, 0, &exists, &lyr), E_OK);
        EXPECT_EQ(dml__f_lyr_read(lyr, 0), E_OK);
        return lyr;
    }
};

TEST_F(commit_edges, an_unchanged_save_writes_no_entity_file_and_leaves_no_intent)
{
    const auto before = tree(job);
    ASSERT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK) << iol_test::all_reports();
    auto after = tree(job);
    for (const char *f : {"misc/last_save", "misc/job_name", "misc/info", "misc/.info.sum"}) {
        after.erase(f);
        EXPECT_TRUE(fs::exists(job / f)) << f;
    }
    auto old = before;
    old.erase("misc/info");
    old.erase("misc/.info.sum");
    EXPECT_EQ(differences(old, after), "");
    EXPECT_EQ(leftovers(job), std::vector<std::string>{});
}

/* The path of an open descriptor. */
std::string fd_path(int fd)
{
    char buf[PATH_MAX + 1];
    ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, PATH_MAX);
    return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

/* A full disk: a write fails once the save's journal is written, or the
 * disk fills only as the data reaches it (the sync of the file system
 * fails, and so does the sync of the layer top's new features). Either way
 * the error names the file, the job stays as it was and the change is
 * still to be saved. */
TEST_F(commit_edges, a_full_disk_names_the_file_and_keeps_the_old_job)
{
    int lyr = top();
    ASSERT_EQ(dml__f_delete(lyr, 0, 1, 0, nullptr), E_OK);
    const auto before = tree(job);
    const gen_fs_io_struc full_at_write = {[](const void *data, size_t size, FILE *fp) -> size_t {
                                               if (++fault().count > 1) {
                                                   errno = ENOSPC;
                                                   return 0;
                                               }
                                               return std::fwrite(data, 1, size, fp);
                                           },
                                           nullptr, nullptr, nullptr, nullptr};
    const gen_fs_io_struc full_at_sync = {nullptr,
                                          [](int fd) {
                                              if (fd_path(fd).find("/top/features") != std::string::npos) {
                                                  errno = ENOSPC;
                                                  return -1;
                                              }
                                              return ::fsync(fd);
                                          },
                                          nullptr, nullptr,
                                          [](int) {
                                              errno = ENOSPC;
                                              return -1;
                                          }};
    const struct {
        const char *id;
        const gen_fs_io_struc *io;
        std::string named;
    } cases[] = {
        {"a write fails", &full_at_write, job.string() + "/"},
        {"the data does not reach the disk", &full_at_sync, job.string() + "/steps/pcb/layers/top/features"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        iol_test::reports().clear();
        fault() = fault_state();
        gen__fs_io_set(c.io);
        EXPECT_NE(iol__corsane_save_job(jobid, nullptr, 0), E_OK);
        gen__fs_io_set(nullptr);
        EXPECT_GE(iol_test::count_reports(GEN_LOG_TYPE_ERROR, "Error during write operation - " + c.named), 1)
            << iol_test::all_reports();
        EXPECT_EQ(differences(before, tree(job)), "");
        EXPECT_EQ(leftovers(job), std::vector<std::string>{});
        uint8_t changed = 0;
        ASSERT_EQ(dml__data_is_changed(lyr, &changed), E_OK);
        EXPECT_TRUE(changed) << "the change is still to be saved";
    }
}

TEST_F(commit_edges, a_save_does_not_write_through_a_link_out_of_the_job)
{
    int lyr = top();
    ASSERT_EQ(dml__f_delete(lyr, 0, 1, 0, nullptr), E_OK);
    /* the layer's folder is a link to a folder outside the job */
    fs::path outside = dir / "outside";
    fs::path folder = job / "steps/pcb/layers/top";
    fs::rename(folder, outside);
    fs::create_directory_symlink(outside, folder);
    const auto before = tree(outside);
    EXPECT_NE(iol__corsane_save_job(jobid, nullptr, 0), E_OK);
    EXPECT_GE(iol_test::count_reports(GEN_LOG_TYPE_ERROR, "path leads out of the job - " +
                                                              (folder / "features").string()),
              1)
        << iol_test::all_reports();
    EXPECT_EQ(differences(before, tree(outside)), "");
    EXPECT_EQ(leftovers(job), std::vector<std::string>{});
}

/* Another viewer saves the job: it holds the write lock, its journal and a
 * temporary file are there. A save here is refused by the lock and touches
 * nothing of the other save; the change stays to be saved. */
TEST_F(commit_edges, a_save_refused_by_the_lock_leaves_another_viewers_save_alone)
{
    int lyr = top();
    ASSERT_EQ(dml__f_delete(lyr, 0, 1, 0, nullptr), E_OK);
    iol_test::write_file(job / ".jox-save-journal", "jox-save-journal 1\nend\n");
    iol_test::write_file(job / "steps/pcb/layers/bot/features.tmp", "half written");
    const auto before = tree(job);
    ASSERT_EQ(iol__corsane_set_lock_cbs([](const char *kind, int, int, const char *, int) {
                  return std::string(kind) == "w" ? 60001 : E_OK;
              },
                                        [](const char *, int, const char *, int) { return E_OK; }),
              E_OK);
    EXPECT_EQ(iol__corsane_save_job(jobid, nullptr, 0), 60001);
    iol__corsane_lock_reset();
    EXPECT_EQ(differences(before, tree(job)), "");
    uint8_t changed = 0;
    ASSERT_EQ(dml__data_is_changed(lyr, &changed), E_OK);
    EXPECT_TRUE(changed);
}

/* Whether a process has ended (gone, or a zombie left to its new parent). */
bool process_ended(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return true;
    size_t close = stat.rfind(')');
    return close == std::string::npos || stat.compare(close + 1, 3, " Z ") == 0;
}

int child_pipe = -1; /* where the killed save tells its filter program */

/* A save killed while its compress program runs: the program ends with it
 * and writes nothing more into the job, which opens as it was. */
TEST_F(commit_edges, a_filter_program_ends_with_its_killed_save)
{
    const std::string old_dump = jobdump(job, dir);
    const fs::path slow = dir / "slow-compress";
    iol_test::write_file(slow, "#!/bin/sh\nexec sleep 60\n");
    fs::permissions(slow, fs::perms::owner_all);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::fflush(nullptr);
    pid_t saver = ::fork();
    if (saver == 0) {
        ::close(fds[0]);
        child_pipe = fds[1];
        gen_arg_struc args[] = {{"Gen_fsNcompressFilePath", slow.c_str()}};
        gen__fs_init(args, 1);
        gen_fs_io_struc io = {nullptr, nullptr, nullptr,
                              [](int pid) {
                                  /* the save is killed once its compress
                                   * program runs (not an uncompress); the
                                   * child may not have started the program
                                   * yet, while it still reads as this one
                                   * or, in the middle of its start, as
                                   * nothing */
                                  auto cmdline = [](const std::string &proc) {
                                      std::ifstream in("/proc/" + proc + "/cmdline");
                                      return std::string((std::istreambuf_iterator<char>(in)), {});
                                  };
                                  /* a program that has ended (a zombie)
                                   * reads as nothing too */
                                  auto ended = [](const std::string &proc) {
                                      std::ifstream in("/proc/" + proc + "/stat");
                                      std::string stat((std::istreambuf_iterator<char>(in)), {});
                                      const size_t at = stat.rfind(')');
                                      return at == std::string::npos || stat.compare(at, 3, ") Z") == 0;
                                  };
                                  const std::string self = cmdline("self"), proc = std::to_string(pid);
                                  std::string cmd = cmdline(proc);
                                  for (int i = 0; i < 250 && (cmd == self || (cmd.empty() && !ended(proc))); i++) {
                                      ::usleep(20000);
                                      cmd = cmdline(proc);
                                  }
                                  if (cmd.find("slow-compress") == std::string::npos &&
                                      cmd.find("sleep") == std::string::npos)
                                      return;
                                  (void)!::write(child_pipe, &pid, sizeof(pid));
                                  ::kill(::getpid(), SIGKILL);
                              },
                              nullptr};
        ASSERT_EQ(dml__f_delete(top(), 0, 1, 0, nullptr), E_OK);
        gen__fs_io_set(&io);
        iol__corsane_save_job(jobid, nullptr, 0);
        ::_exit(3); /* the program never ran */
    }
    ::close(fds[1]);
    ASSERT_GT(saver, 0);
    int st = 0;
    ::waitpid(saver, &st, 0);
    pid_t filter = -1;
    const bool told = ::read(fds[0], &filter, sizeof(filter)) == (ssize_t)sizeof(filter);
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(st) && told) << "the save ran its compress program";
    ASSERT_GT(filter, 0);
    bool ended = false;
    for (int i = 0; i < 200 && !(ended = process_ended(filter)); i++)
        ::usleep(50000);
    EXPECT_TRUE(ended) << "the compress program outlived its save";
    if (!ended)
        ::kill(filter, SIGKILL);
    EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
    jobid = NULL_DID;
    EXPECT_EQ(jobdump(job, dir), old_dump);
    EXPECT_EQ(leftovers(job), std::vector<std::string>{});
}

/* What the disk was asked for during a save, in order: syncs of a file or
 * folder ('S'), of the whole file system ('F', with the temporary files
 * there then) and renames ('R'); with each, whether the intent and the
 * journal existed. */
struct disk_event {
    char kind;
    std::string from, to;
    bool intent, journal;
    std::set<std::string> temps;
};

struct disk_log {
    fs::path job;
    std::vector<disk_event> events;
    std::string intent_text;
};

disk_log &disk()
{
    static disk_log d;
    return d;
}

void log_event(char kind, const std::string &from = "", const std::string &to = "")
{
    disk_log &d = disk();
    disk_event e{kind, from, to, fs::exists(d.job / ".jox-save-intent"), fs::exists(d.job / ".jox-save-journal"), {}};
    if (kind == 'F')
        for (const fs::directory_entry &f : fs::recursive_directory_iterator(d.job))
            if (f.path().extension() == ".tmp")
                e.temps.insert(fs::relative(f.path(), d.job).generic_string());
    if (kind == 'R' && fs::path(to).filename() == ".jox-save-intent")
        d.intent_text = iol_test::read_file(from);
    d.events.push_back(e);
}

/* The intent's renames are done only when the files they name are on the
 * disk and the intent is; the intent goes only when the renames are on the
 * disk and the journal is gone from it. */
TEST_F(commit_edges, the_disk_holds_the_files_before_the_intent_and_the_renames_before_its_removal)
{
    int lyr = top();
    ASSERT_EQ(dml__f_delete(lyr, 0, 1, 0, nullptr), E_OK);
    disk() = disk_log();
    disk().job = job;
    gen_fs_io_struc io = {nullptr,
                          [](int fd) {
                              log_event('S');
                              return ::fsync(fd);
                          },
                          [](const char *from, const char *to) {
                              log_event('R', from, to);
                              return std::rename(from, to);
                          },
                          nullptr,
                          [](int fd) {
                              log_event('F');
                              return ::syncfs(fd);
                          }};
    gen__fs_io_set(&io);
    const int status = iol__corsane_save_job(jobid, nullptr, 0);
    gen__fs_io_set(nullptr);
    ASSERT_EQ(status, E_OK) << iol_test::all_reports();
    const std::vector<disk_event> ev = disk().events;
    auto is_intent = [](const disk_event &e) { return e.kind == 'R' && fs::path(e.to).filename() == ".jox-save-intent"; };
    auto is_data = [](const disk_event &e) {
        const std::string name = fs::path(e.to).filename().string();
        return e.kind == 'R' && name != ".jox-save-intent" && name != ".jox-save-journal";
    };
    const auto intent_at = std::find_if(ev.begin(), ev.end(), is_intent);
    ASSERT_NE(intent_at, ev.end());
    const size_t ir = (size_t)(intent_at - ev.begin());
    size_t first = ev.size(), last = ev.size();
    for (size_t i = 0; i < ev.size(); i++)
        if (is_data(ev[i])) {
            first = std::min(first, i);
            last = i;
        }
    ASSERT_LT(first, ev.size()) << "the save renames its files";
    EXPECT_GT(first, ir) << "no file takes its place before the intent";

    /* every file the intent names was on the disk at a file system sync
     * before the intent's own sync and rename */
    std::set<std::string> named;
    std::istringstream in(disk().intent_text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("R ", 0) == 0)
            named.insert(line.substr(2, line.find('\t') - 2));
    ASSERT_FALSE(named.empty()) << disk().intent_text;
    size_t f = ir;
    while (f > 0 && ev[f - 1].kind != 'F')
        f--;
    ASSERT_GT(f, 0u) << "a file system sync before the intent";
    for (const std::string &t : named)
        EXPECT_TRUE(ev[f - 1].temps.count(t)) << t;
    EXPECT_TRUE(std::any_of(ev.begin() + f, intent_at, [](const disk_event &e) { return e.kind == 'S'; }))
        << "the intent is synced before its rename";
    EXPECT_TRUE(std::any_of(intent_at + 1, ev.begin() + first, [](const disk_event &e) { return e.kind == 'S'; }))
        << "the intent's name is synced before the first rename";

    /* after the last rename: a file system sync while the intent is there,
     * then a sync without the journal, the intent still there */
    const auto fs_sync = std::find_if(ev.begin() + last, ev.end(),
                                      [](const disk_event &e) { return e.kind == 'F' && e.intent; });
    ASSERT_NE(fs_sync, ev.end());
    EXPECT_TRUE(std::any_of(fs_sync, ev.end(), [](const disk_event &e) { return !e.journal && e.intent; }));
    EXPECT_EQ(leftovers(job), std::vector<std::string>{});
}

TEST_F(commit_edges, opening_finishes_an_intent_and_undoes_a_journal)
{
    /* an intent left by a stopped save: its renames and removals are done */
    fs::path lyr = job / "steps/pcb/layers/top";
    iol_test::write_file(lyr / "features.tmp", "#\nF 0\n");
    iol_test::write_file(lyr / ".features.sum.tmp", "SIZE=6\n");
    iol_test::write_file(job / "misc/stray.tmp", "x");
    iol_test::write_file(job / ".jox-save-intent",
                         "jox-save-intent 1\nX steps/pcb/layers/doc/features\n"
                         "R steps/pcb/layers/top/.features.sum.tmp\tsteps/pcb/layers/top/.features.sum\n"
                         "R steps/pcb/layers/top/features.tmp\tsteps/pcb/layers/top/features\nend\n");
    iol_test::write_file(job / ".jox-save-journal", "jox-save-journal 1\nend\n");
    ASSERT_EQ(iol__corsane_commit_recover(job.c_str()), E_OK) << iol_test::all_reports();
    EXPECT_EQ(iol_test::read_file(lyr / "features"), "#\nF 0\n");
    EXPECT_EQ(iol_test::read_file(lyr / ".features.sum"), "SIZE=6\n");
    EXPECT_FALSE(fs::exists(job / "steps/pcb/layers/doc/features"));
    EXPECT_EQ(leftovers(job), std::vector<std::string>{});

    /* a journal without intent: the moves go back, the folders made go */
    fs::rename(job / "steps/pcb/layers/bot", job / "steps/pcb/layers/bot#jox-del");
    fs::create_directories(job / "steps/pcb/layers/new");
    iol_test::write_file(job / "steps/pcb/layers/new/features.tmp", "half");
    iol_test::write_file(job / ".jox-save-journal",
                         "jox-save-journal 1\nM steps/pcb/layers/bot\tsteps/pcb/layers/bot#jox-del\n"
                         "K steps/pcb/layers/new\nend\n");
    ASSERT_EQ(iol__corsane_commit_recover(job.c_str()), E_OK) << iol_test::all_reports();
    EXPECT_TRUE(fs::exists(job / "steps/pcb/layers/bot/features"));
    EXPECT_FALSE(fs::exists(job / "steps/pcb/layers/new"));
    EXPECT_EQ(leftovers(job), std::vector<std::string>{});
}

} // namespace
