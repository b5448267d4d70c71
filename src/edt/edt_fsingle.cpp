/* edt_fsingle.cpp
 *     Operations on one feature: delete, move, copy, stretch, rotate,
 *     mirror, invert, break and pull of a feature of the work layer and of
 *     the feature at the same point on every other affected layer, under one
 *     undo step that a trial run, a failure or a cancel undoes again. */
#include "edt.h"
#include "edt_fsingle_p.h"

#include "gui.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

const char *const FRAME = "Single operation in progress ...";
const int MARGIN = 508000; /* 0.05 inch round the boxes of a redraw */

dml_f_online_struc *online_of(edt_ochk_struc *ochk)
{
    return ochk ? &ochk->online : nullptr;
}

/* A check is active when its mode is 2 and it is not held back. */
bool active(const edt_ochk_struc *ochk)
{
    if (!ochk)
        return false;
    return (ochk->online.drc_mode == 2 && !ochk->suspended[0]) || (ochk->online.net_mode == 2 && !ochk->suspended[1]);
}

/* A record ready to be appended: no selection, deletion or attribute bits
 * of the feature it was taken from. */
void fresh(dml_f_struc *f)
{
    F_SET_SELECT(f, 0);
    F_SET_DELETE(f, 0);
    F_SET_HAS_ATTR(f, 0);
}

int limits_of(const dml_f_struc *f, mat_limits_struc *limits)
{
    if (limits)
        GEN_RAISE(dml__f_limits(f, limits));
    return E_OK;
}

/* start + delta * r, the product truncated toward zero. */
int along(int start, int end, double r)
{
    return start + (int)std::trunc(((double)end - start) * r);
}

/* The sub-arc from a to p about c (clockwise when cw) shortened by alpha
 * at p; the end of the shortened arc. A sub-arc shorter than alpha leaves
 * nothing: its end is a. */
int arc_cut(mat_point_struc a, mat_point_struc p, mat_point_struc c, bool cw, double alpha, mat_point_struc *end)
{
    mat_curve_struc curve{};
    curve.ps = a;
    curve.pe = p;
    curve.pc = c;
    curve.flags = cw ? MAT_CURVE_CW : 0;
    double w = 0, ang = 0, sweep = 0;
    GEN_RAISE(mat__trans_curve_angles(0, &curve, &w, &ang, &sweep));
    if (std::fabs(sweep) <= alpha) {
        *end = a;
        return E_OK;
    }
    double s = sweep > 0 ? sweep - alpha : sweep + alpha;
    GEN_RAISE(mat__trans_curve_angles(1, &curve, &w, &ang, &s));
    *end = curve.pe;
    return E_OK;
}

void dim_draw(int edt_num, int lyrid, int ind, int mode)
{
    /* the dimensions only follow the feature on the screen */
    (void)edt__dim_draw_feat(edt_num, lyrid, ind, 5, mode, 255);
}

void undo_step(int edt_num, int undo_id, const char *cond)
{
    int done = 0;
    const int s = dml__data_undo(edt_num, undo_id, nullptr, &done);
    if (s != E_OK) {
        gen__log_report("INTERNAL", "%s at %s %d\n", cond, __FILE__, __LINE__);
        std::printf("err=%d\n", s);
    }
}

void grow(mat_limits_struc *box, const mat_limits_struc &by)
{
    mat__trans_limits_union(&by, box);
}

} // namespace

double edt__fsingle_angle(const fsingle *fs)
{
    double a = 0;
    std::memcpy(&a, &fs->prm[0], sizeof a);
    return a;
}

void edt__fsingle_set_angle(fsingle *fs, double angle)
{
    std::memcpy(&fs->prm[0], &angle, sizeof angle);
}

/* edt__fsingle_undo_save
 *     Saves the layer into the undo step with the kind given (1 added, 2
 *     deleted, 3 changed), naming the feature when one is given. */
int edt__fsingle_undo_save(int edt_num, int lyrid, int undo_id, int kind, const dml_f_struc *f)
{
    int32_t save[5] = {f ? 2 : 0, f ? F_IND(f) : -1, 0, 0, 0};
    GEN_RAISE(dml__data_undo_save(lyrid, edt_num, undo_id, kind, save));
    return E_OK;
}

/* edt__fsingle_find
 *     The first feature in index order from start within tol of (x, y) of
 *     the types wanted, skipping extended features. Fills *f and *found_p
 *     (1 found). */
int edt__fsingle_find(int edt_num, int lyrid, int x, int y, const int *types, int start, int tol, dml_f_struc *f,
                      int *found_p)
{
    edt_struc *edt = edt_fsingle_rec(edt_num);
    if (!edt || !L_PTR(found_p) || !L_PTR(f))
        return FSINGLE_BAD("L_PTR (edt) && L_PTR (found)");
    *found_p = 0;
    for (;;) {
        int ind = -1, fx = 0, fy = 0, d = INT_MAX;
        GEN_RAISE(dml__fsnap_nearest(x, y, lyrid, nullptr, DML_FSNAP_EDGE, edt->text_display, tol, types, 1, start, -1,
                                     &ind, &fx, &fy, &d));
        if (ind < 0)
            return E_OK;
        int ext = 0;
        GEN_RAISE(dml__fatr_get_extended(lyrid, ind, &ext));
        if (ext) {
            start = ind + 1;
            continue;
        }
        GEN_RAISE(dml__f_get(lyrid, ind, f, __FILE__, __LINE__));
        *found_p = 1;
        return E_OK;
    }
}

/* ---- the operations ---- */

int edt__fsingle_delete(int edt_num, int lyrid, dml_f_struc *f, int undo_id, edt_ochk_struc *ochk)
{
    GEN_ASSERT(L_PTR(f), EDT_FSINGLE_STATUS_ARG);
    GEN_RAISE(edt__fsingle_undo_save(edt_num, lyrid, undo_id, 2, f));
    GEN_RAISE(dml__f_delete(lyrid, F_IND(f), 1, 0, online_of(ochk)));
    return E_OK;
}

int edt__fsingle_move(int edt_num, int lyrid, dml_f_struc *f, int undo_id, int dx, int dy, edt_ochk_struc *ochk)
{
    GEN_ASSERT(L_PTR(f), EDT_FSINGLE_STATUS_ARG);
    GEN_RAISE(edt__fsingle_undo_save(edt_num, lyrid, undo_id, 3, f));
    GEN_RAISE(dml__f_move(f, dx, dy));
    GEN_RAISE(dml__f_replace(lyrid, f, 0, 0, online_of(ochk)));
    return E_OK;
}

int edt__fsingle_copy(int edt_num, int lyrid, dml_f_struc *f, int undo_id, int dx, int dy, edt_ochk_struc *ochk)
{
    GEN_ASSERT(L_PTR(f), EDT_FSINGLE_STATUS_ARG);
    GEN_RAISE(edt__fsingle_undo_save(edt_num, lyrid, undo_id, 1, f));
    const int from = F_IND(f);
    GEN_RAISE(dml__f_move(f, dx, dy));
    fresh(f);
    int ind = -1;
    GEN_RAISE(dml__f_add(lyrid, f, &ind, online_of(ochk)));
    if (ind >= 0 && !active(ochk))
        GEN_RAISE(dml__fatr_copy_f(lyrid, from, ind));
    return E_OK;
}

int edt__fsingle_stretch(int edt_num, int lyrid, dml_f_struc *f, int undo_id, int xs, int ys, int xe, int ye,
                         edt_ochk_struc *ochk)
{
    GEN_ASSERT(L_PTR(f), EDT_FSINGLE_STATUS_ARG);
    if (F_TYPE(f) == DML_F_TYPE_LINE) {
        GEN_RAISE(edt__fsingle_undo_save(edt_num, lyrid, undo_id, 3, f));
        f->f.line.xs = xs;
        f->f.line.ys = ys;
        f->f.line.xe = xe;
        f->f.line.ye = ye;
    } else if (F_TYPE(f) == DML_F_TYPE_ARC) {
        GEN_RAISE(edt__fsingle_undo_save(edt_num, lyrid, undo_id, 3, f));
        f->f.arc.xs = xs;
        f->f.arc.ys = ys;
        f->f.arc.xe = xe;
        f->f.arc.ye = ye;
    } else {
        GEN_TRACE();
        return EDT_FSINGLE_STATUS_TYPE;
    }
    GEN_RAISE(dml__f_replace(lyrid, f, 0, 0, online_of(ochk)));
    return E_OK;
}

/* edt__fsingle_rotate
 *     A pad whose symbol name carries a rewritable rotation takes the
 *     symbol turned by a whole quarter turn instead; anything else turns
 *     about its centre. */
int edt__fsingle_rotate(int edt_num, int lyrid, dml_f_struc *f, int undo_id, double angle, edt_ochk_struc *ochk)
{
    edt_struc *edt = edt_fsingle_rec(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(f), EDT_FSINGLE_STATUS_ARG);
    GEN_RAISE(edt__fsingle_undo_save(edt_num, lyrid, undo_id, 3, f));
    if (F_TYPE(f) == DML_F_TYPE_PAD) {
        char name[LEN_NAME + 1] = "";
        GEN_RAISE(dml__fsym_get_name(name, edt->units, F_SYM_TYPE(f), f->sym));
        int can = 0;
        GEN_RAISE(dml__f_sym_name_can_modify(edt->units, name, &can));
        int orient = 7;
        if (can) {
            GEN_RAISE(dml__trans_angle_to_orient(angle * M_PI / 180.0, &orient));
            can = orient != 7;
        }
        if (can) {
            GEN_RAISE(dml__f_sym_name_rot(edt->units, name, orient * 90));
            int sym_type = 0, sym = 0;
            GEN_RAISE(dml__fsym_get_by_name(edt->stpid, name, edt->units, 0, &sym_type, &sym));
            F_SET_SYM_TYPE(f, sym_type);
            f->sym = sym;
            GEN_RAISE(dml__f_replace(lyrid, f, 0, 0, online_of(ochk)));
            return E_OK;
        }
    }
    int cx = 0, cy = 0;
    GEN_RAISE(dml__f_center(f, &cx, &cy));
    int orient = 0;
    GEN_RAISE(dml__trans_angle_to_orient(angle * M_PI / 180.0, &orient));
    if (F_TYPE(f) == DML_F_TYPE_PAD && orient == 7) {
        /* a pad turned off the quarter turns keeps its place and takes the
         * free angle (the record's own turn added) */
        const double own = F_ORIENT(f) <= 3 ? F_ORIENT(f) * M_PI / 2 : f->angle;
        GEN_RAISE(dml__trans_f_set_angle(own + angle * M_PI / 180.0, f));
    } else {
        GEN_RAISE(dml__f_rotate(f, cx, cy, angle));
    }
    GEN_RAISE(dml__f_replace(lyrid, f, 0, 0, online_of(ochk)));
    return E_OK;
}

int edt__fsingle_mirror(int edt_num, int lyrid, dml_f_struc *f, int undo_id, edt_ochk_struc *ochk)
{
    GEN_ASSERT(L_PTR(f), EDT_FSINGLE_STATUS_ARG);
    GEN_RAISE(edt__fsingle_undo_save(edt_num, lyrid, undo_id, 3, f));
    int cx = 0, cy = 0;
    GEN_RAISE(dml__f_center(f, &cx, &cy));
    GEN_RAISE(dml__f_mirror(f, cx, cy));
    GEN_RAISE(dml__f_replace(lyrid, f, 0, 0, online_of(ochk)));
    return E_OK;
}

int edt__fsingle_invert(int edt_num, int lyrid, dml_f_struc *f, int undo_id, edt_ochk_struc *ochk)
{
    GEN_ASSERT(L_PTR(f), EDT_FSINGLE_STATUS_ARG);
    GEN_RAISE(edt__fsingle_undo_save(edt_num, lyrid, undo_id, 3, f));
    mat_trans_struc t{};
    t.negative = 1;
    GEN_RAISE(dml__f_transform(f, &t));
    GEN_RAISE(dml__f_replace(lyrid, f, 0, 0, online_of(ochk)));
    return E_OK;
}

/* edt__fsingle_break_pieces
 *     A line keeps its direction: the first piece ends |P - S| - length
 *     along it, the second starts |P - S| + length along it, both clamped to
 *     the line. An arc loses the angle asin (2 length / D) on each side of P;
 *     a gap wider than the diameter D is refused. */
int edt__fsingle_break_pieces(const dml_f_struc *f, int x, int y, int length, dml_f_struc *first, dml_f_struc *second)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(first) && L_PTR(second), EDT_FSINGLE_STATUS_ARG);
    if (F_TYPE(f) == DML_F_TYPE_LINE) {
        const auto &l = f->f.line;
        const double len = std::hypot((double)l.xe - l.xs, (double)l.ye - l.ys);
        const double dp = std::hypot((double)x - l.xs, (double)y - l.ys);
        const double r = len > 0 ? std::clamp((dp - length) / len, 0.0, 1.0) : 0.0;
        const double t = len > 0 ? std::clamp((dp + length) / len, 0.0, 1.0) : 0.0;
        *first = *f;
        *second = *f;
        first->f.line.xe = along(l.xs, l.xe, r);
        first->f.line.ye = along(l.ys, l.ye, r);
        second->f.line.xs = along(l.xs, l.xe, t);
        second->f.line.ys = along(l.ys, l.ye, t);
        return E_OK;
    }
    if (F_TYPE(f) != DML_F_TYPE_ARC) {
        GEN_TRACE();
        return EDT_FSINGLE_STATUS_TYPE;
    }
    const auto &a = f->f.arc;
    const mat_point_struc s = {a.xs, a.ys}, e = {a.xe, a.ye}, c = {a.xc, a.yc}, p = {x, y};
    mat_curve_struc curve{};
    curve.ps = s;
    curve.pe = p;
    curve.pc = c;
    curve.flags = F_ARC_CW(f) ? MAT_CURVE_CW : 0;
    double w = 0, ang = 0, sweep = 0;
    GEN_RAISE(mat__trans_curve_angles(0, &curve, &w, &ang, &sweep));
    if (!(2.0 * length <= w))
        return FSINGLE_BAD("2 * length <= diameter");
    const double alpha = std::asin(2.0 * length / w);
    mat_point_struc end1 = s, start2 = e;
    GEN_RAISE(arc_cut(s, p, c, F_ARC_CW(f) != 0, alpha, &end1));
    GEN_RAISE(arc_cut(e, p, c, F_ARC_CW(f) == 0, alpha, &start2));
    *first = *f;
    *second = *f;
    first->f.arc.xe = end1.x;
    first->f.arc.ye = end1.y;
    second->f.arc.xs = start2.x;
    second->f.arc.ys = start2.y;
    return E_OK;
}

/* edt__fsingle_break
 *     The feature keeps the first piece; the second is appended with the
 *     feature's attributes, and the relations follow (neither while an
 *     online check runs). */
int edt__fsingle_break(int edt_num, int lyrid, dml_f_struc *f, int undo_id, int x, int y, int length,
                       edt_ochk_struc *ochk, int *ind_p)
{
    GEN_ASSERT(L_PTR(f), EDT_FSINGLE_STATUS_ARG);
    if (F_TYPE(f) != DML_F_TYPE_LINE && F_TYPE(f) != DML_F_TYPE_ARC) {
        GEN_TRACE();
        return EDT_FSINGLE_STATUS_TYPE;
    }
    if (ochk && ochk->online.net_mode == 2) {
        GEN_TRACE();
        return EDT_FSINGLE_STATUS_ONLINE;
    }
    dml_f_struc first{}, second{};
    GEN_RAISE(edt__fsingle_break_pieces(f, x, y, length, &first, &second));
    GEN_RAISE(edt__fsingle_undo_save(edt_num, lyrid, undo_id, 1, nullptr));
    GEN_RAISE(edt__fsingle_undo_save(edt_num, lyrid, undo_id, 3, nullptr));
    GEN_RAISE(dml__f_replace(lyrid, &first, 0, 2, online_of(ochk)));
    fresh(&second);
    int ind = -1;
    GEN_RAISE(dml__f_add(lyrid, &second, &ind, online_of(ochk)));
    if (ind_p)
        *ind_p = ind;
    if (ind < 0)
        return E_OK;
    if (!active(ochk))
        GEN_RAISE(dml__fatr_copy_f(lyrid, F_IND(f), ind));
    if (!active(ochk)) {
        int relid = NULL_DID;
        GEN_RAISE(dml__rel_lyr_relid(lyrid, &relid));
        if (relid != NULL_DID)
            GEN_RAISE(dml__rel_break(relid, lyrid, F_IND(f), 2, ind));
    }
    *f = first;
    return E_OK;
}

/* edt__fsingle_pull
 *     The line becomes two lines; the second has neither attributes nor
 *     relations. */
int edt__fsingle_pull(int edt_num, int lyrid, dml_f_struc *f, int undo_id, int x1s, int y1s, int x1e, int y1e, int x2s,
                      int y2s, int x2e, int y2e, edt_ochk_struc *ochk, mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR(f), EDT_FSINGLE_STATUS_ARG);
    if (F_TYPE(f) != DML_F_TYPE_LINE) {
        GEN_TRACE();
        return EDT_FSINGLE_STATUS_NOT_LINE;
    }
    GEN_RAISE(edt__fsingle_undo_save(edt_num, lyrid, undo_id, 1, nullptr));
    GEN_RAISE(edt__fsingle_undo_save(edt_num, lyrid, undo_id, 3, f));
    dml_f_struc one = *f, two = *f;
    one.f.line = {x1s, y1s, x1e, y1e};
    two.f.line = {x2s, y2s, x2e, y2e};
    GEN_RAISE(dml__f_replace(lyrid, &one, 0, 2, online_of(ochk)));
    fresh(&two);
    int ind = -1;
    GEN_RAISE(dml__f_add(lyrid, &two, &ind, online_of(ochk)));
    if (limits) {
        mat_limits_struc l2{};
        GEN_RAISE(dml__f_limits(&one, limits));
        GEN_RAISE(dml__f_limits(&two, &l2));
        grow(limits, l2);
    }
    return E_OK;
}

/* edt__fsingle_oper
 *     Applies the record's operation to the feature on the layer; the box
 *     receives the feature's limits after it. */
int edt__fsingle_oper(int edt_num, int lyrid, fsingle *fs, dml_f_struc *f, int undo_id, edt_ochk_struc *ochk,
                      mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR(fs) && L_PTR(f), EDT_FSINGLE_STATUS_ARG);
    const int32_t *p = fs->prm;
    switch (fs->oper) {
    case EDT_FSINGLE_DELETE:
        GEN_RAISE(edt__fsingle_delete(edt_num, lyrid, f, undo_id, ochk));
        break;
    case EDT_FSINGLE_MOVE:
        GEN_RAISE(edt__fsingle_move(edt_num, lyrid, f, undo_id, p[0], p[1], ochk));
        break;
    case EDT_FSINGLE_COPY:
        GEN_RAISE(edt__fsingle_copy(edt_num, lyrid, f, undo_id, p[0], p[1], ochk));
        break;
    case EDT_FSINGLE_STRETCH:
        GEN_RAISE(edt__fsingle_stretch(edt_num, lyrid, f, undo_id, p[0], p[1], p[2], p[3], ochk));
        break;
    case EDT_FSINGLE_ROTATE:
        GEN_RAISE(edt__fsingle_rotate(edt_num, lyrid, f, undo_id, edt__fsingle_angle(fs), ochk));
        break;
    case EDT_FSINGLE_MIRROR:
        GEN_RAISE(edt__fsingle_mirror(edt_num, lyrid, f, undo_id, ochk));
        break;
    case EDT_FSINGLE_INVERT:
        GEN_RAISE(edt__fsingle_invert(edt_num, lyrid, f, undo_id, ochk));
        break;
    case EDT_FSINGLE_BREAK:
        GEN_RAISE(edt__fsingle_break(edt_num, lyrid, f, undo_id, p[0], p[1], p[2], ochk, nullptr));
        break;
    case EDT_FSINGLE_PULL:
        GEN_RAISE(edt__fsingle_pull(edt_num, lyrid, f, undo_id, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], ochk,
                                    limits));
        return E_OK;
    default:
        return FSINGLE_BAD("fsingle->oper & 0");
    }
    GEN_RAISE(limits_of(f, limits));
    return E_OK;
}

/* edt__fsingle_redraw
 *     After a kept operation: the displayed layers and the selection. */
int edt__fsingle_redraw(int edt_num, const mat_limits_struc *before, const mat_limits_struc *after)
{
    (void)before;
    (void)after;
    int max_disp = 0;
    GEN_RAISE(edt__data_max_disp_lyrs(edt_num, &max_disp));
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, -1, 1));
    GEN_RAISE(edt__gdisp_draw_selected(edt_num));
    return E_OK;
}

/* edt__fsingle_apply
 *     One operation on the work layer's feature and on the feature at the
 *     same point on every other affected layer (only of the same type). A
 *     trial, a failure, a cancel or a check that spoke undoes the run.
 *     Returns 0, 132001 (bad record, no online-check record, cancel at the
 *     work layer), 132002, 132003, 132006, or an operation's status. */
int edt__fsingle_apply(int edt_num, fsingle *fs, int trial)
{
    edt_struc *edt = edt_fsingle_rec(edt_num);
    if (!edt || !L_PTR(fs))
        return FSINGLE_BAD("L_PTR (edt) && L_PTR (fsingle)");
    if (!L_PTR(edt->ochk))
        return FSINGLE_BAD("L_PTR(ochk)");
    edt_ochk_struc *ochk = edt->ochk;
    int num_affected = 0;
    GEN_RAISE(edt__lyr_affected_next_v(edt_num, &num_affected));
    if (num_affected < 1) {
        GEN_TRACE();
        return EDT_FSINGLE_STATUS_NO_LYR;
    }
    gen__com_progress_show(1);
    progress_open_frame(FRAME, num_affected + 1, __FILE__, __LINE__, nullptr);
    int stop = 0;
    progress_step_open(FRAME, 1, 0, __FILE__, __LINE__, &stop);
    int work = NULL_DID;
    int status = stop ? E_OK : edt__lyr_work_lyr(edt_num, 1, &work);
    if (!stop)
        progress_step_close(FRAME, 0, __FILE__, __LINE__, &stop);
    if (status == E_OK && stop)
        status = EDT_FSINGLE_STATUS_ARG;
    if (status == E_OK && work == NULL_DID)
        status = EDT_FSINGLE_STATUS_NO_LYR;
    int undo_id = -1;
    if (status == E_OK)
        status = dml__data_undo_open(edt_num, &undo_id);
    if (status != E_OK) {
        progress_frame_close(FRAME, __FILE__, __LINE__, nullptr);
        GEN_TRACE();
        return status;
    }
    dml_f_struc f{};
    int found = 0;
    if (fs->index >= 0) {
        status = dml__f_get(work, fs->index, &f, __FILE__, __LINE__);
        found = status == E_OK;
    } else {
        status = edt__fsingle_find(edt_num, work, fs->x, fs->y, nullptr, 0, fs->tol, &f, &found);
        if (status == E_OK && !found)
            status = EDT_FSINGLE_STATUS_NOT_FOUND;
    }
    if (status != E_OK) {
        undo_step(edt_num, undo_id, "(s2 == E_OK)");
        progress_frame_close(FRAME, __FILE__, __LINE__, nullptr);
        GEN_TRACE();
        return status;
    }
    mat_limits_struc before = MAT_LIMITS_EMPTY_INIT, after = MAT_LIMITS_EMPTY_INIT;
    status = dml__f_limits(&f, &before);
    const int type = F_TYPE(&f), ind = F_IND(&f);
    ochk->suspended[0] = ochk->suspended[1] = 1;
    ochk->trial = trial ? 1 : 0;
    dim_draw(edt_num, work, ind, 1);
    if (status == E_OK)
        status = edt__fsingle_oper(edt_num, work, fs, &f, undo_id, ochk, &after);
    if (status == E_OK && fs->oper != EDT_FSINGLE_DELETE)
        dim_draw(edt_num, work, ind, 2);
    dml__f_arr_free(&f, 1);
    bool spoke = false;
    if (status == E_OK) {
        if (active(ochk)) {
            status = edt__fdrc_online(edt_num, ochk, work, 0, trial ? 3 : 7, 0, 0);
            spoke = true;
        } else {
            status = edt__fdrc_online_clear(edt_num);
        }
    }
    if (status != E_OK || spoke || trial) {
        undo_step(edt_num, undo_id, "(s2 == E_OK)");
        if (status != E_OK || spoke) {
            if (status != E_OK && fs->oper == EDT_FSINGLE_DELETE)
                dim_draw(edt_num, work, ind, 2);
            progress_frame_close(FRAME, __FILE__, __LINE__, nullptr);
            if (status != E_OK)
                GEN_TRACE();
            return status;
        }
    } else {
        status = edt__lyr_modified(edt_num, work);
        if (status != E_OK) {
            undo_step(edt_num, undo_id, "(s2 == E_OK)");
            progress_frame_close(FRAME, __FILE__, __LINE__, nullptr);
            GEN_TRACE();
            return status;
        }
    }
    int types[5] = {0, 0, 0, 0, 0};
    if (type >= 0 && type < 5)
        types[type] = 1;
    int num = 0, lyrid = NULL_DID, failed_ind = -1;
    bool loop_failed = false;
    while (status == E_OK && edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
        if (lyrid == work)
            continue;
        char name[LEN_NAME + 1] = "", title[LEN_NAME + 40];
        dml__data_get_name(lyrid, name);
        std::snprintf(title, sizeof title, gen__nls_nlst(GEN_NLS_KEY("Layer - %s")), name);
        gen__com_progress_title(title);
        progress_step_open(FRAME, 1, 0, __FILE__, __LINE__, &stop);
        if (stop) {
            status = EDT_FSINGLE_STATUS_CANCEL;
            break;
        }
        dml_f_struc g{};
        int hit = 0;
        status = edt__fsingle_find(edt_num, lyrid, fs->x, fs->y, types, 0, fs->tol, &g, &hit);
        if (status != E_OK)
            break;
        if (!hit) {
            progress_step_close(FRAME, 0, __FILE__, __LINE__, &stop);
            if (stop)
                status = EDT_FSINGLE_STATUS_CANCEL;
            continue;
        }
        mat_limits_struc l{}, box = MAT_LIMITS_EMPTY_INIT;
        status = dml__f_limits(&g, &l);
        if (status == E_OK)
            grow(&before, l);
        ochk->suspended[0] = ochk->suspended[1] = 1;
        const int gind = F_IND(&g);
        dim_draw(edt_num, lyrid, gind, 1);
        if (status == E_OK)
            status = edt__fsingle_oper(edt_num, lyrid, fs, &g, undo_id, ochk, &box);
        dml__f_arr_free(&g, 1);
        if (status != E_OK) {
            if (fs->oper == EDT_FSINGLE_DELETE)
                failed_ind = gind;
            loop_failed = true;
            break;
        }
        if (fs->oper != EDT_FSINGLE_DELETE)
            dim_draw(edt_num, lyrid, gind, 2);
        if (active(ochk)) {
            status = edt__fdrc_online(edt_num, ochk, lyrid, 0, trial ? 3 : 7, 0, 0);
            spoke = true;
            break;
        }
        status = edt__fdrc_online_clear(edt_num);
        grow(&after, box);
        if (status == E_OK)
            status = edt__lyr_modified(edt_num, lyrid);
        progress_step_close(FRAME, 0, __FILE__, __LINE__, &stop);
        if (status == E_OK && stop)
            status = EDT_FSINGLE_STATUS_CANCEL;
    }
    progress_frame_close(FRAME, __FILE__, __LINE__, nullptr);
    if (status != E_OK || loop_failed || spoke || trial) {
        undo_step(edt_num, undo_id, "(s == E_OK)");
        if (status != E_OK) {
            if (failed_ind >= 0)
                dim_draw(edt_num, lyrid, failed_ind, 2);
            GEN_TRACE();
            return status;
        }
        return E_OK;
    }
    for (mat_limits_struc *b : {&before, &after})
        if (b->x_min <= b->x_max)
            *b = {b->x_min - MARGIN, b->y_min - MARGIN, b->x_max + MARGIN, b->y_max + MARGIN};
    GEN_RAISE(edt__fsingle_redraw(edt_num, &before, &after));
    return E_OK;
}
