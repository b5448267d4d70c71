/* mat_raster.cpp
 *     The run-length rasteriser: raster sets that collect shapes with
 *     polarities and yield horizontal scan lines of covered runs. Shapes are
 *     indexed per slice of scan lines and rasterised only when their slice is
 *     reached; the runs of a slice live in one pool linked by index. */
#include "mat_raster_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Number of radius-class templates that mat__raster_open allocates, zeroed; circle_template grows
// the table past this on demand, by half its size or straight to the class asked for.
const int CIRCLE_CLASSES = 300;  /* circle cache entries at open */
// Caps the first run pool, which would otherwise be per_slice * lines_per_slice entries; list_run
// grows the pool later when a slice needs more.
const int POOL_MAX_AT_OPEN = 100000;
// Pool links hold the next index shifted left by one, with the polarity in bit 0, so this end mark
// fits in the 31 remaining bits; merge_line stops walking a line when it reads it.
const unsigned LINK_END = 0x7fffffffu; /* next-run index of a list's last run */
// Round-capped lines that are not exactly axis-parallel but lie within this angle of either axis
// go to rast_outline instead of end circles plus a band.
const double NEAR_AXIS = 0.07853981633974483; /* 4.5 degrees */

/* Template of one radius class: row i spans runs[i].start..runs[i].end about
 * the centre. */
struct raster_circle {
    // Equals rows plus the optional extra row; the table is zero-filled when allocated or grown,
    // so 0 here tells circle_template that the entry is still to be built.
    int height; /* rows, 0 before the template is built */
    // Negative when the rows fall short of the diameter; in that case circle_template also adds
    // the extra row.
    int excess; /* rows * step - diameter */
    // Equals the circle quantum for classes up to 99 whose diameter exceeds the resolution, and
    // the resolution otherwise.
    int step;   /* distance between rows */
    // Set to a*q + q/2, the middle of the class: with quantum 10, radius 37 falls in class 3 and
    // is drawn with d = 35.
    int d;      /* the class radius */
    // Holds rows + 1 symmetric runs {-s, s} about the centre x, from the top row down; the last
    // slot holds the extra row or {0, 0}.
    mat_raster_run_struc *runs;
};

/* A map run: flag bit 0 set for a positive run. Each map line begins with a
 * marker entry whose start is MAP_MARKER. */
struct map_run {
    // Covered span [start, end) in symbol coordinates; rast_instance shifts it by the instance x
    // when laying it on a slice.
    int start, end;
    unsigned flag;
};
// Start value of each line's marker entry; rast_instance checks that line_index points at one and
// ends a line's runs at the next one.
const int MAP_MARKER = -2147483647;

// Run map of one symbol, filled by build_map from one or two private raster sets and laid on
// slices by rast_instance.
struct sym_map {
    // Set once built: build_map refuses a map that is already valid, and mat__raster_add_shape and
    // rast_instance refuse one that is not.
    int valid;
    int polarity; /* 1 positive, 0 negative, 2 mixed */
    mat_limits_struc limits; /* relative to the symbol origin */
    // Counts the marker entries too; it is 0 for a symbol smaller than the resolution or one that
    // produced no covered run.
    int num_runs;
    map_run *runs;
    // One per scan line of the private set, the first centred half a resolution above
    // limits.y_min.
    int num_lines;
    int *line_index; /* entry of each map line's marker */
};

// One header per symbol number; grow_maps and mat__raster_add_symbols zero-fill new headers, which
// leaves their maps invalid until built.
struct sym_map_hdr_struc {
    sym_map map;
};

// One added shape: its y limits pick the slices that list it, and its group and x_min order it
// within those slices.
struct raster_shape_entry {
    int group;
    mat_limits_struc lim;
    mat_raster_shape_struc shape;
};

// Indexes into the set's shapes of every shape whose y range reaches this slice; a shape that
// spans several slices is listed, and rasterised, in each of them.
struct raster_slice {
    int count, alloc;
    int *shape_ind;
};

/* A pool run: link bit 0 the polarity, the other bits the next run's index. */
struct pool_run {
    int start, end;
    // Next run of the same slice line in bits 1 and up; the last run of a line holds LINK_END
    // there.
    unsigned link;
};

// Pool indexes of the line's first and last runs, and its run count; build_slice resets them to
// -1, -1 and 0.
struct slice_line {
    int first, last, num;
};

// One raster set: shapes and symbol maps are added while cur_line is -1, then lines are read in
// order, one slice at a time, into working_slice.
struct raster_set {
    int handle;
    // Stays -1 until the first mat__raster_next_line call, then holds the index, counted from
    // limits.y_min, of the next line to return.
    int cur_line;
    mat_raster_setup_struc setup;
    mat_raster_line_struc line;
    struct {
        int alloc;
        raster_circle *circles;
    } circles;
    struct {
        int alloc_syms;
        sym_map_hdr_struc *sym_map_hdr;
    } symbols;
    int num_shapes, alloc_shapes;
    raster_shape_entry *shapes;
    // Raised whenever the polarity changes from the previous shape, and for every mixed instance;
    // it orders the shapes within each slice before reading.
    int group;
    char last_polarity;
    // Slices are built strictly in order, each on reaching its first line; next_slice is the one
    // build_slice fills next.
    int num_slices, next_slice;
    raster_slice *slices;
    struct {
        // Line index of the slice's first line, counted from limits.y_min; next_line subtracts it
        // to find the local line.
        int first_line;
        int y0, y1;
        int num_lines;
        slice_line *lines;
        // pool_num goes back to 0 for each slice, so one pool serves every slice of the set.
        int pool_alloc, pool_num;
        pool_run *run_pool;
    } working_slice;
    // Slots with in_use 0 are reused by mat__raster_open; free_set zeroes the whole set, which
    // clears it.
    int in_use;
    int dumping; /* the dump file of this set is open */
};

/* The descriptor table and the work buffers shared by every set. */
raster_set **g_sets = NULL;
// Slots in g_sets; the table grows by 5 and does not shrink here, and LEGAL_RS bounds handles by
// it.
int g_num_sets = 0;

// Half-open x span [start, end) used while merging one line.
struct merge_run {
    int start, end;
};
// stat_out_runs holds the line result so far, group_runs the runs of the current same-polarity
// group, and added_runs the scratch result that apply_group swaps in.
std::vector<merge_run> stat_out_runs, added_runs, group_runs;

/* Contour rasterising: the listed edges and, per slice line, their indexes. */
std::vector<mat_cont_struc> g_edges;
// Per slice line, indexes into g_edges of the edges that may cross it; it only grows, to the
// largest num_lines seen.
std::vector<std::vector<int>> g_line_edges;
// Crossing x values for one y, filled by crossings_at and paired by rast_cont.
std::vector<int> g_cross;

/* Set while a symbol's private sets are opened: they write no dump. */
int g_private_open = 0;

// Checks only the handle range; callers then test in_use on the slot.
#define LEGAL_RS(rsd) ((rsd) >= MAT_RASTER_RSD_BASE && (rsd) < MAT_RASTER_RSD_BASE + g_num_sets)

// Valid only for a handle that passed LEGAL_RS.
raster_set *rs_of(int rsd)
{
    return g_sets[rsd - MAT_RASTER_RSD_BASE];
}

// Growth step for a buffer: doubling capped at one million entries, but at least half the count or
// least. Example: alloc 1000, count 1000, least 1000 gives max(2000, 1000) = 2000, so the pool
// grows to 3000.
int grow_size(int alloc, int count, int least)
{
    return std::max(std::min(2 * alloc, 1000000), std::max(count / 2, least));
}

/* ---- Freeing ---- */

void free_maps(raster_set *rs)
{
    // The table pointer is part of the loop test, so a set that never mapped a symbol skips the
    // loop.
    for (int i = 0; i < rs->symbols.alloc_syms && L_PTR(rs->symbols.sym_map_hdr); i++) {
        sym_map &m = rs->symbols.sym_map_hdr[i].map;
        if (L_PTR(m.runs))
            GEN_FREE(m.runs);
        if (L_PTR(m.line_index))
            GEN_FREE(m.line_index);
    }
    if (L_PTR(rs->symbols.sym_map_hdr))
        GEN_FREE(rs->symbols.sym_map_hdr);
    // Leaves the table empty, so later calls see no maps.
    rs->symbols.sym_map_hdr = NULL;
    rs->symbols.alloc_syms = 0;
}

void free_set(raster_set *rs)
{
    // Releases everything the set owns; open also calls this after a partial allocation failure,
    // where the pointers not yet allocated are still null from the zeroing.
    free_maps(rs);
    for (int i = 0; i < rs->num_shapes; i++) {
        mat_shape_struc &s = rs->shapes[i].shape.s.shape;
        // Only plain contour shapes own memory: prepare_shape duplicated the contour or built it
        // from a polygon.
        if (rs->shapes[i].shape.kind == 1 && s.type == MAT_SHAPE_CONT && L_PTR(s.s.cont))
            mat__cont_free(s.s.cont);
    }
    if (L_PTR(rs->shapes))
        GEN_FREE(rs->shapes);
    if (L_PTR(rs->circles.circles)) {
        for (int i = 0; i < rs->circles.alloc; i++)
            if (L_PTR(rs->circles.circles[i].runs))
                GEN_FREE(rs->circles.circles[i].runs);
        GEN_FREE(rs->circles.circles);
    }
    if (L_PTR(rs->slices)) {
        for (int i = 0; i < rs->num_slices; i++)
            if (L_PTR(rs->slices[i].shape_ind))
                GEN_FREE(rs->slices[i].shape_ind);
        GEN_FREE(rs->slices);
    }
    if (L_PTR(rs->working_slice.lines))
        GEN_FREE(rs->working_slice.lines);
    if (L_PTR(rs->working_slice.run_pool))
        GEN_FREE(rs->working_slice.run_pool);
    if (L_PTR(rs->line.runs))
        GEN_FREE(rs->line.runs);
    // Zeroing clears in_use, which returns the slot to mat__raster_open for reuse.
    std::memset(rs, 0, sizeof(*rs));
}

/* ---- Runs of the working slice ---- */

/* Appends a run, clipped to the window, to line li of the working slice. */
int list_run(raster_set *rs, int li, int start, int end, int polarity)
{
    // A run for a line outside the slice is dropped with success, so callers may pass any line
    // range.
    if (li < 0 || li >= rs->working_slice.num_lines)
        return E_OK;
    // Clipped to [x_min, x_max]; an empty or inverted result is not stored. Example: with x_min 0,
    // the run [-5, 3) becomes [0, 3).
    start = std::max(start, rs->setup.limits.x_min);
    end = std::min(end, rs->setup.limits.x_max);
    if (start >= end)
        return E_OK;
    auto &ws = rs->working_slice;
    if (ws.pool_num >= ws.pool_alloc) {
        int n = ws.pool_alloc + grow_size(ws.pool_alloc, ws.pool_num, 1000);
        void *_new_buf = GEN_REALLOC(ws.run_pool, sizeof(pool_run) * (size_t)n);
        GEN_ASSERT(L_PTR(_new_buf), MAT_RASTER_STATUS_ALLOC);
        ws.run_pool = (pool_run *)_new_buf;
        ws.pool_alloc = n;
    }
    int idx = ws.pool_num++;
    // A new run is the last of its line: its link is LINK_END with the polarity in bit 0.
    ws.run_pool[idx] = {start, end, (LINK_END << 1) | (polarity ? 1u : 0u)};
    slice_line &l = ws.lines[li];
    if (l.num == 0)
        l.first = idx;
    else
        ws.run_pool[l.last].link = ((unsigned)idx << 1) | (ws.run_pool[l.last].link & 1u);
    l.last = idx;
    l.num++;
    return E_OK;
}

/* The slice lines whose centres lie in ya < centre <= yb: [*first, *end). */
void lines_of(const raster_set *rs, long long ya, long long yb, int *first, int *end)
{
    const long long R = rs->setup.resolution, y0 = rs->working_slice.y0;
    long long f = ya <= y0 ? 0 : (ya - y0 + R / 2) / R;
    long long e = yb > (long long)rs->working_slice.y1 - R / 2 ? rs->working_slice.num_lines : (yb - y0 + R / 2) / R;
    if (yb - y0 + R / 2 < 0)
        e = 0;
    *first = (int)std::min<long long>(f, rs->working_slice.num_lines);
    *end = (int)std::max<long long>(std::min<long long>(e, rs->working_slice.num_lines), *first);
}

int line_centre(const raster_set *rs, int li)
{
    // Centre y of working-slice line li, which merge_line also reports as the line's y.
    return rs->working_slice.y0 + li * rs->setup.resolution + rs->setup.resolution / 2;
}

int rast_box(raster_set *rs, long long x1, long long y1, long long x2, long long y2, int pol)
{
    // Lays the run [x1, x2) on each line whose centre lies in (y1, y2]; the arguments are long
    // long so callers can add widths without overflow, and x is then clamped to plus or minus
    // MAXINT.
    int f, e;
    lines_of(rs, y1, y2, &f, &e);
    int a = (int)std::max<long long>(x1, -MAXINT), b = (int)std::min<long long>(x2, MAXINT);
    for (int li = f; li < e; li++)
        GEN_RAISE(list_run(rs, li, a, b, pol));
    return E_OK;
}

/* ---- Circles ---- */

int circle_template(raster_set *rs, int a, raster_circle **circle_p)
{
    // Returns the template of radius class a, building it on first use and caching it in the set.
    auto &c = rs->circles;
    if (a >= c.alloc) {
        int n = std::max(a + 1, c.alloc + c.alloc / 2);
        void *_new_buf = GEN_REALLOC(c.circles, sizeof(raster_circle) * (size_t)n);
        GEN_ASSERT(L_PTR(_new_buf), MAT_RASTER_STATUS_ALLOC);
        c.circles = (raster_circle *)_new_buf;
        // New entries are zeroed so that height 0 marks them as unbuilt.
        std::memset(c.circles + c.alloc, 0, sizeof(raster_circle) * (size_t)(n - c.alloc));
        c.alloc = n;
    }
    raster_circle *circle = &c.circles[a];
    if (circle->height == 0) {
        const int R = rs->setup.resolution, q = std::max(1, rs->setup.circle_quantum);
        const int d = a * q + q / 2;
        const int step = (a <= 99 && R < 2 * d) ? q : R;
        // Example: R 20, q 10, a 3 gives d 35 and step 10 (class at most 99, and 20 < 70), so rows
        // = (70 + 10) / 10 = 8; 80 is not below 70, so there is no extra row and excess is 10.
        const int rows = std::max(1, (2 * d + R / 2) / step);
        const int extra = rows * step < 2 * d ? 1 : 0;
        void *_new_buf = GEN_MALLOC(sizeof(mat_raster_run_struc) * (size_t)(rows + 1));
        GEN_ASSERT(L_PTR(_new_buf), MAT_RASTER_STATUS_ALLOC);
        circle->runs = (mat_raster_run_struc *)_new_buf;
        // Half width of the chord at vertical offset off from the centre, sqrt(d^2 - off^2)
        // truncated, and 0 at or beyond the radius.
        auto span = [d](double off) {
            double o = std::fabs(off);
            return o >= d ? 0 : (int)(d * std::sin(std::acos(o / d)));
        };
        for (int i = 0; i < rows; i++) {
            // Row i is centred at offset d - step/2 - i*step, from the top down; a one-row
            // template takes the full width d. Example above: row 0 at offset 30 spans sqrt(1225 -
            // 900), truncated to 18.
            int s = rows == 1 ? d : span((d - step / 2.0) - (double)i * step);
            circle->runs[i] = {-s, s};
        }
        // Sample row half a step beyond the last regular row, used only when the rows do not reach
        // the diameter.
        if (extra) {
            int s = span((d - step / 2.0) - (double)rows * step + step / 2.0);
            circle->runs[rows] = {-s, s};
        } else {
            // Keeps runs at rows + 1 valid entries in every case.
            circle->runs[rows] = {0, 0};
        }
        circle->height = rows + extra;
        circle->excess = rows * step - 2 * d;
        circle->step = step;
        circle->d = d;
    }
    *circle_p = circle;
    return E_OK;
}

int rast_circle(raster_set *rs, int cx, int cy, int r, int pol)
{
    // Radius r maps to class r/q, so radii within one quantum share a template drawn at radius d,
    // which may differ from r by up to q/2.
    const int q = std::max(1, rs->setup.circle_quantum);
    raster_circle *circle = NULL;
    GEN_RAISE(circle_template(rs, r / q, &circle));
    int f, e;
    lines_of(rs, (long long)cy - r, (long long)cy + r, &f, &e);
    const int d = circle->d, step = circle->step, rows = circle->height;
    for (int li = f; li < e; li++) {
        /* The row whose offset from the centre is nearest the line's. */
        double off = (double)line_centre(rs, li) - cy;
        // Picks the template row whose offset is nearest the line's offset, clamped to the
        // template's height. Example: d 35, step 10, off 12 gives (30 - 12) / 10 = 1.8, so row 2
        // at offset 10.
        long long i = std::llround(((d - step / 2.0) - off) / step);
        i = std::max(0LL, std::min<long long>(i, rows - 1));
        const mat_raster_run_struc &run = circle->runs[i];
        // Rows of zero width, such as the empty extra slot, add nothing.
        if (run.end > run.start)
            GEN_RAISE(list_run(rs, li, cx + run.start, cx + run.end, pol));
    }
    return E_OK;
}

/* ---- Contours, by the even-odd rule ---- */

/* Crossings of the horizontal at y with the listed edges of line li; false
 * when y meets an edge's end point. */
bool crossings_at(int li, double y)
{
    // Rebuilds g_cross for this y; an exact hit on an end point returns false at once, so the
    // caller can retry at a shifted y.
    g_cross.clear();
    for (int k : g_line_edges[li]) {
        const mat_cont_struc &e = g_edges[k];
        if (C_TYPE(&e) == MAT_CONT_TYPE_SEG) {
            const mat_point_struc &p1 = e.e.seg.ps, &p2 = e.e.seg.pe;
            if (y == p1.y || y == p2.y)
                return false;
            double lo = std::min(p1.y, p2.y), hi = std::max(p1.y, p2.y);
            // Counts the interval as (lo, hi], and end points are already excluded, so a segment
            // crosses at most once here.
            if (y <= lo || y > hi)
                continue;
            // Interpolates x and truncates it toward zero; a vertical segment takes p1.x.
            double x = p1.x == p2.x ? p1.x
                                    : (double)p1.x + (y - p1.y) / ((double)(p2.y - p1.y) / (double)(p2.x - p1.x));
            g_cross.push_back((int)x);
        } else {
            const mat_curve_struc &c = e.e.curve;
            if (y == c.ps.y || y == c.pe.y)
                return false;
            double dx0 = (double)c.ps.x - c.pc.x, dy0 = (double)c.ps.y - c.pc.y;
            // The arc's radius comes from its start point and centre; h is the chord half width at
            // y, and both circle points at y are candidates.
            double r = std::sqrt(dx0 * dx0 + dy0 * dy0);
            double dy = y - c.pc.y;
            double h2 = r * r - dy * dy;
            if (h2 < 0)
                continue;
            double h = std::sqrt(h2);
            if (h <= DP_TOL)
                continue; /* touches the circle only */
            mat_dcurve_struc dc = {{(double)c.ps.x, (double)c.ps.y},
                                   {(double)c.pe.x, (double)c.pe.y},
                                   {(double)c.pc.x, (double)c.pc.y},
                                   c.flags};
            for (int s = -1; s <= 1; s += 2) {
                mat_dpoint_struc p = {c.pc.x + s * h, y};
                int code = 0;
                mat__query_dpoint_on_dcurve(&p, &dc, &code);
                // A candidate point is counted only when mat__query_dpoint_on_dcurve reports code
                // 1 or 3 for it.
                if (code == 1 || code == 3)
                    g_cross.push_back((int)p.x);
            }
        }
    }
    // An even count is needed to pair the crossings into runs.
    return (g_cross.size() % 2) == 0;
}

int rast_cont(raster_set *rs, const mat_cont_struc *cont, int pol)
{
    const int R = rs->setup.resolution;
    const auto &ws = rs->working_slice;
    // Edges wholly more than one line beyond the slice are not listed.
    const double lo = (double)ws.y0 - R, hi = (double)ws.y1 + R;
    g_edges.clear();
    int nrec = 0;
    GEN_RAISE(mat__cont_nrec(cont, &nrec));
    mat_limits_struc cl;
    GEN_RAISE(mat__cont_limits(cont, &cl));
    for (int i = 0; i < nrec; i++) {
        const mat_cont_struc &e = cont[i];
        double ya, yb;
        if (C_TYPE(&e) == MAT_CONT_TYPE_SEG) {
            ya = std::min(e.e.seg.ps.y, e.e.seg.pe.y);
            yb = std::max(e.e.seg.ps.y, e.e.seg.pe.y);
        } else if (C_TYPE(&e) == MAT_CONT_TYPE_CURVE) {
            const mat_curve_struc &c = e.e.curve;
            // The L1 distance from the centre to either end point is at least the radius, so plus
            // or minus m (with 2 more) covers the whole circle.
            double m = std::min(std::fabs((double)c.ps.x - c.pc.x) + std::fabs((double)c.ps.y - c.pc.y),
                                std::fabs((double)c.pe.x - c.pc.x) + std::fabs((double)c.pe.y - c.pc.y)) +
                       2;
            ya = c.pc.y - m;
            yb = c.pc.y + m;
        } else {
            // Records that are neither segments nor curves take no part.
            continue;
        }
        if (yb < lo || ya > hi)
            continue;
        g_edges.push_back(e);
    }
    int f, end;
    // The contour's own y limits choose the lines to fill.
    lines_of(rs, cl.y_min, cl.y_max, &f, &end);
    if (f >= end)
        return E_OK;
    if ((int)g_line_edges.size() < ws.num_lines)
        g_line_edges.resize(ws.num_lines);
    for (int li = f; li < end; li++)
        g_line_edges[li].clear();
    /* Each edge goes to the lines whose centres, shifted by up to 10, it spans. */
    for (int k = 0; k < (int)g_edges.size(); k++) {
        const mat_cont_struc &e = g_edges[k];
        double ya, yb;
        if (C_TYPE(&e) == MAT_CONT_TYPE_SEG) {
            ya = std::min(e.e.seg.ps.y, e.e.seg.pe.y);
            yb = std::max(e.e.seg.ps.y, e.e.seg.pe.y);
        } else {
            const mat_curve_struc &c = e.e.curve;
            double dx0 = (double)c.ps.x - c.pc.x, dy0 = (double)c.ps.y - c.pc.y;
            double r = std::sqrt(dx0 * dx0 + dy0 * dy0) + 2;
            ya = c.pc.y - r;
            yb = c.pc.y + r;
        }
        // Widens each edge's line range by 10 units each way so the shifted probes below still see
        // it. Example: R 10, y0 0, edge y 30..50 gives a = floor(1.5) = 1 and b = ceil(5.5) = 6.
        long long a = (long long)std::floor((ya - 10 - ws.y0 - R / 2) / R), b = (long long)std::ceil((yb + 10 - ws.y0 - R / 2) / R);
        a = std::max<long long>(a, f);
        b = std::min<long long>(b, end - 1);
        for (long long li = a; li <= b; li++)
            g_line_edges[li].push_back(k);
    }
    for (int li = f; li < end; li++) {
        if (g_line_edges[li].empty())
            continue;
        const int yc = line_centre(rs, li);
        // Probes the line centre, then up to 10 above, then up to 9 below, stopping at the first y
        // that hits no end point and yields an even count.
        bool ok = crossings_at(li, yc);
        for (int t = 1; !ok && t <= 10; t++)
            ok = crossings_at(li, yc + t);
        for (int t = 1; !ok && t <= 9; t++)
            ok = crossings_at(li, yc - t);
        // When every probe fails and the count is odd, the case is logged and the last crossing is
        // dropped so the rest can pair.
        if (!ok && (g_cross.size() % 2) != 0) {
            gen__log_report("INTERNAL", "((ip.num %% 2) == 0) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
            g_cross.pop_back();
        }
        // Sorted crossings pair as (0, 1), (2, 3) and so on, which gives the even-odd fill.
        std::sort(g_cross.begin(), g_cross.end());
        for (size_t k = 0; k + 1 < g_cross.size(); k += 2) {
            mat_raster_run_struc run = {g_cross[k], g_cross[k + 1]};
            GEN_ASSERT(run.start <= run.end, MAT_RASTER_STATUS_ARG);
            GEN_RAISE(list_run(rs, li, run.start, run.end, pol));
        }
    }
    return E_OK;
}

/* Rasterises the outline of a line or an arc and frees it. */
int rast_outline(raster_set *rs, const mat_shape_struc *shape, int pol)
{
    mat_cont_struc *cont = NULL;
    // Converts the line or arc to a contour and frees it before passing on the status, so the copy
    // is freed on failure too.
    GEN_RAISE(mat__cont_shape_to_cont(shape, &cont));
    int st = rast_cont(rs, cont, pol);
    mat__cont_free(cont);
    GEN_RAISE(st);
    return E_OK;
}

/* ---- Lines ---- */

/* The band of half width w about the segment, line by line; runs too far
 * apart from one line to the next are stretched to overlap by 100. */
int rast_band(raster_set *rs, const mat_seg_struc &seg, int w, int pol)
{
    const double x1 = seg.ps.x, y1 = seg.ps.y, x2 = seg.pe.x, y2 = seg.pe.y;
    const double dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
    // (nx, ny) is the unit normal scaled to w; q holds the four corners of the band's rectangle.
    const double nx = -dy / len * w, ny = dx / len * w;
    const mat_dpoint_struc q[4] = {{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}};
    double ylo = q[0].y, yhi = q[0].y;
    for (const auto &p : q) {
        ylo = std::min(ylo, p.y);
        yhi = std::max(yhi, p.y);
    }
    const double xmin = std::min(x1, x2) - w, xmax = std::max(x1, x2) + w;
    // Horizontal width of the band on one scan line: 2w divided by the sine of the slope, i.e. 2w
    // * len / |dy|.
    const double band = 2.0 * w * len / std::fabs(dy);
    // Stretches when the x shift between adjacent lines exceeds 0.9 of that width. Example: w 50,
    // dx 1000, dy 100, R 100 gives band about 1005 and shift 1000, which is over 904.5, so it
    // stretches.
    const bool stretch = std::fabs(dx / dy) * rs->setup.resolution > 0.9 * band;
    int f, e;
    lines_of(rs, (long long)std::floor(ylo), (long long)std::ceil(yhi), &f, &e);
    bool have_prev = false;
    int ps = 0, pe = 0;
    for (int li = f; li < e; li++) {
        const double yc = line_centre(rs, li);
        double a = 1e300, b = -1e300;
        for (int k = 0; k < 4; k++) {
            const mat_dpoint_struc &p = q[k], &r = q[(k + 1) % 4];
            // Every rectangle edge that spans the centre y widens [a, b]; a horizontal edge adds
            // both of its ends.
            if ((p.y <= yc && r.y >= yc) || (r.y <= yc && p.y >= yc)) {
                double x = p.y == r.y ? p.x : p.x + (yc - p.y) * (r.x - p.x) / (r.y - p.y);
                double x_b = p.y == r.y ? r.x : x;
                a = std::min(a, std::min(x, x_b));
                b = std::max(b, std::max(x, x_b));
            }
        }
        // No edge spans this line, so it gets no run.
        if (a > b)
            continue;
        // Clamps to the end-point box widened by w, and rounds to the nearest integer.
        int s = (int)(std::max(a, xmin) + 0.5), t = (int)(std::min(b, xmax) + 0.5);
        if (stretch && have_prev) {
            // Pulls this run so that it overlaps the previous one by at least 100 on each side.
            if (s > pe - 100)
                s = pe - 100;
            if (t < ps + 100)
                t = ps + 100;
        }
        GEN_RAISE(list_run(rs, li, s, t, pol));
        have_prev = true;
        ps = s;
        pe = t;
    }
    return E_OK;
}

int rast_line(raster_set *rs, const mat_shape_struc *shape, int pol)
{
    const mat_line_struc &line = shape->s.line;
    // Radius from the packed width; the cap type is read from the same word below.
    const int w = MAT_W_R(line.w);
    const mat_point_struc &a = line.seg.ps, &b = line.seg.pe;
    const bool axis = a.x == b.x || a.y == b.y;
    const long long xl = std::min(a.x, b.x), xh = std::max(a.x, b.x), yl = std::min(a.y, b.y), yh = std::max(a.y, b.y);
    // Square caps: an axis-parallel line becomes a box grown by w on every side, and any other
    // line is drawn from its outline.
    if (MAT_W_CAP(line.w) == MAT_CAP_SQUARE) {
        if (axis)
            GEN_RAISE(rast_box(rs, xl - w, yl - w, xh + w, yh + w, pol));
        else
            GEN_RAISE(rast_outline(rs, shape, pol));
        return E_OK;
    }
    if (!axis) {
        double ang = std::atan2(std::fabs((double)b.y - a.y), std::fabs((double)b.x - a.x));
        if (ang < NEAR_AXIS || ang > M_PI / 2 - NEAR_AXIS) {
            GEN_RAISE(rast_outline(rs, shape, pol));
            return E_OK;
        }
    }
    // Round caps: a circle at each end plus the body between them; the second circle is skipped
    // when the ends coincide.
    GEN_RAISE(rast_circle(rs, a.x, a.y, w, pol));
    if (!PT_EQ_INT(a, b))
        GEN_RAISE(rast_circle(rs, b.x, b.y, w, pol));
    // A horizontal or vertical body is a box without the caps' overhang; any other body is the
    // band.
    if (a.y == b.y)
        GEN_RAISE(rast_box(rs, xl, yl - w, xh, yh + w, pol));
    else if (a.x == b.x)
        GEN_RAISE(rast_box(rs, xl - w, yl, xh + w, yh, pol));
    else
        GEN_RAISE(rast_band(rs, line.seg, w, pol));
    return E_OK;
}

/* ---- Rasterising one shape into the working slice ---- */

/* The runs of a symbol map laid on the slice lines at the instance origin; a
 * run is positive when its polarity is the instance's. */
int rast_instance(raster_set *rs, const mat_raster_shape_struc *shape_p)
{
    const int sym = shape_p->s.sym.sym;
    // The instance must name a built map in this set's table.
    GEN_ASSERT(sym >= 0 && sym < rs->symbols.alloc_syms, MAT_RASTER_STATUS_ARG);
    const sym_map *map = &rs->symbols.sym_map_hdr[sym].map;
    GEN_ASSERT(map->valid, MAT_RASTER_STATUS_ARG);
    if (map->num_runs == 0)
        return E_OK;
    const long long R = rs->setup.resolution;
    const long long off = (long long)map->limits.y_min + shape_p->s.sym.y - rs->working_slice.y0;
    const long long base = off >= 0 ? off / R : -((-off + R - 1) / R);
    const int inst_pol = shape_p->polarity ? 1 : 0;
    const long long dx = shape_p->s.sym.x;
    const map_run *end_runs = map->runs + map->num_runs;
    // Starting at -base skips map lines above the slice; the loop ends at the slice's last line.
    for (int j = (int)std::max<long long>(0, -base); j < map->num_lines; j++) {
        const long long li = base + j;
        if (li >= rs->working_slice.num_lines)
            break;
        // line_index points at the line's marker; its runs follow until the next marker or the end
        // of the array.
        const map_run *runs = map->runs + map->line_index[j];
        GEN_ASSERT(runs >= map->runs && runs < end_runs && runs->start == MAP_MARKER, MAT_RASTER_STATUS_ARG);
        for (runs++; runs < end_runs && runs->start != MAP_MARKER; runs++) {
            // A map run is positive when its flag matches the instance polarity, so a negative
            // instance inverts every run. Example: flag 1 with instance polarity 0 gives 0.
            int pol = (int)(runs->flag & 1u) == inst_pol ? 1 : 0;
            int a = (int)std::max<long long>(runs->start + dx, -MAXINT);
            int b = (int)std::min<long long>(runs->end + dx, MAXINT);
            GEN_RAISE(list_run(rs, (int)li, a, b, pol));
        }
    }
    return E_OK;
}

int rast_shape(raster_set *rs, const mat_raster_shape_struc *shape_p)
{
    // Any kind other than 1 is a symbol instance.
    if (shape_p->kind != 1) {
        GEN_RAISE(rast_instance(rs, shape_p));
        return E_OK;
    }
    const mat_shape_struc &s = shape_p->s.shape;
    const int pol = shape_p->polarity ? 1 : 0;
    switch (s.type) {
    case MAT_SHAPE_RECT:
        GEN_RAISE(rast_box(rs, s.s.rect.pll.x, s.s.rect.pll.y, (long long)s.s.rect.pll.x + s.s.rect.w,
                           (long long)s.s.rect.pll.y + s.s.rect.h, pol));
        break;
    case MAT_SHAPE_SQUARE: {
        const mat_square_struc &q = s.s.square;
        GEN_RAISE(rast_box(rs, (long long)q.pc.x - q.r, (long long)q.pc.y - q.r, (long long)q.pc.x + q.r,
                           (long long)q.pc.y + q.r, pol));
        break;
    }
    case MAT_SHAPE_CIRCLE: GEN_RAISE(rast_circle(rs, s.s.circle.pc.x, s.s.circle.pc.y, s.s.circle.r, pol)); break;
    case MAT_SHAPE_LINE: GEN_RAISE(rast_line(rs, &s, pol)); break;
    case MAT_SHAPE_ARC: GEN_RAISE(rast_outline(rs, &s, pol)); break;
    case MAT_SHAPE_CONT: GEN_RAISE(rast_cont(rs, s.s.cont, pol)); break;
    // Polygons reach here already turned into contours by prepare_shape; any other type is an
    // argument error.
    default: MAT_FAIL("FALSE", MAT_RASTER_STATUS_ARG);
    }
    return E_OK;
}

int build_slice(raster_set *rs, int k)
{
    auto &ws = rs->working_slice;
    const int R = rs->setup.resolution, L = rs->setup.lines_per_slice;
    // Takes the next slice in order; next_line calls this only when k is a multiple of
    // lines_per_slice.
    raster_slice &slice = rs->slices[rs->next_slice++];
    ws.first_line = k;
    ws.y0 = rs->setup.limits.y_min + k * R;
    ws.y1 = (int)std::min<long long>((long long)ws.y0 + (long long)L * R, rs->setup.limits.y_max);
    // Lines left before y_max, at most L. Example: y_min 0, y_max 3000, R 10, L 256 gives slice 1
    // y0 = 2560 and min(256, 44 + 1) = 45 lines.
    ws.num_lines = (int)std::min<long long>(L, ((long long)rs->setup.limits.y_max - ws.y0) / R + 1);
    // All L entries are reset, not only num_lines, since a slice's line count can vary.
    for (int i = 0; i < L; i++)
        ws.lines[i] = {-1, -1, 0};
    ws.pool_num = 0;
    // Replays the slice's shapes in the group and x_min order that next_line sorted on first use.
    for (int i = 0; i < slice.count; i++)
        GEN_RAISE(rast_shape(rs, &rs->shapes[slice.shape_ind[i]].shape));
    return E_OK;
}

/* ---- Merging one scan line ---- */

/* Unites (positive) or subtracts (negative) the sorted group runs from the result. */
void apply_group(bool positive)
{
    // Sorts the group, then a positive group is merged with the result as two sorted lists,
    // joining runs that touch. Example: result [0,10) and [20,30) with group [5,25) gives [0,30).
    std::sort(group_runs.begin(), group_runs.end(),
              [](const merge_run &a, const merge_run &b) { return a.start < b.start; });
    added_runs.clear();
    if (positive) {
        size_t i = 0, j = 0;
        while (i < stat_out_runs.size() || j < group_runs.size()) {
            merge_run r;
            if (j >= group_runs.size() || (i < stat_out_runs.size() && stat_out_runs[i].start <= group_runs[j].start))
                r = stat_out_runs[i++];
            else
                r = group_runs[j++];
            if (!added_runs.empty() && r.start <= added_runs.back().end)
                added_runs.back().end = std::max(added_runs.back().end, r.end);
            else
                added_runs.push_back(r);
        }
    } else {
        /* Negative runs united first, then cut out. */
        std::vector<merge_run> &neg = group_runs;
        size_t n = 0;
        for (size_t k = 0; k < neg.size(); k++) {
            if (n > 0 && neg[k].start <= neg[n - 1].end)
                neg[n - 1].end = std::max(neg[n - 1].end, neg[k].end);
            else
                neg[n++] = neg[k];
        }
        neg.resize(n);
        size_t j = 0;
        for (const merge_run &r : stat_out_runs) {
            int s = r.start;
            // Result runs are sorted and disjoint, so j only moves forward past negatives that end
            // before s.
            while (j < neg.size() && neg[j].end <= s)
                j++;
            size_t k = j;
            while (k < neg.size() && neg[k].start < r.end) {
                if (neg[k].start > s)
                    added_runs.push_back({s, neg[k].start});
                s = std::max(s, neg[k].end);
                // Stops without advancing k, because the same negative may also cut the next
                // result run.
                if (neg[k].end >= r.end)
                    break;
                k++;
            }
            if (s < r.end)
                added_runs.push_back({s, r.end});
        }
    }
    // Swapping keeps both buffers' capacity for the next group.
    stat_out_runs.swap(added_runs);
    group_runs.clear();
}

/* mat__raster_merge_line: the pool runs of line li applied in list order,
 * positives united and negatives subtracted, into the output line. */
int merge_line(raster_set *rs, int li)
{
    auto &ws = rs->working_slice;
    const slice_line &l = ws.lines[li];
    stat_out_runs.clear();
    group_runs.clear();
    int pol = -1;
    // Walks the line's list in insertion order; consecutive runs of one polarity form a group that
    // is applied at once.
    unsigned idx = l.num > 0 ? (unsigned)l.first : LINK_END;
    for (int n = 0; n < l.num && idx != LINK_END; n++) {
        const pool_run &r = ws.run_pool[idx];
        int p = (int)(r.link & 1u);
        // A polarity change flushes the group. Example: +[0,10), -[3,5), +[4,6) gives [0,10), then
        // [0,3) and [5,10), then [0,3) and [4,10).
        if (p != pol && pol != -1)
            apply_group(pol == 1);
        pol = p;
        group_runs.push_back({r.start, r.end});
        idx = r.link >> 1;
    }
    if (pol != -1)
        apply_group(pol == 1);
    mat_raster_line_struc &out = rs->line;
    std::vector<merge_run> comp;
    const std::vector<merge_run> *src = &stat_out_runs;
    // With positive_runs 0, the output is the uncovered gaps within [x_min, x_max] instead of the
    // covered runs.
    if (!rs->setup.positive_runs) {
        int x = rs->setup.limits.x_min;
        for (const merge_run &r : stat_out_runs) {
            if (r.start > x)
                comp.push_back({x, r.start});
            x = std::max(x, r.end);
        }
        if (x < rs->setup.limits.x_max)
            comp.push_back({x, rs->setup.limits.x_max});
        src = &comp;
    }
    int n = (int)src->size();
    // The output buffer belongs to the set, grows to max(n, 2*alloc), and is reused on every line.
    if (n > out.alloc_runs) {
        int na = std::max(n, out.alloc_runs * 2);
        void *_new_buf = GEN_REALLOC(out.runs, sizeof(mat_raster_run_struc) * (size_t)na);
        GEN_ASSERT(L_PTR(_new_buf), MAT_RASTER_STATUS_ALLOC);
        out.runs = (mat_raster_run_struc *)_new_buf;
        out.alloc_runs = na;
    }
    for (int i = 0; i < n; i++)
        out.runs[i] = {(*src)[i].start, (*src)[i].end};
    out.num_runs = n;
    out.y = line_centre(rs, li);
    return E_OK;
}

/* ---- Adding shapes ---- */

/* The shape as it is rasterised: size floors applied, polygons made contours.
 * *drop_p when it takes no part. */
int prepare_shape(raster_set *rs, mat_raster_shape_struc *sh, int *drop_p)
{
    *drop_p = 0;
    // Works on the caller's copy only. Radii or half sizes below R/4 drop the shape, and those
    // below R/2 are raised to R/2. Example: with R 100, radius 20 drops and 40 becomes 50.
    const int R = rs->setup.resolution;
    mat_shape_struc &s = sh->s.shape;
    switch (s.type) {
    case MAT_SHAPE_LINE:
    case MAT_SHAPE_ARC: {
        int32_t &w = s.type == MAT_SHAPE_LINE ? s.s.line.w : s.s.arc.w;
        int r = MAT_W_R(w);
        if (r < R / 4) {
            *drop_p = 1;
            return E_OK;
        }
        if (r < R / 2)
            w = MAT_W_MAKE(R / 2, MAT_W_CAP(w));
        if (s.type == MAT_SHAPE_LINE) {
            mat_seg_struc &g = s.s.line.seg;
            // Ends closer than R in x, but not equal, are snapped to their midpoint, which makes
            // such lines exactly axis-parallel. Example: x 100 and 150 with R 100 both become 125.
            if (g.ps.x != g.pe.x && std::abs((long long)g.ps.x - g.pe.x) < R)
                g.ps.x = g.pe.x = (int)(((long long)g.ps.x + g.pe.x) / 2);
            if (g.ps.y != g.pe.y && std::abs((long long)g.ps.y - g.pe.y) < R)
                g.ps.y = g.pe.y = (int)(((long long)g.ps.y + g.pe.y) / 2);
        }
        break;
    }
    case MAT_SHAPE_CIRCLE:
    case MAT_SHAPE_SQUARE: {
        int32_t &r = s.type == MAT_SHAPE_CIRCLE ? s.s.circle.r : s.s.square.r;
        if (r < R / 4) {
            *drop_p = 1;
            return E_OK;
        }
        r = std::max(r, R / 2);
        break;
    }
    case MAT_SHAPE_RECT: {
        mat_rect_struc &t = s.s.rect;
        // A side below R/2 drops the rectangle; a side below R is widened to R about its old
        // centre.
        if (t.w < R / 2 || t.h < R / 2) {
            *drop_p = 1;
            return E_OK;
        }
        if (t.w < R) {
            t.pll.x -= (R - t.w) / 2;
            t.w = R;
        }
        if (t.h < R) {
            t.pll.y -= (R - t.h) / 2;
            t.h = R;
        }
        break;
    }
    case MAT_SHAPE_CONT: {
        // A contour with no polygon drops; otherwise the set keeps its own copy, which free_set
        // frees.
        GEN_ASSERT(L_PTR(s.s.cont) && C_LEGAL_CP(s.s.cont), MAT_RASTER_STATUS_ARG);
        int npoly = 0;
        GEN_RAISE(mat__cont_npoly(s.s.cont, &npoly));
        if (npoly == 0) {
            *drop_p = 1;
            return E_OK;
        }
        mat_cont_struc *dup = NULL;
        GEN_RAISE(mat__cont_dup(s.s.cont, &dup, __FILE__, __LINE__));
        s.s.cont = dup;
        break;
    }
    case MAT_SHAPE_POLY: {
        /* Rasterised as the polygon through its points. */
        if (s.s.poly.num_p < 3) {
            *drop_p = 1;
            return E_OK;
        }
        GEN_ASSERT(L_PTR(s.s.poly.p), MAT_RASTER_STATUS_ARG);
        mat_poly_struc *poly = NULL;
        GEN_RAISE(mat__cont_points_to_poly(s.s.poly.p, s.s.poly.num_p, 0, &poly));
        s.type = MAT_SHAPE_CONT;
        s.s.cont = poly;
        break;
    }
    // Other types pass unchanged; rast_shape rejects types it cannot draw.
    default: break;
    }
    return E_OK;
}

int add_to_slice(raster_slice *slice, int ind)
{
    if (slice->count >= slice->alloc) {
        // Grows by half the count, but by at least 100 entries.
        int n = slice->alloc + std::max(slice->count / 2, 100);
        void *_new_buf = GEN_REALLOC(slice->shape_ind, sizeof(int) * (size_t)n);
        GEN_ASSERT(L_PTR(_new_buf), MAT_RASTER_STATUS_ALLOC);
        slice->shape_ind = (int *)_new_buf;
        slice->alloc = n;
    }
    slice->shape_ind[slice->count++] = ind;
    return E_OK;
}

} // namespace

/* mat__raster_open
 *     A new raster set from the settings; its handle at *rsd_p. */
int mat__raster_open(const mat_raster_setup_struc *setup_st, int *rsd_p)
{
    GEN_ASSERT(L_PTR(setup_st) && L_PTR(rsd_p), MAT_RASTER_STATUS_ARG);
    // The resolution is a divisor throughout, hence must be nonzero.
    GEN_ASSERT(setup_st->resolution != 0, MAT_RASTER_STATUS_ARG);
    int d = 0;
    // Reuses the first free slot; if there is none, the table grows by 5 zeroed slots.
    while (d < g_num_sets && g_sets[d]->in_use)
        d++;
    if (d == g_num_sets) {
        void *_new_buf = GEN_REALLOC(g_sets, sizeof(raster_set *) * (size_t)(g_num_sets + 5));
        GEN_ASSERT(L_PTR(_new_buf), MAT_RASTER_STATUS_ALLOC);
        g_sets = (raster_set **)_new_buf;
        const int end = g_num_sets + 5;
        for (int i = g_num_sets; i < end; i++) {
            g_sets[i] = (raster_set *)GEN_CALLOC(1, sizeof(raster_set));
            GEN_ASSERT(L_PTR(g_sets[i]), MAT_RASTER_STATUS_ALLOC);
            // The count is raised slot by slot, so a failed allocation leaves only allocated slots
            // counted.
            g_num_sets = i + 1;
        }
    }
    raster_set *rs = g_sets[d];
    std::memset(rs, 0, sizeof(*rs));
    rs->handle = MAT_RASTER_RSD_BASE + d;
    rs->setup = *setup_st;
    if (rs->setup.lines_per_slice <= 0)
        rs->setup.lines_per_slice = 256;
    if (rs->setup.shapes_hint <= 0)
        rs->setup.shapes_hint = 1000;
    rs->cur_line = -1;
    const long long R = rs->setup.resolution, L = rs->setup.lines_per_slice;
    const long long h = (long long)rs->setup.limits.y_max - rs->setup.limits.y_min;
    // Slices are ceil(height / (R*L)), at least 1. Example: height 3000, R 10, L 256 gives 2.
    rs->num_slices = (int)std::max<long long>(1, (h + R * L - 1) / (R * L));
    const int per_slice = rs->setup.shapes_hint / rs->num_slices + 100;
    // Allocation failures are collected in ok, and one free_set call releases whatever was
    // allocated.
    bool ok = true;
    rs->circles.circles = (raster_circle *)GEN_CALLOC(CIRCLE_CLASSES, sizeof(raster_circle));
    ok = ok && L_PTR(rs->circles.circles);
    if (ok)
        rs->circles.alloc = CIRCLE_CLASSES;
    rs->shapes = (raster_shape_entry *)GEN_MALLOC(sizeof(raster_shape_entry) * (size_t)rs->setup.shapes_hint);
    ok = ok && L_PTR(rs->shapes);
    if (ok)
        rs->alloc_shapes = rs->setup.shapes_hint;
    rs->slices = (raster_slice *)GEN_CALLOC(rs->num_slices, sizeof(raster_slice));
    if (!L_PTR(rs->slices)) {
        rs->slices = NULL;
        rs->num_slices = 0;
        ok = false;
    }
    for (int i = 0; ok && i < rs->num_slices; i++) {
        rs->slices[i].shape_ind = (int *)GEN_MALLOC(sizeof(int) * (size_t)per_slice);
        ok = L_PTR(rs->slices[i].shape_ind);
        if (ok)
            rs->slices[i].alloc = per_slice;
    }
    rs->working_slice.lines = (slice_line *)GEN_MALLOC(sizeof(slice_line) * (size_t)L);
    ok = ok && L_PTR(rs->working_slice.lines);
    // Example: hint 1000 over one slice gives per_slice 1100; 1100 * 256 = 281600, capped to
    // 100000.
    const int pool = (int)std::min<long long>((long long)per_slice * L, POOL_MAX_AT_OPEN);
    rs->working_slice.run_pool = (pool_run *)GEN_MALLOC(sizeof(pool_run) * (size_t)pool);
    ok = ok && L_PTR(rs->working_slice.run_pool);
    if (ok)
        rs->working_slice.pool_alloc = pool;
    if (!ok) {
        gen__log_report("INTERNAL", "(" "L_PTR(_new_buf)" ") at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        free_set(rs);
        return MAT_RASTER_STATUS_ALLOC;
    }
    rs->handle = MAT_RASTER_RSD_BASE + d;
    rs->in_use = 1;
    *rsd_p = rs->handle;
    // Private sets skip dumping; among public sets, only the newest one keeps the dump.
    if (!g_private_open) {
        mat__raster_dump_open();
        rs->dumping = mat__raster_dump_active();
        for (int i = 0; i < g_num_sets; i++)
            if (i != d)
                g_sets[i]->dumping = 0;
    }
    return E_OK;
}

/* mat__raster_add_shape
 *     Adds one shape; allowed only before the first line is asked for. Shapes
 *     too small take no part, small ones are widened. */
int mat__raster_add_shape(int rsd, const mat_raster_shape_struc *shape_p)
{
    GEN_ASSERT(LEGAL_RS(rsd) && L_PTR(shape_p), MAT_RASTER_STATUS_ARG);
    raster_set *rs = rs_of(rsd);
    GEN_ASSERT(rs->in_use, MAT_RASTER_STATUS_ARG);
    // Shapes can no longer be added once reading has started.
    GEN_ASSERT(rs->cur_line == -1, MAT_RASTER_STATUS_ARG);
    const sym_map *map = NULL;
    if (shape_p->kind != 1) {
        GEN_ASSERT(shape_p->s.sym.sym >= 0 && shape_p->s.sym.sym < rs->symbols.alloc_syms &&
                       rs->symbols.sym_map_hdr[shape_p->s.sym.sym].map.valid,
                   MAT_RASTER_STATUS_ARG);
        map = &rs->symbols.sym_map_hdr[shape_p->s.sym.sym].map;
    }
    // prepare_shape edits only this copy, and only for plain shapes; instances are stored as
    // given.
    mat_raster_shape_struc sh = *shape_p;
    int drop = 0;
    if (map == NULL)
        GEN_RAISE(prepare_shape(rs, &sh, &drop));
    if (drop)
        return E_OK;
    /* An instance takes its map's polarity, inverted when it is negative; a
     * mixed one (2) opens a group of its own. */
    int pol = sh.polarity ? 1 : 0;
    if (map != NULL)
        pol = map->polarity == 2 ? 2 : (sh.polarity ? map->polarity : 1 - map->polarity);
    // Opens a new group on a polarity change or for any mixed instance. Example: polarities 1, 1,
    // 0, 2, 2 get groups 0, 0, 1, 2, 3.
    if (rs->num_shapes > 0 && (pol != rs->last_polarity || pol == 2))
        rs->group++;
    rs->last_polarity = (char)pol;
    mat_limits_struc lim;
    int st = E_OK;
    if (map == NULL) {
        st = mat__trans_shape_limits(&sh.s.shape, &lim);
    } else if (map->num_runs == 0) {
        // An empty map takes a point at the instance origin; otherwise its limits are shifted by
        // the origin and clamped to plus or minus MAXINT.
        lim = {sh.s.sym.x, sh.s.sym.y, sh.s.sym.x, sh.s.sym.y};
    } else {
        auto mv = [](int a, int d) { return (int)std::max<long long>(-MAXINT, std::min<long long>(MAXINT, (long long)a + d)); };
        lim = {mv(map->limits.x_min, sh.s.sym.x), mv(map->limits.y_min, sh.s.sym.y), mv(map->limits.x_max, sh.s.sym.x),
               mv(map->limits.y_max, sh.s.sym.y)};
    }
    if (st == E_OK && rs->num_shapes >= rs->alloc_shapes) {
        int n = rs->alloc_shapes + grow_size(rs->alloc_shapes, rs->num_shapes, 2000);
        void *_new_buf = GEN_REALLOC(rs->shapes, sizeof(raster_shape_entry) * (size_t)n);
        if (L_PTR(_new_buf)) {
            rs->shapes = (raster_shape_entry *)_new_buf;
            rs->alloc_shapes = n;
        } else {
            gen__log_report("INTERNAL", "(" "L_PTR(rs->shapes)" ") at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
            st = MAT_RASTER_STATUS_ALLOC;
        }
    }
    if (st != E_OK) {
        // On failure, frees the contour copy that prepare_shape made, so the caller's contour is
        // untouched.
        if (map == NULL && sh.s.shape.type == MAT_SHAPE_CONT)
            mat__cont_free(sh.s.shape.s.cont);
        GEN_RAISE(st);
    }
    const int ind = rs->num_shapes++;
    rs->shapes[ind] = {rs->group, lim, sh};
    const long long RL = (long long)rs->setup.resolution * rs->setup.lines_per_slice;
    const long long ymin = rs->setup.limits.y_min;
    // Lists the shape in slices floor((y_min - ymin)/RL) up to ceil((y_max - ymin)/RL). Example:
    // RL 2560 and y 2000..3000 give slices 0 and 1.
    long long s0 = std::max<long long>(0, ((long long)lim.y_min - ymin) / RL);
    long long hi = (long long)lim.y_max - ymin;
    long long s1 = std::min<long long>(hi <= 0 ? 0 : (hi + RL - 1) / RL, rs->num_slices);
    for (long long s = s0; s < s1; s++)
        GEN_RAISE(add_to_slice(&rs->slices[s], ind));
    return E_OK;
}

/* mat__raster_next_line
 *     The next scan line at *line_p (owned by the set), NULL once the window
 *     is exhausted. */
int mat__raster_next_line(int rsd, mat_raster_line_struc **line_p)
{
    GEN_ASSERT(LEGAL_RS(rsd) && L_PTR(line_p), MAT_RASTER_STATUS_ARG);
    raster_set *rs = rs_of(rsd);
    GEN_ASSERT(rs->in_use, MAT_RASTER_STATUS_ARG);
    *line_p = NULL;
    // On the first call, writes the dump if active, then stable-sorts each slice by group and
    // x_min, so equal keys keep insertion order.
    if (rs->cur_line == -1) {
        if (rs->dumping) {
            for (int i = 0; i < rs->num_shapes; i++)
                mat__raster_dump_shape(&rs->shapes[i].shape);
            mat__raster_dump_close();
            rs->dumping = 0;
        }
        for (int s = 0; s < rs->num_slices; s++) {
            raster_slice &slice = rs->slices[s];
            const raster_shape_entry *shapes = rs->shapes;
            std::stable_sort(slice.shape_ind, slice.shape_ind + slice.count, [shapes](int a, int b) {
                if (shapes[a].group != shapes[b].group)
                    return shapes[a].group < shapes[b].group;
                return shapes[a].lim.x_min < shapes[b].lim.x_min;
            });
        }
        rs->cur_line = 0;
    }
    const int k = rs->cur_line;
    const long long R = rs->setup.resolution, L = rs->setup.lines_per_slice;
    // Past y_max the line is NULL with success, and cur_line stays put, so later calls also return
    // NULL.
    if ((long long)rs->setup.limits.y_min + k * R > rs->setup.limits.y_max)
        return E_OK;
    // Each slice boundary builds the next slice before its first line is merged.
    if (k % L == 0) {
        if (rs->next_slice >= rs->num_slices)
            return E_OK;
        GEN_RAISE(build_slice(rs, k));
    }
    const int li = k - rs->working_slice.first_line;
    if (li >= rs->working_slice.num_lines)
        return E_OK;
    GEN_RAISE(merge_line(rs, li));
    rs->cur_line++;
    *line_p = &rs->line;
    return E_OK;
}

/* mat__raster_close
 *     Frees everything the set owns and frees its descriptor. */
int mat__raster_close(int rsd)
{
    GEN_ASSERT(LEGAL_RS(rsd), MAT_RASTER_STATUS_ARG);
    raster_set *rs = rs_of(rsd);
    GEN_ASSERT(rs->in_use, MAT_RASTER_STATUS_ARG);
    // A set closed before any line was read still has its dump open.
    if (rs->dumping)
        mat__raster_dump_close();
    free_set(rs);
    return E_OK;
}

/* ---- Symbol maps ---- */

namespace {

/* The map builder's run array and line index, handed over to each finished map. */
std::vector<map_run> g_map_runs;
// Entry index of each map line's marker in g_map_runs.
std::vector<int> g_map_lines;
/* The line intersection's buffer. */
mat_raster_run_struc *g_and_runs = NULL;
// Grows by 1056 entries and is kept across calls.
int g_and_alloc = 0;

/* Opens a private set over the symbol's limits and adds its shapes, inverted
 * when invert is set. */
int open_private(const raster_set *parent, const mat_raster_sym_shapes_struc *ss, int invert, int *rsd_p)
{
    mat_raster_setup_struc st = parent->setup;
    st.limits = ss->limits;
    // One slice covers the whole symbol height, since lines_per_slice exceeds height / R. Example:
    // height 95, R 10 gives 11 lines.
    st.lines_per_slice = (ss->limits.y_max - ss->limits.y_min) / st.resolution + 2;
    st.shapes_hint = std::max(1, ss->num_shapes);
    st.positive_runs = 1;
    // Tells mat__raster_open that this is a private set, so it skips dumping.
    g_private_open = 1;
    int status = mat__raster_open(&st, rsd_p);
    g_private_open = 0;
    GEN_RAISE(status);
    for (int i = 0; i < ss->num_shapes; i++) {
        mat_raster_shape_struc sh = ss->shapes[i];
        // Flips polarities, so this set's covered area is where negative shapes win.
        if (invert)
            sh.polarity = sh.polarity ? 0 : 1;
        status = mat__raster_add_shape(*rsd_p, &sh);
        if (status != E_OK) {
            // On failure the half-built set is closed and *rsd_p is set to -1.
            mat__raster_close(*rsd_p);
            *rsd_p = -1;
            GEN_RAISE(status);
        }
    }
    return E_OK;
}

/* The positive runs of one line and the negative runs of the other merged
 * by start behind a marker, a positive run before a negative one. */
void map_line(const mat_raster_line_struc *line, const mat_raster_line_struc *neg_line)
{
    // Marker first, then both lines' runs in start order; ties put the positive run first.
    g_map_lines.push_back((int)g_map_runs.size());
    g_map_runs.push_back({MAP_MARKER, MAP_MARKER, 0u});
    int i = 0, j = 0;
    const int ni = line->num_runs, nj = neg_line != NULL ? neg_line->num_runs : 0;
    while (i < ni || j < nj) {
        if (j >= nj || (i < ni && line->runs[i].start <= neg_line->runs[j].start)) {
            g_map_runs.push_back({line->runs[i].start, line->runs[i].end, 1u});
            i++;
        } else {
            g_map_runs.push_back({neg_line->runs[j].start, neg_line->runs[j].end, 0u});
            j++;
        }
    }
}

int map_lines(int pos_rsd, int neg_rsd)
{
    // Reads both private sets in lockstep; they share limits and resolution, so they must end on
    // the same call.
    const int neg_exists = neg_rsd >= 0;
    for (;;) {
        mat_raster_line_struc *line = NULL, *neg_line = NULL;
        GEN_RAISE(mat__raster_next_line(pos_rsd, &line));
        if (neg_exists)
            GEN_RAISE(mat__raster_next_line(neg_rsd, &neg_line));
        if (line == NULL) {
            GEN_ASSERT(!neg_exists || neg_line == NULL, MAT_RASTER_STATUS_ARG);
            return E_OK;
        }
        GEN_ASSERT(L_PTR(line) && (L_PTR(neg_line) || !neg_exists), MAT_RASTER_STATUS_ARG);
        map_line(line, neg_line);
    }
}

/* mat__raster_sym_map: rasterises one symbol into its map. */
int build_map(raster_set *rs, const mat_raster_sym_shapes_struc *ss, sym_map *map)
{
    GEN_ASSERT(L_PTR(ss) && L_PTR(map) && L_PTR(rs), MAT_RASTER_STATUS_ARG);
    GEN_ASSERT(!map->valid, MAT_RASTER_STATUS_ARG);
    GEN_ASSERT(ss->num_shapes <= 0 || L_PTR(ss->shapes), MAT_RASTER_STATUS_ARG);
    const int R = rs->setup.resolution;
    std::memset(map, 0, sizeof(*map));
    map->limits = ss->limits;
    map->polarity = 1;
    const long long w = (long long)ss->limits.x_max - ss->limits.x_min;
    const long long h = (long long)ss->limits.y_max - ss->limits.y_min;
    // A symbol narrower or shorter than R gets a valid empty map with polarity 1.
    if (w < R || h < R) {
        map->valid = 1;
        return E_OK;
    }
    int any_pos = 0, any_neg = 0;
    for (int i = 0; i < ss->num_shapes; i++) {
        if (ss->shapes[i].polarity)
            any_pos = 1;
        else
            any_neg = 1;
    }
    int pos_rsd = -1, neg_rsd = -1;
    // The positive set always exists and subtracts negative shapes in order; the inverted set is
    // opened only when there is a negative shape.
    GEN_RAISE(open_private(rs, ss, 0, &pos_rsd));
    int status = E_OK;
    if (any_neg)
        status = open_private(rs, ss, 1, &neg_rsd);
    g_map_runs.clear();
    g_map_lines.clear();
    if (status == E_OK)
        status = map_lines(pos_rsd, neg_rsd);
    // Both private sets are closed whatever the status.
    mat__raster_close(pos_rsd);
    if (neg_rsd >= 0)
        mat__raster_close(neg_rsd);
    GEN_RAISE(status);
    // 0 when all shapes are negative, 1 when all are positive, 2 when mixed.
    map->polarity = any_neg ? (any_pos ? 2 : 0) : 1;
    map->num_lines = (int)g_map_lines.size();
    // Only markers means no covered run: the map stays valid and empty, with num_runs 0.
    if (g_map_runs.size() == g_map_lines.size()) { /* markers only: no run at all */
        map->num_lines = 0;
        map->valid = 1;
        return E_OK;
    }
    // Exact-size copies owned by the map and freed by free_maps.
    map->runs = (map_run *)GEN_MALLOC(sizeof(map_run) * g_map_runs.size());
    map->line_index = (int *)GEN_MALLOC(sizeof(int) * std::max<size_t>(1, g_map_lines.size()));
    if (!L_PTR(map->runs) || !L_PTR(map->line_index)) {
        if (L_PTR(map->runs))
            GEN_FREE(map->runs);
        if (L_PTR(map->line_index))
            GEN_FREE(map->line_index);
        map->runs = NULL;
        map->line_index = NULL;
        map->num_lines = 0;
        MAT_FAIL("L_PTR(_new_buf)", MAT_RASTER_STATUS_ALLOC);
    }
    std::memcpy(map->runs, g_map_runs.data(), sizeof(map_run) * g_map_runs.size());
    std::memcpy(map->line_index, g_map_lines.data(), sizeof(int) * g_map_lines.size());
    map->num_runs = (int)g_map_runs.size();
    map->valid = 1;
    return E_OK;
}

/* Grows the symbol table to at least n map headers, the new ones empty. */
int grow_maps(raster_set *rs, int n)
{
    if (n <= rs->symbols.alloc_syms)
        return E_OK;
    void *_new_buf = GEN_REALLOC(rs->symbols.sym_map_hdr, sizeof(sym_map_hdr_struc) * (size_t)n);
    GEN_ASSERT(L_PTR(_new_buf), MAT_RASTER_STATUS_ALLOC);
    rs->symbols.sym_map_hdr = (sym_map_hdr_struc *)_new_buf;
    std::memset(rs->symbols.sym_map_hdr + rs->symbols.alloc_syms, 0,
                sizeof(sym_map_hdr_struc) * (size_t)(n - rs->symbols.alloc_syms));
    rs->symbols.alloc_syms = n;
    return E_OK;
}

} // namespace

/* mat__raster_add_symbol
 *     Rasterises one symbol into the run map of its number; the table of
 *     maps starts at 50 and grows by 10. A number mapped already is refused. */
int mat__raster_add_symbol(int rsd, const mat_raster_sym_shapes_struc *sym_shape)
{
    GEN_ASSERT(LEGAL_RS(rsd) && L_PTR(sym_shape), MAT_RASTER_STATUS_ARG);
    raster_set *rs = rs_of(rsd);
    GEN_ASSERT(rs->in_use && rs->cur_line == -1 && sym_shape->sym >= 0, MAT_RASTER_STATUS_ARG);
    // The first table has max(50, sym + 1) headers; a later one grows by 10 or to sym + 1.
    if (rs->symbols.alloc_syms == 0)
        GEN_RAISE(grow_maps(rs, std::max(50, sym_shape->sym + 1)));
    else if (sym_shape->sym >= rs->symbols.alloc_syms)
        GEN_RAISE(grow_maps(rs, std::max(rs->symbols.alloc_syms + 10, sym_shape->sym + 1)));
    GEN_ASSERT(sym_shape->sym < rs->symbols.alloc_syms, MAT_RASTER_STATUS_ARG);
    if (rs->dumping)
        mat__raster_dump_symbol(sym_shape);
    GEN_RAISE(build_map(rs, sym_shape, &rs->symbols.sym_map_hdr[sym_shape->sym].map));
    return E_OK;
}

/* mat__raster_add_symbols
 *     A table of num_syms maps, filled from num_shapes symbol records, each
 *     of a number below num_syms. */
int mat__raster_add_symbols(int rsd, int num_syms, int num_shapes, const mat_raster_sym_shapes_struc *sym_shapes)
{
    // Every record's number is checked below num_syms before the table grows.
    GEN_ASSERT(LEGAL_RS(rsd) && L_PTR(sym_shapes) && num_shapes >= num_syms, MAT_RASTER_STATUS_ARG);
    raster_set *rs = rs_of(rsd);
    GEN_ASSERT(rs->in_use && rs->cur_line == -1, MAT_RASTER_STATUS_ARG);
    for (int i = 0; i < num_shapes; i++) {
        const int sym = sym_shapes[i].sym;
        GEN_ASSERT(sym < num_syms, MAT_RASTER_STATUS_ARG);
    }
    // Grows the table exactly to num_syms with zeroed headers.
    if (num_syms > rs->symbols.alloc_syms) {
        void *_new_buf = GEN_REALLOC(rs->symbols.sym_map_hdr, sizeof(sym_map_hdr_struc) * (size_t)num_syms);
        if (!L_PTR(_new_buf))
            MAT_FAIL("L_PTR(rs->symbols.sym_map_hdr)", MAT_RASTER_STATUS_ALLOC);
        rs->symbols.sym_map_hdr = (sym_map_hdr_struc *)_new_buf;
        std::memset(rs->symbols.sym_map_hdr + rs->symbols.alloc_syms, 0,
                    sizeof(sym_map_hdr_struc) * (size_t)(num_syms - rs->symbols.alloc_syms));
        rs->symbols.alloc_syms = num_syms;
    }
    for (int i = 0; i < num_shapes; i++) {
        // Maps built for earlier records stay in place when a later record fails.
        GEN_ASSERT(sym_shapes[i].sym >= 0, MAT_RASTER_STATUS_ARG);
        if (rs->dumping)
            mat__raster_dump_symbol(&sym_shapes[i]);
        GEN_RAISE(build_map(rs, &sym_shapes[i], &rs->symbols.sym_map_hdr[sym_shapes[i].sym].map));
    }
    return E_OK;
}

/* mat__raster_lines_and
 *     The runs common to both lines, in a new run array of *int_line_p. */
int mat__raster_lines_and(const mat_raster_line_struc *line1_p, const mat_raster_line_struc *line2_p,
                          mat_raster_line_struc *int_line_p)
{
    GEN_ASSERT(L_PTR(line1_p) && L_PTR(line2_p) && L_PTR(int_line_p), MAT_RASTER_STATUS_ARG);
    int n = 0, i = 0, j = 0;
    // Two-pointer intersection of sorted disjoint runs, advancing whichever run ends first.
    // Example: [0,10) and [20,30) with [5,25) give [5,10) and [20,25).
    while (i < line1_p->num_runs && j < line2_p->num_runs) {
        const mat_raster_run_struc &a = line1_p->runs[i], &b = line2_p->runs[j];
        const int cs = std::max(a.start, b.start), ce = std::min(a.end, b.end);
        if (cs < ce) {
            if (n >= g_and_alloc) {
                void *_new_buf = GEN_REALLOC(g_and_runs, sizeof(mat_raster_run_struc) * (size_t)(g_and_alloc + 1056));
                GEN_ASSERT(L_PTR(_new_buf), MAT_RASTER_STATUS_ALLOC);
                g_and_runs = (mat_raster_run_struc *)_new_buf;
                g_and_alloc += 1056;
            }
            g_and_runs[n++] = {cs, ce};
        }
        if (a.end < b.end)
            i++;
        else
            j++;
    }
    // A new array that the caller owns, of at least one entry even when nothing overlaps.
    int_line_p->runs = (mat_raster_run_struc *)GEN_MALLOC(sizeof(mat_raster_run_struc) * (size_t)std::max(1, n));
    if (!L_PTR(int_line_p->runs)) {
        int_line_p->runs = NULL;
        MAT_FAIL("L_PTR (int_line_p->runs)", MAT_RASTER_STATUS_ARG);
    }
    if (n > 0)
        std::memcpy(int_line_p->runs, g_and_runs, sizeof(mat_raster_run_struc) * (size_t)n);
    // The array is exactly n long; y is taken from the first line.
    int_line_p->num_runs = int_line_p->alloc_runs = n;
    int_line_p->y = line1_p->y;
    return E_OK;
}
