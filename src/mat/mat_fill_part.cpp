/* mat_fill_part.cpp
 *     The fill polygon list: a contour of islands and holes cut into simple
 *     hole-free polygons by the fill's scan-line partition and face walk, its
 *     islands and holes optionally grown or shrunk first. Up to eight attempts
 *     with the contour turned about its centre. */
#include "mat.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

static const int PART_ANGLES[8] = {0, 90, 180, 270, 45, 135, 30, 120};
#define PART_ATTEMPTS 8
#define PART_LIST_STEP 1000
#define HOLE_CUT_SNAP 2032 /* hole vertices this near its top or bottom move onto it */
#define NEAR_COLLINEAR 1000

static const char *const FRAME_DECOMPOSE = GEN_NLS_KEY("Decompose-Main");

/* mat__fill_poly_list_clear
 *     Releases every polygon of a list and sets num to 0. Returns 0 or 22001. */
int mat__fill_poly_list_clear(mat_fill_poly_list *poly_list)
{
    GEN_ASSERT(L_PTR(poly_list) && poly_list->magic == PL_MAGIC, MAT_FILL_STATUS_ARG);
    GEN_ASSERT(poly_list->num == 0 || L_PTR(poly_list->polys), MAT_FILL_STATUS_ARG);
    for (int i = 0; i < poly_list->num; i++)
        mat__poly_free(poly_list->polys[i]);
    poly_list->num = 0;
    return E_OK;
}

/* mat__fill_poly_list_free
 *     Releases the array of a list (with free_polys its polygons first); the
 *     list is then empty and can be filled again. Returns 0 or 22001. */
int mat__fill_poly_list_free(mat_fill_poly_list *poly_list, int free_polys)
{
    GEN_ASSERT(L_PTR(poly_list) && poly_list->magic == PL_MAGIC, MAT_FILL_STATUS_ARG);
    if (free_polys)
        GEN_RAISE(mat__fill_poly_list_clear(poly_list));
    if (poly_list->polys)
        GEN_FREE(poly_list->polys);
    poly_list->polys = NULL;
    poly_list->num = poly_list->num_alloc = 0;
    return E_OK;
}

/* ---- The edge set from the resized polygons ---- */

/* A polygon resized by dist (island, or a hole grown or shrunk as its own
 * area); *out_p null when nothing is left. */
static int resize_poly(const mat_poly_struc *poly, int dist, mat_poly_struc **out_p)
{
    *out_p = NULL;
    const bool hole = !C_POLY_ISLAND(poly);
    mat_poly_struc *isl = NULL;
    GEN_RAISE(mat__cont_dup(poly, &isl, __FILE__, __LINE__));
    int st = hole ? mat__poly_reverse(isl) : E_OK;
    if (st == E_OK)
        st = dist > 0 ? mat__poly_grow(isl, dist, out_p) : mat__poly_shrink(isl, dist, out_p);
    mat__cont_free(isl);
    if (st == E_OK && *out_p != NULL && hole)
        st = mat__poly_reverse(*out_p);
    if (st != E_OK && *out_p) {
        mat__poly_free(*out_p);
        *out_p = NULL;
    }
    GEN_RAISE(st);
    return E_OK;
}

/* The hole-cut rule: a hole's segment vertices within 2032 units of its top or
 * bottom y move onto that y. */
static void snap_hole(mat_poly_struc *poly)
{
    const mat_limits_struc &l = C_POLY_LIMITS(poly);
    const int n = C_POLY_NEDGE(poly);
    for (int i = 0; i < n; i++) {
        mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (C_TYPE(e) != MAT_CONT_TYPE_SEG)
            continue;
        for (mat_point_struc *p : {&e->e.seg.ps, &e->e.seg.pe}) {
            if (std::abs(p->y - l.y_max) <= HOLE_CUT_SNAP)
                p->y = l.y_max;
            else if (std::abs(p->y - l.y_min) <= HOLE_CUT_SNAP)
                p->y = l.y_min;
        }
    }
}

/* Under the hole-cut rules a segment goes in without its end points; only an
 * end at its polygon's top or bottom y (within 1 unit) becomes a scan point. */
static int add_cut_seg(const mat_cont_struc *edge, const mat_limits_struc &box, g_cont *g_cont)
{
    const mat_point_struc ps = edge->e.seg.ps, pe = edge->e.seg.pe;
    GEN_RAISE(mat__fill_add_seg_edge(g_cont, ps.x, ps.y, pe.x, pe.y, FILL_MODE_BOUNDARY, 0, NULL));
    for (const mat_point_struc &p : {ps, pe}) {
        if (std::abs(p.y - box.y_min) > 1 && std::abs(p.y - box.y_max) > 1)
            continue;
        local_edge at{};
        at.ps = at.pe = {(double)p.x, (double)p.y};
        GEN_RAISE(mat__fill_add_scan_points(&at));
    }
    return E_OK;
}

/* mat__fill_copy_cont_resize
 *     Empties the graph contour and adds every edge of every polygon of cont,
 *     resized by the island or hole distance, as a boundary edge.
 * Returns 0, 22001 or a traced status. */
int mat__fill_copy_cont_resize(const mat_cont_struc *cont, g_cont *g_cont, int isl_resize, int hole_resize,
                               int hole_cut)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(g_cont) && C_LEGAL_CP(cont), MAT_FILL_STATUS_ARG);
    GEN_RAISE(mat__cop_cont_clear(g_cont));
    int nrec = 0;
    GEN_RAISE(mat__cont_nrec(cont, &nrec));
    for (int i = 0; i < nrec; i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
            continue;
        const mat_poly_struc *poly = &cont[i];
        const int dist = C_POLY_ISLAND(poly) ? isl_resize : hole_resize;
        mat_poly_struc *own = NULL;
        if (dist != 0) {
            GEN_RAISE(resize_poly(poly, dist, &own));
            if (own == NULL) {
                i += C_POLY_NEDGE(poly) + 1;
                continue;
            }
        } else if (hole_cut && !C_POLY_ISLAND(poly)) {
            GEN_RAISE(mat__cont_dup(poly, &own, __FILE__, __LINE__));
        }
        if (own != NULL && hole_cut && !C_POLY_ISLAND(own))
            snap_hole(own);
        const mat_poly_struc *use = own ? own : poly;
        int st = E_OK;
        for (int k = 0; k < C_POLY_NEDGE(use) && st == E_OK; k++) {
            const mat_cont_struc *edge = &use[MAT_CONT_POLY_HDR_NUM + k];
            if (hole_cut && C_TYPE(edge) == MAT_CONT_TYPE_SEG)
                st = add_cut_seg(edge, C_POLY_LIMITS(use), g_cont);
            else
                st = mat__fill_add_edge(edge, g_cont, 0, FILL_MODE_BOUNDARY);
        }
        if (own)
            mat__poly_free(own);
        GEN_RAISE(st);
        i += C_POLY_NEDGE(poly) + 1;
    }
    return E_OK;
}

/* ---- Faces ---- */

static bool face_dropped(const mat_poly_struc *poly, int tolerance)
{
    const mat_limits_struc &l = C_POLY_LIMITS(poly);
    const long long w = (long long)l.x_max - l.x_min, h = (long long)l.y_max - l.y_min;
    const bool two_segments = C_POLY_NEDGE(poly) == 2 && C_TYPE(&poly[2]) == MAT_CONT_TYPE_SEG &&
                              C_TYPE(&poly[3]) == MAT_CONT_TYPE_SEG;
    return (w <= tolerance / 16 && h <= tolerance / 16) || w == 0 || h == 0 || two_segments;
}

static int list_append(mat_fill_poly_list *poly_list, mat_poly_struc *poly)
{
    if (poly_list->num >= poly_list->num_alloc) {
        void *_new_buf =
            GEN_REALLOC(poly_list->polys, sizeof(mat_poly_struc *) * (size_t)(poly_list->num_alloc + PART_LIST_STEP));
        GEN_ASSERT(L_PTR(_new_buf), MAT_FILL_STATUS_ALLOC);
        poly_list->polys = (mat_poly_struc **)_new_buf;
        poly_list->num_alloc += PART_LIST_STEP;
    }
    poly_list->polys[poly_list->num++] = poly;
    return E_OK;
}

/* mat__fill_merge_near_collinear
 *     Rebuilds a polygon without the vertex between two segments where the
 *     end of the second lies within 1000 units of the line of the first.
 * Returns 0, 20001 or a traced status. */
int mat__fill_merge_near_collinear(mat_poly_struc **poly_p)
{
    if (!(L_PTR(poly_p) && L_PTR(*poly_p) && C_LEGAL_POLY(*poly_p)))
        MAT_FAIL("L_PTR(poly_p) && L_PTR(*poly_p) && C_LEGAL_POLY(*poly_p)", MAT_POLY_STATUS_ARG);
    mat_poly_struc *poly = *poly_p;
    const int n = C_POLY_NEDGE(poly);
    if (n < 4)
        return E_OK;
    mat_poly_struc *out = NULL;
    GEN_RAISE(mat__poly_alloc(n + MAT_CONT_POLY_HDR_NUM, &out, __FILE__, __LINE__));
    int st = E_OK;
    mat_cont_struc cur = poly[MAT_CONT_POLY_HDR_NUM];
    for (int i = 1; i <= n && st == E_OK; i++) {
        const mat_cont_struc *next = i < n ? &poly[MAT_CONT_POLY_HDR_NUM + i] : NULL;
        if (C_TYPE(&cur) != MAT_CONT_TYPE_SEG && C_TYPE(&cur) != MAT_CONT_TYPE_CURVE) {
            gen__log_report("INTERNAL", "(C_TYPE(edge) != C_TYPE(edge)) at %s %d\n", __FILE__, __LINE__);
            st = MAT_POLY_STATUS_ARG;
            break;
        }
        if (next != NULL && C_TYPE(&cur) == MAT_CONT_TYPE_SEG && C_TYPE(next) == MAT_CONT_TYPE_SEG) {
            mat_shape_struc line{}, pt{};
            line.type = MAT_SHAPE_SEG;
            line.s.seg = {cur.e.seg.ps, cur.e.seg.pe};
            pt.type = MAT_SHAPE_POINT;
            pt.s.point = next->e.seg.pe;
            mat_dist_struc d{};
            st = mat__dist_shapes(&line, &pt, &d, DIST_MODE_FULL);
            const mat_point_struc a = cur.e.seg.ps, b = cur.e.seg.pe, c = next->e.seg.pe;
            const double dot = ((double)b.x - a.x) * ((double)c.x - b.x) + ((double)b.y - a.y) * ((double)c.y - b.y);
            if (st == E_OK && d.dist <= NEAR_COLLINEAR && dot > 0 && !PT_EQ_INT(a, c)) {
                cur.e.seg.pe = next->e.seg.pe;
                continue;
            }
        }
        if (st == E_OK)
            st = mat__poly_add_edges_ext(&out, &cur, 0, 0, 1);
        if (next)
            cur = *next;
    }
    if (st == E_OK)
        st = mat__poly_close(out);
    if (st != E_OK) {
        mat__poly_free(out);
        GEN_RAISE(st);
    }
    mat__poly_free(poly);
    *poly_p = out;
    return E_OK;
}

/* mat__fill_collect_faces
 *     Walks every face of the partition graph into the list; small and
 *     degenerate faces are dropped, collinear segments merged. On a failure
 *     the list is released with its polygons.
 * Returns 0, 22001, 22002 or a traced status. */
int mat__fill_collect_faces(mat_fill_poly_list *poly_list, int hole_cut)
{
    GEN_ASSERT(L_PTR(poly_list), MAT_FILL_STATUS_ARG);
    cp_control_struc *cpc = mat__fill_cp_control();
    const int tolerance = mat_fill_cur_setup->tolerance;
    int st = E_OK;
    for (int i = 0; i < *cpc->num && st == E_OK; i++) {
        const crit_point *p = &(*cpc->array)[i];
        if (!(p->flags & CP_START) || CP_NT(p) < 2)
            continue;
        mat_poly_struc *poly = NULL;
        int num_edge = 0;
        st = mat__fill_face_walk(i, &poly, &num_edge);
        if (st != E_OK) {
            if (mat_fill_cur_setup->print)
                mat__fill_print_graph();
            break;
        }
        if (face_dropped(poly, tolerance)) {
            mat__poly_free(poly);
            continue;
        }
        if (!(C_LEGAL_POLY(poly) && C_POLY_CHECKED(poly))) {
            mat__poly_free(poly);
            gen__log_report("INTERNAL", "(C_LEGAL_POLY(poly) && C_POLY_CHECKED(poly)) at %s %d\n", __FILE__,
                            __LINE__);
            st = MAT_FILL_STATUS_ARG;
            break;
        }
        st = mat__poly_merge_edges(&poly);
        if (st == E_OK && hole_cut) {
            if (!((((mat_cont_struc *)(poly))->e.poly.flags & MAT_POLY_ISLAND))) {
                gen__log_report("INTERNAL", "((((mat_cont_struc *) (poly))->e.poly.flags.is_island)) at %s %d\n",
                                __FILE__, __LINE__);
                st = MAT_FILL_STATUS_ARG;
            } else {
                st = mat__fill_merge_near_collinear(&poly);
            }
        }
        if (st == E_OK)
            st = list_append(poly_list, poly);
        if (st != E_OK)
            mat__poly_free(poly);
    }
    if (st != E_OK) {
        mat__fill_poly_list_free(poly_list, 1);
        GEN_RAISE(st);
    }
    return E_OK;
}

/* mat__fill_poly_list_partition
 *     One attempt: the edge set of the resized polygons, the scan without
 *     progress, the partition points and the faces into the list.
 * Returns 0, 22001, 22002, 22004 or a traced status. */
int mat__fill_poly_list_partition(const mat_cont_struc *cont, int isl_resize, int hole_resize, int hole_cut,
                                  mat_fill_poly_list *poly_list)
{
    if (!(L_PTR(cont) && L_PTR(poly_list) && (C_LEGAL_CONT(cont) || C_LEGAL_POLY(cont))))
        MAT_FAIL("L_PTR (cont) && L_PTR (poly_list) && (C_LEGAL_CONT(cont) || C_LEGAL_POLY(cont))",
                 MAT_FILL_STATUS_ARG);
    fill_lines seams = {};
    GEN_RAISE(mat__fill_lines_init(&seams, 1000));
    int st = mat__fill_prepare_partition();
    if (st == E_OK)
        st = mat__fill_copy_cont_resize(cont, &mat_fill_edges, isl_resize, hole_resize, hole_cut);
    if (st == E_OK)
        st = mat__fill_partition_scan(&seams, 0, hole_cut);
    if (st == E_OK)
        st = mat__fill_graph_points();
    if (st == E_OK)
        st = mat__fill_sort_points();
    if (st == E_OK)
        st = mat__fill_collect_faces(poly_list, hole_cut);
    mat__fill_lines_free(&seams);
    GEN_RAISE(st);
    if (mat_fill_verbose)
        gen__log_print(0, " \n A total of %d polygons were generated \n", poly_list->num);
    return E_OK;
}

static int turn_polys(mat_fill_poly_list *poly_list, const mat_point_struc &c, int degrees)
{
    const double a = degrees * 0.017453292519943295;
    double s = std::sin(a), co = std::cos(a);
    if (degrees % 90 == 0) {
        s = std::round(s);
        co = std::round(co);
    }
    for (int i = 0; i < poly_list->num; i++)
        GEN_RAISE(mat__poly_rotate(poly_list->polys[i], &c, s, co));
    return E_OK;
}

static int partition_attempts(const mat_cont_struc *cont, int isl_resize, int hole_resize,
                              mat_fill_poly_list *poly_list, int hole_cut)
{
    mat_limits_struc box;
    GEN_RAISE(mat__cont_limits(cont, &box));
    const mat_point_struc c = {(int)(((long long)box.x_min + box.x_max) / 2),
                               (int)(((long long)box.y_min + box.y_max) / 2)};
    int st = E_OK, stop = 0;
    for (int i = 0; i < PART_ATTEMPTS; i++) {
        const int angle = PART_ANGLES[i];
        mat_cont_struc *copy = NULL;
        if (angle != 0) {
            GEN_RAISE(mat__cont_dup(cont, &copy, __FILE__, __LINE__));
            st = mat__cont_rotate(copy, &c, angle * 0.017453292519943295);
            if (st != E_OK) {
                mat__cont_free(copy);
                GEN_RAISE(st);
            }
        }
        progress_step_open(FRAME_DECOMPOSE, 1, 1, __FILE__, __LINE__, &stop);
        st = stop ? MAT_FILL_STATUS_CANCEL
                  : mat__fill_poly_list_partition(copy ? copy : cont, isl_resize, hole_resize, hole_cut, poly_list);
        if (copy)
            mat__cont_free(copy);
        if (st == MAT_FILL_STATUS_CANCEL) {
            if (poly_list->num > 0 || poly_list->polys)
                mat__fill_poly_list_free(poly_list, 1);
            return st;
        }
        if (st != E_OK) {
            if (i == PART_ATTEMPTS - 1)
                mat__fill_dump(cont);
            continue;
        }
        if (angle != 0 && (st = turn_polys(poly_list, c, 360 - angle)) != E_OK) {
            mat__fill_poly_list_free(poly_list, 1);
            GEN_RAISE(st);
        }
        return E_OK;
    }
    GEN_RAISE(st);
    return E_OK;
}

/* mat__fill_partition_try
 *     Fills an empty list with the simple polygons of cont (islands resized by
 *     isl_resize, holes by hole_resize first), trying the contour turned by
 *     eight angles about its centre; hole_cut: the hole-cut rules.
 * Returns 0, 22001, 22002, 22004 when cancelled (the list released), or the
 * traced status of the last attempt. */
int mat__fill_partition_try(const mat_cont_struc *cont, int isl_resize, int hole_resize, mat_fill_poly_list *poly_list,
                            int hole_cut)
{
    GEN_ASSERT(L_PTR(poly_list), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(poly_list->num == 0 && poly_list->num_alloc == 0 && poly_list->polys == NULL, MAT_FILL_STATUS_ARG);
    if (!(L_PTR(cont) && (C_LEGAL_CONT(cont) || C_LEGAL_POLY(cont))))
        MAT_FAIL("L_PTR (cont) && L_PTR (poly_list) && (C_LEGAL_CONT(cont) || C_LEGAL_POLY(cont))",
                 MAT_FILL_STATUS_ARG);
    int hi_prec = 0, metric = 0;
    mat__fill_switches_on(NULL, &hi_prec, &metric);
    poly_list->magic = PL_MAGIC;
    int stop = 0;
    progress_open_frame(FRAME_DECOMPOSE, 1, __FILE__, __LINE__, &stop);
    int st = stop ? MAT_FILL_STATUS_CANCEL : mat__fill_init_once();
    poly_list->num = 0;
    mat__fill_default_setup();
    if (st == E_OK)
        st = partition_attempts(cont, isl_resize, hole_resize, poly_list, hole_cut);
    progress_frame_close(FRAME_DECOMPOSE, __FILE__, __LINE__, &stop);
    if (st == E_OK && stop) {
        mat__fill_poly_list_free(poly_list, 1);
        st = MAT_FILL_STATUS_CANCEL;
    }
    mat__fill_switches_off(hi_prec, metric);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__fill_partition
 *     mat__fill_partition_try without the hole-cut rules. */
int mat__fill_partition(const mat_cont_struc *cont, int isl_resize, int hole_resize, mat_fill_poly_list *poly_list)
{
    GEN_RAISE(mat__fill_partition_try(cont, isl_resize, hole_resize, poly_list, 0));
    return E_OK;
}
