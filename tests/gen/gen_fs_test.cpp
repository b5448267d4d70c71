/* File layer: copies, renames, removal, directory making, listings, tree
 * sizes and the last-letter rule. */
#include "gen.h"
#include "gen_test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(gen_fs, load_and_save)
{
    test_dir d;
    std::string p = d / "f";
    // Seven bytes with a null inside are saved and loaded back whole, so the length, not a
    // terminator, bounds the data.
    ASSERT_EQ(gen__fs_save_file(p.c_str(), "abc\0def", 7), E_OK);
    char *buf = nullptr;
    long long size = -1;
    ASSERT_EQ(gen__fs_load_file(p.c_str(), &buf, &size), E_OK);
    ASSERT_EQ(size, 7);
    EXPECT_EQ(std::string(buf, 7), std::string("abc\0def", 7));
    GEN_FREE(buf);

    write_file(d / "empty", "");
    EXPECT_EQ(gen__fs_load_file((d / "empty").c_str(), &buf, &size), E_OK);
    // An empty file gives a null buffer and size 0, so callers must not expect a buffer.
    EXPECT_EQ(buf, nullptr);
    EXPECT_EQ(size, 0);

    fd_capture err(2);
    EXPECT_EQ(gen__fs_load_file((d / "none").c_str(), &buf, &size), GEN_FS_STATUS_OPEN_READ);
    EXPECT_NE(err.stop().find("does not exist"), std::string::npos);
}

TEST(gen_fs, copy_onto_itself_keeps_the_data)
{
    test_dir d;
    mkdir((d / "sub").c_str(), 0755);
    std::string p = d / "f";
    write_file(p, "content");
    struct {
        const char *id;
        std::string dest;
    } cases[] = {
        {"same text", p},
        {"dot segment", d.path + "/./f"},
        {"through a folder", d.path + "/sub/../f"},
        {"double slash", d.path + "//f"},
    };
    // Each spelling names the source file itself; the copy must return E_OK and leave the content
    // intact rather than truncating it first.
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(gen__fs_copy_file(p.c_str(), c.dest.c_str()), E_OK);
        EXPECT_EQ(read_file(p), "content");
    }
    EXPECT_EQ(gen__fs_copy_file(p.c_str(), (d / "g").c_str()), E_OK);
    EXPECT_EQ(read_file(d / "g"), "content");
}

TEST(gen_fs, copy_tree)
{
    test_dir d;
    mkdir((d / "src").c_str(), 0755);
    mkdir((d / "src/sub").c_str(), 0755);
    write_file(d / "src/a", "A");
    write_file(d / "src/sub/b", "B");
    // The destination folder does not exist beforehand; it is created and filled recursively.
    ASSERT_EQ(gen__fs_copy_dir((d / "src").c_str(), (d / "dst").c_str()), E_OK);
    EXPECT_EQ(read_file(d / "dst/a"), "A");
    EXPECT_EQ(read_file(d / "dst/sub/b"), "B");
    fd_capture err(2);
    EXPECT_EQ(gen__fs_copy_dir((d / "none").c_str(), (d / "x").c_str()), GEN_FS_STATUS_NO_PATH);
}

TEST(gen_fs, rename_replaces)
{
    test_dir d;
    write_file(d / "a", "new");
    write_file(d / "b", "old");
    // The rename replaces an existing destination, and the source path then has type 0, meaning
    // missing.
    EXPECT_EQ(gen__fs_rename((d / "a").c_str(), (d / "b").c_str()), E_OK);
    EXPECT_EQ(read_file(d / "b"), "new");
    EXPECT_EQ(gen__fs_path_type((d / "a").c_str()), 0);

    fd_capture err(2);
    // A missing source fails with GEN_FS_STATUS_RENAME and an "Error when renaming" report.
    EXPECT_EQ(gen__fs_rename((d / "none").c_str(), (d / "c").c_str()), GEN_FS_STATUS_RENAME);
    EXPECT_NE(err.stop().find("Error when renaming"), std::string::npos);
}

TEST(gen_fs, remove_refusals_and_missing)
{
    test_dir d;
    struct {
        const char *id;
        std::string path;
        int status;
    } cases[] = {
        {"dot", d.path + "/.", GEN_FS_STATUS_ARG},
        {"dot dot", d.path + "/..", GEN_FS_STATUS_ARG},
        {"trailing slash", d.path + "/", GEN_FS_STATUS_ARG},
        {"missing", d.path + "/none", E_OK},
        {"empty", "", E_OK},
    };
    // Paths ending in "/.", "/.." or "/" are refused with GEN_FS_STATUS_ARG, while a missing or
    // empty path counts as already removed.
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        fd_capture err(2);
        EXPECT_EQ(gen__fs_remove(c.path.data(), 0), c.status);
    }
    // The folder is still a directory (type 2), so none of the refused paths removed anything.
    EXPECT_EQ(gen__fs_path_type(d.path.c_str()), 2);
}

TEST(gen_fs, remove_tree_and_contents)
{
    test_dir d;
    test_dir outside;
    write_file(outside / "keep", "precious");
    mkdir((d / "t").c_str(), 0755);
    mkdir((d / "t/sub").c_str(), 0755);
    write_file(d / "t/a", "");
    write_file(d / "t/sub/b", "");
    ASSERT_EQ(symlink(outside.path.c_str(), (d / "t/link").c_str()), 0);

    std::string t = d / "t";
    // With 1 the folder's content goes but the folder stays; links are removed without being
    // followed, so the file behind the link survives.
    EXPECT_EQ(gen__fs_remove(t.data(), 1), E_OK);
    EXPECT_EQ(gen__fs_path_type(t.c_str()), 2);
    EXPECT_EQ(gen__fs_path_type((d / "t/a").c_str()), 0);
    EXPECT_EQ(gen__fs_path_type((d / "t/sub").c_str()), 0);
    /* The link went, what it pointed at stays. */
    EXPECT_EQ(read_file(outside / "keep"), "precious");

    mkdir((d / "t/sub").c_str(), 0755);
    ASSERT_EQ(symlink(outside.path.c_str(), (d / "t/sub/link").c_str()), 0);
    // With 0 the folder itself goes too, again without following the link in the subfolder.
    EXPECT_EQ(gen__fs_remove(t.data(), 0), E_OK);
    EXPECT_EQ(gen__fs_path_type(t.c_str()), 0);
    EXPECT_EQ(read_file(outside / "keep"), "precious");
}

TEST(gen_fs, mkdir_parents_and_file)
{
    test_dir d;
    std::string p = d / "a/b/c";
    // Missing parents a and b are created along with c.
    EXPECT_EQ(gen__fs_mkdir(p.c_str(), 0755, 0, nullptr), E_OK);
    EXPECT_EQ(gen__fs_path_type(p.c_str()), 2);
    int fd = -1;
    std::string f = d / "a/x/file";
    // With 1 the last segment is created as a file and an open descriptor is returned, after its
    // missing parents are made.
    EXPECT_EQ(gen__fs_mkdir(f.c_str(), 0644, 1, &fd), E_OK);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, "z", 1), 1);
    close(fd);
    EXPECT_EQ(read_file(f), "z");
    fd_capture err(2);
    // The root folder is refused with GEN_FS_STATUS_ARG.
    EXPECT_EQ(gen__fs_mkdir("/", 0755, 0, nullptr), GEN_FS_STATUS_ARG);
}

TEST(gen_fs, dir_list_sorted_and_kinds)
{
    test_dir d;
    char **list = nullptr;
    int num = -1;
    EXPECT_EQ(gen__fs_dir_list(d.path.c_str(), "*", &list, &num, 0), E_OK);
    EXPECT_EQ(num, 0);
    // An empty folder yields a count of 0 and a null list.
    EXPECT_EQ(list, nullptr);

    for (const char *n : {"b.str", "a.STR", "B.str", ".hidden", "c.txt"})
        write_file(d / n, "");
    mkdir((d / "dir.str").c_str(), 0755);
    struct {
        const char *id, *wild;
        int kind;
        std::vector<std::string> names;
    } cases[] = {
        {"all", "*", 0, {".hidden", "B.str", "a.STR", "b.str", "c.txt", "dir.str"}},
        {"wildcard ignores case", "*.str", 0, {"B.str", "a.STR", "b.str", "dir.str"}},
        {"files", "*.str", 1, {"B.str", "a.STR", "b.str"}},
        {"directories", "*", 2, {"dir.str"}},
        {"visible files", "*", 3, {"B.str", "a.STR", "b.str", "c.txt"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(gen__fs_dir_list(d.path.c_str(), c.wild, &list, &num, c.kind), E_OK);
        std::vector<std::string> got(list, list + num);
        EXPECT_EQ(got, c.names);
        // Each list is freed before the next call overwrites the pointer.
        gen__str_list_free(list, num);
    }
    fd_capture err(2);
    EXPECT_EQ(gen__fs_dir_list((d / "none").c_str(), "*", &list, &num, 0), GEN_FS_STATUS_OPENDIR);
}

TEST(gen_fs, tree_blocks)
{
    test_dir d;
    struct {
        const char *id;
        size_t size;
        long long blocks;
    } cases[] = {{"empty", 0, 0}, {"1", 1, 1}, {"1024", 1024, 1}, {"1025", 1025, 2}, {"4096", 4096, 4}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::string p = d / c.id;
        write_file(p, std::string(c.size, 'x'));
        long long blocks = -1;
        int sum = 0;
        EXPECT_EQ(gen__fs_tree_blocks(p.c_str(), &blocks, &sum), E_OK);
        EXPECT_EQ(blocks, c.blocks);
        // The sum adds every byte, and 'x' is 120, so 1025 bytes give 123000.
        EXPECT_EQ(sum, (int)c.size * 'x');
    }
}

TEST(gen_fs, byte_sum_is_signed)
{
    test_dir d;
    write_file(d / "f", std::string("\x01\xff\x80", 3));
    int sum = 0;
    EXPECT_EQ(gen__fs_byte_sum((d / "f").c_str(), &sum), E_OK);
    // Bytes are added as signed chars: 0x01 gives 1, 0xFF gives -1 and 0x80 gives -128, so the
    // total is -128.
    EXPECT_EQ(sum, 1 - 1 - 128);
}

TEST(gen_fs, last_letter_rule)
{
    test_dir d;
    write_file(d / "X.z", "");
    write_file(d / "Y.Z", "");
    std::string a = d / "X.Z";
    // "X.Z" is missing but "X.z" exists, so the call reports it present and rewrites the path in
    // place with a lower-case last letter.
    EXPECT_FALSE(gen__fs_path_missing(a.data()));
    EXPECT_EQ(a, d / "X.z");
    std::string b = d / "Y.Z";
    EXPECT_FALSE(gen__fs_path_missing(b.data()));
    // A path that exists as written is left unchanged.
    EXPECT_EQ(b, d / "Y.Z");
    std::string c = d / "W.Z";
    EXPECT_TRUE(gen__fs_path_missing(c.data()));
    EXPECT_EQ(c, d / "W.Z");
    std::string e = d / "x.z";
    // Only the last letter's case is tried, so "x.z" stays missing although "X.z" exists.
    EXPECT_TRUE(gen__fs_path_missing(e.data()));
}

TEST(gen_fs, find_leaf)
{
    test_dir d;
    mkdir((d / "a").c_str(), 0755);
    mkdir((d / "a/b").c_str(), 0755);
    write_file(d / "a/b/target", "");
    char found[LEN_PATH + 1];
    // The leaf is searched through nested folders, and its full path is returned.
    EXPECT_EQ(gen__fs_find(d.path.c_str(), "target", found), E_OK);
    EXPECT_EQ(std::string(found), d / "a/b/target");
    EXPECT_EQ(gen__fs_find(d.path.c_str(), "nothing", found), GEN_FS_STATUS_NOT_FOUND);
}

TEST(gen_fs, cwd_keeps_leading_slash)
{
    EXPECT_EQ(gen__fs_set_cwd(), E_OK);
    char buf[LEN_PATH + 1];
    // The start folder is absolute, so it begins with '/', and it equals the current folder after
    // gen__fs_set_cwd.
    EXPECT_EQ(gen__fs_get_start_cwd(buf), E_OK);
    EXPECT_EQ(buf[0], '/');
    EXPECT_STREQ(buf, gen__fs_get_cwd());
}

TEST(gen_fs, copy_dir_match_counts_files)
{
    test_dir d;
    mkdir((d / "src").c_str(), 0755);
    mkdir((d / "src/sub").c_str(), 0755);
    write_file(d / "src/a.txt", "a");
    write_file(d / "src/b.bin", "b");
    write_file(d / "src/sub/c.txt", "c");
    int count = 0;
    // All three files, including the one in the subfolder, are copied and counted.
    ASSERT_EQ(gen__fs_copy_dir_match((d / "src").c_str(), (d / "dst").c_str(), "*src*", &count), E_OK);
    EXPECT_EQ(count, 3);
    count = 0;
    // "*.txt" copies nothing and creates no destination although two files end in ".txt", so the
    // pattern is tested against the source folder's path rather than each file's name.
    ASSERT_EQ(gen__fs_copy_dir_match((d / "src").c_str(), (d / "dst2").c_str(), "*.txt", &count), E_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(gen__fs_path_type((d / "dst2").c_str()), 0);
}

TEST(gen_fs, move_merge)
{
    test_dir d;
    mkdir((d / "dst").c_str(), 0755);
    mkdir((d / "dst/sub").c_str(), 0755);
    write_file(d / "dst/keep", "kept");
    write_file(d / "dst/sub/old", "old");
    mkdir((d / "src").c_str(), 0755);
    mkdir((d / "src/sub").c_str(), 0755);
    write_file(d / "src/sub/old", "new");
    write_file(d / "src/sub/added", "added");
    write_file(d / "src/top", "top");
    // The destination comes first: its own files stay, files of the same name are replaced by the
    // source's, and new ones are added, down through subfolders.
    ASSERT_EQ(gen__fs_move_merge((d / "dst").c_str(), (d / "src").c_str()), E_OK);
    EXPECT_EQ(read_file(d / "dst/keep"), "kept");
    EXPECT_EQ(read_file(d / "dst/sub/old"), "new");
    EXPECT_EQ(read_file(d / "dst/sub/added"), "added");
    EXPECT_EQ(read_file(d / "dst/top"), "top");
    fd_capture err(2);
    // A missing destination gives GEN_FS_STATUS_NO_PATH and a "cannot stat" report.
    EXPECT_EQ(gen__fs_move_merge((d / "none").c_str(), (d / "src").c_str()), GEN_FS_STATUS_NO_PATH);
    EXPECT_NE(err.stop().find("cannot stat"), std::string::npos);
}

TEST(gen_fs, rename_across_file_systems)
{
    test_dir d;
    char shm_tmpl[] = "/dev/shm/jox-gen-test-XXXXXX";
    char *shm = mkdtemp(shm_tmpl);
    struct stat a, b;
    // /dev/shm is used only when it lies on another device than the test folder; otherwise the
    // test is skipped and the folder made for it removed.
    if (!shm || stat(shm, &a) != 0 || stat(d.path.c_str(), &b) != 0 || a.st_dev == b.st_dev) {
        if (shm)
            rmdir(shm);
        GTEST_SKIP() << "no second file system to rename across";
    }
    std::string src = std::string(shm) + "/f";
    write_file(src, "moved");
    write_file(d / "f", "replaced");
    // Across devices the rename still replaces the destination file and removes the source.
    EXPECT_EQ(gen__fs_rename(src.c_str(), (d / "f").c_str()), E_OK);
    EXPECT_EQ(read_file(d / "f"), "moved");
    EXPECT_EQ(gen__fs_path_type(src.c_str()), 0);

    std::string tree = std::string(shm) + "/tree";
    mkdir(tree.c_str(), 0755);
    write_file(tree + "/inner", "in");
    // A folder with content moves across devices as a whole tree.
    EXPECT_EQ(gen__fs_rename(tree.c_str(), (d / "tree").c_str()), E_OK);
    EXPECT_EQ(read_file(d / "tree/inner"), "in");
    EXPECT_EQ(gen__fs_path_type(tree.c_str()), 0);
    /* Nothing but the result is left beside the destination. */
    char **list = nullptr;
    int num = 0;
    gen__fs_dir_list(d.path.c_str(), "*", &list, &num, 0);
    // Only "f" and "tree" remain, so the move leaves no temporary copy behind.
    EXPECT_EQ(num, 2);
    gen__str_list_free(list, num);
    // The shared-memory folder is empty by now, since both entries were moved out, so rmdir can
    // remove it.
    rmdir(shm);
}
