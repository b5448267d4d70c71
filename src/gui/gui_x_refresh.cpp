/* gui_x_refresh.cpp
 *     The refresh level and the refresh of the drawing: while the level is
 *     below 0 nothing is recombined or repainted; at 0 or more the changed
 *     planes of every plane-mode window are put back in plane order. */
#include "gui_x_p.h"

namespace {
int refresh_level = 0;
}

/* gui__x_refresh_level
 *     Raises (true) or lowers the refresh level by one; returns the new level. */
int gui__x_refresh_level(int raise)
{
    refresh_level += raise ? 1 : -1;
    return refresh_level;
}

/* gui__x_refresh
 *     Refreshes every descriptor in plane mode unless the level holds the
 *     drawing; a failing descriptor is reported and the others still run.
 * Always returns 0. */
int gui__x_refresh(void)
{
    if (refresh_level < 0)
        return E_OK;
    for (int gd = 0; gd < gui_x_count(); gd++) {
        const gui_x_draw_struc *draw = gui_x_slot(gd);
        if (draw->device == GUI_X_DEV_NONE || !draw->plane_mode)
            continue;
        int status = gui__x_refresh_gd(gd);
        GEN_CHECK(status == E_OK);
    }
    return E_OK;
}

/* gui__x_update
 *     Asks for a repaint of the descriptor's widget unless the level holds
 *     the drawing. Returns 0, or 30001 for a bad descriptor. */
int gui__x_update(int gd)
{
    if (gui__x_no_display() || refresh_level < 0)
        return E_OK;
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), 30001);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    if (draw->kind == GUI_X_KIND_WINDOW)
        gui__xqt_update(draw->target);
    return E_OK;
}
