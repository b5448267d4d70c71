/* mat_poly_points.cpp
 *     Polygons as lists of integer points for drawing and for code that knows only
 *     straight lines: curves are cut into chords fine enough for the scale, points
 *     the scale cannot tell apart are merged, and the list ends at its start. */
#include "mat.h"

#include <algorithm>
#include <cmath>

#define POINTS_GROW 200
#define MERGE_STEP_MAX 254
#define RAD_TO_DEG 57.29577951308232

static const double PI = 3.141592653589793;

/* The caller's list and the settings of one conversion. */
struct points_run {
    char relative;
    mat_trans_struc *trans;
    mat_limits_struc *box;
    double h;
    mat_point_struc **points_p;
    int *num_points_p;
    int *num_alloc_p;
};

/* The last point stored by the running conversion, in absolute coordinates. */
static mat_point_struc last_point;

static int32_t round_half(double v)
{
    return v >= 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

/* Stores one point unless it lies within the merge step of the last one. */
static int point_step(points_run *run, int32_t x, int32_t y, mat_trans_struc *trans, double h)
{
    int step = (int)std::min(h, (double)MERGE_STEP_MAX);
    int num = *run->num_points_p;
    if (num >= *run->num_alloc_p) {
        int n = *run->num_alloc_p + POINTS_GROW;
        void *points = GEN_REALLOC(*run->points_p, sizeof(mat_point_struc) * n);
        if (!L_PTR(points)) {
            GEN_FREE(*run->points_p);
            *run->points_p = NULL;
            *run->num_alloc_p = 0;
            *run->num_points_p = 0;
            GEN_ASSERT(L_PTR(points), MAT_POLY_STATUS_ARG);
        }
        *run->points_p = (mat_point_struc *)points;
        *run->num_alloc_p = n;
    }
    mat_point_struc p = {x, y};
    if (trans)
        mat__trans_point(&p, trans);
    mat_point_struc *points = *run->points_p;
    if (num == 0) {
        points[0] = p;
        last_point = p;
        *run->num_points_p = 1;
        return E_OK;
    }
    int64_t dx = (int64_t)p.x - last_point.x, dy = (int64_t)p.y - last_point.y;
    if (std::llabs(dx) > step || std::llabs(dy) > step) {
        points[num] = run->relative ? mat_point_struc{(int32_t)dx, (int32_t)dy} : p;
        last_point = p;
        *run->num_points_p = num + 1;
    }
    return E_OK;
}

/* Adds the chord points of a curve edge. */
static int curve_step(points_run *run, mat_cont_struc *edge)
{
    mat_curve_struc c = edge->e.curve;
    double w, ang, sweep;
    GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
    double r = w / 2, h = run->h;
    double chord;
    if (r < 2 * h) {
        chord = PI / 4;
    } else {
        chord = std::acos((r - h) / r);
        if (run->box) {
            mat_point_struc pc = c.pc;
            if (run->trans)
                mat__trans_point(&pc, run->trans);
            const mat_limits_struc &b = *run->box;
            if (pc.x + r + 1 < b.x_min || pc.x - r - 1 > b.x_max || pc.y + r + 1 < b.y_min || pc.y - r - 1 > b.y_max)
                chord = PI;
        }
    }
    chord *= RAD_TO_DEG;
    chord = std::clamp(chord, 0.5, 45.0);
    double *pts = NULL;
    int npoints = 0;
    GEN_RAISE(mat__trans_arc_to_points((double)c.pc.x, (double)c.pc.y, w, w, ang * RAD_TO_DEG, sweep * RAD_TO_DEG,
                                       chord, &pts, &npoints));
    for (int i = 0; i + 1 < npoints; i += 2)
        GEN_RAISE(point_step(run, round_half(pts[i]), round_half(pts[i + 1]), run->trans, h));
    return E_OK;
}

static int poly_points(mat_poly_struc *poly, char relative, mat_trans_struc *trans, mat_limits_struc *box, double ratio,
                       mat_point_struc **points_p, int *num_points_p, int *num_alloc_p)
{
    GEN_ASSERT(ratio > 0, MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(points_p) && L_PTR(num_points_p) && L_PTR(num_alloc_p), MAT_POLY_STATUS_ARG);
    points_run run = {
        relative,   L_PTR(trans) ? trans : NULL, L_PTR(box) ? box : NULL, 0.5 / ratio, points_p, num_points_p,
        num_alloc_p};
    int nedge;
    GEN_RAISE(mat__poly_nedge(poly, &nedge));
    *num_points_p = 0;
    for (int i = 0; i < nedge; i++) {
        mat_cont_struc *edge;
        GEN_RAISE(mat__poly_edge(poly, i, &edge));
        if (C_TYPE(edge) == MAT_CONT_TYPE_SEG)
            GEN_RAISE(point_step(&run, edge->e.seg.ps.x, edge->e.seg.ps.y, run.trans, run.h));
        else if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE)
            GEN_RAISE(curve_step(&run, edge));
        else
            GEN_ASSERT(0, MAT_POLY_STATUS_ARG);
    }
    if (*num_points_p > 0) {
        mat_point_struc first = (*points_p)[0];
        GEN_RAISE(point_step(&run, first.x, first.y, NULL, 0));
    }
    return E_OK;
}

/* mat__poly_to_points
 *     The points of a polygon for drawing at the scale ratio: absolute, or relative
 *     (each point the difference from the one before), transformed by trans. The
 *     caller's array grows when needed and is kept from call to call.
 * Returns 0, 20001 for a bad argument or a failed growth (the array is then
 * freed and the caller's pointer, count and capacity cleared). */
int mat__poly_to_points(mat_poly_struc *poly, char relative, mat_trans_struc *trans, double ratio,
                        mat_point_struc **points_p, int *num_points_p, int *num_alloc_p)
{
    GEN_RAISE(poly_points(poly, relative, trans, NULL, ratio, points_p, num_points_p, num_alloc_p));
    return E_OK;
}

/* mat__poly_to_points_box
 *     As mat__poly_to_points; a curve whose circle lies wholly outside box (in
 *     transformed coordinates) is cut coarsely. */
int mat__poly_to_points_box(mat_poly_struc *poly, char relative, mat_trans_struc *trans, mat_limits_struc *box,
                            double ratio, mat_point_struc **points_p, int *num_points_p, int *num_alloc_p)
{
    GEN_RAISE(poly_points(poly, relative, trans, box, ratio, points_p, num_points_p, num_alloc_p));
    return E_OK;
}

/* mat__poly_simple_points_scale
 *     Absolute points of a polygon, untransformed, at ratio 1 / scale (1e6 for a
 *     scale not above 1e-6), in a fresh array the caller frees.
 * Returns 0, 20001 for a bad argument, or a raised status (record left empty). */
int mat__poly_simple_points_scale(mat_poly_struc *poly, mat_simple_points_struc *simple_p, double scale)
{
    // clang-format off
    GEN_ASSERT(L_PTR (simple_p), MAT_POLY_STATUS_ARG);
    // clang-format on
    simple_p->points = NULL;
    simple_p->num = 0;
    double ratio = scale > 1e-6 ? 1 / scale : 1e6;
    mat_point_struc *points = NULL;
    int num = 0, num_alloc = 0;
    int st = poly_points(poly, 0, NULL, NULL, ratio, &points, &num, &num_alloc);
    if (st != E_OK) {
        GEN_FREE(points);
        GEN_RAISE(st);
    }
    simple_p->points = points;
    simple_p->num = num;
    return E_OK;
}

/* mat__poly_simple_points
 *     Absolute points of a polygon at ratio 1, in a fresh array the caller frees. */
int mat__poly_simple_points(mat_poly_struc *poly, mat_simple_points_struc *simple_p)
{
    // clang-format off
    GEN_ASSERT(L_PTR (simple_p), MAT_POLY_STATUS_ARG);
    // clang-format on
    GEN_RAISE(mat__poly_simple_points_scale(poly, simple_p, 1));
    return E_OK;
}

/* mat__poly_to_seg_poly
 *     A new polygon of segments only that follows the polygon at the scale ratio;
 *     a polygon of segments is copied as it stands. The caller frees the result.
 * Returns 0, 20001 for a bad argument, 20002 for a failed allocation, or a raised
 * status. */
int mat__poly_to_seg_poly(mat_poly_struc *poly, double ratio, mat_poly_struc **seg_poly_p)
{
    GEN_ASSERT(C_LEGAL_POLY_UNCHECKED(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(seg_poly_p), MAT_POLY_STATUS_ARG);
    *seg_poly_p = NULL;
    int nedge = C_POLY_NEDGE(poly);
    bool all_segs = true;
    for (int i = 0; i < nedge && all_segs; i++)
        all_segs = C_TYPE(&poly[MAT_CONT_POLY_HDR_NUM + i]) == MAT_CONT_TYPE_SEG;
    if (all_segs) {
        GEN_RAISE(mat__cont_dup(poly, seg_poly_p, __FILE__, __LINE__));
        return E_OK;
    }
    mat_point_struc *points = NULL;
    int num = 0, num_alloc = 0;
    int st = poly_points(poly, 0, NULL, NULL, ratio, &points, &num, &num_alloc);
    if (st != E_OK) {
        GEN_FREE(points);
        GEN_RAISE(st);
    }
    int n = num - 1;
    mat_cont_struc *edges = n > 0 ? (mat_cont_struc *)GEN_CALLOC(n, sizeof(mat_cont_struc)) : NULL;
    if (edges == NULL) {
        GEN_FREE(points);
        GEN_ASSERT(edges != NULL, MAT_POLY_STATUS_ALLOC);
    }
    for (int i = 0; i < n; i++) {
        C_SET_TYPE(&edges[i], MAT_CONT_TYPE_SEG);
        edges[i].e.seg.ps = points[i];
    }
    GEN_FREE(points);
    mat_poly_struc *seg_poly = NULL;
    st = mat__poly_alloc(n, &seg_poly, __FILE__, __LINE__);
    if (st == E_OK)
        st = mat__poly_add_edges(&seg_poly, edges, n);
    if (st == E_OK)
        st = mat__poly_close(seg_poly);
    GEN_FREE(edges);
    if (st != E_OK) {
        mat__poly_free(seg_poly);
        GEN_RAISE(st);
    }
    *seg_poly_p = seg_poly;
    return E_OK;
}
