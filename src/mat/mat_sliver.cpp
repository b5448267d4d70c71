/* mat_sliver.cpp
 *     Sliver finder: narrow gaps and narrow necks of material in a set of
 *     contours. Holds the island records and their grid index, the search
 *     driver, the candidate search through nearest edges and edge pairs, the
 *     closing test that confirms a candidate, the output lists and the test
 *     of the outline distance between the two sides of a candidate. */
#include "mat.h"
#include "mat_sliver_p.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>


using namespace mat_sliver_in;

namespace {

// Intersection result shared by every call of mat__sliver_bridge_crosses. That function readies it
// with ip_ready, fills it through mat__int_shapes, then reads num and pt. Because there is a
// single object, each call replaces the points left by the one before.
mat_ip_struc ip_cross; /* bridge against outline */

/* The outline's length as the int the checks take: an outline longer than
 * that (over 211 inches) counts as the longest. */
int perimeter_of(const mat_dipoly_struc *dp)
{
    // The comparison is done in double, so a length at or past INT_MAX never reaches the int cast.
    // A shorter length is truncated toward zero: 1234.7 gives 1234.
    return dp->length < (double)INT_MAX ? (int)dp->length : INT_MAX;
}

/* A cell box of the bucket indexes: a box grown by g, shifted right by 16. */
void cell_box(const mat_limits_struc *l, int g, int *x1, int *y1, int *x2, int *y2)
{
    *x1 = (int)(((long long)l->x_min - g) >> 16);
    *y1 = (int)(((long long)l->y_min - g) >> 16);
    *x2 = (int)(((long long)l->x_max + g) >> 16);
    *y2 = (int)(((long long)l->y_max + g) >> 16);
}

/* The query results copied out, so that nested queries may reuse the list. */
int query_copy(int id, const mat_limits_struc *l, int g, gen_ind_list_struc *list, std::vector<int> *out)
{
    // The box is widened by g and then shifted by 16 bits into cell numbers. For example, x_min
    // 70000, x_max 140000 and g 5000 give cells (65000>>16)=0 through (145000>>16)=2. The long
    // long cast keeps the sum from overflowing int near the ends of the range.
    int x1, y1, x2, y2;
    cell_box(l, g, &x1, &y1, &x2, &y2);
    // The list is reset first, so ids from an earlier query on the same list do not mix into this
    // result.
    GEN_RAISE(gen__sort_ind_list_reset(list));
    GEN_RAISE(gen__2d_query(id, x1, y1, x2, y2, 0, list));
    // The copy matters because the callers nest queries. For example, mat__sliver_near_edges loops
    // over polys while mat__sliver_edge_near_dicont queries another record's ind_list.
    out->assign(list->ind, list->ind + list->num);
    return E_OK;
}

// Returns the edge indexes of one polygon that may lie within g of the box.
int edges_near(mat_dipoly_struc *dp, const mat_limits_struc *box, int g, std::vector<int> *out)
{
    out->clear();
    // A polygon without an edge index (ind_id 0) returns every edge. The caller still measures the
    // distance of each one, so the answer stays correct, only slower.
    if (dp->ind_id == 0) {
        for (int k = 0; k < dp->nedge; k++)
            out->push_back(k);
        return E_OK;
    }
    GEN_RAISE(query_copy(dp->ind_id, box, g, &dp->ind_list, out));
    return E_OK;
}

// Empty means null, or a legal contour holding no records beyond its header. A non-null pointer
// that fails C_LEGAL_CONT is reported as not empty.
bool cont_empty(const mat_cont_struc *c)
{
    return c == NULL || (C_LEGAL_CONT(c) && C_HDR_NREC(c) <= MAT_CONT_CONT_HDR_NUM);
}

// Frees and nulls the pointer. This lets the cleanup at the end of close_two and close_one run on
// every pointer, whether or not it was ever filled.
void cont_free_p(mat_cont_struc **c)
{
    if (*c != NULL)
        mat__cont_free(*c);
    *c = NULL;
}

/* ---- Output lists ---- */

int list_push(mat_sliver_list_struc *list, const mat_shape_struc *shape, int width, const void *key)
{
    // The three parallel arrays arr, val and key each grow by one. num is raised only after all
    // three reallocations succeed, so the first num entries of each stay valid if one of them
    // fails.
    int n = list->num + 1;
    mat_shape_struc *_new_buf = (mat_shape_struc *)GEN_REALLOC(list->arr, sizeof(mat_shape_struc) * n);
    GEN_ASSERT(L_PTR(_new_buf), SLIVER_ALLOC);
    list->arr = _new_buf;
    int *v = (int *)GEN_REALLOC(list->val, sizeof(int) * n);
    GEN_ASSERT(L_PTR(v), SLIVER_ALLOC);
    list->val = v;
    const void **k = (const void **)GEN_REALLOC(list->key, sizeof(void *) * n);
    GEN_ASSERT(L_PTR(k), SLIVER_ALLOC);
    list->key = k;
    // The shape is copied by value. For an area entry, the list then holds the contour pointer,
    // and list_release frees it.
    list->arr[list->num] = *shape;
    list->val[list->num] = width;
    list->key[list->num] = key;
    list->num = n;
    return E_OK;
}

/* Frees a list's arrays and the contours its area entries own. */
void list_release(mat_sliver_list_struc *list)
{
    // Only area entries own a contour. Segment and line entries hold nothing to free.
    for (int i = 0; i < list->num; i++)
        if (list->arr[i].type == MAT_SHAPE_CONT && list->arr[i].s.cont != NULL)
            mat__cont_free(list->arr[i].s.cont);
    if (list->arr != NULL)
        GEN_FREE(list->arr);
    if (list->val != NULL)
        GEN_FREE(list->val);
    if (list->key != NULL)
        GEN_FREE(list->key);
    // Zeroing leaves num at 0 and every array null, so the list can be filled again or released a
    // second time.
    std::memset(list, 0, sizeof *list);
}

int dist_push(std::vector<mat_dist_struc> *v, const mat_dist_struc &d)
{
    // Capacity grows ten records at a time, so a long run of near edges reallocates less often.
    if (v->size() == v->capacity())
        v->reserve(v->size() + 10);
    v->push_back(d);
    return E_OK;
}

/* ---- Records ---- */

int dicont_free(mat_sliver_dicont_struc *dc)
{
    // Every polygon record up to n_dipoly is freed, including a partly set one.
    // mat__sliver_dicont_set counts a polygon before filling it.
    if (dc->dipoly_arr != NULL) {
        for (int k = 0; k < dc->n_dipoly; k++)
            mat__dipoly_free(&dc->dipoly_arr[k]);
        GEN_FREE(dc->dipoly_arr);
    }
    // Only records with two or more polygons were given a polygon index. The others keep ind_id 0.
    if (dc->ind_id != 0)
        gen__2d_free(dc->ind_id);
    // The magic marks a list that gen__sort_ind_list_init set up. A record that was only zeroed
    // fails the test, so its list is not freed.
    if (dc->ind_list.magic == IND_LIST_MAGIC)
        gen__sort_ind_list_free(&dc->ind_list);
    if (dc->cont != NULL)
        mat__cont_free(dc->cont);
    // Zeroing makes a second call on the same record do nothing.
    std::memset(dc, 0, sizeof *dc);
    return E_OK;
}

} // namespace

/* ==== Entry, island records and the search driver ==== */

/* mat__sliver_find
 *     See mat_sliver.h. No contour at all is not an error: both lists come
 *     back empty.
 * Returns 0, 670000, 670001 or a callee's status. */
int mat__sliver_find(mat_cont_struc **cont_p_arr, int n, mat_sliver_param_struc *param_p,
                     mat_sliver_list_struc *slivers, mat_sliver_list_struc *necks)
{
    // The driver is a two-stage pipeline under one progress frame: preprocessing, then the search.
    // The records are freed whether or not the search succeeded.
    gen__com_progress_show(1);
    gen_progress_frame frame("Local Minimum Detection", 100);
    // clang-format off
    GEN_ASSERT(L_PTR( cont_p_arr ) || n < 1, SLIVER_ARG);
    GEN_ASSERT(L_PTR( param_p ), SLIVER_ARG);
    // clang-format on
    if (L_PTR(slivers))
        std::memset(slivers, 0, sizeof *slivers);
    if (L_PTR(necks))
        std::memset(necks, 0, sizeof *necks);
    // window is size_min × 1.2, rounded half away from zero, and written back into the caller's
    // parameters. For example, size_min 1000 gives 1200, and size_min 1001 gives 1201.2+0.5,
    // truncated to 1201.
    double win = param_p->size_min * 1.2;
    param_p->window = (int32_t)(win >= 0 ? win + 0.5 : win - 0.5);
    if (n < 1)
        return E_OK;
    int index = 0, n_diconts = 0;
    mat_sliver_dicont_struc *dicont_arr = NULL;
    int st;
    {
        gen_progress_step step("Local Minimum Detection");
        // The step object is scoped, so its progress step ends as soon as preprocessing returns.
        st = mat__sliver_preprocess(cont_p_arr, n, &index, &dicont_arr, &n_diconts);
    }
    if (st == E_OK) {
        gen_progress_step step("Local Minimum Detection");
        // A caller list that fails L_PTR is passed as null. The search then collects no entries of
        // that kind.
        st = mat__sliver_search(index, dicont_arr, n_diconts, param_p, L_PTR(slivers) ? slivers : NULL,
                                L_PTR(necks) ? necks : NULL);
    }
    // On success the lists keep their arr and val arrays, but their key arrays are freed here. On
    // failure the lists were never written and stay zeroed.
    mat__sliver_free(index, dicont_arr, n_diconts, L_PTR(slivers) ? slivers : NULL, L_PTR(necks) ? necks : NULL);
    if (st != E_OK) {
        GEN_TRACE();
        return st;
    }
    return E_OK;
}

/* mat__sliver_preprocess
 *     Normalises each contour and builds one record per island, with every
 *     island's box in a new grid index under its position in the array.
 * Returns 0, 670000, 670001 or a callee's status. */
int mat__sliver_preprocess(mat_cont_struc **cont_p_arr, int n, int *index_p, mat_sliver_dicont_struc **dicont_arr_p,
                           int *n_diconts_p)
{
    // clang-format off
    GEN_ASSERT(L_PTR( cont_p_arr ), SLIVER_ARG);
    // Together with the check above, the outputs are tested before they are reset, so a bad
    // pointer is never written.
    GEN_ASSERT(L_PTR( dicont_arr_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( n_diconts_p ), SLIVER_ARG);
    // clang-format on
    gen_progress_frame frame("Local Minimum - preprocess", 50);
    *index_p = 0;
    *dicont_arr_p = NULL;
    *n_diconts_p = 0;
    // With no contours, no grid index is created and *index_p stays 0.
    if (n < 1)
        return E_OK;
    // The grid parameters are all set from the contour count.
    gen_2d_param_struc prm = {n, n, n, n};
    // The grid starts with no objects. Islands are added one by one below.
    GEN_RAISE(gen__2d_create(NULL, 0, &prm, index_p));
    GEN_RAISE(gen__2d_set_alloc(*index_p, n));
    // alloc is the capacity of dicont_arr in records. num is the count filled so far, and also the
    // next island's id in the grid.
    int alloc = n, num = 0;
    mat_sliver_dicont_struc *dicont_arr =
        (mat_sliver_dicont_struc *)GEN_CALLOC(alloc, sizeof(mat_sliver_dicont_struc));
    // clang-format off
    GEN_ASSERT(L_PTR( dicont_arr ), SLIVER_ALLOC);
    // clang-format on
    *dicont_arr_p = dicont_arr;
    // The progress step fires once every n/50 contours. For example, n=500 gives every 10th
    // contour, and any n under 100 gives every contour.
    int every = n / 50 > 1 ? n / 50 : 1;
    for (int c = 0; c < n; c++) {
        if (c % every == 0) {
            gen_progress_step step("Local Minimum - preprocess");
        }
        // Null contours are skipped, so record positions need not match contour positions.
        if (cont_p_arr[c] == NULL)
            continue;
        // The contour is normalised in place. The caller's array may get a new pointer here.
        GEN_RAISE(mat__cont_to_inh(&cont_p_arr[c]));
        int nisl = 0;
        GEN_RAISE(mat__cont_nisl(cont_p_arr[c], &nisl));
        // A contour with no islands adds no record.
        if (nisl <= 0)
            continue;
        // The array grows by at least n records, or by ten times this contour's island count if
        // that is larger. For example, n=20 and nisl=5 give 50 more.
        if (num + nisl > alloc) {
            int more = 10 * nisl > n ? 10 * nisl : n;
            mat_sliver_dicont_struc *_new_buf = (mat_sliver_dicont_struc *)GEN_REALLOC(
                dicont_arr, sizeof(mat_sliver_dicont_struc) * (alloc + more));
            if (!L_PTR(_new_buf)) {
                GEN_CHECK(L_PTR(_new_buf));
                return SLIVER_ALLOC;
            }
            // The new tail is zeroed. Records not yet filled then hold null pointers and a zero
            // ind_id, which dicont_free skips.
            std::memset(_new_buf + alloc, 0, sizeof(mat_sliver_dicont_struc) * more);
            dicont_arr = _new_buf;
            *dicont_arr_p = dicont_arr;
            alloc += more;
        }
        // Fills nisl records starting at num.
        GEN_RAISE(mat__sliver_dicont_set(cont_p_arr[c], &dicont_arr[num], nisl));
        // *n_diconts_p tracks each record as it is taken, so a later failure still lets the caller
        // free what was filled.
        for (int k = 0; k < nisl; k++, num++) {
            *n_diconts_p = num + 1;
            // An island that kept no polygon gets no grid entry, so no query ever returns it.
            if (dicont_arr[num].n_dipoly == 0)
                continue;
            int x1, y1, x2, y2;
            // The island's box is widened by one unit before it is cut into cells.
            cell_box(&dicont_arr[num].limits, 1, &x1, &y1, &x2, &y2);
            // The grid id is the record's position, so query results index dicont_arr directly.
            GEN_RAISE(gen__2d_add(*index_p, x1, y1, x2, y2, num));
        }
    }
    // The grid is sorted once, after every island is in and before mat__sliver_search queries it.
    GEN_RAISE(gen__2d_sort(*index_p, 0));
    *n_diconts_p = num;
    return E_OK;
}

/* mat__sliver_dicont_set
 *     Fills the records of a normalised contour's n_islands islands.
 * Returns 0, 670000, 670001 or a callee's status. */
int mat__sliver_dicont_set(mat_cont_struc *cont_p, mat_sliver_dicont_struc *dicont_p, int n_islands)
{
    // clang-format off
    GEN_ASSERT(L_PTR( cont_p ), SLIVER_ARG);
    // Each of the n_islands records is zeroed before use, so a failure part way leaves the
    // remaining ones empty for dicont_free.
    GEN_ASSERT(L_PTR( dicont_p), SLIVER_ARG);
    // clang-format on
    for (int k = 0; k < n_islands; k++) {
        mat_sliver_dicont_struc *dc_p = &dicont_p[k];
        std::memset(dc_p, 0, sizeof *dc_p);
        mat_cont_struc *isl = NULL;
        // The island becomes a contour of its own. The record owns it from the assignment below.
        GEN_RAISE(mat__cont_get_island(cont_p, k, &isl));
        mat_cont_poly_ref *plist = NULL;
        int npoly = 0;
        // If the polygon list fails, the island is freed before the error is passed on, because no
        // record holds it yet.
        int st = mat__cont_poly_list(isl, &plist, &npoly);
        if (st != E_OK) {
            mat__cont_free(isl);
            GEN_RAISE(st);
        }
        // An island without polygons is dropped. Its record stays zeroed with n_dipoly 0, and the
        // search skips it.
        if (npoly == 0) {
            if (plist != NULL)
                GEN_FREE(plist);
            mat__cont_free(isl);
            continue;
        }
        dc_p->cont = isl;
        // A polygon index is built only for two or more polygons. With one polygon, ind_id stays
        // 0, and mat__sliver_edge_near_dicont uses dipoly_arr[0] directly.
        if (npoly >= 2) {
            GEN_RAISE(gen__2d_create(NULL, 0, NULL, &dc_p->ind_id));
            GEN_RAISE(gen__2d_set_alloc(dc_p->ind_id, npoly));
        }
        // The calloc makes every polygon record start out zeroed.
        dc_p->dipoly_arr = (mat_dipoly_struc *)GEN_CALLOC(npoly, sizeof(mat_dipoly_struc));
        if (!L_PTR(dc_p->dipoly_arr)) {
            GEN_FREE(plist);
            // clang-format off
            GEN_ASSERT(L_PTR( dc_p->dipoly_arr ), SLIVER_ALLOC);
            // clang-format on
        }
        // n_dipoly is raised before each polygon is set. A polygon that fails part way is then
        // still counted, and freed by dicont_free.
        for (int p = 0; p < npoly; p++) {
            mat__dipoly_init(&dc_p->dipoly_arr[p]);
            dc_p->n_dipoly = p + 1;
            // rec_ind is the offset of the polygon's first record inside the island contour.
            st = mat__dipoly_set(&dc_p->dipoly_arr[p], isl + plist[p].rec_ind);
            if (st == E_OK && npoly >= 2) {
                int x1, y1, x2, y2;
                cell_box(&dc_p->dipoly_arr[p].limits, 1, &x1, &y1, &x2, &y2);
                // The polygon's grid id is its index p in dipoly_arr. Its box is widened by one
                // unit, as for islands.
                st = gen__2d_add(dc_p->ind_id, x1, y1, x2, y2, p);
            }
            if (st != E_OK) {
                GEN_FREE(plist);
                GEN_RAISE(st);
            }
        }
        GEN_FREE(plist);
        if (npoly >= 2) {
            // The index is sorted and its query list is set up only after all polygons are added.
            // The ind_list magic exists only on this path.
            GEN_RAISE(gen__2d_sort(dc_p->ind_id, 0));
            GEN_RAISE(gen__sort_ind_list_init(&dc_p->ind_list, 10, 10));
        }
        // The island's box is what the island grid and the search queries use.
        GEN_RAISE(mat__cont_limits(isl, &dc_p->limits));
    }
    return E_OK;
}

/* mat__sliver_search
 *     Each pair of islands within max_dist, then each island alone. On
 *     failure what was collected is freed and the caller's lists stay empty.
 * Returns 0, 670000, 670001 or a callee's status. */
int mat__sliver_search(int index, mat_sliver_dicont_struc *dicont_arr, int n_diconts,
                       const mat_sliver_param_struc *param_p, mat_sliver_list_struc *slivers,
                       mat_sliver_list_struc *necks)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dicont_arr ), SLIVER_ARG);
    // The island records are read here, and their polygon and edge indexes are changed through
    // removals.
    GEN_ASSERT(L_PTR( param_p ), SLIVER_ARG);
    // clang-format on
    gen_progress_frame frame("Local Minimum - search", 50);
    // Results go into lists local to this function. They are copied to the caller's lists only on
    // success.
    mat_sliver_list_struc own_s, own_n;
    std::memset(&own_s, 0, sizeof own_s);
    std::memset(&own_n, 0, sizeof own_n);
    // A null caller list gives a null working list, and mat__sliver_add ignores entries for a null
    // list.
    mat_sliver_list_struc *ls = slivers != NULL ? &own_s : NULL, *ln = necks != NULL ? &own_n : NULL;
    gen_ind_list_struc qlist;
    std::memset(&qlist, 0, sizeof qlist);
    // qlist serves the island-level queries. The nested calls use each record's own ind_list, and
    // found is a copy of the results.
    int st = gen__sort_ind_list_init(&qlist, 10, 10);
    std::vector<int> found;
    int every = n_diconts / 50 > 1 ? n_diconts / 50 : 1;
    for (int i = 0; st == E_OK && i < n_diconts; i++) {
        if (i % every == 0) {
            gen_progress_step step("Local Minimum - search");
        }
        mat_sliver_dicont_struc *dc = &dicont_arr[i];
        // Islands without polygons have no grid entry and nothing to search.
        if (dc->n_dipoly == 0)
            continue;
        // Each island leaves the grid before its own query. It never finds itself, and each pair
        // of islands is tested once: when i queries, every later island is still present, and
        // every earlier one is gone.
        st = gen__2d_remove(index, i);
        // With DIFF_NET_IGNORE, pairs of islands are not tested, but the island is still removed
        // from the grid and searched alone.
        if (st == E_OK && param_p->diff_net_mode != MAT_SLIVER_DIFF_NET_IGNORE) {
            // The island's box is widened by max_dist, so islands up to that distance away are
            // candidates.
            st = query_copy(index, &dc->limits, param_p->max_dist, &qlist, &found);
            for (size_t q = 0; st == E_OK && q < found.size(); q++)
                st = mat__sliver_between(dc, &dicont_arr[found[q]], param_p, ls, ln);
        }
        // Searches inside the island run after its between-island pairs.
        if (st == E_OK)
            st = mat__sliver_within(dc, param_p, ls, ln);
    }
    // The query list is freed on both the success and the failure path.
    gen__sort_ind_list_free(&qlist);
    // On failure, the collected entries and any contours they own are released. The caller's lists
    // remain the zeroed ones from mat__sliver_find.
    if (st != E_OK) {
        list_release(&own_s);
        list_release(&own_n);
        GEN_TRACE();
        return st;
    }
    // The lists are handed over by struct copy, and the caller now owns their arrays.
    if (slivers != NULL)
        *slivers = own_s;
    if (necks != NULL)
        *necks = own_n;
    return E_OK;
}

/* mat__sliver_free
 *     Frees the island records, their array and index, and the key arrays. */
int mat__sliver_free(int index, mat_sliver_dicont_struc *dicont_arr, int n_diconts, mat_sliver_list_struc *slivers,
                     mat_sliver_list_struc *necks)
{
    // Each record frees its polygons, its index, its query list and its island contour.
    if (dicont_arr != NULL) {
        for (int i = 0; i < n_diconts; i++)
            dicont_free(&dicont_arr[i]);
        GEN_FREE(dicont_arr);
    }
    if (index != 0)
        gen__2d_free(index);
    // Only the key arrays are freed. Entries and widths stay with the caller, and the keys are not
    // needed once merging is over.
    mat_sliver_list_struc *lists[2] = {slivers, necks};
    for (mat_sliver_list_struc *l : lists) {
        if (L_PTR(l) && l->key != NULL) {
            GEN_FREE(l->key);
            l->key = NULL;
        }
    }
    return E_OK;
}

/* ==== Candidates: nearest edges and edge pairs ==== */

/* mat__sliver_between
 *     Candidates between two islands, from the longer nearest-edge list.
 * Returns 0, 670000, 670001 or a callee's status. */
int mat__sliver_between(mat_sliver_dicont_struc *dicont1_p, mat_sliver_dicont_struc *dicont2_p,
                        const mat_sliver_param_struc *param_p, mat_sliver_list_struc *slivers,
                        mat_sliver_list_struc *necks)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dicont1_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( dicont2_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( param_p ), SLIVER_ARG);
    // clang-format on
    mat_dist_struc *a = NULL, *b = NULL;
    int na = 0, nb = 0;
    // Each call lists, for the edges of the second island near the first island's box, their
    // nearest edge of the first island. The two calls swap the roles.
    int st = mat__sliver_near_edges(dicont1_p, dicont2_p, param_p->max_dist, &a, &na);
    if (st == E_OK)
        st = mat__sliver_near_edges(dicont2_p, dicont1_p, param_p->max_dist, &b, &nb);
    if (st == E_OK && (na > 0 || nb > 0)) {
        // The longer list is searched, and a tie goes to a. For example, na=3 and nb=5 pick b,
        // with dicont2_p first. Both islands' contours still reach the confirmation.
        if (nb > na)
            st = mat__sliver_pairs_between(dicont2_p, dicont1_p, b, nb, param_p, slivers, necks);
        else
            st = mat__sliver_pairs_between(dicont1_p, dicont2_p, a, na, param_p, slivers, necks);
    }
    // Both arrays are freed before any error status is passed on.
    if (a != NULL)
        GEN_FREE(a);
    if (b != NULL)
        GEN_FREE(b);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__sliver_near_edges
 *     For each edge of neighbor_p near dicont_p's box, its nearest edge of
 *     dicont_p within max_dist; a new array in *list_p (null when empty).
 * Returns 0, 670000, 670001 or a callee's status. */
int mat__sliver_near_edges(mat_sliver_dicont_struc *dicont_p, mat_sliver_dicont_struc *neighbor_p, int max_dist,
                           mat_dist_struc **list_p, int *n_edges_p)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dicont_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( neighbor_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( list_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( n_edges_p ), SLIVER_ARG);
    // clang-format on
    *list_p = NULL;
    *n_edges_p = 0;
    std::vector<int> polys, edges;
    // With a polygon index, only the neighbor's polygons near the widened box are visited.
    // Otherwise every polygon is.
    if (neighbor_p->ind_id != 0) {
        GEN_RAISE(query_copy(neighbor_p->ind_id, &dicont_p->limits, max_dist, &neighbor_p->ind_list, &polys));
    } else {
        for (int j = 0; j < neighbor_p->n_dipoly; j++)
            polys.push_back(j);
    }
    std::vector<mat_dist_struc> out;
    for (int j : polys) {
        GEN_ASSERT(j < neighbor_p->n_dipoly, SLIVER_ARG);
        mat_dipoly_struc *dp = &neighbor_p->dipoly_arr[j];
        // The polygon's edge index narrows the search further to edges near dicont_p's widened
        // box.
        GEN_RAISE(edges_near(dp, &dicont_p->limits, max_dist, &edges));
        for (int k : edges) {
            GEN_ASSERT(k < dp->nedge, SLIVER_ARG);
            int near = 0;
            mat_dist_struc rec;
            std::memset(&rec, 0, sizeof rec);
            // rec is reset for each edge, so a match found for one edge is never carried over to
            // the next.
            GEN_RAISE(mat__sliver_edge_near_dicont(&dp->edge[k], dicont_p, max_dist, &near, &rec));
            // Edges with no edge of dicont_p within (0, max_dist] add no record.
            if (near)
                dist_push(&out, rec);
        }
    }
    if (out.empty())
        return E_OK;
    // The records are copied into an array that the caller frees with GEN_FREE.
    mat_dist_struc *arr = (mat_dist_struc *)GEN_MALLOC(sizeof(mat_dist_struc) * out.size());
    GEN_ASSERT(L_PTR(arr), SLIVER_ALLOC);
    std::memcpy(arr, out.data(), sizeof(mat_dist_struc) * out.size());
    *list_p = arr;
    *n_edges_p = (int)out.size();
    return E_OK;
}

/* mat__sliver_edge_near_dicont
 *     The nearest edge of an island's polygons to one edge, within max_dist.
 * Returns 0, 670000 or a callee's status. */
int mat__sliver_edge_near_dicont(const mat_dipoly_edge_struc *edge_p, mat_sliver_dicont_struc *dicont_p,
                                 int max_dist, int *near_p, mat_dist_struc *mat_dist_p)
{
    // clang-format off
    GEN_ASSERT(L_PTR( edge_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( dicont_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( near_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( mat_dist_p ), SLIVER_ARG);
    // clang-format on
    *near_p = 0;
    // *near_p and *mat_dist_p are carried across the polygons, so the result is the nearest edge
    // over all of them.
    if (dicont_p->ind_id != 0) {
        std::vector<int> polys;
        GEN_RAISE(query_copy(dicont_p->ind_id, &edge_p->limits, max_dist, &dicont_p->ind_list, &polys));
        for (int j : polys) {
            GEN_ASSERT(j < dicont_p->n_dipoly, SLIVER_ARG);
            GEN_RAISE(mat__sliver_edge_near_poly(edge_p, &dicont_p->dipoly_arr[j], max_dist, near_p, mat_dist_p));
        }
    } else if (dicont_p->n_dipoly > 0) {
        GEN_RAISE(mat__sliver_edge_near_poly(edge_p, &dicont_p->dipoly_arr[0], max_dist, near_p, mat_dist_p));
    }
    return E_OK;
}

/* mat__sliver_edge_near_poly
 *     Keeps in *mat_dist_p the nearest edge of the polygon to edge_p with a
 *     distance in (0, max_dist]; *near_p is set once one is found.
 * Returns 0, 670000 or a callee's status. */
int mat__sliver_edge_near_poly(const mat_dipoly_edge_struc *edge_p, mat_dipoly_struc *dipoly_p, int max_dist,
                               int *near_p, mat_dist_struc *mat_dist_p)
{
    // clang-format off
    GEN_ASSERT(L_PTR( edge_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( dipoly_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( near_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( mat_dist_p ), SLIVER_ARG);
    // clang-format on
    mat_shape_struc se, sc;
    // The edge's shape is made once, and every candidate edge is compared against it.
    GEN_RAISE(mat__dipoly_edge_to_shape(edge_p, &se));
    std::vector<int> edges;
    GEN_RAISE(edges_near(dipoly_p, &edge_p->limits, max_dist, &edges));
    for (int j : edges) {
        GEN_ASSERT(j < dipoly_p->nedge, SLIVER_ARG);
        GEN_RAISE(mat__dipoly_edge_to_shape(&dipoly_p->edge[j], &sc));
        mat_dist_struc rec;
        std::memset(&rec, 0, sizeof rec);
        // The bound passed to the distance call is one past max_dist.
        rec.dist = max_dist + 1;
        GEN_RAISE(mat__dist_shapes(&se, &sc, &rec, DIST_MODE_FULL_BOUNDED));
        // Touching or crossing edges (distance 0 or less) are not gaps. For example, with max_dist
        // 500, a distance of 500 is kept and 501 is dropped.
        if (rec.dist <= 0 || rec.dist > max_dist)
            continue;
        // *near_p may already be set from an earlier polygon, so the match must beat the stored
        // distance. The comparison is strict, so the first of equal distances stays.
        if (!*near_p || rec.dist < mat_dist_p->dist) {
            *near_p = 1;
            *mat_dist_p = rec;
        }
    }
    return E_OK;
}

/* mat__sliver_pairs_between
 *     Each record to the confirmation between two islands.
 * Returns 0, 670000 or a callee's status. */
int mat__sliver_pairs_between(mat_sliver_dicont_struc *dicont_p, mat_sliver_dicont_struc *dicont2_p,
                              const mat_dist_struc *edges_dist_arr, int n, const mat_sliver_param_struc *param_p,
                              mat_sliver_list_struc *slivers, mat_sliver_list_struc *necks)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dicont_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( dicont2_p ), SLIVER_ARG);
    // dicont_p is the island whose record list was chosen. Each record goes to
    // mat__sliver_check_two with both islands' contours.
    GEN_ASSERT(L_PTR( edges_dist_arr ), SLIVER_ARG);
    // clang-format on
    for (int k = 0; k < n; k++)
        GEN_RAISE(mat__sliver_check_two(dicont_p->cont, dicont2_p->cont, &edges_dist_arr[k], param_p, slivers, necks));
    return E_OK;
}

/* mat__sliver_within
 *     Candidates inside one island: between its polygons (necks only), then
 *     inside each hole (searched on a reversed copy) and the outline.
 * Returns 0, 670000, 670001 or a callee's status. */
int mat__sliver_within(mat_sliver_dicont_struc *dicont_p, const mat_sliver_param_struc *param_p,
                       mat_sliver_list_struc *slivers, mat_sliver_list_struc *necks)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dicont_p ), SLIVER_ARG);
    // Polygon 0 is the outline, and polygons 1 and up are the holes.
    GEN_ASSERT(L_PTR( param_p ), SLIVER_ARG);
    // clang-format on
    std::vector<int> found;
    // Each hole is handled in two parts: its neck pairs with other polygons, then its own edge
    // pairs.
    for (int k = 1; k < dicont_p->n_dipoly; k++) {
        mat_dipoly_struc *hole = &dicont_p->dipoly_arr[k];
        // Pairs between polygons run only when looking for bottlenecks, and only for islands that
        // have a polygon index.
        if (param_p->mode == MAT_SLIVER_FIND_BOTTLENECKS && dicont_p->ind_id != 0) {
            // The hole leaves the index before its query, so it does not meet itself, and each
            // pair of polygons is tested once. The outline is never removed, so every hole is
            // paired with it.
            GEN_RAISE(gen__2d_remove(dicont_p->ind_id, k));
            GEN_RAISE(query_copy(dicont_p->ind_id, &hole->limits, param_p->max_dist, &dicont_p->ind_list, &found));
            for (int m : found) {
                GEN_ASSERT(m < dicont_p->n_dipoly, SLIVER_ARG);
                GEN_RAISE(mat__sliver_poly_pair(hole, &dicont_p->dipoly_arr[m], param_p, slivers, necks));
            }
        }
        mat_cont_struc *rev = NULL;
        // The hole is copied into a one-polygon contour and reversed there. The record's own
        // polygon is not changed.
        GEN_RAISE(mat__cont_poly_to_cont(hole->poly, 1, &rev));
        int st = mat__poly_reverse(rev + MAT_CONT_CONT_HDR_NUM);
        const mat_poly_struc *own = hole->poly;
        if (st == E_OK) {
            // hole->poly points at the reversed copy only during the edge search. It is restored
            // before the copy is freed, so the record never points into freed memory.
            hole->poly = rev + MAT_CONT_CONT_HDR_NUM;
            st = mat__sliver_poly_edges(hole, 1, param_p, slivers, necks);
            hole->poly = own;
        }
        // The copy is freed on both the success and the failure path.
        mat__cont_free(rev);
        GEN_RAISE(st);
    }
    // The outline is searched last, with is_hole 0.
    if (dicont_p->n_dipoly > 0)
        GEN_RAISE(mat__sliver_poly_edges(&dicont_p->dipoly_arr[0], 0, param_p, slivers, necks));
    return E_OK;
}

/* mat__sliver_poly_pair
 *     Neck candidates between two polygons of one island.
 * Returns 0, 670000, 670001 or a callee's status. */
int mat__sliver_poly_pair(mat_dipoly_struc *dipoly1_p, mat_dipoly_struc *dipoly2_p,
                          const mat_sliver_param_struc *param_p, mat_sliver_list_struc *slivers,
                          mat_sliver_list_struc *necks)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dipoly1_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( dipoly2_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( param_p ), SLIVER_ARG);
    // clang-format on
    GEN_ASSERT(param_p->mode == MAT_SLIVER_FIND_BOTTLENECKS, SLIVER_ARG);
    mat_dist_struc *a = NULL, *b = NULL;
    int na = 0, nb = 0;
    // Each call lists the second polygon's edges near the first polygon's box, together with their
    // nearest edge of the first polygon.
    int st = mat__sliver_near_edges_poly(dipoly1_p, dipoly2_p, param_p->max_dist, &a, &na);
    if (st == E_OK)
        st = mat__sliver_near_edges_poly(dipoly2_p, dipoly1_p, param_p->max_dist, &b, &nb);
    if (st == E_OK && (na > 0 || nb > 0)) {
        // The longer list is searched. A tie goes to b with dipoly2_p, unlike mat__sliver_between,
        // where a tie goes to a.
        if (nb < na)
            st = mat__sliver_pairs_poly(dipoly1_p, a, na, param_p, slivers, necks);
        else
            st = mat__sliver_pairs_poly(dipoly2_p, b, nb, param_p, slivers, necks);
    }
    if (a != NULL)
        GEN_FREE(a);
    if (b != NULL)
        GEN_FREE(b);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__sliver_near_edges_poly
 *     mat__sliver_near_edges for two polygons.
 * Returns 0, 670000, 670001 or a callee's status. */
int mat__sliver_near_edges_poly(mat_dipoly_struc *dipoly_p, mat_dipoly_struc *neighbor_p, int max_dist,
                                mat_dist_struc **list_p, int *n_edges_p)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dipoly_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( neighbor_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( list_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( n_edges_p ), SLIVER_ARG);
    // clang-format on
    *list_p = NULL;
    *n_edges_p = 0;
    std::vector<int> edges;
    // The candidate edges are those of the neighbor near dipoly_p's box, widened by max_dist.
    GEN_RAISE(edges_near(neighbor_p, &dipoly_p->limits, max_dist, &edges));
    if (edges.empty())
        return E_OK;
    // The array is sized for every candidate edge. Only the near ones fill it, so n never exceeds
    // the size.
    mat_dist_struc *arr = (mat_dist_struc *)GEN_MALLOC(sizeof(mat_dist_struc) * edges.size());
    // clang-format off
    GEN_ASSERT(L_PTR( arr ), SLIVER_ALLOC);
    // clang-format on
    int n = 0;
    for (int j : edges) {
        // An out-of-range edge index frees the array before returning.
        if (!GEN_CHECK(j < neighbor_p->nedge)) {
            GEN_FREE(arr);
            return SLIVER_ARG;
        }
        int near = 0;
        mat_dist_struc rec;
        std::memset(&rec, 0, sizeof rec);
        int st = mat__sliver_edge_near_poly(&neighbor_p->edge[j], dipoly_p, max_dist, &near, &rec);
        if (st != E_OK) {
            GEN_FREE(arr);
            GEN_RAISE(st);
        }
        if (near)
            arr[n++] = rec;
    }
    // If no edge was near, the array is freed and the caller gets null with a count of 0.
    if (n == 0) {
        GEN_FREE(arr);
        return E_OK;
    }
    *list_p = arr;
    *n_edges_p = n;
    return E_OK;
}

/* mat__sliver_pairs_poly
 *     Each record to the confirmation inside one contour, with the polygon
 *     as the contour and no outline record.
 * Returns 0, 670000 or a callee's status. */
int mat__sliver_pairs_poly(mat_dipoly_struc *dipoly_p, const mat_dist_struc *edges_dist_arr, int n,
                           const mat_sliver_param_struc *param_p, mat_sliver_list_struc *slivers,
                           mat_sliver_list_struc *necks)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dipoly_p ), SLIVER_ARG);
    // The polygon is passed as the contour with is_hole 0 and no outline record. This call comes
    // only from bottleneck mode, where mat__sliver_check_one measures directly and mat__sliver_add
    // does no outline check or merging.
    GEN_ASSERT(L_PTR( edges_dist_arr ), SLIVER_ARG);
    // clang-format on
    for (int k = 0; k < n; k++)
        GEN_RAISE(mat__sliver_check_one((mat_cont_struc *)dipoly_p->poly, 0, perimeter_of(dipoly_p), &edges_dist_arr[k],
                                        param_p, slivers, necks, NULL));
    return E_OK;
}

/* mat__sliver_poly_edges
 *     Pairs of edges of one polygon far enough apart along the outline.
 * Returns 0, 670000 or a callee's status. */
int mat__sliver_poly_edges(mat_dipoly_struc *dipoly_p, int is_hole, const mat_sliver_param_struc *param_p,
                           mat_sliver_list_struc *slivers, mat_sliver_list_struc *necks)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dipoly_p ), SLIVER_ARG);
    // This search looks for pairs of edges of one polygon that face each other across a narrow
    // gap, where each way round the outline between them is long enough.
    GEN_ASSERT(L_PTR( param_p ), SLIVER_ARG);
    // clang-format on
    std::vector<int> cand;
    // P is the whole outline length. It is used to measure the way round the outline past the end.
    double P = dipoly_p->length;
    for (int i = 0; i < dipoly_p->nedge; i++) {
        const mat_dipoly_edge_struc *ei = &dipoly_p->edge[i];
        cand.clear();
        // With an edge index, edge i is removed before its query. It never pairs with itself, and
        // every pair is met once. Without an index, only later edges are taken, to the same
        // effect.
        if (dipoly_p->ind_id != 0) {
            GEN_RAISE(mat__dipoly_remove(dipoly_p, i));
            GEN_RAISE(query_copy(dipoly_p->ind_id, &ei->limits, param_p->max_dist, &dipoly_p->ind_list, &cand));
        } else {
            for (int j = i + 1; j < dipoly_p->nedge; j++)
                cand.push_back(j);
        }
        for (int k : cand) {
            GEN_ASSERT(k < dipoly_p->nedge, SLIVER_ARG);
            const mat_dipoly_edge_struc *ej = &dipoly_p->edge[k];
            // u is the outline length from the end of ei to the start of ej, and v is the length
            // from the end of ej around past the end to the start of ei. For example, with P=1000,
            // ei at 100 with length 50, and ej at 600 with length 40: u=450 and v=460.
            double u = ej->start_len - ei->start_len - ei->length;
            double v = P - ej->start_len - ej->length + ei->start_len;
            // The pair goes on when both ways round are at least half of perim_min. A hole pair
            // also goes on when each edge is itself at least half of perim_min long. For example,
            // perim_min 400 with u 450 and v 460 passes.
            bool go = (2 * u >= param_p->perim_min && 2 * v >= param_p->perim_min) ||
                      (is_hole && 2.0 * ei->length >= param_p->perim_min && 2.0 * ej->length >= param_p->perim_min);
            if (!go)
                continue;
            mat_sliver_perim_struc sp;
            std::memset(&sp, 0, sizeof sp);
            // Outline data is filled only when dist2sliver_min is set. Otherwise dir stays 0 and
            // mat__sliver_add does no outline check.
            if (param_p->dist2sliver_min > 0) {
                sp.edge1 = ei;
                sp.edge2 = ej;
                sp.dipoly = dipoly_p;
                // The shorter way round is kept. dir 1 means forward (u), and 2 means past the end
                // (v). A tie gives 1.
                sp.approx_perim_dist = u <= v ? u : v;
                sp.dir = u <= v ? 1 : 2;
            }
            GEN_RAISE(mat__sliver_edge_pair(dipoly_p, ei, ej, is_hole, param_p, slivers, necks, &sp));
        }
    }
    return E_OK;
}

/* mat__sliver_edge_pair
 *     Tests one pair of edges of one polygon and hands a candidate on.
 * Returns 0, 670000 or a callee's status. */
int mat__sliver_edge_pair(mat_dipoly_struc *dipoly_p, const mat_dipoly_edge_struc *edge1_p,
                          const mat_dipoly_edge_struc *edge2_p, int is_hole, const mat_sliver_param_struc *param_p,
                          mat_sliver_list_struc *slivers, mat_sliver_list_struc *necks,
                          mat_sliver_perim_struc *sliver_perim)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dipoly_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( edge1_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( edge2_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( param_p ), SLIVER_ARG);
    // clang-format on
    mat_shape_struc s1, s2;
    // Both edges become shapes so the general distance routine can measure them, including curves.
    GEN_RAISE(mat__dipoly_edge_to_shape(edge1_p, &s1));
    GEN_RAISE(mat__dipoly_edge_to_shape(edge2_p, &s2));
    mat_dist_struc rec;
    std::memset(&rec, 0, sizeof rec);
    // The distance is bounded by max_dist.
    rec.dist = param_p->max_dist;
    GEN_RAISE(mat__dist_shapes(&s1, &s2, &rec, DIST_MODE_FULL_BOUNDED));
    // Distances of at most 1 + the number of curves are dropped, as are distances above max_dist.
    // For example, two segments need a distance of at least 2, and two curves need at least 4.
    int ncurves = (edge1_p->type == MAT_SHAPE_CURVE) + (edge2_p->type == MAT_SHAPE_CURVE);
    if (rec.dist > param_p->max_dist || rec.dist <= 1 + ncurves)
        return E_OK;
    int crosses = 0;
    // A bridge that crosses the polygon's own outline does not join the two sides across one gap.
    GEN_RAISE(mat__sliver_bridge_crosses(dipoly_p->poly, rec.p1.x, rec.p1.y, rec.p2.x, rec.p2.y, &crosses));
    if (crosses)
        return E_OK;
    // The midpoint uses integer division, so it is truncated toward zero.
    mat_point_struc mid = {(rec.p1.x + rec.p2.x) / 2, (rec.p1.y + rec.p2.y) / 2};
    int in = 0;
    GEN_RAISE(mat__query_point_in_poly(dipoly_p->poly, &mid, &in));
    // For an outline, a midpoint inside is material. For a hole the test is inverted, so a
    // midpoint outside the hole polygon is material.
    bool material = is_hole ? !in : in != 0;
    mat_shape_struc bridge = seg_shape(rec.p1, rec.p2);
    const void *key = NULL;
    int ok = 0;
    // The outline test runs before the mode test and can reject the pair outright. The key and the
    // two parts it produces are not used here.
    GEN_RAISE(mat__sliver_perim_check(&bridge, rec.dist, is_hole, perimeter_of(dipoly_p), param_p, sliver_perim, &key,
                                      NULL, NULL, &ok));
    if (!ok)
        return E_OK;
    bool bott = param_p->mode == MAT_SLIVER_FIND_BOTTLENECKS;
    // Bottleneck mode keeps bridges through material (necks). The other modes keep bridges through
    // empty space (gaps).
    if (bott ? !material : material)
        return E_OK;
    GEN_RAISE(mat__sliver_check_one((mat_cont_struc *)dipoly_p->poly, is_hole, perimeter_of(dipoly_p), &rec, param_p,
                                    slivers, necks, sliver_perim));
    return E_OK;
}

/* mat__sliver_bridge_crosses
 *     Whether the bridge, shortened by 10 units at each end, crosses the
 *     polygon's outline; a bridge within 20 units in x and y never does.
 * Returns 0 or a callee's status. */
int mat__sliver_bridge_crosses(const mat_poly_struc *poly, int x1, int y1, int x2, int y2, int *crosses_p)
{
    *crosses_p = 0;
    int dx = x2 - x1, dy = y2 - y1;
    // A bridge no more than 20 units long on each axis is never tested. For example, dx=15 and
    // dy=-20 returns at once.
    if (std::abs(dx) <= 20 && std::abs(dy) <= 20)
        return E_OK;
    int mx, my;
    // Axis-parallel bridges are shortened by exactly 10 units at each end.
    if (dx == 0) {
        mx = 0;
        my = dy > 0 ? 10 : -10;
    } else if (dy == 0) {
        mx = dx > 0 ? 10 : -10;
        my = 0;
    } else {
        // Other bridges are shortened along their direction, with truncation. For example, dx=30
        // and dy=40 give len 50, mx 6 and my 8.
        double len = std::hypot((double)dx, (double)dy);
        mx = (int)(10.0 * dx / len);
        my = (int)(10.0 * dy / len);
    }
    // The shared result must be readied before each intersection call.
    GEN_RAISE(ip_ready(&ip_cross));
    mat_shape_struc seg = seg_shape({x1 + mx, y1 + my}, {x2 - mx, y2 - my});
    mat_shape_struc ps;
    std::memset(&ps, 0, sizeof ps);
    ps.type = MAT_SHAPE_CONT;
    // The polygon is passed as a contour shape, so it can be intersected with the segment.
    ps.s.cont = (mat_cont_struc *)poly;
    GEN_RAISE(mat__int_shapes(&seg, &ps, &ip_cross, 0));
    /* A bridge that runs along an edge meets it only in its own ends: that
     * is no crossing. */
    for (int k = 0; k < ip_cross.num; k++) {
        // A point within one unit of either shortened end counts as that end.
        const mat_point_struc &q = ip_cross.pt[k];
        bool at_end = (std::abs(q.x - seg.s.seg.ps.x) <= 1 && std::abs(q.y - seg.s.seg.ps.y) <= 1) ||
                      (std::abs(q.x - seg.s.seg.pe.x) <= 1 && std::abs(q.y - seg.s.seg.pe.y) <= 1);
        // Any intersection point away from both ends marks the bridge as crossing.
        if (!at_end)
            *crosses_p = 1;
    }
    return E_OK;
}

/* ==== Confirmation and output lists ==== */

namespace {

/* The closing test between two islands inside the window; *g_p is the gap
 * contour or null when a step came out empty or did not succeed. */
int close_two(mat_cont_struc *c1, mat_cont_struc *c2, mat_cont_struc *w, int d2, mat_cont_struc **g_p)
{
    *g_p = NULL;
    // Every intermediate contour starts null, so the single cleanup below can free whatever the
    // chain reached.
    mat_cont_struc *a = NULL, *b = NULL, *a2 = NULL, *b2 = NULL, *u = NULL, *g = NULL, *g2 = NULL;
    unsigned char ok = 0;
    // Each island is clipped to the window. The second clip is skipped when the first is empty.
    int st = mat__cop_cont_intersect(w, c1, &a, NULL);
    if (st == E_OK && !cont_empty(a))
        st = mat__cop_cont_intersect(w, c2, &b, NULL);
    bool good = st == E_OK && !cont_empty(a) && !cont_empty(b);
    // Copies are grown so that the clipped originals a and b stay intact for the final
    // subtraction.
    if (good)
        st = mat__cont_dup(a, &a2, __FILE__, __LINE__);
    if (st == E_OK && good)
        st = mat__cont_dup(b, &b2, __FILE__, __LINE__);
    if (st == E_OK && good) {
        // Each island grows by d2, half of max_dist, so two sides up to max_dist apart meet. For
        // example, max_dist 600 gives d2 300, and a 600-unit gap closes.
        st = mat__cont_resize(&a2, d2, &ok);
        good = ok && !cont_empty(a2);
    }
    if (st == E_OK && good) {
        st = mat__cont_resize(&b2, d2, &ok);
        good = ok && !cont_empty(b2);
    }
    if (st == E_OK && good) {
        st = mat__cop_cont_union(a2, b2, &u, NULL);
        good = !cont_empty(u);
    }
    if (st == E_OK && good) {
        // The union shrinks by d2 plus SLIVER_GROW_EXTRA, slightly more than it grew. What stays
        // beyond the originals is then the filled gap.
        st = mat__cont_resize(&u, -(d2 + SLIVER_GROW_EXTRA), &ok);
        good = ok && !cont_empty(u);
    }
    if (st == E_OK && good) {
        // Subtracting both clipped islands from the closed union leaves only the gap area.
        st = mat__cop_cont_diff(u, a, &g, NULL);
        good = !cont_empty(g);
    }
    if (st == E_OK && good) {
        st = mat__cop_cont_diff(g, b, &g2, NULL);
        good = !cont_empty(g2);
    }
    if (st == E_OK && good)
        st = mat__cont_to_inh(&g2);
    // Ownership passes to the caller. g2 is nulled so the cleanup does not free it.
    if (st == E_OK && good) {
        *g_p = g2;
        g2 = NULL;
    }
    cont_free_p(&a);
    cont_free_p(&b);
    cont_free_p(&a2);
    cont_free_p(&b2);
    cont_free_p(&u);
    cont_free_p(&g);
    cont_free_p(&g2);
    // A step that came out empty is not an error. The status stays E_OK and *g_p stays null.
    GEN_RAISE(st);
    return E_OK;
}

/* The closing test of one contour (an outline, or a reversed hole) inside the window. */
int close_one(mat_cont_struc *c, int is_hole, mat_cont_struc *w, int d2, mat_cont_struc **g_p)
{
    *g_p = NULL;
    mat_cont_struc *x = NULL, *y = NULL, *g = NULL;
    unsigned char ok = 0;
    // For a hole, the window minus the contour is kept. For an outline, the window cut to the
    // contour is kept.
    int st = is_hole ? mat__cop_cont_diff(w, c, &x, NULL) : mat__cop_cont_intersect(w, c, &x, NULL);
    bool good = st == E_OK && !cont_empty(x);
    if (good)
        st = mat__cont_dup(x, &y, __FILE__, __LINE__);
    if (st == E_OK && good) {
        // The contour grows by d2 and then shrinks by d2 plus SLIVER_GROW_EXTRA. This fills gaps
        // up to about max_dist across.
        st = mat__cont_resize(&y, d2, &ok);
        good = ok && !cont_empty(y);
    }
    if (st == E_OK && good) {
        st = mat__cont_resize(&y, -(d2 + SLIVER_GROW_EXTRA), &ok);
        good = ok && !cont_empty(y);
    }
    if (st == E_OK && good) {
        // Subtracting the clipped material from its closing leaves only the filled gap.
        st = mat__cop_cont_diff(y, x, &g, NULL);
        good = !cont_empty(g);
    }
    if (st == E_OK && good)
        st = mat__cont_to_inh(&g);
    // The gap contour goes to the caller, and g is nulled so the cleanup keeps it.
    if (st == E_OK && good) {
        *g_p = g;
        g = NULL;
    }
    cont_free_p(&x);
    cont_free_p(&y);
    cont_free_p(&g);
    GEN_RAISE(st);
    return E_OK;
}

/* A polygon (possibly inside a contour) as a contour of its own. */
int poly_as_cont(mat_cont_struc *c, mat_cont_struc **out_p, bool *made_p)
{
    *made_p = false;
    *out_p = c;
    // A legal contour is used as it is. A bare polygon is copied into a new contour, and *made_p
    // tells the caller to free it.
    if (C_LEGAL_CONT(c))
        return E_OK;
    GEN_RAISE(mat__cont_poly_to_cont(c, 1, out_p));
    *made_p = true;
    return E_OK;
}

} // namespace

/* mat__sliver_check_two
 *     A candidate between two islands: measured as it is, or confirmed by
 *     the closing test of both islands inside the window.
 * Returns 0, 670000, 670001 or a callee's status. */
int mat__sliver_check_two(mat_cont_struc *cont1_p, mat_cont_struc *cont2_p, const mat_dist_struc *report_p,
                          const mat_sliver_param_struc *param_p, mat_sliver_list_struc *slivers,
                          mat_sliver_list_struc *necks)
{
    // clang-format off
    GEN_ASSERT(L_PTR( cont1_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( cont2_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( report_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( param_p ), SLIVER_ARG);
    // clang-format on
    if (param_p->diff_net_mode == MAT_SLIVER_DIFF_NET_MEASURE) {
        GEN_RAISE(mat__sliver_measure(NULL, report_p, param_p, slivers, necks, 0, 0, 0, NULL));
        return E_OK;
    }
    // Reaching the closing test in bottleneck or ignore mode is rejected as an argument error.
    GEN_ASSERT(param_p->mode != MAT_SLIVER_FIND_BOTTLENECKS && param_p->diff_net_mode != MAT_SLIVER_DIFF_NET_IGNORE,
               SLIVER_ARG);
    mat_cont_struc *w = NULL, *g = NULL;
    GEN_RAISE(mat__sliver_window(report_p, param_p->window, &w));
    // d2 is half of max_dist with integer division. For example, 601 gives 300.
    int st = close_two(cont1_p, cont2_p, w, param_p->max_dist / 2, &g);
    // The window is freed before the status is checked, so it is released on both paths.
    mat__cont_free(w);
    GEN_RAISE(st);
    // A missing gap contour is passed on as an error flag, and the bridge then goes to the necks
    // list.
    st = mat__sliver_measure(g, report_p, param_p, slivers, necks, g == NULL, 0, 0, NULL);
    if (g != NULL)
        mat__cont_free(g);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__sliver_check_one
 *     A candidate inside one polygon (or between two polygons of one island
 *     when looking for necks).
 * Returns 0, 670000, 670001 or a callee's status. */
int mat__sliver_check_one(mat_cont_struc *cont_p, int is_hole, int perimeter, const mat_dist_struc *report_p,
                          const mat_sliver_param_struc *param_p, mat_sliver_list_struc *slivers,
                          mat_sliver_list_struc *necks, mat_sliver_perim_struc *sliver_perim)
{
    // clang-format off
    GEN_ASSERT(L_PTR( cont_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( report_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( param_p ), SLIVER_ARG);
    // clang-format on
    if (param_p->mode == MAT_SLIVER_FIND_BOTTLENECKS) {
        GEN_RAISE(mat__sliver_measure(NULL, report_p, param_p, slivers, necks, 0, is_hole, perimeter, sliver_perim));
        return E_OK;
    }
    mat_cont_struc *w = NULL, *g = NULL, *c = NULL;
    bool made = false;
    // The closing functions need a contour, so a polygon gets a temporary copy.
    GEN_RAISE(poly_as_cont(cont_p, &c, &made));
    int st = mat__sliver_window(report_p, param_p->window, &w);
    if (st == E_OK)
        st = close_one(c, is_hole, w, param_p->max_dist / 2, &g);
    // The window and any temporary copy are freed before the status is checked.
    if (w != NULL)
        mat__cont_free(w);
    if (made)
        mat__cont_free(c);
    GEN_RAISE(st);
    // With no gap, the bridge is measured with the error flag set and is_hole passed as 0.
    if (g != NULL)
        st = mat__sliver_measure(g, report_p, param_p, slivers, necks, 0, is_hole, perimeter, sliver_perim);
    else
        st = mat__sliver_measure(NULL, report_p, param_p, slivers, necks, 1, 0, perimeter, sliver_perim);
    if (g != NULL)
        mat__cont_free(g);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__sliver_measure
 *     Turns a gap contour (or none) into entries of the two lists.
 * Returns 0, 670000, 670001 or a callee's status. */
int mat__sliver_measure(mat_cont_struc *gap_cont, const mat_dist_struc *report_p,
                        const mat_sliver_param_struc *param_p, mat_sliver_list_struc *slivers,
                        mat_sliver_list_struc *necks, int error, int is_hole, int perimeter,
                        mat_sliver_perim_struc *sliver_perim)
{
    // clang-format off
    GEN_ASSERT(L_PTR( report_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( param_p ), SLIVER_ARG);
    // clang-format on
    mat_shape_struc bridge = seg_shape(report_p->p1, report_p->p2);
    int width = report_p->dist;
    // Without a gap contour, only the bridge is recorded, in the necks list.
    if (gap_cont == NULL) {
        GEN_ASSERT(error || param_p->mode == MAT_SLIVER_FIND_BOTTLENECKS ||
                       param_p->diff_net_mode == MAT_SLIVER_DIFF_NET_MEASURE,
                   SLIVER_ARG);
        GEN_RAISE(mat__sliver_add(&bridge, width, is_hole, perimeter, necks, param_p, sliver_perim));
        return E_OK;
    }
    // g is the growth used for area entries and line widths, and it also pads the size test below.
    int g = param_p->grow + SLIVER_GROW_EXTRA;
    int nisl = 0;
    GEN_RAISE(mat__cont_nisl(gap_cont, &nisl));
    bool any_near = false, any_conf = false;
    for (int k = 0; k < nisl; k++) {
        mat_cont_struc *isl = NULL;
        GEN_RAISE(mat__cont_get_island(gap_cont, k, &isl));
        int npoly = 0;
        int st = mat__cont_npoly(isl, &npoly);
        mat_dist_struc rec;
        std::memset(&rec, 0, sizeof rec);
        // The bound for the distance from each gap island to the bridge is SLIVER_GAP_BOUND.
        rec.dist = SLIVER_GAP_BOUND;
        mat_shape_struc is;
        std::memset(&is, 0, sizeof is);
        is.type = MAT_SHAPE_CONT;
        is.s.cont = isl;
        if (st == E_OK && npoly == 1)
            st = mat__dist_shapes(&is, &bridge, &rec, DIST_MODE_FULL_BOUNDED);
        // Gap islands with holes, or with no distance to the bridge within the bound, are skipped.
        // A failing status leaves through GEN_RAISE, and the other cases continue.
        if (st != E_OK || npoly != 1 || rec.dist == INT_MAX) {
            mat__cont_free(isl);
            GEN_RAISE(st);
            continue;
        }
        // At least one gap island lies by the bridge, even if it later proves too small.
        any_near = true;
        mat_trans_struc tr;
        std::memset(&tr, 0, sizeof tr);
        double cor = 0;
        st = mat__cont_orientation(isl, &tr, &cor);
        // A rotation whose sin² + cos² is off from 1 by more than 1e-6 is not used, and the island
        // is skipped.
        if (st != E_OK ||
            std::fabs(tr.sin_angle * tr.sin_angle + tr.cos_angle * tr.cos_angle - 1.0) > 1e-6) {
            mat__cont_free(isl);
            GEN_RAISE(st);
            continue;
        }
        mat_cont_struc *rot = NULL;
        mat_limits_struc lim;
        // A rotated copy gives the island's extents along its own axes. The copy is freed whatever
        // the outcome.
        st = mat__cont_dup(isl, &rot, __FILE__, __LINE__);
        if (st == E_OK)
            st = mat__cont_rotate_sc(rot, &tr.origin, tr.sin_angle, tr.cos_angle);
        if (st == E_OK)
            st = mat__cont_limits(rot, &lim);
        if (rot != NULL)
            mat__cont_free(rot);
        if (st != E_OK) {
            mat__cont_free(isl);
            GEN_RAISE(st);
        }
        int w = lim.x_max - lim.x_min, h = lim.y_max - lim.y_min;
        // An island whose longer side plus g is under size_min is too small to report. For
        // example, size_min 1000, g 150 and w 900 give 1050, which is kept.
        if ((w > h ? w : h) + g < param_p->size_min) {
            mat__cont_free(isl);
            continue;
        }
        any_conf = true;
        mat_shape_struc entry;
        std::memset(&entry, 0, sizeof entry);
        // The mode decides what is recorded: the bridge, the grown gap area, or a line along the
        // gap's long axis.
        switch (param_p->mode) {
        case MAT_SLIVER_FIND_SEGMENTS:
            entry = bridge;
            mat__cont_free(isl);
            isl = NULL;
            break;
        case MAT_SLIVER_FIND_AREAS: {
            unsigned char ok = 0;
            // The area entry is the gap grown by g, and the list takes ownership of it.
            st = mat__cont_resize(&isl, g, &ok);
            if (st != E_OK) {
                cont_free_p(&isl);
                GEN_RAISE(st);
            }
            entry.type = MAT_SHAPE_CONT;
            entry.s.cont = isl;
            isl = NULL;
            break;
        }
        case MAT_SLIVER_FIND_LINES: {
            mat__cont_free(isl);
            isl = NULL;
            // The line runs along the long side of the rotated box, inset by half the short side.
            // For example, w=900 and h=200 give s=100 and a line from (x_min+100, y_min+100) to
            // (x_max-100, y_min+100). It is then rotated back, with width s+g and square caps.
            int s = (w < h ? w : h) / 2;
            mat_seg_struc sg;
            sg.ps = {lim.x_min + s, lim.y_min + s};
            sg.pe = w < h ? mat_point_struc{lim.x_min + s, lim.y_max - s} : mat_point_struc{lim.x_max - s, lim.y_min + s};
            entry.type = MAT_SHAPE_LINE;
            GEN_RAISE(mat__trans_seg_rotate(&sg, &tr.origin, -tr.sin_angle, tr.cos_angle, &entry.s.line.seg));
            entry.s.line.w = MAT_W_MAKE(s + g, MAT_CAP_SQUARE);
            break;
        }
        default:
            mat__cont_free(isl);
            GEN_TRACE();
            return SLIVER_ARG;
        }
        // Every confirmed gap island adds one entry with the bridge's width.
        st = mat__sliver_add(&entry, width, is_hole, perimeter, slivers, param_p, sliver_perim);
        // An area contour is freed here when adding failed or when there is no slivers list to
        // hold it.
        if (st != E_OK || slivers == NULL) {
            if (entry.type == MAT_SHAPE_CONT)
                mat__cont_free(entry.s.cont);
            GEN_RAISE(st);
        }
    }
    // Gap islands lay by the bridge but none was large enough, so the bridge is recorded as a neck
    // instead.
    if (any_near && !any_conf)
        GEN_RAISE(mat__sliver_add(&bridge, width, is_hole, perimeter, necks, param_p, sliver_perim));
    return E_OK;
}

/* mat__sliver_window
 *     The square around the middle of the bridge, of half side window + 5040.
 * Returns 0, 670000 or a callee's status. */
int mat__sliver_window(const mat_dist_struc *report_p, int window, mat_cont_struc **cont_p)
{
    // clang-format off
    GEN_ASSERT(L_PTR( report_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( cont_p ), SLIVER_ARG);
    // clang-format on
    int cx = (report_p->p1.x + report_p->p2.x) / 2, cy = (report_p->p1.y + report_p->p2.y) / 2;
    int h = window + SLIVER_WINDOW_EXTRA;
    // The square runs from (cx-h, cy-h) with side 2h, so the midpoint is its centre.
    mat_rect_struc r = {{cx - h, cy - h}, 2 * h, 2 * h};
    GEN_RAISE(mat__cont_rect_to_cont(&r, cont_p));
    return E_OK;
}

namespace {

/* Whether two entries of one polygon are the same place. */
int same_place(const mat_shape_struc *s, const mat_shape_struc *e, const mat_sliver_param_struc *param_p,
               const mat_shape_struc *part1, const mat_shape_struc *part2, const mat_sliver_perim_struc *sp,
               bool *merge_p)
{
    *merge_p = false;
    // Bottleneck mode skips the part test and checks the angles of the two entries.
    bool bott = param_p->mode == MAT_SLIVER_FIND_BOTTLENECKS;
    int c1 = 0, c2 = 0;
    // Outside bottleneck mode, an entry touching either outline part of the new candidate is
    // treated as the same place.
    if (!bott) {
        GEN_RAISE(touch_shape(part1, e, NULL, &c1));
        GEN_RAISE(touch_shape(part2, e, NULL, &c2));
        if (c1 != 0 || c2 != 0) {
            *merge_p = true;
            return E_OK;
        }
    }
    // An entry touching both of the candidate's edges is treated as the same place.
    GEN_RAISE(mat__sliver_touch_edge(sp->edge1, e, NULL, &c1));
    GEN_RAISE(mat__sliver_touch_edge(sp->edge2, e, NULL, &c2));
    if (c1 != 0 && c2 != 0) {
        *merge_p = true;
        return E_OK;
    }
    mat_dist_struc rec;
    std::memset(&rec, 0, sizeof rec);
    // Distances are bounded at 101. A result of 101 or more means the two entries are that far
    // apart or farther.
    rec.dist = 101;
    GEN_RAISE(mat__dist_shapes(s, e, &rec, DIST_MODE_FULL_BOUNDED));
    bool cross = rec.dist <= 0;
    // Both entries are read as segments. mat__sliver_add calls this only with segment shapes and
    // segment entries.
    const mat_seg_struc &a = s->s.seg, &b = e->s.seg;
    auto pd = [](const mat_point_struc &p, const mat_point_struc &q) { return dpt_dist(p.x, p.y, q.x, q.y); };
    double ends[4] = {pd(a.ps, b.ps), pd(a.ps, b.pe), pd(a.pe, b.ps), pd(a.pe, b.pe)};
    // In bottleneck mode, entries at least 101 apart that do not cross are different places.
    if (bott) {
        if (!cross && rec.dist >= 101)
            return E_OK;
        double la = pd(a.ps, a.pe), lb = pd(b.ps, b.pe);
        bool go = false;
        // The two directions must agree within a quarter turn, counting the wrap near a full turn.
        // This is tested only when both entries are longer than about one unit.
        if (la > 1.001 && lb > 1.001) {
            double da = angle_of(a.pe.x - a.ps.x, a.pe.y - a.ps.y), db = angle_of(b.pe.x - b.ps.x, b.pe.y - b.ps.y);
            double df = std::fabs(da - db);
            go = df <= SLIVER_PI / 4 || df >= 7 * SLIVER_PI / 4;
        }
        // Entries that cross, with all four end pairs more than one unit apart, also count, even
        // if their directions differ.
        if (!go && cross && ends[0] > 1.000001 && ends[1] > 1.000001 && ends[2] > 1.000001 && ends[3] > 1.000001)
            go = true;
        if (!go)
            return E_OK;
    }
    // Crossing entries are the same place.
    if (cross) {
        *merge_p = true;
        return E_OK;
    }
    // Otherwise, any end of one entry within about 100 units of an end of the other makes them the
    // same place.
    if (rec.dist < 101)
        for (double d : ends)
            if (d < 99.999999)
                *merge_p = true;
    return E_OK;
}

} // namespace

/* mat__sliver_add
 *     Adds one shape to a list; an entry of the same polygon at the same
 *     place keeps the narrower of the two.
 * Returns 0, 670000, 670001 or a callee's status. */
int mat__sliver_add(mat_shape_struc *shape, int width, int is_hole, int perimeter, mat_sliver_list_struc *list,
                    const mat_sliver_param_struc *param_p, mat_sliver_perim_struc *sliver_perim)
{
    // A null list collects nothing, so the shape is dropped without any check.
    if (list == NULL)
        return E_OK;
    // clang-format off
    GEN_ASSERT(L_PTR( shape ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( param_p ), SLIVER_ARG);
    // clang-format on
    const void *key = NULL;
    mat_shape_struc part1, part2;
    // The outline check runs only for segments that carry outline data. It supplies the merge key
    // and the two outline parts, and it can reject the candidate.
    if (sliver_perim != NULL && sliver_perim->dir != 0 && shape->type == MAT_SHAPE_SEG) {
        int ok = 0;
        GEN_RAISE(mat__sliver_perim_check(shape, width, is_hole, perimeter, param_p, sliver_perim, &key, &part1, &part2,
                                          &ok));
        if (!ok)
            return E_OK;
    }
    // Without a key there is no merging, and the shape is always appended.
    if (key != NULL) {
        for (int k = 0; k < list->num; k++) {
            if (list->key[k] != key)
                continue;
            // An entry with a matching key that is not a segment is passed over, with its check
            // logged quietly.
            if (list->arr[k].type != MAT_SHAPE_SEG) {
                gen__log_echo_off();
                GEN_CHECK(list->arr[k].type == MAT_SHAPE_SEG);
                gen__log_echo_on();
                continue;
            }
            bool merge = false;
            GEN_RAISE(same_place(shape, &list->arr[k], param_p, &part1, &part2, sliver_perim, &merge));
            if (!merge)
                continue;
            // Of two entries at the same place, the narrower is kept. For example, a stored 300 is
            // replaced by a new 250. An equal or wider new entry is dropped, and either way
            // nothing is appended.
            if (list->val[k] > width) {
                list->arr[k] = *shape;
                list->val[k] = width;
                list->key[k] = key;
            }
            return E_OK;
        }
    }
    // A shape with no match at the same place is appended as a new entry.
    GEN_RAISE(list_push(list, shape, width, key));
    return E_OK;
}
