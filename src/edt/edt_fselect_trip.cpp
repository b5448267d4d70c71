/* edt_fselect_trip.cpp
 *     Move triplets: the selected middle lines of a bundle of jogging tracks,
 *     each with the lines joined at both its ends, shifted sideways by the
 *     distance between a source and a target click (mouse state 123), then
 *     "move_triplets" with its per-layer worker. And the thick frames that
 *     every redraw of the editor's items puts around the feature that
 *     stopped a track edit, while the editor stays in the selection states. */
#include "edt.h"
#include "edt_fselect_p.h"

#include "gui.h"

#include <climits>
#include <cstring>

namespace {

edt_mv_tri_bundle_struc tri_recs[EDT_MAX_EDITORS];

bool mode_ok(int mode)
{
    return mode == TRI_MODE_FIXLEN || mode == TRI_MODE_FIXANGLE;
}

/* The mouse mode chosen on the editor's control page (0 without one). */
int control_mouse_mode(int edt_num, int *mode_p)
{
    *mode_p = 0;
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    if (win && win->mouse_mode)
        GEN_RAISE(win->mouse_mode(edt_num, mode_p));
    return E_OK;
}

int affected_count(int edt_num, int *num_p)
{
    dml_id_list_struc affected{};
    GEN_RAISE(edt__lyr_affected_list(edt_num, 0, &affected));
    *num_p = affected.num_ids;
    if (affected.ids)
        GEN_FREE(affected.ids);
    return E_OK;
}

int work_layer(int edt_num, int *work_p)
{
    *work_p = NULL_DID;
    GEN_RAISE(edt__lyr_work_lyr(edt_num, 1, work_p));
    return E_OK;
}

/* The work layer, read; 133034 without one. */
int required_work(int edt_num, int *work_p)
{
    GEN_RAISE(work_layer(edt_num, work_p));
    if (*work_p == NULL_DID) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_TRI_NO_WORK;
    }
    return E_OK;
}

int set_guide(int edt_num, const char *text, int x, int y)
{
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    if (win && win->set_guide)
        GEN_RAISE(win->set_guide(edt_num, gen__nls_nlst(text), 1, 1, 1, x, y));
    return E_OK;
}

/* A line of the layer, read; its copy owns nothing beyond the record. */
int read_line(int lyrid, int ind, dml_f_struc *f)
{
    *f = dml_f_struc{};
    GEN_RAISE(dml__f_get(lyrid, ind, f, __FILE__, __LINE__));
    return E_OK;
}

/* The main drawing area, where the snaps measure their pixels. */
int main_gd(int edt_num)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    return edt ? edt->main_da[0].gd : -1;
}

/* The middle of a line moved by (dx, dy) and snapped with the line itself
 * left out. */
int moved_mid(int edt_num, const dml_f_struc *mline, int dx, int dy, int *x_p, int *y_p)
{
    GEN_RAISE(dml__junc_mid_point(mline, x_p, y_p));
    *x_p += dx;
    *y_p += dy;
    const int gd = main_gd(edt_num);
    if (gd >= 0)
        GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, F_IND(mline), x_p, y_p));
    return E_OK;
}

} // namespace

edt_mv_tri_bundle_struc *edt__fselect_tri_rec(int edt_num)
{
    return edt_fselect_rec(edt_num) ? &tri_recs[edt_num] : nullptr;
}

int edt__fselect_tri_init(int edt_num)
{
    GEN_ASSERT(edt_num >= 0 && edt_num < EDT_MAX_EDITORS, EDT_FSELECT_STATUS_ARG);
    edt_mv_tri_bundle_struc &r = tri_recs[edt_num];
    r = edt_mv_tri_bundle_struc{};
    r.cur_x = r.cur_y = INT_MAX;
    r.first_mline = -1;
    r.hl_ind = -1;
    return E_OK;
}

/* edt__fselect_tri_start
 *     Actions 43 (mode TRI_MODE_FIXANGLE) and 44 (TRI_MODE_FIXLEN): checks
 *     the layers, asks the questions, enters mouse state 123 and collects
 *     the triplets of the selected lines; a failure after the state was
 *     entered puts the editor back into its former mouse mode. A line that
 *     was framed after a failure stays so until the next source click.
 * Returns 0, 133040, 133033 to 133039, or the status of a question. */
int edt__fselect_tri_start(int edt_num, int mode)
{
    edt_mv_tri_bundle_struc *r = edt__fselect_tri_rec(edt_num);
    if (!L_PTR(r))
        return FSEL_BAD("L_PTR (edt)");
    if (!mode_ok(mode))
        return FSEL_BAD("mode == TRI_MODE_FIXLEN || mode == TRI_MODE_FIXANGLE");
    int n_lyrs = 0;
    GEN_RAISE(affected_count(edt_num, &n_lyrs));
    if (n_lyrs == 0)
        return E_OK;
    if (n_lyrs > 1) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_MULTI;
    }
    GEN_RAISE(edt__fselect_confirm(edt_num));
    int prev = 0;
    GEN_RAISE(control_mouse_mode(edt_num, &prev));
    if (prev == 123)
        return E_OK;
    const int hl = r->hl_ind;
    GEN_RAISE(edt__fselect_tri_init(edt_num));
    r->mode = mode;
    r->hl_ind = hl;
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 123));
    int total = 0;
    int status = edt__fselect_count(edt_num, &total);
    if (status == E_OK && total < 2)
        status = EDT_FSELECT_STATUS_TRI_FEW;
    if (status == E_OK)
        status = edt__fselect_tri_collect(edt_num);
    if (status == E_OK)
        status = edt__fselect_tri_feedback(edt_num, 0, 0, 1);
    if (status == E_OK)
        status = edt__fselect_tri_prompt(edt_num);
    if (status != E_OK) {
        GEN_RAISE(edt__gdi_enter_mouse_mode(edt_num, prev));
        GEN_RAISE(status);
    }
    return E_OK;
}

/* edt__fselect_tri_collect
 *     The triplets of the selected lines of the work layer, in index order,
 *     and the parallel test of their middle lines. A selected line without
 *     neighbours at both ends is kept for its frame (133038). */
int edt__fselect_tri_collect(int edt_num)
{
    edt_mv_tri_bundle_struc *r = edt__fselect_tri_rec(edt_num);
    GEN_ASSERT(L_PTR(r), EDT_FSELECT_STATUS_ARG);
    int work = NULL_DID;
    GEN_RAISE(required_work(edt_num, &work));
    r->num = 0;
    r->first_mline = -1;
    int cnum = 0, ind = -1;
    while (dml__f_next_ind(work, 0, &cnum, nullptr, &ind)) {
        uint8_t sel = 0;
        GEN_RAISE(dml__f_is_selected(work, ind, &sel));
        if (!sel)
            continue;
        dml_f_struc f{};
        GEN_RAISE(read_line(work, ind, &f));
        const int polarity = F_POLARITY(&f), type = F_TYPE(&f);
        dml__f_arr_free(&f, 1);
        if (polarity == DML_F_POL_NEG) {
            GEN_TRACE();
            return EDT_FSELECT_STATUS_TRI_NEG;
        }
        if (type != DML_F_TYPE_LINE) {
            GEN_TRACE();
            return EDT_FSELECT_STATUS_TRI_NOT_LINE;
        }
        if (r->num >= EDT_TRI_MAX) {
            GEN_TRACE();
            return EDT_FSELECT_STATUS_TRI_MANY;
        }
        dml_f_struc ml{}, sl{}, el{};
        int sj = 0, ej = 0, found = 0;
        GEN_RAISE(dml__junc_find_triplet(work, EDT_TRI_TOL, ind, &ml, &sl, &el, &sj, &ej, 0, &found));
        if (!found) {
            r->hl_ind = ind;
            GEN_RAISE(edt__gdisp_draw_items(edt_num));
            GEN_TRACE();
            return EDT_FSELECT_STATUS_TRI_NO_NEIGHBOUR;
        }
        edt_tri_entry_struc &t = r->tri[r->num];
        t = edt_tri_entry_struc{F_IND(&ml), F_IND(&sl), F_IND(&el), sj, ej, {0, 0}};
        if (r->num == 0)
            r->first_mline = t.mline;
        r->num++;
    }
    /* selected features elsewhere but no line of the work layer: nothing
     * to move, as with too few */
    if (r->num == 0) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_TRI_FEW;
    }
    int ok = 0;
    GEN_RAISE(edt__fselect_tri_parallel(edt_num, &ok));
    if (!ok) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_TRI_NOT_PARALLEL;
    }
    return E_OK;
}

/* edt__fselect_tri_parallel
 *     *ok_p 1 when every middle line's angle in whole degrees (0 to 180)
 *     lies within 20 of their truncated mean. */
int edt__fselect_tri_parallel(int edt_num, int *ok_p)
{
    edt_mv_tri_bundle_struc *r = edt__fselect_tri_rec(edt_num);
    GEN_ASSERT(L_PTR (r) && L_PTR (ok_p), EDT_FSELECT_STATUS_ARG);
    *ok_p = 0;
    int work = NULL_DID;
    GEN_RAISE(required_work(edt_num, &work));
    int angles[EDT_TRI_MAX];
    long sum = 0;
    for (int i = 0; i < r->num; i++) {
        dml_f_struc f{};
        GEN_RAISE(read_line(work, r->tri[i].mline, &f));
        const int status = dml__junc_line_angle_int(&f, &angles[i]);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        sum += angles[i];
    }
    const int mean = r->num > 0 ? (int)(sum / r->num) : 0;
    *ok_p = 1;
    for (int i = 0; i < r->num; i++)
        if (angles[i] - mean > EDT_TRI_PARALLEL_DEG || mean - angles[i] > EDT_TRI_PARALLEL_DEG)
            *ok_p = 0;
    return E_OK;
}

/* ---- mouse state 123 ---- */

int edt__fselect_tri_prompt(int edt_num)
{
    edt_mv_tri_bundle_struc *r = edt__fselect_tri_rec(edt_num);
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR (r) && L_PTR (g), EDT_FSELECT_STATUS_ARG);
    /* the reference point is the one of the move record, as the move's */
    if (r->state == 0)
        GEN_RAISE(set_guide(edt_num, GEN_NLS_KEY("<M1> - Select source position"), g->move.src_x, g->move.src_y));
    else if (r->state == 1)
        GEN_RAISE(set_guide(edt_num, GEN_NLS_KEY("<M1> - Select target position"), g->move.dst_x, g->move.dst_y));
    else
        return FSEL_BAD("0");
    return E_OK;
}

/* edt__fselect_tri_press
 *     The middle button leaves the state; the left button takes the source
 *     point (the frame of a former failure goes) and then the target point,
 *     which issues the command and leaves the state. The snapped point goes
 *     back to the caller. */
int edt__fselect_tri_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *done)
{
    (void)clicks;
    (void)modifiers;
    (void)done;
    edt_mv_tri_bundle_struc *r = edt__fselect_tri_rec(edt_num);
    GEN_ASSERT(L_PTR (r) && L_PTR (x) && L_PTR (y), EDT_FSELECT_STATUS_ARG);
    if (button == 2) {
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
        return E_OK;
    }
    if (button != 1)
        return E_OK;
    GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, -1, x, y));
    switch (r->state) {
    case 0:
        GEN_RAISE(edt__fselect_tri_feedback(edt_num, 1, 0, 0));
        if (r->hl_ind != -1) {
            r->hl_ind = -1;
            GEN_RAISE(edt__gdisp_rb_clear(edt_num));
            GEN_RAISE(edt__gdisp_draw_items(edt_num));
        }
        r->src_x = *x;
        r->src_y = *y;
        r->state = 1;
        GEN_RAISE(edt__fselect_tri_feedback(edt_num, 0, 1, 1));
        GEN_RAISE(edt__fselect_tri_prompt(edt_num));
        return E_OK;
    case 1: {
        r->dst_x = *x;
        r->dst_y = *y;
        const int status = edt__fselect_tri_issue(edt_num);
        r->state = 0;
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
        GEN_RAISE(status);
        return E_OK;
    }
    default:
        return FSEL_BAD("0");
    }
}

int edt__fselect_tri_motion(int edt_num, int gd, int modifiers, int x, int y)
{
    (void)gd;
    (void)modifiers;
    edt_mv_tri_bundle_struc *r = edt__fselect_tri_rec(edt_num);
    GEN_ASSERT(L_PTR(r), EDT_FSELECT_STATUS_ARG);
    if (r->state != 1)
        return E_OK;
    GEN_RAISE(edt__fselect_tri_feedback(edt_num, 1, 0, 0));
    r->cur_x = x;
    r->cur_y = y;
    GEN_RAISE(edt__fselect_tri_feedback(edt_num, 0, 1, 0));
    return E_OK;
}

int edt__fselect_tri_feedback_cb(int edt_num, int flag)
{
    GEN_RAISE(edt__fselect_tri_feedback(edt_num, flag, 1, 1));
    return E_OK;
}

/* edt__fselect_tri_feedback
 *     Clear set: the rubber bands go. Else the anchor at the pointer (once
 *     it is known) and either the box of the middle lines, or, with the
 *     moved flag and a known pointer, each triplet as the move would leave
 *     it and the box of the moved middle lines. An empty box draws no
 *     rectangle. */
int edt__fselect_tri_feedback(int edt_num, int clear, int moved, int erase)
{
    edt_mv_tri_bundle_struc *r = edt__fselect_tri_rec(edt_num);
    GEN_ASSERT(L_PTR(r), EDT_FSELECT_STATUS_ARG);
    if (clear) {
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        return E_OK;
    }
    if (!mode_ok(r->mode))
        return FSEL_BAD("mode == TRI_MODE_FIXLEN || mode == TRI_MODE_FIXANGLE");
    if (r->num == 0)
        return E_OK;
    mat_limits_struc box = {INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
    const bool known = r->cur_x != INT_MAX && r->cur_y != INT_MAX;
    if (r->state == 1 && known)
        GEN_RAISE(edt__fselect_tri_mark(edt_num, r->cur_x, r->cur_y, 0));
    if (!moved || !known) {
        GEN_RAISE(edt__fselect_tri_limits(edt_num, &box));
    } else {
        for (int i = 0; i < r->num; i++) {
            int passed = 0;
            GEN_RAISE(edt__fselect_tri_line_feedback(edt_num, i, r->mode, r->cur_x - r->src_x, r->cur_y - r->src_y,
                                                     &box, erase, &passed));
        }
    }
    if (box.x_min == INT_MAX)
        return E_OK;
    const int w = box.x_max - box.x_min, h = box.y_max - box.y_min;
    if (w < 0 || h < 0)
        return FSEL_BAD("w >= 0 && h >= 0");
    edt_rb_struc rb{};
    rb.type = EDT_RB_RECT;
    rb.u.rect.x = box.x_min;
    rb.u.rect.y = box.y_min;
    rb.u.rect.width = w;
    rb.u.rect.height = h;
    rb.u.rect.mode = 1;
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, 0, 0));
    return E_OK;
}

/* edt__fselect_tri_line_feedback
 *     Triplet n as the move by (dx, dy) would leave it: the shift through
 *     the moved middle point, the new ends of the middle line and its
 *     neighbours' joined ends; the erase flag draws the lines as they stand
 *     too. A moved middle line grows the box; *passed_p 1 when it moved. */
int edt__fselect_tri_line_feedback(int edt_num, int n, int mode, int dx, int dy, mat_limits_struc *box, int erase,
                                   int *passed_p)
{
    edt_mv_tri_bundle_struc *r = edt__fselect_tri_rec(edt_num);
    GEN_ASSERT(L_PTR (r) && L_PTR (box) && L_PTR (passed_p), EDT_FSELECT_STATUS_ARG);
    GEN_ASSERT(n >= 0 && n < r->num, EDT_FSELECT_STATUS_ARG);
    *passed_p = 0;
    int work = NULL_DID;
    GEN_RAISE(work_layer(edt_num, &work));
    if (work == NULL_DID)
        return E_OK;
    const edt_tri_entry_struc &t = r->tri[n];
    dml_f_struc m{}, s{}, e{};
    GEN_RAISE(read_line(work, t.mline, &m));
    GEN_RAISE(read_line(work, t.sline, &s));
    GEN_RAISE(read_line(work, t.eline, &e));
    if (F_DELETE(&m))
        return FSEL_BAD("!F_DELETE (&orig_mline)");
    if (F_DELETE(&s))
        return FSEL_BAD("!F_DELETE (&orig_sline)");
    if (F_DELETE(&e))
        return FSEL_BAD("!F_DELETE (&orig_eline)");
    if (F_TYPE(&m) != DML_F_TYPE_LINE)
        return FSEL_BAD("F_TYPE (&orig_mline) == DML_F_TYPE_LINE");
    if (F_TYPE(&s) != DML_F_TYPE_LINE)
        return FSEL_BAD("F_TYPE (&orig_sline) == DML_F_TYPE_LINE");
    if (F_TYPE(&e) != DML_F_TYPE_LINE)
        return FSEL_BAD("F_TYPE (&orig_eline) == DML_F_TYPE_LINE");
    int x = 0, y = 0;
    GEN_RAISE(moved_mid(edt_num, &m, dx, dy, &x, &y));
    int shift = 0, direct = -1, no_move = 1;
    GEN_RAISE(dml__junc_mid_shift(&m, x, y, &shift, &direct, &no_move));
    if (no_move)
        return E_OK;
    if (direct != DIRECTION_POS && direct != DIRECTION_NEG)
        return FSEL_BAD("direct == DIRECTION_POS || direct == DIRECTION_NEG");
    if (shift <= 0)
        return FSEL_BAD("shift > 0");
    const int sj = t.sj, ej = t.ej;
    if (!((sj & LINE1_S) && (ej & LINE1_E)))
        return FSEL_BAD("sj & LINE1_S && ej & LINE1_E");
    if (!(JTYP_S_TO_S <= sj && sj <= JTYP_E_TO_E))
        return FSEL_BAD("JTYP_S_TO_S <= sj && sj <= JTYP_E_TO_E");
    if (!(JTYP_S_TO_S <= ej && ej <= JTYP_E_TO_E))
        return FSEL_BAD("JTYP_S_TO_S <= ej && ej <= JTYP_E_TO_E");
    if (erase)
        GEN_RAISE(edt__fselect_tri_draw_lines(edt_num, &m, &s, &e, 0));
    dml_junc_params_struc params{};
    params.mode = mode;
    params.mline = t.mline;
    params.sline = t.sline;
    params.eline = t.eline;
    params.shift = shift;
    params.direct = direct;
    int xs = 0, ys = 0, xe = 0, ye = 0;
    GEN_RAISE(dml__junc_move_calc(&params, work, &no_move, &xs, &ys, &xe, &ye));
    if (no_move)
        return E_OK;
    GEN_RAISE(dml__junc_set_triplet(&m, &s, &e, sj, ej, xs, ys, xe, ye));
    GEN_RAISE(edt__fselect_tri_draw_lines(edt_num, &m, &s, &e, 0));
    GEN_RAISE(dml__trk_recalc_limits(&m, box));
    *passed_p = 1;
    return E_OK;
}

int edt__fselect_tri_draw_lines(int edt_num, const dml_f_struc *mline, const dml_f_struc *sline,
                                const dml_f_struc *eline, int draw_mode)
{
    GEN_ASSERT(L_PTR (mline) && L_PTR (sline) && L_PTR (eline), EDT_FSELECT_STATUS_ARG);
    for (const dml_f_struc *f : {mline, sline, eline}) {
        edt_rb_struc rb{};
        rb.type = EDT_RB_F;
        rb.u.f = *f;
        GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, draw_mode, 0));
    }
    return E_OK;
}

int edt__fselect_tri_mark(int edt_num, int x, int y, int draw_mode)
{
    edt_rb_struc rb{};
    rb.type = EDT_RB_ANCHOR;
    rb.u.anchor.x = x;
    rb.u.anchor.y = y;
    rb.u.anchor.size = 12;
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, draw_mode, 0));
    return E_OK;
}

/* edt__fselect_tri_limits
 *     Grows the box by every middle line (through the track routine). */
int edt__fselect_tri_limits(int edt_num, mat_limits_struc *box)
{
    edt_mv_tri_bundle_struc *r = edt__fselect_tri_rec(edt_num);
    GEN_ASSERT(L_PTR (r) && L_PTR (box), EDT_FSELECT_STATUS_ARG);
    int work = NULL_DID;
    GEN_RAISE(work_layer(edt_num, &work));
    if (work == NULL_DID)
        return E_OK;
    for (int i = 0; i < r->num; i++) {
        dml_f_struc m{};
        GEN_RAISE(read_line(work, r->tri[i].mline, &m));
        GEN_RAISE(dml__trk_recalc_limits(&m, box));
    }
    return E_OK;
}

/* edt__fselect_tri_issue
 *     The shift and side of the first middle line through its middle moved
 *     by target minus source, issued as "move_triplets"; a point on the
 *     line issues nothing. */
int edt__fselect_tri_issue(int edt_num)
{
    edt_mv_tri_bundle_struc *r = edt__fselect_tri_rec(edt_num);
    GEN_ASSERT(L_PTR(r), EDT_FSELECT_STATUS_ARG);
    int work = NULL_DID;
    GEN_RAISE(required_work(edt_num, &work));
    GEN_RAISE(edt__fselect_tri_feedback(edt_num, 1, 0, 0));
    if (!mode_ok(r->mode))
        return FSEL_BAD("mode == TRI_MODE_FIXLEN || mode == TRI_MODE_FIXANGLE");
    dml_f_struc m{};
    GEN_RAISE(read_line(work, r->first_mline, &m));
    int x = 0, y = 0;
    GEN_RAISE(moved_mid(edt_num, &m, r->dst_x - r->src_x, r->dst_y - r->src_y, &x, &y));
    int shift = 0, direction = -1, no_move = 1;
    GEN_RAISE(dml__junc_mid_shift(&m, x, y, &shift, &direction, &no_move));
    if (no_move || shift == 0)
        return E_OK;
    if (direction != DIRECTION_POS && direction != DIRECTION_NEG)
        return FSEL_BAD("direction == DIRECTION_POS || direction == DIRECTION_NEG");
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, "move_triplets", 3, "shift", EDT_ARG_SIZE, shift, "direction", EDT_ARG_OPTION,
                            direction, "mode", EDT_ARG_OPTION, r->mode));
    GEN_RAISE(win->exec(edt_num, "move_triplets"));
    return E_OK;
}

/* edt__fselect_tri_bundle
 *     Operations 43 and 44 on one layer: the full system's bundle move; a
 *     feature it names after a failure is framed. */
EDT_FSELECT_WORKER(edt__fselect_tri_bundle)
{
    (void)modified_p;
    edt_mv_tri_bundle_struc *r = edt__fselect_tri_rec(edt_num);
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR (r) && L_PTR (edt) && L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    *num_changed_p = 0;
    int total = 0, n_lyrs = 0;
    GEN_RAISE(edt__fselect_count(edt_num, &total));
    GEN_RAISE(affected_count(edt_num, &n_lyrs));
    if (n_lyrs <= 0)
        return FSEL_BAD("n_layers > 0");
    int failed = 0, f_ind = -1;
    GEN_RAISE(dml__trk_move_triplet_bundle(edt->stpid, lyrid, find_mode, total, n_lyrs, fs->u.move_triplets.shift,
                                           fs->u.move_triplets.direction, fs->u.move_triplets.mode, EDT_TRI_TOL,
                                           num_changed_p, &failed, &f_ind, ochk ? &ochk->online : nullptr));
    if (failed) {
        r->hl_ind = f_ind;
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
    }
    if (*num_changed_p > 0)
        GEN_RAISE(dml__f_lyr_calc_limits(lyrid));
    return E_OK;
}

/* ---- frames of the features that stopped a track edit ---- */

/* edt__fselect_draw_problem_frames
 *     Frames the features kept by a failed move-triplets run and a failed
 *     track spacing on the editor's main area. A control-page mouse mode
 *     other than the selection states and move triplets forgets the
 *     move-triplets feature for good. */
int edt__fselect_draw_problem_frames(int edt_num, int gd, int mode)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    edt_mv_tri_bundle_struc *r = edt__fselect_tri_rec(edt_num);
    if (!L_PTR(edt) || !L_PTR(r))
        return FSEL_BAD("L_PTR (edt)");
    int mm = 0;
    GEN_RAISE(control_mouse_mode(edt_num, &mm));
    const int space = edt__fselect_space_evenly_hl(edt_num);
    if (mm == 15 || mm == 16 || mm == 17 || mm == 123) {
        if (r->hl_ind == -1 && space == -1)
            return E_OK;
    } else {
        r->hl_ind = -1;
        if (space == -1)
            return E_OK;
    }
    if (edt->page < 0 || gd < 0 || gd != edt->main_da[0].gd)
        return E_OK;
    GEN_RAISE(gui__x_set_tclip(gd, 1));
    const int status = edt__fselect_problem_frames(edt_num, gd, mode);
    GEN_RAISE(gui__x_set_tclip(gd, 0));
    GEN_RAISE(status);
    return E_OK;
}

/* edt__fselect_problem_frames
 *     The frames of both kept features of the work layer; a feature
 *     deleted meanwhile draws nothing. */
int edt__fselect_problem_frames(int edt_num, int gd, int mode)
{
    (void)mode;
    edt_mv_tri_bundle_struc *r = edt__fselect_tri_rec(edt_num);
    GEN_ASSERT(L_PTR(r), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(gui__x_set_line_cap(gd, 2));
    GEN_RAISE(gui__x_set_line_style(gd, 0));
    GEN_RAISE(gui__x_set_line_width_win(gd, 1));
    int work = NULL_DID;
    GEN_RAISE(work_layer(edt_num, &work));
    if (work == NULL_DID)
        return E_OK;
    for (const int ind : {r->hl_ind, edt__fselect_space_evenly_hl(edt_num)}) {
        if (ind < 0)
            continue;
        int exists = 0;
        GEN_RAISE(dml__f_exists(work, ind, &exists));
        if (!exists)
            continue;
        dml_f_struc f{};
        if (dml__f_get_any(work, ind, &f, __FILE__, __LINE__) != E_OK)
            continue;
        const int status = F_DELETE(&f) ? E_OK : edt__fselect_problem_frame(edt_num, gd, &f);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* edt__fselect_problem_frame
 *     A solid frame 5 pixels wide on the rectangle of the feature's first
 *     two points (a line's ends) in the area's current colour. */
int edt__fselect_problem_frame(int edt_num, int gd, const dml_f_struc *f)
{
    (void)edt_num;
    GEN_ASSERT(L_PTR(f), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(gui__x_set_pattern(gd, 0, nullptr));
    GEN_RAISE(gui__x_set_line_width_win(gd, EDT_PROBLEM_FRAME_WIDTH));
    GEN_RAISE(gui__x_rect_corners(gd, f->f.line.xs, f->f.line.ys, f->f.line.xe, f->f.line.ye));
    return E_OK;
}
