/* mat_pline_p.h
 *     Helpers shared by the pline sources: meeting points, rounded distances,
 *     edge ends, reversal and re-centring, and the growth rule of the arrays. */
#ifndef JOX_MAT_PLINE_P_H
#define JOX_MAT_PLINE_P_H

#include "mat.h"

#include <cmath>
#include <cstring>

#define PL_ARG MAT_PLINE_STATUS_ARG
#define PL_ALLOC MAT_PLINE_STATUS_ALLOC
#define PL_CANCEL MAT_PLINE_STATUS_CANCEL

/* A failed check reported with the given condition text. */
#define PL_ASSERT_MSG(cond, text, ret)                                                   \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            gen__log_report("INTERNAL", "(" text ") at %s %d\n", __FILE__, __LINE__);     \
            gen__err_sound();                                                            \
            return ret;                                                                  \
        }                                                                                \
    } while (0)

/* Within tol in x and in y, both bounds included. */
static inline bool pl_near(const mat_point_struc &a, const mat_point_struc &b, long long tol)
{
    long long dx = (long long)a.x - b.x, dy = (long long)a.y - b.y;
    return dx <= tol && dx >= -tol && dy <= tol && dy >= -tol;
}
static inline bool pl_meet(const mat_point_struc &a, const mat_point_struc &b)
{
    return pl_near(a, b, mat_pline_tol);
}
/* Strictly within tol in x and in y. */
static inline bool pl_near_strict(const mat_point_struc &a, const mat_point_struc &b, long long tol)
{
    long long dx = (long long)a.x - b.x, dy = (long long)a.y - b.y;
    return dx < tol && dx > -tol && dy < tol && dy > -tol;
}
static inline double pl_dist(const mat_point_struc &a, const mat_point_struc &b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}
/* The rounded distance: real length plus 0.5, truncated. */
static inline long long pl_rdist(const mat_point_struc &a, const mat_point_struc &b)
{
    return (long long)(pl_dist(a, b) + 0.5);
}
static inline int32_t pl_round(double v)
{
    return (int32_t)(v >= 0 ? (long long)(v + 0.5) : (long long)(v - 0.5));
}
static inline mat_point_struc &ps_of(mat_cont_struc *e)
{
    return e->e.seg.ps;
}
static inline mat_point_struc &pe_of(mat_cont_struc *e)
{
    return e->e.seg.pe;
}
static inline const mat_point_struc &ps_of(const mat_cont_struc *e)
{
    return e->e.seg.ps;
}
static inline const mat_point_struc &pe_of(const mat_cont_struc *e)
{
    return e->e.seg.pe;
}
static inline bool pl_is_curve(const mat_cont_struc *e)
{
    return C_TYPE(e) == MAT_CONT_TYPE_CURVE;
}
static inline bool pl_is_cw(const mat_cont_struc *e)
{
    return (e->e.curve.flags & MAT_CURVE_CW) != 0;
}
/* Start and end exchanged, a curve's direction flipped. */
static inline void pl_edge_reverse(mat_cont_struc *e)
{
    mat_point_struc t = e->e.seg.ps;
    e->e.seg.ps = e->e.seg.pe;
    e->e.seg.pe = t;
    if (pl_is_curve(e))
        e->e.curve.flags ^= MAT_CURVE_CW;
}
/* A curve's centre put equidistant from its ends. */
static inline int pl_recentre(mat_cont_struc *e)
{
    if (pl_is_curve(e) && !PT_EQ_INT(e->e.curve.ps, e->e.curve.pe))
        GEN_RAISE(mat__vec_curve_fit_centre(e));
    return E_OK;
}
/* An edge with its start (at_start) or end moved and re-centred, written only
 * on success. */
static inline int pl_move_end(mat_cont_struc *e, const mat_point_struc &pt, int at_start)
{
    mat_cont_struc scratch = *e;
    (at_start ? scratch.e.seg.ps : scratch.e.seg.pe) = pt;
    GEN_RAISE(pl_recentre(&scratch));
    *e = scratch;
    return E_OK;
}
/* Growth by twice the allocation, clamped into [lo, 1,000,000]. */
static inline int pl_grow_by(int alloc, int lo)
{
    long long g = 2LL * alloc;
    if (g < lo)
        g = lo;
    if (g > 1000000)
        g = 1000000;
    return (int)g;
}
/* An array grown by twice its allocation, clamped into [lo, 1,000,000]; the
 * new entries are zeroed. */
template <class T> static inline int pl_grow_array(T **arr, int32_t *alloc, int lo, int fail_status)
{
    int grow = pl_grow_by(*alloc, lo);
    T *_new_buf = (T *)GEN_REALLOC(*arr, sizeof(T) * (size_t)(*alloc + grow));
    GEN_ASSERT(L_PTR(_new_buf), fail_status);
    std::memset((void *)(_new_buf + *alloc), 0, sizeof(T) * (size_t)grow);
    *arr = _new_buf;
    *alloc += grow;
    return E_OK;
}
static inline mat_point_struc pl_start(const mat_pline_struc *pl)
{
    return pl->edge[0].e.seg.ps;
}
static inline mat_point_struc pl_end(const mat_pline_struc *pl)
{
    return pl->edge[pl->num - 1].e.seg.pe;
}
static inline int pl_cell(long long v)
{
    return (int)(v >> 16);
}

/* Extent groups of the bucket indices over points: a point's box spans one
 * or two cells, so a query scans only its neighbouring cells (the default
 * groups start at 20 cells). The answers are those of any grouping. */
static const int pl_point_groups[] = {1, 2, 4, 8, 20, 40, 100, 400, 2000, 65535};
#define PL_POINT_GROUPS pl_point_groups, (int)(sizeof(pl_point_groups) / sizeof(pl_point_groups[0]))

/* Shared work sets of four intersection points, made on first use. */
int mat_pline_ip4(mat_ip_struc **ip_p, int which);
/* The last edge's end and the first edge's start moved onto their joint point. */
int mat_pline_meet_ends(mat_pline_struc *pl);
/* Frees the per-edge arrays of an edge set (its index stays). */
void mat_pline_edge_arrays_free(mat_edge_set_struc *s);
/* The plain or splitting append, by the split flag. */
int mat_pline_set_put(mat_pline_set_struc *pset, int split, int tol, mat_pline_struc *pline);

#endif
