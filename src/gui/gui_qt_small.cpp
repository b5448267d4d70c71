/* gui_qt_small.cpp
 *     The toolkit's two building switches (explicit style, scroll page) and the
 *     small widget calls: focus, mapping points, the mouse pointer, names,
 *     combo-box entries, sizes, the wait cursor, deferred deletion, tabs,
 *     drawing-area printing, pictures by name and the dispatch-guard events. */
#include "gui_qt_p.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>

static char explicit_style = 0;
static char scroll_page = 0;

/* gui__qt_set_explicit_style
 *     Sets the explicit-style flag. Returns the previous value, so that the
 *     caller can put it back. */
char gui__qt_set_explicit_style(char flag)
{
    const char old = explicit_style;
    explicit_style = flag ? 1 : 0;
    return old;
}

char gui__qt_explicit_style(void)
{
    return explicit_style;
}

void gui__qt_set_scroll_page(char flag)
{
    scroll_page = flag ? 1 : 0;
}

int gui__qt_scroll_page(void)
{
    return scroll_page ? 1 : 0;
}

QString gui__qt_catalogue_text(const char *text)
{
    if (text == nullptr)
        return QString();
    const char *t = gen__nls_nlst(text);
    return QString::fromLocal8Bit(t ? t : "");
}

int gui__qt_set_focus(void *w)
{
    if (gui__x_no_display())
        return E_OK;
    if (QWidget *widget = zWidget(w))
        widget->setFocus();
    return E_OK;
}

/* gui__qt_move_to_row
 *     Moves a widget of a form to a row. Returns 0, or 30501 for bad handles. */
int gui__qt_move_to_row(void *widget, void *w_parent_form, int index)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(widget) && L_PTR(w_parent_form), GUI_QT_STATUS_ARG);
    QObject *f = zObject(w_parent_form);
    if (f->inherits("ZForm"))
        static_cast<ZForm *>(f)->moveToRow(zWidget(widget), index);
    return E_OK;
}

/* gui__qt_map_point
 *     A widget point in its parent's coordinates (flag 1) or on the screen. */
void gui__qt_map_point(void *w, int x, int y, int *x_out, int *y_out, int to_parent)
{
    if (gui__x_no_display())
        return;
    QWidget *widget = zWidget(w);
    if (widget == nullptr)
        return;
    const QPoint p = (to_parent & 0xff) == 1 ? widget->mapToParent(QPoint(x, y)) : widget->mapToGlobal(QPoint(x, y));
    if (x_out)
        *x_out = p.x();
    if (y_out)
        *y_out = p.y();
}

/* gui__qt_map_from_screen
 *     A screen point in a widget's coordinates. Returns 0, or 30501. */
int gui__qt_map_from_screen(void *widget, int x, int y, int *x_out, int *y_out)
{
    GEN_ASSERT(L_PTR(widget), GUI_QT_STATUS_ARG);
    QWidget *w = zWidget(widget);
    if (w == nullptr)
        return GUI_QT_STATUS_ARG;
    const QPoint p = w->mapFromGlobal(QPoint(x, y));
    if (x_out)
        *x_out = p.x();
    if (y_out)
        *y_out = p.y();
    return E_OK;
}

/* gui__qt_get_pointer
 *     The mouse cursor's screen position. Returns 0, or 30501 for bad pointers. */
int gui__qt_get_pointer(void *w, int *x_p, int *y_p)
{
    (void)w;
    GEN_ASSERT(L_PTR(x_p) && L_PTR(y_p), GUI_QT_STATUS_ARG);
    if (gui__x_no_display()) {
        *x_p = *y_p = 0;
        return E_OK;
    }
    const QPoint p = QCursor::pos();
    *x_p = p.x();
    *y_p = p.y();
    return E_OK;
}

/* gui__qt_set_pointer
 *     Moves the mouse cursor (takes effect on X11 only). */
int gui__qt_set_pointer(void *w, int x, int y)
{
    (void)w;
    if (gui__x_no_display())
        return E_OK;
    QCursor::setPos(x, y);
    return E_OK;
}

int gui__qt_get_background_pixel(int *pixel)
{
    if (pixel)
        *pixel = (int)(QApplication::palette().color(QPalette::Active, QPalette::Window).rgb() & 0xffffffu);
    return E_OK;
}

/* gui__qt_lookup_value
 *     The value of the first pair named name, -1 when none; nothing written
 *     when an argument is not a valid pointer. */
int gui__qt_lookup_value(const gui_page_res_struc *pairs, const char *name, int *value)
{
    if (!L_PTR(pairs) || !L_PTR(name) || !L_PTR(value))
        return E_OK;
    *value = -1;
    for (const gui_page_res_struc *p = pairs; L_PTR(p->name); p++)
        if (std::strcmp(p->name, name) == 0) {
            *value = (int)p->value;
            break;
        }
    return E_OK;
}

/* gui__qt_set_name
 *     Sets a widget's object name. Returns 0, or 30501 for a bad widget. */
int gui__qt_set_name(void *widget, const char *name)
{
    GEN_ASSERT(L_PTR(widget), GUI_QT_STATUS_ARG);
    zObject(widget)->setObjectName(name ? name : "");
    return E_OK;
}

/* gui__qt_set_options
 *     Fills a combo box with texts and makes the first current (choosing is
 *     gui__qt_select_options'). Returns 0, or 30501 for bad arguments. */
int gui__qt_set_options(void *widget, const char *const *options, int nopts)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(widget) && L_PTR(options) && nopts > 0, GUI_QT_STATUS_ARG);
    QComboBox *c = qobject_cast<QComboBox *>(zObject(widget));
    if (c == nullptr)
        return GUI_QT_STATUS_ARG;
    c->clear();
    for (int i = 0; i < nopts; i++)
        c->addItem(gui__qt_display_text(options[i]));
    c->setCurrentIndex(0);
    return E_OK;
}

/* gui__qt_change_option
 *     Replaces one entry of a combo box. Returns 0, or 30501 for a negative
 *     position. */
int gui__qt_change_option(void *w, int pos, const char *text)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(pos >= 0, GUI_QT_STATUS_ARG);
    QObject *o = zObject(w);
    if (o && o->inherits("ZComboBox")) {
        ZComboBox *c = static_cast<ZComboBox *>(o);
        if (pos < c->count())
            c->setItemText(pos, gui__qt_display_text(text));
    }
    return E_OK;
}

/* gui__qt_fit_option
 *     Grows a combo box (and its form) to show a text. */
void gui__qt_fit_option(void *w, const char *text)
{
    if (gui__x_no_display())
        return;
    QObject *o = zObject(w);
    if (!zIsA(o, "ZComboBox"))
        return;
    ZComboBox *c = static_cast<ZComboBox *>(o);
    QComboBox probe;
    probe.setFont(c->font());
    probe.addItem(gui__qt_display_text(text));
    const QSize diff = probe.sizeHint() - c->frameGeometry().size();
    QWidget *p = c->parentWidget();
    if (p && zIsA(p, "ZForm"))
        gui__qt_resize_frame(static_cast<QWidget *>(p), p->frameGeometry().width() + diff.width(),
                             p->frameGeometry().height() + diff.height());
    gui__qt_resize_frame(static_cast<QWidget *>(c), c->frameGeometry().width() + diff.width(),
                         c->frameGeometry().height() + diff.height());
}

/* gui__qt_resize_frame
 *     Resizes a widget to its frame size with a side replaced (negative keeps). */
int gui__qt_resize_frame(void *w, int width, int height)
{
    if (gui__x_no_display())
        return E_OK;
    QWidget *widget = zWidget(w);
    if (widget == nullptr)
        return E_OK;
    const QSize f = widget->frameGeometry().size();
    widget->resize(width < 0 ? f.width() : width, height < 0 ? f.height() : height);
    return E_OK;
}

int gui__qt_resize_to_hint(void *w)
{
    if (gui__x_no_display())
        return E_OK;
    QWidget *widget = zWidget(w);
    if (widget)
        gui__qt_resize_frame(w, widget->sizeHint().width(), widget->sizeHint().height());
    return E_OK;
}

int gui__qt_grow(void *w, int dx, int dy)
{
    if (gui__x_no_display())
        return E_OK;
    if (QWidget *widget = zWidget(w))
        widget->resize(widget->width() + dx, widget->height() + dy);
    return E_OK;
}

/* gui__qt_scroll_visible_size
 *     The size of a scroll view's form, or of its viewport without one.
 * Returns 0, or 30501 for bad arguments or a widget of another class. */
int gui__qt_scroll_visible_size(void *widget, int *width_p, int *height_p)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(widget != NULL && width_p != NULL && height_p != NULL, GUI_QT_STATUS_ARG);
    *width_p = *height_p = -1;
    QObject *o = zObject(widget);
    if (!zIsA(o, "ZScrollView"))
        return GUI_QT_STATUS_ARG;
    ZScrollView *v = static_cast<ZScrollView *>(o);
    const QSize s = v->contentForm ? v->contentForm->size() : v->viewport()->size();
    *width_p = s.width();
    *height_p = s.height();
    return E_OK;
}

/* gui__qt_list_max_width
 *     The width of a list box's widest entry; -1 for an invalid handle. */
int gui__qt_list_max_width(void *w, int *width)
{
    if (gui__x_no_display())
        return E_OK;
    QListWidget *l = qobject_cast<QListWidget *>(zObject(w));
    int max = -1;
    if (l) {
        max = 0;
        for (int i = 0; i < l->count(); i++)
            max = qMax(max, l->fontMetrics().horizontalAdvance(l->item(i)->text()));
    }
    if (width && (l || max == -1))
        *width = max;
    return E_OK;
}

/* gui__qt_is_modal
 *     Whether a widget is modal (0 for a null widget). Returns 0, or 30501 for
 *     a bad out pointer. */
int gui__qt_is_modal(void *w, char *is_modal_p)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(is_modal_p), GUI_QT_STATUS_ARG);
    QWidget *widget = zWidget(w);
    *is_modal_p = widget && widget->isModal() ? 1 : 0;
    return E_OK;
}

/* gui__qt_wait_cursor
 *     Pushes the wait cursor, or pops one override cursor when there is one. */
int gui__qt_wait_cursor(int flag)
{
    if (gui__x_no_display())
        return E_OK;
    if (flag & 0xff)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    return E_OK;
}

int gui__qt_delete_later(void *o)
{
    if (QObject *obj = zObject(o))
        obj->deleteLater();
    return E_OK;
}

int gui__qt_create_tab_widget(void *parent, const char *name, void **tab_p, const gui_page_e_struc *e)
{
    (void)name;
    (void)e;
    if (gui__x_no_display()) {
        if (tab_p)
            *tab_p = GUI_QT_DUMMY;
        return E_OK;
    }
    QTabWidget *t = new QTabWidget(zWidget(parent));
    if (tab_p)
        *tab_p = static_cast<QWidget *>(t);
    return E_OK;
}

/* gui__qt_add_tab
 *     A form added to a tab widget as a page. Returns 0, or 30503. */
int gui__qt_add_tab(void *tab, const char *label, const char *name, void **form_p, const gui_page_e_struc *e)
{
    QTabWidget *t = qobject_cast<QTabWidget *>(zObject(tab));
    if (t == nullptr)
        return GUI_QT_STATUS_ARG;
    int a[4];
    gui__qt_element_layout(e, a);
    ZForm *f;
    try {
        f = new ZForm(t, name, a, gui__qt_explicit_style(), true);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    t->addTab(f, QString::fromLatin1(label ? label : ""));
    if (form_p)
        *form_p = static_cast<QWidget *>(f);
    return E_OK;
}

/* gui__qt_redraw_planes
 *     Recomposes a drawing area from its planes. Returns 0, or 30501. */
int gui__qt_redraw_planes(void *widget)
{
    GEN_ASSERT(L_PTR(widget), GUI_QT_STATUS_ARG);
    QObject *o = zObject(widget);
    if (zIsA(o, "ZDrawArea"))
        static_cast<ZDrawArea *>(o)->redrawPlanes();
    return E_OK;
}

/* gui__qt_set_print_mode
 *     The highest print resolution and orientation of a drawing area.
 * Returns 0, or 30501 for a bad handle. */
int gui__qt_set_print_mode(void *widget, int resolution, int portrait)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(widget), GUI_QT_STATUS_ARG);
    QObject *o = zObject(widget);
    if (zIsA(o, "ZDrawArea")) {
        static_cast<ZDrawArea *>(o)->setPrintResolution(resolution);
        static_cast<ZDrawArea *>(o)->setPortrait(portrait);
    }
    return E_OK;
}

int gui__qt_printer_resolution(int unused, double *resolution)
{
    (void)unused;
    QPrinter p(QPrinter::HighResolution);
    if (resolution)
        *resolution = p.resolution();
    return E_OK;
}

/* gui__qt_read_pixmap
 *     The picture of that name at its own size, or null. */
void *gui__qt_read_pixmap(const char *name)
{
    return gui__x_read_pixmap_sized(name, -1, -1, nullptr, nullptr);
}

static void sendGuard(int type, bool posted)
{
    if (zApp() == nullptr)
        return;
    if (posted) {
        QCoreApplication::postEvent(zApp(), new ZCustomEvent(type));
    } else {
        ZCustomEvent e(type);
        QCoreApplication::sendEvent(zApp(), &e);
    }
}

int gui__qt_guard_take(void)
{
    sendGuard(ZEV_GUARD_TAKE, false);
    return E_OK;
}

int gui__qt_guard_take_2(void)
{
    sendGuard(ZEV_GUARD_TAKE2, false);
    return E_OK;
}

int gui__qt_guard_release(void)
{
    sendGuard(ZEV_GUARD_FREE, false);
    return E_OK;
}

int gui__qt_guard_release_posted(void)
{
    sendGuard(ZEV_GUARD_FREE, true);
    return E_OK;
}

int gui__qt_guard_release_2_posted(void)
{
    sendGuard(ZEV_GUARD_FREE2, true);
    return E_OK;
}
