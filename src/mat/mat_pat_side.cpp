/* mat_pat_side.cpp
 *     The side of a pattern shape (line, circle, square, rectangle) against
 *     one contour edge: 0 on the filled side, 1 on the other, 2 crossing,
 *     3 when one edge cannot decide. A segment edge judges by the side values
 *     of the shape's points within the segment's span; a curve edge by the
 *     distances from its centre, when the curve is wider than the pattern box. */
#include "mat.h"

#include <cmath>

#define P_STR 25001
#define P_ARG 25002

// Projects p onto the line through the segment using its unit direction; g is the signed distance
// of the foot from ps along it. *inside is cleared when the foot lies before ps or beyond pe. A
// segment shorter than 2 maps every point to ps with inside set. Example: segment (0,0)-(10,0) and
// p (12,3) give g 12, foot (12,0), inside 0.
int mat__pat_seg_project(const mat_cont_struc *s, const mat_point_struc *p, mat_point_struc *p_p,
                         unsigned char *inside)
{
    GEN_ASSERT(L_PTR(s), P_ARG);
    GEN_ASSERT(L_PTR(p), P_ARG);
    GEN_ASSERT(L_PTR(p_p), P_ARG);
    GEN_ASSERT(L_PTR(inside), P_ARG);
    *inside = 1;
    const double ex = (double)s->e.seg.pe.x - s->e.seg.ps.x, ey = (double)s->e.seg.pe.y - s->e.seg.ps.y;
    const double L = std::hypot(ex, ey);
    if (L < 2) {
        *p_p = s->e.seg.ps;
        return E_OK;
    }
    const double ux = ex / L, uy = ey / L;
    const double g = ((double)p->x - s->e.seg.ps.x) * ux + ((double)p->y - s->e.seg.ps.y) * uy;
    p_p->x = (int)std::round(s->e.seg.ps.x + ux * g);
    p_p->y = (int)std::round(s->e.seg.ps.y + uy * g);
    if (g < 0 || g > L)
        *inside = 0;
    return E_OK;
}

/* The four corners of a square or rectangle shape. */
static void box_corners(const mat_shape_struc *sh, mat_point_struc q[4])
{
    int x0, y0, x1, y1;
    if (sh->type == MAT_SHAPE_SQUARE) {
        x0 = sh->s.square.pc.x - sh->s.square.r;
        y0 = sh->s.square.pc.y - sh->s.square.r;
        x1 = sh->s.square.pc.x + sh->s.square.r;
        y1 = sh->s.square.pc.y + sh->s.square.r;
    } else {
        x0 = sh->s.rect.pll.x;
        y0 = sh->s.rect.pll.y;
        x1 = x0 + sh->s.rect.w;
        y1 = y0 + sh->s.rect.h;
    }
    q[0] = {x0, y0};
    q[1] = {x0, y1};
    q[2] = {x1, y1};
    q[3] = {x1, y0};
}

// Classifies a shape against one segment edge by the sign of the cross product side(), with
// positive meaning IN. A segment shorter than 2, or any tested shape point whose projection falls
// outside the segment's span, leaves MAT_PAT_REL_UNDEF. Example: edge (0,0)-(10,0) gives side(q) =
// -10 * q.y, so (5,-3) is on the IN side.
int mat__pat_seg_relation(const mat_shape_struc *sh, const mat_cont_struc *seg, int *rel_p)
{
    GEN_ASSERT(L_PTR(sh), P_ARG);
    GEN_ASSERT(L_PTR(seg), P_ARG);
    GEN_ASSERT(L_PTR(rel_p), P_ARG);
    *rel_p = MAT_PAT_REL_UNDEF;
    const mat_point_struc ps = seg->e.seg.ps, pe = seg->e.seg.pe;
    const double ex = (double)pe.x - ps.x, ey = (double)pe.y - ps.y;
    const double L = std::hypot(ex, ey);
    if (L < 2)
        return E_OK;
    auto side = [&](const mat_point_struc &q) { return ((double)q.x - ps.x) * ey - ((double)q.y - ps.y) * ex; };
    auto dist = [](const mat_point_struc &a, const mat_point_struc &b) {
        return std::hypot((double)a.x - b.x, (double)a.y - b.y);
    };
    switch (sh->type) {
    case MAT_SHAPE_LINE: {
        double r = MAT_W_R(sh->s.line.w);
        // A square cap reaches further than the radius at its corners, hence the factor of root
        // two.
        if (MAT_W_CAP(sh->s.line.w) == MAT_CAP_SQUARE)
            r *= std::sqrt(2.0);
        const mat_point_struc a = sh->s.line.seg.ps, b = sh->s.line.seg.pe;
        mat_point_struc pa, pb;
        unsigned char ina = 0, inb = 0;
        GEN_RAISE(mat__pat_seg_project(seg, &a, &pa, &ina));
        GEN_RAISE(mat__pat_seg_project(seg, &b, &pb, &inb));
        if (!ina || !inb)
            return E_OK;
        const double ca = side(a), cb = side(b);
        // Both ends must lie on the same side, each at least the reach away from its projection;
        // anything else is CROSS.
        if (ca * cb > 0 && dist(a, pa) >= r && dist(b, pb) >= r)
            *rel_p = (ca < 0 && cb < 0) ? MAT_PAT_REL_OUT : MAT_PAT_REL_IN;
        else
            *rel_p = MAT_PAT_REL_CROSS;
        return E_OK;
    }
    case MAT_SHAPE_CIRCLE: {
        const mat_point_struc m = sh->s.circle.pc;
        const double r = sh->s.circle.r;
        mat_point_struc pm;
        unsigned char in = 0;
        GEN_RAISE(mat__pat_seg_project(seg, &m, &pm, &in));
        // The centre's projection must lie at least r from both segment ends; otherwise the result
        // stays undecided.
        if (!in || dist(pm, ps) < r || dist(pm, pe) < r)
            return E_OK;
        const double cm = side(m), d = cm / L;
        if (r < std::fabs(d))
            *rel_p = cm > 0 ? MAT_PAT_REL_IN : MAT_PAT_REL_OUT;
        else
            *rel_p = MAT_PAT_REL_CROSS;
        return E_OK;
    }
    case MAT_SHAPE_SQUARE:
    case MAT_SHAPE_RECT: {
        mat_point_struc q[4];
        box_corners(sh, q);
        int pos = 0, neg = 0;
        for (int i = 0; i < 4; i++) {
            mat_point_struc pq;
            unsigned char in = 0;
            GEN_RAISE(mat__pat_seg_project(seg, &q[i], &pq, &in));
            if (!in)
                return E_OK;
            const double c = side(q[i]) / L;
            pos += c > 0;
            neg += c < 0;
        }
        *rel_p = pos == 4 ? MAT_PAT_REL_IN : (neg == 4 ? MAT_PAT_REL_OUT : MAT_PAT_REL_CROSS);
        return E_OK;
    }
    default:
        gen__log_report("INTERNAL", "(FALSE) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return P_ARG;
    }
}

// Classifies a shape against a curve edge as if it were a full circle of radius R, the distance
// from the centre to the start point. Curves not wider than the larger pattern dimension leave
// UNDEF. Outside gives out_code, which is 1 with the MAT_CURVE_CW flag and 0 without it; inside
// gives the other code.
int mat__pat_curve_relation(const mat_shape_struc *sh, const mat_cont_struc *curve, int *rel)
{
    GEN_ASSERT(L_PTR(sh), P_ARG);
    GEN_ASSERT(L_PTR(curve), P_ARG);
    GEN_ASSERT(L_PTR(rel), P_ARG);
    *rel = MAT_PAT_REL_UNDEF;
    const mat_point_struc pc = curve->e.curve.pc;
    auto dist = [&](const mat_point_struc &a) { return std::hypot((double)a.x - pc.x, (double)a.y - pc.y); };
    const double R = dist(curve->e.curve.ps);
    if ((double)(PAT_W > PAT_H ? PAT_W : PAT_H) >= R)
        return E_OK;
    const int out_code = (curve->e.curve.flags & MAT_CURVE_CW) ? 1 : 0;
    const int in_code = 1 - out_code;
    switch (sh->type) {
    case MAT_SHAPE_LINE: {
        const mat_point_struc a = sh->s.line.seg.ps, b = sh->s.line.seg.pe;
        const double da = dist(a) - R, db = dist(b) - R, r = MAT_W_R(sh->s.line.w);
        // Both ends are at least the line's radius from the circle and on the same side of it;
        // both inside gives the inside code at once.
        if (da * db > 0 && r <= std::fabs(da) && r <= std::fabs(db)) {
            if (da < -r && db < -r) {
                *rel = in_code;
                return E_OK;
            }
            /* both ends outside: the line may still pass over the circle */
            const double lx = (double)b.x - a.x, ly = (double)b.y - a.y, ll = std::hypot(lx, ly);
            bool within = false;
            double d = 0;
            // For a line at least 2 long, CROSS needs the foot of the perpendicular from the
            // centre to fall on the line and within R + r of the centre; a shorter line keeps the
            // outside code.
            if (ll >= 2) {
                const double g = (((double)pc.x - a.x) * lx + ((double)pc.y - a.y) * ly) / ll;
                within = g >= 0 && g <= ll;
                d = std::hypot(a.x + lx / ll * g - pc.x, a.y + ly / ll * g - pc.y);
            }
            *rel = (within && d <= r + R) ? MAT_PAT_REL_CROSS : out_code;
            return E_OK;
        }
        *rel = MAT_PAT_REL_CROSS;
        return E_OK;
    }
    case MAT_SHAPE_CIRCLE: {
        const double d = dist(sh->s.circle.pc), r = sh->s.circle.r;
        *rel = d > R + r ? out_code : (d >= R - r ? MAT_PAT_REL_CROSS : in_code);
        return E_OK;
    }
    case MAT_SHAPE_SQUARE:
    case MAT_SHAPE_RECT: {
        mat_point_struc q[4];
        box_corners(sh, q);
        int above = 0;
        for (int i = 0; i < 4; i++)
            above += dist(q[i]) > R;
        *rel = above == 4 ? out_code : (above == 0 ? in_code : MAT_PAT_REL_CROSS);
        return E_OK;
    }
    default:
        return E_OK;
    }
}

// Dispatches by edge type; any other edge type fails with P_STR.
int mat__pat_edge_relation(const mat_shape_struc *sh, const mat_cont_struc *edge, int *rel_p)
{
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG)
        GEN_RAISE(mat__pat_seg_relation(sh, edge, rel_p));
    else if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE)
        GEN_RAISE(mat__pat_curve_relation(sh, edge, rel_p));
    else
    {
        // clang-format off
        GEN_ASSERT(1==0, P_STR);
        // clang-format on
    }
    return E_OK;
}
