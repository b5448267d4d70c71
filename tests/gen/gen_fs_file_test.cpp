/* Tracked streams, temporary names and their cleanup, whole-line reading. */
#include "gen.h"
#include "gen_test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(gen_fs_file, second_close_is_reported)
{
    test_dir d;
    FILE *fp = gen__fs_fopen((d / "f").c_str(), "w", "src/x/caller.cpp", 12);
    ASSERT_NE(fp, nullptr);
    const char *path = nullptr, *mode = nullptr;
    EXPECT_EQ(gen__fs_file_info(fp, &path, nullptr, &mode), E_OK);
    EXPECT_EQ(std::string(path), d / "f");
    // Opened with "w", the tracked mode reads "wb"; the "wt" case below keeps its mode as given.
    EXPECT_STREQ(mode, "wb");
    EXPECT_EQ(gen__fs_fclose(fp, "src/x/caller.cpp", 20), E_OK);

    fd_capture err(2);
    fd_capture out(1);
    // Closing a stream a second time still returns E_OK but writes a report naming the caller's
    // file and line, and afterwards the stream counts as untracked.
    EXPECT_EQ(gen__fs_fclose(fp, "src/x/caller.cpp", 21), E_OK);
    // The report may go to either stream, so both are captured and joined.
    std::string text = err.stop() + out.stop();
    EXPECT_NE(text.find("gen__fs_fclose/ error at file src/x/caller.cpp - line 21\n"), std::string::npos);
    EXPECT_EQ(gen__fs_file_info(fp, &path, nullptr, nullptr), GEN_FS_STATUS_UNTRACKED);
    // A null stream gives its own status, apart from that of an untracked one.
    EXPECT_EQ(gen__fs_file_info(nullptr, &path, nullptr, nullptr), GEN_FS_STATUS_NO_STREAM);
}

TEST(gen_fs_file, open_modes_and_failure)
{
    test_dir d;
    FILE *fp = gen__fs_fopen((d / "t").c_str(), "wt", __FILE__, __LINE__);
    ASSERT_NE(fp, nullptr);
    const char *mode = nullptr;
    gen__fs_file_info(fp, nullptr, nullptr, &mode);
    EXPECT_STREQ(mode, "wt");
    gen__fs_fclose(fp, __FILE__, __LINE__);

    fd_capture err(2);
    // Opening in a missing folder fails with a report naming that path and the system call; the
    // empty path fails as well.
    EXPECT_EQ(gen__fs_fopen((d / "none/f").c_str(), "r", __FILE__, __LINE__), nullptr);
    EXPECT_EQ(gen__fs_fopen("", "r", __FILE__, __LINE__), nullptr);
    std::string text = err.stop();
    EXPECT_NE(text.find("file/dir causing error : " + (d / "none/f")), std::string::npos);
    EXPECT_NE(text.find("System fopen call error"), std::string::npos);
}

TEST(gen_fs_file, temp_names_never_repeat)
{
    test_dir d;
    char host[LEN_PATH + 1];
    ASSERT_EQ(gen__unix_hostname(host, sizeof(host)), E_OK);
    char a[LEN_PATH + 1], b[LEN_PATH + 1], c[LEN_PATH + 1];
    ASSERT_EQ(gen__fs_temp_name(d.path.c_str(), "log", a), E_OK);
    ASSERT_EQ(gen__fs_temp_name(d.path.c_str(), "log", b), E_OK);
    // With a null prefix the name starts with "corsane" right under the folder, without a
    // "prefix-" part.
    ASSERT_EQ(gen__fs_temp_name(d.path.c_str(), nullptr, c), E_OK);
    EXPECT_STRNE(a, b);
    std::string sa(a), sc(c);
    // Every name ends in "." and the process id in decimal, which the cleanup test uses to tell
    // this process's names from others.
    std::string suffix = "." + std::to_string(getpid());
    EXPECT_EQ(sa.rfind(d.path + "/log-corsane", 0), 0u);
    EXPECT_EQ(sa.compare(sa.size() - suffix.size(), suffix.size(), suffix), 0);
    EXPECT_EQ(sc.rfind(d.path + "/corsane", 0), 0u);
    /* The host part is a legal name with "-" for everything else. */
    std::string host_part = sa.substr(0, sa.size() - suffix.size());
    // After the process id is removed, the text after the first '.' is taken as the host part, and
    // each of its characters must be in KAVRO_LEGAL_CHARS.
    host_part = host_part.substr(host_part.find('.') + 1);
    for (char ch : host_part)
        EXPECT_NE(std::strchr(KAVRO_LEGAL_CHARS, ch), nullptr) << host_part;

    /* A name that exists already is skipped. */
    std::string next = std::string(b);
    // The counter follows "corsane" as hexadecimal up to the next '.'; "log-corsane1f.h.42" gives
    // 0x1f.
    size_t k = next.find("corsane") + 7;
    unsigned counter = (unsigned)std::stoul(next.substr(k, next.find('.', k) - k), nullptr, 16);
    char taken[LEN_PATH + 1];
    // Creates a file under a name the counter can reach from b, with the same host and pid, so the
    // next name handed out must differ from it.
    std::snprintf(taken, sizeof(taken), "%s/log-corsane%x.%s", d.path.c_str(), counter + 2,
                  next.substr(next.find('.', k) + 1).c_str());
    write_file(taken, "");
    char e[LEN_PATH + 1];
    gen__fs_temp_name(d.path.c_str(), "log", e);
    EXPECT_STRNE(e, taken);
}

TEST(gen_fs_file, temp_create_is_private_and_exclusive)
{
    test_dir d;
    char p[LEN_PATH + 1];
    int fd = -1;
    // The call returns both the name and an open descriptor, which the test closes itself.
    ASSERT_EQ(gen__fs_temp_create(d.path.c_str(), "log", p, &fd), E_OK);
    ASSERT_GE(fd, 0);
    close(fd);
    struct stat st;
    ASSERT_EQ(stat(p, &st), 0);
    // Only the owner's read and write bits are set on the created file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(gen_fs_file, cleanup_removes_only_this_process)
{
    test_dir d;
    test_dir outside;
    write_file(outside / "keep", "precious");
    char mine[LEN_PATH + 1], tree[LEN_PATH + 1], link[LEN_PATH + 1];
    gen__fs_temp_name(d.path.c_str(), "log", mine);
    write_file(mine, "x");
    gen__fs_temp_name(d.path.c_str(), "tmp_view_job", tree);
    mkdir(tree, 0755);
    write_file(std::string(tree) + "/inner", "x");
    gen__fs_temp_name(d.path.c_str(), "lnk", link);
    // The temporary names cover a plain file, a folder with content, and a symbolic link pointing
    // at a folder outside.
    ASSERT_EQ(symlink(outside.path.c_str(), link), 0);

    std::string other(mine);
    // Replaces the process id after the last '.' with the next number, so the file looks like
    // another process's temporary file.
    other = other.substr(0, other.rfind('.') + 1) + std::to_string(getpid() + 1);
    write_file(other, "other process");
    write_file(d / "plain", "unrelated");

    ASSERT_EQ(gen__fs_temp_cleanup(d.path.c_str()), E_OK);
    EXPECT_EQ(gen__fs_path_type(mine), 0);
    EXPECT_EQ(gen__fs_path_type(tree), 0);
    struct stat st;
    // lstat looks at the link itself, whose target still exists; the link must be gone while the
    // target's file stays.
    EXPECT_NE(lstat(link, &st), 0);
    EXPECT_EQ(read_file(outside / "keep"), "precious");
    EXPECT_EQ(read_file(other), "other process");
    EXPECT_EQ(read_file(d / "plain"), "unrelated");
}

// The line buffer grows in steps of 256 bytes and never shrinks: "short\n" fits in 256, the
// 1001-byte line needs 1024, a last line without line end comes back as is, and at the end every
// call gives an empty string with E_OK.
TEST(gen_fs_file, read_line_grows_and_ends)
{
    test_dir d;
    std::string longline(1000, 'q');
    write_file(d / "f", "short\n" + longline + "\nlast");
    FILE *fp = gen__fs_fopen((d / "f").c_str(), "r", __FILE__, __LINE__);
    ASSERT_NE(fp, nullptr);
    char *line = nullptr;
    int len = 0;
    struct {
        const char *id;
        std::string text;
        int min_size;
    } steps[] = {
        {"first", "short\n", 256},
        {"long", longline + "\n", 1024},
        {"no line feed", "last", 1024},
        {"end", "", 1024},
        {"still end", "", 1024},
    };
    for (auto &s : steps) {
        SCOPED_TRACE(s.id);
        ASSERT_EQ(gen__fs_read_line(fp, &line, &len), E_OK);
        EXPECT_EQ(std::string(line), s.text);
        EXPECT_EQ(len % 256, 0);
        EXPECT_GE(len, s.min_size);
    }
    EXPECT_EQ(len, 1024);
    // The caller owns the buffer that the reads grew and frees it once.
    GEN_FREE(line);
    gen__fs_fclose(fp, __FILE__, __LINE__);
}

TEST(gen_fs_file, read_line_at_buffer_edges)
{
    /* Lines whose length sits right at the buffer's edges come back whole. */
    test_dir d;
    std::string data;
    std::vector<std::string> lines;
    // Lines of 254 to 256 and 510 to 512 characters plus a line end put each line end just before,
    // at and just after the 256 and 512 byte steps.
    for (int n : {254, 255, 256, 510, 511, 512})
        lines.push_back(std::string((size_t)n, 'a' + n % 26) + "\n");
    for (auto &l : lines)
        data += l;
    write_file(d / "f", data);
    FILE *fp = gen__fs_fopen((d / "f").c_str(), "r", __FILE__, __LINE__);
    char *line = nullptr;
    int len = 0;
    for (auto &l : lines) {
        SCOPED_TRACE(l.size());
        ASSERT_EQ(gen__fs_read_line(fp, &line, &len), E_OK);
        EXPECT_EQ(std::string(line), l);
    }
    // After the last line an empty string marks the end of the file.
    ASSERT_EQ(gen__fs_read_line(fp, &line, &len), E_OK);
    EXPECT_STREQ(line, "");
    GEN_FREE(line);
    gen__fs_fclose(fp, __FILE__, __LINE__);
}

TEST(gen_fs_file, encode_file)
{
    test_dir d;
    write_file(d / "e", "");
    write_file(d / "f", "Man");
    char *text = nullptr;
    // An empty file gives an allocated empty string rather than null.
    EXPECT_EQ(gen__fs_encode_file((d / "e").c_str(), &text), E_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    GEN_FREE(text);
    EXPECT_EQ(gen__fs_encode_file((d / "f").c_str(), &text), E_OK);
    // Standard base64: the three bytes "Man" give the four characters "TWFu".
    EXPECT_STREQ(text, "TWFu");
    GEN_FREE(text);
    fd_capture err(2);
    EXPECT_EQ(gen__fs_encode_file((d / "none").c_str(), &text), GEN_FS_STATUS_OPEN_READ);
}

TEST(gen_fs_file, hex_dump_layout)
{
    test_dir d;
    write_file(d / "f", std::string("ABCDEFGHIJKLMNOPQ\x01\xff", 19));
    char *text = nullptr;
    int max_len = 0;
    // With every range argument at -1 the whole file is dumped, 16 bytes a line in two groups of
    // eight.
    ASSERT_EQ(gen__fs_hex_dump((d / "f").c_str(), -1, -1, -1, &text, &max_len), E_OK);
    std::string t(text);
    GEN_FREE(text);
    std::string line1 = "      0  41 42 43 44 45 46 47 48   49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP\n";
    // A short last line pads each missing byte with three spaces so the text column lines up, and
    // bytes 0x01 and 0xFF show as '.'.
    std::string line2 = "     16  51 01 FF " + std::string(13 * 3, ' ') + "    Q..\n";
    EXPECT_EQ(t, line1 + line2);
    // max_len is the longest line's length without its line end.
    EXPECT_EQ(max_len, (int)line1.size() - 1);

    /* Only the lines holding the offsets asked for. */
    ASSERT_EQ(gen__fs_hex_dump((d / "f").c_str(), 4, 6, 4, &text, &max_len), E_OK);
    EXPECT_EQ(std::string(text), "      4  45 46   47 48   EFGH\n");
    GEN_FREE(text);
    fd_capture err(2);
    EXPECT_EQ(gen__fs_hex_dump((d / "none").c_str(), -1, -1, -1, &text, &max_len), GEN_FS_STATUS_NOT_FOUND);
}
