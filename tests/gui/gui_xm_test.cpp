/* Widget operations: start-up, the no-display answers, tip files and the tip
 * lookup, filtered lists, popup menus, resources and the line routines of
 * texts. */
#include "../gen/gen_report_capture.h"
#include "gui_test_app.h"

#include <QLineEdit>
#include <QListWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

/* A private folder of tip files, removed at the end. */
struct tip_dir {
    fs::path path;
    explicit tip_dir(const char *name) : path(fs::path(testing::TempDir()) / name)
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~tip_dir() { fs::remove_all(path); }
    void write(const char *name, const std::string &text) const { std::ofstream(path / name) << text; }
};

std::string tip(const char *name, int fallback = 0)
{
    const char *text = nullptr;
    EXPECT_EQ(gui__xm_find_tip(name, &text, fallback), 0);
    return text ? text : "<none>";
}

} // namespace

// A colour count of 99 is refused with 31001 and the failed condition is reported, while 100 and
// 128 are accepted. The application object exists in every case.
TEST(gui_xm, init_refuses_fewer_than_100_colours)
{
    testApp();
    struct {
        int colors;
        int status;
    } cases[] = {{99, 31001}, {100, 0}, {128, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.colors);
        report_capture cap;
        EXPECT_EQ(gui__xm_init(0, c.colors), c.status);
        EXPECT_EQ(cap.has("(max_gui_colors >= 100)"), c.status != 0);
        EXPECT_NE(zApp(), nullptr);
    }
}

// With no display, every creator hands back a non-null dummy handle and each call below answers 0.
// That includes init with 99 colours, which fails when a display is present. No display is
// switched off at the end so that later tests get real widgets.
TEST(gui_xm, no_display_succeeds_with_dummy_handles)
{
    gui__x_set_no_display(1);
    void *main = nullptr, *form = nullptr, *form2 = nullptr, *second = nullptr;
    gui__xm_create_main_window("T", nullptr, 0, 10, 10, &main, &form);
    gui__xm_create_form(main, nullptr, 0, 0, "f", &form2);
    EXPECT_TRUE(L_PTR(main));
    EXPECT_TRUE(L_PTR(form));
    EXPECT_TRUE(L_PTR(form2));
    gui__xm_create_form_va(main, nullptr, 0, 0, "g", &form2, &second);
    EXPECT_TRUE(L_PTR(second));
    EXPECT_EQ(gui__xm_init(0, 99), 0);
    EXPECT_EQ(gui__xm_main_loop(nullptr, nullptr, nullptr, nullptr, 10), 0);
    EXPECT_EQ(gui__xm_add_input(0, 1, nullptr), 0);
    EXPECT_EQ(gui__xm_set_values(main, nullptr, nullptr, 0), 0);
    EXPECT_EQ(gui__xm_set_label(nullptr, "text", "x"), 0);
    EXPECT_EQ(gui__xm_list_find(nullptr, nullptr, "x", 0, 0, 1, nullptr), 0);
    EXPECT_EQ(gui__xm_popup_menu(main, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(gui__xm_is_no_display());
    gui__x_set_no_display(0);
}

TEST(gui_xm, name_index)
{
    // The index is appended in decimal to the prefix. An empty prefix leaves only the number, sign
    // included.
    EXPECT_STREQ(gui__xm_name_index("gui_page", 120), "gui_page120");
    EXPECT_STREQ(gui__xm_name_index("", -3), "-3");
}

/* ---- tips ---- */

TEST(gui_xm, tip_files_are_read_into_the_table)
{
    // The folder lives under the test framework's temporary directory and is wiped and made again
    // on construction, so files left by an earlier run cannot add tips.
    tip_dir d("gui_xm_tips_read");
    // The names are 99 and 100 characters long, one on each side of the length limit. The
    // 99-character name is kept, and the 100-character name is skipped with a warning.
    const std::string long_name(100, 'L'), name99(99, 'N');
    // The header may sit among other words and may be in any case, as b.tip's lower-case header
    // shows. Comment and blank lines are skipped, a backslash keeps a blank inside a name, and
    // blanks around the name and the text are trimmed.
    d.write("a.tip", "Tips File #TIPS# for the main window\n"
                     "# a comment\n"
                     "\n"
                     "Zoom\\ In Enlarge\\nthe view\n"
                     "   tipA   first text  \n"
                     "Alone\n"
                     "Main\\ Window:Open\\ Job Open a job here\n" +
                         long_name + " too long\n" + name99 + " kept\n");
    // This file is read after a.tip, so its tipA replaces the earlier text.
    d.write("b.tip", "#tips#\ntipA second text\n");
    // This file has no header, so none of its lines are taken and a report names the file, yet the
    // read still returns 0.
    d.write("c.tip", "no header here\nhidden text\n");
    report_capture cap;
    // The files are read in this order, and the order decides which tipA survives.
    for (const char *f : {"a.tip", "b.tip", "c.tip"})
        EXPECT_EQ(gui__xm_read_tip_file(d.path.c_str(), f), 0);
    // The escaped \n in the file comes back as a blank followed by a line feed. A name with no
    // text is its own text, and a name with a window part before the colon is kept whole, blanks
    // included.
    struct {
        const char *id;
        std::string name;
        std::string text;
    } cases[] = {
        {"escaped blank and line break", "Zoom In", "Enlarge \nthe view"},
        {"later file wins", "tipA", "second text"},
        {"name alone is its own text", "Alone", "Alone"},
        {"window-qualified name", "Main Window:Open Job", "Open a job here"},
        {"99 characters kept", name99, "kept"},
        {"100 characters skipped", long_name, "<none>"},
        {"file without header skipped", "hidden", "<none>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(tip(c.name.c_str()), c.text);
    }
    EXPECT_TRUE(cap.has("WARNING|Tip name " + long_name + " is longer then 100, ignored"));
    EXPECT_TRUE(cap.has("Unknown File Header for Tips file: " + (d.path / "c.tip").string()));
}

// Falling back to the name needs both a nonzero fallback argument and KAVRO_TOOL_TIPS in the
// environment; either one alone still gives no text.
TEST(gui_xm, tip_lookup_falls_back_to_the_name_only_when_asked_and_enabled)
{
    struct {
        const char *id;
        bool env;
        int fallback;
        const char *text;
    } cases[] = {
        {"no fallback", true, 0, "<none>"},
        {"fallback without the variable", false, 1, "<none>"},
        {"fallback with the variable", true, 1, "no_such_tip_name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        if (c.env)
            setenv("KAVRO_TOOL_TIPS", "1", 1);
        else
            unsetenv("KAVRO_TOOL_TIPS");
        EXPECT_EQ(tip("no_such_tip_name", c.fallback), c.text);
    }
    // The variable is unset again so that it does not reach later tests.
    unsetenv("KAVRO_TOOL_TIPS");
}

TEST(gui_xm, tips_folder_is_read_once_and_must_exist)
{
    tip_dir d("gui_xm_tips_folder");
    d.write("z.tip", "#tips#\nfolder_tip from the folder\n");
    d.write("notes.txt", "#tips#\nfolder_txt not a tip file\n");
    {
        report_capture cap;
        // A missing folder gives 2006 and does not count as the single allowed read, because the
        // read of the real folder right after it still succeeds.
        EXPECT_EQ(gui__xm_read_tips((d.path / "missing").c_str(), nullptr), 2006);
    }
    // Only files ending in .tip are read: notes.txt has a valid header, but its tip is not found.
    EXPECT_EQ(gui__xm_read_tips(d.path.c_str(), nullptr), 0);
    EXPECT_EQ(tip("folder_tip"), "from the folder");
    EXPECT_EQ(tip("folder_txt"), "<none>");
    report_capture cap;
    // A second read after a successful one is refused with 31001 and reports the failed condition.
    EXPECT_EQ(gui__xm_read_tips(d.path.c_str(), nullptr), 31001);
    EXPECT_TRUE(cap.has("(!tips.do_tips)"));
}

/* ---- lists ---- */

namespace
{
// Builds a list whose filter field holds "a*", then fills it from five items. Only a1, a2 and a3
// match, so item positions 0, 2 and 4 show as rows 0, 1 and 2.
class FilteredList : public ::testing::Test
{
protected:
    // Each item holds its text, its position and a shown flag that the fill sets.
    gui_xm_list_item_struc items[5] = {{(char *)"a1", 0, 0},
                                       {(char *)"b1", 1, 0},
                                       {(char *)"a2", 2, 0},
                                       {(char *)"b2", 3, 0},
                                       {(char *)"a3", 4, 0}};
    // The second field is the item count, and the filter handle is stored in SetUp once the field
    // exists.
    gui_xm_list_struc list{items, 5, 5, nullptr};
    QListWidget *lw = nullptr;
    void *w = nullptr;
    void *filter = nullptr;

    void SetUp() override
    {
        testApp();
        gui_page_list_struc ext{10, 1, nullptr, 0, nullptr};
        gui_page_e_struc e{};
        e.name = "list";
        e.bg = e.fg = -1;
        e.ext = &ext;
        void *container = nullptr;
        // With no parent, the list gets its own top-level window, which TearDown deletes through
        // the list widget.
        ASSERT_EQ(gui__qt_create_list(nullptr, "list", &e, nullptr, nullptr, 0, &container, &w, &filter), 0);
        lw = static_cast<QListWidget *>(zWidget(w));
        // The filter text has to be in place before the fill, which reads it through list.filter.
        ASSERT_EQ(gui__qt_set_text(filter, "a*"), 0);
        list.filter = filter;
        ASSERT_EQ(gui__xm_list_fill(w, &list), 0);
    }
    void TearDown() override { delete lw->window(); }
    // Collects the selected rows in widget order, for comparison with the expected rows.
    std::vector<int> selected_rows() const
    {
        std::vector<int> rows;
        for (int i = 0; i < lw->count(); i++)
            if (lw->item(i)->isSelected())
                rows.push_back(i);
        return rows;
    }
};
} // namespace

TEST_F(FilteredList, fill_shows_the_items_that_pass_the_filter)
{
    // Three of the five items pass, and the last row holds a3.
    ASSERT_EQ(lw->count(), 3);
    EXPECT_EQ(lw->item(2)->text().toStdString(), "a3");
    const unsigned char shown[5] = {1, 0, 1, 0, 1};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(items[i].shown, shown[i]) << i;
}

TEST_F(FilteredList, positions_select_the_rows_of_shown_items)
{
    // Positions are item positions, not rows. Item 4 (a3) selects row 2, the hidden item 1 selects
    // nothing yet returns 0, and −1 selects every row.
    struct {
        const char *id;
        int pos;
        std::vector<int> rows;
    } cases[] = {
        {"last item is row 2", 4, {2}},
        {"filtered item does nothing", 1, {}},
        {"all rows", -1, {0, 1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The selection is cleared each time so that each case sees only its own selection.
        lw->clearSelection();
        EXPECT_EQ(gui__xm_list_select_pos(w, &list, c.pos, 1, 0), 0);
        EXPECT_EQ(selected_rows(), c.rows);
    }
    report_capture cap;
    // Position 5 equals the item count and is refused with 31001.
    EXPECT_EQ(gui__xm_list_select_pos(w, &list, 5, 1, 0), 31001);
}

TEST_F(FilteredList, find_gives_the_row_and_add_last_follows_the_filter)
{
    // The row is preset to 7 so that the test shows find writes it.
    int row = 7;
    // The row counts only shown items, so a2 at position 2 is row 1. With the select argument 0,
    // nothing gets selected.
    EXPECT_EQ(gui__xm_list_find(w, &list, "a2", 0, 0, 0, &row), 0);
    EXPECT_EQ(row, 1);
    EXPECT_TRUE(selected_rows().empty());
    // b1 is filtered out, so the row comes back as −1 with status 0.
    EXPECT_EQ(gui__xm_list_find(w, &list, "b1", 0, 0, 1, &row), 0);
    EXPECT_EQ(row, -1);
    // With select set, the found row is also selected.
    EXPECT_EQ(gui__xm_list_find(w, &list, "a3", 0, 0, 1, &row), 0);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(selected_rows(), std::vector<int>{2});

    // Copies the five items and adds b9, which fails the filter, and a9, which passes it.
    gui_xm_list_item_struc more[7] = {items[0], items[1], items[2], items[3], items[4], {(char *)"b9", 5, 0},
                                      {(char *)"a9", 6, 0}};
    gui_xm_list_struc grown{more, 6, 7, filter};
    // With a count of 6 the last item is b9, which fails the filter, so the row count stays 3.
    EXPECT_EQ(gui__xm_list_add_last(w, &grown), 0);
    EXPECT_EQ(lw->count(), 3);
    // Raising the count to 7 makes a9 the last item; it passes and is appended as row 3.
    grown.count = 7;
    EXPECT_EQ(gui__xm_list_add_last(w, &grown), 0);
    ASSERT_EQ(lw->count(), 4);
    EXPECT_EQ(lw->item(3)->text().toStdString(), "a9");
}

/* ---- popup menus ---- */

namespace
{
// Holds one "client zero id" line per call of note_menu, so the test can see what the menu routine
// received.
std::vector<std::string> menu_calls;
// Serves as the menu routine for the popup. It returns 5 so the test can check that menu_cb passes
// the routine's result on.
int note_menu(void *, int client, int zero, int id)
{
    menu_calls.push_back(std::to_string(client) + " " + std::to_string(zero) + " " + std::to_string(id));
    return 5;
}
} // namespace

TEST(gui_xm, chosen_item_reaches_the_menu_routine_with_the_client_value)
{
    testApp();
    QWidget host;
    const gui_xm_menu_item_struc items[] = {{11, "first", 0, nullptr, 1},
                                            {GUI_QT_MENU_SEPARATOR, "", 0, nullptr, 1},
                                            {12, "second", 0, nullptr, 1},
                                            {0, nullptr, 0, nullptr, 0}};
    const gui_xm_menu_struc menu = {608585, 0, "cbr12", "Actions", note_menu, items};
    const int event[3] = {4, 5, 6};
    menu_calls.clear();
    // The popup keeps the menu and the client value 77 for the choice that follows.
    ASSERT_EQ(gui__xm_popup_menu(&host, event, &menu, 77), 0);
    // Choosing id 12 calls note_menu with 77, 0 and 12 and returns its 5.
    EXPECT_EQ(gui__xm_menu_cb(nullptr, 12, 0), 5);
    EXPECT_EQ(menu_calls, std::vector<std::string>{"77 0 12"});
    report_capture cap;
    // A second choice from the same popup is refused with 31001, and note_menu is not called
    // again.
    EXPECT_EQ(gui__xm_menu_cb(nullptr, 11, 0), 31001);
    EXPECT_TRUE(cap.has("(last_popup_menu.active)"));
    EXPECT_EQ(menu_calls.size(), 1u);
    // Closes the popup menus still open so that they do not reach later tests.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("QMenu"))
            top->close();
}

TEST(gui_xm, menu_modes)
{
    struct {
        int f2, f4, f8;
        bool shown[6]; /* item modes 0, 1, 2, 4, 8, 3 */
    } cases[] = {
        {0, 0, 0, {false, true, false, false, false, true}},
        {1, 0, 1, {false, true, true, false, true, true}},
    };
    // In both cases an item is expected to be shown when its mode has bit 1 set or has a bit whose
    // flag is on. With flags 1, 0, 1, modes 2 and 8 join 1 and 3, mode 4 stays hidden, and mode 0
    // is never shown.
    const int modes[6] = {0, 1, 2, 4, 8, 3};
    for (const auto &c : cases) {
        gui__xm_set_menu_mode(c.f2, c.f4, c.f8);
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(gui__xm_menu_item_shown(modes[i]), c.shown[i]) << c.f2 << c.f4 << c.f8 << " mode " << modes[i];
    }
}

TEST(gui_xm, menu_clear_mark)
{
    gui_qt_menu_item_struc menu[3] = {{4, "a", 0, nullptr, nullptr, 1, nullptr},
                                      {9, "b", 0, nullptr, nullptr, 1, nullptr},
                                      {0, nullptr, 0, nullptr, nullptr, 1, nullptr}};
    // The item with id 9 has its item class cleared to 0, and the other items keep theirs.
    EXPECT_EQ(gui__xm_menu_clear_mark(menu, 9), 0);
    EXPECT_EQ(menu[1].item_class, 0);
    EXPECT_EQ(menu[0].item_class, 1);
    report_capture cap;
    // An id not in the menu gives 31001, with both a condition report and an error naming the id.
    EXPECT_EQ(gui__xm_menu_clear_mark(menu, 5), 31001);
    EXPECT_TRUE(cap.has("(menu[i].id == index)"));
    EXPECT_TRUE(cap.has("ERROR|Menu action not found - 5"));
}

/* ---- resources ---- */

TEST(gui_xm, set_values_colours_of_a_resource_record)
{
    testApp();
    struct {
        const char *id;
        int fg, bg;
        QColor text, window;
    } cases[] = {
        {"no foreground is black, no background leaves it", -1, -1, QColor(0, 0, 0), QColor(1, 2, 3)},
        {"both given", 990000, 999999, QColor(255, 0, 0), QColor(255, 255, 255)},
    };
    // Explicit styling is switched on for the cases, and the value the call returns is put back
    // after the loop.
    const char style = gui__qt_set_explicit_style(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QWidget w;
        // The palette starts at colours no case expects, so any change shows.
        QPalette p = w.palette();
        p.setColor(QPalette::WindowText, QColor(9, 9, 9));
        p.setColor(QPalette::Window, QColor(1, 2, 3));
        w.setPalette(p);
        // Only the foreground and background fields are given. A foreground of −1 turns the text
        // black over the prepared 9, 9, 9, while a background of −1 leaves 1, 2, 3 in place.
        const gui_xm_res_struc res = {nullptr, nullptr, c.fg, c.bg, -1, -1, -1, -1};
        gui__xm_set_values(&w, &res, nullptr, 0);
        EXPECT_EQ(w.palette().color(QPalette::WindowText), c.text);
        EXPECT_EQ(w.palette().color(QPalette::Window), c.window);
    }
    gui__qt_set_explicit_style(style);
}

/* ---- text lines ---- */

TEST(gui_xm, line_routines_of_texts)
{
    struct {
        const char *id;
        const char *text;
        int pos, lines, column;
    } counts[] = {
        {"first line", "ab\ncd\nef", 2, 0, 2},
        {"right after a line feed", "ab\ncd\nef", 3, 1, -1},
        {"inside the last line", "ab\ncd\nef", 8, 2, 1},
    };
    for (const auto &c : counts) {
        SCOPED_TRACE(c.id);
        // The column is preset to 99 so that each case shows it is written.
        int column = 99;
        // The count is the line index of pos. The column is pos itself on the first line. On later
        // lines it is pos minus the line's start minus one: 8 − 6 − 1 = 1, and right after a line
        // feed 3 − 3 − 1 = −1.
        EXPECT_EQ(gui__xm_text_count_lines(c.text, c.pos, &column), c.lines);
        EXPECT_EQ(column, c.column);
    }
    EXPECT_EQ(gui__xm_text_line_offset("ab\ncd\nef", 2), 6);
    EXPECT_EQ(gui__xm_text_line_offset("ab\ncd\nef", 0), 0);
    report_capture cap;
    // A negative line number gives −1 and is reported.
    EXPECT_EQ(gui__xm_text_line_offset("ab", -1), -1);
}

TEST(gui_xm, text_widget_lines)
{
    testApp();
    gui_page_textf_struc ext{};
    ext.columns = 20;
    ext.rows = 5;
    ext.label_mode = 1;
    gui_page_e_struc e{};
    e.name = "text";
    e.bg = e.fg = -1;
    e.ext = &ext;
    void *form = nullptr, *label = nullptr, *edit = nullptr, *button = nullptr, *units = nullptr;
    // With no parent, the text field gets its own top-level window, which is deleted at the end
    // through the form.
    ASSERT_EQ(gui__qt_create_text_field(nullptr, "text", &e, nullptr, nullptr, nullptr, 0, 0, nullptr, &form, &label,
                                        &edit, &button, &units),
              0);
    ASSERT_EQ(gui__xm_set_text(edit, "zero\none\ntwo\nthree\n"), 0);
    int count = -1;
    EXPECT_EQ(gui__xm_text_num_lines(edit, &count), 0);
    EXPECT_EQ(count, 3); /* the final line feed is not counted */
    char *data = nullptr;
    int *starts = nullptr;
    int n = 0;
    ASSERT_EQ(gui__xm_text_get_lines(edit, 1, 2, &data, &starts, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(data + starts[0], "one");
    EXPECT_STREQ(data + starts[1], "two");
    GEN_FREE(data);
    GEN_FREE(starts);
    delete zWidget(form)->window();
}
