/* mat_cont_corner.cpp
 *     One-spot contour edits: the limits of listed polygons and of the contour,
 *     the box relation of two polygons, the nearest edge or corner of a contour
 *     to a point, the removal of a corner, and the check that every such edit
 *     passes before it replaces the caller's contour. */
#include "mat.h"

#include <cmath>
#include <cstring>
#include <vector>

#define MAX_GATHER 1024
#define CORNER_BAND 10160

static int nrec_of(const mat_cont_struc *cont)
{
    return C_TYPE(&cont[0]) == MAT_CONT_TYPE_HDR ? C_HDR_NREC(cont) : C_POLY_NEDGE(cont) + MAT_CONT_POLY_HDR_NUM;
}

static const mat_point_struc &e_ps(const mat_cont_struc *e)
{
    return C_TYPE(e) == MAT_CONT_TYPE_CURVE ? e->e.curve.ps : e->e.seg.ps;
}

static const mat_point_struc &e_pe(const mat_cont_struc *e)
{
    return C_TYPE(e) == MAT_CONT_TYPE_CURVE ? e->e.curve.pe : e->e.seg.pe;
}

static int round_dist(const mat_point_struc &a, const mat_point_struc &b)
{
    double dx = (double)a.x - b.x, dy = (double)a.y - b.y;
    return (int)(std::sqrt(dx * dx + dy * dy) + 0.5);
}

/* ---- Limits and box relation ---- */

/* mat__cont_calc_limits
 *     Recomputes the limits of the polygons at the record indices polys (all
 *     polygons when polys is null) and sets the contour's limits to the union of
 *     all polygon boxes. Returns 0, 19001, or a raised status. */
int mat__cont_calc_limits(mat_cont_struc *cont, const int *polys, int count)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont), MAT_CONT_STATUS_ARG);
    if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY) {
        GEN_RAISE(mat__poly_calc_limits(cont));
        return E_OK;
    }
    const int nrec = C_HDR_NREC(cont);
    if (polys != NULL)
        for (int k = 0; k < count; k++) {
            GEN_ASSERT(polys[k] >= MAT_CONT_CONT_HDR_NUM && polys[k] < nrec &&
                           C_TYPE(&cont[polys[k]]) == MAT_CONT_TYPE_POLY,
                       MAT_CONT_STATUS_ARG);
            GEN_RAISE(mat__poly_calc_limits(&cont[polys[k]]));
        }
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    for (int i = MAT_CONT_CONT_HDR_NUM; i < nrec; i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
            continue;
        if (polys == NULL)
            GEN_RAISE(mat__poly_calc_limits(&cont[i]));
        mat__trans_limits_union(&C_POLY_LIMITS(&cont[i]), &box);
        i += C_POLY_NEDGE(&cont[i]) + 1;
    }
    C_HDR_LIMITS(cont) = box;
    return E_OK;
}

/* mat__cont_recalc_limits
 *     The same as mat__cont_calc_limits. */
int mat__cont_recalc_limits(mat_cont_struc *cont, const int *polys, int count)
{
    GEN_RAISE(mat__cont_calc_limits(cont, polys, count));
    return E_OK;
}

/* mat__cont_box_relation
 *     *rel_p: 122 when s's box contains f's, 124 when it reaches beyond f's on
 *     some side, 123 otherwise. Returns 0 or 19001 for a polygon not checked. */
int mat__cont_box_relation(const mat_poly_struc *f_p, const mat_poly_struc *s_p, int *rel_p)
{
    GEN_ASSERT(L_PTR (f_p) && L_PTR (s_p) && L_PTR (rel_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY (f_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY (s_p), MAT_CONT_STATUS_ARG);
    const mat_limits_struc &f = C_POLY_LIMITS(f_p), &s = C_POLY_LIMITS(s_p);
    if (s.x_min <= f.x_min && s.y_min <= f.y_min && s.x_max >= f.x_max && s.y_max >= f.y_max)
        *rel_p = MAT_CONT_BOX_S_HOLDS_F;
    else if (s.x_min < f.x_min || s.y_min < f.y_min || s.x_max > f.x_max || s.y_max > f.y_max)
        *rel_p = MAT_CONT_BOX_APART;
    else
        *rel_p = MAT_CONT_BOX_F_HOLDS_S;
    return E_OK;
}

/* mat__cont_poly_of_record
 *     *poly_ind_p: the record index of the nearest polygon header at or
 *     before record rec. Returns 0 or 19001. */
int mat__cont_poly_of_record(const mat_cont_struc *cont, int rec, int *poly_ind_p)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont) && L_PTR(poly_ind_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(rec < nrec_of(cont), MAT_CONT_STATUS_ARG);
    int i = rec;
    while (i >= 0 && C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
        i--;
    GEN_ASSERT(i >= 0, MAT_CONT_STATUS_ARG);
    *poly_ind_p = i;
    return E_OK;
}

/* mat__cont_record_index
 *     *index_p: the index of record rec inside cont. Returns 0 or 19001. */
int mat__cont_record_index(const mat_cont_struc *cont, const mat_cont_struc *rec, int *index_p)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont) && L_PTR(rec) && L_PTR(index_p), MAT_CONT_STATUS_ARG);
    const long i = rec - cont;
    const long nrecs = nrec_of(cont);
    GEN_ASSERT(i >= 0, MAT_CONT_STATUS_ARG);
    GEN_ASSERT(i < nrecs, MAT_CONT_STATUS_ARG);
    *index_p = (int)i;
    return E_OK;
}

/* ---- Nearest edge or corner ---- */

int mat__cont_closest_edge_step(const mat_cont_struc *cont, int rec, int x, int y, int *best_p, mat_cont_struc *edge)
{
    mat_shape_struc pt{}, es{};
    pt.type = MAT_SHAPE_POINT;
    pt.s.point = {x, y};
    GEN_RAISE(mat__cont_edge_to_shape(&cont[rec], &es));
    mat_dist_struc d{};
    GEN_RAISE(mat__dist_shapes(&pt, &es, &d, DIST_MODE_FULL));
    if (d.dist < *best_p) {
        *best_p = d.dist;
        *edge = cont[rec];
    }
    return E_OK;
}

int mat__cont_corner_set(int rec, mat_cont_corner_struc *corner, int at_start, int slot, const mat_cont_struc *edge)
{
    GEN_ASSERT(L_PTR(corner) && L_PTR(edge), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(slot == 0 || slot == 1, MAT_CONT_STATUS_ARG);
    if (!C_LEGAL_EDGE(edge))
        MAT_FAIL("0", MAT_CONT_STATUS_ARG);
    corner->slot[slot].edge = *edge;
    corner->slot[slot].rec = rec;
    corner->slot[slot].is_start = at_start ? 1 : 0;
    corner->coords = at_start ? e_ps(edge) : e_pe(edge);
    return E_OK;
}

/* mat__cont_corner_build
 *     Fills both slots of the corner at the start (at_start) or end of the
 *     edge at record rec: slot 1 is the neighbour that shares the corner. */
int mat__cont_corner_build(int poly_ind, const mat_cont_struc *cont, int rec, int at_start, int x, int y,
                           mat_cont_corner_struc *corner)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(corner), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(poly_ind >= 0 && C_TYPE(&cont[poly_ind]) == MAT_CONT_TYPE_POLY, MAT_CONT_STATUS_ARG);
    GEN_RAISE(mat__cont_corner_set(rec, corner, at_start, 0, &cont[rec]));
    corner->coords = {x, y};
    const int nrec = nrec_of(cont);
    const int first = poly_ind + MAT_CONT_POLY_HDR_NUM, last = first + C_POLY_NEDGE(&cont[poly_ind]) - 1;
    const int cand[] = {rec + 1, rec - 1, last, first};
    bool found2 = false;
    for (int c : cand) {
        if (c < 0 || c >= nrec || c == rec)
            continue;
        const mat_cont_struc *e = &cont[c];
        if (C_TYPE(e) > MAT_CONT_TYPE_DEL)
            MAT_FAIL("0", MAT_CONT_STATUS_ARG);
        if (!C_LEGAL_EDGE(e))
            continue;
        const mat_point_struc &p = at_start ? e_pe(e) : e_ps(e);
        if (PT_EQ_INT(p, corner->coords)) {
            corner->slot[1].edge = *e;
            corner->slot[1].rec = c;
            corner->slot[1].is_start = at_start ? 0 : 1;
            found2 = true;
            break;
        }
    }
    GEN_ASSERT(found2, MAT_CONT_STATUS_ARG);
    return E_OK;
}

int mat__cont_closest_corner_step(int poly_ind, const mat_cont_struc *cont, int rec, int x, int y, int *best_p,
                                  mat_cont_corner_struc *corner)
{
    const mat_point_struc p = {x, y};
    const mat_cont_struc *e = &cont[rec];
    const int ds = round_dist(p, e_ps(e)), de = round_dist(p, e_pe(e));
    const int at_start = ds <= de;
    const int d = at_start ? ds : de;
    if (d < *best_p) {
        *best_p = d;
        const mat_point_struc &c = at_start ? e_ps(e) : e_pe(e);
        GEN_RAISE(mat__cont_corner_build(poly_ind, cont, rec, at_start, c.x, c.y, corner));
    }
    return E_OK;
}

/* mat__cont_corner_fix
 *     Derives both slots' is_start again from the edges' shared ends; for a
 *     two-edge loop the end of slot 0 nearer to (x, y) decides. */
int mat__cont_corner_fix(int x, int y, mat_cont_corner_struc *corner)
{
    GEN_ASSERT(L_PTR(corner), MAT_CONT_STATUS_ARG);
    const mat_cont_struc *e0 = &corner->slot[0].edge, *e1 = &corner->slot[1].edge;
    const bool as_start = PT_EQ_INT(e_ps(e0), e_pe(e1)), as_end = PT_EQ_INT(e_pe(e0), e_ps(e1));
    const int ctr = (as_start ? 1 : 0) + (as_end ? 1 : 0);
    GEN_ASSERT(ctr > 0, MAT_CONT_STATUS_ARG);
    int start = as_start ? 1 : 0;
    if (ctr == 2) {
        mat_shape_struc pt{}, a{}, b{};
        pt.type = a.type = b.type = MAT_SHAPE_POINT;
        pt.s.point = {x, y};
        a.s.point = e_ps(e0);
        b.s.point = e_pe(e0);
        mat_dist_struc da{}, db{};
        GEN_RAISE(mat__dist_shapes(&pt, &a, &da, DIST_MODE_FULL));
        GEN_RAISE(mat__dist_shapes(&pt, &b, &db, DIST_MODE_FULL));
        start = da.dist < db.dist ? 1 : 0;
    }
    corner->slot[0].is_start = start;
    corner->slot[1].is_start = !start;
    return E_OK;
}

/* mat__cont_closest
 *     Finds the edge (mode 1037, into *edge) or the corner (mode 1038, into
 *     *corner) of the contour or polygon nearest to (x, y); *dist_p its distance.
 * Returns 0, 19007 when the contour has no edge (no corner: fewer than 2) with
 * *dist_p -MAXINT, 19001, or a raised status. */
int mat__cont_closest(const mat_cont_struc *cont, int x, int y, int mode, int *dist_p, mat_cont_struc *edge,
                      mat_cont_corner_struc *corner)
{
    GEN_ASSERT((mode == MAT_CONT_CLOSEST_EDGE || mode == MAT_CONT_CLOSEST_CORNER), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR (cont) && L_PTR (dist_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CP(cont), MAT_CONT_STATUS_ARG);
    if (mode == MAT_CONT_CLOSEST_EDGE)
        GEN_ASSERT(L_PTR (edge), MAT_CONT_STATUS_ARG);
    else
        GEN_ASSERT(L_PTR (corner), MAT_CONT_STATUS_ARG);
    *dist_p = -MAXINT;
    int best = MAXINT, nedges = 0, poly = -1;
    const int nrec = nrec_of(cont);
    for (int i = 0; i < nrec; i++) {
        const int type = C_TYPE(&cont[i]);
        if (type > MAT_CONT_TYPE_DEL)
            MAT_FAIL("type != type", MAT_CONT_STATUS_ARG);
        if (type == MAT_CONT_TYPE_POLY)
            poly = i;
        if (type != MAT_CONT_TYPE_SEG && type != MAT_CONT_TYPE_CURVE)
            continue;
        GEN_ASSERT(poly >= 0, MAT_CONT_STATUS_ARG);
        nedges++;
        if (mode == MAT_CONT_CLOSEST_EDGE)
            GEN_RAISE(mat__cont_closest_edge_step(cont, i, x, y, &best, edge));
        else
            GEN_RAISE(mat__cont_closest_corner_step(poly, cont, i, x, y, &best, corner));
    }
    if (nedges == 0 || (mode == MAT_CONT_CLOSEST_CORNER && nedges < 2))
        return MAT_CONT_STATUS_ILLEGAL;
    if (mode == MAT_CONT_CLOSEST_CORNER) {
        GEN_ASSERT(CORNER_IS_START (*corner, 0) != CORNER_IS_START (*corner, 1), MAT_CONT_STATUS_ARG);
        GEN_RAISE(mat__cont_corner_fix(x, y, corner));
    }
    *dist_p = best;
    return E_OK;
}

/* ---- Corner removal ---- */

/* mat__cont_corner_kind
 *     *typ_p: 3 two segments, 6 a curve then a segment, 9 a segment then a
 *     curve, 12 two curves. */
int mat__cont_corner_kind(const mat_cont_corner_struc *corner, int *typ_p)
{
    GEN_ASSERT(L_PTR (corner) && L_PTR (typ_p), MAT_CONT_STATUS_ARG);
    int kind = 0;
    for (int k = 0; k < 2; k++) {
        const int t = C_TYPE(&corner->slot[k].edge);
        if (t == MAT_CONT_TYPE_SEG)
            kind += k == 0 ? 1 : 2;
        else if (t == MAT_CONT_TYPE_CURVE)
            kind += k == 0 ? 4 : 8;
        else
            MAT_FAIL("0", MAT_CONT_STATUS_ARG);
    }
    *typ_p = kind;
    return E_OK;
}

/* The slot whose edge ends at the corner comes first along the polygon. */
static void corner_order(const mat_cont_corner_struc *corner, const mat_cont_struc **first,
                         const mat_cont_struc **second)
{
    const int k = corner->slot[0].is_start ? 1 : 0;
    *first = &corner->slot[k].edge;
    *second = &corner->slot[1 - k].edge;
}

/* Centre corrected for both ends and rounded half away from zero; the ends
 * and the direction must stay as given. */
static int corrected_curve(const mat_point_struc &ps, const mat_point_struc &pe, double cx, double cy,
                           uint32_t flags, mat_cont_struc *out)
{
    mat_dcurve_struc dc = {{(double)ps.x, (double)ps.y}, {(double)pe.x, (double)pe.y}, {cx, cy}, flags};
    double r = 0;
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &r));
    std::memset(out, 0, sizeof *out);
    C_SET_TYPE(out, MAT_CONT_TYPE_CURVE);
    mat_curve_struc &curve = out->e.curve;
    curve.ps = {mat__dist_round_coord(dc.ps.x), mat__dist_round_coord(dc.ps.y)};
    curve.pe = {mat__dist_round_coord(dc.pe.x), mat__dist_round_coord(dc.pe.y)};
    curve.pc = {mat__dist_round_coord(dc.pc.x), mat__dist_round_coord(dc.pc.y)};
    curve.flags = flags;
    const mat_point_struc ns = ps, ne = pe;
    const uint32_t cw = flags & MAT_CURVE_CW;
    GEN_ASSERT(curve.ps.x == ns.x && curve.ps.y == ns.y && curve.pe.x == ne.x && curve.pe.y == ne.y && (curve.flags & MAT_CURVE_CW) == cw,
               MAT_CONT_STATUS_ARG);
    return E_OK;
}

/* Both edges lie inside the band of half-width 10,160 about the new curve. */
static int within_band(const mat_cont_corner_struc *corner, const mat_cont_struc *curve, int *ok_p)
{
    mat_shape_struc arc{};
    arc.type = MAT_SHAPE_ARC;
    arc.s.arc.curve = curve->e.curve;
    arc.s.arc.w = MAT_W_MAKE(CORNER_BAND, MAT_CAP_ROUND);
    *ok_p = 1;
    for (int k = 0; k < 2 && *ok_p; k++) {
        mat_shape_struc es{};
        GEN_RAISE(mat__cont_edge_to_shape(&corner->slot[k].edge, &es));
        mat_dist_struc d{};
        GEN_RAISE(mat__dist_shapes(&es, &arc, &d, DIST_MODE_FULL));
        if (!(d.dist <= 0 && d.inclusion == MAT_DIST_INC_1_IN_2))
            *ok_p = 0;
    }
    return E_OK;
}

/* mat__cont_corner_merge_segs
 *     The segment joining the far ends of a corner of two segments into
 *     *new_edge; *res_p 0, or 19006 when it cannot be made. */
int mat__cont_corner_merge_segs(const mat_cont_struc *cont, const mat_cont_corner_struc *corner,
                                mat_cont_struc *new_edge, int *res_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(corner) && L_PTR(new_edge) && L_PTR(res_p), MAT_CONT_STATUS_ARG);
    *res_p = MAT_CONT_STATUS_CORNER;
    const mat_cont_struc *e1 = &corner->slot[0].edge, *e2 = &corner->slot[1].edge;
    const mat_point_struc s1 = e1->e.seg.ps, e1p = e1->e.seg.pe, s2 = e2->e.seg.ps, e2p = e2->e.seg.pe;
    const int start2 = corner->slot[1].is_start;
    mat_point_struc ns, ne;
    if (corner->slot[0].is_start) {
        GEN_ASSERT(PT_EQ_INT (s1, e2p), MAT_CONT_STATUS_ARG);
        GEN_ASSERT(!start2, MAT_CONT_STATUS_ARG);
        ns = s2;
        ne = e1p;
    } else {
        GEN_ASSERT(PT_EQ_INT (e1p, s2), MAT_CONT_STATUS_ARG);
        GEN_ASSERT(start2, MAT_CONT_STATUS_ARG);
        ns = s1;
        ne = e2p;
    }
    const double n = std::hypot((double)ne.x - ns.x, (double)ne.y - ns.y);
    GEN_ASSERT(n != 0.0, MAT_CONT_STATUS_ARG);
    std::memset(new_edge, 0, sizeof *new_edge);
    C_SET_TYPE(new_edge, MAT_CONT_TYPE_SEG);
    new_edge->e.seg.ps = ns;
    new_edge->e.seg.pe = ne;
    *res_p = E_OK;
    return E_OK;
}

/* mat__cont_corner_merge_seg_curve
 *     The curve about the curve's centre joining the far ends of a corner of
 *     a segment and a curve. */
int mat__cont_corner_merge_seg_curve(const mat_cont_struc *cont, const mat_cont_corner_struc *corner,
                                     mat_cont_struc *new_edge, int *res_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(corner) && L_PTR(new_edge) && L_PTR(res_p), MAT_CONT_STATUS_ARG);
    *res_p = MAT_CONT_STATUS_CORNER;
    int curve_ctr = 0;
    const mat_cont_struc *curve = NULL;
    for (int k = 0; k < 2; k++)
        if (C_TYPE(&corner->slot[k].edge) == MAT_CONT_TYPE_CURVE) {
            curve_ctr++;
            curve = &corner->slot[k].edge;
        }
    GEN_ASSERT(curve_ctr == 1, MAT_CONT_STATUS_ARG);
    const mat_cont_struc *first, *second;
    corner_order(corner, &first, &second);
    GEN_RAISE(corrected_curve(e_ps(first), e_pe(second), curve->e.curve.pc.x, curve->e.curve.pc.y,
                              curve->e.curve.flags, new_edge));
    int ok = 0;
    GEN_RAISE(within_band(corner, new_edge, &ok));
    if (ok)
        *res_p = E_OK;
    return E_OK;
}

/* mat__cont_corner_merge_curves
 *     The curve about the mean centre joining the far ends of a corner of two
 *     curves; *res_p 19012 for curves of opposite direction. */
int mat__cont_corner_merge_curves(const mat_cont_struc *cont, const mat_cont_corner_struc *corner,
                                  mat_cont_struc *new_edge, int *res_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(corner) && L_PTR(new_edge) && L_PTR(res_p), MAT_CONT_STATUS_ARG);
    *res_p = MAT_CONT_STATUS_CORNER;
    const mat_curve_struc &c0 = corner->slot[0].edge.e.curve, &c1 = corner->slot[1].edge.e.curve;
    if (MAT_CURVE_IS_CW(c0) != MAT_CURVE_IS_CW(c1)) {
        *res_p = MAT_CONT_STATUS_OPPOSITE;
        return E_OK;
    }
    const mat_cont_struc *first, *second;
    corner_order(corner, &first, &second);
    GEN_RAISE(corrected_curve(e_ps(first), e_pe(second), ((double)c0.pc.x + c1.pc.x) / 2,
                              ((double)c0.pc.y + c1.pc.y) / 2, c0.flags, new_edge));
    int ok = 0;
    GEN_RAISE(within_band(corner, new_edge, &ok));
    if (ok)
        *res_p = E_OK;
    return E_OK;
}

/* mat__cont_corner_replace
 *     Writes new_edge over slot 1's record, after checking that both records
 *     still meet at the corner. */
int mat__cont_corner_replace(mat_cont_struc *cont, const mat_cont_corner_struc *corner, mat_point_struc *new_s,
                             mat_point_struc *new_e, const mat_cont_struc *new_edge)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(corner) && L_PTR(new_s) && L_PTR(new_e) && L_PTR(new_edge), MAT_CONT_STATUS_ARG);
    const int nrec = nrec_of(cont);
    for (int k = 0; k < 2; k++) {
        const int r = corner->slot[k].rec;
        GEN_ASSERT(r > 0 && r < nrec && C_LEGAL_EDGE(&cont[r]), MAT_CONT_STATUS_ARG);
        const mat_cont_struc *edge = &cont[r];
        if (corner->slot[k].is_start) {
            GEN_ASSERT(corner->coords.x == e_ps(edge).x, MAT_CONT_STATUS_ARG);
            GEN_ASSERT(corner->coords.y == e_ps(edge).y, MAT_CONT_STATUS_ARG);
        } else {
            GEN_ASSERT(corner->coords.x == e_pe(edge).x, MAT_CONT_STATUS_ARG);
            GEN_ASSERT(corner->coords.y == e_pe(edge).y, MAT_CONT_STATUS_ARG);
        }
    }
    cont[corner->slot[1].rec] = *new_edge;
    *new_s = e_ps(new_edge);
    *new_e = e_pe(new_edge);
    return E_OK;
}

/* mat__cont_delete_record
 *     Removes record rec, moving the following records down; the polygon that
 *     held it (its header index in *poly_ind_p when given) loses one edge. */
int mat__cont_delete_record(mat_cont_struc *cont, int rec, int *poly_ind_p)
{
    GEN_ASSERT(L_PTR (cont) && C_LEGAL_CP (cont), MAT_CONT_STATUS_ARG);
    const int nrec = nrec_of(cont);
    GEN_ASSERT(rec > 0 && rec < nrec && C_LEGAL_EDGE(&cont[rec]), MAT_CONT_STATUS_ARG);
    int poly = -1;
    GEN_RAISE(mat__cont_poly_of_record(cont, rec, &poly));
    std::memmove(&cont[rec], &cont[rec + 1], sizeof(mat_cont_struc) * (nrec - rec - 1));
    cont[poly].e.poly.nedge--;
    if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_HDR) {
        cont[0].e.hdr.nrec--;
        for (int i = MAT_CONT_CONT_HDR_NUM; i < nrec - 1; i++)
            if (C_TYPE(&cont[i]) == MAT_CONT_TYPE_POLY && cont[i].e.poly.next_isl > rec)
                cont[i].e.poly.next_isl--;
    }
    if (L_PTR(poly_ind_p))
        *poly_ind_p = poly;
    return E_OK;
}

/* mat__cont_find_edge_poly
 *     *poly_ind_p: the polygon holding the first edge from (xs, ys) to (xe, ye). */
int mat__cont_find_edge_poly(const mat_cont_struc *cont, int xs, int ys, int xe, int ye, int *poly_ind_p)
{
    GEN_ASSERT(L_PTR (cont) && C_LEGAL_CP (cont) && L_PTR(poly_ind_p), MAT_CONT_STATUS_ARG);
    const mat_cont_struc *last_poly = NULL;
    const int nrec = nrec_of(cont);
    for (int i = 0; i < nrec; i++) {
        const mat_cont_struc *r = &cont[i];
        if (C_TYPE(r) == MAT_CONT_TYPE_POLY)
            last_poly = r;
        if (!C_LEGAL_EDGE(r))
            continue;
        if (e_ps(r).x == xs && e_ps(r).y == ys && e_pe(r).x == xe && e_pe(r).y == ye) {
            GEN_ASSERT(L_PTR (last_poly), MAT_CONT_STATUS_ARG);
            *poly_ind_p = (int)(last_poly - cont);
            return E_OK;
        }
    }
    MAT_FAIL("0", MAT_CONT_STATUS_ARG);
}

/* The polygon's edges closed into a new polygon, which derives the direction;
 * *np_p null when they do not close into a legal polygon or enclose no area
 * (a polygon folded flat has no direction). */
static int closed_copy(const mat_poly_struc *poly, mat_poly_struc **np_p)
{
    *np_p = NULL;
    const int nedge = C_POLY_NEDGE(poly);
    mat_poly_struc *np = NULL;
    GEN_RAISE(mat__poly_alloc(nedge, &np, __FILE__, __LINE__));
    std::vector<mat_cont_struc> edges(poly + MAT_CONT_POLY_HDR_NUM, poly + MAT_CONT_POLY_HDR_NUM + nedge);
    int st = mat__poly_add_edges(&np, edges.data(), nedge);
    if (st == E_OK)
        st = mat__poly_close(np);
    double area = 0;
    if (st == E_OK && C_LEGAL_POLY(np))
        st = mat__poly_area(np, &area);
    if (st != E_OK || !C_LEGAL_POLY(np) || std::fabs(area) < 1.0) {
        mat__poly_free(np);
        return E_OK;
    }
    *np_p = np;
    return E_OK;
}

/* mat__cont_poly_flipped
 *     *flipped_p: 1 when the polygon's edges now run against its is_island (or
 *     no longer close into a polygon). */
int mat__cont_poly_flipped(const mat_poly_struc *poly, int *flipped_p)
{
    GEN_ASSERT(L_PTR (poly) && C_LEGAL_POLY_UNCHECKED (poly) && L_PTR(flipped_p), MAT_CONT_STATUS_ARG);
    mat_poly_struc *np = NULL;
    GEN_RAISE(closed_copy(poly, &np));
    *flipped_p = np == NULL || C_POLY_ISLAND(np) != C_POLY_ISLAND(poly);
    if (np)
        mat__poly_free(np);
    return E_OK;
}

/* The record indices of the polygon headers of a contour (a stand-alone polygon: 0). */
static std::vector<int> poly_headers(const mat_cont_struc *cont)
{
    std::vector<int> v;
    if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY) {
        v.push_back(0);
        return v;
    }
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont); i++)
        if (C_TYPE(&cont[i]) == MAT_CONT_TYPE_POLY) {
            v.push_back(i);
            i += C_POLY_NEDGE(&cont[i]) + 1;
        }
    return v;
}

static bool boxes_meet(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return a.x_min <= b.x_max && b.x_min <= a.x_max && a.y_min <= b.y_max && b.y_min <= a.y_max;
}

/* *touch_p: some new edge touches or enters the polygon at poly. */
static int edges_touch(const mat_cont_struc *cont, int poly, const mat_cont_struc *new_edges, int n_new,
                       int *touch_p)
{
    *touch_p = 0;
    mat_shape_struc ps{};
    ps.type = MAT_SHAPE_CONT;
    ps.s.cont = const_cast<mat_cont_struc *>(&cont[poly]);
    for (int k = 0; k < n_new && !*touch_p; k++) {
        mat_shape_struc es{};
        GEN_RAISE(mat__cont_edge_to_shape(&new_edges[k], &es));
        mat_dist_struc d{};
        GEN_RAISE(mat__dist_shapes(&es, &ps, &d, DIST_MODE_FULL));
        if (d.dist <= 0)
            *touch_p = 1;
    }
    return E_OK;
}

/* Limits of the polygons whose boxes meet the edited edges, and of the contour. */
static int edit_limits(mat_cont_struc *copy, int poly, const mat_cont_struc *old_edges, int n_old,
                       const mat_cont_struc *new_edges, int n_new)
{
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    for (int k = 0; k < n_old + n_new; k++) {
        mat_limits_struc l;
        GEN_RAISE(mat__trans_edge_limits(k < n_old ? &old_edges[k] : &new_edges[k - n_old], &l));
        mat__trans_limits_union(&l, &box);
    }
    std::vector<int> list = {poly};
    for (int p : poly_headers(copy))
        if (p != poly && boxes_meet(C_POLY_LIMITS(&copy[p]), box))
            list.push_back(p);
    GEN_ASSERT_QUIET((int)list.size() <= MAX_GATHER + 1, MAT_CONT_STATUS_GATHER);
    if (C_TYPE(&copy[0]) == MAT_CONT_TYPE_POLY)
        GEN_RAISE(mat__poly_calc_limits(copy));
    else
        GEN_RAISE(mat__cont_calc_limits(copy, list.data(), (int)list.size()));
    return E_OK;
}

/* An edited island: no hole may be left in the area it lost, and no other
 * polygon may touch its new edges. */
static int check_island(const mat_cont_struc *copy, int poly, const mat_poly_struc *new_isl,
                        const mat_poly_struc *island_copy, const mat_cont_struc *new_edges, int n_new)
{
    const std::vector<int> polys = poly_headers(copy);
    if (L_PTR(island_copy)) {
        cont_op ops[2] = {};
        ops[0].shape.type = ops[1].shape.type = MAT_SHAPE_CONT;
        ops[0].shape.s.cont = const_cast<mat_poly_struc *>(island_copy);
        ops[0].op = CONT_OP_UNION;
        ops[1].shape.s.cont = const_cast<mat_poly_struc *>(new_isl);
        ops[1].op = CONT_OP_DIFF;
        mat_cont_struc *lost = NULL;
        GEN_RAISE(mat__cop_contourize(ops, 2, NULL, &lost));
        int st = E_OK;
        if (L_PTR(lost) && C_LEGAL_CONT(lost) && C_HDR_NREC(lost) > MAT_CONT_CONT_HDR_NUM) {
            mat_shape_struc ls{};
            ls.type = MAT_SHAPE_CONT;
            ls.s.cont = lost;
            for (int p : polys) {
                if (p == poly || C_POLY_ISLAND(&copy[p]))
                    continue;
                mat_shape_struc hs{};
                hs.type = MAT_SHAPE_CONT;
                hs.s.cont = const_cast<mat_cont_struc *>(&copy[p]);
                mat_dist_struc d{};
                st = mat__dist_shapes(&hs, &ls, &d, DIST_MODE_FULL);
                if (st != E_OK)
                    break;
                if (d.dist < 0 && d.inclusion == MAT_DIST_INC_1_IN_2) {
                    st = MAT_CONT_STATUS_ILLEGAL;
                    break;
                }
            }
        }
        if (L_PTR(lost))
            mat__cont_free(lost);
        if (st == MAT_CONT_STATUS_ILLEGAL)
            return st;
        GEN_RAISE(st);
    }
    for (int p : polys) {
        if (p == poly)
            continue;
        int touch = 0;
        GEN_RAISE(edges_touch(copy, p, new_edges, n_new, &touch));
        if (touch)
            return MAT_CONT_STATUS_ILLEGAL;
    }
    return E_OK;
}

/* An edited hole: the holes within its box are gathered with it and merged
 * again by contourization; *copy_p is replaced by the result. */
static int check_hole(mat_cont_struc **copy_p, int poly, const mat_cont_struc *new_edges, int n_new)
{
    mat_cont_struc *copy = *copy_p;
    if (C_TYPE(&copy[0]) != MAT_CONT_TYPE_HDR)
        return E_OK;
    const std::vector<int> polys = poly_headers(copy);
    std::vector<int> gathered;
    for (int p : polys) {
        if (C_POLY_ISLAND(&copy[p]))
            continue;
        int rel = 0;
        GEN_RAISE(mat__cont_box_relation(&copy[p], &copy[poly], &rel));
        if (p == poly || rel == MAT_CONT_BOX_S_HOLDS_F)
            gathered.push_back(p);
    }
    if ((int)gathered.size() > MAX_GATHER)
        return MAT_CONT_STATUS_GATHER;
    for (int p : gathered) {
        if (p == poly)
            continue;
        int touch = 0;
        GEN_RAISE(edges_touch(copy, p, new_edges, n_new, &touch));
        if (touch)
            return MAT_CONT_STATUS_HOLE_TOUCH;
    }
    mat_cont_struc *base = NULL;
    GEN_RAISE(mat__cont_alloc(C_HDR_NREC(copy), &base, __FILE__, __LINE__));
    std::vector<mat_poly_struc *> isl;
    std::vector<cont_op> ops(1);
    int st = E_OK;
    for (int p : polys) {
        bool g = false;
        for (int q : gathered)
            g = g || q == p;
        if (!g) {
            st = mat__cont_add_poly(&copy[p], &base);
        } else {
            mat_poly_struc *h = NULL;
            st = mat__cont_dup(&copy[p], &h, __FILE__, __LINE__);
            if (st == E_OK) {
                isl.push_back(h);
                st = mat__poly_reverse(h);
            }
        }
        if (st != E_OK)
            break;
    }
    mat_cont_struc *res_cont = NULL;
    if (st == E_OK) {
        ops[0].shape.type = MAT_SHAPE_CONT;
        ops[0].shape.s.cont = base;
        ops[0].op = CONT_OP_UNION;
        for (mat_poly_struc *h : isl) {
            cont_op o{};
            o.shape.type = MAT_SHAPE_CONT;
            o.shape.s.cont = h;
            o.op = CONT_OP_DIFF;
            ops.push_back(o);
        }
        st = mat__cop_contourize(ops.data(), (int)ops.size(), NULL, &res_cont);
        if (st == E_OK && !L_PTR (res_cont)) {
            gen__log_report("INTERNAL", "(L_PTR (res_cont)) at %s %d\n", __FILE__, __LINE__);
            st = MAT_CONT_STATUS_ARG;
        }
    }
    for (mat_poly_struc *h : isl)
        mat__cont_free(h);
    mat__cont_free(base);
    GEN_RAISE(st);
    mat__cont_free(copy);
    *copy_p = res_cont;
    return E_OK;
}

static int validate_copy(mat_cont_struc **copy_p, int xs, int ys, int xe, int ye, const mat_poly_struc *island_copy,
                         const mat_cont_struc *old_edges, int n_old, const mat_cont_struc *new_edges, int n_new)
{
    mat_cont_struc *copy = *copy_p;
    int poly = -1;
    GEN_RAISE(mat__cont_find_edge_poly(copy, xs, ys, xe, ye, &poly));
    /* The boxes first: the crossing and distance tests below prune by them. */
    int st = edit_limits(copy, poly, old_edges, n_old, new_edges, n_new);
    if (st == MAT_CONT_STATUS_GATHER)
        return st;
    GEN_RAISE(st);
    char crossing = 0;
    GEN_RAISE(mat__sip_check(copy, &crossing));
    if (crossing)
        return MAT_CONT_STATUS_ILLEGAL;
    mat_poly_struc *np = NULL;
    GEN_RAISE(closed_copy(&copy[poly], &np));
    if (np == NULL || C_POLY_ISLAND(np) != C_POLY_ISLAND(&copy[poly])) {
        if (np)
            mat__poly_free(np);
        return MAT_CONT_STATUS_ILLEGAL;
    }
    if (C_POLY_ISLAND(&copy[poly]))
        st = check_island(copy, poly, np, island_copy, new_edges, n_new);
    else
        st = check_hole(copy_p, poly, new_edges, n_new);
    mat__poly_free(np);
    if (st >= MAT_CONT_STATUS_CORNER && st <= MAT_CONT_STATUS_OPPOSITE)
        return st;
    GEN_RAISE(st);
    return E_OK;
}

int mat__cont_edit_validate(mat_cont_struc **cont_p, mat_cont_struc *edited, int poly_ind,
                            const mat_poly_struc *island_copy, int xs, int ys, int xe, int ye,
                            const mat_cont_struc *old_edges, int n_old, const mat_cont_struc *new_edges, int n_new)
{
    int st = E_OK;
    if (!L_PTR(cont_p) || !L_PTR(*cont_p) || !C_LEGAL_CP(*cont_p) || !L_PTR(edited) || !C_LEGAL_CP(edited)) {
        gen__log_report("INTERNAL", "(C_LEGAL_CP(*cont_p)) at %s %d\n", __FILE__, __LINE__);
        st = MAT_CONT_STATUS_ARG;
    } else if (poly_ind < 0 || poly_ind >= nrec_of(edited) || !C_LEGAL_POLY(&edited[poly_ind])) {
        gen__log_report("INTERNAL", "(C_LEGAL_POLY(poly)) at %s %d\n", __FILE__, __LINE__);
        st = MAT_CONT_STATUS_ARG;
    } else if (n_old < 0 || n_old > 2 || n_new < 0 || n_new > 2 || (n_old > 0 && !L_PTR(old_edges)) ||
               (n_new > 0 && !L_PTR(new_edges))) {
        gen__log_report("INTERNAL", "(L_PTR (cont_op)) at %s %d\n", __FILE__, __LINE__);
        st = MAT_CONT_STATUS_ARG;
    }
    if (st == E_OK)
        st = validate_copy(&edited, xs, ys, xe, ye, island_copy, old_edges, n_old, new_edges, n_new);
    if (st != E_OK) {
        if (L_PTR(edited))
            mat__cont_free(edited);
        if (st < MAT_CONT_STATUS_CORNER || st > MAT_CONT_STATUS_OPPOSITE)
            GEN_TRACE();
        return st;
    }
    mat__cont_free(*cont_p);
    *cont_p = edited;
    return E_OK;
}

/* mat__cont_remove_corner
 *     Removes the corner: its two edges become one edge joining their far
 *     ends, and the result is checked as every edit is.
 * Returns 0, 19006 (cannot be removed), 19007 (the result would be illegal),
 * 19010 (fewer than 3 edges), 19012 (curves of opposite direction), 19001, or a
 * raised status; on any non-zero status *cont_p is unchanged. */
int mat__cont_remove_corner(mat_cont_struc **cont_p, const mat_cont_corner_struc *corner)
{
    GEN_ASSERT(L_PTR(cont_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR (*cont_p) && L_PTR (corner), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CP(*cont_p), MAT_CONT_STATUS_ARG);
    mat_cont_struc *cont = *cont_p;
    int kind = 0;
    GEN_RAISE(mat__cont_corner_kind(corner, &kind));
    GEN_ASSERT(corner->slot[0].rec > 0 && corner->slot[0].rec < nrec_of(cont) && corner->slot[1].rec > 0 &&
                   corner->slot[1].rec < nrec_of(cont) && corner->slot[0].rec != corner->slot[1].rec,
               MAT_CONT_STATUS_ARG);
    int poly = -1;
    GEN_RAISE(mat__cont_poly_of_record(cont, corner->slot[0].rec, &poly));
    if (C_POLY_NEDGE(&cont[poly]) < 3)
        return MAT_CONT_STATUS_FEW_EDGES;
    mat_cont_struc new_edge;
    int res = MAT_CONT_STATUS_CORNER;
    switch (kind) {
    case 3:
        GEN_RAISE(mat__cont_corner_merge_segs(cont, corner, &new_edge, &res));
        break;
    case 6:
    case 9:
        GEN_RAISE(mat__cont_corner_merge_seg_curve(cont, corner, &new_edge, &res));
        break;
    case 12:
        GEN_RAISE(mat__cont_corner_merge_curves(cont, corner, &new_edge, &res));
        break;
    default:
        MAT_FAIL("0", MAT_CONT_STATUS_ARG);
    }
    if (res != E_OK)
        return res;
    mat_poly_struc *island = NULL;
    if (C_POLY_ISLAND(&cont[poly]))
        GEN_RAISE(mat__cont_dup(&cont[poly], &island, __FILE__, __LINE__));
    mat_cont_struc *copy = NULL;
    int st = mat__cont_dup(cont, &copy, __FILE__, __LINE__);
    mat_point_struc ns{}, ne{};
    if (st == E_OK)
        st = mat__cont_corner_replace(copy, corner, &ns, &ne, &new_edge);
    if (st == E_OK)
        st = mat__cont_delete_record(copy, corner->slot[0].rec, NULL);
    const mat_cont_struc old_edges[2] = {corner->slot[0].edge, corner->slot[1].edge};
    if (st == E_OK) {
        st = mat__cont_edit_validate(cont_p, copy, poly, island, ns.x, ns.y, ne.x, ne.y, old_edges, 2, &new_edge, 1);
        copy = NULL;
    }
    if (copy)
        mat__cont_free(copy);
    if (island)
        mat__cont_free(island);
    if (st >= MAT_CONT_STATUS_CORNER && st <= MAT_CONT_STATUS_OPPOSITE)
        return st;
    GEN_RAISE(st);
    return E_OK;
}
