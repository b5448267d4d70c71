/* Reporter: tags, header line, traces, the printf line buffer, debug switches
 * and progress-rate lines. With no log open every message reaches the console
 * error stream, which the tests capture. */
#include "gen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace
{

// Each holds the source line of the GEN_ macro in its function, set just before the macro runs, so
// the expected trace can name that line.
int inner_line = 0;
int middle_line = 0;
int outer_line = 0;

int inner(int bad)
{
    inner_line = __LINE__ + 1;
    // Fails with status 4001 when bad is nonzero; the expected trace shows an ERROR INTERNAL
    // header and the condition text with this file and line.
    GEN_ASSERT(!bad, 4001);
    return E_OK;
}
int middle(int bad)
{
    middle_line = __LINE__ + 1;
    // A failing status is passed up and, as the expected trace shows, one "Status raised" line
    // naming this position is added.
    GEN_RAISE(inner(bad));
    return E_OK;
}
int outer(int bad)
{
    outer_line = __LINE__ + 1;
    GEN_RAISE(middle(bad));
    return E_OK;
}

// The search resumes one character past each match, so overlapping occurrences are counted too.
std::size_t count_of(const std::string &s, const std::string &part)
{
    std::size_t n = 0;
    for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1))
        n++;
    return n;
}

} // namespace

// Runs in a death-test child, so the redirect it installs ends with that process and does not
// reach the other tests.
static void child_redirect()
{
    static std::vector<int> types;
    // A pointer value that is no function, 5, is passed first; the expected types show that the
    // routine installed next is the one that receives the messages.
    gen__log_set_redirect(reinterpret_cast<gen_log_redirect_rtn>(5)); /* ignored */
    gen__log_set_redirect([](int type, const char *, const char *, va_list) { types.push_back(type); });
    gen__log_report("WARNING", "w");
    gen__log_report("NONE", "n");
    gen__log_printf("line\n");
    // Expected types in order: 4 for WARNING, 1 for NONE and 0 for the printf line.
    bool ok = types == std::vector<int>{4, 1, 0};
    std::exit(ok ? 0 : 1);
}

static void child_debug_sections()
{
    // The child begins with the list the parent already read, so it is reset before the variable
    // is set.
    gen__log_debug_reset(); /* the child starts with what the parent read */
    setenv("CORSANE_DEBUG", "gen_cfg,dml_data", 1);
    // Sections match as substrings of the whole list: "cfg,dml" spans the comma and "gen" lies
    // within "gen_cfg", while "gen_fs" and "csn_cfg" appear nowhere in it.
    bool ok = gen__log_debug_on("gen_cfg") && gen__log_debug_on("dml_data") && gen__log_debug_on("cfg,dml") &&
              gen__log_debug_on("gen") && !gen__log_debug_on("gen_fs") && !gen__log_debug_on("csn_cfg");
    /* read once: a later change is not seen */
    setenv("CORSANE_DEBUG", "gen_fs", 1);
    ok = ok && !gen__log_debug_on("gen_fs");
    std::exit(ok ? 0 : 1);
}

static void child_debug_cut()
{
    // The value is 120 characters with "ab" at positions 98 and 99 and "later" at 110 to 114. Cut
    // to 99 characters only the "a" survives, so "xa" matches and neither "ab" nor "later" does.
    std::string v(120, 'x');
    v.replace(98, 2, "ab");
    v.replace(110, 5, "later");
    gen__log_debug_reset();
    setenv("CORSANE_DEBUG", v.c_str(), 1);
    bool ok = gen__log_debug_on("xa") && !gen__log_debug_on("ab") && !gen__log_debug_on("later");
    std::exit(ok ? 0 : 1);
}

TEST(gen_log, tags_give_types_and_data_words)
{
    // Null and empty tags both give type 2; only INTERNAL, SQL and MEMORY give a data word, and it
    // is the tag itself.
    struct row {
        const char *tag;
        int type;
        const char *data;
    } rows[] = {
        {"NONE", 1, nullptr},    {"ACTION", 3, nullptr},      {"WARNING", 4, nullptr},
        {"ERROR", 5, nullptr},   {"INTERNAL", 5, "INTERNAL"}, {"SQL", 3, "SQL"},
        {"MEMORY", 3, "MEMORY"}, {nullptr, 2, nullptr},       {"", 2, nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.tag ? r.tag : "(null)");
        // Start values differ from every expected result, so an output that is never written fails
        // the checks.
        int type = -1;
        const char *data = "x";
        CaptureStderr();
        EXPECT_EQ(gen__log_msg_type(r.tag, &type, &data), E_OK);
        EXPECT_EQ(GetCapturedStderr(), "");
        EXPECT_EQ(type, r.type);
        EXPECT_STREQ(data, r.data);
    }
}

TEST(gen_log, unknown_tag_asserts_and_writes_plain_text)
{
    CaptureStderr();
    gen__log_report("error", "lower-case tag %d", 7);
    std::string out = GetCapturedStderr();
    // An unknown tag, here a lower-case one, is reported as an assertion in the reporter's own
    // file, and that text must come before the message.
    std::size_t a = out.find("(log_msg_type != log_msg_type) at src/gen/gen_log.cpp ");
    std::size_t t = out.find("\nlower-case tag 7\n");
    ASSERT_NE(a, std::string::npos) << out;
    ASSERT_NE(t, std::string::npos) << out;
    EXPECT_LT(a, t);
    /* the message itself has no header: the only header is the assertion's */
    EXPECT_EQ(count_of(out, "***********"), 1u) << out;
}

TEST(gen_log, header_line_fields)
{
    // Version 8.2, level 81, an empty patch id and the system text "Linux 6.1" end every header;
    // the regex below checks only the form of the timestamp, not these date and time arguments.
    gen__log_set_info(8, 2, 81, "29Mar09", "154735", "", "Linux 6.1");
    char buf[GEN_LOG_BUF_SIZE];
    int len = -1;
    struct row {
        int type;
        const char *data;
        const char *head;
    } rows[] = {
        {3, nullptr, "*********** NOTICE  "}, {3, "MEMORY", "***********  MEMORY "},
        {3, "SQL", "***********  SQL "},      {4, nullptr, "*********** WARNING  "},
        {5, nullptr, "*********** ERROR  "},  {5, "INTERNAL", "*********** ERROR INTERNAL "},
        {6, nullptr, "*********** FATAL  "},
    };
    // After the head comes a stamp of two digits, a month name, four digits and then six and three
    // digits separated by dots, followed by three free fields and then the version text.
    std::regex tail(
        R"(^ \d{2}(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\d{4}\.\d{6}\.\d{3} \S* -?\d+ \S* 8\.2\(81\) Linux 6\.1\n$)");
    for (const row &r : rows) {
        SCOPED_TRACE(r.head);
        ASSERT_EQ(gen__log_header(r.type, r.data, buf, &len), E_OK);
        std::string h(buf, (std::size_t)len);
        ASSERT_EQ(h.rfind(r.head, 0), 0u) << h;
        // Dropping one character less than the head keeps its trailing space, so the remainder
        // starts with the space the regex expects.
        std::string rest = h.substr(std::strlen(r.head) - 1);
        EXPECT_TRUE(std::regex_match(rest, tail)) << h;
    }
    // Types 0 to 2 produce no header: the length is 0.
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        ASSERT_EQ(gen__log_header(type, nullptr, buf, &len), E_OK);
        EXPECT_EQ(len, 0);
    }
    CaptureStderr();
    // Type 7 is out of range: it asserts but still returns E_OK with an empty header.
    EXPECT_EQ(gen__log_header(7, nullptr, buf, &len), E_OK);
    EXPECT_NE(GetCapturedStderr().find("(severity != severity) at src/gen/gen_log.cpp"), std::string::npos);
    EXPECT_EQ(len, 0);

    CaptureStderr();
    EXPECT_EQ(gen__log_header(3, nullptr, nullptr, &len), GEN_LOG_STATUS_ARG);
    EXPECT_NE(GetCapturedStderr().find("(L_PTR(buf) && L_PTR(len)) at src/gen/gen_log.cpp"), std::string::npos);
}

TEST(gen_log, set_info_cuts_long_texts)
{
    CaptureStderr();
    // The 12-character patch id asserts and is cut; the header shows "ABCDEFGHI", so the field
    // keeps nine characters.
    EXPECT_EQ(gen__log_set_info(8, 2, 81, "29Mar09", "154735", "ABCDEFGHIJKL", "Linux"), E_OK);
    std::string out = GetCapturedStderr();
    EXPECT_NE(out.find("(STRLEN(asc_patch_id) <= (sizeof(global_asc_patch_id)-1)) at src/gen/gen_log.cpp"),
              std::string::npos)
        << out;
    char buf[GEN_LOG_BUF_SIZE];
    int len = 0;
    gen__log_header(4, nullptr, buf, &len);
    EXPECT_NE(std::string(buf, (std::size_t)len).find(" 8.2ABCDEFGHI(81) Linux\n"), std::string::npos);
    // The empty patch id is restored so that later headers are unchanged.
    gen__log_set_info(8, 2, 81, "29Mar09", "154735", "", "Linux");
}

TEST(gen_log, null_format_is_refused)
{
    CaptureStderr();
    // A null format asserts and also raises, which leaves a "Status raised" line naming the
    // reporter's file.
    EXPECT_EQ(gen__log_report("ERROR", nullptr), GEN_LOG_STATUS_ARG);
    std::string out = GetCapturedStderr();
    EXPECT_NE(out.find("(L_PTR(fmt)) at src/gen/gen_log.cpp"), std::string::npos) << out;
    EXPECT_NE(out.find("Status raised : module - src/gen/gen_log.cpp, line - "), std::string::npos) << out;
}

TEST(gen_log, assertion_three_levels_deep_leaves_one_trace_per_level)
{
    CaptureStderr();
    // The passing path must write nothing at all.
    EXPECT_EQ(outer(0), E_OK);
    EXPECT_EQ(GetCapturedStderr(), "");

    CaptureStderr();
    EXPECT_EQ(outer(1), 4001);
    std::string out = GetCapturedStderr();
    const std::string file = "tests/gen/gen_log_test.cpp";
    std::vector<std::string> expected = {
        "*********** ERROR INTERNAL ",
        "(!bad) at " + file + " " + std::to_string(inner_line) + "\n",
        "Status raised : module - " + file + ", line - " + std::to_string(middle_line) + "\n",
        "Status raised : module - " + file + ", line - " + std::to_string(outer_line) + "\n",
    };
    // The pieces are searched in order, each from the end of the previous match, and the last must
    // end the output, so nothing else may follow them.
    std::size_t at = 0;
    for (const std::string &e : expected) {
        SCOPED_TRACE(e);
        std::size_t f = out.find(e, at);
        ASSERT_NE(f, std::string::npos) << out;
        at = f + e.size();
    }
    EXPECT_EQ(at, out.size()) << out;
    // Three levels give two raises: the innermost assertion writes the header and the condition,
    // and each caller adds one line.
    EXPECT_EQ(count_of(out, "Status raised"), 2u);
}

TEST(gen_log, printf_lines_are_flushed_before_a_report)
{
    CaptureStderr();
    // Printf text waits in a line buffer; the report first completes the pending "c" with a
    // newline, giving "ab\nc\n" before the report.
    gen__log_printf("a");
    gen__log_printf("b\nc");
    gen__log_report("NONE", "report");
    EXPECT_EQ(GetCapturedStderr(), "ab\nc\nreport\n");

    CaptureStderr();
    gen__log_printf("x");
    gen__log_flush_line();
    // A second flush with the buffer already empty writes nothing.
    gen__log_flush_line();
    EXPECT_EQ(GetCapturedStderr(), "x\n");
}

TEST(gen_log, raw_print_ends_with_carriage_return)
{
    CaptureStderr();
    gen__log_print_raw("step %d", 1);
    gen__log_print_raw("step %d", 2);
    // Raw prints end with a carriage return and no newline, so on a terminal each one overwrites
    // the last.
    EXPECT_EQ(GetCapturedStderr(), "step 1\rstep 2\r");
}

TEST(gen_log, keys_are_translated_and_markers_in_arguments_assert)
{
    CaptureStderr();
    // A key used as the format is looked up; the expected output is the key's own text with the
    // argument filled in.
    gen__log_report("NONE", GEN_NLS_KEY("count %d"), 3);
    EXPECT_EQ(GetCapturedStderr(), "count 3\n");

    CaptureStderr();
    // A key passed as an argument instead of as the format asserts, but its text is still printed.
    gen__log_report("NONE", "%s", GEN_NLS_KEY("passed as an argument"));
    std::string out = GetCapturedStderr();
    EXPECT_NE(out.find("(p == NULL) at src/gen/gen_log.cpp"), std::string::npos) << out;
    EXPECT_NE(out.find("passed as an argument"), std::string::npos);
}

TEST(gen_log, redirect_receives_every_message)
{
    EXPECT_EXIT(child_redirect(), testing::ExitedWithCode(0), "");
}

/* A capture that ends gives the messages back to the writer: the next
 * report reaches the error stream in its own form, not the capture's. */
TEST(gen_log, redirect_removed_then_the_writer_reports_again)
{
    // Static so that the lambda, which captures nothing, can reach it; it is reset in case the
    // test is run again in the same process.
    static int caught = 0;
    caught = 0;
    gen__log_set_redirect([](int, const char *, const char *, va_list) { caught++; });
    gen__log_report("NONE", "to the capture");
    // A null redirect gives the messages back to the normal writer.
    gen__log_set_redirect(nullptr);
    CaptureStderr();
    gen__log_report("NONE", "to the writer");
    EXPECT_EQ(GetCapturedStderr(), "to the writer\n");
    EXPECT_EQ(caught, 1);
}

/* A section list read once, forgotten, is read again from the environment. */
TEST(gen_log, debug_sections_read_again_after_a_reset)
{
    setenv("CORSANE_DEBUG", "gen_fs", 1);
    gen__log_debug_reset();
    EXPECT_TRUE(gen__log_debug_on("gen_fs"));
    unsetenv("CORSANE_DEBUG");
    // The list was read at first use; removing the variable afterwards changes nothing until a
    // reset.
    EXPECT_TRUE(gen__log_debug_on("gen_fs")) << "read once";
    gen__log_debug_reset();
    EXPECT_FALSE(gen__log_debug_on("gen_fs"));
}

TEST(gen_log, debug_sections_are_substrings_of_the_list)
{
    EXPECT_EXIT(child_debug_sections(), testing::ExitedWithCode(0), "");
}

TEST(gen_log, debug_list_is_cut_to_99_characters)
{
    // The pattern matches the assertion printed when the list is cut, with its parentheses and
    // question mark escaped.
    EXPECT_EXIT(
        child_debug_cut(), testing::ExitedWithCode(0),
        "\\(STRLEN\\(\\(\\(env\\)\\?\\(env\\):\"\"\\)\\) <= \\(sizeof\\(debug_list\\)-1\\)\\) at src/gen/gen_log.cpp");
}

TEST(gen_log, progress_rate_every_100_of_1000)
{
    CaptureStderr();
    std::vector<int> printed;
    // done runs from 0 to 1000 inclusive, so the 11 multiples of 100 each print a line.
    for (int done = 0; done <= 1000; done++)
        if (gen__log_progress_rate(done, 100, "items", 1000, "%s", "copying"))
            printed.push_back(done);
    std::string out = GetCapturedStderr();
    std::vector<int> expected;
    for (int d = 0; d <= 1000; d += 100)
        expected.push_back(d);
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(count_of(out, " of 1000 ("), 11u) << out;
    // A single rate line appears, printed when done reaches the total.
    EXPECT_EQ(count_of(out, "Processed  1000 items in "), 1u) << out;
    // 100 of 1000 shows as "10.00%", with the count right-aligned in five places.
    EXPECT_NE(out.find("Processed   100 items of 1000 (10.00%, T-"), std::string::npos) << out;
    EXPECT_EQ(out.find('\n'), std::string::npos) << "progress lines are raw";
    /* the rate line comes before the last progress line */
    EXPECT_LT(out.find(" items in "), out.find("Processed  1000 items of 1000"));

    CaptureStderr();
    // With a negative total and done at 5, which is no multiple of 10, nothing is printed and
    // false is returned.
    EXPECT_FALSE(gen__log_progress_rate(5, 10, "items", -20, nullptr));
    EXPECT_EQ(GetCapturedStderr(), "");
}

/* Totals that are no multiple of the step, or below it, print at the steps
 * only: not a line for every block of a short list. */
TEST(gen_log, progress_rate_prints_at_the_steps_for_any_total)
{
    // For 40 only done 0 prints. For 250 the steps 0, 100 and 200 print together with one rate
    // line. For 300 the same three steps print but no rate line, as done stops at 299.
    struct {
        const char *id;
        int total, progress_lines, rate_lines;
    } cases[] = {
        {"below the step", 40, 1, 0},
        {"past the last multiple", 250, 3, 1},
        {"a multiple", 300, 3, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        CaptureStderr();
        int printed = 0;
        for (int done = 0; done < c.total; done++)
            printed += gen__log_progress_rate(done, 100, "blocks", c.total, nullptr);
        const std::string out = GetCapturedStderr();
        EXPECT_EQ(printed, c.progress_lines);
        EXPECT_EQ(count_of(out, " blocks of "), (size_t)c.progress_lines) << out;
        EXPECT_EQ(count_of(out, " blocks in "), (size_t)c.rate_lines) << out;
    }
}
