/* mat_cont_walk.cpp
 *     Everyday operations on a whole contour or stand-alone polygon: walking its
 *     edges, turning them into shapes, rotating it about a point, measuring its
 *     area and circumference, and writing it to the log. */
#include "mat.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

static int record_count(const mat_cont_struc *cont, int *nrec_p)
{
    GEN_RAISE(mat__cont_nrec(cont, nrec_p));
    return E_OK;
}

/* mat__cont_next_edge
 *     Copies the next segment or curve record at or after *serial_p and moves
 *     *serial_p past it; -1 once the records run out (edge then untouched).
 * Returns 0, or 19001 for a bad argument or record. */
int mat__cont_next_edge(const mat_cont_struc *cont, int *serial_p, mat_cont_struc *edge)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(serial_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(edge), MAT_CONT_STATUS_ARG);
    int nrec;
    GEN_RAISE(record_count(cont, &nrec));
    if (*serial_p < 0) {
        *serial_p = -1;
        return E_OK;
    }
    for (int i = *serial_p; i < nrec; i++) {
        int type = C_TYPE(&cont[i]);
        if (type > MAT_CONT_TYPE_DEL)
            MAT_FAIL("type != type", MAT_CONT_STATUS_ARG);
        if (type == MAT_CONT_TYPE_SEG || type == MAT_CONT_TYPE_CURVE) {
            *edge = cont[i];
            *serial_p = i + 1;
            return E_OK;
        }
    }
    *serial_p = -1;
    return E_OK;
}

/* mat__cont_next_point
 *     The start point of the next edge, advancing *serial_p the same way. */
int mat__cont_next_point(const mat_cont_struc *cont, int *serial_p, mat_point_struc *point)
{
    GEN_ASSERT(L_PTR(point), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(serial_p), MAT_CONT_STATUS_ARG);
    int serial = *serial_p;
    mat_cont_struc edge{};
    GEN_RAISE(mat__cont_next_edge(cont, &serial, &edge));
    if (serial >= 0) {
        if (C_TYPE(&edge) != MAT_CONT_TYPE_SEG && C_TYPE(&edge) != MAT_CONT_TYPE_CURVE)
            MAT_FAIL("C_TYPE(&edge) != C_TYPE(&edge)", MAT_CONT_STATUS_ARG);
        *point = edge.e.seg.ps;
    }
    *serial_p = serial;
    return E_OK;
}

/* mat__cont_to_shapes
 *     Every edge as a shape in a new array the caller frees: segments and curves,
 *     or lines and arcs of width 2r when r is at least 1. No edges: a null array.
 * Returns 0, 19001, or 19002 when the array cannot be allocated. */
int mat__cont_to_shapes(const mat_cont_struc *cont, int r, mat_shape_struc **edges_p, int *n_edges_p)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(edges_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(n_edges_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(r >= 0, MAT_CONT_STATUS_ARG);
    int nrec;
    GEN_RAISE(record_count(cont, &nrec));
    mat_shape_struc *_new_buf = (mat_shape_struc *)GEN_MALLOC(sizeof(mat_shape_struc) * (size_t)nrec);
    GEN_ASSERT(L_PTR(_new_buf), MAT_CONT_STATUS_ALLOC);
    mat_shape_struc *shapes = _new_buf;
    int n = 0, serial = 0;
    while (true) {
        mat_cont_struc edge;
        int st = mat__cont_next_edge(cont, &serial, &edge);
        if (st != E_OK) {
            GEN_FREE(shapes);
            GEN_RAISE(st);
        }
        if (serial < 0)
            break;
        mat_shape_struc &s = shapes[n++];
        std::memset(&s, 0, sizeof s);
        if (C_TYPE(&edge) == MAT_CONT_TYPE_SEG) {
            s.type = MAT_SHAPE_SEG;
            s.s.seg = {edge.e.seg.ps, edge.e.seg.pe};
            if (r >= 1) {
                s.type = MAT_SHAPE_LINE;
                s.s.line.w = MAT_W_MAKE(r, MAT_CAP_ROUND);
            }
        } else {
            s.type = MAT_SHAPE_CURVE;
            s.s.curve = edge.e.curve;
            if (r >= 1) {
                s.type = MAT_SHAPE_ARC;
                s.s.arc.w = MAT_W_MAKE(r, MAT_CAP_ROUND);
            }
        }
    }
    if (n == 0) {
        GEN_FREE(shapes);
        shapes = NULL;
    } else if (n < nrec) {
        void *smaller = GEN_REALLOC(shapes, sizeof(mat_shape_struc) * (size_t)n);
        if (L_PTR(smaller))
            shapes = (mat_shape_struc *)smaller;
    }
    *edges_p = shapes;
    *n_edges_p = n;
    return E_OK;
}

/* ---- Rotation ---- */

/* mat__cont_rotate_sc
 *     Turns every polygon clockwise about pc by the angle with the given sine and
 *     cosine and recomputes the contour's limits.
 * Returns 0, 19001, or a raised status. */
int mat__cont_rotate_sc(mat_cont_struc *cont, const mat_point_struc *pc, double sin_fi, double cos_fi)
{
    using std::abs;
    GEN_ASSERT(abs(sin_fi*sin_fi + cos_fi*cos_fi -1) < DP_TOL, MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(cont) && L_PTR(pc), MAT_CONT_STATUS_ARG);
    GEN_ASSERT((C_LEGAL_CONT(cont) || C_LEGAL_POLY(cont)), MAT_CONT_STATUS_ARG);
    mat_cont_poly_ref *list = NULL;
    int num = 0;
    GEN_RAISE(mat__cont_poly_list(cont, &list, &num));
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    int st = E_OK;
    for (int k = 0; k < num && st == E_OK; k++) {
        mat_poly_struc *poly = &cont[list[k].rec_ind];
        st = mat__poly_rotate(poly, pc, sin_fi, cos_fi);
        if (st == E_OK)
            mat__trans_limits_union(&C_POLY_LIMITS(poly), &box);
    }
    if (list != NULL)
        GEN_FREE(list);
    GEN_RAISE(st);
    if (C_LEGAL_CONT(cont))
        C_HDR_LIMITS(cont) = box;
    return E_OK;
}

int mat__cont_rotate(mat_cont_struc *cont, const mat_point_struc *pc, double angle)
{
    GEN_RAISE(mat__cont_rotate_sc(cont, pc, std::sin(angle), std::cos(angle)));
    return E_OK;
}

/* mat__cont_rotate_dir
 *     Turns the contour by the direction angle of the vector (x1, y1) -> (x2, y2). */
int mat__cont_rotate_dir(mat_cont_struc *cont, const mat_point_struc *pc, int x1, int y1, int x2, int y2)
{
    double dx = (double)x2 - x1, dy = (double)y2 - y1;
    double len = mat__query_sqrt(dx * dx + dy * dy);
    GEN_ASSERT(len > DP_TOL, MAT_CONT_STATUS_ARG);
    GEN_RAISE(mat__cont_rotate_sc(cont, pc, dy / len, dx / len));
    return E_OK;
}

/* ---- Measures ---- */

typedef int (*poly_measure_rtn)(mat_poly_struc *poly, double *value_p);

static int sum_polys(const mat_cont_struc *cont, poly_measure_rtn measure, double *sum_p)
{
    *sum_p = 0;
    mat_cont_poly_ref *list = NULL;
    int num = 0;
    GEN_RAISE(mat__cont_poly_list(cont, &list, &num));
    int st = E_OK;
    for (int k = 0; k < num && st == E_OK; k++) {
        double v = 0;
        st = measure(const_cast<mat_poly_struc *>(&cont[list[k].rec_ind]), &v);
        *sum_p += v;
    }
    if (list != NULL)
        GEN_FREE(list);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__cont_area
 *     The signed area: islands less their holes. */
int mat__cont_area(const mat_cont_struc *cont, double *area_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(area_p), MAT_CONT_STATUS_ARG);
    GEN_RAISE(sum_polys(cont, mat__poly_area, area_p));
    return E_OK;
}

/* mat__cont_circumference
 *     The total length of all edges of all polygons. */
int mat__cont_circumference(const mat_cont_struc *cont, double *circumference_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(circumference_p), MAT_CONT_STATUS_ARG);
    GEN_RAISE(sum_polys(cont, mat__poly_circumference, circumference_p));
    return E_OK;
}

/* ---- Printing ---- */

/* A value in inches with six decimals, independent of the locale. */
static std::string inch(double units)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, units / 10160000.0, std::chars_format::fixed, 6);
    return std::string(buf, r.ptr);
}

int mat__cont_print_limits(const mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR(limits), MAT_CONT_STATUS_ARG);
    gen__log_print(0, "Limits: (%d %d) (%d %d)\n", limits->x_min, limits->y_min, limits->x_max, limits->y_max);
    return E_OK;
}

int mat__cont_print_limits_inch(const mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR(limits), MAT_CONT_STATUS_ARG);
    gen__log_print(0, "Limits:( %s %s ) ( %s %s )\n", inch(limits->x_min).c_str(), inch(limits->y_min).c_str(),
                   inch(limits->x_max).c_str(), inch(limits->y_max).c_str());
    return E_OK;
}

int mat__cont_print_edge(const mat_cont_struc *edge)
{
    GEN_ASSERT(L_PTR(edge), MAT_CONT_STATUS_ARG);
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        const mat_cont_seg_struc &s = edge->e.seg;
        gen__log_print(0, "(%-5d %-5d) (%-5d %-5d)\n", s.ps.x, s.ps.y, s.pe.x, s.pe.y);
    } else if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE) {
        const mat_curve_struc &c = edge->e.curve;
        gen__log_print(0, "(%-5d %-5d) (%-5d %-5d) c=(%-5d %-5d) %s\n", c.ps.x, c.ps.y, c.pe.x, c.pe.y, c.pc.x, c.pc.y,
                       MAT_CURVE_IS_CW(c) ? "CW" : "CCW");
    }
    return E_OK;
}

/* mat__cont_print
 *     Writes a contour, polygon or single edge record to the log. */
int mat__cont_print(const mat_cont_struc *cont)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    int type1 = C_TYPE(cont);
    int n = 0;
    switch (type1) {
    case MAT_CONT_TYPE_HDR:
        gen__log_print(0, "Contour %d records (%d allocated)\n", cont->e.hdr.nrec, cont->e.hdr.nalloc);
        GEN_RAISE(mat__cont_print_limits(&C_HDR_LIMITS(cont)));
        n = cont->e.hdr.nrec;
        break;
    case MAT_CONT_TYPE_POLY:
        gen__log_print(0, "Polygon %d edges (%d allocated) ntop=%d %s\n", cont->e.poly.nedge, cont->e.poly.nalloc,
                       cont->e.poly.ntop, C_POLY_ISLAND(cont) ? "Island" : "Hole");
        GEN_RAISE(mat__cont_print_limits(&C_POLY_LIMITS(cont)));
        n = cont->e.poly.nedge + MAT_CONT_POLY_HDR_NUM;
        break;
    case MAT_CONT_TYPE_SEG:
    case MAT_CONT_TYPE_CURVE: GEN_RAISE(mat__cont_print_edge(cont)); return E_OK;
    case MAT_CONT_TYPE_DEL: gen__log_print(0, "DELETED \n"); return E_OK;
    default: MAT_FAIL("type1 != type1", MAT_CONT_STATUS_ARG);
    }
    for (int i = 0; i < n; i++)
        if (C_LEGAL_EDGE(&cont[i]))
            GEN_RAISE(mat__cont_print_edge(&cont[i]));
    return E_OK;
}

static void print_poly_line(const mat_poly_struc *poly)
{
    const mat_limits_struc &b = C_POLY_LIMITS(poly);
    gen__log_print(0, "    %s %d edges (%d allocated) MIN( %s %s ) MAX( %s %s )s\n",
                   C_POLY_ISLAND(poly) ? "Island" : "Hole  ", poly->e.poly.nedge, poly->e.poly.nalloc,
                   inch(b.x_min).c_str(), inch(b.y_min).c_str(), inch(b.x_max).c_str(), inch(b.y_max).c_str());
}

/* mat__cont_print_summary
 *     One line per polygon, in inches. */
int mat__cont_print_summary(const mat_cont_struc *cont)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    if (C_LEGAL_POLY(cont)) {
        print_poly_line(cont);
        return E_OK;
    }
    if (!C_LEGAL_CONT(cont)) {
        gen__log_print(0, "\n -- not a contour -- \n");
        return E_OK;
    }
    gen__log_print(0, "Contour %d records (%d allocated)\n", cont->e.hdr.nrec, cont->e.hdr.nalloc);
    GEN_RAISE(mat__cont_print_limits_inch(&C_HDR_LIMITS(cont)));
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont); i++)
        if (C_TYPE(&cont[i]) == MAT_CONT_TYPE_POLY)
            print_poly_line(&cont[i]);
    return E_OK;
}
