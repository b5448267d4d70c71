/* dml_stp_rect.cpp
 *     How a rectangle lies to a step's profile or to the profiles of the
 *     steps it repeats: outside, inside or meeting an outline. */
#include "dml.h"
#include "dml_stp_fill.h"

#include <algorithm>

namespace
{

struct rr_box {
    double x0, y0, x1, y1;
};

/* Whether the segment p-q has a point in the closed box (clipped against
 * each side in turn). */
bool rr_seg_meets(const mat_point_struc &p, const mat_point_struc &q, const rr_box &b)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = (double)q.x - p.x, dy = (double)q.y - p.y;
    const double pe[4] = {-dx, dx, -dy, dy};
    const double qe[4] = {p.x - b.x0, b.x1 - p.x, p.y - b.y0, b.y1 - p.y};
    for (int i = 0; i < 4; i++) {
        if (pe[i] == 0.0) {
            if (qe[i] < 0.0)
                return false;
            continue;
        }
        const double t = qe[i] / pe[i];
        if (pe[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

/* Even-odd inclusion of a point in a closed point list. */
bool rr_point_in(double x, double y, const mat_point_struc *pts, int n)
{
    bool in = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const double yi = pts[i].y, yj = pts[j].y;
        if ((yi > y) != (yj > y)) {
            const double xc = pts[j].x + (y - yj) * ((double)pts[i].x - pts[j].x) / (yi - yj);
            if (x < xc)
                in = !in;
        }
    }
    return in;
}

/* The relation of the box to one outline (1 outside, 2 inside, 3 meeting). */
int rr_outline(const mat_point_struc *pts, int n, const rr_box &b)
{
    for (int i = 0; i < n; i++)
        if (rr_seg_meets(pts[i], pts[(i + 1) % n], b))
            return DML_STP_REL_INTERSECT;
    return rr_point_in((b.x0 + b.x1) / 2.0, (b.y0 + b.y1) / 2.0, pts, n) ? DML_STP_REL_INSIDE : DML_STP_REL_OUTSIDE;
}

int rr_profile(int stpid, const mat_trans_struc *trans, const rr_box &b, int *rel_p)
{
    *rel_p = DML_STP_REL_NONE;
    mat_simple_points_struc points{nullptr, 0};
    int exists = 0;
    GEN_RAISE(dml__stp_prf_cont(stpid, trans, 0, &points, &exists));
    if (exists && points.num > 2)
        *rel_p = rr_outline(points.points, points.num, b);
    if (points.points)
        GEN_FREE(points.points);
    return E_OK;
}

struct rr_sr_ctx {
    int root;
    bool root_seen;
    rr_box box;
    int state;
};

int rr_sr_visit(int stpid, const dml_stp_trans_struc *stp_trans, void *data, char *stop)
{
    rr_sr_ctx *c = (rr_sr_ctx *)data;
    if (!c->root_seen && stpid == c->root) {
        c->root_seen = true;
        return E_OK;
    }
    int rel = DML_STP_REL_NONE;
    GEN_RAISE(rr_profile(stpid, &stp_trans->trans, c->box, &rel));
    c->state = std::max(c->state, rel);
    if (c->state == DML_STP_REL_INTERSECT)
        *stop = 1;
    return E_OK;
}

} // namespace

/* dml__stp_rect_relation
 *     0 none, 1 outside, 2 inside, 3 intersect (see the header).
 * Returns 0, 48001 for bad arguments, or a callee's status. */
int dml__stp_rect_relation(int stpid, const mat_shape_struc *rect, int check_profile, int check_sr, int nested,
                           int *state_p)
{
    GEN_ASSERT(IS_STP(stpid) && L_PTR(rect) && L_PTR(state_p) && rect->type == MAT_SHAPE_RECT, DML_STP_STATUS_ARG);
    *state_p = DML_STP_REL_NONE;
    const rr_box b = {(double)rect->s.rect.pll.x, (double)rect->s.rect.pll.y,
                      (double)rect->s.rect.pll.x + rect->s.rect.w, (double)rect->s.rect.pll.y + rect->s.rect.h};
    if (check_profile)
        GEN_RAISE(rr_profile(stpid, nullptr, b, state_p));
    if (check_sr) {
        rr_sr_ctx c{stpid, false, b, DML_STP_REL_NONE};
        GEN_RAISE(dml__stp_travel(stpid, nested ? 1 : 0, 0, rr_sr_visit, &c));
        if (c.state != DML_STP_REL_NONE)
            *state_p = c.state;
    }
    return E_OK;
}
