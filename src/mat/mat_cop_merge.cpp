/* mat_cop_merge.cpp
 *     The exact contour engine's merge pipeline: the shapes of a contourization are
 *     added one by one to a merged contour of local edges (boundary values,
 *     intersections, selection, rounding) and the result is traced at the end.
 *     Shapes that do not cross the merged contour are combined without that work,
 *     and one small shape is punched into an indexed contour as a new hole. */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "mat.h"

namespace
{

bool g_engine_ready = false;
gen_ind_list_struc g_punch_list = {}; /* the hole punch's own query list */

/* Kinds of combining without crossings. */
const int KIND_DISJOINT = 0;
const int KIND_NO_CROSSINGS = 1;

} // namespace

/* mat__cop_engine_init
 *     Sets the engine up once per process: its contours empty, its state clear.
 * Returns 0 or 21002. */
int mat__cop_engine_init(void)
{
    if (g_engine_ready)
        return E_OK;
    if (g_punch_list.magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(&g_punch_list, 10, 100));
    for (int i = 0; i < 4; i++)
        mat__cop_cont_init(mat__cop_engine_cont(i));
    GEN_RAISE(mat__cop_state_reset());
    g_engine_ready = true;
    return E_OK;
}

/* ---- Operations on whole engine contours ---- */

/* mat__cop_cont_mark
 *     Gives every edge of c the values v; with BV_INSIDE they all go on the
 *     candidate list. */
void mat__cop_cont_mark(g_cont *c, int v)
{
    for (int n = c->first; n >= 0; n = mat__cop_edge(n)->next) {
        local_edge *e = mat__cop_edge(n);
        e->f.bv1 = e->f.bv2 = e->f.bve = (uint16_t)v;
        if (v == BV_INSIDE && !e->f.listed) {
            e->f.listed = 1;
            e->cand_next = c->cand_head;
            c->cand_head = n;
            c->num_cand++;
        }
    }
}

/* mat__cop_cont_delete
 *     Deletes the edges of c with an end valued v: for BV_INSIDE only those on the
 *     candidate list (which is then emptied), else all. Returns 0 or 21001. */
int mat__cop_cont_delete(g_cont *c, int v)
{
    if (v == BV_INSIDE) {
        int n = c->cand_head;
        while (n >= 0) {
            local_edge *e = mat__cop_edge(n);
            int next = e->cand_next;
            e->cand_next = -1;
            if (e->f.bv1 == v || e->f.bv2 == v) {
                GEN_RAISE(mat__cop_edge_unlink(c, n, 0));
            } else {
                e->f.listed = 0;
            }
            n = next;
        }
        c->cand_head = -1;
        c->num_cand = 0;
        return E_OK;
    }
    int n = c->first;
    while (n >= 0) {
        local_edge *e = mat__cop_edge(n);
        int next = e->next;
        if (e->f.bv1 == v || e->f.bv2 == v)
            GEN_RAISE(mat__cop_edge_unlink(c, n, 0));
        n = next;
    }
    return E_OK;
}

/* mat__cop_cont_move
 *     Moves every edge of g_c2 into g_c1 with the values v (g_c1 freed first
 *     unless keep); g_c2 is left empty. Returns 0 or a pool status. */
int mat__cop_cont_move(g_cont *g_c1, g_cont *g_c2, int keep, int v)
{
    if (!keep)
        GEN_RAISE(mat__cop_cont_clear(g_c1));
    if (g_c1->index_id >= 0)
        GEN_RAISE(gen__2d_set_mode(g_c1->index_id, 0));
    int n = g_c2->first;
    while (n >= 0) {
        local_edge *e = mat__cop_edge(n);
        int next = e->next;
        GEN_RAISE(mat__cop_edge_unlink(g_c2, n, 1));
        e->f.bv1 = e->f.bv2 = e->f.bve = (uint16_t)v;
        e->f.dropped = e->f.moved = e->f.listed = 0;
        e->cand_next = -1;
        GEN_RAISE(mat__cop_edge_append(g_c1, e, n, 0, mat__cop_edges_control()));
        n = next;
    }
    GEN_RAISE(mat__cop_cont_clear(g_c2));
    return E_OK;
}

/* Position of a contour against the other after a pass without crossings. */
static int cont_position(const g_cont *c)
{
    if (c->num == 0)
        return BV_NONE;
    if (c->num_cand != c->num)
        return BV_OUTSIDE;
    for (int n = c->first; n >= 0; n = mat__cop_edge(n)->next)
        if (mat__cop_edge(n)->f.bv1 != BV_BOUNDARY)
            return mat__cop_edge(n)->f.bv1;
    return BV_BOUNDARY;
}

/* mat__cop_combine
 *     Combines g_c2 into g_c1 when their outlines do not cross: kind 0 for boxes
 *     apart, 1 after a pass that split nothing. last: the shape is the final one,
 *     whose kept edges must survive the final selection. Returns 0 or 21001. */
int mat__cop_combine(g_cont *g_c1, g_cont *g_c2, int op, int kind, int last)
{
    int any_cand = g_c1->num_cand > 0 || g_c2->num_cand > 0;
    int d = any_cand ? 4 : 0;
    if (kind == KIND_NO_CROSSINGS) {
        int p1 = cont_position(g_c1), p2 = cont_position(g_c2);
        switch (p1) {
        case BV_INSIDE:
            GEN_ASSERT(p2 != BV_INSIDE, MAT_COP_STATUS_ARG);
            d = 1;
            break;
        case BV_OUTSIDE:
            d = p2 == BV_OUTSIDE ? d : 2;
            break;
        case BV_BOUNDARY:
            GEN_ASSERT(p2 == BV_BOUNDARY, MAT_COP_STATUS_ARG);
            d = 3;
            break;
        default:
            break;
        }
    }
    const int w = last ? BV_INSIDE : BV_OUTSIDE;
    switch (op) {
    case CONT_OP_UNION:
        switch (d) {
        case 0:
            GEN_RAISE(mat__cop_cont_move(g_c1, g_c2, 1, BV_OUTSIDE));
            break;
        case 1:
            GEN_RAISE(mat__cop_cont_delete(g_c2, BV_INSIDE));
            GEN_RAISE(mat__cop_cont_move(g_c1, g_c2, 0, BV_OUTSIDE));
            break;
        case 2:
            GEN_RAISE(mat__cop_cont_delete(g_c1, BV_INSIDE));
            GEN_RAISE(mat__cop_cont_clear(g_c2));
            break;
        case 3:
            GEN_RAISE(mat__cop_cont_clear(g_c2));
            break;
        default:
            if (g_c1->num_cand > 0)
                GEN_RAISE(mat__cop_cont_delete(g_c1, BV_INSIDE));
            if (g_c2->num_cand > 0)
                GEN_RAISE(mat__cop_cont_delete(g_c2, BV_INSIDE));
            GEN_RAISE(mat__cop_cont_move(g_c1, g_c2, 1, BV_OUTSIDE));
            break;
        }
        break;
    case CONT_OP_INTERSECT:
        switch (d) {
        case 0:
            GEN_RAISE(mat__cop_cont_clear(g_c1));
            GEN_RAISE(mat__cop_cont_clear(g_c2));
            break;
        case 1:
            if (g_c2->num_cand > 0) {
                GEN_RAISE(mat__cop_cont_delete(g_c2, BV_OUTSIDE));
                GEN_RAISE(mat__cop_cont_move(g_c1, g_c2, 1, BV_OUTSIDE));
            }
            GEN_RAISE(mat__cop_cont_clear(g_c2));
            mat__cop_cont_mark(g_c1, w);
            break;
        case 2:
            if (g_c1->num_cand > 0) {
                GEN_RAISE(mat__cop_cont_delete(g_c1, BV_OUTSIDE));
                mat__cop_cont_mark(g_c1, w);
                GEN_RAISE(mat__cop_cont_move(g_c1, g_c2, 1, w));
            } else {
                GEN_RAISE(mat__cop_cont_move(g_c1, g_c2, 0, w));
            }
            break;
        case 3:
            GEN_RAISE(mat__cop_cont_clear(g_c2));
            mat__cop_cont_mark(g_c1, w);
            break;
        default: {
            int treated = g_c1->num_cand > 0;
            if (treated) {
                GEN_RAISE(mat__cop_cont_delete(g_c1, BV_OUTSIDE));
                mat__cop_cont_mark(g_c1, w);
            }
            GEN_RAISE(mat__cop_cont_delete(g_c2, BV_OUTSIDE));
            GEN_RAISE(mat__cop_cont_move(g_c1, g_c2, treated, w));
            break;
        }
        }
        break;
    case CONT_OP_DIFF:
        switch (d) {
        case 0:
            GEN_RAISE(mat__cop_cont_clear(g_c2));
            break;
        case 1:
            if (g_c2->num_cand > 0) {
                GEN_RAISE(mat__cop_cont_delete(g_c2, BV_OUTSIDE));
                GEN_RAISE(mat__cop_cont_move(g_c1, g_c2, 0, BV_OUTSIDE));
            } else {
                GEN_RAISE(mat__cop_cont_clear(g_c1));
                GEN_RAISE(mat__cop_cont_clear(g_c2));
            }
            break;
        case 2:
            GEN_RAISE(mat__cop_cont_move(g_c1, g_c2, 1, BV_OUTSIDE));
            break;
        case 3:
            GEN_RAISE(mat__cop_cont_clear(g_c1));
            GEN_RAISE(mat__cop_cont_clear(g_c2));
            break;
        default:
            GEN_RAISE(mat__cop_cont_delete(g_c1, BV_INSIDE));
            GEN_RAISE(mat__cop_cont_delete(g_c2, BV_OUTSIDE));
            GEN_RAISE(mat__cop_cont_move(g_c1, g_c2, 1, BV_OUTSIDE));
            break;
        }
        break;
    default:
        return E_OK;
    }
    cop_state_struc *st = mat__cop_state();
    if (kind == KIND_DISJOINT)
        st->num_disjoint++;
    else
        st->num_no_cross++;
    return E_OK;
}

/* ---- Hole punch ---- */

static int cell(int v)
{
    return v >> 16;
}

/* The polygon of a converted shape, when it is one checked polygon. */
static const mat_poly_struc *only_poly(const mat_cont_struc *c)
{
    if (C_LEGAL_POLY(c))
        return c;
    if (!C_LEGAL_CONT(c) || C_HDR_NREC(c) <= MAT_CONT_CONT_HDR_NUM)
        return NULL;
    const mat_poly_struc *p = &c[MAT_CONT_CONT_HDR_NUM];
    if (!C_LEGAL_POLY(p) || MAT_CONT_CONT_HDR_NUM + MAT_CONT_POLY_HDR_NUM + C_POLY_NEDGE(p) != C_HDR_NREC(c))
        return NULL;
    return p;
}

/* Whether the shape lies clear of every hole near it (10 units or more). */
static int clear_of_holes(mat_cont_struc *cont, const mat_shape_struc *shape, const mat_limits_struc &lim, int *clear_p)
{
    *clear_p = 0;
    GEN_RAISE(gen__2d_query(C_HDR_HIND(cont), cell(lim.x_min - 1), cell(lim.y_min - 1), cell(lim.x_max + 1),
                            cell(lim.y_max + 1), 0, &g_punch_list));
    for (int k = 0; k < g_punch_list.num; k++) {
        const mat_poly_struc *hole = &cont[g_punch_list.ind[k]];
        int nrec = C_POLY_NEDGE(hole) + MAT_CONT_POLY_HDR_NUM;
        mat_poly_struc *copy = NULL;
        GEN_RAISE(mat__poly_alloc(nrec, &copy, __FILE__, __LINE__));
        std::memcpy(copy, hole, sizeof(mat_cont_struc) * (size_t)nrec);
        copy[0].e.poly.nalloc = nrec;
        int st = mat__poly_reverse(copy);
        mat_dist_struc dist = {};
        dist.dist = 10;
        mat_shape_struc s = {};
        s.type = MAT_SHAPE_CONT;
        s.s.cont = copy;
        if (st == E_OK)
            st = mat__dist_shapes(&s, shape, &dist, DIST_MODE_FULL_BOUNDED);
        mat__poly_free(copy);
        GEN_RAISE(st);
        if (dist.dist < 10 || dist.intersect || dist.inclusion != MAT_DIST_INC_NONE)
            return E_OK;
    }
    *clear_p = 1;
    return E_OK;
}

/* mat__cop_hole_punch
 *     Subtracts a shape lying clear inside an island of an indexed islands-with-
 *     holes contour by adding its outline as a new hole at the end of a copy of
 *     the contour, which takes over the index. *res_p stays NULL when the path
 *     does not apply. Returns 0 or a stage's status. */
int mat__cop_hole_punch(const cont_op *ops, int count, mat_cont_struc **res_p)
{
    GEN_ASSERT(L_PTR(ops) && L_PTR(res_p), MAT_COP_STATUS_ARG);
    *res_p = NULL;
    if (count != 2 || ops[1].op != CONT_OP_DIFF || ops[0].shape.type != MAT_SHAPE_CONT || mat__cop_skip_get(0) ||
        mat__cop_skip_get(1))
        return E_OK;
    mat_cont_struc *cont = ops[0].shape.s.cont;
    const mat_shape_struc *shape = &ops[1].shape;
    if (!L_PTR(cont) || !C_LEGAL_CONT(cont) || !C_LEGAL_IND_INH(cont))
        return E_OK;
    if (shape->type == MAT_SHAPE_CONT && !(L_PTR(shape->s.cont) && C_LEGAL_POLY(shape->s.cont)))
        return E_OK;
    if (!(shape->type & MAT_SHAPE_WITH_AREA) || shape->type == MAT_SHAPE_POLY)
        return E_OK;
    mat_shape_struc first = ops[0].shape;
    mat_dist_struc dist = {};
    dist.dist = 1;
    GEN_RAISE(mat__dist_shapes(&first, shape, &dist, DIST_MODE_FULL_BOUNDED));
    if (dist.intersect || dist.inclusion != MAT_DIST_INC_2_IN_1)
        return E_OK;
    mat_limits_struc lim;
    GEN_RAISE(mat__trans_shape_limits(shape, &lim));
    int clear;
    GEN_RAISE(clear_of_holes(cont, shape, lim, &clear));
    if (!clear)
        return E_OK;
    mat_cont_struc *conv = NULL;
    GEN_RAISE(mat__cont_shape_to_cont(shape, &conv));
    const mat_poly_struc *poly = only_poly(conv);
    if (poly == NULL) {
        mat__cont_free(conv);
        return E_OK;
    }
    int nrec = C_HDR_NREC(cont), prec = C_POLY_NEDGE(poly) + MAT_CONT_POLY_HDR_NUM;
    mat_cont_struc *out_cont = NULL;
    int st = mat__cont_alloc(nrec + prec, &out_cont, __FILE__, __LINE__);
    if (st != E_OK) {
        mat__cont_free(conv);
        gen__log_report("INTERNAL", "(L_PTR(out_cont)) at %s %d\n", __FILE__, __LINE__);
        return MAT_COP_STATUS_ALLOC;
    }
    std::memcpy(out_cont, cont, sizeof(mat_cont_struc) * (size_t)nrec);
    std::memcpy(&out_cont[nrec], poly, sizeof(mat_cont_struc) * (size_t)prec);
    mat__cont_free(conv);
    mat_poly_struc *hole = &out_cont[nrec];
    hole[0].e.poly.nalloc = 0;
    hole[0].e.poly.next_isl = MAT_CONT_POLY_NULL;
    st = mat__poly_reverse(hole);
    if (st == E_OK && C_POLY_ISLAND(hole))
        hole[0].e.poly.flags &= ~MAT_POLY_ISLAND;
    if (st != E_OK) {
        mat__cont_free(out_cont);
        GEN_RAISE(st);
    }
    out_cont[0].e.hdr.nrec = nrec + prec;
    out_cont[0].e.hdr.nalloc = nrec + prec;
    C_HDR_HIND(cont) = NO_HOLE_IND;
    GEN_RAISE(gen__2d_add(C_HDR_HIND(out_cont), cell(lim.x_min - 1), cell(lim.y_min - 1), cell(lim.x_max + 1),
                          cell(lim.y_max + 1), nrec));
    *res_p = out_cont;
    return E_OK;
}

/* ---- The pipeline ---- */

/* The contour of one shape by itself; an empty start gives an empty contour. */
static int own_contour(const mat_shape_struc *shape, mat_cont_struc **res_p)
{
    if (shape->type == MAT_SHAPE_CONT && !L_PTR(shape->s.cont)) {
        GEN_RAISE(mat__cont_alloc(2, res_p, __FILE__, __LINE__));
        return E_OK;
    }
    GEN_RAISE(mat__cont_shape_to_cont(shape, res_p));
    return E_OK;
}

/* mat__cop_index_setup
 *     The bucket index of g_c1 as the setup asks: made or emptied with
 *     use_index, freed without. Returns 0 or the index's status. */
int mat__cop_index_setup(g_cont *g_c1, const cop_setup *setup)
{
    if (setup->use_index) {
        if (g_c1->index_id < 0)
            GEN_RAISE(gen__2d_create(NULL, 0, &setup->index_setup, &g_c1->index_id));
        else
            GEN_RAISE(gen__2d_clear(g_c1->index_id));
    } else if (g_c1->index_id >= 0) {
        GEN_RAISE(gen__2d_free_p(&g_c1->index_id));
        g_c1->index_id = -1;
    }
    return E_OK;
}

static bool boxes_meet(const g_cont *a, const g_cont *b)
{
    return !(a->x_min > b->x_max || b->x_min > a->x_max || a->y_min > b->y_max || b->y_min > a->y_max);
}

/* mat__cop_merge
 *     The merge pipeline: adds the shapes that are not left out to one merged
 *     contour and builds the result contour at *res_cont_p (NULL on failure).
 * Returns 0, 21001, 21002, 21003 or a stage's status. */
int mat__cop_merge(cont_op *ops, int count, mat_cont_struc **res_cont_p, const cop_setup *setup)
{
    GEN_ASSERT(L_PTR(res_cont_p), MAT_COP_STATUS_ARG);
    const char *dbg = gen__unix_getenv("MAT_COP_DEBUG");
    if (dbg != NULL && std::strcmp(dbg, "1") == 0)
        mat__cop_dump(ops, count);
    *res_cont_p = NULL;
    if (count == mat__cop_num_flagged()) {
        GEN_RAISE(mat__cont_alloc(2, res_cont_p, __FILE__, __LINE__));
        return E_OK;
    }
    if (count <= 0)
        return E_OK;
    GEN_ASSERT(L_PTR(ops), MAT_COP_STATUS_ARG);
    if (count == 1) {
        GEN_RAISE(own_contour(&ops[0].shape, res_cont_p));
        return E_OK;
    }
    GEN_RAISE(mat__cop_engine_init());
    if (setup == NULL)
        setup = mat__cop_setup_default();
    mat_cont_struc *pre = NULL;
    if (setup->inh_merge)
        GEN_RAISE(mat__cop_inh_prepass(ops, count, &pre, setup));
    else
        GEN_RAISE(mat__cop_hole_punch(ops, count, &pre));
    if (pre != NULL) {
        *res_cont_p = pre;
        return E_OK;
    }
    g_cont *g_c1 = mat__cop_engine_cont(0), *g_c2 = mat__cop_engine_cont(1);
    GEN_RAISE(mat__cop_cont_clear(g_c1));
    GEN_RAISE(mat__cop_cont_clear(g_c2));
    int first = 0;
    while (first < count && mat__cop_skip_get(first))
        first++;
    if (mat__cop_num_flagged() == count - 1) {
        GEN_RAISE(own_contour(&ops[first].shape, res_cont_p));
        return E_OK;
    }
    const mat_shape_struc *s0 = &ops[first].shape;
    if (!(s0->type == MAT_SHAPE_CONT && !L_PTR(s0->s.cont))) {
        GEN_RAISE(mat__cop_index_setup(g_c1, setup));
        GEN_RAISE(mat__cop_shape_to_edges(s0, g_c1, 0, 0, BV_OUTSIDE));
    }
    int from = std::max(first + 1, setup->start_shape), to = std::min(count, setup->end_shape);
    /* The final shape is the last one merged: later shapes that are left out
     * must not decide the final selection. */
    int final_pos = -1;
    for (int pos = to - 1; pos >= from && final_pos < 0; pos--)
        if (!mat__cop_skip_get(pos))
            final_pos = pos;
    cop_state_struc *st = mat__cop_state();
    int last_op = CONT_OP_UNION, cb_last = 0;
    for (int pos = from; pos < to; pos++) {
        int last = pos == final_pos;
        if (to - from > 1000)
            gen__log_progress_rate(pos - from, 100, "shapes", to - from, NULL);
        st->cur_op = ops[pos].op;
        if (mat__cop_skip_get(pos))
            continue;
        last_op = ops[pos].op;
        GEN_RAISE(mat__cop_shape_to_edges(&ops[pos].shape, g_c2, ops[pos].op == CONT_OP_DIFF, 0, BV_OUTSIDE));
        bool done = false;
        if (!boxes_meet(g_c1, g_c2)) {
            GEN_RAISE(mat__cop_combine(g_c1, g_c2, ops[pos].op, KIND_DISJOINT, last));
            done = true;
        } else {
            GEN_RAISE(mat__cop_cont_bv(g_c1, g_c2, 1));
            GEN_RAISE(mat__cop_cont_bv(g_c2, g_c1, 2));
            if (setup->print_index && g_c1->index_id >= 0) {
                gen_2d_info_struc info = {};
                gen__2d_info(g_c1->index_id, &info);
                gen__log_print(0, "  %d\t%d\n", pos, info.num_index);
            }
            int found = 0;
            GEN_RAISE(mat__cop_int_conts(g_c1, g_c2, &found));
            if (!found && g_c1->num_cand == 0 && g_c2->num_cand == 0) {
                GEN_RAISE(mat__cop_combine(g_c1, g_c2, ops[pos].op, KIND_NO_CROSSINGS, last));
                done = true;
            }
        }
        if (!done && !last) {
            GEN_RAISE(mat__cop_select_edges(g_c1, g_c2, pos, ops[pos].op, 0, setup));
            GEN_RAISE(mat__cop_round_cont(pos, ops[pos].op));
        }
        if (setup->cb != NULL && pos - cb_last >= setup->cb_step) {
            setup->cb(pos, g_c1->num);
            cb_last = pos;
        }
    }
    if (final_pos < 0)
        last_op = CONT_OP_UNION;
    GEN_RAISE(mat__cop_select_edges(g_c1, g_c2, final_pos, last_op, 1, setup));
    GEN_RAISE(mat__cop_result(res_cont_p, setup));
    return E_OK;
}
