/* edt_standin.cpp
 *     Stand-ins for the editor until it is built: start-up services, the 50
 *     editor records (step id, units, graphic origin), coordinate and size
 *     conversions in inch terms, the rubber-band flag and the dimensions mark;
 *     each records its call in a trail for tests. */
#include "edt.h"

#include <cmath>
#include <cstdio>
#include <string>

int edt__gdisp_set_plane_colors(const void *table)
{
    (void)table;
    return E_OK;
}

int edt__data_init(int flag, int mode, void *sound, void *rtn1, void *rtn2, void *rtn3, void *rtn4, int units,
                   void *rtn5)
{
    (void)flag;
    (void)mode;
    (void)sound;
    (void)rtn1;
    (void)rtn2;
    (void)rtn3;
    (void)rtn4;
    (void)units;
    (void)rtn5;
    return E_OK;
}

namespace {

struct standin_edt {
    int stpid = -1;
    int units = 0;
    int x_origin = 0;
    int y_origin = 0;
};

standin_edt edts[EDT_MAX_EDITORS];
int origin_mode = 1;
int rb_redrawn = 0;
std::string trail;

const double UNITS_PER_INCH = 10160000.0;
const double MAX_COORD = 1016000000.0;

void note(const char *fmt, ...) GEN_PRINTF_LIKE(1, 2);
void note(const char *fmt, ...)
{
    char buf[200];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    trail += buf;
    trail += ';';
}

bool in_use(int edt_num)
{
    return edt_num >= 0 && edt_num < EDT_MAX_EDITORS && edts[edt_num].stpid != -1;
}

} // namespace

const char *edt__standin_trail(void)
{
    return trail.c_str();
}

void edt__standin_trail_clear(void)
{
    trail.clear();
}

int edt__data_open(int stpid, const char *, const char *, const char *, int, int, void *, const char *, const char *,
                   int, int *edt_num_p)
{
    for (int i = 0; i < EDT_MAX_EDITORS; i++) {
        if (edts[i].stpid == -1) {
            edts[i] = standin_edt();
            edts[i].stpid = stpid == -1 ? 0 : stpid;
            if (edt_num_p)
                *edt_num_p = i;
            note("open %d", i);
            return E_OK;
        }
    }
    return 120001;
}

int edt__data_close(int edt_num)
{
    GEN_ASSERT(in_use(edt_num), 120001);
    edts[edt_num] = standin_edt();
    note("close %d", edt_num);
    return E_OK;
}

int edt__data_exists(int edt_num, int *exists_p, int *units_p)
{
    GEN_ASSERT(edt_num >= 0 && edt_num < EDT_MAX_EDITORS, 120001);
    if (exists_p)
        *exists_p = in_use(edt_num);
    if (units_p && in_use(edt_num))
        *units_p = edts[edt_num].units;
    return E_OK;
}

int edt__data_units(int edt_num, int *units_p)
{
    GEN_ASSERT(in_use(edt_num), 120001);
    *units_p = edts[edt_num].units;
    return E_OK;
}

int edt__gcoord_set_origin_mode(int flag)
{
    origin_mode = flag;
    note("origin_mode %d", flag);
    return E_OK;
}

static int to_display(int edt_num, int v, int origin, int unit_flag, double *out)
{
    GEN_ASSERT(in_use(edt_num), 127001);
    if (std::fabs((double)v) > MAX_COORD)
        return 127002;
    double d = (double)(origin_mode ? (long long)v - origin : v) / UNITS_PER_INCH;
    if (unit_flag && edts[edt_num].units)
        d *= 25.4;
    *out = d;
    return E_OK;
}

static int from_display(int edt_num, double d, int origin, int unit_flag, int *out)
{
    GEN_ASSERT(in_use(edt_num), 127001);
    if (unit_flag && edts[edt_num].units)
        d /= 25.4;
    double w = (double)std::llround(d * UNITS_PER_INCH) + (origin_mode ? origin : 0);
    if (std::fabs(w) > MAX_COORD)
        return 127002;
    *out = (int)w;
    return E_OK;
}

int edt__gcoord_x_to_xd(int edt_num, int x, int unit_flag, double *xd)
{
    note("x_to_xd %d", x);
    return to_display(edt_num, x, in_use(edt_num) ? edts[edt_num].x_origin : 0, unit_flag, xd);
}

int edt__gcoord_y_to_yd(int edt_num, int y, int unit_flag, double *yd)
{
    note("y_to_yd %d", y);
    return to_display(edt_num, y, in_use(edt_num) ? edts[edt_num].y_origin : 0, unit_flag, yd);
}

int edt__gcoord_xd_to_x(int edt_num, double xd, int unit_flag, int *x)
{
    note("xd_to_x");
    return from_display(edt_num, xd, in_use(edt_num) ? edts[edt_num].x_origin : 0, unit_flag, x);
}

int edt__gcoord_yd_to_y(int edt_num, double yd, int unit_flag, int *y)
{
    note("yd_to_y");
    return from_display(edt_num, yd, in_use(edt_num) ? edts[edt_num].y_origin : 0, unit_flag, y);
}

static int size_to(int edt_num, int size, int unit_flag, double per_unit, double *value)
{
    GEN_ASSERT(in_use(edt_num), 130001);
    if (std::fabs((double)size) > MAX_COORD)
        return 130002;
    double v = (double)size / per_unit;
    if (unit_flag && edts[edt_num].units)
        v *= 25.4;
    *value = v;
    return E_OK;
}

static int size_from(int edt_num, double value, int unit_flag, double per_unit, int *size)
{
    GEN_ASSERT(in_use(edt_num), 130001);
    if (unit_flag && edts[edt_num].units)
        value /= 25.4;
    double w = (double)std::llround(value * per_unit);
    if (std::fabs(w) > MAX_COORD)
        return 130002;
    *size = (int)w;
    return E_OK;
}

int edt__size_to_inchmm(int edt_num, int size, int unit_flag, double *value)
{
    note("size_to_inchmm %d", size);
    return size_to(edt_num, size, unit_flag, UNITS_PER_INCH, value);
}

int edt__size_to_milmicron(int edt_num, int size, int unit_flag, double *value)
{
    note("size_to_milmicron %d", size);
    return size_to(edt_num, size, unit_flag, 10160.0, value);
}

int edt__size_from_inchmm(int edt_num, double value, int unit_flag, int *size)
{
    note("size_from_inchmm");
    return size_from(edt_num, value, unit_flag, UNITS_PER_INCH, size);
}

int edt__size_from_milmicron(int edt_num, double value, int unit_flag, int *size)
{
    note("size_from_milmicron");
    return size_from(edt_num, value, unit_flag, 10160.0, size);
}

int edt__gdisp_rb_redrawn_set(int flag)
{
    rb_redrawn = flag;
    note("rb_redrawn_set %d", flag);
    return E_OK;
}

int edt__gdisp_rb_redrawn_get(int *flag)
{
    if (flag)
        *flag = rb_redrawn;
    return E_OK;
}

int edt__gdisp_rb_erase_edt(int edt_num)
{
    note("rb_erase %d", edt_num);
    return E_OK;
}

int edt__dim_mark_changed(void)
{
    note("dim_mark_changed");
    return E_OK;
}

/* edt_glyrs: no editor shows a layer list yet. */
int edt__glyrs_refresh_all(int value)
{
    note("glyrs_refresh_all %d", value);
    return E_OK;
}
