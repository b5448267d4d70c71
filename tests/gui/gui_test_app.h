/* The one application object of a toolkit test program, started on first use,
 * and small helpers that deliver synthetic input. */
#ifndef JOX_GUI_TEST_APP_H
#define JOX_GUI_TEST_APP_H

#include "gui_qt_p.h"

#include <QMouseEvent>
#include <QWindow>
#include <gtest/gtest.h>

inline ZApplication *testApp()
{
    if (zApp() == nullptr) {
        gui__x_set_no_display(0);
        EXPECT_EQ(gui__qt_init(), 0);
    }
    return zApp();
}

/* Sends a mouse event of the given type to a widget at a point. */
inline bool sendMouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton b = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), b, held, mods);
    return QApplication::sendEvent(w, &e);
}

/* A mouse event as the window system gives it: to the window of a shown
 * widget, at a point of the widget; Qt hands it on to the widget that is to
 * have it. Sent at once, or posted for the next event pump. */
inline bool windowMouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton b = Qt::LeftButton, bool post = false)
{
    QWindow *window = w->window()->windowHandle();
    if (window == nullptr)
        return false;
    const QPointF local(w->mapTo(w->window(), at));
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
    QMouseEvent *e = new QMouseEvent(type, local, local, w->mapToGlobal(QPointF(at)), b, held, Qt::NoModifier);
    if (post) {
        QCoreApplication::postEvent(window, e);
        return true;
    }
    const bool handled = QApplication::sendEvent(window, e);
    delete e;
    return handled;
}

/* Counts the events of one type that reach an object. */
class EventCounter : public QObject
{
public:
    explicit EventCounter(QEvent::Type t) : type(t) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == type)
            count++;
        return false;
    }
    QEvent::Type type;
    int count = 0;
};

#endif
