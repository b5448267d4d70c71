/* mat_fill_graph.cpp
 *     The partition graph of the fill: every edge of the fill edge set gives two
 *     partition points; the points are sorted and grouped by location, and each
 *     face of the graph is walked into a simple polygon that is classified and
 *     filled. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

/* The fill's own point and edge arrays, apart from the contour engine's. */
static crit_point *fill_cp = NULL;
static int fill_cp_num = 0, fill_cp_alloc = 0;
static crit_edge *fill_ce = NULL;
static int fill_ce_num = 0, fill_ce_alloc = 0;
static cp_control_struc fill_cpc = {&fill_cp_num, &fill_cp_alloc, &fill_cp};
static ce_control_struc fill_cec = {&fill_ce_num, &fill_ce_alloc, &fill_ce};

/* While the faces are walked (place_runs_kept) the first and last point of
 * the run of points at each point's place, found for every place when the
 * walk begins; kept while no point moves, and only when the first and last
 * point of the array lie at different places, so that no run goes round the
 * ring. */
static bool place_runs_kept = false;

/* Point k's run (lo, hi); while the runs are kept, in the record of a run's
 * first point the times its place has been used since the points'
 * connection counts were last brought up to date (used: a place used lowers
 * the count of each of its points by one, so a point's count is the one it
 * holds less those uses, 0 at least), and the other end of point k's
 * partition edge as the walk finds it (other, -1 for an edge out of range).
 * One record per point, so that the walk's step to a point finds its run,
 * its run's uses and its edge's other end in one place. */
struct place_run {
    int lo, hi, used, other;
};
static std::vector<place_run> place_runs;
static bool place_used_since = false;

/* The connection count of point k. */
static inline int point_nt(int k)
{
    const int nt = CP_NT(&fill_cp[k]);
    if (!place_runs_kept)
        return nt;
    const int used = place_runs[(size_t)place_runs[(size_t)k].lo].used;
    return nt > used ? nt - used : 0;
}

/* Brings the points' connection counts up to date with the uses of their
 * places. */
static void settle_counts(void)
{
    if (!place_runs_kept || !place_used_since)
        return;
    /* run by run: the runs cover the points in order */
    place_run *run = place_runs.data();
    for (int lo = 0; lo < fill_cp_num;) {
        const int hi = run[lo].hi, used = run[lo].used;
        if (used > 0) {
            for (int k = lo; k <= hi; k++) {
                const int nt = CP_NT(&fill_cp[k]);
                CP_SET_NT(&fill_cp[k], nt > used ? nt - used : 0);
            }
            run[lo].used = 0;
        }
        lo = hi + 1;
    }
    place_used_since = false;
}

/* Point k's run (lo, hi), no uses, and the other end of its edge as
 * walk_face takes it (mat__cop_point_other then finds what is wrong with an
 * edge out of range). */
static inline void note_point(int k, int lo, int hi)
{
    place_run &r = place_runs[(size_t)k];
    r.lo = lo;
    r.hi = hi;
    r.used = 0;
    const int ne = fill_cp[k].nedge;
    int f = -1;
    if (ne >= 0 && ne < fill_ce_num) {
        const crit_edge &ce = fill_ce[ne];
        f = ce.ps == k ? ce.pe : ce.ps;
    }
    r.other = f;
}

/* The runs of sorted points at one place among points from to to - 1:
 * each point noted in place_runs (note_point). */
static void note_place_runs(int from, int to)
{
    for (int lo = from; lo < to;) {
        const double x = fill_cp[lo].x, y = fill_cp[lo].y;
        int hi = lo;
        while (hi + 1 < to && fill_cp[hi + 1].x == x && fill_cp[hi + 1].y == y)
            hi++;
        for (int k = lo; k <= hi; k++)
            note_point(k, lo, hi);
        lo = hi + 1;
    }
}

/* The runs and the other ends were noted by the sort's pass over the places,
 * and no point or edge has moved or been handed out for change since. */
static bool place_runs_sorted = false;

/* The least and greatest x of the points and the sum of their coordinates,
 * taken in the points' order as mat__fill_graph_points makes them, while
 * the points are those it made in that order (made_bounds). */
static bool made_bounds = false;
static double made_x_min = 0, made_x_max = 0, made_sum = 0;

/* The points are mat__fill_graph_points' own, in any order: one start and
 * one end point for every edge. */
static bool points_paired = false;

/* mat__fill_cp_control
 *     The control record of the fill's partition points. */
cp_control_struc *mat__fill_cp_control(void)
{
    settle_counts();
    place_runs_sorted = made_bounds = points_paired = false;
    return &fill_cpc;
}

/* mat__fill_ce_control
 *     The control record of the fill's partition edges. */
ce_control_struc *mat__fill_ce_control(void)
{
    place_runs_sorted = points_paired = false;
    return &fill_cec;
}

#define FACE_POLY_ROOM 300
#define FACE_STEP 100

/* While the faces are filled (face_reuse) the polygons of a face go back to
 * a store of two instead of being freed, and the next face's walk and merge
 * take them again: an empty polygon as mat__poly_alloc makes it, with the
 * room it has. The store is emptied when the faces are done. */
static bool face_reuse = false;
static mat_poly_struc *face_store[2] = {NULL, NULL};
static int face_stored = 0;

static int face_poly_take(int n, mat_poly_struc **poly_p)
{
    if (!face_reuse || face_stored == 0) {
        GEN_RAISE(mat__poly_alloc(n, poly_p, __FILE__, __LINE__));
        return E_OK;
    }
    mat_poly_struc *poly = face_store[--face_stored];
    mat__poly_set_empty(poly, poly[0].e.poly.nalloc);
    *poly_p = poly;
    return E_OK;
}

static void face_poly_give(mat_poly_struc *poly)
{
    if (face_reuse && L_PTR(poly) && face_stored < 2)
        face_store[face_stored++] = poly;
    else
        mat__poly_free(poly);
}

static void face_store_release(void)
{
    while (face_stored > 0)
        mat__poly_free(face_store[--face_stored]);
}

static const char *const FRAME_FACES = GEN_NLS_KEY("Creation of fill lines...");

static bool same_place(const crit_point &a, const crit_point &b)
{
    return std::fabs(a.x - b.x) <= DP_TOL && std::fabs(a.y - b.y) <= DP_TOL;
}

/* v + 0.5 for v >= 0, v - 0.5 below, truncated: the half taken with v's
 * sign, without a branch (a zero of either sign gives 0 alike) */
static int round_away(double v)
{
    return (int)(v + std::copysign(0.5, v));
}

/* Class of a point's edge: 0 a curve whose start flag differs from its
 * direction flag, 1 a segment, 2 any other curve. */
static int edge_class(const crit_point *p)
{
    if (!(p->flags & CP_CURVE))
        return 1;
    return (((p->flags & CP_START) != 0) != ((p->flags & CP_CW) != 0)) ? 0 : 2;
}

/* mat__fill_graph_points
 *     Two partition points and one partition edge for every edge of the fill
 *     edge set, in chain order. Returns 0 or a traced status. */
int mat__fill_graph_points(void)
{
    g_cont *g_c = &mat_fill_edges;
    GEN_ASSERT(L_PTR(g_c), MAT_FILL_STATUS_ARG);
    fill_cp_num = fill_ce_num = 0;
    place_runs_kept = place_runs_sorted = place_used_since = made_bounds = points_paired = false;
    /* room for all of them at once: grown point by point, the arrays would be
     * copied again at every step (the contour's count; should it fall short,
     * the engine's routine grows the arrays for the rest) */
    const int num_edges = g_c->num > 0 ? g_c->num : 0;
    if (fill_ce_alloc < num_edges) {
        crit_edge *grown = (crit_edge *)GEN_REALLOC(fill_ce, sizeof(crit_edge) * (size_t)num_edges);
        GEN_ASSERT(L_PTR(grown), MAT_FILL_STATUS_ALLOC);
        fill_ce = grown;
        fill_ce_alloc = num_edges;
    }
    if (fill_cp_alloc < 2 * num_edges) {
        crit_point *grown = (crit_point *)GEN_REALLOC(fill_cp, sizeof(crit_point) * (size_t)(2 * num_edges));
        GEN_ASSERT(L_PTR(grown), MAT_FILL_STATUS_ALLOC);
        fill_cp = grown;
        fill_cp_alloc = 2 * num_edges;
    }
    /* The directions in which a level or upright segment leaves its start and
     * arrives at its end depend on the sign of its run alone (the arc tangent
     * of a run and a zero is that of its sign and a zero): they are taken once,
     * from unit runs, in the order +x, -x, +y, -y. */
    double axis_s[4], axis_e[4];
    static const mat_dpoint_struc unit_run[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const mat_dpoint_struc origin = {0, 0};
    for (int k = 0; k < 4; k++)
        GEN_RAISE(mat__query_edge_tangents(MAT_CONT_TYPE_SEG, &origin, &unit_run[k], NULL, 0, &axis_s[k], &axis_e[k]));
    /* the limits and sum mat__fill_sort_points takes, point by point in
     * the order of its pass over them (the limits from infinite ones: they
     * differ from that pass's only when the sum is not a number); unknown
     * once the engine's routine has made points */
    bool bounds = true;
    double x_min = HUGE_VAL, x_max = -HUGE_VAL, sum = 0;
    const auto bound = [&](double x, double y) {
        sum += x + y;
        x_min = x < x_min ? x : x_min;
        x_max = x_max < x ? x : x_max;
    };
    for (int n = g_c->first; n >= 0; n = mat__cop_edge(n)->next) {
        const local_edge *edge = mat__cop_edge(n);
        int axis = -1;
        if (edge->type == MAT_CONT_TYPE_SEG) {
            const double dx = edge->pe.x - edge->ps.x, dy = edge->pe.y - edge->ps.y;
            if (std::fabs(edge->ps.x - edge->pe.x) <= DP_TOL && std::fabs(edge->ps.y - edge->pe.y) <= DP_TOL)
                continue; /* no points for a segment without length, as the engine's routine */
            if (dy == 0 && dx > 0)
                axis = 0;
            else if (dy == 0 && dx < 0)
                axis = 1;
            else if (dx == 0 && dy > 0)
                axis = 2;
            else if (dx == 0 && dy < 0)
                axis = 3;
        }
        if ((edge->type != MAT_CONT_TYPE_SEG && edge->type != MAT_CONT_TYPE_CURVE) || fill_cp_num + 2 > fill_cp_alloc ||
            fill_ce_num + 1 > fill_ce_alloc) {
            bounds = false;
            GEN_RAISE(mat__cop_edge_points(edge, n, &fill_cpc, &fill_cec));
            continue;
        }
        /* the two points and the edge as mat__cop_edge_points makes them */
        const int is_curve = edge->type == MAT_CONT_TYPE_CURVE;
        double ds, de;
        if (axis >= 0) {
            ds = axis_s[axis];
            de = axis_e[axis];
        } else {
            GEN_RAISE(mat__query_edge_tangents(edge->type, &edge->ps, &edge->pe, &edge->pc, is_curve && edge->cw, &ds,
                                               &de));
        }
        const int bits = is_curve ? (CP_CURVE | (edge->cw ? CP_CW : 0)) : 0;
        const int ne = fill_ce_num;
        bound(edge->ps.x, edge->ps.y);
        crit_point *p = &fill_cp[fill_cp_num];
        p[0] = crit_point{edge->ps.x, edge->ps.y, ds, ne, bits | CP_START};
        p[1] = crit_point{edge->pe.x, edge->pe.y, de, ne, bits};
        CP_SET_NT(&p[0], 1);
        CP_SET_NT(&p[1], 1);
        bound(edge->pe.x, edge->pe.y);
        fill_cp_num += 2;
        fill_ce[ne] = crit_edge{-1, -1, n};
        fill_ce_num += 1;
    }
    made_bounds = bounds && fill_cp_num > 0;
    points_paired = bounds;
    made_x_min = x_min;
    made_x_max = x_max;
    made_sum = sum;
    return E_OK;
}

/* Sets each partition edge's start and end point from the point order. */
static int link_edges(void)
{
    const int ce_array_num = fill_ce_num;
    for (int i = 0; i < ce_array_num; i++)
        fill_ce[i].ps = fill_ce[i].pe = -1;
    for (int i = 0; i < fill_cp_num; i++) {
        const int nedge = fill_cp[i].nedge;
        GEN_ASSERT(nedge >= 0 && nedge < ce_array_num, MAT_FILL_STATUS_ARG);
        if (fill_cp[i].flags & CP_START)
            fill_ce[nedge].ps = i;
        else
            fill_ce[nedge].pe = i;
    }
    return E_OK;
}

/* mat__fill_find_point
 *     See mat_fill_scan.h. Returns 0 or 22001. */
int mat__fill_find_point(int np, int from, int *found_p)
{
    GEN_ASSERT(np >= 0 && np < fill_cp_num && L_PTR(found_p), MAT_FILL_STATUS_ARG);
    *found_p = -1;
    for (int k = from; k < fill_cp_num; k++) {
        if (same_place(fill_cp[k], fill_cp[np])) {
            *found_p = k;
            break;
        }
    }
    return E_OK;
}

/* mat__fill_fix_misplaced
 *     See mat_fill_scan.h; the edges' point numbers follow. Returns 0 or 22001. */
int mat__fill_fix_misplaced(int from, int to)
{
    GEN_ASSERT(to >= 0 && to < from && from < fill_cp_num, MAT_FILL_STATUS_ARG);
    settle_counts();
    place_runs_kept = place_runs_sorted = made_bounds = false;
    const crit_point p = fill_cp[from];
    std::memmove(&fill_cp[to + 1], &fill_cp[to], sizeof(crit_point) * (size_t)(from - to));
    fill_cp[to] = p;
    GEN_RAISE(link_edges());
    return E_OK;
}

/* The direction of a point as the engine's comparison turns it: by half a
 * turn, a segment's or a class-0 curve's turned bearing 0 taken as 12. */
static double turned_dir(const crit_point &p, int cls)
{
    double k = p.dir - 6;
    if (k < 0)
        k += 12;
    if (k == 0 && cls != 2)
        k = 12;
    return k;
}

/* The engine's point order (mat__cop_point_cmp): x, then y, then the turned
 * direction, then the class. */
static bool place_less(const crit_point &a, const crit_point &b)
{
    if (a.x != b.x)
        return a.x < b.x;
    if (a.y != b.y)
        return a.y < b.y;
    const int ca = edge_class(&a), cb = edge_class(&b);
    const double ka = turned_dir(a, ca), kb = turned_dir(b, cb);
    if (ka != kb)
        return ka < kb;
    return ca < cb;
}

/* The bucket of each point, the buckets' starts and the points' numbers in
 * bucket order while the points are sorted; kept for their room from one
 * partition to the next. */
static std::vector<int> place_bucket, place_start, place_order;

/* The second point array the sort writes into: it then becomes the points'
 * array, and the one it replaces the next sort's second. */
static crit_point *place_spare = NULL;
static int place_spare_alloc = 0;

static inline void link_point(const crit_point &p, int k, int ce_array_num, bool *linked)
{
    if (p.nedge < 0 || p.nedge >= ce_array_num)
        *linked = false;
    else if (p.flags & CP_START)
        fill_ce[p.nedge].ps = k;
    else
        fill_ce[p.nedge].pe = k;
}

/* Sorts the partition points stably by place_less and links the edges to
 * them as link_edges does: the points go into buckets of x in order (a
 * bucket's number never falls as x grows, so equal x share one), each
 * bucket in the points' order, and each bucket is then sorted on its own, a
 * few points by insertion, and its points linked. *linked_p false, with the
 * edges left to link_edges, when a point's edge is out of range.
 * Returns 0 or 22002. */
static int sort_by_place(double x_min, double x_max, bool *linked_p)
{
    const int n = fill_cp_num;
    *linked_p = false;
    if (place_spare_alloc < fill_cp_alloc) {
        crit_point *grown = (crit_point *)GEN_REALLOC(place_spare, sizeof(crit_point) * (size_t)fill_cp_alloc);
        GEN_ASSERT(L_PTR(grown), MAT_FILL_STATUS_ALLOC);
        place_spare = grown;
        place_spare_alloc = fill_cp_alloc;
    }
    /* a bucket for every two points: a place holds two points or more */
    const int nb = n / 2;
    const double scale = x_max > x_min ? (nb - 1) / (x_max - x_min) : 0.0;
    place_bucket.resize((size_t)n);
    place_start.assign((size_t)nb + 1, 0);
    int *bucket = place_bucket.data(), *start = place_start.data();
    for (int k = 0; k < n; k++) {
        const double f = (fill_cp[k].x - x_min) * scale;
        const int b = f <= 0 ? 0 : f >= nb - 1 ? nb - 1 : (int)f;
        bucket[k] = b;
        start[b + 1]++;
    }
    for (int b = 0; b < nb; b++)
        start[b + 1] += start[b];
    /* the points' numbers go into their buckets, and the points are then
     * read in that order into the second array: small scattered writes and
     * reads that need not wait on one another, instead of whole records
     * written anywhere */
    place_order.resize((size_t)n);
    int *order = place_order.data();
    for (int k = 0; k < n; k++)
        order[start[bucket[k]]++] = k;
    crit_point *out = place_spare;
    for (int k = 0; k < n; k++)
        out[k] = fill_cp[order[k]];
    const int ce_array_num = fill_ce_num;
    for (int i = 0; i < ce_array_num; i++)
        fill_ce[i].ps = fill_ce[i].pe = -1;
    bool linked = true;
    for (int b = 0, from = 0; b < nb; b++) {
        const int to = start[b];
        if (to - from > 24) {
            std::stable_sort(out + from, out + to, place_less);
        } else {
            for (int i = from + 1; i < to; i++) {
                const crit_point p = out[i];
                /* place_less(p, q) with p's class and turned direction taken
                 * once for all the points it passes */
                const int pc = edge_class(&p);
                const double pk = turned_dir(p, pc);
                const auto before = [&](const crit_point &q) {
                    if (p.x != q.x)
                        return p.x < q.x;
                    if (p.y != q.y)
                        return p.y < q.y;
                    const int qc = edge_class(&q);
                    const double qk = turned_dir(q, qc);
                    if (pk != qk)
                        return pk < qk;
                    return pc < qc;
                };
                int j = i;
                for (; j > from && before(out[j - 1]); j--)
                    out[j] = out[j - 1];
                out[j] = p;
            }
        }
        /* the bucket's points in their places, each edge linked to its start
         * and end */
        for (int k = from; k < to; k++)
            link_point(out[k], k, ce_array_num, &linked);
        from = to;
    }
    const int out_alloc = place_spare_alloc;
    place_spare = fill_cp;
    place_spare_alloc = fill_cp_alloc;
    fill_cp = out;
    fill_cp_alloc = out_alloc;
    *linked_p = linked;
    return E_OK;
}

/* mat__fill_sort_points
 *     Sorts the partition points (the contour engine's point order), links the
 *     edges to them and groups them by location; a location of an odd number of
 *     points takes back the next point of that location that sorted away. Each
 *     point's connection count becomes the number of points of its location.
 * Returns 0, 22001 for a location left odd, or 22002. */
int mat__fill_sort_points(void)
{
    settle_counts();
    place_runs_kept = place_runs_sorted = false;
    if (fill_cp_num <= 0)
        return E_OK;
    /* the engine's order goes by x and y first: its full comparison is
     * needed only for points at one place */
    bool plain = fill_cp_num >= 64;
    double x_min = fill_cp[0].x, x_max = fill_cp[0].x;
    if (plain && made_bounds) {
        plain = made_sum == made_sum && std::isfinite(made_x_min) && std::isfinite(made_x_max);
        x_min = made_x_min;
        x_max = made_x_max;
    } else if (plain) {
        /* every x finite and no y a NaN, told in one pass without a test per
         * point: the sum of the coordinates is not a number when a
         * coordinate is not one (or when infinite ones of both signs are
         * among them: the stable sort, which gives the same order, then
         * takes the points), an infinite x by the limits */
        double sum = 0;
        for (int k = 0; k < fill_cp_num; k++) {
            const double x = fill_cp[k].x;
            sum += x + fill_cp[k].y;
            x_min = x < x_min ? x : x_min;
            x_max = x_max < x ? x : x_max;
        }
        plain = sum == sum && std::isfinite(x_min) && std::isfinite(x_max);
    }
    made_bounds = false;
    if (!plain) {
        std::stable_sort(fill_cp, fill_cp + fill_cp_num, place_less);
        GEN_RAISE(link_edges());
    } else {
        bool linked = false;
        GEN_RAISE(sort_by_place(x_min, x_max, &linked));
        if (!linked)
            GEN_RAISE(link_edges());
    }
    /* the runs of points at exactly one place, for the face walk: a run
     * lies within its group, the points of one place within a tolerance */
    place_runs.resize((size_t)fill_cp_num);
    bool moved = false;
    int i = 0;
    while (i < fill_cp_num) {
        int j = i + 1;
        while (j < fill_cp_num && same_place(fill_cp[j], fill_cp[i]))
            j++;
        int ng = j - i;
        if (ng % 2 != 0) {
            int found = -1;
            GEN_RAISE(mat__fill_find_point(i, j, &found));
            if (found < 0)
                MAT_FAIL("ng != ng", MAT_FILL_STATUS_ARG);
            gen__log_print(0, "misplaced point found at %d\n", found);
            GEN_RAISE(mat__fill_fix_misplaced(found, j));
            moved = true;
            j++;
            ng++;
        }
        /* the group's first and last point at exactly one place: the points
         * between, sorted by x and y first, are there too */
        if (fill_cp[j - 1].x == fill_cp[i].x && fill_cp[j - 1].y == fill_cp[i].y) {
            for (int m = i; m < j; m++) {
                CP_SET_NT(&fill_cp[m], ng);
                note_point(m, i, j - 1);
            }
            i = j;
            continue;
        }
        for (int m = i; m < j; m++)
            CP_SET_NT(&fill_cp[m], ng);
        note_place_runs(i, j);
        i = j;
    }
    place_runs_sorted = !moved;
    return E_OK;
}

/* mat__fill_next_point
 *     Among the points at the location of arrival point np that still have
 *     connections, the one whose direction turns most from the arrival
 *     direction; ties go to the higher edge class, then between curves of one
 *     class to the smaller radius going up (3) or the larger going down (9),
 *     between segments to the larger direction.
 * Returns 0, or 22001 with the "Unconnected point" report when none is left. */
int mat__fill_next_point(int np, int *cont_np_p)
{
    const int cp_array_num = fill_cp_num;
    GEN_ASSERT(np >= 0 && np < cp_array_num && L_PTR(cont_np_p), MAT_FILL_STATUS_ARG);
    const crit_point *a = &fill_cp[np];
    const double g = a->dir;
    const bool arrival_bends = (a->flags & CP_CURVE) && edge_class(a) == 2;
    int cont_np = -1, best_class = -1;
    double best_t = -1;
    /* point k with connection count nt (less than 1: none left) */
    auto consider = [&](int k, int nt) __attribute__((always_inline)) {
        const crit_point *c = &fill_cp[k];
        if (nt < 1 || ((c->flags & 0x10) && !(c->flags & CP_START)))
            return;
        /* both bearings lie in [0, 12): their difference is its own
         * remainder, which fmod would give exactly */
        const double d = c->dir - g;
        double t = std::fabs(d) < 12.0 ? d : std::fmod(d, 12.0);
        if (t < 0)
            t += 12;
        if (t >= 12)
            t -= 12;
        const int cls = edge_class(c);
        if (std::fabs(t) <= DP_TOL && (((c->flags & CP_CURVE) && cls == 0) || (!(c->flags & CP_CURVE) && arrival_bends)))
            t = 12;
        bool take = false;
        if (cont_np < 0 || t > best_t + DP_TOL) {
            take = true;
        } else if (std::fabs(t - best_t) <= DP_TOL) {
            const crit_point *b = &fill_cp[cont_np];
            if (cls != best_class) {
                take = cls > best_class;
            } else if (c->flags & CP_CURVE) {
                const double rc = mat__cop_edge(fill_ce[c->nedge].local_edge)->cons.curve.r;
                const double rb = mat__cop_edge(fill_ce[b->nedge].local_edge)->cons.curve.r;
                if (std::fabs(g - 3) <= DP_TOL)
                    take = rc < rb;
                else if (std::fabs(g - 9) <= DP_TOL)
                    take = rc > rb;
            } else {
                take = c->dir > b->dir;
            }
        }
        if (take) {
            cont_np = k;
            best_class = cls;
            best_t = t;
        }
    };
    /* the points of np's run at exactly its place, when the face walk keeps
     * it, lie at its place without a test, their connection counts less
     * the run's uses (point_nt); from the run's ends the points are tested
     * as before */
    int run_lo = np, run_hi = np, run_used = 0;
    if (place_runs_kept) {
        run_lo = place_runs[(size_t)np].lo;
        run_hi = place_runs[(size_t)np].hi;
        run_used = place_runs[(size_t)run_lo].used;
    }
    /* the far end of the edge of each point of the run, asked for while
     * the choice is made: the face walk goes on from that of the one chosen */
    const auto ask_other = [&](int j) __attribute__((always_inline)) {
        const int o = place_runs[(size_t)j].other;
        if (o >= 0) {
            __builtin_prefetch(&fill_cp[o]);
            __builtin_prefetch(&place_runs[(size_t)o]);
        }
    };
    int k = np, stop = np;
    for (int j = np - 1; j >= run_lo; j--) {
        stop = k = j;
        ask_other(j);
        if (!(fill_cp[j].flags & 0x8))
            consider(j, CP_NT(&fill_cp[j]) - run_used);
    }
    for (;;) {
        k = k == 0 ? cp_array_num - 1 : k - 1;
        if (k == np || !same_place(fill_cp[k], *a))
            break;
        stop = k;
        if (!(fill_cp[k].flags & 0x8))
            consider(k, point_nt(k));
    }
    k = np;
    bool ended = false;
    for (int j = np + 1; j <= run_hi && !ended; j++) {
        ended = j == stop && stop != np;
        if (!ended) {
            ask_other(j);
            consider(j, CP_NT(&fill_cp[j]) - run_used);
            k = j;
        }
    }
    for (; !ended;) {
        k = k == cp_array_num - 1 ? 0 : k + 1;
        if (k == np || (k == stop && stop != np) || !same_place(fill_cp[k], *a))
            break;
        consider(k, point_nt(k));
    }
    if (cont_np < 0) {
        gen__log_echo_off();
        gen__log_report("INTERNAL", "(cont_np >= 0) at %s %d\n", __FILE__, __LINE__);
        gen__log_report("INTERNAL", "Unconnected point(%d): (%f %f inch) (%f %f mm)", np, a->x * 9.84251968503937e-8,
                        a->y * 9.84251968503937e-8, a->x * 2.5e-6, a->y * 2.5e-6);
        gen__log_echo_on();
        gen__err_sound();
        return MAT_FILL_STATUS_ARG;
    }
    *cont_np_p = cont_np;
    return E_OK;
}

/* Width or height of a polygon's edge ends no more than tolerance / 16, or
 * zero: a face too small to keep. */
static bool small_face(const mat_poly_struc *poly, int tolerance)
{
    const int n = C_POLY_NEDGE(poly);
    if (n <= 0)
        return true;
    /* a closed polygon of segments keeps the union of its edges' boxes as its
     * limits */
    bool segments = C_POLY_CHECKED(poly);
    for (int i = 0; i < n && segments; i++)
        segments = C_TYPE(&poly[MAT_CONT_POLY_HDR_NUM + i]) == MAT_CONT_TYPE_SEG;
    mat_limits_struc b = MAT_LIMITS_EMPTY_INIT;
    if (segments)
        b = C_POLY_LIMITS(poly);
    for (int i = 0; i < n && !segments; i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        mat_limits_struc el;
        if (C_TYPE(e) == MAT_CONT_TYPE_CURVE) {
            if (mat__trans_curve_limits(&e->e.curve, &el) != E_OK)
                el = {e->e.curve.ps.x, e->e.curve.ps.y, e->e.curve.ps.x, e->e.curve.ps.y};
        } else {
            el = {std::min(e->e.seg.ps.x, e->e.seg.pe.x), std::min(e->e.seg.ps.y, e->e.seg.pe.y),
                  std::max(e->e.seg.ps.x, e->e.seg.pe.x), std::max(e->e.seg.ps.y, e->e.seg.pe.y)};
        }
        /* the union of mat__trans_limits_union */
        b.x_min = std::min(b.x_min, el.x_min);
        b.y_min = std::min(b.y_min, el.y_min);
        b.x_max = std::max(b.x_max, el.x_max);
        b.y_max = std::max(b.y_max, el.y_max);
    }
    const long long w = (long long)b.x_max - b.x_min, h = (long long)b.y_max - b.y_min;
    const int small = tolerance / 16;
    return (w <= small && h <= small) || w == 0 || h == 0;
}

/* Lowers the connection count of a point and of every point at exactly its
 * place by one, as the engine's mat__cop_point_use does for its points: the
 * neighbours of np at its place on either side, the array taken as a ring. */
static void lower_count(crit_point *p)
{
    const int nt = CP_NT(p);
    if (nt > 0)
        CP_SET_NT(p, nt - 1);
}

static void use_place_ring(int np)
{
    const int num = fill_cp_num;
    const double x = fill_cp[np].x, y = fill_cp[np].y;
    lower_count(&fill_cp[np]);
    int k = np;
    for (;;) {
        k = k == 0 ? num - 1 : k - 1;
        if (k == np || fill_cp[k].x != x || fill_cp[k].y != y)
            break;
        lower_count(&fill_cp[k]);
    }
    const int stop = k;
    k = np;
    for (;;) {
        k = k == num - 1 ? 0 : k + 1;
        if (k == np || k == stop || fill_cp[k].x != x || fill_cp[k].y != y)
            break;
        lower_count(&fill_cp[k]);
    }
}

static void keep_place_runs(void)
{
    const int num = fill_cp_num;
    const crit_point *cp = fill_cp;
    place_runs_kept = false;
    if (num < 2 || (cp[0].x == cp[num - 1].x && cp[0].y == cp[num - 1].y))
        return;
    place_runs_kept = true;
    place_used_since = false;
    if (!place_runs_sorted || place_runs.size() != (size_t)num) {
        /* every run at once, in one pass over the sorted points: the walk
         * uses every place */
        place_runs.resize((size_t)num);
        note_place_runs(0, num);
        place_runs_sorted = true;
    }
}

/* Uses np's place: lowers the connection count of every point at exactly
 * that place by one; while the runs are kept, by counting the use of np's
 * run (point_nt). */
static inline __attribute__((always_inline)) void use_place(int np)
{
    if (!place_runs_kept) {
        use_place_ring(np);
        return;
    }
    place_runs[(size_t)place_runs[(size_t)np].lo].used++;
    place_used_since = true;
}

/* The edges of the faces walked, face after face in walk order, as they are
 * appended to their polygons (the ones without length left out), and whether
 * a closed curve of more than half a turn was among the last face's. */
static std::vector<mat_cont_struc> walk_edges;
static bool walk_closed_curve = false;

/* The edges the walks have taken since mat__fill_faces began. */
static int walk_steps = 0;

/* Walks the face that leaves partition point np onto the end of walk_edges,
 * taking at every location the point mat__fill_next_point chooses, until it
 * comes back to the start. Returns 0, 22001, 22002 or a traced status. */
static int walk_face(int np)
{
    const int cp_array_num = fill_cp_num;
    walk_closed_curve = false;
    const double sx = fill_cp[np].x, sy = fill_cp[np].y;
    int c = np, st = E_OK;
    for (int guard = 0; guard <= cp_array_num; guard++) {
        int f = -1;
        use_place(c);
        CP_SET_NT(&fill_cp[c], 0);
        /* the other end of c's partition edge, as mat__cop_point_other finds
         * it; that routine reports what is wrong */
        if (place_runs_kept) {
            f = place_runs[(size_t)c].other;
        } else {
            const int ne = fill_cp[c].nedge;
            if (ne >= 0 && ne < fill_ce_num) {
                const crit_edge &ce = fill_ce[ne];
                f = ce.ps == c ? ce.pe : ce.ps;
            }
        }
        if ((f < 0 || f >= fill_cp_num) && (st = mat__cop_point_other(c, &f, &fill_cpc, &fill_cec)) != E_OK)
            break;
        /* f's record comes from afar; the points and runs about it, which
         * the choice at f reads, are asked for at once rather than after it */
        if (place_runs_kept) {
            __builtin_prefetch(&fill_cp[f > 2 ? f - 3 : 0]);
            __builtin_prefetch(&fill_cp[f + 3 < fill_cp_num ? f + 3 : f]);
            __builtin_prefetch(&place_runs[(size_t)(f > 2 ? f - 3 : 0)]);
            __builtin_prefetch(&place_runs[(size_t)(f + 3 < fill_cp_num ? f + 3 : f)]);
        }
        use_place(f);
        CP_SET_NT(&fill_cp[f], 0);
        walk_steps++;
        const crit_point *cp = &fill_cp[c], *fp = &fill_cp[f];
        const mat_point_struc at = {round_away(cp->x), round_away(cp->y)};
        const mat_point_struc to = {round_away(fp->x), round_away(fp->y)};
        mat_cont_struc edge;
        std::memset(&edge, 0, sizeof edge);
        bool skip = false;
        if (cp->flags & CP_CURVE) {
            const local_edge *le = mat__cop_edge(fill_ce[cp->nedge].local_edge);
            const int cw = (cp->flags & CP_START) ? ((cp->flags & CP_CW) != 0) : !(cp->flags & CP_CW);
            C_SET_TYPE(&edge, MAT_CONT_TYPE_CURVE);
            edge.e.curve.ps = at;
            edge.e.curve.pe = to;
            edge.e.curve.pc = {round_away(le->pc.x), round_away(le->pc.y)};
            edge.e.curve.flags = cw ? MAT_CURVE_CW : 0u;
            if (PT_EQ_INT(at, to)) {
                if (std::fabs(le->cons.curve.sweep) <= M_PI)
                    skip = true;
                else
                    walk_closed_curve = true;
            }
        } else {
            C_SET_TYPE(&edge, MAT_CONT_TYPE_SEG);
            edge.e.seg.ps = at;
            edge.e.seg.pe = to;
            skip = PT_EQ_INT(at, to);
        }
        if (!skip)
            walk_edges.push_back(edge);
        if (fp->x == sx && fp->y == sy)
            return E_OK;
        int next = -1;
        if ((st = mat__fill_next_point(f, &next)) != E_OK)
            break;
        c = next;
    }
    if (st == E_OK)
        MAT_FAIL("cont_np >= 0", MAT_FILL_STATUS_ARG);
    GEN_RAISE(st);
    return E_OK;
}

/* The polygon of a face walk_face has walked (its n edges, closed_curve as
 * the walk left it): its edges appended one by one and the polygon checked.
 * A closed curve of more than half a turn is kept; when the other edges alone
 * are small the polygon of those is returned. Returns 0 or a traced status;
 * *poly_p belongs to the caller. */
static int walked_poly(const mat_cont_struc *edges, int n, bool closed_curve, mat_poly_struc **poly_p,
                       int *num_edge_p)
{
    const int tolerance = mat_fill_cur_setup->tolerance;
    mat_poly_struc *poly = NULL;
    GEN_RAISE(face_poly_take(FACE_POLY_ROOM, &poly));
    int st = E_OK;
    for (int k = 0; k < n && st == E_OK; k++) {
        mat_cont_struc edge = edges[k];
        st = mat__poly_add_edges_ext(&poly, &edge, 0, 0, 1);
    }
    if (st != E_OK) {
        mat__poly_free(poly);
        GEN_RAISE(st);
    }
    *num_edge_p = C_POLY_NEDGE(poly);
    int cst = mat__poly_check(poly, 0);
    if (cst != E_OK && !small_face(poly, tolerance)) {
        mat__poly_free(poly);
        GEN_RAISE(cst);
    }
    if (closed_curve && C_POLY_NEDGE(poly) > 1) {
        mat_poly_struc *rest = NULL;
        if ((st = mat__poly_alloc(FACE_POLY_ROOM, &rest, __FILE__, __LINE__)) == E_OK) {
            for (int i = 0; i < C_POLY_NEDGE(poly) && st == E_OK; i++) {
                mat_cont_struc e = poly[MAT_CONT_POLY_HDR_NUM + i];
                if (C_TYPE(&e) == MAT_CONT_TYPE_CURVE && PT_EQ_INT(e.e.curve.ps, e.e.curve.pe))
                    continue;
                st = mat__poly_add_edges_ext(&rest, &e, 0, 0, 1);
            }
            if (st == E_OK && small_face(rest, tolerance)) {
                mat__poly_check(rest, 0);
                mat__poly_free(poly);
                poly = rest;
                *num_edge_p = C_POLY_NEDGE(poly);
            } else {
                mat__poly_free(rest);
            }
        }
        if (st != E_OK) {
            mat__poly_free(poly);
            GEN_RAISE(st);
        }
    }
    *poly_p = poly;
    return E_OK;
}

/* mat__fill_face_walk
 *     Walks the face that leaves partition point np into a new polygon, taking
 *     at every location the point mat__fill_next_point chooses, until it comes
 *     back to the start. A closed curve of more than half a turn is kept; when
 *     the other edges alone are small the polygon of those is returned.
 * Returns 0, 22001, 22002 or a traced status; *poly_p belongs to the caller. */
int mat__fill_face_walk(int np, mat_poly_struc **poly_p, int *num_edge_p)
{
    GEN_ASSERT(np >= 0 && np < fill_cp_num && L_PTR(poly_p) && L_PTR(num_edge_p), MAT_FILL_STATUS_ARG);
    walk_edges.clear();
    GEN_RAISE(walk_face(np));
    GEN_RAISE(walked_poly(walk_edges.data(), (int)walk_edges.size(), walk_closed_curve, poly_p, num_edge_p));
    return E_OK;
}

/* mat__fill_face_done
 *     A face whose filler added no stroke. Returns 0. */
int mat__fill_face_done(mat_poly_struc *poly)
{
    (void)poly;
    return E_OK;
}

static bool two_segments(const mat_poly_struc *poly)
{
    return C_POLY_NEDGE(poly) == 2 && C_TYPE(&poly[MAT_CONT_POLY_HDR_NUM]) == MAT_CONT_TYPE_SEG &&
           C_TYPE(&poly[MAT_CONT_POLY_HDR_NUM + 1]) == MAT_CONT_TYPE_SEG;
}

static bool has_point_segment(const mat_poly_struc *poly)
{
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (C_TYPE(e) == MAT_CONT_TYPE_SEG && PT_EQ_INT(e->e.seg.ps, e->e.seg.pe))
            return true;
    }
    return false;
}

/* Whether edge b continues edge a as one edge: curves of one centre and
 * direction, or segments on one line. */
static bool continues(const mat_cont_struc *a, const mat_cont_struc *b)
{
    if (C_TYPE(a) != C_TYPE(b))
        return false;
    if (C_TYPE(a) == MAT_CONT_TYPE_CURVE)
        return PT_EQ_INT(a->e.curve.pc, b->e.curve.pc) &&
               (a->e.curve.flags & MAT_CURVE_CW) == (b->e.curve.flags & MAT_CURVE_CW);
    const double ax = (double)a->e.seg.pe.x - a->e.seg.ps.x, ay = (double)a->e.seg.pe.y - a->e.seg.ps.y;
    const double bx = (double)b->e.seg.pe.x - b->e.seg.ps.x, by = (double)b->e.seg.pe.y - b->e.seg.ps.y;
    /* the answer of the full test: edges that do not run on the same way do
     * not continue, and a cross product of exactly 0 is within any tolerance,
     * without the lengths */
    if (!(ax * bx + ay * by > 0))
        return false;
    const double cross = ax * by - ay * bx;
    return cross == 0 || std::fabs(cross) <= 1e-6 * std::hypot(ax, ay) * std::hypot(bx, by);
}

/* A face whose walk began in the middle of one edge (its last edge continued
 * by its first) is started again at an edge that begins a new one, so that the
 * merge of collinear edges also joins that pair. */
static int restart_face(mat_poly_struc **poly_p)
{
    mat_poly_struc *poly = *poly_p;
    const int n = C_POLY_NEDGE(poly);
    const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM];
    if (n < 3 || !continues(&e[n - 1], &e[0]))
        return E_OK;
    int k = 1;
    while (k < n && continues(&e[k - 1], &e[k]))
        k++;
    if (k >= n)
        return E_OK;
    mat_poly_struc *again = NULL;
    GEN_RAISE(mat__poly_alloc(n + MAT_CONT_POLY_HDR_NUM, &again, __FILE__, __LINE__));
    int st = E_OK;
    for (int i = 0; i < n && st == E_OK; i++) {
        mat_cont_struc edge = e[(k + i) % n];
        st = mat__poly_add_edges_ext(&again, &edge, 0, 0, 1);
    }
    if (st == E_OK)
        st = mat__poly_check(again, 0);
    if (st != E_OK) {
        mat__poly_free(again);
        GEN_RAISE(st);
    }
    mat__poly_free(poly);
    *poly_p = again;
    return E_OK;
}

/* Fills a face's polygon with its collinear edges merged, unless it is
 * degenerate, by its class. */
static int fill_merged(mat_poly_struc *poly, fill_lines *fill_lines)
{
    if (two_segments(poly) || (C_POLY_NEDGE(poly) == 3 && has_point_segment(poly)))
        return E_OK;
    const int num = fill_lines->num, num_arcs = fill_lines->num_arcs;
    int poly_class = FILL_CLASS_GENERAL;
    GEN_RAISE(mat__fill_poly_class(poly, &poly_class));
    GEN_RAISE(mat__fill_poly_by_class(poly, poly_class, fill_lines));
    if (fill_lines->num == num && fill_lines->num_arcs == num_arcs)
        GEN_RAISE(mat__fill_face_done(poly));
    return E_OK;
}

/* Handles one walked face: drops the small and degenerate ones, merges its
 * collinear segments and fills it by its class. The polygon at *poly_p may be
 * replaced; the caller frees it. */
static int fill_face(mat_poly_struc **poly_p, const fill_setup *fill_setup, fill_lines *fill_lines)
{
    mat_poly_struc *poly = *poly_p;
    if (small_face(poly, fill_setup->tolerance) || two_segments(poly))
        return E_OK;
    GEN_ASSERT(C_LEGAL_POLY(poly) && C_POLY_CHECKED(poly), MAT_FILL_STATUS_ARG);
    GEN_RAISE(restart_face(poly_p));
    mat_poly_struc *merged = NULL;
    GEN_RAISE(face_poly_take(FACE_POLY_ROOM, &merged));
    const int merge_st = mat__poly_merge_edges_into(*poly_p, &merged);
    if (merge_st != E_OK) {
        face_poly_give(merged);
        GEN_RAISE(merge_st);
    }
    face_poly_give(*poly_p);
    *poly_p = poly = merged;
    GEN_RAISE(fill_merged(poly, fill_lines));
    return E_OK;
}

/* The kind of a segment for the merge of collinear edges: 0 upright, 1
 * level, 2 sloped with its slope, as the merge takes them. */
static int seg_line_kind(const mat_cont_seg_struc &s, double *slope)
{
    *slope = 0;
    if (s.ps.y == s.pe.y)
        return 1;
    if (s.ps.x == s.pe.x)
        return 0;
    *slope = ((double)s.ps.y - s.pe.y) / ((double)s.ps.x - s.pe.x);
    return 2;
}

/* The height an edge reaches as the polygon's appends take it: its start,
 * or the top of a curve (box ext) that bulges above both its ends. */
static int32_t edge_top(const mat_cont_struc *e, const mat_limits_struc &ext)
{
    if (C_TYPE(e) == MAT_CONT_TYPE_CURVE && ext.y_max > e->e.curve.ps.y && ext.y_max > e->e.curve.pe.y)
        return ext.y_max;
    return e->e.seg.ps.y;
}

static inline __attribute__((always_inline)) void join_box(mat_limits_struc &lim, const mat_limits_struc &b)
{
    lim.x_min = std::min(lim.x_min, b.x_min);
    lim.y_min = std::min(lim.y_min, b.y_min);
    lim.x_max = std::max(lim.x_max, b.x_max);
    lim.y_max = std::max(lim.y_max, b.y_max);
}

/* The face walk_face has walked made straight into the polygon that the
 * polygon of its edges, checked and merged (fill_face) would give, when that
 * is plain: a face of three or more edges without a closed curve, that is not
 * started again (its last edge does not run into its first), that keeps
 * three edges or more once its runs (segments on one line, curves of one
 * centre and direction) are merged, and in which no tie at the top calls for
 * the merge's top rule. The face is then dropped or filled as fill_face does
 * it and *done set; any other face is left to the polygon of its edges and
 * fill_face (*done false; the edges' ends may have been joined as the
 * appends of that polygon join them, which changes nothing).
 * Returns 0 or a traced status. */
static int fill_walked_plain(mat_cont_struc *e, int n, bool closed_curve, const fill_setup *fill_setup,
                             fill_lines *fill_lines, bool *done)
{
    *done = false;
    if (n < 3 || closed_curve)
        return E_OK;
    /* the edges closed end to start as the appends and the check close
     * them; the box small_face takes for the checked polygon (a curve by
     * mat__trans_curve_limits), each curve's box as the appends take it
     * being had as well */
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    bool segments = true;
    for (int k = 0; k < n; k++) {
        mat_cont_struc &ek = e[k];
        ek.e.seg.pe = e[k + 1 < n ? k + 1 : 0].e.seg.ps;
        const mat_cont_seg_struc &sk = ek.e.seg;
        if (C_TYPE(&ek) == MAT_CONT_TYPE_SEG) {
            join_box(box, {std::min(sk.ps.x, sk.pe.x), std::min(sk.ps.y, sk.pe.y), std::max(sk.ps.x, sk.pe.x),
                           std::max(sk.ps.y, sk.pe.y)});
            continue;
        }
        segments = false;
        mat_limits_struc el;
        if (C_TYPE(&ek) != MAT_CONT_TYPE_CURVE || mat__poly_edge_limits(&ek, 0, &el) != E_OK)
            return E_OK;
        if (mat__trans_curve_limits(&ek.e.curve, &el) != E_OK)
            el = {sk.ps.x, sk.ps.y, sk.ps.x, sk.ps.y};
        join_box(box, el);
    }
    /* small_face of the checked polygon */
    {
        const long long w = (long long)box.x_max - box.x_min, h = (long long)box.y_max - box.y_min;
        const int small = fill_setup->tolerance / 16;
        if ((w <= small && h <= small) || w == 0 || h == 0) {
            *done = true;
            return E_OK;
        }
    }
    /* restart_face would start it again: the old way */
    if (continues(&e[n - 1], &e[0]))
        return E_OK;
    mat_poly_struc *poly = NULL;
    GEN_RAISE(face_poly_take(FACE_POLY_ROOM, &poly));
    if (poly[0].e.poly.nalloc < n + MAT_CONT_POLY_HDR_NUM) {
        face_poly_give(poly);
        return E_OK;
    }
    /* each run (segments of one kind, sloped ones of the run's first slope;
     * curves of the run's first centre and direction) becomes its first
     * edge, as the merge takes them */
    mat_cont_struc *m = &poly[MAT_CONT_POLY_HDR_NUM];
    int nm = 0, run_kind = -1;
    double run_slope = 0;
    for (int k = 0; k < n; k++) {
        if (C_TYPE(&e[k]) == MAT_CONT_TYPE_CURVE) {
            const mat_cont_struc *r = nm > 0 ? &m[nm - 1] : NULL;
            if (r && C_TYPE(r) == MAT_CONT_TYPE_CURVE && PT_EQ_INT(e[k].e.curve.pc, r->e.curve.pc) &&
                MAT_CURVE_IS_CW(e[k].e.curve) == MAT_CURVE_IS_CW(r->e.curve))
                continue;
            m[nm++] = e[k];
            run_kind = -1;
            continue;
        }
        double slope;
        const int kind = seg_line_kind(e[k].e.seg, &slope);
        if (nm > 0 && kind == run_kind && (kind != 2 || std::fabs(slope - run_slope) <= 1e-6))
            continue;
        m[nm++] = e[k];
        run_kind = kind;
        run_slope = slope;
    }
    /* appended one by one with the top kept unique, while its tie rule
     * returns at its first tests, and closed as the check closes them */
    mat_limits_struc lim = MAT_LIMITS_EMPTY_INIT;
    int32_t ytop = -MAXINT;
    int ntop = -1;
    bool plain = nm >= 3;
    mat_limits_struc ext_prev = MAT_LIMITS_EMPTY_INIT;
    if (segments && nm == n) {
        /* segments of which none merged: the edges as closed above, their
         * boxes joined in box, and the height of each its start */
        lim = box;
        for (int k = 0; k < nm && plain; k++) {
            const int32_t y = m[k].e.seg.ps.y;
            if (k > 0) {
                const int32_t h = m[k - 1].e.seg.ps.y;
                if (h > ytop) {
                    ytop = h;
                    ntop = k - 1;
                }
                if (h == ytop && !(ntop < 0 || ntop > k - 3 || (ntop == 0 && PT_EQ_INT(m[k].e.seg.ps, m[0].e.seg.ps))))
                    plain = false;
            }
            if (y > ytop) {
                ytop = y;
                ntop = k;
            }
        }
    } else {
        for (int k = 0; k < nm && plain; k++) {
            mat_cont_seg_struc &sk = m[k].e.seg;
            sk.pe = m[k + 1 < nm ? k + 1 : 0].e.seg.ps;
            mat_limits_struc ext;
            if (C_TYPE(&m[k]) == MAT_CONT_TYPE_SEG) {
                ext = {std::min(sk.ps.x, sk.pe.x), std::min(sk.ps.y, sk.pe.y), std::max(sk.ps.x, sk.pe.x),
                       std::max(sk.ps.y, sk.pe.y)};
            } else if (mat__poly_edge_limits(&m[k], 0, &ext) != E_OK) {
                plain = false;
                break;
            }
            join_box(lim, ext);
            if (k > 0) {
                const int32_t h = edge_top(&m[k - 1], ext_prev);
                if (h > ytop) {
                    ytop = h;
                    ntop = k - 1;
                }
                if (h == ytop && !(ntop < 0 || ntop > k - 3 || (ntop == 0 && PT_EQ_INT(sk.ps, m[0].e.seg.ps))))
                    plain = false;
            }
            if (sk.ps.y > ytop) {
                ytop = sk.ps.y;
                ntop = k;
            }
            if (k == nm - 1 && C_TYPE(&m[k]) == MAT_CONT_TYPE_CURVE && ext.y_max > ytop) {
                ytop = ext.y_max;
                ntop = k;
            }
            ext_prev = ext;
        }
    }
    if (!plain) {
        face_poly_give(poly);
        return E_OK;
    }
    mat_cont_poly_struc &hdr = poly[0].e.poly;
    hdr.nedge = nm;
    hdr.ytop = ytop;
    hdr.ntop = ntop;
    C_POLY_LIMITS(poly) = lim;
    /* the direction the check finds for these edges (mat__poly_orient_area;
     * for segments alone the sum of their chord areas against the lowest
     * height, as it takes them) */
    int is_island = 1;
    if (segments) {
        const double y0 = lim.y_min;
        double sum = 0;
        for (int k = 0; k < nm; k++) {
            const mat_cont_seg_struc &sk = m[k].e.seg;
            sum += ((double)sk.pe.x - sk.ps.x) * (((double)sk.ps.y - y0) + ((double)sk.pe.y - y0)) / 2;
        }
        is_island = sum >= 0 ? 1 : 0;
    } else {
        const int ost = mat__poly_orient_area(poly, &is_island);
        if (ost != E_OK) {
            face_poly_give(poly);
            GEN_RAISE(ost);
        }
    }
    hdr.flags = (hdr.flags & ~MAT_POLY_ISLAND) | (is_island ? MAT_POLY_ISLAND : 0u) | MAT_POLY_CHECKED;
    *done = true;
    const int fst = fill_merged(poly, fill_lines);
    face_poly_give(poly);
    GEN_RAISE(fst);
    return E_OK;
}

/* A face walked and not yet filled: its edges in walk_edges from first on. */
struct walked_face {
    int first, n;
    bool closed_curve;
};
static std::vector<walked_face> walk_faces;

/* The most edges walked ahead of their fill (a face that passes it still
 * comes whole). */
#define WALK_EDGE_ROOM 4096

/* mat__fill_faces
 *     Walks every face of the partition graph from each start point that still
 *     has two connections and fills it ("Creation of fill lines...").
 * Returns 0, 22004 when cancelled, or the status of a failing walk or fill. */
int mat__fill_faces(const fill_setup *fill_setup, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(fill_setup) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    int stop = 0;
    progress_open_frame(FRAME_FACES, fill_cp_num / 8, __FILE__, __LINE__, &stop);
    int st = stop ? MAT_FILL_STATUS_CANCEL : E_OK;
    int num_faces = 0;
    face_reuse = true;
    keep_place_runs();
    walk_steps = 0;
    for (int i = 0; i < fill_cp_num && st == E_OK;) {
        /* the faces up to the next progress step walked first, then filled
         * in walk order: the fillers do not touch the points, and a cancel
         * comes only at a step. In the verbose log each face's walk stays
         * next to its fill. */
        walk_edges.clear();
        walk_faces.clear();
        const size_t room = mat_fill_verbose ? 1 : (size_t)(FACE_STEP - num_faces % FACE_STEP);
        int walk_st = E_OK;
        for (; i < fill_cp_num && walk_faces.size() < room && walk_edges.size() < WALK_EDGE_ROOM; i++) {
            /* (a count held below 2 is below 2 less any uses) */
            /* a start with a count of 2 or more told by one test: few points
             * pass it once their faces are walked */
            const unsigned flags = (unsigned)fill_cp[i].flags;
            if ((flags & CP_START & (0u - (unsigned)((flags >> (CP_NT_SHIFT + 1)) != 0))) == 0 || point_nt(i) < 2)
                continue;
            const int first = (int)walk_edges.size();
            if ((walk_st = walk_face(i)) != E_OK)
                break;
            walk_faces.push_back({first, (int)walk_edges.size() - first, walk_closed_curve});
        }
        for (size_t w = 0; w < walk_faces.size() && st == E_OK; w++) {
            const walked_face &wf = walk_faces[w];
            mat_cont_struc *e = walk_edges.data() + wf.first;
            /* a plain face goes straight into its merged polygon, any other
             * through the polygon of its edges as mat__fill_face_walk makes it */
            bool done = false;
            st = fill_walked_plain(e, wf.n, wf.closed_curve, fill_setup, fill_lines, &done);
            if (st == E_OK && !done) {
                mat_poly_struc *poly = NULL;
                int num_edge = 0;
                st = walked_poly(e, wf.n, wf.closed_curve, &poly, &num_edge);
                if (st != E_OK) {
                    if (fill_setup->print)
                        mat__fill_print_graph();
                    break;
                }
                st = fill_face(&poly, fill_setup, fill_lines);
                face_poly_give(poly);
            }
            if (st == E_OK && ++num_faces % FACE_STEP == 0) {
                progress_step_open(FRAME_FACES, FACE_STEP, 1, __FILE__, __LINE__, &stop);
                if (stop)
                    st = MAT_FILL_STATUS_CANCEL;
            }
        }
        if (st == E_OK && walk_st != E_OK) {
            if (fill_setup->print)
                mat__fill_print_graph();
            st = walk_st;
        }
    }
    face_reuse = false;
    if (st == E_OK && points_paired && fill_cp_num == 2 * fill_ce_num && walk_steps == fill_ce_num) {
        /* every edge walked, each once (a walk leaves a point only by one
         * that still has a count, and sets both ends of the edge it takes
         * to 0): every count is 0 already, whatever the uses */
        place_used_since = place_runs_sorted = false;
    }
    settle_counts();
    place_runs_kept = false;
    face_store_release();
    progress_frame_close(FRAME_FACES, __FILE__, __LINE__, &stop);
    if (st == E_OK && stop)
        st = MAT_FILL_STATUS_CANCEL;
    GEN_RAISE(st);
    return E_OK;
}

/* mat__fill_print_graph
 *     Prints the partition points and edges to the log. Returns 0. */
int mat__fill_print_graph(void)
{
    settle_counts();
    gen__log_print(0, "---------------------------------------\n");
    for (int i = 0; i < fill_cp_num; i++) {
        const crit_point *p = &fill_cp[i];
        gen__log_print(0, "P%-4d: (%-5d %-5d) e=%4d nt=%d %s %c %s\n", i, round_away(p->x) / 1000,
                       round_away(p->y) / 1000, p->nedge, CP_NT(p), (p->flags & CP_START) ? "Start" : "End  ",
                       (p->flags & CP_CURVE) ? 'A' : 'S', (p->flags & CP_CW) ? "CW" : "CCW");
    }
    for (int i = 0; i < fill_ce_num; i++)
        gen__log_print(0, "E%-4d: ps = %-4d pe = %-4d  local_edge=%-4d\n", i, fill_ce[i].ps, fill_ce[i].pe,
                       fill_ce[i].local_edge);
    return E_OK;
}
