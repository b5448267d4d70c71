/* mat_pat_cut.cpp
 *     Shapes at the border of a pattern-filled island: crossing shapes are
 *     united, intersected with the island and returned as contour shapes of
 *     simple polygons; lines of partly kept copies are clipped where their
 *     centre line leaves the island shrunk by the line's clearance. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <vector>

#define P_ARG 25002

// Unites the cut shapes, intersects the union with the island, and appends the result to fill as
// contour shapes, one per polygon of each resulting island's partition. fill may be reallocated,
// so its pointer and capacity are written back on every path after the argument checks. *c_shape_p
// is written only on success. c_shape must be below n_alloc on entry.
int mat__pat_cut_shapes(const mat_cont_struc *cont, mat_shape_struc **fill_shape_p, int *c_shape_p, int *n_alloc_p,
                        const mat_shape_struc *cut_shape, int n_cut)
{
    GEN_ASSERT(L_PTR(fill_shape_p), P_ARG);
    GEN_ASSERT(L_PTR(cut_shape) || n_cut == 0, P_ARG);
    GEN_ASSERT(L_PTR(c_shape_p), P_ARG);
    GEN_ASSERT(L_PTR(n_alloc_p), P_ARG);
    const int c_shape = *c_shape_p, n_alloc = *n_alloc_p;
    // clang-format off
    GEN_ASSERT(c_shape>=0 && c_shape<n_alloc, P_ARG);
    // clang-format on
    if (n_cut <= 0)
        return E_OK;
    // Holds the n_cut union operands plus the island as a final operand.
    cont_op *cont_op1 = (cont_op *)GEN_CALLOC(n_cut + 1, sizeof(cont_op));
    GEN_ASSERT(L_PTR(cont_op1), P_ARG);
    int j = 0;
    for (int i = 0; i < n_cut; i++) {
        cont_op1[i].shape = cut_shape[i];
        cont_op1[i].op = CONT_OP_UNION;
        /* no two shapes share an exact boundary */
        mat_shape_struc &s = cont_op1[i].shape;
        // Lines grow their width field by 2j and circles their radius by j, with j counting only
        // these two types and wrapping at 50. The third such shape grows by 4 or 2; other shape
        // types are copied unchanged.
        if (s.type == MAT_SHAPE_LINE) {
            s.s.line.w += 2 * j;
            j++;
        } else if (s.type == MAT_SHAPE_CIRCLE) {
            s.s.circle.r += j;
            j++;
        }
        if (j == 50)
            j = 0;
    }
    cont_op1[n_cut].shape.type = MAT_SHAPE_CONT;
    cont_op1[n_cut].shape.s.cont = (mat_cont_struc *)cont;
    // The island is the last operand, with CONT_OP_INTERSECT.
    cont_op1[n_cut].op = CONT_OP_INTERSECT;
    mat_cont_struc *res = NULL;
    mat_shape_struc *fill = *fill_shape_p;
    int n = c_shape, alloc = n_alloc;
    int st = mat__cop_contourize(cont_op1, n_cut + 1, NULL, &res);
    GEN_FREE(cont_op1);
    // A result with only header records adds nothing and still returns E_OK.
    if (st == E_OK && L_PTR(res) && C_HDR_NREC(res) > MAT_CONT_CONT_HDR_NUM) {
        st = mat__cont_to_inh(&res);
        int nisl = 0;
        if (st == E_OK)
            st = mat__cont_nisl(res, &nisl);
        for (int k = 0; k < nisl && st == E_OK; k++) {
            mat_cont_struc *isl = NULL;
            st = mat__cont_get_island(res, k, &isl);
            if (st != E_OK)
                break;
            mat_fill_poly_list list = {};
            st = mat__fill_partition(isl, 0, 0, &list);
            // Grows the array to hold this island's polygons plus 100 spare slots. The >= test
            // keeps at least one slot free afterwards.
            if (st == E_OK && list.num + n >= alloc) {
                const int want = list.num + n + 100;
                mat_shape_struc *nf = (mat_shape_struc *)GEN_REALLOC(fill, sizeof(mat_shape_struc) * (size_t)want);
                if (L_PTR(nf)) {
                    fill = nf;
                    alloc = want;
                } else if (!GEN_CHECK(L_PTR(nf))) {
                    st = P_ARG;
                }
            }
            // On success the polygons now belong to fill, and the list is released with flag 0. On
            // failure, if the partition set the list up, it is released with flag 1.
            if (st == E_OK) {
                for (int i = 0; i < list.num; i++) {
                    fill[n] = mat_shape_struc{};
                    fill[n].type = MAT_SHAPE_CONT;
                    fill[n].s.cont = list.polys[i];
                    n++;
                }
                mat__fill_poly_list_free(&list, 0);
            } else if (list.magic == PL_MAGIC) {
                mat__fill_poly_list_free(&list, 1);
            }
            mat__cont_free(isl);
        }
    }
    if (L_PTR(res))
        mat__cont_free(res);
    *fill_shape_p = fill;
    *n_alloc_p = alloc;
    // Contours appended by this call are freed, while the first c_shape entries stay; the count is
    // not updated.
    if (st != E_OK) {
        GEN_TRACE();
        for (int i = c_shape; i < n; i++)
            mat__cont_free(fill[i].s.cont);
        return P_ARG;
    }
    *c_shape_p = n;
    return E_OK;
}

// Orders lines so that copies of one infinite line sit together: by cap, then radius, then
// direction vector. Last comes the cross product of the start point with the direction, which is
// the same for every point on one line. Starts (0,0) and (5,0) with direction (10,0) both give 0,
// while start (0,3) gives -30. Values within 2 compare equal.
int mat__pat_line_cmp(const mat_shape_struc *a, const mat_shape_struc *b)
{
    const mat_line_struc &la = a->s.line, &lb = b->s.line;
    if (MAT_W_CAP(la.w) != MAT_W_CAP(lb.w))
        return MAT_W_CAP(la.w) < MAT_W_CAP(lb.w) ? -1 : 1;
    if (MAT_W_R(la.w) != MAT_W_R(lb.w))
        return MAT_W_R(la.w) < MAT_W_R(lb.w) ? -1 : 1;
    const int64_t ax = (int64_t)la.seg.pe.x - la.seg.ps.x, ay = (int64_t)la.seg.pe.y - la.seg.ps.y;
    const int64_t bx = (int64_t)lb.seg.pe.x - lb.seg.ps.x, by = (int64_t)lb.seg.pe.y - lb.seg.ps.y;
    if (ax != bx)
        return ax < bx ? -1 : 1;
    if (ay != by)
        return ay < by ? -1 : 1;
    const double va = (double)la.seg.ps.x * ay - (double)la.seg.ps.y * ax;
    const double vb = (double)lb.seg.ps.x * by - (double)lb.seg.ps.y * bx;
    if (std::fabs(va - vb) <= 2)
        return 0;
    return va < vb ? -1 : 1;
}

// The distance the centre line must keep from the island edge: the radius, or for square caps the
// radius times sqrt 2 truncated, so 14 for a radius of 10.
static int line_clearance(const mat_shape_struc *l)
{
    const int r = MAT_W_R(l->s.line.w);
    return MAT_W_CAP(l->s.line.w) == MAT_CAP_SQUARE ? (int)(r * std::sqrt(2.0)) : r;
}

// Pieces of length 1.5 or less are dropped; the rest keep the source line's width.
static int add_piece(const mat_shape_struc *line, const mat_point_struc &a, const mat_point_struc &b, int block,
                     mat_pat_sa_struc *lines_p)
{
    if (std::hypot((double)b.x - a.x, (double)b.y - a.y) + 0.5 <= 2)
        return E_OK;
    mat_shape_struc s{};
    s.type = MAT_SHAPE_LINE;
    s.s.line.seg = {a, b};
    s.s.line.w = line->s.line.w;
    GEN_RAISE(mat__pat_sa_add(lines_p, &s, block));
    return E_OK;
}

// Keeps the parts of one line that lie inside cont, given the crossings pt along it and whether
// its start is in or out. With no crossings, or an undefined relation, the line is kept whole only
// when both ends are in cont.
int mat__pat_line_clip(const mat_shape_struc *line, int rel, const mat_cont_struc *cont, int num_pt,
                       const mat_point_struc *pt, mat_pat_sa_struc *lines_p)
{
    GEN_ASSERT(L_PTR(lines_p), P_ARG);
    GEN_ASSERT(L_PTR(pt) || num_pt == 0, P_ARG);
    GEN_ASSERT(L_PTR(cont)&&C_LEGAL_CONT(cont), P_ARG);
    GEN_ASSERT(L_PTR(lines_p->s), P_ARG);
    // clang-format off
    GEN_ASSERT(num_pt>=0, P_ARG);
    // clang-format on
    const mat_point_struc A = line->s.line.seg.ps, B = line->s.line.seg.pe;
    const int block = num_pt + 100;
    if (num_pt == 0 || rel == MAT_INT_INOUT_UNDEF) {
        int ina = 0, inb = 0;
        GEN_RAISE(mat__query_point_in_cont(cont, &A, &ina));
        GEN_RAISE(mat__query_point_in_cont(cont, &B, &inb));
        if (ina && inb)
            GEN_RAISE(mat__pat_sa_add(lines_p, line, block));
        return E_OK;
    }
    GEN_ASSERT((rel == MAT_INT_INOUT_OUT ) || (rel == MAT_INT_INOUT_IN ), P_ARG);
    bool inside = rel == MAT_INT_INOUT_IN;
    std::vector<mat_point_struc> p;
    p.reserve((size_t)num_pt + 2);
    p.push_back(A);
    int first = 0;
    // When the first crossing is within 1.5 of A, the state after it comes from the midpoint of
    // that crossing and the next point. inside is set to the opposite, so the toggle after the
    // short A-P1 piece, which add_piece drops, leaves the midpoint's state.
    if (std::hypot((double)pt[0].x - A.x, (double)pt[0].y - A.y) + 0.5 < 2) {
        const mat_point_struc nxt = num_pt > 1 ? pt[1] : B;
        const mat_point_struc mid = {(int)(((int64_t)pt[0].x + nxt.x) / 2), (int)(((int64_t)pt[0].y + nxt.y) / 2)};
        int in_mid = 0;
        GEN_RAISE(mat__query_point_in_cont(cont, &mid, &in_mid));
        /* the piece A-P1 is nothing: the state after P1 is the midpoint's */
        inside = !in_mid;
        p.push_back(pt[0]);
        first = 1;
        (void)first;
    } else {
        p.push_back(pt[0]);
    }
    for (int i = 1; i < num_pt; i++)
        p.push_back(pt[i]);
    p.push_back(B);
    /* pieces p[k]-p[k+1] alternate, the first inside when A is inside */
    for (size_t k = 0; k + 1 < p.size(); k++) {
        if (inside)
            GEN_RAISE(add_piece(line, p[k], p[k + 1], block, lines_p));
        inside = !inside;
    }
    return E_OK;
}

// Clips each line to the island shrunk by that line's clearance and adds the kept pieces to
// lines_p. la is sorted in place first, so lines with the same cap and radius are adjacent. The
// shrunk island is rebuilt only when the clearance changes.
int mat__pat_lines_clip(mat_pat_sa_struc *la, const mat_cont_struc *cont, mat_pat_sa_struc *lines_p)
{
    GEN_ASSERT(L_PTR(la), P_ARG);
    GEN_ASSERT(L_PTR(cont)&&C_LEGAL_CONT(cont), P_ARG);
    GEN_ASSERT(L_PTR(lines_p), P_ARG);
    if (la->n == 0)
        return E_OK;
    GEN_ASSERT(L_PTR(la->s), P_ARG);
    for (int i = 0; i < la->n; i++)
        GEN_ASSERT(la->s[i].type == MAT_SHAPE_LINE, P_ARG);
    mat_ip_struc ip{};
    GEN_RAISE(mat__int_init(&ip, 10));
    std::stable_sort(la->s, la->s + la->n,
                     [](const mat_shape_struc &a, const mat_shape_struc &b) { return mat__pat_line_cmp(&a, &b) < 0; });
    mat_cont_struc *shrunk = NULL;
    int cur_c = -1, st = E_OK;
    for (int i = 0; i < la->n && st == E_OK; i++) {
        const int c = line_clearance(&la->s[i]);
        if (c != cur_c || shrunk == NULL) {
            if (shrunk)
                mat__cont_free(shrunk);
            shrunk = NULL;
            st = mat__cont_dup(cont, &shrunk, __FILE__, __LINE__);
            unsigned char ok = 0;
            if (st == E_OK && c > 0)
                st = mat__cont_resize(&shrunk, -c, &ok);
            cur_c = c;
            if (st != E_OK)
                break;
        }
        // A shrink that leaves only header records drops the line.
        if (!L_PTR(shrunk) || !C_LEGAL_CONT(shrunk) || C_HDR_NREC(shrunk) <= MAT_CONT_CONT_HDR_NUM)
            continue; /* nothing of the island is left for this clearance */
        int code = MAT_INT_INOUT_UNDEF;
        // The crossings go into ip, which is reused for every line.
        st = mat__int_seg_cont(&la->s[i].s.line.seg, shrunk, 0, MAT_INT_INOUT, -1, &ip, &code);
        if (st == E_OK)
            st = mat__pat_line_clip(&la->s[i], code, shrunk, ip.num, ip.pt, lines_p);
    }
    if (shrunk)
        mat__cont_free(shrunk);
    mat__int_free(&ip);
    GEN_RAISE(st);
    return E_OK;
}
