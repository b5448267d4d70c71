/* Drawing area: primitives, XOR drawing and overlay planes, image saving,
 * printing to PDF and the screen grabber's rectangle. */
#include "gui_test_app.h"

#include <QDir>
#include <QFile>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <functional>

namespace
{

// Each test gets an area built with the trailing true that the off-screen test below shows never
// calls back. It is 200 by 200 with a white background, a blue box at 20,20 and a red diagonal
// from the lower left to the upper right.
class DrawAreaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testApp();
        area = new ZDrawArea(nullptr, "d", nullptr, 0, nullptr, true);
        area->setDrawingSize(200, 200);
        area->setBackground(QColor(Qt::white));
        /* A picture to draw over. */
        area->setColor(QColor(10, 120, 200));
        area->fillRect(20, 20, 100, 60);
        area->setColor(QColor(200, 30, 30));
        area->drawLine(0, 199, 199, 0);
    }
    void TearDown() override { delete area; }

    // Sends a paint event for the whole drawing, for the tests where a pending rebuild of the
    // picture only happens on paint.
    void paint()
    {
        QPaintEvent e(QRect(0, 0, 200, 200));
        QApplication::sendEvent(area, &e);
    }

    ZDrawArea *area = nullptr;
};

// Compares against white, the fixture's background.
bool isBackground(const QImage &img, int x, int y)
{
    return img.pixel(x, y) == QColor(Qt::white).rgb();
}

} // namespace

TEST_F(DrawAreaTest, thin_ellipse_is_a_line_centred_on_its_corner)
{
    // setBackground fills the whole picture, as the background-fill test shows, so this wipes the
    // fixture's box and diagonal first.
    area->setBackground(QColor(Qt::white));
    area->setColor(QColor(Qt::black));
    // An ellipse 1 wide and 10 high at 100,100 comes out as a vertical line centred on that point.
    // Its pixels run from y 95 to 105, while 94, 106 and x 101 stay white.
    area->drawEllipse(100, 100, 1, 10, false);
    const QImage &img = area->pixmap;
    EXPECT_FALSE(isBackground(img, 100, 95));
    EXPECT_FALSE(isBackground(img, 100, 100));
    EXPECT_FALSE(isBackground(img, 100, 105));
    EXPECT_TRUE(isBackground(img, 100, 94));
    EXPECT_TRUE(isBackground(img, 100, 106));
    EXPECT_TRUE(isBackground(img, 101, 100));

    area->setBackground(QColor(Qt::white));
    area->drawEllipse(50, 50, -1, -3, false);
    // Negative width and height draw nothing: the picture equals a fresh all-white image.
    EXPECT_TRUE(area->pixmap == [] {
        QImage w(200, 200, QImage::Format_RGB32);
        w.fill(Qt::white);
        return w;
    }());
}

TEST_F(DrawAreaTest, xor_drawing_twice_restores_the_picture)
{
    const QImage before = area->pixmap.copy();
    // Plane -1 draws straight into the picture in XOR. The same figure drawn twice therefore
    // cancels out, and the current plane stays -1.
    area->selectPlane(-1, QColor(0, 255, 0), false);
    auto figure = [this] {
        area->drawLine(5, 5, 190, 150);
        area->drawRect(30, 40, 50, 70);
        area->drawEllipse(60, 60, 80, 40, false);
        area->fillRect(100, 100, 30, 30);
    };
    figure();
    EXPECT_FALSE(area->pixmap == before);
    figure();
    EXPECT_TRUE(area->pixmap == before);
    EXPECT_EQ(area->currentPlane, -1);
}

/* A plane drawn directly goes to the overlay: solid in the plane's colour
 * over the picture (the blue box and the red line under it do not mix in),
 * twice the same, the picture itself never touched; emptied, the picture
 * shows exactly as before. */
TEST_F(DrawAreaTest, direct_plane_draws_solid_on_the_overlay_and_leaves_the_picture)
{
    const QImage before = area->pixmap.copy();
    const QColor green(0, 255, 0);
    // Selecting plane 3 with true sends drawing to the overlay, and the current plane reports
    // ZDRAW_RB_OVERLAY.
    area->selectPlane(3, green, true);
    EXPECT_EQ(area->currentPlane, ZDRAW_RB_OVERLAY);
    // The band is drawn twice. If overlay drawing were XOR, the second pass would erase it and the
    // pixel checks below would fail.
    for (int i = 0; i < 2; i++) {
        area->fillRect(100, 30, 30, 30);   /* over the blue box and the background */
        area->drawLine(0, 100, 199, 100);  /* across the red diagonal */
    }
    EXPECT_TRUE(area->pixmap == before) << "the picture untouched";
    const QImage shown = area->picture();
    EXPECT_EQ(shown.pixel(110, 50), green.rgb()) << "over the box";
    EXPECT_EQ(shown.pixel(125, 40), green.rgb()) << "over the background";
    EXPECT_EQ(shown.pixel(99, 100), green.rgb()) << "over the diagonal";
    EXPECT_EQ(shown.pixel(60, 60), before.pixel(60, 60)) << "the box beside the band";
    EXPECT_EQ(shown.pixel(50, 149), before.pixel(50, 149)) << "the diagonal beside the band";

    QTemporaryDir dir;
    const QString file = dir.filePath("shown.png");
    // save writes the picture as shown, with the overlay composed over the pixmap.
    ASSERT_TRUE(area->save(file, "PNG"));
    EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_RGB32), shown) << "saved as shown";

    area->clearOverlay();
    EXPECT_TRUE(area->picture() == before);
}

/* A filled shape with a hole on the overlay, through a contour mask: the
 * hole stays open whichever way the mask was begun; a one-bit picture
 * shows its shape in the plane's colour. */
TEST_F(DrawAreaTest, overlay_masks_keep_holes_open_and_pictures_take_the_colour)
{
    const QImage before = area->pixmap.copy();
    const QColor green(0, 255, 0);
    for (bool additive : {true, false}) {
        SCOPED_TRACE(additive);
        area->selectPlane(3, green, true);
        // The inner rectangle drawn inside the outer one, within one contour, is what makes the
        // hole.
        area->startContour(additive);
        area->drawPolygon(QPolygon(QRect(40, 120, 80, 60)), true);
        area->drawPolygon(QPolygon(QRect(60, 140, 40, 20)), true);
        area->endContour();
        const QImage shown = area->picture();
        EXPECT_EQ(shown.pixel(45, 125), green.rgb()) << "the island";
        EXPECT_EQ(shown.pixel(80, 150), before.pixel(80, 150)) << "the hole";
        EXPECT_EQ(shown.pixel(150, 150), before.pixel(150, 150)) << "outside";
        EXPECT_TRUE(area->pixmap == before);
        area->clearOverlay();
    }

    // An 8 by 8 image, transparent except for a dark diagonal. On the overlay, the set pixels come
    // out in the plane's green whatever their own colour, and the transparent ones leave the
    // picture showing.
    QImage bits(8, 8, QImage::Format_ARGB32);
    bits.fill(Qt::transparent);
    for (int i = 0; i < 8; i++)
        bits.setPixel(i, i, qRgb(0, 0, 64));
    area->selectPlane(3, green, true);
    area->drawPixmap(150, 150, QPixmap::fromImage(bits));
    const QImage shown = area->picture();
    EXPECT_EQ(shown.pixel(153, 153), green.rgb());
    EXPECT_EQ(shown.pixel(154, 153), before.pixel(154, 153));
    area->clearOverlay();
}

TEST_F(DrawAreaTest, plane_shown_and_cleared_leaves_picture_unchanged)
{
    const QImage before = area->pixmap.copy();
    // Plane 2 drawn without the direct flag is kept apart from the picture until showPlane.
    area->selectPlane(2, QColor(255, 0, 255), false);
    area->fillRect(10, 10, 50, 50);
    EXPECT_TRUE(area->pixmap == before);
    area->showPlane(2);
    EXPECT_FALSE(area->pixmap == before);
    // showPlane XORs each covered pixel with the plane colour XOR white. Example: 0xff00ff ^
    // 0xffffff = 0x00ff00, so white becomes 0xff00ff (the plane's own colour), and the box's
    // 0x0a78c8 becomes 0x0a87c8. Alpha is forced back to 0xff.
    const QRgb x = (QColor(255, 0, 255).rgb() ^ QColor(Qt::white).rgb()) & 0x00ffffffu;
    EXPECT_EQ(area->pixmap.pixel(15, 15), (before.pixel(15, 15) ^ x) | 0xff000000u);
    EXPECT_EQ(area->pixmap.pixel(30, 30), (before.pixel(30, 30) ^ x) | 0xff000000u);
    EXPECT_EQ(area->pixmap.pixel(70, 70), before.pixel(70, 70));
    // Applying the same XOR again restores every pixel exactly.
    area->clearPlane(2);
    EXPECT_TRUE(area->pixmap == before);
}

TEST_F(DrawAreaTest, clearing_a_plane_never_shown_leaves_picture_untouched)
{
    const QImage before = area->pixmap.copy();
    area->selectPlane(4, QColor(255, 255, 0), false);
    area->drawLine(0, 0, 199, 199);
    // A plane never shown must not be XORed out of the picture when it is cleared.
    area->clearPlane(4);
    EXPECT_TRUE(area->pixmap == before);
}

/* A fill in the colour the picture was last filled with is skipped only
 * while nothing has written to it since: drawn straight into, drawn through
 * a painter held open across the fill, composited over, or replaced. */
TEST_F(DrawAreaTest, background_fill_again_covers_whatever_was_drawn_since)
{
    const QRgb white = QColor(Qt::white).rgb();
    auto all_white = [&] {
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 200; x++)
                if (area->pixmap.pixel(x, y) != white)
                    return false;
        return true;
    };
    const struct {
        const char *what;
        std::function<void()> draw;
    } cases[] = {
        {"nothing", [] {}},
        {"a rectangle drawn straight in", [&] { area->fillRect(5, 5, 30, 30); }},
        {"a painter held open across the fill",
         [&] {
             area->hold(true);
             area->fillRect(5, 5, 30, 30);
             area->setBackground(QColor(Qt::white));
             area->drawLine(0, 0, 199, 199);
             area->hold(false);
         }},
        {"a plane composited",
         [&] {
             area->selectPlane(2, QColor(255, 0, 255), false);
             area->fillRect(10, 10, 50, 50);
             area->showPlane(2);
             area->selectPlane(-1, QColor(200, 30, 30), false);
         }},
        {"a new image", [&] { area->pixmap = QImage(200, 200, QImage::Format_RGB32); area->pixmap.fill(Qt::red); }},
        {"a pixel set", [&] { area->pixmap.setPixel(7, 7, qRgb(1, 2, 3)); }},
    };
    EXPECT_FALSE(all_white()); /* the fixture's picture */
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fill that turns the picture all white.
        area->setBackground(QColor(Qt::white));
        ASSERT_TRUE(all_white());
        // With blue selected, the rectangle cases draw something that is not white.
        area->setColor(QColor(10, 120, 200));
        c.draw();
        // The same white fill again. It may be skipped only if the draw left the picture
        // untouched; otherwise it must cover what was drawn.
        area->setBackground(QColor(Qt::white));
        EXPECT_TRUE(all_white());
    }
    // A fill in another colour is never skipped.
    area->setBackground(QColor(Qt::black));
    EXPECT_EQ(area->pixmap.pixel(100, 100), QColor(Qt::black).rgb());
}

TEST_F(DrawAreaTest, opaque_plane_clear_shows_until_next_paint)
{
    // With opaque planes, showPlane paints the plane's colour exactly instead of XORing it.
    area->setOpaquePlanes(true);
    area->selectPlane(1, QColor(0, 0, 255), false);
    area->fillRect(150, 150, 20, 20);
    area->showPlane(1);
    EXPECT_EQ(area->pixmap.pixel(155, 155), QColor(0, 0, 255).rgb());
    // An opaque plane cannot be XORed back out. Clearing it only marks the picture for a rebuild,
    // and the blue stays until then.
    area->clearPlane(1);
    EXPECT_TRUE(area->recomposePending);
    EXPECT_EQ(area->pixmap.pixel(155, 155), QColor(0, 0, 255).rgb());

    /* A plane shown while the rebuild is pending waits for it. */
    area->selectPlane(5, QColor(255, 0, 0), false);
    area->fillRect(0, 0, 5, 5);
    area->showPlane(5);
    EXPECT_NE(area->pixmap.pixel(2, 2), QColor(255, 0, 0).rgb());

    // The paint performs the rebuild: the cleared plane is gone, and plane 5, which was held back,
    // now shows.
    paint();
    EXPECT_FALSE(area->recomposePending);
    EXPECT_TRUE(isBackground(area->pixmap, 155, 155));
    EXPECT_EQ(area->pixmap.pixel(2, 2), QColor(255, 0, 0).rgb());
}

/* ---- layer planes and overlay planes over a plane-mode picture ---- */

namespace
{

/* An off-screen area as the editor keeps it: black background, layer slots in
 * planes 1 to 4 (and 9 up), highlight in 5, selection in 6. */
class PlaneArea : public ::testing::Test
{
protected:
    // Colours with full alpha, so they compare directly with QImage::pixel of the RGB32 picture.
    static constexpr QRgb kBlack = 0xff000000u, kRed = 0xffff0000u, kBlue = 0xff0000ffu, kYellow = 0xffffff00u,
                          kWhite = 0xffffffffu, kOrange = 0xffff8000u;

    void SetUp() override
    {
        testApp();
        area = new ZDrawArea(nullptr, "p", nullptr, 0, nullptr, true);
        area->setDrawingSize(100, 100);
        area->setBackground(QColor::fromRgb(kBlack));
    }
    void TearDown() override { delete area; }

    // Layer planes 1 and 2 are red and blue, highlight 5 is yellow, selection 6 is white, and
    // every other plane is orange.
    static QRgb colourOf(int plane)
    {
        switch (plane) {
        case 1:
            return kRed;
        case 2:
            return kBlue;
        case 5:
            return kYellow;
        case 6:
            return kWhite;
        default:
            return kOrange;
        }
    }
    /* Draws a rectangle into a plane (the plane taken off first, as the
     * drawing layer does) and shows the plane again. */
    void put(int plane, QRect r)
    {
        area->showPlane(plane);
        area->selectPlane(plane, QColor::fromRgb(colourOf(plane)), false);
        area->fillRect(r.x(), r.y(), r.width(), r.height());
        area->showPlane(plane);
    }
    // Reads a pixel of the picture itself, without the overlay.
    QRgb at(int x, int y) const { return area->pixmap.pixel(x, y); }

    ZDrawArea *area = nullptr;
};

} // namespace

TEST_F(PlaneArea, an_overlay_shows_its_own_colour_and_layers_mix)
{
    const QRect a(10, 10, 40, 40), b(30, 30, 40, 40); /* overlap 30..49 */
    // Layers mix by XOR of each colour's difference from the black background. Worked through, red
    // and blue give 0xffff00ff, and red and orange give 0x00ff0000 ^ 0x00ff8000 = 0x00008000, so
    // 0xff008000.
    const QRgb redBlue = (kBlack ^ (kRed ^ kBlack) ^ (kBlue ^ kBlack)) | 0xff000000u;
    const QRgb redOrange = (kBlack ^ (kRed ^ kBlack) ^ (kOrange ^ kBlack)) | 0xff000000u;
    const struct {
        const char *id;
        int first, second;
        QRgb overlap, onlyFirst, onlySecond;
    } cases[] = {
        {"layer 1, then selected 6", 1, 6, kWhite, kRed, kWhite},
        {"selected 6, then layer 1", 6, 1, kWhite, kWhite, kRed},
        {"layer 1, then highlight 5", 1, 5, kYellow, kRed, kYellow},
        {"layers 1 and 2 mix as before", 1, 2, redBlue, kRed, kBlue},
        {"highlight 5, then selected 6", 5, 6, kWhite, kYellow, kWhite},
        {"selected 6, then highlight 5", 6, 5, kWhite, kWhite, kYellow},
        {"a layer in plane 9 under selected 6", 9, 6, kWhite, kOrange, kWhite},
        {"layers 1 and 9 mix", 1, 9, redOrange, kRed, kOrange},
    };
    const QImage black = area->pixmap.copy();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Every plane is taken off so that nothing from the previous case leaks into this one.
        for (int n = 0; n < ZDRAW_PLANES; n++)
            area->clearPlane(n);
        ASSERT_TRUE(area->pixmap == black) << "every plane taken off";
        put(c.first, a);
        put(c.second, b);
        // 40,40 lies in both rectangles, 15,15 only in the first, 65,65 only in the second, and
        // 90,5 in neither.
        EXPECT_EQ(at(40, 40), c.overlap);
        EXPECT_EQ(at(15, 15), c.onlyFirst);
        EXPECT_EQ(at(65, 65), c.onlySecond);
        EXPECT_EQ(at(90, 5), kBlack);
        /* a rebuild from all planes gives the same picture */
        const QImage shown = area->pixmap.copy();
        // Rebuilding from all planes must match the picture built up step by step.
        area->redrawPlanes();
        EXPECT_TRUE(area->pixmap == shown);
    }
}

/* A plane drawn after one was cleared (the same one or another) starts
 * empty: nothing of a cleared picture comes back. */
TEST_F(PlaneArea, a_plane_drawn_after_a_clear_starts_empty)
{
    const struct {
        int plane;
        QRect r;
    } steps[] = {{1, QRect(10, 10, 20, 20)}, {2, QRect(60, 60, 20, 20)}, {1, QRect(10, 60, 20, 20)},
                 {6, QRect(60, 10, 20, 20)}};
    for (size_t i = 0; i < std::size(steps); i++) {
        SCOPED_TRACE(i);
        area->selectPlane(steps[i].plane, QColor::fromRgb(colourOf(steps[i].plane)), false);
        area->fillRect(steps[i].r.x(), steps[i].r.y(), steps[i].r.width(), steps[i].r.height());
        area->showPlane(steps[i].plane);
        // Each earlier step's rectangle is black again, so a cleared plane leaves nothing behind
        // for the next drawing.
        for (size_t k = 0; k < i; k++)
            EXPECT_EQ(at(steps[k].r.x() + 5, steps[k].r.y() + 5), kBlack) << "step " << k;
        EXPECT_EQ(at(steps[i].r.x() + 5, steps[i].r.y() + 5), colourOf(steps[i].plane));
        area->clearPlane(steps[i].plane);
        EXPECT_EQ(at(steps[i].r.x() + 5, steps[i].r.y() + 5), kBlack);
    }
}

// 35,35 lies under the layer, the highlight and the selection, while 50,50 lies under the layer
// and the selection only. Taking the selection off shows the highlight or the layer beneath, and
// taking the highlight off gives back the layer picture exactly.
TEST_F(PlaneArea, taking_an_overlay_off_restores_the_layer_exactly)
{
    put(1, QRect(10, 10, 60, 60));
    const QImage layer = area->pixmap.copy();
    put(5, QRect(20, 20, 20, 20));
    put(6, QRect(30, 30, 30, 30));
    EXPECT_EQ(at(35, 35), kWhite);
    area->clearPlane(6);
    EXPECT_EQ(at(35, 35), kYellow) << "the highlight under it";
    EXPECT_EQ(at(50, 50), kRed);
    area->clearPlane(5);
    EXPECT_TRUE(area->pixmap == layer);
}

TEST_F(PlaneArea, a_rubber_band_over_a_highlight_stays_while_the_planes_change_under_it)
{
    put(1, QRect(10, 10, 60, 60));
    const QImage layer = area->pixmap.copy();
    put(5, QRect(20, 20, 40, 40));
    const QImage highlighted = area->pixmap.copy();
    // Plane 7 with the direct flag goes to the overlay as a rubber band.
    area->selectPlane(7, QColor::fromRgb(kWhite), true);
    area->drawLine(0, 30, 99, 30);
    area->drawRect(25, 25, 50, 50);
    EXPECT_TRUE(area->pixmap == highlighted) << "the picture untouched";
    EXPECT_EQ(area->picture().pixel(40, 30), kWhite) << "the band's own colour over the highlight";
    // 40,40 is inside the highlight and off both the line at y 30 and the rectangle's edges at 25
    // and 74.
    EXPECT_EQ(area->picture().pixel(40, 40), kYellow) << "the highlight beside it";
    /* the highlight taken off under the band, then every plane laid again */
    area->clearPlane(5);
    EXPECT_TRUE(area->pixmap == layer);
    EXPECT_EQ(area->picture().pixel(40, 30), kWhite) << "the band stays";
    area->redrawPlanes();
    EXPECT_EQ(area->picture().pixel(40, 30), kWhite);
    area->clearOverlay();
    EXPECT_TRUE(area->picture() == layer);
}

TEST_F(DrawAreaTest, contour_additive_ors_into_picture)
{
    area->setBackground(QColor(Qt::black));
    // While the additive contour is open, the fill is held back from the picture. endContour ORs
    // it in, so white over black shows only after it.
    area->startContour(true);
    area->setColor(QColor(Qt::white));
    area->fillRect(10, 10, 20, 20);
    EXPECT_EQ(area->pixmap.pixel(15, 15), QColor(Qt::black).rgb());
    area->endContour();
    EXPECT_EQ(area->pixmap.pixel(15, 15), QColor(Qt::white).rgb());
    EXPECT_EQ(area->pixmap.pixel(50, 50), QColor(Qt::black).rgb());
    area->endContour();
}

TEST_F(DrawAreaTest, save_formats)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage grey(200, 200, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    for (int i = 0; i < 200; i++)
        grey.setPixel(i, i, qRgb(30, 30, 30));
    area->pixmap = grey;

    // Reads the BMP info header's bits-per-pixel field, the little-endian 16-bit value at bytes 28
    // and 29. It returns -1 if the file cannot be opened or is shorter than 30 bytes.
    auto bitsPerPixel = [](const QString &path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        QByteArray h = f.read(30);
        return h.size() < 30 ? -1 : (int)(uchar)h[28] | ((int)(uchar)h[29] << 8);
    };
    const QString upper = dir.filePath("grey_upper.bmp");
    // With every pixel grey, the uppercase "BMP" saves at 8 bits per pixel, while the lowercase
    // "bmp" saves at more than 8.
    ASSERT_TRUE(area->save(upper, "BMP"));
    EXPECT_EQ(bitsPerPixel(upper), 8);
    const QString lower = dir.filePath("grey_lower.bmp");
    ASSERT_TRUE(area->save(lower, "bmp"));
    EXPECT_GT(bitsPerPixel(lower), 8);

    // One red pixel makes the image no longer grey, so even "BMP" saves at more than 8 bits.
    area->pixmap.setPixel(5, 5, qRgb(255, 0, 0));
    const QString colour = dir.filePath("colour.bmp");
    ASSERT_TRUE(area->save(colour, "BMP"));
    EXPECT_GT(bitsPerPixel(colour), 8);

    EXPECT_FALSE(area->save(dir.filePath("x.nothing"), "NOSUCHFORMAT"));
}

TEST_F(DrawAreaTest, paper_words_print_pdf_pages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    area->setPrintResolution(300);
    area->setPortrait(0);
    const QString pdf = dir.filePath("ledger.pdf");
    // The word LEDGER with a .pdf path prints a PDF page of Ledger size. setPortrait(0) gives
    // landscape, and the resolution stays at or below the 300 asked for.
    ASSERT_TRUE(area->save(pdf, "LEDGER"));
    EXPECT_EQ(area->printer.pageLayout().pageSize().id(), QPageSize::Ledger);
    EXPECT_EQ(area->printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_LE(area->printer.resolution(), 300);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");

    const QString notPaper = dir.filePath("ledger.png");
    // The lowercase word with a .png path is not taken as paper, and the save fails.
    EXPECT_FALSE(area->save(notPaper, "ledger"));
    ASSERT_TRUE(area->save(dir.filePath("a4.pdf"), "PRINTA4"));
    EXPECT_EQ(area->printer.pageLayout().pageSize().id(), QPageSize::A4);
}

TEST_F(DrawAreaTest, resize_to_same_size_calls_nothing)
{
    // The counter is static because only a lambda without captures converts to the callback's
    // function pointer.
    static int calls;
    calls = 0;
    ZDrawArea onscreen(
        nullptr, "o", [](void *, int, int) { return ++calls; }, 0, nullptr, false);
    onscreen.resize(50, 40);
    onscreen.show();
    QCoreApplication::processEvents();
    const int after = calls;
    EXPECT_GE(after, 1);
    // A resize event whose old and new sizes are equal calls nothing, leaves sizeChanged false and
    // keeps the pixmap at 50 by 40.
    QResizeEvent same(QSize(50, 40), QSize(50, 40));
    QApplication::sendEvent(&onscreen, &same);
    EXPECT_EQ(calls, after);
    EXPECT_FALSE(onscreen.sizeChanged);
    EXPECT_EQ(onscreen.pixmap.size(), QSize(50, 40));
}

/* An area in a layout that sizes itself to its content whenever it is drawn,
 * as the layer matrix area does: the layout stretches it, the resize draws
 * it again, and it must settle instead of drawing on every event pass. */
TEST_F(DrawAreaTest, an_area_sizing_itself_in_a_layout_settles)
{
    static int calls;
    // Static for the same reason as calls: the captureless callback reaches the area through it.
    static ZDrawArea *self;
    calls = 0;
    QWidget window;
    QVBoxLayout *column = new QVBoxLayout(&window);
    self = new ZDrawArea(
        &window, "lyrs", [](void *, int, int) {
            // Each time it is drawn, the callback asks for a drawing size of 80 by 30, which the
            // layout then stretches again.
            self->setDrawingSize(80, 30);
            return ++calls;
        },
        0, nullptr, false);
    column->addWidget(self);
    window.resize(300, 200);
    window.show();
    for (int i = 0; i < 20; i++)
        QCoreApplication::processEvents();
    const int settled = calls;
    // Fifty more passes with nothing changed must not draw again, and settling takes at most 4
    // draws in all.
    for (int i = 0; i < 50; i++)
        QCoreApplication::processEvents();
    EXPECT_EQ(calls, settled) << "drawn again with nothing changed";
    EXPECT_LE(settled, 4);
    EXPECT_EQ(self->pixmap.size(), self->size()) << "the picture follows the widget";
}

TEST(gui_zgrab, grab_rectangle_is_kept_on_the_desktop)
{
    // In fixed mode, the 200 by 200 rectangle is centred on the point and kept inside the desktop.
    // Example: at 1020,760 it goes to 1024-200 = 824 and 768-200 = 568. In band mode, anchor and
    // point give the same rectangle in either order, and a point with negative x gives an empty
    // rectangle.
    const QSize desktop(1024, 768);
    const struct {
        const char *id;
        bool fixed;
        QPoint anchor, point;
        QRect expected;
    } cases[] = {
        {"fixed near origin", true, {-1, -1}, {5, 5}, {0, 0, 200, 200}},
        {"fixed centred", true, {-1, -1}, {500, 400}, {400, 300, 200, 200}},
        {"fixed past corner", true, {-1, -1}, {1020, 760}, {824, 568, 200, 200}},
        {"band left to right", false, {10, 20}, {110, 70}, {10, 20, 100, 50}},
        {"band right to left", false, {110, 70}, {10, 20}, {10, 20, 100, 50}},
        {"no point", false, {10, 20}, {-1, 5}, QRect()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ZGrabber::grabRect(c.fixed, QSize(200, 200), c.anchor, c.point, desktop), c.expected);
    }
}

TEST(gui_zgrab, cursor_glyphs)
{
    testApp();
    const struct {
        const char *id;
        int glyph;
        bool standard;
        int hx, hy;
        bool bitmap;
    } cases[] = {{"fleur", 52, true, -1, -1, false},     {"watch", 150, true, -1, -1, false},
                 {"arrow", 2, false, -1, -1, true},      {"right_ptr", 94, false, 23, 8, true},
                 {"pencil", 86, false, 9, 9, true},      {"left_side", 70, false, 9, 9, true},
                 {"sb_right", 112, false, 23, 16, true}, {"unknown 4", 4, false, -1, -1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(zHasStandardCursor(c.glyph), c.standard);
        QBitmap b, m;
        // Set to 0 first, so the expected -1 values show that zGlyphBitmaps wrote them.
        int hx = 0, hy = 0;
        zGlyphBitmaps(c.glyph, &b, &m, &hx, &hy);
        EXPECT_EQ(!b.isNull(), c.bitmap);
        EXPECT_EQ(hx, c.hx);
        EXPECT_EQ(hy, c.hy);
        // A glyph with neither a standard cursor nor a bitmap ends up as the forbidden cursor by
        // both routes.
        if (!c.standard && !c.bitmap) {
            EXPECT_EQ(zBitmapCursor(b, m, hx, hy).shape(), Qt::ForbiddenCursor);
            EXPECT_EQ(zStandardCursor(c.glyph).shape(), Qt::ForbiddenCursor);
        }
    }
    // Two pairs of glyphs share their bitmaps, and glyph 58 maps to the pointing hand.
    QBitmap a, am, p, pm;
    int x, y;
    zGlyphBitmaps(2, &a, &am, &x, &y);
    zGlyphBitmaps(94, &p, &pm, &x, &y);
    EXPECT_TRUE(a.toImage() == p.toImage());
    zGlyphBitmaps(70, &a, &am, &x, &y);
    zGlyphBitmaps(86, &p, &pm, &x, &y);
    EXPECT_TRUE(a.toImage() == p.toImage());
    EXPECT_EQ(zStandardCursor(58).shape(), Qt::PointingHandCursor);
}

namespace
{

std::vector<int> areaClicks;
// Records the click count of each callback call.
int recordClicks(void *, int, int clicks)
{
    areaClicks.push_back(clicks);
    return 0;
}

// Counts the key events that reach the parent of an area.
class KeyCountingParent : public QWidget
{
public:
    int presses = 0, releases = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { presses++; }
    void keyReleaseEvent(QKeyEvent *) override { releases++; }
};

} // namespace

TEST(gui_zdraw, input_reaches_callback_with_click_count)
{
    testApp();
    KeyCountingParent parent;
    ZDrawArea *area = new ZDrawArea(&parent, "a", recordClicks, 2, nullptr, false);
    area->resize(60, 60);
    parent.show();
    QCoreApplication::processEvents();
    const struct {
        const char *id;
        QEvent::Type type;
        int clicks;
    } cases[] = {{"press", QEvent::MouseButtonPress, 1},
                 {"double", QEvent::MouseButtonDblClick, 2},
                 {"release", QEvent::MouseButtonRelease, 0},
                 {"move", QEvent::MouseMove, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        areaClicks.clear();
        // Each mouse event calls back once: presses with 1, double clicks with 2, releases and
        // moves with 0. The position and the Shift state are recorded on the area.
        sendMouse(area, c.type, QPoint(7, 9), Qt::LeftButton, Qt::ShiftModifier);
        ASSERT_EQ(areaClicks.size(), 1u);
        EXPECT_EQ(areaClicks[0], c.clicks);
        EXPECT_EQ(area->ZEvent::pos(), QPoint(7, 9));
        EXPECT_NE(area->state() & Qt::ShiftModifier, 0);
    }

    areaClicks.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
    QApplication::sendEvent(area, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier);
    QApplication::sendEvent(area, &release);
    // Both key events call back. The key is recorded, the position stays that of the last mouse
    // event, and only the release goes on to the parent.
    EXPECT_EQ(areaClicks.size(), 2u);
    EXPECT_EQ(area->key(), (int)Qt::Key_Z);
    EXPECT_EQ(area->ZEvent::pos(), QPoint(7, 9));
    EXPECT_EQ(parent.presses, 0);
    EXPECT_EQ(parent.releases, 1);
}

TEST(gui_zdraw, offscreen_area_never_calls_back)
{
    testApp();
    areaClicks.clear();
    ZDrawArea area(nullptr, "o", recordClicks, 0, nullptr, true);
    area.setDrawingSize(30, 20);
    EXPECT_EQ(area.drawingWidth(), 30);
    EXPECT_EQ(area.drawingHeight(), 20);
    // The area built off-screen ignores the press and never calls back.
    sendMouse(&area, QEvent::MouseButtonPress, QPoint(1, 1));
    EXPECT_TRUE(areaClicks.empty());
    // A negative width clamps to 0. The line drawn next goes into an area of zero width, which the
    // test only needs to complete.
    area.setDrawingSize(-5, 10);
    EXPECT_EQ(area.drawWidth, 0);
    area.drawLine(0, 0, 5, 5);
}
