/* mat_cont_inner.cpp
 *     A large axis-parallel rectangle inside a contour: a seed point inside,
 *     a rectangle opened about it along its centre lines and the diagonals,
 *     then each side shrunk off the contour or pushed outward by bisection.
 *     Whether a contour nearly fills its limits box follows from it. */
#include "mat.h"

#include <algorithm>
#include <cstdlib>

namespace {

/* The intersection sets of the seed search, the opening and the shrink. */
mat_ip_struc g_seed_ip, g_grow_ip, g_shrink_ip;

int ip_ready(mat_ip_struc *ip, int n)
{
    if (ip->magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(ip, n));
    return E_OK;
}

/* The crossings of the segment (a, b) with the contour, in order from a. */
int seg_cont(const mat_cont_struc *cont, mat_point_struc a, mat_point_struc b, int flags, mat_ip_struc *ip)
{
    mat_seg_struc seg = {a, b};
    int inout = 0;
    GEN_RAISE(mat__int_seg_cont(&seg, cont, 0, flags, -1, ip, &inout));
    return E_OK;
}

mat_shape_struc rect_shape(const mat_rect_struc &r)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_RECT;
    s.s.rect = r;
    return s;
}

mat_shape_struc cont_shape(const mat_cont_struc *cont)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = (mat_cont_struc *)cont;
    return s;
}

int point_in(const mat_cont_struc *cont, mat_point_struc p, int *in_p)
{
    if (C_LEGAL_CONT(cont))
        GEN_RAISE(mat__query_point_in_cont(cont, &p, in_p));
    else
        GEN_RAISE(mat__query_point_in_poly(cont, &p, in_p));
    return E_OK;
}

/* The widest pair of crossings (0, 1), (2, 3) ... of the set: its index and length. */
void widest_span(const mat_ip_struc *ip, bool vertical, int *best_i, long long *best_len)
{
    for (int i = 0; i + 1 < ip->num; i += 2) {
        long long len = vertical ? (long long)ip->pt[i + 1].y - ip->pt[i].y : (long long)ip->pt[i + 1].x - ip->pt[i].x;
        if (len > *best_len) {
            *best_len = len;
            *best_i = i;
        }
    }
}

/* Whether a hole of the contour lies inside the rectangle. */
int holds_hole(const mat_cont_struc *cont, const mat_rect_struc &r, bool *holds)
{
    *holds = false;
    if (!C_LEGAL_CONT(cont))
        return E_OK;
    int ind = 0;
    for (;;) {
        mat_poly_struc *p = NULL;
        GEN_RAISE(mat__cont_next_poly((mat_cont_struc *)cont, &ind, &p));
        if (p == NULL)
            return E_OK;
        const mat_limits_struc &l = C_POLY_LIMITS(p);
        if (!C_POLY_ISLAND(p) && l.x_min >= r.pll.x && l.y_min >= r.pll.y && (long long)l.x_max <= (long long)r.pll.x + r.w &&
            (long long)l.y_max <= (long long)r.pll.y + r.h) {
            *holds = true;
            return E_OK;
        }
    }
}

} // namespace

/* mat__cont_inner_seed
 *     A point inside the contour near the middle of the box: the centre, else
 *     the middle of the widest inside span along the centre lines. */
int mat__cont_inner_seed(const mat_cont_struc *cont, int x_min, int y_min, int x_max, int y_max,
                         mat_point_struc *seed, unsigned char *found)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(seed), MAT_CONT_STATUS_ARG);
    *found = 0;
    const mat_point_struc c = {(int)(((long long)x_min + x_max) / 2), (int)(((long long)y_min + y_max) / 2)};
    int in = 0;
    GEN_RAISE(point_in(cont, c, &in));
    if (in) {
        *seed = c;
        *found = 1;
        return E_OK;
    }
    GEN_RAISE(ip_ready(&g_seed_ip, 4));
    GEN_RAISE(seg_cont(cont, {x_min - 1000, c.y}, {x_max + 1000, c.y}, 3, &g_seed_ip));
    if (g_seed_ip.num < 2)
        return E_OK;
    int max_i = -1;
    long long best = 0;
    widest_span(&g_seed_ip, false, &max_i, &best);
    GEN_ASSERT(max_i >= 0, MAT_CONT_STATUS_ARG);
    mat_point_struc cand = {(int)(((long long)g_seed_ip.pt[max_i].x + g_seed_ip.pt[max_i + 1].x) / 2), c.y};
    GEN_RAISE(seg_cont(cont, {c.x, y_min - 1000}, {c.x, y_max + 1000}, 3, &g_seed_ip));
    int v_i = -1;
    widest_span(&g_seed_ip, true, &v_i, &best);
    if (v_i >= 0)
        cand = {c.x, (int)(((long long)g_seed_ip.pt[v_i].y + g_seed_ip.pt[v_i + 1].y) / 2)};
    GEN_RAISE(point_in(cont, cand, &in));
    if (in) {
        *seed = cand;
        *found = 1;
    }
    return E_OK;
}

/* mat__cont_inner_shrink
 *     Walks the side toward the seed while its test segment crosses the
 *     contour; *shrunk_p when it moved. */
int mat__cont_inner_shrink(const mat_cont_struc *cont, const mat_rect_struc *rect, const mat_point_struc *seed_pt,
                           int tol, const int *dir, mat_rect_struc *rect_p, unsigned char *shrunk_p)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(rect), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(seed_pt), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(rect_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(shrunk_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dir), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(tol > 0, MAT_CONT_STATUS_ARG);
    GEN_RAISE(ip_ready(&g_shrink_ip, 10));
    const int x = rect->pll.x, y = rect->pll.y, w = rect->w, h = rect->h;
    /* the side's position and a segment along it, 10 inside and 10 short of the corners */
    bool vertical;
    int pos, seed_c;
    if (dir[0] == 1 && dir[1] == 0) {
        vertical = true, pos = x + w - 10, seed_c = seed_pt->x;
    } else if (dir[0] == -1 && dir[1] == 0) {
        vertical = true, pos = x + 10, seed_c = seed_pt->x;
    } else if (dir[0] == 0 && dir[1] == 1) {
        vertical = false, pos = y + h - 10, seed_c = seed_pt->y;
    } else if (dir[0] == 0 && dir[1] == -1) {
        vertical = false, pos = y + 10, seed_c = seed_pt->y;
    } else {
        MAT_FAIL("0", MAT_CONT_STATUS_ARG);
    }
    *rect_p = *rect;
    *shrunk_p = 0;
    const int side = vertical ? (dir[0] == 1 ? x + w : x) : (dir[1] == 1 ? y + h : y);
    const int n = std::max(1, std::abs(side - seed_c) / tol);
    const int step = (seed_c - side) / n;
    int moved = 0;
    for (int k = 0; n >= 2 && k < n - 1; k++) {
        mat_point_struc a, b;
        if (vertical)
            a = {pos, y + 10}, b = {pos, y + h - 10};
        else
            a = {x + 10, pos}, b = {x + w - 10, pos};
        GEN_RAISE(seg_cont(cont, a, b, 0, &g_shrink_ip));
        if (g_shrink_ip.num == 0)
            break;
        pos += step;
        moved++;
    }
    if (moved == 0)
        return E_OK;
    if (dir[0] == 1)
        rect_p->w = pos - x;
    else if (dir[0] == -1)
        rect_p->pll.x = pos, rect_p->w = x + w - pos;
    else if (dir[1] == 1)
        rect_p->h = pos - y;
    else
        rect_p->pll.y = pos, rect_p->h = y + h - pos;
    *shrunk_p = 1;
    return E_OK;
}

/* mat__cont_inner_expand
 *     Pushes the side outward by bisection while the rectangle stays clear
 *     of the contour. */
int mat__cont_inner_expand(const mat_cont_struc *cont, const mat_rect_struc *rect, int tol, const int *dir,
                           mat_rect_struc *rect_p)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(rect), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(rect_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dir), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(tol > 0, MAT_CONT_STATUS_ARG);
    mat_limits_struc lim;
    GEN_RAISE(mat__cont_limits(cont, &lim));
    const mat_rect_struc r = *rect;
    long long min_dist, max_dist;
    if (dir[0] == 1)
        min_dist = r.w, max_dist = (long long)lim.x_max - r.pll.x;
    else if (dir[0] == -1)
        min_dist = 0, max_dist = (long long)r.pll.x - lim.x_min;
    else if (dir[1] == 1)
        min_dist = r.h, max_dist = (long long)lim.y_max - r.pll.y;
    else
        min_dist = 0, max_dist = (long long)r.pll.y - lim.y_min;
    GEN_ASSERT(max_dist >= min_dist && min_dist >= 0, MAT_CONT_STATUS_ARG);
    *rect_p = r;
    const long long steps = (max_dist - min_dist) / tol;
    if (steps == 0)
        return E_OK;
    mat_rect_struc tr = r;
    const mat_shape_struc cs = cont_shape(cont);
    bool crossed = false;
    for (long long k = 0; (max_dist - min_dist > tol || crossed) && k < steps; k++) {
        const long long mid = (min_dist + max_dist) / 2;
        tr = r;
        if (dir[0] == 1)
            tr.w = (int)mid;
        else if (dir[0] == -1)
            tr.pll.x = (int)(r.pll.x - mid), tr.w = (int)(r.w + mid);
        else if (dir[1] == 1)
            tr.h = (int)mid;
        else
            tr.pll.y = (int)(r.pll.y - mid), tr.h = (int)(r.h + mid);
        mat_shape_struc ts = rect_shape(tr);
        mat_dist_struc d = {};
        GEN_RAISE(mat__dist_shapes(&ts, &cs, &d, DIST_MODE_FULL));
        /* a trial that holds a hole is not inside the contour either */
        crossed = d.intersect != 0 || d.inclusion != MAT_DIST_INC_1_IN_2;
        if (!crossed)
            GEN_RAISE(holds_hole(cont, tr, &crossed));
        if (crossed)
            max_dist = mid;
        else
            min_dist = mid;
    }
    if (crossed) {
        /* the steps ran out on a crossing trial: the last one clear of the contour */
        tr = r;
        if (dir[0] == 1)
            tr.w = (int)min_dist;
        else if (dir[0] == -1)
            tr.pll.x = (int)(r.pll.x - min_dist), tr.w = (int)(r.w + min_dist);
        else if (dir[1] == 1)
            tr.h = (int)min_dist;
        else
            tr.pll.y = (int)(r.pll.y - min_dist), tr.h = (int)(r.h + min_dist);
    }
    GEN_ASSERT(tr.w >= rect->w && tr.h >= rect->h && tr.pll.x <= rect->pll.x && tr.pll.y <= rect->pll.y,
               MAT_CONT_STATUS_ARG);
    *rect_p = tr;
    return E_OK;
}

/* mat__cont_inner_side
 *     Shrinks one side off the contour, or pushes it outward when it is free. */
int mat__cont_inner_side(const mat_cont_struc *cont, mat_rect_struc *rect, const mat_point_struc *seed_pt, int tol,
                         const int *dir)
{
    GEN_ASSERT(L_PTR(rect), MAT_CONT_STATUS_ARG);
    mat_rect_struc out;
    unsigned char shrunk = 0;
    GEN_RAISE(mat__cont_inner_shrink(cont, rect, seed_pt, tol, dir, &out, &shrunk));
    if (!shrunk)
        GEN_RAISE(mat__cont_inner_expand(cont, rect, tol, dir, &out));
    *rect = out;
    return E_OK;
}

/* mat__cont_inner_grow
 *     Opens a rectangle about the seed bounded by the contour along the
 *     seed's lines and the diagonals, then adjusts its four sides. *ok_p 0
 *     when nothing opens. */
int mat__cont_inner_grow(const mat_cont_struc *cont, const mat_point_struc *seed_pt, mat_rect_struc *rect_p,
                         unsigned char *ok_p)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(seed_pt), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(rect_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ok_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(cont) || C_LEGAL_POLY(cont), MAT_CONT_STATUS_ARG);
    const mat_point_struc s = *seed_pt;
    *rect_p = {s, 0, 0};
    *ok_p = 0;
    int seed_pt_in = 0;
    GEN_RAISE(point_in(cont, s, &seed_pt_in));
    GEN_ASSERT(seed_pt_in, MAT_CONT_STATUS_ARG);
    GEN_RAISE(ip_ready(&g_grow_ip, 10));
    mat_limits_struc lim;
    GEN_RAISE(mat__cont_limits(cont, &lim));
    mat_ip_struc &ip = g_grow_ip;
    const mat_shape_struc cs = cont_shape(cont);
    mat_shape_struc seg = {};
    seg.type = MAT_SHAPE_SEG;
    seg.s.seg = {{s.x, lim.y_min - 10}, {s.x, lim.y_max + 10}};
    GEN_RAISE(mat__int_shapes(&seg, &cs, &ip, 0));
    GEN_ASSERT(ip.num >= 2, MAT_CONT_STATUS_ARG);
    int bottom = lim.y_min, top = lim.y_max;
    for (int i = 0; i < ip.num; i++) {
        if (ip.pt[i].y < s.y)
            bottom = std::max(bottom, ip.pt[i].y);
        else if (ip.pt[i].y > s.y)
            top = std::min(top, ip.pt[i].y);
    }
    seg.s.seg = {{lim.x_min - 10, s.y}, {lim.x_max + 10, s.y}};
    GEN_RAISE(mat__int_shapes(&seg, &cs, &ip, 0));
    GEN_ASSERT(ip.num >= 2, MAT_CONT_STATUS_ARG);
    int left = lim.x_min, right = lim.x_max;
    for (int i = 0; i < ip.num; i++) {
        if (ip.pt[i].x < s.x)
            left = std::max(left, ip.pt[i].x);
        else if (ip.pt[i].x > s.x)
            right = std::min(right, ip.pt[i].x);
    }
    const mat_point_struc m = {(int)(((long long)left + right) / 2), (int)(((long long)bottom + top) / 2)};
    left += 2, bottom += 2, top -= 2, right -= 2;
    if (left >= right && bottom >= top)
        return E_OK;
    /* the diagonals through the middle tighten the box */
    const long long W = (long long)right - left, H = (long long)top - bottom;
    mat_seg_struc d1 = {{(int)(m.x - W - 10), (int)(m.y - H - 10)}, {(int)(m.x + W + 10), (int)(m.y + H + 10)}};
    mat_seg_struc d2 = {{(int)(m.x - W - 10), (int)(m.y + H + 10)}, {(int)(m.x + W + 10), (int)(m.y - H - 10)}};
    GEN_RAISE(mat__int_seg_seg(&d1, &d2, &ip, 0));
    int mid_in = 0;
    if (ip.num == 1)
        GEN_RAISE(point_in(cont, ip.pt[0], &mid_in));
    if (mid_in) {
        for (const mat_seg_struc &d : {d1, d2}) {
            mat_shape_struc ds = {};
            ds.type = MAT_SHAPE_SEG;
            ds.s.seg = d;
            GEN_RAISE(mat__int_shapes(&ds, &cs, &ip, 0));
            for (int i = 0; i < ip.num; i++) {
                const mat_point_struc &p = ip.pt[i];
                if (p.x < m.x - 2 && p.x >= left)
                    left = p.x;
                if (p.x > m.x + 2 && p.x <= right)
                    right = p.x;
                if (p.y < m.y - 2 && p.y >= bottom)
                    bottom = p.y;
                if (p.y > m.y + 2 && p.y <= top)
                    top = p.y;
            }
        }
    }
    const int prev_left = left, prev_bottom = bottom;
    left += 2, bottom += 2;
    if (left >= right - 2 && bottom >= top - 2)
        return E_OK;
    mat_rect_struc r;
    r.w = right - left - 2;
    r.h = top - bottom - 2;
    r.pll.x = (int)(((long long)right + prev_left) / 2 - r.w / 2);
    r.pll.y = (int)(((long long)prev_bottom + top) / 2 - r.h / 2);
    static const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto &dir : dirs)
        GEN_RAISE(mat__cont_inner_side(cont, &r, &s, 1000, dir));
    *rect_p = r;
    *ok_p = 1;
    return E_OK;
}

/* mat__cont_inner_rect
 *     A large axis-parallel rectangle inside the contour into *inner_limits,
 *     which stays the empty box when none opens. Returns 0 or 19001 (no point
 *     inside found). */
int mat__cont_inner_rect(const mat_cont_struc *cont, mat_limits_struc *inner_limits)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(inner_limits), MAT_CONT_STATUS_ARG);
    *inner_limits = MAT_LIMITS_EMPTY_INIT;
    mat_limits_struc lim;
    GEN_RAISE(mat__cont_limits(cont, &lim));
    mat_point_struc seed;
    unsigned char found = 0;
    GEN_RAISE(mat__cont_inner_seed(cont, lim.x_min, lim.y_min, lim.x_max, lim.y_max, &seed, &found));
    GEN_ASSERT(found, MAT_CONT_STATUS_ARG);
    mat_rect_struc r;
    unsigned char ok = 0;
    GEN_RAISE(mat__cont_inner_grow(cont, &seed, &r, &ok));
    if (ok)
        *inner_limits = {r.pll.x, r.pll.y, r.pll.x + r.w, r.pll.y + r.h};
    return E_OK;
}

/* mat__cont_is_nearly_box
 *     *flag 1 when the inner rectangle comes within tol of every side of the
 *     contour's limits box; a failing inner rectangle leaves it 0. */
int mat__cont_is_nearly_box(const mat_cont_struc *cont, int tol, unsigned char *flag)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(flag), MAT_CONT_STATUS_ARG);
    *flag = 0;
    mat_limits_struc lim, in;
    GEN_RAISE(mat__cont_limits(cont, &lim));
    if (mat__cont_inner_rect(cont, &in) != E_OK)
        return E_OK;
    if ((long long)lim.x_max - in.x_max < tol && (long long)lim.y_max - in.y_max < tol &&
        (long long)in.x_min - lim.x_min < tol && (long long)in.y_min - lim.y_min < tol)
        *flag = 1;
    return E_OK;
}

/* mat__cont_box_to_poly
 *     The box as a closed clockwise island polygon at *polygon. */
int mat__cont_box_to_poly(int x1, int y1, int x2, int y2, mat_poly_struc **polygon)
{
    GEN_ASSERT(L_PTR(polygon), MAT_CONT_STATUS_ARG);
    const mat_point_struc pts[5] = {{x2, y2}, {x2, y1}, {x1, y1}, {x1, y2}, {x2, y2}};
    GEN_RAISE(mat__cont_points_to_poly(pts, 5, 0, polygon));
    return E_OK;
}
