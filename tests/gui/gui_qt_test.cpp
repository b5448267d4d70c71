/* Toolkit start, waits and injected clicks. */
#include "gui_test_app.h"

#include <QElapsedTimer>
#include <QTimer>

namespace
{

// Records the type and widget-local position of each mouse event it receives. It accepts these
// events so Qt does no further handling.
class ClickRecorder : public QWidget
{
public:
    std::vector<int> types;
    QPoint at;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick ||
            e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseMove) {
            types.push_back(e->type());
            at = static_cast<QMouseEvent *>(e)->position().toPoint();
            return true;
        }
        return QWidget::event(e);
    }
};

} // namespace

TEST(gui_qt, no_display_starts_nothing_and_returns_at_once)
{
    const bool appBefore = QCoreApplication::instance() != nullptr;
    // With no display, init creates no application if none existed. The wait, loop and click calls
    // return at once, and the flag is restored at the end for later tests.
    gui__x_set_no_display(1);
    EXPECT_EQ(gui__qt_init(), 0);
    if (!appBefore) {
        EXPECT_EQ(QCoreApplication::instance(), nullptr);
    }
    int flag = 0;
    gui__qt_wait(&flag, 0, nullptr);
    EXPECT_EQ(gui__qt_main_loop(nullptr, nullptr, nullptr, nullptr, 10), 0);
    EXPECT_EQ(gui__qt_send_click(nullptr, 1, 0, 0, 1, 0, 3), 0);
    gui__x_set_no_display(0);
}

TEST(gui_qt, second_init_makes_nothing_new)
{
    ZApplication *app = testApp();
    ASSERT_NE(app, nullptr);
    // A second init keeps the same application object.
    EXPECT_EQ(gui__qt_init(), 0);
    EXPECT_EQ(zApp(), app);
}

TEST(gui_qt, send_click_checks_target_and_count)
{
    testApp();
    ClickRecorder w;
    const struct {
        const char *id;
        void *target;
        int clicks;
        int status;
    } cases[] = {{"zero clicks", &w, 0, GUI_QT_STATUS_ARG},
                 {"three clicks", &w, 3, GUI_QT_STATUS_ARG},
                 {"target 1000", (void *)1000, 1, GUI_QT_STATUS_ARG},
                 {"null target", nullptr, 1, GUI_QT_STATUS_ARG}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(gui__qt_send_click(c.target, 1, 4, 5, Qt::LeftButton, 0, c.clicks), c.status);
    }
    EXPECT_TRUE(w.types.empty());

    // A count of 2 with the second argument 1 delivers one double-click event at (4, 5) before the
    // call returns.
    EXPECT_EQ(gui__qt_send_click(&w, 1, 4, 5, Qt::LeftButton, 0, 2), 0);
    ASSERT_EQ(w.types.size(), 1u);
    EXPECT_EQ(w.types[0], (int)QEvent::MouseButtonDblClick);
    EXPECT_EQ(w.at, QPoint(4, 5));
}

TEST(gui_qt, posted_click_waits_for_the_loop)
{
    testApp();
    ClickRecorder w;
    w.setMouseTracking(true);
    // With the second argument 0 the click is posted, so nothing arrives until events are
    // processed.
    EXPECT_EQ(gui__qt_send_click(&w, 0, 1, 2, Qt::LeftButton, 0, 1), 0);
    EXPECT_TRUE(w.types.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(w.types.size(), 1u);
    EXPECT_EQ(w.types[0], (int)QEvent::MouseButtonPress);

    EXPECT_EQ(gui__qt_send_motion(&w, 1, 7, 8, 0), 0);
    ASSERT_EQ(w.types.size(), 2u);
    EXPECT_EQ(w.types[1], (int)QEvent::MouseMove);
}

// With the flag already set, gui__qt_wait returns without delivering the posted User event. Only
// the later processEvents delivers it.
TEST(gui_qt, wait_with_flag_set_processes_no_event)
{
    testApp();
    QWidget target;
    EventCounter user(QEvent::User);
    target.installEventFilter(&user);
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    int flag = 1;
    gui__qt_wait(&flag, 100, nullptr);
    EXPECT_EQ(user.count, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(user.count, 1);
}

TEST(gui_qt, wait_ends_on_time_out)
{
    testApp();
    int flag = 0;
    QElapsedTimer clock;
    clock.start();
    gui__qt_wait(&flag, 50, nullptr);
    EXPECT_EQ(flag, 0);
    // Ends by the 50 ms time-out with the flag unchanged; 40 ms allows for timer coarseness.
    EXPECT_GE(clock.elapsed(), 40);
}

TEST(gui_qt, earlier_wait_timer_never_ends_a_later_wait)
{
    testApp();
    int first = 0;
    QTimer::singleShot(5, [&first]() { first = 1; });
    gui__qt_wait(&first, 60, nullptr);
    ASSERT_EQ(first, 1);

    /* The first wait's 60 ms would expire during this one. */
    int second = 0;
    QTimer::singleShot(200, [&second]() { second = 1; });
    // A time-out of 0 waits for the flag alone. The second flag is set after 200 ms, so an early
    // return caused by the first wait's timer would leave it 0.
    gui__qt_wait(&second, 0, nullptr);
    EXPECT_EQ(second, 1);
}

namespace
{
int beforeCalls = 0;
// Before hook: counts calls and returns 1.
char countBefore(int)
{
    beforeCalls++;
    return 1;
}
int tick()
{
    return 0;
}
} // namespace

TEST(gui_qt, main_loop_runs_with_hooks_and_update_timer)
{
    ZApplication *app = testApp();
    QWidget main;
    QTimer::singleShot(0, []() { QCoreApplication::exit(3); });
    beforeCalls = 0;
    // The queued exit(3) ends the loop, which returns 3 after showing main and running the before
    // hook. The update timer repeats at 10000 ms when 10 is passed.
    EXPECT_EQ(gui__qt_main_loop(&main, countBefore, nullptr, tick, 10), 3);
    EXPECT_TRUE(main.isVisible());
    ASSERT_NE(app->timer(), nullptr);
    EXPECT_EQ(app->timer()->objectName(), QString("Update Timer"));
    EXPECT_EQ(app->timer()->interval(), 10000);
    EXPECT_FALSE(app->timer()->isSingleShot());
    EXPECT_GT(beforeCalls, 0);
    // Stopped and unhooked so later tests see no timer and no counting hook.
    app->stopUpdateTimer();
    app->setBeforeHook(nullptr);
}

TEST(gui_qt, application_gets_only_the_empty_program_name)
{
    testApp();
    char **argv = nullptr;
    // Returns one argument, an empty program name, followed by a null entry.
    ASSERT_EQ(gui__qt_app_args(&argv), 1);
    EXPECT_STREQ(argv[0], "");
    EXPECT_EQ(argv[1], nullptr);
}
