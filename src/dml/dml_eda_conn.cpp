/* dml_eda_conn.cpp
 *     Connectors that join a pin or pad lying apart from a package body to
 *     that body, so that the union of body and pins stays one island: the
 *     points to join are chosen by the shapes of pin and body and their
 *     relative position; a contour pad of a placed component is first
 *     replaced by a strip along the edge that faces the body. */
#include "dml.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define CONN_WIDTH_WORD 20 /* a round-capped line 20 units wide */
#define CONN_REACH 10      /* how far a connector reaches into pin and body */
#define CONN_TWIN_TOL 10   /* corners this close in distance are joined both */
#define STRIP_THICK 100

static int conn_fail(int bits)
{
    dml_eda_envelope_problems |= bits;
    return DML_EDA_STATUS_ENVELOPE;
}

static bool is_box(const mat_shape_struc *s)
{
    return s->type == MAT_SHAPE_RECT || s->type == MAT_SHAPE_SQUARE;
}

static mat_shape_struc point_shape(int x, int y)
{
    mat_shape_struc p;
    std::memset(&p, 0, sizeof(p));
    p.type = MAT_SHAPE_POINT;
    p.s.point = {x, y};
    return p;
}

/* dml__eda_box_corners
 *     The four corners of a rectangle or square as point shapes: lower-left,
 *     upper-left, upper-right, lower-right.
 * Fills corners[4]; returns 0, or 230017 (ENVELOPE_ALGORITHM_FAILURE) for
 * any other shape. */
int dml__eda_box_corners(const mat_shape_struc *box, mat_shape_struc *corners)
{
    GEN_ASSERT(L_PTR(box) && L_PTR(corners), DML_EDA_STATUS_ARG);
    int x0, y0, x1, y1;
    if (box->type == MAT_SHAPE_RECT) {
        x0 = box->s.rect.pll.x, y0 = box->s.rect.pll.y;
        x1 = x0 + box->s.rect.w, y1 = y0 + box->s.rect.h;
    } else if (box->type == MAT_SHAPE_SQUARE) {
        const mat_square_struc &sq = box->s.square;
        x0 = sq.pc.x - sq.r, y0 = sq.pc.y - sq.r, x1 = sq.pc.x + sq.r, y1 = sq.pc.y + sq.r;
    } else {
        return conn_fail(ENVELOPE_ALGORITHM_FAILURE);
    }
    corners[0] = point_shape(x0, y0);
    corners[1] = point_shape(x0, y1);
    corners[2] = point_shape(x1, y1);
    corners[3] = point_shape(x1, y0);
    return E_OK;
}

/* dml__eda_dist_to_connector
 *     The segment of a connector line from a distance result: from the
 *     first point to the second, lengthened by 10 at both ends.
 * Writes line's segment; returns 0, or 230017 (ENVELOPE_NO_CONNECTION)
 * when the two points coincide. */
int dml__eda_dist_to_connector(const mat_dist_struc *dist, mat_shape_struc *line)
{
    GEN_ASSERT(L_PTR(dist) && L_PTR(line), DML_EDA_STATUS_ARG);
    double dx = (double)dist->p2.x - dist->p1.x, dy = (double)dist->p2.y - dist->p1.y;
    if (dx == 0 && dy == 0)
        return conn_fail(ENVELOPE_NO_CONNECTION);
    double th = std::atan2(dy, dx);
    double c = CONN_REACH * std::cos(th), s = CONN_REACH * std::sin(th);
    /* points at the edge of the coordinate range stay inside it */
    auto coord = [](double v) {
        return (int32_t)std::clamp(v, (double)INT32_MIN, (double)INT32_MAX);
    };
    line->type = MAT_SHAPE_LINE;
    line->s.line.seg.ps = {coord(dist->p1.x - c), coord(dist->p1.y - s)};
    line->s.line.seg.pe = {coord(dist->p2.x + c), coord(dist->p2.y + s)};
    return E_OK;
}

/* dml__eda_dist_angle
 *     Puts the corner first in a distance result (exchanging its points
 *     when the corner is the second) and gives the direction from the first
 *     point to the second in [0, 2pi).
 * Writes *angle_p; returns 0, or 230017 when the points coincide. */
int dml__eda_dist_angle(mat_dist_struc *dist, const mat_shape_struc *corner, double *angle_p)
{
    GEN_ASSERT(L_PTR(dist) && L_PTR(corner) && L_PTR(angle_p), DML_EDA_STATUS_ARG);
    if (PT_EQ_INT(dist->p2, corner->s.point)) {
        mat_point_struc t = dist->p1;
        dist->p1 = dist->p2;
        dist->p2 = t;
    }
    if (PT_EQ_INT(dist->p1, dist->p2))
        return conn_fail(ENVELOPE_NO_CONNECTION);
    double a = std::atan2((double)dist->p2.y - dist->p1.y, (double)dist->p2.x - dist->p1.x);
    if (a < 0)
        a += 2 * M_PI;
    *angle_p = a;
    return E_OK;
}

/* dml__eda_step_in_box
 *     Whether the point 10 units from the result's first point in the
 *     direction of the angle lies in the box (borders included). */
bool dml__eda_step_in_box(const mat_dist_struc *dist, double angle, int x_min, int y_min, int x_max, int y_max)
{
    double x = dist->p1.x + CONN_REACH * std::cos(angle), y = dist->p1.y + CONN_REACH * std::sin(angle);
    return x >= x_min && x <= x_max && y >= y_min && y <= y_max;
}

/* One connector from a distance result into conn[slot]. */
static int conn_from(const mat_dist_struc *dist, mat_shape_struc *conn, int slot)
{
    GEN_RAISE(dml__eda_dist_to_connector(dist, &conn[slot]));
    return E_OK;
}

/* A connector from a corner of the body, measured against the pin. */
static int conn_from_body_corner(const mat_shape_struc *body_corner, const mat_shape_struc *pin,
                                 mat_shape_struc *conn, int slot)
{
    mat_dist_struc d;
    GEN_RAISE(mat__dist_shapes(body_corner, pin, &d, DIST_MODE_FULL));
    GEN_RAISE(conn_from(&d, conn, slot));
    return E_OK;
}

/* Corner method: which connectors a box pin gets from the table of
 * positions. Returns 0 with *done set, or 230017 when no row fits. */
static int conn_corner_method(const mat_shape_struc *pin, const mat_shape_struc *bc, const mat_dist_struc *db,
                              int px0, int py0, int px1, int py1, int bx0, int by0, int bx1, int by1,
                              mat_shape_struc *conn)
{
    int c1 = -1, c2 = -1; /* body corners; c1 -1 means D_b */
    bool fits = true;
    if (py0 > by1) { /* above */
        if (px0 <= bx0 && bx1 <= px1)
            c1 = 1, c2 = 2;
        else if (px0 <= bx1 && bx1 <= px1)
            c2 = 2;
        else if (px0 <= bx0 && bx0 <= px1)
            c2 = 1;
        else
            fits = false;
    } else if (py1 < by0) { /* below */
        if (px0 <= bx0 && bx1 <= px1)
            c1 = 0, c2 = 3;
        else if (px0 <= bx1 && bx1 <= px1)
            c2 = 3;
        else if (px0 <= bx0 && bx0 <= px1)
            c2 = 0;
        else
            fits = false;
    } else if (px0 > bx1) { /* right */
        if (py0 <= by0 && by1 <= py1)
            c1 = 2, c2 = 3;
        else if (by0 < py0 && by1 <= py1)
            c2 = 2;
        else if (py0 <= by0 && by0 <= py1)
            c2 = 3;
        else
            fits = false;
    } else if (px1 < bx0) { /* left */
        if (py0 <= by0 && by1 <= py1)
            c1 = 0, c2 = 1;
        else if (by0 < py0 && by1 <= py1)
            c2 = 1;
        else if (py0 <= by0 && by0 <= py1)
            c2 = 0;
        else
            fits = false;
    } else {
        fits = false;
    }
    if (!fits)
        return conn_fail(ENVELOPE_NO_CONNECTION);
    if (c1 < 0)
        GEN_RAISE(conn_from(db, conn, 0));
    else
        GEN_RAISE(conn_from_body_corner(&bc[c1], pin, conn, 0));
    GEN_RAISE(conn_from_body_corner(&bc[c2], pin, conn, 1));
    return E_OK;
}

/* Whether a box pin beside a box body takes the general method, by the
 * pin's range [p0, p1] across against the body's [b0, b1]. */
static bool conn_general_across(double p0, double p1, double b0, double b1)
{
    double g = std::max(50.0, std::min(0.1 * (p1 - p0), 0.1 * (b1 - b0)));
    if (b0 >= p1 || p0 >= b1 || (p0 >= b0 && p1 <= b1))
        return true;
    if (p0 <= b0 && p1 >= b1)
        return false;
    if (p0 < b0)
        return p1 - b0 > g;
    return b1 - p0 > g;
}

/* dml__eda_connect_pin_to_body
 *     One or two connectors that join a pin lying apart from the body to
 *     the body; dist is the result of the pin (first) against the body.
 * Writes conn[0..1] and *num_conn_p; returns 0, 230017 with a problem bit
 * for a geometric dead end, or a callee's status. */
int dml__eda_connect_pin_to_body(const mat_shape_struc *pin, const mat_shape_struc *body,
                                 const mat_dist_struc *dist, mat_shape_struc *conn, int *num_conn_p)
{
    GEN_ASSERT(L_PTR(pin) && L_PTR(body) && L_PTR(dist) && L_PTR(conn) && L_PTR(num_conn_p), DML_EDA_STATUS_ARG);
    for (int i = 0; i < 2; i++) {
        std::memset(&conn[i], 0, sizeof(conn[i]));
        conn[i].type = MAT_SHAPE_LINE;
        conn[i].s.line.w = CONN_WIDTH_WORD;
    }
    *num_conn_p = 0;
    if (!is_box(pin)) {
        GEN_RAISE(conn_from(dist, conn, 0));
        *num_conn_p = 1;
        return E_OK;
    }
    mat_shape_struc pc[4], bc[4];
    GEN_RAISE(dml__eda_box_corners(pin, pc));
    bool box_body = is_box(body);
    if (box_body) {
        GEN_RAISE(dml__eda_box_corners(body, bc));
    } else if (body->type == MAT_SHAPE_CONT || body->type == MAT_SHAPE_CIRCLE) {
        mat_limits_struc bl;
        GEN_RAISE(mat__trans_shape_limits(body, &bl));
        bc[0] = point_shape(bl.x_min, bl.y_min);
        bc[1] = point_shape(bl.x_min, bl.y_max);
        bc[2] = point_shape(bl.x_max, bl.y_max);
        bc[3] = point_shape(bl.x_max, bl.y_min);
    } else {
        return conn_fail(ENVELOPE_BAD_BODY);
    }
    int bx0 = bc[0].s.point.x, by0 = bc[0].s.point.y, bx1 = bc[2].s.point.x, by1 = bc[2].s.point.y;
    int px0 = pc[0].s.point.x, py0 = pc[0].s.point.y, px1 = pc[2].s.point.x, py1 = pc[2].s.point.y;

    mat_dist_struc d[4];
    int b = -1, inside = 0;
    for (int i = 0; i < 4; i++) {
        GEN_RAISE(mat__dist_shapes(&pc[i], body, &d[i], DIST_MODE_FULL));
        if (b < 0 || d[i].dist < d[b].dist) {
            if (d[i].intersect || d[i].dist < 1)
                return conn_fail(ENVELOPE_NO_CONNECTION);
            b = i;
        }
        const mat_point_struc &p = pc[i].s.point;
        if (bx0 < p.x && p.x < bx1 && by0 < p.y && p.y < by1)
            inside++;
    }
    if (b < 0)
        return conn_fail(ENVELOPE_NO_CONNECTION);

    int second = -1;
    long long second_diff = 0;
    for (int i = 0; i < 4; i++) {
        if (i == b)
            continue;
        long long diff = std::llabs((long long)d[i].dist - d[b].dist);
        if (diff <= CONN_TWIN_TOL && (second < 0 || diff <= second_diff))
            second = i, second_diff = diff;
    }
    if (second >= 0) {
        GEN_RAISE(conn_from(&d[b], conn, 0));
        GEN_RAISE(conn_from(&d[second], conn, 1));
        *num_conn_p = 2;
        return E_OK;
    }
    if (inside == 3 || (inside != 0 && box_body))
        return conn_fail(ENVELOPE_NO_CONNECTION);

    int prev = (b + 3) % 4, next = (b + 1) % 4;
    double a_b, a_prev, a_next;
    GEN_RAISE(dml__eda_dist_angle(&d[b], &pc[b], &a_b));
    GEN_RAISE(dml__eda_dist_angle(&d[prev], &pc[prev], &a_prev));
    GEN_RAISE(dml__eda_dist_angle(&d[next], &pc[next], &a_next));

    if (box_body) {
        bool general;
        if (py0 <= by1 && by0 <= py1) { /* beside: the y ranges overlap or touch */
            if (px0 <= bx1 && bx0 <= px1)
                return conn_fail(ENVELOPE_NO_CONNECTION);
            general = conn_general_across(py0, py1, by0, by1);
        } else {
            general = conn_general_across(px0, px1, bx0, bx1);
        }
        if (!general) {
            GEN_RAISE(conn_corner_method(pin, bc, &d[b], px0, py0, px1, py1, bx0, by0, bx1, by1, conn));
            *num_conn_p = 2;
            return E_OK;
        }
    }

    if (inside == 1 || inside == 2) {
        mat_shape_struc body_box;
        mat_limits_struc bl = {bx0, by0, bx1, by1};
        GEN_RAISE(mat__trans_limits_to_rect(&bl, &body_box));
        mat_ip_struc ip;
        std::memset(&ip, 0, sizeof(ip));
        GEN_RAISE(mat__int_init(&ip, 4));
        int status = mat__int_shapes(&body_box, pin, &ip, 0);
        if (status == E_OK && ip.num == 2) {
            for (int k = 0; k < 2 && status == E_OK; k++) {
                mat_shape_struc pt = point_shape(ip.pt[k].x, ip.pt[k].y);
                mat_dist_struc dk;
                status = mat__dist_shapes(&pt, body, &dk, DIST_MODE_FULL);
                if (status == E_OK)
                    status = dml__eda_dist_to_connector(&dk, &conn[k]);
            }
            mat__int_free(&ip);
            GEN_RAISE(status);
            *num_conn_p = 2;
            return E_OK;
        }
        mat__int_free(&ip);
        GEN_RAISE(status);
        inside = 0;
    }
    if (inside == 0 || inside == 4) {
        int m;
        if (dml__eda_step_in_box(&d[prev], a_prev, px0, py0, px1, py1))
            m = next;
        else if (dml__eda_step_in_box(&d[next], a_next, px0, py0, px1, py1))
            m = prev;
        else
            m = d[next].dist < d[prev].dist ? next : prev;
        GEN_RAISE(conn_from(&d[b], conn, 0));
        GEN_RAISE(conn_from(&d[m], conn, 1));
        *num_conn_p = 2;
        return E_OK;
    }
    (void)a_b;
    GEN_RAISE(conn_from(dist, conn, 0));
    *num_conn_p = 1;
    return E_OK;
}

/* ---- Contour pads ---- */

static double seg_len(const mat_point_struc &a, const mat_point_struc &b)
{
    return std::hypot((double)b.x - a.x, (double)b.y - a.y);
}

/* Whether a curve edge is long enough to count: its chord, or else its
 * diameter with a sweep of at least half a turn. */
static bool curve_counts(const mat_cont_struc *e)
{
    const mat_curve_struc &c = e->e.curve;
    if (seg_len(c.ps, c.pe) + 0.5 >= 10)
        return true;
    double r = seg_len(c.pc, c.ps);
    if (2 * r < 10)
        return false;
    double a0 = std::atan2((double)c.ps.y - c.pc.y, (double)c.ps.x - c.pc.x);
    double a1 = std::atan2((double)c.pe.y - c.pc.y, (double)c.pe.x - c.pc.x);
    double sweep = MAT_CURVE_IS_CW(c) ? a0 - a1 : a1 - a0;
    while (sweep <= 0)
        sweep += 2 * M_PI;
    return sweep >= M_PI;
}

/* dml__eda_cont_edges_at_point
 *     The edges of a contour that pass through a point: an edge that the
 *     point lies on (within 1) but not at an end is the only result (kind
 *     0); otherwise up to two edges that end at the point (kind 1 a
 *     segment's start or a curve's end, 2 a segment's end). Edges shorter
 *     than 10 are not looked at.
 * Writes edges[0..1], kinds[0..1], *num_edges_p; returns 0 or a callee's status. */
int dml__eda_cont_edges_at_point(const mat_cont_struc *cont, const mat_point_struc *point, mat_cont_struc *edges,
                                 int *kinds, int *num_edges_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(point) && L_PTR(edges) && L_PTR(kinds) && L_PTR(num_edges_p),
               DML_EDA_STATUS_ARG);
    *num_edges_p = 0;
    int first = C_LEGAL_CONT(cont) ? 0 : -1, nrec = 0;
    if (first == 0)
        nrec = C_HDR_NREC(cont);
    else {
        GEN_ASSERT(C_LEGAL_POLY_UNCHECKED(cont), DML_EDA_STATUS_ARG);
        nrec = C_POLY_NEDGE(cont) + MAT_CONT_POLY_HDR_NUM;
    }
    for (int i = 0; i < nrec; i++) {
        const mat_cont_struc *e = &cont[i];
        int t = C_TYPE(e);
        mat_shape_struc es;
        std::memset(&es, 0, sizeof(es));
        mat_point_struc ps, pe;
        if (t == MAT_CONT_TYPE_SEG) {
            ps = e->e.seg.ps, pe = e->e.seg.pe;
            if (seg_len(ps, pe) + 0.5 < 10)
                continue;
            es.type = MAT_SHAPE_SEG;
            es.s.seg = {ps, pe};
        } else if (t == MAT_CONT_TYPE_CURVE) {
            ps = e->e.curve.ps, pe = e->e.curve.pe;
            if (!curve_counts(e))
                continue;
            es.type = MAT_SHAPE_CURVE;
            es.s.curve = e->e.curve;
        } else {
            continue;
        }
        bool at_s = PT_EQ_INT(*point, ps), at_e = PT_EQ_INT(*point, pe);
        if (!at_s && !at_e) {
            mat_shape_struc pt = point_shape(point->x, point->y);
            mat_dist_struc d;
            GEN_RAISE(mat__dist_shapes(&pt, &es, &d, DIST_MODE_FULL));
            if (d.dist <= 1) {
                edges[0] = *e;
                kinds[0] = 0;
                *num_edges_p = 1;
                return E_OK;
            }
            continue;
        }
        edges[*num_edges_p] = *e;
        kinds[*num_edges_p] = (t == MAT_CONT_TYPE_SEG && at_e && !at_s) ? 2 : 1;
        if (++*num_edges_p == 2)
            return E_OK;
    }
    return E_OK;
}

/* dml__eda_connect_pad_to_body
 *     Joins a pad of a placed component to the body: a contour pad whose
 *     edge through the pad's nearest point faces the body squarely is
 *     replaced by a strip 100 thick along that edge first.
 * Writes conn[0..1] and *num_conn_p; returns as dml__eda_connect_pin_to_body. */
int dml__eda_connect_pad_to_body(const mat_shape_struc *pad, const mat_shape_struc *body,
                                 const mat_limits_struc *body_limits, const mat_dist_struc *dist,
                                 mat_shape_struc *conn, int *num_conn_p)
{
    GEN_ASSERT(L_PTR(pad) && L_PTR(body) && L_PTR(body_limits) && L_PTR(dist), DML_EDA_STATUS_ARG);
    if (pad->type != MAT_SHAPE_CONT) {
        GEN_RAISE(dml__eda_connect_pin_to_body(pad, body, dist, conn, num_conn_p));
        return E_OK;
    }
    double L = seg_len(dist->p1, dist->p2) + 0.5;
    if (L < 10) {
        GEN_RAISE(dml__eda_connect_pin_to_body(pad, body, dist, conn, num_conn_p));
        return E_OK;
    }
    mat_shape_struc p2 = point_shape(dist->p2.x, dist->p2.y);
    mat_dist_struc d2;
    GEN_RAISE(mat__dist_shapes(&p2, body, &d2, DIST_MODE_FULL));
    mat_point_struc body_pt = dist->p1, pad_pt = dist->p2;
    if (d2.intersect || std::abs(d2.dist) < 2)
        body_pt = dist->p2, pad_pt = dist->p1;
    double ux = (pad_pt.x - (double)body_pt.x) / L, uy = (pad_pt.y - (double)body_pt.y) / L;
    if (std::fabs(ux) < 1e-6)
        ux = 0;
    if (std::fabs(uy) < 1e-6)
        uy = 0;

    mat_cont_struc edges[2];
    int kinds[2], num_edges = 0;
    GEN_RAISE(dml__eda_cont_edges_at_point(pad->s.cont, &pad_pt, edges, kinds, &num_edges));
    const mat_limits_struc &bl = *body_limits;
    auto outside_pt = [&](const mat_point_struc &p) {
        return (p.x <= bl.x_min || p.x >= bl.x_max) && (p.y <= bl.y_min || p.y >= bl.y_max);
    };
    mat_shape_struc strip;
    bool have_strip = false;
    for (int k = 0; k < num_edges && !have_strip; k++) {
        const mat_cont_struc *e = &edges[k];
        mat_point_struc ps = C_TYPE(e) == MAT_CONT_TYPE_SEG ? e->e.seg.ps : e->e.curve.ps;
        mat_point_struc pe = C_TYPE(e) == MAT_CONT_TYPE_SEG ? e->e.seg.pe : e->e.curve.pe;
        if (outside_pt(ps) && outside_pt(pe)) {
            if (k == 0 && num_edges == 2)
                continue;
            break;
        }
        if (C_TYPE(e) != MAT_CONT_TYPE_SEG || seg_len(ps, pe) + 0.5 < 10)
            continue;
        std::memset(&strip, 0, sizeof(strip));
        strip.type = MAT_SHAPE_RECT;
        if (ps.y == pe.y && ux == 0) {
            strip.s.rect.pll.x = std::min(ps.x, pe.x);
            strip.s.rect.w = std::abs(pe.x - ps.x);
            strip.s.rect.h = STRIP_THICK;
            strip.s.rect.pll.y = uy > 0 ? ps.y + STRIP_THICK : ps.y - STRIP_THICK;
            have_strip = true;
        } else if (ps.x == pe.x && uy == 0) {
            strip.s.rect.pll.y = std::min(ps.y, pe.y);
            strip.s.rect.h = std::abs(pe.y - ps.y);
            strip.s.rect.w = STRIP_THICK;
            strip.s.rect.pll.x = ux > 0 ? ps.x + STRIP_THICK : ps.x - STRIP_THICK;
            have_strip = true;
        }
    }
    GEN_RAISE(dml__eda_connect_pin_to_body(have_strip ? &strip : pad, body, dist, conn, num_conn_p));
    return E_OK;
}
