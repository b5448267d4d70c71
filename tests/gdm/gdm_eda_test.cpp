/* Component display: one component of a step's EDA data drawn into a
 * 200 x 200 pixmap descriptor over the world box (0, 0) to (200000,
 * 200000), 1,000 units a pixel, and the component histogram popup. */
#include "dml/dml_eda_fixture.h"
#include "gui/gui_test_app.h"

#include "gdm.h"

#include <QAbstractButton>
#include <QImage>
#include <QListWidget>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Over the 200 x 200 pixmap one pixel is 1000 world units; world y grows upwards while image rows
// grow downwards, which on() undoes with 199 minus the pixel row.
constexpr int EDA_PX = 1000; /* world units a pixel */

// A pin's shape in package coordinates and its orientation, given in degrees by the tests.
struct pin_def {
    mat_shape_struc shape;
    int orientation = 0;
};

// A square centred on (x, y) with half side half; add_pkg later takes the pin's point from its
// centre.
mat_shape_struc square(int x, int y, int half)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_SQUARE;
    s.s.square = {{x, y}, half};
    return s;
}

class GdmEda : public DmlEdaStep
{
protected:
    int gd = -1;
    void *pixmap = nullptr;
    int char_width = 0;
    // Tests set the fields they need by name before drawing; show_pins, show_pin1, name_disp and
    // overflow_text stay changed for the rest of that test.
    gdm_eda_disp_struc disp{0, 12, 0, 1, 1, 0};

    void SetUp() override
    {
        DmlEdaStep::SetUp();
        testApp();
        ASSERT_EQ(gui__x_create_pixmap("gdm_eda_test", 200, 200, &gd, &pixmap), E_OK);
        const int box[4] = {0, 0, 200 * EDA_PX, 200 * EDA_PX};
        ASSERT_EQ(gui__x_set_limits(gd, box), E_OK);
        // The character width of font size 12, passed to every draw so labels are measured against
        // their room.
        ASSERT_EQ(gdm__eda_font(gd, 12, &char_width), E_OK);
        ASSERT_GT(char_width, 0);
    }
    void TearDown() override
    {
        gui__x_destroy(gd);
        DmlEdaStep::TearDown();
    }

    /* A package of a body rectangle (centred, w x h) and pins. */
    int add_pkg(const char *name, int w, int h, const std::vector<pin_def> &pins)
    {
        dml_eda_pkg_struc *pkg = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_pkg(edaid, &pkg, &num, 0), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &pkg->name_ix, &pkg->hash), E_OK);
        pkg->outline.type = MAT_SHAPE_RECT;
        // Corner at minus half each way, so the body is centred on the package origin: 40 x 20 px
        // spans -20 to 20 across by -10 to 10 up.
        pkg->outline.s.rect = {{-w / 2, -h / 2}, w, h};
        for (size_t k = 0; k < pins.size(); k++) {
            dml_eda_pin_struc *pin = nullptr;
            EXPECT_EQ(dml__eda_add_pin(edaid, num, &pin, nullptr), E_OK);
            const std::string pin_name = std::to_string(k + 1);
            EXPECT_EQ(dml__eda_add_name(edaid, pin_name.c_str(), &pin->name_ix, &pin->hash), E_OK);
            pin->shape = pins[k].shape;
            mat_point_struc c{};
            // The pin's point is its shape's centre: square(-10 * EDA_PX, 0, ...) gives (-10000,
            // 0).
            EXPECT_EQ(mat__trans_shape_center(&pin->shape, &c), E_OK);
            pin->x = c.x;
            pin->y = c.y;
            pin->orientation = pins[k].orientation;
        }
        EXPECT_EQ(dml__eda_calc_pkgs_limits(edaid), E_OK);
        return num;
    }

    /* A top component at (x, y) with toeprints for the first num_toeps pins
     * (all when -1). */
    int add_comp(const char *name, int pkg_num, int x, int y, int num_toeps = -1)
    {
        dml_eda_comp_struc *comp = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &comp, &num), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &comp->name_ix, &comp->hash), E_OK);
        comp->pkg_num = pkg_num;
        comp->x = x;
        comp->y = y;
        const int pins = eda->pkgs[pkg_num].num_pins;
        // A negative num_toeps takes every pin; 6 with the eight-pin SO8 leaves pins 7 and 8
        // without toeprints.
        for (int k = 0; k < (num_toeps < 0 ? pins : num_toeps); k++) {
            dml_eda_toep_struc *toep = nullptr;
            EXPECT_EQ(dml__eda_add_toep(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, num, &toep, nullptr), E_OK);
            dml_eda_comp_struc *c = nullptr;
            // The component is fetched again after the toeprint is added, and the toeprint's place
            // is taken from pin k of the package through it.
            EXPECT_EQ(dml__eda_get_comp_mode(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, num, &c), E_OK);
            EXPECT_EQ(dml__eda_toep_from_pin(edaid, pkg_num, k, c, toep), E_OK);
        }
        return num;
    }

    void clear() { ASSERT_EQ(gui__x_clear(gd, 0), E_OK); }
    // The default window is the whole 200 x 200 px box; the zeroed transform adds no turn or move,
    // and the ratio is read from the descriptor's current limits.
    int draw(int comp_num, const mat_limits_struc &window = {0, 0, 200 * EDA_PX, 200 * EDA_PX})
    {
        // Colour 999999 is nonzero, so anything drawn counts as lit against the cleared 0.
        EXPECT_EQ(gui__x_set_fg_color(gd, 999999), E_OK);
        double ratio = 0.0;
        EXPECT_EQ(gui__x_get_ratio(gd, &ratio), E_OK);
        mat_trans_struc none{};
        return gdm__eda_draw_comp(edaid, EDA_SIDE_TOP, comp_num, -1, &none, gd, &disp, &window, char_width, ratio);
    }
    QImage image() const { return static_cast<QImage &>(*static_cast<ZDrawPixmap *>(pixmap)).copy(); }
    /* Whether the pixel of world point (x, y) is drawn. */
    static bool on(const QImage &img, int x, int y)
    {
        return (img.pixel(x / EDA_PX, 199 - y / EDA_PX) & 0xffffff) != 0;
    }
    // Counts non-black pixels of an inclusive rectangle in image coordinates, row 0 at the top.
    static int lit(const QImage &img, int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                n += (img.pixel(x, y) & 0xffffff) != 0;
        return n;
    }
};

TEST_F(GdmEda, a_component_outside_the_window_draws_nothing)
{
    // At (100, 100) px the 40 x 20 px body spans 80 to 120 across and 90 to 110 up.
    const int p = add_pkg("BOX", 40 * EDA_PX, 20 * EDA_PX, {{square(-10 * EDA_PX, 0, 5 * EDA_PX)}});
    const int c = add_comp("U1", p, 100 * EDA_PX, 100 * EDA_PX);
    clear();
    // This window ends at 50 px, well short of the body's 80.
    EXPECT_EQ(draw(c, {0, 0, 50 * EDA_PX, 50 * EDA_PX}), E_OK);
    EXPECT_EQ(lit(image(), 0, 0, 199, 199), 0);
    EXPECT_EQ(draw(c, {120 * EDA_PX, 0, 200 * EDA_PX, 110 * EDA_PX}), E_OK) << "the box reaches 120 px: borders meet";
    EXPECT_GT(lit(image(), 0, 0, 199, 199), 0);
}

TEST_F(GdmEda, the_first_pin_mark_grows_with_the_pin_and_is_bounded)
{
    // The expected radii are the half side less 10160, held between 10160 and 81280: 50000 gives
    // 39840, 95000 is cut to 81280 and 15000 raised to 10160.
    struct {
        int half; /* the pin's half side */
        int mark; /* the expected radius */
    } cases[] = {{20320, 10160}, {50000, 39840}, {95000, 81280}, {15000, 10160}};
    disp.show_pins = 1;
    disp.name_disp = 3; /* no label */
    for (const auto &k : cases) {
        SCOPED_TRACE(k.half);
        // A new package each case, named by its half side so the names differ.
        const int p =
            add_pkg(("P" + std::to_string(k.half)).c_str(), 196 * EDA_PX, 196 * EDA_PX, {{square(0, 0, k.half)}});
        const int c = add_comp("U", p, 100 * EDA_PX, 100 * EDA_PX);
        clear();
        ASSERT_EQ(draw(c), E_OK);
        const QImage img = image();
        const int cx = 100 * EDA_PX, cy = 100 * EDA_PX;
        // Probes 2 px inside and 2 px outside the expected radius along the x axis from the
        // centre.
        EXPECT_TRUE(on(img, cx + k.mark - 2 * EDA_PX, cy)) << "inside the disc";
        EXPECT_FALSE(on(img, cx + k.mark + 2 * EDA_PX, cy)) << "outside the disc";
        // A point on the pin's right edge, a quarter of the side up: for half 20320 this is column
        // 120, row 89, probed with its eight neighbours.
        const int px = (cx + k.half) / EDA_PX, py = 199 - (cy + k.half / 2) / EDA_PX;
        EXPECT_GT(lit(img, px - 1, py - 1, px + 1, py + 1), 0) << "the pin's outline";
    }
    disp.show_pin1 = 0;
    clear();
    // Component 0 is the first case's; without the mark its centre pixel is expected dark.
    ASSERT_EQ(draw(0), E_OK);
    EXPECT_FALSE(on(image(), 100 * EDA_PX, 100 * EDA_PX)) << "no mark when not asked for";
}

/* The drawing of a component with a pin text, beside the same component
 * without pin texts plus the text drawn where the pin is. */
TEST_F(GdmEda, direction_mode_shows_the_pin_direction_in_the_view)
{
    // The text expected for each orientation: the four quarter turns give arrows, 95 the same
    // arrow as 90, 45 its number and -1 no text at all.
    struct {
        int orientation;
        const char *text; /* none: nothing more than the plain pins */
    } cases[] = {{90, "v"}, {0, ">"}, {180, "<"}, {270, "^"}, {-1, nullptr}, {45, "45"}, {95, "v"}};
    disp.name_disp = 3;
    disp.show_pin1 = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.orientation);
        // One package per case with a single 120 px square pin centred on the component.
        const int p = add_pkg(("D" + std::to_string(k.orientation + 1)).c_str(), 196 * EDA_PX, 196 * EDA_PX,
                              {{square(0, 0, 60 * EDA_PX), k.orientation}});
        const int c = add_comp("U", p, 100 * EDA_PX, 100 * EDA_PX);
        disp.show_pins = 1;
        clear();
        ASSERT_EQ(draw(c), E_OK);
        if (k.text) {
            ASSERT_EQ(gui__x_set_fg_color(gd, 999999), E_OK);
            // The reference picture: the plain pins with the case's text drawn in a box over the
            // pin, in the colour draw uses.
            ASSERT_EQ(gui__x_text_box(gd, 40 * EDA_PX, 40 * EDA_PX, 120 * EDA_PX, 120 * EDA_PX, k.text, 1, 1, 0, 1),
                      E_OK);
        }
        const QImage expected = image();
        disp.show_pins = 5;
        clear();
        ASSERT_EQ(draw(c), E_OK);
        EXPECT_EQ(image(), expected);
    }
}

TEST_F(GdmEda, package_mode_crosses_a_component_with_fewer_toeprints_than_pins)
{
    std::vector<pin_def> pins;
    // Eight 8 px square pins along y = -60 px at x = -70, -50, and so on up to 70 px.
    for (int k = 0; k < 8; k++)
        pins.push_back({square(-70 * EDA_PX + 20 * k * EDA_PX, -60 * EDA_PX, 4 * EDA_PX)});
    const int p = add_pkg("SO8", 160 * EDA_PX, 160 * EDA_PX, pins);
    const int six = add_comp("U6", p, 100 * EDA_PX, 100 * EDA_PX, 6);
    // Both components share one place, so only their toeprint counts differ.
    const int eight = add_comp("U8", p, 100 * EDA_PX, 100 * EDA_PX);
    disp.show_pin1 = 0;
    disp.show_pins = 1;
    // Only name_disp 2 with missing toeprints draws the cross; with all eight toeprints, or with
    // name_disp 0, the diagonal stays dark.
    struct {
        int name_disp, comp;
        bool cross;
    } cases[] = {{2, six, true}, {2, eight, false}, {0, six, false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(std::to_string(k.name_disp) + " " + std::to_string(k.comp));
        disp.name_disp = k.name_disp;
        clear();
        ASSERT_EQ(draw(k.comp), E_OK);
        // Image (160, 40) is world (160, 159) px, close to the body's diagonal from (20, 20) to
        // (180, 180) px.
        const QImage img = image();
        /* a point on the diagonal, away from pins and label */
        EXPECT_EQ(lit(img, 159, 39, 161, 41) > 0, k.cross);
    }
}

TEST_F(GdmEda, a_label_wider_than_its_room_is_not_drawn)
{
    // At (100, 100) px the 60 x 30 px body spans 70 to 130 across and 85 to 115 up, image rows 84
    // to 114; the inner probe lies inside that outline, the outer one takes it in.
    const int p = add_pkg("SMALL", 60 * EDA_PX, 30 * EDA_PX, {});
    const int fits = add_comp("A", p, 100 * EDA_PX, 100 * EDA_PX);
    // Thirty W's, which the test expects to be wider than the body at size 12.
    const std::string long_name(30, 'W');
    const int too_long = add_comp(long_name.c_str(), p, 100 * EDA_PX, 100 * EDA_PX);
    disp.show_pins = 0;
    disp.name_disp = 0;
    clear();
    ASSERT_EQ(draw(fits), E_OK);
    EXPECT_GT(lit(image(), 74, 89, 126, 111), 0) << "the name inside the box";
    clear();
    ASSERT_EQ(draw(too_long), E_OK);
    EXPECT_EQ(lit(image(), 74, 89, 126, 111), 0) << "nothing inside the box, no cut text";
    EXPECT_GT(lit(image(), 69, 84, 131, 116), 0) << "the outline";
    disp.overflow_text = 1;
    clear();
    ASSERT_EQ(draw(too_long), E_OK);
    EXPECT_GT(lit(image(), 74, 89, 126, 111), 0) << "overflow text has unlimited room";
}

TEST_F(GdmEda, bad_turns_and_toeprints_fail_with_168001)
{
    const int p = add_pkg("BOX", 40 * EDA_PX, 20 * EDA_PX, {{square(0, 0, 5 * EDA_PX)}});
    const int c = add_comp("U1", p, 100 * EDA_PX, 100 * EDA_PX);
    mat_trans_struc bad{};
    // Angle 4 is outside -1 to 3, the range the check searched for below allows.
    bad.angle = 4;
    const mat_limits_struc window = {0, 0, 200 * EDA_PX, 200 * EDA_PX};
    testing::internal::CaptureStderr();
    EXPECT_EQ(gdm__eda_draw_comp(edaid, EDA_SIDE_TOP, c, -1, &bad, gd, &disp, &window, char_width, 0.001),
              GDM_EDA_STATUS_ARG);
    dml_eda_comp_struc *comp = nullptr;
    ASSERT_EQ(dml__eda_get_comp(edaid, EDA_SIDE_TOP, c, &comp), E_OK);
    // The package has one pin, so pin number 3 is out of range.
    comp->toeprints[0].pin_num = 3;
    EXPECT_EQ(draw(c), GDM_EDA_STATUS_ARG);
    int size = 0;
    EXPECT_EQ(gdm__eda_font(gd, 16, &size), GDM_EDA_STATUS_ARG);
    // All three failures write their check's text to the one capture, and each is looked for in
    // it.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(IS_BETWEEN(-1, trans->angle, 3))"), std::string::npos);
    EXPECT_NE(err.find("(IS_BOUNDED(pin_num, pkg->num_pins))"), std::string::npos);
    EXPECT_NE(err.find("(size & 0)"), std::string::npos);
}

/* Pins that land as rectangles are drawn together with the painter held
 * open; the picture must be the one of drawing the body and every pin by
 * itself, turned, mirrored, cut by the image's edges or below a pixel. */
TEST_F(GdmEda, pins_drawn_together_give_the_pixels_of_single_calls)
{
    // Offsets such as +499, +501 and +333 units put edges and centres just either side of pixel
    // borders; corner and left_edge have pins cut by the image's edges, and sub_pixel's half side
    // of 300 units is under a pixel.
    struct {
        const char *id;
        double rotation;
        bool mirror;
        int x, y, half; /* the component's place, the square pins' half side */
    } cases[] = {
        {"plain", 0, false, 100 * EDA_PX, 100 * EDA_PX, 3 * EDA_PX},
        {"quarter", 90, false, 101 * EDA_PX + 499, 80 * EDA_PX, 2 * EDA_PX + 700},
        {"half_mirror", 180, true, 60 * EDA_PX + 250, 120 * EDA_PX + 501, 3 * EDA_PX},
        {"three_quarters", 270, false, 150 * EDA_PX, 40 * EDA_PX, 4 * EDA_PX + 333},
        {"free_turn", 30, false, 100 * EDA_PX, 100 * EDA_PX, 3 * EDA_PX},
        {"left_edge", 0, false, 5 * EDA_PX + 400, 100 * EDA_PX, 3 * EDA_PX},
        {"corner", 90, true, 197 * EDA_PX, 3 * EDA_PX, 5 * EDA_PX},
        {"sub_pixel", 0, false, 100 * EDA_PX + 300, 99 * EDA_PX + 800, 300},
    };
    disp.show_pins = 1;
    disp.show_pin1 = 0;
    disp.name_disp = 3; /* no label */
    std::vector<pin_def> pins;
    // Two rows of four squares at y = -12 and 12 px and x = -30, -10, 10 and 30 px; each case sets
    // their half side.
    for (int k = 0; k < 8; k++)
        pins.push_back({square(-30 * EDA_PX + (k % 4) * 20 * EDA_PX, k < 4 ? -12 * EDA_PX : 12 * EDA_PX, 0)});
    // A circle pin, left alone by the half side loop, so a pin that does not land as a rectangle
    // sits among the squares.
    mat_shape_struc round{};
    round.type = MAT_SHAPE_CIRCLE;
    round.s.circle = {{0, 0}, 4 * EDA_PX};
    pins.push_back({round});
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        for (pin_def &pd : pins)
            if (pd.shape.type == MAT_SHAPE_SQUARE)
                pd.shape.s.square.r = k.half;
        const int p = add_pkg(k.id, 80 * EDA_PX, 40 * EDA_PX, pins);
        const int c = add_comp("U", p, k.x, k.y);
        dml_eda_comp_struc *comp = nullptr;
        ASSERT_EQ(dml__eda_get_comp(edaid, EDA_SIDE_TOP, c, &comp), E_OK);
        comp->rotation = k.rotation;
        if (k.mirror)
            comp->flags |= EDA_COMP_MIRROR;
        clear();
        ASSERT_EQ(draw(c), E_OK);
        const QImage together = image();

        clear();
        mat_trans_struc place{};
        // The component's placement, its position, rotation and mirror flag as one transform,
        // applied to the body and to every pin.
        ASSERT_EQ(dml__eda_get_comp_trans(comp, &place), E_OK);
        const dml_eda_pkg_struc *pkg = &eda->pkgs[p];
        // The body at line width 2 and the pins at 1, the widths the single calls must match.
        ASSERT_EQ(gui__x_set_line_width_win(gd, 2), E_OK);
        ASSERT_EQ(gdm__eda_draw_shape(gd, &pkg->outline, &place, 1), E_OK);
        ASSERT_EQ(gui__x_set_line_width_win(gd, 1), E_OK);
        for (int n = 0; n < pkg->num_pins; n++)
            ASSERT_EQ(gdm__eda_draw_shape(gd, &pkg->pins[n].shape, &place, 1), E_OK);
        EXPECT_GT(lit(together, 0, 0, 199, 199), 0);
        EXPECT_EQ(together, image());
    }
}

TEST_F(GdmEda, the_window_box_grows_by_two_pixels_and_one_unit)
{
    const mat_limits_struc in = {1000, 2000, 3000, 4000};
    mat_limits_struc out{};
    ASSERT_EQ(gdm__eda_grow_limits(gd, &in, &out), E_OK);
    // Two pixels are 2000 units, plus one unit: 1000 - 2001 = -1001 and 4000 + 2001 = 6001.
    EXPECT_EQ(out.x_min, 1000 - 2001);
    EXPECT_EQ(out.y_max, 4000 + 2001);
}

/* ---- the histogram popup ---- */

int calls_ok = 0, calls_add = 0, calls_close = 0, answer = E_OK;
// The three button routines count their calls; the OK routine returns answer, so a test can make
// it fail.
int ok_rtn(int, int)
{
    calls_ok++;
    return answer;
}
int add_rtn(int, int)
{
    calls_add++;
    return E_OK;
}
int eda_close_rtn(int, int)
{
    calls_close++;
    return E_OK;
}

class GdmEdaHist : public ::testing::Test
{
protected:
    dml_eda_hist_struc hist{};
    int parent = -1;
    void SetUp() override
    {
        testApp();
        ASSERT_EQ(dml__eda_init_hist(&hist), E_OK);
        // The parent page holds one button named anchor, which open() passes as its anchor; the
        // zeroed element ends the list.
        static gui_page_e_struc elems[2] = {
            gui__util_elem(GUI_PAGE_E_BUTTON, "anchor", 608585, "cbr12", "x", 0, -1, -1, -1, -1, nullptr, 0, nullptr),
            gui_page_e_struc{}};
        static gui_page_struc desc{};
        void *shell = nullptr, *form = nullptr;
        ASSERT_EQ(gui__page_create_main("Parent", "Parent", 0, 200, 100, &desc, elems, &parent, &shell, &form, 0),
                  E_OK);
        // The counters are shared by all tests, so each starts from zero with a succeeding OK
        // routine.
        calls_ok = calls_add = calls_close = 0;
        answer = E_OK;
    }
    void TearDown() override
    {
        gui__page_destroy(parent, 1);
        dml__eda_free_hist(&hist);
    }
    // The text of each row of the popup's list hist_list; empty when that widget is not a
    // QListWidget.
    std::vector<std::string> rows(int pd)
    {
        void *w = nullptr;
        EXPECT_EQ(gui__page_get_list_widget(pd, "hist_list", &w), E_OK);
        std::vector<std::string> out;
        auto *list = qobject_cast<QListWidget *>(zWidget(w));
        if (!list)
            return out;
        for (int i = 0; i < list->count(); i++)
            out.push_back(list->item(i)->text().toStdString());
        return out;
    }
    // 7 is the client value the popup keeps, read back by the tests through the page data and the
    // registry entry.
    int open(int with_count, gdm_eda_hist_rtn add, int *pd_p)
    {
        return gdm__eda_hist_open(&hist, with_count, "Components Histogram", parent, "anchor", 15, 0, 0, 0, 7, ok_rtn,
                                  add, eda_close_rtn, pd_p);
    }
    void press(int pd, const char *name)
    {
        void *outer = nullptr, *inner = nullptr;
        ASSERT_EQ(gui__page_get_widget(pd, name, &outer, &inner), E_OK);
        auto *b = qobject_cast<QAbstractButton *>(zWidget(outer));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
};

TEST_F(GdmEdaHist, rows_are_padded_names_with_counts_in_display_order)
{
    // Thirty characters, longer than the 24 that CAP is padded to.
    const std::string thirty(30, 'n');
    ASSERT_EQ(dml__eda_hist_add(&hist, thirty.c_str(), 0), E_OK);
    // Seven set by hand on the first column; CAP keeps the count 1 that its adding gave.
    hist.cols[0].count = 7;
    ASSERT_EQ(dml__eda_hist_add(&hist, "CAP", 0), E_OK);
    ASSERT_EQ(dml__eda_hist_sort(&hist), E_OK);
    int pd = -1;
    ASSERT_EQ(open(1, add_rtn, &pd), E_OK);
    // Names are padded to 24 characters and counts right aligned in five; the thirty-character
    // name is neither padded nor cut.
    EXPECT_EQ(rows(pd), (std::vector<std::string>{"CAP" + std::string(21, ' ') + "    1", thirty + "    7"}));
    // with_count 0 drops the counts and keeps the padding.
    ASSERT_EQ(gdm__eda_hist_update(pd, 0, &hist), E_OK);
    EXPECT_EQ(rows(pd), (std::vector<std::string>{"CAP" + std::string(21, ' '), thirty}));
    dml_eda_hist_struc empty{};
    ASSERT_EQ(dml__eda_init_hist(&empty), E_OK);
    ASSERT_EQ(gdm__eda_hist_update(pd, 1, &empty), E_OK);
    EXPECT_TRUE(rows(pd).empty());

    // Position 1 of the display order points at column 5 of two.
    hist.order[1] = 5;
    testing::internal::CaptureStderr();
    EXPECT_EQ(gdm__eda_hist_fill(pd, 1, &hist), GDM_EDA_STATUS_ARG);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("(IS_BOUNDED(serial, num_cols))"), std::string::npos);
    EXPECT_TRUE(rows(pd).empty()) << "a bad order leaves no rows";
}

TEST_F(GdmEdaHist, buttons_call_the_openers_routines_and_hide_the_page)
{
    ASSERT_EQ(dml__eda_hist_add(&hist, "U1", 0), E_OK);
    int pd = -1;
    ASSERT_EQ(open(1, nullptr, &pd), E_OK);
    int flag = -1;
    ASSERT_EQ(gui__page_get_sensitive(pd, "hist_add", &flag), E_OK);
    EXPECT_EQ(flag, 0) << "no add routine: Add insensitive";
    ASSERT_EQ(gui__page_get_data(pd, &flag), E_OK);
    EXPECT_EQ(flag, 7) << "the client value";

    // A failing OK routine, as 999 is not E_OK.
    answer = 999;
    press(pd, "hist_ok");
    EXPECT_EQ(calls_ok, 1);
    ASSERT_EQ(gui__page_is_shown(pd, &flag), E_OK);
    EXPECT_EQ(flag, 1) << "a failing routine keeps the page up";
    answer = E_OK;
    press(pd, "hist_ok");
    EXPECT_EQ(calls_ok, 2);
    ASSERT_EQ(gui__page_is_shown(pd, &flag), E_OK);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(gdm__eda_hist_update(pd, 1, &hist), E_OK);
    press(pd, "hist_close");
    EXPECT_EQ(calls_close, 1);
    ASSERT_EQ(gui__page_is_shown(pd, &flag), E_OK);
    EXPECT_EQ(flag, 0);

    int pd2 = -1;
    ASSERT_EQ(open(1, add_rtn, &pd2), E_OK);
    ASSERT_EQ(gui__page_get_sensitive(pd2, "hist_add", &flag), E_OK);
    EXPECT_EQ(flag, 1);
    press(pd2, "hist_add");
    EXPECT_EQ(calls_add, 1);
    gdm__eda_hist_destroy(pd2);
    gdm__eda_hist_destroy(pd);
}

TEST_F(GdmEdaHist, a_destroyed_popup_frees_its_entry_for_the_next)
{
    // The registry's count before this popup opens, to which the count after is compared.
    int num0 = 0, alloc0 = 0;
    ASSERT_EQ(gdm__eda_hist_registry(&num0, &alloc0), E_OK);
    int pd = -1;
    ASSERT_EQ(open(0, nullptr, &pd), E_OK);
    gdm_eda_hist_page_struc *entry = nullptr;
    ASSERT_EQ(gdm__eda_hist_find(pd, &entry), E_OK);
    EXPECT_EQ(entry->client, 7);
    int num = 0, alloc = 0;
    ASSERT_EQ(gdm__eda_hist_registry(&num, &alloc), E_OK);
    // The test expects the count unchanged when entries already exist and 1 when the registry was
    // empty.
    const int first = num0 == 0 ? 1 : num0;
    EXPECT_EQ(num, first);
    ASSERT_EQ(gdm__eda_hist_destroy(pd), E_OK);
    // The entry stays readable after the destroy: marked free and bound to no page.
    EXPECT_EQ(entry->in_use, 0);
    EXPECT_EQ(entry->page, -1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(gdm__eda_hist_find(pd, &entry), GDM_EDA_STATUS_ARG);
    EXPECT_EQ(gdm__eda_hist_find(-1, &entry), GDM_EDA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    int again = -1;
    ASSERT_EQ(open(0, nullptr, &again), E_OK);
    ASSERT_EQ(gdm__eda_hist_registry(&num, &alloc), E_OK);
    EXPECT_EQ(num, first) << "the free entry is reused";
    // The registry reports room for ten entries after the reuse.
    EXPECT_EQ(alloc, 10);
    gdm__eda_hist_destroy(again);
}

} // namespace
