/* mat_cont_merge_mod.cpp
 *     Merges a set of island polygons, each changed on its own, into one
 *     contour of islands and holes: a polygon inside others becomes a hole or
 *     an island again by its depth, overlapping polygons are united, and a
 *     polygon crossing a larger one whose box holds its own is pulled inside
 *     it by a small shrink. */
#include "mat.h"

#include <algorithm>
#include <vector>

namespace {

const int MOD_SHRINK = 1016; /* the pull inside a larger polygon */
const int MOD_NEAR = 10;     /* neighbours closer than this are near */

/* The working copy of one merge: entries (NULL once absorbed) and whether the
 * merge owns them. */
struct mod_work {
    std::vector<mat_cont_struc *> poly;
    std::vector<char> owned;
    int num;
    int index;
};

struct mod_rel {
    std::vector<int> intersect, contains, is_contained, near;
};

mat_shape_struc cont_shape(mat_cont_struc *c)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = c;
    return s;
}

int box_lo(int v)
{
    return (int)(((long long)v - 1) >> 16);
}

int box_hi(int v)
{
    return (int)(((long long)v + 1) >> 16);
}

void set_entry(mod_work *w, int i, mat_cont_struc *c, bool owned)
{
    if (w->owned[i] && L_PTR(w->poly[i]) && w->poly[i] != c)
        mat__cont_free(w->poly[i]);
    w->poly[i] = c;
    w->owned[i] = owned;
}

double box_area(const mat_limits_struc &l)
{
    return ((double)l.x_max - l.x_min) * ((double)l.y_max - l.y_min);
}

} // namespace

/* mat__cont_mod_relations: the neighbours of entry poly_id by how they lie. */
static int mat__cont_mod_relations(int poly_id, mod_work *w, mod_rel *rel)
{
    GEN_ASSERT(poly_id >= 0 && poly_id < w->num, MAT_CONT_STATUS_ARG);
    *rel = mod_rel();
    mat_limits_struc pl;
    GEN_RAISE(mat__cont_limits(w->poly[poly_id], &pl));
    gen_ind_list_struc list = {};
    GEN_RAISE(gen__sort_ind_list_init(&list, 1000, 1000));
    int st = gen__2d_query(w->index, box_lo(pl.x_min), box_lo(pl.y_min), box_hi(pl.x_max), box_hi(pl.y_max), 0, &list);
    std::vector<int> found(list.ind, list.ind + (st == E_OK ? list.num : 0));
    gen__sort_ind_list_free(&list);
    GEN_RAISE(st);
    for (int k : found) {
        if (k == poly_id || k < 0 || k >= w->num || !L_PTR(w->poly[k]))
            continue;
        mat_cont_struc *p = w->poly[poly_id];
        mat_shape_struc s1 = cont_shape(p), s2 = cont_shape(w->poly[k]);
        mat_dist_struc d = {};
        d.dist = MOD_NEAR;
        GEN_RAISE(mat__dist_shapes(&s1, &s2, &d, 3));
        mat_limits_struc kl;
        GEN_RAISE(mat__cont_limits(w->poly[k], &kl));
        GEN_RAISE(mat__cont_limits(p, &pl));
        if (d.intersect && C_LEGAL_POLY(p) && box_area(kl) > box_area(pl) && kl.x_min <= pl.x_min &&
            kl.y_min <= pl.y_min && kl.x_max >= pl.x_max && kl.y_max >= pl.y_max) {
            mat_poly_struc *shrunk = NULL;
            GEN_RAISE(mat__poly_shrink(p, -MOD_SHRINK, &shrunk));
            if (L_PTR(shrunk)) {
                /* later neighbours are measured against the shrunk copy */
                set_entry(w, poly_id, shrunk, true);
                rel->is_contained.push_back(k);
                continue;
            }
        }
        if (d.inclusion == MAT_DIST_INC_1_IN_2)
            rel->is_contained.push_back(k);
        else if (d.inclusion == MAT_DIST_INC_2_IN_1)
            rel->contains.push_back(k);
        else if (d.intersect)
            rel->intersect.push_back(k);
        else if (d.dist < MOD_NEAR)
            rel->near.push_back(k);
    }
    return E_OK;
}

/* mat__cont_mod_level: how many entries hold entry id inside. */
static int mat__cont_mod_level(int id, mod_work *w, int *level_p)
{
    GEN_ASSERT(L_PTR(level_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(id >= 0 && id < w->num, MAT_CONT_STATUS_ARG);
    mod_rel rel;
    GEN_RAISE(mat__cont_mod_relations(id, w, &rel));
    *level_p = (int)rel.is_contained.size();
    return E_OK;
}

/* mat__cont_mod_adjust: the pre-merge step over the polygons inside entry
 * island_id: a polygon beside one already absorbed is pulled in. */
static int mat__cont_mod_adjust(const std::vector<int> &contains, int island_id, mod_work *w)
{
    if (contains.size() <= 2)
        return E_OK;
    for (int j : contains) {
        GEN_ASSERT(j >= 0 && j < w->num, MAT_CONT_STATUS_ARG);
        if (j == island_id || !L_PTR(w->poly[j]))
            continue;
        mod_rel rel;
        GEN_RAISE(mat__cont_mod_relations(j, w, &rel));
        if (rel.near.empty() || w->owned[j] || !C_LEGAL_POLY(w->poly[j]))
            continue;
        bool absorbed = false;
        for (int k : rel.near) {
            if (k == island_id)
                break;
            absorbed = absorbed || !L_PTR(w->poly[k]);
        }
        if (!absorbed)
            continue;
        mat_poly_struc *shrunk = NULL;
        GEN_RAISE(mat__poly_shrink(w->poly[j], -MOD_SHRINK, &shrunk));
        if (L_PTR(shrunk))
            set_entry(w, j, shrunk, true);
        return E_OK;
    }
    return E_OK;
}

/* mat__cont_mod_group_merge: entry island_id with the listed entries, each
 * subtracted or added by its depth (op -1) or with op, contourized. */
static int mat__cont_mod_group_merge(const std::vector<int> &list, int island_id, mod_work *w, int op,
                                     mat_cont_struc **new_cont_p)
{
    GEN_ASSERT(island_id >= 0 && island_id < w->num, MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(new_cont_p), MAT_CONT_STATUS_ARG);
    *new_cont_p = NULL;
    if (list.empty())
        return E_OK;
    std::vector<int> level(list.size(), 1);
    int max_level = 1;
    for (size_t n = 0; n < list.size(); n++) {
        if (op == -1)
            GEN_RAISE(mat__cont_mod_level(list[n], w, &level[n]));
        max_level = std::max(max_level, level[n]);
    }
    std::vector<cont_op> ops;
    ops.reserve(list.size() + 2);
    cont_op first = {};
    first.shape = cont_shape(w->poly[island_id]);
    first.op = CONT_OP_UNION;
    ops.push_back(first);
    for (int lev = 1; lev <= max_level; lev++)
        for (size_t n = 0; n < list.size(); n++) {
            const int id = list[n];
            if (level[n] != lev || id == island_id)
                continue;
            GEN_ASSERT(id >= 0 && id < w->num, MAT_CONT_STATUS_ARG);
            GEN_ASSERT(L_PTR(w->poly[id]), MAT_CONT_STATUS_ARG);
            cont_op o = {};
            o.shape = cont_shape(w->poly[id]);
            o.op = (int16_t)(op == -1 ? (lev % 2 ? CONT_OP_DIFF : CONT_OP_UNION) : op);
            ops.push_back(o);
        }
    GEN_RAISE(mat__cop_contourize(ops.data(), (int)ops.size(), NULL, new_cont_p));
    return E_OK;
}

/* mat__cont_mod_replace: the merged group in place of its members. */
static int mat__cont_mod_replace(int island_id, const std::vector<int> &list, mat_cont_struc *new_cont, mod_work *w)
{
    GEN_ASSERT(L_PTR(new_cont), MAT_CONT_STATUS_ARG);
    bool listed = false;
    for (int k : list) {
        GEN_ASSERT(k >= 0 && k < w->num, MAT_CONT_STATUS_ARG);
        if (k == island_id) {
            set_entry(w, k, new_cont, true);
            listed = true;
        } else {
            set_entry(w, k, NULL, false);
        }
    }
    if (!listed)
        set_entry(w, island_id, new_cont, true);
    return E_OK;
}

static void free_work(mod_work *w)
{
    for (int i = 0; i < w->num; i++)
        set_entry(w, i, NULL, false);
    if (w->index >= 0)
        gen__2d_free(w->index);
    w->index = -1;
}

static int merge_all(mod_work *w, mat_cont_struc **new_cont_p)
{
    for (int i = 0; i < w->num; i++) {
        if (!L_PTR(w->poly[i]))
            continue;
        mod_rel rel;
        GEN_RAISE(mat__cont_mod_relations(i, w, &rel));
        if (!rel.is_contained.empty() || rel.contains.empty())
            continue;
        if (!w->owned[i]) {
            mat_cont_struc *dup = NULL;
            GEN_RAISE(mat__cont_dup(w->poly[i], &dup, __FILE__, __LINE__));
            set_entry(w, i, dup, true);
        }
        GEN_RAISE(mat__cont_mod_adjust(rel.contains, i, w));
        mat_cont_struc *merged = NULL;
        GEN_RAISE(mat__cont_mod_group_merge(rel.contains, i, w, -1, &merged));
        if (!L_PTR(merged))
            continue;
        GEN_RAISE(mat__cont_mod_replace(i, rel.contains, merged, w));
    }
    std::vector<int> left;
    for (int i = 0; i < w->num; i++)
        if (L_PTR(w->poly[i]))
            left.push_back(i);
    GEN_ASSERT(!left.empty(), MAT_CONT_STATUS_ARG);
    if (left.size() == 1) {
        const int i = left[0];
        if (w->owned[i]) {
            *new_cont_p = w->poly[i];
            w->poly[i] = NULL;
            w->owned[i] = 0;
        } else {
            GEN_RAISE(mat__cont_dup(w->poly[i], new_cont_p, __FILE__, __LINE__));
        }
        return E_OK;
    }
    GEN_RAISE(mat__cont_mod_group_merge(left, left[0], w, CONT_OP_UNION, new_cont_p));
    return E_OK;
}

/* mat__cont_merge_modified
 *     One new contour at *new_cont_p from num_modified island polygons (not
 *     changed, still the caller's): nested polygons holes or islands by their
 *     depth, overlapping ones united. Nothing is written for 0 polygons.
 * Returns 0, 19001 for a polygon that is no island, or a callee's status. */
int mat__cont_merge_modified(mat_poly_struc **mod_poly, int num_modified, mat_cont_struc **new_cont_p)
{
    GEN_ASSERT(L_PTR(new_cont_p) && num_modified >= 0, MAT_CONT_STATUS_ARG);
    if (num_modified == 0)
        return E_OK;
    GEN_ASSERT(L_PTR(mod_poly), MAT_CONT_STATUS_ARG);
    for (int i = 0; i < num_modified; i++) {
        const mat_poly_struc *poly = mod_poly[i];
        GEN_ASSERT(L_PTR(poly), MAT_CONT_STATUS_ARG);
        GEN_ASSERT(C_LEGAL_POLY(poly) && C_POLY_ISLAND(poly), MAT_CONT_STATUS_ARG);
    }
    if (num_modified == 1) {
        GEN_RAISE(mat__cont_dup(mod_poly[0], new_cont_p, __FILE__, __LINE__));
        return E_OK;
    }
    mod_work w;
    w.num = num_modified;
    w.poly.assign(mod_poly, mod_poly + num_modified);
    w.poly.push_back(NULL);
    w.owned.assign((size_t)num_modified + 1, 0);
    w.index = -1;
    const gen_2d_param_struc param = {200, 200, num_modified + 500, 200};
    GEN_RAISE(gen__2d_create(NULL, 0, &param, &w.index));
    int st = E_OK;
    for (int i = 0; i < num_modified && st == E_OK; i++) {
        const mat_limits_struc &l = C_POLY_LIMITS(mod_poly[i]);
        st = gen__2d_add(w.index, box_lo(l.x_min), box_lo(l.y_min), box_hi(l.x_max), box_hi(l.y_max), i);
    }
    mat_cont_struc *res = NULL;
    if (st == E_OK)
        st = merge_all(&w, &res);
    free_work(&w);
    GEN_RAISE(st);
    *new_cont_p = res;
    return E_OK;
}
