/* mat_vec_offset_line.cpp
 *     The offset line of one offset run: its working records, the crossing
 *     tests of a new piece with the line, offset edges strung on in polygon
 *     order (the corners and loops are in mat_vec_offset_loop), the line
 *     closed onto its start, and the kept loops assembled into the result and
 *     cleaned by contourization. */
#include "mat.h"
#include "mat_vec_offset_p.h"

#include <strings.h>

#include <algorithm>

#include <vector>

#define KIND_CROSS 1     /* a proper crossing */
#define KIND_SHARED 2    /* a shared end point */
#define SHARED_NEAR 400  /* a crossing this near a shared end is that end */

/* Module working records, made on first use and reused by every run. */
mat_darray_struc vo_line_scratch;
mat_ip_struc vo_line_ip[4];

bool vo_line_scratch_ready = false; /* all of them made */

int vo_line_scratch_make(void)
{
    if (vo_line_scratch.magic != DARRAY_INIT)
        GEN_RAISE(mat__vec_darray_init(&vo_line_scratch, LINE_GROW));
    for (mat_ip_struc &ip : vo_line_ip)
        if (ip.magic != IP_MAGIC)
            GEN_RAISE(mat__int_init(&ip, 4));
    vo_line_scratch_ready = true;
    return E_OK;
}

/* Boxes of the offset line's edges and of its whole nodes of 4, 16, 64, ...
 * edges (each node four of the level below), so that the crossing search of a
 * new piece passes over the parts of the line far from it: at each step back
 * it looks at the largest whole node ending at the edge reached. Every change
 * of the line drops the boxes from the changed edge on; a node's box is made
 * when its last edge comes, from the boxes of its four parts. */
#define LINE_FAN_BITS 2 /* a node holds 4 items of the level below */
#define LINE_LEVELS 7   /* nodes of 1, 4, ..., 4,096 edges */
static_assert(LINE_FAN_BITS == 2, "a node's box is made as the union of its four parts");
static struct {
    const mat_darray_struc *line;
    int valid; /* edges 0 .. valid - 1 have their boxes */
    std::vector<mat_limits_struc> box[LINE_LEVELS];
} line_boxes;

#define NEAR_TAIL 16 /* edges put on since the walk that a piece tries one by one */
vo_line_near_struc vo_line_near;

void vo_line_changed(const mat_darray_struc *line, int from)
{
    if (line_boxes.line == line && from < line_boxes.valid)
        line_boxes.valid = std::max(0, from);
    if (vo_line_near.line == line && from < vo_line_near.upto)
        vo_line_near.valid = false;
}

static mat_limits_struc box_union(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return {std::min(a.x_min, b.x_min), std::min(a.y_min, b.y_min), std::max(a.x_max, b.x_max),
            std::max(a.y_max, b.y_max)};
}

static void line_boxes_update(const mat_darray_struc *line)
{
    if (line_boxes.line != line) {
        /* the boxes of another line: the edges kept near a piece of the
         * last one no longer have theirs */
        line_boxes.line = line;
        line_boxes.valid = 0;
        vo_line_near.valid = false;
    }
    const int n = line->num, from = std::min(line_boxes.valid, n);
    if (from == n)
        return;
    for (int l = 0; l < LINE_LEVELS; l++) {
        std::vector<mat_limits_struc> &box = line_boxes.box[l];
        /* a level whose node holding the changed edge is not yet whole has
         * nothing to make, and neither has any level above it */
        const int whole = n >> (LINE_FAN_BITS * l), first = from >> (LINE_FAN_BITS * l);
        if (first >= whole)
            break;
        /* the arrays only grow, so that a line that loses and regains its
         * last edges takes no new memory */
        if ((int)box.size() < whole)
            box.resize((size_t)whole + (size_t)whole / 2 + 64);
        mat_limits_struc *b = box.data();
        if (l == 0) {
            for (int i = from; i < n; i++)
                b[i] = vo_box(&line->s[i]);
            continue;
        }
        const mat_limits_struc *part = line_boxes.box[l - 1].data();
        for (int i = first; i < whole; i++) {
            const mat_limits_struc *p = &part[(size_t)i << LINE_FAN_BITS];
            b[i] = box_union(box_union(p[0], p[1]), box_union(p[2], p[3]));
        }
    }
    line_boxes.valid = n;
}

/* Takes the last edge off the line. */
void vo_take_last(mat_darray_struc *line)
{
    line->num--;
    vo_line_changed(line, line->num);
}

/* Appends to the line (the merge rule may change its last edge; an edge
 * of the merge size or more leaves it as it is, and its box stays). A full
 * line doubles its room, so that a line of many thousand edges is not moved
 * a hundred records at a time. */
int vo_line_add(mat_darray_struc *line, const mat_cont_struc *edge)
{
    if (line->num >= line->n_alloc - 1)
        GEN_RAISE(mat__vec_darray_realloc(line, line->n_alloc + std::max(LINE_GROW, line->n_alloc)));
    if (vo_size(edge) >= MAT_VEC_DARRAY_SMALL) {
        vo_line_changed(line, line->num);
        line->s[line->num++] = *edge;
        return E_OK;
    }
    vo_line_changed(line, line->num - 1);
    GEN_RAISE(mat__vec_darray_add(line, edge, LINE_GROW));
    return E_OK;
}

/* The edge with its start (at_start) or end put on a point (a segment needs
 * no repair after it). */
int vo_set_point(const mat_cont_struc *edge, mat_point_struc p, int at_start, mat_cont_struc *out)
{
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        *out = *edge;
        (at_start ? out->e.seg.ps : out->e.seg.pe) = p;
        return E_OK;
    }
    mat_cont_struc copy = *edge;
    GEN_RAISE(mat__vec_edge_set_point(&copy, &p, at_start, out));
    return E_OK;
}

/* ---- Crossing tests ---- */

/* Of the meeting points raw of two edges that share the end s, the one that
 * is a crossing of its own: the point apart from s (a lone point only when
 * farther than SHARED_NEAR from it), the farther of two; -1 for none. */
static int crossing_apart(const mat_ip_struc *raw, const mat_point_struc &s)
{
    if (raw->num == 1)
        return !PT_EQ_INT(raw->pt[0], s) && vo_dist(raw->pt[0], s) > SHARED_NEAR ? 0 : -1;
    if (raw->num < 2)
        return -1;
    if (PT_EQ_INT(raw->pt[0], s))
        return 1;
    if (PT_EQ_INT(raw->pt[1], s))
        return 0;
    return vo_dist(raw->pt[1], s) > vo_dist(raw->pt[0], s) ? 1 : 0;
}

/* mat__vec_edge_int_kinds
 *     The meeting points of two edges, each with its kind: shared end points
 *     (2) first, then the proper crossings (1) that are not one of them.
 * Fills ip and kinds (room for 4); returns 0, 23001 or a raised status. */
int mat__vec_edge_int_kinds(const mat_cont_struc *e1, const mat_cont_struc *e2, mat_ip_struc *ip, int *kinds)
{
    GEN_ASSERT(L_PTR(e1) && C_LEGAL_EDGE(e1), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(e2) && C_LEGAL_EDGE(e2), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(MAT_INT_LEGAL(ip), MAT_VEC_STATUS_ARG);
    GEN_RAISE(line_scratch_init());
    ip->num = 0;
    int n = 0;
    auto add = [&](mat_point_struc p, double dx, double dy, int kind) -> int {
        GEN_RAISE(mat__int_add_point(ip, p.x, p.y, dx, dy));
        kinds[n++] = kind;
        return E_OK;
    };
    const mat_point_struc &s1 = e1->e.seg.ps, &f1 = e1->e.seg.pe, &s2 = e2->e.seg.ps, &f2 = e2->e.seg.pe;
    if (PT_EQ_INT(s1, s2) || PT_EQ_INT(s1, f2))
        GEN_RAISE(add(s1, s1.x, s1.y, KIND_SHARED));
    if (PT_EQ_INT(f1, s2) || PT_EQ_INT(f1, f2))
        GEN_RAISE(add(f1, f1.x, f1.y, KIND_SHARED));
    if (n == 2)
        return E_OK;
    mat_ip_struc *raw = &vo_line_ip[3];
    GEN_RAISE(mat__int_edge_edge(e1, e2, raw, 0, 0));
    GEN_RAISE(mat__int_remove_dup(raw));
    if (n == 0) {
        for (int k = 0; k < raw->num && k < 2; k++)
            GEN_RAISE(add(raw->pt[k], raw->dpt[k].x, raw->dpt[k].y, KIND_CROSS));
        return E_OK;
    }
    const int k = crossing_apart(raw, ip->pt[0]);
    if (k >= 0)
        GEN_RAISE(add(raw->pt[k], raw->dpt[k].x, raw->dpt[k].y, KIND_CROSS));
    return E_OK;
}

static void ip_keep(mat_ip_struc *ip, int k)
{
    ip->pt[0] = ip->pt[k];
    ip->dpt[0] = ip->dpt[k];
    ip->num = 1;
}

/* mat__vec_edge_cross
 *     At most one true crossing of two edges: a lone shared end is none, of two
 *     points the shared ends go, of two crossings the one nearer first's start
 *     along first stays. Returns 0, 23001 or a raised status. */
int mat__vec_edge_cross(const mat_cont_struc *first, const mat_cont_struc *next, mat_ip_struc *ip)
{
    GEN_ASSERT(C_LEGAL_EDGE(first) && C_LEGAL_EDGE(next), MAT_VEC_STATUS_ARG);
    int kinds[4];
    GEN_RAISE(mat__vec_edge_int_kinds(first, next, ip, kinds));
    if (ip->num == 1 && kinds[0] == KIND_SHARED) {
        ip->num = 0;
    } else if (ip->num >= 2) {
        int cross[2], nc = 0;
        for (int k = 0; k < ip->num && nc < 2; k++)
            if (kinds[k] == KIND_CROSS)
                cross[nc++] = k;
        if (nc == 0) {
            ip->num = 0;
        } else if (nc == 1) {
            ip_keep(ip, cross[0]);
        } else {
            double d0, d1;
            GEN_RAISE(mat__vec_point_along_dist(&ip->pt[cross[0]], first, &d0));
            GEN_RAISE(mat__vec_point_along_dist(&ip->pt[cross[1]], first, &d1));
            ip_keep(ip, d1 < d0 ? cross[1] : cross[0]);
        }
    }
    return E_OK;
}

/* Whether the segment pair's point of two segments that share the end s
 * can only lie within 100 units of s (or be none), so that no crossing is
 * taken from it: both segments meet at s, so the crossing of their lines as
 * the pair works it out (a vertical against a horizontal exactly, any other
 * pair through slopes and intercepts in doubles) strays from s only by the
 * rounding, bounded here from the coordinates and slopes with a wide margin.
 * False (the pair is then asked) for a segment of no length, two segments
 * along one axis, two slanted ones of nearly one slope, or a bound too wide. */
static bool only_near_shared(const mat_seg_struc &a, const mat_seg_struc &b)
{
    enum { V, H, G };
    auto cls = [](const mat_seg_struc &g) { return g.ps.x == g.pe.x ? V : (g.ps.y == g.pe.y ? H : G); };
    if (PT_EQ_INT(a.ps, a.pe) || PT_EQ_INT(b.ps, b.pe))
        return false;
    const int ca = cls(a), cb = cls(b);
    if (ca == cb && ca != G)
        return false;
    if (ca != G && cb != G)
        return true;
    const double eps = 2.3e-16, limit = 100;
    auto slope = [](const mat_seg_struc &g) { return ((double)g.ps.y - g.pe.y) / ((double)g.ps.x - g.pe.x); };
    /* the bound grows with m, the largest coordinate size: it is first
     * taken for the largest size of all (2^31), which nearly always
     * settles it, and only then for the segments' own */
    auto within = [&](double m) {
        if (ca == G && cb == G) {
            const double k1 = slope(a), k2 = slope(b), dk = std::fabs(k1 - k2);
            if (!(dk > DP_TOL))
                return false;
            const double kmax = std::max(std::fabs(k1), std::fabs(k2)),
                         kflat = std::min(std::fabs(k1), std::fabs(k2));
            const double v = 4 * eps * (1 + kmax) * m;
            const double dx = (2 * v + 4 * eps * (1 + kmax) * m) / dk + 4 * eps * m;
            return (1 + kflat) * dx + v + 4 * eps * (1 + kflat) * (m + dx) < limit;
        }
        const mat_seg_struc &g = ca == G ? a : b;
        const double k = std::fabs(slope(g));
        if ((ca == V) || (cb == V))
            return 4 * eps * (std::fabs((double)g.ps.y - g.pe.y) + (3 * k + 2) * m) < limit;
        return 4 * eps * (std::fabs((double)g.ps.x - g.pe.x) + 3 * m + 2 * m / k) < limit;
    };
    if (within(2147483648.0))
        return true;
    double m = 0;
    for (const mat_point_struc *p : {&a.ps, &a.pe, &b.ps, &b.pe})
        m = std::max({m, std::fabs((double)p->x), std::fabs((double)p->y)});
    return within(m);
}

/* The crossing mat__vec_edge_cross finds for two segments, worked out by the
 * same steps on the segment pair's points alone: *hit set with the point x.
 * *general is set instead for two crossings and no shared end, which the
 * general test decides (by their places along the first segment). */
static int seg_cross(const mat_cont_struc *e1, const mat_cont_struc *e2, bool *hit, mat_point_struc *x,
                     bool *general)
{
    *hit = false;
    *general = false;
    const mat_point_struc &s1 = e1->e.seg.ps, &f1 = e1->e.seg.pe, &s2 = e2->e.seg.ps, &f2 = e2->e.seg.pe;
    const bool shared_s = PT_EQ_INT(s1, s2) || PT_EQ_INT(s1, f2), shared_f = PT_EQ_INT(f1, s2) || PT_EQ_INT(f1, f2);
    if (shared_s && shared_f)
        return E_OK;
    const mat_seg_struc a = {s1, f1}, b = {s2, f2};
    if ((shared_s || shared_f) && only_near_shared(a, b))
        return E_OK;
    mat_ip_struc *raw = &vo_line_ip[3];
    GEN_RAISE(mat__int_seg_seg(&a, &b, raw, 0));
    if (raw->num > 1)
        GEN_RAISE(mat__int_remove_dup(raw));
    if (!shared_s && !shared_f) {
        if (raw->num == 1) {
            *hit = true;
            *x = raw->pt[0];
        } else if (raw->num > 1) {
            *general = true;
        }
        return E_OK;
    }
    const int k = crossing_apart(raw, shared_s ? s1 : f1);
    if (k >= 0) {
        *hit = true;
        *x = raw->pt[k];
    }
    return E_OK;
}

/* The crossing of two edges as mat__vec_edge_cross gives it (ip its work
 * room): *hit set with the point x. */
int vo_edge_cross_at(const mat_cont_struc *e1, const mat_cont_struc *e2, mat_ip_struc *ip, bool *hit,
                     mat_point_struc *x)
{
    if (C_TYPE(e1) == MAT_CONT_TYPE_SEG && C_TYPE(e2) == MAT_CONT_TYPE_SEG) {
        GEN_RAISE(line_scratch_init());
        bool general = false;
        GEN_RAISE(seg_cross(e1, e2, hit, x, &general));
        if (!general)
            return E_OK;
    }
    GEN_RAISE(mat__vec_edge_cross(e1, e2, ip));
    *hit = ip->num > 0;
    if (*hit)
        *x = ip->pt[0];
    return E_OK;
}

static int int_near(const mat_cont_struc *first, const mat_cont_struc *next, mat_ip_struc *ip, bool nearest)
{
    int kinds[4];
    GEN_RAISE(mat__vec_edge_int_kinds(first, next, ip, kinds));
    if (ip->num >= 2) {
        double d0, d1;
        GEN_RAISE(mat__vec_point_start_dist(&ip->pt[0], first, &d0));
        GEN_RAISE(mat__vec_point_start_dist(&ip->pt[1], first, &d1));
        bool take_first = nearest ? d0 < d1 : d0 > d1;
        ip_keep(ip, take_first ? 0 : 1);
    }
    return E_OK;
}

/* mat__vec_int_near_start
 *     The meeting point of two edges nearest first's start (the second on a tie).
 * Returns 0, 23001 or a raised status. */
int mat__vec_int_near_start(const mat_cont_struc *first, const mat_cont_struc *next, mat_ip_struc *ip)
{
    GEN_RAISE(int_near(first, next, ip, true));
    return E_OK;
}

/* mat__vec_int_near_end
 *     The meeting point of two edges farthest from first's start (the second on
 *     a tie). Returns 0, 23001 or a raised status. */
int mat__vec_int_near_end(const mat_cont_struc *first, const mat_cont_struc *next, mat_ip_struc *ip)
{
    GEN_RAISE(int_near(first, next, ip, false));
    return E_OK;
}

static int point_between(const mat_point_struc &p, const mat_cont_struc *edge, double r0, double r1, int *between)
{
    *between = 0;
    double r = vo_dist(p, edge->e.curve.pc) + 0.5;
    if (!(r0 < r && r < r1))
        return E_OK;
    mat_cont_struc off;
    double dist = MAT_CURVE_IS_CW(edge->e.curve) ? r - r0 : r0 - r;
    if (mat__vec_edge_offset(edge, dist, &off) != E_OK)
        return E_OK;
    double len;
    GEN_RAISE(mat__vec_edge_length(&off, &len));
    if (len < mat_vec_tol)
        return E_OK;
    int on = 0;
    GEN_RAISE(mat__query_point_on_curve(&p, &edge->e.curve, &on));
    *between = on != 0;
    return E_OK;
}

/* mat__vec_seg_between
 *     Whether a segment lies in the band between a polygon curve and its offset
 *     curve (both ends inside the radii and the sweep). Only a segment against
 *     two curves can be. Returns 0, 23001 or a raised status. */
int mat__vec_seg_between(const mat_cont_struc *last, const mat_cont_struc *edge, const mat_cont_struc *new_edge,
                         int *between_p)
{
    GEN_ASSERT(L_PTR(last) && C_LEGAL_EDGE(last), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(edge) && C_LEGAL_EDGE(edge), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(new_edge) && C_LEGAL_EDGE(new_edge), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(between_p), MAT_VEC_STATUS_ARG);
    *between_p = 0;
    if (C_TYPE(last) != MAT_CONT_TYPE_SEG || C_TYPE(edge) != MAT_CONT_TYPE_CURVE ||
        C_TYPE(new_edge) != MAT_CONT_TYPE_CURVE)
        return E_OK;
    mat_dcurve_struc d0 = {{(double)edge->e.curve.ps.x, (double)edge->e.curve.ps.y},
                           {(double)edge->e.curve.pe.x, (double)edge->e.curve.pe.y},
                           {(double)edge->e.curve.pc.x, (double)edge->e.curve.pc.y},
                           edge->e.curve.flags};
    mat_dcurve_struc d1 = {{(double)new_edge->e.curve.ps.x, (double)new_edge->e.curve.ps.y},
                           {(double)new_edge->e.curve.pe.x, (double)new_edge->e.curve.pe.y},
                           {(double)new_edge->e.curve.pc.x, (double)new_edge->e.curve.pc.y},
                           new_edge->e.curve.flags};
    double r0, r1;
    GEN_RAISE(mat__trans_dcurve_radius(&d0, &r0));
    GEN_RAISE(mat__trans_dcurve_radius(&d1, &r1));
    int b = 0;
    GEN_RAISE(point_between(last->e.seg.ps, edge, r0, r1, &b));
    if (b)
        GEN_RAISE(point_between(last->e.seg.pe, edge, r0, r1, &b));
    *between_p = b;
    return E_OK;
}

/* ---- Appending pieces ---- */

/* mat__vec_line_append_once
 *     One round of appending a piece: the piece goes on the line, or the loop
 *     it closes with the latest line edge it crosses is cut and the rest of the
 *     piece waits for the next round (*done_p clear).
 * Returns 0, 23001 or a raised status. */
int mat__vec_line_append_once(const mat_vec_run_struc *run, mat_darray_struc *offset_line, mat_cont_struc *piece,
                              mat_vec_loop_struc *loop, int is_last, int *done_p)
{
    GEN_ASSERT(DARRAY_LEGAL(offset_line), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_EDGE(piece), MAT_VEC_STATUS_ARG);
    GEN_RAISE(line_scratch_init());
    *done_p = 1;
    if (offset_line->num == 0) {
        GEN_RAISE(vo_line_add(offset_line, piece));
        return E_OK;
    }
    mat_ip_struc *ip = &vo_line_ip[0];
    mat_limits_struc pb = vo_box(piece);
    mat__trans_limits_grow(&pb, 3, 3);
    const std::vector<mat_limits_struc> *node_box = line_boxes.box;
    const int n = offset_line->num;
    const mat_limits_struc &nb = vo_line_near.box;
    if (!(vo_line_near.valid && vo_line_near.line == offset_line && offset_line->s == vo_line_near.edges &&
          n >= vo_line_near.upto && n - vo_line_near.upto <= NEAR_TAIL && pb.x_min >= nb.x_min &&
          pb.y_min >= nb.y_min && pb.x_max <= nb.x_max && pb.y_max <= nb.y_max &&
          std::memcmp(&offset_line->s[vo_line_near.upto - 1], &vo_line_near.last, sizeof(mat_cont_struc)) == 0)) {
        /* a new walk, for the piece's box grown by its size */
        line_boxes_update(offset_line);
        const int64_t g = std::max((int64_t)pb.x_max - pb.x_min, (int64_t)pb.y_max - pb.y_min) + 16;
        auto grown = [g](int32_t v, int sign) {
            const int64_t r = v + sign * g;
            return (int32_t)std::max<int64_t>(-MAXINT, std::min<int64_t>(MAXINT, r));
        };
        const mat_limits_struc big = {grown(pb.x_min, -1), grown(pb.y_min, -1), grown(pb.x_max, 1), grown(pb.y_max, 1)};
        vo_line_near.line = offset_line;
        vo_line_near.valid = true;
        vo_line_near.upto = n;
        vo_line_near.edges = offset_line->s;
        vo_line_near.last = offset_line->s[n - 1];
        vo_line_near.box = big;
        vo_line_near.near.clear();
        for (int k = n - 1; k >= 0; k--) {
            /* the whole nodes ending at edge k: those of the levels up to
             * half the trailing zero bits of k + 1 (k is never negative) */
            const unsigned uk = (unsigned)k;
            int l = std::min(LINE_LEVELS - 1, __builtin_ctz(uk + 1) / LINE_FAN_BITS);
            for (; l > 0; l--)
                if (!boxes_meet(node_box[l][(size_t)(uk >> (LINE_FAN_BITS * l))], big))
                    break;
            if (l > 0) {
                k -= (1 << (LINE_FAN_BITS * l)) - 1;
                continue;
            }
            if (boxes_meet(node_box[0][(size_t)k], big))
                vo_line_near.near.push_back(k);
        }
    }
    /* the edges put on since the walk (their boxes are made here, the
     * line's boxes being brought up to date at the next walk), then those
     * it found */
    const int tail = n - vo_line_near.upto, nn = (int)vo_line_near.near.size();
    for (int t = 0; t < tail + nn; t++) {
        const int k = t < tail ? n - 1 - t : vo_line_near.near[(size_t)(t - tail)];
        if (!boxes_meet(t < tail ? vo_box(&offset_line->s[k]) : node_box[0][(size_t)k], pb))
            continue;
        const mat_cont_struc *e = &offset_line->s[k];
        mat_point_struc x = {0, 0};
        bool hit = false;
        GEN_RAISE(vo_edge_cross_at(e, piece, ip, &hit, &x));
        if (!hit && k == 0 && (C_TYPE(piece) == MAT_CONT_TYPE_CURVE || C_TYPE(e) == MAT_CONT_TYPE_CURVE)) {
            mat_point_struc near;
            int d = 0;
            if (C_TYPE(piece) == MAT_CONT_TYPE_CURVE)
                GEN_RAISE(mat__dist_point_curve(&e->e.seg.ps, &piece->e.curve, &near, &d));
            else {
                mat_seg_struc s = {piece->e.seg.ps, piece->e.seg.pe};
                GEN_RAISE(mat__dist_point_seg(&e->e.seg.ps, &s, &near, &d));
            }
            if (std::abs(d) <= 2) {
                hit = true;
                x = e->e.seg.ps;
            }
        }
        if (!hit)
            continue;
        if (k == offset_line->num - 1 && vo_dist(x, piece->e.seg.ps) + 0.5 < LINE_NEAR)
            continue;
        GEN_RAISE(mat__vec_line_loop(run, offset_line, k, &x, piece, loop, is_last));
        *done_p = 0;
        return E_OK;
    }
    GEN_RAISE(vo_line_add(offset_line, piece));
    return E_OK;
}

/* mat__vec_line_append
 *     Appends a piece to the line, cutting the loops it closes; at most 1000
 *     rounds (then 23001, not reported). Returns 0, 23001 or a raised status. */
int mat__vec_line_append(const mat_vec_run_struc *run, mat_darray_struc *offset_line, const mat_cont_struc *piece,
                         mat_vec_loop_struc *loop, int is_last)
{
    mat_cont_struc rest = *piece;
    for (int round = 0; round < MAT_VEC_LINE_ROUNDS; round++) {
        int done = 0;
        GEN_RAISE(mat__vec_line_append_once(run, offset_line, &rest, loop, is_last, &done));
        if (done)
            return E_OK;
    }
    return MAT_VEC_STATUS_ARG;
}

/* mat__vec_line_add_edge
 *     Adds one offset edge to the line: a small one is absorbed or dropped,
 *     segments covered by a curve's band go, then the corner is joined and its
 *     pieces appended. Returns 0, 23001, 23003 or a raised status. */
int mat__vec_line_add_edge(const mat_vec_run_struc *run, mat_darray_struc *offset_line, const mat_cont_struc *new_edge,
                           const mat_cont_struc *edge, mat_vec_loop_struc *loop, int is_last)
{
    GEN_ASSERT(DARRAY_LEGAL(offset_line), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_EDGE(new_edge), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_EDGE(edge), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(loop), MAT_VEC_STATUS_ARG);
    if (offset_line->num == 0) {
        GEN_RAISE(vo_line_add(offset_line, new_edge));
        return E_OK;
    }
    if (vo_size(new_edge) < mat_vec_tol && allow_side_skip) {
        mat_cont_struc last = *last_of(offset_line);
        if (vo_dist(last.e.seg.pe, new_edge->e.seg.pe) + 0.5 < mat_vec_tol) {
            vo_take_last(offset_line);
            mat_cont_struc moved;
            GEN_RAISE(vo_set_point(&last, new_edge->e.seg.pe, 0, &moved));
            GEN_RAISE(mat__vec_line_append(run, offset_line, &moved, loop, is_last));
        }
        return E_OK;
    }
    if (C_TYPE(new_edge) == MAT_CONT_TYPE_CURVE) {
        while (offset_line->num > 1 && C_TYPE(last_of(offset_line)) == MAT_CONT_TYPE_SEG) {
            int between = 0;
            GEN_RAISE(mat__vec_seg_between(last_of(offset_line), edge, new_edge, &between));
            if (!between)
                break;
            vo_take_last(offset_line);
        }
    }
    mat_cont_struc first, second, third;
    int tri = 0, connected = 0;
    GEN_RAISE(mat__vec_line_join(offset_line, new_edge, &first, &second, &third, &tri, &connected, 0, run->distance));
    if (!connected)
        return E_OK;
    GEN_RAISE(mat__vec_line_append(run, offset_line, &first, loop, is_last));
    GEN_RAISE(mat__vec_line_append(run, offset_line, &second, loop, is_last));
    if (tri)
        GEN_RAISE(mat__vec_line_append(run, offset_line, &third, loop, is_last));
    return E_OK;
}

/* ---- Corners of segments strung on before their check ---- */

/* Along a long run of segments whose corners are plain meets, a piece
 * nearly never crosses the line, and the search for the line's edges near
 * each piece costs more than the crossing tests themselves. Such corners
 * put their two pieces on the line at once, and the pieces are checked
 * afterwards all together: a piece at place j against the edges 0 .. j - 1
 * the line then holds, which are the edges it held when the piece came (a
 * corner only takes off the line's last edge and puts its pieces on in its
 * place). Corner c of the run, coming when the line had n_c = n_0 + c
 * edges, puts its first piece at place n_c - 1 (where it stays: it is the
 * line's edge there) and its second at n_c (which the next corner
 * shortens or lengthens: its end is noted). The edges whose boxes meet a
 * piece's box grown by 3 units are tried as the append tries them. Up to
 * the first piece that crosses one, appending the pieces one by one had cut
 * no loop and left the same line; from the corner of that piece on, the
 * corners are added again one by one. */
#define FAST_CELLS_MAX 16 /* a box over more grid cells is tried against every edge below it */
namespace {
/* The line's last edge before a corner is its first piece with the end it
 * had, the end of the second piece of the corner before (the first
 * corner's is kept apart): a corner taken here only moves that end. */
struct fast_corner {
    int num;             /* the line's edges then */
    int place;           /* the polygon edge of the corner */
    mat_point_struc end; /* the end of its second piece */
};
} // namespace
static struct {
    std::vector<fast_corner> corners;
    mat_cont_struc first_last; /* the line's last edge before the first corner */
    std::vector<mat_limits_struc> box;     /* the line's edges' boxes, for the check */
    std::vector<int> run_x, run_y;         /* the first edge of each edge's run along x and y */
    std::vector<int> head;                 /* each grid cell's first edge in link, -1 none */
    std::vector<std::pair<int, int>> link; /* edge, next */
    std::vector<int> wide;
} line_fast;

/* mat__vec_line_fast_begin
 *     Starts noting the corners put on the line without their check; *ok_p
 *     clear (and nothing started) when the line holds an edge other than a
 *     segment. Returns 0. */
int mat__vec_line_fast_begin(const mat_darray_struc *offset_line, int *ok_p)
{
    *ok_p = 0;
    line_fast.corners.clear();
    line_fast.corners.reserve((size_t)offset_line->n_alloc);
    for (int k = 0; k < offset_line->num; k++)
        if (C_TYPE(&offset_line->s[k]) != MAT_CONT_TYPE_SEG)
            return E_OK;
    *ok_p = 1;
    return E_OK;
}

/* mat__vec_line_add_seg_fast
 *     Adds the offset segment of polygon edge place to the line as
 *     mat__vec_line_add_edge does when no piece crosses the line, without the
 *     crossing search: when the line ends in a segment, the segment is not
 *     one the add absorbs, and the corner is a plain meet whose two pieces go
 *     on the line as they are. *taken_p clear, and the line as it was, for
 *     any other. Returns 0, 23001, 23003 or a raised status. */
int mat__vec_line_add_seg_fast(const mat_vec_run_struc *run, mat_darray_struc *offset_line,
                               const mat_cont_struc *new_edge, int place, int *taken_p)
{
    *taken_p = 0;
    const int n = offset_line->num;
    if (n == 0 || C_TYPE(new_edge) != MAT_CONT_TYPE_SEG || C_TYPE(&offset_line->s[n - 1]) != MAT_CONT_TYPE_SEG ||
        PT_EQ_INT(new_edge->e.seg.ps, new_edge->e.seg.pe) || (vo_size(new_edge) < mat_vec_tol && allow_side_skip))
        return E_OK;
    if (!line_fast.corners.empty() && line_fast.corners.back().num != n - 1)
        return E_OK;
    if (line_fast.corners.empty())
        line_fast.first_last = offset_line->s[n - 1];
    fast_corner &c = line_fast.corners.emplace_back();
    c.num = n;
    c.place = place;
    mat_cont_struc first, second, third;
    int tri = 0;
    const mat_cont_struc last = offset_line->s[n - 1];
    GEN_RAISE(mat__vec_line_join_segs(offset_line, &last, new_edge, run->distance, &first, &second, &third, &tri));
    if (tri || vo_size(&first) < MAT_VEC_DARRAY_SMALL || vo_size(&second) < MAT_VEC_DARRAY_SMALL) {
        /* the join only took the last edge off: it goes back */
        line_fast.corners.pop_back();
        offset_line->num++;
        vo_line_changed(offset_line, offset_line->num - 1);
        return E_OK;
    }
    c.end = second.e.seg.pe;
    if (offset_line->num + 2 < offset_line->n_alloc - 1) {
        /* as vo_line_add puts them on: the join has told the line's boxes
         * that they change from here */
        offset_line->s[offset_line->num++] = first;
        offset_line->s[offset_line->num++] = second;
    } else {
        GEN_RAISE(vo_line_add(offset_line, &first));
        GEN_RAISE(vo_line_add(offset_line, &second));
    }
    *taken_p = 1;
    return E_OK;
}

static int run_sign(int32_t a, int32_t b)
{
    return a < b ? 1 : (a > b ? -1 : 0);
}

/* mat__vec_line_fast_check
 *     Checks the pieces of the corners noted since mat__vec_line_fast_begin
 *     against the line as it is. *resume_p -1 when none of them crosses an
 *     edge below its place as the append would find it; else the line is put
 *     back as it was before the corner of the first piece that does, and
 *     *resume_p is that corner's polygon edge. Returns 0, 23001 or a raised
 *     status. */
int mat__vec_line_fast_check(mat_darray_struc *offset_line, int *resume_p)
{
    *resume_p = -1;
    GEN_ASSERT(DARRAY_LEGAL(offset_line), MAT_VEC_STATUS_ARG);
    const int nc = (int)line_fast.corners.size(), m = offset_line->num;
    if (nc == 0)
        return E_OK;
    GEN_RAISE(line_scratch_init());
    const mat_cont_struc *s = offset_line->s;
    const fast_corner *corner = line_fast.corners.data();
    const int n0 = corner[0].num;
    GEN_ASSERT(n0 >= 1 && n0 + nc == m, MAT_VEC_STATUS_ARG);
    /* the edges' boxes, their mean extent and the line's box; the runs
     * along x and along y: edges each joined to the one before it, all going
     * the same way (never straight across). Below a run's last edge every
     * edge of the run lies on the near side of that edge's start, so that a
     * piece starting at its end and going on the same way keeps its box
     * grown by 3 apart from theirs when the last edge is more than 3 units
     * long that way. */
    line_fast.box.resize((size_t)m);
    line_fast.run_x.resize((size_t)m);
    line_fast.run_y.resize((size_t)m);
    mat_limits_struc *box = line_fast.box.data();
    int *run_x = line_fast.run_x.data(), *run_y = line_fast.run_y.data();
    int64_t sum = 0;
    mat_limits_struc all = vo_box(&s[0]);
    int sx_prev = 0, sy_prev = 0;
    for (int k = 0; k < m; k++) {
        const mat_limits_struc b = vo_box(&s[k]);
        box[k] = b;
        sum += std::max((int64_t)b.x_max - b.x_min, (int64_t)b.y_max - b.y_min);
        all.x_min = std::min(all.x_min, b.x_min);
        all.y_min = std::min(all.y_min, b.y_min);
        all.x_max = std::max(all.x_max, b.x_max);
        all.y_max = std::max(all.y_max, b.y_max);
        const mat_cont_seg_struc &g = s[k].e.seg;
        const int sx = run_sign(g.ps.x, g.pe.x), sy = run_sign(g.ps.y, g.pe.y);
        const bool joined = k > 0 && PT_EQ_INT(s[k - 1].e.seg.pe, g.ps);
        run_x[k] = joined && sx != 0 && sx == sx_prev ? run_x[k - 1] : k;
        run_y[k] = joined && sy != 0 && sy == sy_prev ? run_y[k - 1] : k;
        sx_prev = sx;
        sy_prev = sy;
    }
    /* the edges by the cells of a grid over the line's box that their boxes
     * cover, each cell's in line order: cells of a power of two at least
     * twice the mean extent, no more than 8 for each edge */
    int shift = 4;
    while (shift < 30 && ((int64_t)1 << shift) * m < 2 * sum)
        shift++;
    auto cols = [&all](int sh) { return (((int64_t)all.x_max - all.x_min) >> sh) + 1; };
    auto rows = [&all](int sh) { return (((int64_t)all.y_max - all.y_min) >> sh) + 1; };
    while (shift < 32 && cols(shift) * rows(shift) > 8 * (int64_t)m + 4096)
        shift++;
    const int64_t nx = cols(shift), ny = rows(shift);
    /* the cells of a box (clipped to the line's box), false when they are
     * more than FAST_CELLS_MAX */
    auto cell_span = [&](const mat_limits_struc &b, int64_t *cx0, int64_t *cy0, int64_t *cx1, int64_t *cy1) {
        *cx0 = std::max<int64_t>(0, ((int64_t)b.x_min - all.x_min) >> shift);
        *cy0 = std::max<int64_t>(0, ((int64_t)b.y_min - all.y_min) >> shift);
        *cx1 = std::min<int64_t>(nx - 1, ((int64_t)b.x_max - all.x_min) >> shift);
        *cy1 = std::min<int64_t>(ny - 1, ((int64_t)b.y_max - all.y_min) >> shift);
        return (*cx1 - *cx0 + 1) * (*cy1 - *cy0 + 1) <= FAST_CELLS_MAX;
    };
    std::vector<int> &head = line_fast.head;
    head.assign((size_t)(nx * ny), -1);
    std::vector<std::pair<int, int>> &link = line_fast.link;
    link.clear();
    link.reserve(2 * (size_t)m);
    std::vector<int> &wide = line_fast.wide;
    wide.clear();
    /* the edges from the last, each put first in its cells */
    for (int k = m - 1; k >= 0; k--) {
        int64_t cx0, cy0, cx1, cy1;
        if (!cell_span(box[k], &cx0, &cy0, &cx1, &cy1)) {
            wide.push_back(k);
            continue;
        }
        for (int64_t cy = cy0; cy <= cy1; cy++)
            for (int64_t cx = cx0; cx <= cx1; cx++) {
                int &h = head[(size_t)(cy * nx + cx)];
                link.push_back({k, h});
                h = (int)link.size() - 1;
            }
    }
    std::reverse(wide.begin(), wide.end());
    mat_ip_struc *ip = &vo_line_ip[0];
    /* the first piece in order that crosses: its corner */
    int bad = -1;
    /* piece g at place j against the line's edge k: a crossing as the
     * append takes it */
    auto crosses = [&](const mat_cont_struc *g, int k, int j, bool *cross_p) -> int {
        mat_point_struc x = {0, 0};
        bool hit = false;
        GEN_RAISE(vo_edge_cross_at(&s[k], g, ip, &hit, &x));
        *cross_p = hit && !(k == j - 1 && vo_dist(x, g->e.seg.ps) + 0.5 < LINE_NEAR);
        return E_OK;
    };
    /* the last cells found to hold no edge below a place: a later place
     * within them holds none below the same or a lower edge */
    struct {
        int64_t cx0, cy0, cx1, cy1;
        int below;
    } none = {1, 1, 0, 0, -1};
    /* at each place j = n0 + c the second piece of corner c, then the first
     * of corner c + 1 (the line's edge j) */
    for (int c = -1; c < nc && bad < 0; c++) {
        const int j = n0 + c;
        mat_cont_struc second;
        const mat_cont_struc *piece[2];
        int owner[2], np = 0;
        mat_limits_struc pb[2];
        if (c >= 0) {
            second = s[j];
            second.e.seg.pe = corner[c].end;
            const mat_point_struc &a = second.e.seg.ps, &b = second.e.seg.pe;
            pb[np] = {std::min(a.x, b.x) - 3, std::min(a.y, b.y) - 3, std::max(a.x, b.x) + 3, std::max(a.y, b.y) + 3};
            piece[np] = &second;
            owner[np++] = c;
        }
        if (c + 1 < nc) {
            const mat_limits_struc &b = box[j];
            pb[np] = {b.x_min - 3, b.y_min - 3, b.x_max + 3, b.y_max + 3};
            piece[np] = &s[j];
            owner[np++] = c + 1;
        }
        if (j == 0)
            continue;
        const mat_limits_struc ub =
            np == 1 ? pb[0]
                    : mat_limits_struc{std::min(pb[0].x_min, pb[1].x_min), std::min(pb[0].y_min, pb[1].y_min),
                                       std::max(pb[0].x_max, pb[1].x_max), std::max(pb[0].y_max, pb[1].y_max)};
        bool cross[2] = {false, false};
        /* the edge below the place ends where the pieces start (its box
         * meets theirs) */
        const int e = j - 1;
        for (int q = 0; q < np; q++) {
            /* a piece that starts where the edge ends and shares no other
             * end with it: the crossing test first asks whether their
             * crossing can only lie near that end (then none is taken) */
            const mat_cont_seg_struc &a = s[e].e.seg, &g = piece[q]->e.seg;
            if (C_TYPE(&s[e]) == MAT_CONT_TYPE_SEG && PT_EQ_INT(a.pe, g.ps) && !PT_EQ_INT(a.ps, g.ps) &&
                !PT_EQ_INT(a.ps, g.pe) && !PT_EQ_INT(a.pe, g.pe) &&
                only_near_shared(mat_seg_struc{a.ps, a.pe}, mat_seg_struc{g.ps, g.pe}))
                continue;
            GEN_RAISE(crosses(piece[q], e, j, &cross[q]));
        }
        /* those below it that a run leaves apart are passed over */
        int below = e;
        const mat_cont_seg_struc &le = s[e].e.seg;
        if (PT_EQ_INT(le.pe, piece[0]->e.seg.ps)) {
            const int64_t dx = (int64_t)le.pe.x - le.ps.x, dy = (int64_t)le.pe.y - le.ps.y;
            bool along_x = dx > 3 || dx < -3, along_y = dy > 3 || dy < -3;
            for (int q = 0; q < np; q++) {
                const mat_cont_seg_struc &g = piece[q]->e.seg;
                const int64_t px = (int64_t)g.pe.x - g.ps.x, py = (int64_t)g.pe.y - g.ps.y;
                along_x = along_x && (dx > 0 ? px >= 0 : px <= 0);
                along_y = along_y && (dy > 0 ? py >= 0 : py <= 0);
            }
            if (along_x)
                below = std::min(below, run_x[e]);
            if (along_y)
                below = std::min(below, run_y[e]);
        }
        if (below > 0) {
            /* the rest through the cells */
            auto try_edge = [&](int k) -> int {
                const mat_limits_struc &kb = box[k];
                if (!boxes_meet(kb, ub))
                    return E_OK;
                for (int q = 0; q < np; q++)
                    if (!cross[q] && boxes_meet(kb, pb[q]))
                        GEN_RAISE(crosses(piece[q], k, j, &cross[q]));
                return E_OK;
            };
            int64_t cx0, cy0, cx1, cy1;
            if (!cell_span(ub, &cx0, &cy0, &cx1, &cy1)) {
                for (int k = 0; k < below; k++)
                    GEN_RAISE(try_edge(k));
            } else if (!(cx0 >= none.cx0 && cy0 >= none.cy0 && cx1 <= none.cx1 && cy1 <= none.cy1 &&
                         below <= none.below)) {
                bool any = false;
                for (int64_t cy = cy0; cy <= cy1; cy++)
                    for (int64_t cx = cx0; cx <= cx1; cx++)
                        for (int l = head[(size_t)(cy * nx + cx)]; l >= 0 && link[(size_t)l].first < below;
                             l = link[(size_t)l].second) {
                            any = true;
                            GEN_RAISE(try_edge(link[(size_t)l].first));
                        }
                for (size_t w = 0; w < wide.size() && wide[w] < below; w++) {
                    any = true;
                    GEN_RAISE(try_edge(wide[w]));
                }
                if (!any)
                    none = {cx0, cy0, cx1, cy1, below};
            }
        }
        for (int q = 0; q < np && bad < 0; q++)
            if (cross[q])
                bad = owner[q];
    }
    if (bad >= 0) {
        const fast_corner &c = corner[bad];
        mat_cont_struc last = bad == 0 ? line_fast.first_last : offset_line->s[c.num - 1];
        if (bad > 0)
            last.e.seg.pe = corner[bad - 1].end;
        offset_line->s[c.num - 1] = last;
        offset_line->num = c.num;
        vo_line_changed(offset_line, c.num - 1);
        *resume_p = c.place;
    }
    line_fast.corners.clear();
    return E_OK;
}

/* ---- Closing the line ---- */

static double cross3(mat_point_struc a, mat_point_struc b, mat_point_struc v)
{
    /* (a - b) x (v - b) */
    return ((double)a.x - b.x) * ((double)v.y - b.y) - ((double)a.y - b.y) * ((double)v.x - b.x);
}

/* Stores the line as a loop when it lies on the right side of the polygon,
 * or under the rules for a closed line on the wrong side. */
static int store_by_side(const mat_vec_run_struc *run, mat_darray_struc *line, mat_point_struc v,
                         mat_vec_loop_struc *loop)
{
    mat_poly_struc *poly = NULL;
    GEN_RAISE(mat__vec_loop_to_poly(line, &poly));
    if (!poly)
        return E_OK;
    int inside = 0;
    int st = mat__query_point_in_poly(poly, &v, &inside);
    bool orient = C_POLY_ISLAND(poly);
    mat_limits_struc box = C_POLY_LIMITS(poly);
    mat__poly_free(poly);
    GEN_RAISE(st);
    int step = std::max(LINE_GROW, std::min(2 * loop->n_alloc, 1000000));
    bool right = run->is_island ? (inside != 0) == (run->grow != 0) : (inside != 0) != (run->grow != 0);
    if (right) {
        GEN_RAISE(vo_loops_store(loop, line, step));
        return E_OK;
    }
    bool same = orient == (run->is_island != 0);
    bool store;
    if (std::fabs(run->distance) > 2 * mat_vec_tol || !same)
        store = !(same || run->one_poly) && (int64_t)run->box.y_max > (int64_t)box.y_min + mat_vec_tol;
    else
        store = std::min((int64_t)box.x_max - box.x_min, (int64_t)box.y_max - box.y_min) > mat_vec_tol;
    if (store)
        GEN_RAISE(vo_loops_store(loop, line, step));
    return E_OK;
}

static int drop_loops_from(mat_vec_loop_struc *loop, int from)
{
    while (loop->num > from) {
        loop->num--;
        mat__vec_darray_free(&loop->loops[loop->num]);
    }
    return E_OK;
}

/* mat__vec_line_close
 *     Closes the line onto its own start at the end of a run and stores it as
 *     a loop when it lies on the right side. Returns 0, 23001, 23003 or a
 *     raised status. */
int mat__vec_line_close(const mat_vec_run_struc *run, mat_darray_struc *offset_line, const mat_cont_struc *last_edge,
                        mat_vec_loop_struc *loop)
{
    GEN_ASSERT(DARRAY_LEGAL(offset_line), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_EDGE(last_edge), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(loop), MAT_VEC_STATUS_ARG);
    mat_darray_struc *line = offset_line;
    if (line->num < 2)
        return E_OK;
    mat_point_struc a = line->s[0].e.seg.ps, b = last_of(line)->e.seg.pe, v = last_edge->e.seg.pe;
    double e = cross3(a, b, v);
    int step = std::max(LINE_GROW, std::min(2 * loop->n_alloc, 1000000));
    if (vo_cheb(a, b) < 2 * mat_vec_tol - 1) {
        GEN_RAISE(store_by_side(run, line, v, loop));
        return E_OK;
    }
    mat_cont_struc *last = last_of(line), *first = &line->s[0];
    if (C_TYPE(last) == MAT_CONT_TYPE_SEG && C_TYPE(first) == MAT_CONT_TYPE_SEG) {
        mat_cont_struc p1, p2, p3, l = *last, f = *first;
        int tri = 0;
        GEN_RAISE(mat__vec_line_join_segs(line, &l, &f, run->distance, &p1, &p2, &p3, &tri));
        if (line->num > 0)
            line->s[0] = tri ? p3 : p2;
        vo_line_changed(line, 0);
        GEN_RAISE(mat__vec_line_append(run, line, &p1, loop, 0));
        auto recompute = [&]() {
            if (line->num > 0) {
                const mat_cont_struc *ll = last_of(line);
                /* (l.pe - l.ps) x (v - l.pe) */
                e = ((double)ll->e.seg.pe.x - ll->e.seg.ps.x) * ((double)v.y - ll->e.seg.pe.y) -
                    ((double)ll->e.seg.pe.y - ll->e.seg.ps.y) * ((double)v.x - ll->e.seg.pe.x);
            }
        };
        recompute();
        if (tri) {
            int before = loop->num;
            GEN_RAISE(mat__vec_line_append(run, line, &p2, loop, 0));
            recompute();
            if (line->num > 0)
                GEN_RAISE(vo_set_point(&line->s[0], p2.e.seg.pe, 1, &line->s[0]));
            vo_line_changed(line, 0);
            GEN_RAISE(drop_loops_from(loop, before));
        }
        if (run->grow && run->is_island && loop->num > 0) {
            mat_poly_struc *poly = NULL;
            bool from_line = line->num >= 2;
            GEN_RAISE(mat__vec_loop_to_poly(from_line ? line : &loop->loops[loop->num - 1], &poly));
            if (poly) {
                int inside = 1;
                int st = C_LEGAL_POLY(poly) && C_POLY_ISLAND(poly) ? mat__query_point_in_poly(poly, &v, &inside) : E_OK;
                bool drop = C_LEGAL_POLY(poly) && C_POLY_ISLAND(poly) && !inside;
                mat__poly_free(poly);
                GEN_RAISE(st);
                if (drop) {
                    if (!from_line)
                        GEN_RAISE(drop_loops_from(loop, loop->num - 1));
                    else
                        line->num = 0;
                    vo_line_changed(line, 0);
                }
            }
        }
    } else {
        mat_cont_struc bridge;
        int n_edges = 0;
        GEN_RAISE(mat__vec_bridge(last, first, &bridge, &n_edges));
        if (n_edges == 0)
            bridge = vo_seg(last->e.seg.pe, first->e.seg.ps);
        if (C_TYPE(&bridge) == MAT_CONT_TYPE_CURVE) {
            double bulge = 0;
            GEN_RAISE(mat__vec_arc_to_bulge(&bridge.e.curve.ps, &bridge.e.curve.pe, &bridge.e.curve.pc,
                                            MAT_CURVE_IS_CW(bridge.e.curve) ? 1.0 : 0.0, &bulge));
            if (bulge < mat_vec_tol)
                bridge = vo_seg(bridge.e.curve.ps, bridge.e.curve.pe);
        }
        int cut = 0;
        if (C_TYPE(&bridge) == MAT_CONT_TYPE_SEG) {
            int fold = 0;
            GEN_RAISE(mat__vec_fold_cut_test(last, &bridge, first, 0, mat_vec_fold_tol / 4, 0, &fold, &cut));
            vo_line_changed(line, 0);
        }
        if (cut) {
            const mat_cont_struc *f = &line->s[0];
            e = ((double)f->e.seg.pe.x - f->e.seg.ps.x) * ((double)v.y - b.y) -
                ((double)f->e.seg.pe.y - f->e.seg.ps.y) * ((double)v.x - b.x);
        } else {
            GEN_RAISE(mat__vec_line_append(run, line, &bridge, loop, 1));
        }
    }
    if (line->num > 0 && ((e < 0 && run->grow) || (e > 0 && !run->grow))) {
        GEN_RAISE(vo_loops_store(loop, line, step));
    } else if (e == 0 && line->num > 0) {
        GEN_RAISE(store_by_side(run, line, v, loop));
    }
    return E_OK;
}

/* ---- The result ---- */

/* mat__vec_loops_result
 *     The result of a run from its kept loops: the last loop of the polygon's
 *     orientation within the working box (one polygon), or a contour of the
 *     loops, cleaned by contourization when its islands meet.
 * Returns 0, 23001 or a raised status; NULL is an empty result. */
int mat__vec_loops_result(const mat_vec_run_struc *run, mat_vec_loop_struc *loop, mat_cont_struc **off_cont_p)
{
    GEN_ASSERT(L_PTR(loop), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(off_cont_p), MAT_VEC_STATUS_ARG);
    *off_cont_p = NULL;
    if (run->one_poly) {
        for (int k = loop->num - 1; k >= 0; k--) {
            mat_poly_struc *poly = NULL;
            GEN_RAISE(mat__vec_loop_to_poly(&loop->loops[k], &poly));
            if (!poly)
                continue;
            if (vo_box_within(C_POLY_LIMITS(poly), run->box, 2 * (int64_t)mat_vec_tol) &&
                C_POLY_ISLAND(poly) == (run->is_island != 0)) {
                *off_cont_p = poly;
                return E_OK;
            }
            mat__poly_free(poly);
        }
        return E_OK;
    }
    int total = 0;
    for (int k = 0; k < loop->num; k++)
        total += loop->loops[k].num;
    if (total == 0)
        return E_OK;
    mat_cont_struc *cont = NULL;
    GEN_RAISE(mat__cont_alloc(100, &cont, __FILE__, __LINE__));
    int added = 0, st = E_OK;
    bool mark = false;
    for (int k = 0; k < loop->num && st == E_OK; k++) {
        mat_poly_struc *poly = NULL;
        st = mat__vec_loop_to_poly(&loop->loops[k], &poly);
        if (st != E_OK || !poly)
            continue;
        bool island = C_POLY_ISLAND(poly);
        bool keep = !(island == (run->is_island != 0) && !vo_box_within(C_POLY_LIMITS(poly), run->box, mat_vec_tol));
        if (keep && run->is_island && island && added > 0) {
            mat_shape_struc s1, s2;
            s1.type = MAT_SHAPE_CONT;
            s1.s.cont = cont;
            s2.type = MAT_SHAPE_CONT;
            s2.s.cont = poly;
            mat_dist_struc md;
            std::memset(&md, 0, sizeof md);
            st = mat__dist_shapes(&s1, &s2, &md, DIST_MODE_FULL);
            if (st == E_OK && md.inclusion == MAT_DIST_INC_2_IN_1)
                keep = false;
            else if (st == E_OK && md.intersect)
                mark = true;
        }
        if (st == E_OK && keep) {
            st = mat__cont_add_poly(poly, &cont);
            added++;
        }
        mat__poly_free(poly);
    }
    if (st != E_OK || added == 0) {
        mat__cont_free(cont);
        GEN_RAISE(st);
        return E_OK;
    }
    if (mark) {
        st = mat__vec_cont_cleanup(&cont, 1, run->is_auto);
        if (st != E_OK) {
            if (cont)
                mat__cont_free(cont);
            GEN_RAISE(st);
        }
    }
    *off_cont_p = cont;
    return E_OK;
}

static bool ultra_hi_prec_configured(void)
{
    const char *t = NULL;
    bool found = false;
    if (gen__cfg_get("edt_ultra_hi_prec", &t, &found) != E_OK || !found || !L_PTR(t))
        return false;
    return strcasecmp(t, "yes") == 0 || strcasecmp(t, "true") == 0 || strcasecmp(t, "1") == 0;
}

/* mat__vec_cont_cleanup
 *     Rebuilds a contour by contourizing its islands less its holes (only when
 *     forced or holes are present); a contour without islands, or nothing left,
 *     becomes NULL. Holes are reversed in place on the way.
 * Returns 0, 23001 or the contour engine's status (the contour then stays). */
int mat__vec_cont_cleanup(mat_cont_struc **cont_p, int force, int allow)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(*cont_p) && C_LEGAL_CP(*cont_p), MAT_VEC_STATUS_ARG);
    mat_cont_struc *cont = *cont_p;
    mat_cont_poly_ref *list = NULL;
    int n_poly = 0;
    GEN_RAISE(mat__cont_poly_list(cont, &list, &n_poly));
    if (n_poly == 0) {
        if (list)
            GEN_FREE(list);
        return E_OK;
    }
    cont_op *ops = (cont_op *)GEN_CALLOC(n_poly, sizeof(cont_op));
    if (!L_PTR(ops)) {
        GEN_FREE(list);
        MAT_FAIL("L_PTR(cont_op)", MAT_VEC_STATUS_ARG);
    }
    int n_cop = 0, n_isl = 0;
    for (int k = 0; k < n_poly; k++) {
        if (!list[k].is_island)
            continue;
        mat_poly_struc *poly = NULL;
        mat__cont_poly_get(cont, list[k].rec_ind, &poly);
        ops[n_cop].shape.type = MAT_SHAPE_CONT;
        ops[n_cop].shape.s.cont = poly;
        ops[n_cop].op = CONT_OP_UNION;
        n_cop++;
        n_isl++;
    }
    if ((!force && n_isl == n_poly) || n_isl == 0) {
        GEN_FREE(ops);
        GEN_FREE(list);
        if (n_isl == 0) {
            mat__cont_free(cont);
            *cont_p = NULL;
        }
        return E_OK;
    }
    int st = E_OK;
    for (int k = 0; k < n_poly && st == E_OK; k++) {
        if (list[k].is_island)
            continue;
        if (!(n_cop < n_poly)) {
            gen__log_report("INTERNAL", "(n_cop < n_poly) at %s %d\n", __FILE__, __LINE__);
            st = MAT_VEC_STATUS_ARG;
            break;
        }
        mat_poly_struc *poly = NULL;
        st = mat__cont_poly_get(cont, list[k].rec_ind, &poly);
        if (st == E_OK)
            st = mat__poly_reverse(poly);
        ops[n_cop].shape.type = MAT_SHAPE_CONT;
        ops[n_cop].shape.s.cont = poly;
        ops[n_cop].op = CONT_OP_DIFF;
        n_cop++;
    }
    GEN_FREE(list);
    if (st != E_OK) {
        GEN_FREE(ops);
        GEN_RAISE(st);
    }
    int was_on = 0;
    mat__cop_ultra_hi_prec_get(&was_on);
    bool switch_on = allow && !was_on && ultra_hi_prec_configured();
    if (switch_on)
        mat__cop_ultra_hi_prec_on();
    mat_cont_struc *res = NULL;
    st = mat__cop_contourize(ops, n_cop, NULL, &res);
    if (switch_on)
        mat__cop_ultra_hi_prec_off();
    GEN_FREE(ops);
    GEN_RAISE(st);
    mat__cont_free(cont);
    if (res && C_LEGAL_CONT(res) && C_HDR_NREC(res) <= MAT_CONT_CONT_HDR_NUM) {
        mat__cont_free(res);
        res = NULL;
    }
    *cont_p = res;
    return E_OK;
}
