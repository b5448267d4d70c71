/* mat_vec_offset_loop.cpp
 *     Where a new edge of an offset run meets the offset line: the corner
 *     joined to the line's last edge (mitred, clipped, bevelled, squared or
 *     bridged), and the loops cut where a piece crosses the line, measured
 *     against the polygon and kept or dropped. */
#include "mat.h"
#include "mat_cell_table.h"
#include "mat_vec_offset_p.h"

#include <algorithm>

#include <vector>

static const double LINE_PI = 3.14159265358979323846;
#define LOOP_CUT_STEP 100 /* growth step of a loop cut from the line */

/* mat__vec_darray_add for a live array: an edge of at least the merge size
 * goes on directly while there is room; the growth and the merge of a
 * smaller edge are left to it. */
static int darray_push(mat_darray_struc *sa, const mat_cont_struc *edge, int n_add)
{
    if (sa->num < sa->n_alloc - 1 && vo_size(edge) >= MAT_VEC_DARRAY_SMALL) {
        sa->s[sa->num++] = *edge;
        return E_OK;
    }
    GEN_RAISE(mat__vec_darray_add(sa, edge, n_add));
    return E_OK;
}

/* The first piece ending and the second starting at one point. */
static int meet_at(const mat_cont_struc *a, const mat_cont_struc *b, mat_point_struc x, mat_cont_struc *first_p,
                   mat_cont_struc *second_p)
{
    GEN_RAISE(vo_set_point(a, x, 0, first_p));
    GEN_RAISE(vo_set_point(b, x, 1, second_p));
    return E_OK;
}

static void ip_set_one(mat_ip_struc *ip, mat_point_struc p)
{
    ip->num = 0;
    mat__int_add_point(ip, p.x, p.y, p.x, p.y);
}

/* ---- Joining a new edge to the line ---- */

/* mat__vec_join_ext_len
 *     How far a segment is lengthened to meet a curve at a corner: the base
 *     extension plus what the corner's angle needs, at most the reach.
 * Returns 0 or 23001. */
int mat__vec_join_ext_len(const mat_cont_struc *last, const mat_cont_struc *new_edge, double distance, double *len_p)
{
    GEN_ASSERT(L_PTR(last) && C_LEGAL_EDGE(last), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(new_edge) && C_LEGAL_EDGE(new_edge), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(len_p), MAT_VEC_STATUS_ARG);
    *len_p = mat_vec_ext_base;
    auto dir = [](const mat_cont_struc *e, int at_start, mat_dpoint_struc *t) -> bool {
        if (C_TYPE(e) == MAT_CONT_TYPE_SEG) {
            double l = vo_dist(e->e.seg.ps, e->e.seg.pe) + 0.5;
            if (l < 1)
                return false;
            *t = {((double)e->e.seg.pe.x - e->e.seg.ps.x) / l, ((double)e->e.seg.pe.y - e->e.seg.ps.y) / l};
            return true;
        }
        mat_dpoint_struc n;
        if (mat__vec_edge_normal(e, at_start, &n) != E_OK)
            return false;
        *t = {n.y, -n.x};
        return true;
    };
    mat_dpoint_struc t1, t2;
    if (!dir(last, 0, &t1) || !dir(new_edge, 1, &t2))
        return E_OK;
    double cr = t1.x * t2.y - t1.y * t2.x, dt = t1.x * t2.x + t1.y * t2.y;
    if (std::fabs(cr) < 0.00001 && std::fabs(dt) < 0.00001)
        return E_OK;
    double g = mat__query_atan2(-cr, -dt);
    if (std::fabs(g) < 1e-6) {
        *len_p = mat_vec_reach;
        return E_OK;
    }
    if (g < 0)
        g += 2 * LINE_PI;
    if (distance < 0)
        g = 2 * LINE_PI - g;
    if (g >= 3.1101767270538954)
        return E_OK;
    *len_p = std::min(mat_vec_reach, mat_vec_ext_base + std::fabs(distance) / std::tan(g / 2));
    return E_OK;
}

static bool projects_within(mat_point_struc pt, const mat_cont_struc &seg)
{
    if (vo_dist(seg.e.seg.ps, seg.e.seg.pe) < 1.0 && !(vo_cheb(pt, seg.e.seg.ps) <= 1))
        return false;
    mat_point_struc foot;
    int inside = 0;
    mat_seg_struc s = {seg.e.seg.ps, seg.e.seg.pe};
    if (mat__vec_project_point(&pt, &s, &foot, &inside) != E_OK)
        return false;
    return inside != 0;
}

static mat_point_struc foot_on(mat_point_struc pt, const mat_cont_struc &seg)
{
    mat_point_struc foot = pt;
    int inside = 0;
    mat_seg_struc s = {seg.e.seg.ps, seg.e.seg.pe};
    if (mat__vec_project_point(&pt, &s, &foot, &inside) != E_OK)
        return pt;
    return foot;
}

static double direction_angle(const mat_cont_struc &s)
{
    return mat__query_atan2((double)s.e.seg.pe.y - s.e.seg.ps.y, (double)s.e.seg.pe.x - s.e.seg.ps.x);
}

/* One end of a segment moved by mat__vec_seg_extend's sums: false when the
 * segment has no length (the caller then asks mat__vec_seg_extend itself). */
static bool extend_end(const mat_cont_struc *seg, double extension, bool at_end, mat_point_struc *moved,
                       bool *in_range)
{
    const mat_point_struc ps = seg->e.seg.ps, pe = seg->e.seg.pe;
    const double x1 = ps.x, y1 = ps.y, x2 = pe.x, y2 = pe.y;
    /* a sum of squares of whole numbers: the checked root is the plain one */
    const double len = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) + 0.5;
    if (!(len > DP_TOL && len < MAXINT))
        return false;
    const double f = (len + extension) / len;
    const double dx = ((double)pe.x - ps.x) * f, dy = ((double)pe.y - ps.y) * f;
    const double x = at_end ? ps.x + dx : pe.x - dx, y = at_end ? ps.y + dy : pe.y - dy;
    *in_range = !(ABS(x) >= MAXINT || ABS(y) >= MAXINT);
    if (*in_range)
        *moved = {vo_round(x), vo_round(y)};
    return true;
}

/* mat__vec_extended_int for two segments, by the same sums without the
 * calls: the first lengthened past its end, the second before its start,
 * the pair's points; none when a lengthening leaves the coordinate range. */
static int extended_seg_int(const mat_cont_struc *first, const mat_cont_struc *next, double extension, mat_ip_struc *ip)
{
    mat_point_struc a_end, b_start;
    bool a_in = true, b_in = true;
    if (C_TYPE(first) != MAT_CONT_TYPE_SEG || C_TYPE(next) != MAT_CONT_TYPE_SEG ||
        !extend_end(first, extension, true, &a_end, &a_in) ||
        (a_in && !extend_end(next, extension, false, &b_start, &b_in))) {
        GEN_RAISE(mat__vec_extended_int(first, next, extension, ip));
        return E_OK;
    }
    if (!a_in || !b_in) {
        ip->num = 0;
        return E_OK;
    }
    const mat_seg_struc a = {first->e.seg.ps, a_end}, b = {b_start, next->e.seg.pe};
    GEN_RAISE(mat__int_seg_seg(&a, &b, ip, 0));
    return E_OK;
}

/* mat__vec_line_join_segs
 *     The corner between the line's last segment p and a new segment q: a
 *     mitre or trimmed corner at their crossing, else a clipped mitre within
 *     the reach, a fold cut, or a bevel or square end. p is taken off the line;
 *     the pieces replace it. Returns 0, 23001, 23003 or a raised status. */
int mat__vec_line_join_segs(mat_darray_struc *offset_line, const mat_cont_struc *last, const mat_cont_struc *new_edge,
                            double distance, mat_cont_struc *first_p, mat_cont_struc *second_p,
                            mat_cont_struc *third_p, int *tri_connect_p)
{
    GEN_ASSERT(DARRAY_LEGAL(offset_line), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(offset_line->num > 0, MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(last) && C_LEGAL_EDGE(last), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(new_edge) && C_LEGAL_EDGE(new_edge), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(first_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(second_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(third_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(tri_connect_p), MAT_VEC_STATUS_ARG);
    GEN_RAISE(line_scratch_init());
    mat_cont_struc p = *last, q = *new_edge;
    const mat_cont_struc f = offset_line->s[0];
    mat_ip_struc *ip = &vo_line_ip[0];
    if (std::llabs((int64_t)q.e.seg.ps.x - p.e.seg.pe.x) < LINE_NEAR &&
        std::llabs((int64_t)q.e.seg.ps.y - p.e.seg.pe.y) < LINE_NEAR) {
        q.e.seg.ps = p.e.seg.pe;
        ip_set_one(ip, p.e.seg.pe);
    } else {
        GEN_RAISE(extended_seg_int(&p, &q, mat_vec_reach + 2, ip));
    }
    bool closing = vo_cheb(q.e.seg.ps, f.e.seg.ps) < LINE_NEAR && vo_cheb(q.e.seg.pe, f.e.seg.pe) < LINE_NEAR;
    if (ip->num == 1 && !(offset_line->num == 2 && closing && vo_cheb(f.e.seg.pe, ip->pt[0]) < LINE_NEAR)) {
        mat_point_struc x = ip->pt[0];
        *tri_connect_p = 0;
        /* points 10 or more apart in x or y are more than 9 apart: no root */
        if (vo_cheb(q.e.seg.pe, x) >= 10 || vo_rlen(q.e.seg.pe, x) > 9) {
            GEN_RAISE(meet_at(&p, &q, x, first_p, second_p));
        } else if (vo_rlen(q.e.seg.ps, q.e.seg.pe) > 9 || !allow_side_skip) {
            double e = (int)mat_vec_ext_base / 2 + 1;
            mat_cont_struc a, b;
            GEN_RAISE(mat__vec_seg_extend(&q, -e, 1, &a));
            GEN_RAISE(mat__vec_seg_extend(&q, e, 1, &b));
            GEN_RAISE(vo_set_point(&p, a.e.seg.pe, 0, first_p));
            *second_p = vo_seg(a.e.seg.pe, b.e.seg.pe);
        } else {
            MAT_FAIL("dist >= COINCIDE_EPS || !allow_side_skip", MAT_VEC_STATUS_ARG);
        }
        vo_take_last(offset_line);
        return E_OK;
    }
    *tri_connect_p = 1;
    GEN_RAISE(extended_seg_int(&p, &q, 10 * mat_vec_reach, ip));
    if (ip->num > 0) {
        mat_cont_struc pp, qq;
        GEN_RAISE(mat__vec_seg_extend(&p, mat_vec_reach, 1, &pp));
        GEN_RAISE(mat__vec_seg_extend(&q, mat_vec_reach, 0, &qq));
        mat_cont_struc s = vo_seg(pp.e.seg.pe, qq.e.seg.ps);
        if (projects_within(pp.e.seg.pe, qq) || projects_within(qq.e.seg.ps, pp)) {
            mat_point_struc m = vo_mid(pp.e.seg.pe, qq.e.seg.ps);
            mat_point_struc fp = foot_on(m, pp), fq = foot_on(m, qq);
            pp.e.seg.pe = fp;
            qq.e.seg.ps = fq;
            s = vo_seg(fp, fq);
        } else if (projects_within(p.e.seg.ps, s) || projects_within(q.e.seg.pe, s)) {
            pp = p;
            qq = q;
            s = vo_seg(p.e.seg.pe, q.e.seg.ps);
        }
        *first_p = pp;
        *second_p = s;
        *third_p = qq;
        vo_take_last(offset_line);
        return E_OK;
    }
    mat_cont_struc g = vo_seg(p.e.seg.pe, q.e.seg.ps);
    if (vo_rlen(g.e.seg.ps, g.e.seg.pe) < LINE_NEAR) {
        *first_p = p;
        *second_p = q;
        *tri_connect_p = 0;
        vo_take_last(offset_line);
        return E_OK;
    }
    int fold = 0, cut = 0;
    GEN_RAISE(mat__vec_fold_cut_test(&p, &g, &q, 0, mat_vec_fold_tol / 4, closing ? 0 : 1, &fold, &cut));
    if (cut) {
        *first_p = p;
        *second_p = q;
        *tri_connect_p = 0;
        vo_take_last(offset_line);
        return E_OK;
    }
    double ap = direction_angle(p), aq = direction_angle(q);
    if (std::fabs(1 - std::fabs(ap - aq) / LINE_PI) < 0.005) {
        mat_cont_struc go;
        GEN_RAISE(mat__vec_seg_offset(&g, distance, &go));
        if (vo_rlen(p.e.seg.ps, p.e.seg.pe) < vo_rlen(p.e.seg.ps, go.e.seg.ps)) {
            double ext = std::trunc(std::fabs(distance));
            mat_cont_struc pl, ql;
            GEN_RAISE(mat__vec_seg_extend(&p, ext, 1, &pl));
            GEN_RAISE(mat__vec_seg_extend(&q, ext, 0, &ql));
            p = pl;
            q = ql;
        }
    }
    *first_p = p;
    *second_p = vo_seg(p.e.seg.pe, q.e.seg.ps);
    *third_p = q;
    vo_take_last(offset_line);
    return E_OK;
}

/* mat__vec_line_join
 *     Joins a new offset edge q to the line's last edge p: at their crossing,
 *     else through extensions within the reach, a tangent point, or a bridge.
 *     When p is replaced it is taken off the line and comes back in the pieces.
 * Returns 0, 23001, 23003 or a raised status. */
int mat__vec_line_join(mat_darray_struc *offset_line, const mat_cont_struc *new_edge, mat_cont_struc *first_p,
                       mat_cont_struc *second_p, mat_cont_struc *third_p, int *tri_connect_p, int *connected_p,
                       int start_mode, double distance)
{
    GEN_ASSERT(DARRAY_LEGAL(offset_line), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(offset_line->num > 0, MAT_VEC_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_EDGE(new_edge), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(first_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(second_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(third_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(tri_connect_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(connected_p), MAT_VEC_STATUS_ARG);
    GEN_RAISE(line_scratch_init());
    *tri_connect_p = 0;
    *connected_p = 0;
    const mat_cont_struc p = *last_of(offset_line), q = *new_edge;
    bool p_seg = C_TYPE(&p) == MAT_CONT_TYPE_SEG, q_seg = C_TYPE(&q) == MAT_CONT_TYPE_SEG;
    if (q_seg && PT_EQ_INT(q.e.seg.ps, q.e.seg.pe))
        return E_OK;
    if (p_seg && q_seg) {
        GEN_RAISE(mat__vec_line_join_segs(offset_line, &p, &q, distance, first_p, second_p, third_p, tri_connect_p));
        *connected_p = 1;
        return E_OK;
    }
    *connected_p = 1;
    mat_ip_struc *ip = &vo_line_ip[1];
    if (start_mode)
        GEN_RAISE(mat__vec_int_near_start(&q, &p, ip));
    else
        GEN_RAISE(mat__vec_int_near_end(&p, &q, ip));
    if (ip->num > 0) {
        GEN_RAISE(meet_at(&p, &q, ip->pt[0], first_p, second_p));
        vo_take_last(offset_line);
        return E_OK;
    }
    mat_cont_struc e1, e2;
    GEN_RAISE(mat__vec_edge_extend(&p, mat_vec_reach, 0, &e1));
    GEN_RAISE(mat__vec_edge_extend(&q, mat_vec_reach, 1, &e2));
    bool found = false;
    if (p_seg != q_seg) {
        double len;
        GEN_RAISE(mat__vec_join_ext_len(&p, &q, distance, &len));
        if (p_seg) {
            mat_cont_struc pl;
            GEN_RAISE(mat__vec_seg_extend(&p, len, 1, &pl));
            GEN_RAISE(mat__vec_int_near_start(&pl, &q, ip));
            if (ip->num > 0) {
                GEN_RAISE(meet_at(&pl, &q, ip->pt[0], first_p, second_p));
                vo_take_last(offset_line);
                return E_OK;
            }
        } else {
            mat_cont_struc ql;
            GEN_RAISE(mat__vec_seg_extend(&q, len, 0, &ql));
            GEN_RAISE(mat__vec_int_near_start(&p, &ql, ip));
            if (ip->num > 0) {
                GEN_RAISE(meet_at(&p, &ql, ip->pt[0], first_p, second_p));
                vo_take_last(offset_line);
                return E_OK;
            }
        }
    }
    GEN_RAISE(mat__vec_int_near_start(&e1, &e2, ip));
    if (ip->num > 0) {
        GEN_RAISE(meet_at(&e1, &e2, ip->pt[0], first_p, second_p));
        *third_p = q;
        *tri_connect_p = !q_seg;
        if (p_seg)
            vo_take_last(offset_line);
        return E_OK;
    }
    mat_point_struc x = {0, 0};
    if (p_seg != q_seg) {
        int tangent = 0;
        GEN_RAISE(p_seg ? mat__trans_seg_curve_tangent(&p, &q, &x, &tangent)
                        : mat__trans_seg_curve_tangent(&q, &p, &x, &tangent));
        found = tangent != 0;
    } else {
        mat_point_struc n1, n2;
        int d1 = 0, d2 = 0;
        GEN_RAISE(mat__dist_point_curve(&p.e.curve.pe, &q.e.curve, &n1, &d1));
        GEN_RAISE(mat__dist_point_curve(&q.e.curve.ps, &p.e.curve, &n2, &d2));
        if (d1 < LINE_NEAR && d2 < LINE_NEAR) {
            x = vo_mid(n1, n2);
            found = true;
        }
    }
    if (found) {
        GEN_RAISE(meet_at(&p, &q, x, first_p, second_p));
        vo_take_last(offset_line);
        return E_OK;
    }
    int n_edges = 0;
    GEN_RAISE(mat__vec_bridge(&p, &q, first_p, &n_edges));
    if (n_edges == 0)
        *first_p = vo_seg(p.e.seg.pe, q.e.seg.ps);
    *second_p = q;
    return E_OK;
}

/* ---- Loops ---- */

/* mat__vec_loop_formable
 *     Whether the edges of a loop can enclose area: one curve, two edges that
 *     are not a segment run back over itself or two curves over each other,
 *     or more than two edges. Returns 0 or 23001. */
int mat__vec_loop_formable(const mat_darray_struc *loop, int *formable_p)
{
    GEN_ASSERT(DARRAY_LEGAL(loop), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(formable_p), MAT_VEC_STATUS_ARG);
    const mat_cont_struc *e = loop->s;
    int f = 0;
    if (loop->num == 1) {
        f = C_TYPE(&e[0]) == MAT_CONT_TYPE_CURVE;
    } else if (loop->num == 2) {
        if (C_TYPE(&e[0]) != C_TYPE(&e[1])) {
            f = 1;
        } else if (C_TYPE(&e[0]) == MAT_CONT_TYPE_SEG) {
            double ax = (double)e[0].e.seg.pe.x - e[0].e.seg.ps.x, ay = (double)e[0].e.seg.pe.y - e[0].e.seg.ps.y;
            double bx = (double)e[1].e.seg.pe.x - e[1].e.seg.ps.x, by = (double)e[1].e.seg.pe.y - e[1].e.seg.ps.y;
            f = std::fabs(ax * by - ay * bx) > mat_vec_tol;
        } else {
            const mat_curve_struc &a = e[0].e.curve, &b = e[1].e.curve;
            bool same = std::fabs(vo_dist(a.ps, a.pc) - vo_dist(b.ps, b.pc)) <= mat_vec_tol &&
                        vo_cheb(a.pc, b.pc) <= LINE_NEAR && MAT_CURVE_IS_CW(a) != MAT_CURVE_IS_CW(b);
            f = !same;
        }
    } else {
        f = loop->num > 2;
    }
    *formable_p = f;
    return E_OK;
}

/* The polygon of a loop judged last, kept for the result: a loop that
 * passes its test is stored as it is and its polygon is asked for again when
 * the result is assembled. It is given back for a loop of the same edges
 * under the same small-edge tolerance within the same run, and dropped when
 * the run ends. */
static struct {
    std::vector<mat_cont_struc> edges;
    int tol = 0;
    mat_poly_struc *poly = NULL;
} kept_poly;

static int runs_open = 0; /* runs begun and not yet ended */

static void forget_kept_poly(void)
{
    if (kept_poly.poly)
        mat__poly_free(kept_poly.poly);
    kept_poly.poly = NULL;
    kept_poly.edges.clear();
}

void vo_run_begin(void)
{
    runs_open++;
}

void vo_run_end(void)
{
    vo_line_near.valid = false;
    runs_open--;
    forget_kept_poly();
}

/* Keeps a loop's polygon within a run; outside one it goes at once. */
static void keep_poly(const mat_darray_struc *loop, mat_poly_struc *poly)
{
    forget_kept_poly();
    if (runs_open <= 0) {
        mat__poly_free(poly);
        return;
    }
    kept_poly.edges.assign(loop->s, loop->s + loop->num);
    kept_poly.tol = mat_vec_tol;
    kept_poly.poly = poly;
}

/* Hands over the kept polygon when it is the loop's; false otherwise. */
static bool kept_poly_of(const mat_darray_struc *loop, mat_poly_struc **poly_p)
{
    if (!kept_poly.poly || loop->num != (int)kept_poly.edges.size() || mat_vec_tol != kept_poly.tol ||
        std::memcmp(loop->s, kept_poly.edges.data(), sizeof(mat_cont_struc) * (size_t)loop->num) != 0)
        return false;
    *poly_p = kept_poly.poly;
    kept_poly.poly = NULL;
    kept_poly.edges.clear();
    return true;
}

/* mat__vec_loop_to_poly
 *     A new closed polygon of a loop's edges, or none (NULL) when the loop
 *     cannot enclose area, fails its check, or is thin. Returns 0, 23001 or a
 *     raised status. */
int mat__vec_loop_to_poly(const mat_darray_struc *loop, mat_poly_struc **poly_p)
{
    GEN_ASSERT(DARRAY_LEGAL(loop), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(poly_p), MAT_VEC_STATUS_ARG);
    *poly_p = NULL;
    if (kept_poly_of(loop, poly_p))
        return E_OK;
    int formable = 0;
    GEN_RAISE(mat__vec_loop_formable(loop, &formable));
    if (!formable)
        return E_OK;
    mat_poly_struc *poly = NULL;
    GEN_RAISE(mat__poly_alloc(loop->num + MAT_CONT_POLY_HDR_NUM, &poly, __FILE__, __LINE__));
    int st = E_OK;
    if (vo_poly_of_segs(loop->s, loop->num, NULL, 0, poly)) {
        /* a loop of segments put in at once: its direction as the check
         * decides it for three edges or more */
        int is_island = 1;
        st = mat__poly_orient_area(poly, &is_island);
        poly[0].e.poly.flags = (poly[0].e.poly.flags & ~MAT_POLY_ISLAND) | (is_island ? MAT_POLY_ISLAND : 0u);
        if (st != E_OK) {
            mat__poly_free(poly);
            return E_OK;
        }
    } else {
        /* the polygon's build changes the edges it takes: a copy, in room
         * kept from one loop to the next */
        static std::vector<mat_cont_struc> edges;
        edges.assign(loop->s, loop->s + loop->num);
        st = mat__poly_add_edges(&poly, edges.data(), loop->num);
        if (st == E_OK && mat__poly_close(poly) != E_OK) {
            mat__poly_free(poly);
            return E_OK;
        }
    }
    if (st != E_OK) {
        mat__poly_free(poly);
        GEN_RAISE(st);
    }
    if (!C_LEGAL_POLY(poly)) {
        mat__poly_free(poly);
        return E_OK;
    }
    char thin = 0;
    st = mat__poly_is_thin(poly, mat_vec_tol, &thin);
    if (st != E_OK || thin) {
        mat__poly_free(poly);
        GEN_RAISE(st);
        return E_OK;
    }
    *poly_p = poly;
    return E_OK;
}

/* mat__vec_loop_close
 *     Closes a loop at the last crossing of its last edge with an earlier one
 *     (the edges before it go), else at its first start. Returns 0, 23001 or a
 *     raised status. */
int mat__vec_loop_close(mat_darray_struc *loop)
{
    GEN_ASSERT(DARRAY_LEGAL(loop), MAT_VEC_STATUS_ARG);
    GEN_RAISE(line_scratch_init());
    if (loop->num < 2) {
        loop->num = 0;
        return E_OK;
    }
    mat_ip_struc *ip = &vo_line_ip[2];
    int found = -1;
    mat_point_struc x = loop->s[0].e.seg.ps;
    /* two segments whose boxes are apart share no end and do not cross */
    const mat_cont_struc *last = last_of(loop);
    const bool last_seg = C_TYPE(last) == MAT_CONT_TYPE_SEG;
    const mat_limits_struc lb = vo_box(last);
    for (int k = 0; k < loop->num - 1; k++) {
        if (last_seg && C_TYPE(&loop->s[k]) == MAT_CONT_TYPE_SEG && !boxes_meet(vo_box(&loop->s[k]), lb))
            continue;
        bool hit = false;
        mat_point_struc at = {0, 0};
        GEN_RAISE(vo_edge_cross_at(&loop->s[k], last, ip, &hit, &at));
        if (hit) {
            found = k;
            x = at;
        }
    }
    if (found > 0)
        GEN_RAISE(mat__vec_darray_delete(loop, 0, found - 1));
    GEN_RAISE(vo_set_point(&loop->s[0], x, 1, &loop->s[0]));
    GEN_RAISE(vo_set_point(last_of(loop), x, 0, last_of(loop)));
    return E_OK;
}

/* Distance of two edge records with their crossing, as the contour distance
 * measures each pair. */
static int edge_pair_dist(const mat_cont_struc *e1, const mat_cont_struc *e2, mat_dist_struc *md)
{
    md->dist = MAXINT;
    md->intersect = 0;
    md->inclusion = 0;
    const mat_seg_struc s1 = {e1->e.seg.ps, e1->e.seg.pe}, s2 = {e2->e.seg.ps, e2->e.seg.pe};
    bool seg1 = C_TYPE(e1) == MAT_CONT_TYPE_SEG, seg2 = C_TYPE(e2) == MAT_CONT_TYPE_SEG;
    if (seg1 && seg2)
        GEN_RAISE(mat__dist_seg_seg(&s1, &s2, DIST_MODE_FULL, md));
    else if (seg1)
        GEN_RAISE(mat__dist_seg_curve(&s1, &e2->e.curve, DIST_MODE_FULL, md));
    else if (seg2)
        GEN_RAISE(mat__dist_seg_curve(&s2, &e1->e.curve, DIST_MODE_FULL, md));
    else
        GEN_RAISE(mat__dist_curve_curve(&e1->e.curve, &e2->e.curve, DIST_MODE_FULL, md));
    return E_OK;
}

/* Whether the distance of a point from a segment as mat__dist_point_seg
 * gives it is 0, that is whether the nearest point it finds (an end, or the
 * foot rounded to whole units) is the point itself. Along an axis that is
 * the point lying on the segment. For a slanted segment the foot is the
 * crossing with the perpendicular through the point, worked out to well
 * within a unit while the perpendicular's slope stays below 10^4: a point 3
 * units or more from the segment's line, and no end of it, is then not its
 * own foot. Other points are measured as before. */
static int point_seg_zero(const mat_point_struc &p, const mat_seg_struc &sg, bool *zero)
{
    const mat_point_struc &a = sg.ps, &b = sg.pe;
    *zero = false;
    if (a.x == b.x || a.y == b.y) {
        if (a.x == b.x && a.y == b.y)
            *zero = PT_EQ_INT(p, a);
        else if (a.x == b.x)
            *zero = p.x == a.x && p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
        else
            *zero = p.y == a.y && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x);
        return E_OK;
    }
    const int64_t dx = (int64_t)b.x - a.x, dy = (int64_t)b.y - a.y;
    /* a point 2 units or more outside the segment's box is no end of it,
     * and its foot (on the segment, worked out to well within a unit
     * while neither the segment's slope nor its perpendicular's passes
     * 10^4) rounds within a unit of the box */
    if (std::llabs(dx) <= 10000 * std::llabs(dy) && std::llabs(dy) <= 10000 * std::llabs(dx) &&
        ((int64_t)p.x <= (int64_t)std::min(a.x, b.x) - 2 || (int64_t)p.x >= (int64_t)std::max(a.x, b.x) + 2 ||
         (int64_t)p.y <= (int64_t)std::min(a.y, b.y) - 2 || (int64_t)p.y >= (int64_t)std::max(a.y, b.y) + 2))
        return E_OK;
    if (PT_EQ_INT(p, a) || PT_EQ_INT(p, b)) {
        *zero = true;
        return E_OK;
    }
    if (std::llabs(dx) <= 10000 * std::llabs(dy)) {
        const __int128 cross = (__int128)dx * ((int64_t)p.y - a.y) - (__int128)dy * ((int64_t)p.x - a.x);
        const double line_dist = std::fabs((double)cross) / std::sqrt((double)dx * (double)dx + (double)dy * (double)dy);
        if (line_dist >= 3)
            return E_OK;
    }
    mat_point_struc q;
    int d = 0;
    GEN_RAISE(mat__dist_point_seg(&p, &sg, &q, &d));
    *zero = d == 0;
    return E_OK;
}

/* Whether two segments cross or lie at distance 0 as mat__dist_seg_seg
 * measures them: the segment pair has a point, or one of the four distances
 * of an end from the other segment is 0. */
static int segs_touch(const mat_cont_struc *e1, const mat_cont_struc *e2, bool *touch)
{
    GEN_RAISE(line_scratch_init());
    const mat_seg_struc s1 = {e1->e.seg.ps, e1->e.seg.pe}, s2 = {e2->e.seg.ps, e2->e.seg.pe};
    mat_ip_struc *ip = &vo_line_ip[3];
    GEN_RAISE(mat__int_seg_seg(&s1, &s2, ip, 0));
    *touch = ip->num > 0;
    const mat_point_struc *ends[4] = {&s1.ps, &s1.pe, &s2.ps, &s2.pe};
    for (int k = 0; k < 4 && !*touch; k++)
        GEN_RAISE(point_seg_zero(*ends[k], k < 2 ? s2 : s1, touch));
    return E_OK;
}

#define MEASURE_DIRECT 1000000.0 /* edge pairs measured without the grid */
#define MEASURE_CELLS 256        /* an edge over more cells is looked at by every query */
#define MEASURE_TOUCH 16         /* edges whose boxes lie farther apart neither cross nor touch */

/* The working arrays of the measure, kept from one loop to the next so that a
 * long loop takes no fresh memory. */
static struct {
    std::vector<mat_limits_struc> boxes;
    std::vector<int> seen, big;
    mat_cell_table grid;
} measure_work;

/* The bounded distance and inclusion of the rotated polygon (1) and a loop
 * polygon (2), the same as mat__dist_shapes gives, with the loop's edges in a
 * grid so that a long loop against a long polygon is measured near linearly.
 * Small pairs and boxes that are not nested go through mat__dist_shapes.
 * Without need_dist only the crossing (dist 0) and the inclusion are sure:
 * edge pairs whose boxes lie farther apart than a few units are not
 * measured, and two segments are only asked whether they touch. */
static int loop_measure(const mat_poly_struc *rot, const mat_poly_struc *lp, int bound, bool need_dist,
                        mat_dist_struc *md)
{
    const int n1 = C_POLY_NEDGE(rot), n2 = C_POLY_NEDGE(lp);
    const mat_limits_struc &l1 = C_POLY_LIMITS(rot), &l2 = C_POLY_LIMITS(lp);
    auto inside = [](const mat_limits_struc &a, const mat_limits_struc &b) {
        return a.x_min >= b.x_min && a.y_min >= b.y_min && a.x_max <= b.x_max && a.y_max <= b.y_max;
    };
    if ((double)n1 * n2 < MEASURE_DIRECT || !(inside(l1, l2) || inside(l2, l1))) {
        mat_shape_struc s1, s2;
        s1.type = MAT_SHAPE_CONT;
        s1.s.cont = (mat_cont_struc *)rot;
        s2.type = MAT_SHAPE_CONT;
        s2.s.cont = (mat_cont_struc *)lp;
        md->dist = bound;
        GEN_RAISE(mat__dist_shapes(&s1, &s2, md, DIST_MODE_FULL_BOUNDED));
        return E_OK;
    }
    GEN_RAISE(mat__dist_setup());
    const int reach = need_dist ? bound : std::min(bound, MEASURE_TOUCH);
    const mat_cont_struc *e1s = &rot[MAT_CONT_POLY_HDR_NUM], *e2s = &lp[MAT_CONT_POLY_HDR_NUM];
    std::vector<mat_limits_struc> &b2 = measure_work.boxes;
    b2.resize((size_t)n2);
    double ext = 0;
    for (int j = 0; j < n2; j++) {
        b2[j] = vo_box(&e2s[j]);
        ext += std::max((double)b2[j].x_max - b2[j].x_min, (double)b2[j].y_max - b2[j].y_min);
    }
    /* cells of the power of two nearest four times the mean extent (and
     * not below the reach): an edge lies in one or two of them. Any cells
     * find the same pairs, the boxes deciding; these take the fewest steps. */
    const double want = std::max({4 * ext / n2, (double)reach, 16.0});
    int shift = 4;
    while (shift < 30 && (double)(1LL << (shift + 1)) <= want * 1.4142135623730951)
        shift++;
    auto cell_of = [shift](int32_t v) { return (int64_t)v >> shift; };
    mat_cell_table &grid = measure_work.grid;
    grid.clear();
    std::vector<int> &big = measure_work.big;
    big.clear();
    for (int j = 0; j < n2; j++) {
        int64_t x0 = cell_of(b2[j].x_min), x1 = cell_of(b2[j].x_max), y0 = cell_of(b2[j].y_min),
                y1 = cell_of(b2[j].y_max);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > MEASURE_CELLS) {
            big.push_back(j);
            continue;
        }
        for (int64_t cx = x0; cx <= x1; cx++)
            for (int64_t cy = y0; cy <= y1; cy++)
                grid.add(mat_cell_table::key(cx, cy), j);
    }
    grid.build();
    std::vector<int> &seen = measure_work.seen;
    seen.assign((size_t)n2, -1);
    mat_dist_struc best;
    best.dist = MAXINT;
    best.intersect = 0;
    best.inclusion = MAT_DIST_INC_NONE;
    auto grown = [](mat_limits_struc b, int d) {
        auto add = [](int32_t v, int64_t e) {
            int64_t r = v + e;
            return (int32_t)(r > MAXINT ? MAXINT : (r < -MAXINT ? -MAXINT : r));
        };
        return mat_limits_struc{add(b.x_min, -(int64_t)d), add(b.y_min, -(int64_t)d), add(b.x_max, d),
                                add(b.y_max, d)};
    };
    for (int i = 0; i < n1; i++) {
        mat_limits_struc q = grown(vo_box(&e1s[i]), reach);
        if (!boxes_meet(q, l2))
            continue;
        auto try_pair = [&](int j) -> int {
            if (seen[j] == i || !boxes_meet(q, b2[j]))
                return 0;
            seen[j] = i;
            if (!need_dist && C_TYPE(&e1s[i]) == MAT_CONT_TYPE_SEG && C_TYPE(&e2s[j]) == MAT_CONT_TYPE_SEG) {
                bool touch = false;
                int st = segs_touch(&e1s[i], &e2s[j], &touch);
                if (st != E_OK)
                    return -st;
                return touch ? 1 : 0;
            }
            mat_dist_struc pr;
            int st = edge_pair_dist(&e1s[i], &e2s[j], &pr);
            if (st != E_OK)
                return -st;
            if (pr.intersect || pr.dist == 0)
                return 1;
            if (pr.dist < best.dist)
                best = pr;
            return 0;
        };
        int64_t x0 = cell_of(q.x_min), x1 = cell_of(q.x_max), y0 = cell_of(q.y_min), y1 = cell_of(q.y_max);
        int hit = 0;
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > MEASURE_CELLS) {
            for (int j = 0; j < n2 && !hit; j++)
                hit = try_pair(j);
        } else {
            for (int j : big)
                if (!hit)
                    hit = try_pair(j);
            for (int64_t cx = x0; cx <= x1 && !hit; cx++)
                for (int64_t cy = y0; cy <= y1 && !hit; cy++) {
                    int from = 0, to = 0;
                    grid.find(mat_cell_table::key(cx, cy), &from, &to);
                    for (int k = from; k < to && !hit; k++) {
                        /* most of a cell's edges are passed over here */
                        const int j = grid.nums[(size_t)k];
                        if (seen[j] != i && boxes_meet(q, b2[j]))
                            hit = try_pair(j);
                    }
                }
        }
        if (hit < 0) {
            GEN_TRACE();
            return -hit;
        }
        if (hit) {
            md->dist = 0;
            md->intersect = 1;
            md->inclusion = MAT_DIST_INC_NONE;
            return E_OK;
        }
    }
    int in = 0, inc = 0;
    GEN_RAISE(mat__dist_edge_point_in(rot, n1 + MAT_CONT_POLY_HDR_NUM, lp, MAT_CONT_POLY_HDR_NUM, &in));
    if (in) {
        inc = MAT_DIST_INC_1_IN_2;
    } else {
        GEN_RAISE(mat__dist_edge_point_in(lp, n2 + MAT_CONT_POLY_HDR_NUM, rot, MAT_CONT_POLY_HDR_NUM, &in));
        inc = in ? MAT_DIST_INC_2_IN_1 : MAT_DIST_INC_NONE;
    }
    *md = best;
    md->intersect = 0;
    md->inclusion = inc;
    if (inc != 0)
        md->dist = -best.dist;
    return E_OK;
}

/* The test of mat__vec_loop_ok; with judge clear the loop's polygon is only
 * made and kept for the result (a forced loop is kept whatever its test
 * says), and *ok_p stays 0. */
static int loop_test(const mat_vec_run_struc *run, mat_darray_struc *loop, bool judge, int *ok_p)
{
    *ok_p = 0;
    if (loop->num < 2)
        return E_OK;
    // clang-format off
    double d = vo_dist(loop->s[0].e.seg.ps, last_of(loop)->e.seg.pe) + 0.5;
    GEN_ASSERT(d < 2, MAT_VEC_STATUS_ARG);
    // clang-format on
    mat_poly_struc *poly = NULL;
    GEN_RAISE(mat__vec_loop_to_poly(loop, &poly));
    if (!poly)
        return E_OK;
    if (!judge) {
        keep_poly(loop, poly);
        return E_OK;
    }
    double dist = std::fabs(run->distance);
    double a = run->grow ? std::trunc(0.9 * dist) : std::trunc(0.75 * dist);
    mat_dist_struc md;
    std::memset(&md, 0, sizeof md);
    int st = loop_measure(run->rot_poly, poly, (int32_t)std::trunc(2 * dist), run->is_auto != 0, &md);
    bool island = C_POLY_ISLAND(poly);
    if (st == E_OK)
        keep_poly(loop, poly);
    else
        mat__poly_free(poly);
    GEN_RAISE(st);
    bool qualifies;
    if (run->grow)
        qualifies = island ? md.inclusion == MAT_DIST_INC_1_IN_2 : md.inclusion == MAT_DIST_INC_NONE;
    else
        qualifies = island && md.inclusion == MAT_DIST_INC_2_IN_1;
    *ok_p = qualifies && (std::abs(md.dist) >= a || !run->is_auto);
    return E_OK;
}

/* mat__vec_loop_ok
 *     Whether a cut loop is a part of the result: an island loop around the
 *     polygon or a hole loop clear of it when growing, an island loop inside it
 *     when shrinking, lying far enough from the polygon when the reach is
 *     automatic. Returns 0, 23001 or a raised status. */
int mat__vec_loop_ok(const mat_vec_run_struc *run, mat_darray_struc *loop, int *ok_p)
{
    GEN_ASSERT(DARRAY_LEGAL(loop), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(ok_p), MAT_VEC_STATUS_ARG);
    GEN_RAISE(loop_test(run, loop, true, ok_p));
    return E_OK;
}

/* Appends a copy of an array to the loop set, growing the set by step slots. */
int vo_loops_store(mat_vec_loop_struc *loop, const mat_darray_struc *arr, int step)
{
    if (loop->num >= loop->n_alloc - 1) {
        int n = loop->n_alloc + step;
        void *_new_buf = GEN_REALLOC(loop->loops, sizeof(mat_darray_struc) * n);
        GEN_ASSERT(L_PTR(_new_buf), MAT_VEC_STATUS_ARG);
        loop->loops = (mat_darray_struc *)_new_buf;
        std::memset(&loop->loops[loop->n_alloc], 0, sizeof(mat_darray_struc) * (n - loop->n_alloc));
        loop->n_alloc = n;
    }
    GEN_RAISE(mat__vec_darray_copy(arr, &loop->loops[loop->num]));
    loop->num++;
    return E_OK;
}

/* mat__vec_loops_add
 *     Closes and tests a cut loop and keeps a copy of it when it passed or is
 *     forced; a forced loop is kept without the measure against the polygon
 *     (often the whole line, closed on its start), its polygon made as the
 *     test makes it. Returns 0, 23001 or a raised status. */
int mat__vec_loops_add(const mat_vec_run_struc *run, mat_vec_loop_struc *loop, mat_darray_struc *new_loop, int force)
{
    GEN_ASSERT(L_PTR(loop), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(loop->loops), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(DARRAY_LEGAL(new_loop), MAT_VEC_STATUS_ARG);
    if (new_loop->num == 0)
        return E_OK;
    GEN_RAISE(mat__vec_loop_close(new_loop));
    int ok = 0;
    GEN_RAISE(loop_test(run, new_loop, !force, &ok));
    if (ok || force)
        GEN_RAISE(vo_loops_store(loop, new_loop, LINE_GROW));
    return E_OK;
}

/* mat__vec_line_cut_loop
 *     Cuts the line at its edge edge_id and the crossing: the edges from there
 *     on (and the piece, unless it starts at the crossing) become the loop, the
 *     line keeps the edge up to the crossing, the piece starts there.
 * Returns 0, 23001 or a raised status. */
int mat__vec_line_cut_loop(mat_darray_struc *offset_line, int edge_id, const mat_point_struc *cross,
                           mat_cont_struc *piece, mat_darray_struc *new_loop)
{
    GEN_ASSERT(DARRAY_LEGAL(offset_line), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(DARRAY_LEGAL(new_loop), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(edge_id >= 0 && edge_id < offset_line->num, MAT_VEC_STATUS_ARG);
    mat_cont_struc head;
    GEN_RAISE(vo_set_point(&offset_line->s[edge_id], *cross, 0, &head));
    vo_line_changed(offset_line, edge_id);
    /* the edges from edge_id on move to the loop as mat__vec_darray_cut
     * moves them (appended one by one), the loop taking its room at once */
    new_loop->num = 0;
    const int need = offset_line->num - edge_id + 2;
    if (new_loop->n_alloc < need)
        GEN_RAISE(mat__vec_darray_realloc(new_loop, need + LOOP_CUT_STEP));
    for (int i = edge_id; i < offset_line->num; i++)
        GEN_RAISE(darray_push(new_loop, &offset_line->s[i], LOOP_CUT_STEP));
    GEN_RAISE(mat__vec_darray_delete(offset_line, edge_id, offset_line->num - 1));
    if (vo_rlen(piece->e.seg.ps, *cross) > mat_vec_fold_tol / 4) {
        GEN_RAISE(mat__vec_darray_add(new_loop, piece, LINE_GROW));
    } else if (new_loop->num > 0) {
        GEN_RAISE(vo_set_point(&new_loop->s[0], *cross, 1, &new_loop->s[0]));
        GEN_RAISE(vo_set_point(last_of(new_loop), *cross, 0, last_of(new_loop)));
    }
    GEN_RAISE(vo_line_add(offset_line, &head));
    GEN_RAISE(vo_set_point(piece, *cross, 1, piece));
    return E_OK;
}

/* mat__vec_line_loop
 *     Cuts the loop closed by a crossing piece and keeps it when it passes its
 *     test or must be kept because too little of the line is left.
 * Returns 0, 23001 or a raised status. */
int mat__vec_line_loop(const mat_vec_run_struc *run, mat_darray_struc *offset_line, int edge_id,
                       const mat_point_struc *cross, mat_cont_struc *piece, mat_vec_loop_struc *loop, int is_last)
{
    GEN_RAISE(line_scratch_init());
    mat_darray_struc *sl = &vo_line_scratch;
    sl->num = 0;
    GEN_RAISE(mat__vec_line_cut_loop(offset_line, edge_id, cross, piece, sl));
    int force = offset_line->num == 0;
    if (run->grow && offset_line->num == 1) {
        double size = (double)vo_size(&offset_line->s[0]);
        if (size < mat_vec_fold_tol) {
            force = 1;
        } else if (sl->num > 2) {
            mat_dpoint_struc n1, n2;
            if (mat__vec_edge_normal(&sl->s[0], 1, &n1) == E_OK &&
                mat__vec_edge_normal(last_of(sl), 0, &n2) == E_OK) {
                double j = n1.x * n2.y - n1.y * n2.x;
                if (std::fabs(j) >= 0.01) {
                    if (n1.y > 0.99 && size * j < mat_vec_tol && size < mat_vec_reach)
                        force = 1;
                } else if (size < (double)vo_size(&sl->s[0])) {
                    force = 1;
                }
            }
        }
    }
    if (is_last && offset_line->num <= 1)
        force = 1;
    GEN_RAISE(mat__vec_loops_add(run, loop, sl, force));
    return E_OK;
}
