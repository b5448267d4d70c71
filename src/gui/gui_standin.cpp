/* gui_standin.cpp
 *     Stand-ins for the GUI layer's services until the layer is built: the
 *     start-up services do nothing; the JPEG routines are not taken; the wait
 *     cursor, the progress popup and the page's print button record their
 *     calls for tests; the option dialog answers 0 without showing; toolkit
 *     calls the page layer needs (geometry, scroll forms, fitting a text) in
 *     their least form. */
#include "gui.h"
#include "gui_qt_p.h"

#include <QScrollArea>

#include <cstdio>
#include <string>


int gui__x_set_jpeg_rtns(void *write_rtn, void *read_rtn)
{
    (void)write_rtn;
    (void)read_rtn;
    return E_OK;
}

void gui__util_set_viewer(int flag)
{
    (void)flag;
}

int gui__util_help_init(const char *dir)
{
    (void)dir;
    return E_OK;
}

namespace {
std::string gui_trail;
int progress_cancel = 0;

void gui_note(const std::string &s)
{
    gui_trail += s;
    gui_trail += ';';
}
} // namespace

const char *gui__standin_trail(void)
{
    return gui_trail.c_str();
}

void gui__standin_trail_clear(void)
{
    gui_trail.clear();
}

void gui__standin_progress_cancel(int flag)
{
    progress_cancel = flag;
}

/* gui_page: the wait cursor, recorded only. */
void gui__page_set_watch_cursor(int flag)
{
    gui_note(flag ? "watch_cursor on" : "watch_cursor off");
}

/* gui_util: the progress popup, recorded only. */
int gui__util_progress_init(void)
{
    gui_note("progress_init");
    return E_OK;
}

int gui__util_progress_open(const char *title, int, int, int, int, int, int, int)
{
    gui_note(std::string("progress_open ") + (title ? title : ""));
    return E_OK;
}

int gui__util_progress_update(const char *title, const char *, int, int, int percent)
{
    gui_note(std::string("progress_update ") + (title ? title : "") + " " + std::to_string(percent));
    return E_OK;
}

int gui__util_progress_close(void)
{
    gui_note("progress_close");
    return E_OK;
}

int gui__util_progress_cancelled(void)
{
    return progress_cancel;
}

/* ---- gui_qt: toolkit calls not built yet (least stand-ins) ---- */

int gui__qt_get_geometry(void *w, int to_screen, int *x, int *y, int *width, int *height)
{
    if (gui__x_no_display())
        return E_OK;
    QWidget *widget = zWidget(w);
    if (widget == nullptr)
        return GUI_QT_STATUS_ARG;
    QPoint p = widget->pos();
    if (to_screen && widget->parentWidget())
        p = widget->parentWidget()->mapToGlobal(p);
    if (x)
        *x = p.x();
    if (y)
        *y = p.y();
    if (width)
        *width = widget->width();
    if (height)
        *height = widget->height();
    return E_OK;
}

/* Closes the last row of a form. */
int gui__qt_relayout_form(void *form)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(form);
    if (o && o->inherits("ZForm")) {
        static_cast<ZForm *>(o)->endRow();
        static_cast<ZForm *>(o)->endRows();
    }
    return E_OK;
}

/* A scroll view with a form inside; the element's frame record gives the
 * view's smallest preferred size. */
int gui__qt_create_scroll_form(void *parent, const gui_page_e_struc *e, int flag, void **form_p, void **view_p)
{
    (void)flag;
    if (gui__x_no_display()) {
        if (form_p)
            *form_p = GUI_QT_DUMMY;
        if (view_p)
            *view_p = GUI_QT_DUMMY;
        return E_OK;
    }
    QScrollArea *view = new QScrollArea(zWidget(parent));
    view->setObjectName(e && e->name ? e->name : "scrollview");
    ZForm *form = new ZForm(nullptr, nullptr, nullptr, gui__qt_explicit_style(), true);
    view->setWidget(form);
    view->setWidgetResizable(true);
    if (e && e->frame) {
        const int fw = view->frameWidth() * 2;
        view->setMinimumSize(qMax<int>(e->frame->width, 16) + fw, qMax<int>(e->frame->height, 36) + fw);
        form->setMinimumSize(e->frame->width, e->frame->height);
    }
    view->show();
    if (form_p)
        *form_p = static_cast<QWidget *>(form);
    if (view_p)
        *view_p = static_cast<QWidget *>(view);
    return E_OK;
}

int gui__qt_set_scroll_min_size(void *view, int width, int height)
{
    if (gui__x_no_display())
        return E_OK;
    QScrollArea *v = qobject_cast<QScrollArea *>(zObject(view));
    if (v == nullptr)
        return GUI_QT_STATUS_ARG;
    const int fw = v->frameWidth() * 2;
    v->setMinimumSize(width + fw, height + fw);
    return E_OK;
}

/* Shortens a text from its end until it fits the widget's width. */
int gui__qt_fit_text(void *w, int *shortened_p, char *text)
{
    if (shortened_p)
        *shortened_p = 0;
    if (gui__x_no_display() || text == nullptr)
        return E_OK;
    QWidget *widget = zWidget(w);
    if (widget == nullptr)
        return GUI_QT_STATUS_ARG;
    const QFontMetrics fm(widget->font());
    const int room = widget->width() - 8;
    size_t n = std::strlen(text);
    bool cut = false;
    while (n > 0 && fm.horizontalAdvance(QString::fromLocal8Bit(text, (int)n)) > room) {
        n--;
        cut = true;
    }
    text[n] = '\0';
    if (shortened_p)
        *shortened_p = cut ? 1 : 0;
    return E_OK;
}

int gui__qt_move(void *w, int x, int y, int show)
{
    if (gui__x_no_display())
        return E_OK;
    QWidget *widget = zWidget(w);
    if (widget == nullptr)
        return GUI_QT_STATUS_ARG;
    widget->move(x, y);
    if (show)
        widget->show();
    return E_OK;
}

/* gui_page: the tool bar's "print" button; printing is not built yet. */
int gui__page_print_button_cb(void *widget, int pd, int value)
{
    (void)widget;
    (void)value;
    gui_note("print page " + std::to_string(pd));
    return E_OK;
}

/* gui_qt: the modal option dialog, answered with 0 without showing. */
int gui__qt_option_dialog(const char *caption, const char *label, const char *const *options, int style, int *result)
{
    (void)caption;
    (void)label;
    (void)options;
    (void)style;
    if (L_PTR(result))
        *result = 0;
    return E_OK;
}
