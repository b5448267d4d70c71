/* Regular expressions: matches and groups, compile errors, substitution,
 * and the "~" name filters built on them. */
#include "gen.h"
#include "gen_report_capture.h"
#include "gen_test_util.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

/* The whole match, or "<none>". */
std::string run(const char *exp, const char *text, gen_regexp_struc **keep = nullptr)
{
    // Compiles and runs exp on text and returns the span from startp[0] to endp[0]. With keep, the
    // compiled expression passes to the caller, who frees it with GEN_FREE.
    gen_regexp_struc *re = nullptr;
    EXPECT_EQ(gen__regexp_comp(exp, &re), E_OK) << exp;
    // A failed compile leaves re null, so "<error>" is returned instead of dereferencing it.
    if (!re)
        return "<error>";
    int ok = -1;
    EXPECT_EQ(gen__regexp_exec(re, text, &ok), E_OK);
    std::string out = ok ? std::string(re->startp[0], re->endp[0]) : "<none>";
    if (keep)
        *keep = re;
    else
        GEN_FREE(re);
    return out;
}

TEST(gen_regexp, matches)
{
    // The leftmost match wins and repeats are greedy, so ".*x" on "aaxbx" runs to the last x. A
    // leading "]" or trailing "-" in a class is literal, and "x*" matches the empty string at the
    // start.
    struct {
        const char *exp, *text, *match;
    } cases[] = {
        {"a|b", "xb", "b"},
        {"^$", "", ""},
        {"^$", "a", "<none>"},
        {"ab*c", "xabbbcx", "abbbc"},
        {"ab+c", "xacabc", "abc"},
        {"colou?r", "my color", "color"},
        {"[a-c]+", "xxbcay", "bca"},
        {"[^a-c]+", "abxyc", "xy"},
        {"[]x]+", "a]x]b", "]x]"},
        {"[a-]+", "z-a-z", "-a-"},
        {"a.c", "abc", "abc"},
        {"\\.", "a.b", "."},
        {"(ab)*c", "ababc", "ababc"},
        {"(a|b)+c", "xabbac", "abbac"},
        {"^ab", "cab", "<none>"},
        {"b$", "abb", "b"},
        {".*x", "aaxbx", "aaxbx"},
        {"a*b", "aaab", "aaab"},
        {"x*", "abc", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.exp) + " on " + c.text);
        EXPECT_EQ(run(c.exp, c.text), c.match);
    }
}

TEST(gen_regexp, groups)
{
    gen_regexp_struc *re = nullptr;
    ASSERT_EQ(run("(a)(b)", "ab", &re), "ab");
    char g[8];
    ASSERT_EQ(gen__regexp_subexp(re, "ab", 1, g, sizeof(g)), E_OK);
    EXPECT_STREQ(g, "a");
    ASSERT_EQ(gen__regexp_subexp(re, "ab", 2, g, sizeof(g)), E_OK);
    EXPECT_STREQ(g, "b");
    // The unused group slot 3 is null, and gen__regexp_subexp turns it into an empty string.
    EXPECT_EQ(re->startp[3], nullptr);
    ASSERT_EQ(gen__regexp_subexp(re, "ab", 3, g, sizeof(g)), E_OK);
    EXPECT_STREQ(g, "");
    char dest[64];
    ASSERT_EQ(gen__regexp_sub(re, "[&] \\2\\1 \\\\ \\&", dest), E_OK);
    EXPECT_STREQ(dest, "[ab] ba \\ &");
    {
        report_capture cap;
        // A two-byte buffer cannot hold "ab" plus its terminator, so 13001 is returned and the
        // report is captured.
        EXPECT_EQ(gen__regexp_subexp(re, "ab", 0, g, 2), 13001);
    }
    GEN_FREE(re);
}

TEST(gen_regexp, compile_errors)
{
    struct {
        const char *exp, *message;
    } cases[] = {
        {"*a", "gen_regexp: ?+* follows nothing\n"},
        {"(a*)*", "gen_regexp: *+ operand could be empty\n"},
        {"a**", "gen_regexp: nested *?+\n"},
        {"[z-a]", "gen_regexp: invalid [] range\n"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "gen_regexp: too many ()\n"},
        {"(ab", "gen_regexp: unmatched ()\n"},
        {"ab)", "gen_regexp: unmatched ()\n"},
        {"[ab", "gen_regexp: unmatched []\n"},
        {"ab\\", "gen_regexp: trailing \\\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exp);
        report_capture cap;
        // Seeded with a non-null value to show that every failed compile resets the pointer to
        // null and returns 13002.
        gen_regexp_struc *re = reinterpret_cast<gen_regexp_struc *>(1);
        EXPECT_EQ(gen__regexp_comp(c.exp, &re), 13002);
        EXPECT_EQ(re, nullptr);
        EXPECT_TRUE(cap.has(c.message)) << cap.all();
    }
    // Nine groups still compile, while ten give "too many ()".
    EXPECT_EQ(run("(a)(b)(c)(d)(e)(f)(g)(h)(i)", "abcdefghi"), "abcdefghi"); /* nine groups */
}

TEST(gen_regexp, compiled_facts)
{
    gen_regexp_struc *re = nullptr;
    ASSERT_EQ(gen__regexp_comp("^ab", &re), E_OK);
    // A leading "^" sets anchored, and a literal start sets first_char.
    EXPECT_TRUE(re->anchored);
    GEN_FREE(re);
    ASSERT_EQ(gen__regexp_comp("xy*", &re), E_OK);
    EXPECT_EQ(re->first_char, 'x');
    GEN_FREE(re);
    ASSERT_EQ(gen__regexp_comp("a*xyz", &re), E_OK);
    // must holds a literal run the text has to contain; "aaaxy" lacks "xyz", so exec reports no
    // match.
    ASSERT_NE(re->must, nullptr);
    EXPECT_EQ(std::string(re->must, (size_t)re->must_len), "xyz");
    int ok = 1;
    EXPECT_EQ(gen__regexp_exec(re, "aaaxy", &ok), E_OK);
    EXPECT_EQ(ok, 0);
    // Overwriting the program's first byte makes exec report a corrupted program and no match, and
    // makes substitution fail with 13003.
    re->program[0] = 0;
    report_capture cap;
    EXPECT_EQ(gen__regexp_exec(re, "xyz", &ok), E_OK);
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(cap.has("gen_regexp: corrupted program\n"));
    char dest[8];
    EXPECT_EQ(gen__regexp_sub(re, "&", dest), 13003);
    GEN_FREE(re);
}

TEST(gen_regexp, quote_and_group)
{
    char s[32] = "a.b*[c]";
    // Escapes each meta character in place, so the buffer needs room: the seven characters grow to
    // eleven.
    ASSERT_EQ(gen__regexp_quote(s), E_OK);
    EXPECT_STREQ(s, "a\\.b\\*\\[c\\]");
    char g[16] = "x|y";
    // Wraps the expression in parentheses in place, which also needs two spare bytes.
    ASSERT_EQ(gen__regexp_group(g), E_OK);
    EXPECT_STREQ(g, "(x|y)");
    int meta = 0;
    gen__regexp_is_meta('|', &meta);
    EXPECT_EQ(meta, 1);
    gen__regexp_is_meta('a', &meta);
    EXPECT_EQ(meta, 0);
}

TEST(gen_regexp, file_match_upper_cases_lines)
{
    test_dir dir;
    write_file(dir / "f", "first line\nsecond Token here\n");
    gen_regexp_struc *re = nullptr;
    ASSERT_EQ(gen__regexp_comp("TOKEN", &re), E_OK);
    int ok = 0;
    // The pattern is upper case and still finds "Token" in the second line, which is consistent
    // with the test name's claim that lines are upper-cased before matching.
    EXPECT_EQ(gen__regexp_file_match(re, (dir / "f").c_str(), &ok), E_OK);
    EXPECT_EQ(ok, 1);
    GEN_FREE(re);
}

TEST(gen_regexp, multibyte_steps_whole_characters)
{
    // A UTF-8 locale plus gen__i18n_set_single_byte(0) switches matching to whole characters. Both
    // are restored at the end so later tests run single-byte in the C locale.
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    gen__i18n_set_single_byte(0);
    /* "." takes the whole two-byte character; the class holds whole characters */
    EXPECT_EQ(run("^a.b$", "a\xc3\xa9" "b"), "a\xc3\xa9" "b");
    EXPECT_EQ(run("[\xc3\xa9]+", "x\xc3\xa9\xc3\xa9y"), "\xc3\xa9\xc3\xa9");
    EXPECT_EQ(run("[\xc3\xa9]", "\xc3\xbc"), "<none>"); /* same lead byte, other character */
    EXPECT_EQ(run("\xc3\xa9*z", "\xc3\xa9\xc3\xa9z"), "\xc3\xa9\xc3\xa9z");
    gen__i18n_set_single_byte(1);
    std::setlocale(LC_ALL, "C");
}

TEST(gen_regexp, name_filters_compile_once_per_list)
{
    const char *names[] = {"abc", "xab", "ab", "AB1"};
    // The first call compiles the "~" filter. An unchanged memory serial across the next three
    // calls shows the compiled expression is reused for the same filter string. "abc" and "ab"
    // pass, giving 2.
    int passed = gen__str_match(names[0], "~^ab");
    gen_mem_info_struc before{}, after{};
    ASSERT_EQ(gen__mem_get_info(&before), E_OK);
    for (int i = 1; i < 4; i++)
        passed += gen__str_match(names[i], "~^ab");
    ASSERT_EQ(gen__mem_get_info(&after), E_OK);
    EXPECT_EQ(passed, 2);
    EXPECT_EQ(after.serial, before.serial); /* no new compilation for the rest of the list */
    /* a filter that does not compile passes nothing */
    report_capture cap;
    EXPECT_FALSE(gen__str_match("abc", "~*ab"));
    EXPECT_TRUE(cap.has("gen_regexp: ?+* follows nothing\n"));
    cap.lines.clear();
    // A filter that does not compile still matches nothing on a repeat call.
    EXPECT_FALSE(gen__str_match("abc", "~*ab"));
    // A different filter afterwards still compiles and matches.
    EXPECT_TRUE(gen__str_match("xab", "~b$"));
}

} // namespace
