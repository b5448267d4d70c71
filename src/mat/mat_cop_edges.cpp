/* mat_cop_edges.cpp
 *     The contour engine's front stage: segment and curve records become local
 *     edges with their boxes, orientation, line constants or curve angles; the
 *     values of edge ends against the other contour (ray counting), and the
 *     rounding of the merged contour back to whole units after each merge step. */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "mat.h"

/* mat__cop_seg_geom
 *     Box, orientation, slope and intercept of a segment edge from its ends. */
void mat__cop_seg_geom(local_edge *e)
{
    e->x_min = mat__cop_fmin(e->ps.x, e->pe.x);
    e->x_max = mat__cop_fmax(e->ps.x, e->pe.x);
    e->y_min = mat__cop_fmin(e->ps.y, e->pe.y);
    e->y_max = mat__cop_fmax(e->ps.y, e->pe.y);
    if (std::fabs(e->ps.x - e->pe.x) <= DP_TOL) {
        e->f.orient = OR_VERTICAL;
    } else if (std::fabs(e->ps.y - e->pe.y) > DP_TOL) {
        e->f.orient = OR_DIAGONAL;
        e->cons.line.a = (e->ps.y - e->pe.y) / (e->ps.x - e->pe.x);
        e->cons.line.b = e->ps.y - e->cons.line.a * e->ps.x;
    } else {
        e->f.orient = OR_HORIZONTAL;
    }
}

/* mat__cop_curve_angles
 *     Start angle and sweep of a curve edge; equal angles make a full circle. */
void mat__cop_curve_angles(local_edge *e)
{
    double as = mat__cop_atan2(e->ps.y - e->pc.y, e->ps.x - e->pc.x);
    double ae = mat__cop_atan2(e->pe.y - e->pc.y, e->pe.x - e->pc.x);
    e->cons.curve.ang_s = as;
    if (std::fabs(as - ae) <= DP_TOL) {
        e->cons.curve.sweep = e->cw ? -2 * M_PI : 2 * M_PI;
        return;
    }
    double sweep = ae - as;
    if (as > ae && !e->cw)
        sweep += 2 * M_PI;
    else if (as <= ae && e->cw)
        sweep -= 2 * M_PI;
    e->cons.curve.sweep = sweep;
}

static void set_bv(local_edge *e, int bv)
{
    e->f.bv1 = e->f.bv2 = e->f.bve = (uint16_t)bv;
}

/* mat__cop_seg_edge
 *     Makes a segment edge with all boundary values bv, appended to g_cont when
 * given. Stores its number at *num_edge_p when given; returns 0, 21001 or 21002. */
int mat__cop_seg_edge(g_cont *g_cont, double xs, double ys, double xe, double ye, int bv, int *num_edge_p)
{
    int n;
    GEN_RAISE(mat__cop_edge_alloc(&n, mat__cop_edges_control()));
    local_edge *e = mat__cop_edge(n);
    e->type = MAT_CONT_TYPE_SEG;
    set_bv(e, bv);
    e->ps = {xs, ys};
    e->pe = {xe, ye};
    e->cw = 0;
    mat__cop_seg_geom(e);
    if (L_PTR(g_cont))
        GEN_RAISE(mat__cop_edge_append(g_cont, e, n, 0, mat__cop_edges_control()));
    if (L_PTR(num_edge_p))
        *num_edge_p = n;
    return E_OK;
}

/* The local edge of one segment or curve record, walked backwards with
 * reverse: the values rec_to_edge gives it (type, ends, direction, box,
 * orientation or curve values), none of the chain's. *skip_p is set for a curve
 * of one point, which makes no edge. Returns 0 or 21001. */
static int record_geom(const mat_cont_struc *record, int reverse, local_edge *e, bool *skip_p)
{
    *skip_p = false;
    if (C_TYPE(record) == MAT_CONT_TYPE_SEG) {
        mat_point_struc s = record->e.seg.ps, pe = record->e.seg.pe;
        if (reverse)
            std::swap(s, pe);
        e->type = MAT_CONT_TYPE_SEG;
        e->ps = {(double)s.x, (double)s.y};
        e->pe = {(double)pe.x, (double)pe.y};
        e->cw = 0;
        mat__cop_seg_geom(e);
        return E_OK;
    }
    GEN_ASSERT(C_TYPE(record) == MAT_CONT_TYPE_CURVE, MAT_COP_STATUS_ARG);
    mat_dcurve_struc dc = mat_dcurve_of(record->e.curve);
    if (reverse) {
        std::swap(dc.ps, dc.pe);
        dc.flags ^= MAT_CURVE_CW;
    }
    double xs = dc.ps.x, ys = dc.ps.y, xe = dc.pe.x, ye = dc.pe.y, xc = dc.pc.x, yc = dc.pc.y;
    if (xs == xc && ys == yc) {
        if (xe == xc && ye == yc) {
            *skip_p = true;
            return E_OK;
        }
        GEN_ASSERT(xe == xc && ye == yc, MAT_COP_STATUS_ARG);
    }
    double r;
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &r));
    double dxs = dc.ps.x - dc.pc.x, dys = dc.ps.y - dc.pc.y, dxe = dc.pe.x - dc.pc.x, dye = dc.pe.y - dc.pc.y;
    GEN_ASSERT((dxs != 0. || dys != 0.) && (dxe != 0. || dye != 0.), MAT_COP_STATUS_ARG);
    mat_dlimits_struc lim;
    GEN_RAISE(mat__trans_dcurve_limits(&dc, r, &lim));
    e->type = MAT_CONT_TYPE_CURVE;
    e->ps = dc.ps;
    e->pe = dc.pe;
    e->pc = dc.pc;
    e->cw = (dc.flags & MAT_CURVE_CW) ? 1 : 0;
    e->f.orient = 0;
    e->x_min = lim.x_min;
    e->y_min = lim.y_min;
    e->x_max = lim.x_max;
    e->y_max = lim.y_max;
    e->cons.curve.r = r;
    mat__cop_curve_angles(e);
    return E_OK;
}

/* Takes a pool record for a made edge: the made values are copied (a segment
 * keeps the record's old line values unless it is diagonal, as when made in
 * place), the boundary values set to bv, and the edge appended to g_cont. */
static int place_edge(const local_edge *made, g_cont *g_cont, int bv)
{
    int n;
    GEN_RAISE(mat__cop_edge_alloc(&n, mat__cop_edges_control()));
    local_edge *e = mat__cop_edge(n);
    e->type = made->type;
    set_bv(e, bv);
    e->ps = made->ps;
    e->pe = made->pe;
    e->cw = made->cw;
    e->f.orient = made->f.orient;
    e->x_min = made->x_min;
    e->y_min = made->y_min;
    e->x_max = made->x_max;
    e->y_max = made->y_max;
    if (made->type == MAT_CONT_TYPE_CURVE) {
        e->pc = made->pc;
        e->cons.curve = made->cons.curve;
    } else if (made->f.orient == OR_DIAGONAL) {
        e->cons.line = made->cons.line;
    }
    GEN_RAISE(mat__cop_edge_append(g_cont, e, n, 0, mat__cop_edges_control()));
    return E_OK;
}

/* mat__cop_rec_to_edge
 *     One segment or curve record of a contour into a local edge appended to
 *     g_cont, walked backwards with reverse. A curve of one point is ignored.
 * Returns 0, 21001 or 21002. */
int mat__cop_rec_to_edge(const mat_cont_struc *record, g_cont *g_cont, int reverse, int bv)
{
    GEN_ASSERT(L_PTR(record) && L_PTR(g_cont), MAT_COP_STATUS_ARG);
    local_edge made = {};
    bool skip;
    GEN_RAISE(record_geom(record, reverse, &made, &skip));
    if (!skip)
        GEN_RAISE(place_edge(&made, g_cont, bv));
    return E_OK;
}

/* ---- Candidate list and bucket queries ---- */

/* Links edge num onto the contour's candidate list unless it is on it. */
static void cand_add(g_cont *g_cont, int num)
{
    local_edge *e = mat__cop_edge(num);
    if (e->f.listed)
        return;
    e->f.listed = 1;
    e->cand_next = g_cont->cand_head;
    g_cont->cand_head = num;
    g_cont->num_cand++;
}

/* Edges of a contour as a list of numbers: the chain, or, with an index, the
 * items of a query of the cell box (the query's order). */
static int edges_of(const g_cont *c, bool query, int x1, int y1, int x2, int y2, std::vector<int> *out)
{
    static gen_ind_list_struc list = {};
    out->clear();
    if (query && c->index_id >= 0) {
        if (list.magic != IND_LIST_MAGIC)
            GEN_RAISE(gen__sort_ind_list_init(&list, 1000, 1000));
        GEN_RAISE(gen__2d_query(c->index_id, x1, y1, x2, y2, 0, &list));
        out->assign(list.ind, list.ind + list.num);
        return E_OK;
    }
    for (int n = c->first; n >= 0; n = mat__cop_edge(n)->next)
        out->push_back(n);
    return E_OK;
}

static int cell(double v)
{
    return (int)v >> 16;
}

/* ---- Shapes into edges ---- */

/* Integer midpoint of two coordinates, truncated toward zero. */
static int mid(int a, int b)
{
    return (int)(((long long)a + b) / 2);
}

/* mat__cop_snap_line
 *     Makes a nearly axis-parallel line exactly so, as the engine takes it. */
void mat__cop_snap_line(mat_line_struc *line)
{
    mat_seg_struc &g = line->seg;
    int w = line->w;
    long long dx = std::llabs((long long)g.ps.x - g.pe.x), dy = std::llabs((long long)g.ps.y - g.pe.y);
    auto snap_x = [&]() {
        g.ps.x = g.pe.x = mid(g.ps.x, g.pe.x);
        dx = 0;
    };
    auto snap_y = [&]() {
        g.ps.y = g.pe.y = mid(g.ps.y, g.pe.y);
        dy = 0;
    };
    if ((w & ~1) < 2032) {
        long long v = (w >> 2) + 100;
        if (dx <= v)
            snap_x();
        if (dy <= v)
            snap_y();
        return;
    }
    long long mx = std::max(dx, dy), mn = std::min(dx, dy);
    double r = mx > 20 ? (double)mn / (double)mx : 0.;
    if (dx <= 254 && r < 0.01)
        snap_x();
    if (dy <= 254 && r < 0.01)
        snap_y();
    if (dx != 0 && dy != 0) {
        mn = std::min(dx, dy);
        mx = std::max(dx, dy);
        if (mn <= 2032 && (double)mx / (double)mn > 1000) {
            if (dx <= dy)
                snap_x();
            else
                snap_y();
        }
    }
}

/* ---- Outlines of line shapes ----
 * The same line reaches the engine again and again (a fill's strokes, each
 * taken from every thin polygon near it): the records of its outline are kept
 * by the line, as mat__cont_line_to_cont makes them, up to a bound, and with
 * them its local edges in either direction once made. */

#define LINE_OUTLINES_MAX 8192

struct line_key {
    int32_t xs, ys, xe, ye, w;
    bool operator==(const line_key &o) const
    {
        return xs == o.xs && ys == o.ys && xe == o.xe && ye == o.ye && w == o.w;
    }
};

struct line_key_hash {
    size_t operator()(const line_key &k) const
    {
        uint64_t h = 1469598103934665603ull;
        for (int32_t v : {k.xs, k.ys, k.xe, k.ye, k.w})
            h = (h ^ (uint32_t)v) * 1099511628211ull;
        return (size_t)h;
    }
};

struct line_outline_struc {
    std::vector<mat_cont_struc> recs;
    std::vector<local_edge> made[2]; /* edges of the records, forward and reversed */
    bool ready[2] = {false, false};
};

static std::unordered_map<line_key, line_outline_struc, line_key_hash> line_outlines;

/* The outline of a (snapped) line; *outline_p stays valid until the next call. */
static int line_outline(const mat_line_struc *line, line_outline_struc **outline_p)
{
    const line_key key = {line->seg.ps.x, line->seg.ps.y, line->seg.pe.x, line->seg.pe.y, line->w};
    auto it = line_outlines.find(key);
    if (it == line_outlines.end()) {
        mat_cont_struc *tmp = NULL;
        GEN_RAISE(mat__cont_line_to_cont(line, &tmp));
        int nrec = 0;
        const int st = mat__cont_nrec(tmp, &nrec);
        if (st != E_OK) {
            mat__cont_free(tmp);
            GEN_RAISE(st);
        }
        if (line_outlines.size() >= LINE_OUTLINES_MAX)
            line_outlines.clear();
        it = line_outlines.emplace(key, line_outline_struc()).first;
        it->second.recs.assign(tmp, tmp + nrec);
        mat__cont_free(tmp);
    }
    *outline_p = &it->second;
    return E_OK;
}

/* The edge records of an outline, a contour or a polygon: [*first, *end).
 * False for anything else. */
static bool outline_records(const mat_cont_struc *outline, int *first, int *end)
{
    if (C_LEGAL_CONT(outline)) {
        *first = MAT_CONT_CONT_HDR_NUM;
        *end = C_HDR_NREC(outline);
        return true;
    }
    if (C_LEGAL_POLY_UNCHECKED(outline)) {
        *first = MAT_CONT_POLY_HDR_NUM;
        *end = MAT_CONT_POLY_HDR_NUM + C_POLY_NEDGE(outline);
        return true;
    }
    return false;
}

/* The local edges of a line's outline records (a contour or polygon) walked
 * in the given direction, made once; *ok_p stays 0 when one cannot be made,
 * and the caller then converts the records one by one. */
static int line_edges(line_outline_struc *o, int reverse, const std::vector<local_edge> **edges_p, bool *ok_p)
{
    *ok_p = false;
    if (!o->ready[reverse]) {
        const mat_cont_struc *outline = o->recs.data();
        if (o->recs.size() < 2)
            return E_OK;
        int first, end;
        if (!outline_records(outline, &first, &end))
            return E_OK;
        std::vector<local_edge> &made = o->made[reverse];
        made.clear();
        for (int k = 0; k < end - first; k++) {
            const mat_cont_struc *rec = &outline[reverse ? end - 1 - k : first + k];
            if (!C_LEGAL_EDGE(rec))
                continue;
            local_edge e = {};
            bool skip = false;
            if (record_geom(rec, reverse, &e, &skip) != E_OK)
                return E_OK;
            if (!skip)
                made.push_back(e);
        }
        o->ready[reverse] = true;
    }
    *edges_p = &o->made[reverse];
    *ok_p = true;
    return E_OK;
}

/* mat__cop_shape_to_edges
 *     Appends the outline of a shape to an engine contour as local edges with all
 *     boundary values bv; walks it backwards with reverse. Frees the contour first
 *     unless keep. Shapes without width or size add nothing. Returns 0, 21001 or
 *     the status of the conversion or the pool. */
int mat__cop_shape_to_edges(const mat_shape_struc *shape, g_cont *g_cont, int reverse, int keep, int bv)
{
    GEN_ASSERT(L_PTR(g_cont), MAT_COP_STATUS_ARG);
    GEN_ASSERT(L_PTR(shape), MAT_COP_STATUS_ARG);
    if (!keep)
        GEN_RAISE(mat__cop_cont_clear(g_cont));
    if (g_cont->index_id >= 0)
        GEN_RAISE(gen__2d_set_mode(g_cont->index_id, 0));
    mat_cont_struc *tmp = NULL;
    const mat_cont_struc *outline = NULL;
    switch (shape->type) {
    case MAT_SHAPE_LINE: {
        if ((shape->s.line.w & ~1) == 0)
            return E_OK;
        mat_line_struc line = shape->s.line;
        int uhp = 0;
        mat__cop_ultra_hi_prec_get(&uhp);
        if (!uhp)
            mat__cop_snap_line(&line);
        line_outline_struc *o = NULL;
        GEN_RAISE(line_outline(&line, &o));
        const std::vector<local_edge> *made = NULL;
        bool ok = false;
        GEN_RAISE(line_edges(o, reverse ? 1 : 0, &made, &ok));
        if (ok) {
            for (const local_edge &e : *made)
                GEN_RAISE(place_edge(&e, g_cont, bv));
            return E_OK;
        }
        outline = o->recs.data();
        break;
    }
    case MAT_SHAPE_CIRCLE:
        if (shape->s.circle.r == 0)
            return E_OK;
        GEN_RAISE(mat__cont_circle_to_cont(&shape->s.circle, &tmp));
        break;
    case MAT_SHAPE_SQUARE:
        if (shape->s.square.r == 0)
            return E_OK;
        GEN_RAISE(mat__cont_square_to_cont(&shape->s.square, &tmp));
        break;
    case MAT_SHAPE_RECT:
        if (shape->s.rect.w == 0 || shape->s.rect.h == 0)
            return E_OK;
        GEN_RAISE(mat__cont_rect_to_cont(&shape->s.rect, &tmp));
        break;
    case MAT_SHAPE_ARC:
        if (shape->s.arc.w < 2)
            return E_OK;
        GEN_RAISE(mat__cont_arc_to_cont(&shape->s.arc, &tmp));
        break;
    case MAT_SHAPE_CONT:
        GEN_ASSERT(L_PTR(shape->s.cont), MAT_COP_STATUS_ARG);
        outline = shape->s.cont;
        break;
    default:
        MAT_FAIL("shape->type != shape->type", MAT_COP_STATUS_ARG);
    }
    if (tmp != NULL)
        outline = tmp;
    int first, end;
    if (!outline_records(outline, &first, &end)) {
        if (tmp != NULL)
            mat__cont_free(tmp);
        MAT_FAIL("type != type", MAT_COP_STATUS_ARG);
    }
    int status = E_OK;
    for (int k = 0; k < end - first && status == E_OK; k++) {
        const mat_cont_struc *rec = &outline[reverse ? end - 1 - k : first + k];
        if (C_LEGAL_EDGE(rec))
            status = mat__cop_rec_to_edge(rec, g_cont, reverse, bv);
    }
    if (tmp != NULL)
        mat__cont_free(tmp);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- Point in contour ---- */

static bool angle_in(double rel, double len, double tol)
{
    return rel >= -tol && rel <= len + tol;
}

/* Counter-clockwise interval [s, s + len] covered by a curve edge. */
static void curve_interval(const local_edge *e, double *s, double *len)
{
    double st = e->cons.curve.ang_s, sw = e->cons.curve.sweep;
    if (sw < 0) {
        st += sw;
        sw = -sw;
    }
    *s = st;
    *len = sw;
}

/* Angle of a from s, in [0, 2 pi), with values just below 2 pi taken as small
 * negative ones. */
static double rel_angle(double a, double s, double tol)
{
    double r = std::fmod(a - s, 2 * M_PI);
    if (r < 0)
        r += 2 * M_PI;
    if (r > 2 * M_PI - tol)
        r -= 2 * M_PI;
    return r;
}

/* Whether the direction at angle a points right of the centre (cos a > 0):
 * told by the half turn a falls in when it lies clearly inside one, else by
 * the cosine itself. */
static bool right_of_centre(double a)
{
    const double t = (a + M_PI / 2) / M_PI;
    if (std::fabs(t) < 1e3) {
        const double f = std::floor(t);
        if (t - f > 1e-9 && f + 1 - t > 1e-9)
            return ((long long)f & 1) == 0;
    }
    return std::cos(a) > 0;
}

/* Crossings of the ray from p toward +x with a curve edge: a piece of the arc
 * counts when it runs through the ray's height from below it, as for segments
 * (the lower end never counts, the upper end does). Sets *on_p with the
 * projected point when p lies on the arc. */
static int curve_crossings(const local_edge *e, const mat_dpoint_struc *p, bool *on_p, mat_dpoint_struc *proj)
{
    const double r = e->cons.curve.r;
    const double atol = DP_TOL / std::max(r, 1.);
    double s, len;
    curve_interval(e, &s, &len);
    *on_p = false;
    double dxp = p->x - e->pc.x, dyp = p->y - e->pc.y;
    double d = mat__cop_hypot(dxp, dyp);
    if (std::fabs(e->ps.x - p->x) <= DP_TOL && std::fabs(e->ps.y - p->y) <= DP_TOL) {
        *on_p = true;
        *proj = e->ps;
        return 0;
    }
    if (std::fabs(e->pe.x - p->x) <= DP_TOL && std::fabs(e->pe.y - p->y) <= DP_TOL) {
        *on_p = true;
        *proj = e->pe;
        return 0;
    }
    if (std::fabs(d - r) < DP_TOL && d > 0 && angle_in(rel_angle(mat__cop_atan2(dyp, dxp), s, atol), len, atol)) {
        *on_p = true;
        *proj = {e->pc.x + dxp * r / d, e->pc.y + dyp * r / d};
        return 0;
    }
    /* The arc is cut at its top and bottom into pieces along which y only
     * rises or falls; each piece is judged like a segment between its end
     * points: it counts when the ray's height lies above its lower end and at
     * most at its upper end, and the crossing is right of the point. The arc's
     * own ends decide by their coordinates, which the neighbouring edges share,
     * never by angles worked out again from the centre and radius: those drift
     * apart by more than any angle tolerance once the ends were moved, and a
     * ray through a vertex joining two arcs was then counted by neither or by
     * both. */
    const mat_dpoint_struc a_s = e->cons.curve.sweep < 0 ? e->pe : e->ps;
    const mat_dpoint_struc a_e = e->cons.curve.sweep < 0 ? e->ps : e->pe;
    mat_dpoint_struc cut[6];
    double cut_ang[6];
    int nc = 0;
    cut[nc] = a_s;
    cut_ang[nc++] = s;
    const double half_pi = M_PI / 2;
    double k0 = std::ceil((s - half_pi) / M_PI);
    for (double k = k0; nc < 5; k++) {
        double a = half_pi + k * M_PI;
        if (a >= s + len - atol)
            break;
        if (a <= s + atol)
            continue;
        const double ak = std::fabs(k); /* whole */
        bool top = ak < 4e15 ? ((long long)ak & 1) == 0 : std::fmod(ak, 2.) < 0.5;
        cut[nc] = {e->pc.x, e->pc.y + (top ? r : -r)};
        cut_ang[nc++] = a;
    }
    cut[nc] = a_e;
    cut_ang[nc++] = s + len;
    int n = 0;
    for (int i = 0; i + 1 < nc; i++) {
        const mat_dpoint_struc &c0 = cut[i], &c1 = cut[i + 1];
        const mat_dpoint_struc &lo = c0.y <= c1.y ? c0 : c1, &hi = c0.y <= c1.y ? c1 : c0;
        if (!(p->y > lo.y + DP_TOL && p->y <= hi.y + DP_TOL))
            continue;
        double xc;
        if (std::fabs(p->y - hi.y) <= DP_TOL) {
            xc = hi.x;
        } else {
            double dy = p->y - e->pc.y;
            double dx = std::sqrt(std::max(0., r * r - dy * dy));
            bool right = right_of_centre(0.5 * (cut_ang[i] + cut_ang[i + 1]));
            xc = right ? e->pc.x + dx : e->pc.x - dx;
        }
        if (xc > p->x + DP_TOL)
            n++;
    }
    return n;
}

/* mat__cop_point_bv
 *     Value of a point against an engine contour: BV_INSIDE, BV_OUTSIDE or
 *     BV_BOUNDARY (counting the crossings of a ray toward +x). With new_point, a
 *     point on an edge is projected onto it, stored there, and the edge is split
 *     at it. Returns 0 or the status of the query or the split. */
int mat__cop_point_bv(const mat_dpoint_struc *point, g_cont *g_cont, int *bv_p, mat_dpoint_struc *new_point)
{
    GEN_ASSERT(L_PTR(point) && L_PTR(g_cont) && L_PTR(bv_p), MAT_COP_STATUS_ARG);
    *bv_p = BV_OUTSIDE;
    if (g_cont->first < 0)
        return E_OK;
    /* without an index the chain is walked in place: a split ends the walk */
    static std::vector<int> edges; /* kept for its capacity; the engine is not reentrant */
    const bool indexed = g_cont->index_id >= 0;
    if (indexed)
        GEN_RAISE(
            edges_of(g_cont, true, cell(point->x - 1), cell(point->y - 1), 0x7FFF, cell(point->y + 1), &edges));
    const double x = point->x, y = point->y;
    int crossings = 0;
    size_t k = 0;
    for (int next = indexed ? -1 : g_cont->first;;) {
        int n;
        if (indexed) {
            if (k >= edges.size())
                break;
            n = edges[k++];
        } else {
            /* the edges the ray misses are passed over in a tight walk */
            while (next >= 0) {
                const local_edge *c = &mat_cop_pool_edges[next];
                if (!(y < c->y_min - DP_TOL || y > c->y_max + DP_TOL || c->x_max < x - DP_TOL || c->f.moved))
                    break;
                next = c->next;
            }
            if (next < 0)
                break;
            n = next;
        }
        local_edge *e = mat__cop_edge(n);
        next = e->next;
        if (e->f.moved || y < e->y_min - DP_TOL || y > e->y_max + DP_TOL || e->x_max < x - DP_TOL)
            continue;
        bool on = false;
        mat_dpoint_struc proj = *point;
        if (e->type == MAT_CONT_TYPE_CURVE) {
            crossings += curve_crossings(e, point, &on, &proj);
        } else if (x < e->x_min - DP_TOL) {
            if (y > e->y_min + DP_TOL)
                crossings++;
        } else if (std::fabs(y - e->y_min) <= DP_TOL) {
            if (std::fabs(x - e->ps.x) <= DP_TOL && std::fabs(y - e->ps.y) <= DP_TOL) {
                on = true;
                proj = e->ps;
            } else if (std::fabs(x - e->pe.x) <= DP_TOL && std::fabs(y - e->pe.y) <= DP_TOL) {
                on = true;
                proj = e->pe;
            } else if (e->f.orient == OR_HORIZONTAL) {
                on = true;
            }
        } else if (e->f.orient == OR_VERTICAL) {
            on = true;
            proj = {e->ps.x, y};
        } else if (e->f.orient == OR_DIAGONAL) {
            double o = y - (e->cons.line.a * x + e->cons.line.b);
            if (std::fabs(o) < DP_TOL) {
                on = true;
                proj = {x, y - o};
            } else if (x + DP_TOL < (y - e->cons.line.b) / e->cons.line.a) {
                crossings++;
            }
        }
        if (on) {
            *bv_p = BV_BOUNDARY;
            if (L_PTR(new_point)) {
                *new_point = proj;
                GEN_RAISE(
                    mat__cop_split_edge(g_cont, n, &proj, COP_ANGLE_COMPUTE, mat__cop_edges_control(), NULL, NULL));
            }
            return E_OK;
        }
    }
    *bv_p = (crossings & 1) ? BV_INSIDE : BV_OUTSIDE;
    return E_OK;
}

/* ---- Moving points ---- */

/* Recomputes a segment's or a curve's derived values after an end moved, and
 * its place in the contour's index. */
static int edge_refresh(g_cont *g_cont, int n, local_edge *e)
{
    if (g_cont->index_id >= 0)
        GEN_RAISE(mat__cop_edge_index(g_cont, e, n, 1));
    if (e->type == MAT_CONT_TYPE_SEG) {
        mat__cop_seg_geom(e);
    } else {
        GEN_RAISE(mat__cop_curve_update(e));
    }
    if (g_cont->index_id >= 0)
        GEN_RAISE(mat__cop_edge_index(g_cont, e, n, 0));
    return E_OK;
}

/* mat__cop_move_point
 *     Moves every edge end of g_cont exactly at point to new_point; searches the
 *     contour's index unless no_query. Returns 0, 21001 or a stage's status. */
int mat__cop_move_point(const mat_dpoint_struc *point, const mat_dpoint_struc *new_point, g_cont *g_cont, int no_query)
{
    GEN_ASSERT(L_PTR(point) && L_PTR(new_point) && L_PTR(g_cont), MAT_COP_STATUS_ARG);
    const mat_dpoint_struc p = *point, np = *new_point;
    static std::vector<int> edges; /* kept for its capacity; the engine is not reentrant */
    GEN_RAISE(edges_of(g_cont, !no_query, cell(p.x - 1), cell(p.y - 1), cell(p.x + 1), cell(p.y + 1), &edges));
    for (int n : edges) {
        local_edge *e1 = mat__cop_edge(n);
        if (e1->type != MAT_CONT_TYPE_SEG && e1->type != MAT_CONT_TYPE_CURVE)
            MAT_FAIL("e1->type != e1->type", MAT_COP_STATUS_ARG);
        bool moved = false;
        if (e1->ps.x == p.x && e1->ps.y == p.y) {
            e1->ps = np;
            moved = true;
        }
        if (e1->pe.x == p.x && e1->pe.y == p.y) {
            e1->pe = np;
            moved = true;
        }
        if (moved)
            GEN_RAISE(edge_refresh(g_cont, n, e1));
    }
    return E_OK;
}

/* ---- Boundary values ---- */

static bool out_of_box(const mat_dpoint_struc &p, const g_cont *o)
{
    return p.x < o->x_min - DP_TOL || p.x > o->x_max + DP_TOL || p.y < o->y_min - DP_TOL || p.y > o->y_max + DP_TOL;
}

/* Value of an end point of g_c's edge against g_o, moving the ends of g_c onto
 * the boundary point found. */
static int end_bv(mat_dpoint_struc pt, g_cont *g_c, g_cont *g_o, bool no_query, int *bv_p)
{
    if (out_of_box(pt, g_o)) {
        *bv_p = BV_OUTSIDE;
        return E_OK;
    }
    mat_dpoint_struc new_p = pt;
    GEN_RAISE(mat__cop_point_bv(&pt, g_o, bv_p, &new_p));
    if (*bv_p == BV_BOUNDARY && (new_p.x != pt.x || new_p.y != pt.y))
        GEN_RAISE(mat__cop_move_point(&pt, &new_p, g_c, no_query ? 1 : 0));
    return E_OK;
}

static void list_if_near(g_cont *g_c, int n)
{
    local_edge *e = mat__cop_edge(n);
    if (e->f.bv1 != BV_OUTSIDE && e->f.bv2 != BV_OUTSIDE)
        cand_add(g_c, n);
}

/* mat__cop_cont_bv
 *     Values of the end points of g_c's edges against g_o; edges with no end
 *     outside go on g_c's candidate list. which (1 or 2) names the pair for the
 *     counters. Returns 0 or a stage's status. */
int mat__cop_cont_bv(g_cont *g_c, g_cont *g_o, int which)
{
    (void)which;
    GEN_ASSERT(L_PTR(g_c) && L_PTR(g_o), MAT_COP_STATUS_ARG);
    if (g_c->first < 0 || g_o->first < 0)
        return E_OK;
    bool query = g_c->index_id >= 0;
    static std::vector<int> edges; /* kept for its capacity; the engine is not reentrant */
    GEN_RAISE(edges_of(g_c, query, cell(g_o->x_min - 1), cell(g_o->y_min - 1), cell(g_o->x_max + 1),
                       cell(g_o->y_max + 1), &edges));
    int prev = -1;
    for (int n : edges) {
        local_edge *e = mat__cop_edge(n);
        int bv = BV_OUTSIDE;
        if (!out_of_box(e->ps, g_o))
            GEN_RAISE(end_bv(e->ps, g_c, g_o, query, &bv));
        e->f.bv1 = (uint16_t)bv;
        if (prev >= 0) {
            local_edge *p = mat__cop_edge(prev);
            if (p->pe.x == e->ps.x && p->pe.y == e->ps.y) {
                p->f.bv2 = e->f.bv1;
            } else {
                GEN_RAISE(end_bv(p->pe, g_c, g_o, query, &bv));
                p->f.bv2 = (uint16_t)bv;
            }
            list_if_near(g_c, prev);
        }
        prev = n;
    }
    if (prev >= 0) {
        local_edge *p = mat__cop_edge(prev);
        int bv;
        GEN_RAISE(end_bv(p->pe, g_c, g_o, query, &bv));
        p->f.bv2 = (uint16_t)bv;
        list_if_near(g_c, prev);
    }
    return E_OK;
}

/* ---- Rounding ---- */

static double round_half(double v)
{
    return mat__cop_round(v);
}

static bool radius_snaps(double r, double R)
{
    double d = std::fabs(r - R);
    if (!(d < 0.0001 && d > DP_TOL && d < R * 1e-8))
        return false;
    long long n = std::llround(R);
    return n > 0 && (n % 400 == 0 || n % 1016 == 0 || n % 635 == 0);
}

static int round_curve(local_edge *e)
{
    mat_dcurve_struc dc = {e->ps, e->pe, e->pc, e->cw ? MAT_CURVE_CW : 0u};
    double r;
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &r));
    double R = round_half(r);
    if (radius_snaps(r, R))
        r = R;
    e->pc = dc.pc;
    double dxs = e->ps.x - e->pc.x, dys = e->ps.y - e->pc.y, dxe = e->pe.x - e->pc.x, dye = e->pe.y - e->pc.y;
    GEN_ASSERT((dxs != 0. || dys != 0.) && (dxe != 0. || dye != 0.), MAT_COP_STATUS_ARG);
    mat_dlimits_struc lim;
    GEN_RAISE(mat__trans_dcurve_limits(&dc, r, &lim));
    e->x_min = lim.x_min;
    e->y_min = lim.y_min;
    e->x_max = lim.x_max;
    e->y_max = lim.y_max;
    e->cons.curve.r = r;
    mat__cop_curve_angles(e);
    return E_OK;
}

static void grow(g_cont *c, const local_edge *e)
{
    c->x_min = mat__cop_fmin(c->x_min, e->x_min);
    c->y_min = mat__cop_fmin(c->y_min, e->y_min);
    c->x_max = mat__cop_fmax(c->x_max, e->x_max);
    c->y_max = mat__cop_fmax(c->y_max, e->y_max);
}

static bool touches_box(const local_edge *e, const g_cont *c)
{
    return std::fabs(e->x_min - c->x_min) <= DP_TOL || std::fabs(e->y_min - c->y_min) <= DP_TOL ||
           std::fabs(e->x_max - c->x_max) <= DP_TOL || std::fabs(e->y_max - c->y_max) <= DP_TOL;
}

/* mat__cop_round_cont
 *     Rounds the merged contour back to whole units after the merge of shape
 *     position with operation op: dropped edges and edges that shrink to a point
 *     are deleted, the others get whole end points and fresh values, and the
 *     candidate list is emptied. Returns 0, 21001 or a stage's status. */
int mat__cop_round_cont(int position, int op)
{
    (void)position;
    g_cont *g_c1 = mat__cop_engine_cont(0);
    GEN_ASSERT(L_PTR(g_c1), MAT_COP_STATUS_ARG);
    bool by_list = op == CONT_OP_UNION || op == CONT_OP_DIFF;
    static std::vector<int> edges; /* kept for its capacity; the engine is not reentrant */
    edges.clear();
    if (by_list) {
        for (int n = g_c1->cand_head; n >= 0; n = mat__cop_edge(n)->cand_next)
            edges.push_back(n);
    } else {
        for (int n = g_c1->first; n >= 0; n = mat__cop_edge(n)->next)
            edges.push_back(n);
        g_c1->x_min = g_c1->y_min = MAXINT;
        g_c1->x_max = g_c1->y_max = -MAXINT;
    }
    bool recompute = false;
    for (int n : edges) {
        local_edge *e = mat__cop_edge(n);
        if (round_half(e->x_min) == round_half(e->x_max) && round_half(e->y_min) == round_half(e->y_max))
            e->f.dropped = 1;
        if (e->f.dropped) {
            if (by_list && touches_box(e, g_c1))
                recompute = true;
            GEN_RAISE(mat__cop_edge_unlink(g_c1, n, 0));
            continue;
        }
        if (g_c1->index_id >= 0)
            GEN_RAISE(mat__cop_edge_index(g_c1, e, n, 1));
        e->ps = {round_half(e->ps.x), round_half(e->ps.y)};
        e->pe = {round_half(e->pe.x), round_half(e->pe.y)};
        if (e->type == MAT_CONT_TYPE_SEG)
            mat__cop_seg_geom(e);
        else
            GEN_RAISE(round_curve(e));
        if (g_c1->index_id >= 0)
            GEN_RAISE(mat__cop_edge_index(g_c1, e, n, 0));
        e->f.bv1 = e->f.bv2 = e->f.bve = BV_OUTSIDE;
        e->f.moved = e->f.listed = 0;
        e->cand_next = -1;
        grow(g_c1, e);
    }
    g_c1->cand_head = -1;
    g_c1->num_cand = 0;
    if (recompute) {
        g_c1->x_min = g_c1->y_min = MAXINT;
        g_c1->x_max = g_c1->y_max = -MAXINT;
        for (int n = g_c1->first; n >= 0; n = mat__cop_edge(n)->next)
            grow(g_c1, mat__cop_edge(n));
    }
    return E_OK;
}
