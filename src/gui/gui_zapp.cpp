/* gui_zapp.cpp
 *     The application object: every event passes its notify first. It runs the
 *     program's hooks around each outermost event, defers the deletion of
 *     top-level windows to a moment when no handler runs, keeps input away from
 *     all but progress dialogs while events are pumped, and owns the update timer. */
#include "gui_qt_p.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QWindow>

/* Set while an outermost event is delivered, a hook or a deletion runs, or
 * while held by the guard events. */
static bool dispatchGuard = false;

int zStateOf(const QInputEvent *e)
{
    int state = (int)e->modifiers();
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
        e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::MouseMove)
        state |= (int)static_cast<const QMouseEvent *>(e)->buttons();
    return state;
}

void ZEvent::recordMouse(const QMouseEvent *e)
{
    evType = e->type();
    evPos = e->position().toPoint();
    evState = zStateOf(e);
    evButton = (int)e->button();
}

void ZEvent::recordKey(const QKeyEvent *e)
{
    evType = e->type();
    evState = zStateOf(e);
    evKey = e->key();
}

ZApplication *zApp()
{
    return qobject_cast<ZApplication *>(QCoreApplication::instance());
}

ZApplication::ZApplication(int &argc, char **argv) : QApplication(argc, argv) {}

ZApplication::~ZApplication()
{
    clearPending();
}

bool ZApplication::dispatchGuardSet()
{
    return dispatchGuard;
}

void ZApplication::clearPending()
{
    QList<QPointer<QWidget>> doomed;
    doomed.swap(pendingDeletions);
    for (QPointer<QWidget> &w : doomed)
        delete w.data();
}

bool ZApplication::isPendingDeletion(const QWidget *w) const
{
    for (const QPointer<QWidget> &p : pendingDeletions)
        if (p.data() == w)
            return true;
    return false;
}

static bool isInputOrClose(int type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

/* The widget an event is for: the receiver itself, or the top-level widget
 * of a window, which Qt 6 hands input to before the widget. */
static QWidget *widgetOf(QObject *receiver)
{
    if (receiver->isWidgetType())
        return static_cast<QWidget *>(receiver);
    if (QWindow *window = qobject_cast<QWindow *>(receiver))
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window)
                return top;
    return nullptr;
}

bool ZApplication::notify(QObject *receiver, QEvent *event)
{
    const int type = event->type();
    const bool isWidget = receiver->isWidgetType();
    /* While a widget is shown, laid out, moved, resized or painted, Qt walks
     * lists it copied beforehand; handling other events in the middle (a
     * deferred delete among them) would leave those lists pointing at freed
     * objects. Handlers of these events therefore do not process events. */
    const bool geometry = isWidget && (type == QEvent::Show || type == QEvent::ShowToParent ||
                                       type == QEvent::Resize || type == QEvent::Move ||
                                       type == QEvent::Paint || type == QEvent::LayoutRequest ||
                                       type == QEvent::Polish || type == QEvent::UpdateRequest);
    struct Depth {
        int *d;
        bool on;
        ~Depth()
        {
            if (on)
                --*d;
        }
    } depth{&geometryDepth, geometry};
    if (geometry)
        ++geometryDepth;

    if (type == ZEV_GUARD_TAKE || type == ZEV_GUARD_TAKE2) {
        if (dispatchGuard)
            return false;
        dispatchGuard = true;
        return true;
    }
    if (type == ZEV_GUARD_FREE || type == ZEV_GUARD_FREE2) {
        dispatchGuard = false;
        return false;
    }

    /* A button release that reaches a window while events are pumped still
     * goes to Qt, which ends the press it recorded there and hands the
     * release on to the widget, where this same test swallows it. Dropped
     * at the window, Qt would go on sending every later move, over any
     * window, to the widget that had the press, until the next press. */
    const bool windowRelease = type == QEvent::MouseButtonRelease && !isWidget;
    if (busy && isInputOrClose(type) && !windowRelease) {
        QWidget *w = widgetOf(receiver);
        if (w == nullptr || !w->window()->inherits("QProgressDialog")) {
            if (type == QEvent::KeyPress)
                droppedKey = static_cast<const QKeyEvent *>(event)->key();
            return false;
        }
    }

    if (!isWidget)
        return QApplication::notify(receiver, event);

    QWidget *widget = static_cast<QWidget *>(receiver);
    if (!pendingDeletions.isEmpty() && isPendingDeletion(widget->window())) {
        /* A widget's own timer (a view's zero-interval layout timer, say)
         * fires again at once until its handler stops it: dropped, it would
         * keep every event pump busy for its whole time limit. While an event
         * is handled it is delivered as nested events are (as the timers that
         * are child objects of the window are); when none is, the window is
         * deleted now, which ends its timers. */
        if (type != QEvent::Timer)
            return false;
        if (dispatchGuard)
            return QApplication::notify(receiver, event);
        dispatchGuard = true;
        clearPending();
        dispatchGuard = false;
        return true;
    }

    if (type == ZEV_DELETE) {
        if (!widget->isWindow())
            return false;
        QCoreApplication::removePostedEvents(receiver);
        if (dispatchGuard) {
            if (!isPendingDeletion(widget))
                pendingDeletions.append(widget);
            return true;
        }
        dispatchGuard = true;
        delete widget;
        dispatchGuard = false;
        return true;
    }

    if (!dispatchGuard && !pendingDeletions.isEmpty()) {
        dispatchGuard = true;
        clearPending();
        dispatchGuard = false;
    }

    if (dispatchGuard)
        return QApplication::notify(receiver, event);

    bool result = false;
    bool deliver = true;
    if (beforeHook) {
        dispatchGuard = true;
        receiverNow = receiver;
        evType = type;
        int flag = 0;
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
            type == QEvent::MouseButtonDblClick) {
            const QMouseEvent *me = static_cast<const QMouseEvent *>(event);
            evButton = (int)me->button();
            evState = zStateOf(me);
            flag = 1;
        } else if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            const QKeyEvent *ke = static_cast<const QKeyEvent *>(event);
            evKey = ke->key();
            evState = zStateOf(ke);
            flag = 1;
        }
        char go = beforeHook(flag);
        receiverNow = nullptr;
        dispatchGuard = false;
        deliver = go != 0;
    }
    if (deliver) {
        dispatchGuard = true;
        result = QApplication::notify(receiver, event);
        dispatchGuard = false;
    }
    if (afterHook)
        afterHook();
    return result;
}

void ZApplication::startUpdateTimer(int seconds, gui_qt_timer_rtn routine, bool singleShot)
{
    if (seconds == 0 || routine == nullptr)
        return;
    timerRoutine = routine;
    updateTimer = new QTimer(this);
    updateTimer->setObjectName("Update Timer");
    connect(updateTimer, &QTimer::timeout, this, &ZApplication::appTimerDone);
    updateTimer->setSingleShot(singleShot);
    updateTimer->start(seconds * 1000);
}

void ZApplication::stopUpdateTimer()
{
    if (updateTimer)
        updateTimer->stop();
}

bool ZApplication::takeTimerFired()
{
    bool fired = timerFired;
    timerFired = false;
    return fired;
}

void ZApplication::processEventsGuarded()
{
    if (busy || geometryDepth > 0)
        return;
    busy = true;
    QApplication::processEvents(QEventLoop::AllEvents, 1000);
    busy = false;
}

void ZApplication::timer_act()
{
    timerFired = true;
}

void ZApplication::setCursorWatch() {}

void ZApplication::appTimerDone()
{
    if (timerRoutine)
        timerRoutine();
}

void ZApplication::collectTopLevels(QObject *o, TopLevel *array, int *count, int depth)
{
    for (QObject *child : o->children()) {
        if (!child->isWidgetType())
            continue;
        QWidget *w = static_cast<QWidget *>(child);
        if (w->isWindow() && (w->inherits("QDialog") || w->inherits("QMainWindow")))
            array[(*count)++] = {w, depth};
        collectTopLevels(w, array, count, depth + 1);
    }
}
