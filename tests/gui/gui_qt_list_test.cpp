/* The list element and list calls, and menu bars built from menu tables:
 * grouped long pull-downs, tool buttons of main windows, pop-up entries. */
#include "gui_test_app.h"
#include "gui_test_util.h"

#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolBar>
#include <string>
#include <vector>

namespace
{

// Counts calls of countCall. A test that checks it sets it to 0 first.
int listCalls = 0;
// A list callback that only counts its calls and returns 0.
int countCall(void *, int, int)
{
    listCalls++;
    return 0;
}

/* A table of n entries named "i0".. with ids from 100, and its end record. */
std::vector<gui_qt_menu_item_struc> items(int n, int flags = 0, const char *picture = nullptr)
{
    // The names are static, so the c_str pointers in the returned table still point at live
    // strings after the call. Every call writes "i<k>" into slot k, so tables from earlier calls
    // still read the same names. n must stay within the 200 slots.
    static std::vector<std::string> names;
    names.resize(200);
    std::vector<gui_qt_menu_item_struc> v;
    for (int i = 0; i < n; i++) {
        names[i] = "i" + std::to_string(i);
        // Each entry has id 100 + i, its name, the given flags and the given picture.
        v.push_back({100 + i, names[i].c_str(), flags, nullptr, picture, 1, nullptr});
    }
    // An entry with id 0 and a null name ends the table.
    v.push_back({0, nullptr, 0, nullptr, nullptr, 1, nullptr});
    return v;
}

QString pictureFile()
{
    static QString path;
    // The picture is written once per process. The static QTemporaryDir keeps the folder, and with
    // it the file, for as long as the process runs.
    if (path.isEmpty()) {
        static QTemporaryDir dir;
        path = dir.filePath("picture.png");
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        img.save(path, "PNG");
    }
    return path;
}

} // namespace

TEST(gui_qt_list, stand_alone_flag_decides_the_filter_field)
{
    testApp();
    // word3 goes to no_filter. Only 1 makes the list stand alone: 0 and the other value 2 both get
    // a filter field.
    const struct {
        const char *id;
        int word3;
        const char *text;
        bool filter;
    } cases[] = {{"stand-alone", 1, "Files", false}, {"with filter", 0, "Files", true}, {"other value", 2, "", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QWidget parent;
        gui_page_list_struc x{};
        x.visible = 5;
        x.no_filter = c.word3;
        gui_page_e_struc e{};
        e.text = c.text;
        e.ext = &x;
        // filter starts as a non-null value, so the stand-alone case shows that the call writes
        // nullptr rather than leaving it untouched.
        void *container = nullptr, *list = nullptr, *filter = (void *)(uintptr_t)7;
        ASSERT_EQ(gui__qt_create_list(&parent, "l", &e, nullptr, nullptr, 0, &container, &list, &filter), 0);
        ASSERT_TRUE(zIsA(obj(list), "ZListBox"));
        if (!c.filter) {
            // Without a filter the list is its own container.
            EXPECT_EQ(container, list);
            EXPECT_EQ(filter, nullptr);
            continue;
        }
        EXPECT_TRUE(zIsA(obj(container), "ZForm"));
        ASSERT_TRUE(zIsA(obj(filter), "ZLineEdit"));
        // A new filter field starts with the text "*", and gui__qt_is_list_filter recognises it.
        EXPECT_EQ(static_cast<ZLineEdit *>(obj(filter))->text(), "*");
        EXPECT_TRUE(gui__qt_is_list_filter(filter));
        const bool hasLabel = static_cast<QWidget *>(obj(container))->findChild<ZLabel *>() != nullptr;
        // The form gets a label only when the element's text is not empty.
        EXPECT_EQ(hasLabel, c.text[0] != '\0');
    }
}

TEST(gui_qt_list, selection_types_give_list_modes)
{
    testApp();
    // Pairs of selection type and list mode. Types 0 to 3 map to modes 1, 3, 4 and 2, and the
    // unknown type 7 falls back to mode 1.
    const int cases[][2] = {{0, 1}, {1, 3}, {2, 4}, {3, 2}, {7, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c[0]);
        gui_page_list_struc x{};
        x.selection = c[0];
        x.no_filter = 1;
        gui_page_e_struc e{};
        e.ext = &x;
        void *container, *list, *filter;
        ASSERT_EQ(gui__qt_create_list(nullptr, "l", &e, nullptr, nullptr, 0, &container, &list, &filter), 0);
        EXPECT_EQ(static_cast<ZListBox *>(obj(list))->mode, c[1]);
        // The list is made without a parent, so each round deletes it.
        delete static_cast<QWidget *>(obj(list));
    }
}

TEST(gui_qt_list, select_all_off_without_callback)
{
    testApp();
    listCalls = 0;
    // The list has a callback, so the test can show that gui__qt_list_select with a last argument
    // of 0 never calls it.
    ZListBox l(nullptr, "l", countCall, 0, nullptr);
    const char *texts[] = {"a", "b", "c"};
    gui__qt_list_add_items(&l, texts, 3);
    gui__qt_list_select(&l, 1, 1, 0);
    EXPECT_EQ(l.selectedIndex, 1);
    EXPECT_TRUE(l.item(1)->isSelected());
    // Row -1 with 0 deselects every row and sets selectedIndex to -1.
    gui__qt_list_select(&l, -1, 0, 0);
    for (int i = 0; i < 3; i++)
        EXPECT_FALSE(l.item(i)->isSelected());
    EXPECT_EQ(l.selectedIndex, -1);
    EXPECT_EQ(listCalls, 0);
    QWidget notAList;
    // A widget that is not a ZListBox is rejected with GUI_QT_STATUS_ARG.
    EXPECT_EQ(gui__qt_list_select(&notAList, 0, 1, 0), GUI_QT_STATUS_ARG);
}

TEST(gui_qt_list, scroll_targets)
{
    // placement 0, 1 and 2 are top, centre and bottom. target is the row to scroll to and bottom
    // tells whether it is aligned at the bottom. For centring, the numbers fit row plus half the
    // visible rows, clamped to the last row: 10 + 3 = 13 becomes 11, and 2 + 3 = 5. A row past the
    // end, or -1, gives the last row, 11. A single row gives 0.
    const struct {
        const char *id;
        int count, row, placement, visible, target;
        bool bottom;
    } cases[] = {
        {"centre", 12, 10, 1, 6, 11, true},       {"centre inside", 12, 2, 1, 6, 5, true},
        {"top", 12, 4, 0, 6, 4, false},           {"bottom", 12, 4, 2, 6, 4, true},
        {"past the end", 12, 12, 0, 6, 11, true}, {"negative", 12, -1, 1, 6, 11, true},
        {"one row", 1, 3, 0, 6, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // target starts at a value the call can never produce, so every case shows the call writes
        // it.
        int target = -9;
        bool bottom = false;
        EXPECT_TRUE(zListScrollTarget(c.count, c.row, c.placement, c.visible, &target, &bottom));
        EXPECT_EQ(target, c.target);
        EXPECT_EQ(bottom, c.bottom);
    }
    int target;
    bool bottom;
    // An unknown placement, 5, makes the call return false.
    EXPECT_FALSE(zListScrollTarget(12, 3, 5, 6, &target, &bottom));
}

TEST(gui_qt_list, selected_rows_count_from_one)
{
    testApp();
    ZListBox l(nullptr, "l", nullptr, 0, nullptr);
    l.setMode(3);
    const char *texts[] = {"r0", "r1", "r2", "r3", "r4", "r5"};
    gui__qt_list_add_items(&l, texts, 6);
    l.item(2)->setSelected(true);
    l.item(5)->setSelected(true);
    int count = 0, *positions = nullptr;
    char **sel = nullptr;
    ASSERT_EQ(gui__qt_list_get_selected(&l, &count, &positions, &sel), 0);
    ASSERT_EQ(count, 2);
    // Positions count from one: rows 2 and 5 come back as 3 and 6.
    EXPECT_EQ(positions[0], 3);
    EXPECT_EQ(positions[1], 6);
    EXPECT_STREQ(sel[1], "r5");
    // The caller frees each returned string with gen__mem_free.
    for (int i = 0; i < count; i++)
        gen__mem_free(sel[i], 1, __FILE__, __LINE__);
    int row = -1;
    // gui__qt_list_select_text reports a zero-based row, unlike the positions above, so "r4" gives
    // 4.
    gui__qt_list_select_text(&l, "r4", 1, &row);
    EXPECT_EQ(row, 4);
    row = -1;
    gui__qt_list_select_text(&l, "R4", 1, &row);
    EXPECT_EQ(row, -1) << "the comparison is exact";
}

TEST(gui_qt_list, items_skip_empty_texts)
{
    testApp();
    ZListBox l(nullptr, "l", nullptr, 0, nullptr);
    const char *empty[] = {"", ""};
    // Empty texts are not added. Reading the items back still gives an array, holding only its
    // null end, with count 0.
    gui__qt_list_add_items(&l, empty, 2);
    char **out = nullptr;
    int count = -1;
    ASSERT_EQ(gui__qt_list_get_items(&l, 0, &out, &count), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(count, 0);
    gui__qt_list_free_items(out);
    gui__qt_list_clear(&l);
    // Once the list is cleared, no array is returned at all.
    ASSERT_EQ(gui__qt_list_get_items(&l, 0, &out, &count), 0);
    EXPECT_EQ(out, nullptr);
}

TEST(gui_qt_list, long_pull_downs_are_grouped)
{
    testApp();
    const struct {
        const char *id;
        int n;
        // Pull-downs of up to 25 entries stay flat. Longer ones are split into sub-menus of six:
        // 26 gives four sixes and a group of two, while 31 gives five sixes and leaves i30 as a
        // plain entry.
        std::vector<int> groups; /* entries per sub-menu, 0 for a plain entry */
    } cases[] = {
        {"25 stay flat", 25, {}},
        {"26 in five groups", 26, {6, 6, 6, 6, 2}},
        {"31 in five groups and a plain entry", 31, {6, 6, 6, 6, 6, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QWidget window;
        new QVBoxLayout(&window);
        std::vector<gui_qt_menu_item_struc> pd = items(c.n);
        // One pull-down titled "File", followed by the id 0 record that ends the table.
        gui_qt_menu_top_struc top[] = {{1, "File", 0, pd.data(), 1}, {0, nullptr, 0, nullptr, 0}};
        gui_qt_menubar_struc bar{-1, -1, nullptr, top};
        gui_page_e_struc e{};
        e.ext = &bar;
        void *b = nullptr;
        ASSERT_EQ(gui__qt_create_menu_bar(&window, "bar", &e, nullptr, 0, &b), 0);
        // The bar's first action carries the pull-down menu.
        QMenu *menu = static_cast<QMenuBar *>(obj(b))->actions().value(0)->menu();
        ASSERT_NE(menu, nullptr);
        const QList<QAction *> entries = menu->actions();
        if (c.groups.empty()) {
            EXPECT_EQ(entries.size(), c.n);
            EXPECT_EQ(entries[0]->menu(), nullptr);
            continue;
        }
        ASSERT_EQ(entries.size(), (qsizetype)c.groups.size());
        int first = 0;
        for (size_t g = 0; g < c.groups.size(); g++) {
            SCOPED_TRACE(g);
            if (c.groups[g] == 0) {
                EXPECT_EQ(entries[g]->menu(), nullptr);
                // A plain entry keeps its name as text and its id in data().
                EXPECT_EQ(entries[g]->text(), QString("i%1").arg(first));
                EXPECT_EQ(entries[g]->data().toInt(), 100 + first);
                continue;
            }
            ASSERT_NE(entries[g]->menu(), nullptr);
            EXPECT_EQ(entries[g]->menu()->actions().size(), c.groups[g]);
            // A group is titled by its first and last names, for example "i0 ... i5".
            EXPECT_EQ(entries[g]->text(), QString("i%1 ... i%2").arg(first).arg(first + c.groups[g] - 1));
            first += c.groups[g];
        }
    }
}

/* Each choice of a pull-down entry reaches the bar's callback once, with the
 * bar's client value and the entry's id: by the mouse in the menu, by its
 * accelerator, inside a sub-menu of a grouped pull-down. */
struct barCall {
    void *w;
    int data, id;
};
std::vector<barCall> barCalls;
int recordBar(void *w, int data, int id)
{
    barCalls.push_back({w, data, id});
    return 0;
}

// The menu is popped up first so that actionGeometry gives a real place. Press and release are
// sent straight to the menu at the entry's centre. The release carries no buttons because the left
// button is up by then.
void clickEntry(QMenu *menu, QAction *a)
{
    menu->popup(QPoint(0, 0));
    const QPoint at = menu->actionGeometry(a).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(menu, &press);
    QApplication::sendEvent(menu, &release);
}

TEST(gui_qt_list, pull_down_entries_report_through_the_bar)
{
    testApp();
    QWidget window;
    new QVBoxLayout(&window);
    std::vector<gui_qt_menu_item_struc> flat = items(3);
    std::vector<gui_qt_menu_item_struc> grouped = items(31);
    // The long pull-down's ids are shifted to 1100..1130, so they cannot clash with the flat ones,
    // 100..102.
    for (gui_qt_menu_item_struc &it : grouped)
        it.id += 1000;
    gui_qt_menu_top_struc top[] = {
        {1, "File", 0, flat.data(), 1}, {2, "Long", 0, grouped.data(), 1}, {0, nullptr, 0, nullptr, 0}};
    gui_qt_menubar_struc bar{-1, -1, nullptr, top};
    gui_page_e_struc e{};
    e.ext = &bar;
    void *b = nullptr;
    // The client value 7 must come back as the data of every call.
    ASSERT_EQ(gui__qt_create_menu_bar(&window, "bar", &e, recordBar, 7, &b), 0);
    ZMenuBar *menuBar = static_cast<ZMenuBar *>(obj(b));
    QMenu *file = menuBar->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);

    // The record is cleared before each choice, so the size shows how many calls that one choice
    // made.
    barCalls.clear();
    QAction *open = zFindMenuItem(menuBar, 101);
    ASSERT_NE(open, nullptr);
    clickEntry(file, open);
    /* the bar sees the same choice once more, as when the menu was opened from it */
    emit menuBar->triggered(open);
    // The menu and the bar both saw the choice, yet the callback ran only once.
    ASSERT_EQ(barCalls.size(), 1u) << "clicked";
    EXPECT_EQ(barCalls[0].w, static_cast<QWidget *>(menuBar));
    EXPECT_EQ(barCalls[0].data, 7);
    EXPECT_EQ(barCalls[0].id, 101);

    barCalls.clear();
    zFindMenuItem(menuBar, 102)->trigger();
    ASSERT_EQ(barCalls.size(), 1u) << "accelerator";
    EXPECT_EQ(barCalls[0].id, 102);

    barCalls.clear();
    // Id 1127 is i27, which sits inside the sub-menu "i24 ... i29". zFindMenuItem still finds it
    // from the bar.
    QAction *deep = zFindMenuItem(menuBar, 1127);
    ASSERT_NE(deep, nullptr);
    deep->trigger();
    ASSERT_EQ(barCalls.size(), 1u) << "entry of a sub-menu";
    EXPECT_EQ(barCalls[0].id, 1127);
}

TEST(gui_qt_list, tool_buttons_only_in_main_windows)
{
    testApp();
    const QByteArray picture = pictureFile().toLocal8Bit();
    // Entries with flags 16 and a picture ask for tool buttons. The "Plain" pull-down has no flags
    // and asks for none.
    std::vector<gui_qt_menu_item_struc> pd = items(2, 16, picture.constData());
    std::vector<gui_qt_menu_item_struc> plain = items(2);
    gui_qt_menu_top_struc top[] = {
        {1, "Tools", 0, pd.data(), 1}, {2, "Plain", 0, plain.data(), 1}, {0, nullptr, 0, nullptr, 0}};
    gui_qt_menubar_struc bar{-1, -1, nullptr, top};
    gui_page_e_struc e{};
    e.ext = &bar;

    void *mw = nullptr, *form = nullptr;
    // The bar is built on the form of a main window, which is where tool buttons can appear.
    ASSERT_EQ(gui__qt_create_main_window("m", 300, 200, &mw, &form), 0);
    void *b = nullptr;
    ASSERT_EQ(gui__qt_create_menu_bar(form, "bar", &e, nullptr, 0, &b), 0);
    QMainWindow *main = static_cast<QMainWindow *>(obj(mw));
    const QList<QToolBar *> bars = main->findChildren<QToolBar *>();
    ASSERT_EQ(bars.size(), 1) << "the tool bar asking for no buttons is removed again";
    EXPECT_EQ(bars[0]->findChildren<ZToolButton *>().size(), 2);
    ZMenuBar *menuBar = static_cast<ZMenuBar *>(obj(b));
    EXPECT_TRUE(zIsA(menuBar->findPopup(101), "ZToolButton"));

    int id = 0;
    // State 3 disables the menu entry and hides its tool button, and the id is reported back. An
    // unknown id reports -1.
    gui__qt_set_item_state(b, 101, 3, &id);
    EXPECT_EQ(id, 101);
    EXPECT_FALSE(zFindMenuItem(menuBar, 101)->isEnabled());
    EXPECT_TRUE(menuBar->findPopup(101)->isHidden());
    gui__qt_set_item_state(b, 999, 0, &id);
    EXPECT_EQ(id, -1);
    // Deleting the main window also removes the bar and buttons built on its form.
    delete main;

    QDialog dialog;
    new QVBoxLayout(&dialog);
    // The same table under a dialog makes neither a tool bar nor tool buttons.
    ASSERT_EQ(gui__qt_create_menu_bar(&dialog, "bar", &e, nullptr, 0, &b), 0);
    EXPECT_TRUE(dialog.findChildren<QToolBar *>().isEmpty());
    EXPECT_TRUE(dialog.findChildren<ZToolButton *>().isEmpty());
}

TEST(gui_qt_list, toggle_items_start_off_and_drive_their_button)
{
    testApp();
    const QByteArray picture = pictureFile().toLocal8Bit();
    // With flags 8, 4 and 32 and a picture, the entry becomes a toggle with a linked tool button.
    // Both start unchecked, and triggering the entry checks the button as well.
    std::vector<gui_qt_menu_item_struc> pd = items(1, 8 | 4 | 32, picture.constData());
    gui_qt_menu_top_struc top[] = {{1, "View", 0, pd.data(), 1}, {0, nullptr, 0, nullptr, 0}};
    gui_qt_menubar_struc bar{-1, -1, nullptr, top};
    gui_page_e_struc e{};
    e.ext = &bar;
    void *mw, *form, *b;
    ASSERT_EQ(gui__qt_create_main_window("m", 300, 200, &mw, &form), 0);
    ASSERT_EQ(gui__qt_create_menu_bar(form, "bar", &e, nullptr, 0, &b), 0);
    ZMenuBar *menuBar = static_cast<ZMenuBar *>(obj(b));
    QAction *a = zFindMenuItem(menuBar, 100);
    ASSERT_NE(a, nullptr);
    QAbstractButton *button = qobject_cast<QAbstractButton *>(menuBar->findPopup(100));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(a->isChecked());
    EXPECT_FALSE(button->isChecked());
    a->trigger();
    EXPECT_TRUE(button->isChecked());
    char checked = 0;
    int id = 0;
    // The checked state reads back as 1 through the bar's handle.
    gui__qt_get_item_checked(b, 100, &checked, &id);
    EXPECT_EQ(checked, 1);
    delete static_cast<QWidget *>(obj(mw));
}

TEST(gui_qt_list, spacer_and_picture_entries)
{
    testApp();
    const QByteArray picture = pictureFile().toLocal8Bit();
    // A separator entry becomes a QWidgetAction holding a widget named "space". Flag 2 with a
    // readable picture gives a "menuPix" widget. Flag 2 with a file that cannot be read falls back
    // to a text action.
    gui_qt_menu_top_struc top[] = {{GUI_QT_MENU_SEPARATOR, "", 0, nullptr, 1},
                                   {5, picture.constData(), 2, nullptr, 1},
                                   {6, "missing.png", 2, nullptr, 1},
                                   {0, nullptr, 0, nullptr, 0}};
    gui_qt_menubar_struc bar{-1, -1, nullptr, top};
    gui_page_e_struc e{};
    e.ext = &bar;
    QWidget w;
    new QVBoxLayout(&w);
    void *b;
    ASSERT_EQ(gui__qt_create_menu_bar(&w, "bar", &e, nullptr, 0, &b), 0);
    const QList<QAction *> entries = static_cast<QMenuBar *>(obj(b))->actions();
    ASSERT_EQ(entries.size(), 3);
    QWidgetAction *space = qobject_cast<QWidgetAction *>(entries[0]);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->defaultWidget()->objectName(), "space");
    QWidgetAction *pic = qobject_cast<QWidgetAction *>(entries[1]);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->defaultWidget()->objectName(), "menuPix");
    EXPECT_EQ(entries[2]->text(), "missing.png") << "a missing picture shows its text";
}

TEST(gui_qt_list, coloured_pop_up_entries)
{
    testApp();
    gui_qt_popup_item_struc sub[] = {{21, "inner", 0, nullptr, 1}, {0, nullptr, 0, nullptr, 0}};
    // With these values the first two entries become ZCustomMenuItem, red on black and spanning
    // the full width, and the second also keeps its sub-menu. The third entry's value gives a
    // plain action.
    gui_qt_popup_item_struc list[] = {{1, "red", 1990000, nullptr, 1},
                                      {2, "sub", 1990000, sub, 1},
                                      {3, "plain", 990000, nullptr, 1},
                                      {0, nullptr, 0, nullptr, 0}};
    gui_qt_popup_struc d{-1, 0, nullptr, 0, 0, list};
    QWidget w;
    void *menu = nullptr;
    ASSERT_EQ(gui__qt_popup_menu(&w, nullptr, &d, nullptr, 1, 1, &menu), 0);
    QMenu *m = static_cast<QMenu *>(obj(menu));
    const QList<QAction *> entries = m->actions();
    ASSERT_EQ(entries.size(), 3);
    ZCustomMenuItem *coloured = qobject_cast<ZCustomMenuItem *>(entries[0]);
    ASSERT_NE(coloured, nullptr);
    EXPECT_EQ(coloured->background, QColor(255, 0, 0));
    EXPECT_EQ(coloured->foreground, QColor(Qt::black));
    EXPECT_TRUE(coloured->fullSpan());
    EXPECT_NE(entries[1]->menu(), nullptr);
    EXPECT_EQ(qobject_cast<ZCustomMenuItem *>(entries[2]), nullptr);
    // The pop-up is shown, so it is closed before the test deletes the menu it was handed.
    m->close();
    delete m;
}
