/* mat_fill_strokes.cpp
 *     Stroke builders shared by the class fillers: the mid-line stroke of a thin
 *     band, the cont_op fill of a thin polygon (what earlier strokes leave open),
 *     the square corner stroke along a vertical side and the rectangle fill with
 *     square apertures. */
#include "mat.h"

#include "mat_fill_class_p.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

/* mat__fill_mid_line
 *     One round stroke of min_round along the middle of a four-edge band, moved in
 *     from both ends until it is clear of the boundary; added when its start lies
 *     inside the island. Other polygons get nothing. */
int mat__fill_mid_line(mat_poly_struc *poly, int unused, fill_lines *fill_lines)
{
    (void)unused;
    GEN_ASSERT(L_PTR(fill_lines) && L_PTR(poly) && C_LEGAL_POLY(poly), MAT_FILL_STATUS_ARG);
    if (C_POLY_NEDGE(poly) != 4)
        return E_OK;
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    const int r = FILL_SETUP->min_round;
    const int y = (lim.y_min + lim.y_max) / 2;
    int x1 = lim.x_min + r, x2 = lim.x_max - r, step = r;
    mat_cont_struc seg_kind{};
    C_SET_TYPE(&seg_kind, MAT_CONT_TYPE_SEG);
    for (;;) {
        mat_point_struc e = {x1, y}, p = {x2, y};
        int clear = 0;
        GEN_RAISE(mat__fill_stroke_clear(&seg_kind, &p, &e, 1, r - 2, &mat_fill_edges, MAT_CAP_ROUND, &clear));
        if (clear) {
            mat_dpoint_struc s = {(double)x1, (double)y};
            int inside = 0;
            GEN_RAISE(mat__fill_point_inside(&s, &mat_fill_edges, &inside));
            if (inside)
                GEN_RAISE(mat__fill_add_line(x1, y, x2, y, r, MAT_CAP_ROUND, fill_lines));
            return E_OK;
        }
        x1 += step;
        x2 -= step;
        step = (int)(step * 1.1);
        if (x1 > x2)
            break;
    }
    if (r < FILL_SETUP->accuracy && lim.y_max - lim.y_min < r)
        GEN_RAISE(mat__fill_add_line(lim.x_min + r, y, lim.x_max - r, y, r, MAT_CAP_ROUND, fill_lines));
    return E_OK;
}

static std::vector<cont_op> cont_op_buf, cont_op_near, cont_op_arcs;

/* A line stroke taken from the polygon. */
static cont_op line_op(const fill_line &l)
{
    cont_op op{};
    op.shape.type = MAT_SHAPE_LINE;
    op.shape.s.line.seg = {l.ps, l.pe};
    op.shape.s.line.w = l.w;
    op.op = CONT_OP_DIFF;
    return op;
}

/* How many of the last answers a query may be served from. */
#define MEMO_AROUND 8

/* The answers of one grid index's queries by the thin polygons, kept while
 * the index keeps its version: the polygons of one band of cells ask the same
 * query again and again, and the answer (its order too) is the index's own. */
struct query_memo : fill_index_memo {
    /* the cells of the last answers asked of the index and the answers
     * (for memo_query_around) */
    struct asked {
        int x1, y1, x2, y2;
        const std::vector<int> *items;
    };
    mat_recent<asked, MEMO_AROUND> last;
};

static query_memo lines_memo, edges_memo;

/* The items of index id whose boxes meet the cells (x1, y1)-(x2, y2), in the
 * order gen__2d_query reports them; *items_p stays valid until the next call
 * with the same memo. */
static int memo_query(query_memo &memo, int id, int x1, int y1, int x2, int y2, const std::vector<int> **items_p)
{
    bool emptied = false, asked = false;
    GEN_RAISE(fill_memo_answer(memo, id, x1, y1, x2, y2, &mat_fill_ind_list2, items_p, &emptied, &asked));
    if (emptied)
        memo.last.clear();
    if (asked)
        memo.last.add() = {x1, y1, x2, y2, *items_p};
    return E_OK;
}

/* The items of index id whose boxes meet the cells (x1, y1)-(x2, y2) and
 * maybe others (in no given order): the answer of one of the last queries
 * asked of the index whose cells hold these, else memo_query's. For the
 * callers that look for edges whose own boxes meet a box within the cells:
 * the index keeps each edge by its box grown a unit, and an edge's box only
 * shrinks (as the scan splits it), so an item beyond the cells has its box
 * beyond the cells too. *items_p as for memo_query. */
static int memo_query_around(query_memo &memo, int id, int x1, int y1, int x2, int y2,
                             const std::vector<int> **items_p)
{
    uint64_t version = 0;
    GEN_RAISE(gen__2d_version(id, &version));
    if (memo.id == id && memo.version == version)
        if (const query_memo::asked *a = memo.last.find([&](const query_memo::asked &q) {
                return q.x1 <= x1 && q.y1 <= y1 && q.x2 >= x2 && q.y2 >= y2;
            })) {
            *items_p = a->items;
            return E_OK;
        }
    GEN_RAISE(memo_query(memo, id, x1, y1, x2, y2, items_p));
    return E_OK;
}

/* The most shapes a contourization of a thin polygon is given without the
 * engine's bucket index. */
#define SMALL_CONTOURIZE 64

/* Whether a stroke of width w along a path within the box (x1, y1)-(x2, y2)
 * can reach the polygon's box: the grid cells of the stroke index are coarse,
 * and a stroke that stays clear of the polygon's box cannot take anything
 * from it. The margin is the whole width (a square end reaches r times the
 * square root of 2 beyond its end point) and two units. */
static bool stroke_may_meet(const mat_limits_struc &lim, long long x1, long long y1, long long x2, long long y2,
                            int32_t w)
{
    const long long m = 2LL * MAT_W_R(w) + 2;
    return x1 - m <= lim.x_max && x2 + m >= lim.x_min && y1 - m <= lim.y_max && y2 + m >= lim.y_min;
}

/* std::hypot, without the call when one side is zero: then it is the
 * other's magnitude exactly. */
static inline double side_hypot(double x, double y)
{
    if (y == 0)
        return std::fabs(x);
    if (x == 0)
        return std::fabs(y);
    return std::hypot(x, y);
}

/* Distance from point p to the segment a-b. */
static double point_seg_dist(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return side_hypot(px - (ax + t * dx), py - (ay + t * dy));
}

/* Whether the segments a-b and c-d cross properly. */
[[gnu::always_inline]] static inline bool segs_cross(double ax, double ay, double bx, double by, double cx, double cy,
                                                     double dx, double dy)
{
    auto side = [](double ox, double oy, double px, double py, double qx, double qy) {
        return (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
    };
    const double d1 = side(ax, ay, bx, by, cx, cy), d2 = side(ax, ay, bx, by, dx, dy);
    const double d3 = side(cx, cy, dx, dy, ax, ay), d4 = side(cx, cy, dx, dy, bx, by);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

/* Distance between the segments a-b and c-d (0 when they cross). */
static double seg_seg_dist(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    if (segs_cross(ax, ay, bx, by, cx, cy, dx, dy))
        return 0;
    return std::min({point_seg_dist(ax, ay, cx, cy, dx, dy), point_seg_dist(bx, by, cx, cy, dx, dy),
                     point_seg_dist(cx, cy, ax, ay, bx, by), point_seg_dist(dx, dy, ax, ay, bx, by)});
}

/* Squared distance from point p to the segment a-b (the same closest point
 * as point_seg_dist). */
[[gnu::always_inline]] static inline double point_seg_dist2(double px, double py, double ax, double ay, double bx,
                                                            double by)
{
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return ex * ex + ey * ey;
}

/* Whether seg_seg_dist of the segments a-b and c-d is at most reach (more
 * than a unit): squared distances a unit clear of reach decide at once,
 * only those nearer are measured as seg_seg_dist measures them. */
static bool seg_seg_within(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy,
                           double reach)
{
    if (segs_cross(ax, ay, bx, by, cx, cy, dx, dy))
        return true;
    /* one of the four well within the reach makes their least so */
    const double near2 = (reach - 1) * (reach - 1);
    const double e1 = point_seg_dist2(ax, ay, cx, cy, dx, dy);
    if (e1 < near2)
        return true;
    const double e2 = point_seg_dist2(bx, by, cx, cy, dx, dy);
    if (e2 < near2)
        return true;
    const double e3 = point_seg_dist2(cx, cy, ax, ay, bx, by);
    if (e3 < near2)
        return true;
    const double e4 = point_seg_dist2(dx, dy, ax, ay, bx, by);
    if (e4 < near2)
        return true;
    if (std::min({e1, e2, e3, e4}) > (reach + 1) * (reach + 1))
        return false;
    return seg_seg_dist(ax, ay, bx, by, cx, cy, dx, dy) <= reach;
}

/* A segment of the polygon as line_apart measures it, taken once for all the
 * strokes tested against the polygon. */
struct apart_edge {
    double cx, cy, dx, dy;
    double x_lo, x_hi, y_lo, y_hi;
};

[[gnu::always_inline]] static inline apart_edge apart_edge_of(const mat_cont_struc *e)
{
    const double cx = e->e.seg.ps.x, cy = e->e.seg.ps.y, dx = e->e.seg.pe.x, dy = e->e.seg.pe.y;
    return {cx, cy, dx, dy, std::min(cx, dx), std::max(cx, dx), std::min(cy, dy), std::max(cy, dy)};
}

/* The polygon's edges for line_apart; false when one is a curve. */
static bool apart_edges(const mat_poly_struc *poly, std::vector<apart_edge> &edges)
{
    edges.clear();
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (!fill_is_seg(e))
            return false;
        edges.push_back(apart_edge_of(e));
    }
    return true;
}

/* Whether a line stroke stays outside a polygon of segments (its edges from
 * apart_edges) and more than APART_MARGIN units from its border (its reach:
 * the radius, or the half diagonal of a square end): such a stroke takes
 * nothing from the polygon, and the contourization of the polygon against
 * the strokes leaves it out. A polygon with a curve is not judged. */
#define APART_MARGIN 10.0
static bool line_apart(const mat_limits_struc &lim, const std::vector<apart_edge> &edges, const fill_line &l)
{
    const double reach = MAT_W_R(l.w) * (MAT_W_CAP(l.w) == MAT_CAP_SQUARE ? 1.5 : 1.0) + APART_MARGIN;
    const double ax = l.ps.x, ay = l.ps.y, bx = l.pe.x, by = l.pe.y;
    /* a stroke whose box lies farther than its reach from the polygon's box
     * is apart from each edge, and its start lies outside: the loop below
     * would measure no edge and count an even number of crossings (none
     * beside the polygon's rows or to its right, those of a closed border
     * to its left) */
    if (std::max((double)lim.x_min - std::max(ax, bx), std::min(ax, bx) - lim.x_max) > reach ||
        std::max((double)lim.y_min - std::max(ay, by), std::min(ay, by) - lim.y_max) > reach)
        return true;
    /* a horizontal stroke over a horizontal edge (the band's bottom or top)
     * lies |ay - cy| from it where their x-ranges meet: two units within the
     * reach, the edge is within reach wherever the loop below meets it */
    if (ay == by)
        for (const apart_edge &e : edges)
            if (e.cy == e.dy && std::fabs(ay - e.cy) <= reach - 2 &&
                std::max(std::min(ax, bx), e.x_lo) <= std::min(std::max(ax, bx), e.x_hi))
                return false;
    int crossings = 0;
    for (const apart_edge &e : edges) {
        /* boxes farther apart than the reach keep the segments farther apart */
        const double gap_x = std::max(e.x_lo - std::max(ax, bx), std::min(ax, bx) - e.x_hi);
        const double gap_y = std::max(e.y_lo - std::max(ay, by), std::min(ay, by) - e.y_hi);
        if (gap_x <= reach && gap_y <= reach && seg_seg_within(ax, ay, bx, by, e.cx, e.cy, e.dx, e.dy, reach))
            return false;
        /* the crossings of the rightward ray from the stroke's start */
        if ((e.cy > ay) != (e.dy > ay) && ax < e.cx + (ay - e.cy) * (e.dx - e.cx) / (e.dy - e.cy))
            crossings++;
    }
    return crossings % 2 == 0;
}

/* The x-range a stroke shape can reach (its box grown by its reach). */
static void stroke_x_range(const mat_shape_struc &sh, double *x1, double *x2)
{
    if (sh.type == MAT_SHAPE_LINE) {
        const int32_t w = sh.s.line.w;
        const double reach = MAT_W_R(w) * (MAT_W_CAP(w) == MAT_CAP_SQUARE ? 1.5 : 1.0);
        *x1 = std::min(sh.s.line.seg.ps.x, sh.s.line.seg.pe.x) - reach;
        *x2 = std::max(sh.s.line.seg.ps.x, sh.s.line.seg.pe.x) + reach;
        return;
    }
    const mat_curve_struc &c = sh.s.arc.curve;
    const double rad = std::max(std::hypot((double)c.ps.x - c.pc.x, (double)c.ps.y - c.pc.y),
                                std::hypot((double)c.pe.x - c.pc.x, (double)c.pe.y - c.pc.y));
    const double reach = rad + MAT_W_R(sh.s.arc.w) * (MAT_W_CAP(sh.s.arc.w) == MAT_CAP_SQUARE ? 1.5 : 1.0);
    *x1 = c.pc.x - reach;
    *x2 = c.pc.x + reach;
}

/* Leaves out of the strokes to take from a polygon (ops from 1 on) those
 * that a horizontal round stroke covers within the polygon's rows: such a
 * stroke of radius r at height yc covers, on every row of the polygon, the
 * run from its start less c to its end plus c, c = sqrt(r^2 - d^2) with d the
 * row's greatest distance from yc. A stroke whose whole x-range lies within
 * that run by APART_MARGIN units on both sides takes nothing more from the
 * polygon than the covering stroke, and none of its edges lies on what is
 * left. A covered stroke reaches less far than its cover, so no two cover
 * each other. */
static void drop_covered(std::vector<cont_op> &ops, const mat_limits_struc &lim)
{
    struct run {
        double x1, x2;
        size_t op;
    };
    static std::vector<run> runs;
    runs.clear();
    for (size_t k = 1; k < ops.size(); k++) {
        const mat_shape_struc &sh = ops[k].shape;
        if (sh.type != MAT_SHAPE_LINE || sh.s.line.seg.ps.y != sh.s.line.seg.pe.y ||
            MAT_W_CAP(sh.s.line.w) != MAT_CAP_ROUND)
            continue;
        const double r = MAT_W_R(sh.s.line.w), yc = sh.s.line.seg.ps.y;
        const double d = std::max(std::fabs(lim.y_min - yc), std::fabs(lim.y_max - yc));
        if (d >= r - APART_MARGIN)
            continue;
        const double c = std::sqrt(r * r - d * d);
        runs.push_back({std::min(sh.s.line.seg.ps.x, sh.s.line.seg.pe.x) - c + APART_MARGIN,
                        std::max(sh.s.line.seg.ps.x, sh.s.line.seg.pe.x) + c - APART_MARGIN, k});
    }
    if (runs.empty())
        return;
    size_t kept = 1;
    for (size_t k = 1; k < ops.size(); k++) {
        double x1, x2;
        stroke_x_range(ops[k].shape, &x1, &x2);
        bool covered = false;
        for (const run &u : runs)
            covered = covered || (u.op != k && u.x1 < x1 && x2 < u.x2);
        if (!covered)
            ops[kept++] = ops[k];
    }
    ops.resize(kept);
}

/* ---- Polygons the strokes leave no room in ----
 * The pieces a thin polygon keeps after the strokes each get a stroke of
 * their own only when that stroke stays r - 4 clear of the island's boundary.
 * A piece with a point within D of the boundary never gets one: the stroke
 * runs through that point's x at the piece's mid height, at most half the
 * polygon's height away. When every point of the polygon lies within D of a
 * boundary segment or inside a stroke taken a margin thinner, every piece (as
 * the contour engine returns it, within a unit or two of the exact rest) has
 * a point within D of the boundary, and the contourization is not needed. */

/* The margin by which the strokes must cover the polygon: far more than the
 * contour engine's rounding and the shifts of its retries. */
#define COVER_MARGIN 32.0
/* The margin kept between a point's reach and the clear distance. */
#define NEAR_MARGIN 16.0
/* The rows of a band are halved at most this many times. */
#define COVER_HALVINGS 3

/* A round-ended stroke from a to b of radius rho that covers: a stroke taken
 * thinner, or the points within D of a boundary segment. */
struct cover_cap {
    double ax, ay, bx, by, rho;
    double x_lo, x_hi, y_lo, y_hi; /* its box, taken once */
    /* taken at the cover's first row (most covers are never asked for one),
     * then kept: its length from a to b, rho^2, len^2 and rho len / |by - ay|
     * (a slanted cover's half run) */
    mutable bool measured = false;
    mutable double len = 0, rho2 = 0, len2 = 0, half_w = 0;
    cover_cap(double ax_, double ay_, double bx_, double by_, double rho_)
        : ax(ax_), ay(ay_), bx(bx_), by(by_), rho(rho_), x_lo(std::min(ax_, bx_) - rho_),
          x_hi(std::max(ax_, bx_) + rho_), y_lo(std::min(ay_, by_) - rho_), y_hi(std::max(ay_, by_) + rho_)
    {
    }
    void measure() const
    {
        len = side_hypot(bx - ax, by - ay);
        rho2 = rho * rho;
        len2 = len * len;
        half_w = by != ay ? rho * len / std::fabs(by - ay) : 0;
        measured = true;
    }
};

/* The x-range of the points of row y inside a cover; false when the row misses it. */
[[gnu::always_inline]] static inline bool cap_row(const cover_cap &c, double y, double *x1, double *x2)
{
    if (!c.measured)
        c.measure();
    const double rho = c.rho;
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int k = 0; k < 2; k++) {
        const double cx = k ? c.bx : c.ax, cy = k ? c.by : c.ay, d = y - cy;
        if (std::fabs(d) <= rho) {
            /* not negative: |d| <= rho */
            const double w = fill_root(c.rho2 - d * d);
            lo = std::min(lo, cx - w);
            hi = std::max(hi, cx + w);
        }
    }
    const double dx = c.bx - c.ax, dy = c.by - c.ay, len = c.len;
    if (len > 0) {
        /* within rho of the line */
        double s1 = -HUGE_VAL, s2 = HUGE_VAL;
        if (dy != 0) {
            const double u = c.ax + (y - c.ay) * dx / dy, v = c.half_w;
            s1 = u - v;
            s2 = u + v;
        } else if (std::fabs(y - c.ay) > rho) {
            s1 = HUGE_VAL;
        }
        /* between the end normals: ((x - ax) dx + (y - ay) dy) / len^2 within [0, 1] */
        double t1 = -HUGE_VAL, t2 = HUGE_VAL;
        const double base = (y - c.ay) * dy;
        if (dx != 0) {
            const double xa = c.ax - base / dx, xb = c.ax + (c.len2 - base) / dx;
            t1 = std::min(xa, xb);
            t2 = std::max(xa, xb);
        } else if (base < 0 || base > c.len2) {
            t1 = HUGE_VAL;
        }
        const double a = std::max(s1, t1), b = std::min(s2, t2);
        if (a <= b) {
            lo = std::min(lo, a);
            hi = std::max(hi, b);
        }
    }
    if (lo > hi)
        return false;
    *x1 = lo;
    *x2 = hi;
    return true;
}

/* The x-ranges of the columns of rows [ya, yb] within [xa, xb] that one cover
 * holds whole (a cover is convex: it holds a column when it holds both of its
 * ends), sorted by their starts; true (the ranges left unfinished) as soon as
 * one cover holds every column of [xa, xb]. */
static bool columns_held(const std::vector<cover_cap> &caps, double xa, double xb, double ya, double yb,
                         std::vector<std::pair<double, double>> &ranges)
{
    ranges.clear();
    for (const cover_cap &c : caps) {
        if (c.y_lo > ya || c.y_hi < yb || c.x_lo > xb || c.x_hi < xa)
            continue;
        if (!c.measured)
            c.measure();
        /* both rows side by side */
        double l1, h1, l2, h2;
        const bool in1 = cap_row(c, ya, &l1, &h1), in2 = cap_row(c, yb, &l2, &h2);
        if (!in1 || !in2)
            continue;
        const double lo = std::max(l1, l2), hi = std::min(h1, h2);
        if (lo <= xa && hi >= xb)
            return true;
        if (lo < hi && hi > xa && lo < xb)
            ranges.push_back({lo, hi});
    }
    /* by their starts alone: ranges of one start leave the same runs in
     * either order */
    std::sort(ranges.begin(), ranges.end(),
              [](const std::pair<double, double> &p, const std::pair<double, double> &q) { return p.first < q.first; });
    return false;
}

/* Widens [*lo, *hi] by the x-range the segment e takes within rows [ya, yb]. */
[[gnu::always_inline]] static inline void seg_row_range(const apart_edge &e, double ya, double yb, double *lo,
                                                       double *hi)
{
    if (e.y_hi < ya || e.y_lo > yb)
        return;
    if (e.cy == e.dy) {
        *lo = std::min(*lo, e.x_lo);
        *hi = std::max(*hi, e.x_hi);
        return;
    }
    for (double y : {std::clamp(ya, e.y_lo, e.y_hi), std::clamp(yb, e.y_lo, e.y_hi)}) {
        const double x = e.cx + (e.dx - e.cx) * (y - e.cy) / (e.dy - e.cy);
        *lo = std::min(*lo, x);
        *hi = std::max(*hi, x);
    }
}

/* The x-range the polygon's edges take within rows [ya, yb], two units wider:
 * it holds every point of the polygon and of the engine's pieces in them.
 * segs (may be null): the polygon's edges from apart_edges, all segments. */
static void poly_row_range(const mat_poly_struc *poly, const std::vector<apart_edge> *segs, double ya, double yb,
                           double *xa, double *xb)
{
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    if (segs != NULL) {
        for (const apart_edge &e : *segs)
            seg_row_range(e, ya, yb, &lo, &hi);
    } else {
        for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
            const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
            if (fill_is_seg(e)) {
                seg_row_range(apart_edge_of(e), ya, yb, &lo, &hi);
                continue;
            }
            /* a curve within its whole circle's box */
            const double rad = fill_curve_radius(e) + 1;
            const double cx = e->e.curve.pc.x, cy = e->e.curve.pc.y;
            if (cy + rad < ya || cy - rad > yb)
                continue;
            lo = std::min(lo, cx - rad);
            hi = std::max(hi, cx + rad);
        }
    }
    *xa = lo - 2;
    *xb = hi + 2;
}

/* Whether the covers hold every point of the polygon (poly null: every
 * point) in the columns [xa, xb] of rows [ya, yb]: the columns one cover
 * holds whole are held; a run of
 * columns no cover holds whole is tried again in the lower and the upper half
 * of the rows, so that covers one above the other hold it together. */
/* Whether the point lies clear of every cover by more than a unit (more
 * than any rounding of cap_row): no cover holds a column through it over
 * rows that hold it. */
static bool point_open(const std::vector<cover_cap> &caps, double x, double y)
{
    for (const cover_cap &c : caps) {
        const double reach = c.rho + 1;
        if (x >= c.x_lo - 1 && x <= c.x_hi + 1 && y >= c.y_lo - 1 && y <= c.y_hi + 1 &&
            point_seg_dist2(x, y, c.ax, c.ay, c.bx, c.by) <= reach * reach)
            return false;
    }
    return true;
}

static bool caps_cover(const std::vector<cover_cap> &caps, const mat_poly_struc *poly,
                       const std::vector<apart_edge> *segs, double xa, double xb, double ya, double yb, int halvings)
{
    if (poly != NULL) {
        double pa, pb;
        poly_row_range(poly, segs, ya, yb, &pa, &pb);
        xa = std::max(xa, pa);
        xb = std::min(xb, pb);
    }
    if (xa >= xb)
        return true;
    static std::vector<std::pair<double, double>> level_ranges[COVER_HALVINGS + 1];
    std::vector<std::pair<double, double>> &ranges = level_ranges[halvings];
    /* one cover holding every column leaves no run */
    if (columns_held(caps, xa, xb, ya, yb, ranges))
        return true;
    const double ym = 0.5 * (ya + yb);
    double reach = xa;
    for (size_t k = 0; k <= ranges.size() && reach < xb; k++) {
        const double next = k < ranges.size() ? std::min(ranges[k].first, xb) : xb;
        if (next > reach) {
            if (halvings == 0)
                return false;
            /* the middle of the run on the middle row, when it lies in the
             * polygon's x-range of that row and is left open: its column is
             * held by no cover in the halves (each holds that row) nor in
             * theirs down to the last halving, and lies in their x-ranges,
             * so the cover fails there */
            const double xm = 0.5 * (reach + next);
            double ra = -HUGE_VAL, rb = HUGE_VAL;
            if (poly != NULL)
                poly_row_range(poly, segs, ym, ym, &ra, &rb);
            if (xm >= ra && xm <= rb && point_open(caps, xm, ym))
                return false;
            if (!caps_cover(caps, poly, segs, reach, next, ya, ym, halvings - 1) ||
                !caps_cover(caps, poly, segs, reach, next, ym, yb, halvings - 1))
                return false;
        }
        if (k < ranges.size())
            reach = std::max(reach, ranges[k].second);
    }
    return true;
}

/* Appends the covers of the boundary segments of the edge set's grid index
 * whose boxes lie within D of the box: the points within D of each. */
static int boundary_caps(g_cont *cont, const mat_limits_struc &box, double D, std::vector<cover_cap> &caps)
{
    const double x1 = box.x_min - D - 1, y1 = box.y_min - D - 1, x2 = box.x_max + D + 1, y2 = box.y_max + D + 1;
    GEN_RAISE(mat__fill_init_once());
    const std::vector<int> *items = NULL;
    GEN_RAISE(memo_query_around(edges_memo, cont->index_id, (int)std::floor(x1) >> 16, (int)std::floor(y1) >> 16,
                                (int)std::ceil(x2) >> 16, (int)std::ceil(y2) >> 16, &items));
    for (int n : *items) {
        const local_edge *e = mat__cop_edge(n);
        /* the box first: most edges miss it in y, and the record's other
         * fields may lie on other cache lines */
        if (e != NULL && e->y_min <= y2 && e->y_max >= y1 && e->x_max >= x1 && e->x_min <= x2 &&
            FILL_EDGE_IS_BOUNDARY(e) && e->type == MAT_CONT_TYPE_SEG)
            caps.push_back({e->ps.x, e->ps.y, e->pe.x, e->pe.y, D});
    }
    return E_OK;
}

/* The sides of a polygon: its segments that are not horizontal. */
static void poly_sides(const mat_poly_struc *poly, std::vector<cover_cap> &sides, double D)
{
    sides.clear();
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (fill_is_seg(e) && e->e.seg.ps.y != e->e.seg.pe.y)
            sides.push_back(
                {(double)e->e.seg.ps.x, (double)e->e.seg.ps.y, (double)e->e.seg.pe.x, (double)e->e.seg.pe.y, D});
    }
}

/* Whether every side lies within 1.5 units of one boundary segment of the
 * chain (both its ends do, so the whole side does): one walk of the chain. */
static bool sides_on_boundary(const g_cont *cont, const std::vector<cover_cap> &sides)
{
    std::vector<char> on(sides.size(), 0);
    size_t num_on = 0;
    for (int n = cont->first; n != -1 && num_on < sides.size();) {
        const local_edge *e = mat__cop_edge(n);
        if (e == NULL)
            break;
        n = e->next;
        if (!FILL_EDGE_IS_BOUNDARY(e) || e->type != MAT_CONT_TYPE_SEG)
            continue;
        for (size_t k = 0; k < sides.size(); k++) {
            const cover_cap &s = sides[k];
            /* the edge's box grown by 1.5 must hold both ends */
            if (on[k] || e->x_min > std::min(s.ax, s.bx) + 1.5 || e->x_max < std::max(s.ax, s.bx) - 1.5 ||
                e->y_min > std::min(s.ay, s.by) + 1.5 || e->y_max < std::max(s.ay, s.by) - 1.5)
                continue;
            if (point_seg_dist(s.ax, s.ay, e->ps.x, e->ps.y, e->pe.x, e->pe.y) <= 1.5 &&
                point_seg_dist(s.bx, s.by, e->ps.x, e->ps.y, e->pe.x, e->pe.y) <= 1.5) {
                on[k] = 1;
                num_on++;
            }
        }
    }
    return num_on == sides.size();
}

/* Whether the middle of the polygon's middle row (between the x's its sides
 * meet that row at) lies clear of every cover, by more than any rounding of
 * cap_row: then caps_cover fails. The column through that point is held by
 * no cover in any band of rows holding the point, and its x lies within the
 * polygon's x-range in every such band (poly_row_range takes each edge at
 * the band's ends, two units wider), so it lies in a run of columns tried
 * again down to the last halving. Such a point is seen in about half the
 * polygons that keep room, at a small part of caps_cover's work. */
static bool middle_left_open(const std::vector<cover_cap> &caps, const mat_poly_struc *poly)
{
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    const double y = 0.5 * ((double)lim.y_min + lim.y_max);
    double xl = HUGE_VAL, xr = -HUGE_VAL;
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (!fill_is_seg(e))
            continue;
        const double x0 = e->e.seg.ps.x, y0 = e->e.seg.ps.y, x1 = e->e.seg.pe.x, y1 = e->e.seg.pe.y;
        if (y0 == y1 || y < std::min(y0, y1) || y > std::max(y0, y1))
            continue;
        const double x = x0 + (x1 - x0) * (y - y0) / (y1 - y0);
        xl = std::min(xl, x);
        xr = std::max(xr, x);
    }
    if (!(xl <= xr))
        return false;
    return point_open(caps, 0.5 * (xl + xr), y);
}

/* Whether the strokes of ops (from 1 on) leave no piece of the polygon that
 * could take a stroke of radius r against the edge set's boundary (see
 * above): *none_p true, and the contourization can be skipped. The boundary
 * segments near the polygon come from the edge set's grid index; without it,
 * whose every look-up walks the whole chain, the polygon's own sides stand for
 * them (1.5 units less), and one walk then checks that they lie on boundary
 * segments. */
static int no_room_left(const mat_poly_struc *poly, const std::vector<apart_edge> *segs, g_cont *cont, int r,
                        const std::vector<cont_op> &ops, bool *none_p)
{
    *none_p = false;
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    const double h = (double)lim.y_max - lim.y_min;
    /* a piece's point within D of a boundary edge: the stroke through its x
     * lies at most (h + 2) / 2 + 0.5 away in y, the boundary's rounded form
     * 0.5 from the edge */
    const double D = (r - 4) - ((h + 2) / 2 + 0.5) - 0.5 - 1 - NEAR_MARGIN;
    static std::vector<cover_cap> caps, sides;
    caps.clear();
    sides.clear();
    for (size_t k = 1; k < ops.size(); k++) {
        const mat_shape_struc &sh = ops[k].shape;
        if (sh.type != MAT_SHAPE_LINE || MAT_W_CAP(sh.s.line.w) != MAT_CAP_ROUND)
            continue;
        const double rho = MAT_W_R(sh.s.line.w) - COVER_MARGIN;
        if (rho > 0)
            caps.push_back({(double)sh.s.line.seg.ps.x, (double)sh.s.line.seg.ps.y, (double)sh.s.line.seg.pe.x,
                            (double)sh.s.line.seg.pe.y, rho});
    }
    if (D > 1.5 && cont->index_id != -1) {
        GEN_RAISE(boundary_caps(cont, lim, D, caps));
    } else if (D > 1.5) {
        poly_sides(poly, sides, D - 1.5);
        caps.insert(caps.end(), sides.begin(), sides.end());
    }
    /* a point seen left open needs no more */
    if (middle_left_open(caps, poly))
        return E_OK;
    *none_p = caps_cover(caps, poly, segs, -HUGE_VAL, HUGE_VAL, lim.y_min - 2.0, lim.y_max + 2.0, COVER_HALVINGS) &&
              (sides.empty() || sides_on_boundary(cont, sides));
    return E_OK;
}

/* mat__fill_box_no_stroke
 *     Whether no stroke of radius r the fill gives a piece (along its middle
 *     row from its left to its right limit, clear of the boundary of the edge
 *     set when r - 4 clear) can start inside the box (x1, y1)-(x2, y2): every
 *     point of the box lies within r - 4 of a boundary segment, by a margin
 *     (NEAR_MARGIN and the boundary's rounded form), so a stroke starting
 *     there comes within a unit of that segment. The boundary segments come
 *     from the edge set's grid index, else from a walk of its chain. Sets
 *     *none_p; returns 0 or a status of the index. */
int mat__fill_box_no_stroke(g_cont *cont, int r, double x1, double y1, double x2, double y2, int *none_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(none_p), MAT_FILL_STATUS_ARG);
    *none_p = 0;
    const double D = (r - 4) - 0.5 - 1 - NEAR_MARGIN;
    if (!(D > 1.5) || !(x1 <= x2 && y1 <= y2))
        return E_OK;
    static std::vector<cover_cap> caps;
    caps.clear();
    const mat_limits_struc box = {(int)std::floor(x1), (int)std::floor(y1), (int)std::ceil(x2), (int)std::ceil(y2)};
    if (cont->index_id != -1) {
        GEN_RAISE(boundary_caps(cont, box, D, caps));
    } else {
        const double bx1 = box.x_min - D - 1, by1 = box.y_min - D - 1, bx2 = box.x_max + D + 1,
                     by2 = box.y_max + D + 1;
        for (int n = cont->first; n != -1;) {
            const local_edge *e = mat__cop_edge(n);
            if (e == NULL)
                break;
            n = e->next;
            if (FILL_EDGE_IS_BOUNDARY(e) && e->type == MAT_CONT_TYPE_SEG && e->x_min <= bx2 && e->x_max >= bx1 &&
                e->y_min <= by2 && e->y_max >= by1)
                caps.push_back({e->ps.x, e->ps.y, e->pe.x, e->pe.y, D});
        }
    }
    *none_p = caps_cover(caps, NULL, NULL, x1, x2, y1, y2, COVER_HALVINGS) ? 1 : 0;
    return E_OK;
}

/* The most pieces of a thin polygon taken without the engine. */
#define DIRECT_PIECES_MAX 64

/* mat__fill_seg_on_boundary
 *     Whether a segment lies on one boundary segment of the edge set (both its
 *     ends within 1.5 units of it). The candidates are found as the stroke
 *     clearance test finds them (the partition's slabs, the grid index and the
 *     pieces split off its edges, or a walk of the chain), so that the answer
 *     does not hang on the index. Sets *on_p; returns 0 or a status of the
 *     index. */
int mat__fill_seg_on_boundary(const mat_cont_struc *side, g_cont *cont, int *on_p)
{
    GEN_ASSERT(L_PTR(side) && L_PTR(cont) && L_PTR(on_p), MAT_FILL_STATUS_ARG);
    *on_p = 0;
    if (!fill_is_seg(side))
        return E_OK;
    const double ax = side->e.seg.ps.x, ay = side->e.seg.ps.y, bx = side->e.seg.pe.x, by = side->e.seg.pe.y;
    const double x1 = std::min(ax, bx) - 2, y1 = std::min(ay, by) - 2, x2 = std::max(ax, bx) + 2,
                 y2 = std::max(ay, by) + 2;
    auto holds = [&](int n) {
        const local_edge *le = mat__cop_edge(n);
        return le != NULL && le->y_min <= y2 && le->y_max >= y1 && le->x_max >= x1 && le->x_min <= x2 &&
               FILL_EDGE_IS_BOUNDARY(le) && le->type == MAT_CONT_TYPE_SEG &&
               point_seg_dist(ax, ay, le->ps.x, le->ps.y, le->pe.x, le->pe.y) <= 1.5 &&
               point_seg_dist(bx, by, le->ps.x, le->ps.y, le->pe.x, le->pe.y) <= 1.5;
    };
    GEN_RAISE(mat__fill_init_once());
    int listed = 0;
    if (cont == &mat_fill_edges)
        GEN_RAISE(mat__fill_slab_edges(x1, y1, x2, y2, &mat_fill_ind_list2, &listed));
    if (!listed && cont->index_id != -1) {
        const std::vector<int> *items = NULL;
        GEN_RAISE(memo_query_around(edges_memo, cont->index_id, (int)std::floor(x1) >> 16,
                                    (int)std::floor(y1) >> 16, (int)std::ceil(x2) >> 16, (int)std::ceil(y2) >> 16,
                                    &items));
        for (int n : *items)
            if (holds(n)) {
                *on_p = 1;
                return E_OK;
            }
        if (cont != &mat_fill_edges)
            return E_OK;
        mat_fill_ind_list2.num = 0;
        for (int n : *items)
            GEN_RAISE(gen__sort_ind_list_add(&mat_fill_ind_list2, n));
        const int queried = mat_fill_ind_list2.num;
        GEN_RAISE(mat__fill_list_split_pieces(&mat_fill_ind_list2));
        for (int i = queried; i < mat_fill_ind_list2.num; i++)
            if (holds(mat_fill_ind_list2.ind[i])) {
                *on_p = 1;
                return E_OK;
            }
        return E_OK;
    }
    if (listed) {
        for (int i = 0; i < mat_fill_ind_list2.num; i++)
            if (holds(mat_fill_ind_list2.ind[i])) {
                *on_p = 1;
                return E_OK;
            }
        return E_OK;
    }
    for (int n = cont->first; n != -1;) {
        const local_edge *le = mat__cop_edge(n);
        if (le == NULL)
            break;
        if (holds(n)) {
            *on_p = 1;
            return E_OK;
        }
        n = le->next;
    }
    return E_OK;
}

/* The stroke of one piece the strokes leave of a thin polygon: along its
 * middle from its left to its right limit, when it stays clear of the
 * boundary. */
static int piece_stroke(const mat_limits_struc &pl, int r, g_cont *cont, fill_lines *fill_lines)
{
    mat_cont_struc seg_kind{};
    C_SET_TYPE(&seg_kind, MAT_CONT_TYPE_SEG);
    const int y = (pl.y_min + pl.y_max) / 2;
    mat_point_struc e = {pl.x_min, y}, p = {pl.x_max, y};
    int clear = 0;
    GEN_RAISE(mat__fill_stroke_clear(&seg_kind, &p, &e, 1, r - 2, cont, MAT_CAP_ROUND, &clear));
    if (clear)
        GEN_RAISE(mat__fill_add_line(e.x, y, p.x, y, r, MAT_CAP_ROUND, fill_lines));
    return E_OK;
}

/* mat__fill_cont_op
 *     The fill of a thin polygon: what the strokes already made leave of it gets
 *     one horizontal stroke per remaining piece; a band not much thinner than
 *     min_round gets one stroke over the overlap of its horizontal edges.
 *     The polygon is contourized first against the strokes that can reach its
 *     box only; when that needs more than the engine's first attempt (whose
 *     retries move and clean the shapes they are given), it is contourized
 *     again against every stroke of the cells it meets, as the retries of that
 *     set decide the result. A polygon the strokes leave no room in for a
 *     stroke of its own (no_room_left) is not contourized at all, nor is one
 *     whose pieces mat__fill_thin_pieces finds directly. */
int mat__fill_cont_op(mat_poly_struc *poly, g_cont *cont, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(fill_lines) && L_PTR(poly) && C_LEGAL_POLY(poly), MAT_FILL_STATUS_ARG);
    const fill_setup *fs = FILL_SETUP;
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    int r = fs->min_round;
    const int height = lim.y_max - lim.y_min;
    const int mid = (lim.y_min + lim.y_max) / 2;
    if (fs->accuracy < r - height / 2) {
        if (r < fs->overlap)
            GEN_RAISE(mat__fill_aperture(&r, 1, fs->overlap, MAT_CAP_ROUND));
        cont_op first{};
        first.shape = fill_poly_shape(poly);
        first.op = CONT_OP_UNION;
        cont_op_near.assign(1, first);
        cont_op_arcs.clear();
        GEN_RAISE(mat__fill_init_once());
        /* every stroke of the cells is kept by its index only: the whole set
         * is contourized only when the near strokes are not enough */
        const std::vector<int> *items = NULL;
        size_t num_lines = 0;
        /* the polygon's segments, taken once for every stroke's test */
        static std::vector<apart_edge> segs;
        const bool all_segs = apart_edges(poly, segs);
        if (mat_fill_lines_index_id != -1) {
            GEN_RAISE(memo_query(lines_memo, mat_fill_lines_index_id, lim.x_min >> 16, lim.y_min >> 16,
                                 lim.x_max >> 16, lim.y_max >> 16, &items));
            for (int k : *items) {
                if (k < 0 || k >= fill_lines->num)
                    continue;
                num_lines++;
                const fill_line &l = fill_lines->lines[k];
                if (stroke_may_meet(lim, std::min(l.ps.x, l.pe.x), std::min(l.ps.y, l.pe.y), std::max(l.ps.x, l.pe.x),
                                    std::max(l.ps.y, l.pe.y), l.w) &&
                    !(all_segs && line_apart(lim, segs, l)))
                    cont_op_near.push_back(line_op(l));
            }
        }
        if (mat_fill_arcs_index_id != -1) {
            GEN_RAISE(gen__2d_query(mat_fill_arcs_index_id, lim.x_min >> 16, lim.y_min >> 16, lim.x_max >> 16,
                                    lim.y_max >> 16, 0, &mat_fill_ind_list2));
            for (int i = 0; i < mat_fill_ind_list2.num; i++) {
                const int k = mat_fill_ind_list2.ind[i];
                if (k < 0 || k >= fill_lines->num_arcs)
                    continue;
                const fill_arc &a = fill_lines->arcs[k];
                /* the arc lies within its circle */
                const double rad = std::max(std::hypot((double)a.ps.x - a.pc.x, (double)a.ps.y - a.pc.y),
                                            std::hypot((double)a.pe.x - a.pc.x, (double)a.pe.y - a.pc.y));
                const long long reach = (long long)std::min(std::ceil(rad) + 1, 4e9);
                const long long cx = a.pc.x, cy = a.pc.y;
                cont_op op{};
                op.shape.type = MAT_SHAPE_ARC;
                op.shape.s.arc.curve = {a.ps, a.pe, a.pc, (a.cw & 1u) ? MAT_CURVE_CW : 0u};
                op.shape.s.arc.w = a.w;
                op.op = CONT_OP_DIFF;
                cont_op_arcs.push_back(op);
                if (stroke_may_meet(lim, cx - reach, cy - reach, cx + reach, cy + reach, a.w))
                    cont_op_near.push_back(op);
            }
        }
        const size_t num_all = 1 + num_lines + cont_op_arcs.size();
        drop_covered(cont_op_near, lim);
        bool no_room = false;
        GEN_RAISE(no_room_left(poly, all_segs ? &segs : NULL, cont, r, cont_op_near, &no_room));
        if (no_room)
            return E_OK;
        /* the common case is worked out without the engine */
        static mat_limits_struc direct[DIRECT_PIECES_MAX];
        int num_direct = 0, is_direct = 0;
        GEN_RAISE(mat__fill_thin_pieces(cont_op_near.data(), (int)cont_op_near.size(), cont, r - 8.0, direct,
                                        DIRECT_PIECES_MAX, &num_direct, &is_direct));
        if (is_direct) {
            for (int k = 0; k < num_direct; k++)
                GEN_RAISE(piece_stroke(direct[k], r, cont, fill_lines));
            return E_OK;
        }
        /* a few shapes are merged faster without the bucket index */
        cop_setup near_setup;
        GEN_RAISE(mat__cop_setup_init(&near_setup));
        if (cont_op_near.size() <= SMALL_CONTOURIZE)
            near_setup.use_index = 0;
        mat_cont_struc *res = NULL;
        gen__com_progress_suspend(1, __FILE__, __LINE__);
        int st = MAT_COP_STATUS_FAIL;
        if (cont_op_near.size() < num_all) {
            st = mat__cop_contourize(cont_op_near.data(), (int)cont_op_near.size(), &near_setup, &res);
            if (st != E_OK || mat__cop_attempt() != 0) {
                mat__cont_free(res);
                res = NULL;
                st = MAT_COP_STATUS_FAIL;
            }
        }
        if (st != E_OK) {
            cont_op_buf.assign(1, first);
            if (items != NULL)
                for (int k : *items)
                    if (k >= 0 && k < fill_lines->num)
                        cont_op_buf.push_back(line_op(fill_lines->lines[k]));
            cont_op_buf.insert(cont_op_buf.end(), cont_op_arcs.begin(), cont_op_arcs.end());
            st = mat__cop_contourize(cont_op_buf.data(), (int)cont_op_buf.size(), NULL, &res);
        }
        gen__com_progress_suspend(0, __FILE__, __LINE__);
        GEN_RAISE(st);
        if (res == NULL)
            return E_OK;
        int ind = 0;
        for (;;) {
            mat_poly_struc *piece = NULL;
            st = mat__cont_next_poly(res, &ind, &piece);
            if (st != E_OK || piece == NULL)
                break;
            if (!C_POLY_ISLAND(piece))
                continue;
            st = piece_stroke(C_POLY_LIMITS(piece), r, cont, fill_lines);
            if (st != E_OK)
                break;
        }
        mat__cont_free(res);
        GEN_RAISE(st);
        return E_OK;
    }
    if (C_POLY_NEDGE(poly) != 4)
        return E_OK;
    int hz = -1;
    for (int i = 0; i < 4 && hz < 0; i++)
        if (fill_is_seg(&poly[2 + i]) && poly[2 + i].e.seg.ps.y == poly[2 + i].e.seg.pe.y)
            hz = i;
    if (hz < 0)
        return E_OK;
    const mat_cont_struc *a = &poly[2 + hz], *b = &poly[2 + (hz + 2) % 4];
    if (!fill_is_seg(b) || b->e.seg.ps.y != b->e.seg.pe.y)
        return E_OK;
    const int l = std::max(std::min(a->e.seg.ps.x, a->e.seg.pe.x), std::min(b->e.seg.ps.x, b->e.seg.pe.x));
    const int h = std::min(std::max(a->e.seg.ps.x, a->e.seg.pe.x), std::max(b->e.seg.ps.x, b->e.seg.pe.x));
    if (r + 2 * fs->accuracy < h - l) {
        int x1 = l + r, x2 = h - r;
        if (x1 > x2)
            x1 = x2 = (l + h) / 2;
        GEN_RAISE(mat__fill_add_line(x1, mid, x2, mid, r, MAT_CAP_ROUND, fill_lines));
    }
    return E_OK;
}

/* mat__fill_cont_op_poly
 *     The cont_op fill of a checked polygon against the island's edge set. */
int mat__fill_cont_op_poly(int unused1, int unused2, int unused3, mat_poly_struc *poly, fill_lines *fill_lines)
{
    (void)unused1;
    (void)unused2;
    (void)unused3;
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly), MAT_FILL_STATUS_ARG);
    GEN_RAISE(mat__fill_cont_op(poly, &mat_fill_edges, fill_lines));
    return E_OK;
}

/* mat__fill_corner
 *     A square stroke along the vertical side at vertex pos, so that the slider
 *     leaves those two corners alone. */
int mat__fill_corner(mat_poly_struc *poly, const mat_point_struc *vp, unsigned char *fill_corner, int pos, int r,
                     fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(vp) && L_PTR(fill_corner) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    const fill_setup *fs = FILL_SETUP;
    if (fs->max_square == 0)
        return E_OK;
    const int want = fs->overlap < r / 4 ? (fs->overlap + r) / 2 : r / 2;
    int s;
    GEN_RAISE(mat__fill_aperture(&s, 1, want, MAT_CAP_SQUARE));
    if (r < s)
        return E_OK;
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    const int x = vp[pos].x == lim.x_max ? lim.x_max - s : lim.x_min + s;
    GEN_RAISE(mat__fill_add_line(x, lim.y_min + s, x, lim.y_max - s, s, MAT_CAP_SQUARE, fill_lines));
    const int n = C_POLY_NEDGE(poly);
    fill_corner[pos] = 0;
    fill_corner[(pos + 1) % n] = 0;
    return E_OK;
}

/* mat__fill_rect_square
 *     A rectangle filled with square strokes along its long sides. */
int mat__fill_rect_square(int min_x, int min_y, int max_x, int max_y, mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(fill_lines) && min_x < max_x && min_y < max_y, MAT_FILL_STATUS_ARG);
    const fill_setup *fs = FILL_SETUP;
    const int w = max_x - min_x, h = max_y - min_y;
    const bool w_short = w <= h;
    const int shortside = w_short ? w : h, half = shortside / 2;
    const int L = fs->max_square;
    /* a stroke across the short direction at c from lo to hi along the long one */
    auto add_long = [&](int c, int rad) {
        if (w_short)
            return mat__fill_add_line(c, min_y + rad, c, max_y - rad, rad, MAT_CAP_SQUARE, fill_lines);
        return mat__fill_add_line(min_x + rad, c, max_x - rad, c, rad, MAT_CAP_SQUARE, fill_lines);
    };
    const int lo = w_short ? min_x : min_y, hi = w_short ? max_x : max_y;
    if (L < half) {
        int c = lo + L;
        for (;;) {
            GEN_RAISE(add_long(c, L));
            const int next = c + 2 * L - fs->overlap;
            if (next <= hi - L) {
                c = next;
                continue;
            }
            if (fs->overlap + next - L >= hi)
                break;
            int a;
            GEN_RAISE(mat__fill_aperture(&a, 1, (L + hi - next) / 2, MAT_CAP_SQUARE));
            GEN_RAISE(add_long(hi - a, a));
            break;
        }
        return E_OK;
    }
    int s;
    GEN_RAISE(mat__fill_aperture(&s, -1, half, MAT_CAP_SQUARE));
    if (s == half) {
        GEN_RAISE(mat__fill_add_line(min_x + s, min_y + s, max_x - s, max_y - s, s, MAT_CAP_SQUARE, fill_lines));
    } else if (s > half && s - half < fs->accuracy) {
        if (h < w) {
            const int y = (min_y + max_y) / 2;
            GEN_RAISE(mat__fill_add_line(min_x + s, y, max_x - s, y, s, MAT_CAP_SQUARE, fill_lines));
        } else {
            const int x = (min_x + max_x) / 2;
            GEN_RAISE(mat__fill_add_line(x, min_y + s, x, max_y - s, s, MAT_CAP_SQUARE, fill_lines));
        }
    } else if (s > half) {
        if (h < w && L_PTR(poly))
            GEN_RAISE(mat__fill_cont_op(poly, &mat_fill_edges, fill_lines));
    } else {
        int a;
        GEN_RAISE(mat__fill_aperture(&a, 1, (fs->overlap + half - s) / 2, MAT_CAP_SQUARE));
        if (a > half)
            a = s;
        GEN_RAISE(add_long(lo + s, s));
        GEN_RAISE(add_long(hi - a, a));
    }
    return E_OK;
}
