/* Uncompressing a layer file with its size checked against the companion:
 * retries, the report by the size that stays wrong, and the question. */
#include "iol_fixture.h"
#include "test_env.h"

#include <unistd.h>

namespace
{

/* The fake tool writes the next chosen size per run (the last one repeats). */
std::vector<int> sizes;
// Counts the tool runs and picks each run's size from sizes; for example, {10, 20, 100} gives 10,
// 20, 100, then 100 again.
int runs = 0;
int tool_status = 0;

// Returns tool_status without writing anything when it is non-zero. Otherwise it writes n bytes of
// 'x', where n is 0 if sizes is empty.
int fake_uncompress(const char *, const char *out_path)
{
    if (tool_status)
        return tool_status;
    int n = sizes.empty() ? 0 : sizes[std::min<size_t>(runs, sizes.size() - 1)];
    runs++;
    iol_test::write_file(out_path, std::string(n, 'x'));
    return 0;
}

int questions = 0;
bool answer_ok = true;
std::string question_text;

// Records each question and answers it with answer_ok. The parent passed in must be -1.
int question(int parent, const char *text, bool *ok)
{
    EXPECT_EQ(parent, -1);
    questions++;
    question_text = text;
    *ok = answer_ok;
    return 0;
}

// The fakes and counters are file-level globals, so SetUp resets them all and registers the fake
// tool and question routine; TearDown unregisters both.
class iol_uncompress : public iol_test::iol_dir
{
protected:
    std::string compressed;
    // The uncompress call fills this with the temporary file's path. An empty string means there
    // is nothing for TearDown to unlink.
    char temp[LEN_PATH + 1] = "";

    void SetUp() override
    {
        iol_dir::SetUp();
        sizes.clear();
        runs = 0;
        tool_status = 0;
        questions = 0;
        answer_ok = true;
        question_text.clear();
        // The environment outlives a test, so a value left set by an earlier test would skip
        // validation.
        unsetenv("CORSANE_DONT_VALIDATE_UNCOMPRESS");
        iol__corsane_set_uncompress_rtn(fake_uncompress);
        iol__corsane_set_question_cb(question);
        compressed = (dir / "features.Z").string();
        iol_test::write_file(compressed, "compressed");
    }
    void TearDown() override
    {
        if (*temp)
            unlink(temp);
        unsetenv("CORSANE_DONT_VALIDATE_UNCOMPRESS");
        iol__corsane_set_uncompress_rtn(nullptr);
        iol__corsane_set_question_cb(nullptr);
        iol_dir::TearDown();
    }
    // Writes .features.sum next to features.Z. Its SIZE line is what each uncompressed size is
    // compared with.
    void companion(int size)
    {
        iol_test::write_file(dir / ".features.sum", "SIZE=" + std::to_string(size) +
                                                        "\nSUM=77\nDATE=12/13/2026\nTIME=10:00:00\n");
    }
};

} // namespace

// With a companion file, each wrong size triggers a "Trying again" warning, up to 10 runs, and
// then one question. Cancel returns 60012. With no companion, the tool runs once and warns that
// the checksum file is unreadable.
TEST_F(iol_uncompress, sizes_and_retries)
{
    const struct {
        const char *id;
        bool has_companion;
        std::vector<int> sizes;
        bool answer_ok;
        int status;
        int runs;
        int warn_unreadable; /* "Unable to read checksum file" */
        int warn_again;      /* "Trying again" */
        int questions;
    } cases[] = {
        {"no companion", false, {5}, true, 0, 1, 1, 0, 0},
        {"match at once", true, {100}, true, 0, 1, 0, 0, 0},
        {"match on the third run", true, {10, 20, 100}, true, 0, 3, 0, 2, 0},
        {"never, OK", true, {50}, true, 0, 10, 0, 10, 1},
        {"never, Cancel", true, {150}, false, 60012, 10, 0, 10, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Running TearDown and SetUp by hand gives each case fresh globals, a fresh scratch folder
        // and an empty temp.
        TearDown();
        SetUp();
        if (c.has_companion)
            companion(100);
        sizes = c.sizes;
        answer_ok = c.answer_ok;
        EXPECT_EQ(iol__corsane_uncompress_file(compressed.c_str(), temp), c.status);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_WARNING, "Unable to read checksum file - "),
                  c.warn_unreadable);
        EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_WARNING, "bytes\nTrying again"), c.warn_again);
        EXPECT_EQ(questions, c.questions);
        if (c.status == 0) {
            // The file kept is the one from the last run. In "match on the third run", min(2, 2)
            // picks sizes[2], which is 100.
            EXPECT_EQ(iol_test::read_file(temp).size(), (size_t)c.sizes[std::min<size_t>(c.runs - 1, c.sizes.size() - 1)]);
        }
    }
}

// When the size stays wrong, the report type depends on the last size: 0 is an error, and shorter
// or longer are traces with their own endings. The question repeats the report and adds
// "\nContinue?".
TEST_F(iol_uncompress, persistent_mismatch_report_by_size)
{
    const struct {
        const char *id;
        int size;
        int type;
        const char *ending;
    } cases[] = {
        {"empty", 0, GEN_LOG_TYPE_ERROR, "No data available!!!"},
        {"shorter", 40, GEN_LOG_TYPE_TRACE, "Data may have been truncated."},
        {"longer", 140, GEN_LOG_TYPE_TRACE, "File may have been edited manually."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        companion(100);
        sizes = {c.size};
        EXPECT_EQ(iol__corsane_uncompress_file(compressed.c_str(), temp), 0);
        std::string expected = "Uncompressed " + compressed + "\nto " + temp + "\nExpected size 100 bytes, actual size " +
                               std::to_string(c.size) + " bytes\n" + c.ending;
        EXPECT_EQ(iol_test::count_reports(c.type, expected), 1);
        EXPECT_EQ(question_text, expected + "\nContinue?");
    }
}

// With no question routine, all 10 runs happen and the call still succeeds.
TEST_F(iol_uncompress, no_question_routine_goes_on)
{
    iol__corsane_set_question_cb(nullptr);
    companion(100);
    sizes = {3};
    EXPECT_EQ(iol__corsane_uncompress_file(compressed.c_str(), temp), 0);
    EXPECT_EQ(runs, 10);
}

TEST_F(iol_uncompress, dont_validate_reads_no_companion)
{
    companion(100);
    // Setting the variable, even to an empty string, skips validation: one run, and no warning.
    setenv("CORSANE_DONT_VALIDATE_UNCOMPRESS", "", 1);
    sizes = {3};
    EXPECT_EQ(iol__corsane_uncompress_file(compressed.c_str(), temp), 0);
    EXPECT_EQ(runs, 1);
    // The only reports allowed are the plain "uncompressing - " ones.
    EXPECT_EQ(iol_test::reports().size() - iol_test::count_reports(GEN_LOG_TYPE_PLAIN, "uncompressing - "), 0u)
        << "no warning, whatever the companion says";
}

// The tool's status is returned unchanged, and the temporary file is removed whether or not
// validation is on.
TEST_F(iol_uncompress, failing_tool_deletes_the_temporary_file)
{
    for (bool validate : {true, false}) {
        SCOPED_TRACE(validate ? "validating" : "not validating");
        TearDown();
        SetUp();
        if (!validate)
            setenv("CORSANE_DONT_VALIDATE_UNCOMPRESS", "1", 1);
        companion(100);
        tool_status = 2015;
        EXPECT_EQ(iol__corsane_uncompress_file(compressed.c_str(), temp), 2015);
        EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_ERROR, "Error uncompressing " + compressed + "\nto "), 1);
        EXPECT_FALSE(std::filesystem::exists(temp));
    }
}

TEST_F(iol_uncompress, temporary_file_is_private)
{
    sizes = {1};
    ASSERT_EQ(iol__corsane_uncompress_file(compressed.c_str(), temp), 0);
    struct stat st;
    ASSERT_EQ(stat(temp, &st), 0);
    // The temporary file is readable and writable by its owner only. A second call must pick a
    // different name.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    char second[LEN_PATH + 1];
    ASSERT_EQ(iol__corsane_uncompress_file(compressed.c_str(), second), 0);
    EXPECT_STRNE(second, temp);
    unlink(second);
}

/* Uncompressing leaves nothing in the temporary folder once the caller has
 * deleted its file, and nothing at all when it fails. */
TEST_F(iol_uncompress, nothing_is_left_in_the_temporary_folder)
{
    std::filesystem::path tmpdir = dir / "tmp";
    std::filesystem::create_directories(tmpdir);
    // Temporary files go under TMPDIR for this scope, so entries() counts what the calls leave
    // behind.
    test_env_setting tmp("TMPDIR", tmpdir.c_str());
    auto entries = [&] {
        return std::distance(std::filesystem::directory_iterator(tmpdir), std::filesystem::directory_iterator());
    };
    companion(3);
    sizes = {3};
    ASSERT_EQ(iol__corsane_uncompress_file(compressed.c_str(), temp), 0);
    EXPECT_EQ(entries(), 1) << "the uncompressed file itself";
    unlink(temp);
    *temp = '\0';
    EXPECT_EQ(entries(), 0);
    tool_status = 2015;
    EXPECT_EQ(iol__corsane_uncompress_file(compressed.c_str(), temp), 2015);
    *temp = '\0';
    EXPECT_EQ(entries(), 0);
}

// A null path or a null result struct both give 60001.
TEST(iol_corsane_uncompress, read_checksum_null_arguments)
{
    iol_sum_struc cs;
    EXPECT_EQ(iol__corsane_read_checksum(nullptr, &cs), 60001);
    EXPECT_EQ(iol__corsane_read_checksum("x", nullptr), 60001);
}
