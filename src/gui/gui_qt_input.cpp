/* gui_qt_input.cpp
 *     Scroll bars, scales, separators and drawing areas of a page, and the
 *     input state of the event behind a callback in the X11 terms that the
 *     layers above use: event types, state masks, button numbers, keysyms and
 *     callback reasons, for a widget's last event or the application's
 *     outermost one. */
#include "gui_qt_p.h"

#include <QMouseEvent>

static void *handle(QObject *o)
{
    return static_cast<void *>(o);
}

/* ---- Translations ---- */

/* gui__qt_state_to_mask
 *     X11 state mask of a button-and-modifier state (the meta key dropped). */
int gui__qt_state_to_mask(int state, int *mask)
{
    int m = 0;
    if (state & Qt::ShiftModifier)
        m |= 1;
    if (state & Qt::ControlModifier)
        m |= 4;
    if (state & Qt::AltModifier)
        m |= 8;
    if (state & Qt::LeftButton)
        m |= 256;
    if (state & Qt::MiddleButton)
        m |= 512;
    if (state & Qt::RightButton)
        m |= 1024;
    if (mask)
        *mask = m;
    return E_OK;
}

int gui__qt_button_to_number(int button, int *number)
{
    int n = 0;
    if (button == Qt::LeftButton)
        n = 1;
    else if (button == Qt::MiddleButton)
        n = 2;
    else if (button == Qt::RightButton)
        n = 3;
    if (number)
        *number = n;
    return E_OK;
}

int gui__qt_type_to_x_type(int type, int *x_type)
{
    int t;
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        t = 4;
        break;
    case QEvent::MouseButtonRelease:
        t = 5;
        break;
    case QEvent::MouseMove:
        t = 6;
        break;
    case QEvent::KeyPress:
        t = 2;
        break;
    case QEvent::KeyRelease:
        t = 3;
        break;
    case QEvent::Resize:
        t = 22;
        break;
    default:
        t = -1;
    }
    if (x_type)
        *x_type = t;
    return E_OK;
}

/* gui__qt_key_to_keysym
 *     X11 keysym of a key code: the keys of the table, F1 to F35, Latin-1
 *     codes unchanged, 0 for every other key. */
int gui__qt_key_to_keysym(int key, int *keysym)
{
    static const struct {
        int key, sym;
    } table[] = {
        {Qt::Key_Escape, 0xff1b}, {Qt::Key_Tab, 0xff09},      {Qt::Key_Backspace, 0xff08}, {Qt::Key_Return, 0xff0d},
        {Qt::Key_Enter, 0xff0d},  {Qt::Key_Insert, 0xff63},   {Qt::Key_Delete, 0xffff},    {Qt::Key_Pause, 0xff13},
        {Qt::Key_Print, 0xff61},  {Qt::Key_SysReq, 0xff15},   {Qt::Key_Home, 0xff50},      {Qt::Key_End, 0xff57},
        {Qt::Key_Left, 0xff51},   {Qt::Key_Up, 0xff52},       {Qt::Key_Right, 0xff53},     {Qt::Key_Down, 0xff54},
        {Qt::Key_PageUp, 0xff55}, {Qt::Key_PageDown, 0xff56},
    };
    int sym = 0;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
        sym = 65470 + (key - Qt::Key_F1);
    } else if (key >= 0 && key < 0x100) {
        sym = key;
    } else {
        for (const auto &k : table)
            if (k.key == key) {
                sym = k.sym;
                break;
            }
    }
    if (keysym)
        *keysym = sym;
    return E_OK;
}

/* ---- Widgets ---- */

/* gui__qt_create_scroll_bar
 *     A scroll bar, horizontal only for orientation code 2.
 * Returns 0, or 30503 when the construction threw. */
int gui__qt_create_scroll_bar(void *parent, const char *name, int orientation, gui_qt_cb cb, int data, void **w_p)
{
    if (gui__x_no_display()) {
        if (w_p)
            *w_p = GUI_QT_DUMMY;
        return E_OK;
    }
    ZScrollBar *b;
    try {
        b = new ZScrollBar(zWidget(parent), name, cb, data, nullptr);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    b->setOrientation(orientation == 2 ? Qt::Horizontal : Qt::Vertical);
    if (w_p)
        *w_p = handle(b);
    return E_OK;
}

/* gui__qt_create_scale
 *     A scale bar and its slider; setting up its range reports nothing at once.
 * Returns 0, or 30503 when the construction threw. */
int gui__qt_create_scale(void *form, const char *name, int orientation, int min, int max, int decimals, gui_qt_cb cb,
                         int data, void **slider_p, void **scale_p, const gui_page_e_struc *e)
{
    if (gui__x_no_display()) {
        if (slider_p)
            *slider_p = GUI_QT_DUMMY;
        if (scale_p)
            *scale_p = GUI_QT_DUMMY;
        return E_OK;
    }
    int a[4];
    gui__qt_element_layout(e, a);
    ZScaleBar *s;
    try {
        s = new ZScaleBar(zWidget(form), name, cb, data, a, orientation != 2);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    s->setDecimalPoints(decimals);
    s->slider->inCallback = true;
    s->slider->setMinimum(min);
    s->slider->setMaximum(max);
    s->slider->setValue(min);
    s->slider->inCallback = false;
    s->slider->previousValue = s->slider->value();
    if (e) {
        gui__qt_set_colors(handle(s), e->fg, e->bg, 0);
        gui__qt_set_colors(handle(s->slider), e->fg, e->bg, 0);
        gui__qt_set_font_by_name(handle(s->indicator), e->font);
    }
    if (slider_p)
        *slider_p = handle(s->slider);
    if (scale_p)
        *scale_p = handle(s);
    s->show();
    if (gui__qt_scroll_page())
        s->setExpand(true);
    return E_OK;
}

static int createSeparator(void *parent, const gui_page_e_struc *e, void **w_p, bool horizontal)
{
    if (gui__x_no_display()) {
        if (w_p)
            *w_p = GUI_QT_DUMMY;
        return E_OK;
    }
    const gui_page_e_struc *el = L_PTR(e) ? e : nullptr;
    int a[4];
    gui__qt_element_layout(el, a);
    /* only the line's thickness is fixed: it runs along its whole row (or
     * column) instead of shrinking to a dash */
    const int along[2] = {horizontal ? ZATT_LEFT : ZATT_TOP, horizontal ? ZATT_RIGHT : ZATT_BOTTOM};
    for (int side : along)
        if (a[side] == -2)
            a[side] = -1;
    ZFrame *f;
    try {
        f = new ZFrame(zWidget(parent), el ? el->name : nullptr, a);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    if (el)
        gui__qt_set_colors(handle(f), el->fg, el->bg, 0);
    if (gui__qt_scroll_page()) {
        f->setExpand(true);
        f->setFrameStyle(QFrame::NoFrame | QFrame::Sunken);
    } else if (horizontal) {
        f->setFixedHeight(4);
        f->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    } else {
        f->setFixedWidth(2);
        f->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    }
    if (w_p)
        *w_p = handle(f);
    gui__qt_show(handle(f));
    return E_OK;
}

int gui__qt_create_hseparator(void *parent, const gui_page_e_struc *e, void **w_p)
{
    return createSeparator(parent, e, w_p, true);
}

int gui__qt_create_vseparator(void *parent, const gui_page_e_struc *e, void **w_p)
{
    return createSeparator(parent, e, w_p, false);
}

/* gui__qt_create_draw_area
 *     A drawing area: off-screen only without an element, else sized by the
 *     element's drawing record. Returns 0, or 30503. */
int gui__qt_create_draw_area(void *parent, const char *name, gui_qt_cb cb, int data, int ignored, void **w_p,
                             const gui_page_e_struc *e)
{
    (void)ignored;
    if (gui__x_no_display()) {
        if (w_p)
            *w_p = GUI_QT_DUMMY;
        return E_OK;
    }
    ZDrawArea *d;
    try {
        if (!L_PTR(e)) {
            d = new ZDrawArea(zWidget(parent), name, cb, data, nullptr, true);
        } else {
            int a[4];
            gui__qt_element_layout(e, a);
            d = new ZDrawArea(zWidget(parent), name, cb, data, a, false);
            if (L_PTR(e->ext)) {
                const gui_page_draw_struc *x = static_cast<const gui_page_draw_struc *>(e->ext);
                d->setDrawingSize(x->width, x->height);
            }
        }
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    if (w_p)
        *w_p = handle(d);
    return E_OK;
}

static ZDrawArea *areaOf(void *w)
{
    QObject *o = zObject(w);
    return zIsA(o, "ZDrawArea") ? static_cast<ZDrawArea *>(o) : nullptr;
}

/* gui__qt_draw_area_set_size
 *     The drawing size of a drawing area. Returns 0, or 30501. */
int gui__qt_draw_area_set_size(void *widget, int width, int height)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(widget), GUI_QT_STATUS_ARG);
    if (ZDrawArea *a = areaOf(widget))
        a->setDrawingSize(width, height);
    return E_OK;
}

/* gui__qt_draw_area_keep_size
 *     A drawing area in a scroll view keeps the drawing size it is given
 *     (gui__qt_draw_area_set_size): the view's form fits it at the view's top
 *     left corner, the view scrolls over it (bars and wheel) when it is
 *     larger, and the rest of the view shows the colour rrggbb (none when
 *     negative). Returns 0, or 30501 when the first is no drawing area or the
 *     second no scroll view. */
int gui__qt_draw_area_keep_size(void *widget, void *view, int rrggbb)
{
    if (gui__x_no_display())
        return E_OK;
    ZDrawArea *a = areaOf(widget);
    QObject *o = zObject(view);
    if (a == nullptr || !zIsA(o, "ZScrollView"))
        return GUI_QT_STATUS_ARG;
    ZScrollView *v = static_cast<ZScrollView *>(o);
    v->setWidgetResizable(false);
    if (rrggbb >= 0) {
        QPalette pal = v->viewport()->palette();
        pal.setColor(QPalette::Window, zRrggbbColor(rrggbb));
        v->viewport()->setPalette(pal);
        v->viewport()->setBackgroundRole(QPalette::Window);
        v->viewport()->setAutoFillBackground(true);
    }
    a->keepSize = true;
    a->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    a->setFixedSize(a->drawWidth, a->drawHeight);
    v->fitContents();
    return E_OK;
}

/* gui__qt_draw_area_check
 *     Whether the widget is a drawing area. Returns 0, or 30501. */
int gui__qt_draw_area_check(void *widget)
{
    if (gui__x_no_display())
        return E_OK;
    return areaOf(widget) ? E_OK : GUI_QT_STATUS_ARG;
}

/* gui__qt_draw_area_place
 *     Places a drawing area at (x, y) of its parent. Returns 0, or 30501. */
int gui__qt_draw_area_place(void *widget, int x, int y)
{
    if (gui__x_no_display())
        return E_OK;
    ZDrawArea *a = areaOf(widget);
    if (a == nullptr)
        return GUI_QT_STATUS_ARG;
    a->move(x, y);
    return E_OK;
}

/* gui__qt_draw_area_hand_over
 *     Takes a standalone drawing area out of view before it is saved and
 *     deleted later. Returns 0, or 30501. */
int gui__qt_draw_area_hand_over(void *widget)
{
    if (gui__x_no_display())
        return E_OK;
    ZDrawArea *a = areaOf(widget);
    if (a == nullptr)
        return GUI_QT_STATUS_ARG;
    a->hide();
    return E_OK;
}

/* gui__qt_draw_area_print_setup
 *     Runs the printer set-up. Returns 0 when a printer or file was chosen,
 *     else 30501. */
int gui__qt_draw_area_print_setup(void *widget)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(widget), GUI_QT_STATUS_ARG);
    ZDrawArea *a = areaOf(widget);
    return a && a->setupPrinter() ? E_OK : GUI_QT_STATUS_ARG;
}

/* ---- Input state of a widget's last event ---- */

static ZXSupport *supportOf(void *w)
{
    return zSupportOf(zObject(w));
}

int gui__qt_get_event_position(void *w, int *x, int *y)
{
    if (x)
        *x = 0;
    if (y)
        *y = 0;
    if (gui__x_no_display())
        return E_OK;
    if (ZXSupport *s = supportOf(w)) {
        if (x)
            *x = s->pos().x();
        if (y)
            *y = s->pos().y();
    }
    return E_OK;
}

/* gui__qt_get_event_state
 *     X11 state mask of the last event of a drawing area or button.
 * Returns 0, or 30501 for another class. */
int gui__qt_get_event_state(void *w, int *mask)
{
    QObject *o = zObject(w);
    if (!zIsA(o, "ZDrawArea") && !zIsA(o, "ZPushButton") && !zIsA(o, "ZToolButton"))
        return GUI_QT_STATUS_ARG;
    return gui__qt_state_to_mask(zSupportOf(o)->state(), mask);
}

int gui__qt_get_event_button(void *w, int *number)
{
    ZXSupport *s = supportOf(w);
    return gui__qt_button_to_number(s ? s->button() : 0, number);
}

int gui__qt_get_event_type(void *w, int *type)
{
    ZXSupport *s = supportOf(w);
    return gui__qt_type_to_x_type(s ? s->type() : 0, type);
}

int gui__qt_get_event_keysym(void *w, int *keysym)
{
    ZXSupport *s = supportOf(w);
    return gui__qt_key_to_keysym(s ? s->key() : 0, keysym);
}

int gui__qt_get_event_reason(void *w)
{
    ZXSupport *s = supportOf(w);
    return s ? s->reason() : -1;
}

/* gui__qt_translate_mouse_event
 *     The six integers of a mouse event: X11 type, x, y, state mask, button
 *     number and 0; only presses and releases fill position, mask and button. */
int gui__qt_translate_mouse_event(void *event, int record[6])
{
    if (gui__x_no_display() || event == nullptr || record == nullptr)
        return E_OK;
    const QEvent *e = static_cast<const QEvent *>(event);
    for (int i = 0; i < 6; i++)
        record[i] = 0;
    gui__qt_type_to_x_type(e->type(), &record[0]);
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
        const QMouseEvent *me = static_cast<const QMouseEvent *>(e);
        record[1] = me->position().toPoint().x();
        record[2] = me->position().toPoint().y();
        gui__qt_state_to_mask(zStateOf(me), &record[3]);
        gui__qt_button_to_number(me->button(), &record[4]);
    }
    return E_OK;
}

/* ---- The application's outermost event ---- */

int gui__qt_get_app_event_state(int *mask)
{
    return gui__qt_state_to_mask(zApp() ? zApp()->state() : 0, mask);
}

int gui__qt_get_app_event_button(int *number)
{
    return gui__qt_button_to_number(zApp() ? zApp()->button() : 0, number);
}

int gui__qt_get_app_event_type(int *type)
{
    return gui__qt_type_to_x_type(zApp() ? zApp()->type() : 0, type);
}

int gui__qt_get_app_event_keysym(int *keysym)
{
    return gui__qt_key_to_keysym(zApp() ? zApp()->key() : 0, keysym);
}

int gui__qt_app_event_not_paint(void)
{
    return !(zApp() && zApp()->type() == QEvent::Paint);
}

int gui__qt_get_event_receiver(void **object_p)
{
    if (object_p == nullptr)
        return E_OK;
    if (gui__x_no_display()) {
        *object_p = GUI_QT_DUMMY;
        return E_OK;
    }
    *object_p = zApp() ? static_cast<void *>(zApp()->currentReceiver()) : nullptr;
    return E_OK;
}

/* gui__qt_get_slider_value
 *     A slider's value, 0 for anything else. Returns 0. */
int gui__qt_get_slider_value(void *slider, int *value)
{
    if (L_PTR(value))
        *value = 0;
    if (gui__x_no_display() || !L_PTR(value))
        return E_OK;
    QObject *o = zObject(slider);
    if (o && o->inherits("ZSlider"))
        *value = static_cast<ZSlider *>(o)->value();
    return E_OK;
}
