/* dml_fsymlib_fill_outline.cpp
 *     Stroke layouts read from the symbol's own outline: the contour-parallel
 *     passes over its islands, the square replacement strokes on its straight
 *     axis-parallel parts, and the fillers of the diamond, octagon, chamfered
 *     rectangle, thermal and moire families. The outline is the symbol
 *     layer's features that the dispatcher collected (f_fill). */
#include "dml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#define FILL_ARGS_OK (L_PTR(sym_struc) && L_PTR(dml_fill_setup) && VALID_DARRAY(la))
#define IS_BETWEEN(a, x, b) ((a) <= (x) && (x) <= (b))
#define MAX_EDGE_IN_SPECIAL 20

/* ---- Small pieces ---- */

static int fill_add(dml_fill_la_struc *la, int x1, int y1, int x2, int y2, int w)
{
    dml_fill_line l = {x1, y1, x2, y2, w};
    GEN_RAISE(dml__fsymlib_la_add(la, &l, 30));
    return E_OK;
}

/* Half away from zero. */
static int round_away(double v)
{
    return (int)(v >= 0 ? v + 0.5 : v - 0.5);
}

static int nedges(const mat_poly_struc *p)
{
    return L_PTR(p) ? C_POLY_NEDGE(p) : 0;
}

static const mat_cont_struc *edge_at(const mat_poly_struc *p, int i)
{
    return &p[MAT_CONT_POLY_HDR_NUM + i];
}

/* An edge or stroke along an axis: one extent at most 10 units, the other more. */
static bool axis_parallel(int x1, int y1, int x2, int y2)
{
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    return (dx <= 10 && dy > 10) || (dy <= 10 && dx > 10);
}

/* The square stroke covering a box: along its longer side, its side the
 * shorter one (halved, then doubled), its ends on the box's ends. */
static dml_fill_line cover_box(int L, int B, int R, int T)
{
    int w = R - L, h = T - B;
    if (w > h)
        return {L + h / 2, B + h / 2, R - h / 2, B + h / 2, 2 * (h / 2) + 1};
    return {L + w / 2, B + w / 2, L + w / 2, T - w / 2, 2 * (w / 2) + 1};
}

/* The box a stroke paints: the limits of its ends widened by half its tool word. */
static void stroke_box(const dml_fill_line &l, int grow, int *L, int *B, int *R, int *T)
{
    *L = std::min(l.x1, l.x2) - grow;
    *R = std::max(l.x1, l.x2) + grow;
    *B = std::min(l.y1, l.y2) - grow;
    *T = std::max(l.y1, l.y2) + grow;
}

/* Drops the strokes whose tool word is 0 or 1, the others keep their order. */
static void la_compact(dml_fill_la_struc *la)
{
    int n = 0;
    for (int i = 0; i < la->num; i++)
        if (la->lines[i].w > 1)
            la->lines[n++] = la->lines[i];
    la->num = n;
}

/* Offsets the island inwards by dist > 0 (NULL when nothing is left). */
static int shrink_by(const mat_poly_struc *island, int dist, mat_poly_struc **out_p)
{
    *out_p = nullptr;
    GEN_ASSERT(dist > 0, DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(mat__poly_shrink(island, -dist, out_p));
    return E_OK;
}

/* The outline's checks: at least one feature, consistent counts, round or square symbols. */
static int outline_check(const dml_f_fill *f_fill)
{
    GEN_ASSERT(L_PTR(f_fill), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(f_fill->f) && L_PTR(f_fill->num_f) && L_PTR(f_fill->num_alloc_f), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(*f_fill->f) && (*f_fill->num_f) > 0, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT((*f_fill->num_f)<= (*f_fill->num_alloc_f), DML_FSYMLIB_STATUS_ARG);
    const dml_f_struc *f_in = *f_fill->f;
    for (int i = 0; i < *f_fill->num_f; i++)
        GEN_ASSERT(F_SYM_TYPE(&f_in[i]) == DML_F_SYM_ROUND || F_SYM_TYPE(&f_in[i]) == DML_F_SYM_SQUARE,
                   DML_FSYMLIB_STATUS_ARG);
    return E_OK;
}

/* Every island of every surface of the outline, in order; a hole ends the walk
 * with 42001 (no report). */
template <class Fn> static int each_island(const dml_f_fill *f_fill, Fn fn)
{
    GEN_RAISE(outline_check(f_fill));
    const dml_f_struc *f_in = *f_fill->f;
    for (int i = 0; i < *f_fill->num_f; i++) {
        if (F_TYPE(&f_in[i]) != DML_F_TYPE_SURFACE || !L_PTR(F_SURFACE_CONT(&f_in[i])))
            continue;
        mat_cont_struc *cont = F_SURFACE_CONT(&f_in[i]);
        int ind = 0;
        mat_poly_struc *poly = nullptr;
        GEN_RAISE(mat__cont_next_poly(cont, &ind, &poly));
        while (L_PTR(poly)) {
            if (!C_POLY_ISLAND(poly))
                return DML_FSYMLIB_STATUS_ARG;
            GEN_RAISE(fn(poly));
            GEN_RAISE(mat__cont_next_poly(cont, &ind, &poly));
        }
    }
    return E_OK;
}

/* ---- The contour-parallel fill ---- */

/* dml__fsymlib_fill_poly_min_sin
 *     The smallest corner factor of a polygon of at most 20 edges: the sine of
 *     half the corner angle between two segments, 0.6 between a segment and an
 *     arc, larger values after a left turn. A pair of two arcs gives none. */
int dml__fsymlib_fill_poly_min_sin(const mat_poly_struc *poly, double *out)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(out), DML_FSYMLIB_STATUS_ARG);
    int nedges = C_POLY_NEDGE(poly);
    GEN_ASSERT(nedges <= MAX_EDGE_IN_SPECIAL, DML_FSYMLIB_STATUS_ARG);
    struct kept {
        bool arc;
        double sx, sy, ex, ey; /* unit directions at the start and at the end */
    };
    std::vector<kept> k;
    for (int i = 0; i < nedges; i++) {
        const mat_cont_struc *e = edge_at(poly, i);
        if (C_TYPE(e) == MAT_CONT_TYPE_SEG) {
            double dx = e->e.seg.pe.x - e->e.seg.ps.x, dy = e->e.seg.pe.y - e->e.seg.ps.y;
            double len = std::hypot(dx, dy);
            if (std::lround(len) < 100)
                continue;
            len += 0.5;
            k.push_back({false, dx / len, dy / len, dx / len, dy / len});
        } else if (C_TYPE(e) == MAT_CONT_TYPE_CURVE) {
            mat_curve_struc c = e->e.curve;
            double w = 0, ang = 0, sweep = 0;
            GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
            if (std::lround(w * 0.5 * std::fabs(sweep)) < 100)
                continue;
            bool cw = MAT_CURVE_IS_CW(e->e.curve);
            auto tangent = [&](mat_point_struc p, double *tx, double *ty) {
                double dx = p.x - e->e.curve.pc.x, dy = p.y - e->e.curve.pc.y;
                double len = std::max(std::hypot(dx, dy), 1.0);
                *tx = cw ? dy / len : -dy / len;
                *ty = cw ? -dx / len : dx / len;
            };
            kept kk{true, 0, 0, 0, 0};
            tangent(e->e.curve.ps, &kk.sx, &kk.sy);
            tangent(e->e.curve.pe, &kk.ex, &kk.ey);
            k.push_back(kk);
        }
    }
    double min_vp = 2.0;
    int nk = (int)k.size();
    for (int i = 0; i < nk; i++) {
        const kept &a = k[i], &b = k[(i + 1) % nk];
        if (a.arc && b.arc)
            continue;
        double cross = a.ex * b.sy - a.ey * b.sx;
        double v;
        if (cross > 1e-6)
            v = a.arc ? 1.0 : 2.0;
        else if (!a.arc && !b.arc)
            v = std::sqrt(std::clamp((1.0 + a.ex * b.sx + a.ey * b.sy) * 0.5, 0.0, 1.0));
        else
            v = 0.6;
        min_vp = std::min(min_vp, v);
    }
    GEN_ASSERT(IS_BOUNDED(min_vp, 1.0), DML_FSYMLIB_STATUS_ARG);
    *out = min_vp;
    return E_OK;
}

/* dml__fsymlib_fill_next_radius
 *     The tool radius of the next pass, from the sharpest corner and the
 *     current radius. Returns 0 or 43001. */
int dml__fsymlib_fill_next_radius(double sin_half_fi, const dml_fill_setup *dml_fill_setup, int cur_r, int *out)
{
    GEN_ASSERT(L_PTR(dml_fill_setup) && L_PTR(out), DML_FSYMLIB_STATUS_FILL);
    GEN_ASSERT(cur_r > 0 && sin_half_fi >= 0.0 && sin_half_fi < 1.0, DML_FSYMLIB_STATUS_FILL);
    const int ov = FILL_OVERLAP;
    int half = dml_fill_setup->max_round / 2;
    if (cur_r > half - ov) {
        *out = dml_fill_setup->max_round - ov;
        return E_OK;
    }
    double f = (2.0 * cur_r - sin_half_fi * ov) / (1 - sin_half_fi);
    if (f < 2.0 * cur_r)
        f = 2.0 * cur_r / (1 - sin_half_fi);
    int s = 0;
    GEN_RAISE(dml__fsymlib_fill_snap_size(f, 0, &s));
    *out = std::min(s, half - ov);
    return E_OK;
}

/* dml__fsymlib_fill_arc_end
 *     The piece of an arc edge (radius m) that a round tool of radius r strokes
 *     from its start into the arc (at_start) or from inside it to its end.
 *     *ok_p is 0 when a clockwise arc needs no piece. */
int dml__fsymlib_fill_arc_end(const mat_curve_struc *arc, int r, double m, int at_start, int *ok_p,
                              mat_curve_struc *out)
{
    const mat_curve_struc *arc_p = out;
    GEN_ASSERT(L_PTR(arc)&&L_PTR(arc_p), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(ok_p), DML_FSYMLIB_STATUS_ARG);
    *ok_p = 1;
    bool cw = MAT_CURVE_IS_CW(*arc);
    double t = 4.0 * r, o = cw ? m + r : m - r;
    if (cw && o / 2 <= t) {
        *ok_p = 0;
        return E_OK;
    }
    double G = cw ? std::sqrt(o * (o - 2 * t)) / o : std::sqrt(o * (o + 2 * t)) / o;
    mat_point_struc end = at_start ? arc->ps : arc->pe;
    double dx = end.x - arc->pc.x, dy = end.y - arc->pc.y;
    double ux = cw ? t * dy / o : -(t * dy / o), uy = cw ? -(t * dx / o) : t * dx / o;
    double sg = at_start ? 1.0 : -1.0;
    int qx = (int)(arc->pc.x + G * dx + sg * ux), qy = (int)(arc->pc.y + G * dy + sg * uy);
    double ex = qx - arc->pc.x, ey = qy - arc->pc.y;
    double len = std::sqrt(ex * ex + ey * ey) + 0.5;
    GEN_ASSERT(len>0, DML_FSYMLIB_STATUS_ARG);
    mat_point_struc p = {round_away(arc->pc.x + m * ex / len), round_away(arc->pc.y + m * ey / len)};
    *out = *arc;
    if (at_start)
        out->pe = p;
    else
        out->ps = p;
    return E_OK;
}

/* dml__fsymlib_fill_poly_outline
 *     One pass: a round stroke of radius r along every segment, and the two
 *     end pieces of every arc edge that arc_limit lets through. */
int dml__fsymlib_fill_poly_outline(const mat_poly_struc *poly, int r, int arc_limit, int delta, dml_fill_la_struc *la)
{
    GEN_ASSERT(L_PTR(poly) && VALID_DARRAY(la), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(r>0, DML_FSYMLIB_STATUS_ARG);
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        const mat_cont_struc *e = edge_at(poly, i);
        if (C_TYPE(e) == MAT_CONT_TYPE_SEG) {
            GEN_RAISE(fill_add(la, e->e.seg.ps.x, e->e.seg.ps.y, e->e.seg.pe.x, e->e.seg.pe.y, 2 * r));
            continue;
        }
        if (C_TYPE(e) != MAT_CONT_TYPE_CURVE || !(arc_limit <= 0 || 3 * arc_limit / 2 >= r))
            continue;
        const mat_curve_struc &arc = e->e.curve;
        double arc_w = std::hypot((double)arc.ps.x - arc.pc.x, (double)arc.ps.y - arc.pc.y) + 0.5;
        GEN_ASSERT(arc_w >r, DML_FSYMLIB_STATUS_ARG);
        mat_curve_struc whole = arc;
        double w0 = 0, a0 = 0, s0 = 0;
        GEN_RAISE(mat__trans_curve_angles(0, &whole, &w0, &a0, &s0));
        for (int at_start = 1; at_start >= 0; at_start--) {
            int ok = 0;
            mat_curve_struc piece{};
            GEN_RAISE(dml__fsymlib_fill_arc_end(&arc, r, arc_w, at_start, &ok, &piece));
            if (!ok)
                continue;
            mat_curve_struc tmp = piece;
            double w = 0, ang = 0, sweep = 0;
            GEN_RAISE(mat__trans_curve_angles(0, &tmp, &w, &ang, &sweep));
            if (std::fabs(sweep) > std::fabs(s0) / 2) {
                double half = s0 / 2;
                double start = at_start ? ang : ang + sweep - half;
                piece.pc = arc.pc;
                GEN_RAISE(mat__trans_curve_angles(1, &piece, &w, &start, &half));
            }
            GEN_RAISE(dml__fsymlib_fill_arc(&piece, r, delta, la));
        }
    }
    return E_OK;
}

/* dml__fsymlib_fill_point_pairs
 *     One round stroke of radius r between the points of each pair. */
int dml__fsymlib_fill_point_pairs(const mat_point_struc *pt, int num, int r, dml_fill_la_struc *la)
{
    if (!(( num >= 2)&& ( num % 2 == 0))) {
        gen__log_report("INTERNAL", "(( num >= 2)&& ( num %% 2 == 0)) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return DML_FSYMLIB_STATUS_ARG;
    }
    GEN_ASSERT(L_PTR(pt), DML_FSYMLIB_STATUS_ARG);
    for (int i = 0; i + 1 < num; i += 2)
        GEN_RAISE(fill_add(la, pt[i].x, pt[i].y, pt[i + 1].x, pt[i + 1].y, 2 * r));
    return E_OK;
}

/* The crossings of the scan lines: a point list and a contour kept for life. */
static mat_ip_struc inside_ip;
static bool inside_ip_made;
static mat_cont_struc *inside_cont;
static int inside_alloc;

static int inside_cont_set(const mat_poly_struc *poly)
{
    int n = C_POLY_NEDGE(poly) + MAT_CONT_CONT_HDR_NUM + MAT_CONT_POLY_HDR_NUM;
    if (inside_alloc < n) {
        if (L_PTR(inside_cont))
            mat__cont_free(inside_cont);
        inside_cont = nullptr;
        inside_alloc = 0;
        GEN_RAISE(mat__cont_alloc(n + 100, &inside_cont, __FILE__, __LINE__));
        inside_alloc = n + 100;
    }
    inside_cont[1] = poly[1];
    std::memcpy(&inside_cont[MAT_CONT_CONT_HDR_NUM], poly, sizeof(mat_cont_struc) * (size_t)(n - 2));
    C_HDR_NREC(inside_cont) = n;
    inside_cont[0].e.hdr.is_inh = 0;
    inside_cont[MAT_CONT_CONT_HDR_NUM].e.poly.flags |= MAT_POLY_ISLAND;
    inside_cont[MAT_CONT_CONT_HDR_NUM].e.poly.next_isl = MAT_CONT_POLY_NULL;
    return E_OK;
}

/* dml__fsymlib_fill_poly_inside
 *     Parallel round strokes of radius r across a polygon, along the longer
 *     side of its box, between its boundary crossings. */
int dml__fsymlib_fill_poly_inside(const mat_poly_struc *poly, int r, dml_fill_la_struc *la)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY_UNCHECKED(poly), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(r>0 && VALID_DARRAY(la), DML_FSYMLIB_STATUS_ARG);
    const int ov = FILL_OVERLAP;
    if (!inside_ip_made) {
        GEN_RAISE(mat__int_init(&inside_ip, 4));
        inside_ip_made = true;
    }
    GEN_RAISE(inside_cont_set(poly));
    mat_limits_struc box = C_POLY_LIMITS(poly);
    int W = box.x_max - box.x_min, H = box.y_max - box.y_min;
    bool horiz = H < W;
    int pos, far;
    if (horiz) {
        pos = H < 2 * r ? (box.y_min + box.y_max) / 2 : (ov < r ? box.y_min + r - 2 * ov : box.y_min + r - ov);
        far = box.y_max;
    } else {
        pos = W < 2 * r ? (box.x_min + box.x_max) / 2 : (ov < r ? box.x_min + r - ov : box.x_min + r);
        far = box.x_max;
    }
    /* the step keeps the lines apart by at least r when the tool is narrower than the overlap */
    int step = std::max(2 * r - ov, r);
    auto scan = [&](int at) -> int {
        mat_seg_struc seg = horiz ? mat_seg_struc{{box.x_min - ov, at}, {box.x_max + ov, at}}
                                  : mat_seg_struc{{at, box.y_min - ov}, {at, box.y_max + ov}};
        int inout = 0;
        GEN_RAISE(mat__int_seg_cont(&seg, inside_cont, 0, 0, -1, &inside_ip, &inout));
        if (inside_ip.num >= 2)
            GEN_RAISE(dml__fsymlib_fill_point_pairs(inside_ip.pt, inside_ip.num, r, la));
        return E_OK;
    };
    for (;;) {
        GEN_RAISE(scan(pos));
        int next = pos + step;
        if (next > far - ov) {
            if (next < far - r)
                GEN_RAISE(scan(far - ov - r));
            break;
        }
        pos = next;
    }
    return E_OK;
}

/* dml__fsymlib_fill_poly_redo
 *     When the offset new_p lost edges against previous, it is replaced by the
 *     island offset by shrink + r, with the radius doubled (or grown towards
 *     rmax) and the total in *shrink_p; else nothing changes. */
int dml__fsymlib_fill_poly_redo(const mat_poly_struc *island, const mat_poly_struc *previous, mat_poly_struc **new_p,
                                int shrink, int r, int rmax, int *r_p, int *shrink_p)
{
    GEN_ASSERT(L_PTR(island) && L_PTR(previous) && L_PTR(new_p) && L_PTR(r_p) && L_PTR(shrink_p),
               DML_FSYMLIB_STATUS_ARG);
    if (nedges(*new_p) >= nedges(previous))
        return E_OK;
    if (L_PTR(*new_p))
        mat__poly_free(*new_p);
    *new_p = nullptr;
    GEN_RAISE(shrink_by(island, shrink + r, new_p));
    *r_p = r > rmax - FILL_OVERLAP ? r + rmax - FILL_OVERLAP : 2 * r;
    *shrink_p = shrink + r;
    return E_OK;
}

/* dml__fsymlib_fill_poly
 *     The passes over one island: offsets inwards by a growing total, each
 *     stroked along its edges with a tool growing from min_round towards
 *     max_round, at most max_shrink deep; with arc_limit below 0 the middle
 *     left over is filled across. Returns 0, 42001, or 42004 when the first
 *     offset leaves nothing. */
int dml__fsymlib_fill_poly(const mat_poly_struc *island, const dml_fill_setup *dml_fill_setup, int max_shrink,
                           int arc_limit, dml_fill_la_struc *la)
{
    const mat_poly_struc *poly = island;
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY_UNCHECKED(poly), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(VALID_DARRAY(la), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(dml_fill_setup), DML_FSYMLIB_STATUS_ARG);
    const int ov = FILL_OVERLAP, t0 = dml_fill_setup->min_round / 2, rmax = dml_fill_setup->max_round / 2;
    const int a = max_shrink;
    int r = t0, s = t0;
    mat_poly_struc *p = nullptr;
    GEN_RAISE(shrink_by(island, s, &p));
    if (!L_PTR(p))
        return DML_FSYMLIB_STATUS_SIZE;
    int status = E_OK, stop = 0, last_s = s, last_r = std::min(r, rmax);
    for (int pass = 0; L_PTR(p); pass++) {
        if (pass >= 1000) {
            status = DML_FSYMLIB_STATUS_ARG;
            break;
        }
        double sn = 0;
        status = dml__fsymlib_fill_poly_min_sin(p, &sn);
        if (status != E_OK)
            break;
        last_s = s;
        last_r = std::min(r, rmax);
        status = dml__fsymlib_fill_poly_outline(p, last_r, arc_limit, t0, la);
        if (status != E_OK || stop)
            break;
        int r_new = 0;
        status = dml__fsymlib_fill_next_radius(sn, dml_fill_setup, r, &r_new);
        if (status != E_OK)
            break;
        int o = r_new - r;
        if (r_new == r)
            o = r == ov ? ov : r - ov;
        if (s + o > a) {
            o = a - s;
            r_new = std::min(o + r, rmax);
            stop = 1;
        }
        int old_s = s, old_r = r;
        s += o;
        r = r_new;
        mat_poly_struc *next = nullptr;
        status = shrink_by(island, s, &next);
        if (status == E_OK && old_s + old_r < a) {
            int s2 = s;
            status = dml__fsymlib_fill_poly_redo(island, p, &next, old_s, old_r, rmax, &r, &s2);
            if (s2 != s)
                stop = 0;
            s = s2;
        }
        mat__poly_free(p);
        p = next;
        if (status != E_OK)
            break;
    }
    if (status == E_OK && arc_limit < 0 && last_s + last_r < a - ov / 2) {
        if (L_PTR(p)) {
            status = dml__fsymlib_fill_poly_inside(p, last_r, la);
        } else {
            mat_poly_struc *mid = nullptr;
            status = shrink_by(island, last_s + last_r, &mid);
            if (status == E_OK && L_PTR(mid))
                status = dml__fsymlib_fill_poly_inside(mid, last_r, la);
            if (L_PTR(mid))
                mat__poly_free(mid);
        }
    }
    if (L_PTR(p))
        mat__poly_free(p);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fsymlib_fill_surface
 *     The contour-parallel fill of one surface, island by island. */
int dml__fsymlib_fill_surface(const mat_cont_struc *contour, const dml_fill_setup *dml_fill_setup, int max_shrink,
                              int arc_limit, dml_fill_la_struc *la)
{
    const mat_cont_struc *cont = contour;
    const dml_fill_la_struc *fill = la;
    GEN_ASSERT(L_PTR(fill)&&L_PTR(cont), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CP(cont), DML_FSYMLIB_STATUS_ARG);
    if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY) {
        GEN_RAISE(dml__fsymlib_fill_poly(cont, dml_fill_setup, max_shrink, arc_limit, la));
        return E_OK;
    }
    int ind = 0;
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(mat__cont_next_poly((mat_cont_struc *)cont, &ind, &poly));
    while (L_PTR(poly)) {
        GEN_ASSERT_QUIET(((((mat_cont_struc *) (poly))->e.poly.flags & MAT_POLY_ISLAND)), DML_FSYMLIB_STATUS_ARG);
        GEN_RAISE(dml__fsymlib_fill_poly(poly, dml_fill_setup, max_shrink, arc_limit, la));
        GEN_RAISE(mat__cont_next_poly((mat_cont_struc *)cont, &ind, &poly));
    }
    return E_OK;
}

/* dml__fsymlib_fill_surfaces
 *     The contour-parallel fill of every surface of the outline. */
int dml__fsymlib_fill_surfaces(const dml_f_fill *f_fill, const dml_fill_setup *dml_fill_setup, int max_shrink,
                               int arc_limit, dml_fill_la_struc *la)
{
    const ::dml_fill_setup *setup = dml_fill_setup;
    GEN_ASSERT(L_PTR(f_fill)&&L_PTR(setup)&&( max_shrink > 0 ), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(VALID_DARRAY(la), DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(outline_check(f_fill));
    const dml_f_struc *f_in = *f_fill->f;
    for (int i = 0; i < *f_fill->num_f; i++)
        if (F_TYPE(&f_in[i]) == DML_F_TYPE_SURFACE && L_PTR(F_SURFACE_CONT(&f_in[i])))
            GEN_RAISE(dml__fsymlib_fill_surface(F_SURFACE_CONT(&f_in[i]), setup, max_shrink, arc_limit, la));
    return E_OK;
}

/* ---- Replacement strokes ---- */

/* dml__fsymlib_repl_strips
 *     A square stroke over the rectangle between each pair of facing parallel
 *     axis-parallel edges of every island; a positive width_limit keeps those
 *     of half side at most width_limit/2 + 10, -1 keeps all, 0 makes none. */
int dml__fsymlib_repl_strips(const dml_f_fill *f_fill, int width_limit, dml_fill_la_struc *repl)
{
    dml_fill_la_struc *slines = repl;
    GEN_ASSERT(VALID_DARRAY(slines), DML_FSYMLIB_STATUS_ARG);
    if (width_limit == 0)
        return E_OK;
    return each_island(f_fill, [&](const mat_poly_struc *poly) -> int {
        GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY_UNCHECKED(poly), DML_FSYMLIB_STATUS_ARG);
        int n = C_POLY_NEDGE(poly);
        for (int i = 0; i < n; i++) {
            const mat_cont_struc *ei = edge_at(poly, i);
            if (C_TYPE(ei) != MAT_CONT_TYPE_SEG)
                continue;
            const auto &a = ei->e.seg;
            if (!axis_parallel(a.ps.x, a.ps.y, a.pe.x, a.pe.y))
                continue;
            bool horiz = std::abs(a.pe.y - a.ps.y) <= 10;
            for (int j = i + 1; j < n; j++) {
                const mat_cont_struc *ej = edge_at(poly, j);
                if (C_TYPE(ej) != MAT_CONT_TYPE_SEG)
                    continue;
                const auto &b = ej->e.seg;
                int ca = horiz ? std::abs(a.pe.y - a.ps.y) : std::abs(a.pe.x - a.ps.x);
                int cb = horiz ? std::abs(b.pe.y - b.ps.y) : std::abs(b.pe.x - b.ps.x);
                if (ca >= 10 || cb >= 10)
                    continue;
                auto lo = [&](const mat_cont_seg_struc &s) { return horiz ? std::min(s.ps.x, s.pe.x) : std::min(s.ps.y, s.pe.y); };
                auto hi = [&](const mat_cont_seg_struc &s) { return horiz ? std::max(s.ps.x, s.pe.x) : std::max(s.ps.y, s.pe.y); };
                auto at = [&](const mat_cont_seg_struc &s) { return horiz ? (s.ps.y + s.pe.y) / 2 : (s.ps.x + s.pe.x) / 2; };
                int s1 = std::max(lo(a), lo(b)), s2 = std::min(hi(a), hi(b));
                if (s2 - s1 <= 9)
                    continue;
                int c1 = std::min(at(a), at(b)), c2 = std::max(at(a), at(b));
                dml_fill_line l = horiz ? cover_box(s1, c1, s2, c2) : cover_box(c1, s1, c2, s2);
                int half = l.w / 2;
                if (half <= 0 || (width_limit > 0 && half > width_limit / 2 + 10))
                    continue;
                GEN_RAISE(dml__fsymlib_la_add(slines, &l, 30));
            }
        }
        return E_OK;
    });
}

/* dml__fsymlib_repl_edges
 *     A square stroke along every axis-parallel edge of every island, as wide
 *     as the parallel strokes of la that touch the edge's line cover. */
int dml__fsymlib_repl_edges(const dml_f_fill *f_fill, const dml_fill_la_struc *la, dml_fill_la_struc *repl)
{
    dml_fill_la_struc *replace = repl;
    GEN_ASSERT(VALID_DARRAY(replace) && VALID_DARRAY(la), DML_FSYMLIB_STATUS_ARG);
    return each_island(f_fill, [&](const mat_poly_struc *poly) -> int {
        for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
            const mat_cont_struc *e = edge_at(poly, i);
            if (C_TYPE(e) != MAT_CONT_TYPE_SEG)
                continue;
            const auto &g = e->e.seg;
            if (!axis_parallel(g.ps.x, g.ps.y, g.pe.x, g.pe.y))
                continue;
            bool horiz = std::abs(g.pe.y - g.ps.y) <= 10;
            /* along: the edge's axis; across: the other coordinate */
            int e1 = horiz ? std::min(g.ps.x, g.pe.x) : std::min(g.ps.y, g.pe.y);
            int e2 = horiz ? std::max(g.ps.x, g.pe.x) : std::max(g.ps.y, g.pe.y);
            int line = horiz ? (g.ps.y + g.pe.y) / 2 : (g.ps.x + g.pe.x) / 2;
            double lo = line, hi = line;
            for (int k = 0; k < la->num; k++) {
                const dml_fill_line &l = la->lines[k];
                if (!axis_parallel(l.x1, l.y1, l.x2, l.y2))
                    continue;
                bool lh = std::abs(l.y2 - l.y1) <= 10;
                if (lh != horiz)
                    continue;
                double D = l.w / 2;
                int s1 = horiz ? std::min(l.x1, l.x2) : std::min(l.y1, l.y2);
                int s2 = horiz ? std::max(l.x1, l.x2) : std::max(l.y1, l.y2);
                double c = horiz ? (l.y1 + l.y2) * 0.5 : (l.x1 + l.x2) * 0.5;
                auto term = [&](double I) { return I > D ? 0.0 : D + std::sqrt(D * D - I * I); };
                double cw = std::min(term(std::max(0, s1 - e1)), term(std::max(0, e2 - s2)));
                if (cw <= 0)
                    continue;
                if (c >= line) {
                    double near = c - D;
                    if (std::fabs(near - line) <= 10)
                        hi = std::max(hi, near + cw);
                } else {
                    double near = c + D;
                    if (std::fabs(near - line) <= 10)
                        lo = std::min(lo, near - cw);
                }
            }
            int ilo = (int)lo, ihi = (int)hi;
            dml_fill_line l = horiz ? cover_box(e1, ilo, e2, ihi) : cover_box(ilo, e1, ihi, e2);
            if ((l.w & ~1) > 21)
                GEN_RAISE(dml__fsymlib_la_add(replace, &l, 30));
        }
        return E_OK;
    });
}

/* dml__fsymlib_repl_merge
 *     Deletes the replacement strokes another one contains (its box widened by
 *     10 units) and joins collinear ones of nearly equal tools that overlap. */
int dml__fsymlib_repl_merge(dml_fill_la_struc *repl)
{
    dml_fill_la_struc *replace = repl;
    GEN_ASSERT(VALID_DARRAY(replace), DML_FSYMLIB_STATUS_ARG);
    dml_fill_line *ln = replace->lines;
    for (int j = 0; j < replace->num; j++) {
        if (ln[j].w <= 1)
            continue;
        const int a = ln[j].w / 2;
        int L1, B1, R1, T1;
        stroke_box(ln[j], a, &L1, &B1, &R1, &T1);
        for (int k = 0; k < replace->num; k++) {
            if (k == j || ln[k].w <= 1)
                continue;
            dml_fill_line &q = ln[k], &p = ln[j];
            const int A = q.w / 2;
            int L2, B2, R2, T2;
            stroke_box(q, A, &L2, &B2, &R2, &T2);
            bool changed = false;
            if (L2 >= L1 - 10 && B2 >= B1 - 10 && R2 <= R1 + 10 && T2 <= T1 + 10) {
                q.w &= 1;
            } else if (std::abs(p.x2 - p.x1) < 10 && std::abs(q.x2 - q.x1) < 10 && std::abs(p.x2 - q.x2) < 10 &&
                       std::abs(a - A) < 10 && IS_BETWEEN(B1, B2, T1)) {
                T1 = std::max(T1, T2);
                changed = true;
            } else if (std::abs(p.y2 - p.y1) < 10 && std::abs(q.y2 - q.y1) < 10 && std::abs(p.y2 - q.y2) < 10 &&
                       std::abs(a - A) < 10 && IS_BETWEEN(L1, L2, R1)) {
                R1 = std::max(R1, R2);
                changed = true;
            }
            if (changed) {
                p = cover_box(L1, B1, R1, T1);
                q.w &= 1;
                stroke_box(p, a, &L1, &B1, &R1, &T1);
            }
        }
    }
    la_compact(replace);
    return E_OK;
}

/* dml__fsymlib_repl_apply
 *     Deletes the strokes of la that a replacement stroke's box holds (with
 *     axis_only only the axis-parallel ones and pads; with inset their painted
 *     box narrowed by ov/8, else their ends), then appends the replacements. */
int dml__fsymlib_repl_apply(dml_fill_la_struc *la, int axis_only, int inset, const dml_fill_la_struc *repl)
{
    const dml_fill_la_struc *replace = repl;
    GEN_ASSERT(VALID_DARRAY(replace) && VALID_DARRAY(la), DML_FSYMLIB_STATUS_ARG);
    const int ov = FILL_OVERLAP;
    for (int j = 0; j < replace->num; j++) {
        int L, B, R, T;
        stroke_box(replace->lines[j], replace->lines[j].w / 2, &L, &B, &R, &T);
        for (int k = 0; k < la->num; k++) {
            dml_fill_line &l = la->lines[k];
            if (l.w <= 1)
                continue;
            if (axis_only && !(std::abs(l.x2 - l.x1) <= 10 || std::abs(l.y2 - l.y1) <= 10))
                continue;
            int l1, b1, r1, t1;
            stroke_box(l, inset ? l.w / 2 - ov / 8 : 0, &l1, &b1, &r1, &t1);
            if (l1 >= L && r1 <= R && b1 >= B && t1 <= T)
                l.w &= 1;
        }
    }
    la_compact(la);
    GEN_RAISE(dml__fsymlib_la_add_arr(la, replace->lines, replace->num));
    return E_OK;
}

/* Keeps the replacement strokes that, their tools narrowed by 200 units, lie
 * inside the thermal's contour (the outline's only feature). */
static int repl_thermal_keep(const mat_cont_struc *cont, dml_fill_la_struc *repl)
{
    mat_shape_struc s1{};
    s1.type = MAT_SHAPE_CONT;
    s1.s.cont = (mat_cont_struc *)cont;
    for (int i = 0; i < repl->num; i++) {
        dml_fill_line &l = repl->lines[i];
        if (l.w <= 1)
            continue;
        mat_shape_struc s2{};
        s2.type = MAT_SHAPE_LINE;
        s2.s.line.seg = {{l.x1, l.y1}, {l.x2, l.y2}};
        s2.s.line.w = std::max((l.w & ~1) - 200, 0) | (l.w & 1);
        mat_dist_struc d{};
        GEN_RAISE(mat__dist_shapes(&s1, &s2, &d, DIST_MODE_FULL));
        if (d.inclusion != MAT_DIST_INC_2_IN_1)
            l.w &= 1;
    }
    la_compact(repl);
    return E_OK;
}

/* The contour of an outline of one surface feature, or null. */
static const mat_cont_struc *single_surface(const dml_f_fill *f_fill)
{
    if (*f_fill->num_f != 1)
        return nullptr;
    const dml_f_struc *f = *f_fill->f;
    return F_TYPE(f) == DML_F_TYPE_SURFACE ? F_SURFACE_CONT(f) : nullptr;
}

/* dml__fsymlib_repl_thermal_square
 *     Candidate square strokes of a square thermal's ring (four corners, four
 *     sides); only those inside the thermal's contour stay. */
int dml__fsymlib_repl_thermal_square(const dml_f_fill *f_fill, int outer, int inner, dml_fill_la_struc *repl)
{
    GEN_ASSERT(VALID_DARRAY(repl), DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(outline_check(f_fill));
    const mat_cont_struc *cont = single_surface(f_fill);
    if (!L_PTR(cont))
        return E_OK;
    int o = outer / 2, i = inner / 2, e = (o - i) / 2, p = o - e, q = i + e, w = 2 * e + 1;
    const dml_fill_line cand[8] = {{-p, -p, -p, -q, w}, {-p, q, -p, p, w},  {q, q, q, p, w},   {q, -p, q, -q, w},
                                   {-p, -p, -p, p, w},  {-p, -p, p, -p, w}, {-p, q, p, q, w},  {q, -p, q, p, w}};
    GEN_RAISE(dml__fsymlib_la_add_arr(repl, cand, 8));
    GEN_RAISE(repl_thermal_keep(cont, repl));
    return E_OK;
}

/* dml__fsymlib_repl_thermal_box
 *     Candidate square strokes of a box thermal's ring; only those inside the
 *     thermal's contour stay. */
int dml__fsymlib_repl_thermal_box(const dml_f_fill *f_fill, int width, int inner_width, int height, int inner_height,
                                  dml_fill_la_struc *repl)
{
    GEN_ASSERT(VALID_DARRAY(repl), DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(outline_check(f_fill));
    const mat_cont_struc *cont = single_surface(f_fill);
    if (!L_PTR(cont))
        return E_OK;
    int a = width / 2, c = height / 2, iw = inner_width / 2, ih = inner_height / 2;
    const dml_fill_line cand[8] = {
        cover_box(-a, -c, -iw, -ih), cover_box(-a, ih, -iw, c), cover_box(iw, ih, a, c), cover_box(iw, -c, a, -ih),
        cover_box(-a, -c, -iw, c),   cover_box(-a, -c, a, -ih), cover_box(-a, ih, a, c), cover_box(iw, -c, a, c)};
    GEN_RAISE(dml__fsymlib_la_add_arr(repl, cand, 8));
    GEN_RAISE(repl_thermal_keep(cont, repl));
    return E_OK;
}

/* ---- Family fillers ---- */

/* The contour-parallel passes, then the replacement strokes of the outline's
 * straight parts: strips (width_limit; the thermal candidates through cand),
 * edges, merged, applied. */
template <class Cand>
static int fill_passes_repl(const dml_fill_setup *setup, dml_f_fill *f_fill, int max_shrink, int arc_limit,
                            int width_limit, Cand cand, int axis_only, int inset, dml_fill_la_struc *la)
{
    dml_fill_la_struc *repl = dml__fsymlib_fill_repl();
    GEN_ASSERT(VALID_DARRAY(repl), DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(dml__fsymlib_fill_surfaces(f_fill, setup, max_shrink, arc_limit, la));
    repl->num = 0;
    GEN_RAISE(dml__fsymlib_repl_strips(f_fill, width_limit, repl));
    GEN_RAISE(cand(repl));
    GEN_RAISE(dml__fsymlib_repl_edges(f_fill, la, repl));
    GEN_RAISE(dml__fsymlib_repl_merge(repl));
    GEN_RAISE(dml__fsymlib_repl_apply(la, axis_only, inset, repl));
    return E_OK;
}

static int no_cand(dml_fill_la_struc *)
{
    return E_OK;
}

/* Makes every stroke from first on a square tool. */
static void la_square_from(dml_fill_la_struc *la, int first)
{
    for (int i = first; i < la->num; i++)
        la->lines[i].w |= 1;
}

/* dml__fsymlib_fill_diamond
 *     Round strokes only: passes from min_round towards max_round, the middle across. */
int dml__fsymlib_fill_diamond(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                              dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    (void)settings;
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_DIAMOND, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(f_fill), DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(dml__fsymlib_fill_surfaces(f_fill, dml_fill_setup, dml_fill_setup->max_round, -1, la));
    return E_OK;
}

/* dml__fsymlib_fill_octagon
 *     Passes along the edges, square strokes over the central bands and the
 *     straight edges; every stroke such a square holds is removed. */
int dml__fsymlib_fill_octagon(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                              dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    (void)settings;
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_OCTAGON, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(f_fill), DML_FSYMLIB_STATUS_ARG);
    int c = sym_struc->u.octagon.corner_size;
    int max_shrink = std::min((int)(c * 0.3535533905932738 + 2 * FILL_OVERLAP), dml_fill_setup->max_round);
    GEN_RAISE(fill_passes_repl(dml_fill_setup, f_fill, max_shrink, -1, -1, no_cand, 0, 0, la));
    return E_OK;
}

/* dml__fsymlib_fill_rect_c
 *     As the octagon; only axis-parallel strokes and pads give way to squares. */
int dml__fsymlib_fill_rect_c(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                             dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    (void)settings;
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_RECT_C, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(f_fill), DML_FSYMLIB_STATUS_ARG);
    const auto &q = sym_struc->u.rect_c;
    double diag = std::sqrt((double)q.width * q.width + (double)q.height * q.height);
    int max_shrink = std::min({q.corner_size, dml_fill_setup->max_round, (int)(0.25 * diag + FILL_OVERLAP)});
    GEN_RAISE(fill_passes_repl(dml_fill_setup, f_fill, max_shrink, -1, -1, no_cand, 1, 0, la));
    return E_OK;
}

/* Nesting of the round thermal filler in itself. */
static int thermal_r_depth;

/* The round thermal of round spoke style: one arc stroke per ring piece. */
static int fill_thermal_r_round(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                                dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    const auto &q = sym_struc->u.thermal_r;
    int OD = q.outer, ID = q.inner, n = q.num_spokes, g = q.gap;
    int sym = (int)std::lround((OD - ID) * 0.5);
    GEN_ASSERT(sym >= 0, DML_FSYMLIB_STATUS_ARG);
    double rad = (OD + ID) * 0.25;
    GEN_ASSERT(rad > 0, DML_FSYMLIB_STATUS_ARG);
    double t_sin = (sym * 0.25) / rad;
    GEN_ASSERT(t_sin <= 1.0, DML_FSYMLIB_STATUS_ARG);
    double cap = 2 * std::asin(t_sin);
    double gap2 = g * 0.5;
    GEN_ASSERT(IS_BETWEEN(0, gap2, rad), DML_FSYMLIB_STATUS_ARG);
    double G = 2 * std::asin(gap2 / rad);
    int angle = q.angle;
    GEN_ASSERT(angle >= 0, DML_FSYMLIB_STATUS_ARG);
    double start = (angle % 360) * M_PI / 180.0;
    int num_spokes = n;
    GEN_ASSERT(num_spokes > 0, DML_FSYMLIB_STATUS_ARG);
    double V = (2 * M_PI - n * G) / n;
    if (V < 0)
        return DML_FSYMLIB_STATUS_NAME;
    int tr = (OD - ID) / 4;
    if (V >= 2 * cap) {
        int delta = std::max(dml_fill_setup->min_round / 2, 1);
        for (int i = 0; i < n; i++) {
            double b = start + i * (V + G) + G / 2;
            mat_point_struc ps = {round_away(rad * std::cos(b + cap)), round_away(rad * std::sin(b + cap))};
            mat_point_struc pe = {round_away(rad * std::cos(b + V - cap)), round_away(rad * std::sin(b + V - cap))};
            mat_curve_struc arc{ps, pe, {0, 0}, 0};
            GEN_RAISE(dml__fsymlib_fill_arc(&arc, tr, delta, la));
        }
        return E_OK;
    }
    if (thermal_r_depth >= 2 || 2 * FILL_OVERLAP >= OD - ID)
        return E_OK;
    ::sym_struc again = *sym_struc;
    again.u.thermal_r.inner = (OD + ID) / 3;
    again.u.thermal_r.gap = g + FILL_OVERLAP;
    thermal_r_depth++;
    int status = fill_thermal_r_round(&again, dml_fill_setup, settings, f_fill, la);
    thermal_r_depth--;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fsymlib_fill_thermal_r
 *     Arc strokes on the ring's centre circle, one per piece; the square spoke
 *     style first lays passes along the pieces' outlines for their corners. */
int dml__fsymlib_fill_thermal_r(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                                dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_THERMAL_R, DML_FSYMLIB_STATUS_ARG);
    const auto &q = sym_struc->u.thermal_r;
    if (q.style == DML_FSYMLIB_STYLE_ROUND) {
        GEN_RAISE(fill_thermal_r_round(sym_struc, dml_fill_setup, settings, f_fill, la));
        return E_OK;
    }
    GEN_ASSERT(L_PTR(f_fill), DML_FSYMLIB_STATUS_ARG);
    const int ov = FILL_OVERLAP;
    int l = (q.outer - q.inner) / 4, m = l - ov;
    if (m <= ov / 8) {
        FILL_OVERLAP = 100;
        m = l - 100;
    }
    int status = dml__fsymlib_fill_surfaces(f_fill, dml_fill_setup, m, m / 2, la);
    FILL_OVERLAP = ov;
    GEN_RAISE(status);
    ::sym_struc round = *sym_struc;
    round.u.thermal_r.gap = q.gap + ov / 2;
    round.u.thermal_r.style = DML_FSYMLIB_STYLE_ROUND;
    GEN_RAISE(fill_thermal_r_round(&round, dml_fill_setup, settings, f_fill, la));
    return E_OK;
}

/* dml__fsymlib_fill_thermal_pieces
 *     Square or box thermal of orthogonal style whose ring one tool covers: one
 *     stroke per bar, two to four along a corner piece's outer sides. e is the
 *     ring width, iw and ih the inner sizes, tool the square tool's side. */
int dml__fsymlib_fill_thermal_pieces(const dml_f_fill *f_fill, int e, int iw, int ih, int tool, dml_fill_la_struc *la)
{
    GEN_ASSERT(VALID_DARRAY(la), DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(outline_check(f_fill));
    const dml_f_struc *first = *f_fill->f;
    if (F_TYPE(first) != DML_F_TYPE_SURFACE || !L_PTR(F_SURFACE_CONT(first)))
        return E_OK;
    const int ov = FILL_OVERLAP, h = tool / 2, w = tool | 1;
    mat_cont_struc *cont = F_SURFACE_CONT(first);
    int ind = 0;
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(mat__cont_next_poly(cont, &ind, &poly));
    while (L_PTR(poly)) {
        mat_limits_struc b = C_POLY_LIMITS(poly);
        int pw = b.x_max - b.x_min, ph = b.y_max - b.y_min;
        if (std::abs(pw - e) < ov / 10) {
            GEN_RAISE(fill_add(la, b.x_min + pw / 2, b.y_min + pw / 2, b.x_min + pw / 2, b.y_max - pw / 2, w));
        } else if (std::abs(ph - e) < ov / 10) {
            GEN_RAISE(fill_add(la, b.x_min + ph / 2, b.y_min + ph / 2, b.x_max - ph / 2, b.y_min + ph / 2, w));
        } else {
            if (b.x_min < -iw / 2)
                GEN_RAISE(fill_add(la, b.x_min + h, b.y_min + h, b.x_min + h, b.y_max - h, w));
            if (iw / 2 < b.x_max)
                GEN_RAISE(fill_add(la, b.x_max - h, b.y_min + h, b.x_max - h, b.y_max - h, w));
            if (b.y_min < -ih / 2)
                GEN_RAISE(fill_add(la, b.x_min + h, b.y_min + h, b.x_max - h, b.y_min + h, w));
            if (ih / 2 < b.y_max)
                GEN_RAISE(fill_add(la, b.x_min + h, b.y_max - h, b.x_max - h, b.y_max - h, w));
        }
        GEN_RAISE(mat__cont_next_poly(cont, &ind, &poly));
    }
    return E_OK;
}

/* dml__fsymlib_fill_thermal_s_one_spoke
 *     The four sides of a one-spoke square thermal of orthogonal style as
 *     square strokes, the side or corner of its gap opened. */
int dml__fsymlib_fill_thermal_s_one_spoke(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup,
                                          dml_fill_la_struc *la)
{
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_THERMAL_S &&sym_struc->u.thermal_s.style == DML_FSYMLIB_STYLE_ORTHOG,
               DML_FSYMLIB_STATUS_ARG);
    const auto &q = sym_struc->u.thermal_s;
    int OD = q.outer, ID = q.inner, g = q.gap;
    int u = 2 * ((OD - ID) / 4) + 1;
    int v = OD / 2 - (OD - ID) / 4, l = (OD - ID) / 2, O = (int)std::lround(g * 0.7071067811865475);
    int P = -v + O + l, Q = v - O - l, k = (l + g) / 2;
    struct side {
        int x1, y1, x2, y2;
    };
    std::vector<side> s;
    switch (q.angle / 45) {
    case 0: s = {{-v, -v, -v, v}, {-v, v, v, v}, {v, -v, v, -k}, {v, k, v, v}, {-v, -v, v, -v}}; break;
    case 1: s = {{-v, -v, -v, v}, {-v, v, Q, v}, {v, -v, v, Q}, {-v, -v, v, -v}}; break;
    case 2: s = {{-v, -v, -v, v}, {-v, v, -k, v}, {k, v, v, v}, {v, -v, v, v}, {-v, -v, v, -v}}; break;
    case 3: s = {{-v, -v, -v, Q}, {P, v, v, v}, {v, -v, v, v}, {-v, -v, v, -v}}; break;
    case 4: s = {{-v, -v, -v, -k}, {-v, k, -v, v}, {-v, v, v, v}, {v, -v, v, v}, {-v, -v, v, -v}}; break;
    case 5: s = {{-v, P, -v, v}, {-v, v, v, v}, {v, -v, v, v}, {P, -v, v, -v}}; break;
    case 6: s = {{-v, -v, -v, v}, {-v, v, v, v}, {v, -v, v, v}, {-v, -v, -k, -v}, {k, -v, v, -v}}; break;
    case 7: s = {{-v, -v, -v, v}, {-v, v, v, v}, {v, P, v, v}, {-v, -v, Q, -v}}; break;
    default:
        GEN_ASSERT(sym_struc->u.thermal_s.angle!=sym_struc->u.thermal_s.angle &&sym_struc->u.thermal_s.style == DML_FSYMLIB_STYLE_ORTHOG,
                   DML_FSYMLIB_STATUS_ARG);
    }
    for (const side &d : s)
        GEN_RAISE(fill_add(la, d.x1, d.y1, d.x2, d.y2, u));
    return E_OK;
}

/* dml__fsymlib_fill_thermal_s
 *     A square thermal: passes and replacement squares, or for the orthogonal
 *     style whose ring one square tool covers, square strokes per piece. */
int dml__fsymlib_fill_thermal_s(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                                dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    (void)settings;
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_THERMAL_S, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(f_fill), DML_FSYMLIB_STATUS_ARG);
    const auto &q = sym_struc->u.thermal_s;
    int OD = q.outer, ID = q.inner, first = la->num;
    double x = (OD - ID) * 0.25 - FILL_OVERLAP / 2;
    int e = (OD - ID) / 2;
    bool orthog = q.style == DML_FSYMLIB_STYLE_ORTHOG;
    if (x > dml_fill_setup->max_square || !orthog) {
        auto cand = [&](dml_fill_la_struc *repl) { return dml__fsymlib_repl_thermal_square(f_fill, OD, ID, repl); };
        GEN_RAISE(fill_passes_repl(dml_fill_setup, f_fill, (int)std::lround(x), -1, q.num_spokes > 0 ? e : 0, cand,
                                   1, 0, la));
    } else if (q.num_spokes == 1) {
        GEN_RAISE(dml__fsymlib_fill_thermal_s_one_spoke(sym_struc, dml_fill_setup, la));
    } else {
        GEN_RAISE(dml__fsymlib_fill_thermal_pieces(f_fill, e, ID, ID, 2 * ((OD - ID) / 4), la));
    }
    if (orthog)
        la_square_from(la, first);
    return E_OK;
}

/* dml__fsymlib_fill_thermal_sr
 *     A square-round thermal: passes and replacement squares along the square
 *     outside, then round arcs on the round inside. */
int dml__fsymlib_fill_thermal_sr(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                                 dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_THERMAL_SR, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(f_fill), DML_FSYMLIB_STATUS_ARG);
    const auto &q = sym_struc->u.thermal_sr;
    const int ov = FILL_OVERLAP, OD = q.outer, ID = q.inner;
    if (3 * ov >= (OD - ID * 1.4142135623730951) * 0.5) {
        GEN_RAISE(dml__fsymlib_fill_general(sym_struc, settings, la));
        return E_OK;
    }
    auto cand = [&](dml_fill_la_struc *repl) { return dml__fsymlib_repl_thermal_square(f_fill, OD, ID, repl); };
    int width = q.num_spokes > 0 ? (int)((OD - ID) * 0.7071067811865476) : 0;
    GEN_RAISE(fill_passes_repl(dml_fill_setup, f_fill, (OD - ID) / 4 - ov, ((OD - ID) / 4) / 3, width, cand, 1, 1, la));
    ::sym_struc round{};
    round.type = DML_FSYMLIB_TYPE_THERMAL_R;
    round.u.thermal_r = {OD, ID, q.angle, q.num_spokes, q.gap + ov, DML_FSYMLIB_STYLE_ROUND};
    GEN_RAISE(dml__fsymlib_fill_thermal_r(&round, dml_fill_setup, settings, f_fill, la));
    return E_OK;
}

/* dml__fsymlib_fill_thermal_rc
 *     A box thermal: square strokes per piece when one tool covers the ring of
 *     the orthogonal style, else passes and replacement squares. */
int dml__fsymlib_fill_thermal_rc(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                                 dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    (void)settings;
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_THERMAL_RC, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(f_fill), DML_FSYMLIB_STATUS_ARG);
    const auto &q = sym_struc->u.thermal_rc;
    int W = q.width, H = q.height, first = la->num;
    double f = q.air_gap - FILL_OVERLAP / 2;
    bool orthog = q.style == DML_FSYMLIB_STYLE_ORTHOG;
    if (f <= dml_fill_setup->max_square && orthog) {
        if (q.num_spokes == 1)
            return DML_FSYMLIB_STATUS_ARG;
        GEN_RAISE(dml__fsymlib_fill_thermal_pieces(f_fill, (int)f, (int)(W - 2 * f), (int)(H - 2 * f),
                                                   2 * ((int)f / 2), la));
    } else {
        int iw = (int)(W - 2 * f), ih = (int)(H - 2 * f);
        auto cand = [&](dml_fill_la_struc *repl) {
            return dml__fsymlib_repl_thermal_box(f_fill, W, iw, H, ih, repl);
        };
        GEN_RAISE(fill_passes_repl(dml_fill_setup, f_fill, (int)std::lround(f), -1,
                                   q.num_spokes > 0 ? (int)(2 * f) : 0, cand, 1, 0, la));
    }
    if (orthog)
        la_square_from(la, first);
    return E_OK;
}

/* dml__fsymlib_fill_morie
 *     One round stroke per line and pad of the moire, one arc stroke per ring arc. */
int dml__fsymlib_fill_morie(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                            dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    const fill_setup *mat_fill_setup = settings;
    GEN_ASSERT(L_PTR(sym_struc) && L_PTR(dml_fill_setup)&& L_PTR(mat_fill_setup), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(VALID_DARRAY(la), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_MORIE, DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(outline_check(f_fill));
    const dml_f_struc *f_in = *f_fill->f;
    int delta = std::max(dml_fill_setup->min_round / 2, 1);
    for (int i = 0; i < *f_fill->num_f; i++) {
        const dml_f_struc *f = &f_in[i];
        int w = 2 * (f->sym / 2);
        switch (F_TYPE(f)) {
        case DML_F_TYPE_LINE:
            GEN_RAISE(fill_add(la, f->f.line.xs, f->f.line.ys, f->f.line.xe, f->f.line.ye, w));
            break;
        case DML_F_TYPE_PAD:
            GEN_RAISE(fill_add(la, f->f.pad.x, f->f.pad.y, f->f.pad.x, f->f.pad.y, w));
            break;
        case DML_F_TYPE_ARC: {
            mat_curve_struc arc{{f->f.arc.xs, f->f.arc.ys},
                                {f->f.arc.xe, f->f.arc.ye},
                                {f->f.arc.xc, f->f.arc.yc},
                                F_ARC_CW(f) ? MAT_CURVE_CW : 0u};
            GEN_RAISE(dml__fsymlib_fill_arc(&arc, f->sym / 2, delta, la));
            break;
        }
        default:
            GEN_ASSERT(F_TYPE(&f_in[i])!=F_TYPE(&f_in[i]), DML_FSYMLIB_STATUS_ARG);
        }
    }
    return E_OK;
}
