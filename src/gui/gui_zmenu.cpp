/* gui_zmenu.cpp
 *     Menus that report chosen items by id, the mouse filter, the socket
 *     notifier, the start-up splash, tool buttons, list views and the coloured
 *     and picture entries of popup menus. */
#include "gui_qt_p.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <cmath>

/* ---- ZMenuBar ---- */

ZMenuBar::ZMenuBar(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach)
    : QMenuBar(parent), ZXSupport(cb, data, attach)
{
    setObjectName(name ? name : "");
    // Every slot starts with id -1, which registerPopup and findPopup never match because they
    // reject negative ids.
    for (Entry &e : popups)
        e = {nullptr, -1};
    connect(this, &QMenuBar::triggered, this, &ZMenuBar::actionTriggered);
    connect(this, &QMenuBar::hovered, this, &ZMenuBar::actionHovered);
}

QAction *ZMenuBar::insertItem(const QString &text, int id)
{
    QAction *a = addAction(text);
    a->setData(id);
    // ids maps the caller's id to the action, so hlCallback can check that the entry still belongs
    // to the bar.
    ids.insert(id, a);
    return a;
}

void ZMenuBar::registerPopup(QWidget *menu, int id)
{
    if (id < 0)
        return;
    // Registering an id again only replaces its menu. A new id is dropped without notice once all
    // ZMENUBAR_POPUPS slots are in use.
    for (int i = 0; i < popupCount; i++)
        if (popups[i].id == id) {
            popups[i].menu = menu;
            return;
        }
    if (popupCount >= ZMENUBAR_POPUPS)
        return;
    popups[popupCount++] = {menu, id};
}

QWidget *ZMenuBar::findPopup(int id) const
{
    if (id < 0)
        return nullptr;
    for (int i = 0; i < popupCount; i++)
        if (popups[i].id == id)
            return popups[i].menu;
    return nullptr;
}

void ZMenuBar::runXCallback(int id)
{
    // inCallback blocks re-entry, for example a hover signal raised while the callback is changing
    // the menu.
    if (inCallback || callback == nullptr)
        return;
    inCallback = true;
    callback(static_cast<QWidget *>(this), clientData, id);
    inCallback = false;
}

void ZMenuBar::hlCallback(int id)
{
    QAction *a = ids.value(id, nullptr);
    // Hovering reports through the same callback and with the same id as choosing, but only for
    // actions still present in the bar.
    if (a && actions().contains(a))
        runXCallback(id);
}

void ZMenuBar::actionTriggered(QAction *a)
{
    // QMenuBar::triggered also fires for actions inside its submenus. The contains test limits
    // reports to the bar's own entries, and actions without an id are ignored.
    if (actions().contains(a) && a->data().isValid())
        runXCallback(a->data().toInt());
}

void ZMenuBar::actionHovered(QAction *a)
{
    if (a->data().isValid())
        hlCallback(a->data().toInt());
}

/* ---- ZPopupMenu ---- */

ZPopupMenu::ZPopupMenu(QWidget *parent, const char *name, ZCallback cb, const int *attach)
    : QMenu(parent), ZXSupport(cb, -1, attach)
{
    setObjectName(name ? name : "");
    connect(this, &QMenu::triggered, this, &ZPopupMenu::actionTriggered);
}

QAction *ZPopupMenu::insertItem(const QString &text, int id)
{
    QAction *a = addAction(text);
    // The action was already added by addAction, and insertAction's contains test keeps it from
    // being added twice.
    insertAction(a, id);
    return a;
}

void ZPopupMenu::insertAction(QAction *a, int id)
{
    a->setData(id);
    if (!actions().contains(a))
        addAction(a);
    ids.insert(id, a);
}

void ZPopupMenu::runXCallback(int id)
{
    // Unlike the other widgets, the chosen id goes in the client-data position and the last
    // argument is always 0.
    if (callback)
        callback(static_cast<QWidget *>(this), id, 0);
}

void ZPopupMenu::actionTriggered(QAction *a)
{
    if (actions().contains(a) && a->data().isValid())
        runXCallback(a->data().toInt());
}

/* ---- ZMouseFilter ---- */

ZMouseFilter::ZMouseFilter(int kind, ZMouseRoutine r, int d) : QObject(nullptr), datum(d), routine(r)
{
    // Kinds 1 to 3 select the left, middle or right button. Any other kind leaves NoButton, which
    // eventFilter never matches, so the filter does nothing.
    switch (kind) {
    case 1:
        button = Qt::LeftButton;
        break;
    case 2:
        button = Qt::MiddleButton;
        break;
    case 3:
        button = Qt::RightButton;
        break;
    default:
        button = Qt::NoButton;
        break;
    }
}

bool ZMouseFilter::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress && routine) {
        QMouseEvent *me = static_cast<QMouseEvent *>(e);
        if (button != Qt::NoButton && me->button() == button) {
            // Returning true swallows the press, so the watched object never sees the matching
            // button.
            routine(static_cast<void *>(watched), static_cast<void *>(me), datum);
            return true;
        }
    }
    return QObject::eventFilter(watched, e);
}

/* ---- ZSocketNotifier ---- */

ZSocketNotifier::ZSocketNotifier(int socket, QSocketNotifier::Type type, ZSocketRoutine r, QObject *parent)
    : QSocketNotifier(socket, type, parent), routine(r)
{
    connect(this, &QSocketNotifier::activated, this,
            [this](QSocketDescriptor d, QSocketNotifier::Type) { runXCallback((int)(qintptr)d); });
}

void ZSocketNotifier::runXCallback(int socket)
{
    if (inCallback)
        return;
    inCallback = true;
    // The routine receives the address of a local copy of the descriptor, which is valid only for
    // the length of the call.
    if (routine)
        routine(this, &socket, 0);
    inCallback = false;
}

/* ---- ZSplash ---- */

ZSplash::ZSplash(const QPixmap *pic, const QPixmap *second, const char *t, const char *f, const char *v)
    : QFrame(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName("Splash");
    setFrameStyle(QFrame::Panel | QFrame::Plain);
    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->setContentsMargins(frameWidth(), frameWidth(), frameWidth(), frameWidth());
    canvas = new QWidget(this);
    if (pic == nullptr || pic->isNull()) {
        // Without a usable picture, the canvas gets a fixed 400x440 size and paintCanvas draws the
        // text on white.
        canvas->setFixedSize(400, 440);
    } else {
        picture = pic;
        canvas->setFixedSize(pic->size());
    }
    secondPicture = second;
    layout->addWidget(canvas);
    title = t ? QString::fromLocal8Bit(t) : QString("");
    footnote = f ? QString::fromLocal8Bit(f) : QString("");
    if (v)
        version = QString("Version %1").arg(QString::fromLocal8Bit(v));
    canvas->installEventFilter(this);
    layout->activate();
    QScreen *s = QGuiApplication::primaryScreen();
    if (s) {
        QSize d = s->size(), h = sizeHint();
        // The window is centred on the primary screen and clamped to 0 when it is larger. For
        // example, a 1920x1080 screen and a 402x442 hint give (759, 319).
        move(d.width() - h.width() >= 0 ? (d.width() - h.width()) / 2 : 0,
             d.height() - h.height() >= 0 ? (d.height() - h.height()) / 2 : 0);
    }
}

bool ZSplash::eventFilter(QObject *o, QEvent *e)
{
    // The splash paints its canvas itself and returns true, so the canvas's own paint handling
    // never runs.
    if (o == canvas && e->type() == QEvent::Paint) {
        paintCanvas();
        return true;
    }
    return QFrame::eventFilter(o, e);
}

/* Lowers the point size while the text does not fit between x 18 and the
 * right edge; never below 1 point. */
static void shrinkToFit(QFont &font, const QString &text, int width)
{
    // For example, with a width of 400, text 390 pixels wide leaves 400-390-18 = -8, so the size
    // drops one point and the text is measured again.
    while (font.pointSize() > 1 &&
           width - QFontMetrics(font).boundingRect(QRect(), Qt::TextExpandTabs, text).width() - 18 < 0)
        font.setPointSize(font.pointSize() - 1);
}

void ZSplash::paintCanvas()
{
    QPainter p(canvas);
    const int W = canvas->width(), H = canvas->height();
    QColor shadow, textColour;
    if (picture) {
        p.drawPixmap(0, 0, *picture);
        shadow = Qt::black;
        textColour = Qt::white;
    } else {
        p.fillRect(canvas->rect(), Qt::white);
        shadow = Qt::gray;
        textColour = Qt::black;
    }
    auto box = [](const QFont &f, const QString &t) {
        QRect r = QFontMetrics(f).boundingRect(QRect(), Qt::TextExpandTabs, t);
        // Drawing boxes are 20% larger than the measured text so that italic and bold glyphs are
        // not clipped.
        return QSize((int)(r.width() * 1.2), (int)(r.height() * 1.2));
    };
    auto drawAt = [&](const QFont &f, const QString &t, int x, int y, const QColor &c, int align) {
        p.setFont(f);
        p.setPen(c);
        QSize b = box(f, t);
        p.drawText(QRect(x, y, b.width(), b.height()), align, t);
    };
    QFont font("Arial");
    // Each text is drawn twice: first in the shadow colour one pixel right and down, then in the
    // text colour on top.
    if (!picture && !title.isEmpty()) {
        QFont f = font;
        f.setPointSize(16);
        f.setBold(true);
        f.setItalic(true);
        QSize b = box(f, title);
        // The title is drawn only without a picture, centred on the canvas, because a picture is
        // expected to carry its own title.
        drawAt(f, title, 1 + (W - b.width()) / 2, 1 + (H - b.height()) / 2, shadow, Qt::AlignCenter);
        drawAt(f, title, (W - b.width()) / 2, (H - b.height()) / 2, Qt::blue, Qt::AlignCenter);
    }
    if (!version.isEmpty()) {
        QFont f = font;
        f.setPointSize(14);
        f.setBold(true);
        shrinkToFit(f, version, W);
        drawAt(f, version, 19, H - 48, shadow, Qt::AlignLeft);
        drawAt(f, version, 18, H - 49, textColour, Qt::AlignLeft);
    }
    QFont small = font;
    small.setPointSize(9);
    small.setBold(true);
    if (!footnote.isEmpty()) {
        drawAt(small, footnote, 19, H - 22, shadow, Qt::AlignLeft);
        drawAt(small, footnote, 18, H - 23, textColour, Qt::AlignLeft);
    }
    if (!message.isEmpty()) {
        QFont f = small;
        shrinkToFit(f, message, W);
        // The message follows the footnote on the same baseline, starting at 18 plus 110% of the
        // footnote's width. For example, a 100-pixel footnote puts the message at x 128.
        double fw = 1.1 * QFontMetrics(f).horizontalAdvance(footnote);
        drawAt(f, message, (int)(18 + fw + 1), H - 22, shadow, Qt::AlignLeft);
        drawAt(f, message, (int)(18 + fw), H - 23, textColour, Qt::AlignLeft);
    }
}

/* ---- ZToolButton ---- */

ZToolButton::ZToolButton(const QIcon &icon, const QString &label, QWidget *toolBar, const char *name, ZCallback cb,
                         int data, int value, QWidget *owner)
    : QToolButton(toolBar), ZXSupport(cb, data, nullptr), groupValue(value), groupOwner(owner)
{
    setObjectName(name ? name : "");
    setIcon(icon);
    setText(label);
    setToolTip(label);
    connect(this, &QToolButton::clicked, this, &ZToolButton::runXCallback);
}

ZToolButton::ZToolButton(QWidget *parent, const char *name, ZCallback cb, int data)
    : QToolButton(parent), ZXSupport(cb, data, nullptr), groupValue(0)
{
    setObjectName(name ? name : "");
    connect(this, &QToolButton::clicked, this, &ZToolButton::runXCallback);
}

int ZToolButton::runXCallback()
{
    // Without a callback, 0 is returned.
    if (callback == nullptr)
        return 0;
    // A button that belongs to a group reports as its owner widget, with its groupValue as the
    // call data.
    if (groupOwner)
        return callback(groupOwner.data(), clientData, groupValue);
    return callback(static_cast<QWidget *>(this), clientData, 0);
}

void ZToolButton::mousePressEvent(QMouseEvent *e)
{
    evType = e->type();
    evState = zStateOf(e);
    QWidget *focus = window()->focusWidget();
    // The focus goes to the button and straight back to the widget that had it. That runs the
    // other widget's focus-out handling before this button acts; for a ZLineEdit, that may accept
    // its text.
    if (focus && focus != this) {
        setFocus(Qt::MouseFocusReason);
        focus->setFocus(Qt::MouseFocusReason);
    }
    QToolButton::mousePressEvent(e);
}

void ZToolButton::mouseReleaseEvent(QMouseEvent *e)
{
    evType = e->type();
    evState = zStateOf(e);
    QToolButton::mouseReleaseEvent(e);
}

void ZToolButton::keyPressEvent(QKeyEvent *e)
{
    evType = e->type();
    evState = zStateOf(e);
    QToolButton::keyPressEvent(e);
}

void ZToolButton::keyReleaseEvent(QKeyEvent *e)
{
    evType = e->type();
    evState = zStateOf(e);
    QToolButton::keyReleaseEvent(e);
}

/* ---- ZListView ---- */

ZListView::ZListView(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach)
    : QTreeWidget(parent), ZXSupport(cb, data, attach)
{
    setObjectName(name ? name : "");
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &ZListView::runXDoubleClickCallback);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { runClickCallback(item); });
    connect(this, &QTreeWidget::itemSelectionChanged, this, &ZListView::runSelectionChangedCallback);
    applyAttachmentPolicy(this);
}

// Reason 0 means a click or a selection change and 1 means a double click or Enter. inCallback
// keeps a selection changed inside the callback from reporting again.
void ZListView::call(int reason)
{
    if (inCallback || callback == nullptr)
        return;
    inCallback = true;
    callback(static_cast<QWidget *>(this), clientData, reason);
    inCallback = false;
}

void ZListView::runXDoubleClickCallback(QTreeWidgetItem *, int)
{
    call(1);
}

void ZListView::runClickCallback(QTreeWidgetItem *)
{
    call(0);
}

void ZListView::runReturnPressed(QTreeWidgetItem *)
{
    call(1);
}

void ZListView::runSelectionChangedCallback()
{
    call(0);
}

void ZListView::keyPressEvent(QKeyEvent *e)
{
    // Enter on a current item reports like a double click and is consumed. With no current item,
    // the key goes to the base class.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentItem()) {
        runReturnPressed(currentItem());
        e->accept();
        return;
    }
    QTreeWidget::keyPressEvent(e);
}

/* ---- ZCustomMenuItem ---- */

namespace
{
/* The widget that shows a coloured menu entry and chooses it on a click. */
class ZCustomMenuWidget : public QWidget
{
public:
    ZCustomMenuWidget(ZCustomMenuItem *i, QWidget *parent) : QWidget(parent), item(i) {}
    QSize sizeHint() const override { return item->sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        item->paint(&p, 0, 0, width(), height());
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The release must be the left button and land inside the widget, so dragging off the
        // entry cancels it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
            item->trigger();
            // After triggering, the nearest enclosing QMenu is closed, as a normal menu entry
            // would close it.
            for (QWidget *w = parentWidget(); w; w = w->parentWidget())
                if (QMenu *m = qobject_cast<QMenu *>(w)) {
                    m->close();
                    break;
                }
        }
    }

private:
    ZCustomMenuItem *item;
};
} // namespace

ZCustomMenuItem::ZCustomMenuItem(QWidget *w) : QWidgetAction(w)
{
    // Without a widget, the colours come from the application palette.
    const QPalette pal = w ? w->palette() : QApplication::palette();
    background = pal.color(QPalette::Active, w ? w->backgroundRole() : QPalette::Window);
    foreground = pal.color(QPalette::Active, w ? w->foregroundRole() : QPalette::WindowText);
}

QWidget *ZCustomMenuItem::createWidget(QWidget *parent)
{
    return new ZCustomMenuWidget(this, parent);
}

void ZCustomMenuItem::paint(QPainter *p, int x, int y, int w, int h) const
{
    p->setFont(font);
    p->setPen(foreground);
    p->setBackground(background);
    // The entry is inset by 4 pixels on each side. sizeHint adds back 8 to each dimension so the
    // text fits inside that inset.
    QRect r(x + 4, y + 4, w - 8, h - 8);
    p->eraseRect(r);
    p->fillRect(r, background);
    p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextShowMnemonic, text);
}

QSize ZCustomMenuItem::sizeHint() const
{
    // A separator asks for a thin 1x2 strip.
    if (separatorItem)
        return QSize(1, 2);
    QRect r = QFontMetrics(font).boundingRect(
        QRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextShowMnemonic, text);
    return QSize(r.width() + 8, r.height() + 8);
}

/* ---- ZMenuPixmapItem ---- */

ZMenuPixmapItem::ZMenuPixmapItem(QMenu *m, const char *name, int id) : QWidget(m), menu(m), itemId(id)
{
    setObjectName(name ? name : "");
    setFocusPolicy(Qt::StrongFocus);
}

QSize ZMenuPixmapItem::sizeHint() const
{
    if (backgroundPixmap.isNull())
        return QSize(0, 0);
    const int fh = fontMetrics().height();
    // A pixmap shorter than the font height takes the font height with no padding; otherwise 4
    // pixels are added. For example, with a 16-pixel font a 12-pixel pixmap gives 16 and a
    // 20-pixel pixmap gives 24.
    const int h = backgroundPixmap.height() < fh ? fh : backgroundPixmap.height() + 4;
    return QSize(backgroundPixmap.width() + 4, h);
}

bool ZMenuPixmapItem::event(QEvent *e)
{
    bool r = QWidget::event(e);
    // The widget resizes itself when its font changes, because the hint depends on the font
    // height.
    if (e->type() == QEvent::FontChange)
        resize(sizeHint());
    return r;
}

void ZMenuPixmapItem::mousePressEvent(QMouseEvent *e)
{
    QWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && menu) {
        // The click triggers the menu action whose data equals itemId, then closes the menu. The
        // event is accepted either way so it does not reach the menu.
        for (QAction *a : menu->actions())
            if (a->data().isValid() && a->data().toInt() == itemId) {
                a->trigger();
                menu->close();
                break;
            }
    }
    e->accept();
}

void ZMenuPixmapItem::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    // hovered makes paintEvent draw a black outline around the entry.
    hovered = true;
    repaint();
}

void ZMenuPixmapItem::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    hovered = false;
    repaint();
}

void ZMenuPixmapItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), backgroundColor);
    if (hovered) {
        p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (!backgroundPixmap.isNull())
        p.drawPixmap((width() - backgroundPixmap.width()) / 2, (height() - backgroundPixmap.height()) / 2,
                     backgroundPixmap);
}
