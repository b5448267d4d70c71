/* gui_qt_buttons.cpp
 *     Push buttons, labels and option elements (radio buttons, check boxes,
 *     toggle push buttons or a combo box, with an optional label) of a page;
 *     texts beginning "qttb_" go to the main window's tool bar, "qtsb_" to its
 *     status bar. Tool tips are looked up by keys derived from the names. */
#include "gui_qt_p.h"

#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <cmath>
#include <cstdio>
#include <cstring>

// The routine installed by gui__qt_set_tip_lookup; while it is null, gui__qt_add_tip installs no
// tip and returns 0.
static gui_qt_tip_rtn tip_lookup = nullptr;

// True only for a non-null text whose first characters equal the whole prefix, so callers can pass
// an element's text without checking it for null first.
static bool startsWith(const char *text, const char *prefix)
{
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Starts from -1, which is what callers get when there is no element or no resource list; every
// caller treats -1 as "not set".
static int resource(const gui_page_e_struc *e, const char *name)
{
    int v = -1;
    if (e && L_PTR(e->resources))
        gui__qt_lookup_value(e->resources, name, &v);
    return v;
}

// Applies the element's foreground and background colours; a null element leaves the widget's
// colours as they are.
static void colourFrom(void *w, const gui_page_e_struc *e)
{
    if (e)
        gui__qt_set_colors(w, e->fg, e->bg, 0);
}

// The opaque handle handed back to callers for a widget is the object pointer itself.
static void *handle(QObject *o)
{
    return static_cast<void *>(o);
}

// The top-level window of w, but only when it is a ZMainWindow; otherwise null, and then
// bar-prefixed elements stay in their own container.
static QMainWindow *mainWindowOf(QWidget *w)
{
    QWidget *top = w ? w->window() : nullptr;
    return top && top->inherits("ZMainWindow") ? static_cast<QMainWindow *>(top) : nullptr;
}

// An empty or null name gives null without calling the reader; the -1 sizes are passed on to the
// pixmap reader unchanged.
static QPixmap *readPixmap(const char *name)
{
    if (STREMPTY(name))
        return nullptr;
    return static_cast<QPixmap *>(gui__x_read_pixmap_sized(name, -1, -1, nullptr, nullptr));
}

/* gui__qt_set_tip_lookup
 *     The GUI layer's tip lookup routine. */
int gui__qt_set_tip_lookup(gui_qt_tip_rtn rtn)
{
    // Replaces any earlier routine; passing null turns tip lookup off.
    tip_lookup = rtn;
    return E_OK;
}

/* gui__qt_add_tip
 *     Installs a widget's tool tip, looked up first under the window's caption
 *     and then under the key alone. Returns 1 when a tip was found. */
int gui__qt_add_tip(void *w, const char *key)
{
    // No tip is installed without a display or a lookup routine; the result is then 0, the same as
    // "no tip found".
    if (gui__x_no_display() || tip_lookup == nullptr)
        return 0;
    QWidget *widget = zWidget(w);
    if (widget == nullptr || key == nullptr)
        return 0;
    // The key is translated first; a key with no translation is used as it stands.
    const char *translated = gen__nls_nlst(key);
    if (translated == nullptr)
        translated = key;
    // The qualified key is "caption:key" when the window has a caption; snprintf cuts anything
    // past 299 characters.
    char qualified[300];
    const QByteArray caption = widget->window()->windowTitle().toLocal8Bit();
    if (!caption.isEmpty())
        std::snprintf(qualified, sizeof(qualified), "%s:%s", caption.constData(), translated);
    else
        std::snprintf(qualified, sizeof(qualified), "%s", translated);
    const char *tip = nullptr;
    // The qualified key is tried with 0 as the third argument, and only if it gives no tip is the
    // bare key tried with 1.
    tip_lookup(qualified, &tip, 0);
    if (tip == nullptr)
        tip_lookup(translated, &tip, 1);
    if (tip == nullptr)
        return 0;
    widget->setToolTip(QString::fromLocal8Bit(tip));
    return 1;
}

/* The tip key of an element text with a bar prefix: the rest without a final
 * ".xpm". */
static void tipKeyOf(const gui_page_e_struc *e, const char *text, char (&new_text)[65])
{
    // For a bar element the tip key comes from the element's own text, not the text argument. For
    // example, "qttb_open.xpm" gives "open" and "qtsb_clock" gives "clock"; any other text is
    // copied and cut to 64 characters.
    if (e && (startsWith(e->text, "qttb_") || startsWith(e->text, "qtsb_"))) {
        /* The condition is reported as written, for the 64-character key. */
        // clang-format off
        GEN_CHECK(STRLEN(&e->text[5]) <= (sizeof(new_text)-1));
        // clang-format on
        std::snprintf(new_text, sizeof(new_text), "%s", &e->text[5]);
        const size_t n = std::strlen(new_text);
        // The n > 4 test keeps a text that is exactly ".xpm" unchanged.
        if (n > 4 && std::strcmp(new_text + n - 4, ".xpm") == 0)
            new_text[n - 4] = '\0';
    } else {
        std::snprintf(new_text, sizeof(new_text), "%s", text ? text : "");
    }
}

static void addToStatusBar(QStatusBar *sb, QWidget *w, const gui_page_e_struc *e)
{
    // Widgets whose horizontal policy is not Fixed get stretch 1, fixed ones 0. A max_width of -1
    // puts the widget in the bar's permanent section.
    const int stretch = w->sizePolicy().horizontalPolicy() != QSizePolicy::Fixed ? 1 : 0;
    if (e && e->max_width == -1)
        sb->addPermanentWidget(w, stretch);
    else
        sb->addWidget(w, stretch);
}

/* gui__qt_create_tool_item
 *     A push button, or a tool button of the main window's tool bar for a
 *     "qttb_" element, or a button of its status bar for "qtsb_".
 * Returns 0, or 30503 when a construction threw. */
int gui__qt_create_tool_item(void *parent, const char *name, const char *text, gui_qt_cb cb, int data,
                             const char *pixmap, void **button_p, const gui_page_e_struc *e)
{
    // Without a display the caller still receives a handle, the dummy, so it can go on as if the
    // button existed.
    if (gui__x_no_display()) {
        if (button_p)
            *button_p = GUI_QT_DUMMY;
        return E_OK;
    }
    QWidget *container = zWidget(parent);
    QMainWindow *mw = mainWindowOf(container);
    QStatusBar *sb = nullptr;
    // The bar prefixes take effect only when the parent lies inside a main window; otherwise the
    // element becomes an ordinary push button in the parent. The bar itself takes the element's
    // colours.
    if (e && startsWith(e->text, "qttb_") && mw) {
        container = zMainToolBar(mw);
        colourFrom(container, e);
    } else if (e && startsWith(e->text, "qtsb_") && mw) {
        sb = zMainStatusBar(mw);
        container = sb;
        colourFrom(container, e);
    }
    // -1 when the element sets no arrow direction.
    const int arrow = resource(e, "arrowDirection");
    int a[4];
    gui__qt_element_layout(e, a);
    QAbstractButton *button;
    // Decided on the final container: a "qttb_" element gets a tool button added to the tool bar,
    // and every other element gets a push button built with the layout values in a.
    const bool inToolBar = zIsA(container, "QToolBar");
    try {
        if (inToolBar) {
            ZToolButton *tb = new ZToolButton(container, name, cb, data);
            tb->setText(gui__qt_display_text(text));
            static_cast<QToolBar *>(container)->addWidget(tb);
            button = tb;
        } else {
            button = new ZPushButton(gui__qt_display_text(text), container, name, cb, data, a, arrow);
        }
    } catch (...) {
        // When a constructor throws, *button_p is left unchanged.
        return GUI_QT_STATUS_THROW;
    }
    // The icon size follows the picture only for push buttons outside the status bar; in the
    // status bar the button's height is fixed to the picture's height instead.
    if (QPixmap *pm = readPixmap(pixmap)) {
        button->setIcon(QIcon(*pm));
        if (!inToolBar && sb == nullptr)
            button->setIconSize(pm->size());
        if (sb)
            button->setFixedHeight(pm->height());
    }
    char new_text[65];
    tipKeyOf(e, text, new_text);
    gui__qt_add_tip(handle(button), new_text);
    // A status-bar button is placed only after its icon and tip are set.
    if (sb)
        addToStatusBar(sb, button, e);
    if (button_p)
        *button_p = handle(button);
    colourFrom(handle(button), e);
    // On a scrolling page the widget's support object is set to expand.
    if (gui__qt_scroll_page())
        if (ZXSupport *s = zSupportOf(button))
            s->setExpand(true);
    return E_OK;
}

/* gui__qt_create_label
 *     A label, or an item of the main window's status bar for "qtsb_"; with
 *     the reuse flag the label in *label_p is only set up again.
 * Returns 0, or 30503 when a construction threw. */
int gui__qt_create_label(void *form, const char *name, const char *text, const gui_page_e_struc *e, const char *pixmap,
                         void **label_p, int reuse)
{
    // Without a display a reused label keeps its handle; only a new label gets the dummy.
    if (gui__x_no_display()) {
        if (label_p && !reuse)
            *label_p = GUI_QT_DUMMY;
        return E_OK;
    }
    QLabel *label;
    QStatusBar *sb = nullptr;
    if (reuse) {
        // Reuse requires *label_p to hold a QLabel; anything else returns 30501 with nothing
        // changed.
        label = qobject_cast<QLabel *>(zObject(label_p ? *label_p : nullptr));
        if (label == nullptr)
            return GUI_QT_STATUS_ARG;
    } else {
        QWidget *container = zWidget(form);
        QMainWindow *mw = mainWindowOf(container);
        if (e && startsWith(e->text, "qtsb_") && mw) {
            sb = zMainStatusBar(mw);
            container = sb;
            colourFrom(container, e);
        }
        int a[4];
        gui__qt_element_layout(e, a);
        try {
            label = new ZLabel(gui__qt_display_text(text), container, name, a);
        } catch (...) {
            return GUI_QT_STATUS_THROW;
        }
    }
    const int align = resource(e, "alignment");
    // The value 65 is the default when the element sets no alignment; the value is in the older
    // form and is converted by zQt3Alignment.
    label->setAlignment(Qt::Alignment(zQt3Alignment(align == -1 ? 65 : align)));
    if (QPixmap *pm = readPixmap(pixmap)) {
        label->setPixmap(*pm);
    }
    colourFrom(handle(label), e);
    // With ForceFontAttributes set to 1 the font is applied with the explicit style on, and the
    // earlier setting is restored afterwards.
    if (e && !STREMPTY(e->font)) {
        if (resource(e, "ForceFontAttributes") == 1) {
            const char saved = gui__qt_set_explicit_style(1);
            gui__qt_set_font_by_name(handle(label), e->font);
            gui__qt_set_explicit_style(saved);
        } else {
            gui__qt_set_font_by_name(handle(label), e->font);
        }
    }
    // Only a newly made status-bar label is added to the bar; with reuse sb stays null.
    if (sb)
        addToStatusBar(sb, label, e);
    if (label_p)
        *label_p = handle(label);
    if (gui__qt_scroll_page())
        if (ZXSupport *s = zSupportOf(label))
            s->setExpand(true);
    return E_OK;
}

/* The container form and the label of an option element. */
static int optionContainer(QWidget *parent, const char *name, const gui_page_e_struc *e, bool combo, ZForm **form_out,
                           ZLabel **label_out)
{
    // Relies on e->ext being an option extension; gui__qt_create_option asserts that it is present
    // before calling here.
    const gui_page_opt_struc *x = static_cast<const gui_page_opt_struc *>(e->ext);
    int a[4];
    gui__qt_element_layout(e, a);
    ZForm *f;
    try {
        // The form holds the optional label and the group or combo box in rows; newRow opens the
        // first row.
        f = new ZForm(parent, name, a, gui__qt_explicit_style(), true);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    colourFrom(handle(f), e);
    f->newRow();
    if (gui__qt_scroll_page())
        f->setExpand(true);
    ZLabel *label = nullptr;
    if (!STREMPTY(e->text)) {
        // A label_pos of 1 puts the label above the control, and any other value puts it beside
        // the control. The attachment values differ between the two placements, and a combo box
        // changes two of them again.
        const bool above = x->label_pos == 1;
        int la[4] = {-1, above ? -2 : -1, -1, above ? -1 : -2};
        if (combo)
            la[ZATT_BOTTOM] = -2, la[ZATT_RIGHT] = above ? -2 : -1;
        try {
            label = new ZLabel(gui__qt_display_text(e->text), f, nullptr, la);
        } catch (...) {
            return GUI_QT_STATUS_THROW;
        }
        // The font is always set once; a label placed above is set again when ForceFontAttributes
        // is given (0 or 1), this time under that explicit style, and the earlier style is
        // restored afterwards.
        gui__qt_set_font_by_name(handle(label), e->font);
        if (above) {
            const int align = resource(e, "alignment");
            label->setAlignment(Qt::Alignment(zQt3Alignment(align == -1 ? 68 : align)));
            const int force = resource(e, "ForceFontAttributes");
            if (force != -1) {
                const char saved = gui__qt_set_explicit_style(force ? 1 : 0);
                gui__qt_set_font_by_name(handle(label), e->font);
                gui__qt_set_explicit_style(saved);
            }
            // A label placed above ends its row, so the control starts on the next one.
            f->newRow();
            if (gui__qt_scroll_page())
                label->setExpand(true);
        } else if (gui__qt_scroll_page()) {
            // A label beside the control on a scrolling page gets spacing 10 on the form and
            // expands.
            f->setMarginSpacing(-1, 10);
            label->setExpand(true);
        }
    }
    *form_out = f;
    *label_out = label;
    return E_OK;
}

static QPixmap optionPixmap(const gui_page_opt_struc *x, int i, const char *name)
{
    // An unreadable or empty name gives a null pixmap, and the callers then skip the icon or the
    // item.
    QPixmap *pm = readPixmap(name);
    if (pm == nullptr)
        return QPixmap();
    QPixmap out = *pm;
    // A per-option size array wins over the single size. A size of 0 or less keeps the picture's
    // own size; otherwise the picture is scaled to fit a size-by-size square, keeping its aspect
    // ratio.
    const int size = x->pixmap_sizes ? x->pixmap_sizes[i] : x->pixmap_size;
    if (size > 0)
        out = out.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return out;
}

/* gui__qt_create_option
 *     An option element: a button group (modes 0 and 1) or a combo box (2).
 * Returns 0; 30501 for a missing element or extension, 30504 for another
 * mode, 30503 when a construction threw. */
int gui__qt_create_option(void *form, const char *name, const gui_page_e_struc *e, gui_qt_cb cb, int data,
                          void **form_p, void **label_p, void **group_p, void **buttons, void **combo_p)
{
    // The check comes before the no-display test, so a missing element or extension fails in both
    // cases.
    GEN_ASSERT(L_PTR(e) && L_PTR(e->ext), GUI_QT_STATUS_ARG);
    if (gui__x_no_display()) {
        // Without a display the buttons array is left untouched.
        for (void **p : {form_p, label_p, group_p, combo_p})
            if (p)
                *p = GUI_QT_DUMMY;
        return E_OK;
    }
    const gui_page_opt_struc *x = static_cast<const gui_page_opt_struc *>(e->ext);
    if (x->mode < 0 || x->mode > 2)
        return GUI_QT_STATUS_MODE;
    // The option count is clamped to the range 0 to 150, so a negative count makes no items and
    // the buttons array receives at most 150 entries.
    const int n = qBound(0, x->num_options, 150);
    ZForm *f;
    ZLabel *label;
    int status = optionContainer(zWidget(form), name, e, x->mode == 2, &f, &label);
    if (status != E_OK)
        return status;
    if (form_p)
        *form_p = handle(f);
    // The label handle is null when the element has no text.
    if (label_p)
        *label_p = label ? handle(label) : nullptr;
    int a[4];
    gui__qt_element_layout(e, a);

    if (x->mode == 2) {
        a[ZATT_BOTTOM] = a[ZATT_RIGHT] = -2;
        // The combo box's object name is "ComboBox_" followed by the element name, or "ComboBox_"
        // alone when there is no name.
        const QByteArray comboName = QByteArray("ComboBox_") + (name ? name : "");
        ZComboBox *c;
        try {
            c = new ZComboBox(false, f, comboName.constData(), cb, data, a);
        } catch (...) {
            return GUI_QT_STATUS_THROW;
        }
        gui__qt_set_font_either(handle(c), x->opt_font, e->font);
        // The visible item count is applied only above 10.
        if (x->visible_items > 10)
            c->setMaxVisibleItems(x->visible_items);
        for (int i = 0; i < n; i++) {
            const char *t = x->options ? x->options[i] : nullptr;
            // With kind 1 each option is a picture without text; an option whose picture cannot be
            // read adds no item.
            if (x->kind == 1) {
                QPixmap pm = optionPixmap(x, i, t);
                if (!pm.isNull())
                    c->addItem(QIcon(pm), QString());
            } else {
                c->addItem(gui__qt_display_text(t));
            }
        }
        f->setRowStretch(a[ZATT_TOP], a[ZATT_BOTTOM]);
        f->endRow();
        if (gui__qt_scroll_page())
            c->setExpand(true);
        if (combo_p)
            *combo_p = handle(c);
        return E_OK;
    }

    // Kind 1 gives checkable push buttons; otherwise mode 1 gives check boxes (kind 3 uses
    // GreenOnCheckBox) and mode 0 gives radio buttons.
    const bool pushButtons = x->kind == 1;
    const int columns = x->columns > 0 ? x->columns : 1;
    // The number of strips is n divided by columns, rounded up: for example, 7 options in 3
    // columns make 3 strips. An orientation of 2 lays the strips out horizontally.
    const int strips = (n + columns - 1) / columns;
    if (!pushButtons)
        a[ZATT_RIGHT] = -2;
    ZButtonGroup *g;
    try {
        g = new ZButtonGroup(strips, x->orientation == 2 ? Qt::Horizontal : Qt::Vertical, f, name, cb, data, a);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    f->setRowStretch(a[ZATT_TOP], a[ZATT_BOTTOM]);
    gui__qt_set_font_by_name(handle(g), e->font);
    g->setFlat(true);
    g->setStyleSheet("QGroupBox { border: 0px; }");
    if (gui__qt_scroll_page())
        g->setExpand(true);
    if (QLayout *l = g->layout()) {
        // A push-button group on a page that does not scroll has no margins and no spacing; every
        // other group has 2-pixel margins and 1-pixel spacing.
        const bool tight = pushButtons && !gui__qt_scroll_page();
        l->setContentsMargins(tight ? 0 : 2, tight ? 0 : 2, tight ? 0 : 2, tight ? 0 : 2);
        l->setSpacing(tight ? 0 : 1);
    }
    // Only mode 0 is exclusive, so mode 1 lets several options be checked at once.
    g->group()->setExclusive(x->mode == 0);
    int inToolBar = 0;
    for (int i = 0; i < n; i++) {
        const char *t = x->options ? x->options[i] : nullptr;
        QAbstractButton *b = nullptr;
        try {
            if (pushButtons) {
                QMainWindow *mw = mainWindowOf(f);
                // A "qttbn_" option inside a main window gets a new tool bar of its own at the
                // top, holding one tool button. That button joins the group's QButtonGroup under
                // id i but not the group widget itself, and its picture is read from the name
                // after the prefix.
                const bool tb = startsWith(t, "qttbn_") && mw;
                const char *pictureName = tb ? t + 6 : t;
                if (tb) {
                    QToolBar *bar = new QToolBar(mw);
                    if (zIsA(mw, "ZMainWindow"))
                        static_cast<ZMainWindow *>(mw)->setToolBar(bar);
                    mw->addToolBar(Qt::TopToolBarArea, bar);
                    ZToolButton *button = new ZToolButton(bar, nullptr, nullptr, -1);
                    button->setText(gui__qt_display_text(t));
                    bar->addWidget(button);
                    g->group()->addButton(button, i);
                    inToolBar++;
                    b = button;
                } else {
                    b = new ZPushButton(gui__qt_display_text(t), g, nullptr, nullptr, -1, nullptr, -1);
                    g->addButton(b, i);
                }
                // The option font is preferred, and the element font is used when the option font
                // cannot be set.
                if (!gui__qt_set_font_by_name(handle(b), x->opt_font))
                    gui__qt_set_font_by_name(handle(b), e->font);
                b->setCheckable(true);
                QPixmap pm = optionPixmap(x, i, pictureName);
                if (!pm.isNull()) {
                    /* a picture option shows its picture, not its file name */
                    b->setText(QString());
                    b->setIcon(QIcon(pm));
                    b->setIconSize(pm.size());
                }
                // The tip key is the picture name, which for a tool-bar option has no prefix.
                gui__qt_add_tip(handle(b), pictureName);
            } else if (x->mode == 1) {
                QCheckBox *box = x->kind == 3 ? new GreenOnCheckBox(gui__qt_display_text(t), g, nullptr)
                                              : new QCheckBox(gui__qt_display_text(t), g);
                gui__qt_set_font_either(handle(box), x->opt_font, e->font);
                // Every check box starts in the same state, taken from the one checked flag.
                box->setChecked(x->checked != 0);
                g->addButton(box, i);
                b = box;
            } else {
                QRadioButton *r = new QRadioButton(gui__qt_display_text(t), g);
                gui__qt_set_font_either(handle(r), x->opt_font, e->font);
                g->addButton(r, i);
                b = r;
            }
        } catch (...) {
            return GUI_QT_STATUS_THROW;
        }
        // The caller's array must hold one slot per created option, up to the clamped count.
        if (buttons)
            buttons[i] = handle(b);
    }
    // In mode 0 the group starts with option 0 checked.
    if (x->mode == 0 && n > 0)
        if (QAbstractButton *first = g->group()->button(0))
            first->setChecked(true);
    /* the group keeps its place for the buttons left in it */
    if (n > 0 && inToolBar == n)
        g->setFixedSize(0, 0);
    if (group_p)
        *group_p = handle(g);
    return E_OK;
}

// An exclusive group will not let its checked button be unchecked, so exclusivity is switched off
// around the loop and then restored.
static void uncheckAll(QButtonGroup *bg)
{
    const bool exclusive = bg->exclusive();
    bg->setExclusive(false);
    for (QAbstractButton *b : bg->buttons())
        b->setChecked(false);
    bg->setExclusive(exclusive);
}

/* gui__qt_select_options
 *     Chooses options of a group, or the current item of a combo box.
 * Returns 0, or 30501 for a combo box and a count other than 1. */
int gui__qt_select_options(void *w, const int *opts, int nopts)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(w);
    if (zIsA(o, "ZComboBox")) {
        // A combo box takes exactly one index; a null list leaves its current item unchanged.
        GEN_ASSERT(nopts == 1, GUI_QT_STATUS_ARG);
        if (opts)
            static_cast<ZComboBox *>(o)->setCurrentItem(opts[0]);
        return E_OK;
    }
    if (!zIsA(o, "ZButtonGroup"))
        return GUI_QT_STATUS_ARG;
    QButtonGroup *bg = static_cast<ZButtonGroup *>(o)->group();
    if (opts && nopts > 0) {
        // In an exclusive group only the first listed id is checked, which unchecks the one
        // checked before. In a non-exclusive group all buttons are cleared and then each listed id
        // is checked. Ids without a button are ignored, and a null or empty list clears the group.
        if (bg->exclusive()) {
            if (QAbstractButton *b = bg->button(opts[0]))
                b->setChecked(true);
        } else {
            uncheckAll(bg);
            for (int i = 0; i < nopts; i++)
                if (QAbstractButton *b = bg->button(opts[i]))
                    b->setChecked(true);
        }
    } else {
        uncheckAll(bg);
    }
    return E_OK;
}

/* gui__qt_clear_options
 *     Unchecks every button of a group. Returns 0, or 30501. */
int gui__qt_clear_options(void *butgr)
{
    GEN_ASSERT(L_PTR(butgr), GUI_QT_STATUS_ARG);
    QObject *o = zObject(butgr);
    if (!zIsA(o, "ZButtonGroup"))
        return GUI_QT_STATUS_ARG;
    uncheckAll(static_cast<ZButtonGroup *>(o)->group());
    return E_OK;
}

// Sets *flag_p to 1 when index is the combo box's current item or a checked button of the group,
// and to 0 for other classes and unknown ids; without a display *flag_p is not written.
int gui__qt_option_is_set(void *w, int index, int *flag_p)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(w);
    int on = 0;
    if (zIsA(o, "ZComboBox")) {
        on = static_cast<ZComboBox *>(o)->currentIndex() == index;
    } else if (zIsA(o, "ZButtonGroup")) {
        QAbstractButton *b = static_cast<ZButtonGroup *>(o)->group()->button(index);
        on = b && b->isChecked();
    }
    if (flag_p)
        *flag_p = on;
    return E_OK;
}

// Converts to the local 8-bit encoding and returns a GEN_STRDUP copy that the caller frees.
static char *localCopy(const QString &s)
{
    const QByteArray b = s.toLocal8Bit();
    return GEN_STRDUP(b.constData());
}

/* gui__qt_get_option_text
 *     The chosen button's text (mode 0) or the combo box's (mode 2), as an
 *     allocated copy, or null. Returns 0, or 30501 for bad pointers. */
int gui__qt_get_option_text(void *widget, int mode, char **text_p)
{
    GEN_ASSERT(L_PTR(widget) && L_PTR(text_p), GUI_QT_STATUS_ARG);
    if (gui__x_no_display()) {
        *text_p = GEN_STRDUP("");
        return E_OK;
    }
    QObject *o = zObject(widget);
    QString t;
    // Any other mode or class, a group with no checked button, or an empty text all give a null
    // text with status 0.
    if (mode == 0 && o->inherits("ZButtonGroup")) {
        if (QAbstractButton *b = static_cast<ZButtonGroup *>(o)->group()->checkedButton())
            t = b->text();
    } else if (mode == 2 && o->inherits("QComboBox")) {
        t = static_cast<QComboBox *>(o)->currentText();
    }
    *text_p = t.isEmpty() ? nullptr : localCopy(t);
    return E_OK;
}

/* gui__qt_set_option_color
 *     Colours one option. Returns 0, or 30501 for a negative position. */
int gui__qt_set_option_color(void *w, int pos, int rrggbb)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(pos >= 0, GUI_QT_STATUS_ARG);
    // The pixel from the colour routine is made fully opaque before use.
    const QColor c = QColor::fromRgb((QRgb)gui__xqt_color_pixel(rrggbb) | 0xff000000u);
    QObject *o = zObject(w);
    if (o && o->inherits("ZComboBox")) {
        ZComboBox *combo = static_cast<ZComboBox *>(o);
        // A combo item gets a 12 by 12 icon filled with the colour, and a position past the last
        // item is ignored; a group button gets the colour in its palette and a filled background.
        if (pos < combo->count()) {
            QPixmap pm(12, 12);
            pm.fill(c);
            combo->setItemIcon(pos, QIcon(pm));
        }
    } else if (zIsA(o, "ZButtonGroup")) {
        if (QAbstractButton *b = static_cast<ZButtonGroup *>(o)->group()->button(pos)) {
            QPalette pal = b->palette();
            pal.setColor(QPalette::Button, c);
            pal.setColor(QPalette::Window, c);
            b->setPalette(pal);
            b->setAutoFillBackground(true);
        }
    }
    return E_OK;
}

/* gui__qt_get_button_text
 *     A button's text as an allocated copy. Returns 0, or 30501. */
int gui__qt_get_button_text(void *widget, char **text_p)
{
    GEN_ASSERT(L_PTR(widget) && L_PTR(text_p), GUI_QT_STATUS_ARG);
    if (gui__x_no_display()) {
        *text_p = GEN_STRDUP("");
        return E_OK;
    }
    // A widget that is not a button yields a copy of the empty string rather than null.
    QAbstractButton *b = qobject_cast<QAbstractButton *>(zObject(widget));
    *text_p = localCopy(b ? b->text() : QString());
    return E_OK;
}

/* gui__qt_get_option_button
 *     The button of an id in a group. Returns 0, or 30501 for another class. */
int gui__qt_get_option_button(void *w, int id, void **button_p)
{
    if (gui__x_no_display()) {
        if (button_p)
            *button_p = GUI_QT_DUMMY;
        return E_OK;
    }
    const ZClassOf test{zObject(w)};
    const ZClassOf *o = &test;
    GEN_ASSERT(o->isA("ZButtonGroup"), GUI_QT_STATUS_ARG);
    // An id with no button gives a null handle and status 0.
    QAbstractButton *b = static_cast<ZButtonGroup *>(o->obj)->group()->button(id);
    if (button_p)
        *button_p = b ? handle(b) : nullptr;
    return E_OK;
}
