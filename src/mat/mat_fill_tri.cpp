/* mat_fill_tri.cpp
 *     Fillers of the three-edge classes (a horizontal side and two sides that are
 *     segments or curves): an aperture from the polygon's size, strokes slid up
 *     from the horizontal side to where a circle of it touches both other sides,
 *     then the border pass for the tip and the corners. */
#include "mat.h"

#include "mat_fill_class_p.h"

/* The polygon's edges and vertices, the corner flags all set. */
struct tri_parts {
    mat_cont_struc *edge[FILL_MAX_EDGES];
    mat_point_struc vp[FILL_MAX_EDGES];
    unsigned char corner[FILL_MAX_EDGES] = {1, 1, 1, 1};
    int min_radius = 0;
};

static int tri_horizontal(const tri_parts &t, int exclude)
{
    for (int i = 0; i < 3; i++)
        if (i != exclude && fill_is_seg(t.edge[i]) && t.edge[i]->e.seg.ps.y == t.edge[i]->e.seg.pe.y)
            return i;
    return -1;
}

/* Main pass with ap from the horizontal edge, then the border pass; a failed
 * attempt of the border pass is a failure only when strict. */
static int tri_passes(mat_poly_struc *poly, tri_parts &t, int straight, int ap, bool strict, fill_lines *fill_lines)
{
    int next = 0;
    GEN_RAISE(mat__fill_next_radius(poly, t.edge, straight, ap, &next, fill_lines));
    int st = mat__fill_poly_border(poly, t.edge, t.vp, t.corner, next, fill_lines);
    if (st == MAT_FILL_STATUS_ATTEMPT && !strict)
        return E_OK;
    GEN_RAISE(st);
    return E_OK;
}

/* The inscribed radius of the triangle with the chords of its curves, at the
 * sharpest corner (the vertex of the smallest |sine|, the first on ties). */
static int tri_chord_radius(mat_poly_struc *poly, tri_parts &t, int *rho)
{
    int sharp = 0;
    double smallest = 100.0;
    for (int i = 0; i < 3; i++) {
        double s;
        GEN_RAISE(mat__vec_corner_sine(&t.vp[(i + 2) % 3], &t.vp[i], &t.vp[(i + 1) % 3], &s));
        if (s < smallest) {
            smallest = s;
            sharp = i;
        }
    }
    mat_seg_struc split[2];
    GEN_RAISE(mat__fill_edge_radius(poly, t.vp, 3, t.edge, sharp, split, rho));
    return E_OK;
}

/* Classes 3 and 6: strokes of a third of the inscribed radius of the triangle
 * (of the chords for curves); nothing when that does not fit. */
static int tri_inscribed_fill(mat_poly_struc *poly, fill_lines *fill_lines)
{
    tri_parts t;
    GEN_RAISE(mat__fill_poly_edges(poly, t.edge, t.vp, &t.min_radius));
    int rho;
    GEN_RAISE(tri_chord_radius(poly, t, &rho));
    int ap;
    GEN_RAISE(fill_round_ap(1, rho / 3, &ap));
    if (ap > rho)
        return mat__fill_mid_line(poly, 0, fill_lines);
    GEN_RAISE(tri_passes(poly, t, tri_horizontal(t, -1), ap, true, fill_lines));
    return E_OK;
}

/* mat__fill_tri
 *     Class 3: a triangle with a horizontal side, strokes of a third of its
 *     inscribed radius. */
int mat__fill_tri(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    GEN_RAISE(tri_inscribed_fill(poly, fill_lines));
    return E_OK;
}

/* mat__fill_tri_convex
 *     Class 5: one convex side; the reference radius from the chord of the curve. */
int mat__fill_tri_convex(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    tri_parts t;
    GEN_RAISE(mat__fill_poly_edges(poly, t.edge, t.vp, &t.min_radius));
    int rho;
    GEN_RAISE(tri_chord_radius(poly, t, &rho));
    int ap;
    GEN_RAISE(fill_round_ap(1, rho / 3, &ap));
    const int straight = tri_horizontal(t, -1);
    if (ap > rho) {
        int ci = -1;
        for (int i = 0; i < 3; i++)
            if (fill_is_curve(t.edge[i]))
                ci = i;
        mat_point_struc c[2];
        int n = 0;
        GEN_RAISE(mat__fill_tangent_circles_inside(poly, t.edge[ci], t.edge[(ci + 1) % 3], ap, &n, c));
        if (n == 0)
            GEN_RAISE(mat__fill_tangent_circles_inside(poly, t.edge[(ci + 2) % 3], t.edge[ci], ap, &n, c));
        if (n == 0)
            return mat__fill_mid_line(poly, 0, fill_lines);
    }
    GEN_RAISE(tri_passes(poly, t, straight, ap, true, fill_lines));
    return E_OK;
}

/* mat__fill_tri_convex2
 *     Class 6: a horizontal side and two convex curves. */
int mat__fill_tri_convex2(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    GEN_RAISE(tri_inscribed_fill(poly, fill_lines));
    return E_OK;
}

/* Distance from a vertex to a curve edge. */
static int tri_vertex_curve(const mat_point_struc &v, const mat_cont_struc *curve, int *d)
{
    mat_shape_struc p{}, c = fill_edge_shape(curve);
    p.type = MAT_SHAPE_POINT;
    p.s.point = v;
    mat_dist_struc dist{};
    GEN_RAISE(mat__dist_shapes(&p, &c, &dist, 0));
    *d = dist.dist;
    return E_OK;
}

/* The concave classes: c from the height and the distances of the curves to
 * the opposite vertices; no main pass when the aperture is above c. */
static int tri_concave_fill(mat_poly_struc *poly, bool mixed, fill_lines *fill_lines)
{
    tri_parts t;
    GEN_RAISE(mat__fill_poly_edges(poly, t.edge, t.vp, &t.min_radius));
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    int c = lim.y_max - lim.y_min;
    int concave = -1;
    for (int i = 0; i < 3; i++) {
        if (!fill_is_curve(t.edge[i]))
            continue;
        if (mixed && fill_is_convex(t.edge[i]))
            continue;
        concave = i;
        int d;
        GEN_RAISE(tri_vertex_curve(t.vp[(i + 2) % 3], t.edge[i], &d));
        c = std::min(c, d);
    }
    const int straight = tri_horizontal(t, concave);
    if (mixed && (straight == -1 || concave == -1))
        MAT_FAIL("straight != -1 && curve_ind != -1", MAT_FILL_STATUS_ARG);
    c /= 4;
    int ap;
    GEN_RAISE(fill_round_ap(1, c, &ap));
    if (ap > 2 * c)
        return mat__fill_mid_line(poly, 0, fill_lines);
    if (!mixed && ap >= c) {
        int st = mat__fill_poly_border(poly, t.edge, t.vp, t.corner, c, fill_lines);
        if (st != MAT_FILL_STATUS_ATTEMPT)
            GEN_RAISE(st);
        return E_OK;
    }
    GEN_RAISE(tri_passes(poly, t, straight, ap, false, fill_lines));
    return E_OK;
}

/* mat__fill_tri_concave
 *     Class 7: one concave side. */
int mat__fill_tri_concave(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    GEN_RAISE(tri_concave_fill(poly, false, fill_lines));
    return E_OK;
}

/* mat__fill_tri_concave2
 *     Class 8: a horizontal side and two concave curves. */
int mat__fill_tri_concave2(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    GEN_RAISE(tri_concave_fill(poly, false, fill_lines));
    return E_OK;
}

/* mat__fill_tri_mixed
 *     Class 9: a horizontal side, one convex and one concave curve. */
int mat__fill_tri_mixed(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    GEN_RAISE(tri_concave_fill(poly, true, fill_lines));
    return E_OK;
}
