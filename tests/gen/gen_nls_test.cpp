/* Message catalogue: language choice, the fixture installation's catalogue
 * files, escapes, mismatching translations and the ring of default texts.
 * The language is chosen once per process, so each case runs in a child. */
#include "gen.h"
#include "gen_test_util.h"

#include <clocale>
#include <gtest/gtest.h>

// Fixture installation root; start points CORSANE_EDIR here, so catalogue files are looked for
// beneath it, such as lang/sw/strings/jox_main.str in the missing-file case.
static const std::string inst = std::string(JOX_TEST_DATA) + "/gen/inst";

/* A key of the module jox_main at a given line, as the compiler writes one. */
static std::string key(int line, const char *text, const char *group = "GENERAL")
{
    return std::string("@$@#src/jox/jox_main.cpp@$@#") + group + "@$@#" + std::to_string(line) + "@$@#" + text;
}

// Must run before gen__nls_init in each child. A null lang unsets CORSANE_LANG, which the first
// case shows leads to English.
static void start(const char *lang)
{
    setenv("CORSANE_EDIR", inst.c_str(), 1);
    if (lang)
        setenv("CORSANE_LANG", lang, 1);
    else
        unsetenv("CORSANE_LANG");
    // LANG, KAVRO_NLS_MSG and CORSANE_LANG_SUPPORT are cleared so values from the runner's
    // environment cannot change a case; cases that need one set it after this call.
    unsetenv("LANG");
    unsetenv("KAVRO_NLS_MSG");
    unsetenv("CORSANE_LANG_SUPPORT");
}

TEST(gen_nls, unmarked_text_and_default_text)
{
    // Text without the key marker comes back as the very same pointer. A key comes back as a
    // different pointer that holds only its text field.
    EXPECT_EXIT(
        {
            start(nullptr);
            gen__nls_init();
            const char *plain = "Usage:\n";
            bool ok = gen__nls_nlst(plain) == plain;
            std::string k = key(120, "Usage:\n");
            const char *t = gen__nls_nlst(k.c_str());
            ok = ok && t != k.c_str() && std::string(t) == "Usage:\n";
            ok = ok && gen__nls_lang_id() == NLS_LANG_ENGLISH;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(gen_nls, language_from_environment)
{
    struct {
        const char *value;
        int lang;
    } cases[] = {{"JA", NLS_LANG_JAPANESE}, {"jpn", NLS_LANG_ENGLISH}, {"gr", 5}, {"Big5", NLS_LANG_CHINESE_BIG5}, {"xx", 0}};
    for (auto &c : cases) {
        // Labels any failure with the value under test.
        SCOPED_TRACE(c.value);
        EXPECT_EXIT(
            {
                start(c.value);
                gen__nls_init();
                std::exit(gen__nls_lang_id() == c.lang ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST(gen_nls, lang_mismatch_keeps_the_language)
{
    // A Korean LANG against CORSANE_LANG "ja" keeps Japanese with code 3, but stderr must carry
    // the failed check on the language being English or Korean.
    EXPECT_EXIT(
        {
            start("ja");
            setenv("LANG", "ko_KR.eucKR", 1);
            gen__nls_init();
            std::exit(gen__nls_lang_id() == NLS_LANG_JAPANESE && gen__nls_code() == 3 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "\\(nls_lang==NLS_LANG_ENGLISH \\|\\| nls_lang==NLS_LANG_KOREAN\\)");
    // A Japanese LANG with SJIS gives code 2 and no native encoding, with nothing required on
    // stderr.
    EXPECT_EXIT(
        {
            start("ja");
            setenv("LANG", "ja_JP.SJIS", 1);
            gen__nls_init();
            std::exit(gen__nls_code() == 2 && !gen__nls_native_encoding() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

static void child_translations()
{
    // The fixture catalogue for "gr" holds the German texts expected below.
    start("gr");
    gen__nls_init();
    struct {
        std::string key;
        std::string text;
    } cases[] = {
        {key(120, "Usage:\n"), "Aufruf:\n"},
        /* conversions differ from the English: never used */
        {key(121, "Illegal path %s \n"), "Illegal path %s \n"},
        /* the first of two equal texts decides, whatever the group */
        {key(131, "Open", "OTHER"), "Oeffnen"},
        {key(140, "Say \"hello\"\tnow"), "Sag \"hallo\"\tjetzt"},
        {key(150, "Untranslated"), "Untranslated"},
        {key(160, "Not in the catalogue"), "Not in the catalogue"},
        {"@$@#src/gen/other.cpp@$@#GENERAL@$@#1@$@#Other module", "Other module"},
    };
    // The exit status is the number of mismatches, so any wrong lookup fails ExitedWithCode(0),
    // and each MISMATCH line on stderr names the text that was expected.
    int bad = 0;
    for (auto &c : cases)
        if (std::string(gen__nls_nlst(c.key.c_str())) != c.text) {
            std::fprintf(stderr, "MISMATCH %s\n", c.text.c_str());
            bad++;
        }
    std::exit(bad);
}

TEST(gen_nls, translations_of_a_module)
{
    EXPECT_EXIT(
        child_translations(),
        testing::ExitedWithCode(0),
        "Wrong match of string fields in module - jox_main, Line number - 121(.|\n)*"
        "Unable to locate source string - Nirgends. Number is - 999");
}

TEST(gen_nls, english_reads_no_catalogue)
{
    // Under "C" both the key lookup and gen__nls_prog_text return the English text unchanged.
    EXPECT_EXIT(
        {
            start("C");
            gen__nls_init();
            bool ok = std::string(gen__nls_nlst(key(120, "Usage:\n").c_str())) == "Usage:\n";
            ok = ok && std::string(gen__nls_prog_text("Usage:\n")) == "Usage:\n";
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // With CORSANE_LANG_SUPPORT set to 1, even "gr" yields the English text rather than the
    // fixture's translation.
    EXPECT_EXIT(
        {
            start("gr");
            setenv("CORSANE_LANG_SUPPORT", "1", 1);
            gen__nls_init();
            std::exit(std::string(gen__nls_nlst(key(120, "Usage:\n").c_str())) == "Usage:\n" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(gen_nls, missing_translation_file)
{
    // Without KAVRO_NLS_MSG, a missing catalogue for "sw" produces no "Unable to find file"
    // message, and lookups fall back to the key's text.
    EXPECT_EXIT(
        {
            start("sw");
            fd_capture err(2);
            gen__nls_init();
            bool silent = err.stop().find("Unable to find file") == std::string::npos;
            std::exit(silent && std::string(gen__nls_nlst(key(120, "Usage:\n").c_str())) == "Usage:\n" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // With KAVRO_NLS_MSG set, the same missing file is reported with its path, and lookups still
    // fall back to English.
    EXPECT_EXIT(
        {
            start("sw");
            setenv("KAVRO_NLS_MSG", "1", 1);
            gen__nls_init();
            std::exit(std::string(gen__nls_nlst(key(120, "Usage:\n").c_str())) == "Usage:\n" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "Unable to find file - .*/lang/sw/strings/jox_main.str");
}

TEST(gen_nls, ring_of_default_texts)
{
    // 101 distinct keys, each with its own line and text.
    std::vector<std::string> keys;
    for (int i = 0; i < 101; i++)
        keys.push_back(key(1000 + i, ("text " + std::to_string(i)).c_str()));
    // Runs in the test process without gen__nls_init. Default texts are written into a ring of
    // buffers, so each returned pointer stays valid only until the ring comes round again.
    const char *first = gen__nls_nlst(keys[0].c_str());
    std::string first_text = first;
    const char *p = nullptr;
    for (int i = 1; i < 100; i++)
        p = gen__nls_nlst(keys[(size_t)i].c_str());
    EXPECT_STREQ(first, "text 0");
    // Calls 2 to 100 land in slots other than the first.
    EXPECT_NE(p, first);
    const char *last = gen__nls_nlst(keys[100].c_str());
    // The 101st call reuses the first slot. The ring therefore has 100 slots, and a caller must
    // copy a text before 100 further lookups.
    EXPECT_EQ(last, first);
    // The old pointer now reads "text 100", while the copy taken earlier still holds "text 0".
    EXPECT_STREQ(first, "text 100");
    EXPECT_EQ(first_text, "text 0");
}

TEST(gen_nls, cut_of_a_key)
{
    const char *module, *group, *text;
    int line = 0;
    // The module path "src/gen/gen.h" is cut to its last component, and "77" is parsed into the
    // int line.
    std::string k = "@$@#src/gen/gen.h@$@#GENERAL@$@#77@$@#Header text";
    ASSERT_EQ(gen__nls_cut(k.c_str(), &module, &group, &line, &text), E_OK);
    EXPECT_STREQ(module, "gen.h");
    EXPECT_STREQ(group, "GENERAL");
    EXPECT_EQ(line, 77);
    EXPECT_STREQ(text, "Header text");
    // A marked key with too few fields is rejected with GEN_NLS_STATUS_ARG, and gen__nls_nlst then
    // returns it unchanged.
    EXPECT_EQ(gen__nls_cut("@$@#broken", &module, &group, &line, &text), GEN_NLS_STATUS_ARG);
    EXPECT_STREQ(gen__nls_nlst("@$@#broken"), "@$@#broken");
}

TEST(gen_nls, languages_and_encodings)
{
    // Name lookup ignores case and returns -1 for an unknown name.
    EXPECT_EQ(gen__nls_lang_of("JPN"), NLS_LANG_JAPANESE);
    EXPECT_EQ(gen__nls_lang_of("big5"), NLS_LANG_CHINESE_BIG5);
    EXPECT_EQ(gen__nls_lang_of("klingon"), -1);
    const char *name = nullptr;
    // Without gen__nls_init in this process, the reported encoding name is ISO-8859-1.
    EXPECT_EQ(gen__nls_encoding(&name), E_OK);
    EXPECT_STREQ(name, "ISO-8859-1");
}

static void child_japanese()
{
    start("ja");
    setenv("LANG", "ja_JP.SJIS", 1);
    gen__nls_init();
    /* EUC-JP "a" hiragana, a half-width katakana, ASCII. */
    const char euc[] = "\xa4\xa2\x8e\xb1x";
    char *sjis = nullptr, *back = nullptr;
    // The conversion to native must give the expected SJIS bytes, and converting back must restore
    // the EUC bytes exactly.
    bool ok = gen__nls_str_to_native(euc, &sjis) == E_OK && std::string(sjis) == "\x82\xa0\xb1x";
    ok = ok && gen__nls_str_from_native(sjis, &back) == E_OK && std::string(back) == euc;
    std::exit(ok ? 0 : 1);
}

TEST(gen_nls, japanese_conversion)
{
    EXPECT_EXIT(
        child_japanese(),
        testing::ExitedWithCode(0), "");
    // No native encoding is active in the parent process, so conversion is refused with
    // GEN_NLS_STATUS_ARG and the failed check appears on stderr.
    char *out = nullptr;
    fd_capture err(2);
    EXPECT_EQ(gen__nls_str_to_native("x", &out), GEN_NLS_STATUS_ARG);
    EXPECT_NE(err.stop().find("(!gen__nls_native_encoding())"), std::string::npos);
}
