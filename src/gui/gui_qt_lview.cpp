/* gui_qt_lview.cpp
 *     The list view calls: a tree list view made from an element description,
 *     filled from a tree of item records with their numbers, and read, opened,
 *     selected and searched by the GUI layer. Entry positions count the
 *     entries in tree order (depth first, parents before children) from 0. */
#include "gui_qt_p.h"

#include <QHeaderView>

static ZListView *viewOf(void *w)
{
    QObject *o = zObject(w);
    return zIsA(o, "ZListView") ? static_cast<ZListView *>(o) : nullptr;
}

/* Every entry of a view in tree order. */
static QList<QTreeWidgetItem *> entries(ZListView *v)
{
    QList<QTreeWidgetItem *> out;
    for (QTreeWidgetItemIterator it(v); *it; ++it)
        out.append(*it);
    return out;
}

/* gui__qt_create_list_view
 *     A tree list view with the element's columns, header and selection mode.
 * Returns 0, or 30501 when the element has no type data or no column. */
int gui__qt_create_list_view(void *parent, const char *name, gui_qt_cb cb, int data, void **w_p,
                             const gui_page_e_struc *e)
{
    if (gui__x_no_display()) {
        if (w_p)
            *w_p = GUI_QT_DUMMY;
        return E_OK;
    }
    const gui_page_tree_struc *x = e ? static_cast<const gui_page_tree_struc *>(e->ext) : nullptr;
    const int num_cols = x ? x->num_cols : 0;
    GEN_ASSERT(num_cols >= 1, GUI_QT_STATUS_ARG);
    int a[4];
    gui__qt_element_layout(e, a);
    ZListView *v = new ZListView(zWidget(parent), name, cb, data, a);
    QStringList titles;
    for (int i = 0; i < num_cols; i++)
        titles << QString::fromLatin1(x->titles && x->titles[i] ? x->titles[i] : "");
    v->setColumnCount(num_cols);
    v->setHeaderLabels(titles);
    v->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    v->header()->setSectionsClickable(x->click_enabled != 0);
    v->setSelectionMode(x->multi_select ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    v->setRootIsDecorated(true);
    if (!x->header_shown)
        v->setHeaderHidden(true);
    if (w_p)
        *w_p = static_cast<QWidget *>(v);
    return E_OK;
}

/* Adds the records of a list under the view (parent null) or under an item. */
static void addItems(ZListView *v, QTreeWidgetItem *parent, const gui_qt_lview_item_struc *items, int n, int *counter)
{
    for (int i = 0; items && i < n; i++) {
        const gui_qt_lview_item_struc &r = items[i];
        int value = -1;
        if (r.auto_number)
            value = (*counter)++;
        if (r.own_value)
            value = r.value;
        ZListViewItem *item = parent ? new ZListViewItem(parent, value) : new ZListViewItem(v, value);
        Qt::ItemFlags f = item->flags();
        item->setFlags(r.selectable ? f | Qt::ItemIsSelectable : f & ~Qt::ItemIsSelectable);
        if (parent == nullptr)
            item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        for (int t = 0; r.texts && t < r.num_texts; t++)
            item->setText(t, QString::fromLatin1(r.texts[t] ? r.texts[t] : ""));
        if (parent && r.num_children > 0)
            (*counter)--;
        addItems(v, item, r.children, r.num_children, counter);
    }
}

/* gui__qt_fill_list_view
 *     Replaces the view's entries by the items of the list and shows it. */
int gui__qt_fill_list_view(void *view, const gui_qt_lview_list_struc *list)
{
    GEN_RAISE(gui__qt_clear_list_view(view));
    ZListView *v = viewOf(view);
    if (v && list) {
        int counter = 0;
        addItems(v, nullptr, list->items, list->num_items, &counter);
    }
    GEN_RAISE(gui__qt_show(view));
    return E_OK;
}

/* gui__qt_clear_list_view
 *     Takes every item out of the view and frees it (nothing else holds the
 *     items, so a refill would otherwise leave the old ones behind). */
int gui__qt_clear_list_view(void *view)
{
    ZListView *v = viewOf(view);
    GEN_ASSERT(v != nullptr, GUI_QT_STATUS_ARG);
    v->clear();
    return E_OK;
}

/* gui__qt_open_all
 *     Opens (flag's low byte set) or closes every entry. */
int gui__qt_open_all(void *view, int flag)
{
    ZListView *v = viewOf(view);
    GEN_ASSERT(v != nullptr, GUI_QT_STATUS_ARG);
    for (QTreeWidgetItem *i : entries(v))
        i->setExpanded((flag & 0xff) != 0);
    return E_OK;
}

/* gui__qt_select_all
 *     Selects or deselects every entry. */
int gui__qt_select_all(void *view, int flag)
{
    ZListView *v = viewOf(view);
    GEN_ASSERT(v != nullptr, GUI_QT_STATUS_ARG);
    for (QTreeWidgetItem *i : entries(v))
        i->setSelected(flag != 0);
    return E_OK;
}

static int appendValue(int **list, int *count, int value)
{
    if (*count % 10 == 0) {
        void *_new_buf = GEN_REALLOC(*list, (size_t)(*count + 10) * sizeof(int));
        GEN_ASSERT(L_PTR(_new_buf), GUI_QT_STATUS_ARG);
        *list = static_cast<int *>(_new_buf);
    }
    (*list)[(*count)++] = value;
    return E_OK;
}

/* The values a selected branch stands for: those of its children that are
 * not selected themselves (they count on their own), a child that is a
 * branch in turn standing for its own children. A group row without a
 * number stands for its children like a numbered one. */
static int appendBranch(QTreeWidgetItem *branch, int **list, int *count)
{
    for (int k = 0; k < branch->childCount(); k++) {
        QTreeWidgetItem *c = branch->child(k);
        if (c->isSelected())
            continue;
        if (c->childCount() == 0)
            GEN_RAISE(appendValue(list, count, static_cast<ZListViewItem *>(c)->value));
        else
            GEN_RAISE(appendBranch(c, list, count));
    }
    return E_OK;
}

/* gui__qt_get_selected
 *     The selected entries: their positions with the flag, else their values
 *     (a selected branch stands for its unselected children, see above).
 *     The array (null when empty) is allocated; the caller frees it. */
int gui__qt_get_selected(void *view, int **array_p, int *count_p, int positions)
{
    int **list = array_p;
    GEN_ASSERT(L_PTR(list), GUI_QT_STATUS_ARG);
    *array_p = nullptr;
    if (count_p)
        *count_p = 0;
    ZListView *v = viewOf(view);
    GEN_ASSERT(v != nullptr, GUI_QT_STATUS_ARG);
    int count = 0;
    int pos = 0;
    for (QTreeWidgetItem *i : entries(v)) {
        const int here = pos++;
        if (!i->isSelected())
            continue;
        const int value = static_cast<ZListViewItem *>(i)->value;
        if (positions) {
            GEN_RAISE(appendValue(array_p, &count, here));
        } else if (i->childCount() == 0) {
            GEN_RAISE(appendValue(array_p, &count, value));
        } else {
            GEN_RAISE(appendBranch(i, array_p, &count));
        }
    }
    if (count_p)
        *count_p = count;
    return E_OK;
}

/* gui__qt_find_in_list_view
 *     Finds the text in the entries' first column after the last (forward)
 *     or before the first (backward) selected entry; a hit becomes the one
 *     selected and current entry, its parent opened. */
int gui__qt_find_in_list_view(void *view, const char *text, int forward, int case_sensitive, int *found_p)
{
    void *w = view;
    const char *str = text;
    GEN_ASSERT(L_PTR(w) && L_PTR(str) && L_PTR(found_p), GUI_QT_STATUS_ARG);
    *found_p = 0;
    if (gui__x_no_display() || *str == '\0')
        return E_OK;
    int *sel = nullptr, n = 0;
    GEN_RAISE(gui__qt_get_selected(view, &sel, &n, 1));
    int start = 0;
    if (n > 0)
        start = forward ? sel[n - 1] : sel[0];
    GEN_FREE(sel);
    ZListView *v = viewOf(view);
    const QString needle = QString::fromLocal8Bit(str);
    const Qt::CaseSensitivity cs = case_sensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QList<QTreeWidgetItem *> all = entries(v);
    QTreeWidgetItem *hit = nullptr;
    for (int pos = 0; pos < all.size() && hit == nullptr; pos++) {
        if (forward ? pos <= start : pos >= start)
            continue;
        if (all[pos]->text(0).contains(needle, cs))
            hit = all[pos];
    }
    if (hit == nullptr)
        return E_OK;
    for (QTreeWidgetItem *i : all)
        i->setSelected(false);
    if (hit->parent())
        hit->parent()->setExpanded(true);
    v->setCurrentItem(hit, 0, QItemSelectionModel::NoUpdate);
    hit->setSelected(true);
    *found_p = 1;
    return E_OK;
}
