/* Menus report items by id; the mouse filter eats presses of one button; tool
 * buttons and list views call back with their group or reason. */
#include "gui_test_app.h"

#include <unistd.h>

namespace
{

// One recorded menu callback: the widget handle and the two integers the toolkit passed.
// recordMenu appends these in call order.
struct Call {
    void *w;
    int a, b;
};
// Shared by every test that uses recordMenu. Earlier tests leave entries behind, so each test
// clears it just before the actions it checks.
std::vector<Call> menuCalls;

// Has the toolkit's callback signature. It stores its three arguments and always returns 0.
int recordMenu(void *w, int a, int b)
{
    menuCalls.push_back({w, a, b});
    return 0;
}

// countFilter adds its datum here and keeps the object it was handed. Each case resets both, so a
// case sees only its own call.
int filterCalls = 0;
void *filterObject = nullptr;
/* A routine of the toolkit layer's type: the object and the event as handles. */
void countFilter(void *object, void *event, int datum)
{
    filterCalls += datum;
    filterObject = object;
    // The filter should hand on only the press that it eats, so any other event type reaching this
    // routine fails the case.
    EXPECT_EQ(static_cast<QEvent *>(event)->type(), QEvent::MouseButtonPress);
}

// While set, reselect moves the current item of this view from inside the view's own callback. The
// list view test clears it afterwards so that no later callback touches the destroyed view.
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

// Registers 1001 popups under ids 0 to 1000, but the table is expected to hold 1000. So id 1000 is
// not found and -1 is refused. Registering id 7 again replaces its menu without raising the count.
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
    // The 4 given here comes back as the first integer of every call reported for the bar's own
    // items.
    ZMenuBar bar(nullptr, "bar", recordMenu, 4, nullptr);
    QAction *file = bar.insertItem("File", 11);
    ZPopupMenu *pull = new ZPopupMenu(&bar, "pull", recordMenu, nullptr);
    QAction *open = pull->insertItem("Open", 12);
    file->setMenu(pull);
    menuCalls.clear();
    // Both highlighting and choosing the bar's own item produce a call: the bar's number 4 first,
    // then item id 11.
    emit bar.hovered(file);
    emit bar.triggered(file);
    ASSERT_EQ(menuCalls.size(), 2u);
    EXPECT_EQ(menuCalls[0].a, 4);
    EXPECT_EQ(menuCalls[0].b, 11);
    EXPECT_EQ(menuCalls[1].b, 11);

    // An item of the attached pulldown reports nothing through the bar when highlighted. When
    // triggered, it reports through the pulldown with its id 12 first and 0 second.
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
    // Each case pairs a filter kind with the button pressed. An eaten press reaches countFilter
    // and never the counter installed behind the filter. In these cases, kind 7 eats neither left
    // nor right presses.
    const struct {
        const char *id;
        int kind;
        Qt::MouseButton button;
        bool eaten;
    } cases[] = {{"kind 3 right", 3, Qt::RightButton, true}, {"kind 3 left", 3, Qt::LeftButton, false},
                 {"kind 1 left", 1, Qt::LeftButton, true},   {"kind 2 middle", 2, Qt::MiddleButton, true},
                 {"kind 7 left", 7, Qt::LeftButton, false},  {"kind 7 right", 7, Qt::RightButton, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh widget for each case, so filters from earlier cases are gone.
        QWidget w;
        EventCounter presses(QEvent::MouseButtonPress);
        w.installEventFilter(&presses);
        /* Installed last, so asked first. */
        ZMouseFilter filter(c.kind, countFilter, 1);
        w.installEventFilter(&filter);
        filterCalls = 0;
        filterObject = nullptr;
        sendMouse(&w, QEvent::MouseButtonPress, QPoint(1, 1), c.button);
        EXPECT_EQ(filterCalls, c.eaten ? 1 : 0);
        // The filter passes the watched object as a plain handle. The widget is converted through
        // QObject the same way before the comparison, so the pointer values match.
        EXPECT_EQ(filterObject, c.eaten ? static_cast<void *>(static_cast<QObject *>(&w)) : nullptr);
        EXPECT_EQ(presses.count, c.eaten ? 0 : 1);
    }
}

// The grouped button reports for its owner, with group 3 and value 42. The plain button reports
// itself with 8 first and 0 as its second integer.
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

// reselect changes the current item from inside the callback. The test expects that change to
// stand and the callback to run only once, so the nested change is not reported again.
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

// With a 20-pixel font of height fh, a picture 4 pixels lower than fh gives an entry height of fh.
// A picture 10 pixels taller gives fh + 14. In both cases the width stays 14.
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

// Without a picture, the canvas is 400 by 440 and white. A version string is stored with "Version
// " in front, and an absent one stays empty.
TEST(gui_zmenu, splash_without_picture_is_a_white_canvas_with_blue_title)
{
    testApp();
    ZSplash splash(nullptr, nullptr, "Viewer", "footnote", nullptr);
    EXPECT_EQ(splash.canvas->size(), QSize(400, 440));
    EXPECT_TRUE(splash.version.isEmpty());
    ZSplash versioned(nullptr, nullptr, nullptr, nullptr, "08.02");
    EXPECT_EQ(versioned.version, QString("Version 08.02"));
    splash.show();
    QImage img = splash.canvas->grab().toImage();
    EXPECT_EQ(img.pixel(2, 2), QColor(Qt::white).rgb());
    bool blue = false;
    // Looks for one pure blue title pixel in the band x 100 to 299, y 180 to 259. Both loops stop
    // at the first hit.
    for (int y = 180; y < 260 && !blue; y++)
        for (int x = 100; x < 300 && !blue; x++)
            blue = img.pixel(x, y) == QColor(Qt::blue).rgb();
    EXPECT_TRUE(blue);
}

TEST(gui_zmenu, socket_notifier_passes_the_socket_number)
{
    testApp();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Static, so that the lambda, which captures nothing, can still write it.
    static int seen;
    seen = -1;
    ZSocketNotifier notifier(
        fds[0], QSocketNotifier::Read, [](void *, int *socket, int) { return seen = *socket; }, nullptr);
    // One byte written to the pipe makes its read end readable, which should fire the notifier
    // with that descriptor.
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    int flag = 0;
    // Runs the event loop in up to 50 short waits and stops as soon as the callback has stored a
    // socket number.
    for (int i = 0; i < 50 && seen < 0; i++)
        gui__qt_wait(&flag, 10, nullptr);
    EXPECT_EQ(seen, fds[0]);
    // The notifier is disabled before both descriptors are closed.
    notifier.setEnabled(false);
    close(fds[0]);
    close(fds[1]);
}

// Button kind 2 gets a 9 by 9 arrow icon. The left middle pixel is opaque black and the right
// middle pixel is transparent. The top middle pixel is opaque and the top left corner is
// transparent.
TEST(gui_zmenu, arrow_icon_two_points_left)
{
    testApp();
    ZPushButton button("", nullptr, "b", nullptr, 0, nullptr, 2);
    QImage img = button.icon().pixmap(9, 9).toImage();
    ASSERT_EQ(img.size(), QSize(9, 9));
    EXPECT_EQ(qAlpha(img.pixel(0, 4)), 255);
    EXPECT_EQ(img.pixel(0, 4) & 0xffffff, 0u);
    EXPECT_EQ(qAlpha(img.pixel(8, 4)), 0);
    EXPECT_EQ(qAlpha(img.pixel(4, 0)), 255);
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
}
