/* mat_cont_hull.cpp
 *     Convex hull of a set of integer points by the monotone chain: the lower
 *     chain over the points sorted by x, the upper chain over the rest sorted the
 *     other way, both dropping collinear points. */
#include "mat.h"

#include <cstdlib>
#include <utility>

int mat__cont_hull_cmp_lower(const void *a, const void *b)
{
    const mat_point_struc *p = *(const mat_point_struc *const *)a;
    const mat_point_struc *q = *(const mat_point_struc *const *)b;
    if (p->x != q->x)
        return p->x < q->x ? -1 : 1;
    if (p->y != q->y)
        return p->y > q->y ? -1 : 1;
    return 0;
}

int mat__cont_hull_cmp_upper(const void *a, const void *b)
{
    return mat__cont_hull_cmp_lower(b, a);
}

/* 1 when the points j, k and i do not turn strictly the hull's way. */
int mat__cont_hull_ccw(const mat_point_struc **pts, int i, int j, int k)
{
    double a = (double)pts[i]->x - pts[j]->x, b = (double)pts[i]->y - pts[j]->y;
    double c = (double)pts[k]->x - pts[j]->x, d = (double)pts[k]->y - pts[j]->y;
    return a * d - b * c <= 0 ? 1 : 0;
}

int mat__cont_hull_chain(const mat_point_struc **pts, int n, int (*cmp)(const void *, const void *))
{
    std::qsort(pts, n, sizeof(pts[0]), cmp);
    int s = 1;
    for (int i = 2; i < n; i++) {
        int j = s;
        while (j >= 1 && mat__cont_hull_ccw(pts, i, j, j - 1))
            j--;
        s = j + 1;
        std::swap(pts[s], pts[i]);
    }
    return s;
}

/* The hull vertices, counter-clockwise, left at the front of pts, which holds
 * n + 1 slots; returns their number. */
int mat__cont_hull_chains(const mat_point_struc **pts, int n)
{
    if (n == 0)
        return 0;
    int u = mat__cont_hull_chain(pts, n, mat__cont_hull_cmp_lower);
    pts[n] = pts[0];
    return u + mat__cont_hull_chain(pts + u, n - u + 1, mat__cont_hull_cmp_upper);
}

/* mat__cont_convex_hull
 *     The convex hull of npoints points, each vertex once (a lone point twice),
 *     counter-clockwise from the leftmost point with the largest y.
 * Fills *ch_points_p (caller frees) and *num_ch_points_p; returns 0, 19001 on bad
 * arguments or 19002. */
int mat__cont_convex_hull(const mat_point_struc *points, int npoints, mat_point_struc **ch_points_p,
                          int *num_ch_points_p)
{
    GEN_ASSERT(L_PTR(points), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ch_points_p) && L_PTR(num_ch_points_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(npoints > 0, MAT_CONT_STATUS_ARG);
    const mat_point_struc **ch_points =
        (const mat_point_struc **)GEN_MALLOC(sizeof(mat_point_struc *) * (npoints + 1));
    GEN_ASSERT(L_PTR(ch_points), MAT_CONT_STATUS_ALLOC);
    for (int i = 0; i < npoints; i++)
        ch_points[i] = &points[i];
    int n = mat__cont_hull_chains(ch_points, npoints);
    *ch_points_p = (mat_point_struc *)GEN_MALLOC(sizeof(mat_point_struc) * (n > 0 ? n : 1));
    if (!L_PTR(*ch_points_p)) {
        GEN_FREE(ch_points);
        GEN_ASSERT(L_PTR(*ch_points_p), MAT_CONT_STATUS_ALLOC);
    }
    for (int i = 0; i < n; i++)
        (*ch_points_p)[i] = *ch_points[i];
    *num_ch_points_p = n;
    GEN_FREE(ch_points);
    return E_OK;
}
