/* dml_smd_place.cpp
 *     SMD construction, last stage: each family of equal shape patterns gets
 *     one symbol (or the caller's template pad), and each of its groups found
 *     among the layer's single features becomes one pad, tested against the
 *     reference layer or its surroundings, that replaces the group's members
 *     (modify mode) or selects them (select mode). The tests read a scratch
 *     copy of the layer, so the changes of the call do not disturb them. */
#include "dml_smd_build.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// SMD_MIL is the distance by which probe points and probe segments are set in from, or out from, a
// pad's box.
#define SMD_MIL 10160
// The tolerance, in x and in y separately, within which two line ends count as meeting.
#define SMD_END_TOL 1015
// Once more than this many groups are placed or selected, the layer's connectivity is closed, and
// this happens only once per call.
#define SMD_CLOSE_AFTER 30

static const char *const PLACE_FRAME = "Construct/Families";

/* Scratch list of the placement's connectivity queries. */
static ind_str g_place_list;

// The list is reset through dml__smd_scratch_ready and then filled with the items of connectivity
// fcb that match the mode and limits. A point query passes the same point as both corners.
static int dml_smd_place_query(int fcb, int mode, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    GEN_RAISE(dml__smd_scratch_ready(&g_place_list));
    dml_fcg_query q;
    std::memset(&q, 0, sizeof(q));
    q.mode = mode;
    q.limits = {x1, y1, x2, y2};
    GEN_RAISE(dml_smd_fc_all.filter(fcb, &q, &g_place_list));
    return E_OK;
}

/* A shape made here (a contour) is freed; others own nothing. */
static void dml_smd_shape_release(mat_shape_struc *shape)
{
    // Only a contour is freed. The struct is then zeroed, so a second release does nothing.
    if (shape->type == MAT_SHAPE_CONT && shape->s.cont)
        mat__cont_free(shape->s.cont);
    std::memset(shape, 0, sizeof(*shape));
}

static bool dml_smd_round_line(const dml_f_struc *f)
{
    return F_TYPE(f) == DML_F_TYPE_LINE && F_SYM_TYPE(f) == DML_F_SYM_ROUND;
}

/* Whether the shapes meet: they touch or cross, or one lies inside the
 * other. */
static bool dml_smd_touch(const mat_shape_struc *a, const mat_shape_struc *b, int mode)
{
    mat_dist_struc d;
    std::memset(&d, 0, sizeof(d));
    // A failed distance computation counts as not touching.
    return mat__dist_shapes(a, b, &d, mode) == E_OK && (d.intersect || d.dist <= 0);
}

/* dml__smd_feature_shape */
int dml__smd_feature_shape(int lyr, const dml_f_struc *f, mat_shape_struc *mshape)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(mshape), DML_SMD_STATUS_ARG);
    int lyr_id = lyr;
    GEN_ASSERT(IS_LYR(lyr_id), DML_SMD_STATUS_ARG);
    std::memset(mshape, 0, sizeof(*mshape));
    // A special-symbol pad becomes its positive contour, and its negative contour is thrown away.
    // Every other feature goes through the generic shape conversion.
    if (F_TYPE(f) == DML_F_TYPE_PAD && F_SYM_TYPE(f) == DML_F_SYM_SPECIAL) {
        mat_cont_struc *pos = nullptr, *neg = nullptr;
        GEN_RAISE(dml__fglobal_pad_to_cont(lyr, f, &pos, &neg));
        if (neg)
            mat__cont_free(neg);
        mshape->type = MAT_SHAPE_CONT;
        mshape->s.cont = pos;
        return E_OK;
    }
    GEN_RAISE(dml__f_to_shape(f, 0, mshape));
    return E_OK;
}

/* dml__smd_pad_on_reference */
int dml__smd_pad_on_reference(const mat_shape_struc *shape, int ref, int single, int *ok_p)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(ok_p), DML_SMD_STATUS_ARG);
    *ok_p = 1;
    mat_limits_struc b;
    GEN_RAISE(mat__trans_shape_limits(shape, &b));
    int64_t dx = (int64_t)b.x_max - b.x_min, dy = (int64_t)b.y_max - b.y_min;
    int64_t cx = ((int64_t)b.x_min + b.x_max) / 2, cy = ((int64_t)b.y_min + b.y_max) / 2;
    int64_t pts[10][2];
    int n = 0;
    // A group of several members is probed at five points: the centre and the quarter points on
    // each axis. For example, a box from 0 to 400 by 0 to 200 probes (200,100), (100,100),
    // (300,100), (200,50) and (200,150).
    if (!single) {
        int64_t five[5][2] = {{cx, cy}, {cx - dx / 4, cy}, {cx + dx / 4, cy}, {cx, cy - dy / 4}, {cx, cy + dy / 4}};
        std::memcpy(pts, five, sizeof(five));
        n = 5;
    } else {
        // A single member gets six points along the longer axis. When the sides differ by less
        // than 4*SMD_MIL, the points run on the centre line from SMD_MIL inside one end to SMD_MIL
        // inside the other. Example: dx=10M and dy=8M give x_min+M, then steps of 8M/5, up to
        // x_max-M. Otherwise the points lie SMD_MIL in from the low side and start half the
        // shorter side plus SMD_MIL from the low end.
        bool long_x = dx >= dy;
        int64_t diff = std::llabs(dx - dy), shorter = long_x ? dy : dx, longer = long_x ? dx : dy;
        int64_t lo_along = long_x ? b.x_min : b.y_min;
        for (int i = 0; i < 6; i++) {
            int64_t along, across;
            if (diff < 4 * SMD_MIL) {
                along = lo_along + SMD_MIL + (i * (longer - 2 * SMD_MIL)) / 5;
                across = long_x ? cy : cx;
            } else {
                along = lo_along + SMD_MIL + shorter / 2 + (i * (diff - 2 * SMD_MIL)) / 5;
                across = (long_x ? b.y_min : b.x_min) + SMD_MIL;
            }
            pts[n][0] = long_x ? along : across;
            pts[n][1] = long_x ? across : along;
            n++;
        }
        // The four remaining points are the quarter points across the short axis at the centre,
        // and the two points SMD_MIL in from each end of the long axis on the centre line.
        int64_t rest[4][2];
        if (long_x) {
            int64_t r[4][2] = {{cx, b.y_min + dy / 4}, {cx, b.y_min + 3 * dy / 4}, {b.x_min + SMD_MIL, cy},
                               {b.x_max - SMD_MIL, cy}};
            std::memcpy(rest, r, sizeof(r));
        } else {
            int64_t r[4][2] = {{b.x_min + dx / 4, cy}, {b.x_min + 3 * dx / 4, cy}, {cx, b.y_min + SMD_MIL},
                               {cx, b.y_max - SMD_MIL}};
            std::memcpy(rest, r, sizeof(r));
        }
        for (auto &p : rest) {
            pts[n][0] = p[0], pts[n][1] = p[1];
            n++;
        }
    }
    for (int i = 0; i < n; i++) {
        // The pad fails at the first probe point where the reference connectivity has no item, and
        // the remaining points are not queried.
        GEN_RAISE(dml_smd_place_query(ref, DML_SMD_QUERY_POINT, (int32_t)pts[i][0], (int32_t)pts[i][1],
                                      (int32_t)pts[i][0], (int32_t)pts[i][1]));
        if (g_place_list.num_ind <= 0) {
            *ok_p = 0;
            break;
        }
    }
    return E_OK;
}

/* dml__smd_tmp_layer_copy */
int dml__smd_tmp_layer_copy(int step, int src, int *tmp_lyr, int *fcb_id)
{
    GEN_ASSERT(IS_STP(step) && IS_LYR(src), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(tmp_lyr) && L_PTR(fcb_id), DML_SMD_STATUS_ARG);
    *tmp_lyr = NULL_DID;
    *fcb_id = -1;
    int lyr = NULL_DID;
    GEN_RAISE(dml__data_tmp_lyr_create(step, &lyr));
    // If the copy or the connectivity build fails, the scratch layer is deleted, and the outputs
    // keep NULL_DID and -1.
    int st = dml__fglobal_copy(src, lyr, nullptr);
    if (st == E_OK)
        st = dml_smd_fc_all.lyr_create(lyr, 0, 0, fcb_id);
    if (st != E_OK) {
        dml__data_delete_no_record(lyr);
        *fcb_id = -1;
        GEN_RAISE(st);
    }
    *tmp_lyr = lyr;
    return E_OK;
}

/* The scratch feature of a connectivity item (*got_p false without one)
 * and, for a pad, its shape in *pad_shape (type 0 otherwise). */
static int dml_smd_item_feature(int tmp_lyr, int fcb_id, int item, dml_f_struc *f, mat_shape_struc *pad_shape,
                                bool *got_p)
{
    *got_p = false;
    std::memset(pad_shape, 0, sizeof(*pad_shape));
    int net = -1, nf = -1, flag = 0;
    GEN_RAISE(dml_smd_fc_all.get_info(fcb_id, item, &net, &nf, &flag));
    // Items without a feature index (nf < 0) yield no feature, and the caller skips them.
    if (nf < 0)
        return E_OK;
    GEN_RAISE(dml__f_get(tmp_lyr, nf, f, __FILE__, __LINE__));
    // Only pads get a shape. If the conversion fails, the feature is freed first, so the caller
    // has nothing to release.
    if (F_TYPE(f) == DML_F_TYPE_PAD) {
        int st = dml__smd_feature_shape(tmp_lyr, f, pad_shape);
        if (st != E_OK) {
            dml__f_arr_free(f, 1);
            GEN_RAISE(st);
        }
    }
    *got_p = true;
    return E_OK;
}

/* Runs visit(feature, pad shape, &status) on the scratch feature of each
 * item of the last query, in order, until it returns true or sets a
 * status. */
template <typename V> static int dml_smd_items_each(int tmp_lyr, int fcb_id, V visit)
{
    // Each feature and shape is released before visit's status is raised or the loop stops. visit
    // must therefore keep no pointer into them.
    for (int i = 0; i < g_place_list.num_ind; i++) {
        dml_f_struc f;
        mat_shape_struc s;
        bool got = false;
        GEN_RAISE(dml_smd_item_feature(tmp_lyr, fcb_id, g_place_list.ind[i], &f, &s, &got));
        if (!got)
            continue;
        int st = E_OK;
        bool stop = visit(f, s, &st);
        dml_smd_shape_release(&s);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(st);
        if (stop)
            break;
    }
    return E_OK;
}

/* dml__smd_pad_over_pad */
int dml__smd_pad_over_pad(int tmp_lyr, int fcb_id, const gen_ind_list_struc *group, const mat_shape_struc *sub_shape,
                          int *is_real_pad_p)
{
    GEN_ASSERT(L_PTR(group), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(sub_shape), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(is_real_pad_p), DML_SMD_STATUS_ARG);
    int lyr_id = tmp_lyr;
    GEN_ASSERT(IS_LYR(lyr_id), DML_SMD_STATUS_ARG);
    *is_real_pad_p = 1;
    mat_point_struc c;
    GEN_RAISE(mat__trans_shape_center(sub_shape, &c));
    GEN_RAISE(dml_smd_place_query(fcb_id, DML_SMD_QUERY_POINT | DML_SMD_QUERY_FLAG, c.x, c.y, c.x, c.y));
    // Items without a pad shape are ignored. A pad of the scratch copy that wholly holds the new
    // shape (1 inside 2) sets the result to 0 and stops the scan. A distance error stops the scan
    // and is raised.
    GEN_RAISE(dml_smd_items_each(tmp_lyr, fcb_id, [&](const dml_f_struc &, const mat_shape_struc &ps, int *st_p) {
        if (!ps.type)
            return false;
        mat_dist_struc d;
        std::memset(&d, 0, sizeof(d));
        *st_p = mat__dist_shapes(sub_shape, &ps, &d, DIST_MODE_FULL);
        if (*st_p == E_OK && d.inclusion == MAT_DIST_INC_1_IN_2)
            *is_real_pad_p = 0;
        return !*is_real_pad_p;
    }));
    return E_OK;
}

/* dml__smd_pad_clearance */
int dml__smd_pad_clearance(int fcb_id, const gen_ind_list_struc *group, const dml_f_struc *pad, int *ok_p)
{
    GEN_ASSERT(L_PTR(group) && L_PTR(pad) && L_PTR(ok_p), DML_SMD_STATUS_ARG);
    *ok_p = 1;
    mat_limits_struc b;
    GEN_RAISE(dml__f_limits(pad, &b));
    double w = (double)b.x_max - b.x_min, h = (double)b.y_max - b.y_min;
    int32_t probes[4][4];
    int n = 0;
    // A box at least 0.6 times as wide as it is tall gets probe segments SMD_MIL above and below
    // it, inset 20% of the width at each end. A box at least 0.6 times as tall as it is wide gets
    // probes to the left and right. A 100 by 100 box gets all four; a box 100 wide and 200 tall
    // gets only left and right.
    if (w >= 0.6 * h) {
        int32_t in = (int32_t)(0.2 * w);
        int32_t above[4] = {b.x_min + in, b.y_max + SMD_MIL, b.x_max - in, b.y_max + SMD_MIL};
        int32_t below[4] = {b.x_min + in, b.y_min - SMD_MIL, b.x_max - in, b.y_min - SMD_MIL};
        std::memcpy(probes[n++], above, sizeof(above));
        std::memcpy(probes[n++], below, sizeof(below));
    }
    if (h >= 0.6 * w) {
        int32_t in = (int32_t)(0.2 * h);
        int32_t left[4] = {b.x_min - SMD_MIL, b.y_min + in, b.x_min - SMD_MIL, b.y_max - in};
        int32_t right[4] = {b.x_max + SMD_MIL, b.y_min + in, b.x_max + SMD_MIL, b.y_max - in};
        std::memcpy(probes[n++], left, sizeof(left));
        std::memcpy(probes[n++], right, sizeof(right));
    }
    for (int k = 0; k < n; k++) {
        const int32_t *p = probes[k];
        GEN_RAISE(dml_smd_place_query(fcb_id, DML_SMD_QUERY_SEGMENT, p[0], p[1], p[2], p[3]));
        mat_shape_struc seg;
        std::memset(&seg, 0, sizeof(seg));
        seg.type = MAT_SHAPE_SEG;
        seg.s.seg = {{p[0], p[1]}, {p[2], p[3]}};
        // Any item whose shape touches a probe segment fails the pad. The break leaves only this
        // inner loop, so the remaining probes are still queried, but *ok_p stays 0.
        for (int i = 0; i < g_place_list.num_ind; i++) {
            mat_shape_struc s;
            std::memset(&s, 0, sizeof(s));
            GEN_RAISE(dml_smd_fc_all.get_shape(fcb_id, g_place_list.ind[i], &s));
            if (dml_smd_touch(&seg, &s, DIST_MODE_FULL)) {
                *ok_p = 0;
                break;
            }
        }
    }
    return E_OK;
}

/* Whether the round line o meets line f end to end (one of o's ends within
 * SMD_END_TOL in x and y of one of f's ends), and whether it is f itself. */
static bool dml_smd_ends_meet(const dml_f_struc *f, const dml_f_struc *o, bool *same_p)
{
    const int32_t fe[2][2] = {{f->f.line.xs, f->f.line.ys}, {f->f.line.xe, f->f.line.ye}};
    const int32_t oe[2][2] = {{o->f.line.xs, o->f.line.ys}, {o->f.line.xe, o->f.line.ye}};
    *same_p = fe[0][0] == oe[0][0] && fe[0][1] == oe[0][1] && fe[1][0] == oe[1][0] && fe[1][1] == oe[1][1];
    for (auto &a : oe)
        for (auto &b : fe)
            if (std::llabs((int64_t)a[0] - b[0]) <= SMD_END_TOL && std::llabs((int64_t)a[1] - b[1]) <= SMD_END_TOL)
                return true;
    return false;
}

/* dml__smd_line_end_free */
int dml__smd_line_end_free(int tmp_lyr, int fcb_id, const dml_f_struc *line, int *ok_p)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(ok_p), DML_SMD_STATUS_ARG);
    GEN_ASSERT(IS_LYR(tmp_lyr), DML_SMD_STATUS_ARG);
    *ok_p = 1;
    const int32_t ends[2][2] = {{line->f.line.xs, line->f.line.ys}, {line->f.line.xe, line->f.line.ye}};
    for (auto &e : ends) {
        GEN_RAISE(dml_smd_place_query(fcb_id, DML_SMD_QUERY_POINT, e[0], e[1], e[0], e[1]));
        mat_shape_struc pt;
        std::memset(&pt, 0, sizeof(pt));
        pt.type = MAT_SHAPE_POINT;
        pt.s.point = {e[0], e[1]};
        GEN_RAISE(dml_smd_items_each(tmp_lyr, fcb_id, [&](const dml_f_struc &f, const mat_shape_struc &ps, int *) {
            // At each end, a pad that holds the end point fails the line and ends that end's scan.
            // A different round line with a symbol number at least as large whose ends meet this
            // line's also fails it, but the scan goes on.
            bool in_pad = ps.type && dml_smd_touch(&ps, &pt, DIST_MODE_FULL), same = false;
            if (in_pad || (dml_smd_round_line(&f) && f.sym >= line->sym && dml_smd_ends_meet(line, &f, &same) && !same))
                *ok_p = 0;
            return in_pad;
        }));
    }
    return E_OK;
}

/* Whether a pad of the scratch copy meets the line's shape. */
static int dml_smd_line_meets_pad(int tmp_lyr, int fcb_id, const dml_f_struc *line, bool *meets_p)
{
    *meets_p = false;
    mat_shape_struc ls;
    mat_limits_struc b;
    // The box query returns the items near the line, and the scan stops at the first pad shape the
    // line touches.
    GEN_RAISE(dml__f_to_shape(line, 0, &ls));
    GEN_RAISE(dml__f_limits(line, &b));
    GEN_RAISE(dml_smd_place_query(fcb_id, DML_SMD_QUERY_BOX, b.x_min, b.y_min, b.x_max, b.y_max));
    GEN_RAISE(dml_smd_items_each(tmp_lyr, fcb_id, [&](const dml_f_struc &, const mat_shape_struc &ps, int *) {
        *meets_p = ps.type && dml_smd_touch(&ls, &ps, DIST_MODE_FULL);
        return *meets_p;
    }));
    return E_OK;
}

/* dml__smd_line_end_pads */
int dml__smd_line_end_pads(int tmp_lyr, int fcb_id, const dml_f_struc *line, int *ok_p)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(ok_p), DML_SMD_STATUS_ARG);
    GEN_ASSERT(IS_LYR(tmp_lyr), DML_SMD_STATUS_ARG);
    *ok_p = 1;
    const int32_t ends[2][2] = {{line->f.line.xs, line->f.line.ys}, {line->f.line.xe, line->f.line.ye}};
    // continued becomes true at the first positive round line, with a symbol number at least as
    // large, that joins either end. Only then does the pad test run, and the line fails only if it
    // also touches a pad.
    bool continued = false;
    for (int k = 0; k < 2 && !continued; k++) {
        const int32_t *e = ends[k];
        GEN_RAISE(dml_smd_place_query(fcb_id, DML_SMD_QUERY_POINT, e[0], e[1], e[0], e[1]));
        GEN_RAISE(dml_smd_items_each(tmp_lyr, fcb_id, [&](const dml_f_struc &f, const mat_shape_struc &, int *) {
            bool same = false;
            continued = dml_smd_round_line(&f) && F_POLARITY(&f) == DML_F_POL_POS && f.sym >= line->sym &&
                        dml_smd_ends_meet(line, &f, &same) && !same;
            return continued;
        }));
    }
    if (continued) {
        bool meets = false;
        GEN_RAISE(dml_smd_line_meets_pad(tmp_lyr, fcb_id, line, &meets));
        if (meets)
            *ok_p = 0;
    }
    return E_OK;
}

/* ================= Families into pads ================= */

/* The state of one placement call. */
struct dml_smd_place_ctx {
    int lyr, ref, jobid, step;
    int last_group, tol, flags, min_instances, min_shapes;
    int in_modify_mode, keep_existing, in_select_mode;
    const dml_f_struc *tmpl;
    int x_off, y_off;
    const uint32_t *word0;
    dml_f_online_struc *chg;
    dml_fsymlib_constructs_struc constructs;
    bool constructs_loaded;
    int tmp_lyr, fcb_id;
    // The counter starts at 0 and climbs toward SMD_CLOSE_AFTER.
    int placed; /* pads placed; -1 once the connectivity was closed */
    dml_f_struc *pads;
    int num_pads, alloc_pads;
};

static int dml_smd_place_pad_add(dml_smd_place_ctx *c, const dml_f_struc *pad)
{
    if (c->num_pads >= c->alloc_pads) {
        // Each growth adds the current capacity, but at least 5000 and at most 1000000. So
        // capacity goes 0, 5000, 10000, 20000, and so on.
        int more = std::min(std::max(c->alloc_pads, 5000), 1000000);
        dml_f_struc *_new_buf = (dml_f_struc *)GEN_REALLOC(c->pads, (size_t)(c->alloc_pads + more) * sizeof(*c->pads));
        GEN_ASSERT(L_PTR(_new_buf), DML_SMD_STATUS_ALLOC);
        c->pads = _new_buf;
        c->alloc_pads += more;
    }
    c->pads[c->num_pads++] = *pad;
    return E_OK;
}

static int dml_smd_place_tmp(dml_smd_place_ctx *c)
{
    // The scratch copy is made once, on the first test that needs it. Later tests reuse it, and
    // dml__smd_families_place deletes it.
    if (c->tmp_lyr == NULL_DID) {
        GEN_RAISE(dml__smd_tmp_layer_copy(c->step, c->lyr, &c->tmp_lyr, &c->fcb_id));
    }
    int tmp_fcd = c->fcb_id;
    GEN_ASSERT(tmp_fcd != NULL_DID, DML_SMD_STATUS_ARG);
    return E_OK;
}

/* The family's symbol, angle and the offset of its pads from the group's
 * reference position; *sym_p -1 when none. */
static int dml_smd_family_symbol(dml_smd_place_ctx *c, const mat_sort_family_struc *fam, int flags, int *sym_type_p,
                                 int *sym_p, int *angle_p, int *xoff_p, int *yoff_p)
{
    *sym_p = -1;
    *angle_p = *xoff_p = *yoff_p = 0;
    // With a template, the template's symbol is used. The offset is the centre of the union box of
    // the first group's members, plus the caller's offset, minus the group's reference position.
    // Example: a union from x 0 to 200, x_off 10 and g.x 80 give xoff 30.
    if (c->tmpl) {
        const mat_sort_group_struc &g = fam->groups[0];
        mat_limits_struc u = {0, 0, 0, 0};
        for (int k = 0; k < g.num_keys; k++) {
            dml_f_struc f;
            mat_limits_struc l;
            GEN_RAISE(dml__f_get_any(c->lyr, g.keys[k], &f, __FILE__, __LINE__));
            int st = dml__f_limits(&f, &l);
            dml__f_arr_free(&f, 1);
            GEN_RAISE(st);
            if (k == 0)
                u = l;
            else
                u = {std::min(u.x_min, l.x_min), std::min(u.y_min, l.y_min), std::max(u.x_max, l.x_max),
                     std::max(u.y_max, l.y_max)};
        }
        *sym_type_p = F_SYM_TYPE(c->tmpl);
        *sym_p = c->tmpl->sym;
        *xoff_p = (int)(((int64_t)u.x_min + u.x_max) / 2 + c->x_off - g.x);
        *yoff_p = (int)(((int64_t)u.y_min + u.y_max) / 2 + c->y_off - g.y);
        return E_OK;
    }
    dml_fsymlib_shape_rec *shapes =
        (dml_fsymlib_shape_rec *)GEN_CALLOC(fam->num_shapes, sizeof(dml_fsymlib_shape_rec));
    GEN_ASSERT(L_PTR(shapes), DML_SMD_STATUS_ALLOC);
    for (int i = 0; i < fam->num_shapes; i++) {
        shapes[i].shape = fam->shapes[i].shape;
        shapes[i].negative = fam->shapes[i].negative ? 1 : 0;
    }
    int st;
    // With flag 8 there is one lookup at the full tolerance. Otherwise the first lookup uses 3/4
    // of the tolerance with flag 4 set (tol 1000 becomes 750). If that finds no symbol, a second
    // lookup uses the full tolerance with flag 4 cleared.
    if (flags & 8) {
        st = dml__fsymlib_shapes_to_sym(c->jobid, "construct", shapes, fam->num_shapes, c->tol, &c->constructs, flags,
                                        sym_type_p, sym_p, angle_p, xoff_p, yoff_p);
    } else {
        int tol34 = (int)std::lround(0.75 * c->tol);
        st = dml__fsymlib_shapes_to_sym(c->jobid, "construct", shapes, fam->num_shapes, tol34, &c->constructs,
                                        flags | 4, sym_type_p, sym_p, angle_p, xoff_p, yoff_p);
        if (st == E_OK && *sym_p < 0)
            st = dml__fsymlib_shapes_to_sym(c->jobid, "construct", shapes, fam->num_shapes, c->tol, &c->constructs,
                                            flags & ~4, sym_type_p, sym_p, angle_p, xoff_p, yoff_p);
    }
    GEN_FREE(shapes);
    GEN_RAISE(st);
    return E_OK;
}

/* Whether the pad may replace the group (the tests of the reference layer,
 * or of the surroundings). */
static int dml_smd_place_accept(dml_smd_place_ctx *c, const mat_sort_group_struc *g, const dml_f_struc *pad,
                                bool *ok_p)
{
    *ok_p = true;
    bool single = g->num_keys == 1;
    dml_f_struc member;
    std::memset(&member, 0, sizeof(member));
    bool have_member = false;
    // The member feature is fetched only for a single-member group, and only that case runs the
    // round-line and already-a-pad tests.
    if (single) {
        GEN_RAISE(dml__f_get_any(c->lyr, g->keys[0], &member, __FILE__, __LINE__));
        have_member = true;
    }
    bool round_line = have_member && dml_smd_round_line(&member);
    gen_ind_list_struc group;
    std::memset(&group, 0, sizeof(group));
    group.ind = g->keys;
    group.num = g->num_keys;
    int st = E_OK, ok = 1;
    // With a reference layer, the pad must cover the reference at every probe point and must not
    // lie inside a pad of the scratch copy. A single round line must also have no continued end
    // that touches a pad. Without a reference layer, the surroundings are tested only when
    // keep_existing is clear and the group has at most 2 members.
    if (c->ref >= 0) {
        mat_shape_struc s;
        st = dml__smd_feature_shape(c->lyr, pad, &s);
        if (st == E_OK) {
            st = dml__smd_pad_on_reference(&s, c->ref, single, &ok);
            if (st == E_OK && ok)
                st = dml_smd_place_tmp(c);
            if (st == E_OK && ok)
                st = dml__smd_pad_over_pad(c->tmp_lyr, c->fcb_id, &group, &s, &ok);
            if (st == E_OK && ok && single && round_line)
                st = dml__smd_line_end_pads(c->tmp_lyr, c->fcb_id, &member, &ok);
            dml_smd_shape_release(&s);
        }
    } else if (!c->keep_existing && g->num_keys <= 2) {
        st = dml_smd_place_tmp(c);
        if (st == E_OK)
            st = dml__smd_pad_clearance(c->fcb_id, &group, pad, &ok);
        if (st == E_OK && ok && single && round_line && !c->tmpl)
            st = dml__smd_line_end_free(c->tmp_lyr, c->fcb_id, &member, &ok);
    }
    // Without a template, a single member that is already a pad is never replaced. A zero-length
    // round line is rejected unless keep_existing is set.
    if (st == E_OK && ok && single && !c->tmpl) {
        if (F_TYPE(&member) == DML_F_TYPE_PAD)
            ok = 0;
        else if (round_line && !c->keep_existing && member.f.line.xs == member.f.line.xe &&
                 member.f.line.ys == member.f.line.ye)
            ok = 0;
    }
    if (have_member)
        dml__f_arr_free(&member, 1);
    GEN_RAISE(st);
    *ok_p = ok != 0;
    return E_OK;
}

/* Replaces the group by the pad (modify mode) or selects its members (select
 * mode). */
static int dml_smd_place_apply(dml_smd_place_ctx *c, const mat_sort_group_struc *g, dml_f_struc *pad)
{
    // The lowest index of the group is the one that takes the pad in modify mode, or is selected
    // in select mode. The other members are then deleted or selected.
    int first = g->keys[0];
    for (int k = 1; k < g->num_keys; k++)
        first = std::min(first, (int)g->keys[k]);
    if (c->in_modify_mode) {
        pad->ind = first;
        GEN_RAISE(dml__f_replace(c->lyr, pad, 0, 0, c->chg));
    } else if (c->in_select_mode) {
        GEN_RAISE(dml__f_select(c->lyr, first, 1));
    }
    // Without a template, the first member ends up unselected in both modes.
    if (!c->tmpl && (c->in_modify_mode || c->in_select_mode))
        GEN_RAISE(dml__f_select(c->lyr, first, 0));
    for (int k = 0; k < g->num_keys; k++) {
        int nf = g->keys[k];
        if (nf == first)
            continue;
        if (c->in_modify_mode) {
            // dml_smd_fc_all.next_del_quick is called on the layer before each delete.
            GEN_RAISE(dml_smd_fc_all.next_del_quick(c->lyr));
            GEN_RAISE(dml__f_delete(c->lyr, nf, 1, 0, c->chg));
        } else if (c->in_select_mode) {
            GEN_RAISE(dml__f_select(c->lyr, nf, 1));
        }
    }
    if (c->in_modify_mode || c->in_select_mode) {
        // Counting stops at -1, so the connectivity is closed on the 31st placement only.
        if (c->placed >= 0 && ++c->placed > SMD_CLOSE_AFTER) {
            GEN_RAISE(dml_smd_fc_all.lyr_close(c->lyr));
            c->placed = -1;
        }
    }
    return E_OK;
}

static int dml_smd_place_family(dml_smd_place_ctx *c, const mat_sort_family_struc *fam, int *done_p, int every)
{
    int flags = c->flags;
    // A family with fewer groups than min_instances passes flag 4 to the symbol lookup.
    if (fam->num_groups < c->min_instances)
        flags |= 4;
    // A family without shapes, or with fewer than min_shapes, is counted as done and skipped, so
    // progress still advances by its groups.
    if (fam->num_shapes < 1 || fam->num_shapes < c->min_shapes) {
        *done_p += fam->num_groups;
        return E_OK;
    }
    int sym_type = DML_F_SYM_SPECIAL, sym = -1, angle = 0, xoff = 0, yoff = 0;
    GEN_RAISE(dml_smd_family_symbol(c, fam, flags, &sym_type, &sym, &angle, &xoff, &yoff));
    if (sym < 0) {
        *done_p += fam->num_groups;
        return E_OK;
    }
    int units = 0;
    GEN_RAISE(dml__data_lyr_units(sym, &units));
    for (int i = 0; i < fam->num_groups; i++) {
        // The count grows before the skip tests, so skipped groups still advance progress. On
        // every 'every'-th group a step is opened and closed, and a stop request returns
        // DML_SMD_STATUS_CANCEL.
        if (++*done_p % every == 0) {
            int stop = 0;
            progress_step_open(PLACE_FRAME, every, 1, __FILE__, __LINE__, &stop);
            progress_step_close(PLACE_FRAME, 0, __FILE__, __LINE__, &stop);
            if (stop)
                return DML_SMD_STATUS_CANCEL;
        }
        const mat_sort_group_struc *g = &fam->groups[i];
        // Groups numbered at or below last_group are skipped, as are empty ones.
        if (g->group <= c->last_group || g->num_keys <= 0)
            continue;
        dml_f_struc pad;
        std::memset(&pad, 0, sizeof(pad));
        F_SET_TYPE(&pad, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(&pad, sym_type);
        pad.sym = sym;
        pad.ind = -1;
        // The dcode is taken from bits 16 to 28 of *word0.
        if (c->word0)
            F_SET_DCODE(&pad, (*c->word0 >> 16) & 0x1FFFu);
        // The pad sits at the group's reference position plus the family offset, and is then
        // rotated by the family angle.
        pad.f.pad.x = g->x + xoff;
        pad.f.pad.y = g->y + yoff;
        GEN_RAISE(dml__f_pad_rotate(c->jobid, units, &pad, angle, sym_type, sym));
        bool ok = false;
        GEN_RAISE(dml_smd_place_accept(c, g, &pad, &ok));
        if (!ok)
            continue;
        GEN_RAISE(dml_smd_place_apply(c, g, &pad));
        GEN_RAISE(dml_smd_place_pad_add(c, &pad));
    }
    return E_OK;
}

/* dml__smd_families_place */
int dml__smd_families_place(int lyr, int ref, const mat_sort_family_struc *families, int num_families, int last_group,
                            int tol, int flags, int min_instances, int min_shapes, int in_modify_mode,
                            int keep_existing, const dml_f_struc *tmpl, int x_off, int y_off, dml_f_struc **pads_p,
                            int *num_pads_p, int *alloc_pads_p, const uint32_t *word0, int in_select_mode,
                            dml_f_online_struc *chg)
{
    GEN_ASSERT(L_PTR(pads_p) && L_PTR(num_pads_p) && L_PTR(alloc_pads_p), DML_SMD_STATUS_ARG);
    dml_smd_place_ctx c;
    std::memset(&c, 0, sizeof(c));
    c.lyr = lyr, c.ref = ref, c.jobid = NULL_DID, c.step = NULL_DID;
    dml_data_arg a[2] = {DML_ARG("jobid", &c.jobid), DML_ARG("parent", &c.step)};
    GEN_RAISE(dml__data_get(lyr, a, 2));
    int total = 0;
    // When there are no groups, the call returns before the mode check and leaves the caller's pad
    // array untouched.
    for (int i = 0; families && i < num_families; i++)
        total += families[i].num_groups;
    if (total == 0)
        return E_OK;
    /* the sound form: a pad cannot both replace a group and select it */
    GEN_ASSERT(!in_modify_mode || !in_select_mode, DML_SMD_STATUS_ARG);
    c.last_group = last_group, c.tol = tol, c.flags = flags;
    c.min_instances = min_instances, c.min_shapes = min_shapes;
    c.in_modify_mode = in_modify_mode, c.keep_existing = keep_existing, c.in_select_mode = in_select_mode;
    c.tmpl = tmpl, c.x_off = x_off, c.y_off = y_off, c.word0 = word0, c.chg = chg;
    c.tmp_lyr = NULL_DID, c.fcb_id = -1;
    // New pads are appended to the caller's array. The array, possibly grown, is handed back on
    // return.
    c.pads = *pads_p, c.num_pads = *num_pads_p, c.alloc_pads = *alloc_pads_p;
    int st = E_OK;
    // The constructs are loaded only without a template, and progress is suspended during the
    // load. A failed load sets st, so no family is placed and that status is raised at the end.
    if (!tmpl) {
        gen__com_progress_suspend(1, __FILE__, __LINE__);
        st = dml__fsymlib_constructs_load(c.jobid, "construct", tol, &c.constructs);
        gen__com_progress_suspend(0, __FILE__, __LINE__);
        c.constructs_loaded = st == E_OK;
    }
    // The progress step is a tenth of the total, clamped to 1..100. For example, 5 groups give 1,
    // 500 give 50 and 5000 give 100.
    int every = std::max(1, std::min(total / 10, 100));
    int stop = 0, done = 0;
    progress_open_frame(PLACE_FRAME, total, __FILE__, __LINE__, &stop);
    for (int i = 0; st == E_OK && i < num_families; i++)
        if (families[i].num_groups > 0)
            st = dml_smd_place_family(&c, &families[i], &done, every);
    progress_frame_close(PLACE_FRAME, __FILE__, __LINE__, nullptr);
    if (c.constructs_loaded)
        dml__fsymlib_constructs_free(&c.constructs);
    if (c.tmp_lyr != NULL_DID)
        dml__data_delete_no_record(c.tmp_lyr);
    // On cancel or a failed allocation, the whole array is freed, including pads the caller passed
    // in, and the outputs are zeroed. On any other error, the pads gathered so far are returned
    // before the status is raised.
    if (st == DML_SMD_STATUS_CANCEL || st == DML_SMD_STATUS_ALLOC) {
        if (c.pads)
            GEN_FREE(c.pads);
        *pads_p = nullptr;
        *num_pads_p = *alloc_pads_p = 0;
        return st;
    }
    *pads_p = c.pads;
    *num_pads_p = c.num_pads;
    *alloc_pads_p = c.alloc_pads;
    GEN_RAISE(st);
    return E_OK;
}
