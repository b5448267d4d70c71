/* Data files of a job: the temporary write name, the checksum companion, the
 * rename into place, abandoning a write, and the buffered output. */
#include "iol.h"

#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using iol_test::read_file;
using iol_test::write_file;

namespace
{

// Fixture for the data-file tests. It starts from a fresh job with the file configuration rows
// loaded, and it clears the "iol_create_checksum" setting before and after each test.
class iol_data : public iol_test::iol_job
{
protected:
    void SetUp() override
    {
        iol_test::iol_job::SetUp();
        // The configuration rows must exist before the checksum level can be set on the next line.
        iol_test_cfg_rows_files();
        // A null value leaves "iol_create_checksum" unset, so every test starts from the default,
        // where checksums are made.
        gen__cfg_set_level("iol_create_checksum", nullptr, GEN_CFG_LEVEL_JOX);
    }
    void TearDown() override
    {
        // Cases that set the level to "yes" or "no" would otherwise carry that setting into the
        // next test.
        gen__cfg_set_level("iol_create_checksum", nullptr, GEN_CFG_LEVEL_JOX);
        iol_test::iol_job::TearDown();
    }

    /* Writes a data file through the checksum-aware routines. */
    int write_data(const fs::path &p, const std::string &bytes)
    {
        // With "w" the routine writes into a temporary file and only moves it to the final name at
        // close. Close also writes the checksum companion, so this helper returns close's status,
        // or -1 if the open was refused.
        FILE *fp = iol__corsane_file_open(p.c_str(), "w");
        if (!fp)
            return -1;
        std::fwrite(bytes.data(), 1, bytes.size(), fp);
        return iol__corsane_file_close(fp);
    }

    static std::string companion_value(const fs::path &p, const std::string &key)
    {
        fs::path sum = p.parent_path() / ("." + p.filename().string() + ".sum");
        std::string text = read_file(sum);
        size_t at = text.find(key + "=");
        if (at == std::string::npos)
            return "<none>";
        // For the last entry with no trailing newline, end is npos, and substr then clamps the
        // length to the rest of the text.
        size_t end = text.find('\n', at);
        return text.substr(at + key.size() + 1, end - at - key.size() - 1);
    }
};

// The size is the byte count. The sum adds each byte as a signed char: "abc" gives 97+98+99 = 294,
// "a\xff" gives 97 + (-1) = 96, and "\x80\xff" gives -128 + (-1) = -129.
TEST_F(iol_data, companion_size_and_sum)
{
    struct {
        const char *id;
        std::string bytes;
        const char *checksum; /* iol_create_checksum, null: not set */
        const char *size;
        const char *sum;
    } cases[] = {
        {"abc", "abc", nullptr, "3", "294"},
        {"byte 255 counts -1", std::string("a\xff", 2), nullptr, "2", "96"},
        {"only high bytes", std::string("\x80\xff", 2), "yes", "2", "-129"},
        {"empty file", "", nullptr, "0", "0"},
        {"checksums off", "abc", "no", "3", "-1"},
        {"empty file, checksums off", "", "no", "0", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        gen__cfg_set_level("iol_create_checksum", c.checksum, GEN_CFG_LEVEL_JOX);
        fs::path p = dir / "layer" / "features";
        // The same path is rewritten in every case, so each case also checks that an existing file
        // and companion are replaced.
        fs::create_directories(p.parent_path());
        ASSERT_EQ(write_data(p, c.bytes), E_OK) << iol_test::all_reports();
        EXPECT_EQ(read_file(p), c.bytes);
        // After a successful close the temporary "features.tmp" must be gone, renamed onto the
        // final name.
        EXPECT_FALSE(fs::exists(dir / "layer" / "features.tmp"));
        EXPECT_EQ(companion_value(p, "SIZE"), c.size);
        EXPECT_EQ(companion_value(p, "SUM"), c.sum);
    }
}

TEST_F(iol_data, companion_texts_in_capitals)
{
    fs::path p = dir / "features";
    ASSERT_EQ(write_data(p, "x\n"), E_OK);
    // The companion texts are upper case: the user appears as OPERATOR, and VERSION carries
    // "(BUILD " and no lower-case letter.
    EXPECT_EQ(companion_value(p, "USER"), "OPERATOR");
    std::string version = companion_value(p, "VERSION");
    EXPECT_NE(version.find("(BUILD "), std::string::npos) << version;
    for (char ch : version)
        EXPECT_FALSE(ch >= 'a' && ch <= 'z') << version;
    std::string date = companion_value(p, "DATE"), time = companion_value(p, "TIME");
    // DATE is ten characters with '/' at index 2, and TIME is eight with ':' at index 2.
    EXPECT_EQ(date.size(), 10u) << date;
    EXPECT_EQ(date[2], '/');
    EXPECT_EQ(time.size(), 8u) << time;
    EXPECT_EQ(time[2], ':');
    /* The uncompress check reads the companion back. */
    iol_sum_struc cs = {};
    // Reading the companion back gives SIZE 2 and the byte sum of 'x' and '\n'.
    ASSERT_EQ(iol__corsane_read_checksum((dir / ".features.sum").c_str(), &cs), E_OK);
    EXPECT_EQ(cs.size, 2);
    EXPECT_EQ(cs.sum, 'x' + '\n');
}

// iol__corsane_file_close_err abandons a write. The half-written temporary is removed, and neither
// the old data file nor its companion is touched.
TEST_F(iol_data, failed_write_leaves_the_old_file)
{
    fs::path p = dir / "features";
    ASSERT_EQ(write_data(p, "old\n"), E_OK);
    std::string old_sum = read_file(dir / ".features.sum");
    FILE *fp = iol__corsane_file_open(p.c_str(), "w");
    ASSERT_NE(fp, nullptr);
    std::fputs("new data, half written", fp);
    // Data goes only to the temporary file while the handle is open, so readers of the final name
    // see the old contents until close.
    EXPECT_EQ(read_file(p), "old\n") << "nothing reaches the final name before the close";
    EXPECT_EQ(iol__corsane_file_close_err(fp), E_OK);
    EXPECT_EQ(read_file(p), "old\n");
    EXPECT_EQ(read_file(dir / ".features.sum"), old_sum);
    EXPECT_FALSE(fs::exists(dir / "features.tmp"));
}

// A symlink left at the temporary name is replaced, not written through. The file it points to
// keeps its text, and the result is a regular file.
TEST_F(iol_data, stale_temporary_file_is_replaced_not_followed)
{
    fs::path outside = dir / "outside";
    write_file(outside, "keep me\n");
    fs::create_symlink(outside, dir / "features.tmp");
    ASSERT_EQ(write_data(dir / "features", "fresh\n"), E_OK) << iol_test::all_reports();
    EXPECT_EQ(read_file(outside), "keep me\n");
    EXPECT_EQ(read_file(dir / "features"), "fresh\n");
    EXPECT_FALSE(fs::is_symlink(dir / "features"));
}

// The rename onto the final name fails here. Close then returns IOL_CORSANE_STATUS_RENAME, reports
// the system error, removes the companion it wrote, and leaves the folder's contents in place.
TEST_F(iol_data, rename_failure_removes_the_companion)
{
    /* A non-empty folder under the final name cannot be replaced. */
    write_file(dir / "features" / "inside", "x");
    FILE *fp = iol__corsane_file_open((dir / "features").c_str(), "w");
    ASSERT_NE(fp, nullptr);
    std::fputs("data\n", fp);
    EXPECT_EQ(iol__corsane_file_close(fp), IOL_CORSANE_STATUS_RENAME);
    EXPECT_NE(iol_test::all_reports().find("System rename call error"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / ".features.sum"));
    EXPECT_TRUE(fs::exists(dir / "features" / "inside"));
}

// Each case must return null: append and update modes, reading a file that does not exist, writing
// into a missing folder, and a path that names only a folder.
TEST_F(iol_data, opening_refuses)
{
    write_file(dir / "present", "x");
    struct {
        const char *id;
        std::string path;
        const char *mode;
        const char *report;
    } cases[] = {
        {"append mode", (dir / "present").string(), "a", nullptr},
        {"update mode", (dir / "present").string(), "r+", nullptr},
        {"missing file", (dir / "absent").string(), "r", "Could not open file "},
        {"missing folder", (dir / "no" / "features").string(), "w", nullptr},
        {"folder only", (dir / "").string(), "w", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Reports are cleared per case, so the count below sees only this open's messages.
        iol_test::reports().clear();
        FILE *fp = iol__corsane_file_open(c.path.c_str(), c.mode);
        EXPECT_EQ(fp, nullptr);
        // If an open wrongly succeeds, abandoning it keeps a temporary file or companion from
        // leaking into later cases.
        if (fp)
            iol__corsane_file_close_err(fp);
        if (c.report) {
            // Only the missing-file read has a known message: exactly one error reading "Could not
            // open file " followed by the path.
            EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_ERROR, c.report + c.path), 1) << iol_test::all_reports();
        }
    }
    // None of the refused opens may alter an existing file.
    EXPECT_EQ(read_file(dir / "present"), "x");
}

// Opening for reading logs one plain "read file - <path>" report. Closing a read makes no
// companion.
TEST_F(iol_data, reading_announces_and_leaves_no_companion)
{
    write_file(dir / "features", "x\n");
    iol_test::reports().clear();
    FILE *fp = iol__corsane_file_open((dir / "features").c_str(), "r");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(std::fgetc(fp), 'x');
    EXPECT_EQ(iol__corsane_file_close(fp), E_OK);
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_PLAIN, "read file - " + (dir / "features").string()), 1);
    EXPECT_FALSE(fs::exists(dir / ".features.sum"));
    /* An abandoned read removes nothing. */
    fp = iol__corsane_file_open((dir / "features").c_str(), "r");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(iol__corsane_file_close_err(fp), E_OK);
    EXPECT_EQ(read_file(dir / "features"), "x\n");
}

// The message routine gets the client value given at registration and each message text. The
// lambda captures nothing so that it converts to a plain function pointer, which is why its state
// is kept in statics.
TEST_F(iol_data, messages_go_to_the_registered_routine)
{
    static std::vector<std::string> got;
    got.clear();
    static int answer = 0;
    auto rtn = [](int client, const char *text) {
        EXPECT_EQ(client, 42);
        got.push_back(text);
        // A non-zero return marks the message as failed.
        return answer;
    };
    answer = 0;
    ASSERT_EQ(iol__corsane_set_msg_rtn(rtn, 42), E_OK);
    ASSERT_EQ(write_data(dir / "features", "x"), E_OK);
    ASSERT_EQ(got.size(), 1u);
    // A write announces itself once, as "write file - <path>".
    EXPECT_EQ(got[0], "write file - " + (dir / "features").string());
    answer = 7;
    iol_test::reports().clear();
    // A non-zero answer is logged as a failed "(status == E_OK)" check, yet the write still
    // completes with the new data.
    ASSERT_EQ(write_data(dir / "features", "y"), E_OK) << "a failing message routine never stops the write";
    EXPECT_NE(iol_test::all_reports().find("(status == E_OK)"), std::string::npos);
    EXPECT_EQ(read_file(dir / "features"), "y");
    std::string long_path(600, 'a');
    // A message longer than 600 characters reaches the routine untruncated.
    EXPECT_EQ(iol__corsane_msg(0, "delete file - %s", long_path.c_str()), E_OK);
    EXPECT_EQ(got.back(), "delete file - " + long_path) << "a long message arrives whole";
    // Unregistering keeps later tests from calling into this test's lambda and statics.
    iol__corsane_set_msg_rtn(nullptr, 0);
}

TEST_F(iol_data, rule_sets_create_their_folder)
{
    int rset = NULL_DID, ufilter = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_RSET, "rs1", job, 0, &rset), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_UFILTER, "uf1", job, 0, &ufilter), E_OK);
    /* An unchanged user filter is not written. */
    uint8_t changed = 1;
    // A newly created user filter is not marked changed, so saving it writes nothing and creates
    // no "user_filters" folder.
    ASSERT_EQ(dml__data_is_changed(ufilter, &changed), E_OK);
    ASSERT_FALSE(changed);
    EXPECT_EQ(iol__corsane_save_ufilters(ufilter), E_OK);
    EXPECT_FALSE(fs::exists(dir / "user_filters"));
    struct {
        const char *id;
        int (*save)(int);
        int ent;
        const char *folder;
    } cases[] = {
        {"rule set", iol__corsane_save_rsets, rset, "rule_sets"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        iol_test::reports().clear();
        // The folder must not exist beforehand. That proves the save itself creates it and logs
        // "create directory - <path>" exactly once.
        ASSERT_FALSE(fs::exists(dir / c.folder));
        EXPECT_EQ(c.save(c.ent), E_OK) << iol_test::all_reports();
        EXPECT_TRUE(fs::is_directory(dir / c.folder));
        EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_PLAIN, "create directory - " + (dir / c.folder).string()), 1);
        // The file inside the folder is named after the entity, chosen here by which entity the
        // case saves.
        EXPECT_TRUE(fs::exists(dir / c.folder / (c.ent == rset ? "rs1" : "uf1")));
    }
}

TEST_F(iol_data, fonts_open_and_save_through_the_job_folder)
{
    fs::create_directories(dir / "fonts");
    fs::copy_file(iol_test::data_dir() / "fonts" / "standard", dir / "fonts" / "standard");
    // A font file holding only "XSIZE\n" cannot be read.
    write_file(dir / "fonts" / "broken", "XSIZE\n");
    struct {
        const char *id;
        const char *name;
        bool read_ok;
    } cases[] = {
        {"font file", "standard", true},
        {"unreadable font file", "broken", false},
        {"no font file", "missing", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int fnt = NULL_DID;
        // Fonts are looked up in the job's "fonts" folder by name. The open returns E_OK only when
        // that file is read.
        int status = iol__corsane_open_font(job, c.name, &fnt);
        EXPECT_EQ(status == E_OK, c.read_ok) << iol_test::all_reports();
        // Even when reading fails or the file is missing, the font entity is created and can be
        // found under its name.
        ASSERT_NE(fnt, NULL_DID) << "the entity stays when reading fails";
        int32_t exists = 0;
        int found = NULL_DID;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_FNT, c.name, job, 0, &exists, &found), E_OK);
        EXPECT_EQ(found, fnt);
        if (c.read_ok) {
            // Removing the source first proves the save writes a new file, which must match the
            // fixture byte for byte.
            fs::remove(dir / "fonts" / c.name);
            ASSERT_EQ(iol__corsane_save_font(fnt), E_OK) << iol_test::all_reports();
            EXPECT_EQ(read_file(dir / "fonts" / c.name), read_file(iol_test::data_dir() / "fonts" / c.name));
        }
    }
    // Null arguments are refused with IOL_CORSANE_STATUS_ARG.
    EXPECT_EQ(iol__corsane_open_font(job, nullptr, nullptr), IOL_CORSANE_STATUS_ARG);
}

// Fixture for the buffered writer. out.fp is a plain stdio file, and out.size counts the bytes
// held in out.buf that are not yet written.
class iol_out : public iol_test::iol_dir
{
protected:
    iol_out_struc out = {};
    fs::path p;

    void SetUp() override
    {
        iol_test::iol_dir::SetUp();
        p = dir / "out";
        out.fp = std::fopen(p.c_str(), "wb");
        ASSERT_NE(out.fp, nullptr);
        out.size = 0;
    }
    void TearDown() override
    {
        if (out.fp)
            std::fclose(out.fp);
        iol_test::iol_dir::TearDown();
    }
    std::string finish()
    {
        // A null format writes nothing new; it flushes the held bytes and returns 0.
        EXPECT_EQ(iol__corsane_out_write(&out, nullptr), 0); /* flushes */
        std::fclose(out.fp);
        out.fp = nullptr;
        return read_file(p);
    }
};

TEST_F(iol_out, line_lengths_at_the_buffer_size)
{
    // full exactly fills the buffer; over is one byte larger.
    std::string full(IOL_OUT_BUF_SIZE, 'x'), over(IOL_OUT_BUF_SIZE + 1, 'y');
    EXPECT_EQ(iol__corsane_out_write(&out, "%s", "head\n"), 5);
    EXPECT_EQ(iol__corsane_out_write(&out, "%s", full.c_str()), IOL_OUT_BUF_SIZE);
    // A line that does not fit beside the held "head\n" makes the writer flush first. The buffer
    // then holds only the new line.
    EXPECT_EQ(out.size, IOL_OUT_BUF_SIZE) << "the held line went out first";
    // A line larger than the buffer is refused with -1, logged as the "(len <= sizeof (out->buf))"
    // check, and never reaches the file.
    EXPECT_EQ(iol__corsane_out_write(&out, "%s", over.c_str()), -1);
    EXPECT_NE(iol_test::all_reports().find("(len <= sizeof (out->buf))"), std::string::npos);
    // The return value is the formatted length, here 7 for "12;end\n".
    EXPECT_EQ(iol__corsane_out_write(&out, "%d;%s\n", 12, "end"), 7);
    EXPECT_EQ(finish(), "head\n" + full + "12;end\n");
}

TEST_F(iol_out, raw_bytes_in_blocks)
{
    // The block repeats the low byte of i*7. It includes zero bytes, which raw writes must keep.
    std::string block(20000, '\0');
    for (size_t i = 0; i < block.size(); i++)
        block[i] = (char)(i * 7);
    std::string want;
    for (int i = 0; i < 5; i++) {
        // A 20000-byte block is accepted, so IOL_OUT_BUF_SIZE is at least 20000. Each write either
        // fits or flushes first, keeping size at or under the buffer.
        EXPECT_EQ(iol__corsane_out_write_raw(&out, block.data(), (int)block.size()), (int)block.size());
        want += block;
        EXPECT_LE(out.size, IOL_OUT_BUF_SIZE);
    }
    // Raw lengths above the buffer size, or negative, return -1 and add nothing to the output.
    EXPECT_EQ(iol__corsane_out_write_raw(&out, block.data(), IOL_OUT_BUF_SIZE + 1), -1);
    EXPECT_EQ(iol__corsane_out_write_raw(&out, block.data(), -1), -1);
    EXPECT_EQ(finish(), want);
}

TEST_F(iol_out, failed_block_write)
{
    std::fclose(out.fp);
    // Reopening read-only makes every later fwrite fail.
    out.fp = std::fopen(p.c_str(), "rb"); /* writing fails */
    ASSERT_NE(out.fp, nullptr);
    // The buffered write still returns 5, since the line is only held; the failure shows at the
    // flush.
    EXPECT_EQ(iol__corsane_out_write(&out, "%s", "line\n"), 5);
    EXPECT_EQ(iol__corsane_out_write(&out, nullptr), -1); /* flushes */
    // A short block write is logged as the "(actual == out->size)" check. TearDown then closes
    // this handle.
    EXPECT_NE(iol_test::all_reports().find("(actual == out->size)"), std::string::npos);
}

TEST(iol_corsane_data, file_match)
{
    char templ[] = "/tmp/jox-iol-match-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    fs::path p = fs::path(templ) / "f";
    write_file(p, "abc");
    struct {
        const char *id;
        int size, sum;
        bool match;
    } cases[] = {{"same", 3, 294, true}, {"other size", 4, 294, false}, {"other sum", 3, 295, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        iol_sum_struc expected = {}, actual = {};
        expected.size = c.size;
        expected.sum = c.sum;
        // match starts opposite to the expected result, so the check proves the call sets it.
        bool match = !c.match;
        EXPECT_EQ(iol__corsane_file_match(expected, p.c_str(), &match, &actual), E_OK);
        EXPECT_EQ(match, c.match);
        // actual always holds the file's real size and sum, whether or not they match.
        EXPECT_EQ(actual.size, 3);
        EXPECT_EQ(actual.sum, 294);
    }
    bool match = true;
    // A missing file returns IOL_CORSANE_STATUS_MISSING, and a null actual is accepted.
    EXPECT_EQ(iol__corsane_file_match(iol_sum_struc{}, (fs::path(templ) / "none").c_str(), &match, nullptr),
              IOL_CORSANE_STATUS_MISSING);
    fs::remove_all(templ);
}

} // namespace
