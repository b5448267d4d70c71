/* gui_zform.cpp
 *     The widget support mix-in and the container widgets: forms that place
 *     their children in rows with stretches taken from the attachment values,
 *     splitters, dialogs and main windows that report close, move, resize and
 *     activation, frames, scrolled views and labels. */
#include "gui_qt_p.h"

#include <QCloseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <cstring>

/* ---- ZXSupport ---- */

ZXSupport::ZXSupport(ZCallback cb, int data, const int *attach) : callback(cb), clientData(data)
{
    // A null attach gives all four attachments the value 0, which leaves applyAttachmentPolicy
    // with nothing to fix.
    for (int i = 0; i < 4; i++)
        attachments[i] = attach ? attach[i] : 0;
}

// Fixes the vertical policy when top or bottom is -2, or when both are positive. The horizontal
// policy follows the same rule with left and right. For example, top 5 and bottom 10 fixes the
// height, but top 5 and bottom 0 leaves it alone. A policy is never loosened, and setSizePolicy
// runs only on a real change, so no needless geometry update is posted.
void ZXSupport::applyAttachmentPolicy(QWidget *w)
{
    const int top = attachments[ZATT_TOP], bottom = attachments[ZATT_BOTTOM];
    const int left = attachments[ZATT_LEFT], right = attachments[ZATT_RIGHT];
    QSizePolicy now = w->sizePolicy();
    QSizePolicy policy = now;
    if (top == -2 || bottom == -2 || (top > 0 && bottom > 0))
        policy.setVerticalPolicy(QSizePolicy::Fixed);
    if (left == -2 || right == -2 || (left > 0 && right > 0))
        policy.setHorizontalPolicy(QSizePolicy::Fixed);
    if (policy != now)
        w->setSizePolicy(policy);
}

// Maps the stored evType to a reason code: mouse and key events give 40, resize gives 39, show
// gives 38, and any other event gives -1.
int ZXSupport::reason() const
{
    switch (evType) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return 40;
    case QEvent::Resize:
        return 39;
    case QEvent::Show:
        return 38;
    default:
        return -1;
    }
}

// Casts down to the concrete T first and then up to ZXSupport, so the mixed-in base gets its
// pointer adjustment. This is only valid when o really is a T, which the class-name match in
// zSupportOf ensures.
template <class T> static ZXSupport *asSupport(QObject *o)
{
    return static_cast<ZXSupport *>(static_cast<T *>(o));
}

ZXSupport *zSupportOf(QObject *o)
{
    if (o == nullptr)
        return nullptr;
    // Compares the most-derived class name exactly, so a subclass with its own meta-object is not
    // found and yields null.
    const char *c = o->metaObject()->className();
    static const struct {
        const char *name;
        ZXSupport *(*cast)(QObject *);
    } classes[] = {
        {"ZForm", asSupport<ZForm>},
        {"ZSplitter", asSupport<ZSplitter>},
        {"ZDialog", asSupport<ZDialog>},
        {"ZMainWindow", asSupport<ZMainWindow>},
        {"ZFrame", asSupport<ZFrame>},
        {"ZScrollView", asSupport<ZScrollView>},
        {"ZLabel", asSupport<ZLabel>},
        {"ZPushButton", asSupport<ZPushButton>},
        {"ZLineEdit", asSupport<ZLineEdit>},
        {"ZTextEdit", asSupport<ZTextEdit>},
        {"ZListBox", asSupport<ZListBox>},
        {"ZComboBox", asSupport<ZComboBox>},
        {"ZButtonGroup", asSupport<ZButtonGroup>},
        {"ZMenuBar", asSupport<ZMenuBar>},
        {"ZPopupMenu", asSupport<ZPopupMenu>},
        {"ZToolButton", asSupport<ZToolButton>},
        {"ZListView", asSupport<ZListView>},
        {"ZDrawArea", asSupport<ZDrawArea>},
        {"ZScrollBar", asSupport<ZScrollBar>},
        {"ZSlider", asSupport<ZSlider>},
        {"ZScaleBar", asSupport<ZScaleBar>},
    };
    // A linear scan, and the first exact name match picks the cast. An unlisted class gives null.
    for (const auto &k : classes)
        if (std::strcmp(c, k.name) == 0)
            return k.cast(o);
    return nullptr;
}

/* ---- ZChildQueue ---- */

void ZChildQueue::add(QObject *container, QObject *child)
{
    (void)container;
    // Layouts and other non-widget children are never queued.
    if (child->isWidgetType())
        pending.append(QPointer<QWidget>(static_cast<QWidget *>(child)));
}

void ZChildQueue::remove(QObject *child)
{
    // Walks backwards so removeAt does not shift entries that are still to be checked. Entries
    // whose widget has already been destroyed are dropped as well.
    for (int i = pending.size() - 1; i >= 0; i--)
        if (pending[i].data() == child || pending[i].isNull())
            pending.removeAt(i);
}

QList<QPointer<QWidget>> ZChildQueue::take()
{
    QList<QPointer<QWidget>> out;
    // The swap empties the queue and hands every pending entry to the caller in one step. Children
    // created during placement start a fresh batch.
    out.swap(pending);
    return out;
}

/* ---- ZForm ---- */

/* The attachments of a form child, when its class carries them. */
static const int *formChildAttachments(QObject *child)
{
    /* a tree list view counts too: a row after it must not take its stretch */
    static const char *const classes[] = {"ZPushButton", "ZLabel",      "ZComboBox",  "ZTextEdit",    "ZListBox",
                                          "ZLineEdit",   "ZSplitter",   "ZListView",  "ZButtonGroup", "ZForm",
                                          "ZDrawArea",   "ZScrollView", "ZScrollBar", "ZScaleBar",    "ZFrame"};
    // Only the listed classes report attachments. Any other widget, including ones zSupportOf
    // knows such as ZMenuBar, gets null and is placed with no stretch logic.
    const char *c = child->metaObject()->className();
    for (const char *k : classes)
        if (std::strcmp(c, k) == 0) {
            ZXSupport *s = zSupportOf(child);
            return s ? s->attachments : nullptr;
        }
    return nullptr;
}

ZForm::ZForm(QWidget *parent, const char *name, const int *attach, bool noMargins, bool withRows)
    : QWidget(parent), ZXSupport(nullptr, -1, attach)
{
    setObjectName(name ? name : "");
    // Without rows, childEvent queues nothing, and newRow and placeChild do nothing, so children
    // keep whatever geometry they are given.
    if (withRows) {
        rows = new QVBoxLayout(this);
        rows->setObjectName(name ? name : "");
        rows->setContentsMargins(0, 0, 0, 0);
    }
    applyAttachmentPolicy(this);
    // These values do not touch the column, whose margins are 0. They are applied to each row that
    // newRow creates later.
    spacing = margin = noMargins ? 0 : 2;
}

void ZForm::childEvent(QChildEvent *e)
{
    QWidget::childEvent(e);
    // ChildAdded arrives while the child's base constructor is still running, so its class name
    // would not yet be final. Placement is therefore deferred through a queued call. Only one call
    // is posted per batch, when the queue turns from empty to non-empty.
    if (e->type() == QEvent::ChildAdded && rows != nullptr && e->child()->isWidgetType()) {
        bool wasEmpty = queue.empty();
        queue.add(this, e->child());
        if (wasEmpty)
            QMetaObject::invokeMethod(this, &ZForm::flushChildren, Qt::QueuedConnection);
    } else if (e->type() == QEvent::ChildRemoved) {
        // A widget that is deleted or reparented before the flush is never placed.
        queue.remove(e->child());
    }
}

void ZForm::flushChildren()
{
    // Children are placed in the order they were added. Any widget destroyed or moved to another
    // parent since is skipped. newRow, endRow and the stretch setters call this synchronously, so
    // pending children land in the row that was current when they were created.
    for (QPointer<QWidget> &w : queue.take())
        if (w && w->parent() == this)
            placeChild(w.data());
}

void ZForm::placeChild(QWidget *child)
{
    // Children created before the first newRow stay outside the layout.
    if (rows == nullptr || currentRow == nullptr)
        return;
    const int *a = formChildAttachments(child);
    // All four attachments at -1 mark an overlay child. The first one is laid out normally and
    // sets overlayCount to 1. Each later one disables the column and the current row, is lowered
    // below its siblings, and is kept out of the layout; resizeEvent then stretches every child
    // over the form.
    if (a && a[0] == -1 && a[1] == -1 && a[2] == -1 && a[3] == -1) {
        if (overlayCount > 0) {
            if (rows->isEnabled())
                rows->setEnabled(false);
            if (currentRow->isEnabled())
                currentRow->setEnabled(false);
            overlayCount++;
            child->lower();
            return;
        }
        overlayCount = 1;
    }
    // This branch handles the first child of a new row. A left of -2 or a positive left puts a
    // stretch before it. In the first row, a top of -2 or a positive top puts a stretch above the
    // row.
    if (rowStarted && !expand) {
        if (a) {
            const int top = a[ZATT_TOP], left = a[ZATT_LEFT];
            if (left == -2 || left > 0)
                currentRow->addStretch(1);
            if (rowCount == 1 && (top == -2 || top > 0))
                rows->insertStretch(0, 1);
            // For later rows, this compares the previous row's first bottom with this top. For
            // example, firstBottom 30 with top 50 inserts a stretch between the rows, while top 30
            // keeps them adjacent. Two -2 values also insert one.
            if (rowCount > 1 && ((firstBottom == -2 && top == -2) || (firstBottom == -2 && top > 0) ||
                                 (firstBottom > 0 && top > firstBottom)))
                rows->insertStretch(rowCount - 1, 1);
            // The first child's attachments feed the next row's comparison and endRows.
            firstTop = a[ZATT_TOP];
            firstBottom = a[ZATT_BOTTOM];
            firstLeft = a[ZATT_LEFT];
            firstRight = a[ZATT_RIGHT];
        }
        rowStarted = false;
        // The first child's vertical policy becomes the row's policy, which later children in the
        // row are given at 211.
        rowVerticalSizeType = (int)child->sizePolicy().verticalPolicy();
    } else if (a && !expand) {
        const int left = a[ZATT_LEFT];
        // Between siblings, prevRight 40 with left 60 adds a gap stretch, but left 40 does not. A
        // prevRight of -2 adds one for a left of -2 or any positive left.
        if ((prevRight == -2 && left == -2) || (prevRight == -2 && left > 0) || (prevRight > 0 && left > prevRight))
            currentRow->addStretch(1);
        QSizePolicy p = child->sizePolicy();
        p.setVerticalPolicy(QSizePolicy::Policy(rowVerticalSizeType));
        child->setSizePolicy(p);
    }
    // prev* always track the last placed child that has attachments. Children without attachments
    // leave them unchanged.
    if (a) {
        prevTop = a[ZATT_TOP];
        prevBottom = a[ZATT_BOTTOM];
        prevLeft = a[ZATT_LEFT];
        prevRight = a[ZATT_RIGHT];
    }
    // Once an overlay has disabled the current row, later children of that row are not added to it
    // either.
    if (currentRow->isEnabled())
        currentRow->addWidget(child, 0);
}

int ZForm::newRow()
{
    if (rows == nullptr)
        return 0;
    // The flush runs first, so children still pending go into the old row and not the new one.
    flushChildren();
    currentRow = new QHBoxLayout();
    currentRow->setContentsMargins(margin, margin, margin, margin);
    currentRow->setSpacing(spacing);
    rows->addLayout(currentRow, 0);
    rowStarted = true;
    // Returns the 1-based number of the new row, or 0 when there is no column.
    return ++rowCount;
}

void ZForm::setMarginSpacing(int m, int s)
{
    // A negative value keeps the current setting. New values reach the current row and later rows,
    // not earlier ones.
    if (m >= 0) {
        margin = m;
        if (currentRow)
            currentRow->setContentsMargins(m, m, m, m);
    }
    if (s >= 0) {
        spacing = s;
        if (currentRow)
            currentRow->setSpacing(s);
    }
}

void ZForm::endRow()
{
    flushChildren();
    // A last child with right -2 or right 1 to 99 gets a trailing stretch that packs the row to
    // the left. For example, 50 adds one, while 0 or 100 does not.
    if (currentRow && (prevRight == -2 || (prevRight >= 1 && prevRight <= 99)))
        currentRow->addStretch(1);
}

void ZForm::endRows()
{
    flushChildren();
    // Applies the same 1 to 99 or -2 rule to the last row's first bottom, adding a stretch below
    // all rows, and only once at least one row exists.
    if (rows && rowCount > 0 && (firstBottom == -2 || (firstBottom >= 1 && firstBottom <= 99)))
        rows->addStretch(1);
}

void ZForm::setRowStretch(int top, int bottom)
{
    if (rows == nullptr || currentRow == nullptr)
        return;
    flushChildren();
    // Only negatives other than -2 make the current row grow vertically. For example, (-1,-1)
    // gives stretch 1, while (-2,-1) or (0,-1) leaves it at 0.
    if (top != -2 && bottom != -2 && top < 0 && bottom < 0)
        rows->setStretchFactor(currentRow, 1);
}

void ZForm::setChildStretch(QWidget *w, int left, int right)
{
    if (rows == nullptr || currentRow == nullptr)
        return;
    flushChildren();
    // Any pair without -2, zeros included, gives stretch 1. This has no effect if w is not an item
    // of the current row.
    if (left != -2 && right != -2)
        currentRow->setStretchFactor(w, 1);
}

void ZForm::moveToRow(QWidget *w, int index)
{
    if (w == nullptr || index == rowCount - 1 || rows == nullptr)
        return;
    flushChildren();
    int removed = 0;
    // Scans backwards so takeAt keeps lower indices valid. Stretch items are skipped and kept. A
    // row whose first item is not a visible widget is deleted, and so is the item at index
    // rowCount-1 when index is 0 or more. Deleting a row layout does not delete its widgets.
    for (int i = rows->count() - 1; i >= 0; i--) {
        QLayoutItem *item = rows->itemAt(i);
        QLayout *row = item->layout();
        if (row == nullptr)
            continue;
        QLayoutItem *first = row->count() > 0 ? row->itemAt(0) : nullptr;
        bool visibleWidget = first && first->widget() && first->widget()->isVisible();
        if (!visibleWidget || (index >= 0 && i + 1 == rowCount)) {
            delete rows->takeAt(i);
            if (row == currentRow)
                currentRow = nullptr;
            removed++;
        }
    }
    rowCount -= removed;
    // A negative index only performs the cleanup. Otherwise w gets a fresh row at index, clamped
    // to the item count. That row becomes current, and w's attachments set its stretch.
    if (index >= 0) {
        QHBoxLayout *row = new QHBoxLayout();
        row->setContentsMargins(margin, margin, margin, margin);
        row->setSpacing(spacing);
        rows->insertLayout(qMin(index, rows->count()), row);
        rowCount++;
        currentRow = row;
        row->addWidget(w);
        ZXSupport *s = zSupportOf(w);
        if (s) {
            setRowStretch(s->attachments[ZATT_TOP], s->attachments[ZATT_BOTTOM]);
            setChildStretch(w, s->attachments[ZATT_LEFT], s->attachments[ZATT_RIGHT]);
        }
    }
    updateGeometry();
}

QSize ZForm::sizeHint() const
{
    // The layout's hint is used unless the column is empty or disabled in overlay mode. In that
    // case the hint is the union of every child's hint and minimum size. For example, 80x20 and
    // 40x60 give 80x60, no children give an invalid size, and all-zero sizes give 100x50.
    if (rows == nullptr || (rows->count() > 0 && rows->isEnabled()))
        return QWidget::sizeHint();
    QSize s(-1, -1);
    bool any = false;
    for (QObject *o : children()) {
        if (!o->isWidgetType())
            continue;
        QWidget *w = static_cast<QWidget *>(o);
        any = true;
        s = s.expandedTo(w->sizeHint()).expandedTo(w->minimumSize());
    }
    if (!any)
        return QSize(-1, -1);
    if (s.width() == 0 && s.height() == 0)
        return QSize(100, 50);
    return s;
}

void ZForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // With the layout disabled by overlays, every widget child is stacked at the form's full size.
    if (overlayCount >= 2)
        for (QObject *o : children())
            if (o->isWidgetType())
                static_cast<QWidget *>(o)->setGeometry(0, 0, width(), height());
}

/* ---- ZSplitter ---- */

ZSplitter::ZSplitter(QWidget *parent, const char *name, const int *attach)
    : QSplitter(parent), ZXSupport(nullptr, -1, attach)
{
    setObjectName(name ? name : "");
    applyAttachmentPolicy(this);
}

bool ZSplitter::event(QEvent *e)
{
    const bool done = QSplitter::event(e);
    // The base handles the event first, and then the kept pane sizes are refitted after every
    // layout change and on show.
    if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show)
        fitKeptPanes();
    return done;
}

void ZSplitter::fitKeptPanes()
{
    // Every pane but the last keeps its clamped hint size when it has no stretch along the
    // orientation and is not hidden, and the last pane takes what remains. For example, a total of
    // 500 with hints 120 and 80 gives 120, 80 and 300.
    const int n = count();
    if (n < 2 || !isVisible())
        return;
    const bool horizontal = orientation() == Qt::Horizontal;
    QList<int> now = sizes();
    int total = 0;
    for (int s : now)
        total += s;
    bool changed = false;
    // fittedHints keeps the last size applied to each pane. A pane is reset only when its hint
    // changes, so a handle the user dragged is not snapped back on the next layout request. New
    // entries start at -1, so the first fit always applies.
    fittedHints.resize(n, -1);
    for (int i = 0; i < n - 1; i++) {
        QWidget *w = widget(i);
        const QSizePolicy p = w->sizePolicy();
        if ((horizontal ? p.horizontalStretch() : p.verticalStretch()) != 0 || w->isHidden())
            continue;
        const QSize hint = w->sizeHint().expandedTo(w->minimumSizeHint());
        int want = horizontal ? hint.width() : hint.height();
        want = qBound(horizontal ? w->minimumWidth() : w->minimumHeight(), want,
                      horizontal ? w->maximumWidth() : w->maximumHeight());
        if (want == fittedHints[i])
            continue;
        fittedHints[i] = want;
        if (now[i] != want) {
            now[i] = want;
            changed = true;
        }
    }
    if (!changed)
        return;
    int rest = total;
    for (int i = 0; i < n - 1; i++)
        rest -= now[i];
    // If the kept panes exceed the total, the last pane gets 0 rather than a negative size.
    now[n - 1] = qMax(0, rest);
    setSizes(now);
}

/* ---- ZDialog ---- */

ZDialog::ZDialog(QWidget *parent, const char *name, int v, bool modal, Qt::WindowFlags f)
    : QDialog(parent, f), ZXSupport(nullptr, -1, nullptr), value(v)
{
    setObjectName(name ? name : "");
    setModal(modal);
}

void ZDialog::moveEvent(QMoveEvent *e)
{
    // Calls QWidget directly, skipping QDialog. The geometry routine runs on every move and every
    // resize.
    QWidget::moveEvent(e);
    if (geometryRoutine)
        geometryRoutine(geometryData);
}

void ZDialog::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    if (geometryRoutine)
        geometryRoutine(geometryData);
}

void ZDialog::closeEvent(QCloseEvent *e)
{
    // Closing only notifies the callback with the dialog, its client data and value. Ignoring the
    // event keeps the window open.
    if (callback)
        callback(static_cast<QWidget *>(this), clientData, value);
    e->ignore();
}

void ZDialog::changeEvent(QEvent *e)
{
    // Fires only when the dialog becomes active. The flag blocks re-entry if the routine itself
    // changes activation.
    if (e->type() == QEvent::ActivationChange && activationRoutine && !inActivationRoutine && isActiveWindow()) {
        inActivationRoutine = true;
        activationRoutine(activationData);
        inActivationRoutine = false;
    }
    QDialog::changeEvent(e);
}

/* ---- ZMainWindow ---- */

ZMainWindow::ZMainWindow(QWidget *parent, const char *name)
    : QMainWindow(parent, Qt::Window), ZXSupport(nullptr, -1, nullptr)
{
    setObjectName(name ? name : "");
}

bool ZMainWindow::event(QEvent *e)
{
    // Runs the routine on every WindowActivate before the base handles it, with no re-entry guard.
    if (e->type() == QEvent::WindowActivate && activationRoutine)
        activationRoutine(activationData);
    return QMainWindow::event(e);
}

void ZMainWindow::setVisible(bool visible)
{
    // On the first show without an explicit resize, the window is sized to its hint, clipped to
    // the screen. For example, 1600x1200 on a 1280x1024 screen gives 1280x1024, and an empty hint
    // keeps the default.
    if (visible && !testAttribute(Qt::WA_Resized)) {
        QSize hint = sizeHint();
        if (!hint.isEmpty()) {
            QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
            if (s)
                hint = hint.boundedTo(s->size());
            resize(hint);
        }
    }
    QMainWindow::setVisible(visible);
}

void ZMainWindow::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    if (geometryRoutine)
        geometryRoutine(geometryData);
}

void ZMainWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (geometryRoutine)
        geometryRoutine(geometryData);
}

void ZMainWindow::closeEvent(QCloseEvent *e)
{
    // Always passes 0 as the value, and the window is not closed here.
    if (callback)
        callback(static_cast<QWidget *>(this), clientData, 0);
    e->ignore();
}

void ZMainWindow::showEvent(QShowEvent *e)
{
    /* a tool bar masked away (an insensitive element) stays hidden */
    for (QToolBar *tb : findChildren<QToolBar *>())
        if (!tb->property("zMasked").toBool())
            tb->show();
    QWidget::showEvent(e);
}

void ZMainWindow::hideEvent(QHideEvent *e)
{
    // Every descendant tool bar is hidden, but showEvent brings back only those without zMasked
    // set.
    for (QToolBar *tb : findChildren<QToolBar *>())
        tb->hide();
    QWidget::hideEvent(e);
}

/* ---- ZFrame ---- */

ZFrame::ZFrame(QWidget *parent, const char *name, const int *attach) : QFrame(parent), ZXSupport(nullptr, -1, attach)
{
    setObjectName(name ? name : "");
    column = new QVBoxLayout(this);
    column->setObjectName(name ? name : "");
    column->setContentsMargins(0, 0, 0, 0);
    // Children are stacked in the column in creation order, through the same deferred queue as
    // ZForm.
    applyAttachmentPolicy(this);
}

void ZFrame::setLayoutMargin(int m)
{
    column->setContentsMargins(m, m, m, m);
    // The margin is stored as well as applied immediately.
    margin = m;
}

void ZFrame::childEvent(QChildEvent *e)
{
    QFrame::childEvent(e);
    if (e->type() == QEvent::ChildAdded && e->child()->isWidgetType()) {
        bool wasEmpty = queue.empty();
        queue.add(this, e->child());
        if (wasEmpty)
            QMetaObject::invokeMethod(this, &ZFrame::flushChildren, Qt::QueuedConnection);
    } else if (e->type() == QEvent::ChildRemoved) {
        queue.remove(e->child());
    }
}

void ZFrame::flushChildren()
{
    for (QPointer<QWidget> &w : queue.take()) {
        // Menus parented to the frame are skipped so popups never become column items.
        if (!w || w->parent() != this || w->inherits("QMenu"))
            continue;
        // With expand set, each placed child is forced to expand in both directions.
        if (expand)
            w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        column->addWidget(w.data());
    }
}

/* ---- ZScrollView ---- */

ZScrollView::ZScrollView(QWidget *parent, const char *name, const int *attach)
    : QScrollArea(parent), ZXSupport(nullptr, -1, attach)
{
    setObjectName(name ? name : "");
    setFocusPolicy(Qt::StrongFocus);
    // While the area stays resizable, fitContents returns at once and the area sizes the form
    // itself.
    setWidgetResizable(true);
    applyAttachmentPolicy(this);
}

ZForm *ZScrollView::setContentForm(ZForm *form)
{
    // Returns the previous form, or the new form itself when none was set before. A null form
    // clears the pointer but leaves the area's widget.
    ZForm *previous = contentForm ? contentForm : form;
    contentForm = form;
    if (form) {
        setWidget(form);
        form->installEventFilter(this);
    }
    return previous;
}

bool ZScrollView::eventFilter(QObject *o, QEvent *e)
{
    const bool done = QScrollArea::eventFilter(o, e);
    if (o == contentForm && e->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &ZScrollView::fitContents, Qt::QueuedConnection);
    return done;
}

void ZScrollView::fitContents()
{
    if (contentForm == nullptr || widgetResizable())
        return;
    // Activating first makes sizeHint reflect pending layout changes, and the form is kept at
    // least 1x1.
    if (QLayout *l = contentForm->layout())
        l->activate();
    contentForm->resize(contentForm->sizeHint().expandedTo(QSize(1, 1)));
}

QSize ZScrollView::sizeHint() const
{
    // Pads to the minimum contents size plus the frame on both sides. For example, a minimum of
    // 200, a frame of 1 and a hint of 150 give 202.
    QSize s = expand ? size() : QScrollArea::sizeHint();
    if (s.width() < minimumContentsWidth)
        s.setWidth(minimumContentsWidth + 2 * frameWidth());
    if (s.height() < minimumContentsHeight)
        s.setHeight(minimumContentsHeight + 2 * frameWidth());
    return s;
}

QSize ZScrollView::minimumSizeHint() const
{
    // Just room for one scroll bar's thickness in each direction plus the frame.
    return QSize(verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
                 horizontalScrollBar()->sizeHint().height() + 2 * frameWidth());
}

/* ---- ZLabel ---- */

ZLabel::ZLabel(const QString &text, QWidget *parent, const char *name, const int *attach)
    : QLabel(text, parent), ZXSupport(nullptr, -1, attach)
{
    setObjectName(name ? name : "");
    applyAttachmentPolicy(this);
}

QSize ZLabel::sizeHint() const
{
    // With expand set, the first hint query switches the vertical policy to Expanding, casting
    // away const. The policy is set only when it differs.
    if (expand) {
        ZLabel *self = const_cast<ZLabel *>(this);
        QSizePolicy p = sizePolicy();
        if (p.verticalPolicy() != QSizePolicy::Expanding) {
            p.setVerticalPolicy(QSizePolicy::Expanding);
            self->setSizePolicy(p);
        }
    }
    return QLabel::sizeHint();
}
