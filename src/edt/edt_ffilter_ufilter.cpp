/* edt_ffilter_ufilter.cpp
 *     User filters of the Features Filter popup: the "Save User Filter"
 *     dialog saves the filter "popup" as a user filter of the library job,
 *     guarded by the library's check-out; "User Filter ..." lists the saved
 *     ones and applies the chosen one through its journalled command lines;
 *     the hook filters of "sel_lines_length". */
#include "edt.h"

#include "csn.h"
#include "gui.h"
#include "iol.h"

#include "gui_util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#define ARG EDT_FFILTER_STATUS_ARG
#define LOCK_ASK 2
#define LOCK_OUT 1
#define LOCK_IN 0

namespace {

gui_page_textf_struc name_ext = {30, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_textf_struc desc_ext = {30, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};
gui_page_e_struc save_elems[7];
bool built = false;

void build()
{
    if (built)
        return;
    built = true;
    const int U = EDT_FFILTER_BG_USUAL;
    int i = 0;
    save_elems[i++] = gui__util_elem(GUI_PAGE_E_TEXTF, "filter_name", EDT_FFILTER_BG_FIELD, "cbr12", "Name:     ", 0,
                                     -1, -2, -1, -2, nullptr, 0, &name_ext);
    save_elems[i++] = gui__util_elem(GUI_PAGE_E_LABELS, "desc_label", 999999, "cbr12", "Description: ", 0, -3, -2,
                                     -1, -2, nullptr, 0, nullptr);
    save_elems[i++] = gui__util_elem(GUI_PAGE_E_TEXTF, "filter_desc", EDT_FFILTER_BG_FIELD, "cbr12", nullptr, 0, -3,
                                     -2, -1, -2, nullptr, 0, &desc_ext);
    save_elems[i++] = gui__util_elem(GUI_PAGE_E_HSEP, "sep", 328068, "cbr12", nullptr, 0, -3, -2, -1, -2, nullptr, 0,
                                     nullptr);
    save_elems[i++] = gui__util_elem(GUI_PAGE_E_BUTTON, "ok", U, "cbr12", "OK", 0, -3, -2, -1, -2,
                                     edt__ffilter_ufilter_save_ok, 0, nullptr);
    save_elems[i++] = gui__util_elem(GUI_PAGE_E_BUTTON, "cancel", U, "cbr12", "Cancel", 1, -3, -2, -3, -2,
                                     edt__ffilter_ufilter_save_cancel, 0, nullptr);
    save_elems[i] = gui_page_e_struc{};
}

/* The editor of a page (the popup's or the dialog's), or nullptr. */
edt_struc *page_edt(int pd, int *edt_num_p)
{
    int edt_num = -1;
    if (pd < 0 || gui__page_get_data(pd, &edt_num) != E_OK)
        return nullptr;
    *edt_num_p = edt_num;
    return edt__data_rec(edt_num);
}

/* The library's name, empty when no library job is open. */
int lib_name(char *name_p)
{
    name_p[0] = '\0';
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    if (IS_JOB(libid)) {
        dml_data_arg a = DML_ARG("name", name_p);
        GEN_RAISE(dml__data_get(libid, &a, 1));
    }
    return E_OK;
}

/* The check-out service's answer for the library. */
int lock_state(int *checked_out_p, char *holder_p)
{
    *checked_out_p = 0;
    holder_p[0] = '\0';
    char name[LEN_NAME + 1];
    GEN_RAISE(lib_name(name));
    GEN_RAISE(csn__lock_checkinout(LOCK_ASK, name, checked_out_p, holder_p));
    return E_OK;
}

/* Deletes a half-made user filter; its failure is only reported. */
void drop_filter(int ufid)
{
    if (ufid != NULL_DID) {
        int s = dml__ufilter_delete(ufid);
        GEN_CHECK(s == E_OK);
    }
}

} // namespace

/* edt__ffilter_name_cmp
 *     Names compared without regard to case. */
int edt__ffilter_name_cmp(const char *a, const char *b)
{
    return strcasecmp(a ? a : "", b ? b : "");
}

/* edt__ffilter_message
 *     A modal message over the page, at most 999 characters of text. */
int edt__ffilter_message(int pd, const char *text)
{
    char buf[1000];
    gen__str_cpy(buf, text ? text : "", sizeof(buf) - 1);
    GEN_RAISE(gui__page_message_box(pd, buf));
    return E_OK;
}

/* edt__ffilter_ufilter_save_open
 *     "Save...": the editor's "Save User Filter" dialog, made once. */
int edt__ffilter_ufilter_save_open(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    edt_struc *edt = page_edt(pd, &edt_num);
    GEN_ASSERT(L_PTR(edt) && edt->ufilter_edit_p != NULL, ARG);
    if (*edt->ufilter_edit_p < 0) {
        build();
        gui_page_struc page{};
        page.bg = 328068;
        page.close_cb = edt__ffilter_ufilter_save_cancel;
        int new_pd = -1;
        GEN_RAISE(gui__page_create_dialog("Save User Filter", 0, pd, name, 0, 0, 0, 0, 1, &page, save_elems, &new_pd,
                                          nullptr, nullptr, 0));
        GEN_RAISE(gui__page_set_data(new_pd, edt_num));
        *edt->ufilter_edit_p = new_pd;
    }
    GEN_RAISE(gui__page_show(*edt->ufilter_edit_p));
    gui__x_process_events();
    return E_OK;
}

/* edt__ffilter_ufilter_save_ok
 *     "OK": an empty name is refused; an existing name is overwritten only
 *     after "Overwrite" and when the old filter could be deleted. */
int edt__ffilter_ufilter_save_ok(int pd, const char *, gui_page_resp_struc *)
{
    char name[LEN_NAME + 1] = "", desc[DML_UFILTER_LEN_DESC + 1] = "";
    GEN_RAISE(gui__page_get_text(pd, "filter_name", name, sizeof(name)));
    gen__str_trim_space(name);
    if (name[0] == '\0') {
        GEN_RAISE(edt__ffilter_message(pd, "User Filter name cannot be empty."));
        return E_OK;
    }
    GEN_RAISE(gui__page_get_text(pd, "filter_desc", desc, sizeof(desc)));
    int exists = 0;
    GEN_RAISE(dml__ufilter_exists(name, &exists));
    if (exists) {
        int ok = 0;
        GEN_RAISE(gui__util_question(pd, "The user filter already exists!", "Overwrite", "Cancel", &ok));
        GEN_RAISE(gui__page_hide(pd));
        if (!ok)
            return E_OK;
        int deleted = 0;
        GEN_RAISE(edt__ffilter_ufilter_delete(pd, name, &deleted));
        if (!deleted)
            return E_OK;
    }
    GEN_RAISE(edt__ffilter_ufilter_save(pd, name, desc));
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* edt__ffilter_ufilter_save_cancel: hides the dialog. */
int edt__ffilter_ufilter_save_cancel(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* edt__ffilter_ufilter_save
 *     Saves the editor's filter "popup" as a user filter of the library and
 *     writes it. A library held by another user stops it; a check-out that
 *     fails stops it; a check-out it made is given back on every path. */
int edt__ffilter_ufilter_save(int pd, const char *name, const char *desc)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(desc), ARG);
    int checked_out = 0, mine = 0;
    GEN_RAISE(edt__ffilter_lib_lock_check(pd, &checked_out, &mine, 1));
    if (checked_out && !mine)
        return E_OK;
    bool took = false;
    if (!checked_out) {
        int ok = 0;
        int status = edt__ffilter_lib_checkout(pd, &ok);
        took = true;
        if (status != E_OK) {
            int s = edt__ffilter_lib_checkin();
            GEN_CHECK(s == E_OK);
            GEN_TRACE();
            return status;
        }
    }
    int ufid = NULL_DID;
    int status = dml__ufilter_create(name, desc, &ufid);
    int edt_num = -1;
    edt_struc *edt = nullptr;
    if (status == E_OK) {
        edt = page_edt(pd, &edt_num);
        if (!edt)
            status = ARG;
    }
    char **lines = nullptr;
    int num = 0;
    if (status == E_OK) {
        edt_f_filter *entry = nullptr;
        status = edt__ffilter_find(edt_num, EDT_FFILTER_POPUP, &entry, nullptr);
        if (status != E_OK)
            status = ARG;
        else
            status = edt__ffilter_cmd_lines(edt_num, EDT_FFILTER_POPUP, &entry->f_filter, entry->profile, 1, &lines,
                                            &num);
    }
    for (int i = 0; status == E_OK && i < num; i++)
        status = dml__ufilter_add_cmd(ufid, lines[i]);
    if (lines)
        gen__str_list_free(lines, num);
    if (status == E_OK)
        status = iol__corsane_save_ufilters(ufid);
    if (status != E_OK)
        drop_filter(ufid);
    if (took) {
        int s = edt__ffilter_lib_checkin();
        if (status == E_OK && s != E_OK) {
            drop_filter(ufid);
            status = s;
        }
    }
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* edt__ffilter_ufilter_delete
 *     Deletes a user filter of the library with its file, when this user
 *     holds (or could take) the library's check-out. */
int edt__ffilter_ufilter_delete(int pd, const char *name, int *deleted_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(deleted_p), ARG);
    *deleted_p = 0;
    if (pd == -1)
        return E_OK;
    int ufid = NULL_DID;
    GEN_RAISE(dml__ufilter_find(name, &ufid));
    int checked_out = 0, mine = 0;
    GEN_RAISE(edt__ffilter_lib_lock_check(pd, &checked_out, &mine, 1));
    bool took = false;
    if (!checked_out) {
        int ok = 0;
        GEN_RAISE(edt__ffilter_lib_checkout(pd, &ok));
        took = ok != 0;
        mine = ok;
    }
    if (!mine)
        return E_OK;
    int status = E_OK;
    if (ufid != NULL_DID) {
        char path[LEN_PATH + 1];
        status = iol__corsane_ufilter_path(ufid, path, true);
        if (status == E_OK)
            status = gen__fs_remove(path, 0);
        if (status == E_OK)
            status = dml__ufilter_delete(ufid);
    }
    if (took) {
        int libid = NULL_DID;
        if (dml__data_get_libid(&libid) == E_OK) {
            int s = wox__comm_exec_matrix_layer_sub_type(libid, 1);
            GEN_CHECK(s == E_OK);
        }
        int s = edt__ffilter_lib_checkin();
        if (status == E_OK)
            status = s;
    }
    GEN_RAISE(status);
    *deleted_p = 1;
    return E_OK;
}

/* edt__ffilter_ufilter_list
 *     "User Filter ...": the sorted titles in a "User Defined Filters" list. */
int edt__ffilter_ufilter_list(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    edt_struc *edt = page_edt(pd, &edt_num);
    GEN_ASSERT(L_PTR(edt), ARG);
    char **titles = nullptr;
    int num = 0;
    GEN_RAISE(edt__ffilter_ufilter_titles(&titles, &num));
    std::vector<const char *> items(titles, titles + num);
    std::sort(items.begin(), items.end(),
              [](const char *a, const char *b) { return edt__ffilter_name_cmp(a, b) < 0; });
    gui_util_list_ext_struc ext{};
    ext.title = "User Defined Filters";
    ext.ok_cb = edt__ffilter_ufilter_list_cb;
    int status = gui__util_list_popup_do(pd, name, items.data(), (int)items.size(), edt_num, &ext, 450, 500);
    gen__str_list_free(titles, num);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__ffilter_ufilter_list_cb
 *     A chosen title: the popup filter reset, then the user filter applied. */
int edt__ffilter_ufilter_list_cb(int edt_num, const char *title)
{
    if (!title || !*title)
        return E_OK;
    int ufid = NULL_DID;
    GEN_RAISE(edt__ffilter_ufilter_of_title(title, &ufid));
    GEN_RAISE(edt__ffilter_popup_reset_all(edt_num));
    GEN_RAISE(edt__ffilter_ufilter_apply(edt_num, ufid));
    return E_OK;
}

/* edt__ffilter_popup_reset_all
 *     The four resets of "popup" and "clear_highlight", stopping at the
 *     first failure. */
int edt__ffilter_popup_reset_all(int edt_num)
{
    static const char *const lines[] = {"filter_adv_reset,filter_name=popup", "filter_atr_reset,filter_name=popup",
                                        "filter_comp_reset,filter_name=popup", "filter_reset,filter_name=popup",
                                        "clear_highlight"};
    for (const char *line : lines)
        GEN_RAISE(edt__ffilter_cmd_line_run(edt_num, line));
    return E_OK;
}

/* edt__ffilter_ufilter_apply
 *     Runs the user filter's lines in order; the first failure stops the
 *     rest. A user filter id of -1 does nothing. */
int edt__ffilter_ufilter_apply(int edt_num, int ufilter_id)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (ufilter_id == NULL_DID)
        return E_OK;
    int num = 0;
    GEN_RAISE(dml__ufilter_num_cmds(ufilter_id, &num));
    std::vector<char> line(DML_UFILTER_LEN_CMD + 1);
    for (int i = 0; i < num; i++) {
        GEN_RAISE(dml__ufilter_get_cmd(ufilter_id, i, line.data(), DML_UFILTER_LEN_CMD));
        GEN_RAISE(edt__ffilter_cmd_line_run(edt_num, line.data()));
    }
    return E_OK;
}

/* edt__ffilter_udf_apply
 *     Runs the hook script for the hook filter of a title; 139001 and
 *     nothing run when no hook filter has that title. */
int edt__ffilter_udf_apply(int edt_num, const char *title)
{
    GEN_ASSERT(L_PTR(title), ARG);
    char name[EDT_HOOK_FIELD];
    GEN_RAISE(edt__ffilter_hook_name_of(title, name));
    GEN_RAISE(edt__ffilter_hook_run(edt_num, name));
    return E_OK;
}

/* edt__ffilter_lib_lock_check
 *     Whether the library is checked out, and by this user (an empty
 *     holder); in the direct-access mode it always counts as this user's.
 *     With report, another holder is named in a message. */
int edt__ffilter_lib_lock_check(int pd, int *checked_out_p, int *mine_p, int report)
{
    GEN_ASSERT(L_PTR(checked_out_p) && L_PTR(mine_p), ARG);
    *checked_out_p = *mine_p = 0;
    int checked_out = 0;
    char holder[LEN_NAME + 1] = "";
    GEN_RAISE(lock_state(&checked_out, holder));
    if (csn__ver_is_direct_access(2)) {
        checked_out = 1;
        holder[0] = '\0';
    }
    if (!checked_out)
        return E_OK;
    *checked_out_p = 1;
    if (holder[0] == '\0') {
        *mine_p = 1;
        return E_OK;
    }
    if (report) {
        char text[200];
        std::snprintf(text, sizeof(text), "Library checked out by %s. Cannot continue.", holder);
        GEN_RAISE(edt__ffilter_message(pd, text));
    }
    return E_OK;
}

/* edt__ffilter_lib_checkout
 *     Checks the library out for this user; ok only when the service then
 *     reports it checked out by nobody else (always in direct access). */
int edt__ffilter_lib_checkout(int pd, int *ok_p)
{
    GEN_ASSERT(L_PTR(ok_p), ARG);
    *ok_p = 0;
    char name[LEN_NAME + 1];
    GEN_RAISE(lib_name(name));
    int checked_out = 0;
    char holder[LEN_NAME + 1] = "";
    GEN_RAISE(lock_state(&checked_out, holder));
    if (!csn__ver_is_direct_access(2)) {
        if (!checked_out) {
            GEN_RAISE(csn__lock_checkinout_comm(LOCK_OUT, 0, name, 0));
            GEN_RAISE(lock_state(&checked_out, holder));
            if (!checked_out || holder[0] != '\0')
                return E_OK;
        } else if (holder[0] != '\0') {
            char text[200];
            std::snprintf(text, sizeof(text), "Library checked out by %s, Can not continue.", holder);
            GEN_RAISE(edt__ffilter_message(pd, text));
            return E_OK;
        }
    }
    *ok_p = 1;
    return E_OK;
}

/* edt__ffilter_lib_checkin
 *     Gives the library's check-out back. */
int edt__ffilter_lib_checkin(void)
{
    char name[LEN_NAME + 1];
    GEN_RAISE(lib_name(name));
    GEN_RAISE(csn__lock_checkinout_comm(LOCK_IN, 0, name, 0));
    return E_OK;
}

/* edt__ffilter_ufilter_slot_clear
 *     Forgets the save dialog's page. */
int edt__ffilter_ufilter_slot_clear(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(edt->ufilter_edit_p), ARG);
    *edt->ufilter_edit_p = -1;
    return E_OK;
}

/* edt__ffilter_ufilter_dialog_destroy
 *     Destroys the save dialog when it exists. */
int edt__ffilter_ufilter_dialog_destroy(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(edt->ufilter_edit_p), ARG);
    if (*edt->ufilter_edit_p >= 0)
        GEN_RAISE(gui__page_destroy(*edt->ufilter_edit_p, 1));
    *edt->ufilter_edit_p = -1;
    return E_OK;
}
