/* gui_ztable_cells.cpp
 *     The widgets around the spreadsheet table: the cell editors (text field,
 *     combo box, list cell with its chooser dialog, push button, check box),
 *     the nested-form cell, the container that puts a status label under a
 *     table, and the search bar. */
#include "gui_qt_p.h"

#include <QBitmap>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QToolTip>
#include <cstdio>

// Finds the table a cell widget belongs to. The parent may be the ZTableExt itself, or that
// table's viewport, which is where widgets placed into table cells end up. Any other parent gives
// null, and the cell then runs without a table.
ZTableExt *zCellTableOf(QWidget *parent)
{
    if (zIsA(parent, "ZTableExt"))
        return static_cast<ZTableExt *>(parent);
    QWidget *up = parent ? parent->parentWidget() : nullptr;
    // The viewport test keeps a widget nested deeper, such as one inside another child of the
    // table, from being taken as a direct cell of that table.
    if (zIsA(up, "ZTableExt") && static_cast<ZTableExt *>(up)->viewport() == parent)
        return static_cast<ZTableExt *>(up);
    return nullptr;
}

/* ---- The cell editors ---- */

ZTableCell::ZTableCell(QWidget *w, QWidget *parent) : self(w), savedPalette(w->palette()), table(zCellTableOf(parent))
{
}

// The colour goes into savedPalette for both the active and inactive groups. setEmphasis always
// starts from savedPalette, so turning emphasis off brings this background back rather than the
// widget's original one.
void ZTableCell::setPaletteBackgroundColor(const QColor &c)
{
    colour = c;
    savedPalette.setColor(QPalette::Active, QPalette::Base, c);
    savedPalette.setColor(QPalette::Inactive, QPalette::Base, c);
    self->setPalette(savedPalette);
}

// Emphasis paints a yellow base with blue text on a copy of savedPalette, in the active group
// only. Turning it off applies savedPalette unchanged.
void ZTableCell::setEmphasis(bool on)
{
    QPalette p = savedPalette;
    if (on) {
        p.setColor(QPalette::Active, QPalette::Base, Qt::yellow);
        p.setColor(QPalette::Active, QPalette::Text, Qt::blue);
    }
    self->setPalette(p);
}

// Passes this cell's row and column to the table's cell routine. A cell with no table does
// nothing.
void ZTableCell::runCellRoutine()
{
    if (table)
        table->callCellRoutine(row, column);
}

ZTableLineEdit::ZTableLineEdit(QWidget *parent, const char *name) : QLineEdit(parent), ZTableCell(this, parent)
{
    setObjectName(name ? name : "");
    // Pressing Return in the field runs the cell's callback.
    connect(this, &QLineEdit::returnPressed, this, &ZTableLineEdit::runCallback);
}

// Accepts only a ZTableExt; any other widget leaves the field with no table.
void ZTableLineEdit::setTable(QWidget *w)
{
    table = zIsA(w, "ZTableExt") ? static_cast<ZTableExt *>(w) : nullptr;
}

void ZTableLineEdit::mousePressEvent(QMouseEvent *e)
{
    // The base handler runs first, so cursor placement and focus work as usual. The table's
    // current cell then moves only on a left click, for a field that has a row and column and a
    // table.
    QLineEdit::mousePressEvent(e);
    if (row != -1 && column != -1 && table && e->button() == Qt::LeftButton)
        table->setCell(row, column);
}

// Builds the tooltip. A plain field shows its text as it is. A field inside a ListBoxCell, or one
// with a separator set, shows one entry per line with the surrounding quotes removed. Example:
// "a";"b";3 with the default ';' gives a, b and 3 on three lines. A part "" becomes empty once its
// quotes go and is dropped.
QString ZTableLineEdit::tipText() const
{
    if (!zIsA(parentWidget(), "ListBoxCell") && separator == 0)
        return text();
    const QChar sep = separator ? QChar(separator) : QChar(';');
    QString tip;
    for (QString part : text().split(sep, Qt::SkipEmptyParts)) {
        if (part.length() > 1 && part.startsWith('"') && part.endsWith('"'))
            part = part.mid(1, part.length() - 2);
        if (!part.isEmpty())
            tip += part + '\n';
    }
    // Removes the newline added after the last entry.
    if (tip.endsWith('\n'))
        tip.chop(1);
    return tip;
}

void ZTableLineEdit::enterEvent(QEnterEvent *e)
{
    // With zAutoFocus set, moving the pointer over the field is enough to focus it.
    if (zAutoFocus)
        setFocus();
    QWidget::enterEvent(e);
    // The tooltip is rebuilt on every enter, so it follows the current text.
    setToolTip(tipText());
}

ZTableComboBox::ZTableComboBox(QWidget *parent, const char *name) : QComboBox(parent), ZTableCell(this, parent)
{
    setObjectName(name ? name : "");
    setEditable(false);
    // activated fires only on a user choice, and it carries the chosen index to runCallback.
    connect(this, &QComboBox::activated, this, &ZTableComboBox::runCallback);
}

// Copies the chosen entry's text into the table item under the combo, when that cell has an item.
// The table's cell routine runs either way, so it sees the new value.
void ZTableComboBox::runCallback(int index)
{
    if (table == nullptr)
        return;
    if (QTableWidgetItem *it = table->cellExists(row, column) ? table->item(row, column) : nullptr)
        it->setText(itemText(index));
    table->callCellRoutine(row, column);
}

ZTablePushButton::ZTablePushButton(QWidget *parent, const char *name) : QPushButton(parent), ZTableCell(this, parent)
{
    setObjectName(name ? name : "");
    connect(this, &QPushButton::clicked, this, &ZTablePushButton::runCallback);
}

ZTableCheckBox::ZTableCheckBox(QWidget *parent, const char *name) : QCheckBox(parent), ZTableCell(this, parent)
{
    setObjectName(name ? name : "");
    // toggled fires on every change of the checked state, including changes made from code, and
    // each one runs the callback.
    connect(this, &QCheckBox::toggled, this, &ZTableCheckBox::runCallback);
}

/* ---- ListBoxPopup ---- */

ListBoxPopup::ListBoxPopup(QWidget *parent, const char *name, bool modal) : QDialog(parent)
{
    // Builds the chooser: the list, then a row with the text and index buttons, then Cancel. Each
    // button ends the dialog with its own code: 1 text, 2 indexes, 0 cancel. showListPopup reads
    // that code.
    setObjectName(name ? name : "");
    setModal(modal);
    QVBoxLayout *box = new QVBoxLayout(this);
    list = new QListWidget(this);
    list->setObjectName("list");
    box->addWidget(list);
    QWidget *tmp = new QWidget(this);
    tmp->setObjectName("tmpWidget");
    QHBoxLayout *row = new QHBoxLayout(tmp);
    row->setContentsMargins(0, 0, 0, 0);
    pbCloseText = new QPushButton("&Update Text", tmp);
    pbCloseText->setObjectName("pbCloseText");
    pbCloseIndexes = new QPushButton("&Update Indexes", tmp);
    pbCloseIndexes->setObjectName("pbCloseIndexes");
    row->addWidget(pbCloseText);
    row->addWidget(pbCloseIndexes);
    box->addWidget(tmp);
    pbCancel = new QPushButton("&Cancel", this);
    pbCancel->setObjectName("pbCancel");
    box->addWidget(pbCancel);
    connect(pbCloseText, &QPushButton::clicked, this, &ListBoxPopup::closeAndUpdateText);
    connect(pbCloseIndexes, &QPushButton::clicked, this, &ListBoxPopup::closeAndUpdateIndexes);
    connect(pbCancel, &QPushButton::clicked, this, &ListBoxPopup::closeAndCancel);
}

void ListBoxPopup::setIndexesShown(bool on)
{
    indexesShown = on;
    // Hiding the index button leaves quoted text as the only way to accept a choice.
    pbCloseIndexes->setVisible(on);
}

void ListBoxPopup::setMode(int mode)
{
    // 1 allows several independent picks, 2 allows range picks, and any other value allows a
    // single pick.
    list->setSelectionMode(mode == 1   ? QAbstractItemView::MultiSelection
                           : mode == 2 ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
}

void ListBoxPopup::closeAndUpdateIndexes()
{
    hide();
    done(2);
}

void ListBoxPopup::closeAndCancel()
{
    hide();
    done(0);
}

void ListBoxPopup::closeAndUpdateText()
{
    hide();
    done(1);
}

// Appends one entry with its ';'. Quoted mode writes the item text inside quotes; otherwise the
// 1-based row number is written, so row 2 gives "3;".
static void appendEntry(QString &out, QListWidget *list, int i, bool quoted)
{
    if (quoted)
        out += '"' + list->item(i)->text() + "\";";
    else
        out += QString::number(i + 1) + ';';
}

// Turns the selection into the cell's text. Items with empty text are never written.
QString ListBoxPopup::selectionText(bool quoted)
{
    QString out;
    const int n = list->count();
    switch (list->selectionMode()) {
    // Every selected item is written, in list order.
    case QAbstractItemView::MultiSelection:
        for (int i = 0; i < n; i++)
            if (list->item(i)->isSelected() && !list->item(i)->text().isEmpty())
                appendEntry(out, list, i, quoted);
        break;
    // Everything between the first and last selected rows is selected and written, so gaps are
    // filled. Example: rows 1 and 4 picked gives "2;3;4;5" in number form.
    case QAbstractItemView::ExtendedSelection: {
        int first = -1, last = -1;
        for (int i = 0; i < n; i++)
            if (list->item(i)->isSelected()) {
                if (first < 0)
                    first = i;
                last = i;
            }
        for (int i = first; first >= 0 && i <= last; i++)
            if (!list->item(i)->text().isEmpty()) {
                list->item(i)->setSelected(true);
                appendEntry(out, list, i, quoted);
            }
        break;
    }
    // Single selection writes only the current item, and only when it is selected, without a
    // trailing ';'. With nothing selected the result is empty.
    default: {
        QListWidgetItem *cur = list->currentItem();
        if (cur && cur->isSelected()) {
            const int i = list->row(cur);
            out = quoted ? '"' + cur->text() + '"' : QString::number(i + 1);
        }
        break;
    }
    }
    // Drops the ';' left after the final entry.
    if (out.endsWith(';'))
        out.chop(1);
    return out;
}

// The reverse of selectionText. A quoted part selects the first item whose text matches it. A
// number selects that 1-based row. A part that matches nothing, or a number outside 1..count, is
// ignored. Blank text leaves the selection cleared.
void ListBoxPopup::selectFromText(const QString &text, QChar separator)
{
    list->clearSelection();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    for (const QString &part : t.split(separator, Qt::SkipEmptyParts)) {
        if (part.length() > 1 && part.startsWith('"') && part.endsWith('"')) {
            const QString name = part.mid(1, part.length() - 2);
            for (int i = 0; i < list->count(); i++)
                if (list->item(i)->text() == name) {
                    list->item(i)->setSelected(true);
                    break;
                }
            continue;
        }
        bool ok = false;
        const int number = part.toInt(&ok);
        if (ok && number >= 1 && number <= list->count())
            list->item(number - 1)->setSelected(true);
    }
}

// Indexes here are 0-based, unlike the numbers in the cell text. Out-of-range entries are skipped,
// and a null array only clears the selection.
void ListBoxPopup::selectIndexes(const int *indexes, int count)
{
    list->clearSelection();
    for (int k = 0; indexes && k < count; k++)
        if (indexes[k] >= 0 && indexes[k] < list->count())
            list->item(indexes[k])->setSelected(true);
}

// Grows the dialog height to show up to 30 rows, plus a horizontal scrollbar and 30 pixels. The
// height never drops below QDialog's own hint. Example: 10 rows of 16 pixels with a 15-pixel
// scrollbar gives 15 + 160 + 30 = 205.
QSize ListBoxPopup::sizeHint() const
{
    QSize s = QDialog::sizeHint();
    const int spacing = list->fontMetrics().lineSpacing();
    int line = spacing;
    if (list->count() > 0)
        line = qMax(list->sizeHintForRow(0), spacing);
    // An empty list still reserves one line, and a long list is capped at 30 lines and scrolls.
    const int rows = qBound(1, list->count(), 30);
    const int h = list->horizontalScrollBar()->sizeHint().height() + line * rows + 30;
    if (h > s.height())
        s.setHeight(h);
    return s;
}

/* ---- ListBoxCell ---- */

ListBoxCell::ListBoxCell(QWidget *parent, const char *name) : QWidget(parent), table(zCellTableOf(parent))
{
    setObjectName(name ? name : "");
    QHBoxLayout *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    lineEdit = new ZTableLineEdit(this, "lineEdit");
    // The field's parent is this ListBoxCell, not the table or its viewport, so the field's own
    // lookup finds no table and must be handed this one.
    lineEdit->setTable(table);
    lineEdit->setReadOnly(true);
    lineEdit->setSizePolicy(lineEdit->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    pushButton = new QPushButton("...", this);
    pushButton->setObjectName("pushButton");
    QFont f("Times");
    pushButton->setFont(f);
    // The button is fixed at the width of "..." in its font plus 6 pixels, so the field takes all
    // remaining width.
    pushButton->setFixedWidth(QFontMetrics(f).horizontalAdvance("...") + 6);
    pushButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    box->addWidget(lineEdit);
    box->addWidget(pushButton);
    connect(pushButton, &QPushButton::clicked, this, &ListBoxCell::showListPopup);
}

// Opens the chooser shared by this cell's column. It preselects the entries in the field, runs the
// dialog modally, and writes the result back in quoted form for code 1 or number form for code 2.
void ListBoxCell::showListPopup()
{
    if (table == nullptr)
        return;
    // The cell becomes current before the dialog opens.
    table->setCell(row, column);
    // The column is bounds-checked before the columns array is read. A column whose prototype is
    // not a ListBoxPopup opens nothing.
    QWidget *proto = column >= 0 && column < ZTABLE_COLUMNS ? table->columns[column].prototype : nullptr;
    if (!zIsA(proto, "ListBoxPopup"))
        return;
    ListBoxPopup *d = static_cast<ListBoxPopup *>(proto);
    lastPopup = d;
    QTableWidgetItem *vh = table->verticalHeaderItem(row);
    QTableWidgetItem *hh = table->horizontalHeaderItem(column);
    // The title uses the header texts, or 1-based numbers when a header has no item, for example
    // "Row #3 Qty".
    d->setWindowTitle(QString("Row #%1 %2")
                          .arg(vh ? vh->text() : QString::number(row + 1))
                          .arg(hh ? hh->text() : QString::number(column + 1)));
    d->selectFromText(lineEdit->text(), ';');
    // popupRunning is true only while the modal dialog is open.
    popupRunning = true;
    const int result = zModalRun(d);
    popupRunning = false;
    if (result == 1)
        lineEdit->setText(d->selectionText(true));
    else if (result == 2)
        lineEdit->setText(d->selectionText(false));
    // Any accepting button marks the table modified, even when the text comes out the same. Cancel
    // (code 0) changes nothing.
    if (result != 0)
        table->modified = true;
}

/* ---- ZTableZForm ---- */

ZTableZForm::ZTableZForm(QWidget *parent, const char *name)
    : ZForm(parent, nullptr, nullptr, true, true), table(zCellTableOf(parent))
{
    setMarginSpacing(0, 2);
    // The form starts with one row already open.
    newRow();
    // A form outside a table is only reported on standard output; it is still built, with a null
    // table.
    if (table == nullptr)
        std::printf("ZTableZForm %s Warning: parent is not of class ZTableExt !!!\n", name ? name : "");
}

/* ---- ZTableContainer ---- */

ZTableContainer::ZTableContainer(QWidget *parent, const char *name) : QWidget(parent)
{
    setObjectName(name ? name : "");
    layout = new QVBoxLayout(this);
    table = new ZTableExt(this, "table");
    lblMsg = new QLabel(this);
    lblMsg->setObjectName("lblMsg");
    lblMsg->setLineWidth(1);
    lblMsg->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblMsg->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The table sits above the status label. The label has a fixed vertical size policy, so extra
    // height goes to the table.
    layout->addWidget(table);
    layout->addWidget(lblMsg);
}

/* ---- ZTableZSearch ---- */

/* A 9 by 9 black triangle pointing right or left on a transparent ground. */
static QIcon triangleIcon(bool right)
{
    // Each row y draws half = min(y, 8 - y) + 1 pixels. Pointing right they fill columns 2 to 2 +
    // half - 1; pointing left, 6 down to 6 - half + 1. The middle row (y = 4) spans columns 2..6,
    // and column 6 is the tip of the right triangle.
    QImage img(9, 9, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < 9; y++) {
        const int half = y <= 4 ? y : 8 - y;
        for (int x = 0; x <= half * 2 && x < 9; x++)
            img.setPixel(right ? 2 + x / 2 : 6 - x / 2, y, qRgba(0, 0, 0, 255));
    }
    return QIcon(QPixmap::fromImage(img));
}

ZTableZSearch::ZTableZSearch(ZTableExt *t, QWidget *parent, const char *name, Qt::WindowFlags f)
    : QWidget(parent, f), table(t)
{
    setObjectName(name ? name : "");
    QHBoxLayout *box = new QHBoxLayout(this);
    box->setSpacing(5);
    box->setContentsMargins(2, 2, 2, 2);
    lblFined = new QLabel("Find:", this);
    lblFined->setObjectName("lblFined");
    pbSearchOptions = new QPushButton(this);
    pbSearchOptions->setObjectName("pbSearchOptions");
    pbSearchOptions->setFixedSize(23, 24);
    searchOpetionsPp = new QMenu(this);
    searchOpetionsPp->setObjectName("searchOpetionsPp");
    // Action ids 1 to 3 follow the order of these names and match the ids used by
    // searchOptionsPopupSet.
    const char *const names[3] = {"Case sensitive", "Whole Word", "Cyclic search"};
    for (int id = 1; id <= 3; id++) {
        QAction *a = searchOpetionsPp->addAction(names[id - 1]);
        a->setCheckable(true);
        optionIds.insert(id, a);
        connect(a, &QAction::triggered, this, [this, id]() { searchOptionsPopupSet(id); });
    }
    pbSearchOptions->setMenu(searchOpetionsPp);
    connect(pbSearchOptions, &QPushButton::clicked, this, &ZTableZSearch::searchOptionsPopupShow);
    searcStr = new QLineEdit(this);
    searcStr->setObjectName("searcStr");
    pbBw = new QPushButton(this);
    pbBw->setObjectName("pbBw");
    pbBw->setIcon(triangleIcon(false));
    pbFw = new QPushButton(this);
    pbFw->setObjectName("pbFw");
    pbFw->setIcon(triangleIcon(true));
    box->addWidget(lblFined);
    box->addWidget(pbSearchOptions);
    box->addWidget(searcStr);
    box->addWidget(pbBw);
    box->addWidget(pbFw);
    connect(pbFw, &QPushButton::clicked, this, &ZTableZSearch::serachFw);
    connect(pbBw, &QPushButton::clicked, this, &ZTableZSearch::serachBw);
}

// Flips the option for ids 1 to 3 and sets the action's check mark to the new value, so the menu
// and the flag stay in step. Other ids are ignored.
void ZTableZSearch::searchOptionsPopupSet(int id)
{
    bool *option = id == 1 ? &caseSensitive : id == 2 ? &wholeWord : id == 3 ? &cyclic : nullptr;
    if (option == nullptr)
        return;
    *option = !*option;
    optionIds.value(id)->setChecked(*option);
}

void ZTableZSearch::searchOptionsPopupShow()
{
    searchOpetionsPp->popup(QCursor::pos());
}

void ZTableZSearch::serachFw()
{
    forward = true;
    search(searcStr->text());
}

void ZTableZSearch::serachBw()
{
    forward = false;
    search(searcStr->text());
}

// Looks for the next cell containing needle, in the direction set by the last button pressed. The
// scan starts one cell past the highlighted cell and goes row by row. It returns true after
// highlighting and scrolling to the first hit.
bool ZTableZSearch::search(const QString &needle)
{
    const int rows = table->rowCount(), cols = table->columnCount();
    if (rows == 0 || cols == 0) {
        ZTableExt::inform(this, "Search", "Table is empty");
        return false;
    }
    // The highlighted cell is kept here because a miss scrolls back to it at the end.
    const int hr = table->highlightedRow, hc = table->highlightedCol;
    int r, c;
    bool remains = true;
    if (forward) {
        if (hr == -1) {
            r = 0;
            c = 0;
        } else {
            r = hr;
            c = hc + 1;
            if (c >= cols) {
                r++;
                c = 0;
            }
        }
    } else if (hr == -1) {
        r = cyclic ? rows - 1 : 0;
        c = cyclic ? cols - 1 : 0;
    } else if (hr == 0 && hc == 0) {
        remains = false;
        r = c = 0;
    } else {
        r = hr;
        c = hc - 1;
        if (c < 0) {
            r--;
            c = cols - 1;
        }
    }
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    while (remains && r >= 0 && r < rows) {
        for (; c >= 0 && c < cols; c += forward ? 1 : -1) {
            QTableWidgetItem *it = table->item(r, c);
            // Cells without an item are skipped.
            if (it == nullptr)
                continue;
            const QString text = it->text();
            const int at = text.indexOf(needle, 0, cs);
            // Whole Word means the entire cell text equals needle, under the chosen case rule.
            // Otherwise a match anywhere in the text counts.
            const bool hit = wholeWord ? at == 0 && text.length() == needle.length() : at >= 0;
            if (hit) {
                table->clearSelection();
                table->highlightCell(r, c);
                table->scrollToItem(it);
                return true;
            }
        }
        r += forward ? 1 : -1;
        c = forward ? 0 : cols - 1;
    }
    ZTableExt::inform(this, "Search", "Finished searching the table");
    // Cyclic does not wrap within this call. After a miss it only clears the current cell and
    // scrolls back to the cell highlighted when the search began, if that cell has an item.
    if (cyclic) {
        table->setCell(-1, -1);
        if (QTableWidgetItem *it = table->item(hr, hc))
            table->scrollToItem(it);
    }
    return false;
}
