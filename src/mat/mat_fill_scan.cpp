/* mat_fill_scan.cpp
 *     The surface fill's shared working state and the scan-line partition:
 *     horizontal scan segments run from every vertex of the fill edge set to
 *     the nearest boundary on each side, the seams between the pieces are
 *     stroked, and the pieces are walked as the faces of the partition graph
 *     and filled by their class. */
#include "mat.h"
#include "mat_fill_scan_p.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <type_traits>
#include <vector>

/* ---- Shared state ---- */

g_cont mat_fill_edges = {-1, -1, 0, -1, -1, 0, MAXINT, MAXINT, -MAXINT, -MAXINT};
gen_ind_list_struc mat_fill_ind_list = {};
gen_ind_list_struc mat_fill_ind_list2 = {};
mat_ip_struc mat_fill_ip = {};
int mat_fill_lines_index_id = -1;
int mat_fill_arcs_index_id = -1;
int mat_fill_verbose = 0;

static int fill_initialised = 0;

/* mat__fill_init_once
 *     Creates the intersection set (2 points) and the two index lists (1000,
 *     step 1000), empties the edge set and reads the verbose switch; runs once.
 * Returns 0 or a traced status. */
int mat__fill_init_once(void)
{
    if (fill_initialised)
        return E_OK;
    GEN_RAISE(mat__int_init(&mat_fill_ip, 2));
    GEN_RAISE(gen__sort_ind_list_init(&mat_fill_ind_list, 1000, 1000));
    GEN_RAISE(gen__sort_ind_list_init(&mat_fill_ind_list2, 1000, 1000));
    mat__cop_cont_init(&mat_fill_edges);
    mat_fill_lines_index_id = mat_fill_arcs_index_id = -1;
    mat_fill_verbose = gen__unix_getenv("MAT_FILL_PRINT") != NULL;
    fill_initialised = 1;
    return E_OK;
}

static const char *const FRAME_PARTITION = GEN_NLS_KEY("Partitioning...");
static const char *const FRAME_FILL = GEN_NLS_KEY("Filling...");

/* ---- Rays ---- */

/* mat__fill_ray_reset
 *     Empties the crossing array. Returns 0. */
int mat__fill_ray_reset(void)
{
    fs_num_cross_points = 0;
    return E_OK;
}

static int add_cross(double x, double y, int num_edge, int is_vertex)
{
    GEN_RAISE(fs_make_room(&fs_cross_points, fs_num_cross_points, &fs_alloc_cross_points, CROSS_STEP));
    fs_cross_points[fs_num_cross_points++] = {x, y, num_edge, is_vertex};
    return E_OK;
}

/* Whether x lies on the ray from px towards x_end (px itself included). */
static bool on_ray(double x, double px, double x_end)
{
    return x_end < px ? x <= px : x >= px;
}

static bool at_y_end(const local_edge *e, double y)
{
    return fs_dp_same(y, e->y_min) || fs_dp_same(y, e->y_max);
}

/* Where the line at height y meets an edge, whichever way a ray along it
 * runs: kind 0 nowhere; 1 along a horizontal segment on the line (the
 * crossing then depends on the ray's side); 2 at the point (x, y), an end of
 * the edge's y-range when is_vertex, a crossing that counts (the half-open
 * rule) when counts. */
struct ray_meet {
    int kind;
    double x, y;
    int is_vertex;
    bool counts;
};

/* A segment, not horizontal, whose y-range (grown by DP_TOL) holds y: at an
 * end of the edge the crossing is that end itself. */
static inline void seg_point(const local_edge *edge, double y, ray_meet *m)
{
    double cx, cy = y;
    if (fs_dp_same(y, edge->ps.y)) {
        cx = edge->ps.x;
        cy = edge->ps.y;
    } else if (fs_dp_same(y, edge->pe.y)) {
        cx = edge->pe.x;
        cy = edge->pe.y;
    } else {
        cx = edge->f.orient == OR_VERTICAL ? edge->ps.x : (y - edge->cons.line.b) / edge->cons.line.a;
    }
    *m = {2, cx, cy, at_y_end(edge, y) ? 1 : 0, y > edge->y_min + DP_TOL};
}

/* A segment: at an end of the edge the crossing is that end itself. */
static void seg_meet(const local_edge *edge, double y, ray_meet *m)
{
    m->kind = 0;
    if (y < edge->y_min - DP_TOL || y > edge->y_max + DP_TOL)
        return;
    if (edge->f.orient == OR_HORIZONTAL) {
        m->kind = 1;
        return;
    }
    seg_point(edge, y, m);
}

/* The half of its circle a curve piece monotone in y lies in: 1 the right
 * half (it runs up counter-clockwise and its box keeps right of the centre),
 * 0 the left half (up clockwise, its box left of the centre), -1 neither
 * told. */
static int half_side(const local_edge *edge)
{
    if (edge->ps.y == edge->pe.y)
        return -1;
    const bool up = edge->pe.y > edge->ps.y;
    if (up != (edge->cw != 0))
        return edge->x_min >= edge->pc.x - 1 ? 1 : -1;
    return edge->x_max <= edge->pc.x + 1 ? 0 : -1;
}

/* The meeting of the line at height y with a curve piece monotone in y and
 * no end on the line, where it needs no test of the sweep: the piece is not
 * closed, its half of the circle is told from its box, and the line runs a
 * unit or more inside its y-range and meets that half more than a unit from
 * the centre's vertical and within a unit of the box. The piece's sweep lies
 * in that half (the right half when it runs up counter-clockwise, the left
 * when it runs up clockwise), so the line meets it there, well inside the
 * sweep, and the other half well off it. false: the sweep decides. */
static inline bool curve_half_meet(const local_edge *edge, double y, ray_meet *m)
{
    const double r = edge->cons.curve.r, dy = y - edge->pc.y;
    const double h2 = r * r - dy * dy;
    if (h2 < 0)
        return false;
    const double h = std::sqrt(h2);
    const bool closed = edge->ps.x == edge->pe.x && edge->ps.y == edge->pe.y;
    const int side = half_side(edge);
    if (closed || side < 0 || !(h > 1) || !(y > edge->y_min + 1 && y < edge->y_max - 1))
        return false;
    const double x = side ? edge->pc.x + h : edge->pc.x - h;
    if (!(x >= edge->x_min - 1 && x <= edge->x_max + 1))
        return false;
    *m = {2, x, y, at_y_end(edge, y) ? 1 : 0, !fs_dp_same(y, edge->y_min) && y > edge->y_min};
    return true;
}

/* Whether the meeting of curve_half_meet at height y is sure, counted, for a
 * piece with no end within DP_TOL of the line, told without the square root:
 * the square of the meeting's distance from the centre's vertical lies well
 * within the bounds that curve_half_meet sets on the distance (more than a
 * unit, and the meeting within a unit of the box). false: not told. */
[[gnu::always_inline]] static inline bool curve_half_meet_sure(const local_edge *edge, double y)
{
    /* no end within DP_TOL of the line, and the ends apart in y (which
     * half_side asks; a closed piece has them at one point) */
    if (!(y > edge->y_min + 1 && y < edge->y_max - 1) || std::fabs(y - edge->ps.y) <= DP_TOL ||
        std::fabs(y - edge->pe.y) <= DP_TOL || edge->ps.y == edge->pe.y)
        return false;
    /* half_side in place: the right half (a piece that runs up
     * counter-clockwise) when its box keeps right of the centre, the left
     * half when it keeps left */
    const bool up = edge->pe.y > edge->ps.y, right = up != (edge->cw != 0);
    if (right ? !(edge->x_min >= edge->pc.x - 1) : !(edge->x_max <= edge->pc.x + 1))
        return false;
    const double r = edge->cons.curve.r, dy = y - edge->pc.y;
    const double h2 = r * r - dy * dy;
    /* the distance's bounds, each a hundredth of a unit further in */
    const double lo = (right ? edge->x_min - 1 - edge->pc.x : edge->pc.x - edge->x_max - 1) + 0.01;
    const double hi = (right ? edge->x_max + 1 - edge->pc.x : edge->pc.x - edge->x_min + 1) - 0.01;
    const double lo1 = std::max(lo, 1.01);
    return hi > lo1 && h2 >= lo1 * lo1 && h2 <= hi * hi;
}

/* A curve, a piece monotone in y: the line meets it at an end on the line or
 * at the one point of its circle within the sweep. Returns 0 or 22001. */
static int curve_meet(const local_edge *edge, double y, ray_meet *m)
{
    m->kind = 0;
    if (y < edge->y_min - DP_TOL || y > edge->y_max + DP_TOL)
        return E_OK;
    const mat_dpoint_struc *end = NULL;
    if (fs_dp_same(edge->ps.y, y))
        end = &edge->ps;
    else if (fs_dp_same(edge->pe.y, y))
        end = &edge->pe;
    mat_dpoint_struc point;
    int is_vertex = 0;
    if (end != NULL) {
        point = *end;
        is_vertex = 1;
    } else {
        const double r = edge->cons.curve.r, dy = y - edge->pc.y;
        double h = r * r - dy * dy;
        if (h < 0) {
            if (std::fabs(dy) - r > DP_TOL)
                return E_OK;
            h = 0;
        }
        h = std::sqrt(h);
        const int npoints = h <= DP_TOL ? 1 : 2;
        const mat_dpoint_struc circle_pts[2] = {{edge->pc.x - h, y}, {edge->pc.x + h, y}};
        /* a point of the circle more than a unit outside the piece's box lies
         * off its sweep (a piece from a point to itself holds every point) */
        const bool closed = edge->ps.x == edge->pe.x && edge->ps.y == edge->pe.y;
        if (curve_half_meet(edge, y, m))
            return E_OK;
        mat_dcurve_struc dc = fs_edge_dcurve(edge);
        int np1 = 0;
        for (int k = 0; k < npoints; k++) {
            if (!closed && (circle_pts[k].x < edge->x_min - 1 || circle_pts[k].x > edge->x_max + 1))
                continue;
            int code = 0;
            GEN_RAISE(mat__query_dpoint_on_dcurve(&circle_pts[k], &dc, &code));
            if (code == 0)
                continue;
            if (!(np1 == 0 || (np1 == 1 && DP_0(point.y - y))))
                MAT_FAIL("np1 == 0 || np1 == 1 && ( (point.y)-(y) <= 0.000001 && (point.y)-(y) >= -0.000001 )",
                         MAT_FILL_STATUS_ARG);
            point = circle_pts[k];
            np1++;
        }
        if (np1 == 0)
            return E_OK;
        is_vertex = at_y_end(edge, y);
    }
    const bool below_centre = end != NULL && end->x == edge->pc.x && end->y < edge->pc.y;
    *m = {2, point.x, point.y, is_vertex, !fs_dp_same(point.y, edge->y_min) && point.y > edge->y_min && !below_centre};
    return E_OK;
}

/* The crossing of the ray from x towards x_end where the line meets an edge:
 * add(x, y, num_edge, is_vertex) records it, *total_int_p counts it when it
 * counts. A horizontal segment on the line records its end nearest to the
 * ray's start without counting; a meeting behind the start records nothing. */
template <class ADD>
static int ray_record(const ray_meet &m, const local_edge *edge, int num_edge, double x, double x_end, int *total_int_p,
                      ADD add)
{
    if (m.kind == 1) {
        double near_x = x_end < x ? edge->x_max : edge->x_min;
        if (!on_ray(near_x, x, x_end))
            near_x = x;
        GEN_RAISE(add(near_x, edge->ps.y, num_edge, 1));
        return E_OK;
    }
    if (m.kind != 2 || !on_ray(m.x, x, x_end))
        return E_OK;
    GEN_RAISE(add(m.x, m.y, num_edge, m.is_vertex));
    if (m.counts)
        (*total_int_p)++;
    return E_OK;
}

/* mat__fill_ray_seg
 *     See mat_fill_scan.h. A horizontal segment on the ray's line records its
 *     end nearest to the ray's start without counting.
 * Returns 0, 22001 or 22002. */
int mat__fill_ray_seg(const local_edge *edge, int num_edge, double x, double y, double x_end, int *total_int_p)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(total_int_p), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(edge->type == MAT_CONT_TYPE_SEG, MAT_FILL_STATUS_ARG);
    ray_meet m;
    seg_meet(edge, y, &m);
    GEN_RAISE(ray_record(m, edge, num_edge, x, x_end, total_int_p, add_cross));
    return E_OK;
}

/* mat__fill_ray_curve
 *     See mat_fill_scan.h. The curve is a piece monotone in y: the ray meets it
 *     at an end on its line or at the one point of its circle within the sweep.
 *     A crossing behind the ray's start makes no record.
 * Returns 0, 22001 or 22002. */
int mat__fill_ray_curve(const local_edge *edge, int num_edge, double x, double y, double x_end, int *total_int_p)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(total_int_p), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(edge->type == MAT_CONT_TYPE_CURVE, MAT_FILL_STATUS_ARG);
    ray_meet m;
    GEN_RAISE(curve_meet(edge, y, &m));
    GEN_RAISE(ray_record(m, edge, num_edge, x, x_end, total_int_p, add_cross));
    return E_OK;
}

/* ---- Scan ---- */

/* The boundary edges of the edge set in horizontal slabs while a partition
 * scans (ray_slabs_on): the rays of the scan points look at the slab of
 * their height alone, where a row of the grid index (or the whole boundary
 * without one) holds every edge in a band of 65,536 units across the whole
 * island. An edge is listed in every slab its y-range (grown by DP_TOL)
 * meets; the pieces the scan splits off join the slabs as they are made. */
/* A slab's edge with the left end of its box when listed (its box only
 * shrinks as the scan splits it); a slab keeps them by that end, with the
 * widest box it holds, so that a box query looks at the edges near its
 * x-range alone. */
struct slab_edge {
    double x_min;
    int n;
};
/* A run of entries in the shared array of the slabs, with its room. */
struct slab_run {
    int begin, size, cap;
};
struct ray_slab {
    slab_run edges;
    slab_run starts; /* the edges whose first slab this is, the same way */
    double max_w;
};
static bool ray_slabs_on = false;
static std::vector<ray_slab> ray_slabs;
/* the entries of every slab's runs, each run with room to grow in place;
 * a full run moves to the end with twice its room (kept for its room) */
static std::vector<slab_edge> ray_slab_entries;

static slab_edge *run_first(const slab_run &run)
{
    return ray_slab_entries.data() + run.begin;
}

/* Puts se into the entries [first, last), sorted by left end, after those
 * of its left end: the entries further right move up one, from the end (a
 * run is short). */
[[gnu::always_inline]] static inline void place_by_left_end(slab_edge *first, slab_edge *last, const slab_edge &se)
{
    slab_edge *pos = last;
    for (; pos != first && se.x_min < pos[-1].x_min; --pos)
        *pos = pos[-1];
    *pos = se;
}

/* Puts an entry at the end of a run, or after the entries of its left end
 * and before those further right. */
[[gnu::always_inline]] static inline void run_add(slab_run &run, const slab_edge &se, bool at_end)
{
    if (run.size == run.cap) {
        const int cap = std::max(4, 2 * run.cap);
        const size_t at = ray_slab_entries.size();
        ray_slab_entries.resize(at + (size_t)cap);
        std::copy_n(ray_slab_entries.begin() + run.begin, run.size, ray_slab_entries.begin() + (std::ptrdiff_t)at);
        run.begin = (int)at;
        run.cap = cap;
    }
    slab_edge *first = run_first(run), *last = first + run.size;
    run.size++;
    if (at_end) {
        *last = se;
        return;
    }
    place_by_left_end(first, last, se);
}

static double ray_slab_y0 = 0, ray_slab_h = 1;

/* The slab of a height, the first or last one beyond the edge set's limits:
 * the whole part of the height above the first slab in slab heights. */
[[gnu::always_inline]] static inline int ray_slab_of(double y)
{
    const double k = (y - ray_slab_y0) / ray_slab_h;
    const double last = (double)ray_slabs.size() - 1;
    if (!(k > 0))
        return 0;
    return k < last ? (int)k : (int)last;
}

/* Lists an edge in its slabs and among the starts of its first slab, in
 * order of left end (after the edges of the same left end) unless at_end:
 * then at the end, sorted by the caller. */
[[gnu::always_inline]] static inline void ray_slabs_list(const slab_edge &se, int k1, int k2, double w, bool at_end)
{
    run_add(ray_slabs[(size_t)k1].starts, se, at_end);
    for (int k = k1; k <= k2; k++) {
        ray_slab &slab = ray_slabs[(size_t)k];
        slab.max_w = std::max(slab.max_w, w);
        run_add(slab.edges, se, at_end);
    }
}

/* Lists edge n, a piece split off, in its slabs in order of left end. */
[[gnu::always_inline]] static inline void ray_slab_add(int n, const local_edge *e)
{
    ray_slabs_list({e->x_min, n}, ray_slab_of(e->y_min - DP_TOL), ray_slab_of(e->y_max + DP_TOL), e->x_max - e->x_min,
                   false);
}

/* Calls visit(number, edge, &stop) for every edge of the slabs whose box
 * meets a box grown by 2 units, each once, until visit sets stop (the slabs
 * on). */
template <class F> static int slab_walk(double x1, double y1, double x2, double y2, F visit)
{
    const int k1 = ray_slab_of(y1 - 2), k2 = ray_slab_of(y2 + 2);
    for (int k = k1; k <= k2; k++) {
        /* an edge is taken in the first of its slabs the box meets: past the
         * first slab, those that start in the slab (in the same order) */
        const ray_slab &slab = ray_slabs[(size_t)k];
        const slab_run &run = k > k1 ? slab.starts : slab.edges;
        const slab_edge *first = run_first(run), *last = first + run.size;
        const slab_edge *from = std::lower_bound(first, last, x1 - 2 - slab.max_w,
                                                 [](const slab_edge &o, double x) { return o.x_min < x; });
        for (const slab_edge *it = from; it != last && it->x_min <= x2 + 2; ++it) {
            const int n = it->n;
            local_edge *e = mat__cop_edge(n);
            if (e->x_max < x1 - 2 || e->x_min > x2 + 2 || e->y_max < y1 - 2 || e->y_min > y2 + 2)
                continue;
            bool stop = false;
            GEN_RAISE(visit(n, e, &stop));
            if (stop)
                return E_OK;
        }
    }
    return E_OK;
}

/* mat__fill_slab_edges
 *     See mat_fill_scan.h. Returns 0 or 22002. */
int mat__fill_slab_edges(double x1, double y1, double x2, double y2, gen_ind_list_struc *ind_list, int *listed_p)
{
    *listed_p = 0;
    if (!ray_slabs_on)
        return E_OK;
    *listed_p = 1;
    ind_list->num = 0;
    GEN_RAISE(slab_walk(x1, y1, x2, y2, [&](int n, local_edge *, bool *) {
        GEN_RAISE(gen__sort_ind_list_add(ind_list, n));
        return E_OK;
    }));
    return E_OK;
}

/* The boundary edges of the edge set in the chain's order, with their
 * heights, width and slabs, and the slabs' sizes, while the slabs are built
 * (kept for their room). */
struct slab_build_edge {
    double x_min, y_min, y_max, w;
    int n, k1, k2;
};
static std::vector<slab_build_edge> ray_slab_build_edges;
static std::vector<int> ray_slab_count, ray_slab_count_starts;

/* Sorts a run by left end, keeping the order among equal ends. A run whose
 * ends fall all the way (the chain across a slab leftwards) is turned round;
 * a short one is sorted by insertion, a long one (many level edges in one
 * slab) by merging. */
static void run_sort(const slab_run &run)
{
    slab_edge *const first = run_first(run);
    int falling = 1;
    while (falling < run.size && first[falling].x_min < first[falling - 1].x_min)
        falling++;
    if (falling == run.size) {
        std::reverse(first, first + run.size);
        return;
    }
    if (run.size > 32) {
        std::stable_sort(first, first + run.size,
                         [](const slab_edge &a, const slab_edge &b) { return a.x_min < b.x_min; });
        return;
    }
    for (int i = 1; i < run.size; i++) {
        const slab_edge se = first[i]; /* its place is taken by the first move */
        place_by_left_end(first, first + i, se);
    }
}

/* Lists the boundary edges of the edge set in slabs: an edge meets three or
 * four slabs, and a slab holds the edges across it and a few that end in it
 * (thinner slabs would list each edge, and each piece split off, many times
 * over). The edges go to the end of each of their slabs in the chain's order,
 * which keeps to a few slabs at a time, each slab sized first with room for
 * the pieces the scan splits off; each run is then sorted by left end (chain
 * order among equal ends). */
static void ray_slabs_build(void)
{
    const g_cont *g = &mat_fill_edges;
    std::vector<slab_build_edge> &edges = ray_slab_build_edges;
    edges.clear();
    double heights = 0;
    for (int n = g->first; n >= 0; n = mat__cop_edge(n)->next) {
        const local_edge *e = mat__cop_edge(n);
        if (FILL_EDGE_IS_BOUNDARY(e)) {
            edges.push_back({e->x_min, e->y_min, e->y_max, e->x_max - e->x_min, n, 0, 0});
            heights += e->y_max - e->y_min;
        }
    }
    /* slabs two fifths of the edges' mean height, at most one an edge */
    const double slab_h = 0.4 * heights / std::max(1.0, (double)edges.size());
    const double range = g->y_max - g->y_min;
    const int by_height = slab_h > 0 && range / slab_h < 65536 ? (int)(range / slab_h) + 1 : 65536;
    const size_t nslabs = (size_t)std::clamp(std::min(by_height, (int)edges.size()), 1, 65536);
    ray_slabs.resize(nslabs);
    ray_slab_y0 = g->y_min;
    ray_slab_h = std::max(1.0, (g->y_max - g->y_min) / (double)nslabs);
    std::vector<int> &count = ray_slab_count, &count_starts = ray_slab_count_starts;
    count.assign(nslabs, 0);
    count_starts.assign(nslabs, 0);
    for (slab_build_edge &be : edges) {
        be.k1 = ray_slab_of(be.y_min - DP_TOL);
        be.k2 = ray_slab_of(be.y_max + DP_TOL);
        count_starts[(size_t)be.k1]++;
        for (int k = be.k1; k <= be.k2; k++)
            count[(size_t)k]++;
    }
    /* each run takes its room in the shared array, in the order of the slabs */
    size_t room = 0;
    for (size_t k = 0; k < nslabs; k++) {
        const int cap = count[k] + count[k] / 2 + 2, cap_starts = count_starts[k] + count_starts[k] / 2 + 2;
        ray_slabs[k] = {{(int)room, 0, cap}, {(int)(room + (size_t)cap), 0, cap_starts}, 0};
        room += (size_t)(cap + cap_starts);
    }
    /* with room for the runs that outgrow theirs to move without a copy of the whole */
    ray_slab_entries.reserve(2 * room);
    ray_slab_entries.resize(room);
    for (const slab_build_edge &be : edges)
        ray_slabs_list({be.x_min, be.n}, be.k1, be.k2, be.w, true);
    for (const ray_slab &slab : ray_slabs) {
        run_sort(slab.edges);
        run_sort(slab.starts);
    }
    ray_slabs_on = true;
}

/* Pieces split off boundary edges while a partition scans with the grid index
 * (split_defer on) stay out of the index until the scan ends: a piece lies
 * within the box of the edge it was split from, whose entry stays, and every
 * query of the edge set during the scan adds the pieces of the edges it finds
 * (mat__fill_list_split_pieces). Each split would otherwise move the split
 * edge and add its piece, and the index would merge its new entries every
 * few splits. split_first[n] is the first piece split off edge n, split_next
 * the next piece split off the same edge (-1 none); split_order lists the
 * split edges and the pieces as they come. */
static bool split_defer = false;
static std::vector<int> split_first, split_next, split_order;

static void split_room(int n)
{
    if ((size_t)n >= split_first.size()) {
        const size_t size = std::max((size_t)n + 1, 2 * split_first.size());
        split_first.resize(size, -1);
        split_next.resize(size, -1);
    }
}

/* mat__fill_list_split_pieces
 *     Appends to a list of edge numbers the pieces split off them (and off
 *     those pieces) that the grid index does not hold yet. Returns 0 or 22002. */
int mat__fill_list_split_pieces(gen_ind_list_struc *ind_list)
{
    if (!split_defer || split_order.empty())
        return E_OK;
    for (int k = 0; k < ind_list->num; k++) {
        const int n = ind_list->ind[k];
        if (n < 0 || (size_t)n >= split_first.size())
            continue;
        for (int c = split_first[(size_t)n]; c >= 0; c = split_next[(size_t)c])
            GEN_RAISE(gen__sort_ind_list_add(ind_list, c));
    }
    return E_OK;
}

/* The grid index of the edge set held back while a fill builds the edge set
 * and scans it (see enter_held_index): empty until the scan ends. */
static bool index_held = false;

/* Splits a boundary edge at a point as mat__cop_split_edge does; while the
 * index is deferred the split leaves the index alone and the piece is noted
 * (with the index held back, which takes every piece when the scan ends, the
 * piece is not noted). */
static int split_boundary(g_cont *g_cont, int edge, const mat_dpoint_struc *point)
{
    const bool defer = split_defer && g_cont == &mat_fill_edges && g_cont->index_id >= 0;
    const int index_id = g_cont->index_id, last = g_cont->last;
    if (defer)
        g_cont->index_id = -1;
    const int st = mat__cop_split_edge(g_cont, edge, point, COP_ANGLE_COMPUTE, mat__cop_edges_control(), NULL, NULL);
    g_cont->index_id = index_id;
    GEN_RAISE(st);
    if (g_cont->last != last)
        fs_note_edge(g_cont->last);
    if (ray_slabs_on && g_cont == &mat_fill_edges && g_cont->last != last)
        ray_slab_add(g_cont->last, mat__cop_edge(g_cont->last));
    if (defer && !index_held && g_cont->last != last) {
        const int piece = g_cont->last;
        split_room(std::max(edge, piece));
        if (split_first[(size_t)edge] < 0 && split_next[(size_t)edge] < 0)
            split_order.push_back(edge);
        split_next[(size_t)piece] = split_first[(size_t)edge];
        split_first[(size_t)edge] = piece;
        split_order.push_back(piece);
    }
    return E_OK;
}

/* Ends the deferred index of a scan: every split edge moves to its own box
 * and every piece goes in, as the splits would have done one by one; with
 * the index held back (index_held) the scan's caller enters the whole
 * boundary instead. */
static int split_flush(void)
{
    g_cont *g = &mat_fill_edges;
    int st = E_OK;
    if (split_defer && g->index_id >= 0 && !index_held && !split_order.empty()) {
        /* the entries wait to be merged at the next query, at once */
        st = gen__2d_set_mode(g->index_id, 0);
        std::vector<char> piece(split_first.size(), 0);
        for (const int n : split_order)
            for (int c = split_first[(size_t)n]; c >= 0; c = split_next[(size_t)c])
                piece[(size_t)c] = 1;
        std::vector<char> done(split_first.size(), 0);
        for (size_t k = 0; k < split_order.size() && st == E_OK; k++) {
            const int n = split_order[k];
            if (done[(size_t)n])
                continue;
            done[(size_t)n] = 1;
            local_edge *e = mat__cop_edge(n);
            if (!piece[(size_t)n])
                st = mat__cop_edge_index(g, e, n, 1);
            if (st == E_OK)
                st = mat__cop_edge_index(g, e, n, 0);
        }
    }
    for (const int n : split_order) {
        split_first[(size_t)n] = -1;
        split_next[(size_t)n] = -1;
    }
    split_order.clear();
    split_defer = false;
    GEN_RAISE(st);
    return E_OK;
}

/* The edges of the edge set whose cell boxes meet a box (cells of 65,536
 * units) through the grid index, or every edge of the chain without one.
 * The numbers go to the first shared index list. */
static int edges_in_cells(g_cont *g_cont, int x1, int y1, int x2, int y2, bool *all_p)
{
    if (g_cont->index_id >= 0) {
        GEN_RAISE(gen__2d_query(g_cont->index_id, x1, y1, x2, y2, 0, &mat_fill_ind_list));
        if (g_cont == &mat_fill_edges)
            GEN_RAISE(mat__fill_list_split_pieces(&mat_fill_ind_list));
        *all_p = false;
    } else {
        *all_p = true;
    }
    return E_OK;
}

/* Calls visit(number, edge) for every candidate of edges_in_cells. */
template <class F> static int for_candidates(g_cont *g_cont, bool all, F visit)
{
    if (all) {
        for (int n = g_cont->first; n >= 0;) {
            local_edge *e = mat__cop_edge(n);
            int next = e->next;
            bool stop = false;
            GEN_RAISE(visit(n, e, &stop));
            if (stop)
                break;
            n = next;
        }
        return E_OK;
    }
    for (int k = 0; k < mat_fill_ind_list.num; k++) {
        int n = mat_fill_ind_list.ind[k];
        bool stop = false;
        GEN_RAISE(visit(n, mat__cop_edge(n), &stop));
        if (stop)
            break;
    }
    return E_OK;
}

/* The boundary edges of the edge set in chain order while a partition scans
 * it without the grid index (boundary_walk_on): the initial boundary and the
 * pieces the scan splits off, each appended to the chain as it is made. The
 * rays and the seam strokes walk these instead of the whole chain, whose scan
 * segments they would pass over. */
static std::vector<int> boundary_walk;
static bool boundary_walk_on = false;

/* Calls visit(number, edge) for every boundary edge among the candidates of
 * edges_in_cells (others may be visited too). */
template <class F> static int for_boundary_candidates(g_cont *g_cont, bool all, F visit)
{
    if (all && boundary_walk_on && g_cont == &mat_fill_edges) {
        for (const int n : boundary_walk) {
            bool stop = false;
            GEN_RAISE(visit(n, mat__cop_edge(n), &stop));
            if (stop)
                break;
        }
        return E_OK;
    }
    return for_candidates(g_cont, all, visit);
}

/* mat__fill_seg_exists
 *     Whether a scan segment with ends within 1 unit of the two points (either
 *     way round) is in the edge set. Returns 0 or a traced status. */
int mat__fill_seg_exists(double xs, double ys, double xe, double ye, int *exists_p)
{
    GEN_ASSERT(L_PTR(exists_p), MAT_FILL_STATUS_ARG);
    *exists_p = 0;
    bool all = true;
    GEN_RAISE(edges_in_cells(&mat_fill_edges, ((int)std::fmin(xs, xe) - 1) >> 16, ((int)std::fmin(ys, ye) - 1) >> 16,
                             ((int)std::fmax(xs, xe) + 1) >> 16, ((int)std::fmax(ys, ye) + 1) >> 16, &all));
    auto near1 = [](const mat_dpoint_struc &p, double x, double y) {
        return std::fabs(p.x - x) <= 1 && std::fabs(p.y - y) <= 1;
    };
    GEN_RAISE(for_candidates(&mat_fill_edges, all, [&](int, local_edge *e, bool *stop) {
        if (e->type != MAT_CONT_TYPE_SEG || FILL_EDGE_IS_BOUNDARY(e))
            return E_OK;
        if ((near1(e->ps, xs, ys) && near1(e->pe, xe, ye)) || (near1(e->ps, xe, ye) && near1(e->pe, xs, ys))) {
            *exists_p = 1;
            *stop = true;
        }
        return E_OK;
    }));
    return E_OK;
}

/* A scan segment into the edge set. The rays, the seam strokes and the
 * fillers look at boundary edges only, and the hole-cut rule (snap) alone
 * looks scan segments up: without it they stay out of the grid index, which
 * then holds the boundary alone. */
[[gnu::always_inline]] static inline int add_scan_seg(g_cont *g_cont, double xs, double ys, double xe, double ye,
                                                      int snap)
{
    const int index_id = g_cont->index_id;
    if (!snap)
        g_cont->index_id = -1;
    int n;
    const int st = fs_seg_edge_into(g_cont, xs, ys, xe, ye, FILL_MODE_SCAN, mat__cop_edges_control(), &n);
    g_cont->index_id = index_id;
    GEN_RAISE(st);
    return E_OK;
}

/* The two rays of a scan point while the scan keeps slabs: one walk over the
 * slab of the point's height meets each edge once for both rays, and each
 * ray takes its crossings as a ray of its own would in the slab's order.
 * The walk takes the edges listed left of the point from the point leftward,
 * then those right of it from the point rightward, so that each ray finds
 * its nearest crossing early; a segment on one side of the point wholly
 * beyond the nearest crossing found on that side is then only counted, its
 * meeting not worked out. Among equal crossings a ray keeps the first in the
 * slab's order, whichever way the walk takes the edges. The nearest crossing
 * of each ray that finds the inside goes to ends (the left ray's first).
 * Returns 0, 22001 or 22002. */

/* the edges of a slab a ray's line meets (kept for its room) */
static std::vector<int> ray_on_line;

static int slab_rays(double px, double py, fill_cross_struc ends[2], int *num_p)
{
    /* each ray keeps the number of its crossings and the nearest so far
     * (the first of equal ones in the slab's order) */
    fill_cross_struc nearest[2] = {};
    int found[2] = {0, 0};
    int total[2] = {0, 0};
    bool blocked[2] = {false, false};
    /* backward: the walk takes the edges against the slab's order, so that
     * a crossing equal to the nearest comes first in that order */
    auto take = [&](int k, bool backward, double x, double y, int edge, int is_vertex) {
        const bool nearer = k == 0 ? (backward ? x >= nearest[k].x : x > nearest[k].x)
                                   : (backward ? x <= nearest[k].x : x < nearest[k].x);
        if (found[k]++ == 0 || nearer)
            nearest[k] = {x, y, edge, is_vertex};
    };
    /* the slabs list edges of the pool alone, which the walk leaves as it is */
    const local_edge *const pool = mat__cop_edge(0);
    /* backward_c: whether the walk goes against the slab's order (the edges
     * left of the point), a constant of the call */
    auto visit = [&](int n, auto backward_c) __attribute__((always_inline)) {
        constexpr bool backward = decltype(backward_c)::value;
        constexpr int side = backward ? 0 : 1;
        const local_edge *e = pool + n;
        /* (the slabs list boundary edges alone: those of the edge set when
         * they are built and the pieces split off them, which keep their
         * mode) */
        /* a segment more than a unit beyond the nearest crossing found on
         * the walk's side of the point meets the line there (its ends lie
         * off the point, and its meeting is worked out within far less than
         * a unit unless the segment lies nearly flat): it is only counted
         * (a ray blocked meanwhile finds nothing whatever it counts) */
        if (found[side] > 0 && (backward ? e->x_max < nearest[0].x - 1 : e->x_min > nearest[1].x + 1)) {
            if (e->type == MAT_CONT_TYPE_SEG && (e->f.orient != OR_DIAGONAL || std::fabs(e->cons.line.a) >= 1e-3)) {
                found[side]++;
                if (e->f.orient != OR_HORIZONTAL && py > e->y_min + DP_TOL)
                    total[side]++;
                return E_OK;
            }
            /* a curve piece whose meeting the walk would take from
             * curve_half_meet, sure and counted, is counted alike */
            if (e->type == MAT_CONT_TYPE_CURVE && curve_half_meet_sure(e, py)) {
                found[side]++;
                total[side]++;
                return E_OK;
            }
        }
        const bool want[2] = {!blocked[0] && !(e->x_min > px), !blocked[1] && !(e->x_max < px)};
        if (!want[0] && !want[1])
            return E_OK;
        /* the edge's ends at the line's height, each difference taken once
         * (the same either way round) for the end test and the meeting */
        const bool s_on = std::fabs(py - e->ps.y) <= DP_TOL, e_on = std::fabs(py - e->pe.y) <= DP_TOL;
        const bool at_s = s_on && std::fabs(e->ps.x - px) <= DP_TOL, at_e = e_on && std::fabs(e->pe.x - px) <= DP_TOL;
        if (at_s || at_e) {
            if (e->type == MAT_CONT_TYPE_SEG && e->f.orient == OR_HORIZONTAL) {
                const double other = at_s ? e->pe.x : e->ps.x;
                blocked[0] = blocked[0] || (want[0] && other < px);
                blocked[1] = blocked[1] || (want[1] && other > px);
            }
            return E_OK;
        }
        /* the meeting of the line with the edge, the edge's y-range (grown
         * by DP_TOL) holding py */
        ray_meet m;
        if (e->type == MAT_CONT_TYPE_SEG) {
            if (e->f.orient == OR_HORIZONTAL) {
                /* its end nearest to each ray's start, not counted */
                if (want[0])
                    take(0, backward, e->x_max <= px ? e->x_max : px, e->ps.y, n, 1);
                if (want[1])
                    take(1, backward, e->x_min >= px ? e->x_min : px, e->ps.y, n, 1);
                return E_OK;
            }
            /* as seg_point: at an end of the edge the crossing is that end */
            if (s_on)
                m = {2, e->ps.x, e->ps.y, 0, false};
            else if (e_on)
                m = {2, e->pe.x, e->pe.y, 0, false};
            else
                m = {2, e->f.orient == OR_VERTICAL ? e->ps.x : (py - e->cons.line.b) / e->cons.line.a, py, 0, false};
            m.is_vertex = at_y_end(e, py) ? 1 : 0;
            m.counts = py > e->y_min + DP_TOL;
        } else if (e->type == MAT_CONT_TYPE_CURVE) {
            /* no end on the line: the meeting is mostly that of the piece's
             * half of its circle */
            if (s_on || e_on || !curve_half_meet(e, py, &m))
                GEN_RAISE(curve_meet(e, py, &m));
            if (m.kind != 2)
                return E_OK;
        } else {
            MAT_FAIL("edge->type != edge->type", MAT_FILL_STATUS_ARG);
        }
        /* a meeting behind a ray's start is none of its crossings */
        if (want[0] && m.x <= px) {
            take(0, backward, m.x, m.y, n, m.is_vertex);
            if (m.counts)
                total[0]++;
        }
        if (want[1] && m.x >= px) {
            take(1, backward, m.x, m.y, n, m.is_vertex);
            if (m.counts)
                total[1]++;
        }
        return E_OK;
    };
    const slab_run &run = ray_slabs[(size_t)ray_slab_of(py)].edges;
    const slab_edge *it = run_first(run), *const last = it + run.size;
    /* the edges whose y-range (grown by DP_TOL) holds py, in the slab's
     * order, picked out first without a branch on each: a slab's edges pass
     * or fail that test at random, and their records are asked at once. The
     * edges listed left of the point (left end not past it) come first, and
     * the walk takes them backwards. */
    std::vector<int> &on_line = ray_on_line;
    if (on_line.size() < (size_t)run.size)
        on_line.resize(std::max((size_t)run.size, 2 * on_line.size()));
    int *const picked = on_line.data();
    int num = 0;
    for (; it != last && !(px < it->x_min); ++it) {
        const int n = it->n;
        const local_edge *e = pool + n;
        picked[num] = n;
        num += 1 - ((int)(py < e->y_min - DP_TOL) | (int)(py > e->y_max + DP_TOL));
    }
    const int num_left = num;
    for (; it != last; ++it) {
        const int n = it->n;
        const local_edge *e = pool + n;
        picked[num] = n;
        num += 1 - ((int)(py < e->y_min - DP_TOL) | (int)(py > e->y_max + DP_TOL));
    }
    for (int k = num_left; k-- > 0;)
        GEN_RAISE(visit(picked[k], std::true_type()));
    for (int k = num_left; k < num; k++)
        GEN_RAISE(visit(picked[k], std::false_type()));
    for (int k = 0; k < 2; k++) {
        if (blocked[k])
            continue;
        GEN_ASSERT(total[k] <= found[k], MAT_FILL_STATUS_ARG);
        if (total[k] % 2 == 0)
            continue;
        ends[(*num_p)++] = nearest[k];
    }
    return E_OK;
}

/* mat__fill_scan_point
 *     Scan segments from one scan point to the nearest boundary on its left
 *     and on its right, where the point lies inside on that side; the crossed
 *     edges are split and the seams stroked.
 * Returns 0, 22001, 22002 or a traced status. */
int mat__fill_scan_point(const mat_dpoint_struc *p, fill_lines *fill_lines, int snap)
{
    GEN_ASSERT(L_PTR(p) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    g_cont *g_cont = &mat_fill_edges;
    const double px = p->x, py = p->y;
    fill_cross_struc ends[2];
    int num_add_points = 0;
    const bool slabs = ray_slabs_on && g_cont == &mat_fill_edges;
    if (slabs)
        GEN_RAISE(slab_rays(px, py, ends, &num_add_points));
    for (int side = -1; side <= 1 && !slabs; side += 2) {
        const double x_end = side < 0 ? g_cont->x_min - 100 : g_cont->x_max + 100;
        const int ix = (int)px, iy = (int)py;
        bool all = true;
        /* the far end of the query stops at the edge set's own limits, which
         * finds what a query to the end of the grid finds */
        if (side < 0)
            GEN_RAISE(edges_in_cells(g_cont, std::max(-32768, ((int)g_cont->x_min - 1) >> 16), (iy - 1) >> 16,
                                     (ix + 1) >> 16, (iy + 1) >> 16, &all));
        else
            GEN_RAISE(edges_in_cells(g_cont, (ix - 1) >> 16, (iy - 1) >> 16,
                                     std::min(32767, ((int)g_cont->x_max + 1) >> 16), (iy + 1) >> 16, &all));
        GEN_RAISE(mat__fill_ray_reset());
        int total_int = 0;
        bool blocked = false;
        GEN_RAISE(for_boundary_candidates(g_cont, all, [&](int n, local_edge *e, bool *stop) {
            if (!FILL_EDGE_IS_BOUNDARY(e))
                return E_OK;
            if (side < 0 ? e->x_min > px : e->x_max < px)
                return E_OK;
            if (py < e->y_min - DP_TOL || py > e->y_max + DP_TOL)
                return E_OK;
            const bool at_s = fs_pt_same(e->ps, px, py), at_e = fs_pt_same(e->pe, px, py);
            if (at_s || at_e) {
                if (e->type == MAT_CONT_TYPE_SEG && e->f.orient == OR_HORIZONTAL) {
                    const double other = at_s ? e->pe.x : e->ps.x;
                    if (side < 0 ? other < px : other > px) {
                        blocked = true;
                        *stop = true;
                    }
                }
                return E_OK;
            }
            if (e->type == MAT_CONT_TYPE_SEG)
                GEN_RAISE(mat__fill_ray_seg(e, n, px, py, x_end, &total_int));
            else if (e->type == MAT_CONT_TYPE_CURVE)
                GEN_RAISE(mat__fill_ray_curve(e, n, px, py, x_end, &total_int));
            else
                MAT_FAIL("edge->type != edge->type", MAT_FILL_STATUS_ARG);
            return E_OK;
        }));
        if (blocked)
            continue;
        int num_points = fs_num_cross_points;
        GEN_ASSERT(total_int <= num_points, MAT_FILL_STATUS_ARG);
        if (total_int % 2 == 0)
            continue;
        int best = -1;
        for (int k = 0; k < num_points; k++)
            if (best < 0 || (side < 0 ? fs_cross_points[k].x > fs_cross_points[best].x
                                      : fs_cross_points[k].x < fs_cross_points[best].x))
                best = k;
        ends[num_add_points++] = fs_cross_points[best];
    }
    GEN_ASSERT(num_add_points <= 2, MAT_FILL_STATUS_ARG);
    for (int k = 0; k < num_add_points; k++) {
        const fill_cross_struc q = ends[k];
        if (fs_pt_same(*p, q.x, q.y))
            continue;
        if (snap) {
            int exists = 0;
            GEN_RAISE(mat__fill_seg_exists(px, py, q.x, q.y, &exists));
            if (exists)
                continue;
        }
        GEN_RAISE(add_scan_seg(g_cont, px, py, q.x, q.y, snap));
        if (!q.is_vertex) {
            GEN_RAISE(add_scan_seg(g_cont, q.x, q.y, px, py, snap));
            const mat_dpoint_struc split = {q.x, q.y};
            const int last = g_cont->last;
            GEN_RAISE(split_boundary(g_cont, q.edge, &split));
            /* the split marks the new ends; both pieces keep the crossed edge's mode */
            local_edge *crossed = mat__cop_edge(q.edge);
            const int mode = crossed->f.bve;
            fs_set_mode(crossed, mode);
            if (g_cont->last != last) {
                fs_set_mode(mat__cop_edge(g_cont->last), mode);
                if (boundary_walk_on && g_cont == &mat_fill_edges)
                    boundary_walk.push_back(g_cont->last);
            }
        }
        if (!q.is_vertex || q.x > px)
            GEN_RAISE(mat__fill_seam_stroke((int)px, (int)py, (int)q.x, (int)q.y, fill_lines));
    }
    return E_OK;
}

/* The half-away rounding of mat__int_dseg_dseg. */
static inline int32_t seam_round(double v)
{
    return v >= 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

/* The points where a seam's test line meets a boundary segment, into ip, as
 * mat__int_dseg_dseg finds them: both rounded to whole units, the test line
 * horizontal, the segment across it worked out here with the same steps (a
 * slanted one by its slope and the crossing's x, rounded; an upright one at
 * its x) and every other case left to mat__int_dseg_dseg.
 * Returns 0 or the status of mat__int_dseg_dseg or mat__int_add_point. */
[[gnu::always_inline]] static inline int seam_test_cross(const mat_dseg_struc &test, const local_edge *e,
                                                         mat_ip_struc *ip)
{
    const int32_t hx0 = seam_round(test.ps.x), hx1 = seam_round(test.pe.x), hy = seam_round(test.ps.y);
    const mat_point_struc gs = {seam_round(e->ps.x), seam_round(e->ps.y)};
    const mat_point_struc ge = {seam_round(e->pe.x), seam_round(e->pe.y)};
    if (!(hx0 < hx1) || hy != seam_round(test.pe.y) || gs.y == ge.y) {
        mat_dseg_struc seg = {e->ps, e->pe};
        GEN_RAISE(mat__int_dseg_dseg(&test, &seg, ip, 0));
        return E_OK;
    }
    ip->num = 0;
    ip->tangent = 0;
    const int32_t gx0 = std::min(gs.x, ge.x), gx1 = std::max(gs.x, ge.x);
    const int32_t gy0 = std::min(gs.y, ge.y), gy1 = std::max(gs.y, ge.y);
    if (hx1 < gx0 || gx1 < hx0 || hy < gy0 || gy1 < hy)
        return E_OK;
    if (gs.x == ge.x) {
        GEN_RAISE(mat__int_add_point(ip, gs.x, hy, (double)gs.x, (double)hy));
        return E_OK;
    }
    const double k = ((double)gs.y - ge.y) / ((double)gs.x - ge.x);
    const double x = (hy - (gs.y - k * gs.x)) / k;
    const int32_t xr = seam_round(x);
    if (xr < hx0 || xr > hx1)
        return E_OK;
    GEN_RAISE(mat__int_add_point(ip, xr, hy, x, (double)hy));
    return E_OK;
}

/* mat__fill_seam_stroke
 *     The stroke that covers the seam along one scan segment: the smallest
 *     round aperture (at least the overlap), kept 2r away from the segment's
 *     ends or from the edges that meet them, and made only when the band of the
 *     stroke meets no other boundary and a full circle fits at both of its ends.
 * Returns 0, 22001 or a traced status. */
int mat__fill_seam_stroke(int xs, int ys, int xe, int ye, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(fill_lines) && ys == ye, MAT_FILL_STATUS_ARG);
    int r = 0;
    GEN_RAISE(mat__fill_min_aperture(&r, MAT_CAP_ROUND));
    if (r < mat_fill_cur_setup->overlap)
        GEN_RAISE(mat__fill_aperture(&r, 1, mat_fill_cur_setup->overlap, MAT_CAP_ROUND));
    const int y = ys;
    const double left = std::min(xs, xe), right = std::max(xs, xe);
    double M = left, N = right;
    int num_cross = 0;
    bool ok = true;
    auto at_end = [](const local_edge *e, double x, double yy) {
        return (std::fabs(e->ps.x - x) < 1 && std::fabs(e->ps.y - yy) < 1) ||
               (std::fabs(e->pe.x - x) < 1 && std::fabs(e->pe.y - yy) < 1);
    };
    /* the band's box and its two test lines, a radius above and below the
     * seam between the ends' circles (none on a seam shorter than 2r) */
    const double bx1 = left - 1, bx2 = right + 1, by1 = y - r - 1, by2 = y + r + 1;
    const mat_dseg_struc tests[2] = {{{left + r, (double)(y - r)}, {right - r, (double)(y - r)}},
                                     {{left + r, (double)(y + r)}, {right - r, (double)(y + r)}}};
    /* the test of one edge, made in the walk over the candidates (a call
     * for each edge costs more than the test) */
    auto band_test = [&](int, local_edge *e, bool *stop) __attribute__((always_inline))
    {
        if (!FILL_EDGE_IS_BOUNDARY(e))
            return E_OK;
        if (e->x_max < bx1 || e->x_min > bx2 || e->y_max < by1 || e->y_min > by2)
            return E_OK;
        for (int line = 0; line < 2 && ok; line++) {
            const mat_dseg_struc &test = tests[line];
            if (e->type == MAT_CONT_TYPE_SEG) {
                /* a segment whose box lies more than a unit from the test
                 * line keeps apart from it when both are rounded: no crossing */
                if (e->y_max + 1 < test.ps.y || e->y_min - 1 > test.ps.y || e->x_max + 1 < test.ps.x ||
                    e->x_min - 1 > test.pe.x)
                    continue;
                GEN_RAISE(seam_test_cross(test, e, &mat_fill_ip));
            } else {
                /* a curve piece whose box lies more than two units from the
                 * test line meets it nowhere, not even within a unit of an end */
                if (e->y_max + 2 < test.ps.y || e->y_min - 2 > test.ps.y || e->x_max + 2 < test.ps.x ||
                    e->x_min - 2 > test.pe.x)
                    continue;
                mat_dcurve_struc dc = fs_edge_dcurve(e);
                GEN_RAISE(mat__int_dseg_dcurve(&test, &dc, &mat_fill_ip, 0));
            }
            for (int k = 0; k < mat_fill_ip.num && ok; k++) {
                const mat_dpoint_struc c = mat_fill_ip.dpt[k];
                num_cross++;
                if (num_cross > 4 || at_y_end(e, c.y)) {
                    ok = false;
                } else if (at_end(e, left, y)) {
                    M = std::max(M, c.x);
                } else if (at_end(e, right, y)) {
                    N = std::min(N, c.x);
                } else {
                    ok = false;
                }
            }
        }
        if (!ok)
            *stop = true;
        return E_OK;
    };
    /* The slabs list every boundary edge near the band: the band is tested
     * in the same walk that lists them for the circles below. */
    const bool test_band = !(tests[0].ps.x > tests[0].pe.x);
    static std::vector<int> band; /* kept for its room */
    band.clear();
    const bool listed = ray_slabs_on;
    auto list_and_test = [&](int n, local_edge *e, bool *stop) __attribute__((always_inline))
    {
        band.push_back(n);
        if (test_band)
            GEN_RAISE(band_test(n, e, stop));
        return E_OK;
    };
    if (listed) {
        GEN_RAISE(slab_walk(bx1, by1, bx2, by2, list_and_test));
    } else if (test_band) {
        bool all = true;
        GEN_RAISE(edges_in_cells(&mat_fill_edges, ((int)left - 1) >> 16, (y - r - 1) >> 16, ((int)right + 1) >> 16,
                                 (y + r + 1) >> 16, &all));
        GEN_RAISE(for_boundary_candidates(&mat_fill_edges, all, band_test));
    }
    if (!ok)
        return E_OK;
    const int x1 = (int)M + 2 * r, x2 = (int)N - 2 * r;
    /* The scan segment runs from its scan point to the nearest boundary
     * crossing on a side where the point's ray found the inside, with no
     * boundary between: a centre on it a unit or more from both ends lies
     * inside, and only the circle is tested. */
    /* A circle within the band is tested against the slabs' list rather
     * than listed again. */
    auto fits_at = [&](int x, int *fits_p) {
        if (x >= left + 2 && x <= right - 2) {
            if (listed && x - (r - 2) >= left - 1 && x + (r - 2) <= right + 1)
                return mat__fill_circle_clear_among(x, y, r - 2, band.data(), (int)band.size(), fits_p);
            return mat__fill_circle_clear(x, y, r - 2, fits_p);
        }
        return mat__fill_full_circle_ok(x, y, r - 2, fits_p);
    };
    int fits = 0;
    GEN_RAISE(fits_at(x1, &fits));
    if (fits)
        GEN_RAISE(fits_at(x2, &fits));
    if (fits)
        GEN_RAISE(mat__fill_add_line(x1, y, x2, y, r, MAT_CAP_ROUND, fill_lines));
    return E_OK;
}

/* mat__fill_partition_scan
 *     Scans every scan point; with progress inside a "Partitioning..." frame.
 * Returns 0, 22004 when cancelled, or a traced status. */
int mat__fill_partition_scan(fill_lines *fill_lines, int progress, int snap)
{
    GEN_ASSERT(L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    if (mat_fill_edges.index_id >= 0)
        GEN_RAISE(gen__2d_set_mode(mat_fill_edges.index_id, 0));
    int stop = 0;
    if (progress) {
        progress_open_frame(FRAME_PARTITION, fs_num_scan_points, __FILE__, __LINE__, &stop);
        if (stop) {
            progress_frame_close(FRAME_PARTITION, __FILE__, __LINE__, &stop);
            return MAT_FILL_STATUS_CANCEL;
        }
    }
    boundary_walk.clear();
    boundary_walk_on = mat_fill_edges.index_id < 0;
    split_defer = mat_fill_edges.index_id >= 0;
    ray_slabs_build();
    if (boundary_walk_on)
        for (int n = mat_fill_edges.first; n >= 0; n = mat__cop_edge(n)->next)
            if (FILL_EDGE_IS_BOUNDARY(mat__cop_edge(n)))
                boundary_walk.push_back(n);
    int st = E_OK;
    for (int k = 0; k < fs_num_scan_points && st == E_OK; k++) {
        if (progress && k > 0 && k % PROGRESS_STEP == 0) {
            progress_step_open(FRAME_PARTITION, PROGRESS_STEP, 1, __FILE__, __LINE__, &stop);
            if (stop) {
                st = MAT_FILL_STATUS_CANCEL;
                break;
            }
        }
        const mat_dpoint_struc p = fs_scan_points[k];
        st = mat__fill_scan_point(&p, fill_lines, snap);
    }
    boundary_walk_on = false;
    ray_slabs_on = false;
    const int flush_st = split_flush();
    if (st == E_OK)
        st = flush_st;
    if (progress) {
        progress_frame_close(FRAME_PARTITION, __FILE__, __LINE__, &stop);
        if (st == E_OK && stop)
            st = MAT_FILL_STATUS_CANCEL;
    }
    GEN_RAISE(st);
    return E_OK;
}

/* Extent groups (in cells) of the edge set's grid index. Nearly every edge of
 * an island spans one or two cells, and the scan's rays and the fillers' tests
 * query one or two rows of cells: fine groups keep a query to the rows it
 * meets, where the index's default first group would scan twenty rows back. */
static const int EDGE_INDEX_GROUPS[] = {0, 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 64, 128, 256, 1024, 4096, 65535};

/* Prepares the grid index of the edge set by the current setup's use_index:
 * created (or emptied) when on, released when off. */
static int prepare_edge_index(void)
{
    const fill_setup *setup = mat_fill_cur_setup;
    g_cont *g = &mat_fill_edges;
    if (setup->use_index) {
        if (g->index_id < 0) {
            gen_2d_param_struc param = {setup->index_param[0], setup->index_param[1], setup->index_param[2],
                                        setup->index_param[3]};
            GEN_RAISE(gen__2d_create(EDGE_INDEX_GROUPS, (int)(sizeof(EDGE_INDEX_GROUPS) / sizeof(int)), &param,
                                     &g->index_id));
        } else {
            GEN_RAISE(gen__2d_clear(g->index_id));
        }
    } else if (g->index_id >= 0) {
        int id = g->index_id;
        g->index_id = -1;
        GEN_RAISE(gen__2d_free(id));
    }
    return E_OK;
}

/* mat__fill_prepare_partition
 *     The start of every partition: the shared structures, the counters and
 *     the grid index of the edge set. Returns 0 or a traced status. */
int mat__fill_prepare_partition(void)
{
    GEN_RAISE(mat__fill_init_once());
    GEN_RAISE(mat__fill_reset_counts());
    GEN_RAISE(prepare_edge_index());
    return E_OK;
}

/* Releases the line and arc indexes of the island before they are built again. */
static int free_stroke_indexes(void)
{
    for (int *id : {&mat_fill_lines_index_id, &mat_fill_arcs_index_id}) {
        if (*id >= 0) {
            int old = *id;
            *id = -1;
            GEN_RAISE(gen__2d_free(old));
        }
    }
    return E_OK;
}

/* The steps of the "Filling..." frame; each opens with its size. */
static int fill_step(double size)
{
    int stop = 0;
    progress_step_open(FRAME_FILL, size, 0, __FILE__, __LINE__, &stop);
    return stop ? MAT_FILL_STATUS_CANCEL : E_OK;
}

/* The grid index of the edge set held back while a fill builds the edge set
 * and scans it (index_held): nothing asks the index before the scan ends,
 * which otherwise enters every boundary edge as it is made and enters each
 * edge the scan splits again with its new box. Held, the index takes every
 * boundary edge once, with its box after the scan: the same entries, which
 * the index, asked first after the scan, puts in the same order. */
static int enter_held_index(void)
{
    if (!index_held)
        return E_OK;
    index_held = false;
    g_cont *g = &mat_fill_edges;
    if (g->index_id < 0)
        return E_OK;
    GEN_RAISE(gen__2d_set_mode(g->index_id, 0));
    /* the index's arrays take their room at once: items numbered up to the
     * highest number among the edges (every edge of the set was made since
     * the fill began, none dropped) */
    const local_edge *const pool = mat__cop_edge(0);
    GEN_RAISE(gen__2d_set_alloc(g->index_id, fs_edges_top));
    /* each edge's box in cells, entered (or refused) as mat__cop_edge_index
     * enters it */
    for (int n = g->first; n >= 0; n = pool[n].next) {
        const local_edge *e = pool + n;
        if (!FILL_EDGE_IS_BOUNDARY(e))
            continue;
        const int x1 = ((int)e->x_min - 1) >> 16, y1 = ((int)e->y_min - 1) >> 16;
        const int x2 = ((int)e->x_max + 1) >> 16, y2 = ((int)e->y_max + 1) >> 16;
        GEN_ASSERT_QUIET(y2 >= y1, MAT_COP_STATUS_ARG);
        GEN_RAISE(gen__2d_add(g->index_id, x1, y1, x2, y2, n));
    }
    return E_OK;
}

static int scan_steps(mat_cont_struc *cont, fill_lines *fill_lines)
{
    GEN_RAISE(fill_step(8));
    g_cont *g = &mat_fill_edges;
    const int index_id = g->index_id;
    index_held = index_id >= 0;
    g->index_id = -1;
    fs_edges_top = 0;
    int st = mat__fill_copy_cont(cont, g, 0, 0, FILL_MODE_BOUNDARY);
    g->index_id = index_id;
    if (st == E_OK)
        st = mat__fill_outline(cont, fill_lines);
    if (st == E_OK)
        st = fill_step(20);
    if (st == E_OK)
        st = mat__fill_partition_scan(fill_lines, 1, 0);
    const int enter_st = enter_held_index();
    if (st == E_OK)
        st = enter_st;
    GEN_RAISE(st);
    GEN_RAISE(fill_step(3));
    GEN_RAISE(free_stroke_indexes());
    GEN_RAISE(mat__fill_lines_index(fill_lines, &mat_fill_lines_index_id));
    GEN_RAISE(mat__fill_arcs_index(fill_lines, &mat_fill_arcs_index_id));
    GEN_RAISE(fill_step(5));
    GEN_RAISE(mat__fill_graph_points());
    GEN_RAISE(mat__fill_sort_points());
    GEN_RAISE(fill_step(64));
    GEN_RAISE(mat__fill_faces(mat_fill_cur_setup, fill_lines));
    return E_OK;
}

/* mat__fill_scan
 *     Partition fill of an island (a contour with or without holes, or a
 *     checked polygon) into fill_lines under the current setup.
 * Returns 0, 22001, 22002, 22004 when cancelled, or a traced status. */
int mat__fill_scan(mat_cont_struc *cont, fill_lines *fill_lines)
{
    if (!(L_PTR(cont) && L_PTR(fill_lines) && (C_LEGAL_CONT(cont) || C_LEGAL_POLY(cont))))
        MAT_FAIL("L_PTR (cont) && L_PTR (fill_lines) && (C_LEGAL_CONT(cont) || C_LEGAL_POLY(cont))",
                 MAT_FILL_STATUS_ARG);
    GEN_RAISE(mat__fill_prepare_partition());
    int stop = 0;
    progress_open_frame(FRAME_FILL, 100, __FILE__, __LINE__, &stop);
    int st = stop ? MAT_FILL_STATUS_CANCEL : scan_steps(cont, fill_lines);
    progress_frame_close(FRAME_FILL, __FILE__, __LINE__, &stop);
    if (st == E_OK && stop)
        st = MAT_FILL_STATUS_CANCEL;
    GEN_RAISE(st);
    if (mat_fill_verbose)
        gen__log_print(0, " \n A total of %d fill lines were generated \n", fill_lines->num);
    return E_OK;
}
