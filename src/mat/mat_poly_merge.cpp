/* mat_poly_merge.cpp
 *     Merging runs of neighbouring polygon edges that lie on one line or on one
 *     circle into single edges. */
#include "mat.h"

#include <cmath>
#include <cstring>

#define MERGE_ALLOC 300

/* A run of edges to be merged: its first edge, and for segments the class
 * (0 vertical, 1 horizontal, 2 sloped) with the slope. */
struct merge_run {
    mat_cont_struc first;
    int cls;
    double slope;
};

/* The class of a segment (0 vertical, 1 horizontal, 2 sloped) and, when
 * sloped, its slope. */
static int seg_slope_class(const mat_cont_struc *e, double *slope)
{
    const mat_point_struc &ps = e->e.seg.ps, &pe = e->e.seg.pe;
    *slope = 0;
    if (ps.y == pe.y)
        return 1;
    if (ps.x == pe.x)
        return 0;
    *slope = ((double)ps.y - pe.y) / ((double)ps.x - pe.x);
    return 2;
}

/* The class and slope of a segment that joins no run, when joins has
 * already taken them (cls >= 0). */
struct seg_line {
    int cls;
    double slope;
};

static void run_start(const mat_cont_struc *e, merge_run *run, const seg_line &known)
{
    run->first = *e;
    run->cls = 0;
    run->slope = 0;
    if (C_TYPE(e) != MAT_CONT_TYPE_SEG)
        return;
    if (known.cls >= 0) {
        run->cls = known.cls;
        run->slope = known.slope;
        return;
    }
    run->cls = seg_slope_class(e, &run->slope);
}

/* Whether e joins the run; a segment's class and slope, once taken, are
 * left in *line. */
static bool joins(const merge_run &run, const mat_cont_struc *e, seg_line *line)
{
    line->cls = -1;
    if (C_TYPE(e) != C_TYPE(&run.first))
        return false;
    if (C_TYPE(e) == MAT_CONT_TYPE_CURVE)
        return PT_EQ_INT(e->e.curve.pc, run.first.e.curve.pc) &&
               MAT_CURVE_IS_CW(e->e.curve) == MAT_CURVE_IS_CW(run.first.e.curve);
    if (C_TYPE(e) != MAT_CONT_TYPE_SEG)
        return run.cls == 0;
    line->cls = seg_slope_class(e, &line->slope);
    if (line->cls != run.cls)
        return false;
    return run.cls != 2 || std::fabs(line->slope - run.slope) <= 1e-6;
}

/* Appends the run's edge; the run's record may change and is started again
 * afterwards. */
static int emit(mat_poly_struc **np, merge_run &run)
{
    GEN_RAISE(mat__poly_add_edges_ext(np, &run.first, 0, 1, 1));
    return E_OK;
}

/* mat__poly_check without the direction, which is given: the last edge
 * joined to the first, its box joined to the limits and the top edge
 * completed as the check does it. */
static int close_known(mat_poly_struc *poly, bool is_island)
{
    mat_cont_poly_struc &hdr = poly[0].e.poly;
    const int nedge = hdr.nedge;
    mat_cont_struc *last = &poly[MAT_CONT_POLY_HDR_NUM + nedge - 1];
    last->e.seg.pe = poly[MAT_CONT_POLY_HDR_NUM].e.seg.ps;
    mat_limits_struc ext;
    if (C_TYPE(last) == MAT_CONT_TYPE_SEG) {
        const mat_cont_seg_struc &s = last->e.seg;
        ext = {std::min(s.ps.x, s.pe.x), std::min(s.ps.y, s.pe.y), std::max(s.ps.x, s.pe.x), std::max(s.ps.y, s.pe.y)};
    } else {
        GEN_RAISE(mat__poly_edge_limits(last, 0, &ext));
    }
    mat_limits_struc &lim = C_POLY_LIMITS(poly);
    lim.x_min = std::min(lim.x_min, ext.x_min);
    lim.y_min = std::min(lim.y_min, ext.y_min);
    lim.x_max = std::max(lim.x_max, ext.x_max);
    lim.y_max = std::max(lim.y_max, ext.y_max);
    if (C_TYPE(last) == MAT_CONT_TYPE_CURVE && ext.y_max > hdr.ytop) {
        hdr.ytop = ext.y_max;
        hdr.ntop = nedge - 1;
    }
    hdr.flags = (hdr.flags & ~MAT_POLY_ISLAND) | (is_island ? MAT_POLY_ISLAND : 0u) | MAT_POLY_CHECKED;
    return E_OK;
}

/* lim grown to hold the segment s. */
static inline void add_seg_box(mat_limits_struc &lim, const mat_cont_seg_struc &s)
{
    lim.x_min = std::min(lim.x_min, std::min(s.ps.x, s.pe.x));
    lim.y_min = std::min(lim.y_min, std::min(s.ps.y, s.pe.y));
    lim.x_max = std::max(lim.x_max, std::max(s.ps.x, s.pe.x));
    lim.y_max = std::max(lim.y_max, std::max(s.ps.y, s.pe.y));
}

/* Whether the n edges are segments closed end to start, no one of which
 * runs on from the one before (as joins tells): a polygon none of whose
 * edges merges. */
static bool segs_without_run(const mat_cont_struc *e, int n)
{
    int prev_cls = -1;
    double prev_slope = 0;
    for (int k = 0; k < n; k++) {
        if (C_TYPE(&e[k]) != MAT_CONT_TYPE_SEG || !PT_EQ_INT(e[k].e.seg.pe, e[k + 1 < n ? k + 1 : 0].e.seg.ps))
            return false;
        double slope;
        const int cls = seg_slope_class(&e[k], &slope);
        if (k > 0 && cls == prev_cls && (cls != 2 || std::fabs(slope - prev_slope) <= 1e-6))
            return false;
        prev_cls = cls;
        prev_slope = slope;
    }
    return true;
}

/* merge_into for a polygon of segments in which no run merges, made in one
 * go: the edges are copied and the header is made as appending them one by
 * one with the top kept unique and the check make it, while the tie rule of
 * the top returns at its first tests at every step (at a tie it would look
 * further: then false is returned and nothing is changed). The polygon is
 * closed (each edge ends where the next starts), so that the copies are its
 * edges and its direction is theirs, as same_check allows. */
static bool merge_none(const mat_poly_struc *poly, mat_poly_struc *np)
{
    const int n = C_POLY_NEDGE(poly);
    if (n < 3 || !C_POLY_CHECKED(poly) || C_POLY_NEDGE(np) != 0 || np[0].e.poly.nalloc < n + MAT_CONT_POLY_HDR_NUM)
        return false;
    const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM];
    int32_t ytop = np[0].e.poly.ytop;
    int ntop = np[0].e.poly.ntop;
    mat_limits_struc lim = C_POLY_LIMITS(np);
    if (!segs_without_run(e, n))
        return false;
    for (int k = 0; k < n; k++) {
        const mat_cont_seg_struc &s = e[k].e.seg;
        add_seg_box(lim, s);
        /* the append of edge k: the top after edge k - 1, the tie rule's first
         * tests, then the new edge's start */
        if (k > 0) {
            const int32_t h = e[k - 1].e.seg.ps.y;
            if (h > ytop) {
                ytop = h;
                ntop = k - 1;
            }
            if (h == ytop && !(ntop < 0 || ntop > k - 3 || (ntop == 0 && PT_EQ_INT(s.ps, e[0].e.seg.ps))))
                return false;
        }
        if (s.ps.y > ytop) {
            ytop = s.ps.y;
            ntop = k;
        }
    }
    if (lim.y_min != C_POLY_LIMITS(poly).y_min)
        return false;
    std::memcpy(&np[MAT_CONT_POLY_HDR_NUM], e, sizeof(mat_cont_struc) * (size_t)n);
    mat_cont_poly_struc &hdr = np[0].e.poly;
    hdr.nedge = n;
    hdr.ytop = ytop;
    hdr.ntop = ntop;
    C_POLY_LIMITS(np) = lim;
    const bool is_island = (poly[0].e.poly.flags & MAT_POLY_ISLAND) != 0;
    hdr.flags = (hdr.flags & ~MAT_POLY_ISLAND) | (is_island ? MAT_POLY_ISLAND : 0u) | MAT_POLY_CHECKED;
    return true;
}

/* mat__poly_merge_edges for a polygon of segments in which no run merges:
 * the edges are copied at once and appended in place as the appends with
 * the top kept unique append them, a tie at the top going through the
 * append itself; then the polygon is checked as the check does it. False
 * (nothing done) for a polygon with a curve, a merge, an open joint or too
 * little room. */
static bool merge_none_checked(const mat_poly_struc *poly, mat_poly_struc *np, int *status_p)
{
    *status_p = E_OK;
    const int n = C_POLY_NEDGE(poly);
    if (n < 3 || C_POLY_NEDGE(np) != 0 || np[0].e.poly.nalloc < n + MAT_CONT_POLY_HDR_NUM)
        return false;
    const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM];
    if (!segs_without_run(e, n))
        return false;
    mat_cont_struc *ne = &np[MAT_CONT_POLY_HDR_NUM];
    std::memcpy(ne, e, sizeof(mat_cont_struc) * (size_t)n);
    mat_cont_poly_struc &hdr = np[0].e.poly;
    int32_t ytop = hdr.ytop;
    int ntop = hdr.ntop;
    mat_limits_struc lim = C_POLY_LIMITS(np);
    for (int k = 0; k < n; k++) {
        if (k > 0) {
            const mat_cont_seg_struc &s = ne[k - 1].e.seg;
            const int32_t h = s.ps.y;
            if (h == ytop && ntop >= 0 && ntop <= k - 3 && !(ntop == 0 && PT_EQ_INT(s.pe, ne[0].e.seg.ps))) {
                /* a tie at the top the rule looks into: edge k goes on by
                 * the append itself */
                hdr.nedge = k;
                hdr.ytop = ytop;
                hdr.ntop = ntop;
                C_POLY_LIMITS(np) = lim;
                mat_cont_struc edge = ne[k];
                *status_p = mat__poly_add_edges_ext(&np, &edge, 0, 1, 1);
                if (*status_p != E_OK)
                    return true;
                ytop = hdr.ytop;
                ntop = hdr.ntop;
                lim = C_POLY_LIMITS(np);
                continue;
            }
            add_seg_box(lim, s);
            if (h > ytop) {
                ytop = h;
                ntop = k - 1;
            }
        }
        if (ne[k].e.seg.ps.y > ytop) {
            ytop = ne[k].e.seg.ps.y;
            ntop = k;
        }
    }
    /* the check: the last edge closed on the first and its box taken */
    ne[n - 1].e.seg.pe = ne[0].e.seg.ps;
    add_seg_box(lim, ne[n - 1].e.seg);
    hdr.nedge = n;
    hdr.ytop = ytop;
    hdr.ntop = ntop;
    C_POLY_LIMITS(np) = lim;
    int is_island = 1;
    *status_p = mat__poly_orient_area(np, &is_island);
    hdr.flags = (hdr.flags & ~MAT_POLY_ISLAND) | (is_island ? MAT_POLY_ISLAND : 0u) | MAT_POLY_CHECKED;
    return true;
}

/* Merges the runs of poly into *np and checks it. With same_check the
 * caller tells that poly's direction is the one mat__poly_check (without
 * centre correction) found for its edges: a result of the very same edges
 * (no run merged, no edge moved by the top rule) and the same lowest height
 * has that direction, which is taken without measuring the area again. */
static int merge_into(const mat_poly_struc *poly, mat_poly_struc **np, bool same_check = false)
{
    int nedge = C_POLY_NEDGE(poly);
    merge_run run = {};
    seg_line line = {-1, 0};
    for (int i = 0; i < nedge; i++) {
        const mat_cont_struc *edge = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (!C_LEGAL_EDGE(edge))
            MAT_FAIL("C_TYPE(edge) != C_TYPE(edge)", MAT_POLY_STATUS_ARG);
        if (i == 0) {
            run_start(edge, &run, line);
            continue;
        }
        if (joins(run, edge, &line))
            continue;
        GEN_RAISE(emit(np, run));
        run_start(edge, &run, line);
    }
    GEN_RAISE(emit(np, run));
    mat_poly_struc *out = *np;
    if (same_check && C_POLY_CHECKED(poly) && C_POLY_NEDGE(out) == nedge && nedge > 2 &&
        std::memcmp(&out[MAT_CONT_POLY_HDR_NUM], &poly[MAT_CONT_POLY_HDR_NUM],
                    sizeof(mat_cont_struc) * (size_t)nedge) == 0) {
        const mat_cont_struc before[MAT_CONT_POLY_HDR_NUM] = {out[0], out[1]};
        GEN_RAISE(close_known(out, (poly[0].e.poly.flags & MAT_POLY_ISLAND) != 0));
        if (C_POLY_LIMITS(out).y_min == C_POLY_LIMITS(poly).y_min)
            return E_OK;
        /* not the polygon it was checked as: checked in full */
        out[0] = before[0];
        out[1] = before[1];
    }
    GEN_RAISE(mat__poly_check(*np, 0));
    return E_OK;
}

/* mat__poly_merge_edges_into
 *     As mat__poly_merge_edges, into an empty unchecked polygon the caller
 *     provides at *np_p (grown there as needed); the polygon merged stays.
 *     The polygon is one that mat__poly_check (without centre correction)
 *     has checked: when nothing merges, its direction is kept.
 *     On a failure *np_p still belongs to the caller.
 * Returns 0, 20001 for a bad polygon or record, or a raised status. */
int mat__poly_merge_edges_into(const mat_poly_struc *poly, mat_poly_struc **np_p)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(np_p) && L_PTR(*np_p) && C_POLY_NEDGE(*np_p) == 0, MAT_POLY_STATUS_ARG);
    if (!merge_none(poly, *np_p))
        GEN_RAISE(merge_into(poly, np_p, true));
    return E_OK;
}

/* mat__poly_merge_edges
 *     Replaces a checked polygon by one in which every run of neighbouring edges
 *     on one line, or on one circle in one direction, is a single edge; runs do
 *     not wrap around edge 0. On success *poly_p holds the new polygon and the
 *     old one is freed; on failure the polygon stays as it was.
 * Returns 0, 20001 for a bad polygon or record, or a raised status. */
int mat__poly_merge_edges(mat_poly_struc **poly_p)
{
    GEN_ASSERT(L_PTR(poly_p) && L_PTR(*poly_p) && C_LEGAL_POLY(*poly_p), MAT_POLY_STATUS_ARG);
    mat_poly_struc *np = NULL;
    /* room for every edge at once: a long polygon grown 300 records at a
     * time would be copied again at every step */
    GEN_RAISE(
        mat__poly_alloc(std::max(MERGE_ALLOC, C_POLY_NEDGE(*poly_p) + MAT_CONT_POLY_HDR_NUM), &np, __FILE__, __LINE__));
    int status = E_OK;
    if (!merge_none_checked(*poly_p, np, &status))
        status = merge_into(*poly_p, &np);
    if (status != E_OK) {
        mat__poly_free(np);
        GEN_RAISE(status);
    }
    mat__poly_free(*poly_p);
    *poly_p = np;
    return E_OK;
}
