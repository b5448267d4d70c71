/* The drawing areas and pop-views of an editor window, offscreen: pop-views
 * opened, moved, zoomed and closed through their journalled commands and
 * buttons, their numbers and sizes, pictures saved in the temporary folder,
 * and the input of a pop-view's area. */
#include "jox_edt_fixture.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <cmath>
#include <cstdio>
#include <regex>
#include <vector>

using namespace edt_fx;

namespace {

class Popview : public Editor
{
protected:
    mat_limits_struc step{};

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Editor::SetUp());
        ASSERT_GE(edt()->main_da[0].gd, 0) << "the main area took its descriptor";
        ASSERT_EQ(edt__data_limits(edt_num, &step), E_OK);
        ASSERT_LT(step.x_min, step.x_max);
    }
    /* Opens a pop-view on the middle half of the step; gives its number. */
    int open(int w = 295, int h = 248, int *status_p = nullptr, int x_win = 700)
    {
        const int cx = (step.x_min + step.x_max) / 2, cy = (step.y_min + step.y_max) / 2;
        const int hw = (step.x_max - step.x_min) / 4, hh = (step.y_max - step.y_min) / 4;
        return open_on({cx - hw, cy - hh, cx + hw, cy + hh}, x_win, 0, w, h, status_p);
    }
    /* Opens a pop-view on a world box, its window at a pixel of the main
     * area; gives its number. */
    int open_on(const mat_limits_struc &b, int x_win, int y_win, int w, int h, int *status_p = nullptr)
    {
        char line[300];
        std::snprintf(line, sizeof(line),
                      "zoom_pv_open,x1=%.6f,y1=%.6f,x2=%.6f,y2=%.6f,x_win=%d,y_win=%d,w_win=%d,h_win=%d",
                      inch(b.x_min), inch(b.y_min), inch(b.x_max), inch(b.y_max), x_win, y_win, w, h);
        std::string response;
        const int status = run_edt(line, nullptr, &response);
        if (status_p)
            *status_p = status;
        settle();
        return status == E_OK ? std::atoi(response.c_str()) : -1;
    }
    static double inch(int v)
    {
        return v / 10160000.0;
    }
    /* The pixels that differ between two pictures of an area, -1 when their
     * sizes do. */
    static int apart(const QImage &a, const QImage &b)
    {
        if (a.size() != b.size())
            return -1;
        int n = 0;
        for (int y = 0; y < a.height(); y++)
            for (int x = 0; x < a.width(); x++)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
    mat_limits_struc box_of(int n)
    {
        mat_limits_struc b{};
        EXPECT_EQ(edt__gdisp_pv_limits(edt_num, n, &b), E_OK);
        return b;
    }
    /* Presses a navigation button of a pop-view (client data as its table). */
    int press(int n, const char *name, int client, bool shift, std::string *lines)
    {
        gui_page_event_struc ev{};
        ev.type = 4;
        ev.state = shift ? 1 : 0;
        gui_page_resp_struc r{};
        r.client_data = client;
        r.event = &ev;
        const int page = edt()->main_da[n].page;
        return journal([&] { return jox__edt_popview_button_cb(page, name, &r); }, lines);
    }
    /* The top layer shown and a box across the profile's upper left corner
     * (a tenth of the step's width each way), with the window of its
     * pop-view to its right as a user opens one. */
    struct Corner {
        mat_limits_struc box;
        int d, x_win, y_win;
    };
    Corner across_the_corner()
    {
        EXPECT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
        settle();
        const int d = (step.x_max - step.x_min) / 10;
        int px = 0, py = 0;
        EXPECT_EQ(gui__x_world_to_win(edt()->main_da[0].gd, step.x_min + d, step.y_max, &px, &py), E_OK);
        return {{step.x_min - d, step.y_max - d, step.x_min + d, step.y_max + d}, d, px + 60, py + 20};
    }
    /* A mouse event at a world point of the main area. */
    void mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        int px = 0, py = 0;
        ASSERT_EQ(gui__x_world_to_win(edt()->main_da[0].gd, x, y, &px, &py), E_OK);
        QWidget *area = widget("main_da");
        ASSERT_NE(area, nullptr);
        QMouseEvent ev(type, QPointF(px, py), area->mapToGlobal(QPointF(px, py)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(area, &ev);
        settle();
    }
    /* The x1, y1, x2, y2 of a journalled "zoom_pv_move", in inches. */
    static bool moved_box(const std::string &lines, double v[4])
    {
        std::smatch m;
        static const std::regex re("zoom_pv_move,popview=\\d+,x1=([-0-9.]+),y1=([-0-9.]+),x2=([-0-9.]+),y2=([-0-9.]+)");
        if (!std::regex_search(lines, m, re))
            return false;
        for (int i = 0; i < 4; i++)
            v[i] = std::stod(m[i + 1].str());
        return true;
    }
};

TEST_F(Popview, nineteen_pop_views_then_the_lowest_free_number)
{
    for (int i = 1; i <= 19; i++)
        ASSERT_EQ(open(300 + i, 150), i);
    /* each window keeps its own size */
    for (int i : {1, 7, 19}) {
        SCOPED_TRACE(i);
        const int page = edt()->main_da[i].page;
        EXPECT_TRUE(shown(page));
        QWidget *da = widget("pv_da", page);
        ASSERT_NE(da, nullptr);
        EXPECT_EQ(da->width(), 300 + i);
        EXPECT_EQ(da->height(), 150);
        void *main = nullptr;
        ASSERT_EQ(gui__page_get_main_widget(page, &main), E_OK);
        EXPECT_EQ(zWidget(main)->window()->windowTitle().toStdString(), "Popview - " + std::to_string(i));
    }
    int status = 0;
    EXPECT_EQ(open(295, 248, &status), -1);
    EXPECT_EQ(status, JOX_EDT_STATUS_PV_FULL);
    ASSERT_EQ(run_edt("zoom_pv_close,all=no,popview=7"), E_OK);
    settle();
    EXPECT_EQ(edt()->main_da[7].page, -1);
    EXPECT_EQ(open(), 7) << "the lowest free number";
    ASSERT_EQ(run_edt("zoom_pv_close,all=yes"), E_OK);
    settle();
    for (int i = 1; i < EDT_MAX_DA; i++)
        EXPECT_EQ(edt()->main_da[i].page, -1) << i;
    EXPECT_EQ(run_edt("zoom_pv_close,all=no,popview=3"), JOX_EDT_STATUS_PV_NUM) << "a free number";
    EXPECT_EQ(jox__edt_popview_set_box(edt_num, 20, 0, 0, 1, 1, 1), JOX_EDT_STATUS_PV_NUM);
    testing::internal::CaptureStderr();
    int n = 0;
    EXPECT_EQ(jox__edt_popview_open(edt_num, 0, 0, 1, 1, 0, 0, 0, 10, &n), JOX_EDT_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(Popview, zooming_in_stops_above_a_hundredth_of_an_inch)
{
    const int n = open();
    ASSERT_EQ(n, 1);
    std::string lines;
    int presses = 0;
    bool stopped = false;
    while (presses < 60 && !stopped) {
        presses++;
        const mat_limits_struc before = box_of(n);
        ASSERT_EQ(press(n, "edt_in", 6, false, &lines), E_OK);
        double v[4];
        if (!moved_box(lines, v)) {
            stopped = true;
            /* the next box would have been under 0.01 inch */
            const long long hw = ((long long)before.x_max - before.x_min) / 2,
                            hh = ((long long)before.y_max - before.y_min) / 2;
            EXPECT_TRUE(hw < JOX_EDT_PV_MIN || hh < JOX_EDT_PV_MIN) << hw << " " << hh;
            EXPECT_EQ(box_of(n).x_min, before.x_min) << "the box stays";
            break;
        }
        EXPECT_GE(v[2] - v[0], 0.01 - 1e-6);
        EXPECT_GE(v[3] - v[1], 0.01 - 1e-6);
    }
    EXPECT_TRUE(stopped);
    EXPECT_GT(presses, 2);
}

TEST_F(Popview, zooming_out_doubles_the_box_and_with_shift_grows_it_a_tenth)
{
    const int n = open();
    ASSERT_EQ(n, 1);
    struct {
        bool shift;
        double factor;
    } cases[] = {{false, 2.0}, {true, 1.1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shift);
        const mat_limits_struc b = box_of(n);
        std::string lines;
        ASSERT_EQ(press(n, "edt_out", 7, c.shift, &lines), E_OK);
        double v[4];
        ASSERT_TRUE(moved_box(lines, v)) << lines;
        const double w = inch(b.x_max - b.x_min), h = inch(b.y_max - b.y_min);
        EXPECT_NEAR(v[2] - v[0], w * c.factor, 1e-4);
        EXPECT_NEAR(v[3] - v[1], h * c.factor, 1e-4);
        EXPECT_NEAR((v[0] + v[2]) / 2, inch(b.x_min + b.x_max) / 2, 1e-4) << "about the centre";
        /* the pop-view shows the new box (to a pixel of the main area) */
        const mat_limits_struc a = box_of(n);
        EXPECT_NEAR(inch(a.x_max - a.x_min), w * c.factor, w * c.factor * 0.05);
    }
    /* moves keep the size: up by 0.9 of the height, with Shift by 0.1 */
    const mat_limits_struc b = box_of(n);
    std::string lines;
    ASSERT_EQ(press(n, "edt_up", 2, false, &lines), E_OK);
    double v[4];
    ASSERT_TRUE(moved_box(lines, v)) << lines;
    EXPECT_NEAR(v[1], inch(b.y_min) + 0.9 * inch(b.y_max - b.y_min), 1e-4);
    EXPECT_NEAR(v[0], inch(b.x_min), 1e-6);
    EXPECT_EQ(press(n, "edt_up", 9, false, &lines), JOX_EDT_STATUS_ARG);
    EXPECT_EQ(lines.find("zoom_pv_move"), std::string::npos);
}

TEST_F(Popview, back_to_the_main_area_zooms_there_and_closes_the_pop_view)
{
    const int n = open();
    ASSERT_EQ(n, 1);
    const mat_limits_struc b = box_of(n);
    const int page = edt()->main_da[n].page;
    QAbstractButton *back = button("edt_pv_main", page);
    ASSERT_NE(back, nullptr);
    std::string lines;
    click(back, &lines);
    settle();
    const size_t area = lines.find("zoom_area,"), close = lines.find("zoom_pv_close,");
    ASSERT_NE(area, std::string::npos) << lines;
    ASSERT_NE(close, std::string::npos) << lines;
    EXPECT_LT(area, close) << "two commands in this order";
    EXPECT_NE(lines.find("all=no"), std::string::npos) << lines;
    EXPECT_EQ(edt()->main_da[n].page, -1);
    /* the main area shows the pop-view's box, fitted to its own shape */
    int v[4] = {0, 0, 0, 0};
    ASSERT_EQ(gui__x_get_view_box(edt()->main_da[0].gd, v), E_OK);
    EXPECT_NEAR((v[0] + v[2]) / 2.0, (b.x_min + b.x_max) / 2.0, 20000.0);
    EXPECT_NEAR((v[1] + v[3]) / 2.0, (b.y_min + b.y_max) / 2.0, 20000.0);
    EXPECT_TRUE(std::abs((v[2] - v[0]) - (b.x_max - b.x_min)) < 20000 ||
                std::abs((v[3] - v[1]) - (b.y_max - b.y_min)) < 20000)
        << "one side fits";
    EXPECT_LE(v[0], b.x_min + 20000);
    EXPECT_GE(v[2], b.x_max - 20000);
    EXPECT_LE(v[1], b.y_min + 20000);
    EXPECT_GE(v[3], b.y_max - 20000);
}

TEST_F(Popview, the_close_button_closes_through_the_command)
{
    const int n = open();
    ASSERT_EQ(n, 1);
    std::string lines;
    click(button("close", edt()->main_da[n].page), &lines);
    settle();
    EXPECT_NE(lines.find("zoom_pv_close,all=no,popview=1"), std::string::npos) << lines;
    EXPECT_EQ(edt()->main_da[n].page, -1);
    /* hiding the editor window closes every pop-view */
    ASSERT_EQ(open(), 1);
    ASSERT_EQ(open(), 2);
    ASSERT_EQ(jox__edt_hide(edt_num), E_OK);
    EXPECT_EQ(edt()->main_da[1].page, -1);
    EXPECT_EQ(edt()->main_da[2].page, -1);
}

TEST_F(Popview, pictures_go_to_a_plain_name_in_the_temporary_folder)
{
    const int n = open(320, 90);
    ASSERT_EQ(n, 1);
    const std::string tmp = csn__ver_get_tmp();
    fs::remove(tmp + "/pv.xpm");
    ASSERT_EQ(run_edt("zoom_pv_print,popview=1,fname=sub/pv.xpm"), E_OK);
    const QImage img(QString::fromStdString(tmp + "/pv.xpm"));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 320);
    EXPECT_EQ(img.height(), 90);
    /* a link of that name is replaced, the file it pointed to stays */
    const std::string outside = work() + "/outside.txt";
    { std::ofstream(outside) << "keep"; }
    fs::remove(tmp + "/link.xpm");
    fs::create_symlink(outside, tmp + "/link.xpm");
    ASSERT_EQ(jox__edt_popview_save(edt_num, n, "link.xpm"), E_OK);
    EXPECT_FALSE(fs::is_symlink(tmp + "/link.xpm"));
    EXPECT_FALSE(QImage(QString::fromStdString(tmp + "/link.xpm")).isNull());
    std::ifstream in(outside);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
    testing::internal::CaptureStderr();
    for (const char *bad : {"a/b.xpm", "..", ".", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(jox__edt_popview_save(edt_num, n, bad), JOX_EDT_STATUS_ARG);
    }
    EXPECT_EQ(jox__edt_popview_save(edt_num, 2, "x.xpm"), JOX_EDT_STATUS_PV_NUM);
    testing::internal::GetCapturedStderr();
    /* no private folder is left behind */
    for (const auto &e : fs::directory_iterator(tmp))
        EXPECT_EQ(e.path().filename().string().rfind("jox_pv_", 0), std::string::npos) << e.path();
}

TEST_F(Popview, a_size_change_redraws_the_frames_of_the_open_pop_views)
{
    ASSERT_EQ(open(), 1);
    const int gd = edt()->main_da[0].gd;
    const mat_limits_struc b = box_of(1);
    int px = 0, py = 0;
    ASSERT_EQ(gui__x_world_to_win(gd, b.x_min, (b.y_min + b.y_max) / 2, &px, &py), E_OK);
    const QImage drawn = saved("main_da");
    ASSERT_EQ(gui__x_clear_plane(gd, EDT_ROLE_ITEMS), E_OK);
    ASSERT_EQ(gui__x_refresh(), E_OK);
    settle();
    const QImage cleared = saved("main_da");
    EXPECT_NE(drawn.pixel(px, py), cleared.pixel(px, py)) << "the frame's left edge went with the item plane";
    ASSERT_EQ(jox__edt_main_resize_cb(edt_num), E_OK);
    settle();
    EXPECT_EQ(saved("main_da"), drawn);
    /* pop-view input reaches the editor's graphic input */
    edt()->cursor_x = edt()->cursor_y = -1;
    ASSERT_EQ(gui__page_draw_send_event(edt()->main_da[1].page, "pv_da", 1, 0, 0, 0, 0), E_OK);
    EXPECT_EQ(edt()->cursor_x, 0) << "the press position is the editor's cursor";
    EXPECT_EQ(edt()->cursor_y, 0);
}

/* A pop-view's frame and connectors lie on the item plane with the profile:
 * where they crossed it, taking them off (at a close, or at a move to
 * another box) must give the profile back, so the main area shows what it
 * would without them. The pop-view frames the profile's upper left corner,
 * its window to the right, as a user opens one. */
TEST_F(Popview, closing_or_moving_gives_back_what_the_frame_crossed)
{
    const Corner c = across_the_corner();
    const int d = c.d, x_win = c.x_win, y_win = c.y_win;
    const mat_limits_struc corner = c.box;
    const mat_limits_struc below{step.x_min - d, step.y_max - 4 * d, step.x_min + d, step.y_max - 2 * d};
    const QImage without = saved("main_da");
    struct Case {
        const char *id;
        bool move; /* moved first from the corner to a box across the left side */
    } const cases[] = {{"closed", false}, {"moved", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(open_on(corner, x_win, y_win, 240, 200), 1);
        EXPECT_GT(apart(saved("main_da"), without), 0) << "the frame shows";
        if (c.move) {
            char line[200];
            std::snprintf(line, sizeof(line), "zoom_pv_move,popview=1,x1=%.6f,y1=%.6f,x2=%.6f,y2=%.6f",
                          inch(below.x_min), inch(below.y_min), inch(below.x_max), inch(below.y_max));
            ASSERT_EQ(run_edt(line), E_OK);
            settle();
            const QImage moved = saved("main_da");
            /* the same pop-view opened there at once */
            ASSERT_EQ(run_edt("zoom_pv_close,all=no,popview=1"), E_OK);
            settle();
            ASSERT_EQ(open_on(below, x_win, y_win, 240, 200), 1);
            EXPECT_EQ(apart(moved, saved("main_da")), 0);
        }
        ASSERT_EQ(run_edt("zoom_pv_close,all=no,popview=1"), E_OK);
        settle();
        EXPECT_EQ(apart(saved("main_da"), without), 0);
    }
}

/* A drag of a pop-view's frame in the pop-view mouse state: the frame goes
 * while the rubber band shows the area being moved, and the profile and grid
 * it crossed must stay whole meanwhile; a drag abandoned by leaving the
 * state (another mouse mode chosen) puts the frame back where it was, one
 * let go leaves it at its new place as a pop-view opened there shows it. */
TEST_F(Popview, dragging_the_frame_keeps_what_it_crossed)
{
    const Corner c = across_the_corner();
    const QImage without = saved("main_da");
    ASSERT_EQ(open_on(c.box, c.x_win, c.y_win, 240, 200), 1);
    const QImage framed = saved("main_da");
    ASSERT_GT(apart(framed, without), 0) << "the frame shows";
    const int x = (c.box.x_min + c.box.x_max) / 2, y = (c.box.y_min + c.box.y_max) / 2, to_y = y - 3 * c.d;
    struct Case {
        const char *id;
        bool let_go; /* else the pop-view state is left for measuring */
    } const cases[] = {{"abandoned", false}, {"let go", true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.id);
        choice(pd(), "mouse", 1)->click();
        settle();
        ASSERT_EQ(edt()->mouse_state, 1);
        ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 1, 0, 1, x, y), E_OK);
        settle();
        ASSERT_EQ(edt()->pv_gest.phase, 4) << "the frame grabbed";
        EXPECT_EQ(apart(saved("main_da"), without), 0) << "the frame off, what it crossed whole";
        mouse(QEvent::MouseMove, x, to_y, Qt::NoButton, Qt::LeftButton);
        EXPECT_GT(apart(saved("main_da"), without), 0) << "the rubber band shows the area";
        /* the rubber band taken off for a look under it, and put back */
        ASSERT_EQ(edt__gdisp_rb_erase_edt(edt_num), E_OK);
        settle();
        EXPECT_EQ(apart(saved("main_da"), without), 0) << "under the rubber band";
        ASSERT_EQ(edt__gdisp_rb_erase_edt(edt_num), E_OK);
        if (!k.let_go) {
            choice(pd(), "mouse", 2)->click();
            settle();
            EXPECT_EQ(edt()->pv_gest.phase, 0);
            EXPECT_EQ(apart(saved("main_da"), framed), 0) << "the frame back at its place";
            continue;
        }
        std::string lines;
        ASSERT_EQ(journal(
                      [&] {
                          mouse(QEvent::MouseButtonRelease, x, to_y, Qt::LeftButton, Qt::NoButton);
                          return E_OK;
                      },
                      &lines),
                  E_OK);
        EXPECT_EQ(count_of(lines, "zoom_pv_move,popview=1"), 1) << lines;
        const QImage moved = saved("main_da");
        EXPECT_GT(apart(moved, framed), 0);
        const mat_limits_struc b = box_of(1);
        EXPECT_LT(b.y_max, c.box.y_max - 2 * c.d) << "moved down";
        ASSERT_EQ(run_edt("zoom_pv_close,all=no,popview=1"), E_OK);
        settle();
        ASSERT_EQ(open_on(b, c.x_win, c.y_win, 240, 200), 1);
        EXPECT_EQ(apart(moved, saved("main_da")), 0) << "as a pop-view opened there";
    }
}

/* The overview area inside its sunken frame: when the layer pane narrows (as
 * it does once at the window's first size) the area narrows with it, and the
 * window must show the frame where the wider area was. The main view zoomed
 * out puts the overview's view box over the area's whole width. */
TEST_F(Editor, the_overview_frame_keeps_its_colours_when_the_area_narrows)
{
    ASSERT_EQ(run_edt("zoom_out"), E_OK);
    ASSERT_EQ(run_edt("zoom_out"), E_OK);
    settle();
    QWidget *area = widget("overview_da");
    ASSERT_NE(area, nullptr);
    QWidget *frame = area->parentWidget();
    QSplitter *panes = qobject_cast<QSplitter *>(widget("middle_form"));
    ASSERT_NE(panes, nullptr);
    const QImage drawn = saved("overview_da");
    ASSERT_FALSE(drawn.isNull());
    EXPECT_NE(drawn.pixel(drawn.width() - 1, drawn.height() / 2), plane0()) << "the view box reaches the edge";
    const QList<int> sizes = panes->sizes();
    const int width = area->width();
    panes->setSizes({sizes[0] + 46, sizes[1] - 46});
    settle();
    ASSERT_GT(area->width(), width);
    panes->setSizes(sizes);
    settle();
    ASSERT_EQ(area->width(), width);
    /* the window as it is on the screen, not painted again */
    QWidget *top = area->window();
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(top->winId()).toImage();
    ASSERT_FALSE(shown.isNull());
    const QPoint at = area->mapTo(top, QPoint(0, 0));
    const int right = frame->mapTo(top, QPoint(frame->width() - 1, 0)).x();
    ASSERT_GT(right, at.x() + area->width());
    /* each column between the area and the frame's edge as it is in the
     * frame's margin above the area */
    int wrong = 0;
    for (int x = at.x() + area->width(); x <= right; x++)
        for (int y = at.y(); y < at.y() + area->height(); y++)
            if (shown.pixel(x, y) != shown.pixel(x, at.y() - 1))
                wrong++;
    EXPECT_EQ(wrong, 0);
}

/* How often the main area's layer pictures are drawn: each drawing pass of
 * a layer begins a new picture in its plane of the area. */
class AreaDrawing : public Editor
{
protected:
    ZDrawArea *area()
    {
        QWidget *w = widget("main_da");
        ZDrawArea *a = dynamic_cast<ZDrawArea *>(w);
        if (a == nullptr && w != nullptr)
            a = w->findChild<ZDrawArea *>();
        return a;
    }
    std::vector<unsigned> pictures()
    {
        ZDrawArea *a = area();
        EXPECT_NE(a, nullptr);
        return a ? std::vector<unsigned>(a->pictures, a->pictures + ZDRAW_PLANES) : std::vector<unsigned>();
    }
    /* The plane of the displayed layer's slot (one layer displayed). */
    int layer_plane()
    {
        for (int s = 0; s < EDT_MAX_DISP_LYRS; s++) {
            if (edt()->disp_lyr[s] == NULL_DID)
                continue;
            int plane = 0, mask = 0, colour = 0;
            EXPECT_EQ(edt__gdisp_disp_lyr_color(edt_num, s, &plane, &mask, &colour), E_OK);
            return plane;
        }
        return -1;
    }
};

TEST_F(AreaDrawing, a_layer_shown_and_the_view_set_are_drawn_once)
{
    /* the editors' drawing is on again whatever happens below */
    struct Drawing {
        ~Drawing() { jox__edt_set_drawing(1); }
    } drawing_back;
    enum { BEFORE_AREA, HELD, SHOWN_THEN_HOMED };
    const struct {
        const char *id;
        int how;
        unsigned shown, homed; /* the layer's pictures after its display, after the home view */
    } cases[] = {
        /* shown before the main area came: the area's first drawing (here
         * at a size change) sets the home view and draws the layer there */
        {"shown_before_the_area", BEFORE_AREA, 0, 1},
        /* the drawing held while the layer is shown and the view set, as
         * the picture tool does */
        {"held_while_shown_and_homed", HELD, 0, 1},
        /* each command draws it once */
        {"shown_then_homed", SHOWN_THEN_HOMED, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(run_edt("clear_layers"), E_OK);
        settle();
        /* the area as before its first drawing: without its descriptor */
        if (c.how == BEFORE_AREA)
            edt()->main_da[0].gd = -1;
        const std::vector<unsigned> before = pictures();
        ASSERT_EQ(before.size(), (size_t)ZDRAW_PLANES);
        if (c.how == HELD)
            ASSERT_EQ(jox__edt_set_drawing(0), E_OK);
        ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
        settle();
        const int plane = layer_plane();
        ASSERT_GT(plane, 0);
        EXPECT_EQ(pictures()[plane] - before[plane], c.shown) << "after the display";
        if (c.how == BEFORE_AREA) {
            QWidget *top = area()->window();
            top->resize(top->size() + QSize(40, 30));
        } else {
            ASSERT_EQ(run_edt("zoom_home"), E_OK);
        }
        if (c.how == HELD)
            ASSERT_EQ(jox__edt_set_drawing(1), E_OK);
        settle();
        ASSERT_GE(edt()->main_da[0].gd, 0);
        EXPECT_EQ(pictures()[plane] - before[plane], c.homed) << "after the view";
        /* the one drawing is the whole picture: the layer shows, and a full
         * redraw at the same view changes no pixel */
        const QImage once = saved("main_da");
        ASSERT_FALSE(once.isNull());
        int box[4] = {0, 0, 0, 0};
        ASSERT_EQ(gui__x_get_view_box(edt()->main_da[0].gd, box), E_OK);
        ASSERT_EQ(edt__gdisp_redraw(edt_num), E_OK);
        settle();
        EXPECT_EQ(saved("main_da"), once);
        ASSERT_EQ(run_edt("clear_layers"), E_OK);
        settle();
        const QImage empty = saved("main_da");
        EXPECT_NE(empty, once) << "the layer showed";
        /* the view is the home view */
        ASSERT_EQ(run_edt("zoom_home"), E_OK);
        int home[4] = {0, 0, 0, 0};
        ASSERT_EQ(gui__x_get_view_box(edt()->main_da[0].gd, home), E_OK);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(box[i], home[i]) << i;
    }
}

} // namespace
