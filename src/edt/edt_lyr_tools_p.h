/* edt_lyr_tools_p.h
 *     What the layer operations of edt_lyr_tools.h share: the editor behind a
 *     number or a page, a command's fields read and set through the command
 *     language, entity properties, the popups' element builders and the
 *     change-or-create question. Private to the edt_lyr_* sources. */
#ifndef JOX_EDT_LYR_TOOLS_P_H
#define JOX_EDT_LYR_TOOLS_P_H

#include "edt.h"

#include "gui.h"
#include "gui_screen.h"
#include "dml_stp_fill.h"

#include <cstdio>
#include <cstring>

namespace edt_lyr_p {

/* The record of an editor in use, null otherwise. */
inline edt_struc *rec(int edt_num)
{
    if (edt_num < 0 || edt_num >= EDT_MAX_EDITORS)
        return nullptr;
    edt_struc *edt = edt__data_rec(edt_num);
    return L_PTR(edt) && edt->stpid != -1 ? edt : nullptr;
}

/* The editor stored in a popup page, -1 when none. */
inline int page_editor(int pd)
{
    int value = -1;
    if (gui__page_get_data(pd, &value) != E_OK)
        return -1;
    return value;
}

/* A text field of a command of the editor as an allocated copy (GEN_FREE). */
inline int get_text(int edt_num, const char *comm, const char *field, char **text_p)
{
    *text_p = nullptr;
    int cnum = -1;
    GEN_RAISE(gen__line_find(comm, edt_num, &cnum));
    gen_line_arg_struc arg;
    arg.name = field;
    arg.val.p = text_p;
    GEN_RAISE(gen__line_get_args(cnum, &arg, 1, 0));
    return E_OK;
}

/* A text field cut to a name's bound (LEN_NAME); a longer text is the
 * failed check cond, returning fail_status after the cut. */
inline int get_name(int edt_num, const char *comm, const char *field, char *name, int fail_status, const char *cond)
{
    char *t = nullptr;
    GEN_RAISE(get_text(edt_num, comm, field, &t));
    const bool fits = !t || std::strlen(t) <= LEN_NAME;
    gen__str_cpy(name, t ? t : "", LEN_NAME);
    if (t)
        GEN_FREE(t);
    if (!fits) {
        gen__log_report("INTERNAL", "%s at %s %d\n", cond, __FILE__, __LINE__);
        gen__err_sound();
        return fail_status;
    }
    return E_OK;
}

/* An option (its index) or an integer field. */
inline int get_word(int edt_num, const char *comm, const char *field, int *value_p)
{
    int cnum = -1;
    GEN_RAISE(gen__line_find(comm, edt_num, &cnum));
    gen_line_arg_struc arg;
    arg.name = field;
    arg.val.p = value_p;
    GEN_RAISE(gen__line_get_args(cnum, &arg, 1, 0));
    return E_OK;
}

/* Sets a text field of a command for its next run, without running it. */
inline int set_text(int edt_num, const char *comm, const char *field, const char *text)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR(win) && L_PTR(win->set_args), EDT_LYR_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, comm, 1, field, EDT_ARG_TEXT, text));
    return E_OK;
}

/* The frame's field setter: the field, then the popup shown again. */
inline int set_field(int edt_num, const char *comm, const char *field, const char *text)
{
    GEN_RAISE(set_text(edt_num, comm, field, text));
    int screen_num = -1;
    GEN_RAISE(gui__screen_find(edt_num, comm, &screen_num));
    GEN_ASSERT(screen_num >= 0, EDT_LYR_STATUS_ARG);
    GEN_RAISE(gui__screen_refresh(screen_num));
    return E_OK;
}

inline int ent_int(int id, const char *prop, int32_t *v)
{
    dml_data_arg a = DML_ARG(prop, v);
    GEN_RAISE(dml__data_get(id, &a, 1));
    return E_OK;
}

inline int ent_name(int id, char *name)
{
    dml_data_arg a = DML_ARG("name", name);
    GEN_RAISE(dml__data_get(id, &a, 1));
    return E_OK;
}

/* A layer of a step by name, NULL_DID when there is none. */
inline int find_lyr(int stpid, const char *name, int *lyrid_p)
{
    int32_t exists = 0;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &exists, lyrid_p));
    if (!exists)
        *lyrid_p = NULL_DID;
    return E_OK;
}

/* "Layer - %s will be changed. Continue ?" for a layer of the step, "Layer
 * - %s does not exist. Create it ?" for a missing one: 0 for Yes, 131013. */
inline int ask_change_or_create(int edt_num, int stpid, const char *name)
{
    int lyrid = NULL_DID;
    GEN_RAISE(find_lyr(stpid, name, &lyrid));
    char question[LEN_DESC + 1] = "";
    std::snprintf(question, sizeof(question),
                  gen__nls_nlst(lyrid != NULL_DID ? GEN_NLS_KEY("Layer - %s will be changed. Continue ?")
                                                  : GEN_NLS_KEY("Layer - %s does not exist. Create it ?")),
                  name);
    GEN_RAISE(edt__lyr_ask(edt_num, question));
    return E_OK;
}

/* ---- element builders of the popups ---- */

inline gui_page_e_struc el(unsigned type, const char *name, const char *text, short row, gui_page_cb cb,
                           const void *ext)
{
    return edt__gdi_page_element(type, name, "cbr12", text, row, cb, ext);
}

inline gui_page_textf_struc textf(int columns)
{
    gui_page_textf_struc t{};
    t.columns = columns;
    t.rows = 1;
    t.font = "cbr12";
    return t;
}

inline gui_page_opt_struc option(const char **texts, int n)
{
    gui_page_opt_struc o{};
    o.num_options = n;
    o.options = texts;
    o.opt_font = "cbr12";
    return o;
}

/* A name field's list button: the "Layers Popup" of every layer of the
 * editor's step, its choice handed to rtn. */
inline int list_lyrs(int pd, int type_mask, edt_lyr_list_rtn rtn)
{
    const int edt_num = page_editor(pd);
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    GEN_RAISE(edt__lyr_lyrs_popup(edt_num, edt->stpid, pd, nullptr, -1, type_mask, 0, 0, rtn));
    return E_OK;
}

} // namespace edt_lyr_p

#endif
