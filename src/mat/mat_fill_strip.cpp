/* mat_fill_strip.cpp
 *     The strip fill: the one stroke of the smallest usable round aperture
 *     along a horizontal segment inside an area given by its boundary edges,
 *     cut back where it would come too close to the boundary and split where
 *     the boundary crosses it. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

// strip_between drops any span shorter than this many units, so a span from 100 to 108 gets no
// stroke and no edge tests.
#define STRIP_MIN_LEN 10

/* The counted candidate edges of an edge set for a box: through its grid
 * index when it has one, else its whole chain. */
static int strip_candidates(g_cont *edge_set, double x1, double y1, double x2, double y2, std::vector<int> &out)
{
    out.clear();
    // With a grid index, the box is grown one unit on each side and shifted right by 16 to get
    // cells. For example, x1 = 65536.4 gives floor 65536, minus 1 is 65535, and that shifts to
    // cell 0, so a box on a cell border also takes the neighbouring cell. The answer can hold
    // edges outside the box, which callers filter with box_meets.
    if (edge_set->index_id != -1) {
        GEN_RAISE(mat__fill_init_once());
        GEN_RAISE(gen__2d_query(edge_set->index_id, ((int)std::floor(x1) - 1) >> 16, ((int)std::floor(y1) - 1) >> 16,
                                ((int)std::ceil(x2) + 1) >> 16, ((int)std::ceil(y2) + 1) >> 16, 0,
                                &mat_fill_ind_list2));
        for (int i = 0; i < mat_fill_ind_list2.num; i++)
            out.push_back(mat_fill_ind_list2.ind[i]);
        return E_OK;
    }
    // Without an index, the whole chain is walked and every edge becomes a candidate; the walk
    // stops early at an edge that cannot be fetched.
    for (int n = edge_set->first; n != -1;) {
        const local_edge *e = mat__cop_edge(n);
        if (e == NULL)
            break;
        out.push_back(n);
        n = e->next;
    }
    return E_OK;
}

static bool box_meets(const local_edge *e, double x1, double y1, double x2, double y2)
{
    // Boxes that only touch, or that miss each other by at most DP_TOL, still count as meeting.
    return !(e->x_max < x1 - DP_TOL || e->x_min > x2 + DP_TOL || e->y_max < y1 - DP_TOL || e->y_min > y2 + DP_TOL);
}

static int round_half(double v)
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return (int)std::lround(v);
}

/* mat__fill_min_aperture_setup
 *     The smallest aperture of a cap under the given setup.
 * Returns 0 or 22001. */
int mat__fill_min_aperture_setup(int *r, int cap, const fill_setup *fill_setup)
{
    GEN_ASSERT(L_PTR(r), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(L_PTR(fill_setup), MAT_FILL_STATUS_ARG);
    if (cap == MAT_CAP_ROUND) {
        GEN_ASSERT(fill_setup->min_round > 0, MAT_FILL_STATUS_ARG);
        *r = fill_setup->min_round;
    } else if (cap == MAT_CAP_SQUARE) {
        GEN_ASSERT(fill_setup->min_square > 0, MAT_FILL_STATUS_ARG);
        *r = fill_setup->min_square;
    } else {
        // The condition is false for every cap, so any cap other than round or square takes the
        // assertion's path and leaves *r unset.
        GEN_ASSERT(cap != cap, MAT_FILL_STATUS_ARG);
    }
    return E_OK;
}

/* mat__fill_strip_circle_ok
 *     Whether the circle of radius - 2 about (x, y) lies inside the area of
 *     the edge set without meeting its boundary.
 * Returns 0, 22001 or a traced status. */
int mat__fill_strip_circle_ok(g_cont *edge_set, int x, int y, int radius, int *full_circle_ok)
{
    GEN_ASSERT(L_PTR(full_circle_ok), MAT_FILL_STATUS_ARG);
    *full_circle_ok = 0;
    GEN_ASSERT(L_PTR(edge_set), MAT_FILL_STATUS_ARG);
    // An empty chain is refused, and *full_circle_ok stays 0.
    if (edge_set->first == -1)
        return E_OK;
    const int a = radius;
    // Candidates are searched in the box of radius a, but edges are tested against a circle two
    // units smaller.
    const double rt = a - 2;
    std::vector<int> cand;
    GEN_RAISE(strip_candidates(edge_set, x - a, y - a, x + a, y + a, cand));
    mat_ip_struc ip = {};
    GEN_RAISE(mat__int_init(&ip, 4));
    const mat_dcircle_struc circle = {{(double)x, (double)y}, rt};
    // Once ip is set up, failures are kept in st instead of raised, so that ip is freed at the end
    // on every path.
    int st = E_OK;
    bool refused = false;
    for (size_t k = 0; k < cand.size() && st == E_OK && !refused; k++) {
        const local_edge *e = mat__cop_edge(cand[k]);
        if (e == NULL || !FILL_EDGE_IS_BOUNDARY(e) || !box_meets(e, x - a, y - a, x + a, y + a))
            continue;
        if (e->type == MAT_CONT_TYPE_SEG) {
            const mat_dseg_struc ds = {e->ps, e->pe};
            st = mat__int_dseg_circle(&ds, &circle, &ip, 0);
        } else if (e->type == MAT_CONT_TYPE_CURVE) {
            const mat_dcurve_struc dc = {e->ps, e->pe, e->pc, e->cw ? MAT_CURVE_CW : 0u};
            st = mat__int_dcurve_dcircle(&dc, &circle, &ip, 0);
        } else {
            gen__log_report("INTERNAL", "(edge->type != edge->type) at %s %d\n", __FILE__, __LINE__);
            refused = true;
            break;
        }
        if (st != E_OK)
            break;
        const mat_point_struc ps = {round_half(e->ps.x), round_half(e->ps.y)};
        const mat_point_struc pe = {round_half(e->pe.x), round_half(e->pe.y)};
        auto dist = [&](double px, double py) { return std::hypot(px - x, py - y); };
        // No crossing means the edge lies wholly inside or wholly outside the circle, and its
        // start point tells which.
        if (ip.num == 0) {
            refused = dist(ps.x, ps.y) < rt;
        } else if (ip.num == 1) {
            refused = dist(ps.x, ps.y) < rt || dist(pe.x, pe.y) < rt;
            for (const mat_point_struc &end : {ps, pe}) {
                if (refused)
                    break;
                if (dist(end.x, end.y) < a + 2) {
                    const int mx = (int)(((long long)end.x + round_half(ip.dpt[0].x)) / 2);
                    const int my = (int)(((long long)end.y + round_half(ip.dpt[0].y)) / 2);
                    refused = dist(mx, my) < rt;
                }
            }
        } else if (e->type == MAT_CONT_TYPE_SEG) {
            refused = true;
        } else {
            // A curve around the same centre does not refuse. Any other curve refuses unless it is
            // closed (its start equals its end) with its centre outside the circle.
            const bool same_centre = std::fabs(e->pc.x - x) <= DP_TOL && std::fabs(e->pc.y - y) <= DP_TOL;
            if (!same_centre)
                refused = !PT_EQ_INT(ps, pe) || dist(e->pc.x, e->pc.y) < rt;
        }
    }
    // With no boundary in the way, the centre must still lie inside the area for the circle to be
    // accepted.
    if (st == E_OK && !refused) {
        const mat_dpoint_struc c = {(double)x, (double)y};
        int inside = 0;
        st = mat__fill_point_inside(&c, edge_set, &inside);
        if (st == E_OK)
            *full_circle_ok = inside;
    }
    mat__int_free(&ip);
    GEN_RAISE(st);
    return E_OK;
}

/* A boundary edge widened by r as a line or arc shape; 1 when the edge kind is known. */
static bool widened_edge(const local_edge *e, int r, mat_shape_struc *s)
{
    *s = {};
    // Ends are rounded to integer points before the shape is built, so intersections are taken
    // against the rounded edge.
    const mat_point_struc ps = {round_half(e->ps.x), round_half(e->ps.y)};
    const mat_point_struc pe = {round_half(e->pe.x), round_half(e->pe.y)};
    if (e->type == MAT_CONT_TYPE_SEG) {
        s->type = MAT_SHAPE_LINE;
        s->s.line.seg = {ps, pe};
        s->s.line.w = MAT_W_MAKE(r, MAT_CAP_ROUND);
        return true;
    }
    if (e->type == MAT_CONT_TYPE_CURVE) {
        s->type = MAT_SHAPE_ARC;
        s->s.arc.curve.ps = ps;
        s->s.arc.curve.pe = pe;
        s->s.arc.curve.pc = {round_half(e->pc.x), round_half(e->pc.y)};
        s->s.arc.curve.flags = e->cw ? MAT_CURVE_CW : 0u;
        s->s.arc.w = MAT_W_MAKE(r, MAT_CAP_ROUND);
        return true;
    }
    return false;
}

/* The strip between xmin and xmax at height y (xmin < xmax). */
static int strip_between(int xmin, int xmax, int y, int r, g_cont *edge_set, mat_ip_struc *ip, fill_lines *fill_lines)
{
    if (xmax - xmin < STRIP_MIN_LEN)
        return E_OK;
    mat_shape_struc probe{};
    probe.type = MAT_SHAPE_SEG;
    // The probe is inset two units at each end. ks and ke start at its ends and only move inward.
    probe.s.seg = {{xmin + 2, y}, {xmax - 2, y}};
    int ks = xmin + 2, ke = xmax - 2;
    std::vector<int> cand;
    GEN_RAISE(strip_candidates(edge_set, xmin - r, y - r, xmax + r, y + r, cand));
    for (int n : cand) {
        const local_edge *e = mat__cop_edge(n);
        if (e == NULL || !FILL_EDGE_IS_BOUNDARY(e) || !box_meets(e, xmin - r, y - r, xmax + r, y + r))
            continue;
        mat_shape_struc wide;
        if (!widened_edge(e, r, &wide)) {
            gen__log_report("INTERNAL", "(edge->type != edge->type) at %s %d\n", __FILE__, __LINE__);
            return E_OK;
        }
        // ip is reused by every edge and by the recursive calls below; each call returns right
        // after recursing, so no caller reads ip again.
        GEN_RAISE(mat__int_shapes(&probe, &wide, ip, 0));
        if (ip->num == 0)
            continue;
        // Three or more crossings are logged and the whole span is given up with no stroke.
        if (ip->num >= 3) {
            gen__log_report("INTERNAL", "(int_points.num < 3) at %s %d\n", __FILE__, __LINE__);
            return E_OK;
        }
        // A single crossing, or two at the same x, means the widened edge covers one side of px.
        // If the point 10 units to the right lies inside it, the end is cut back; otherwise the
        // start moves up. For example, ks = 102, ke = 498, px = 300 with (310,y) inside gives ke =
        // 300.
        if (ip->num == 1 || ip->pt[0].x == ip->pt[1].x) {
            const int px = ip->pt[0].x;
            mat_shape_struc right{};
            right.type = MAT_SHAPE_POINT;
            right.s.point = {px + 10, y};
            mat_dist_struc d{};
            GEN_RAISE(mat__dist_shapes(&wide, &right, &d, DIST_MODE_FULL));
            if (d.inclusion == MAT_DIST_INC_2_IN_1)
                ke = std::min(ke, px);
            else
                ks = std::max(ks, px);
            continue;
        }
        // Two distinct crossings mean the widened edge sits across the middle, so the span splits
        // into [ks, xa] and [xb, ke]. Each part is tested again against every edge. For example,
        // xmin 100, ks 102, xa 250, xb 300, ke 498, xmax 500 passes the order check.
        const int xa = std::min(ip->pt[0].x, ip->pt[1].x), xb = std::max(ip->pt[0].x, ip->pt[1].x);
        const int xs1 = ks, xe1 = xa, xs2 = xb, xe2 = ke;
        if (!(xmin <= xs1 && xs1 <= xe1 && xe1 <= xs2 && xs2 <= xe2 && xe2 <= xmax)) {
            gen__log_report("INTERNAL",
                            "(xmin <= xs1 && xs1 <= xe1 && xe1 <= xs2 && xs2 <= xe2 && xe2 <= xmax) at %s %d\n",
                            __FILE__, __LINE__);
            return E_OK;
        }
        GEN_RAISE(strip_between(xs1, xe1, y, r, edge_set, ip, fill_lines));
        GEN_RAISE(strip_between(xs2, xe2, y, r, edge_set, ip, fill_lines));
        return E_OK;
    }
    // Cuts from both sides have met, so nothing is left to stroke.
    if (ks >= ke)
        return E_OK;
    int ok = 0;
    // Both ends must pass. The circle test itself subtracts 2 again, so each end circle is tested
    // at radius r - 4.
    GEN_RAISE(mat__fill_strip_circle_ok(edge_set, ks, y, r - 2, &ok));
    if (ok)
        GEN_RAISE(mat__fill_strip_circle_ok(edge_set, ke, y, r - 2, &ok));
    if (ok)
        GEN_RAISE(mat__fill_add_line(ks, y, ke, y, r, MAT_CAP_ROUND, fill_lines));
    return E_OK;
}

/* mat__fill_strip
 *     Lays along the horizontal segment (xs, ys)-(xe, ye) the stroke of the
 *     setup's smallest usable round aperture inside the area of the edge set's
 *     boundary edges. The default setup table is the current one afterwards.
 * Returns 0 (also when no stroke fits), 22001 or a traced status. */
int mat__fill_strip(int xs, int ys, int xe, int ye, g_cont *edge_set, const fill_setup *fill_setup,
                    fill_lines *fill_lines)
{
    // Only horizontal segments are taken.
    GEN_ASSERT(L_PTR(fill_lines ) && ys == ye, MAT_FILL_STATUS_ARG);
    GEN_ASSERT(L_PTR(edge_set) && L_PTR(fill_setup), MAT_FILL_STATUS_ARG);
    GEN_RAISE(mat__fill_init_once());
    int r = 0, st = mat__fill_min_aperture_setup(&r, MAT_CAP_ROUND, fill_setup);
    // An aperture smaller than the overlap is swapped for one chosen from the setup with the
    // overlap as the wanted size.
    if (st == E_OK && r < fill_setup->overlap)
        st = mat__fill_aperture_setup(&r, 1, fill_setup->overlap, MAT_CAP_ROUND, fill_setup);
    // An aperture failure is logged rather than raised: the default setup is restored and the call
    // returns 0 with no stroke.
    if (st != E_OK) {
        gen__log_report("NONE", "Status raised : module - %s, line - %d", __FILE__, __LINE__);
        mat__fill_default_setup();
        return E_OK;
    }
    mat_ip_struc ip = {};
    GEN_RAISE(mat__int_init(&ip, 4));
    // The ends are ordered, so xs > xe works the same as xs < xe.
    st = strip_between(std::min(xs, xe), std::max(xs, xe), ys, r, edge_set, &ip, fill_lines);
    mat__int_free(&ip);
    // The default setup is restored and ip freed before st is raised, so both happen on failure
    // too.
    mat__fill_default_setup();
    GEN_RAISE(st);
    return E_OK;
}
