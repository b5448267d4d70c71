/* mat_util_conn.cpp
 *     Connecting loose segments and arcs into one closed profile: the
 *     bridges between free ends (straight, two-line, meeting rays, ray to
 *     the outline) with the crossing test they share, the connect pass over
 *     a cleaned shape array, and the profile pulled back onto the centre
 *     lines of the shapes. */
#include "mat.h"

#include <algorithm>
#include <cmath>

/* Entries of a connect order a pass tries for every free end. */
#define CONNECT_TRIES 4

/* Result codes of the profile extraction. */
#define PROFILE_MADE 0
#define PROFILE_NONE 3

#define DIST_NONE 2147483647.0

/* Intersection sets of the module, made on first use and kept. */
static mat_ip_struc ip_cross, ip_meet, ip_scan, ip_outline;

static int ip_ready(mat_ip_struc *ip)
{
    if (ip->magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(ip, 10));
    return E_OK;
}

static double pt_dist(const mat_point_struc &a, const mat_point_struc &b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

/* The start of a ray and its half width. */
static mat_circle_struc ray_circle(const mat_shape_struc &ray)
{
    return {ray.s.line.seg.ps, MAT_W_R(ray.s.line.w)};
}

/* A square-capped connecting line of width 2r. */
static mat_shape_struc link_line(const mat_point_struc &a, const mat_point_struc &b, int r)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_LINE;
    s.s.line.seg = {a, b};
    s.s.line.w = MAT_W_MAKE(r, MAT_CAP_SQUARE);
    return s;
}

static mat_shape_struc cont_shape(const mat_cont_struc *cont)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = (mat_cont_struc *)cont;
    return s;
}

/* ==== Crossing test ==== */

/* mat__util_line_crosses_cont
 *     Whether the centre line of the line crosses the shape at two points or
 *     more away from both circles (points inside a circle do not count). */
int mat__util_line_crosses_cont(const mat_shape_struc *line, const mat_shape_struc *shape,
                                const mat_circle_struc *circ1, const mat_circle_struc *circ2, int *int_p)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(circ1) && L_PTR(circ2) && L_PTR(int_p), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(line) && line->type == MAT_SHAPE_LINE, MAT_UTIL_STATUS_ARG);
    *int_p = 0;
    mat_shape_struc seg{};
    seg.type = MAT_SHAPE_SEG;
    seg.s.seg = line->s.line.seg;
    /* a line of no length lies at circ1's centre, inside it */
    if (PT_EQ_INT(seg.s.seg.ps, seg.s.seg.pe))
        return E_OK;
    GEN_RAISE(ip_ready(&ip_cross));
    GEN_RAISE(mat__int_shapes(&seg, shape, &ip_cross, 0));
    int outside = 0;
    for (int i = 0; i < ip_cross.num; i++) {
        const mat_point_struc &p = ip_cross.pt[i];
        if (pt_dist(p, circ1->pc) + 0.5 > circ1->r && pt_dist(p, circ2->pc) + 0.5 > circ2->r)
            outside++;
    }
    *int_p = outside >= 2;
    return E_OK;
}

/* ==== Connect types 0 and 1: straight bridges ==== */

/* mat__util_connect_straight
 *     A vertical (type 0) or horizontal (type 1) line from the circle's
 *     centre level with the first other ray start whose circle meets the
 *     strip of the circle's width across the limits, when the line crosses
 *     nothing of the outline. */
int mat__util_connect_straight(const mat_circle_struc *circ, const mat_limits_struc *limits,
                               const mat_util_darray_struc *isolated, const mat_cont_struc *cont, int type,
                               char *connected_p, mat_shape_struc *new_shape_p)
{
    GEN_ASSERT(L_PTR(circ) && L_PTR(limits), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(DARRAY_LEGAL(isolated) && C_LEGAL_CP(cont), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(connected_p) && L_PTR(new_shape_p), MAT_UTIL_STATUS_ARG);
    *connected_p = 0;
    int r = circ->r;
    mat_shape_struc strip{};
    strip.type = MAT_SHAPE_RECT;
    if (type == MAT_UTIL_CONNECT_VERTICAL)
        strip.s.rect = {{circ->pc.x - r, limits->y_min}, 2 * r, limits->y_max - limits->y_min};
    else
        strip.s.rect = {{limits->x_min, circ->pc.y - r}, limits->x_max - limits->x_min, 2 * r};
    mat_shape_struc outline = cont_shape(cont);
    for (int j = 0; j < isolated->num; j++) {
        mat_circle_struc c2 = ray_circle(isolated->s[j]);
        if (std::abs(c2.pc.x - circ->pc.x) <= 1 && std::abs(c2.pc.y - circ->pc.y) <= 1 && std::abs(c2.r - r) <= 1)
            continue;
        mat_shape_struc end{};
        end.type = MAT_SHAPE_CIRCLE;
        end.s.circle = c2;
        mat_dist_struc dist{};
        GEN_RAISE(mat__dist_shapes(&strip, &end, &dist, DIST_MODE_INT_ONLY));
        if (!dist.intersect)
            continue;
        mat_point_struc to = type == MAT_UTIL_CONNECT_VERTICAL ? mat_point_struc{circ->pc.x, c2.pc.y}
                                                      : mat_point_struc{c2.pc.x, circ->pc.y};
        mat_shape_struc line = link_line(circ->pc, to, r);
        int crosses = 0;
        GEN_RAISE(mat__util_line_crosses_cont(&line, &outline, circ, &c2, &crosses));
        if (!crosses) {
            *new_shape_p = line;
            *connected_p = 1;
            return E_OK;
        }
    }
    return E_OK;
}

/* ==== Connect type 2: two-line link ==== */

/* mat__util_connect_two_lines
 *     Links the circle's centre to the nearest other ray start that can be
 *     reached by two lines crossing nothing: straight in two halves, else an
 *     L with the horizontal leg first, else one with the vertical leg first. */
int mat__util_connect_two_lines(const mat_circle_struc *circ, const mat_util_darray_struc *isolated,
                                const mat_cont_struc *cont, char *connected_p, mat_shape_struc *new_shape1_p,
                                mat_shape_struc *new_shape2_p)
{
    GEN_ASSERT(L_PTR(circ), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(DARRAY_LEGAL(isolated), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CP(cont), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(connected_p), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(new_shape1_p) && L_PTR(new_shape2_p), MAT_UTIL_STATUS_ARG);
    *connected_p = 0;
    const mat_point_struc c = circ->pc;
    int r = circ->r;
    mat_shape_struc outline = cont_shape(cont);
    double best = DIST_NONE;
    for (int j = 0; j < isolated->num; j++) {
        const mat_point_struc s = isolated->s[j].s.line.seg.ps;
        double d = pt_dist(s, c) + 0.5;
        if (!(d < best && d > r))
            continue;
        mat_circle_struc c2 = {s, r};
        const mat_point_struc corners[3] = {{(c.x + s.x) / 2, (c.y + s.y) / 2}, {s.x, c.y}, {c.x, s.y}};
        for (const mat_point_struc &m : corners) {
            mat_shape_struc l1 = link_line(c, m, r), l2 = link_line(m, s, r);
            int cross1 = 0, cross2 = 0;
            GEN_RAISE(mat__util_line_crosses_cont(&l1, &outline, circ, &c2, &cross1));
            if (cross1)
                continue;
            GEN_RAISE(mat__util_line_crosses_cont(&l2, &outline, circ, &c2, &cross2));
            if (cross2)
                continue;
            *new_shape1_p = l1;
            *new_shape2_p = l2;
            *connected_p = 1;
            best = d;
            break;
        }
    }
    return E_OK;
}

/* ==== Connect type 3: meeting rays ==== */

/* mat__util_ray_nearest_crossing
 *     The crossing of ray id of the chain with another ray nearest to its
 *     start: ip holds that one point (or none), shape a copy of the other ray
 *     and *sol_p its index (-1 for none). Nearly parallel rays whose centre
 *     lines miss are crossed with their widths. */
int mat__util_ray_nearest_crossing(const mat_util_darray_struc *chain, mat_shape_struc *shape, int id,
                                   mat_ip_struc *ip, int *sol_p)
{
    GEN_ASSERT(DARRAY_LEGAL(chain) && L_PTR(shape), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip) && L_PTR(sol_p), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(id >= 0 && id < chain->num, MAT_UTIL_STATUS_ARG);
    GEN_RAISE(ip_ready(&ip_scan));
    *sol_p = -1;
    const mat_shape_struc &ray = chain->s[id];
    mat_shape_struc centre;
    GEN_RAISE(mat__util_shape_strip_width(&ray, &centre));
    const mat_seg_struc &a = ray.s.line.seg;
    double len_a = pt_dist(a.ps, a.pe);
    double best = DIST_NONE;
    mat_point_struc best_pt{};
    for (int j = 0; j < chain->num; j++) {
        if (j == id)
            continue;
        const mat_shape_struc &other = chain->s[j];
        mat_shape_struc other_centre;
        GEN_RAISE(mat__util_shape_strip_width(&other, &other_centre));
        GEN_RAISE(mat__int_shapes(&centre, &other_centre, &ip_scan, 0));
        if (ip_scan.num == 0) {
            const mat_seg_struc &b = other.s.line.seg;
            double len_b = pt_dist(b.ps, b.pe);
            if (len_a > 1 && len_b > 1) {
                double cross = ((double)a.pe.x - a.ps.x) * ((double)b.pe.y - b.ps.y) -
                               ((double)a.pe.y - a.ps.y) * ((double)b.pe.x - b.ps.x);
                if (std::fabs(cross / (len_a * len_b)) < 0.01)
                    GEN_RAISE(mat__int_shapes(&ray, &other, &ip_scan, 0));
            }
        }
        for (int k = 0; k < ip_scan.num; k++) {
            double d = pt_dist(ip_scan.pt[k], a.ps) + 0.5;
            if (d < best) {
                best = d;
                best_pt = ip_scan.pt[k];
                *shape = other;
                *sol_p = j;
            }
        }
    }
    ip->num = 0;
    if (best != DIST_NONE)
        GEN_RAISE(mat__int_add_point(ip, best_pt.x, best_pt.y, best_pt.x, best_pt.y));
    return E_OK;
}

/* mat__util_connect_rays_meet
 *     Ray id and the ray crossing it nearest to its start, both cut at the
 *     crossing, when their starts lie within max_gap and neither cut ray
 *     crosses the outline: *edge_p the cut ray id, *second_p the other. */
int mat__util_connect_rays_meet(int id, const mat_util_darray_struc *isolated, int max_gap,
                                const mat_cont_struc *cont, char *trimmed_p, mat_shape_struc *edge_p,
                                mat_shape_struc *second_p)
{
    GEN_ASSERT(DARRAY_LEGAL(isolated), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(trimmed_p), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(id>=0&& id<isolated->num, MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(edge_p), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(second_p), MAT_UTIL_STATUS_ARG);
    *trimmed_p = 0;
    GEN_RAISE(ip_ready(&ip_meet));
    mat_shape_struc other{};
    int j = -1;
    GEN_RAISE(mat__util_ray_nearest_crossing(isolated, &other, id, &ip_meet, &j));
    if (ip_meet.num == 0)
        return E_OK;
    const mat_point_struc p = ip_meet.pt[0];
    const mat_shape_struc &ray = isolated->s[id];
    const mat_point_struc s1 = ray.s.line.seg.ps, s2 = other.s.line.seg.ps;
    if (pt_dist(s1, s2) + 0.5 > max_gap)
        return E_OK;
    mat_shape_struc cut1, cut2;
    GEN_RAISE(mat__util_shape_set_end(&ray, &p, 1, &cut1));
    GEN_RAISE(mat__util_shape_set_end(&other, &p, 1, &cut2));
    if (cut1.type == MAT_SHAPE_LINE && cut2.type == MAT_SHAPE_LINE) {
        mat_circle_struc c1 = {s1, MAT_W_R(cut1.s.line.w)}, c2 = {s2, MAT_W_R(cut2.s.line.w)};
        mat_shape_struc outline = cont_shape(cont);
        int cross = 0;
        GEN_RAISE(mat__util_line_crosses_cont(&cut1, &outline, &c1, &c2, &cross));
        if (cross)
            return E_OK;
        GEN_RAISE(mat__util_line_crosses_cont(&cut2, &outline, &c1, &c2, &cross));
        if (cross)
            return E_OK;
    }
    *edge_p = cut1;
    *second_p = cut2;
    *trimmed_p = 1;
    return E_OK;
}

/* ==== Connect type 4: ray to the outline ==== */

/* mat__util_connect_ray_to_cont
 *     The ray cut where its centre line next meets the outline beyond its
 *     start, when that point lies within max_gap (the ray's half width
 *     included). */
int mat__util_connect_ray_to_cont(mat_shape_struc *ray, const mat_cont_struc *cont, int max_gap, char *connected_p)
{
    GEN_ASSERT(L_PTR(ray) && L_PTR(cont) && L_PTR(connected_p), MAT_UTIL_STATUS_ARG);
    *connected_p = 0;
    GEN_RAISE(ip_ready(&ip_outline));
    mat_ip_struc &ip = ip_outline;
    mat_shape_struc cs{};
    if (ray->type & MAT_UTIL_EDGE_TYPES)
        GEN_RAISE(mat__util_shape_strip_width(ray, &cs));
    int inout = 0;
    if (cs.type == MAT_SHAPE_SEG)
        GEN_RAISE(mat__int_seg_cont(&cs.s.seg, cont, 0, 4, -1, &ip, &inout));
    else if (cs.type == MAT_SHAPE_CURVE)
        GEN_RAISE(mat__int_cont_curve(cont, &cs.s.curve, 0, 4, -1, &ip, &inout));
    else
        GEN_ASSERT(cs.type & 0, MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(ip.num > 0, MAT_UTIL_STATUS_ARG);
    if (ip.num == 1)
        return E_OK;
    int r = 0;
    GEN_RAISE(mat__util_shape_half_width(ray, &r));
    mat_point_struc *ps = NULL;
    GEN_RAISE(mat__util_shape_ends(ray, &ps, NULL));
    const mat_point_struc p = ip.pt[1];
    if (pt_dist(p, *ps) + 0.5 + r > max_gap)
        return E_OK;
    GEN_RAISE(mat__util_shape_set_end(ray, &p, 1, ray));
    *connected_p = 1;
    return E_OK;
}

/* ==== The connect pass ==== */

/* The connection of ray i by one connect type: one or two new shapes. */
static int connect_ray(int type, int i, const mat_util_darray_struc *isolated, const mat_limits_struc *limit,
                       int max_gap, const mat_cont_struc *cont, char *connected_p, mat_shape_struc *first_p,
                       mat_shape_struc *second_p, int *n_new_p)
{
    mat_circle_struc circ = ray_circle(isolated->s[i]);
    *n_new_p = 1;
    switch (type) {
    case MAT_UTIL_CONNECT_VERTICAL:
    case MAT_UTIL_CONNECT_HORIZONTAL:
        GEN_RAISE(mat__util_connect_straight(&circ, limit, isolated, cont, type, connected_p, first_p));
        return E_OK;
    case MAT_UTIL_CONNECT_TWO_LINES:
        *n_new_p = 2;
        GEN_RAISE(mat__util_connect_two_lines(&circ, isolated, cont, connected_p, first_p, second_p));
        return E_OK;
    case MAT_UTIL_CONNECT_RAYS_MEET:
        *n_new_p = 2;
        GEN_RAISE(mat__util_connect_rays_meet(i, isolated, max_gap, cont, connected_p, first_p, second_p));
        return E_OK;
    case MAT_UTIL_CONNECT_RAY_TO_CONT:
        *first_p = isolated->s[i];
        GEN_RAISE(mat__util_connect_ray_to_cont(first_p, cont, max_gap, connected_p));
        return E_OK;
    default:
        GEN_ASSERT(type & 0, MAT_UTIL_STATUS_ARG);
    }
    return MAT_UTIL_STATUS_ARG;
}

/* Every ray tries the first entries of the order; the connections found
 * are appended to links. */
static int connect_rays(mat_util_darray_struc *links, const mat_util_darray_struc *isolated,
                        const mat_limits_struc *limit, const int *order, int max_gap, const mat_cont_struc *cont)
{
    for (int i = 0; i < isolated->num; i++) {
        for (int t = 0; t < CONNECT_TRIES; t++) {
            char connected = 0;
            mat_shape_struc first{}, second{};
            int n_new = 0;
            GEN_RAISE(connect_ray(order[t], i, isolated, limit, max_gap, cont, &connected, &first, &second, &n_new));
            if (!connected)
                continue;
            if (n_new == 2)
                GEN_RAISE(mat__util_darray_add(links, &second, MAT_UTIL_DARRAY_STEP));
            GEN_RAISE(mat__util_darray_add(links, &first, MAT_UTIL_DARRAY_STEP));
            break;
        }
    }
    return E_OK;
}

/* mat__util_connect_pass
 *     One pass over the cleaned shapes: overshoots trimmed, rays cast from
 *     free ends and bridged by the connect order; *cont_p receives the
 *     contour of the shapes with their connections. */
int mat__util_connect_pass(const mat_util_darray_struc *in_links, const mat_limits_struc *limit, const int *order,
                           int max_gap, mat_cont_struc **cont_p)
{
    GEN_ASSERT(DARRAY_LEGAL(in_links), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(limit), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(order), MAT_UTIL_STATUS_ARG);
    *cont_p = NULL;
    mat_util_darray_struc links{}, isolated{};
    GEN_RAISE(mat__util_darray_copy(in_links, &links));
    int ind = -1;
    mat_cont_struc *cont = NULL;
    int st = mat__util_darray_init(&isolated, MAT_UTIL_DARRAY_STEP);
    if (st == E_OK)
        st = mat__util_darray_index_ends(&links, &ind);
    if (st == E_OK)
        st = mat__util_connect_prepare(&links, limit, ind, &isolated);
    if (st == E_OK)
        st = mat__util_darray_contourize(&links, &cont);
    if (st == E_OK)
        st = connect_rays(&links, &isolated, limit, order, max_gap, cont);
    if (L_PTR(cont))
        mat__cont_free(cont);
    if (ind >= 0)
        gen__2d_free(ind);
    mat__util_darray_free(&isolated);
    if (st == E_OK)
        st = mat__util_darray_contourize(&links, cont_p);
    mat__util_darray_free(&links);
    GEN_RAISE(st);
    return E_OK;
}

/* ==== The profile ==== */

/* The outer island: the first one, replaced by any later island whose box
 * holds it. */
static int outer_island(mat_cont_struc *cont, const mat_cont_poly_ref *list, int npoly)
{
    int outer = -1;
    for (int i = 0; i < npoly; i++) {
        if (!list[i].is_island)
            continue;
        if (outer < 0) {
            outer = i;
            continue;
        }
        const mat_limits_struc &b = C_POLY_LIMITS(&cont[list[i].rec_ind]);
        const mat_limits_struc &o = C_POLY_LIMITS(&cont[list[outer].rec_ind]);
        if (b.x_min <= o.x_min && b.y_min <= o.y_min && b.x_max >= o.x_max && b.y_max >= o.y_max)
            outer = i;
    }
    return outer;
}

/* Whether every other island lies inside the outer one; 30105 when two
 * islands cross. */
static int islands_inside(mat_cont_struc *cont, const mat_cont_poly_ref *list, int npoly, int outer, bool *inside_p)
{
    *inside_p = true;
    mat_shape_struc o = cont_shape(&cont[list[outer].rec_ind]);
    for (int i = 0; i < npoly && *inside_p; i++) {
        if (i == outer || !list[i].is_island)
            continue;
        mat_shape_struc s = cont_shape(&cont[list[i].rec_ind]);
        mat_dist_struc dist{};
        GEN_RAISE(mat__dist_shapes(&o, &s, &dist, DIST_MODE_FULL));
        GEN_ASSERT(!dist.intersect, MAT_UTIL_STATUS_INVALID);
        *inside_p = dist.inclusion == MAT_DIST_INC_2_IN_1;
    }
    return E_OK;
}

/* The outer island moved inward by r onto the centre lines of the shapes,
 * dropping what sticks out of the ring; *prof_p NULL when nothing is left. */
static int pull_in(mat_cont_struc **prof_p, int r)
{
    if (r <= 0)
        return E_OK;
    unsigned char ok = 0;
    GEN_RAISE(mat__cont_resize(prof_p, -(2 * r + 1000), &ok));
    int npoly = 0;
    if (ok)
        GEN_RAISE(mat__cont_npoly(*prof_p, &npoly));
    if (ok && npoly == 1)
        GEN_RAISE(mat__cont_resize(prof_p, r + 1000, &ok));
    if (!ok || npoly != 1) {
        mat__cont_free(*prof_p);
        *prof_p = NULL;
    }
    return E_OK;
}

/* mat__util_connect_profile
 *     The profile of a pass contour: its outer island (every other island
 *     inside it) pulled back by r onto the centre lines. *ok_p is 0 with a
 *     profile in *prof_p, 3 without. *cont_p may be replaced by its island
 *     and hole form. */
int mat__util_connect_profile(mat_cont_struc **cont_p, int r, mat_cont_struc **prof_p, int *ok_p)
{
    GEN_ASSERT(L_PTR(cont_p) && r >= 0, MAT_UTIL_STATUS_ARG);
    mat_cont_struc *lcont = *cont_p;
    GEN_ASSERT(L_PTR(lcont) && C_LEGAL_CP(lcont), MAT_UTIL_STATUS_INVALID);
    GEN_ASSERT(L_PTR(prof_p) && L_PTR(ok_p), MAT_UTIL_STATUS_INVALID);
    *ok_p = PROFILE_NONE;
    *prof_p = NULL;
    GEN_RAISE(mat__cont_to_inh(cont_p));
    mat_cont_struc *cont = *cont_p;
    mat_cont_poly_ref *list = NULL;
    int npoly = 0;
    GEN_RAISE(mat__cont_poly_list(cont, &list, &npoly));
    int outer = npoly >= 2 ? outer_island(cont, list, npoly) : -1;
    bool inside = false;
    int st = E_OK;
    if (outer >= 0)
        st = islands_inside(cont, list, npoly, outer, &inside);
    mat_cont_struc *prof = NULL;
    if (st == E_OK && inside) {
        st = mat__cont_poly_to_cont(&cont[list[outer].rec_ind], 1, &prof);
        if (st == E_OK)
            prof[MAT_CONT_CONT_HDR_NUM].e.poly.next_isl = MAT_CONT_POLY_NULL;
    }
    if (L_PTR(list))
        GEN_FREE(list);
    if (st == E_OK && L_PTR(prof))
        st = pull_in(&prof, r);
    if (st != E_OK) {
        if (L_PTR(prof))
            mat__cont_free(prof);
        GEN_RAISE(st);
    }
    int left = 0;
    if (L_PTR(prof))
        GEN_RAISE(mat__cont_npoly(prof, &left));
    if (left >= 1) {
        *prof_p = prof;
        *ok_p = PROFILE_MADE;
    } else if (L_PTR(prof)) {
        mat__cont_free(prof);
    }
    return E_OK;
}

/* ==== The driver ==== */

/* mat__util_connect_shapes
 *     Connects a loose set of segments, curves, lines and arcs into one
 *     closed profile along their centre lines, bridging free ends up to
 *     max_gap apart; *prof_p receives the profile (the caller's) or NULL.
 * Returns 0 with a profile, 30104 when none could be made, 30105 for bad
 * arguments, or a callee's status. */
int mat__util_connect_shapes(const mat_shape_struc *shape_set, int n_shapes, int max_gap, mat_cont_struc **prof_p)
{
    GEN_ASSERT(L_PTR(shape_set) && n_shapes >= 0, MAT_UTIL_STATUS_INVALID);
    GEN_ASSERT(max_gap >= 0, MAT_UTIL_STATUS_INVALID);
    GEN_ASSERT(L_PTR(prof_p), MAT_UTIL_STATUS_INVALID);
    *prof_p = NULL;
    static const int orders[3][5] = {{1, 0, 3, 2, 4}, {3, 0, 1, 2, 4}, {2, 0, 1, 3, 4}};
    mat_util_darray_struc in_links{};
    GEN_RAISE(mat__util_darray_from_shapes(shape_set, n_shapes, &in_links));
    mat_limits_struc limit = MAT_LIMITS_EMPTY_INIT;
    int min_r = 0, r = 0;
    int st = mat__util_darray_drop_degenerate(&in_links);
    if (st == E_OK)
        st = mat__util_darray_limits(&in_links, &limit, &min_r, &r);
    int code = PROFILE_NONE;
    if (st == E_OK && std::min((int64_t)limit.x_max - limit.x_min, (int64_t)limit.y_max - limit.y_min) >= 4 * (int64_t)r) {
        mat_cont_struc *cont = NULL;
        for (int pass = 0; pass < 3 && st == E_OK && code != PROFILE_MADE; pass++) {
            if (L_PTR(cont))
                mat__cont_free(cont);
            cont = NULL;
            st = mat__util_connect_pass(&in_links, &limit, orders[pass], max_gap, &cont);
            if (st != E_OK || !L_PTR(cont))
                break;
            st = mat__util_connect_profile(&cont, r, prof_p, &code);
        }
        if (L_PTR(cont))
            mat__cont_free(cont);
    }
    mat__util_darray_free(&in_links);
    GEN_RAISE(st);
    return code == PROFILE_MADE ? E_OK : MAT_UTIL_STATUS_NO_PROFILE;
}
