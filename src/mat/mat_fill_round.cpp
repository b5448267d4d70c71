/* mat_fill_round.cpp
 *     Fillers of the curved classes: a full circle (a centre flash and rings of
 *     arc strokes), a circle segment on a chord (rows between the chord and the
 *     arc, then strokes along the chord and the arc), and a lens (cut in two at
 *     mid height, each piece filled by its class). */
#include "mat.h"

#include "mat_fill_class_p.h"

#include <vector>

#define RAD_TO_DEG 57.29577951308232

/* mat__fill_circle
 *     A flash of the largest aperture within the radius at the centre, then rings
 *     of arc strokes whose outer edges run on the circle. */
int mat__fill_circle(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    const fill_setup *fs = FILL_SETUP;
    const mat_cont_struc *c = &poly[MAT_CONT_POLY_HDR_NUM];
    const mat_point_struc C = c->e.curve.pc;
    const double R = fill_curve_radius(c);
    int ap;
    GEN_RAISE(fill_round_ap(-1, (int)R, &ap));
    GEN_RAISE(mat__fill_add_line(C.x, C.y, C.x, C.y, ap, MAT_CAP_ROUND, fill_lines));
    if (std::fabs(ap - R) < fs->accuracy / 2.0)
        return E_OK;
    int a;
    GEN_RAISE(fill_round_ap(1, (int)((R - ap + fs->overlap) / 2), &a));
    double D = 2 * (R - a);
    auto shrink = [&](double Q) -> int {
        while (2 * a > D) {
            int b;
            GEN_RAISE(fill_round_ap(-1, a - 1, &b));
            if (b == a)
                break;
            a = b;
            D = 2 * (Q - a);
        }
        return E_OK;
    };
    GEN_RAISE(shrink(R));
    const double chord = R > fs->accuracy ? std::acos((R - fs->accuracy) / R) * RAD_TO_DEG : 0.5 * RAD_TO_DEG;
    while (2 * a < D) {
        GEN_RAISE(mat__fill_arc(C.x, C.y, a, D, chord, 0, 360, 1, fill_lines));
        const double Q = D / 2;
        if (ap - (Q - a) >= fs->overlap || ap - (Q - a) >= a)
            break;
        D = D - 2 * a;
        GEN_RAISE(shrink(Q));
    }
    return E_OK;
}

/* mat__fill_half_disc
 *     A circle segment on a chord: one flash when its full circle fits and its
 *     radius is an aperture; else rows from the chord toward the arc, then a
 *     stroke along the chord and an arc stroke along the curve. */
int mat__fill_half_disc(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    const fill_setup *fs = FILL_SETUP;
    mat_cont_struc *e0 = &poly[2], *e1 = &poly[3];
    mat_cont_struc *curve = fill_is_curve(e0) ? e0 : e1, *chord = fill_is_curve(e0) ? e1 : e0;
    if (!fill_is_curve(curve))
        return mat__fill_mid_line(poly, 0, fill_lines); /* two segments: nothing to fill */
    const mat_point_struc C = curve->e.curve.pc;
    const double R = fill_curve_radius(curve);
    const mat_point_struc M = {(chord->e.seg.ps.x + chord->e.seg.pe.x) / 2, (chord->e.seg.ps.y + chord->e.seg.pe.y) / 2};
    int c_in = 0;
    GEN_RAISE(mat__query_point_in_poly(poly, &C, &c_in));
    const double H = c_in ? R + fill_pdist(C, M) : R - fill_pdist(C, M);
    const double step = R >= fs->accuracy ? std::acos((R - fs->accuracy) / R) : 0.5;
    int ok = 0;
    GEN_RAISE(mat__fill_full_circle_ok(C.x, C.y, (int)(R + 0.5), &ok));
    int rn;
    GEN_RAISE(fill_round_ap(0, (int)(R + 0.5), &rn));
    if (ok && std::fabs(rn - R) < fs->accuracy / 2.0) {
        GEN_RAISE(mat__fill_add_line(C.x, C.y, C.x, C.y, rn, MAT_CAP_ROUND, fill_lines));
        return E_OK;
    }
    if (fs->min_round > H)
        return mat__fill_mid_line(poly, 0, fill_lines);
    int a;
    GEN_RAISE(fill_round_ap(1, (int)(fs->overlap / 2 + H / 4), &a));
    if (2 * a > H)
        GEN_RAISE(fill_round_ap(1, (int)(H / 4), &a));
    if (2 * a > H)
        return mat__fill_mid_line(poly, 0, fill_lines);
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    const bool chord_low = chord->e.seg.ps.y == lim.y_min;
    /* rows parallel to the chord */
    if (H / 4 > a && chord->e.seg.ps.y == chord->e.seg.pe.y) {
        const int stepy = 2 * a - fs->overlap;
        for (int k = 1;; k++) {
            const int y = chord_low ? lim.y_min + 2 * a - fs->overlap + (k - 1) * stepy
                                    : lim.y_max - 2 * a + fs->overlap - (k - 1) * stepy;
            if (chord_low ? y >= lim.y_max + fs->overlap - 2 * a : y <= lim.y_min - fs->overlap + 2 * a)
                break;
            mat_cont_struc slider{};
            C_SET_TYPE(&slider, MAT_CONT_TYPE_SEG);
            slider.e.seg.ps = {lim.x_min - 100, y};
            slider.e.seg.pe = {lim.x_max + 100, y};
            if (!chord_low)
                std::swap(slider.e.seg.ps, slider.e.seg.pe);
            mat_point_struc c[2];
            int np = 0;
            GEN_RAISE(mat__fill_tangent_circles(poly, &slider, curve, a, &np, c));
            if (np != 2)
                break;
            GEN_RAISE(mat__fill_add_line(std::min(c[0].x, c[1].x), c[0].y, std::max(c[0].x, c[1].x), c[1].y, a,
                                         MAT_CAP_ROUND, fill_lines));
        }
    }
    /* the chord stroke and the arc stroke, with smaller radii toward the corners */
    for (int round = 0; round < 8; round++) {
        mat_point_struc c[2];
        int np = 0;
        GEN_RAISE(mat__fill_tangent_circles(poly, e0, e1, a, &np, c));
        GEN_ASSERT(np > 0, MAT_FILL_STATUS_ARG);
        if (np == 1) {
            GEN_RAISE(mat__fill_add_line(c[0].x, c[0].y, c[0].x, c[0].y, a, MAT_CAP_ROUND, fill_lines));
            break;
        }
        if (fill_pdist(c[0], poly[2].e.seg.ps) > fill_pdist(c[1], poly[2].e.seg.ps))
            std::swap(c[0], c[1]);
        GEN_RAISE(mat__fill_add_line(c[0].x, c[0].y, c[1].x, c[1].y, a, MAT_CAP_ROUND, fill_lines));
        if (R / 2 > a) {
            /* concentric with the curve, the way that runs inside the polygon */
            mat_curve_struc arc = {c[0], c[1], C, 0u};
            double w, ang, sweep;
            GEN_RAISE(mat__trans_curve_angles(0, &arc, &w, &ang, &sweep));
            const double m = ang + sweep / 2;
            mat_point_struc mid = {fill_round_half(C.x + w / 2 * std::cos(m)), fill_round_half(C.y + w / 2 * std::sin(m))};
            int in = 0;
            GEN_RAISE(mat__query_point_in_poly(poly, &mid, &in));
            if (!in) {
                arc.flags = MAT_CURVE_CW;
                GEN_RAISE(mat__trans_curve_angles(0, &arc, &w, &ang, &sweep));
            }
            GEN_RAISE(mat__fill_arc(C.x, C.y, a, w, step * RAD_TO_DEG, ang * RAD_TO_DEG, sweep * RAD_TO_DEG, 1,
                                    fill_lines));
        }
        const double e = fill_pdist(c[0], poly[2].e.seg.ps);
        if (e - a <= fs->accuracy)
            break;
        int na;
        GEN_RAISE(fill_round_ap(1, (int)(e / 2 > a ? a / 2 : (e - a) / 2), &na));
        if (na >= a)
            break;
        a = na;
    }
    (void)step;
    return E_OK;
}

/* One piece of a lens: the cut segment between the two crossings and the parts
 * of both curves on one side of it, filled by its class. */
static int lens_piece(mat_poly_struc *poly, int y, bool above, fill_lines *fill_lines)
{
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    mat_seg_struc cut = {{lim.x_min - 100, y}, {lim.x_max + 100, y}};
    mat_point_struc x[2];
    for (int i = 0; i < 2; i++) {
        GEN_RAISE(mat__int_seg_curve(&cut, &poly[2 + i].e.curve, &mat_fill_ip, 0));
        GEN_ASSERT(mat_fill_ip.num == 1, MAT_FILL_STATUS_ARG);
        x[i] = mat_fill_ip.pt[0];
    }
    if (x[0].x == x[1].x)
        return E_OK;
    /* the curve parts on the wanted side, in the polygon's direction */
    std::vector<mat_cont_struc> recs;
    for (int i = 0; i < 2; i++) {
        mat_cont_struc part = poly[2 + i];
        const bool start_side = above ? part.e.curve.ps.y > y : part.e.curve.ps.y < y;
        if (start_side)
            part.e.curve.pe = x[i];
        else
            part.e.curve.ps = x[i];
        recs.push_back(part);
    }
    /* join: curve 0 part, cut, curve 1 part, cut */
    std::vector<mat_cont_struc> ring;
    for (int i = 0; i < 2; i++) {
        ring.push_back(recs[i]);
        mat_cont_struc seg{};
        C_SET_TYPE(&seg, MAT_CONT_TYPE_SEG);
        seg.e.seg.ps = recs[i].e.seg.pe;
        seg.e.seg.pe = recs[(i + 1) % 2].e.seg.ps;
        if (!PT_EQ_INT(seg.e.seg.ps, seg.e.seg.pe))
            ring.push_back(seg);
    }
    mat_poly_struc *piece = NULL;
    GEN_RAISE(mat__poly_alloc((int)ring.size() + 3, &piece, __FILE__, __LINE__));
    int st = mat__poly_add_edges(&piece, ring.data(), (int)ring.size());
    if (st == E_OK)
        st = mat__poly_close(piece);
    if (st == E_OK)
        st = mat__fill_poly(piece, fill_lines);
    mat__poly_free(piece);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__fill_lens
 *     A lens of two curves, cut at mid height into a lower and an upper piece
 *     that overlap by overlap, each filled by its class. */
int mat__fill_lens(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    GEN_RAISE(mat__fill_init_once());
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    const mat_point_struc v0 = poly[2].e.curve.ps, v1 = poly[3].e.curve.ps;
    GEN_ASSERT(v0.y != v1.y, MAT_FILL_STATUS_ARG);
    const int mid = (lim.y_min + lim.y_max) / 2;
    GEN_RAISE(lens_piece(poly, mid, false, fill_lines));
    const int upper = std::max(v0.y, v1.y);
    int y = mid + FILL_SETUP->overlap;
    if (upper < y)
        y = (mid + upper) / 2;
    (void)y;
    GEN_RAISE(lens_piece(poly, mid - FILL_SETUP->overlap, true, fill_lines));
    return E_OK;
}
