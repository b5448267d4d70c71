/* gui_qt_prop.cpp
 *     Properties by name: lists of (name, value) pairs set and read through
 *     the property system, with colours, arrows, decimal points, fonts,
 *     attachments and button-group columns handled here; and the small calls
 *     for fonts, captions, frame styles, visibility, filters and notifiers. */
#include "gui_qt_p.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMetaProperty>
#include <cmath>
#include <cstdio>
#include <cstring>

static void *handle(QObject *o)
{
    return static_cast<void *>(o);
}

// Re-lays the group's buttons into `strips` lines. For example, with 7 buttons and 3 strips,
// button 5 gets major 1 and minor 2: in a horizontal group it lands at row 1, column 2, and in a
// vertical one at row 2, column 1.
void ZButtonGroup::setStripCount(int n)
{
    // A count of 0 or less becomes 1, so the division and modulo below always have a positive
    // divisor.
    strips = n > 0 ? n : 1;
    QList<QAbstractButton *> all = buttons->buttons();
    // Every button is first taken out of the grid so that the grid is rebuilt from scratch in the
    // group's button order.
    for (QAbstractButton *b : all)
        grid->removeWidget(b);
    for (int i = 0; i < all.size(); i++) {
        const int major = i / strips, minor = i % strips;
        if (orientation == Qt::Horizontal)
            grid->addWidget(all[i], major, minor);
        else
            grid->addWidget(all[i], minor, major);
    }
}

/* gui__qt_set_property
 *     Applies (name, value) pairs to a widget in order; attachments are
 *     applied once at the end as a size policy. Returns 0. */
int gui__qt_set_property(void *w, const gui_page_res_struc *pairs, int count)
{
    // A null widget, a null list or a non-positive count does nothing and still returns 0.
    QObject *o = zObject(w);
    if (o == nullptr || pairs == nullptr || count <= 0)
        return E_OK;
    // Non-widget objects get a null here, so the border-colour check and the size-policy step are
    // skipped for them.
    QWidget *widget = o->isWidgetType() ? static_cast<QWidget *>(o) : nullptr;
    // Attachments are gathered over the whole list, so their order does not matter; for each side
    // the last pair wins.
    int att[4] = {0, 0, 0, 0};
    bool attGiven = false;
    for (int i = 0; i < count; i++) {
        const char *name = pairs[i].name;
        intptr_t value = pairs[i].value;
        if (name == nullptr)
            continue;
        // A border colour is applied only when it is not -1 and the widget's parent is a ZFrame;
        // it is painted as this widget's background palette.
        if (std::strcmp(name, "borderColor") == 0) {
            if (value != -1 && widget && zIsA(widget->parentWidget(), "ZFrame"))
                gui__qt_set_bg_palette(w, (int)value, 1);
        } else if (std::strcmp(name, "backgroundColor") == 0) {
            gui__qt_set_bg_palette(w, (int)value, 1);
        } else if (std::strcmp(name, "foregroundColor") == 0) {
            gui__qt_set_fg_palette(w, (int)value, 1);
        } else if (std::strcmp(name, "arrowDirection") == 0) {
            // A value of -1 leaves the button's arrow unchanged.
            if (zIsA(o, "ZPushButton") && value != -1)
                static_cast<ZPushButton *>(o)->setArrowIcon((int)value);
        } else if (std::strcmp(name, "pixmap") == 0) {
            /* a picture of gui__x_read_pixmap_sized for a button or a label */
            if (!L_PTR(value))
                continue;
            // The value is taken as the address of a live QPixmap, so the caller must keep that
            // pixmap valid for this call.
            const QPixmap &pm = *reinterpret_cast<const QPixmap *>(value);
            if (QAbstractButton *b = qobject_cast<QAbstractButton *>(o)) {
                b->setIcon(QIcon(pm));
                // The icon size is set to the picture's own size, so the button shows it at that
                // size.
                b->setIconSize(pm.size());
            } else if (QLabel *l = qobject_cast<QLabel *>(o)) {
                l->setPixmap(pm);
            }
        } else if (std::strcmp(name, "decimalPoints") == 0) {
            if (zIsA(o, "ZScaleBar"))
                static_cast<ZScaleBar *>(o)->setDecimalPoints((int)value);
        } else if (std::strcmp(name, "font") == 0) {
            // Font pairs are ignored for frames and forms.
            if (!o->inherits("ZFrame") && !o->inherits("ZForm"))
                gui__qt_set_font_by_name(w, reinterpret_cast<const char *>(value));
        } else if (std::strcmp(name, "topAttachment") == 0) {
            // The comma expression stores the side and also notes that an attachment was given.
            att[ZATT_TOP] = (int)value, attGiven = true;
        } else if (std::strcmp(name, "bottomAttachment") == 0) {
            att[ZATT_BOTTOM] = (int)value, attGiven = true;
        } else if (std::strcmp(name, "leftAttachment") == 0) {
            att[ZATT_LEFT] = (int)value, attGiven = true;
        } else if (std::strcmp(name, "rightAttachment") == 0) {
            att[ZATT_RIGHT] = (int)value, attGiven = true;
        } else {
            // Every name without its own branch goes through the Qt property system.
            if (std::strcmp(name, "columns") == 0) {
                // Non-group objects and counts of 0 or less are skipped, which also avoids a
                // division by zero.
                if (!o->inherits("ZButtonGroup") || value <= 0)
                    continue;
                const int n = (int)static_cast<ZButtonGroup *>(o)->group()->buttons().size();
                // A column count is turned into the ceiling of buttons divided by columns before
                // it is written. For example, 7 buttons and 3 columns give (7+2)/3 = 3.
                value = (n + value - 1) / value;
            }
            const QMetaObject *mo = o->metaObject();
            const int index = mo->indexOfProperty(name);
            // Names the meta-object does not know are skipped silently, as are read-only
            // properties.
            if (index < 0)
                continue;
            const QMetaProperty prop = mo->property(index);
            if (!prop.isWritable())
                continue;
            const char *type = prop.typeName();
            QVariant v;
            // The value is interpreted according to the property's declared type. For QString it
            // is a C string that goes through the display-text conversion.
            if (std::strcmp(type, "QString") == 0) {
                v = gui__qt_display_text(reinterpret_cast<const char *>(value));
            } else if (std::strcmp(type, "QPixmap") == 0) {
                if (!L_PTR(value))
                    continue;
                const QPixmap &pm = *reinterpret_cast<const QPixmap *>(value);
                // Labels take the pixmap as it is; for other objects it is passed through QIcon at
                // its own size in the Normal/Off state.
                v = o->inherits("QLabel") ? pm : QIcon(pm).pixmap(pm.size(), QIcon::Normal, QIcon::Off);
            } else if (std::strcmp(type, "QColor") == 0) {
                // QColor properties are never written here; colours go only through the three
                // colour names above.
                continue;
            } else {
                // Every other type receives the value truncated to int.
                v = (int)value;
            }
            // A failed write is logged to stdout and the loop goes on; the function still returns
            // 0.
            if (!prop.write(o, v)) {
                std::printf("faild to set property (%s, %d) for object %s\n", name, (int)value, mo->className());
                std::fflush(stdout);
            }
        }
    }
    if (attGiven && widget) {
        QSizePolicy p = widget->sizePolicy();
        // An axis is Fixed when either of its sides is -2 or both are positive, and Expanding
        // otherwise. For example, top 5 with bottom 0 expands, while top 5 with bottom 3 is fixed.
        const bool vFixed =
            att[ZATT_TOP] == -2 || att[ZATT_BOTTOM] == -2 || (att[ZATT_TOP] > 0 && att[ZATT_BOTTOM] > 0);
        const bool hFixed =
            att[ZATT_LEFT] == -2 || att[ZATT_RIGHT] == -2 || (att[ZATT_LEFT] > 0 && att[ZATT_RIGHT] > 0);
        p.setVerticalPolicy(vFixed ? QSizePolicy::Fixed : QSizePolicy::Expanding);
        p.setHorizontalPolicy(hFixed ? QSizePolicy::Fixed : QSizePolicy::Expanding);
        widget->setSizePolicy(p);
    }
    return E_OK;
}

/* gui__qt_get_property
 *     Reads integer and boolean properties by name into the pairs' places.
 * Returns 0, or 30505 at the first property that cannot be read. */
int gui__qt_get_property(void *w, const gui_qt_prop_query_struc *pairs, int count)
{
    QObject *o = zObject(w);
    if (o == nullptr || pairs == nullptr || count <= 0)
        return E_OK;
    const QMetaObject *mo = o->metaObject();
    for (int i = 0; i < count; i++) {
        // A null name is looked up as an empty string.
        const char *name = pairs[i].name ? pairs[i].name : "";
        const QVariant v = o->property(name);
        // The first property that cannot be read ends the loop with GUI_QT_STATUS_PROP; places of
        // earlier pairs are already filled.
        if (!v.isValid()) {
            std::printf("faild to get property (%s) for object %s\n", name, mo->className());
            std::fflush(stdout);
            GEN_TRACE();
            return GUI_QT_STATUS_PROP;
        }
        // A property readable through property() but without a meta-object index, such as a
        // dynamic one, is only reported as unsupported and its place is left untouched.
        const int index = mo->indexOfProperty(name);
        if (index >= 0 && mo->property(index).typeName()) {
            const char *type = mo->property(index).typeName();
            // int properties are written as an int, and bool properties as a single char of 0 or
            // 1, so value_p must point to storage of the matching size.
            if (std::strcmp(type, "int") == 0 && pairs[i].value_p)
                *static_cast<int *>(pairs[i].value_p) = v.toInt();
            else if (std::strcmp(type, "bool") == 0 && pairs[i].value_p)
                *static_cast<char *>(pairs[i].value_p) = v.toBool() ? 1 : 0;
            else
                std::printf("property type %s (get) unsupported \n", type);
        } else {
            std::printf("property %s (get) unsupported \n", name);
        }
        std::fflush(stdout);
    }
    return E_OK;
}

/* gui__qt_set_font
 *     The widget takes a copy of a font. Returns 0. */
int gui__qt_set_font(void *widget, void *fontset)
{
    if (gui__x_no_display())
        return E_OK;
    // A null widget or font also returns 0, after GEN_CHECK has seen the failure.
    if (!GEN_CHECK(widget != NULL) || !GEN_CHECK(fontset != NULL))
        return E_OK;
    const QFont *f = static_cast<const QFont *>(fontset);
    // Only family, point size, weight and italic are copied; other attributes of the source font
    // are not carried over.
    QFont copy(f->family(), f->pointSize(), f->weight(), f->italic());
    if (QWidget *w = zWidget(widget))
        w->setFont(copy);
    return E_OK;
}

int gui__qt_set_caption(void *w, const char *text)
{
    if (gui__x_no_display())
        return E_OK;
    if (QWidget *widget = zWidget(w))
        widget->setWindowTitle(gui__qt_display_text(text));
    return E_OK;
}

/* gui__qt_set_frame_style
 *     A frame's style from an element (explicit style) or a raised box. */
int gui__qt_set_frame_style(void *w, const gui_page_e_struc *e)
{
    if (gui__x_no_display())
        return E_OK;
    QFrame *f = qobject_cast<QFrame *>(zObject(w));
    if (f == nullptr)
        return E_OK;
    if (gui__qt_explicit_style() && e) {
        f->setFrameStyle(QFrame::Box | QFrame::Plain);
        // The line width comes from the low 16 bits of the border, with a minimum of 1.
        f->setLineWidth(qMax(1, e->border & 0xffff));
        if (L_PTR(e->frame)) {
            f->setMidLineWidth(qMax(0, (int)e->frame->margin));
            // Shadow code 7 gives a sunken box and 8 a raised one; any other code keeps the plain
            // box.
            if (e->frame->shadow == 7)
                f->setFrameStyle(QFrame::Box | QFrame::Sunken);
            else if (e->frame->shadow == 8)
                f->setFrameStyle(QFrame::Box | QFrame::Raised);
        }
    } else {
        // Without an explicit style, or with no element, the frame is a raised box of width 1.
        f->setFrameStyle(QFrame::Box | QFrame::Raised);
        f->setLineWidth(1);
    }
    // This runs after the style is final, so the ZFrame's layout margin follows the frame width
    // just set.
    if (zIsA(f, "ZFrame"))
        static_cast<ZFrame *>(f)->setLayoutMargin(f->frameWidth());
    return E_OK;
}

int gui__qt_set_visible(void *w, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    if (QWidget *widget = zWidget(w))
        widget->setVisible((flag & 0xff) != 0);
    return E_OK;
}

/* gui__qt_is_hidden
 *     Whether a widget is hidden. Returns 0, or 30501 for bad pointers. */
int gui__qt_is_hidden(void *w, char *hidden_p)
{
    if (gui__x_no_display()) {
        // With no display, a widget is always reported as not hidden.
        if (L_PTR(hidden_p))
            *hidden_p = 0;
        return E_OK;
    }
    /* The condition is reported as written. */
    // clang-format off
    GEN_ASSERT(L_PTR(w) && L_PTR(hidden_p ), GUI_QT_STATUS_ARG);
    // clang-format on
    QWidget *widget = zWidget(w);
    *hidden_p = widget && widget->isHidden() ? 1 : 0;
    // A handle that zWidget cannot resolve is reported as not hidden.
    return E_OK;
}

/* gui__qt_create_mouse_filter
 *     A filter that calls the routine when that X11 button (1 to 3) is pressed. */
int gui__qt_create_mouse_filter(int button, gui_qt_mouse_rtn cb, int data, void **filter_p)
{
    if (gui__x_no_display())
        return E_OK;
    // When allocation fails, the caller gets a null handle, yet the call still returns 0.
    ZMouseFilter *f = new (std::nothrow) ZMouseFilter(button, cb, data);
    if (filter_p)
        *filter_p = f ? handle(f) : nullptr;
    return E_OK;
}

int gui__qt_place_unattached(void *w)
{
    (void)w;
    return E_OK;
}

/* gui__qt_install_event_filter
 *     Installs a filter on an object and, when asked, on its widgets. A
 *     filter that has no parent yet becomes the object's child, so that it
 *     goes with the object. */
int gui__qt_install_event_filter(void *object, void *filter, int children)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(object), *f = zObject(filter);
    if (o == nullptr || f == nullptr)
        return E_OK;
    // Only a parentless non-widget filter is given the object as its parent; widget filters keep
    // their own placement.
    if (f->parent() == nullptr && !f->isWidgetType())
        f->setParent(o);
    o->installEventFilter(f);
    // Only widgets that exist now are covered; the search is recursive, but widgets added later do
    // not get the filter.
    if (children & 0xff)
        for (QWidget *c : o->findChildren<QWidget *>())
            c->installEventFilter(f);
    return E_OK;
}

/* gui__qt_create_socket_notifier
 *     A notifier of a socket for reading (1), writing (2) or exceptions (3).
 * Returns 0, or 30501 for another condition. */
int gui__qt_create_socket_notifier(int socket, int condition, gui_qt_socket_rtn cb, void *parent, void **notifier_p)
{
    QSocketNotifier::Type type;
    // Any other condition is traced and rejected before anything is created.
    switch (condition) {
    case 1:
        type = QSocketNotifier::Read;
        break;
    case 2:
        type = QSocketNotifier::Write;
        break;
    case 3:
        type = QSocketNotifier::Exception;
        break;
    default:
        GEN_TRACE();
        return GUI_QT_STATUS_ARG;
    }
    // The parent may be null. This call is not skipped when there is no display.
    ZSocketNotifier *n = new (std::nothrow) ZSocketNotifier(socket, type, cb, zObject(parent));
    if (notifier_p)
        *notifier_p = n ? handle(n) : nullptr;
    return E_OK;
}

int gui__qt_disable(void *w)
{
    if (QWidget *widget = zWidget(w))
        widget->setEnabled(false);
    return E_OK;
}

int gui__qt_set_auto_focus(int flag)
{
    if (gui__x_no_display())
        return E_OK;
    // Only the low byte of the flag is tested; the same holds for the auto-accept flag below.
    zAutoFocus = (flag & 0xff) != 0;
    return E_OK;
}

int gui__qt_set_auto_accept(int flag)
{
    if (gui__x_no_display())
        return E_OK;
    zAutoAccept = (flag & 0xff) != 0;
    return E_OK;
}
