/* mat_decompose.cpp
 *     The decomposition driver: the five entry points and their settings, the
 *     pipeline of stages under one progress frame, the breaking of a contour
 *     into islands, the choice between decomposing an island directly and
 *     subdividing it into three overlapping strips, and the retry of a failed
 *     island at seven more angles. */
#include "mat.h"

#include <cmath>
#include <cstring>

#define FRAME_MAIN "Decompose ..."
#define FRAME_BREAK "Decompose Break islands"
#define FRAME_SUBDIVIDE "Subdivide island"
#define FRAME_TRIALS "Decompose-Main"

#define DEC_RECS 5000        /* record threshold of direct decomposition */
#define DEC_RECS_HOLES 25000 /* the same when cutting from holes only */
#define DEC_MARGIN 400       /* subdivision margin without an overlap */
#define DEC_MIN_RETRY_RECS 12
/* Subdivisions inside one another at most: an island that no strip makes
 * smaller would otherwise be subdivided without end. */
#define DEC_MAX_DEPTH 6

static mat_decompose_hook_rtn dec_hook = NULL;
static int dec_depth = 0;

mat_decompose_hook_rtn mat__decompose_hook_set(mat_decompose_hook_rtn hook)
{
    mat_decompose_hook_rtn old = dec_hook;
    dec_hook = hook;
    return old;
}

/* ---- Entry points ---- */

int mat__decompose_setup_init(dec_setup *setup)
{
    GEN_ASSERT(L_PTR(setup), DEC_STATUS_ARG);
    std::memset(setup, 0, sizeof(*setup));
    setup->use_index = 1;
    setup->ref_size = 1270;
    setup->min_size = 1270;
    setup->min_size_div = 16;
    setup->max_recs = DEC_RECS;
    setup->min_height = 10;
    setup->recont_res = 2540;
    setup->margin = 400;
    setup->small_size = 200;
    setup->cont_tol = 800;
    setup->seam_width = 0;
    return E_OK;
}

static void setup_mode(dec_setup *setup, bool holes_only, int cont_tol)
{
    setup->max_recs = holes_only ? DEC_RECS_HOLES : DEC_RECS;
    setup->min_height = holes_only ? 100 : 10;
    setup->cont_tol = cont_tol;
}

/* mat__decompose_cont: horizontal cuts from every vertex. */
int mat__decompose_cont(const mat_cont_struc *cont, int unused1, int unused2, poly_list *list)
{
    dec_setup setup;
    mat__decompose_setup_init(&setup);
    setup_mode(&setup, false, 0);
    GEN_RAISE(mat__decompose_run(cont, 0, unused1, unused2, -1, 0, 2, 0, &setup, list));
    return E_OK;
}

/* mat__decompose_holes: cuts from the holes' extreme points, seam lines of
 * the given width along them. */
int mat__decompose_holes(const mat_cont_struc *cont, int seam_width, int cont_tol, poly_list *list)
{
    dec_setup setup;
    mat__decompose_setup_init(&setup);
    setup_mode(&setup, true, cont_tol);
    setup.seam_width = seam_width;
    GEN_RAISE(mat__decompose_run(cont, 0, 0, 0, -1, 1, 1, 0, &setup, list));
    return E_OK;
}

/* mat__decompose_overlap: with holes_only the pieces overlap by the
 * distance. */
int mat__decompose_overlap(const mat_cont_struc *cont, int overlap, int unused, unsigned char holes_only,
                           int cont_tol, poly_list *list)
{
    dec_setup setup;
    mat__decompose_setup_init(&setup);
    setup_mode(&setup, holes_only != 0, cont_tol);
    GEN_RAISE(mat__decompose_run(cont, overlap, unused, 0, -1, holes_only, holes_only ? 1 : 2, 0, &setup, list));
    return E_OK;
}

/* mat__decompose_max_edges: method 3 (through the contour graph, pieces of
 * at most max_edges edges) or 4 (seam lines only); any other method is 3. */
int mat__decompose_max_edges(const mat_cont_struc *cont, int max_edges, int method, poly_list *list)
{
    dec_setup setup;
    mat__decompose_setup_init(&setup);
    setup_mode(&setup, false, 0);
    if (method != 3 && method != 4)
        method = 3;
    GEN_RAISE(mat__decompose_run(cont, 0, 0, 0, max_edges, 0, method, 0, &setup, list));
    return E_OK;
}

/* mat__decompose_dcont: method 3. */
int mat__decompose_dcont(const mat_cont_struc *cont, int max_edges, poly_list *list)
{
    dec_setup setup;
    mat__decompose_setup_init(&setup);
    setup_mode(&setup, false, 0);
    GEN_RAISE(mat__decompose_run(cont, 0, 0, 0, max_edges, 0, 3, 0, &setup, list));
    return E_OK;
}

/* ---- Driver ---- */

static int step_open(const char *frame, double size)
{
    int stop = 0;
    progress_step_open(frame, size, 0, __FILE__, __LINE__, &stop);
    GEN_ASSERT_QUIET(!stop, DEC_STATUS_CANCEL);
    return E_OK;
}

static int step_close(const char *frame, int reset)
{
    int stop = 0;
    progress_step_close(frame, reset, __FILE__, __LINE__, &stop);
    GEN_ASSERT_QUIET(!stop, DEC_STATUS_CANCEL);
    return E_OK;
}

static int stages(mat_cont_struc **work_p, const mat_cont_struc *cont, int overlap, int h, int max_edges,
                  unsigned char holes_only, int method, int unused3, const dec_setup *setup, poly_list *list)
{
    GEN_RAISE(step_open(FRAME_MAIN, 1));
    if (method == 1)
        GEN_RAISE(mat__dcont_cont_normalise(cont, work_p));
    else
        GEN_RAISE(mat__cont_dup(cont, work_p, __FILE__, __LINE__));
    GEN_RAISE(step_close(FRAME_MAIN, 0));
    GEN_RAISE(step_open(FRAME_MAIN, 1));
    GEN_RAISE(mat__cont_to_inh(work_p));
    GEN_RAISE(step_close(FRAME_MAIN, 0));
    GEN_RAISE(step_open(FRAME_MAIN, 2));
    GEN_RAISE(mat__decompose_break_islands(*work_p, h, max_edges, holes_only, method, unused3, setup, list));
    GEN_RAISE(step_close(FRAME_MAIN, 0));
    GEN_RAISE(step_open(FRAME_MAIN, 1));
    GEN_RAISE(mat__decompose_clean_list(list, h, max_edges, holes_only, method, unused3, setup));
    GEN_RAISE(step_close(FRAME_MAIN, 0));
    if (method == 1 && overlap > 0) {
        GEN_RAISE(step_open(FRAME_MAIN, 10));
        GEN_RAISE(mat__decompose_overlap_polys(*work_p, overlap, setup, list));
        GEN_RAISE(step_close(FRAME_MAIN, 0));
        GEN_RAISE(step_open(FRAME_MAIN, 1));
        GEN_RAISE(mat__decompose_clean_list(list, h, max_edges, holes_only, 1, unused3, setup));
        GEN_RAISE(step_close(FRAME_MAIN, 0));
    }
    return E_OK;
}

/* mat__decompose_run
 *     The driver: the input normalised or copied, brought into island/hole
 *     form, broken into islands, each decomposed; then the clean-up and, for
 *     method 1 with an overlap, the overlap stage. */
int mat__decompose_run(const mat_cont_struc *cont, int overlap, int unused1, int unused2, int max_edges,
                       unsigned char holes_only, int method, int unused3, const dec_setup *setup, poly_list *list)
{
    (void)unused1;
    (void)unused2;
    GEN_ASSERT(L_PTR(cont), DEC_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CP(cont), DEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(list), DEC_STATUS_ARG);
    GEN_ASSERT(list->num == 0 && list->num_alloc == 0 && list->polys == NULL, DEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(setup), DEC_STATUS_ARG);
    int h = method == 1 && overlap > 0 ? overlap / 4 : DEC_MARGIN;
    int nsteps = method == 1 ? (overlap > 0 ? 16 : 5) : 4;
    int stop = 0;
    progress_open_frame(FRAME_MAIN, nsteps, __FILE__, __LINE__, &stop);
    std::memset(list, 0, sizeof(*list));
    mat_cont_struc *work = NULL;
    dec_depth = 0;
    int st = stop ? DEC_STATUS_CANCEL
                  : stages(&work, cont, overlap, h, max_edges, holes_only, method, unused3, setup, list);
    mat__cont_free(work);
    int stop_close = 0;
    progress_frame_close(FRAME_MAIN, __FILE__, __LINE__, &stop_close);
    if (st == E_OK && stop_close)
        st = DEC_STATUS_CANCEL;
    if (st != E_OK && st != DEC_STATUS_CANCEL && list->polys != NULL)
        mat__poly_list_free(list, 1);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__decompose_break_islands
 *     Each island of the contour (with its holes) decomposed in turn. */
int mat__decompose_break_islands(mat_cont_struc *cont, int h, int max_edges, unsigned char holes_only, int method,
                                 int unused, const dec_setup *setup, poly_list *list)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(list), DEC_STATUS_ARG);
    int nisl = 0;
    GEN_RAISE(mat__cont_nisl(cont, &nisl));
    if (nisl <= 1) {
        GEN_RAISE(mat__decompose_island(cont, h, max_edges, holes_only, method, unused, setup, list));
        return E_OK;
    }
    gen_progress_frame frame(FRAME_BREAK, nisl);
    for (int i = 0; i < nisl; i++) {
        GEN_RAISE(step_open(FRAME_BREAK, 1));
        mat_cont_struc *island = NULL;
        GEN_RAISE(mat__cont_get_island(cont, i, &island));
        int st = mat__decompose_island(island, h, max_edges, holes_only, method, unused, setup, list);
        mat__cont_free(island);
        GEN_RAISE(st);
        GEN_RAISE(step_close(FRAME_BREAK, 0));
    }
    return E_OK;
}

/* mat__decompose_island
 *     One island with its holes: directly below the record threshold (and
 *     subdivided when that fails on an island of more than 12 records), else
 *     subdivided. */
int mat__decompose_island(mat_cont_struc *island, int h, int max_edges, unsigned char holes_only, int method,
                          int unused, const dec_setup *setup, poly_list *list)
{
    GEN_ASSERT(L_PTR(island) && L_PTR(list), DEC_STATUS_ARG);
    int nrec = 0;
    GEN_RAISE(mat__cont_nrec(island, &nrec));
    mat_cont_kind kind = UNDEF_C;
    GEN_RAISE(mat__cont_type(island, &kind));
    if (kind == EMPTY_C)
        return E_OK;
    int threshold = holes_only ? DEC_RECS_HOLES : DEC_RECS;
    if (nrec < threshold) {
        int st = mat__decompose_main(island, max_edges, holes_only, method, unused, setup, list);
        if ((st == DEC_STATUS_ARG || st == 20001) && nrec > DEC_MIN_RETRY_RECS)
            st = mat__decompose_subdivide(island, h, max_edges, holes_only, method, unused, setup, list);
        GEN_RAISE(st);
        return E_OK;
    }
    GEN_RAISE(mat__decompose_subdivide(island, h, max_edges, holes_only, method, unused, setup, list));
    return E_OK;
}

/* One strip of the subdivision decomposed. */
static int subdivide_strip(mat_cont_struc *island, const mat_limits_struc &l, int i, int w, int H, int h,
                           int max_edges, unsigned char holes_only, int method, int unused, const dec_setup *setup,
                           poly_list *list)
{
    cop_setup cs;
    GEN_RAISE(mat__cop_setup_init(&cs));
    mat_shape_struc rect{};
    rect.type = MAT_SHAPE_RECT;
    rect.s.rect.pll = {l.x_min + i * w - h, l.y_min - h};
    rect.s.rect.w = w + 2 * h;
    rect.s.rect.h = H + 2 * h;
    mat_cont_struc *rcont = NULL;
    GEN_RAISE(mat__cont_shape_to_cont(&rect, &rcont));
    mat_cont_struc *piece = NULL;
    int st = mat__cop_cont_intersect(island, rcont, &piece, &cs);
    mat__cont_free(rcont);
    if (st == E_OK && piece != NULL)
        st = mat__cont_to_inh(&piece);
    if (st == E_OK && piece != NULL)
        st = mat__dcont_fix_crossings(&piece);
    mat_cont_kind kind = EMPTY_C;
    if (st == E_OK && piece != NULL)
        st = mat__cont_type(piece, &kind);
    if (st == E_OK && piece != NULL && kind != EMPTY_C) {
        if (kind == ONE_POLY_C)
            st = mat__decompose_island(piece, h, max_edges, holes_only, method, unused, setup, list);
        else
            st = mat__decompose_break_islands(piece, h, max_edges, holes_only, method, unused, setup, list);
    }
    mat__cont_free(piece);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__decompose_subdivide
 *     The island cut into three columns that overlap by 2h, each decomposed. */
int mat__decompose_subdivide(mat_cont_struc *island, int h, int max_edges, unsigned char holes_only, int method,
                             int unused, const dec_setup *setup, poly_list *list)
{
    GEN_ASSERT(L_PTR(island) && L_PTR(list), DEC_STATUS_ARG);
    if (dec_hook) {
        int nrec = 0;
        GEN_RAISE(mat__cont_nrec(island, &nrec));
        (void)dec_hook(DEC_EVENT_SUBDIVIDE, nrec, island);
    }
    GEN_ASSERT(dec_depth < DEC_MAX_DEPTH, DEC_STATUS_ARG);
    mat_limits_struc l;
    GEN_RAISE(mat__cont_limits(island, &l));
    int w = (l.x_max - l.x_min) / 3, H = l.y_max - l.y_min;
    gen_progress_frame frame(FRAME_SUBDIVIDE, 3);
    dec_depth++;
    int st = E_OK;
    for (int i = 0; st == E_OK && i < 3; i++) {
        st = step_open(FRAME_SUBDIVIDE, 1);
        if (st == E_OK)
            st = subdivide_strip(island, l, i, w, H, h, max_edges, holes_only, method, unused, setup, list);
        if (st == E_OK)
            st = step_close(FRAME_SUBDIVIDE, 0);
    }
    dec_depth--;
    GEN_RAISE(st);
    return E_OK;
}

/* ---- Trials at eight angles ---- */

static const int dec_angles[] = {0, 90, 30, 45, 60, 120, 135, 150};

static int trial(mat_cont_struc *island, int angle, int max_edges, unsigned char holes_only, int method, int unused,
                 const dec_setup *setup, poly_list *list)
{
    int st = method == 3 ? mat__decompose_by_dcont(island, max_edges, list)
                         : mat__decompose_cut(island, max_edges, holes_only, method, unused, setup, list);
    /* the test hook is asked once the trial has run: a failure it answers
     * finds the trial's pieces already in the list */
    if (dec_hook) {
        int hst = dec_hook(DEC_EVENT_TRIAL, angle, island);
        if (st == E_OK)
            st = hst;
    }
    GEN_RAISE(st);
    return E_OK;
}

static int rotate_added(poly_list *list, int start, const mat_point_struc &pc, double angle)
{
    for (int k = start; k < list->num; k++)
        GEN_RAISE(mat__cont_rotate(list->polys[k], &pc, angle));
    return E_OK;
}

/* mat__decompose_main
 *     One island decomposed at angle 0, or failing that turned by 90, 30, 45,
 *     60, 120, 135 and 150 degrees about its centre, the pieces turned back. */
int mat__decompose_main(mat_cont_struc *island, int max_edges, unsigned char holes_only, int method, int unused,
                        const dec_setup *setup, poly_list *list)
{
    GEN_ASSERT(L_PTR(list), DEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(island), DEC_STATUS_ARG);
    int start = list->num;
    mat_limits_struc l;
    GEN_RAISE(mat__cont_limits(island, &l));
    mat_point_struc pc = {(l.x_min + l.x_max) / 2, (l.y_min + l.y_max) / 2};
    gen_progress_frame frame(FRAME_TRIALS, 1);
    mat_cont_struc *copy = NULL;
    int n = (int)(sizeof(dec_angles) / sizeof(dec_angles[0]));
    int st = E_OK;
    for (int a = 0; a < n; a++) {
        int angle = dec_angles[a];
        mat_cont_struc *work = island;
        if (angle != 0) {
            mat__cont_free(copy);
            copy = NULL;
            st = mat__cont_dup(island, &copy, __FILE__, __LINE__);
            if (st == E_OK)
                st = mat__cont_rotate(copy, &pc, angle * M_PI / 180.0);
            if (st != E_OK)
                break;
            work = copy;
        }
        if (a > 0)
            progress_step_close(FRAME_TRIALS, 1, __FILE__, __LINE__, NULL);
        st = step_open(FRAME_TRIALS, 1);
        if (st == E_OK)
            st = trial(work, angle, max_edges, holes_only, method, unused, setup, list);
        if (st != E_OK) {
            mat__poly_list_truncate(start, list);
            if (st == DEC_STATUS_CANCEL || a == n - 1)
                break;
            continue;
        }
        st = step_close(FRAME_TRIALS, 0);
        if (st != E_OK) {
            mat__poly_list_truncate(start, list);
            break;
        }
        if (angle != 0)
            st = rotate_added(list, start, pc, (360 - angle) * M_PI / 180.0);
        break;
    }
    mat__cont_free(copy);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__decompose_by_dcont
 *     Method 3: the island through the contour graph, curves split into
 *     monotone pieces, cut from its selected vertices and runs longer than
 *     max_edges cut further. */
int mat__decompose_by_dcont(mat_cont_struc *island, int max_edges, poly_list *list)
{
    GEN_ASSERT(L_PTR(island) && L_PTR(list), DEC_STATUS_ARG);
    int dcd = 0;
    GEN_RAISE(mat__dcont_create(&dcd));
    mat_poly_struc **polys = NULL;
    int npolys = 0;
    int st = mat__dcont_add_cont(island, dcd);
    if (st == E_OK)
        st = mat__dcont_split_curves(dcd);
    if (st == E_OK)
        st = mat__dcont_cut_vertices(dcd, 1);
    if (st == E_OK)
        st = mat__dcont_limit_poly_edges(dcd, max_edges);
    if (st == E_OK)
        st = mat__dcont_get_polys(dcd, &polys, &npolys);
    int k = 0;
    while (st == E_OK && k < npolys) {
        st = mat__poly_list_add(list, polys[k]);
        if (st == E_OK)
            k++;
    }
    for (; k < npolys; k++)
        mat__cont_free(polys[k]);
    if (polys)
        GEN_FREE(polys);
    mat__dcont_free(dcd);
    GEN_RAISE(st);
    return E_OK;
}
