/* mat_fill_outline.cpp
 *     Around the class fillers of one island: the ring of strokes whose outer
 *     edges run along the island's border, the grid indexes of the strokes
 *     made so far (for the general fill that fills what they leave), and the
 *     check of curve centres before a polygon is filled by its class. */
#include "mat.h"
#include "mat_cop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#define TO_DEG 57.29577951308232

/* mat__fill_poly_outline
 *     Strokes of radius r along every edge of a checked polygon: a segment as a
 *     line; a curve as an arc stroke when it turns more than a quarter of a half
 *     turn on a radius above the accuracy, or bulges more than the accuracy from
 *     its chord, else as a line between its ends.
 * Returns 0, 22001 or a traced status. */
int mat__fill_poly_outline(mat_poly_struc *poly, int r, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    const double accuracy = mat_fill_cur_setup->accuracy;
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        mat_cont_struc *edge = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
            GEN_RAISE(mat__fill_add_line(edge->e.seg.ps.x, edge->e.seg.ps.y, edge->e.seg.pe.x, edge->e.seg.pe.y, r,
                                         MAT_CAP_ROUND, fill_lines));
            continue;
        }
        GEN_ASSERT(C_TYPE(edge) == MAT_CONT_TYPE_CURVE, MAT_FILL_STATUS_ARG);
        mat_curve_struc curve = edge->e.curve;
        double w = 0, ang = 0, sweep = 0;
        GEN_RAISE(mat__trans_curve_angles(0, &curve, &w, &ang, &sweep));
        const double R = w / 2, a = std::fabs(sweep);
        if ((a > 0.7853981633974483 && R > accuracy) || R * (1 - std::cos(a / 2)) > accuracy) {
            const double chord = std::acos((R - accuracy) / R) * TO_DEG;
            GEN_RAISE(mat__fill_arc(curve.pc.x, curve.pc.y, r, w, chord, ang * TO_DEG, sweep * TO_DEG, 1, fill_lines));
        } else {
            GEN_RAISE(mat__fill_add_line(curve.ps.x, curve.ps.y, curve.pe.x, curve.pe.y, r, MAT_CAP_ROUND, fill_lines));
        }
    }
    return E_OK;
}

/* Outline strokes of radius r for every polygon of a contour. */
static int cont_outline(mat_cont_struc *cont, int r, fill_lines *fill_lines)
{
    int npoly = 0;
    mat_cont_poly_ref *list = NULL;
    GEN_RAISE(mat__cont_poly_list(cont, &list, &npoly));
    int st = E_OK;
    for (int i = 0; i < npoly && st == E_OK; i++) {
        mat_poly_struc *poly = NULL;
        st = mat__cont_poly_get(cont, list[i].rec_ind, &poly);
        if (st == E_OK)
            st = mat__fill_poly_outline(poly, r, fill_lines);
    }
    if (L_PTR(list))
        GEN_FREE(list);
    GEN_RAISE(st);
    return E_OK;
}

/* ---- The outline of one island with holes apart from one another ---- */

/* The offset engine leaves a polygon as it is for distances below this; the
 * resize strokes such a polygon instead. */
#define OUTLINE_ENGINE_MIN 100
/* Boxes of the pieces closer than this are taken to meet. */
#define OUTLINE_GAP 16

/* A polygon offset by dist through the offset engine and cleaned, as the
 * resize offsets every polygon of an island (a hole reversed and grown as an
 * island of its own), then closed as the contour engine closes a polygon it
 * traces (a long one merged and simplified); *piece_p null when the result is
 * not one island polygon. */
static int offset_piece(const mat_poly_struc *poly, int dist, mat_poly_struc **piece_p)
{
    *piece_p = NULL;
    const bool hole = !C_POLY_ISLAND(poly);
    mat_poly_struc *own = NULL;
    if (hole) {
        GEN_RAISE(mat__cont_dup(poly, &own, __FILE__, __LINE__));
        int st = mat__poly_reverse(own);
        if (st != E_OK) {
            mat__poly_free(own);
            GEN_RAISE(st);
        }
    }
    mat_cont_struc *off = NULL;
    int st = mat__vec_offset_island_ext(own ? own : poly, hole ? -(double)dist : (double)dist, 1.0, &off);
    if (own)
        mat__poly_free(own);
    if (st == E_OK && L_PTR(off))
        st = mat__sip_fix_silent(&off);
    if (st != E_OK || !L_PTR(off)) {
        if (L_PTR(off))
            mat__cont_free(off);
        GEN_RAISE(st);
        return E_OK;
    }
    if (C_LEGAL_POLY(off)) {
        if (C_POLY_ISLAND(off))
            *piece_p = off;
        else
            mat__poly_free(off);
    } else {
        int npoly = 0;
        mat_cont_poly_ref *list = NULL;
        st = mat__cont_poly_list(off, &list, &npoly);
        if (st == E_OK && npoly == 1 && list[0].is_island)
            st = mat__cont_dup(&off[list[0].rec_ind], piece_p, __FILE__, __LINE__);
        if (L_PTR(list))
            GEN_FREE(list);
        mat__cont_free(off);
    }
    if (st == E_OK && L_PTR(*piece_p) && C_POLY_NEDGE(*piece_p) > 8) {
        st = mat__poly_merge_edges(piece_p);
        if (st == E_OK && C_POLY_NEDGE(*piece_p) > 8)
            st = mat__poly_simplify(piece_p, mat__cop_setup_default()->simplify_tol, 40, 10160000, 0);
    }
    if (st != E_OK && L_PTR(*piece_p)) {
        mat__poly_free(*piece_p);
        *piece_p = NULL;
    }
    GEN_RAISE(st);
    return E_OK;
}

static bool boxes_apart(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return (long long)a.x_min > (long long)b.x_max + OUTLINE_GAP ||
           (long long)b.x_min > (long long)a.x_max + OUTLINE_GAP ||
           (long long)a.y_min > (long long)b.y_max + OUTLINE_GAP ||
           (long long)b.y_min > (long long)a.y_max + OUTLINE_GAP;
}

/* Whether the grown holes lie inside the shrunk island apart from its border
 * and from one another: then the island's resize is these pieces as they
 * are, and no merge of them is needed. */
static int pieces_apart(const mat_poly_struc *ip, const std::vector<mat_poly_struc *> &holes, bool *apart_p)
{
    *apart_p = false;
    const int nh = (int)holes.size();
    std::vector<int> order((size_t)nh);
    long long max_w = 0;
    for (int i = 0; i < nh; i++) {
        order[(size_t)i] = i;
        const mat_limits_struc &b = C_POLY_LIMITS(holes[(size_t)i]);
        max_w = std::max(max_w, (long long)b.x_max - b.x_min);
    }
    auto box = [&](int i) -> const mat_limits_struc & { return C_POLY_LIMITS(holes[(size_t)i]); };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return box(a).x_min < box(b).x_min; });
    std::vector<int> xs((size_t)nh);
    for (int i = 0; i < nh; i++)
        xs[(size_t)i] = box(order[(size_t)i]).x_min;
    /* the holes whose boxes may meet a box: those starting from its left
     * end less the widest hole up to its right end */
    auto near = [&](const mat_limits_struc &b, auto visit) {
        const long long from = (long long)b.x_min - max_w - OUTLINE_GAP, to = (long long)b.x_max + OUTLINE_GAP;
        for (auto it = std::lower_bound(xs.begin(), xs.end(), from); it != xs.end() && *it <= to; ++it)
            if (!visit(order[(size_t)(it - xs.begin())]))
                return false;
        return true;
    };
    for (int i = 0; i < nh; i++) {
        if (!near(box(i), [&](int k) { return k == i || boxes_apart(box(i), box(k)); }))
            return E_OK;
    }
    /* each hole's first point, by height, for the crossings of its leftward
     * ray with the island's edges (the half-open rule on the segments); a
     * curve at a point's height sends that hole to the full inclusion test */
    auto first_point = [&](int i) {
        const mat_cont_struc *e = &holes[(size_t)i][MAT_CONT_POLY_HDR_NUM];
        return C_TYPE(e) == MAT_CONT_TYPE_CURVE ? e->e.curve.ps : e->e.seg.ps;
    };
    std::vector<std::pair<int, int>> at_y((size_t)nh);
    for (int i = 0; i < nh; i++)
        at_y[(size_t)i] = {first_point(i).y, i};
    std::sort(at_y.begin(), at_y.end());
    std::vector<int> crossings((size_t)nh, 0);
    std::vector<char> full_test((size_t)nh, 0);
    /* the box of all the holes, and the heights of their first points: an
     * edge apart from that box is apart from every hole, and one wholly
     * above or below those heights crosses no hole's ray */
    mat_limits_struc all = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int i = 0; i < nh; i++) {
        const mat_limits_struc &b = box(i);
        all = {std::min(all.x_min, b.x_min), std::min(all.y_min, b.y_min), std::max(all.x_max, b.x_max),
               std::max(all.y_max, b.y_max)};
    }
    const int y_low = nh > 0 ? at_y.front().first : INT32_MAX, y_high = nh > 0 ? at_y.back().first : INT32_MIN;
    for (int i = 0; i < C_POLY_NEDGE(ip); i++) {
        const mat_cont_struc *e = &ip[MAT_CONT_POLY_HDR_NUM + i];
        mat_limits_struc b;
        const bool curve = C_TYPE(e) == MAT_CONT_TYPE_CURVE;
        if (curve) {
            GEN_RAISE(mat__trans_curve_limits(&e->e.curve, &b));
        } else {
            b = {std::min(e->e.seg.ps.x, e->e.seg.pe.x), std::min(e->e.seg.ps.y, e->e.seg.pe.y),
                 std::max(e->e.seg.ps.x, e->e.seg.pe.x), std::max(e->e.seg.ps.y, e->e.seg.pe.y)};
        }
        if (!boxes_apart(b, all) && !near(b, [&](int k) { return boxes_apart(b, box(k)); }))
            return E_OK;
        if (b.y_max < y_low || b.y_min > y_high)
            continue;
        for (auto it = std::lower_bound(at_y.begin(), at_y.end(), std::make_pair(b.y_min, -1));
             it != at_y.end() && it->first <= b.y_max; ++it) {
            const int h = it->second;
            const mat_point_struc p = first_point(h);
            if (curve) {
                full_test[(size_t)h] = 1;
                continue;
            }
            const mat_point_struc a = e->e.seg.ps, c = e->e.seg.pe;
            if ((a.y > p.y) == (c.y > p.y))
                continue;
            const double x = a.x + ((double)p.y - a.y) * ((double)c.x - a.x) / ((double)c.y - a.y);
            if (x < p.x)
                crossings[(size_t)h]++;
        }
    }
    for (int i = 0; i < nh; i++) {
        int in = crossings[(size_t)i] & 1;
        if (full_test[(size_t)i]) {
            const mat_point_struc p = first_point(i);
            GEN_RAISE(mat__query_point_in_poly(ip, &p, &in));
        }
        if (!in)
            return E_OK;
    }
    *apart_p = true;
    return E_OK;
}

/* The outline of a contour of one island whose holes, grown by r, stay apart
 * from one another and from the island shrunk by r: the shrunk island and the
 * grown holes are stroked as the offset engine gives them. *done_p false,
 * and nothing stroked, for any other contour. */
static int separate_outline(mat_cont_struc *cont, int r, fill_lines *fill_lines, bool *done_p)
{
    *done_p = false;
    if (r < OUTLINE_ENGINE_MIN || !C_LEGAL_CONT(cont))
        return E_OK;
    int npoly = 0;
    mat_cont_poly_ref *list = NULL;
    GEN_RAISE(mat__cont_poly_list(cont, &list, &npoly));
    int nisl = 0;
    for (int i = 0; i < npoly; i++)
        nisl += list[i].is_island ? 1 : 0;
    mat_poly_struc *isl = NULL;
    std::vector<mat_poly_struc *> holes;
    int st = E_OK;
    bool ok = nisl == 1;
    for (int i = 0; i < npoly && ok && st == E_OK; i++) {
        mat_poly_struc *piece = NULL;
        st = offset_piece(&cont[list[i].rec_ind], -r, &piece);
        ok = piece != NULL;
        if (ok && list[i].is_island)
            isl = piece;
        else if (ok)
            holes.push_back(piece);
    }
    bool apart = false;
    if (st == E_OK && ok)
        st = pieces_apart(isl, holes, &apart);
    if (st == E_OK && apart) {
        st = mat__fill_poly_outline(isl, r, fill_lines);
        for (size_t k = 0; k < holes.size() && st == E_OK; k++) {
            st = mat__poly_reverse(holes[k]);
            if (st == E_OK)
                st = mat__fill_poly_outline(holes[k], r, fill_lines);
        }
        *done_p = st == E_OK;
    }
    if (L_PTR(isl))
        mat__poly_free(isl);
    for (mat_poly_struc *h : holes)
        mat__poly_free(h);
    if (L_PTR(list))
        GEN_FREE(list);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__fill_outline
 *     The island's outline: a single polygon only when it is of the general
 *     class (its border offset inward by r), any other contour shrunk by r;
 *     r is the smallest usable round aperture.
 * Returns 0, 22001 or a traced status. */
int mat__fill_outline(mat_cont_struc *in_cont, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(in_cont) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    int r = 0;
    GEN_RAISE(mat__fill_min_size(&r, MAT_CAP_ROUND));
    mat_cont_kind kind = UNDEF_C;
    GEN_RAISE(mat__cont_type(in_cont, &kind));
    if (kind == POLY_C || kind == ONE_POLY_C) {
        mat_poly_struc *poly = in_cont;
        if (kind == ONE_POLY_C)
            GEN_RAISE(mat__cont_poly_get(in_cont, MAT_CONT_CONT_HDR_NUM, &poly));
        int poly_class = FILL_CLASS_GENERAL;
        GEN_RAISE(mat__fill_poly_class(poly, &poly_class));
        if (poly_class != FILL_CLASS_GENERAL)
            return E_OK;
        mat_cont_struc *off = NULL;
        GEN_RAISE(mat__vec_offset_island_ext(poly, -(double)r, 1.0, &off));
        if (!L_PTR(off))
            return E_OK;
        int st = cont_outline(off, r, fill_lines);
        mat__cont_free(off);
        GEN_RAISE(st);
        return E_OK;
    }
    bool done = false;
    GEN_RAISE(separate_outline(in_cont, r, fill_lines, &done));
    if (done)
        return E_OK;
    mat_cont_struc *copy = NULL;
    GEN_RAISE(mat__cont_dup(in_cont, &copy, __FILE__, __LINE__));
    unsigned char ok = 0;
    int st = mat__cont_resize_xy(&copy, -r, -r, NULL, 0, &ok);
    if (st == E_OK && ok && L_PTR(copy))
        st = cont_outline(copy, r, fill_lines);
    if (L_PTR(copy))
        mat__cont_free(copy);
    GEN_RAISE(st);
    return E_OK;
}

/* Enters every item of a stroke array into a new grid index (parameter block
 * n, 30, n, 30; boxes in cells of 65,536 units); the index is freed and the id
 * -1 after a failure. */
template <class BOX> static int index_strokes(int n, int *index_id_p, BOX box_of)
{
    *index_id_p = -1;
    gen_2d_param_struc param = {n, 30, n, 30};
    int id = -1;
    GEN_RAISE(gen__2d_create(NULL, 0, &param, &id));
    int st = E_OK;
    for (int i = 0; i < n && st == E_OK; i++) {
        mat_limits_struc b;
        st = box_of(i, &b);
        if (st == E_OK)
            st = gen__2d_add(id, b.x_min >> 16, b.y_min >> 16, b.x_max >> 16, b.y_max >> 16, i);
    }
    if (st == E_OK)
        st = gen__2d_sort(id, 1);
    if (st != E_OK) {
        gen__2d_free(id);
        GEN_RAISE(st);
    }
    *index_id_p = id;
    return E_OK;
}

/* mat__fill_lines_index
 *     A grid index of the line records, each by its box grown by its radius
 *     and one unit. Returns 0, 22001 or a traced status (*index_id_p -1). */
int mat__fill_lines_index(const fill_lines *fill_lines, int *index_id_p)
{
    GEN_ASSERT(L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(L_PTR(index_id_p), MAT_FILL_STATUS_ARG);
    GEN_RAISE(index_strokes(fill_lines->num, index_id_p, [&](int i, mat_limits_struc *b) {
        const fill_line &l = fill_lines->lines[i];
        const int g = (l.w >> 1) + 1;
        *b = {std::min(l.ps.x, l.pe.x) - g, std::min(l.ps.y, l.pe.y) - g, std::max(l.ps.x, l.pe.x) + g,
              std::max(l.ps.y, l.pe.y) + g};
        return E_OK;
    }));
    return E_OK;
}

/* mat__fill_arcs_index
 *     A grid index of the arc records, each by its curve's box grown by its
 *     radius and one unit. Returns 0, 22001 or a traced status. */
int mat__fill_arcs_index(const fill_lines *fill_arcs, int *index_id_p)
{
    GEN_ASSERT(L_PTR(fill_arcs), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(L_PTR(index_id_p), MAT_FILL_STATUS_ARG);
    GEN_RAISE(index_strokes(fill_arcs->num_arcs, index_id_p, [&](int i, mat_limits_struc *b) {
        const fill_arc &a = fill_arcs->arcs[i];
        mat_curve_struc curve = {};
        curve.ps = a.ps;
        curve.pe = a.pe;
        curve.pc = a.pc;
        curve.flags = (a.cw & 1) ? MAT_CURVE_CW : 0u;
        GEN_RAISE(mat__trans_curve_limits(&curve, b));
        const int g = (a.w >> 1) + 1;
        GEN_RAISE(mat__trans_limits_grow(b, g, g));
        return E_OK;
    }));
    return E_OK;
}

/* mat__fill_curve_check
 *     Checks that every curve's stored centre is within 3 units (x and y
 *     together) of the centre recomputed in double precision.
 * Returns 0 or 22001. */
int mat__fill_curve_check(mat_poly_struc *poly)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly), MAT_FILL_STATUS_ARG);
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        const mat_cont_struc *edge = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (C_TYPE(edge) != MAT_CONT_TYPE_CURVE)
            continue;
        const mat_curve_struc &c = edge->e.curve;
        mat_dcurve_struc dcurve = mat_dcurve_of(c);
        double r = 0;
        GEN_RAISE(mat__trans_dcurve_radius(&dcurve, &r));
        if (std::fabs(c.pc.x - dcurve.pc.x) + std::fabs(c.pc.y - dcurve.pc.y) >= 3) {
            gen__log_echo_off();
            gen__log_report("INTERNAL",
                            "((((double)(((((mat_cont_struc *) (edge))->e.curve).pc).x)-dcurve.pc.x)>0 ? "
                            "((double)(((((mat_cont_struc *) (edge))->e.curve).pc).x)-dcurve.pc.x) : "
                            "-((double)(((((mat_cont_struc *) (edge))->e.curve).pc).x)-dcurve.pc.x)) + "
                            "(((double)(((((mat_cont_struc *) (edge))->e.curve).pc).y)-dcurve.pc.y)>0 ? "
                            "((double)(((((mat_cont_struc *) (edge))->e.curve).pc).y)-dcurve.pc.y) : "
                            "-((double)(((((mat_cont_struc *) (edge))->e.curve).pc).y)-dcurve.pc.y)) < 3) "
                            "at %s %d\n",
                            __FILE__, __LINE__);
            gen__log_echo_on();
            gen__err_sound();
            return MAT_FILL_STATUS_ARG;
        }
    }
    return E_OK;
}
