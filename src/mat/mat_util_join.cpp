/* mat_util_join.cpp
 *     Joins any set of shapes, edges and areas mixed, into one shape that
 *     outlines them: the simplest shape that fits, else a contour, at worst
 *     the limits rectangle. Methods run from exact to tolerant: an exact chain
 *     of edges, the connect operation, grown edges over several levels,
 *     polylines, and the limits box. */
#include "mat.h"
#include "mat_blaze_rule.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// From this many union operations on, mat__blaze_prefer_exact chooses between the exact and the
// fast contourizer. Below it the exact mat__cop_contourize always runs, because exact starts at 1.
const int JOIN_FAST_OPS = 5001;  /* from this many operations the fast engine */
// Only when there are more than this many operations is the join's start logged, timed and its
// elapsed seconds reported.
const int JOIN_TIMED_OPS = 1000; /* above this many the join is announced and timed */

// Segs, curves, lines and arcs count as edges. Every other shape type is treated as an area: it is
// counted in mat__util_join_grown and split into edges by area_edges.
bool is_edge(const mat_shape_struc &s)
{
    return s.type == MAT_SHAPE_SEG || s.type == MAT_SHAPE_CURVE || s.type == MAT_SHAPE_LINE ||
           s.type == MAT_SHAPE_ARC;
}

bool is_round(const mat_shape_struc &s)
{
    return s.type == MAT_SHAPE_CURVE || s.type == MAT_SHAPE_ARC;
}

// Only lines and arcs carry a width. Every other type gives 0, so it adds nothing to the contact
// distances in mat__util_join_grown and cannot lower R there.
int half_width(const mat_shape_struc &s)
{
    if (s.type == MAT_SHAPE_LINE)
        return MAT_W_R(s.s.line.w);
    if (s.type == MAT_SHAPE_ARC)
        return MAT_W_R(s.s.arc.w);
    return 0;
}

/* The edge's ends and, for a curve or arc, its curve. */
mat_point_struc *end_of(mat_shape_struc &s, int which)
{
    // which 1 gives the start and any other value the end. Callers pass 2 for the end and 3 -
    // which for the opposite end.
    mat_point_struc *ps = NULL, *pe = NULL;
    mat__util_shape_ends(&s, &ps, &pe);
    return which == 1 ? ps : pe;
}

mat_curve_struc *curve_of(mat_shape_struc &s)
{
    // An arc exposes its embedded curve. Segs, lines and others give NULL, which
    // mat__util_shape_extend takes as a bad argument.
    return s.type == MAT_SHAPE_CURVE ? &s.s.curve : s.type == MAT_SHAPE_ARC ? &s.s.arc.curve : NULL;
}

void free_shape(mat_shape_struc *s)
{
    // Only a contour shape owns memory here. The zeroing leaves type 0, which the join functions
    // read as no result.
    if (s->type == MAT_SHAPE_CONT && L_PTR(s->s.cont))
        mat__cont_free(s->s.cont);
    std::memset(s, 0, sizeof(*s));
}

/* *out becomes a contour shape that owns c. */
void set_cont_shape(mat_shape_struc *out, mat_cont_struc *c)
{
    // The shape is zeroed first so that no field of an earlier shape type survives in the union.
    std::memset(out, 0, sizeof(*out));
    out->type = MAT_SHAPE_CONT;
    out->s.cont = c;
}

int empty_cont_shape(mat_shape_struc *out)
{
    mat_cont_struc *c = NULL;
    // The grown join returns this contour when there is nothing to join. It is still a
    // MAT_SHAPE_CONT, so mat__util_shapes_join_levels runs the area test on it before dropping it.
    GEN_RAISE(mat__cont_alloc(MAT_CONT_CONT_HDR_NUM, &c, __FILE__, __LINE__));
    set_cont_shape(out, c);
    return E_OK;
}

void free_ops(std::vector<cont_op> &ops)
{
    for (cont_op &o : ops)
        if (o.shape.type == MAT_SHAPE_CONT && L_PTR(o.shape.s.cont))
            mat__cont_free(o.shape.s.cont);
    ops.clear();
}

/* The edges of an area shape's contour as seg and curve shapes. */
int area_edges(const mat_shape_struc &s, std::vector<mat_shape_struc> *edges)
{
    // Records other than segs and curves are skipped. A failed record count still frees the
    // contour before its status is raised.
    mat_cont_struc *c = NULL;
    GEN_RAISE(mat__cont_shape_to_cont(&s, &c));
    int nrec = 0;
    int st = mat__cont_nrec(c, &nrec);
    for (int i = 0; st == E_OK && i < nrec; i++) {
        mat_shape_struc e = {};
        if (C_TYPE(&c[i]) == MAT_CONT_TYPE_SEG) {
            e.type = MAT_SHAPE_SEG;
            e.s.seg = {c[i].e.seg.ps, c[i].e.seg.pe};
        } else if (C_TYPE(&c[i]) == MAT_CONT_TYPE_CURVE) {
            e.type = MAT_SHAPE_CURVE;
            e.s.curve = c[i].e.curve;
        } else {
            continue;
        }
        edges->push_back(e);
    }
    mat__cont_free(c);
    GEN_RAISE(st);
    return E_OK;
}

// lim starts as the empty limits before the shapes' limits are taken into it.
int limits_of(const mat_shape_struc *shapes, int n, mat_limits_struc *lim)
{
    *lim = MAT_LIMITS_EMPTY_INIT;
    GEN_RAISE(mat__trans_shapes_limits(shapes, n, lim));
    return E_OK;
}

/* Rejects a contour result: frees it. */
void drop(mat_shape_struc *s)
{
    free_shape(s);
}


} // namespace

/* mat__util_area_ok
 *     Whether the contour's area (its limits box's with flags bit 16) exceeds
 *     a tenth of the reference; a NULL contour has area 0. */
int mat__util_area_ok(const mat_cont_struc *cont, double ref_area, double *area_p, int flags, unsigned char *ok_p)
{
    // The +1 keeps a zero reference from dividing by zero. Example: area 150 and reference 1000
    // give 150/1001 ≈ 0.15 > 0.1, so the test passes. With MAT_JOIN_BIG_AREAS, empty limits (x_max
    // < x_min) leave the area at 0.
    GEN_ASSERT(L_PTR(ok_p), MAT_UTIL_STATUS_ARG);
    double area = 0;
    if (L_PTR(cont)) {
        if (flags & MAT_JOIN_BIG_AREAS) {
            mat_limits_struc l;
            GEN_RAISE(mat__cont_limits(cont, &l));
            if (l.x_max >= l.x_min)
                area = ((double)l.x_max - l.x_min) * ((double)l.y_max - l.y_min);
        } else {
            GEN_RAISE(mat__cont_area(cont, &area));
        }
    }
    if (area_p != NULL)
        *area_p = area;
    *ok_p = area / (ref_area + 1) > 0.1;
    return E_OK;
}

/* mat__util_largest_poly
 *     A copy of the contour's largest polygon that passes the area test into
 *     *out_cont, and how many polygons reach 40 % of its area. */
int mat__util_largest_poly(mat_cont_struc *cont, int flags, double ref_area, mat_cont_struc **out_cont, int *count)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(out_cont) && L_PTR(count), MAT_UTIL_STATUS_ARG);
    *out_cont = NULL;
    *count = 0;
    // best points into cont itself and is only duplicated at the end. The areas of every polygon
    // are kept, including those that fail the test, because the 40 % count runs over all of them.
    mat_poly_struc *best = NULL;
    double best_area = -1;
    std::vector<double> areas;
    int ind = 0;
    for (;;) {
        mat_poly_struc *p = NULL;
        // ind is the cursor that mat__cont_next_poly advances. A NULL polygon ends the walk.
        GEN_RAISE(mat__cont_next_poly(cont, &ind, &p));
        if (p == NULL)
            break;
        unsigned char ok = 0;
        double a = 0;
        GEN_RAISE(mat__util_area_ok(p, ref_area, &a, flags, &ok));
        areas.push_back(a);
        if (ok && a > best_area) {
            best_area = a;
            best = p;
        }
    }
    // When no polygon passes the area test, *out_cont stays NULL and *count stays 0.
    if (best == NULL)
        return E_OK;
    GEN_RAISE(mat__cont_dup(best, out_cont, __FILE__, __LINE__));
    *count = 1;
    // The count includes the best polygon itself. Example: areas 100, 50 and 30 with best 100 give
    // a threshold of 40, so *count is 2.
    if (areas.size() > 1) {
        *count = 0;
        for (double a : areas)
            if (a > 0.4 * best_area)
                (*count)++;
    }
    return E_OK;
}

/* mat__util_shape_extend
 *     Extends one end (1 start, 2 end) of an edge shape: a seg or line by the
 *     amount as a length, a curve or arc by an angle (angle_flag) or an arc
 *     length. */
int mat__util_shape_extend(mat_shape_struc *shape, int which, double amount, int angle_flag)
{
    // A zero amount returns at once and changes nothing.
    GEN_ASSERT(L_PTR(shape) && (which == 1 || which == 2), MAT_UTIL_STATUS_ARG);
    if (amount == 0)
        return E_OK;
    if (shape->type == MAT_SHAPE_SEG || shape->type == MAT_SHAPE_LINE) {
        mat_seg_struc &g = shape->type == MAT_SHAPE_SEG ? shape->s.seg : shape->s.line.seg;
        mat_query_ext_struc ext = {};
        // With angle_flag, a seg or line takes the amount as a fraction. Otherwise it takes it as
        // a rounded value, moved outward past the chosen end.
        ext.type = angle_flag ? MAT_QUERY_EXT_TYPE_FRACTION : MAT_QUERY_EXT_TYPE_VALUE;
        ext.dir = MAT_QUERY_EXT_DIR_OUTSIDE;
        ext.npoint = which;
        if (angle_flag)
            ext.fraction = amount;
        else
            ext.value = (int)std::lround(amount);
        mat_point_struc np;
        GEN_RAISE(mat__query_ext_point(&g.ps, &g.pe, &ext, &np));
        (which == 1 ? g.ps : g.pe) = np;
        return E_OK;
    }
    mat_curve_struc *c = curve_of(*shape);
    GEN_ASSERT(c != NULL, MAT_UTIL_STATUS_ARG);
    double w = 0, ang = 0, sweep = 0;
    // The call with 0 gives w, ang and sweep. The call with 1 is given them back after the change,
    // so c is rebuilt from the new angles.
    GEN_RAISE(mat__trans_curve_angles(0, c, &w, &ang, &sweep));
    // Without angle_flag the amount is turned into an angle as 2*amount/w; for example, amount 10
    // with w 100 gives 0.2. The sign follows the sweep so the curve grows in its own direction.
    double x = std::fabs(angle_flag ? amount : 2 * amount / w);
    if (sweep < 0)
        x = -x;
    const double two_pi = 6.283185307179586;
    // The new sweep is clamped to one full turn in either direction.
    double ns = std::max(-two_pi, std::min(two_pi, sweep + x));
    // When the start is extended, the start angle moves back by the sweep actually added, so the
    // end stays put. Example: ang 0, sweep 1.0, x 0.5 give ns 1.5 and ang -0.5, and the end stays
    // at 1.0.
    if (which == 1)
        ang -= ns - sweep;
    sweep = ns;
    GEN_RAISE(mat__trans_curve_angles(1, c, &w, &ang, &sweep));
    return E_OK;
}

/* mat__util_chain_to_poly
 *     A closed chain of edge shapes as a polygon contour shape; 30101 without
 *     a report when it makes no valid polygon. */
int mat__util_chain_to_poly(const mat_shape_struc *shapes, int n, int tol, mat_shape_struc *out)
{
    GEN_ASSERT(L_PTR(shapes) && L_PTR(out) && n > 0, MAT_UTIL_STATUS_ARG);
    // Lines and arcs are copied as plain segs and curves, so the polygon follows the centre lines
    // and the widths are dropped.
    std::vector<mat_shape_struc> edges(shapes, shapes + n);
    for (mat_shape_struc &e : edges) {
        if (e.type == MAT_SHAPE_LINE) {
            mat_seg_struc g = e.s.line.seg;
            e.type = MAT_SHAPE_SEG;
            e.s.seg = g;
        } else if (e.type == MAT_SHAPE_ARC) {
            mat_curve_struc c = e.s.arc.curve;
            e.type = MAT_SHAPE_CURVE;
            e.s.curve = c;
        }
    }
    mat_poly_struc *poly = NULL;
    GEN_RAISE(mat__poly_alloc(n, &poly, __FILE__, __LINE__));
    int st = mat__poly_add_shapes(&poly, edges.data(), n);
    int fail = 0;
    // A chain that adds no edge fails without any status.
    if (st == E_OK && C_POLY_NEDGE(poly) == 0)
        fail = 1;
    if (st == E_OK && !fail)
        st = mat__poly_close(poly);
    // A polygon that does not come out as an island is reversed, so the result always has island
    // orientation.
    if (st == E_OK && !fail && !C_POLY_ISLAND(poly))
        st = mat__poly_reverse(poly);
    if (st == E_OK && !fail) {
        mat_point_struc *pts = NULL;
        int npt = 0;
        st = mat__poly_self_crossings(poly, 1, &pts, &npt);
        if (L_PTR(pts))
            GEN_FREE(pts);
        // Any self-crossing rejects the chain. The crossing points are only counted and then
        // freed.
        fail = npt > 0;
    }
    if (st == E_OK && !fail) {
        mat_shape_struc ps = {};
        ps.type = MAT_SHAPE_CONT;
        ps.s.cont = poly;
        double area = 0;
        st = mat__query_shape_area(&ps, &area);
        // A polygon whose absolute area is no more than tol is rejected.
        fail = std::fabs(area) <= tol;
    }
    if (st == E_OK && !fail)
        mat__poly_simplify(&poly, tol, tol, MAXINT, 1);
    // GEN_RAISE passes a callee's failure on. A rejection that had no failing call returns
    // MAT_UTIL_STATUS_ARG with no trace.
    if (st != E_OK || fail) {
        mat__poly_free(poly);
        GEN_RAISE(st);
        return MAT_UTIL_STATUS_ARG;
    }
    set_cont_shape(out, poly);
    return E_OK;
}

/* mat__util_join_grown
 *     The grown-edge join: ends extended level by level toward the shapes they
 *     nearly touch, the touching shapes grown and contourized, the result
 *     pulled back and reduced to its one large polygon. *out is a contour
 *     shape, or of type 0 when nothing is joined. */
int mat__util_join_grown(mat_shape_struc *shapes, int n, int size, int tol, int levels, int flags,
                         mat_shape_struc *out)
{
    GEN_ASSERT(L_PTR(shapes) && L_PTR(out) && n > 0, MAT_UTIL_STATUS_ARG);
    const int s = size, a = tol;
    // When the size is below the tolerance, nothing is grown and the empty contour is returned.
    if (s < a) {
        GEN_RAISE(empty_cont_shape(out));
        return E_OK;
    }
    std::memset(out, 0, sizeof(*out));
    // The work is done on a copy, so the extensions below never change the caller's shapes.
    std::vector<mat_shape_struc> sh(shapes, shapes + n);
    std::vector<int> extended(n, 0);
    /* R: the smallest half width, at least a */
    int R = 0;
    // Example: half widths 50 and 20 with tol 30 give R = max(20, 30) = 30.
    for (const auto &x : sh) {
        int hw = half_width(x);
        if (hw > 0 && (R == 0 || hw < R))
            R = hw;
    }
    R = std::max(R, a);
    int counted = 0, counted_conts = 0;
    std::vector<char> is_counted(n, 0);
    // Area shapes are counted. With MAT_JOIN_BIG_AREAS, only those whose larger side reaches 0.4*s
    // count; with s 1000, a 300 by 500 area counts because 500 ≥ 400.
    for (int i = 0; i < n; i++) {
        if (is_edge(sh[i]))
            continue;
        if (flags & MAT_JOIN_BIG_AREAS) {
            mat_limits_struc l;
            GEN_RAISE(mat__trans_shape_limits(&sh[i], &l));
            if (std::max((long long)l.x_max - l.x_min, (long long)l.y_max - l.y_min) < 0.4 * s)
                continue;
        }
        is_counted[i] = 1;
        counted++;
        if (sh[i].type == MAT_SHAPE_CONT)
            counted_conts++;
    }
    bool spread = !(flags & MAT_JOIN_NO_SPREAD);
    // When a large contour is present, the gap becomes the fixed 200 and no spread is added.
    if ((flags & MAT_JOIN_BIG_AREAS) && counted_conts > 0) {
        R = 200;
        spread = false;
    }
    long long G = R;
    // The spread uses integer division and is capped at 101600. Example: s 10000, n 5, no counted
    // areas give 10000/10/4 = 250, so G = R + 250.
    if (spread)
        G += std::min<long long>(s / std::max(n, 10) / (counted > 0 ? 10 : 4), 101600);
    // A lone area shape is not grown at all.
    if (n == 1 && counted == 1)
        G = 0;
    int L = levels;
    // With fewer than three shapes left uncounted, at most two levels run.
    if (n - counted < 3 && L > 1)
        L = 2;
    const long long G2 = 2 * G;
    std::vector<int> contacts(n, 0);
    bool again = true;
    // Each level first scores contacts and then extends free ends. The loop ends when levels run
    // out, when MAT_JOIN_NO_GROW is set, or when a level extends nothing. The last level only
    // scores.
    while (L > 0 && !(flags & MAT_JOIN_NO_GROW) && again) {
        L--;
        again = false;
        std::fill(contacts.begin(), contacts.end(), 0);
        for (int i = 0; i < n; i++) {
            mat_shape_struc &si = sh[i];
            // An area shape starts at 3, as if both its ends touched, so it always passes the
            // filter before the union.
            if (!is_edge(si))
                contacts[i] = 3;
            for (int j = 0; j < n; j++) {
                // Shapes that mat__util_edges_differ reports as not differing from si are not
                // tested against it.
                if (j == i || !mat__util_edges_differ(&si, &sh[j]))
                    continue;
                int touched = 0;
                // An end touches shape j when its distance plus j's half width is below 2G. The
                // other end must be at least half that sum away from the nearest point, so an edge
                // lying wholly near j scores no end.
                if (is_edge(si)) {
                    for (int which = 1; which <= 2; which++) {
                        mat_shape_struc pt = {};
                        pt.type = MAT_SHAPE_POINT;
                        pt.s.point = *end_of(si, which);
                        mat_dist_struc d = {};
                        d.dist = (int32_t)G2;
                        GEN_RAISE(mat__dist_shapes(&pt, &sh[j], &d, 3));
                        long long sum = (long long)d.dist + half_width(sh[j]);
                        if (sum >= G2)
                            continue;
                        const mat_point_struc *other = end_of(si, 3 - which);
                        double od = std::hypot((double)other->x - d.p2.x, (double)other->y - d.p2.y);
                        if (od < sum / 2.0)
                            continue;
                        contacts[i] |= which;
                        touched = 1;
                    }
                }
                // Without an end contact, nearness of the whole body adds 4 for each such shape.
                if (!touched) {
                    mat_dist_struc d = {};
                    d.dist = (int32_t)G2;
                    GEN_RAISE(mat__dist_shapes(&si, &sh[j], &d, 3));
                    if (d.dist < G2)
                        contacts[i] += 4;
                }
            }
            mat_curve_struc *c = curve_of(si);
            if (c != NULL) {
                // A curve whose ends lie closer than 2G, on a radius of at least s/4, is nearly
                // closed. It adds 3 as if both its ends touched.
                double mean = (std::fabs((double)c->ps.x - c->pe.x) + std::fabs((double)c->ps.y - c->pe.y)) / 2;
                int radius = (int)std::hypot((double)c->ps.x - c->pc.x, (double)c->ps.y - c->pc.y);
                if (mean < G2 && radius >= s / 4)
                    contacts[i] += 3;
            }
        }
        // On the last level the scores are kept and nothing more is extended.
        if (L == 0)
            break;
        for (int i = 0; i < n; i++) {
            mat_shape_struc &si = sh[i];
            if (!is_edge(si))
                continue;
            const int ends = contacts[i] & 3;
            for (int which = 1; which <= 2; which++) {
                if (ends & which)
                    continue;
                // A round edge gets 30 degrees when nothing touches it at all, or 20 degrees
                // otherwise. The counter is per shape, so it gets two extensions at most.
                if (is_round(si)) {
                    if (extended[i] >= 2)
                        continue;
                    GEN_RAISE(mat__util_shape_extend(&si, which, (contacts[i] < 8 && ends == 0 ? 30 : 20) * M_PI / 180,
                                                     1));
                    extended[i]++;
                    again = true;
                } else if (ends != 0) {
                    const mat_seg_struc &g = si.type == MAT_SHAPE_SEG ? si.s.seg : si.s.line.seg;
                    if (extended[i] >= 2 && std::llabs((long long)g.ps.x - g.pe.x) > a &&
                        std::llabs((long long)g.ps.y - g.pe.y) > a)
                        continue;
                    GEN_RAISE(mat__util_shape_extend(&si, which, (double)(spread ? s / 100 + G2 : G2), 0));
                    extended[i]++;
                    again = true;
                }
            }
        }
    }
    std::vector<cont_op> ops;
    for (int i = 0; i < n; i++) {
        // The edges left out are those with no contact, with only one end touching, or with
        // exactly one body contact. The rest are grown by 2G and unioned.
        if (contacts[i] <= 2 || contacts[i] == 4)
            continue;
        cont_op o = {};
        int st = mat__util_shape_resize(&sh[i], &o.shape, (int)G2, 0);
        if (st != E_OK) {
            free_ops(ops);
            GEN_RAISE(st);
        }
        o.op = CONT_OP_UNION;
        ops.push_back(o);
    }
    if (ops.empty()) {
        GEN_RAISE(empty_cont_shape(out));
        return E_OK;
    }
    const int nops = (int)ops.size();
    const bool timed = nops > JOIN_TIMED_OPS;
    if (timed) {
        gen__log_report("NONE", "Joining %d shapes at %s", nops, gen__str_now_text(1));
        gen__com_timer_start();
    }
    mat_cont_struc *res = NULL;
    int exact = 1;
    int st = nops < JOIN_FAST_OPS ? E_OK : mat__blaze_prefer_exact(ops.data(), nops, NULL, &exact);
    if (st == E_OK)
        st = exact ? mat__cop_contourize(ops.data(), nops, NULL, &res)
                   : mat__blaze_contourize(ops.data(), nops, &res, NULL);
    if (timed) {
        long elapsed = 0;
        gen__com_timer_stop(&elapsed);
        gen__log_report("NONE", "Joined %d shapes at %9.2f seconds", nops, elapsed / 1000.0);
    }
    // The operations own their grown contours and are freed before the contourizer's status is
    // raised.
    free_ops(ops);
    GEN_RAISE(st);
    mat_limits_struc rl;
    int nholes = 0, npoly = 0;
    st = mat__cont_limits(res, &rl);
    if (st == E_OK)
        st = mat__cont_npoly(res, &npoly);
    for (int ind = 0; st == E_OK;) {
        mat_poly_struc *p = NULL;
        st = mat__cont_next_poly(res, &ind, &p);
        if (p == NULL)
            break;
        nholes += !C_POLY_ISLAND(p);
    }
    double W2 = (double)rl.x_max - rl.x_min, H2 = (double)rl.y_max - rl.y_min;
    // With holes, the reference becomes a quarter of the result's limits box, which makes the area
    // test easier to pass. Without holes and without counted areas, the result is dropped and *out
    // stays of type 0.
    if (st == E_OK && nholes > 0) {
        W2 /= 2;
        H2 /= 2;
    } else if (st == E_OK && counted == 0) {
        mat__cont_free(res);
        return E_OK;
    }
    unsigned char ok = 0;
    mat_cont_struc *before = NULL;
    if (st == E_OK && (flags & MAT_JOIN_BIG_AREAS))
        st = mat__cont_dup(res, &before, __FILE__, __LINE__);
    /* islands shrunk by 2G and grown by G, holes closed by s */
    if (st == E_OK)
        st = mat__cont_resize_xy(&res, (int)-G2, s, NULL, 1, &ok);
    // Shrinking by 2G and growing back by G leaves the outlines G outside the original shapes.
    // Joins made where grown shapes merged stay closed.
    if (st == E_OK && L_PTR(before)) {
        int isl_before = 0, isl_after = 0;
        for (auto [c, cnt] : {std::pair<mat_cont_struc *, int *>{before, &isl_before}, {res, &isl_after}})
            for (int ind = 0; st == E_OK;) {
                mat_poly_struc *p = NULL;
                st = mat__cont_next_poly(c, &ind, &p);
                if (p == NULL)
                    break;
                *cnt += C_POLY_ISLAND(p);
            }
        // If the full shrink made more islands than before, it is undone and the union is shrunk
        // by G only. This also ends G outside the shapes.
        if (isl_after > isl_before) {
            mat__cont_free(res);
            res = before;
            before = NULL;
            if (st == E_OK)
                st = mat__cont_resize_xy(&res, (int)-G, s, NULL, 1, &ok);
        } else if (st == E_OK) {
            st = mat__cont_resize_xy(&res, (int)G, s, NULL, 1, &ok);
        }
    } else if (st == E_OK) {
        st = mat__cont_resize_xy(&res, (int)G, s, NULL, 1, &ok);
    }
    if (L_PTR(before))
        mat__cont_free(before);
    mat_cont_struc *outline = NULL;
    int count = 0;
    if (st == E_OK)
        st = mat__util_largest_poly(res, flags, W2 * H2, &outline, &count);
    mat__cont_free(res);
    GEN_RAISE(st);
    // If a second polygon reaches 40 % of the largest area, the outline is ambiguous and
    // discarded, leaving *out of type 0.
    if (count > 1 && L_PTR(outline)) {
        mat__cont_free(outline);
        outline = NULL;
    }
    if (L_PTR(outline))
        set_cont_shape(out, outline);
    return E_OK;
}

namespace {

/* Step 5 of the levels: the edge shapes through polylines. *done_p when the
 * result is final. */
int join_by_plines(mat_shape_struc *shapes, int n, int tol, int close, int levels, double ref_area,
                   mat_shape_struc *out, int *done_p)
{
    *done_p = 0;
    mat_pline_set_struc set = {};
    mat_poly_struc **polys = NULL;
    int *ids = NULL, npoly = 0;
    // The polylines are built from the edge shapes within tol and closed or left open as the close
    // flag asks.
    int st = mat__pline_from_shapes_ext(shapes, NULL, n, tol, 0, 1, 0, &set, NULL);
    if (st == E_OK)
        st = mat__pline_set_close_mode(&set, close ? 1 : 0, tol);
    if (st == E_OK)
        st = mat__pline_set_to_polys(&set, 0, 0, &polys, &ids, &npoly);
    mat__pline_set_free(&set);
    // The ids given by mat__pline_set_to_polys are not used and are freed at once.
    if (L_PTR(ids))
        GEN_FREE(ids);
    mat_cont_struc **conts = NULL;
    int nc = 0;
    mat_cont_struc *res = NULL;
    // The polygons are used only when there is exactly one, or several at level 1. Several are
    // unioned one by one and put into island and hole form.
    if (st == E_OK && (npoly == 1 || (levels == 1 && npoly > 1))) {
        st = mat__pline_polys_to_conts(polys, npoly, 0, &conts, &nc, NULL);
        if (st == E_OK && nc > 0)
            st = mat__cont_dup(conts[0], &res, __FILE__, __LINE__);
        for (int i = 1; st == E_OK && i < nc; i++) {
            mat_cont_struc *u = NULL;
            st = mat__cop_cont_union(res, conts[i], &u, NULL);
            if (st == E_OK) {
                mat__cont_free(res);
                res = u;
            }
        }
        if (st == E_OK && npoly > 1 && L_PTR(res))
            st = mat__cont_to_inh(&res);
        for (int i = 0; i < nc; i++)
            mat__cont_free(conts[i]);
        if (L_PTR(conts))
            GEN_FREE(conts);
    }
    for (int i = 0; i < npoly; i++)
        if (L_PTR(polys[i]))
            mat__poly_free(polys[i]);
    if (L_PTR(polys))
        GEN_FREE(polys);
    if (st != E_OK) {
        if (L_PTR(res))
            mat__cont_free(res);
        GEN_RAISE(st);
    }
    if (!L_PTR(res))
        return E_OK;
    unsigned char ok = 1;
    // From level 2 on, the result must pass the area test against the true area. Flags 0 means the
    // limits-box area is never used here.
    if (levels >= 2)
        GEN_RAISE(mat__util_area_ok(res, ref_area, NULL, 0, &ok));
    if (!ok) {
        mat__cont_free(res);
        return E_OK;
    }
    set_cont_shape(out, res);
    *done_p = 1;
    return E_OK;
}

} // namespace

/* mat__util_shapes_join_levels
 *     The methods after the connect operation: exact chain, grown edges,
 *     polylines, a retry through the connect operation, the limits box. */
int mat__util_shapes_join_levels(mat_shape_struc *shapes, int n, int tol, int close, int levels, int flags,
                                 mat_shape_struc *out)
{
    GEN_ASSERT(L_PTR(shapes) && L_PTR(out) && n > 0, MAT_UTIL_STATUS_ARG);
    std::memset(out, 0, sizeof(*out));
    /* 1. the chain test; a chain left open is closed into shapes[n] when asked */
    bool chain = is_edge(shapes[0]);
    bool all_edges = chain;
    for (int i = 1; i < n && all_edges; i++) {
        if (!is_edge(shapes[i])) {
            all_edges = chain = false;
            break;
        }
        if (!chain)
            continue;
        mat_point_struc prev_end = *end_of(shapes[i - 1], 2);
        if (PT_EQ_INT(*end_of(shapes[i], 2), prev_end))
            GEN_RAISE(mat__util_shape_reverse(&shapes[i]));
        if (!PT_EQ_INT(*end_of(shapes[i], 1), prev_end))
            chain = false;
    }
    for (int i = 0; i < n && all_edges; i++)
        all_edges = is_edge(shapes[i]);
    // The closing seg is written into shapes[n], so the array must have room for n + 1 shapes. The
    // retry below makes a copy with that room.
    if (chain && all_edges && (close & 0xff) && !PT_EQ_INT(*end_of(shapes[n - 1], 2), *end_of(shapes[0], 1))) {
        mat_shape_struc seg = {};
        seg.type = MAT_SHAPE_SEG;
        seg.s.seg = {*end_of(shapes[n - 1], 2), *end_of(shapes[0], 1)};
        shapes[n] = seg;
        n++;
    }
    /* 2. the limits */
    mat_limits_struc lim;
    GEN_RAISE(limits_of(shapes, n, &lim));
    const double W = (double)lim.x_max - lim.x_min, H = (double)lim.y_max - lim.y_min;
    // Example: limits 2000 by 500 give s 500, so the chain tolerance below is min(tol, 25).
    const int s = (int)std::min(W, H);
    /* 3. the exact chain */
    if (chain && all_edges && !(flags & MAT_JOIN_NO_CHAIN)) {
        // A failed chain is not an error here. *out is cleared and the next method runs.
        if (mat__util_chain_to_poly(shapes, n, std::min(tol, s / 20), out) == E_OK)
            return E_OK;
        std::memset(out, 0, sizeof(*out));
    }
    /* 4. grown edges */
    if (levels > 1) {
        // The grown join gets one level fewer. Its result must pass the area test against the
        // whole limits box.
        GEN_RAISE(mat__util_join_grown(shapes, n, s, tol, levels - 1, flags, out));
        unsigned char ok = 0;
        if (out->type == MAT_SHAPE_CONT)
            GEN_RAISE(mat__util_area_ok(out->s.cont, W * H, NULL, flags, &ok));
        if (ok)
            return E_OK;
        drop(out);
    }
    /* 5. polylines */
    if (levels > 0 && all_edges) {
        int done = 0;
        GEN_RAISE(join_by_plines(shapes, n, tol, close & 0xff, levels, W * H, out, &done));
        if (done)
            return E_OK;
    }
    /* 6. again through the connect operation, on a copy with room to close */
    if (flags & (MAT_JOIN_NO_SPREAD | MAT_JOIN_RETRY)) {
        std::vector<mat_shape_struc> copy(shapes, shapes + n);
        copy.resize((size_t)n + 1);
        // The retry runs at levels*100 with close 1, which leads to the connect operation. Its
        // flags are 0, so a retry that falls back here cannot retry again.
        GEN_RAISE(mat__util_shapes_join(copy.data(), n, tol, 1, levels * 100, 0, out));
        unsigned char ok = 0;
        if (out->type == MAT_SHAPE_CONT)
            GEN_RAISE(mat__util_area_ok(out->s.cont, W * H, NULL, flags, &ok));
        if (ok)
            return E_OK;
        drop(out);
    }
    /* 7. the limits box */
    GEN_RAISE(mat__trans_limits_to_rect(&lim, out));
    return E_OK;
}

/* mat__util_shapes_join
 *     The shapes joined into one outline shape at *out: a copy for one shape,
 *     the connect operation's profile for a closed set at levels above 5,
 *     else the methods of the levels; the result simplified within tol/10. */
int mat__util_shapes_join(mat_shape_struc *shapes, int n, int tol, int close, int levels, int flags,
                          mat_shape_struc *out)
{
    GEN_ASSERT(L_PTR(out) && (n <= 0 || L_PTR(shapes)), MAT_UTIL_STATUS_ARG);
    std::memset(out, 0, sizeof(*out));
    if (n <= 0)
        return E_OK;
    if (n == 1) {
        *out = shapes[0];
        if (out->type == MAT_SHAPE_CONT)
            GEN_RAISE(mat__cont_dup(shapes[0].s.cont, &out->s.cont, __FILE__, __LINE__));
        return E_OK;
    }
    bool connected = false;
    if ((close & 0xff) && levels > 5) {
        std::vector<mat_shape_struc> edges;
        // The reserve is at least 100 and at most one million shapes.
        edges.reserve((size_t)std::min(std::max(2 * n, 100), 1000000));
        for (int i = 0; i < n; i++) {
            if (is_edge(shapes[i]))
                edges.push_back(shapes[i]);
            else
                GEN_RAISE(area_edges(shapes[i], &edges));
        }
        mat_cont_struc *prof = NULL;
        // The largest gap bridged is tol*levels*2; for example, tol 10 at levels 600 gives 12000.
        // A failing status is not raised: the methods of the levels run instead.
        int st = mat__util_connect_shapes(edges.data(), (int)edges.size(), tol * levels * 2, &prof);
        if (st == E_OK && L_PTR(prof))
            set_cont_shape(out, prof);
        connected = st == E_OK;
    }
    if (!connected)
        GEN_RAISE(mat__util_shapes_join_levels(shapes, n, tol, close, levels, flags, out));
    // Only a produced shape is simplified, with tol/10 in integer division; for example, tol 25
    // gives 2.
    if (out->type != 0)
        GEN_RAISE(mat__util_shape_simplify(out, tol / 10));
    return E_OK;
}
