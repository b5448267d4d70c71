/* mat_pline_close.cpp
 *     Closing open plines inside areas: a pline whose two ends lie in one
 *     area is closed on itself, another end in an area is bridged to the
 *     nearest free end in the same area, and the plines whose ends then meet
 *     are joined. */
#include "mat.h"
#include "mat_pline_p.h"

/* Entries of an area and candidates of the nearest-end search, kept for the
 * run of the program. */
static gen_ind_list_struc area_list, cand_list;
static bool lists_made = false;

namespace {

struct close_ctx {
    mat_pline_set_struc *plines;
    const mat_cont_struc *area;
    int t;
    const mat_pline_p_index_struc *index;
};

/* Whether pt lies within t of the area. */
int end_near_poly(const close_ctx &c, const mat_point_struc &pt, bool *near_p)
{
    mat_shape_struc a{}, p{};
    a.type = MAT_SHAPE_CONT;
    a.s.cont = const_cast<mat_cont_struc *>(c.area);
    p.type = MAT_SHAPE_POINT;
    p.s.point = pt;
    int within = 0, dist = 0;
    GEN_RAISE(mat__dist_shapes_within(&a, &p, c.t, DIST_MODE_FULL, &within, &dist));
    *near_p = within != 0;
    return E_OK;
}

int in_area(const close_ctx &c, const mat_point_struc &pt, bool *in_p)
{
    int in = 0;
    GEN_RAISE(mat__query_point_in_cont(c.area, &pt, &in));
    if (in == 1) {
        *in_p = true;
        return E_OK;
    }
    GEN_RAISE(end_near_poly(c, pt, in_p));
    return E_OK;
}

/* The end kind of index entry ind_id: 0 nothing, 1 a free start in the area,
 * 2 a free end, 3 both (the pline is to be closed). */
int end_kind(const close_ctx &c, int ind_id, int *kind_p)
{
    *kind_p = 0;
    PL_ASSERT_MSG(ind_id >= 0 && ind_id <= c.index->num, "ind_id >= 0 && ind_id <= p_index->num", PL_ARG);
    GEN_ASSERT(ind_id < c.index->num, PL_ARG);
    const int p_num = c.index->ind[ind_id].p, v_num = c.index->ind[ind_id].n;
    PL_ASSERT_MSG(p_num >= 0 && p_num <= c.plines->num, "p_num >= 0 && p_num <= plines->num", PL_ARG);
    GEN_ASSERT(p_num < c.plines->num, PL_ARG);
    const mat_pline_struc *pl = &c.plines->pline[p_num];
    PL_ASSERT_MSG(v_num >= 0 && v_num <= pl->num, "v_num >= 0 && v_num <= plines->pline[p_num].num", PL_ARG);
    if (pl->is_closed || pl->end_attach == 3 || pl->num <= 0)
        return E_OK;
    const bool at_start = v_num < 1;
    int kind = 0;
    const bool taken = at_start ? pl->end_attach == 1 : pl->end_attach == 2;
    if (!taken) {
        bool in = false;
        GEN_RAISE(in_area(c, at_start ? pl_start(pl) : pl_end(pl), &in));
        if (in)
            kind = at_start ? 1 : 2;
    }
    if (v_num == 0 && pl->end_attach != 2) {
        bool in = false;
        GEN_RAISE(in_area(c, pl_end(pl), &in));
        if (in)
            kind = kind == 1 ? 3 : 2;
    }
    *kind_p = kind;
    return E_OK;
}

/* The first item of the area list whose end kind is not 0 (*item_p -1: none). */
int first_end(const close_ctx &c, int *item_p, int *kind_p)
{
    *item_p = -1;
    *kind_p = 0;
    for (int i = 0; i < area_list.num; i++) {
        int kind = 0;
        GEN_RAISE(end_kind(c, area_list.ind[i], &kind));
        if (kind != 0) {
            *item_p = area_list.ind[i];
            *kind_p = kind;
            return E_OK;
        }
    }
    return E_OK;
}

/* The nearest free end in the area to X, over 1 unit from it: its entry
 * (*item_p, -1 for none) and point. The search box widens from 50,800 units. */
int nearest_end(const close_ctx &c, const mat_point_struc &X, int *item_p, mat_point_struc *pt_p)
{
    *item_p = -1;
    long long r = 50800;
    for (int q = 0; q < 5; q++, r *= 2) {
        GEN_RAISE(gen__sort_ind_list_reset(&cand_list));
        GEN_RAISE(gen__2d_query(c.index->ind_id, pl_cell(X.x - r), pl_cell(X.y - r), pl_cell(X.x + r),
                                pl_cell(X.y + r), 1, &cand_list));
        if (cand_list.num > 1)
            break;
    }
    long long best = MAXINT;
    for (int i = 0; i < cand_list.num; i++) {
        int kind = 0;
        GEN_RAISE(end_kind(c, cand_list.ind[i], &kind));
        if (kind == 0 || kind == 3)
            continue;
        const mat_pline_struc *pl = &c.plines->pline[c.index->ind[cand_list.ind[i]].p];
        const mat_point_struc Y = kind == 1 ? pl_start(pl) : pl_end(pl);
        const long long d = pl_rdist(X, Y);
        if (d > 1 && d < best) {
            best = d;
            *item_p = cand_list.ind[i];
            *pt_p = Y;
        }
    }
    return E_OK;
}

int close_in_poly(const close_ctx &c)
{
    mat_limits_struc box;
    GEN_RAISE(mat__cont_limits(c.area, &box));
    GEN_RAISE(gen__sort_ind_list_reset(&area_list));
    GEN_RAISE(gen__2d_query(c.index->ind_id, pl_cell(box.x_min), pl_cell(box.y_min), pl_cell(box.x_max),
                            pl_cell(box.y_max), 1, &area_list));
    const int passes = area_list.num;
    for (int pass = 0; pass < passes; pass++) {
        int item = -1, kind = 0;
        GEN_RAISE(first_end(c, &item, &kind));
        if (item < 0)
            return E_OK;
        mat_pline_struc *p = &c.plines->pline[c.index->ind[item].p];
        if (kind == 3) {
            unsigned char ok = 0;
            GEN_RAISE(mat__pline_close(p, c.t, 0, &ok));
            p->end_attach = 3;
            continue;
        }
        const mat_point_struc X = kind == 1 ? pl_start(p) : pl_end(p);
        int q_item = -1;
        mat_point_struc Y = {0, 0};
        GEN_RAISE(nearest_end(c, X, &q_item, &Y));
        if (q_item < 0)
            continue;
        mat_pline_struc *q = &c.plines->pline[c.index->ind[q_item].p];
        mat_cont_struc bridge;
        std::memset(&bridge, 0, sizeof bridge);
        C_SET_TYPE(&bridge, MAT_CONT_TYPE_SEG);
        bridge.e.seg.ps = X;
        bridge.e.seg.pe = Y;
        if (!pl_meet(Y, pl_start(q))) {
            GEN_RAISE(mat__pline_add_edge(q, &bridge, -1));
            q->end_attach |= 2;
        } else {
            GEN_RAISE(mat__pline_prepend_edge(q, &bridge, -1));
            q->end_attach |= 1;
        }
        p->end_attach |= pl_meet(X, pl_start(p)) ? 1 : 2;
    }
    return E_OK;
}

} // namespace

/* mat__pline_set_close_in_polys
 *     Closes the gaps of the open plines inside the n_polys areas (each a
 *     contour or polygon, read only): plines with both ends in an area are
 *     closed, other ends in it bridged to the nearest free end in it; then the
 *     plines are joined along their end connections within t (split: through
 *     the splitting append). end_attach records the ends dealt with. Returns
 *     0, 274001, 274002, or a raised status. */
int mat__pline_set_close_in_polys(mat_pline_set_struc *plines, int t, mat_cont_struc *const *polys, int n_polys,
                                  int split)
{
    GEN_ASSERT(L_PTR(plines), PL_ARG);
    GEN_ASSERT(L_PTR(polys), PL_ARG);
    for (int a = 0; a < n_polys; a++)
        GEN_ASSERT(L_PTR(polys[a]), PL_ARG);
    if (!lists_made) {
        GEN_RAISE(gen__sort_ind_list_init(&area_list, 100, 100));
        GEN_RAISE(gen__sort_ind_list_init(&cand_list, 100, 100));
        lists_made = true;
    }
    mat_pline_p_index_struc index;
    GEN_RAISE(mat__pline_end_index(plines, t, &index));
    if (index.num == 0) {
        GEN_RAISE(mat__pline_p_index_free(&index));
        return E_OK;
    }
    int st = E_OK;
    for (int a = 0; a < n_polys && st == E_OK; a++) {
        const close_ctx c{plines, polys[a], t, &index};
        st = close_in_poly(c);
    }
    mat_pline_rel_list_struc conn{};
    int *ref = NULL, n_ref = 0;
    if (st == E_OK)
        st = mat__pline_connections(plines, t, &conn, &ref, &n_ref);
    if (st == E_OK)
        st = mat__pline_set_join(plines, &conn, ref, n_ref, t, split);
    if (ref)
        GEN_FREE(ref);
    mat__pline_rel_list_free(&conn);
    mat__pline_p_index_free(&index);
    GEN_RAISE(st);
    return E_OK;
}
