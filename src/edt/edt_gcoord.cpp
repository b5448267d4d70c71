/* edt_gcoord.cpp
 *     Coordinates between world units and an editor's display: relative to
 *     the editor's graphic origin while the module-wide relative switch is on,
 *     in inch or (with the metric flag, in a millimetre editor) millimetre;
 *     coordinate texts, a prompt with a point, and editable fields. */
#include "edt.h"

#include "gui.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#define INCH_PER_UNIT (0.001 * 0.0000984251968503937)
#define INCH_PER_MM 0.03937007874015748

static int origin_mode = 1; /* displayed coordinates relative to the graphic origin */

/* edt__gcoord_set_origin_mode
 *     Switches relative coordinates on (1) or off (0) for every editor. */
int edt__gcoord_set_origin_mode(int flag)
{
    origin_mode = flag ? 1 : 0;
    return E_OK;
}

int edt__gcoord_get_origin_mode(void)
{
    return origin_mode;
}

static bool metric(const edt_struc *edt, int unit_flag)
{
    return unit_flag && edt->units == 1;
}

/* A world value outside the coordinate range, or its display value. */
static int to_display(const edt_struc *edt, int v, int origin, int unit_flag, double *out)
{
    double d = origin_mode ? (double)v - origin : (double)v;
    if (std::fabs(d) > DML_MAX_COORD) {
        GEN_TRACE();
        return EDT_GCOORD_STATUS_RANGE;
    }
    d *= INCH_PER_UNIT;
    if (metric(edt, unit_flag))
        d *= 25.4;
    *out = d;
    return E_OK;
}

static int from_display(const edt_struc *edt, double d, int origin, int unit_flag, int *out)
{
    if (metric(edt, unit_flag))
        d *= INCH_PER_MM;
    double c = d * 1000.0 * 10160.0;
    c = c < 0 ? -std::floor(-c + 0.5) : std::floor(c + 0.5);
    if (origin_mode)
        c += origin;
    if (std::fabs(c) > DML_MAX_COORD) {
        GEN_TRACE();
        return EDT_GCOORD_STATUS_RANGE;
    }
    *out = (int)c;
    return E_OK;
}

int edt__gcoord_x_to_xd(int edt_num, int x, int unit_flag, double *xd)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (xd), EDT_GCOORD_STATUS_ARG);
    GEN_RAISE(to_display(edt, x, edt->x_origin, unit_flag, xd));
    return E_OK;
}

int edt__gcoord_y_to_yd(int edt_num, int y, int unit_flag, double *yd)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (yd), EDT_GCOORD_STATUS_ARG);
    GEN_RAISE(to_display(edt, y, edt->y_origin, unit_flag, yd));
    return E_OK;
}

int edt__gcoord_xd_to_x(int edt_num, double xd, int unit_flag, int *x)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (x), EDT_GCOORD_STATUS_ARG);
    GEN_RAISE(from_display(edt, xd, edt->x_origin, unit_flag, x));
    return E_OK;
}

int edt__gcoord_yd_to_y(int edt_num, double yd, int unit_flag, int *y)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (y), EDT_GCOORD_STATUS_ARG);
    GEN_RAISE(from_display(edt, yd, edt->y_origin, unit_flag, y));
    return E_OK;
}

/* The text of a relative coordinate: back to world units in inch terms,
 * then the length formatter in the editor's units (metric flag) or inch. */
static int to_text(const edt_struc *edt, int v, int origin, int unit_flag, char *s)
{
    double inch = 0;
    GEN_RAISE(to_display(edt, v, origin, 0, &inch));
    double c = inch * 1000.0 * 10160.0;
    c = c < 0 ? -std::floor(-c + 0.5) : std::floor(c + 0.5);
    GEN_RAISE(dml__data_val2str((int32_t)c, metric(edt, unit_flag) ? 1 : 0, 0, 0, s));
    return E_OK;
}

int edt__gcoord_x_to_s(int edt_num, int x, int unit_flag, char *s)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (s) && L_PTR (edt), EDT_GCOORD_STATUS_ARG);
    GEN_RAISE(to_text(edt, x, edt->x_origin, unit_flag, s));
    return E_OK;
}

int edt__gcoord_y_to_s(int edt_num, int y, int unit_flag, char *s)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (s) && L_PTR (edt), EDT_GCOORD_STATUS_ARG);
    GEN_RAISE(to_text(edt, y, edt->y_origin, unit_flag, s));
    return E_OK;
}

/* A text read with "%lf": its first word must be one number. */
static int read_number(const char *s, double *d)
{
    if (std::sscanf(s, "%lf", d) != 1) {
        GEN_TRACE();
        return EDT_GCOORD_STATUS_RANGE;
    }
    return E_OK;
}

int edt__gcoord_s_to_x(int edt_num, const char *s, int unit_flag, int *x)
{
    GEN_ASSERT(L_PTR (s) && L_PTR (x), EDT_GCOORD_STATUS_ARG);
    double d = 0;
    GEN_RAISE(read_number(s, &d));
    GEN_RAISE(edt__gcoord_xd_to_x(edt_num, d, unit_flag, x));
    return E_OK;
}

int edt__gcoord_s_to_y(int edt_num, const char *s, int unit_flag, int *y)
{
    GEN_ASSERT(L_PTR (s) && L_PTR (y), EDT_GCOORD_STATUS_ARG);
    double d = 0;
    GEN_RAISE(read_number(s, &d));
    GEN_RAISE(edt__gcoord_yd_to_y(edt_num, d, unit_flag, y));
    return E_OK;
}

/* edt__gcoord_prompt_xy
 *     Writes a prompt into a page element: "%s X = %s, Y = %s" with the point
 *     (relative in the editor's units, or absolute), or the prompt alone cut
 *     to 199 characters. */
int edt__gcoord_prompt_xy(int edt_num, int pd, const char *name, const char *prompt, int with_point, int relative,
                          int x, int y)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (prompt), EDT_GCOORD_STATUS_ARG);
    char mess[200];
    if (with_point) {
        char xs[64], ys[64];
        if (relative) {
            GEN_RAISE(edt__gcoord_x_to_s(edt_num, x, 1, xs));
            GEN_RAISE(edt__gcoord_y_to_s(edt_num, y, 1, ys));
        } else {
            GEN_RAISE(dml__data_val2str(x, edt->units, 0, 0, xs));
            GEN_RAISE(dml__data_val2str(y, edt->units, 0, 0, ys));
        }
        std::snprintf(mess, sizeof(mess), "%s X = %s, Y = %s", prompt, xs, ys);
    } else {
        GEN_CHECK(STRLEN(prompt) <= (sizeof(mess)-1));
        gen__str_cpy(mess, prompt, sizeof(mess) - 1);
    }
    GEN_RAISE(gui__page_set_text(pd, name, mess));
    return E_OK;
}

/* edt__gcoord_elem_sensitive
 *     Colours an element as editable (999980) or gives it back its normal
 *     background (608585 where it has none). */
int edt__gcoord_elem_sensitive(int, int pd, const char *name, int editable)
{
    if (editable)
        GEN_RAISE(gui__page_set_bg_color(pd, name, 999980));
    else
        GEN_RAISE(gui__page_reset_bg_color(pd, name, 608585));
    return E_OK;
}
