/* gui_qt_items.cpp
 *     Menu items by id (enable, show, check, toggle) with the tool buttons a
 *     menu bar registered for them, the item class filter, keeping windows on
 *     the screen, long tool tips broken into lines, and the text viewer. */
#include "gui_qt_p.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>
#include <QToolTip>
#include <cstring>

static int item_class_mask = 1;

int gui__qt_set_item_classes(char c2, char c4, char c8)
{
    item_class_mask = (c2 ? 2 : 0) | (c4 ? 4 : 0) | (c8 ? 8 : 0);
    return E_OK;
}

/* gui__qt_item_class_shown
 *     Whether menu items of a class are made: class 0 never, 1 always, 2, 4
 *     and 8 by the filter mask, any other class always. */
int gui__qt_item_class_shown(int item_class)
{
    if (item_class == 0)
        return 0;
    if (item_class == 2 || item_class == 4 || item_class == 8)
        return item_class_mask == 1 || (item_class_mask & item_class) ? 1 : 0;
    return 1;
}

static ZMenuBar *barOf(void *bar)
{
    QObject *o = zObject(bar);
    return zIsA(o, "ZMenuBar") ? static_cast<ZMenuBar *>(o) : nullptr;
}

void gui__qt_toggle_item(void *bar, int id)
{
    if (gui__x_no_display())
        return;
    QAction *a = zFindMenuItem(barOf(bar), id);
    if (a && a->isCheckable())
        a->setChecked(!a->isChecked());
}

/* gui__qt_set_item_state
 *     Enables (0, 2) or disables (1, 3) a menu item; its registered widget is
 *     enabled (0), disabled (1), shown (2) or hidden (3). *id_p is the id, or
 *     -1 for no such item. Returns 0. */
int gui__qt_set_item_state(void *bar, int id, int state, int *id_p)
{
    if (gui__x_no_display()) {
        if (L_PTR(id_p))
            *id_p = -1;
        return E_OK;
    }
    ZMenuBar *b = barOf(bar);
    QAction *a = zFindMenuItem(b, id);
    if (L_PTR(id_p))
        *id_p = a ? id : -1;
    if (a == nullptr || state < 0 || state > 3)
        return E_OK;
    a->setEnabled(state == 0 || state == 2);
    if (QWidget *w = b->findPopup(id)) {
        switch (state) {
        case 0:
            w->setEnabled(true);
            break;
        case 1:
            w->setEnabled(false);
            break;
        case 2:
            w->show();
            break;
        default:
            w->hide();
        }
    }
    return E_OK;
}

void gui__qt_set_item_checked(void *bar, int id, int flag, int *id_p)
{
    if (gui__x_no_display()) {
        if (L_PTR(id_p))
            *id_p = -1;
        return;
    }
    ZMenuBar *b = barOf(bar);
    QAction *a = zFindMenuItem(b, id);
    if (L_PTR(id_p))
        *id_p = a ? id : -1;
    if (a == nullptr)
        return;
    const bool on = (flag & 0xff) != 0;
    if (a->isCheckable())
        a->setChecked(on);
    if (QAbstractButton *button = qobject_cast<QAbstractButton *>(b->findPopup(id)))
        button->setChecked(on);
}

void gui__qt_get_item_checked(void *bar, int id, char *checked_p, int *id_p)
{
    if (gui__x_no_display()) {
        if (L_PTR(id_p))
            *id_p = -1;
        return;
    }
    QAction *a = zFindMenuItem(barOf(bar), id);
    if (L_PTR(id_p))
        *id_p = a ? id : -1;
    if (a && a->isCheckable() && L_PTR(checked_p))
        *checked_p = a->isChecked() ? 1 : 0;
}

int zKeepOnScreen(QRect frame, QSize own, QSize screen, int usable_height, QPoint *pos, QSize *size)
{
    int x = frame.x(), y = frame.y();
    const int fw = frame.width(), fh = frame.height();
    int result = 0;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    if (x + fw > screen.width())
        x = qMax(0, screen.width() - fw);
    if (y + fh > usable_height)
        y = qMax(0, usable_height - fh);
    *pos = QPoint(x, y);
    if (x != frame.x() || y != frame.y())
        result |= 1;
    *size = own;
    if (fw > screen.width() || fh > usable_height) {
        const int dw = fw - own.width(), dh = fh - own.height();
        *size = QSize(qMin(fw, screen.width()) - dw, qMin(fh, usable_height) - dh);
        result |= 2;
    }
    return result;
}

/* gui__qt_keep_on_screen
 *     Moves (and if need be shrinks) a window to lie on the screen, clear of
 *     the desktop's panels (at most 100 pixels of height). Returns 0. */
int gui__qt_keep_on_screen(void *w)
{
    if (gui__x_no_display())
        return E_OK;
    QWidget *widget = zWidget(w);
    if (widget == nullptr)
        return E_OK;
    QScreen *s = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (s == nullptr)
        return E_OK;
    const QSize screen = s->geometry().size();
    const int panel = qMin(100, screen.height() - s->availableGeometry().height());
    QPoint pos;
    QSize size;
    const int r = zKeepOnScreen(widget->frameGeometry(), widget->size(), screen, screen.height() - panel, &pos, &size);
    if (r & 1)
        widget->move(pos);
    if (r & 2)
        widget->resize(size);
    return E_OK;
}

/* gui__qt_set_tool_tip
 *     Sets a widget's tip; a tip wider than the desktop is broken into lines
 *     and keeps its whole text. Returns 0, or 30501 for a bad widget. */
int gui__qt_set_tool_tip(void *widget, const char *text, int length)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(widget), GUI_QT_STATUS_ARG);
    QWidget *w = zWidget(widget);
    if (w == nullptr || text == nullptr)
        return E_OK;
    const QFontMetrics fm(QToolTip::font());
    const QString all = QString::fromLatin1(text);
    QScreen *s = QGuiApplication::primaryScreen();
    const int desktop = s ? s->geometry().width() : 1024;
    QString tip;
    if (fm.horizontalAdvance(all.left(length < 0 ? all.length() : length)) >= desktop) {
        const int n = qMax(2, desktop / qMax(1, fm.horizontalAdvance("X")));
        for (int i = 0; i < all.length(); i++) {
            tip += all[i];
            if ((i + 1) % (n - 1) == 0 && i + 1 < all.length())
                tip += '\n';
        }
    } else {
        char adjusted_string[3000];
        /* The condition is reported as written. */
        // clang-format off
        GEN_CHECK(STRLEN(text) <= (sizeof(adjusted_string)-1));
        // clang-format on
        gen__str_cpy(adjusted_string, text, (int)sizeof(adjusted_string));
        tip = QString::fromLatin1(adjusted_string);
    }
    w->setToolTip(QString());
    w->setToolTip(tip);
    return E_OK;
}

/* gui__qt_create_text_viewer
 *     The text viewer with its mark strip, read-only and shown. */
int gui__qt_create_text_viewer(void *parent, const char *name, gui_qt_line_rtn a, int b, void **viewer_p, void **text_p)
{
    ZSimpleDebugger *v = new ZSimpleDebugger(zWidget(parent), name, b, a);
    v->text_edit->setReadOnly(true);
    gui__qt_show(static_cast<QWidget *>(v));
    if (viewer_p)
        *viewer_p = static_cast<QWidget *>(v);
    if (text_p)
        *text_p = static_cast<QWidget *>(v->text_edit);
    return E_OK;
}

static ZSimpleDebugger *viewerOf(void *viewer)
{
    QObject *o = zObject(viewer);
    return zIsA(o, "ZSimpleDebugger") ? static_cast<ZSimpleDebugger *>(o) : nullptr;
}

int gui__qt_set_viewer_text(void *viewer, const char *text)
{
    if (ZSimpleDebugger *v = viewerOf(viewer))
        v->text_edit->setPlainText(gui__qt_display_text(text));
    return E_OK;
}

/* gui__qt_viewer_action
 *     0 sets or clears a mark, 1 the current line, 2 clears the marks, 4 shows
 *     a line; 3 does nothing. Returns 0, or 30501 for another action. */
int gui__qt_viewer_action(void *viewer, int line, int action, int flag)
{
    ZSimpleDebugger *v = viewerOf(viewer);
    switch (action) {
    case 0:
        if (v)
            v->setMark(line, (flag & 0xff) != 0);
        return E_OK;
    case 1:
        if (v)
            v->setCurrentLine(line);
        return E_OK;
    case 2:
        if (v)
            v->clearMarks();
        return E_OK;
    case 3:
        return E_OK;
    case 4:
        if (v) {
            const QTextBlock block = v->text_edit->document()->findBlockByNumber(line);
            if (block.isValid()) {
                QTextCursor c(v->text_edit->document());
                c.setPosition(block.position());
                v->text_edit->setTextCursor(c);
                v->text_edit->ensureCursorVisible();
            }
        }
        return E_OK;
    default:
        GEN_ASSERT(action != action, GUI_QT_STATUS_ARG);
        return GUI_QT_STATUS_ARG;
    }
}
