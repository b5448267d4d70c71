/* mat_fill_band.cpp
 *     Fillers of the four-edge classes: bands between a horizontal bottom and top
 *     edge, closed by vertical, diagonal or curved sides. A reference radius from
 *     the band's size gives the aperture; the slider strokes the band between its
 *     sides and the border pass covers corners and sides; thin bands go to the
 *     cont_op fill, the thin-band slider or the bottleneck split. */
#include "mat.h"

#include "mat_fill_class_p.h"

#include <algorithm>

/* The band's edges and vertices, its sides and corner flags. */
struct band_parts {
    mat_cont_struc *edge[FILL_MAX_EDGES];
    mat_point_struc vp[FILL_MAX_EDGES];
    unsigned char corner[FILL_MAX_EDGES] = {1, 1, 1, 1};
    int min_radius = 0;
    int side[2] = {-1, -1}; /* the two non-horizontal edges in order */
    int shortest = -1;      /* the shorter horizontal edge (the first on ties) */
    mat_cont_struc chord[FILL_MAX_EDGES]; /* sides the border pass sees as chords */
    mat_cont_struc *border_edge[FILL_MAX_EDGES];
};

static bool band_is_h(const mat_cont_struc *e)
{
    return fill_is_seg(e) && e->e.seg.ps.y == e->e.seg.pe.y;
}

static bool band_is_v(const mat_cont_struc *e)
{
    return fill_is_seg(e) && e->e.seg.ps.x == e->e.seg.pe.x;
}

static int band_gather(mat_poly_struc *poly, band_parts &b)
{
    GEN_RAISE(mat__fill_poly_edges(poly, b.edge, b.vp, &b.min_radius));
    int k = 0, shortest_len = MAXINT;
    for (int i = 0; i < 4; i++) {
        b.border_edge[i] = b.edge[i];
        if (band_is_h(b.edge[i])) {
            const int len = ABS(b.edge[i]->e.seg.pe.x - b.edge[i]->e.seg.ps.x);
            if (len < shortest_len) {
                shortest_len = len;
                b.shortest = i;
            }
        } else if (k < 2) {
            b.side[k++] = i;
        }
    }
    GEN_ASSERT(k == 2 && b.shortest >= 0, MAT_FILL_STATUS_ARG);
    return E_OK;
}

/* Whether band_gather surely takes the polygon: a polygon record of four
 * edges, at least one level segment and two other edges among them, and a
 * smallest round aperture to take. */
static bool band_plainly_gathers(const mat_poly_struc *poly)
{
    if (!C_LEGAL_POLY_UNCHECKED(poly) || C_POLY_NEDGE(poly) != 4 || FILL_SETUP->min_round <= 0)
        return false;
    int level = 0;
    for (int i = 0; i < 4; i++)
        level += band_is_h(&poly[MAT_CONT_POLY_HDR_NUM + i]) ? 1 : 0;
    return level >= 1 && level <= 2;
}

/* A convex side whose full circle fits and whose radius is an aperture: one
 * flash at its centre, its corners done, and the border pass sees its chord. */
static int band_convex_flash(band_parts &b, int i, bool *flashed, fill_lines *fill_lines)
{
    *flashed = false;
    const mat_cont_struc *c = b.edge[i];
    if (!fill_is_curve(c) || !fill_is_convex(c))
        return E_OK;
    const int R = (int)(fill_curve_radius(c) + 0.5);
    int ok = 0;
    GEN_RAISE(mat__fill_full_circle_ok(c->e.curve.pc.x, c->e.curve.pc.y, R, &ok));
    int ap;
    GEN_RAISE(fill_round_ap(0, R, &ap));
    if (!ok || ABS(ap - R) >= FILL_SETUP->accuracy / 2)
        return E_OK;
    GEN_RAISE(mat__fill_add_line(c->e.curve.pc.x, c->e.curve.pc.y, c->e.curve.pc.x, c->e.curve.pc.y, ap,
                                 MAT_CAP_ROUND, fill_lines));
    b.corner[i] = b.corner[(i + 1) % 4] = 0;
    b.chord[i] = *c;
    C_SET_TYPE(&b.chord[i], MAT_CONT_TYPE_SEG);
    b.border_edge[i] = &b.chord[i];
    *flashed = true;
    return E_OK;
}

/* Distance between two edges. */
static int band_edge_dist(const mat_cont_struc *a, const mat_cont_struc *c, mat_dist_struc *d)
{
    mat_shape_struc sa = fill_edge_shape(a), sc = fill_edge_shape(c);
    GEN_RAISE(mat__dist_shapes(&sa, &sc, d, 0));
    return E_OK;
}

/* The slider between the two sides with ap, a corner stroke first at a vertical
 * side, then the border pass. */
static int band_slide(mat_poly_struc *poly, band_parts &b, int ap, fill_lines *fill_lines)
{
    for (int k = 0; k < 2; k++)
        if (band_is_v(b.edge[b.side[k]]))
            GEN_RAISE(mat__fill_corner(poly, b.vp, b.corner, b.side[k], ap, fill_lines));
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    int next = 0;
    GEN_RAISE(mat__fill_slider(poly, b.edge[b.side[0]], b.edge[b.side[1]], ap, lim.y_min, lim.y_max, &next,
                               fill_lines));
    GEN_RAISE(mat__fill_poly_border(poly, b.border_edge, b.vp, b.corner, next, fill_lines));
    return E_OK;
}

/* The repeated thin-band slider with the smallest usable aperture, tried from
 * y_min upward until one try adds a stroke. */
static int band_min_size_slider(mat_poly_struc *poly, band_parts &b, fill_lines *fill_lines)
{
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    int t;
    GEN_RAISE(mat__fill_min_size(&t, MAT_CAP_ROUND));
    if (t >= (lim.y_max - lim.y_min) / 2)
        return E_OK;
    const int num = fill_lines->num;
    for (int y = lim.y_min; y < lim.y_max && fill_lines->num == num && t / 2 > 0; y += t / 2) {
        int next;
        gen__log_echo_off();
        (void)mat__fill_slider(poly, b.edge[b.side[0]], b.edge[b.side[1]], t, y, lim.y_max, &next, fill_lines);
        gen__log_echo_on();
    }
    return E_OK;
}

enum band_thin { THIN_CONT_OP, THIN_MIN_SLIDER, THIN_SLIDER_MIN0, THIN_SLIDER_MIN1, THIN_BOTTLENECK };

/* The general plan of a band given its reference radius and what a band too
 * thin for the aperture gets. */
static int band_plan(mat_poly_struc *poly, band_parts &b, int rho, band_thin thin, int neck_y, fill_lines *fill_lines)
{
    int ap;
    GEN_RAISE(fill_round_ap(-1, rho, &ap));
    if (ap <= rho)
        return band_slide(poly, b, ap, fill_lines);
    switch (thin) {
    case THIN_CONT_OP:
        return mat__fill_cont_op(poly, &mat_fill_edges, fill_lines);
    case THIN_MIN_SLIDER:
        return band_min_size_slider(poly, b, fill_lines);
    case THIN_SLIDER_MIN0:
        return mat__fill_slider_min(poly, b.side[0], b.side[1], b.edge, 0, fill_lines);
    case THIN_SLIDER_MIN1:
        return mat__fill_slider_min(poly, b.side[0], b.side[1], b.edge, 1, fill_lines);
    case THIN_BOTTLENECK:
        return mat__fill_bottleneck_split(poly, neck_y, ap, fill_lines);
    }
    return E_OK;
}

static int band_height(mat_poly_struc *poly)
{
    return C_POLY_LIMITS(poly).y_max - C_POLY_LIMITS(poly).y_min;
}

static int band_shortest_len(const band_parts &b)
{
    return ABS(b.edge[b.shortest]->e.seg.pe.x - b.edge[b.shortest]->e.seg.ps.x);
}

/* mat__fill_rect
 *     Class 4: square strokes when the setup has square apertures, else round
 *     strokes slid between the two vertical sides. */
int mat__fill_rect(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    if (FILL_SETUP->max_square > 0) {
        GEN_RAISE(mat__fill_rect_square(lim.x_min, lim.y_min, lim.x_max, lim.y_max, poly, fill_lines));
        return E_OK;
    }
    band_parts b;
    GEN_RAISE(band_gather(poly, b));
    const int v1 = band_is_v(b.edge[b.side[0]]) ? b.side[0] : -1;
    GEN_ASSERT(v1 != -1, MAT_FILL_STATUS_ARG);
    const int rho = std::min(lim.x_max - lim.x_min, lim.y_max - lim.y_min) / 2;
    GEN_RAISE(band_plan(poly, b, rho, THIN_CONT_OP, 0, fill_lines));
    return E_OK;
}

/* mat__fill_trap_right
 *     Class 10: a vertical and a diagonal side. */
int mat__fill_trap_right(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    band_parts b;
    GEN_RAISE(band_gather(poly, b));
    GEN_ASSERT_QUIET(b.shortest < 4, MAT_FILL_STATUS_ARG);
    int rho;
    mat_seg_struc split[2];
    GEN_RAISE(mat__fill_edge_radius(poly, b.vp, 4, b.edge, b.shortest, split, &rho));
    const int h = band_height(poly);
    rho = std::min(rho, h / 2);
    int ap;
    GEN_RAISE(fill_round_ap(-1, rho, &ap));
    if (ap > rho && rho != h / 2)
        return band_min_size_slider(poly, b, fill_lines);
    GEN_RAISE(band_plan(poly, b, rho, THIN_CONT_OP, 0, fill_lines));
    return E_OK;
}

/* Whether mat__fill_edge_radius surely gives more than h / 2 for a
 * trapezoid's shortest level edge: where the corner bisectors at its ends
 * cross lies L / (cot(a / 2) + cot(b / 2)) from it (L its length, a and b
 * its corners' angles), at least L / 2 for corners of 90 to 150 degrees;
 * the bisectors' whole-unit ends turn them by at most 2.8 / L, which moves
 * that crossing by less than 40 units and the measure rounds by less than
 * two, so an edge longer than h by 100 gives more than h / 2 there, and
 * half the limits' smaller side (no less than h / 2 as the width is at
 * least L) where they do not cross. */
static bool trap_radius_exceeds(const band_parts &b, int h)
{
    const int k = b.shortest;
    const mat_point_struc &p = b.vp[k], &q = b.vp[(k + 1) % 4], &before = b.vp[(k + 3) % 4],
                          &after = b.vp[(k + 2) % 4];
    const double len = std::fabs((double)q.x - p.x);
    if (len < h + 100.0)
        return false;
    /* the corner at o between the run to the edge's other end and the run
     * to the side's far end: 90 to 150 degrees */
    const auto corner_ok = [](const mat_point_struc &o, const mat_point_struc &u, const mat_point_struc &v) {
        const double ux = (double)u.x - o.x, uy = (double)u.y - o.y, vx = (double)v.x - o.x, vy = (double)v.y - o.y;
        const double dot = ux * vx + uy * vy;
        return dot <= 0 && dot * dot <= 0.74 * (ux * ux + uy * uy) * (vx * vx + vy * vy);
    };
    return corner_ok(p, q, before) && corner_ok(q, p, after);
}

/* mat__fill_trap
 *     Class 11: two diagonal sides; a parallelogram whose tangent radius is an
 *     aperture gets one slanted stroke. */
int mat__fill_trap(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    const fill_setup *fs = FILL_SETUP;
    /* a band lower than the smallest round stroke goes to the cont_op fill,
     * which does not take its parts: they are gathered only where the
     * gathering might refuse the band */
    if (band_plainly_gathers(poly) && band_height(poly) < 2 * fs->min_round)
        return mat__fill_cont_op(poly, &mat_fill_edges, fill_lines);
    band_parts b;
    GEN_RAISE(band_gather(poly, b));
    GEN_ASSERT_QUIET(b.side[0] < 4 && b.side[1] < 4 && b.shortest < 4, MAT_FILL_STATUS_ARG);
    const int h = band_height(poly);
    if (h < 2 * fs->min_round)
        return mat__fill_cont_op(poly, &mat_fill_edges, fill_lines);
    /* parallelogram shortcut */
    const mat_cont_struc *d1 = b.edge[b.side[0]], *d2 = b.edge[b.side[1]];
    /* the bearings (twelve to a turn) of two sides differ at least by the
     * angle between their lines, which is at least its sine: sides whose
     * lines part by more than the height allows are no parallelogram,
     * without their bearings */
    bool apart = false;
    if (fill_is_seg(d1) && fill_is_seg(d2)) {
        const double ax = (double)d1->e.seg.pe.x - d1->e.seg.ps.x, ay = (double)d1->e.seg.pe.y - d1->e.seg.ps.y;
        const double bx = (double)d2->e.seg.pe.x - d2->e.seg.ps.x, by = (double)d2->e.seg.pe.y - d2->e.seg.ps.y;
        const double cross = ax * by - ay * bx, k = 6.0 / M_PI * h;
        const double la = ax * ax + ay * ay, lb = bx * bx + by * by;
        apart = la > 0 && lb > 0 && cross * cross * k * k >= 1.02 * la * lb;
    }
    /* the reference radius is at most half the height: a band whose edge
     * radius surely is more needs no measure of it (not for the
     * parallelogram shortcut, which takes the radius itself) */
    int rho;
    if (apart && trap_radius_exceeds(b, h)) {
        rho = h / 2;
    } else {
        mat_seg_struc split[2];
        GEN_RAISE(mat__fill_edge_radius(poly, b.vp, 4, b.edge, b.shortest, split, &rho));
    }
    double s1 = 0, e1 = 0, s2 = 0, e2 = 0;
    if (!apart) {
        GEN_RAISE(mat__query_cont_edge_tangents(d1, &s1, &e1));
        GEN_RAISE(mat__query_cont_edge_tangents(d2, &s2, &e2));
    }
    if (!apart && std::min(std::fabs(s1 - s2), std::fabs(s1 - e2)) * h < 1.0) {
        int ap;
        GEN_RAISE(fill_round_ap(0, rho, &ap));
        if (ABS(rho - ap) < fs->accuracy / 4) {
            const mat_limits_struc &lim = C_POLY_LIMITS(poly);
            const double dx = (double)d1->e.seg.pe.x - d1->e.seg.ps.x, dy = (double)d1->e.seg.pe.y - d1->e.seg.ps.y;
            const double th = std::atan(std::fabs(dy / dx));
            const double sx = rho * std::sin(th), cy = rho * std::cos(th);
            mat_point_struc p, q;
            if (s1 <= 9.0 && e1 <= 9.0) {
                p = {fill_round_half(lim.x_min + sx), fill_round_half(lim.y_min - cy)};
                q = {fill_round_half(lim.x_max - sx), fill_round_half(lim.y_max + cy)};
            } else {
                p = {fill_round_half(lim.x_max - sx), fill_round_half(lim.y_min - cy)};
                q = {fill_round_half(lim.x_min + sx), fill_round_half(lim.y_max + cy)};
            }
            int ok1 = 0, ok2 = 0, clear = 0;
            GEN_RAISE(mat__fill_full_circle_ok(p.x, p.y, rho, &ok1));
            GEN_RAISE(mat__fill_full_circle_ok(q.x, q.y, rho, &ok2));
            mat_cont_struc seg_kind{};
            C_SET_TYPE(&seg_kind, MAT_CONT_TYPE_SEG);
            if (ok1 && ok2)
                GEN_RAISE(mat__fill_stroke_clear(&seg_kind, &q, &p, 1, ap - 2, &mat_fill_edges, MAT_CAP_ROUND, &clear));
            if (ok1 && ok2 && clear) {
                GEN_RAISE(mat__fill_add_line(p.x, p.y, q.x, q.y, ap, MAT_CAP_ROUND, fill_lines));
                return E_OK;
            }
        }
    }
    rho = std::min(rho, h / 2);
    GEN_RAISE(band_plan(poly, b, rho, THIN_SLIDER_MIN0, 0, fill_lines));
    return E_OK;
}

/* Classes 12, 13, 14 and 18: flashes of convex sides first. */
static int band_flashes(band_parts &b, fill_lines *fill_lines)
{
    for (int k = 0; k < 2; k++) {
        bool flashed;
        GEN_RAISE(band_convex_flash(b, b.side[k], &flashed, fill_lines));
    }
    return E_OK;
}

/* mat__fill_band_convex
 *     Class 12: a vertical side and a convex curve. */
int mat__fill_band_convex(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    band_parts b;
    GEN_RAISE(band_gather(poly, b));
    GEN_RAISE(band_flashes(b, fill_lines));
    const int h = band_height(poly), w = band_shortest_len(b);
    const int rho = std::min(h, w) / 2;
    if (rho <= 0)
        return mat__fill_mid_line(poly, 0, fill_lines);
    int ap;
    GEN_RAISE(fill_round_ap(-1, rho, &ap));
    if (ap > rho) {
        if (h < w)
            return mat__fill_cont_op(poly, &mat_fill_edges, fill_lines);
        return band_min_size_slider(poly, b, fill_lines);
    }
    GEN_RAISE(band_slide(poly, b, ap, fill_lines));
    return E_OK;
}

/* mat__fill_band_diag_convex
 *     Class 13: a diagonal side and a convex curve. */
int mat__fill_band_diag_convex(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    band_parts b;
    GEN_RAISE(band_gather(poly, b));
    GEN_RAISE(band_flashes(b, fill_lines));
    const int h = band_height(poly), w = band_shortest_len(b);
    int rho = std::min(h, w) / 2;
    if (rho <= 0)
        return mat__fill_mid_line(poly, 0, fill_lines);
    mat_dist_struc d{};
    GEN_RAISE(band_edge_dist(b.edge[b.side[0]], b.edge[b.side[1]], &d));
    rho = std::min(rho, d.dist / 2);
    GEN_RAISE(band_plan(poly, b, rho, h < w ? THIN_CONT_OP : THIN_SLIDER_MIN0, 0, fill_lines));
    return E_OK;
}

/* mat__fill_band_convex2
 *     Class 14: two convex curves; two equal curves of one aperture get one
 *     stroke between their centres. */
int mat__fill_band_convex2(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    band_parts b;
    GEN_RAISE(band_gather(poly, b));
    const mat_cont_struc *c1 = b.edge[b.side[0]], *c2 = b.edge[b.side[1]];
    const int R1 = (int)(fill_curve_radius(c1) + 0.5), R2 = (int)(fill_curve_radius(c2) + 0.5);
    int ok1 = 0, ok2 = 0;
    GEN_RAISE(mat__fill_full_circle_ok(c1->e.curve.pc.x, c1->e.curve.pc.y, R1, &ok1));
    GEN_RAISE(mat__fill_full_circle_ok(c2->e.curve.pc.x, c2->e.curve.pc.y, R2, &ok2));
    int ap;
    GEN_RAISE(fill_round_ap(0, R1, &ap));
    if (ok1 && ok2 && R1 == R2 && ABS(ap - R1) < FILL_SETUP->accuracy / 2) {
        mat_cont_struc seg_kind{};
        C_SET_TYPE(&seg_kind, MAT_CONT_TYPE_SEG);
        int clear = 0;
        GEN_RAISE(mat__fill_stroke_clear(&seg_kind, &c2->e.curve.pc, &c1->e.curve.pc, 1, R1 - 2, &mat_fill_edges,
                                         MAT_CAP_ROUND, &clear));
        if (clear) {
            GEN_RAISE(mat__fill_add_line(c1->e.curve.pc.x, c1->e.curve.pc.y, c2->e.curve.pc.x, c2->e.curve.pc.y, ap,
                                         MAT_CAP_ROUND, fill_lines));
            return E_OK;
        }
    }
    GEN_RAISE(band_flashes(b, fill_lines));
    if (PT_EQ_INT(c1->e.curve.pc, c2->e.curve.pc) && R1 == R2)
        return E_OK;
    const int h = band_height(poly), w = band_shortest_len(b);
    const int rho = std::min(h, w) / 2;
    if (rho <= 0)
        return E_OK;
    GEN_RAISE(band_plan(poly, b, rho, h < w ? THIN_CONT_OP : THIN_SLIDER_MIN1, 0, fill_lines));
    return E_OK;
}

/* The concave and mixed classes 15, 17 and 18: the reference radius from the
 * height and the distance d between the two sides; a band lower than d goes to
 * the cont_op fill when the aperture does not fit. */
static int band_sides_fill(mat_poly_struc *poly, bool flash, band_thin thick_thin, fill_lines *fill_lines)
{
    band_parts b;
    GEN_RAISE(band_gather(poly, b));
    if (flash)
        GEN_RAISE(band_flashes(b, fill_lines));
    mat_dist_struc d{};
    GEN_RAISE(band_edge_dist(b.edge[b.side[0]], b.edge[b.side[1]], &d));
    const int h = band_height(poly);
    const int rho = std::min(h, d.dist) / 2;
    if (rho <= 0)
        return E_OK;
    const int neck_y = (d.p1.y + d.p2.y) / 2;
    GEN_RAISE(band_plan(poly, b, rho, h < d.dist ? THIN_CONT_OP : thick_thin, neck_y, fill_lines));
    return E_OK;
}

/* mat__fill_band_concave
 *     Class 15: a vertical side and a concave curve. */
int mat__fill_band_concave(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    GEN_RAISE(band_sides_fill(poly, false, THIN_BOTTLENECK, fill_lines));
    return E_OK;
}

/* Whether a band's two sides, a segment and a curve, lie surely farther
 * apart than h as band_edge_dist measures them: the segment keeps off the
 * curve's circle by more than h and a margin for the measure's rounding of
 * its points and its length. */
static bool band_sides_apart(const band_parts &b, int h)
{
    const mat_cont_struc *s = b.edge[b.side[0]], *c = b.edge[b.side[1]];
    if (fill_is_curve(s))
        std::swap(s, c);
    if (!fill_is_seg(s) || !fill_is_curve(c))
        return false;
    const mat_point_struc &a = s->e.seg.ps, &e = s->e.seg.pe, &pc = c->e.curve.pc;
    const double ux = (double)e.x - a.x, uy = (double)e.y - a.y, px = (double)pc.x - a.x, py = (double)pc.y - a.y;
    const double len_sq = ux * ux + uy * uy;
    const double t = len_sq > 0 ? std::clamp((px * ux + py * uy) / len_sq, 0.0, 1.0) : 0.0;
    const double qx = t * ux - px, qy = t * uy - py;
    const double r = std::max(fill_pdist(c->e.curve.ps, pc), fill_pdist(c->e.curve.pe, pc));
    return std::sqrt(qx * qx + qy * qy) - r >= h + 16.0;
}

/* mat__fill_band_diag_concave
 *     Class 16: a diagonal side and a concave curve. */
int mat__fill_band_diag_concave(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    band_parts b;
    GEN_RAISE(band_gather(poly, b));
    if (band_sides_apart(b, band_height(poly))) {
        /* a band lower than its sides are apart, without the measure: the
         * reference radius is half its height, and an aperture that fits
         * slides (the neck is not asked for) */
        const int rho = band_height(poly) / 2;
        if (rho <= 0)
            return mat__fill_cont_op(poly, &mat_fill_edges, fill_lines);
        int ap;
        GEN_RAISE(fill_round_ap(-1, rho, &ap));
        if (ap > rho)
            return mat__fill_cont_op_poly(0, 0, 0, poly, fill_lines);
        GEN_RAISE(band_plan(poly, b, rho, THIN_BOTTLENECK, 0, fill_lines));
        return E_OK;
    }
    mat_dist_struc d{};
    GEN_RAISE(band_edge_dist(b.edge[b.side[0]], b.edge[b.side[1]], &d));
    const int h = band_height(poly);
    const int rho = std::min(h, d.dist) / 2;
    if (rho <= 0) {
        if (h < d.dist)
            return mat__fill_cont_op(poly, &mat_fill_edges, fill_lines);
        return mat__fill_slider_min(poly, b.side[0], b.side[1], b.edge, 0, fill_lines);
    }
    if (h < d.dist) {
        int ap;
        GEN_RAISE(fill_round_ap(-1, rho, &ap));
        if (ap > rho)
            return mat__fill_cont_op_poly(0, 0, 0, poly, fill_lines);
    }
    GEN_RAISE(band_plan(poly, b, rho, THIN_BOTTLENECK, (d.p1.y + d.p2.y) / 2, fill_lines));
    return E_OK;
}

/* mat__fill_band_concave2
 *     Class 17: two concave curves. */
int mat__fill_band_concave2(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    GEN_RAISE(band_sides_fill(poly, false, THIN_BOTTLENECK, fill_lines));
    return E_OK;
}

/* mat__fill_band_mixed
 *     Class 18: a convex and a concave curve. */
int mat__fill_band_mixed(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    GEN_RAISE(band_sides_fill(poly, true, THIN_SLIDER_MIN0, fill_lines));
    return E_OK;
}
