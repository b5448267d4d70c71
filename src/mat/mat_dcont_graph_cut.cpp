/* mat_dcont_graph_cut.cpp
 *     Preparing a double-precision contour graph for the hole-free decomposition:
 *     curves split into pieces monotone in x and y, horizontal chords from the
 *     vertices to the nearest edge on either side, long runs cut by further chords.
 *     All of it rests on the horizontal ray through the grid index, its crossings
 *     counted by the half-open rule. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define ADP_EQ(a, b) (std::fabs((a) - (b)) <= DP_TOL)

/* Reports a check that unlucky but legal geometry can fail: to the log only. */
#define DCONT_SOFT(text)                                                             \
    do {                                                                             \
        gen__log_echo_off();                                                         \
        gen__log_report("INTERNAL", "(%s) at %s %d\n", (text), __FILE__, __LINE__);  \
        gen__log_echo_on();                                                          \
    } while (0)

static int grow_size(int alloc, int floor)
{
    int add = 2 * alloc;
    add = add < floor ? floor : add > 1000000 ? 1000000 : add;
    return alloc + add;
}

static int edge_bve(const mat_dcont_edge_struc *e) { return (e->flags >> 4) & 3; }

/* ---- Splitting curves ---- */

/* mat__dcont_split_curves
 *     Splits every curve of the graph at the multiples of a quarter turn and
 *     rebuilds the runs. */
int mat__dcont_split_curves(int dcd)
{
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    int num = dcont->first_edge;
    while (num >= 0) {
        mat_dcont_edge_struc *edge = &dcont->local_edges[num];
        int next = edge->next;
        if (edge->type == MAT_CONT_TYPE_SEG) {
            num = next;
            continue;
        }
        GEN_ASSERT(edge->type & MAT_CONT_TYPE_CURVE, DCONT_STATUS_ARG);
        mat_dshape_struc pieces[MAX_FUNC_CURVES];
        int n_curves = 0;
        GEN_RAISE(mat__trans_dcurve_split(&edge->s.curve, pieces, &n_curves));
        GEN_ASSERT(n_curves > 0, DCONT_STATUS_ARG);
        if (n_curves == 1) {
            num = next;
            continue;
        }
        /* the pieces of an arc keep its own ends, which need not lie exactly on
         * the circle through the start, so that they still meet their neighbours
         * (a full circle's quarters close among themselves) */
        const mat_dcurve_struc &c = edge->s.curve;
        if (!(ADP_EQ(c.ps.x, c.pe.x) && ADP_EQ(c.ps.y, c.pe.y))) {
            pieces[0].s.seg.ps = c.ps;
            pieces[n_curves - 1].s.seg.pe = c.pe;
        }
        int after = num;
        for (int k = 0; k < n_curves; k++) {
            mat_dcont_edge_struc piece;
            GEN_RAISE(mat__dcont_edge_from_dshape(&pieces[k], 0, &piece));
            int added;
            GEN_RAISE(mat__dcont_edge_insert_after(dcont, &piece, after, &added));
            GEN_RAISE(mat__dcont_edge_register(dcont, added));
            GEN_RAISE(mat__dcont_cp_add_edge(dcont, &dcont->local_edges[added], added, 0));
            after = added;
        }
        /* the last piece keeps the curve's run end */
        if (dcont->local_edges[num].flags & DLE_EOP)
            dcont->local_edges[after].flags |= DLE_EOP;
        GEN_RAISE(mat__dcont_edge_delete(dcont, num, 1));
        num = dcont->local_edges[after].next;
    }
    GEN_RAISE(mat__dcont_rebuild(dcont));
    return E_OK;
}

/* ---- Ray crossings ---- */

static int points_grow(mat_dcont_int_point_struc **points_p, int *alloc_p)
{
    int n = grow_size(*alloc_p, 100);
    void *_new_buf = GEN_REALLOC(*points_p, (size_t)n * sizeof(mat_dcont_int_point_struc));
    GEN_ASSERT(L_PTR(_new_buf), DCONT_STATUS_ALLOC);
    *points_p = (mat_dcont_int_point_struc *)_new_buf;
    *alloc_p = n;
    return E_OK;
}

static int points_add(mat_dcont_int_point_struc **points_p, int *num_p, int *alloc_p, double x, double y, int edge,
                      int is_vertex)
{
    if (*num_p >= *alloc_p)
        GEN_RAISE(points_grow(points_p, alloc_p));
    mat_dcont_int_point_struc *p = &(*points_p)[(*num_p)++];
    p->pt = {x, y};
    p->edge = edge;
    p->flags = (int16_t)is_vertex;
    return E_OK;
}

/* The ray's x extent. */
static void ray_span(const mat_dseg_struc *ray, double *lo, double *hi)
{
    *lo = std::min(ray->ps.x, ray->pe.x);
    *hi = std::max(ray->ps.x, ray->pe.x);
}

/* mat__dcont_ray_seg
 *     The crossing of the ray (from ps towards pe, horizontal) with a segment edge,
 *     appended to the array; *total_int_p grows when it takes part in the parity. */
int mat__dcont_ray_seg(const mat_dseg_struc *ray, const mat_dcont_edge_struc *edge, int edge_num,
                       mat_dcont_int_point_struc **points_p, int *num_p, int *alloc_p, int *total_int_p)
{
    GEN_ASSERT(L_PTR(ray) && L_PTR(edge) && L_PTR(points_p) && L_PTR(num_p) && L_PTR(alloc_p) && L_PTR(total_int_p),
               DCONT_STATUS_ARG);
    const mat_dlimits_struc &l = edge->limits;
    const mat_dseg_struc &s = edge->s.seg;
    double y = ray->ps.y, rlo, rhi;
    ray_span(ray, &rlo, &rhi);
    if (y < l.y_min - DP_TOL || y > l.y_max + DP_TOL || l.x_min > rhi + DP_TOL || l.x_max < rlo - DP_TOL)
        return E_OK;
    int is_vertex = (ADP_EQ(y, s.ps.y) ? 1 : 0) | (ADP_EQ(y, s.pe.y) ? 2 : 0);
    if (edge->flags & DLE_HORIZONTAL) {
        if (!ADP_EQ(y, s.ps.y))
            return E_OK;
        double x0 = ray->ps.x;
        double x;
        if (x0 > l.x_min + DP_TOL && x0 < l.x_max - DP_TOL) {
            x = x0; /* the ray starts on the segment */
            is_vertex = 0;
        } else {
            x = std::fabs(s.ps.x - x0) <= std::fabs(s.pe.x - x0) ? s.ps.x : s.pe.x;
            is_vertex = x == s.ps.x ? 1 : 2;
        }
        GEN_RAISE(points_add(points_p, num_p, alloc_p, x, y, edge_num, is_vertex));
        return E_OK;
    }
    bool counts = y > l.y_min + DP_TOL;
    double x;
    if (!(edge->flags & DLE_SLOPED))
        x = s.ps.x;
    else if (ADP_EQ(y, s.pe.y))
        x = s.pe.x;
    else if (ADP_EQ(y, s.ps.y))
        x = s.ps.x;
    else
        x = s.ps.x + (y - s.ps.y) / edge->d[0];
    if (x < rlo - DP_TOL || x > rhi + DP_TOL)
        return E_OK;
    GEN_RAISE(points_add(points_p, num_p, alloc_p, x, y, edge_num, is_vertex));
    if (counts)
        (*total_int_p)++;
    return E_OK;
}

/* Whether x lies on the ray's side of its start. */
static bool on_ray_side(const mat_dseg_struc *ray, double x)
{
    return ray->pe.x >= ray->ps.x ? x >= ray->ps.x - DP_TOL : x <= ray->ps.x + DP_TOL;
}

/* mat__dcont_ray_curve
 *     The crossing of the ray with a curve edge (monotone after splitting). Checks
 *     that legal geometry can fail are only logged, the crossing dropped or left
 *     uncounted. */
int mat__dcont_ray_curve(const mat_dseg_struc *ray, const mat_dcont_edge_struc *edge, int edge_num,
                         mat_dcont_int_point_struc **points_p, int *num_p, int *alloc_p, int *total_int_p)
{
    GEN_ASSERT(L_PTR(ray) && L_PTR(edge) && L_PTR(points_p) && L_PTR(num_p) && L_PTR(alloc_p) && L_PTR(total_int_p),
               DCONT_STATUS_ARG);
    const mat_dcurve_struc &c = edge->s.curve;
    double y = ray->ps.y;
    mat_dpoint_struc point;
    int is_vertex = 0;
    if (ADP_EQ(y, c.ps.y) || ADP_EQ(y, c.pe.y)) {
        point = ADP_EQ(y, c.ps.y) ? c.ps : c.pe;
        is_vertex = ADP_EQ(y, c.ps.y) ? 1 : 2;
        if (!on_ray_side(ray, point.x))
            return E_OK;
    } else {
        double r = edge->d[0], dy = y - c.pc.y;
        double d = std::fabs(dy) > r + DP_TOL ? 0 : std::sqrt(std::max(0.0, r * r - dy * dy));
        double cand[2] = {c.pc.x - d, c.pc.x + d};
        int ncand = std::fabs(d) <= DP_TOL ? 1 : 2;
        mat_dpoint_struc kept[2];
        int np1 = 0;
        for (int k = 0; k < ncand; k++) {
            if (!on_ray_side(ray, cand[k]))
                continue;
            mat_dpoint_struc p = {cand[k], y};
            int code = 0;
            GEN_RAISE(mat__query_dpoint_on_dcurve(&p, &c, &code));
            if (code == 0)
                continue;
            if (ADP_EQ(p.x, c.ps.x) && ADP_EQ(p.y, c.ps.y))
                p = c.ps;
            else if (ADP_EQ(p.x, c.pe.x) && ADP_EQ(p.y, c.pe.y))
                p = c.pe;
            kept[np1++] = p;
        }
        if (np1 == 0)
            return E_OK;
        point = kept[0];
        if (!(np1 == 0 || (np1 == 1 && ADP_EQ(point.y, y)))) {
            DCONT_SOFT("np1 == 0 || np1 == 1 && ( (point.y)-(y) <= 0.000001 && (point.y)-(y) >= -0.000001 )");
            return E_OK;
        }
    }
    if (!on_ray_side(ray, point.x)) {
        DCONT_SOFT("0 != 0");
        return E_OK;
    }
    GEN_RAISE(points_add(points_p, num_p, alloc_p, point.x, point.y, edge_num, is_vertex));
    if (ADP_EQ(point.y, edge->limits.y_min))
        return E_OK;
    if (is_vertex && point.x == c.pc.x && point.y < c.pc.y)
        return E_OK;
    if (ADP_EQ(point.y, edge->limits.y_max) && !is_vertex) {
        DCONT_SOFT("!( (point.y)-(edge->limits.y_max) <= 0.000001 && (point.y)-(edge->limits.y_max) >= -0.000001 ) "
                   "&& !points[*num_points-1].is_vertex || points[*num_points-1].is_vertex");
        return E_OK;
    }
    (*total_int_p)++;
    return E_OK;
}

static bool at_point(const mat_dpoint_struc &p, double x, double y) { return ADP_EQ(p.x, x) && ADP_EQ(p.y, y); }

/* Crossings of the ray with the listed edges; cleared when a horizontal edge
 * leaves the point along the ray. */
static int ray_collect(mat_dcont_struc *dcont, const mat_dpoint_struc *pt, int dir, const gen_ind_list_struc *list,
                       mat_dcont_int_point_struc **points_p, int *num_p, int *alloc_p, int *total_int_p)
{
    mat_dseg_struc ray = {*pt, {dir == DCONT_RIGHT ? dcont->limits.x_max + 100 : dcont->limits.x_min - 100, pt->y}};
    for (int i = 0; i < list->num; i++) {
        int num = list->ind[i];
        const mat_dcont_edge_struc *e = &dcont->local_edges[num];
        const mat_dlimits_struc &l = e->limits;
        if (e->flags & DLE_DELETED)
            continue;
        if (dir == DCONT_RIGHT ? l.x_max < pt->x - DP_TOL : l.x_min > pt->x + DP_TOL)
            continue;
        if (pt->y < l.y_min - DP_TOL || pt->y > l.y_max + DP_TOL || edge_bve(e) == BV_INSIDE)
            continue;
        bool ends_here = at_point(e->s.seg.ps, pt->x, pt->y) || at_point(e->s.seg.pe, pt->x, pt->y);
        if (e->type == MAT_CONT_TYPE_SEG) {
            if (!ends_here) {
                GEN_RAISE(mat__dcont_ray_seg(&ray, e, num, points_p, num_p, alloc_p, total_int_p));
            } else if ((e->flags & DLE_HORIZONTAL) &&
                       (dir == DCONT_RIGHT ? l.x_max > pt->x + DP_TOL : l.x_min < pt->x - DP_TOL)) {
                /* the vertex has its own side along the ray: no cut that way */
                *num_p = 0;
                *total_int_p = 0;
                return E_OK;
            }
        } else if (!ends_here) {
            GEN_RAISE(mat__dcont_ray_curve(&ray, e, num, points_p, num_p, alloc_p, total_int_p));
        } else if (ADP_EQ(e->s.curve.ps.y, pt->y) && ADP_EQ(e->s.curve.pe.y, pt->y) &&
                   (dir == DCONT_RIGHT ? l.x_max > pt->x + DP_TOL : l.x_min < pt->x - DP_TOL)) {
            /* a monotone piece with both ends on the ray is flat: like a
             * horizontal side, a chord along it would only double it */
            *num_p = 0;
            *total_int_p = 0;
            return E_OK;
        }
    }
    GEN_ASSERT(*total_int_p <= *num_p, DCONT_STATUS_ARG);
    return E_OK;
}

/* mat__dcont_ray_points
 *     The crossings of the horizontal ray from pt to the left or right (appended
 *     to the caller's growable array) and the number that count for the parity. */
int mat__dcont_ray_points(mat_dcont_struc *dcont, const mat_dpoint_struc *pt, int dir,
                          mat_dcont_int_point_struc **points_p, int *num_p, int *alloc_p, int *total_int_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(pt) && L_PTR(points_p) && L_PTR(num_p) && L_PTR(alloc_p) && L_PTR(total_int_p),
               DCONT_STATUS_ARG);
    *num_p = 0;
    *total_int_p = 0;
    double box[4] = {pt->x, pt->y, pt->x, pt->y};
    if (dir == DCONT_RIGHT)
        box[2] = dcont->limits.x_max + 100;
    else
        box[0] = dcont->limits.x_min - 100;
    gen_ind_list_struc list;
    GEN_RAISE(gen__sort_ind_list_init(&list, 100, 100));
    int st = mat__dcont_index_in_box(dcont, box, &list);
    if (st == E_OK)
        st = ray_collect(dcont, pt, dir, &list, points_p, num_p, alloc_p, total_int_p);
    gen__sort_ind_list_free(&list);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__dcont_ray_hit
 *     The nearest crossing of the ray from pt: found when pt lies on that edge
 *     (*on_edge_p 1) or inside the graph. Fills the hit point, its edge and
 *     whether it is an end of that edge. */
int mat__dcont_ray_hit(mat_dcont_struc *dcont, const mat_dpoint_struc *pt, int dir, mat_dpoint_struc *hit_p,
                       int *edge_p, int *is_vertex_p, int *on_edge_p, int *found_p)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(pt), DCONT_STATUS_ARG);
    GEN_ASSERT(dir == 0 || dir == 1, DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(hit_p) && L_PTR(edge_p) && L_PTR(is_vertex_p) && L_PTR(on_edge_p) && L_PTR(found_p),
               DCONT_STATUS_ARG);
    *found_p = *on_edge_p = *is_vertex_p = 0;
    *edge_p = -1;
    mat_dcont_int_point_struc *int_points = NULL;
    int num = 0, alloc = 0, total_int = 0;
    int st = points_grow(&int_points, &alloc);
    if (st == E_OK)
        st = mat__dcont_ray_points(dcont, pt, dir, &int_points, &num, &alloc, &total_int);
    if (st == E_OK && num > 0) {
        std::sort(int_points, int_points + num,
                  [](const mat_dcont_int_point_struc &a, const mat_dcont_int_point_struc &b) { return a.pt.x < b.pt.x; });
        const mat_dcont_int_point_struc &h = dir == DCONT_RIGHT ? int_points[0] : int_points[num - 1];
        bool on = at_point(h.pt, pt->x, pt->y);
        if (on || total_int % 2 == 1) {
            *found_p = 1;
            *on_edge_p = on;
            *hit_p = h.pt;
            *edge_p = h.edge;
            *is_vertex_p = h.flags != 0;
        }
    }
    if (int_points != NULL)
        GEN_FREE(int_points);
    GEN_RAISE(st);
    return E_OK;
}

/* ---- Cuts ---- */

static int add_cut_edge(mat_dcont_struc *dcont, const mat_dshape_struc *d, int reverse)
{
    mat_dcont_edge_struc e;
    GEN_RAISE(mat__dcont_edge_from_dshape(d, reverse, &e));
    int num;
    GEN_RAISE(mat__dcont_edge_append(dcont, &e, &num));
    GEN_RAISE(mat__dcont_edge_register(dcont, num));
    GEN_RAISE(mat__dcont_cp_add_edge(dcont, &dcont->local_edges[num], num, 1));
    return E_OK;
}

/* mat__dcont_vertex_cut
 *     One horizontal chord from pt to the nearest edge in direction dir, the edge
 *     split where the chord lands; nothing when the ray finds no edge. */
int mat__dcont_vertex_cut(mat_dcont_struc *dcont, const mat_dpoint_struc *pt, int dir)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(pt), DCONT_STATUS_ARG);
    GEN_ASSERT(dir == DCONT_LEFT || dir == DCONT_RIGHT, DCONT_STATUS_ARG);
    if (dcont->nedges_live <= 0 || dcont->cp_array_num <= 0)
        return E_OK;
    mat_dpoint_struc hit;
    int edge_num, is_vertex, on_edge, found;
    GEN_RAISE(mat__dcont_ray_hit(dcont, pt, dir, &hit, &edge_num, &is_vertex, &on_edge, &found));
    if (!found)
        return E_OK;
    if (!on_edge) {
        mat_dshape_struc chord;
        std::memset(&chord, 0, sizeof chord);
        chord.type = MAT_SHAPE_SEG;
        chord.s.seg = {*pt, hit};
        GEN_RAISE(add_cut_edge(dcont, &chord, 0));
        GEN_RAISE(add_cut_edge(dcont, &chord, 1));
    }
    if (is_vertex)
        return E_OK;
    GEN_ASSERT(edge_num >= 0, DCONT_STATUS_ARG);
    mat_dcont_edge_struc pieces[2];
    GEN_RAISE(mat__dcont_edge_split_at(dcont, edge_num, &hit, pieces));
    int after = edge_num;
    for (int k = 0; k < 2; k++) {
        int num;
        GEN_RAISE(mat__dcont_edge_insert_after(dcont, &pieces[k], after, &num));
        GEN_RAISE(mat__dcont_edge_register(dcont, num));
        GEN_RAISE(mat__dcont_cp_add_edge(dcont, &dcont->local_edges[num], num, 0));
        after = num;
    }
    if (dcont->local_edges[edge_num].flags & DLE_EOP)
        dcont->local_edges[after].flags |= DLE_EOP;
    GEN_RAISE(mat__dcont_edge_delete(dcont, edge_num, 1));
    return E_OK;
}

static int vertex_cuts(mat_dcont_struc *dcont, int selected, mat_dpoint_struc *vp_array)
{
    int nv = 0;
    for (int i = 0; i < dcont->cp_array_num;) {
        int nt = DCP_NT(dcont->cp_array[i]);
        int step = nt > 1 ? nt : 1;
        int pass = 0;
        if (selected)
            GEN_RAISE(mat__dcont_cp_x_pass(dcont, i, &pass));
        if (!pass)
            vp_array[nv++] = {dcont->cp_array[i].x, dcont->cp_array[i].y};
        i += step;
    }
    for (int v = 0; v < nv; v++) {
        GEN_RAISE(mat__dcont_vertex_cut(dcont, &vp_array[v], DCONT_LEFT));
        GEN_RAISE(mat__dcont_vertex_cut(dcont, &vp_array[v], DCONT_RIGHT));
    }
    return E_OK;
}

/* mat__dcont_vertex_cuts
 *     Chords to the left and right from every vertex (with selected set, only
 *     from those whose edges do not pass over them in x). */
int mat__dcont_vertex_cuts(mat_dcont_struc *dcont, int selected)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    if (dcont->nedges_live <= 0 || dcont->cp_array_num <= 0)
        return E_OK;
    mat_dpoint_struc *vp_array = (mat_dpoint_struc *)GEN_MALLOC((size_t)dcont->cp_array_num * sizeof(mat_dpoint_struc));
    GEN_ASSERT(vp_array, DCONT_STATUS_ALLOC);
    int st = vertex_cuts(dcont, selected, vp_array);
    GEN_FREE(vp_array);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__dcont_cut_vertices
 *     By handle: the vertex chords, then the runs rebuilt. */
int mat__dcont_cut_vertices(int dcd, int selected)
{
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    GEN_RAISE(mat__dcont_vertex_cuts(dcont, selected));
    GEN_RAISE(mat__dcont_rebuild(dcont));
    return E_OK;
}

/* ---- Long runs ---- */

static const mat_dpoint_struc &start_of(const mat_dcont_struc *dcont, int e) { return dcont->local_edges[e].s.seg.ps; }

/* mat__dcont_poly_y_range
 *     The lowest and highest start point y over the run's edges. */
int mat__dcont_poly_y_range(const mat_dcont_struc *dcont, int first, int count, double *y_min_p, double *y_max_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(y_min_p) && L_PTR(y_max_p), DCONT_STATUS_ARG);
    double lo = start_of(dcont, first).y, hi = lo;
    int e = first;
    for (int k = 0; k < count && e >= 0; k++, e = dcont->local_edges[e].next) {
        double y = start_of(dcont, e).y;
        if (y > hi + DP_TOL)
            hi = y;
        if (y < lo - DP_TOL)
            lo = y;
    }
    *y_min_p = lo;
    *y_max_p = hi;
    return E_OK;
}

/* mat__dcont_poly_extremes
 *     Among the run's start points at the bottom (y_min) and at the top (y_max):
 *     the edges of the leftmost and rightmost, and how many lie there. */
int mat__dcont_poly_extremes(const mat_dcont_struc *dcont, int first, int count, double y_min, double y_max,
                             int *min_left_p, int *min_right_p, int *num_min_p, int *max_left_p, int *max_right_p,
                             int *num_max_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(min_left_p) && L_PTR(min_right_p) && L_PTR(num_min_p) && L_PTR(max_left_p) &&
                   L_PTR(max_right_p) && L_PTR(num_max_p),
               DCONT_STATUS_ARG);
    *min_left_p = *min_right_p = *max_left_p = *max_right_p = -1;
    *num_min_p = *num_max_p = 0;
    int e = first;
    for (int k = 0; k < count && e >= 0; k++, e = dcont->local_edges[e].next) {
        const mat_dpoint_struc &p = start_of(dcont, e);
        for (int top = 0; top < 2; top++) {
            if (!ADP_EQ(p.y, top ? y_max : y_min))
                continue;
            int *left = top ? max_left_p : min_left_p, *right = top ? max_right_p : min_right_p;
            int *num = top ? num_max_p : num_min_p;
            if (*left < 0 || p.x < start_of(dcont, *left).x - DP_TOL)
                *left = e;
            if (*right < 0 || p.x > start_of(dcont, *right).x + DP_TOL)
                *right = e;
            (*num)++;
        }
    }
    return E_OK;
}

static int arr_grow(mat_dpoint_struc **arr_points_p, int **arr_dir_p, int *alloc_p, int need)
{
    if (need <= *alloc_p)
        return E_OK;
    int n = grow_size(*alloc_p, 20);
    if (n < need)
        n = need;
    void *_new_buf = GEN_REALLOC(*arr_points_p, (size_t)n * sizeof(mat_dpoint_struc));
    GEN_ASSERT(L_PTR(_new_buf), DCONT_STATUS_ALLOC);
    *arr_points_p = (mat_dpoint_struc *)_new_buf;
    _new_buf = GEN_REALLOC(*arr_dir_p, (size_t)n * sizeof(int));
    GEN_ASSERT(L_PTR(_new_buf), DCONT_STATUS_ALLOC);
    *arr_dir_p = (int *)_new_buf;
    *alloc_p = n;
    return E_OK;
}

/* The neighbour of e within the run [first, last], wrapping at its ends. */
static int run_step(const mat_dcont_struc *dcont, int e, int first, int last, bool forward)
{
    if (forward)
        return e == last ? first : dcont->local_edges[e].next;
    return e == first ? last : dcont->local_edges[e].prev;
}

/* mat__dcont_poly_cut_points
 *     The points from which a run of more than max edges is cut: sweeping up the
 *     left and the right chain from the bottom, every (max - 1)th vertex, to the
 *     right from the left chain and to the left from the right chain. The arrays
 *     grow as needed; *num_p counts their entries. */
int mat__dcont_poly_cut_points(const mat_dcont_struc *dcont, int first, int count, int max,
                               mat_dpoint_struc **arr_points_p, int **arr_dir_p, int *alloc_p, int *num_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(arr_points_p) && L_PTR(arr_dir_p) && L_PTR(alloc_p) && L_PTR(num_p),
               DCONT_STATUS_ARG);
    int last = first;
    for (int k = 1; k < count; k++)
        last = dcont->local_edges[last].next;
    const mat_dcont_edge_struc *local_edge_left = &dcont->local_edges[last];
    GEN_ASSERT(local_edge_left->flags & DLE_EOP, DCONT_STATUS_ARG);
    double y_min, y_max;
    GEN_RAISE(mat__dcont_poly_y_range(dcont, first, count, &y_min, &y_max));
    int min_left, min_right, num_min, max_left, max_right, num_max;
    GEN_RAISE(mat__dcont_poly_extremes(dcont, first, count, y_min, y_max, &min_left, &min_right, &num_min, &max_left,
                                       &max_right, &num_max));
    GEN_ASSERT(num_min >= 1 && num_max >= 1, DCONT_STATUS_ARG);
    int left = min_left, right = min_right;
    int counter = min_left != min_right ? 1 : 0;
    for (int step = 0; step < count + 1; step++) {
        double hl = start_of(dcont, left).y, hr = start_of(dcont, right).y;
        bool take_left = !(hr < hl - DP_TOL);
        int next = take_left ? run_step(dcont, left, first, last, true) : run_step(dcont, right, first, last, false);
        if (take_left)
            left = next;
        else
            right = next;
        /* the vertex taken: the start point of the chain's next edge */
        const mat_dpoint_struc &v = start_of(dcont, next);
        if (ADP_EQ(v.y, y_max))
            break;
        if (counter + 1 >= max - 1) {
            GEN_RAISE(arr_grow(arr_points_p, arr_dir_p, alloc_p, *num_p + 1));
            (*arr_points_p)[*num_p] = v;
            (*arr_dir_p)[*num_p] = take_left ? DCONT_RIGHT : DCONT_LEFT;
            (*num_p)++;
            counter = 1;
        } else {
            counter++;
        }
    }
    return E_OK;
}

static int collect_cut_points(mat_dcont_struc *dcont, int max, mat_dpoint_struc **glob_arr_points, int **glob_arr_dir,
                              int *alloc, int *num)
{
    int cursor = -1, first, count;
    for (;;) {
        GEN_RAISE(mat__dcont_poly_next(dcont, &cursor, &first, &count));
        if (cursor == -1)
            return E_OK;
        if (count > max)
            GEN_RAISE(mat__dcont_poly_cut_points(dcont, first, count, max, glob_arr_points, glob_arr_dir, alloc, num));
    }
}

/* mat__dcont_split_long_polys
 *     Cuts every run of more than max edges by horizontal chords; *changed_p set
 *     when any cut was made. */
int mat__dcont_split_long_polys(mat_dcont_struc *dcont, int max, int *changed_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(changed_p), DCONT_STATUS_ARG);
    *changed_p = 0;
    mat_dpoint_struc *glob_arr_points = NULL;
    int *glob_arr_dir = NULL;
    int alloc = 0, num = 0;
    int st = collect_cut_points(dcont, max, &glob_arr_points, &glob_arr_dir, &alloc, &num);
    if (st == E_OK && num > 0) {
        *changed_p = 1;
        for (int i = 0; st == E_OK && i < num; i++)
            st = mat__dcont_vertex_cut(dcont, &glob_arr_points[i], glob_arr_dir[i]);
    }
    if (glob_arr_points != NULL)
        GEN_FREE(glob_arr_points);
    if (glob_arr_dir != NULL)
        GEN_FREE(glob_arr_dir);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__dcont_limit_poly_edges
 *     By handle: runs of more than max edges cut, the graph rebuilt when any
 *     was; max 0 or less does nothing. */
int mat__dcont_limit_poly_edges(int dcd, int max)
{
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    if (max <= 0)
        return E_OK;
    int changed = 0;
    GEN_RAISE(mat__dcont_split_long_polys(dcont, max, &changed));
    if (changed)
        GEN_RAISE(mat__dcont_rebuild(dcont));
    return E_OK;
}

/* ---- Chords ---- */

static int diags_collect(mat_dcont_struc *dcont, mat_dshape_struc **diags_p, int *alloc_p, int *n_p)
{
    for (int e = dcont->first_edge; e >= 0; e = dcont->local_edges[e].next) {
        const mat_dcont_edge_struc *le = &dcont->local_edges[e];
        int np_start = le->ps, np_end = le->pe;
        GEN_ASSERT(np_start >= 0 && np_start < dcont->cp_array_num, DCONT_STATUS_ARG);
        GEN_ASSERT(np_end >= 0 && np_end < dcont->cp_array_num, DCONT_STATUS_ARG);
        const mat_dcont_cp_struc &a = dcont->cp_array[np_start], &b = dcont->cp_array[np_end];
        if (!(a.flags & DCP_CUT) || !(b.flags & DCP_CUT) || !ADP_EQ(a.y, b.y) || a.x > b.x + DP_TOL)
            continue;
        if (*n_p >= *alloc_p) {
            int n = grow_size(*alloc_p, 20);
            void *_new_buf = GEN_REALLOC(*diags_p, (size_t)n * sizeof(mat_dshape_struc));
            GEN_ASSERT(L_PTR(_new_buf), DCONT_STATUS_ALLOC);
            *diags_p = (mat_dshape_struc *)_new_buf;
            *alloc_p = n;
        }
        mat_dshape_struc *d = &(*diags_p)[(*n_p)++];
        std::memset(d, 0, sizeof *d);
        d->type = MAT_SHAPE_SEG;
        d->s.seg = {{a.x, a.y}, {b.x, b.y}};
    }
    return E_OK;
}

/* mat__dcont_get_diags
 *     The cut chords, each once from left to right, as a new dshape array. */
int mat__dcont_get_diags(int dcd, mat_dshape_struc **diags_p, int *count_p)
{
    GEN_ASSERT(L_PTR(diags_p) && L_PTR(count_p), DCONT_STATUS_ARG);
    *diags_p = NULL;
    *count_p = 0;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    int npolys;
    GEN_RAISE(mat__dcont_npolys(dcont, &npolys));
    if (npolys == 0)
        return E_OK;
    int alloc = 2 * npolys, n = 0;
    mat_dshape_struc *diags = (mat_dshape_struc *)GEN_MALLOC((size_t)alloc * sizeof(mat_dshape_struc));
    GEN_ASSERT(diags, DCONT_STATUS_ALLOC);
    int st = diags_collect(dcont, &diags, &alloc, &n);
    if (st != E_OK || n == 0) {
        GEN_FREE(diags);
        GEN_RAISE(st);
        return E_OK;
    }
    *diags_p = diags;
    *count_p = n;
    return E_OK;
}

/* mat__dcont_is_diag
 *     Whether a horizontal segment dshape is a cut chord of the graph. */
int mat__dcont_is_diag(int dcd, const mat_dshape_struc *dshape, int *is_diag_p)
{
    GEN_ASSERT(L_PTR(dshape) && L_PTR(is_diag_p), DCONT_STATUS_ARG);
    *is_diag_p = 0;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    if (dcont->cp_array_num <= 0 || dshape->type != MAT_SHAPE_SEG)
        return E_OK;
    const mat_dseg_struc &s = dshape->s.seg;
    if (!ADP_EQ(s.ps.y, s.pe.y) || ADP_EQ(s.ps.x, s.pe.x))
        return E_OK;
    int np_start = -1;
    GEN_RAISE(mat__dcont_bsearch_first(dcont->cp_array, dcont->cp_array_num, (int)sizeof(mat_dcont_cp_struc),
                                       mat__dcont_cp_cmp_point, &s.ps, &np_start));
    if (np_start < 0)
        return E_OK;
    while (np_start > 0 && at_point({dcont->cp_array[np_start - 1].x, dcont->cp_array[np_start - 1].y}, s.ps.x, s.ps.y))
        np_start--;
    GEN_ASSERT(np_start >= 0, DCONT_STATUS_ARG);
    const mat_dcont_cp_struc *cp_start = &dcont->cp_array[np_start];
    GEN_ASSERT(DCP_NT(*cp_start) > 0, DCONT_STATUS_ARG);
    for (int k = np_start; k < np_start + DCP_NT(*cp_start) && k < dcont->cp_array_num; k++) {
        const mat_dcont_cp_struc &cp = dcont->cp_array[k];
        if (!(cp.flags & DCP_CUT) || (cp.flags & DCP_EXCLUDED) || cp.nlocal_edge < 0)
            continue;
        const mat_dcont_edge_struc *le = &dcont->local_edges[cp.nlocal_edge];
        const mat_dpoint_struc &other = (cp.flags & DCP_START) ? le->s.seg.pe : le->s.seg.ps;
        if (at_point(other, s.pe.x, s.pe.y)) {
            *is_diag_p = 1;
            return E_OK;
        }
    }
    return E_OK;
}
