/* The job directory tree: the path of every entity type, the path of a child
 * given by type and name, the job-level folders and the entity lists. */
#include "iol.h"

#include "iol_job_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace
{

// Fixture that builds one entity of each type the path code knows on top of the base fixture's
// job. Each entity sits under the parent its path needs, and its id is stored in ids under a
// readable key, so the case tables below can name entities by key.
class iol_path : public iol_test::iol_job
{
protected:
    // Maps the case-table keys to entity ids. "job" and "attr" come from the base fixture, "notes"
    // from a lookup in SetUp, and all other keys from make.
    std::map<std::string, int> ids;

    // Creates the entity under the entity stored at parent_key, or under the job when parent_key
    // is null. ids.at throws for an unknown key, so a parent must be made before its children. A
    // failed create is recorded as a test failure together with the reports, and the id is stored
    // even then.
    int make(const char *key, int type, const char *name, const char *parent_key)
    {
        int parent = parent_key ? ids.at(parent_key) : job;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_create(type, name, parent, 0, &id), E_OK) << key << ": " << iol_test::all_reports();
        ids[key] = id;
        return id;
    }

    // The order matters: step before layer, and layer before its attrlist, ncset and notes. The
    // name "sym1" is used twice and "attrlist" three times, each under a different parent, so only
    // the parent tells these entities apart.
    void SetUp() override
    {
        iol_test::iol_job::SetUp();
        ids["job"] = job;
        ids["attr"] = atrid;
        make("step", DML_ENT_TYPE_STP, "pcb", nullptr);
        make("layer", DML_ENT_TYPE_LYR, "top", "step");
        make("symbol", DML_ENT_TYPE_SYM, "sym1", nullptr);
        make("sym layer", DML_ENT_TYPE_LYR, "sym1", "symbol");
        make("footprint", DML_ENT_TYPE_FTP, "fp1", nullptr);
        make("fp layer", DML_ENT_TYPE_LYR, "comp", "footprint");
        make("matrix", DML_ENT_TYPE_LST, "matrix", nullptr);
        make("job report", DML_ENT_TYPE_REP, "rep1", nullptr);
        make("step report", DML_ENT_TYPE_REP, "rep2", "step");
        make("job attrlist", DML_ENT_TYPE_ETR, "attrlist", nullptr);
        make("step attrlist", DML_ENT_TYPE_ETR, "attrlist", "step");
        make("layer attrlist", DML_ENT_TYPE_ETR, "attrlist", "layer");
        make("check", DML_ENT_TYPE_CHK, "chk1", "step");
        make("netlist", DML_ENT_TYPE_NET, "cadnet", "step");
        make("ncset", DML_ENT_TYPE_NCD, "nc1", "layer");
        int32_t exists = 0;
        // Notes are looked up rather than created, because the layer already has its notes child
        // once it exists. The id is written straight into ids["notes"].
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_NOT, "notes", ids.at("layer"), 0, &exists, &ids["notes"]), E_OK);
        EXPECT_TRUE(exists) << "a layer comes with its notes";
        make("wheel", DML_ENT_TYPE_WHL, "w1", nullptr);
        make("font", DML_ENT_TYPE_FNT, "standard", nullptr);
        make("rule set", DML_ENT_TYPE_RSET, "rs1", nullptr);
        make("user filter", DML_ENT_TYPE_UFILTER, "uf1", nullptr);
        make("bom", DML_ENT_TYPE_BOM, "bom1", "step");
    }

    // Returns the path, or a marker such as "<status>" built from the failing status. A mismatch
    // then shows the code instead of an empty string. When status_p is given, it receives the raw
    // status.
    std::string path_of(int id, int *status_p = nullptr)
    {
        char path[LEN_PATH + 1] = "";
        int status = iol__corsane_ent_path(id, path);
        if (status_p)
            *status_p = status;
        return status == E_OK ? path : "<" + std::to_string(status) + ">";
    }
    // Strips the job directory prefix so expectations can be written relative to it. rfind with
    // position 0 is a starts-with test. Anything not under the directory, such as the status
    // marker, is returned unchanged.
    std::string rel(const std::string &p) { return p.rfind(dir.string(), 0) == 0 ? p.substr(dir.string().size()) : p; }
};

// A symbol's layer resolves to the symbol's own folder. Step and footprint layers go below
// layers/<name>.
TEST_F(iol_path, one_path_per_entity_type)
{
    struct {
        const char *key;
        const char *path; /* below the job directory */
    } cases[] = {
        {"job", ""},
        {"step", "/steps/pcb"},
        {"layer", "/steps/pcb/layers/top"},
        {"symbol", "/symbols/sym1"},
        {"sym layer", "/symbols/sym1"},
        {"footprint", "/footprints/fp1"},
        {"fp layer", "/footprints/fp1/layers/comp"},
        {"matrix", "/matrix/matrix"},
        {"attr", "/misc/userattr"},
        {"job report", "/misc/reps/rep1"},
        {"step report", "/steps/pcb/reps/rep2"},
        {"job attrlist", "/misc/attrlist"},
        {"step attrlist", "/steps/pcb/attrlist"},
        {"layer attrlist", "/steps/pcb/layers/top/attrlist"},
        {"check", "/steps/pcb/chk/chk1"},
        {"netlist", "/steps/pcb/netlists/cadnet"},
        {"ncset", "/steps/pcb/layers/top/ncd/nc1"},
        {"notes", "/steps/pcb/layers/top/notes"},
        {"wheel", "/wheels/w1"},
        {"font", "/fonts/standard"},
        {"rule set", "/rule_sets/rs1"},
        {"user filter", "/user_filters/uf1"},
        {"bom", "/steps/pcb/boms/bom1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(rel(path_of(ids.at(c.key))), c.path) << iol_test::all_reports();
    }
}

// For each case, the path built from parent, type and name must equal the path of the entity that
// already exists. The rest covers paths that have no entity behind them: an etset and a step's
// swap name.
TEST_F(iol_path, child_path_is_the_written_path)
{
    /* Deleting, renaming and testing a child must reach the file its writer
     * wrote, also where the type's folder is not simply "<parent>/<word>/D". */
    struct {
        const char *key;
        const char *parent_key;
        int type;
        const char *name;
    } cases[] = {
        {"step", "job", DML_ENT_TYPE_STP, "pcb"},
        {"layer", "step", DML_ENT_TYPE_LYR, "top"},
        {"sym layer", "symbol", DML_ENT_TYPE_LYR, "sym1"},
        {"fp layer", "footprint", DML_ENT_TYPE_LYR, "comp"},
        {"attr", "job", DML_ENT_TYPE_ATR, "attr"},
        {"job report", "job", DML_ENT_TYPE_REP, "rep1"},
        {"step report", "step", DML_ENT_TYPE_REP, "rep2"},
        {"notes", "layer", DML_ENT_TYPE_NOT, "notes"},
        {"job attrlist", "job", DML_ENT_TYPE_ETR, "attrlist"},
        {"layer attrlist", "layer", DML_ENT_TYPE_ETR, "attrlist"},
        {"ncset", "layer", DML_ENT_TYPE_NCD, "nc1"},
        {"user filter", "job", DML_ENT_TYPE_UFILTER, "uf1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        char path[LEN_PATH + 1] = "";
        ASSERT_EQ(iol__corsane_db_name_path(ids.at(c.parent_key), c.type, c.name, path), E_OK);
        EXPECT_EQ(std::string(path), path_of(ids.at(c.key)));
    }
    // The etset builder and the child builder with type ETS must agree for the same step and name.
    char et[LEN_PATH + 1] = "", child[LEN_PATH + 1] = "";
    ASSERT_EQ(iol__corsane_etset_path(ids.at("step"), "et1", et), E_OK);
    EXPECT_EQ(rel(et), "/steps/pcb/et/et1");
    /* The name a step waits under while two steps swap names. */
    ASSERT_EQ(iol__corsane_db_name_path(job, DML_ENT_TYPE_STP, "b$", child), E_OK);
    EXPECT_EQ(rel(child), "/steps/b$");
    ASSERT_EQ(iol__corsane_db_name_path(ids.at("step"), DML_ENT_TYPE_ETS, "et1", child), E_OK);
    EXPECT_STREQ(child, et);
}

// Every call runs once while the array is built, in order, before any check. The loop then
// requires IOL_CORSANE_STATUS_ARG from each of them.
TEST_F(iol_path, refusals)
{
    char path[LEN_PATH + 1];
    int shapelist = NULL_DID;
    struct {
        const char *id;
        int status;
    } got[] = {
        {"null id", iol__corsane_ent_path(NULL_DID, path)},
        {"no buffer", iol__corsane_ent_path(job, nullptr)},
        {"child of type job", iol__corsane_db_name_path(job, DML_ENT_TYPE_JOB, "x", path)},
        {"child of type shapelist", iol__corsane_db_name_path(job, DML_ENT_TYPE_FCL, "x", path)},
        {"child of type 32", iol__corsane_db_name_path(job, 32, "x", path)},
        {"name climbing out", iol__corsane_db_name_path(job, DML_ENT_TYPE_STP, "../x", path)},
        {"name with a slash", iol__corsane_db_name_path(ids.at("step"), DML_ENT_TYPE_LYR, "a/b", path)},
        {"swap mark alone", iol__corsane_db_name_path(job, DML_ENT_TYPE_STP, "$", path)},
        {"swap mark after a name climbing out", iol__corsane_db_name_path(job, DML_ENT_TYPE_STP, "../x$", path)},
        {"etset name climbing out", iol__corsane_etset_path(ids.at("step"), "..", path)},
        {"step path of a layer", iol__corsane_stp_path(ids.at("layer"), path)},
        {"report builder on a check", iol__corsane_rep_path(ids.at("check"), path)},
        {"hdi netlist without eda", [&] {
             // Creates an hdi netlist under the step, which has no eda, and returns the status of
             // its path. When the create itself fails, the lambda returns IOL_CORSANE_STATUS_ARG.
             int hdi = NULL_DID;
             if (dml__data_create(DML_ENT_TYPE_HDINET, "hdi_netlist", ids.at("step"), 0, &hdi) != E_OK)
                 return IOL_CORSANE_STATUS_ARG;
             return iol__corsane_ent_path(hdi, path);
         }()},
    };
    (void)shapelist;
    for (const auto &c : got) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.status, IOL_CORSANE_STATUS_ARG);
    }
}

TEST_F(iol_path, too_long_a_path)
{
    // deep is LEN_PATH - 9 characters long: dir, a slash and LEN_PATH - dir size - 10 letters. So
    // the job path still fits. Adding "/steps/pcb" (10 characters) gives LEN_PATH + 1, one past
    // the limit. The other keys add longer suffixes, such as "/user_filters/uf1".
    std::string deep = dir.string() + "/" + std::string(LEN_PATH - dir.string().size() - 10, 'd');
    // The directory is changed through the job's "dir_path" data argument, so the path code reads
    // it from the data model and not from the fixture's dir.
    dml_data_arg a = DML_ARG("dir_path", deep.c_str());
    ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
    char path[LEN_PATH + 1];
    EXPECT_EQ(iol__corsane_ent_path(job, path), E_OK);
    for (const char *key : {"step", "layer", "rule set", "user filter", "job report"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(iol__corsane_ent_path(ids.at(key), path), IOL_CORSANE_STATUS_ARG);
    }
}

TEST_F(iol_path, job_folders)
{
    char path[LEN_PATH + 1];
    // For a rule set and for a user filter, the result is the type's folder under the job, not the
    // entity's own path.
    ASSERT_EQ(iol__corsane_rset_path(ids.at("rule set"), path, false), E_OK);
    EXPECT_EQ(rel(path), "/rule_sets");
    ASSERT_EQ(iol__corsane_ufilter_path(ids.at("user filter"), path, false), E_OK);
    EXPECT_EQ(rel(path), "/user_filters");
    ASSERT_EQ(iol__corsane_output_dir(ids.at("layer"), path), E_OK);
    EXPECT_EQ(rel(path), "/output");
    // The boolean decides creation: with false the path is returned but no directory exists
    // afterwards, and with true the directory is made.
    ASSERT_EQ(iol__corsane_lines_dir(ids.at("step"), false, path), E_OK);
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(iol__corsane_lines_dir(ids.at("step"), true, path), E_OK);
    EXPECT_TRUE(fs::is_directory(path));
    // Cleared so the count below sees only the report from the input_reports_dir call.
    iol_test::reports().clear();
    ASSERT_EQ(iol__corsane_input_reports_dir(ids.at("step"), 0, path), E_OK);
    EXPECT_EQ(rel(path), "/user/input_reports");
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_PLAIN, "create directory - " + std::string(path)), 1);
    bool ok = true;
    // An empty directory is not a job directory. Once a matrix/matrix file and a steps folder
    // exist, it is one.
    ASSERT_EQ(iol__corsane_is_job_dir(dir.c_str(), 0, &ok), E_OK);
    EXPECT_FALSE(ok);
    iol_test::write_file(dir / "matrix" / "matrix", "");
    fs::create_directories(dir / "steps");
    ASSERT_EQ(iol__corsane_is_job_dir(dir.c_str(), 0, &ok), E_OK);
    EXPECT_TRUE(ok);
}

TEST_F(iol_path, entity_lists)
{
    // These step folders probe the name filter. There is a name with a space, names of 65 and 64
    // letters, a leading dot, and "Upper", which is a plain file. Per the expectations, the space,
    // the 65-letter name and the file are never listed. A leading dot passes only with tracking
    // off.
    fs::create_directories(dir / "steps" / "pcb");
    fs::create_directories(dir / "steps" / "panel");
    fs::create_directories(dir / "steps" / "two words");
    fs::create_directories(dir / "steps" / std::string(65, 'a'));
    fs::create_directories(dir / "steps" / std::string(64, 'b'));
    fs::create_directories(dir / "steps" / ".hidden");
    iol_test::write_file(dir / "steps" / "Upper", "");
    struct {
        const char *id;
        int track;
        std::vector<std::string> names;
    } cases[] = {
        {"tracking on", 1, {std::string(64, 'b'), "panel", "pcb"}},
        {"tracking off: leading dots pass", 0, {".hidden", std::string(64, 'b'), "panel", "pcb"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Switches the global tracking mode the list depends on. It is set back to 1 after the
        // loop.
        dml__data_set_track(c.track);
        char **list = nullptr;
        int num = -1;
        ASSERT_EQ(iol__corsane_ent_list(job, DML_ENT_TYPE_STP, &list, &num), E_OK);
        std::vector<std::string> got(list, list + num);
        // Sorted because the order of the listing is not part of the expectation.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.names);
        gen__str_list_free(list, num);
    }
    dml__data_set_track(1);
    // Seeded with a non-null value so the checks below show that the call sets list to nullptr and
    // num to 0 when the fonts folder is missing.
    char **list = (char **)1234;
    int num = -1;
    EXPECT_EQ(iol__corsane_ent_list(job, DML_ENT_TYPE_FNT, &list, &num), E_OK) << "no fonts folder";
    EXPECT_EQ(num, 0);
    EXPECT_EQ(list, nullptr);
    // A job cannot list layers directly. The refusal's report must contain "(type & 0)".
    EXPECT_EQ(iol__corsane_ent_list(job, DML_ENT_TYPE_LYR, &list, &num), IOL_CORSANE_STATUS_ARG);
    EXPECT_NE(iol_test::all_reports().find("(type & 0)"), std::string::npos);
    EXPECT_EQ(iol__corsane_ent_list(job, DML_ENT_TYPE_STP, nullptr, &num), IOL_CORSANE_STATUS_ARG);
    bool exists = false;
    EXPECT_EQ(iol__corsane_ent_exists(job, DML_ENT_TYPE_STP, "pcb", &exists), E_OK);
    EXPECT_TRUE(exists);
    EXPECT_EQ(iol__corsane_ent_exists(job, DML_ENT_TYPE_STP, "gone", &exists), E_OK);
    EXPECT_FALSE(exists);
    // An entity of type job under a job is refused for the existence test as well.
    EXPECT_EQ(iol__corsane_ent_exists(job, DML_ENT_TYPE_JOB, "pcb", &exists), IOL_CORSANE_STATUS_ARG);
}

// A bare name gives the dir "./", and a leading slash gives an empty dir. A trailing slash or an
// empty path has no file part and yields IOL_CORSANE_STATUS_SPLIT. dir and file are compared only
// on success.
TEST(iol_corsane_file, path_split)
{
    struct {
        const char *path;
        int status;
        const char *dir, *file;
    } cases[] = {
        {"features", E_OK, "./", "features"},
        {"a/b/features", E_OK, "a/b", "features"},
        {"/features", E_OK, "", "features"},
        {"a/b/", IOL_CORSANE_STATUS_SPLIT, nullptr, nullptr},
        {"", IOL_CORSANE_STATUS_SPLIT, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        char dir[LEN_PATH + 1], file[LEN_PATH + 1];
        EXPECT_EQ(iol__corsane_path_split(c.path, dir, file), c.status);
        if (c.status == E_OK) {
            EXPECT_STREQ(dir, c.dir);
            EXPECT_STREQ(file, c.file);
        }
    }
}

// One mkdir call makes all three missing levels, and exactly one report names the full path. A
// second call on the existing directory reports nothing. A path below a plain file fails with one
// error report.
TEST_F(iol_path, mkdir_announces_only_new_folders)
{
    std::string deep = (dir / "a" / "b" / "c").string();
    iol_test::reports().clear();
    ASSERT_EQ(iol__corsane_mkdir(deep.c_str()), E_OK);
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_PLAIN, "create directory - " + deep), 1);
    iol_test::reports().clear();
    ASSERT_EQ(iol__corsane_mkdir(deep.c_str()), E_OK);
    EXPECT_EQ(iol_test::reports().size(), 0u);
    iol_test::write_file(dir / "file", "x");
    EXPECT_NE(iol__corsane_mkdir((dir / "file" / "sub").c_str()), E_OK);
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_ERROR, "unable to create directory - "), 1);
}

} // namespace
