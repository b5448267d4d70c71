/* edt_gdisp_trans.cpp
 *     The smaller display services of an editor: the display transform that
 *     turns and mirrors the whole view about the centre of the step, the
 *     display width mode, the pointer shape of all drawing areas, placing a
 *     list of layers into the display slots, showing a box by a view mode and
 *     the component outlines of the displayed component layers. Also keeps
 *     the editor window's routines that the display calls. */
#include "edt.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

edt_gdisp_win_rtns_struc win_rtns = {};

/* Indexed by quarter turns * 2 + mirror. */
const char *const view_pixmap_names[8] = {"edt_vieworient_0",   "edt_vieworient_0m",  "edt_vieworient_90",
                                          "edt_vieworient_90m",  "edt_vieworient_180", "edt_vieworient_180m",
                                          "edt_vieworient_270", "edt_vieworient_270m"};
void *view_pixmaps[8] = {};
bool view_pixmaps_loaded = false;

const char *const rotation_texts[4] = {"  0", " 90", "180", "270"};

edt_struc *editor(int edt_num)
{
    return edt__data_rec(edt_num);
}

/* The pop-view entries 1 to 19 that hold an open pop-view. */
bool pv_open(const edt_struc *edt, int pv)
{
    return pv > 0 && pv < EDT_MAX_DA && edt->main_da[pv].page != -1;
}

} // namespace

int edt__gdisp_set_win_rtns(const edt_gdisp_win_rtns_struc *rtns)
{
    win_rtns = L_PTR(rtns) ? *rtns : edt_gdisp_win_rtns_struc{};
    return E_OK;
}

const edt_gdisp_win_rtns_struc *edt__gdisp_win_rtns(void)
{
    return &win_rtns;
}

/* edt__gdisp_message
 *     Shows a text on the editor's message line, when a window registered
 *     one. Returns 0 or the window's status. */
int edt__gdisp_message(int edt_num, const char *text)
{
    if (win_rtns.message)
        GEN_RAISE(win_rtns.message(edt_num, text));
    return E_OK;
}

/* edt__gdisp_page_text
 *     A text as the resource "text" of a page element (labels included). */
int edt__gdisp_page_text(int pd, const char *name, const char *text)
{
    const gui_page_res_struc res[2] = {{"text", (intptr_t)text}, {}};
    GEN_RAISE(gui__page_set_values(pd, name, 1, nullptr, res, 1));
    return E_OK;
}

/* edt__gdisp_view_pixmaps_load
 *     The eight orientation pictures, read once. */
int edt__gdisp_view_pixmaps_load(void)
{
    if (view_pixmaps_loaded)
        return E_OK;
    for (int i = 0; i < 8; i++)
        view_pixmaps[i] = gui__x_read_pixmap_sized(view_pixmap_names[i], 0, 0, nullptr, nullptr);
    view_pixmaps_loaded = true;
    return E_OK;
}

/* edt__gdisp_trans_set
 *     Installs a display transform and its inverse in every drawing area:
 *     the main view stays centred on the same world point and every open
 *     pop-view keeps its box. */
int edt__gdisp_trans_set(int edt_num, const mat_trans_struc *trans)
{
    edt_struc *edt = editor(edt_num);
    GEN_ASSERT((L_PTR(edt) && L_PTR(trans)), EDT_GDISP_STATUS_ARG);
    edt->disp_trans = *trans;
    mat_trans_struc inv{};
    GEN_RAISE(mat__trans_inverse(&edt->disp_trans, &inv));
    const int main_gd = edt->main_da[0].gd;
    if (main_gd >= 0) {
        int cx = 0, cy = 0;
        GEN_RAISE(gui__x_get_center(main_gd, &cx, &cy));
        GEN_RAISE(gui__x_set_trans(main_gd, &edt->disp_trans, &inv));
        GEN_RAISE(gui__x_set_limits_center(main_gd, cx, cy));
    }
    for (int pv = 1; pv < EDT_MAX_DA; pv++) {
        const int gd = edt->main_da[pv].gd;
        if (!pv_open(edt, pv) || gd < 0)
            continue;
        /* the world box the pop-view shows under the old transform (the
         * view box comes back in world units already) */
        int box[4] = {0, 0, 0, 0};
        GEN_RAISE(gui__x_get_view_box(gd, box));
        const mat_limits_struc world{box[0], box[1], box[2], box[3]};
        GEN_RAISE(gui__x_set_trans(gd, &edt->disp_trans, &inv));
        if (win_rtns.popview_set_box)
            GEN_RAISE(win_rtns.popview_set_box(edt_num, pv, world.x_min, world.y_min, world.x_max, world.y_max, 1));
    }
    for (int i = 0; i < EDT_MAX_DA; i++)
        if (edt->main_da[i].gd >= 0)
            GEN_RAISE(gui__x_set_trans(edt->main_da[i].gd, &edt->disp_trans, &inv));
    if (edt->overview_gd >= 0)
        GEN_RAISE(gui__x_set_trans(edt->overview_gd, &edt->disp_trans, &inv));
    return E_OK;
}

/* edt__gdisp_trans_show
 *     The rotation and mirror in the view orientation window when it is open,
 *     and the orientation picture in the editor window. */
int edt__gdisp_trans_show(int edt_num)
{
    edt_struc *edt = editor(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_GDISP_STATUS_ARG);
    GEN_RAISE(edt__gdisp_view_pixmaps_load());
    const mat_trans_struc *trans = &edt->disp_trans;
    GEN_ASSERT((trans->angle >= 0 && trans->angle < 4), EDT_GDISP_STATUS_ARG);
    int pd = -1;
    if (win_rtns.orient_page)
        GEN_RAISE(win_rtns.orient_page(edt_num, &pd));
    if (pd >= 0) {
        char text[64];
        std::snprintf(text, sizeof(text), "Rotation: %s", rotation_texts[trans->angle]);
        GEN_RAISE(edt__gdisp_page_text(pd, "trans_rot", text));
        std::snprintf(text, sizeof(text), "Mirror  :   %c", trans->mirror ? 'Y' : 'N');
        GEN_RAISE(edt__gdisp_page_text(pd, "trans_mirror", text));
    }
    const int pixmap_ind = trans->angle * 2 + (trans->mirror ? 1 : 0);
    GEN_ASSERT((pixmap_ind >= 0 && pixmap_ind < 8), EDT_GDISP_STATUS_ARG);
    if (edt->page >= 0 && L_PTR(view_pixmaps[pixmap_ind])) {
        const gui_page_res_struc res[2] = {{"pixmap", (intptr_t)view_pixmaps[pixmap_ind]}, {}};
        GEN_RAISE(gui__page_set_values(edt->page, "display_trans", 0, nullptr, res, 1));
    }
    return E_OK;
}

/* edt__gdisp_trans_apply
 *     Turns by quarter turns (the other way round on a mirrored display, so
 *     that the view turns the same way on the screen) and toggles the mirror,
 *     about the centre of the step's limits. */
int edt__gdisp_trans_apply(int edt_num, int turns, int mirror, int redraw)
{
    edt_struc *edt = editor(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_GDISP_STATUS_ARG);
    mat_trans_struc t = edt->disp_trans;
    if (turns > 0)
        t.angle = (t.angle + (t.mirror ? 4 - turns : turns)) % 4;
    if (mirror)
        t.mirror = t.mirror ? 0 : 1;
    mat_limits_struc lim{};
    GEN_RAISE(edt__data_limits(edt_num, &lim));
    const mat_point_struc centre{(int32_t)(((long long)lim.x_min + lim.x_max) / 2),
                                 (int32_t)(((long long)lim.y_min + lim.y_max) / 2)};
    t.origin = centre;
    t.offset = centre;
    GEN_RAISE(edt__gdisp_trans_set(edt_num, &t));
    if (redraw) {
        GEN_RAISE(edt__gdisp_trans_show(edt_num));
        GEN_RAISE(edt__gdisp_redraw(edt_num));
    }
    return E_OK;
}

/* edt__gdisp_display_transform
 *     The worker of display_transform: a turn together with the mirror is
 *     applied in two steps (turn, then mirror) with one redraw. */
int edt__gdisp_display_transform(int edt_num, int turns, int mirror)
{
    GEN_ASSERT(L_PTR(editor(edt_num)), EDT_GDISP_STATUS_ARG);
    if (turns > 0 && mirror) {
        GEN_RAISE(edt__gdisp_trans_apply(edt_num, turns, 0, 0));
        GEN_RAISE(edt__gdisp_trans_apply(edt_num, 0, 1, 1));
    } else {
        GEN_RAISE(edt__gdisp_trans_apply(edt_num, turns, mirror, 1));
    }
    return E_OK;
}

int edt__gdisp_display_transform_reset(int edt_num)
{
    GEN_ASSERT(L_PTR(editor(edt_num)), EDT_GDISP_STATUS_ARG);
    const mat_trans_struc none{};
    GEN_RAISE(edt__gdisp_trans_set(edt_num, &none));
    GEN_RAISE(edt__gdisp_trans_show(edt_num));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

/* A display option stored, the display-options window refreshed, redrawn. */
static int display_option(int edt_num, int32_t edt_struc::*option, int mode)
{
    edt_struc *edt = editor(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_GDISP_STATUS_ARG);
    edt->*option = mode;
    if (win_rtns.show_display_options)
        GEN_RAISE(win_rtns.show_display_options(edt_num));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

/* edt__gdisp_display_width
 *     The worker of display_width: 0 full width, 1 outline, 2 centre lines. */
int edt__gdisp_display_width(int edt_num, int mode)
{
    GEN_RAISE(display_option(edt_num, &edt_struc::width_mode, mode));
    return E_OK;
}

/* edt__gdisp_display_profile
 *     The profile display option: 0 yes, 1 no. */
int edt__gdisp_display_profile(int edt_num, int mode)
{
    GEN_RAISE(display_option(edt_num, &edt_struc::profile_display, mode));
    return E_OK;
}

/* edt__gdisp_set_cursor
 *     The pointer shape of the main and overview areas and of every open
 *     pop-view. */
int edt__gdisp_set_cursor(int edt_num, const gui_x_cursor_struc *cursor_strucp)
{
    edt_struc *edt = editor(edt_num);
    GEN_ASSERT((L_PTR(edt) && L_PTR(cursor_strucp)), EDT_GDISP_STATUS_ARG);
    if (edt->page < 0)
        return E_OK;
    GEN_RAISE(gui__page_set_cursor(edt->page, "main_da", cursor_strucp));
    GEN_RAISE(gui__page_set_cursor(edt->page, "overview_da", cursor_strucp));
    for (int pv = 1; pv < EDT_MAX_DA; pv++)
        if (pv_open(edt, pv))
            GEN_RAISE(gui__page_set_cursor(edt->main_da[pv].page, "pv_da", cursor_strucp));
    return E_OK;
}

/* edt__gdisp_display_lyrs
 *     Shows a list of layers: they take the free slots, then the slots of
 *     the layers that are not listed (which leave the display unless
 *     keep_others is set, and are then replaced). */
int edt__gdisp_display_lyrs(int edt_num, int keep_others, const int *lyrs, int n)
{
    edt_struc *edt = editor(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_GDISP_STATUS_ARG);
    GEN_ASSERT((n == 0 || L_PTR(lyrs)), EDT_GDISP_STATUS_ARG);
    const int max_disp_lyrs = edt->max_disp_lyrs;
    std::vector<int> free_slots;
    for (int s = 0; s < max_disp_lyrs; s++)
        if (edt->disp_lyr[s] == NULL_DID)
            free_slots.push_back(s);
    for (int s = 0; s < max_disp_lyrs; s++) {
        const int lyrid = edt->disp_lyr[s];
        if (lyrid == NULL_DID)
            continue;
        bool listed = false;
        for (int i = 0; i < n && !listed; i++)
            listed = lyrs[i] == lyrid;
        if (listed)
            continue;
        if (!keep_others)
            GEN_RAISE(edt__glyrs_display_lyr(edt_num, lyrid, 0, s));
        free_slots.push_back(s);
    }
    size_t next = 0;
    for (int i = 0; i < n; i++) {
        int slot = -1;
        GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, lyrs[i], &slot));
        if (slot >= 0)
            continue;
        if (next >= free_slots.size())
            continue;
        const int hole_index = free_slots[next++];
        GEN_ASSERT((hole_index < max_disp_lyrs), EDT_GDISP_STATUS_ARG);
        GEN_RAISE(edt__glyrs_display_lyr(edt_num, lyrs[i], 1, hole_index));
    }
    return E_OK;
}

/* edt__gdisp_show_box_scaled
 *     Shows a box grown by a factor (at least min_size wide and high) by a
 *     view mode: 0 zoom to it, 1 centre on it, 2 in a pop-view (a new one at
 *     (700, 0), 295 by 248 pixels, when the given one is not open), 3 nothing. */
int edt__gdisp_show_box_scaled(int edt_num, int *pv_num_p, int view_mode, const mat_limits_struc *limits,
                               double factor, int min_size)
{
    edt_struc *edt = editor(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_GDISP_STATUS_ARG);
    GEN_ASSERT(L_PTR(limits), EDT_GDISP_STATUS_ARG);
    const double f = factor > 1e-6 ? factor : 1.0;
    const double w = std::max(((double)limits->x_max - limits->x_min) * f, (double)min_size);
    const double h = std::max(((double)limits->y_max - limits->y_min) * f, (double)min_size);
    const int hw = (int)w / 2, hh = (int)h / 2;
    const int cx = (int)(((long long)limits->x_min + limits->x_max) / 2);
    const int cy = (int)(((long long)limits->y_min + limits->y_max) / 2);
    const mat_limits_struc box{cx - hw, cy - hh, cx + hw, cy + hh};
    switch (view_mode) {
    case 0:
        GEN_RAISE(edt__gdisp_zoom_area(edt_num, &box));
        return E_OK;
    case 1:
        GEN_RAISE(edt__gdisp_pan_center(edt_num, cx, cy));
        return E_OK;
    case 2: {
        GEN_ASSERT(L_PTR(pv_num_p), EDT_GDISP_STATUS_ARG);
        const int pv = *pv_num_p;
        if (!pv_open(edt, pv)) {
            GEN_RAISE(edt__gdisp_zoom_home(edt_num, 1));
            int new_pv = -1;
            if (win_rtns.popview_open)
                GEN_RAISE(win_rtns.popview_open(edt_num, box.x_min, box.y_min, box.x_max, box.y_max, 700, 0, 295,
                                                248, &new_pv));
            *pv_num_p = new_pv;
            gui__x_process_events();
            return E_OK;
        }
        /* the move with the frame draws the main area's items again, the
         * step outlines among them and the frame at its new place */
        if (win_rtns.popview_set_box)
            GEN_RAISE(win_rtns.popview_set_box(edt_num, pv, box.x_min, box.y_min, box.x_max, box.y_max, 1));
        return E_OK;
    }
    case 3:
        return E_OK;
    default:
        GEN_ASSERT((view_mode & 0), EDT_GDISP_STATUS_ARG);
    }
    return E_OK;
}

int edt__gdisp_show_box(int edt_num, int *pv_num_p, int view_mode, const mat_limits_struc *limits)
{
    GEN_RAISE(edt__gdisp_show_box_scaled(edt_num, pv_num_p, view_mode, limits, 2.0, 0));
    return E_OK;
}

/* edt__gdisp_show_rep_item
 *     Shows one finding of report repid: its marker highlighted under the
 *     report tag, its layers displayed beside the others, its area shown by
 *     the view mode (a pop-view's number kept in *pv_num_p). */
int edt__gdisp_show_rep_item(int edt_num, int repid, const dml_rep_item_data_struc *idata, int view_mode,
                             int *pv_num_p)
{
    GEN_ASSERT((repid != NULL_DID && L_PTR(pv_num_p)), EDT_GDISP_STATUS_ARG);
    edt_struc *edt = editor(edt_num);
    GEN_ASSERT((L_PTR(edt) && L_PTR(idata)), EDT_GDISP_STATUS_ARG);
    GEN_RAISE(edt__gdisp_highlight_clear(edt_num, EDT_TAG_REPORT, 0));
    GEN_RAISE(edt__gdisp_highlight_shape(edt_num, &idata->shape, EDT_TAG_REPORT, 0));
    int lyrs[3], n = 0;
    for (int i = 0; i < 3; i++)
        if (idata->lyrs[i] != NULL_DID && IS_LYR(idata->lyrs[i]))
            lyrs[n++] = idata->lyrs[i];
    if (n > 0)
        GEN_RAISE(edt__gdisp_display_lyrs(edt_num, 1, lyrs, n));
    GEN_RAISE(edt__gdisp_show_box(edt_num, pv_num_p, view_mode, &idata->limits));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

/* edt__gdisp_comp_outlines_draw
 *     The component outlines of the displayed component layers, on the items
 *     role of one drawing area. */
int edt__gdisp_comp_outlines_draw(int edt_num, int gd)
{
    edt_struc *edt = editor(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_GDISP_STATUS_ARG);
    for (int s = 0; s < edt->max_disp_lyrs; s++) {
        const int lyrid = edt->disp_lyr[s];
        if (lyrid == NULL_DID)
            continue;
        int comp = 0;
        dml_data_arg arg = DML_ARG("lyr_comp", &comp);
        GEN_RAISE(dml__data_get(lyrid, &arg, 1));
        if (comp == 0)
            continue;
        int eda_lyr = NULL_DID;
        GEN_RAISE(edt__eda_side_lyr(edt_num, edt->stpid, lyrid, &eda_lyr));
        if (eda_lyr == NULL_DID)
            continue;
        int mask = 0;
        GEN_RAISE(gui__x_plane_mask(5, &mask));
        edt_eda_draw_req_struc req{};
        req.edt_num = edt_num;
        req.stpid = edt->stpid;
        req.gd = gd;
        req.lyrid = eda_lyr;
        req.role = 5;
        req.colour = mask;
        req.pixel = mask;
        req.pre_rlq = 1;
        GEN_RAISE(edt__eda_draw_side(&req));
    }
    return E_OK;
}

/* edt__gdisp_set_lyrs_120
 *     Tells every drawing area of the editor (main area, open pop-views and
 *     overview) whether the editor shows 120 layers. */
int edt__gdisp_set_lyrs_120(int edt_num)
{
    edt_struc *edt = editor(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GDISP_STATUS_ARG);
    int on = edt->max_disp_lyrs == 120;
    for (int a = 0; a < EDT_MAX_DA; a++)
        if (edt->main_da[a].gd != -1)
            edt->main_da[a].lyrs_120 = on;
    if (edt->overview_gd != -1)
        edt->overview_lyrs_120 = on;
    return E_OK;
}
