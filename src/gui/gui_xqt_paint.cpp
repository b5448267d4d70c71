/* gui_xqt_paint.cpp
 *     The drawing layer's painting calls: the painter of a drawing area or an
 *     off-screen pixmap device, pen, fill, raster operation and clip, the
 *     primitives, planes and contour masks, pixmaps and images, cursors,
 *     rrggbb colours and pixels, and screen metrics. Pixmap handles of this
 *     module are off-screen pixmap devices (ZDrawPixmap). */
#include "gui_qt_p.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

/* The painter of a target: the pixmap device's (flag set) or the drawing
 * area's; null for no target. */
static ZDraw *drawOf(void *target, int flag)
{
    if (!L_PTR(target))
        return nullptr;
    if (flag)
        return static_cast<ZDrawPixmap *>(target);
    QObject *o = static_cast<QObject *>(target);
    return zIsA(o, "ZDrawArea") ? static_cast<ZDrawArea *>(o) : nullptr;
}

static ZDrawArea *areaOf(void *area)
{
    QObject *o = zObject(area);
    return zIsA(o, "ZDrawArea") ? static_cast<ZDrawArea *>(o) : nullptr;
}

static QColor pixelColour(int pixel)
{
    return QColor::fromRgb((QRgb)pixel | 0xff000000u);
}

/* ---- Pixmaps, images, cursors ---- */

/* gui__xqt_read_pixmap
 *     Loads a picture file into a new pixmap; the 0 bits of a one-bit picture
 *     are transparent. Returns 0, or 31501 when the file cannot be loaded. */
int gui__xqt_read_pixmap(const char *path, int *width, int *height, void **pixmap_p)
{
    if (gui__x_no_display()) {
        if (width)
            *width = 0;
        if (height)
            *height = 0;
        if (pixmap_p)
            *pixmap_p = nullptr;
        return E_OK;
    }
    QImage img(QString::fromLocal8Bit(path ? path : ""));
    if (img.isNull())
        return GUI_XQT_STATUS_ARG;
    ZDrawPixmap *pm = new ZDrawPixmap(img.width(), img.height());
    if (img.depth() == 1) {
        QImage argb(img.size(), QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++)
                argb.setPixel(x, y, img.pixelIndex(x, y) ? img.pixel(x, y) | 0xff000000u : 0u);
        static_cast<QImage &>(*pm) = argb;
    } else {
        static_cast<QImage &>(*pm) =
            img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    if (width)
        *width = pm->width();
    if (height)
        *height = pm->height();
    if (pixmap_p)
        *pixmap_p = pm;
    return E_OK;
}

/* gui__xqt_create_pixmap
 *     An off-screen pixmap device; null when it cannot be made. */
void *gui__xqt_create_pixmap(int width, int height)
{
    if (gui__x_no_display())
        return nullptr;
    ZDrawPixmap *pm = new ZDrawPixmap(width, height);
    if (pm->isNull()) {
        delete pm;
        return nullptr;
    }
    return pm;
}

int gui__xqt_free_pixmap(void *pixmap)
{
    if (gui__x_no_display())
        return E_OK;
    if (L_PTR(pixmap))
        delete static_cast<ZDrawPixmap *>(pixmap);
    return E_OK;
}

int gui__xqt_pixmap_size(void *pixmap, int *width, int *height)
{
    int w = 0, h = 0;
    if (!gui__x_no_display() && L_PTR(pixmap)) {
        w = static_cast<ZDrawPixmap *>(pixmap)->width();
        h = static_cast<ZDrawPixmap *>(pixmap)->height();
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    return E_OK;
}

int gui__xqt_fill_pixmap(void *pixmap, int pixel)
{
    if (gui__x_no_display())
        return E_OK;
    if (L_PTR(pixmap))
        static_cast<ZDrawPixmap *>(pixmap)->fill(pixelColour(pixel));
    return E_OK;
}

/* gui__xqt_save_pixmap
 *     Saves a pixmap in a format. Returns 0, or 31501 when the save fails. */
int gui__xqt_save_pixmap(void *pixmap, const char *path, const char *format)
{
    if (gui__x_no_display())
        return E_OK;
    if (!L_PTR(pixmap) || path == nullptr)
        return GUI_XQT_STATUS_ARG;
    if (!static_cast<QImage *>(static_cast<ZDrawPixmap *>(pixmap))->save(QString::fromLocal8Bit(path), format))
        return GUI_XQT_STATUS_ARG;
    return E_OK;
}

/* gui__xqt_save_window
 *     Saves a drawing area's picture. Returns 0; 31501 when the save fails,
 *     31502 or 31503 when it threw the integer 0 or 1. */
int gui__xqt_save_window(void *area, const char *path, const char *format)
{
    if (gui__x_no_display())
        return E_OK;
    ZDrawArea *a = areaOf(area);
    if (a == nullptr || path == nullptr)
        return GUI_XQT_STATUS_ARG;
    try {
        if (a->save(QString::fromLocal8Bit(path), format))
            return E_OK;
        GEN_TRACE();
        return GUI_XQT_STATUS_ARG;
    } catch (int n) {
        GEN_TRACE();
        if (n == 0)
            return GUI_XQT_STATUS_EXC0;
        if (n == 1)
            return GUI_XQT_STATUS_EXC1;
        return GUI_XQT_STATUS_ARG;
    } catch (...) {
        GEN_TRACE();
        return GUI_XQT_STATUS_ARG;
    }
}

/* gui__xqt_draw_pixmap_file
 *     Draws a picture file scaled at (0, 0) of a drawing area.
 * Returns 0, or 31501 when the file cannot be loaded. */
int gui__xqt_draw_pixmap_file(void *area, const char *path, const char *format, double scale)
{
    if (gui__x_no_display())
        return E_OK;
    ZDrawArea *a = areaOf(area);
    if (a == nullptr || path == nullptr || !a->drawImageFile(QString::fromLocal8Bit(path), format, scale)) {
        GEN_TRACE();
        return GUI_XQT_STATUS_ARG;
    }
    return E_OK;
}

/* gui__xqt_scale_image_file
 *     Writes a scaled copy of a picture file at quality 100.
 * Returns 0, or 31501 after a report. */
int gui__xqt_scale_image_file(const char *src, const char *dst_path, const char *format, double scale)
{
    if (gui__x_no_display())
        return E_OK;
    QPixmap pm1;
    pm1.load(QString::fromLocal8Bit(src ? src : ""), format, Qt::ThresholdDither);
    GEN_ASSERT(!pm1.isNull(), GUI_XQT_STATUS_ARG);
    QSize s((int)(pm1.width() * scale), (int)(pm1.height() * scale));
    GEN_ASSERT(s.isValid(), GUI_XQT_STATUS_ARG);
    QPixmap pm2(s);
    {
        QPainter p(&pm2);
        p.scale(scale, scale);
        p.drawPixmap(0, 0, pm1);
    }
    const QString dst = QString::fromLocal8Bit(dst_path ? dst_path : "");
    GEN_ASSERT(pm2.save(dst, format, 100), GUI_XQT_STATUS_ARG);
    return E_OK;
}

/* gui__xqt_grab_screen
 *     Grabs a part of the screen into a file; writes where the grab started.
 * Returns 0, or 31501 after a report. */
int gui__xqt_grab_screen(int width, int height, const char *path_text, const char *format, int *x, int *y)
{
    if (gui__x_no_display())
        return E_OK;
    const bool fixed = width > 0 && height > 0;
    ZGrabber grabber("grabber", fixed);
    if (fixed)
        grabber.setGrabSize(width, height);
    grabber.run();
    QPixmap pm = grabber.grabbedPixmap();
    const QString path = QString::fromLocal8Bit(path_text ? path_text : "");
    GEN_ASSERT(!pm.isNull(), GUI_XQT_STATUS_ARG);
    /* The condition is reported as written. */
    // clang-format off
    GEN_ASSERT(pm.save (path, format), GUI_XQT_STATUS_ARG);
    // clang-format on
    if (x)
        *x = grabber.pointX();
    if (y)
        *y = grabber.pointY();
    return E_OK;
}

int gui__xqt_deep_color(void)
{
    if (gui__x_no_display())
        return 0;
    QScreen *s = QGuiApplication::primaryScreen();
    return s && s->depth() > 8 ? 1 : 0;
}

/* gui__xqt_create_cursor
 *     A cursor of a cursor-font number: five standard shapes, the program's
 *     own bitmaps for the others. The caller owns it. */
void *gui__xqt_create_cursor(int glyph)
{
    if (gui__x_no_display())
        return nullptr;
    if (zHasStandardCursor(glyph))
        return new QCursor(zStandardCursor(glyph));
    QBitmap bm, mask;
    int hx, hy;
    zGlyphBitmaps(glyph, &bm, &mask, &hx, &hy);
    return new QCursor(zBitmapCursor(bm, mask, hx, hy));
}

/* gui__xqt_create_bitmap_cursor
 *     A cursor from a bitmap file and a mask file with its hot spot; the
 *     forbidden sign when the bitmap cannot be read. */
void *gui__xqt_create_bitmap_cursor(const char *mask_file, const char *bitmap_file, int hx, int hy)
{
    if (gui__x_no_display())
        return nullptr;
    QBitmap bm = QBitmap::fromImage(QImage(QString::fromLocal8Bit(bitmap_file ? bitmap_file : "")));
    QBitmap mask = QBitmap::fromImage(QImage(QString::fromLocal8Bit(mask_file ? mask_file : "")));
    return new QCursor(zBitmapCursor(bm, mask, hx, hy));
}

/* gui__xqt_set_cursor
 *     Gives the widget the cursor, also while it is hidden: a window's areas
 *     have their first resize before they are visible, and Qt shows the
 *     cursor once the widget is. */
int gui__xqt_set_cursor(void *w, void *cursor)
{
    if (gui__x_no_display())
        return E_OK;
    QWidget *widget = zWidget(w);
    if (widget && L_PTR(cursor))
        widget->setCursor(*static_cast<QCursor *>(cursor));
    return E_OK;
}

/* gui__xqt_wait_cursor
 *     Pushes the wait cursor, or pops the top override cursor. */
int gui__xqt_wait_cursor(int flag)
{
    if (gui__x_no_display())
        return E_OK;
    static QCursor *wait = nullptr;
    if (wait == nullptr)
        wait = new QCursor(Qt::WaitCursor);
    if (flag)
        QApplication::setOverrideCursor(*wait);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    return E_OK;
}

/* ---- Colours and metrics ---- */

/* gui__xqt_color_part
 *     The 8-bit channel of a percentage (99 is full intensity). */
int gui__xqt_color_part(int percent)
{
    if (gui__x_no_display())
        return 0;
    if (percent <= 0)
        return 0;
    if (percent >= 99)
        return 255;
    return (percent * 255 + 50) / 99;
}

/* gui__xqt_color_pixel
 *     The display pixel of an rrggbb colour. */
int gui__xqt_color_pixel(int rrggbb)
{
    if (gui__x_no_display())
        return 0;
    return gui__qt_rrggbb_rgb(rrggbb, nullptr, nullptr, nullptr);
}

/* gui__xqt_mask_plane
 *     The number (from 1) of the lowest set bit, -1 for 0. */
int gui__xqt_mask_plane(unsigned int mask)
{
    if (mask == 0)
        return -1;
    int n = 1;
    while (!(mask & 1u)) {
        mask >>= 1;
        n++;
    }
    return n;
}

int gui__xqt_widget_size(void *w, int *width, int *height)
{
    return gui__qt_get_size(w, width, height);
}

int gui__xqt_watch_destroyed(void *w, void (*rtn)(void *w, int data), int data)
{
    QObject *o = zObject(w);
    if (o == nullptr || rtn == nullptr)
        return E_OK;
    QObject::connect(o, &QObject::destroyed, [w, rtn, data] { rtn(w, data); });
    return E_OK;
}

int gui__xqt_widget_shown(void *w, int *flag)
{
    if (gui__x_no_display())
        return E_OK;
    QWidget *widget = zWidget(w);
    if (flag)
        *flag = widget && widget->isVisible() && !widget->isHidden() ? 1 : 0;
    return E_OK;
}

int gui__xqt_screen_size(int *width, int *height, int *width_mm, int *height_mm)
{
    int w = 0, h = 0, wmm = 0, hmm = 0;
    QScreen *s = gui__x_no_display() ? nullptr : QGuiApplication::primaryScreen();
    if (s) {
        w = s->size().width();
        h = s->size().height();
        wmm = (int)s->physicalSize().width();
        hmm = (int)s->physicalSize().height();
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (width_mm)
        *width_mm = wmm;
    if (height_mm)
        *height_mm = hmm;
    return E_OK;
}

int gui__xqt_update(void *w)
{
    if (gui__x_no_display())
        return E_OK;
    if (QWidget *widget = zWidget(w))
        widget->update();
    return E_OK;
}

/* ---- Painter state ---- */

/* gui__xqt_set_pen
 *     Replaces the pen (width, dashes, cap, join), keeping its colour. */
int gui__xqt_set_pen(void *target, int width, int dashed, int cap, int join, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    ZDraw *d = drawOf(target, flag);
    if (d == nullptr)
        return E_OK;
    const Qt::PenStyle style = dashed ? Qt::DashLine : Qt::SolidLine;
    const Qt::PenCapStyle c = cap == 2 ? Qt::RoundCap : cap == 3 ? Qt::SquareCap : Qt::FlatCap;
    const Qt::PenJoinStyle j = join == 0 ? Qt::MiterJoin : join == 1 ? Qt::RoundJoin : Qt::BevelJoin;
    d->setPenAttributes(width, (int)style, (int)c, (int)j);
    return E_OK;
}

int gui__xqt_set_pen_color(void *target, int pixel, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    if (ZDraw *d = drawOf(target, flag))
        d->setColor(pixelColour(pixel));
    return E_OK;
}

/* gui__xqt_set_fill
 *     Style 0 solid in the pen colour, 1 and 2 a pattern with a transparent
 *     background, 3 with an opaque one; a missing pattern or another style
 *     keeps the fill. */
int gui__xqt_set_fill(void *target, int style, void *pattern, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    ZDraw *d = drawOf(target, flag);
    if (d == nullptr)
        return E_OK;
    if (style == 0) {
        d->setFillStyle(Qt::SolidPattern);
        return E_OK;
    }
    if (style > 3 || style < 0 || !L_PTR(pattern))
        return E_OK;
    const QPixmap pm = QPixmap::fromImage(*static_cast<ZDrawPixmap *>(pattern));
    d->setFillPixmap(&pm, style != 3);
    return E_OK;
}

int gui__xqt_set_clip(void *target, int x, int y, int width, int height, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    if (ZDraw *d = drawOf(target, flag))
        d->setClipRect(x, y, width, height);
    return E_OK;
}

static int setRop(void *area, int rop)
{
    if (gui__x_no_display())
        return E_OK;
    if (ZDrawArea *a = areaOf(area))
        a->setRasterOp(rop);
    return E_OK;
}

int gui__xqt_rop_copy(void *area)
{
    return setRop(area, ZROP_COPY);
}

int gui__xqt_rop_or(void *area)
{
    return setRop(area, ZROP_OR);
}

int gui__xqt_rop_xor(void *area)
{
    return setRop(area, ZROP_XOR);
}

int gui__xqt_rop_clear(void *area)
{
    return setRop(area, ZROP_CLEAR);
}

/* gui__xqt_set_draw_bg
 *     The background of a drawing area (-1: the widget's own), filled and
 *     repainted. */
int gui__xqt_set_draw_bg(void *area, int pixel)
{
    if (gui__x_no_display())
        return E_OK;
    ZDrawArea *a = areaOf(area);
    if (a == nullptr)
        return E_OK;
    if (pixel == -1)
        a->clear();
    else
        a->setBackground(pixelColour(pixel));
    return E_OK;
}

int gui__xqt_set_widget_bg(void *w, int pixel)
{
    if (gui__x_no_display())
        return E_OK;
    QWidget *widget = zWidget(w);
    if (widget == nullptr)
        return E_OK;
    QPalette pal = widget->palette();
    pal.setColor(widget->backgroundRole(), pixelColour(pixel));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
    return E_OK;
}

/* ---- Drawing ---- */

int gui__xqt_line(void *target, int x1, int y1, int x2, int y2, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    if (ZDraw *d = drawOf(target, flag))
        d->drawLine(x1, y1, x2, y2);
    return E_OK;
}

int gui__xqt_rect(void *target, int x, int y, int width, int height, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    if (ZDraw *d = drawOf(target, flag))
        d->drawRect(x, y, width, height);
    return E_OK;
}

int gui__xqt_fill_rect(void *target, int x, int y, int width, int height, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    if (ZDraw *d = drawOf(target, flag))
        d->fillRect(x, y, width, height);
    return E_OK;
}

int gui__xqt_ellipse(void *target, int x, int y, int width, int height, int fill, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    if (ZDraw *d = drawOf(target, flag))
        d->drawEllipse(x, y, width, height, fill != 0);
    return E_OK;
}

static QPolygon polygonOf(const gui_xqt_point_struc *pts, int count)
{
    QPolygon poly;
    if (pts == nullptr)
        return poly;
    poly.reserve(count);
    for (int i = 0; i < count; i++)
        poly.append(QPoint(pts[i].x, pts[i].y));
    return poly;
}

int gui__xqt_draw_polygon(void *target, const gui_xqt_point_struc *pts, int count, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    if (ZDraw *d = drawOf(target, flag))
        d->drawPolygon(polygonOf(pts, count), false);
    return E_OK;
}

int gui__xqt_fill_polygon(void *target, const gui_xqt_point_struc *pts, int count, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    if (ZDraw *d = drawOf(target, flag))
        d->drawPolygon(polygonOf(pts, count), true);
    return E_OK;
}

/* gui__xqt_segments
 *     count separate line segments in one painter cycle. */
int gui__xqt_segments(void *target, const gui_xqt_segment_struc *segs, int count, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    ZDraw *d = drawOf(target, flag);
    if (d == nullptr || segs == nullptr || count <= 0)
        return E_OK;
    QPolygon pts;
    pts.reserve(2 * count);
    for (int i = 0; i < count; i++) {
        pts.append(QPoint(segs[i].x1, segs[i].y1));
        pts.append(QPoint(segs[i].x2, segs[i].y2));
    }
    d->drawLineSegments(pts);
    return E_OK;
}

/* gui__xqt_arc
 *     An arc (or a filled pie) of the ellipse in the box; angles in 1/64 degree. */
int gui__xqt_arc(void *target, int x, int y, int width, int height, int start, int span, int pie, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    if (ZDraw *d = drawOf(target, flag))
        d->drawArc(x, y, width, height, (int)(start * 0.25), (int)(span * 0.25), pie != 0);
    return E_OK;
}

int gui__xqt_text(void *target, void *font, int x, int y, const char *text, int transparent, int len, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    ZDraw *d = drawOf(target, flag);
    if (d == nullptr || text == nullptr)
        return E_OK;
    const QFont f = L_PTR(font) ? *static_cast<QFont *>(font) : QApplication::font();
    d->drawText(f, x, y, QString::fromLocal8Bit(text), transparent != 0, len);
    return E_OK;
}

int gui__xqt_pixmap(void *target, int x, int y, void *pixmap, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    ZDraw *d = drawOf(target, flag);
    if (d && L_PTR(pixmap))
        d->drawPixmap(x, y, QPixmap::fromImage(*static_cast<ZDrawPixmap *>(pixmap)));
    return E_OK;
}

/* ---- Planes and contour masks ---- */

/* gui__xqt_set_plane
 *     Drawing goes into a plane in its colour, with the xor flag into the
 *     rubber-band overlay over the picture, solid in the plane's colour, or
 *     (negative plane) straight to the window in xor mode. */
int gui__xqt_set_plane(void *area, int plane, int pixel, int xor_flag)
{
    if (gui__x_no_display())
        return E_OK;
    if (ZDrawArea *a = areaOf(area))
        a->selectPlane(plane, pixelColour(pixel), plane < 0 || xor_flag);
    return E_OK;
}

int gui__xqt_clear_plane(void *area, int plane)
{
    if (gui__x_no_display())
        return E_OK;
    if (ZDrawArea *a = areaOf(area))
        a->clearPlane(plane);
    return E_OK;
}

/* gui__xqt_drop_planes
 *     Empties the planes first to last without taking their pictures off
 *     the area's picture, for a caller that fills the picture next. */
int gui__xqt_drop_planes(void *area, int first, int last)
{
    if (gui__x_no_display())
        return E_OK;
    if (ZDrawArea *a = areaOf(area))
        a->dropPlanes(first, last);
    return E_OK;
}

/* gui__xqt_clear_overlay
 *     Empties a drawing area's rubber-band overlay. */
int gui__xqt_clear_overlay(void *area)
{
    if (gui__x_no_display())
        return E_OK;
    if (ZDrawArea *a = areaOf(area))
        a->clearOverlay();
    return E_OK;
}

int gui__xqt_draw_plane(void *area, int plane)
{
    if (ZDrawArea *a = areaOf(area))
        a->showPlane(plane);
    return E_OK;
}

int gui__xqt_hold_planes(void *area, int flag)
{
    if (ZDrawArea *a = areaOf(area))
        a->setOpaquePlanes(flag != 0);
    return E_OK;
}

int gui__xqt_begin_contour(void *target, int positive, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    if (ZDraw *d = drawOf(target, flag))
        d->startContour(positive != 0);
    return E_OK;
}

int gui__xqt_end_contour(void *target, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    if (ZDraw *d = drawOf(target, flag))
        d->endContour();
    return E_OK;
}
