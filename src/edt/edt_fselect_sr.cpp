/* edt_fselect_sr.cpp
 *     Repeats of the selected features: a grid of copies within their own
 *     layer, and the copies into the same-named layer of a panel step at
 *     every place where the panel repeats this step (not undoable, so the
 *     popup asks first). */
#include "edt.h"
#include "edt_fselect_p.h"

#include "gui.h"

#include <cstdio>
#include <cstring>

namespace {

dml_f_online_struc *online_of(edt_ochk_struc *ochk)
{
    return ochk ? &ochk->online : nullptr;
}

} // namespace

/* edt__fselect_move_repeat_dest_lyr
 *     The panel step by name in the editor's job and its layer named like
 *     the source layer, read. Returns 0, 133012 (no such step), 133001. */
int edt__fselect_move_repeat_dest_lyr(int edt_num, int src_lyrid, const char *step, int *stpid_p, int *lyrid_p)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (step) && L_PTR (stpid_p) && L_PTR (lyrid_p), EDT_FSELECT_STATUS_ARG);
    *stpid_p = *lyrid_p = NULL_DID;
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(edt->stpid, &jobid));
    int32_t exists = 0;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, step, jobid, 8, &exists, stpid_p));
    if (!exists) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_NO_STP;
    }
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(src_lyrid, name));
    exists = 0;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, *stpid_p, 0, &exists, lyrid_p));
    if (!exists)
        return FSEL_BAD("exists");
    GEN_RAISE(dml__f_lyr_read(*lyrid_p, 1));
    if (*lyrid_p <= NULL_DID)
        return FSEL_BAD("*dest_lyrid_p > NULL_DID");
    return E_OK;
}

/* edt__fselect_move_repeat
 *     Operation 50 on one layer, which must be the contour editor's
 *     temporary layer (a service of the full system): the selection copied
 *     into the panel at every repeat of this step, the originals deleted
 *     with delete_orig. Nothing of it is undoable. Returns 0, 133001,
 *     133012, 133044, or the copy's status. */
int edt__fselect_move_repeat(int edt_num, int lyrid, int find_mode, fselect *fs, int *num_changed_p,
                             edt_ochk_struc *ochk)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    char step[LEN_NAME + 1];
    gen__str_cpy(step, fs->u.move_sr.dest_step, LEN_NAME);
    /* the stub names no layer: the gate is closed in this system */
    int tmp_lyrid = NULL_DID;
    GEN_RAISE(edt__cont_tmp_lyr(edt_num, &tmp_lyrid));
    if (lyrid != tmp_lyrid)
        return FSEL_BAD("src_lyrid == tmp_lyrid");
    int total = 0;
    GEN_RAISE(edt__fselect_count(edt_num, &total));
    if (total <= 0) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_NONE_SEL;
    }
    int dest_stp = NULL_DID, dest_lyr = NULL_DID;
    GEN_RAISE(edt__fselect_move_repeat_dest_lyr(edt_num, lyrid, step, &dest_stp, &dest_lyr));
    GEN_RAISE(dml__fglobal_move_to_sr(edt->stpid, lyrid, dest_stp, fs->u.move_sr.x_repeats, fs->u.move_sr.y_repeats,
                                      find_mode, num_changed_p, dest_lyr, online_of(ochk)));
    if (fs->u.move_sr.delete_orig) {
        int deleted = 0;
        GEN_RAISE(dml__fglobal_delete(lyrid, find_mode, nullptr, 1, &deleted, online_of(ochk)));
        GEN_RAISE(edt__lyr_modified(edt_num, lyrid));
    }
    int other = -1;
    if (edt__data_find_stp(dest_stp, &other) == E_OK && other >= 0) {
        GEN_RAISE(edt__lyr_modified(other, dest_lyr));
        GEN_RAISE(edt__gdisp_redraw(other));
    }
    return E_OK;
}

/* edt__fselect_copy_repeat
 *     Operation 28: the features copied at every (i dx, j dy) of an nx by ny
 *     grid but (0, 0). */
EDT_FSELECT_WORKER(edt__fselect_copy_repeat)
{
    GEN_ASSERT(L_PTR (edt_fselect_rec(edt_num)) && L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    if (modified_p)
        *modified_p = 1;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 1, 0));
    GEN_RAISE(dml__fglobal_repeat(lyrid, find_mode, nullptr, fs->u.copy_repeat.nx, fs->u.copy_repeat.ny,
                                  fs->u.copy_repeat.dx, fs->u.copy_repeat.dy, num_changed_p, online_of(ochk)));
    return E_OK;
}

/* edt__fselect_move_repeat_check
 *     "Operation cannot be undone. Continue ?": No gives 133007 (silent). */
int edt__fselect_move_repeat_check(int edt_num)
{
    GEN_RAISE(edt__fselect_ask(edt_num, gen__nls_nlst(GEN_NLS_KEY("Operation cannot be undone. Continue ?"))));
    return E_OK;
}

/* edt__fselect_move_repeat_field_set
 *     The chosen step into "dest_step" of "sel_move_repeat" and its popup. */
int edt__fselect_move_repeat_field_set(int edt_num, const char *name)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, "sel_move_repeat", 1, "dest_step", EDT_ARG_TEXT, name ? name : ""));
    int screen = -1;
    GEN_RAISE(gui__screen_find(edt_num, "sel_move_repeat", &screen));
    if (screen < 0)
        return FSEL_BAD("screen_num >= 0");
    GEN_RAISE(gui__screen_refresh(screen));
    return E_OK;
}

int edt__fselect_move_repeat_stp_cb(int edt_num, const char *name)
{
    GEN_RAISE(edt__fselect_move_repeat_field_set(edt_num, name));
    return E_OK;
}

/* "dest_step_pb": the job's steps to choose (a bell without a job). */
int edt__fselect_move_repeat_stp_pb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__fselect_popup_editor(pd, &edt_num));
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FSELECT_STATUS_ARG);
    int jobid = NULL_DID;
    if (dml__data_jobid_get(edt->stpid, &jobid) != E_OK || jobid == NULL_DID) {
        gui__x_beep(50);
        return E_OK;
    }
    GEN_RAISE(edt__stp_steps_popup(edt_num, jobid, 0, 0, 0, pd, name, 0, 0, edt__fselect_move_repeat_stp_cb));
    return E_OK;
}
