/* gui_qt.cpp
 *     Toolkit start and main loop: creates the one application object, hands it
 *     the program's hooks and update timer, runs the event loop, waits inside
 *     nested event processing and injects mouse events. */
#include "gui_qt_p.h"

#include <QFont>
#include <QMouseEvent>
#include <QPointer>
#include <new>

static bool initialised = false;

/* The application keeps the argument vector for the whole run: only the empty
 * program name (no private colour map on this platform). */
static char app_name[] = "";
static char *app_argv[2] = {app_name, nullptr};
static int app_argc = 1;

/* gui__qt_init
 *     Starts the toolkit once: the application object, the font table and the
 *     application font.
 * Returns 0, or 30502 when the application object cannot be made. */
int gui__qt_init(void)
{
    if (gui__x_no_display() || initialised)
        return E_OK;
    initialised = true;

    try {
        new ZApplication(app_argc, app_argv);
    } catch (...) {
        return GUI_QT_STATUS_APP;
    }

    GEN_RAISE(gui__xqt_read_fonts_file());

    QFont current = QApplication::font();
    if (current.pointSize() <= 1) {
        QFont helvetica("Helvetica", 12);
        QApplication::setFont(helvetica);
    }
    gui__xqt_set_app_font();
    zApp()->setFontRoutine(gui__xqt_create_fontset);
    return E_OK;
}

/* The argument vector handed to the application object (for tests of start-up). */
int gui__qt_app_args(char ***argv_p)
{
    if (argv_p)
        *argv_p = app_argv;
    return app_argc;
}

/* gui__qt_main_loop
 *     Stores the hooks, starts the update timer, shows the main widget and runs
 *     the event loop.
 * Returns the loop's exit code, or 0 at once with no display. */
int gui__qt_main_loop(void *main_widget, gui_qt_before_hook before, gui_qt_after_hook after, gui_qt_timer_rtn timer_rtn,
                      int interval)
{
    if (gui__x_no_display())
        return 0;
    ZApplication *app = zApp();
    GEN_ASSERT(app != NULL, GUI_QT_STATUS_ARG);
    app->setBeforeHook(before);
    app->setAfterHook(after);
    if (interval != 0 && timer_rtn != nullptr)
        app->startUpdateTimer(interval, timer_rtn, false);
    QWidget *w = static_cast<QWidget *>(main_widget);
    if (w != nullptr)
        w->show();
    return QApplication::exec();
}

/* gui__qt_wait
 *     Processes events until *flag becomes non-zero or the time-out (when above
 *     0) expires. Each wait has its own timer, stopped when the wait returns,
 *     so that an earlier wait's timer can never end a later one. */
void gui__qt_wait(int *flag, int timeout_ms, void *widget)
{
    (void)widget;
    if (gui__x_no_display() || !L_PTR(flag))
        return;
    bool fired = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&fired]() { fired = true; });
    if (timeout_ms > 0)
        timer.start(timeout_ms);
    while (*flag == 0) {
        if (fired)
            break;
        gui__qt_process_one_event();
    }
    timer.stop();
}

/* gui__qt_process_one_event
 *     Processes pending events, waiting for one when none is pending. */
void gui__qt_process_one_event(void)
{
    if (gui__x_no_display())
        return;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

/* gui__qt_process_events
 *     Processes the pending events. */
void gui__qt_process_events(void)
{
    if (gui__x_no_display())
        return;
    QCoreApplication::processEvents();
}

/* gui__qt_send_event
 *     Delivers an event at once and deletes it (sync), or posts it to the
 *     target's queue, which takes it over. */
void gui__qt_send_event(void *target, void *event, int sync)
{
    QObject *o = static_cast<QObject *>(target);
    QEvent *e = static_cast<QEvent *>(event);
    if (o == nullptr || e == nullptr) {
        delete e;
        return;
    }
    if (sync) {
        QCoreApplication::sendEvent(o, e);
        delete e;
    } else {
        QCoreApplication::postEvent(o, e);
    }
}

/* gui__qt_send_motion
 *     Sends a mouse move at x, y with the given button state. Returns 0. */
int gui__qt_send_motion(void *w, int sync, int x, int y, int state)
{
    if (gui__x_no_display())
        return E_OK;
    QPointF at(x, y);
    QMouseEvent *e = new (std::nothrow)
        QMouseEvent(QEvent::MouseMove, at, at, Qt::NoButton, Qt::MouseButtons(state & Qt::MouseButtonMask),
                    Qt::KeyboardModifiers(state & Qt::KeyboardModifierMask));
    gui__qt_send_event(w, e, sync);
    return E_OK;
}

/* gui__qt_send_click
 *     Sends a button press (one click) or a double click (two) at x, y; no
 *     release follows. Returns 0, or 30501 for a bad target or click count. */
int gui__qt_send_click(void *w, int sync, int x, int y, int button, int state, int num_clicks)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(w) && num_clicks > 0 && num_clicks <= 2, GUI_QT_STATUS_ARG);
    QPointF at(x, y);
    QEvent::Type type = num_clicks == 1 ? QEvent::MouseButtonPress : QEvent::MouseButtonDblClick;
    QMouseEvent *e = new (std::nothrow) QMouseEvent(
        type, at, at, Qt::MouseButton(button), Qt::MouseButtons(state & Qt::MouseButtonMask) | Qt::MouseButton(button),
        Qt::KeyboardModifiers(state & Qt::KeyboardModifierMask));
    gui__qt_send_event(w, e, sync);
    return E_OK;
}
