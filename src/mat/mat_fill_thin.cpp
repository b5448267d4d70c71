/* mat_fill_thin.cpp
 *     The pieces a thin polygon of the scan fill keeps after the strokes near
 *     it are taken from it, found by a sweep in y instead of the contour
 *     engine in the common case: a polygon with a horizontal bottom and top
 *     and two sides of a segment or one arc, less round line strokes. */
#include "mat.h"

#include "mat_fill_class_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

/* ---- The sweep ----
 * A thin polygon with a horizontal bottom and top whose two sides are each a
 * segment or one arc, less round line strokes, is swept in y: at every height
 * the polygon is one run [a(y), b(y)] and every stroke (a convex capsule) one
 * run [L(y), R(y)]. Each such end is a chain of pieces, each a line
 * x = c + d y or a circle branch x = c + s sqrt(r^2 - (y - d)^2). Between
 * consecutive critical heights (the polygon's bottom and top, a stroke's
 * lowest and highest point, the joints of the chains, the circles' centres
 * and the crossings of the ends that open or close a run) the runs left free
 * keep their bounding ends, so the pieces follow by joining the runs of
 * neighbouring slabs that overlap, and their limits are reached at critical
 * heights. The polygon is first cut by vertical lines where a column is free
 * from bottom to top (the runs at such a cut are joined) or a band of columns
 * is held whole by strokes (nothing lies between the runs on either side);
 * each region is swept on its own with the strokes that reach into it, and a
 * stroke within a held band is not swept at all. The strokes' capsules are
 * the engine's own outlines (sides between rounded points, caps around
 * centres moved as it moves them), so the limits agree with its pieces'
 * within its rounding.
 * A run thinner than THIN_EPS, one between ends that run together and one
 * that ends in a cusp (where a circle touches another end) is unsure: the
 * engine's rounding decides its shape. So is a piece with a tip (a run
 * tapering into a crossing of its two ends) that a hair's move of the ends
 * moves by more than a hair, when the room the tip may move in reaches the
 * piece's limits: the tip's last hair of width lies within its slab however
 * tall the slab is. So is a piece with a limit at a corner off the
 * polygon's bottom and top where an end running more than six units across
 * per unit up meets what cuts its run off (another stroke, or a side): the
 * engine rounds that meeting to its grid, and half a unit in y moves the
 * corner by more than a hair in x. A piece with an unsure run or such a tip
 * or corner is left out when it is narrower or lower than the engine's
 * smallest size by more than its rounding (the engine drops whatever it
 * makes of it), or when all its runs keep within hug of one side of the
 * polygon that lies on the island's boundary (a stroke along its middle
 * would cross that side, so it gets none either way), or when no stroke of the fill can start anywhere
 * within a hair of it (every point of its box, grown so, lies well within the
 * stroke's clearance of a boundary segment, so no stroke the engine's pieces
 * there would get is clear). A piece of parts joined across a hair only (runs
 * of neighbouring slabs that overlap less than a hair), all of them but one
 * well below the smallest size together and within a unit of that one's
 * limits, has that one's limits whether the engine joins them or not. A
 * piece near the engine's smallest size that would get no stroke is left
 * out.
 * A stroke's highest point within a hair of the polygon's top (its lowest,
 * of the bottom) leaves a sliver the engine's rounding may keep or not: the
 * pieces meeting the room where its cap comes within two hairs of that edge
 * are left out when no stroke can start within two hairs of their hull
 * (however the engine joins them, none gets one).
 * Otherwise the engine decides, as it does on a
 * tangency at a circle's side, a stroke's lowest or highest point within a
 * hair of another's, such a sliver where a stroke could start (or with no
 * edge set), and a piece near the engine's smallest size. */

#define THIN_EPS 3.0 /* a hair: the most the engine's rounding may move an end */
#define THIN_MIN_SIZE 50 /* the engine drops a piece this wide or high, or less */
#define THIN_SMALL (THIN_MIN_SIZE - 3 * THIN_EPS) /* well below the smallest size */
#define THIN_CUSP_Y 10.0 /* how far a cap's touch may lie from its joint */
#define THIN_MEET 1e-3 /* ends this near at a critical height cross there */
#define THIN_ROUND 0.5 /* the most the engine's rounding to its grid moves a point in y */

namespace {

/* One cache line: the top of its range and its terms first, as an end's
 * x is found by them. */
struct thin_fn {
    double yhi;
    double c, d; /* line: x = c + d y; circle: its centre */
    double r, s; /* circle branch (s 1 or -1): x = c + s sqrt(r^2 - (y - d)^2); s 0: a line */
    double ylo;
    double xlo, xhi; /* the x-range it takes */
};

[[gnu::always_inline]] inline bool is_circle(const thin_fn &f)
{
    return f.s != 0;
}

struct thin_end {
    int n = 0;
    double xlo = HUGE_VAL, xhi = -HUGE_VAL; /* the x-range and y-range all its pieces take */
    double ylo = HUGE_VAL, yhi = -HUGE_VAL;
    thin_fn f[3];
};

void end_clear(thin_end &e)
{
    e.n = 0;
    e.xlo = e.ylo = HUGE_VAL;
    e.xhi = e.yhi = -HUGE_VAL;
}

/* Widens the end's ranges by its last piece. */
void end_take(thin_end &e)
{
    const thin_fn &f = e.f[e.n - 1];
    e.xlo = std::min(e.xlo, f.xlo);
    e.xhi = std::max(e.xhi, f.xhi);
    e.ylo = std::min(e.ylo, f.ylo);
    e.yhi = std::max(e.yhi, f.yhi);
}

/* a capsule's lowest and highest point, its caps' centres and the ends'
 * four joints each */
#define THIN_HEIGHTS_MAX 12

/* The box first: most strokes are passed on it without a look at their
 * ends; the heights next, as they are read before the ends. */
struct thin_shape {
    double ymin, ymax, xmin, xmax;
    int nh;
    /* its own critical heights (lowest, highest, the ends' joints and the
     * circles' centres within their pieces), ascending, each once */
    double h[THIN_HEIGHTS_MAX];
    thin_end lo, hi; /* left and right end of the cross-section */
};

/* A shape's box, kept apart for the strokes of the polygon at hand. */
struct thin_box {
    double ymin, ymax, xmin, xmax;
};

/* Lists the shape's own critical heights. */
void shape_heights(thin_shape &sh)
{
    sh.nh = 0;
    auto take = [&](double y) {
        int k = sh.nh;
        for (; k > 0 && sh.h[k - 1] >= y; k--)
            if (sh.h[k - 1] == y)
                return;
        if (sh.nh == THIN_HEIGHTS_MAX)
            return; /* only heights that are not numbers come so many */
        for (int j = sh.nh; j > k; j--)
            sh.h[j] = sh.h[j - 1];
        sh.h[k] = y;
        sh.nh++;
    };
    take(sh.ymin);
    take(sh.ymax);
    for (const thin_end *en : {&sh.lo, &sh.hi})
        for (int i = 0; i < en->n; i++) {
            const thin_fn &f = en->f[i];
            take(f.ylo);
            take(f.yhi);
            if (is_circle(f) && f.d > f.ylo && f.d < f.yhi)
                take(f.d);
        }
}

struct thin_run {
    int lo_end, hi_end; /* 2 * shape + (0 left end, 1 right end) */
    double lo0, hi0, lo1, hi1;
    bool unsure; /* thinner than a hair somewhere: the engine's rounding decides its shape */
    bool near = false; /* within a hair of a run of a neighbouring slab that nothing else joins it to */
    double ya, yb; /* its slab */
};

/* std::round (halves away from zero) of a coordinate well within the range
 * of a long long, without the library call: the truncation and the
 * fraction left are exact. */
[[gnu::always_inline]] inline double round_away(double v)
{
    const double t = (double)(long long)v, frac = v - t;
    return frac >= 0.5 ? t + 1 : frac <= -0.5 ? t - 1 : t;
}

[[gnu::always_inline]] inline double fn_at(const thin_fn &f, double y)
{
    if (!is_circle(f))
        return f.c + f.d * y;
    const double t = y - f.d;
    return f.c + f.s * fill_root(std::max(0.0, f.r * f.r - t * t));
}

/* The end's x at y: its first piece whose range reaches y, else its last. */
[[gnu::always_inline]] inline double end_at(const thin_end &e, double y)
{
    const thin_fn *f = e.f;
    if (e.n > 1 && y > f[0].yhi) {
        f++;
        if (e.n > 2 && y > f[0].yhi)
            f++;
    }
    return fn_at(*f, y);
}

void add_line(thin_end &e, double x0, double y0, double x1, double y1)
{
    if (!(y1 > y0))
        return;
    thin_fn &f = e.f[e.n++];
    f = {};
    f.d = (x1 - x0) / (y1 - y0);
    f.c = x0 - f.d * y0;
    f.ylo = y0;
    f.yhi = y1;
    f.xlo = std::min(x0, x1);
    f.xhi = std::max(x0, x1);
    end_take(e);
}

void add_circle(thin_end &e, double c, double d, double r, double s, double ylo, double yhi)
{
    if (!(yhi > ylo))
        return;
    thin_fn &f = e.f[e.n++];
    f = {};
    f.c = c;
    f.d = d;
    f.r = r;
    f.s = s;
    f.ylo = ylo;
    f.yhi = yhi;
    const double x0 = fn_at(f, ylo), x1 = fn_at(f, yhi);
    f.xlo = std::min(x0, x1);
    f.xhi = std::max(x0, x1);
    if (d > ylo && d < yhi) {
        f.xlo = std::min(f.xlo, c + s * r);
        f.xhi = std::max(f.xhi, c + s * r);
    }
    end_take(e);
}

/* The circle of a cap from s to e around *c as the engine takes it: a centre
 * off their bisector is moved onto it along one axis. Updates *c, fills *r_p. */
void cap_circle(const mat_dpoint_struc &ps, const mat_dpoint_struc &pe, mat_dpoint_struc *c, double *r_p)
{
    const double rs = std::hypot(ps.x - c->x, ps.y - c->y), re = std::hypot(pe.x - c->x, pe.y - c->y);
    if (std::fabs(rs - re) <= 2.5e-7) {
        *r_p = 0.5 * (rs + re);
        return;
    }
    const mat_dpoint_struc s = {ps.x - c->x, ps.y - c->y}, e = {pe.x - c->x, pe.y - c->y};
    const mat_dpoint_struc d = {s.x - e.x, s.y - e.y}, mid = {0.5 * (s.x + e.x), 0.5 * (s.y + e.y)};
    mat_dpoint_struc m = {0, 0};
    if (std::fabs(d.x) < 1e-6) {
        m.y = mid.y;
    } else if (std::fabs(d.y) < 1e-6) {
        m.x = mid.x;
    } else {
        const double G = -d.x / d.y, H = mid.y - G * mid.x;
        if (std::fabs(G) >= 1)
            m = {-H / G, 0};
        else
            m = {0, H};
    }
    *r_p = 0.5 * (std::hypot(s.x - m.x, s.y - m.y) + std::hypot(e.x - m.x, e.y - m.y));
    c->x += m.x;
    c->y += m.y;
}

/* The strokes' cross-sections, kept by their lines: the same stroke comes
 * with many thin polygons. */
struct thin_key {
    int32_t xs, ys, xe, ye, w, uhp;
    bool operator==(const thin_key &o) const
    {
        return xs == o.xs && ys == o.ys && xe == o.xe && ye == o.ye && w == o.w && uhp == o.uhp;
    }
};

struct thin_key_hash {
    size_t operator()(const thin_key &k) const
    {
        /* the six values as three words, each spread by its own odd factor */
        const uint64_t a = (uint64_t)(uint32_t)k.xs << 32 | (uint32_t)k.ys;
        const uint64_t b = (uint64_t)(uint32_t)k.xe << 32 | (uint32_t)k.ye;
        const uint64_t c = (uint64_t)(uint32_t)k.w << 32 | (uint32_t)k.uhp;
        uint64_t h = a * 0x9E3779B97F4A7C15ull ^ b * 0xC2B2AE3D27D4EB4Full ^ c * 0x165667B19E3779F9ull;
        h ^= h >> 29;
        return (size_t)h;
    }
};

#define THIN_CACHE_MAX 16384

/* The round line stroke as the engine takes it (nearly straight lines
 * snapped as it snaps them), a capsule. */
void make_stroke_shape(const mat_line_struc &line_in, int uhp, thin_shape *sh)
{
    mat_line_struc line = line_in;
    if (!uhp)
        mat__cop_snap_line(&line);
    /* the outline the engine makes of it: its sides between rounded points,
     * half circles around its ends */
    const int r = MAT_W_R(line.w);
    const mat_point_struc ps = line.seg.ps, pe = line.seg.pe;
    double S = 0, C = r;
    if (ps.x == pe.x && ps.y != pe.y) {
        S = pe.y > ps.y ? r : -r;
        C = 0;
    } else if (ps.y == pe.y) {
        C = pe.x >= ps.x ? r : -r;
    } else {
        const double th = std::atan2((double)pe.y - ps.y, (double)pe.x - ps.x);
        S = r * std::sin(th);
        C = r * std::cos(th);
    }
    auto rp = [](double x, double y) { return mat_dpoint_struc{round_away(x), round_away(y)}; };
    /* P0 -> P1 the side left of ps -> pe, P2 -> P3 the other */
    const mat_dpoint_struc P0 = rp(ps.x - S, ps.y + C), P1 = rp(pe.x - S, pe.y + C), P2 = rp(pe.x + S, pe.y - C),
                           P3 = rp(ps.x + S, ps.y - C);
    const bool swapped = pe.y < ps.y || (pe.y == ps.y && pe.x < ps.x);
    const mat_point_struc a = swapped ? pe : ps, b = swapped ? ps : pe;
    /* the sides' lower and upper points, left and right */
    const mat_dpoint_struc ll = swapped ? P2 : P0, lu = swapped ? P3 : P1, rl = swapped ? P1 : P3,
                           ru = swapped ? P0 : P2;
    mat_dpoint_struc ca = {(double)a.x, (double)a.y}, cb = {(double)b.x, (double)b.y};
    double ra = r, rb = r;
    end_clear(sh->lo);
    end_clear(sh->hi);
    if (ps.x == pe.x && ps.y == pe.y) {
        add_circle(sh->lo, a.x, a.y, r, -1, a.y - r, a.y + r);
        add_circle(sh->hi, a.x, a.y, r, 1, a.y - r, a.y + r);
    } else {
        cap_circle(ll, rl, &ca, &ra);
        cap_circle(lu, ru, &cb, &rb);
        /* the left end: the lower cap, the left side, the upper cap */
        add_circle(sh->lo, ca.x, ca.y, ra, -1, ca.y - ra, std::max(ca.y - ra, std::min(ll.y, ca.y + ra)));
        add_line(sh->lo, ll.x, ll.y, lu.x, lu.y);
        add_circle(sh->lo, cb.x, cb.y, rb, -1, std::min(cb.y + rb, std::max(lu.y, cb.y - rb)), cb.y + rb);
        add_circle(sh->hi, ca.x, ca.y, ra, 1, ca.y - ra, std::max(ca.y - ra, std::min(rl.y, ca.y + ra)));
        add_line(sh->hi, rl.x, rl.y, ru.x, ru.y);
        add_circle(sh->hi, cb.x, cb.y, rb, 1, std::min(cb.y + rb, std::max(ru.y, cb.y - rb)), cb.y + rb);
    }
    sh->ymin = ca.y - ra;
    sh->ymax = cb.y + rb;
    sh->xmin = std::min(ca.x - ra, cb.x - rb);
    sh->xmax = std::max(ca.x + ra, cb.x + rb);
    shape_heights(*sh);
}

/* The kept cross-sections: records in a pool, found through a table of
 * their handles (a slot of -1 is free; linear probing from the key's hash,
 * whose high bits the slot keeps to pass other keys without reading them). */
struct alignas(64) thin_kept {
    thin_key key;
    thin_shape shape;
};

struct thin_slot {
    uint32_t tag;
    int32_t at;
};

std::vector<thin_kept> thin_pool;
std::vector<thin_slot> thin_table;

/* Empties the store and makes room in it for n more records without moving
 * the pool. */
void pool_reset(size_t n)
{
    thin_pool.clear();
    if (thin_pool.capacity() < n)
        thin_pool.reserve(n);
    thin_table.assign(thin_table.empty() ? 1024 : thin_table.size(), {0, -1});
}

/* Puts the pool's records into a table of twice the slots. */
void table_grow()
{
    thin_table.assign(2 * thin_table.size(), {0, -1});
    const size_t mask = thin_table.size() - 1;
    for (size_t k = 0; k < thin_pool.size(); k++) {
        const uint64_t h = thin_key_hash()(thin_pool[k].key);
        size_t i = (size_t)h & mask;
        while (thin_table[i].at >= 0)
            i = (i + 1) & mask;
        thin_table[i] = {(uint32_t)(h >> 32), (int32_t)k};
    }
}

/* The cross-section of a round line stroke (uhp: the engine's ultra high
 * precision switch), kept until the next mat__fill_thin_pieces finds the
 * store full. */
const thin_shape *stroke_shape(const mat_line_struc &line, int uhp)
{
    const thin_key key = {line.seg.ps.x, line.seg.ps.y, line.seg.pe.x, line.seg.pe.y, line.w, uhp};
    const uint64_t h = thin_key_hash()(key);
    const uint32_t tag = (uint32_t)(h >> 32);
    const size_t mask = thin_table.size() - 1;
    size_t i = (size_t)h & mask;
    for (; thin_table[i].at >= 0; i = (i + 1) & mask)
        if (thin_table[i].tag == tag && thin_pool[(size_t)thin_table[i].at].key == key)
            return &thin_pool[(size_t)thin_table[i].at].shape;
    thin_table[i] = {tag, (int32_t)thin_pool.size()};
    thin_kept &kept = thin_pool.emplace_back();
    kept.key = key;
    make_stroke_shape(line, uhp, &kept.shape);
    if (2 * thin_pool.size() > thin_table.size())
        table_grow();
    return &kept.shape;
}

/* One side of the polygon from its bottom y0 to its top y1 as a chain; false
 * when it is not one line or one circle branch. */
bool side_end(const mat_cont_struc *e, double y0, double y1, thin_end *end)
{
    end_clear(*end);
    if (fill_is_seg(e)) {
        mat_point_struc a = e->e.seg.ps, b = e->e.seg.pe;
        if (b.y < a.y)
            std::swap(a, b);
        if (a.y != y0 || b.y != y1)
            return false;
        add_line(*end, a.x, a.y, b.x, b.y);
        return end->n == 1;
    }
    const mat_curve_struc &c = e->e.curve;
    if (std::min(c.ps.y, c.pe.y) != y0 || std::max(c.ps.y, c.pe.y) != y1)
        return false;
    const double R = fill_curve_radius(e);
    double as = std::atan2((double)c.ps.y - c.pc.y, (double)c.ps.x - c.pc.x);
    double ae = std::atan2((double)c.pe.y - c.pc.y, (double)c.pe.x - c.pc.x);
    /* the sweep from start to end, counterclockwise positive */
    double sweep = ae - as;
    if (MAT_CURVE_IS_CW(c)) {
        while (sweep >= 0)
            sweep -= 2 * M_PI;
    } else {
        while (sweep <= 0)
            sweep += 2 * M_PI;
    }
    /* one branch only: the arc must not pass the circle's top or bottom */
    const double am = as + sweep / 2;
    const double margin = THIN_EPS / std::max(R, 1.0);
    for (double top : {M_PI / 2, -M_PI / 2}) {
        const double rel = std::fmod((sweep > 0 ? top - as : as - top) + 4 * M_PI, 2 * M_PI);
        if (rel > margin && rel < std::fabs(sweep) - margin)
            return false;
    }
    add_circle(*end, c.pc.x, c.pc.y, R, std::cos(am) >= 0 ? 1 : -1, y0, y1);
    return end->n == 1;
}

thin_shape thin_face;
std::vector<const thin_shape *> thin_shapes; /* the polygon first, then the strokes */
std::vector<thin_box> thin_boxes;             /* their boxes */
std::vector<double> thin_ys;
std::vector<thin_run> thin_runs;
std::vector<size_t> thin_slab_first;
std::vector<int> thin_parent;
std::vector<int> thin_part; /* a run's root before the runs within a hair of each other are joined */
std::vector<std::pair<int, int>> thin_near; /* runs of neighbouring slabs within a hair of each other */
std::vector<std::pair<double, int>> thin_active;
std::vector<double> thin_value;
struct thin_cut {
    double xl, xr; /* the left region's side, the right one's */
    bool join;     /* across a free column: the runs at it are one piece */
};
std::vector<thin_cut> thin_cuts_at;
std::vector<std::pair<int, int>> thin_region_of; /* the regions a stroke reaches into */
std::vector<thin_shape> thin_cuts; /* the cuts as vertical lines */
std::vector<std::vector<double>> thin_cys; /* the critical heights of each region */
std::vector<size_t> thin_region_first; /* the first slab of each region */
std::vector<int> thin_by_start; /* the strokes by their lowest points */
std::vector<int> thin_by_x;     /* the strokes by their left limits */
std::vector<long> thin_value_at;

/* Where two ends run together (lines within a hair of each other that part
 * slowly), over the heights lo to hi: a stroke's side along a side of the
 * polygon or along another stroke's. */
struct thin_touch {
    int end_a, end_b;
    double lo, hi;
};

std::vector<thin_touch> thin_touches;
/* runs that taper to a tip where their ends cross, and the room each tip
 * may move in */
std::vector<std::pair<int, std::array<double, 4>>> thin_tips;
/* rooms (x1, y1, x2, y2) where a stroke's cap comes within a hair of the
 * polygon's top or bottom */
std::vector<std::array<double, 4>> thin_zones;
std::vector<double> thin_cusps; /* heights where a circle touches another end */

/* Adds to ys the heights in (lo, hi) where f and g cross. Returns 1; when
 * strict, 0 if they come within THIN_EPS of each other at a circle's side
 * (where its branches meet) and 2 if two lines run together. Where a circle
 * touches the other end (a cap leaving the side its stroke runs along, caps
 * of neighbouring strokes), the free room between them ends in a cusp: its
 * height goes to the cusps (the end of the circle's range when the touch is
 * near it). */
int crossings(const thin_fn &f, const thin_fn &g, double lo, double hi, bool strict, std::vector<double> &ys)
{
    if (!is_circle(f) && !is_circle(g)) {
        const double dp = f.c - g.c, dq = f.d - g.d;
        const double h0 = dp + dq * lo, h1 = dp + dq * hi;
        const bool crossed = (h0 < 0) != (h1 < 0) || h0 == 0 || h1 == 0;
        if (crossed && dq != 0) {
            const double y = -dp / dq;
            if (y > lo && y < hi)
                ys.push_back(y);
        }
        /* lines that come within a hair and part slowly (within a few
         * units over the range, or at less than a tenth) run together */
        const bool slow = std::fabs(dq) * (hi - lo) < 2 * THIN_EPS || std::fabs(dq) < 0.1;
        if (strict && slow && std::min(std::fabs(h0), std::fabs(h1)) < 2 * THIN_EPS)
            return 2;
        return 1;
    }
    if (is_circle(f) && is_circle(g)) {
        const double dx = g.c - f.c, dy = g.d - f.d, dd = std::hypot(dx, dy);
        if (dd == 0 && f.r == g.r)
            return 1; /* the same circle: its branches meet at its ends only */
        if (strict && dd > 0 &&
            (std::fabs(dd - (f.r + g.r)) < THIN_EPS || std::fabs(dd - std::fabs(f.r - g.r)) < THIN_EPS)) {
            /* the circles touch: the free room between them ends there */
            const double k = (std::fabs(dd - (f.r + g.r)) < THIN_EPS || f.r > g.r) ? f.r / dd : -f.r / dd;
            const double tx = f.c + k * dx, ty = f.d + k * dy;
            if ((tx - f.c) * f.s < -THIN_EPS || (tx - g.c) * g.s < -THIN_EPS || ty < lo - THIN_EPS ||
                ty > hi + THIN_EPS)
                return 1;
            if (std::fabs(tx - f.c) < THIN_EPS || std::fabs(tx - g.c) < THIN_EPS)
                return 0;
            if (ty > lo && ty < hi) {
                ys.push_back(ty);
                thin_cusps.push_back(ty);
            } else {
                thin_cusps.push_back(ty < lo + THIN_EPS ? lo : hi);
            }
        }
        if (dd > f.r + g.r || dd < std::fabs(f.r - g.r))
            return !strict || std::min(std::fabs(fn_at(f, lo) - fn_at(g, lo)),
                                       std::fabs(fn_at(f, hi) - fn_at(g, hi))) >= THIN_EPS
                       ? 1
                       : 0;
        const double a = (f.r * f.r - g.r * g.r + dd * dd) / (2 * dd);
        const double h = std::sqrt(std::max(0.0, f.r * f.r - a * a));
        const double mx = f.c + a * dx / dd, my = f.d + a * dy / dd;
        for (int k = -1; k <= 1; k += 2) {
            const double px = mx - k * h * dy / dd, py = my + k * h * dx / dd;
            if (py <= lo || py >= hi)
                continue;
            /* on both branches? */
            if ((px - f.c) * f.s < -THIN_EPS || (px - g.c) * g.s < -THIN_EPS)
                continue;
            if (strict && (std::fabs(px - f.c) < THIN_EPS || std::fabs(px - g.c) < THIN_EPS))
                return 0;
            ys.push_back(py);
        }
        return 1;
    }
    const thin_fn &l = is_circle(f) ? g : f, &c = is_circle(f) ? f : g;
    /* (l.c + l.d y - c.c)^2 + (y - c.d)^2 = c.r^2 */
    const double e = l.c - c.c, A = l.d * l.d + 1, B = 2 * (e * l.d - c.d), C = e * e + c.d * c.d - c.r * c.r;
    const double dist = std::fabs(c.c - l.d * c.d - l.c) / std::sqrt(A);
    if (strict && std::fabs(dist - c.r) < THIN_EPS) {
        const double yf = (l.d * (c.c - l.c) + c.d) / A;
        if (yf > lo - THIN_EPS && yf < hi + THIN_EPS) {
            for (double y_end : {c.ylo, c.yhi})
                if (std::fabs(yf - y_end) < THIN_CUSP_Y) {
                    thin_cusps.push_back(y_end);
                    return 1;
                }
            /* the circle touches the line: the free room between them ends there */
            if (yf > lo && yf < hi) {
                ys.push_back(yf);
                thin_cusps.push_back(yf);
            }
        }
    }
    const double disc = B * B - 4 * A * C;
    if (disc > 0) {
        const double sq = std::sqrt(disc);
        for (double y : {(-B - sq) / (2 * A), (-B + sq) / (2 * A)}) {
            if (y <= lo || y >= hi)
                continue;
            const double x = l.c + l.d * y;
            if ((x - c.c) * c.s < 0)
                continue;
            if (strict && std::fabs(x - c.c) < THIN_EPS)
                return 0;
            ys.push_back(y);
        }
    }
    return 1;
}

/* The crossings of the pieces of ends u and v (ua and vb) within [y0, y1];
 * see end_crossings. */
bool pieces_cross(const thin_end &u, const thin_end &v, int ua, int vb, double y0, double y1, bool strict,
                  std::vector<double> &ys)
{
    /* the pieces of a chain follow each other in y: a merge of the two
     * chains meets every pair that shares heights. Pieces that end at y0 or
     * below share none within [y0, y1]; the merge of the rest meets the same
     * pairs the whole merge meets from its first pair above y0 on */
    int i = 0, j = 0;
    while (i + 1 < u.n && u.f[i].yhi <= y0)
        i++;
    while (j + 1 < v.n && v.f[j].yhi <= y0)
        j++;
    while (i < u.n && j < v.n) {
        const thin_fn &f = u.f[i], &g = v.f[j];
        /* this pair and every later one start at y1 or above */
        if (std::max(f.ylo, g.ylo) >= y1)
            break;
        if (f.yhi < g.yhi)
            i++;
        else
            j++;
        const double lo = std::max(std::max(f.ylo, g.ylo), y0), hi = std::min(std::min(f.yhi, g.yhi), y1);
        /* here and in the sweep's hot tests, the comparisons are joined
         * with | and & into one branch: their outcomes change from pair to
         * pair, and one branch is mispredicted less than a chain */
        if (!(hi > lo) | (f.xhi + 2 * THIN_EPS < g.xlo) | (g.xhi + 2 * THIN_EPS < f.xlo))
            continue;
        const int got = crossings(f, g, lo, hi, strict, ys);
        if (got == 0)
            return false;
        if (got == 2)
            thin_touches.push_back({ua, vb, lo, hi});
    }
    return true;
}

/* The crossings of ends ua and vb (2 * shape + 0 left, 1 right) within
 * [y0, y1] (see crossings); false when they are not clean. Lines running
 * together are listed in the touches. */
[[gnu::always_inline]] inline bool end_crossings(int ua, int vb, double y0, double y1, bool strict,
                                                 std::vector<double> &ys)
{
    const thin_end &u = (ua & 1) ? thin_shapes[(size_t)(ua >> 1)]->hi : thin_shapes[(size_t)(ua >> 1)]->lo;
    const thin_end &v = (vb & 1) ? thin_shapes[(size_t)(vb >> 1)]->hi : thin_shapes[(size_t)(vb >> 1)]->lo;
    /* no two pieces can meet when the whole ends do not */
    if (!(std::min(std::min(u.yhi, v.yhi), y1) > std::max(std::max(u.ylo, v.ylo), y0)) |
        (u.xhi + 2 * THIN_EPS < v.xlo) | (v.xhi + 2 * THIN_EPS < u.xlo))
        return true;
    return pieces_cross(u, v, ua, vb, y0, y1, strict, ys);
}

/* Whether the stroke the fill gives a piece of these limits (along its
 * middle row from its left to its right limit, of the fill's radius hug + 8,
 * tested for clearance of the boundary at 4 less) comes within a unit of the
 * boundary of the edge set even when 6 units thinner, into *none_p: then no
 * piece whose limits lie within 2 units of these gets a stroke. Returns 0 or
 * a status of the edge set's index. */
int gets_no_stroke(double x_min, double y_min, double x_max, double y_max, g_cont *cont, double hug, bool *none_p)
{
    mat_cont_struc seg_kind{};
    C_SET_TYPE(&seg_kind, MAT_CONT_TYPE_SEG);
    const int y = ((int)std::lround(y_min) + (int)std::lround(y_max)) / 2;
    mat_point_struc e = {(int)std::lround(x_min), y}, p = {(int)std::lround(x_max), y};
    int clear = 1;
    GEN_RAISE(mat__fill_stroke_clear(&seg_kind, &p, &e, 1, (int)hug, cont, MAT_CAP_ROUND, &clear));
    *none_p = !clear;
    return E_OK;
}

/* The room the tip of run at yt, where its two ends cross, may move in when
 * the ends move by a hair, into room (x1, y1, x2, y2): the stretch next to
 * it (toward yo) where the run is thinner than a hair, on either side of the
 * tip, grown by a hair. The ends are taken as straight over a hair (or the
 * slab, when it is lower) from the tip; ends that do not part toward yo
 * give the whole slab. Returns whether the tip may move by more than a hair
 * (the ends cross slowly, or run flat). */
bool tip_room(const thin_run &run, double yt, double yo, std::array<double, 4> &room)
{
    const thin_shape &ls = *thin_shapes[(size_t)(run.lo_end >> 1)], &hs = *thin_shapes[(size_t)(run.hi_end >> 1)];
    const thin_end &le = (run.lo_end & 1) ? ls.hi : ls.lo, &he = (run.hi_end & 1) ? hs.hi : hs.lo;
    const double dy = std::min(THIN_EPS, std::fabs(yo - yt)), y = yt + (yo > yt ? dy : -dy);
    const double l0 = end_at(le, yt), h0 = end_at(he, yt), l1 = end_at(le, y), h1 = end_at(he, y);
    const double w = (h1 - l1) - (h0 - l0);
    const double stretch = w > 0 ? std::min(THIN_EPS * dy / w, std::fabs(yo - yt)) : std::fabs(yo - yt);
    const double ex = dy > 0 ? std::max(std::fabs(l1 - l0), std::fabs(h1 - h0)) * stretch / dy : 0;
    room = {l0 - ex - THIN_EPS, yt - stretch - THIN_EPS, l0 + ex + THIN_EPS, yt + stretch + THIN_EPS};
    return stretch > THIN_EPS || ex > THIN_EPS;
}

/* A pair's order with plain comparisons (the three-way one the pair's own <
 * goes through costs more): the strokes across a slab by their left ends,
 * then their numbers; the held bands by their lower, then upper ends. */
template <class T>
[[gnu::always_inline]] inline bool pair_before(const std::pair<double, T> &p, const std::pair<double, T> &q)
{
    return p.first < q.first || (p.first == q.first && p.second < q.second);
}

/* Sorts stroke numbers by a field of their boxes. A few are sorted in
 * place by insertion, as std::sort sorts so few: the order of equal keys is
 * the same either way. */
void sort_strokes(std::vector<int> &v, double thin_box::*key)
{
    if (v.size() > 16) {
        std::sort(v.begin(), v.end(),
                  [key](int p, int q) { return thin_boxes[(size_t)p].*key < thin_boxes[(size_t)q].*key; });
        return;
    }
    for (size_t a = 1; a < v.size(); a++) {
        const int x = v[a];
        const double kx = thin_boxes[(size_t)x].*key;
        size_t b = a;
        for (; b > 0 && kx < thin_boxes[(size_t)v[b - 1]].*key; b--)
            v[b] = v[b - 1];
        v[b] = x;
    }
}

int find_root(std::vector<int> &parent, int i)
{
    while (parent[(size_t)i] != i)
        i = parent[(size_t)i] = parent[(size_t)parent[(size_t)i]];
    return i;
}

} // namespace

/* mat__fill_thin_pieces
 *     The limits of the island pieces the contourization of ops (the polygon
 *     first, united; then strokes taken from it) would give, found without the
 *     engine when the polygon has a horizontal bottom and top, two sides of a
 *     segment or one arc each, and every stroke is a round line. Pieces that
 *     hug a side on the boundary of the edge set cont (within hug) and whose
 *     shape the engine's rounding decides are left out (cont NULL: none is),
 *     as are such pieces where no stroke of the fill (radius hug + 8) can
 *     start clear of cont's boundary, such pieces well below the engine's
 *     smallest size, and pieces
 *     near that size that would get no stroke of the fill (radius hug + 8,
 *     along a piece's middle row, where clear of cont's boundary).
 *     Writes up to max pieces in the engine's order (by their left limits)
 *     into pieces, their number into *num_p, and *direct_p 1; *direct_p 0
 *     when the case is not one of these or lies too near a degeneracy (the
 *     caller asks the engine). Returns 0 or a status of the edge set's index. */
int mat__fill_thin_pieces(const cont_op *ops, int count, g_cont *cont, double hug, mat_limits_struc *pieces, int max,
                          int *num_p, int *direct_p)
{
    GEN_ASSERT(L_PTR(ops) && count >= 1 && L_PTR(pieces) && L_PTR(num_p) && L_PTR(direct_p), MAT_FILL_STATUS_ARG);
    *num_p = 0;
    *direct_p = 0;
    if (ops[0].shape.type != MAT_SHAPE_CONT || ops[0].op != CONT_OP_UNION || !L_PTR(ops[0].shape.s.cont))
        return E_OK;
    const mat_poly_struc *poly = ops[0].shape.s.cont;
    if (!C_LEGAL_POLY(poly) || C_POLY_NEDGE(poly) != 4 || !C_POLY_ISLAND(poly))
        return E_OK;
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    const double y0 = lim.y_min, y1 = lim.y_max;
    if (!(y1 - y0 > THIN_EPS))
        return E_OK;
    const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM];
    int hz = -1;
    for (int i = 0; i < 2 && hz < 0; i++)
        if (fill_is_seg(&e[i]) && e[i].e.seg.ps.y == e[i].e.seg.pe.y && fill_is_seg(&e[i + 2]) &&
            e[i + 2].e.seg.ps.y == e[i + 2].e.seg.pe.y)
            hz = i;
    if (hz < 0)
        return E_OK;
    /* the pool does not move while this polygon's strokes point into it */
    if (thin_table.empty() || thin_pool.size() + (size_t)count > THIN_CACHE_MAX ||
        thin_pool.size() + (size_t)count > thin_pool.capacity())
        pool_reset(std::max((size_t)THIN_CACHE_MAX, (size_t)count));
    thin_shapes.assign(1, &thin_face);
    thin_zones.clear();
    thin_end s1, s2;
    if (!side_end(&e[hz + 1], y0, y1, &s1) || !side_end(&e[(hz + 3) % 4], y0, y1, &s2))
        return E_OK;
    const mat_cont_struc *side[2] = {&e[hz + 1], &e[(hz + 3) % 4]};
    if (end_at(s1, 0.5 * (y0 + y1)) > end_at(s2, 0.5 * (y0 + y1))) {
        std::swap(s1, s2);
        std::swap(side[0], side[1]);
    }
    thin_face.lo = s1;
    thin_face.hi = s2;
    thin_face.ymin = y0;
    thin_face.ymax = y1;
    thin_face.xmin = lim.x_min;
    thin_face.xmax = lim.x_max;
    shape_heights(thin_face);
    thin_boxes.assign(1, {y0, y1, thin_face.xmin, thin_face.xmax});
    int uhp = -1;
    for (int k = 1; k < count; k++) {
        const mat_shape_struc &sh = ops[k].shape;
        if (ops[k].op != CONT_OP_DIFF || sh.type != MAT_SHAPE_LINE || MAT_W_CAP(sh.s.line.w) != MAT_CAP_ROUND)
            return E_OK;
        if ((sh.s.line.w & ~1) == 0)
            continue;
        if (uhp < 0)
            GEN_RAISE(mat__cop_ultra_hi_prec_get(&uhp));
        const thin_shape *stp = stroke_shape(sh.s.line, uhp);
        const thin_shape &st = *stp;
        /* strokes that stay clear of the polygon's box, or nearly touch it */
        if (st.ymax <= y0 - THIN_EPS || st.ymin >= y1 + THIN_EPS || st.xmax <= lim.x_min - THIN_EPS ||
            st.xmin >= lim.x_max + THIN_EPS)
            continue;
        /* a stroke's lowest or highest point within a hair of the polygon's
         * bottom or top, or of another stroke's, leaves a layer thinner than a
         * hair between them; but a stroke beyond the polygon's top (bottom)
         * that reaches less than a hair into it only takes a sliver off that
         * edge: what it leaves of each column still reaches down (up) as
         * before, so it parts no piece unless another stroke's top (bottom)
         * lies within a hair of the edge too, and the sliver's slab is swept
         * as any other */
        const bool at_top = std::fabs(st.ymax - y1) < THIN_EPS, at_bottom = std::fabs(st.ymin - y0) < THIN_EPS;
        if (at_top || at_bottom) {
            /* a stroke's highest point within a hair of the polygon's top
             * (lowest, of its bottom): the engine's rounding may leave a
             * sliver above it joining the pieces beside it, or not. The
             * room where the cap comes within two hairs of that edge is kept:
             * the pieces that meet it are decided only when none of them,
             * joined or not, can get a stroke */
            if (cont == NULL)
                return E_OK;
            const double yz = at_top ? std::max(st.ymin, y1 - 2 * THIN_EPS) : std::min(st.ymax, y0 + 2 * THIN_EPS);
            thin_zones.push_back({end_at(st.lo, yz) - THIN_EPS, at_top ? yz - THIN_EPS : y0 - THIN_EPS,
                                  end_at(st.hi, yz) + THIN_EPS, at_top ? y1 + THIN_EPS : yz + THIN_EPS});
        }
        if (st.ymax <= y0 || st.ymin >= y1)
            continue;
        for (size_t j = 1; j < thin_boxes.size(); j++) {
            const thin_box &o = thin_boxes[j];
            if ((o.xmin <= st.xmax + THIN_EPS) & (o.xmax >= st.xmin - THIN_EPS) &
                ((std::fabs(o.ymax - st.ymin) < THIN_EPS) | (std::fabs(o.ymin - st.ymax) < THIN_EPS)))
                return E_OK;
        }
        thin_shapes.push_back(stp);
        thin_boxes.push_back({st.ymin, st.ymax, st.xmin, st.xmax});
    }
    const int ns = (int)thin_shapes.size();
    const thin_shape &face = *thin_shapes[0];
    /* the strokes by their left limits: those a stroke can meet start
     * before its right limit (the pairs met and what they add do not hang
     * on the order) */
    thin_by_x.resize((size_t)(ns - 1));
    for (int k = 1; k < ns; k++)
        thin_by_x[(size_t)(k - 1)] = k;
    sort_strokes(thin_by_x, &thin_box::xmin);
    /* the polygon cut into regions by vertical lines where a column is free
     * from bottom to top, or held whole by a stroke:
     * - a column wider than twice the cut's margin that meets no stroke and
     *   lies well within both sides is cut in its middle: every slab's run
     *   across it is one run in the whole sweep and a run ending at the cut
     *   on either side; they are joined (the column is free from bottom to
     *   top). Such a run is far wider than a hair and than hug, as the whole
     *   run is.
     * - a band where every column is held over the polygon's height by a
     *   stroke (each stroke holds the columns between its left end's
     *   rightmost and its right end's leftmost point over the height) is cut
     *   at both its edges, a hair within: no run reaches into it or comes
     *   within a hair of a run beyond it, and what lies within it is not
     *   swept. A stroke that lies within it leaves every run as it is.
     * Each region is swept with the strokes that reach into it, over its own
     * critical heights. */
    const double cut_margin = std::max(hug, (double)THIN_MIN_SIZE) + 4 * THIN_EPS;
    thin_cuts_at.clear();
    {
        /* the held bands, merged */
        static std::vector<std::pair<double, double>> held;
        held.clear();
        for (int k : thin_by_x) {
            if (!(thin_boxes[(size_t)k].ymin < y0 - THIN_EPS && thin_boxes[(size_t)k].ymax > y1 + THIN_EPS))
                continue;
            const thin_shape &sh = *thin_shapes[(size_t)k];
            /* a left end's rightmost point over the height lies at its
             * bottom, its top or a joint between (its line runs one way, its
             * circle branches bulge left); a right end's leftmost likewise */
            double a = std::max(end_at(sh.lo, y0), end_at(sh.lo, y1));
            double b = std::min(end_at(sh.hi, y0), end_at(sh.hi, y1));
            for (const thin_end *en : {&sh.lo, &sh.hi})
                for (int i = 0; i + 1 < en->n; i++) {
                    const double y = en->f[i].yhi;
                    if (y > y0 && y < y1) {
                        if (en == &sh.lo)
                            a = std::max(a, end_at(sh.lo, y));
                        else
                            b = std::min(b, end_at(sh.hi, y));
                    }
                }
            a = std::max(a + 2 * THIN_EPS, face.lo.xhi + 2 * THIN_EPS);
            b = std::min(b - 2 * THIN_EPS, face.hi.xlo - 2 * THIN_EPS);
            if (a <= b)
                held.push_back({a, b});
        }
        std::sort(held.begin(), held.end(), [](const auto &p, const auto &q) { return pair_before(p, q); });
        size_t nh = 0;
        for (const auto &band : held)
            if (nh > 0 && band.first <= held[nh - 1].second)
                held[nh - 1].second = std::max(held[nh - 1].second, band.second);
            else
                held[nh++] = band;
        held.resize(nh);
        /* the free columns, in order with the held bands */
        size_t h = 0;
        double reach = -HUGE_VAL;
        for (int k : thin_by_x) {
            const thin_box &sh = thin_boxes[(size_t)k];
            if (reach > -HUGE_VAL && sh.xmin - reach > 2 * cut_margin) {
                const double x = 0.5 * (reach + sh.xmin);
                if (face.lo.xhi < x - cut_margin && face.hi.xlo > x + cut_margin) {
                    for (; h < held.size() && held[h].first < x; h++)
                        thin_cuts_at.push_back({held[h].first, held[h].second, false});
                    thin_cuts_at.push_back({x, x, true});
                }
            }
            reach = std::max(reach, sh.xmax);
        }
        for (; h < held.size(); h++)
            thin_cuts_at.push_back({held[h].first, held[h].second, false});
    }
    const int nc = (int)thin_cuts_at.size() + 1;
    /* the regions each stroke reaches into (none when it lies within a held
     * band) */
    thin_region_of.assign((size_t)ns, {0, nc - 1});
    for (int k = 1; k < ns && nc > 1; k++) {
        const thin_box &sh = thin_boxes[(size_t)k];
        int first = 0, last = nc - 1;
        while (first < nc - 1 && sh.xmin >= thin_cuts_at[(size_t)first].xl + THIN_EPS)
            first++;
        while (last > 0 && sh.xmax <= thin_cuts_at[(size_t)(last - 1)].xr - THIN_EPS)
            last--;
        thin_region_of[(size_t)k] = {first, last};
    }
    /* the critical heights of each region (an empty range: none); the
     * polygon's are every region's */
    thin_cys.resize((size_t)nc);
    for (int c = 0; c < nc; c++)
        thin_cys[(size_t)c].clear();
    /* the heights of strokes a and b (0: the polygon) go straight to the one
     * region both reach into, else through tmp to every such region */
    std::vector<double> &tmp = thin_ys;
    tmp.clear();
    auto heights_of = [&](int a, int b) -> std::vector<double> & {
        const int first = std::max(thin_region_of[(size_t)a].first, thin_region_of[(size_t)b].first);
        const int last = std::min(thin_region_of[(size_t)a].second, thin_region_of[(size_t)b].second);
        return first == last ? thin_cys[(size_t)first] : tmp;
    };
    auto add_heights = [&](int a, int b) {
        if (tmp.empty())
            return;
        const int first = std::max(thin_region_of[(size_t)a].first, thin_region_of[(size_t)b].first);
        const int last = std::min(thin_region_of[(size_t)a].second, thin_region_of[(size_t)b].second);
        for (int c = first; c <= last; c++)
            thin_cys[(size_t)c].insert(thin_cys[(size_t)c].end(), tmp.begin(), tmp.end());
        tmp.clear();
    };
    heights_of(0, 0).insert(heights_of(0, 0).end(), {y0, y1});
    for (int k = 0; k < ns; k++) {
        const thin_shape &sh = *thin_shapes[(size_t)k];
        if (thin_region_of[(size_t)k].first > thin_region_of[(size_t)k].second)
            continue;
        /* the heights ascend: those inside are one stretch */
        int i0 = 0, i1 = sh.nh;
        while (i0 < i1 && !(sh.h[i0] > y0))
            i0++;
        while (i1 > i0 && !(sh.h[i1 - 1] < y1))
            i1--;
        std::vector<double> &hs = heights_of(k, k);
        for (int i = i0; i < i1; i++)
            hs.push_back(sh.h[i]);
        add_heights(k, k);
    }
    /* crossings of the ends: those that open or close a free run (a with a
     * stroke's left end, a stroke's right end with b or with another stroke's
     * left end) must be clean; those that only change which end bounds a run
     * are taken as they come. Ends that share no region are not met: no run
     * lies between them */
    thin_touches.clear();
    thin_cusps.clear();
    if (!end_crossings(0, 1, y0, y1, true, heights_of(0, 0)))
        return E_OK;
    add_heights(0, 0);
    for (int i = 1; i < ns; i++) {
        const thin_box &u = thin_boxes[(size_t)i];
        const std::pair<int, int> ri = thin_region_of[(size_t)i];
        if (ri.first > ri.second)
            continue;
        const double lo = std::max(u.ymin, y0), hi = std::min(u.ymax, y1);
        std::vector<double> &hs = heights_of(i, i);
        if (ri.first == 0) {
            if (!end_crossings(0, 2 * i, lo, hi, true, hs))
                return E_OK;
            end_crossings(0, 2 * i + 1, lo, hi, false, hs);
        }
        if (ri.second == nc - 1) {
            if (!end_crossings(2 * i + 1, 1, lo, hi, true, hs))
                return E_OK;
            end_crossings(2 * i, 1, lo, hi, false, hs);
        }
        add_heights(i, i);
    }
    /* each pair of strokes that may meet once, from the one further left:
     * the other starts before its right limit */
    for (size_t p = 0; p < thin_by_x.size(); p++) {
        const int i = thin_by_x[p];
        const thin_box &u = thin_boxes[(size_t)i];
        const std::pair<int, int> ri = thin_region_of[(size_t)i];
        if (ri.first > ri.second)
            continue;
        const double lo = std::max(u.ymin, y0), hi = std::min(u.ymax, y1);
        for (size_t q = p + 1; q < thin_by_x.size(); q++) {
            const int j = thin_by_x[q];
            const thin_box &v = thin_boxes[(size_t)j];
            if (v.xmin > u.xmax + THIN_EPS)
                break;
            if ((v.ymin > u.ymax + THIN_EPS) | (v.ymax < u.ymin - THIN_EPS))
                continue;
            const std::pair<int, int> rj = thin_region_of[(size_t)j];
            if (std::max(ri.first, rj.first) > std::min(ri.second, rj.second))
                continue;
            const double vlo = std::max(lo, v.ymin), vhi = std::min(hi, v.ymax);
            std::vector<double> &hp = heights_of(i, j);
            if (!end_crossings(2 * i + 1, 2 * j, vlo, vhi, true, hp) ||
                !end_crossings(2 * j + 1, 2 * i, vlo, vhi, true, hp))
                return E_OK;
            const int a = std::min(i, j), b = std::max(i, j);
            end_crossings(2 * a, 2 * b, vlo, vhi, false, hp);
            end_crossings(2 * a + 1, 2 * b + 1, vlo, vhi, false, hp);
            add_heights(i, j);
        }
    }
    /* the cuts: vertical lines over the polygon's height, the left region's
     * side at xl, the right one's at xr */
    thin_cuts.resize(thin_cuts_at.size());
    for (size_t c = 0; c < thin_cuts_at.size(); c++) {
        thin_shape &cs = thin_cuts[c];
        const double xl = thin_cuts_at[c].xl, xr = thin_cuts_at[c].xr;
        end_clear(cs.lo);
        end_clear(cs.hi);
        add_line(cs.lo, xl, y0, xl, y1);
        add_line(cs.hi, xr, y0, xr, y1);
        cs.ymin = y0;
        cs.ymax = y1;
        cs.xmin = xl;
        cs.xmax = xr;
        cs.nh = 0;
    }
    for (thin_shape &cs : thin_cuts)
        thin_shapes.push_back(&cs);
    const int nall = (int)thin_shapes.size();
    /* the strokes by their lowest points */
    thin_by_start.clear();
    for (int k = 1; k < ns; k++)
        if (thin_region_of[(size_t)k].first <= thin_region_of[(size_t)k].second)
            thin_by_start.push_back(k);
    sort_strokes(thin_by_start, &thin_box::ymin);
    /* the free runs of every slab, region by region */
    std::vector<thin_run> &runs = thin_runs;
    runs.clear();
    thin_slab_first.assign(1, 0);
    thin_region_first.assign(1, 0);
    /* an end's x at the critical height k (numbered on through the regions),
     * kept for the slab above it (slot 2 id + k % 2 holds it while
     * thin_value_at says k) */
    thin_value.resize((size_t)(4 * nall));
    thin_value_at.assign((size_t)(4 * nall), -1);
    long kbase = 0;
    for (int c = 0; c < nc; c++) {
        std::vector<double> &rys = thin_cys[(size_t)c];
        std::sort(rys.begin(), rys.end());
        size_t ny = 0;
        for (double y : rys)
            if (ny == 0 || y - rys[ny - 1] > 1e-6)
                rys[ny++] = y;
        rys.resize(ny);
        auto end_value = [&](int id, size_t k) {
            const size_t slot = 2 * (size_t)id + ((size_t)(kbase + (long)k) & 1);
            if (thin_value_at[slot] != kbase + (long)k) {
                const thin_shape &sh = *thin_shapes[(size_t)(id >> 1)];
                thin_value[slot] = end_at((id & 1) ? sh.hi : sh.lo, rys[k]);
                thin_value_at[slot] = kbase + (long)k;
            }
            return thin_value[slot];
        };
        /* the region's sides: the polygon's or a cut */
        const int lo_side = c == 0 ? 0 : 2 * (ns + c - 1) + 1, hi_side = c == nc - 1 ? 1 : 2 * (ns + c);
        const thin_end &lo_e = c == 0 ? face.lo : thin_cuts[(size_t)(c - 1)].hi;
        const thin_end &hi_e = c == nc - 1 ? face.hi : thin_cuts[(size_t)c].lo;
        thin_active.clear();
        size_t next_start = 0;
        for (size_t i = 0; i + 1 < ny; i++) {
            const double ya = rys[i], yb = rys[i + 1], m = 0.5 * (ya + yb);
            /* the strokes across the slab by their left ends: those of the slab
             * below keep their order but for a few swaps */
            size_t na = 0;
            for (const auto &act : thin_active) {
                const thin_box &bx = thin_boxes[(size_t)act.second];
                if (bx.ymin < m && bx.ymax > m)
                    thin_active[na++] = {end_at(thin_shapes[(size_t)act.second]->lo, m), act.second};
            }
            thin_active.resize(na);
            /* the strokes that start below m come in (m only rises; one that
             * also ends below m never comes) */
            for (; next_start < thin_by_start.size(); next_start++) {
                const int k = thin_by_start[next_start];
                const thin_box &bx = thin_boxes[(size_t)k];
                if (!(bx.ymin < m))
                    break;
                const auto &reg = thin_region_of[(size_t)k];
                if ((bx.ymax > m) & (reg.first <= c) & (reg.second >= c))
                    thin_active.push_back({end_at(thin_shapes[(size_t)k]->lo, m), k});
            }
            for (size_t a = 1; a < thin_active.size(); a++)
                for (size_t b = a; b > 0 && pair_before(thin_active[b], thin_active[b - 1]); b--)
                    std::swap(thin_active[b], thin_active[b - 1]);
            const bool thin_slab = yb - ya <= THIN_EPS;
            int lo_end = lo_side;
            double lo_x = end_at(lo_e, m);
            const double b = end_at(hi_e, m);
            auto add_run = [&](int hi_end, double hi_x) __attribute__((always_inline)) {
                thin_run run{lo_end,
                             hi_end,
                             end_value(lo_end, i),
                             end_value(hi_end, i),
                             end_value(lo_end, i + 1),
                             end_value(hi_end, i + 1),
                             !thin_slab && hi_x - lo_x < THIN_EPS,
                             false,
                             ya,
                             yb};
                runs.push_back(run);
            };
            for (const auto &act : thin_active) {
                if (lo_x >= b)
                    break;
                const thin_shape &sh = *thin_shapes[(size_t)act.second];
                const double l = act.first, r = end_at(sh.hi, m);
                if (l > lo_x)
                    add_run(l < b ? 2 * act.second : hi_side, std::min(l, b));
                if (r > lo_x) {
                    lo_x = r;
                    lo_end = 2 * act.second + 1;
                }
            }
            if (lo_x < b)
                add_run(hi_side, b);
            thin_slab_first.push_back(runs.size());
        }
        kbase += (long)ny;
        thin_region_first.push_back(thin_slab_first.size() - 1);
    }
    /* a run between ends that run together, one that tapers to a tip where
     * its two ends cross so slowly that the engine's rounding may move the
     * tip by more than a hair, and one that starts or ends at a cusp: the
     * engine's rounding places its tip. A tip is judged by its ends near
     * the crossing, not by where the slab's middle falls */
    thin_tips.clear();
    for (thin_run &run : runs) {
        const double m = 0.5 * (run.ya + run.yb);
        for (const thin_touch &tt : thin_touches)
            if ((tt.end_a == run.lo_end) & (tt.end_b == run.hi_end) & (tt.lo - THIN_EPS <= m) & (tt.hi + THIN_EPS >= m))
                run.unsure = true;
        /* only a run thinner than a hair at a critical height can end in a
         * tip or a cusp */
        const bool thin0 = run.hi0 - run.lo0 < THIN_EPS, thin1 = run.hi1 - run.lo1 < THIN_EPS;
        std::array<double, 4> room;
        if (thin0 && run.hi0 - run.lo0 < THIN_MEET && tip_room(run, run.ya, run.yb, room))
            thin_tips.push_back({(int)(&run - runs.data()), room});
        if (thin1 && run.hi1 - run.lo1 < THIN_MEET && tip_room(run, run.yb, run.ya, room))
            thin_tips.push_back({(int)(&run - runs.data()), room});
        if (thin0 || thin1)
            for (double yc : thin_cusps)
                if ((thin0 & (std::fabs(yc - run.ya) < 1e-6)) | (thin1 & (std::fabs(yc - run.yb) < 1e-6)))
                    run.unsure = true;
    }
    /* pieces: runs of neighbouring slabs joined where they overlap; runs
     * that come within a hair of each other may be joined or not, which
     * matters only when nothing else joins them (else it makes at most a
     * hole, and the pieces and their limits stay): such pairs are joined
     * after all the others, and the parts they join are kept */
    thin_parent.resize(runs.size());
    for (size_t k = 0; k < runs.size(); k++)
        thin_parent[k] = (int)k;
    thin_near.clear();
    for (size_t r = 0; r + 1 < thin_region_first.size(); r++)
        for (size_t i = thin_region_first[r]; i + 1 < thin_region_first[r + 1]; i++) {
            for (size_t u = thin_slab_first[i]; u < thin_slab_first[i + 1]; u++)
                for (size_t v = thin_slab_first[i + 1]; v < thin_slab_first[i + 2]; v++) {
                    const double ov = std::min(runs[u].hi1, runs[v].hi0) - std::max(runs[u].lo1, runs[v].lo0);
                    if (ov <= -THIN_EPS)
                        continue;
                    if (ov < THIN_EPS && runs[u].hi1 - runs[u].lo1 > 1e-6 && runs[v].hi0 - runs[v].lo0 > 1e-6) {
                        thin_near.push_back({(int)u, (int)v});
                        continue;
                    }
                    thin_parent[(size_t)find_root(thin_parent, (int)u)] = find_root(thin_parent, (int)v);
                }
        }
    /* the runs at a cut are one piece: the column there is free */
    for (size_t c = 0; c + 1 < (size_t)nc; c++) {
        if (!thin_cuts_at[c].join)
            continue;
        const int lo_id = 2 * (ns + (int)c), hi_id = lo_id + 1;
        int first = -1;
        for (size_t u = 0; u < runs.size(); u++)
            if (runs[u].hi_end == lo_id || runs[u].lo_end == hi_id) {
                if (first < 0)
                    first = (int)u;
                else
                    thin_parent[(size_t)find_root(thin_parent, (int)u)] = find_root(thin_parent, first);
            }
    }
    thin_part.resize(thin_near.empty() ? 0 : runs.size());
    for (size_t k = 0; k < thin_part.size(); k++)
        thin_part[k] = find_root(thin_parent, (int)k);
    for (const auto &nv : thin_near)
        if (thin_part[(size_t)nv.first] != thin_part[(size_t)nv.second]) {
            runs[(size_t)nv.first].near = runs[(size_t)nv.second].near = true;
            thin_parent[(size_t)find_root(thin_parent, nv.first)] = find_root(thin_parent, nv.second);
        }
    /* limits of every piece; a piece with an unsure run must keep within
     * hug of a side on the island's boundary (it gets no stroke then) */
    struct piece_lim {
        double x_min, y_min, x_max, y_max;
        int root;
        bool unsure;
        int hugs; /* bit 0: within hug of the left side, bit 1 of the right */
        bool near;
        bool zoned = false; /* meets a room where a cap nearly touches the top or bottom */
    };
    static std::vector<piece_lim> found;
    static std::vector<int> piece_of; /* each run's piece in found */
    found.clear();
    piece_of.resize(runs.size());
    for (size_t u = 0; u < runs.size(); u++) {
        const int root = find_root(thin_parent, (int)u);
        const thin_run &run = runs[u];
        int hugs = 0;
        if (run.lo_end == 0 && std::max(run.hi0 - run.lo0, run.hi1 - run.lo1) < hug)
            hugs |= 1;
        if (run.hi_end == 1 && std::max(run.hi0 - run.lo0, run.hi1 - run.lo1) < hug)
            hugs |= 2;
        piece_lim pl = {std::min(run.lo0, run.lo1), run.ya, std::max(run.hi0, run.hi1), run.yb, root, run.unsure,
                        hugs, run.near};
        auto it = std::find_if(found.begin(), found.end(), [&](const piece_lim &q) { return q.root == root; });
        piece_of[u] = (int)(it - found.begin());
        if (it == found.end()) {
            found.push_back(pl);
            continue;
        }
        it->x_min = std::min(it->x_min, pl.x_min);
        it->y_min = std::min(it->y_min, pl.y_min);
        it->x_max = std::max(it->x_max, pl.x_max);
        it->y_max = std::max(it->y_max, pl.y_max);
        it->unsure = it->unsure || pl.unsure;
        it->hugs &= pl.hugs;
        it->near = it->near || pl.near;
    }
    /* a tip whose room reaches a piece's limit may move that limit by the
     * engine's rounding, wherever the slabs' middles fall: the piece is
     * unsure */
    for (const auto &tip : thin_tips) {
        const int root = find_root(thin_parent, tip.first);
        for (piece_lim &pl : found)
            if (pl.root == root && (tip.second[0] <= pl.x_min || tip.second[1] <= pl.y_min ||
                                    tip.second[2] >= pl.x_max || tip.second[3] >= pl.y_max))
                pl.unsure = true;
    }
    /* a limit at a corner where a run's end meets another stroke or the
     * polygon's side that cuts the run off (a flat side, or another end
     * that crosses it), the end running more than THIN_EPS / THIN_ROUND
     * across per unit up there: the engine rounds such a meeting to its
     * grid, and half a unit's move in y moves the corner by more than a
     * hair in x, so the piece is unsure. The polygon's bottom and top stay
     * where they are, and the corners on them stay sure */
    for (size_t u = 0; u < runs.size(); u++) {
        const thin_run &run = runs[u];
        piece_lim &pl = found[(size_t)piece_of[u]];
        const double dy = std::min(THIN_EPS, run.yb - run.ya);
        for (int hi = 0; hi < 2 && !pl.unsure && dy > 0; hi++) {
            const int id = hi ? run.hi_end : run.lo_end;
            const double lim = hi ? pl.x_max : pl.x_min;
            for (int top = 0; top < 2; top++) {
                const double x = hi ? (top ? run.hi1 : run.hi0) : (top ? run.lo1 : run.lo0);
                const double y = top ? run.yb : run.ya;
                if (x != lim || y == y0 || y == y1)
                    continue;
                const thin_shape &sh = *thin_shapes[(size_t)(id >> 1)];
                const thin_end &e = (id & 1) ? sh.hi : sh.lo;
                if (std::fabs(end_at(e, top ? y - dy : y + dy) - x) > dy * (THIN_EPS / THIN_ROUND))
                    pl.unsure = true;
            }
        }
    }
    if (!thin_zones.empty()) {
        /* the pieces meeting a room where a cap nearly touches the top or
         * bottom, and whatever the engine joins of them, lie within their
         * hull grown by two hairs: when no stroke can start there, all of
         * them are left out, else the engine decides */
        const double g = 2 * THIN_EPS;
        double hull[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (piece_lim &pl : found)
            for (const std::array<double, 4> &z : thin_zones)
                if (pl.x_min - g <= z[2] && pl.x_max + g >= z[0] && pl.y_min - g <= z[3] && pl.y_max + g >= z[1]) {
                    pl.zoned = true;
                    hull[0] = std::min(hull[0], pl.x_min);
                    hull[1] = std::min(hull[1], pl.y_min);
                    hull[2] = std::max(hull[2], pl.x_max);
                    hull[3] = std::max(hull[3], pl.y_max);
                }
        if (hull[0] <= hull[2]) {
            int none = 0;
            GEN_RAISE(mat__fill_box_no_stroke(cont, (int)std::lround(hug + 8), hull[0] - g, hull[1] - g, hull[2] + g,
                                              hull[3] + g, &none));
            if (!none)
                return E_OK;
        }
    }
    size_t kept = 0;
    for (const piece_lim &pl : found) {
        if (pl.zoned)
            continue;
        if (pl.unsure || pl.near) {
            /* the engine's pieces there lie within a hair of it: all of
             * them are dropped when it is well below the smallest size */
            if (pl.x_max - pl.x_min < THIN_SMALL || pl.y_max - pl.y_min < THIN_SMALL)
                continue;
            int on = 0;
            if (cont != NULL && (pl.hugs & 1))
                GEN_RAISE(mat__fill_seg_on_boundary(side[0], cont, &on));
            if (cont != NULL && !on && (pl.hugs & 2))
                GEN_RAISE(mat__fill_seg_on_boundary(side[1], cont, &on));
            if (!on && !pl.unsure) {
                /* parts joined across a hair only, which the engine joins
                 * or not: when all of them but one are well below the
                 * smallest size together (the engine drops whatever it
                 * keeps apart of them) and lie within a unit of that one's
                 * limits, the piece has its limits either way */
                struct part_box {
                    int part;
                    double b[4];
                };
                static std::vector<part_box> boxes;
                boxes.clear();
                for (size_t u = 0; u < runs.size(); u++) {
                    if (find_root(thin_parent, (int)u) != pl.root)
                        continue;
                    auto it = std::find_if(boxes.begin(), boxes.end(),
                                           [&](const part_box &q) { return q.part == thin_part[u]; });
                    if (it == boxes.end())
                        it = boxes.insert(boxes.end(), {thin_part[u], {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL}});
                    const thin_run &run = runs[u];
                    it->b[0] = std::min(it->b[0], std::min(run.lo0, run.lo1));
                    it->b[1] = std::min(it->b[1], run.ya);
                    it->b[2] = std::max(it->b[2], std::max(run.hi0, run.hi1));
                    it->b[3] = std::max(it->b[3], run.yb);
                }
                const part_box *big = NULL;
                double small[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
                bool one = true;
                for (const part_box &q : boxes) {
                    if (q.b[2] - q.b[0] < THIN_SMALL || q.b[3] - q.b[1] < THIN_SMALL) {
                        small[0] = std::min(small[0], q.b[0]);
                        small[1] = std::min(small[1], q.b[1]);
                        small[2] = std::max(small[2], q.b[2]);
                        small[3] = std::max(small[3], q.b[3]);
                    } else if (big == NULL) {
                        big = &q;
                    } else {
                        one = false;
                    }
                }
                if (one && big != NULL && boxes.size() > 1 &&
                    (small[2] - small[0] < THIN_SMALL || small[3] - small[1] < THIN_SMALL) &&
                    small[0] >= big->b[0] - 1 && small[1] >= big->b[1] - 1 && small[2] <= big->b[2] + 1 &&
                    small[3] <= big->b[3] + 1) {
                    found[kept] = pl;
                    found[kept].x_min = big->b[0];
                    found[kept].y_min = big->b[1];
                    found[kept].x_max = big->b[2];
                    found[kept].y_max = big->b[3];
                    kept++;
                    continue;
                }
            }
            if (!on && cont != NULL) {
                /* whatever the engine makes of it lies within its rounding
                 * of it: when no stroke can start anywhere near it, none of
                 * that gets one */
                const double g = 2 * THIN_EPS;
                int none = 0;
                GEN_RAISE(mat__fill_box_no_stroke(cont, (int)std::lround(hug + 8), pl.x_min - g, pl.y_min - g,
                                                  pl.x_max + g, pl.y_max + g, &none));
                on = none;
            }
            if (!on)
                return E_OK;
            continue;
        }
        found[kept++] = pl;
    }
    found.resize(kept);
    /* the engine's rounding and its smallest pieces; its order: by the
     * leftmost point */
    static std::vector<mat_limits_struc> out;
    out.clear();
    for (const piece_lim &pl : found) {
        const mat_limits_struc l = {(int)std::lround(pl.x_min), (int)std::lround(pl.y_min), (int)std::lround(pl.x_max),
                                    (int)std::lround(pl.y_max)};
        const double w = pl.x_max - pl.x_min, h = pl.y_max - pl.y_min;
        if (std::fabs(w - THIN_MIN_SIZE) < THIN_EPS || std::fabs(h - THIN_MIN_SIZE) < THIN_EPS) {
            /* the engine may keep it or not: it matters only when it gets a stroke */
            bool none = false;
            if (cont != NULL)
                GEN_RAISE(gets_no_stroke(pl.x_min, pl.y_min, pl.x_max, pl.y_max, cont, hug, &none));
            if (!none)
                return E_OK;
            continue;
        }
        if (w <= THIN_MIN_SIZE || h <= THIN_MIN_SIZE)
            continue;
        out.push_back(l);
    }
    std::sort(out.begin(), out.end(), [](const mat_limits_struc &p, const mat_limits_struc &q) {
        return p.x_min != q.x_min ? p.x_min < q.x_min : p.y_min < q.y_min;
    });
    for (size_t k = 1; k < out.size(); k++)
        if (out[k].x_min - out[k - 1].x_min < THIN_EPS)
            return E_OK;
    if ((int)out.size() > max)
        return E_OK;
    for (size_t k = 0; k < out.size(); k++)
        pieces[k] = out[k];
    *num_p = (int)out.size();
    *direct_p = 1;
    return E_OK;
}
