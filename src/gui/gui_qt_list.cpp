/* gui_qt_list.cpp
 *     The list element (a list box, alone or under a label and a filter
 *     field) and the list calls: fill, select, scroll, search, sort, read.
 *     Menu bars built from the GUI layer's menu tables (long pull-downs split
 *     into groups of about the square root of their length), pull-down
 *     rebuilding and context menus. */
#include "gui_qt_p.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolBar>
#include <cmath>

static void *handle(QObject *o)
{
    return static_cast<void *>(o);
}

/* ---- Lists ---- */

/* gui__qt_create_list
 *     A list element: the bare list (stand-alone flag 1), or a form with a
 *     filter field "*" (under a label when the element has text) above it.
 * Returns 0, or 30503 when a construction threw. */
int gui__qt_create_list(void *parent, const char *name, const gui_page_e_struc *e, gui_qt_cb list_cb,
                        gui_qt_cb filter_cb, int data, void **container_p, void **list_p, void **filter_p)
{
    // With no display each given handle gets GUI_QT_DUMMY and nothing is built, so callers always
    // receive a non-null handle.
    if (gui__x_no_display()) {
        for (void **p : {container_p, list_p, filter_p})
            if (p)
                *p = GUI_QT_DUMMY;
        return E_OK;
    }
    // The list's extension is optional; without it the list gets no row count and mode 1 (see
    // below).
    const gui_page_list_struc *x = e ? static_cast<const gui_page_list_struc *>(e->ext) : nullptr;
    int a[4];
    // Fills the four layout values from the element; they go unchanged to the outer widget's
    // constructor.
    gui__qt_element_layout(e, a);
    QWidget *container;
    ZListBox *list;
    try {
        // A no_filter value of 1 makes the list itself the container and leaves *filter_p null;
        // any other value builds the form with the filter field.
        if (x && x->no_filter == 1) {
            list = new ZListBox(zWidget(parent), name, list_cb, data, a);
            container = list;
            if (filter_p)
                *filter_p = nullptr;
        } else {
            const bool noMargins = gui__qt_explicit_style();
            ZForm *f = new ZForm(zWidget(parent), nullptr, a, noMargins, true);
            if (e)
                gui__qt_set_colors(handle(f), e->fg, e->bg, 0);
            f->newRow();
            // The label row is made only when the element's display text is non-empty after
            // trimming, so a text of spaces gives no label.
            const QString text = gui__qt_display_text(e ? e->text : nullptr).trimmed();
            QWidget *filterParent = f;
            if (!text.isEmpty()) {
                const int ga[4] = {-1, -2, -1, -1};
                ZForm *g = new ZForm(f, nullptr, ga, noMargins, true);
                g->newRow();
                const int la[4] = {-1, -2, -1, -2};
                new ZLabel(text, g, nullptr, la);
                filterParent = g;
            }
            const int fa[4] = {-1, -2, -1, -1};
            ZLineEdit *filter = new ZLineEdit(filterParent, nullptr, filter_cb, data, fa);
            filter->setAcceptOnFocusLoss(-1);
            filter->setText("*");
            // Marks the field so gui__qt_is_list_filter can tell it from other line edits; it
            // starts as "*".
            filter->listFilter = true;
            f->newRow();
            const int lla[4] = {-3, -1, -1, -1};
            // The list is placed in a second row of the form, under the filter (or label and
            // filter) row.
            list = new ZListBox(f, name, list_cb, data, lla);
            container = f;
            if (filter_p)
                *filter_p = handle(filter);
        }
    } catch (...) {
        // Any exception from a constructor ends the call with the throw status, and no handle is
        // written.
        return GUI_QT_STATUS_THROW;
    }
    // Font and colours go to the list in both layouts, so a form container and its list get the
    // element's colours.
    gui__qt_set_font_by_name(handle(list), e ? e->font : nullptr);
    if (e)
        gui__qt_set_colors(handle(list), e->fg, e->bg, 0);
    if (x)
        list->setVisibleRows(x->visible);
    if (container_p)
        *container_p = handle(container);
    if (list_p)
        *list_p = handle(list);
    // Maps the extension's selection value to the list mode: 0 gives 1, 1 gives 3, 2 gives 4, 3
    // gives 2; anything outside 0..3 gives 1.
    static const int modes[] = {1, 3, 4, 2};
    const int sel = x ? x->selection : 0;
    list->setMode(sel >= 0 && sel <= 3 ? modes[sel] : 1);
    return E_OK;
}

int gui__qt_is_list_filter(void *w)
{
    if (gui__x_no_display() || !L_PTR(w))
        return 0;
    QObject *o = zObject(w);
    // Only line edits made as list filters by gui__qt_create_list have listFilter set, so other
    // line edits give 0.
    return zIsA(o, "ZLineEdit") && static_cast<ZLineEdit *>(o)->listFilter ? 1 : 0;
}

/* gui__qt_list_event_point
 *     The list's last mouse position in its parent's coordinates (x, y in
 *     point[1], point[2]); the flag tells a right-button press or release. */
int gui__qt_list_event_point(void *w, int point[3], int *flag_p)
{
    // The flag is cleared first so every early return reports no right-button event.
    if (flag_p)
        *flag_p = 0;
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(w);
    ZXSupport *s = zSupportOf(o);
    // The position comes from the support object of the widget; with none, point is left as it
    // was.
    if (s == nullptr || point == nullptr)
        return E_OK;
    // The saved event position is mapped into the parent's coordinates; point[0] is not written.
    gui__qt_map_point(w, s->pos().x(), s->pos().y(), &point[1], &point[2], 1);
    // The flag is 1 only when the saved event was a press or release of the right button.
    if (flag_p && (s->type() == QEvent::MouseButtonPress || s->type() == QEvent::MouseButtonRelease) &&
        s->button() == Qt::RightButton)
        *flag_p = 1;
    return E_OK;
}

static ZListBox *listOf(void *w)
{
    QObject *o = zObject(w);
    return zIsA(o, "ZListBox") ? static_cast<ZListBox *>(o) : nullptr;
}

int gui__qt_list_clear(void *w)
{
    if (gui__x_no_display())
        return E_OK;
    ZListBox *l = listOf(w);
    if (l == nullptr)
        return GUI_QT_STATUS_ARG;
    l->clear();
    // The selected index is reset after clearing, so single-selection modes do not report a row
    // that no longer exists.
    l->setSelectedIndex(-1);
    return E_OK;
}

/* gui__qt_list_add_items
 *     Appends the display texts of count texts. Returns 0, or 30501. */
int gui__qt_list_add_items(void *w, const char *const *texts, int count)
{
    if (gui__x_no_display())
        return E_OK;
    ZListBox *l = listOf(w);
    if (l == nullptr)
        return GUI_QT_STATUS_ARG;
    // A null text array or a count of zero or less adds nothing and still returns 0.
    if (texts == nullptr || count <= 0)
        return E_OK;
    // All texts are converted first and added in one call rather than row by row.
    QStringList all;
    all.reserve(count);
    for (int i = 0; i < count; i++)
        all.append(gui__qt_display_text(texts[i]));
    l->addItems(all);
    return E_OK;
}

int gui__qt_list_insert_item(void *w, const char *text, int pos)
{
    if (gui__x_no_display())
        return E_OK;
    ZListBox *l = listOf(w);
    if (l == nullptr)
        return GUI_QT_STATUS_ARG;
    // An out-of-range position appends: with 5 rows, a pos of 9 or -1 inserts at 5.
    if (pos < 0 || pos > l->count())
        pos = l->count();
    l->insertItem(pos, gui__qt_display_text(text));
    return E_OK;
}

/* gui__qt_list_select
 *     Selects or unselects one row (every row for a negative row); with the
 *     notify flag clear no callback runs. Returns 0, or 30501. */
int gui__qt_list_select(void *w, int row, int select, int notify)
{
    if (gui__x_no_display())
        return E_OK;
    ZListBox *l = listOf(w);
    if (l == nullptr)
        return GUI_QT_STATUS_ARG;
    // Only the low byte of notify counts; when it is zero, signals are blocked so no selection
    // callback runs.
    const bool block = (notify & 0xff) == 0;
    // blockSignals returns the earlier state, which is put back afterwards so an outer block is
    // kept.
    const bool wasBlocked = block ? l->blockSignals(true) : false;
    // A negative row acts on every row; clearing also resets the tracked selected index.
    if (row < 0) {
        if (select) {
            l->selectAll();
        } else {
            l->clearSelection();
            l->setSelectedIndex(-1);
        }
    } else if (QListWidgetItem *item = l->item(row)) {
        item->setSelected(select != 0);
        // Modes 1 and 2 keep the selected row in selectedIndex, which gui__qt_list_get_selected
        // reads for those modes.
        if (l->mode == 1 || l->mode == 2) {
            if (select)
                l->selectedIndex = row;
            else if (l->selectedIndex == row)
                l->selectedIndex = -1;
        }
    }
    // Restores the blocking state saved above, only when this call changed it.
    if (block)
        l->blockSignals(wasBlocked);
    return E_OK;
}

static bool rowVisible(QListWidget *l, int row)
{
    // A row counts as visible when its rectangle is valid and overlaps the viewport, even partly.
    const QRect r = l->visualItemRect(l->item(row));
    return r.isValid() && r.intersects(l->viewport()->rect());
}

/* gui__qt_list_get_items
 *     Allocated copies of the non-empty texts of all (or the visible) rows,
 *     in a null-terminated array the caller frees with gui__qt_list_free_items. */
int gui__qt_list_get_items(void *w, int visible, char ***items_p, int *count_p)
{
    if (gui__x_no_display()) {
        if (count_p)
            *count_p = 0;
        return E_OK;
    }
    ZListBox *l = listOf(w);
    if (l == nullptr)
        return GUI_QT_STATUS_ARG;
    // With visible clear every row is taken; otherwise only rows that pass rowVisible.
    std::vector<int> rows;
    for (int i = 0; i < l->count(); i++)
        if (!visible || rowVisible(l, i))
            rows.push_back(i);
    // No rows gives a null array and a count of 0, with nothing allocated.
    if (rows.empty()) {
        if (items_p)
            *items_p = nullptr;
        if (count_p)
            *count_p = 0;
        return E_OK;
    }
    // One slot more than the rows so the null terminator fits even when every text is kept.
    char **items = (char **)GEN_CALLOC(rows.size() + 1, sizeof(char *));
    GEN_ASSERT(items != NULL, GUI_QT_STATUS_ARG);
    int n = 0;
    for (int i : rows) {
        const QString t = l->item(i)->text();
        // Empty texts are skipped, so the count can be lower than the rows taken: 3 rows with one
        // empty give 2 items.
        if (t.isEmpty())
            continue;
        const QByteArray b = t.toLocal8Bit();
        items[n++] = GEN_STRDUP(b.constData());
    }
    // The terminator lets gui__qt_list_free_items find the end without a count.
    items[n] = nullptr;
    // Without items_p the copies are freed at once and only the count is returned.
    if (items_p)
        *items_p = items;
    else
        gui__qt_list_free_items(items);
    if (count_p)
        *count_p = n;
    return E_OK;
}

void gui__qt_list_free_items(char **items)
{
    if (!L_PTR(items))
        return;
    // Frees each string up to the null terminator, then the array.
    for (char **p = items; *p; p++)
        GEN_FREE(*p);
    GEN_FREE(items);
}

// Works out which row to scroll to and whether it goes to the bottom; returns false for an unknown
// placement, and then no scrolling is done.
bool zListScrollTarget(int count, int row, int placement, int visible, int *target, bool *bottom)
{
    const int last = count - 1;
    // A row outside 0..count-1 targets the last row at the bottom; with fewer than 2 rows the
    // target is 0.
    if (row < 0 || row >= count) {
        *target = count < 2 ? 0 : last;
        *bottom = true;
        return true;
    }
    switch (placement) {
    case 0:
        *target = row;
        *bottom = false;
        return true;
    // Placement 1 puts the row half a page above the bottom: 50 rows, row 10, 8 visible gives row
    // 14 at the bottom.
    case 1:
        *target = qMin(row + visible / 2, last);
        *bottom = true;
        return true;
    case 2:
        *target = row;
        *bottom = true;
        return true;
    default:
        return false;
    }
}

/* gui__qt_list_scroll
 *     Scrolls a row to the top (placement 0), near the centre (1) or to the
 *     bottom (2); an outside row shows the last row at the bottom. */
int gui__qt_list_scroll(void *w, int row, int placement)
{
    if (gui__x_no_display())
        return E_OK;
    ZListBox *l = listOf(w);
    if (l == nullptr)
        return GUI_QT_STATUS_ARG;
    // An empty list is left alone, so zListScrollTarget never gets a count of 0 from here.
    if (l->count() == 0)
        return E_OK;
    // Row height comes from row 0's size hint and is at least 1, which keeps the division below
    // from being by zero.
    const int rowHeight = qMax(1, l->sizeHintForRow(0));
    // Whole rows in the viewport, at least 1: a 200-pixel viewport with 18-pixel rows gives 11.
    const int visible = qMax(1, l->viewport()->height() / rowHeight);
    int target;
    bool bottom;
    if (zListScrollTarget(l->count(), row, placement, visible, &target, &bottom))
        l->scrollToItem(l->item(target),
                        bottom ? QAbstractItemView::PositionAtBottom : QAbstractItemView::PositionAtTop);
    return E_OK;
}

/* gui__qt_list_select_text
 *     Selects (or unselects) the first row with exactly that text; *row_p is
 *     written only on a match. */
int gui__qt_list_select_text(void *w, const char *text, int select, int *row_p)
{
    if (gui__x_no_display()) {
        if (row_p)
            *row_p = 0;
        return E_OK;
    }
    ZListBox *l = listOf(w);
    if (l == nullptr)
        return GUI_QT_STATUS_ARG;
    // A null text is matched as the empty string.
    const QString t = QString::fromLatin1(text ? text : "");
    for (int i = 0; i < l->count(); i++)
        if (l->item(i)->text() == t) {
            if (row_p)
                *row_p = i;
            l->item(i)->setSelected(select != 0);
            if (select)
                l->setSelectedIndex(i);
            // Stops at the first match; with no match *row_p and the selection are left unchanged.
            break;
        }
    return E_OK;
}

// Fixed-size arrays shared by every call of gui__qt_list_get_selected; each call writes over the
// previous results.
#define LIST_SELECTED_MAX 1000
static char *selected_texts[LIST_SELECTED_MAX];
static int selected_positions[LIST_SELECTED_MAX];

/* gui__qt_list_get_selected
 *     The selected rows: positions from 1 and allocated text copies in arrays
 *     of the toolkit, overwritten by the next call. */
int gui__qt_list_get_selected(void *w, int *count_p, int **positions_p, char ***texts_p)
{
    if (gui__x_no_display()) {
        if (count_p)
            *count_p = 0;
        if (positions_p)
            *positions_p = nullptr;
        if (texts_p)
            *texts_p = nullptr;
        return E_OK;
    }
    ZListBox *l = listOf(w);
    if (l == nullptr)
        return GUI_QT_STATUS_ARG;
    int num = 0;
    // Single-selection modes report at most one row, the tracked selectedIndex, and only while
    // that row is still selected.
    if (l->mode == 1 || l->mode == 2) {
        QListWidgetItem *item = l->selectedIndex >= 0 ? l->item(l->selectedIndex) : nullptr;
        if (item == nullptr || !item->isSelected()) {
            if (count_p)
                *count_p = 0;
            if (positions_p)
                *positions_p = nullptr;
            if (texts_p)
                *texts_p = nullptr;
            return E_OK;
        }
        const QByteArray b = item->text().toLocal8Bit();
        selected_texts[0] = GEN_STRDUP(b.constData());
        // Positions are reported counting from 1, so row 0 is position 1.
        selected_positions[0] = l->selectedIndex + 1;
        num = 1;
    } else {
        for (int i = 0; i < l->count(); i++) {
            if (!l->item(i)->isSelected())
                continue;
            // At most LIST_SELECTED_MAX selected rows are reported; the rest are dropped.
            if (!(num < LIST_SELECTED_MAX)) {
                GEN_CHECK(num < 1000);
                break;
            }
            // Texts are copied only when the caller asked for them; positions are always filled.
            if (L_PTR(texts_p)) {
                const QByteArray b = l->item(i)->text().toLocal8Bit();
                selected_texts[num] = GEN_STRDUP(b.constData());
            }
            selected_positions[num] = i + 1;
            num++;
        }
    }
    if (count_p)
        *count_p = num;
    if (positions_p)
        *positions_p = selected_positions;
    if (texts_p)
        *texts_p = selected_texts;
    return E_OK;
}

/* gui__qt_list_sort
 *     Sorts the rows (ascending when the flag's low byte is set).
 * Returns 0, or 30501 for an invalid handle. */
int gui__qt_list_sort(void *w, int ascending)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(w), GUI_QT_STATUS_ARG);
    // Objects that are not list widgets are left unsorted, and the call still returns 0.
    if (QListWidget *l = qobject_cast<QListWidget *>(zObject(w)))
        l->sortItems((ascending & 0xff) ? Qt::AscendingOrder : Qt::DescendingOrder);
    return E_OK;
}

/* gui__qt_list_top_item
 *     The list's top row. Returns 0, or 30501 with no display or for bad
 *     pointers. */
int gui__qt_list_top_item(void *w, int *top_ind)
{
    volatile int win_off = gui__x_no_display();
    if (win_off)
        GEN_ASSERT(win_off != win_off, GUI_QT_STATUS_ARG);
    GEN_ASSERT(L_PTR(w), GUI_QT_STATUS_ARG);
    GEN_ASSERT(L_PTR(top_ind), GUI_QT_STATUS_ARG);
    QListWidget *l = qobject_cast<QListWidget *>(zObject(w));
    *top_ind = 0;
    if (l && l->count() > 0) {
        // The item at viewport point (1, 1) is the top row; no item there gives 0.
        const QModelIndex i = l->indexAt(QPoint(1, 1));
        *top_ind = i.isValid() ? i.row() : 0;
    }
    return E_OK;
}

/* ---- Menus ---- */

QAction *zFindMenuItem(QWidget *menu, int id)
{
    // A null menu finds nothing, which also covers a bar handle that barOf rejected.
    if (menu == nullptr)
        return nullptr;
    for (QAction *a : menu->actions()) {
        // Matches the id stored in an action's data, skipping separators; sub-menus are searched
        // depth-first and the first match in action order wins.
        if (a->data().isValid() && a->data().toInt() == id && !a->isSeparator())
            return a;
        if (QMenu *sub = a->menu())
            if (QAction *found = zFindMenuItem(sub, id))
                return found;
    }
    return nullptr;
}

/* A sub-menu: the font of the description (else the menu's), the menu's palette. */
static ZPopupMenu *subMenu(QWidget *top, QMenu *m, const char *font)
{
    ZPopupMenu *s = new ZPopupMenu(top, nullptr, nullptr, nullptr);
    // Under an explicit style the description's font is tried first; when it cannot be set the
    // parent menu's font is used.
    if (gui__qt_explicit_style() && !gui__qt_set_font_by_name(handle(s), font))
        s->setFont(m->font());
    s->setPalette(m->palette());
    return s;
}

// Adds s as a sub-menu of m with text; withId false gives the entry no id, as for the group
// sub-menus of long pull-downs.
static void insertSubMenu(QMenu *m, QMenu *s, const QString &text, int id, bool withId)
{
    QAction *a = m->addMenu(s);
    a->setText(text);
    // ZPopupMenu keeps ids through insertAction; other menus get the id as the action's data,
    // which zFindMenuItem reads.
    if (withId) {
        if (ZPopupMenu *zm = qobject_cast<ZPopupMenu *>(m))
            zm->insertAction(a, id);
        else
            a->setData(id);
    }
}

// Declared ahead because fillPulldown and addPulldownItems call each other for nested pull-downs.
static void fillPulldown(QWidget *top, QMenu *m, ZMenuBar *bar, QToolBar *tb, const gui_qt_menu_item_struc *items,
                         const char *font, bool *used);

static void addPulldownItems(QWidget *top, QMenu *m, ZMenuBar *bar, QToolBar *tb, const gui_qt_menu_item_struc *items,
                             const char *font, bool *used, int first, int end)
{
    // Handles items[first] up to, not including, items[end], so callers can add one group of a
    // long pull-down.
    for (int i = first; i < end; i++) {
        const gui_qt_menu_item_struc &it = items[i];
        // Items whose class the filter hides are skipped entirely, including their sub-items.
        if (!gui__qt_item_class_shown(it.item_class))
            continue;
        if (it.id == GUI_QT_MENU_SEPARATOR) {
            m->addSeparator();
            continue;
        }
        const QString text = gui__qt_display_text(it.text);
        if (it.sub_items) {
            ZPopupMenu *s = subMenu(top, m, font);
            fillPulldown(top, s, bar, tb, it.sub_items, font, used);
            insertSubMenu(m, s, text, it.id, true);
            // The sub-menu's entry is the last action of m, just added by insertSubMenu.
            if (it.flags & GUI_QT_MENU_INSENSITIVE)
                m->actions().last()->setEnabled(false);
            continue;
        }
        QPixmap *pm = nullptr;
        // A picture is read only when the item has one and some flag is set.
        if (!STREMPTY(it.picture) && it.flags != 0)
            pm = static_cast<QPixmap *>(gui__qt_read_pixmap(it.picture));
        // Flag 2 shows the picture in the menu; without it the picture may still serve a tool
        // button.
        QAction *a = (pm && (it.flags & 2)) ? m->addAction(QIcon(*pm), text) : m->addAction(text);
        if (ZPopupMenu *zm = qobject_cast<ZPopupMenu *>(m))
            zm->insertAction(a, it.id);
        else
            a->setData(it.id);
        if (bar) {
            const int id = it.id;
            // Each item reports its own id to the bar when triggered; items built without a bar
            // report nothing this way.
            QObject::connect(a, &QAction::triggered, bar, [bar, id]() { bar->pulldownItemChosen(id); });
        }
        if (it.flags & 4) {
            a->setCheckable(true);
            // Flag 4 makes the item checkable; it starts checked unless flag 32 is set.
            a->setChecked(!(it.flags & 32));
        }
        if (it.accel)
            a->setShortcut(QKeySequence(QString::fromLatin1(it.accel)));
        if (it.flags & GUI_QT_MENU_INSENSITIVE)
            a->setEnabled(false);
        // A tool button needs flag 8 or 16, a picture and a tool bar; only pull-downs of a main
        // window have one.
        if ((it.flags & (8 | 16)) && pm && tb) {
            /* The label is the text without its first '&', at any length. */
            QString label = text;
            const qsizetype amp = label.indexOf('&');
            if (amp >= 0)
                label.remove(amp, 1);
            // The button gets the bar's callback and client data, or null and -1 without a bar.
            ZToolButton *b = new ZToolButton(QIcon(*pm), label, tb, it.text, bar ? bar->callback : nullptr,
                                             bar ? bar->clientData : -1, it.id, bar);
            tb->addWidget(b);
            // Registering the button under the item's id lets findPopup find it when the item is
            // enabled, hidden or checked by id.
            if (bar)
                bar->registerPopup(b, it.id);
            if (it.flags & 8) {
                b->setCheckable(true);
                b->setChecked(!(it.flags & 32));
                // Flag 8 makes the button checkable, and each trigger of the menu item toggles it.
                QObject::connect(a, &QAction::triggered, b, &QToolButton::toggle);
            }
            // Tells gui__qt_create_menu_bar that the tool bar got a button and must be kept.
            if (used)
                *used = true;
        }
    }
}

static void fillPulldown(QWidget *top, QMenu *m, ZMenuBar *bar, QToolBar *tb, const gui_qt_menu_item_struc *items,
                         const char *font, bool *used)
{
    if (items == nullptr)
        return;
    // n counts all entries up to the null text; count leaves out separators.
    int n = 0, count = 0;
    while (items[n].text != nullptr) {
        if (items[n].id != GUI_QT_MENU_SEPARATOR)
            count++;
        n++;
    }
    // Up to 25 items go straight into the menu with no grouping.
    if (count <= 25) {
        addPulldownItems(top, m, bar, tb, items, font, used, 0, n);
        return;
    }
    // Group size is the rounded-up square root: 40 items give g = 7 and 6 groups, of 7, 7, 7, 7, 7
    // and 5.
    const int g = (int)std::ceil(std::sqrt((double)count));
    const int groups = (count + g - 1) / g;
    int j = 0;
    for (int group = 0; group < groups && j < n; group++) {
        int f = j;
        // Separators before the group's first item are stepped over to find f, that first item.
        while (f < n && items[f].id == GUI_QT_MENU_SEPARATOR)
            f++;
        if (f >= n)
            break;
        // Takes up to g non-separator items; k is the last one taken and l is one past it.
        int taken = 0, k = f, l = f;
        for (int i = f; i < n && taken < g; i++) {
            if (items[i].id == GUI_QT_MENU_SEPARATOR)
                continue;
            taken++;
            k = i;
            l = i + 1;
        }
        // A group of one item, as the last group of 43 items with g = 7, becomes a plain action
        // under the item's id without going through addPulldownItems.
        if (f == k) {
            QAction *a = m->addAction(gui__qt_display_text(items[f].text));
            if (ZPopupMenu *zm = qobject_cast<ZPopupMenu *>(m))
                zm->insertAction(a, items[f].id);
            else
                a->setData(items[f].id);
        } else {
            // A group sub-menu is titled with its first and last item texts joined by " ... ".
            const QString title =
                QString("%1 ... %2").arg(gui__qt_display_text(items[f].text), gui__qt_display_text(items[l - 1].text));
            ZPopupMenu *s = subMenu(top, m, font);
            // The range starts at j, so separators left over from the previous group go into this
            // one.
            addPulldownItems(top, s, bar, tb, items, font, used, j, l);
            insertSubMenu(m, s, title, 0, false);
        }
        // The next group starts just after the last item taken.
        j = l;
    }
}

/* The entry of a top item without pull-down: a picture or a text. */
static void addBarEntry(ZMenuBar *bar, const gui_qt_menu_top_struc *t)
{
    // Null arguments are reported in the log with an error sound, and no entry is added.
    if (!L_PTR(bar) || !L_PTR(t)) {
        gen__log_report("INTERNAL", "(L_PTR(menu) && L_PTR(menu_data)) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return;
    }
    QPixmap *pm = nullptr;
    // With flag 2 the entry's text names a picture; when it cannot be read the text is used as the
    // label.
    if ((t->flags & 2) && !STREMPTY(t->text))
        pm = static_cast<QPixmap *>(gui__qt_read_pixmap(t->text));
    if (pm) {
        ZMenuPixmapItem *item = new ZMenuPixmapItem(nullptr, "menuPix", t->id);
        const QImage img = pm->toImage();
        // The background colour is the picture's top-left pixel, or white when the image is null.
        item->backgroundColor = img.isNull() ? QColor(Qt::white) : QColor::fromRgb(img.pixel(0, 0));
        item->backgroundPixmap = *pm;
        QWidgetAction *wa = new QWidgetAction(bar);
        wa->setDefaultWidget(item);
        wa->setData(t->id);
        bar->addAction(wa);
        return;
    }
    bar->insertItem(gui__qt_display_text(t->text), t->id);
}

/* gui__qt_create_menu_bar
 *     The menu bar of a window from its menu-bar element: pull-downs, picture
 *     entries, a spacer, and tool-bar buttons of a main window.
 * Returns 0, or 30503 when the bar cannot be made. */
int gui__qt_create_menu_bar(void *parent, const char *name, const gui_page_e_struc *e, gui_qt_cb cb, int data,
                            void **bar_p)
{
    if (gui__x_no_display()) {
        if (bar_p)
            *bar_p = GUI_QT_DUMMY;
        return E_OK;
    }
    // The bar belongs to the window of the parent, not to the parent itself.
    QWidget *p = zWidget(parent);
    QWidget *top = p ? p->window() : nullptr;
    const gui_qt_menubar_struc *x = e ? static_cast<const gui_qt_menubar_struc *>(e->ext) : nullptr;
    int a[4];
    gui__qt_element_layout(e, a);
    ZMenuBar *bar;
    try {
        bar = new ZMenuBar(top, name, cb, data, a);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    if (gui__qt_explicit_style()) {
        gui__qt_set_font_either(handle(bar), x ? x->pd_font : nullptr, e ? e->font : nullptr);
        if (e)
            gui__qt_set_colors(handle(bar), e->fg, e->bg, 0);
    }
    // A main window takes the bar as its menu bar; another window only when it has a layout, else
    // the bar is not placed.
    if (QMainWindow *mw = qobject_cast<QMainWindow *>(top))
        mw->setMenuBar(bar);
    else if (top && top->layout())
        top->layout()->setMenuBar(bar);
    // Tool bars are made only when the window is a ZMainWindow.
    const bool mainWindow = zIsA(top, "ZMainWindow");
    // At most the first 20 entries are read; a null text ends the list earlier.
    for (int i = 0; x && x->entries && x->entries[i].text != nullptr && i < 20; i++) {
        const gui_qt_menu_top_struc &t = x->entries[i];
        if (!gui__qt_item_class_shown(t.item_class))
            continue;
        if (t.id == GUI_QT_MENU_SEPARATOR) {
            QWidget *space = new QWidget(nullptr);
            space->setObjectName("space");
            QHBoxLayout *box = new QHBoxLayout(space);
            box->setContentsMargins(0, 0, 0, 0);
            space->setFocusPolicy(Qt::NoFocus);
            // The spacer takes the bar's height as it is at this moment.
            space->setFixedHeight(bar->height());
            QWidgetAction *wa = new QWidgetAction(bar);
            wa->setDefaultWidget(space);
            bar->addAction(wa);
        } else if (t.items) {
            QToolBar *tb = nullptr;
            QMainWindow *mw = mainWindow ? static_cast<QMainWindow *>(top) : nullptr;
            if (mainWindow) {
                tb = new QToolBar(gui__qt_display_text(t.text), mw);
                if (t.flags & 1)
                    mw->addToolBarBreak(Qt::TopToolBarArea);
                mw->addToolBar(Qt::TopToolBarArea, tb);
            }
            ZPopupMenu *pd = new ZPopupMenu(top, nullptr, nullptr, nullptr);
            if (gui__qt_explicit_style()) {
                gui__qt_set_font_either(handle(pd), x->pd_font, e->font);
                gui__qt_set_colors(handle(pd), x->pd_fg, x->pd_bg, 0);
            }
            bool used = false;
            // Pull-down items take the element's font, and their tool buttons go to this entry's
            // own tool bar.
            fillPulldown(top, pd, bar, tb, t.items, e->font, &used);
            QAction *entry = bar->insertItem(gui__qt_display_text(t.text), t.id);
            entry->setMenu(pd);
            // A tool bar that got no button is removed and deleted.
            if (tb && !used) {
                mw->removeToolBar(tb);
                delete tb;
            }
        } else {
            addBarEntry(bar, &t);
        }
    }
    if (bar_p)
        *bar_p = handle(bar);
    return E_OK;
}

/* gui__qt_menu_bar_widgets
 *     The widget of each entry of a menu bar, in bar order: a pull-down's
 *     menu, a picture entry's or spacer's widget, null for an entry chosen
 *     directly. At most max go to widgets; *count_p is how many were written.
 * Returns 0, or 30501 for a widget that is not a menu bar. */
int gui__qt_menu_bar_widgets(void *bar, void **widgets, int max, int *count_p)
{
    // The count is zeroed first so every early return reports no widgets.
    if (L_PTR(count_p))
        *count_p = 0;
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(bar);
    if (!zIsA(o, "ZMenuBar") || !L_PTR(widgets))
        return GUI_QT_STATUS_ARG;
    int n = 0;
    for (QAction *a : static_cast<ZMenuBar *>(o)->actions()) {
        // Stops after max entries even when the bar has more.
        if (n >= max)
            break;
        void *w = nullptr;
        if (a->menu())
            w = static_cast<QWidget *>(a->menu());
        else if (QWidgetAction *wa = qobject_cast<QWidgetAction *>(a))
            w = wa->defaultWidget();
        // Every bar entry uses a slot, null for plain entries, so slot i matches the i-th action.
        widgets[n++] = w;
    }
    if (L_PTR(count_p))
        *count_p = n;
    return E_OK;
}

/* gui__qt_replace_pulldown
 *     Rebuilds the pull-down menu of one top entry in place. */
int gui__qt_replace_pulldown(void *bar, int id, const gui_qt_menu_item_struc *items)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(bar);
    if (!zIsA(o, "ZMenuBar"))
        return GUI_QT_STATUS_ARG;
    ZMenuBar *b = static_cast<ZMenuBar *>(o);
    // The wait cursor is set only when none is already set, so the restore below undoes only this
    // call's own cursor.
    const bool setCursor = QApplication::overrideCursor() == nullptr;
    if (setCursor)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    /* The entry keeps its action, so that it stays where it was under its id
     * and hovering it still reports that id; the items report theirs through
     * the bar's callback, as the bar's own pull-downs do (no tool buttons). */
    QAction *entry = nullptr;
    // Only the bar's own entries are searched, not their pull-downs; an unknown id changes nothing
    // and still returns 0.
    for (QAction *a : b->actions())
        if (a->data().isValid() && a->data().toInt() == id) {
            entry = a;
            break;
        }
    if (entry) {
        // The new pull-down is a child of the bar's parent and copies the bar's font and palette
        // under an explicit style.
        ZPopupMenu *pd = new ZPopupMenu(b->parentWidget(), nullptr, nullptr, nullptr);
        if (gui__qt_explicit_style()) {
            pd->setFont(b->font());
            pd->setPalette(b->palette());
        }
        fillPulldown(b->parentWidget(), pd, b, nullptr, items, nullptr, nullptr);
        entry->setMenu(pd); /* the old pull-down stays a child of its parent */
    }
    if (setCursor)
        QApplication::restoreOverrideCursor();
    return E_OK;
}

// With s given, the entry opens s; otherwise it is a plain item, or a coloured custom item when it
// has a colour.
static void addPopupEntry(QMenu *m, const gui_qt_popup_item_struc &it, QMenu *s)
{
    if (m == nullptr)
        return;
    ZPopupMenu *zm = qobject_cast<ZPopupMenu *>(m);
    const QString text = gui__qt_display_text(it.text);
    QAction *a;
    if (s) {
        a = m->addMenu(s);
        a->setText(text);
    } else if (it.color > 1000000) {
        ZCustomMenuItem *ci = new ZCustomMenuItem(m);
        ci->setFont(m->font());
        ci->foreground = Qt::black;
        ci->background = zRrggbbColor(it.color);
        ci->text = text;
        ci->span = true;
        a = ci;
        m->addAction(a);
    } else {
        a = m->addAction(text);
    }
    // Every entry, sub-menu or not, is registered under the item's id.
    if (zm)
        zm->insertAction(a, it.id);
    else
        a->setData(it.id);
}

// Font and background apply only under an explicit style; the foreground is passed as 0.
static void popupLook(QMenu *m, const char *font, int bg)
{
    if (!gui__qt_explicit_style())
        return;
    gui__qt_set_font_by_name(handle(m), font);
    gui__qt_set_colors(handle(m), 0, bg, 0);
}

static void fillPopup(QWidget *w, QMenu *m, const gui_qt_popup_item_struc *items, const char *font, gui_qt_cb cb,
                      int bg)
{
    // Items run to the first null text; hidden classes are skipped and sub-items recurse with the
    // same font, callback and background.
    for (int i = 0; items && items[i].text != nullptr; i++) {
        const gui_qt_popup_item_struc &it = items[i];
        if (!gui__qt_item_class_shown(it.item_class))
            continue;
        if (it.id == GUI_QT_MENU_SEPARATOR) {
            m->addSeparator();
        } else if (it.sub_items) {
            // Nested sub-menus are children of the widget, named with an empty name and sharing
            // the callback.
            ZPopupMenu *s = new ZPopupMenu(w, "", cb, nullptr);
            popupLook(s, font, bg);
            fillPopup(w, s, it.sub_items, font, cb, bg);
            addPopupEntry(m, it, s);
        } else {
            addPopupEntry(m, it, nullptr);
        }
    }
}

/* gui__qt_popup_menu
 *     Builds a context menu from a description and pops it up at a point of
 *     the widget; the menu is handed to the caller.
 * Returns 0, or 30503 when the menu cannot be made. */
int gui__qt_popup_menu(void *w, const char *name, const gui_qt_popup_struc *d, gui_qt_cb cb, int x, int y,
                       void **menu_p)
{
    if (gui__x_no_display()) {
        if (menu_p)
            *menu_p = GUI_QT_DUMMY;
        return E_OK;
    }
    QWidget *widget = zWidget(w);
    ZPopupMenu *p;
    try {
        p = new ZPopupMenu(widget, name, cb, nullptr);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    const char *font = d ? d->font : nullptr;
    const int bg = d ? d->bg : 0;
    popupLook(p, font, bg);
    // The top level is built like fillPopup, except that its sub-menus take the given name.
    for (int i = 0; d && d->items && d->items[i].text != nullptr; i++) {
        const gui_qt_popup_item_struc &it = d->items[i];
        if (!gui__qt_item_class_shown(it.item_class))
            continue;
        if (it.id == GUI_QT_MENU_SEPARATOR) {
            p->addSeparator();
        } else if (it.sub_items) {
            ZPopupMenu *s = new ZPopupMenu(widget, name, cb, nullptr);
            popupLook(s, font, bg);
            fillPopup(widget, s, it.sub_items, font, cb, bg);
            addPopupEntry(p, it, s);
        } else {
            addPopupEntry(p, it, nullptr);
        }
    }
    // The point is in the widget's coordinates and mapped to the screen; without a widget it is
    // used as a screen point.
    p->popup(widget ? widget->mapToGlobal(QPoint(x, y)) : QPoint(x, y));
    if (menu_p)
        *menu_p = handle(p);
    return E_OK;
}

/* gui__qt_menu_item_text
 *     An allocated copy of a menu item's text, or null for an empty one.
 * Returns 0, or 30501 for an invalid widget. */
int gui__qt_menu_item_text(void *w, int id, char **text_p)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(w), GUI_QT_STATUS_ARG);
    // The whole menu tree of the widget is searched, as in zFindMenuItem; with text_p null nothing
    // is written.
    QAction *a = zFindMenuItem(zWidget(w), id);
    if (text_p == nullptr)
        return E_OK;
    const QString t = a ? a->text() : QString();
    // A missing item and an empty text both give null, so the caller frees only a non-null result.
    if (t.isEmpty()) {
        *text_p = nullptr;
    } else {
        const QByteArray b = t.toLocal8Bit();
        *text_p = GEN_STRDUP(b.constData());
    }
    return E_OK;
}
