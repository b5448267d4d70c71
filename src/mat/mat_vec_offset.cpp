/* mat_vec_offset.cpp
 *     The entries of the offset engine: one run from the input polygon to the
 *     result (reach, working box and vanishing test, the circle case, the
 *     preparation, the offset line and its result), the island entries that
 *     clean the result by contourization, and the retrying entry that runs
 *     again without fold removal, at a changed distance or rotated. */
#include "mat.h"
#include "mat_vec_offset_p.h"

#include <vector>

static const double OFF_PI = 3.14159265358979323846;
#define OFF_COPY_BELOW 100 /* offsets below this many units leave the polygon as it is */
#define OFF_LINE 100       /* records of the offset line, slots of the loop set */
#define OFF_STEP_MAX 1016  /* largest distance step of the third attempt */
#define OFF_ROTATIONS 15
#define OFF_FAST_MIN 64    /* polygons of this many segments have their corners checked together */

static mat_cont_struc *edge_at(mat_poly_struc *poly, int i)
{
    return &poly[MAT_CONT_POLY_HDR_NUM + i];
}

/* ---- Reach, working box and vanishing ---- */

/* mat__vec_offset_box
 *     Sets the reach of a run (mat_vec_reach) and gives the working box (the
 *     polygon's box grown or shrunk on every side) and whether the polygon
 *     vanishes at this distance. A box whose reach would pass the coordinate
 *     range on both sides fails. Returns 0 or 23001. */
int mat__vec_offset_box(const mat_poly_struc *poly, double distance, double reach_factor, mat_limits_struc *box_p,
                        int *vanish_p)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(box_p) && L_PTR(vanish_p), MAT_VEC_STATUS_ARG);
    const mat_limits_struc lim = C_POLY_LIMITS(poly);
    double m = (double)std::min((int64_t)lim.x_max - lim.x_min, (int64_t)lim.y_max - lim.y_min);
    double ad = std::fabs(distance);
    double reach;
    if (reach_factor >= 0) {
        reach = std::max(reach_factor, 0.5) * (ad + 999);
    } else {
        double c = 2.8284271247461903;
        int n = C_POLY_NEDGE(poly);
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM];
        for (int i = 0; i < n; i++) {
            const mat_cont_struc &u_e = e[(i - 1 + n) % n], &w_e = e[i];
            if (C_TYPE(&u_e) != MAT_CONT_TYPE_SEG || C_TYPE(&w_e) != MAT_CONT_TYPE_SEG)
                continue;
            if (vo_size(&u_e) <= 1 || vo_size(&w_e) <= 1)
                continue;
            double ux = (double)u_e.e.seg.pe.x - u_e.e.seg.ps.x, uy = (double)u_e.e.seg.pe.y - u_e.e.seg.ps.y;
            double wx = (double)w_e.e.seg.pe.x - w_e.e.seg.ps.x, wy = (double)w_e.e.seg.pe.y - w_e.e.seg.ps.y;
            double ang_sin = -(ux * wy - uy * wx), ang_cos = -(ux * wx + uy * wy);
            GEN_ASSERT(ang_cos != 0 || ang_sin != 0, MAT_VEC_STATUS_ARG);
            double a = std::atan2(ang_sin, ang_cos);
            if (a < 0)
                a += 2 * OFF_PI;
            if (distance < 0)
                a = 2 * OFF_PI - a;
            if (a >= 0.175 && a < 3.1101767270538954)
                c = std::max(c, 1 / std::tan(a / 2));
        }
        reach = c * ad;
    }
    mat_vec_reach = reach;
    bool island = C_POLY_ISLAND(poly);
    *vanish_p = island ? 2 * distance + m < 0 : m - 2 * distance < 0;
    int64_t f;
    if ((island && distance >= 0) || (!island && distance <= 0)) {
        f = (int64_t)(reach_factor > 2 ? reach * 1.2 + 1998 : reach * 1.45 + 1998);
    } else {
        double q = (ad - 999) * 0.6896551724137931;
        f = q >= 0 ? -(int64_t)q : 999;
    }
    auto clamp = [](int64_t v) { return (int32_t)std::max<int64_t>(-MAXINT, std::min<int64_t>(MAXINT, v)); };
    int64_t x_min = (int64_t)lim.x_min - f, y_min = (int64_t)lim.y_min - f;
    int64_t x_max = (int64_t)lim.x_max + f, y_max = (int64_t)lim.y_max + f;
    /* islands and holes alike: a run whose reach passes the range on both sides cannot be held */
    if ((double)std::max(x_max, y_max) + reach >= MAXINT && (double)std::min(x_min, y_min) - reach <= -MAXINT)
        MAT_FAIL("MAXINT!=MAXINT", MAT_VEC_STATUS_ARG);
    *box_p = {clamp(x_min), clamp(y_min), clamp(x_max), clamp(y_max)};
    return E_OK;
}

/* ---- The circle case ---- */

/* mat__vec_offset_circle
 *     The offset of a polygon of one full-circle curve: the concentric circle,
 *     or nothing when its radius would not exceed the tolerance.
 * Returns 0, 23001 or a raised status. */
int mat__vec_offset_circle(const mat_poly_struc *poly0, double distance, mat_cont_struc **off_cont_p)
{
    GEN_ASSERT(L_PTR(poly0) && C_LEGAL_POLY(poly0), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(off_cont_p), MAT_VEC_STATUS_ARG);
    *off_cont_p = NULL;
    const mat_cont_struc *e = &poly0[MAT_CONT_POLY_HDR_NUM];
    if (C_POLY_NEDGE(poly0) < 1 || C_TYPE(e) != MAT_CONT_TYPE_CURVE)
        return E_OK;
    double r = vo_dist(e->e.curve.pe, e->e.curve.pc) + 0.5;
    GEN_ASSERT(r>DP_TOL, MAT_VEC_STATUS_ARG);
    bool cw = MAT_CURVE_IS_CW(e->e.curve);
    if ((cw && r + distance <= mat_vec_tol) || (!cw && r - distance <= mat_vec_tol))
        return E_OK;
    mat_cont_struc off;
    GEN_RAISE(mat__vec_curve_offset(e, distance, &off));
    mat_poly_struc *poly = NULL;
    GEN_RAISE(mat__poly_alloc(100, &poly, __FILE__, __LINE__));
    int st = mat__poly_add_edges(&poly, &off, 1);
    if (st == E_OK)
        st = mat__poly_close(poly);
    if (st != E_OK) {
        mat__poly_free(poly);
        GEN_RAISE(st);
    }
    *off_cont_p = poly;
    return E_OK;
}

/* ---- One run ---- */

/* What a run owns until it ends. */
struct run_parts {
    mat_poly_struc *copy = NULL;
    mat_poly_struc *rot = NULL;
    mat_darray_struc line = {0, 0, 0, NULL};
    mat_vec_loop_struc loops = {0, 0, NULL};
    run_parts()
    {
        vo_run_begin();
        vo_offsets_forget();
    }
    ~run_parts()
    {
        vo_run_end();
        if (copy)
            mat__poly_free(copy);
        if (rot)
            mat__poly_free(rot);
        if (line.magic == DARRAY_INIT)
            mat__vec_darray_free(&line);
        if (loops.loops)
            mat__vec_loops_free(&loops);
    }
};

/* Top edge, ytop and limits from the edges' start points, then the check. */
static int recheck(mat_poly_struc *poly)
{
    int n = C_POLY_NEDGE(poly);
    if (n <= 0)
        return MAT_VEC_STATUS_ARG;
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    int top = 0;
    for (int i = 0; i < n; i++) {
        const mat_point_struc &p = edge_at(poly, i)->e.seg.ps;
        if (p.y > edge_at(poly, top)->e.seg.ps.y)
            top = i;
        mat__trans_limits_add_point(&box, &p);
    }
    poly[0].e.poly.ntop = top;
    poly[0].e.poly.ytop = edge_at(poly, top)->e.seg.ps.y;
    C_POLY_LIMITS(poly) = box;
    poly[0].e.poly.flags &= ~MAT_POLY_CHECKED;
    GEN_RAISE(mat__poly_check(poly, 0));
    return C_LEGAL_POLY(poly) ? E_OK : MAT_VEC_STATUS_ARG;
}

/* A polygon of two edges with a curve becomes three: the larger edge split
 * at its middle. */
static int split_two(mat_poly_struc **poly_p)
{
    mat_poly_struc *poly = *poly_p;
    mat_cont_struc a = *edge_at(poly, 0), b = *edge_at(poly, 1);
    int big = vo_box_extent(&a) > vo_box_extent(&b) ? 0 : 1;
    mat_cont_struc e = big == 0 ? a : b, h1 = e, h2 = e;
    mat_point_struc mid;
    if (C_TYPE(&e) == MAT_CONT_TYPE_SEG) {
        mid = vo_mid(e.e.seg.ps, e.e.seg.pe);
    } else {
        GEN_RAISE(mat__vec_curve_project_point(&e.e.curve.pc, &e.e.curve, &mid, NULL));
    }
    h1.e.seg.pe = mid;
    h2.e.seg.ps = mid;
    if (C_TYPE(&e) == MAT_CONT_TYPE_CURVE) {
        GEN_RAISE(mat__vec_curve_fit_centre(&h1));
        GEN_RAISE(mat__vec_curve_fit_centre(&h2));
    }
    mat_cont_struc edges[3];
    if (big == 0) {
        edges[0] = h1;
        edges[1] = h2;
        edges[2] = b;
    } else {
        edges[0] = a;
        edges[1] = h1;
        edges[2] = h2;
    }
    mat_poly_struc *np = NULL;
    GEN_RAISE(mat__poly_alloc(3 + 100, &np, __FILE__, __LINE__));
    int st = mat__poly_add_edges(&np, edges, 3);
    if (st == E_OK)
        st = mat__poly_close(np);
    if (st != E_OK) {
        mat__poly_free(np);
        GEN_RAISE(st);
    }
    np[0].e.poly.flags = (np[0].e.poly.flags & ~MAT_POLY_ISLAND) | (poly[0].e.poly.flags & MAT_POLY_ISLAND);
    mat__poly_free(poly);
    *poly_p = np;
    return E_OK;
}

static bool only_segments(mat_poly_struc *poly)
{
    for (int i = 0; i < C_POLY_NEDGE(poly); i++)
        if (C_TYPE(edge_at(poly, i)) != MAT_CONT_TYPE_SEG)
            return false;
    return true;
}

/* The length by which the closing step's reach is judged: a segment's, or a
 * curve's end-to-centre vector. */
static double closing_len(const mat_cont_struc *e)
{
    if (C_TYPE(e) == MAT_CONT_TYPE_CURVE)
        return vo_dist(e->e.curve.pe, e->e.curve.pc) + 0.5;
    return vo_dist(e->e.seg.ps, e->e.seg.pe) + 0.5;
}

/* mat__vec_offset_run
 *     One run of the offset engine: the polygon's edges offset by distance,
 *     joined, loops cut and judged, the result assembled (one polygon of the
 *     input's orientation when one_poly is set). Offsets below 100 units give
 *     a copy. *off_cont_p is NULL for an empty result.
 * Returns 0, 23001, 23003 or a raised status. */
/* A long polygon of segments has its corners put on the line before their
 * check, from edge 1 on, while they are plain meets; *next_p is the edge the
 * run goes on with (that of the first corner whose piece would have crossed
 * the line, the line then as it was before that corner). */
static int offset_segs_fast(const mat_vec_run_struc *run, run_parts *rp, int start, int n_copy, double distance,
                            int *next_p)
{
    *next_p = 1;
    const int nr = C_POLY_NEDGE(rp->rot);
    if (nr < OFF_FAST_MIN)
        return E_OK;
    for (int i = 0; i < nr; i++)
        if (C_TYPE(edge_at(rp->rot, i)) != MAT_CONT_TYPE_SEG)
            return E_OK;
    int ok = 0;
    GEN_RAISE(mat__vec_line_fast_begin(&rp->line, &ok));
    if (!ok)
        return E_OK;
    int i = 1;
    for (; i < nr; i++) {
        mat_cont_struc *e = edge_at(rp->rot, i);
        if (vo_size(e) <= 1)
            continue;
        mat_cont_struc off;
        GEN_RAISE(vo_edge_offset_at((start + i) % n_copy, e, distance, &off));
        int taken = 0;
        GEN_RAISE(mat__vec_line_add_seg_fast(run, &rp->line, &off, i, &taken));
        if (!taken)
            break;
    }
    int resume = -1;
    GEN_RAISE(mat__vec_line_fast_check(&rp->line, &resume));
    *next_p = resume >= 0 ? resume : i;
    return E_OK;
}

int mat__vec_offset_run(const mat_poly_struc *in_poly, double distance, double reach_factor, int one_poly,
                        int skip_fold, mat_cont_struc **off_cont_p, int find_start)
{
    if (L_PTR(off_cont_p))
        *off_cont_p = NULL;
    GEN_ASSERT(L_PTR(in_poly) && C_LEGAL_POLY(in_poly), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(off_cont_p), MAT_VEC_STATUS_ARG);
    mat__vec_tol_set(vo_round(distance));
    mat_limits_struc box;
    int vanish = 0;
    GEN_RAISE(mat__vec_offset_box(in_poly, distance, reach_factor, &box, &vanish));
    if (vanish)
        return E_OK;
    run_parts rp;
    GEN_RAISE(mat__cont_dup(in_poly, &rp.copy, __FILE__, __LINE__));
    if (std::fabs(distance) < OFF_COPY_BELOW) {
        *off_cont_p = rp.copy;
        rp.copy = NULL;
        return E_OK;
    }
    bool is_island = C_POLY_ISLAND(in_poly);
    int n0 = C_POLY_NEDGE(rp.copy);
    GEN_RAISE(mat__vec_merge_close_vertices(rp.copy));
    bool fresh = false;
    if (C_POLY_NEDGE(rp.copy) != n0 && recheck(rp.copy) != E_OK) {
        mat__poly_free(rp.copy);
        rp.copy = NULL;
        GEN_RAISE(mat__cont_dup(in_poly, &rp.copy, __FILE__, __LINE__));
        fresh = true;
    }
    if (!skip_fold && !fresh) {
        int fold = std::max(mat_vec_fold_tol / 4, (int)std::trunc(std::fabs(distance)) / 5);
        GEN_RAISE(mat__vec_remove_folds(rp.copy, fold, distance));
        int n = C_POLY_NEDGE(rp.copy);
        if (n == 1 && C_TYPE(edge_at(rp.copy, 0)) == MAT_CONT_TYPE_CURVE) {
            GEN_RAISE(mat__vec_offset_circle(rp.copy, distance, off_cont_p));
            return E_OK;
        }
        if (n == 0 || (n <= 2 && only_segments(rp.copy)))
            return E_OK;
        GEN_RAISE(mat__poly_merge_edges(&rp.copy));
        GEN_RAISE(mat__poly_remove_small_segs(rp.copy));
        rp.copy[0].e.poly.flags =
            (rp.copy[0].e.poly.flags & ~MAT_POLY_ISLAND) | (is_island ? MAT_POLY_ISLAND : 0u) | MAT_POLY_CHECKED;
    }
    int n = C_POLY_NEDGE(rp.copy);
    if (n == 1) {
        GEN_RAISE(mat__vec_offset_circle(rp.copy, distance, off_cont_p));
        return E_OK;
    }
    if (n == 0 || (n == 2 && only_segments(rp.copy)))
        return E_OK;
    if (n == 2)
        GEN_RAISE(split_two(&rp.copy));
    /* room for an edge of the line for each of the polygon's and more, so
     * that a long line is not moved as it grows */
    GEN_RAISE(mat__vec_darray_init(&rp.line, OFF_LINE + C_POLY_NEDGE(rp.copy)));
    int start = 0;
    if (find_start)
        GEN_RAISE(mat__vec_find_start_edge(rp.copy, distance, &box, &start));
    else
        start = std::max(0, std::min(rp.copy[0].e.poly.ntop, C_POLY_NEDGE(rp.copy) - 1));
    GEN_RAISE(mat__vec_offset_start(rp.copy, start, distance, &rp.line, &rp.rot));
    if (!rp.rot)
        return E_OK;
    rp.loops.loops = (mat_darray_struc *)GEN_CALLOC(OFF_LINE, sizeof(mat_darray_struc));
    GEN_ASSERT(L_PTR(rp.loops.loops), MAT_VEC_STATUS_ARG);
    rp.loops.n_alloc = OFF_LINE;
    mat_vec_run_struc run;
    run.rot_poly = rp.rot;
    run.distance = distance;
    run.grow = distance > 0;
    run.is_island = is_island;
    run.is_auto = reach_factor < 0;
    run.one_poly = one_poly;
    run.box = box;
    int nr = C_POLY_NEDGE(rp.rot), n_copy = C_POLY_NEDGE(rp.copy);
    int i = 1;
    GEN_RAISE(offset_segs_fast(&run, &rp, start, n_copy, distance, &i));
    for (; i < nr; i++) {
        mat_cont_struc *e = edge_at(rp.rot, i);
        if (C_TYPE(e) == MAT_CONT_TYPE_SEG && vo_size(e) <= 1)
            continue;
        /* the rotated polygon's edge i is the copy's edge start + i (a top
         * curve split in two adds the last edge only) */
        mat_cont_struc off;
        GEN_RAISE(vo_edge_offset_at((start + i) % n_copy, e, distance, &off));
        GEN_RAISE(mat__vec_line_add_edge(&run, &rp.line, &off, e, &rp.loops, i == nr - 1));
    }
    double reach = mat_vec_reach;
    const mat_cont_struc *last_edge = edge_at(rp.rot, nr - 1);
    if (reach_factor >= 0 && rp.line.num > 1) {
        double v = std::min(closing_len(last_edge), closing_len(&rp.line.s[rp.line.num - 1]));
        v = std::max(v, 10.0);
        mat_vec_reach *= v >= 2 * mat_vec_tol ? 1 + 1 / v : 1 + 3 / v;
    }
    int st = mat__vec_line_close(&run, &rp.line, last_edge, &rp.loops);
    mat_vec_reach = reach;
    GEN_RAISE(st);
    mat_cont_struc *res = NULL;
    GEN_RAISE(mat__vec_loops_result(&run, &rp.loops, &res));
    if (res && is_island && distance > 0) {
        mat_limits_struc rl;
        st = mat__cont_limits(res, &rl);
        if (st != E_OK || !vo_box_within(C_POLY_LIMITS(rp.copy), rl, 0)) {
            mat__cont_free(res);
            res = NULL;
            GEN_RAISE(st);
        }
    }
    *off_cont_p = res;
    return E_OK;
}

/* ---- Entries without retries ---- */

int mat__vec_offset_poly_ext(const mat_poly_struc *poly, double distance, double reach_factor, int one_poly,
                             mat_cont_struc **off_cont_p)
{
    GEN_RAISE(mat__vec_offset_run(poly, distance, reach_factor, one_poly, 0, off_cont_p, 1));
    return E_OK;
}

int mat__vec_offset_poly_nofold(const mat_poly_struc *poly, double distance, int one_poly,
                                mat_cont_struc **off_cont_p)
{
    GEN_RAISE(mat__vec_offset_run(poly, distance, -1.0, one_poly, 1, off_cont_p, 1));
    return E_OK;
}

int mat__vec_offset_poly_nofold_ext(const mat_poly_struc *poly, double distance, double reach_factor, int one_poly,
                                    mat_cont_struc **off_cont_p)
{
    GEN_RAISE(mat__vec_offset_run(poly, distance, reach_factor, one_poly, 1, off_cont_p, 1));
    return E_OK;
}

/* ---- The retrying entry ---- */

static bool result_empty(const mat_cont_struc *r)
{
    if (!L_PTR(r))
        return true;
    if (C_LEGAL_POLY_UNCHECKED(r))
        return C_POLY_NEDGE(r) <= 0;
    return C_HDR_NREC(r) <= MAT_CONT_CONT_HDR_NUM;
}

static void free_result(mat_cont_struc **r)
{
    if (*r)
        mat__cont_free(*r);
    *r = NULL;
}

/* mat__vec_result_too_small
 *     Whether a result's smaller side (over its islands) is below a hundredth
 *     of the expected size; an empty result measures 0. Returns 0 or 23001. */
int mat__vec_result_too_small(const mat_cont_struc *result, int expected, int *small_p)
{
    GEN_ASSERT(L_PTR(small_p), MAT_VEC_STATUS_ARG);
    int64_t side = 0;
    if (L_PTR(result) && C_LEGAL_CONT(result)) {
        mat_cont_struc *c = (mat_cont_struc *)result;
        if (C_HDR_NREC(c) > 4 && !C_HDR_INH(c)) {
            mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
            bool any = false;
            int ind = 0;
            mat_poly_struc *poly = NULL;
            while (mat__cont_next_poly(c, &ind, &poly) == E_OK && poly) {
                if (!C_POLY_ISLAND(poly))
                    continue;
                mat__trans_limits_union(&C_POLY_LIMITS(poly), &box);
                any = true;
            }
            if (any)
                side = std::min((int64_t)box.x_max - box.x_min, (int64_t)box.y_max - box.y_min);
        } else if (C_HDR_INH(c) && C_HDR_NREC(c) > MAT_CONT_CONT_HDR_NUM &&
                   C_POLY_ISLAND(&c[MAT_CONT_CONT_HDR_NUM])) {
            const mat_limits_struc &l = C_HDR_LIMITS(c);
            side = std::min((int64_t)l.x_max - l.x_min, (int64_t)l.y_max - l.y_min);
        }
    } else if (L_PTR(result) && C_LEGAL_POLY(result) && C_POLY_ISLAND(result) && C_POLY_NEDGE(result) > 0) {
        const mat_limits_struc &l = C_POLY_LIMITS(result);
        side = std::min((int64_t)l.x_max - l.x_min, (int64_t)l.y_max - l.y_min);
    }
    *small_p = side < expected / 100;
    return E_OK;
}

/* The rotated runs of a shrink whose result came out too small: the first
 * rotation giving a result that is not too small, turned back. *done_p is
 * set when one did. */
static int retry_rotate(const mat_poly_struc *poly, double distance, int one_poly, int expected,
                        mat_cont_struc **res_p, int *done_p)
{
    static const int angles[OFF_ROTATIONS] = {90, 180, 270, 45, 135, 225, 315, 30, 60, 120, 150, 210, 240, 300, 330};
    *done_p = 0;
    const mat_limits_struc &l = C_POLY_LIMITS(poly);
    mat_point_struc pc = {(int32_t)(((int64_t)l.x_min + l.x_max) / 2), (int32_t)(((int64_t)l.y_min + l.y_max) / 2)};
    for (int a : angles) {
        double rad = a * 0.017453292519943295;
        mat_cont_struc *rot = NULL;
        GEN_RAISE(mat__cont_dup(poly, &rot, __FILE__, __LINE__));
        if (mat__cont_rotate(rot, &pc, rad) != E_OK) {
            mat__cont_free(rot);
            continue;
        }
        mat_cont_struc *r = NULL;
        int st = mat__vec_offset_run(rot, distance, -1.0, one_poly, 0, &r, 1);
        mat__cont_free(rot);
        if (st != E_OK) {
            free_result(&r);
            continue;
        }
        int small = 1;
        GEN_RAISE(mat__vec_result_too_small(r, expected, &small));
        if (small) {
            free_result(&r);
            continue;
        }
        st = mat__cont_rotate(r, &pc, (360 - a) * 0.017453292519943295);
        if (st != E_OK) {
            free_result(&r);
            continue;
        }
        *res_p = r;
        *done_p = 1;
        return E_OK;
    }
    return E_OK;
}

/* Whether a polygon is no outline: it runs against its island flag (the
 * sliver left of a nearly consumed arc region can), or it crosses itself (a
 * repeated vertex, a zero-length segment, is no crossing). */
static int poly_broken(const mat_poly_struc *poly, bool *broken_p)
{
    double area = 0;
    GEN_RAISE(mat__poly_area((mat_poly_struc *)poly, &area));
    if ((area >= 0) != (C_POLY_ISLAND(poly) != 0)) {
        *broken_p = true;
        return E_OK;
    }
    const int n = C_POLY_NEDGE(poly);
    std::vector<mat_cont_struc> copy(poly, poly + MAT_CONT_POLY_HDR_NUM);
    for (int i = 0; i < n; i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (C_TYPE(e) != MAT_CONT_TYPE_SEG || !PT_EQ_INT(e->e.seg.ps, e->e.seg.pe))
            copy.push_back(*e);
    }
    copy[0].e.poly.nedge = (int)copy.size() - MAT_CONT_POLY_HDR_NUM;
    int crossings = 0;
    if (copy.size() > MAT_CONT_POLY_HDR_NUM)
        GEN_RAISE(mat__poly_self_crossings(copy.data(), 1, NULL, &crossings));
    *broken_p = crossings > 0;
    return E_OK;
}

/* Whether some polygon of a result (a polygon or a contour) is no outline. */
static int result_broken(mat_cont_struc *r, bool *broken_p)
{
    *broken_p = false;
    if (result_empty(r))
        return E_OK;
    if (C_LEGAL_POLY(r))
        return poly_broken(r, broken_p);
    int ind = 0;
    mat_poly_struc *poly = NULL;
    while (!*broken_p && mat__cont_next_poly(r, &ind, &poly) == E_OK && poly)
        GEN_RAISE(poly_broken(poly, broken_p));
    return E_OK;
}

/* A result with a polygon that is no outline (a deep shrink that nearly
 * consumes an arc region can leave one crossing itself, or a sliver running
 * the wrong way) is contourized once more, which resolves both; a single
 * polygon asked for, or a contour still holding such a polygon, gives the
 * empty result. */
static int mend_broken(mat_cont_struc **r_p, int one_poly)
{
    bool broken = false;
    GEN_RAISE(result_broken(*r_p, &broken));
    if (!broken)
        return E_OK;
    if (one_poly) {
        free_result(r_p);
        return E_OK;
    }
    if (mat__vec_cont_cleanup(r_p, 1, 1) != E_OK) {
        free_result(r_p);
        return E_OK;
    }
    GEN_RAISE(result_broken(*r_p, &broken));
    if (broken)
        free_result(r_p);
    return E_OK;
}

static int offset_retry(const mat_poly_struc *poly, double distance, int one_poly, mat_cont_struc **off_cont_p);

/* mat__vec_offset_poly_retry
 *     The offset with retries: a run; when it fails or gives nothing, a run
 *     without fold removal from the top edge, then one at a distance changed
 *     by a tenth (at most 1016); a shrink whose result is still too small is
 *     tried in 15 rotations. When no rotation helps, the third attempt's
 *     result and status come back, in the input's position. A result with a
 *     polygon crossing itself or running against its flag is contourized
 *     again, or given up for the empty one.
 * Returns 0 or the status of the last attempt that counts. */
int mat__vec_offset_poly_retry(const mat_poly_struc *poly, double distance, int one_poly, mat_cont_struc **off_cont_p)
{
    GEN_RAISE(offset_retry(poly, distance, one_poly, off_cont_p));
    int st = mend_broken(off_cont_p, one_poly);
    if (st != E_OK) {
        free_result(off_cont_p);
        GEN_RAISE(st);
    }
    return E_OK;
}

static int offset_retry(const mat_poly_struc *poly, double distance, int one_poly, mat_cont_struc **off_cont_p)
{
    GEN_ASSERT(L_PTR(off_cont_p), MAT_VEC_STATUS_ARG);
    *off_cont_p = NULL;
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly), MAT_VEC_STATUS_ARG);
    mat_cont_struc *r = NULL;
    int st = mat__vec_offset_run(poly, distance, -1.0, one_poly, 0, &r, 1);
    if (!(st == E_OK && !result_empty(r))) {
        bool held = r != NULL;
        free_result(&r);
        if (distance > 0 || (st != E_OK && held))
            gen__log_report("NONE", "Offset params: %d %d RO", vo_round(distance), vo_round(distance));
        st = mat__vec_offset_run(poly, distance, -1.0, one_poly, 1, &r, 0);
    }
    if (!(st == E_OK && !result_empty(r))) {
        bool failed_held = st != E_OK && r != NULL;
        free_result(&r);
        double s = std::min((double)std::abs(vo_round(0.1 * distance)), (double)OFF_STEP_MAX);
        double nd;
        if (distance >= 0)
            nd = distance + s;
        else if (failed_held)
            nd = distance - s;
        else
            nd = distance + s;
        if (distance >= 0 || failed_held)
            gen__log_report("NONE", "Offset params: %d %d RO", vo_round(distance), vo_round(nd));
        st = mat__vec_offset_run(poly, nd, -1.0, one_poly, 0, &r, 1);
    }
    if (distance < 0) {
        const mat_limits_struc &l = C_POLY_LIMITS(poly);
        int64_t e = std::min((int64_t)l.x_max - l.x_min, (int64_t)l.y_max - l.y_min) + vo_round(2.2 * distance);
        int small = 0;
        if (e >= 0)
            GEN_RAISE(mat__vec_result_too_small(st == E_OK ? r : NULL, (int)std::min<int64_t>(e, MAXINT), &small));
        if (e >= 0 && small) {
            mat_cont_struc *rr = NULL;
            int done = 0;
            int rs = retry_rotate(poly, distance, one_poly, (int)std::min<int64_t>(e, MAXINT), &rr, &done);
            if (rs == E_OK && done) {
                free_result(&r);
                *off_cont_p = rr;
                return E_OK;
            }
        }
    }
    if (st != E_OK) {
        free_result(&r);
        return st;
    }
    *off_cont_p = r;
    return E_OK;
}

/* ---- Island entries ---- */

/* Cleans a run's result; on failure the result is freed. */
static int cleanup_result(mat_cont_struc **res_p, int allow)
{
    if (!*res_p)
        return E_OK;
    int st = mat__vec_cont_cleanup(res_p, 0, allow);
    if (st != E_OK)
        free_result(res_p);
    return st;
}

/* mat__vec_offset_island
 *     The offset of an island polygon as a clean contour; when cleaning leaves
 *     nothing or fails, once more at 1.03 times the distance.
 * Returns 0, 23001 or a raised status; NULL is an empty result. */
int mat__vec_offset_island(const mat_poly_struc *poly, double distance, mat_cont_struc **off_cont_p)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(off_cont_p), MAT_VEC_STATUS_ARG);
    *off_cont_p = NULL;
    GEN_ASSERT(C_POLY_ISLAND(poly), MAT_VEC_STATUS_ARG);
    mat_cont_struc *r = NULL;
    int st = mat__vec_offset_poly_retry(poly, distance, 0, &r);
    if (st != E_OK) {
        free_result(&r);
        GEN_RAISE(st);
    }
    if (!r)
        return E_OK;
    st = cleanup_result(&r, 1);
    if (st == E_OK && r) {
        *off_cont_p = r;
        return E_OK;
    }
    free_result(&r);
    st = mat__vec_offset_poly_retry(poly, vo_round(distance * 1.03), 0, &r);
    if (st == E_OK)
        st = cleanup_result(&r, 1);
    if (st != E_OK) {
        free_result(&r);
        GEN_RAISE(st);
    }
    *off_cont_p = r;
    return E_OK;
}

static int island_once(const mat_poly_struc *poly, double distance, double reach_factor, int skip_fold,
                       int allow, mat_cont_struc **off_cont_p)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(off_cont_p), MAT_VEC_STATUS_ARG);
    *off_cont_p = NULL;
    GEN_ASSERT(C_POLY_ISLAND(poly), MAT_VEC_STATUS_ARG);
    mat_cont_struc *r = NULL;
    int st = mat__vec_offset_run(poly, distance, reach_factor, 0, skip_fold, &r, 1);
    if (st == E_OK)
        st = cleanup_result(&r, allow);
    if (st != E_OK) {
        free_result(&r);
        GEN_RAISE(st);
    }
    *off_cont_p = r;
    return E_OK;
}

/* mat__vec_offset_island_ext
 *     One run with the given reach factor, cleaned (ultra-high precision
 *     allowed only with the automatic reach). Returns 0 or a raised status. */
int mat__vec_offset_island_ext(const mat_poly_struc *poly, double distance, double reach_factor,
                               mat_cont_struc **off_cont_p)
{
    GEN_RAISE(island_once(poly, distance, reach_factor, 0, reach_factor < 0, off_cont_p));
    return E_OK;
}

/* mat__vec_offset_island_nofold
 *     One run without fold removal, cleaned. Returns 0 or a raised status. */
int mat__vec_offset_island_nofold(const mat_poly_struc *poly, double distance, mat_cont_struc **off_cont_p)
{
    GEN_RAISE(island_once(poly, distance, -1.0, 1, 1, off_cont_p));
    return E_OK;
}

/* mat__vec_offset_island_nofold_ext
 *     One run without fold removal with the given reach factor, cleaned.
 * Returns 0 or a raised status. */
int mat__vec_offset_island_nofold_ext(const mat_poly_struc *poly, double distance, double reach_factor,
                                      mat_cont_struc **off_cont_p)
{
    GEN_RAISE(island_once(poly, distance, reach_factor, 1, reach_factor < 0, off_cont_p));
    return E_OK;
}
