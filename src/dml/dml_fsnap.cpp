/* dml_fsnap.cpp
 *     Snapping: the feature of a layer nearest to a point and the point on it
 *     to snap to (centre line, nearer end or centre, outline, middle).
 *     Distances are to the outline, negative inside. */
#include "dml.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#define DML_FSNAP_STATUS_ARG 49001
#define DML_FSNAP_STATUS_TYPE 49002

// Shared by every search in the process: it decides how a negative (inside) distance is scored in
// dml_fsnap_nearest_walk. With INSIDE_IS_0 every inside hit scores 0; with INSIDE_IS_ABS it scores
// by its depth.
static int dml_fsnap_inside_mode = DML_FSNAP_INSIDE_IS_0;

/* dml__fsnap_set_inside_mode */
int dml__fsnap_set_inside_mode(int inside_mode)
{
    // Only the two inside modes are taken; anything else fails with DML_FSNAP_STATUS_ARG and
    // leaves the current mode as it was.
    GEN_ASSERT(inside_mode == DML_FSNAP_INSIDE_IS_0 || inside_mode == DML_FSNAP_INSIDE_IS_ABS, DML_FSNAP_STATUS_ARG);
    dml_fsnap_inside_mode = inside_mode;
    return E_OK;
}

static int dml_fsnap_round(double v)
{
    // Rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3. The result is clamped to
    // ±INT_MAX rather than INT_MIN, so a caller can negate it without overflow.
    double r = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    if (r > INT_MAX)
        return INT_MAX;
    if (r < -INT_MAX)
        return -INT_MAX;
    return (int)r;
}

/* A pad of a round or square symbol of size at (cx, cy), turned by angle
 * (radians) for a square. */
static void dml_fsnap_pad_plain(int sym_type, int size, int cx, int cy, double angle, int x, int y, int mode,
                                int *x_p, int *y_p, int *dist_p)
{
    // h is the radius of a round symbol or the half side of a square one. For every mode but EDGE
    // the snap point stays the centre set just below.
    double dx = (double)x - cx, dy = (double)y - cy, h = size / 2.0;
    double len = std::hypot(dx, dy);
    *x_p = cx;
    *y_p = cy;
    // Round: the distance is len - h. For size 10 at (0,0) and point (8,0): len 8, h 5, distance
    // 3, and the EDGE point is (5,0). A point inside gives a negative distance.
    if (sym_type == DML_F_SYM_ROUND) {
        *dist_p = dml_fsnap_round(len - h);
        if (mode == DML_FSNAP_EDGE) {
            // When the point is the centre, the direction defaults to +x, so the edge point
            // becomes (cx + h, cy).
            double ux = len > 0 ? dx / len : 1, uy = len > 0 ? dy / len : 0;
            *x_p = (int)std::trunc(cx + ux * h);
            *y_p = (int)std::trunc(cy + uy * h);
        }
        return;
    }
    /* square: where the ray from the centre through the point crosses the outline */
    double c = std::cos(-angle), s = std::sin(-angle);
    // Turns the offset by -angle into the square's own frame. m is the larger absolute coordinate,
    // and the ray meets the outline where that value equals h, so scaling by h/m gives the
    // crossing.
    double lx = dx * c - dy * s, ly = dx * s + dy * c;
    double m = std::max(std::fabs(lx), std::fabs(ly));
    double ex, ey;
    // A point exactly at the centre lies h deep; the edge point is taken straight up in the
    // square's frame.
    if (m == 0) {
        *dist_p = dml_fsnap_round(-h);
        ex = 0, ey = h;
    } else {
        *dist_p = dml_fsnap_round(len - len * h / m);
        ex = lx * h / m, ey = ly * h / m;
    }
    if (mode == DML_FSNAP_EDGE) {
        // Turns the crossing back by +angle into layer coordinates; truncation moves it toward
        // zero.
        double c2 = std::cos(angle), s2 = std::sin(angle);
        *x_p = (int)std::trunc(cx + ex * c2 - ey * s2);
        *y_p = (int)std::trunc(cy + ex * s2 + ey * c2);
    }
}

static double dml_fsnap_pad_angle(const dml_f_struc *f)
{
    int orient = F_ORIENT(f);
    // Codes 0 to 3 are quarter turns. Any other code takes the free angle stored in f->angle.
    return orient <= 3 ? orient * M_PI / 2 : f->angle;
}

static int dml__fsnap_nearest_arr(const dml_f_struc *arr, int num, int x, int y, int mode, int text_opt, int tol,
                                  uint32_t x_mask, uint32_t y_mask, int *ind_p, int *x_p, int *y_p, int *dist_p);

/* The nearest piece of a broken feature. */
static int dml_fsnap_pieces(const dml_f_struc *f, int x, int y, int text_opt, int *x_p, int *y_p,
                            int *dist_p)
{
    // Breaks the feature with dml__f_break and searches the pieces in EDGE mode, with no tolerance
    // or mask. The pieces are freed before the search status is raised, so they are released even
    // when the search fails.
    dml_f_struc *pieces = nullptr;
    int num = 0;
    GEN_RAISE(dml__f_break(f, text_opt, &pieces, &num));
    int ind = -1, px = x, py = y, d = INT_MAX;
    int st = dml__fsnap_nearest_arr(pieces, num, x, y, DML_FSNAP_EDGE, text_opt, INT_MAX, 0xffffffffu, 0xffffffffu,
                                    &ind, &px, &py, &d);
    dml__f_arr_free(pieces, num);
    if (pieces)
        GEN_FREE(pieces);
    GEN_RAISE(st);
    *x_p = px;
    *y_p = py;
    *dist_p = ind < 0 ? INT_MAX : d;
    return E_OK;
}

/* dml__fsnap_f_dist
 *     The distance from (x, y) to the feature's outline (negative inside)
 *     and the snap point of the mode. */
int dml__fsnap_f_dist(const dml_f_struc *f, int x, int y, int mode, int text_opt, int *x_p, int *y_p, int *dist_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (x_p) && L_PTR (y_p) && L_PTR (dist_p), DML_FSNAP_STATUS_ARG);
    GEN_ASSERT(mode >= DML_FSNAP_SKELETON && mode <= DML_FSNAP_MID, DML_FSNAP_STATUS_ARG);
    *dist_p = INT_MAX;
    switch (F_TYPE(f)) {
    case DML_F_TYPE_PAD:
        // Special pads are measured through their pieces. The distance is then made negative when
        // the point falls inside the pad's limits box, which is a rectangle, not the pad's true
        // shape.
        if (F_SYM_TYPE(f) == DML_F_SYM_SPECIAL) {
            GEN_RAISE(dml_fsnap_pieces(f, x, y, text_opt, x_p, y_p, dist_p));
            mat_limits_struc l;
            // A limits failure is reported but still answers E_OK, with distance INT_MAX, so
            // callers skip the pad.
            if (!GEN_CHECK(dml__f_limits(f, &l) == E_OK)) {
                *dist_p = INT_MAX;
                return E_OK;
            }
            if (*dist_p > 0 && *dist_p != INT_MAX && x >= l.x_min && x <= l.x_max && y >= l.y_min && y <= l.y_max)
                *dist_p = -*dist_p;
            if (mode != DML_FSNAP_EDGE)
                *x_p = f->f.pad.x, *y_p = f->f.pad.y;
            return E_OK;
        }
        dml_fsnap_pad_plain(F_SYM_TYPE(f), f->sym, f->f.pad.x, f->f.pad.y, dml_fsnap_pad_angle(f), x, y, mode, x_p,
                            y_p, dist_p);
        return E_OK;
    case DML_F_TYPE_TEXT:
        // Text is always measured through its pieces, and its distance is never negated here.
        // Every mode but EDGE snaps to the text's anchor point.
        GEN_RAISE(dml_fsnap_pieces(f, x, y, text_opt, x_p, y_p, dist_p));
        if (mode != DML_FSNAP_EDGE)
            *x_p = f->f.text.x, *y_p = f->f.text.y;
        return E_OK;
    case DML_F_TYPE_LINE: {
        const auto &ln = f->f.line;
        if (F_SYM_TYPE(f) == DML_F_SYM_SPECIAL) {
            // A special line keeps the distance of its nearest piece. Outside EDGE mode it falls
            // through only to pick the snap point below.
            GEN_RAISE(dml_fsnap_pieces(f, x, y, text_opt, x_p, y_p, dist_p));
            if (mode == DML_FSNAP_EDGE)
                return E_OK;
        }
        double vx = (double)ln.xe - ln.xs, vy = (double)ln.ye - ln.ys, l2 = vx * vx + vy * vy;
        // t is the projection of the point onto the segment, clamped to [0,1]; a zero-length line
        // uses t 0. For line (0,0)-(10,0) and point (4,3): t 0.4, foot (4,0).
        double t = l2 > 0 ? std::clamp(((x - ln.xs) * vx + (y - ln.ys) * vy) / l2, 0.0, 1.0) : 0.0;
        int fx = (int)std::trunc(ln.xs + t * vx), fy = (int)std::trunc(ln.ys + t * vy);
        if (F_SYM_TYPE(f) != DML_F_SYM_SPECIAL) {
            int ex, ey;
            // A plain line is measured as its symbol centred at the foot, with angle 0. Continuing
            // the example with round width 2: len 3, h 1, distance 2.
            dml_fsnap_pad_plain(F_SYM_TYPE(f), f->sym, fx, fy, 0, x, y, DML_FSNAP_EDGE, &ex, &ey, dist_p);
            if (mode == DML_FSNAP_EDGE) {
                *x_p = ex, *y_p = ey;
                return E_OK;
            }
        }
        // SKELETON snaps to the foot. MID snaps to the midpoint, summed in long long so large
        // coordinates don't overflow. CENTER snaps to the nearer end, and a tie goes to the start.
        if (mode == DML_FSNAP_SKELETON)
            *x_p = fx, *y_p = fy;
        else if (mode == DML_FSNAP_MID)
            *x_p = (int)(((long long)ln.xs + ln.xe) / 2), *y_p = (int)(((long long)ln.ys + ln.ye) / 2);
        else {
            double ds = std::hypot((double)x - ln.xs, (double)y - ln.ys), de = std::hypot((double)x - ln.xe, (double)y - ln.ye);
            bool start = ds <= de;
            *x_p = start ? ln.xs : ln.xe, *y_p = start ? ln.ys : ln.ye;
        }
        return E_OK;
    }
    case DML_F_TYPE_ARC: {
        const auto &a = f->f.arc;
        // MID snaps to the arc's centre and reports distance 0 without measuring.
        if (mode == DML_FSNAP_MID) {
            *x_p = a.xc, *y_p = a.yc, *dist_p = 0;
            return E_OK;
        }
        // The radius is taken from the start point; h is half the arc's width.
        double r = std::hypot((double)a.xs - a.xc, (double)a.ys - a.yc), h = f->sym / 2.0;
        double px = (double)x - a.xc, py = (double)y - a.yc, pl = std::hypot(px, py);
        double ang = std::atan2(py, px), as = std::atan2((double)a.ys - a.yc, (double)a.xs - a.xc),
               ae = std::atan2((double)a.ye - a.yc, (double)a.xe - a.xc);
        bool cw = F_ARC_CW(f);
        // Angle travelled from `from` to `to` in the arc's direction, in [0, 2π).
        // Counter-clockwise from 0 to π/2 gives π/2; clockwise gives 3π/2.
        auto sweep = [cw](double from, double to) {
            double d = cw ? from - to : to - from;
            while (d < 0)
                d += 2 * M_PI;
            return d;
        };
        double full = sweep(as, ae);
        // Equal start and end angles are read as a full circle.
        if (full == 0)
            full = 2 * M_PI;
        // True when the point's direction from the centre lies within the arc's sweep.
        bool within = sweep(as, ang) <= full;
        double ds = std::hypot((double)x - a.xs, (double)y - a.ys), de = std::hypot((double)x - a.xe, (double)y - a.ye);
        // Here a tie goes to the end point, since the test is strict.
        bool near_start = ds < de;
        int nx = near_start ? a.xs : a.xe, ny = near_start ? a.ys : a.ye;
        if (mode == DML_FSNAP_CENTER) {
            *x_p = nx, *y_p = ny;
        }
        // On the span, the arc is a ring of width sym. With r 10, h 1 and the point at 13 from the
        // centre: distance 2, and the EDGE point lies on radius 11. A point inside the circle uses
        // the inner edge, radius r - h.
        if (within && pl > 0) {
            *dist_p = dml_fsnap_round(std::fabs(pl - r) - h);
            double qx = a.xc + px / pl * r, qy = a.yc + py / pl * r;
            if (mode == DML_FSNAP_SKELETON)
                *x_p = (int)std::trunc(qx), *y_p = (int)std::trunc(qy);
            if (mode == DML_FSNAP_EDGE) {
                double side = pl >= r ? h : -h;
                *x_p = (int)std::trunc(a.xc + px / pl * (r + side)), *y_p = (int)std::trunc(a.yc + py / pl * (r + side));
            }
        } else {
            int ex, ey;
            // Off the span, or exactly at the centre, the nearer end is measured as a round pad of
            // the arc's width.
            dml_fsnap_pad_plain(DML_F_SYM_ROUND, f->sym, nx, ny, 0, x, y, DML_FSNAP_EDGE, &ex, &ey, dist_p);
            if (mode == DML_FSNAP_SKELETON)
                *x_p = nx, *y_p = ny;
            if (mode == DML_FSNAP_EDGE)
                *x_p = ex, *y_p = ey;
        }
        return E_OK;
    }
    case DML_F_TYPE_SURFACE: {
        const mat_cont_struc *cont = F_SURFACE_CONT(f);
        GEN_ASSERT(L_PTR (cont), DML_FSNAP_STATUS_ARG);
        mat_shape_struc pt;
        std::memset(&pt, 0, sizeof(pt));
        pt.type = MAT_SHAPE_POINT;
        pt.s.point = {x, y};
        int serial = 0, best = INT_MAX;
        mat_point_struc bp = {x, y};
        mat_cont_struc edge;
        // Walks the contour's edges until the call fails, the serial stops advancing or goes
        // negative. That test ends the loop even when mat__cont_next_edge makes no progress.
        for (;;) {
            std::memset(&edge, 0, sizeof(edge));
            int before = serial;
            int st = mat__cont_next_edge(cont, &serial, &edge);
            if (st != E_OK || serial == before || serial < 0)
                break;
            mat_shape_struc es;
            if (mat__cont_edge_to_shape(&edge, &es) != E_OK)
                continue;
            // Only segment and curve edges are measured. Edges that fail conversion are skipped.
            if (es.type != MAT_SHAPE_SEG && es.type != MAT_SHAPE_CURVE)
                continue;
            mat_dist_struc d;
            std::memset(&d, 0, sizeof(d));
            GEN_RAISE(mat__dist_shapes(&pt, &es, &d, 0));
            if (d.dist < best)
                best = d.dist, bp = d.p2;
        }
        int in = 0;
        GEN_RAISE(mat__query_point_in_cont(cont, &pt.s.point, &in));
        *dist_p = in && best != INT_MAX ? -best : best;
        // SKELETON and EDGE snap to the nearest outline point; the other modes snap to the centre
        // of the surface's limits box.
        if (mode == DML_FSNAP_SKELETON || mode == DML_FSNAP_EDGE) {
            *x_p = bp.x, *y_p = bp.y;
        } else {
            mat_limits_struc l;
            GEN_RAISE(dml__f_limits(f, &l));
            *x_p = (int)(((long long)l.x_min + l.x_max) / 2), *y_p = (int)(((long long)l.y_min + l.y_max) / 2);
        }
        return E_OK;
    }
    default:
        // An unknown feature type fails with DML_FSNAP_STATUS_TYPE.
        GEN_ASSERT(0, DML_FSNAP_STATUS_TYPE);
    }
}

/* The search of a feature array from index 0 (pieces) with no type filter. */
static int dml__fsnap_nearest_arr(const dml_f_struc *arr, int num, int x, int y, int mode, int text_opt, int tol,
                                  uint32_t x_mask, uint32_t y_mask, int *ind_p, int *x_p, int *y_p, int *dist_p)
{
    (void)x_mask, (void)y_mask, (void)tol;
    *ind_p = -1;
    int best = INT_MAX;
    // Deleted pieces are skipped. Any inside piece scores 0, so among inside pieces the first in
    // the array wins, since ties are not replaced.
    for (int i = 0; i < num; i++) {
        if (F_DELETE(&arr[i]))
            continue;
        int sx = 0, sy = 0, d = INT_MAX;
        GEN_RAISE(dml__fsnap_f_dist(&arr[i], x, y, mode, text_opt, &sx, &sy, &d));
        int score = d >= 0 ? d : 0;
        if (*ind_p < 0 || score < best) {
            best = score, *ind_p = i, *x_p = sx, *y_p = sy, *dist_p = d;
        }
    }
    return E_OK;
}

/* The nearest qualifying feature found by a walk. */
struct dml_fsnap_found {
    // found is the slot, or -1 for none; d is its signed distance, 0 when none.
    int found, x, y, d;
};

/* The walk of dml__fsnap_nearest over the slots from start_ind on (only
 * those in cand when it is given, ascending), in the layer's coordinates. */
static int dml_fsnap_nearest_walk(const dml_lyr_struc *lyr, int lx, int ly, int mode, int text_opt, int tol,
                                  const int *type_filter, int first_flag, int start_ind, int exclude_ind,
                                  uint32_t x_mask, uint32_t y_mask, const ind_str *cand, dml_fsnap_found *out)
{
    const dml_f_struc *arr = DML_LYR_F(lyr);
    int best = INT_MAX, best_d = 0, found = -1, fx = 0, fy = 0;
    bool abs_mode = dml_fsnap_inside_mode == DML_FSNAP_INSIDE_IS_ABS;
    // Without cand the walk starts at start_ind and covers every slot. With cand, every listed
    // slot is taken, and start_ind has gone to the query instead.
    int num = cand ? cand->num_ind : lyr->num_f;
    for (int k = cand ? 0 : start_ind; k < num; k++) {
        int i = cand ? cand->ind[k] : k;
        // The listed slots ascend, so the first one past the layer's count ends the walk.
        if (i >= lyr->num_f)
            break;
        const dml_f_struc *f = &arr[i];
        if (F_DELETE(f) || i == exclude_ind)
            continue;
        int type = F_TYPE(f);
        if (type_filter) {
            // A type outside the filter table is reported and skipped rather than read.
            if (!GEN_CHECK(type >= 0 && type < DML_F_TYPES_LEN))
                continue;
            if (!type_filter[type])
                continue;
        }
        if (tol != INT_MAX) {
            // Only within a tolerance: the fast-find masks must overlap unless both are all ones.
            // Then the limits box grown by tol must hold the point, compared in long long to avoid
            // overflow.
            if (!(x_mask == 0xffffffffu && y_mask == 0xffffffffu) && (!(f->x_mask & x_mask) || !(f->y_mask & y_mask)))
                continue;
            mat_limits_struc l;
            GEN_RAISE(dml__f_limits(f, &l));
            if ((long long)lx < (long long)l.x_min - tol || (long long)lx > (long long)l.x_max + tol ||
                (long long)ly < (long long)l.y_min - tol || (long long)ly > (long long)l.y_max + tol)
                continue;
        }
        int sx = 0, sy = 0, d = INT_MAX;
        GEN_RAISE(dml__fsnap_f_dist(f, lx, ly, mode, text_opt, &sx, &sy, &d));
        // Too far away, or not measurable. With tol INT_MAX only the INT_MAX test rejects.
        if (d > tol || d == INT_MAX)
            continue;
        // Outside, the score is the distance. Inside, it is 0, or in ABS mode the depth capped at
        // tol - 1, so -2 scores 2 and beats an outside 3.
        int score = d >= 0 ? d : abs_mode ? std::min(-d, tol - 1) : 0;
        // In ABS mode two capped depths tie; for tol 5, -7 and -6 both score 4. The d > best_d
        // clause then keeps the shallower one. With first_flag, the first hit closer than tol is
        // taken and the walk stops.
        bool accept = score < best || (abs_mode && found >= 0 && d < 0 && best_d < 0 && d > best_d) ||
                      (first_flag && d < tol);
        if (accept) {
            best = score, best_d = d, found = i, fx = sx, fy = sy;
            if (first_flag && d < tol)
                break;
        }
    }
    *out = {found, fx, fy, best_d};
    return E_OK;
}

/* dml__fsnap_nearest
 *     The feature of the layer nearest to (x, y) within tol and its snap
 *     point; *ind_p -1 when nothing qualifies. */
int dml__fsnap_nearest(int x, int y, int lid, const mat_trans_struc *trans, int mode, int text_opt, int tol,
                       const int *type_filter, int first_flag, int start_ind, int exclude_ind, int *ind_p, int *x_p,
                       int *y_p, int *dist_p)
{
    GEN_ASSERT(IS_LYR (lid), DML_FSNAP_STATUS_ARG);
    GEN_ASSERT(L_PTR (ind_p) && L_PTR (x_p) && L_PTR (y_p) && L_PTR (dist_p), DML_FSNAP_STATUS_ARG);
    *ind_p = -1;
    GEN_ASSERT(start_ind >= 0, DML_FSNAP_STATUS_ARG);
    int rlq = NULL_DID;
    // When dml__eda_get_rlq_lyr names another valid layer, that layer is searched instead. A
    // failure of that call is ignored.
    if (dml__eda_get_rlq_lyr(lid, &rlq) == E_OK && rlq != NULL_DID && IS_LYR(rlq))
        lid = rlq;
    dml_lyr_struc *lyr = dml_table[lid].ptr.lyr;
    int lx = x, ly = y;
    // The point is taken into layer coordinates; the snap point found is taken back through trans
    // at the end.
    if (trans)
        GEN_RAISE(dml__trans_point_rev(&lx, &ly, trans));
    dml_fsnap_found found_rec = {-1, 0, 0, 0};
    uint32_t x_mask = 0xffffffffu, y_mask = 0xffffffffu;
    if (tol != INT_MAX) {
        mat_limits_struc ll;
        GEN_RAISE(dml__f_lyr_limits(lid, &ll));
        // An empty layer (x_min > x_max), or a point farther than tol from the layer's box,
        // answers at once with *ind_p -1.
        if (ll.x_min > ll.x_max || (long long)lx < (long long)ll.x_min - tol || (long long)lx > (long long)ll.x_max + tol ||
            (long long)ly < (long long)ll.y_min - tol || (long long)ly > (long long)ll.y_max + tol)
            return E_OK;
        // The mask box is built around the caller's point and then taken back through the
        // transform. dml__ff_box_bits turns it into the grid masks the walk compares.
        mat_limits_struc q = {x - tol, y - tol, x + tol, y + tol};
        if (trans)
            GEN_RAISE(dml__trans_limits_rev(&q, trans));
        GEN_RAISE(dml__ff_box_bits(&q, &lyr->ff_limits, lyr->x_ffb, lyr->y_ffb, &x_mask, &y_mask));
    }
    /* within a tolerance only the slots the spatial index finds near the
     * point can qualify */
    ind_str cand = {nullptr, 0, 0};
    int indexed = 0;
    if (tol != INT_MAX) {
        // Clamps to the int32 range so lx ± tol cannot wrap for a large tolerance.
        auto clamp = [](long long v) { return (int32_t)std::max((long long)INT_MIN, std::min((long long)INT_MAX, v)); };
        mat_limits_struc near = {clamp((long long)lx - tol), clamp((long long)ly - tol), clamp((long long)lx + tol),
                                 clamp((long long)ly + tol)};
        // indexed tells whether the index answered. When it is 0, the walk scans every slot from
        // start_ind.
        GEN_RAISE(dml__fidx_query(lid, &near, start_ind, &cand, &indexed));
    }
    int status = dml_fsnap_nearest_walk(lyr, lx, ly, mode, text_opt, tol, type_filter, first_flag, start_ind,
                                        exclude_ind, x_mask, y_mask, indexed ? &cand : nullptr, &found_rec);
    // The candidate list is freed before the walk's status is raised, so it is released on failure
    // too.
    dml__f_ind_str_free(&cand);
    GEN_RAISE(status);
    if (found_rec.found < 0)
        return E_OK;
    int fx = found_rec.x, fy = found_rec.y;
    if (trans)
        GEN_RAISE(dml__trans_point(&fx, &fy, trans));
    *ind_p = found_rec.found;
    *x_p = fx;
    *y_p = fy;
    *dist_p = found_rec.d;
    return E_OK;
}

/* dml__fsnap_point_in_f
 *     TRUE when (x, y) lies on or inside the feature (a surface inside its
 *     contour). A failure is reported and answers FALSE. */
int dml__fsnap_point_in_f(const dml_f_struc *f, int x, int y)
{
    if (!GEN_CHECK(L_PTR (f)))
        return 0;
    // A point inside a surface's contour answers at once. Otherwise the answer comes from the
    // signed EDGE distance being 0 or less.
    if (F_TYPE(f) == DML_F_TYPE_SURFACE) {
        const mat_cont_struc *cont = F_SURFACE_CONT(f);
        if (!GEN_CHECK(L_PTR (cont)))
            return 0;
        mat_point_struc p = {x, y};
        int in = 0;
        if (!GEN_CHECK(mat__query_point_in_cont(cont, &p, &in) == E_OK))
            return 0;
        if (in)
            return 1;
    }
    int sx = 0, sy = 0, d = INT_MAX;
    // A failed measurement is reported and answers FALSE, the same as a point outside.
    if (!GEN_CHECK(dml__fsnap_f_dist(f, x, y, DML_FSNAP_EDGE, 0, &sx, &sy, &d) == E_OK))
        return 0;
    return d <= 0;
}

/* dml__fsnap_point_in_sym
 *     TRUE when (x, y) lies on or inside a symbol placed at (px, py) with an
 *     orientation code (7: the free angle in radians) and mirror. */
int dml__fsnap_point_in_sym(int sym_type, int sym, int px, int py, int orient, double angle, int mirror, int x, int y)
{
    dml_f_struc pad;
    // A zeroed temporary pad, so every field not set below is 0. It lives only for this call, and
    // ind -1 marks it as belonging to no layer.
    std::memset(&pad, 0, sizeof(pad));
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&pad, sym_type);
    F_SET_ORIENT(&pad, orient);
    F_SET_MIRROR(&pad, mirror ? 1 : 0);
    // The free angle is kept only for DML_F_ORIENT_FREE; other codes leave it 0.
    pad.angle = orient == DML_F_ORIENT_FREE ? angle : 0;
    pad.sym = sym;
    pad.ind = -1;
    pad.f.pad = {px, py};
    return dml__fsnap_point_in_f(&pad, x, y);
}
