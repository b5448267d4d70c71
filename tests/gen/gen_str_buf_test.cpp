/* Print buffers, lists, the store of texts, numbers, dates, Base64, wrapping
 * and special characters. */
#include "gen.h"
#include "gen_test_util.h"

#include <clocale>
#include <gtest/gtest.h>

TEST(gen_str_buf, sprintf_grows_in_steps)
{
    gen_str_sprintf_struc b;
    ASSERT_EQ(gen__str_sprintf_init(&b), E_OK);
    for (int i = 0; i < 10000; i++)
        ASSERT_EQ(gen__str_sprintf(&b, "%c", 'a' + i % 26), E_OK);
    EXPECT_EQ(b.line_len, 10000);
    // The test expects capacity 10002 after 10000 characters and 20002 after one more, so the
    // buffer grows in steps of 10000.
    EXPECT_EQ(b.line_alloc, 10002);
    EXPECT_EQ((int)std::strlen(b.line), 10000);
    gen__str_sprintf(&b, "z");
    EXPECT_EQ(b.line_alloc, 20002);
    EXPECT_EQ(b.line[10000], 'z');
    gen__str_sprintf_reset(&b);
    EXPECT_EQ(b.line_len, 0);
    EXPECT_STREQ(b.line, "");
    EXPECT_EQ(gen__str_sprintf_free(&b), E_OK);
    EXPECT_EQ(b.line, nullptr);

    gen_str_sprintf_struc bad;
    std::memset(&bad, 0, sizeof(bad));
    fd_capture err(2);
    // A zeroed buffer that was never initialised makes the call fail with 1; stderr is captured to
    // hold the report.
    EXPECT_EQ(gen__str_sprintf(&bad, "x"), 1);
}

TEST(gen_str_buf, sprintf_numbers_ignore_the_locale)
{
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    // Two common names of a locale with a decimal comma are tried. The checks run either way, and
    // the test is skipped only at the end when neither exists.
    bool comma_locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE");
    gen_str_sprintf_struc b;
    gen__str_sprintf_init(&b);
    gen__str_sprintf(&b, "%.2f", 2.5);
    EXPECT_STREQ(b.line, "2.50");
    char buf[64];
    // format_double drops trailing zeros, giving "2.5" rather than "2.50".
    gen__str_format_double(2.5, nullptr, buf);
    EXPECT_STREQ(buf, "2.5");
    gen__str_sprintf_free(&b);
    // The old locale is restored before the skip, so later tests are not affected.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!comma_locale)
        GTEST_SKIP() << "no locale with a decimal comma installed";
}

static std::vector<std::string> as_vector(char **list, int n)
{
    // The texts are copied into the vector before gen__str_list_free releases the list.
    std::vector<std::string> v(list, list + n);
    gen__str_list_free(list, n);
    return v;
}

TEST(gen_str_buf, split)
{
    typedef int (*split_rtn)(const char *, const char *, char ***, int *);
    struct {
        const char *id;
        split_rtn rtn;
        const char *text;
        std::vector<std::string> out;
    } cases[] = {
        {"split drops empty", gen__str_split, "a, ,b", {"a", "b"}},
        {"keep keeps blank field", gen__str_split_keep, "a, ,b", {"a", "", "b"}},
        {"keep merges runs", gen__str_split_keep, "a,,b", {"a", "b"}},
        {"tokens keeps empty field", gen__str_split_tokens, "a,,b", {"a", "", "b"}},
        {"tokens leading", gen__str_split_tokens, ",a", {"", "a"}},
        {"tokens trailing", gen__str_split_tokens, "a,", {"a"}},
        {"trimmed", gen__str_split, " x \t, y ", {"x", "y"}},
        {"empty", gen__str_split, "", {}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        char **list = nullptr;
        int n = -1;
        ASSERT_EQ(c.rtn(c.text, ",", &list, &n), E_OK);
        EXPECT_EQ(as_vector(list, n), c.out);
    }
    char text[] = "a,,b";
    char **list = nullptr;
    int n = 0;
    // The in-place split writes NULs into text and points list into it, so only the list array
    // itself is freed.
    ASSERT_EQ(gen__str_split_inplace(text, ',', &list, &n), E_OK);
    ASSERT_EQ(n, 3);
    EXPECT_STREQ(list[1], "");
    EXPECT_STREQ(list[2], "b");
    GEN_FREE(list);

    char *joined = nullptr;
    const char *parts[] = {"a", "b", "c"};
    EXPECT_EQ(gen__str_list_join((char **)parts, 3, ';', &joined), E_OK);
    EXPECT_STREQ(joined, "a;b;c");
    GEN_FREE(joined);
}

TEST(gen_str_buf, strings_store)
{
    gen_str_strings_struc s = {-1, nullptr, 0, 0};
    int a = -1, b = -1, e = -1, c = -1;
    ASSERT_EQ(gen__str_strings_add(&s, "abc", &a), E_OK);
    ASSERT_EQ(gen__str_strings_add(&s, "abc", &b), E_OK);
    ASSERT_EQ(gen__str_strings_add(&s, "", &e), E_OK);
    ASSERT_EQ(gen__str_strings_add(&s, "ABC", &c), E_OK);
    // Equal texts share one offset, the empty text is at offset 0, and matching is case-sensitive,
    // so "ABC" gets its own offset.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(e, 0);
    EXPECT_NE(c, a);
    EXPECT_STREQ(s.line + c, "ABC");
    /* Growth keeps the offsets valid. */
    std::string big(3000, 'q');
    int g = -1;
    // A 3000-byte text forces growth; offsets stay valid because they count from s.line, not from
    // the old address.
    ASSERT_EQ(gen__str_strings_add(&s, big.c_str(), &g), E_OK);
    EXPECT_EQ(std::string(s.line + g), big);
    EXPECT_STREQ(s.line + a, "abc");
    gen__str_strings_free(&s);
    EXPECT_EQ(s.line, nullptr);
}

TEST(gen_str_buf, to_num)
{
    struct {
        const char *id, *text;
        int status;
        double value;
        const char *rest;
    } cases[] = {
        {"unit after number", " 12.5mm", E_OK, 12.5, "mm"},
        {"negative", "-3.25", E_OK, -3.25, nullptr},
        {"plus", "+7", E_OK, 7, nullptr},
        {"point first", ".5", E_OK, 0.5, nullptr},
        {"two points", "1.2.3", 3, 0, nullptr},
        {"second sign", "--1", 3, 0, nullptr},
        {"no number", "mm", 3, 0, nullptr},
        {"empty", "", 3, 0, nullptr},
        {"blank ends", "4 5", E_OK, 4, " 5"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        double v = -99;
        const char *rest = "untouched";
        EXPECT_EQ(gen__str_to_num(c.text, &v, &rest), c.status);
        if (c.status == E_OK) {
            EXPECT_DOUBLE_EQ(v, c.value);
            if (c.rest) {
                EXPECT_STREQ(rest, c.rest);
            } else {
                EXPECT_EQ(rest, nullptr);
            }
        } else {
            EXPECT_EQ(v, -99);
        }
    }
}

TEST(gen_str_buf, is_number_and_to_int)
{
    struct {
        const char *text;
        int allow_point, result;
    } cases[] = {
        {"-", 1, 0}, {"+7", 0, 1}, {"7.", 1, 0}, {"-7.", 1, 0}, {"7.5", 1, 1}, {"7.5", 0, 0},
        {"12", 0, 1}, {"", 0, 0}, {"1.2.3", 1, 0}, {".5", 1, 0}, {"1e5", 1, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.allow_point));
        EXPECT_EQ(gen__str_is_number(c.text, c.allow_point), c.result);
    }
    int v = 0, is_int = -1;
    gen__str_to_int("-42", &v, &is_int);
    EXPECT_EQ(is_int, 1);
    EXPECT_EQ(v, -42);
    gen__str_to_int("4x", &v, &is_int);
    EXPECT_EQ(is_int, 0);
    gen__str_to_int("", &v, &is_int);
    EXPECT_EQ(is_int, 0);
}

TEST(gen_str_buf, int_to_text)
{
    // The values cover the boundaries around 10000 and both ends of the int range; INT32_MIN needs
    // 11 characters plus the NUL, which fits in buf.
    for (int v : {0, 7, -7, 9999, 10000, -10000, 10001, 12345678, 100000009, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(v);
        char buf[16];
        int len = -1;
        gen__str_int_to_text(v, buf, &len);
        EXPECT_EQ(std::string(buf), std::to_string(v));
        EXPECT_EQ(len, (int)std::to_string(v).size());
    }
}

TEST(gen_str_buf, double_to_text)
{
    struct {
        double value;
        int decimals, strip;
        const char *text;
    } cases[] = {
        {2.345, 2, 0, "2.35"}, {-2.345, 2, 0, "-2.35"}, {2.5, 3, 1, "2.5"}, {2.5, 3, 0, "2.500"},
        {0, 3, 0, "0"}, {0, 0, 1, "0"}, {-0.0, 2, 0, "0"}, {3.99, 0, 0, "3"}, {-3.99, 0, 0, "-3"},
        {0.999, 2, 0, "1.00"}, {1.05, 1, 0, "1.1"}, {10.0, 2, 1, "10"},
        {0.0625, 4, 0, "0.0625"}, {12.125, 2, 0, "12.13"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " " + std::to_string(c.decimals));
        char buf[64];
        int len = -1;
        EXPECT_EQ(gen__str_double_to_text(c.value, c.decimals, c.strip, buf, &len), E_OK);
        EXPECT_STREQ(buf, c.text);
        EXPECT_EQ(len, (int)std::strlen(c.text));
    }
}

TEST(gen_str_buf, dates)
{
    long long t = 0;
    // Styles as used here: 1 is month/day/year, 2 is day/month/year, 3 is "day Mon year", 4 is
    // year/month/day and 5 is yyyymmdd. Two-digit years 70 and 68 become 1970 and 2068.
    ASSERT_EQ(gen__str_text_to_date("29/03/09", 2, &t), E_OK);
    EXPECT_STREQ(gen__str_date_text(t, 3, 1), "29 Mar 2009");
    long long t3 = 0;
    ASSERT_EQ(gen__str_text_to_date("29 Mar 2009", 3, &t3), E_OK);
    EXPECT_EQ(t3, t);
    ASSERT_EQ(gen__str_text_to_date("29/03/70", 2, &t), E_OK);
    EXPECT_STREQ(gen__str_date_text(t, 2, 1), "29/03/1970");
    ASSERT_EQ(gen__str_text_to_date("03/29/68", 1, &t), E_OK);
    EXPECT_STREQ(gen__str_date_text(t, 4, 1), "2068/03/29");
    ASSERT_EQ(gen__str_text_to_date("20090329", 5, &t), E_OK);
    // A last argument of 0 prints a two-digit year; 1 prints four digits.
    EXPECT_STREQ(gen__str_date_text(t, 1, 0), "03/29/09");

    struct {
        const char *id, *text;
        int style, status;
        long long value;
    } special[] = {
        {"empty", "", 2, E_OK, 0}, {"today", "TODAY", 2, E_OK, -6}, {"unknown", "??????", 2, E_OK, -1},
        {"bad month name", "29 Foo 2009", 3, 1, 0}, {"day 32", "32/01/09", 2, 1, 0},
        {"month 13", "01/13/09", 2, 1, 0}, {"not a date", "abc", 2, 1, 0}, {"bad style", "1/1/1", 9, 1, 0},
    };
    for (auto &c : special) {
        SCOPED_TRACE(c.id);
        long long v = 12345;
        fd_capture err(2);
        EXPECT_EQ(gen__str_text_to_date(c.text, c.style, &v), c.status);
        if (c.status == E_OK) {
            EXPECT_EQ(v, c.value);
        }
    }
    // Failed parses leave an extended error text set.
    EXPECT_STREQ(gen__err_ext_get(1) ? "set" : "none", "set");
    EXPECT_STREQ(gen__str_date_text(-6, 2, 1), "today");
    EXPECT_STREQ(gen__str_date_text(-1, 2, 1), "??????");
    EXPECT_STREQ(gen__str_date_text(0, 2, 1), "");
}

TEST(gen_str_buf, base64)
{
    struct {
        std::string raw;
        const char *text;
    } cases[] = {{"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {std::string("\0\xff\x10", 3), "AP8Q"}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        char *text = nullptr;
        ASSERT_EQ(gen__str_base64_encode((const unsigned char *)c.raw.data(), &text, (int)c.raw.size()), E_OK);
        EXPECT_STREQ(text, c.text);
        unsigned char *raw = nullptr;
        int n = -1;
        ASSERT_EQ(gen__str_base64_decode(text, &raw, (int)std::strlen(text), &n), E_OK);
        EXPECT_EQ(std::string((char *)raw, (size_t)n), c.raw);
        GEN_FREE(text);
        GEN_FREE(raw);
    }
    unsigned char *raw = nullptr;
    int n = 0;
    fd_capture err(2);
    // A character outside the alphabet fails with 1, and so does a length that is not a multiple
    // of 4, whose report contains "(i == 0)".
    EXPECT_EQ(gen__str_base64_decode("TW*u", &raw, 4, &n), 1);
    EXPECT_EQ(gen__str_base64_decode("TWF", &raw, 3, &n), 1);
    std::string text = err.stop();
    EXPECT_NE(text.find("Illegal character '*' in input buf."), std::string::npos);
    EXPECT_NE(text.find("(i == 0)"), std::string::npos);
}

TEST(gen_str_buf, wrap)
{
    char word[64];
    std::strcpy(word, std::string(30, 'w').c_str());
    gen__str_wrap(word, 10);
    // A word longer than the width is cut after 10 characters, with a hyphen and a newline.
    EXPECT_EQ(std::string(word).substr(0, 12), std::string(10, 'w') + "-\n");
    char text[64] = "aaa bbb ccc ddd";
    gen__str_wrap(text, 8);
    // The line breaks at the last blank that fits: "aaa bbb" is 7 characters, within 8.
    EXPECT_STREQ(text, "aaa bbb\nccc ddd");
}

TEST(gen_str_buf, special_characters)
{
    char out[32], back[32];
    // Two-character sequences starting with '[' decode to single bytes, and expand turns them back
    // into the same sequences.
    ASSERT_EQ(gen__str_special_decode("5[<m [>1", out), E_OK);
    EXPECT_EQ(std::string(out), "5\xb5m \xb1" "1");
    ASSERT_EQ(gen__str_special_expand(out, back), E_OK);
    EXPECT_STREQ(back, "5[<m [>1");
    gen__str_special_decode("[x[", out);
    // Unknown sequences, and a '[' at the end of the text, are left as they are.
    EXPECT_STREQ(out, "[x[");
}

TEST(gen_str_buf, replace)
{
    char *out = nullptr;
    // Every occurrence is replaced into a newly allocated text, which the caller frees with
    // GEN_FREE.
    ASSERT_EQ(gen__str_replace("a-b-c", "-", "--", &out), E_OK);
    EXPECT_STREQ(out, "a--b--c");
    GEN_FREE(out);
    ASSERT_EQ(gen__str_escape_newlines("a\nb", &out), E_OK);
    // Each newline becomes the two characters backslash and 'n'.
    EXPECT_STREQ(out, "a\\nb");
    GEN_FREE(out);
}
