/* gui_zgrab.cpp
 *     The screen grabber, a transparent window over the desktop in which the
 *     user picks a fixed-size or dragged rectangle, and the mouse cursors named
 *     by X11 cursor-font glyph numbers. */
#include "gui_qt_p.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <cstdlib>

/* ---- ZGrabber ---- */

static QSize desktopSize()
{
    // Without a primary screen this is 0x0, and the grabber window is then empty.
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(0, 0);
}

ZGrabber::ZGrabber(const char *name, bool f) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), fixed(f)
{
    setObjectName(name ? name : "");
    resize(desktopSize());
    move(0, 0);
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    updateMask();
    show();
}

void ZGrabber::setGrabSize(int w, int h)
{
    // Both sides must be positive for fixed mode. For example, (0,50) switches to dragging with no
    // size.
    if (w > 0 && h > 0) {
        size = QSize(w, h);
        fixed = true;
    } else {
        size = QSize();
        fixed = false;
    }
}

QRect ZGrabber::grabRect(bool fixedSize, QSize sz, QPoint a, QPoint p, QSize desktop)
{
    // A negative point means nothing was picked, so the result is an empty rectangle.
    if (p.x() < 0 || p.y() < 0)
        return QRect();
    int left, top, w, h;
    if (fixedSize) {
        w = sz.width();
        h = sz.height();
        // Fixed mode centres on the pointer. For example, 100x60 at (30,200) gives left -20 and
        // top 170 before clamping.
        left = p.x() - w / 2;
        top = p.y() - h / 2;
    } else {
        w = std::abs(a.x() - p.x());
        h = std::abs(a.y() - p.y());
        left = qMin(a.x(), p.x());
        top = qMin(a.y(), p.y());
    }
    // Clamps to the desktop. On a 1920-wide desktop, left 1880 with width 100 moves to 1820, and a
    // negative left becomes 0.
    if (left + w > desktop.width())
        left = desktop.width() - w;
    else if (left < 0)
        left = 0;
    if (top + h > desktop.height())
        top = desktop.height() - h;
    else if (top < 0)
        top = 0;
    return QRect(left, top, w, h);
}

void ZGrabber::run()
{
    // A run already in progress is not restarted. (-1,-1) marks no anchor or point yet, and the
    // old pixmap is dropped.
    if (active)
        return;
    active = true;
    point = anchor = QPoint(-1, -1);
    pixmap = QPixmap();
    show();
    raise();
    // Flushes the pending show and raise before posting the grab event, so the grab starts once
    // the window is up. The nested loop blocks until mouseReleaseEvent quits it, leaving the
    // result in pixmap.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::postEvent(this, new ZCustomEvent(ZEV_GRAB));
    QEventLoop nested;
    loop = &nested;
    nested.exec();
    loop = nullptr;
}

bool ZGrabber::event(QEvent *e)
{
    if ((int)e->type() == ZEV_GRAB) {
        // Grabs the mouse with a cross cursor so every click reaches this window, and beeps when
        // ready.
        grabMouse(Qt::CrossCursor);
        QApplication::beep();
        return true;
    }
    return QWidget::event(e);
}

void ZGrabber::mouseMoveEvent(QMouseEvent *e)
{
    if (!active)
        return;
    // The mask is redrawn to follow the pointer.
    point = e->position().toPoint();
    updateMask();
}

void ZGrabber::mousePressEvent(QMouseEvent *e)
{
    if (!active)
        return;
    // The press fixes the anchor for dragging.
    point = anchor = e->position().toPoint();
    QApplication::beep();
}

void ZGrabber::mouseReleaseEvent(QMouseEvent *e)
{
    if (!active || point.x() < 0 || point.y() < 0)
        return;
    // active is cleared first so later events are ignored. Window 0 grabs from the whole screen,
    // and pixmap stays null for an empty rectangle.
    active = false;
    point = e->position().toPoint();
    QApplication::beep();
    QRect r = grabRect(fixed, size, anchor, point, desktopSize());
    QScreen *s = QGuiApplication::primaryScreen();
    if (r.isValid() && s)
        pixmap = s->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    QApplication::beep();
    // Releasing the grab and redrawing the now-inactive mask hides the frame before the loop
    // quits.
    releaseMouse();
    updateMask();
    if (loop)
        loop->quit();
}

void ZGrabber::updateMask()
{
    // Only pixels set to color1 show, so the window is invisible apart from the outline. In drag
    // mode nothing shows until a press sets the anchor.
    QBitmap bits(QWidget::size());
    bits.fill(Qt::color0);
    if (active && (fixed || (anchor.x() >= 0 && anchor.y() >= 0))) {
        QPainter p(&bits);
        p.setPen(Qt::color1);
        if (fixed)
            p.drawRect(point.x() - size.width() / 2, point.y() - size.height() / 2, size.width(), size.height());
        else
            p.drawRect(QRect(anchor, point).normalized());
    }
    setMask(bits);
    update();
}

/* ---- Cursors ---- */

bool zHasStandardCursor(int glyph)
{
    // Exactly the glyphs given a Qt shape by zStandardCursor.
    return glyph == 52 || glyph == 58 || glyph == 68 || glyph == 132 || glyph == 150;
}

QCursor zStandardCursor(int glyph)
{
    switch (glyph) {
    case 52:
        return QCursor(Qt::SizeAllCursor);
    case 58:
        return QCursor(Qt::PointingHandCursor);
    case 68:
    case 132:
        // Both glyphs share the arrow, and any unknown glyph gets the forbidden shape.
        return QCursor(Qt::ArrowCursor);
    case 150:
        return QCursor(Qt::WaitCursor);
    default:
        return QCursor(Qt::ForbiddenCursor);
    }
}

/* Draws the shape of a glyph on a 32 by 32 bitmap with the given pen width;
 * false for a glyph without a shape of its own. */
static bool drawGlyph(QPainter &p, int glyph, int w)
{
    // Shapes use pen width w, except glyphs 0 and 112, which use w+2, and glyph 34, which uses at
    // least 1.
    QPen pen(Qt::color1, w);
    p.setPen(pen);
    switch (glyph) {
    case 0: /* a bold X */
        p.setPen(QPen(Qt::color1, w + 2));
        p.drawLine(6, 6, 25, 25);
        p.drawLine(25, 6, 6, 25);
        return true;
    case 2:
    case 94: /* an arrow pointing up and to the right */
        p.drawLine(8, 23, 23, 8);
        p.drawLine(23, 8, 14, 8);
        p.drawLine(23, 8, 23, 17);
        return true;
    case 24: /* a small ring */
        p.drawEllipse(10, 10, 11, 11);
        return true;
    case 30: /* a cross of double lines with a gap at the centre */
        p.drawLine(15, 2, 15, 12);
        p.drawLine(17, 2, 17, 12);
        p.drawLine(15, 20, 15, 30);
        p.drawLine(17, 20, 17, 30);
        p.drawLine(2, 15, 12, 15);
        p.drawLine(2, 17, 12, 17);
        p.drawLine(20, 15, 30, 15);
        p.drawLine(20, 17, 30, 17);
        return true;
    case 34: /* a thin crosshair */
        p.setPen(QPen(Qt::color1, w > 1 ? w : 1));
        p.drawLine(16, 1, 16, 31);
        p.drawLine(1, 16, 31, 16);
        return true;
    case 40: /* a square outline with a dot at its centre */
        p.drawRect(8, 8, 16, 16);
        p.drawPoint(16, 16);
        p.fillRect(15, 15, 3, 3, Qt::color1);
        return true;
    case 50: /* two arrows, the upper left, the lower right */
        p.drawLine(6, 11, 26, 11);
        p.drawLine(6, 11, 11, 6);
        p.drawLine(6, 11, 11, 16);
        p.drawLine(6, 21, 26, 21);
        p.drawLine(26, 21, 21, 16);
        p.drawLine(26, 21, 21, 26);
        return true;
    case 70:
    case 86: /* a pencil, tip up and to the left */
        p.drawLine(9, 9, 13, 19);
        p.drawLine(9, 9, 19, 13);
        p.drawLine(13, 19, 27, 29);
        p.drawLine(19, 13, 29, 27);
        return true;
    case 112: /* a thick arrow pointing right */
        p.setPen(QPen(Qt::color1, w + 2));
        p.drawLine(6, 16, 23, 16);
        p.drawLine(23, 16, 16, 9);
        p.drawLine(23, 16, 16, 23);
        return true;
    case 128: /* a ring with a filled square at its centre */
        p.drawEllipse(6, 6, 20, 20);
        p.fillRect(13, 13, 6, 6, Qt::color1);
        return true;
    default:
        return false;
    }
}

void zGlyphBitmaps(int glyph, QBitmap *bitmap, QBitmap *mask, int *hx, int *hy)
{
    *hx = -1;
    *hy = -1;
    // The shape is drawn at width 1 for the bitmap and width 3 for the mask, so the mask outlines
    // it with a border. Each painter is scoped to end before its bitmap is copied out.
    QBitmap b(32, 32), m(32, 32);
    b.fill(Qt::color0);
    m.fill(Qt::color0);
    bool known;
    {
        QPainter pb(&b);
        known = drawGlyph(pb, glyph, 1);
    }
    // An unknown glyph returns null bitmaps and a hot spot of -1,-1.
    if (!known) {
        *bitmap = QBitmap();
        *mask = QBitmap();
        return;
    }
    {
        QPainter pm(&m);
        drawGlyph(pm, glyph, 3);
    }
    *bitmap = b;
    *mask = m;
    // Only these glyphs get a hot spot. The rest keep -1,-1, which QCursor treats as the centre,
    // and this includes glyph 2 despite sharing the arrow.
    if (glyph == 94) {
        *hx = 23;
        *hy = 8;
    } else if (glyph == 70 || glyph == 86) {
        *hx = 9;
        *hy = 9;
    } else if (glyph == 112) {
        *hx = 23;
        *hy = 16;
    }
}

QCursor zBitmapCursor(const QBitmap &bitmap, const QBitmap &mask, int hx, int hy)
{
    // A null bitmap, as returned for unknown glyphs, gives the forbidden cursor.
    if (bitmap.isNull())
        return QCursor(Qt::ForbiddenCursor);
    return QCursor(bitmap, mask, hx, hy);
}
