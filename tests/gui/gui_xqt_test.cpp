/* Font table, the site's fonts file, fonts from short descriptions and text
 * measuring. */
#include "gui_test_app.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

namespace
{

/* Points the site's user level and the installation folder at a private folder holding an optional fonts
 * file, and the language at one catalogue folder; restores both after. */
class FontsTest : public ::testing::Test
{
protected:
    // Each variable is saved before it is changed, so TearDown can restore even those that were
    // unset.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The user-level folder has to exist before writeFonts writes the fonts file into it.
        QDir(dir.path()).mkpath(".corsane");
        saveEnv("KAVRO_HOME", home);
        saveEnv("CORSANE_EDIR", edir);
        saveEnv("CORSANE_LANG", lang);
        setenv("KAVRO_HOME", dir.path().toLocal8Bit().constData(), 1);
        setenv("CORSANE_EDIR", dir.path().toLocal8Bit().constData(), 1);
        englishNls(); /* a test of the program may have chosen another language */
        // The variable is removed once the language has been read, so each test starts with no
        // language variable.
        unsetenv("CORSANE_LANG");
        gen__kavro_reset(); /* the site paths come from the environment above */
        testApp();
    }
    void TearDown() override
    {
        restoreEnv("KAVRO_HOME", home);
        restoreEnv("CORSANE_EDIR", edir);
        // English is read again before the saved language value returns, which undoes a test that
        // switched to Japanese.
        englishNls();
        restoreEnv("CORSANE_LANG", lang);
        gen__kavro_reset();
    }
    /* The start-up's reading of the language, with English chosen. */
    static void englishNls()
    {
        setenv("CORSANE_LANG", gen__nls_lang_folder(NLS_LANG_ENGLISH), 1);
        gen__nls_init();
    }
    /* The fonts file at the user level and in the installation folder, so
     * that the site search finds it wherever it looks first. */
    void writeFonts(const char *text)
    {
        for (const char *where : {".corsane/fonts", "fonts"}) {
            QFile f(dir.filePath(where));
            // A file that cannot be opened stops the test.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
    }
    // Records whether the variable was set as well as its value, because an unset variable has to
    // be unset again rather than set empty.
    static void saveEnv(const char *name, std::pair<bool, std::string> &slot)
    {
        const char *v = std::getenv(name);
        slot = {v != nullptr, v ? v : ""};
    }
    static void restoreEnv(const char *name, const std::pair<bool, std::string> &slot)
    {
        if (slot.first)
            setenv(name, slot.second.c_str(), 1);
        else
            unsetenv(name);
    }
    QTemporaryDir dir;
    std::pair<bool, std::string> home, edir, lang;
};

// The tests index the table as a family block of 48, plus the system times 12, plus the language.
std::string nameOf(int i)
{
    return gui__xqt_font_entry(i)->name;
}
std::string oldNameOf(int i)
{
    return gui__xqt_font_entry(i)->oldStyleName;
}

} // namespace

TEST_F(FontsTest, defaults_without_fonts_file)
{
    // With no fonts file the built-in table is used. Some entries hold only an old-style name with
    // an empty new one, and the entry at 144 has neither.
    ASSERT_EQ(gui__xqt_read_fonts_file(), 0);
    EXPECT_EQ(nameOf(0), "Courier New");  /* courier, Windows rules, C */
    EXPECT_EQ(nameOf(12 + 1), "courier"); /* courier on SunOS */
    EXPECT_EQ(oldNameOf(48 + 5), "times");
    EXPECT_EQ(nameOf(48 + 5), "");
    EXPECT_EQ(oldNameOf(96), "helvetica");
    EXPECT_EQ(oldNameOf(144), "");
    gui_xqt_font_def_struc req{};
    req.family = 'h';
    req.os = 4;
    req.lang = 12;
    // The helvetica request with language 12 is expected to land on 96, the first helvetica entry.
    EXPECT_EQ(gui__xqt_find_font(&req), 96);
    req.family = 'a';
    req.os = 3;
    req.lang = 7;
    // Family 'a' starts at 144, so system 3 and language 7 give 144 + 3 × 12 + 7.
    EXPECT_EQ(gui__xqt_find_font(&req), 144 + 36 + 7);
}

TEST_F(FontsTest, fonts_file_lines_override_in_order)
{
    // Comment and blank lines are skipped, names match in any case, and a later line for the same
    // entry wins. The Bogus, Vms, XX and name-less lines leave every entry as it was.
    writeFonts("# Helvetica,All,ALL,Ignored\n"
               "\n"
               "Helvetica,All,ALL,Arial\n"
               "Times,Hp,JA\n"
               "Bogus,All,ALL,Nothing\n"
               "times,winnt,c,Times New Roman\n"
               "Courier,Vms,ALL,Nothing\n"
               "Courier,All,XX,Nothing\n"
               "Courier,All\n"
               "Application,Sol,FR,Lucida\n"
               "Application,Sol,FR,Lucida Sans");
    ASSERT_EQ(gui__xqt_read_fonts_file(), 0);
    // ALL for both system and language reaches every helvetica entry from 96 to 143, in both the
    // new and the old-style names.
    for (int i = 96; i < 144; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nameOf(i), "Arial");
        EXPECT_EQ(oldNameOf(i), "Arial");
    }
    // A line without a font name leaves its entry alone: the new name stays empty and the old one
    // stays times.
    const int timesHpJa = 48 + 2 * 12 + 1;
    EXPECT_EQ(nameOf(timesHpJa), "");
    EXPECT_EQ(oldNameOf(timesHpJa), "times");
    EXPECT_EQ(nameOf(48), "Times New Roman");
    EXPECT_EQ(oldNameOf(48), "Times New Roman");
    for (int i = 0; i < 48; i++)
        EXPECT_NE(nameOf(i), "Nothing");
    // Of the two lines for this entry, the later one, Lucida Sans, is kept.
    EXPECT_EQ(nameOf(144 + 12 + 6), "Lucida Sans");
}

TEST_F(FontsTest, descriptions_make_old_and_new_style_fonts)
{
    ASSERT_EQ(gui__xqt_read_fonts_file(), 0);
    // Every new-style font keeps the default point size; only the old-style font takes its size
    // from the description.
    const int defaultSize = QFont().pointSize();
    // The letters give the family (c, h or t), the weight (b or m) and the slant (r upright, i or
    // o italic), followed by the size. The old-style size is three less than the number: 14 gives
    // 11, 12 gives 9 and 20 gives 17. A missing number gives 11, and leading dots or surrounding
    // blanks leave the font unchanged.
    const struct {
        const char *id;
        const char *desc;
        const char *oldFamily;
        int oldSize;
        bool bold;
        bool italic;
        bool fixed;
    } cases[] = {{"cbr14", "cbr14", "Courier New", 11, true, false, true},
                 {"latin cbr14", "..cbr14", "Courier New", 11, true, false, true},
                 {"cmr no size", "cmr", "Courier New", 11, false, false, true},
                 {"hmi12", "hmi12", "helvetica", 9, false, true, false},
                 {"tbo20 blanks", "  tbo20 ", "times", 17, true, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QFont *old = nullptr;
        QFont *fresh = static_cast<QFont *>(gui__xqt_create_fontset(c.desc, &old));
        ASSERT_NE(fresh, nullptr);
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(old->family(), QString(c.oldFamily));
        EXPECT_EQ(old->pointSize(), c.oldSize);
        EXPECT_EQ(old->weight(), c.bold ? QFont::Bold : QFont::Normal);
        EXPECT_EQ(old->italic(), c.italic);
        EXPECT_EQ(fresh->fixedPitch(), c.fixed);
        EXPECT_EQ(fresh->italic(), c.italic);
        EXPECT_EQ(fresh->pointSize(), defaultSize);
        if (c.fixed) {
            EXPECT_EQ(fresh->family(), QString("Courier New"));
        }
        gui__xqt_free_font(fresh);
        gui__xqt_free_font(old);
    }
    // A null description returns null. The out pointer for the old font may be null, as the
    // measuring test also shows.
    EXPECT_EQ(gui__xqt_create_fontset(nullptr, nullptr), nullptr);
}

TEST_F(FontsTest, japanese_courier_sizes_are_multiples_of_three)
{
    // Switching the language needs the nls start-up run again, and TearDown sets English back.
    setenv("CORSANE_LANG", "JA", 1);
    gen__nls_init();
    ASSERT_EQ(gui__xqt_read_fonts_file(), 0);
    // In Japanese, a plain Courier description comes out not bold, at 9 for 13 and for 8, and at
    // 12 for 14. With leading dots the usual rule holds: 13 − 3 = 10, bold, in Courier New.
    const struct {
        const char *id;
        const char *desc;
        int size;
        bool bold;
    } cases[] = {{"cbr13", "cbr13", 9, false},
                 {"cmr14", "cmr14", 12, false},
                 {"cbr8 floor", "cbr8", 9, false},
                 {"latin", "..cbr13", 10, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QFont *old = nullptr;
        QFont *fresh = static_cast<QFont *>(gui__xqt_create_fontset(c.desc, &old));
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(old->pointSize(), c.size);
        EXPECT_EQ(old->weight(), c.bold ? QFont::Bold : QFont::Normal);
        if (c.bold) {
            EXPECT_EQ(old->family(), QString("Courier New"));
        }
        gui__xqt_free_font(fresh);
        gui__xqt_free_font(old);
    }
}

TEST_F(FontsTest, measuring_checks_its_out_pointer)
{
    void *font = gui__xqt_create_fontset("hmr12", nullptr);
    ASSERT_NE(font, nullptr);
    // A null out pointer for the width is refused with GUI_XQT_STATUS_ARG. A length of −1 measures
    // the whole string, so three characters come out wider than one.
    EXPECT_EQ(gui__xqt_text_width(font, "abc", -1, nullptr), GUI_XQT_STATUS_ARG);
    int w1 = 0, w3 = 0;
    EXPECT_EQ(gui__xqt_text_width(font, "abc", 1, &w1), 0);
    EXPECT_EQ(gui__xqt_text_width(font, "abc", -1, &w3), 0);
    EXPECT_GT(w3, w1);
    EXPECT_GT(w1, 0);

    // Without a display the height and depth are reported as 0 and no new font can be made. The
    // display is switched back on before the font made earlier is freed.
    gui__x_set_no_display(1);
    int h = 5, d = 5;
    EXPECT_EQ(gui__xqt_font_height(font, &h, &d), 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(gui__xqt_create_fontset("hmr12", nullptr), nullptr);
    gui__x_set_no_display(0);
    gui__xqt_free_font(font);
}

TEST_F(FontsTest, bad_descriptions_are_reported_and_parsing_goes_on)
{
    ASSERT_EQ(gui__xqt_read_fonts_file(), 0);
    // The 70 blanks push the description past its buffer, so it is reported as too long.
    const std::string longDesc = "hmr12" + std::string(70, ' ') + "x";
    const struct {
        const char *id;
        std::string desc;
        const char *report;
    } cases[] = {{"too long", longDesc, "(STRLEN(font_spec) <= (sizeof(font_spt)-1)) at src/gui/gui_xqt.cpp"},
                 {"family", "xmr12", "(font_def.family != 0) at src/gui/gui_xqt.cpp"},
                 {"weight", "cqr12", "(weight != weight) at src/gui/gui_xqt.cpp"},
                 {"slant", "cbq12", "(italic != italic) at src/gui/gui_xqt.cpp"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The report may appear on either stream, so both are captured and joined.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        QFont *old = nullptr;
        void *fresh = gui__xqt_create_fontset(c.desc.c_str(), &old);
        std::string out = testing::internal::GetCapturedStdout();
        out += testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find(c.report), std::string::npos) << out;
        // Each bad description is reported, yet a font is still made, and the old-style font gets
        // size 9, as it would for hmr12.
        EXPECT_NE(fresh, nullptr);
        EXPECT_EQ(old->pointSize(), 9);
        gui__xqt_free_font(fresh);
        gui__xqt_free_font(old);
    }
}
