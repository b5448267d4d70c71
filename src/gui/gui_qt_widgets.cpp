/* gui_qt_widgets.cpp
 *     Widget creation and life: main windows, dialogs, forms, tool-bar forms,
 *     frames and splitters; show, hide, destroy, size and window routines; and
 *     the routines every creating call shares: display texts, layout records,
 *     fonts by description and element colour codes. */
#include "gui_qt_p.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <cstring>

/* ---- Handles and classes ---- */

QObject *zObject(void *h)
{
    return L_PTR(h) ? static_cast<QObject *>(h) : nullptr;
}

QWidget *zWidget(void *h)
{
    QObject *o = zObject(h);
    return o && o->isWidgetType() ? static_cast<QWidget *>(o) : nullptr;
}

bool zIsA(const QObject *o, const char *className)
{
    return o && std::strcmp(o->metaObject()->className(), className) == 0;
}

bool zSingleByteLanguage()
{
    switch (gen__nls_lang_id()) {
    case 1:  /* JA */
    case 2:  /* TW */
    case 3:  /* GB */
    case 4:  /* KO */
    case 11: /* BIG5 */
        return false;
    default:
        return true;
    }
}

int zModalRun(QDialog *d)
{
    const bool over = QApplication::overrideCursor() != nullptr;
    if (over)
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    const int result = d->exec();
    if (over)
        QApplication::restoreOverrideCursor();
    return result;
}

QToolBar *zMainToolBar(QMainWindow *mw)
{
    ZMainWindow *z = zIsA(mw, "ZMainWindow") ? static_cast<ZMainWindow *>(mw) : nullptr;
    if (z && z->toolBar)
        return static_cast<QToolBar *>(z->toolBar);
    QToolBar *tb = new QToolBar(mw);
    mw->addToolBar(Qt::TopToolBarArea, tb);
    if (z)
        z->setToolBar(tb);
    return tb;
}

QStatusBar *zMainStatusBar(QMainWindow *mw)
{
    QStatusBar *sb = mw->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
    if (sb == nullptr) {
        sb = mw->statusBar();
        sb->setSizePolicy(sb->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }
    return sb;
}

/* ---- Texts, layout records, fonts ---- */

QString gui__qt_display_text(const char *text)
{
    if (text == nullptr)
        return QString();
    if (gen__str_has_non_ascii(text) && zSingleByteLanguage())
        return QString();
    const char *t = gen__nls_nlst(text);
    return QString::fromLocal8Bit(t ? t : "");
}

/* gui__qt_element_layout
 *     The attachments top, bottom, left, right of an element; all 0 without one. */
void gui__qt_element_layout(const gui_page_e_struc *e, int layout[4])
{
    if (e == nullptr) {
        layout[0] = layout[1] = layout[2] = layout[3] = 0;
        return;
    }
    layout[ZATT_TOP] = e->min_height;
    layout[ZATT_BOTTOM] = e->max_height;
    layout[ZATT_LEFT] = e->min_width;
    layout[ZATT_RIGHT] = e->max_width;
}

/* gui__qt_set_font_by_name
 *     Gives a widget a copy of the font of a description.
 * Returns 1 when the description gave a font, else 0. */
int gui__qt_set_font_by_name(void *w, const char *desc)
{
    QWidget *widget = zWidget(w);
    if (widget == nullptr || desc == nullptr || desc[0] == '\0')
        return 0;
    QFont *f = static_cast<QFont *>(gui__x_font_load(desc));
    if (f == nullptr)
        return 0;
    widget->setFont(*f);
    return 1;
}

int gui__qt_set_font_either(void *w, const char *first, const char *second)
{
    if (gui__qt_set_font_by_name(w, first))
        return 1;
    return gui__qt_set_font_by_name(w, second);
}

/* ---- Colours ---- */

QColor zRrggbbColor(int rrggbb)
{
    int r, g, b;
    gui__qt_rrggbb_rgb(rrggbb, &r, &g, &b);
    return QColor(r, g, b);
}

/* gui__qt_rrggbb_rgb
 *     The RGB value of an rrggbb code (taken modulo 1,000,000; 0 or less is
 *     black); fills the three channels when all three pointers are given. */
int gui__qt_rrggbb_rgb(int rrggbb, int *r, int *g, int *b)
{
    int code = rrggbb % 1000000;
    int cr = 0, cg = 0, cb = 0;
    if (code > 0) {
        cr = gui__xqt_color_part(code / 10000);
        cg = gui__xqt_color_part((code % 10000) / 100);
        cb = gui__xqt_color_part(code % 100);
    }
    if (r && g && b) {
        *r = cr;
        *g = cg;
        *b = cb;
    }
    return (cr << 16) | (cg << 8) | cb;
}

static bool isElementCode(int code)
{
    return code >= 1000000 && code <= 1999999;
}

/* gui__qt_set_colors
 *     Applies an element's foreground and background codes to a widget; only
 *     codes of the form 1rrggbb change anything. Returns 1. */
int gui__qt_set_colors(void *w, int fg, int bg, int skip)
{
    if (skip)
        return 1;
    if (isElementCode(bg)) {
        const char saved = gui__qt_set_explicit_style(1);
        gui__qt_set_bg_palette(w, bg, 0);
        gui__qt_set_explicit_style(saved);
    }
    if (isElementCode(fg)) {
        const char saved = gui__qt_set_explicit_style(1);
        gui__qt_set_fg_palette(w, fg, 0);
        gui__qt_set_explicit_style(saved);
    }
    return 1;
}

static QColor colourOf(int code, int pixel_flag)
{
    if (pixel_flag)
        return QColor::fromRgb((QRgb)code | 0xff000000u);
    return zRrggbbColor(code % 1000000);
}

static QColor rgb3(int r, int g, int b)
{
    return QColor(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
}

/* gui__qt_set_bg_palette
 *     Background of a widget with its shades, while the explicit-style flag
 *     is set. Returns 0 (nothing done) when the flag is clear, else 1. */
int gui__qt_reset_bg_palette(void *w)
{
    QWidget *widget = zWidget(w);
    if (widget == nullptr)
        return E_OK;
    widget->setPalette(QPalette());
    widget->setAutoFillBackground(false);
    return E_OK;
}

int gui__qt_set_bg_palette(void *w, int code, int pixel_flag)
{
    if (!gui__qt_explicit_style())
        return 0;
    QWidget *widget = zWidget(w);
    if (widget == nullptr)
        return 1;
    QPalette pal = widget->palette();
    const QColor c = colourOf(code, pixel_flag);
    const int r = c.red(), g = c.green(), b = c.blue();
    const QColor fgc = pal.color(QPalette::Active, QPalette::WindowText);
    const int fr = fgc.red(), fgg = fgc.green(), fb = fgc.blue();
    QColor light, shadow;
    if (gui__qt_scroll_page()) {
        light = rgb3((r + 510) / 3, (g + 510) / 3, (b + 510) / 3);
        shadow = rgb3(r / 4, g / 4, b / 4);
    } else {
        light = Qt::white;
        shadow = Qt::black;
    }
    const QColor midlight = rgb3((2 * r + 255) / 3, (2 * g + 255) / 3, (2 * b + 255) / 3);
    const QColor dark = rgb3((r / 4) * 2, (g / 4) * 2, (b / 4) * 2);
    const QColor mid = rgb3((r / 4) * 3, (g / 4) * 3, (b / 4) * 3);
    for (QPalette::ColorGroup grp : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(grp, QPalette::Button, c);
        pal.setColor(grp, QPalette::Base, c);
        pal.setColor(grp, QPalette::Window, c);
        pal.setColor(grp, QPalette::Light, light);
        pal.setColor(grp, QPalette::Shadow, shadow);
        pal.setColor(grp, QPalette::Midlight, midlight);
        pal.setColor(grp, QPalette::Dark, dark);
        pal.setColor(grp, QPalette::Mid, mid);
    }
    const QColor dis = rgb3((3 * r + fr) / 4, (3 * g + fgg) / 4, (3 * b + fb) / 4);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, dis);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, dis);
    pal.setColor(QPalette::Disabled, QPalette::Text, dis);
    widget->setPalette(pal);
    /* Qt 6 paints a child's background only when asked to. */
    widget->setAutoFillBackground(true);
    return 1;
}

/* gui__qt_set_fg_palette
 *     Foreground of a widget, while the explicit-style flag is set. Returns 0
 *     when the flag is clear, else 1. */
int gui__qt_set_fg_palette(void *w, int code, int pixel_flag)
{
    if (!gui__qt_explicit_style())
        return 0;
    QWidget *widget = zWidget(w);
    if (widget == nullptr)
        return 1;
    QPalette pal = widget->palette();
    const QColor c = colourOf(code, pixel_flag);
    for (QPalette::ColorGroup grp : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(grp, QPalette::WindowText, c);
        pal.setColor(grp, QPalette::Text, c);
        pal.setColor(grp, QPalette::ButtonText, c);
    }
    const QColor bg = pal.color(QPalette::Active, QPalette::Window);
    const QColor dis =
        rgb3((3 * bg.red() + c.red()) / 4, (3 * bg.green() + c.green()) / 4, (3 * bg.blue() + c.blue()) / 4);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, dis);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, dis);
    pal.setColor(QPalette::Disabled, QPalette::Text, dis);
    widget->setPalette(pal);
    return 1;
}

static void colourFrom(void *w, const gui_page_e_struc *e)
{
    if (e)
        gui__qt_set_colors(w, e->fg, e->bg, 0);
}

/* ---- Queries and life ---- */

/* gui__qt_get_size
 *     The drawing size of a drawing area, the size of any other widget. */
int gui__qt_get_size(void *w, int *width, int *height)
{
    int wd = 0, ht = 0;
    if (!gui__x_no_display()) {
        QWidget *widget = zWidget(w);
        if (widget && zIsA(widget, "ZDrawArea")) {
            ZDrawArea *a = static_cast<ZDrawArea *>(widget);
            wd = a->drawingWidth();
            ht = a->drawingHeight();
        } else if (widget) {
            wd = widget->width();
            ht = widget->height();
        }
    }
    if (width)
        *width = wd;
    if (height)
        *height = ht;
    return E_OK;
}

void *gui__qt_get_parent(void *o)
{
    if (gui__x_no_display())
        return GUI_QT_DUMMY;
    QObject *obj = zObject(o);
    return obj ? static_cast<void *>(obj->parent()) : nullptr;
}

void *gui__qt_get_top_level(void *w)
{
    if (gui__x_no_display())
        return GUI_QT_DUMMY;
    QWidget *widget = zWidget(w);
    return widget ? static_cast<void *>(static_cast<QObject *>(widget->window())) : nullptr;
}

/* gui__qt_get_main_widget
 *     The application's main widget. Returns 0, or 30501 for a null out pointer. */
int gui__qt_get_main_widget(void **w_p)
{
    if (w_p == nullptr)
        return GUI_QT_STATUS_ARG;
    if (gui__x_no_display()) {
        *w_p = GUI_QT_DUMMY;
        return E_OK;
    }
    QWidget *main = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->objectName() == "mainwindow") {
            main = t;
            break;
        }
    *w_p = main ? static_cast<void *>(static_cast<QObject *>(main)) : nullptr;
    return E_OK;
}

/* gui__qt_show
 *     Shows a widget; dialogs and main windows under the wait cursor.
 * Returns 0, or 30501 for an invalid handle. */
int gui__qt_show(void *w)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(w), GUI_QT_STATUS_ARG);
    QObject *o = zObject(w);
    if (o->inherits("QDialog") || o->inherits("QMainWindow")) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        static_cast<QWidget *>(o)->show();
        QApplication::restoreOverrideCursor();
    } else if (o->isWidgetType()) {
        static_cast<QWidget *>(o)->show();
    }
    return E_OK;
}

/* gui__qt_popup
 *     Shows a page's widget; a modal dialog runs until it ends. */
void gui__qt_popup(void *w)
{
    if (gui__x_no_display())
        return;
    QObject *o = zObject(w);
    if (o == nullptr || !o->isWidgetType())
        return;
    QWidget *widget = static_cast<QWidget *>(o);
    QDialog *d = qobject_cast<QDialog *>(widget);
    if (d && d->isModal()) {
        if (!d->testAttribute(Qt::WA_WState_Polished)) {
            d->adjustSize();
            gui__qt_keep_on_screen(w);
        }
        ZCursorWatchWithTimer *watch = new ZCursorWatchWithTimer(d, "vt");
        watch->startWatch(500);
        ZCursorWatchEnd end(watch);
        zModalRun(d);
        return;
    }
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    if (widget->isMinimized())
        widget->showNormal();
    widget->show();
    widget->raise();
    QApplication::restoreOverrideCursor();
}

void gui__qt_hide(void *w)
{
    if (gui__x_no_display())
        return;
    if (QWidget *widget = zWidget(w))
        widget->hide();
}

/* gui__qt_destroy
 *     Hides a widget; a top-level one is deleted once no event is being
 *     handled (its focus widget first stops sending signals). */
void gui__qt_destroy(void *w)
{
    if (gui__x_no_display())
        return;
    QWidget *widget = zWidget(w);
    if (widget == nullptr)
        return;
    if (!widget->isWindow()) {
        widget->hide();
        return;
    }
    /* Qt moves the focus as soon as the window hides: its focus widget is
     * silenced first, so that its focus-loss callback cannot fire. */
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == widget || widget->isAncestorOf(focus)))
        focus->blockSignals(true);
    widget->hide();
    QCoreApplication::postEvent(widget, new ZCustomEvent(ZEV_DELETE));
}

/* gui__qt_set_sensitive
 *     Enables or disables a widget (masking is gui__qt_set_active's). */
void gui__qt_set_sensitive(void *w, int flag)
{
    if (gui__x_no_display())
        return;
    if (QWidget *widget = zWidget(w))
        widget->setEnabled(flag != 0);
}

/* gui__qt_set_active
 *     Unmasks, raises and enables a widget, or masks it away (keeping its
 *     place in the layout), lowers and disables it. */
void gui__qt_set_active(void *w, int flag)
{
    if (gui__x_no_display())
        return;
    QWidget *widget = zWidget(w);
    if (widget == nullptr)
        return;
    QSizePolicy p = widget->sizePolicy();
    if (flag) {
        widget->clearMask();
        if (p.retainSizeWhenHidden() && widget->isHidden() && widget->property("zMasked").toBool())
            widget->show();
        widget->setProperty("zMasked", false);
        widget->raise();
        widget->setEnabled(true);
    } else {
        /* Qt ignores an empty mask: the widget is hidden with its size kept. */
        p.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(p);
        /* a widget not shown yet counts as shown: its window would show it */
        if (!widget->isHidden() || !widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            widget->setProperty("zMasked", true);
            widget->hide();
        }
        widget->lower();
        widget->setEnabled(false);
    }
}

int gui__qt_resize(void *w, int width, int height)
{
    if (gui__x_no_display())
        return E_OK;
    if (QWidget *widget = zWidget(w))
        widget->resize(width, height);
    return E_OK;
}

int gui__qt_set_geometry(void *w, int x, int y, int width, int height)
{
    if (gui__x_no_display())
        return E_OK;
    if (QWidget *widget = zWidget(w))
        widget->setGeometry(x, y, width, height);
    return E_OK;
}

int gui__qt_set_icon(void *w, void *pixmap)
{
    if (gui__x_no_display())
        return E_OK;
    QWidget *widget = zWidget(w);
    if (widget && L_PTR(pixmap))
        widget->setWindowIcon(QIcon(*static_cast<QPixmap *>(pixmap)));
    return E_OK;
}

int gui__qt_set_pixmap(void *w, void *pixmap)
{
    if (gui__x_no_display())
        return E_OK;
    QWidget *widget = zWidget(w);
    if (widget == nullptr || !L_PTR(pixmap))
        return E_OK;
    const QPixmap &pm = *static_cast<QPixmap *>(pixmap);
    if (QLabel *l = qobject_cast<QLabel *>(widget))
        l->setPixmap(pm);
    else if (QPushButton *b = qobject_cast<QPushButton *>(widget))
        b->setIcon(QIcon(pm));
    return E_OK;
}

/* gui__qt_set_expanding
 *     Makes a widget's vertical or horizontal size policy Expanding.
 * Returns 0, or 30501 for an invalid handle. */
int gui__qt_set_expanding(void *widget, int vertical)
{
    GEN_ASSERT(L_PTR(widget), GUI_QT_STATUS_ARG);
    if (gui__x_no_display())
        return E_OK;
    QWidget *w = zWidget(widget);
    if (w == nullptr)
        return GUI_QT_STATUS_ARG;
    QSizePolicy p = w->sizePolicy();
    if (vertical)
        p.setVerticalPolicy(QSizePolicy::Expanding);
    else
        p.setHorizontalPolicy(QSizePolicy::Expanding);
    w->setSizePolicy(p);
    return E_OK;
}

/* gui__qt_attach
 *     Places a widget in its parent's layout by the element's layout values. */
void gui__qt_attach(void *w, const gui_page_e_struc *e)
{
    if (gui__x_no_display())
        return;
    QWidget *widget = zWidget(w);
    if (widget == nullptr || e == nullptr)
        return;
    QWidget *p = widget->parentWidget();
    if (p == nullptr || zIsA(p, "ZFrame"))
        return;
    int a[4];
    gui__qt_element_layout(e, a);
    if (p->inherits("ZForm")) {
        ZForm *f = static_cast<ZForm *>(p);
        if (e->row == 0)
            f->setRowStretch(a[ZATT_TOP], a[ZATT_BOTTOM]);
        f->setChildStretch(widget, a[ZATT_LEFT], a[ZATT_RIGHT]);
    } else if (zIsA(p, "ZSplitter")) {
        ZSplitter *s = static_cast<ZSplitter *>(p);
        if (s->orientation() == Qt::Vertical) {
            widget->setMinimumHeight(qMax(0, a[ZATT_TOP]));
            widget->setMaximumHeight(a[ZATT_BOTTOM] > 0 ? a[ZATT_BOTTOM] : QWIDGETSIZE_MAX);
        } else {
            widget->setMinimumWidth(qMax(0, a[ZATT_LEFT]));
            widget->setMaximumWidth(a[ZATT_RIGHT] > 0 ? a[ZATT_RIGHT] : QWIDGETSIZE_MAX);
        }
        const int i = s->indexOf(widget);
        if (i >= 0)
            s->setStretchFactor(i, 1);
    }
}

/* gui__qt_set_close_callback
 *     The close routine of a main window, dialog or message-box dialog.
 * Returns 0, or 30501 for a widget of another class. */
int gui__qt_set_close_callback(void *w, gui_qt_cb rtn, int data)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(w);
    if (zIsA(o, "ZMainWindow") || zIsA(o, "ZDialog")) {
        zSupportOf(o)->setCallback(rtn, data);
        return E_OK;
    }
    if (o && o->inherits("ZMessageBoxDialog")) {
        static_cast<ZMessageBoxDialog *>(o)->setCloseCallback(rtn, data);
        return E_OK;
    }
    return GUI_QT_STATUS_ARG;
}

/* gui__qt_set_geometry_callback
 *     The routine a main window or dialog calls when it is moved or resized.
 * Returns 0, or 30501 for a widget of another class. */
int gui__qt_set_geometry_callback(void *w, gui_qt_window_rtn rtn, int value)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(w);
    if (o && o->inherits("ZMainWindow")) {
        static_cast<ZMainWindow *>(o)->setGeometryRoutine(rtn, value);
        return E_OK;
    }
    if (o && o->inherits("ZDialog")) {
        static_cast<ZDialog *>(o)->setGeometryRoutine(rtn, value);
        return E_OK;
    }
    GEN_TRACE();
    return GUI_QT_STATUS_ARG;
}

/* gui__qt_set_activate_callback
 *     The routine a main window or dialog calls when it becomes active.
 * Returns 0, or 30501 for a widget of another class. */
int gui__qt_set_activate_callback(void *w, gui_qt_window_rtn rtn, int value)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(w);
    if (o && o->inherits("ZMainWindow")) {
        static_cast<ZMainWindow *>(o)->setActivationRoutine(rtn, value);
        return E_OK;
    }
    if (o && o->inherits("ZDialog")) {
        static_cast<ZDialog *>(o)->setActivationRoutine(rtn, value);
        return E_OK;
    }
    GEN_TRACE();
    return GUI_QT_STATUS_ARG;
}

/* ---- Creation ---- */

/* gui__qt_create_main_window
 *     A main window named "mainwindow" with a form as its central widget.
 * Returns 0, 30501 for a null window pointer, 30503 when a construction threw. */
int gui__qt_create_main_window(const char *caption, int width, int height, void **main_p, void **form_p)
{
    if (main_p == nullptr)
        return GUI_QT_STATUS_ARG;
    if (gui__x_no_display()) {
        *main_p = GUI_QT_DUMMY;
        if (form_p)
            *form_p = GUI_QT_DUMMY;
        return E_OK;
    }
    ZMainWindow *mw;
    ZForm *form;
    try {
        mw = new ZMainWindow(nullptr, "mainwindow");
        form = new ZForm(mw, nullptr, nullptr, gui__qt_explicit_style(), true);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    mw->setWindowTitle(gui__qt_display_text(caption));
    mw->setCentralWidget(form);
    if (width > 0 && height > 0)
        mw->resize(width, height);
    *main_p = static_cast<QWidget *>(mw);
    if (form_p)
        *form_p = static_cast<QWidget *>(form);
    return E_OK;
}

/* gui__qt_create_dialog
 *     A dialog with a form filling it.
 * Returns 0, or 30503 when a construction threw. */
int gui__qt_create_dialog(void *parent, const char *name, const char *caption, int modal, void **form_p,
                          void **dialog_p, const gui_page_e_struc *e)
{
    if (gui__x_no_display()) {
        if (form_p)
            *form_p = GUI_QT_DUMMY;
        if (dialog_p)
            *dialog_p = GUI_QT_DUMMY;
        return E_OK;
    }
    /* Qt 3's modal flag set maps to a modal dialog window with its title bar;
     * the plain set to a dialog window with title, system menu and frame. */
    const Qt::WindowFlags flags = modal ? Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                        : Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                              Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    ZDialog *d;
    ZForm *form;
    try {
        d = new ZDialog(zWidget(parent), name, e ? e->client_data : -1, modal != 0, flags);
        form = new ZForm(d, nullptr, nullptr, gui__qt_explicit_style(), true);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    colourFrom(static_cast<QWidget *>(form), e);
    QVBoxLayout *box = new QVBoxLayout(d);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(form);
    d->setWindowTitle(gui__qt_display_text(caption));
    if (form_p)
        *form_p = static_cast<QWidget *>(form);
    if (dialog_p)
        *dialog_p = static_cast<QWidget *>(d);
    return E_OK;
}

static bool startsWith(const char *text, const char *prefix)
{
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

/* gui__qt_create_page_form
 *     A form, or for a "qttb_" name the tool bar of the main window (nothing
 *     in any other window). Returns 0, or 30503 when a construction threw. */
int gui__qt_create_page_form(void *parent, const char *name, void **w_p, const gui_page_e_struc *e)
{
    if (gui__x_no_display()) {
        if (w_p)
            *w_p = GUI_QT_DUMMY;
        return E_OK;
    }
    QWidget *p = zWidget(parent);
    int a[4];
    gui__qt_element_layout(e, a);
    if (startsWith(name, "qttb_") || (e && startsWith(e->text, "qttb_"))) {
        QWidget *top = p ? p->window() : nullptr;
        if (top && top->inherits("ZMainWindow")) {
            ZMainWindow *mw = static_cast<ZMainWindow *>(top);
            QToolBar *tb;
            try {
                tb = new QToolBar(mw);
            } catch (...) {
                return GUI_QT_STATUS_THROW;
            }
            mw->setToolBar(tb);
            mw->addToolBar(Qt::TopToolBarArea, tb);
            if (w_p)
                *w_p = static_cast<QWidget *>(tb);
            colourFrom(static_cast<QWidget *>(tb), e);
        }
        return E_OK;
    }
    ZForm *f;
    try {
        f = new ZForm(p, name, a, gui__qt_explicit_style(), true);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    colourFrom(static_cast<QWidget *>(f), e);
    if (w_p)
        *w_p = static_cast<QWidget *>(f);
    if (!zIsA(p, "ZTableZForm"))
        gui__qt_show(static_cast<QWidget *>(f));
    return E_OK;
}

/* gui__qt_create_frame
 *     A frame; it expands under the scroll-page flag.
 * Returns 0, or 30503 when a construction threw. */
int gui__qt_create_frame(void *parent, const char *name, void **frame_p, const gui_page_e_struc *e)
{
    if (gui__x_no_display()) {
        if (frame_p)
            *frame_p = GUI_QT_DUMMY;
        return E_OK;
    }
    int a[4];
    gui__qt_element_layout(e, a);
    ZFrame *f;
    try {
        f = new ZFrame(zWidget(parent), name, a);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    if (gui__qt_scroll_page())
        f->setExpand(true);
    colourFrom(static_cast<QWidget *>(f), e);
    if (frame_p)
        *frame_p = static_cast<QWidget *>(f);
    gui__qt_show(static_cast<QWidget *>(f));
    return E_OK;
}

/* gui__qt_create_splitter
 *     A splitter, vertical when the flag is set; not shown here.
 * Returns 0, or 30503 when a construction threw. */
int gui__qt_create_splitter(void *parent, const char *name, void **splitter_p, const gui_page_e_struc *e, int vertical)
{
    if (gui__x_no_display()) {
        if (splitter_p)
            *splitter_p = GUI_QT_DUMMY;
        return E_OK;
    }
    int a[4];
    gui__qt_element_layout(e, a);
    ZSplitter *s;
    try {
        s = new ZSplitter(zWidget(parent), name, a);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    colourFrom(static_cast<QWidget *>(s), e);
    s->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    if (splitter_p)
        *splitter_p = static_cast<QWidget *>(s);
    return E_OK;
}

/* gui__qt_form_new_row
 *     Closes the current row of a form and starts a new one. */
int gui__qt_form_new_row(void *form)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(form);
    if (o && o->inherits("ZForm")) {
        ZForm *f = static_cast<ZForm *>(o);
        f->endRow();
        f->newRow();
    }
    return E_OK;
}

/* gui__qt_create_file_dialog
 *     A file dialog for gui__qt_file_dialog to run; null when it cannot be made. */
int gui__qt_create_file_dialog(void *parent, gui_qt_cb cb, int data, int unused1, int unused2, void **dialog_p)
{
    (void)unused1;
    (void)unused2;
    if (gui__x_no_display()) {
        if (dialog_p)
            *dialog_p = GUI_QT_DUMMY;
        return E_OK;
    }
    ZFileDialog *d = new (std::nothrow) ZFileDialog(zWidget(parent), cb, data, 0);
    if (dialog_p)
        *dialog_p = d ? static_cast<void *>(static_cast<QObject *>(d)) : nullptr;
    return E_OK;
}

int gui__qt_splitter_sizes(void *splitter)
{
    if (gui__x_no_display())
        return E_OK;
    if (QSplitter *s = qobject_cast<QSplitter *>(zObject(splitter)))
        (void)s->sizes();
    return E_OK;
}

int zQt3Alignment(int qt3)
{
    int a = qt3 & 0x0f; /* left, right, h-centre, justify keep their values */
    if (qt3 & 16)
        a |= Qt::AlignTop;
    if (qt3 & 32)
        a |= Qt::AlignBottom;
    if (qt3 & 64)
        a |= Qt::AlignVCenter;
    return a;
}
