/* edt_fselect_move.cpp
 *     Move, copy and delete of the selection: the per-layer work, the mouse
 *     state 104 that takes a source and a target point while the selection's
 *     box (and, for small selections, its features) follow the pointer, and
 *     the copies of the selection that the feedback draws. Transform,
 *     polarity and arc direction of the selection, with the anchor pick of
 *     mouse state 111. */
#include "edt.h"
#include "edt_fselect_p.h"

#include "gui.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Gives the online-check record inside ochk, or null when no ochk is passed; each worker below
// hands the result to its dml call.
dml_f_online_struc *online_of(edt_ochk_struc *ochk)
{
    return ochk ? &ochk->online : nullptr;
}

/* Recomputes a layer's limits after a worker changed features. */
int limits_after(int lyrid, int num_changed)
{
    // Limits are recomputed only when the worker reports at least one changed feature, so a zero
    // count leaves the layer's limits untouched.
    if (num_changed > 0)
        GEN_RAISE(dml__f_lyr_calc_limits(lyrid));
    return E_OK;
}

int is_comp_lyr(int lyrid, int *comp_p)
{
    // The value starts as LYR_COMP_NONE, and any other value read back marks the layer as a
    // component layer.
    int32_t lyr_comp = LYR_COMP_NONE;
    GEN_RAISE(dml__eda_get_lyr_comp(lyrid, &lyr_comp));
    *comp_p = lyr_comp != LYR_COMP_NONE;
    return E_OK;
}

dml_f_change_struc change_of(const edt_fselect_change_struc &c)
{
    // Only a mode of 1 sets about_center; any other mode works about the anchor in x_anchor and
    // y_anchor. Only the rotate, mirror and scale bits of oper pass into flags, and every other
    // bit is dropped.
    dml_f_change_struc d{};
    d.about_center = c.mode == 1;
    d.flags = c.oper & (DML_F_CHANGE_ROTATE | DML_F_CHANGE_MIRROR | DML_F_CHANGE_SCALE);
    d.x = c.x_anchor;
    d.y = c.y_anchor;
    d.angle = c.angle;
    d.x_factor = c.x_scale;
    d.y_factor = c.y_scale;
    return d;
}

int set_guide(int edt_num, const char *text, int x, int y)
{
    // The guide is set only when the window routines provide set_guide; without it the call still
    // returns E_OK.
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    if (win && win->set_guide)
        GEN_RAISE(win->set_guide(edt_num, gen__nls_nlst(text), 1, 1, 1, x, y));
    return E_OK;
}

int draw_anchor(int edt_num, int x, int y, int mode)
{
    edt_rb_struc rb{};
    rb.type = EDT_RB_ANCHOR;
    rb.u.anchor.x = x;
    rb.u.anchor.y = y;
    // The anchor mark has a fixed size of 12, and mode is passed through unchanged, so the same
    // call serves both the draw and the erase of the anchor feedback.
    rb.u.anchor.size = 12;
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, mode, 0));
    return E_OK;
}

} // namespace

/* ---- per-layer work ---- */

/* edt__fselect_delete
 *     Operation 1: deletes the features the travel mode gives. */
int edt__fselect_delete(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                        edt_ochk_struc *ochk, int *modified_p)
{
    (void)fs;
    (void)modified_p;
    GEN_ASSERT(L_PTR(num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    // The save must come before the delete, so the undo can still see the features that the travel
    // mode finds.
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 2, find_mode));
    GEN_RAISE(dml__fglobal_delete(lyrid, find_mode, nullptr, 1, num_changed_p, online_of(ochk)));
    GEN_RAISE(limits_after(lyrid, *num_changed_p));
    return E_OK;
}

/* edt__fselect_move
 *     Operation 2: moves by (dx, dy); on a component layer the record
 *     becomes a transform (operation 3) for this and every later layer. */
int edt__fselect_move(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                      edt_ochk_struc *ochk, int *modified_p)
{
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    int comp = 0;
    GEN_RAISE(is_comp_lyr(lyrid, &comp));
    // On a component layer, fs is rewritten in place as operation 3, so this layer and the layers
    // the caller handles after it see a transform. dx and dy are copied out first, so that
    // clearing u.trans cannot lose them.
    if (comp) {
        const int dx = fs->u.move.dx, dy = fs->u.move.dy;
        fs->op = 3;
        std::memset(&fs->u.trans, 0, sizeof fs->u.trans);
        // Both scales are set to 1.0 because the memset left them at zero, and the components must
        // keep their size.
        fs->u.trans.change.x_scale = fs->u.trans.change.y_scale = 1.0;
        fs->u.trans.x_offset = dx;
        fs->u.trans.y_offset = dy;
        GEN_RAISE(edt__fselect_comp_trans(edt_num, lyrid, find_mode, fs, undo_id, num_changed_p, ochk, modified_p));
        return E_OK;
    }
    // The save comes before the features are moved in place; the limits are then recomputed from
    // the count of moved features.
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    mat_trans_struc t{};
    t.offset.x = fs->u.move.dx;
    t.offset.y = fs->u.move.dy;
    GEN_RAISE(dml__fglobal_transform(lyrid, find_mode, nullptr, &t, num_changed_p, online_of(ochk)));
    GEN_RAISE(limits_after(lyrid, *num_changed_p));
    return E_OK;
}

/* edt__fselect_comp_trans
 *     The transform of operation 3 and its offset on the components of a
 *     component layer. */
int edt__fselect_comp_trans(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                            edt_ochk_struc *ochk, int *modified_p)
{
    (void)ochk;
    (void)modified_p;
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    /* the whole component layer, its components with it: a save naming the
     * selection would keep features only, and the undo would leave the
     * components turned or mirrored */
    if (undo_id >= 0)
        GEN_RAISE(dml__data_undo_save(lyrid, edt_num, undo_id, 6, nullptr));
    const dml_f_change_struc change = change_of(fs->u.trans.change);
    mat_trans_struc t{};
    t.offset.x = fs->u.trans.x_offset;
    t.offset.y = fs->u.trans.y_offset;
    // The component transform receives the change record and the offset together; the layer's row
    // is then redrawn before the limits are updated.
    GEN_RAISE(dml__eda_comp_trans(lyrid, find_mode, &change, &t, num_changed_p));
    GEN_RAISE(edt__glyrs_draw_row(edt_num, lyrid));
    GEN_RAISE(limits_after(lyrid, *num_changed_p));
    return E_OK;
}

/* edt__fselect_copy
 *     Operation 7: copies within the layer, displaced by (dx, dy). */
int edt__fselect_copy(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                      edt_ochk_struc *ochk, int *modified_p)
{
    (void)modified_p;
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    // The save comes before the copy; the destination is the source layer itself, and count_p
    // receives the number of copies made, which drives the limits update.
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 1, find_mode));
    mat_trans_struc t{};
    t.offset.x = fs->u.move.dx;
    t.offset.y = fs->u.move.dy;
    dml_fglobal_copy_struc copy{};
    copy.s_lyrid = copy.d_lyrid = lyrid;
    copy.mode = find_mode;
    copy.trans = &t;
    copy.count_p = num_changed_p;
    copy.online = online_of(ochk);
    GEN_RAISE(dml__fglobal_copy(&copy));
    GEN_RAISE(limits_after(lyrid, *num_changed_p));
    return E_OK;
}

/* edt__fselect_transform
 *     Operation 3: the change record about the anchor or each feature's
 *     centre, then the offset; with duplicate on copies of the features. */
int edt__fselect_transform(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                           edt_ochk_struc *ochk, int *modified_p)
{
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    dml_f_online_struc *online = online_of(ochk);
    const dml_f_change_struc change = change_of(fs->u.trans.change);
    mat_trans_struc t{};
    t.offset.x = fs->u.trans.x_offset;
    t.offset.y = fs->u.trans.y_offset;
    const bool offset = t.offset.x != 0 || t.offset.y != 0;
    // With duplicate on, the features are copied first, and only the copies are changed and moved;
    // the originals stay as they were.
    if (fs->u.trans.duplicate) {
        GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 1, find_mode));
        int n = 0;
        GEN_RAISE(dml__f_num_f(lyrid, &n));
        // On an empty layer there is nothing to copy, and the function returns with a count of 0
        // after the save.
        if (n < 1)
            return E_OK;
        int copies = 0;
        dml_fglobal_copy_struc copy{};
        copy.s_lyrid = copy.d_lyrid = lyrid;
        copy.mode = find_mode;
        copy.count_p = &copies;
        copy.online = online;
        GEN_RAISE(dml__fglobal_copy(&copy));
        if (copies < 1)
            return E_OK;
        // The list takes the indices n to n+copies-1, which assumes the copies follow the n
        // existing features. For example, with n=40 and copies=3 the list holds 40, 41 and 42.
        ind_str list;
        dml__f_ind_str_init(&list);
        int status = E_OK;
        // The status is carried forward instead of raised, so the list is freed on every path
        // before GEN_RAISE.
        for (int i = 0; status == E_OK && i < copies; i++)
            status = dml__f_ind_str_add(&list, n + i);
        if (status == E_OK)
            status = dml__fglobal_change(lyrid, DML_F_FIND_LIST, &list, &change, num_changed_p, online);
        // The reported count is the largest of changed, moved and copies. For example, with no
        // change flags the change touches 0 features, the offset moves 3 and there are 3 copies,
        // so the count is 3.
        int moved = 0;
        if (status == E_OK && offset)
            status = dml__fglobal_transform(lyrid, DML_F_FIND_LIST, &list, &t, &moved, online);
        dml__f_ind_str_free(&list);
        GEN_RAISE(status);
        *num_changed_p = std::max(*num_changed_p, std::max(moved, copies));
    } else {
        int comp = 0;
        GEN_RAISE(is_comp_lyr(lyrid, &comp));
        // Without duplicate, a component layer goes to edt__fselect_comp_trans, which makes its
        // own save and limits update and returns before the ones below.
        if (comp) {
            GEN_RAISE(
                edt__fselect_comp_trans(edt_num, lyrid, find_mode, fs, undo_id, num_changed_p, ochk, modified_p));
            return E_OK;
        }
        GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
        GEN_RAISE(dml__fglobal_change(lyrid, find_mode, nullptr, &change, num_changed_p, online));
        // The offset is applied only when it is not zero, and after the change, so rotation and
        // scale work on the unshifted positions.
        if (offset) {
            int moved = 0;
            GEN_RAISE(dml__fglobal_transform(lyrid, find_mode, nullptr, &t, &moved, online));
            *num_changed_p = std::max(*num_changed_p, moved);
        }
    }
    GEN_RAISE(limits_after(lyrid, *num_changed_p));
    return E_OK;
}

/* edt__fselect_invert
 *     Operation 10: every feature's polarity reversed. */
int edt__fselect_invert(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                        edt_ochk_struc *ochk, int *modified_p)
{
    (void)fs;
    (void)modified_p;
    GEN_ASSERT(L_PTR(num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    // The transform carries only negative=1 with a zero offset, so nothing moves, and the limits
    // are not recomputed here.
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    mat_trans_struc t{};
    t.negative = 1;
    GEN_RAISE(dml__fglobal_transform(lyrid, find_mode, nullptr, &t, num_changed_p, online_of(ochk)));
    return E_OK;
}

/* edt__fselect_polarity
 *     Operations 17 and 18: the polarity set to positive (0) or negative (1). */
int edt__fselect_polarity(int edt_num, int lyrid, int find_mode, fselect *fs, int polarity, int undo_id,
                          int *num_changed_p, edt_ochk_struc *ochk, int *modified_p)
{
    (void)fs;
    (void)modified_p;
    GEN_ASSERT(L_PTR(num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    // The polarity value is passed on unchanged, and the limits are not recomputed.
    GEN_RAISE(dml__fglobal_set_polarity(lyrid, find_mode, nullptr, polarity, num_changed_p, online_of(ochk)));
    return E_OK;
}

/* edt__fselect_arc_dir
 *     Operation 35: arcs reversed; other features neither changed nor counted. */
int edt__fselect_arc_dir(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                         edt_ochk_struc *ochk, int *modified_p)
{
    (void)fs;
    (void)modified_p;
    GEN_ASSERT(L_PTR(num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    // Only arcs are counted in num_changed_p, so the count can be lower than the number of
    // features found.
    GEN_RAISE(dml__fglobal_invert_arcs(lyrid, find_mode, nullptr, num_changed_p, online_of(ochk)));
    return E_OK;
}

/* ---- the copies the feedback draws ---- */

/* edt__fselect_sel_transformed
 *     Copies of the features an operation would touch on the displayed
 *     affected layers, each transformed. Returns 0, 133001, or the
 *     transform's status (nothing handed back then). */
int edt__fselect_sel_transformed(int edt_num, const mat_trans_struc *trans, dml_f_struc **f_p, int *num_f_p)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    if (!L_PTR(edt) || !L_PTR(f_p) || !L_PTR(num_f_p))
        return FSEL_BAD("L_PTR (edt) && L_PTR (f_p) && L_PTR (num_f_p)");
    *f_p = nullptr;
    *num_f_p = 0;
    int total = 0;
    GEN_RAISE(edt__fselect_count(edt_num, &total));
    // With display mode ALL, affected layers that have no display slot are still included.
    const bool all_shown = edt->sel_opts && edt->sel_opts->display_mode == FFILTER_SEL_DISPLAY_ALL;
    dml_f_struc *arr = nullptr;
    int num = 0, alloc = 0, status = E_OK;
    int n = 0, lyrid = NULL_DID;
    while (status == E_OK && edt__lyr_affected_next(edt_num, &n, 1, &lyrid)) {
        int find_mode = 0, num_sel = 0;
        status = edt__fselect_count_mode(edt_num, lyrid, total, &find_mode, &num_sel);
        // A layer is skipped when its count fails or when find_mode is 1 with nothing selected. A
        // failed status also ends the outer loop through its condition.
        if (status != E_OK || (find_mode == 1 && num_sel == 0))
            continue;
        int slot = -1;
        status = edt__lyr_disp_lyr_of(edt_num, lyrid, &slot);
        if (status != E_OK || (slot == -1 && !all_shown))
            continue;
        // The features are read through the layer's rlq id, while the checks above use lyrid
        // itself.
        const int work = edt__lyr_to_rlq(lyrid);
        int cnum = 0;
        dml_f_struc f{};
        while (status == E_OK && dml__f_next(work, find_mode, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            if (num >= alloc) {
                // The array grows by double its size, with at least 1000 and at most 1,000,000
                // slots per step. From 0 slots it grows to 1000, then to 3000, then to 9000.
                const int grow = std::min(std::max(2 * alloc, 1000), 1000000);
                dml_f_struc *bigger = (dml_f_struc *)GEN_REALLOC(arr, (size_t)(alloc + grow) * sizeof(dml_f_struc));
                if (!L_PTR(bigger)) {
                    // The feature just read is not yet in arr, so it is freed here or it would
                    // leak.
                    dml__f_arr_free(&f, 1);
                    status = FSEL_BAD("L_PTR(_new_buf)");
                    break;
                }
                arr = bigger;
                alloc += grow;
            }
            status = dml__f_transform(&f, trans);
            if (status != E_OK) {
                dml__f_arr_free(&f, 1);
                break;
            }
            // The struct is stored in arr, which then owns its data. Resetting f keeps the next
            // read from starting on memory that arr now holds.
            arr[num++] = f;
            f = dml_f_struc{};
        }
    }
    // On any failure the copies collected so far and the array are freed, and nothing is handed
    // back.
    if (status != E_OK) {
        if (arr) {
            dml__f_arr_free(arr, num);
            GEN_FREE(arr);
        }
        GEN_TRACE();
        return status;
    }
    *f_p = arr;
    *num_f_p = num;
    return E_OK;
}

/* ---- mouse state 104: move and copy by two points ---- */

/* edt__fselect_move_enter
 *     Fills the move record for a move (2) or copy (7) and enters state 104. */
int edt__fselect_move_enter(int edt_num, int op)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (g), EDT_FSELECT_STATUS_ARG);
    edt_fselect_move_struc &m = g->move;
    // Clearing the record resets step to 0 and all points, so each entry starts the two-point pick
    // afresh.
    std::memset(&m, 0, sizeof m);
    m.op = op;
    int total = 0;
    int n = 0, lyrid = NULL_DID;
    GEN_RAISE(edt__fselect_count(edt_num, &total));
    while (edt__lyr_affected_next(edt_num, &n, 0, &lyrid)) {
        int c = 0;
        // Only affected entries whose rlq id is a layer add to the selected count; all others add
        // 0.
        if (IS_LYR(edt__lyr_to_rlq(lyrid)))
            GEN_RAISE(dml__f_num_select(edt__lyr_to_rlq(lyrid), &c));
        m.num_selected += c;
    }
    // A preview of the features is shown only for 1 to EDT_FSELECT_PREVIEW_MAX selected features;
    // larger selections show only the box.
    m.show_features = m.num_selected >= 1 && m.num_selected <= EDT_FSELECT_PREVIEW_MAX;
    GEN_RAISE(edt__fselect_limits(edt_num, &m.limits));
    int edaid = NULL_DID;
    // For a move only, when the step has an EDA, the limits of the selected components are joined
    // into the box. If the EDA lookup fails, no component box is added.
    if (op == 2 && dml__eda_get_edaid(edt->stpid, &edaid) == E_OK && edaid != NULL_DID) {
        mat_limits_struc comps = MAT_LIMITS_EMPTY_INIT;
        GEN_RAISE(dml__eda_sel_comps_limits(edaid, &comps));
        GEN_RAISE(mat__trans_limits_union(&comps, &m.limits));
    }
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 104));
    return E_OK;
}

int edt__fselect_move_prompt(int edt_num)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR(g), EDT_FSELECT_STATUS_ARG);
    const edt_fselect_move_struc &m = g->move;
    // Step 0 asks for the source point and step 1 for the target point; the guide is placed at the
    // stored point of that step.
    if (m.step == 0)
        GEN_RAISE(set_guide(edt_num, GEN_NLS_KEY("<M1> - Select source point"), m.src_x, m.src_y));
    else if (m.step == 1)
        GEN_RAISE(set_guide(edt_num, GEN_NLS_KEY("<M1> - Select target point"), m.dst_x, m.dst_y));
    else
        return FSEL_BAD("0");
    return E_OK;
}

int edt__fselect_move_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *done)
{
    (void)clicks;
    (void)modifiers;
    (void)done;
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR (g) && L_PTR (x) && L_PTR (y), EDT_FSELECT_STATUS_ARG);
    edt_fselect_move_struc &m = g->move;
    // Button 2 gives up the pick by applying the mouse mode; any button other than 1 is ignored.
    if (button == 2) {
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
        return E_OK;
    }
    if (button != 1)
        return E_OK;
    // The point is snapped before it is stored, and x and y are snapped for the caller too.
    GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, 0, x, y));
    if (m.step == 0) {
        // The old feedback is erased before the state changes, so the erase matches what was
        // drawn; the new feedback is drawn afterwards.
        GEN_RAISE(edt__fselect_move_feedback(edt_num, 1));
        m.src_x = m.cur_x = *x;
        m.src_y = m.cur_y = *y;
        m.step = 1;
        GEN_RAISE(edt__fselect_move_feedback(edt_num, 0));
        GEN_RAISE(edt__fselect_move_prompt(edt_num));
    } else if (m.step == 1) {
        m.dst_x = *x;
        m.dst_y = *y;
        // The command uses dst minus src. Step is reset to 0 afterwards, so the next pick starts
        // from the source again.
        GEN_RAISE(edt__fselect_move_exec(edt_num));
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
        m.step = 0;
    } else {
        return FSEL_BAD("0");
    }
    return E_OK;
}

int edt__fselect_move_motion(int edt_num, int gd, int modifiers, int x, int y)
{
    (void)gd;
    (void)modifiers;
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR(g), EDT_FSELECT_STATUS_ARG);
    // Motion only moves the feedback after a source point has been picked.
    if (g->move.step != 1)
        return E_OK;
    GEN_RAISE(edt__fselect_move_feedback(edt_num, 1));
    g->move.cur_x = x;
    g->move.cur_y = y;
    GEN_RAISE(edt__fselect_move_feedback(edt_num, 0));
    return E_OK;
}

/* edt__fselect_move_feedback
 *     Mode 1 erases the rubber bands; mode 0 draws the anchor at the
 *     pointer, the selection's box moved by the offset, the moved features
 *     of a small selection and the selected components. */
int edt__fselect_move_feedback(int edt_num, int mode)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR(g), EDT_FSELECT_STATUS_ARG);
    if (mode == 1) {
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        return E_OK;
    }
    const edt_fselect_move_struc &m = g->move;
    // The offset follows the pointer; in step 0 cur and src are both zero, so the offset is 0.
    const int dx = m.cur_x - m.src_x, dy = m.cur_y - m.src_y;
    if (m.step == 1)
        GEN_RAISE(draw_anchor(edt_num, m.cur_x, m.cur_y, mode));
    // An x_min of INT_MAX is taken as no limits, so only the anchor is drawn.
    if (m.limits.x_min == INT_MAX)
        return E_OK;
    // The box keeps its size and moves by the offset. For example, limits (100,200)-(300,260) with
    // dx=50 and dy=-20 give a rectangle at (150,180) that is 200 by 60.
    const int w = m.limits.x_max - m.limits.x_min, h = m.limits.y_max - m.limits.y_min;
    if (w < 0 || h < 0)
        return FSEL_BAD("w >= 0 && h >= 0");
    edt_rb_struc rb{};
    rb.type = EDT_RB_RECT;
    rb.u.rect.x = m.limits.x_min + dx;
    rb.u.rect.y = m.limits.y_min + dy;
    rb.u.rect.width = w;
    rb.u.rect.height = h;
    rb.u.rect.mode = 1;
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, mode, 0));
    if (m.show_features) {
        mat_trans_struc t{};
        t.offset.x = dx;
        t.offset.y = dy;
        dml_f_struc *arr = nullptr;
        int num = 0;
        // The transformed copies are rebuilt on every draw and freed right after, so the feedback
        // never holds features between calls.
        GEN_RAISE(edt__fselect_sel_transformed(edt_num, &t, &arr, &num));
        int status = E_OK;
        for (int i = 0; status == E_OK && i < num; i++) {
            edt_rb_struc fr{};
            fr.type = EDT_RB_F;
            fr.u.f = arr[i];
            status = edt__gdisp_rb_draw(edt_num, &fr, mode, 0);
        }
        if (arr) {
            dml__f_arr_free(arr, num);
            GEN_FREE(arr);
        }
        GEN_RAISE(status);
    }
    // The selected components are drawn in every mode-0 call, whether or not the features are
    // previewed.
    GEN_RAISE(edt__eda_sel_comps_rb_draw(edt_num, mode));
    return E_OK;
}

/* edt__fselect_move_exec
 *     Issues "sel_move" or "sel_copy" with the offset between the points. */
int edt__fselect_move_exec(int edt_num)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR(g), EDT_FSELECT_STATUS_ARG);
    // The rubber bands are erased before the command runs, so no feedback is left on the changed
    // drawing.
    GEN_RAISE(edt__fselect_move_feedback(edt_num, 1));
    const edt_fselect_move_struc &m = g->move;
    const char *comm = m.op == 2 ? "sel_move" : "sel_copy";
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), EDT_FSELECT_STATUS_ARG);
    // For example, src (10,10) and dst (35,-5) give dx=25 and dy=-15.
    GEN_RAISE(win->set_args(edt_num, comm, 2, "dx", EDT_ARG_SIZE, m.dst_x - m.src_x, "dy", EDT_ARG_SIZE,
                            m.dst_y - m.src_y));
    GEN_RAISE(win->exec(edt_num, comm));
    return E_OK;
}

/* ---- mouse state 111: the transform's anchor ---- */

int edt__fselect_anchor_prompt(int edt_num)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR(g), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(set_guide(edt_num, GEN_NLS_KEY("<M1> - Select anchor point"), g->x_anchor, g->y_anchor));
    return E_OK;
}

int edt__fselect_anchor_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                              int *done)
{
    (void)clicks;
    (void)modifiers;
    (void)done;
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR (g) && L_PTR (x) && L_PTR (y), EDT_FSELECT_STATUS_ARG);
    if (button == 2) {
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
        return E_OK;
    }
    if (button != 1)
        return E_OK;
    // The order is: erase the old anchor, snap, store, draw the new one, then update the popup
    // label and the prompt.
    GEN_RAISE(edt__fselect_anchor_feedback(edt_num, 1));
    GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, 0, x, y));
    g->x_anchor = *x;
    g->y_anchor = *y;
    GEN_RAISE(edt__fselect_anchor_feedback(edt_num, 0));
    GEN_RAISE(edt__fselect_anchor_show(edt_num));
    GEN_RAISE(edt__fselect_anchor_prompt(edt_num));
    return E_OK;
}

int edt__fselect_anchor_feedback(int edt_num, int mode)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR(g), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(draw_anchor(edt_num, g->x_anchor, g->y_anchor, mode));
    return E_OK;
}

int edt__fselect_anchor_leave(int edt_num, int same)
{
    (void)same;
    // Leaving the anchor pick makes the popup's anchor element read-only again.
    GEN_RAISE(edt__fselect_anchor_sensitive(edt_num, 0));
    return E_OK;
}

/* edt__fselect_anchor_show
 *     Writes the anchor point into the open Transformation Popup. */
int edt__fselect_anchor_show(int edt_num)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    // Nothing is written when there is no g or trans_page is negative, and the call still returns
    // E_OK.
    if (!g || g->trans_page < 0)
        return E_OK;
    edt_struc *edt = edt_fselect_rec(edt_num);
    char xs[64], ys[64], text[200];
    GEN_RAISE(dml__data_val2str(g->x_anchor, edt->units, 0, 0, xs));
    GEN_RAISE(dml__data_val2str(g->y_anchor, edt->units, 0, 0, ys));
    std::snprintf(text, sizeof text, "%s X = %s, Y = %s", gen__nls_nlst(GEN_NLS_KEY("Anchor : ")), xs, ys);
    GEN_RAISE(gui__page_set_label(g->trans_page, "anchor", text));
    return E_OK;
}

/* edt__fselect_anchor_sensitive
 *     The popup's "anchor" element editable (on) or read-only (off). */
int edt__fselect_anchor_sensitive(int edt_num, int on)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    if (!edt || !g || g->trans_page < 0)
        return E_OK;
    // Turning the element off is done only while the mouse state is 111; turning it on is not
    // limited by the state.
    if (!on && edt->mouse_state != 111)
        return E_OK;
    GEN_RAISE(edt__gcoord_elem_sensitive(edt_num, g->trans_page, "anchor", on));
    return E_OK;
}
