/* Compression filters and archives through the system's own programs, and
 * the exit-code rules through a test program. */
#include "gen.h"
#include "gen_report_capture.h"
#include "gen_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Path of the test program from the JOX_TEST_EXIT_TOOL build macro. The tests below rely on it
// exiting with the code in JOX_TEST_EXIT_CODE, copying its input to its output when JOX_TEST_COPY
// is set, and writing its arguments to the file named in JOX_TEST_ARGS_FILE.
const char *exit_tool = JOX_TEST_EXIT_TOOL;

// Calls gen__fs_init again with all six program paths, so each test replaces the paths left by the
// one before. Only tar and unzip have defaults, which is why most tests pass four paths.
void set_tools(const char *gzip, const char *gunzip, const char *compress, const char *uncompress,
               const char *tar = "/usr/bin/tar", const char *unzip = "/usr/bin/unzip")
{
    gen_arg_struc args[] = {{"Gen_fsNgzipFilePath", gzip},         {"Gen_fsNgunzipFilePath", gunzip},
                            {"Gen_fsNcompressFilePath", compress}, {"Gen_fsNuncompressFilePath", uncompress},
                            {"GEN_FSNTARFILEPATH", tar},           {"Gen_fsNunzipFilePath", unzip}};
    // ASSERT_EQ inside a void helper returns only from the helper. The calling test still goes on
    // after a failed init.
    ASSERT_EQ(gen__fs_init(args, 6), E_OK);
}

// Runs a program from the directory cwd and returns its exit code. The working directory is
// process-wide, so it is put back before returning.
int run_tool(const std::string &cwd, std::initializer_list<const char *> args)
{
    std::vector<const char *> v(args);
    // The spawned program's argument list must end with a null pointer.
    v.push_back(nullptr);
    std::string old = fs::current_path();
    fs::current_path(cwd);
    // Stays -1 if gen__com_spawn never writes an exit code, so the ASSERT_EQ(..., 0) callers fail.
    int code = -1;
    gen__com_spawn(v.data(), nullptr, nullptr, 1, &code);
    fs::current_path(old);
    return code;
}

TEST(gen_fs_tools, gzip_round_trip_and_input_removed)
{
    test_dir dir;
    // The uncompress path points at gzip, so gen__fs_uncompress_file runs "gzip -cd", and the
    // check further down can read the .gz file with it.
    set_tools("/usr/bin/gzip", "/usr/bin/gunzip", "/usr/bin/compress", "/usr/bin/gzip");
    // The blank in "data file" checks that a path with a space reaches the program as a single
    // name.
    std::string in = dir / "data file", gz = dir / "data file.gz", back = dir / "back";
    // 5000 identical bytes shrink well below their size, so the EXPECT_LT on the .gz size does not
    // depend on gzip's header overhead.
    std::string text(5000, 'a');
    write_file(in, text);
    int done = -1;
    EXPECT_EQ(gen__fs_gzip_file(in.c_str(), gz.c_str(), &done), E_OK);
    EXPECT_EQ(done, 1);
    // With gzip, the input is removed even though a done flag is passed. Compare the compress
    // test, where a done flag keeps it.
    EXPECT_FALSE(fs::exists(in));
    EXPECT_LT(fs::file_size(gz), 5000u);
    EXPECT_EQ(gen__fs_gunzip_file(gz.c_str(), back.c_str()), E_OK);
    EXPECT_EQ(read_file(back), text);
    std::string back2 = dir / "back2";
    EXPECT_EQ(gen__fs_uncompress_file(gz.c_str(), back2.c_str()), E_OK); /* gzip -cd */
    EXPECT_EQ(read_file(back2), text);
}

TEST(gen_fs_tools, compress_round_trip)
{
    test_dir dir;
    set_tools("/usr/bin/gzip", "/usr/bin/gunzip", "/usr/bin/compress", "/usr/bin/gzip");
    std::string in = dir / "f", z = dir / "f.Z", back = dir / "back";
    std::string text;
    // 400 lines drawn from only 7 different texts give repetitive input that compress can shrink.
    // Without a gain, the "compress no gain" case shows done would stay 0.
    for (int i = 0; i < 400; i++)
        text += "line " + std::to_string(i % 7) + "\n";
    write_file(in, text);
    int done = -1;
    EXPECT_EQ(gen__fs_compress_file(in.c_str(), z.c_str(), &done), E_OK);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(fs::exists(in)); /* a caller with a done flag keeps its input */
    EXPECT_EQ(gen__fs_uncompress_file(z.c_str(), back.c_str()), E_OK);
    EXPECT_EQ(read_file(back), text);
    // With a null done pointer, compress removes its input.
    EXPECT_EQ(gen__fs_compress_file(in.c_str(), z.c_str(), nullptr), E_OK);
    EXPECT_FALSE(fs::exists(in));
}

TEST(gen_fs_tools, a_missing_program_is_reported_and_the_input_kept)
{
    test_dir dir;
    report_capture cap;
    // gzip points at a missing file and the other three are empty. Both gzip and gunzip are then
    // refused with 2001 and a "does not exist" report.
    set_tools("/nonexistent/gzip", "", "", "");
    std::string in = dir / "f", out = dir / "f.gz";
    write_file(in, "x");
    int done = -1;
    EXPECT_EQ(gen__fs_gzip_file(in.c_str(), out.c_str(), &done), 2001);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(cap.has("gzip program does not exist, please check")) << cap.all();
    EXPECT_TRUE(fs::exists(in));
    EXPECT_EQ(gen__fs_gunzip_file(in.c_str(), out.c_str()), 2001);
    EXPECT_TRUE(cap.has("gunzip program does not exist, please check"));
    // Mode 4 lies outside modes 0 to 3 used in the exit-code table and is also refused with 2001.
    EXPECT_EQ(gen__fs_run_filter(in.c_str(), out.c_str(), 4, nullptr), 2001);
    EXPECT_TRUE(cap.has("(mode & 0)"));
}

TEST(gen_fs_tools, exit_code_rules_of_the_filters)
{
    test_dir dir;
    // All four roles run the test program, so only JOX_TEST_EXIT_CODE decides each outcome.
    set_tools(exit_tool, exit_tool, exit_tool, exit_tool);
    std::string in = dir / "in", out = dir / "out";
    write_file(in, "payload");
    // Going by the ids, mode 0 is compress, 1 uncompress, 2 gzip and 3 gunzip. For example,
    // "gunzip error" exits 1 and gives 2015 with "Process Exit code - 1", while "gzip fails" exits
    // 1 and gives 0 with done 0.
    struct {
        const char *id;
        int mode;
        const char *code;
        int status;
        int done;
    } cases[] = {
        {"gunzip warning", 3, "2", 0, 0},    {"gunzip error", 3, "1", 2015, 0}, {"gunzip ok", 3, "0", 0, 0},
        {"compress no gain", 0, "2", 0, 0},  {"compress ok", 0, "0", 0, 1},    {"gzip fails", 2, "1", 0, 0},
        {"uncompress fails", 1, "1", 2015, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh capture per case, so has() sees only this case's reports.
        report_capture cap;
        setenv("JOX_TEST_EXIT_CODE", c.code, 1);
        int done = -1;
        EXPECT_EQ(gen__fs_run_filter(in.c_str(), out.c_str(), c.mode, &done), c.status);
        EXPECT_EQ(done, c.done);
        if (c.status == 2015) {
            EXPECT_TRUE(cap.has(std::string("Process Exit code - ") + c.code)) << cap.all();
        }
    }
    // Unset so later tests that run the test program get its default behaviour.
    unsetenv("JOX_TEST_EXIT_CODE");
}

TEST(gen_fs_tools, filter_input_and_output_are_the_programs_streams)
{
    test_dir dir;
    set_tools(exit_tool, exit_tool, exit_tool, exit_tool);
    std::string in = dir / "in", out = dir / "out", args = dir / "args";
    write_file(in, "stream me");
    setenv("JOX_TEST_COPY", "1", 1);
    setenv("JOX_TEST_ARGS_FILE", args.c_str(), 1);
    // In mode 1 the input file becomes the program's input and its output becomes the output file.
    // The argument file holding only "-cd" shows that neither file name is passed as an argument.
    EXPECT_EQ(gen__fs_run_filter(in.c_str(), out.c_str(), 1, nullptr), E_OK);
    EXPECT_EQ(read_file(out), "stream me");
    EXPECT_EQ(read_file(args), "-cd\n");
    unsetenv("JOX_TEST_COPY");
    unsetenv("JOX_TEST_ARGS_FILE");
    report_capture cap;
    // A missing input file gives 2007. The capture keeps its report out of the test output.
    EXPECT_EQ(gen__fs_run_filter((dir / "missing").c_str(), out.c_str(), 1, nullptr), 2007);
}

TEST(gen_fs_tools, gzip_failure_keeps_the_input)
{
    test_dir dir;
    set_tools(exit_tool, exit_tool, exit_tool, exit_tool);
    std::string in = dir / "in", out = dir / "out";
    write_file(in, "keep");
    setenv("JOX_TEST_EXIT_CODE", "1", 1);
    int done = -1;
    // A failing gzip still returns E_OK, but leaves done at 0 and the input in place.
    EXPECT_EQ(gen__fs_gzip_file(in.c_str(), out.c_str(), &done), E_OK);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(fs::exists(in));
    unsetenv("JOX_TEST_EXIT_CODE");
}

TEST(gen_fs_tools, tar_made_here_extracts)
{
    test_dir dir;
    set_tools("/usr/bin/gzip", "/usr/bin/gunzip", "/usr/bin/compress", "/usr/bin/gzip");
    // Blanks in the folder and archive names check quoting through tar.
    fs::create_directories(dir / "src/my job/steps");
    write_file(dir / "src/my job/steps/a.txt", "alpha");
    std::string archive = dir / "job archive.tar";
    // A fourth argument of 0 builds an archive from the folder. A third argument of 0 keeps the
    // folder's own name as the top member, so files come back under "my job/".
    EXPECT_EQ(gen__fs_extract((dir / "src/my job").c_str(), archive.c_str(), 0, 0), E_OK);
    fs::create_directories(dir / "out");
    // A fourth argument of 1 extracts a tar into an existing folder.
    EXPECT_EQ(gen__fs_extract(archive.c_str(), (dir / "out").c_str(), 0, 1), E_OK);
    EXPECT_EQ(read_file(dir / "out/my job/steps/a.txt"), "alpha");
    int left = 0;
    // rfind(".unpack", 0) == 0 is a starts-with test. No entry beginning with ".unpack" may be
    // left in the destination.
    for (auto &e : fs::directory_iterator(dir / "out"))
        left += e.path().filename().string().rfind(".unpack", 0) == 0;
    EXPECT_EQ(left, 0);

    /* mode 1: the folder's contents */
    std::string flat = dir / "flat.tar";
    // A third argument of 1 stores only the folder's contents, so members begin at "steps/".
    EXPECT_EQ(gen__fs_extract((dir / "src/my job").c_str(), flat.c_str(), 1, 0), E_OK);
    fs::create_directories(dir / "out2");
    EXPECT_EQ(gen__fs_extract(flat.c_str(), (dir / "out2").c_str(), 0, 1), E_OK);
    EXPECT_EQ(read_file(dir / "out2/steps/a.txt"), "alpha");
}

TEST(gen_fs_tools, archive_errors)
{
    test_dir dir;
    report_capture cap;
    set_tools("/usr/bin/gzip", "/usr/bin/gunzip", "/usr/bin/compress", "/usr/bin/gzip");
    fs::create_directories(dir / "out");
    // A missing archive gives 2001 with the "Input tar path not exist" report.
    EXPECT_EQ(gen__fs_extract((dir / "none.tar").c_str(), (dir / "out").c_str(), 0, 1), 2001);
    EXPECT_TRUE(cap.has("Input tar path not exist - "));
    write_file(dir / "bad.tar", "this is not a tar file at all");
    // A destination folder that does not exist gives 2001 with the "not writable" report.
    EXPECT_EQ(gen__fs_extract((dir / "bad.tar").c_str(), (dir / "nodir").c_str(), 0, 1), 2001);
    EXPECT_TRUE(cap.has("destination tar path not writable - "));
    // Content that is not a tar, extracted into a folder that exists, also gives 2001.
    EXPECT_EQ(gen__fs_extract((dir / "bad.tar").c_str(), (dir / "out").c_str(), 0, 1), 2001);
    // Building an archive from a missing source gives 2003, not 2001.
    EXPECT_EQ(gen__fs_extract((dir / "none").c_str(), (dir / "x.tar").c_str(), 0, 0), 2003);
    EXPECT_TRUE(cap.has("source tar path not found - "));
    // An unknown fourth argument, 7, gives 2001.
    EXPECT_EQ(gen__fs_extract((dir / "out").c_str(), (dir / "x.tar").c_str(), 0, 7), 2001);
}

TEST(gen_fs_tools, archives_reaching_outside_are_refused)
{
    test_dir dir;
    report_capture cap;
    set_tools("/usr/bin/gzip", "/usr/bin/gunzip", "/usr/bin/compress", "/usr/bin/gzip");
    fs::create_directories(dir / "w/sub");
    write_file(dir / "w/x", "outside");
    write_file(dir / "w/sub/y", "inside");
    fs::create_directories(dir / "out");

    /* a member named with ".." */
    ASSERT_EQ(run_tool(dir / "w/sub", {"/usr/bin/tar", "-P", "-cf", "../dotdot.tar", "--", "../x"}), 0);
    /* an absolute member */
    std::string abs_x = dir / "w/x";
    // -P makes tar store the member under its absolute path instead of stripping the leading
    // slash.
    ASSERT_EQ(run_tool(dir / "w", {"/usr/bin/tar", "-P", "-cf", "abs.tar", abs_x.c_str()}), 0);
    /* a link leading outside */
    fs::create_symlink("../../x", dir / "w/sub/link");
    // Without -h, tar stores sub/link as a link. Its stored target climbs two levels above sub.
    ASSERT_EQ(run_tool(dir / "w", {"/usr/bin/tar", "-cf", "link.tar", "sub"}), 0);
    /* a zip with ".." */
    ASSERT_EQ(run_tool(dir / "w/sub", {"/usr/bin/zip", "-q", "../dotdot.zip", "../x"}), 0);

    // Each unsafe tar must give 2001 and leave the destination completely empty, so no partial
    // extraction is allowed.
    for (const char *a : {"dotdot.tar", "abs.tar", "link.tar"}) {
        SCOPED_TRACE(a);
        EXPECT_EQ(gen__fs_extract((dir / (std::string("w/") + a)).c_str(), (dir / "out").c_str(), 0, 1), 2001);
        EXPECT_TRUE(fs::is_empty(dir / "out"));
    }
    // For the zip, only a non-E_OK status is required, not a particular code.
    EXPECT_NE(gen__fs_extract((dir / "w/dotdot.zip").c_str(), (dir / "out").c_str(), 0, 2), E_OK);
    EXPECT_TRUE(fs::is_empty(dir / "out"));
    // The file outside the destination must keep its content after all four refusals.
    EXPECT_EQ(read_file(dir / "w/x"), "outside");
}

TEST(gen_fs_tools, zip_made_here_unzips)
{
    test_dir dir;
    set_tools("/usr/bin/gzip", "/usr/bin/gunzip", "/usr/bin/compress", "/usr/bin/gzip");
    fs::create_directories(dir / "w/job/misc");
    write_file(dir / "w/job/misc/info", "UNITS=MM\n");
    // Zipping "job" from w makes members start at "job/", which is why the file lands at
    // out/job/misc/info.
    ASSERT_EQ(run_tool(dir / "w", {"/usr/bin/zip", "-q", "-r", "job.zip", "job"}), 0);
    fs::create_directories(dir / "out");
    // A fourth argument of 2 selects unzip.
    EXPECT_EQ(gen__fs_extract((dir / "w/job.zip").c_str(), (dir / "out").c_str(), 0, 2), E_OK);
    EXPECT_EQ(read_file(dir / "out/job/misc/info"), "UNITS=MM\n");
}

} // namespace
