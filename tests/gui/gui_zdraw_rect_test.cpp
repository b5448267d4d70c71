/* Rectangle outlines and single points of the drawing pixmap, drawn one
 * painter a call or with the painter held open, against a plain painter's
 * stroke of the same rectangle or line: the pixels must be the very same
 * for every pen, mode and place, the image's edges included. */
#include "gui_test_app.h"

#include <QImage>
#include <QPainter>

#include <random>
#include <string>

namespace
{

struct pen_case {
    const char *id;
    int width, cap, join, rop;
};

const pen_case PENS[] = {
    {"cosmetic", 0, Qt::FlatCap, Qt::MiterJoin, ZROP_COPY},
    {"one", 1, Qt::FlatCap, Qt::MiterJoin, ZROP_COPY},
    {"one_xor", 1, Qt::FlatCap, Qt::MiterJoin, ZROP_XOR},
    {"two_miter", 2, Qt::FlatCap, Qt::MiterJoin, ZROP_COPY},
    {"two_miter_xor", 2, Qt::SquareCap, Qt::MiterJoin, ZROP_XOR},
    {"two_bevel", 2, Qt::FlatCap, Qt::BevelJoin, ZROP_COPY},
    {"three_round", 3, Qt::RoundCap, Qt::RoundJoin, ZROP_COPY},
    {"five_miter_or", 5, Qt::FlatCap, Qt::MiterJoin, ZROP_OR},
};

const int W = 60, H = 48;

/* The expected picture: a fresh painter strokes the rectangle, or with h 0
 * the line of no length at (x, y). */
QImage plain(const pen_case &pc, int x, int y, int w, int h)
{
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(0x123456);
    QPainter p(&img);
    p.setPen(QPen(QBrush(QColor(200, 100, 255)), pc.width, Qt::SolidLine, Qt::PenCapStyle(pc.cap),
                  Qt::PenJoinStyle(pc.join)));
    p.setCompositionMode(zCompositionOf(pc.rop));
    if (h == 0)
        p.drawLine(x, y, x, y);
    else
        p.drawRect(x, y, w - 1, h - 1);
    return img;
}

TEST(gui_zdraw_rect, outlines_match_the_plain_stroke_held_or_not)
{
    testApp();
    std::mt19937 rng(88);
    for (const pen_case &pc : PENS) {
        for (int held = 0; held <= 1; held++) {
            for (int k = 0; k < 300; k++) {
                /* sizes from a single pixel up, places from off the image on
                 * every side */
                const int w = 1 + (int)(rng() % 24), h = 1 + (int)(rng() % 24);
                const int x = -12 + (int)(rng() % (W + 12)), y = -12 + (int)(rng() % (H + 12));
                SCOPED_TRACE(std::string(pc.id) + (held ? " held" : "") + " x " + std::to_string(x) + " y " +
                             std::to_string(y) + " w " + std::to_string(w) + " h " + std::to_string(h));
                ZDrawPixmap pm(W, H);
                pm.fill(0x123456);
                pm.setColor(QColor(200, 100, 255));
                pm.setPenAttributes(pc.width, Qt::SolidLine, pc.cap, pc.join);
                pm.setRasterOp(pc.rop);
                if (held) {
                    /* a filled shape before leaves nothing behind in the held painter */
                    pm.hold(true);
                    pm.setRasterOp(ZROP_COPY);
                    pm.drawPolygon(QPolygon(), true);
                    pm.setRasterOp(pc.rop);
                }
                pm.drawRect(x, y, w, h);
                if (held)
                    pm.hold(false);
                ASSERT_FALSE(pm.painter.isActive());
                ASSERT_EQ(static_cast<const QImage &>(pm), plain(pc, x, y, w, h));
            }
        }
    }
}

TEST(gui_zdraw_rect, a_line_of_no_length_matches_the_plain_stroke)
{
    testApp();
    for (const pen_case &pc : PENS) {
        for (int held = 0; held <= 1; held++) {
            for (const QPoint at : {QPoint(-1, 5), QPoint(0, 0), QPoint(7, 9), QPoint(W - 1, H - 1), QPoint(W, 3)}) {
                SCOPED_TRACE(std::string(pc.id) + (held ? " held" : "") + " x " + std::to_string(at.x()) + " y " +
                             std::to_string(at.y()));
                ZDrawPixmap pm(W, H);
                pm.fill(0x123456);
                pm.setColor(QColor(200, 100, 255));
                pm.setPenAttributes(pc.width, Qt::SolidLine, pc.cap, pc.join);
                pm.setRasterOp(pc.rop);
                if (held)
                    pm.hold(true);
                pm.drawLine(at.x(), at.y(), at.x(), at.y());
                if (held)
                    pm.hold(false);
                ASSERT_EQ(static_cast<const QImage &>(pm), plain(pc, at.x(), at.y(), 1, 0));
            }
        }
    }
}

} // namespace
