/* mat_clip.cpp
 *     Clipping shapes by an area: the clipper (rectangle, polygon or contour)
 *     becomes a contour of its own; points, pads and areas are judged whole,
 *     segments, curves, lines and arcs are cut at the crossings with the
 *     clipper's outline and each piece is judged by its middle. Records that
 *     cross the boundary and are wanted exactly (relation 4) are cut at the end
 *     by the contour engine into the contour of their part on the wanted side.
 *     Pieces of a line are pulled back so that their stroke ends where the cut
 *     was made. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#define CLIP_STEP 100        /* least growth of a clip array */
#define CLIP_SHORT_FIRST 10  /* a first segment piece shorter in x and y is dropped */
#define CLIP_SHORT_CURVE 9   /* a first curve piece at most this long in x and y is dropped */
#define CLIP_MID_NEAR 10     /* a chord middle this close to the centre: halve the sweep */
#define CLIP_IP_ROOM 10      /* first room of the crossing sets */
#define CLIP_POINTS_ROOM 100 /* first room of the cut-point lists */
#define CLIP_INDEX_MIN 64    /* clippers of more edges get a bucket index */

namespace
{

/* Crossings and cut points, one pair for segments and one for curves; made on
 * the first cut and kept. */
mat_ip_struc g_seg_ip = {};
mat_ip_struc g_curve_ip = {};
mat_clip_darray_struc g_seg_points = {};
mat_clip_darray_struc g_curve_points = {};

int state_ready(mat_ip_struc *ip, mat_clip_darray_struc *points)
{
    if (ip->magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(ip, CLIP_IP_ROOM));
    if (points->magic != DARRAY_INIT)
        GEN_RAISE(mat__clip_darray_init(points, CLIP_POINTS_ROOM));
    return E_OK;
}

mat_clip_struc point_rec(const mat_point_struc &p)
{
    mat_clip_struc r;
    std::memset(&r, 0, sizeof r);
    r.shape.type = MAT_SHAPE_POINT;
    r.shape.s.point = p;
    return r;
}

int32_t clamp32(int64_t v)
{
    return (int32_t)std::max<int64_t>(-MAXINT, std::min<int64_t>(MAXINT, v));
}

/* Integer half of a sum, truncated as the integer division does. */
int32_t half(int32_t a, int32_t b)
{
    return (int32_t)(((int64_t)a + b) / 2);
}

gen_ind_list_struc g_query_list = {}; /* scratch of the indexed inclusion test */

/* 1 inside (the boundary too), 2 outside; through the clipper's index when
 * there is one. */
int point_relation(const mat_cont_struc *clipper, int ind, const mat_point_struc &p, int *rel_p)
{
    int in = 0;
    if (ind >= 0) {
        if (g_query_list.magic != IND_LIST_MAGIC)
            GEN_RAISE(gen__sort_ind_list_init(&g_query_list, 100, 100));
        GEN_RAISE(mat__query_point_in_cont_ind(clipper, &p, ind, &g_query_list, &in));
    } else {
        GEN_RAISE(mat__query_point_in_cont(clipper, &p, &in));
    }
    *rel_p = in ? MAT_CLIP_INSIDE : MAT_CLIP_OUTSIDE;
    return E_OK;
}

/* The cut-point list of an edge: its start, the crossings in order, its end. */
int cut_points(const mat_point_struc &ps, const mat_point_struc &pe, const mat_ip_struc *ip,
               mat_clip_darray_struc *points)
{
    GEN_ASSERT(MAT_INT_LEGAL(ip), MAT_CLIP_STATUS_INNER);
    GEN_ASSERT(DARRAY_LEGAL(points), MAT_CLIP_STATUS_INNER);
    points->num = 0;
    mat_clip_struc r = point_rec(ps);
    GEN_RAISE(mat__clip_darray_add(points, &r, CLIP_STEP));
    for (int i = 0; i < ip->num; i++) {
        r = point_rec(ip->pt[i]);
        GEN_RAISE(mat__clip_darray_add(points, &r, CLIP_STEP));
    }
    r = point_rec(pe);
    GEN_RAISE(mat__clip_darray_add(points, &r, CLIP_STEP));
    GEN_ASSERT(points->num >= 2, MAT_CLIP_STATUS_INNER);
    return E_OK;
}

/* ---- Segment cutting ---- */

/* The pieces of one segment, each judged by its middle, appended in order. */
int cut_seg(const mat_seg_struc *seg, const mat_cont_struc *clipper, int ind, int parent, mat_clip_darray_struc *segs_p)
{
    GEN_ASSERT(DARRAY_LEGAL(segs_p), MAT_CLIP_STATUS_INNER);
    GEN_ASSERT(ind >= -1, MAT_CLIP_STATUS_INNER);
    GEN_ASSERT(C_LEGAL_CONT(clipper), MAT_CLIP_STATUS_INNER);
    GEN_ASSERT(L_PTR(seg), MAT_CLIP_STATUS_INNER);
    GEN_RAISE(state_ready(&g_seg_ip, &g_seg_points));
    int inout = 0;
    GEN_RAISE(mat__int_seg_cont(seg, clipper, 0, MAT_INT_KEEP_TOUCH | MAT_INT_INOUT, ind, &g_seg_ip, &inout));
    GEN_RAISE(cut_points(seg->ps, seg->pe, &g_seg_ip, &g_seg_points));
    const mat_clip_darray_struc *points = &g_seg_points;
    for (int k = 0; k + 1 < points->num; k++) {
        mat_point_struc a = points->s[k].shape.s.point, b = points->s[k + 1].shape.s.point;
        if (k == 0 && std::llabs((int64_t)b.x - a.x) < CLIP_SHORT_FIRST &&
            std::llabs((int64_t)b.y - a.y) < CLIP_SHORT_FIRST)
            continue;
        mat_clip_struc r;
        std::memset(&r, 0, sizeof r);
        r.parent = parent;
        GEN_RAISE(point_relation(clipper, ind, {half(a.x, b.x), half(a.y, b.y)}, &r.relation));
        r.shape.type = MAT_SHAPE_SEG;
        r.shape.s.seg = {a, b};
        GEN_RAISE(mat__clip_darray_add(segs_p, &r, CLIP_STEP));
    }
    return E_OK;
}

/* ---- Curve cutting ---- */

/* The point of a curve piece halfway along it, coordinates truncated. */
mat_point_struc curve_middle(const mat_curve_struc &c)
{
    double cx = c.pc.x, cy = c.pc.y;
    double mx = half(c.ps.x, c.pe.x) - cx, my = half(c.ps.y, c.pe.y) - cy;
    double r = std::hypot((double)c.pe.x - cx, (double)c.pe.y - cy);
    double d = std::hypot(mx, my);
    bool cw = MAT_CURVE_IS_CW(c);
    if (d < CLIP_MID_NEAR) {
        double a0 = std::atan2((double)c.ps.y - cy, (double)c.ps.x - cx);
        double a1 = std::atan2((double)c.pe.y - cy, (double)c.pe.x - cx);
        double sweep = cw ? a0 - a1 : a1 - a0;
        while (sweep <= 0)
            sweep += 2 * M_PI;
        double a = cw ? a0 - sweep / 2 : a0 + sweep / 2;
        return {(int32_t)(cx + r * std::cos(a)), (int32_t)(cy + r * std::sin(a))};
    }
    double cross = ((double)c.ps.x - cx) * ((double)c.pe.y - cy) - ((double)c.ps.y - cy) * ((double)c.pe.x - cx);
    double f = ((!cw && cross >= 0) || (cw && cross <= 0)) ? r / d : -r / d;
    return {(int32_t)(cx + mx * f), (int32_t)(cy + my * f)};
}

/* The pieces of one curve about its centre, appended in order: the first kept
 * piece judged by its middle, the others alternating. */
int cut_curve(const mat_curve_struc *curve, const mat_cont_struc *clipper, int ind, int parent,
              mat_clip_darray_struc *curves_p)
{
    GEN_ASSERT(DARRAY_LEGAL(curves_p), MAT_CLIP_STATUS_INNER);
    GEN_ASSERT(ind >= -1, MAT_CLIP_STATUS_INNER);
    GEN_ASSERT(C_LEGAL_CONT(clipper), MAT_CLIP_STATUS_INNER);
    GEN_ASSERT(L_PTR(curve), MAT_CLIP_STATUS_INNER);
    GEN_RAISE(state_ready(&g_curve_ip, &g_curve_points));
    int inout = MAT_INT_INOUT_UNDEF;
    GEN_RAISE(mat__int_cont_curve(clipper, curve, 0, MAT_INT_KEEP_TOUCH | MAT_INT_INOUT, ind, &g_curve_ip, &inout));
    GEN_RAISE(cut_points(curve->ps, curve->pe, &g_curve_ip, &g_curve_points));
    const mat_clip_darray_struc *points = &g_curve_points;
    int rel = 0;
    for (int k = 0; k + 1 < points->num; k++) {
        mat_point_struc a = points->s[k].shape.s.point, b = points->s[k + 1].shape.s.point;
        if (k == 0 && points->num >= 3 && std::llabs((int64_t)b.x - a.x) <= CLIP_SHORT_CURVE &&
            std::llabs((int64_t)b.y - a.y) <= CLIP_SHORT_CURVE)
            continue;
        mat_clip_struc r;
        std::memset(&r, 0, sizeof r);
        r.parent = parent;
        r.shape.type = MAT_SHAPE_CURVE;
        r.shape.s.curve = {a, b, curve->pc, curve->flags};
        if (rel != 0)
            rel = rel == MAT_CLIP_INSIDE ? MAT_CLIP_OUTSIDE : MAT_CLIP_INSIDE;
        else if (points->num == 2 && (inout == MAT_INT_INOUT_IN || inout == MAT_INT_INOUT_OUT))
            rel = inout;
        else
            GEN_RAISE(point_relation(clipper, ind, curve_middle(r.shape.s.curve), &rel));
        r.relation = rel;
        GEN_RAISE(mat__clip_darray_add(curves_p, &r, CLIP_STEP));
    }
    return E_OK;
}

/* ---- Line cutting ---- */

bool same_point(const mat_point_struc &a, const mat_point_struc &b)
{
    return a.x == b.x && a.y == b.y;
}

/* Turns the segment pieces first.. of the lengthened line ext back into line
 * pieces in place, dropping those with nothing left. */
int line_pieces(const mat_line_struc *line, const mat_seg_struc &ext, int32_t ex, int32_t ey, int first,
                mat_clip_darray_struc *lines_p)
{
    const int32_t r = MAT_W_R(line->w);
    const int cap = MAT_W_CAP(line->w);
    const int n = lines_p->num - first;
    int out = first;
    for (int k = 0; k < n; k++) {
        mat_clip_struc piece = lines_p->s[first + k];
        mat_point_struc a = piece.shape.s.seg.ps, b = piece.shape.s.seg.pe;
        int64_t dx = (int64_t)b.x - a.x, dy = (int64_t)b.y - a.y;
        double len = std::hypot((double)dx, (double)dy);
        mat_line_struc l;
        l.w = line->w;
        if (len >= 2.0 * r) {
            int64_t m = std::max(std::llabs(dx), std::llabs(dy));
            int64_t sx = m > 0 ? (int64_t)((double)dx * r / (double)m) : 0;
            int64_t sy = m > 0 ? (int64_t)((double)dy * r / (double)m) : 0;
            if (std::llabs(dx) < 2 * std::llabs(sx) || std::llabs(dy) < 2 * std::llabs(sy))
                continue;
            bool a_end = same_point(a, ext.ps) || same_point(a, ext.pe);
            bool b_end = same_point(b, ext.ps) || same_point(b, ext.pe);
            l.seg.ps = a_end ? mat_point_struc{clamp32((int64_t)a.x + ex), clamp32((int64_t)a.y + ey)}
                             : mat_point_struc{clamp32(a.x + sx), clamp32(a.y + sy)};
            l.seg.pe = b_end ? mat_point_struc{clamp32((int64_t)b.x - ex), clamp32((int64_t)b.y - ey)}
                             : mat_point_struc{clamp32(b.x - sx), clamp32(b.y - sy)};
        } else if (cap == MAT_CAP_SQUARE && len > 2) {
            int32_t t = (int32_t)(len / 2);
            mat_point_struc mid = {half(a.x, b.x), half(a.y, b.y)};
            int32_t d = r - t;
            if (std::llabs(dx) >= std::llabs(dy))
                l.seg = {{mid.x, clamp32((int64_t)mid.y - d)}, {mid.x, clamp32((int64_t)mid.y + d)}};
            else
                l.seg = {{clamp32((int64_t)mid.x - d), mid.y}, {clamp32((int64_t)mid.x + d), mid.y}};
            l.w = MAT_W_MAKE(t, MAT_CAP_SQUARE);
        } else if (cap == MAT_CAP_ROUND && k > 0 && k < n - 1) {
            mat_point_struc mid = {half(a.x, b.x), half(a.y, b.y)};
            l.seg = {mid, mid};
            piece.relation = MAT_CLIP_CUT;
        } else {
            continue;
        }
        piece.shape.type = MAT_SHAPE_LINE;
        piece.shape.s.line = l;
        lines_p->s[out++] = piece;
    }
    lines_p->num = out;
    return E_OK;
}

/* The pieces of a stroked line, each ending where the cut was made; a dot
 * goes whole to the exact cutting. */
int cut_line(const mat_line_struc *line, const mat_cont_struc *clipper, int ind, int parent,
             mat_clip_darray_struc *lines_p)
{
    GEN_ASSERT(L_PTR(line), MAT_CLIP_STATUS_INNER);
    GEN_ASSERT(DARRAY_LEGAL(lines_p), MAT_CLIP_STATUS_INNER);
    GEN_ASSERT(ind >= -1, MAT_CLIP_STATUS_INNER);
    GEN_ASSERT(C_LEGAL_CONT(clipper), MAT_CLIP_STATUS_INNER);
    const mat_point_struc ps = line->seg.ps, pe = line->seg.pe;
    int64_t dx = (int64_t)pe.x - ps.x, dy = (int64_t)pe.y - ps.y;
    if (std::llabs(dx) <= 1 && std::llabs(dy) < 2) {
        mat_clip_struc r;
        std::memset(&r, 0, sizeof r);
        r.parent = parent;
        r.relation = MAT_CLIP_CUT;
        r.shape.type = MAT_SHAPE_LINE;
        r.shape.s.line = *line;
        GEN_RAISE(mat__clip_darray_add(lines_p, &r, CLIP_STEP));
        return E_OK;
    }
    const int32_t rad = MAT_W_R(line->w);
    double len = std::hypot((double)dx, (double)dy);
    double ux = len > 0 ? (double)dx / len : 1.0, uy = len > 0 ? (double)dy / len : 0.0;
    int32_t ex = (int32_t)(ux * rad), ey = (int32_t)(uy * rad);
    mat_seg_struc ext = {{clamp32((int64_t)ps.x - ex), clamp32((int64_t)ps.y - ey)},
                         {clamp32((int64_t)pe.x + ex), clamp32((int64_t)pe.y + ey)}};
    int first = lines_p->num;
    GEN_RAISE(cut_seg(&ext, clipper, ind, parent, lines_p));
    GEN_RAISE(line_pieces(line, ext, ex, ey, first, lines_p));
    return E_OK;
}

/* ---- Per-type clippers ---- */

/* Relation 4 when the shape touches or crosses the clipper or one holds the
 * other; *hit_p says whether it does. */
int touches(const mat_shape_struc *shape, const mat_cont_struc *clipper, int *hit_p)
{
    mat_shape_struc cs;
    cs.type = MAT_SHAPE_CONT;
    cs.s.cont = (mat_cont_struc *)clipper;
    mat_dist_struc d;
    std::memset(&d, 0, sizeof d);
    GEN_RAISE(mat__dist_shapes(shape, &cs, &d, DIST_MODE_INT_ONLY));
    *hit_p = d.intersect ? 1 : 0;
    return E_OK;
}

/* The first vertex of the first polygon, *found_p 0 when there is none. */
void first_vertex(const mat_cont_struc *cont, mat_point_struc *pt, int *found_p)
{
    *found_p = 0;
    if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY) {
        if (C_POLY_NEDGE(cont) > 0) {
            *pt = cont[MAT_CONT_POLY_HDR_NUM].e.seg.ps;
            *found_p = 1;
        }
        return;
    }
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont); i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
            continue;
        if (C_POLY_NEDGE(&cont[i]) > 0) {
            *pt = cont[i + MAT_CONT_POLY_HDR_NUM].e.seg.ps;
            *found_p = 1;
        }
        return;
    }
}

/* The checks every per-type clipper makes of its arguments. */
int clip_args(const mat_cont_struc *clipper, const mat_clip_struc *p, const mat_clip_darray_struc *s_arr)
{
    GEN_ASSERT(C_LEGAL_CONT(clipper), MAT_CLIP_STATUS_INNER);
    GEN_ASSERT(DARRAY_LEGAL(s_arr), MAT_CLIP_STATUS_INNER);
    GEN_ASSERT(L_PTR(p), MAT_CLIP_STATUS_INNER);
    return E_OK;
}

int clip_point(const mat_cont_struc *clipper, int ind, mat_clip_struc *p, int mode, mat_clip_darray_struc *s_arr)
{
    (void)mode;
    GEN_RAISE(clip_args(clipper, p, s_arr));
    GEN_ASSERT(p->shape.type == MAT_SHAPE_POINT, MAT_CLIP_STATUS_INNER);
    GEN_RAISE(point_relation(clipper, ind, p->shape.s.point, &p->relation));
    GEN_RAISE(mat__clip_darray_add(s_arr, p, CLIP_STEP));
    return E_OK;
}

/* Circles, squares and rectangles: by the centre, or with mode bit 16 to the
 * exact cutting when they meet the clipper. */
int clip_pad(const mat_cont_struc *clipper, int ind, mat_clip_struc *p, int mode, mat_clip_darray_struc *s_arr)
{
    GEN_RAISE(clip_args(clipper, p, s_arr));
    GEN_ASSERT(p->shape.type == MAT_SHAPE_CIRCLE || p->shape.type == MAT_SHAPE_SQUARE ||
                   p->shape.type == MAT_SHAPE_RECT,
               MAT_CLIP_STATUS_INNER);
    int hit = 0;
    if (mode & MAT_CLIP_MODE_PADS)
        GEN_RAISE(touches(&p->shape, clipper, &hit));
    if (hit) {
        p->relation = MAT_CLIP_CUT;
    } else {
        mat_point_struc c;
        if (p->shape.type == MAT_SHAPE_CIRCLE)
            c = p->shape.s.circle.pc;
        else if (p->shape.type == MAT_SHAPE_SQUARE)
            c = p->shape.s.square.pc;
        else
            c = {p->shape.s.rect.pll.x + p->shape.s.rect.w / 2, p->shape.s.rect.pll.y + p->shape.s.rect.h / 2};
        GEN_RAISE(point_relation(clipper, ind, c, &p->relation));
    }
    GEN_RAISE(mat__clip_darray_add(s_arr, p, CLIP_STEP));
    return E_OK;
}

/* A contour shape whose contour the record already owns: to the exact cutting
 * when it meets the clipper, else by its first vertex. The record is appended
 * in every case, so that its contour stays owned by the array. */
int clip_owned_cont(const mat_cont_struc *clipper, int ind, mat_clip_struc *p, mat_clip_darray_struc *s_arr)
{
    mat_point_struc v;
    int found = 0;
    first_vertex(p->shape.s.cont, &v, &found);
    int st = E_OK, hit = 0;
    p->relation = MAT_CLIP_OUTSIDE;
    if (found)
        st = touches(&p->shape, clipper, &hit);
    if (st == E_OK && hit)
        p->relation = MAT_CLIP_CUT;
    else if (st == E_OK && found)
        st = point_relation(clipper, ind, v, &p->relation);
    int st_add = mat__clip_darray_add(s_arr, p, CLIP_STEP);
    if (st_add != E_OK)
        mat__cont_free(p->shape.s.cont);
    GEN_RAISE(st_add);
    GEN_RAISE(st);
    return E_OK;
}

int clip_cont(const mat_cont_struc *clipper, int ind, mat_clip_struc *p, int mode, mat_clip_darray_struc *s_arr)
{
    (void)mode;
    GEN_RAISE(clip_args(clipper, p, s_arr));
    GEN_ASSERT(p->shape.type == MAT_SHAPE_CONT, MAT_CLIP_STATUS_INNER);
    GEN_ASSERT(L_PTR(p->shape.s.cont) && C_LEGAL_CP(p->shape.s.cont), MAT_CLIP_STATUS_INNER);
    mat_cont_struc *copy = NULL;
    GEN_RAISE(mat__cont_dup(p->shape.s.cont, &copy, __FILE__, __LINE__));
    p->shape.s.cont = copy;
    GEN_RAISE(clip_owned_cont(clipper, ind, p, s_arr));
    return E_OK;
}

/* A closed island polygon through a polygon shape's points. */
int points_poly(const mat_shape_struc *shape, mat_poly_struc **poly_p)
{
    GEN_ASSERT(L_PTR(shape->s.poly.p), MAT_CLIP_STATUS_INNER);
    GEN_RAISE(mat__cont_points_to_poly(shape->s.poly.p, shape->s.poly.num_p, 0, poly_p));
    return E_OK;
}

int clip_poly(const mat_cont_struc *clipper, int ind, mat_clip_struc *p, int mode, mat_clip_darray_struc *s_arr)
{
    (void)mode;
    GEN_RAISE(clip_args(clipper, p, s_arr));
    GEN_ASSERT(p->shape.type == MAT_SHAPE_POLY, MAT_CLIP_STATUS_INNER);
    mat_poly_struc *poly = NULL, *small = NULL;
    GEN_RAISE(points_poly(&p->shape, &poly));
    int st = mat__poly_shrink_10(poly, &small);
    mat__poly_free(poly);
    if (st == E_OK)
        st = mat__poly_close(small);
    if (st != E_OK) {
        mat__poly_free(small);
        GEN_RAISE(st);
    }
    p->shape.type = MAT_SHAPE_CONT;
    p->shape.s.cont = small;
    GEN_RAISE(clip_owned_cont(clipper, ind, p, s_arr));
    return E_OK;
}

/* Segments, curves, lines and arcs: cut into pieces, then only the pieces of
 * the wanted relation are kept (and those still to be cut exactly). */
int clip_pieces(const mat_cont_struc *clipper, int ind, mat_clip_struc *p, int mode, mat_clip_darray_struc *s_arr)
{
    GEN_RAISE(clip_args(clipper, p, s_arr));
    int first = s_arr->num;
    switch (p->shape.type) {
    case MAT_SHAPE_SEG:
        GEN_RAISE(cut_seg(&p->shape.s.seg, clipper, ind, p->parent, s_arr));
        break;
    case MAT_SHAPE_CURVE:
        GEN_RAISE(cut_curve(&p->shape.s.curve, clipper, ind, p->parent, s_arr));
        break;
    case MAT_SHAPE_LINE:
        GEN_RAISE(cut_line(&p->shape.s.line, clipper, ind, p->parent, s_arr));
        break;
    case MAT_SHAPE_ARC:
        GEN_RAISE(cut_curve(&p->shape.s.arc.curve, clipper, ind, p->parent, s_arr));
        for (int i = first; i < s_arr->num; i++) {
            mat_curve_struc c = s_arr->s[i].shape.s.curve;
            s_arr->s[i].shape.type = MAT_SHAPE_ARC;
            s_arr->s[i].shape.s.arc = {c, p->shape.s.arc.w};
        }
        break;
    default:
        MAT_FAIL("p->shape.type != p->shape.type", MAT_CLIP_STATUS_INNER);
    }
    int want = mode & MAT_CLIP_MODE_REL, out = first;
    for (int i = first; i < s_arr->num; i++) {
        s_arr->s[i].parent = p->parent;
        if (s_arr->s[i].relation == want || s_arr->s[i].relation == MAT_CLIP_CUT)
            s_arr->s[out++] = s_arr->s[i];
    }
    s_arr->num = out;
    return E_OK;
}

/* ---- The final cutting ---- */

/* Whether the contour engine sees area in the shape: segments, curves and
 * shapes without width or size it leaves out, and cutting with the clipper
 * would then hand back the clipper itself. */
bool has_area(const mat_shape_struc *s)
{
    switch (s->type) {
    case MAT_SHAPE_LINE:
        return (s->s.line.w & ~1) != 0;
    case MAT_SHAPE_ARC:
        return (s->s.arc.w & ~1) != 0;
    case MAT_SHAPE_CIRCLE:
        return s->s.circle.r > 0;
    case MAT_SHAPE_SQUARE:
        return s->s.square.r > 0;
    case MAT_SHAPE_RECT:
        return s->s.rect.w > 0 && s->s.rect.h > 0;
    case MAT_SHAPE_POLY:
    case MAT_SHAPE_CONT:
        return true;
    default:
        return false;
    }
}

#define CLIP_LOCAL_MARGIN 2000 /* least room between a record and its local clipper's box */
#define CLIP_SPECK 4           /* side of the speck standing for a clipper far away */

/* The clipper's part around the shape, or NULL where the whole clipper serves;
 * an empty contour when nothing of the clipper is near and the inside is
 * wanted. */
int local_clipper(const mat_cont_struc *clipper, int ind, const mat_shape_struc *shape, bool outside,
                  mat_cont_struc **local_p)
{
    *local_p = NULL;
    if (ind < 0)
        return E_OK;
    mat_limits_struc l;
    GEN_RAISE(mat__trans_shape_limits(shape, &l));
    int64_t m = CLIP_LOCAL_MARGIN + std::max((int64_t)l.x_max - l.x_min, (int64_t)l.y_max - l.y_min) / 4;
    mat_limits_struc box = {clamp32(l.x_min - m), clamp32(l.y_min - m), clamp32(l.x_max + m), clamp32(l.y_max + m)};
    GEN_RAISE(mat__clip_local_cont(clipper, ind, &box, local_p));
    if (*local_p != NULL && C_HDR_NREC(*local_p) == MAT_CONT_CONT_HDR_NUM && outside) {
        /* Nothing of the clipper near the record: a speck in the box's corner,
         * away from the record, stands for it, so that the engine still cuts
         * by a clipper. */
        mat__cont_free(*local_p);
        *local_p = NULL;
        mat_shape_struc speck;
        std::memset(&speck, 0, sizeof speck);
        speck.type = MAT_SHAPE_RECT;
        speck.s.rect = {{box.x_min, box.y_min}, CLIP_SPECK, CLIP_SPECK};
        GEN_RAISE(mat__cont_shape_to_cont(&speck, local_p));
    }
    return E_OK;
}

} // namespace

/* Every record still to be cut becomes the contour of its part on the wanted
 * side, or the other side's record when that part is empty. A record without
 * area (a dot of no width) is judged by its point instead. */
int final_cut(mat_cont_struc *clipper, int ind, int mode, mat_clip_darray_struc *arr)
{
    bool outside = (mode & MAT_CLIP_MODE_REL) == MAT_CLIP_OUTSIDE;
    cont_op ops[2];
    std::memset(ops, 0, sizeof ops);
    ops[0].op = CONT_OP_UNION;
    ops[1].shape.type = MAT_SHAPE_CONT;
    ops[1].shape.s.cont = clipper;
    ops[1].op = outside ? CONT_OP_DIFF : CONT_OP_INTERSECT;
    for (int i = 0; i < arr->num; i++) {
        mat_clip_struc *r = &arr->s[i];
        if (r->relation != MAT_CLIP_CUT)
            continue;
        if (!has_area(&r->shape)) {
            mat_point_struc p = r->shape.type == MAT_SHAPE_LINE ? r->shape.s.line.seg.ps : r->shape.s.seg.ps;
            GEN_RAISE(point_relation(clipper, ind, p, &r->relation));
            continue;
        }
        ops[0].shape = r->shape;
        mat_cont_struc *local = NULL;
        GEN_RAISE(local_clipper(clipper, ind, &r->shape, outside, &local));
        if (local != NULL && C_HDR_NREC(local) == MAT_CONT_CONT_HDR_NUM) {
            /* No part of the clipper near the record: nothing of it inside. */
            mat__cont_free(local);
            r->relation = MAT_CLIP_OUTSIDE;
            continue;
        }
        ops[1].shape.s.cont = local != NULL ? local : clipper;
        mat_cont_struc *res = NULL;
        int st_cut = mat__cop_contourize(ops, 2, NULL, &res);
        if (local != NULL)
            mat__cont_free(local);
        GEN_RAISE(st_cut);
        mat_cont_kind kind = UNDEF_C;
        int st = mat__cont_type(res, &kind);
        if (st != E_OK) {
            mat__cont_free(res);
            GEN_RAISE(st);
        }
        if (kind == EMPTY_C) {
            r->relation = outside ? MAT_CLIP_INSIDE : MAT_CLIP_OUTSIDE;
            mat__cont_free(res);
            continue;
        }
        if (r->shape.type == MAT_SHAPE_CONT)
            mat__cont_free(r->shape.s.cont);
        r->shape.type = MAT_SHAPE_CONT;
        r->shape.s.cont = res;
        r->relation = outside ? MAT_CLIP_OUTSIDE : MAT_CLIP_INSIDE;
    }
    return E_OK;
}

namespace {

/* A bucket index of the clipper's edges when it has many (-1 otherwise), each
 * entered as (polygon position) * nrec + (edge position), so that the crossing
 * search visits only the edges near a cut edge. */
int clipper_index(const mat_cont_struc *clipper, int *ind_p)
{
    *ind_p = -1;
    int nholes = 0, nisls = 0, nedges = 0;
    GEN_RAISE(mat__cont_counts(clipper, &nholes, &nisls, &nedges));
    if (nedges <= CLIP_INDEX_MIN)
        return E_OK;
    int id = -1;
    GEN_RAISE(gen__2d_create(NULL, 0, NULL, &id));
    int st = E_OK, pos = 0;
    const int nrec = C_HDR_NREC(clipper);
    for (int i = MAT_CONT_CONT_HDR_NUM; i < nrec && st == E_OK;) {
        if (C_TYPE(&clipper[i]) != MAT_CONT_TYPE_POLY) {
            i++;
            continue;
        }
        for (int e = 0; e < C_POLY_NEDGE(&clipper[i]) && st == E_OK; e++) {
            mat_limits_struc l;
            st = mat__trans_edge_limits(&clipper[i + MAT_CONT_POLY_HDR_NUM + e], &l);
            if (st == E_OK)
                st = gen__2d_add(id, l.x_min >> 16, l.y_min >> 16, l.x_max >> 16, l.y_max >> 16, pos * nrec + e);
        }
        i += C_POLY_NEDGE(&clipper[i]) + MAT_CONT_POLY_HDR_NUM;
        pos++;
    }
    if (st == E_OK)
        st = gen__2d_sort(id, 1);
    if (st != E_OK) {
        gen__2d_free(id);
        GEN_RAISE(st);
    }
    *ind_p = id;
    return E_OK;
}

/* One input shape into the array. */
int clip_one(const mat_shape_struc *shape, int i, mat_cont_struc *clipper, int ind, char test_whole, int mode,
             mat_clip_darray_struc *arr)
{
    mat_clip_struc rec;
    std::memset(&rec, 0, sizeof rec);
    rec.parent = i;
    rec.relation = MAT_CLIP_INSIDE;
    rec.shape = *shape;
    if (test_whole && has_area(shape)) {
        /* The record owns what it holds: a contour is copied, and a polygon's
         * points become a polygon of its own, which the distance routines
         * and the contour engine take. */
        mat_shape_struc probe = *shape;
        if (shape->type == MAT_SHAPE_POLY) {
            probe.type = MAT_SHAPE_CONT;
            GEN_RAISE(points_poly(shape, &probe.s.cont));
        }
        int hit = 0;
        int st = touches(&probe, clipper, &hit);
        if (st == E_OK && hit && shape->type == MAT_SHAPE_CONT)
            st = mat__cont_dup(shape->s.cont, &probe.s.cont, __FILE__, __LINE__);
        if (st == E_OK && hit) {
            rec.shape = probe;
            rec.relation = MAT_CLIP_CUT;
            st = mat__clip_darray_add(arr, &rec, CLIP_STEP);
            if (st != E_OK && rec.shape.type == MAT_SHAPE_CONT)
                mat__cont_free(rec.shape.s.cont);
            GEN_RAISE(st);
            return E_OK;
        }
        if (shape->type == MAT_SHAPE_POLY)
            mat__cont_free(probe.s.cont);
        GEN_RAISE(st);
    }
    switch (shape->type) {
    case MAT_SHAPE_POINT:
        GEN_RAISE(clip_point(clipper, ind, &rec, mode, arr));
        break;
    case MAT_SHAPE_SEG:
    case MAT_SHAPE_CURVE:
    case MAT_SHAPE_LINE:
    case MAT_SHAPE_ARC:
        GEN_RAISE(clip_pieces(clipper, ind, &rec, mode, arr));
        break;
    case MAT_SHAPE_CIRCLE:
    case MAT_SHAPE_SQUARE:
    case MAT_SHAPE_RECT:
        GEN_RAISE(clip_pad(clipper, ind, &rec, mode, arr));
        break;
    case MAT_SHAPE_POLY:
        GEN_RAISE(clip_poly(clipper, ind, &rec, mode, arr));
        break;
    case MAT_SHAPE_CONT:
        GEN_RAISE(clip_cont(clipper, ind, &rec, mode, arr));
        break;
    default:
        gen__log_report("INTERNAL", "(BAD_SHAPE_TYPE ==1) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        break;
    }
    return E_OK;
}

bool mode_ok(int mode)
{
    switch (mode) {
    case 1:
    case 2:
    case 8:
    case 9:
    case 10:
    case 16:
    case 17:
    case 18:
        return true;
    default:
        return false;
    }
}

} // namespace

/* ---- Clip arrays ---- */

/* mat__clip_darray_init
 *     A live empty array with room for n_alloc zeroed records.
 * Returns 0 or 270000. */
int mat__clip_darray_init(mat_clip_darray_struc *sa, int n_alloc)
{
    GEN_ASSERT(L_PTR(sa) && n_alloc > 0, MAT_CLIP_STATUS_INNER);
    sa->s = (mat_clip_struc *)GEN_CALLOC(n_alloc, sizeof(mat_clip_struc));
    if (!L_PTR(sa->s)) {
        sa->s = NULL;
        MAT_FAIL("sa->s != NULL", MAT_CLIP_STATUS_INNER);
    }
    sa->magic = DARRAY_INIT;
    sa->num = 0;
    sa->n_alloc = n_alloc;
    return E_OK;
}

/* mat__clip_darray_realloc
 *     Gives the array room for n_alloc records (new ones zeroed); records beyond
 *     a smaller room are lost. Returns 0 or 270000. */
int mat__clip_darray_realloc(mat_clip_darray_struc *sa, int n_alloc)
{
    GEN_ASSERT(L_PTR(sa), MAT_CLIP_STATUS_INNER);
    // clang-format off
    GEN_ASSERT(n_alloc>0, MAT_CLIP_STATUS_INNER);
    // clang-format on
    GEN_ASSERT(sa->magic == DARRAY_INIT, MAT_CLIP_STATUS_INNER);
    void *grown = GEN_REALLOC(sa->s, sizeof(mat_clip_struc) * (size_t)n_alloc);
    if (!L_PTR(grown))
        MAT_FAIL("L_PTR(sa->s)", MAT_CLIP_STATUS_INNER);
    sa->s = (mat_clip_struc *)grown;
    if (n_alloc > sa->n_alloc)
        std::memset(&sa->s[sa->n_alloc], 0, sizeof(mat_clip_struc) * (size_t)(n_alloc - sa->n_alloc));
    sa->n_alloc = n_alloc;
    if (sa->num > n_alloc)
        sa->num = n_alloc;
    return E_OK;
}

/* mat__clip_darray_add
 *     Appends a copy of rec, first growing the array when at most one slot is
 *     free: by n_add, or by the room already held when that is more, so that a
 *     long run of appends costs linear time. Returns 0 or 270000. */
int mat__clip_darray_add(mat_clip_darray_struc *sa, const mat_clip_struc *rec, int n_add)
{
    GEN_ASSERT(L_PTR(sa), MAT_CLIP_STATUS_INNER);
    // clang-format off
    GEN_ASSERT(sa->magic ==DARRAY_INIT, MAT_CLIP_STATUS_INNER);
    // clang-format on
    GEN_ASSERT(L_PTR(rec), MAT_CLIP_STATUS_INNER);
    if (sa->num >= sa->n_alloc - 1) {
        int64_t room = (int64_t)sa->n_alloc + std::max<int64_t>(n_add, sa->n_alloc);
        GEN_ASSERT(room < MAXINT / (int64_t)sizeof(mat_clip_struc), MAT_CLIP_STATUS_INNER);
        GEN_RAISE(mat__clip_darray_realloc(sa, (int)room));
    }
    sa->s[sa->num++] = *rec;
    return E_OK;
}

/* mat__clip_darray_free
 *     Releases the storage and zeroes the record. Returns 0 or 270000. */
int mat__clip_darray_free(mat_clip_darray_struc *sa)
{
    GEN_ASSERT(L_PTR(sa), MAT_CLIP_STATUS_INNER);
    GEN_ASSERT(L_PTR(sa->s), MAT_CLIP_STATUS_INNER);
    // clang-format off
    GEN_ASSERT(sa->magic ==DARRAY_INIT, MAT_CLIP_STATUS_INNER);
    // clang-format on
    if (sa->n_alloc > 0)
        GEN_FREE(sa->s);
    std::memset(sa, 0, sizeof(*sa));
    return E_OK;
}

/* ---- Clipper ---- */

/* mat__clip_clipper_to_poly
 *     The clipper shape as a new closed island polygon (rectangle, polygon shape
 *     pulled in by 10 units) or a copy of its contour. Returns 0, 270000 or a
 *     raised status. */
int mat__clip_clipper_to_poly(const mat_shape_struc *sp, mat_cont_struc **poly_p)
{
    GEN_ASSERT(L_PTR(sp) && L_PTR(poly_p), MAT_CLIP_STATUS_INNER);
    if (sp->type == MAT_SHAPE_RECT) {
        const mat_rect_struc &r = sp->s.rect;
        int32_t x2 = clamp32((int64_t)r.pll.x + r.w), y2 = clamp32((int64_t)r.pll.y + r.h);
        mat_point_struc pts[5] = {{r.pll.x, r.pll.y}, {r.pll.x, y2}, {x2, y2}, {x2, r.pll.y}, {r.pll.x, r.pll.y}};
        GEN_RAISE(mat__cont_points_to_poly(pts, 5, 0, poly_p));
        return E_OK;
    }
    if (sp->type == MAT_SHAPE_POLY) {
        GEN_ASSERT(L_PTR(sp->s.poly.p), MAT_CLIP_STATUS_INNER);
        // clang-format off
        GEN_ASSERT(sp->s.poly.num_p>2, MAT_CLIP_STATUS_INNER);
        // clang-format on
        mat_poly_struc *poly = NULL;
        GEN_RAISE(mat__cont_points_to_poly(sp->s.poly.p, sp->s.poly.num_p, 1, &poly));
        int st = mat__poly_close(poly);
        if (st != E_OK) {
            mat__poly_free(poly);
            GEN_RAISE(st);
        }
        *poly_p = poly;
        return E_OK;
    }
    if (sp->type == MAT_SHAPE_CONT) {
        GEN_ASSERT(L_PTR(sp->s.cont) && C_LEGAL_CP(sp->s.cont), MAT_CLIP_STATUS_INNER);
        GEN_RAISE(mat__cont_dup(sp->s.cont, poly_p, __FILE__, __LINE__));
        return E_OK;
    }
    // clang-format off
    GEN_ASSERT(sp->type!=sp->type, MAT_CLIP_STATUS_INNER);
    // clang-format on
    return E_OK;
}

/* mat__clip_poly_to_cont
 *     A new contour holding the checked polygon, or a copy of the contour.
 * Returns 0, 270000 or a raised status. */
int mat__clip_poly_to_cont(const mat_cont_struc *poly, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(cont_p), MAT_CLIP_STATUS_INNER);
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_CP(poly), MAT_CLIP_STATUS_INNER);
    if (C_LEGAL_CONT(poly)) {
        GEN_RAISE(mat__cont_dup(poly, cont_p, __FILE__, __LINE__));
        return E_OK;
    }
    mat_cont_struc *cont = NULL;
    GEN_RAISE(mat__cont_alloc(C_POLY_NEDGE(poly) + 100, &cont, __FILE__, __LINE__));
    int st = mat__cont_add_poly(poly, &cont);
    if (st != E_OK) {
        mat__cont_free(cont);
        GEN_RAISE(st);
    }
    *cont_p = cont;
    return E_OK;
}

/* ---- Entries ---- */

/* mat__clip_free_shapes
 *     Frees the contours and point arrays held by n records. Returns 0 or 270000. */
int mat__clip_free_shapes(int n, mat_clip_struc *ca)
{
    if (ca == NULL) {
        // clang-format off
        GEN_ASSERT(n==0, MAT_CLIP_STATUS_INNER);
        // clang-format on
        return E_OK;
    }
    // clang-format off
    GEN_ASSERT(L_PTR(ca) && n>=0, MAT_CLIP_STATUS_INNER);
    // clang-format on
    for (int i = 0; i < n; i++) {
        mat_shape_struc &s = ca[i].shape;
        if (s.type == MAT_SHAPE_CONT && L_PTR(s.s.cont)) {
            mat__cont_free(s.s.cont);
            s.s.cont = NULL;
        } else if (s.type == MAT_SHAPE_POLY && L_PTR(s.s.poly.p)) {
            GEN_FREE(s.s.poly.p);
            s.s.poly.p = NULL;
            s.s.poly.num_p = 0;
        }
    }
    return E_OK;
}

/* mat__clip_shapes
 *     Clips every shape by the clipper into inside and outside records (see
 *     mat_clip.h). On failure nothing is handed out and everything made is freed.
 * Returns 0, 270001 for a bad argument or mode, 270000 or a raised status. */
int mat__clip_shapes(const mat_shape_struc *shapes, int num_shapes, const mat_shape_struc *poly, char test_whole,
                     int mode, mat_clip_struc **clipped_p, int *num_clipped_p)
{
    GEN_ASSERT(L_PTR(shapes), MAT_CLIP_STATUS_ARG);
    // clang-format off
    GEN_ASSERT(num_shapes>=0, MAT_CLIP_STATUS_ARG);
    // clang-format on
    GEN_ASSERT(L_PTR(poly), MAT_CLIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(clipped_p), MAT_CLIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_clipped_p), MAT_CLIP_STATUS_ARG);
    if (!mode_ok(mode))
        MAT_FAIL("mode != mode", MAT_CLIP_STATUS_ARG);
    mat_cont_struc *clip_poly = NULL, *clipper = NULL;
    GEN_RAISE(mat__clip_clipper_to_poly(poly, &clip_poly));
    int st = mat__clip_poly_to_cont(clip_poly, &clipper);
    mat__cont_free(clip_poly);
    GEN_RAISE(st);
    mat_clip_darray_struc arr = {};
    int ind = -1;
    st = clipper_index(clipper, &ind);
    if (st == E_OK)
        st = mat__clip_darray_init(&arr, 2 * num_shapes + 100);
    if (st != E_OK) {
        if (ind >= 0)
            gen__2d_free(ind);
        mat__cont_free(clipper);
        GEN_RAISE(st);
    }
    for (int i = 0; i < num_shapes && st == E_OK; i++)
        st = clip_one(&shapes[i], i, clipper, ind, test_whole, mode, &arr);
    if (st == E_OK)
        st = final_cut(clipper, ind, mode, &arr);
    if (ind >= 0)
        gen__2d_free(ind);
    mat__cont_free(clipper);
    if (st != E_OK) {
        mat__clip_free_shapes(arr.num, arr.s);
        mat__clip_darray_free(&arr);
        GEN_RAISE(st);
    }
    if (arr.num == 0) {
        mat__clip_darray_free(&arr);
        *clipped_p = NULL;
        *num_clipped_p = 0;
        return E_OK;
    }
    void *exact = GEN_REALLOC(arr.s, sizeof(mat_clip_struc) * (size_t)arr.num);
    if (L_PTR(exact))
        arr.s = (mat_clip_struc *)exact;
    *clipped_p = arr.s;
    *num_clipped_p = arr.num;
    return E_OK;
}

/* mat__clip_seg
 *     The pieces of one segment on the side relation, as a new array of
 *     segments the caller frees (NULL with 0 when there is none).
 * Returns 0, 270001 for a bad argument, 270000 or a raised status. */
int mat__clip_seg(const mat_seg_struc *seg, const mat_cont_struc *clipper_poly, int relation, int ind,
                  mat_seg_struc **segs_p, int *num_segs_p)
{
    GEN_ASSERT(relation == MAT_CLIP_INSIDE || relation == MAT_CLIP_OUTSIDE, MAT_CLIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(segs_p), MAT_CLIP_STATUS_ARG);
    GEN_ASSERT(ind >= -1, MAT_CLIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(clipper_poly) && C_LEGAL_CP(clipper_poly), MAT_CLIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(seg), MAT_CLIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_segs_p), MAT_CLIP_STATUS_ARG);
    mat_cont_struc *own = NULL;
    const mat_cont_struc *clipper = clipper_poly;
    if (!C_LEGAL_CONT(clipper_poly)) {
        GEN_RAISE(mat__clip_poly_to_cont(clipper_poly, &own));
        clipper = own;
    }
    mat_clip_darray_struc arr = {};
    int st = mat__clip_darray_init(&arr, CLIP_STEP);
    if (st == E_OK)
        st = cut_seg(seg, clipper, ind, 0, &arr);
    mat_seg_struc *segs = NULL;
    int n = 0;
    if (st == E_OK) {
        for (int i = 0; i < arr.num; i++)
            n += arr.s[i].relation == relation;
        if (n > 0) {
            segs = (mat_seg_struc *)GEN_CALLOC(n, sizeof(mat_seg_struc));
            if (!L_PTR(segs)) {
                gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
                gen__err_sound();
                st = MAT_CLIP_STATUS_INNER;
            }
        }
    }
    if (st == E_OK)
        for (int i = 0, k = 0; i < arr.num; i++)
            if (arr.s[i].relation == relation)
                segs[k++] = arr.s[i].shape.s.seg;
    if (arr.magic == DARRAY_INIT)
        mat__clip_darray_free(&arr);
    if (own != NULL)
        mat__cont_free(own);
    GEN_RAISE(st);
    *segs_p = segs;
    *num_segs_p = n;
    return E_OK;
}
