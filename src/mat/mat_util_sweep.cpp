/* mat_util_sweep.cpp
 *     The area a contour covers while it moves along a segment or a curve
 *     (copies along the way united, then opened by edge strokes), a curve as
 *     chord points, and the fill of a contour by outline rings. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <vector>

/* Copies of a sweep beyond which the steps are spread further apart. */
#define SWEEP_MAX_STEPS 10000

/* The copies of one sweep: each record owns its contour. */
static void free_copies(std::vector<cont_op> &copies)
{
    for (cont_op &c : copies)
        if (L_PTR(c.shape.s.cont))
            mat__cont_free(c.shape.s.cont);
    copies.clear();
}

/* A copy of the contour moved by (dx, dy) appended to the copies. */
static int add_copy(const mat_cont_struc *cont, int dx, int dy, std::vector<cont_op> &copies)
{
    cont_op rec{};
    rec.shape.type = MAT_SHAPE_CONT;
    rec.shape.s.cont = (mat_cont_struc *)cont;
    rec.op = CONT_OP_UNION;
    mat_trans_struc t{};
    t.offset = {dx, dy};
    GEN_RAISE(mat__trans_area_shape(&rec.shape, &t));
    copies.push_back(rec);
    return E_OK;
}

/* The copies of a sweep along the segment from ps to pe and the width of
 * the opening that cleans their union. */
static int seg_copies(const mat_cont_struc *cont, const mat_point_struc &ps, const mat_point_struc &pe,
                      std::vector<cont_op> &copies, double *open_p)
{
    mat_limits_struc lim;
    GEN_RAISE(mat__cont_limits(cont, &lim));
    double w = (double)lim.x_max - lim.x_min, h = (double)lim.y_max - lim.y_min;
    double area = 0;
    GEN_RAISE(mat__cont_area(cont, &area));
    /* a contour without width or area has no fill ratio to sweep by */
    GEN_ASSERT(w > 0 && h > 0 && std::fabs(area) >= 1.0, MAT_UTIL_STATUS_INVALID);
    double len = std::hypot((double)pe.x - ps.x, (double)pe.y - ps.y);
    double sweep = len * (5 * w * h / std::fabs(area));
    double steps = std::trunc(sweep / std::min(w, h));
    int n = steps > SWEEP_MAX_STEPS ? SWEEP_MAX_STEPS : (int)steps;
    for (int k = 0; k <= n; k++) {
        double t = (double)k / std::max(n, 1);
        int dx = (int)std::trunc((1 - t) * pe.x + t * ps.x);
        int dy = (int)std::trunc((1 - t) * pe.y + t * ps.y);
        GEN_RAISE(add_copy(cont, dx, dy, copies));
    }
    *open_p = std::trunc(sweep / (15.0 * n + 1));
    return E_OK;
}

static int sweep_seg(const mat_cont_struc *cont, const mat_point_struc &ps, const mat_point_struc &pe,
                     mat_cont_struc **ocont, double *open_p);

/* The copies of a sweep along a curve: one sweep along every chord. The
 * union is opened by the length of the first chord, but never by more than
 * that chord's own sweep was: a chord longer than the contour is wide would
 * open the swept band away. */
static int curve_copies(const mat_cont_struc *cont, const mat_curve_struc &curve, std::vector<cont_op> &copies,
                        double *open_p)
{
    double *pts = NULL;
    int npoints = 0;
    GEN_RAISE(mat__util_curve_to_points(&curve, 10000, &pts, &npoints));
    std::vector<mat_point_struc> p;
    for (int i = 0; i + 1 < npoints; i += 2)
        p.push_back({mat__dist_round_coord(pts[i]), mat__dist_round_coord(pts[i + 1])});
    *open_p = 0;
    for (size_t i = 0; i + 1 < p.size(); i++) {
        cont_op rec{};
        rec.shape.type = MAT_SHAPE_CONT;
        rec.op = CONT_OP_UNION;
        double chord_open = 0;
        GEN_RAISE(sweep_seg(cont, p[i], p[i + 1], &rec.shape.s.cont, &chord_open));
        copies.push_back(rec);
        if (i == 0)
            *open_p = std::min(std::trunc(std::hypot((double)p[1].x - p[0].x, (double)p[1].y - p[0].y)), chord_open);
    }
    return E_OK;
}

/* The copies united into *ocont and, when there are several, opened by the
 * width: shrunk and grown back by half of it. */
static int unite_copies(std::vector<cont_op> &copies, double open, mat_cont_struc **ocont)
{
    mat_cont_struc *res = NULL;
    int st = mat__cop_contourize(copies.data(), (int)copies.size(), NULL, &res);
    size_t ncopies = copies.size();
    free_copies(copies);
    GEN_RAISE(st);
    if (ncopies >= 2) {
        int r = (int)std::trunc(open);
        st = mat__util_cont_offset_by_edges(&res, -r);
        if (st == E_OK)
            st = mat__util_cont_offset_by_edges(&res, r);
        if (st != E_OK) {
            mat__cont_free(res);
            GEN_RAISE(st);
        }
    }
    *ocont = res;
    return E_OK;
}

/* The sweep along one segment, with the width it was opened by. */
static int sweep_seg(const mat_cont_struc *cont, const mat_point_struc &ps, const mat_point_struc &pe,
                     mat_cont_struc **ocont, double *open_p)
{
    std::vector<cont_op> copies;
    int st = seg_copies(cont, ps, pe, copies, open_p);
    if (st != E_OK) {
        free_copies(copies);
        GEN_RAISE(st);
    }
    GEN_RAISE(unite_copies(copies, *open_p, ocont));
    return E_OK;
}

/* mat__util_sweep_cont
 *     The area the contour covers when its origin travels along the
 *     trajectory (a segment or a curve) into *ocont, the caller's; nothing
 *     when the contour or the trajectory is missing. An empty contour comes
 *     back as a copy.
 * Returns 0, 30101 for a bad argument, 30105 for a contour without width or
 * area, or a callee's status. */
int mat__util_sweep_cont(const mat_cont_struc *cont, const mat_shape_struc *trajectory, mat_cont_struc **ocont)
{
    GEN_ASSERT(ocont != NULL, MAT_UTIL_STATUS_ARG);
    if (!L_PTR(cont) || !L_PTR(trajectory))
        return E_OK;
    mat_cont_kind kind;
    GEN_RAISE(mat__cont_type(cont, &kind));
    if (kind == EMPTY_C) {
        GEN_RAISE(mat__cont_dup(cont, ocont, __FILE__, __LINE__));
        return E_OK;
    }
    if (trajectory->type == MAT_SHAPE_SEG) {
        double open = 0;
        GEN_RAISE(sweep_seg(cont, trajectory->s.seg.ps, trajectory->s.seg.pe, ocont, &open));
        return E_OK;
    }
    GEN_ASSERT(trajectory->type == MAT_SHAPE_CURVE || (trajectory->type & 0), MAT_UTIL_STATUS_ARG);
    std::vector<cont_op> copies;
    double open = 0;
    int st = curve_copies(cont, trajectory->s.curve, copies, &open);
    if (st != E_OK) {
        free_copies(copies);
        GEN_RAISE(st);
    }
    GEN_RAISE(unite_copies(copies, open, ocont));
    return E_OK;
}

/* mat__util_curve_to_points
 *     The curve as chord points (x0, y0, x1, y1, ...) in the geometry core's
 *     point buffer, valid until the next conversion; *npoints_p counts the
 *     doubles. A chord up to 360 is an angle in degrees, above it a length
 *     from which the angle follows (1 to 90 degrees). */
int mat__util_curve_to_points(const mat_curve_struc *curve, double chord, double **pts_p, int *npoints_p)
{
    GEN_ASSERT(L_PTR(curve) && L_PTR(pts_p) && L_PTR(npoints_p), MAT_UTIL_STATUS_ARG);
    mat_curve_struc c = *curve;
    double diameter = 0, start = 0, sweep = 0;
    GEN_RAISE(mat__trans_curve_angles(0, &c, &diameter, &start, &sweep));
    double angle = chord;
    if (chord > 360) {
        angle = 360 / (diameter * sweep) * chord;
        if (angle <= 1)
            angle = 1.0;
        else if (angle >= 90)
            angle = 90.0;
    }
    const double deg = 57.29577951308232;
    GEN_RAISE(mat__trans_arc_to_points((double)c.pc.x, (double)c.pc.y, diameter, diameter, start * deg, sweep * deg,
                                       angle, pts_p, npoints_p));
    return E_OK;
}

/* mat__util_cont_offset_by_edges
 *     Replaces *cont_p by the contour grown (width > 0) or shrunk (width < 0)
 *     by half the width: every edge drawn as a round stroke of the width is
 *     added to or taken from it. A width of 0 or a contour without records
 *     changes nothing; on a failure the old contour stays. */
int mat__util_cont_offset_by_edges(mat_cont_struc **cont_p, int width)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(*cont_p), MAT_UTIL_STATUS_ARG);
    mat_cont_struc *cont = *cont_p;
    int nrec = 0;
    GEN_RAISE(mat__cont_nrec(cont, &nrec));
    if (width == 0 || nrec <= 0)
        return E_OK;
    cont_op *ops = (cont_op *)GEN_CALLOC(nrec + 1, sizeof(cont_op));
    GEN_ASSERT(ops != NULL, MAT_UTIL_STATUS_ALLOC);
    int n = 0;
    ops[n].shape.type = MAT_SHAPE_CONT;
    ops[n].shape.s.cont = cont;
    ops[n++].op = CONT_OP_UNION;
    int st = E_OK;
    int serial = 0;
    while (st == E_OK && n <= nrec) {
        mat_cont_struc edge{};
        st = mat__cont_next_edge(cont, &serial, &edge);
        if (st != E_OK || serial < 0)
            break;
        mat_shape_struc shape{};
        st = mat__cont_edge_to_shape(&edge, &shape);
        if (st == E_OK)
            st = mat__util_shape_resize(&shape, &ops[n].shape, std::abs(width), 0);
        ops[n++].op = width < 1 ? CONT_OP_DIFF : CONT_OP_UNION;
    }
    mat_cont_struc *res = NULL;
    if (st == E_OK)
        st = mat__cop_contourize(ops, n, NULL, &res);
    GEN_FREE(ops);
    if (st == E_OK)
        st = mat__cont_renest(&res);
    if (st != E_OK) {
        if (L_PTR(res))
            mat__cont_free(res);
        GEN_RAISE(st);
    }
    mat__cont_free(cont);
    *cont_p = res;
    return E_OK;
}

/* ---- Fill by outline rings ---- */

/* Room for one more record in a stroke array: the capacity grows by twice
 * itself, at least 10 and at most 1,000,000 records. */
template <typename T> static int grow_strokes(T **arr, int num, int *num_alloc)
{
    if (num < *num_alloc)
        return E_OK;
    int step = std::clamp(2 * *num_alloc, 10, 1000000);
    void *_new_buf = GEN_REALLOC(*arr, sizeof(T) * (size_t)(*num_alloc + step));
    GEN_ASSERT(L_PTR(_new_buf), MAT_UTIL_STATUS_ALLOC);
    *arr = (T *)_new_buf;
    *num_alloc += step;
    return E_OK;
}

/* The edges of a ring as round strokes of the width. */
static int add_ring(const mat_cont_struc *ring, int width, fill_lines *fl)
{
    int serial = 0;
    for (;;) {
        mat_cont_struc edge{};
        GEN_RAISE(mat__cont_next_edge(ring, &serial, &edge));
        if (serial < 0)
            return E_OK;
        mat_shape_struc shape{};
        GEN_RAISE(mat__cont_edge_to_shape(&edge, &shape));
        GEN_RAISE(mat__util_shape_resize(&shape, &shape, width, 0));
        if (shape.type == MAT_SHAPE_LINE) {
            GEN_RAISE(grow_strokes(&fl->lines, fl->num, &fl->num_alloc));
            fill_line &l = fl->lines[fl->num++];
            l.ps = shape.s.line.seg.ps;
            l.pe = shape.s.line.seg.pe;
            l.w = shape.s.line.w;
        } else {
            GEN_RAISE(grow_strokes(&fl->arcs, fl->num_arcs, &fl->num_alloc_arcs));
            fill_arc &a = fl->arcs[fl->num_arcs++];
            a.ps = shape.s.arc.curve.ps;
            a.pe = shape.s.arc.curve.pe;
            a.pc = shape.s.arc.curve.pc;
            a.cw = shape.s.arc.curve.flags;
            a.w = shape.s.arc.w;
        }
    }
}

/* mat__util_fill_by_outlines
 *     Fills the contour with round strokes along rings walking inward from
 *     its outline: three rings min_round apart drawn twice as wide, then
 *     rings whose spacing doubles up to max_round / 4, drawn four times the
 *     spacing wide. fill_lines is emptied first; the contour is not changed.
 * Returns 0, 30101 for a bad argument, 30105 for apertures that give no
 * spacing, 30102 when a stroke array cannot grow, or a callee's status (the
 * strokes added so far stay). */
int mat__util_fill_by_outlines(const mat_cont_struc *cont, fill_lines *fl, const fill_setup *setup)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(fl) && L_PTR(setup), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(setup->min_round > 0 && setup->max_round / 4 > 0, MAT_UTIL_STATUS_INVALID);
    int d = setup->min_round, m = 2, k = 0;
    GEN_RAISE(mat__fill_lines_free(fl));
    mat_cont_struc *work = NULL;
    GEN_RAISE(mat__cont_dup(cont, &work, __FILE__, __LINE__));
    unsigned char ok = 0;
    int st = mat__cont_resize(&work, -d, &ok);
    int total = 0;
    while (st == E_OK && ok) {
        st = add_ring(work, d * m, fl);
        if (st != E_OK)
            break;
        if (k >= 2) {
            m = 4;
            d = std::min(2 * d, setup->max_round / 4);
        }
        k++;
        if (fl->num + fl->num_arcs == total)
            break;
        total = fl->num + fl->num_arcs;
        st = mat__cont_resize(&work, -d, &ok);
    }
    if (L_PTR(work))
        mat__cont_free(work);
    GEN_RAISE(st);
    return E_OK;
}
