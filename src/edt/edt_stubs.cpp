/* edt_stubs.cpp
 *     The full system's editing functions that the editor records call at
 *     opening and closing: each reports its own name (or module word) and
 *     returns 0. */
#include "edt.h"

#include "gui.h"

#define EDT_STUB(rtn, text)                                                                        \
    int rtn(int edt_num)                                                                           \
    {                                                                                              \
        (void)edt_num;                                                                             \
        jox__stubs_print(text);                                                                    \
        return E_OK;                                                                               \
    }

EDT_STUB(edt__fdrc_init, "edt__fdrc_init")
EDT_STUB(edt__fedit_init, "edt__fedit_init")
EDT_STUB(edt__int_init, "edt__int_init")
EDT_STUB(edt__gpage_init_page_struc, "edt__gpage_init_page_struc")
EDT_STUB(edt__fdrc_free, "edt__fdrc_free")
EDT_STUB(edt__fedit_free, "edt__fedit_free")
EDT_STUB(edt__int_free, "edt__int_free")
EDT_STUB(edt__fill_edit_free, "edt__fill_edit_free")
EDT_STUB(edt__compxtr_free, "edt__compxtr_free")
EDT_STUB(edt__compxtr_disp_pad_attr, "edt__compxtr_disp_pad_attr")
EDT_STUB(edt__compxtr_show_sel_syms, "edt__compxtr_show_sel_syms")
EDT_STUB(edt__viewer_free, "edt__viewer_free")
EDT_STUB(edt__rot_refresh_show_pin1, "edt__rot_refresh_show_pin1")

int edt__chk_release(int edt_num, int index)
{
    (void)edt_num;
    (void)index;
    jox__stubs_print("edt__chk call");
    return E_OK;
}

int edt__cres_close(int edt_num, int index)
{
    (void)edt_num;
    (void)index;
    jox__stubs_print("edt__cres_close");
    return E_OK;
}

/* The script mouse input of the full system: nothing is registered. */
int scr__main_set_mouse_inp_cb(void *rtn)
{
    (void)rtn;
    jox__stubs_silent("scr__main_set_mouse_inp_cb");
    return E_OK;
}

/* Editor upkeep of the full system after layer changes. */
int edt__drill_layer_changed(int edt_num, int lyrid)
{
    (void)edt_num;
    (void)lyrid;
    jox__stubs_print("edt__drill_layer_changed");
    return E_OK;
}

int edt__drill_inform_act(int edt_num, int lyrid, int act)
{
    (void)edt_num;
    (void)lyrid;
    (void)act;
    jox__stubs_silent("edt__drill_inform_act");
    return E_OK;
}

int edt__drill_list_inform_act(int edt_num, int lyrid, int act)
{
    (void)edt_num;
    (void)lyrid;
    (void)act;
    jox__stubs_silent("edt__drill_list_inform_act");
    return E_OK;
}

int edt__rout_set(int edt_num, int lyrid, int flag)
{
    (void)edt_num;
    (void)lyrid;
    (void)flag;
    jox__stubs_silent("edt__rout_set");
    return E_OK;
}

EDT_STUB(edt__compxtr_refresh_da, "edt__compxtr_refresh_da")

/* ---- the full system's editing mouse states ---- */

namespace {

/* Every handler of a full-system state reports its name (or its module's
 * word), rings the bell and leaves its out-arguments alone. */
int state_stub(const char *name, const char *word = nullptr)
{
    jox__stubs_print(word ? word : name);
    gui__x_beep(10);
    return E_OK;
}

} // namespace

#define EDT_STATE_STUBS(f, word)                                                                                   \
    int f##_guide_line(int)                                                                                         \
    {                                                                                                               \
        return state_stub(#f "_guide_line", word);                                                          \
    }                                                                                                               \
    int f##_button_press(int, int, int, int, int, int *, int *, int *)                                              \
    {                                                                                                               \
        return state_stub(#f "_button_press", word);                                                        \
    }                                                                                                               \
    int f##_motion(int, int, int, int, int)                                                                         \
    {                                                                                                               \
        return state_stub(#f "_motion", word);                                                              \
    }                                                                                                               \
    int f##_rb(int, int)                                                                                            \
    {                                                                                                               \
        return state_stub(#f "_rb", word);                                                                  \
    }                                                                                                               \
    int f##_key(int, int, int, int, int, int)                                                                       \
    {                                                                                                               \
        return state_stub(#f "_key", word);                                                                 \
    }                                                                                                               \
    int f##_term(int, int)                                                                                          \
    {                                                                                                               \
        return state_stub(#f "_term", word);                                                                \
    }                                                                                                               \
    int f##_set_cursor(int)                                                                                         \
    {                                                                                                               \
        return state_stub(#f "_set_cursor", word);                                                          \
    }                                                                                                               \
    int f##_start(int)                                                                                              \
    {                                                                                                               \
        return state_stub(#f "_start", word);                                                               \
    }

EDT_STATE_STUBS(edt__fadd_gdi, nullptr)
EDT_STATE_STUBS(edt__fedit_gdi, nullptr)
EDT_STATE_STUBS(edt__rout_gdi, "edt__rout call")
EDT_STATE_STUBS(edt__adv_gdi, nullptr)
EDT_STATE_STUBS(edt__cont_gdi, "edt__cont call")
EDT_STATE_STUBS(edt__panedt_gdi, nullptr)
EDT_STATE_STUBS(edt__int_gdi, nullptr)

int edt__fadd_show_page(int)
{
    return state_stub("edt__fadd_show_page");
}

int edt__fedit_show_page(int)
{
    return state_stub("edt__fedit_show_page");
}

int edt__rout_show_page(int)
{
    return state_stub("edt__rout call");
}

int edt__cont_show_page(int)
{
    return state_stub("edt__cont call");
}

int edt__mark_sel_gdi_guide_line(int)
{
    return state_stub("edt__mark_sel_gdi_guide_line");
}

int edt__mark_gdi_button_press(int, int, int, int, int, int *, int *, int *)
{
    return state_stub("edt__mark_gdi_button_press");
}

int edt__mark_reset_assoc(int)
{
    return state_stub("edt__mark_reset_assoc");
}

int edt__cpr_guide_line(int)
{
    return state_stub("edt__cpr_guide_line");
}

int edt__cpr_gdi_button(int, int, int, int, int, int *, int *, int *)
{
    return state_stub("edt__cpr_gdi_button");
}

int edt__cpr_gdi_motion(int, int, int, int, int)
{
    return state_stub("edt__cpr_gdi_motion");
}

int edt__cpr_gdi_rb(int, int)
{
    return state_stub("edt__cpr_gdi_rb");
}

int edt__cpr_gdi_term(int, int)
{
    return state_stub("edt__cpr_gdi_term");
}

int edt__fdrc_guide_line(int)
{
    return state_stub("edt__fdrc_guide_line");
}

int edt__fdrc_gdi_button(int, int, int, int, int, int *, int *, int *)
{
    return state_stub("edt__fdrc_gdi_button");
}

int edt__fdrc_gdi_motion(int, int, int, int, int)
{
    return state_stub("edt__fdrc_gdi_motion");
}

int edt__fdrc_gdi_rb(int, int)
{
    return state_stub("edt__fdrc_gdi_rb");
}

int edt__fdrc_gdi_term(int, int)
{
    return state_stub("edt__fdrc_gdi_term");
}

int edt__fdrc_online_clear(int)
{
    return state_stub("edt__fdrc_online_clear");
}

int edt__sub_guide_line(int)
{
    return state_stub("edt__sub_guide_line");
}

int edt__sub_gdi_button_press(int, int, int, int, int, int *, int *, int *)
{
    return state_stub("edt__sub_gdi_button_press");
}

int edt__sub_gdi_rb(int, int)
{
    return state_stub("edt__sub_gdi_rb");
}

int edt__sub_term(int, int)
{
    return state_stub("edt__sub_term");
}

int edt__gpage_bad_connectivity_warning(int, int)
{
    jox__stubs_print("edt__gpage_bad_connectivity_warning");
    return E_OK;
}
