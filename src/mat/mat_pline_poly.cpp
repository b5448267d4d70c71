/* mat_pline_poly.cpp
 *     Closed plines made island polygons, and island polygons that may lie
 *     inside one another nested into contours: every outermost polygon gives
 *     one contour, the polygons inside it holes and islands by the parity of
 *     their depth. The nesting is found through a bucket index of the boxes
 *     and the bounded inclusion test of the distance module. */
#include "mat.h"
#include "mat_cop.h"
#include "mat_pline_p.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Titles of the two progress frames: the contour build reports under the first, the levels-only
// run under the second.
static const char *const conts_frame = "Order polygones into contours...";
static const char *const levels_frame = "Order polygones accoring to inclusion...";

/* ---- Plines to polygons ---- */

/* The island polygon of one closed pline, or NULL when it makes none. */
static int pline_poly(mat_pline_struc *pl, mat_poly_struc **poly_p)
{
    *poly_p = NULL;
    mat_poly_struc *poly = NULL;
    // The polygon gets room for the pline's edges plus 12 more. A failure here is raised while
    // *poly_p is still NULL, so the caller never holds a partial polygon.
    GEN_RAISE(mat__poly_alloc(pl->num + 12, &poly, __FILE__, __LINE__));
    int st = mat__poly_add_edges(&poly, pl->edge, pl->num);
    if (st == E_OK)
        st = mat__poly_remove_small_segs(poly);
    // On either failure the polygon is freed before the status is raised.
    if (st != E_OK) {
        mat__poly_free(poly);
        GEN_RAISE(st);
    }
    int n = C_POLY_NEDGE(poly);
    const mat_cont_struc *e0 = &poly[MAT_CONT_POLY_HDR_NUM];
    // No edges left, or a single segment whose start and end coincide, gives no polygon. This is
    // not an error: E_OK comes back with NULL and the caller skips the pline.
    if (n == 0 || (n == 1 && C_TYPE(e0) == MAT_CONT_TYPE_SEG && PT_EQ_INT(e0->e.seg.ps, e0->e.seg.pe))) {
        mat__poly_free(poly);
        return E_OK;
    }
    // A polygon that does not close or is not legal is also dropped with E_OK and NULL.
    if (mat__poly_close(poly) != E_OK || !C_LEGAL_CP(poly)) {
        mat__poly_free(poly);
        return E_OK;
    }
    // Only island orientation is delivered. A polygon of the other orientation is reversed in
    // place, and if the reversal fails it is freed.
    if (!C_POLY_ISLAND(poly)) {
        st = mat__poly_reverse(poly);
        if (st != E_OK) {
            mat__poly_free(poly);
            GEN_RAISE(st);
        }
    }
    *poly_p = poly;
    return E_OK;
}

/* mat__pline_set_to_polys
 *     One island polygon per closed pline not converted before (marked
 *     is_in_poly). The index array is delivered whenever there were
 *     candidates; the polygon array only when a polygon resulted.
 * Returns 0, 274001, 274002, or a callee's status (outputs then empty). */
int mat__pline_set_to_polys(mat_pline_set_struc *plines, int unused1, int unused2, mat_poly_struc ***polys_p,
                            int **pline_ids_p, int *n_poly_p)
{
    (void)unused1;
    (void)unused2;
    // plines, polys_p and pline_ids_p are required; n_poly_p may be NULL.
    GEN_ASSERT(L_PTR(plines), PL_ARG);
    GEN_ASSERT(L_PTR(polys_p), PL_ARG);
    GEN_ASSERT(L_PTR(pline_ids_p), PL_ARG);
    *polys_p = NULL;
    *pline_ids_p = NULL;
    if (L_PTR(n_poly_p))
        *n_poly_p = 0;
    // This first pass sizes both arrays once. The count is an upper bound, because later checks
    // can reject candidates, so c_poly may end below n_poly.
    int n_poly = 0;
    for (int i = 0; i < plines->num; i++)
        if (plines->pline[i].is_closed && !plines->pline[i].is_in_poly)
            n_poly++;
    if (n_poly == 0)
        return E_OK;
    mat_poly_struc **polys = (mat_poly_struc **)GEN_CALLOC((size_t)n_poly, sizeof(mat_poly_struc *));
    GEN_ASSERT(L_PTR(polys), PL_ALLOC);
    int *pline_ids = (int *)GEN_CALLOC((size_t)n_poly, sizeof(int));
    if (!L_PTR(pline_ids)) {
        GEN_FREE(polys);
        // polys is freed first; this repeated check then fails and returns PL_ALLOC.
        GEN_ASSERT(L_PTR(pline_ids), PL_ALLOC);
    }
    int c_poly = 0, st = E_OK;
    for (int i = 0; i < plines->num && st == E_OK; i++) {
        mat_pline_struc *pl = &plines->pline[i];
        // Plines with no edges are counted above but skipped here.
        if (!pl->is_closed || pl->is_in_poly || pl->num <= 0)
            continue;
        mat_poly_struc *poly = NULL;
        st = pline_poly(pl, &poly);
        // A failed status ends the scan through the loop condition. A NULL polygon leaves the
        // pline unmarked, so a later call tries it again.
        if (st != E_OK || !poly)
            continue;
        if (!GEN_CHECK(c_poly < n_poly)) {
            mat__poly_free(poly);
            st = PL_ARG;
            break;
        }
        // The mark is set only after success, so repeated calls convert each closed pline at most
        // once.
        pl->is_in_poly = 1;
        polys[c_poly] = poly;
        pline_ids[c_poly++] = i;
    }
    // Polygons built so far are freed and the outputs stay NULL, but plines already marked
    // is_in_poly keep the mark.
    if (st != E_OK) {
        for (int k = 0; k < c_poly; k++)
            mat__poly_free(polys[k]);
        GEN_FREE(polys);
        GEN_FREE(pline_ids);
        GEN_RAISE(st);
    }
    *pline_ids_p = pline_ids;
    // Example: three candidates that are all rejected still deliver the allocated pline_ids, with
    // polys NULL and a count of 0.
    if (c_poly == 0) {
        GEN_FREE(polys);
        polys = NULL;
    }
    *polys_p = polys;
    if (L_PTR(n_poly_p))
        *n_poly_p = c_poly;
    return E_OK;
}

/* ---- Nesting ---- */

/* Everything a nesting run holds; released however the run ends, the
 * progress frame closed on every path. */
struct nest_run {
    // The frame this run opened, and the one it must close.
    const char *frame = nullptr;
    // Stays 0 until gen__2d_create succeeds; only then does the destructor free the index.
    int ind_id = 0;
    // Per polygon, the ascending indices of every polygon nested in it, at any depth.
    std::vector<gen_ind_list_struc> lists;
    // Per polygon, the number of polygons that enclose it; 0 means outermost.
    std::vector<int> level;
    int step = 1;
    explicit nest_run(const char *f, int n_poly) : frame(f)
    {
        // The report interval is 1% of n_poly, at least 1. Example: 250 polygons give step 2; 50
        // give step 1.
        step = std::max((int)(n_poly * 0.01), 1);
        int stop = 0;
        // The frame is sized 3 units per polygon: nest_levels reports 1 unit per step and the
        // contour loop 2.
        progress_open_frame(frame, 3.0 * n_poly, __FILE__, __LINE__, &stop);
    }
    ~nest_run()
    {
        // Lists never reached by a failed or cancelled run still hold the zeroed value, and the
        // magic check skips them.
        for (gen_ind_list_struc &l : lists)
            if (l.magic == IND_LIST_MAGIC)
                gen__sort_ind_list_free(&l);
        if (ind_id > 0)
            gen__2d_free(ind_id);
        progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    }
    /* Reports units of progress; true when the user cancelled. */
    bool report(double units)
    {
        int stop = 0;
        progress_step_open(frame, units, 1, __FILE__, __LINE__, &stop);
        return stop != 0;
    }
};

// The polygon's bounding box, got by wrapping it as a contour shape for the shape-limits routine.
static int poly_limits(mat_poly_struc *poly, mat_limits_struc *l)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = poly;
    GEN_RAISE(mat__trans_shape_limits(&s, l));
    return E_OK;
}

/* The nesting lists (every polygon inside polygon i, ascending) and levels. */
static int nest_levels(mat_poly_struc **polys, int n_poly, nest_run &run)
{
    // Both vectors are reset, so each list starts zeroed and each level at 0.
    run.lists.assign((size_t)n_poly, gen_ind_list_struc{});
    run.level.assign((size_t)n_poly, 0);
    std::vector<mat_limits_struc> lim((size_t)n_poly);
    GEN_RAISE(gen__2d_create(NULL, 0, NULL, &run.ind_id));
    for (int i = 0; i < n_poly; i++) {
        GEN_RAISE(poly_limits(polys[i], &lim[(size_t)i]));
        mat_limits_struc l = lim[(size_t)i];
        long long x1 = (long long)l.x_min - 1, y1 = (long long)l.y_min - 1, x2 = (long long)l.x_max + 1,
                  y2 = (long long)l.y_max + 1;
        // Each box is widened by 3 on every side before pl_cell drops the low 16 bits. Example:
        // x_min 65538 gives 65535, cell 0 rather than cell 1, so a box near a cell border is also
        // indexed in the neighbour cell.
        GEN_RAISE(gen__2d_add(run.ind_id, pl_cell(x1 - 2), pl_cell(y1 - 2), pl_cell(x2 + 2), pl_cell(y2 + 2), i));
    }
    GEN_RAISE(gen__2d_sort(run.ind_id, 1));
    for (int i = 0; i < n_poly; i++) {
        gen_ind_list_struc &li = run.lists[(size_t)i];
        GEN_RAISE(gen__sort_ind_list_init(&li, 0, 100));
        const mat_limits_struc &bi = lim[(size_t)i];
        // The query uses polygon i's unwidened box and collects every polygon indexed in the cells
        // it covers.
        GEN_RAISE(gen__2d_query(run.ind_id, pl_cell(bi.x_min), pl_cell(bi.y_min), pl_cell(bi.x_max),
                                pl_cell(bi.y_max), 1, &li));
        // Sorting lets the binary search below work on finished lists, and keeps the kept indices
        // ascending.
        std::sort(li.ind, li.ind + li.num);
        int kept = 0;
        for (int k = 0; k < li.num; k++) {
            int c = li.ind[k];
            PL_ASSERT_MSG(c >= 0 && c < n_poly, "c_id >= 0 && c_id < n_poly", PL_ARG);
            if (c == i)
                continue;
            const gen_ind_list_struc &lc = run.lists[(size_t)c];
            // For c < i, c's list is already final. If it contains i, then c encloses i, so i
            // cannot enclose c and the costly test is skipped.
            if (c < i && std::binary_search(lc.ind, lc.ind + lc.num, i))
                continue;
            const mat_limits_struc &bc = lim[(size_t)c];
            // c's box must lie strictly inside i's on all four sides; a shared extent rules c out.
            if (!(bi.x_min < bc.x_min && bi.y_min < bc.y_min && bc.x_max < bi.x_max && bc.y_max < bi.y_max))
                continue;
            mat_shape_struc s1{}, s2{};
            s1.type = s2.type = MAT_SHAPE_CONT;
            s1.s.cont = polys[i];
            s2.s.cont = polys[c];
            mat_dist_struc d{};
            // d.dist is preset to 1 before the bounded distance call; only d.inclusion is read
            // afterwards.
            d.dist = 1;
            GEN_RAISE(mat__dist_shapes(&s1, &s2, &d, DIST_MODE_FULL_BOUNDED));
            // Kept entries are compacted in place, in ascending order.
            if (d.inclusion == MAT_DIST_INC_2_IN_1)
                li.ind[kept++] = c;
        }
        li.num = kept;
        // A level is final only after every i has been processed. Example: a polygon inside two
        // nested ones ends at level 2.
        for (int k = 0; k < kept; k++)
            run.level[(size_t)li.ind[k]]++;
        // On a cancel the destructor of nest_run frees the partial lists and the index.
        if ((i + 1) % run.step == 0 && run.report(1))
            return PL_CANCEL;
    }
    return E_OK;
}

// Records one union or difference of the polygon; the record holds the polygon pointer itself.
static int add_op(std::vector<cont_op> &ops, mat_poly_struc *poly, int16_t op)
{
    PL_ASSERT_MSG(op == CONT_OP_UNION || op == CONT_OP_DIFF, "op == CONT_OP_UNION || op == CONT_OP_DIFF", PL_ARG);
    cont_op rec{};
    rec.shape.type = MAT_SHAPE_CONT;
    rec.shape.s.cont = poly;
    rec.op = op;
    ops.push_back(rec);
    return E_OK;
}

// Appends polygon p's extra shapes with the same operation as p. A NULL array, an empty list or an
// invalid shape pointer adds nothing.
static void add_extra(std::vector<cont_op> &ops, const mat_shape_list_struc *th_edges, int p, int16_t op)
{
    if (!th_edges || th_edges[p].num <= 0 || !L_PTR(th_edges[p].shape))
        return;
    for (int k = 0; k < th_edges[p].num; k++) {
        cont_op rec{};
        rec.shape = th_edges[p].shape[k];
        rec.op = op;
        ops.push_back(rec);
    }
}

/* The contour of one outermost polygon p. */
static int outer_cont(mat_poly_struc **polys, const mat_shape_list_struc *th_edges, int n_polys, int p,
                      int islands_only, const nest_run &run, mat_cont_struc **cont_p)
{
    *cont_p = NULL;
    const gen_ind_list_struc &L = run.lists[(size_t)p];
    bool no_extra = !th_edges || th_edges[p].num <= 0;
    // A polygon with nothing nested and no extras becomes a duplicate of itself, with no contour
    // operation.
    if (L.num == 0 && no_extra) {
        GEN_RAISE(mat__cont_dup(polys[p], cont_p, __FILE__, __LINE__));
        return E_OK;
    }
    int max_level = 0;
    for (int k = 0; k < L.num; k++) {
        int c_id = L.ind[k];
        GEN_ASSERT(c_id >= 0 && c_id < n_polys, PL_ARG);
        GEN_ASSERT(run.level[(size_t)c_id] > 0, PL_ARG);
        max_level = std::max(max_level, run.level[(size_t)c_id]);
    }
    std::vector<cont_op> ops;
    ops.reserve((size_t)L.num + 1);
    GEN_RAISE(add_op(ops, polys[p], CONT_OP_UNION));
    add_extra(ops, th_edges, p, CONT_OP_UNION);
    // With islands_only, only the outer polygon and its extras go in; nested polygons are left
    // out.
    if (!islands_only) {
        int n_unused = L.num, c_level = 1;
        for (; c_level <= max_level && n_unused > 0; c_level++) {
            // The depth parity picks the operation. Example: p with hole h and an island k inside
            // h gives p union, h diff, k union.
            int16_t op = (c_level % 2) ? CONT_OP_DIFF : CONT_OP_UNION;
            for (int k = 0; k < L.num; k++) {
                int c = L.ind[k];
                if (run.level[(size_t)c] != c_level)
                    continue;
                GEN_RAISE(add_op(ops, polys[c], op));
                add_extra(ops, th_edges, c, op);
                n_unused--;
            }
        }
        // Every nested polygon must be placed, and the last level placed must be max_level.
        PL_ASSERT_MSG(n_unused == 0 && (c_level == max_level + 1), "n_unused == 0 && (c_level == max_level+1)",
                      PL_ARG);
        if (!th_edges)
            PL_ASSERT_MSG((int)ops.size() == L.num + 1, "c_cop_id == int_list->num+1", PL_ARG);
    }
    mat_cont_struc *cont = NULL;
    GEN_RAISE(mat__cop_contourize(ops.data(), (int)ops.size(), mat__cop_setup_default(), &cont));
    // The contour is converted to inh form; if that fails it is freed before the status is raised.
    int st = L_PTR(cont) ? mat__cont_to_inh(&cont) : E_OK;
    if (st != E_OK) {
        if (L_PTR(cont))
            mat__cont_free(cont);
        GEN_RAISE(st);
    }
    *cont_p = cont;
    return E_OK;
}

/* mat__pline_polys_to_conts_ext
 *     One contour per outermost polygon: the polygons nested in it subtracted
 *     and added back by depth, each with its extra shapes. c_lists_p, when
 *     given, receives per contour the polygons it was made of, outermost last.
 * Returns 0, 274001, 274003 (cancel; nothing delivered), or a callee's status. */
int mat__pline_polys_to_conts_ext(mat_poly_struc **polys, const mat_shape_list_struc *th_edges, int n_poly,
                                  int islands_only, mat_cont_struc ***conts_p, int *n_cont_p,
                                  gen_ind_list_struc **c_lists_p)
{
    if (n_poly > 0)
        GEN_ASSERT(L_PTR(polys), PL_ARG);
    GEN_ASSERT(L_PTR(conts_p), PL_ARG);
    GEN_ASSERT(L_PTR(n_cont_p), PL_ARG);
    PL_ASSERT_MSG(c_lists_p == NULL || L_PTR(c_lists_p), "L_PTR(c_lists)", PL_ARG);
    PL_ASSERT_MSG(th_edges == NULL || L_PTR(th_edges), "L_PTR(th_edges)", PL_ARG);
    *conts_p = NULL;
    *n_cont_p = 0;
    if (c_lists_p)
        *c_lists_p = NULL;
    // The run exists before the empty check, so the progress frame is opened and closed even for
    // zero polygons.
    nest_run run(conts_frame, n_poly);
    if (n_poly <= 0)
        return E_OK;
    GEN_RAISE(nest_levels(polys, n_poly, run));
    int n_cont_max = 0;
    for (int i = 0; i < n_poly; i++)
        n_cont_max += run.level[(size_t)i] == 0 ? 1 : 0;
    std::vector<mat_cont_struc *> conts((size_t)n_cont_max, nullptr);
    // The per-contour lists are sized only when the caller asked for them.
    std::vector<gen_ind_list_struc> c_lists(c_lists_p ? (size_t)n_cont_max : 0, gen_ind_list_struc{});
    int st = E_OK, n_cont = 0;
    for (int i = 0; i < n_poly && st == E_OK; i++) {
        if (run.level[(size_t)i] != 0)
            continue;
        if (!GEN_CHECK(n_cont < n_cont_max)) {
            st = PL_ARG;
            break;
        }
        mat_cont_struc *cont = NULL;
        st = outer_cont(polys, th_edges, n_poly, i, islands_only, run, &cont);
        if (st != E_OK)
            break;
        conts[(size_t)n_cont] = cont;
        if (c_lists_p) {
            gen_ind_list_struc &cl = c_lists[(size_t)n_cont];
            // The contour's list is polygon i's nesting list with i itself added.
            st = gen__sort_ind_list_copy(&run.lists[(size_t)i], &cl);
            if (st == E_OK)
                st = gen__sort_ind_list_add(&cl, i);
        }
        n_cont++;
        if (st == E_OK && n_cont % run.step == 0 && run.report(2))
            st = PL_CANCEL;
    }
    if (st != E_OK) {
        for (mat_cont_struc *c : conts)
            if (L_PTR(c))
                mat__cont_free(c);
        for (gen_ind_list_struc &l : c_lists)
            if (l.magic == IND_LIST_MAGIC)
                gen__sort_ind_list_free(&l);
        // A cancel is returned as it is, not through GEN_RAISE.
        if (st == PL_CANCEL)
            return st;
        GEN_RAISE(st);
    }
    // At least one slot is allocated, so the array is non-NULL even when there are no contours.
    mat_cont_struc **out = (mat_cont_struc **)GEN_CALLOC((size_t)std::max(n_cont, 1), sizeof(mat_cont_struc *));
    gen_ind_list_struc *out_lists = NULL;
    if (c_lists_p)
        out_lists = (gen_ind_list_struc *)GEN_CALLOC((size_t)std::max(n_cont, 1), sizeof(gen_ind_list_struc));
    if (!L_PTR(out) || (c_lists_p && !L_PTR(out_lists))) {
        if (L_PTR(out))
            GEN_FREE(out);
        if (L_PTR(out_lists))
            GEN_FREE(out_lists);
        for (mat_cont_struc *c : conts)
            if (L_PTR(c))
                mat__cont_free(c);
        for (gen_ind_list_struc &l : c_lists)
            gen__sort_ind_list_free(&l);
        void *_new_buf = NULL;
        // After everything is freed, this NULL check fails on purpose and returns PL_ARG.
        GEN_ASSERT(L_PTR(_new_buf), PL_ARG);
    }
    // The contours and lists move to the caller's arrays; from here the caller frees them.
    for (int k = 0; k < n_cont; k++) {
        out[k] = conts[(size_t)k];
        if (c_lists_p)
            out_lists[k] = c_lists[(size_t)k];
    }
    if (c_lists_p)
        *c_lists_p = out_lists;
    *conts_p = out;
    *n_cont_p = n_cont;
    return E_OK;
}

int mat__pline_polys_to_conts(mat_poly_struc **polys, int n_poly, int islands_only, mat_cont_struc ***conts_p,
                              int *n_cont_p, gen_ind_list_struc **c_lists_p)
{
    // The same run with no extra shapes.
    GEN_RAISE(mat__pline_polys_to_conts_ext(polys, NULL, n_poly, islands_only, conts_p, n_cont_p, c_lists_p));
    return E_OK;
}

int mat__pline_polys_levels(mat_poly_struc **polys, int n_poly, int **level_p)
{
    if (n_poly > 0)
        GEN_ASSERT(L_PTR(polys), PL_ARG);
    GEN_ASSERT(L_PTR(level_p), PL_ARG);
    nest_run run(levels_frame, n_poly);
    // With no polygons, *level_p is left as the caller set it.
    if (n_poly <= 0)
        return E_OK;
    int st = nest_levels(polys, n_poly, run);
    // A cancel is returned directly; the partial state is freed by nest_run.
    if (st == PL_CANCEL)
        return st;
    GEN_RAISE(st);
    int *level = (int *)GEN_MALLOC(sizeof(int) * (size_t)n_poly);
    if (!L_PTR(level)) {
        void *_new_buf = NULL;
        GEN_ASSERT(L_PTR(_new_buf), PL_ARG);
    }
    // The caller owns the returned level array; level 0 marks an outermost polygon.
    std::copy(run.level.begin(), run.level.end(), level);
    *level_p = level;
    return E_OK;
}
