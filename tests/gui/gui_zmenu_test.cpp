/* Menus report items by id; the mouse filter eats presses of one button; tool
 * buttons and list views call back with their group or reason. */
#include "gui_test_app.h"

namespace {

struct Call {
    void *w;
    int a, b;
};
std::vector<Call> menuCalls;

int recordMenu(void *w, int a, int b)
{
    menuCalls.push_back({w, a, b});
    return 0;
}

int filterCalls = 0;
void countFilter(QObject *, QMouseEvent *, int datum)
{
    filterCalls += datum;
}

ZListView *selectingView = nullptr;
int viewCalls = 0;
int reselect(void *, int, int)
{
    viewCalls++;
    if (selectingView)
        selectingView->setCurrentItem(selectingView->topLevelItem(1));
    return 0;
}

} // namespace

TEST(gui_zmenu, menu_bar_table_holds_a_thousand_ids)
{
    testApp();
    ZMenuBar bar(nullptr, "bar", recordMenu, 4, nullptr);
    std::vector<QMenu *> menus;
    for (int id = 0; id < 1001; id++) {
        menus.push_back(new QMenu(&bar));
        bar.registerPopup(menus.back(), id);
    }
    EXPECT_EQ(bar.popupCount, 1000);
    EXPECT_EQ(bar.findPopup(999), menus[999]);
    EXPECT_EQ(bar.findPopup(1000), nullptr);
    EXPECT_EQ(bar.findPopup(-1), nullptr);
    QMenu *other = new QMenu(&bar);
    bar.registerPopup(other, 7);
    EXPECT_EQ(bar.findPopup(7), other);
    EXPECT_EQ(bar.popupCount, 1000);
}

TEST(gui_zmenu, bar_reports_its_own_items_when_chosen_or_highlighted)
{
    testApp();
    ZMenuBar bar(nullptr, "bar", recordMenu, 4, nullptr);
    QAction *file = bar.insertItem("File", 11);
    ZPopupMenu *pull = new ZPopupMenu(&bar, "pull", recordMenu, nullptr);
    QAction *open = pull->insertItem("Open", 12);
    file->setMenu(pull);
    menuCalls.clear();
    emit bar.hovered(file);
    emit bar.triggered(file);
    ASSERT_EQ(menuCalls.size(), 2u);
    EXPECT_EQ(menuCalls[0].a, 4);
    EXPECT_EQ(menuCalls[0].b, 11);
    EXPECT_EQ(menuCalls[1].b, 11);

    menuCalls.clear();
    emit bar.hovered(open);
    EXPECT_TRUE(menuCalls.empty());
    open->trigger();
    ASSERT_EQ(menuCalls.size(), 1u);
    EXPECT_EQ(menuCalls[0].w, static_cast<QWidget *>(pull));
    EXPECT_EQ(menuCalls[0].a, 12);
    EXPECT_EQ(menuCalls[0].b, 0);
}

TEST(gui_zmenu, mouse_filter_eats_presses_of_its_button_only)
{
    testApp();
    const struct {
        const char *id;
        int kind;
        Qt::MouseButton button;
        bool eaten;
    } cases[] = {{"kind 3 right", 3, Qt::RightButton, true},
                 {"kind 3 left", 3, Qt::LeftButton, false},
                 {"kind 1 left", 1, Qt::LeftButton, true},
                 {"kind 2 middle", 2, Qt::MiddleButton, true},
                 {"kind 7 left", 7, Qt::LeftButton, false},
                 {"kind 7 right", 7, Qt::RightButton, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QWidget w;
        EventCounter presses(QEvent::MouseButtonPress);
        w.installEventFilter(&presses);
        /* Installed last, so asked first. */
        ZMouseFilter filter(c.kind, countFilter, 1);
        w.installEventFilter(&filter);
        filterCalls = 0;
        sendMouse(&w, QEvent::MouseButtonPress, QPoint(1, 1), c.button);
        EXPECT_EQ(filterCalls, c.eaten ? 1 : 0);
        EXPECT_EQ(presses.count, c.eaten ? 0 : 1);
    }
}

TEST(gui_zmenu, tool_button_of_a_group_reports_owner_and_value)
{
    testApp();
    QWidget owner, bar;
    ZToolButton grouped(QIcon(), "g", &bar, "tb", recordMenu, 3, 42, &owner);
    ZToolButton plain(&bar, "p", recordMenu, 8);
    menuCalls.clear();
    grouped.click();
    plain.click();
    ASSERT_EQ(menuCalls.size(), 2u);
    EXPECT_EQ(menuCalls[0].w, &owner);
    EXPECT_EQ(menuCalls[0].a, 3);
    EXPECT_EQ(menuCalls[0].b, 42);
    EXPECT_EQ(menuCalls[1].w, static_cast<QWidget *>(&plain));
    EXPECT_EQ(menuCalls[1].b, 0);
}

TEST(gui_zmenu, list_view_callback_changing_selection_does_not_recurse)
{
    testApp();
    ZListView view(nullptr, "v", reselect, 0, nullptr);
    new ZListViewItem(&view, 1);
    new ZListViewItem(&view, 2);
    selectingView = &view;
    viewCalls = 0;
    view.setCurrentItem(view.topLevelItem(0));
    EXPECT_EQ(viewCalls, 1);
    EXPECT_EQ(view.currentItem(), view.topLevelItem(1));
    selectingView = nullptr;
}

TEST(gui_zmenu, picture_entry_height_follows_font_or_picture)
{
    testApp();
    ZPopupMenu menu(nullptr, "m", nullptr, nullptr);
    ZMenuPixmapItem item(&menu, "menuPix", 3);
    QFont f = item.font();
    f.setPixelSize(20);
    item.setFont(f);
    const int fh = item.fontMetrics().height();
    const struct {
        const char *id;
        int picture;
        int expected;
    } cases[] = {{"low picture", fh - 4, fh}, {"tall picture", fh + 10, fh + 14}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        item.backgroundPixmap = QPixmap(10, c.picture);
        EXPECT_EQ(item.sizeHint().height(), c.expected);
        EXPECT_EQ(item.sizeHint().width(), 14);
    }
}
