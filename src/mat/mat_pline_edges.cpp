/* mat_pline_edges.cpp
 *     The edge set of a chaining run: edges from the loose shapes (zero-length
 *     segments dropped, flat arcs made segments), repeated edges marked, the
 *     end-point index of the free edges and the overlap edge set; and the
 *     merging of overlapping edges that lie on one line or one circle. */
#include "mat.h"
#include "mat_pline_p.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Sweep bound below which shape_to_edge may turn an arc into a segment.
#define PL_FLAT_SWEEP 0.7853981633974483
// Upper bound on the summed sweeps of two arcs that mat__pline_stretch_brothers will group
// together.
#define PL_FULL_TURN_TOL 6.283186307179586

static void edge_set_clear(mat_edge_set_struc *s)
{
    std::memset(s, 0, sizeof(*s));
    // An ind_id of -1 marks a set that has no end-point index yet.
    s->index.ind_id = -1;
}

/* Frees the per-edge arrays of a set under construction. */
static void edge_set_drop(mat_edge_set_struc *s)
{
    mat_pline_edge_arrays_free(s);
    edge_set_clear(s);
}

static int edge_set_alloc(mat_edge_set_struc *s, int n)
{
    // At least one slot is allocated, so n = 0 still yields valid arrays. The used and overlapped
    // flags start at zero through calloc.
    size_t un = (size_t)std::max(n, 1);
    s->used = (unsigned char *)GEN_CALLOC(un, 1);
    s->overlapped = (unsigned char *)GEN_CALLOC(un, 1);
    s->f_id = (int32_t *)GEN_MALLOC(sizeof(int32_t) * un);
    s->orig_id = (int32_t *)GEN_MALLOC(sizeof(int32_t) * un);
    s->edge = (mat_cont_struc *)GEN_CALLOC(un, sizeof(mat_cont_struc));
    bool ok = L_PTR(s->used) && L_PTR(s->overlapped) && L_PTR(s->f_id) && L_PTR(s->orig_id) && L_PTR(s->edge);
    if (!ok) {
        // Names the first array that is missing, for the report; every array is freed before
        // returning.
        const char *what = !L_PTR(s->used)         ? "edge_set->used"
                           : !L_PTR(s->overlapped) ? "edge_set->overlapped"
                           : !L_PTR(s->f_id)       ? "edge_set->f_id"
                           : !L_PTR(s->orig_id)    ? "edge_set->orig_id"
                                                   : "edge_set->edge";
        edge_set_drop(s);
        gen__log_report("INTERNAL", "(L_PTR(%s)) at %s %d\n", what, __FILE__, __LINE__);
        gen__err_sound();
        return PL_ARG;
    }
    // Ids start at -1, meaning none.
    for (int i = 0; i < n; i++)
        s->f_id[i] = s->orig_id[i] = -1;
    return E_OK;
}

/* A shape as a segment or curve record; 274001 for another type. */
static int shape_to_edge(const mat_shape_struc *sh, mat_cont_struc *e)
{
    std::memset(e, 0, sizeof(*e));
    switch (sh->type) {
    case MAT_SHAPE_SEG:
    case MAT_SHAPE_LINE: {
        const mat_seg_struc &s = sh->type == MAT_SHAPE_SEG ? sh->s.seg : sh->s.line.seg;
        C_SET_TYPE(e, MAT_CONT_TYPE_SEG);
        e->e.seg.ps = s.ps;
        e->e.seg.pe = s.pe;
        return E_OK;
    }
    case MAT_SHAPE_CURVE:
    case MAT_SHAPE_ARC: {
        const mat_curve_struc &c = sh->type == MAT_SHAPE_CURVE ? sh->s.curve : sh->s.arc.curve;
        C_SET_TYPE(e, MAT_CONT_TYPE_CURVE);
        e->e.curve = c;
        // Only the clockwise flag of the shape's curve is kept.
        e->e.curve.flags &= MAT_CURVE_CW;
        GEN_RAISE(pl_recentre(e));
        double w, ang, sweep;
        mat_curve_struc cc = e->e.curve;
        GEN_RAISE(mat__trans_curve_angles(0, &cc, &w, &ang, &sweep));
        double as = std::fabs(sweep);
        // With r = w / 2, (1 - cos(sweep / 2)) · r is the arc's height above its chord. A flat arc
        // within one unit of its chord becomes a segment. Example: r = 1000 and sweep 0.08 give
        // about 0.8, so the arc becomes a segment.
        if (as < PL_FLAT_SWEEP && (1 - std::cos(as / 2)) * w / 2 <= 1)
            C_SET_TYPE(e, MAT_CONT_TYPE_SEG);
        return E_OK;
    }
    default:
        PL_ASSERT_MSG(false, "1!=1", PL_ARG);
    }
    return E_OK;
}

/* mat__pline_edge_set_build
 *     One edge per shape, zero-length segments marked used and listed.
 * Returns 0, 274001 (a shape of another type), 274003 (cancel) or a callee's
 * status; on a failure the set is left cleared. */
int mat__pline_edge_set_build(mat_shape_struc *s_arr, const int *f_ind, int n, int share, const char *progress_name,
                              mat_edge_set_struc *edge_set, gen_ind_list_struc *zero_list)
{
    GEN_ASSERT(L_PTR(s_arr), PL_ARG);
    GEN_ASSERT(L_PTR(edge_set), PL_ARG);
    // The set is cleared first, so a failure before allocation also leaves it cleared.
    edge_set_clear(edge_set);
    if (L_PTR(zero_list))
        zero_list->num = 0;
    if (n <= 0)
        return E_OK;
    GEN_RAISE(edge_set_alloc(edge_set, n));
    gen_ind_list_struc zeros{};
    int st = gen__sort_ind_list_init(&zeros, 100, 100);
    if (st != E_OK) {
        edge_set_drop(edge_set);
        GEN_RAISE(st);
    }
    // A progress step is taken every n / share shapes, skipping shape 0. Example: n = 1000 and
    // share = 10 give steps at 100, 200, …, 900, nine in all. A share of zero, or n below share,
    // takes no steps.
    int every = share > 0 && n >= share ? n / share : 0;
    for (int k = 0; k < n && st == E_OK; k++) {
        if (every > 0 && k > 0 && k % every == 0 && L_PTR(progress_name)) {
            int stop = 0;
            progress_step_open(progress_name, 1, 1, __FILE__, __LINE__, &stop);
            if (stop) {
                st = PL_CANCEL;
                break;
            }
        }
        mat_cont_struc e;
        st = shape_to_edge(&s_arr[k], &e);
        if (st != E_OK)
            break;
        edge_set->edge[k] = e;
        if (L_PTR(f_ind))
            edge_set->f_id[k] = f_ind[k];
        edge_set->orig_id[k] = k;
        // A segment whose ends meet, including an arc just flattened, is marked used so chaining
        // skips it, and its index is listed.
        if (C_TYPE(&e) == MAT_CONT_TYPE_SEG && pl_meet(e.e.seg.ps, e.e.seg.pe)) {
            edge_set->used[k] = 1;
            st = gen__sort_ind_list_add(&zeros, k);
        }
    }
    if (st != E_OK) {
        gen__sort_ind_list_free(&zeros);
        edge_set_drop(edge_set);
        GEN_RAISE(st);
    }
    // num is set only after every shape converted.
    edge_set->num = n;
    if (L_PTR(zero_list)) {
        // An initialised caller list is freed before the new one replaces it. The caller then owns
        // the new list.
        if (zero_list->magic == IND_LIST_MAGIC && L_PTR(zero_list->ind))
            gen__sort_ind_list_free(zero_list);
        *zero_list = zeros;
    } else {
        gen__sort_ind_list_free(&zeros);
    }
    return E_OK;
}

int mat__pline_eps_compare(const void *t1, const void *t2)
{
    const mat_pline_ep_struc *a = (const mat_pline_ep_struc *)t1, *b = (const mat_pline_ep_struc *)t2;
    // Ends are ordered by x, then y, then edge id. The start flag is not compared, so both ends of
    // one edge at the same point compare equal.
    if (a->pt.x != b->pt.x)
        return a->pt.x < b->pt.x ? -1 : 1;
    if (a->pt.y != b->pt.y)
        return a->pt.y < b->pt.y ? -1 : 1;
    if (a->id != b->id)
        return a->id < b->id ? -1 : 1;
    return 0;
}

int mat__pline_eps_sort(mat_pline_ep_struc *eps, int count)
{
    GEN_ASSERT(count <= 0 || L_PTR(eps), PL_ARG);
    if (count > 1)
        std::sort(eps, eps + count, [](const mat_pline_ep_struc &a, const mat_pline_ep_struc &b) {
            return mat__pline_eps_compare(&a, &b) < 0;
        });
    return E_OK;
}

/* Whether R (entered at its end er_start) repeats P (entered at ep_start). */
static bool repeats(const mat_cont_struc *P, int ep_start, const mat_cont_struc *R, int er_start)
{
    // P and R already share the point where the scan found them. The flags say which end that was,
    // with 1 meaning the start, so here the opposite ends are compared.
    const mat_point_struc &p_other = ep_start ? pe_of(P) : ps_of(P);
    const mat_point_struc &r_other = er_start ? pe_of(R) : ps_of(R);
    if (!pl_meet(p_other, r_other) || C_TYPE(P) != C_TYPE(R))
        return false;
    if (!pl_is_curve(P))
        return true;
    if (!pl_meet(P->e.curve.pc, R->e.curve.pc))
        return false;
    bool same_way = ep_start == er_start;
    // Entered at the same end, the arcs run the same way and need the same CW flag. Entered at
    // opposite ends, one runs backwards, so the flags must differ. Example: a clockwise arc A→B
    // repeats a counter-clockwise arc B→A around the same centre.
    return same_way ? pl_is_cw(P) == pl_is_cw(R) : pl_is_cw(P) != pl_is_cw(R);
}

int mat__pline_mark_duplicates(mat_edge_set_struc *edge_set, int collect, gen_ind_list_struc *list)
{
    GEN_ASSERT(L_PTR(edge_set), PL_ARG);
    if (edge_set->num < 2)
        return E_OK;
    GEN_ASSERT(L_PTR(edge_set->used), PL_ARG);
    GEN_ASSERT(L_PTR(edge_set->edge), PL_ARG);
    // Each edge gives two entries, and sorting places ends at one point together.
    int n = edge_set->num, ne = 2 * n;
    mat_pline_ep_struc *eps = (mat_pline_ep_struc *)GEN_MALLOC(sizeof(mat_pline_ep_struc) * (size_t)ne);
    if (!L_PTR(eps)) {
        mat_pline_ep_struc *_new_buf = eps;
        GEN_ASSERT(L_PTR(_new_buf), PL_ALLOC);
    }
    for (int k = 0; k < n; k++) {
        eps[2 * k] = {k, 1, ps_of(&edge_set->edge[k])};
        eps[2 * k + 1] = {k, 0, pe_of(&edge_set->edge[k])};
    }
    mat__pline_eps_sort(eps, ne);
    int st = E_OK;
    for (int i = 0; i < ne && st == E_OK; i++) {
        if (!(eps[i].id >= 0 && eps[i].id < edge_set->num)) {
            GEN_CHECK(eps[i].id >= 0 && eps[i].id < edge_set->num);
            st = PL_ARG;
            break;
        }
        int p = eps[i].id;
        // A used edge is never kept as the original, and the first free end in sort order keeps
        // its edge.
        if (edge_set->used[p])
            continue;
        for (int j = i + 1; j < ne; j++) {
            // Only the run of consecutive entries that meet eps[i] is compared.
            if (!pl_meet(eps[i].pt, eps[j].pt))
                break;
            if (!(eps[j].id >= 0 && eps[j].id < edge_set->num)) {
                GEN_CHECK(eps[j].id>=0 && eps[j].id < edge_set->num);
                st = PL_ARG;
                break;
            }
            int r = eps[j].id;
            if (edge_set->used[r])
                continue;
            // Both ends of p at one point must be its two different ends.
            if (r == p) {
                if (!GEN_CHECK(eps[i].start != eps[j].start)) {
                    st = PL_ARG;
                    break;
                }
                continue;
            }
            if (!repeats(&edge_set->edge[p], eps[i].start, &edge_set->edge[r], eps[j].start))
                continue;
            // The repeat is marked used and overlapped, so mat__pline_over_set_build still copies
            // it.
            edge_set->used[r] = 1;
            edge_set->overlapped[r] = 1;
            if (collect && L_PTR(list))
                st = gen__sort_ind_list_add(list, r);
            if (st != E_OK)
                break;
        }
    }
    GEN_FREE(eps);
    GEN_RAISE(st);
    return E_OK;
}

int mat__pline_index_add_point(const mat_point_struc *p, int tol, int item, int ind_id)
{
    GEN_ASSERT(L_PTR(p), PL_ARG);
    GEN_ASSERT(tol> 0, PL_ARG);
    PL_ASSERT_MSG(item >= 0, "id >= 0", PL_ARG);
    GEN_ASSERT(ind_id > 0, PL_ARG);
    // The box extends tol + 1 each way. Example: p = (100, 50) with tol 3 covers 96..104 by 46..54
    // before pl_cell.
    long long t = (long long)tol + 1;
    GEN_RAISE(gen__2d_add(ind_id, pl_cell(p->x - t), pl_cell(p->y - t), pl_cell(p->x + t), pl_cell(p->y + t), item));
    return E_OK;
}

int mat__pline_index_build(const mat_cont_struc *edge, const unsigned char *used, int num, int tol,
                           mat_edge_index_struc *index)
{
    PL_ASSERT_MSG(num >= 0, "num_edges >= 0", PL_ARG);
    GEN_ASSERT(L_PTR(used) || num == 0, PL_ARG);
    PL_ASSERT_MSG(L_PTR(edge) || num == 0, "L_PTR(s_arr)", PL_ARG);
    GEN_ASSERT(L_PTR(index), PL_ARG);
    std::memset(index, 0, sizeof(*index));
    // Only free edges (used[k] == 0) are indexed. With none, the index stays all zero and ind_id
    // is 0.
    int F = 0;
    for (int k = 0; k < num; k++)
        F += used[k] ? 0 : 1;
    if (F == 0)
        return E_OK;
    index->ind_id = -1;
    index->tol = tol;
    index->elm = (mat_pline_ep_struc *)GEN_CALLOC((size_t)(2 * F), sizeof(mat_pline_ep_struc));
    GEN_ASSERT(L_PTR(index->elm), PL_ALLOC);
    index->num = 2 * F;
    gen_2d_param_struc param = {2 * F + 200, 2 * F + 200, 2 * F + 100, 2 * F + 100};
    int st = gen__2d_create(PL_POINT_GROUPS, &param, &index->ind_id);
    int j = 0;
    for (int k = 0; k < num && st == E_OK; k++) {
        if (used[k])
            continue;
        if (!GEN_CHECK(j+1 < index->num)) {
            st = PL_ARG;
            break;
        }
        // A free edge takes two adjacent entries, start then end. Each entry's position in elm is
        // its item number in the 2-D index.
        index->elm[j] = {k, 1, ps_of(&edge[k])};
        index->elm[j + 1] = {k, 0, pe_of(&edge[k])};
        st = mat__pline_index_add_point(&index->elm[j].pt, tol, j, index->ind_id);
        if (st == E_OK)
            st = mat__pline_index_add_point(&index->elm[j + 1].pt, tol, j + 1, index->ind_id);
        j += 2;
    }
    if (st == E_OK)
        st = gen__2d_sort(index->ind_id, 1);
    // On failure, the 2-D index and the entries are freed and the index is zeroed.
    if (st != E_OK) {
        if (index->ind_id > 0)
            gen__2d_free(index->ind_id);
        GEN_FREE(index->elm);
        std::memset(index, 0, sizeof(*index));
        GEN_RAISE(st);
    }
    return E_OK;
}

int mat__pline_over_set_build(const mat_edge_set_struc *edge_set, int count, mat_edge_set_struc *over_set)
{
    GEN_ASSERT(L_PTR(edge_set), PL_ARG);
    PL_ASSERT_MSG(L_PTR(over_set), "L_PTR(over_edge_set)", PL_ARG);
    edge_set_clear(over_set);
    if (count <= 0)
        return E_OK;
    GEN_RAISE(edge_set_alloc(over_set, count));
    int over_num = count, n = 0;
    for (int j = 0; j < edge_set->num; j++) {
        // Copies each free edge and each overlapped one, and skips edges used for other reasons,
        // such as zero-length segments.
        if (edge_set->used[j] && !edge_set->overlapped[j])
            continue;
        if (!GEN_CHECK(n<over_num)) {
            edge_set_drop(over_set);
            return PL_ARG;
        }
        over_set->edge[n] = edge_set->edge[j];
        // f_id holds the edge's position in edge_set, while orig_id carries on the shape index.
        over_set->f_id[n] = j;
        over_set->orig_id[n] = edge_set->orig_id[j];
        n++;
    }
    // num is count even if fewer edges qualified, in which case the trailing slots keep their
    // cleared edges and -1 ids.
    over_set->num = count;
    return E_OK;
}

/* ---- Overlapping edges and stretches ---- */

int mat__pline_edge_stretch(const mat_cont_struc *edge_p, mat_pline_stretch_struc *stretch)
{
    GEN_ASSERT(L_PTR(edge_p) && L_PTR(stretch), PL_ARG);
    GEN_ASSERT(C_LEGAL_EDGE(edge_p), PL_ARG);
    mat_cont_struc edge = *edge_p;
    std::memset(stretch, 0, sizeof(*stretch));
    // An arc is turned counter-clockwise and measured by angle: its key is the centre, start is
    // put in [0, 2π), and len is the sweep.
    if (pl_is_curve(&edge)) {
        if (pl_is_cw(&edge))
            pl_edge_reverse(&edge);
        double w, ang, sweep;
        GEN_RAISE(mat__trans_curve_angles(0, &edge.e.curve, &w, &ang, &sweep));
        stretch->kind = 2;
        stretch->x = edge.e.curve.pc.x;
        stretch->y = edge.e.curve.pc.y;
        stretch->u.r = w / 2;
        stretch->start = ang < 0 ? ang + 2 * M_PI : ang;
        stretch->len = sweep;
        return E_OK;
    }
    mat_dpoint_struc origin = {0, 0}, F;
    unsigned char inside;
    GEN_RAISE(mat__vec_seg_project_dpoint(&origin, reinterpret_cast<const mat_seg_struc *>(&edge.e.seg), &F, &inside));
    stretch->kind = 1;
    double dx, dy;
    // A line passing more than one unit from the origin is keyed by the foot F of the
    // perpendicular from the origin. Its direction is F turned a quarter turn counter-clockwise,
    // (-F.y, F.x) / |F|. Segments on one line share F and so share a key.
    if (std::fabs(F.x) > 1 || std::fabs(F.y) > 1) {
        double len = std::hypot(F.x, F.y);
        PL_ASSERT_MSG(!(len < DP_TOL), "!DP_0(len)", PL_ARG);
        stretch->x = F.x;
        stretch->y = F.y;
        if (std::fabs(F.y) < 1e-6) {
            dx = 0;
            dy = F.x > 0 ? 1 : -1;
        } else if (std::fabs(F.x) < 1e-6) {
            dx = -F.y > 0 ? 1 : -1;
            dy = 0;
        } else {
            dx = -F.y / len;
            dy = F.x / len;
        }
    } else {
        // A line through the origin has no usable foot. It is keyed by its direction, flipped so
        // that dy ≥ 0, and its x and y stay 0.
        stretch->u.through_origin = 1;
        double ex = (double)edge.e.seg.pe.x - edge.e.seg.ps.x, ey = (double)edge.e.seg.pe.y - edge.e.seg.ps.y;
        if (ey < 0) {
            ex = -ex;
            ey = -ey;
        }
        if (ey == 0) {
            dx = 1;
            dy = 0;
        } else if (std::fabs(ex) < 1e-6) {
            dx = 0;
            dy = 1;
        } else {
            double l = std::hypot(ex, ey);
            dx = ex / l;
            dy = ey / l;
        }
    }
    stretch->dx = dx;
    stretch->dy = dy;
    // Positions along the direction, which make start ≤ end after the swap below. Example:
    // (0,100)-(50,100) has F = (0,100) and direction (-1,0). That gives ds = 0 and de = -50, so
    // start is -50 and len is 50.
    double ds = edge.e.seg.ps.x * dx + edge.e.seg.ps.y * dy;
    double de = edge.e.seg.pe.x * dx + edge.e.seg.pe.y * dy;
    if (ds > de) {
        pl_edge_reverse(&edge);
        std::swap(ds, de);
    }
    GEN_ASSERT(de - ds >= 0, PL_ARG);
    stretch->start = ds;
    stretch->len = de - ds;
    double kx = stretch->u.through_origin ? 0 : stretch->x, ky = stretch->u.through_origin ? 0 : stretch->y;
    // Rebuilds the end from key + de · direction and requires it within one unit of the edge's
    // end.
    mat_point_struc pt_tmp = {pl_round(kx + de * dx), pl_round(ky + de * dy)};
    PL_ASSERT_MSG(pl_near(pt_tmp, edge.e.seg.pe, 1), "POINT_EQ_TOL(&pt_tmp, &edge.e.seg.pe, 1)", PL_ARG);
    return E_OK;
}

int mat__pline_stretch_set_add(mat_pline_stretch_set_struc *stretch_set, const mat_pline_stretch_struc *stretch)
{
    GEN_ASSERT(L_PTR(stretch_set) && L_PTR(stretch), PL_ARG);
    if (stretch_set->num >= stretch_set->nalloc)
        GEN_RAISE(pl_grow_array(&stretch_set->s, &stretch_set->nalloc, 100, PL_ALLOC));
    stretch_set->s[stretch_set->num++] = *stretch;
    return E_OK;
}

int mat__pline_stretch_set_free(mat_pline_stretch_set_struc *stretch_set)
{
    GEN_ASSERT(L_PTR(stretch_set), PL_ARG);
    if (L_PTR(stretch_set->s))
        GEN_FREE(stretch_set->s);
    if (stretch_set->ind_id > 0)
        GEN_RAISE(gen__2d_free(stretch_set->ind_id));
    std::memset(stretch_set, 0, sizeof(*stretch_set));
    return E_OK;
}

int mat__pline_stretch_set_build(const mat_edge_set_struc *edge_set, mat_pline_stretch_set_struc *stretch_set)
{
    GEN_ASSERT(L_PTR(edge_set) && L_PTR(stretch_set), PL_ARG);
    // Stretches are appended, one per free edge. id is the edge's position and group 0 means not
    // yet grouped.
    for (int k = 0; k < edge_set->num; k++) {
        if (edge_set->used[k])
            continue;
        mat_pline_stretch_struc s;
        GEN_RAISE(mat__pline_edge_stretch(&edge_set->edge[k], &s));
        s.id = k;
        s.group = 0;
        GEN_RAISE(mat__pline_stretch_set_add(stretch_set, &s));
    }
    return E_OK;
}

static mat_point_struc key_point(const mat_pline_stretch_struc &s)
{
    // Rounded centre or perpendicular foot; it is (0,0) for lines through the origin.
    return {pl_round(s.x), pl_round(s.y)};
}

int mat__pline_stretch_brothers(mat_pline_stretch_set_struc *stretch_set, int num, gen_ind_list_struc *brothers)
{
    GEN_ASSERT(L_PTR(stretch_set) && L_PTR(brothers), PL_ARG);
    GEN_ASSERT(num >= 0 && num < stretch_set->num, PL_ARG);
    const mat_pline_stretch_struc &j = stretch_set->s[num];
    mat_point_struc k = key_point(j);
    long long t = mat_pline_tol;
    GEN_RAISE(gen__2d_query(stretch_set->ind_id, pl_cell(k.x - t), pl_cell(k.y - t), pl_cell(k.x + t),
                            pl_cell(k.y + t), 1, brothers));
    int kept = 0;
    for (int i = 0; i < brothers->num; i++) {
        int id = brothers->ind[i];
        GEN_ASSERT(id >= 0 && id < stretch_set->num, PL_ARG);
        const mat_pline_stretch_struc &c = stretch_set->s[id];
        // Only ungrouped stretches of the same kind qualify, and j itself normally passes.
        if (c.kind != j.kind || c.group != 0)
            continue;
        bool brother;
        // Arcs need centre and radius each within 10 units. Their sweeps together must stay within
        // a full turn, so the merged arc cannot wrap; j itself is exempt. Lines through the origin
        // need parallel directions, while other lines need feet within 10 units. A line through
        // the origin never pairs with one that is not.
        if (j.kind == 2)
            brother = std::fabs(c.u.r - j.u.r) <= 10 && std::fabs(c.x - j.x) <= 10 && std::fabs(c.y - j.y) <= 10 &&
                      (id == num || c.len + j.len <= PL_FULL_TURN_TOL);
        else if (j.u.through_origin || c.u.through_origin)
            brother = j.u.through_origin && c.u.through_origin && std::fabs(j.dx * c.dy - j.dy * c.dx) < 1e-6;
        else
            brother = std::fabs(c.x - j.x) <= 10 && std::fabs(c.y - j.y) <= 10;
        if (brother)
            brothers->ind[kept++] = id;
    }
    // The list is compacted in place to the accepted ids.
    brothers->num = kept;
    return E_OK;
}

int mat__pline_stretch_compare(const void *t1, const void *t2)
{
    const mat_pline_stretch_struc *a = (const mat_pline_stretch_struc *)t1, *b = (const mat_pline_stretch_struc *)t2;
    if (a->group != b->group)
        return a->group < b->group ? -1 : 1;
    if (a->kind != b->kind)
        return a->kind < b->kind ? -1 : 1;
    // Radii within 20 units are treated as equal, so the start position decides. Within a group,
    // stretches end up ordered by start, which merge_all relies on.
    if (a->kind == 2 && std::fabs(a->u.r - b->u.r) > 20)
        return a->u.r < b->u.r ? -1 : 1;
    if (a->start != b->start)
        return a->start < b->start ? -1 : 1;
    if (a->len != b->len)
        return a->len < b->len ? -1 : 1;
    return 0;
}

int mat__pline_stretch_sort(mat_pline_stretch_set_struc *stretch_set)
{
    GEN_ASSERT(L_PTR(stretch_set), PL_ARG);
    if (stretch_set->num > 1)
        std::stable_sort(stretch_set->s, stretch_set->s + stretch_set->num,
                         [](const mat_pline_stretch_struc &a, const mat_pline_stretch_struc &b) {
                             return mat__pline_stretch_compare(&a, &b) < 0;
                         });
    return E_OK;
}

int mat__pline_stretch_group(mat_pline_stretch_set_struc *stretch_set)
{
    GEN_ASSERT(L_PTR(stretch_set), PL_ARG);
    int num = stretch_set->num;
    if (num == 0)
        return E_OK;
    gen_2d_param_struc param = {num + 200, num + 200, num + 100, num + 100};
    GEN_RAISE(gen__2d_create(PL_POINT_GROUPS, &param, &stretch_set->ind_id));
    // Each key is indexed with a box of tol + 1 each way, under the stretch's position. Positions
    // change once the final sort runs.
    long long t = mat_pline_tol + 1;
    for (int i = 0; i < num; i++) {
        mat_point_struc k = key_point(stretch_set->s[i]);
        GEN_RAISE(gen__2d_add(stretch_set->ind_id, pl_cell(k.x - t), pl_cell(k.y - t), pl_cell(k.x + t),
                              pl_cell(k.y + t), i));
    }
    GEN_RAISE(gen__2d_sort(stretch_set->ind_id, 1));
    gen_ind_list_struc brothers{};
    GEN_RAISE(gen__sort_ind_list_init(&brothers, 100, 100));
    int st = E_OK;
    // Each ungrouped stretch j gives itself and its brothers group j + 1, which is never 0.
    // Example: if 0 and 2 lie on one line and 1 lies alone, they get groups 1, 2, 1 and sort as 0,
    // 2, 1.
    for (int j = 0; j < num && st == E_OK; j++) {
        if (stretch_set->s[j].group != 0)
            continue;
        st = mat__pline_stretch_brothers(stretch_set, j, &brothers);
        for (int i = 0; st == E_OK && i < brothers.num; i++)
            stretch_set->s[brothers.ind[i]].group = j + 1;
    }
    gen__sort_ind_list_free(&brothers);
    GEN_RAISE(st);
    // Sorting makes each group contiguous and ordered by start.
    GEN_RAISE(mat__pline_stretch_sort(stretch_set));
    return E_OK;
}

int mat__pline_stretch_to_edge(const mat_pline_stretch_struc *stretch, mat_cont_struc *edge)
{
    GEN_ASSERT(L_PTR(stretch) && L_PTR(edge), PL_ARG);
    std::memset(edge, 0, sizeof(*edge));
    double S = stretch->start, X = stretch->start + stretch->len;
    if (stretch->kind == 1) {
        double kx = stretch->u.through_origin ? 0 : stretch->x, ky = stretch->u.through_origin ? 0 : stretch->y;
        C_SET_TYPE(edge, MAT_CONT_TYPE_SEG);
        // The inverse of mat__pline_edge_stretch: the ends are key + start · direction and key +
        // (start + len) · direction, rounded.
        edge->e.seg.ps = {pl_round(kx + S * stretch->dx), pl_round(ky + S * stretch->dy)};
        edge->e.seg.pe = {pl_round(kx + X * stretch->dx), pl_round(ky + X * stretch->dy)};
        return E_OK;
    }
    PL_ASSERT_MSG(stretch->kind == 2, "1 != 1", PL_ARG);
    C_SET_TYPE(edge, MAT_CONT_TYPE_CURVE);
    edge->e.curve.pc = key_point(*stretch);
    // An arc is rebuilt from the centre, diameter 2r, start angle and sweep.
    double w = 2 * stretch->u.r, ang = S, sweep = X - S;
    GEN_RAISE(mat__trans_curve_angles(1, &edge->e.curve, &w, &ang, &sweep));
    return E_OK;
}

/* The merged edge written back into the caller's shape. */
static int rewrite_shape(mat_shape_struc *sh, const mat_cont_struc *t_edge)
{
    switch (sh->type) {
    case MAT_SHAPE_SEG:
        GEN_ASSERT(C_TYPE(t_edge) == MAT_CONT_TYPE_SEG, PL_ARG);
        sh->s.seg.ps = t_edge->e.seg.ps;
        sh->s.seg.pe = t_edge->e.seg.pe;
        break;
    case MAT_SHAPE_LINE:
        // A line shape takes the end points with no check of the edge type.
        sh->s.line.seg.ps = t_edge->e.seg.ps;
        sh->s.line.seg.pe = t_edge->e.seg.pe;
        break;
    case MAT_SHAPE_CURVE:
    case MAT_SHAPE_ARC: {
        mat_curve_struc &c = sh->type == MAT_SHAPE_CURVE ? sh->s.curve : sh->s.arc.curve;
        c.ps = t_edge->e.seg.ps;
        c.pe = t_edge->e.seg.pe;
        // The centre and CW flag change only when the merged edge is still a curve.
        if (pl_is_curve(t_edge)) {
            c.pc = t_edge->e.curve.pc;
            c.flags = (c.flags & ~MAT_CURVE_CW) | (t_edge->e.curve.flags & MAT_CURVE_CW);
        }
        break;
    }
    default:
        break;
    }
    return E_OK;
}

static int merge_all(mat_shape_struc *s_arr, mat_edge_set_struc *edge_set, mat_pline_stretch_set_struc *ss,
                     int collect, gen_ind_list_struc *doubles, gen_ind_list_struc *changed)
{
    for (int c = 0; c < ss->num; c++) {
        const mat_pline_stretch_struc &sc = ss->s[c];
        int i_id = sc.id;
        GEN_ASSERT(i_id >= 0 && i_id < edge_set->num, PL_ARG);
        if (edge_set->used[i_id])
            continue;
        // A stretch with no later member in its group has nothing to merge and is left as it is.
        if (c == ss->num - 1 || ss->s[c + 1].group != sc.group)
            continue;
        double S = sc.start, X = sc.start + sc.len;
        for (int k = c + 1; k < ss->num && ss->s[k].group == sc.group; k++) {
            const mat_pline_stretch_struc &sk = ss->s[k];
            GEN_ASSERT(sk.id >= 0 && sk.id < edge_set->num, PL_ARG);
            if (edge_set->used[sk.id])
                continue;
            double cur_start = sk.start;
            // Group members are sorted by start, so no follower starts before S.
            PL_ASSERT_MSG(cur_start >= S, "cur_start >= start", PL_ARG);
            // A follower that starts past the current end X leaves a gap, so it stays free and
            // later leads a run of its own. Example: (start, len) of (0,10), (5,10), (20,5) give X
            // = 15 for the first run, while the third is skipped.
            if (cur_start > X)
                continue;
            X = std::max(X, cur_start + sk.len);
            edge_set->used[sk.id] = 1;
            edge_set->overlapped[sk.id] = 1;
            if (collect)
                GEN_RAISE(gen__sort_ind_list_add(doubles, sk.id));
        }
        mat_pline_stretch_struc merged = sc;
        merged.len = X - S;
        mat_cont_struc t_edge;
        GEN_RAISE(mat__pline_stretch_to_edge(&merged, &t_edge));
        GEN_ASSERT(!edge_set->used[i_id], PL_ARG);
        // The leading edge is rewritten and listed as changed even when every follower was
        // skipped.
        edge_set->edge[i_id] = t_edge;
        int orig_id = edge_set->orig_id[i_id];
        GEN_ASSERT(orig_id >= 0 && L_PTR(&s_arr[orig_id]), PL_ARG);
        GEN_RAISE(rewrite_shape(&s_arr[orig_id], &t_edge));
        GEN_RAISE(gen__sort_ind_list_add(changed, orig_id));
    }
    return E_OK;
}

/* mat__pline_merge_overlaps
 *     Merges every run of overlapping free edges on one line or circle into
 *     its first edge, which is rewritten in the edge set and in the shape
 *     array; the others become used and overlapped.
 * Returns 0, 274001, 274002, or a callee's status. */
int mat__pline_merge_overlaps(mat_shape_struc *s_arr, mat_edge_set_struc *in_set, int collect,
                              gen_ind_list_struc *doubles_p, gen_ind_list_struc *changed_p, void *report)
{
    (void)report;
    GEN_ASSERT(L_PTR(in_set), PL_ARG);
    GEN_ASSERT(doubles_p == NULL || L_PTR(doubles_p), PL_ARG);
    GEN_ASSERT(changed_p == NULL || L_PTR(changed_p), PL_ARG);
    mat_pline_stretch_set_struc ss{};
    gen_ind_list_struc doubles{}, changed{};
    // Results go to local lists first and are checked before the caller's lists see them.
    int st = gen__sort_ind_list_init(&doubles, 0, 1000);
    if (st == E_OK)
        st = gen__sort_ind_list_init(&changed, 0, 1000);
    if (st == E_OK)
        st = mat__pline_stretch_set_build(in_set, &ss);
    if (st == E_OK)
        st = mat__pline_stretch_group(&ss);
    if (st == E_OK)
        st = merge_all(s_arr, in_set, &ss, collect, &doubles, &changed);
    // The stretch set is freed on every path. After a failure in merge_all, edges and shapes
    // rewritten before it stay rewritten.
    mat__pline_stretch_set_free(&ss);
    // Merged-away edges must be used, and with collect 0 this list stays empty.
    for (int i = 0; st == E_OK && i < doubles.num; i++) {
        int id = doubles.ind[i];
        if (!GEN_CHECK(id >= 0 && id < in_set->num && in_set->used[id]))
            st = PL_ARG;
        else if (L_PTR(doubles_p))
            st = gen__sort_ind_list_add(doubles_p, id);
    }
    // Rewritten edges must still be free; their shape indices reach changed_p whatever collect is.
    for (int i = 0; st == E_OK && i < changed.num; i++) {
        int id = changed.ind[i];
        if (!GEN_CHECK(id >= 0 && id < in_set->num && !(in_set->used[id])))
            st = PL_ARG;
        else if (L_PTR(changed_p))
            st = gen__sort_ind_list_add(changed_p, id);
    }
    gen__sort_ind_list_free(&doubles);
    gen__sort_ind_list_free(&changed);
    GEN_RAISE(st);
    return E_OK;
}
