/* Layers on disk: opening without reading, reading on first use (plain and
 * compressed files, the job lock, change tracking), the readable copy of a
 * features file, and writing with compression by feature slots. */
#include "iol.h"

#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using iol_test::read_file;
using iol_test::write_file;

namespace
{

// One recorded call of the lock routines: lock or unlock, the lock kind, and the job name.
struct lock_call {
    std::string what, kind, job;
};

std::vector<lock_call> &lock_calls()
{
    // A single list shared by every test, emptied in SetUp and at the start of each case.
    static std::vector<lock_call> calls;
    return calls;
}

int test_lock(const char *kind, int, int, const char *job_name, int)
{
    // Records the call and returns E_OK so the read goes on.
    lock_calls().push_back({"lock", kind, job_name});
    return E_OK;
}

int test_unlock(const char *kind, int, const char *job_name, int)
{
    lock_calls().push_back({"unlock", kind, job_name});
    return E_OK;
}

/* The lock routines, registered for one test (the job fixture empties the
 * slots before and after). */
void install_locks()
{
    // A second registration is refused, so this may run only once between the fixture's resets of
    // the slots.
    ASSERT_EQ(iol__corsane_set_lock_cbs(test_lock, test_unlock), E_OK);
}

void set_tools(const char *compress)
{
    // An empty compress path gives a setup with no compress program, as one writing case needs;
    // the uncompress program is always gzip.
    gen_arg_struc args[] = {{"Gen_fsNcompressFilePath", compress}, {"Gen_fsNuncompressFilePath", "/usr/bin/gzip"}};
    ASSERT_EQ(gen__fs_init(args, 2), E_OK);
}

class iol_lyr : public iol_test::iol_job
{
protected:
    // Each test gets a step pcb and a symbol sym1 under the job; their layers live in
    // steps/pcb/layers and symbols/sym1.
    int step = NULL_DID, symbol = NULL_DID;

    void SetUp() override
    {
        iol_test::iol_job::SetUp();
        iol_test_cfg_rows_files();
        // Compression is on, so writing a large enough step layer produces features.Z.
        gen__cfg_set_level("iol_compress_hxt_files", "yes", GEN_CFG_LEVEL_JOX);
        gen__cfg_set_level("iol_keep_polygon_direction", "yes", GEN_CFG_LEVEL_JOX);
        set_tools("/usr/bin/compress");
        // Cleared so the uncompress check runs unless a test sets this variable itself.
        unsetenv("CORSANE_DONT_VALIDATE_UNCOMPRESS");
        lock_calls().clear();
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &step), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "sym1", job, 0, &symbol), E_OK);
    }

    fs::path step_layer(const std::string &name) { return dir / "steps" / "pcb" / "layers" / name; }

    /* A layer folder holding copies of the fixture files under the names given. */
    void fill(const fs::path &folder, const std::vector<std::pair<std::string, std::string>> &files)
    {
        // Each fixture file is copied under the name given, replacing any file already there.
        fs::create_directories(folder);
        for (const auto &f : files)
            fs::copy_file(iol_test::data_dir() / "lyr" / f.first, folder / f.second,
                          fs::copy_options::overwrite_existing);
    }

    int open(int parent, const char *name, bool read_now = false)
    {
        // The last argument is always the opposite of read_now.
        int lyrid = NULL_DID;
        EXPECT_EQ(iol__corsane_lyr_open(parent, name, read_now, &lyrid, !read_now), E_OK)
            << iol_test::all_reports();
        return lyrid;
    }

    int32_t is_read(int lyrid)
    {
        // Stays -1 if the lookup fails.
        int32_t v = -1;
        dml_data_arg a = DML_ARG("is_read", &v);
        EXPECT_EQ(dml__data_get(lyrid, &a, 1), E_OK);
        return v;
    }

    /* The temporary file named in the last "read file - " message. */
    std::string last_read_path()
    {
        // Keeps the path from the last "read file - " message, after its 12-character prefix and
        // trailing newline. It is empty if no such message was logged.
        std::string last;
        for (const auto &r : iol_test::reports())
            if (r.text.rfind("read file - ", 0) == 0)
                last = r.text.substr(12);
        if (!last.empty() && last.back() == '\n')
            last.pop_back();
        return last;
    }

    void add_pads(int lyrid, int n)
    {
        // Adds n round pads of symbol size 254000, the i-th at x = i × 1000. With ind -1 the layer
        // picks each index.
        for (int i = 0; i < n; i++) {
            dml_f_struc f;
            std::memset(&f, 0, sizeof(f));
            F_SET_TYPE(&f, DML_F_TYPE_PAD);
            F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
            f.sym = 254000;
            f.ind = -1;
            f.f.pad = {i * 1000, 0};
            int ind = -1;
            ASSERT_EQ(dml__f_add_raw(lyrid, &f, &ind), E_OK);
        }
    }
};

TEST_F(iol_lyr, layer_holds_data_on_disk)
{
    struct {
        const char *id;
        std::vector<std::pair<std::string, std::string>> files;
        bool empty_features;
        intptr_t db_data;
    } cases[] = {
        {"features with data", {{"features.plain", "features"}}, false, 1},
        {"empty features only", {}, true, 0},
        {"compressed only", {{"features.Z", "features.Z"}}, false, 1},
        {"compressed, lower-case z", {{"features.Z", "features.z"}}, false, 1},
        {"components", {{"features.plain", "components"}}, true, 1},
        {"nothing", {}, false, 0},
    };
    // Each case uses its own layer name (l0, l1, …), so folders of earlier cases cannot affect it.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::string name = "l" + std::to_string(n++);
        fill(step_layer(name), c.files);
        if (c.empty_features)
            write_file(step_layer(name) / "features", "");
        int lyrid = open(step, name.c_str());
        std::intptr_t db_data = -1;
        dml_data_arg a = DML_ARG("db_data", &db_data);
        ASSERT_EQ(dml__data_get(lyrid, &a, 1), E_OK);
        EXPECT_EQ(db_data, c.db_data);
        EXPECT_EQ(is_read(lyrid), 0) << "a step layer is read on first use only";
    }
}

TEST_F(iol_lyr, first_use_reads_the_right_file)
{
    struct {
        const char *id;
        std::vector<std::pair<std::string, std::string>> files;
        const char *uncompressed; /* the compressed file read, or none */
    } cases[] = {
        {"plain", {{"features.plain", "features"}}, nullptr},
        {"compressed wins", {{"features.plain", "features"}, {"features.Z", "features.Z"}}, "features.Z"},
        {"lower-case z", {{"features.Z", "features.z"}}, "features.z"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::string name = "l" + std::to_string(n++);
        fill(step_layer(name), c.files);
        // With the checksum companion in place, reading the compressed file must raise no checksum
        // warning.
        fs::copy_file(iol_test::data_dir() / "lyr" / ".features.sum", step_layer(name) / ".features.sum");
        int lyrid = open(step, name.c_str());
        iol_test::reports().clear();
        ASSERT_EQ(dml__f_lyr_read_one(lyrid), E_OK) << iol_test::all_reports();
        EXPECT_EQ(is_read(lyrid), 1);
        std::string read = last_read_path();
        if (c.uncompressed) {
            std::string packed = (step_layer(name) / c.uncompressed).string();
            EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_PLAIN, "uncompressing - " + packed), 1)
                << iol_test::all_reports();
            EXPECT_NE(read.find("/jox-uncompress-"), std::string::npos) << read;
            EXPECT_FALSE(fs::exists(read)) << "the uncompressed copy is deleted";
            EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_WARNING, "Unable to read checksum file"), 0);
        } else {
            EXPECT_EQ(read, (step_layer(name) / "features").string());
        }
        // A second read of a layer already read returns IOL_CORSANE_STATUS_IS_READ.
        EXPECT_EQ(iol__corsane_lyr_read(lyrid), IOL_CORSANE_STATUS_IS_READ);
    }
}

TEST_F(iol_lyr, compressed_file_in_an_awkward_job_folder)
{
    /* Paths reach the programs as arguments, never through a shell. */
    fs::path odd = dir / "job a'b\";c$(touch pwned)`touch pwned2`";
    // The job's dir_path points at a folder whose name contains quotes, a semicolon, $( ) and
    // backticks. Reading must succeed on the first attempt and create no pwned file, either in the
    // working folder or in the job folder.
    std::string d = odd.string();
    dml_data_arg a = DML_ARG("dir_path", d.c_str());
    ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
    fs::path folder = odd / "steps" / "pcb" / "layers" / "top";
    fill(folder, {{"features.Z", "features.Z"}});
    fs::copy_file(iol_test::data_dir() / "lyr" / ".features.sum", folder / ".features.sum");
    int lyrid = open(step, "top");
    ASSERT_EQ(dml__f_lyr_read_one(lyrid), E_OK) << iol_test::all_reports();
    EXPECT_EQ(is_read(lyrid), 1);
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_WARNING, "Trying again"), 0) << iol_test::all_reports();
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists("pwned2"));
    EXPECT_FALSE(fs::exists(odd / "pwned"));
    /* The readable copy of the same file. */
    char path[LEN_PATH + 1];
    bool del = false;
    // For a compressed layer the readable copy is a new temporary file, marked for deletion, whose
    // text equals the plain fixture.
    ASSERT_EQ(iol__corsane_lyr_text_file(lyrid, path, &del), E_OK);
    EXPECT_TRUE(del);
    EXPECT_EQ(read_file(path), read_file(iol_test::data_dir() / "lyr" / "features.plain"));
    fs::remove(path);
}

TEST_F(iol_lyr, readable_copy_of_a_plain_file_is_the_file)
{
    fill(step_layer("top"), {{"features.plain", "features"}});
    int lyrid = open(step, "top");
    char path[LEN_PATH + 1];
    bool del = true;
    // For a plain layer the readable copy is the features file itself, del is false, and the layer
    // is not read.
    ASSERT_EQ(iol__corsane_lyr_text_file(lyrid, path, &del), E_OK);
    EXPECT_FALSE(del);
    EXPECT_EQ(std::string(path), (step_layer("top") / "features").string());
    EXPECT_EQ(is_read(lyrid), 0) << "no reading of the layer";
    // A null path is refused with IOL_CORSANE_STATUS_ARG, and the report quotes the failed
    // argument check.
    EXPECT_EQ(iol__corsane_lyr_text_file(lyrid, nullptr, &del), IOL_CORSANE_STATUS_ARG);
    EXPECT_NE(iol_test::all_reports().find("(L_PTR (path) && L_PTR (delete_file))"), std::string::npos);
}

TEST_F(iol_lyr, lock_and_tracking_around_every_read)
{
    install_locks();
    fill(step_layer("good"), {{"features.plain", "features"}});
    fs::create_directories(step_layer("missing"));
    fill(dir / "symbols" / "sym1", {{"features.plain", "features"}});
    struct {
        const char *id;
        int parent;
        const char *name;
        int status;
        bool locked;
    } cases[] = {
        {"step layer", step, "good", E_OK, true},
        {"step layer without features file", step, "missing", IOL_CORSANE_STATUS_MISSING, true},
        {"symbol layer", symbol, "sym1", E_OK, false},
    };
    for (const auto &c : cases) {
        // Each case runs with tracking on and then off. The tracking value must be the same after
        // the read as before it.
        for (int track : {1, 0}) {
            SCOPED_TRACE(std::string(c.id) + (track ? ", tracking on" : ", tracking off"));
            lock_calls().clear();
            int lyrid = NULL_DID;
            int32_t exists = 0;
            ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, c.name, c.parent, 0, &exists, &lyrid), E_OK);
            // The first round opens the layer; the second finds it and unreads it, so the read
            // runs again.
            if (!exists)
                lyrid = open(c.parent, c.name);
            else
                dml__f_lyr_unread(lyrid);
            dml__data_set_track(track);
            EXPECT_EQ(iol__corsane_lyr_f_read(lyrid), c.status);
            int now = -1;
            dml__data_get_track(&now);
            EXPECT_EQ(now, track) << "reading never changes change tracking";
            EXPECT_EQ(is_read(lyrid), c.status == E_OK ? 1 : 0);
            // A step layer is read between exactly one "r" lock and one unlock for the job "job",
            // even when its features file is missing. A symbol layer makes no lock calls.
            if (c.locked) {
                ASSERT_EQ(lock_calls().size(), 2u);
                EXPECT_EQ(lock_calls()[0].what, "lock");
                EXPECT_EQ(lock_calls()[1].what, "unlock");
                for (const auto &l : lock_calls()) {
                    EXPECT_EQ(l.kind, "r");
                    EXPECT_EQ(l.job, "job");
                }
            } else {
                EXPECT_TRUE(lock_calls().empty());
            }
        }
    }
    // Tracking is set back on, the value SetUp of the job fixtures expects.
    dml__data_set_track(1);
}

TEST_F(iol_lyr, lock_and_copy_released_on_every_path)
{
    install_locks();
    // Set for every case below and removed at the end of the test.
    setenv("CORSANE_DONT_VALIDATE_UNCOMPRESS", "1", 1);
    /* The uncompressed copies go to the temporary folder, here a private
     * one. */
    fs::path copies = dir / "copies";
    fs::create_directories(copies);
    test_env_setting tmpdir("TMPDIR", copies.c_str());
    // The probe shows that temporary files now go to the copies folder, so the emptiness check
    // below covers every uncompressed copy.
    char probe[LEN_PATH + 1];
    ASSERT_EQ(iol__corsane_temp_file(probe), E_OK);
    EXPECT_EQ(fs::path(probe).parent_path(), copies);
    fs::remove(probe);
    struct {
        const char *id;
        std::vector<std::pair<std::string, std::string>> files;
        const char *garbage_z; /* written as features.Z, or none */
        // -1 stands for any failure: a file named .Z that is not compressed need only fail.
        int status;
    } cases[] = {
        {"compressed", {{"features.Z", "features.Z"}}, nullptr, E_OK},
        {"compressed, unreadable records", {{"features_bad.Z", "features.Z"}}, nullptr, IOL_CORSANE_STATUS_FORMAT},
        {"compressed in name only", {}, "not compressed at all\n", -1},
        {"no features file", {}, nullptr, IOL_CORSANE_STATUS_MISSING},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::string name = "p" + std::to_string(n++);
        fill(step_layer(name), c.files);
        if (c.garbage_z)
            write_file(step_layer(name) / "features.Z", c.garbage_z);
        int lyrid = open(step, name.c_str());
        lock_calls().clear();
        int status = iol__corsane_lyr_f_read(lyrid);
        if (c.status == -1)
            EXPECT_NE(status, E_OK);
        else
            EXPECT_EQ(status, c.status) << iol_test::all_reports();
        // Each path, whether it succeeds or fails, ends with exactly one lock and then an unlock.
        ASSERT_EQ(lock_calls().size(), 2u);
        EXPECT_EQ(lock_calls()[1].what, "unlock");
        EXPECT_TRUE(fs::is_empty(copies)) << "no uncompressed copy is left behind";
        uint8_t changed = 1;
        ASSERT_EQ(dml__data_is_changed(lyrid, &changed), E_OK);
        // Neither a successful read nor a failed one marks the layer as changed.
        EXPECT_EQ(changed, 0) << "reading never counts as a change";
        EXPECT_EQ(is_read(lyrid), status == E_OK ? 1 : 0);
    }
    unsetenv("CORSANE_DONT_VALIDATE_UNCOMPRESS");
}

TEST_F(iol_lyr, symbol_layer_read_at_once_and_emptied_on_failure)
{
    fill(dir / "symbols" / "sym1", {{"features.plain", "features"}});
    // A symbol layer opened with read_now is read at once.
    int lyrid = open(symbol, "sym1", true);
    EXPECT_EQ(is_read(lyrid), 1);
    int missing = NULL_DID, other = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "sym2", job, 0, &other), E_OK);
    // sym2 has no folder, so the read fails with IOL_CORSANE_STATUS_MISSING, yet the layer entity
    // stays with no features.
    EXPECT_EQ(iol__corsane_lyr_open(other, "sym2", true, &missing, false), IOL_CORSANE_STATUS_MISSING);
    int32_t exists = 0;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "sym2", other, 0, &exists, &missing), E_OK);
    ASSERT_TRUE(exists) << "the layer stays, empty";
    int num_f = -1;
    EXPECT_EQ(dml__f_num_f(missing, &num_f), E_OK);
    EXPECT_EQ(num_f, 0);
}

TEST_F(iol_lyr, written_form_follows_the_slot_count)
{
    struct {
        const char *id;
        int parent_kind; /* 0 step, 1 symbol */
        int slots;
        const char *compress_cfg;
        const char *compress_tool;
        int32_t lyr_comp;
        bool plain, packed;
    } cases[] = {
        {"999 slots", 0, 999, "yes", "/usr/bin/compress", 0, true, false},
        {"1000 slots", 0, 1000, "yes", "/usr/bin/compress", 0, false, true},
        {"1000 slots, compression off", 0, 1000, "no", "/usr/bin/compress", 0, true, false},
        {"1000 slots, no compress program", 0, 1000, "yes", "", 0, true, false},
        {"symbol layer of 1000 slots", 1, 1000, "yes", "/usr/bin/compress", 0, true, false},
        {"component layer of 1000 slots", 0, 1000, "yes", "/usr/bin/compress", 1, true, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        gen__cfg_set_level("iol_compress_hxt_files", c.compress_cfg, GEN_CFG_LEVEL_JOX);
        set_tools(c.compress_tool);
        std::string name = "w" + std::to_string(n++);
        int parent = step;
        fs::path folder = step_layer(name);
        if (c.parent_kind == 1) {
            ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, name.c_str(), job, 0, &parent), E_OK);
            folder = dir / "symbols" / name;
        }
        // Every case starts with an old features.Z. Plain cases expect it gone after the write, so
        // the writer removes a stale compressed file.
        fill(folder, {{"features.Z", "features.Z"}}); /* an old compressed file */
        int lyrid = open(parent, name.c_str());
        // The layer's features are dropped and it is marked read, so it holds only the pads added
        // next and the writer does not load the old file.
        dml__f_lyr_unread(lyrid);
        dml_data_arg r = DML_ARG("is_read", 1);
        ASSERT_EQ(dml__data_set(lyrid, &r, 1), E_OK);
        if (c.lyr_comp) {
            dml_data_arg lc = DML_ARG("lyr_comp", c.lyr_comp);
            ASSERT_EQ(dml__data_set(lyrid, &lc, 1), E_OK);
        }
        add_pads(lyrid, c.slots);
        iol_test::reports().clear();
        ASSERT_EQ(iol__corsane_lyr_write(lyrid), E_OK) << iol_test::all_reports();
        EXPECT_EQ(fs::exists(folder / "features"), c.plain);
        EXPECT_EQ(fs::exists(folder / "features.Z"), c.packed);
        EXPECT_TRUE(fs::exists(folder / ".features.sum"));
        // No features.tmp may remain in any case.
        EXPECT_FALSE(fs::exists(folder / "features.tmp"));
        if (c.lyr_comp) {
            EXPECT_TRUE(fs::exists(folder / "components"));
            // With lyr_comp set, a components file is written and features stays empty.
            EXPECT_EQ(fs::file_size(folder / "features"), 0u);
        }
        if (c.compress_tool[0] == '\0') {
            // With no compress program, one error is logged and the layer is still written plain.
            EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_ERROR, "compress program does not exist, please check"), 1)
                << iol_test::all_reports();
        }
        if (c.packed) {
            EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_PLAIN,
                                              "compressing features file - " + (folder / "features").string()),
                      1);
            /* The companion describes the uncompressed file. */
            char unpacked[LEN_PATH + 1];
            bool del = false;
            ASSERT_EQ(iol__corsane_lyr_text_file(lyrid, unpacked, &del), E_OK);
            EXPECT_TRUE(del);
            iol_sum_struc cs = {};
            // The checksum companion gives the size of the uncompressed text, not of features.Z.
            ASSERT_EQ(iol__corsane_read_checksum((folder / ".features.sum").c_str(), &cs), E_OK);
            EXPECT_EQ((long long)cs.size, (long long)fs::file_size(unpacked));
            fs::remove(unpacked);
        }
    }
}

TEST_F(iol_lyr, shapes_only_on_request)
{
    fill(step_layer("top"), {});
    int lyrid = open(step, "top");
    // None of these values, including none at all, makes the shapes writer create shapes or
    // shapes.Z.
    for (const char *env : {(const char *)nullptr, "0", "yes", "1"}) {
        SCOPED_TRACE(env ? env : "unset");
        if (env)
            setenv("CORSANE_WRITE_SHAPES", env, 1);
        else
            unsetenv("CORSANE_WRITE_SHAPES");
        EXPECT_EQ(iol__corsane_shapes_write(step_layer("top").c_str(), lyrid), E_OK);
        EXPECT_FALSE(fs::exists(step_layer("top") / "shapes"));
        EXPECT_FALSE(fs::exists(step_layer("top") / "shapes.Z"));
    }
    unsetenv("CORSANE_WRITE_SHAPES");
    // A null folder path is refused with IOL_CORSANE_STATUS_ARG.
    EXPECT_EQ(iol__corsane_shapes_write(nullptr, lyrid), IOL_CORSANE_STATUS_ARG);
}

} // namespace
