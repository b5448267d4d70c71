/* edt_fselect_sym.cpp
 *     A special symbol or a step made from the selected features of the
 *     affected layers, relative to a datum chosen in mouse state 103 or
 *     105, with the checks before their commands; and the step profile made
 *     from the selection (one surface, or the selected lines and arcs
 *     chained). An existing symbol or step of the name keeps its content
 *     until the new one is complete. */
#include "edt.h"
#include "edt_fselect_p.h"

#include "gui.h"
#include "gdm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

/* The undo stack that keeps an existing symbol or step while its new
 * content is made (one per editor, apart from the editors' own). */
int aside_stack(int edt_num)
{
    // Each editor gets its own aside stack id by offset, so editor 3 keeps its aside content on
    // stack 100003.
    return 100000 + edt_num;
}

// Lets the shared datum helpers serve both the symbol and the step datum: the member pointers pick
// which page handle and which stored X and Y in the per-editor state are read and written, and
// prompt is the guide text shown while the datum is picked.
struct datum_kind {
    bool sym;
    // The popup page that shows this datum; a negative value means there is no page, and
    // datum_show and datum_sensitive then return E_OK without doing anything.
    int32_t edt_fselect_g_struc::*page;
    int32_t edt_fselect_g_struc::*x;
    int32_t edt_fselect_g_struc::*y;
    const char *prompt;
};

// SYM is the kind that datum_pb pairs with mouse state 103, and STP below is paired with 105.
const datum_kind SYM = {true, &edt_fselect_g_struc::sym_page, &edt_fselect_g_struc::sym_datum_x,
                        &edt_fselect_g_struc::sym_datum_y, "<M1> - Select Symbol datum point"};
const datum_kind STP = {false, &edt_fselect_g_struc::stp_page, &edt_fselect_g_struc::stp_datum_x,
                        &edt_fselect_g_struc::stp_datum_y, "<M1> - Select Step datum point"};

// Formats the stored X and Y in the editor's units and writes them, after the translated "Datum :
// " prefix, into the page's "datum" label. With no per-editor state or no page it changes nothing.
int datum_show(int edt_num, const datum_kind &k)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    if (!g || g->*k.page < 0)
        return E_OK;
    edt_struc *edt = edt_fselect_rec(edt_num);
    char xs[64], ys[64], text[200];
    GEN_RAISE(dml__data_val2str(g->*k.x, edt->units, 0, 0, xs));
    GEN_RAISE(dml__data_val2str(g->*k.y, edt->units, 0, 0, ys));
    std::snprintf(text, sizeof text, "%s X = %s, Y = %s", gen__nls_nlst(GEN_NLS_KEY("Datum : ")), xs, ys);
    GEN_RAISE(gui__page_set_label(g->*k.page, "datum", text));
    return E_OK;
}

// Enables or disables the page's "datum" coordinate element, with the same early return as
// datum_show when there is no state or no page.
int datum_sensitive(int edt_num, const datum_kind &k, int on)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    if (!g || g->*k.page < 0)
        return E_OK;
    GEN_RAISE(edt__gcoord_elem_sensitive(edt_num, g->*k.page, "datum", on));
    return E_OK;
}

// Draws an anchor marker at the stored datum in the given mode. datum_press draws with mode 1 at
// the old point before storing the new datum and with mode 2 at the new point afterwards.
int datum_rb(int edt_num, const datum_kind &k, int mode)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR(g), EDT_FSELECT_STATUS_ARG);
    edt_rb_struc rb{};
    rb.type = EDT_RB_ANCHOR;
    rb.u.anchor.x = g->*k.x;
    rb.u.anchor.y = g->*k.y;
    rb.u.anchor.size = 12;
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, mode, 0));
    return E_OK;
}

// Shows k.prompt as the guide, together with the stored datum. If no window routine table or no
// set_guide routine is registered, it silently does nothing.
int datum_prompt(int edt_num, const datum_kind &k)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR(g), EDT_FSELECT_STATUS_ARG);
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    if (win && win->set_guide)
        GEN_RAISE(win->set_guide(edt_num, gen__nls_nlst(k.prompt), 1, 1, 1, g->*k.x, g->*k.y));
    return E_OK;
}

// Handles a press in the datum mouse state. Button 2 leaves the state by reapplying the editor's
// mouse mode, button 1 picks the datum, and any other button is ignored. x and y are in/out:
// snapping rewrites them, and it is the snapped values that are stored.
int datum_press(int edt_num, const datum_kind &k, int gd, int button, int *x, int *y)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR (g) && L_PTR (x) && L_PTR (y), EDT_FSELECT_STATUS_ARG);
    if (button == 2) {
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
        return E_OK;
    }
    if (button != 1)
        return E_OK;
    // The marker is drawn at the old datum before the store and at the new one after it, then the
    // label and the guide are refreshed, so marker, label and guide all end on the same point.
    GEN_RAISE(datum_rb(edt_num, k, 1));
    GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, -1, x, y));
    g->*k.x = *x;
    g->*k.y = *y;
    GEN_RAISE(datum_rb(edt_num, k, 2));
    GEN_RAISE(datum_show(edt_num, k));
    GEN_RAISE(datum_prompt(edt_num, k));
    return E_OK;
}

/* The layer's name, its travel mode and selected count; skip it when it is
 * to be worked on its selection and has none. */
int layer_mode(int edt_num, int lyrid, int total, int *find_mode_p, bool *skip_p)
{
    int num_sel = 0;
    // Every caller counts the selection once before its layer loop and passes that same total to
    // each layer, so each layer's mode is decided against one count.
    GEN_RAISE(edt__fselect_count_mode(edt_num, lyrid, total, find_mode_p, &num_sel));
    *skip_p = *find_mode_p == 1 && num_sel == 0;
    return E_OK;
}

// Each create function passes its frame string to the frame open, to every step open and close,
// and to the frame close.
const char *const SYM_FRAME = "Creating special symbol ...";
const char *const STP_FRAME = "Creating step ...";

// Titles the progress with the layer's name and opens one step for it. It returns true when the
// progress reports a stop, which the callers treat as a cancel.
bool step_open(const char *frame, int lyrid)
{
    char name[LEN_NAME + 1] = "", text[LEN_NAME + 20];
    dml__data_get_name(lyrid, name);
    std::snprintf(text, sizeof text, gen__nls_nlst(GEN_NLS_KEY("Layer - %s")), name);
    gen__com_progress_title(text);
    int stop = 0;
    progress_step_open(frame, 1, 0, __FILE__, __LINE__, &stop);
    return stop != 0;
}

// Closes the layer's progress step and returns true when a stop was reported during it.
bool step_close(const char *frame)
{
    int stop = 0;
    progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
    return stop != 0;
}

// Sizes the progress frame. A failing list call gives 0 instead of an error, and the id array is
// freed because only the count is kept.
int num_affected(int edt_num)
{
    dml_id_list_struc affected{};
    if (edt__lyr_affected_list(edt_num, 0, &affected) != E_OK)
        return 0;
    const int n = affected.num_ids;
    if (affected.ids)
        GEN_FREE(affected.ids);
    return n;
}

/* Undoes the delete step after a failure (a failing undo is reported). */
void undo_step(int edt_num, int undo_id)
{
    // A negative id means no undo step was opened, as when del is off, so there is nothing to
    // undo.
    if (undo_id < 0)
        return;
    int done = 0;
    if (dml__data_undo(edt_num, undo_id, nullptr, &done) != E_OK)
        edt_fselect_bad("(s == E_OK)", __FILE__, __LINE__);
}

/* Puts an emptied existing entity back from the aside stack. */
void aside_restore(int edt_num, int aside_id)
{
    // A negative id means the entity did not exist before the call, so nothing was put aside.
    if (aside_id < 0)
        return;
    int done = 0;
    if (dml__data_undo(aside_stack(edt_num), aside_id, nullptr, &done) != E_OK)
        edt_fselect_bad("(s == E_OK)", __FILE__, __LINE__);
    // The aside stack is closed here after the restore; on success the create functions close it
    // themselves.
    dml__data_undo_close(aside_stack(edt_num));
}

/* Empties a layer feature by feature: emptying it whole would drop the
 * undo history that keeps its content aside. */
int lyr_empty(int lyrid)
{
    // The layer is read before the delete so that its features are loaded; the deleted count
    // returned in n is not used.
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    int n = 0;
    GEN_RAISE(dml__fglobal_delete(lyrid, 0, nullptr, 1, &n, nullptr));
    return E_OK;
}

/* Keeps an existing step aside (its table and every layer) and empties it. */
int stp_empty_aside(int edt_num, int stpid, int aside_id)
{
    // The step's own record is saved first with flag 0, and its layers are saved later with flag
    // 1, all under the same aside id, so that aside_restore's single undo covers the whole step.
    GEN_RAISE(dml__data_undo_save(stpid, aside_stack(edt_num), aside_id, 0, nullptr));
    // Setting "sr" to an empty list clears the step's table before its layers are emptied.
    dml_sr_struc empty = {nullptr, 0};
    dml_data_arg a = DML_ARG("sr", &empty);
    GEN_RAISE(dml__data_set(stpid, &a, 1));
    dml_id_list_struc kids{};
    GEN_RAISE(dml__data_children_get(stpid, &kids));
    int status = E_OK;
    // The loop stops at the first failing call. The children list is freed before the status is
    // raised, so it is released on both paths.
    for (int i = 0; i < kids.num_ids && status == E_OK; i++) {
        const int id = kids.ids[i];
        // Children that are not layers, and temporary layers, are neither saved nor emptied.
        if (!IS_LYR(id) || dml_table[id].temporary)
            continue;
        status = dml__f_lyr_read(id, 0);
        if (status == E_OK)
            status = dml__data_undo_save(id, aside_stack(edt_num), aside_id, 1, nullptr);
        if (status == E_OK)
            status = lyr_empty(id);
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    GEN_RAISE(status);
    return E_OK;
}

/* Deletes the features of a layer that went into the symbol or step, and marks
 * the layer modified when any went. */
int delete_copied(int edt_num, int lyrid, int find_mode)
{
    // Uses the same find_mode that the copy loop used for this layer. The layer is marked modified
    // only when the delete succeeded and removed at least one feature.
    int deleted = 0;
    int status = dml__fglobal_delete(lyrid, find_mode, nullptr, 1, &deleted, nullptr);
    if (status == E_OK && deleted > 0)
        status = edt__lyr_modified(edt_num, lyrid);
    return status;
}

// Clears the selection on every call, and redraws the layers only when del removed features from
// them.
int redraw_after(int edt_num, int del)
{
    GEN_RAISE(edt__fselect_clear(edt_num, NULL_DID, 1, 0));
    if (del)
        GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, -1, 1));
    return E_OK;
}

} // namespace

/* edt__fselect_create_sym
 *     A special symbol of the selected features of all affected layers,
 *     moved by minus the datum, with its pattern-fill steps; with del the
 *     features leave their layers (one undo step). A symbol of the name that
 *     existed keeps its content on a failure or a cancel. Returns 0, 133001,
 *     133004 (empty name or the editor's own symbol), 133007 (cancel), or a
 *     callee's status. */
int edt__fselect_create_sym(int edt_num, const char *symbol, int x_datum, int y_datum, int fill_dx, int fill_dy,
                            int del)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    if (!L_PTR(edt) || !L_PTR(symbol))
        return FSEL_BAD("L_PTR (edt) && L_PTR (symbol)");
    if (!*symbol) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_SYM_NAME;
    }
    char own[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(edt->stpid, own));
    // This check applies only when the editor shows a symbol, and it compares without case, so
    // "ABC" and "abc" clash.
    if (IS_SYM(edt->stpid) && strcasecmp(own, symbol) == 0) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_SYM_NAME;
    }
    // Counted before anything changes, to size the progress frame.
    const int n_layers = num_affected(edt_num);
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(edt->stpid, &jobid));
    int32_t exists = 0;
    int sym_lyr = NULL_DID;
    GEN_RAISE(dml__fsym_exists(jobid, symbol, 2, &exists, &sym_lyr));
    int aside_id = -1;
    // An existing symbol's layer is read, saved on a new aside undo step and emptied, so that the
    // new features go into that same layer while aside_restore can still bring back the old ones.
    // Without an existing symbol, a new symbol and its layer are created.
    if (exists) {
        GEN_RAISE(dml__f_lyr_read(sym_lyr, 0));
        GEN_RAISE(dml__data_undo_open(aside_stack(edt_num), &aside_id));
        GEN_RAISE(dml__data_undo_save(sym_lyr, aside_stack(edt_num), aside_id, 1, nullptr));
        GEN_RAISE(lyr_empty(sym_lyr));
    } else {
        GEN_RAISE(dml__fsym_create(jobid, symbol, &sym_lyr, 1));
    }
    // The symbol entity is the parent of its layer. It receives fill_dx and fill_dy, and it is
    // what gets deleted when a new symbol fails.
    const int symid = dml_table[sym_lyr].parent;
    int status = E_OK;
    {
        dml_data_arg a[2] = {DML_ARG("fill_dx", (std::intptr_t)fill_dx), DML_ARG("fill_dy", (std::intptr_t)fill_dy)};
        status = dml__data_set(symid, a, 2);
    }
    int total = 0;
    // From here on, each step runs only while status is E_OK, so the first failure skips the
    // remaining work and falls through to the cleanup below instead of returning early.
    if (status == E_OK)
        status = edt__fselect_count(edt_num, &total);
    int undo_id = -1;
    // With del, a single undo step on the editor's own stack collects the saved features of every
    // layer, so their removal is undone as a whole.
    if (status == E_OK && del)
        status = dml__data_undo_open(edt_num, &undo_id);
    bool cancel = false;
    if (status == E_OK) {
        gen__com_progress_show(1);
        progress_open_frame(SYM_FRAME, n_layers, __FILE__, __LINE__, nullptr);
        int num = 0, lyrid = NULL_DID;
        // The loop ends on a failure, on a cancel, or when there are no more affected layers.
        while (status == E_OK && !cancel && edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
            // A stop reported at step open breaks out before this layer is touched and before its
            // step is closed.
            if (step_open(SYM_FRAME, lyrid)) {
                cancel = true;
                break;
            }
            int find_mode = 0;
            bool skip = false;
            status = layer_mode(edt_num, lyrid, total, &find_mode, &skip);
            if (status == E_OK && !skip) {
                // The features are saved into the delete undo step before they are copied and
                // deleted, which is what undo_step relies on.
                if (del)
                    status = edt__fselect_save(lyrid, edt_num, undo_id, 2, find_mode);
                int cnum = 0;
                dml_f_struc f{};
                // Each feature is moved by minus the datum before it is added, so the datum
                // becomes the symbol's origin: with datum (1000, 500), a feature at (1200, 700)
                // lands at (200, 200). f is freed and reset on every pass, so each read starts
                // from an empty struct.
                while (status == E_OK && dml__f_next(lyrid, find_mode, &cnum, nullptr, &f, __FILE__, __LINE__)) {
                    status = dml__f_move(&f, -x_datum, -y_datum);
                    int ind = -1;
                    if (status == E_OK)
                        status = dml__f_add(sym_lyr, &f, &ind, nullptr);
                    dml__f_arr_free(&f, 1);
                    f = dml_f_struc{};
                }
                // The delete runs only after every copy from this layer has succeeded.
                if (status == E_OK && del)
                    status = delete_copied(edt_num, lyrid, find_mode);
            }
            // A stop reported at step close cancels once this layer is finished; the loop
            // condition then ends the loop.
            if (step_close(SYM_FRAME))
                cancel = true;
        }
        progress_frame_close(SYM_FRAME, __FILE__, __LINE__, nullptr);
    }
    // On failure or cancel, the delete step is undone first, then the old content is restored or
    // the new symbol is deleted. A cancel with no error returns EDT_FSELECT_STATUS_CANCEL.
    if (status != E_OK || cancel) {
        undo_step(edt_num, undo_id);
        if (exists)
            aside_restore(edt_num, aside_id);
        else
            dml__data_delete(symid);
        if (status == E_OK)
            status = EDT_FSELECT_STATUS_CANCEL;
        GEN_TRACE();
        return status;
    }
    // On success, the aside step is closed and the symbol layer's undo data is freed, dropping the
    // kept old content.
    if (exists) {
        GEN_RAISE(dml__data_undo_close(aside_stack(edt_num)));
        GEN_RAISE(dml__data_undo_free(sym_lyr));
    }
    dml_data_arg r = DML_ARG("is_read", 1);
    GEN_RAISE(dml__data_set(sym_lyr, &r, 1));
    GEN_RAISE(redraw_after(edt_num, del));
    return E_OK;
}

/* edt__fselect_create_stp
 *     A step whose layers take the selected features of the same-named
 *     layers, moved so that the datum is the origin (drill and rout layers
 *     with their tools); its profile the rectangle of its limits. An
 *     existing step of the name keeps its content on a failure or cancel.
 *     Returns 0, 133001, 133010 (empty name, the editor's own step), 133007
 *     (cancel), or a callee's status. */
int edt__fselect_create_stp(int edt_num, const char *stp, int x_datum, int y_datum, int del)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    if (!L_PTR(edt) || !L_PTR(stp))
        return FSEL_BAD("L_PTR (edt) && L_PTR (stp)");
    if (!*stp) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_STP_NAME;
    }
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(edt->stpid, &jobid));
    char own[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(edt->stpid, own));
    // This check applies only when the editor shows a step, and it compares without case.
    if (IS_STP(edt->stpid) && strcasecmp(own, stp) == 0) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_STP_NAME;
    }
    int32_t exists = 0;
    int stpid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, stp, jobid, 0, &exists, &stpid));
    // This one transform, with its origin at the datum, is passed to the copy of every layer.
    mat_trans_struc t{};
    t.origin.x = x_datum;
    t.origin.y = y_datum;
    int aside_id = -1;
    if (exists) {
        // A second guard, by id rather than by name, against emptying the step being edited;
        // hitting it is reported as a bad state.
        if (stpid == edt->stpid)
            return FSEL_BAD("stpid2 != edt->stpid");
        GEN_RAISE(dml__data_undo_open(aside_stack(edt_num), &aside_id));
        // The old content goes aside under one undo id before the step is emptied.
        GEN_RAISE(stp_empty_aside(edt_num, stpid, aside_id));
    } else {
        // A new step is created with the editor's step passed in as well, and the job's list is
        // refreshed afterwards.
        GEN_RAISE(dml__stp_create(jobid, stp, edt->stpid, &stpid));
        GEN_RAISE(edt__data_job_lst_refresh(jobid));
    }
    int total = 0;
    int status = edt__fselect_count(edt_num, &total);
    int undo_id = -1;
    if (status == E_OK && del)
        status = dml__data_undo_open(edt_num, &undo_id);
    const int n_layers = num_affected(edt_num);
    bool cancel = false;
    if (status == E_OK) {
        gen__com_progress_show(1);
        progress_open_frame(STP_FRAME, n_layers, __FILE__, __LINE__, nullptr);
        int num = 0, lyrid = NULL_DID;
        while (status == E_OK && !cancel && edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
            char name[LEN_NAME + 1] = "";
            int type = 0;
            // The name and type are read before the progress step is opened, so a failure here
            // leaves without any open step to close.
            status = dml__data_get_name(lyrid, name);
            if (status == E_OK)
                status = dml__lst_lyr_type(lyrid, &type);
            if (status != E_OK)
                break;
            if (step_open(STP_FRAME, lyrid)) {
                cancel = true;
                break;
            }
            int find_mode = 0;
            bool skip = false;
            status = layer_mode(edt_num, lyrid, total, &find_mode, &skip);
            if (status == E_OK && !skip) {
                if (del)
                    status = edt__fselect_save(lyrid, edt_num, undo_id, 2, find_mode);
                int32_t found = 0;
                int dest = NULL_DID;
                // The destination is the new step's layer with the same name. If it is missing,
                // this is reported and its status ends the loop.
                if (status == E_OK)
                    status = dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &found, &dest);
                if (status == E_OK && !found)
                    status = FSEL_BAD("exists");
                if (status == E_OK)
                    status = dml__f_lyr_read(dest, 0);
                if (status == E_OK) {
                    // The copy takes the features picked by find_mode from the source layer into
                    // the destination, applying the datum transform.
                    dml_fglobal_copy_struc c{};
                    c.s_lyrid = lyrid;
                    c.d_lyrid = dest;
                    c.mode = find_mode;
                    c.trans = &t;
                    status = dml__fglobal_copy(&c);
                }
                // For drill and rout layers the tools are copied as well. The tool list read back
                // from the destination is freed at once, so only the status of that read matters.
                if (status == E_OK && (type & (DML_LYR_TYPE_DRL | DML_LYR_TYPE_ROUT))) {
                    status = dml__drl_copy_tools(lyrid, dest);
                    dml_drl_tools tools{};
                    if (status == E_OK)
                        status = dml__drl_get_tools(dest, 1, &tools);
                    dml__drl_tools_free(&tools);
                }
                if (status == E_OK && del)
                    status = delete_copied(edt_num, lyrid, find_mode);
            }
            if (step_close(STP_FRAME))
                cancel = true;
        }
        progress_frame_close(STP_FRAME, __FILE__, __LINE__, nullptr);
    }
    // On failure or cancel, the delete step is undone and an existing step gets its content back
    // from the aside stack. A cancel with no error returns EDT_FSELECT_STATUS_CANCEL.
    if (status != E_OK || cancel) {
        undo_step(edt_num, undo_id);
        if (exists)
            aside_restore(edt_num, aside_id);
        if (status == E_OK)
            status = EDT_FSELECT_STATUS_CANCEL;
        GEN_TRACE();
        return status;
    }
    if (exists)
        GEN_RAISE(dml__data_undo_close(aside_stack(edt_num)));
    /* the profile: the rectangle of the new step's limits, none without */
    dml_prf_set_struc prf{};
    prf.kind = DML_PRF_SET_STP_LIMITS;
    GEN_RAISE(dml__stp_prf_set(stpid, &prf));
    dml_data_arg d[2] = {DML_ARG("x_datum", 0), DML_ARG("y_datum", 0)};
    GEN_RAISE(dml__data_set(stpid, d, 2));
    GEN_RAISE(redraw_after(edt_num, del));
    return E_OK;
}

/* ---- the checks before the commands ---- */

namespace {

// Reads one text argument of the named command for this editor. The returned string is freed here,
// and a null result gives an empty string. A value longer than LEN_NAME is reported with cond and
// cut down, so LEN_NAME+5 characters keep only the first LEN_NAME.
int read_text_field(int edt_num, const char *comm, const char *field, const char *cond, std::string *out)
{
    int cnum = -1;
    GEN_RAISE(gen__line_find(comm, edt_num, &cnum));
    char *text = nullptr;
    gen_line_arg_struc arg{};
    arg.name = field;
    arg.val.p = &text;
    GEN_RAISE(gen__line_get_args(cnum, &arg, 1, 0));
    *out = text ? text : "";
    if (text)
        GEN_FREE(text);
    if (out->size() > LEN_NAME) {
        edt_fselect_bad(cond, __FILE__, __LINE__);
        out->resize(LEN_NAME);
    }
    return E_OK;
}

// Writes the datum into the command's x_datum and y_datum arguments as X and Y coordinates; the
// count 2 matches the two name/kind/value triples that follow.
int datum_fields(int edt_num, const char *comm, int x, int y)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, comm, 2, "x_datum", EDT_ARG_X, x, "y_datum", EDT_ARG_Y, y));
    return E_OK;
}

} // namespace

/* edt__fselect_create_sym_check
 *     Asks whether to overwrite or create the symbol, runs the questions and
 *     gives the command the stored datum. */
int edt__fselect_create_sym_check(int edt_num)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (g), EDT_FSELECT_STATUS_ARG);
    std::string name;
    GEN_RAISE(read_text_field(edt_num, "sel_create_sym", "symbol", "(STRLEN(symbol_p) <= (sizeof(symbol)-1))",
                              &name));
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(edt->stpid, &jobid));
    int32_t exists = 0;
    int lyr = NULL_DID;
    GEN_RAISE(dml__fsym_exists(jobid, name.c_str(), 4, &exists, &lyr));
    char q[LEN_NAME + 80];
    std::snprintf(q, sizeof q,
                  gen__nls_nlst(exists ? GEN_NLS_KEY("Symbol - %s already exists. Overwrite ?")
                                       : GEN_NLS_KEY("Symbol - %s will be created. Continue ?")),
                  name.c_str());
    // The overwrite or create question is added, the questions are run, and only then is the
    // stored datum written into the command.
    GEN_RAISE(edt__fselect_ask(edt_num, q));
    GEN_RAISE(edt__fselect_confirm(edt_num));
    GEN_RAISE(datum_fields(edt_num, "sel_create_sym", g->sym_datum_x, g->sym_datum_y));
    return E_OK;
}

// Reads the sel_create_step command's step name, asks whether to overwrite or create depending on
// whether a step of that name exists in the job, runs the questions and writes the stored step
// datum into the command.
int edt__fselect_create_stp_check(int edt_num)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (g), EDT_FSELECT_STATUS_ARG);
    std::string name;
    GEN_RAISE(read_text_field(edt_num, "sel_create_step", "step", "(STRLEN(stp_p) <= (sizeof(stp)-1))", &name));
    // An empty step name returns E_OK at once, with no question asked and no datum written.
    if (name.empty())
        return E_OK;
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(edt->stpid, &jobid));
    int32_t exists = 0;
    int id = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, name.c_str(), jobid, 4, &exists, &id));
    char q[LEN_NAME + 80];
    std::snprintf(q, sizeof q,
                  gen__nls_nlst(exists ? GEN_NLS_KEY("Step - %s already exists. Overwrite ?")
                                       : GEN_NLS_KEY("Step - %s will be created. Continue ?")),
                  name.c_str());
    GEN_RAISE(edt__fselect_ask(edt_num, q));
    GEN_RAISE(edt__fselect_confirm(edt_num));
    GEN_RAISE(datum_fields(edt_num, "sel_create_step", g->stp_datum_x, g->stp_datum_y));
    return E_OK;
}

/* ---- the datum of states 103 and 105 ---- */

int edt__fselect_sym_datum_show(int edt_num)
{
    // These wrappers bind the shared datum helpers to the symbol kind or the step kind.
    return datum_show(edt_num, SYM);
}
int edt__fselect_stp_datum_show(int edt_num)
{
    return datum_show(edt_num, STP);
}
int edt__fselect_sym_datum_sensitive(int edt_num, int on)
{
    return datum_sensitive(edt_num, SYM, on);
}
int edt__fselect_stp_datum_sensitive(int edt_num, int on)
{
    return datum_sensitive(edt_num, STP, on);
}
int edt__fselect_sym_datum_prompt(int edt_num)
{
    return datum_prompt(edt_num, SYM);
}
int edt__fselect_stp_datum_prompt(int edt_num)
{
    return datum_prompt(edt_num, STP);
}
// The unnamed parameters are ignored; only gd, button, x and y reach datum_press.
int edt__fselect_sym_datum_press(int edt_num, int gd, int, int button, int, int *x, int *y, int *)
{
    return datum_press(edt_num, SYM, gd, button, x, y);
}
int edt__fselect_stp_datum_press(int edt_num, int gd, int, int button, int, int *x, int *y, int *)
{
    return datum_press(edt_num, STP, gd, button, x, y);
}
int edt__fselect_sym_datum_rb(int edt_num, int mode)
{
    return datum_rb(edt_num, SYM, mode);
}
int edt__fselect_stp_datum_rb(int edt_num, int mode)
{
    return datum_rb(edt_num, STP, mode);
}
// Leaving the datum state disables the datum element; the second argument is ignored.
int edt__fselect_sym_datum_leave(int edt_num, int)
{
    return datum_sensitive(edt_num, SYM, 0);
}
int edt__fselect_stp_datum_leave(int edt_num, int)
{
    return datum_sensitive(edt_num, STP, 0);
}

/* ---- the step profile from the selection ---- */

namespace {

/* Walks the features the selection gives on the affected layers. */
template <class F> int walk_selection(int edt_num, F visit)
{
    // Counts the selection once, then visits each feature of every affected layer that is not
    // skipped, in that layer's find mode. A stop set by the visitor ends the whole walk, not only
    // the current layer.
    int total = 0;
    GEN_RAISE(edt__fselect_count(edt_num, &total));
    int num = 0, lyrid = NULL_DID;
    while (edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
        int find_mode = 0;
        bool skip = false;
        GEN_RAISE(layer_mode(edt_num, lyrid, total, &find_mode, &skip));
        if (skip)
            continue;
        int cnum = 0;
        dml_f_struc f{};
        while (dml__f_next(lyrid, find_mode, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            bool stop = false;
            const int status = visit(lyrid, &f, &stop);
            // The feature is freed right after the visit and before its status is raised, so a
            // visitor must duplicate anything it keeps, as both callers do.
            dml__f_arr_free(&f, 1);
            f = dml_f_struc{};
            GEN_RAISE(status);
            if (stop)
                return E_OK;
        }
    }
    return E_OK;
}

} // namespace

/* edt__fselect_single_surface_cont
 *     The first polygon of the one selected surface (the caller's), or none
 *     when the selection is anything else. */
int edt__fselect_single_surface_cont(int edt_num, mat_cont_struc **cont_p)
{
    if (!edt_fselect_rec(edt_num) || !L_PTR(cont_p))
        return FSEL_BAD("L_PTR (edt) && L_PTR (cont_p)");
    *cont_p = nullptr;
    // seen counts the visited features. A second feature, or a first one that is not a surface,
    // sets stop, so a contour is returned only when the walk saw exactly one surface: a surface
    // followed by a line gives seen 2 and no contour.
    int seen = 0;
    mat_cont_struc *surface = nullptr;
    int status = walk_selection(edt_num, [&](int, dml_f_struc *f, bool *stop) {
        seen++;
        if (seen > 1 || F_TYPE(f) != DML_F_TYPE_SURFACE) {
            *stop = true;
            return E_OK;
        }
        // The contour is duplicated because the feature is freed once the visit returns.
        return mat__cont_dup(F_SURFACE_CONT(f), &surface, __FILE__, __LINE__);
    });
    if (status == E_OK && seen == 1 && surface) {
        mat_cont_poly_ref *polys = nullptr;
        int npoly = 0;
        status = mat__cont_poly_list(surface, &polys, &npoly);
        // Only the first entry of the polygon list is turned into a contour; the list and the
        // duplicated surface are freed here, while the returned contour belongs to the caller.
        if (status == E_OK && npoly > 0) {
            mat_poly_struc *poly = nullptr;
            mat_cont_struc *first = nullptr;
            status = mat__cont_poly_get(surface, polys[0].rec_ind, &poly);
            if (status == E_OK && poly)
                status = mat__cont_poly_to_cont(poly, 1, &first);
            if (status == E_OK)
                *cont_p = first;
        }
        if (polys)
            GEN_FREE(polys);
    }
    if (surface)
        mat__cont_free(surface);
    // The status is raised only after everything has been freed, so nothing leaks on failure.
    GEN_RAISE(status);
    return E_OK;
}

/* edt__fselect_profile_from_sel
 *     The step's profile from the selection, in one undo step: one surface
 *     gives its first polygon; else the selected lines and arcs (without
 *     ".extended") are chained, gaps up to 30 inches closed. A failed
 *     profile setting is undone and its status returned. Returns 0, 133016
 *     (no line or arc), 133001, or a callee's status. */
int edt__fselect_profile_from_sel(int edt_num)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    if (!L_PTR(edt))
        return FSEL_BAD("L_PTR (edt)");
    mat_cont_struc *cont = nullptr;
    // The surface path is tried first; a null contour means the selection was not exactly one
    // surface.
    GEN_RAISE(edt__fselect_single_surface_cont(edt_num, &cont));
    if (!cont) {
        std::vector<mat_shape_struc> shapes;
        // Keeps only lines and arcs, skips those with the extended attribute, and stores a
        // duplicated shape of each, since f is freed after the visit. A GEN_RAISE inside the
        // visitor returns from the visitor, and walk_selection then raises that status.
        int status = walk_selection(edt_num, [&](int lyrid, dml_f_struc *f, bool *) {
            if (F_TYPE(f) != DML_F_TYPE_LINE && F_TYPE(f) != DML_F_TYPE_ARC)
                return E_OK;
            int extended = 0;
            GEN_RAISE(dml__fatr_get_extended(lyrid, F_IND(f), &extended));
            if (extended)
                return E_OK;
            mat_shape_struc s{};
            GEN_RAISE(dml__f_to_shape_dup(f, 0, &s));
            shapes.push_back(s);
            return E_OK;
        });
        if (status == E_OK && shapes.empty()) {
            GEN_TRACE();
            status = EDT_FSELECT_STATUS_NO_CHAIN;
        }
        if (status == E_OK)
            status = mat__util_connect_shapes(shapes.data(), (int)shapes.size(), 304800000, &cont);
        // The shapes are freed whatever the outcome, but only those of contour type that hold a
        // contour.
        for (mat_shape_struc &s : shapes)
            if (s.type == MAT_SHAPE_CONT && s.s.cont)
                mat__cont_free(s.s.cont);
        GEN_RAISE(status);
        // A successful chain must have produced a contour.
        GEN_ASSERT(L_PTR(cont), EDT_FSELECT_STATUS_ARG);
    }
    dml_f_struc surface{};
    F_SET_TYPE(&surface, DML_F_TYPE_SURFACE);
    // The surface only borrows cont; cont is freed once below, after the profile set, whatever its
    // status.
    surface.f.surface.cont = cont;
    int undo_id = -1;
    // The step's record is saved with flag 0 into a new undo step on the editor's stack before the
    // profile changes, so a failed set can be rolled back through undo_step.
    int status = dml__data_undo_open(edt_num, &undo_id);
    if (status == E_OK)
        status = dml__data_undo_save(edt->stpid, edt_num, undo_id, 0, nullptr);
    if (status == E_OK) {
        dml_prf_set_struc prf{};
        prf.kind = DML_PRF_SET_FEATURE;
        prf.f = &surface;
        status = dml__stp_prf_set(edt->stpid, &prf);
        if (status != E_OK)
            undo_step(edt_num, undo_id);
    }
    mat__cont_free(cont);
    GEN_RAISE(status);
    // Only after success is the selection cleared and the items and overview redrawn.
    GEN_RAISE(edt__fselect_clear(edt_num, NULL_DID, 1, 0));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    GEN_RAISE(edt__gdisp_overview_draw(edt_num));
    return E_OK;
}

/* ---- the popups' buttons ---- */

namespace {

// Opens the symbol or step named in the popup's text field. The text is trimmed, an empty name
// returns the name status, a name not found in the job returns NO_SYM or NO_STP, and otherwise its
// id is opened.
int atr_pb(int pd, bool sym)
{
    int edt_num = -1;
    GEN_RAISE(edt__fselect_popup_editor(pd, &edt_num));
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FSELECT_STATUS_ARG);
    char text[200] = "";
    GEN_RAISE(gui__page_get_text(pd, sym ? "symbol" : "step", text, sizeof text));
    gen__str_trim_space(text);
    if (!*text) {
        GEN_TRACE();
        return sym ? EDT_FSELECT_STATUS_SYM_NAME : EDT_FSELECT_STATUS_STP_NAME;
    }
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(edt->stpid, &jobid));
    int32_t exists = 0;
    int id = NULL_DID;
    GEN_RAISE(dml__data_find(sym ? DML_ENT_TYPE_SYM : DML_ENT_TYPE_STP, text, jobid, 0, &exists, &id));
    if (!exists) {
        GEN_TRACE();
        return sym ? EDT_FSELECT_STATUS_NO_SYM : EDT_FSELECT_STATUS_NO_STP;
    }
    GEN_RAISE(gdm__etr_open(id));
    return E_OK;
}

// Centers the editor's view on the stored datum of the given kind.
int datum_pan(int pd, const datum_kind &k)
{
    int edt_num = -1;
    GEN_RAISE(edt__fselect_popup_editor(pd, &edt_num));
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR(g), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(edt__gdisp_cmd_pan_center(edt_num, g->*k.x, g->*k.y));
    return E_OK;
}

// Enters the datum mouse state, enables the datum element and draws the anchor in mode 2, the mode
// datum_press uses for the new point.
int datum_pb(int pd, const datum_kind &k, int state)
{
    int edt_num = -1;
    GEN_RAISE(edt__fselect_popup_editor(pd, &edt_num));
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, state));
    GEN_RAISE(datum_sensitive(edt_num, k, 1));
    GEN_RAISE(datum_rb(edt_num, k, 2));
    return E_OK;
}

} // namespace

// These popup callbacks ignore the button name and the response; pd is used only to find the
// editor.
int edt__fselect_create_sym_atr_pb(int pd, const char *, gui_page_resp_struc *)
{
    return atr_pb(pd, true);
}
int edt__fselect_create_stp_atr_pb(int pd, const char *, gui_page_resp_struc *)
{
    return atr_pb(pd, false);
}
int edt__fselect_sym_datum_pan(int pd, const char *, gui_page_resp_struc *)
{
    return datum_pan(pd, SYM);
}
int edt__fselect_stp_datum_pan(int pd, const char *, gui_page_resp_struc *)
{
    return datum_pan(pd, STP);
}
int edt__fselect_sym_datum_pb(int pd, const char *, gui_page_resp_struc *)
{
    return datum_pb(pd, SYM, 103);
}
int edt__fselect_stp_datum_pb(int pd, const char *, gui_page_resp_struc *)
{
    return datum_pb(pd, STP, 105);
}
