/* mat_cont_nest.cpp
 *     Nesting a list of island polygons into one contour of islands and holes:
 *     a polygon held by an odd number of others becomes a hole, each island is
 *     followed by its holes, and polygons whose outlines meet a holder are
 *     first pulled in so that islands and holes never touch. */
#include "mat.h"
#include "mat_cop.h"
#include "mat_cont_ops_p.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// How far pull_in offsets a polygon inward on its first try; each retry in pull_in and the single
// shrink in the merge and even-odd forms also use this step.
#define NEST_PULL_IN 1016    /* a ten-thousandth of an inch */
// Most retries pull_in makes after the first pull-in. Retry k offsets the first piece by k steps,
// so the total pull-in can reach (1 + 9) steps.
#define NEST_MORE_PULLS 9    /* further pull-ins of one piece */
// Highest order key that order_and_build hands out by counting. Multipliers are capped here so the
// key products stay within int.
#define NEST_KEY_BOUND 2147483646
// Key given to entries whose counted key would pass the bound. They sort after every counted key
// and make order_and_build run the contour through mat__cont_to_inh.
#define NEST_KEY_OVERFLOW 2147483647

// Shared by both nesting passes and lazily set up in sort_and_index. query_box copies each result
// out before the next query resets it.
static gen_ind_list_struc nest_list; /* bucket query results */
// Bucket index settings shared by the nesting passes and the even-odd form. alloc_b_step is
// rewritten to the polygon count plus 500 before each index is created.
static gen_2d_param_struc nest_param = {30, 30, 0, 30};

// Fills d's intersect and inclusion flags from a bounded full distance measurement of the two
// polygons taken as shapes. Callers set d.dist beforehand.
static int measure(mat_poly_struc *a, mat_poly_struc *b, mat_dist_struc *d)
{
    mat_shape_struc s1 = cont_as_shape(a), s2 = cont_as_shape(b);
    GEN_RAISE(mat__dist_shapes(&s1, &s2, d, DIST_MODE_FULL_BOUNDED));
    return E_OK;
}

// Logs the warning through the message catalogue, then returns an argument status so the nesting
// pass fails without building a contour.
static int illegal_self_intersection(void)
{
    gen__log_report("WARNING", "%s", gen__nls_nlst(GEN_NLS_KEY("Contour may contain illegal self intersection\n")));
    return MAT_CONT_STATUS_ARG;
}

/* The first island polygon of an offset result, or NULL; *n_p its polygons. */
static int first_island(mat_cont_struc *off, mat_poly_struc **isl_p, int *n_p)
{
    *isl_p = NULL;
    *n_p = 0;
    // A NULL offset result counts as no island and zero polygons.
    if (!L_PTR(off))
        return E_OK;
    int ind = 0;
    for (;;) {
        mat_poly_struc *poly = NULL;
        // Walks every polygon of the result, holes included, so *n_p counts all of them. Only the
        // first island is kept.
        GEN_RAISE(mat__cont_next_poly(off, &ind, &poly));
        if (!poly)
            break;
        (*n_p)++;
        if (C_POLY_ISLAND(poly) && !*isl_p)
            *isl_p = poly;
    }
    return E_OK;
}

static int poly_copy(const mat_poly_struc *poly, mat_poly_struc **copy_p)
{
    // The caller owns the duplicate. Every failure is raised at once.
    GEN_RAISE(mat__cont_dup(poly, copy_p, __FILE__, __LINE__));
    return E_OK;
}

/* Everything one pass holds. */
struct nest_pass_state {
    // One entry per input polygon. After sort_and_index the entries are in box-area order, and the
    // bucket index refers to these sorted positions.
    std::vector<mat_cont_nest_entry> ent;
    // Extra island pieces from pull-ins that split. The state owns them until the pass moves them
    // into the alternative list.
    std::vector<mat_poly_struc *> alt;
    // -1 while no index exists, so the destructor frees only an index that was created.
    int index_id = -1;
    // Runs on every early GEN_RAISE return of the pass. It releases owned entry polygons, leftover
    // pieces and the index.
    ~nest_pass_state()
    {
        for (mat_cont_nest_entry &e : ent)
            if (e.owned)
                mat__poly_free(e.poly);
        for (mat_poly_struc *p : alt)
            mat__poly_free(p);
        if (index_id >= 0)
            gen__2d_free(index_id);
    }
};

/* Pulls o in where it meets c. *incl_p: the inclusion of the last measurement;
 * *warn_p set when the pass must end with the warning. */
static int pull_in(nest_pass_state &ps, int o, int c, int max_shrink, bool want_alt, mat_dist_struc *d, int *warn_p)
{
    // A reference into ps.ent, which stays valid because only ps.alt grows during the pull-in.
    mat_cont_nest_entry &eo = ps.ent[(size_t)o];
    mat_cont_struc *off = NULL;
    // The first pull-in offsets the entry's polygon by one step. Only its first island piece is
    // measured against the holder c.
    GEN_RAISE(mat__vec_offset_poly_retry(eo.poly, -(double)NEST_PULL_IN, 0, &off));
    int st = E_OK;
    mat_poly_struc *piece = NULL, *replaced = NULL;
    int npieces = 0;
    st = first_island(off, &piece, &npieces);
    if (st == E_OK && piece) {
        st = measure(piece, ps.ent[(size_t)c].poly, d);
        // Retries start from the pulled-in piece and never from the original, so retry k gives a
        // total pull-in of (k + 1) steps. The loop runs only while the piece still meets c and
        // max_shrink exceeds one step; with max_shrink -1 there are no retries.
        for (int k = 1; st == E_OK && d->intersect && max_shrink > NEST_PULL_IN && k <= NEST_MORE_PULLS; k++) {
            mat_cont_struc *again = NULL;
            st = mat__vec_offset_poly_retry(piece, -(double)NEST_PULL_IN * k, 0, &again);
            mat_poly_struc *one = NULL;
            int n = 0;
            if (st == E_OK)
                st = first_island(again, &one, &n);
            // A retry counts only when its offset yields exactly one polygon and that polygon is
            // an island. Otherwise d keeps the previous measurement and the loop stops.
            bool usable = st == E_OK && n == 1 && one != NULL;
            if (usable)
                st = measure(one, ps.ent[(size_t)c].poly, d);
            // The first retry that no longer meets c is kept as a copy, because again is released
            // below. The cleared intersect flag then ends the loop.
            if (usable && st == E_OK && !d->intersect) {
                if (replaced)
                    mat__poly_free(replaced);
                st = poly_copy(one, &replaced);
            }
            if (L_PTR(again))
                mat__cont_free(again);
            // Stops once the next total would reach max_shrink. With max_shrink 3048, k = 1 gives
            // a 2032 total and continues; k = 2 gives 3048, and since 3 × 1016 ≥ 3048 the loop
            // ends.
            if (!usable || (long long)NEST_PULL_IN * (k + 1) >= max_shrink)
                break;
        }
        // Three outcomes follow. Still meeting c makes the pass warn. Lying inside c installs the
        // pulled-in polygon. c lying inside the entry also warns. With no inclusion, the entry is
        // left as it was.
        if (st == E_OK && d->intersect) {
            *warn_p = 1;
        } else if (st == E_OK && d->inclusion == MAT_DIST_INC_1_IN_2) {
            // Ownership moves to the entry, so the release at the end must not free it. Without a
            // retry, the first piece is copied instead.
            mat_poly_struc *copy = replaced;
            replaced = NULL;
            if (!copy)
                st = poly_copy(piece, &copy);
            if (st == E_OK) {
                // A polygon that is not owned belongs to the caller and is only dropped, never
                // freed.
                if (eo.owned)
                    mat__poly_free(eo.poly);
                eo.poly = copy;
                eo.owned = 1;
            }
        } else if (st == E_OK && d->inclusion == MAT_DIST_INC_2_IN_1) {
            *warn_p = 1;
        }
        /* further island pieces go to the alternative list */
        if (st == E_OK && !*warn_p && want_alt && d->inclusion == MAT_DIST_INC_1_IN_2) {
            int ind = 0;
            bool first = true;
            for (;;) {
                mat_poly_struc *poly = NULL;
                st = mat__cont_next_poly(off, &ind, &poly);
                if (st != E_OK || !poly)
                    break;
                if (!C_POLY_ISLAND(poly))
                    continue;
                // Skips the first island, because that one is the piece already measured or
                // installed.
                if (first) {
                    first = false;
                    continue;
                }
                mat_poly_struc *copy = NULL;
                st = poly_copy(poly, &copy);
                if (st != E_OK)
                    break;
                ps.alt.push_back(copy);
            }
        }
    }
    // Cleanup comes before the status is raised, so the offset result and any unused retry copy
    // are released on every path.
    if (replaced)
        mat__poly_free(replaced);
    if (L_PTR(off))
        mat__cont_free(off);
    GEN_RAISE(st);
    return E_OK;
}

/* The checks every nesting makes of its list. */
static int nest_check(mat_poly_struc **poly_list, int num_polys, mat_cont_struc **cont_p)
{
    // Every polygon must be a legal island, because order_and_build decides holes by reversing
    // polygons at odd depth.
    GEN_ASSERT(L_PTR(poly_list), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(num_polys > 0, MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(*poly_list), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(cont_p), MAT_CONT_STATUS_ARG);
    for (int i = 0; i < num_polys; i++) {
        mat_poly_struc *poly = poly_list[i];
        GEN_ASSERT(C_LEGAL_POLY(poly) && C_POLY_ISLAND(poly), MAT_CONT_STATUS_ARG);
    }
    return E_OK;
}

/* One entry of a polygon: its box and box area, no holder, not owned. */
static int entry_set(mat_cont_nest_entry *e, mat_poly_struc *poly)
{
    *e = mat_cont_nest_entry{};
    e->poly = poly;
    e->parent = -1;
    GEN_RAISE(mat__poly_limits(poly, &e->limits));
    // The area is computed in double so that wide boxes cannot overflow int. For example, a box of
    // 100000 by 50000 gives 5e9.
    e->area = ((double)e->limits.x_max - e->limits.x_min) * ((double)e->limits.y_max - e->limits.y_min);
    return E_OK;
}

/* Sorts the entries by box area and enters each under its sorted position in
 * a new bucket index. */
static int sort_and_index(mat_cont_nest_entry *ent, int n, int *index_id_p)
{
    // A polygon inside another has a box no larger than its holder's, so holders sort after what
    // they hold. The stable sort keeps input order among equal areas.
    std::stable_sort(ent, ent + n,
                     [](const mat_cont_nest_entry &a, const mat_cont_nest_entry &b) { return a.area < b.area; });
    if (nest_list.magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(&nest_list, 1000, 1000));
    nest_param.alloc_b_step = n + 500;
    // The index is filled under sorted positions, so a query answers with positions in ent, not
    // input positions.
    GEN_RAISE(gen__2d_create(NULL, 0, &nest_param, index_id_p));
    for (int i = 0; i < n; i++)
        GEN_RAISE(cont_index_add(*index_id_p, ent[i].limits, i));
    return E_OK;
}

/* The entries whose cell boxes meet the box, in ascending order. */
static int query_box(int index_id, const mat_limits_struc &l, gen_ind_list_struc *list, std::vector<int> *cand)
{
    // The list is reset before each query. cand receives its own copy of the answers.
    GEN_RAISE(gen__sort_ind_list_reset(list));
    GEN_RAISE(gen__2d_query(index_id, cont_cell_lo(l.x_min), cont_cell_lo(l.y_min), cont_cell_hi(l.x_max),
                            cont_cell_hi(l.y_max), 1, list));
    cand->assign(list->ind, list->ind + list->num);
    return E_OK;
}

/* o found inside c. */
static void count_holder(mat_cont_nest_entry *ent, int o, int c, int *max_depth_p)
{
    // depth counts every holder found. parent keeps the first one, and because candidates come in
    // ascending sorted order, that is the holder with the smallest box.
    mat_cont_nest_entry &eo = ent[o];
    eo.depth++;
    if (eo.parent < 0)
        eo.parent = c;
    *max_depth_p = std::max(*max_depth_p, eo.depth);
}

/* Orders the nested entries (holders before what they hold, each island
 * followed by its holes) and builds the contour: odd depths reversed into
 * holes, owned polygons released as they are appended. */
static int order_and_build(mat_cont_nest_entry *ent, int n, int max_depth, mat_cont_struc **cont_p)
{
    bool overflow = false;
    // With max_depth 0 every entry is an island, and the area order from sort_and_index is kept.
    if (max_depth > 0) {
        std::vector<long long> count((size_t)max_depth + 1, 0), mult((size_t)max_depth + 1, 0),
            next((size_t)max_depth + 1, 0);
        for (int i = 0; i < n; i++)
            count[(size_t)ent[i].depth]++;
        // mult gives the key stride of each depth. At even depths it is the next depth's stride
        // times that depth's count, leaving room for every island there. At odd depths it is one
        // more than the next stride.
        mult[(size_t)max_depth] = 1;
        for (int dd = max_depth - 1; dd >= 0; dd--) {
            long long m = dd % 2 == 0 ? mult[(size_t)dd + 1] * count[(size_t)dd] : mult[(size_t)dd + 1] + 1;
            mult[(size_t)dd] = std::min(m, (long long)NEST_KEY_BOUND);
        }
        // Entries are keyed from the largest box down. Each parent sits at a higher position than
        // its child, so the parent's key exists before the child reads it.
        for (int i = n - 1; i >= 0; i--) {
            mat_cont_nest_entry &e = ent[i];
            long long w = e.parent >= 0 ? ent[e.parent].key : 0;
            // A hole's key is its island's key plus one, so it sorts right after the island and
            // before the next island at a larger stride. Example: islands A and C with A holding
            // hole B give mult[0] = 2, so A = 1, C = 3 and B = 2.
            if (e.depth % 2 == 1) {
                e.key = (int)std::min(w + 1, (long long)NEST_KEY_OVERFLOW);
            } else {
                long long m = std::max(mult[(size_t)e.depth], 1LL), k = next[(size_t)e.depth];
                // The division guards m * k + w + 1 against passing NEST_KEY_BOUND. An island that
                // does not fit takes the overflow key and sorts last.
                if (k < (NEST_KEY_BOUND - w) / m) {
                    e.key = (int)(m * k + w + 1);
                    next[(size_t)e.depth]++;
                } else {
                    e.key = NEST_KEY_OVERFLOW;
                    overflow = true;
                }
            }
        }
        std::stable_sort(ent, ent + n,
                         [](const mat_cont_nest_entry &a, const mat_cont_nest_entry &b) { return a.key < b.key; });
    }
    int nrec_sum = 0;
    for (int i = 0; i < n; i++)
        nrec_sum += C_POLY_NEDGE(ent[i].poly) + MAT_CONT_POLY_HDR_NUM;
    mat_cont_struc *cont = NULL;
    // The record count covers each polygon's edges plus its header, with two more records added to
    // the total.
    GEN_RAISE(mat__cont_alloc(nrec_sum + 2, &cont, __FILE__, __LINE__));
    int st = E_OK;
    for (int i = 0; i < n && st == E_OK; i++) {
        mat_cont_nest_entry &e = ent[i];
        // At odd depths this reverses the polygon in place, including a caller's polygon that the
        // entry does not own.
        if (e.depth % 2 == 1)
            st = mat__poly_reverse(e.poly);
        if (st == E_OK)
            st = mat__cont_add_poly(e.poly, &cont);
    }
    if (st == E_OK && overflow)
        st = mat__cont_to_inh(&cont);
    if (st != E_OK) {
        mat__cont_free(cont);
        GEN_RAISE(st);
    }
    // Owned flags are cleared here so that the pass state's destructor does not free these
    // polygons again.
    for (int i = 0; i < n; i++)
        if (ent[i].owned) {
            mat__poly_free(ent[i].poly);
            ent[i].owned = 0;
        }
    *cont_p = cont;
    return E_OK;
}

int mat__cont_nest_islands_pass(mat_poly_struc **poly_list, int num_polys, int max_shrink, mat_cont_struc **cont_p,
                                mat_poly_struc ***alt_poly_list_pt, int *alt_n_p)
{
    GEN_RAISE(nest_check(poly_list, num_polys, cont_p));
    *cont_p = NULL;
    // *alt_n_p is zeroed even when no alternative list is asked for.
    if (L_PTR(alt_n_p))
        *alt_n_p = 0;
    bool want_alt = L_PTR(alt_poly_list_pt) && L_PTR(alt_n_p);
    if (want_alt)
        *alt_poly_list_pt = NULL;
    nest_pass_state ps;
    ps.ent.resize((size_t)num_polys);
    for (int i = 0; i < num_polys; i++)
        GEN_RAISE(entry_set(&ps.ent[(size_t)i], poly_list[i]));
    GEN_RAISE(sort_and_index(ps.ent.data(), num_polys, &ps.index_id));
    int max_depth = 0;
    std::vector<int> cand;
    for (int o = 0; o < num_polys; o++) {
        GEN_RAISE(query_box(ps.index_id, ps.ent[(size_t)o].limits, &nest_list, &cand));
        // Only candidates at higher positions can hold o, so each pair is measured once, smaller
        // box first.
        for (int c : cand) {
            if (c <= o)
                continue;
            mat_dist_struc d{};
            d.dist = 10;
            GEN_RAISE(measure(ps.ent[(size_t)o].poly, ps.ent[(size_t)c].poly, &d));
            if (d.intersect) {
                int warn = 0;
                // pull_in may replace o's polygon and overwrite d, so the inclusion tested below
                // is that of the pulled-in polygon.
                GEN_RAISE(pull_in(ps, o, c, max_shrink, want_alt, &d, &warn));
                if (warn)
                    return illegal_self_intersection();
            }
            if (d.inclusion == MAT_DIST_INC_1_IN_2)
                count_holder(ps.ent.data(), o, c, &max_depth);
            else if (d.inclusion == MAT_DIST_INC_2_IN_1)
                return illegal_self_intersection();
        }
    }
    // The index is freed early and set to -1, so the destructor cannot free it twice.
    gen__2d_free(ps.index_id);
    ps.index_id = -1;
    // When pieces split off, the pass returns the list in place of a contour and *cont_p stays
    // NULL. Owned polygons are moved into the list and the others copied, so the caller owns every
    // element.
    if (!ps.alt.empty()) {
        int n = num_polys + (int)ps.alt.size();
        mat_poly_struc **list = (mat_poly_struc **)GEN_MALLOC(sizeof(mat_poly_struc *) * (size_t)n);
        GEN_ASSERT(L_PTR(list), MAT_CONT_STATUS_ALLOC);
        int k = 0, st = E_OK;
        for (mat_cont_nest_entry &e : ps.ent) {
            if (e.owned) {
                list[k++] = e.poly;
                e.owned = 0;
            } else if (st == E_OK) {
                st = poly_copy(e.poly, &list[k]);
                if (st == E_OK)
                    k++;
            }
        }
        for (mat_poly_struc *p : ps.alt)
            list[k++] = p;
        ps.alt.clear();
        // On a failed copy, every element gathered so far, moved or copied, is released with the
        // list.
        if (st != E_OK) {
            for (int i = 0; i < k; i++)
                mat__poly_free(list[i]);
            GEN_FREE(list);
            GEN_RAISE(st);
        }
        *alt_poly_list_pt = list;
        *alt_n_p = k;
        return E_OK;
    }
    GEN_RAISE(order_and_build(ps.ent.data(), num_polys, max_depth, cont_p));
    return E_OK;
}

int mat__cont_nest_islands(mat_poly_struc **poly_list, int num_polys, int max_shrink, mat_cont_struc **cont_p)
{
    mat_poly_struc **alt = NULL;
    int alt_n = 0;
    int st = mat__cont_nest_islands_pass(poly_list, num_polys, max_shrink, cont_p, &alt, &alt_n);
    // A returned list is nested again without an alternative list, so a second split cannot
    // produce a third pass.
    if (st == E_OK && L_PTR(alt) && alt_n > num_polys)
        st = mat__cont_nest_islands_pass(alt, alt_n, max_shrink, cont_p, NULL, NULL);
    // The alternative list is released whether or not the second pass succeeded.
    if (L_PTR(alt)) {
        for (int i = 0; i < alt_n; i++)
            mat__poly_free(alt[i]);
        GEN_FREE(alt);
    }
    GEN_RAISE(st);
    return E_OK;
}

int mat__cont_renest(mat_cont_struc **cont_p)
{
    // On any failure *cont_p and its contour are left untouched. The old contour is freed only
    // after nesting succeeds.
    mat_cont_struc *cont = L_PTR(cont_p) ? *cont_p : NULL;
    GEN_ASSERT(L_PTR(cont), MAT_COP_STATUS_ARG);
    mat_cont_poly_ref *list = NULL;
    int npoly = 0;
    GEN_RAISE(mat__cont_poly_list(cont, &list, &npoly));
    // A contour with no polygons is returned unchanged.
    if (npoly == 0) {
        if (L_PTR(list))
            GEN_FREE(list);
        return E_OK;
    }
    std::vector<mat_poly_struc *> copies((size_t)npoly, NULL);
    mat_poly_struc **poly_list = copies.data();
    GEN_ASSERT(poly_list != NULL, MAT_COP_STATUS_ALLOC);
    int st = E_OK;
    for (int i = 0; i < npoly && st == E_OK; i++) {
        // Each polygon is addressed by its record index in the contour. Holes are reversed into
        // islands because nest_check accepts islands only.
        st = mat__cont_dup(&cont[list[i].rec_ind], &copies[(size_t)i], __FILE__, __LINE__);
        if (st == E_OK && !list[i].is_island)
            st = mat__poly_reverse(copies[(size_t)i]);
    }
    GEN_FREE(list);
    mat_cont_struc *nested = NULL;
    if (st == E_OK)
        st = mat__cont_nest_islands(poly_list, npoly, -1, &nested);
    for (mat_poly_struc *p : copies)
        if (L_PTR(p))
            mat__poly_free(p);
    if (st != E_OK) {
        if (L_PTR(nested))
            mat__cont_free(nested);
        GEN_RAISE(st);
    }
    mat__cont_free(cont);
    *cont_p = nested;
    return E_OK;
}

/* ---- the simpler form with its merge pass, and the even-odd form ---- */

static gen_ind_list_struc merge_list; /* bucket query results of the merge pass */
static gen_ind_list_struc even_odd_list;

/* A copy of the first polygon of a merge, or NULL when the merge has no
 * checked island of at least two edges first. */
static int merged_outline(mat_cont_struc *merge, mat_poly_struc **poly_p)
{
    *poly_p = NULL;
    mat_poly_struc *first = NULL;
    // The merge may come back as a stand-alone polygon or as a contour. In the contour case its
    // first polygon follows the contour header.
    if (L_PTR(merge) && C_LEGAL_POLY(merge)) {
        first = merge;
    } else if (L_PTR(merge) && C_LEGAL_CONT(merge) && C_HDR_NREC(merge) > MAT_CONT_CONT_HDR_NUM) {
        first = &merge[MAT_CONT_CONT_HDR_NUM];
    }
    if (!first || !C_LEGAL_POLY(first) || !C_POLY_ISLAND(first) || C_POLY_NEDGE(first) < 2)
        return E_OK;
    GEN_RAISE(poly_copy(first, poly_p));
    return E_OK;
}

int mat__cont_merge_crossing_islands(mat_cont_nest_entry **poly_hdl_arr_p, int *num_hdls_p)
{
    GEN_ASSERT(L_PTR(poly_hdl_arr_p) && L_PTR(*poly_hdl_arr_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_hdls_p), MAT_CONT_STATUS_ARG);
    mat_cont_nest_entry *ent = *poly_hdl_arr_p;
    int n = *num_hdls_p;
    int id = -1;
    // This index holds input positions, not area order. The guard frees it on every return.
    GEN_RAISE(gen__2d_create(NULL, 0, NULL, &id));
    struct index_guard {
        int id;
        ~index_guard() { gen__2d_free(id); }
    } guard{id};
    GEN_RAISE(gen__2d_set_alloc(id, n));
    for (int i = 0; i < n; i++)
        GEN_RAISE(cont_index_add(id, ent[i].limits, i));
    if (merge_list.magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(&merge_list, 100, 100));
    std::vector<cont_op> ops;
    std::vector<int> cand, kept;
    int left = n;
    for (int e = 0; e < n; e++) {
        if (ent[e].merged)
            continue;
        // Removing e first keeps the query from returning e itself. It also means earlier entries,
        // already removed, are never candidates, so each pair is checked once.
        GEN_RAISE(gen__2d_remove(id, e));
        GEN_RAISE(query_box(id, ent[e].limits, &merge_list, &cand));
        kept.clear();
        for (int c : cand) {
            mat_shape_struc s1 = cont_as_shape(ent[c].poly), s2 = cont_as_shape(ent[e].poly);
            mat_dist_struc d{};
            GEN_RAISE(mat__dist_shapes(&s1, &s2, &d, DIST_MODE_INT_ONLY));
            // Only outlines that cross with neither holding the other are merged. Contained
            // polygons are left for nesting.
            if (d.intersect && d.inclusion == MAT_DIST_INC_NONE)
                kept.push_back(c);
        }
        if (kept.empty())
            continue;
        ops.assign(kept.size() + 1, cont_op{});
        for (size_t k = 0; k <= kept.size(); k++) {
            // The last operation is e itself, so the union covers e and every kept entry.
            ops[k].shape = cont_as_shape(ent[k < kept.size() ? kept[k] : e].poly);
            ops[k].op = CONT_OP_UNION;
        }
        mat_cont_struc *merge = NULL;
        GEN_RAISE(mat__cop_contourize(ops.data(), (int)ops.size(), NULL, &merge));
        mat_poly_struc *poly = NULL;
        int st = merged_outline(merge, &poly);
        if (L_PTR(merge))
            mat__cont_free(merge);
        GEN_RAISE(st);
        // When the union gives no usable first island, e and the kept entries stay as they were.
        if (!poly)
            continue;
        if (ent[e].owned)
            mat__poly_free(ent[e].poly);
        // entry_set recomputes e's box and area and clears merged. e is not re-entered in the
        // index.
        GEN_RAISE(entry_set(&ent[e], poly));
        ent[e].owned = 1;
        for (int c : kept) {
            ent[c].merged = 1;
            GEN_RAISE(gen__2d_remove(id, c));
            left--;
        }
    }
    // No merge happened, so the caller's array is left in place.
    if (left == n)
        return E_OK;
    mat_cont_nest_entry *arr = (mat_cont_nest_entry *)GEN_MALLOC(sizeof(mat_cont_nest_entry) * (size_t)(left + 1));
    GEN_ASSERT(L_PTR(arr), MAT_CONT_STATUS_ALLOC);
    int j = 0;
    for (int i = 0; i < n; i++) {
        if (!ent[i].merged) {
            if (!GEN_CHECK(j < n)) {
                GEN_FREE(arr);
                return MAT_CONT_STATUS_ARG;
            }
            arr[j++] = ent[i];
        } else if (ent[i].owned) {
            mat__poly_free(ent[i].poly);
        }
    }
    GEN_FREE(ent);
    *poly_hdl_arr_p = arr;
    *num_hdls_p = j;
    return E_OK;
}

int mat__cont_nest_islands_merge(mat_poly_struc **poly_list, int num_polys, int no_merge, mat_cont_struc **cont_p)
{
    GEN_RAISE(nest_check(poly_list, num_polys, cont_p));
    *cont_p = NULL;
    mat_cont_nest_entry *ent = (mat_cont_nest_entry *)GEN_MALLOC(sizeof(mat_cont_nest_entry) * (size_t)(num_polys + 1));
    GEN_ASSERT(L_PTR(ent), MAT_CONT_STATUS_ALLOC);
    int n = num_polys, index_id = -1;
    /* releases the entries' own polygons, the array and the index */
    struct guard {
        mat_cont_nest_entry **ent;
        int *n, *index_id;
        ~guard()
        {
            for (int i = 0; i < *n; i++)
                if ((*ent)[i].owned)
                    mat__poly_free((*ent)[i].poly);
            GEN_FREE(*ent);
            if (*index_id >= 0)
                gen__2d_free(*index_id);
        }
    } g{&ent, &n, &index_id};
    for (int i = 0; i < num_polys; i++)
        GEN_RAISE(entry_set(&ent[i], poly_list[i]));
    if (!no_merge)
        GEN_RAISE(mat__cont_merge_crossing_islands(&ent, &n));
    GEN_RAISE(sort_and_index(ent, n, &index_id));
    int max_depth = 0;
    std::vector<int> cand;
    for (int o = 0; o < n; o++) {
        GEN_RAISE(query_box(index_id, ent[o].limits, &nest_list, &cand));
        for (int c : cand) {
            if (c <= o)
                continue;
            mat_dist_struc d{};
            d.dist = 10;
            GEN_RAISE(measure(ent[o].poly, ent[c].poly, &d));
            if (d.intersect) {
                mat_poly_struc *shrunk = NULL;
                // One shrink only. When it succeeds the entry counts as inside c whatever the
                // measurement said, and when it fails the measured inclusion stands.
                GEN_RAISE(mat__poly_shrink(ent[o].poly, -NEST_PULL_IN, &shrunk));
                if (L_PTR(shrunk) && C_LEGAL_POLY(shrunk)) {
                    if (ent[o].owned)
                        mat__poly_free(ent[o].poly);
                    ent[o].poly = shrunk;
                    ent[o].owned = 1;
                    d.inclusion = MAT_DIST_INC_1_IN_2;
                } else if (L_PTR(shrunk)) {
                    // A shrink result that is not a legal polygon is released as a contour.
                    mat__cont_free(shrunk);
                }
            }
            if (d.inclusion == MAT_DIST_INC_1_IN_2)
                count_holder(ent, o, c, &max_depth);
        }
    }
    GEN_RAISE(order_and_build(ent, n, max_depth, cont_p));
    return E_OK;
}

/* Module buffers of the even-odd form: they only grow. */
static mat_poly_struc **eo_polys;
static unsigned char *eo_owned;
static int eo_alloc;

static int even_odd_room(int n)
{
    if (n <= eo_alloc)
        return E_OK;
    // Grows at least to n plus one, and otherwise by double the current size, capped at a million.
    // From 0 with n 10 the capacity becomes 11; a later n of 12 grows it by 22 to 33.
    int grow = std::max(n - eo_alloc + 1, std::min(2 * eo_alloc, 1000000));
    int cap = eo_alloc + grow;
    void *p = GEN_REALLOC(eo_polys, sizeof(mat_poly_struc *) * (size_t)cap);
    GEN_ASSERT(L_PTR(p), MAT_CONT_STATUS_ALLOC);
    eo_polys = (mat_poly_struc **)p;
    p = GEN_REALLOC(eo_owned, (size_t)cap);
    GEN_ASSERT(L_PTR(p), MAT_CONT_STATUS_ALLOC);
    eo_owned = (unsigned char *)p;
    eo_alloc = cap;
    return E_OK;
}

static bool box_within(const mat_limits_struc &in, const mat_limits_struc &out)
{
    return in.x_min >= out.x_min && in.y_min >= out.y_min && in.x_max <= out.x_max && in.y_max <= out.y_max;
}

int mat__cont_nest_even_odd(mat_poly_struc **poly_list, int num_polys, mat_cont_struc **cont_p)
{
    GEN_RAISE(nest_check(poly_list, num_polys, cont_p));
    *cont_p = NULL;
    GEN_RAISE(even_odd_room(num_polys));
    // Only this call's slots are cleared, so the guard frees only copies made now.
    std::fill(eo_owned, eo_owned + num_polys, 0);
    std::vector<mat_limits_struc> lim((size_t)num_polys);
    std::vector<int> holders((size_t)num_polys, 0);
    struct guard {
        int n, index_id = -1;
        ~guard()
        {
            for (int i = 0; i < n; i++)
                if (eo_owned[i]) {
                    mat__poly_free(eo_polys[i]);
                    eo_owned[i] = 0;
                }
            if (index_id >= 0)
                gen__2d_free(index_id);
        }
    } g{num_polys};
    nest_param.alloc_b_step = num_polys + 500;
    GEN_RAISE(gen__2d_create(NULL, 0, &nest_param, &g.index_id));
    for (int i = 0; i < num_polys; i++) {
        eo_polys[i] = poly_list[i];
        GEN_RAISE(mat__poly_limits(eo_polys[i], &lim[(size_t)i]));
        GEN_RAISE(cont_index_add(g.index_id, lim[(size_t)i], i));
    }
    if (even_odd_list.magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(&even_odd_list, 1000, 1000));
    auto area = [&](int i) {
        const mat_limits_struc &l = lim[(size_t)i];
        return ((double)l.x_max - l.x_min) * ((double)l.y_max - l.y_min);
    };
    std::vector<int> cand;
    for (int p = 0; p < num_polys; p++) {
        GEN_RAISE(query_box(g.index_id, lim[(size_t)p], &even_odd_list, &cand));
        for (int q : cand) {
            // Unlike the area-ordered passes, every pair is measured in both directions here.
            if (q == p)
                continue;
            mat_dist_struc d{};
            d.dist = 10;
            GEN_RAISE(measure(eo_polys[p], eo_polys[q], &d));
            bool inside = d.inclusion == MAT_DIST_INC_1_IN_2;
            // A contact with a larger-box polygon requires p's box to lie inside q's. p is then
            // shrunk once and counted as held whether or not the shrink succeeded.
            if (d.intersect && area(q) > area(p)) {
                GEN_ASSERT(box_within(lim[(size_t)p], lim[(size_t)q]), MAT_CONT_STATUS_ARG);
                mat_poly_struc *shrunk = NULL;
                GEN_RAISE(mat__poly_shrink(eo_polys[p], -NEST_PULL_IN, &shrunk));
                if (L_PTR(shrunk) && C_LEGAL_POLY(shrunk)) {
                    if (eo_owned[p])
                        mat__poly_free(eo_polys[p]);
                    eo_polys[p] = shrunk;
                    eo_owned[p] = 1;
                } else if (L_PTR(shrunk)) {
                    mat__cont_free(shrunk);
                }
                inside = true;
            }
            /* the reversals are counted and made once the measuring is done,
             * so that every measurement sees islands */
            if (inside)
                holders[(size_t)p]++;
        }
    }
    int nrec_sum = 0;
    for (int i = 0; i < num_polys; i++)
        nrec_sum += C_POLY_NEDGE(eo_polys[i]) + MAT_CONT_POLY_HDR_NUM;
    mat_cont_struc *cont = NULL;
    GEN_RAISE(mat__cont_alloc(nrec_sum + 2, &cont, __FILE__, __LINE__));
    int st = E_OK;
    for (int i = 0; i < num_polys && st == E_OK; i++) {
        // Polygons keep input order. Each is reversed once when an odd number of others hold it.
        if (holders[(size_t)i] % 2 == 1)
            st = mat__poly_reverse(eo_polys[i]);
        if (st == E_OK)
            st = mat__cont_add_poly(eo_polys[i], &cont);
    }
    if (st != E_OK) {
        mat__cont_free(cont);
        GEN_RAISE(st);
    }
    *cont_p = cont;
    return E_OK;
}
