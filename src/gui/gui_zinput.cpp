/* gui_zinput.cpp
 *     The input widgets: push buttons with arrow icons, one-line and multi-line
 *     text fields that may accept their text when they lose the focus, lists
 *     with the system's selection modes, combo boxes and button groups. Each
 *     reports the user's action through its callback. */
#include "gui_qt_p.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <cstdio>

// Read through zAcceptsOnFocusLoss: it makes text fields whose own acceptOnFocusLoss is 0 run
// their callback when they lose the focus.
bool zAutoFocus = false;
bool zAutoAccept = false;

// A positive setting always accepts and a negative one never does. Zero defers to zAutoAccept, so
// 0 with zAutoAccept true accepts and 0 with it false does not.
bool zAcceptsOnFocusLoss(int value)
{
    return value > 0 || (value == 0 && zAutoAccept);
}

/* ---- ZPushButton ---- */

static const char *const arrowXpm[4][12] = {
    {"9 9 2 1", ". c None", "* c #000000", "....*....", "...***...", "..*****..", ".*******.", "*********", ".........",
     ".........", ".........", "........."},
    {"9 9 2 1", ". c None", "* c #000000", ".........", ".........", ".........", ".........", "*********", ".*******.",
     "..*****..", "...***...", "....*...."},
    {"9 9 2 1", ". c None", "* c #000000", "....*....", "...**....", "..***....", ".****....", "*****....", ".****....",
     "..***....", "...**....", "....*...."},
    {"9 9 2 1", ". c None", "* c #000000", "....*....", "....**...", "....***..", "....****.", "....*****", "....****.",
     "....***..", "....**...", "....*...."},
};

// A null name becomes an empty object name. The arrow number goes to setArrowIcon, which ignores
// values outside 0 to 3. The clicked signal drives runXCallback, which passes 0 as the call data.
ZPushButton::ZPushButton(const QString &text, QWidget *parent, const char *name, ZCallback cb, int data,
                         const int *attach, int arrow)
    : QPushButton(text, parent), ZXSupport(cb, data, attach)
{
    setObjectName(name ? name : "");
    setArrowIcon(arrow);
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, &ZPushButton::runXCallback);
    applyAttachmentPolicy(this);
}

void ZPushButton::setArrowIcon(int number)
{
    // Only indexes 0 to 3 select one of the four arrow images. Any other number leaves the current
    // icon untouched, so callers can pass a negative value for "no arrow".
    if (number < 0 || number > 3)
        return;
    QImage image(arrowXpm[number]);
    QPixmap pm = QPixmap::fromImage(image);
    setIcon(QIcon(pm));
    // The icon size is set to the pixmap's own size so the 9x9 image is shown unscaled.
    setIconSize(pm.size());
}

QSize ZPushButton::sizeHint() const
{
    // The size policy is changed as a side effect of the layout asking for a hint. That is why the
    // const method needs the const_cast.
    if (expand)
        const_cast<ZPushButton *>(this)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return QPushButton::sizeHint();
}

void ZPushButton::runXCallback()
{
    if (callback)
        callback(static_cast<QWidget *>(this), clientData, 0);
}

void ZPushButton::mousePressEvent(QMouseEvent *e)
{
    // evType and evState are stored before the base class handles the event. Because clicked is
    // emitted from inside that base handler, both fields already describe this event when the
    // callback runs.
    evType = e->type();
    evState = zStateOf(e);
    QPushButton::mousePressEvent(e);
}

void ZPushButton::mouseReleaseEvent(QMouseEvent *e)
{
    evType = e->type();
    evState = zStateOf(e);
    QPushButton::mouseReleaseEvent(e);
}

void ZPushButton::keyPressEvent(QKeyEvent *e)
{
    evType = e->type();
    evState = zStateOf(e);
    QPushButton::keyPressEvent(e);
}

void ZPushButton::keyReleaseEvent(QKeyEvent *e)
{
    evType = e->type();
    evState = zStateOf(e);
    QPushButton::keyReleaseEvent(e);
}

void ZPushButton::focusInEvent(QFocusEvent *e)
{
    // The button is the default only while it holds the focus, so the dialog's default-button
    // behaviour follows the focused button. It is turned off again in focusOutEvent.
    setDefault(true);
    QPushButton::focusInEvent(e);
}

void ZPushButton::focusOutEvent(QFocusEvent *e)
{
    setDefault(false);
    QPushButton::focusOutEvent(e);
}

/* ---- ZLineEdit ---- */

ZLineEdit::ZLineEdit(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach)
    : QLineEdit(parent), ZXSupport(cb, data, attach)
{
    // Return runs the main callback and every text change runs changedRoutine. Both go through
    // callGuarded.
    setObjectName(name ? name : "");
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QLineEdit::returnPressed, this, &ZLineEdit::runXCallback);
    connect(this, &QLineEdit::textChanged, this, &ZLineEdit::runXCbChanged);
    applyAttachmentPolicy(this);
}

void ZLineEdit::callGuarded(ZCallback r)
{
    // inCallback blocks re-entry. A routine that changes the text from inside a callback would
    // otherwise emit textChanged and call itself again. A null routine is skipped.
    if (r == nullptr || inCallback)
        return;
    inCallback = true;
    r(static_cast<QWidget *>(this), clientData, 0);
    inCallback = false;
}

void ZLineEdit::runXCallback()
{
    callGuarded(callback);
}

void ZLineEdit::runXCbChanged(const QString &)
{
    callGuarded(changedRoutine);
    repaint();
}

void ZLineEdit::setText(const QString &text)
{
    QLineEdit::setText(text);
    // Without the focus the cursor returns to 0, so a long text shows its start instead of its
    // end.
    if (!hasFocus())
        setCursorPosition(0);
}

void ZLineEdit::setSelection(int start, int length)
{
    QLineEdit::setSelection(start, length);
    // The range is kept so focusOutEvent can put the selection back after the base class has
    // handled the focus loss.
    selectionStart = start;
    selectionLength = length;
}

void ZLineEdit::focusInEvent(QFocusEvent *e)
{
    // A null tipText means no tip. Entering shows the tip and leaving sends an empty string to
    // clear it.
    if (!tipText.isNull())
        emit tipActivated(tipText);
    QLineEdit::focusInEvent(e);
}

void ZLineEdit::focusOutEvent(QFocusEvent *e)
{
    if (!tipText.isNull())
        emit tipActivated(QString(""));
    // The saved range is copied before the base handler runs, because that handler can change the
    // selection.
    const int start = selectionStart, length = selectionLength;
    QLineEdit::focusOutEvent(e);
    if (length != 0)
        QLineEdit::setSelection(start, length);
    // The accept callback runs only while the window is visible and signals are not blocked. That
    // skips a focus loss caused by closing or hiding the window, or by code that has silenced the
    // widget.
    if (zAcceptsOnFocusLoss(acceptOnFocusLoss) && window()->isVisible() && !signalsBlocked())
        callGuarded(callback);
    /* Moving the cursor would drop the restored selection. */
    if (resetCursorOnFocusLoss && length == 0)
        setCursorPosition(0);
    // The flag is reset after every focus loss, so a right click keeps the cursor in place for one
    // focus loss only.
    resetCursorOnFocusLoss = true;
}

void ZLineEdit::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    if (e->button() == Qt::RightButton)
        resetCursorOnFocusLoss = false;
}

void ZLineEdit::enterEvent(QEnterEvent *e)
{
    // With zAutoFocus set, the field takes the focus as soon as the pointer enters it.
    if (zAutoFocus)
        setFocus();
    QWidget::enterEvent(e);
}

QSize ZLineEdit::sizeHint() const
{
    if (expand) {
        const_cast<ZLineEdit *>(this)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return QLineEdit::sizeHint();
    }
    QSize s = QLineEdit::sizeHint();
    // The width is derived from the width of "X" plus 8 pixels of margin. For example, 13 columns
    // at 7 pixels per "X" give 7*13+8 = 99 pixels.
    if (columns > 0)
        s.setWidth(fontMetrics().horizontalAdvance("X") * columns + 8);
    return s;
}

/* ---- ZTextEdit ---- */

ZTextEdit::ZTextEdit(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach)
    : QTextEdit(parent), ZXSupport(cb, data, attach)
{
    setObjectName(name ? name : "");
    setFocusPolicy(Qt::StrongFocus);
    QPalette p = palette();
    // The inactive highlight colours are copied from the active group, so a selection stays
    // visible when the editor loses the focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    connect(this, &QTextEdit::textChanged, this, &ZTextEdit::runXCbChanged);
    // copyAvailable fires when a selection appears or disappears, so selectionRoutine receives 1
    // or 0 as the call data.
    connect(this, &QTextEdit::copyAvailable, this, &ZTextEdit::runXCbSelected);
    applyAttachmentPolicy(this);
}

void ZTextEdit::runXCallback()
{
    if (callback)
        callback(static_cast<QWidget *>(this), clientData, 0);
}

void ZTextEdit::runXCbChanged()
{
    if (changedRoutine)
        changedRoutine(static_cast<QWidget *>(this), clientData, 0);
}

void ZTextEdit::runXCbSelected(bool yes)
{
    if (selectionRoutine)
        selectionRoutine(static_cast<QWidget *>(this), clientData, yes ? 1 : 0);
}

void ZTextEdit::focusOutEvent(QFocusEvent *e)
{
    QTextEdit::focusOutEvent(e);
    // Unlike ZLineEdit, this path has no re-entry guard and does not check whether signals are
    // blocked.
    if (window()->isVisible() && callback && zAcceptsOnFocusLoss(acceptOnFocusLoss))
        callback(static_cast<QWidget *>(this), clientData, 0);
}

QSize ZTextEdit::sizeHint() const
{
    if (expand) {
        const_cast<ZTextEdit *>(this)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return QTextEdit::sizeHint();
    }
    QSize s = QTextEdit::sizeHint();
    // The box is sized from the columns and rows counts plus the frame on both sides. For example,
    // 40 columns at 7 pixels with a 1-pixel frame give 282 pixels.
    if (columns > 0)
        s.setWidth(fontMetrics().horizontalAdvance("X") * columns + 2 * frameWidth());
    if (rows > 0)
        s.setHeight(fontMetrics().lineSpacing() * rows + 2 * frameWidth());
    return s;
}

QSize ZTextEdit::minimumSizeHint() const
{
    // The minimum is just enough room for the scroll bars and the frame, so the editor can shrink
    // to nearly nothing inside a layout.
    return QSize(verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
                 horizontalScrollBar()->sizeHint().height() + 2 * frameWidth());
}

/* ---- ZListBox ---- */

ZListBox::ZListBox(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach)
    : QListWidget(parent), ZXSupport(cb, data, attach)
{
    setObjectName(name ? name : "");
    setFocusPolicy(Qt::StrongFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, &ZListBox::runXDoubleClickCallback);
    connect(this, &QListWidget::itemClicked, this, &ZListBox::runClickCallback);
    applyAttachmentPolicy(this);
}

void ZListBox::setMode(int m)
{
    // Mode 0 allows no selection, modes 1 and 2 allow a single row, and modes 3 and 4 allow
    // extended selection. runClickCallback tells 1 and 2 apart: only in mode 1 does a second click
    // clear the selection.
    static const QAbstractItemView::SelectionMode modes[] = {
        QAbstractItemView::NoSelection, QAbstractItemView::SingleSelection, QAbstractItemView::SingleSelection,
        QAbstractItemView::ExtendedSelection, QAbstractItemView::ExtendedSelection};
    // For an out-of-range mode, mode is recorded as 1 but the view's selection mode is left as it
    // was.
    if (m < 0 || m > 4) {
        std::printf("There is no mode = %d\nMode is set to default!\n", m);
        std::fflush(stdout);
        mode = 1;
        return;
    }
    setSelectionMode(modes[m]);
    mode = m;
}

void ZListBox::runClickCallback(QListWidgetItem *item)
{
    if (inCallback)
        return;
    // Extended modes report every click directly. A null item becomes -1, which runXIndexCallback
    // ignores anyway.
    if (mode == 3 || mode == 4) {
        runXIndexCallback(item ? row(item) : -1);
        return;
    }
    const int i = item ? row(item) : -1;
    if (i >= 0 && i < count()) {
        // In mode 1, clicking the remembered row again toggles it off. For example, with
        // selectedIndex 2, clicking row 2 sets it to -1 and clears the highlight, while in mode 2
        // it stays 2.
        if (mode == 1 && i == selectedIndex)
            selectedIndex = -1;
        else
            selectedIndex = i;
        if (selectedIndex == -1)
            this->item(i)->setSelected(false);
    }
    runXIndexCallback(selectedIndex);
}

// The index argument is not used. The callback always receives 0, and callers read selectedIndex
// for the row.
void ZListBox::runXIndexCallback(int)
{
    if (inCallback || callback == nullptr)
        return;
    inCallback = true;
    callback(static_cast<QWidget *>(this), clientData, 0);
    inCallback = false;
}

void ZListBox::runXDoubleClickCallback(QListWidgetItem *item)
{
    if (inCallback || callback == nullptr)
        return;
    inCallback = true;
    // selectedIndex is updated before the callback, and the call data 1 marks a double click or
    // Enter.
    selectedIndex = item ? row(item) : -1;
    callback(static_cast<QWidget *>(this), clientData, 1);
    inCallback = false;
}

void ZListBox::keyPressEvent(QKeyEvent *e)
{
    evType = e->type();
    evState = zStateOf(e);
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter) {
        if (currentItem())
            runXDoubleClickCallback(currentItem());
        // Enter is consumed so it does not reach the dialog's default button.
        e->accept();
    } else {
        QListWidget::keyPressEvent(e);
    }
    const int c = currentRow();
    // In the single modes, navigation keys report only when they leave the current row on a row
    // other than the remembered one. When the row has not changed, for example Up on the first
    // row, the code beeps instead. Space always reports.
    if (mode == 1 || mode == 2) {
        const bool moves = enter || key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Left ||
                           key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                           key == Qt::Key_PageDown;
        if (key == Qt::Key_Space)
            runClickCallback(item(c));
        else if (moves) {
            if (c != selectedIndex)
                runClickCallback(item(c));
            else
                QApplication::beep();
        }
    } else {
        // In the other modes every key goes through the click path. item(c) is null when there is
        // no current row, and runClickCallback handles that.
        runClickCallback(item(c));
    }
}

void ZListBox::mousePressEvent(QMouseEvent *e)
{
    recordMouse(e);
    QListWidget::mousePressEvent(e);
}

void ZListBox::mouseReleaseEvent(QMouseEvent *e)
{
    recordMouse(e);
    QListWidget::mouseReleaseEvent(e);
}

QSize ZListBox::sizeHint() const
{
    QSize s = QListWidget::sizeHint();
    int rowHeight = fontMetrics().lineSpacing();
    // The row height is the larger of the font's line spacing and the first row's own hint, so
    // rows with icons are not cut off.
    if (count() > 0 && sizeHintForRow(0) > rowHeight)
        rowHeight = sizeHintForRow(0);
    // The height fits visibleRows rows plus a horizontal scroll bar and both frame edges. For
    // example, 20 + 5*16 + 2*1 = 102. A result of 0 or less keeps the base hint.
    int h = horizontalScrollBar()->sizeHint().height() + visibleRows * rowHeight + 2 * frameWidth();
    if (h > 0)
        s.setHeight(h);
    return s;
}

/* ---- ZComboBox ---- */

ZComboBox::ZComboBox(bool readWrite, QWidget *parent, const char *name, ZCallback cb, int data, const int *attach)
    : QComboBox(parent), ZXSupport(cb, data, attach)
{
    setObjectName(name ? name : "");
    setEditable(readWrite);
    setFocusPolicy(Qt::StrongFocus);
    // activated fires only on a user choice, so the callback's call data is the chosen index and
    // programmatic changes do not report.
    connect(this, qOverload<int>(&QComboBox::activated), this, &ZComboBox::runXCallback);
    applyAttachmentPolicy(this);
}

void ZComboBox::setCurrentItem(int index)
{
    QStandardItemModel *m = qobject_cast<QStandardItemModel *>(model());
    // Only a QStandardItemModel can be checked for per-row flags. Indexes out of range and rows
    // without ItemIsSelectable, such as disabled entries, are ignored.
    if (m == nullptr || index < 0 || index >= m->rowCount())
        return;
    QStandardItem *item = m->item(index);
    if (item == nullptr || !(item->flags() & Qt::ItemIsSelectable))
        return;
    setCurrentIndex(index);
}

void ZComboBox::runXCallback(int index)
{
    if (callback)
        callback(static_cast<QWidget *>(this), clientData, index);
}

QSize ZComboBox::sizeHint() const
{
    if (expand)
        const_cast<ZComboBox *>(this)->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return QComboBox::sizeHint();
}

/* ---- ZButtonGroup ---- */

ZButtonGroup::ZButtonGroup(int n, Qt::Orientation o, QWidget *parent, const char *name, ZCallback cb, int data,
                           const int *attach)
    : QGroupBox(parent), ZXSupport(cb, data, attach), strips(n > 0 ? n : 1), orientation(o)
{
    setObjectName(name ? name : "");
    setFocusPolicy(Qt::StrongFocus);
    grid = new QGridLayout(this);
    buttons = new QButtonGroup(this);
    connect(buttons, &QButtonGroup::idClicked, this, &ZButtonGroup::runXCallback);
    applyAttachmentPolicy(this);
}

void ZButtonGroup::addButton(QAbstractButton *b, int id)
{
    // Buttons fill a strip before starting the next. For example, with strips 2 and horizontal
    // orientation, buttons 0, 1 and 2 go to (0,0), (0,1) and (1,0); vertical orientation swaps row
    // and column, putting button 2 at (0,1).
    const int major = count / strips, minor = count % strips;
    if (orientation == Qt::Horizontal)
        grid->addWidget(b, major, minor);
    else
        grid->addWidget(b, minor, major);
    buttons->addButton(b, id);
    count++;
}

void ZButtonGroup::runXCallback(int id)
{
    // The call data is the id given to addButton for the clicked button.
    if (callback)
        callback(static_cast<QWidget *>(this), clientData, id);
}

QSize ZButtonGroup::sizeHint() const
{
    if (expand)
        const_cast<ZButtonGroup *>(this)->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return QGroupBox::sizeHint();
}
