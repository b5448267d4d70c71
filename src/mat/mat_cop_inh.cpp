/* mat_cop_inh.cpp
 *     The islands-with-holes pre-pass of the merge pipeline: a shape subtracted
 *     from an indexed islands-with-holes contour contourizes only the holes near
 *     it; the preserved copy of the first contour, handed back when the pass
 *     fails; and the release of a cont_op array that owns its contours. */
#include "mat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

mat_cont_struc *g_preserve = NULL; /* the preserved copy */
int g_preserve_alloc = 0;
int g_preserve_step = 1000;
int g_preserved = 0;
int g_restored = 0;
gen_ind_list_struc g_inh_list = {}; /* holes near the shape */

} // namespace

/* mat__cop_preserve
 *     Keeps a copy of a contour or checked polygon, to be handed back by
 *     mat__cop_restore. A contour's copy owns no grid index.
 * Returns 0, 19001 for a bad argument or 21002. */
int mat__cop_preserve(const mat_cont_struc *cont)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(cont) || C_LEGAL_POLY(cont), MAT_CONT_STATUS_ARG);
    int n = 0;
    if (C_LEGAL_POLY(cont)) {
        GEN_RAISE(mat__poly_nedge(cont, &n));
        n += MAT_CONT_POLY_HDR_NUM;
    } else {
        GEN_RAISE(mat__cont_nrec(cont, &n));
    }
    bool grew = false;
    if (n > g_preserve_alloc) {
        int alloc = g_preserve_step + n;
        mat_cont_struc *new_preserve = (mat_cont_struc *)GEN_REALLOC(g_preserve, sizeof(mat_cont_struc) * alloc);
        GEN_ASSERT(L_PTR(new_preserve), MAT_COP_STATUS_ALLOC);
        g_preserve = new_preserve;
        g_preserve_alloc = alloc;
        g_preserve_step = 10000;
        grew = true;
    }
    std::memcpy(g_preserve, cont, sizeof(mat_cont_struc) * n);
    int nalloc = grew ? g_preserve_alloc : n;
    if (C_LEGAL_CONT(g_preserve)) {
        C_HDR_HIND(g_preserve) = NO_HOLE_IND;
        g_preserve[0].e.hdr.nalloc = nalloc;
    } else {
        g_preserve[0].e.poly.nalloc = nalloc;
    }
    g_preserved = 1;
    return E_OK;
}

/* mat__cop_restore
 *     When a copy is held, frees the contour at *cont_p and puts a duplicate of
 *     the copy in its place. Returns 0 or the duplicate's status. */
int mat__cop_restore(mat_cont_struc **cont_p)
{
    if (!g_preserved)
        return E_OK;
    GEN_ASSERT(L_PTR(cont_p), MAT_COP_STATUS_ARG);
    mat_cont_struc *dup = NULL;
    GEN_RAISE(mat__cont_dup(g_preserve, &dup, __FILE__, __LINE__));
    if (L_PTR(*cont_p))
        mat__cont_free(*cont_p);
    *cont_p = dup;
    g_preserved = 0;
    g_restored = 1;
    return E_OK;
}

/* mat__cop_restored
 *     1 when the last restore handed the copy back since the flag was cleared;
 *     with clear, the flag is cleared. */
int mat__cop_restored(int clear)
{
    int r = g_restored;
    if (clear)
        g_restored = 0;
    return r;
}

/* mat__cop_cont_op_free_conts
 *     Frees the contours of count records from first. */
void mat__cop_cont_op_free_conts(cont_op *ops, int first, int count)
{
    if (!L_PTR(ops))
        return;
    for (int i = first; i < first + count; i++) {
        if (ops[i].shape.type == MAT_SHAPE_CONT && L_PTR(ops[i].shape.s.cont))
            mat__cont_free(ops[i].shape.s.cont);
        ops[i].shape.s.cont = NULL;
    }
}

/* mat__cop_cont_op_free
 *     Releases a cont_op array with the contours of its records.
 * Returns 0, or 19001 when a pointer is not valid. */
int mat__cop_cont_op_free(cont_op **cont_op_p, int *num_cont_op_p, int *alloc_cont_op_p)
{
    GEN_ASSERT(L_PTR(cont_op_p) && L_PTR(num_cont_op_p) && L_PTR(alloc_cont_op_p), MAT_CONT_STATUS_ARG);
    if (L_PTR(*cont_op_p)) {
        mat__cop_cont_op_free_conts(*cont_op_p, 0, *num_cont_op_p);
        GEN_FREE(*cont_op_p);
    }
    *cont_op_p = NULL;
    *num_cont_op_p = 0;
    *alloc_cont_op_p = 0;
    return E_OK;
}

/* ---- Subtracting a shape in place ---- */

static bool boxes_meet(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return a.x_min <= b.x_max && b.x_min <= a.x_max && a.y_min <= b.y_max && b.y_min <= a.y_max;
}

/* The holes of cont whose boxes meet lim, as record indexes. */
static int near_holes(const mat_cont_struc *cont, const mat_limits_struc &lim, std::vector<int> *holes)
{
    if (g_inh_list.magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(&g_inh_list, 10, 100));
    GEN_RAISE(mat__cont_touch_holes(cont, &lim, &g_inh_list));
    for (int k = 0; k < g_inh_list.num; k++) {
        int h = g_inh_list.ind[k];
        GEN_ASSERT(h > MAT_CONT_CONT_HDR_NUM && h < C_HDR_NREC(cont) && C_LEGAL_POLY(&cont[h]), MAT_COP_STATUS_ARG);
        if (boxes_meet(C_POLY_LIMITS(&cont[h]), lim))
            holes->push_back(h);
    }
    return E_OK;
}

/* Whether the shape lies inside the island of cont without touching it. */
static int inside_island(mat_cont_struc *cont, const mat_shape_struc *shape, int *inside_p)
{
    mat_shape_struc isl = {};
    isl.type = MAT_SHAPE_CONT;
    isl.s.cont = &cont[MAT_CONT_CONT_HDR_NUM];
    mat_dist_struc dist = {};
    dist.dist = 1;
    GEN_RAISE(mat__dist_shapes(&isl, shape, &dist, DIST_MODE_FULL_BOUNDED));
    *inside_p = !dist.intersect && dist.inclusion == MAT_DIST_INC_2_IN_1;
    return E_OK;
}

/* The union of the near holes (as islands) and the shape. */
static int holes_with_shape(mat_cont_struc *cont, const std::vector<int> &holes, const mat_shape_struc *shape,
                            const cop_setup *setup, mat_cont_struc **res_p)
{
    int n = (int)holes.size() + 1;
    cont_op *my_cont_op = (cont_op *)GEN_MALLOC(sizeof(cont_op) * n);
    GEN_ASSERT(L_PTR(my_cont_op), MAT_COP_STATUS_ALLOC);
    std::memset(my_cont_op, 0, sizeof(cont_op) * n);
    int st = E_OK, made = 0;
    for (; made < n - 1 && st == E_OK; made++) {
        mat_poly_struc *poly = &cont[holes[made]];
        if (C_POLY_ISLAND(poly)) {
            gen__log_report("INTERNAL", "(!(((mat_cont_struc *) (poly))->e.poly.flags.is_island)) at %s %d\n",
                            __FILE__, __LINE__);
            st = MAT_COP_STATUS_ARG;
            break;
        }
        mat_cont_struc *c = NULL;
        st = mat__cont_poly_to_cont(poly, 0, &c);
        if (st == E_OK)
            st = mat__poly_reverse(&c[MAT_CONT_CONT_HDR_NUM]);
        my_cont_op[made].shape.type = MAT_SHAPE_CONT;
        my_cont_op[made].shape.s.cont = c;
        my_cont_op[made].op = CONT_OP_UNION;
    }
    if (st == E_OK) {
        my_cont_op[n - 1].shape = *shape;
        my_cont_op[n - 1].op = CONT_OP_UNION;
        st = mat__cop_merge(my_cont_op, n, res_p, setup);
        if (st != E_OK && gen__unix_getenv("MAT_COP_IND_ERR_DEBUG") != NULL)
            mat__cop_dump(my_cont_op, n);
    }
    mat__cop_cont_op_free_conts(my_cont_op, 0, made);
    GEN_FREE(my_cont_op);
    GEN_RAISE(st);
    return E_OK;
}

/* A new contour: the island, the holes not in drop, then the islands of
 * merged turned into holes. Header fields and the index id come from cont. */
static int rebuild(const mat_cont_struc *cont, const std::vector<int> &drop, const mat_cont_struc *merged,
                   mat_cont_struc **out_p)
{
    int nrec = C_HDR_NREC(cont) + C_HDR_NREC(merged);
    mat_cont_struc *out = NULL;
    GEN_RAISE(mat__cont_alloc(nrec, &out, __FILE__, __LINE__));
    int at = MAT_CONT_CONT_HDR_NUM;
    size_t d = 0;
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont);) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY) {
            i++;
            continue;
        }
        int n = C_POLY_NEDGE(&cont[i]) + MAT_CONT_POLY_HDR_NUM;
        if (d < drop.size() && drop[d] == i) {
            d++;
        } else {
            std::memcpy(&out[at], &cont[i], sizeof(mat_cont_struc) * n);
            at += n;
        }
        i += n;
    }
    int st = E_OK;
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(merged) && st == E_OK;) {
        if (C_TYPE(&merged[i]) != MAT_CONT_TYPE_POLY) {
            i++;
            continue;
        }
        int n = C_POLY_NEDGE(&merged[i]) + MAT_CONT_POLY_HDR_NUM;
        std::memcpy(&out[at], &merged[i], sizeof(mat_cont_struc) * n);
        out[at].e.poly.nalloc = 0;
        out[at].e.poly.next_isl = MAT_CONT_POLY_NULL;
        st = mat__poly_reverse(&out[at]);
        at += n;
        i += n;
    }
    if (st != E_OK) {
        mat__cont_free(out);
        GEN_RAISE(st);
    }
    int nalloc = out[0].e.hdr.nalloc;
    out[0] = cont[0];
    out[1] = cont[1];
    out[0].e.hdr.nrec = at;
    out[0].e.hdr.nalloc = nalloc;
    out[0].e.hdr.ndel = 0;
    *out_p = out;
    return E_OK;
}

/* mat__cop_inh_sub_shape
 *     Subtracts a shape from the indexed islands-with-holes contour at *cont_p in
 *     place: the holes near it and the shape are merged into new holes; the
 *     others stay as they were. *applied_p is 0 when the shape does not lie clear
 *     inside the island (or would leave islands inside the new holes): the
 *     contour is then untouched and the caller merges the usual way.
 * Returns 0, 21001, 21002 or the merge's status. */
int mat__cop_inh_sub_shape(mat_cont_struc **cont_p, const mat_shape_struc *shape, const cop_setup *setup,
                           int *applied_p)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(*cont_p) && L_PTR(shape) && C_LEGAL_IND_INH(*cont_p) && L_PTR(applied_p),
               MAT_COP_STATUS_ARG);
    mat_cont_struc *cont = *cont_p;
    *applied_p = 0;
    int nisl = 0;
    GEN_RAISE(mat__cont_nisl(cont, &nisl));
    if (nisl != 1)
        return E_OK;
    int inside = 0;
    GEN_RAISE(inside_island(cont, shape, &inside));
    if (!inside)
        return E_OK;
    mat_limits_struc lim;
    GEN_RAISE(mat__trans_shape_limits(shape, &lim));
    std::vector<int> holes;
    GEN_RAISE(near_holes(cont, lim, &holes));
    std::sort(holes.begin(), holes.end());
    mat_cont_struc *merged = NULL;
    GEN_RAISE(holes_with_shape(cont, holes, shape, setup, &merged));
    if (C_LEGAL_POLY(merged)) {
        mat_cont_struc *as_cont = NULL;
        int st = mat__cont_poly_to_cont(merged, 0, &as_cont);
        mat__cont_free(merged);
        GEN_RAISE(st);
        merged = as_cont;
    }
    int n_poly = 0, nholes = 0, nisls = 0, nedges = 0;
    int st = mat__cont_npoly(merged, &n_poly);
    if (st == E_OK && n_poly <= 0) {
        gen__log_report("INTERNAL", "(n_poly>0) at %s %d\n", __FILE__, __LINE__);
        st = MAT_COP_STATUS_ARG;
    }
    if (st == E_OK)
        st = mat__cont_counts(merged, &nholes, &nisls, &nedges);
    if (st != E_OK || nholes > 0) {
        mat__cont_free(merged);
        GEN_RAISE(st);
        return E_OK;
    }
    mat_cont_struc *out = NULL;
    st = C_LEGAL_CONT(merged) ? rebuild(cont, holes, merged, &out) : MAT_COP_STATUS_ARG;
    mat__cont_free(merged);
    GEN_RAISE(st);
    int id = C_HDR_HIND(cont);
    C_HDR_HIND(out) = NO_HOLE_IND;
    st = gen__2d_clear(id);
    if (st == E_OK)
        st = mat__cont_build_hole_index(out, id);
    if (st != E_OK) {
        mat__cont_free(out);
        GEN_RAISE(st);
    }
    C_HDR_HIND(cont) = NO_HOLE_IND;
    mat__cont_free(cont);
    *cont_p = out;
    *applied_p = 1;
    return E_OK;
}

/* mat__cop_inh_sub_cont
 *     The parts of the indexed islands-with-holes contour at *cont_p that lie
 *     in the holes of cont2 (one island with holes), united into *add_isls_p:
 *     the islands that subtracting cont2 gives back once its island is taken
 *     out. *cont_p is not changed; *add_isls_p (NULL or a contour, owned by
 *     the caller) is replaced by the union.
 * Returns 0, 21001 for a bad argument, or a callee's status. */
int mat__cop_inh_sub_cont(mat_cont_struc **cont_p, const mat_cont_struc *cont2, const cop_setup *setup,
                          mat_cont_struc **add_isls_p)
{
    if (!(L_PTR(cont_p) && L_PTR(*cont_p) && L_PTR(cont2) && L_PTR(add_isls_p) && C_LEGAL_IND_INH(*cont_p) &&
          C_LEGAL_CONT(cont2)))
        MAT_FAIL("L_PTR(out_cont_p) && L_PTR(*out_cont_p) && L_PTR(inh_cont) && L_PTR(add_isls_cont_p) && "
                 "C_LEGAL_IND_INH(*out_cont_p)",
                 MAT_COP_STATUS_ARG);
    for (int nr = MAT_CONT_CONT_HDR_NUM; nr < C_HDR_NREC(cont2);) {
        const mat_poly_struc *poly = &cont2[nr];
        if (C_TYPE(poly) != MAT_CONT_TYPE_POLY) {
            nr++;
            continue;
        }
        nr += C_POLY_NEDGE(poly) + MAT_CONT_POLY_HDR_NUM;
        if (C_POLY_ISLAND(poly))
            continue;
        mat_cont_struc *hole = NULL, *part = NULL;
        GEN_RAISE(mat__cont_poly_to_cont(poly, 0, &hole));
        int st = mat__poly_reverse(&hole[MAT_CONT_CONT_HDR_NUM]);
        if (st == E_OK)
            st = mat__cop_cont_intersect(hole, *cont_p, &part, setup);
        mat__cont_free(hole);
        GEN_RAISE(st);
        int n = 0;
        st = L_PTR(part) ? mat__cont_npoly(part, &n) : E_OK;
        if (st == E_OK && n > 0 && L_PTR(*add_isls_p)) {
            mat_cont_struc *u = NULL;
            st = mat__cop_cont_union(*add_isls_p, part, &u, setup);
            if (st == E_OK) {
                mat__cont_free(*add_isls_p);
                *add_isls_p = u;
            }
        } else if (st == E_OK && n > 0) {
            *add_isls_p = part;
            part = NULL;
        }
        if (L_PTR(part))
            mat__cont_free(part);
        GEN_RAISE(st);
    }
    return E_OK;
}

/* ---- The pre-pass ---- */

/* Whether the second shape is of a kind the pass takes: not a contour, or a
 * contour of kind 1 to 5. */
static int second_fits(const mat_shape_struc *s, mat_cont_kind *kind_p, int *fits_p)
{
    *kind_p = UNDEF_C;
    *fits_p = 1;
    if (s->type != MAT_SHAPE_CONT)
        return E_OK;
    *fits_p = 0;
    if (!L_PTR(s->s.cont) || !C_LEGAL_CP(s->s.cont))
        return E_OK;
    GEN_RAISE(mat__cont_type(s->s.cont, kind_p));
    *fits_p = *kind_p >= EMPTY_C && *kind_p <= INH_ONE_C;
    return E_OK;
}

/* Subtracts the second shape (each island of a contour of kind 3 to 5, the
 * shape itself otherwise) from the first contour at *cont_p. */
static int subtract_all(mat_cont_struc **cont_p, const mat_shape_struc *s, mat_cont_kind kind, const cop_setup *setup,
                        int *applied_p)
{
    *applied_p = 1;
    if (s->type != MAT_SHAPE_CONT || kind == POLY_C) {
        GEN_RAISE(mat__cop_inh_sub_shape(cont_p, s, setup, applied_p));
        return E_OK;
    }
    mat_cont_struc *cont1 = s->s.cont;
    for (int nr = MAT_CONT_CONT_HDR_NUM; nr < C_HDR_NREC(cont1) && *applied_p;) {
        GEN_ASSERT(C_LEGAL_POLY(&cont1[nr]) && C_POLY_ISLAND(&cont1[nr]), MAT_COP_STATUS_ARG);
        mat_shape_struc one = {};
        one.type = MAT_SHAPE_CONT;
        one.s.cont = &cont1[nr];
        GEN_RAISE(mat__cop_inh_sub_shape(cont_p, &one, setup, applied_p));
        if (kind == INH_ONE_C)
            break;
        nr += C_POLY_NEDGE(&cont1[nr]) + MAT_CONT_POLY_HDR_NUM;
    }
    return E_OK;
}

/* Gives the contour a hole index of its own, built from its holes; the index
 * it borrowed is left as it was. */
static int own_index(mat_cont_struc *cont, int *own_id_p)
{
    int borrowed_id = C_HDR_HIND(cont), nrec = C_HDR_NREC(cont);
    const gen_2d_param_struc param = {30, 30, nrec / 4 + 500, 30};
    GEN_RAISE(gen__2d_create(NULL, 0, &param, own_id_p));
    C_HDR_HIND(cont) = NO_HOLE_IND;
    int st = mat__cont_build_hole_index(cont, *own_id_p);
    if (st != E_OK) {
        C_HDR_HIND(cont) = borrowed_id;
        GEN_RAISE(st);
    }
    return E_OK;
}

/* mat__cop_inh_prepass
 *     With the shapes a flagless indexed islands-with-holes contour minus one
 *     shape, subtracts the shape in place and makes the first contour the
 *     result: *res_cont_p and ops[0]'s contour are then the same contour, which
 *     the caller owns once (see mat__cop_first_replaced). The first contour gets
 *     its own grid index before it is edited; on failure it is restored from the
 *     preserved copy. *res_cont_p stays NULL when the pass does not apply.
 * Returns 0, 21001, 21002, 21003 when the restore fails, or a merge's status. */
int mat__cop_inh_prepass(cont_op *ops, int count, mat_cont_struc **res_cont_p, const cop_setup *setup)
{
    GEN_ASSERT(L_PTR(ops) && L_PTR(res_cont_p), MAT_COP_STATUS_ARG);
    *res_cont_p = NULL;
    if (count != 2 || ops[1].op != CONT_OP_DIFF || ops[0].shape.type != MAT_SHAPE_CONT || mat__cop_skip_get(0))
        return E_OK;
    mat_cont_struc *first = ops[0].shape.s.cont;
    if (!L_PTR(first) || !C_LEGAL_IND_INH(first))
        return E_OK;
    const mat_shape_struc *second = &ops[1].shape;
    mat_cont_kind kind = UNDEF_C;
    int fits = 0;
    if (!mat__cop_skip_get(1)) {
        GEN_RAISE(second_fits(second, &kind, &fits));
        if (!fits)
            return E_OK;
    }
    if (kind == INH_ONE_C) {
        /* what lies in the subtrahend's holes stays; the pass takes only the
         * case where nothing does, the pipeline merges the others */
        mat_cont_struc *add_isls = NULL;
        GEN_RAISE(mat__cop_inh_sub_cont(&ops[0].shape.s.cont, second->s.cont, setup, &add_isls));
        int n_add = 0;
        int st = L_PTR(add_isls) ? mat__cont_npoly(add_isls, &n_add) : E_OK;
        if (L_PTR(add_isls))
            mat__cont_free(add_isls);
        GEN_RAISE(st);
        if (n_add > 0)
            return E_OK;
    }
    /* the first contour's index becomes its own before anything is edited */
    int own_id = -1, borrowed_id = C_HDR_HIND(first);
    GEN_RAISE(own_index(first, &own_id));
    if (mat__cop_skip_get(1) || kind == EMPTY_C) {
        *res_cont_p = first;
        mat__cop_first_replaced_set(1);
        return E_OK;
    }
    GEN_RAISE(mat__cop_preserve(first));
    int applied = 0;
    int st = subtract_all(&ops[0].shape.s.cont, second, kind, setup, &applied);
    if (st != E_OK) {
        mat__cop_first_replaced_set(1);
        if (mat__cop_restore(&ops[0].shape.s.cont) != E_OK)
            return MAT_COP_STATUS_FAIL;
        GEN_RAISE(st);
    }
    if (!applied) {
        /* left as it was: the pipeline merges, the own index stays with it */
        if (ops[0].shape.s.cont != first) {
            mat__cop_first_replaced_set(1);
            GEN_RAISE(mat__cop_restore(&ops[0].shape.s.cont));
        } else {
            C_HDR_HIND(first) = borrowed_id;
            GEN_RAISE(gen__2d_free(own_id));
        }
        return E_OK;
    }
    *res_cont_p = ops[0].shape.s.cont;
    mat__cop_first_replaced_set(1);
    return E_OK;
}
