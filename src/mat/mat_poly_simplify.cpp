/* mat_poly_simplify.cpp
 *     Simplifying a polygon within a tolerance: a polygon that is a circle
 *     within the tolerance becomes one full-circle curve; otherwise nearly
 *     collinear segments are merged and, above 500 units, arcs are fitted,
 *     short edges absorbed and neighbours joined (mat_poly_simplify_arcs.cpp)
 *     over a table of the edges, from which the new polygon is built. The
 *     polygon keeps its direction. Shrinking by 10 units closes the group. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#define SIMP_SHORT_SEG 500   /* a segment's chord under this in x and y is short */
#define SIMP_SHORT_CURVE 300 /* the same for a curve */
#define SIMP_TABLE_CAP 1000000
#define SIMP_LINE_MIN 100 /* a collinear group starts at a segment this long */
#define SIMP_LINE_DEV 5.0 /* units the shorter segment may deviate at its far end */
#define SIMP_ANGLE_MIN 0.0001
#define SIMP_CIRCLE_IP 4
#define SIMP_ARC_TOL 500 /* above this tolerance arcs are fitted */

static const double TWO_PI = 6.283185307179586;

/* The edge table and the circle test's point set live between calls. */
static mat_simp_edge_struc *simp_table = NULL;
static int simp_table_alloc = 0;
static mat_ip_struc simp_ip;
static bool simp_ip_ready = false;

/* mat__poly_simp_edge_geom
 *     Recomputes an entry's chord direction, deltas, length and short flag
 *     from its end points. */
void mat__poly_simp_edge_geom(mat_simp_edge_struc *edge)
{
    edge->dx = (double)edge->pe.x - edge->ps.x;
    edge->dy = (double)edge->pe.y - edge->ps.y;
    edge->len = std::hypot(edge->dx, edge->dy);
    edge->angle = edge->dx == 0 && edge->dy == 0 ? 0 : std::atan2(edge->dy, edge->dx);
    double lim = edge->type == MAT_CONT_TYPE_CURVE ? SIMP_SHORT_CURVE : SIMP_SHORT_SEG;
    edge->is_short = std::max(std::fabs(edge->dx), std::fabs(edge->dy)) < lim;
    if (edge->type == MAT_CONT_TYPE_CURVE && PT_EQ_INT(edge->ps, edge->pe))
        edge->is_short = 0;
}

/* The table's entries for the edges of a checked polygon, with their
 * geometry when geom is set (else the geometry fields are left 0). */
static int table_fill(const mat_poly_struc *poly_p, mat_simp_edge_struc **edges, int *num_edges, int *num_alloc_edges,
                      bool geom)
{
    // clang-format off
    GEN_ASSERT(L_PTR(poly_p)&& C_LEGAL_POLY(poly_p), MAT_POLY_STATUS_ARG);
    // clang-format on
    GEN_ASSERT(L_PTR(edges) && L_PTR(num_edges) && L_PTR(num_alloc_edges), MAT_POLY_STATUS_ARG);
    int n = C_POLY_NEDGE(poly_p);
    if (n > *num_alloc_edges || !L_PTR(*edges)) {
        int grow = std::max(std::min(2 * *num_alloc_edges, SIMP_TABLE_CAP), n);
        if (grow < 1)
            grow = 1;
        void *_new_buf = gen__mem_realloc(*edges, (int)(sizeof(mat_simp_edge_struc) * grow), 0, __FILE__, __LINE__);
        GEN_ASSERT(L_PTR(_new_buf), MAT_POLY_STATUS_ALLOC);
        *edges = (mat_simp_edge_struc *)_new_buf;
        *num_alloc_edges = grow;
    }
    for (int i = 0; i < n; i++) {
        const mat_cont_struc *rec = &poly_p[MAT_CONT_POLY_HDR_NUM + i];
        GEN_ASSERT(C_LEGAL_EDGE(rec), MAT_POLY_STATUS_ARG);
        mat_simp_edge_struc &e = (*edges)[i];
        std::memset(&e, 0, sizeof e);
        e.type = C_TYPE(rec);
        e.ps = rec->e.seg.ps;
        e.pe = rec->e.seg.pe;
        if (e.type == MAT_CONT_TYPE_CURVE) {
            e.pc = rec->e.curve.pc;
            e.cw = MAT_CURVE_IS_CW(rec->e.curve) ? 1 : 0;
        }
        e.status = 0;
        if (geom)
            mat__poly_simp_edge_geom(&e);
    }
    *num_edges = n;
    return E_OK;
}

/* mat__poly_simplify_table
 *     One entry per edge of a checked polygon into the table at *edges, which
 *     grows (to twice its size up to 1,000,000 entries, or to the size needed).
 * Returns 0, 20001 for a bad argument, 20002 when the table cannot grow. */
int mat__poly_simplify_table(const mat_poly_struc *poly_p, mat_simp_edge_struc **edges, int *num_edges,
                             int *num_alloc_edges)
{
    GEN_RAISE(table_fill(poly_p, edges, num_edges, num_alloc_edges, true));
    return E_OK;
}

/* Whether the shorter of two segments leaves the other's direction by less
 * than 5 units at its far end (never less than 0.0001 radians). */
static bool near_collinear(double diff, double len1, double len2)
{
    double lim = std::max(SIMP_LINE_DEV / std::min(len1, len2), SIMP_ANGLE_MIN);
    return diff < lim;
}

/* Whether two segments a before b plainly do not open a collinear group,
 * from their chords alone: a is shorter than the group's first segment must
 * be, or the angle between the chords is larger than the group allows (the
 * sine of the angle, which is no larger than the angle, exceeds the bound
 * with a margin far above the rounding of the products). Undecided pairs
 * (false) are measured as the walk measures them. */
static bool plainly_apart(const mat_simp_edge_struc &a, const mat_simp_edge_struc &b)
{
    const double ax = (double)a.pe.x - a.ps.x, ay = (double)a.pe.y - a.ps.y;
    const double bx = (double)b.pe.x - b.ps.x, by = (double)b.pe.y - b.ps.y;
    const double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
    if (la < SIMP_LINE_MIN * 0.999)
        return true;
    const double lim = std::max(SIMP_LINE_DEV / std::min(la, lb), SIMP_ANGLE_MIN);
    return std::fabs(ax * by - ay * bx) > 1.001 * lim * la * lb;
}

/* mat__poly_simplify_lines over a table whose entries' geometry is made
 * where the walk first needs it (made marks the entries that have it); with
 * made null every entry has it. */
static void lines_walk(mat_simp_edge_struc *edges, int num, int *num_ignored, std::vector<char> *made)
{
    auto need = [&](int i) {
        if (made && !(*made)[(size_t)i]) {
            mat__poly_simp_edge_geom(&edges[i]);
            (*made)[(size_t)i] = 1;
        }
    };
    int q = -1;
    for (int p = 1; p < num; p++) {
        mat_simp_edge_struc &ep = edges[p];
        bool opens = false, joins = false;
        if (q < 0) {
            const mat_simp_edge_struc &er = edges[p - 1];
            if (er.type != MAT_CONT_TYPE_SEG || ep.type != MAT_CONT_TYPE_SEG)
                continue;
            if (made && plainly_apart(er, ep))
                continue;
            need(p - 1);
            need(p);
            opens = er.len >= SIMP_LINE_MIN && near_collinear(std::fabs(ep.angle - er.angle), ep.len, er.len);
            if (!opens)
                continue;
            q = p - 1;
            edges[q].status = 2;
        } else {
            need(p);
            double diff = std::fabs(ep.angle - edges[q].angle);
            if (diff > TWO_PI - SIMP_ANGLE_MIN)
                diff = TWO_PI - diff;
            joins = ep.type == MAT_CONT_TYPE_SEG && near_collinear(diff, edges[q].len, ep.len);
        }
        mat_simp_edge_struc &eq = edges[q];
        if (opens || joins) {
            /* p is dropped; the head runs on to its end, the last entry's
             * end is taken after the walk */
            ep.status = 1;
            (*num_ignored)++;
            if (p == num - 1)
                continue;
            eq.pe = ep.pe;
        } else {
            eq.pe = ep.ps;
            q = -1;
        }
        mat__poly_simp_edge_geom(&eq);
    }
    if (q >= 0) {
        edges[q].pe = edges[num - 1].pe;
        mat__poly_simp_edge_geom(&edges[q]);
    }
}

/* mat__poly_simplify_lines
 *     Merges runs of nearly collinear segments into their first one; the
 *     dropped entries are counted into *num_ignored.
 * Returns 0, or 20001 for a bad argument. */
int mat__poly_simplify_lines(mat_simp_edge_struc *edges, int num, int *num_ignored)
{
    GEN_ASSERT(L_PTR(edges) && L_PTR(num_ignored), MAT_POLY_STATUS_ARG);
    if (num < 2)
        return E_OK;
    lines_walk(edges, num, num_ignored, NULL);
    return E_OK;
}

/* mat__poly_simplify_rebuild
 *     A new closed polygon of the entries not dropped; each edge ends where the
 *     next kept entry starts. Returns 0, 20001 for a bad argument, or a raised
 *     status. */
int mat__poly_simplify_rebuild(const mat_simp_edge_struc *edges, int num, mat_poly_struc **l_poly)
{
    GEN_ASSERT(L_PTR(l_poly) && L_PTR(edges), MAT_POLY_STATUS_ARG);
    mat_poly_struc *np = NULL;
    GEN_RAISE(mat__poly_alloc(num + MAT_CONT_POLY_HDR_NUM, &np, __FILE__, __LINE__));
    int st = E_OK;
    for (int i = 0; i < num && st == E_OK; i++) {
        const mat_simp_edge_struc &e = edges[i];
        if (e.status == 1)
            continue;
        mat_cont_struc rec;
        std::memset(&rec, 0, sizeof rec);
        int type = e.status == 3 || e.status == 4 ? MAT_CONT_TYPE_CURVE : e.type;
        C_SET_TYPE(&rec, type);
        rec.e.seg.ps = e.ps;
        rec.e.seg.pe = e.pe;
        if (type == MAT_CONT_TYPE_CURVE) {
            rec.e.curve.pc = e.pc;
            bool cw = e.status == 3 || (e.status != 4 && e.cw);
            rec.e.curve.flags = cw ? MAT_CURVE_CW : 0u;
        }
        st = mat__poly_add_edges(&np, &rec, 1);
    }
    if (st == E_OK)
        st = mat__poly_close(np);
    if (st != E_OK) {
        mat__poly_free(np);
        GEN_RAISE(st);
    }
    *l_poly = np;
    return E_OK;
}

/* Whether any edge of the polygon meets the circle. */
static int edges_meet_circle(const mat_poly_struc *poly, const mat_circle_struc *circle, bool *meets_p)
{
    *meets_p = false;
    for (int i = 0; i < C_POLY_NEDGE(poly) && !*meets_p; i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (C_TYPE(e) == MAT_CONT_TYPE_CURVE) {
            GEN_RAISE(mat__int_circle_curve(circle, &e->e.curve, &simp_ip, 0));
        } else {
            mat_seg_struc s = {e->e.seg.ps, e->e.seg.pe};
            GEN_RAISE(mat__int_seg_circle(&s, circle, &simp_ip, 0));
        }
        *meets_p = simp_ip.num > 0;
    }
    return E_OK;
}

/* mat__poly_simplify_circle
 *     Whether the polygon is a circle within tol: its box nearly square, every
 *     vertex and edge strictly between the radii r - tol and r + tol about the
 *     box centre. *circle_p is set when *ok_p is.
 * Returns 0, 20001 for a bad argument, or a raised status. */
int mat__poly_simplify_circle(const mat_poly_struc *poly, int tol, mat_circle_struc *circle_p, int *ok_p)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly) && L_PTR(circle_p) && L_PTR(ok_p), MAT_POLY_STATUS_ARG);
    *ok_p = 0;
    if (C_POLY_NEDGE(poly) <= 3)
        return E_OK;
    const mat_limits_struc &l = C_POLY_LIMITS(poly);
    int64_t w = (int64_t)l.x_max - l.x_min, h = (int64_t)l.y_max - l.y_min;
    if (std::llabs(w - h) > 2 * (int64_t)tol || w <= 0 || h <= 0)
        return E_OK;
    double ratio = (double)w / (double)h;
    if (ratio < 0.8 || ratio > 1.25)
        return E_OK;
    int64_t cx = l.x_min + w / 2, cy = l.y_min + h / 2, r = (w + h) / 4;
    int64_t rin = r - tol;
    if (rin < 1)
        rin = 100;
    int64_t rout = rin + 2 * (int64_t)tol;
    double in2 = (double)rin * rin, out2 = (double)rout * rout;
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        const mat_point_struc &p = poly[MAT_CONT_POLY_HDR_NUM + i].e.seg.ps;
        double dx = (double)p.x - cx, dy = (double)p.y - cy;
        double d2 = dx * dx + dy * dy;
        if (!(d2 > in2 && d2 < out2))
            return E_OK;
    }
    if (!simp_ip_ready) {
        std::memset(&simp_ip, 0, sizeof simp_ip);
        GEN_RAISE(mat__int_init(&simp_ip, SIMP_CIRCLE_IP));
        simp_ip_ready = true;
    }
    bool meets = false;
    mat_circle_struc inner = {{(int32_t)cx, (int32_t)cy}, (int32_t)rin};
    GEN_RAISE(edges_meet_circle(poly, &inner, &meets));
    if (meets)
        return E_OK;
    mat_circle_struc outer = {{(int32_t)cx, (int32_t)cy}, (int32_t)std::min<int64_t>(rout, MAXINT)};
    GEN_RAISE(edges_meet_circle(poly, &outer, &meets));
    if (meets)
        return E_OK;
    *circle_p = {{(int32_t)cx, (int32_t)cy}, (int32_t)r};
    *ok_p = 1;
    return E_OK;
}

/* Replaces the caller's polygon by a full circle of the same direction. */
static int replace_by_circle(mat_poly_struc **poly_p, const mat_circle_struc *circle)
{
    mat_cont_struc *np = NULL;
    GEN_RAISE(mat__cont_circle_to_cont(circle, &np));
    if (!C_POLY_ISLAND(*poly_p)) {
        int st = mat__poly_reverse(np);
        if (st != E_OK) {
            mat__poly_free(np);
            GEN_RAISE(st);
        }
    }
    mat__poly_free(*poly_p);
    *poly_p = np;
    return E_OK;
}

/* The table passes; the number of dropped entries into *dropped_p. */
static int run_passes(const mat_poly_struc *poly, int tol, int factor, int max_radius, int flag, int *num_p,
                      int *dropped_p)
{
    if (tol <= SIMP_ARC_TOL) {
        /* the line merge is the only pass: an entry's geometry is made only
         * where the walk cannot tell its pair apart from the chords alone */
        GEN_RAISE(table_fill(poly, &simp_table, num_p, &simp_table_alloc, false));
        if (*num_p >= 2) {
            static std::vector<char> made;
            made.assign((size_t)*num_p, 0);
            lines_walk(simp_table, *num_p, dropped_p, &made);
        }
        return E_OK;
    }
    GEN_RAISE(mat__poly_simplify_table(poly, &simp_table, num_p, &simp_table_alloc));
    int num = *num_p;
    GEN_RAISE(mat__poly_simplify_lines(simp_table, num, dropped_p));
    GEN_RAISE(mat__poly_simplify_arcs(poly, simp_table, num, tol, factor, max_radius, tol / 4, flag, dropped_p));
    GEN_RAISE(mat__poly_simplify_short(poly, simp_table, num, tol, flag, dropped_p));
    GEN_RAISE(mat__poly_simplify_join(poly, simp_table, num, tol, dropped_p));
    return E_OK;
}

/* mat__poly_simplify
 *     Replaces a checked polygon by a simplified one within tol: a full circle
 *     when it is one, else the polygon rebuilt from the table passes (factor,
 *     max_radius and flag steer the arc fitting above 500 units). When nothing
 *     can be dropped the polygon is left as it is; on any failure too.
 * Returns 0, 20001 for a bad polygon or a result of the other direction, or a
 * raised status. */
int mat__poly_simplify(mat_poly_struc **poly_p, int tol, int factor, int max_radius, int flag)
{
    GEN_ASSERT(L_PTR(poly_p) && L_PTR(*poly_p) && C_LEGAL_POLY(*poly_p), MAT_POLY_STATUS_ARG);
    mat_circle_struc circle;
    int ok = 0;
    GEN_RAISE(mat__poly_simplify_circle(*poly_p, tol, &circle, &ok));
    if (ok) {
        GEN_RAISE(replace_by_circle(poly_p, &circle));
        return E_OK;
    }
    int num = 0, dropped = 0;
    GEN_RAISE(run_passes(*poly_p, tol, factor, max_radius, flag, &num, &dropped));
    if (dropped == 0)
        return E_OK;
    mat_poly_struc *l_poly = NULL;
    GEN_RAISE(mat__poly_simplify_rebuild(simp_table, num, &l_poly));
    if (C_POLY_ISLAND(l_poly) != C_POLY_ISLAND(*poly_p)) {
        gen__log_echo_off();
        gen__log_report("INTERNAL",
                        "((((mat_cont_struc *) (l_poly))->e.poly.flags.is_island) == (((mat_cont_struc *) "
                        "(*poly_p))->e.poly.flags.is_island)) at %s %d\n",
                        __FILE__, __LINE__);
        gen__log_echo_on();
        mat__poly_free(l_poly);
        return MAT_POLY_STATUS_ARG;
    }
    mat__poly_free(*poly_p);
    *poly_p = l_poly;
    return E_OK;
}

/* mat__poly_shrink_10
 *     The polygon offset inwards by 10 units into a new polygon. */
int mat__poly_shrink_10(const mat_poly_struc *poly, mat_poly_struc **new_p)
{
    GEN_RAISE(mat__poly_shrink(poly, -10, new_p));
    return E_OK;
}
