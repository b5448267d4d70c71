/* gui_zdraw.cpp
 *     The painter interface and the double-buffered drawing area: primitives
 *     draw into an image buffer (or into one of 32 one-bit planes laid over it
 *     in colour: layers mix by XOR, overlays show their own colour, or all
 *     opaquely, or into the transparent rubber-band overlay kept above the
 *     buffer); paint events only copy the buffer and lay the overlay on it.
 *     Also the off-screen drawing pixmap, image saving and printing to PDF. */
#include "gui_qt_p.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPageSize>
#include <QPaintEvent>
#include <QPrintDialog>
#include <QResizeEvent>
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

/* ---- Raster operations and pixels ---- */

QPainter::CompositionMode zCompositionOf(int rop)
{
    switch (rop) {
    case ZROP_OR:
        return QPainter::RasterOp_SourceOrDestination;
    case ZROP_XOR:
        return QPainter::RasterOp_SourceXorDestination;
    case ZROP_AND:
        return QPainter::RasterOp_SourceAndDestination;
    case ZROP_CLEAR:
        return QPainter::RasterOp_ClearDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

QRgb zXorPixel(QRgb a, QRgb b)
{
    return (a ^ b) | 0xff000000u;
}

/* ---- ZDraw ---- */

ZDraw::ZDraw() : brush(Qt::SolidPattern) {}

bool ZDraw::save(const QString &file, const char *format)
{
    QImage *dev = device();
    return dev && dev->save(file, format, -1);
}

QImage *ZDraw::target()
{
    return contour.isNull() ? device() : &contour;
}

bool ZDraw::begin()
{
    QImage *t = target();
    if (t == nullptr || t->isNull())
        return false;
    if (holdDepth > 0 && painter.isActive() && painter.device() == t && t != &contour) {
        /* the held painter starts each primitive as a new one would */
        if (painter.transform().type() != QTransform::TxNone)
            painter.resetTransform();
        if (painter.pen() != pen)
            painter.setPen(pen);
        if (painter.brush().style() != Qt::NoBrush)
            painter.setBrush(Qt::NoBrush);
        if (painter.backgroundMode() != Qt::TransparentMode)
            painter.setBackgroundMode(Qt::TransparentMode);
        const QPainter::CompositionMode mode = compositionMode(t);
        if (painter.compositionMode() != mode)
            painter.setCompositionMode(mode);
        if (clipRect.isValid())
            painter.setClipRect(clipRect);
        else if (painter.hasClipping())
            painter.setClipping(false);
        return true;
    }
    if (painter.isActive())
        painter.end();
    if (!painter.begin(t))
        return false;
    if (t == &contour && !contourOrigin.isNull())
        painter.translate(-contourOrigin);
    painter.setPen(pen);
    painter.setCompositionMode(compositionMode(t));
    if (clipRect.isValid())
        painter.setClipRect(clipRect);
    return true;
}

/* The raster operation's mode, or exclusive-or into an overlay's mask. */
QPainter::CompositionMode ZDraw::compositionMode(const QImage *t) const
{
    if (t == &contour && contourParity)
        return QPainter::RasterOp_SourceXorDestination;
    return zCompositionOf(rasterOp);
}

void ZDraw::end()
{
    if (holdDepth > 0 && painter.isActive() && painter.device() != &contour)
        return;
    if (painter.isActive())
        painter.end();
}

void ZDraw::hold(bool on)
{
    if (on) {
        holdDepth++;
        return;
    }
    if (holdDepth > 0 && --holdDepth == 0 && painter.isActive())
        painter.end();
}

void ZDraw::applyFill()
{
    if (drawsOverlay()) {
        /* rubber bands fill solid in their colour, never with a pattern */
        painter.setBrush(QBrush(pen.color(), Qt::SolidPattern));
        painter.setBackgroundMode(Qt::TransparentMode);
        return;
    }
    painter.setBrush(brush);
    painter.setBackgroundMode(transparentFill ? Qt::TransparentMode : Qt::OpaqueMode);
}

void ZDraw::setPenAttributes(int width, int style, int cap, int join)
{
    QColor c = pen.color();
    pen = QPen(QBrush(c), width, Qt::PenStyle(style), Qt::PenCapStyle(cap), Qt::PenJoinStyle(join));
}

void ZDraw::setColor(const QColor &c)
{
    pen.setColor(c);
    brush.setColor(c);
}

void ZDraw::setFillStyle(int style)
{
    brush.setStyle(Qt::BrushStyle(style));
    brush.setColor(pen.color());
}

void ZDraw::setFillPixmap(const QPixmap *pm, bool transparent)
{
    if (pm == nullptr || pm->isNull())
        return;
    brush.setColor(QColor::fromRgb(0));
    brush.setTexture(*pm);
    transparentFill = transparent;
}

void ZDraw::startContour(bool additive)
{
    startContourIn(additive, QRect(QPoint(0, 0), drawingSize()));
}

void ZDraw::startContourIn(bool additive, const QRect &r)
{
    contourAdditive = additive;
    contourParity = drawsOverlay();
    contourOrigin = r.topLeft();
    contour = QImage(r.size(), QImage::Format_RGB32);
    if (!contour.isNull())
        contour.fill(additive || contourParity ? Qt::black : Qt::white);
}

void ZDraw::endContour()
{
    if (contour.isNull())
        return;
    QImage copy = contour;
    contour = QImage();
    if (contourParity) {
        /* the toggled pixels in the pen's colour, the rest transparent */
        contourParity = false;
        QImage shape(copy.size(), QImage::Format_ARGB32_Premultiplied);
        const QRgb on = pen.color().rgb() | 0xff000000u;
        for (int row = 0; row < copy.height(); row++) {
            const QRgb *src = reinterpret_cast<const QRgb *>(copy.constScanLine(row));
            QRgb *dst = reinterpret_cast<QRgb *>(shape.scanLine(row));
            for (int col = 0; col < copy.width(); col++)
                dst[col] = (src[col] & 0x00ffffffu) ? on : 0u;
        }
        if (begin()) {
            painter.drawImage(contourOrigin, shape);
            end();
        }
        contourOrigin = QPoint();
        return;
    }
    const int saved = rasterOp;
    if (rasterOp != ZROP_XOR)
        rasterOp = contourAdditive ? ZROP_OR : ZROP_AND;
    if (begin()) {
        painter.drawImage(contourOrigin, copy);
        end();
    }
    contourOrigin = QPoint();
    rasterOp = saved;
}

void ZDraw::drawPolygon(const QPolygon &pts, bool fill)
{
    if (!begin())
        return;
    if (fill)
        applyFill();
    painter.drawPolygon(pts, Qt::OddEvenFill);
    end();
}

void ZDraw::drawLine(int x1, int y1, int x2, int y2)
{
    if (!begin())
        return;
    /* a line of no length under a solid pen of one pixel (or a cosmetic
     * one) is the one pixel */
    const QPen &p = painter.pen();
    if (x1 == x2 && y1 == y2 && (p.widthF() == 0 || p.widthF() == 1) && p.style() == Qt::SolidLine &&
        p.brush().style() == Qt::SolidPattern && !painter.testRenderHint(QPainter::Antialiasing) &&
        painter.transform().type() == QTransform::TxNone && !painter.hasClipping())
        painter.fillRect(x1, y1, 1, 1, p.brush());
    else
        painter.drawLine(x1, y1, x2, y2);
    end();
}

void ZDraw::drawLineSegments(const QPolygon &pts)
{
    if (!begin())
        return;
    QList<QLine> lines;
    for (int i = 0; i + 1 < pts.size(); i += 2)
        lines.append(QLine(pts[i], pts[i + 1]));
    painter.drawLines(lines);
    end();
}

void ZDraw::drawRect(int x, int y, int w, int h)
{
    if (!begin())
        return;
    painter.setBrush(Qt::NoBrush);
    strokeRect(x, y, w, h);
    end();
}

/* The pixels of a rectangle's outline as bands of solid fill, or false when
 * the painter's stroke must draw it. Within the device and without a clip,
 * turn or smoothing, the bands give the stroke's very pixels: a pen of one
 * pixel (or a cosmetic one) draws the rectangle's border rows and columns
 * and nothing for a single pixel, when each pixel is painted once over; a
 * wider solid pen with mitred corners reaches pw / 2 outside the lines and
 * the rest inside. */
static bool outlineBands(QPainter &painter, int x, int y, int w, int h)
{
    const QPen &p = painter.pen();
    const qreal pwf = p.widthF();
    const int pw = (int)pwf;
    const QBrush b = p.brush();
    if (w < 1 || h < 1 || pwf != (qreal)pw || p.style() != Qt::SolidLine || b.style() != Qt::SolidPattern ||
        painter.testRenderHint(QPainter::Antialiasing) || painter.transform().type() != QTransform::TxNone ||
        painter.hasClipping())
        return false;
    const bool thin = pw <= 1;
    if (thin ? painter.compositionMode() != QPainter::CompositionMode_SourceOver
             : (w < 2 || h < 2 || p.joinStyle() != Qt::MiterJoin))
        return false;
    const int q = thin ? 1 : pw;
    const int ox = x - q / 2, oy = y - q / 2, ow = w - 1 + q, oh = h - 1 + q;
    const QPaintDevice *dev = painter.device();
    if (dev == nullptr || ox < 0 || oy < 0 || ox + ow > dev->width() || oy + oh > dev->height())
        return false;
    if (thin && w == 1 && h == 1)
        return true;
    if (ow <= 2 * q || oh <= 2 * q) {
        painter.fillRect(ox, oy, ow, oh, b);
        return true;
    }
    /* the bands do not overlap, so an exclusive-or mode draws each pixel once */
    painter.fillRect(ox, oy, ow, q, b);
    painter.fillRect(ox, oy + oh - q, ow, q, b);
    painter.fillRect(ox, oy + q, q, oh - 2 * q, b);
    painter.fillRect(ox + ow - q, oy + q, q, oh - 2 * q, b);
    return true;
}

void ZDraw::strokeRect(int x, int y, int w, int h)
{
    if (!outlineBands(painter, x, y, w, h))
        painter.drawRect(x, y, w > 0 ? w - 1 : w, h > 0 ? h - 1 : h);
}

void ZDraw::fillRect(int x, int y, int w, int h)
{
    if (!begin())
        return;
    painter.fillRect(x, y, w, h, QBrush(pen.color(), Qt::SolidPattern));
    end();
}

void ZDraw::drawEllipse(int x, int y, int w, int h, bool fill)
{
    if (w < 0 && h < 0)
        return;
    if (!begin())
        return;
    if (w > 1 && h > 1) {
        if (fill)
            applyFill();
        painter.drawEllipse(x, y, w, h);
    } else if (w <= 1 && h <= 1) {
        painter.drawPoint(x, y);
    } else {
        painter.drawLine(x - w / 2, y - h / 2, x + w / 2, y + h / 2);
    }
    end();
}

void ZDraw::drawArc(int x, int y, int w, int h, int a, int alen, bool fill)
{
    if (!begin())
        return;
    if (fill) {
        applyFill();
        painter.drawPie(x, y, w, h, a, alen);
    } else {
        painter.drawArc(x, y, w, h, a, alen);
    }
    end();
}

void ZDraw::drawText(const QFont &f, int x, int y, const QString &text, bool transparent, int len)
{
    if (!begin())
        return;
    painter.setFont(f);
    if (!transparent)
        painter.setBackgroundMode(Qt::OpaqueMode);
    painter.drawText(QRect(x, y, 4000, 4000), 0, len < 0 ? text : text.left(len));
    end();
}

void ZDraw::drawPixmap(int x, int y, const QPixmap &pm)
{
    if (!begin())
        return;
    if (drawsOverlay()) {
        /* on the overlay the picture's shape shows in the pen's colour */
        QImage shape = pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&shape);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(shape.rect(), pen.color());
        tint.end();
        painter.drawImage(x, y, shape);
    } else {
        painter.drawPixmap(x, y, pm);
    }
    end();
}

bool ZDraw::drawImageFile(const QString &file, const char *format, double scale)
{
    QPixmap pm;
    pm.load(file, format, Qt::ThresholdDither);
    if (pm.isNull())
        return false;
    if (begin()) {
        painter.scale(scale, scale);
        painter.drawPixmap(0, 0, pm);
        end();
    }
    return true;
}

/* ---- ZDrawPixmap ---- */

ZDrawPixmap::ZDrawPixmap(int w, int h) : QImage(w, h, QImage::Format_RGB32) {}

/* ---- ZDrawArea ---- */

ZDrawArea::ZDrawArea(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach, bool off)
    : QWidget(parent), ZXSupport(cb, data, attach), printer(QPrinter::HighResolution)
{
    setObjectName(name ? name : "");
    setAttribute(Qt::WA_OpaquePaintEvent);
    background = palette().color(backgroundRole());
    setFocusPolicy(off ? Qt::NoFocus : Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    applyAttachmentPolicy(this);
    setMouseTracking(!off);
    offscreen = off;
    if (!offscreen)
        connect(this, &ZDrawArea::anyEvent, this, &ZDrawArea::runXCallback);
    printer.setOutputFormat(QPrinter::PdfFormat);
}

QImage *ZDrawArea::device()
{
    if (currentPlane == ZDRAW_RB_OVERLAY) {
        if (overlay.size() != pixmap.size()) {
            overlay = QImage(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
            overlay.fill(Qt::transparent);
        }
        return &overlay;
    }
    if (currentPlane < 0 || currentPlane >= ZDRAW_PLANES)
        return &pixmap;
    ZBitmapPlane &p = planes[currentPlane];
    if (!p.dirty && p.bits.isNull() && p.width > 0 && p.height > 0) {
        /* the picture of the last cleared plane, when it fits, saves
         * asking the system for its memory again */
        if (spareBits.isDetached() && spareBits.width() == p.width && spareBits.height() == p.height &&
            spareBits.format() == QImage::Format_RGB32)
            p.bits.swap(spareBits);
        else
            p.bits = QImage(p.width, p.height, QImage::Format_RGB32);
        p.bits.fill(Qt::black);
        pictures[currentPlane]++;
    }
    p.dirty = true;
    return &p.bits;
}

void ZDrawArea::end()
{
    ZDraw::end();
    if (currentPlane == -1 || currentPlane == ZDRAW_RB_OVERLAY)
        update();
}

QSize ZDrawArea::sizeHint() const
{
    QSize s = QWidget::sizeHint();
    return s.isValid() ? s : QSize(drawWidth, drawHeight);
}

void ZDrawArea::emptyPlanes(int w, int h)
{
    spareBits = QImage();
    for (ZBitmapPlane &p : planes) {
        p.bits = QImage();
        p.dirty = false;
        p.width = w;
        p.height = h;
    }
}

void ZDrawArea::setDrawingSize(int w, int h)
{
    w = w < 0 ? 0 : w;
    h = h < 0 ? 0 : h;
    /* the same size again changes nothing: asking the layout once more would
     * stretch the area, whose resize draws it and asks again, without end */
    if (!offscreen && w == drawWidth && h == drawHeight && w > 0 && h > 0)
        return;
    drawWidth = w;
    drawHeight = h;
    if (offscreen) {
        pixmap = QImage(drawWidth, drawHeight, QImage::Format_RGB32);
        overlay = QImage();
        emptyPlanes(drawWidth, drawHeight);
        fillPixmap(palette().color(backgroundRole()));
    } else if (keepSize) {
        setFixedSize(drawWidth, drawHeight);
        for (QWidget *p = parentWidget(); p != nullptr && !p->isWindow(); p = p->parentWidget())
            if (zIsA(p, "ZScrollView")) {
                static_cast<ZScrollView *>(p)->fitContents();
                break;
            }
    } else {
        resize(drawWidth, drawHeight);
        updateGeometry();
    }
}

int ZDrawArea::drawingWidth() const
{
    return offscreen ? pixmap.width() : width();
}

int ZDrawArea::drawingHeight() const
{
    return offscreen ? pixmap.height() : height();
}

/* The area painted at once. Not while Qt is still in a show, layout, move,
 * resize or paint (an element routine run from a size change, say): there a
 * paint would use Qt's record of which widgets covered what before the new
 * layout and use up the region the change left to be painted, so what the
 * area showed where it no longer is (over its frame, after it narrowed)
 * would stay on the screen. There the paint waits for Qt's next update. */
void ZDrawArea::repaintNow()
{
    const ZApplication *app = zApp();
    if (app != nullptr && app->inGeometryEvent())
        update();
    else
        repaint();
}

void ZDrawArea::clear()
{
    fillPixmap(palette().color(backgroundRole()));
    repaintNow();
}

void ZDrawArea::setBackground(const QColor &c)
{
    background = c;
    fillPixmap(c);
    repaintNow();
}

void ZDrawArea::selectPlane(int plane, const QColor &c, bool direct)
{
    if (plane >= 0 && plane < ZDRAW_PLANES && !direct) {
        currentPlane = plane;
        rasterOp = ZROP_COPY;
        planes[plane].colour = c;
        setColor(QColor(Qt::white));
    } else if (plane >= 0 && plane < ZDRAW_PLANES) {
        /* the plane's pixel drawn directly: the rubber-band overlay, solid
         * in the plane's colour */
        currentPlane = ZDRAW_RB_OVERLAY;
        rasterOp = ZROP_COPY;
        setColor(QColor::fromRgb(c.rgb() | 0xff000000u));
    } else {
        setColor(QColor::fromRgb(zXorPixel(background.rgb(), c.rgb())));
        currentPlane = -1;
        rasterOp = ZROP_XOR;
    }
}

/* The colour a pixel shows for a set of composited planes: the highest
 * overlay plane's colour when the set holds one, otherwise the background
 * with every picture plane XOR-ed over it (overlapping layers mix). */
namespace
{
struct PlaneColours {
    QRgb bg;
    QRgb own[ZDRAW_PLANES]; /* a plane's colour */
    QRgb mix[ZDRAW_PLANES]; /* its colour XOR the background */

    PlaneColours(const ZBitmapPlane planes[], const QColor &background)
    {
        bg = background.rgb() & 0x00ffffffu;
        for (int k = 0; k < ZDRAW_PLANES; k++) {
            own[k] = planes[k].colour.rgb() & 0x00ffffffu;
            mix[k] = own[k] ^ bg;
        }
    }

    QRgb of(uint32_t set) const
    {
        if (uint32_t ov = set & ZDRAW_OVERLAY_PLANES)
            return own[std::bit_width(ov) - 1];
        QRgb c = bg;
        for (; set != 0; set &= set - 1)
            c ^= mix[std::countr_zero(set)];
        return c;
    }
};
} // namespace

void ZDrawArea::fillPixmap(const QColor &c)
{
    /* a pixmap untouched since it was filled in the same colour stays as it
     * is: any writing to it since (a painter begun on it, a composite, a
     * new image) has changed its key */
    const QRgb rgb = c.rgba();
    if (pixmap.isNull() || pixmap.cacheKey() != plainKey || rgb != plainRgb)
        pixmap.fill(c);
    /* a painter held open on the pixmap writes without changing the key */
    const bool painting = painter.isActive() && painter.device() == &pixmap;
    plainKey = painting ? 0 : pixmap.cacheKey();
    plainRgb = rgb;
    planeMaskEmpty = true;
}

namespace
{
/* Four pixels at a time, in the compiler's vector type. */
typedef uint32_t zdraw_px4 __attribute__((vector_size(16)));

zdraw_px4 load4(const uint32_t *p)
{
    zdraw_px4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store4(uint32_t *p, zdraw_px4 v)
{
    std::memcpy(p, &v, sizeof v);
}

/* A picture plane's row laid over a row of the pixmap: where the plane is
 * set and no overlay plane shows, the pixel toggles the plane's mix colour,
 * and the plane's bit toggles in the row's set. With empty the sets before
 * are all clear (and are written, not read). */
void compositeRow(const QRgb *src, QRgb *dst, uint32_t *set, int w, uint32_t mix, uint32_t bit, bool empty)
{
    int col = 0;
    const zdraw_px4 rgb = {0x00ffffffu, 0x00ffffffu, 0x00ffffffu, 0x00ffffffu};
    const zdraw_px4 ovl = {ZDRAW_OVERLAY_PLANES, ZDRAW_OVERLAY_PLANES, ZDRAW_OVERLAY_PLANES, ZDRAW_OVERLAY_PLANES};
    const zdraw_px4 mix4 = {mix, mix, mix, mix}, bit4 = {bit, bit, bit, bit};
    for (; col + 4 <= w; col += 4) {
        const zdraw_px4 on = (zdraw_px4)((load4(src + col) & rgb) != 0);
        const zdraw_px4 before = empty ? zdraw_px4{0, 0, 0, 0} : load4(set + col);
        const zdraw_px4 shown = (zdraw_px4)((before & ovl) == 0);
        store4(dst + col, load4(dst + col) ^ (mix4 & on & shown));
        store4(set + col, before ^ (bit4 & on));
    }
    for (; col < w; col++) {
        const uint32_t on = (src[col] & 0x00ffffffu) ? ~0u : 0u;
        const uint32_t before = empty ? 0u : set[col];
        const uint32_t shown = (before & ZDRAW_OVERLAY_PLANES) ? 0u : ~0u;
        dst[col] ^= mix & on & shown;
        set[col] = before ^ (bit & on);
    }
}
} // namespace

/* Lays the set bits of plane n over the pixmap. Opaque: in the plane's
 * colour. Otherwise each pixel under a set bit goes from the colour of its
 * planes before to the colour after plane n is toggled in its set, by XOR, so
 * that a second composite removes the plane again and whatever was drawn
 * straight into the pixmap in XOR stays as it was. */
void ZDrawArea::composite(int n, bool opaque)
{
    ZBitmapPlane &plane = planes[n];
    plane.dirty = false;
    if (plane.bits.isNull() || pixmap.isNull())
        return;
    const size_t stride = (size_t)pixmap.width(), size = stride * (size_t)pixmap.height();
    if (planeMask.size() != size) {
        planeMask.resize(size);
        planeMaskEmpty = true;
    }
    const uint32_t bit = 1u << n;
    const bool overlay = (bit & ZDRAW_OVERLAY_PLANES) != 0;
    const PlaneColours colours(planes, background);
    const QRgb colour = plane.colour.rgb() | 0xff000000u;
    const int w = qMin(plane.width, qMin(pixmap.width(), plane.bits.width()));
    const int h = qMin(plane.height, qMin(pixmap.height(), plane.bits.height()));
    /* over an empty mask a picture plane covering the pixmap writes the
     * mask's words as it goes; otherwise they are cleared first */
    const bool picture = !opaque && !overlay;
    bool rowsEmpty = false;
    if (planeMaskEmpty) {
        if (picture && w == (int)stride && h == pixmap.height())
            rowsEmpty = true;
        else
            std::fill(planeMask.begin(), planeMask.end(), 0u);
        planeMaskEmpty = false;
    }
    for (int row = 0; row < h; row++) {
        const QRgb *src = reinterpret_cast<const QRgb *>(plane.bits.constScanLine(row));
        QRgb *dst = reinterpret_cast<QRgb *>(pixmap.scanLine(row));
        uint32_t *set = planeMask.data() + (size_t)row * stride;
        if (picture) {
            /* the same steps as below, without branches */
            compositeRow(src, dst, set, w, colours.mix[n], bit, rowsEmpty);
            continue;
        }
        for (int col = 0; col < w; col++) {
            if (!(src[col] & 0x00ffffffu))
                continue;
            if (opaque) {
                dst[col] = colour;
                set[col] |= bit;
                continue;
            }
            const uint32_t before = set[col], after = before ^ bit;
            if (overlay)
                dst[col] ^= colours.of(before) ^ colours.of(after);
            else if (!(before & ZDRAW_OVERLAY_PLANES))
                dst[col] ^= colours.mix[n];
            set[col] = after;
        }
    }
}

void ZDrawArea::erase(int n)
{
    if (planes[n].dirty)
        planes[n].dirty = false;
    else if (!opaquePlanes)
        composite(n, false);
}

void ZDrawArea::showPlane(int n)
{
    if (n < 0 || n >= ZDRAW_PLANES)
        return;
    if (!recomposePending)
        composite(n, opaquePlanes);
    update();
}

void ZDrawArea::clearPlane(int n)
{
    if (n < 0 || n >= ZDRAW_PLANES)
        return;
    if (opaquePlanes)
        recomposePending = true;
    else
        erase(n);
    keepSpare(n);
    planes[n].dirty = false;
    update();
}

/* Plane n's picture, when it has one, becomes the spare for the next. */
void ZDrawArea::keepSpare(int n)
{
    if (planes[n].bits.isNull())
        return;
    spareBits = QImage();
    spareBits.swap(planes[n].bits);
}

void ZDrawArea::dropPlanes(int first, int last)
{
    for (int n = qMax(first, 0); n <= last && n < ZDRAW_PLANES; n++) {
        if (opaquePlanes)
            recomposePending = true;
        keepSpare(n);
        planes[n].dirty = false;
    }
    update();
}

void ZDrawArea::clearOverlay()
{
    if (overlay.isNull())
        return;
    if (painter.isActive() && painter.device() == &overlay)
        painter.end();
    overlay = QImage();
    update();
}

QImage ZDrawArea::picture() const
{
    if (overlay.isNull() || overlay.size() != pixmap.size())
        return pixmap;
    QImage shown = pixmap.copy();
    QPainter p(&shown);
    p.drawImage(0, 0, overlay);
    p.end();
    return shown;
}

void ZDrawArea::redrawPlanes()
{
    fillPixmap(background);
    for (int n = 0; n < ZDRAW_PLANES; n++)
        composite(n, opaquePlanes);
    recomposePending = false;
}

void ZDrawArea::paintEvent(QPaintEvent *)
{
    if (recomposePending)
        redrawPlanes();
    if (offscreen)
        return;
    QPainter p(this);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.drawImage(0, 0, pixmap, 0, 0, drawingWidth(), drawingHeight());
    if (!overlay.isNull() && overlay.size() == pixmap.size())
        p.drawImage(0, 0, overlay, 0, 0, drawingWidth(), drawingHeight());
}

void ZDrawArea::resizeEvent(QResizeEvent *e)
{
    sizeChanged = e->size() != e->oldSize();
    if (!sizeChanged)
        return;
    evType = e->type();
    QWidget::resizeEvent(e);
    if (!offscreen) {
        pixmap = QImage(drawingWidth(), drawingHeight(), QImage::Format_RGB32);
        overlay = QImage();
        emptyPlanes(drawingWidth(), drawingHeight());
    }
    fillPixmap(palette().color(backgroundRole()));
    emit anyEvent();
}

void ZDrawArea::mousePressEvent(QMouseEvent *e)
{
    recordMouse(e);
    emit anyEvent();
}

void ZDrawArea::mouseReleaseEvent(QMouseEvent *e)
{
    recordMouse(e);
    emit anyEvent();
}

void ZDrawArea::mouseDoubleClickEvent(QMouseEvent *e)
{
    recordMouse(e);
    emit anyEvent();
}

void ZDrawArea::mouseMoveEvent(QMouseEvent *e)
{
    recordMouse(e);
    emit anyEvent();
}

void ZDrawArea::keyPressEvent(QKeyEvent *e)
{
    recordKey(e);
    emit anyEvent();
}

void ZDrawArea::keyReleaseEvent(QKeyEvent *e)
{
    recordKey(e);
    emit anyEvent();
    QWidget::keyReleaseEvent(e);
}

void ZDrawArea::focusInEvent(QFocusEvent *) {}

void ZDrawArea::focusOutEvent(QFocusEvent *) {}

void ZDrawArea::enterEvent(QEnterEvent *)
{
    setFocus();
}

void ZDrawArea::leaveEvent(QEvent *)
{
    window()->setFocus();
}

void ZDrawArea::runXCallback()
{
    if (callback == nullptr)
        return;
    int clicks = evType == QEvent::MouseButtonPress ? 1 : evType == QEvent::MouseButtonDblClick ? 2 : 0;
    callback(static_cast<QWidget *>(this), clientData, clicks);
}

/* The page size of a paper format word, or -1 for an image format. */
static int paperFormat(const char *format)
{
    static const struct {
        const char *word;
        QPageSize::PageSizeId id;
    } papers[] = {{"PRINTA4", QPageSize::A4},
                  {"PRINTA3", QPageSize::A3},
                  {"LETTER", QPageSize::Letter},
                  {"LEDGER", QPageSize::Ledger},
                  {"LEGAL", QPageSize::Legal}};
    for (const auto &p : papers)
        if (std::strcmp(format, p.word) == 0)
            return (int)p.id;
    return -1;
}

bool ZDrawArea::save(const QString &file, const char *format)
{
    if (format == nullptr)
        return false;
    const QImage shown = picture();
    if (std::strcmp(format, "BMP") == 0) {
        if (shown.isGrayscale()) {
            /* A full grey ramp keeps the file at 8 bits a pixel. */
            QList<QRgb> ramp;
            for (int i = 0; i < 256; i++)
                ramp.append(qRgb(i, i, i));
            QImage grey = shown.convertToFormat(QImage::Format_Indexed8, ramp);
            return grey.save(file, "BMP");
        }
        return shown.save(file, "BMP");
    }
    if (paperFormat(format) >= 0)
        return print(file, format);
    return shown.save(file, format, offscreen ? 80 : -1);
}

bool ZDrawArea::print(const QString &file, const char *format)
{
    if (printer.resolution() > maxPrintResolution)
        printer.setResolution(maxPrintResolution);
    printer.setPageSize(QPageSize(QPageSize::PageSizeId(paperFormat(format))));
    printer.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    if (!file.isEmpty())
        printer.setOutputFileName(file);
    QPainter p;
    if (!p.begin(&printer)) {
        QMessageBox box(QMessageBox::Critical, "Print Error",
                        QString("Unable to print to selected printer %1\nCheck printer status "
                                "before printing")
                            .arg(printer.printerName()));
        box.addButton("Ok", QMessageBox::AcceptRole);
        box.exec();
        return false;
    }
    p.scale(1.0, 1.0);
    p.drawImage(0, 0, picture());
    p.end();
    return true;
}

bool ZDrawArea::setupPrinter()
{
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (printer.printerName().isEmpty() && printer.outputFileName().isEmpty()) {
        std::printf("ZPrintPreview: No compatible printers were found or selected!\n");
        std::fflush(stdout);
        return false;
    }
    return true;
}
