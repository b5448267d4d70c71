/* Symbols and footprints on disk: the symbol names a features file uses,
 * the library's global special symbols, symbols read on demand, derived
 * symbols and what a symbol save writes. */
#include "iol.h"

#include "dml.h"
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using iol_test::write_file;

namespace
{

// Takes ownership of list, copies its num names and frees it with gen__str_list_free. A null list,
// as left by failing calls, gives an empty vector: num is then 0 or -1, so the loop never runs.
std::vector<std::string> names_of(char **list, int num)
{
    std::vector<std::string> v;
    for (int i = 0; i < num; i++)
        v.push_back(list[i]);
    if (list)
        gen__str_list_free(list, num);
    return v;
}

// On top of iol_job, SetUp also calls iol_test_cfg_rows_files before each test.
class iol_sym : public iol_test::iol_job
{
protected:
    void SetUp() override
    {
        iol_test::iol_job::SetUp();
        iol_test_cfg_rows_files();
    }

    // The symbol child of parent named name, found through find_child; tests treat NULL_DID as not
    // found.
    int find_sym(const char *name, int parent) { return find_child(DML_ENT_TYPE_SYM, name, parent); }
};

} // namespace

TEST_F(iol_sym, names_of_a_features_file)
{
    // Names come from "$<number> <name>" lines, leading spaces allowed and anything after the name
    // dropped ("  $1 pad1 I" gives pad1). The scan stops at the first feature record such as P or
    // L; S, OB, OS, OE, SE and B lines do not stop it.
    struct {
        const char *id;
        const char *text;
        int status;
        std::vector<std::string> names;
    } cases[] = {
        {"names up to the first record", "#\n$0 r10\n  $1 pad1 I\n$2 Big_Pad\nP 0 0 0 P 0 0\n$3 after\n", E_OK,
         {"r10", "pad1", "Big_Pad"}},
        {"record before any name", "L 0 0 1 1 0 P 0\n$0 r10\n", E_OK, {}},
        {"surfaces and contours do not stop the scan",
         "S P 0\nOB 0 0 I\nOS 1 1\nOE\nSE\nB 0 0\n$0 r5\nA 0 0 1 1 0 0 0 P 0 Y\n", E_OK, {"r5"}},
        {"empty file", "", E_OK, {}},
        {"number missing", "$ r10\n", IOL_CORSANE_STATUS_FORMAT, {}},
        {"name missing", "$0\n", IOL_CORSANE_STATUS_FORMAT, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        fs::path p = dir / "features";
        write_file(p, c.text);
        // list and num start null and -1, so a call that writes nothing yields no names.
        char **list = nullptr;
        int num = -1;
        EXPECT_EQ(iol__corsane_f_syms_list(p.c_str(), &list, &num), c.status);
        EXPECT_EQ(names_of(list, num), c.names);
    }
    char **list = nullptr;
    int num = 0;
    fs::path missing = dir / "nothing";
    // A missing file is IOL_CORSANE_STATUS_MISSING with exactly one "file does not exist" error.
    EXPECT_EQ(iol__corsane_f_syms_list(missing.c_str(), &list, &num), IOL_CORSANE_STATUS_MISSING);
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_ERROR, "file does not exist - "), 1);
}

TEST_F(iol_sym, hooks_list_names_from_disk)
{
    write_file(dir / "symbols" / "pad1" / "features", "$0 r10\n$1 s20\nP 0 0 0 P 0 0\n");
    write_file(dir / "steps" / "pcb" / "layers" / "top" / "features", "$0 pad1\n$1 r5\n");
    fs::create_directories(dir / "steps" / "pcb" / "layers" / "empty");
    char **list = nullptr;
    int num = 0;
    // An unknown symbol or a layer folder without a features file gives E_OK with no names, not an
    // error.
    ASSERT_EQ(iol__corsane_sym_syms_list(job, "pad1", &list, &num), E_OK);
    EXPECT_EQ(names_of(list, num), (std::vector<std::string>{"r10", "s20"}));
    ASSERT_EQ(iol__corsane_sym_syms_list(job, "nosuch", &list, &num), E_OK);
    EXPECT_EQ(num, 0);
    ASSERT_EQ(iol__corsane_lyr_syms_list(job, "pcb", "top", &list, &num), E_OK);
    EXPECT_EQ(names_of(list, num), (std::vector<std::string>{"pad1", "r5"}));
    ASSERT_EQ(iol__corsane_lyr_syms_list(job, "pcb", "empty", &list, &num), E_OK);
    EXPECT_EQ(num, 0);
    // The compress and uncompress program paths are set before the layer with only features.Z is
    // listed; its single name r20 comes from an uncompressed copy.
    gen_arg_struc args[] = {{"Gen_fsNcompressFilePath", "/usr/bin/compress"},
                            {"Gen_fsNuncompressFilePath", "/usr/bin/gzip"}};
    ASSERT_EQ(gen__fs_init(args, 2), E_OK);
    fs::create_directories(dir / "steps" / "pcb" / "layers" / "drill");
    fs::copy_file(iol_test::data_dir() / "jobs" / "panel" / "steps" / "pcb" / "layers" / "drill" / "features.Z",
                  dir / "steps" / "pcb" / "layers" / "drill" / "features.Z");
    ASSERT_EQ(iol__corsane_lyr_syms_list(job, "pcb", "drill", &list, &num), E_OK) << iol_test::all_reports();
    EXPECT_EQ(names_of(list, num), (std::vector<std::string>{"r20"})) << "read from an uncompressed copy";
    // The step name "../pcb" is refused with GEN_KAVRO_STATUS_NAME before any path is built.
    EXPECT_EQ(iol__corsane_lyr_syms_list(job, "../pcb", "top", &list, &num), GEN_KAVRO_STATUS_NAME)
        << "a name that is no entity name builds no path";
}

TEST_F(iol_sym, symbols_read_from_their_folders)
{
    write_file(dir / "symbols" / "pad1" / "features", "$0 r10\nP 0 0 0 P 0 0\n");
    write_file(dir / "symbols" / "pad2" / "features", "$0 pad1\nP 1 0 0 P 0 0\n");
    // Every folder under symbols becomes a symbol that is read and not temporary. pad2 uses pad1
    // and holds one feature, so its layer was read at once.
    ASSERT_EQ(iol__corsane_syms_read(job), E_OK) << iol_test::all_reports();
    int pad1 = find_sym("pad1", job), pad2 = find_sym("pad2", job);
    ASSERT_NE(pad1, NULL_DID);
    ASSERT_NE(pad2, NULL_DID);
    EXPECT_EQ(dml_table[pad1].is_read, TRUE);
    EXPECT_FALSE(dml_table[pad2].temporary);
    int lyrid = NULL_DID, count = 0;
    ASSERT_EQ(dml__fsym_get_lyr(pad2, &lyrid), E_OK);
    ASSERT_EQ(dml__f_count(lyrid, &count), E_OK);
    EXPECT_EQ(count, 1) << "a symbol's layer is read at once";

    /* Asked for by name: found in memory, read from its folder, or missing. */
    write_file(dir / "symbols" / "late" / "features", "$0 r10\nP 0 0 0 P 0 0\n");
    int id = NULL_DID;
    // By name, sym_read returns the id of a symbol already in memory, reads late from its folder,
    // and refuses "../late" while leaving late's id unchanged.
    ASSERT_EQ(iol__corsane_sym_read(job, "pad1", &id), E_OK);
    EXPECT_EQ(id, pad1);
    ASSERT_EQ(iol__corsane_sym_read(job, "late", &id), E_OK);
    EXPECT_EQ(id, find_sym("late", job));
    EXPECT_NE(iol__corsane_sym_read(job, "../late", &id), E_OK);
    EXPECT_EQ(find_sym("late", job), id);
}

TEST_F(iol_sym, failing_symbol_is_removed)
{
    write_file(dir / "symbols" / "good" / "features", "$0 r10\nP 0 0 0 P 0 0\n");
    write_file(dir / "symbols" / "zbad" / "features", "$0 r10\nP 0 0 3 P 0 0\n");
    // zbad's record "P 0 0 3" fails, so the whole read returns IOL_CORSANE_STATUS_FORMAT. good
    // stays in memory and zbad is removed.
    EXPECT_EQ(iol__corsane_syms_read(job), IOL_CORSANE_STATUS_FORMAT);
    EXPECT_NE(find_sym("good", job), NULL_DID);
    EXPECT_EQ(find_sym("zbad", job), NULL_DID);
}

TEST_F(iol_sym, footprints_only_in_the_library)
{
    write_file(dir / "footprints" / "fp1" / "layers" / "top" / "features", "$0 r10\nP 0 0 0 P 0 0\n");
    // With no library open, reading footprints creates no fp1. Reloading footprints of the open
    // job gives IOL_CORSANE_STATUS_FTP_LIB, and an unknown job name gives
    // IOL_CORSANE_STATUS_NOT_OPEN for footprints and symbols alike.
    ASSERT_EQ(iol__corsane_ftps_read(job), E_OK);
    int32_t exists = 0;
    int id = NULL_DID;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_FTP, "fp1", job, 0, &exists, &id), E_OK);
    EXPECT_FALSE(exists) << "no library is open";
    EXPECT_EQ(iol__corsane_ftps_reload("job"), IOL_CORSANE_STATUS_FTP_LIB);
    EXPECT_EQ(iol__corsane_ftps_reload("other"), IOL_CORSANE_STATUS_NOT_OPEN);
    EXPECT_EQ(iol__corsane_syms_reload("other"), IOL_CORSANE_STATUS_NOT_OPEN);

    int ftpid = NULL_DID;
    // Asked for by name, fp1 is read together with its layer top.
    ASSERT_EQ(iol__corsane_ftp_read(job, "fp1", &ftpid), E_OK) << iol_test::all_reports();
    int lyrid = NULL_DID;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", ftpid, 0, &exists, &lyrid), E_OK);
    EXPECT_TRUE(exists);
}

TEST_F(iol_sym, standard_symbol_is_never_written)
{
    int symid = NULL_DID, lyrid = NULL_DID;
    // dml__fsym_create returns the symbol's layer, so the symbol is that layer's parent.
    ASSERT_EQ(dml__fsym_create(job, "mine", &lyrid, 0), E_OK);
    symid = ENT_PARENT(lyrid);
    ASSERT_EQ(iol__corsane_sym_write(symid), E_OK) << iol_test::all_reports();
    EXPECT_TRUE(fs::is_directory(dir / "symbols" / "mine"));
    dml_data_arg a = DML_ARG("standard_fsym", 1);
    ASSERT_EQ(dml__data_set(symid, &a, 1), E_OK);
    // The symbols folder is removed before the second write, so its absence afterwards shows a
    // standard symbol is skipped while E_OK is still returned.
    fs::remove_all(dir / "symbols");
    ASSERT_EQ(iol__corsane_sym_write(symid), E_OK);
    EXPECT_FALSE(fs::exists(dir / "symbols" / "mine"));
}

TEST_F(iol_sym, global_symbols_come_from_the_library)
{
    int lib = NULL_DID;
    // A library job named corsanelib, with dir_path pointing at dir/lib and is_lib set, is where
    // global special symbols are looked up.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "corsanelib", ROOT_ID, 0, &lib), E_OK);
    std::string lib_dir = (dir / "lib").string();
    dml_data_arg a[2] = {DML_ARG("dir_path", lib_dir.c_str()), DML_ARG("is_lib", 1)};
    ASSERT_EQ(dml__data_set(lib, a, 2), E_OK);
    struct {
        const char *id;
        const char *globals; /* nullptr: no file */
        const char *folder;
        int status;
        bool read; /* the job's own folder was read */
    } cases[] = {
        {"no list", nullptr, "glob1", E_OK, true},
        {"not listed", "# glob1\n\nother\n", "glob1", E_OK, true},
        {"listed in capitals, missing from the library", "  GLOB1\t\nglob1\n", "glob1",
         IOL_CORSANE_STATUS_GLOBAL_SYM, false},
        {"listed name outside the rule", "../up\n", "glob1", GEN_KAVRO_STATUS_NAME, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        iol_test::reports().clear();
        // Each case rebuilds lib and symbols and clears the reports, so counts and found symbols
        // belong to that case alone. The symbol read is deleted at the end of the case.
        fs::remove_all(dir / "lib");
        fs::remove_all(dir / "symbols");
        fs::create_directories(dir / "lib" / "misc");
        if (c.globals)
            write_file(dir / "lib" / "misc" / "global_symbols", c.globals);
        write_file(dir / "symbols" / c.folder / "features", "$0 r10\nP 0 0 0 P 0 0\n");
        EXPECT_EQ(iol__corsane_syms_read(job), c.status) << iol_test::all_reports();
        int symid = find_sym(c.folder, job);
        EXPECT_EQ(symid != NULL_DID, c.read);
        if (symid != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(symid), E_OK);
        }
        EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_PLAIN, "Copying global special symbol from library - glob1"),
                  c.status == IOL_CORSANE_STATUS_GLOBAL_SYM ? 1 : 0);
    }
    EXPECT_EQ(dml__data_delete_no_record(lib), E_OK);
}

TEST_F(iol_sym, derived_names_are_compared_with_their_base)
{
    const std::string base = "S P 0\nOB -0.02 -0.01 I\nOS -0.02 0.01\nOS 0.02 0.01\nOS 0.02 -0.01\nOS -0.02 -0.01\nOE\nSE\n";
    struct {
        const char *id;
        const char *name;
        std::string features;
        bool temporary;
    } cases[] = {
        {"turned by 45", "pad1_45",
         "S P 0\nOB -0.0212132 0.00707107 I\nOS -0.00707107 0.0212132\nOS 0.0212132 -0.00707107\n"
         "OS 0.00707107 -0.0212132\nOS -0.0212132 0.00707107\nOE\nSE\n",
         true},
        {"turned the other way", "pad1_315",
         "S P 0\nOB -0.0212132 0.00707107 I\nOS -0.00707107 0.0212132\nOS 0.0212132 -0.00707107\n"
         "OS 0.00707107 -0.0212132\nOS -0.0212132 0.00707107\nOE\nSE\n",
         false},
        {"differs", "pad1_30", base, false},
        {"base missing", "nobase_45", base, false},
    };
    write_file(dir / "symbols" / "pad1" / "features", base);
    int pad1 = NULL_DID;
    ASSERT_EQ(iol__corsane_sym_read(job, "pad1", &pad1), E_OK) << iol_test::all_reports();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        write_file(dir / "symbols" / c.name / "features", c.features);
        int symid = NULL_DID;
        ASSERT_EQ(iol__corsane_sym_read(job, c.name, &symid), E_OK) << iol_test::all_reports();
        EXPECT_EQ(dml_table[symid].temporary != 0, c.temporary);
        EXPECT_EQ(dml_table[symid].is_read, TRUE);
        // Comparing with the base leaves no entity named tmp0 behind in any case.
        EXPECT_EQ(find_sym("tmp0", job), NULL_DID);
    }
}
