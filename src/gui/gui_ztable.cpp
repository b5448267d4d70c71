/* gui_ztable.cpp
 *     The spreadsheet table: typed columns described by hidden prototype
 *     widgets, cell items with colour, highlight and alignment, one delegate
 *     per column kind that makes the cell editors, the right-button row popup
 *     (copy, cut, paste, insert, delete) with its copy buffer, and the status
 *     texts shown in the table's container. */
#include "gui_qt_p.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

/* ---- ZTableExtItem ---- */

ZTableExtItem::ZTableExtItem(bool editable) : QTableWidgetItem(QTableWidgetItem::UserType)
{
    // Every item starts selectable and enabled, and it is editable only when asked; clone reads
    // the editable flag back from flags() to build a twin.
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (editable)
        f |= Qt::ItemIsEditable;
    setFlags(f);
    // The raw value 1 (Qt's left alignment) is the default; setAlignment stores it and adds
    // vertical centring only for display.
    setAlignment(1);
}

// Keeps the raw alignment for copying and check-cell painting, but shows text vertically centred
// when no vertical part was given; e.g. 1 is stored as 1 and shown as left plus vertical centre.
void ZTableExtItem::setAlignment(int a)
{
    alignment = a;
    int shown = a;
    if ((a & Qt::AlignVertical_Mask) == 0)
        shown |= Qt::AlignVCenter;
    setTextAlignment(Qt::Alignment(shown));
}

void ZTableExtItem::setEnabled(bool on)
{
    // Only the enabled flag changes; selectable and editable stay as they were.
    setFlags(on ? flags() | Qt::ItemIsEnabled : flags() & ~Qt::ItemIsEnabled);
}

void ZTableExtItem::copyFrom(const ZTableExtItem *from)
{
    // A null source resets the item to defaults (no cell, white, left, ';' separator, unchecked,
    // no type, writable) but leaves its text alone.
    if (from == nullptr) {
        cellRow = cellColumn = -1;
        highlighted = false;
        colour = Qt::white;
        setAlignment(1);
        separator = ';';
        checked = false;
        type = ZCOL_NONE;
        readOnly = false;
        return;
    }
    // The source's cell position is copied too, so callers that move a value (copyCell, paste) set
    // cellRow and cellColumn again afterwards; highlighted is not copied and stays as the target
    // had it.
    cellRow = from->cellRow;
    cellColumn = from->cellColumn;
    colour = from->colour;
    setAlignment(from->alignment);
    separator = from->separator;
    setText(from->text());
    checked = from->checked;
    type = from->type;
    readOnly = from->readOnly;
}

QTableWidgetItem *ZTableExtItem::clone() const
{
    // The new item gets the same editability, then copyFrom carries over text, colour, type and
    // the rest.
    ZTableExtItem *i = new ZTableExtItem(flags() & Qt::ItemIsEditable);
    i->copyFrom(this);
    return i;
}

QWidget *ZTableExtItem::createEditor(ZTableExt *table, QWidget *parent) const
{
    // Builds the editor widget that matches the cell's column kind and seeds it from the item, so
    // the delegate never needs to load data later.
    const int r = row(), c = column();
    switch (type) {
    case ZCOL_TEXT: {
        ZTableLineEdit *e = new ZTableLineEdit(parent, "lineEdit");
        e->setReadOnly(readOnly);
        e->setPaletteBackgroundColor(colour);
        e->setSeparator(separator);
        e->setText(text());
        return e;
    }
    case ZCOL_COMBO: {
        // Combo choices come from the column's prototype combo box; a column outside
        // ZTABLE_COLUMNS or a prototype of another class gives no editor at all.
        QComboBox *proto = c >= 0 && c < ZTABLE_COLUMNS ? qobject_cast<QComboBox *>(table->columns[c].prototype)
                                                        : nullptr;
        if (proto == nullptr)
            return nullptr;
        ZTableComboBox *e = new ZTableComboBox(parent, "combo");
        for (int i = 0; i < proto->count(); i++)
            e->addItem(proto->itemText(i));
        // findText returns -1 when the cell text is not one of the choices, which leaves the combo
        // with no current item.
        e->setCurrentIndex(e->findText(text(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        e->setCell(r, c);
        return e;
    }
    case ZCOL_LIST: {
        ListBoxCell *e = new ListBoxCell(parent, "listboxCell");
        e->setText(text());
        e->setReadOnly(readOnly);
        e->setCell(r, c);
        return e;
    }
    case ZCOL_BUTTON: {
        ZTablePushButton *e = new ZTablePushButton(parent, "pushButton");
        e->setText(text());
        // Icon and checkability are taken from a push-button prototype when the column has one.
        if (c >= 0 && c < ZTABLE_COLUMNS)
            if (QPushButton *proto = qobject_cast<QPushButton *>(table->columns[c].prototype)) {
                if (!proto->icon().isNull())
                    e->setIcon(proto->icon());
                e->setCheckable(proto->isCheckable());
            }
        // The checked state is applied only after checkability is known, since QAbstractButton
        // ignores setChecked on a non-checkable button.
        if (e->isCheckable())
            e->setChecked(checked);
        e->setCell(r, c);
        return e;
    }
    case ZCOL_CHECK: {
        ZTableCheckBox *e = new ZTableCheckBox(parent, "checkBox");
        e->setText(text());
        e->setChecked(checked);
        e->setCell(r, c);
        return e;
    }
    case ZCOL_FORM: {
        // Form cells are cell widgets made by makeCell, so reaching this case shows an exception
        // message, yet a form editor is still returned.
        ZTableExt::inform(table, "Table Exception", "What the hell are you doing ?");
        return new ZTableZForm(parent, "zform");
    }
    default:
        return nullptr;
    }
}

void ZTableExtItem::setContentFromEditor(ZTableExt *table, QWidget *editor)
{
    // Text and list values break out of the switch so the column routine runs afterwards; combo,
    // button and check values return early and run no routine.
    switch (type) {
    case ZCOL_TEXT:
        if (QLineEdit *e = qobject_cast<QLineEdit *>(editor))
            setText(e->text());
        break;
    case ZCOL_COMBO:
        if (QComboBox *e = qobject_cast<QComboBox *>(editor))
            setText(e->currentText());
        // e.g. choosing another combo entry updates the text but calls no column routine here.
        return;
    case ZCOL_LIST:
        if (zIsA(editor, "ListBoxCell"))
            setText(static_cast<ListBoxCell *>(editor)->text());
        break;
    case ZCOL_BUTTON:
        if (QPushButton *e = qobject_cast<QPushButton *>(editor); e && e->isCheckable())
            checked = e->isChecked();
        return;
    case ZCOL_CHECK:
        if (QCheckBox *e = qobject_cast<QCheckBox *>(editor))
            checked = e->isChecked();
        return;
    default:
        return;
    }
    // Reached only for text and list cells; callCellRoutine does nothing while another routine is
    // already running.
    table->callCellRoutine(row(), column());
}

/* ---- The delegate of one column kind ---- */

namespace
{
// One delegate per column: it forwards editor creation and commit to the cell's ZTableExtItem and
// paints colour, highlight and check cells itself; kind is set from the column description but is
// not read anywhere in the code here.
class ZTableDelegate : public QStyledItemDelegate
{
public:
    ZTableDelegate(ZTableExt *t, int k) : QStyledItemDelegate(t), table(t), kind(k) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        ZTableExtItem *item = table->extItem(index.row(), index.column());
        return item ? item->createEditor(table, parent) : nullptr;
    }
    // Editors are fully seeded in createEditor, so nothing is reloaded into an open editor.
    void setEditorData(QWidget *, const QModelIndex &) const override {}
    /* A list cell keeps editing while its chooser runs over it. */
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Returning false passes focus loss through without the base filter committing and closing
        // a list cell whose popup is open.
        if ((e->type() == QEvent::FocusOut || e->type() == QEvent::WindowDeactivate) && zIsA(o, "ListBoxCell") &&
            static_cast<ListBoxCell *>(o)->popupRunning)
            return false;
        return QStyledItemDelegate::eventFilter(o, e);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        if (ZTableExtItem *item = table->extItem(index.row(), index.column()))
            item->setContentFromEditor(table, editor);
    }
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The editor covers exactly the cell's rectangle.
        editor->setGeometry(option.rect);
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ZTableExtItem *item = table->extItem(index.row(), index.column());
        if (item == nullptr) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // A highlighted cell is painted red regardless of its own colour.
        const QColor base = item->highlighted ? QColor(Qt::red) : item->colour;
        const bool selected = option.state & QStyle::State_Selected;
        if (item->type != ZCOL_CHECK) {
            QStyleOptionViewItem o(option);
            // Selected cells keep the style's selection fill; others get their colour first, and
            // the Base colour is set too so the style paints with it.
            if (!selected)
                p->fillRect(option.rect, base);
            o.palette.setColor(QPalette::Base, base);
            QStyledItemDelegate::paint(p, o, index);
            return;
        }
        // Check cells are drawn by hand: background, an indicator at the left, then the text to
        // its right.
        p->fillRect(option.rect, selected ? option.palette.highlight() : QBrush(base));
        QStyle *style = table->style();
        const int iw = style->pixelMetric(QStyle::PM_IndicatorWidth);
        const int ih = style->pixelMetric(QStyle::PM_IndicatorHeight);
        QStyleOptionButton box;
        // The indicator is centred vertically; e.g. a cell at y 10 with height 30 and an indicator
        // 16 high puts the box top at 10 + 7 = 17.
        box.rect = QRect(option.rect.x(), option.rect.y() + (option.rect.height() - ih) / 2, iw, ih);
        box.state = item->checked ? QStyle::State_On : QStyle::State_Off;
        // The indicator looks enabled only when both the item and the whole table are enabled.
        if (item->isEnabled() && table->isEnabled())
            box.state |= QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, table);
        // Text starts 6 pixels past the indicator.
        QRect tr = option.rect.adjusted(iw + 6, 0, 0, 0);
        p->setPen(selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text));
        int flags = item->alignment;
        if (table->wordWrap())
            flags |= Qt::TextWordWrap;
        // Same vertical-centring default as ZTableExtItem::setAlignment.
        if ((flags & Qt::AlignVertical_Mask) == 0)
            flags |= Qt::AlignVCenter;
        p->drawText(tr, flags, item->text());
    }

    ZTableExt *table;
    int kind;
};

// Default targets of the static hooks inform and runPopup; replacing those pointers changes how
// messages and the row popup appear for every table.
void showInformation(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox::information(parent, caption, text);
}

void runPopupAtCursor(QMenu *menu)
{
    menu->exec(QCursor::pos());
}

/* Shows the wait cursor for a scope. */
struct WaitCursor {
    // The override cursor is pushed once per object and popped in the destructor; copying is
    // deleted so the push and pop stay paired.
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
} // namespace

// Static hooks shared by all tables; copyCell and createEditor report through inform, m3PopupShow
// opens the menu through runPopup.
void (*ZTableExt::inform)(QWidget *, const QString &, const QString &) = showInformation;
void (*ZTableExt::runPopup)(QMenu *) = runPopupAtCursor;

/* ---- ZTableExt ---- */

ZTableExt::ZTableExt(QWidget *parent, const char *name, int rows, int cols) : QTableWidget(rows, cols, parent)
{
    setObjectName(name ? name : "");
    // Each action carries a numeric id that m3CallBack switches on; the ids registered here are 5
    // to 12, plus 20 for the paste submenu.
    m3popup = new QMenu(this);
    m3popup->setObjectName("m3popup");
    m3popup->setTitle("Table Managment");
    addPopupItem(m3popup, "Copy", 5);
    addPopupItem(m3popup, "Cut", 6);
    QMenu *pastePopup = new QMenu("Paste", m3popup);
    pastePopup->setObjectName("pastePopup");
    addPopupItem(pastePopup, "to current", 7);
    addPopupItem(pastePopup, "at end", 8);
    QAction *paste = m3popup->addMenu(pastePopup);
    // The paste submenu is registered under id 20 only so m3PopupShow can enable or disable it; it
    // triggers nothing itself.
    popupIds.insert(20, paste);
    addPopupItem(m3popup, "Delete", 12);
    m3popup->addSeparator();
    QMenu *insertPopup = new QMenu("Insert new row", m3popup);
    insertPopup->setObjectName("insertPopup");
    addPopupItem(insertPopup, "before current", 10);
    addPopupItem(insertPopup, "at end", 9);
    m3popup->addMenu(insertPopup);
    addPopupItem(m3popup, "Insert Copied Rows", 11);

    QWidget *top = parent ? parent->window() : nullptr;
    // In a ZMainWindow the same menu also appears in the menu bar, so its actions reach m3CallBack
    // from there too.
    if (top && top->inherits("ZMainWindow"))
        static_cast<QMainWindow *>(top)->menuBar()->addMenu(m3popup);

    // Row heights are fixed; rows are selected whole, several at a time, since copy, cut and
    // delete work on rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connect(this, &QTableWidget::itemSelectionChanged, this, &ZTableExt::selectionChangedCb);

    // The copy buffer is a separate unparented table of ZTableExtItem rows, owned and deleted by
    // this table; copyToBuffer resizes it.
    buffer = new QTableWidget(1, 0);
    // Each column index below ZTABLE_COLUMNS gets its own delegate, parented to the table.
    for (int c = 0; c < ZTABLE_COLUMNS; c++)
        setItemDelegateForColumn(c, new ZTableDelegate(this, ZCOL_NONE));
}

ZTableExt::~ZTableExt()
{
    // Releases any stored texts before the buffer goes.
    if (textStoreRelease)
        textStoreRelease(&textStoreState);
    delete buffer;
}

QAction *ZTableExt::addPopupItem(QMenu *menu, const QString &text, int id)
{
    // The action stores its id as data and in popupIds; the lambda captures the id so each action
    // reaches m3CallBack with its own number.
    QAction *a = menu->addAction(text);
    a->setData(id);
    popupIds.insert(id, a);
    connect(a, &QAction::triggered, this, [this, id]() { m3CallBack(id); });
    return a;
}

bool ZTableExt::cellExists(int row, int column) const
{
    // All cell access goes through this range check, so negative or past-end rows and columns are
    // simply ignored by callers.
    return row >= 0 && row < rowCount() && column >= 0 && column < columnCount();
}

ZTableExtItem *ZTableExt::extItem(int row, int column) const
{
    // Gives null for cells outside the table, empty cells and items not of UserType, so callers
    // only test for null.
    QTableWidgetItem *i = cellExists(row, column) ? item(row, column) : nullptr;
    return i && i->type() == QTableWidgetItem::UserType ? static_cast<ZTableExtItem *>(i) : nullptr;
}

bool ZTableExt::setColumnDescription(int column, const ZTableColumn &d)
{
    // A column must exist in the table and lie below ZTABLE_COLUMNS.
    if (column < 0 || column >= ZTABLE_COLUMNS || column >= columnCount())
        return false;
    ZTableColumn &c = columns[column];
    // The table owns the prototypes: a replaced prototype is deleted unless the new description
    // reuses the same widget. Existing cells are left untouched, unlike updateColumnDescription.
    if (c.prototype && c.prototype != d.prototype)
        delete c.prototype;
    c = ZTableColumn();
    c = d;
    if (auto *del = dynamic_cast<ZTableDelegate *>(itemDelegateForColumn(column)))
        del->kind = d.type;
    return true;
}

bool ZTableExt::updateColumnDescription(int column, const ZTableColumn &d)
{
    if (column < 0 || column >= ZTABLE_COLUMNS || column >= columnCount())
        return false;
    // Replaces the description without deleting the old prototype, then rebuilds every cell of the
    // column in place and runs the column routine per row, except for button and check columns.
    columns[column] = d;
    if (auto *del = dynamic_cast<ZTableDelegate *>(itemDelegateForColumn(column)))
        del->kind = d.type;
    for (int r = 0; r < rowCount(); r++)
        makeCell(r, column, true);
    if (d.type != ZCOL_BUTTON && d.type != ZCOL_CHECK)
        for (int r = 0; r < rowCount(); r++)
            callCellRoutine(r, column);
    return true;
}

void ZTableExt::makeCell(int row, int column, bool keep)
{
    // Sets up one cell from its column description; keep reuses an existing item or form, while
    // false removes any cell widget and always makes a fresh item.
    if (!cellExists(row, column) || column >= ZTABLE_COLUMNS)
        return;
    const ZTableColumn &d = columns[column];
    if (!keep && cellWidget(row, column))
        removeCellWidget(row, column);
    // Form columns are live widgets rather than items, placed with setCellWidget and told their
    // cell position.
    if (d.type == ZCOL_FORM) {
        QWidget *w = keep ? cellWidget(row, column) : nullptr;
        ZTableZForm *f = zIsA(w, "ZTableZForm") ? static_cast<ZTableZForm *>(w) : nullptr;
        if (f == nullptr) {
            f = new ZTableZForm(this, "checkBox");
            setCellWidget(row, column, f);
        }
        f->setCell(row, column);
        f->setEnabled(d.enabled);
        return;
    }
    ZTableExtItem *it = keep ? extItem(row, column) : nullptr;
    if (it == nullptr) {
        it = new ZTableExtItem(true);
        setItem(row, column, it);
    }
    it->type = d.type;
    it->cellRow = row;
    it->cellColumn = column;
    it->setEnabled(d.enabled);
    switch (d.type) {
    case ZCOL_TEXT:
        // Text cells take text, read-only state and horizontal alignment from a line-edit
        // prototype; without one they start empty.
        if (QLineEdit *p = qobject_cast<QLineEdit *>(d.prototype)) {
            it->setText(p->text());
            it->readOnly = p->isReadOnly();
            // Only the horizontal part is kept; setAlignment adds vertical centring for display.
            it->setAlignment(int(p->alignment() & Qt::AlignHorizontal_Mask));
        } else {
            it->setText(QString());
        }
        it->separator = d.separator;
        break;
    case ZCOL_COMBO:
        if (QComboBox *p = qobject_cast<QComboBox *>(d.prototype))
            it->setText(p->currentText());
        break;
    case ZCOL_LIST:
        it->setText(QString());
        // List cells start empty and take read-only only from a ListBoxPopup prototype.
        if (zIsA(d.prototype, "ListBoxPopup"))
            it->readOnly = static_cast<ListBoxPopup *>(d.prototype)->readOnly;
        break;
    case ZCOL_BUTTON:
        if (QAbstractButton *p = qobject_cast<QAbstractButton *>(d.prototype))
            it->setText(p->text());
        break;
    case ZCOL_CHECK:
        if (QAbstractButton *p = qobject_cast<QAbstractButton *>(d.prototype)) {
            it->setText(p->text());
            it->checked = p->isChecked();
        }
        break;
    default:
        break;
    }
}

bool ZTableExt::cellEnabled(int row, int column) const
{
    if (!cellExists(row, column) || column >= ZTABLE_COLUMNS)
        return false;
    // For described types between ZCOL_TEXT and ZCOL_FORM in enumeration order, a cell widget's
    // state wins; otherwise the item's flag is used, and a cell with neither counts as disabled.
    if (columns[column].type >= ZCOL_TEXT && columns[column].type <= ZCOL_FORM) {
        if (QWidget *w = cellWidget(row, column))
            return w->isEnabled();
    }
    if (ZTableExtItem *it = extItem(row, column))
        return it->isEnabled();
    return false;
}

void ZTableExt::setCellEnabled(int row, int column, bool on)
{
    if (!cellExists(row, column))
        return;
    if (QWidget *w = cellWidget(row, column)) {
        w->setEnabled(on);
    } else if (ZTableExtItem *it = extItem(row, column)) {
        it->setEnabled(on);
        // Requests a repaint of just this cell so the changed enabled state shows at once.
        viewport()->update(visualRect(model()->index(row, column)));
    }
}

void ZTableExt::setCellColor(int row, int column, const QColor &c)
{
    if (!cellExists(row, column))
        return;
    // Cell widgets take the colour as their window background with auto-fill on; items store it
    // for the delegate, and it shows at the next paint of the cell.
    if (QWidget *w = cellWidget(row, column)) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        w->setAutoFillBackground(true);
        w->setPalette(p);
    } else if (ZTableExtItem *it = extItem(row, column)) {
        it->colour = c;
    }
}

char ZTableExt::callCellRoutine(int row, int column)
{
    // inCallback stops a routine from being re-entered while one runs, e.g. when a routine edits
    // cells; the result is 0 when no routine runs.
    if (inCallback || column < 0 || column >= ZTABLE_COLUMNS || columns[column].routine == nullptr)
        return 0;
    inCallback = true;
    // Passes the table itself plus the cell position to the column routine and returns its char
    // result.
    const char r = columns[column].routine(static_cast<QWidget *>(this), row, column);
    inCallback = false;
    return r;
}

void ZTableExt::runRowRoutines(int row)
{
    // Runs each described column's routine for the row, skipping button and check columns.
    for (int c = 0; c < columnCount() && c < ZTABLE_COLUMNS; c++)
        if (columns[c].type != ZCOL_BUTTON && columns[c].type != ZCOL_CHECK)
            callCellRoutine(row, c);
}

void ZTableExt::moveHighlightRecord(int row, int column)
{
    // Nothing is tracked until highlightCell has recorded a position, so plain selection changes
    // leave the highlight state alone.
    if (highlightedRow == -1 && highlightedCol == -1)
        return;
    // Clears the red mark on the old cell and records the new position without marking it; the new
    // cell turns red only through highlightCell.
    if (ZTableExtItem *old = extItem(highlightedRow, highlightedCol)) {
        old->highlighted = false;
        viewport()->update(visualRect(model()->index(highlightedRow, highlightedCol)));
    }
    highlightedRow = row;
    highlightedCol = column;
}

void ZTableExt::highlightCell(int row, int column)
{
    // Unlike moveHighlightRecord, this records the position even when nothing was highlighted
    // before; passing -1, -1 marks nothing and switches tracking off again.
    if (highlightedRow != -1 && highlightedCol != -1)
        if (ZTableExtItem *old = extItem(highlightedRow, highlightedCol)) {
            old->highlighted = false;
            viewport()->update(visualRect(model()->index(highlightedRow, highlightedCol)));
        }
    highlightedRow = row;
    highlightedCol = column;
    if (ZTableExtItem *it = extItem(row, column)) {
        it->highlighted = true;
        viewport()->update(visualRect(model()->index(row, column)));
    }
}

void ZTableExt::setCell(int row, int column)
{
    // Moves the current cell without changing the selection.
    selectionModel()->setCurrentIndex(model()->index(row, column), QItemSelectionModel::NoUpdate);
    moveHighlightRecord(row, column);
    if (currentCellRoutine) {
        // The previous flag is restored rather than cleared, so a call made from inside a routine
        // keeps column routines blocked until the outer routine ends.
        const bool was = inCallback;
        inCallback = true;
        currentCellRoutine(static_cast<QWidget *>(this), row, column);
        inCallback = was;
    }
}

void ZTableExt::goToRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // popupRow is cleared so a later popup action does not return to a stale row.
    popupRow = -1;
    setCell(row, 0);
}

void ZTableExt::selectionChangedCb()
{
    // Skipped during routines and while bulk operations have notifications switched off.
    if (inCallback || !notificationsOn)
        return;
    inCallback = true;
    const int r = currentRow(), c = currentColumn();
    moveHighlightRecord(r, c);
    // currentRow and currentColumn are -1 with no current cell, so the routine runs only for a
    // real cell.
    if (currentCellRoutine && cellExists(r, c))
        currentCellRoutine(static_cast<QWidget *>(this), r, c);
    inCallback = false;
}

void ZTableExt::appendRow()
{
    const int row = rowCount();
    setRowCount(row + 1);
    // Every column gets a fresh cell built from its prototype.
    for (int c = 0; c < columnCount(); c++)
        makeCell(row, c, false);
    // Row routines are skipped while notifications are off, e.g. during the bulk appends of paste.
    if (notificationsOn)
        runRowRoutines(row);
    modified = true;
    showStatus(QString("New row was added. Total number of rows: %1").arg(rowCount()));
}

void ZTableExt::insertRow(int row)
{
    WaitCursor wait;
    QTableWidget::insertRow(row);
    // Cells below move down, so after filling the new row their stored positions are renumbered;
    // row routines run whatever the notification state.
    for (int c = 0; c < columnCount(); c++)
        makeCell(row, c, false);
    refreshRowFromPrototypes(row);
    runRowRoutines(row);
    renumberCells();
    showStatus(QString("New row was inserted at row %1").arg(row + 1));
}

void ZTableExt::deleteRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    WaitCursor wait;
    // Rows below move up, hence the renumbering.
    removeRow(row);
    renumberCells();
    modified = true;
    showStatus(QString("Row number %1 was deleted. Total number of rows: %2").arg(row + 1).arg(rowCount()));
}

/* The rows of the selections, in selection order, each once. */
QList<int> ZTableExt::selectedRowList() const
{
    // e.g. ranges 5-6 then 2-5 give 5, 6, 2, 3, 4; a row in two ranges is listed once.
    QList<int> rows;
    for (const QTableWidgetSelectionRange &s : selectedRanges())
        for (int r = s.topRow(); r <= s.bottomRow(); r++)
            if (!rows.contains(r))
                rows.append(r);
    return rows;
}

/* Removes the selected rows (the current row when none is selected) and
 * returns how many went; rows are removed from the bottom up so that every
 * selected row goes, whatever the order of the selections. */
int ZTableExt::deleteSelectedRows()
{
    // Notifications are off so each removal does not run the current-cell routine; with no
    // selection the current row is removed without a status text.
    notificationsOn = false;
    int count = 0;
    QList<int> rows = selectedRowList();
    if (rows.isEmpty()) {
        if (currentRow() >= 0) {
            removeRow(currentRow());
            count = 1;
        }
    } else {
        // Descending order keeps indexes valid: with rows 2 and 5, removing 5 first leaves row 2
        // where it was.
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int r : rows) {
            removeRow(r);
            count++;
        }
        showStatus(QString("%1 rows were deleted. Total number of rows: %2").arg(count).arg(rowCount()));
    }
    notificationsOn = true;
    renumberCells();
    return count;
}

bool ZTableExt::copyRow(int from, int to)
{
    // Rejects copying a row onto itself or any row outside the table.
    if (from == to || from < 0 || to < 0 || from >= rowCount() || to >= rowCount())
        return false;
    // The target is reset to prototype values first, then each cell is copied column by column.
    refreshRowFromPrototypes(to);
    for (int c = 0; c < columnCount(); c++)
        copyCell(from, c, to, c);
    modified = true;
    return true;
}

bool ZTableExt::copyRowChecked(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= rowCount() || to >= rowCount())
        return false;
    // Repeats copyRow's own checks before calling it.
    return copyRow(from, to);
}

void ZTableExt::copyCell(int fromRow, int fromColumn, int toRow, int toColumn)
{
    if (!cellExists(fromRow, fromColumn) || !cellExists(toRow, toColumn))
        return;
    if (fromRow == toRow && fromColumn == toColumn)
        return;
    // Values move only within one column between different rows; form columns have no item to copy
    // and are skipped.
    if (fromColumn == toColumn && fromRow != toRow) {
        if (fromColumn < ZTABLE_COLUMNS && columns[fromColumn].type == ZCOL_FORM)
            return;
        ZTableExtItem *src = extItem(fromRow, fromColumn), *dst = extItem(toRow, toColumn);
        if (src && dst) {
            // The copied item is then given its new position, since copyFrom brings the source's
            // position along.
            dst->copyFrom(src);
            dst->cellRow = toRow;
            dst->cellColumn = toColumn;
        }
        return;
    }
    // Different columns, or the same row with another column, end here with a message box.
    inform(this, "Table Exception", "Cannot copy cells\nfrom different columns");
}

void ZTableExt::copyRowToBuffer(int row, int bufferRow)
{
    for (int c = 0; c < columnCount(); c++) {
        ZTableExtItem *src = extItem(row, c);
        // Cells without an item leave that buffer cell empty.
        if (src == nullptr)
            continue;
        QTableWidgetItem *b = buffer->item(bufferRow, c);
        ZTableExtItem *dst = b ? static_cast<ZTableExtItem *>(b) : nullptr;
        if (dst == nullptr) {
            // Buffer items are created non-editable.
            dst = new ZTableExtItem(false);
            buffer->setItem(bufferRow, c, dst);
        }
        dst->copyFrom(src);
    }
}

int ZTableExt::copyToBuffer(bool selected)
{
    if (rowCount() == 0 || columnCount() == 0)
        return 0;
    // Old buffer contents are dropped; the buffer starts at one row with the table's column count.
    buffer->clear();
    buffer->setRowCount(1);
    buffer->setColumnCount(columnCount());
    if (!selected) {
        // Without a selection only the current row is copied into buffer row 0, and 1 is returned.
        copyRowToBuffer(currentRow(), 0);
        return 1;
    }
    int count = 0;
    // The buffer grows one row per selected row, in selection order; e.g. selecting row 4 then row
    // 1 fills buffer rows 0 and 1 with table rows 4 and 1.
    for (int r : selectedRowList()) {
        if (count >= buffer->rowCount())
            buffer->setRowCount(count + 1);
        copyRowToBuffer(r, count);
        count++;
    }
    return count;
}

void ZTableExt::copyRows()
{
    if (selectedRanges().isEmpty()) {
        // bufferFilled enables the paste entries of the popup and stays set once filled.
        if (copyToBuffer(false) > 0)
            bufferFilled = true;
        showStatus(QString("Row number %1 was copied to buffer").arg(currentRow() + 1));
        return;
    }
    const int n = copyToBuffer(true);
    if (n > 0)
        bufferFilled = true;
    showStatus(QString("%1 selected rows were copied to buffer").arg(n));
}

void ZTableExt::paste(int row, bool overwrite)
{
    WaitCursor wait;
    int add;
    if (rowCount() > 0) {
        // Overwrite adds only the rows that run past the end: 10 rows, 3 buffered rows at row 8
        // add 1 and fill 8 to 10; at row 5 the count is negative, nothing is added and rows 5 to 7
        // are overwritten. Insert always adds all buffered rows.
        add = overwrite ? buffer->rowCount() + row - rowCount() : buffer->rowCount();
    } else {
        // An empty table just grows by the buffer size and is filled from row 0.
        add = buffer->rowCount();
        row = 0;
        overwrite = false;
    }
    // Notifications are off so the appended rows run no routines and selection changes are
    // ignored.
    notificationsOn = false;
    for (int k = 0; k < add; k++)
        appendRow();
    notificationsOn = true;
    setCell(row, 0);
    if (!overwrite) {
        // Inserting shifts rows down from the end: 10 rows, 3 buffered at row 4 give n = 13, then
        // rows 9 down to 4 are copied to 12 down to 7, freeing rows 4 to 6.
        const int n = rowCount();
        for (int k = 0; k < n - add - row; k++)
            copyRow(n - 1 - k - add, n - 1 - k);
    }
    // A current row of -1 pastes at the top.
    if (row < 0)
        row = 0;
    for (int k = 0; k < buffer->rowCount(); k++)
        for (int c = 0; c < buffer->columnCount(); c++) {
            QTableWidgetItem *b = buffer->item(k, c);
            ZTableExtItem *dst = extItem(row + k, c);
            if (b && dst) {
                // Buffered values land at row + k in the same column; cells without an item on
                // either side are skipped.
                dst->copyFrom(static_cast<ZTableExtItem *>(b));
                dst->cellRow = row + k;
                dst->cellColumn = c;
            }
        }
    showStatus(QString("Buffer was pasted to row number %1").arg(row + 1));
}

void ZTableExt::selectRow(int row, bool on)
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    // Selects or deselects the whole row across every column.
    setRangeSelected(QTableWidgetSelectionRange(row, 0, row, columnCount() - 1), on);
    showStatus(QString(on ? "Row number %1 was selected" : "Row number %1 was deselected").arg(row + 1));
}

void ZTableExt::selectAllRows(bool on)
{
    // Notifications stay off so clearing and reselecting do not run the current-cell routine.
    notificationsOn = false;
    if (rowCount() > 0) {
        clearSelection();
        // After deselecting, the whole viewport is repainted.
        if (!on)
            viewport()->update();
        if (on && columnCount() > 0)
            setRangeSelected(QTableWidgetSelectionRange(0, 0, rowCount() - 1, columnCount() - 1), true);
    }
    showStatus(on ? "All rows were selected" : "All rows were deselected");
    notificationsOn = true;
}

// Resets the row's item values from the column prototypes like makeCell, but leaves type,
// read-only and alignment as they are; list cells become empty and form cells are skipped as they
// have no item.
void ZTableExt::refreshRowFromPrototypes(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    for (int c = 0; c < columnCount() && c < ZTABLE_COLUMNS; c++) {
        ZTableExtItem *it = extItem(row, c);
        if (it == nullptr)
            continue;
        QWidget *p = columns[c].prototype;
        switch (columns[c].type) {
        case ZCOL_TEXT:
            if (QLineEdit *l = qobject_cast<QLineEdit *>(p))
                it->setText(l->text());
            break;
        case ZCOL_COMBO:
            if (QComboBox *b = qobject_cast<QComboBox *>(p))
                it->setText(b->currentText());
            break;
        case ZCOL_LIST:
            it->setText(QString());
            break;
        case ZCOL_BUTTON:
            if (QAbstractButton *b = qobject_cast<QAbstractButton *>(p))
                it->setText(b->text());
            break;
        case ZCOL_CHECK:
            if (QAbstractButton *b = qobject_cast<QAbstractButton *>(p)) {
                it->setText(b->text());
                it->checked = b->isChecked();
            }
            break;
        default:
            break;
        }
    }
}

// Stored positions of every item and form are brought back in line with their real cells after
// rows move.
void ZTableExt::renumberCells()
{
    for (int r = 0; r < rowCount(); r++)
        for (int c = 0; c < columnCount(); c++) {
            if (ZTableExtItem *it = extItem(r, c)) {
                it->cellRow = r;
                it->cellColumn = c;
            }
            if (QWidget *w = cellWidget(r, c); zIsA(w, "ZTableZForm"))
                static_cast<ZTableZForm *>(w)->setCell(r, c);
        }
}

void ZTableExt::showStatus(const QString &text)
{
    // Status text appears only when the table sits in a ZTableContainer; otherwise it is dropped.
    if (zIsA(parentWidget(), "ZTableContainer"))
        static_cast<ZTableContainer *>(parentWidget())->lblMsg->setText(text);
}

void ZTableExt::setTextStoreRoutines(ZTextStoreRoutine store, ZTextReleaseRoutine release)
{
    // storeText works only once both routines are set.
    textStoreRoutine = store;
    textStoreRelease = release;
}

char *ZTableExt::storeText(const char *text, int *offset)
{
    // offset is -1 unless the text is stored; a result other than E_OK gives null.
    if (offset)
        *offset = -1;
    if (textStoreRelease == nullptr || textStoreRoutine == nullptr)
        return nullptr;
    int ix = 0;
    if (textStoreRoutine(&textStoreState, text, &ix) != E_OK)
        return nullptr;
    if (offset)
        *offset = ix;
    // The returned pointer comes from the store's current line at the new place.
    return storedText(ix);
}

/* A stored text by its place; valid until the next text is stored. */
char *ZTableExt::storedText(int offset) const
{
    return offset >= 0 && textStoreState.line ? textStoreState.line + offset : nullptr;
}

void ZTableExt::resetTextStore()
{
    // Releases stored texts, then resets the state, so storedText gives null until the next store.
    if (textStoreRelease)
        textStoreRelease(&textStoreState);
    textStoreState = gen_str_strings_struc{-1, nullptr, 0, 0};
}

void ZTableExt::customEvent(QEvent *e)
{
    // Only cell-update events of kind 0 with a row of at least 0 move the table; all others are
    // ignored.
    if (e->type() != QEvent::Type(ZEV_CELL_UPDATE))
        return;
    const ZTableCellEvent *c = static_cast<ZTableCellEvent *>(e);
    if (c->kind == 0 && c->row >= 0)
        goToRow(c->row);
}

QSize ZTableExt::sizeHint() const
{
    // Asks for room for every column and row plus headers, frame difference and 6 pixels; e.g. a
    // 30-pixel header and columns of 100 and 80 with no frame difference need 216, never less than
    // the base hint.
    QSize s = QTableWidget::sizeHint();
    int w = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    for (int c = 0; c < columnCount(); c++)
        w += columnWidth(c);
    w += frameSize().width() - width() + 6;
    int h = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    for (int r = 0; r < rowCount(); r++)
        h += rowHeight(r);
    h += frameSize().height() - height() + 6;
    return QSize(qMax(s.width(), w), qMax(s.height(), h));
}

void ZTableExt::mousePressEvent(QMouseEvent *e)
{
    // The base handler runs first so selection and current cell are updated before the popup
    // opens; presses outside cells are ignored.
    QTableWidget::mousePressEvent(e);
    const QModelIndex i = indexAt(e->position().toPoint());
    if (!i.isValid())
        return;
    // Buttons are coded 1 for left, 2 for right and 4 for any other.
    const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 4;
    m3PopupShow(i.row(), i.column(), button, e->position().toPoint());
}

void ZTableExt::m3PopupShow(int row, int, int button, const QPoint &)
{
    // Only a right press (2) opens the popup, and only while popupEnabled; the column and point
    // are ignored.
    if (!popupEnabled || button != 2)
        return;
    // popupRow remembers the clicked row for m3CallBack; paste entries are enabled only once a
    // copy filled the buffer.
    popupRow = row;
    popupIds.value(11)->setEnabled(bufferFilled);
    popupIds.value(20)->setEnabled(bufferFilled);
    runPopup(m3popup);
}

void ZTableExt::m3PopupShowOnRow(int row)
{
    // Opens the popup for a row as if it had been right-clicked there.
    m3PopupShow(row, 0, 2, QCursor::pos());
}

void ZTableExt::m3CallBack(int id)
{
    // Indexed by action id; index 0 is unused since ids start at 1.
    static const int reasons[13] = {-1, 1, 2, 3, 4, 1, 3, 2, 2, 0, 9, 2, 8};
    // The clicked row becomes current first so current-row actions work on it; ids 1 to 4 have no
    // menu entry and come only from direct calls.
    setCell(popupRow, 0);
    switch (id) {
    case 1:
        selectRow(currentRow(), true);
        break;
    case 2:
        selectRow(currentRow(), false);
        break;
    case 3:
        selectAllRows(true);
        break;
    case 4:
        selectAllRows(false);
        break;
    case 5:
        copyRows();
        break;
    case 6: {
        // Cut copies then deletes the same rows; its status text replaces the delete message.
        copyRows();
        const int n = deleteSelectedRows();
        showStatus(QString("%1 rows were cut. Total number of rows: %2").arg(n).arg(rowCount()));
        break;
    }
    case 7:
        // 7 overwrites from the current row, 8 appends after the last row and 11 inserts before
        // the current row.
        paste(currentRow(), true);
        break;
    case 8:
        paste(rowCount(), true);
        break;
    case 9:
        appendRow();
        break;
    case 10:
        insertRow(currentRow());
        break;
    case 11:
        paste(currentRow(), false);
        break;
    case 12:
        deleteSelectedRows();
        break;
    default:
        break;
    }
    // Afterwards the current cell returns to the clicked row when it still exists, otherwise to
    // the current row.
    if (popupRow >= 0 && popupRow < rowCount())
        setCell(popupRow, 0);
    else if (rowCount() > 0)
        setCell(currentRow(), 0);
    // Menu ids 1 to 12 are reported to the operation routine with their reason code.
    if (operationRoutine && id >= 1 && id <= 12)
        operationRoutine(static_cast<QWidget *>(this), 0, reasons[id]);
}

void ZTableExt::showSearch(QWidget *parent)
{
    // The search window is made once and reused; under a dialog parent it becomes a dialog,
    // application-modal when that dialog is modal, and first opens at the active window's top-left
    // corner.
    if (searchBar == nullptr) {
        Qt::WindowFlags f = Qt::Window;
        QDialog *d = qobject_cast<QDialog *>(parent);
        if (d)
            f = Qt::Dialog;
        searchBar = new ZTableZSearch(this, parent, "searchPopup", f);
        if (d && d->isModal())
            searchBar->setWindowModality(Qt::ApplicationModal);
        if (QWidget *active = QApplication::activeWindow())
            searchBar->move(active->mapToGlobal(QPoint(0, 0)));
    }
    searchBar->setWindowTitle("Search");
    searchBar->show();
}
