/* edt_sp_prf.cpp
 *     The sub-panel tool's one-up: the profile set by a rectangle (mouse
 *     state 116), the step editor's polygon, the selected lines and arcs or
 *     Cancel; the datum (mouse state 115); the profile polygon and the area
 *     queries built on it; the drawing of the profile in the popup's area
 *     and over the panel; and the profile "Preview Popup". */
#include "edt.h"

#include "gdm.h"
#include "gui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps a sub-panel's profile as an owned array of shapes plus a datum point, and supplies the
// mouse-state handlers that change them: a two-click rectangle, a polygon drawn by the step
// editor, lines and arcs chained from the selection, and clearing. Shape changes go through
// set_shapes, which replaces the array with a fresh copy, and every change of shapes or datum then
// calls refresh, which resets definitions and redraws the popup's area and the editor's overlay.
// edt__sp_profile_poly turns the shapes into one closed island polygon; that polygon feeds the
// point lists used for drawing and the contour used to collect features inside the profile into
// temporary layers for highlighting. Each start routine enters a mouse state and gives its button
// the BUSY_BG colour, and the matching leave routine gives it PRF_BG again. The preview popup's
// description is built once in static storage, and each popup page stores its editor number so the
// callbacks can find the state.
const int BUSY_BG = 999999;
// Background given back to a profile button by the leave handlers when its mouse state ends.
const int PRF_BG = 987730;

// Returns the sub-panel state inside the editor record, or null when edt__data_rec finds no
// record; every caller checks the result with SP_ASSERT before using it.
edt_sp_struc *sp_of(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    return edt ? &edt->g.sp : nullptr;
}

// Recolours a named button only while the sub-panel page exists (page_num not negative); without a
// page it returns E_OK and changes nothing, so start and leave handlers still work.
int button_bg(edt_sp_struc *sp, const char *name, int bg)
{
    if (sp->page_num >= 0)
        GEN_RAISE(gui__page_set_bg_color(sp->page_num, name, bg));
    return E_OK;
}

/* After a change of the profile or the datum: the definitions dropped, the
 * popup's area and the editor's overlay drawn again. */
int refresh(int edt_num)
{
    // The reset runs before both draws, so the popup's area and the overlay are drawn after the
    // old definitions are dropped.
    GEN_RAISE(edt__sp_sr_reset(edt_num));
    GEN_RAISE(edt__sp_area_draw(edt_num));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

// Replaces the profile with a private copy of num shapes; with num 0 the array becomes null and
// the count 0, which is how Cancel empties the profile.
int set_shapes(edt_sp_struc *sp, const mat_shape_struc *shapes, int num)
{
    mat_shape_struc *copy = nullptr;
    if (num > 0) {
        copy = (mat_shape_struc *)GEN_MALLOC((size_t)num * sizeof(mat_shape_struc));
        SP_ASSERT(L_PTR(copy), EDT_SP_STATUS_ARG);
        std::memcpy(copy, shapes, (size_t)num * sizeof(mat_shape_struc));
    }
    // The old array is freed only after the copy is made, so shapes may point into the current
    // sp->shapes without reading freed memory.
    if (sp->shapes)
        GEN_FREE(sp->shapes);
    sp->shapes = copy;
    sp->num_shape = num;
    return E_OK;
}

// Widens a so it also covers b; b is skipped when its min exceeds its max, the form used in this
// code for an empty box, so empty boxes never pull the limits.
void limits_add(mat_limits_struc *a, const mat_limits_struc &b)
{
    if (b.x_min > b.x_max || b.y_min > b.y_max)
        return;
    a->x_min = std::min(a->x_min, b.x_min);
    a->y_min = std::min(a->y_min, b.y_min);
    a->x_max = std::max(a->x_max, b.x_max);
    a->y_max = std::max(a->y_max, b.y_max);
}

/* The datum mark: four lines of 16 pixels through the point. */
int datum_mark(int gd, int x, int y)
{
    // The pixel size is converted to world units at the display's current scale, so the mark keeps
    // the same size on screen at any zoom; h is half of it, so each of the four lines reaches h on
    // either side of the point, e.g. size 40 gives a vertical line from (x, y-20) to (x, y+20).
    int size = 0;
    GEN_RAISE(gdm__gdisp_to_world_val(gd, EDT_SP_DATUM_PIXELS, &size));
    const int h = size / 2;
    GEN_RAISE(gui__x_line(gd, x, y - h, x, y + h));
    GEN_RAISE(gui__x_line(gd, x - h, y, x + h, y));
    GEN_RAISE(gui__x_line(gd, x - h, y - h, x + h, y + h));
    GEN_RAISE(gui__x_line(gd, x - h, y + h, x + h, y - h));
    return E_OK;
}

/* One outline of the profile (margin given) under a transform. */
int outline(int gd, const edt_sp_struc *sp, int margin, const mat_trans_struc *trans, int flags)
{
    // Gets the profile's points grown by the margin and under the transform; the polygon is drawn
    // only when there are points, and the points are freed before the drawing status is raised, so
    // a failed draw does not leak them.
    mat_point_struc *points = nullptr;
    int count = 0;
    GEN_RAISE(edt__sp_shapes_points(gd, sp->shapes, sp->num_shape, margin, trans, &points, &count));
    const int status = count > 0 ? gui__x_poly(gd, points, count, flags) : E_OK;
    if (points)
        GEN_FREE(points);
    GEN_RAISE(status);
    return E_OK;
}

// Draws the rubber-band rectangle from the two stored corners, moved to the lower-left corner with
// positive sizes: corners (10,50) and (30,20) give origin (10,20), width 20, height 30. Nothing is
// drawn while either side is zero, as right after the first click when both corners are equal.
int feedback_gds(int edt_num, const edt_sp_struc *sp)
{
    const int w = std::abs(sp->rect_x2 - sp->rect_x1), h = std::abs(sp->rect_y2 - sp->rect_y1);
    if (w <= 0 || h <= 0)
        return E_OK;
    edt_rb_struc rb{};
    rb.type = EDT_RB_RECT;
    rb.u.rect = {std::min(sp->rect_x1, sp->rect_x2), std::min(sp->rect_y1, sp->rect_y2), w, h, 1, 1, 0};
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, 0, 0));
    return E_OK;
}

// Shows the prompt through the window routines' guide hook only when the table and the hook both
// exist; otherwise it returns E_OK with nothing shown.
int guide(int edt_num, const char *label)
{
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    if (w && w->guide)
        GEN_RAISE(w->guide(edt_num, label));
    return E_OK;
}

/* The profile "Preview Popup". */
int preview_list_cb(int pd, const char *name, gui_page_resp_struc *resp);
int preview_button_cb(int pd, const char *name, gui_page_resp_struc *resp);
gui_page_list_struc preview_list_ext = {10, 0, nullptr, 1, nullptr};
// Each array holds three elements followed by an entry left zeroed by preview_build.
gui_page_e_struc preview_btns[4], preview_elems[4];
gui_page_struc preview_desc{};
// Set on the first build so the shared static description is filled once and reused by every
// editor's popup.
bool preview_built = false;

void preview_build()
{
    if (preview_built)
        return;
    preview_built = true;
    const int BG = 856700;
    // Every element made here gets the popup's background.
    auto el = [&](unsigned type, const char *name, const char *font, const char *text, short row, gui_page_cb cb,
                  const void *ext) {
        gui_page_e_struc e = edt__gdi_page_element(type, name, font, text, row, cb, ext);
        e.bg = BG;
        return e;
    };
    preview_btns[0] = el(GUI_PAGE_E_BUTTON, "highlight", "cbr12", "Highlight All", 0, preview_button_cb, nullptr);
    preview_btns[1] = el(GUI_PAGE_E_BUTTON, "clear", "cbr12", "Clear", 1, preview_button_cb, nullptr);
    preview_btns[2] = el(GUI_PAGE_E_BUTTON, "close", "cbr12", "Close", 1, preview_button_cb, nullptr);
    preview_btns[3] = gui_page_e_struc{};
    preview_elems[0] = el(GUI_PAGE_E_LABELS, "title", "tbr14", "Profile Preview Popup", 0, nullptr, nullptr);
    preview_elems[1] = el(GUI_PAGE_E_LIST, "list", "cbr12", nullptr, 0, preview_list_cb, &preview_list_ext);
    // The form takes the button array as its extension, so the three buttons sit inside it.
    preview_elems[2] = el(GUI_PAGE_E_FORM, "btn_form", nullptr, nullptr, 0, nullptr, preview_btns);
    preview_elems[3] = gui_page_e_struc{};
    preview_desc.bg = BG;
    // preview_button_cb hides the page for any name other than "highlight" or "clear", including a
    // null name, so it also serves as the close callback.
    preview_desc.close_cb = preview_button_cb;
}

// The editor number comes from the page data stored when the popup was created. Rows are added
// with the layer id as their data, so the first selected entry is a layer id: that layer is
// displayed, then its features inside the profile are highlighted. Responses that are not a list
// selection with data are ignored.
int preview_list_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    SP_ASSERT(L_PTR(sp_of(edt_num)) && L_PTR(resp), EDT_SP_STATUS_ARG);
    if (resp->type != GUI_PAGE_E_LIST || resp->r.list.num < 1 || !resp->r.list.data)
        return E_OK;
    const int lyrid = resp->r.list.data[0];
    GEN_RAISE(edt__glyrs_cmd_display_layer(edt_num, lyrid, 1, 0));
    GEN_RAISE(edt__sp_prf_highlight(edt_num, lyrid));
    return E_OK;
}

// "highlight" highlights the features of every layer, "clear" drops all highlights and redraws the
// items, and any other name hides the popup.
int preview_button_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    SP_ASSERT(L_PTR(sp_of(edt_num)), EDT_SP_STATUS_ARG);
    if (name && std::strcmp(name, "highlight") == 0) {
        GEN_RAISE(edt__sp_prf_highlight(edt_num, -1));
    } else if (name && std::strcmp(name, "clear") == 0) {
        GEN_RAISE(edt__gdisp_highlight_clear(edt_num, -1, 0));
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
    } else {
        GEN_RAISE(gui__page_hide(pd));
    }
    return E_OK;
}

} // namespace

/* edt__sp_profile_poly
 *     The profile as one island polygon, grown by the margin when it is not
 *     0, under the transform. The caller frees *poly_p. */
int edt__sp_profile_poly(const mat_shape_struc *shapes, int num_shape, int margin, const mat_trans_struc *trans,
                         mat_poly_struc **poly_p)
{
    // At least one shape is required. The polygon starts with room for num_shape + 5 entries; the
    // shapes are copied into a vector so mat__poly_add_shapes gets a writable array and the
    // caller's array is left alone.
    SP_ASSERT(L_PTR(shapes) && num_shape > 0 && L_PTR(poly_p), EDT_SP_STATUS_ARG);
    *poly_p = nullptr;
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(mat__poly_alloc(num_shape + 5, &poly, __FILE__, __LINE__));
    std::vector<mat_shape_struc> copy(shapes, shapes + num_shape);
    int status = mat__poly_add_shapes(&poly, copy.data(), num_shape);
    if (status == E_OK)
        status = mat__poly_close(poly);
    // The orientation test reports whether the closed polygon is an island; when it is not, the
    // polygon is reversed, so the margin is always applied to an island whichever direction the
    // shapes were drawn in.
    int is_island = 1;
    if (status == E_OK)
        status = mat__poly_orient_area(poly, &is_island);
    if (status == E_OK && !is_island)
        status = mat__poly_reverse(poly);
    if (status == E_OK && margin != 0) {
        mat_poly_struc *grown = nullptr;
        status = mat__poly_grow(poly, margin, &grown);
        // When growing succeeds but gives no polygon, the ungrown one is kept.
        if (status == E_OK && grown) {
            mat__poly_free(poly);
            poly = grown;
        }
    }
    // The transform comes after growing, so the margin is measured in the profile's own
    // untransformed units.
    if (status == E_OK && trans)
        status = mat__cont_trans(poly, trans);
    // On any failure the partial polygon is freed and *poly_p stays null.
    if (status != E_OK) {
        mat__poly_free(poly);
        GEN_TRACE();
        return status;
    }
    *poly_p = poly;
    return E_OK;
}

/* edt__sp_shapes_limits
 *     The box of the shapes grown by the margin (empty when it collapses),
 *     under the transform. */
int edt__sp_shapes_limits(const mat_shape_struc *shapes, int num_shape, int margin, const mat_trans_struc *trans,
                          mat_limits_struc *limits)
{
    // Zero shapes are allowed and give the empty box; shapes may then be null.
    SP_ASSERT(num_shape >= 0 && (num_shape == 0 || L_PTR(shapes)) && L_PTR(limits), EDT_SP_STATUS_ARG);
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    for (int i = 0; i < num_shape; i++) {
        mat_limits_struc one = MAT_LIMITS_EMPTY_INIT;
        GEN_RAISE(mat__trans_shape_limits(&shapes[i], &one));
        limits_add(&box, one);
    }
    // Only a non-empty box is grown. A box that ends with no width or height becomes empty: a box
    // 100 wide with margin -50 collapses to a single x and is dropped, and so does the box of one
    // vertical segment even at margin 0.
    if (box.x_min <= box.x_max && box.y_min <= box.y_max) {
        box = {box.x_min - margin, box.y_min - margin, box.x_max + margin, box.y_max + margin};
        if (box.x_min >= box.x_max || box.y_min >= box.y_max)
            box = MAT_LIMITS_EMPTY_INIT;
        else if (trans)
            GEN_RAISE(dml__trans_limits(&box, trans));
    }
    *limits = box;
    return E_OK;
}

/* edt__sp_shapes_points
 *     The profile polygon as points for an area, curves cut into chords by
 *     its scale. The caller frees *points_p. */
int edt__sp_shapes_points(int gd, const mat_shape_struc *shapes, int num_shape, int margin,
                          const mat_trans_struc *trans, mat_point_struc **points_p, int *count_p)
{
    // Zero shapes give no points: *points_p stays null and *count_p 0.
    SP_ASSERT(L_PTR(points_p) && L_PTR(count_p) && num_shape >= 0, EDT_SP_STATUS_ARG);
    *points_p = nullptr;
    *count_p = 0;
    if (num_shape == 0)
        return E_OK;
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(edt__sp_profile_poly(shapes, num_shape, margin, trans, &poly));
    double ratio = 0;
    int alloc = 0;
    // The display's ratio is passed to mat__poly_to_points to decide how finely curves are cut
    // into chords; the polygon is freed whether or not the conversion succeeds.
    int status = gui__x_get_ratio(gd, &ratio);
    if (status == E_OK)
        status = mat__poly_to_points(poly, 1, nullptr, ratio, points_p, count_p, &alloc);
    mat__poly_free(poly);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__sp_feats_inside
 *     The live features of a layer inside a contour: pads and texts by their
 *     point, lines and arcs by both ends, surfaces by inclusion. Features
 *     whose fast-find buckets miss the area's are not tested. */
int edt__sp_feats_inside(int lyrid, const mat_cont_struc *area, ind_str *ind)
{
    // The index list is initialised before anything can fail, so the caller may free it on any
    // path. The layer is read, then a filter is built from the contour, and at least one filter
    // area must result.
    SP_ASSERT(IS_LYR(lyrid) && L_PTR(area) && L_PTR(ind), EDT_SP_STATUS_ARG);
    dml__f_ind_str_init(ind);
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    f_filter filter;
    GEN_RAISE(dml__f_filter_init(&filter));
    int status = dml__f_filter_add_cont(lyrid, area, 0, &filter);
    if (status == E_OK && filter.num_area < 1)
        status = edt__sp_bad("(num_area >= 1)", __FILE__, __LINE__, EDT_SP_STATUS_ARG);
    if (status == E_OK) {
        const f_filter_area &a = filter.area[0];
        // When both of the area's masks are all ones, no feature is skipped by bucket; otherwise a
        // feature is skipped when its bucket bits share none with the area's on either axis.
        const bool all = a.x_mask == 0xFFFFFFFFu && a.y_mask == 0xFFFFFFFFu;
        dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
        const dml_f_struc *fa = DML_LYR_F(lyr);
        for (int i = 0; status == E_OK && i < lyr->num_f; i++) {
            const dml_f_struc *f = &fa[i];
            if (F_DELETE(f))
                continue;
            if (!all && ((f->x_mask & a.x_mask) == 0 || (f->y_mask & a.y_mask) == 0))
                continue;
            // Features left after the bucket test are clipped against the area's limits and shape;
            // the feature's index in the layer, not a copy, goes into the list.
            if (dml__fclip_test(0, f, &a.limits, &a.shape))
                status = dml__f_ind_str_add(ind, i);
        }
    }
    // The filter is freed on both paths; on failure the list is freed too, so the caller gets
    // nothing to release.
    dml__f_filter_free(&filter);
    if (status != E_OK) {
        dml__f_ind_str_free(ind);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* edt__sp_tmp_lyr_inside
 *     A temporary layer beside the given one holding copies of its features
 *     inside the contour. The caller deletes it. */
int edt__sp_tmp_lyr_inside(int lyrid, const mat_cont_struc *area, int *tmp_lyrid_p)
{
    // The parent step is found first so the temporary layer is created under the same step as the
    // source layer.
    SP_ASSERT(IS_LYR(lyrid) && L_PTR(area) && L_PTR(tmp_lyrid_p), EDT_SP_STATUS_ARG);
    *tmp_lyrid_p = -1;
    int stpid = NULL_DID;
    char parent_name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_parent(lyrid, &stpid, parent_name));
    ind_str list;
    GEN_RAISE(edt__sp_feats_inside(lyrid, area, &list));
    int tmp = NULL_DID;
    // When the copy fails the new temporary layer is deleted at once, so the caller never receives
    // a half-filled layer and *tmp_lyrid_p stays -1; the index list is freed on both paths.
    int status = dml__data_tmp_lyr_create(stpid, &tmp);
    if (status == E_OK) {
        dml_fglobal_copy_struc copy{lyrid, tmp, DML_F_FIND_LIST, &list, nullptr, nullptr, nullptr};
        status = dml__fglobal_copy(&copy);
        if (status != E_OK)
            dml__data_delete(tmp);
    }
    dml__f_ind_str_free(&list);
    GEN_RAISE(status);
    *tmp_lyrid_p = tmp;
    return E_OK;
}

/* edt__sp_profile_draw
 *     The profile (3 or 1 pixel wide), its margin outline dashed and the
 *     datum mark, under a transform, when its box meets the visible world. */
int edt__sp_profile_draw(int edt_num, int gd, const mat_trans_struc *trans, int width)
{
    // Nothing is drawn without a profile. The visibility test uses the transformed box without the
    // margin against the view box taken as x_min, y_min, x_max, y_max.
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    if (sp->num_shape == 0)
        return E_OK;
    mat_limits_struc box{};
    GEN_RAISE(edt__sp_shapes_limits(sp->shapes, sp->num_shape, 0, trans, &box));
    int view[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(gd, view));
    if (box.x_min > box.x_max || box.x_max < view[0] || box.x_min > view[2] || box.y_max < view[1] ||
        box.y_min > view[3])
        return E_OK;
    // The profile is drawn solid at the given width; the margin outline follows in dashed style at
    // width 0, and the style is set back to solid so later drawing is not dashed.
    GEN_RAISE(gui__x_set_line_style(gd, 0));
    GEN_RAISE(gui__x_set_line_width_win(gd, width));
    GEN_RAISE(outline(gd, sp, 0, trans, 1));
    if (sp->prf_margin != 0) {
        GEN_RAISE(gui__x_set_line_style(gd, 1));
        GEN_RAISE(gui__x_set_line_width_win(gd, 0));
        GEN_RAISE(outline(gd, sp, sp->prf_margin, trans, 1));
        GEN_RAISE(gui__x_set_line_style(gd, 0));
    }
    // The datum is moved by the same transform as the shapes, so each repeat gets its own mark,
    // drawn at width 1.
    int x = sp->x_datum, y = sp->y_datum;
    if (trans)
        GEN_RAISE(dml__trans_point(&x, &y, trans));
    GEN_RAISE(gui__x_set_line_width_win(gd, 1));
    GEN_RAISE(datum_mark(gd, x, y));
    return E_OK;
}

/* edt__sp_draw
 *     The editor's overlay item of one area while the popup is shown: the
 *     one-up 3 pixels wide, then every repeat 1 pixel wide. */
int edt__sp_draw(int edt_num, int gd)
{
    // Draws nothing without a page, without a display descriptor, or while the page is hidden.
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    if (sp->page_num < 0 || gd < 0)
        return E_OK;
    int visible = 0;
    GEN_RAISE(gui__page_is_visible(sp->page_num, &visible));
    if (!visible)
        return E_OK;
    // Clipping is turned on for the whole overlay and turned off again below, even after a
    // failure.
    GEN_RAISE(gui__x_set_tclip(gd, 1));
    int status = edt__gdisp_set_fg_role(gd, EDT_ROLE_ITEMS);
    if (status == E_OK)
        status = edt__gdisp_set_stipple(edt_num, gd, 255, 0, 0);
    if (status == E_OK)
        status = edt__sp_profile_draw(edt_num, gd, nullptr, 3);
    // Each line in s has a grid of nx by ny repeats, each placed by edt__sp_repeat_trans; a line
    // with nx 3 and ny 2 draws six thin copies. All loops stop at the first error.
    for (int line = 0; status == E_OK && line < sp->num_s; line++)
        for (int ix = 0; status == E_OK && ix < sp->s[line].nx; ix++)
            for (int iy = 0; status == E_OK && iy < sp->s[line].ny; iy++) {
                mat_trans_struc t{};
                status = edt__sp_repeat_trans(edt_num, line, ix, iy, &t);
                if (status == E_OK)
                    status = edt__sp_profile_draw(edt_num, gd, &t, 1);
            }
    // The statuses of these resets are ignored, so the first drawing error is the one raised.
    gui__x_set_tclip(gd, 0);
    gui__x_set_line_width_win(gd, 0);
    GEN_RAISE(status);
    return E_OK;
}

/* The popup's drawing area reported its descriptor: kept, and the area and
 * the overlay drawn. */
int edt__sp_area_gd_set(int edt_num, int gd)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    // The descriptor is stored first because edt__sp_area_draw reads sr_draw_gd to find where to
    // draw.
    sp->sr_draw_gd = gd;
    GEN_RAISE(edt__sp_area_draw(edt_num));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* edt__sp_area_draw
 *     The popup's area: the profile filling it (5 % free on each side) and
 *     the datum mark. */
int edt__sp_area_draw(int edt_num)
{
    // Does nothing until the popup's area has reported a descriptor.
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    const int gd = sp->sr_draw_gd;
    if (gd < 0)
        return E_OK;
    GEN_RAISE(gui__x_clear_bg(gd));
    if (sp->num_shape > 0) {
        mat_limits_struc box{};
        GEN_RAISE(edt__sp_shapes_limits(sp->shapes, sp->num_shape, 0, nullptr, &box));
        if (box.x_min <= box.x_max) {
            // Margins are taken in long long so the difference of two large ints cannot overflow:
            // a box from x 0 to 2000 gives mx 100 and limits -100 to 2100.
            const int mx = (int)(((long long)box.x_max - box.x_min) * 5 / 100);
            const int my = (int)(((long long)box.y_max - box.y_min) * 5 / 100);
            const int limits[4] = {box.x_min - mx, box.y_min - my, box.x_max + mx, box.y_max + my};
            GEN_RAISE(gui__x_set_limits(gd, limits));
            GEN_RAISE(gui__x_set_fg_color(gd, BUSY_BG));
            GEN_RAISE(gui__x_set_line_width_win(gd, 2));
            GEN_RAISE(outline(gd, sp, 0, nullptr, 3));
        }
    }
    // The datum mark is drawn even when there is no profile, in colour 0 at width 1, and the area
    // is then updated.
    GEN_RAISE(gui__x_set_line_width_win(gd, 1));
    GEN_RAISE(gui__x_set_fg_color(gd, 0));
    GEN_RAISE(datum_mark(gd, sp->x_datum, sp->y_datum));
    GEN_RAISE(gui__x_update(gd));
    return E_OK;
}

/* edt__sp_profile_set
 *     A closed polygon from the step editor's profile mode becomes the
 *     profile. */
int edt__sp_profile_set(int edt_num, const mat_shape_struc *shapes, int num_shape)
{
    edt_sp_struc *sp = sp_of(edt_num);
    // At least one shape is required; a copy is stored, so the caller keeps ownership of its
    // array.
    SP_ASSERT(L_PTR(sp) && L_PTR(shapes) && num_shape >= 1, EDT_SP_STATUS_ARG);
    GEN_RAISE(set_shapes(sp, shapes, num_shape));
    GEN_RAISE(refresh(edt_num));
    return E_OK;
}

// Run when the polygon mouse state ends: the button gets its normal background again.
int edt__sp_poly_leave(int edt_num)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_CB_ARG);
    GEN_RAISE(button_bg(sp, "prf_poly", PRF_BG));
    return E_OK;
}

/* Polygon: the step editor's profile mode draws the profile for the tool. */
int edt__sp_poly_start(int edt_num)
{
    // The options popup is opened and mouse state 107 entered before the step editor's prf.user
    // flag is set to 1 and the button turns busy.
    edt_struc *edt = edt__data_rec(edt_num);
    SP_ASSERT(L_PTR(edt), EDT_SP_STATUS_ARG);
    GEN_RAISE(edt__stp_profile_options_popup(edt_num));
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 107));
    edt->g.m.prf.user = 1;
    GEN_RAISE(button_bg(&edt->g.sp, "prf_poly", BUSY_BG));
    return E_OK;
}

/* edt__sp_rect_set
 *     The rectangle of the two corners becomes four segments clockwise from
 *     the lower-left corner; no width or height beeps and changes nothing. */
int edt__sp_rect_set(int edt_num)
{
    // Corners are sorted so the order of the clicks does not matter.
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    const int x1 = std::min(sp->rect_x1, sp->rect_x2), x2 = std::max(sp->rect_x1, sp->rect_x2);
    const int y1 = std::min(sp->rect_y1, sp->rect_y2), y2 = std::max(sp->rect_y1, sp->rect_y2);
    if (x1 == x2 || y1 == y2) {
        GEN_RAISE(edt__gdi_beep(50));
        return E_OK;
    }
    // The fifth point repeats the first, so segment i runs from p[i] to p[i+1] and the outline
    // closes: corners (30,20) and (10,50) give (10,20)-(10,50)-(30,50)-(30,20)-(10,20).
    const mat_point_struc p[5] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
    mat_shape_struc shapes[4];
    for (int i = 0; i < 4; i++) {
        shapes[i] = mat_shape_struc{};
        shapes[i].type = MAT_SHAPE_SEG;
        shapes[i].s.seg = {p[i], p[i + 1]};
    }
    GEN_RAISE(set_shapes(sp, shapes, 4));
    GEN_RAISE(refresh(edt_num));
    return E_OK;
}

int edt__sp_rect_start(int edt_num)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    // Mouse state 116 takes the corners through edt__sp_rect_press and edt__sp_rect_motion.
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 116));
    GEN_RAISE(button_bg(sp, "prf_rect", BUSY_BG));
    return E_OK;
}

int edt__sp_rect_prompt(int edt_num)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_CB_ARG);
    // rect_first is 1 only while a first corner is held, so the prompt asks for the corner still
    // missing.
    GEN_RAISE(guide(edt_num, sp->rect_first == 1
                                 ? "<M1> - Select second rectangle corner <M2> - Cancel operation"
                                 : "<M1> - Select first rectangle corner"));
    return E_OK;
}

/* edt__sp_rect_press
 *     Button 1 takes the first, then the second corner (which sets the
 *     rectangle and ends the state); button 2 forgets a first corner, or
 *     ends the state when there is none. */
int edt__sp_rect_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed)
{
    (void)clicks, (void)modifiers, (void)consumed;
    // Snapping rewrites *x and *y in place, so the caller also sees the snapped point. Other
    // buttons are ignored.
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp) && L_PTR(x) && L_PTR(y), EDT_SP_STATUS_ARG);
    if (button == 1) {
        GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, 0, x, y));
        if (sp->rect_first == 0) {
            // Both corners start at the first point, so no rubber band appears until the mouse
            // moves.
            sp->rect_x1 = sp->rect_x2 = *x;
            sp->rect_y1 = sp->rect_y2 = *y;
            sp->rect_first = 1;
            GEN_RAISE(edt__sp_rect_prompt(edt_num));
            return E_OK;
        }
        sp->rect_x2 = *x;
        sp->rect_y2 = *y;
        // The rubber band is erased and rect_first cleared before the profile is set; the state
        // ends even when edt__sp_rect_set only beeps for a zero-sized rectangle.
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        sp->rect_first = 0;
        GEN_RAISE(edt__sp_rect_set(edt_num));
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    } else if (button == 2) {
        if (sp->rect_first == 1) {
            GEN_RAISE(edt__gdisp_rb_clear(edt_num));
            sp->rect_first = 0;
            GEN_RAISE(edt__sp_rect_prompt(edt_num));
        } else {
            GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
        }
    }
    return E_OK;
}

int edt__sp_rect_motion(int edt_num, int gd, int modifiers, int x, int y)
{
    (void)gd, (void)modifiers;
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    // Works only while a first corner is held. The moving corner takes the raw pointer position,
    // while the final corner from the press is snapped.
    if (sp->rect_first != 1)
        return E_OK;
    // The old band is erased before the corner moves, then drawn again at the new size.
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    sp->rect_x2 = x;
    sp->rect_y2 = y;
    GEN_RAISE(feedback_gds(edt_num, sp));
    return E_OK;
}

int edt__sp_rect_feedback(int edt_num, int erase)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    // Redraws the band only when asked to draw while a first corner is held; an erase request does
    // nothing.
    if (sp->rect_first != 1 || erase)
        return E_OK;
    GEN_RAISE(feedback_gds(edt_num, sp));
    return E_OK;
}

int edt__sp_rect_leave(int edt_num, int same)
{
    (void)same;
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_CB_ARG);
    GEN_RAISE(button_bg(sp, "prf_rect", PRF_BG));
    // Any half-taken rectangle is dropped, so the next start asks again for the first corner.
    sp->rect_first = 0;
    return E_OK;
}

int edt__sp_datum_start(int edt_num)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    // Mouse state 115 takes the point through edt__sp_datum_press.
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 115));
    GEN_RAISE(button_bg(sp, "datum", BUSY_BG));
    return E_OK;
}

int edt__sp_datum_prompt(int edt_num)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_CB_ARG);
    // The prompt goes through the set_guide hook with the current datum, only when the hook
    // exists.
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    if (w && w->set_guide)
        GEN_RAISE(w->set_guide(edt_num, "<M1> - Select Step datum point", 1, 1, 1, sp->x_datum, sp->y_datum));
    return E_OK;
}

/* edt__sp_datum_press
 *     Button 1 sets the datum to the snapped point and ends the state;
 *     button 2 ends it. */
int edt__sp_datum_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed)
{
    (void)clicks, (void)modifiers, (void)consumed;
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp) && L_PTR(x) && L_PTR(y), EDT_SP_STATUS_ARG);
    if (button == 1) {
        // The snapped point becomes the datum, both drawings are refreshed, and the state ends;
        // other buttons are ignored.
        GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, 0, x, y));
        sp->x_datum = *x;
        sp->y_datum = *y;
        GEN_RAISE(refresh(edt_num));
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    } else if (button == 2) {
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    }
    return E_OK;
}

int edt__sp_datum_leave(int edt_num, int same)
{
    (void)same;
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_CB_ARG);
    // Run when the datum state ends: the button gets its normal background again.
    GEN_RAISE(button_bg(sp, "datum", PRF_BG));
    return E_OK;
}

int edt__sp_profile_cancel(int edt_num)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    // Zero shapes empty the profile; the refresh then clears the drawings of the old one.
    GEN_RAISE(set_shapes(sp, nullptr, 0));
    GEN_RAISE(refresh(edt_num));
    return E_OK;
}

/* edt__sp_profile_from_selected
 *     The lines and arcs of the affected layers (the selected ones when any
 *     is selected) chained into one closed profile, ends up to 30 inches
 *     apart bridged. 146003 without any, 146004 above 500. */
int edt__sp_profile_from_selected(int edt_num)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    int total = 0;
    // The total number of selected features is passed to edt__fselect_count_mode, which gives each
    // layer a mode; in mode 1 only selected features are taken, and a layer in mode 1 with no
    // count is skipped.
    GEN_RAISE(edt__fselect_count(edt_num, &total));
    mat_shape_struc *shapes = nullptr;
    int num = 0, alloc = 0, status = E_OK;
    int cursor = 0, lyrid = NULL_DID;
    while (status == E_OK && edt__lyr_affected_next(edt_num, &cursor, 1, &lyrid)) {
        int mode = 0, count = 0;
        status = edt__fselect_count_mode(edt_num, lyrid, total, &mode, &count);
        if (status != E_OK || (mode == 1 && count == 0))
            continue;
        dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
        const dml_f_struc *fa = DML_LYR_F(lyr);
        for (int i = 0; status == E_OK && i < lyr->num_f; i++) {
            const dml_f_struc *f = &fa[i];
            // Deleted features, unselected ones in mode 1, features other than lines and arcs, and
            // those with an extended attribute other than NONE or HIDE are all skipped. An error
            // from either query also ends both loops through their status tests.
            if (F_DELETE(f) || (mode == 1 && !F_SELECT(f)))
                continue;
            if (F_TYPE(f) != DML_F_TYPE_LINE && F_TYPE(f) != DML_F_TYPE_ARC)
                continue;
            int ext = 0;
            status = dml__fatr_get_extended(lyrid, i, &ext);
            if (status != E_OK || (ext != DML_ATR_EXTENDED_NONE && ext != DML_ATR_EXTENDED_HIDE))
                continue;
            if (num >= alloc) {
                // The first growth is 100 slots, after that the array doubles (100, 200, 400, ...)
                // until the step stops at 1,000,000 per growth. A failed realloc keeps the old
                // array in shapes, so it is still freed below.
                const int grow = std::max(100, std::min(alloc, 1000000));
                void *bigger = GEN_REALLOC(shapes, ((size_t)alloc + grow) * sizeof(mat_shape_struc));
                if (!L_PTR(bigger)) {
                    status = edt__sp_bad("(L_PTR(shapes))", __FILE__, __LINE__, EDT_SP_STATUS_GROW);
                    break;
                }
                shapes = (mat_shape_struc *)bigger;
                alloc += grow;
            }
            mat_shape_struc s{};
            // A converted shape is stored only when the conversion succeeds.
            status = dml__f_to_shape_dup(f, 1, &s);
            if (status == E_OK)
                shapes[num++] = s;
        }
    }
    if (status == E_OK && num == 0)
        status = EDT_SP_STATUS_NO_SEL;
    if (status == E_OK && num > EDT_SP_MAX_SELECTED) {
        gen__err_ext_set(EDT_SP_STATUS_TOO_MANY, "Features : %d", num);
        status = EDT_SP_STATUS_TOO_MANY;
    }
    mat_cont_struc *prof = nullptr;
    if (status == E_OK) {
        // If chaining fails without producing a contour, the profile stays as it was and E_OK is
        // returned; a failure that still yields a contour is reported, and that contour is freed.
        const int st = mat__util_connect_shapes(shapes, num, EDT_SP_MAX_GAP, &prof);
        if (st != E_OK && prof == nullptr)
            prof = nullptr; /* no profile could be made: nothing changes */
        else
            status = st;
    }
    if (shapes)
        GEN_FREE(shapes);
    if (status != E_OK) {
        if (prof)
            mat__cont_free(prof);
        GEN_TRACE();
        return status;
    }
    if (!prof)
        return E_OK;
    int npoly = 0;
    // More than one polygon is an error; with none nothing is converted and the profile stays
    // unchanged.
    status = mat__cont_npoly(prof, &npoly);
    if (status == E_OK && npoly > 1)
        status = edt__sp_bad("(num_poly_list <= 1)", __FILE__, __LINE__, EDT_SP_STATUS_ARG);
    std::vector<mat_shape_struc> out;
    mat_poly_struc *poly = nullptr;
    if (status == E_OK && npoly == 1)
        status = mat__cont_first_poly(prof, &poly);
    if (status == E_OK && poly) {
        const int nedge = C_POLY_NEDGE(poly);
        for (int e = 0; status == E_OK && e < nedge; e++) {
            // Edges follow the polygon's header entries; segments keep their two ends and curves
            // are copied whole. Any other edge type stops the loop with an error, so the profile
            // is left unchanged.
            const mat_cont_struc *edge = &poly[MAT_CONT_POLY_HDR_NUM + e];
            mat_shape_struc s{};
            if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
                s.type = MAT_SHAPE_SEG;
                s.s.seg = {edge->e.seg.ps, edge->e.seg.pe};
            } else if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE) {
                s.type = MAT_SHAPE_CURVE;
                s.s.curve = edge->e.curve;
            } else {
                status = edt__sp_bad("(edge is a segment or a curve)", __FILE__, __LINE__, EDT_SP_STATUS_ARG);
            }
            out.push_back(s);
        }
    }
    mat__cont_free(prof);
    GEN_RAISE(status);
    // When no edges came out, the profile and the drawings stay as they are.
    if (out.empty())
        return E_OK;
    GEN_RAISE(set_shapes(sp, out.data(), (int)out.size()));
    GEN_RAISE(refresh(edt_num));
    return E_OK;
}

/* edt__sp_prf_highlight
 *     Highlights the features of one layer (-1: every layer) inside the
 *     profile grown by the margin; without a profile only beeps. */
int edt__sp_prf_highlight(int edt_num, int lyrid)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    // Old highlights are cleared and the items redrawn first, so they disappear even when there is
    // no profile and the call only beeps.
    GEN_RAISE(edt__gdisp_highlight_clear(edt_num, -1, 0));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    mat_poly_struc *poly = nullptr;
    if (sp->num_shape > 0)
        GEN_RAISE(edt__sp_profile_poly(sp->shapes, sp->num_shape, sp->prf_margin, nullptr, &poly));
    if (!poly) {
        GEN_RAISE(edt__gdi_beep(50));
        return E_OK;
    }
    mat_cont_struc *area = nullptr;
    int status = mat__cont_poly_to_cont(poly, 1, &area);
    mat__poly_free(poly);
    GEN_RAISE(status);
    edt_sp_ids_struc ids{nullptr, 0};
    // For -1 every layer id comes from edt__sp_lyr_ids and is copied into a vector, so the id list
    // can be freed at once. If fetching the ids fails, the loop is skipped and the error is raised
    // after the contour is freed.
    if (lyrid == -1)
        status = edt__sp_lyr_ids(edt_num, 0, &ids);
    std::vector<int> layers;
    if (lyrid == -1)
        layers.assign(ids.ids, ids.ids + ids.num_ids);
    else
        layers.push_back(lyrid);
    edt__sp_ids_free(&ids);
    for (size_t l = 0; status == E_OK && l < layers.size(); l++) {
        int tmp = NULL_DID;
        // Each layer's inside features are copied to a temporary layer, every live copy is
        // highlighted, and the temporary layer is deleted even when highlighting fails.
        status = edt__sp_tmp_lyr_inside(layers[l], area, &tmp);
        if (status != E_OK)
            break;
        dml_lyr_struc *lyr = dml_table[tmp].ptr.lyr;
        const dml_f_struc *fa = DML_LYR_F(lyr);
        for (int i = 0; status == E_OK && i < lyr->num_f; i++)
            if (!F_DELETE(&fa[i]))
                status = edt__gdisp_highlight_feat(edt_num, &fa[i], -1, 0);
        dml__data_delete(tmp);
    }
    mat__cont_free(area);
    GEN_RAISE(status);
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* edt__sp_prf_preview_open
 *     The profile "Preview Popup" with one row per layer of the editor. */
int edt__sp_prf_preview_open(int edt_num)
{
    edt_sp_struc *sp = sp_of(edt_num);
    SP_ASSERT(L_PTR(sp), EDT_SP_STATUS_ARG);
    // The page is created once per editor as a child of the sub-panel page and kept in
    // prf_preview_page; the editor number is stored as page data for the callbacks.
    if (sp->prf_preview_page < 0) {
        preview_build();
        int pd = -1;
        GEN_RAISE(gui__page_create_dialog("Preview Popup", 0, sp->page_num, "prf_preview", 0, 0, 0, 0, 1,
                                          &preview_desc, preview_elems, &pd, nullptr, nullptr, 0));
        sp->prf_preview_page = pd;
        GEN_RAISE(gui__page_set_data(pd, edt_num));
    }
    const int pd = sp->prf_preview_page;
    // The list is cleared and filled again on every open, so it follows the editor's current
    // layers; each row shows the layer's name and carries its id as data.
    GEN_RAISE(gui__page_list_clear(pd, "list"));
    edt_sp_ids_struc ids{nullptr, 0};
    GEN_RAISE(edt__sp_lyr_ids(edt_num, 0, &ids));
    int status = E_OK;
    for (int i = 0; status == E_OK && i < ids.num_ids; i++)
        status = gui__page_list_add(pd, "list", dml_table[ids.ids[i]].name, ids.ids[i]);
    // The ids are freed before any error from adding rows is raised.
    edt__sp_ids_free(&ids);
    GEN_RAISE(status);
    GEN_RAISE(gui__page_show(pd));
    return E_OK;
}
