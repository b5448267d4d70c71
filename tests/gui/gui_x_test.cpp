/* Drawing descriptors on small off-screen pixmaps: the world/window
 * transform, panning and zooming, line widths, colours and planes, the
 * colours file, primitives pixel by pixel, clipping, arcs, the rubber band and
 * the pixmap cache. */
#include "gui_test_app.h"
#include "gui_x_p.h"

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{

const int WHITE = 999999, BLACK = 0;

QRgb at(void *pm, int x, int y)
{
    return static_cast<QImage *>(static_cast<ZDrawPixmap *>(pm))->pixel(x, y) & 0xffffffu;
}

/* A pixmap descriptor of a given size, cleared to white, freed at the end. */
struct Pix {
    int gd = -1;
    void *pm = nullptr;
    Pix(int w, int h)
    {
        testApp();
        EXPECT_EQ(gui__x_create_pixmap("test_pix", w, h, &gd, &pm), 0);
        gui__x_clear(gd, gui__x_color_pixel(WHITE));
        gui__x_set_fg_color(gd, BLACK);
    }
    ~Pix() { gui__x_destroy(gd); }
    QImage image() const { return *static_cast<QImage *>(static_cast<ZDrawPixmap *>(pm)); }
    /* The box of the non-white pixels: x0, y0, x1, y1 (inclusive), or -1s. */
    std::array<int, 4> ink() const
    {
        QImage img = image();
        std::array<int, 4> b{-1, -1, -1, -1};
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++)
                if ((img.pixel(x, y) & 0xffffffu) != 0xffffffu) {
                    if (b[0] < 0 || x < b[0])
                        b[0] = x;
                    if (b[1] < 0 || y < b[1])
                        b[1] = y;
                    if (x > b[2])
                        b[2] = x;
                    if (y > b[3])
                        b[3] = y;
                }
        return b;
    }
};

} // namespace

TEST(gui_x, new_window_world_is_its_pixels)
{
    Pix p(200, 100);
    int px, py;
    ASSERT_EQ(gui__x_world_to_win(p.gd, 0, 0, &px, &py), 0);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 100);
    gui__x_world_to_win(p.gd, 200, 100, &px, &py);
    EXPECT_EQ(px, 200);
    EXPECT_EQ(py, 0);
    double ratio = 0;
    gui__x_get_ratio(p.gd, &ratio);
    EXPECT_DOUBLE_EQ(ratio, 1.0);
    /* Back and forth inside the window gives the same pixel. */
    for (int x : {0, 17, 199})
        for (int y : {0, 50, 99}) {
            int wx, wy, bx, by;
            gui__x_win_to_world(p.gd, x, y, &wx, &wy);
            gui__x_world_to_win(p.gd, wx, wy, &bx, &by);
            EXPECT_EQ(bx, x);
            EXPECT_EQ(by, y);
        }
}

TEST(gui_x, limits_are_centred_with_one_scale)
{
    Pix p(200, 100);
    const int box[4] = {0, 0, 1000, 1000};
    gui__x_set_limits(p.gd, box);
    double ratio = 0;
    gui__x_get_ratio(p.gd, &ratio);
    EXPECT_DOUBLE_EQ(ratio, 0.1);
    int view[4];
    gui__x_get_view_box(p.gd, view);
    EXPECT_EQ(view[2] - view[0], 2000) << "the visible world is twice the limits wide";
    EXPECT_EQ((view[0] + view[2]) / 2, 500) << "centred on the limits";
    EXPECT_EQ(view[1], 0);
    EXPECT_EQ(view[3], 1000);
}

TEST(gui_x, pan_uses_the_visible_height)
{
    Pix p(200, 100);
    const int box[4] = {0, 0, 1000, 500};
    gui__x_set_limits(p.gd, box);
    int before[4], after[4];
    gui__x_get_view_box(p.gd, before);
    ASSERT_EQ(before[3] - before[1], 500);
    gui__x_pan_left(p.gd, 10);
    gui__x_get_view_box(p.gd, after);
    EXPECT_EQ(before[0] - after[0], 50);
    EXPECT_EQ(before[1], after[1]);
    gui__x_pan_up(p.gd, 10);
    gui__x_get_view_box(p.gd, after);
    EXPECT_EQ(after[1] - before[1], 50);
}

TEST(gui_x, zoom_refuses_an_extent_near_the_integer_limit)
{
    Pix p(200, 100);
    const int box[4] = {0, 0, 1717986918, 1};
    gui__x_set_limits(p.gd, box);
    int view[4];
    gui__x_get_view_box(p.gd, view);
    bool ok = true;
    ASSERT_EQ(gui__x_scale_is_valid(p.gd, 1.0, &ok), 0);
    EXPECT_FALSE(ok) << "extent " << (view[2] - view[0]);
    ASSERT_EQ(gui__x_scale_is_valid(p.gd, 2.0, &ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(gui__x_scale_is_valid(p.gd, 0.0, &ok), 30001);
}

TEST(gui_x, bad_descriptor_is_refused)
{
    testApp();
    int x, y;
    EXPECT_EQ(gui__x_world_to_win(-1, 0, 0, &x, &y), 30001);
    EXPECT_EQ(gui__x_world_to_win(100000, 0, 0, &x, &y), 30001);
    EXPECT_EQ(gui__x_line(-1, 0, 0, 1, 1), 30001);
}

TEST(gui_x, destroyed_slot_is_reused)
{
    testApp();
    int gd1, gd2;
    void *pm1, *pm2;
    ASSERT_EQ(gui__x_create_pixmap("a", 10, 10, &gd1, &pm1), 0);
    ASSERT_EQ(gui__x_destroy(gd1), 0);
    EXPECT_EQ(gui__x_line(gd1, 0, 0, 5, 5), 30001) << "a free slot draws nothing";
    ASSERT_EQ(gui__x_create_pixmap("b", 10, 10, &gd2, &pm2), 0);
    EXPECT_EQ(gd2, gd1);
    gui__x_destroy(gd2);
    int gd3 = 7;
    void *pm3 = nullptr;
    EXPECT_EQ(gui__x_create_pixmap("c", 1481, 10, &gd3, &pm3), 30001);
    EXPECT_EQ(gd3, -1);
}

TEST(gui_x, no_display_answers_at_once)
{
    testApp();
    gui__x_set_no_display(1);
    int gd = 5;
    void *pm = reinterpret_cast<void *>(1);
    EXPECT_EQ(gui__x_create_pixmap("x", 10, 10, &gd, &pm), 0);
    EXPECT_EQ(gd, -1);
    EXPECT_EQ(pm, nullptr);
    EXPECT_EQ(gui__x_line(12345, 0, 0, 1, 1), 0);
    EXPECT_EQ(gui__x_color_pixel(999999), 0);
    EXPECT_NE(gui__x_read_pixmap("anything", -1, -1, nullptr, nullptr), nullptr);
    gui__x_set_no_display(0);
}

TEST(gui_x, world_line_width_to_pixels)
{
    Pix p(100, 100);
    const int box[4] = {0, 0, 100000, 100000};
    gui__x_set_limits(p.gd, box);
    const struct {
        const char *id;
        int w, px;
    } cases[] = {{"0.1 px raised to 1", 100, 1}, {"zero", 0, 0}, {"1.5 px rounds to 2", 1500, 2},
                 {"negative rounds away", -2500, -3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(gui__x_set_line_width(p.gd, c.w), 0);
        int win = -99;
        gui__x_get_line_width_win(p.gd, &win);
        EXPECT_EQ(win, c.px);
    }
}

TEST(gui_x, colours_and_pixels)
{
    testApp();
    const struct {
        int rrggbb, r, g, b;
    } cases[] = {{999999, 255, 255, 255}, {505050, 129, 129, 129}, {990000, 255, 0, 0}, {10000, 3, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rrggbb);
        QRgb px = (QRgb)gui__x_color_pixel(c.rrggbb);
        EXPECT_EQ(qRed(px), c.r);
        EXPECT_EQ(qGreen(px), c.g);
        EXPECT_EQ(qBlue(px), c.b);
    }
    int rrggbb = 0;
    ASSERT_EQ(gui__x_pixel_to_rrggbb((int)qRgb(255, 128, 0), &rrggbb), 0);
    EXPECT_EQ(rrggbb, 995000);
    int v = 0;
    EXPECT_EQ(gui__x_rrggbb_parse("999999", &v), 0) << "white is a colour";
    EXPECT_EQ(v, 999999);
    EXPECT_EQ(gui__x_rrggbb_parse("x12", &v), 30001);
    EXPECT_EQ(gui__x_rrggbb_parse("1000000", &v), 30001);
}

TEST(gui_x, plane_pixels)
{
    testApp();
    int plane = 0;
    EXPECT_EQ(gui__x_pixel_to_plane(3, &plane), 30001) << "two bits map to no plane";
    EXPECT_EQ(gui__x_pixel_to_plane(0, &plane), 30001);
    EXPECT_EQ(gui__x_pixel_to_plane((int)0x80000000u, &plane), 30001);
    ASSERT_EQ(gui__x_pixel_to_plane(1 << 30, &plane), 0);
    EXPECT_EQ(plane, 31);
    int mask = -1;
    gui__x_plane_mask(0, &mask);
    EXPECT_EQ(mask, 0);
    gui__x_plane_mask(31, &mask);
    EXPECT_EQ(mask, 1 << 30);
    EXPECT_EQ(gui__x_plane_mask(32, &mask), 30001);
    /* A plane above 7 without a pixel shows its default colour. */
    int colours[32] = {0};
    ASSERT_EQ(gui__x_set_plane_colors(colours, 32), 0);
    int px = 0;
    gui__x_plane_color(8, &px);
    EXPECT_EQ(px, gui__x_color_pixel(995020));
    gui__x_plane_color(1, &px);
    EXPECT_EQ(px, 0) << "planes up to 7 keep black";
}

namespace
{
std::string colours_dir;
int colours_path(int, const char *name, char *path, int size)
{
    std::snprintf(path, size, "%s/%s", colours_dir.c_str(), name);
    return 0;
}
} // namespace

TEST(gui_x, colours_file)
{
    testApp();
    QTemporaryDir dir;
    colours_dir = dir.path().toStdString();
    gui__x_set_colors_path_cb(colours_path);
    int c[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(gui__x_read_colors(0, c), 30007);
    EXPECT_EQ(c[0], 1) << "colours untouched on failure";
    {
        std::ofstream f(colours_dir + "/colors");
        f << "# editor colours\n\n  100 BG\n-5 L1\n\t200 L1\n";
    }
    ASSERT_EQ(gui__x_read_colors(0, c), 0);
    const int want[8] = {100, 200, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(c[i], want[i]) << "colour " << i;
    /* Plane order BG L1-L4 HL SL RB; file order BG L1-L4 RB HL SL. */
    const int planes[8] = {10, 11, 12, 13, 14, 15, 16, 17};
    ASSERT_EQ(gui__x_write_colors(0, planes), 0);
    std::ifstream in(colours_dir + "/colors");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "10 BG\n11 L1\n12 L2\n13 L3\n14 L4\n17 RB\n15 HL\n16 SL\n");
    int back[8];
    ASSERT_EQ(gui__x_read_colors(0, back), 0);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(back[i], planes[i]) << "colour " << i;
    EXPECT_EQ(gui__x_read_colors(2, back), 30001);
}

TEST(gui_x, negative_rectangle_width_moves_the_corner)
{
    Pix p(200, 100);
    ASSERT_EQ(gui__x_rect(p.gd, 100, 40, -10, 20, 2), 0);
    auto b = p.ink();
    EXPECT_EQ(b[0], 90);
    EXPECT_EQ(b[2], 99);
    EXPECT_EQ(b[3] - b[1] + 1, 20);
}

TEST(gui_x, tiny_filled_ellipse_is_three_pixels)
{
    Pix p(50, 50);
    const int box[4] = {0, 0, 500, 500};
    gui__x_set_limits(p.gd, box);
    ASSERT_EQ(gui__x_ellipse_min(p.gd, 250, 250, 4, 4, 2), 0);
    auto b = p.ink();
    EXPECT_EQ(b[2] - b[0] + 1, 3);
    EXPECT_EQ(b[3] - b[1] + 1, 3);
}

/* Circles below two pixels are drawn as points; many in one call give the
 * pixels that one call per circle gives, under every raster operation and
 * with a fill of another colour over a point: a point drawn twice with XOR
 * is gone again, with the others it stays. */
TEST(gui_x, tiny_circles_in_one_call_draw_as_one_call_each)
{
    struct {
        const char *id;
        int rop;
        bool red_fill; /* circles filled in another colour than the pen's */
        bool twice_gone;
    } cases[] = {
        {"copy", ZROP_COPY, false, false},
        {"copy, red fill", ZROP_COPY, true, false},
        {"or", ZROP_OR, false, false},
        {"xor", ZROP_XOR, false, true},
    };
    const int box[4] = {0, 0, 600, 400};
    std::vector<mat_shape_struc> circles;
    for (int i = 0; i < 300; i++) {
        mat_shape_struc s;
        std::memset(&s, 0, sizeof s);
        s.type = MAT_SHAPE_CIRCLE;
        /* the positions repeat, so that points meet on one pixel */
        s.s.circle.pc = {(i * 37) % 590 + 5, (i * 53) % 390 + 5};
        s.s.circle.r = 3 + i % 2;
        circles.push_back(s);
        if (i % 3 == 0)
            circles.push_back(s);
        /* a larger circle drawn over a point after it */
        if (i % 10 == 5) {
            s.s.circle.r = 40;
            circles.push_back(s);
        }
    }
    /* the pixels drawn on the black background */
    auto lit = [](const Pix &p) {
        QImage img = p.image();
        int n = 0;
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++)
                n += (img.pixel(x, y) & 0xffffffu) != 0;
        return n;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        Pix all(60, 40), each(60, 40), once(60, 40), twice(60, 40);
        for (Pix *p : {&all, &each, &once, &twice}) {
            gui__x_set_limits(p->gd, box);
            gui__x_clear(p->gd, gui__x_color_pixel(BLACK));
            gui__x_set_fg_color(p->gd, WHITE);
            if (c.red_fill)
                static_cast<ZDrawPixmap *>(p->pm)->brush = QBrush(QColor(255, 0, 0));
            static_cast<ZDrawPixmap *>(p->pm)->setRasterOp(c.rop);
        }
        ASSERT_EQ(gui__x_fill_circles(all.gd, circles.data(), (int)circles.size()), 0);
        for (const mat_shape_struc &s : circles)
            ASSERT_EQ(gui__x_fill_circles(each.gd, &s, 1), 0);
        EXPECT_GT(lit(all), 0);
        EXPECT_TRUE(all.image() == each.image());
        ASSERT_EQ(gui__x_fill_circles(once.gd, circles.data(), 1), 0);
        EXPECT_EQ(lit(once), 1);
        const mat_shape_struc same[2] = {circles[0], circles[0]};
        ASSERT_EQ(gui__x_fill_circles(twice.gd, same, 2), 0);
        EXPECT_EQ(lit(twice), c.twice_gone ? 0 : 1);
    }
}

/* A centre of the i-th of many small shapes spread at fractional positions
 * over a 140,000 x 120,000 picture box, from just off it to just past it. */
mat_point_struc spread_centre(int i)
{
    return {(i * 7919) % 141000 - 500 + i % 13, (i * 6007) % 121000 - 500 + i % 17};
}

/* A picture of w x h pixels over a box of model units. */
struct picture_geom {
    int w, h;
    int box[4];
};
const picture_geom large_picture = {1400, 1200, {0, 0, 140000, 120000}};

/* Draws one array call of shapes into a picture as it comes and into one
 * that one_by_one (called with 1 before the drawing, 0 after) makes the
 * painter draw each shape itself, under the raster operation: something is
 * drawn and the two pictures agree. */
void expect_drawn_as_one_by_one(const picture_geom &g, int rop,
                                int (*draw)(int gd, const mat_shape_struc *shapes, int num),
                                const std::vector<mat_shape_struc> &shapes, int (*one_by_one)(int gd, int on))
{
    Pix fast(g.w, g.h), each(g.w, g.h), blank(g.w, g.h);
    for (Pix *p : {&fast, &each, &blank}) {
        gui__x_set_limits(p->gd, g.box);
        gui__x_clear(p->gd, gui__x_color_pixel(BLACK));
        gui__x_set_fg_color(p->gd, WHITE);
        static_cast<ZDrawPixmap *>(p->pm)->setRasterOp(rop);
    }
    ASSERT_EQ(one_by_one(each.gd, 1), 0);
    ASSERT_EQ(draw(fast.gd, shapes.data(), (int)shapes.size()), 0);
    ASSERT_EQ(draw(each.gd, shapes.data(), (int)shapes.size()), 0);
    ASSERT_EQ(one_by_one(each.gd, 0), 0);
    EXPECT_FALSE(fast.image() == blank.image()) << "something drawn";
    EXPECT_TRUE(fast.image() == each.image());
}

/* A clip around the whole large picture, which makes the painter draw each
 * shape itself. */
int clip_around(int gd, int on)
{
    return on ? gui__x_set_clip(gd, -20000, -20000, 180000, 160000) : 0;
}

/* Circles of one to three pixels (points, short lines both ways, small
 * ellipses) at fractional pixel positions: the array call gives the pixels
 * of the general path, which draws each circle by itself with the fill
 * state (the array path is left when the drawing clips to the window). */
TEST(gui_x, small_circles_in_one_call_draw_as_the_general_path)
{
    std::vector<mat_shape_struc> circles;
    for (int i = 0; i < 400; i++) {
        mat_shape_struc s;
        std::memset(&s, 0, sizeof s);
        s.type = MAT_SHAPE_CIRCLE;
        s.s.circle.pc = {(i * 37) % 1960 + 20 + i % 7, (i * 53) % 1160 + 20 + i % 3};
        s.s.circle.r = 4 + i % 11;
        circles.push_back(s);
    }
    expect_drawn_as_one_by_one({200, 120, {0, 0, 2000, 1200}}, ZROP_COPY, gui__x_fill_circles, circles,
                               gui__x_set_tclip);
}

/* Ellipses of two to twenty pixels across, up to the picture's edges: the
 * array call, which lays small ones down from a kept ellipse of their box
 * size, gives the pixels of the painter's own ellipses, filled or outlined,
 * under copy and OR. */
TEST(gui_x, small_ellipses_in_one_call_draw_as_the_painter_does)
{
    const struct {
        const char *id;
        int rop;
        int (*draw)(int, const mat_shape_struc *, int);
    } cases[] = {{"copy, filled", ZROP_COPY, gui__x_fill_circles},
                 {"or, filled", ZROP_OR, gui__x_fill_circles},
                 {"copy, outlined", ZROP_COPY, gui__x_draw_circles}};
    std::vector<mat_shape_struc> circles;
    for (int i = 0; i < 3000; i++) {
        mat_shape_struc s;
        std::memset(&s, 0, sizeof s);
        s.type = MAT_SHAPE_CIRCLE;
        s.s.circle.pc = spread_centre(i);
        s.s.circle.r = 80 + (i * 37) % 950;
        circles.push_back(s);
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        expect_drawn_as_one_by_one(large_picture, c.rop, c.draw, circles, clip_around);
    }
}

/* Arcs of a few box sizes and angles, many of each, up to the picture's
 * edges: the array call, which lays an arc it met before down from the
 * pixels of the first, gives the pixels of the painter's own arcs, under
 * copy and OR. */
TEST(gui_x, repeated_small_arcs_in_one_call_draw_as_the_painter_does)
{
    const int radii[4] = {150, 400, 900, 1700};
    std::vector<mat_shape_struc> arcs;
    for (int i = 0; i < 3000; i++) {
        mat_shape_struc s;
        std::memset(&s, 0, sizeof s);
        s.type = MAT_SHAPE_ARC;
        const mat_point_struc pc = spread_centre(i);
        const int r = radii[i % 4];
        const double a1 = (i % 8) * 0.7853981633974483, a2 = a1 + (1 + i % 5) * 0.7853981633974483;
        s.s.curve.pc = pc;
        s.s.curve.ps = {pc.x + (int)std::lround(r * std::cos(a1)), pc.y + (int)std::lround(r * std::sin(a1))};
        s.s.curve.pe = {pc.x + (int)std::lround(r * std::cos(a2)), pc.y + (int)std::lround(r * std::sin(a2))};
        s.s.curve.flags = i % 3 == 0 ? MAT_CURVE_CW : 0;
        arcs.push_back(s);
    }
    for (int rop : {ZROP_COPY, ZROP_OR}) {
        SCOPED_TRACE(rop == ZROP_COPY ? "copy" : "or");
        expect_drawn_as_one_by_one(large_picture, rop, gui__x_draw_arcs, arcs, clip_around);
    }
}

/* Filled rectangles in one call, some overlapping, some off the pixmap:
 * with a solid fill in the pen's colour they give the pixels of one call
 * per rectangle, under each raster operation (with XOR an overlap is gone
 * again). */
TEST(gui_x, filled_rectangles_in_one_call_draw_as_one_call_each)
{
    const struct {
        const char *id;
        int rop;
    } cases[] = {{"copy", ZROP_COPY}, {"or", ZROP_OR}, {"xor", ZROP_XOR}};
    const int box[4] = {0, 0, 2000, 1200};
    std::vector<mat_shape_struc> rects;
    for (int i = 0; i < 300; i++) {
        mat_shape_struc s;
        std::memset(&s, 0, sizeof s);
        s.type = MAT_SHAPE_RECT;
        s.s.rect.pll = {(i * 37) % 2100 - 60 + i % 7, (i * 53) % 1300 - 60 + i % 3};
        s.s.rect.w = 4 + (i * 13) % 90;
        s.s.rect.h = 4 + (i * 29) % 70;
        rects.push_back(s);
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        Pix all(200, 120), each(200, 120), blank(200, 120);
        for (Pix *p : {&all, &each, &blank}) {
            gui__x_set_limits(p->gd, box);
            gui__x_clear(p->gd, gui__x_color_pixel(BLACK));
            gui__x_set_fg_color(p->gd, WHITE);
            static_cast<ZDrawPixmap *>(p->pm)->setRasterOp(c.rop);
        }
        ASSERT_EQ(gui__x_fill_rects(all.gd, rects.data(), (int)rects.size()), 0);
        for (const mat_shape_struc &s : rects)
            ASSERT_EQ(gui__x_fill_rects(each.gd, &s, 1), 0);
        EXPECT_FALSE(all.image() == blank.image()) << "something drawn";
        EXPECT_TRUE(all.image() == each.image());
        for (const mat_shape_struc &s : rects)
            ASSERT_EQ(gui__x_rect(blank.gd, s.s.rect.pll.x, s.s.rect.pll.y, s.s.rect.w, s.s.rect.h, 2), 0);
        EXPECT_TRUE(all.image() == blank.image()) << "as single rectangles";
    }
}

TEST(gui_x, far_segment_is_clipped_to_the_square)
{
    long long x1 = -20000, y1 = 10, x2 = 20000, y2 = 10;
    ASSERT_EQ(gui__x_clip_segment(&x1, &y1, &x2, &y2), 0);
    EXPECT_EQ(x1, -5000);
    EXPECT_EQ(x2, 5000);
    EXPECT_EQ(y1, 10);
    EXPECT_EQ(y2, 10);
    long long a = -20000, b = -20000, c = 20000, d = 20000;
    ASSERT_EQ(gui__x_clip_segment(&a, &b, &c, &d), 0);
    EXPECT_EQ(a, -5000);
    EXPECT_EQ(b, -5000);
    EXPECT_EQ(c, 5000);
    EXPECT_EQ(d, 5000);
}

TEST(gui_x, arc_points_and_their_limit)
{
    int n = 0;
    const double *pts = nullptr;
    EXPECT_EQ(gui__x_arc_to_points(0, 0, 100, 100, 0, 1443, 2, &n, &pts), 30001);
    ASSERT_EQ(gui__x_arc_to_points(0, 0, 100, 100, 0, 360, 2, &n, &pts), 0);
    EXPECT_EQ(n, 2 * 181);
    EXPECT_NEAR(pts[0], 50, 1e-6);
    EXPECT_NEAR(pts[1], 0, 1e-6);
    EXPECT_NEAR(pts[90], 0, 1e-6) << "90 degrees";
    EXPECT_NEAR(pts[91], 50, 1e-6);
    EXPECT_NEAR(pts[180], -50, 1e-6) << "180 degrees";
}

TEST(gui_x, huge_arc_is_drawn_as_chords_not_filled)
{
    Pix p(100, 100);
    /* Radius 100000 px: centre far left, the arc passes through the window. */
    ASSERT_EQ(gui__x_arc(p.gd, -99950, 50, 100000, 100000, -10, 20, 2), 0);
    EXPECT_EQ(p.ink()[0], -1) << "a fill beyond range draws nothing";
    ASSERT_EQ(gui__x_arc(p.gd, -99950, 50, 100000, 100000, -10, 20, 1), 0);
    auto b = p.ink();
    EXPECT_GE(b[0], 45);
    EXPECT_LE(b[2], 55);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[3], 99);
}

TEST(gui_x, rubber_band_erase_restores_the_picture)
{
    Pix p(60, 40);
    gui__x_rect(p.gd, 5, 5, 20, 20, 2);
    const QImage before = p.image().copy();
    ASSERT_EQ(gui__x_rb_start(p.gd), 0);
    gui__x_set_fg_color(p.gd, 990000);
    gui__x_line(p.gd, 0, 0, 59, 39);
    gui__x_rect(p.gd, 10, 10, 30, 10, 1);
    EXPECT_NE(p.image(), before);
    ASSERT_EQ(gui__x_rb_erase(p.gd), 0);
    EXPECT_EQ(p.image(), before) << "erase";
    gui__x_line(p.gd, 0, 39, 59, 0);
    ASSERT_EQ(gui__x_rb_end(p.gd), 0);
    EXPECT_EQ(p.image(), before) << "end";
    gui__x_set_fg_color(p.gd, 0);
    gui__x_line(p.gd, 0, 20, 59, 20);
    gui__x_line(p.gd, 0, 20, 59, 20);
    EXPECT_EQ(at(p.pm, 30, 20), 0u) << "copy mode back: a second line does not erase the first";
}

namespace
{
/* A picture file of one colour. */
bool save_filled(const QString &file, int w, int h, Qt::GlobalColor colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img.save(file, "PNG");
}

/* The folder becomes the one relative pixmap names are read from. */
int use_as_pixmaps_dir(const QTemporaryDir &dir)
{
    const std::string d = dir.path().toStdString();
    const gen_arg_struc args[1] = {{"Gui_xNpixmapsDir", d.c_str()}};
    return gui__x_set_args(args, 1);
}
} // namespace

TEST(gui_x, pixmap_cache_and_gif)
{
    testApp();
    QTemporaryDir dir;
    ASSERT_TRUE(save_filled(dir.path() + "/open", 4, 3, Qt::red));
    const std::string d = dir.path().toStdString();
    ASSERT_EQ(use_as_pixmaps_dir(dir), 0);
    int w = 0, h = 0;
    void *a = gui__x_read_pixmap_sized("qttb_open", 32, 32, &w, &h);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(gui__x_read_pixmap_sized("open", 32, 32, nullptr, nullptr), a) << "one cache entry";
    void *b = gui__x_read_pixmap("qttb_open", -1, -1, nullptr, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(gui__x_read_pixmap("open", -1, -1, nullptr, nullptr), b);
    EXPECT_EQ(at(b, 0, 0), 0xff0000u);
    EXPECT_EQ(gui__x_read_pixmap("missing", -1, -1, &w, &h), nullptr);
    Pix p(10, 10);
    EXPECT_EQ(gui__x_save_gif(p.gd, (d + "/x.gif").c_str()), 31501);
}

TEST(gui_x, a_picture_named_by_its_full_path_is_handed_out_once_per_content)
{
    testApp();
    QTemporaryDir dir;
    const QString file = dir.path() + "/tool";
    const std::string path = file.toStdString();
    ASSERT_TRUE(save_filled(file, 5, 2, Qt::green));
    /* every page built asks again for the same file of its tool bar */
    QPixmap *a = static_cast<QPixmap *>(gui__x_read_pixmap_sized(path.c_str(), -1, -1, nullptr, nullptr));
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(gui__x_read_pixmap_sized(path.c_str(), -1, -1, nullptr, nullptr), a) << i;
    EXPECT_EQ(a->toImage().pixel(0, 0), QColor(Qt::green).rgb());
    /* a changed file is shown as it is now; the earlier picture stays valid */
    ASSERT_TRUE(save_filled(file, 5, 2, Qt::blue));
    QPixmap *b = static_cast<QPixmap *>(gui__x_read_pixmap_sized(path.c_str(), -1, -1, nullptr, nullptr));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(b->toImage().pixel(0, 0), QColor(Qt::blue).rgb());
    EXPECT_EQ(a->toImage().pixel(0, 0), QColor(Qt::green).rgb());
}

TEST(gui_x, a_freed_cached_image_takes_its_toolkit_picture_out_of_use)
{
    testApp();
    QTemporaryDir dir;
    ASSERT_TRUE(save_filled(dir.path() + "/swap", 3, 3, Qt::red));
    ASSERT_EQ(use_as_pixmaps_dir(dir), 0);
    QPixmap *red = static_cast<QPixmap *>(gui__x_read_pixmap_sized("swap", -1, -1, nullptr, nullptr));
    ASSERT_NE(red, nullptr);
    void *image = gui__x_read_pixmap("swap", -1, -1, nullptr, nullptr);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(gui__x_free_pixmap(image), 0);
    ASSERT_TRUE(save_filled(dir.path() + "/swap", 3, 3, Qt::yellow));
    /* read anew, wherever the new image lies */
    QPixmap *yellow = static_cast<QPixmap *>(gui__x_read_pixmap_sized("swap", -1, -1, nullptr, nullptr));
    ASSERT_NE(yellow, nullptr);
    EXPECT_EQ(yellow->toImage().pixel(1, 1), QColor(Qt::yellow).rgb());
    EXPECT_EQ(red->toImage().pixel(1, 1), QColor(Qt::red).rgb()) << "a picture handed out stays valid";
}

TEST(gui_x, a_window_one_pixel_high_over_a_wide_box_keeps_its_ends_in_order)
{
    /* the height fixes the scale: the width then spans more units than an
     * int holds, and its ends stop at the ends of the range */
    const struct {
        int w, h;
        int box[4];
    } cases[] = {
        {1000, 1, {0, 0, 1000000000, 1000000000}},
        {1, 1000, {-1000000000, -1000000000, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.w);
        Pix p(c.w, c.h);
        ASSERT_EQ(gui__x_set_limits(p.gd, c.box), 0);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_EQ(gui__x_win_to_world(p.gd, 0, c.h - 1, &x0, &y0), 0);
        ASSERT_EQ(gui__x_win_to_world(p.gd, c.w - 1, 0, &x1, &y1), 0);
        /* along the long side only: the short one is one pixel */
        if (c.w > c.h) {
            EXPECT_LE(x0, c.box[0]);
            EXPECT_GE(x1, c.box[2]);
        } else {
            EXPECT_LE(y0, c.box[1]);
            EXPECT_GE(y1, c.box[3]);
        }
    }
}
