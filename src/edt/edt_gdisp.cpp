/* edt_gdisp.cpp
 *     The editor display's redraw pipeline: the display slots and their
 *     planes, the drawing areas of an editor (the main area, the pop-views and
 *     the overview apart), full redraws of an editor and of one area, the
 *     layers drawn slot by slot through the feature renderer with the
 *     partial-display warning when a drawing is interrupted, the overlay items
 *     in their fixed order, and the redraw after a layer change. */
#include "edt.h"
#include "csn.h"

#include "gdm.h"
#include "gui.h"

#include <cmath>
#include <cstring>

namespace {

// Set to 1 by every edt__gdisp_clear_gd and never cleared in this code; callers read it with
// edt__gdisp_rb_redrawn_get and reset it with edt__gdisp_rb_redrawn_set to learn whether any area
// lost its background since then.
int areas_cleared = 0;
// Held in units of 10,160,000 per inch, the scale read_rout_width uses: 0.01 inch × 1000 × 10160 =
// 101600. read_rout_width overwrites it at the start of each edt__gdisp_draw_lyrs.
int rout_width = 101600; /* 0.01 inch until the configuration says otherwise */

/* Runs a drawing with the drawing layer's refresh held; the hold is
 * released on every path. */
template <class F> int held(F f)
{
    // Level 0 suspends the drawing layer's refresh while f draws. f's status is kept rather than
    // raised at once, so the caller raises it only after level 1 is restored.
    gui__x_refresh_level(0);
    const int status = f();
    gui__x_refresh_level(1);
    return status;
}

// Rounds halves away from zero: 2.5 gives 3, -2.5 gives -3, -2.4 gives -2.
int round_away(double v)
{
    return (int)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

/* The rout display width from the configuration, when it knows it. */
int read_rout_width()
{
    double inches = 0;
    bool found = false;
    // When the key is absent, found stays false and rout_width keeps its last value, so the
    // default holds until the configuration names one. For example, 0.005 inch gives
    // round_away(50800.0) = 50800.
    GEN_RAISE(gen__cfg_get("edt_rout_display_width", &inches, &found));
    if (found)
        rout_width = round_away(inches * 1000 * 10160);
    return E_OK;
}

// Reads one integer property through dml__data_get. It is used for layers and also for the step's
// "type". *v is zeroed first, so it reads 0 whenever the call leaves it untouched.
int lyr_int(int lyrid, const char *prop, int *v)
{
    *v = 0;
    dml_data_arg arg = DML_ARG(prop, v);
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    return E_OK;
}

// A linear search of the editor's layer list. A null result means the layer has no entry, and the
// slot loops skip such layers.
edt_lyr_struc *lyr_entry(edt_struc *edt, int lyrid)
{
    for (int i = 0; i < edt->num_lyrs; i++)
        if (edt->lyrs[i].lyrid == lyrid)
            return &edt->lyrs[i];
    return nullptr;
}

/* The layer of slot position k: slot k, or the slot order's entry in the
 * 120-slot mode. */
int slot_at(const edt_struc *edt, int k)
{
    // The order entry is used only in the full-slot mode and only when it lies inside
    // 0..EDT_MAX_DISP_LYRS-1. A negative or too-large entry falls back to k, so each position
    // still names a valid slot.
    if (edt->max_disp_lyrs == EDT_MAX_DISP_LYRS && edt->slot_order[k] >= 0 &&
        edt->slot_order[k] < EDT_MAX_DISP_LYRS)
        return edt->slot_order[k];
    return k;
}

/* ---- the features of a layer one by one ---- */

struct feats_ctx {
    // Filled by edt__gdisp_draw_lyr_feats and handed to feat_cb through the traversal's user_data.
    // markers stays 0 unless drill mode is 1.
    int edt_num;
    int gd;
    int colour;
    int width_mode;
    int pol_mode;
    int markers; /* 1 drill markers for every feature, 2 for those with the marker bit */
};

// Called by dml__ftravel_lyr for each feature in the window. With markers 1 every feature becomes
// a drill marker; with 2 only features whose bit 14 is set do; the rest are drawn as ordinary
// features. A drawing error is returned to the traversal.
int feat_cb(const dml_f_struc *f, const mat_trans_struc *trans, int, void *user_data)
{
    const feats_ctx *c = static_cast<const feats_ctx *>(user_data);
    const bool marker = c->markers == 1 || (c->markers == 2 && DML_F_BITS(f, 14, 1));
    if (marker)
        GEN_RAISE(edt__gdisp_draw_drill_marker(c->edt_num, c->gd, f, trans, c->pol_mode, c->colour));
    else
        GEN_RAISE(edt__gdisp_draw_feat(c->edt_num, c->gd, f, trans, c->width_mode, c->pol_mode, c->colour));
    return E_OK;
}

/* ---- one layer into one area ---- */

int draw_one_lyr(int edt_num, edt_struc *edt, int gd, int lyrid, int plane, int mask, int colour,
                 const mat_limits_struc *window, int *interrupted_p)
{
    // The layer type is read only for non-temporary layers, so a temporary layer keeps type 0 and
    // is recognised by its flag alone.
    int temporary = 0, lyr_type = 0;
    GEN_RAISE(lyr_int(lyrid, "temporary", &temporary));
    if (!temporary)
        GEN_RAISE(dml__lst_lyr_type(lyrid, &lyr_type));
    int interrupted = 0;
    // In drill mode 1, drill, rout and temporary layers go feature by feature, so their features
    // can turn into drill markers. Every other layer is drawn in one gdm__gdisp_draw_lyr call.
    if (edt->drill_mode == 1 && (temporary || lyr_type == DML_LYR_TYPE_DRL || lyr_type == DML_LYR_TYPE_ROUT)) {
        // A slot with a plane draws into that plane's mask. A slot without a plane (-1) gets no
        // mask on this path and relies on the colour passed down.
        if (plane > 0)
            GEN_RAISE(edt__gdisp_gd_set_fg(gd, mask));
        GEN_RAISE(edt__gdisp_draw_lyr_feats(edt_num, gd, lyrid, colour, 0, nullptr, window, edt->width_mode,
                                            nullptr, 0, &interrupted));
        // The foreground is set back to -1 so the next slot or item does not inherit this slot's
        // plane mask.
        GEN_RAISE(edt__gdisp_gd_set_fg(gd, -1));
    } else {
        if (plane > 0)
            GEN_RAISE(edt__gdisp_gd_set_fg(gd, mask));
        else
            GEN_RAISE(gdm__gdisp_set_direct_colour(1));
        /* in world units: the area turns and mirrors them by the display
         * transform it holds, as it does the profile and the items */
        const int status = gdm__gdisp_draw_lyr(gd, lyrid, 0, nullptr, window, edt->width_mode, nullptr, 1.0, 1.0,
                                               0, 0, 0, colour, 0, edt->sr_display == 0 ? 1 : 0,
                                               edt->text_display, edt->negative_mode, &interrupted);
        // Direct colour is switched off before the draw's status is raised, so a failing draw
        // never leaves it on for later drawing.
        GEN_RAISE(gdm__gdisp_set_direct_colour(0));
        GEN_RAISE(status);
        GEN_RAISE(edt__gdisp_gd_set_fg(gd, -1));
    }
    // The warning goes on the main area and the caller's flag is set. edt__gdisp_draw_slot then
    // stops at this slot.
    if (interrupted) {
        GEN_RAISE(edt__gdisp_partial_warning(edt_num));
        *interrupted_p = 1;
    }
    return E_OK;
}

/* The overlay items of one area, after plane 5 was cleared there. */
int items_gd(int edt_num, edt_struc *edt, int gd, bool main_area, bool with_mark, bool with_comps)
{
    int notes_mask = 0;
    // Dimensions and note markers are drawn into the mask of plane 5. Later calls in this function
    // paint over earlier ones, so the order decides what stays on top.
    GEN_RAISE(gui__x_plane_mask(5, &notes_mask));
    GEN_RAISE(edt__dim_draw(edt_num, gd, notes_mask, notes_mask, nullptr, 0));
    GEN_RAISE(edt__notes_draw_markers(edt_num, gd, notes_mask, notes_mask, 0));
    // A mode of 0 means the chains (and, below, the compensated paths) are shown.
    if (edt->chain_display == 0)
        GEN_RAISE(edt__gdisp_chain_draw_gd(edt_num, gd));
    if (edt->comp_display == 0)
        GEN_RAISE(held([&] { return edt__gdisp_comp_draw_gd(edt_num, gd); }));
    GEN_RAISE(edt__gdisp_grid_draw_gd(edt_num, gd, 0));
    GEN_RAISE(edt__gdisp_sr_draw_gd(edt_num, gd, 0));
    GEN_RAISE(held([&] { return edt__gdisp_highlight_draw_gd(edt_num, gd, nullptr, nullptr, 2); }));
    // Pop-view frames belong only to the main area.
    if (main_area)
        GEN_RAISE(edt__gdisp_pv_frames_draw(edt_num, 2));
    GEN_RAISE(edt__gdisp_origin_draw_gd(edt_num, gd, 0));
    // edt__gdisp_redraw_gd passes false for the mark and the component outlines; a full items
    // redraw passes true.
    if (with_mark)
        GEN_RAISE(edt__gdisp_mark_draw_gd(edt_num, gd, 0));
    GEN_RAISE(edt__sp_draw(edt_num, gd));
    if (with_comps) {
        GEN_RAISE(edt__gdisp_comp_outlines_draw(edt_num, gd));
        GEN_RAISE(edt__eda_draw_highlight(edt_num, gd));
    }
    return E_OK;
}

/* Every item of one area, as a redraw of the items leaves it. */
int all_items_gd(int edt_num, edt_struc *edt, int gd, bool main_area)
{
    // Everything items_gd draws, plus the problem frames.
    GEN_RAISE(items_gd(edt_num, edt, gd, main_area, true, true));
    /* the frames of features that stopped a track edit (never in the
     * view-only viewer) */
    if (!csn__ver_is_view_only(0))
        GEN_RAISE(edt__fselect_draw_problem_frames(edt_num, gd, 0));
    return E_OK;
}

// Runs with refresh held by edt__gdisp_redraw. Only the main areas are cleared, since
// edt__gdisp_next_gd never yields the overview. Pop-view limits are set before any drawing.
int redraw_held(int edt_num, int *interrupted_p)
{
    int cur = 0, gd = -1;
    while (edt__gdisp_next_gd(edt_num, &cur, &gd))
        GEN_RAISE(edt__gdisp_clear_gd(edt_num, gd));
    GEN_RAISE(edt__gdisp_pv_set_limits(edt_num));
    // The layer pass draws no dimensions, chains or compensated paths because
    // edt__gdisp_draw_items draws them after it. refresh=1 clears every layer's refresh flag once
    // the pass completes.
    GEN_RAISE(edt__gdisp_draw_lyrs(edt_num, -1, -1, 1, 0, 0, 0, interrupted_p));
    // After an interruption the items, selection, overview and view sync are skipped, which leaves
    // the partial-display warning visible.
    if (*interrupted_p)
        return E_OK;
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    GEN_RAISE(edt__gdisp_draw_selected(edt_num));
    GEN_RAISE(edt__gdi_feedback(edt_num, 0));
    GEN_RAISE(edt__gdisp_overview_draw(edt_num));
    GEN_RAISE(edt__gdisp_eda_sync_view(edt_num, 0, 0));
    return E_OK;
}

} // namespace

/* ---- rout chains and compensated rout paths ---- */

int edt__gdisp_chain_draw_lyr(int edt_num, int gd, int lyrid)
{
    EDT_GDISP_REC(edt, edt_num);
    // When drawing is off, edt__gdisp_off records a pending redraw. An absent area or an empty
    // slot is simply skipped.
    if (edt__gdisp_off(edt) || gd < 0 || lyrid == NULL_DID)
        return E_OK;
    int mask = 0;
    GEN_RAISE(gui__x_plane_mask(5, &mask));
    // Value-initialised; the drawing area applies the view transform itself.
    const mat_trans_struc world{}; /* the area holds the display transform */
    GEN_RAISE(gdm__gdisp_draw_rout_chains(gd, lyrid, &world, 1.0, 1.0, 0, 0, 0, mask, 0,
                                          edt->sr_display == 0 ? 1 : 0));
    return E_OK;
}

int edt__gdisp_comp_draw_lyr(int edt_num, int gd, int lyrid)
{
    EDT_GDISP_REC(edt, edt_num);
    if (edt__gdisp_off(edt) || gd < 0 || lyrid == NULL_DID)
        return E_OK;
    int mask = 0, type = 0;
    GEN_RAISE(gui__x_plane_mask(5, &mask));
    // When the editor's step is a symbol, the compensated paths are computed against temp_stpid
    // instead.
    GEN_RAISE(lyr_int(edt->stpid, "type", &type));
    const int stpid = type == DML_ENT_TYPE_SYM ? edt->temp_stpid : edt->stpid;
    const mat_trans_struc world{}; /* the area holds the display transform */
    GEN_RAISE(gdm__gdisp_draw_rout_comp(gd, lyrid, stpid, edt->width_mode, &world, 1.0, 1.0, 0, 0, 0, mask, 0,
                                        edt->sr_display == 0 ? 1 : 0));
    return E_OK;
}

int edt__gdisp_chain_draw_gd(int edt_num, int gd)
{
    EDT_GDISP_REC(edt, edt_num);
    // Walks the slots in stored order rather than through slot_at. Empty slots return at once in
    // edt__gdisp_chain_draw_lyr.
    for (int k = 0; k < edt->max_disp_lyrs; k++)
        GEN_RAISE(edt__gdisp_chain_draw_lyr(edt_num, gd, edt->disp_lyr[k]));
    return E_OK;
}

int edt__gdisp_comp_draw_gd(int edt_num, int gd)
{
    EDT_GDISP_REC(edt, edt_num);
    for (int k = 0; k < edt->max_disp_lyrs; k++)
        GEN_RAISE(edt__gdisp_comp_draw_lyr(edt_num, gd, edt->disp_lyr[k]));
    return E_OK;
}

/* ---- module state ---- */

edt_struc *edt__gdisp_rec(int edt_num, const char *file, int line)
{
    // A missing record is reported with the caller's file and line and sounds an error. nullptr is
    // still returned.
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr) {
        gen__log_report("INTERNAL", "(L_PTR(edt)) at %s %d\n", file, line);
        gen__err_sound();
    }
    return edt;
}

// Callers return E_OK at once when this is true, and the pending flag marks the skipped drawing.
// edt must not be null.
bool edt__gdisp_off(edt_struc *edt)
{
    if (edt->draw_enabled)
        return false;
    edt->redraw_pending = 1;
    return true;
}

int edt__gdisp_rb_redrawn_set(int flag)
{
    areas_cleared = flag;
    return E_OK;
}

int edt__gdisp_rb_redrawn_get(int *flag)
{
    GEN_ASSERT(L_PTR(flag), EDT_GDISP_STATUS_ARG);
    *flag = areas_cleared;
    return E_OK;
}

int edt__gdisp_rout_width(void)
{
    // The value from the latest edt__gdisp_draw_lyrs, or the default before the first one.
    return rout_width;
}

/* ---- drawing areas ---- */

int edt__gdisp_next_gd(int edt_num, int *cur_ind, int *gd)
{
    // An iterator over the main areas: start *cur_ind at 0 and call until it returns 0. Empty
    // entries (-1) are skipped, and *cur_ind is left one past the area returned. For example, with
    // entries -1, 7, 9 the calls yield 7 (cur 2), then 9 (cur 3), then 0. Bad arguments return 0
    // after a report.
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(cur_ind) || !L_PTR(gd) || *cur_ind < 0) {
        gen__log_report("INTERNAL", "(L_PTR(edt) && L_PTR(cur_ind) && L_PTR(gd) && *cur_ind >= 0) at %s %d\n",
                        __FILE__, __LINE__);
        return 0;
    }
    for (; *cur_ind < EDT_MAX_DA; (*cur_ind)++)
        if (edt->main_da[*cur_ind].gd != -1) {
            *gd = edt->main_da[(*cur_ind)++].gd;
            return 1;
        }
    return 0;
}

// After the main areas run out, the overview is yielded once, but only when *cur_ind equals
// EDT_GDISP_OVERVIEW. *cur_ind moves past it even when there is no overview, so every later call
// returns 0.
int edt__gdisp_next_gd_all(int edt_num, int *cur_ind, int *gd)
{
    if (edt__gdisp_next_gd(edt_num, cur_ind, gd))
        return 1;
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(cur_ind) || *cur_ind != EDT_GDISP_OVERVIEW)
        return 0;
    (*cur_ind)++;
    if (edt->overview_gd == -1)
        return 0;
    *gd = edt->overview_gd;
    return 1;
}

int edt__gdisp_flush_areas(int edt_num, int with_overview)
{
    EDT_GDISP_REC(edt, edt_num);
    int cur = 0, gd = -1;
    if (with_overview) {
        while (edt__gdisp_next_gd_all(edt_num, &cur, &gd))
            GEN_RAISE(gui__x_update(gd));
    } else {
        while (edt__gdisp_next_gd(edt_num, &cur, &gd))
            GEN_RAISE(gui__x_update(gd));
    }
    return E_OK;
}

/* edt__gdisp_disp_lyr_color
 *     The plane, mask and colour of a display slot. A slot whose plane would
 *     be 32 or more has no plane (-1): its layer is drawn in direct colour,
 *     in the colour of one of the upper planes. */
int edt__gdisp_disp_lyr_color(int edt_num, int slot, int *plane_p, int *mask_p, int *colour_p)
{
    EDT_GDISP_REC(edt, edt_num);
    GEN_ASSERT(L_PTR(plane_p) && L_PTR(mask_p) && L_PTR(colour_p), EDT_GDISP_STATUS_ARG);
    // Only the 4-slot and the full-slot layouts are known; any other count is refused.
    if (edt->max_disp_lyrs != 4 && edt->max_disp_lyrs != EDT_MAX_DISP_LYRS) {
        gen__log_report("INTERNAL", "(max_disp_lyrs & 0) at %s %d\n", __FILE__, __LINE__);
        return EDT_GDISP_STATUS_ARG;
    }
    GEN_ASSERT((slot >= 0 && slot < edt->max_disp_lyrs), EDT_GDISP_STATUS_ARG);
    // Slots 0–3 take planes 1–4, and slot 4 onward skips to plane 9, so planes 5–8 (plane 5 holds
    // the items) never carry a layer. Slot 4 gives plane 9, mask 1<<8 = 256.
    const int plane = slot < 4 ? slot + 1 : slot + 5;
    if (plane >= 32) {
        *plane_p = -1;
        *mask_p = 0;
        // Slots from 27 on wrap through the colours of planes 9–31 in a cycle of 23: slot 27
        // (plane 32) takes plane 9's colour, slot 50 (plane 55) takes it again.
        GEN_RAISE(gui__x_plane_color(9 + (plane - 32) % 23, colour_p));
        return E_OK;
    }
    *plane_p = plane;
    *mask_p = (int)(1u << (plane - 1));
    *colour_p = *mask_p;
    return E_OK;
}

int edt__gdisp_clear_plane(int edt_num, int plane)
{
    EDT_GDISP_REC(edt, edt_num);
    int cur = 0, gd = -1;
    // Only main areas are cleared; the overview keeps its picture.
    while (edt__gdisp_next_gd(edt_num, &cur, &gd))
        GEN_RAISE(gui__x_clear_plane(gd, plane));
    return E_OK;
}

/* edt__gdisp_clear_gd
 *     An area back to its background: its rubber bands dropped and the
 *     cross-hair taken down first. */
int edt__gdisp_clear_gd(int edt_num, int gd)
{
    EDT_GDISP_REC(edt, edt_num);
    if (gd < 0)
        return E_OK;
    // Rubber bands and the cross-hair are removed before the background is cleared, while they are
    // still on screen.
    GEN_RAISE(edt__gdisp_rb_erase_gd(gd));
    GEN_RAISE(edt__gdisp_cursor_take_down(edt_num));
    GEN_RAISE(gui__x_clear_bg(gd));
    areas_cleared = 1;
    return E_OK;
}

/* edt__gdisp_init_gd
 *     A new area of the editor works in planes, from its background. */
int edt__gdisp_init_gd(int edt_num, int gd)
{
    EDT_GDISP_REC(edt, edt_num);
    if (gd < 0)
        return E_OK;
    // Plane mode is set before the first clear, so the area starts in planes.
    GEN_RAISE(gui__x_plane_mode(gd));
    GEN_RAISE(gui__x_clear_bg(gd));
    GEN_RAISE(gui__x_update(gd));
    return E_OK;
}

int edt__gdisp_pixels_to_world(int gd, int pixels, int *world_size)
{
    GEN_ASSERT(L_PTR(world_size), EDT_GDISP_STATUS_ARG);
    int box[4] = {0, 0, 0, 0}, w = 0, h = 0;
    GEN_RAISE(gui__x_get_view_box(gd, box));
    GEN_RAISE(gui__x_get_size(gd, &w, &h));
    *world_size = w > 0 ? round_away((double)pixels * ((double)box[2] - box[0]) / w) : 0;
    return E_OK;
}

int edt__gdisp_world_to_pixels(int gd, int world_size, int *window_size)
{
    GEN_ASSERT(L_PTR(window_size), EDT_GDISP_STATUS_ARG);
    int box[4] = {0, 0, 0, 0}, w = 0, h = 0;
    GEN_RAISE(gui__x_get_view_box(gd, box));
    GEN_RAISE(gui__x_get_size(gd, &w, &h));
    const double width = (double)box[2] - box[0];
    *window_size = width > 0 ? round_away((double)world_size * w / width) : 0;
    return E_OK;
}

/* ---- the warning ---- */

int edt__gdisp_partial_warning(int edt_num)
{
    EDT_GDISP_REC(edt, edt_num);
    // The warning is written only on the main area; without one nothing is drawn and
    // partial_display stays as it was.
    const int gd = edt->main_da[0].gd;
    if (gd < 0)
        return E_OK;
    GEN_RAISE(gui__x_set_clip(gd, 0, 0, 0, 0));
    int x = 0, y = 0;
    // The point 50 pixels in from the window corner is converted to world units, so the text sits
    // at the same place on screen at any zoom.
    GEN_RAISE(gui__x_win_to_world(gd, 50, 50, &x, &y));
    // It is drawn in the items role, so the items-plane clear in edt__gdisp_draw_items wipes it.
    GEN_RAISE(edt__gdisp_set_fg_role(gd, EDT_ROLE_ITEMS));
    GEN_RAISE(gui__x_set_fg_index(gd, -1));
    GEN_RAISE(gui__x_set_font(gd, "tbr24"));
    GEN_RAISE(gui__x_text_nls(gd, x, y, GEN_NLS_KEY("Warning ! Partial Display !"), 0, 1));
    // Tells the next edt__gdisp_draw_lyrs to redraw the items first, which takes the warning down.
    edt->partial_display = 1;
    return E_OK;
}

/* ---- layers ---- */

int edt__gdisp_draw_lyr_feats(int edt_num, int gd, int lyrid, int colour, int mode, ind_str *list,
                              const mat_limits_struc *window, int width_mode, const mat_trans_struc *trans,
                              int pol_mode, int *interrupted_p)
{
    EDT_GDISP_REC(edt, edt_num);
    GEN_ASSERT(L_PTR(interrupted_p), EDT_GDISP_STATUS_ARG);
    *interrupted_p = 0;
    if (edt__gdisp_off(edt))
        return E_OK;
    int temporary = 0, lyr_type = 0;
    GEN_RAISE(lyr_int(lyrid, "temporary", &temporary));
    if (!temporary)
        GEN_RAISE(dml__lst_lyr_type(lyrid, &lyr_type));
    GEN_RAISE(gui__x_set_tclip(gd, 0));
    int box[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(gd, box));
    mat_limits_struc w{box[0], box[1], box[2], box[3]};
    if (L_PTR(window)) {
        // The caller's window is narrowed to the visible box. For example, a view of 0..100 and a
        // window of 150..200 give x_min 150 > x_max 100, and nothing is drawn.
        w.x_min = std::max(w.x_min, window->x_min);
        w.y_min = std::max(w.y_min, window->y_min);
        w.x_max = std::min(w.x_max, window->x_max);
        w.y_max = std::min(w.y_max, window->y_max);
        if (w.x_min > w.x_max || w.y_min > w.y_max)
            return E_OK;
    }
    // The layer's features are loaded before the traversal walks them.
    GEN_RAISE(dml__f_lyr_read(lyrid, 1));
    feats_ctx c{edt_num, gd, colour, width_mode, pol_mode, 0};
    if (edt->drill_mode == 1)
        c.markers = lyr_type == DML_LYR_TYPE_DRL || lyr_type == DML_LYR_TYPE_ROUT ? 1 : temporary ? 2 : 0;
    dml_ftravel_struc t{};
    t.sr_travel = edt->sr_display == 0 ? 1 : 0;
    // Symbols and texts are broken into their parts, so feat_cb receives each part as a feature.
    t.break_sym = 1;
    t.break_text = 1;
    t.text_mode = edt->text_display;
    t.window = &w;
    t.mode = mode;
    t.ind = list;
    t.user_data = &c;
    t.cb = feat_cb;
    const int status = dml__ftravel_lyr(lyrid, &t, trans);
    // An interruption is not an error here: the warning is drawn, the flag is set and E_OK goes
    // back. Any other failure is raised.
    if (status == EDT_GDISP_INTERRUPT) {
        GEN_RAISE(edt__gdisp_partial_warning(edt_num));
        *interrupted_p = 1;
        return E_OK;
    }
    GEN_RAISE(status);
    return E_OK;
}

int edt__gdisp_draw_slot(int edt_num, int gd, int all_slots, int dim, int chain, int comp, int comp_flag,
                         const mat_limits_struc *window, int *interrupted_p)
{
    EDT_GDISP_REC(edt, edt_num);
    GEN_ASSERT(L_PTR(interrupted_p), EDT_GDISP_STATUS_ARG);
    *interrupted_p = 0;
    if (edt__gdisp_off(edt))
        return E_OK;
    // An explicit window is used as given; otherwise the area's whole view box is the window.
    mat_limits_struc w{};
    if (L_PTR(window)) {
        w = *window;
    } else {
        int box[4] = {0, 0, 0, 0};
        GEN_RAISE(gui__x_get_view_box(gd, box));
        w = {box[0], box[1], box[2], box[3]};
    }
    bool drawn = false;
    int last_lyrid = NULL_DID;
    for (int k = 0; k < edt->max_disp_lyrs; k++) {
        const int s = slot_at(edt, k);
        const int lyrid = edt->disp_lyr[s];
        if (lyrid == NULL_DID)
            continue;
        const edt_lyr_struc *l = lyr_entry(edt, lyrid);
        // With all_slots 0, only layers marked for refresh are drawn; with 1, every non-empty slot
        // is.
        if (!all_slots && (l == nullptr || !l->refresh))
            continue;
        int plane = 0, mask = 0, colour = 0;
        GEN_RAISE(edt__gdisp_disp_lyr_color(edt_num, s, &plane, &mask, &colour));
        int lyr_comp = 0;
        GEN_RAISE(lyr_int(lyrid, "lyr_comp", &lyr_comp));
        int interrupted = 0;
        // Layers with the lyr_comp property go to edt__eda_draw_side. That path never sets
        // interrupted, so it cannot stop the loop.
        if (lyr_comp) {
            edt_eda_draw_req_struc req{};
            req.edt_num = edt_num;
            req.stpid = edt->stpid;
            req.gd = gd;
            req.lyrid = lyrid;
            req.role = s;
            // Planed slots pass their mask and planeless slots their direct colour, the same
            // choice draw_one_lyr makes.
            req.colour = plane > 0 ? mask : colour;
            req.pixel = colour;
            req.selected_only = (uint8_t)(comp_flag != 0);
            req.clip = L_PTR(window) ? window : nullptr;
            GEN_RAISE(edt__eda_draw_side(&req));
        } else
            GEN_RAISE(draw_one_lyr(edt_num, edt, gd, lyrid, plane, mask, colour, &w, &interrupted));
        // Slots after an interrupted one are not drawn, nor are the chains and compensated paths
        // of the interrupted layer.
        if (interrupted) {
            *interrupted_p = 1;
            /* the items of the slots drawn before, under the warning */
            if (dim && drawn) {
                // The dimensions are drawn over the warning, so the warning is written again on
                // top.
                GEN_RAISE(edt__dim_draw_slot(edt_num, lyrid, gd, EDT_ROLE_ITEMS, 2));
                GEN_RAISE(edt__gdisp_partial_warning(edt_num));
            }
            return E_OK;
        }
        drawn = true;
        last_lyrid = lyrid;
        if (chain)
            GEN_RAISE(edt__gdisp_chain_draw_lyr(edt_num, gd, lyrid));
        if (comp)
            GEN_RAISE(edt__gdisp_comp_draw_lyr(edt_num, gd, lyrid));
    }
    /* the item layer once after the slots: the same picture as after each */
    if (dim && drawn)
        GEN_RAISE(edt__dim_draw_slot(edt_num, last_lyrid, gd, EDT_ROLE_ITEMS, 2));
    return E_OK;
}

// The second argument is unused. skip_lyrid is honoured only in the full-slot mode.
int edt__gdisp_draw_lyrs(int edt_num, int, int skip_lyrid, int refresh, int dim, int chain, int comp,
                         int *interrupted_p)
{
    EDT_GDISP_REC(edt, edt_num);
    GEN_ASSERT(L_PTR(interrupted_p), EDT_GDISP_STATUS_ARG);
    *interrupted_p = 0;
    if (edt__gdisp_off(edt))
        return E_OK;
    GEN_RAISE(read_rout_width());
    // A warning left by an earlier interrupted drawing is cleared by redrawing the items before
    // the layers.
    if (edt->partial_display) {
        edt->partial_display = 0;
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
    }
    for (int k = 0; k < edt->max_disp_lyrs; k++) {
        const int s = slot_at(edt, k);
        const int lyrid = edt->disp_lyr[s];
        if (lyrid == NULL_DID || (edt->max_disp_lyrs == EDT_MAX_DISP_LYRS && lyrid == skip_lyrid))
            continue;
        const edt_lyr_struc *l = lyr_entry(edt, lyrid);
        if (l == nullptr || !l->refresh)
            continue;
        int plane = 0, mask = 0, colour = 0;
        GEN_RAISE(edt__gdisp_disp_lyr_color(edt_num, s, &plane, &mask, &colour));
        // Each refreshing slot's plane is cleared in every main area before any area is drawn.
        // Planeless slots are not cleared here.
        if (plane > 0)
            GEN_RAISE(edt__gdisp_clear_plane(edt_num, plane));
    }
    int cur = 0, gd = -1;
    while (edt__gdisp_next_gd(edt_num, &cur, &gd)) {
        int interrupted = 0;
        GEN_RAISE(held([&] { return edt__gdisp_draw_slot(edt_num, gd, 0, dim, chain, comp, 0, nullptr, &interrupted); }));
        // The drawing stops at the first interrupted area, and later areas keep their cleared
        // planes. The refresh flags are not reset, so those layers stay marked for the next
        // drawing.
        if (interrupted) {
            GEN_RAISE(gui__x_set_clip(gd, 0, 0, 0, 0));
            *interrupted_p = 1;
            GEN_RAISE(gui__x_refresh());
            return E_OK;
        }
    }
    // Flags are cleared only after every area was drawn in full, and only when the caller asks.
    if (refresh)
        for (int i = 0; i < edt->num_lyrs; i++)
            edt->lyrs[i].refresh = 0;
    GEN_RAISE(gui__x_refresh());
    return E_OK;
}

int edt__gdisp_lyrs_redraw(int edt_num, int, int refresh)
{
    EDT_GDISP_REC(edt, edt_num);
    int interrupted = 0;
    // Dimensions, chains and compensated paths are drawn with the layers when their modes are 0.
    // An interruption is not reported to the caller.
    GEN_RAISE(edt__gdisp_draw_lyrs(edt_num, -1, -1, refresh, edt->g.dim.dimdisp_mode == 0, edt->chain_display == 0,
                                   edt->comp_display == 0, &interrupted));
    return E_OK;
}

int edt__gdisp_lyrs_redraw_cancel(int edt_num, int skip_lyrid, int, int refresh)
{
    EDT_GDISP_REC(edt, edt_num);
    int interrupted = 0;
    GEN_RAISE(edt__gdisp_draw_lyrs(edt_num, -1, skip_lyrid, refresh, edt->g.dim.dimdisp_mode == 0,
                                   edt->chain_display == 0, edt->comp_display == 0, &interrupted));
    // Unlike edt__gdisp_lyrs_redraw, this returns EDT_GDISP_INTERRUPT when the drawing was cut
    // short.
    return interrupted ? EDT_GDISP_INTERRUPT : E_OK;
}

/* ---- items and full redraws ---- */

int edt__gdisp_draw_items(int edt_num)
{
    EDT_GDISP_REC(edt, edt_num);
    if (edt__gdisp_off(edt))
        return E_OK;
    GEN_RAISE(edt__gdisp_clear_plane(edt_num, EDT_ROLE_ITEMS));
    int cur = 0, gd = -1;
    while (edt__gdisp_next_gd(edt_num, &cur, &gd))
        GEN_RAISE(all_items_gd(edt_num, edt, gd, cur == 1));
    GEN_RAISE(gui__x_refresh());
    return E_OK;
}

/* edt__gdisp_items_redraw_gd
 *     The item plane of one area cleared and its items drawn again: what a
 *     mark taken off the plane had covered there comes back with them. */
int edt__gdisp_items_redraw_gd(int edt_num, int gd)
{
    EDT_GDISP_REC(edt, edt_num);
    if (edt__gdisp_off(edt) || gd < 0)
        return E_OK;
    GEN_RAISE(gui__x_clear_plane(gd, EDT_ROLE_ITEMS));
    GEN_RAISE(all_items_gd(edt_num, edt, gd, gd == edt->main_da[0].gd));
    GEN_RAISE(gui__x_refresh());
    return E_OK;
}

/* edt__gdisp_redraw
 *     Every area of the editor cleared and drawn again: layers, items,
 *     selected features and the overview, flushed once at the end. */
int edt__gdisp_redraw(int edt_num)
{
    EDT_GDISP_REC(edt, edt_num);
    if (edt__gdisp_off(edt))
        return E_OK;
    // Marking every listed layer makes the layer pass draw each slot whose layer has an entry.
    for (int i = 0; i < edt->num_lyrs; i++)
        edt->lyrs[i].refresh = 1;
    int interrupted = 0;
    GEN_RAISE(held([&] { return redraw_held(edt_num, &interrupted); }));
    GEN_RAISE(gui__x_refresh());
    if (interrupted || edt->main_da[0].gd < 0)
        return E_OK;
    int box[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(edt->main_da[0].gd, box));
    // The coordinate readout shows the centre of the main view. The sum is formed in long long so
    // two large coordinates cannot overflow int: 2,000,000,000 + 2,000,000,000 exceeds INT_MAX.
    GEN_RAISE(edt__gdisp_coord_show(edt_num, (int)(((long long)box[0] + box[2]) / 2),
                                    (int)(((long long)box[1] + box[3]) / 2)));
    return E_OK;
}

/* edt__gdisp_redraw_gd
 *     One area cleared and drawn again, as when a pop-view opens or moves. */
int edt__gdisp_redraw_gd(int edt_num, int gd, int comp_flag)
{
    EDT_GDISP_REC(edt, edt_num);
    if (edt__gdisp_off(edt))
        return E_OK;
    if (gd < 0)
        return E_OK;
    GEN_RAISE(edt__gdisp_clear_gd(edt_num, gd));
    GEN_RAISE(edt__gdisp_pv_set_limits(edt_num));
    int interrupted = 0;
    // all_slots=1 draws every non-empty slot whatever its refresh flag. Dimensions, chains and
    // compensated paths are left to the items that follow.
    GEN_RAISE(held([&] { return edt__gdisp_draw_slot(edt_num, gd, 1, 0, 0, 0, comp_flag, nullptr, &interrupted); }));
    if (interrupted)
        return E_OK;
    GEN_RAISE(gui__x_clear_plane(gd, EDT_ROLE_ITEMS));
    // The mark, component outlines, highlights and problem frames are not drawn in this
    // single-area redraw.
    GEN_RAISE(items_gd(edt_num, edt, gd, gd == edt->main_da[0].gd, false, false));
    GEN_RAISE(edt__gdisp_draw_selected_gd(edt_num, gd));
    GEN_RAISE(gui__x_refresh());
    // The cross-hair taken down by edt__gdisp_clear_gd is put back last, over everything else.
    GEN_RAISE(edt__gdisp_cursor_redraw(edt_num, 0));
    return E_OK;
}

/* ---- display options ---- */

int edt__gdisp_display_drill(int edt_num, int mode)
{
    EDT_GDISP_REC(edt, edt_num);
    // A full redraw happens only when the mode actually changes.
    if (edt->drill_mode == mode)
        return E_OK;
    edt->drill_mode = mode;
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

/* edt__gdisp_feat_draw_all
 *     One feature into every area of the editor. */
int edt__gdisp_feat_draw_all(int edt_num, const dml_f_struc *f, const mat_trans_struc *trans, int width_mode,
                             int pol_mode, int colour)
{
    EDT_GDISP_REC(edt, edt_num);
    if (edt__gdisp_off(edt))
        return E_OK;
    int cur = 0, gd = -1;
    // Only the main areas are drawn into; the overview is not.
    while (edt__gdisp_next_gd(edt_num, &cur, &gd))
        GEN_RAISE(edt__gdisp_draw_feat(edt_num, gd, f, trans, width_mode, pol_mode, colour));
    return E_OK;
}
