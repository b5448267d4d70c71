/* Application object: hooks around outermost events, deferred deletion of
 * top-level windows, the dispatch guard and the guarded event pump. */
#include "gui_test_app.h"

#include <QKeyEvent>
#include <QAbstractEventDispatcher>
#include <QBasicTimer>
#include <QProgressDialog>
#include <QWindow>
#include <vector>

namespace
{

// Every flag passed to recordingHook, in call order. SetUp clears it, and so does each case of the
// per-type test, so its size counts the hook calls for one event.
std::vector<int> hookFlags;
// Counts calls of countingAfterHook. It is reset before each send, so a value of 1 means the after
// hook ran exactly once for that event.
int afterCount = 0;
// When true, recordingHook returns 0 for key presses and releases. The dropped-key test expects
// that return value to stop the key from being delivered.
bool dropKeys = false;

// Records the flag, then returns 0 to drop a key event or 1 to let it through. It tells keys apart
// through zApp()->type(), so the drop works only because the type of the event in hand is already
// recorded when the hook is called.
char recordingHook(int flag)
{
    hookFlags.push_back(flag);
    if (dropKeys && (zApp()->type() == QEvent::KeyPress || zApp()->type() == QEvent::KeyRelease))
        return 0;
    return 1;
}

void countingAfterHook()
{
    afterCount++;
}

// All tests share the one application from testApp(). The hooks and globals are reset around each
// test so a hook set by one test never runs during the events of a later one.
class ZAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = testApp();
        ASSERT_NE(app, nullptr);
        hookFlags.clear();
        afterCount = 0;
        dropKeys = false;
    }
    // Clears both hooks. Without this, recordingHook and countingAfterHook would keep firing for
    // every event sent by later tests.
    void TearDown() override
    {
        app->setBeforeHook(nullptr);
        app->setAfterHook(nullptr);
    }
    ZApplication *app = nullptr;
};

/* An outermost event for a widget of no interest: windows awaiting deletion
 * go with it. */
void sendOutermostEvent()
{
    // A fresh widget that nothing watches. The event is sent straight from test code, outside any
    // handler, so it is an outermost event and triggers the pending deletions.
    QWidget other;
    QEvent next(QEvent::User);
    QApplication::sendEvent(&other, &next);
}

/* A widget whose handler of one custom event runs a nested event pump. */
class PumpingWidget : public QWidget
{
public:
    // The window that receives the ZEV_DELETE posted from inside the handler.
    QWidget *doomed = nullptr;
    bool event(QEvent *e) override
    {
        // The delete is posted and then pumped while this handler is still running. The deletion
        // therefore happens in a nested pump, which is the case where the test expects it to be
        // deferred.
        if (e->type() == QEvent::Type(QEvent::User + 7)) {
            QCoreApplication::postEvent(doomed, new ZCustomEvent(ZEV_DELETE));
            QCoreApplication::processEvents();
            return true;
        }
        return QWidget::event(e);
    }
};

} // namespace

// For each event type: exactly one before-hook call with the expected flag (1 for presses,
// releases, double clicks and keys; 0 for moves and user events) and one after-hook call.
TEST_F(ZAppTest, before_hook_flag_per_event_type)
{
    app->setBeforeHook(recordingHook);
    app->setAfterHook(countingAfterHook);
    QWidget w;
    const struct {
        const char *id;
        QEvent::Type type;
        int flag;
    } cases[] = {{"press", QEvent::MouseButtonPress, 1},
                 {"move", QEvent::MouseMove, 0},
                 {"release", QEvent::MouseButtonRelease, 1},
                 {"dblclick", QEvent::MouseButtonDblClick, 1},
                 {"key", QEvent::KeyPress, 1},
                 {"keyup", QEvent::KeyRelease, 1},
                 {"user", QEvent::User, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        hookFlags.clear();
        afterCount = 0;
        if (c.type == QEvent::KeyPress || c.type == QEvent::KeyRelease) {
            QKeyEvent k(c.type, Qt::Key_A, Qt::ShiftModifier);
            QApplication::sendEvent(&w, &k);
        } else if (c.type == QEvent::User) {
            QEvent u(QEvent::User);
            QApplication::sendEvent(&w, &u);
        } else {
            sendMouse(&w, c.type, QPoint(3, 4), Qt::RightButton);
        }
        ASSERT_EQ(hookFlags.size(), 1u);
        EXPECT_EQ(hookFlags[0], c.flag);
        EXPECT_EQ(afterCount, 1);
        // The recorded type outlives the dispatch. After the send returns it still holds the type
        // of the event just handled.
        EXPECT_EQ(app->type(), (int)c.type);
        // Once dispatch has returned, no receiver is current.
        EXPECT_EQ(app->currentReceiver(), nullptr);
    }
}

// A move records its type but keeps the button and modifiers recorded by the press. The move is
// sent with NoButton, so overwriting the button would show up as 0.
TEST_F(ZAppTest, move_changes_only_the_recorded_type)
{
    app->setBeforeHook(recordingHook);
    QWidget w;
    sendMouse(&w, QEvent::MouseButtonPress, QPoint(1, 1), Qt::RightButton, Qt::ControlModifier);
    // The values recorded by the press, captured here to compare against after the move.
    const int state = app->state(), button = app->button();
    EXPECT_EQ(button, (int)Qt::RightButton);
    EXPECT_NE(state & Qt::ControlModifier, 0);
    sendMouse(&w, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(app->type(), (int)QEvent::MouseMove);
    EXPECT_EQ(app->button(), button);
    EXPECT_EQ(app->state(), state);
}

TEST_F(ZAppTest, no_before_hook_records_nothing_but_after_hook_runs)
{
    app->setAfterHook(countingAfterHook);
    QWidget w;
    // evType is set to 0 first, so any type written during the send would show. This also keeps a
    // stale value from an earlier test from passing.
    app->evType = 0;
    afterCount = 0;
    sendMouse(&w, QEvent::MouseButtonPress, QPoint(1, 1));
    EXPECT_EQ(app->type(), 0);
    EXPECT_EQ(afterCount, 1);
}

// A hook returning 0 makes sendEvent return false. The widget's filter sees nothing, yet the after
// hook still runs. With dropKeys off again, the same key is delivered.
TEST_F(ZAppTest, dropped_key_is_not_delivered_and_after_hook_still_runs)
{
    dropKeys = true;
    app->setBeforeHook(recordingHook);
    app->setAfterHook(countingAfterHook);
    QWidget w;
    EventCounter keys(QEvent::KeyPress);
    w.installEventFilter(&keys);
    afterCount = 0;
    QKeyEvent k(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
    EXPECT_FALSE(QApplication::sendEvent(&w, &k));
    EXPECT_EQ(keys.count, 0);
    EXPECT_EQ(afterCount, 1);

    dropKeys = false;
    QKeyEvent k2(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
    QApplication::sendEvent(&w, &k2);
    EXPECT_EQ(keys.count, 1);
}

// A ZEV_DELETE handled inside a nested pump leaves the dialog alive but pending deletion. Events
// to it are refused until the next outermost event deletes it, which turns the QPointer null.
TEST_F(ZAppTest, delete_during_nested_pump_waits_for_next_outermost_event)
{
    app->setBeforeHook(recordingHook);
    QPointer<QDialog> dialog = new QDialog();
    EventCounter userEvents(QEvent::Type(QEvent::User + 8));
    dialog->installEventFilter(&userEvents);
    PumpingWidget trigger;
    trigger.doomed = dialog;
    QEvent go(QEvent::Type(QEvent::User + 7));
    QApplication::sendEvent(&trigger, &go);

    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(app->isPendingDeletion(dialog));
    QEvent more(QEvent::Type(QEvent::User + 8));
    // The refusal happens before the dialog's own event filter runs, since userEvents counts
    // nothing.
    EXPECT_FALSE(QApplication::sendEvent(dialog, &more));
    EXPECT_EQ(userEvents.count, 0);

    sendOutermostEvent();
    EXPECT_TRUE(dialog.isNull());
}

// With no handler running, a posted ZEV_DELETE deletes the top-level dialog at once, and its child
// goes with it. The same event sent to a child that is not top-level returns false and leaves the
// child alive.
TEST_F(ZAppTest, delete_when_idle_is_immediate_and_children_are_refused)
{
    QPointer<QDialog> dialog = new QDialog();
    QPointer<QWidget> child = new QWidget(dialog);
    ZCustomEvent toChild(ZEV_DELETE);
    EXPECT_FALSE(QApplication::sendEvent(child, &toChild));
    EXPECT_FALSE(child.isNull());

    QCoreApplication::postEvent(dialog, new ZCustomEvent(ZEV_DELETE));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(child.isNull());
}

// Traced through the steps: a take succeeds only when the guard is free, and every free returns
// false yet releases it. An alternate take (TAKE2) holds the guard so that a plain take fails,
// until FREE2 releases it.
TEST_F(ZAppTest, dispatch_guard_events)
{
    const struct {
        const char *id;
        int type;
        bool result;
    } steps[] = {{"take", ZEV_GUARD_TAKE, true},       {"take again", ZEV_GUARD_TAKE, false},
                 {"free", ZEV_GUARD_FREE, false},      {"take alt", ZEV_GUARD_TAKE2, true},
                 {"take held", ZEV_GUARD_TAKE, false}, {"free alt", ZEV_GUARD_FREE2, false},
                 {"take free", ZEV_GUARD_TAKE, true},  {"release", ZEV_GUARD_FREE, false}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.id);
        ZCustomEvent e(s.type);
        // Guard events go to the application object itself, and the return value of sendEvent is
        // the step's result.
        EXPECT_EQ(QApplication::sendEvent(app, &e), s.result);
    }
    // After the final release, nothing holds the guard.
    EXPECT_FALSE(ZApplication::dispatchGuardSet());
}

// During the guarded pump, a mouse press posted to a plain window is dropped, while a press posted
// to a button inside a QProgressDialog is delivered. A non-input user event reaches the plain
// window too, and the busy flag is cleared on return.
TEST_F(ZAppTest, guarded_pump_lets_input_reach_only_progress_dialogs)
{
    app->setBeforeHook(recordingHook);
    QWidget mainWindow;
    QProgressDialog progress;
    QPushButton *cancel = new QPushButton("Cancel", &progress);
    EventCounter mainPresses(QEvent::MouseButtonPress), progressPresses(QEvent::MouseButtonPress);
    EventCounter mainUser(QEvent::User);
    mainWindow.installEventFilter(&mainPresses);
    mainWindow.installEventFilter(&mainUser);
    cancel->installEventFilter(&progressPresses);
    // Returns a new heap event on each call, because postEvent takes ownership of each event it
    // queues.
    auto press = []() {
        return new QMouseEvent(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
    };
    QCoreApplication::postEvent(&mainWindow, press());
    QCoreApplication::postEvent(cancel, press());
    QCoreApplication::postEvent(&mainWindow, new QEvent(QEvent::User));
    app->processEventsGuarded();
    EXPECT_EQ(mainPresses.count, 0);
    EXPECT_EQ(progressPresses.count, 1);
    EXPECT_EQ(mainUser.count, 1);
    EXPECT_FALSE(app->isBusy());
}

// timer_act sets a flag that takeTimerFired returns and clears, so a second take reads false.
TEST_F(ZAppTest, timer_fired_flag_is_taken_once)
{
    app->timer_act();
    EXPECT_TRUE(app->takeTimerFired());
    EXPECT_FALSE(app->takeTimerFired());
}

// The same filtering holds for presses posted to QWindow objects rather than widgets. Both windows
// are shown and processed first so their window handles exist.
TEST_F(ZAppTest, guarded_pump_filters_input_given_to_windows)
{
    QWidget mainWindow;
    QProgressDialog progress;
    mainWindow.show();
    progress.show();
    QCoreApplication::processEvents();
    ASSERT_NE(mainWindow.windowHandle(), nullptr);
    ASSERT_NE(progress.windowHandle(), nullptr);
    EventCounter mainPresses(QEvent::MouseButtonPress), progressPresses(QEvent::MouseButtonPress);
    mainWindow.windowHandle()->installEventFilter(&mainPresses);
    progress.windowHandle()->installEventFilter(&progressPresses);
    auto press = []() {
        return new QMouseEvent(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
    };
    QCoreApplication::postEvent(mainWindow.windowHandle(), press());
    QCoreApplication::postEvent(progress.windowHandle(), press());
    app->processEventsGuarded();
    EXPECT_EQ(mainPresses.count, 0);
    EXPECT_EQ(progressPresses.count, 1);
}

/* A press on one window whose release arrives while a handler pumps events
 * (a double click that opens a popup under the pointer): the release is kept
 * from the widget, yet the next move over another window, without a button,
 * reaches the widget under the pointer there. */
TEST_F(ZAppTest, a_release_swallowed_while_pumping_still_ends_the_press)
{
    QWidget first, second;
    QWidget *pressed = new QWidget(&first), *under = new QWidget(&second);
    for (QWidget *w : {pressed, under}) {
        w->setGeometry(0, 0, 80, 60);
        w->setMouseTracking(true);
    }
    for (QWidget *top : {&first, &second}) {
        top->resize(100, 80);
        top->show();
    }
    QCoreApplication::processEvents();
    EventCounter releases(QEvent::MouseButtonRelease), pressedMoves(QEvent::MouseMove), underMoves(QEvent::MouseMove);
    pressed->installEventFilter(&releases);
    pressed->installEventFilter(&pressedMoves);
    under->installEventFilter(&underMoves);
    // The press must be delivered before the swallowed release can end it, hence the ASSERT.
    ASSERT_TRUE(windowMouse(pressed, QEvent::MouseButtonPress, QPoint(10, 10)));
    windowMouse(pressed, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, true);
    app->processEventsGuarded();
    EXPECT_EQ(releases.count, 0) << "the widget does not see the release";
    // The move carries no button. It reaches the widget under the pointer in the second window,
    // and the first widget gets none, so the swallowed release did not leave the press holding the
    // mouse.
    windowMouse(under, QEvent::MouseMove, QPoint(20, 20), Qt::NoButton);
    EXPECT_EQ(underMoves.count, 1);
    EXPECT_EQ(pressedMoves.count, 0);
}

/* A child whose resize handler pumps events, as a box of icons does when it
 * redraws. */
class ResizePumpingChild : public QWidget
{
public:
    using QWidget::QWidget;
    // Counts resize handlers that ran to their end, including their guarded pump.
    int pumped = 0;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        zApp()->processEventsGuarded();
        pumped++;
    }
};

/* Deletes its victim when a user event reaches it. */
class Deleter : public QObject
{
public:
    // The object deleted by the next user event. It is set to null afterwards, so a second user
    // event deletes nothing.
    QObject *victim = nullptr;
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        delete victim;
        victim = nullptr;
        return true;
    }
};

TEST_F(ZAppTest, showing_a_window_does_not_pump_events_from_its_resize_handlers)
{
    /* Qt walks a copy of the children while it shows them: a child freed by
     * an event handled in the middle would be read after it was freed. */
    QWidget top;
    // Two pumping children plus the doomed object give show() several children to walk.
    new ResizePumpingChild(&top);
    ResizePumpingChild *pumping = new ResizePumpingChild(&top);
    QPointer<QObject> doomed = new QObject(&top);
    Deleter deleter;
    deleter.victim = doomed;
    // The deleting event is queued before show(). If a guarded pump inside a resize handler
    // delivered it, doomed would be freed in the middle of the walk.
    QCoreApplication::postEvent(&deleter, new QEvent(QEvent::User));
    top.show();
    // The resize handlers did run their pump, yet doomed survived, so those pumps delivered
    // nothing.
    EXPECT_GE(pumping->pumped, 1);
    EXPECT_FALSE(doomed.isNull());
    /* outside those handlers the pump runs */
    app->processEventsGuarded();
    EXPECT_TRUE(doomed.isNull());
}

namespace
{

/* A widget with a zero-interval timer of its own that only its handler stops,
 * as an item view's delayed layout is. */
class ZeroTimerWidget : public QWidget
{
public:
    using QWidget::QWidget;
    // A zero-interval timer fires on every pass of the event loop until its own handler stops it.
    void arm() { timer.start(0, this); }
    int fired = 0;

protected:
    // Other timers go to QWidget. The widget's own timer is stopped on its first firing, so each
    // arm gives exactly one call.
    void timerEvent(QTimerEvent *e) override
    {
        if (e->timerId() != timer.timerId())
            return QWidget::timerEvent(e);
        timer.stop();
        fired++;
    }

private:
    QBasicTimer timer;
};

/* The times the event dispatcher wakes up during one guarded pump: once or
 * twice when nothing is pending, once per round of events otherwise. */
int pumpRounds(ZApplication *app)
{
    int rounds = 0;
    // Counts the dispatcher's awake signals. The connection is removed before return because the
    // lambda refers to the local rounds.
    QMetaObject::Connection c = QObject::connect(QAbstractEventDispatcher::instance(),
                                                 &QAbstractEventDispatcher::awake, [&rounds]() { rounds++; });
    app->processEventsGuarded();
    QObject::disconnect(c);
    return rounds;
}

/* Runs a routine as a handler does: with the dispatch guard held. */
template <typename F> void whileHandling(ZApplication *app, F f)
{
    ZCustomEvent take(ZEV_GUARD_TAKE);
    // ASSERT_TRUE returns from this function on failure, so f never runs without the guard held.
    ASSERT_TRUE(QApplication::sendEvent(app, &take));
    f();
    ZCustomEvent free(ZEV_GUARD_FREE);
    QApplication::sendEvent(app, &free);
}

const int kFewRounds = 50; /* a spinning pump makes hundreds of thousands */

} // namespace

// Drains whatever earlier code left queued, so the pump that follows starts with nothing pending.
TEST_F(ZAppTest, pump_with_nothing_pending_returns_at_once)
{
    QCoreApplication::processEvents();
    EXPECT_LT(pumpRounds(app), kFewRounds);
}

TEST_F(ZAppTest, window_awaiting_deletion_does_not_keep_the_pump_busy)
{
    /* A window destroyed inside a handler that then pumps (a file dialog
     * closed before the job it chose is read) waits for the handler's end;
     * its widgets' own timers must not spin every pump meanwhile. */
    const struct {
        const char *id;
        bool fileDialog;
    } cases[] = {{"widget with a zero timer", false}, {"file dialog", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QPointer<QWidget> window;
        ZeroTimerWidget *timed = nullptr;
        if (c.fileDialog) {
            void *fd = nullptr;
            // The creation call returns 0 on success and hands back the dialog through fd; zWidget
            // turns that handle into the widget.
            ASSERT_EQ(gui__qt_create_file_dialog(nullptr, nullptr, 0, 0, 0, &fd), 0);
            window = zWidget(fd);
        } else {
            window = new QDialog();
            timed = new ZeroTimerWidget(window);
        }
        ASSERT_FALSE(window.isNull());
        window->show();
        // Several passes let showing the window finish before it is destroyed.
        for (int i = 0; i < 5; i++)
            QCoreApplication::processEvents();
        // Destroying inside a held guard makes the deletion wait for the handler's end, the case
        // under test.
        whileHandling(app, [&]() {
            if (timed)
                timed->arm();
            gui__qt_destroy(window);
            for (int i = 0; i < 3; i++)
                EXPECT_LT(pumpRounds(app), kFewRounds) << "pump " << i;
            EXPECT_FALSE(window.isNull());
            EXPECT_TRUE(app->isPendingDeletion(window));
            if (timed)
                EXPECT_EQ(timed->fired, 1);
        });
        /* the next outermost event deletes it */
        sendOutermostEvent();
        EXPECT_TRUE(window.isNull());
    }
}

// The delete is posted and pumped while the guard is held, which leaves the dialog pending. Once
// the guard is free, a timer of its child reaching a pump deletes the dialog, and the pump still
// returns within a few rounds.
TEST_F(ZAppTest, timer_of_a_window_awaiting_deletion_when_idle_deletes_it)
{
    QPointer<QDialog> dialog = new QDialog();
    ZeroTimerWidget *timed = new ZeroTimerWidget(dialog);
    whileHandling(app, [&]() {
        QCoreApplication::postEvent(dialog, new ZCustomEvent(ZEV_DELETE));
        app->processEventsGuarded();
    });
    ASSERT_TRUE(app->isPendingDeletion(dialog));
    timed->arm();
    EXPECT_LT(pumpRounds(app), kFewRounds);
    EXPECT_TRUE(dialog.isNull());
}
