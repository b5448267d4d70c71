/* Opening entities: an entity in memory at once, the lock and change
 * tracking around a reader on every way out, refused types and names; the
 * data model's disk hooks (entity lists, layer folders, placed steps). */
#include "iol.h"

#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using iol_test::write_file;

namespace
{

// Log of lock and unlock calls in order, as "lock <kind> <job>"; a function-local static shared by
// the callbacks and the tests.
std::vector<std::string> &open_lock_calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Records only the kind and job name, ignores the other arguments and always succeeds, so opens
// carry on to their reader.
int open_lock(const char *kind, int, int, const char *job_name, int)
{
    open_lock_calls().push_back(std::string("lock ") + kind + " " + job_name);
    return E_OK;
}

int open_unlock(const char *kind, int, const char *job_name, int)
{
    open_lock_calls().push_back(std::string("unlock ") + kind + " " + job_name);
    return E_OK;
}

/* The lock routines, registered for one test (the job fixture empties the
 * slots before and after). */
void install_open_locks()
{
    // A failing ASSERT here only returns from this helper; the caller's SetUp continues.
    ASSERT_EQ(iol__corsane_set_lock_cbs(open_lock, open_unlock), E_OK);
}

// Each test starts with the logging locks registered, an empty log and a step named pcb in memory
// under the job.
class iol_open : public iol_test::iol_job
{
protected:
    int step = NULL_DID;

    void SetUp() override
    {
        iol_test::iol_job::SetUp();
        install_open_locks();
        // Cleared after registration so only calls made by the test itself are seen.
        open_lock_calls().clear();
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &step), E_OK);
    }

    // Copies the list into strings and frees it with gen__str_list_free, so callers free nothing;
    // a null list with num 0 gives an empty vector.
    static std::vector<std::string> names(char **list, int num)
    {
        std::vector<std::string> v(list, list + num);
        gen__str_list_free(list, num);
        return v;
    }
};

// An entity already in memory, the step or the job itself, is returned at once with no lock, and
// tracking stays on.
TEST_F(iol_open, entity_in_memory_opens_at_once)
{
    dml__data_set_track(1);
    int id = NULL_DID;
    EXPECT_EQ(iol__corsane_open(job, DML_ENT_TYPE_STP, "pcb", nullptr, 0, &id), E_OK);
    EXPECT_EQ(id, step);
    EXPECT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "job", dir.c_str(), 1, &id), E_OK);
    EXPECT_EQ(id, job);
    EXPECT_TRUE(open_lock_calls().empty()) << "no lock for an entity in memory";
    int track = -1;
    dml__data_get_track(&track);
    EXPECT_EQ(track, 1);
}

// Each entity type opened under the job: its status, whether an id comes back, and whether a lock
// and unlock pair was taken; in every case tracking is on afterwards, and anything created is not
// marked changed.
TEST_F(iol_open, lock_and_tracking_on_every_way_out)
{
    // An empty dcodes file is enough for the wheel reader to produce an entity.
    write_file(dir / "wheels" / "w1" / "dcodes", "");
    struct {
        const char *id;
        int type;
        const char *name;
        int status;
        bool produced;
        bool locked;
    } cases[] = {
        {"wheel read", DML_ENT_TYPE_WHL, "w1", E_OK, true, true},
        {"stackup: nothing is read", DML_ENT_TYPE_STK, "stk", E_OK, false, true},
        {"rule set: nothing is read", DML_ENT_TYPE_RSET, "rs", E_OK, false, true},
        {"wheel template takes no lock", DML_ENT_TYPE_WTP, "wt", E_OK, true, false},
        {"bom template takes no lock", DML_ENT_TYPE_BTP, "bt", E_OK, true, false},
        {"reader failure is returned", DML_ENT_TYPE_STP, "gone", -1, false, true},
        {"etset not supported", DML_ENT_TYPE_ETS, "et", IOL_CORSANE_STATUS_ARG, false, true},
        {"shapelist refused", DML_ENT_TYPE_FCL, "fc", IOL_CORSANE_STATUS_ARG, false, true},
        {"eda refused", DML_ENT_TYPE_EDA, "eda", IOL_CORSANE_STATUS_ARG, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        open_lock_calls().clear();
        dml__data_set_track(1);
        // Preset to a non-null value so the test sees the open set NULL_DID when nothing is
        // produced.
        int id = 12345;
        int status = iol__corsane_open(job, c.type, c.name, nullptr, 0, &id);
        // A status of -1 marks the case where only failure matters, not the exact code.
        if (c.status == -1)
            EXPECT_NE(status, E_OK);
        else
            EXPECT_EQ(status, c.status) << iol_test::all_reports();
        EXPECT_EQ(id != NULL_DID, c.produced);
        if (c.locked) {
            EXPECT_EQ(open_lock_calls(), (std::vector<std::string>{"lock r job", "unlock r job"}));
        } else {
            EXPECT_TRUE(open_lock_calls().empty());
        }
        int track = -1;
        dml__data_get_track(&track);
        EXPECT_EQ(track, 1);
        if (id != NULL_DID) {
            uint8_t changed = 1;
            ASSERT_EQ(dml__data_is_changed(id, &changed), E_OK);
            EXPECT_EQ(changed, 0) << "what a reader creates is not a change";
        }
    }
    // A refused type leaves a report carrying this condition text.
    EXPECT_NE(iol_test::all_reports().find("(type & 0)"), std::string::npos);
}

// A missing name, a missing id pointer or a name leaving its parent is refused with no lock taken;
// lib_read refuses the same climbing name and sets its id to NULL_DID.
TEST_F(iol_open, names_and_arguments_refused_before_any_path)
{
    struct {
        const char *id;
        int parent, type;
        const char *name;
        bool id_p;
        int status;
    } cases[] = {
        {"no name", 0, DML_ENT_TYPE_STP, nullptr, true, IOL_CORSANE_STATUS_ARG},
        {"no id", 0, DML_ENT_TYPE_STP, "pcb", false, IOL_CORSANE_STATUS_ARG},
        {"step out of the job", 0, DML_ENT_TYPE_STP, "../x", true, GEN_KAVRO_STATUS_NAME},
        {"job name with a slash", ROOT_ID, DML_ENT_TYPE_JOB, "a/b", true, GEN_KAVRO_STATUS_NAME},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        open_lock_calls().clear();
        int id = 7;
        // A parent of 0 in the table stands for the fixture's job.
        EXPECT_EQ(iol__corsane_open(c.parent == 0 ? job : c.parent, c.type, c.name, dir.c_str(), 1,
                                    c.id_p ? &id : nullptr),
                  c.status);
        EXPECT_TRUE(open_lock_calls().empty());
    }
    int id = 7;
    EXPECT_EQ(iol__corsane_lib_read(job, DML_ENT_TYPE_STP, "../x", &id), GEN_KAVRO_STATUS_NAME);
    EXPECT_EQ(id, NULL_DID);
}

// The data model's disk hooks: entity lists read from job folders, layer folders of a step, and
// lib_read for entities in memory, on disk or of refused types.
TEST_F(iol_open, library_hooks)
{
    fs::create_directories(dir / "steps" / "pcb" / "layers" / "top");
    fs::create_directories(dir / "steps" / "pcb" / "layers" / "bot");
    write_file(dir / "steps" / "pcb" / "layers" / "notes.txt", "");
    fs::create_directories(dir / "steps" / "panel");
    write_file(dir / "wheels" / "w2" / "dcodes", "");
    char **list = nullptr;
    int num = -1;

    struct {
        const char *id;
        int type;
        int status;
        std::vector<std::string> names;
    } lists[] = {
        {"steps", DML_ENT_TYPE_STP, E_OK, {"panel", "pcb"}},
        {"stackups without their folder", DML_ENT_TYPE_STK, E_OK, {}},
        {"layers refused", DML_ENT_TYPE_LYR, IOL_CORSANE_STATUS_ARG, {}},
        {"job refused", DML_ENT_TYPE_JOB, IOL_CORSANE_STATUS_ARG, {}},
    };
    for (const auto &c : lists) {
        SCOPED_TRACE(c.id);
        list = nullptr;
        num = -1;
        EXPECT_EQ(iol__corsane_lib_list(job, c.type, &list, &num), c.status) << iol_test::all_reports();
        // num may still be -1 after a refusal, so it is clamped to 0 before the list is freed.
        std::vector<std::string> got = names(list, num > 0 ? num : 0);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.names);
    }
    EXPECT_NE(iol_test::all_reports().find("(type != DML_ENT_TYPE_JOB)"), std::string::npos);

    // Only folders count as layers; the notes.txt file beside them is skipped.
    ASSERT_EQ(iol__corsane_lyrs_list(job, "pcb", &list, &num), E_OK);
    std::vector<std::string> lyrs = names(list, num);
    std::sort(lyrs.begin(), lyrs.end());
    EXPECT_EQ(lyrs, (std::vector<std::string>{"bot", "top"})) << "folders only";
    // A step with no layers folder gives an empty list with E_OK, while an empty step name is
    // refused.
    ASSERT_EQ(iol__corsane_lyrs_list(job, "panel", &list, &num), E_OK);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(iol__corsane_lyrs_list(job, "", &list, &num), IOL_CORSANE_STATUS_ARG);

    /* lib_read: in memory, opened from disk, refused. */
    int id = NULL_DID;
    EXPECT_EQ(iol__corsane_lib_read(job, DML_ENT_TYPE_STP, "pcb", &id), E_OK);
    EXPECT_EQ(id, step);
    EXPECT_EQ(iol__corsane_lib_read(job, DML_ENT_TYPE_WHL, "w2", &id), E_OK) << iol_test::all_reports();
    int32_t exists = 0;
    int found = NULL_DID;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_WHL, "w2", job, 0, &exists, &found), E_OK);
    EXPECT_TRUE(exists);
    EXPECT_EQ(id, found);
    EXPECT_EQ(iol__corsane_lib_read(job, DML_ENT_TYPE_LYR, "top", &id), IOL_CORSANE_STATUS_ARG);
    // Reading a check under a step is refused, and the report names the failed parent-type
    // condition.
    EXPECT_EQ(iol__corsane_lib_read(step, DML_ENT_TYPE_CHK, "c1", &id), IOL_CORSANE_STATUS_ARG);
    EXPECT_NE(iol_test::all_reports().find("(type2 == DML_ENT_TYPE_JOB)"), std::string::npos);
    EXPECT_EQ(id, NULL_DID);
}

// A layer opened from a folder outside the job: a folder with a features file gives a read,
// temporary layer with features, one without gives the missing status, and both take exactly one
// lock and one unlock.
TEST_F(iol_open, layer_from_another_folder)
{
    fs::path other = dir / "elsewhere";
    fs::create_directories(other / "top");
    fs::copy_file(iol_test::data_dir() / "lyr" / "features.plain", other / "top" / "features");
    fs::create_directories(other / "empty");
    struct {
        const char *id;
        const char *name;
        int status;
    } cases[] = {
        {"features read at once", "top", E_OK},
        {"no features file", "empty", IOL_CORSANE_STATUS_MISSING},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        open_lock_calls().clear();
        int id = NULL_DID;
        EXPECT_EQ(iol__corsane_open_lyr_dir(step, other.c_str(), c.name, &id), c.status) << iol_test::all_reports();
        EXPECT_EQ(open_lock_calls(), (std::vector<std::string>{"lock r job", "unlock r job"}))
            << "one release per lock";
        if (c.status == E_OK) {
            int32_t is_read = 0;
            uint8_t temporary = 0;
            dml_data_arg a[2] = {DML_ARG("is_read", &is_read), DML_ARG("temporary", &temporary)};
            ASSERT_EQ(dml__data_get(id, a, 2), E_OK);
            EXPECT_EQ(is_read, 1);
            EXPECT_EQ(temporary, 1);
            int num_f = 0;
            ASSERT_EQ(dml__f_num_f(id, &num_f), E_OK);
            EXPECT_GT(num_f, 0);
        }
    }
}

// Placed steps come from the STEP-REPEAT blocks of the step header, lowercased and listed once
// each in order of first use; a missing stephdr or step folder gives an empty list with E_OK, and
// other header keys raise no warnings.
TEST_F(iol_open, placed_steps_from_the_step_header)
{
    const std::string hdr = "X_DATUM=0\nY_DATUM=0\n\n"
                            "STEP-REPEAT {\n    NAME=PCB\n    X=0.5\n    NX=2\n    FLIP=YES\n}\n\n"
                            "STEP-REPEAT {\n    NAME=sub\n    ANGLE=90\n}\n\n"
                            "STEP-REPEAT {\n    NAME=pcb\n    Y=3\n}\n\n"
                            "ONLINE_DRC_MODE=DEFERRED\nAFFECTING_BOM=\n";
    /* A job folder long enough that the stephdr path passes 300 characters. */
    fs::path long_dir = dir / std::string(150, 'j') / std::string(150, 'k');
    // Kept in a named string so the pointer passed to dml__data_set stays valid for the call.
    std::string d = long_dir.string();
    dml_data_arg a = DML_ARG("dir_path", d.c_str());
    ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
    write_file(long_dir / "steps" / "panel" / "stephdr", hdr);
    fs::create_directories(long_dir / "steps" / "empty");

    struct {
        const char *id;
        const char *stp;
        std::vector<std::string> names;
    } cases[] = {
        {"a step named in two cases listed once", "panel", {"pcb", "sub"}},
        {"no stephdr", "empty", {}},
        {"no step folder", "none", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        iol_test::reports().clear();
        char **list = nullptr;
        int num = -1;
        ASSERT_EQ(iol__corsane_stp_stps_list(job, c.stp, &list, &num), E_OK) << iol_test::all_reports();
        EXPECT_EQ(names(list, num), c.names);
        EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_WARNING, "Field not found"), 0) << iol_test::all_reports();
    }
    /* Through the data model's hook. */
    dml_data_hook hook = {"stp_stps_list", (void *)iol__corsane_stp_stps_list};
    ASSERT_EQ(dml__data_set_hooks(&hook, 1), E_OK);
    char **list = nullptr;
    int num = 0;
    ASSERT_EQ(dml__data_stp_stps_list(job, "panel", &list, &num), E_OK);
    EXPECT_EQ(names(list, num), (std::vector<std::string>{"pcb", "sub"}));
}

} // namespace

namespace
{

/* A whole job opened and saved through the opener: the panel job copied to a
 * scratch folder. */
class iol_open_job : public iol_test::iol_job_dir
{
protected:
    // Scratch copy of the panel job, opened and saved by each test.
    fs::path path;
    int jobid = NULL_DID;

    void SetUp() override
    {
        iol_test::iol_job_dir::SetUp();
        use_system_compress();
        install_open_locks();
        path = dir / "panel";
        fs::copy(fs::path(JOX_TEST_DATA) / "iol" / "jobs" / "panel", path, fs::copy_options::recursive);
        open_lock_calls().clear();
    }
    // Deletes the job if one was opened, then checks that no data model slots remain in use.
    void TearDown() override
    {
        if (jobid != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        EXPECT_EQ(iol_test::used_slots(), 0);
        iol_test::iol_dir::TearDown();
    }
};

// Opening a job locks by its name, leaves tracking on and marks nothing changed; a second open
// returns the same id with no lock, and saving unchanged data takes a write lock and touches no
// step file.
TEST_F(iol_open_job, job_opened_once_and_saved_unchanged)
{
    ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "panel", path.c_str(), 1, &jobid), E_OK)
        << iol_test::all_reports();
    ASSERT_NE(jobid, NULL_DID);
    EXPECT_EQ(open_lock_calls(), (std::vector<std::string>{"lock r panel", "unlock r panel"}));
    int track = -1;
    dml__data_get_track(&track);
    EXPECT_EQ(track, 1);
    uint8_t changed = 1;
    ASSERT_EQ(dml__data_is_changed(jobid, &changed), E_OK);
    EXPECT_FALSE(changed) << "reading is not a change";

    open_lock_calls().clear();
    int again = NULL_DID;
    ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "panel", path.c_str(), 1, &again), E_OK);
    EXPECT_EQ(again, jobid);
    EXPECT_TRUE(open_lock_calls().empty());

    const std::string hdr = iol_test::read_file(path / "steps" / "sub" / "stephdr");
    // The modification time is checked too, so rewriting identical content would also fail.
    const auto stamp = fs::last_write_time(path / "steps" / "sub" / "stephdr");
    iol_test::reports().clear();
    ASSERT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK) << iol_test::all_reports();
    EXPECT_EQ(open_lock_calls(), (std::vector<std::string>{"lock w panel", "unlock w panel"}));
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_PLAIN, "saving "), 0) << iol_test::all_reports();
    EXPECT_EQ(iol_test::read_file(path / "steps" / "sub" / "stephdr"), hdr);
    EXPECT_EQ(fs::last_write_time(path / "steps" / "sub" / "stephdr"), stamp);
    EXPECT_TRUE(fs::exists(path / "misc" / "last_save"));

    /* A renamed step moves its folder in the next save. */
    int32_t exists = 0;
    int sub = NULL_DID;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "sub", jobid, 0, &exists, &sub), E_OK);
    ASSERT_TRUE(exists);
    /* renamed through its matrix column, which renames the step: a step
     * renamed alone would leave the matrix naming a missing step, and the
     * check before the save refuses that */
    int lstid = dml_table[jobid].ptr.job->lstid;
    dml_lst_elem col;
    bool found = false;
    ASSERT_EQ(dml__lst_find_stp(lstid, "sub", &col, &found), E_OK);
    ASSERT_TRUE(found);
    std::strcpy(col.u.stp.name, "sub2");
    ASSERT_EQ(dml__lst_replace_col(lstid, &col), E_OK) << iol_test::all_reports();
    // Replacing the column also renames the step entity.
    EXPECT_STREQ(dml_table[sub].name, "sub2");
    iol_test::reports().clear();
    // The second save writes the renamed step once and moves its folder from sub to sub2.
    ASSERT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK) << iol_test::all_reports();
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_PLAIN, "saving step - sub2"), 1) << iol_test::all_reports();
    EXPECT_TRUE(fs::exists(path / "steps" / "sub2" / "stephdr"));
    EXPECT_FALSE(fs::exists(path / "steps" / "sub"));
}

// A job newer than the reader supports, or one missing a step header, must fail with its own
// status, set the id to NULL_DID, delete the half-built job and still release the lock.
TEST_F(iol_open_job, failing_reader_leaves_nothing_and_says_why)
{
    struct {
        const char *id;
        void (*spoil)(const fs::path &);
        int status;
    } cases[] = {
        {"newer format", [](const fs::path &j) { write_file(j / "misc" / "info", "JOB_NAME=panel\nHXT_VERSION_MAJOR=8\n"); },
         IOL_CORSANE_STATUS_VERSION},
        {"step header missing", [](const fs::path &j) { fs::remove(j / "steps" / "sub" / "stephdr"); },
         IOL_CORSANE_STATUS_MISSING},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case starts from a fresh copy so one case's damage cannot affect the next.
        fs::remove_all(path);
        fs::copy(fs::path(JOX_TEST_DATA) / "iol" / "jobs" / "panel", path, fs::copy_options::recursive);
        c.spoil(path);
        open_lock_calls().clear();
        int id = 5;
        EXPECT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "panel", path.c_str(), 1, &id), c.status)
            << iol_test::all_reports();
        EXPECT_EQ(id, NULL_DID);
        EXPECT_EQ(iol_test::used_slots(), 0) << "the half-built job is gone";
        EXPECT_EQ(open_lock_calls(), (std::vector<std::string>{"lock r panel", "unlock r panel"}));
    }
}

} // namespace
