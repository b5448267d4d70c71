/* The file viewer: the prepared text (blanks for what cannot be shown, line
 * breaks for texts without line feeds near their start), the window's text
 * and Save item, Save of a "keep" viewer, a "keep" viewer shown again, and
 * the failures. */
#include "../gen/gen_report_capture.h"
#include "gui_page_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{

// Fills a gui_util_view_struc from the arguments (mode, col and sep go to break_mode, break_col
// and break_char), runs gui__util_view_prepare over the bytes and returns the prepared text; the
// buffer is released with GEN_FREE, and a null buffer gives "".
std::string prepare(const std::string &data, int columns, int mode = 0, int col = 0, char sep = 0)
{
    gui_util_view_struc v{};
    v.columns = columns;
    v.break_mode = (uint8_t)mode;
    v.break_col = col;
    v.break_char = sep;
    char *text = nullptr;
    EXPECT_EQ(gui__util_view_prepare(data.data(), data.size(), &v, &text), E_OK);
    std::string out = text ? text : "";
    if (text)
        GEN_FREE(text);
    return out;
}

/* Positions (1-based, in the original text) after which a line feed came. */
std::vector<size_t> breaks(const std::string &out)
{
    // Only characters other than line feeds are counted, so each position is the count of original
    // characters before an inserted line feed: "ab\nc" gives {2}. This holds because prepare swaps
    // characters one for one and only adds line feeds.
    std::vector<size_t> at;
    size_t kept = 0;
    for (char c : out)
        if (c == '\n')
            at.push_back(kept);
        else
            kept++;
    return at;
}

TEST(gui_util_view, prepared_text)
{
    // The tab, the carriage return and the byte 0x01 each become one blank, while the real line
    // feed stays.
    EXPECT_EQ(prepare("a\tb\r\nc\x01", 35), "a b \nc ");
    EXPECT_EQ(prepare("gr\xc3\xbc\xc3\x9f", 35), "gr\xc3\xbc\xc3\x9f"); /* multibyte characters stay */

    const std::string flat(1000, 'x');
    std::vector<size_t> expected;
    // 1000 characters at 35 columns break after 35, 70, … 980 (28 breaks); the next one would fall
    // at 1015, past the end, so the last 20 characters stay unbroken.
    for (size_t n = 35; n <= 980; n += 35)
        expected.push_back(n);
    EXPECT_EQ(breaks(prepare(flat, 35)), expected);

    // A line feed at index 150 counts as near the start, so the text comes back unchanged.
    std::string early = flat;
    early[150] = '\n';
    EXPECT_EQ(prepare(early, 35), early);
    EXPECT_EQ(prepare(std::string(299, 'x'), 35), std::string(299, 'x')); /* too short to break */

    /* mode 1: its column when within 11..299, else the text area's */
    EXPECT_EQ(breaks(prepare(flat, 35, 1, 100)).front(), 100u);
    // 10 is just below the accepted range and 300 just above it, so both fall back to the 35
    // columns.
    EXPECT_EQ(breaks(prepare(flat, 35, 1, 10)).front(), 35u);
    EXPECT_EQ(breaks(prepare(flat, 35, 1, 300)).front(), 35u);

    // In mode 2 a line feed goes before each ';' except the one at position 0, so no empty first
    // line appears.
    std::string fields = ";" + std::string(200, 'a') + ";" + std::string(200, 'b') + ";c";
    EXPECT_EQ(prepare(fields, 35, 2, 0, ';'),
              ";" + std::string(200, 'a') + "\n;" + std::string(200, 'b') + "\n;c");
}

// Each test gets a fresh /tmp folder. TearDown sets the viewer mode back to 0, so a test that
// greys Save does not carry that into the next one.
class viewer_window : public ::testing::Test
{
protected:
    std::string dir;

    void SetUp() override
    {
        testApp();
        gui__page_init(nullptr, "");
        char tmpl[] = "/tmp/gui_view_XXXXXX";
        // mkdtemp fills in the XXXXXX in place; a failure stops the test here.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        gui__util_set_viewer_mode(0);
        settle();
    }
    std::string write(const char *name, const std::string &data)
    {
        const std::string path = dir + "/" + name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is used.
        std::ofstream(path, std::ios::binary) << data;
        return path;
    }
    static std::string read(const std::string &path)
    {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    static QWidget *window_of(int pd)
    {
        void *w = nullptr;
        EXPECT_EQ(gui__page_get_main_widget(pd, &w), E_OK);
        QWidget *top = static_cast<QWidget *>(w);
        // This is the top-level window around the page's main widget, which holds the text area
        // and the menu bar.
        return top ? top->window() : nullptr;
    }
    static std::string shown_text(int pd)
    {
        QTextEdit *te = window_of(pd)->findChild<QTextEdit *>();
        return te ? te->toPlainText().toStdString() : "<none>";
    }
    static QAction *save_item(int pd)
    {
        // The item is matched on its exact text, mnemonic ampersand included.
        for (QAction *a : window_of(pd)->findChildren<QAction *>())
            if (a->text() == "&Save ...")
                return a;
        return nullptr;
    }
};

TEST_F(viewer_window, viewer_flag_greys_save_and_the_text_is_shown_prepared)
{
    const std::string path = write("log.txt", "one\ttwo\r\nthree\n");
    // Viewer mode 1 makes the next viewer open with Save disabled.
    gui__util_set_viewer_mode(1);
    gui_util_view_struc v{};
    int pd = -1;
    ASSERT_EQ(gui__util_view_file(-1, nullptr, 0, path.c_str(), &v, "Log", &pd), E_OK);
    // The window is built through the event loop, so it is inspected only after settle().
    settle();
    ASSERT_NE(save_item(pd), nullptr);
    EXPECT_FALSE(save_item(pd)->isEnabled());
    EXPECT_EQ(shown_text(pd), "one two \nthree\n");
    EXPECT_EQ(window_of(pd)->windowTitle().toStdString(), "Log");
    gui__page_destroy(pd, 1);

    gui__util_set_viewer_mode(0);
    ASSERT_EQ(gui__util_view_file(-1, nullptr, 0, path.c_str(), &v, nullptr, &pd), E_OK);
    settle();
    EXPECT_TRUE(save_item(pd)->isEnabled());
    // Without a title, the window is named "File : " followed by the path.
    EXPECT_EQ(window_of(pd)->windowTitle().toStdString(), "File : " + path);
    /* Save of a plain viewer writes the shown text */
    const std::string copy = dir + "/shown.txt";
    ASSERT_EQ(gui__util_view_save(pd, copy.c_str()), E_OK);
    EXPECT_EQ(read(copy), "one two \nthree\n");
    gui__page_destroy(pd, 1);
}

TEST_F(viewer_window, keep_viewer_saves_the_file_byte_for_byte_and_shows_it_again_after_closing)
{
    // The tab, CR and 0x01 make the shown text differ from the bytes, so a copy equal to data
    // shows that Save of a keep viewer writes the file itself.
    const std::string data = "a\tb\r\n\x01z\n";
    const std::string path = write("attrs", data);
    gui_util_view_struc v{};
    int pd = -1;
    ASSERT_EQ(gui__util_view_file_keep(-1, nullptr, 0, path.c_str(), &v, "Attributes", &pd), E_OK);
    settle();
    // Kept so the text can be compared once the window is shown again.
    const std::string before = shown_text(pd);
    const std::string copy = dir + "/copy";
    ASSERT_EQ(gui__util_view_save(pd, copy.c_str()), E_OK);
    EXPECT_EQ(read(copy), data);

    QWidget *top = window_of(pd);
    top->close(); /* the close box only hides a keep viewer */
    settle();
    EXPECT_FALSE(top->isVisible());
    // The hidden window comes back with the same text area, not a new one.
    ASSERT_EQ(gui__page_show_main(pd), E_OK);
    settle();
    EXPECT_TRUE(window_of(pd)->isVisible());
    EXPECT_EQ(shown_text(pd), before);
    gui__page_destroy(pd, 1);
}

TEST_F(viewer_window, failures)
{
    gui_util_view_struc v{};
    // cap collects the report lines of all three calls; they are searched afterwards, in any
    // order.
    report_capture cap;
    // An empty name and a missing file both give GUI_UTIL_STATUS_FILE, each with its own report,
    // while a null view description gives GUI_UTIL_STATUS_ARG.
    EXPECT_EQ(gui__util_view_file(-1, nullptr, 0, "", &v, nullptr, nullptr), GUI_UTIL_STATUS_FILE);
    const std::string missing = dir + "/none";
    EXPECT_EQ(gui__util_view_file(-1, nullptr, 0, missing.c_str(), &v, nullptr, nullptr), GUI_UTIL_STATUS_FILE);
    EXPECT_EQ(gui__util_view_file(-1, nullptr, 0, missing.c_str(), nullptr, nullptr, nullptr), GUI_UTIL_STATUS_ARG);
    bool empty = false, absent = false;
    for (const std::string &l : cap.lines) {
        empty = empty || l == "ERROR|file name is empty";
        absent = absent || l == "ERROR|file does not exist - " + missing;
    }
    EXPECT_TRUE(empty);
    EXPECT_TRUE(absent);
}

} // namespace
