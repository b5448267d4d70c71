/* POSIX layer: path conventions, the process runner and the tree parse. */
#include "gen.h"
#include "gen_test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(gen_unix, path_convert)
{
    struct {
        const char *id, *in, *out;
    } cases[] = {
        {"plain", "/a/b/c", "/a/b/c"},
        {"backslashes", "C:\\jobs\\demo", "C:/jobs/demo"},
        {"quoted", "'C:\\jobs\\demo' trailing words", "C:/jobs/demo"},
        {"quote-unclosed", "'/a/b", "/a/b"},
        {"empty", "", ""},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        char out[LEN_PATH + 1];
        EXPECT_EQ(gen__unix_path_convert(c.in, out), E_OK);
        EXPECT_STREQ(out, c.out);
    }
    char in_place[LEN_PATH + 1] = "a\\b";
    // Input and output may be the same buffer.
    gen__unix_path_convert(in_place, in_place);
    EXPECT_STREQ(in_place, "a/b");
}

TEST(gen_unix, separators)
{
    // Both '/' and '\\' count as separators; the result points at the last one, or null when there
    // is none.
    EXPECT_STREQ(gen__unix_last_sep("a/b\\c"), "\\c");
    EXPECT_STREQ(gen__unix_last_sep("a\\b/c"), "/c");
    EXPECT_STREQ(gen__unix_first_sep("a\\b/c"), "\\b/c");
    EXPECT_EQ(gen__unix_last_sep("abc"), nullptr);
}

TEST(gen_unix, rename_replaces_destination)
{
    test_dir d;
    write_file(d / "a", "new");
    write_file(d / "b", "old");
    // The existing "b" is replaced, and path type 0 shows "a" no longer exists.
    EXPECT_EQ(gen__unix_rename((d / "a").c_str(), (d / "b").c_str()), 0);
    EXPECT_EQ(read_file(d / "b"), "new");
    EXPECT_EQ(gen__unix_path_type((d / "a").c_str()), 0);
}

TEST(gen_unix, stat_type)
{
    test_dir d;
    write_file(d / "f", "x");
    int r = 0;
    // A directory, a plain file (reported as other) and a missing path give three different
    // results; a null path fails the call itself.
    EXPECT_EQ(gen__unix_stat_type(d.path.c_str(), &r), E_OK);
    EXPECT_EQ(r, GEN_UNIX_FILE_IS_DIR);
    gen__unix_stat_type((d / "f").c_str(), &r);
    EXPECT_EQ(r, GEN_UNIX_FILE_OTHER);
    gen__unix_stat_type((d / "none").c_str(), &r);
    EXPECT_EQ(r, GEN_UNIX_DIR_NEXIST);
    EXPECT_EQ(gen__unix_stat_type(nullptr, &r), GEN_UNIX_STATUS_FAIL);
}

TEST(gen_unix, run_argument_vector)
{
    fd_capture err(2);
    // Descriptor 3 breaks the condition that both descriptors are -1 together with this argument
    // form, so the run fails and reports it.
    EXPECT_EQ(gen__unix_run("/bin/true", 3, -1, nullptr, 1), GEN_UNIX_STATUS_FAIL);
    std::string text = err.stop();
    EXPECT_NE(text.find("(fdin == -1 && fdout == -1)"), std::string::npos);

    EXPECT_EQ(gen__unix_run("true", -1, -1, nullptr, 1), E_OK);
    // A non-zero exit makes gen__unix_run fail, while gen__unix_run_wait returns the exit status
    // itself.
    EXPECT_EQ(gen__unix_run("false", -1, -1, nullptr, 1), GEN_UNIX_STATUS_FAIL);
    EXPECT_EQ(gen__unix_run_wait("false", -1, -1, nullptr, 1), 1);

    /* Arguments reach the program as they are: no shell sees them. */
    test_dir d;
    // The ';' would start a second command if a shell read this argument.
    std::string target = d / "x; touch injected";
    char *argv[] = {(char *)"touch", (char *)target.c_str(), nullptr};
    EXPECT_EQ(gen__unix_run("touch", -1, -1, argv, 1), E_OK);
    EXPECT_EQ(gen__unix_path_type(target.c_str()), 1);
    // "injected" is looked up relative to the current directory, where a shell-run touch would
    // have created it.
    EXPECT_EQ(gen__unix_path_type("injected"), 0);
}

TEST(gen_unix, setenv_and_getenv)
{
    EXPECT_EQ(gen__unix_setenv("JOX_GEN_TEST_VAR", "v1"), E_OK);
    EXPECT_STREQ(gen__unix_getenv("JOX_GEN_TEST_VAR"), "v1");
    // An empty value removes the variable, so the lookup returns null; an empty name is refused.
    EXPECT_EQ(gen__unix_setenv("JOX_GEN_TEST_VAR", ""), E_OK);
    EXPECT_EQ(gen__unix_getenv("JOX_GEN_TEST_VAR"), nullptr);
    EXPECT_EQ(gen__unix_setenv("", "x"), GEN_UNIX_STATUS_FAIL);
}

TEST(gen_unix, parse_tree_in_pre_order)
{
    test_dir d;
    std::string root = d / "dir";
    mkdir(root.c_str(), 0755);
    mkdir((root + "/sub").c_str(), 0755);
    write_file(root + "/file", "12345");
    write_file(root + "/sub/file", "1234567");
    struct stat st_root, st_sub;
    stat(root.c_str(), &st_root);
    stat((root + "/sub").c_str(), &st_sub);

    std::string arg = root + "/";
    gen_fs_parse_dir_struc *recs = nullptr;
    int count = 0;
    // The path is passed writable because the routine takes a char pointer; the trailing slash is
    // accepted.
    ASSERT_EQ(gen__fs_parse_dir(arg.data(), &recs, &count), E_OK);
    ASSERT_EQ(count, 4);
    struct {
        const char *name;
        int level, parent, is_dir;
        long long size;
    } expect[] = {
        {"dir", 0, -1, 1, st_root.st_size + st_sub.st_size + 12},
        {"file", 1, 0, 0, 5},
        {"sub", 1, 0, 1, st_sub.st_size + 7},
        {"file", 2, 2, 0, 7},
    };
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(recs[i].name, expect[i].name);
        EXPECT_EQ(recs[i].id, i);
        EXPECT_EQ(recs[i].level, expect[i].level);
        EXPECT_EQ(recs[i].parent_id, expect[i].parent);
        EXPECT_EQ(recs[i].is_dir, expect[i].is_dir);
        EXPECT_EQ(recs[i].size, expect[i].size);
    }
    char *path = nullptr;
    // The path runs from record 0 to record 3 through parent links, joined with '/', and is
    // allocated for the caller to free.
    EXPECT_EQ(gen__fs_path_levels(recs, 0, 3, &path), E_OK);
    EXPECT_STREQ(path, "dir/sub/file");
    GEN_FREE(path);
    GEN_FREE(recs);

    /* A limit of -1: only the root's direct entries. */
    recs = nullptr;
    count = 0;
    int alloc = 0;
    ASSERT_EQ(fs_parse_dir(root.c_str(), &recs, &count, &alloc, 0, -1, 0, -1), E_OK);
    EXPECT_EQ(count, 3);
    GEN_FREE(recs);
}

TEST(gen_unix, parse_missing_path)
{
    gen_fs_parse_dir_struc *recs = nullptr;
    int count = 0;
    char path[] = "/nonexistent/jox/tree";
    fd_capture err(2);
    // A missing root returns GEN_FS_STATUS_NO_PATH and leaves the count at 0; stderr is captured
    // to keep the routine's messages out of the test output.
    EXPECT_EQ(gen__fs_parse_dir(path, &recs, &count), GEN_FS_STATUS_NO_PATH);
    EXPECT_EQ(count, 0);
}

TEST(gen_unix, directory_stream)
{
    test_dir d;
    write_file(d / "a", "");
    write_file(d / "b", "");
    gen_unix_dir_struc *dir = gen__unix_opendir(d.path.c_str());
    ASSERT_NE(dir, nullptr);
    int n = 0;
    // The stream also lists "." and "..", which are skipped so only the two files count.
    while (gen_unix_dirent_struc *e = gen__unix_readdir(dir))
        if (std::strcmp(e->name, ".") && std::strcmp(e->name, ".."))
            n++;
    EXPECT_EQ(n, 2);
    gen__unix_rewinddir(dir);
    EXPECT_NE(gen__unix_readdir(dir), nullptr);
    EXPECT_EQ(gen__unix_closedir(dir), 0);
    errno = 0;
    // A missing folder returns null with errno set to ENOENT.
    EXPECT_EQ(gen__unix_opendir((d / "none").c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST(gen_unix, pipe_runner)
{
    gen_unix_pipe_struc p;
    int opened = 0;
    char *argv[] = {(char *)"cat", nullptr};
    ASSERT_EQ(gen__unix_popen("cat", argv, &p, &opened), E_OK);
    EXPECT_EQ(opened, 1);
    std::fputs("through the pipe\n", p.write_fp);
    // Closing the write side gives cat end of input so it can exit; the fields are cleared so
    // gen__unix_pclose does not close them again.
    std::fclose(p.write_fp);
    p.write_fp = nullptr;
    p.write_fd = -1;
    char line[64] = "";
    ASSERT_NE(std::fgets(line, sizeof(line), p.read_fp), nullptr);
    EXPECT_STREQ(line, "through the pipe\n");
    // pclose returns cat's exit status, 0.
    EXPECT_EQ(gen__unix_pclose(&p), 0);

    fd_capture err(2);
    // A program that cannot be started fails the call and leaves opened at 0.
    EXPECT_EQ(gen__unix_popen("/no/such/program", nullptr, &p, &opened), GEN_UNIX_STATUS_FAIL);
    EXPECT_EQ(opened, 0);
}
