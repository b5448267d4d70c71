/* edt_lyr_frame.h (private to the layer-operation modules)
 *     The pieces every layer-operation popup repeats: the record of an editor
 *     in use, a popup field read or written through the command language,
 *     the popup made from its element table, a list button's choice shown in
 *     its field, the layers list of the editor's step under a button, the
 *     popup's opener and change-or-create confirmation, and the undo step
 *     a failed operation takes back. Each routine but take_back returns a
 *     status. */
#ifndef JOX_EDT_LYR_FRAME_H
#define JOX_EDT_LYR_FRAME_H

#include "edt.h"

#include "gui.h"
#include "gui_screen.h"

#include <cstdio>
#include <cstring>

namespace edt_lyr_frame {

/* The record of an editor in use, null otherwise. */
inline edt_struc *rec(int edt_num)
{
    if (edt_num < 0 || edt_num >= EDT_MAX_EDITORS)
        return nullptr;
    edt_struc *edt = edt__data_rec(edt_num);
    return L_PTR(edt) && edt->stpid != -1 ? edt : nullptr;
}

/* A text field of a command of the editor: an allocated copy (or null) the
 * caller frees with GEN_FREE. */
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

/* A text field copied into a name of LEN_NAME characters; a longer text is
 * cut and reported as the failed check cond with fail_status. */
inline int get_name(int edt_num, const char *comm, const char *field, char *name, int fail_status,
                    const char *cond)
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

/* An option (or integer) field of a command of the editor. */
inline int get_option(int edt_num, const char *comm, const char *field, int *index_p)
{
    int cnum = -1;
    GEN_RAISE(gen__line_find(comm, edt_num, &cnum));
    gen_line_arg_struc arg;
    arg.name = field;
    arg.val.p = index_p;
    GEN_RAISE(gen__line_get_args(cnum, &arg, 1, 0));
    return E_OK;
}

/* Sets one text field of a command for its next run. */
inline int set_text(int edt_num, const char *comm, const char *field, const char *text)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR(win) && L_PTR(win->set_args), EDT_LYR_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, comm, 1, field, EDT_ARG_TEXT, text));
    return E_OK;
}

/* A list's choice: the field set and shown in the open popup (131001 when
 * the popup is not open). */
inline int set_field(int edt_num, const char *comm, const char *field, const char *text)
{
    GEN_RAISE(set_text(edt_num, comm, field, text));
    int screen_num = -1;
    GEN_RAISE(gui__screen_find(edt_num, comm, &screen_num));
    GEN_ASSERT(screen_num >= 0, EDT_LYR_STATUS_ARG);
    GEN_RAISE(gui__screen_refresh(screen_num));
    return E_OK;
}

inline int get_int(int id, const char *prop, int32_t *v)
{
    dml_data_arg a = DML_ARG(prop, v);
    GEN_RAISE(dml__data_get(id, &a, 1));
    return E_OK;
}

inline int get_ent_name(int id, char *name)
{
    dml_data_arg a = DML_ARG("name", name);
    GEN_RAISE(dml__data_get(id, &a, 1));
    return E_OK;
}

/* An empty job field of a command of the editor primed with the name of
 * the editor's own job; cond is the check reported for a text too long. */
inline int set_own_job(int edt_num, const char *comm, const char *field, const char *cond)
{
    const edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_LYR_STATUS_ARG);
    char job[LEN_NAME + 1] = "";
    GEN_RAISE(get_name(edt_num, comm, field, job, EDT_LYR_STATUS_ARG, cond));
    if (job[0] != '\0')
        return E_OK;
    int32_t jobid = NULL_DID;
    GEN_RAISE(get_int(edt->stpid, "jobid", &jobid));
    GEN_RAISE(get_ent_name(jobid, job));
    GEN_RAISE(set_text(edt_num, comm, field, job));
    return E_OK;
}

/* The name of a layer handed to a popup's opener put into a field of its
 * command (lyrid -1: nothing to put). */
inline int set_lyr_field(int edt_num, const char *comm, const char *field, int lyrid)
{
    if (lyrid == -1)
        return E_OK;
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(get_ent_name(lyrid, name));
    GEN_RAISE(set_text(edt_num, comm, field, name));
    return E_OK;
}

/* The editor of a popup page (-1 when it has none). */
inline int page_editor(int pd)
{
    int value = -1;
    if (gui__page_get_data(pd, &value) != E_OK)
        return -1;
    return value;
}

/* One element of a popup's table in the popups' font. */
inline gui_page_e_struc el(unsigned type, const char *name, const char *text, short row, gui_page_cb cb,
                           const void *ext)
{
    return edt__gdi_page_element(type, name, "cbr12", text, row, cb, ext);
}

inline gui_page_textf_struc textf(int columns, gui_page_cb button_cb = nullptr)
{
    gui_page_textf_struc t{};
    t.columns = columns;
    t.rows = 1;
    t.font = "cbr12";
    if (button_cb) {
        t.label_mode = 2;
        t.button_cb = button_cb;
    }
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

/* Makes (or shows again) the popup of a command of the editor under the
 * window's menu bar; *screen_p its screen. */
inline int create(int edt_num, const char *comm, gui_screen_field_u_struc *fields, const char **comms,
                  gui_screen_before_rtn confirm, const gui_page_struc *page, gui_page_e_struc *elems,
                  const char *title, int *screen_p)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_LYR_STATUS_ARG);
    gui_screen_u_struc desc{fields, comms, 255, confirm, nullptr};
    GEN_RAISE(gui__screen_create(comm, &desc, page, elems, edt_num, edt_num, title, edt->units, edt->page,
                                 "menubar", 0, 0, 0, 0, screen_p));
    return E_OK;
}

/* The opener of a layer operation's popup: an editor without window gets
 * nothing (*screen_p -1); else the name of the layer given (lyrid -1: none)
 * is put into field, the element table is built and the popup is made (or
 * shown again). */
inline int open_popup(int edt_num, int lyrid, const char *field, void (*build)(), const char *comm,
                      gui_screen_field_u_struc *fields, const char **comms, gui_screen_before_rtn confirm,
                      const gui_page_struc *page, gui_page_e_struc *elems, const char *title, int *screen_p)
{
    *screen_p = -1;
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_LYR_STATUS_ARG);
    if (edt->page < 0)
        return E_OK;
    GEN_RAISE(set_lyr_field(edt_num, comm, field, lyrid));
    build();
    GEN_RAISE(create(edt_num, comm, fields, comms, confirm, page, elems, title, screen_p));
    return E_OK;
}

/* The layers list of the editor's step under a popup's button; the choice
 * goes to cb (editor, name). */
inline int lyrs_list(int pd, edt_lyr_list_rtn cb)
{
    const int edt_num = page_editor(pd);
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_LYR_STATUS_ARG);
    GEN_RAISE(edt__lyr_lyrs_popup(edt_num, edt->stpid, pd, nullptr, -1, -1, 0, 0, cb));
    return E_OK;
}

/* The question of a layer operation about one layer: the text of key (a
 * "%s" for the name) asked through the operations' question routine; 0 for
 * Yes, 131013 for No. */
inline int ask_named(int edt_num, const char *key, const char *name)
{
    char question[LEN_DESC + 1] = "";
    std::snprintf(question, sizeof(question), gen__nls_nlst(key), name);
    GEN_RAISE(edt__lyr_ask(edt_num, question));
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
    GEN_RAISE(ask_named(edt_num,
                        lyrid != NULL_DID ? GEN_NLS_KEY("Layer - %s will be changed. Continue ?")
                                          : GEN_NLS_KEY("Layer - %s does not exist. Create it ?"),
                        name));
    return E_OK;
}

/* The confirmation of an operation that writes the layer named by a field
 * of its command: the change-or-create question on that name. fail_status
 * answers an editor not in use and a name too long. */
inline int confirm_dest(int edt_num, const char *comm, const char *field, int fail_status)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), fail_status);
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(get_name(edt_num, comm, field, name, fail_status, "(STRLEN(name2) <= (sizeof(name)-1))"));
    GEN_RAISE(ask_change_or_create(edt_num, edt->stpid, name));
    return E_OK;
}

/* A layer of the editor's step by name (*lyrid_p -1 when missing). */
inline int find_in_step(const edt_struc *edt, const char *name, int *lyrid_p)
{
    *lyrid_p = NULL_DID;
    GEN_RAISE(find_lyr(edt->stpid, name, lyrid_p));
    return E_OK;
}

/* The status label of a command's open popup set to text; *pd_p its page,
 * -1 (and nothing set) when the popup is not open. */
inline int set_status_text(int edt_num, const char *comm, const char *text, int *pd_p)
{
    *pd_p = -1;
    int screen = -1;
    GEN_RAISE(gui__screen_find(edt_num, comm, &screen));
    if (screen < 0)
        return E_OK;
    GEN_RAISE(gui__screen_page_num(screen, pd_p));
    const gui_page_res_struc res[2] = {{"text", (intptr_t)text}, {}};
    GEN_RAISE(gui__page_set_values(*pd_p, "status", 1, nullptr, res, 1));
    return E_OK;
}

/* "layer does not exist - %s" in the log (tag ERROR) and 131010. */
inline int no_layer(const char *name)
{
    gen__log_report("ERROR", GEN_NLS_KEY("layer does not exist - %s"), name);
    GEN_TRACE();
    return EDT_LYR_STATUS_NO_LYR;
}

/* A layer name typed by the user: it must pass the entity-name rule whole
 * (refused, never cut): "Layer : %s" for 131010 and the rule's status. */
inline int check_new_name(const char *name)
{
    const int status = dml__data_check_name(name);
    if (status != E_OK) {
        gen__err_ext_set(EDT_LYR_STATUS_NO_LYR, gen__nls_nlst(GEN_NLS_KEY("Layer : %s")), name);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* A failed operation takes back the undo step it opened (undo_id -1:
 * none); an undo that fails too is reported. */
inline void take_back(int edt_num, int undo_id)
{
    if (undo_id < 0)
        return;
    int done = 0;
    const int s = dml__data_undo(edt_num, undo_id, nullptr, &done);
    GEN_CHECK(s == E_OK);
}

} // namespace edt_lyr_frame

#endif
