/* mat_fill_cont.cpp
 *     The surface fill driver: a contour is cut into islands and each island
 *     is filled by up to eleven attempts (unchanged, turned through seven
 *     angles, cleaned in two ways, cleaned and turned), each running the
 *     round-hole pre-pass and the partition fill; the strokes of a successful
 *     attempt come back in the island's own orientation. Also the cleaning of
 *     an island and the dump of an island whose fill failed. */
#include "mat.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

mat_fill_attempt_hook mat_fill_attempt_fail_hook = NULL;

static fill_lines island_lines = {}; /* the strokes of the island being filled */
static int pre_pass_on = 1;          /* MAT_FILL_NO_ROUND_TO_SQUARE "1" turns it off */

static const int ATTEMPT_ANGLES[8] = {0, 90, 180, 270, 45, 135, 30, 120};
#define DEG_TO_RAD 0.017453292519943295
#define FILL_ATTEMPTS 11

static const char *const FRAME_ISLANDS = GEN_NLS_KEY("Fill break islands");
static const char *const FRAME_MAIN = GEN_NLS_KEY("Fill-Main");
static const char *const FRAME_INH = GEN_NLS_KEY("Fill-INH");

/* ---- Configuration switches and the default setup ---- */

/* A yes/no configuration parameter; one that is not registered counts as off. */
static bool cfg_on(const char *name)
{
    const char *t = NULL;
    bool found = false;
    if (gen__cfg_get(name, &t, &found) != E_OK || !found || !L_PTR(t))
        return false;
    return strcasecmp(t, "yes") == 0 || strcasecmp(t, "true") == 0 || strcasecmp(t, "1") == 0;
}

/* mat__fill_switches_on
 *     Reads "edt_ultra_hi_prec" and "round_fill_aperture_in_metric": the contour
 *     engine's ultra-high precision on for the call when the first is set, the
 *     metric flag on or off by the second (the setup, when given, put on the
 *     200-unit grid). *hi_prec_p and *metric_p tell what was switched on. */
void mat__fill_switches_on(fill_setup *fill_setup, int *hi_prec_p, int *metric_p)
{
    *hi_prec_p = *metric_p = 0;
    if (cfg_on("edt_ultra_hi_prec")) {
        mat__cop_ultra_hi_prec_on();
        *hi_prec_p = 1;
    }
    if (cfg_on("round_fill_aperture_in_metric")) {
        mat__fill_metric_on();
        if (fill_setup)
            mat__fill_setup_metric(fill_setup);
        *metric_p = 1;
    } else {
        mat__fill_metric_off();
    }
}

/* mat__fill_switches_off
 *     Undoes what mat__fill_switches_on switched on and puts the default table
 *     back as the current setup, so that no pointer to a caller's setup stays. */
void mat__fill_switches_off(int hi_prec, int metric)
{
    if (hi_prec)
        mat__cop_ultra_hi_prec_off();
    if (metric)
        mat__fill_metric_off();
    mat__fill_default_setup();
}

/* mat__fill_default_setup
 *     Makes the default table the current setup: the metric table when the
 *     metric flag is on (seen in the second rounding step it switches on: 1300
 *     to the nearest on the imperial grid is 1270, on the metric grid 1200). */
void mat__fill_default_setup(void)
{
    int r = 0;
    mat__fill_aperture_setup(&r, 0, 1300, 2, &mat_fill_imperial_setup);
    mat_fill_cur_setup = r == 1270 ? &mat_fill_imperial_setup : &mat_fill_metric_setup;
}

/* mat__fill_pre_pass_on
 *     The pre-pass switch as the last attempt read it. */
int mat__fill_pre_pass_on(void)
{
    return pre_pass_on;
}

/* ---- Dump ---- */

static bool dump_asked(void)
{
    const char *env = gen__unix_getenv("MAT_FILL_PRINT");
    return (mat_fill_cur_setup != NULL && mat_fill_cur_setup->print) || (env != NULL && std::strcmp(env, "1") == 0);
}

/* mat__fill_dump_setup
 *     Writes the setup lines of the current setup. Returns 0 or 22001. */
int mat__fill_dump_setup(FILE *fp)
{
    GEN_ASSERT(L_PTR(fp) && L_PTR(mat_fill_cur_setup), MAT_FILL_STATUS_ARG);
    const fill_setup *s = mat_fill_cur_setup;
    std::fprintf(fp, "SMR %d\n", s->min_round);
    std::fprintf(fp, "SXR %d\n", s->max_round);
    std::fprintf(fp, "SMS %d\n", s->min_square);
    std::fprintf(fp, "SXS %d\n", s->max_square);
    std::fprintf(fp, "SAC %d\n", s->accuracy);
    std::fprintf(fp, "SOV %d\n", s->overlap);
    return E_OK;
}

/* mat__fill_dump_path
 *     The dump of a contour under the current setup, when the setup's print or
 *     MAT_FILL_PRINT "1" asks for it, into a new private file (mode 0600) of
 *     the temporary directory whose path is logged and, when path_p is given,
 *     copied there (empty when nothing was written).
 * Returns 0 (also when the file cannot be made), or a traced status. */
int mat__fill_dump_path(const mat_cont_struc *cont, char *path_p)
{
    if (L_PTR(path_p))
        path_p[0] = '\0';
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont), MAT_FILL_STATUS_ARG);
    if (!dump_asked())
        return E_OK;
    int nrec = 0;
    GEN_RAISE(mat__cont_nrec(cont, &nrec));
    const char *tmp = gen__kavro_get_tmp();
    char path[LEN_PATH + 1];
    if (!L_PTR(tmp) || std::snprintf(path, sizeof path, "%s/mat_fill.XXXXXX", tmp) >= (int)sizeof path) {
        gen__log_report("INTERNAL", "(fp != NULL) at %s %d\n", __FILE__, __LINE__);
        return E_OK;
    }
    const int fd = mkstemp(path);
    FILE *fp = NULL;
    if (fd >= 0) {
        fchmod(fd, S_IRUSR | S_IWUSR);
        fp = fdopen(fd, "w");
        if (fp == NULL)
            close(fd);
    }
    if (fp == NULL) {
        gen__log_report("INTERNAL", "System %s call error : %s at %s %d", "mkstemp", std::strerror(errno), __FILE__,
                        __LINE__);
        gen__log_report("INTERNAL", "(fp != NULL) at %s %d\n", __FILE__, __LINE__);
        return E_OK;
    }
    mat__fill_dump_setup(fp);
    for (int i = 0; i < nrec; i++) {
        const mat_cont_struc *r = &cont[i];
        switch (C_TYPE(r)) {
        case MAT_CONT_TYPE_POLY: {
            const mat_cont_struc *e = &cont[i + MAT_CONT_POLY_HDR_NUM];
            const mat_point_struc ps = C_POLY_NEDGE(r) > 0 ? e->e.seg.ps : mat_point_struc{0, 0};
            std::fprintf(fp, "%c %d %d %d\n", C_POLY_ISLAND(r) ? 'i' : 'h', C_POLY_NEDGE(r), ps.x, ps.y);
            break;
        }
        case MAT_CONT_TYPE_SEG: std::fprintf(fp, "e %d %d\n", r->e.seg.pe.x, r->e.seg.pe.y); break;
        case MAT_CONT_TYPE_CURVE:
            std::fprintf(fp, "c %d %d %d %d %c\n", r->e.curve.pe.x, r->e.curve.pe.y, r->e.curve.pc.x,
                         r->e.curve.pc.y, MAT_CURVE_IS_CW(r->e.curve) ? 'c' : 'n');
            break;
        default: break;
        }
    }
    std::fclose(fp);
    gen__log_report("WARNING", "Fill dump written to %s\n", path);
    if (L_PTR(path_p))
        std::snprintf(path_p, LEN_PATH + 1, "%s", path);
    return E_OK;
}

/* mat__fill_dump
 *     mat__fill_dump_path without handing the path back. */
int mat__fill_dump(const mat_cont_struc *cont)
{
    GEN_RAISE(mat__fill_dump_path(cont, NULL));
    return E_OK;
}

/* ---- Cleaning ---- */

static std::vector<cont_op> clean_ops; /* the working array of mat__fill_clean_poly */

static int reversed_dup(const mat_poly_struc *poly, mat_poly_struc **dup_p)
{
    GEN_RAISE(mat__cont_dup(poly, dup_p, __FILE__, __LINE__));
    int st = mat__poly_reverse(*dup_p);
    if (st != E_OK) {
        mat__cont_free(*dup_p);
        *dup_p = NULL;
        GEN_RAISE(st);
    }
    return E_OK;
}

/* The polygon of a one-polygon contour as a new stand-alone polygon. */
static int first_poly_of(const mat_cont_struc *cont, mat_poly_struc **poly_p)
{
    *poly_p = NULL;
    if (C_LEGAL_POLY(cont)) {
        GEN_RAISE(mat__cont_dup(cont, poly_p, __FILE__, __LINE__));
        return E_OK;
    }
    GEN_RAISE(mat__cont_dup(&cont[MAT_CONT_CONT_HDR_NUM], poly_p, __FILE__, __LINE__));
    return E_OK;
}

static double box_area(const mat_limits_struc &b)
{
    return ((double)b.x_max - b.x_min) * ((double)b.y_max - b.y_min);
}

/* mat__fill_clean_poly
 *     A polygon cleaned by contourization: eroded along every edge by 100
 *     units (200 for a hole) and the main remaining piece taken (*clean_poly_p
 *     null when nothing remains). Two null arguments release the working array.
 * Returns 0, 22001, 22002 or a traced status. */
int mat__fill_clean_poly(const mat_poly_struc *poly, mat_poly_struc **clean_poly_p)
{
    if (poly == NULL && clean_poly_p == NULL) {
        std::vector<cont_op>().swap(clean_ops);
        return E_OK;
    }
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly) && L_PTR(clean_poly_p), MAT_FILL_STATUS_ARG);
    *clean_poly_p = NULL;
    const bool hole = !C_POLY_ISLAND(poly);
    mat_poly_struc *work = NULL;
    if (hole)
        GEN_RAISE(reversed_dup(poly, &work));
    else
        GEN_RAISE(mat__cont_dup(poly, &work, __FILE__, __LINE__));
    const int n = C_POLY_NEDGE(work);
    clean_ops.assign((size_t)n + 1, cont_op{});
    clean_ops[0].shape.type = MAT_SHAPE_CONT;
    clean_ops[0].shape.s.cont = work;
    clean_ops[0].op = CONT_OP_UNION;
    const int radius = hole ? 200 : 100;
    int st = E_OK;
    for (int i = 0; i < n && st == E_OK; i++) {
        const mat_cont_struc *e = &work[MAT_CONT_POLY_HDR_NUM + i];
        cont_op &op = clean_ops[(size_t)i + 1];
        op.op = CONT_OP_DIFF;
        if (C_TYPE(e) == MAT_CONT_TYPE_SEG) {
            op.shape.type = MAT_SHAPE_LINE;
            op.shape.s.line.seg = {e->e.seg.ps, e->e.seg.pe};
            op.shape.s.line.w = MAT_W_MAKE(radius, MAT_CAP_ROUND);
        } else if (C_TYPE(e) == MAT_CONT_TYPE_CURVE) {
            op.shape.type = MAT_SHAPE_ARC;
            op.shape.s.arc.curve = e->e.curve;
            op.shape.s.arc.w = MAT_W_MAKE(radius, MAT_CAP_ROUND);
        } else {
            gen__log_report("INTERNAL", "(C_TYPE(edge) != C_TYPE(edge)) at %s %d\n", __FILE__, __LINE__);
            st = MAT_FILL_STATUS_ARG;
        }
    }
    mat_cont_struc *res = NULL;
    if (st == E_OK) {
        gen__com_progress_suspend(1, __FILE__, __LINE__);
        st = mat__cop_contourize(clean_ops.data(), n + 1, NULL, &res);
        gen__com_progress_suspend(0, __FILE__, __LINE__);
    }
    const mat_limits_struc before = C_POLY_LIMITS(work);
    mat__cont_free(work);
    if (st == E_OK && res != NULL && C_LEGAL_CONT(res) && C_HDR_NREC(res) > MAT_CONT_CONT_HDR_NUM) {
        int npoly = 0;
        st = mat__cont_npoly(res, &npoly);
        int big_ind = -1;
        if (st == E_OK && npoly == 1) {
            if (!C_POLY_ISLAND(&res[MAT_CONT_CONT_HDR_NUM])) {
                gen__log_report("INTERNAL", "(C_POLY_ISLAND(res_cont)) at %s %d\n", __FILE__, __LINE__);
                st = MAT_FILL_STATUS_ARG;
            }
            big_ind = MAT_CONT_CONT_HDR_NUM;
        } else if (st == E_OK) {
            for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(res) && big_ind < 0; i++) {
                if (C_TYPE(&res[i]) != MAT_CONT_TYPE_POLY)
                    continue;
                if (C_POLY_ISLAND(&res[i]) && box_area(C_POLY_LIMITS(&res[i])) > 0.95 * box_area(before))
                    big_ind = i;
                i += C_POLY_NEDGE(&res[i]) + 1;
            }
            if (!(big_ind >= 0)) {
                gen__log_report("INTERNAL", "(big_ind >= 0) at %s %d\n", __FILE__, __LINE__);
                st = MAT_FILL_STATUS_ARG;
            }
        }
        if (st == E_OK)
            st = mat__cont_dup(&res[big_ind], clean_poly_p, __FILE__, __LINE__);
        if (st == E_OK && hole)
            st = mat__poly_reverse(*clean_poly_p);
    }
    if (res)
        mat__cont_free(res);
    if (st != E_OK && *clean_poly_p) {
        mat__cont_free(*clean_poly_p);
        *clean_poly_p = NULL;
    }
    GEN_RAISE(st);
    return E_OK;
}

/* One polygon cleaned by opening: shrunk and grown back by 2540 units. */
static int open_poly(const mat_poly_struc *poly, mat_poly_struc **clean_p)
{
    *clean_p = NULL;
    if (C_POLY_NEDGE(poly) == 1) {
        GEN_RAISE(mat__cont_dup(poly, clean_p, __FILE__, __LINE__));
        return E_OK;
    }
    const bool hole = !C_POLY_ISLAND(poly);
    mat_poly_struc *work = NULL;
    if (hole)
        GEN_RAISE(reversed_dup(poly, &work));
    mat_cont_struc *shrunk = NULL, *grown = NULL;
    int st = mat__vec_offset_island_ext(hole ? work : poly, -2540.0, 1.0, &shrunk);
    if (work)
        mat__cont_free(work);
    GEN_RAISE(st);
    if (shrunk == NULL || (C_LEGAL_CONT(shrunk) && C_HDR_NREC(shrunk) <= MAT_CONT_CONT_HDR_NUM)) {
        if (shrunk)
            mat__cont_free(shrunk);
        return E_OK;
    }
    mat_cont_struc *clean_poly = shrunk;
    if (!(C_LEGAL_POLY(clean_poly) || (((mat_cont_struc *)(clean_poly))->e.hdr.nrec) ==
                                          (((mat_cont_struc *)(&clean_poly[2]))->e.poly.nedge) + 2 + 2)) {
        mat__cont_free(shrunk);
        MAT_FAIL("(((mat_cont_struc *) (clean_poly))->e.hdr.nrec) == (((mat_cont_struc *) "
                 "(&clean_poly[2]))->e.poly.nedge) + 2 + 2",
                 MAT_FILL_STATUS_ARG);
    }
    mat_poly_struc *mid = NULL;
    st = first_poly_of(shrunk, &mid);
    mat__cont_free(shrunk);
    GEN_RAISE(st);
    st = mat__vec_offset_island_ext(mid, 2540.0, 1.0, &grown);
    mat__cont_free(mid);
    GEN_RAISE(st);
    mat_cont_struc *resize_cont = grown;
    if (!((((unsigned int)(uintptr_t)(resize_cont) > 1000)))) {
        MAT_FAIL("(((unsigned int)(resize_cont) > 1000))", MAT_FILL_STATUS_ARG);
    }
    clean_poly = grown;
    if (!(C_LEGAL_POLY(clean_poly) || (((mat_cont_struc *)(clean_poly))->e.hdr.nrec) ==
                                          (((mat_cont_struc *)(&clean_poly[2]))->e.poly.nedge) + 2 + 2)) {
        mat__cont_free(grown);
        MAT_FAIL("(((mat_cont_struc *) (clean_poly))->e.hdr.nrec) == (((mat_cont_struc *) "
                 "(&clean_poly[2]))->e.poly.nedge) + 2 + 2",
                 MAT_FILL_STATUS_ARG);
    }
    st = first_poly_of(grown, clean_p);
    mat__cont_free(grown);
    if (st == E_OK && hole)
        st = mat__poly_reverse(*clean_p);
    if (st != E_OK && *clean_p) {
        mat__cont_free(*clean_p);
        *clean_p = NULL;
    }
    GEN_RAISE(st);
    return E_OK;
}

typedef int (*clean_poly_rtn)(const mat_poly_struc *poly, mat_poly_struc **clean_p);

/* The frame of both cleanings: the first polygon an island, the others holes,
 * each cleaned and appended with its role kept. */
static int clean_frame(const mat_cont_struc *cont, clean_poly_rtn clean, mat_cont_struc **clean_cont_p)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont) && L_PTR(clean_cont_p), MAT_FILL_STATUS_ARG);
    *clean_cont_p = NULL;
    int nrec = 0;
    GEN_RAISE(mat__cont_nrec(cont, &nrec));
    mat_cont_struc *out = NULL;
    GEN_RAISE(mat__cont_alloc(std::max(nrec, MAT_CONT_CONT_HDR_NUM), &out, __FILE__, __LINE__));
    int st = E_OK, k = 0;
    for (int nr = C_LEGAL_CONT(cont) ? MAT_CONT_CONT_HDR_NUM : 0; nr < nrec && st == E_OK; nr++) {
        if (C_TYPE(&cont[nr]) != MAT_CONT_TYPE_POLY)
            continue;
        if (k == 0 && !C_POLY_ISLAND(&cont[nr])) {
            gen__log_report("INTERNAL", "(C_POLY_ISLAND(&cont[nr])) at %s %d\n", __FILE__, __LINE__);
            st = MAT_FILL_STATUS_ARG;
            break;
        }
        if (k > 0 && C_POLY_ISLAND(&cont[nr])) {
            gen__log_report("INTERNAL", "(!C_POLY_ISLAND(&cont[nr])) at %s %d\n", __FILE__, __LINE__);
            st = MAT_FILL_STATUS_ARG;
            break;
        }
        k++;
        mat_poly_struc *clean_poly = NULL;
        st = clean(&cont[nr], &clean_poly);
        if (st == E_OK && clean_poly != NULL) {
            if (C_POLY_ISLAND(&cont[nr]) != C_POLY_ISLAND(clean_poly)) {
                gen__log_report("INTERNAL", "(C_POLY_ISLAND(&cont[nr]) == C_POLY_ISLAND(clean_poly)) at %s %d\n",
                                __FILE__, __LINE__);
                st = MAT_FILL_STATUS_ARG;
            } else {
                st = mat__cont_add_poly(clean_poly, &out);
            }
        }
        if (clean_poly)
            mat__cont_free(clean_poly);
        nr += C_POLY_NEDGE(&cont[nr]) + 1;
    }
    if (st != E_OK) {
        mat__cont_free(out);
        GEN_RAISE(st);
    }
    *clean_cont_p = out;
    return E_OK;
}

/* mat__fill_clean_cont
 *     An island cleaned polygon by polygon by contourization (a new contour).
 * Returns 0, 22001, 22002 or a traced status. */
int mat__fill_clean_cont(const mat_cont_struc *cont, mat_cont_struc **clean_cont_p)
{
    const int st = clean_frame(cont, mat__fill_clean_poly, clean_cont_p);
    mat__fill_clean_poly(NULL, NULL);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__fill_clean_cont_open
 *     An island cleaned polygon by polygon by shrinking and growing back
 *     through the offset engine (a new contour).
 * Returns 0, 22001 or a traced status. */
int mat__fill_clean_cont_open(const mat_cont_struc *cont, mat_cont_struc **clean_cont_p)
{
    GEN_RAISE(clean_frame(cont, open_poly, clean_cont_p));
    return E_OK;
}

/* ---- One attempt ---- */

static int step_open(const char *frame, double size)
{
    int stop = 0;
    progress_step_open(frame, size, 1, __FILE__, __LINE__, &stop);
    return stop ? MAT_FILL_STATUS_CANCEL : E_OK;
}

static int frame_close(const char *frame)
{
    int stop = 0;
    progress_frame_close(frame, __FILE__, __LINE__, &stop);
    return stop ? MAT_FILL_STATUS_CANCEL : E_OK;
}

static int free_stroke_indexes(void)
{
    for (int *id : {&mat_fill_lines_index_id, &mat_fill_arcs_index_id}) {
        if (*id >= 0) {
            const int old = *id;
            *id = -1;
            GEN_RAISE(gen__2d_free(old));
        }
    }
    return E_OK;
}

/* The pre-pass branch of an attempt: the pre-pass on a normalised copy, then
 * the fill of the contour it hands back. */
static int try_with_pre_pass(mat_cont_struc *contour, fill_lines *fill_lines, const fill_setup *fill_setup)
{
    GEN_RAISE(mat__fopt_begin());
    mat_cont_struc *copy = NULL;
    GEN_RAISE(mat__cont_dup(contour, &copy, __FILE__, __LINE__));
    int st = C_LEGAL_CONT(copy) ? mat__cont_clear_inh(copy) : E_OK;
    if (st == E_OK)
        st = mat__cont_to_inh(&copy);
    if (st != E_OK) {
        mat__cont_free(copy);
        GEN_RAISE(st);
    }
    int stop = 0;
    progress_open_frame(FRAME_INH, 100, __FILE__, __LINE__, &stop);
    if (!stop)
        st = step_open(FRAME_INH, 10);
    else
        st = MAT_FILL_STATUS_CANCEL;
    const int num = fill_lines->num, num_arcs = fill_lines->num_arcs;
    if (st == E_OK) {
        st = mat__fopt_main(&copy, fill_setup, fill_lines);
        if (st == MAT_FOPT_STATUS_CANCEL)
            st = MAT_FILL_STATUS_CANCEL;
        if (st == E_OK)
            st = step_open(FRAME_INH, 90);
        if (st == E_OK)
            st = mat__fill_island_try(copy, 0, fill_lines, fill_setup);
    }
    if (copy)
        mat__cont_free(copy);
    const int cst = frame_close(FRAME_INH);
    if (st == E_OK)
        st = cst;
    if (st != E_OK) {
        fill_lines->num = num;
        fill_lines->num_arcs = num_arcs;
        GEN_RAISE(st);
    }
    return E_OK;
}

/* mat__fill_island_try
 *     One attempt on an island contour or polygon: with the pre-pass flag the
 *     round holes go through the pre-pass first; the rest is filled by the
 *     partition fill (a contour, or a polygon of the general or lens class) or
 *     by the filler of the polygon's class. An island lower or narrower than
 *     min_round adds nothing.
 * Returns 0, 22001, 22004 when cancelled, or a traced status. */
int mat__fill_island_try(mat_cont_struc *contour, int pre_pass, fill_lines *fill_lines, const fill_setup *fill_setup)
{
    GEN_ASSERT(L_PTR(contour), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    GEN_ASSERT((C_LEGAL_CONT(contour) || C_LEGAL_POLY(contour)), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(L_PTR(fill_setup), MAT_FILL_STATUS_ARG);
    const mat_limits_struc &box = C_LEGAL_CONT(contour) ? C_HDR_LIMITS(contour) : C_POLY_LIMITS(contour);
    if ((long long)box.y_max - box.y_min < fill_setup->min_round ||
        (long long)box.x_max - box.x_min < fill_setup->min_round)
        return E_OK;
    if (pre_pass) {
        GEN_RAISE(try_with_pre_pass(contour, fill_lines, fill_setup));
        return E_OK;
    }
    GEN_RAISE(mat__fill_init_once());
    GEN_RAISE(free_stroke_indexes());
    mat_fill_cur_setup = fill_setup;
    int st = E_OK;
    if (C_LEGAL_CONT(contour)) {
        st = mat__fill_scan(contour, fill_lines);
    } else {
        int poly_class = FILL_CLASS_GENERAL;
        st = mat__fill_poly_class(contour, &poly_class);
        if (st == E_OK && (poly_class == FILL_CLASS_GENERAL || poly_class == FILL_CLASS_LENS)) {
            st = mat__fill_scan(contour, fill_lines);
        } else if (st == E_OK) {
            st = mat__cop_cont_clear(&mat_fill_edges);
            if (st == E_OK)
                st = mat__fill_curve_check(contour);
            if (st == E_OK)
                st = mat__fill_poly_by_class(contour, poly_class, fill_lines);
        }
    }
    if (st == MAT_FILL_STATUS_CANCEL)
        return st;
    if (st != E_OK) {
        mat__fill_dump(contour);
        GEN_RAISE(st);
    }
    return E_OK;
}

/* ---- One island ---- */

/* The strokes from index num and num_arcs on turned back by a degrees about c
 * (the inverse of mat__cont_rotate by a). */
static void turn_back(fill_lines *fl, int num, int num_arcs, int a, const mat_point_struc &c)
{
    mat_trans_struc t{};
    t.origin = t.offset = c;
    t.angle = ((360 - a) / 90) % 4;
    const double rad = (360 - a) * DEG_TO_RAD, ct = std::cos(rad), st = std::sin(rad);
    auto pt = [&](mat_point_struc &p) {
        if (a % 90 == 0) {
            mat__trans_xy(&p.x, &p.y, &t);
            return;
        }
        const double dx = (double)p.x - c.x, dy = (double)p.y - c.y;
        p.x = (int)(c.x + dx * ct + dy * st);
        p.y = (int)(c.y + dy * ct - dx * st);
    };
    for (int i = num; i < fl->num; i++) {
        pt(fl->lines[i].ps);
        pt(fl->lines[i].pe);
    }
    for (int i = num_arcs; i < fl->num_arcs; i++) {
        pt(fl->arcs[i].ps);
        pt(fl->arcs[i].pe);
        pt(fl->arcs[i].pc);
    }
}

static int rotated_dup(const mat_cont_struc *cont, int a, const mat_point_struc &c, mat_cont_struc **out_p)
{
    *out_p = NULL;
    GEN_RAISE(mat__cont_dup(cont, out_p, __FILE__, __LINE__));
    const int st = mat__cont_rotate(*out_p, &c, a * DEG_TO_RAD);
    if (st != E_OK) {
        mat__cont_free(*out_p);
        *out_p = NULL;
        GEN_RAISE(st);
    }
    return E_OK;
}

static void read_pre_pass_switch(void)
{
    const char *env = gen__unix_getenv("MAT_FILL_NO_ROUND_TO_SQUARE");
    if (env != NULL)
        pre_pass_on = std::strcmp(env, "1") != 0;
}

/* The working contour of attempt i (null: the island itself). The cleaned
 * contours of attempts 8 and 9 stay for the attempts after them. */
static int attempt_contour(int i, mat_cont_struc *island, const mat_point_struc &c, mat_cont_struc **clean8,
                           mat_cont_struc **clean9, mat_cont_struc **work_p)
{
    *work_p = NULL;
    if (i == 0)
        return E_OK;
    if (i < 8) {
        GEN_RAISE(rotated_dup(island, ATTEMPT_ANGLES[i], c, work_p));
        return E_OK;
    }
    if (i == 8) {
        if (mat__fill_clean_cont(island, clean8) != E_OK) {
            int st = mat__fill_clean_cont_open(island, clean8);
            if (st != E_OK) {
                mat__fill_dump(island);
                GEN_RAISE(st);
            }
        }
        GEN_RAISE(mat__cont_dup(*clean8, work_p, __FILE__, __LINE__));
        return E_OK;
    }
    if (i == 9) {
        if (mat__fill_clean_cont_open(*clean8, clean9) != E_OK) {
            int st = mat__fill_clean_cont_open(island, clean9);
            if (st != E_OK) {
                mat__fill_dump(island);
                GEN_RAISE(st);
            }
        }
        GEN_RAISE(mat__cont_dup(*clean9, work_p, __FILE__, __LINE__));
        return E_OK;
    }
    const int st = rotated_dup(*clean9, 90, c, work_p);
    if (st != E_OK) {
        mat__fill_dump(island);
        GEN_RAISE(st);
    }
    return E_OK;
}

static int island_attempts(mat_cont_struc *island, fill_lines *fill_lines, const fill_setup *fill_setup,
                           struct fill_setup *local)
{
    const mat_limits_struc &box = C_LEGAL_CONT(island) ? C_HDR_LIMITS(island) : C_POLY_LIMITS(island);
    const mat_point_struc c = {(int)(((long long)box.x_min + box.x_max) / 2),
                               (int)(((long long)box.y_min + box.y_max) / 2)};
    const int num = fill_lines->num, num_arcs = fill_lines->num_arcs;
    mat_cont_struc *clean8 = NULL, *clean9 = NULL;
    int st = E_OK;
    for (int i = 0; i < FILL_ATTEMPTS; i++) {
        const int angle = i < 8 ? ATTEMPT_ANGLES[i] : (i == 10 ? 90 : 0);
        const bool no_squares = i < 8 && angle % 90 != 0;
        local->min_square = no_squares ? 0 : fill_setup->min_square;
        local->max_square = no_squares ? 0 : fill_setup->max_square;
        mat_cont_struc *work = NULL;
        st = attempt_contour(i, island, c, &clean8, &clean9, &work);
        if (st != E_OK)
            break;
        if (i > 0) {
            fill_lines->num = num;
            fill_lines->num_arcs = num_arcs;
        }
        st = step_open(FRAME_MAIN, 1);
        read_pre_pass_switch();
        mat_fill_cur_setup = local;
        if (st == E_OK) {
            if (mat_fill_attempt_fail_hook != NULL && mat_fill_attempt_fail_hook(i))
                st = MAT_FILL_STATUS_ATTEMPT;
            else
                st = mat__fill_island_try(work ? work : island, pre_pass_on, fill_lines, local);
        }
        if (work)
            mat__cont_free(work);
        if (st == MAT_FILL_STATUS_CANCEL)
            break;
        if (st != E_OK) {
            if (i == FILL_ATTEMPTS - 1) {
                mat_fill_cur_setup = local;
                mat__fill_dump(island);
            }
            continue;
        }
        if (i >= 1 && i <= 7)
            turn_back(fill_lines, num, num_arcs, angle, c);
        else if (i == 10)
            turn_back(fill_lines, num, num_arcs, 90, c);
        break;
    }
    if (clean8)
        mat__cont_free(clean8);
    if (clean9)
        mat__cont_free(clean9);
    if (st != E_OK) {
        fill_lines->num = num;
        fill_lines->num_arcs = num_arcs;
    }
    GEN_RAISE(st);
    return E_OK;
}

/* mat__fill_island
 *     The attempts loop of one island; the strokes of the first successful
 *     attempt are appended to fill_lines in the island's own orientation.
 * Returns 0, 22004 when cancelled, or the traced status of the last attempt. */
int mat__fill_island(mat_cont_struc *island, fill_lines *fill_lines, const fill_setup *fill_setup)
{
    GEN_ASSERT(L_PTR(island) && C_LEGAL_CP(island) && L_PTR(fill_lines) && L_PTR(fill_setup), MAT_FILL_STATUS_ARG);
    struct fill_setup local = *fill_setup;
    mat_fill_cur_setup = &local;
    int stop = 0;
    progress_open_frame(FRAME_MAIN, 1, __FILE__, __LINE__, &stop);
    int st = stop ? MAT_FILL_STATUS_CANCEL : island_attempts(island, fill_lines, fill_setup, &local);
    const int cst = frame_close(FRAME_MAIN);
    if (st == E_OK)
        st = cst;
    mat__fill_default_setup();
    GEN_RAISE(st);
    return E_OK;
}

/* ---- The driver ---- */

/* Appends the records of from to to, growing to's arrays as needed. */
static int append_lines(fill_lines *to, const fill_lines *from)
{
    if (to->num + from->num >= to->num_alloc) {
        const int n = to->num_alloc + from->num + 1000;
        void *_new_buf = GEN_REALLOC(to->lines, sizeof(fill_line) * (size_t)n);
        GEN_ASSERT(L_PTR(_new_buf), MAT_FILL_STATUS_ALLOC);
        to->lines = (fill_line *)_new_buf;
        to->num_alloc = n;
    }
    if (to->num_arcs + from->num_arcs >= to->num_alloc_arcs) {
        const int n = to->num_alloc_arcs + from->num_arcs + 1000;
        void *_new_buf = GEN_REALLOC(to->arcs, sizeof(fill_arc) * (size_t)n);
        GEN_ASSERT(L_PTR(_new_buf), MAT_FILL_STATUS_ALLOC);
        to->arcs = (fill_arc *)_new_buf;
        to->num_alloc_arcs = n;
    }
    if (from->num > 0)
        std::memcpy(&to->lines[to->num], from->lines, sizeof(fill_line) * (size_t)from->num);
    if (from->num_arcs > 0)
        std::memcpy(&to->arcs[to->num_arcs], from->arcs, sizeof(fill_arc) * (size_t)from->num_arcs);
    to->num += from->num;
    to->num_arcs += from->num_arcs;
    return E_OK;
}

static int fill_islands(mat_cont_struc *copy, int nisl, fill_lines *fill_lines, const fill_setup *fill_setup)
{
    int st = E_OK;
    for (int i = 0; i < nisl && st == E_OK; i++) {
        mat_cont_struc *island = NULL;
        st = mat__cont_get_island(copy, i, &island);
        if (st != E_OK)
            break;
        island_lines.num = island_lines.num_arcs = 0;
        st = step_open(FRAME_ISLANDS, 1);
        if (st == E_OK)
            st = mat__cont_remove_small_holes(&island, (int)(1.2 * fill_setup->accuracy), MAT_CONT_SMALL_W_OR_H);
        if (st == E_OK)
            st = mat__fill_island(island, &island_lines, fill_setup);
        if (st == E_OK)
            st = append_lines(fill_lines, &island_lines);
        mat__cont_free(island);
    }
    GEN_RAISE(st);
    return E_OK;
}

/* mat__fill_cont
 *     Fills every island of a contour with strokes into fill_lines (emptied
 *     first); the contour is not changed; fill_setup is put on the metric grid
 *     when the configuration asks for metric rounding. A failing or cancelled
 *     island ends the fill, the strokes of the islands before it kept.
 * Returns 0, 22001, 22002, 22004 when cancelled, or a traced status. */
int mat__fill_cont(const mat_cont_struc *contour, fill_lines *fill_lines, fill_setup *fill_setup)
{
    GEN_ASSERT(L_PTR(contour) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(L_PTR(fill_setup) && fill_lines->magic == FL_MAGIC && C_LEGAL_CP(contour), MAT_FILL_STATUS_ARG);
    int hi_prec = 0, metric = 0;
    mat__fill_switches_on(fill_setup, &hi_prec, &metric);
    fill_lines->num = fill_lines->num_arcs = 0;
    int st = E_OK;
    if (island_lines.magic != FL_MAGIC)
        st = mat__fill_lines_init(&island_lines, 1000);
    mat_cont_struc *copy = NULL;
    int nisl = 0;
    if (st == E_OK)
        st = mat__cont_dup(contour, &copy, __FILE__, __LINE__);
    if (st == E_OK)
        st = mat__cont_to_inh(&copy);
    if (st == E_OK)
        st = mat__cont_nisl(copy, &nisl);
    if (st == E_OK) {
        int stop = 0;
        progress_open_frame(FRAME_ISLANDS, nisl, __FILE__, __LINE__, &stop);
        st = stop ? MAT_FILL_STATUS_CANCEL : fill_islands(copy, nisl, fill_lines, fill_setup);
        const int cst = frame_close(FRAME_ISLANDS);
        if (st == E_OK)
            st = cst;
    }
    if (copy)
        mat__cont_free(copy);
    mat__fill_switches_off(hi_prec, metric);
    GEN_RAISE(st);
    return E_OK;
}
