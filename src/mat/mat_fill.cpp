/* mat_fill.cpp
 *     Settings of the surface fill: the default tables, the setup for a unit
 *     system, the rounding of aperture sizes onto the aperture grid and the
 *     200-unit metric grid; and the stroke container with its line, arc and
 *     chord appends. */
#include "mat.h"

#include <cmath>
#include <cstring>
#include <vector>

/* ---- Module state ---- */

const fill_setup mat_fill_imperial_setup = {1, {30, 30, 10000, 30}, 0, 1270, 1270, 79, 127000, 1270, 127000, 1270, 0};
const fill_setup mat_fill_metric_setup = {1, {30, 30, 10000, 30}, 0, 1800, 1270, 200, 127000, 1800, 127000, 1270, 0};

const fill_setup *mat_fill_cur_setup = &mat_fill_imperial_setup;

static int metric_flag = 0;

static int32_t fixed_rounds_tab[MAX_FIXED_NUM];
static int32_t fixed_squares_tab[MAX_FIXED_NUM];
static int fixed_num_rounds = 0;
static int fixed_num_squares = 0;

#define METRIC_GRID 200
#define FILL_ARC_GROW 1000

static void install_default_setup(void)
{
    mat_fill_cur_setup = metric_flag ? &mat_fill_metric_setup : &mat_fill_imperial_setup;
}

/* ---- Setup ---- */

/* mat__fill_setup_init
 *     Fills a setup with the defaults of a unit system (1 or 3 metric, any
 *     other value imperial).
 * Returns 0, or 22001 for a missing record. */
int mat__fill_setup_init(fill_setup *fill_setup, int units)
{
    GEN_ASSERT(L_PTR(fill_setup), MAT_FILL_STATUS_ARG);
    *fill_setup = mat_fill_imperial_setup;
    int s;
    if (units == 1 || units == 3) {
        s = 10000;
        fill_setup->tolerance = 1600;
    } else {
        s = 10160;
        fill_setup->tolerance = 10160;
    }
    fill_setup->overlap = fill_setup->accuracy = s / 4;
    fill_setup->min_round = fill_setup->min_square = s / 2;
    fill_setup->max_round = fill_setup->max_square = 64 * s;
    return E_OK;
}

/* mat__fill_min_aperture
 *     The smallest aperture of a cap (0 round, 1 square) under the current setup.
 * Fills *r; returns 0, or 22001. */
int mat__fill_min_aperture(int *r, int cap)
{
    const struct fill_setup *fill_setup = mat_fill_cur_setup;
    GEN_ASSERT(L_PTR(r), MAT_FILL_STATUS_ARG);
    if (cap == MAT_CAP_ROUND) {
        GEN_ASSERT(fill_setup->min_round > 0, MAT_FILL_STATUS_ARG);
        *r = fill_setup->min_round;
    } else if (cap == MAT_CAP_SQUARE) {
        GEN_ASSERT(fill_setup->min_square > 0, MAT_FILL_STATUS_ARG);
        *r = fill_setup->min_square;
    } else {
        MAT_FAIL("cap != cap", MAT_FILL_STATUS_ARG);
    }
    return E_OK;
}

void mat__fill_metric_grid(int size, int *lower_p, int *upper_p)
{
    *lower_p = size / METRIC_GRID * METRIC_GRID;
    *upper_p = *lower_p + METRIC_GRID;
}

static int metric_up(int size)
{
    int lo, hi;
    mat__fill_metric_grid(size, &lo, &hi);
    return lo == size ? size : hi;
}

static int metric_down(int size)
{
    int lo, hi;
    mat__fill_metric_grid(size, &lo, &hi);
    return lo;
}

static long long dist_ll(long long a, long long b)
{
    return a > b ? a - b : b - a;
}

/* mat__fill_aperture_setup
 *     Rounds a wanted radius onto the aperture grid of a setup in a direction
 *     (-2, -1 down, 0 nearest, 1, 2 up) and clamps it into the range of the cap.
 * Fills *r; returns 0, or 22001 for a bad setup or direction. */
int mat__fill_aperture_setup(int *r, int dir, int size, int cap, const fill_setup *fill_setup)
{
    GEN_ASSERT(L_PTR(fill_setup), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(L_PTR(r) && (fill_setup->max_square > fill_setup->min_square || fill_setup->max_square == 0) &&
                   fill_setup->max_round > fill_setup->min_round && fill_setup->min_square >= 0 &&
                   fill_setup->min_round > 0,
               MAT_FILL_STATUS_ARG);
    if (dir < -2 || dir > 2)
        MAT_FAIL("dir != dir", MAT_FILL_STATUS_ARG);
    const int d = size;
    const int T = fill_setup->tolerance;
    int g = d < T / 8 ? T / 16 : d < T / 2 ? T / 8 : T / 2;
    if (g < 1) /* a tolerance below 16 has no grid: round onto units */
        g = 1;
    const long long lo = (long long)g * (d / g), hi = lo + g;
    long long v;
    if (dir < 0)
        v = lo;
    else if (dir == 0)
        v = dist_ll(hi, d) < dist_ll(d, lo) ? hi : lo;
    else
        v = lo >= d ? lo : hi;
    if (metric_flag && T != METRIC_GRID) {
        int L, H;
        mat__fill_metric_grid((int)v, &L, &H);
        if (v != L && v != H) {
            if (dir == 0) {
                if (d == L)
                    v = L;
                else if (d == H)
                    v = H;
                else
                    v = dist_ll(H, d) < dist_ll(d, L) ? H : L;
            } else if (dir > 0) {
                if (L <= d)
                    v = H;
                else
                    v = dist_ll(v, H) >= dist_ll(v, L) ? L : H;
            } else {
                if (H >= d)
                    v = L;
                else
                    v = dist_ll(H, v) < dist_ll(v, L) ? H : L;
            }
        }
    }
    if (cap == MAT_CAP_ROUND) {
        if (v < fill_setup->min_round)
            v = fill_setup->min_round;
        if (v > fill_setup->max_round)
            v = fill_setup->max_round;
    } else if (cap == MAT_CAP_SQUARE) {
        if (fill_setup->max_square == 0)
            v = 0;
        else if (v < fill_setup->min_square)
            v = fill_setup->min_square;
        else if (v > fill_setup->max_square)
            v = fill_setup->max_square;
    }
    *r = (int)v;
    return E_OK;
}

/* mat__fill_aperture
 *     mat__fill_aperture_setup under the current setup. */
int mat__fill_aperture(int *r, int dir, int size, int cap)
{
    return mat__fill_aperture_setup(r, dir, size, cap, mat_fill_cur_setup);
}

/* mat__fill_aperture_ext
 *     mat__fill_aperture_setup that traces a failure before returning it. */
int mat__fill_aperture_ext(int *r, int dir, int size, int cap, const fill_setup *fill_setup)
{
    GEN_RAISE(mat__fill_aperture_setup(r, dir, size, cap, fill_setup));
    return E_OK;
}

/* mat__fill_setup_metric
 *     Puts a setup onto the 200-unit grid: smallest sizes and the overlap up,
 *     largest sizes down (exchanged when they cross). A setup whose tolerance is
 *     200 is left as it is. */
void mat__fill_setup_metric(fill_setup *fill_setup)
{
    if (!L_PTR(fill_setup) || fill_setup->tolerance == METRIC_GRID)
        return;
    fill_setup->min_round = metric_up(fill_setup->min_round);
    fill_setup->max_round = metric_down(fill_setup->max_round);
    if (fill_setup->min_round > fill_setup->max_round)
        std::swap(fill_setup->min_round, fill_setup->max_round);
    fill_setup->min_square = metric_up(fill_setup->min_square);
    fill_setup->max_square = metric_down(fill_setup->max_square);
    if (fill_setup->min_square > fill_setup->max_square)
        std::swap(fill_setup->min_square, fill_setup->max_square);
    fill_setup->overlap = metric_up(fill_setup->overlap);
}

int mat__fill_metric_on(void)
{
    metric_flag = 1;
    return E_OK;
}

int mat__fill_metric_off(void)
{
    metric_flag = 0;
    return E_OK;
}

/* mat__fill_set_fixed
 *     Replaces the fixed aperture tables (round radii and square sizes).
 * Returns 0, or 22001 for a missing table or a count of MAX_FIXED_NUM or more. */
int mat__fill_set_fixed(const int32_t *fixed_rounds, int num_rounds, const int32_t *fixed_squares, int num_squares)
{
    GEN_ASSERT(L_PTR(fixed_rounds) && L_PTR(fixed_squares) && num_rounds < MAX_FIXED_NUM &&
                   num_squares < MAX_FIXED_NUM,
               MAT_FILL_STATUS_ARG);
    GEN_ASSERT(num_rounds >= 0 && num_squares >= 0, MAT_FILL_STATUS_ARG);
    std::memcpy(fixed_rounds_tab, fixed_rounds, sizeof(int32_t) * (size_t)num_rounds);
    std::memcpy(fixed_squares_tab, fixed_squares, sizeof(int32_t) * (size_t)num_squares);
    fixed_num_rounds = num_rounds;
    fixed_num_squares = num_squares;
    return E_OK;
}

/* ---- Stroke container ---- */

/* mat__fill_lines_init
 *     Prepares a container with room for n lines and n arcs (n = 0: no arrays).
 * Returns 0, 22001 for a bad argument or 22002 when the arrays cannot be had
 * (the container is then not initialised). */
int mat__fill_lines_init(fill_lines *fl, int lines)
{
    GEN_ASSERT(L_PTR(fl), MAT_FILL_STATUS_ARG);
    fill_line *line_buf = NULL;
    fill_arc *arc_buf = NULL;
    if (lines > 0) {
        fl->lines = line_buf = (fill_line *)GEN_MALLOC(sizeof(fill_line) * (size_t)lines);
        GEN_ASSERT(L_PTR(fl->lines), MAT_FILL_STATUS_ALLOC);
        fl->arcs = arc_buf = (fill_arc *)GEN_MALLOC(sizeof(fill_arc) * (size_t)lines);
        if (!L_PTR(arc_buf)) {
            GEN_FREE(line_buf);
            fl->lines = NULL;
        }
        GEN_ASSERT(L_PTR(fl->arcs), MAT_FILL_STATUS_ALLOC);
    } else {
        GEN_ASSERT(lines == 0, MAT_FILL_STATUS_ARG);
        fl->lines = NULL;
        fl->arcs = NULL;
    }
    fl->num_alloc = fl->num_alloc_arcs = lines;
    fl->num = fl->num_arcs = 0;
    fl->magic = FL_MAGIC;
    return E_OK;
}

/* mat__fill_lines_free
 *     Releases the arrays of a container; its magic stays, so a second call
 *     succeeds. Returns 0 or 22001. */
int mat__fill_lines_free(fill_lines *fl)
{
    GEN_ASSERT(L_PTR(fl), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(fl->magic == FL_MAGIC, MAT_FILL_STATUS_ARG);
    if (fl->num_alloc > 0) {
        GEN_ASSERT(L_PTR(fl->lines), MAT_FILL_STATUS_ARG);
        GEN_FREE(fl->lines);
    }
    fl->lines = NULL;
    fl->num = fl->num_alloc = 0;
    if (fl->num_alloc_arcs > 0) {
        GEN_ASSERT(L_PTR(fl->arcs), MAT_FILL_STATUS_ARG);
        GEN_FREE(fl->arcs);
    }
    fl->arcs = NULL;
    fl->num_arcs = fl->num_alloc_arcs = 0;
    return E_OK;
}

/* mat__fill_add_line
 *     Appends a line stroke of radius r with a cap (MAT_CAP_*).
 * Returns 0, 22001 for a container without a line array, 22002 when it cannot
 * grow (nothing appended). */
static inline void put_line(int xs, int ys, int xe, int ye, int r, int cap, fill_lines *fill_lines)
{
    fill_line &l = fill_lines->lines[fill_lines->num++];
    l.ps = {xs, ys};
    l.pe = {xe, ye};
    l.w = r * 2 + (cap & 1);
}

/* The append to a full container: its line array grown by FILL_ARC_GROW
 * records first. Apart from the append with room, which then makes no call. */
static int __attribute__((noinline)) add_line_grown(int xs, int ys, int xe, int ye, int r, int cap,
                                                    fill_lines *fill_lines)
{
    void *_new_buf =
        GEN_REALLOC(fill_lines->lines, sizeof(fill_line) * (size_t)(fill_lines->num_alloc + FILL_ARC_GROW));
    GEN_ASSERT(L_PTR(_new_buf), MAT_FILL_STATUS_ALLOC);
    fill_lines->lines = (fill_line *)_new_buf;
    fill_lines->num_alloc += FILL_ARC_GROW;
    put_line(xs, ys, xe, ye, r, cap, fill_lines);
    return E_OK;
}

int mat__fill_add_line(int xs, int ys, int xe, int ye, int r, int cap, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(fill_lines) && L_PTR(fill_lines->lines), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(fill_lines->magic == FL_MAGIC, MAT_FILL_STATUS_ARG);
    if (fill_lines->num >= fill_lines->num_alloc)
        return add_line_grown(xs, ys, xe, ye, r, cap, fill_lines);
    put_line(xs, ys, xe, ye, r, cap, fill_lines);
    return E_OK;
}

/* mat__fill_lines_add
 *     mat__fill_add_line that traces a failure before returning it. */
int mat__fill_lines_add(int xs, int ys, int xe, int ye, int r, int cap, fill_lines *fill_lines)
{
    GEN_RAISE(mat__fill_add_line(xs, ys, xe, ye, r, cap, fill_lines));
    return E_OK;
}

/* mat__fill_add_arc_record
 *     Appends an arc stroke (start, centre, end, direction) of radius r.
 * Returns 0, 22001 or 22002 as mat__fill_add_line. */
int mat__fill_add_arc_record(int xs, int ys, int xc, int yc, int xe, int ye, int cw, int r, int cap,
                             fill_lines *fill_arcs)
{
    GEN_ASSERT(L_PTR(fill_arcs) && L_PTR(fill_arcs->arcs), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(fill_arcs->magic == FL_MAGIC, MAT_FILL_STATUS_ARG);
    if (fill_arcs->num_arcs >= fill_arcs->num_alloc_arcs) {
        void *_new_buf =
            GEN_REALLOC(fill_arcs->arcs, sizeof(fill_arc) * (size_t)(fill_arcs->num_alloc_arcs + FILL_ARC_GROW));
        GEN_ASSERT(L_PTR(_new_buf), MAT_FILL_STATUS_ALLOC);
        fill_arcs->arcs = (fill_arc *)_new_buf;
        fill_arcs->num_alloc_arcs += FILL_ARC_GROW;
    }
    fill_arc &a = fill_arcs->arcs[fill_arcs->num_arcs++];
    a.ps = {xs, ys};
    a.pe = {xe, ye};
    a.pc = {xc, yc};
    a.cw = (uint32_t)(cw & 1);
    a.w = r * 2 + (cap & 1);
    return E_OK;
}

static int round_away(double v)
{
    return (int)(v >= 0 ? v + 0.5 : v - 0.5);
}

/* The chord points of an arc about the origin, for its diameter, chord
 * angle, start and sweep. Arcs of one shape at other places have the same
 * points about their centres, and the points routine adds the centre to
 * each, so the last few arcs' points are kept and a centre added to them. */
struct arc_offsets {
    double diameter, chord, start, sweep;
    std::vector<double> off; /* x, y of each point about the centre */
};

static int arc_offsets_of(double diameter, double chord, double start, double sweep, const arc_offsets **k_p)
{
    static mat_recent<arc_offsets, 16> kept;
    *k_p = kept.find([&](const arc_offsets &a) {
        return a.diameter == diameter && a.chord == chord && a.start == start && a.sweep == sweep;
    });
    if (*k_p != NULL)
        return E_OK;
    double *pts = NULL;
    int anpoints = 0;
    GEN_RAISE(mat__trans_arc_to_points_alloc(0, 0, diameter, diameter, start, sweep, chord, &pts, &anpoints));
    if (anpoints < 4) {
        GEN_FREE(pts);
        GEN_ASSERT(anpoints >= 4, MAT_FILL_STATUS_ARG);
    }
    arc_offsets &a = kept.add();
    a.off.assign(pts, pts + 2 * (anpoints / 2));
    GEN_FREE(pts);
    a.diameter = diameter;
    a.chord = chord;
    a.start = start;
    a.sweep = sweep;
    *k_p = &a;
    return E_OK;
}

/* mat__fill_arc
 *     Adds a round-capped circular stroke of radius r along the path of
 *     diameter D about (xc, yc), angles in degrees: one arc record when the
 *     current setup keeps arcs, else chords of about chord_angle (every chord
 *     with all_chords, else only the first and the last).
 * Returns 0, 22001 or a traced status of the geometry core or the appends. */
int mat__fill_arc(int xc, int yc, int r, double diameter, double chord_angle, double start, double sweep,
                  int all_chords, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    if (std::fabs(sweep) < 1e-6)
        return E_OK;
    const fill_setup *setup = mat_fill_cur_setup;
    if (L_PTR(setup) && setup->use_arcs && std::fabs(sweep) > 0.1) {
        const double to_rad = 0.017453292519943295;
        double w = diameter, ang = start * to_rad, sw = sweep * to_rad;
        mat_curve_struc curve = {};
        curve.pc = {xc, yc};
        GEN_RAISE(mat__trans_curve_to_angles(1, &curve, &w, &ang, &sw));
        GEN_RAISE(mat__fill_add_arc_record(curve.ps.x, curve.ps.y, xc, yc, curve.pe.x, curve.pe.y,
                                           MAT_CURVE_IS_CW(curve) ? 1 : 0, r, MAT_CAP_ROUND, fill_lines));
        return E_OK;
    }
    const arc_offsets *k = NULL;
    GEN_RAISE(arc_offsets_of(diameter, chord_angle, start, sweep, &k));
    const double *off = k->off.data();
    const int n = (int)k->off.size() / 2;
    const double cx = xc, cy = yc;
    auto px = [&](int i) { return round_away(cx + off[2 * i]); };
    auto py = [&](int i) { return round_away(cy + off[2 * i + 1]); };
    if (all_chords) {
        for (int i = 0; i + 1 < n; i++)
            GEN_RAISE(mat__fill_lines_add(px(i), py(i), px(i + 1), py(i + 1), r, MAT_CAP_ROUND, fill_lines));
    } else {
        GEN_RAISE(mat__fill_lines_add(px(0), py(0), px(1), py(1), r, MAT_CAP_ROUND, fill_lines));
        if (n > 2)
            GEN_RAISE(mat__fill_lines_add(px(n - 2), py(n - 2), px(n - 1), py(n - 1), r, MAT_CAP_ROUND, fill_lines));
    }
    return E_OK;
}

/* mat__fill_add_arc
 *     mat__fill_arc under the default table (metric when the metric flag is on),
 *     which keeps no arcs: the stroke always comes out as chord lines. */
int mat__fill_add_arc(int xc, int yc, int r, double diameter, double chord_angle, double start, double sweep,
                      int all_chords, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    install_default_setup();
    GEN_RAISE(mat__fill_arc(xc, yc, r, diameter, chord_angle, start, sweep, all_chords, fill_lines));
    return E_OK;
}

/* mat__fill_lines_rotate
 *     Turns every line record of a container about the origin by an angle in
 *     degrees (counter-clockwise). Returns 0, 22001 or a traced status. */
int mat__fill_lines_rotate(fill_lines *fl, double degrees)
{
    GEN_ASSERT(L_PTR(fl) && fl->magic == FL_MAGIC, MAT_FILL_STATUS_ARG);
    const double a = degrees * 0.017453292519943295;
    double s = std::sin(a), c = std::cos(a);
    /* exact quarter turns keep the coordinates exact */
    if (std::fabs(s) < 1e-12)
        s = 0;
    if (std::fabs(c) < 1e-12)
        c = 0;
    const mat_point_struc origin = {0, 0};
    for (int i = 0; i < fl->num; i++) {
        mat_seg_struc seg = {fl->lines[i].ps, fl->lines[i].pe}, out;
        GEN_RAISE(mat__trans_seg_rotate(&seg, &origin, s, c, &out));
        fl->lines[i].ps = out.ps;
        fl->lines[i].pe = out.pe;
    }
    return E_OK;
}
