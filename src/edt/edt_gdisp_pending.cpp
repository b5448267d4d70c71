/* edt_gdisp_pending.cpp
 *     The least forms of the renderer and the plane routines the pipeline
 *     calls until their modules land: a foreground selects its plane, nothing
 *     is drawn. */
#include "edt.h"

#include "gui.h"

int gdm__gdisp_draw_lyr(int, int, int, ind_str *, const mat_limits_struc *, int, const mat_trans_struc *, double,
                        double, int, int, int, int, int, int, int, int, int *interrupted_p)
{
    if (interrupted_p)
        *interrupted_p = 0;
    return E_OK;
}

int gdm__gdisp_set_direct_colour(int)
{
    return E_OK;
}

int edt__gdisp_gd_set_fg(int gd, int pixel)
{
    if (gd < 0 || pixel == -1)
        return E_OK;
    GEN_RAISE(gui__x_set_plane(gd, pixel));
    GEN_RAISE(gui__x_set_fg_index(gd, pixel));
    return E_OK;
}

int edt__gdisp_set_fg_role(int gd, int role)
{
    return edt__gdisp_gd_set_fg(gd, role == 0 ? 0 : 1 << (role - 1));
}

int edt__gdisp_set_stipple(int, int gd, int colour, int polarity, int)
{
    if (gd < 0)
        return E_OK;
    GEN_RAISE(gui__x_set_pattern(gd, 0, nullptr));
    if (polarity == 1)
        GEN_RAISE(gui__x_set_fg_index(gd, 0));
    else if (colour != -1)
        GEN_RAISE(gui__x_set_fg_index(gd, colour));
    return E_OK;
}

int edt__gdisp_draw_feat(int, int, const dml_f_struc *, const mat_trans_struc *, int, int, int)
{
    return E_OK;
}

int edt__gdisp_draw_selected(int)
{
    return E_OK;
}

int edt__gdisp_draw_selected_gd(int, int)
{
    return E_OK;
}
