/* mat_cont_small.cpp
 *     Small operations on the records of a contour: removing holes or whole
 *     polygons that are too small, comparing two contours record by record or
 *     within a tolerance, and local edits of one hole, one vertex or one edge. */
#include "mat.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#define CONT_REC(c, i) (&(c)[i])

/* Whether a polygon (its header at poly) is small by a size mode. */
static int poly_small(mat_poly_struc *poly, int tol, int mode, bool *small_p)
{
    const mat_limits_struc &l = C_POLY_LIMITS(poly);
    const long long w = (long long)l.x_max - l.x_min, h = (long long)l.y_max - l.y_min;
    switch (mode) {
    case MAT_CONT_SMALL_W_OR_H: *small_p = w <= tol || h <= tol; break;
    case MAT_CONT_SMALL_W_AND_H: *small_p = w <= tol && h <= tol; break;
    default: {
        double area = 0;
        GEN_RAISE(mat__poly_area(poly, &area));
        *small_p = std::fabs(area) < (double)tol * (double)tol;
        break;
    }
    }
    return E_OK;
}

/* mat__cont_remove_small_holes
 *     Deletes the holes of an island/hole contour that are small by the mode
 *     and compacts it. A stand-alone polygon or an empty contour stays.
 * Returns 0, 19001 (also from the deletion when the contour is not in
 * island/hole form) or a traced status; holes already deleted stay deleted. */
int mat__cont_remove_small_holes(mat_cont_struc **cont_p, int tol, int mode)
{
    GEN_ASSERT(L_PTR(cont_p), MAT_CONT_STATUS_ARG);
    mat_cont_struc *cont = *cont_p;
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont), MAT_CONT_STATUS_ARG);
    if (!C_LEGAL_CONT(cont) || C_HDR_NREC(cont) <= MAT_CONT_CONT_HDR_NUM)
        return E_OK;
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont); i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY || C_POLY_ISLAND(&cont[i]))
            continue;
        bool small = false;
        GEN_RAISE(poly_small(&cont[i], tol, mode, &small));
        const int n = C_POLY_NEDGE(&cont[i]);
        if (small)
            GEN_RAISE(mat__cont_delete_hole(cont, i));
        i += n + 1;
    }
    if (cont[0].e.hdr.ndel > 0)
        GEN_RAISE(mat__cont_compact(cont));
    return E_OK;
}

/* mat__cont_remove_small_polys
 *     Rebuilds a contour without its small polygons, islands and holes alike
 *     (in record order; the new contour has no island/hole form). A small
 *     stand-alone polygon (mode 0 or 1) becomes a new empty contour; in mode 2
 *     a stand-alone polygon is judged by its area like the polygons of a contour.
 * Returns 0, 19001, 19002 or a traced status. */
int mat__cont_remove_small_polys(mat_cont_struc **cont_p, int tol, int mode)
{
    GEN_ASSERT(L_PTR(cont_p), MAT_CONT_STATUS_ARG);
    mat_cont_struc *cont = *cont_p;
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont), MAT_CONT_STATUS_ARG);
    if (C_LEGAL_POLY(cont)) {
        bool small = false;
        GEN_RAISE(poly_small(cont, tol, mode, &small));
        if (!small)
            return E_OK;
        mat_cont_struc *empty = NULL;
        GEN_RAISE(mat__cont_alloc(MAT_CONT_CONT_HDR_NUM, &empty, __FILE__, __LINE__));
        mat__cont_free(cont);
        *cont_p = empty;
        return E_OK;
    }
    const int nrec = C_HDR_NREC(cont);
    int first_small = -1;
    for (int i = MAT_CONT_CONT_HDR_NUM; i < nrec && first_small < 0; i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
            continue;
        bool small = false;
        GEN_RAISE(poly_small(&cont[i], tol, mode, &small));
        if (small)
            first_small = i;
        i += C_POLY_NEDGE(&cont[i]) + 1;
    }
    if (first_small < 0)
        return E_OK;
    mat_cont_struc *res = NULL;
    GEN_RAISE(mat__cont_alloc(nrec, &res, __FILE__, __LINE__));
    int st = E_OK;
    for (int i = MAT_CONT_CONT_HDR_NUM; i < nrec && st == E_OK; i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
            continue;
        bool small = false;
        st = poly_small(&cont[i], tol, mode, &small);
        if (st == E_OK && !small)
            st = mat__cont_add_poly(&cont[i], &res);
        i += C_POLY_NEDGE(&cont[i]) + 1;
    }
    if (st != E_OK) {
        mat__cont_free(res);
        GEN_RAISE(st);
    }
    mat__cont_free(cont);
    *cont_p = res;
    return E_OK;
}

/* ---- Comparison ---- */

static bool near_tol(int a, int b, int tol)
{
    return std::llabs((long long)a - b) <= tol;
}

static bool point_near(const mat_point_struc &a, const mat_point_struc &b, int tol)
{
    return near_tol(a.x, b.x, tol) && near_tol(a.y, b.y, tol);
}

static bool limits_near(const mat_limits_struc &a, const mat_limits_struc &b, int tol)
{
    return near_tol(a.x_min, b.x_min, tol) && near_tol(a.y_min, b.y_min, tol) && near_tol(a.x_max, b.x_max, tol) &&
           near_tol(a.y_max, b.y_max, tol);
}

/* mat__cont_equal
 *     *equal_p = 1 when both have the same records: the same types, polygon
 *     roles and curve directions, coordinates within tol; else 0.
 * Returns 0, 19001 (also for a record of no known type) or a traced status. */
int mat__cont_equal(const mat_cont_struc *cont1, const mat_cont_struc *cont2, int tol, char *equal_p)
{
    GEN_ASSERT(L_PTR(cont1) && C_LEGAL_CP(cont1), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(cont2) && C_LEGAL_CP(cont2), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(equal_p), MAT_CONT_STATUS_ARG);
    *equal_p = 0;
    int n1 = 0, n2 = 0;
    GEN_RAISE(mat__cont_nrec(cont1, &n1));
    GEN_RAISE(mat__cont_nrec(cont2, &n2));
    if (n1 != n2)
        return E_OK;
    for (int i = 0; i < n1; i++) {
        const mat_cont_struc *a = &cont1[i], *b = &cont2[i];
        const int type = C_TYPE(a);
        if (type > MAT_CONT_TYPE_DEL)
            MAT_FAIL("type != type", MAT_CONT_STATUS_ARG);
        if (type != C_TYPE(b))
            return E_OK;
        bool same = true;
        switch (type) {
        case MAT_CONT_TYPE_POLY: same = C_POLY_ISLAND(a) == C_POLY_ISLAND(b); break;
        case MAT_CONT_TYPE_LIM: same = limits_near(a->e.lim.box, b->e.lim.box, tol); break;
        case MAT_CONT_TYPE_SEG:
            same = point_near(a->e.seg.ps, b->e.seg.ps, tol) && point_near(a->e.seg.pe, b->e.seg.pe, tol);
            break;
        case MAT_CONT_TYPE_CURVE:
            same = point_near(a->e.curve.ps, b->e.curve.ps, tol) && point_near(a->e.curve.pe, b->e.curve.pe, tol) &&
                   point_near(a->e.curve.pc, b->e.curve.pc, tol) &&
                   MAT_CURVE_IS_CW(a->e.curve) == MAT_CURVE_IS_CW(b->e.curve);
            break;
        default: break;
        }
        if (!same)
            return E_OK;
    }
    *equal_p = 1;
    return E_OK;
}

/* mat__cont_inside_tol
 *     *inside_p = 1 when cont1 lies inside cont2 resized by tol (for tol 0 or
 *     below: when the resized cont2 lies inside cont1).
 * Returns 0, 19001 or a traced status. */
int mat__cont_inside_tol(const mat_cont_struc *cont1, const mat_cont_struc *cont2, int tol, char *inside_p)
{
    GEN_ASSERT(L_PTR(cont1) && C_LEGAL_CP(cont1) && L_PTR(cont2) && C_LEGAL_CP(cont2), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(inside_p), MAT_CONT_STATUS_ARG);
    *inside_p = 0;
    mat_cont_struc *copy = NULL;
    GEN_RAISE(mat__cont_dup(cont2, &copy, __FILE__, __LINE__));
    unsigned char ok = 0;
    int st = mat__cont_resize(&copy, tol, &ok);
    if (st == E_OK) {
        mat_shape_struc s1{}, s2{};
        s1.type = s2.type = MAT_SHAPE_CONT;
        s1.s.cont = const_cast<mat_cont_struc *>(cont1);
        s2.s.cont = copy;
        mat_dist_struc dist{};
        dist.dist = 0;
        st = mat__dist_shapes(&s1, &s2, &dist, 3);
        if (st == E_OK)
            *inside_p = tol > 0 ? dist.inclusion == MAT_DIST_INC_1_IN_2 : dist.inclusion == MAT_DIST_INC_2_IN_1;
    }
    if (copy)
        mat__cont_free(copy);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__cont_equal_tol
 *     *equal_p = 1 when the limits agree within tol and the contours are equal
 *     record by record, or else each lies inside the other grown by tol.
 * Returns 0, 19001 or a traced status. */
int mat__cont_equal_tol(const mat_cont_struc *cont1, const mat_cont_struc *cont2, int tol, char *equal_p)
{
    GEN_ASSERT(L_PTR(cont1) && C_LEGAL_CP(cont1), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(cont2), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(equal_p), MAT_CONT_STATUS_ARG);
    *equal_p = 0;
    mat_limits_struc l1, l2;
    GEN_RAISE(mat__cont_limits(cont1, &l1));
    GEN_RAISE(mat__cont_limits(cont2, &l2));
    if (!limits_near(l1, l2, tol))
        return E_OK;
    GEN_RAISE(mat__cont_equal(cont1, cont2, 0, equal_p));
    if (*equal_p || !C_LEGAL_CP(cont2))
        return E_OK;
    char inside = 0;
    GEN_RAISE(mat__cont_inside_tol(cont1, cont2, tol, &inside));
    if (inside)
        GEN_RAISE(mat__cont_inside_tol(cont2, cont1, tol, &inside));
    *equal_p = inside;
    return E_OK;
}

/* ---- Local edits ---- */

/* The records of a contour or polygon. */
static int nrec_of(const mat_cont_struc *cont)
{
    return C_LEGAL_CONT(cont) ? C_HDR_NREC(cont) : C_POLY_NEDGE(cont) + MAT_CONT_POLY_HDR_NUM;
}

/* mat__cont_edit_hole
 *     Moves a hole by (dx, dy), resizes it by size or removes it: the hole
 *     leaves the contour and comes back, prepared, as a difference with it.
 *     *changed_p = 1 when *cont_p was replaced; the old contour is released
 *     unless it carries a hole index (it then stays the caller's).
 * Returns 0, 19001 or a traced status. */
int mat__cont_edit_hole(mat_cont_struc **cont_p, const mat_poly_struc *hole_p, int h_ind, int mode, int dx, int dy,
                        int size, int *changed_p)
{
    GEN_ASSERT(mode == CONT_OP_MODE_MOVE || mode == CONT_OP_MODE_RESIZE || mode == CONT_OP_MODE_REMOVE,
               MAT_CONT_STATUS_ARG);
    const int *chaged_p = changed_p;
    GEN_ASSERT(L_PTR (cont_p) && L_PTR (*cont_p) && L_PTR (hole_p) && L_PTR (chaged_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT (*cont_p) && C_LEGAL_POLY (hole_p), MAT_CONT_STATUS_ARG);
    *changed_p = 0;
    if ((mode == CONT_OP_MODE_MOVE && dx == 0 && dy == 0) || (mode == CONT_OP_MODE_RESIZE && size == 0))
        return E_OK;
    mat_cont_struc *cont = *cont_p;
    GEN_ASSERT(h_ind >= MAT_CONT_CONT_HDR_NUM && h_ind < C_HDR_NREC(cont) && &cont[h_ind] == hole_p,
               MAT_CONT_STATUS_ARG);
    mat_cont_struc *copy = NULL;
    GEN_RAISE(mat__cont_dup(hole_p, &copy, __FILE__, __LINE__));
    int st = mat__poly_reverse(copy);
    const bool indexed = C_HDR_INH(cont) && C_HDR_HIND(cont) != NO_HOLE_IND;
    if (st == E_OK) {
        if (indexed) {
            st = mat__cont_delete_hole(cont, h_ind);
        } else {
            const int n = C_POLY_NEDGE(hole_p) + MAT_CONT_POLY_HDR_NUM;
            std::memmove(&cont[h_ind], &cont[h_ind + n], sizeof(mat_cont_struc) * (size_t)(C_HDR_NREC(cont) - h_ind - n));
            C_HDR_NREC(cont) -= n;
            mat__cont_forget(cont);
        }
    }
    if (st == E_OK && mode == CONT_OP_MODE_RESIZE) {
        mat_cont_struc *res = NULL;
        st = mat__vec_offset_island(copy, size / 2.0, &res);
        if (st == E_OK) {
            mat__cont_free(copy);
            copy = res;
        }
    } else if (st == E_OK) {
        mat_trans_struc t{};
        t.offset = {dx, dy};
        if (mode == CONT_OP_MODE_REMOVE) {
            const mat_limits_struc &lc = C_HDR_LIMITS(cont);
            mat_limits_struc lh;
            st = mat__cont_limits(copy, &lh);
            long long w = (long long)lc.x_max - lc.x_min + (lh.x_max - lh.x_min);
            long long h = (long long)lc.y_max - lc.y_min + (lh.y_max - lh.y_min);
            if (st == E_OK && !(w >= 0 && h >= 0)) {
                gen__log_report("INTERNAL", "(dx >= 0 && dy >= 0) at %s %d\n", __FILE__, __LINE__);
                st = MAT_CONT_STATUS_ARG;
            }
            t.offset = {(int)w, (int)h};
        }
        if (st == E_OK)
            st = mat__cont_trans(copy, &t);
    }
    mat_cont_struc *res_cont = NULL;
    if (st == E_OK && copy != NULL) {
        cont_op ops[2] = {};
        ops[0].shape.type = MAT_SHAPE_CONT;
        ops[0].shape.s.cont = cont;
        ops[0].op = CONT_OP_UNION;
        ops[1].shape.type = MAT_SHAPE_CONT;
        ops[1].shape.s.cont = copy;
        ops[1].op = CONT_OP_DIFF;
        st = mat__cop_contourize(ops, 2, NULL, &res_cont);
        if (st == E_OK && !L_PTR(res_cont)) {
            gen__log_report("INTERNAL", "(L_PTR (res_cont)) at %s %d\n", __FILE__, __LINE__);
            st = MAT_CONT_STATUS_ARG;
        }
    }
    if (copy)
        mat__cont_free(copy);
    GEN_RAISE(st);
    if (!indexed)
        mat__cont_free(cont);
    *cont_p = res_cont;
    *changed_p = 1;
    return E_OK;
}

/* Start and end of a segment or curve record (the two share their layout). */
static mat_point_struc &edge_ps(mat_cont_struc *e)
{
    return C_TYPE(e) == MAT_CONT_TYPE_CURVE ? e->e.curve.ps : e->e.seg.ps;
}

static mat_point_struc &edge_pe(mat_cont_struc *e)
{
    return C_TYPE(e) == MAT_CONT_TYPE_CURVE ? e->e.curve.pe : e->e.seg.pe;
}

/* A curve whose ends moved gets its centre again from its new ends; its ends
 * must come out unchanged. */
static int recentre_curve(mat_cont_struc *cur)
{
    const int prv_xs = C_CURVE_XS(cur), prv_ys = C_CURVE_YS(cur), prv_xe = C_CURVE_XE(cur), prv_ye = C_CURVE_YE(cur);
    mat_dcurve_struc dc = {{(double)prv_xs, (double)prv_ys},
                           {(double)prv_xe, (double)prv_ye},
                           {(double)cur->e.curve.pc.x, (double)cur->e.curve.pc.y},
                           cur->e.curve.flags};
    double r = 0;
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &r));
    cur->e.curve.ps = {(int)std::lround(dc.ps.x), (int)std::lround(dc.ps.y)};
    cur->e.curve.pe = {(int)std::lround(dc.pe.x), (int)std::lround(dc.pe.y)};
    cur->e.curve.pc = {(int)std::lround(dc.pc.x), (int)std::lround(dc.pc.y)};
    GEN_ASSERT(prv_xs == C_CURVE_XS (cur) && prv_ys == C_CURVE_YS (cur) && prv_xe == C_CURVE_XE (cur) &&
                   prv_ye == C_CURVE_YE (cur),
               MAT_CONT_STATUS_ARG);
    return E_OK;
}

/* The start of an edit: a copy of the contour to edit and, for an island, a
 * copy of the polygon holding record index before the edit. */
static int edit_begin(mat_cont_struc *cont, int index, mat_cont_struc **copy_p, int *poly_ind_p,
                      mat_poly_struc **island_p)
{
    GEN_RAISE(mat__cont_poly_of_record(cont, index, poly_ind_p));
    *island_p = NULL;
    if (C_POLY_ISLAND(&cont[*poly_ind_p]))
        GEN_RAISE(mat__cont_dup(&cont[*poly_ind_p], island_p, __FILE__, __LINE__));
    int st = mat__cont_dup(cont, copy_p, __FILE__, __LINE__);
    if (st != E_OK && *island_p) {
        mat__cont_free(*island_p);
        *island_p = NULL;
    }
    GEN_RAISE(st);
    return E_OK;
}

/* The end of an edit: the copy is checked and replaces *cont_p, or is released.
 * (xs, ys)-(xe, ye) are the ends of an edited edge; old_edges and new_edges the
 * edges before and after the edit. */
static int edit_end(mat_cont_struc **cont_p, mat_cont_struc *copy, int poly_ind, mat_poly_struc *island, int st,
                    const mat_point_struc &ps, const mat_point_struc &pe, const mat_cont_struc *old_edges,
                    const mat_cont_struc *new_edges, int n_edges)
{
    if (st == E_OK)
        st = mat__cont_edit_validate(cont_p, copy, poly_ind, island, ps.x, ps.y, pe.x, pe.y, old_edges, n_edges,
                                     new_edges, n_edges);
    else
        mat__cont_free(copy);
    if (island)
        mat__cont_free(island);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__cont_move_vertex
 *     Moves the vertex shared by the edges at records index and idx to (x, y).
 * Returns 0, 19001, 19007 when the check refuses the edit (*cont_p unchanged),
 * or a traced status. */
int mat__cont_move_vertex(mat_cont_struc **cont_p, int index, int idx, int x, int y)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(*cont_p) && C_LEGAL_CP(*cont_p), MAT_CONT_STATUS_ARG);
    mat_cont_struc *cont = *cont_p;
    const int nrec = nrec_of(cont);
    GEN_ASSERT(index > 0 && index < nrec && idx > 0 && idx < nrec, MAT_CONT_STATUS_ARG);
    mat_cont_struc *cur0 = &cont[index], *prv0 = &cont[idx];
    GEN_ASSERT(C_LEGAL_EDGE(cur0) && C_LEGAL_EDGE(prv0), MAT_CONT_STATUS_ARG);
    int which = 0;
    if (PT_EQ_INT(edge_pe(prv0), edge_ps(cur0)))
        which = 1;
    else if (PT_EQ_INT(edge_ps(prv0), edge_pe(cur0)))
        which = 2;
    else
        MAT_FAIL("0", MAT_CONT_STATUS_ARG);
    mat_cont_struc *copy = NULL;
    mat_poly_struc *island = NULL;
    int poly_ind = -1;
    GEN_RAISE(edit_begin(cont, index, &copy, &poly_ind, &island));
    mat_cont_struc *cur = &copy[index], *prv = &copy[idx];
    const mat_point_struc p = {x, y};
    if (which == 1) {
        edge_ps(cur) = p;
        edge_pe(prv) = p;
    } else {
        edge_pe(cur) = p;
        edge_ps(prv) = p;
    }
    int st = E_OK;
    for (mat_cont_struc *e : {cur, prv}) {
        if (st != E_OK)
            break;
        if (C_TYPE(e) == MAT_CONT_TYPE_CURVE)
            st = recentre_curve(e);
        else if (C_TYPE (e) != MAT_CONT_TYPE_SEG) {
            gen__log_report("INTERNAL", "(C_TYPE (cur) == MAT_CONT_TYPE_SEG) at %s %d\n", __FILE__, __LINE__);
            st = MAT_CONT_STATUS_ARG;
        }
    }
    const mat_cont_struc old_edges[2] = {*cur0, *prv0}, new_edges[2] = {*cur, *prv};
    GEN_RAISE(edit_end(cont_p, copy, poly_ind, island, st, edge_ps(cur), edge_pe(cur), old_edges, new_edges, 2));
    return E_OK;
}

/* mat__cont_set_edge_type
 *     Makes the edge at record index a segment, or a curve with the given
 *     centre and direction. *changed_p = 1 when a record changed.
 * Returns 0, 19001, 19007 when the check refuses the edit, or a traced status. */
int mat__cont_set_edge_type(mat_cont_struc **cont_p, int index, int new_edge_type, int cw, int xc, int yc,
                            int *changed_p)
{
    GEN_ASSERT(new_edge_type == MAT_CONT_TYPE_SEG || new_edge_type == MAT_CONT_TYPE_CURVE, MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(*cont_p) && C_LEGAL_CP(*cont_p) && L_PTR(changed_p), MAT_CONT_STATUS_ARG);
    *changed_p = 0;
    mat_cont_struc *cont = *cont_p;
    GEN_ASSERT(index > 0 && index < nrec_of(cont), MAT_CONT_STATUS_ARG);
    mat_cont_struc *edge = &cont[index];
    GEN_ASSERT(C_LEGAL_EDGE (edge), MAT_CONT_STATUS_ARG);
    const int xs = edge_ps(edge).x, ys = edge_ps(edge).y, xe = edge_pe(edge).x, ye = edge_pe(edge).y;
    GEN_ASSERT(xs != MAXINT && ys != MAXINT && xe != MAXINT && ye != MAXINT, MAT_CONT_STATUS_ARG);
    mat_cont_struc *copy = NULL;
    mat_poly_struc *island = NULL;
    int poly_ind = -1;
    GEN_RAISE(edit_begin(cont, index, &copy, &poly_ind, &island));
    mat_cont_struc *e = &copy[index];
    int changed = 0;
    if (new_edge_type == MAT_CONT_TYPE_SEG) {
        if (C_TYPE(e) == MAT_CONT_TYPE_CURVE) {
            std::memset(&e->e, 0, sizeof e->e);
            C_SET_TYPE(e, MAT_CONT_TYPE_SEG);
            e->e.seg.ps = {xs, ys};
            e->e.seg.pe = {xe, ye};
            changed = 1;
        }
    } else {
        if (C_TYPE(e) == MAT_CONT_TYPE_SEG) {
            std::memset(&e->e, 0, sizeof e->e);
            C_SET_TYPE(e, MAT_CONT_TYPE_CURVE);
            e->e.curve.ps = {xs, ys};
            e->e.curve.pe = {xe, ye};
            e->e.curve.pc = {(xs + xe) / 2, (ys + ye) / 2};
            e->e.curve.flags = MAT_CURVE_CW;
            changed = 1;
        }
        const uint32_t flags = (e->e.curve.flags & ~MAT_CURVE_CW) | (cw ? MAT_CURVE_CW : 0u);
        if (flags != e->e.curve.flags || e->e.curve.pc.x != xc || e->e.curve.pc.y != yc)
            changed = 1;
        e->e.curve.flags = flags;
        e->e.curve.pc = {xc, yc};
    }
    if (!changed) {
        mat__cont_free(copy);
        if (island)
            mat__cont_free(island);
        return E_OK;
    }
    const mat_cont_struc old_edge = *edge, new_edge = *e;
    GEN_RAISE(edit_end(cont_p, copy, poly_ind, island, E_OK, edge_ps(e), edge_pe(e), &old_edge, &new_edge, 1));
    *changed_p = 1;
    return E_OK;
}

/* mat__cont_get_edge
 *     Reads the edge at record index into the outputs given (each zeroed
 *     first): the segment outputs for a segment, the curve outputs for a curve.
 * Returns 0, or 19001 for a record that is not an edge. */
int mat__cont_get_edge(const mat_cont_struc *cont, int index, int *found_p, int *type_p, int *seg_xs, int *seg_ys,
                       int *seg_xe, int *seg_ye, int *curve_xs, int *curve_ys, int *curve_xe, int *curve_ye,
                       int *curve_xc, int *curve_yc, int *curve_cw)
{
    GEN_ASSERT(L_PTR (found_p) && L_PTR (cont) && C_LEGAL_CP (cont), MAT_CONT_STATUS_ARG);
    int *outs[] = {type_p,   seg_xs,   seg_ys,   seg_xe,   seg_ye,   curve_xs,
                   curve_ys, curve_xe, curve_ye, curve_xc, curve_yc, curve_cw};
    for (int *o : outs)
        if (L_PTR(o))
            *o = 0;
    *found_p = 0;
    auto put = [](int *o, int v) {
        if (L_PTR(o))
            *o = v;
    };
    if (index < 0 || index >= nrec_of(cont) || !C_LEGAL_EDGE(&cont[index]))
        MAT_FAIL("0", MAT_CONT_STATUS_ARG);
    const mat_cont_struc *e = &cont[index];
    *found_p = 1;
    if (C_TYPE(e) == MAT_CONT_TYPE_SEG) {
        put(seg_xs, e->e.seg.ps.x);
        put(seg_ys, e->e.seg.ps.y);
        put(seg_xe, e->e.seg.pe.x);
        put(seg_ye, e->e.seg.pe.y);
        put(type_p, MAT_SHAPE_SEG);
    } else {
        put(curve_xs, e->e.curve.ps.x);
        put(curve_ys, e->e.curve.ps.y);
        put(curve_xe, e->e.curve.pe.x);
        put(curve_ye, e->e.curve.pe.y);
        put(curve_xc, e->e.curve.pc.x);
        put(curve_yc, e->e.curve.pc.y);
        put(curve_cw, MAT_CURVE_IS_CW(e->e.curve) ? 1 : 0);
        put(type_p, MAT_SHAPE_CURVE);
    }
    return E_OK;
}

/* mat__cont_split_edge
 *     A new copy of a contour or polygon with the edge at record index split
 *     at (x, y) into two edges of its kind; the polygon holding it counts one
 *     edge more and a linked island chain is dropped. Limits are kept.
 * Returns 0, 19001, 19002. */
int mat__cont_split_edge(const mat_cont_struc *cont, int index, int x, int y, mat_cont_struc **new_cont_p)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont) && L_PTR(new_cont_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(cont != *new_cont_p, MAT_CONT_STATUS_ARG);
    const int nrec = nrec_of(cont);
    GEN_ASSERT(index > 0 && index < nrec && C_LEGAL_EDGE(&cont[index]), MAT_CONT_STATUS_ARG);
    *new_cont_p = (mat_cont_struc *)GEN_MALLOC(sizeof(mat_cont_struc) * (size_t)(nrec + 1));
    GEN_ASSERT(L_PTR (*new_cont_p), MAT_CONT_STATUS_ALLOC);
    mat_cont_struc *n = *new_cont_p;
    std::memcpy(n, cont, sizeof(mat_cont_struc) * (size_t)(index + 1));
    std::memcpy(&n[index + 1], &cont[index], sizeof(mat_cont_struc) * (size_t)(nrec - index));
    const bool is_cont = C_LEGAL_CONT(cont);
    if (is_cont) {
        n[0].e.hdr.nalloc = nrec + 1;
        n[0].e.hdr.nrec = nrec + 1;
        n[0].e.hdr.h_ind_id = NO_HOLE_IND;
    } else {
        n[0].e.poly.nalloc = nrec + 1;
    }
    mat_cont_struc *first = &n[index], *second = &n[index + 1];
    edge_pe(first) = {x, y};
    edge_ps(second) = {x, y};
    int cur_poly_ind = index - 1;
    while (cur_poly_ind > -1 && C_TYPE(&n[cur_poly_ind]) != MAT_CONT_TYPE_POLY)
        cur_poly_ind--;
    if (!((cur_poly_ind > -1) && (C_TYPE (CONT_REC(*new_cont_p, cur_poly_ind)) == MAT_CONT_TYPE_POLY))) {
        GEN_FREE(*new_cont_p);
        *new_cont_p = NULL;
        MAT_FAIL("(cur_poly_ind > -1) && (C_TYPE (CONT_REC(*new_cont_p, cur_poly_ind)) == MAT_CONT_TYPE_POLY)",
                 MAT_CONT_STATUS_ARG);
    }
    n[cur_poly_ind].e.poly.nedge++;
    if (is_cont && nrec + 1 > MAT_CONT_CONT_HDR_NUM && C_TYPE(&n[MAT_CONT_CONT_HDR_NUM]) == MAT_CONT_TYPE_POLY &&
        n[MAT_CONT_CONT_HDR_NUM].e.poly.next_isl != -1) {
        n[MAT_CONT_CONT_HDR_NUM].e.poly.next_isl = -1;
        n[0].e.hdr.is_inh &= ~MAT_HDR_INH;
    }
    return E_OK;
}
