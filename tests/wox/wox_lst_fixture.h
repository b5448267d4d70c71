/* The matrix page for the tests, offscreen: the viewer started once per
 * program on a copy of the sample job (see the editor window fixture); the
 * page of a matrix opened through "open_entity" or directly, its drawing
 * area given a fixed size, input sent through the "draw" element's input
 * routine in window pixels, and pixels read from the area's saved picture. */
#ifndef JOX_TESTS_WOX_LST_FIXTURE_H
#define JOX_TESTS_WOX_LST_FIXTURE_H

#include "gdm/gdm_view_picture.h"
#include "jox/jox_edt_fixture.h"

#include "gdm.h"
#include "wox.h"

#include <QScrollBar>
#include <QWidget>
#include <array>

namespace lst_fx {

using namespace edt_fx;

/* Window pixels of a colour as the drawing layer gives it. */
inline QRgb rgb(int rrggbb)
{
    int r = 0, g = 0, b = 0;
    gui__qt_rrggbb_rgb(rrggbb, &r, &g, &b);
    return qRgb(r, g, b);
}

class Page : public ::testing::Test
{
protected:
    int JOB = NULL_DID, PCB = NULL_DID, LST = NULL_DID;
    int lst_num = -1;
    int cur = -1; /* the page the helpers work on when none is named */

    int num(int n) const
    {
        return n != -1 ? n : cur != -1 ? cur : lst_num;
    }

    static constexpr int W = 800, H = 400;

    void SetUp() override
    {
        start_viewer(&JOB, &PCB);
        ASSERT_NE(JOB, NULL_DID);
        dml_data_arg arg = DML_ARG("job_lstid", &LST);
        ASSERT_EQ(dml__data_get(JOB, &arg, 1), E_OK);
        ASSERT_EQ(run_line("open_entity,job=demo,type=matrix,name=matrix,iconic=no"), E_OK);
        ASSERT_EQ(wox__lst_find(LST, &lst_num), E_OK);
        ASSERT_NE(lst_num, -1);
        size(W, H);
    }
    void TearDown() override
    {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        for (int n = 1; wox__lst_rec(n) || n < 4; n++) {
            wox_lst_struc *l = wox__lst_rec(n);
            if (!l)
                continue;
            wox__lst_set_mode(n, 0);
            dml__lst_select_all(l->lstid, 0, nullptr);
            wox__lst_set_current(n, -1);
            l->show_span = 1;
            l->first_row = l->first_col = 0;
            if (l->page != -1)
                gui__page_hide(l->page);
        }
        for (int e = 0; e < EDT_MAX_EDITORS; e++)
            if (edt__data_rec(e))
                edt__data_close(e);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        settle();
    }

    static QWidget *widget(const char *name, int page)
    {
        void *outer = nullptr, *inner = nullptr;
        EXPECT_EQ(gui__page_get_widget(page, name, &outer, &inner), E_OK) << name;
        return zWidget(inner ? inner : outer);
    }
    static std::string text_of(const char *name, int page)
    {
        QWidget *w = widget(name, page);
        return w ? w->property("text").toString().toStdString() : "<none>";
    }
    template <class F> int journal(F f, std::string *lines)
    {
        return journal_of(f, lines);
    }
    static std::string field(const char *name, int page)
    {
        char buf[200] = "";
        EXPECT_EQ(gui__page_get_text(page, name, buf, sizeof(buf)), E_OK) << name;
        return buf;
    }
    wox_lst_struc *lst(int n = -1)
    {
        return wox__lst_rec(num(n));
    }
    int pd(int n = -1)
    {
        return lst(n)->page;
    }
    /* Gives the drawing area a size and redraws the page. */
    void size(int w, int h, int n = -1)
    {
        QWidget *da = widget("draw", pd(n));
        ASSERT_NE(da, nullptr);
        da->setFixedSize(w, h);
        settle();
        ASSERT_NE(lst(n)->gd, -1);
        ASSERT_EQ(wox__lst_draw_all(num(n)), E_OK);
    }
    /* One input event of the drawing area at a window point. */
    int event(int type, int button, int state, int x, int y, int clicks = 1, int keysym = 0, int n = -1)
    {
        int w = 0, h = 0;
        gui__x_get_size(lst(n)->gd, &w, &h);
        gui_page_event_struc ev{};
        ev.type = type;
        ev.x = x;
        ev.y = y;
        ev.button = button;
        ev.state = state;
        ev.keysym = keysym;
        gui_page_resp_struc r{};
        r.event = &ev;
        r.r.draw.gd = lst(n)->gd;
        r.r.draw.value = clicks;
        r.r.draw.x = x;
        r.r.draw.y = h - y;
        return wox__lst_input_cb(pd(n), "draw", &r);
    }
    int click(int x, int y, int button = 1, int state = 0, int n = -1)
    {
        const int s = event(4, button, state, x, y, 1, 0, n);
        return s ? s : event(5, button, state, x, y, 1, 0, n);
    }
    int drag(int x1, int y1, int x2, int y2, int button = 1, int state = 0)
    {
        const int s = event(4, button, state, x1, y1);
        const int m = s ? s : event(6, button, state, x2, y2);
        return m ? m : event(5, button, state, x2, y2);
    }
    int double_click(int x, int y, int state = 0, int n = -1)
    {
        return event(4, 1, state, x, y, 2, 0, n);
    }
    int key(int keysym, int state = 0)
    {
        return event(2, 0, state, 0, 0, 0, keysym);
    }
    /* The box of an element and its centre. */
    std::array<int, 4> box(int row, int col, int n = -1)
    {
        std::array<int, 4> b{};
        int shown = 0;
        EXPECT_EQ(wox__lst_cell_limits(num(n), row, col, b.data(), &shown), E_OK);
        return b;
    }
    bool shown(int row, int col, int n = -1)
    {
        int b[4], s = 0;
        EXPECT_EQ(wox__lst_cell_limits(num(n), row, col, b, &s), E_OK);
        return s != 0;
    }
    int click_in(int row, int col, int button = 1, int state = 0)
    {
        const auto b = box(row, col);
        return click((b[0] + b[2]) / 2, (b[1] + b[3]) / 2, button, state);
    }
    int selected(int row, int col, int n = -1)
    {
        int s = -1;
        EXPECT_EQ(dml__lst_get_select(lst(n)->lstid, row, col, &s), E_OK);
        return s;
    }
    /* The drawing area as a picture. */
    QImage image(int n = -1)
    {
        const std::string path = work() + "/tmp/matrix.xpm";
        fs::remove(path);
        EXPECT_EQ(gui__page_draw_save(pd(n), "draw", path.c_str()), E_OK);
        return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    }
    static QRgb at(const QImage &img, int x, int y)
    {
        return img.pixel(x, y) | 0xFF000000u;
    }
    static int count(const QImage &img, int rrggbb, int x1 = 0, int y1 = 0, int x2 = 1 << 30, int y2 = 1 << 30)
    {
        const QRgb c = rgb(rrggbb);
        int n = 0;
        for (int y = std::max(y1, 0); y < std::min(y2, img.height()); y++)
            for (int x = std::max(x1, 0); x < std::min(x2, img.width()); x++)
                n += at(img, x, y) == c;
        return n;
    }
    /* The layer of a name in the sample's step pcb. */
    int layer(const char *name)
    {
        int32_t exists = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, name, PCB, 0, &exists, &id), E_OK);
        EXPECT_TRUE(exists) << name;
        return id;
    }
    /* The drawing area of the Graphic Viewer Popup, its descriptor and what
     * it shows. */
    ZDrawArea *view_area(int n = -1)
    {
        if (lst(n)->view_page == -1)
            return nullptr;
        QWidget *form = widget("form", lst(n)->view_page);
        return form ? form->findChild<ZDrawArea *>("da") : nullptr;
    }
    int view_gd(int n = -1) { return gdm_test_view_gd(lst(n)->view); }
    QImage view_picture(int n = -1)
    {
        ZDrawArea *a = view_area(n);
        return a ? a->picture().convertToFormat(QImage::Format_RGB32) : QImage();
    }
    /* The pixel of the popup's picture at a world point. */
    QRgb view_pixel(const QImage &img, int x, int y, int n = -1)
    {
        int px = -1, py = -1;
        EXPECT_EQ(gui__x_world_to_win(view_gd(n), x, y, &px, &py), E_OK);
        return img.valid(px, py) ? at(img, px, py) : 0u;
    }
    std::string caption(int n = -1)
    {
        void *w = nullptr;
        EXPECT_EQ(gui__page_get_main_widget(pd(n), &w), E_OK);
        QWidget *q = zWidget(w);
        return q ? q->window()->windowTitle().toStdString() : "<none>";
    }
    std::string label(const char *name, int n = -1)
    {
        return text_of(name, pd(n));
    }
};

} // namespace lst_fx

#endif
