/* mat_fill_scan_edge.cpp
 *     The fill edge set of the scan-line partition: the island's boundary
 *     copied in as local edges (curves split monotone in y), the scan point
 *     list of their distinct ends, found again through a hash of unit cells,
 *     and the crossing array of the rays. */
#include "mat.h"
#include "mat_fill_scan_p.h"

#include <algorithm>
#include <cmath>
#include <vector>

/* ---- Scan points and crossings ---- */

#define SCAN_POINTS_STEP 3000

int fs_edges_top = 0;
mat_dpoint_struc *fs_scan_points = NULL;
int fs_num_scan_points = 0;
static int alloc_scan_points = 0;
/* Scan points are found again through a hash of their unit cells, so that
 * offering a point does not walk the whole list: an open-addressed table of
 * the cells, each with the last point listed in it, and for each point the
 * one listed before it in its cell (-1 none). The table keeps its room from
 * one partition to the next. */
static struct {
    struct slot_rec {
        long long cell;
        int last; /* -1: an empty slot */
    };
    std::vector<slot_rec> slots;
    std::vector<int> before;
    size_t used = 0;

    size_t slot_of(long long cell) const
    {
        size_t s = (size_t)(((unsigned long long)cell * 0x9E3779B97F4A7C15ull) >> 20) & (slots.size() - 1);
        while (slots[s].last >= 0 && slots[s].cell != cell)
            s = (s + 1) & (slots.size() - 1);
        return s;
    }
    void clear()
    {
        for (slot_rec &r : slots)
            r.last = -1;
        used = 0;
    }
    /* The last point listed in a cell, -1 none. */
    int last_in(long long cell) const { return slots.empty() ? -1 : slots[slot_of(cell)].last; }
    [[gnu::always_inline]] void add(long long cell, int point)
    {
        if (2 * (used + 1) > slots.size()) {
            std::vector<slot_rec> old(std::max<size_t>(1024, 2 * slots.size()), slot_rec{0, -1});
            old.swap(slots);
            for (const slot_rec &r : old)
                if (r.last >= 0)
                    slots[slot_of(r.cell)] = r;
        }
        if ((size_t)point >= before.size())
            before.resize(std::max<size_t>((size_t)point + 1, 2 * before.size()));
        slot_rec &r = slots[slot_of(cell)];
        if (r.last < 0) {
            r.cell = cell;
            used++;
        }
        before[(size_t)point] = r.last;
        r.last = point;
    }
} scan_point_cells;
fill_cross_struc *fs_cross_points = NULL;
int fs_num_cross_points = 0, fs_alloc_cross_points = 0;

/* mat__fill_reset_counts
 *     Sets the partition's counters to 0; the arrays keep their room. Returns 0. */
int mat__fill_reset_counts(void)
{
    fs_num_scan_points = 0;
    scan_point_cells.clear();
    fs_num_cross_points = 0;
    *mat__fill_cp_control()->num = 0;
    *mat__fill_ce_control()->num = 0;
    return E_OK;
}

/* mat__fill_scan_points
 *     The scan point list and its count. */
const mat_dpoint_struc *mat__fill_scan_points(int *num_p)
{
    if (L_PTR(num_p))
        *num_p = fs_num_scan_points;
    return alloc_scan_points > 0 ? fs_scan_points : NULL;
}

/* mat__fill_ray_points
 *     The crossings of the last rays and their count. */
const fill_cross_struc *mat__fill_ray_points(int *num_p)
{
    if (L_PTR(num_p))
        *num_p = fs_num_cross_points;
    return fs_alloc_cross_points > 0 ? fs_cross_points : NULL;
}


/* std::floor without the library call: the whole part toward zero, one less
 * below a negative value with a fraction (the same value, but +0 for -0). */
static inline double floor_of(double v)
{
    if (!(std::fabs(v) < 4503599627370496.0)) /* 2^52: whole already, or NaN */
        return std::floor(v);
    const double t = (double)(long long)v;
    return t > v ? t - 1 : t;
}

/* The cells of the scan points are a unit wide and centred on whole
 * coordinates, so that a point of whole coordinates (nearly every one) is
 * looked up in its own cell alone. */
static double cell_of(double v)
{
    return floor_of(v + 0.5);
}

static long long cell_key(double cx, double cy)
{
    return (long long)cx * 4294967296LL + (long long)cy;
}

/* Offers a point to the scan point list: a point equal to one listed is not
 * added again. Returns 0 or 22002. */
[[gnu::always_inline]] static inline int offer_scan_point(double x, double y)
{
    /* a chain's edge starts where the one before it ends: the point listed
     * last, found at once */
    if (fs_num_scan_points > 0 && fs_pt_same(fs_scan_points[fs_num_scan_points - 1], x, y))
        return E_OK;
    /* a point of whole coordinates (nearly every one) lies amid its own cell,
     * the one cell of every point within DP_TOL of it */
    if (std::fabs(x) < 1073741824.0 && std::fabs(y) < 1073741824.0 && x == (double)(long long)x &&
        y == (double)(long long)y) {
        const long long key = cell_key(x, y);
        for (int k = scan_point_cells.last_in(key); k >= 0; k = scan_point_cells.before[(size_t)k])
            if (fs_pt_same(fs_scan_points[k], x, y))
                return E_OK;
        GEN_RAISE(fs_make_room(&fs_scan_points, fs_num_scan_points, &alloc_scan_points, SCAN_POINTS_STEP));
        fs_scan_points[fs_num_scan_points] = {x, y};
        scan_point_cells.add(key, fs_num_scan_points);
        fs_num_scan_points++;
        return E_OK;
    }
    /* the cells of every point within DP_TOL (with room for the rounding) */
    const double xs[2] = {cell_of(x - 2 * DP_TOL), cell_of(x + 2 * DP_TOL)};
    const double ys[2] = {cell_of(y - 2 * DP_TOL), cell_of(y + 2 * DP_TOL)};
    for (int i = 0; i < 2; i++) {
        for (int j = 0; j < 2; j++) {
            if ((i == 1 && xs[1] == xs[0]) || (j == 1 && ys[1] == ys[0]))
                continue;
            for (int k = scan_point_cells.last_in(cell_key(xs[i], ys[j])); k >= 0;
                 k = scan_point_cells.before[(size_t)k])
                if (fs_pt_same(fs_scan_points[k], x, y))
                    return E_OK;
        }
    }
    GEN_RAISE(fs_make_room(&fs_scan_points, fs_num_scan_points, &alloc_scan_points, SCAN_POINTS_STEP));
    fs_scan_points[fs_num_scan_points] = {x, y};
    /* the point's own cell lies between the probed ones */
    scan_point_cells.add(cell_key(xs[1] == xs[0] ? xs[0] : cell_of(x), ys[1] == ys[0] ? ys[0] : cell_of(y)),
                         fs_num_scan_points);
    fs_num_scan_points++;
    return E_OK;
}

/* mat__fill_add_scan_points
 *     Offers both ends of a local edge to the scan point list. Returns 0 or 22002. */
int mat__fill_add_scan_points(const local_edge *edge)
{
    GEN_ASSERT(L_PTR(edge), MAT_FILL_STATUS_ARG);
    GEN_RAISE(offer_scan_point(edge->ps.x, edge->ps.y));
    GEN_RAISE(offer_scan_point(edge->pe.x, edge->pe.y));
    return E_OK;
}

/* mat__fill_add_seg_edge
 *     A segment as a local edge of a mode appended to the graph contour; with
 *     add_points its ends are offered to the scan point list.
 * Returns 0 or a traced status. */
int mat__fill_add_seg_edge(g_cont *g_cont, double xs, double ys, double xe, double ye, int mode, int add_points,
                           int *num_edge_p)
{
    GEN_ASSERT(L_PTR(g_cont), MAT_FILL_STATUS_ARG);
    int n;
    GEN_RAISE(fs_seg_edge_into(g_cont, xs, ys, xe, ye, mode, mat__cop_edges_control(), &n));
    if (add_points) {
        const local_edge *e = mat__cop_edge(n);
        GEN_RAISE(offer_scan_point(e->ps.x, e->ps.y));
        GEN_RAISE(offer_scan_point(e->pe.x, e->pe.y));
    }
    if (L_PTR(num_edge_p))
        *num_edge_p = n;
    return E_OK;
}

/* Box, start angle and sweep of a curve edge from its ends, centre and radius. */
static int curve_edge_geom(local_edge *e)
{
    mat_dcurve_struc dc = fs_edge_dcurve(e);
    mat_dlimits_struc lim;
    GEN_RAISE(mat__trans_dcurve_limits(&dc, e->cons.curve.r, &lim));
    e->x_min = lim.x_min;
    e->y_min = lim.y_min;
    e->x_max = lim.x_max;
    e->y_max = lim.y_max;
    double dxs = e->ps.x - e->pc.x, dys = e->ps.y - e->pc.y;
    double dxe = e->pe.x - e->pc.x, dye = e->pe.y - e->pc.y;
    GEN_ASSERT((dxs != 0. || dys != 0.) && (dxe != 0. || dye != 0.), MAT_FILL_STATUS_ARG);
    mat__cop_curve_angles(e);
    return E_OK;
}

/* Splits the curve pieces (numbers in pieces) at a point within one of them;
 * the new piece joins the list. */
static int split_curve_at(g_cont *g_cont, int *pieces, int *num_pieces, double x, double y)
{
    for (int k = 0; k < *num_pieces; k++) {
        local_edge *e = mat__cop_edge(pieces[k]);
        if (e->type != MAT_CONT_TYPE_CURVE || fs_pt_same(e->ps, x, y) || fs_pt_same(e->pe, x, y))
            continue;
        mat_dcurve_struc dc = fs_edge_dcurve(e);
        const mat_dpoint_struc pt = {x, y};
        int code = 0;
        GEN_RAISE(mat__query_dpoint_on_dcurve(&pt, &dc, &code));
        if (code == 0)
            continue;
        int new_edges[MAX_NEW_EDGES], num_new = 0;
        GEN_RAISE(mat__cop_split_edge(g_cont, pieces[k], &pt, COP_ANGLE_COMPUTE, mat__cop_edges_control(),
                                      new_edges, &num_new));
        for (int i = 0; i < num_new; i++) {
            fs_note_edge(new_edges[i]);
            pieces[(*num_pieces)++] = new_edges[i];
        }
        return E_OK;
    }
    return E_OK;
}

/* A curve record into the edge set: full circles start at their top point, a
 * centre nearly on an end's vertical is moved onto it, and the curve is split
 * at its top and bottom so that every piece is monotone in y. */
static int add_curve_edge(const mat_cont_struc *record, g_cont *g_cont, int reverse, int mode)
{
    const mat_curve_struc &c = record->e.curve;
    mat_dcurve_struc dc = mat_dcurve_of(c);
    if (reverse) {
        std::swap(dc.ps, dc.pe);
        dc.flags ^= MAT_CURVE_CW;
    }
    double r;
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &r));
    if (fs_pt_same(dc.ps, dc.pe.x, dc.pe.y)) {
        dc.ps = dc.pe = {dc.pc.x, dc.pc.y + r};
    } else if (!fs_dp_same(dc.ps.y, dc.pe.y)) {
        double x = 0;
        bool move = false;
        if (std::fabs(dc.ps.x - dc.pc.x) < 50 && std::fabs(dc.ps.x - dc.pc.x) > DP_TOL) {
            x = dc.ps.x;
            move = true;
        } else if (std::fabs(dc.pe.x - dc.pc.x) < 50 && std::fabs(dc.pe.x - dc.pc.x) > DP_TOL) {
            x = dc.pe.x;
            move = true;
        }
        if (move) {
            dc.pc.y -= (dc.pc.x - x) * (dc.ps.x - dc.pe.x) / (dc.pe.y - dc.ps.y);
            dc.pc.x = x;
            r = x == dc.ps.x ? std::fabs(dc.ps.y - dc.pc.y) : std::fabs(dc.pe.y - dc.pc.y);
        }
    }
    local_edges_control *control = mat__cop_edges_control();
    int n;
    local_edge *e;
    GEN_RAISE(fs_new_edge(MAT_CONT_TYPE_CURVE, mode, &n, &e));
    e->f.orient = 0;
    e->ps = dc.ps;
    e->pe = dc.pe;
    e->pc = dc.pc;
    e->cw = (dc.flags & MAT_CURVE_CW) ? 1 : 0;
    e->cons.curve.r = r;
    GEN_RAISE(curve_edge_geom(e));
    GEN_RAISE(mat__cop_cont_add_edge(g_cont, e, n, 0, control));
    int pieces[2 * MAX_NEW_EDGES + 1], num_pieces = 1;
    pieces[0] = n;
    GEN_RAISE(split_curve_at(g_cont, pieces, &num_pieces, dc.pc.x, dc.pc.y + r));
    GEN_RAISE(split_curve_at(g_cont, pieces, &num_pieces, dc.pc.x, dc.pc.y - r));
    for (int k = 0; k < num_pieces; k++) {
        local_edge *p = mat__cop_edge(pieces[k]);
        fs_set_mode(p, mode);
        GEN_RAISE(mat__fill_add_scan_points(p));
    }
    return E_OK;
}

/* mat__fill_add_edge
 *     One segment or curve record of a contour into the edge set.
 * Returns 0, 22001 for another record, or a traced status. */
int mat__fill_add_edge(const mat_cont_struc *edge, g_cont *g_cont, int reverse, int mode)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(g_cont), MAT_FILL_STATUS_ARG);
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        mat_point_struc s = edge->e.seg.ps, e = edge->e.seg.pe;
        if (reverse)
            std::swap(s, e);
        GEN_RAISE(mat__fill_add_seg_edge(g_cont, s.x, s.y, e.x, e.y, mode, 1, NULL));
        return E_OK;
    }
    if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE) {
        GEN_RAISE(add_curve_edge(edge, g_cont, reverse, mode));
        return E_OK;
    }
    MAT_FAIL("C_TYPE(edge) != C_TYPE(edge)", MAT_FILL_STATUS_ARG);
}

static const char *const FRAME_COPY = GEN_NLS_KEY("Copying...");

/* mat__fill_copy_cont
 *     Builds the fill edge set from every segment and curve of a contour or
 *     polygon (backwards with reverse), emptying it first unless keep.
 * Returns 0, 22001, 22004 when cancelled, or a traced status. */
int mat__fill_copy_cont(const mat_cont_struc *std_cont, g_cont *g_cont, int reverse, int keep, int mode)
{
    GEN_ASSERT(L_PTR(g_cont) && (C_LEGAL_CONT(std_cont) || C_LEGAL_POLY(std_cont)), MAT_FILL_STATUS_ARG);
    int type = C_TYPE(&std_cont[0]);
    if (type != MAT_CONT_TYPE_HDR && type != MAT_CONT_TYPE_POLY)
        MAT_FAIL("type != type", MAT_FILL_STATUS_ARG);
    if (!keep)
        GEN_RAISE(mat__cop_cont_clear(g_cont));
    int nrec = 0;
    GEN_RAISE(mat__cont_nrec(std_cont, &nrec));
    int stop = 0;
    progress_open_frame(FRAME_COPY, nrec, __FILE__, __LINE__, &stop);
    int st = stop ? MAT_FILL_STATUS_CANCEL : E_OK;
    for (int k = 0; k < nrec && st == E_OK; k++) {
        const mat_cont_struc *rec = &std_cont[reverse ? nrec - 1 - k : k];
        if (k > 0 && k % PROGRESS_STEP == 0) {
            progress_step_open(FRAME_COPY, PROGRESS_STEP, 1, __FILE__, __LINE__, &stop);
            if (stop) {
                st = MAT_FILL_STATUS_CANCEL;
                break;
            }
        }
        if (C_TYPE(rec) == MAT_CONT_TYPE_SEG) {
            /* a segment as mat__fill_add_edge adds it, in place */
            mat_point_struc s = rec->e.seg.ps, e = rec->e.seg.pe;
            if (reverse)
                std::swap(s, e);
            int n;
            st = fs_seg_edge_into(g_cont, s.x, s.y, e.x, e.y, mode, mat__cop_edges_control(), &n);
            if (st == E_OK)
                st = offer_scan_point(s.x, s.y);
            if (st == E_OK)
                st = offer_scan_point(e.x, e.y);
        } else if (C_LEGAL_EDGE(rec)) {
            st = mat__fill_add_edge(rec, g_cont, reverse, mode);
        }
    }
    progress_frame_close(FRAME_COPY, __FILE__, __LINE__, &stop);
    if (st == E_OK && stop)
        st = MAT_FILL_STATUS_CANCEL;
    GEN_RAISE(st);
    return E_OK;
}
