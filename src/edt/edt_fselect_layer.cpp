/* edt_fselect_layer.cpp
 *     Copy and move of the selected features to another layer of the
 *     editor's step: the copies may be shifted, inverted and resized, the
 *     move deletes the features from their own layer; with the popups'
 *     layer choosers and the question that creates a missing layer. */
#include "edt.h"
#include "edt_fselect_p.h"

#include "gui.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

dml_f_online_struc *online_of(edt_ochk_struc *ochk)
{
    return ochk ? &ochk->online : nullptr;
}

/* The target layer by name, created in the step when the editor has none. */
int target_of(int edt_num, const char *name, int *lyrid_p)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FSELECT_STATUS_ARG);
    *lyrid_p = NULL_DID;
    if (edt__lyr_find_by_name(edt_num, name, lyrid_p) == E_OK && *lyrid_p != NULL_DID)
        return E_OK;
    int exists = 0;
    GEN_RAISE(dml__data_lyr_add(edt->stpid, name, nullptr, 0, &exists, lyrid_p));
    return E_OK;
}

/* Copies the features of lyrid that pass find_mode into target, shifted and
 * inverted by the transform, the copies resized by size. */
int copy_into(int edt_num, int lyrid, int target, int find_mode, const mat_trans_struc *t, int size, int undo_id,
              edt_ochk_struc *ochk, bool save)
{
    GEN_RAISE(dml__f_lyr_read(target, 0));
    int first_new = 0;
    GEN_RAISE(dml__f_num_f(target, &first_new));
    if (save)
        GEN_RAISE(edt__fselect_save(target, edt_num, undo_id, 1, 0));
    dml_fglobal_copy_struc c{};
    c.s_lyrid = lyrid;
    c.d_lyrid = target;
    c.mode = find_mode;
    c.trans = t;
    c.online = online_of(ochk);
    GEN_RAISE(dml__fglobal_copy(&c));
    if (size != 0) {
        int num = 0;
        GEN_RAISE(dml__f_num_f(target, &num));
        for (int i = first_new; i < num; i++) {
            dml_f_struc f{};
            GEN_RAISE(dml__f_get(target, i, &f, __FILE__, __LINE__));
            if (F_DELETE(&f)) {
                dml__f_arr_free(&f, 1);
                continue;
            }
            int new_sym = 0;
            int status = dml__f_resize(&f, size, &new_sym);
            if (status == E_OK)
                status = dml__f_replace(target, &f, 2, 0, online_of(ochk));
            dml__f_arr_free(&f, 1);
            GEN_RAISE(status);
        }
    }
    GEN_RAISE(edt__lyr_modified(edt_num, target));
    return E_OK;
}

mat_trans_struc trans_of(int dx, int dy, int invert)
{
    mat_trans_struc t{};
    t.offset.x = dx;
    t.offset.y = dy;
    t.negative = invert ? 1 : 0;
    return t;
}

/* A name copied into a buffer of LEN_NAME, reported and cut when longer. */
void name_copy(char *buf, const char *name, const char *cond)
{
    if (std::strlen(name) > LEN_NAME)
        edt_fselect_bad(cond, __FILE__, __LINE__);
    gen__str_cpy(buf, name, LEN_NAME);
}

} // namespace

/* edt__fselect_copy_other
 *     Operation 24: copies the features of a layer into the named layer
 *     (dest 0) or into every other affected layer (dest 1, from the only
 *     layer holding a selection, the work layer). The source is unchanged.
 *     Returns 0, 133014 (onto itself, or one affected layer), 133021 (a
 *     selection on several layers), 133022 (no work layer, or a selection
 *     off it), 133001, or a callee's status. */
EDT_FSELECT_WORKER(edt__fselect_copy_other)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    if (modified_p)
        *modified_p = 0;
    char name[LEN_NAME + 1];
    name_copy(name, fs->u.copy_other.layer, "(STRLEN(fselect->u.copy_other.layer) <= (sizeof(name)-1))");
    const mat_trans_struc t = trans_of(fs->u.copy_other.dx, fs->u.copy_other.dy, fs->u.copy_other.invert);
    std::vector<int> targets;
    if (fs->u.copy_other.dest == 0) {
        int target = NULL_DID;
        GEN_RAISE(target_of(edt_num, name, &target));
        if (target == lyrid) {
            GEN_TRACE();
            return EDT_FSELECT_STATUS_SAME_LYR;
        }
        targets.push_back(target);
    } else if (fs->u.copy_other.dest == 1) {
        int work = NULL_DID;
        GEN_RAISE(edt__lyr_work_lyr(edt_num, 0, &work));
        if (work == NULL_DID) {
            GEN_TRACE();
            return EDT_FSELECT_STATUS_NOT_WORK;
        }
        dml_id_list_struc affected{};
        GEN_RAISE(edt__lyr_affected_list(edt_num, 1, &affected));
        std::vector<int> list(affected.ids, affected.ids + affected.num_ids);
        if (affected.ids)
            GEN_FREE(affected.ids);
        if (list.empty())
            return E_OK;
        if (list.size() == 1) {
            GEN_TRACE();
            return EDT_FSELECT_STATUS_SAME_LYR;
        }
        int source = NULL_DID;
        for (int id : list) {
            int n = 0;
            GEN_RAISE(dml__f_num_select(id, &n));
            if (n <= 0)
                continue;
            if (source != NULL_DID) {
                GEN_TRACE();
                return EDT_FSELECT_STATUS_SEL_LYRS;
            }
            source = id;
        }
        if (source != NULL_DID && source != work) {
            GEN_TRACE();
            return EDT_FSELECT_STATUS_NOT_WORK;
        }
        if (source == NULL_DID)
            source = work;
        if (lyrid != source)
            return E_OK;
        targets = list;
    } else {
        return FSEL_BAD("0");
    }
    for (int target : targets) {
        if (target == lyrid)
            continue;
        GEN_RAISE(copy_into(edt_num, lyrid, target, find_mode, &t, fs->u.copy_other.size, undo_id, ochk, true));
    }
    return E_OK;
}

/* edt__fselect_move_other
 *     Operation 30: copies the features into the named layer (created when
 *     missing) and deletes them from their own; the source's limits are
 *     recomputed when any was deleted. Returns 0, 133014, 133001 or a
 *     callee's status. */
EDT_FSELECT_WORKER(edt__fselect_move_other)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    if (modified_p)
        *modified_p = 0;
    char name[LEN_NAME + 1];
    name_copy(name, fs->u.move_other.layer, "(STRLEN(fselect->u.move_other.layer) <= (sizeof(name)-1))");
    const mat_trans_struc t = trans_of(fs->u.move_other.dx, fs->u.move_other.dy, fs->u.move_other.invert);
    int target = NULL_DID;
    GEN_RAISE(target_of(edt_num, name, &target));
    if (target == lyrid) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_SAME_LYR;
    }
    GEN_RAISE(dml__f_lyr_read(target, 0));
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 2, find_mode));
    GEN_RAISE(edt__fselect_save(target, edt_num, undo_id, 1, 0));
    GEN_RAISE(copy_into(edt_num, lyrid, target, find_mode, &t, fs->u.move_other.size, undo_id, ochk, false));
    GEN_RAISE(dml__fglobal_delete(lyrid, find_mode, nullptr, 1, num_changed_p, online_of(ochk)));
    if (*num_changed_p > 0)
        GEN_RAISE(dml__f_lyr_calc_limits(lyrid));
    GEN_RAISE(edt__lyr_modified(edt_num, lyrid));
    return E_OK;
}

namespace {

int field_set(int edt_num, const char *comm, const char *field, const char *value)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, comm, 1, field, EDT_ARG_TEXT, value ? value : ""));
    int screen = -1;
    GEN_RAISE(gui__screen_find(edt_num, comm, &screen));
    if (screen < 0)
        return FSEL_BAD("screen_num >= 0");
    GEN_RAISE(gui__screen_refresh(screen));
    return E_OK;
}

} // namespace

int edt__fselect_copy_other_field_set(int edt_num, const char *field, const char *value)
{
    GEN_RAISE(field_set(edt_num, "sel_copy_other", field, value));
    return E_OK;
}

int edt__fselect_move_other_field_set(int edt_num, const char *field, const char *value)
{
    GEN_RAISE(field_set(edt_num, "sel_move_other", field, value));
    return E_OK;
}

int edt__fselect_copy_other_lyr_cb(int edt_num, const char *name)
{
    GEN_RAISE(edt__fselect_copy_other_field_set(edt_num, "target_layer", name));
    return E_OK;
}

int edt__fselect_move_other_lyr_cb(int edt_num, const char *name)
{
    GEN_RAISE(edt__fselect_move_other_field_set(edt_num, "target_layer", name));
    return E_OK;
}

/* edt__fselect_other_check
 *     The checks of the two popups after the questions: with dest 1 or an
 *     existing layer 0; else "Layer - %s does not exist. Create it ?" (No:
 *     133007, silent). */
int edt__fselect_other_check(int edt_num, int dest, const char *layer)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(edt__fselect_confirm(edt_num));
    if (dest == 1)
        return E_OK;
    char name[LEN_NAME + 1];
    name_copy(name, layer ? layer : "", "(STRLEN(name2) <= (sizeof(name)-1))");
    int32_t exists = 0;
    int id = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, edt->stpid, 0, &exists, &id));
    if (exists)
        return E_OK;
    char question[LEN_NAME + 80];
    std::snprintf(question, sizeof question, gen__nls_nlst(GEN_NLS_KEY("Layer - %s does not exist. Create it ?")),
                  name);
    GEN_RAISE(edt__fselect_ask(edt_num, question));
    return E_OK;
}

/* ---- the popups' callbacks and checks ---- */

namespace {

/* A command field of the editor's group as text (empty when unread). */
std::string comm_text(int edt_num, const char *comm, const char *field)
{
    int cnum = -1;
    if (gen__line_find(comm, edt_num, &cnum) != E_OK)
        return "";
    char *text = nullptr;
    gen_line_arg_struc arg{};
    arg.name = field;
    arg.val.p = &text;
    if (gen__line_get_args(cnum, &arg, 1, 0) != E_OK)
        return "";
    std::string s = text ? text : "";
    if (text)
        GEN_FREE(text);
    return s;
}

int comm_option(int edt_num, const char *comm, const char *field, int *value_p)
{
    int cnum = -1;
    GEN_RAISE(gen__line_find(comm, edt_num, &cnum));
    gen_line_arg_struc arg{};
    arg.name = field;
    arg.val.p = value_p;
    GEN_RAISE(gen__line_get_args(cnum, &arg, 1, 0));
    return E_OK;
}

int lyrs_popup(int pd, edt_lyr_list_rtn rtn)
{
    int edt_num = -1;
    GEN_RAISE(edt__fselect_popup_editor(pd, &edt_num));
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(edt__lyr_lyrs_popup(edt_num, edt->stpid, pd, nullptr, -1, -1, 0, 0, rtn));
    return E_OK;
}

} // namespace

/* "dest": the layer name offered for the first choice only. */
int edt__fselect_copy_other_dest_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    const int choice = L_PTR(resp) && resp->r.opt.num > 0 ? resp->r.opt.opts[0] : -1;
    if (choice != 0 && choice != 1)
        return FSEL_BAD("0");
    GEN_RAISE(gui__page_set_sensitivity(pd, "target_layer_pb", choice == 0));
    GEN_RAISE(gui__page_set_sensitivity(pd, "target_layer", choice == 0));
    return E_OK;
}

int edt__fselect_copy_other_lyr_pb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(lyrs_popup(pd, edt__fselect_copy_other_lyr_cb));
    return E_OK;
}

int edt__fselect_move_other_lyr_pb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(lyrs_popup(pd, edt__fselect_move_other_lyr_cb));
    return E_OK;
}

/* The checks before "sel_copy_other" and "sel_move_other". */
int edt__fselect_copy_other_check(int edt_num)
{
    int dest = 0;
    GEN_RAISE(comm_option(edt_num, "sel_copy_other", "dest", &dest));
    GEN_RAISE(edt__fselect_other_check(edt_num, dest, comm_text(edt_num, "sel_copy_other", "target_layer").c_str()));
    return E_OK;
}

int edt__fselect_move_other_check(int edt_num)
{
    GEN_RAISE(edt__fselect_other_check(edt_num, 0, comm_text(edt_num, "sel_move_other", "target_layer").c_str()));
    return E_OK;
}
