/* mat_cop_inter.cpp
 *     The contour engine's intersection stage: every crossing or overlap of an
 *     edge of the merged contour with an edge of the shape being added is found,
 *     and both edges are split there, each split point marked as lying on the
 *     other contour's boundary. Also the split of one edge at one or two points. */
#include <cmath>

#include "mat.h"

// Counts the elements of a real array from its byte size; applied to a pointer instead of an array
// it gives a wrong count.
#define LENGTH(a) ((int)(sizeof(a) / sizeof((a)[0])))
#define TWO_PI (2 * M_PI)
// filter_shared drops a lone crossing lying within this distance of a shared end on both axes, so
// the edges are not split there.
#define NEAR_SHARED 1016.               /* a crossing this near a shared end is the end */
#define SMALL_SWEEP 0.15915494309189535 /* 1 / (2 pi) */
#define LARGE_SWEEP 5.654866776461628   /* nine tenths of a turn */

namespace {

// The intersection result buffer shared by int_seg_curve and int_curve_curve: ip_ready sets it up
// on first use, and each query overwrites it, so its points are copied out before the next query.
mat_ip_struc g_ip = {};
// Candidate edge list used by mat__cop_int_conts when g_c1 has an index: the index query fills it,
// and new pieces of g_c1 are added to it during the loop.
gen_ind_list_struc g_cand = {};

// Compares each axis separately within DP_TOL, so this is a box test rather than a distance test:
// points that differ by DP_TOL in both x and y still count as equal.
bool dp_eq(const mat_dpoint_struc &a, const mat_dpoint_struc &b)
{
    return std::fabs(a.x - b.x) <= DP_TOL && std::fabs(a.y - b.y) <= DP_TOL;
}

// An inclusive test with no tolerance: boxes that only touch along an edge or at a corner count as
// overlapping.
bool boxes_overlap(const local_edge *a, const local_edge *b)
{
    return !(a->x_min > b->x_max || b->x_min > a->x_max || a->y_min > b->y_max || b->y_min > a->y_max);
}

bool edge_cont_overlap(const local_edge *a, const g_cont *c)
{
    return !(a->x_min > c->x_max || c->x_min > a->x_max || a->y_min > c->y_max || c->y_min > a->y_max);
}

/* A point outside an edge's box grown by the tolerance. */
#define P_OUT_LIMITS(p, l)                                                                                             \
    ((p)->x < (l)->x_min - DP_TOL || (p)->x > (l)->x_max + DP_TOL || (p)->y < (l)->y_min - DP_TOL ||                   \
     (p)->y > (l)->y_max + DP_TOL)

// The box is grown by DP_TOL on every side, so a crossing computed a rounding error off an
// axis-parallel segment, whose box has zero width, still counts as inside it.
bool out_limits(const mat_dpoint_struc &p, const local_edge *l)
{
    return p.x < l->x_min - DP_TOL || p.x > l->x_max + DP_TOL || p.y < l->y_min - DP_TOL || p.y > l->y_max + DP_TOL;
}

bool in_grown(const mat_dpoint_struc &p, const local_edge *l)
{
    return !out_limits(p, l);
}

// Brings an angle into [0, 2π) by adding or subtracting whole turns; for example −π/2 becomes
// 3π/2.
double norm_angle(double a)
{
    while (a < 0)
        a += TWO_PI;
    while (a >= TWO_PI)
        a -= TWO_PI;
    return a;
}

// Initialises g_ip only when its magic is not yet set; later calls do nothing and return E_OK.
int ip_ready(void)
{
    if (g_ip.magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&g_ip, 2));
    return E_OK;
}

// Copies only the ends, the centre and the direction; the clockwise flag is the only flag that is
// set.
mat_dcurve_struc to_dcurve(const local_edge *e)
{
    mat_dcurve_struc d;
    d.ps = e->ps;
    d.pe = e->pe;
    d.pc = e->pc;
    d.flags = e->cw ? MAT_CURVE_CW : 0u;
    return d;
}

// True when any of the four pairings of ends agree within DP_TOL.
bool share_end(const local_edge *a, const local_edge *b)
{
    return dp_eq(a->ps, b->ps) || dp_eq(a->ps, b->pe) || dp_eq(a->pe, b->ps) || dp_eq(a->pe, b->pe);
}

/* ---- Segment pairs ---- */

/* Crossing of a vertical e1 with a horizontal e2. */
void int_vh(const local_edge *v, const local_edge *h, int *code, mat_dpoint_struc *pts, int *np)
{
    // Edges that meet at a common end report no crossing, so a contour's own vertices are never
    // split again here.
    if (share_end(v, h))
        return;
    // The only possible crossing is the vertical's x with the horizontal's y; for example x=3 and
    // y=5 give (3,5), kept only if it lies in both grown boxes.
    mat_dpoint_struc p = {v->ps.x, h->ps.y};
    if (in_grown(p, v) && in_grown(p, h)) {
        *code = 1;
        pts[(*np)++] = p;
    }
}

void int_vd(const local_edge *v, const local_edge *d, int *code, mat_dpoint_struc *pts, int *np)
{
    if (share_end(v, d))
        return;
    double x = v->ps.x;
    // Evaluates the diagonal's y = a·x + b at the vertical's x.
    mat_dpoint_struc p = {x, d->cons.line.a * x + d->cons.line.b};
    if (in_grown(p, v) && in_grown(p, d)) {
        *code = 1;
        pts[(*np)++] = p;
    }
}

void int_hd(const local_edge *h, const local_edge *d, int *code, mat_dpoint_struc *pts, int *np)
{
    if (share_end(h, d))
        return;
    double y = h->ps.y;
    // Solves the diagonal's y = a·x + b for x at the horizontal's y.
    mat_dpoint_struc p = {(y - d->cons.line.b) / d->cons.line.a, y};
    if (in_grown(p, h) && in_grown(p, d)) {
        *code = 1;
        pts[(*np)++] = p;
    }
}

/* Overlap of two edges on one line, by the coordinate along it. */
void int_collinear(const local_edge *e1, const local_edge *e2, bool along_y, int *code, mat_dpoint_struc *pts, int *np)
{
    // u picks the coordinate that runs along the shared line: y for verticals, x otherwise.
    auto u = [along_y](const mat_dpoint_struc &p) { return along_y ? p.y : p.x; };
    double lo1 = mat__cop_fmin(u(e1->ps), u(e1->pe)), hi1 = mat__cop_fmax(u(e1->ps), u(e1->pe));
    double lo2 = mat__cop_fmin(u(e2->ps), u(e2->pe)), hi2 = mat__cop_fmax(u(e2->ps), u(e2->pe));
    // An overlap of DP_TOL or less is no overlap, so edges that only meet end to end give nothing.
    // For example, 0..10 against 10..20 gives 10 − 10 = 0.
    if (mat__cop_fmin(hi1, hi2) - mat__cop_fmax(lo1, lo2) <= DP_TOL)
        return;
    // An end counts as inside only when it lies more than DP_TOL within the other edge, so ends
    // that coincide within tolerance are never split points.
    auto inner = [](double v, double lo, double hi) { return v > lo + DP_TOL && v < hi - DP_TOL; };
    mat_dpoint_struc in1[2], in2[2]; /* ends of e2 inside e1, ends of e1 inside e2 */
    int n1 = 0, n2 = 0;
    if (inner(u(e2->ps), lo1, hi1))
        in1[n1++] = e2->ps;
    if (inner(u(e2->pe), lo1, hi1))
        in1[n1++] = e2->pe;
    if (inner(u(e1->ps), lo2, hi2))
        in2[n2++] = e1->ps;
    if (inner(u(e1->pe), lo2, hi2))
        in2[n2++] = e1->pe;
    // Each edge has an end inside the other: pts[0] is e2's end inside e1 (e1 is split there) and
    // pts[1] is e1's end inside e2. For example, e1 over 0..10 and e2 over 5..15 give 5, then 10.
    if (n1 > 0 && n2 > 0) {
        *code = 2;
        pts[(*np)++] = in1[0];
        pts[(*np)++] = in2[0];
    } else if (n1 > 0) {
        *code = 4;
        // With both of e2's ends inside e1, the one nearer e1's start goes first.
        if (n1 == 2 && std::fabs(u(in1[1]) - u(e1->ps)) < std::fabs(u(in1[0]) - u(e1->ps)))
            std::swap(in1[0], in1[1]);
        for (int i = 0; i < n1; i++)
            pts[(*np)++] = in1[i];
    } else if (n2 > 0) {
        *code = 3;
        for (int i = 0; i < n2; i++)
            pts[(*np)++] = in2[i];
    } else {
        *code = 5;
    }
}

void int_dd(const local_edge *e1, const local_edge *e2, int *code, mat_dpoint_struc *pts, int *np)
{
    double a1 = e1->cons.line.a, b1 = e1->cons.line.b, a2 = e2->cons.line.a, b2 = e2->cons.line.b;
    // Different slopes: the single crossing comes from equating the lines, x = (b2 − b1)/(a1 −
    // a2). For example, y = x and y = −x + 4 give x = 4/2 = 2, so the point is (2,2).
    if (std::fabs(a1 - a2) > DP_TOL) {
        if (share_end(e1, e2))
            return;
        double x = (b2 - b1) / (a1 - a2);
        mat_dpoint_struc p = {x, b1 + a1 * x};
        if (in_grown(p, e1) && in_grown(p, e2)) {
            *code = 1;
            pts[(*np)++] = p;
        }
        return;
    }
    if (std::fabs(b1 - b2) > DP_TOL) {
        // Slopes that are equal within DP_TOL but have different intercepts: ms and me are e2's
        // line height minus e1's ends. A sign change means e1 passes across e2's line, and t finds
        // the zero by linear interpolation; for example ms = 1 and me = −3 give t = 0.25.
        double ms = b2 + a2 * e1->ps.x - e1->ps.y, me = b2 + a2 * e1->pe.x - e1->pe.y;
        if (ms * me < 0) {
            double t = std::fabs(ms) / (std::fabs(ms) + std::fabs(me));
            mat_dpoint_struc p = {e1->ps.x + (e1->pe.x - e1->ps.x) * t, e1->ps.y + (e1->pe.y - e1->ps.y) * t};
            // This point must lie strictly inside e2's box by DP_TOL, not just inside the grown
            // box.
            if (p.x > e2->x_min + DP_TOL && p.x < e2->x_max - DP_TOL && p.y > e2->y_min + DP_TOL &&
                p.y < e2->y_max - DP_TOL) {
                *code = 1;
                pts[(*np)++] = p;
            }
        }
        return;
    }
    // Same line: the y ranges must overlap within tolerance, and then the overlap is measured
    // along x, which a diagonal always changes along.
    if (mat__cop_fmin(e1->y_max, e2->y_max) - mat__cop_fmax(e1->y_min, e2->y_min) < -DP_TOL)
        return;
    int_collinear(e1, e2, false, code, pts, np);
}

/* ---- Arcs on one circle ---- */

void int_same_circle(const local_edge *e1, const local_edge *e2, int *code, mat_dpoint_struc *pts, int *np)
{
    /* Counter-clockwise intervals: start angle, sweep, and the points at their ends. */
    auto interval = [](const local_edge *e, double *s, double *w, mat_dpoint_struc *ps, mat_dpoint_struc *pe) {
        // A clockwise (negative) sweep is turned into the same arc run counter-clockwise, with its
        // ends swapped. For example, ang_s = π/2 with sweep −π/2 gives start 0 and width π/2.
        double sw = e->cons.curve.sweep;
        if (sw < 0) {
            *s = norm_angle(e->cons.curve.ang_s + sw);
            *w = -sw;
            *ps = e->pe;
            *pe = e->ps;
        } else {
            *s = norm_angle(e->cons.curve.ang_s);
            *w = sw;
            *ps = e->ps;
            *pe = e->pe;
        }
    };
    double s1, w1, s2, w2;
    mat_dpoint_struc p1s, p1e, p2s, p2e;
    interval(e1, &s1, &w1, &p1s, &p1e);
    interval(e2, &s2, &w2, &p2s, &p2e);
    // rs and re are e1's start and end, measured counter-clockwise from e2's start, in [0, 2π).
    double rs = norm_angle(s1 - s2), re = norm_angle(s1 + w1 - s2);
    enum { IN, AT, OUT };
    // The angles are compared exactly: AT means exactly at e2's start (0) or end (w2), IN is
    // strictly between them, and OUT is anything else.
    auto cls = [w2](double r) { return (r > 0 && r < w2) ? IN : (r == 0 || r == w2) ? AT : OUT; };
    int cs = cls(rs), ce = cls(re);
    // When re is not beyond rs, e1 wraps through angle zero, which means it runs across e2's
    // start.
    bool over = !(re > rs); /* e1 passes over e2's start */
    auto put = [&](const mat_dpoint_struc &p) { pts[(*np)++] = p; };
    // Not over: e1 lies wholly inside e2, and only e2 is split at e1's ends. Over: e1 leaves e2 at
    // its end and comes back in at its start, giving four points; the first two split e1 and the
    // last two split e2.
    if (cs == IN && ce == IN) {
        if (!over) {
            *code = 3;
            put(p1s);
            put(p1e);
        } else {
            *code = 2;
            put(p2s);
            put(p2e);
            put(p1s);
            put(p1e);
        }
    } else if (cs == IN && ce == AT) {
        if (!over) {
            *code = 3;
            put(p1s);
        } else {
            *code = 2;
            put(p2s);
            put(p1s);
        }
    } else if (cs == IN && ce == OUT) {
        *code = 2;
        put(p2e);
        put(p1s);
    } else if (cs == AT && ce == IN) {
        if (!over) {
            *code = 3;
            put(p1e);
        } else {
            *code = 2;
            put(p2s);
            put(p1e);
        }
    } else if (cs == AT && ce == AT) {
        *code = (rs == 0 && std::fabs(w1 - w2) <= DP_TOL) ? 5 : 0;
    } else if (cs == AT && ce == OUT) {
        // e1 begins at e2's start and runs past e2's end, so e1 holds all of e2 and is split only
        // at e2's end.
        if (dp_eq(p1s, p2s)) {
            *code = 4;
            put(p2e);
        }
    } else if (cs == OUT && ce == IN) {
        *code = 2;
        put(p2s);
        put(p1e);
    } else if (cs == OUT && ce == AT) {
        if (dp_eq(p1e, p2e)) {
            *code = 4;
            put(p2s);
        }
    } else if (re < rs) {
        *code = 4;
        put(p2s);
        put(p2e);
    }
}

/* ---- Segment with curve, curve with curve ---- */

/* Shared ends of a curve c and another edge o: their number and the first one. */
int shared_ends(const local_edge *c, const local_edge *o, mat_dpoint_struc *sp)
{
    // Counts distinct shared points up to two; the same point found through several pairings
    // counts once, and sp keeps the first one.
    int n = 0;
    const mat_dpoint_struc *ce[2] = {&c->ps, &c->pe}, *oe[2] = {&o->ps, &o->pe};
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++) {
            if (!dp_eq(*ce[i], *oe[j]))
                continue;
            if (n == 0) {
                *sp = *ce[i];
                n = 1;
            } else if (n == 1 && !dp_eq(*ce[i], *sp)) {
                n = 2;
            }
        }
    return n;
}

/* Keeps of the crossings those that are not the shared ends. */
void filter_shared(const local_edge *c, const local_edge *o, bool at_most, int *code, mat_dpoint_struc *pts, int *np)
{
    mat_dpoint_struc sp = {0, 0};
    int ns = shared_ends(c, o, &sp);
    // A lone crossing is dropped when both ends are shared, or when one is shared and the crossing
    // lies within NEAR_SHARED of it; at_most chooses ≤ over <.
    if (*np == 1) {
        double dx = std::fabs(pts[0].x - sp.x), dy = std::fabs(pts[0].y - sp.y);
        bool near = at_most ? (dx <= NEAR_SHARED && dy <= NEAR_SHARED) : (dx < NEAR_SHARED && dy < NEAR_SHARED);
        if (ns == 2 || (ns == 1 && near))
            *np = 0;
    } else if (*np == 2) {
        // With one shared end, the crossing farther from it (by x plus y distance) is kept. For
        // example, shared (0,0) and crossings (1,1) and (5,0) give d0 = 2 and d1 = 5, so (5,0) is
        // kept.
        if (ns == 2) {
            *np = 0;
        } else if (ns == 1) {
            double d0 = std::fabs(pts[0].x - sp.x) + std::fabs(pts[0].y - sp.y);
            double d1 = std::fabs(pts[1].x - sp.x) + std::fabs(pts[1].y - sp.y);
            if (d1 > d0)
                pts[0] = pts[1];
            *np = 1;
        }
    }
    *code = *np > 0 ? 1 : 0;
}

int int_seg_curve(const local_edge *s, const local_edge *c, int *code, mat_dpoint_struc *pts, int *np)
{
    GEN_RAISE(ip_ready());
    mat_dseg_struc ds = {s->ps, s->pe};
    mat_dcircle_struc circle = {c->pc, c->cons.curve.r};
    // The circle query uses the curve's full circle; the loop below keeps only points that lie on
    // the arc itself.
    GEN_RAISE(mat__int_dseg_circle(&ds, &circle, &g_ip, 0));
    int npoints = g_ip.num;
    mat_dpoint_struc points[4];
    GEN_ASSERT(npoints <= LENGTH(points), MAT_COP_STATUS_ARG);
    mat_dcurve_struc dc = to_dcurve(c);
    for (int i = 0; i < npoints; i++) {
        int on = 0;
        GEN_RAISE(mat__query_dpoint_on_dcurve(&g_ip.dpt[i], &dc, &on));
        if (on != 0)
            pts[(*np)++] = g_ip.dpt[i];
    }
    filter_shared(c, s, false, code, pts, np);
    return E_OK;
}

int int_curve_curve(const local_edge *e1, const local_edge *e2, int *code, mat_dpoint_struc *pts, int *np)
{
    // Arcs with the same centre and radius within DP_TOL overlap along the circle rather than
    // crossing, so they take the interval logic.
    if (std::fabs(e1->pc.x - e2->pc.x) <= DP_TOL && std::fabs(e1->pc.y - e2->pc.y) <= DP_TOL &&
        std::fabs(e1->cons.curve.r - e2->cons.curve.r) <= DP_TOL) {
        int_same_circle(e1, e2, code, pts, np);
        return E_OK;
    }
    GEN_RAISE(ip_ready());
    mat_dcurve_struc d1 = to_dcurve(e1), d2 = to_dcurve(e2);
    GEN_RAISE(mat__int_dcurve_dcurve(&d1, &d2, &g_ip, 0));
    int npoints = g_ip.num;
    mat_dpoint_struc points[4];
    GEN_ASSERT(npoints <= LENGTH(points), MAT_COP_STATUS_ARG);
    for (int i = 0; i < npoints; i++)
        pts[(*np)++] = g_ip.dpt[i];
    filter_shared(e1, e2, true, code, pts, np);
    return E_OK;
}

// Refreshes the box after an end moved, and for a diagonal also its slope and intercept; the x
// check avoids dividing by zero.
void seg_limits(local_edge *e)
{
    e->x_min = mat__cop_fmin(e->ps.x, e->pe.x);
    e->x_max = mat__cop_fmax(e->ps.x, e->pe.x);
    e->y_min = mat__cop_fmin(e->ps.y, e->pe.y);
    e->y_max = mat__cop_fmax(e->ps.y, e->pe.y);
    if (e->f.orient == OR_DIAGONAL && e->ps.x != e->pe.x) {
        e->cons.line.a = (e->ps.y - e->pe.y) / (e->ps.x - e->pe.x);
        e->cons.line.b = e->ps.y - e->cons.line.a * e->ps.x;
    }
}

/* The direction rule: a clockwise arc never sweeps positive, a counter-clockwise
 * one never negative. */
double wrap_sweep(double sw, int cw)
{
    // A sweep beyond a full turn is brought back by one turn, then its sign is made to match the
    // direction. For example, a clockwise sweep of π/2 becomes −3π/2.
    if (sw < -TWO_PI)
        sw += TWO_PI;
    else if (sw > TWO_PI)
        sw -= TWO_PI;
    if (cw && sw > 0)
        sw -= TWO_PI;
    else if (!cw && sw < 0)
        sw += TWO_PI;
    return sw;
}

// A piece with both chord extents at most 10 becomes a segment in either of two cases. The first
// is a sweep under SMALL_SWEEP whose chord is under 1 on both axes or whose sagitta r·(1 −
// cos(sw/2)) is under 0.01; for example r = 100 and sw = 0.01 give about 0.00125. The second is a
// sweep over LARGE_SWEEP that exceeds the old edge's sweep.
bool small_piece(const local_edge *e, double sw, double old_sweep)
{
    double cx = std::fabs(e->pe.x - e->ps.x), cy = std::fabs(e->pe.y - e->ps.y);
    if (cx > 10 || cy > 10)
        return false;
    double a = std::fabs(sw);
    if (a < SMALL_SWEEP && ((cx < 1 && cy < 1) || (1 - std::cos(sw / 2)) * e->cons.curve.r < 0.01))
        return true;
    return a > LARGE_SWEEP && a > std::fabs(old_sweep);
}

int curve_geom(local_edge *e, double r_old, double ang, double sw)
{
    // The limits and the radius are derived from the arc's new ends and centre, and the limits
    // call also takes the radius from before the split.
    mat_dcurve_struc dc = to_dcurve(e);
    mat_dlimits_struc lim;
    GEN_RAISE(mat__trans_dcurve_limits(&dc, r_old, &lim));
    double r;
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &r));
    e->pc = dc.pc;
    e->x_min = lim.x_min;
    e->y_min = lim.y_min;
    e->x_max = lim.x_max;
    e->y_max = lim.y_max;
    e->cons.curve.r = r;
    e->cons.curve.ang_s = ang;
    e->cons.curve.sweep = sw;
    return E_OK;
}

/* Swept angle from the start of an edge to a point on it, in its own direction. */
double curve_pos(const local_edge *e, const mat_dpoint_struc &p, double angle)
{
    // An angle above 2π means the angle is computed here from the centre. Negating for clockwise
    // arcs makes a larger result mean farther along; for example, a clockwise arc with ang_s = 0
    // and a point at −π/2 gives π/2.
    double a = angle > TWO_PI ? mat__cop_atan2(p.y - e->pc.y, p.x - e->pc.x) : angle;
    double d = a - e->cons.curve.ang_s;
    if (e->cons.curve.sweep < 0)
        d = -d;
    return norm_angle(d);
}

} // namespace

/* mat__cop_cand_add
 *     Puts an edge on its contour's candidate list unless it is there. Returns 0. */
int mat__cop_cand_add(g_cont *g_cont, int num_edge)
{
    // The listed flag keeps each edge on the singly linked candidate list at most once; new edges
    // are pushed at the head.
    local_edge *e = mat__cop_edge(num_edge);
    GEN_ASSERT(L_PTR(g_cont) && L_PTR(e), MAT_COP_STATUS_ARG);
    if (e->f.listed)
        return E_OK;
    e->cand_next = g_cont->cand_head;
    g_cont->cand_head = num_edge;
    g_cont->num_cand++;
    e->f.listed = 1;
    return E_OK;
}

/* mat__cop_curve_to_seg
 *     Turns a curve edge in place into the segment between its ends. Returns 0. */
int mat__cop_curve_to_seg(local_edge *edge, int *converted_p)
{
    GEN_ASSERT(L_PTR(edge), MAT_COP_STATUS_ARG);
    edge->type = MAT_CONT_TYPE_SEG;
    edge->x_min = mat__cop_fmin(edge->ps.x, edge->pe.x);
    edge->x_max = mat__cop_fmax(edge->ps.x, edge->pe.x);
    edge->y_min = mat__cop_fmin(edge->ps.y, edge->pe.y);
    edge->y_max = mat__cop_fmax(edge->ps.y, edge->pe.y);
    // Orientation comes from exact equality of the ends: the same x gives vertical, the same y
    // gives horizontal, and anything else is diagonal with a freshly computed slope and intercept.
    if (edge->ps.x == edge->pe.x) {
        edge->f.orient = OR_VERTICAL;
    } else if (edge->ps.y != edge->pe.y) {
        edge->f.orient = OR_DIAGONAL;
        edge->cons.line.a = (edge->pe.y - edge->ps.y) / (edge->pe.x - edge->ps.x);
        edge->cons.line.b = edge->ps.y - edge->cons.line.a * edge->ps.x;
    } else {
        edge->f.orient = OR_HORIZONTAL;
    }
    if (L_PTR(converted_p))
        *converted_p = 1;
    return E_OK;
}

/* mat__cop_int_segs
 *     Intersection of two segment edges, dispatched by their orientations: the
 *     code (0 none, 1 crossing, 2 partial overlap, 3 ends of e1 inside e2, 4 ends
 *     of e2 inside e1, 5 same extent) and its points. Returns 0 or 21001. */
int mat__cop_int_segs(const local_edge *e1, const local_edge *e2, int *int_code_p, mat_dpoint_struc *points,
                      int *npoints_p)
{
    GEN_ASSERT(L_PTR(e1) && L_PTR(e2) && L_PTR(int_code_p) && L_PTR(points) && L_PTR(npoints_p), MAT_COP_STATUS_ARG);
    int int_code = 0, n_pts = 0;
    int o1 = e1->f.orient, o2 = e2->f.orient;
    // An orientation value of 3 leaves the code at −1, which the check after the dispatch turns
    // into an error.
    if (o1 == 3 || o2 == 3)
        int_code = -1;
    else if (o1 == OR_VERTICAL && o2 == OR_VERTICAL) {
        if (std::fabs(e1->ps.x - e2->ps.x) <= DP_TOL)
            int_collinear(e1, e2, true, &int_code, points, &n_pts);
    } else if (o1 == OR_HORIZONTAL && o2 == OR_HORIZONTAL) {
        if (std::fabs(e1->ps.y - e2->ps.y) <= DP_TOL)
            int_collinear(e1, e2, false, &int_code, points, &n_pts);
    } else if (o1 == OR_VERTICAL && o2 == OR_HORIZONTAL) {
        int_vh(e1, e2, &int_code, points, &n_pts);
    } else if (o1 == OR_HORIZONTAL && o2 == OR_VERTICAL) {
        // Arguments are swapped so that the vertical always comes first, and likewise below so
        // that the axis-parallel edge comes before the diagonal.
        int_vh(e2, e1, &int_code, points, &n_pts);
    } else if (o1 == OR_VERTICAL || o1 == OR_HORIZONTAL) {
        GEN_ASSERT(e2->f.orient == OR_DIAGONAL, MAT_COP_STATUS_ARG);
        if (o1 == OR_VERTICAL)
            int_vd(e1, e2, &int_code, points, &n_pts);
        else
            int_hd(e1, e2, &int_code, points, &n_pts);
    } else if (o2 == OR_VERTICAL || o2 == OR_HORIZONTAL) {
        GEN_ASSERT(e1->f.orient == OR_DIAGONAL, MAT_COP_STATUS_ARG);
        if (o2 == OR_VERTICAL)
            int_vd(e2, e1, &int_code, points, &n_pts);
        else
            int_hd(e2, e1, &int_code, points, &n_pts);
    } else {
        GEN_ASSERT(e1->f.orient == OR_DIAGONAL, MAT_COP_STATUS_ARG);
        GEN_ASSERT(e2->f.orient == OR_DIAGONAL, MAT_COP_STATUS_ARG);
        int_dd(e1, e2, &int_code, points, &n_pts);
    }
    GEN_ASSERT(int_code >= 0, MAT_COP_STATUS_ARG);
    const local_edge *l1 = e1, *l2 = e2;
    // Every reported point must lie within both grown boxes, or the call fails.
    for (int np = 0; np < n_pts; np++) {
        // clang-format off
        GEN_ASSERT(!P_OUT_LIMITS(&points[np],l1), MAT_COP_STATUS_ARG);
        GEN_ASSERT(!P_OUT_LIMITS(&points[np],l2), MAT_COP_STATUS_ARG);
        // clang-format on
    }
    *int_code_p = int_code;
    *npoints_p = n_pts;
    return E_OK;
}

/* mat__cop_split_edge
 *     Splits edge edge_num of g_cont at point: the edge keeps the part from its
 *     start, the piece from the point on is appended to the contour and to
 *     new_edges when given. A point at an end only marks that end on the other
 *     boundary. angle above 2 pi: the split computes a curve's angle itself.
 * Returns 0, 21001 or 21002. */
int mat__cop_split_edge(g_cont *g_cont, int edge_num, const mat_dpoint_struc *point, double angle,
                        local_edges_control *local_edges_control, int *new_edges, int *num_new_edges_p)
{
    GEN_ASSERT(L_PTR(g_cont) && L_PTR(point) && L_PTR(local_edges_control), MAT_COP_STATUS_ARG);
    int *alloc_local_edges = local_edges_control->num_alloc;
    GEN_ASSERT(edge_num < *alloc_local_edges, MAT_COP_STATUS_ARG);
    local_edge *e = &(*local_edges_control->local_edges)[edge_num];
    const mat_dpoint_struc p = *point;
    // A point at either end makes no new edge: it only marks that end as lying on the other
    // boundary and lists the edge.
    if (dp_eq(p, e->ps) || dp_eq(p, e->pe)) {
        if (dp_eq(p, e->ps))
            e->f.bv1 = BV_BOUNDARY;
        else
            e->f.bv2 = BV_BOUNDARY;
        GEN_RAISE(mat__cop_cand_add(g_cont, edge_num));
        return E_OK;
    }
    int n;
    GEN_RAISE(mat__cop_edge_alloc(&n, local_edges_control));
    // e is read again through the array pointer after the allocation, which uses the same control,
    // rather than kept from before it.
    e = &(*local_edges_control->local_edges)[edge_num];
    local_edge *piece = &(*local_edges_control->local_edges)[n];
    // The piece takes the part from p to the old end, with e's type, centre, direction,
    // orientation and line or curve data; e is then cut back to end at p.
    piece->type = e->type;
    piece->ps = p;
    piece->pe = e->pe;
    piece->pc = e->pc;
    piece->cw = e->cw;
    piece->f.orient = e->f.orient;
    piece->cons = e->cons;
    e->pe = p;
    if (e->type == MAT_CONT_TYPE_SEG) {
        seg_limits(piece);
        seg_limits(e);
    } else {
        double ang = angle > TWO_PI ? mat__cop_atan2(p.y - e->pc.y, p.x - e->pc.x) : angle;
        double old_s = e->cons.curve.ang_s, old_sweep = e->cons.curve.sweep, r_old = e->cons.curve.r;
        // The piece sweeps what is left after p. For example, counter-clockwise with ang_s = 0,
        // sweep π and p at π/4, the piece sweeps 3π/4 and e keeps π/4.
        double psw = wrap_sweep(old_sweep - (ang - old_s), piece->cw);
        int piece_seg = 0;
        if (small_piece(piece, psw, old_sweep))
            GEN_RAISE(mat__cop_curve_to_seg(piece, &piece_seg));
        else
            GEN_RAISE(curve_geom(piece, r_old, ang, psw));
        double nsw = ang - old_s;
        if (nsw < -TWO_PI)
            nsw += TWO_PI;
        else if (nsw > TWO_PI)
            nsw -= TWO_PI;
        // When the piece became a segment, the old arc exceeded a half turn and e's chord is under
        // 10 on both axes, e's sweep is taken as the old sweep shortened by |nsw|. For example, an
        // old sweep of 5 and nsw of 0.5 give 4.5.
        if (piece_seg && std::fabs(old_sweep) > M_PI && std::fabs(e->pe.x - e->ps.x) < 10 &&
            std::fabs(e->pe.y - e->ps.y) < 10 && std::fabs(nsw) < M_PI)
            nsw = old_sweep > 0 ? old_sweep - std::fabs(nsw) : old_sweep + std::fabs(nsw);
        nsw = wrap_sweep(nsw, e->cw);
        if (small_piece(e, nsw, old_sweep))
            GEN_RAISE(mat__cop_curve_to_seg(e, NULL));
        else
            GEN_RAISE(curve_geom(e, r_old, old_s, nsw));
    }
    // The new common point lies on the other boundary for both halves, and the piece inherits e's
    // old far-end value.
    piece->f.bv1 = BV_BOUNDARY;
    piece->f.bv2 = e->f.bv2;
    piece->f.bve = BV_NONE;
    e->f.bv2 = BV_BOUNDARY;
    GEN_RAISE(mat__cop_cand_add(g_cont, edge_num));
    GEN_RAISE(mat__cop_cand_add(g_cont, n));
    int last_num = g_cont->last;
    GEN_ASSERT(last_num >= 0 && last_num < *alloc_local_edges, MAT_COP_STATUS_ARG);
    GEN_RAISE(mat__cop_edge_append(g_cont, piece, n, 1, local_edges_control));
    // With an index, e's entry is updated by two calls, with flag 1 then 0, since its box changed.
    if (g_cont->index_id >= 0) {
        GEN_RAISE(mat__cop_edge_index(g_cont, e, edge_num, 1));
        GEN_RAISE(mat__cop_edge_index(g_cont, e, edge_num, 0));
    }
    mat__cop_state()->num_splits++;
    if (L_PTR(new_edges) && L_PTR(num_new_edges_p)) {
        // A caller's new_edges array holds at most MAX_NEW_EDGES entries.
        GEN_ASSERT(*num_new_edges_p < MAX_NEW_EDGES, MAT_COP_STATUS_ARG);
        new_edges[(*num_new_edges_p)++] = n;
    }
    return E_OK;
}

/* mat__cop_split_edge_two
 *     Splits an edge at two points, the farther from its start first, so that the
 *     edge keeps its first part; points that agree give one split. angles may be
 *     NULL. Returns 0, 21001 or 21002. */
int mat__cop_split_edge_two(g_cont *g_cont, int edge_num, const mat_dpoint_struc *points, const double *angles,
                            int *new_edges, int *num_new_p)
{
    local_edges_control *control = mat__cop_edges_control();
    int alloc_local_edges = *control->num_alloc;
    GEN_ASSERT(L_PTR(g_cont) && L_PTR(points), MAT_COP_STATUS_ARG);
    GEN_ASSERT(edge_num < alloc_local_edges, MAT_COP_STATUS_ARG);
    const local_edge *e = mat__cop_edge(edge_num);
    double a0 = L_PTR(angles) ? angles[0] : COP_ANGLE_COMPUTE, a1 = L_PTR(angles) ? angles[1] : COP_ANGLE_COMPUTE;
    // The farther point is split first, so e keeps start..far and the nearer point still lies on e
    // for the second split. In the reverse order, the farther point would already belong to the
    // new piece.
    int far = 1;
    if (e->type == MAT_CONT_TYPE_SEG) {
        // Segments are ordered by x distance from the start, or by y when the x distances tie
        // within DP_TOL. For example, start (0,0) with (0,7) and (0,3) gives far = 0.
        double d0 = std::fabs(points[0].x - e->ps.x), d1 = std::fabs(points[1].x - e->ps.x);
        if (std::fabs(d0 - d1) <= DP_TOL) {
            d0 = std::fabs(points[0].y - e->ps.y);
            d1 = std::fabs(points[1].y - e->ps.y);
        }
        far = d0 > d1 ? 0 : 1;
    } else {
        far = curve_pos(e, points[0], a0) > curve_pos(e, points[1], a1) ? 0 : 1;
    }
    int near = 1 - far;
    double af = far == 0 ? a0 : a1, an = near == 0 ? a0 : a1;
    GEN_RAISE(mat__cop_split_edge(g_cont, edge_num, &points[far], af, control, new_edges, num_new_p));
    // Points that agree within DP_TOL give only one split.
    if (!dp_eq(points[0], points[1]))
        GEN_RAISE(mat__cop_split_edge(g_cont, edge_num, &points[near], an, control, new_edges, num_new_p));
    return E_OK;
}

/* mat__cop_int_edges
 *     Intersects edge num_edge1 of g_c1 with num_edge2 of g_c2 and splits both
 *     as the intersection asks; pieces made in g_c1 go to new_edges. Sets
 *     *split_p when a split was called. Returns 0, 21001 or 21002. */
int mat__cop_int_edges(g_cont *g_c1, int num_edge1, g_cont *g_c2, int num_edge2, int *split_p, int *new_edges,
                       int *num_new_p)
{
    int alloc_local_edges = *mat__cop_edges_control()->num_alloc;
    GEN_ASSERT(num_edge1 >= 0 && num_edge1 < alloc_local_edges, MAT_COP_STATUS_ARG);
    GEN_ASSERT(num_edge2 >= 0 && num_edge2 < alloc_local_edges, MAT_COP_STATUS_ARG);
    GEN_ASSERT(L_PTR(g_c1) && L_PTR(g_c2) && L_PTR(split_p), MAT_COP_STATUS_ARG);
    const local_edge *e1 = mat__cop_edge(num_edge1), *e2 = mat__cop_edge(num_edge2);
    int int_code = 0, npoints = 0;
    mat_dpoint_struc points[4];
    bool s1 = e1->type == MAT_CONT_TYPE_SEG, s2 = e2->type == MAT_CONT_TYPE_SEG;
    // int_seg_curve always takes the segment first, whichever contour it came from.
    if (s1 && s2)
        GEN_RAISE(mat__cop_int_segs(e1, e2, &int_code, points, &npoints));
    else if (s1)
        GEN_RAISE(int_seg_curve(e1, e2, &int_code, points, &npoints));
    else if (s2)
        GEN_RAISE(int_seg_curve(e2, e1, &int_code, points, &npoints));
    else
        GEN_RAISE(int_curve_curve(e1, e2, &int_code, points, &npoints));
    *split_p = 0;
    // Nothing to split: no intersection, the same extent, or every point filtered away; *split_p
    // stays 0.
    if (int_code == 0 || int_code == 5 || npoints == 0)
        return E_OK;
    local_edges_control *control = mat__cop_edges_control();
    if (int_code == 2) {
        GEN_ASSERT(npoints == 2 || npoints == 4, MAT_COP_STATUS_ARG);
    } else if (npoints == 3) {
        MAT_FAIL("npoints != npoints", MAT_COP_STATUS_ARG);
    }
    // Only pieces of g_c1 are reported through new_edges; pieces of g_c2 are not recorded.
    auto split1 = [&](const mat_dpoint_struc *p, int n) {
        if (n == 1)
            return mat__cop_split_edge(g_c1, num_edge1, p, COP_ANGLE_COMPUTE, control, new_edges, num_new_p);
        return mat__cop_split_edge_two(g_c1, num_edge1, p, NULL, new_edges, num_new_p);
    };
    auto split2 = [&](const mat_dpoint_struc *p, int n) {
        if (n == 1)
            return mat__cop_split_edge(g_c2, num_edge2, p, COP_ANGLE_COMPUTE, control, NULL, NULL);
        return mat__cop_split_edge_two(g_c2, num_edge2, p, NULL, NULL, NULL);
    };
    *split_p = 1;
    switch (int_code) {
    // A crossing splits both edges at the same point or points.
    case 1:
        GEN_RAISE(split1(points, npoints));
        GEN_RAISE(split2(points, npoints));
        break;
    case 2:
        // The point order follows the producers: with two points, [0] lies inside e1 and [1]
        // inside e2; with four, the first pair is for e1 and the second pair for e2.
        if (npoints == 2) {
            GEN_RAISE(split1(&points[0], 1));
            GEN_RAISE(split2(&points[1], 1));
        } else {
            GEN_RAISE(split1(&points[0], 2));
            GEN_RAISE(split2(&points[2], 2));
        }
        break;
    case 3:
        GEN_RAISE(split2(points, npoints));
        break;
    case 4:
        GEN_RAISE(split1(points, npoints));
        break;
    default:
        *split_p = 0;
        break;
    }
    return E_OK;
}

/* mat__cop_int_conts
 *     Intersects every edge of g_c1 with every edge of g_c2 whose box meets it
 *     and splits them; *found_p tells whether anything was split. Runaway
 *     splitting (20 times the larger starting edge count) fails the attempt.
 * Returns 0, 21001 or 21002. */
int mat__cop_int_conts(g_cont *g_c1, g_cont *g_c2, int *found_p)
{
    GEN_ASSERT(L_PTR(g_c1) && L_PTR(g_c2) && L_PTR(found_p), MAT_COP_STATUS_ARG);
    *found_p = 0;
    // The limit is 20 times the larger starting edge count, checked after each split; exceeding it
    // fails the whole call without a report.
    int num_e_limit1 = 20 * (g_c1->num > g_c2->num ? g_c1->num : g_c2->num);
    int num_e_limit2 = num_e_limit1;
    if (g_c1->first < 0 || g_c2->first < 0)
        return E_OK;
    // Contours whose boxes are apart cannot cross, so the call returns with *found_p still 0.
    if (g_c1->x_min > g_c2->x_max || g_c2->x_min > g_c1->x_max || g_c1->y_min > g_c2->y_max ||
        g_c2->y_min > g_c1->y_max)
        return E_OK;
    bool indexed = g_c1->index_id >= 0;
    if (indexed) {
        if (g_cand.magic != IND_LIST_MAGIC)
            GEN_RAISE(gen__sort_ind_list_init(&g_cand, 1000, 1000));
        // The index is queried with g_c2's box grown by 1 and its coordinates shifted right by 16
        // bits; an empty answer means nothing to test.
        GEN_RAISE(gen__2d_query(g_c1->index_id, ((int)g_c2->x_min - 1) >> 16, ((int)g_c2->y_min - 1) >> 16,
                                ((int)g_c2->x_max + 1) >> 16, ((int)g_c2->y_max + 1) >> 16, 0, &g_cand));
        if (g_cand.num == 0)
            return E_OK;
    }
    int k = 0;
    // With an index, the loop walks g_cand by position, so edges added to it during the loop are
    // visited too; without one, it follows the next links from first.
    int ne = indexed ? -1 : g_c1->first;
    for (;;) {
        int n1;
        if (indexed) {
            if (k >= g_cand.num)
                break;
            n1 = g_cand.ind[k++];
        } else {
            if (ne < 0)
                break;
            n1 = ne;
        }
        // Edges outside g_c2's box are skipped before the inner walk, and each pair is box-tested
        // again before the exact intersection.
        if (edge_cont_overlap(mat__cop_edge(n1), g_c2)) {
            for (int n2 = g_c2->first; n2 >= 0; n2 = mat__cop_edge(n2)->next) {
                if (!boxes_overlap(mat__cop_edge(n1), mat__cop_edge(n2)))
                    continue;
                int split = 0, new_edges[MAX_NEW_EDGES], num_new = 0;
                GEN_RAISE(mat__cop_int_edges(g_c1, n1, g_c2, n2, &split, new_edges, &num_new));
                if (!split)
                    continue;
                *found_p = 1;
                GEN_ASSERT_QUIET(g_c1->num < num_e_limit1 && g_c2->num < num_e_limit2, MAT_COP_STATUS_ARG);
                // New pieces of g_c1 go on the candidate list so they are intersected with g_c2 in
                // later passes of the outer loop.
                if (indexed)
                    for (int i = 0; i < num_new; i++)
                        GEN_RAISE(gen__sort_ind_list_add(&g_cand, new_edges[i]));
            }
        }
        // next is read only after the inner walk, from n1's state after its splits.
        if (!indexed)
            ne = mat__cop_edge(n1)->next;
    }
    return E_OK;
}
