/* mat_trans_outline.cpp
 *     Outlines of shapes: the points, segments, curves and circles whose union is
 *     a shape's boundary, with the shape's box; the polygon of a square-capped
 *     line; double-precision arc outlines for the intersection code. */
#include "mat.h"

#include <algorithm>
#include <cmath>

// Builds outlines: lists of point, segment, curve and circle records whose union traces a shape's
// boundary, plus a bounding box kept in the outline's limits. Most builders reset the record count
// and append through mat__trans_outline_add, which grows the buffer in steps of 50, so
// mat__trans_outline_init must run first and mat__trans_outline_free releases the buffer. Lines
// and arcs with a width radius become end caps joined by sides; square-capped lines first become a
// rectangle or a closed polygon through mat__trans_line_sq_poly. Arc outlines come in an integer
// form and a double form, and the double form reuses the integer builders for short or tight arcs
// and converts their records with mat__trans_outline_to_double. Each arc builder keeps a static
// intersection buffer that is set up on its first call and reused by later calls.
static const double O_PI = 3.14159265358979323846;
static const double O_2PI = 6.283185307179586;

/* ---- Outline records ---- */

int mat__trans_outline_init(mat_outline_struc *outline, int ns)
{
    GEN_ASSERT(L_PTR(outline) && ns > 0, MAT_TRANS_STATUS_ARG);
    outline->s = (mat_shape_struc *)GEN_MALLOC(sizeof(mat_shape_struc) * (size_t)ns);
    GEN_ASSERT(outline->s != NULL, MAT_TRANS_STATUS_ARG);
    // The outline starts with no records, room for ns of them and the empty box, so no growth
    // happens until ns records are stored.
    outline->num = 0;
    outline->num_alloc = ns;
    outline->limits = MAT_LIMITS_EMPTY_INIT;
    return E_OK;
}

int mat__trans_outline_free(mat_outline_struc *outline)
{
    GEN_ASSERT(L_PTR(outline), MAT_TRANS_STATUS_ARG);
    // After this the record has no buffer and zero capacity.
    if (outline->num_alloc > 0) {
        GEN_ASSERT(L_PTR(outline->s), MAT_TRANS_STATUS_ARG);
        GEN_FREE(outline->s);
    }
    outline->s = NULL;
    outline->num = 0;
    outline->num_alloc = 0;
    return E_OK;
}

int mat__trans_outline_add(const void *shape_data, int shape_type, mat_outline_struc *outline)
{
    GEN_ASSERT(L_PTR(shape_data) && L_PTR(outline), MAT_TRANS_STATUS_ARG);
    // Zero-filling first keeps the unused bytes of the union defined, and the shape is copied by
    // value, so the caller's data may be temporary.
    mat_shape_struc sh = {};
    sh.type = shape_type;
    switch (shape_type) {
    case MAT_SHAPE_POINT: sh.s.point = *(const mat_point_struc *)shape_data; break;
    case MAT_SHAPE_SEG: sh.s.seg = *(const mat_seg_struc *)shape_data; break;
    case MAT_SHAPE_CURVE: sh.s.curve = *(const mat_curve_struc *)shape_data; break;
    case MAT_SHAPE_CIRCLE: sh.s.circle = *(const mat_circle_struc *)shape_data; break;
    // `shape_type & 0` is always zero, so an unknown type always takes the assertion's failure
    // path with MAT_TRANS_STATUS_TYPE.
    default: GEN_ASSERT(shape_type & 0, MAT_TRANS_STATUS_TYPE);
    }
    // Growth is by 50 records at a time: with room for 4, the fifth add grows the buffer to 54.
    if (outline->num >= outline->num_alloc) {
        mat_shape_struc *_new_buf =
            (mat_shape_struc *)GEN_REALLOC(outline->s, sizeof(mat_shape_struc) * (size_t)(outline->num_alloc + 50));
        if (!L_PTR(_new_buf)) {
            if (outline->s != NULL)
                GEN_FREE(outline->s);
            outline->s = NULL;
            outline->num = 0; /* the outline is empty now: a later add must grow it anew */
            outline->num_alloc = 0;
            GEN_ASSERT(L_PTR(_new_buf), MAT_TRANS_STATUS_ARG);
        }
        outline->s = _new_buf;
        outline->num_alloc += 50;
    }
    // The new record goes after the last one, so records keep their insertion order.
    outline->s[outline->num++] = sh;
    return E_OK;
}

// Double-precision twin of mat__trans_outline_add, with the same zero-fill, type check and growth
// by 50.
int mat__trans_doutline_add(const void *dshape_data, int shape_type, mat_doutline_struc *doutline)
{
    GEN_ASSERT(L_PTR(dshape_data) && L_PTR(doutline), MAT_TRANS_STATUS_ARG);
    mat_dshape_struc sh = {};
    sh.type = shape_type;
    switch (shape_type) {
    case MAT_SHAPE_POINT: sh.s.point = *(const mat_dpoint_struc *)dshape_data; break;
    case MAT_SHAPE_SEG: sh.s.seg = *(const mat_dseg_struc *)dshape_data; break;
    case MAT_SHAPE_CURVE: sh.s.curve = *(const mat_dcurve_struc *)dshape_data; break;
    case MAT_SHAPE_CIRCLE: sh.s.circle = *(const mat_dcircle_struc *)dshape_data; break;
    default: GEN_ASSERT(shape_type & 0, MAT_TRANS_STATUS_TYPE);
    }
    if (doutline->num >= doutline->num_alloc) {
        mat_dshape_struc *_new_buf = (mat_dshape_struc *)GEN_REALLOC(
            doutline->s, sizeof(mat_dshape_struc) * (size_t)(doutline->num_alloc + 50));
        if (!L_PTR(_new_buf)) {
            if (doutline->s != NULL)
                GEN_FREE(doutline->s);
            doutline->s = NULL;
            doutline->num = 0; /* the outline is empty now: a later add must grow it anew */
            doutline->num_alloc = 0;
            GEN_ASSERT(L_PTR(_new_buf), MAT_TRANS_STATUS_ARG);
        }
        doutline->s = _new_buf;
        doutline->num_alloc += 50;
    }
    doutline->s[doutline->num++] = sh;
    return E_OK;
}

static mat_dpoint_struc dp(mat_point_struc p)
{
    // Every int value is exact in a double, so the conversion loses nothing.
    return {(double)p.x, (double)p.y};
}

// Records are appended after any already in doutline, because its count is not reset and its
// limits are not touched; callers clear or set these themselves.
int mat__trans_outline_to_double(const mat_outline_struc *outline, mat_doutline_struc *doutline)
{
    GEN_ASSERT(L_PTR(outline) && L_PTR(doutline), MAT_TRANS_STATUS_ARG);
    for (int i = 0; i < outline->num; i++) {
        const mat_shape_struc &s = outline->s[i];
        switch (s.type) {
        case MAT_SHAPE_POINT: {
            mat_dpoint_struc p = dp(s.s.point);
            GEN_RAISE(mat__trans_doutline_add(&p, MAT_SHAPE_POINT, doutline));
            break;
        }
        case MAT_SHAPE_SEG: {
            mat_dseg_struc d = {dp(s.s.seg.ps), dp(s.s.seg.pe)};
            GEN_RAISE(mat__trans_doutline_add(&d, MAT_SHAPE_SEG, doutline));
            break;
        }
        case MAT_SHAPE_CURVE: {
            // The flags are copied unchanged, so the curve keeps its turning direction.
            mat_dcurve_struc d = {dp(s.s.curve.ps), dp(s.s.curve.pe), dp(s.s.curve.pc), s.s.curve.flags};
            GEN_RAISE(mat__trans_doutline_add(&d, MAT_SHAPE_CURVE, doutline));
            break;
        }
        case MAT_SHAPE_CIRCLE: {
            mat_dcircle_struc d = {dp(s.s.circle.pc), (double)s.s.circle.r};
            GEN_RAISE(mat__trans_doutline_add(&d, MAT_SHAPE_CIRCLE, doutline));
            break;
        }
        default:
            GEN_ASSERT(outline->s[i].type & 0, MAT_TRANS_STATUS_TYPE);
        }
    }
    return E_OK;
}

/* ---- Simple shapes ---- */

static int add_seg(mat_point_struc a, mat_point_struc b, mat_outline_struc *outline)
{
    mat_seg_struc s = {a, b};
    GEN_RAISE(mat__trans_outline_add(&s, MAT_SHAPE_SEG, outline));
    return E_OK;
}

static int add_curve(mat_point_struc ps, mat_point_struc pe, mat_point_struc pc, bool cw, mat_outline_struc *outline)
{
    // Only the clockwise flag is set or left clear; no other flag bits are carried.
    mat_curve_struc c = {ps, pe, pc, cw ? MAT_CURVE_CW : 0u};
    GEN_RAISE(mat__trans_outline_add(&c, MAT_SHAPE_CURVE, outline));
    return E_OK;
}

static int add_circle(mat_point_struc pc, int r, mat_outline_struc *outline)
{
    mat_circle_struc c = {pc, r};
    GEN_RAISE(mat__trans_outline_add(&c, MAT_SHAPE_CIRCLE, outline));
    return E_OK;
}

int mat__trans_point_outline(const mat_point_struc *point, mat_outline_struc *outline)
{
    GEN_ASSERT(L_PTR(point) && L_PTR(outline), MAT_TRANS_STATUS_ARG);
    // Resetting the count keeps the buffer but drops earlier records, so the outline describes
    // only this shape.
    outline->num = 0;
    GEN_RAISE(mat__trans_outline_add(point, MAT_SHAPE_POINT, outline));
    // A point's box is degenerate, with both corners at the point.
    outline->limits = {point->x, point->y, point->x, point->y};
    return E_OK;
}

int mat__trans_seg_outline(const mat_seg_struc *seg, mat_outline_struc *outline)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(outline), MAT_TRANS_STATUS_ARG);
    outline->num = 0;
    GEN_RAISE(mat__trans_outline_add(seg, MAT_SHAPE_SEG, outline));
    GEN_RAISE(mat__trans_seg_limits(seg, &outline->limits));
    return E_OK;
}

int mat__trans_curve_outline(const mat_curve_struc *curve, mat_outline_struc *outline)
{
    GEN_ASSERT(L_PTR(curve) && L_PTR(outline), MAT_TRANS_STATUS_ARG);
    outline->num = 0;
    GEN_RAISE(mat__trans_outline_add(curve, MAT_SHAPE_CURVE, outline));
    GEN_RAISE(mat__trans_curve_limits(curve, &outline->limits));
    return E_OK;
}

int mat__trans_circle_outline(const mat_circle_struc *circle, mat_outline_struc *outline)
{
    GEN_ASSERT(L_PTR(circle) && L_PTR(outline), MAT_TRANS_STATUS_ARG);
    GEN_ASSERT(circle->r >= 0, MAT_TRANS_STATUS_ARG);
    outline->num = 0;
    GEN_RAISE(mat__trans_outline_add(circle, MAT_SHAPE_CIRCLE, outline));
    // For centre (10,20) and r 5 the box is (5,15)-(25,25).
    outline->limits = {circle->pc.x - circle->r, circle->pc.y - circle->r, circle->pc.x + circle->r,
                       circle->pc.y + circle->r};
    return E_OK;
}

// Adds the left, top, right and bottom sides of the box; the limits take x1,y1 as the low corner,
// which the callers ensure through their non-negative width, height or radius checks.
static int box_sides(int x1, int y1, int x2, int y2, mat_outline_struc *outline)
{
    outline->num = 0;
    GEN_RAISE(add_seg({x1, y1}, {x1, y2}, outline));
    GEN_RAISE(add_seg({x2, y2}, {x1, y2}, outline));
    GEN_RAISE(add_seg({x2, y2}, {x2, y1}, outline));
    GEN_RAISE(add_seg({x1, y1}, {x2, y1}, outline));
    outline->limits = {x1, y1, x2, y2};
    return E_OK;
}

int mat__trans_rect_outline(const mat_rect_struc *rect, mat_outline_struc *outline)
{
    GEN_ASSERT(L_PTR(rect) && L_PTR(outline), MAT_TRANS_STATUS_ARG);
    GEN_ASSERT(rect->w >= 0 && rect->h >= 0, MAT_TRANS_STATUS_ARG);
    // The upper-right corner is pll plus the width and height, e.g. pll (0,0), w 10, h 4 gives the
    // box (0,0)-(10,4).
    GEN_RAISE(box_sides(rect->pll.x, rect->pll.y, rect->pll.x + rect->w, rect->pll.y + rect->h, outline));
    return E_OK;
}

int mat__trans_square_outline(const mat_square_struc *square, mat_outline_struc *outline)
{
    GEN_ASSERT(L_PTR(square) && L_PTR(outline), MAT_TRANS_STATUS_ARG);
    GEN_ASSERT(square->r >= 0, MAT_TRANS_STATUS_ARG);
    // The square is centre ± r on both axes.
    GEN_RAISE(box_sides(square->pc.x - square->r, square->pc.y - square->r, square->pc.x + square->r,
                        square->pc.y + square->r, outline));
    return E_OK;
}

/* ---- Lines ---- */

int mat__trans_line_sq_poly(const mat_line_struc *line, mat_shape_struc *shape)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(shape), MAT_TRANS_STATUS_ARG);
    // Only square caps are accepted; other caps are outlined by mat__trans_line_outline.
    GEN_ASSERT(MAT_W_CAP(line->w) == MAT_CAP_SQUARE, MAT_TRANS_STATUS_ARG);
    int r = MAT_W_R(line->w);
    mat_point_struc ps = line->seg.ps, pe = line->seg.pe;
    // An axis-parallel line with square caps is a rectangle grown by r on every side: ps (10,20),
    // pe (10,80), r 5 gives pll (5,15), w 10, h 70.
    if (ps.x == pe.x || ps.y == pe.y) {
        int minx = std::min(ps.x, pe.x), miny = std::min(ps.y, pe.y);
        shape->type = MAT_SHAPE_RECT;
        shape->s.rect.pll = {minx - r, miny - r};
        shape->s.rect.w = 2 * r + (std::max(ps.x, pe.x) - minx);
        shape->s.rect.h = 2 * r + (std::max(ps.y, pe.y) - miny);
        return E_OK;
    }
    // L is the end with the lower y; y cannot tie here because the axis-parallel case returned
    // above.
    mat_point_struc L = ps.y < pe.y ? ps : pe, H = ps.y < pe.y ? pe : ps;
    mat_query_ext_struc ext = {};
    ext.type = MAT_QUERY_EXT_TYPE_VALUE;
    ext.dir = MAT_QUERY_EXT_DIR_OUTSIDE;
    ext.npoint = 1;
    ext.value = r;
    mat_point_struc L2, H2;
    // L2 and H2 are the points mat__query_ext_point gives for each end, with the outward direction
    // and value r, looking toward the other end.
    GEN_RAISE(mat__query_ext_point(&L, &H, &ext, &L2));
    GEN_RAISE(mat__query_ext_point(&H, &L, &ext, &H2));
    double dx = (double)H2.x - L2.x, dy = (double)H2.y - L2.y;
    double len = std::hypot(dx, dy);
    // G and K are the rounded parts of a vector of length r across the line: dx 30, dy 40, r 10
    // gives G 8, K 6, and (-8,6)·(30,40) = 0.
    int G = (int)std::round(dy / len * r), K = (int)std::round(std::fabs(dx) / len * r);
    mat_point_struc c[4];
    // Both branches list the corners in the same turning sense around the rectangle, so the
    // polygon's orientation does not depend on which way the line leans.
    if (dx > 0) {
        c[0] = {L2.x - G, L2.y + K};
        c[1] = {H2.x - G, H2.y + K};
        c[2] = {H2.x + G, H2.y - K};
        c[3] = {L2.x + G, L2.y - K};
    } else {
        c[0] = {L2.x + G, L2.y + K};
        c[1] = {L2.x - G, L2.y - K};
        c[2] = {H2.x - G, H2.y - K};
        c[3] = {H2.x + G, H2.y + K};
    }
    // Each edge carries only its corner, as both its start and end; the polygon's links between
    // corners come from mat__poly_add_edges and mat__poly_close.
    mat_cont_struc e[4] = {};
    for (int i = 0; i < 4; i++) {
        C_SET_TYPE(&e[i], MAT_CONT_TYPE_SEG);
        e[i].e.seg.ps = e[i].e.seg.pe = c[i];
    }
    mat_poly_struc *poly = NULL;
    // On any failure the polygon is freed before the status is raised, and on success the caller
    // owns it through shape->s.cont.
    GEN_RAISE(mat__poly_alloc(6, &poly, __FILE__, __LINE__));
    int st = mat__poly_add_edges(&poly, e, 4);
    if (st == E_OK)
        st = mat__poly_close(poly);
    // The closed polygon must pass the island check, or the call fails with MAT_TRANS_STATUS_ARG.
    if (st == E_OK && !GEN_CHECK(C_POLY_ISLAND(poly)))
        st = MAT_TRANS_STATUS_ARG;
    if (st != E_OK) {
        mat__poly_free(poly);
        GEN_RAISE(st);
    }
    shape->type = MAT_SHAPE_CONT;
    shape->s.cont = poly;
    return E_OK;
}

int mat__trans_line_outline(const mat_line_struc *line, mat_outline_struc *outline)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(outline), MAT_TRANS_STATUS_ARG);
    int r = MAT_W_R(line->w);
    mat_point_struc ps = line->seg.ps, pe = line->seg.pe;
    outline->num = 0;
    // A line with no width is just its segment.
    if (r == 0) {
        GEN_RAISE(mat__trans_seg_outline(&line->seg, outline));
        return E_OK;
    }
    if (MAT_W_CAP(line->w) == MAT_CAP_SQUARE) {
        mat_shape_struc shape;
        GEN_RAISE(mat__trans_line_sq_poly(line, &shape));
        if (shape.type == MAT_SHAPE_RECT) {
            GEN_RAISE(mat__trans_rect_outline(&shape.s.rect, outline));
            return E_OK;
        }
        if (shape.type != MAT_SHAPE_CONT)
            GEN_ASSERT(shape.type & 0, MAT_TRANS_STATUS_ARG);
        mat_poly_struc *poly = shape.s.cont;
        int st = E_OK;
        // The loop stops at the first failing edge, but the polygon is still freed before the
        // status is raised.
        for (int i = 0; i < C_POLY_NEDGE(poly) && st == E_OK; i++) {
            const mat_cont_struc *edge = &poly[MAT_CONT_POLY_HDR_NUM + i];
            if (!GEN_CHECK(C_TYPE(edge) == MAT_CONT_TYPE_SEG)) {
                st = MAT_TRANS_STATUS_ARG;
                break;
            }
            st = add_seg(edge->e.seg.ps, edge->e.seg.pe, outline);
        }
        // The limits are read from the polygon before it is freed.
        outline->limits = C_POLY_LIMITS(poly);
        mat__cont_free(poly);
        GEN_RAISE(st);
        return E_OK;
    }
    int line_type;
    // The line type picks the cap layout: case 0 gives one circle at ps, cases 1 and 2 give two
    // straight sides with two half-circle caps, and case 3 builds the caps from angles.
    GEN_RAISE(mat__query_line_type(line, &line_type));
    switch (line_type) {
    case 0:
        GEN_RAISE(add_circle(ps, r, outline));
        break;
    case 1: {
        // The sides sit at ps.x ± r and run from ps.y to pe.y, and each cap joins the side ends
        // around its end point; the caps get opposite turning flags, chosen by which end is lower.
        GEN_RAISE(add_seg({ps.x - r, ps.y}, {ps.x - r, pe.y}, outline));
        GEN_RAISE(add_seg({ps.x + r, ps.y}, {ps.x + r, pe.y}, outline));
        bool cw1 = pe.y < ps.y;
        GEN_RAISE(add_curve({ps.x - r, ps.y}, {ps.x + r, ps.y}, ps, cw1, outline));
        GEN_RAISE(add_curve({ps.x - r, pe.y}, {ps.x + r, pe.y}, pe, !cw1, outline));
        break;
    }
    case 2: {
        // The horizontal counterpart of case 1: the sides sit at ps.y ± r, and the cap directions
        // depend on which end is further left.
        GEN_RAISE(add_seg({ps.x, ps.y - r}, {pe.x, ps.y - r}, outline));
        GEN_RAISE(add_seg({ps.x, ps.y + r}, {pe.x, ps.y + r}, outline));
        bool cw1 = ps.x < pe.x;
        GEN_RAISE(add_curve({ps.x, ps.y - r}, {ps.x, ps.y + r}, ps, cw1, outline));
        GEN_RAISE(add_curve({pe.x, ps.y - r}, {pe.x, ps.y + r}, pe, !cw1, outline));
        break;
    }
    case 3: {
        // The angle of the direction from pe to ps, turned by a quarter turn, points across the
        // line, so each cap starts on one side and sweeps half a turn to the other.
        double ang = std::atan2((double)ps.y - pe.y, (double)ps.x - pe.x) + O_PI / 2;
        double d = 2.0 * r, s1 = -O_PI, s2 = O_PI;
        mat_curve_struc c1 = {}, c2 = {};
        c1.pc = ps;
        c2.pc = pe;
        // Called with 1, this fills the curve's ends around its preset centre from a diameter of
        // 2r, the start angle and a sweep of -π for c1 and π for c2.
        GEN_RAISE(mat__trans_curve_angles(1, &c1, &d, &ang, &s1));
        GEN_RAISE(mat__trans_curve_angles(1, &c2, &d, &ang, &s2));
        GEN_RAISE(mat__trans_outline_add(&c1, MAT_SHAPE_CURVE, outline));
        GEN_RAISE(mat__trans_outline_add(&c2, MAT_SHAPE_CURVE, outline));
        // The two sides join matching ends of the caps: start to start and end to end.
        GEN_RAISE(add_seg(c1.ps, c2.ps, outline));
        GEN_RAISE(add_seg(c1.pe, c2.pe, outline));
        break;
    }
    default:
        GEN_ASSERT(line_type & 0, MAT_TRANS_STATUS_TYPE);
    }
    // The box is the segment's box grown by r, which covers both caps.
    GEN_RAISE(mat__trans_seg_limits(&line->seg, &outline->limits));
    GEN_RAISE(mat__trans_limits_grow(&outline->limits, r, r));
    return E_OK;
}

/* ---- Arcs ---- */

static mat_point_struc mid_trunc(mat_point_struc a, mat_point_struc b)
{
    // The sum is taken in long long so two large coordinates cannot overflow int, and the division
    // truncates toward zero: 3 and 4 give 3, while -3 and -4 give -3.
    return {(int)(((long long)a.x + b.x) / 2), (int)(((long long)a.y + b.y) / 2)};
}

// Appends to the outline without resetting its count, so callers clear it or rely on what is
// already stored.
int mat__trans_small_arc_outline(const mat_arc_struc *arc, mat_outline_struc *outline)
{
    GEN_ASSERT(L_PTR(arc) && L_PTR(outline), MAT_TRANS_STATUS_ARG);
    mat_cont_struc *cont = NULL;
    GEN_RAISE(mat__cont_arc_to_cont(arc, &cont));
    // The arc must become a legal polygon of 3 or 4 edges; anything else is freed and rejected.
    if (!GEN_CHECK(C_LEGAL_POLY(cont) && (C_POLY_NEDGE(cont) == 3 || C_POLY_NEDGE(cont) == 4))) {
        mat__cont_free(cont);
        return MAT_TRANS_STATUS_ARG;
    }
    int n = C_POLY_NEDGE(cont), st = E_OK, very_small_arc_cnt = 0;
    for (int i = 0; i < n && st == E_OK; i++) {
        mat_cont_struc *e = &cont[MAT_CONT_POLY_HDR_NUM + i];
        // With three edges, every edge is added as a curve.
        if (n == 3) {
            st = mat__trans_outline_add(&e->e.curve, MAT_SHAPE_CURVE, outline);
            continue;
        }
        double w = 0, a, s;
        if (C_TYPE(e) == MAT_CONT_TYPE_CURVE)
            st = mat__trans_curve_angles(0, &e->e.curve, &w, &a, &s);
        if (st != E_OK)
            break;
        // With four edges, a curve whose first value from mat__trans_curve_angles is at least 3
        // stays a curve; any other edge is added as a segment and counted.
        if (C_TYPE(e) == MAT_CONT_TYPE_CURVE && w >= 3) {
            st = mat__trans_outline_add(&e->e.curve, MAT_SHAPE_CURVE, outline);
        } else {
            very_small_arc_cnt++;
            st = add_seg(e->e.seg.ps, e->e.seg.pe, outline);
        }
    }
    // A four-edge outline must have exactly one edge turned into a segment, or the call fails
    // after the polygon is freed.
    if (st == E_OK && n == 4 && !GEN_CHECK(very_small_arc_cnt == 1))
        st = MAT_TRANS_STATUS_ARG;
    mat__cont_free(cont);
    GEN_RAISE(st);
    return E_OK;
}

int mat__trans_arc_outline(const mat_arc_struc *arc, mat_outline_struc *outline)
{
    // This buffer persists across calls and is initialised only once, on the first call that
    // reaches the intersection step.
    static mat_ip_struc ip;
    static bool ip_ready = false;
    GEN_ASSERT(L_PTR(arc) && L_PTR(outline), MAT_TRANS_STATUS_ARG);
    outline->num = 0;
    int r = MAT_W_R(arc->w);
    mat_curve_struc curve = arc->curve;
    mat_point_struc ps = curve.ps, pe = curve.pe, pc = curve.pc;
    if (r == 0) {
        GEN_RAISE(mat__trans_curve_outline(&curve, outline));
        return E_OK;
    }
    double D, ang, sweep;
    GEN_RAISE(mat__trans_curve_to_angles(0, &curve, &D, &ang, &sweep));
    long long dx = (long long)pe.x - ps.x, dy = (long long)pe.y - ps.y;
    mat_limits_struc box;
    GEN_RAISE(mat__trans_curve_limits(&curve, &box));
    GEN_RAISE(mat__trans_limits_grow(&box, r, r));
    // Equal ends mean a full circle, so the outline is a ring: D 100 and r 10 give an outer radius
    // 60 and an inner radius 40, and the inner circle is left out when its radius would be below
    // 4.
    if (dx == 0 && dy == 0) {
        int o = (int)(D / 2 + r);
        GEN_RAISE(add_circle(pc, o, outline));
        if (o - 2 * r >= 4)
            GEN_RAISE(add_circle(pc, o - 2 * r, outline));
        outline->limits = {pc.x - o, pc.y - o, pc.x + o, pc.y + o};
        return E_OK;
    }
    // An arc whose chord is under 500 on both axes is replaced by a circle of radius r at the
    // chord's truncated midpoint.
    if (std::llabs(dx) < 500 && std::llabs(dy) < 500) {
        mat_point_struc m = mid_trunc(ps, pe);
        GEN_RAISE(add_circle(m, r, outline));
        outline->limits = {m.x - r, m.y - r, m.x + r, m.y + r};
        return E_OK;
    }
    double d2 = (double)dx * dx + (double)dy * dy;
    bool cw = (curve.flags & MAT_CURVE_CW) != 0;
    // When the chord is at most 2r and the arc sweeps past half a turn or has a diameter of at
    // most 2r, the two end caps overlap, so the outline is built from their intersection points.
    if (d2 <= 4.0 * r * r && (std::fabs(sweep) > O_PI || D <= 2.0 * r)) {
        // A diameter within 2r + 6 is handed to the polygon-based small-arc outline.
        if (D <= 2.0 * r + 6) {
            GEN_RAISE(mat__trans_small_arc_outline(arc, outline));
            outline->limits = box;
            return E_OK;
        }
        mat_point_struc S = ps, E = pe;
        // A counter-clockwise arc is turned into the same arc run clockwise: the ends swap, the
        // start angle moves to the old end, wrapped back into range, and the sweep changes sign.
        if (!cw) {
            ang = ang + sweep;
            if (ang > O_PI)
                ang -= O_2PI;
            std::swap(S, E);
            sweep = -sweep;
        }
        double dd = 2.0 * r, s = -O_PI;
        // The start cap's angle is ang turned by half a turn, which keeps it within ±π.
        double aa = ang > 0 ? ang - O_PI : ang + O_PI;
        double ba = ang + sweep;
        if (ba < -O_PI)
            ba += O_2PI;
        mat_curve_struc A = {}, B = {};
        A.pc = S;
        B.pc = E;
        GEN_RAISE(mat__trans_curve_angles(1, &A, &dd, &aa, &s));
        GEN_RAISE(mat__trans_curve_angles(1, &B, &dd, &ba, &s));
        if (!ip_ready) {
            GEN_RAISE(mat__int_init(&ip, 2));
            ip_ready = true;
        }
        // Flag 0 is passed through unchanged; the found points land in ip.pt and ip.dpt.
        GEN_RAISE(mat__int_curve_curve(&A, &B, &ip, 0));
        mat_point_struc X, Y;
        // With no crossing both points fall back to the chord's midpoint, one crossing serves as
        // both, and with two crossings X is the one nearer the arc's centre and Y the farther; a
        // tie picks the first.
        if (ip.num == 0) {
            X = Y = mid_trunc(ps, pe);
        } else if (ip.num == 1) {
            X = Y = ip.pt[0];
        } else {
            auto d2c = [&](mat_dpoint_struc p) { return (p.x - pc.x) * (p.x - pc.x) + (p.y - pc.y) * (p.y - pc.y); };
            bool first = d2c(ip.dpt[0]) <= d2c(ip.dpt[1]);
            X = first ? ip.pt[0] : ip.pt[1];
            Y = first ? ip.pt[1] : ip.pt[0];
        }
        // Six clockwise or counter-clockwise pieces close the shape: two arcs around pc, and for
        // each cap the two pieces between its ends and the crossing points.
        GEN_RAISE(add_curve(A.pe, B.ps, pc, true, outline));
        GEN_RAISE(add_curve(B.ps, Y, E, true, outline));
        GEN_RAISE(add_curve(Y, A.pe, S, true, outline));
        GEN_RAISE(add_curve(A.ps, B.pe, pc, true, outline));
        GEN_RAISE(add_curve(B.pe, X, E, false, outline));
        GEN_RAISE(add_curve(X, A.ps, S, false, outline));
        outline->limits = box;
        return E_OK;
    }
    // General case: a half-circle cap at each end, sweeping π with the arc's turning sense, the
    // end cap starting half a turn past the arc's end angle.
    double dd = 2.0 * r, s = cw ? O_PI : -O_PI;
    double ba = ang + sweep - O_PI;
    mat_curve_struc A = {}, B = {};
    A.pc = ps;
    B.pc = pe;
    GEN_RAISE(mat__trans_curve_angles(1, &A, &dd, &ang, &s));
    GEN_RAISE(mat__trans_curve_angles(1, &B, &dd, &ba, &s));
    GEN_RAISE(mat__trans_outline_add(&A, MAT_SHAPE_CURVE, outline));
    GEN_RAISE(mat__trans_outline_add(&B, MAT_SHAPE_CURVE, outline));
    // The sides join A's start to B's end and A's end to B's start; a side whose ends coincide is
    // skipped.
    mat_point_struc sides[2][2] = {{A.ps, B.pe}, {A.pe, B.ps}};
    for (auto &side : sides) {
        if (PT_EQ_INT(side[0], side[1]))
            continue;
        // A side starting within Manhattan distance 100 of the centre is drawn as a straight
        // segment instead of an arc around pc.
        if (std::abs(side[0].x - pc.x) + std::abs(side[0].y - pc.y) < 100)
            GEN_RAISE(add_seg(side[0], side[1], outline));
        else
            GEN_RAISE(add_curve(side[0], side[1], pc, cw, outline));
    }
    outline->limits = box;
    return E_OK;
}

int mat__trans_arc_doutline(const mat_arc_struc *arc, mat_doutline_struc *doutline)
{
    // A separate persistent buffer, initialised on the first call that needs it, like the one in
    // mat__trans_arc_outline.
    static mat_ip_struc ip;
    static bool ip_ready = false;
    GEN_ASSERT(L_PTR(arc) && L_PTR(doutline), MAT_TRANS_STATUS_ARG);
    doutline->num = 0;
    // The same width radius is kept as a double for the geometry and as an int for the box and the
    // integer builders.
    double r = MAT_W_R(arc->w);
    int ri = MAT_W_R(arc->w);
    mat_curve_struc curve = arc->curve;
    mat_limits_struc box;
    GEN_RAISE(mat__trans_curve_limits(&curve, &box));
    GEN_RAISE(mat__trans_limits_grow(&box, ri, ri));
    // This box stands unless a branch below replaces it.
    doutline->limits = box;
    mat_dcurve_struc dc = {dp(curve.ps), dp(curve.pe), dp(curve.pc), curve.flags};
    double rad;
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &rad));
    // r comes from an int, so this test means zero width; the outline is then just the centre
    // curve.
    if (r < 1e-6) {
        GEN_RAISE(mat__trans_doutline_add(&dc, MAT_SHAPE_CURVE, doutline));
        return E_OK;
    }
    double D, ang, sweep;
    GEN_RAISE(mat__trans_dcurve_angles(0, &dc, &D, &ang, &sweep));
    double dx = dc.pe.x - dc.ps.x, dy = dc.pe.y - dc.ps.y;
    mat_dpoint_struc pc = dc.pc;
    if (std::fabs(dx) < 1e-6 && std::fabs(dy) < 1e-6) {
        double o = D / 2 + r;
        mat_dcircle_struc c1 = {pc, o};
        GEN_RAISE(mat__trans_doutline_add(&c1, MAT_SHAPE_CIRCLE, doutline));
        // The same ring as the integer form, but the inner circle is kept whenever its radius
        // exceeds about 1.
        if (o - 2 * r > 1.000001) {
            mat_dcircle_struc c2 = {pc, o - 2 * r};
            GEN_RAISE(mat__trans_doutline_add(&c2, MAT_SHAPE_CIRCLE, doutline));
        }
        doutline->limits = {(int)(pc.x - o), (int)(pc.y - o), (int)(pc.x + o), (int)(pc.y + o)};
        return E_OK;
    }
    if (std::fabs(dx) < 500 && std::fabs(dy) < 500) {
        // A short arc becomes the outline of a round-capped line between its ends, converted to
        // doubles, with the box of that segment grown by r.
        mat_line_struc line = {{curve.ps, curve.pe}, MAT_W_MAKE(ri, MAT_CAP_ROUND)};
        mat_outline_struc ol = {};
        GEN_RAISE(mat__trans_outline_init(&ol, 4));
        int st = mat__trans_line_outline(&line, &ol);
        if (st == E_OK)
            st = mat__trans_outline_to_double(&ol, doutline);
        mat__trans_outline_free(&ol);
        GEN_RAISE(st);
        GEN_RAISE(mat__trans_seg_limits(&line.seg, &doutline->limits));
        GEN_RAISE(mat__trans_limits_grow(&doutline->limits, ri, ri));
        return E_OK;
    }
    bool cw = (dc.flags & MAT_CURVE_CW) != 0;
    double d2 = dx * dx + dy * dy;
    // Builds a cap of diameter d around c from angle a through sweep s: c (0,0), d 20, a 0, s -π
    // gives ps (10,0), pe about (-10,0) and the clockwise flag.
    auto cap = [](mat_dpoint_struc c, double d, double a, double s, mat_dcurve_struc *out) {
        *out = {};
        out->pc = c;
        out->ps = {c.x + d / 2 * std::cos(a), c.y + d / 2 * std::sin(a)};
        out->pe = {c.x + d / 2 * std::cos(a + s), c.y + d / 2 * std::sin(a + s)};
        out->flags = s < 0 ? MAT_CURVE_CW : 0u;
    };
    auto add_dc = [&](mat_dpoint_struc a, mat_dpoint_struc b, mat_dpoint_struc c, bool is_cw) {
        mat_dcurve_struc k = {a, b, c, is_cw ? MAT_CURVE_CW : 0u};
        return mat__trans_doutline_add(&k, MAT_SHAPE_CURVE, doutline);
    };
    if (d2 <= 4 * r * r && (std::fabs(sweep) > O_PI || D <= 2 * r)) {
        // Here the hand-off to the polygon-based small-arc outline happens only within 2r + 2, a
        // tighter limit than in the integer form.
        if (D <= 2 * r + 2) {
            mat_outline_struc ol = {};
            GEN_RAISE(mat__trans_outline_init(&ol, 6));
            int st = mat__trans_small_arc_outline(arc, &ol);
            if (st == E_OK)
                st = mat__trans_outline_to_double(&ol, doutline);
            mat__trans_outline_free(&ol);
            GEN_RAISE(st);
            return E_OK;
        }
        // Same clockwise normalisation and cap angles as the integer form, computed directly in
        // doubles.
        mat_dpoint_struc S = dc.ps, E = dc.pe;
        if (!cw) {
            ang = ang + sweep;
            if (ang > O_PI)
                ang -= O_2PI;
            std::swap(S, E);
            sweep = -sweep;
        }
        mat_dcurve_struc A, B;
        cap(S, 2 * r, ang > 0 ? ang - O_PI : ang + O_PI, -O_PI, &A);
        double ba = ang + sweep;
        if (ba < -O_PI)
            ba += O_2PI;
        cap(E, 2 * r, ba, -O_PI, &B);
        if (!ip_ready) {
            GEN_RAISE(mat__int_init(&ip, 2));
            ip_ready = true;
        }
        GEN_RAISE(mat__int_dcurve_dcurve(&A, &B, &ip, 0));
        mat_dpoint_struc X, Y;
        if (ip.num == 0) {
            X = Y = {(dc.ps.x + dc.pe.x) / 2, (dc.ps.y + dc.pe.y) / 2};
        } else if (ip.num == 1) {
            X = Y = ip.dpt[0];
        } else {
            auto d2c = [&](mat_dpoint_struc p) { return (p.x - pc.x) * (p.x - pc.x) + (p.y - pc.y) * (p.y - pc.y); };
            // The 1e-6 margin lets nearly equal distances count as a tie, which picks the first
            // point as X.
            bool first = d2c(ip.dpt[0]) <= d2c(ip.dpt[1]) + 1e-6;
            X = first ? ip.dpt[0] : ip.dpt[1];
            Y = first ? ip.dpt[1] : ip.dpt[0];
        }
        GEN_RAISE(add_dc(A.pe, B.ps, pc, true));
        GEN_RAISE(add_dc(B.ps, Y, E, true));
        GEN_RAISE(add_dc(Y, A.pe, S, true));
        GEN_RAISE(add_dc(A.ps, B.pe, pc, true));
        GEN_RAISE(add_dc(B.pe, X, E, false));
        GEN_RAISE(add_dc(X, A.ps, S, false));
        return E_OK;
    }
    // Same general layout as the integer form: caps sweeping π with the arc's sense, then sides
    // that are skipped when degenerate, straight near the centre and arcs elsewhere.
    double s = cw ? O_PI : -O_PI;
    mat_dcurve_struc A, B;
    cap(dc.ps, 2 * r, ang, s, &A);
    cap(dc.pe, 2 * r, ang + sweep - O_PI, s, &B);
    GEN_RAISE(mat__trans_doutline_add(&A, MAT_SHAPE_CURVE, doutline));
    GEN_RAISE(mat__trans_doutline_add(&B, MAT_SHAPE_CURVE, doutline));
    mat_dpoint_struc sides[2][2] = {{A.ps, B.pe}, {A.pe, B.ps}};
    for (auto &side : sides) {
        // Sides whose ends agree within 1e-6 on both axes are skipped.
        if (std::fabs(side[0].x - side[1].x) < 1e-6 && std::fabs(side[0].y - side[1].y) < 1e-6)
            continue;
        if (std::fabs(side[0].x - pc.x) + std::fabs(side[0].y - pc.y) < 100) {
            mat_dseg_struc sg = {side[0], side[1]};
            GEN_RAISE(mat__trans_doutline_add(&sg, MAT_SHAPE_SEG, doutline));
        } else {
            GEN_RAISE(add_dc(side[0], side[1], pc, cw));
        }
    }
    return E_OK;
}

int mat__trans_line_sq_hexagon(const mat_line_struc *line, mat_shape_struc *shape)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(shape), MAT_TRANS_STATUS_ARG);
    // Only a line that leans on both axes is accepted, with a square cap and a positive radius.
    GEN_ASSERT(((line->seg.ps.x != line->seg.pe.x) && (line->seg.ps.y != line->seg.pe.y)), MAT_TRANS_STATUS_ARG);
    GEN_ASSERT(MAT_W_CAP(line->w) == MAT_CAP_SQUARE, MAT_TRANS_STATUS_ARG);
    int r = MAT_W_R(line->w);
    GEN_ASSERT(r > 0, MAT_TRANS_STATUS_ARG);
    // R is the end with the larger x; the x values cannot tie after the check above.
    mat_point_struc R = line->seg.ps.x > line->seg.pe.x ? line->seg.ps : line->seg.pe;
    mat_point_struc L = line->seg.ps.x > line->seg.pe.x ? line->seg.pe : line->seg.ps;
    mat_point_struc c[6];
    // The hexagon is the hull of the two r-squares around the ends, leaving out the corner of each
    // square that lies inside: L (0,0), R (10,10), r 2 gives (-2,2), (-2,-2), (2,-2), (12,8),
    // (12,12), (8,12).
    if (L.y < R.y) {
        mat_point_struc k[6] = {{L.x - r, L.y + r}, {L.x - r, L.y - r}, {L.x + r, L.y - r},
                                {R.x + r, R.y - r}, {R.x + r, R.y + r}, {R.x - r, R.y + r}};
        std::copy(k, k + 6, c);
    } else {
        mat_point_struc k[6] = {{L.x + r, L.y + r}, {L.x - r, L.y + r}, {L.x - r, L.y - r},
                                {R.x - r, R.y - r}, {R.x + r, R.y - r}, {R.x + r, R.y + r}};
        std::copy(k, k + 6, c);
    }
    mat_cont_struc e[6] = {};
    for (int i = 0; i < 6; i++) {
        C_SET_TYPE(&e[i], MAT_CONT_TYPE_SEG);
        e[i].e.seg.ps = e[i].e.seg.pe = c[i];
    }
    mat_poly_struc *poly = NULL;
    // As in mat__trans_line_sq_poly, the polygon is freed on failure and otherwise passes to the
    // caller through shape->s.cont.
    GEN_RAISE(mat__poly_alloc(8, &poly, __FILE__, __LINE__));
    int st = mat__poly_add_edges(&poly, e, 6);
    if (st == E_OK)
        st = mat__poly_close(poly);
    if (st != E_OK) {
        mat__poly_free(poly);
        GEN_RAISE(st);
    }
    shape->type = MAT_SHAPE_CONT;
    shape->s.cont = poly;
    return E_OK;
}

int mat__trans_ring_halves(const mat_shape_struc *circ, mat_shape_struc *arc1, mat_shape_struc *arc2)
{
    GEN_ASSERT(L_PTR(circ) && L_PTR(arc1) && L_PTR(arc2), MAT_TRANS_STATUS_ARG);
    *arc1 = {};
    *arc2 = {};
    // Only an arc whose ends coincide is split; for any other shape both outputs stay zero-filled
    // and the call still succeeds.
    if (circ->type != MAT_SHAPE_ARC || !PT_EQ_INT(circ->s.arc.curve.ps, circ->s.arc.curve.pe))
        return E_OK;
    mat_point_struc c = circ->s.arc.curve.pc;
    // The radius is the rounded distance from the start point to the centre: centre (0,0) and
    // start (3,4) give 5, so the halves run between (-5,0) and (5,0).
    int rad = (int)std::round(std::hypot((double)circ->s.arc.curve.ps.x - c.x, (double)circ->s.arc.curve.ps.y - c.y));
    mat_point_struc left = {c.x - rad, c.y}, right = {c.x + rad, c.y};
    arc1->type = arc2->type = MAT_SHAPE_ARC;
    // Both halves are clockwise and keep the ring's width, one running left to right and the other
    // right to left.
    arc1->s.arc = {{left, right, c, MAT_CURVE_CW}, circ->s.arc.w};
    arc2->s.arc = {{right, left, c, MAT_CURVE_CW}, circ->s.arc.w};
    return E_OK;
}
