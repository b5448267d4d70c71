/* edt_stubs.cpp
 *     The full system's editing functions that the editor records call at
 *     opening and closing: each reports its own name (or module word) and
 *     returns 0. */
#include "edt.h"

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
EDT_STUB(edt__viewer_free, "edt__viewer_free")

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
