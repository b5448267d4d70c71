/* mat_fill_scan_p.h
 *     The working state and small helpers shared by the two files of the
 *     scan-line partition: the scan point list and the crossing array, and
 *     the making of local edges (private to mat_fill_scan*.cpp). */
#ifndef JOX_MAT_FILL_SCAN_P_H
#define JOX_MAT_FILL_SCAN_P_H

#include "mat.h"

#include <algorithm>
#include <cmath>

#define CROSS_STEP 100
#define PROGRESS_STEP 300

/* The scan point list (distinct end points of the edge set, in the order
 * found) and the crossings of the last rays, with their counts. */
extern mat_dpoint_struc *fs_scan_points;
extern int fs_num_scan_points;
extern fill_cross_struc *fs_cross_points;
extern int fs_num_cross_points, fs_alloc_cross_points;

/* One past the highest number of an edge made for an edge set since the
 * count was last set to 0 (the edges of the fill's edge set while it is
 * built and scanned). */
extern int fs_edges_top;

inline void fs_note_edge(int n)
{
    fs_edges_top = std::max(fs_edges_top, n + 1);
}

/* Room for one more record in a module array of num records, grown by step. */
template <class T> int fs_make_room(T **array, int num, int *alloc, int step)
{
    if (num < *alloc)
        return E_OK;
    void *_new_buf = GEN_REALLOC(*array, sizeof(T) * (size_t)(*alloc + step));
    GEN_ASSERT(L_PTR(_new_buf), MAT_FILL_STATUS_ALLOC);
    *array = (T *)_new_buf;
    *alloc += step;
    return E_OK;
}

inline bool fs_dp_same(double a, double b)
{
    return std::fabs(a - b) <= DP_TOL;
}

inline bool fs_pt_same(const mat_dpoint_struc &a, double x, double y)
{
    return fs_dp_same(a.x, x) && fs_dp_same(a.y, y);
}

inline mat_dcurve_struc fs_edge_dcurve(const local_edge *e)
{
    mat_dcurve_struc dc;
    dc.ps = e->ps;
    dc.pe = e->pe;
    dc.pc = e->pc;
    dc.flags = e->cw ? MAT_CURVE_CW : 0;
    return dc;
}

inline void fs_set_mode(local_edge *e, int mode)
{
    e->f.bv1 = e->f.bv2 = e->f.bve = (uint16_t)(mode & 3);
}

/* A new local edge of the pool of a type, all three modes set (taken from
 * the pool itself, as mat__cop_edge_new takes it). */
[[gnu::always_inline]] inline int fs_new_edge(int type, int mode, int *n_p, local_edge **e_p)
{
    GEN_RAISE(mat__cop_edge_alloc(n_p, mat__cop_edges_control()));
    fs_note_edge(*n_p);
    local_edge *e = mat__cop_edge(*n_p);
    e->type = (int16_t)type;
    fs_set_mode(e, mode);
    *e_p = e;
    return E_OK;
}

/* A segment as a new local edge of a mode appended to the graph contour;
 * its number to *n_p. The scan's many segments take this path straight. */
[[gnu::always_inline]] inline int fs_seg_edge_into(g_cont *g_cont, double xs, double ys, double xe, double ye,
                                                   int mode, local_edges_control *control, int *n_p)
{
    int n;
    local_edge *e;
    GEN_RAISE(fs_new_edge(MAT_CONT_TYPE_SEG, mode, &n, &e));
    e->ps = {xs, ys};
    e->pe = {xe, ye};
    e->pc = {0, 0};
    e->cw = 0;
    e->x_min = mat__cop_fmin(xs, xe);
    e->x_max = mat__cop_fmax(xs, xe);
    e->y_min = mat__cop_fmin(ys, ye);
    e->y_max = mat__cop_fmax(ys, ye);
    if (xs == xe) {
        e->f.orient = OR_VERTICAL;
    } else if (ys == ye) {
        e->f.orient = OR_HORIZONTAL;
    } else {
        e->f.orient = OR_DIAGONAL;
        e->cons.line.a = (ys - ye) / (xs - xe);
        e->cons.line.b = ys - xs * e->cons.line.a;
    }
    /* appended as mat__cop_cont_add_edge appends it */
    GEN_RAISE(mat__cop_edge_append(g_cont, e, n, 0, control));
    *n_p = n;
    return E_OK;
}

#endif
