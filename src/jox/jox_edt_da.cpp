/* jox_edt_da.cpp
 *     The editor's drawing areas: the main area and the overview bind their
 *     descriptors on the first call of their element routines and redraw on
 *     every call; input goes to the editor's graphic input. Pop-views: up to
 *     19 small windows on world boxes of the main area, with buttons that
 *     move and zoom them, show their box in the main area and close them,
 *     each through its journalled command; their pictures are saved as XPM
 *     files in the temporary directory. */
#include "jox_edt_p.h"

#include "csn.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace jox_edt_p;

namespace {

gui_page_draw_struc pv_draw{295, 248, jox__edt_popview_input_cb, 0};
gui_page_e_struc pv_buttons[8], pv_elems[4];
bool built = false;

void build()
{
    if (built)
        return;
    built = true;
    const char *names[7] = {"edt_pv_main", "edt_up", "edt_down", "edt_left", "edt_right", "edt_in", "edt_out"};
    const char *pixmaps[7] = {"qttb_edt_back", "qttb_edt_up", "qttb_edt_down", "qttb_edt_left",
                              "qttb_edt_right", "qttb_edt_in", "qttb_edt_out"};
    const int clients[7] = {0, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 7; i++)
        pv_buttons[i] = el(GUI_PAGE_E_PIXBUTTON, names[i], 608585, 0, nullptr, pixmaps[i], i == 0 ? 0 : 1, -1, -2,
                           i == 0 ? -1 : -3, i == 6 ? -1 : -2, jox__edt_popview_button_cb, nullptr, clients[i]);
    pv_buttons[7] = gui_page_e_struc{};
    pv_elems[0] = el(GUI_PAGE_E_DRAW, "pv_da", 328068, 1, nullptr, nullptr, 0, -1, -3, -1, -1,
                     jox__edt_popview_draw_cb, &pv_draw);
    pv_elems[1] = el(GUI_PAGE_E_FORM, "pv_buttons_form", 328068, 0, nullptr, nullptr, 0, -3, -2, -1, -1, nullptr,
                     pv_buttons);
    pv_elems[2] = el(GUI_PAGE_E_BUTTON, "close", 608585, 1, "cbr12", "Close", 0, -3, -1, -1, -1,
                     jox__edt_popview_close_cb);
    pv_elems[3] = gui_page_e_struc{};
}

int pv_resize(int pd)
{
    return jox__edt_popview_resize_cb(jox__edt_of_page(pd));
}

int main_resize(int pd)
{
    return jox__edt_main_resize_cb(jox__edt_of_page(pd));
}

/* Reports and returns 124004 unless the pop-view is open. */
int check_pv(edt_struc *edt, int pv_num)
{
    if (pv_num < 1 || pv_num >= EDT_MAX_DA || edt->main_da[pv_num].page == -1) {
        GEN_TRACE();
        return JOX_EDT_STATUS_PV_NUM;
    }
    return E_OK;
}

/* The pixel corners of a world box in the main area, in the order given. */
int to_main_pixels(edt_struc *edt, int x1, int y1, int x2, int y2, mat_limits_struc *p)
{
    GEN_RAISE(gui__x_world_to_win(edt->main_da[0].gd, x1, y1, &p->x_min, &p->y_min));
    GEN_RAISE(gui__x_world_to_win(edt->main_da[0].gd, x2, y2, &p->x_max, &p->y_max));
    return E_OK;
}

int run_pv_close(int edt_num, int pv_num)
{
    GEN_RAISE(jox__comm_set_args(edt_num, "zoom_pv_close", 2, "all", JOX_ARG_OPTION, 1, "popview", JOX_ARG_INT,
                                 pv_num));
    GEN_RAISE(jox__comm_exec(edt_num, "zoom_pv_close"));
    return E_OK;
}

/* A name of one path component that names no directory above. */
bool plain_name(const char *name)
{
    return L_PTR(name) && *name != '\0' && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

/* Creates a directory with its missing parents, private to the user. */
int make_dirs(const std::string &path)
{
    std::string part;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        part = path.substr(0, pos);
        if (part.empty())
            continue;
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            GEN_SYS_ERROR("mkdir");
            return JOX_EDT_STATUS_ARG;
        }
    }
    return E_OK;
}

/* The editor of a drawing area of the editor window; none (and no report)
 * while the window is built and its page does not name the editor yet. */
int area_editor(int pd, const gui_page_resp_struc *resp, int *edt_num_p, edt_struc **edt_p)
{
    const int edt_num = jox__edt_of_page(pd);
    edt_struc *edt = edt__data_rec(edt_num);
    *edt_p = nullptr;
    if (edt_num == -1 || (edt != nullptr && edt->page != pd))
        return E_OK;
    if (edt == nullptr || !L_PTR(resp)) {
        gen__log_report("INTERNAL", "(edt != NULL) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    *edt_num_p = edt_num;
    *edt_p = edt;
    return E_OK;
}

} // namespace

/* ---- pop-views ---- */

/* jox__edt_popview_open
 *     A pop-view on a world box in the lowest free slot, its window w_win by
 *     h_win at (x_win, y_win - 20) of the main area. */
int jox__edt_popview_open(int edt_num, int x1, int y1, int x2, int y2, int x_win, int y_win, int w_win, int h_win,
                          int *pv_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || jox__edt_win(edt_num) == nullptr || w_win <= 0 || h_win <= 0 || !L_PTR(pv_num)) {
        gen__log_report("INTERNAL", "(L_PTR (edt) && w_win > 0 && h_win > 0 && L_PTR (pv_num)) at %s %d\n",
                        __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    int n = -1;
    for (int i = 1; i < EDT_MAX_DA && n < 0; i++)
        if (edt->main_da[i].page == -1)
            n = i;
    if (n < 0) {
        GEN_TRACE();
        return JOX_EDT_STATUS_PV_FULL;
    }
    mat_limits_struc pix{};
    GEN_RAISE(to_main_pixels(edt, x1, y1, x2, y2, &pix));
    build();
    pv_draw.width = w_win;
    pv_draw.height = h_win;
    char title[LEN_NAME + 32];
    std::snprintf(title, sizeof(title), "%s - %d", gen__nls_nlst("Popview"), n);
    static gui_page_struc page;
    page = popup_page(328068, jox__edt_popview_close_cb);
    int pd = -1;
    GEN_RAISE(jox__edt_create_popup(edt_num, edt->page, "main_da", &page, pv_elems, title, x_win, y_win - 20, 0, 0,
                                    &pd, 1));
    edt->main_da[n].page = pd;
    edt->main_da[n].gd = -1;
    edt->main_da[n].box = pix;
    GEN_RAISE(gui__page_show(pd));
    *pv_num = n;
    GEN_RAISE(edt__gdisp_eda_sync_view(edt_num, n, 0));
    return E_OK;
}

int jox__edt_popview_set_box(int edt_num, int pv_num, int x1, int y1, int x2, int y2, int frame)
{
    edt_struc *edt = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, nullptr);
    GEN_RAISE(check_pv(edt, pv_num));
    edt_da_struc &da = edt->main_da[pv_num];
    GEN_RAISE(to_main_pixels(edt, x1, y1, x2, y2, &da.box));
    /* the frame lies on the main area's item plane with the profile and the
     * grid: the plane is drawn again, the frame at its new place among them,
     * rather than the old frame erased, which would take off what it crossed */
    if (frame)
        GEN_RAISE(edt__gdisp_items_redraw_gd(edt_num, edt->main_da[0].gd));
    if (da.gd >= 0) {
        mat_limits_struc w{};
        GEN_RAISE(edt__gdisp_pv_limits(edt_num, pv_num, &w));
        const int box[4] = {w.x_min, w.y_min, w.x_max, w.y_max};
        GEN_RAISE(gui__x_set_limits(da.gd, box));
        GEN_RAISE(edt__gdisp_redraw_gd(edt_num, da.gd));
    }
    GEN_RAISE(edt__gdisp_eda_sync_view(edt_num, pv_num, 0));
    return E_OK;
}

/* jox__edt_popview_save
 *     The pop-view's picture as an XPM file of a plain name in the temporary
 *     directory. The picture is written in a private folder of its own and
 *     then renamed into place, so a link of that name is replaced, never
 *     written through. */
int jox__edt_popview_save(int edt_num, int pv_num, const char *fname)
{
    edt_struc *edt = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, nullptr);
    GEN_RAISE(check_pv(edt, pv_num));
    if (!plain_name(fname)) {
        gen__log_report("INTERNAL", "(plain_name (fname)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    char path[300];
    const char *tmp = csn__ver_get_tmp();
    if (STRLEN(tmp) > sizeof(path) - 1)
        gen__log_report("INTERNAL", "(STRLEN(csn__ver_get_tmp ()) <= (sizeof(path)-1)) at %s %d\n", __FILE__,
                        __LINE__);
    std::snprintf(path, sizeof(path), "%s", tmp ? tmp : "");
    GEN_RAISE(make_dirs(path));
    std::string dir = std::string(path) + "/jox_pv_XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr) {
        GEN_SYS_ERROR("mkdtemp");
        return JOX_EDT_STATUS_ARG;
    }
    char target[300];
    std::snprintf(target, sizeof(target), "%s/%s", path, fname);
    const std::string work = dir + "/" + fname;
    int status = gui__page_draw_save(edt->main_da[pv_num].page, "pv_da", work.c_str());
    if (status == E_OK && ::rename(work.c_str(), target) != 0) {
        GEN_SYS_ERROR("rename");
        status = JOX_EDT_STATUS_ARG;
    }
    ::unlink(work.c_str());
    ::rmdir(dir.c_str());
    GEN_RAISE(status);
    return E_OK;
}

int jox__edt_popview_close(int edt_num, int pv_num)
{
    edt_struc *edt = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, nullptr);
    GEN_RAISE(check_pv(edt, pv_num));
    edt_da_struc &da = edt->main_da[pv_num];
    if (da.gd >= 0)
        GEN_RAISE(edt__gdisp_rb_erase_gd(da.gd));
    const int pd = da.page;
    da.page = -1;
    da.gd = -1;
    GEN_RAISE(gui__page_destroy(pd, 1));
    /* the main area's item plane drawn again without this pop-view's frame
     * and connectors: the profile and grid they crossed stay whole */
    GEN_RAISE(edt__gdisp_items_redraw_gd(edt_num, edt->main_da[0].gd));
    GEN_RAISE(edt__gdi_rb_reset(edt_num));
    return E_OK;
}

int jox__edt_popview_close_all(int edt_num)
{
    edt_struc *edt = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, nullptr);
    for (int i = 1; i < EDT_MAX_DA; i++)
        if (edt->main_da[i].page != -1)
            GEN_RAISE(jox__edt_popview_close(edt_num, i));
    return E_OK;
}

int jox__edt_popview_of_page(int edt_num, int pd, int *pv_num)
{
    edt_struc *edt = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, nullptr);
    GEN_ASSERT(L_PTR(pv_num), JOX_EDT_STATUS_ARG);
    *pv_num = -1;
    for (int i = 1; i < EDT_MAX_DA && *pv_num < 0; i++)
        if (edt->main_da[i].page == pd)
            *pv_num = i;
    return E_OK;
}

/* jox__edt_popview_button_cb
 *     Back to the main area, or a move or zoom of the box (a tenth of it
 *     with Shift); a box under 0.01 inch is not made. */
int jox__edt_popview_button_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    GEN_ASSERT(L_PTR(resp), JOX_EDT_STATUS_ARG);
    const bool shift = shift_held(resp);
    int n = -1;
    GEN_RAISE(jox__edt_popview_of_page(edt_num, pd, &n));
    if (n < 0 || n >= EDT_MAX_DA) {
        gen__log_report("INTERNAL", "(pv_num >= 0 && pv_num < LENGTH(edt->g.main_da)) at %s %d\n", __FILE__,
                        __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    mat_limits_struc b{};
    GEN_RAISE(edt__gdisp_pv_limits(edt_num, n, &b));
    const int nb = resp->client_data;
    if (nb == 0) {
        GEN_RAISE(jox__comm_set_args(edt_num, "zoom_area", 4, "x1", JOX_ARG_X, b.x_min, "y1", JOX_ARG_Y, b.y_min,
                                     "x2", JOX_ARG_X, b.x_max, "y2", JOX_ARG_Y, b.y_max));
        GEN_RAISE(jox__comm_exec(edt_num, "zoom_area"));
        GEN_RAISE(run_pv_close(edt_num, n));
        return E_OK;
    }
    const int32_t w = b.x_max - b.x_min, h = b.y_max - b.y_min;
    const double step = shift ? 0.1 : 0.9;
    double x1 = b.x_min, y1 = b.y_min, x2 = b.x_max, y2 = b.y_max;
    switch (nb) {
    case 2:
        y1 = b.y_min + step * h, y2 = b.y_max + step * h;
        break;
    case 3:
        y1 = b.y_min - step * h, y2 = b.y_max - step * h;
        break;
    case 4:
        x1 = b.x_min - step * w, x2 = b.x_max - step * w;
        break;
    case 5:
        x1 = b.x_min + step * w, x2 = b.x_max + step * w;
        break;
    case 6:
    case 7: {
        const double f = nb == 6 ? (shift ? 0.9 : 0.5) : (shift ? 1.1 : 2.0);
        const long long cx = ((long long)b.x_max + b.x_min) / 2, cy = ((long long)b.y_max + b.y_min) / 2;
        const long long hw = ((long long)b.x_max - b.x_min) / 2, hh = ((long long)b.y_max - b.y_min) / 2;
        x1 = cx - hw * f, x2 = cx + hw * f;
        y1 = cy - hh * f, y2 = cy + hh * f;
        break;
    }
    default:
        gen__log_report("INTERNAL", "(nb != nb) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    const int ix1 = (int)std::trunc(x1), iy1 = (int)std::trunc(y1), ix2 = (int)std::trunc(x2),
              iy2 = (int)std::trunc(y2);
    if (ix2 - ix1 < JOX_EDT_PV_MIN || iy2 - iy1 < JOX_EDT_PV_MIN)
        return E_OK;
    GEN_RAISE(jox__comm_set_args(edt_num, "zoom_pv_move", 5, "popview", JOX_ARG_INT, n, "x1", JOX_ARG_X, ix1, "y1",
                                 JOX_ARG_Y, iy1, "x2", JOX_ARG_X, ix2, "y2", JOX_ARG_Y, iy2));
    GEN_RAISE(jox__comm_exec(edt_num, "zoom_pv_move"));
    return E_OK;
}

/* The "close" button and the close box of a pop-view. */
int jox__edt_popview_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    int n = -1;
    GEN_RAISE(jox__edt_popview_of_page(edt_num, pd, &n));
    GEN_ASSERT(n > 0, JOX_EDT_STATUS_ARG);
    GEN_RAISE(run_pv_close(edt_num, n));
    return E_OK;
}

/* ---- element routines of the drawing areas ---- */

/* The first call binds the pop-view's descriptor to its box and the
 * editor's transform; every call redraws it. */
int jox__edt_popview_draw_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    GEN_ASSERT(L_PTR(resp), JOX_EDT_STATUS_ARG);
    int n = -1;
    GEN_RAISE(jox__edt_popview_of_page(edt_num, pd, &n));
    if (n < 1) {
        gen__log_report("INTERNAL", "(pv_num >= 0 && pv_num < LENGTH(edt->g.main_da)) at %s %d\n", __FILE__,
                        __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    edt_da_struc &da = edt->main_da[n];
    const int gd = resp->r.draw.gd;
    if (da.gd == -1) {
        da.gd = gd;
        GEN_RAISE(edt__gdisp_init_gd(edt_num, gd));
        mat_limits_struc w{};
        GEN_RAISE(edt__gdisp_pv_limits(edt_num, n, &w));
        const int box[4] = {w.x_min, w.y_min, w.x_max, w.y_max};
        GEN_RAISE(gui__x_set_limits(gd, box));
        GEN_RAISE(edt__gdisp_pv_frame_draw(edt_num, n, 0));
        GEN_RAISE(gui__page_set_configure_cb(pd, pv_resize));
        GEN_RAISE(edt__gdi_pointer_shape(edt_num));
        mat_trans_struc back{};
        GEN_RAISE(mat__trans_inverse(&edt->disp_trans, &back));
        GEN_RAISE(gui__x_set_trans(gd, &edt->disp_trans, &back));
    }
    GEN_RAISE(edt__gdisp_redraw_gd(edt_num, da.gd));
    return E_OK;
}

/* The first call takes the main area's descriptor, sets it on the step's
 * limits and zooms home (without change tracking) and redraws every area
 * once at that view; every later call redraws the main area. */
int jox__edt_main_draw_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    edt_struc *edt = nullptr;
    GEN_RAISE(area_editor(pd, resp, &edt_num, &edt));
    if (edt == nullptr)
        return E_OK;
    bool homed = false;
    if (edt->main_da[0].gd == -1) {
        const int gd = resp->r.draw.gd;
        edt->main_da[0].gd = gd;
        GEN_RAISE(edt__gdisp_init_gd(edt_num, gd));
        mat_limits_struc lim{};
        GEN_RAISE(edt__data_limits(edt_num, &lim));
        const int box[4] = {lim.x_min, lim.y_min, lim.x_max, lim.y_max};
        GEN_RAISE(gui__x_set_limits(gd, box));
        if (lim.x_min < lim.x_max && lim.y_min < lim.y_max) {
            dml__data_set_track(0);
            const int status = edt__gdisp_zoom_home(edt_num, 0);
            dml__data_set_track(1);
            GEN_RAISE(status);
            homed = true;
        }
        GEN_RAISE(gui__page_set_configure_cb(pd, main_resize));
    }
    /* the layers shown before the area came are drawn once, at home */
    if (homed)
        dml__data_set_track(0);
    int status = E_OK;
    if (!homed)
        status = edt__gdisp_redraw_gd(edt_num, edt->main_da[0].gd);
    else if ((status = edt__gdisp_redraw(edt_num)) == E_OK && edt->draw_enabled)
        status = edt__gdisp_cursor_redraw(edt_num, 0);
    if (homed)
        dml__data_set_track(1);
    GEN_RAISE(status);
    return E_OK;
}

int jox__edt_overview_draw_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    edt_struc *edt = nullptr;
    GEN_RAISE(area_editor(pd, resp, &edt_num, &edt));
    if (edt == nullptr)
        return E_OK;
    if (edt->overview_gd == -1)
        edt->overview_gd = resp->r.draw.gd;
    GEN_RAISE(edt__gdisp_overview_draw(edt_num));
    return E_OK;
}

/* ---- input and size changes ---- */

/* The first event after Enter in the guide line is dropped: it belongs to
 * the key that moved the focus here. */
int jox__edt_main_input_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    const int edt_num = jox__edt_of_page(pd);
    jox_edt_win_struc *win = jox__edt_win(edt_num);
    if (win == nullptr || !L_PTR(resp) || !L_PTR(resp->event))
        return E_OK;
    if (win->drop_next_event) {
        win->drop_next_event = 0;
        return E_OK;
    }
    GEN_RAISE(edt__gdi_input_cb(edt_num, pd, name, resp));
    return E_OK;
}

int jox__edt_overview_input_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    GEN_RAISE(jox__edt_main_input_cb(pd, name, resp));
    return E_OK;
}

int jox__edt_popview_input_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    const int edt_num = jox__edt_of_page(pd);
    if (jox__edt_win(edt_num) == nullptr || !L_PTR(resp) || !L_PTR(resp->event))
        return E_OK;
    GEN_RAISE(edt__gdi_input_cb(edt_num, pd, name, resp));
    return E_OK;
}

int jox__edt_popview_resize_cb(int edt_num)
{
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* The editor window's size change redraws the pop-view frames, when any. */
int jox__edt_main_resize_cb(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr)
        return E_OK;
    for (int i = 1; i < EDT_MAX_DA; i++)
        if (edt->main_da[i].page != -1) {
            GEN_RAISE(edt__gdisp_draw_items(edt_num));
            break;
        }
    return E_OK;
}
