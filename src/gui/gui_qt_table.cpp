/* gui_qt_table.cpp
 *     The plain calls of the spreadsheet table (made from column records,
 *     columns addressed by their header labels, cells read and written
 *     through a value record, everything else through one control call), of
 *     its list chooser and of the job matrix table.
 *     Texts and arrays handed out by the gets live in module storage that the
 *     next call of the same kind overwrites. */
#include "gui_qt_p.h"

#include <QApplication>
#include <QHeaderView>
#include <cstdio>
#include <cstring>

namespace
{
// Holds the text handed out by the last get of a text cell; the next such get overwrites it, and
// snprintf cuts a longer text to 999 bytes plus the terminator.
char cell_text[1000];
// The list-cell get fills these three arrays together; list_offsets holds the store offsets of the
// texts, which are turned into the pointers in list_texts only after every text is stored.
char *list_texts[GUI_QT_TABLE_MAX_LIST];
int list_indexes[GUI_QT_TABLE_MAX_LIST];
int list_offsets[GUI_QT_TABLE_MAX_LIST];
// Filled by gui__qt_list_popup_get_selection; the texts are GEN_STRDUP copies and the indexes stay
// valid until the next selection get.
char *chooser_texts[GUI_QT_TABLE_MAX_LIST];
int chooser_indexes[GUI_QT_TABLE_MAX_LIST];
// The row of the last "go to row" control call (op 22), which is sent on to the table in a posted
// cell event.
int go_to_row = -1;

// Yields null for any handle whose object is not a ZTableExt, so every table call checks the
// result before using it as a table.
ZTableExt *tableOf(void *h)
{
    QObject *o = zObject(h);
    return zIsA(o, "ZTableExt") ? static_cast<ZTableExt *>(o) : nullptr;
}

// Same check as tableOf, for the list chooser class.
ListBoxPopup *chooserOf(void *h)
{
    QObject *o = zObject(h);
    return zIsA(o, "ListBoxPopup") ? static_cast<ListBoxPopup *>(o) : nullptr;
}

// Same check as tableOf, for the job matrix class.
ZTableJobMatrix *matrixOf(void *h)
{
    QObject *o = zObject(h);
    return zIsA(o, "ZTableJobMatrix") ? static_cast<ZTableJobMatrix *>(o) : nullptr;
}

/* The column of a label, or -1 after the message on standard output. */
int columnOrReport(ZTableExt *t, const char *label)
{
    // Passes the table back as a handle, so gui__qt_table_column_index repeats the class check
    // itself.
    const int c = gui__qt_table_column_index(static_cast<QWidget *>(t), label);
    if (c < 0)
        std::printf("Error: Coloumn %s was not found in table\n", label ? label : "");
    return c;
}

/* The table and column of a cell call; 30501 (after the report) for a bad
 * table or record or a label that no column has. */
int cellCall(void *table, const char *label, const gui_qt_table_value_struc *v, ZTableExt **t_p, int *c_p)
{
    ZTableExt *t = tableOf(table);
    // A null table or record fails here with GUI_QT_STATUS_ARG before the label is looked at.
    GEN_ASSERT(t != nullptr && L_PTR(v), GUI_QT_STATUS_ARG);
    *t_p = t;
    *c_p = columnOrReport(t, label);
    // Both outputs are written even when the label fails, so callers must test the status before
    // using the column.
    return *c_p < 0 ? GUI_QT_STATUS_ARG : E_OK;
}

/* Qt alignment of a text-field column's alignment character. */
Qt::Alignment alignmentOf(char a)
{
    switch (a) {
    case '!':
        return Qt::AlignLeft;
    case '"':
        return Qt::AlignRight;
    case '$':
        return Qt::AlignHCenter;
    default:
        // Any other character gives an empty alignment, which buildPrototype reads as "leave the
        // line edit's alignment as it is".
        return Qt::Alignment();
    }
}

/* Fills a new list chooser from list type data. */
void fillChooser(ListBoxPopup *d, const gui_qt_table_list_struc *x)
{
    d->list->clear();
    // Without list data the chooser is emptied, put in mode 0 and made read-only.
    if (x == nullptr) {
        d->setMode(0);
        d->readOnly = true;
        return;
    }
    // A null items array or a count of zero or less leaves the list empty.
    for (int i = 0; x->items && i < x->num_items; i++)
        d->list->addItem(zText(x->items[i]));
    d->setMode(x->mode);
    d->readOnly = x->read_only != 0;
    // Indexes are shown unless the record asks to hide them.
    d->setIndexesShown(x->hide_indexes == 0);
}

/* Builds the prototype of a column record into the description; with an
 * existing prototype of the same kind, that one is filled again. */
void buildPrototype(ZTableExt *t, const gui_qt_table_col_struc &col, ZTableColumn &d, QWidget *existing)
{
    // New prototype widgets are created as children of the table's viewport.
    QWidget *vp = t->viewport();
    switch (col.type) {
    case GUI_QT_TABLE_FORM: {
        d.type = ZCOL_FORM;
        // An existing widget is reused as a form only when it is not a button, line edit, combo
        // box or list chooser; otherwise a fresh plain widget is made. A check box is also a
        // QAbstractButton, so it is never reused as a form.
        QWidget *w = existing && !existing->inherits("QAbstractButton") && !existing->inherits("QLineEdit") &&
                             !existing->inherits("QComboBox") && !zIsA(existing, "ListBoxPopup")
                         ? existing
                         : new QWidget(vp);
        w->setObjectName("zform");
        w->resize(100, 20);
        d.prototype = w;
        break;
    }
    case GUI_QT_TABLE_BUTTON: {
        const gui_qt_table_button_struc *x = static_cast<const gui_qt_table_button_struc *>(col.type_data);
        // Subtype 2 gives a check box column; every other subtype, and null type data, gives a
        // push button column.
        if (x && x->subtype == 2) {
            d.type = ZCOL_CHECK;
            QCheckBox *b = qobject_cast<QCheckBox *>(existing);
            if (b == nullptr)
                b = new QCheckBox(vp);
            b->setObjectName("checkBox");
            b->setText(zText(x->text));
            b->setChecked(x->on != 0);
            d.prototype = b;
            break;
        }
        d.type = ZCOL_BUTTON;
        QPushButton *b = qobject_cast<QPushButton *>(existing);
        if (b == nullptr)
            b = new QPushButton(vp);
        b->setObjectName("pushButton");
        // The text is cleared first, so a reused button does not keep an old label when the new
        // record sets none.
        b->setText(QString());
        // For subtype 1 the text names a pixmap; when that pixmap cannot be read or is empty, the
        // text is shown as the label instead.
        if (x && x->subtype == 1) {
            QPixmap *pm = static_cast<QPixmap *>(gui__qt_read_pixmap(x->text));
            if (pm && !pm->isNull())
                b->setIcon(QIcon(*pm));
            else
                b->setText(zText(x->text));
        } else if (x) {
            b->setText(zText(x->text));
        }
        // The button is checkable only when type data is present and its on flag is set.
        b->setCheckable(x && x->on != 0);
        d.prototype = b;
        break;
    }
    case GUI_QT_TABLE_TEXTF: {
        const gui_qt_table_textf_struc *x = static_cast<const gui_qt_table_textf_struc *>(col.type_data);
        d.type = ZCOL_TEXT;
        QLineEdit *l = qobject_cast<QLineEdit *>(existing);
        if (l == nullptr)
            l = new QLineEdit(vp);
        l->setObjectName("textf");
        l->setText(x ? zText(x->text) : QString());
        if (x) {
            l->setReadOnly(x->read_only != 0);
            // The alignment is set only when the character maps to one of the three alignments.
            if (Qt::Alignment a = alignmentOf(x->align))
                l->setAlignment(a);
            // The separator is stored only in the column description and is not applied to the
            // line edit here.
            d.separator = x->separator;
        }
        d.prototype = l;
        break;
    }
    case GUI_QT_TABLE_OPTION: {
        const gui_qt_table_combo_struc *x = static_cast<const gui_qt_table_combo_struc *>(col.type_data);
        d.type = ZCOL_COMBO;
        QComboBox *b = qobject_cast<QComboBox *>(existing);
        if (b == nullptr)
            b = new QComboBox(vp);
        b->setObjectName("combo");
        // The combo is cleared before it is refilled, so a reused combo does not keep its old
        // entries.
        b->clear();
        if (x) {
            for (int i = 0; x->items && i < x->num_items; i++)
                b->addItem(zText(x->items[i]));
            // The current index is set after the entries are added, so it refers to the new items.
            b->setCurrentIndex(x->current);
        }
        d.prototype = b;
        break;
    }
    case GUI_QT_TABLE_LIST: {
        d.type = ZCOL_LIST;
        // A reused list chooser is filled again; any other existing widget is replaced by a new
        // chooser named "list".
        ListBoxPopup *p = zIsA(existing, "ListBoxPopup") ? static_cast<ListBoxPopup *>(existing)
                                                         : new ListBoxPopup(vp, "list", true);
        fillChooser(p, static_cast<const gui_qt_table_list_struc *>(col.type_data));
        d.prototype = p;
        break;
    }
    default:
        // An unknown column type keeps the existing prototype, which is null when the column is
        // not being replaced.
        d.type = ZCOL_NONE;
        d.prototype = existing;
        break;
    }
    // Prototypes are hidden so they never show in the viewport themselves.
    if (d.prototype)
        d.prototype->hide();
}

/* The list of a column's prototype: a list chooser's list or a plain list box. */
QListWidget *prototypeList(ZTableExt *t, int c)
{
    // A column outside the description array gives no prototype and so a null list.
    QWidget *p = c >= 0 && c < ZTABLE_COLUMNS ? t->columns[c].prototype : nullptr;
    if (zIsA(p, "ListBoxPopup"))
        return static_cast<ListBoxPopup *>(p)->list;
    // Any prototype that is neither a chooser nor a QListWidget gives null through qobject_cast.
    return qobject_cast<QListWidget *>(p);
}
} // namespace

/* ---- Tables ---- */

/* gui__qt_table_create
 *     A table in a container "tableContainer" with one column per record.
 * Returns 0, 30501 for bad arguments, or a failing column's status. */
int gui__qt_table_create(void *parent, const gui_qt_table_col_struc *cols, void **table_p)
{
    // With no display the call succeeds without creating anything, and *table_p is left unset.
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(parent) && L_PTR(cols) && L_PTR(table_p), GUI_QT_STATUS_ARG);
    ZTableContainer *box = new ZTableContainer(zWidget(parent), "tableContainer");
    ZTableExt *t = box->table;
    // The table's text store grows and frees through these routines; the list-cell get stores its
    // texts there.
    t->setTextStoreRoutines(gen__str_strings_add, gen__str_strings_free);
    int n = 0;
    // Counts the records up to the one with type 0, at most ZTABLE_COLUMNS; for example, three
    // records followed by a type-0 record give three columns.
    while (cols[n].type != 0 && n < ZTABLE_COLUMNS)
        n++;
    t->setColumnCount(n);
    t->setRowCount(0);
    for (int c = 0; c < n; c++)
        t->setHorizontalHeaderItem(c, new QTableWidgetItem(cols[c].blank_label ? QString(" ")
                                                                               : zText(cols[c].label)));
    // Headers must exist before this loop, because set_column checks the column against
    // columnCount; a failing column returns its status and leaves *table_p unset.
    for (int c = 0; c < n; c++)
        GEN_RAISE(gui__qt_table_set_column(static_cast<QWidget *>(t), c, cols[c], 0));
    *table_p = static_cast<QWidget *>(t);
    // Each column starts at its prototype's size-hint width, or 100 when there is no prototype or
    // the hint is not positive.
    for (int c = 0; c < n; c++) {
        QWidget *p = t->columns[c].prototype;
        const int w = p ? p->sizeHint().width() : 0;
        t->setColumnWidth(c, w > 0 ? w : 100);
        if (cols[c].fixed_width)
            t->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
    }
    // Building the columns through set_column marks the table modified, so the flag is cleared
    // once creation is done.
    t->modified = false;
    return E_OK;
}

/* gui__qt_table_set_column
 *     Sets a column's kind from a column record; with the replace flag the
 *     existing prototype is reused and the cells refreshed.
 * Returns 0, or 30501 for a column outside the table. */
int gui__qt_table_set_column(void *table, int column, gui_qt_table_col_struc col, int replace)
{
    if (gui__x_no_display())
        return E_OK;
    ZTableExt *t = tableOf(table);
    GEN_ASSERT(t != nullptr, GUI_QT_STATUS_ARG);
    // The column must lie within both the table's columns and the fixed description array.
    GEN_ASSERT(column >= 0 && column < t->columnCount() && column < ZTABLE_COLUMNS, GUI_QT_STATUS_ARG);
    ZTableColumn d;
    d.title = zText(col.label);
    d.enabled = col.enabled != 0;
    d.routine = col.routine;
    // Only with the replace flag is the column's current prototype handed over for reuse.
    buildPrototype(t, col, d, replace ? t->columns[column].prototype : nullptr);
    // A replaced column goes through updateColumnDescription, which the replace flag is described
    // as using to refresh the cells.
    if (replace)
        t->updateColumnDescription(column, d);
    else
        t->setColumnDescription(column, d);
    t->modified = true;
    return E_OK;
}

/* gui__qt_table_column_index
 *     The leftmost column whose header label equals the label, -1 for none. */
int gui__qt_table_column_index(void *table, const char *label)
{
    ZTableExt *t = tableOf(table);
    if (t == nullptr || label == nullptr)
        return -1;
    const QString l = zText(label);
    // Compares the headers with exact, case-sensitive equality and returns at the first match, so
    // of two columns with the same label only the leftmost is ever found.
    for (int c = 0; c < t->columnCount(); c++) {
        QTableWidgetItem *h = t->horizontalHeaderItem(c);
        if (h && h->text() == l)
            return c;
    }
    return -1;
}

int gui__qt_table_column_of(void *table, const char *label)
{
    return gui__qt_table_column_index(table, label);
}

/* gui__qt_table_user_data
 *     Sets (flag) or reads the table's user data. */
int gui__qt_table_user_data(void *table, int set, int *udata)
{
    // With no display the user data reads as 0 whenever an output is given.
    if (gui__x_no_display()) {
        if (L_PTR(udata))
            *udata = 0;
        return E_OK;
    }
    GEN_ASSERT(L_PTR(table) && L_PTR(udata), GUI_QT_STATUS_ARG);
    ZTableExt *t = tableOf(table);
    GEN_ASSERT(t != nullptr, GUI_QT_STATUS_ARG);
    if (set)
        t->userData = *udata;
    else
        *udata = t->userData;
    return E_OK;
}

/* gui__qt_table_find_list_item
 *     The index of an entry text in a list column, -1 when absent. */
int gui__qt_table_find_list_item(void *table, const char *label, const char *item_txt, int *num_p)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(item_txt) && L_PTR(num_p), GUI_QT_STATUS_ARG);
    *num_p = -1;
    ZTableExt *t = tableOf(table);
    GEN_ASSERT(t != nullptr, GUI_QT_STATUS_ARG);
    const int c = columnOrReport(t, label);
    if (c < 0)
        return GUI_QT_STATUS_ARG;
    // Only columns whose prototype is a list chooser or a plain list box can be searched.
    QListWidget *l = prototypeList(t, c);
    if (l == nullptr)
        return GUI_QT_STATUS_ARG;
    *num_p = gui__qt_list_find_text(static_cast<QWidget *>(l), item_txt);
    return E_OK;
}

/* gui__qt_table_list_count
 *     The number of entries of a list column (0 for another column). */
int gui__qt_table_list_count(void *table, int unused, const char *label, int *num_p)
{
    (void)unused;
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(num_p), GUI_QT_STATUS_ARG);
    *num_p = 0;
    ZTableExt *t = tableOf(table);
    GEN_ASSERT(t != nullptr, GUI_QT_STATUS_ARG);
    const int c = columnOrReport(t, label);
    if (c < 0)
        return GUI_QT_STATUS_ARG;
    if (QListWidget *l = prototypeList(t, c))
        *num_p = l->count();
    return E_OK;
}

/* gui__qt_table_change_list_item
 *     Renames an entry of a list or combo column, and the old text in every
 *     cell of such columns. */
int gui__qt_table_change_list_item(void *table, const char *label, int index, const char *text)
{
    // A negative index returns success and changes nothing.
    if (gui__x_no_display() || index < 0)
        return E_OK;
    ZTableExt *t = tableOf(table);
    GEN_ASSERT(t != nullptr, GUI_QT_STATUS_ARG);
    const int c = columnOrReport(t, label);
    if (c < 0)
        return GUI_QT_STATUS_ARG;
    QWidget *p = c < ZTABLE_COLUMNS ? t->columns[c].prototype : nullptr;
    QString old;
    const QString now = zText(text);
    // Entries are renamed in a list chooser or a ZTableComboBox prototype; any other prototype
    // fails with GUI_QT_STATUS_ARG.
    if (zIsA(p, "ListBoxPopup")) {
        QListWidget *l = static_cast<ListBoxPopup *>(p)->list;
        if (index < l->count()) {
            old = l->item(index)->text();
            l->item(index)->setText(now);
        }
    } else if (zIsA(p, "ZTableComboBox")) {
        QComboBox *b = static_cast<QComboBox *>(p);
        if (index < b->count()) {
            old = b->itemText(index);
            b->setItemText(index, now);
        }
    } else {
        return GUI_QT_STATUS_ARG;
    }
    // An index past the last entry, or an entry whose old text is empty, leaves old empty, and
    // then no cell is rewritten.
    if (!old.isEmpty())
        for (int r = 0; r < t->rowCount(); r++) {
            ZTableExtItem *it = t->extItem(r, c);
            if (it == nullptr || (it->type != ZCOL_COMBO && it->type != ZCOL_LIST))
                continue;
            QString s = it->text();
            // Only the first occurrence of the old text in each combo or list cell of this column
            // is replaced; for example, renaming "B" to "C" turns the cell "A;B" into "A;C".
            const int at = s.indexOf(old, 0, Qt::CaseSensitive);
            if (at >= 0) {
                s.replace(at, old.length(), now);
                it->setText(s);
            }
        }
    t->modified = true;
    return E_OK;
}

int gui__qt_table_copy_row(void *table, int from, int to)
{
    if (gui__x_no_display())
        return E_OK;
    ZTableExt *t = tableOf(table);
    GEN_ASSERT(t != nullptr, GUI_QT_STATUS_ARG);
    // The row arguments are passed on without a range check here.
    t->copyRowChecked(from, to);
    return E_OK;
}

/* gui__qt_table_duplicate_row
 *     Appends a copy of a row. Returns 0, or 30501 for a row outside the table. */
int gui__qt_table_duplicate_row(void *table, int row)
{
    if (gui__x_no_display())
        return E_OK;
    ZTableExt *t = tableOf(table);
    GEN_ASSERT(t != nullptr, GUI_QT_STATUS_ARG);
    GEN_ASSERT(row >= 0 && row < t->rowCount(), GUI_QT_STATUS_ARG);
    // The new row is appended first, so the copy goes into the row that is now last.
    t->appendRow();
    t->copyRowChecked(row, t->rowCount() - 1);
    return E_OK;
}

/* gui__qt_table_run_all_rows
 *     Runs the cell routines of every row under the wait cursor. */
int gui__qt_table_run_all_rows(void *table)
{
    if (gui__x_no_display())
        return E_OK;
    ZTableExt *t = tableOf(table);
    GEN_ASSERT(t != nullptr, GUI_QT_STATUS_ARG);
    // The wait cursor stays on while every row's routines run, and the table is marked modified
    // afterwards.
    gui__qt_wait_cursor(1);
    for (int r = 0; r < t->rowCount(); r++)
        t->runRowRoutines(r);
    gui__qt_wait_cursor(0);
    t->modified = true;
    return E_OK;
}

int gui__qt_table_get_column_width(void *table, const char *label, int *width_p)
{
    if (gui__x_no_display())
        return E_OK;
    ZTableExt *t = tableOf(table);
    GEN_ASSERT(t != nullptr && L_PTR(width_p), GUI_QT_STATUS_ARG);
    const int c = columnOrReport(t, label);
    if (c < 0)
        return GUI_QT_STATUS_ARG;
    *width_p = t->columnWidth(c);
    return E_OK;
}

int gui__qt_table_set_column_width(void *table, const char *label, int width)
{
    if (gui__x_no_display())
        return E_OK;
    ZTableExt *t = tableOf(table);
    GEN_ASSERT(t != nullptr, GUI_QT_STATUS_ARG);
    const int c = columnOrReport(t, label);
    if (c < 0)
        return GUI_QT_STATUS_ARG;
    t->setColumnWidth(c, width);
    return E_OK;
}

/* gui__qt_text_to_entities
 *     The display text as numeric character references ("&#97;" for "a") in
 *     a new allocated text that the caller frees, and its length. */
int gui__qt_text_to_entities(const char *text, char **buf_p, int *len_p)
{
    GEN_ASSERT(L_PTR(buf_p) && L_PTR(len_p), GUI_QT_STATUS_ARG);
    const QString s = zText(text);
    const QList<uint> codes = s.toUcs4();
    // Each code point takes at most 14 bytes: "&#", up to 11 characters for a signed int and ";",
    // plus one byte for the terminator. For example, "ab" becomes "&#97;&#98;" with length 10.
    char *buf = static_cast<char *>(GEN_MALLOC((size_t)codes.size() * 14 + 1));
    GEN_ASSERT(L_PTR(buf), GUI_QT_STATUS_ARG);
    int len = 0;
    for (uint u : codes) {
        buf[len++] = '&';
        buf[len++] = '#';
        int n = 0;
        const int st = gen__str_int_to_text((int)u, buf + len, &n);
        // On a failed number conversion the buffer is freed and neither output is written.
        if (st != E_OK) {
            GEN_FREE(buf);
            GEN_TRACE();
            return st;
        }
        len += n;
        buf[len++] = ';';
    }
    buf[len] = '\0';
    *buf_p = buf;
    *len_p = len;
    return E_OK;
}

/* gui__qt_list_find_text
 *     The first entry of a list box equal to the text, -1 for none. */
int gui__qt_list_find_text(void *list, const char *text)
{
    // With no display this returns 0, which callers cannot tell apart from a match at the first
    // entry.
    if (gui__x_no_display())
        return E_OK;
    QListWidget *l = qobject_cast<QListWidget *>(zObject(list));
    if (l == nullptr)
        return -1;
    const QString s = zText(text);
    for (int i = 0; i < l->count(); i++)
        if (l->item(i)->text() == s)
            return i;
    return -1;
}

/* gui__qt_table_control
 *     One operation on a table by its code; the argument points to an
 *     integer, a byte or a text as the operation needs.
 * Returns 0, or 30501 for an invalid table. */
int gui__qt_table_control(void *table, int op, void *arg)
{
    // The handle is checked as given before the class check.
    void *parent = table;
    GEN_ASSERT(L_PTR(parent), GUI_QT_STATUS_ARG);
    ZTableExt *t = tableOf(table);
    GEN_ASSERT(t != nullptr, GUI_QT_STATUS_ARG);
    // num and flag both read the same argument: flag is its first byte. A null argument makes num
    // null and flag 0, so ops that need a value then do nothing.
    int *num = L_PTR(arg) ? static_cast<int *>(arg) : nullptr;
    const unsigned char flag = L_PTR(arg) ? *static_cast<unsigned char *>(arg) : 0;
    switch (op) {
    case 0:
        // Op 0 appends a row and hands back the new row count.
        t->appendRow();
        if (num)
            *num = t->rowCount();
        break;
    case 1:
        // Op 1 copies the rows, op 2 pastes at the current row, and op 3 cuts by copying before it
        // deletes the selected rows.
        t->copyRows();
        break;
    case 2:
        t->paste(t->currentRow(), true);
        break;
    case 3:
        t->copyRows();
        t->deleteSelectedRows();
        break;
    case 4:
    case 5:
        // Op 4 selects all rows and op 5 passes false to deselect them.
        t->selectAllRows(op == 4);
        break;
    case 6:
        t->deleteSelectedRows();
        break;
    case 7:
        // Op 7 reads the argument as a text to show as the table's status.
        t->showStatus(zText(static_cast<const char *>(arg)));
        break;
    case 8:
        if (num)
            t->deleteRow(*num);
        break;
    case 9:
        if (num)
            t->insertRow(*num);
        break;
    case 10:
        if (num)
            *num = t->rowCount();
        break;
    case 11:
        if (num)
            *num = t->columnCount();
        break;
    case 12:
        // Op 12 sets the modified flag from the argument's byte; op 13 writes the flag back into
        // that byte as 1 or 0.
        t->modified = flag != 0;
        break;
    case 13:
        if (L_PTR(arg))
            *static_cast<unsigned char *>(arg) = t->modified ? 1 : 0;
        break;
    case 14:
        if (num)
            t->selectRow(*num, true);
        break;
    case 15:
        if (num)
            *num = t->currentRow();
        break;
    case 16:
        if (num)
            t->hideColumn(*num);
        break;
    case 17:
        t->verticalHeader()->setVisible(flag != 0);
        break;
    case 18:
        t->horizontalHeader()->setVisible(flag != 0);
        break;
    case 19:
        // Op 19 shows or hides the container's message label only when the table sits in a
        // ZTableContainer.
        if (zIsA(t->parentWidget(), "ZTableContainer"))
            static_cast<ZTableContainer *>(t->parentWidget())->lblMsg->setVisible(flag != 0);
        break;
    case 20:
        t->popupEnabled = flag != 0;
        break;
    case 22:
        if (num) {
            // Op 22 stores the row and posts a cell event, so the move happens later, when the
            // event loop handles it.
            go_to_row = *num;
            QCoreApplication::postEvent(t, new ZTableCellEvent(0, go_to_row));
        }
        break;
    case 23:
        if (num)
            t->setCell(t->currentRow(), *num);
        break;
    case 24:
        // Ops 24 and 29 take the argument pointer itself as the routine, not a value it points to.
        t->currentCellRoutine = reinterpret_cast<gui_qt_table_current_rtn>(arg);
        break;
    case 25:
    case 26:
        // Op 25 turns all editing off; op 26 allows editing by double click, click on a selected
        // cell, the edit key or any key.
        t->setEditTriggers(op == 25 ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        break;
    case 27:
        // With a null argument, op 27 resizes every row and op 28 every column.
        if (num)
            t->resizeRowToContents(*num);
        else
            t->resizeRowsToContents();
        break;
    case 28:
        if (num)
            t->resizeColumnToContents(*num);
        else
            t->resizeColumnsToContents();
        break;
    case 29:
        t->operationRoutine = reinterpret_cast<gui_qt_table_op_rtn>(arg);
        break;
    case 30:
        // Op 30 passes -1 for both row and column.
        t->setCell(-1, -1);
        break;
    case 31:
        t->showSearch(zWidget(arg));
        break;
    case 32:
        if (num) {
            // Ops 32 and 33 add up every column width or row height, in pixels.
            int sum = 0;
            for (int c = 0; c < t->columnCount(); c++)
                sum += t->columnWidth(c);
            *num = sum;
        }
        break;
    case 33:
        if (num) {
            int sum = 0;
            for (int r = 0; r < t->rowCount(); r++)
                sum += t->rowHeight(r);
            *num = sum;
        }
        break;
    // Op 21 and any other unknown code do nothing.
    default:
        break;
    }
    // Any op, including an unknown one, returns success once the table is valid.
    return E_OK;
}

/* gui__qt_table_set_cell
 *     Sets a cell by the value record's kind.
 * Returns 0, or 30501 for a label that no column has. */
int gui__qt_table_set_cell(void *table, int row, const char *label, gui_qt_table_value_struc *v)
{
    ZTableExt *t = nullptr;
    int c = -1;
    // A non-zero status from cellCall is returned as it is.
    if (const int status = cellCall(table, label, v, &t, &c))
        return status;
    // The item may be null for a missing cell; every kind except 5 and 6 then changes nothing in
    // the cell.
    ZTableExtItem *it = t->extItem(row, c);
    QWidget *p = c < ZTABLE_COLUMNS ? t->columns[c].prototype : nullptr;
    switch (v->kind) {
    case 1:
        if (QComboBox *b = qobject_cast<QComboBox *>(p); it && b) {
            const char *s = reinterpret_cast<const char *>(v->value2);
            // Kind 1: a non-empty text in value2 is written as it is; otherwise the cell gets the
            // combo entry at index value1.
            it->setText(L_PTR(s) && *s ? zText(s) : b->itemText((int)v->value1));
        }
        t->modified = true;
        break;
    case 2:
        if (zIsA(p, "ListBoxPopup") && it) {
            ListBoxPopup *d = static_cast<ListBoxPopup *>(p);
            // Kind 2: value1 points to value2 entry indexes; they are selected in the chooser, and
            // its quoted selection text becomes the cell text.
            d->selectIndexes(reinterpret_cast<const int *>(v->value1), (int)v->value2);
            it->setText(d->selectionText(true));
        }
        t->modified = true;
        break;
    case 3:
        if (it)
            it->setText(QString::fromLatin1(L_PTR(v->value1) ? reinterpret_cast<const char *>(v->value1) : ""));
        t->modified = true;
        break;
    case 4:
        if (it) {
            // Only the low byte of value1 counts as the check flag.
            it->checked = (v->value1 & 0xff) != 0;
            t->viewport()->update();
        }
        break;
    case 5:
        t->setCellColor(row, c,
                        v->value2 ? QColor::fromRgb((QRgb)v->value1 | 0xff000000u) : zRrggbbColor((int)v->value1));
        t->viewport()->update();
        break;
    case 6:
        t->setCellEnabled(row, c, (v->value1 & 0xff) != 0);
        break;
    default:
        break;
    }
    // The record is marked done even for unknown kinds, so gui__qt_table_value_reset will clear
    // it.
    v->done = 1;
    return E_OK;
}

/* gui__qt_table_get_cell
 *     Fills the value record by the column's kind.
 * Returns 0, or 30501 for a label that no column has. */
int gui__qt_table_get_cell(void *table, int row, const char *label, gui_qt_table_value_struc *v)
{
    ZTableExt *t = nullptr;
    int c = -1;
    if (const int status = cellCall(table, label, v, &t, &c))
        return status;
    ZTableExtItem *it = t->extItem(row, c);
    const ZTableColumn &d = t->columns[c < ZTABLE_COLUMNS ? c : 0];
    v->done = 1;
    // The kind written back is chosen by the column's type, not by any kind the record already
    // holds.
    switch (d.type) {
    case ZCOL_COMBO: {
        v->kind = 1;
        // The index is -1 when the cell is missing or its text matches no combo entry exactly.
        v->value1 = -1;
        if (QComboBox *b = qobject_cast<QComboBox *>(d.prototype); b && it)
            v->value1 = b->findText(it->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        break;
    }
    case ZCOL_LIST: {
        v->kind = 2;
        v->value1 = v->value2 = v->value3 = 0;
        if (!zIsA(d.prototype, "ListBoxPopup") || it == nullptr)
            break;
        ListBoxPopup *p = static_cast<ListBoxPopup *>(d.prototype);
        // The cell text is split at ';' into the chooser's selection, and the selected entries are
        // then read back from the chooser.
        p->selectFromText(it->text(), ';');
        int n = 0;
        for (int i = 0; i < p->list->count(); i++) {
            if (!p->list->item(i)->isSelected())
                continue;
            // More selected entries than the arrays hold are reported once and dropped.
            if (n >= GUI_QT_TABLE_MAX_LIST) {
                gen__log_report("ERROR", GEN_NLS_KEY("Table: num list elements is limited to 1000"));
                break;
            }
            t->storeText(gui__qt_str_local(p->list->item(i)->text()), &list_offsets[n]);
            list_indexes[n] = i;
            n++;
        }
        /* the store may move while it grows: take the texts' places last */
        for (int k = 0; k < n; k++)
            list_texts[k] = t->storedText(list_offsets[k]);
        // value3 holds the texts, value1 the indexes and value2 their count; the next list get
        // overwrites all three arrays.
        v->value3 = reinterpret_cast<intptr_t>(list_texts);
        v->value1 = reinterpret_cast<intptr_t>(list_indexes);
        v->value2 = n;
        break;
    }
    case ZCOL_TEXT:
        v->kind = 3;
        std::snprintf(cell_text, sizeof cell_text, "%s", it ? gui__qt_str_local(it->text()) : "");
        v->value1 = reinterpret_cast<intptr_t>(cell_text);
        break;
    case ZCOL_BUTTON:
    case ZCOL_CHECK:
        v->kind = 4;
        v->value1 = it && it->checked ? 1 : 0;
        break;
    case ZCOL_FORM:
        v->kind = 7;
        // Kind 7 hands out the cell's widget, which may be null.
        v->value1 = reinterpret_cast<intptr_t>(static_cast<QWidget *>(t->cellWidget(row, c)));
        break;
    default:
        v->kind = 0;
        break;
    }
    return E_OK;
}

int gui__qt_table_value_reset(gui_qt_table_value_struc *v)
{
    // Only a record marked done is zeroed; any other record is left as it is.
    if (L_PTR(v) && v->done)
        std::memset(v, 0, sizeof *v);
    return E_OK;
}

/* ---- The list chooser ---- */

/* The chooser d of a handle: returns 0 at once with no display, 30501 after
 * the class check's report for another object. */
#define CHOOSER_OF(h)                                                 \
    if (gui__x_no_display())                                          \
        return E_OK;                                                  \
    ListBoxPopup *d = checkedChooser(h);                              \
    if (d == nullptr)                                                 \
        return GUI_QT_STATUS_ARG

/* The chooser of a handle, or null after the class check's report. */
static ListBoxPopup *checkedChooser(void *listboxpopup)
{
    if (ListBoxPopup *d = chooserOf(listboxpopup))
        return d;
    // Reports the failed class check and sounds the error signal before returning null.
    gen__log_report("INTERNAL", "(((QObject*)listboxpopup)->isA(\"ListBoxPopup\")) at %s %d\n", __FILE__, __LINE__);
    gen__err_sound();
    return nullptr;
}

int gui__qt_list_popup_create(void *parent, const char *name, int modal, const char *caption,
                              const gui_qt_table_list_struc *x, void **chooser_p)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(chooser_p), GUI_QT_STATUS_ARG);
    ListBoxPopup *d = new ListBoxPopup(zWidget(parent), name, modal != 0);
    d->setWindowTitle(zText(caption));
    // Without list data the chooser keeps its default index display and mode.
    if (x) {
        d->setIndexesShown(x->hide_indexes == 0);
        d->setMode(x->mode);
    }
    *chooser_p = static_cast<QWidget *>(d);
    return E_OK;
}

int gui__qt_list_popup_set_items(void *chooser, const char *const *texts, int count)
{
    CHOOSER_OF(chooser);
    d->list->clear();
    // A null texts array or a count of zero or less leaves the list empty.
    for (int i = 0; texts && i < count; i++)
        d->list->addItem(zText(texts[i]));
    return E_OK;
}

int gui__qt_list_popup_select_text(void *chooser, const char *text, char separator)
{
    CHOOSER_OF(chooser);
    // The text is read in the local 8-bit encoding and split at the separator character.
    d->selectFromText(QString::fromLocal8Bit(text ? text : ""), QChar(separator));
    return E_OK;
}

int gui__qt_list_popup_select_indexes(void *chooser, const int *indexes, int count)
{
    CHOOSER_OF(chooser);
    d->selectIndexes(indexes, count);
    return E_OK;
}

/* gui__qt_list_popup_get_selection
 *     The selected entries (at most 1000): their indexes in a module array
 *     and, with a valid text pointer, allocated copies of their texts. */
int gui__qt_list_popup_get_selection(void *chooser, int **indexes_p, int *count_p, char ***texts_p)
{
    CHOOSER_OF(chooser);
    int num = 0;
    for (int i = 0; i < d->list->count(); i++) {
        if (!d->list->item(i)->isSelected())
            continue;
        // Collection stops at 1000 selected entries, the size of the module arrays.
        if (!GEN_CHECK(num < 1000))
            break;
        chooser_indexes[num] = i;
        // Text copies are made only when a text output is given; each is a separate allocation.
        if (L_PTR(texts_p))
            chooser_texts[num] = GEN_STRDUP(gui__qt_str_local(d->list->item(i)->text()));
        num++;
    }
    // Each output is written only when it is given; indexes_p gets the module array, which the
    // next selection get overwrites.
    if (L_PTR(indexes_p))
        *indexes_p = chooser_indexes;
    if (L_PTR(count_p))
        *count_p = num;
    if (L_PTR(texts_p))
        *texts_p = chooser_texts;
    return E_OK;
}

int gui__qt_list_popup_get_text(void *chooser, char **text_p, int quoted)
{
    CHOOSER_OF(chooser);
    GEN_ASSERT(L_PTR(text_p), GUI_QT_STATUS_ARG);
    *text_p = GEN_STRDUP(gui__qt_str_local(d->selectionText(quoted != 0)));
    return E_OK;
}

/* ---- The job matrix table ---- */

int gui__qt_job_matrix_create(void *parent, const char *name, void **table_p)
{
    // Unlike the other calls, this one checks its output pointer before the no-display test, so it
    // fails on a null output even without a display.
    GEN_ASSERT(L_PTR(table_p), GUI_QT_STATUS_ARG);
    if (gui__x_no_display())
        return E_OK;
    *table_p = static_cast<QWidget *>(new ZTableJobMatrix(zWidget(parent), name));
    return E_OK;
}

// Declares widget and m in the calling function; with no display the call returns 0, and a null
// handle or a non-matrix object fails with GUI_QT_STATUS_ARG.
#define MATRIX_OF(w)                                                  \
    if (gui__x_no_display())                                          \
        return E_OK;                                                  \
    void *widget = (w);                                               \
    GEN_ASSERT(L_PTR(widget), GUI_QT_STATUS_ARG);                     \
    ZTableJobMatrix *m = matrixOf(widget);                            \
    GEN_ASSERT(m != nullptr, GUI_QT_STATUS_ARG)

int gui__qt_job_matrix_set_steps(void *table, const char *const *names, int count)
{
    MATRIX_OF(table);
    // Steps are the matrix's columns and layers its rows.
    m->setColumnBoxes(names, count);
    return E_OK;
}

int gui__qt_job_matrix_set_layers(void *table, const char *const *names, int count)
{
    MATRIX_OF(table);
    m->setRowBoxes(names, count);
    return E_OK;
}

int gui__qt_job_matrix_layer_color(void *table, int row, int pixel)
{
    MATRIX_OF(table);
    // The pixel value is made fully opaque before it colours the row box.
    m->setRowBoxColor(row, QColor::fromRgb((QRgb)pixel | 0xff000000u));
    return E_OK;
}

int gui__qt_job_matrix_layers_enabled(void *table, int flag)
{
    MATRIX_OF(table);
    m->setRowBoxesEnabled(flag != 0);
    return E_OK;
}

int gui__qt_job_matrix_check_all_layers(void *table, int flag)
{
    MATRIX_OF(table);
    m->setAllRowsChecked(flag != 0);
    return E_OK;
}

int gui__qt_job_matrix_check_all_steps(void *table, int flag)
{
    MATRIX_OF(table);
    m->setAllColumnsChecked(flag != 0);
    return E_OK;
}

int gui__qt_job_matrix_check_layer(void *table, int row, int flag)
{
    MATRIX_OF(table);
    m->setRowChecked(row, flag != 0);
    return E_OK;
}

int gui__qt_job_matrix_clear(void *table)
{
    MATRIX_OF(table);
    m->clearBoxes();
    return E_OK;
}

int gui__qt_job_matrix_get_steps(void *table, const int **steps_p, int *num_steps_p)
{
    MATRIX_OF(table);
    GEN_ASSERT(L_PTR(steps_p) && L_PTR(num_steps_p), GUI_QT_STATUS_ARG);
    *steps_p = nullptr;
    *num_steps_p = 0;
    *steps_p = m->checkedColumns(num_steps_p);
    return E_OK;
}

int gui__qt_job_matrix_get_layers(void *table, const int **layers_p, int *num_layers_p)
{
    MATRIX_OF(table);
    GEN_ASSERT(L_PTR(layers_p) && L_PTR(num_layers_p), GUI_QT_STATUS_ARG);
    *layers_p = nullptr;
    *num_layers_p = 0;
    *layers_p = m->checkedRows(num_layers_p);
    return E_OK;
}
