/* edt_glyrs_disp.cpp
 *     Layer display: a layer shown in a display slot or hidden, every slot
 *     emptied, the journalled "display_layer" issued for the user interface,
 *     the toggle of the layer matrix, and the refresh chain after any change
 *     of the displayed layers. The first display in a window zooms home;
 *     later ones draw only the new layer. */
#include "edt.h"

#include "csn.h"
#include "gui.h"

#include <cstring>

namespace {

edt_struc *rec(int edt_num)
{
    return edt__data_rec(edt_num);
}

bool has_window(const edt_struc *edt)
{
    return edt->page != -1 && edt->main_da[0].gd != -1;
}

/* Whether hiding a layer in the 4-slot mode leaves non-layer items of it to
 * draw again: rout chains or compensation, component outlines, relations. */
int items_follow(int edt_num, const edt_struc *edt, int lyrid, bool *follow)
{
    *follow = false;
    int type = 0;
    GEN_RAISE(edt__lyr_prop_int(lyrid, "lyr_type", &type));
    if (type == DML_LYR_TYPE_ROUT && (edt->chain_display == 0 || edt->comp_display == 0)) {
        *follow = true;
        return E_OK;
    }
    if (type == DML_LYR_TYPE_COMP) {
        int shown = 0;
        GEN_RAISE(edt__eda_outlines_shown(edt_num, &shown));
        if (shown) {
            *follow = true;
            return E_OK;
        }
    }
    int rels = 0;
    GEN_RAISE(edt__lyr_prop_int(lyrid, "lyr_rels", &rels));
    *follow = rels != 0 && edt->g.dim.dimdisp_mode == 0;
    return E_OK;
}

/* The slot goes to the end of the drawing order, the others keep theirs. */
void order_last(edt_struc *edt, int slot)
{
    int16_t kept[EDT_MAX_DISP_LYRS];
    int n = 0;
    for (int k = 0; k < EDT_MAX_DISP_LYRS; k++)
        if (edt->slot_order[k] != slot)
            kept[n++] = edt->slot_order[k];
    for (int k = 0; k < n && k < EDT_MAX_DISP_LYRS - 1; k++)
        edt->slot_order[k] = kept[k];
    edt->slot_order[EDT_MAX_DISP_LYRS - 1] = (int16_t)slot;
}

/* A slot's plane cleared in every area (4-slot mode), or the whole editor
 * drawn again (120-slot mode). */
int slot_gone(int edt_num, int max, int plane)
{
    if (max == 4) {
        if (plane > 0)
            GEN_RAISE(edt__gdisp_clear_plane(edt_num, plane));
    } else {
        GEN_RAISE(edt__gdisp_redraw(edt_num));
    }
    return E_OK;
}

} // namespace

/* edt__glyrs_display_lyr
 *     Shows a layer in a slot (display 1) or hides it (0). Returns 0, 30004
 *     when the drawing was interrupted (the layer stays shown), or the status
 *     of a failing step; a layer whose drawing failed leaves its slot. */
int edt__glyrs_display_lyr(int edt_num, int lyrid, int display, int disp_lyr)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_GLYRS_STATUS_ARG);
    int max_disp_lyrs = 4;
    GEN_RAISE(edt__data_max_disp_lyrs(edt_num, &max_disp_lyrs));
    if (display)
        GEN_RAISE(edt__db_lyr_read(edt_num, lyrid));
    int32_t before[EDT_MAX_DISP_LYRS];
    std::memcpy(before, edt->disp_lyr, sizeof(before));
    int cur = -1;
    GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, lyrid, &cur));
    const int cad = edt__lyr_to_cad(lyrid);
    bool interrupted = false;

    if (!display) {
        if (cur >= 0) {
            int plane = 0, mask = 0, colour = 0;
            GEN_RAISE(edt__gdisp_disp_lyr_color(edt_num, cur, &plane, &mask, &colour));
            edt->disp_lyr[cur] = NULL_DID;
            if (max_disp_lyrs == 4) {
                if (plane > 0)
                    GEN_RAISE(edt__gdisp_clear_plane(edt_num, plane));
                bool follow = false;
                GEN_RAISE(items_follow(edt_num, edt, cad, &follow));
                if (follow)
                    GEN_RAISE(edt__gdisp_draw_items(edt_num));
            } else {
                GEN_RAISE(edt__gdisp_redraw(edt_num));
            }
        }
    } else {
        GEN_ASSERT(disp_lyr >= 0 && disp_lyr < max_disp_lyrs, EDT_GLYRS_STATUS_ARG);
        if (cur != disp_lyr) {
            if (cur >= 0) {
                int plane = 0, mask = 0, colour = 0;
                GEN_RAISE(edt__gdisp_disp_lyr_color(edt_num, cur, &plane, &mask, &colour));
                edt->disp_lyr[cur] = NULL_DID;
                GEN_RAISE(slot_gone(edt_num, max_disp_lyrs, plane));
            }
            const int prev = edt->disp_lyr[disp_lyr];
            if (prev != NULL_DID) {
                edt->disp_lyr[disp_lyr] = NULL_DID;
                GEN_RAISE(edt__glyrs_draw_row(edt_num, prev));
            }
            edt->disp_lyr[disp_lyr] = cad;
            if (max_disp_lyrs == EDT_MAX_DISP_LYRS)
                order_last(edt, disp_lyr);
            int status = edt__lyr_set_refresh(edt_num, cad, 1);
            if (status != E_OK) {
                edt->disp_lyr[disp_lyr] = NULL_DID;
                GEN_RAISE(status);
            }
            if (has_window(edt)) {
                status = edt->home_done ? edt__gdisp_lyrs_redraw_cancel(edt_num, NULL_DID, 0, 1)
                                        : edt__gdisp_zoom_home(edt_num, 1);
                if (status == EDT_GDISP_INTERRUPT) {
                    interrupted = true;
                } else if (status != E_OK) {
                    edt->disp_lyr[disp_lyr] = NULL_DID;
                    GEN_RAISE(status);
                }
                edt->home_done = 1;
            }
        }
    }
    if (edt->page != -1)
        GEN_RAISE(edt__glyrs_draw_row(edt_num, cad));
    GEN_RAISE(edt__lyr_disp_changed(edt_num));
    if (std::memcmp(before, edt->disp_lyr, (size_t)max_disp_lyrs * sizeof(int32_t)) != 0) {
        GEN_RAISE(edt__gdisp_eda_sync_view(edt_num, 0, 0));
        GEN_RAISE(edt__gdisp_draw_selected(edt_num));
    }
    return interrupted ? EDT_GDISP_INTERRUPT : E_OK;
}

/* edt__glyrs_clear_layers
 *     Every slot emptied. */
int edt__glyrs_clear_layers(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_GLYRS_STATUS_EDT);
    int max_disp_lyrs = 4;
    GEN_RAISE(edt__data_max_disp_lyrs(edt_num, &max_disp_lyrs));
    if (max_disp_lyrs == 4) {
        for (int s = 0; s < 4; s++)
            if (edt->disp_lyr[s] != NULL_DID)
                GEN_RAISE(edt__glyrs_display_lyr(edt_num, edt->disp_lyr[s], 0, 0));
        return E_OK;
    }
    for (int plane = 1; plane <= 7; plane++)
        GEN_RAISE(edt__gdisp_clear_plane(edt_num, plane));
    for (int s = 0; s < EDT_MAX_DISP_LYRS; s++) {
        const int lyrid = edt->disp_lyr[s];
        if (lyrid == NULL_DID)
            continue;
        edt->disp_lyr[s] = NULL_DID;
        GEN_RAISE(edt__glyrs_display_lyr(edt_num, lyrid, 0, 0));
    }
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* edt__glyrs_cmd_display_layer
 *     Issues "display_layer" in the editor's command group. */
int edt__glyrs_cmd_display_layer(int edt_num, int lyrid, int display, int disp_lyr)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_GLYRS_STATUS_ARG);
    char name[LEN_NAME + 1];
    GEN_RAISE(edt__lyr_prop_name(lyrid, name));
    const edt_win_rtns_struc *w = edt__data_win_rtns();
    if (w->set_args)
        GEN_RAISE(w->set_args(edt_num, "display_layer", 3, "name", EDT_ARG_TEXT, name, "display", EDT_ARG_OPTION,
                              display ? 0 : 1, "number", EDT_ARG_INT, disp_lyr + 1));
    if (w->exec)
        GEN_RAISE(w->exec(edt_num, "display_layer"));
    return E_OK;
}

/* edt__glyrs_show_lyr
 *     A hidden layer shown in the first free slot, else in the last one. */
int edt__glyrs_show_lyr(int edt_num, int lyrid)
{
    int slot = -1;
    GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, lyrid, &slot));
    if (slot >= 0)
        return E_OK;
    GEN_RAISE(edt__lyr_free_slot(edt_num, &slot));
    if (slot < 0) {
        int max = 4;
        GEN_RAISE(edt__data_max_disp_lyrs(edt_num, &max));
        slot = max - 1;
    }
    GEN_RAISE(edt__glyrs_cmd_display_layer(edt_num, lyrid, 1, slot));
    return E_OK;
}

/* edt__glyrs_toggle_lyr
 *     A displayed layer hidden, a hidden one shown. */
int edt__glyrs_toggle_lyr(int edt_num, int lyrid)
{
    int slot = -1;
    GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, lyrid, &slot));
    if (slot >= 0) {
        GEN_RAISE(edt__glyrs_cmd_display_layer(edt_num, lyrid, 0, slot));
        return E_OK;
    }
    GEN_RAISE(edt__glyrs_show_lyr(edt_num, lyrid));
    GEN_RAISE(edt__glyrs_compxtr_refresh(edt_num));
    return E_OK;
}

/* edt__glyrs_compxtr_refresh
 *     The full system's component-extraction view; nothing in the viewer. */
int edt__glyrs_compxtr_refresh(int edt_num)
{
    if (!csn__ver_is_view_only(0))
        GEN_RAISE(edt__compxtr_refresh_da(edt_num));
    return E_OK;
}

/* edt__lyr_disp_changed
 *     What follows the displayed layers: the work and snap layers, the
 *     search, the popups on the editor's layers, the snapped feature, the
 *     single-feature modes and the window's labels. */
int edt__lyr_disp_changed(int edt_num)
{
    GEN_RAISE(edt__lyr_check_work(edt_num));
    GEN_RAISE(edt__lyr_check_snap(edt_num));
    GEN_RAISE(edt__ffilter_search_update(edt_num));
    GEN_RAISE(edt__efilter_search_reset(edt_num));
    GEN_RAISE(edt__lyr_text_refresh_all(edt_num));
    GEN_RAISE(edt__lyr_fhist_refresh_all(edt_num));
    GEN_RAISE(edt__lyr_lhist_refresh_all(edt_num));
    GEN_RAISE(edt__lyr_shist_refresh_all(edt_num));
    GEN_RAISE(edt__gsnap_pick_cursor_reset(edt_num));
    GEN_RAISE(edt__fsingle_work_changed(edt_num));
    const edt_win_rtns_struc *w = edt__data_win_rtns();
    if (w->set_layer_label)
        GEN_RAISE(w->set_layer_label(edt_num));
    GEN_RAISE(edt__eda_lyr_title(edt_num));
    return E_OK;
}
