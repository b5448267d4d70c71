/* mat_util_trim.cpp
 *     Preparing the shapes of a connect pass: an end that overshoots a
 *     crossing near it is cut back to the crossing, and from every end that
 *     stays free a ray is cast onward to the border of the drawing's extent. */
#include "mat.h"

#include <algorithm>
#include <cmath>

#define TRIM_IP_NUM 10   /* room of each intersection set */
#define RAY_BOX_GROW 100 /* the rays end this far outside the limit box */

static mat_ip_struc trim_ip; /* crossings of the shape being trimmed, made on first use */
static mat_ip_struc ray_ip;  /* crossing of a ray with the grown box, made on first use */

// Rounds the straight distance half up to a whole number, e.g. (0,0) to (3,4) gives 5.5 cut to 5,
// and (0,0) to (1,1) gives about 1.91 cut to 1.
static int64_t dist_half_up(const mat_point_struc &a, const mat_point_struc &b)
{
    return (int64_t)(std::hypot((double)a.x - b.x, (double)a.y - b.y) + 0.5);
}

// Initialises the set only while its magic does not match, so each static set is made on the first
// call and reused by every later call.
static int ready(mat_ip_struc &ip)
{
    if (ip.magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&ip, TRIM_IP_NUM));
    return E_OK;
}

// Copies in_shape into *new_shape_p unless both are the same object, then moves the start when
// which is 0 and the end for any other value; in_shape and new_shape_p may be the same object, as
// trim_overshoot relies on.
int mat__util_shape_set_end(const mat_shape_struc *in_shape, const mat_point_struc *pt, int which,
                            mat_shape_struc *new_shape_p)
{
    GEN_ASSERT(L_PTR(in_shape) && L_PTR(pt), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(new_shape_p), MAT_UTIL_STATUS_ARG);
    // The type must be a nonzero subset of MAT_UTIL_EDGE_TYPES; the check on type & 0 can never
    // pass, so any other type returns the argument status.
    if (in_shape->type <= 0 || (in_shape->type & MAT_UTIL_EDGE_TYPES) != in_shape->type)
        GEN_ASSERT(in_shape->type & 0, MAT_UTIL_STATUS_ARG);
    mat_point_struc p = *pt;
    if (new_shape_p != in_shape)
        *new_shape_p = *in_shape;
    mat_point_struc *ps, *pe;
    GEN_RAISE(mat__util_shape_ends(new_shape_p, &ps, &pe));
    *(which == 0 ? ps : pe) = p;
    return E_OK;
}

/* The crossing point of the set nearest to p; the first of equally near ones. */
static const mat_point_struc &nearest(const mat_ip_struc &ip, const mat_point_struc &p, int64_t *d_p)
{
    // Reads pt[0] before looping, so the set must hold at least one crossing; trim_overshoot calls
    // this only after checking ip.num.
    int best = 0;
    int64_t best_d = dist_half_up(ip.pt[0], p);
    for (int i = 1; i < ip.num; i++) {
        int64_t d = dist_half_up(ip.pt[i], p);
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    *d_p = best_d;
    return ip.pt[best];
}

// Crosses the shape's centre line with every other link's centre line, then moves each end onto
// its nearest crossing when that crossing lies within a third of the straight distance between the
// ends. For ends (0,0) and (300,0) the third is 100: a crossing at (250,0) is 50 from the end, so
// the end moves, but 250 from the start, so the start stays. *ok_p tells whether any end moved.
int mat__util_trim_overshoot(const mat_util_darray_struc *links, int id, const mat_shape_struc *shape,
                             mat_shape_struc *new_shape_p, char *ok_p)
{
    GEN_ASSERT(DARRAY_LEGAL(links), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(shape), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(new_shape_p), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(ok_p), MAT_UTIL_STATUS_ARG);
    *ok_p = 0;
    mat_ip_struc &ip = trim_ip;
    GEN_RAISE(ready(ip));
    mat_shape_struc centre;
    GEN_RAISE(mat__util_shape_strip_width(shape, &centre));
    int calls = 0;
    for (int j = 0; j < links->num; j++) {
        if (j == id)
            continue;
        mat_shape_struc other;
        GEN_RAISE(mat__util_shape_strip_width(&links->s[j], &other));
        // The first pair passes 0 and every later pair 1 to the shared set.
        GEN_RAISE(mat__int_shapes(&centre, &other, &ip, calls++ == 0 ? 0 : 1));
    }
    // With no other link or no crossing, *new_shape_p is left untouched and *ok_p stays 0.
    if (calls == 0 || ip.num == 0)
        return E_OK;
    mat_shape_struc s = centre;
    mat_point_struc *ps, *pe;
    GEN_RAISE(mat__util_shape_ends(&s, &ps, &pe));
    // Ends that coincide give a third of 0, so a closed shape is never trimmed.
    double third = (double)dist_half_up(*ps, *pe) / 3.0;
    int64_t d_end, d_start;
    // Both nearest crossings are found before either end moves; the moved ends are then written
    // into a copy of the original shape, which keeps its width.
    mat_point_struc p_end = nearest(ip, *pe, &d_end), p_start = nearest(ip, *ps, &d_start);
    *new_shape_p = *shape;
    if ((double)d_end < third) {
        GEN_RAISE(mat__util_shape_set_end(new_shape_p, &p_end, 1, new_shape_p));
        *ok_p = 1;
    }
    if ((double)d_start < third) {
        GEN_RAISE(mat__util_shape_set_end(new_shape_p, &p_start, 0, new_shape_p));
        *ok_p = 1;
    }
    return E_OK;
}

/* The direction in which a ray leaves the chosen end: onward along a straight
 * shape, along the tangent of a round one. */
static void ray_direction(const mat_shape_struc &shape, int which, double *dx, double *dy)
{
    if (shape.type == MAT_SHAPE_SEG || shape.type == MAT_SHAPE_LINE) {
        const mat_seg_struc &g = shape.type == MAT_SHAPE_SEG ? shape.s.seg : shape.s.line.seg;
        double sign = which == 0 ? -1.0 : 1.0;
        *dx = sign * ((double)g.pe.x - g.ps.x);
        *dy = sign * ((double)g.pe.y - g.ps.y);
        return;
    }
    // For a round shape the tangent is the radius at the chosen end turned a quarter, to one side
    // or the other as the curve's clockwise flag matches the chosen end.
    const mat_curve_struc &c = shape.type == MAT_SHAPE_CURVE ? shape.s.curve : shape.s.arc.curve;
    const mat_point_struc &p = which == 0 ? c.ps : c.pe;
    double rx = (double)p.x - c.pc.x, ry = (double)p.y - c.pc.y;
    bool left = MAT_CURVE_IS_CW(c) == (which == 0);
    *dx = left ? -ry : ry;
    *dy = left ? rx : -rx;
}

int mat__util_end_ray(const mat_shape_struc *shape, int which, const mat_limits_struc *limit,
                      mat_shape_struc *new_edge, char *ok_p)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(limit) && L_PTR(new_edge) && L_PTR(ok_p), MAT_UTIL_STATUS_ARG);
    if (shape->type <= 0 || (shape->type & MAT_UTIL_EDGE_TYPES) != shape->type)
        GEN_ASSERT(shape->type & 0, MAT_UTIL_STATUS_ARG);
    *ok_p = 0;
    int half = 0;
    GEN_RAISE(mat__util_shape_half_width(shape, &half));
    // The cap is read from whatever width *new_edge held before, so the caller must initialise it;
    // connect_prepare passes a zeroed shape.
    int cap = MAT_W_CAP(new_edge->s.line.w);
    new_edge->type = MAT_SHAPE_LINE;
    new_edge->s.line.w = MAT_W_MAKE(half, cap);
    double dx, dy;
    ray_direction(*shape, which, &dx, &dy);

    // Limits from 0 to 1000 in x and 0 to 500 in y give a box at (-100,-100) of 1200 by 700; each
    // side is clamped to MAXINT.
    int64_t w = (int64_t)limit->x_max - limit->x_min, h = (int64_t)limit->y_max - limit->y_min;
    GEN_ASSERT(w > 0 && h > 0, MAT_UTIL_STATUS_ARG);
    mat_rect_struc box = {{limit->x_min - RAY_BOX_GROW, limit->y_min - RAY_BOX_GROW},
                          (int32_t)std::min<int64_t>(w + 2 * RAY_BOX_GROW, MAXINT),
                          (int32_t)std::min<int64_t>(h + 2 * RAY_BOX_GROW, MAXINT)};
    double len = std::hypot(dx, dy);
    // A direction shorter than 1 gives no ray; *ok_p stays 0, though *new_edge has already been
    // made a line of the shape's half width.
    if (len < 1.0)
        return E_OK;

    mat_shape_struc s = *shape;
    mat_point_struc *ps, *pe;
    GEN_RAISE(mat__util_shape_ends(&s, &ps, &pe));
    mat_point_struc p = which == 0 ? *ps : *pe;
    // Scales the direction so the probe runs w + h from the end, with each coordinate clamped to
    // ±MAXINT.
    double reach = (double)(w + h) / len;
    auto far_coord = [](int32_t from, double off) {
        return (int32_t)std::clamp((double)from + std::trunc(off), -(double)MAXINT, (double)MAXINT);
    };
    mat_seg_struc probe = {p, {far_coord(p.x, dx * reach), far_coord(p.y, dy * reach)}};
    mat_ip_struc &ip = ray_ip;
    GEN_RAISE(ready(ip));
    GEN_RAISE(mat__int_seg_rect(&probe, &box, &ip, 0));
    GEN_ASSERT(ip.num > 0, MAT_UTIL_STATUS_ARG);
    new_edge->s.line.seg.ps = p;
    // The ray ends at the first crossing of the probe with the grown box.
    new_edge->s.line.seg.pe = ip.pt[0];
    *ok_p = 1;
    return E_OK;
}

/* Whether the start (0) or end (1) of shape i is free. */
static int end_free(const mat_util_darray_struc *links, int i, int which, int ind_id, bool *free_p)
{
    char connected = 0;
    GEN_RAISE(mat__util_end_connected(links, i, which, ind_id, &connected));
    *free_p = !connected;
    return E_OK;
}

/* Each shape with a free end trimmed, into trimmed. */
static int trim_all(const mat_util_darray_struc *links, int ind_id, mat_util_darray_struc *trimmed)
{
    // The end is looked up only when the start is bound, since one free end is enough. Every shape
    // is appended in order, so index i of trimmed matches index i of links.
    for (int i = 0; i < links->num; i++) {
        bool start_free = false, end_is_free = false;
        GEN_RAISE(end_free(links, i, 0, ind_id, &start_free));
        if (!start_free)
            GEN_RAISE(end_free(links, i, 1, ind_id, &end_is_free));
        mat_shape_struc out = links->s[i];
        if (start_free || end_is_free) {
            mat_shape_struc cut;
            char ok = 0;
            GEN_RAISE(mat__util_trim_overshoot(links, i, &links->s[i], &cut, &ok));
            if (ok)
                out = cut;
        }
        GEN_RAISE(mat__util_darray_add(trimmed, &out, MAT_UTIL_DARRAY_STEP));
    }
    return E_OK;
}

int mat__util_connect_prepare(mat_util_darray_struc *links, const mat_limits_struc *limit, int ind_id,
                              mat_util_darray_struc *isolated)
{
    GEN_ASSERT(DARRAY_LEGAL(links), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(limit), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(DARRAY_LEGAL(isolated), MAT_UTIL_STATUS_ARG);
    mat_util_darray_struc trimmed{};
    GEN_RAISE(mat__util_darray_init(&trimmed, std::max(links->num, 1)));
    int st = trim_all(links, ind_id, &trimmed);
    if (st == E_OK) {
        // Resetting the count lets the trimmed shapes be written back over the old ones in the
        // same order.
        links->num = 0;
        for (int i = 0; i < trimmed.num && st == E_OK; i++)
            st = mat__util_darray_add(links, &trimmed.s[i], MAT_UTIL_DARRAY_STEP);
    }
    mat__util_darray_free(&trimmed);
    GEN_RAISE(st);

    // The end index is cleared and rebuilt from the trimmed shapes. The ends have moved, so the
    // old entries would decide freedom by positions that are gone.
    GEN_RAISE(gen__2d_clear(ind_id));
    int id = ind_id;
    GEN_RAISE(mat__util_darray_index_ends(links, &id));
    for (int i = 0; i < links->num; i++) {
        // Both ends are tested here, unlike trim_all, so a shape free at both ends gets two rays
        // in isolated.
        for (int which = 0; which < 2; which++) {
            bool is_free = false;
            GEN_RAISE(end_free(links, i, which, ind_id, &is_free));
            if (!is_free)
                continue;
            mat_shape_struc ray{};
            char ok = 0;
            GEN_RAISE(mat__util_end_ray(&links->s[i], which, limit, &ray, &ok));
            if (ok)
                GEN_RAISE(mat__util_darray_add(isolated, &ray, MAT_UTIL_DARRAY_STEP));
        }
    }
    return E_OK;
}
