/* mat_fill_slider.cpp
 *     The slider of the class fillers: horizontal round strokes stacked up a band
 *     between two side edges, each between the centres of the circles touching
 *     its bottom line and one side; the border pass that covers the corners and
 *     sides the slider leaves; and the split of a band at a bottleneck. */
#include "mat.h"

#include "mat_fill_class_p.h"

#include <cstring>
#include <vector>

/* mat__fill_edges_upward
 *     Copies of both edges, each turned so that ps is its lower end. */
int mat__fill_edges_upward(const mat_cont_struc *edge1, const mat_cont_struc *edge2, mat_cont_struc *out)
{
    GEN_ASSERT(L_PTR(edge1) && L_PTR(edge2) && L_PTR(out), MAT_FILL_STATUS_ARG);
    out[0] = *edge1;
    out[1] = *edge2;
    for (int i = 0; i < 2; i++) {
        mat_cont_struc &e = out[i];
        if (e.e.seg.pe.y < e.e.seg.ps.y) {
            std::swap(e.e.seg.ps, e.e.seg.pe);
            if (fill_is_curve(&e))
                e.e.curve.flags ^= MAT_CURVE_CW;
        }
    }
    return E_OK;
}

/* mat__fill_edge_dist
 *     Distance from a point to a segment or curve record, with the nearest point. */
int mat__fill_edge_dist(const mat_cont_struc *edge, const mat_point_struc *point, mat_point_struc *nearest, int *dist)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(point) && L_PTR(nearest) && L_PTR(dist), MAT_FILL_STATUS_ARG);
    if (fill_is_curve(edge)) {
        GEN_RAISE(mat__dist_point_curve(point, &edge->e.curve, nearest, dist));
    } else if (fill_is_seg(edge)) {
        mat_seg_struc s = {edge->e.seg.ps, edge->e.seg.pe};
        GEN_RAISE(mat__dist_point_seg(point, &s, nearest, dist));
    } else {
        MAT_FAIL("edge->type != edge->type", MAT_FILL_STATUS_ARG);
    }
    return E_OK;
}

/* mat__fill_slider_ends
 *     The end check of one stroke: in the drop mode (1) the stroke is dropped when
 *     an end lies within radius - max(accuracy / 10, 10) of the nearer side.
 *     The pull-in mode (0) is not built: it leaves the stroke as it is. */
int mat__fill_slider_ends(const mat_cont_struc *edge1, const mat_cont_struc *edge2, int radius, int accuracy,
                          int direction, int mode, int *x1, int *y1, int *x2, int *y2, int *moved, int *skip)
{
    (void)direction;
    GEN_ASSERT(L_PTR(edge1) && L_PTR(edge2) && L_PTR(x1) && L_PTR(y1) && L_PTR(x2) && L_PTR(y2) && L_PTR(skip),
               MAT_FILL_STATUS_ARG);
    *skip = 0;
    if (L_PTR(moved))
        *moved = 0;
    if (mode != 1)
        return E_OK;
    const int t = radius - std::max(accuracy / 10, 10);
    if (t < 1)
        return E_OK;
    /* a point farther than t + 2 from a segment's line is farther than t from
     * the segment as measured (its nearest point is rounded to a whole one,
     * which may come up to one unit nearer): only the others are measured */
    const mat_cont_struc *edges[2] = {edge1, edge2};
    const double reach = t + 2.0;
    for (const mat_point_struc &p : {mat_point_struc{*x1, *y1}, mat_point_struc{*x2, *y2}}) {
        int d[2];
        for (int k = 0; k < 2; k++) {
            const mat_cont_struc *e = edges[k];
            if (fill_is_seg(e)) {
                const mat_point_struc &a = e->e.seg.ps, &b = e->e.seg.pe;
                const double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
                const double c = dx * ((double)p.y - a.y) - dy * ((double)p.x - a.x);
                const double len_sq = dx * dx + dy * dy;
                if (len_sq > 0 && c * c > reach * reach * len_sq * (1 + 1e-9)) {
                    d[k] = MAXINT;
                    continue;
                }
            }
            mat_point_struc n;
            GEN_RAISE(mat__fill_edge_dist(e, &p, &n, &d[k]));
        }
        if (std::min(d[0], d[1]) <= t) {
            *skip = 1;
            return E_OK;
        }
    }
    return E_OK;
}

/* Distance from a point to a side shape, as mat__dist_shapes measures it: a
 * segment or curve side is measured by its own routine without the dispatch. */
static int side_dist(const mat_point_struc &p, const mat_shape_struc &side, int *dist)
{
    mat_point_struc q;
    if (side.type == MAT_SHAPE_SEG) {
        GEN_RAISE(mat__dist_point_seg(&p, &side.s.seg, &q, dist));
    } else if (side.type == MAT_SHAPE_CURVE) {
        GEN_RAISE(mat__dist_point_curve(&p, &side.s.curve, &q, dist));
    } else {
        mat_shape_struc ps{};
        ps.type = MAT_SHAPE_POINT;
        ps.s.point = p;
        mat_dist_struc d{};
        GEN_RAISE(mat__dist_shapes(&ps, &side, &d, 0));
        *dist = d.dist;
    }
    return E_OK;
}

/* The largest distance from a side to where the horizontal line at h leaves a
 * stroke end circle on that side's side. */
static int slider_gap(const mat_point_struc &c, int R, int h, bool left, const mat_shape_struc &side, double *gap)
{
    const double dy = (double)h - c.y;
    if (std::fabs(dy) > R)
        MAT_FAIL("int_points.num >= 1", MAT_FILL_STATUS_ARG);
    const double dx = std::sqrt((double)R * R - dy * dy);
    const mat_point_struc p = {fill_round_half(left ? c.x - dx : c.x + dx), h};
    if (side.type == MAT_SHAPE_SEG && *gap > 4) {
        /* a segment side no farther than the gap so far (its measure rounds
         * its nearest point to a whole one and the length to a whole one,
         * two units at most) cannot widen it: not measured */
        const mat_point_struc &a = side.s.seg.ps, &b = side.s.seg.pe;
        const double ux = (double)b.x - a.x, uy = (double)b.y - a.y;
        const double px = (double)p.x - a.x, py = (double)p.y - a.y;
        const double len_sq = ux * ux + uy * uy, t = len_sq > 0 ? (px * ux + py * uy) / len_sq : -1;
        double far_sq = -1; /* the square of the side's distance, when sure */
        if (t >= 1e-6 && t <= 1 - 1e-6) {
            const double cross = ux * py - uy * px;
            far_sq = cross * cross / len_sq;
        } else if (t < -1e-6) {
            far_sq = px * px + py * py;
        } else if (t > 1 + 1e-6) {
            far_sq = ((double)p.x - b.x) * ((double)p.x - b.x) + ((double)p.y - b.y) * ((double)p.y - b.y);
        }
        const double room = *gap - 2.5;
        if (far_sq >= 0 && far_sq <= room * room)
            return E_OK;
    }
    int d;
    GEN_RAISE(side_dist(p, side, &d));
    if (d > *gap)
        *gap = d;
    return E_OK;
}

/* Moves the start of a working copy to where the horizontal line at y crosses it. */
static int slider_clip(mat_cont_struc *copy, const mat_limits_struc &lim, int y)
{
    if (copy->e.seg.ps.y == y)
        return E_OK;
    mat_seg_struc line = {{lim.x_min - 100, y}, {lim.x_max + 100, y}};
    if (fill_is_seg(copy) && copy->e.seg.ps.x != copy->e.seg.pe.x && copy->e.seg.ps.y != copy->e.seg.pe.y) {
        /* a sloped segment met by the level line: the crossing as
         * mat__int_seg_seg finds it for a level and a sloped segment, taken
         * in place; where there is none the routine is asked as before */
        const mat_point_struc &a = copy->e.seg.ps, &b = copy->e.seg.pe;
        if (y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y) && line.pe.x >= std::min(a.x, b.x) &&
            std::max(a.x, b.x) >= line.ps.x) {
            const double k = ((double)a.y - b.y) / ((double)a.x - b.x);
            const double x = (y - (a.y - k * a.x)) / k;
            const int32_t xr = x >= 0 ? (int32_t)(x + 0.5) : (int32_t)(x - 0.5);
            if (xr >= line.ps.x && xr <= line.pe.x) {
                copy->e.seg.ps = {xr, y};
                return E_OK;
            }
        }
    }
    if (fill_is_curve(copy))
        GEN_RAISE(mat__int_seg_curve(&line, &copy->e.curve, &mat_fill_ip, 0));
    else {
        mat_seg_struc s = {copy->e.seg.ps, copy->e.seg.pe};
        GEN_RAISE(mat__int_seg_seg(&line, &s, &mat_fill_ip, 0));
    }
    GEN_ASSERT(mat_fill_ip.num == 1, MAT_FILL_STATUS_ARG);
    copy->e.seg.ps = mat_fill_ip.pt[0];
    return E_OK;
}

/* The tangent centres the slider found on its first row: that row's line runs
 * between the sides' lower ends, as a band's bottom edge does, so the border
 * pass of the same band asks again for the circle of that radius tangent to
 * that line and to a side, and takes the kept answer. An answer is kept with
 * everything it was found from (the polygon's records, both edges, the
 * radius) and given only for the same, or for the same two edges each run
 * the other way and taken in the other order where that gives the same
 * centre (reversed). */
struct slider_kept {
    bool valid = false;
    int nrec = 0;
    mat_cont_struc poly[MAT_CONT_POLY_HDR_NUM + FILL_MAX_EDGES];
    mat_cont_struc e1, e2;
    bool crossed = false; /* the crossing of the loci (px, py) before rounding is known */
    double px = 0, py = 0;
    double radius = 0;
    int npoints = 0;
    mat_point_struc points[2];
};
static slider_kept slider_first_row[2];

/* Whether two edge records hold the same edge: the words a tangent centre is
 * found from (the type, the ends and a curve's centre and flags). */
static bool kept_same_edge(const mat_cont_struc &a, const mat_cont_struc &b)
{
    if (C_TYPE(&a) != C_TYPE(&b) || !PT_EQ_INT(a.e.seg.ps, b.e.seg.ps) || !PT_EQ_INT(a.e.seg.pe, b.e.seg.pe))
        return false;
    return C_TYPE(&a) != MAT_CONT_TYPE_CURVE ||
           (PT_EQ_INT(a.e.curve.pc, b.e.curve.pc) && a.e.curve.flags == b.e.curve.flags);
}

/* The records of a legal polygon of at most FILL_MAX_EDGES edges, or 0. */
static int kept_poly_nrec(const mat_poly_struc *poly)
{
    if (!C_LEGAL_POLY(poly) || C_POLY_NEDGE(poly) < 0 || C_POLY_NEDGE(poly) > FILL_MAX_EDGES)
        return 0;
    return MAT_CONT_POLY_HDR_NUM + C_POLY_NEDGE(poly);
}

/* Whether the segment record b is the segment a run the other way. */
static bool kept_reversed_seg(const mat_cont_struc &a, const mat_cont_struc &b)
{
    return C_TYPE(&a) == MAT_CONT_TYPE_SEG && C_TYPE(&b) == MAT_CONT_TYPE_SEG && PT_EQ_INT(a.e.seg.ps, b.e.seg.pe) &&
           PT_EQ_INT(a.e.seg.pe, b.e.seg.ps);
}

/* Whether the centre found for a level segment edge1 and a segment edge2
 * (the crossing of their loci, at (px, y) before rounding) is also the
 * centre found for the two run the other way and taken in the other order.
 * Both loci come out as the same two end points in the other order, and the
 * crossing is taken from a level locus and an upright or sloped one: with
 * an upright edge2 it is the same numbers; with a sloped one only the
 * sloped locus's height at x = 0 is taken from its other end, which moves
 * px by less than the bound below (a generous multiple of the rounding of
 * the few steps involved), so px rounds to the same whole unit when it
 * lies farther than that from a half, and the crossing stays within both
 * loci when it lies farther than that inside them (the boxes taken here lie
 * within the loci's: the sloped locus's length is taken at its least). */
static bool kept_reversible(const mat_poly_struc *poly, const mat_cont_struc *edge1, const mat_cont_struc *edge2,
                            double radius, double px, double y)
{
    if (!fill_is_seg(edge1) || !fill_is_seg(edge2) || edge1->e.seg.ps.y != edge1->e.seg.pe.y ||
        edge1->e.seg.ps.x == edge1->e.seg.pe.x)
        return false;
    const mat_point_struc &a = edge2->e.seg.ps, &b = edge2->e.seg.pe;
    const double dx = std::fabs((double)b.x - a.x), dy = std::fabs((double)b.y - a.y);
    if (dy == 0)
        return false;
    if (dx == 0)
        return true;
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    const double span = (double)(lim.x_max - lim.x_min) + (lim.y_max - lim.y_min) + 4 * radius + dx + dy + 1000;
    const double reach_x = std::max(std::fabs((double)a.x), std::fabs((double)b.x)) + radius + span;
    const double reach_y = std::max(std::fabs((double)a.y), std::fabs((double)b.y)) + radius + span;
    const double slope = dy / dx * (1 - 1e-9);
    const double bound = 32 * 0x1p-52 * ((reach_y + std::fabs(y)) / slope + reach_x + std::fabs(px));
    const double v = std::fabs(px);
    if (!(bound < 1e-3 && v < 0x1p31 && std::fabs(v - (double)(int64_t)v - 0.5) > bound))
        return false;
    /* within the level locus, which reaches past the polygon by more than its size */
    if (px < lim.x_min - 1 || px > lim.x_max + 1)
        return false;
    /* within the sloped locus: the side moved by at most the radius and
     * drawn out by at least span_lo along its run */
    const double span_lo = (double)(lim.x_max - lim.x_min) + (lim.y_max - lim.y_min) + 4 * radius + std::max(dx, dy) + 1000;
    const double out_x = dx / (dx + dy) * span_lo - radius - bound, out_y = dy / (dx + dy) * span_lo - radius - bound;
    return px > std::min(a.x, b.x) - out_x && px < std::max(a.x, b.x) + out_x && y > std::min(a.y, b.y) - out_y &&
           y < std::max(a.y, b.y) + out_y;
}

/* mat__fill_tangent_circles, keeping the answer in *kept. */
static int tangent_keep(mat_poly_struc *poly, const mat_cont_struc *edge1, const mat_cont_struc *edge2, double radius,
                        int *npoints, mat_point_struc *points, slider_kept *kept)
{
    kept->valid = false;
    GEN_RAISE(mat__fill_tangent_circles(poly, edge1, edge2, radius, npoints, points));
    const int nrec = kept_poly_nrec(poly);
    if (nrec == 0 || *npoints < 0 || *npoints > 2)
        return E_OK;
    /* the crossing of the two loci is left in mat_fill_ip before rounding */
    const mat_ip_struc &ip = mat_fill_ip;
    kept->crossed = *npoints == 1 && ip.num == 1;
    if (kept->crossed) {
        kept->px = ip.dpt[0].x;
        kept->py = ip.dpt[0].y;
    }
    kept->nrec = nrec;
    if (nrec == MAT_CONT_POLY_HDR_NUM + FILL_MAX_EDGES) /* a band: a copy of known size */
        std::memcpy(kept->poly, poly, sizeof kept->poly);
    else
        std::memcpy(kept->poly, poly, sizeof(mat_cont_struc) * (size_t)nrec);
    kept->e1 = *edge1;
    kept->e2 = *edge2;
    kept->radius = radius;
    kept->npoints = *npoints;
    for (int i = 0; i < *npoints; i++)
        kept->points[i] = points[i];
    kept->valid = true;
    return E_OK;
}

/* mat__fill_tangent_circles, or the slider's kept answer to the same question. */
static int tangent_or_kept(mat_poly_struc *poly, const mat_cont_struc *edge1, const mat_cont_struc *edge2,
                           double radius, int *npoints, mat_point_struc *points)
{
    const mat_point_struc &s1 = edge1->e.seg.ps, &e1 = edge1->e.seg.pe, &s2 = edge2->e.seg.ps, &e2 = edge2->e.seg.pe;
    for (const slider_kept &k : slider_first_row) {
        if (!k.valid || k.radius != radius)
            continue;
        const bool same = PT_EQ_INT(k.e1.e.seg.ps, s1) && PT_EQ_INT(k.e1.e.seg.pe, e1) &&
                          PT_EQ_INT(k.e2.e.seg.ps, s2) && PT_EQ_INT(k.e2.e.seg.pe, e2);
        if (same) {
            if (!kept_same_edge(k.e1, *edge1) || !kept_same_edge(k.e2, *edge2))
                continue;
        } else {
            if (!k.crossed || !PT_EQ_INT(k.e2.e.seg.pe, s1) || !PT_EQ_INT(k.e2.e.seg.ps, e1) ||
                !PT_EQ_INT(k.e1.e.seg.pe, s2) || !PT_EQ_INT(k.e1.e.seg.ps, e2))
                continue;
            if (!kept_reversed_seg(k.e2, *edge1) || !kept_reversed_seg(k.e1, *edge2) ||
                fill_round_half(k.px) != k.points[0].x || fill_round_half(k.py) != k.points[0].y ||
                (double)k.points[0].y != k.py || !kept_reversible(poly, &k.e1, &k.e2, radius, k.px, k.py))
                continue;
        }
        if (kept_poly_nrec(poly) != k.nrec ||
            std::memcmp(k.poly, poly, sizeof(mat_cont_struc) * (size_t)k.nrec) != 0)
            continue;
        *npoints = k.npoints;
        for (int i = 0; i < k.npoints; i++)
            points[i] = k.points[i];
        return E_OK;
    }
    GEN_RAISE(mat__fill_tangent_circles(poly, edge1, edge2, radius, npoints, points));
    return E_OK;
}

/* mat__fill_slider
 *     Horizontal round strokes of one radius stacked from ymin to ymax between two
 *     side edges of a band; *next_radius tells the border pass what is left. */
int mat__fill_slider(mat_poly_struc *poly, const mat_cont_struc *edge1, const mat_cont_struc *edge2, int max_radius,
                     int ymin, int ymax, int *next_radius, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(edge1) && L_PTR(edge2) && L_PTR(poly) && (ymin < ymax) && L_PTR(fill_lines) &&
                   L_PTR(next_radius),
               MAT_FILL_STATUS_ARG);
    GEN_RAISE(mat__fill_init_once());
    const fill_setup *fs = FILL_SETUP;
    const int r_min = fs->min_round, overlap = fs->overlap, accuracy = fs->accuracy;
    const int height = ymax - ymin;
    int R = max_radius;
    /* a round aperture is rounded up to the smallest one at least: below
     * it (in a setup the aperture routine takes) the radius stays */
    const bool setup_ok = (fs->max_square > fs->min_square || fs->max_square == 0) && fs->max_round > fs->min_round &&
                          fs->min_square >= 0 && fs->min_round > 0;
    if (height < overlap + 2 * (r_min + max_radius) && height != 2 * max_radius && height > 2 * overlap &&
        !(setup_ok && max_radius <= r_min)) {
        GEN_RAISE(mat__fill_aperture(&R, 1, (height + overlap) / 4, MAT_CAP_ROUND));
        R = std::min(R, max_radius);
        max_radius = R;
    }
    const bool pull1 = fill_is_curve(edge1) && (edge1->e.curve.flags & MAT_CURVE_CW);
    const bool pull2 = fill_is_curve(edge2) && (edge2->e.curve.flags & MAT_CURVE_CW);
    const mat_point_struc ps1 = edge1->e.seg.ps, pe1 = edge1->e.seg.pe, ps2 = edge2->e.seg.ps, pe2 = edge2->e.seg.pe;
    GEN_ASSERT(ps1.y == pe2.y && ps2.y == pe1.y, MAT_FILL_STATUS_ARG);
    bool e1_right;
    if (pe1.x == ps2.x)
        e1_right = ps1.x >= pe2.x;
    else
        e1_right = pe1.x >= ps2.x;
    const mat_shape_struc side1 = fill_edge_shape(edge1), side2 = fill_edge_shape(edge2);
    const mat_shape_struc &left_side = e1_right ? side2 : side1, &right_side = e1_right ? side1 : side2;
    const bool pull_left = e1_right ? pull2 : pull1, pull_right = e1_right ? pull1 : pull2;
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    mat_cont_struc copy[2];
    GEN_RAISE(mat__fill_edges_upward(edge1, edge2, copy));
    slider_first_row[0].valid = slider_first_row[1].valid = false;
    int y = ymin, h = ymin;
    double gap = 0;
    bool have_prev = false;
    mat_point_struc prev_l{}, prev_r{};
    int prev_R = R;
    for (;;) {
        if (ymax < y + 2 * R) {
            if ((ymax - y) / 2 >= r_min)
                GEN_RAISE(mat__fill_aperture(&R, 1, (ymax - y) / 2, MAT_CAP_ROUND));
            if (ymax < y + 2 * R)
                y = ymax - (2 * R + 2);
            if (y < ymin) {
                GEN_RAISE(mat__fill_mid_line(poly, 0, fill_lines));
                *next_radius = 0;
                return E_OK;
            }
        }
        GEN_RAISE(slider_clip(&copy[0], lim, y));
        GEN_RAISE(slider_clip(&copy[1], lim, y));
        mat_point_struc ends[2];
        bool refit = false;
        for (int s = 0; s < 2; s++) {
            mat_cont_struc slider{};
            C_SET_TYPE(&slider, MAT_CONT_TYPE_SEG);
            slider.e.seg.ps = {copy[1 - s].e.seg.ps.x, y};
            slider.e.seg.pe = {copy[s].e.seg.ps.x, y};
            if (slider.e.seg.ps.x == slider.e.seg.pe.x)
                slider.e.seg.ps.x += s == 0 ? -1 : 1;
            int npoints = 0;
            mat_point_struc c[2];
            if (y == ymin)
                GEN_RAISE(tangent_keep(poly, &slider, &copy[s], R, &npoints, c, &slider_first_row[s]));
            else
                GEN_RAISE(mat__fill_tangent_circles(poly, &slider, &copy[s], R, &npoints, c));
            if (npoints == 1) {
                ends[s] = c[0];
                continue;
            }
            GEN_ASSERT(npoints == 0 || npoints == 1, MAT_FILL_STATUS_ARG);
            GEN_ASSERT(slider.e.seg.ps.y + 2 * R == ymax, MAT_FILL_STATUS_ARG);
            refit = true;
            break;
        }
        if (refit) {
            y--;
            GEN_RAISE(mat__fill_edges_upward(edge1, edge2, copy));
            if (y >= ymax)
                break;
            continue;
        }
        mat_point_struc l = ends[0].x <= ends[1].x ? ends[0] : ends[1];
        mat_point_struc r = ends[0].x <= ends[1].x ? ends[1] : ends[0];
        /* the gaps the round ends leave against the sides */
        if (have_prev) {
            GEN_RAISE(slider_gap(prev_l, prev_R, h, true, left_side, &gap));
            GEN_RAISE(slider_gap(prev_r, prev_R, h, false, right_side, &gap));
        }
        GEN_RAISE(slider_gap(l, R, std::max(h, l.y - R), true, left_side, &gap));
        GEN_RAISE(slider_gap(r, R, std::max(h, r.y - R), false, right_side, &gap));
        if (!have_prev)
            gap /= 2;
        if (r.x - l.x > 2 * accuracy) {
            if (pull_left)
                l.x += accuracy;
            if (pull_right)
                r.x -= accuracy;
        }
        int skip = 0;
        GEN_RAISE(mat__fill_slider_ends(edge1, edge2, R, accuracy, 0, 1, &l.x, &l.y, &r.x, &r.y, NULL, &skip));
        if (!skip)
            GEN_RAISE(mat__fill_add_line(l.x, l.y, r.x, r.y, R, MAT_CAP_ROUND, fill_lines));
        have_prev = true;
        prev_l = l;
        prev_r = r;
        prev_R = R;
        if (y + 2 * R == ymax || y + 2 * R >= ymax - 4)
            break;
        if (overlap < 2 * R) {
            y = y + 2 * R - overlap;
            h = y + overlap / 2;
        } else {
            y = y + 2 * R - 2;
            h = y + 2;
        }
        if (y >= ymax)
            break;
    }
    *next_radius = height == 2 * R ? -R : (int)(gap / 2);
    GEN_ASSERT(*next_radius <= max_radius, MAT_FILL_STATUS_ARG);
    return E_OK;
}

/* mat__fill_slider_min
 *     The slider with the smallest round aperture (raised to overlap for radius
 *     0), tried from y_min upward in steps of half the aperture until a run adds
 *     a stroke. */
int mat__fill_slider_min(mat_poly_struc *poly, int i1, int i2, mat_cont_struc **edge, int radius,
                         fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(edge) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    int ap = FILL_SETUP->min_round;
    if (radius == 0 && ap < FILL_SETUP->overlap)
        GEN_RAISE(mat__fill_aperture(&ap, 1, FILL_SETUP->overlap, MAT_CAP_ROUND));
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    if (ap >= (lim.y_max - lim.y_min) / 2 || lim.y_min >= lim.y_max)
        return E_OK;
    const int num = fill_lines->num;
    for (int y = lim.y_min; y < lim.y_max && fill_lines->num == num; y += ap / 2) {
        int next = 0;
        gen__log_echo_off();
        (void)mat__fill_slider(poly, edge[i1], edge[i2], ap, y, lim.y_max, &next, fill_lines);
        gen__log_echo_on();
        if (ap / 2 <= 0)
            break;
    }
    return E_OK;
}

/* Centre of the corner circle of radius R at each vertex. */
static int border_centres(mat_poly_struc *poly, mat_cont_struc **edge, int R, mat_point_struc *centres, int status)
{
    const int n = C_POLY_NEDGE(poly);
    for (int i = 0; i < n; i++) {
        int np = 0;
        mat_point_struc c[2];
        GEN_RAISE(tangent_or_kept(poly, edge[(i + n - 1) % n], edge[i], R, &np, c));
        if (np != 1) {
            gen__log_report("INTERNAL", "(npoints == 1) at %s %d\n", __FILE__, __LINE__);
            return status;
        }
        centres[i] = c[0];
    }
    return E_OK;
}

/* mat__fill_corner_gap
 *     The gap point of one corner: the point of the corner circle whose distances
 *     to the two sides agree within overlap. */
int mat__fill_corner_gap(const mat_shape_struc *circle, const mat_shape_struc *side1, const mat_shape_struc *side2,
                         mat_shape_struc *point)
{
    GEN_ASSERT(L_PTR(circle) && L_PTR(side1) && L_PTR(side2) && L_PTR(point), MAT_FILL_STATUS_ARG);
    const mat_point_struc s1s = side1->s.seg.ps, s1e = side1->s.seg.pe, s2s = side2->s.seg.ps, s2e = side2->s.seg.pe;
    mat_point_struc V;
    if (PT_EQ_INT(s1s, s2e))
        V = s1s;
    else if (PT_EQ_INT(s2s, s1e))
        V = s2s;
    else
        MAT_FAIL("FALSE", MAT_FILL_STATUS_ARG);
    const mat_point_struc C = circle->s.circle.pc;
    const double R = circle->s.circle.r;
    /* the corner apart from the centre (a distance above 0) */
    const bool apart = V.x != C.x || V.y != C.y;
    /* its bearing from the centre, taken where it is needed */
    const auto bearing = [&] { return apart ? std::atan2((double)V.y - C.y, (double)V.x - C.x) : 0.0; };
    auto at = [&](double th) {
        mat_shape_struc p{};
        p.type = MAT_SHAPE_POINT;
        p.s.point = {fill_round_half(C.x + R * std::cos(th)), fill_round_half(C.y + R * std::sin(th))};
        return p;
    };
    /* the point of the circle toward the corner: the centre moved by R along
     * the unit run to the corner, which rounds as the angle's cosine and sine
     * do unless a coordinate lies within 1e-4 of a half (then those) */
    const mat_shape_struc toward = [&] {
        if (apart) {
            const double dx = (double)V.x - C.x, dy = (double)V.y - C.y;
            const double len = std::sqrt(dx * dx + dy * dy);
            const double px = C.x + R * (dx / len), py = C.y + R * (dy / len);
            const auto near_half = [](double v) {
                const double f = std::fabs(v - std::floor(v) - 0.5);
                return f < 1e-4;
            };
            if (!near_half(px) && !near_half(py)) {
                mat_shape_struc p{};
                p.type = MAT_SHAPE_POINT;
                p.s.point = {fill_round_half(px), fill_round_half(py)};
                return p;
            }
        }
        return at(bearing());
    }();
    /* between two straight sides the point toward the corner is the gap point
     * whatever its distances */
    if (side1->type != MAT_SHAPE_CURVE && side2->type != MAT_SHAPE_CURVE) {
        *point = toward;
        return E_OK;
    }
    int dd;
    {
        int a, b;
        GEN_RAISE(side_dist(toward.s.point, *side1, &a));
        GEN_RAISE(side_dist(toward.s.point, *side2, &b));
        dd = a - b;
    }
    if (ABS(dd) < FILL_SETUP->overlap) {
        *point = toward;
        return E_OK;
    }
    /* a curved side: P moves halfway round the corner circle toward Q, the point
     * of the circle as far from the curve as P is from the other side */
    const bool first_curved = side1->type == MAT_SHAPE_CURVE;
    const mat_curve_struc &curve = first_curved ? side1->s.curve : side2->s.curve;
    const mat_shape_struc &other = first_curved ? *side2 : *side1;
    const double rho = std::lround(fill_pdist(curve.ps, curve.pc));
    const bool convex = (curve.flags & MAT_CONVEX) != 0;
    double th = bearing(), prev = 2 * std::fabs(fill_pdist(V, C) - R);
    for (int k = 0; k < 200; k++) {
        mat_shape_struc p = at(th);
        int a, b, o;
        GEN_RAISE(side_dist(p.s.point, *side1, &a));
        GEN_RAISE(side_dist(p.s.point, *side2, &b));
        const double dd = std::fabs((double)a - b);
        if (dd < FILL_SETUP->overlap) {
            *point = p;
            return E_OK;
        }
        if (!(dd < prev))
            MAT_FAIL("delta_dist<prev_delta_dist", MAT_FILL_STATUS_ARG);
        prev = dd;
        GEN_RAISE(side_dist(p.s.point, other, &o));
        const mat_dcircle_struc level = {{(double)curve.pc.x, (double)curve.pc.y}, convex ? rho - o : rho + o};
        const mat_dcircle_struc corner = {{(double)C.x, (double)C.y}, R};
        GEN_RAISE(mat__int_dcircle_dcircle(&level, &corner, &mat_fill_ip, 0));
        if (mat_fill_ip.num != 2)
            MAT_FAIL("int_points.num == 2", MAT_FILL_STATUS_ARG);
        const mat_dpoint_struc *q = mat_fill_ip.dpt;
        const auto vd = [&](const mat_dpoint_struc &t) { return std::hypot(t.x - V.x, t.y - V.y); };
        const mat_dpoint_struc Q = vd(q[0]) <= vd(q[1]) ? q[0] : q[1];
        const double tq = std::atan2(Q.y - C.y, Q.x - C.x);
        th = std::atan2(std::sin(th) + std::sin(tq), std::cos(th) + std::cos(tq));
    }
    MAT_FAIL("delta_dist<prev_delta_dist", MAT_FILL_STATUS_ARG);
}

/* mat__fill_poly_next_radius
 *     Half the largest distance from a corner's gap point to its side. */
int mat__fill_poly_next_radius(mat_poly_struc *poly, mat_cont_struc **edge, const mat_point_struc *vp,
                               const mat_point_struc *centres, int radius, int *next_radius)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(edge) && L_PTR(vp) && L_PTR(centres) && L_PTR(next_radius), MAT_FILL_STATUS_ARG);
    const int n = C_POLY_NEDGE(poly);
    GEN_ASSERT(n == 4 || n == 3, MAT_FILL_STATUS_ARG);
    int best = 0;
    for (int i = 0; i < n; i++) {
        mat_shape_struc circle{};
        circle.type = MAT_SHAPE_CIRCLE;
        circle.s.circle = {centres[i], radius};
        mat_shape_struc a = fill_edge_shape(edge[i]), b = fill_edge_shape(edge[(i + n - 1) % n]), p{};
        GEN_RAISE(mat__fill_corner_gap(&circle, &a, &b, &p));
        int d;
        GEN_RAISE(side_dist(p.s.point, a, &d));
        best = std::max(best, d);
    }
    *next_radius = best / 2;
    return E_OK;
}

/* Whether fill_pdist(v, c) - R < half: the corner v lies nearer to the
 * circle's centre c than R + half, decided by the squares (of whole numbers,
 * exact) unless they come within a billionth of each other, where the
 * distance is taken as before. */
static bool corner_reached(const mat_point_struc &v, const mat_point_struc &c, int R, double half)
{
    const double dx = (double)v.x - c.x, dy = (double)v.y - c.y;
    const double reach = R + half, sq = dx * dx + dy * dy, lim = reach * reach;
    if (reach > 0 && sq < 0x1p52 && lim < 0x1p52) {
        if (sq < lim * (1 - 1e-9))
            return true;
        if (sq > lim * (1 + 1e-9))
            return false;
    }
    return fill_pdist(v, c) - R < half;
}

/* mat__fill_poly_border
 *     In cycles of shrinking radius, strokes along every side between the corner
 *     circles, until every corner is covered. */
int mat__fill_poly_border(mat_poly_struc *poly, mat_cont_struc **edge, const mat_point_struc *vp,
                          unsigned char *flags, int radius, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(edge) && L_PTR(vp) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    if (radius == 0)
        return E_OK;
    const int n = C_POLY_NEDGE(poly);
    GEN_ASSERT(n == 4 || n == 3, MAT_FILL_STATUS_ARG);
    const fill_setup *fs = FILL_SETUP;
    unsigned char own[FILL_MAX_EDGES] = {1, 1, 1, 1};
    if (!L_PTR(flags))
        flags = own;
    mat_point_struc centres[FILL_MAX_EDGES];
    if (radius < 0) {
        const int R = -radius;
        GEN_RAISE(border_centres(poly, edge, R, centres, MAT_FILL_STATUS_ARG));
        GEN_RAISE(mat__fill_poly_next_radius(poly, edge, vp, centres, R, &radius));
        GEN_ASSERT(radius < R, MAT_FILL_STATUS_ARG);
        if (radius <= 0)
            return E_OK;
    }
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    int R;
    GEN_RAISE(mat__fill_aperture(&R, 1, fs->overlap < radius ? radius + fs->overlap / 4 : radius + fs->overlap / 16,
                                 MAT_CAP_ROUND));
    if (lim.y_max - lim.y_min <= 2 * R) {
        GEN_RAISE(mat__fill_aperture(&R, 1, radius, MAT_CAP_ROUND));
        if (lim.y_max - lim.y_min <= 2 * R)
            GEN_RAISE(mat__fill_aperture(&R, -1, radius, MAT_CAP_ROUND));
    }
    for (int cycle = 0; cycle < 64; cycle++) {
        GEN_RAISE(border_centres(poly, edge, R, centres, MAT_FILL_STATUS_ATTEMPT));
        for (int i = 0; i < n; i++) {
            const int j = (i + 1) % n;
            if (!flags[i] && !flags[j])
                continue;
            mat_point_struc p = centres[i], q = centres[j];
            const mat_cont_struc *e = edge[i];
            if (fill_is_curve(e) && fill_pdist(p, q) >= fs->accuracy) {
                const double rho = fill_curve_radius(e);
                const double chord = rho > fs->accuracy ? std::acos((rho - fs->accuracy) / rho) : 0.5;
                mat_curve_struc c = {p, q, e->e.curve.pc, 0};
                const bool same = (q.y - p.y >= 0) == (e->e.seg.pe.y - e->e.seg.ps.y >= 0);
                c.flags = same ? (e->e.curve.flags & MAT_CURVE_CW) : ((e->e.curve.flags & MAT_CURVE_CW) ^ MAT_CURVE_CW);
                double w, ang, sweep;
                GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
                GEN_RAISE(mat__fill_arc(c.pc.x, c.pc.y, R, w, chord * 57.29577951308232, ang * 57.29577951308232,
                                        sweep * 57.29577951308232, 1, fill_lines));
            } else {
                if (p.x > q.x)
                    std::swap(p, q);
                GEN_RAISE(mat__fill_add_line(p.x, p.y, q.x, q.y, R, MAT_CAP_ROUND, fill_lines));
            }
        }
        bool left = false;
        for (int i = 0; i < n; i++) {
            if (flags[i] && corner_reached(vp[i], centres[i], R, fs->accuracy / 2.0))
                flags[i] = 0;
            left = left || flags[i];
        }
        if (!left)
            return E_OK;
        /* at the smallest round aperture no next radius is smaller (an
         * aperture is rounded up to it at least), so the cycles end; between
         * straight sides the gaps are not measured for it, as their measure
         * cannot fail there */
        if (R == fs->min_round) {
            bool straight = true;
            for (int i = 0; i < n; i++)
                straight = straight && fill_is_seg(edge[i]);
            if (straight)
                return E_OK;
        }
        int next;
        GEN_RAISE(mat__fill_poly_next_radius(poly, edge, vp, centres, R, &next));
        if (next >= fs->overlap / 2)
            next += fs->overlap / 4;
        GEN_RAISE(mat__fill_aperture(&next, 1, next, MAT_CAP_ROUND));
        if (next < R) {
            R = next;
        } else if (fs->min_round != R) {
            R = fs->min_round;
        } else {
            return E_OK;
        }
    }
    return E_OK;
}

/* Cuts the polygon by a rectangle from (x_min - 1000, y) of height dy, into *res_p. */
static int bottleneck_cut(mat_poly_struc *poly, int y, int dy, mat_cont_struc **res_p)
{
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    cont_op ops[2] = {};
    ops[0].shape = fill_poly_shape(poly);
    ops[0].op = CONT_OP_UNION;
    ops[1].shape.type = MAT_SHAPE_RECT;
    ops[1].shape.s.rect = {{lim.x_min - 1000, y}, lim.x_max - lim.x_min + 2000, dy};
    ops[1].op = CONT_OP_DIFF;
    GEN_RAISE(mat__cop_contourize(ops, 2, NULL, res_p));
    return E_OK;
}

/* The polygons of a cut result. */
static std::vector<mat_poly_struc *> cut_polys(mat_cont_struc *res)
{
    std::vector<mat_poly_struc *> polys;
    int ind = 0;
    for (;;) {
        mat_poly_struc *p = NULL;
        if (res == NULL || mat__cont_next_poly(res, &ind, &p) != E_OK || p == NULL)
            break;
        polys.push_back(p);
    }
    return polys;
}

/* mat__fill_bottleneck_split
 *     Cuts the polygon at a neck too narrow for the radius and fills the parts
 *     above and below the neck by their classes. */
int mat__fill_bottleneck_split(mat_poly_struc *poly, int bottleneck_y, int radius, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    const mat_limits_struc lim = C_POLY_LIMITS(poly);
    mat_cont_struc *res = NULL;
    GEN_RAISE(bottleneck_cut(poly, bottleneck_y - 100, 200, &res));
    std::vector<mat_poly_struc *> parts = cut_polys(res);
    const bool inside = lim.y_min < bottleneck_y - 100 && bottleneck_y + 100 < lim.y_max;
    if (parts.empty() || (inside && parts.size() != 2)) {
        gen__log_report("INTERNAL", "(nrec == 2 + 2*2 + nedge1 + nedge2) at %s %d\n", __FILE__, __LINE__);
        mat__cont_free(res);
        return E_OK;
    }
    int lo = lim.y_min - 100, hi = lim.y_max + 100;
    int st = E_OK;
    for (mat_poly_struc *part : parts) {
        mat_poly_struc *shrunk = NULL;
        st = mat__poly_shrink(part, -radius, &shrunk);
        if (st != E_OK)
            break;
        if (shrunk == NULL)
            continue;
        mat_limits_struc sl;
        st = mat__cont_limits(shrunk, &sl);
        bool empty = st == E_OK && sl.x_min > sl.x_max;
        if (st == E_OK && !empty) {
            if (sl.y_min > bottleneck_y) {
                hi = std::min(hi, sl.y_min);
            } else if (sl.y_max < bottleneck_y) {
                lo = std::max(lo, sl.y_max);
            } else {
                gen__log_report("INTERNAL", "(ymax < bottleneck_y) at %s %d\n", __FILE__, __LINE__);
                mat__cont_free(shrunk);
                mat__cont_free(res);
                return E_OK;
            }
        }
        mat__cont_free(shrunk);
        if (st != E_OK)
            break;
    }
    mat__cont_free(res);
    GEN_RAISE(st);
    res = NULL;
    GEN_RAISE(bottleneck_cut(poly, lo, hi - lo, &res));
    parts = cut_polys(res);
    for (mat_poly_struc *part : parts) {
        st = mat__fill_poly(part, fill_lines);
        if (st != E_OK)
            break;
    }
    if (res)
        mat__cont_free(res);
    GEN_RAISE(st);
    return E_OK;
}
