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
#define EDT_SI_KEY(rtn)                                                                            \
    int rtn(int edt_num, int, int keysym, int, int, int)                                           \
    {                                                                                              \
        note(#rtn " %d %#x", edt_num, keysym);                                                     \
        return E_OK;                                                                               \
    }

EDT_SI_PROMPT(edt__stp_profile_enter)
EDT_SI_PROMPT(edt__stp_profile_prompt)
EDT_SI_PRESS(edt__stp_profile_press)
EDT_SI_MOTION(edt__stp_profile_motion)
EDT_SI_FEEDBACK(edt__stp_profile_finish)
EDT_SI_KEY(edt__stp_profile_key)
EDT_SI_PROMPT(edt__sp_clip_prompt)
EDT_SI_PRESS(edt__sp_clip_press)
EDT_SI_MOTION(edt__sp_clip_motion)
EDT_SI_FEEDBACK(edt__sp_clip_feedback)
EDT_SI_FEEDBACK(edt__sp_clip_leave)

int edt__stp_profile_leave(int same, int state, int edt_num)
{
    note("edt__stp_profile_leave %d %d %d", edt_num, state, same);
    return E_OK;
}

int edt__stp_popup(int edt_num, const char *which, int arg)
{
    note("stp_popup %d %s %d", edt_num, which ? which : "", arg);
    return E_OK;
}

int edt__stp_profile_popup(int edt_num, int a, int b)
{
    note("stp_profile_popup %d %d %d", edt_num, a, b);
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

EDT_NOTE_1(edt__lyr_margin_units, "lyr_margin_units")
EDT_NOTE_1(edt__stp_auto_sr_update, "auto_sr_update")
EDT_NOTE_1(edt__stp_fill_popup_units, "fill_popup_units")
EDT_NOTE_1(edt__stp_profile_options_popup, "stp_profile_options_popup")

/* ---- edt_ffilter, edt_fselect ---- */

int edt__stp_fill_check(int edt_num, dml_fill_struc *fill)
{
    note("stp_fill_check %d", edt_num);
    GEN_ASSERT(L_PTR(fill), EDT_DATA_STATUS_ARG);
    *fill = dml_fill_struc{};
    fill->solid = 1;
    fill->brush = 2540;
    fill->dx = fill->dy = 2540;
    return E_OK;
}

int edt__lyr_delete(int edt_num, const char *name)
{
    note("lyr_delete %d %s", edt_num, name ? name : "");
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(name), EDT_DATA_STATUS_ARG);
    int32_t exists = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, edt->stpid, 0, &exists, &lyrid));
    if (!exists)
        return EDT_LYR_STATUS_NO_LYR;
    int32_t lstid = NULL_DID;
    dml_data_arg a = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(edt->stpid, &a, 1));
    if (lstid != NULL_DID) {
        GEN_RAISE(dml__lst_delete_lyr(lyrid));
        GEN_RAISE(edt__data_job_lst_refresh(lstid));
    }
    if (IS_LYR(lyrid))
        GEN_RAISE(dml__data_delete(lyrid));
    return E_OK;
}

/* ---- edt_lyr: layer registration ---- */

/* The layers are not moved: the call is recorded. */
int edt__lyr_register_manual(int edt_num, const char *names, const mat_trans_struc *trans)
{
    note("lyr_register_manual %d %s %d %d", edt_num, names ? names : "", trans ? trans->offset.x : 0,
         trans ? trans->offset.y : 0);
    return E_OK;
}

/* ---- edt_eda, edt_efilter ---- */
