/* Pixmap button boxes on a page's 500-pixel drawing area, checked in the
 * area's pixels: the grid of cells, a narrow window, scrolling by rows, the
 * arm pixmap while pressed, selection by clicks with Shift and Control,
 * activations, keeping the selection over a new element list, elements that
 * cannot be selected and the hit test. Pointer input travels the real way:
 * a mouse event on the drawing area, the page's input routine, the box. */
#include "../gen/gen_report_capture.h"
#include "gui_page_fixture.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The colours carry no alpha byte, matching at(), which masks alpha off every pixel it reads.
const QRgb PIX_BLUE = 0x0000ff, PIX_GREEN = 0x00ff00, PIX_RED = 0xff0000, PIX_WHITE = 0xffffff;
// Pixmap size; with the 20-pixel gaps the tests assume, one column spans 80 pixels, so six fit in
// 500: the sixth pixmap covers 420 to 479.
const int PM_W = 60, PM_H = 40;

// Held globally because pixmaps_dir is a plain function callback with no context argument; SetUp
// creates it and TearDown deletes it.
QTemporaryDir *pixmap_dir = nullptr;

// Directory callback given to gui__x_set_dir_cb: writes the temporary directory path into buf,
// taking buf to hold 512 bytes, and returns 0.
int pixmaps_dir(char *buf)
{
    std::snprintf(buf, 512, "%s", pixmap_dir->path().toLocal8Bit().constData());
    return 0;
}

// Builds one element showing the blue icon, and the green arm pixmap while pressed, with its title
// in font cr10.
gui_pixb_u_elem_struc icon(const std::string &title, int udata, int selectable = 1)
{
    gui_pixb_u_elem_struc e{};
    std::snprintf(e.pixmap, sizeof(e.pixmap), "box_icon.png");
    std::snprintf(e.arm_pixmap, sizeof(e.arm_pixmap), "box_arm.png");
    std::snprintf(e.title, sizeof(e.title), "%s", title.c_str());
    std::snprintf(e.font, sizeof(e.font), "cr10");
    e.color_a = e.color_b = -1;
    e.title_color = 0;
    e.udata = udata;
    e.selectable = selectable;
    return e;
}

// Titles run e00, e01, … and user data 100 + index, so e04 carries 104; this pairing is what the
// trail strings are checked against.
std::vector<gui_pixb_u_elem_struc> icons(int n)
{
    std::vector<gui_pixb_u_elem_struc> v;
    for (int i = 0; i < n; i++) {
        char t[8];
        std::snprintf(t, sizeof(t), "e%02d", i);
        v.push_back(icon(t, 100 + i));
    }
    return v;
}

// Global so that area_input, a plain callback, can reach the box created in SetUp.
int box = -1;
std::vector<std::string> trail;

// Records each selection change as "select <title> <udata> <selected>", in call order.
int selection_rtn(int, const char *title, int udata, int selected)
{
    trail.push_back(std::string("select ") + title + " " + std::to_string(udata) + " " + std::to_string(selected));
    return 0;
}

// A null title, as for a click on no element, is recorded as "-", giving entries such as "activate
// - -1 1".
int activation_rtn(int, const char *title, int udata, const gui_page_event_struc *, int clicks)
{
    trail.push_back(std::string("activate ") + (title ? title : "-") + " " + std::to_string(udata) + " " +
                    std::to_string(clicks));
    return 0;
}

// Hands the mouse event and value from the page's drawing-area response to the box, so pointer
// input reaches it the same way real input does.
int area_input(int, const char *, gui_page_resp_struc *resp)
{
    return gui__pixb_input(box, resp->event, resp->r.draw.value);
}

/* A page with a 500-pixel drawing area beside a vertical scroll bar; the
 * area is four rows of cells high. */
class Pixb : public ::testing::Test
{
protected:
    // The height is filled in by SetUp before the page is created.
    gui_page_draw_struc area{500, 0, area_input, 0};
    int vertical = 1;
    int pd = -1, gd = -1, cell_h = 0;
    void *shell = nullptr, *da = nullptr, *sb = nullptr;
    ZDrawArea *draw = nullptr;

    void SetUp() override
    {
        testApp();
        gui__page_init(nullptr, "");
        pixmap_dir = new QTemporaryDir;
        QImage img(PM_W, PM_H, QImage::Format_RGB32);
        img.fill(QColor(0, 0, 255));
        ASSERT_TRUE(img.save(pixmap_dir->filePath("box_icon.png")));
        img.fill(QColor(0, 255, 0));
        ASSERT_TRUE(img.save(pixmap_dir->filePath("box_arm.png")));
        gui__x_set_dir_cb(pixmaps_dir);
        int tw = 0, th = 0;
        ASSERT_EQ(gui__x_text_extent("cr10", "e00", &tw, &th), 0);
        // The title must be narrower than the pixmap so it cannot widen a cell and move the
        // columns that cell() assumes.
        ASSERT_LT(tw, PM_W);
        // A cell is the pixmap, the title line and 3 pixels; with a 13-pixel title, cell_h is 56.
        cell_h = PM_H + th + 3;
        // Four row pitches plus margins: with cell_h 56 this is 20 + 4·76 + 10 = 334, too short
        // for a fifth row.
        area.height = 20 + 4 * (cell_h + 20) + 10;
        const gui_page_e_struc elements[] = {page_element(GUI_PAGE_E_DRAW, "area", &area),
                                             page_element(GUI_PAGE_E_SCROLLBAR, "scroll", &vertical, nullptr, 1),
                                             gui_page_e_struc{}};
        gui_page_struc p{};
        p.bg = -1;
        void *form = nullptr;
        ASSERT_EQ(gui__page_create_main("B", "B", 0, 0, 0, &p, elements, &pd, &shell, &form, 0), 0);
        gui__page_show(pd);
        settle();
        ASSERT_EQ(gui__page_get_widget(pd, "area", nullptr, &da), 0);
        ASSERT_EQ(gui__page_get_widget(pd, "scroll", nullptr, &sb), 0);
        ASSERT_EQ(gui__page_get_gd(pd, "area", &gd), 0);
        ASSERT_GE(gd, 0);
        draw = static_cast<ZDrawArea *>(zWidget(da));
        int w = 0;
        ASSERT_EQ(gui__x_get_size(gd, &w, nullptr), 0);
        ASSERT_EQ(w, 500);
        const gui_pixb_u_struc routines{selection_rtn, activation_rtn};
        ASSERT_EQ(gui__pixb_create(7, gd, da, sb, form, &routines, 42, 328068, 0, 990000, &box), 0);
        // Each test starts from an empty trail, whatever creation or an earlier test recorded.
        trail.clear();
    }
    void TearDown() override
    {
        // The box is destroyed before the page whose drawing area it paints into, and the
        // directory callback is cleared before the directory it names is deleted.
        gui__pixb_destroy(box);
        gui__page_destroy(pd, 1);
        settle();
        gui__x_set_dir_cb(nullptr);
        delete pixmap_dir;
        pixmap_dir = nullptr;
    }
    void set(const std::vector<gui_pixb_u_elem_struc> &v, int keep = 0, int first = 0)
    {
        ASSERT_EQ(gui__pixb_set_elems(box, v.data(), (int)v.size(), keep, first), 0);
    }
    QRgb at(int x, int y) const { return draw->pixmap.pixel(x, y) & 0xffffff; }
    /* Window corner of the pixmap of the cell in a column and a shown row. */
    QPoint cell(int column, int row) const { return QPoint(column * (PM_W + 20) + 20, row * (cell_h + 20) + 20); }
    QRgb icon_at(int column, int row) const
    {
        const QPoint c = cell(column, row);
        return at(c.x() + PM_W / 2, c.y() + PM_H / 2);
    }
    /* Whether the selection frame shows left of the pixmap of a cell. */
    bool framed(int column, int row) const
    {
        const QPoint c = cell(column, row);
        // Scans the 5 pixels left of the pixmap at half its height for red.
        for (int x = c.x() - 5; x < c.x(); x++)
            if (at(x, c.y() + PM_H / 2) == PIX_RED)
                return true;
        return false;
    }
    // Reads one named property of the scroll bar; -1 remains if the query fills nothing.
    int scroll(const char *name) const
    {
        int v = -1;
        const gui_qt_prop_query_struc q = {name, &v};
        gui__xm_get_values(sb, &q, 1);
        return v;
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton b = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        sendMouse(draw, type, at, b, mods);
    }
    void click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, mods);
    }
    QPoint centre(int column, int row) const { return cell(column, row) + QPoint(PM_W / 2, PM_H / 2); }
    // The box allocates the returned arrays and each title, so every title is freed before the
    // arrays.
    std::vector<std::string> selected()
    {
        int n = 0;
        char **titles = nullptr;
        int *data = nullptr;
        EXPECT_EQ(gui__pixb_get_selected(box, &n, &titles, &data), 0);
        std::vector<std::string> v;
        for (int i = 0; i < n; i++) {
            v.push_back(titles[i]);
            GEN_FREE(titles[i]);
        }
        if (titles)
            GEN_FREE(titles);
        if (data)
            GEN_FREE(data);
        return v;
    }
};

} // namespace

// Thirteen elements fill rows 0 and 1 and put e12 alone in row 2, so column 1 of row 2 stays
// white; three rows fit in four, so the maximum scroll value is 0.
TEST_F(Pixb, six_columns_of_sixty_pixel_cells)
{
    set(icons(13));
    for (int i = 0; i < 13; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(icon_at(i % 6, i / 6), PIX_BLUE);
    }
    EXPECT_EQ(icon_at(1, 2), PIX_WHITE);
    EXPECT_EQ(at(cell(5, 0).x() + PM_W + 10, cell(5, 0).y() + 5), PIX_WHITE) << "no seventh column";
    EXPECT_EQ(scroll("maxValue"), 0);
    EXPECT_EQ(scroll("pageStep"), 3);
    int udata = 0;
    ASSERT_EQ(gui__pixb_get_user_data(box, &udata), 0);
    EXPECT_EQ(udata, 42);
}

// At 15 pixels not even the 20-pixel left margin fits, so no pixmap may be drawn anywhere.
TEST_F(Pixb, a_narrow_window_shows_nothing)
{
    draw->setFixedWidth(15);
    settle();
    int w = 0;
    ASSERT_EQ(gui__x_get_size(gd, &w, nullptr), 0);
    ASSERT_EQ(w, 15);
    set(icons(3));
    for (int y = 0; y < draw->pixmap.height(); y++)
        for (int x = 0; x < draw->pixmap.width(); x++)
            ASSERT_NE(at(x, y), PIX_BLUE) << x << "," << y;
}

// Sixty elements make ten rows; the requested first row 8 would leave fewer than four rows shown,
// so it is held at 10 − 4 = 6.
TEST_F(Pixb, scrolling_stays_inside_the_rows)
{
    set(icons(60), 0, 8);
    int first = -1;
    ASSERT_EQ(gui__pixb_get_start_row(box, &first), 0);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(scroll("maxValue"), 6);
    EXPECT_EQ(scroll("value"), 6);
    EXPECT_EQ(scroll("pageStep"), 4);
    /* rows 6 to 9 are shown: the click on the top-left cell is element 36 */
    click(centre(0, 0));
    EXPECT_EQ(selected(), (std::vector<std::string>{"e36"}));
    // The scroll bar is moved directly, and gui__pixb_scroll then takes its value; row 2 now shows
    // e12 at the top left, which is unselected.
    const gui_page_res_struc value = {"value", 2};
    gui__xm_set_values(sb, nullptr, &value, 1);
    ASSERT_EQ(gui__pixb_scroll(box), 0);
    ASSERT_EQ(gui__pixb_get_start_row(box, &first), 0);
    EXPECT_EQ(first, 2);
    EXPECT_FALSE(framed(0, 0));
}

// Shift adds to the selection and Control toggles one element; a plain click on the empty cell 11
// (only eight exist) clears the rest, each change giving one callback.
TEST_F(Pixb, clicks_select_shift_adds_control_toggles)
{
    set(icons(8));
    click(centre(2, 0));
    EXPECT_TRUE(framed(2, 0));
    for (int c = 0; c < 6; c++) {
        if (c != 2) {
            EXPECT_FALSE(framed(c, 0)) << c;
        }
    }
    click(centre(4, 0), Qt::ShiftModifier);
    EXPECT_TRUE(framed(2, 0));
    EXPECT_TRUE(framed(4, 0));
    EXPECT_EQ(selected(), (std::vector<std::string>{"e02", "e04"}));
    click(centre(2, 0), Qt::ControlModifier);
    EXPECT_FALSE(framed(2, 0));
    EXPECT_TRUE(framed(4, 0));
    click(centre(5, 1)); /* an empty cell */
    EXPECT_FALSE(framed(4, 0));
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(trail, (std::vector<std::string>{"select e02 102 1", "select e04 104 1", "select e02 102 0",
                                               "select e04 104 0"}));
}

// The arm pixmap follows the latest press; the release cell decides the selection, so only e02 is
// selected although e01 and e00 were pressed.
TEST_F(Pixb, a_press_arms_until_the_release)
{
    set(icons(3));
    mouse(QEvent::MouseButtonPress, centre(1, 0));
    EXPECT_EQ(icon_at(1, 0), PIX_GREEN);
    EXPECT_EQ(icon_at(0, 0), PIX_BLUE);
    mouse(QEvent::MouseButtonPress, centre(0, 0));
    EXPECT_EQ(icon_at(1, 0), PIX_BLUE);
    EXPECT_EQ(icon_at(0, 0), PIX_GREEN);
    mouse(QEvent::MouseButtonRelease, centre(2, 0));
    EXPECT_EQ(icon_at(0, 0), PIX_BLUE);
    EXPECT_EQ(selected(), (std::vector<std::string>{"e02"}));
    EXPECT_TRUE(trail == (std::vector<std::string>{"select e02 102 1"}));
}

// A double click activates with a count of 2; selection entries are dropped because only
// activations are checked here.
TEST_F(Pixb, double_clicks_and_other_buttons_activate)
{
    set(icons(3));
    mouse(QEvent::MouseButtonPress, centre(1, 0));
    mouse(QEvent::MouseButtonRelease, centre(1, 0));
    mouse(QEvent::MouseButtonDblClick, centre(1, 0));
    mouse(QEvent::MouseButtonRelease, centre(1, 0));
    trail.erase(
        std::remove_if(trail.begin(), trail.end(), [](const std::string &s) { return s.rfind("select", 0) == 0; }),
        trail.end());
    EXPECT_EQ(trail, (std::vector<std::string>{"activate e01 101 2"}));
    trail.clear();
    // Right-button press activates with 1 and release with 0; the press on empty column 5 gives no
    // element.
    mouse(QEvent::MouseButtonPress, centre(2, 0), Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, centre(2, 0), Qt::RightButton);
    mouse(QEvent::MouseButtonPress, centre(5, 0), Qt::RightButton);
    EXPECT_EQ(trail, (std::vector<std::string>{"activate e02 102 1", "activate e02 102 0", "activate - -1 1"}));
}

// Element e01 is selected by title with udata -1, e04 by udata with a null title.
TEST_F(Pixb, keeping_the_selection_over_a_new_list)
{
    std::vector<gui_pixb_u_elem_struc> v = icons(6);
    set(v);
    ASSERT_EQ(gui__pixb_select_elem(box, "e01", -1, 1), 0);
    ASSERT_EQ(gui__pixb_select_elem(box, nullptr, 104, 1), 0);
    // Reversed with one new element, e04 lands at index 1 and e01 at index 4, so keep = 1 must
    // follow the elements, not their positions, and report them in the new order.
    std::reverse(v.begin(), v.end());
    v.push_back(icon("new", 1));
    set(v, 1);
    EXPECT_EQ(selected(), (std::vector<std::string>{"e04", "e01"}));
    EXPECT_TRUE(framed(1, 0));
    EXPECT_TRUE(framed(4, 0));
    set(v, 0);
    EXPECT_TRUE(selected().empty());
}

// e01 is marked unselectable: a click, select-all and the wildcard all pass it by, and no callback
// may name it.
TEST_F(Pixb, an_element_that_cannot_be_selected)
{
    std::vector<gui_pixb_u_elem_struc> v = icons(3);
    v[1].selectable = 0;
    set(v);
    click(centre(1, 0));
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(framed(1, 0));
    ASSERT_EQ(gui__pixb_select_all(box, 1), 0);
    EXPECT_EQ(selected(), (std::vector<std::string>{"e00", "e02"}));
    int n = -1;
    // The wildcard call reports a count of 2 and leaves only e00 selected.
    ASSERT_EQ(gui__pixb_select_wild(box, "~e0[01]", &n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(selected(), (std::vector<std::string>{"e00"}));
    for (const std::string &s : trail)
        EXPECT_EQ(s.find("e01"), std::string::npos) << s;
}

// Offsets PM_W and PM_H, one pixel past the last column and row of the pixmap, still hit element
// e00; one pixel further, or on the title, hits nothing.
TEST_F(Pixb, the_pixmap_hits_its_title_does_not)
{
    set(icons(2));
    const QPoint c = cell(0, 0);
    struct {
        const char *id;
        QPoint at;
        const char *activated;
    } cases[] = {
        {"right edge", c + QPoint(PM_W, PM_H / 2), "activate e00 100 1"},
        {"bottom edge", c + QPoint(0, PM_H), "activate e00 100 1"},
        {"past the right edge", c + QPoint(PM_W + 1, PM_H / 2), "activate - -1 1"},
        {"title", c + QPoint(5, PM_H + 6), "activate - -1 1"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        trail.clear();
        mouse(QEvent::MouseButtonPress, k.at, Qt::MiddleButton);
        ASSERT_EQ(trail.size(), 1u);
        EXPECT_EQ(trail[0], k.activated);
        // Each press is released so the next case starts with no button held.
        mouse(QEvent::MouseButtonRelease, k.at, Qt::MiddleButton);
    }
}

TEST_F(Pixb, elements_added_replaced_removed_and_bad_handles)
{
    set(icons(2));
    gui_pixb_u_elem_struc extra = icon("extra", 7);
    // Appended at index 2, the new element appears in column 2.
    ASSERT_EQ(gui__pixb_add_elem(box, &extra), 0);
    EXPECT_EQ(icon_at(2, 0), PIX_BLUE);
    ASSERT_EQ(gui__pixb_select_elem(box, "extra", -1, 1), 0);
    gui_pixb_u_elem_struc other = icon("other", 8);
    // Replaced by udata 7, the element keeps its selection under the new title.
    ASSERT_EQ(gui__pixb_replace_elem(box, nullptr, 7, &other), 0);
    EXPECT_EQ(selected(), (std::vector<std::string>{"other"}));
    int index = -2;
    ASSERT_EQ(gui__pixb_find_elem(box, "other", -1, &index), 0);
    EXPECT_EQ(index, 2);
    // A null title with udata -1 matches nothing and reports index -1.
    ASSERT_EQ(gui__pixb_find_elem(box, nullptr, -1, &index), 0);
    EXPECT_EQ(index, -1);
    // Removing e00 moves the selected element from index 2 to index 1, so column 2 goes white and
    // the frame moves to column 1.
    ASSERT_EQ(gui__pixb_remove_elem(box, "e00", -1), 0);
    EXPECT_EQ(icon_at(2, 0), PIX_WHITE);
    EXPECT_TRUE(framed(1, 0));
    // Collects the reports from the handle checks below: handle 0, one past the box and the
    // destroyed box are all rejected.
    report_capture cap;
    EXPECT_EQ(gui__pixb_remove_elem(box, "gone", -1), GUI_PIXB_STATUS_ARG);
    EXPECT_EQ(gui__pixb_redraw(0), GUI_PIXB_STATUS_ARG);
    EXPECT_EQ(gui__pixb_redraw(box + 1), GUI_PIXB_STATUS_ARG);
    gui__pixb_destroy(box);
    EXPECT_EQ(gui__pixb_redraw(box), GUI_PIXB_STATUS_ARG);
    EXPECT_TRUE(cap.has("(bid) >= MIN_BID && (bid) < num_pixbs && pixbs[bid].gd != -1"));
}
