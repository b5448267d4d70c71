/* mat_cont_edges.cpp
 *     Contours from raw outline data. A ring of points assembled from
 *     rectangles and strokes may run back over itself along vertical lines:
 *     the overlapping parts of opposite vertical segments cancel and the rest is
 *     assembled into a contour by the exact engine. An edge array of closed
 *     chains becomes one polygon per chain, islands united and holes taken
 *     away by contourization. */
#include "mat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#define CHAIN_CLOSE_TOL 100  /* a chain ends at an edge ending this near its start */
#define OPS_GROW_MIN 100     /* least growth of the contourization list */
#define OPS_GROW_MAX 1000000 /* most growth of the contourization list at a time */

namespace
{

mat_cont_struc seg_rec(const mat_point_struc &ps, const mat_point_struc &pe)
{
    mat_cont_struc r;
    std::memset(&r, 0, sizeof r);
    C_SET_TYPE(&r, MAT_CONT_TYPE_SEG);
    r.e.seg.ps = ps;
    r.e.seg.pe = pe;
    return r;
}

bool runs_down(const mat_cont_struc *s)
{
    return C_SEG_YS(s) > C_SEG_YE(s);
}

bool runs_up(const mat_cont_struc *s)
{
    return C_SEG_YS(s) < C_SEG_YE(s);
}

void set_vertical(mat_cont_struc *s, int32_t x, int32_t ys, int32_t ye)
{
    s->e.seg.ps = {x, ys};
    s->e.seg.pe = {x, ye};
}

/* Cancels the overlaps of opposite vertical segments listed in vert (sorted
 * by x); *changed_p is set when anything was removed. */
int cancel_overlaps(mat_cont_struc *segs, const std::vector<mat_cont_vertical_struc> &vert, bool *changed_p)
{
    const int nv = (int)vert.size();
    for (int a = 0; a < nv; a++) {
        mat_cont_struc *seg1 = &segs[vert[(size_t)a].seg];
        for (int b = a + 1; b < nv && vert[(size_t)b].x == vert[(size_t)a].x; b++) {
            mat_cont_struc *seg2 = &segs[vert[(size_t)b].seg];
            GEN_ASSERT(C_SEG_XS(seg1) == C_SEG_XE(seg1) && C_SEG_XS(seg2) == C_SEG_XE(seg2) &&
                           C_SEG_XS(seg1) == C_SEG_XE(seg2),
                       MAT_CONT_STATUS_ARG);
            bool down1 = runs_down(seg1);
            if (down1 ? runs_down(seg2) : runs_up(seg2))
                continue;
            int32_t low1 = std::min(C_SEG_YS(seg1), C_SEG_YE(seg1)), high1 = std::max(C_SEG_YS(seg1), C_SEG_YE(seg1));
            int32_t low2 = std::min(C_SEG_YS(seg2), C_SEG_YE(seg2)), high2 = std::max(C_SEG_YS(seg2), C_SEG_YE(seg2));
            if (!(low1 < high2 && low2 < high1))
                continue;
            int32_t x = C_SEG_XS(seg1);
            if (down1) {
                set_vertical(seg1, x, low2, low1);
                set_vertical(seg2, x, high1, high2);
            } else {
                set_vertical(seg1, x, low1, low2);
                set_vertical(seg2, x, high2, high1);
            }
            *changed_p = true;
            if (C_SEG_YS(seg2) == C_SEG_YE(seg2)) {
                *seg2 = *seg1;
                set_vertical(seg1, x, C_SEG_YS(seg1), C_SEG_YS(seg1));
                break;
            }
            if (C_SEG_YS(seg1) == C_SEG_YE(seg1))
                break;
            b = a; /* seg1 has changed: compare it again from the start */
        }
    }
    return E_OK;
}

} // namespace

/* mat__cont_points_to_cont
 *     mat__cont_points_to_cont_ext without the only-if-changed flag. */
int mat__cont_points_to_cont(const mat_point_struc *points, int n, mat_cont_struc **poly_p)
{
    GEN_RAISE(mat__cont_points_to_cont_ext(points, n, poly_p, 0));
    return E_OK;
}

/* mat__cont_points_to_cont_ext
 *     See mat_cont_edges.h. Returns 0, 19001, 19002 or the engine's status. */
int mat__cont_points_to_cont_ext(const mat_point_struc *points, int n, mat_cont_struc **poly_p,
                                 unsigned char only_if_changed)
{
    GEN_ASSERT(L_PTR(points) && L_PTR(poly_p), MAT_CONT_STATUS_ARG);
    *poly_p = NULL;
    if (n <= 0)
        return E_OK;
    std::vector<mat_cont_struc> segs;
    std::vector<mat_cont_vertical_struc> vertical_segs;
    segs.reserve((size_t)n);
    for (int i = 0; i < n; i++) {
        segs.push_back(seg_rec(points[i == 0 ? n - 1 : i - 1], points[i]));
        if (segs.back().e.seg.ps.x == segs.back().e.seg.pe.x)
            vertical_segs.push_back({i, points[i].x});
    }
    std::stable_sort(vertical_segs.begin(), vertical_segs.end(),
                     [](const mat_cont_vertical_struc &a, const mat_cont_vertical_struc &b) { return a.x < b.x; });
    bool changed = false;
    GEN_RAISE(cancel_overlaps(segs.data(), vertical_segs, &changed));
    if (only_if_changed && !changed)
        return E_OK;
    std::vector<mat_cont_struc> new_segs;
    new_segs.reserve((size_t)n);
    for (const mat_cont_struc &s : segs)
        if (!PT_EQ_INT(s.e.seg.ps, s.e.seg.pe))
            new_segs.push_back(s);
    GEN_RAISE(mat__cop_edges_to_cont(new_segs.empty() ? segs.data() : new_segs.data(), (int)new_segs.size(), poly_p));
    return E_OK;
}

/* mat__cont_print_vertical
 *     See mat_cont_edges.h. Returns 0 or 19001. */
int mat__cont_print_vertical(const mat_cont_struc *segs, const mat_cont_vertical_struc *vertical_segs, int count)
{
    GEN_ASSERT(L_PTR(segs) && (count == 0 || L_PTR(vertical_segs)), MAT_CONT_STATUS_ARG);
    for (int i = 0; i < count; i++) {
        const mat_cont_struc *s = &segs[vertical_segs[i].seg];
        GEN_RAISE(gen__log_print(0, "X: %10d\tY: %10d -> %10d\n", C_SEG_XS(s), C_SEG_YS(s), C_SEG_YE(s)));
    }
    return E_OK;
}

namespace
{

/* The polygon of one chain, closed and checked, or NULL when it does not close. */
int chain_poly(const mat_cont_struc *edges, int first, int last, mat_poly_struc **poly_p)
{
    *poly_p = NULL;
    int n = last - first + 1;
    std::vector<mat_cont_struc> chain(edges + first, edges + last + 1);
    mat_poly_struc *poly = NULL;
    int status = mat__poly_alloc(n + MAT_CONT_POLY_HDR_NUM, &poly, __FILE__, __LINE__);
    if (status == E_OK)
        status = mat__poly_add_edges_ext(&poly, chain.data(), 1, 0, n);
    if (status != E_OK) {
        if (L_PTR(poly))
            mat__poly_free(poly);
        GEN_ASSERT(status == E_OK, MAT_CONT_STATUS_ARG);
    }
    if (mat__poly_close(poly) != E_OK || !C_POLY_CHECKED(poly)) {
        mat__poly_free(poly);
        return E_OK;
    }
    *poly_p = poly;
    return E_OK;
}

/* Appends an entry holding a copy of poly, growing the list by twice its room
 * (100 to 1,000,000 entries at a time). */
int ops_add(std::vector<cont_op> &ops, const mat_poly_struc *poly, int16_t op)
{
    if (ops.size() == ops.capacity()) {
        size_t grow = std::min<size_t>(std::max<size_t>(2 * ops.capacity(), OPS_GROW_MIN), OPS_GROW_MAX);
        ops.reserve(ops.capacity() + grow);
    }
    cont_op e;
    std::memset(&e, 0, sizeof e);
    e.shape.type = MAT_SHAPE_CONT;
    e.op = op;
    int status = mat__cont_dup(poly, &e.shape.s.cont, __FILE__, __LINE__);
    GEN_ASSERT(status == E_OK, MAT_CONT_STATUS_ARG);
    ops.push_back(e);
    return E_OK;
}

} // namespace

/* mat__cont_from_edges
 *     See mat_cont_edges.h. Returns 0, 19001, 19002 or the engine's status. */
int mat__cont_from_edges(const mat_cont_struc *edges, int n_edges, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(edges), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(cont_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(n_edges >= 0, MAT_CONT_STATUS_ARG);
    for (int i = 0; i < n_edges; i++)
        GEN_ASSERT(C_LEGAL_EDGE(&edges[i]), MAT_CONT_STATUS_ARG);
    *cont_p = NULL;
    std::vector<cont_op> ops;
    int status = E_OK;
    for (int first = 0; first < n_edges && status == E_OK;) {
        const mat_point_struc start = edges[first].e.seg.ps;
        int last = first;
        while (last < n_edges - 1 && !(std::llabs((int64_t)edges[last].e.seg.pe.x - start.x) < CHAIN_CLOSE_TOL &&
                                       std::llabs((int64_t)edges[last].e.seg.pe.y - start.y) < CHAIN_CLOSE_TOL))
            last++;
        mat_poly_struc *poly = NULL;
        status = chain_poly(edges, first, last, &poly);
        if (status == E_OK && poly != NULL) {
            int16_t op = CONT_OP_UNION;
            if (!C_POLY_ISLAND(poly)) {
                op = CONT_OP_DIFF;
                if (mat__poly_reverse(poly) != E_OK) {
                    gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
                    gen__err_sound();
                    status = MAT_CONT_STATUS_ARG;
                }
            }
            if (status == E_OK)
                status = ops_add(ops, poly, op);
            mat__poly_free(poly);
        }
        first = last + 1;
    }
    mat_cont_struc *res = NULL;
    if (status == E_OK && ops.size() >= 2) {
        status = mat__cop_contourize(ops.data(), (int)ops.size(), NULL, &res);
    } else if (status == E_OK && ops.size() == 1) {
        status = mat__cont_alloc(n_edges + 2, &res, __FILE__, __LINE__);
        if (status == E_OK)
            status = mat__cont_add_poly(ops[0].shape.s.cont, &res);
    }
    for (cont_op &e : ops)
        mat__cont_free(e.shape.s.cont);
    if (status != E_OK) {
        if (L_PTR(res))
            mat__cont_free(res);
        GEN_RAISE(status);
    }
    *cont_p = res;
    return E_OK;
}
