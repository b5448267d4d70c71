/* mat_pat_trace.cpp
 *     The trace of an island and its holes through the grid of pattern cells:
 *     each edge is walked cell by cell, and every cell whose pattern copy can
 *     reach a visited point is painted in the polygon's bitmap and listed in
 *     the trace buffer; the island's bitmap is coloured and the holes' bitmaps
 *     are added into it. The pattern box (PAT_W, PAT_H), the large pattern
 *     flag and the intersection set of the curve walk are module state. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

// Statuses of this module's asserts: P_STR when a polygon is not legal or an edge length falls
// outside (0, MAXINT), P_ARG for every other failed argument or check.
#define EPS MAT_PAT_EPS
#define P_STR 25001
#define P_ARG 25002

// Width and height of the pattern box, in the units of the grid steps. They size the trace buffer,
// bound the cells visited around each point, set the rectangles shown and set the deduplication
// window. Both start at zero.
int PAT_W = 0, PAT_H = 0;
unsigned char LARGE_PATTERN = 0;

// Intersection set shared by every call of mat__pat_curve_side. Its magic field tells whether it
// has been set up, and each use overwrites the crossings of the previous one.
static mat_ip_struc pat_ip{};

/* The module's intersection set of 8 points, made on first use. */
static int pat_ip_get(mat_ip_struc **ip_p)
{
    // Set up on the first call and after each release, and reused by later calls, so a caller must
    // be done with one call's crossings before the next call.
    if (pat_ip.magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&pat_ip, 8));
    *ip_p = &pat_ip;
    return E_OK;
}

// Frees the shared set when it was set up and resets the struct, so the next pat_ip_get decides
// from the magic field again.
void mat__pat_ip_release(void)
{
    if (pat_ip.magic == IP_MAGIC)
        mat__int_free(&pat_ip);
    pat_ip = mat_ip_struc{};
}

// Estimates the entry count for the whole trace. There is one step per smaller grid step along the
// perimeter, each able to touch as many cells as a pattern box spans; this is doubled and 1000 is
// added. Example: perimeter 1000, dx = dy = 10, PAT_W 25 and PAT_H 15 give 100 steps and 3 by 2
// cells, so 3·2·100·2 + 1000 = 2200 entries.
int mat__pat_trace_size(double perim, int dx, int dy, int *size_p)
{
    GEN_ASSERT(dx > 0 && dy > 0 && L_PTR(size_p), P_ARG);
    const double size_trace = std::floor(perim / std::min(dx, dy));
    // clang-format off
    GEN_ASSERT(size_trace >=0, P_ARG);
    // clang-format on
    const double cx = std::ceil((double)PAT_W / dx), cy = std::ceil((double)PAT_H / dy);
    /* computed wide: the estimate may pass the 32-bit range before anything is allocated */
    const double n = std::max(cx, 1.0) * std::max(cy, 1.0) * size_trace * 2 + 1000;
    // The buffer's byte size must stay below MAXINT, otherwise P_ARG is returned before anything
    // is allocated.
    GEN_ASSERT(n * (double)sizeof(mat_pat_trace_struc) < (double)MAXINT, P_ARG);
    *size_p = (int)n;
    return E_OK;
}

// Length of one edge: the straight distance for a segment, or the arc length |sweep|·w/2 for a
// curve, with w and sweep taken from mat__trans_curve_angles. Any other edge type fails with
// P_ARG.
int mat__pat_edge_length(const mat_cont_struc *edge, double *len_p)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(len_p), P_ARG);
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        *len_p = std::hypot((double)C_SEG_XE(edge) - C_SEG_XS(edge), (double)C_SEG_YE(edge) - C_SEG_YS(edge));
        return E_OK;
    }
    GEN_ASSERT(C_TYPE(edge) == MAT_CONT_TYPE_CURVE, P_ARG);
    // The curve's fields are copied into a plain curve record, which is the form the angle routine
    // takes.
    mat_curve_struc c = {edge->e.curve.ps, edge->e.curve.pe, edge->e.curve.pc, edge->e.curve.flags};
    double w = 0, ang = 0, sweep = 0;
    GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
    *len_p = std::fabs(sweep) * w / 2;
    return E_OK;
}

// Sums the lengths of the polygon's edges in order. An edge of length zero, or of MAXINT or more,
// stops the sum with P_STR, so a degenerate edge never reaches the tracer.
int mat__pat_poly_perimeter(const mat_poly_struc *poly, double *perim_p)
{
    GEN_ASSERT(C_LEGAL_POLY(poly), P_STR);
    GEN_ASSERT(L_PTR(perim_p), P_ARG);
    double sum = 0;
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        double d = 0;
        GEN_RAISE(mat__pat_edge_length(&poly[MAT_CONT_POLY_HDR_NUM + i], &d));
        // clang-format off
        GEN_ASSERT(d>0&&d<MAXINT, P_STR);
        // clang-format on
        sum += d;
    }
    *perim_p = sum;
    return E_OK;
}

// Raster order for the final buffer: by y, then x, then polygon address, then edge index. This
// puts the entries that mat__pat_trace_unique compares next to each other. std::less gives a total
// order over pointers into different polygons.
int mat__pat_trace_cmp(const mat_pat_trace_struc *a, const mat_pat_trace_struc *b)
{
    if (a->y != b->y)
        return a->y < b->y ? -1 : 1;
    if (a->x != b->x)
        return a->x < b->x ? -1 : 1;
    if (a->poly != b->poly)
        return std::less<const mat_poly_struc *>()(a->poly, b->poly) ? -1 : 1;
    if (a->edge != b->edge)
        return a->edge < b->edge ? -1 : 1;
    return 0;
}

// Order for the per-polygon pass: unmarked entries (mark zero) come before marked ones, and each
// group is ordered by distance along the outline, so the marked tail can be cut off.
int mat__pat_trace_dist_cmp(const mat_pat_trace_struc *a, const mat_pat_trace_struc *b)
{
    if (a->mark != b->mark)
        return a->mark < b->mark ? -1 : 1;
    if (a->dist != b->dist)
        return a->dist < b->dist ? -1 : 1;
    return 0;
}

// Stable, so entries with equal keys keep the order in which the walk added them.
int mat__pat_trace_sort(mat_pat_trace_struc *trc, int n)
{
    std::stable_sort(trc, trc + n, [](const mat_pat_trace_struc &a, const mat_pat_trace_struc &b) {
        return mat__pat_trace_cmp(&a, &b) < 0;
    });
    return E_OK;
}

// Compacts a sorted buffer in place, keeping the first of each run of entries that are equal in x,
// y, edge, polygon and id. Only neighbours are compared, so the buffer must be sorted by
// mat__pat_trace_cmp first. *n_p becomes the kept count.
int mat__pat_trace_unique(mat_pat_trace_struc *trc, int *n_p)
{
    int n = *n_p, k = 0;
    for (int i = 0; i < n; i++) {
        if (k > 0) {
            const mat_pat_trace_struc &l = trc[k - 1];
            if (l.x == trc[i].x && l.y == trc[i].y && l.edge == trc[i].edge && l.poly == trc[i].poly &&
                l.id == trc[i].id)
                continue;
        }
        trc[k++] = trc[i];
    }
    *n_p = k;
    return E_OK;
}

// Drops repeats within one polygon's block. Each unmarked entry marks, among the next window
// entries, those that share its edge, polygon and cell id. The block is then sorted unmarked-first
// by distance and the marked tail is cut. Example: window 3 and entries A, B, C, D on edge 0 with
// ids 5, 6, 5, 5. A marks C and D, leaving A and B.
int mat__pat_trace_poly_unique(mat_pat_trace_struc *trc, int *n_p, int window)
{
    const int n = *n_p;
    for (int k = 1; k <= n; k++) {
        const mat_pat_trace_struc &e = trc[k - 1];
        if (e.mark)
            continue;
        // Computed in 64 bits so that a window near MAXINT plus k cannot overflow before the clamp
        // to n.
        const int end = (int)std::min<int64_t>((int64_t)window + k, n);
        for (int j = k; j < end; j++)
            if (trc[j].edge == e.edge && trc[j].poly == e.poly && trc[j].id == e.id)
                trc[j].mark = '1';
    }
    std::stable_sort(trc, trc + n, [](const mat_pat_trace_struc &a, const mat_pat_trace_struc &b) {
        return mat__pat_trace_dist_cmp(&a, &b) < 0;
    });
    // After the sort every marked entry sits at the end, so counting them off gives the kept
    // length.
    int m = n;
    while (m > 0 && trc[m - 1].mark)
        m--;
    *n_p = m;
    return E_OK;
}

// Draws one PAT_W by PAT_H rectangle at each entry's cell corner through the registered display
// routine. With no routine registered it returns at once.
int mat__pat_show_trace(const mat_pat_trace_struc *trc, int n)
{
    mat_pat_disp_rtn disp = mat__pat_disp_get();
    if (disp == NULL)
        return E_OK;
    for (int i = 0; i < n; i++) {
        mat_shape_struc s{};
        s.type = MAT_SHAPE_RECT;
        s.s.rect.pll = {trc[i].x, trc[i].y};
        s.s.rect.w = PAT_W;
        s.s.rect.h = PAT_H;
        GEN_RAISE(disp(&s, 1));
    }
    return E_OK;
}

// Registers every grid cell whose pattern copy, anchored at the cell's lower-left corner, can
// cover point p. For each such cell it paints the cell in bmp with color, shows it, and appends an
// entry with the cell's corner, row, column, id, edge index, outline distance and polygon. The
// buffer grows by 1000 entries whenever it is full, so *trc_p may change.
int mat__pat_trace_point(const mat_point_struc *p, int edge_ind, double dist, const mat_poly_struc *poly,
                         mat_pat_bmp_struc *bmp, unsigned char color, mat_pat_trace_struc **trc_p, int *n_trace_p,
                         int *size_trace_p)
{
    GEN_ASSERT(L_PTR(trc_p), P_ARG);
    GEN_ASSERT(L_PTR(p), P_ARG);
    GEN_ASSERT(L_PTR(bmp), P_ARG);
    GEN_ASSERT(L_PTR(poly), P_ARG);
    GEN_ASSERT(L_PTR(n_trace_p), P_ARG);
    mat_point_struc s;
    GEN_RAISE(mat__pat_bmp_snap(bmp, p, &s));
    const int dx = bmp->dx, dy = bmp->dy;
    // The scan starts PAT_W/dx whole cells left of p's snapped cell, and PAT_H/dy cells below it,
    // clamped to the bitmap's origin. Example: dx 10, PAT_W 25, snapped x 100 and x0 0 give 100 −
    // 20 + 1 = 81. With p->x 103 the scan then visits 81, 91, 101 and 111.
    const int xs = std::max(bmp->x0, s.x - dx * (PAT_W / dx) + 1);
    const int ys = std::max(bmp->y0, s.y - dy * (PAT_H / dy) + 1);
    int n_trace = *n_trace_p;
    // 64-bit counters keep x += dx from overflowing near MAXINT.
    for (int64_t x = xs; x <= (int64_t)p->x + dx; x += dx) {
        for (int64_t y = ys; y <= (int64_t)p->y + dy; y += dy) {
            const mat_point_struc q = {(int)x, (int)y};
            int id = 0;
            GEN_RAISE(mat__pat_bmp_id(bmp, &q, &id));
            mat_pat_rect_struc r;
            GEN_RAISE(mat__pat_bmp_rect(bmp, id, &r));
            // A cell whose corner lies right of p or above p cannot reach back to p, because the
            // copy extends only up and right from its corner.
            if (p->x < r.x || p->y < r.y)
                continue;
            mat__pat_bmp_set(id, bmp, color);
            GEN_RAISE(mat__pat_show_pixel(bmp, id, 0.9, 1));
            // The new size is checked in 64 bits against MAXINT bytes before the reallocation, and
            // a failed reallocation stops with P_ARG.
            if (n_trace >= *size_trace_p) {
                GEN_ASSERT((int64_t)(*size_trace_p + 1000) * (int64_t)sizeof(mat_pat_trace_struc) < MAXINT, P_ARG);
                mat_pat_trace_struc *trc = (mat_pat_trace_struc *)GEN_REALLOC(
                    *trc_p, sizeof(mat_pat_trace_struc) * (size_t)(*size_trace_p + 1000));
                GEN_ASSERT(L_PTR(trc), P_ARG);
                *trc_p = trc;
                *size_trace_p += 1000;
            }
            mat_pat_trace_struc &e = (*trc_p)[n_trace++];
            // Cleared first so that fields not set here, such as mark, start at zero for
            // mat__pat_trace_poly_unique.
            e = mat_pat_trace_struc{};
            e.x = r.x;
            e.y = r.y;
            mat__pat_bmp_row_col(bmp, id, &e.row, &e.col);
            e.id = id;
            e.edge = edge_ind;
            e.dist = dist;
            e.poly = poly;
        }
    }
    // clang-format off
    GEN_ASSERT(n_trace>(*n_trace_p), P_ARG);
    // clang-format on
    *n_trace_p = n_trace;
    return E_OK;
}

static int sgn(double v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Walks a straight edge from its start. It traces the current point, then steps to just past the
// next cell boundary the line crosses, and stops once a step lands more than the edge length + 2
// from the start. Each point's distance is dist0 plus its distance from the start, so distances
// keep rising across edges.
int mat__pat_trace_seg(const mat_cont_struc *seg, int edge_ind, double dist0, const mat_poly_struc *poly,
                       mat_pat_bmp_struc *bmp, unsigned char color, mat_pat_trace_struc **trace_buf,
                       int *num_trace_p, int *size_trace_p)
{
    GEN_ASSERT(L_PTR(seg), P_ARG);
    GEN_ASSERT(L_PTR(bmp), P_ARG);
    GEN_ASSERT(L_PTR(trace_buf), P_ARG);
    GEN_ASSERT(L_PTR(size_trace_p), P_ARG);
    const mat_point_struc p0 = seg->e.seg.ps, p1 = seg->e.seg.pe;
    const double ex = (double)p1.x - p0.x, ey = (double)p1.y - p0.y;
    // An edge shorter than 2 units in both directions is not walked and adds nothing.
    if (std::fabs(ex) < 2 && std::fabs(ey) < 2)
        return E_OK;
    // A slope is used only when the extent it divides by exceeds 2. A nearly axis-parallel edge
    // gets slope 0, and its crossing takes the boundary coordinate itself.
    const double kx = std::fabs(ex) > 2 ? ey / ex : 0;
    const double ky = std::fabs(ey) > 2 ? ex / ey : 0;
    const int sx = sgn(ex), sy = sgn(ey);
    const double t = std::fabs(ex) > std::fabs(ey) ? std::fabs(ex) : std::fabs(ey);
    double nx, ny;
    // The step past a boundary is one unit along the major axis, and the grid step divided by the
    // major extent along the minor one; e.g. ex 200, ey 50 and dx 10 give nx 1, ny 0.05.
    if (std::fabs(ex) > std::fabs(ey)) {
        nx = sx;
        ny = sy * bmp->dx / t;
    } else {
        nx = sx * bmp->dy / t;
        ny = sy;
    }
    const double len = std::hypot(ex, ey) + 2;
    mat_point_struc p = p0;
    double d = dist0, prev_dist = dist0 - 2;
    // Example: a horizontal edge from (0, 0) to (100, 0) with 10-unit cells from 0 traces (0, 0),
    // (11, 0), (21, 0) … (101, 0). The next boundary at 110 lies beyond 102 and ends the walk.
    for (;;) {
        GEN_RAISE(mat__pat_trace_point(&p, edge_ind, d, poly, bmp, color, trace_buf, num_trace_p, size_trace_p));
        mat_point_struc c;
        GEN_RAISE(mat__pat_bmp_snap(bmp, &p, &c));
        // X and Y are the boundaries ahead in the walking direction: the cell's far side when the
        // coordinate grows, its own corner side otherwise.
        const double X = ex > 0 ? (double)c.x + bmp->dx : c.x;
        const double Y = ey > 0 ? (double)c.y + bmp->dy : c.y;
        double qx, qy, walked;
        if (ex == 0) {
            qx = p0.x;
            qy = Y;
            walked = std::fabs(Y - p0.y);
        } else if (ey == 0) {
            qx = X;
            qy = p0.y;
            walked = std::fabs(X - p0.x);
        } else {
            // On a slanted edge the line meets the next vertical boundary at q1 and the next
            // horizontal one at q2. The crossing nearer the start is the one reached first.
            double q1x = X, q1y = kx != 0 ? std::trunc(p0.y + kx * (X - p0.x)) : Y;
            double q2x = ky != 0 ? std::trunc(p0.x + ky * (Y - p0.y)) : X, q2y = Y;
            const double d1 = std::hypot(q1x - p0.x, q1y - p0.y), d2 = std::hypot(q2x - p0.x, q2y - p0.y);
            if (d1 <= d2) {
                qx = q1x;
                qy = q1y;
            } else {
                qx = q2x;
                qy = q2y;
            }
            walked = 0;
        }
        // For a negative coordinate the whole unit sign is added instead of the fractional step,
        // because truncation toward zero would cancel a small step away from zero. For example, qy
        // −10 with ny −0.4 gives −10, while adding sy −1 gives −11.
        const double px = std::trunc(qx + (qx < 0 ? sx : nx));
        const double py = std::trunc(qy + (qy < 0 ? sy : ny));
        // The nudged point must fit in int before it becomes the next point.
        GEN_ASSERT(std::fabs(px) < MAXINT && std::fabs(py) < MAXINT, P_ARG);
        const mat_point_struc pn = {(int)px, (int)py};
        double L;
        if (ex != 0 && ey != 0)
            L = std::hypot((double)pn.x - p0.x, (double)pn.y - p0.y);
        else
            L = walked;
        // Distances are measured from the start of the edge; once a step lands past the edge
        // length plus 2, the walk ends.
        if (L > len)
            break;
        GEN_RAISE(mat__pat_bmp_snap(bmp, &pn, &p));
        p = pn;
        d = dist0 + L;
        // clang-format off
        GEN_ASSERT(d > prev_dist, P_ARG);
        // clang-format on
        prev_dist = d;
    }
    return E_OK;
}

// Finds where the curve first crosses one side of a cell. When the side's box and the curve's
// limits are apart, it returns at once with the point at (MAXINT, MAXINT) and the length at the
// no-crossing value.
int mat__pat_curve_side(const mat_seg_struc *side, const mat_curve_struc *curve, mat_point_struc *p_p,
                        double *len_p)
{
    // The no-crossing length is the same value that mat__pat_curve_exit names NONE.
    p_p->x = p_p->y = MAXINT;
    *len_p = 4294967294.0;
    mat_limits_struc cl;
    GEN_RAISE(mat__trans_curve_limits(curve, &cl));
    const int sx0 = std::min(side->ps.x, side->pe.x), sx1 = std::max(side->ps.x, side->pe.x);
    const int sy0 = std::min(side->ps.y, side->pe.y), sy1 = std::max(side->ps.y, side->pe.y);
    if (sx1 < cl.x_min || sx0 > cl.x_max || sy1 < cl.y_min || sy0 > cl.y_max)
        return E_OK;
    mat_ip_struc *ip = NULL;
    GEN_RAISE(pat_ip_get(&ip));
    GEN_RAISE(mat__int_seg_curve(side, curve, ip, 0));
    /* the nearer along the curve of at most two crossings, the second on a
       tie; a crossing at the start itself lies 0 along it */
    for (int i = 0; i < ip->num && i < 2; i++) {
        const mat_point_struc q = ip->pt[i];
        double l = 0;
        if (!PT_EQ_INT(q, curve->ps)) {
            mat_cont_struc e{};
            C_SET_TYPE(&e, MAT_CONT_TYPE_CURVE);
            e.e.curve = {curve->ps, q, curve->pc, curve->flags};
            GEN_RAISE(mat__pat_edge_length(&e, &l));
        }
        if (l <= *len_p) {
            *len_p = l;
            *p_p = q;
        }
    }
    return E_OK;
}

// Finds the side through which the rest of the curve leaves cell rr: the crossing nearest along
// the curve among bottom, left, right and top, with lengths within 2 units counted as ties. The
// exit point is nudged 2 units outward and *len_p gets the arc length to the crossing. A curve
// whose chord is 20 or less, or that crosses no side, gives (MAXINT, MAXINT) and length 0.
int mat__pat_curve_exit(const mat_pat_rect_struc *rr, const mat_curve_struc *curve, mat_point_struc *exit_point_p,
                        double *len_p)
{
    GEN_ASSERT(L_PTR(rr), P_ARG);
    GEN_ASSERT(L_PTR(curve), P_ARG);
    GEN_ASSERT(L_PTR(exit_point_p), P_ARG);
    exit_point_p->x = exit_point_p->y = MAXINT;
    *len_p = 0;
    if (std::hypot((double)curve->pe.x - curve->ps.x, (double)curve->pe.y - curve->ps.y) <= 20)
        return E_OK;
    const int x = rr->x, y = rr->y, w = rr->w, h = rr->h;
    const mat_seg_struc sides[4] = {{{x, y}, {x + w, y}},
                                    {{x, y}, {x, y + h}},
                                    {{x + w, y}, {x + w, y + h}},
                                    {{x, y + h}, {x + w, y + h}}};
    mat_point_struc pts[4];
    double lens[4];
    for (int i = 0; i < 4; i++)
        GEN_RAISE(mat__pat_curve_side(&sides[i], curve, &pts[i], &lens[i]));
    const double NONE = 4294967294.0;
    int ux = 0, uy = 0, best_i = -1;
    double best = NONE;
    if (pts[0].x != MAXINT) {
        best = lens[0];
        uy = -1;
        best_i = 0;
    }
    // A left crossing within 2 of the bottom one takes over the point and length and adds x −1 to
    // the bottom's y −1. Bottom at 30 and left at 31 therefore exit at the left crossing moved by
    // (−2, −2).
    if (pts[1].x != MAXINT) {
        if (lens[1] < best - 2) {
            best = lens[1];
            ux = -1;
            uy = 0;
            best_i = 1;
        } else if (std::fabs(lens[1] - best) <= 2) {
            best = lens[1];
            ux = -1;
            best_i = 1;
        }
    }
    if (pts[2].x != MAXINT) {
        if (lens[2] < best - 2) {
            best = lens[2];
            ux = 1;
            uy = 0;
            best_i = 2;
        } else if (std::fabs(lens[2] - best) <= 2) {
            const mat_point_struc dir = {ux, uy};
            // clang-format off
            GEN_ASSERT(dir.x == 0, P_ARG);
            // clang-format on
            ux = 1;
        }
    }
    if (pts[3].x != MAXINT) {
        if (lens[3] < best - 2) {
            best = lens[3];
            uy = 1;
            ux = 0;
            best_i = 3;
        } else if (std::fabs(lens[3] - best) <= 2) {
            const mat_point_struc dir = {ux, uy};
            // clang-format off
            GEN_ASSERT(dir.y == 0, P_ARG);
            // clang-format on
            uy = 1;
        }
    }
    if (best_i < 0)
        return E_OK;
    exit_point_p->x = pts[best_i].x + 2 * ux;
    exit_point_p->y = pts[best_i].y + 2 * uy;
    *len_p = best;
    return E_OK;
}

// Walks a curve cell by cell. It traces the current point, finds where the rest of the curve
// leaves that cell, adds that arc length to the distance and moves to the nudged exit point. The
// walk ends when no exit is found or the exit falls outside the curve's limits grown by one cell
// and snapped to the grid.
int mat__pat_trace_curve(const mat_cont_struc *curve, int edge_ind, double dist0, const mat_poly_struc *poly,
                         mat_pat_bmp_struc *bmp, unsigned char color, mat_pat_trace_struc **trace_buf,
                         int *num_trace_p, int *size_trace_p)
{
    GEN_ASSERT(L_PTR(curve), P_ARG);
    GEN_ASSERT(L_PTR(bmp), P_ARG);
    GEN_ASSERT(L_PTR(trace_buf), P_ARG);
    GEN_ASSERT(L_PTR(size_trace_p), P_ARG);
    const mat_curve_struc c = {curve->e.curve.ps, curve->e.curve.pe, curve->e.curve.pc, curve->e.curve.flags};
    mat_limits_struc lim;
    GEN_RAISE(mat__trans_curve_limits(&c, &lim));
    const mat_point_struc l0 = {lim.x_min, lim.y_min};
    const mat_point_struc h0 = {lim.x_max + bmp->dx, lim.y_max + bmp->dy};
    mat_point_struc lo, hi;
    GEN_RAISE(mat__pat_bmp_snap(bmp, &l0, &lo));
    GEN_RAISE(mat__pat_bmp_snap(bmp, &h0, &hi));
    /* every step leaves a cell of the curve's box: bounds the walk */
    const int64_t max_steps = 4 * ((int64_t)(hi.x - lo.x) / bmp->dx + 2) * ((int64_t)(hi.y - lo.y) / bmp->dy + 2) + 16;
    mat_point_struc p = c.ps;
    double d = dist0;
    for (int64_t step = 0; d >= 0; step++) {
        // Example of the bound: limits 0..25 by 0..15 with 10-unit cells snap to lo (0, 0) and hi
        // (30, 20), which allows 4·5·4 + 16 = 96 steps.
        GEN_ASSERT(step < max_steps, P_ARG);
        GEN_RAISE(mat__pat_trace_point(&p, edge_ind, d, poly, bmp, color, trace_buf, num_trace_p, size_trace_p));
        const mat_curve_struc rest = {p, c.pe, c.pc, c.flags};
        mat_point_struc cell;
        GEN_RAISE(mat__pat_bmp_snap(bmp, &p, &cell));
        const mat_pat_rect_struc rr = {cell.x, cell.y, bmp->dx, bmp->dy};
        mat_point_struc e;
        double l = 0;
        GEN_RAISE(mat__pat_curve_exit(&rr, &rest, &e, &l));
        d += l;
        if (e.x == MAXINT || e.x < lo.x || e.x > hi.x || e.y < lo.y || e.y > hi.y)
            break;
        p = e;
    }
    // clang-format off
    GEN_ASSERT(d>= 0, P_ARG);
    // clang-format on
    return E_OK;
}

// Traces one edge by its type, walking any non-segment as a curve, then shows only the entries
// this edge added, from index n0 on.
int mat__pat_trace_edge(const mat_cont_struc *edge, int edge_ind, double dist0, const mat_poly_struc *poly,
                        mat_pat_bmp_struc *bmp, unsigned char color, mat_pat_trace_struc **trace_buf,
                        int *num_trace_p, int *size_trace_p)
{
    GEN_ASSERT(L_PTR(edge), P_ARG);
    GEN_ASSERT(L_PTR(trace_buf), P_ARG);
    GEN_ASSERT(L_PTR(num_trace_p), P_ARG);
    GEN_ASSERT(L_PTR(size_trace_p), P_ARG);
    const int n0 = *num_trace_p;
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG)
        GEN_RAISE(mat__pat_trace_seg(edge, edge_ind, dist0, poly, bmp, color, trace_buf, num_trace_p, size_trace_p));
    else
        GEN_RAISE(
            mat__pat_trace_curve(edge, edge_ind, dist0, poly, bmp, color, trace_buf, num_trace_p, size_trace_p));
    GEN_RAISE(mat__pat_show_trace(*trace_buf + n0, *num_trace_p - n0));
    return E_OK;
}

// Traces every edge of one polygon in order with a running distance that starts at dist0 and grows
// by each edge's length, so entries are ordered along the whole outline. It then removes repeats
// of a cell within a window of entries, inside this polygon's block only.
int mat__pat_trace_poly(const mat_poly_struc *poly, mat_pat_bmp_struc *bmp, unsigned char color, double dist0,
                        mat_pat_trace_struc **trace_buf_p, int *num_trace_p, int *size_trace_p)
{
    GEN_ASSERT(L_PTR(poly)&&C_LEGAL_POLY(poly), P_ARG);
    GEN_ASSERT(L_PTR(num_trace_p), P_ARG);
    GEN_ASSERT(L_PTR(bmp), P_ARG);
    GEN_ASSERT(L_PTR(trace_buf_p), P_ARG);
    GEN_ASSERT(L_PTR(size_trace_p), P_ARG);
    const int n0 = *num_trace_p;
    double d = dist0;
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        GEN_RAISE(mat__pat_trace_edge(e, i, d, poly, bmp, color, trace_buf_p, num_trace_p, size_trace_p));
        double l = 0;
        GEN_RAISE(mat__pat_edge_length(e, &l));
        d += l;
    }
    const int dx = bmp->dx, dy = bmp->dy;
    // As written the window is ((dx + 2 + PAT_W)/dx)·(dy + 2 + PAT_H)/dy; e.g. dx = dy = 10, PAT_W
    // 25 and PAT_H 15 give 3·27/10 = 8.
    const int64_t window = (((int64_t)dx + 2 + PAT_W) / dx) * ((int64_t)dy + 2 + PAT_H) / dy;
    int n = *num_trace_p - n0;
    GEN_RAISE(mat__pat_trace_poly_unique(*trace_buf_p + n0, &n, (int)std::min<int64_t>(window, MAXINT)));
    *num_trace_p = n0 + n;
    return E_OK;
}

// Builds the trace of an island and its holes. r2p[0] is traced into a bitmap that starts free and
// is painted busy, then coloured. Each further entry is traced into its own bitmap that starts
// busy and is painted free, then coloured and added into the island's. All entries end in one
// buffer, in raster order without repeats, shrunk to its count. On success the caller owns *bmp_p
// and *trace_buf_p; on failure both are freed.
int mat__pat_trace_build(mat_pat_r2p_struc *r2p, int num_r2p, int dx, int dy, mat_pat_bmp_struc *bmp_p,
                         mat_pat_trace_struc **trace_buf_p, int *num_trace_p)
{
    GEN_ASSERT(L_PTR(num_trace_p), P_ARG);
    GEN_ASSERT(L_PTR(r2p), P_ARG);
    GEN_ASSERT(L_PTR(bmp_p), P_ARG);
    GEN_ASSERT(L_PTR(trace_buf_p), P_ARG);
    // clang-format off
    GEN_ASSERT(num_r2p>0, P_ARG);
    GEN_ASSERT(dx>0&&dy>0, P_ARG);
    // clang-format on
    double sum_perim = 0;
    for (int i = 0; i < num_r2p; i++) {
        double p = 0;
        GEN_RAISE(mat__pat_poly_perimeter(r2p[i].poly, &p));
        sum_perim += p;
    }
    // clang-format off
    GEN_ASSERT(sum_perim>=0, P_ARG);
    // clang-format on
    int size = 0;
    // The buffer is sized once from the summed perimeter; mat__pat_trace_point grows it when the
    // estimate is short.
    GEN_RAISE(mat__pat_trace_size(sum_perim, dx, dy, &size));
    mat_pat_trace_struc *trc = (mat_pat_trace_struc *)GEN_MALLOC(sizeof(mat_pat_trace_struc) * (size_t)size);
    GEN_ASSERT(L_PTR(trc), P_ARG);
    int n = 0;
    mat_pat_bmp_struc bmp{}, hole{};
    int st = mat__pat_bmp_init(&r2p[0], dx, dy, BMP_PIXEL_FREE, &bmp);
    if (st == E_OK)
        st = mat__pat_trace_poly(r2p[0].poly, &bmp, BMP_PIXEL_BUSY, 0, &trc, &n, &size);
    if (st == E_OK)
        st = mat__pat_bmp_colour(&bmp, BMP_PIXEL_BUSY, BMP_PIXEL_FREE, C_POLY_ISLAND(r2p[0].poly), trc, n);
    for (int i = 1; i < num_r2p && st == E_OK; i++) {
        // A hole's distances continue from the last entry so far, which keeps the distances of
        // different polygons apart.
        const double d0 = n > 0 ? trc[n - 1].dist : 0;
        const int n0 = n;
        st = mat__pat_bmp_init(&r2p[i], dx, dy, BMP_PIXEL_BUSY, &hole);
        if (st == E_OK)
            st = mat__pat_trace_poly(r2p[i].poly, &hole, BMP_PIXEL_FREE, d0, &trc, &n, &size);
        if (st == E_OK)
            st = mat__pat_bmp_colour(&hole, BMP_PIXEL_FREE, BMP_PIXEL_BUSY, C_POLY_ISLAND(r2p[i].poly), trc + n0,
                                     n - n0);
        if (st == E_OK)
            st = mat__pat_bmp_add(&bmp, &hole);
        // The hole bitmap is freed after every hole, also when a step failed, so the struct can be
        // set up again for the next one.
        mat__pat_bmp_free(&hole);
    }
    if (st == E_OK) {
        mat__pat_trace_sort(trc, n);
        mat__pat_trace_unique(trc, &n);
        st = mat__pat_show_bmp(&bmp);
    }
    if (st == E_OK && n > 0) {
        // Shrinks the buffer to the kept entries. A null result keeps the larger buffer when
        // GEN_CHECK lets it pass; otherwise the build fails with P_ARG.
        mat_pat_trace_struc *t2 = (mat_pat_trace_struc *)GEN_REALLOC(trc, sizeof(mat_pat_trace_struc) * (size_t)n);
        if (L_PTR(t2))
            trc = t2;
        else if (!GEN_CHECK(L_PTR(t2)))
            st = P_ARG;
    }
    if (st != E_OK) {
        GEN_TRACE();
        mat__pat_bmp_free(&bmp);
        GEN_FREE(trc);
        return st;
    }
    *bmp_p = bmp;
    *trace_buf_p = trc;
    *num_trace_p = n;
    return E_OK;
}
