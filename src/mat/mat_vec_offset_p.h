/* mat_vec_offset_p.h
 *     Small measures shared by the files of the offset engine: rounding,
 *     lengths, Chebyshev sizes and boxes of single edges, all free of integer
 *     overflow near the coordinate range; and the offset line's working
 *     records and helpers that its corners and loops use as well. */
#ifndef JOX_MAT_VEC_OFFSET_P_H
#define JOX_MAT_VEC_OFFSET_P_H

#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

static inline int32_t vo_round(double v)
{
    return v >= 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

static inline double vo_dist(mat_point_struc a, mat_point_struc b)
{
    double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

/* A length compared with an integer tolerance: the root plus 0.5, truncated. */
static inline int64_t vo_rlen(mat_point_struc a, mat_point_struc b)
{
    return (int64_t)(vo_dist(a, b) + 0.5);
}

static inline int64_t vo_cheb(mat_point_struc a, mat_point_struc b)
{
    return std::max(std::llabs((int64_t)a.x - b.x), std::llabs((int64_t)a.y - b.y));
}

/* Size of an edge: a segment's extent, or a curve's radius measured at its end. */
static inline int64_t vo_size(const mat_cont_struc *edge)
{
    if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE)
        return vo_cheb(edge->e.curve.pe, edge->e.curve.pc);
    return vo_cheb(edge->e.seg.ps, edge->e.seg.pe);
}

/* Box of an edge (a curve by its extent); an unreadable edge gives its ends. */
static inline mat_limits_struc vo_box(const mat_cont_struc *edge)
{
    mat_limits_struc l;
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        const mat_point_struc &a = edge->e.seg.ps, &b = edge->e.seg.pe;
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    if (mat__trans_edge_limits(edge, &l) != E_OK) {
        const mat_point_struc &a = edge->e.seg.ps, &b = edge->e.seg.pe;
        l = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    return l;
}

static inline int64_t vo_box_extent(const mat_cont_struc *edge)
{
    mat_limits_struc l = vo_box(edge);
    return std::max((int64_t)l.x_max - l.x_min, (int64_t)l.y_max - l.y_min);
}

static inline mat_cont_struc vo_seg(mat_point_struc ps, mat_point_struc pe)
{
    mat_cont_struc r;
    std::memset(&r, 0, sizeof r);
    C_SET_TYPE(&r, MAT_CONT_TYPE_SEG);
    r.e.seg.ps = ps;
    r.e.seg.pe = pe;
    return r;
}

/* The integer halves of the sum of two points. */
static inline mat_point_struc vo_mid(mat_point_struc a, mat_point_struc b)
{
    return {(int32_t)(((int64_t)a.x + b.x) / 2), (int32_t)(((int64_t)a.y + b.y) / 2)};
}

/* A box lies within another widened by w on every side. */
static inline bool vo_box_within(const mat_limits_struc &in, const mat_limits_struc &out, int64_t w)
{
    return (int64_t)in.x_min >= (int64_t)out.x_min - w && (int64_t)in.y_min >= (int64_t)out.y_min - w &&
           (int64_t)in.x_max <= (int64_t)out.x_max + w && (int64_t)in.y_max <= (int64_t)out.y_max + w;
}

/* The offset line changed from edge from on (the crossing search's boxes go). */
void vo_line_changed(const mat_darray_struc *line, int from);

/* The offset of the polygon's edge at a place, as the start search made it
 * when it was made from the same edge under the same distance and
 * tolerance, else made anew; the search's edges go when a run begins. */
int vo_edge_offset_at(int place, const mat_cont_struc *edge, double distance, mat_cont_struc *off);
void vo_offsets_forget(void);
bool vo_poly_of_segs(const mat_cont_struc *a, int na, const mat_cont_struc *b, int nb, mat_poly_struc *out);

/* A run of segment corners put on the offset line before their check
 * (mat_vec_offset_line). */
int mat__vec_line_fast_begin(const mat_darray_struc *offset_line, int *ok_p);
int mat__vec_line_add_seg_fast(const mat_vec_run_struc *run, mat_darray_struc *offset_line,
                               const mat_cont_struc *new_edge, int place, int *taken_p);
int mat__vec_line_fast_check(mat_darray_struc *offset_line, int *resume_p);

/* A run begins, or ends (the loop polygon kept for its result goes). */
void vo_run_begin(void);
void vo_run_end(void);


/* The offset line's working records and helpers, shared by the line's file
 * (mat_vec_offset_line, which makes them) and the corners' and loops' file
 * (mat_vec_offset_loop). */
#define LINE_GROW 100 /* growth step of the line and the loop arrays */
#define LINE_NEAR 10  /* a point this near another is the same joint */

/* Module working records, made on first use and reused by every run. */
extern mat_darray_struc vo_line_scratch;
extern mat_ip_struc vo_line_ip[4];
extern bool vo_line_scratch_ready; /* all of them made */
int vo_line_scratch_make(void);

/* The working records, made on the first call (the later calls only look). */
static inline int line_scratch_init(void)
{
    return vo_line_scratch_ready ? E_OK : vo_line_scratch_make();
}

static inline mat_cont_struc *last_of(mat_darray_struc *a)
{
    return &a->s[a->num - 1];
}

static inline bool boxes_meet(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return a.x_min <= b.x_max && b.x_min <= a.x_max && a.y_min <= b.y_max && b.y_min <= a.y_max;
}

/* The edges of the line whose boxes meet a box around a piece, found by one
 * walk over the line's boxes and taken again by the pieces after it that lie
 * within that box, while the line's edges up to the walk are as they were:
 * such a piece is tried against the edges put on since, then against these,
 * the latest first, as the walk would find them. */
struct vo_line_near_struc {
    const mat_darray_struc *line;
    bool valid;
    int upto;                    /* edges 0 .. upto - 1 as they were at the walk */
    const mat_cont_struc *edges; /* the line's array then, and its edge upto - 1 */
    mat_cont_struc last;
    mat_limits_struc box;
    std::vector<int> near; /* those of them whose boxes meet box, latest first */
};
extern vo_line_near_struc vo_line_near;

/* Takes the last edge off the line. */
void vo_take_last(mat_darray_struc *line);

/* Appends to the line (the merge rule may change its last edge; an edge of the
 * merge size or more leaves it as it is, and its box stays). */
int vo_line_add(mat_darray_struc *line, const mat_cont_struc *edge);

/* The edge with its start (at_start) or end put on a point (a segment needs
 * no repair after it). */
int vo_set_point(const mat_cont_struc *edge, mat_point_struc p, int at_start, mat_cont_struc *out);

/* The crossing of two edges as mat__vec_edge_cross gives it (ip its work
 * room): *hit set with the point x. */
int vo_edge_cross_at(const mat_cont_struc *e1, const mat_cont_struc *e2, mat_ip_struc *ip, bool *hit,
                     mat_point_struc *x);

/* Appends a copy of an array to the loop set, growing the set by step slots
 * (mat_vec_offset_loop). */
int vo_loops_store(mat_vec_loop_struc *loop, const mat_darray_struc *arr, int step);

#endif
