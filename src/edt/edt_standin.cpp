/* edt_standin.cpp
 *     Stand-ins for the editor services whose modules are not built yet:
 *     rubber bands, the mouse-state prompt and message line, filters and
 *     selection, components, step popups, dimensions and sub-panels record
 *     their calls in a trail for tests; the layer services keep the editor's
 *     layer table and display slots in their least form (adding, finding by
 *     name, showing in a slot, affected flags). */
#include "edt.h"

#include "gui.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

std::string trail;

void note(const char *fmt, ...) GEN_PRINTF_LIKE(1, 2);
void note(const char *fmt, ...)
{
    char buf[300];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    trail += buf;
    trail += ';';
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

/* ---- edt_gdisp ---- */

/* ---- handlers of mouse states whose modules are not built yet: each
 * records its name and succeeds ---- */

#define EDT_SI_PROMPT(rtn)                                                                         \
    int rtn(int edt_num)                                                                           \
    {                                                                                              \
        note(#rtn " %d", edt_num);                                                                 \
        return E_OK;                                                                               \
    }
#define EDT_SI_PRESS(rtn)                                                                          \
    int rtn(int edt_num, int, int clicks, int button, int, int *x, int *y, int *)                  \
    {                                                                                              \
        note(#rtn " %d %d %d %d %d", edt_num, clicks, button, x ? *x : 0, y ? *y : 0);             \
        return E_OK;                                                                               \
    }
#define EDT_SI_MOTION(rtn)                                                                         \
    int rtn(int edt_num, int, int, int, int)                                                       \
    {                                                                                              \
        (void)edt_num;                                                                             \
        return E_OK;                                                                               \
    }
#define EDT_SI_FEEDBACK(rtn)                                                                       \
    int rtn(int edt_num, int erase)                                                                \
    {                                                                                              \
        note(#rtn " %d %d", edt_num, erase);                                                       \
        return E_OK;                                                                               \
    }


int edt__lyr_popup(int edt_num, const char *which, int arg)
{
    note("lyr_popup %d %s %d", edt_num, which ? which : "", arg);
    return E_OK;
}

int edt__hmap_weight_density_menu(int edt_num)
{
    gen__log_report("NONE", "edt__hmap_weight_density_menu (%d)", edt_num);
    return E_OK;
}

#define EDT_NOTE_1(rtn, text)                                                                      \
    int rtn(int edt_num)                                                                           \
    {                                                                                              \
        note(text " %d", edt_num);                                                                 \
        return E_OK;                                                                               \
    }

#define EDT_NOTE_2(rtn, text)                                                                      \
    int rtn(int edt_num, int value)                                                                \
    {                                                                                              \
        note(text " %d %d", edt_num, value);                                                       \
        return E_OK;                                                                               \
    }


/* ---- edt_ffilter, edt_fselect ---- */

/* ---- edt_eda, edt_efilter ---- */
