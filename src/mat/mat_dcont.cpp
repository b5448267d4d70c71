/* mat_dcont.cpp
 *     The indexed contour: every edge of a contour in island/hole form in
 *     doubles, with its box, its polygon and its number in the polygon, and above
 *     10 edges a bucket index over the edge boxes (cells of 65,536 units). Its
 *     use is the repair of holes that poke out of their island (or into another
 *     polygon) across a single edge: such holes are found by their crossings
 *     with the other polygons, and the contour is rebuilt through contourization
 *     with those holes subtracted. */
#include "mat.h"
#include "mat_ind_p.h"

#include <cstring>
#include <vector>

#define DCONT_LIST_SIZE 10 /* first room and growth of the index lists */
#define DCONT_IP_SIZE 4    /* room of the local intersection sets */
#define DCONT_TMP_NREC 300 /* first room of an island's temporary contour */

static bool is_inh(const mat_cont_struc *cont)
{
    return C_LEGAL_CONT(cont) && C_HDR_INH(cont);
}

/* mat__dcont_ind_init
 *     Clears the record. Returns 0, or 702000 for a bad pointer. */
int mat__dcont_ind_init(mat_dcont_ind_struc *dcont)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dcont ), MAT_DCONT_STATUS_ARG);
    // clang-format on
    std::memset(dcont, 0, sizeof(*dcont));
    return E_OK;
}

/* Fills one edge record from a contour edge; a curve is centre corrected. */
static int fill_edge(const mat_cont_struc *rec, mat_dcont_ind_edge_struc *de)
{
    de->pc = {0.0, 0.0};
    de->cw = 0;
    if (C_TYPE(rec) == MAT_CONT_TYPE_SEG) {
        de->type = MAT_SHAPE_SEG;
        de->ps = {(double)rec->e.seg.ps.x, (double)rec->e.seg.ps.y};
        de->pe = {(double)rec->e.seg.pe.x, (double)rec->e.seg.pe.y};
        return E_OK;
    }
    if (C_TYPE(rec) != MAT_CONT_TYPE_CURVE)
        MAT_FAIL("C_LEGAL_EDGE(edge)", MAT_DCONT_STATUS_ARG);
    const mat_curve_struc &c = rec->e.curve;
    mat_dcurve_struc dc = {{(double)c.ps.x, (double)c.ps.y}, {(double)c.pe.x, (double)c.pe.y},
                           {(double)c.pc.x, (double)c.pc.y}, c.flags & MAT_CURVE_CW};
    double r = 0;
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &r));
    de->type = MAT_SHAPE_CURVE;
    de->ps = dc.ps;
    de->pe = dc.pe;
    de->pc = dc.pc;
    de->cw = MAT_CURVE_IS_CW(c) ? 1 : 0;
    return E_OK;
}

/* mat__dcont_ind_set
 *     Loads the polygons of a contour in island/hole form, given by its polygon
 *     list, into a record (cleared first); a contour in another form leaves the
 *     record empty. Above 10 edges every edge is entered in a new bucket index
 *     under its box widened by one unit. On failure whatever was made stays in
 *     the record for mat__dcont_ind_free.
 * Returns 0, 702000 for a bad argument or a failed allocation, or a raised
 * status. */
int mat__dcont_ind_set(mat_cont_struc *cont, const mat_cont_poly_ref *poly_list, int npoly,
                       mat_dcont_ind_struc *dcont)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dcont ), MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR( cont ), MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CP( cont ), MAT_DCONT_STATUS_ARG);
    // clang-format on
    std::memset(dcont, 0, sizeof(*dcont));
    if (!is_inh(cont))
        return E_OK;
    GEN_ASSERT(npoly >= 0 && (npoly == 0 || L_PTR(poly_list)), MAT_DCONT_STATUS_ARG);
    std::vector<mat_poly_struc *> polys((size_t)npoly);
    std::vector<int> counts((size_t)npoly);
    int nedge = 0;
    for (int i = 0; i < npoly; i++) {
        GEN_RAISE(mat__cont_poly_get(cont, poly_list[i].rec_ind, &polys[(size_t)i]));
        GEN_RAISE(mat__poly_nedge(polys[(size_t)i], &counts[(size_t)i]));
        nedge += counts[(size_t)i];
    }
    dcont->npoly = npoly;
    dcont->nedge = nedge;
    dcont->edge = (mat_dcont_ind_edge_struc *)GEN_CALLOC(nedge > 0 ? nedge : 1, sizeof(mat_dcont_ind_edge_struc));
    GEN_ASSERT(L_PTR(dcont->edge), MAT_DCONT_STATUS_ARG);
    if (nedge > MAT_DCONT_INDEX_MIN) {
        GEN_RAISE(gen__2d_create(NULL, 0, NULL, &dcont->ind_id));
        GEN_RAISE(gen__2d_set_alloc(dcont->ind_id, nedge));
        GEN_RAISE(gen__sort_ind_list_init(&dcont->ind_list, DCONT_LIST_SIZE, DCONT_LIST_SIZE));
    }
    int nd = 0;
    for (int i = 0; i < npoly; i++) {
        for (int e = 0; e < counts[(size_t)i]; e++, nd++) {
            GEN_ASSERT(nd < dcont->nedge, MAT_DCONT_STATUS_ARG);
            mat_cont_struc *rec = NULL;
            GEN_RAISE(mat__poly_edge(polys[(size_t)i], e, &rec));
            mat_dcont_ind_edge_struc *de = &dcont->edge[nd];
            de->np = i;
            de->ne = e;
            GEN_RAISE(mat__trans_edge_limits(rec, &de->limits));
            GEN_RAISE(fill_edge(rec, de));
            if (dcont->ind_id != 0)
                GEN_RAISE(ind_add_box(dcont->ind_id, de->limits, nd));
        }
    }
    if (dcont->ind_id != 0)
        GEN_RAISE(gen__2d_sort(dcont->ind_id, 1));
    return E_OK;
}

/* mat__dcont_ind_free
 *     Releases the index with its query list and the edge array, then clears
 *     the record. Returns 0, 702000 for a bad pointer, or a raised status. */
int mat__dcont_ind_free(mat_dcont_ind_struc *dcont)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dcont ), MAT_DCONT_STATUS_ARG);
    // clang-format on
    int st = dcont->ind_id != 0 ? ind_release(dcont->ind_id, &dcont->ind_list) : E_OK;
    if (L_PTR(dcont->edge))
        GEN_FREE(dcont->edge);
    std::memset(dcont, 0, sizeof(*dcont));
    GEN_RAISE(st);
    return E_OK;
}

/* mat__dcont_ind_query
 *     The edges entered under cells that meet the cell box (x1, y1)-(x2, y2),
 *     unsorted, into list (emptied first), or into the record's own list when
 *     list is not a valid pointer; nothing happens without an index.
 * Returns 0, 702000 for a bad pointer, or a raised status. */
int mat__dcont_ind_query(mat_dcont_ind_struc *dcont, int x1, int y1, int x2, int y2, gen_ind_list_struc *list)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dcont ), MAT_DCONT_STATUS_ARG);
    // clang-format on
    if (dcont->ind_id == 0)
        return E_OK;
    GEN_RAISE(ind_query(dcont->ind_id, L_PTR(list) ? list : &dcont->ind_list, x1, y1, x2, y2));
    return E_OK;
}

/* mat__dcont_ind_query_box
 *     mat__dcont_ind_query for a box in coordinates. */
int mat__dcont_ind_query_box(mat_dcont_ind_struc *dcont, const mat_limits_struc *box, gen_ind_list_struc *list)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dcont ), MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR( box ), MAT_DCONT_STATUS_ARG);
    // clang-format on
    GEN_RAISE(mat__dcont_ind_query(dcont, ind_cell(box->x_min), ind_cell(box->y_min), ind_cell(box->x_max),
                                   ind_cell(box->y_max), list));
    return E_OK;
}

/* mat__dcont_ind_remove
 *     Takes edge i out of the index; nothing happens without an index.
 * Returns 0, 702000 for a bad argument, or a raised status. */
int mat__dcont_ind_remove(mat_dcont_ind_struc *dcont, int i)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dcont ), MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(i >= 0 && i < dcont->nedge, MAT_DCONT_STATUS_ARG);
    // clang-format on
    if (dcont->ind_id == 0)
        return E_OK;
    GEN_RAISE(gen__2d_remove(dcont->ind_id, i));
    return E_OK;
}

/* mat__dcont_candidates
 *     The edges of the other polygons that may meet the given edge, into resp
 *     (emptied first): those whose index cells meet the edge's box in the order
 *     found, or without an index every edge of another polygon.
 * Returns 0, 702000 for a bad pointer, or a raised status. */
int mat__dcont_candidates(mat_dcont_ind_struc *dcont, const mat_dcont_ind_edge_struc *dedge,
                          gen_ind_list_struc *resp)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dcont ), MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR( dedge ), MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR( resp ), MAT_DCONT_STATUS_ARG);
    // clang-format on
    GEN_RAISE(gen__sort_ind_list_reset(resp));
    if (dcont->ind_id == 0) {
        for (int i = 0; i < dcont->nedge; i++)
            if (dcont->edge[i].np != dedge->np)
                GEN_RAISE(gen__sort_ind_list_add(resp, i));
        return E_OK;
    }
    GEN_RAISE(mat__dcont_ind_query_box(dcont, &dedge->limits, NULL));
    for (int k = 0; k < dcont->ind_list.num; k++) {
        int i = dcont->ind_list.ind[k];
        if (i >= 0 && i < dcont->nedge && dcont->edge[i].np != dedge->np)
            GEN_RAISE(gen__sort_ind_list_add(resp, i));
    }
    return E_OK;
}

static mat_dseg_struc edge_dseg(const mat_dcont_ind_edge_struc *de)
{
    return {de->ps, de->pe};
}

static mat_dcurve_struc edge_dcurve(const mat_dcont_ind_edge_struc *de)
{
    return {de->ps, de->pe, de->pc, de->cw ? MAT_CURVE_CW : 0u};
}

/* mat__dcont_edge_int
 *     The points where two edge records meet into ip (appended when append is
 *     set). Boxes apart both in x and in y give no point; otherwise the pair
 *     goes to the double-precision intersection of its types.
 * Returns 0, 702000 for a bad pointer, or a raised status. */
int mat__dcont_edge_int(const mat_dcont_ind_edge_struc *de1, const mat_dcont_ind_edge_struc *de2, mat_ip_struc *ip,
                        int append)
{
    // clang-format off
    GEN_ASSERT(L_PTR( de1 ), MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR( de2 ), MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR( ip ), MAT_DCONT_STATUS_ARG);
    // clang-format on
    const mat_limits_struc &a = de1->limits, &b = de2->limits;
    bool apart_x = a.x_max < b.x_min || b.x_max < a.x_min;
    bool apart_y = a.y_max < b.y_min || b.y_max < a.y_min;
    if ((apart_x && apart_y) || (de1->type != MAT_SHAPE_SEG && de1->type != MAT_SHAPE_CURVE) ||
        (de2->type != MAT_SHAPE_SEG && de2->type != MAT_SHAPE_CURVE)) {
        if (!append)
            ip->num = 0;
        return E_OK;
    }
    if (de1->type == MAT_SHAPE_SEG && de2->type == MAT_SHAPE_SEG) {
        mat_dseg_struc s1 = edge_dseg(de1), s2 = edge_dseg(de2);
        GEN_RAISE(mat__int_dseg_dseg(&s1, &s2, ip, append));
    } else if (de1->type == MAT_SHAPE_SEG || de2->type == MAT_SHAPE_SEG) {
        const mat_dcont_ind_edge_struc *ds = de1->type == MAT_SHAPE_SEG ? de1 : de2;
        const mat_dcont_ind_edge_struc *dc = de1->type == MAT_SHAPE_SEG ? de2 : de1;
        mat_dseg_struc s = edge_dseg(ds);
        mat_dcurve_struc c = edge_dcurve(dc);
        GEN_RAISE(mat__int_dseg_dcurve(&s, &c, ip, append));
    } else {
        mat_dcurve_struc c1 = edge_dcurve(de1), c2 = edge_dcurve(de2);
        GEN_RAISE(mat__int_dcurve_dcurve(&c1, &c2, ip, append));
    }
    return E_OK;
}

/* Runs work with a fresh index list and a small intersection set, both
 * released afterwards. */
template <typename F> static int with_work_lists(F work)
{
    gen_ind_list_struc list;
    std::memset(&list, 0, sizeof list);
    GEN_RAISE(gen__sort_ind_list_init(&list, DCONT_LIST_SIZE, DCONT_LIST_SIZE));
    mat_ip_struc ip;
    std::memset(&ip, 0, sizeof ip);
    int st = mat__int_init(&ip, DCONT_IP_SIZE);
    if (st == E_OK) {
        st = work(&list, &ip);
        mat__int_free(&ip);
    }
    gen__sort_ind_list_free(&list);
    GEN_RAISE(st);
    return E_OK;
}

/* The crossing walk of one polygon. */
static int walk_crossings(mat_dcont_ind_struc *dcont, int nd_start, int np_check, gen_ind_list_struc *ind_list,
                          mat_ip_struc *ip, gen_ind_list_struc *cand, mat_ip_struc *local)
{
    for (int nd = nd_start; nd < dcont->nedge && dcont->edge[nd].np == np_check; nd++) {
        GEN_RAISE(mat__dcont_candidates(dcont, &dcont->edge[nd], cand));
        for (int k = 0; k < cand->num; k++) {
            int c = cand->ind[k];
            GEN_RAISE(mat__dcont_edge_int(&dcont->edge[nd], &dcont->edge[c], local, 0));
            for (int p = 0; p < local->num; p++) {
                GEN_RAISE(gen__sort_ind_list_add(ind_list, c));
                GEN_RAISE(mat__int_add_point(ip, local->pt[p].x, local->pt[p].y, local->dpt[p].x, local->dpt[p].y));
            }
        }
    }
    return E_OK;
}

/* mat__dcont_poly_crossings
 *     Every point where polygon np_check meets another polygon into ip, and for
 *     each the number of the other polygon's edge into ind_list (both emptied
 *     first), in the order of np_check's edges.
 * Returns 0, 702000 for a bad argument, 16001 or 16004 when the set cannot
 * grow, or a raised status. */
int mat__dcont_poly_crossings(mat_dcont_ind_struc *dcont, int npoly, int np_check, gen_ind_list_struc *ind_list,
                              mat_ip_struc *ip)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dcont ), MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR( ind_list ), MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR( ip ), MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(ind_list->magic == IND_LIST_MAGIC, MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(ip->magic == IP_MAGIC, MAT_DCONT_STATUS_ARG);
    // clang-format on
    GEN_RAISE(gen__sort_ind_list_reset(ind_list));
    ip->num = 0;
    if (npoly == 0)
        return E_OK;
    GEN_ASSERT(np_check >= 0 && np_check < npoly, MAT_DCONT_STATUS_ARG);
    int nd_start = -1;
    for (int nd = 0; nd < dcont->nedge && nd_start < 0; nd++)
        if (dcont->edge[nd].np == np_check)
            nd_start = nd;
    GEN_ASSERT(nd_start >= 0, MAT_DCONT_STATUS_ARG);
    GEN_RAISE(with_work_lists([&](gen_ind_list_struc *cand, mat_ip_struc *local) {
        return walk_crossings(dcont, nd_start, np_check, ind_list, ip, cand, local);
    }));
    return E_OK;
}

/* The holes of the list that cross a single edge of another polygon, with
 * working lists made by the caller. */
static int find_bad_holes(mat_dcont_ind_struc *dcont, const mat_cont_poly_ref *poly_list, int npoly,
                          gen_ind_list_struc *ind_list, gen_ind_list_struc *edges, mat_ip_struc *ip)
{
    for (int i = 0; i < npoly; i++) {
        if (poly_list[i].is_island)
            continue;
        GEN_RAISE(mat__dcont_poly_crossings(dcont, npoly, i, edges, ip));
        if (ip->num != 2)
            continue;
        int nd1 = edges->ind[0], nd2 = edges->ind[1];
        GEN_ASSERT(nd1 >= 0 && nd1 < dcont->nedge, MAT_DCONT_STATUS_ARG);
        GEN_ASSERT(nd2 >= 0 && nd2 < dcont->nedge, MAT_DCONT_STATUS_ARG);
        /* two points on one edge; a hole corner resting on the edge gives the
         * same point twice and only touches it */
        if (dcont->edge[nd1].np == dcont->edge[nd2].np && dcont->edge[nd1].ne == dcont->edge[nd2].ne &&
            !PT_EQ_INT(ip->pt[0], ip->pt[1]))
            GEN_RAISE(gen__sort_ind_list_add(ind_list, i));
    }
    return E_OK;
}

/* mat__dcont_bad_holes
 *     The polygon numbers of the holes that meet other polygons in exactly two
 *     distinct points, both on one edge, into ind_list (emptied first).
 * Returns 0, 702000 for a bad argument, or a raised status. */
int mat__dcont_bad_holes(mat_cont_struc *cont, mat_dcont_ind_struc *dcont, const mat_cont_poly_ref *poly_list,
                         int npoly, gen_ind_list_struc *ind_list)
{
    // clang-format off
    GEN_ASSERT(L_PTR( cont ), MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR( dcont ), MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR( poly_list ) || npoly == 0, MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR( ind_list ), MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(ind_list->magic == IND_LIST_MAGIC, MAT_DCONT_STATUS_ARG);
    // clang-format on
    GEN_RAISE(gen__sort_ind_list_reset(ind_list));
    GEN_RAISE(with_work_lists([&](gen_ind_list_struc *edges, mat_ip_struc *ip) {
        return find_bad_holes(dcont, poly_list, npoly, ind_list, edges, ip);
    }));
    return E_OK;
}

static bool in_list(const gen_ind_list_struc *list, int value)
{
    for (int k = 0; k < list->num; k++)
        if (list->ind[k] == value)
            return true;
    return false;
}

/* The contourization list of the rebuild: each island with its good holes as
 * a union, then every bad hole, reversed into an island, subtracted. The
 * temporary contours and hole copies made go to the caller's vectors. */
static int rebuild_ops(mat_cont_struc *cont, const mat_cont_poly_ref *poly_list, int npoly,
                       const gen_ind_list_struc *ind_list, cont_op *ops, int *nops_p, mat_cont_struc **bad_hole,
                       int *nbad_p, std::vector<mat_cont_struc *> &tmps)
{
    mat_cont_struc *tmp_cont = NULL;
    int nops = 0, nbad = 0;
    auto close_tmp = [&]() -> int {
        if (tmp_cont == NULL)
            return E_OK;
        GEN_ASSERT(C_LEGAL_CONT(tmp_cont), MAT_DCONT_STATUS_ARG);
        ops[nops].shape.type = MAT_SHAPE_CONT;
        ops[nops].shape.s.cont = tmp_cont;
        ops[nops].op = CONT_OP_UNION;
        nops++;
        tmp_cont = NULL;
        return E_OK;
    };
    for (int i = 0; i < npoly; i++) {
        mat_poly_struc *poly = NULL;
        GEN_RAISE(mat__cont_poly_get(cont, poly_list[i].rec_ind, &poly));
        if (poly_list[i].is_island) {
            GEN_RAISE(close_tmp());
            GEN_RAISE(mat__cont_alloc(DCONT_TMP_NREC, &tmp_cont, __FILE__, __LINE__));
            tmps.push_back(tmp_cont);
            GEN_RAISE(mat__cont_add_poly(poly, &tmp_cont));
            tmps.back() = tmp_cont;
        } else if (in_list(ind_list, i)) {
            GEN_ASSERT(nbad < ind_list->num, MAT_CONT_STATUS_ARG);
            GEN_RAISE(mat__cont_dup(poly, &bad_hole[nbad], __FILE__, __LINE__));
            nbad++;
            *nbad_p = nbad;
        } else if (tmp_cont != NULL) {
            GEN_RAISE(mat__cont_add_poly(poly, &tmp_cont));
            tmps.back() = tmp_cont;
        }
    }
    GEN_RAISE(close_tmp());
    for (int k = 0; k < nbad; k++) {
        GEN_RAISE(mat__poly_reverse(bad_hole[k]));
        ops[nops].shape.type = MAT_SHAPE_CONT;
        ops[nops].shape.s.cont = bad_hole[k];
        ops[nops].op = CONT_OP_DIFF;
        nops++;
    }
    *nops_p = nops;
    return E_OK;
}

/* mat__dcont_ind_rebuild
 *     A new contour made by contourization of every island with its holes,
 *     less the holes named in ind_list (polygon numbers); *out_cont_p is null
 *     when the list is empty.
 * Returns 0, 19001 for a bad argument or a failed allocation, 702000 for a
 * list that is not initialised, or a raised status. */
int mat__dcont_ind_rebuild(mat_cont_struc *cont, const mat_cont_poly_ref *poly_list, int npoly,
                       const gen_ind_list_struc *ind_list, mat_cont_struc **out_cont_p)
{
    // clang-format off
    GEN_ASSERT(L_PTR( cont ), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR( poly_list ), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR( ind_list ), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(ind_list->magic == IND_LIST_MAGIC, MAT_DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR( out_cont_p ), MAT_CONT_STATUS_ARG);
    // clang-format on
    *out_cont_p = NULL;
    if (ind_list->num == 0)
        return E_OK;
    int nisl = 0;
    for (int i = 0; i < npoly; i++)
        nisl += poly_list[i].is_island ? 1 : 0;
    cont_op *cont_op = (struct cont_op *)GEN_CALLOC(ind_list->num + nisl, sizeof(struct cont_op));
    GEN_ASSERT(L_PTR(cont_op), MAT_CONT_STATUS_ARG);
    mat_cont_struc **bad_hole = (mat_cont_struc **)GEN_CALLOC(ind_list->num, sizeof(mat_cont_struc *));
    if (!L_PTR(bad_hole)) {
        GEN_FREE(cont_op);
        GEN_ASSERT(L_PTR(bad_hole), MAT_CONT_STATUS_ARG);
    }
    std::vector<mat_cont_struc *> tmps;
    int nops = 0, nbad = 0;
    mat_cont_struc *result = NULL;
    int st = rebuild_ops(cont, poly_list, npoly, ind_list, cont_op, &nops, bad_hole, &nbad, tmps);
    if (st == E_OK && nops > 0) {
        cop_setup setup;
        st = mat__cop_setup_init(&setup);
        if (st == E_OK)
            st = mat__cop_contourize(cont_op, nops, &setup, &result);
    }
    for (mat_cont_struc *t : tmps)
        mat__cont_free(t);
    for (int k = 0; k < nbad; k++)
        mat__cont_free(bad_hole[k]);
    GEN_FREE(bad_hole);
    GEN_FREE(cont_op);
    if (st != E_OK) {
        mat__cont_free(result);
        GEN_RAISE(st);
    }
    *out_cont_p = result;
    return E_OK;
}

/* The repair on a loaded indexed contour. */
static int repair(mat_cont_struc **cont_p, const mat_cont_poly_ref *poly_list, int npoly, mat_dcont_ind_struc *dcont,
                  gen_ind_list_struc *bad)
{
    GEN_RAISE(mat__dcont_ind_set(*cont_p, poly_list, npoly, dcont));
    GEN_RAISE(mat__dcont_bad_holes(*cont_p, dcont, poly_list, npoly, bad));
    if (bad->num == 0)
        return E_OK;
    mat_cont_struc *rebuilt = NULL;
    GEN_RAISE(mat__dcont_ind_rebuild(*cont_p, poly_list, npoly, bad, &rebuilt));
    if (rebuilt == NULL)
        return E_OK;
    int st = mat__cont_to_inh(&rebuilt);
    if (st != E_OK) {
        mat__cont_free(rebuilt);
        GEN_RAISE(st);
    }
    mat__cont_free(*cont_p);
    *cont_p = rebuilt;
    return E_OK;
}

/* mat__dcont_fix_crossings
 *     Rebuilds a contour in island/hole form whose holes cross a single edge of
 *     another polygon, with those holes subtracted; the caller's pointer then
 *     names the new contour and the old one is freed. Otherwise, and on any
 *     failure, the contour is left as it was.
 * Returns 0, 19001 for a contour that is missing or not in island/hole form,
 * or a raised status. */
int mat__dcont_fix_crossings(mat_cont_struc **cont_p)
{
    if (!L_PTR(cont_p) || !L_PTR(*cont_p))
        MAT_FAIL("L_PTR( *cont_p )", MAT_CONT_STATUS_ARG);
    if (!C_LEGAL_CP(*cont_p))
        MAT_FAIL("C_LEGAL_CP( *cont_p )", MAT_CONT_STATUS_ARG);
    if (!is_inh(*cont_p))
        MAT_FAIL("C_HDR_INH( *cont_p )", MAT_CONT_STATUS_ARG);
    mat_cont_poly_ref *poly_list = NULL;
    int npoly = 0;
    GEN_RAISE(mat__cont_poly_list(*cont_p, &poly_list, &npoly));
    mat_dcont_ind_struc dcont;
    mat__dcont_ind_init(&dcont);
    gen_ind_list_struc bad;
    std::memset(&bad, 0, sizeof bad);
    int st = gen__sort_ind_list_init(&bad, DCONT_LIST_SIZE, DCONT_LIST_SIZE);
    if (st == E_OK)
        st = repair(cont_p, poly_list, npoly, &dcont, &bad);
    mat__dcont_ind_free(&dcont);
    if (bad.magic == IND_LIST_MAGIC)
        gen__sort_ind_list_free(&bad);
    if (L_PTR(poly_list))
        GEN_FREE(poly_list);
    GEN_RAISE(st);
    return E_OK;
}
