/* Painting calls pixel by pixel on small off-screen targets: arcs, fills,
 * pixmap save and read-back, save failures, planes and the lowest plane bit. */
#include "gui_test_app.h"

#include <QDir>
#include <QTemporaryDir>

namespace
{

// These are colours as 0xRRGGBB values, the form the painting calls take and rgb_at returns.
const int XQ_WHITE = 0xffffff, XQ_RED = 0xff0000, XQ_BLUE = 0x0000ff;

// A pixmap handle is a ZDrawPixmap, read here as a QImage. The alpha byte is masked off so the
// result compares with the colours above.
QRgb rgb_at(void *pm, int x, int y)
{
    return static_cast<QImage *>(static_cast<ZDrawPixmap *>(pm))->pixel(x, y) & 0xffffffu;
}

/* A drawing area whose save throws what it is told to. */
class ThrowingArea : public ZDrawArea
{
public:
    explicit ThrowingArea(int what) : ZDrawArea(nullptr, "t", nullptr, 0, nullptr, true), what(what) {}
    // A negative what throws a std::runtime_error; any other value throws that integer.
    bool save(const QString &, const char *) override
    {
        if (what >= 0)
            throw what;
        throw std::runtime_error("disk");
    }
    int what;
};

} // namespace

TEST(gui_xqt_paint, arc_angles_are_sixty_fourths_of_a_degree)
{
    testApp();
    void *pm = gui__xqt_create_pixmap(41, 41);
    ASSERT_NE(pm, nullptr);
    gui__xqt_fill_pixmap(pm, XQ_WHITE);
    gui__xqt_set_pen_color(pm, XQ_RED, 1);
    gui__xqt_set_pen(pm, 3, 0, 0, 0, 1);
    /* Start 90 degrees, span 180: the left half of the circle only. */
    gui__xqt_arc(pm, 0, 0, 40, 40, 5760, 11520, 0, 1);
    // The y axis grows downward, so 100 degrees lies near the top at x 16 and 260 degrees near the
    // bottom.
    EXPECT_EQ(rgb_at(pm, 1, 20), (QRgb)XQ_RED) << "leftmost point (180 degrees)";
    EXPECT_EQ(rgb_at(pm, 16, 1), (QRgb)XQ_RED) << "just past the start (100 degrees)";
    EXPECT_EQ(rgb_at(pm, 16, 39), (QRgb)XQ_RED) << "just before the end (260 degrees)";
    EXPECT_EQ(rgb_at(pm, 24, 1), (QRgb)XQ_WHITE) << "just before the start (80 degrees)";
    EXPECT_EQ(rgb_at(pm, 24, 39), (QRgb)XQ_WHITE) << "just past the end (280 degrees)";
    EXPECT_EQ(rgb_at(pm, 39, 20), (QRgb)XQ_WHITE) << "rightmost point (0 degrees) is not drawn";
    EXPECT_EQ(rgb_at(pm, 33, 6), (QRgb)XQ_WHITE) << "upper right quarter is not drawn";
    gui__xqt_free_pixmap(pm);
}

TEST(gui_xqt_paint, fill_style_without_pattern_keeps_the_fill)
{
    testApp();
    void *pm = gui__xqt_create_pixmap(20, 20);
    gui__xqt_fill_pixmap(pm, XQ_WHITE);
    gui__xqt_set_pen_color(pm, XQ_BLUE, 1);
    // Style 0 without a pattern is set first, and each case then changes only the style.
    gui__xqt_set_fill(pm, 0, nullptr, 1);
    const struct {
        const char *id;
        int style;
    } cases[] = {{"style 1", 1}, {"style 2", 2}, {"style 3", 3}, {"style 7", 7}};
    // Each style is tried on a fresh white fill. With no pattern, every style still fills solid in
    // the pen colour.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        gui__xqt_fill_pixmap(pm, XQ_WHITE);
        gui__xqt_set_fill(pm, c.style, nullptr, 1);
        const gui_xqt_point_struc square[] = {{2, 2}, {17, 2}, {17, 17}, {2, 17}};
        gui__xqt_fill_polygon(pm, square, 4, 1);
        EXPECT_EQ(rgb_at(pm, 10, 10), (QRgb)XQ_BLUE) << "the solid fill in the pen colour stays";
    }
    gui__xqt_free_pixmap(pm);
}

TEST(gui_xqt_paint, pattern_fill_uses_the_pattern)
{
    testApp();
    void *pattern = gui__xqt_create_pixmap(2, 2);
    gui__xqt_fill_pixmap(pattern, XQ_RED);
    void *pm = gui__xqt_create_pixmap(20, 20);
    gui__xqt_fill_pixmap(pm, XQ_WHITE);
    gui__xqt_set_pen_color(pm, XQ_BLUE, 1);
    // Style 3 with a red 2 by 2 pattern paints the pattern inside the square, not the blue pen
    // colour.
    gui__xqt_set_fill(pm, 3, pattern, 1);
    const gui_xqt_point_struc square[] = {{2, 2}, {17, 2}, {17, 17}, {2, 17}};
    gui__xqt_fill_polygon(pm, square, 4, 1);
    EXPECT_EQ(rgb_at(pm, 10, 10), (QRgb)XQ_RED);
    gui__xqt_free_pixmap(pm);
    gui__xqt_free_pixmap(pattern);
}

TEST(gui_xqt_paint, png_save_reads_back_identical)
{
    testApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    void *pm = gui__xqt_create_pixmap(16, 12);
    gui__xqt_fill_pixmap(pm, XQ_WHITE);
    gui__xqt_set_pen_color(pm, XQ_RED, 1);
    gui__xqt_line(pm, 0, 0, 15, 11, 1);
    gui__xqt_set_pen_color(pm, XQ_BLUE, 1);
    gui__xqt_fill_rect(pm, 3, 6, 4, 3, 1);
    // The path is converted to local 8-bit form because the C calls take a char string.
    const QByteArray path = dir.filePath("p.png").toLocal8Bit();
    ASSERT_EQ(gui__xqt_save_pixmap(pm, path.constData(), "PNG"), 0);
    void *back = nullptr;
    int w = 0, h = 0;
    ASSERT_EQ(gui__xqt_read_pixmap(path.constData(), &w, &h, &back), 0);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 12);
    // Every pixel read back has to equal the drawn one, so the PNG round trip loses nothing.
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(rgb_at(back, x, y), rgb_at(pm, x, y)) << x << "," << y;
    gui__xqt_free_pixmap(back);
    gui__xqt_free_pixmap(pm);
    void *none = nullptr;
    // A missing file and a folder that does not exist both give GUI_XQT_STATUS_ARG, for reading
    // and saving alike. pm is reused for a fresh 2 by 2 pixmap.
    EXPECT_EQ(gui__xqt_read_pixmap("/nonexistent/p.png", &w, &h, &none), GUI_XQT_STATUS_ARG);
    EXPECT_EQ(gui__xqt_save_pixmap(pm = gui__xqt_create_pixmap(2, 2), "/nonexistent/dir/p.png", "PNG"),
              GUI_XQT_STATUS_ARG);
    gui__xqt_free_pixmap(pm);
}

TEST(gui_xqt_paint, one_bit_pictures_are_transparent_where_zero)
{
    testApp();
    QTemporaryDir dir;
    // Two of the four pixels are 0 and two are 1. After the XBM round trip, exactly the two zero
    // pixels read back with alpha 0.
    QImage mono(4, 1, QImage::Format_Mono);
    mono.setColor(0, qRgb(255, 255, 255));
    mono.setColor(1, qRgb(0, 0, 0));
    mono.setPixel(0, 0, 0);
    mono.setPixel(1, 0, 1);
    mono.setPixel(2, 0, 0);
    mono.setPixel(3, 0, 1);
    const QString path = dir.filePath("m.xbm");
    ASSERT_TRUE(mono.save(path, "XBM"));
    void *pm = nullptr;
    int w, h;
    ASSERT_EQ(gui__xqt_read_pixmap(path.toLocal8Bit().constData(), &w, &h, &pm), 0);
    const QImage &img = *static_cast<ZDrawPixmap *>(pm);
    int transparent = 0;
    for (int x = 0; x < 4; x++)
        transparent += qAlpha(img.pixel(x, 0)) == 0;
    EXPECT_EQ(transparent, 2);
    gui__xqt_free_pixmap(pm);
}

TEST(gui_xqt_paint, save_of_a_window_maps_what_it_throws)
{
    testApp();
    // Integers 0 and 1 map to their own statuses; any other integer and any other exception give
    // GUI_XQT_STATUS_ARG.
    const struct {
        const char *id;
        int what, status;
    } cases[] = {{"integer 0", 0, GUI_XQT_STATUS_EXC0},
                 {"integer 1", 1, GUI_XQT_STATUS_EXC1},
                 {"integer 5", 5, GUI_XQT_STATUS_ARG},
                 {"other exception", -1, GUI_XQT_STATUS_ARG}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ThrowingArea area(c.what);
        EXPECT_EQ(gui__xqt_save_window(static_cast<QWidget *>(&area), "x.png", "PNG"), c.status);
    }
}

TEST(gui_xqt_paint, segments_and_lines_through_the_window)
{
    testApp();
    void *area = nullptr;
    // With no parent, the draw area is off screen and paints into its pixmap member, which the
    // checks below read directly.
    ASSERT_EQ(gui__qt_create_draw_area(nullptr, "d", nullptr, 0, 0, &area, nullptr), 0);
    ZDrawArea *a = static_cast<ZDrawArea *>(static_cast<QObject *>(area));
    EXPECT_TRUE(a->offscreen);
    // The size set here is what get_size reports back.
    gui__qt_draw_area_set_size(area, 30, 30);
    int w = 0, h = 0;
    gui__qt_get_size(area, &w, &h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 30);
    gui__xqt_set_draw_bg(area, XQ_WHITE);
    gui__xqt_set_pen_color(area, XQ_RED, 0);
    const gui_xqt_segment_struc segs[] = {{0, 5, 29, 5}, {5, 0, 5, 29}};
    // The segments are drawn one across at y 5 and one down at x 5, so (20, 20) lies on neither.
    gui__xqt_segments(area, segs, 2, 0);
    EXPECT_EQ(a->pixmap.pixel(20, 5) & 0xffffffu, (QRgb)XQ_RED);
    EXPECT_EQ(a->pixmap.pixel(5, 20) & 0xffffffu, (QRgb)XQ_RED);
    EXPECT_EQ(a->pixmap.pixel(20, 20) & 0xffffffu, (QRgb)XQ_WHITE) << "segments are not joined";
    delete a;
}

TEST(gui_xqt_paint, lowest_plane_bit)
{
    // The answer is the 1-based position of the lowest set bit. 12 is binary 1100, whose lowest
    // set bit is the third, so the answer is 3; the top bit gives 32.
    const unsigned int cases[][2] = {{8, 4}, {1, 1}, {12, 3}, {0x80000000u, 32}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(gui__xqt_mask_plane(c[0]), (int)c[1]);
    }
    // With no bit set, the answer is −1.
    EXPECT_EQ(gui__xqt_mask_plane(0), -1);
}
