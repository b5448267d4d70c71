/* Strings: bounded copies, comparisons, natural order, filters, tokens,
 * trimming and checksums. */
#include "gen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Each row copies into a 16-byte buffer pre-filled with 'x'; the call must return the destination,
// a null source must give an empty string, and a source longer than n must be cut to n characters
// plus a terminator.
TEST(gen_str, cpy_cuts_to_n_bytes)
{
    struct row {
        const char *src;
        int n;
        const char *want;
    } rows[] = {{"0123456789", 4, "0123"}, {"abc", 10, "abc"}, {"abc", 0, ""}, {"", 5, ""}, {nullptr, 3, ""}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.want);
        char buf[16];
        // Filling with 'x' makes any write past the terminator visible, since such a byte would no
        // longer be 'x'.
        std::memset(buf, 'x', sizeof(buf));
        EXPECT_EQ(gen__str_cpy(buf, r.src, r.n), buf);
        EXPECT_STREQ(buf, r.want);
        // The check only applies when a cut happens: "0123456789" with n = 4 gives "0123" at
        // buf[0..3], the terminator at buf[4], and buf[5] must still be 'x'.
        if (r.src && (int)std::strlen(r.src) > r.n) {
            EXPECT_EQ(buf[r.n + 1], 'x') << "nothing written past n + 1 bytes";
        }
    }
}

// The limit n counts the characters of the whole result, so a 9-byte buffer holds n = 8 plus the
// terminator. "abc" + "de" is 5 characters and fits silently; appending "fghijk" to those 5 leaves
// room for only 3, so the call reports the failed condition and keeps "abcdefgh".
TEST(gen_str, cat_reports_overflow_and_keeps_n_characters)
{
    char buf[9] = "abc";
    // Stderr is captured for the fitting append as well, to prove that nothing is printed when the
    // text fits.
    CaptureStderr();
    gen__str_cat(buf, "de", 8);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_STREQ(buf, "abcde");

    CaptureStderr();
    gen__str_cat(buf, "fghijk", 8);
    std::string out = GetCapturedStderr();
    // The report names the failed condition and the library source file, so the test searches for
    // that text rather than comparing the whole message.
    EXPECT_NE(out.find("(STRLEN(s2) <= n-len) at src/gen/gen_str.cpp"), std::string::npos) << out;
    EXPECT_STREQ(buf, "abcdefgh");
}

// GEN_STRDUP allocates through the tracked allocator: the copy has exactly one link and must be
// released with GEN_FREE. A null argument gives null rather than a copy.
TEST(gen_str, dup_is_tracked_with_the_callers_position)
{
    char *p = GEN_STRDUP("copy me");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "copy me");
    int links = 0;
    EXPECT_EQ(gen__mem_link_count(p, &links), E_OK);
    EXPECT_EQ(links, 1);
    GEN_FREE(p);
    EXPECT_EQ(GEN_STRDUP(nullptr), nullptr);
}

// Each row carries its comparator as a function pointer, so one loop checks all four. The expected
// values are exactly -1, 0 or 1, so the results are signs and not byte differences.
TEST(gen_str, comparisons)
{
    struct row {
        const char *id;
        int (*cmp)(const char *, const char *);
        const char *a;
        const char *b;
        int want;
    } rows[] = {
        {"cmp null empty", gen__str_cmp, nullptr, "", 0},
        {"cmp null x", gen__str_cmp, nullptr, "x", -1},
        {"cmp x null", gen__str_cmp, "x", nullptr, 1},
        {"cmp bytes", gen__str_cmp, "abc", "abd", -1},
        {"cmp case", gen__str_cmp, "B", "a", -1},
        {"nc equal", gen__str_cmp_nc, "Layer_TOP", "layer_top", 0},
        {"nc order", gen__str_cmp_nc, "B", "a", 1},
        {"num a2 a10", gen__str_cmp_num, "a2", "a10", -1},
        {"num a10 a9b", gen__str_cmp_num, "a10", "a9b", 1},
        {"num equal", gen__str_cmp_num, "top12x", "top12x", 0},
        {"num long digits", gen__str_cmp_num, "n123456789012345678901", "n99", 1},
        {"num prefix", gen__str_cmp_num, "b1", "a2", 1},
        {"num rest", gen__str_cmp_num, "a1", "a1b", -1},
        {"num digit first", gen__str_cmp_num, "1a", "a1", -1},
        {"num_last digit first", gen__str_cmp_num_last, "1a", "a1", 1},
        {"num_last like num", gen__str_cmp_num_last, "a2", "a10", -1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(r.cmp(r.a, r.b), r.want);
    }
    // A null argument to gen__str_cmp_nc returns 0, gen__str_eq calls null and "a" unequal and two
    // nulls equal; at least one of these calls prints the pointer condition captured below.
    CaptureStderr();
    EXPECT_EQ(gen__str_cmp_nc(nullptr, "a"), 0);
    EXPECT_FALSE(gen__str_eq(nullptr, "a"));
    EXPECT_TRUE(gen__str_eq(nullptr, nullptr));
    std::string out = GetCapturedStderr();
    EXPECT_NE(out.find("(L_PTR(s1) && L_PTR(s2)) at src/gen/gen_str.cpp"), std::string::npos) << out;
    EXPECT_TRUE(gen__str_eq_nc_not_multibyte("Drill", "dRILL"));
    EXPECT_FALSE(gen__str_eq_nc_not_multibyte("Drill", "drills"));
    // Only the first 7 characters take part, so the trailing "2" of the second string is ignored.
    EXPECT_EQ(gen__str_ncmp_nc("TOPside", "topSIDE2", 7), 0);
}

TEST(gen_str, natural_order_sorts_numbered_names)
{
    std::vector<std::string> names = {"l10", "l2", "l1", "l9b", "l9a", "l100"};
    // The sign-returning comparator becomes a strict less-than for std::sort. "l9a" and "l9b" tie
    // on the number 9 and are then ordered by the letter after it.
    std::sort(names.begin(), names.end(),
              [](const std::string &a, const std::string &b) { return gen__str_cmp_num(a.c_str(), b.c_str()) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"l1", "l2", "l9a", "l9b", "l10", "l100"}));
}

// The rows show that matching is case-insensitive, ignores blanks around both text and pattern,
// and must cover the whole text ("gen_log.strx" fails "*.str"). '*' matches any run, the empty one
// too ("ab" ~ "a*b"), while '?' only matches itself ("abc" fails "a?c").
TEST(gen_str, wildcards)
{
    struct row {
        const char *text;
        const char *pattern;
        bool want;
    } rows[] = {
        {"X.STR", "*.str", true},
        {"gen_log.str", "*.str", true},
        {"gen_log.strx", "*.str", false},
        {"AB", " ab ", true},
        {" ab\t", "AB", true},
        {"ab", "a", false},
        {"axxb", "a*b", true},
        {"ab", "a*b", true},
        {"axxbc", "a*b", false},
        {"abab", "a*b", true},
        {"xab", "a*b", false},
        {"top", "*", true},
        {"top", "t*", true},
        {"top", "*o*", true},
        {"top", "*x*", false},
        {"a?c", "a?c", true},
        {"abc", "a?c", false},
        {"panel_1", "pan*_*1", true},
        {"ba", "*a*b", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.text) + " ~ " + r.pattern);
        EXPECT_EQ(gen__str_match_wild(r.text, r.pattern), r.want);
    }
    // Text of 7000 characters is longer than the routine's internal copy, so even "*" fails and
    // the size condition is reported.
    std::string huge(7000, 'a');
    CaptureStderr();
    EXPECT_FALSE(gen__str_match_wild(huge.c_str(), "*"));
    EXPECT_NE(GetCapturedStderr().find("(text_len < sizeof(my_text))"), std::string::npos);
}

// A null, empty or "*" filter matches every name; a plain filter must equal the whole name
// ignoring case ("top2" and "t" fail); a filter starting with '~' acts as a regular expression, so
// "~^t" matches "top" but not "stop".
TEST(gen_str, name_filters)
{
    struct row {
        const char *name;
        const char *filter;
        bool want;
    } rows[] = {
        {"top", nullptr, true}, {"top", "", true},         {"top", "*", true},    {"TOP", "top", true},
        {"top2", "top", false}, {"sig_top", "sig*", true}, {"top", "~^t", true}, {"stop", "~^t", false}, {"top", "t", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.name) + " / " + (r.filter ? r.filter : "(null)"));
        EXPECT_EQ(gen__str_match(r.name, r.filter), r.want);
    }
    EXPECT_FALSE(gen__str_is_pattern("top"));
    EXPECT_TRUE(gen__str_is_pattern("to*"));
    EXPECT_TRUE(gen__str_is_pattern("~t"));
    // An empty string counts as a pattern, matching how an empty filter accepts everything.
    EXPECT_TRUE(gen__str_is_pattern(""));
    // The list is split at ';' and any one alternative may match; "Board.TGZ" passes through
    // "*.tgz" because matching ignores case.
    EXPECT_TRUE(gen__str_match_list("Board.TGZ", "*.zip;*.tgz"));
    EXPECT_FALSE(gen__str_match_list("board.tar", "*.zip;*.tgz"));
}

TEST(gen_str, quoted_tokens)
{
    char text[] = "a,'b,c',d";
    std::vector<std::string> tokens;
    // The tokenizer works like strtok: the first call takes the buffer and later calls pass
    // nullptr to continue, changing the text in place. Single quotes protect the delimiter and are
    // removed, so "'b,c'" becomes "b,c". The size cap keeps the loop finite should the end never
    // return null.
    for (char *t = gen__str_tok_quoted(text, ','); t && tokens.size() < 3; t = gen__str_tok_quoted(nullptr, ','))
        tokens.push_back(t);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b,c", "d"}));

    // Unlike strtok, two adjacent delimiters yield an empty token, and double quotes let a single
    // quote through as text.
    char text2[] = "x,,\"it's\",y";
    tokens.clear();
    char *t = gen__str_tok_quoted(text2, ',');
    for (int i = 0; i < 4 && t; i++, t = gen__str_tok_quoted(nullptr, ','))
        tokens.push_back(t);
    EXPECT_EQ(tokens, (std::vector<std::string>{"x", "", "it's", "y"}));
}

// Each case gives the status, the key and value read, and where the cursor should stand: after the
// closing ')' on success, or unmoved (null rest) on failure. Blank input succeeds with empty key
// and value.
TEST(gen_str, scan_group)
{
    struct Case {
        const char *text;
        int status;
        const char *key, *value, *rest;
    };
    const Case cases[] = {
        {" ( via2via = 0.005 ) (x=1)", 0, "via2via", "0.005", " (x=1)"},
        {"(net1=)", 0, "net1", "", ""},
        {"   ", 0, "", "", ""},
        {"via2via=1)", 1, "", "", nullptr},
        {"(via2via 1)", 1, "", "", nullptr},
        {"(a=1", 1, "a", "", nullptr},
        {"(abcdefghi=1)", 1, "", "", nullptr},
        {"(a=123456789)", 1, "a", "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const char *cursor = c.text;
        // 9 bytes hold the 8-character limit plus the terminator.
        char key[9], value[9];
        EXPECT_EQ(gen__str_scan_group(&cursor, key, 8, value, 8), c.status);
        EXPECT_STREQ(key, c.key);
        EXPECT_STREQ(value, c.value);
        if (c.rest)
            EXPECT_STREQ(cursor, c.rest);
        else
            EXPECT_EQ(cursor, c.text);
    }
}

TEST(gen_str, words_pairs_and_integers)
{
    char word[8];
    const char *rest = nullptr;
    // Leading blanks are skipped and rest points at the blanks after the word, not at the next
    // word.
    EXPECT_EQ(gen__str_get_word("  open  job", word, 7, &rest), E_OK);
    EXPECT_STREQ(word, "open");
    EXPECT_STREQ(rest, "  job");
    // "toolongword" has 11 characters, more than the limit of 7, and gives status 3.
    EXPECT_EQ(gen__str_get_word("toolongword", word, 7, &rest), 3);

    const char *cursor = " (name = top ) (type=signal)";
    char name[16], value[16];
    // Each call consumes one "(name = value)" group and moves the cursor past it; blanks around
    // the value are dropped, so "top " becomes "top".
    EXPECT_EQ(gen__str_get_pair(&cursor, name, 15, value, 15), E_OK);
    EXPECT_STREQ(name, "name");
    EXPECT_STREQ(value, "top");
    EXPECT_EQ(gen__str_get_pair(&cursor, name, 15, value, 15), E_OK);
    EXPECT_STREQ(name, "type");
    EXPECT_STREQ(value, "signal");
    // At the end of the input the call still succeeds but leaves the name empty, which is how a
    // caller detects there are no more pairs.
    EXPECT_EQ(gen__str_get_pair(&cursor, name, 15, value, 15), E_OK);
    EXPECT_STREQ(name, "");
    const char *bad = "name=top";
    // Without parentheses the pair is refused with status 1.
    EXPECT_EQ(gen__str_get_pair(&bad, name, 15, value, 15), 1);

    int values[4];
    int num = 0;
    // ';', ',', ' ' and ':' all separate values, a leading '-' is accepted, and num receives the
    // count read, here 4.
    EXPECT_EQ(gen__str_get_ints("1;2, 3:-4", 4, values, &num), E_OK);
    EXPECT_EQ(num, 4);
    EXPECT_EQ(values[3], -4);
    // "x2" is not a number, so the call fails with status 1.
    EXPECT_EQ(gen__str_get_ints("1 x2", 4, values, &num), 1);
}

TEST(gen_str, trimming_and_line_ends)
{
    struct row {
        const char *id;
        const char *in;
        const char *want;
        int (*op)(char *);
    } rows[] = {
        {"trim", " \t ab c \t", "ab c", gen__str_trim},
        {"trim keeps newline", " ab\n", "ab\n", gen__str_trim},
        {"trim_space", "\n ab c\r\n", "ab c", gen__str_trim_space},
        {"trim empty", "   ", "", gen__str_trim},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.id);
        char buf[32];
        std::strcpy(buf, r.in);
        EXPECT_EQ(r.op(buf), (int)std::strlen(r.want));
        EXPECT_STREQ(buf, r.want);
    }
    char line[] = "text\r\r\n";
    // All trailing CR and LF characters go, so "text\r\r\n" becomes "text".
    EXPECT_STREQ(gen__str_chop_newline(line), "text");
    char line2[] = "text\r\n";
    // Only the final LF is removed, leaving the CR in place.
    EXPECT_STREQ(gen__str_chop_lf(line2), "text\r");
    char line3[] = "text\r\r\n";
    // Every CR is removed and the LF kept: "text\r\r\n" (7 characters) becomes "text\n" with 5
    // returned.
    EXPECT_EQ(gen__str_chop_cr(line3), 5);
    EXPECT_STREQ(line3, "text\n");
    char sq[] = "  a   b  ";
    // Runs of blanks collapse to one and blanks at both ends disappear.
    EXPECT_STREQ(gen__str_squeeze_blanks(sq), "a b");
}

TEST(gen_str, strip_ampersand)
{
    struct row {
        const char *in;
        const char *want;
    } rows[] = {{"&File", "File"}, {"Save &As", "Save As"}, {"A&&B", "A&B"}, {"Plain", "Plain"}, {"&a&b", "a&b"}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.in);
        char out[16];
        EXPECT_EQ(gen__str_strip_amp(r.in, out, sizeof(out)), E_OK);
        EXPECT_STREQ(out, r.want);
    }
    char small[4];
    CaptureStderr();
    // "Long" plus a terminator needs 5 bytes, more than 4, so the call fails with status 1 and
    // reports the length condition.
    EXPECT_EQ(gen__str_strip_amp("&Long", small, sizeof(small)), 1);
    EXPECT_NE(GetCapturedStderr().find("(len < out_len)"), std::string::npos);
}

// Each byte is multiplied by a weight from a repeating cycle of ten weights, which the eleven-byte
// row lists in order. "a" gives 97 * 7 = 679 and "ab" gives 679 + 98 * 331 = 679 + 32438 = 33117.
TEST(gen_str, checksums)
{
    struct row {
        const char *text;
        int want;
    } rows[] = {
        {"", 0},
        {"ab", 33117},
        {"a", 97 * 7},
        /* the eleventh character takes the first weight again */
        {"\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01",
         7 + 331 + 551 + 747 + 991 + 2121 + 3331 + 7701 + 8701 + 9703 + 7},
        /* bytes count signed */
        {"\xff", -7},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.want);
        // cs starts at -1 so the empty row proves the call writes 0 rather than leaving the value
        // alone.
        int cs = -1;
        EXPECT_EQ(gen__str_checksum(r.text, &cs), E_OK);
        EXPECT_EQ(cs, r.want);
    }
    int cs = 0;
    CaptureStderr();
    EXPECT_EQ(gen__str_checksum(nullptr, &cs), 1);
    EXPECT_NE(GetCapturedStderr().find("(L_PTR (buf) && L_PTR (cs_p))"), std::string::npos);
    // gen__str_sum adds byte values: 97 + 98 = 195. gen__str_hash_nc of "AB" also gives 195 rather
    // than 65 + 66 = 131, so it folds to lower case before adding.
    EXPECT_EQ(gen__str_sum("ab"), 195);
    EXPECT_EQ(gen__str_hash_nc("AB"), 195);
}

TEST(gen_str, multibyte_switch_brackets)
{
    // The switch is shared state: set it to 0 first so the begin/end pair has a known starting
    // value.
    EXPECT_EQ(gen__str_set_not_multibyte(0), E_OK);
    int saved = gen__str_not_multibyte_begin();
    EXPECT_EQ(saved, 0);
    // begin handed back the earlier setting 0, and end returns 1, so between the two calls the
    // setting was 1; end takes the saved value back.
    EXPECT_EQ(gen__str_not_multibyte_end(saved), 1);
    // The switch is left at 1 for whatever runs after this test.
    gen__str_set_not_multibyte(1);
    EXPECT_TRUE(gen__str_is_space(' '));
    // NUL does not count as a space.
    EXPECT_FALSE(gen__str_is_space(0));
    EXPECT_TRUE(gen__str_is_digit('7'));
}
