/* mat_int_cont.cpp
 *     Crossings of a shape with a contour or polygon, of two contours and of two
 *     single edges. A shape meets the contour through its outline; three box tests
 *     (shape, edge, pair) keep the work small, and a contour with a hole grid
 *     index is searched only near the shape. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

static void start_set(mat_ip_struc *ip, int append)
{
    if (!append)
        ip->num = 0;
    ip->tangent = 0;
}

static const mat_seg_struc *rec_seg(const mat_cont_struc *rec)
{
    return reinterpret_cast<const mat_seg_struc *>(&rec->e.seg);
}

static const mat_curve_struc *rec_curve(const mat_cont_struc *rec)
{
    return &rec->e.curve;
}

static bool boxes_meet64(int64_t ax0, int64_t ay0, int64_t ax1, int64_t ay1, const mat_limits_struc &b)
{
    return ax0 <= b.x_max && b.x_min <= ax1 && ay0 <= b.y_max && b.y_min <= ay1;
}

/* The box of an edge record for the edge test: a segment by its ends, a curve
 * by its centre and the smaller Manhattan radius of its ends plus 2. */
static bool edge_meets(const mat_cont_struc *rec, const mat_limits_struc &box)
{
    if (C_TYPE(rec) == MAT_CONT_TYPE_SEG) {
        const mat_seg_struc *s = rec_seg(rec);
        return boxes_meet64(std::min(s->ps.x, s->pe.x), std::min(s->ps.y, s->pe.y), std::max(s->ps.x, s->pe.x),
                            std::max(s->ps.y, s->pe.y), box);
    }
    const mat_curve_struc *c = rec_curve(rec);
    int64_t ms = std::llabs((int64_t)c->ps.x - c->pc.x) + std::llabs((int64_t)c->ps.y - c->pc.y);
    int64_t me = std::llabs((int64_t)c->pe.x - c->pc.x) + std::llabs((int64_t)c->pe.y - c->pc.y);
    int64_t r = std::min(ms, me) + 2;
    return boxes_meet64((int64_t)c->pc.x - r, (int64_t)c->pc.y - r, (int64_t)c->pc.x + r, (int64_t)c->pc.y + r, box);
}

/* One edge record against one outline member. */
static int edge_member(const mat_cont_struc *rec, const mat_shape_struc *m, mat_ip_struc *ip)
{
    bool seg = C_TYPE(rec) == MAT_CONT_TYPE_SEG;
    switch (m->type) {
    case MAT_SHAPE_SEG:
        if (seg)
            GEN_RAISE(mat__int_seg_seg(rec_seg(rec), &m->s.seg, ip, 1));
        else
            GEN_RAISE(mat__int_seg_curve(&m->s.seg, rec_curve(rec), ip, 1));
        break;
    case MAT_SHAPE_CURVE:
        if (seg)
            GEN_RAISE(mat__int_seg_curve(rec_seg(rec), &m->s.curve, ip, 1));
        else
            GEN_RAISE(mat__int_curve_curve(rec_curve(rec), &m->s.curve, ip, 1));
        break;
    case MAT_SHAPE_CIRCLE:
        if (seg)
            GEN_RAISE(mat__int_seg_circle(rec_seg(rec), &m->s.circle, ip, 1));
        else
            GEN_RAISE(mat__int_circle_curve(&m->s.circle, rec_curve(rec), ip, 1));
        break;
    default: MAT_FAIL("FALSE", MAT_INT_STATUS_PAIR);
    }
    return E_OK;
}

/* mat__int_outline_cont
 *     Appends the crossings of an outline with the edges of a contour or checked
 *     polygon, repeats removed; of a contour with a hole grid index only the holes
 *     whose boxes touch the outline are visited.
 * Returns 0, 16001 for a bad argument, 16002 for an outline member of no known
 * type, or the status of a contour accessor or pair operation. */
int mat__int_outline_cont(const mat_outline_struc *outline, const mat_cont_struc *cont, mat_ip_struc *ip)
{
    static gen_ind_list_struc holes;
    static bool holes_ready = false;
    GEN_ASSERT(L_PTR(outline) && L_PTR(cont), MAT_INT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CP(cont), MAT_INT_STATUS_ARG);
    int nrec;
    mat_cont_kind kind;
    GEN_RAISE(mat__cont_nrec(cont, &nrec));
    GEN_RAISE(mat__cont_type(cont, &kind));
    if (kind == IND_INH_ONE_C) {
        if (!holes_ready) {
            GEN_RAISE(gen__sort_ind_list_init(&holes, 10, 100));
            holes_ready = true;
        } else {
            GEN_RAISE(gen__sort_ind_list_reset(&holes));
        }
        GEN_RAISE(mat__cont_touch_holes(cont, &outline->limits, &holes));
        for (int k = 0; k < holes.num; k++) {
            int h_ind = holes.ind[k];
            GEN_ASSERT(h_ind > MAT_CONT_CONT_HDR_NUM && h_ind < nrec, MAT_INT_STATUS_ARG);
            GEN_RAISE(mat__int_outline_cont(outline, &cont[h_ind], ip));
        }
        GEN_RAISE(mat__int_outline_cont(outline, &cont[MAT_CONT_CONT_HDR_NUM], ip));
        return E_OK;
    }
    for (int i = 0; i < nrec; i++) {
        const mat_cont_struc *rec = &cont[i];
        if (!C_LEGAL_EDGE(rec) || !edge_meets(rec, outline->limits))
            continue;
        for (int j = 0; j < outline->num; j++)
            GEN_RAISE(edge_member(rec, &outline->s[j], ip));
    }
    GEN_RAISE(mat__int_remove_dup(ip));
    return E_OK;
}

/* Steps 3 to 5 of every shape against a contour: contour box, the shape's
 * outline into the operation's own record, then the outline against the edges. */
static int shape_cont(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const mat_cont_struc *cont, int type,
                      const void *data, mat_outline_struc *outline, mat_ip_struc *ip)
{
    mat_limits_struc lim;
    GEN_RAISE(mat__cont_limits(cont, &lim));
    if (!boxes_meet64(x0, y0, x1, y1, lim))
        return E_OK;
    switch (type) {
    case MAT_SHAPE_SEG: GEN_RAISE(mat__trans_seg_outline((const mat_seg_struc *)data, outline)); break;
    case MAT_SHAPE_CURVE: GEN_RAISE(mat__trans_curve_outline((const mat_curve_struc *)data, outline)); break;
    case MAT_SHAPE_LINE: GEN_RAISE(mat__trans_line_outline((const mat_line_struc *)data, outline)); break;
    case MAT_SHAPE_CIRCLE: GEN_RAISE(mat__trans_circle_outline((const mat_circle_struc *)data, outline)); break;
    case MAT_SHAPE_SQUARE: GEN_RAISE(mat__trans_square_outline((const mat_square_struc *)data, outline)); break;
    case MAT_SHAPE_RECT: GEN_RAISE(mat__trans_rect_outline((const mat_rect_struc *)data, outline)); break;
    case MAT_SHAPE_ARC: GEN_RAISE(mat__trans_arc_outline((const mat_arc_struc *)data, outline)); break;
    default: MAT_FAIL("FALSE", MAT_INT_STATUS_PAIR);
    }
    GEN_RAISE(mat__int_outline_cont(outline, cont, ip));
    return E_OK;
}

static int64_t curve_rho(const mat_curve_struc *c)
{
    int64_t ms = std::llabs((int64_t)c->ps.x - c->pc.x) + std::llabs((int64_t)c->ps.y - c->pc.y);
    int64_t me = std::llabs((int64_t)c->pe.x - c->pc.x) + std::llabs((int64_t)c->pe.y - c->pc.y);
    return std::min(ms, me) + 2;
}

int mat__int_seg_cont_simple(const mat_seg_struc *seg, const mat_cont_struc *cont, mat_ip_struc *ip, int append)
{
    static mat_outline_struc outline;
    GEN_ASSERT(L_PTR(seg) && L_PTR(cont) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    GEN_RAISE(shape_cont(std::min(seg->ps.x, seg->pe.x), std::min(seg->ps.y, seg->pe.y), std::max(seg->ps.x, seg->pe.x),
                         std::max(seg->ps.y, seg->pe.y), cont, MAT_SHAPE_SEG, seg, &outline, ip));
    return E_OK;
}

int mat__int_curve_cont(const mat_curve_struc *curve, const mat_cont_struc *cont, mat_ip_struc *ip, int append)
{
    static mat_outline_struc outline;
    GEN_ASSERT(L_PTR(curve) && L_PTR(cont) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    int64_t r = curve_rho(curve);
    GEN_RAISE(shape_cont(curve->pc.x - r, curve->pc.y - r, curve->pc.x + r, curve->pc.y + r, cont, MAT_SHAPE_CURVE,
                         curve, &outline, ip));
    return E_OK;
}

int mat__int_line_cont(const mat_line_struc *line, const mat_cont_struc *cont, mat_ip_struc *ip, int append)
{
    static mat_outline_struc outline;
    GEN_ASSERT(L_PTR(line) && L_PTR(cont) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    int64_t r = MAT_W_R(line->w);
    int64_t e = MAT_W_CAP(line->w) == MAT_CAP_SQUARE ? (int64_t)(r * 1.42) : r;
    const mat_seg_struc *s = &line->seg;
    GEN_RAISE(shape_cont(std::min(s->ps.x, s->pe.x) - e, std::min(s->ps.y, s->pe.y) - e,
                         std::max(s->ps.x, s->pe.x) + e, std::max(s->ps.y, s->pe.y) + e, cont, MAT_SHAPE_LINE, line,
                         &outline, ip));
    return E_OK;
}

int mat__int_circle_cont(const mat_circle_struc *circle, const mat_cont_struc *cont, mat_ip_struc *ip, int append)
{
    static mat_outline_struc outline;
    GEN_ASSERT(L_PTR(circle) && L_PTR(cont) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    int64_t r = circle->r;
    GEN_RAISE(shape_cont(circle->pc.x - r, circle->pc.y - r, circle->pc.x + r, circle->pc.y + r, cont,
                         MAT_SHAPE_CIRCLE, circle, &outline, ip));
    return E_OK;
}

int mat__int_square_cont(const mat_square_struc *square, const mat_cont_struc *cont, mat_ip_struc *ip, int append)
{
    static mat_outline_struc outline;
    GEN_ASSERT(L_PTR(square) && L_PTR(cont) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    int64_t r = square->r;
    GEN_RAISE(shape_cont(square->pc.x - r, square->pc.y - r, square->pc.x + r, square->pc.y + r, cont,
                         MAT_SHAPE_SQUARE, square, &outline, ip));
    return E_OK;
}

int mat__int_rect_cont(const mat_rect_struc *rect, const mat_cont_struc *cont, mat_ip_struc *ip, int append)
{
    static mat_outline_struc outline;
    GEN_ASSERT(L_PTR(rect) && L_PTR(cont) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    GEN_RAISE(shape_cont(rect->pll.x, rect->pll.y, (int64_t)rect->pll.x + rect->w, (int64_t)rect->pll.y + rect->h,
                         cont, MAT_SHAPE_RECT, rect, &outline, ip));
    return E_OK;
}

int mat__int_arc_cont(const mat_arc_struc *arc, const mat_cont_struc *cont, mat_ip_struc *ip, int append)
{
    static mat_outline_struc outline;
    GEN_ASSERT(L_PTR(arc) && L_PTR(cont) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    const mat_curve_struc *c = &arc->curve;
    double rd = std::hypot((double)c->ps.x - c->pc.x, (double)c->ps.y - c->pc.y);
    int64_t d = (int64_t)((uint32_t)arc->w >> 1) + (int64_t)(rd + 0.5);
    GEN_RAISE(shape_cont(c->pc.x - d, c->pc.y - d, c->pc.x + d, c->pc.y + d, cont, MAT_SHAPE_ARC, arc, &outline, ip));
    return E_OK;
}

/* mat__int_cont_cont
 *     The crossings of every edge of one contour or polygon with every edge of the
 *     other, repeats removed.
 * Returns 0, 16001 for a bad argument, or the status of an accessor or pair. */
int mat__int_cont_cont(const mat_cont_struc *cont1, const mat_cont_struc *cont2, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(cont1) && L_PTR(cont2), MAT_INT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CP(cont1) && C_LEGAL_CP(cont2), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    int n1, n2;
    GEN_RAISE(mat__cont_nrec(cont1, &n1));
    GEN_RAISE(mat__cont_nrec(cont2, &n2));
    start_set(ip, append);
    if (n1 == 2 || n2 == 2)
        return E_OK;
    mat_limits_struc l1, l2;
    GEN_RAISE(mat__cont_limits(cont1, &l1));
    GEN_RAISE(mat__cont_limits(cont2, &l2));
    if (!boxes_meet64(l1.x_min, l1.y_min, l1.x_max, l1.y_max, l2))
        return E_OK;
    for (int i = 0; i < n1; i++) {
        const mat_cont_struc *a = &cont1[i];
        if (!C_LEGAL_EDGE(a))
            continue;
        for (int j = 0; j < n2; j++) {
            const mat_cont_struc *b = &cont2[j];
            if (!C_LEGAL_EDGE(b))
                continue;
            bool sa = C_TYPE(a) == MAT_CONT_TYPE_SEG, sb = C_TYPE(b) == MAT_CONT_TYPE_SEG;
            if (sa && sb)
                GEN_RAISE(mat__int_seg_seg(rec_seg(a), rec_seg(b), ip, 1));
            else if (sa)
                GEN_RAISE(mat__int_seg_curve(rec_seg(a), rec_curve(b), ip, 1));
            else if (sb)
                GEN_RAISE(mat__int_seg_curve(rec_seg(b), rec_curve(a), ip, 1));
            else
                GEN_RAISE(mat__int_curve_curve(rec_curve(a), rec_curve(b), ip, 1));
        }
    }
    GEN_RAISE(mat__int_remove_dup(ip));
    return E_OK;
}

static int edge_pair(const mat_cont_struc *edge1, const mat_cont_struc *edge2, mat_ip_struc *ip, int append,
                     int keep_tangent, bool fix)
{
    GEN_ASSERT(L_PTR(edge1)&&C_LEGAL_EDGE(edge1), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(edge2)&&C_LEGAL_EDGE(edge2), MAT_INT_STATUS_ARG);
    GEN_ASSERT(MAT_INT_LEGAL(ip), MAT_INT_STATUS_ARG);
    int before = ip->num;
    bool s1 = C_TYPE(edge1) == MAT_CONT_TYPE_SEG, s2 = C_TYPE(edge2) == MAT_CONT_TYPE_SEG;
    if (s1 && s2)
        return mat__int_seg_seg(rec_seg(edge1), rec_seg(edge2), ip, append);
    if (s1 || s2) {
        const mat_seg_struc *s = rec_seg(s1 ? edge1 : edge2);
        const mat_curve_struc *c = rec_curve(s1 ? edge2 : edge1);
        if (fix)
            GEN_RAISE(mat__int_seg_curve_fix(s, c, ip, append));
        else
            GEN_RAISE(mat__int_seg_curve(s, c, ip, append));
    } else if (fix) {
        GEN_RAISE(mat__int_curve_curve_fix(rec_curve(edge1), rec_curve(edge2), ip, append));
    } else {
        GEN_RAISE(mat__int_curve_curve(rec_curve(edge1), rec_curve(edge2), ip, append));
    }
    int added = append ? ip->num - before : ip->num;
    if (!(keep_tangent & 0xFF) && added > 0 && ip->tangent == 1)
        ip->num--;
    return E_OK;
}

/* mat__int_edge_edge_plain
 *     The crossings of two segment or curve records, curves as stored; the point
 *     where a curve only touches is dropped unless keep_tangent's low byte is set.
 * Returns 0, 16001 for a bad argument, or the status of the pair operation. */
int mat__int_edge_edge_plain(const mat_cont_struc *edge1, const mat_cont_struc *edge2, mat_ip_struc *ip, int append,
                             int keep_tangent)
{
    return edge_pair(edge1, edge2, ip, append, keep_tangent, false);
}

/* mat__int_edge_edge
 *     The same with each curve's centre corrected to its ends first. */
int mat__int_edge_edge(const mat_cont_struc *edge1, const mat_cont_struc *edge2, mat_ip_struc *ip, int append,
                       int keep_tangent)
{
    return edge_pair(edge1, edge2, ip, append, keep_tangent, true);
}
