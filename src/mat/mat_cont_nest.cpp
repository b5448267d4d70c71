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

#define NEST_PULL_IN 1016    /* a ten-thousandth of an inch */
#define NEST_MORE_PULLS 9    /* further pull-ins of one piece */
#define NEST_KEY_BOUND 2147483646
#define NEST_KEY_OVERFLOW 2147483647

/* One input polygon. */
struct mat_cont_nest_entry {
    double area; /* of the limits box */
    int key;
    int depth;
    int parent;
    mat_poly_struc *poly;
    mat_limits_struc limits;
    unsigned char owned;
};

static gen_ind_list_struc nest_list; /* bucket query results */
static gen_2d_param_struc nest_param = {30, 30, 0, 30};

static int measure(mat_poly_struc *a, mat_poly_struc *b, mat_dist_struc *d)
{
    mat_shape_struc s1 = cont_as_shape(a), s2 = cont_as_shape(b);
    GEN_RAISE(mat__dist_shapes(&s1, &s2, d, DIST_MODE_FULL_BOUNDED));
    return E_OK;
}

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
    if (!L_PTR(off))
        return E_OK;
    int ind = 0;
    for (;;) {
        mat_poly_struc *poly = NULL;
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
    GEN_RAISE(mat__cont_dup(poly, copy_p, __FILE__, __LINE__));
    return E_OK;
}

/* Everything one pass holds. */
struct nest_pass_state {
    std::vector<mat_cont_nest_entry> ent;
    std::vector<mat_poly_struc *> alt;
    int index_id = -1;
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
    mat_cont_nest_entry &eo = ps.ent[(size_t)o];
    mat_cont_struc *off = NULL;
    GEN_RAISE(mat__vec_offset_poly_retry(eo.poly, -(double)NEST_PULL_IN, 0, &off));
    int st = E_OK;
    mat_poly_struc *piece = NULL, *replaced = NULL;
    int npieces = 0;
    st = first_island(off, &piece, &npieces);
    if (st == E_OK && piece) {
        st = measure(piece, ps.ent[(size_t)c].poly, d);
        for (int k = 1; st == E_OK && d->intersect && max_shrink > NEST_PULL_IN && k <= NEST_MORE_PULLS; k++) {
            mat_cont_struc *again = NULL;
            st = mat__vec_offset_poly_retry(piece, -(double)NEST_PULL_IN * k, 0, &again);
            mat_poly_struc *one = NULL;
            int n = 0;
            if (st == E_OK)
                st = first_island(again, &one, &n);
            bool usable = st == E_OK && n == 1 && one != NULL;
            if (usable)
                st = measure(one, ps.ent[(size_t)c].poly, d);
            if (usable && st == E_OK && !d->intersect) {
                if (replaced)
                    mat__poly_free(replaced);
                st = poly_copy(one, &replaced);
            }
            if (L_PTR(again))
                mat__cont_free(again);
            if (!usable || (long long)NEST_PULL_IN * (k + 1) >= max_shrink)
                break;
        }
        if (st == E_OK && d->intersect) {
            *warn_p = 1;
        } else if (st == E_OK && d->inclusion == MAT_DIST_INC_1_IN_2) {
            mat_poly_struc *copy = replaced;
            replaced = NULL;
            if (!copy)
                st = poly_copy(piece, &copy);
            if (st == E_OK) {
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
    if (replaced)
        mat__poly_free(replaced);
    if (L_PTR(off))
        mat__cont_free(off);
    GEN_RAISE(st);
    return E_OK;
}

int mat__cont_nest_islands_pass(mat_poly_struc **poly_list, int num_polys, int max_shrink, mat_cont_struc **cont_p,
                                mat_poly_struc ***alt_poly_list_pt, int *alt_n_p)
{
    GEN_ASSERT(L_PTR(poly_list), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(num_polys > 0, MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(*poly_list), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(cont_p), MAT_CONT_STATUS_ARG);
    *cont_p = NULL;
    if (L_PTR(alt_n_p))
        *alt_n_p = 0;
    bool want_alt = L_PTR(alt_poly_list_pt) && L_PTR(alt_n_p);
    if (want_alt)
        *alt_poly_list_pt = NULL;
    for (int i = 0; i < num_polys; i++) {
        mat_poly_struc *poly = poly_list[i];
        GEN_ASSERT(C_LEGAL_POLY(poly) && C_POLY_ISLAND(poly), MAT_CONT_STATUS_ARG);
    }
    if (nest_list.magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(&nest_list, 1000, 1000));
    nest_pass_state ps;
    ps.ent.resize((size_t)num_polys);
    int nrec_sum = 0;
    for (int i = 0; i < num_polys; i++) {
        mat_cont_nest_entry &e = ps.ent[(size_t)i];
        e.poly = poly_list[i];
        GEN_RAISE(mat__poly_limits(e.poly, &e.limits));
        e.area = ((double)e.limits.x_max - e.limits.x_min) * ((double)e.limits.y_max - e.limits.y_min);
        e.key = 0;
        e.depth = 0;
        e.parent = -1;
        e.owned = 0;
        nrec_sum += C_POLY_NEDGE(e.poly) + MAT_CONT_POLY_HDR_NUM;
    }
    std::stable_sort(ps.ent.begin(), ps.ent.end(),
                     [](const mat_cont_nest_entry &a, const mat_cont_nest_entry &b) { return a.area < b.area; });
    nest_param.alloc_b_step = num_polys + 500;
    GEN_RAISE(gen__2d_create(NULL, 0, &nest_param, &ps.index_id));
    for (int i = 0; i < num_polys; i++) {
        const mat_limits_struc &l = ps.ent[(size_t)i].limits;
        GEN_RAISE(cont_index_add(ps.index_id, l, i));
    }
    int max_depth = 0;
    std::vector<int> cand;
    for (int o = 0; o < num_polys; o++) {
        const mat_limits_struc l = ps.ent[(size_t)o].limits;
        GEN_RAISE(gen__sort_ind_list_reset(&nest_list));
        GEN_RAISE(gen__2d_query(ps.index_id, cont_cell_lo(l.x_min), cont_cell_lo(l.y_min), cont_cell_hi(l.x_max),
                                cont_cell_hi(l.y_max), 1, &nest_list));
        cand.assign(nest_list.ind, nest_list.ind + nest_list.num);
        for (int c : cand) {
            if (c <= o)
                continue;
            mat_dist_struc d{};
            d.dist = 10;
            GEN_RAISE(measure(ps.ent[(size_t)o].poly, ps.ent[(size_t)c].poly, &d));
            if (d.intersect) {
                int warn = 0;
                GEN_RAISE(pull_in(ps, o, c, max_shrink, want_alt, &d, &warn));
                if (warn)
                    return illegal_self_intersection();
            }
            if (d.inclusion == MAT_DIST_INC_1_IN_2) {
                mat_cont_nest_entry &eo = ps.ent[(size_t)o];
                eo.depth++;
                if (eo.parent < 0)
                    eo.parent = c;
                max_depth = std::max(max_depth, eo.depth);
            } else if (d.inclusion == MAT_DIST_INC_2_IN_1) {
                return illegal_self_intersection();
            }
        }
    }
    gen__2d_free(ps.index_id);
    ps.index_id = -1;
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
    bool overflow = false;
    if (max_depth > 0) {
        std::vector<long long> count((size_t)max_depth + 1, 0), mult((size_t)max_depth + 1, 0),
            next((size_t)max_depth + 1, 0);
        for (const mat_cont_nest_entry &e : ps.ent)
            count[(size_t)e.depth]++;
        mult[(size_t)max_depth] = 1;
        for (int dd = max_depth - 1; dd >= 0; dd--) {
            long long m = dd % 2 == 0 ? mult[(size_t)dd + 1] * count[(size_t)dd] : mult[(size_t)dd + 1] + 1;
            mult[(size_t)dd] = std::min(m, (long long)NEST_KEY_BOUND);
        }
        for (int i = num_polys - 1; i >= 0; i--) {
            mat_cont_nest_entry &e = ps.ent[(size_t)i];
            long long w = e.parent >= 0 ? ps.ent[(size_t)e.parent].key : 0;
            if (e.depth % 2 == 1) {
                e.key = (int)std::min(w + 1, (long long)NEST_KEY_OVERFLOW);
            } else {
                long long m = std::max(mult[(size_t)e.depth], 1LL), k = next[(size_t)e.depth];
                if (k < (NEST_KEY_BOUND - w) / m) {
                    e.key = (int)(m * k + w + 1);
                    next[(size_t)e.depth]++;
                } else {
                    e.key = NEST_KEY_OVERFLOW;
                    overflow = true;
                }
            }
        }
        std::stable_sort(ps.ent.begin(), ps.ent.end(),
                         [](const mat_cont_nest_entry &a, const mat_cont_nest_entry &b) { return a.key < b.key; });
    }
    mat_cont_struc *cont = NULL;
    GEN_RAISE(mat__cont_alloc(nrec_sum + 2, &cont, __FILE__, __LINE__));
    int st = E_OK;
    for (mat_cont_nest_entry &e : ps.ent) {
        if (e.depth % 2 == 1)
            st = mat__poly_reverse(e.poly);
        if (st == E_OK)
            st = mat__cont_add_poly(e.poly, &cont);
        if (st != E_OK)
            break;
    }
    if (st == E_OK && overflow)
        st = mat__cont_to_inh(&cont);
    if (st != E_OK) {
        mat__cont_free(cont);
        GEN_RAISE(st);
    }
    *cont_p = cont;
    return E_OK;
}

int mat__cont_nest_islands(mat_poly_struc **poly_list, int num_polys, int max_shrink, mat_cont_struc **cont_p)
{
    mat_poly_struc **alt = NULL;
    int alt_n = 0;
    int st = mat__cont_nest_islands_pass(poly_list, num_polys, max_shrink, cont_p, &alt, &alt_n);
    if (st == E_OK && L_PTR(alt) && alt_n > num_polys)
        st = mat__cont_nest_islands_pass(alt, alt_n, max_shrink, cont_p, NULL, NULL);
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
    mat_cont_struc *cont = L_PTR(cont_p) ? *cont_p : NULL;
    GEN_ASSERT(L_PTR(cont), MAT_COP_STATUS_ARG);
    mat_cont_poly_ref *list = NULL;
    int npoly = 0;
    GEN_RAISE(mat__cont_poly_list(cont, &list, &npoly));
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
