/* Multibyte text under C.UTF-8: whole characters in character mode, the
 * standard library in byte mode, and the Japanese encodings. */
#include "gen.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

/* "é" and "ü" are two bytes each in UTF-8. */
const char E2[] = "\xc3\xa9";
const char U2[] = "\xc3\xbc";

// Switches to C.UTF-8 and character mode for each test. TearDown restores byte mode and the C
// locale, so tests outside the fixture start in byte mode.
struct gen_i18n_modes : ::testing::Test {
    void SetUp() override
    {
        // If C.UTF-8 is not installed, the ASSERT in SetUp stops the test before any check runs.
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
        gen__i18n_set_single_byte(0);
    }
    void TearDown() override
    {
        gen__i18n_set_single_byte(1);
        std::setlocale(LC_ALL, "C");
    }
};

TEST_F(gen_i18n_modes, lengths_and_positions)
{
    // Bytes: a at 0, é at 1 and 2, b at 3, ü at 4 and 5. That makes 6 bytes and 4 characters.
    std::string s = std::string("a") + E2 + "b" + U2;
    EXPECT_EQ(gen__i18n_strlen(s.c_str()), 4u);
    EXPECT_EQ(gen__i18n_char_len(s.c_str() + 1), 2);
    EXPECT_EQ(gen__i18n_next(s.c_str() + 1), s.c_str() + 3);
    // Advancing 3 characters from 0 passes a, é and b, ending at byte 4.
    EXPECT_EQ(gen__i18n_advance(s.c_str(), 3), s.c_str() + 4);
    EXPECT_EQ(gen__i18n_prev(s.c_str(), s.c_str() + 3), s.c_str() + 1);
    // Going back 2 characters from byte 6 passes ü (4) and then b (3).
    EXPECT_EQ(gen__i18n_back(s.c_str(), s.c_str() + 6, 2), s.c_str() + 3);
    EXPECT_EQ(gen__i18n_has_multibyte(s.c_str()), 1);
    EXPECT_EQ(gen__i18n_has_multibyte("plain"), 0);
    EXPECT_EQ(gen__i18n_is_valid("\xc3"), 0);
    // A lone lead byte is invalid, but counting it as one byte still lets a scan move forward.
    EXPECT_EQ(gen__i18n_char_len("\xc3"), 1); /* an invalid sequence counts as one */
}

TEST_F(gen_i18n_modes, copies_never_split_a_character)
{
    std::string two = std::string(E2) + U2;
    char buf[16];
    // Filled with 'x' so the checks can see which bytes the copy wrote and whether a terminator
    // was added.
    std::memset(buf, 'x', sizeof(buf));
    gen__i18n_strncpy(buf, two.c_str(), 1);
    EXPECT_EQ(std::string(buf, 3), std::string(E2) + "x"); /* one whole character, no terminator */

    std::memset(buf, 'x', sizeof(buf));
    // é takes 2 bytes; adding ü would need 4, over the limit of 3.
    gen__i18n_strncpy_bytes(buf, two.c_str(), 3);
    EXPECT_STREQ(buf, E2); /* the second would cross 3 bytes: left out, terminated */

    gen__i18n_strncpy_term(buf, two.c_str(), 1);
    EXPECT_STREQ(buf, E2);
    std::strcpy(buf, "a");
    gen__i18n_strncat_bytes(buf, two.c_str(), 3);
    EXPECT_STREQ(buf, (std::string("a") + E2).c_str());
    char m[8] = "abc";
    gen__i18n_memmove(m + 1, m, 2);
    EXPECT_STREQ(m, "aab");
    char r[16];
    std::strcpy(r, (std::string("a") + E2 + "b").c_str());
    // Reverses by character, so é keeps its two bytes in their original order.
    gen__i18n_strrev(r);
    EXPECT_STREQ(r, (std::string("b") + E2 + "a").c_str());
}

TEST_F(gen_i18n_modes, searches_and_comparisons)
{
    std::string s = std::string("x") + E2 + "y";
    /* 0xa9 occurs only as the second byte of a character */
    EXPECT_EQ(gen__i18n_strchr(s.c_str(), 0xa9), nullptr);
    EXPECT_EQ(gen__i18n_strchr(s.c_str(), 'y'), s.c_str() + 3);
    // Searching for 0 returns the terminator at byte 4, as strchr does.
    EXPECT_EQ(gen__i18n_strchr(s.c_str(), 0), s.c_str() + 4);
    EXPECT_EQ(gen__i18n_strstr(s.c_str(), (std::string(E2) + "y").c_str()), s.c_str() + 1);
    EXPECT_EQ(gen__i18n_strcspn(s.c_str(), E2), 1u);
    // x and é cover bytes 0 to 2; y is not in the set, so the span is 3.
    EXPECT_EQ(gen__i18n_strspn(s.c_str(), (std::string("x") + E2).c_str()), 3u);
    EXPECT_EQ(gen__i18n_strncmp_chars("ab", "ab", 50), 0);
    EXPECT_LT(gen__i18n_strncmp_chars("ab", "abc", 50), 0);
    EXPECT_EQ(gen__i18n_strncasecmp("ABc", "abC", 3), 0);
    /* a pair crossing the byte limit: the longer character is the smaller */
    EXPECT_LT(gen__i18n_strncmp((std::string("a") + E2).c_str(), "ab", 2), 0);
    // After 'a', both é and ü would cross the 2-byte limit. The comparison stops at 'a' and finds
    // the strings equal.
    EXPECT_EQ(gen__i18n_strncmp((std::string("a") + E2).c_str(), (std::string("a") + U2).c_str(), 2), 0);
    char tok[32];
    std::strcpy(tok, (std::string(E2) + "a" + E2 + E2 + "b").c_str());
    // The run of two é between a and b counts as a single separator, as with strtok.
    char *t1 = gen__i18n_strtok(tok, E2);
    char *t2 = gen__i18n_strtok(nullptr, E2);
    ASSERT_NE(t1, nullptr);
    ASSERT_NE(t2, nullptr);
    EXPECT_STREQ(t1, "a");
    EXPECT_STREQ(t2, "b");
    EXPECT_EQ(gen__i18n_strtok(nullptr, E2), nullptr);
    EXPECT_TRUE(gen__i18n_isalpha(E2));
    EXPECT_FALSE(gen__i18n_isdigit(E2));
    char out[4] = {};
    // The test expects 2 bytes written, with é coming back unchanged.
    EXPECT_EQ(gen__i18n_toupper(out, E2), 2);
    EXPECT_EQ(std::string(out, 2), E2);
}

// No fixture here: the test sets byte mode itself, and every result must equal the standard
// library's for the same input.
TEST(gen_i18n, byte_mode_is_the_standard_library)
{
    gen__i18n_set_single_byte(1);
    const char *texts[] = {"abc", "a\xc3\xa9z", "", "zz top"};
    for (const char *a : texts) {
        SCOPED_TRACE(a);
        for (const char *b : texts) {
            EXPECT_EQ(gen__i18n_strncmp(a, b, 3), std::strncmp(a, b, 3));
            EXPECT_EQ(gen__i18n_strstr(a, b), std::strstr(a, b));
            EXPECT_EQ(gen__i18n_strspn(a, b), std::strspn(a, b));
            EXPECT_EQ(gen__i18n_strcspn(a, b), std::strcspn(a, b));
        }
        EXPECT_EQ(gen__i18n_strchr(a, 0xa9), std::strchr(a, 0xa9));
        EXPECT_EQ(gen__i18n_strlen(a), std::strlen(a));
        char x[16], y[16];
        // Both buffers are filled with 1, so memcmp also catches a difference in bytes that
        // strncpy should leave alone.
        std::memset(x, 1, sizeof(x));
        std::memset(y, 1, sizeof(y));
        gen__i18n_strncpy(x, a, 2);
        std::strncpy(y, a, 2);
        EXPECT_EQ(std::memcmp(x, y, sizeof(x)), 0);
    }
    // In byte mode, a two-byte UTF-8 sequence counts as one byte.
    EXPECT_EQ(gen__i18n_char_len("\xc3\xa9"), 1);
}

TEST(gen_i18n, japanese_encodings)
{
    struct {
        const char *id;
        const char *sjis;
        const char *euc;
    } cases[] = {
        {"hiragana a", "\x82\xa0", "\xa4\xa2"},
        {"half-width katakana", "\xb1", "\x8e\xb1"},
        {"kanji from 0xE0", "\xe0\x40", "\xdf\xa1"},
        {"ascii kept", "AB", "AB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        char out[16];
        gen__i18n_sjis_to_euc(out, c.sjis, 16);
        EXPECT_STREQ(out, c.euc);
        gen__i18n_euc_to_sjis(out, c.euc, 16);
        EXPECT_STREQ(out, c.sjis);
    }
    char out[16];
    // A limit of 2 leaves room for "A" only, because the pair after it would need 2 more bytes.
    gen__i18n_sjis_to_euc(out, "A\x82\xa0", 2); /* the pair would cross 2 bytes */
    EXPECT_STREQ(out, "A");
    // The lengths come from the lead byte alone, even though each string ends right after it.
    EXPECT_EQ(gen__i18n_sjis_len("\x82"), 2);
    EXPECT_EQ(gen__i18n_euc_len("\x8f"), 3);
}

} // namespace
