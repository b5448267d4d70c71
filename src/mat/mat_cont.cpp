/* mat_cont.cpp
 *     The contour record's basic operations: freeing and linking, counts, limits,
 *     access to the polygons of a contour, appending a polygon and the polygon
 *     filter callbacks. */
#include "mat.h"

#include <algorithm>

// Frees a contour or a bare polygon. A null pointer is accepted and reported as success. The hole
// index is a separate 2-D index resource, so it is released here as well as the record block.
int mat__cont_free(mat_cont_struc *cont)
{
    if (!L_PTR(cont))
        return E_OK;
    // A bare polygon is recognised by a polygon record followed by a limits record, and it is
    // handed to mat__poly_free instead of being freed as a contour.
    if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY && C_TYPE(&cont[1]) == MAT_CONT_TYPE_LIM) {
        GEN_RAISE(mat__poly_free(cont));
        return E_OK;
    }
    // The hole index is released only when the link count is at most one. A contour linked
    // elsewhere with mat__cont_link therefore keeps a working index for its other holder.
    if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_HDR && C_HDR_HIND(cont) != NO_HOLE_IND) {
        int links = 0;
        GEN_RAISE(gen__mem_link_count(cont, &links));
        if (links <= 1) {
            GEN_RAISE(gen__2d_free(C_HDR_HIND(cont)));
            C_HDR_HIND(cont) = NO_HOLE_IND;
        }
    }
    // The island memo compares addresses, so it is cleared before the free. Otherwise a later
    // contour allocated at the same address could be served a stale island position.
    mat__cont_forget(cont);
    GEN_FREE(cont);
    return E_OK;
}

// Registers one more link on a contour or polygon. mat__cont_free and mat__cont_clear_inh read
// this count through gen__mem_link_count before deciding whether to drop the shared hole index.
int mat__cont_link(mat_cont_struc *contour_p)
{
    GEN_ASSERT(L_PTR(contour_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(contour_p) || C_LEGAL_POLY(contour_p), MAT_CONT_STATUS_ARG);
    GEN_RAISE(gen__mem_link(contour_p));
    return E_OK;
}

// A contour's record count comes from its header. A bare polygon has no such header, so its count
// is rebuilt as its edge count plus MAT_CONT_POLY_HDR_NUM.
int mat__cont_nrec(const mat_cont_struc *cont, int *nrec_p)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont) && L_PTR(nrec_p), MAT_CONT_STATUS_ARG);
    *nrec_p = C_LEGAL_CONT(cont) ? C_HDR_NREC(cont) : C_POLY_NEDGE(cont) + MAT_CONT_POLY_HDR_NUM;
    return E_OK;
}

// Record 1 holds the bounding box in both layouts, so contours and bare polygons share one read.
int mat__cont_limits(const mat_cont_struc *cont, mat_limits_struc *limits_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(limits_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(cont) || C_LEGAL_POLY(cont), MAT_CONT_STATUS_ARG);
    *limits_p = cont[1].e.lim.box;
    return E_OK;
}

// Counts polygons by testing every record rather than stepping over polygon blocks. Edge records
// carry segment or curve types and deleted records carry the delete type, so only polygon headers
// match.
int mat__cont_npoly(const mat_cont_struc *cont, int *n_p)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY) {
        *n_p = 1;
        return E_OK;
    }
    int n = 0;
    for (int i = 0; i < C_HDR_NREC(cont); i++)
        if (C_TYPE(&cont[i]) == MAT_CONT_TYPE_POLY)
            n++;
    *n_p = n;
    return E_OK;
}

// Returns a buffer of (record index, island flag) pairs, one per polygon header in record order,
// which the caller frees with GEN_FREE. A bare polygon yields one entry with index 0; a contour
// without polygons yields NULL and a count of zero.
int mat__cont_poly_list(const mat_cont_struc *cont, mat_cont_poly_ref **poly_list_p, int *poly_num_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(poly_list_p) && L_PTR(poly_num_p), MAT_CONT_STATUS_ARG);
    *poly_list_p = NULL;
    *poly_num_p = 0;
    if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY) {
        mat_cont_poly_ref *poly_list = (mat_cont_poly_ref *)GEN_MALLOC(sizeof(mat_cont_poly_ref));
        GEN_ASSERT(L_PTR(poly_list), MAT_CONT_STATUS_ALLOC);
        poly_list[0] = {0, C_POLY_ISLAND(cont) ? 1 : 0};
        *poly_list_p = poly_list;
        *poly_num_p = 1;
        return E_OK;
    }
    int nrec = C_HDR_NREC(cont);
    if (nrec <= 0)
        return E_OK;
    mat_cont_poly_ref *poly_list = NULL;
    int num = 0, alloc = 0;
    for (int i = 0; i < nrec; i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
            continue;
        // The buffer grows in steps of 1000 entries: the first polygon allocates room for 1000,
        // and the 1001st grows it to 2000.
        if (num >= alloc) {
            mat_cont_poly_ref *_new_buf =
                (mat_cont_poly_ref *)GEN_REALLOC(poly_list, sizeof(mat_cont_poly_ref) * (size_t)(alloc + 1000));
            // A failed realloc leaves the old block allocated, so it is freed here before the
            // error is raised.
            if (!L_PTR(_new_buf)) {
                if (poly_list != NULL)
                    GEN_FREE(poly_list);
                GEN_ASSERT(L_PTR(_new_buf), MAT_CONT_STATUS_ALLOC);
            }
            poly_list = _new_buf;
            alloc += 1000;
        }
        poly_list[num++] = {i, C_POLY_ISLAND(&cont[i]) ? 1 : 0};
    }
    *poly_list_p = poly_list;
    *poly_num_p = num;
    return E_OK;
}

// np is a record index, as produced by mat__cont_poly_list or mat__cont_next_poly, not a polygon
// ordinal. The -1 that mat__cont_next_poly leaves at the end of a walk maps to a null polygon.
int mat__cont_poly_get(mat_cont_struc *cont, int np, mat_poly_struc **poly_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(poly_p), MAT_CONT_STATUS_ARG);
    if (np == -1) {
        *poly_p = NULL;
        return E_OK;
    }
    int type = C_TYPE(&cont[0]);
    if (type == MAT_CONT_TYPE_POLY) {
        *poly_p = cont;
        return E_OK;
    }
    // The condition type != type is false for every value, so this assert fails for any first
    // record that is neither a header nor a polygon.
    if (type != MAT_CONT_TYPE_HDR)
        GEN_ASSERT(type != type, MAT_CONT_STATUS_ARG);
    GEN_ASSERT(np >= 0 && np < C_HDR_NREC(cont), MAT_CONT_STATUS_ARG);
    mat_poly_struc *poly = &cont[np];
    // The index must land on a polygon header; an edge or deleted record inside the range is
    // rejected.
    GEN_ASSERT(C_LEGAL_POLY(poly), MAT_CONT_STATUS_ARG);
    *poly_p = poly;
    return E_OK;
}

// Finds the first polygon header by a record-by-record scan, and fails when the contour holds no
// polygon at all.
int mat__cont_first_poly(mat_cont_struc *cont, mat_poly_struc **poly_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(poly_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CP(cont), MAT_CONT_STATUS_ARG);
    if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY) {
        *poly_p = cont;
        return E_OK;
    }
    int nrec = C_HDR_NREC(cont);
    int nr = 0;
    while (nr < nrec && C_TYPE(&cont[nr]) != MAT_CONT_TYPE_POLY)
        nr++;
    GEN_ASSERT(nr < nrec, MAT_CONT_STATUS_ARG);
    GEN_RAISE(mat__cont_poly_get(cont, nr, poly_p));
    return E_OK;
}

// Walks polygons by record index: start with *ind_p at 0 and call until *poly_p is null. For
// polygons at records 2 and 10 the calls yield 2, then 10, then null with *ind_p set to -1.
int mat__cont_next_poly(mat_cont_struc *cont, int *ind_p, mat_poly_struc **poly_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(poly_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ind_p), MAT_CONT_STATUS_ARG);
    // A bare polygon is returned only while *ind_p is 0. Its index keeps growing instead of
    // becoming -1, so callers should stop on the null polygon, not on the index.
    if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY) {
        *poly_p = *ind_p == 0 ? cont : NULL;
        (*ind_p)++;
        return E_OK;
    }
    int nrec = C_HDR_NREC(cont);
    for (int i = *ind_p + 1; i < nrec; i++)
        if (C_TYPE(&cont[i]) == MAT_CONT_TYPE_POLY) {
            *poly_p = &cont[i];
            *ind_p = i;
            return E_OK;
        }
    *poly_p = NULL;
    *ind_p = -1;
    return E_OK;
}

// Appends a copy of a polygon block to a contour and widens the header limits. *cont_p may change
// when the block grows, so pointers into the old block must be refreshed afterwards.
int mat__cont_add_poly(const mat_poly_struc *poly, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(cont_p), MAT_CONT_STATUS_ARG);
    mat_cont_struc *cont = *cont_p;
    GEN_ASSERT(L_PTR(poly) && L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY(poly), MAT_CONT_STATUS_ARG);
    // The appended polygon sits outside any island-hole ordering, so the INH flag is dropped.
    // mat__cont_to_inh must run again before island queries.
    cont[0].e.hdr.is_inh &= ~MAT_HDR_INH;
    int n = C_POLY_NEDGE(poly) + MAT_CONT_POLY_HDR_NUM;
    // Growth leaves 100 records of slack. Example: nalloc 50, 40 records used and a 14-record
    // polygon; 54 exceeds 50, so the block grows to 50 + 14 + 100 = 164.
    if (cont[0].e.hdr.nalloc < C_HDR_NREC(cont) + n) {
        int nalloc = cont[0].e.hdr.nalloc + n + 100;
        mat_cont_struc *_new = (mat_cont_struc *)GEN_REALLOC(cont, sizeof(mat_cont_struc) * (size_t)nalloc);
        GEN_ASSERT(L_PTR(_new), MAT_CONT_STATUS_ALLOC);
        // When realloc moves the block, the old address is dropped from the island memo so it
        // cannot match a later allocation.
        if (_new != cont)
            mat__cont_forget(cont);
        cont = _new;
        cont[0].e.hdr.nalloc = nalloc;
        *cont_p = cont;
    }
    std::memcpy(&cont[C_HDR_NREC(cont)], poly, sizeof(mat_cont_struc) * (size_t)n);
    C_HDR_NREC(cont) += n;
    GEN_RAISE(mat__trans_limits_union(&C_POLY_LIMITS(poly), &C_HDR_LIMITS(cont)));
    return E_OK;
}

// Runs the caller's island or hole callback on one polygon. Outputs start as passed with no hole
// enlargement, so a null filter or a missing callback lets every polygon through.
int mat__cont_poly_filter(mat_poly_struc *poly_p, const mat_poly_filter_struc *filter, unsigned char *passed_filter_p,
                          void *arg, int *enlarge_hole_by_p)
{
    GEN_ASSERT(L_PTR (poly_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR (passed_filter_p) && L_PTR(enlarge_hole_by_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY (poly_p), MAT_CONT_STATUS_ARG);
    *passed_filter_p = 1;
    *enlarge_hole_by_p = 0;
    if (filter == NULL)
        return E_OK;
    // Islands go to cb_island with data_island. Holes go to cb_hole, which alone receives arg and
    // may set how far to enlarge the hole.
    if (C_POLY_ISLAND(poly_p)) {
        if (L_PTR(filter->cb_island))
            GEN_RAISE(filter->cb_island(poly_p, filter->data_island, passed_filter_p));
    } else if (L_PTR(filter->cb_hole)) {
        GEN_RAISE(filter->cb_hole(poly_p, filter->data_hole, passed_filter_p, arg, enlarge_hole_by_p));
    }
    return E_OK;
}

/* ---- Dump names ---- */

struct name_row {
    int32_t value;
    // Twenty bytes fit the longest name, MAT_CONT_TYPE_CURVE, which is 19 characters plus the
    // terminator.
    char name[20];
};

static const name_row cont_type_names[] = {
    {MAT_CONT_TYPE_HDR, "MAT_CONT_TYPE_HDR"},   {MAT_CONT_TYPE_POLY, "MAT_CONT_TYPE_POLY"},
    {MAT_CONT_TYPE_LIM, "MAT_CONT_TYPE_LIM"},   {MAT_CONT_TYPE_SEG, "MAT_CONT_TYPE_SEG"},
    {MAT_CONT_TYPE_CURVE, "MAT_CONT_TYPE_CURVE"}, {MAT_CONT_TYPE_DEL, "MAT_CONT_TYPE_DEL"},
    {MAT_CONT_TYPE_NULL, "MAT_CONT_TYPE_NULL"},
};

static const name_row shape_type_names[] = {
    {MAT_SHAPE_POINT, "MAT_SHAPE_POINT"},   {MAT_SHAPE_SEG, "MAT_SHAPE_SEG"},
    {MAT_SHAPE_CURVE, "MAT_SHAPE_CURVE"},   {MAT_SHAPE_LINE, "MAT_SHAPE_LINE"},
    {MAT_SHAPE_CIRCLE, "MAT_SHAPE_CIRCLE"}, {MAT_SHAPE_SQUARE, "MAT_SHAPE_SQUARE"},
    {MAT_SHAPE_RECT, "MAT_SHAPE_RECT"},     {MAT_SHAPE_ARC, "MAT_SHAPE_ARC"},
    {MAT_SHAPE_POLY, "MAT_SHAPE_POLY"},     {MAT_SHAPE_CONT, "MAT_SHAPE_CONT"},
    {MAT_SHAPE_NULL, "MAT_SHAPE_NULL"},
};

// Linear table search. An unknown value gets a fixed message rather than null, so the result can
// always be printed.
const char *mat__cont_type_name(int type)
{
    for (const name_row &r : cont_type_names)
        if (r.value == type)
            return r.name;
    return "Unknown contour record type";
}

const char *mat__cont_shape_type_name(int type)
{
    for (const name_row &r : shape_type_names)
        if (r.value == type)
            return r.name;
    return "Unknown shape type";
}

/* ==== Shapes to contours ==== */

#include <cmath>

static const double C_PI = 3.14159265358979323846;

// Builds a straight edge from its start point alone, with the end set equal to the start;
// edges_to_poly works from start points.
static mat_cont_struc seg_edge(mat_point_struc ps)
{
    mat_cont_struc e = {};
    C_SET_TYPE(&e, MAT_CONT_TYPE_SEG);
    e.e.seg.ps = ps;
    e.e.seg.pe = ps;
    return e;
}

// Builds an arc edge from its start point and centre. cw selects MAT_CURVE_CW, and the end equals
// the start as for segments.
static mat_cont_struc curve_edge(mat_point_struc ps, mat_point_struc pc, bool cw)
{
    mat_cont_struc e = {};
    C_SET_TYPE(&e, MAT_CONT_TYPE_CURVE);
    e.e.curve.ps = ps;
    e.e.curve.pe = ps;
    e.e.curve.pc = pc;
    e.e.curve.flags = cw ? MAT_CURVE_CW : 0u;
    return e;
}

/* A closed polygon of the given edges (start points and centres). */
static int edges_to_poly(mat_cont_struc *edges, int n, mat_poly_struc **poly_p)
{
    // mat__poly_add_edges receives the polygon by address, so it may still reallocate what is
    // allocated here.
    mat_poly_struc *poly = NULL;
    GEN_RAISE(mat__poly_alloc(n + MAT_CONT_POLY_HDR_NUM, &poly, __FILE__, __LINE__));
    int st = mat__poly_add_edges(&poly, edges, n);
    if (st == E_OK)
        st = mat__poly_close(poly);
    // After a failed append or close, the half-built polygon is freed before the status goes up,
    // so no partial polygon reaches the caller.
    if (st != E_OK) {
        mat__poly_free(poly);
        GEN_RAISE(st);
    }
    *poly_p = poly;
    return E_OK;
}

// Rounds to the nearest integer point, with halves away from zero: (2.5, -2.5) becomes (3, -3).
static mat_point_struc rpoint(double x, double y)
{
    return {(int)std::round(x), (int)std::round(y)};
}

// A circle becomes one clockwise arc that starts and ends at its leftmost point. Centre (100, 50)
// with radius 20 gives an edge starting at (80, 50) around (100, 50).
int mat__cont_circle_to_cont(const mat_circle_struc *circle, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(circle) && L_PTR(cont_p), MAT_CONT_STATUS_ARG);
    mat_cont_struc e = curve_edge({circle->pc.x - circle->r, circle->pc.y}, circle->pc, true);
    GEN_RAISE(edges_to_poly(&e, 1, cont_p));
    return E_OK;
}

// r is half the side. The corners run (x-r, y-r), (x-r, y+r), (x+r, y+r), (x+r, y-r), the same
// order mat__cont_rect_to_cont uses.
int mat__cont_square_to_cont(const mat_square_struc *square, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(square) && L_PTR(cont_p), MAT_CONT_STATUS_ARG);
    int x = square->pc.x, y = square->pc.y, r = square->r;
    mat_cont_struc e[4] = {seg_edge({x - r, y - r}), seg_edge({x - r, y + r}), seg_edge({x + r, y + r}),
                           seg_edge({x + r, y - r})};
    GEN_RAISE(edges_to_poly(e, 4, cont_p));
    return E_OK;
}

int mat__cont_rect_to_cont(const mat_rect_struc *rect, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(rect) && L_PTR(cont_p), MAT_CONT_STATUS_ARG);
    // pll is the low-x, low-y corner. pll (0, 0) with w 10 and h 5 gives corners (0, 0), (0, 5),
    // (10, 5), (10, 0).
    int x = rect->pll.x, y = rect->pll.y, w = rect->w, h = rect->h;
    mat_cont_struc e[4] = {seg_edge({x, y}), seg_edge({x, y + h}), seg_edge({x + w, y + h}), seg_edge({x + w, y})};
    GEN_RAISE(edges_to_poly(e, 4, cont_p));
    return E_OK;
}

// Turns a point ring into a closed island polygon, dropping repeated points and optionally
// shrinking it. The ring may or may not repeat its first point at the end.
int mat__cont_points_to_poly(const mat_point_struc *points, int npoints, int shrink, mat_poly_struc **poly_p)
{
    GEN_ASSERT(L_PTR(points) && L_PTR(poly_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(npoints >= 3, MAT_CONT_STATUS_ARG);
    mat_poly_struc *poly = NULL;
    GEN_RAISE(mat__poly_alloc(npoints + 2, &poly, __FILE__, __LINE__));
    int st = E_OK;
    for (int i = 0; i < npoints && st == E_OK; i++) {
        // Each point is compared with the one before it, wrapping so point 0 is compared with the
        // last. For A, B, C, A, point 0 matches the trailing A and is skipped, leaving edges B, C,
        // A.
        const mat_point_struc &prev = points[i == 0 ? npoints - 1 : i - 1];
        if (PT_EQ_INT(points[i], prev))
            continue;
        mat_cont_struc e = seg_edge(points[i]);
        st = mat__poly_add_edges(&poly, &e, 1);
    }
    if (st == E_OK)
        st = mat__poly_close(poly);
    // Whatever the input winding, a result that did not close as an island is reversed, so a
    // successful call returns an island.
    if (st == E_OK && !C_POLY_ISLAND(poly))
        st = mat__poly_reverse(poly);
    // Shrinking by -10 builds a new polygon. The old one is freed only when the shrink succeeds;
    // otherwise the error path frees it.
    if (st == E_OK && shrink) {
        mat_poly_struc *small = NULL;
        st = mat__poly_shrink(poly, -10, &small);
        if (st == E_OK) {
            mat__poly_free(poly);
            poly = small;
        }
    }
    if (st != E_OK) {
        mat__poly_free(poly);
        GEN_RAISE(st);
    }
    *poly_p = poly;
    return E_OK;
}

// Converts a stroked line to a closed polygon. Square caps go to mat__trans_line_sq_poly. Round
// caps give a stadium of two sides and two half circles, or a disc of radius r for a zero-length
// line.
int mat__cont_line_to_cont(const mat_line_struc *line, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(cont_p), MAT_CONT_STATUS_ARG);
    int r = MAT_W_R(line->w);
    const mat_point_struc ps = line->seg.ps, pe = line->seg.pe;
    // The square-cap helper may return a rectangle or a ready contour. Any other shape type fails
    // through the always-false assert.
    if (MAT_W_CAP(line->w) == MAT_CAP_SQUARE) {
        mat_shape_struc shape;
        GEN_RAISE(mat__trans_line_sq_poly(line, &shape));
        if (shape.type == MAT_SHAPE_RECT) {
            GEN_RAISE(mat__cont_rect_to_cont(&shape.s.rect, cont_p));
            return E_OK;
        }
        if (shape.type != MAT_SHAPE_CONT)
            GEN_ASSERT(shape.type != shape.type, MAT_CONT_STATUS_ARG);
        *cont_p = shape.s.cont;
        return E_OK;
    }
    if (PT_EQ_INT(ps, pe)) {
        mat_cont_struc e = curve_edge({ps.x - r, ps.y}, ps, true);
        GEN_RAISE(edges_to_poly(&e, 1, cont_p));
        return E_OK;
    }
    // (C, S) is r times the direction's cosine and sine, so (-S, C) offsets points to one side of
    // the line. Axis-aligned lines set them exactly, avoiding rounding from sin and cos.
    double S, C;
    if (ps.x == pe.x) {
        S = pe.y > ps.y ? r : -r;
        C = 0;
    } else if (ps.y == pe.y) {
        S = 0;
        C = pe.x > ps.x ? r : -r;
    } else {
        double th = std::atan2((double)pe.y - ps.y, (double)pe.x - ps.x);
        S = r * std::sin(th);
        C = r * std::cos(th);
    }
    // The edges are: the side offset by (-S, C), the half circle around pe, the opposite side, and
    // the half circle around ps. For ps (0, 0), pe (100, 0), r 10: S is 0, C is 10, and the starts
    // are (0, 10), (100, 10), (100, -10), (0, -10).
    mat_cont_struc e[4] = {seg_edge(rpoint(ps.x - S, ps.y + C)), curve_edge(rpoint(pe.x - S, pe.y + C), pe, true),
                           seg_edge(rpoint(pe.x + S, pe.y - C)), curve_edge(rpoint(ps.x + S, ps.y - C), ps, true)};
    GEN_RAISE(edges_to_poly(e, 4, cont_p));
    return E_OK;
}

// Builds a w by h rectangle centred on pc with corners rounded to radius r. When 2r exceeds either
// side, it returns success with a null contour.
int mat__cont_round_rect_to_cont(const mat_point_struc *pc, int w, int h, int r, mat_cont_struc **contour_p)
{
    GEN_ASSERT(L_PTR(pc) && L_PTR(contour_p), MAT_CONT_STATUS_ARG);
    if (2 * r > w || 2 * r > h) {
        *contour_p = NULL;
        return E_OK;
    }
    // a and b are the half sizes, rounded down. For w 1000, h 600, r 100: a is 500, b is 300, X1
    // is 400, Y2 is 200, so the top side runs from (-400, 300) to (400, 300) relative to pc.
    int a = w / 2, b = h / 2;
    int X1 = a - r, X2 = a, Y1 = b, Y2 = b - r;
    // Even entries start the four sides and odd entries start the corners, each centred inset by
    // r. In the example, the first corner runs from (400, 300) around (400, 200) towards (500,
    // 200).
    const int corner[8][2] = {{-X1, Y1}, {X1, Y1}, {X2, Y2}, {X2, -Y2}, {X1, -Y1}, {-X1, -Y1}, {-X2, -Y2}, {-X2, Y2}};
    const int centre[4][2] = {{X1, Y2}, {X1, -Y2}, {-X1, -Y2}, {-X1, Y2}};
    mat_cont_struc e[8];
    for (int i = 0; i < 8; i++) {
        mat_point_struc p = {pc->x + corner[i][0], pc->y + corner[i][1]};
        // Corners become clockwise arcs only when r is at least 100; smaller radii get a straight
        // chamfer instead.
        if (i % 2 == 1 && r >= 100)
            e[i] = curve_edge(p, {pc->x + centre[i / 2][0], pc->y + centre[i / 2][1]}, true);
        else
            e[i] = seg_edge(p);
    }
    mat_poly_struc *poly = NULL;
    GEN_RAISE(mat__poly_alloc(10, &poly, __FILE__, __LINE__));
    int st = mat__poly_add_edges(&poly, e, 8);
    if (st == E_OK) {
        /* the last edge's end is known only once the ring is closed */
        poly[MAT_CONT_POLY_HDR_NUM + 7].e.seg.pe = poly[MAT_CONT_POLY_HDR_NUM].e.seg.ps;
        // A side can have zero length. For example, 2r equal to w makes X1 zero, so the top side
        // starts and ends at x 0; such segments are removed before closing.
        st = mat__poly_remove_small_segs(poly);
    }
    if (st == E_OK)
        st = mat__poly_close(poly);
    if (st != E_OK) {
        mat__poly_free(poly);
        GEN_RAISE(st);
    }
    *contour_p = poly;
    return E_OK;
}

/* The half-circle caps of a clockwise arc: L around its start, M around its end. */
static int arc_caps(const mat_curve_struc *W, double ang, double sweep, int r, mat_curve_struc *L, mat_curve_struc *M)
{
    // d is the cap diameter 2r, and the sweep of -pi makes each cap a half circle.
    double d = 2.0 * r, s = -C_PI;
    // The start cap's angle is the arc's start angle turned by pi, kept within (-pi, pi]: ang pi/2
    // gives -pi/2, and ang -pi/2 gives pi/2.
    double la = ang > 0 ? ang - C_PI : ang + C_PI;
    // The end cap starts at ang plus sweep, wrapped back above -pi: ang -pi/2 with sweep -3pi/4
    // gives -5pi/4, stored as 3pi/4.
    double ma = ang + sweep;
    if (ma < -C_PI)
        ma += 2 * C_PI;
    *L = {};
    L->pc = W->ps;
    GEN_RAISE(mat__trans_curve_angles(1, L, &d, &la, &s));
    *M = {};
    M->pc = W->pe;
    GEN_RAISE(mat__trans_curve_angles(1, M, &d, &ma, &s));
    return E_OK;
}

// Two points count as distinct only if they differ by more than one unit on an axis: (0, 0) and
// (1, 1) count as the same point, while (0, 0) and (2, 0) do not.
static bool far1(mat_point_struc a, mat_point_struc b)
{
    return std::abs(a.x - b.x) > 1 || std::abs(a.y - b.y) > 1;
}

// Builds a new contour holding a copy of outer followed by a copy of inner. The caller keeps
// ownership of both inputs and frees them itself; on failure the new contour is freed here.
static int two_poly_cont(mat_poly_struc *outer, mat_poly_struc *inner, mat_cont_struc **cont_p)
{
    mat_cont_struc *cont = NULL;
    int n = 2 + C_POLY_NEDGE(outer) + 2 + C_POLY_NEDGE(inner) + 2;
    GEN_RAISE(mat__cont_alloc(n, &cont, __FILE__, __LINE__));
    int st = mat__cont_add_poly(outer, &cont);
    if (st == E_OK)
        st = mat__cont_add_poly(inner, &cont);
    if (st != E_OK) {
        mat__cont_free(cont);
        GEN_RAISE(st);
    }
    *cont_p = cont;
    return E_OK;
}

// Returns the squared distance, with no square root, because it is only used to compare two
// distances.
static double sq_dist(mat_dpoint_struc a, mat_point_struc b)
{
    double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Outlines a round-capped arc whose stroke is at least as wide as the arc's own diameter, so no
// inner hole remains. ip is scratch space overwritten by both intersection calls. The result must
// close as an island, or MAT_CONT_STATUS_ARG is returned.
int mat__cont_fat_arc_to_cont(const mat_arc_struc *cw_arc, mat_ip_struc *ip, double ang, double sweep, double w,
                              mat_cont_struc **contour_p)
{
    GEN_ASSERT(L_PTR(contour_p) && L_PTR(cw_arc) && L_PTR(ip), MAT_CONT_STATUS_ARG);
    const mat_curve_struc &W = cw_arc->curve;
    int r = MAT_W_R(cw_arc->w);
    mat_circle_struc cs = {W.ps, r}, ce = {W.pe, r};
    // The circles of radius r around the two ends must meet; their crossing gives the inner corner
    // where the caps join.
    GEN_RAISE(mat__int_circle_circle(&cs, &ce, ip, 0));
    GEN_ASSERT(ip->num >= 1, MAT_CONT_STATUS_ARG);
    mat_point_struc N = ip->pt[0], F = ip->pt[0];
    bool two = ip->num >= 2;
    if (two) {
        // With two crossings, N is the one nearer the arc centre and F the farther one.
        bool first = sq_dist(ip->dpt[0], W.pc) < sq_dist(ip->dpt[1], W.pc);
        N = first ? ip->pt[0] : ip->pt[1];
        F = first ? ip->pt[1] : ip->pt[0];
    }
    mat_curve_struc outer = {};
    outer.pc = W.pc;
    // The outer diameter is the centreline diameter plus the stroke on both sides: w 300 with r
    // 200 gives 700.
    double D = w + 2.0 * r;
    GEN_RAISE(mat__trans_curve_angles(1, &outer, &D, &ang, &sweep));
    // Three clockwise edges: the outer arc around the centre, the end cap around W.pe, then the
    // start cap from N around W.ps.
    mat_cont_struc e[3] = {curve_edge(outer.ps, W.pc, true), curve_edge(outer.pe, W.pe, true),
                           curve_edge(N, W.ps, true)};
    if (two) {
        // The two closing caps are rebuilt as curves. If they cross twice, or once more than a
        // unit from N, the last edge starts at the far crossing F instead of N.
        mat_curve_struc c2 = {outer.pe, N, W.pe, MAT_CURVE_CW}, c3 = {N, outer.ps, W.ps, MAT_CURVE_CW};
        GEN_RAISE(mat__int_curve_curve(&c2, &c3, ip, 0));
        if (ip->num == 2 || (ip->num == 1 && far1(ip->pt[0], N)))
            e[2].e.curve.ps = F;
    }
    mat_poly_struc *poly = NULL;
    GEN_RAISE(edges_to_poly(e, 3, &poly));
    if (!GEN_CHECK(C_POLY_ISLAND(poly))) {
        mat__poly_free(poly);
        return MAT_CONT_STATUS_ARG;
    }
    *contour_p = poly;
    return E_OK;
}

// Converts a stroked arc into one of four outlines: an annulus, a line, a thick crescent with or
// without a hole, or a general outline of caps and offset arcs. The static ip buffer is created
// once and shared by every call and by mat__cont_fat_arc_to_cont.
int mat__cont_arc_to_cont(const mat_arc_struc *arc, mat_cont_struc **cont_p)
{
    static mat_ip_struc ip;
    static bool ip_ready = false;
    GEN_ASSERT(L_PTR(arc) && L_PTR(cont_p), MAT_CONT_STATUS_ARG);
    if (!ip_ready) {
        GEN_RAISE(mat__int_init(&ip, 2));
        ip_ready = true;
    }
    int r = MAT_W_R(arc->w), cap = MAT_W_CAP(arc->w);
    mat_arc_struc cw = *arc;
    mat_curve_struc &W = cw.curve;
    // A counter-clockwise arc is made clockwise by swapping its ends, so all later angle work
    // assumes clockwise.
    if (!(W.flags & MAT_CURVE_CW)) {
        std::swap(W.ps, W.pe);
        W.flags |= MAT_CURVE_CW;
    }
    double D, ang, sweep;
    GEN_RAISE(mat__trans_curve_to_angles(0, &W, &D, &ang, &sweep));
    // A square-capped stroke that reaches the arc centre forms a pie sector: r 300 with D 500
    // gives 600 >= 500.
    bool sector = cap == MAT_CAP_SQUARE && 2.0 * r >= D;
    const mat_point_struc ps = arc->curve.ps, pe = arc->curve.pe, pc = arc->curve.pc;
    // The chord uses the caller's original ends. Swapping them only flips signs, so the zero and
    // size tests are unaffected. 64-bit differences avoid overflow.
    long long dx = (long long)pe.x - ps.x, dy = (long long)pe.y - ps.y;
    bool d_zero = dx == 0 && dy == 0;
    bool d_small = !d_zero && std::llabs(dx) < 500 && std::llabs(dy) < 500;
    // Ends that coincide, or that lie within 500 units on an arc sweeping more than a half turn,
    // give a full ring. The ring is an outer circle of radius D/2 + r with a hole of radius D/2 -
    // r.
    if (d_zero || (d_small && std::fabs(sweep) > C_PI)) {
        mat_cont_struc isl = curve_edge({(int)(pc.x - D / 2 - r), pc.y}, pc, true);
        mat_poly_struc *island = NULL;
        GEN_RAISE(edges_to_poly(&isl, 1, &island));
        // The hole is dropped when its radius would be about ten units or less: D 200 with r 95
        // gives 105 >= 100, so only the disc is returned.
        if (r + 10 >= std::round(D / 2)) {
            *cont_p = island;
            return E_OK;
        }
        mat_cont_struc hl = curve_edge({(int)(pc.x - D / 2 + r), pc.y}, pc, false);
        mat_poly_struc *hole = NULL;
        int st = edges_to_poly(&hl, 1, &hole);
        if (st == E_OK)
            st = two_poly_cont(island, hole, cont_p);
        // Both circles were copied into the contour, or are unused after a failure, so both are
        // freed on every path.
        mat__poly_free(island);
        mat__poly_free(hole);
        GEN_RAISE(st);
        return E_OK;
    }
    // A short round-capped arc sweeping at most a half turn is drawn as a round-capped straight
    // line between its ends.
    if (cap == MAT_CAP_ROUND && d_small) {
        mat_line_struc line = {{ps, pe}, MAT_W_MAKE(r, MAT_CAP_ROUND)};
        GEN_RAISE(mat__cont_line_to_cont(&line, cont_p));
        return E_OK;
    }
    // The squared chord is computed in double so large coordinates cannot overflow.
    double d2 = (double)dx * dx + (double)dy * dy;
    // Round caps whose end circles overlap, with a chord of at most 2r, give a thick crescent when
    // the arc sweeps past a half turn or is no wider than the stroke.
    if (cap == MAT_CAP_ROUND && d2 <= 4.0 * r * r && (std::fabs(sweep) > C_PI || 2.0 * r >= D)) {
        // If the stroke covers the full diameter there is no inner hole, and
        // mat__cont_fat_arc_to_cont takes over with D passed as its width.
        if (D <= 2.0 * r) {
            GEN_RAISE(mat__cont_fat_arc_to_cont(&cw, &ip, ang, sweep, D, cont_p));
            return E_OK;
        }
        mat_curve_struc L, M;
        GEN_RAISE(arc_caps(&W, ang, sweep, r, &L, &M));
        GEN_RAISE(mat__int_curve_curve(&L, &M, &ip, 0));
        mat_point_struc N, F;
        // When the caps do not cross, both corners fall back to the midpoint of the ends, summed
        // in 64 bits.
        if (ip.num == 0) {
            N = F = {(int)(((long long)ps.x + pe.x) / 2), (int)(((long long)ps.y + pe.y) / 2)};
        } else if (ip.num == 1) {
            N = F = ip.pt[0];
        } else {
            bool first = sq_dist(ip.dpt[0], pc) <= sq_dist(ip.dpt[1], pc);
            N = first ? ip.pt[0] : ip.pt[1];
            F = first ? ip.pt[1] : ip.pt[0];
        }
        // The outer ring has three edges: the outer arc from the start cap's end, the end cap
        // around W.pe, and the start cap from F around W.ps.
        mat_cont_struc eo[3] = {curve_edge(L.pe, pc, true), curve_edge(M.ps, W.pe, true), curve_edge(F, W.ps, true)};
        mat_poly_struc *poly = NULL;
        GEN_RAISE(edges_to_poly(eo, 3, &poly));
        if (!GEN_CHECK(C_POLY_ISLAND(poly))) {
            mat__poly_free(poly);
            return MAT_CONT_STATUS_ARG;
        }
        mat_poly_struc *outer = poly;
        if (r + 10 >= std::round(D / 2)) {
            *cont_p = outer;
            return E_OK;
        }
        // The inner ring is a counter-clockwise arc around the centre plus pieces of the two cap
        // circles, which together bound the hole inside the crescent.
        mat_cont_struc ei[3] = {curve_edge(M.pe, pc, false), curve_edge(L.ps, W.ps, true),
                                curve_edge(N, W.pe, true)};
        mat_poly_struc *inner_poly = NULL;
        int st = edges_to_poly(ei, 3, &inner_poly);
        if (st != E_OK) {
            mat__poly_free(outer);
            GEN_RAISE(st);
        }
        const mat_limits_struc &lb = C_POLY_LIMITS(inner_poly);
        // An inner ring whose box area is at most 400 is discarded, so 20 by 20 is dropped while
        // 21 by 20 (area 420) is kept and must close as a hole.
        double area = ((double)lb.x_max - lb.x_min) * ((double)lb.y_max - lb.y_min);
        if (area > 400) {
            if (!GEN_CHECK(!C_POLY_ISLAND(inner_poly))) {
                mat__poly_free(outer);
                mat__poly_free(inner_poly);
                return MAT_CONT_STATUS_ARG;
            }
            st = two_poly_cont(outer, inner_poly, cont_p);
            mat__poly_free(outer);
            mat__poly_free(inner_poly);
            GEN_RAISE(st);
            return E_OK;
        }
        mat__poly_free(inner_poly);
        *cont_p = outer;
        return E_OK;
    }
    // In the general case there are up to four edges: start cap, outer arc, end cap and inner arc,
    // each left out when degenerate.
    mat_curve_struc L, M;
    GEN_RAISE(arc_caps(&W, ang, sweep, r, &L, &M));
    mat_cont_struc e[4];
    int n = 0;
    // Caps are omitted when r is at most 1. A square cap is a straight edge, which starts at the
    // centre for a sector so the outline runs through it.
    if (r > 1)
        e[n++] = cap == MAT_CAP_ROUND ? curve_edge(L.ps, W.ps, true) : seg_edge(sector ? pc : L.ps);
    if (far1(L.pe, M.ps))
        e[n++] = curve_edge(L.pe, pc, true);
    if (r > 1)
        e[n++] = cap == MAT_CAP_ROUND ? curve_edge(M.ps, W.pe, true) : seg_edge(M.ps);
    // A sector has no inner arc, and the inner arc is also skipped when its ends lie within a unit
    // of each other.
    if (!sector && far1(M.pe, L.ps))
        e[n++] = curve_edge(M.pe, pc, false);
    GEN_ASSERT(n > 0, MAT_CONT_STATUS_ARG);
    mat_poly_struc *poly = NULL;
    GEN_RAISE(edges_to_poly(e, n, &poly));
    if (!GEN_CHECK(C_POLY_ISLAND(poly))) {
        mat__poly_free(poly);
        return MAT_CONT_STATUS_ARG;
    }
    *cont_p = poly;
    return E_OK;
}

// Dispatches on shape type. Each result is newly allocated, including a duplicate when the shape
// already holds a contour, so the caller frees it. Types without a case, such as points, fail.
int mat__cont_shape_to_cont(const mat_shape_struc *shape, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(cont_p), MAT_CONT_STATUS_ARG);
    switch (shape->type) {
    case MAT_SHAPE_LINE: GEN_RAISE(mat__cont_line_to_cont(&shape->s.line, cont_p)); break;
    case MAT_SHAPE_CIRCLE: GEN_RAISE(mat__cont_circle_to_cont(&shape->s.circle, cont_p)); break;
    case MAT_SHAPE_SQUARE: GEN_RAISE(mat__cont_square_to_cont(&shape->s.square, cont_p)); break;
    case MAT_SHAPE_RECT: GEN_RAISE(mat__cont_rect_to_cont(&shape->s.rect, cont_p)); break;
    case MAT_SHAPE_ARC: GEN_RAISE(mat__cont_arc_to_cont(&shape->s.arc, cont_p)); break;
    case MAT_SHAPE_CONT: GEN_RAISE(mat__cont_dup(shape->s.cont, cont_p, __FILE__, __LINE__)); break;
    default: GEN_ASSERT(0, MAT_CONT_STATUS_ARG);
    }
    return E_OK;
}

// Converts a shape in place. The type changes only after a successful conversion, so a failure
// leaves the shape as it was.
int mat__cont_shape_make_cont(mat_shape_struc *shape)
{
    GEN_ASSERT(L_PTR(shape), MAT_CONT_STATUS_ARG);
    if (shape->type == MAT_SHAPE_CONT)
        return E_OK;
    mat_cont_struc *cont = NULL;
    GEN_RAISE(mat__cont_shape_to_cont(shape, &cont));
    shape->type = MAT_SHAPE_CONT;
    shape->s.cont = cont;
    return E_OK;
}

// Passes the contour as the union base and the polygon under op to mat__cop_contourize. The input
// contour is then freed and replaced by the result.
static int merge_or_subtract(const mat_poly_struc *poly, mat_cont_struc **cont_p, int op)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(cont_p), MAT_CONT_STATUS_ARG);
    mat_cont_struc *cont = *cont_p;
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont), MAT_CONT_STATUS_ARG);
    if (C_LEGAL_CONT(cont))
        cont[0].e.hdr.is_inh &= ~MAT_HDR_INH;
    cont_op ops[2] = {};
    ops[0].shape.type = MAT_SHAPE_CONT;
    ops[0].shape.s.cont = cont;
    ops[0].op = CONT_OP_UNION;
    ops[1].shape.type = MAT_SHAPE_CONT;
    ops[1].shape.s.cont = const_cast<mat_poly_struc *>(poly);
    ops[1].op = (int16_t)op;
    mat_cont_struc *res = NULL;
    // A failure is raised before the free, so *cont_p still holds the caller's original contour.
    GEN_RAISE(mat__cop_contourize(ops, 2, NULL, &res));
    mat__cont_free(cont);
    *cont_p = res;
    return E_OK;
}

int mat__cont_merge_poly(const mat_poly_struc *poly, mat_cont_struc **cont_p)
{
    GEN_RAISE(merge_or_subtract(poly, cont_p, CONT_OP_UNION));
    return E_OK;
}

int mat__cont_subtract_poly(const mat_poly_struc *poly, mat_cont_struc **cont_p)
{
    GEN_RAISE(merge_or_subtract(poly, cont_p, CONT_OP_DIFF));
    return E_OK;
}

/* ==== Island and hole structure ==== */

/* Some checks are reported with their conditions exactly as written. */
#pragma GCC diagnostic ignored "-Wparentheses"

#include <vector>

#define HOLE_INDEX_MIN_POLYS 10 /* a hole index pays off above this many polygons */
// mat__cont_keep_first_island compacts only once more records than this are marked deleted, so
// squeezing is spread over many deletions.
#define COMPACT_MIN_DEL 1000

struct poly_tab_entry {
    mat_poly_struc *poly;
    int next; /* next hole of the island's chain, -1 none */
};

// Scratch table shared by every mat__cont_to_inh call. It grows by 1000 entries and never shrinks;
// only its first poly_num entries belong to the current call.
static std::vector<poly_tab_entry> poly_tab;
// Island query results for inh_general, initialised on first use in mat__cont_to_inh by checking
// its magic value.
static gen_ind_list_struc inh_list;
// Hole index query results for closest_common, initialised on first use.
static gen_ind_list_struc point_list;
// Grid parameters shared by every hole index; new_index overwrites alloc_b_step before each
// creation.
static gen_2d_param_struc hole_param = {30, 30, 0, 30};

/* The island last extracted, so that islands 0, 1, 2 ... are found in one step each. */
static struct {
    // The memo is keyed by address only, so every routine that moves, truncates or reorders
    // records calls mat__cont_forget.
    const mat_cont_struc *cont;
    int n;
    int rec;
} isl_memo = {NULL, -1, 0};

// Drops the memo only when it refers to this contour, so forgetting one contour leaves another's
// cached position intact.
void mat__cont_forget(const mat_cont_struc *cont)
{
    if (cont == isl_memo.cont) {
        isl_memo.cont = NULL;
        isl_memo.n = -1;
    }
}

// Maps a coordinate to a grid cell 65536 units wide. cell_lo moves one unit down and cell_hi one
// up, so a box touching a cell edge lands in both cells. v 65536 gives cell_lo 0 and cell_hi 1; v
// 0 gives cell_lo -1, since the shift of a negative 64-bit value rounds toward minus infinity.
static int cell_lo(int v)
{
    return (int)(((long long)v - 1) >> 16);
}

static int cell_hi(int v)
{
    return (int)(((long long)v + 1) >> 16);
}

static int index_add_box(int id, const mat_limits_struc &l, int ind)
{
    GEN_RAISE(gen__2d_add(id, cell_lo(l.x_min), cell_lo(l.y_min), cell_hi(l.x_max), cell_hi(l.y_max), ind));
    return E_OK;
}

static int new_index(int nitems, int *id_p)
{
    hole_param.alloc_b_step = nitems + 500;
    GEN_RAISE(gen__2d_create(NULL, 0, &hole_param, id_p));
    return E_OK;
}

// Logs the failed condition text under INTERNAL with console echo off, then restores echo. The
// caller carries on instead of failing.
static void quiet_report(const char *cond, int line)
{
    gen__log_echo_off();
    gen__log_report("INTERNAL", "(%s) at %s %d\n", cond, __FILE__, line);
    gen__log_echo_on();
}

// Moves to the next block: a polygon header skips its whole block, and any other record, such as a
// deleted one, advances by one.
static int poly_step(const mat_cont_struc *rec)
{
    return C_TYPE(rec) == MAT_CONT_TYPE_POLY ? rec->e.poly.nedge + MAT_CONT_POLY_HDR_NUM : 1;
}

// Classifies a contour by layout. A header-only contour is empty; otherwise polygon and island
// counts, the INH flag and the hole index decide. For example, one island with three holes, INH
// set and no index gives INH_ONE_C.
int mat__cont_type(const mat_cont_struc *cont, mat_cont_kind *type_p)
{
    GEN_ASSERT(L_PTR(type_p) && L_PTR(cont) && C_LEGAL_CP(cont), MAT_CONT_STATUS_ARG);
    *type_p = UNDEF_C;
    if (C_LEGAL_POLY(cont)) {
        *type_p = POLY_C;
        return E_OK;
    }
    int nrec = C_HDR_NREC(cont);
    if (nrec == 2) {
        *type_p = EMPTY_C;
        return E_OK;
    }
    const mat_cont_struc *first = &cont[MAT_CONT_CONT_HDR_NUM];
    // A record count of the first polygon's edges plus 4 is the size mat__cont_poly_to_cont gives
    // a contour wrapping one polygon.
    if (C_TYPE(first) == MAT_CONT_TYPE_POLY && nrec == first->e.poly.nedge + 4) {
        *type_p = ONE_POLY_C;
        return E_OK;
    }
    int npoly = 0, nisl = 0;
    for (int i = MAT_CONT_CONT_HDR_NUM; i < nrec; i += poly_step(&cont[i]))
        if (C_TYPE(&cont[i]) == MAT_CONT_TYPE_POLY) {
            npoly++;
            if (C_POLY_ISLAND(&cont[i]))
                nisl++;
        }
    // A contour holding only islands is ISLANDS_C whatever its flags. With holes present, a hole
    // index is legal only in INH order.
    if (nisl == npoly) {
        *type_p = ISLANDS_C;
    } else if (C_HDR_HIND(cont) == NO_HOLE_IND) {
        *type_p = C_HDR_INH(cont) ? (nisl == 1 ? INH_ONE_C : INH_MANY_C) : HOLES_C;
    } else {
        GEN_ASSERT(C_HDR_INH(cont), MAT_CONT_STATUS_ARG);
        *type_p = nisl == 1 ? IND_INH_ONE_C : IND_INH_MANY_C;
    }
    GEN_ASSERT(*type_p != UNDEF_C, MAT_CONT_STATUS_ARG);
    return E_OK;
}

int mat__cont_is_ind_inh(const mat_cont_struc *cont, unsigned char *flag_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(flag_p), MAT_CONT_STATUS_ARG);
    *flag_p = C_LEGAL_CONT(cont) && C_HDR_INH(cont) && C_HDR_HIND(cont) != NO_HOLE_IND;
    return E_OK;
}

// Links each island header to the next island in record order and ends the chain with
// MAT_CONT_POLY_NULL. In INH order each island's next_isl is then the end of its block of holes,
// which mat__cont_get_island relies on. At least one island is required.
int mat__cont_link_islands(mat_cont_struc *cont)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CONT(cont), MAT_CONT_STATUS_ARG);
    int nrec = C_HDR_NREC(cont);
    int last_isl = -1;
    for (int i = MAT_CONT_CONT_HDR_NUM; i < nrec; i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY || !C_POLY_ISLAND(&cont[i]))
            continue;
        if (last_isl > 0)
            cont[last_isl].e.poly.next_isl = i;
        last_isl = i;
    }
    GEN_ASSERT(last_isl > 0 && last_isl < nrec, MAT_CONT_STATUS_ARG);
    cont[last_isl].e.poly.next_isl = MAT_CONT_POLY_NULL;
    return E_OK;
}

// Fills index_id with the box of every polygon after the first, keyed by record index, then stores
// the id in the header. The first polygon must be the only island and every later one a hole.
// index_id may be new or the index the header already holds.
int mat__cont_build_hole_index(mat_cont_struc *cont, int index_id)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CONT(cont) && C_HDR_INH(cont) && (C_HDR_HIND(cont) == index_id || C_HDR_HIND(cont) == NO_HOLE_IND),
               MAT_CONT_STATUS_ARG);
    int nrec = C_HDR_NREC(cont);
    // Scanning starts after the first polygon block, so the island never enters the index.
    int start = MAT_CONT_CONT_HDR_NUM + C_POLY_NEDGE(&cont[MAT_CONT_CONT_HDR_NUM]) + MAT_CONT_POLY_HDR_NUM;
    for (int i = start; i < nrec; i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
            continue;
        mat_poly_struc *hole = &cont[i];
        GEN_ASSERT(C_LEGAL_POLY(hole) && !C_POLY_ISLAND(hole), MAT_CONT_STATUS_ARG);
        int st = index_add_box(index_id, C_POLY_LIMITS(hole), i);
        // On failure the index is freed and the header forgets it, so the contour is not left
        // pointing at a freed index.
        if (st != E_OK) {
            gen__2d_free(index_id);
            if (C_HDR_HIND(cont) == index_id)
                C_HDR_HIND(cont) = NO_HOLE_IND;
            GEN_RAISE(st);
        }
        i += C_POLY_NEDGE(hole) + 1;
    }
    C_HDR_HIND(cont) = index_id;
    return E_OK;
}

static int make_hole_index(mat_cont_struc *cont, int nitems)
{
    int id;
    GEN_RAISE(new_index(nitems, &id));
    GEN_RAISE(mat__cont_build_hole_index(cont, id));
    return E_OK;
}

// Undoes island-hole order. It drops the hole index (freeing it only at the last link), clears INH
// and resets each island's next_isl. Null pointers and bare polygons are left alone.
int mat__cont_clear_inh(mat_cont_struc *cont)
{
    if (!L_PTR(cont) || !C_LEGAL_CONT(cont))
        return E_OK;
    if (C_HDR_HIND(cont) != NO_HOLE_IND) {
        int links = 0;
        GEN_RAISE(gen__mem_link_count(cont, &links));
        if (links <= 1)
            GEN_RAISE(gen__2d_free(C_HDR_HIND(cont)));
        C_HDR_HIND(cont) = NO_HOLE_IND;
    }
    if (C_HDR_INH(cont)) {
        cont[0].e.hdr.is_inh &= ~MAT_HDR_INH;
        int next = MAT_CONT_CONT_HDR_NUM;
        // The walk stops at the chain end, at an out-of-range link, or at a record that is not a
        // legal polygon.
        while (next != MAT_CONT_POLY_NULL && next < C_HDR_NREC(cont)) {
            if (!GEN_CHECK(C_LEGAL_POLY(cont+ next)))
                break;
            int n = cont[next].e.poly.next_isl;
            cont[next].e.poly.next_isl = MAT_CONT_POLY_NULL;
            next = n;
        }
    }
    mat__cont_forget(cont);
    return E_OK;
}

/* Which kept island holds the test point: the innermost by boxes among the candidates. */
static int find_container(const std::vector<int> &cand, const mat_limits_struc &hl, const mat_point_struc &pt,
                          int *container_p)
{
    // Candidates are scanned from last to first. An island qualifies only if its box contains the
    // hole's box, and it is skipped if its box also contains the current container's box, so an
    // outer island cannot displace a tighter one.
    int container = -1;
    for (int k = (int)cand.size() - 1; k >= 0; k--) {
        const mat_poly_struc *isl = poly_tab[cand[k]].poly;
        const mat_limits_struc &il = C_POLY_LIMITS(isl);
        if (!(il.x_min <= hl.x_min && il.y_min <= hl.y_min && il.x_max >= hl.x_max && il.y_max >= hl.y_max))
            continue;
        if (container >= 0) {
            const mat_limits_struc &cl = C_POLY_LIMITS(poly_tab[container].poly);
            if (il.x_min <= cl.x_min && il.y_min <= cl.y_min && il.x_max >= cl.x_max && il.y_max >= cl.y_max)
                continue;
        }
        int inside = 0;
        GEN_RAISE(mat__query_point_in_poly(isl, &pt, &inside));
        if (inside)
            container = cand[k];
    }
    *container_p = container;
    return E_OK;
}

// Rebuilds the contour so each island is directly followed by the holes inside it. It does this
// with a grid index of islands and a sweep over polygons sorted by box corner.
static int inh_general(mat_cont_struc **cont_p, int poly_num)
{
    mat_cont_struc *cont = *cont_p;
    // Sorting by low x, then low y, puts any island containing a hole no later than that hole. The
    // stable sort keeps record order among equal keys.
    std::stable_sort(poly_tab.begin(), poly_tab.begin() + poly_num, [](const poly_tab_entry &a, const poly_tab_entry &b) {
        const mat_limits_struc &la = C_POLY_LIMITS(a.poly), &lb = C_POLY_LIMITS(b.poly);
        if (la.x_min != lb.x_min)
            return la.x_min < lb.x_min;
        if (la.y_min != lb.y_min)
            return la.y_min < lb.y_min;
        /* an island before a hole of the same corner, so the hole can find it */
        return C_POLY_ISLAND(a.poly) && !C_POLY_ISLAND(b.poly);
    });
    // head[k] starts the list of holes placed in the island at sorted position k. Holes are pushed
    // at the front, so they come out in reverse sweep order.
    std::vector<int> head(poly_num, -1);
    int id;
    GEN_RAISE(new_index(poly_num, &id));
    int st = E_OK, n_del = 0;
    std::vector<int> cand;
    for (int i = 0; i < poly_num && st == E_OK; i++) {
        mat_poly_struc *poly = poly_tab[i].poly;
        const mat_limits_struc &l = C_POLY_LIMITS(poly);
        // Islands are indexed as they are met, so each hole sees only islands that sort before it.
        if (C_POLY_ISLAND(poly)) {
            st = index_add_box(id, l, i);
            continue;
        }
        // The query lists islands whose widened cells overlap the hole's, a superset of those that
        // contain it.
        st = gen__2d_query(id, cell_lo(l.x_min), cell_lo(l.y_min), cell_hi(l.x_max), cell_hi(l.y_max), 0, &inh_list);
        if (st != E_OK)
            break;
        gen_ind_list_struc &gen_2d_resp = inh_list;
        // A hole overlapping no island is logged and dropped; n_del counts it for the final
        // balance check.
        if (gen_2d_resp.num <= 0) {
            quiet_report("gen_2d_resp.num > 0", __LINE__);
            n_del++;
            continue;
        }
        int container = -1;
        // A single candidate is accepted without a point test.
        if (gen_2d_resp.num == 1) {
            container = gen_2d_resp.ind[0];
        } else {
            cand.assign(gen_2d_resp.ind, gen_2d_resp.ind + gen_2d_resp.num);
            // The hole's first edge start is the test point. If it sits on a boundary, every
            // island can fail the test, so the hole is shrunk by -100 and the test repeated with
            // the smaller polygon's first point.
            st = find_container(cand, l, poly[MAT_CONT_POLY_HDR_NUM].e.seg.ps, &container);
            if (st == E_OK && container < 0) {
                mat_poly_struc *small = NULL;
                st = mat__poly_shrink(poly, -100, &small);
                if (st != E_OK)
                    break;
                if (L_PTR(small) && C_LEGAL_POLY(small)) {
                    st = find_container(cand, l, small[MAT_CONT_POLY_HDR_NUM].e.seg.ps, &container);
                    mat__cont_free(small);
                    if (st == E_OK && container < 0)
                        quiet_report("container >= 0", __LINE__);
                } else if (small != NULL) {
                    mat__cont_free(small);
                }
            }
            if (st != E_OK)
                break;
            if (container < 0) {
                n_del++;
                continue;
            }
        }
        if (container >= poly_num) {
            quiet_report("container < poly_num", __LINE__);
            n_del++;
            continue;
        }
        poly_tab[i].next = head[container];
        head[container] = i;
    }
    // The index is freed before any error is raised, so a failed sweep does not leak it.
    gen__2d_free(id);
    GEN_RAISE(st);
    mat_cont_struc *out = NULL;
    GEN_RAISE(mat__cont_alloc(C_HDR_NREC(cont), &out, __FILE__, __LINE__));
    int out_poly_num = 0, nisl = 0;
    for (int i = 0; i < poly_num && st == E_OK; i++) {
        if (!C_POLY_ISLAND(poly_tab[i].poly))
            continue;
        nisl++;
        st = mat__cont_add_poly(poly_tab[i].poly, &out);
        out_poly_num++;
        for (int h = head[i]; h >= 0 && st == E_OK; h = poly_tab[h].next) {
            st = mat__cont_add_poly(poly_tab[h].poly, &out);
            out_poly_num++;
        }
    }
    // Every polygon must be either written or counted as dropped; any mismatch fails the
    // conversion.
    if (st == E_OK && !GEN_CHECK((out_poly_num + n_del) == poly_num))
        st = MAT_CONT_STATUS_ARG;
    // A hole index is built only for a single island among more than ten polygons, for example one
    // island with eleven holes. INH is set first because mat__cont_build_hole_index requires it
    // and each mat__cont_add_poly call cleared it.
    if (st == E_OK && poly_num > HOLE_INDEX_MIN_POLYS && nisl == 1) {
        out[0].e.hdr.is_inh |= MAT_HDR_INH;
        st = make_hole_index(out, poly_num);
    }
    if (st == E_OK)
        st = mat__cont_link_islands(out);
    if (st != E_OK) {
        mat__cont_free(out);
        GEN_RAISE(st);
    }
    // The old contour is freed only once the new one is complete, and INH is set again after the
    // appends cleared it.
    GEN_RAISE(mat__cont_free(cont));
    out[0].e.hdr.is_inh |= MAT_HDR_INH;
    *cont_p = out;
    return E_OK;
}

// Puts a contour into island-hole order, in place or by replacing *cont_p. Bare polygons, contours
// already in order and empty contours are left as they are.
int mat__cont_to_inh(mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(*cont_p) && (C_LEGAL_CONT(*cont_p) || C_LEGAL_POLY(*cont_p)),
               MAT_CONT_STATUS_ARG);
    mat_cont_struc *cont = *cont_p;
    if (C_LEGAL_POLY(cont) || C_HDR_INH(cont) || C_HDR_NREC(cont) == 2)
        return E_OK;
    if (inh_list.magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(&inh_list, 1000, 1000));
    int nrec = C_HDR_NREC(cont);
    int poly_num = 0, n_isl = 0;
    for (int i = 0; i < nrec; i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
            continue;
        if ((int)poly_tab.size() <= poly_num)
            poly_tab.resize(poly_tab.size() + 1000);
        poly_tab[poly_num++] = {&cont[i], -1};
        if (C_POLY_ISLAND(&cont[i]))
            n_isl++;
    }
    // Holes without any island: the contour is cut back to its header, discarding every hole. A
    // contour with no polygons fails the assert.
    if (poly_num == 0 || n_isl == 0) {
        GEN_ASSERT(poly_num > 0, MAT_CONT_STATUS_ARG);
        C_HDR_NREC(cont) = 2;
        mat__cont_forget(cont);
        return E_OK;
    }
    // Fast path when the only island is the first polygon. If every other polygon's first point
    // lies inside it, the records are already island-then-holes, so only the flag and link are
    // set.
    if (n_isl == 1 && C_POLY_ISLAND(poly_tab[0].poly)) {
        mat_poly_struc *island = poly_tab[0].poly;
        bool all_in = true;
        for (int k = 1; k < poly_num && all_in; k++) {
            int inside = 0;
            GEN_RAISE(mat__query_point_in_poly(island, &poly_tab[k].poly[MAT_CONT_POLY_HDR_NUM].e.seg.ps, &inside));
            all_in = inside != 0;
        }
        if (all_in) {
            cont[0].e.hdr.is_inh |= MAT_HDR_INH;
            island->e.poly.next_isl = MAT_CONT_POLY_NULL;
            if (poly_num > HOLE_INDEX_MIN_POLYS) {
                GEN_ASSERT(C_HDR_HIND(cont) == NO_HOLE_IND, MAT_CONT_STATUS_ARG);
                int st = make_hole_index(cont, poly_num);
                // If the index cannot be built, INH is taken back so the contour is not marked
                // ordered without its index.
                if (st != E_OK) {
                    cont[0].e.hdr.is_inh &= ~MAT_HDR_INH;
                    GEN_RAISE(st);
                }
            }
            return E_OK;
        }
    } else if (n_isl == poly_num) {
        GEN_RAISE(mat__cont_link_islands(cont));
        cont[0].e.hdr.is_inh |= MAT_HDR_INH;
        return E_OK;
    }
    // Any other mix, or a lone island that fails the inside test, goes through the general sort
    // and sweep, which replaces *cont_p.
    GEN_RAISE(inh_general(cont_p, poly_num));
    return E_OK;
}

// Counts islands by walking next_isl from the first record after the header, so the contour must
// be in INH order, empty or a bare polygon. Each link must stay in range and land on a polygon.
int mat__cont_nisl(const mat_cont_struc *cont, int *nisl)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(nisl) && (C_LEGAL_CONT(cont) && (C_HDR_INH(cont) || C_HDR_NREC(cont)== 2) || C_LEGAL_POLY(cont)),
               MAT_CONT_STATUS_ARG);
    if (C_LEGAL_POLY(cont)) {
        *nisl = 1;
        return E_OK;
    }
    int nrec = C_HDR_NREC(cont);
    int n = 0;
    if (nrec > 2)
        for (int nr = MAT_CONT_CONT_HDR_NUM; nr != MAT_CONT_POLY_NULL; nr = cont[nr].e.poly.next_isl) {
            GEN_ASSERT(nr > 0 && nr < nrec && C_LEGAL_POLY(cont+nr), MAT_CONT_STATUS_ARG);
            n++;
        }
    *nisl = n;
    return E_OK;
}

int mat__cont_nisl_extra(const mat_cont_struc *cont, int *nisl_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(nisl_p) && C_LEGAL_IND_INH(cont), MAT_CONT_STATUS_ARG);
    int n;
    GEN_RAISE(mat__cont_nisl(cont, &n));
    *nisl_p = n - 1;
    return E_OK;
}

// Copies island n and its holes into a new INH contour. The block runs from the island header to
// the next island's header, or to the end of the contour.
int mat__cont_get_island(mat_cont_struc *cont, int n, mat_cont_struc **island_cont_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(island_cont_p) && ( C_LEGAL_CONT(cont) && C_HDR_INH(cont) || C_LEGAL_POLY(cont) && n ==0),
               MAT_CONT_STATUS_ARG);
    if (C_LEGAL_POLY(cont)) {
        GEN_RAISE(mat__cont_dup(cont, island_cont_p, __FILE__, __LINE__));
        return E_OK;
    }
    int nrec = C_HDR_NREC(cont);
    int isl_start = -1, inh_end = nrec;
    // Consecutive requests reuse the memo: after island 3 of the same contour, island 4 starts at
    // the remembered record's next_isl instead of a walk from the start.
    bool memo_ok = isl_memo.cont == cont && isl_memo.n != -1 && n == isl_memo.n + 1 && isl_memo.rec > 0 &&
                   isl_memo.rec < nrec && C_TYPE(&cont[isl_memo.rec]) == MAT_CONT_TYPE_POLY &&
                   C_POLY_ISLAND(&cont[isl_memo.rec]);
    if (memo_ok) {
        isl_start = cont[isl_memo.rec].e.poly.next_isl;
        if (isl_start > 0 && isl_start < nrec && C_TYPE(&cont[isl_start]) == MAT_CONT_TYPE_POLY) {
            int nx = cont[isl_start].e.poly.next_isl;
            inh_end = nx == MAT_CONT_POLY_NULL ? nrec : nx;
        }
    } else {
        // Without the memo, the chain is walked from the first island up to the n-th; a link to a
        // non-island fails the call.
        int k = 0;
        for (int nr = MAT_CONT_CONT_HDR_NUM; nr != MAT_CONT_POLY_NULL && nr > 0 && nr < nrec;
             nr = cont[nr].e.poly.next_isl, k++) {
            if (C_TYPE(&cont[nr]) != MAT_CONT_TYPE_POLY || !C_POLY_ISLAND(&cont[nr]))
                MAT_FAIL("FALSE", MAT_CONT_STATUS_ARG);
            if (k == n) {
                isl_start = nr;
                int nx = cont[nr].e.poly.next_isl;
                inh_end = nx == MAT_CONT_POLY_NULL ? nrec : nx;
                break;
            }
        }
    }
    // An n past the last island leaves isl_start at -1 and fails here.
    GEN_ASSERT(isl_start > 0 && inh_end > isl_start && inh_end <= nrec && isl_start < nrec - MAT_CONT_POLY_HDR_NUM,
               MAT_CONT_STATUS_ARG);
    isl_memo.cont = cont;
    isl_memo.n = n;
    isl_memo.rec = isl_start;
    // The copy holds the island's block plus the header records. An island at record 2 whose next
    // island is at record 40 gives 38 plus MAT_CONT_CONT_HDR_NUM.
    int count = inh_end - isl_start + MAT_CONT_CONT_HDR_NUM;
    mat_cont_struc *isl = NULL;
    GEN_RAISE(mat__cont_alloc(count, &isl, __FILE__, __LINE__));
    std::memcpy(&isl[MAT_CONT_CONT_HDR_NUM], &cont[isl_start], sizeof(mat_cont_struc) * (size_t)(count - 2));
    C_HDR_NREC(isl) = count;
    isl[0].e.hdr.is_inh |= MAT_HDR_INH;
    isl[0].e.hdr.ndel = 0;
    C_HDR_LIMITS(isl) = C_POLY_LIMITS(&cont[isl_start]);
    // The copy of island 0 takes the source's hole index, and the source stops referring to it, so
    // exactly one contour owns the index.
    if (n <= 0) {
        C_HDR_HIND(isl) = C_HDR_HIND(cont);
        C_HDR_HIND(cont) = NO_HOLE_IND;
    }
    // The copied next_isl still holds a source record number, so it is cut to end the copy's
    // chain.
    isl[MAT_CONT_CONT_HDR_NUM].e.poly.next_isl = MAT_CONT_POLY_NULL;
    *island_cont_p = isl;
    // A copy left without an index gets its own when it holds more than ten holes.
    if (C_HDR_HIND(isl) == NO_HOLE_IND) {
        int nholes = 0;
        int first = MAT_CONT_CONT_HDR_NUM;
        for (int nr = first + poly_step(&isl[first]); nr < count; nr += poly_step(&isl[nr]))
            if (C_TYPE(&isl[nr]) == MAT_CONT_TYPE_POLY) {
                // Every polygon after the island must be a hole; otherwise the copy is freed and
                // the caller receives null.
                if (!GEN_CHECK(!C_POLY_ISLAND(&(*island_cont_p)[nr]))) {
                    *island_cont_p = NULL;
                    mat__cont_free(isl);
                    return MAT_CONT_STATUS_ARG;
                }
                nholes++;
            }
        if (nholes > HOLE_INDEX_MIN_POLYS) {
            int st = make_hole_index(isl, nholes);
            if (st != E_OK) {
                *island_cont_p = NULL;
                mat__cont_free(isl);
                GEN_RAISE(st);
            }
        }
    }
    return E_OK;
}

// Returns a new INH contour of the islands that lie in no earlier kept island, with all holes
// dropped, plus their count. Islands A, B inside A, and a separate C give A and C, count 2. Only
// earlier islands are tested, so an enclosing island that comes later keeps both.
int mat__cont_outer_islands(mat_cont_struc *cont, int *nisl_p, mat_cont_struc **out_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(nisl_p) && L_PTR(out_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(cont) && C_HDR_INH(cont), MAT_CONT_STATUS_ARG);
    *nisl_p = 0;
    *out_p = NULL;
    if (C_HDR_NREC(cont) == 2)
        return E_OK;
    mat_cont_poly_ref *list = NULL;
    int poly_num = 0;
    GEN_RAISE(mat__cont_poly_list(cont, &list, &poly_num));
    // The first polygon must be an island, as INH order puts islands before their holes.
    if (!GEN_CHECK(poly_num>0) || !GEN_CHECK(C_POLY_ISLAND(&cont[list[0].rec_ind]))) {
        if (list != NULL)
            GEN_FREE(list);
        return MAT_CONT_STATUS_ARG;
    }
    std::vector<int> kept;
    int st = E_OK;
    for (int i = 0; i < poly_num && st == E_OK; i++) {
        if (!list[i].is_island)
            continue;
        const mat_poly_struc *isl = &cont[list[i].rec_ind];
        bool inside_any = false;
        for (int k : kept) {
            int inside = 0;
            st = mat__query_point_in_poly(&cont[k], &isl[MAT_CONT_POLY_HDR_NUM].e.seg.ps, &inside);
            // The test stops at the first kept island that contains the point, or at an error,
            // which is raised once the list is freed.
            if (st != E_OK || inside) {
                inside_any = inside != 0;
                break;
            }
        }
        if (!inside_any)
            kept.push_back(list[i].rec_ind);
    }
    GEN_FREE(list);
    GEN_RAISE(st);
    mat_cont_struc *out = NULL;
    GEN_RAISE(mat__cont_alloc(C_HDR_NREC(cont), &out, __FILE__, __LINE__));
    for (int k : kept) {
        st = mat__cont_add_poly(&cont[k], &out);
        if (st != E_OK)
            break;
    }
    if (st == E_OK)
        st = mat__cont_to_inh(&out);
    if (st != E_OK) {
        mat__cont_free(out);
        GEN_RAISE(st);
    }
    *nisl_p = (int)kept.size();
    *out_p = out;
    return E_OK;
}

// Removes deleted records from start onward by shifting later records down in order, then resets
// the deleted count. Records after start change index, so the memo is cleared.
int mat__cont_squeeze_deleted(mat_cont_struc *cont, int start)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CONT(cont) && start<C_HDR_NREC(cont), MAT_CONT_STATUS_ARG);
    int nrec = C_HDR_NREC(cont);
    int k = start;
    for (int i = start; i < nrec; i++)
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_DEL)
            cont[k++] = cont[i];
    C_HDR_NREC(cont) = k;
    cont[0].e.hdr.ndel = 0;
    mat__cont_forget(cont);
    return E_OK;
}

// Squeezes out deleted records after the first polygon, then rebuilds the hole index and island
// chain for the new record numbers.
int mat__cont_compact(mat_cont_struc *cont)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CONT(cont), MAT_CONT_STATUS_ARG);
    int id = C_HDR_HIND(cont);
    if (C_HDR_NREC(cont) <= MAT_CONT_CONT_HDR_NUM)
        return E_OK;
    if (id != NO_HOLE_IND) {
        // With a hole index, the contour must hold a single island, because the index is rebuilt
        // only from the polygons after the first one.
        GEN_ASSERT(C_POLY_NEXT(&cont[MAT_CONT_CONT_HDR_NUM]) == MAT_CONT_POLY_NULL, MAT_CONT_STATUS_ARG);
        // The index is cleared, not freed, so the same id kept in the header is refilled
        // afterwards.
        GEN_RAISE(gen__2d_clear(id));
    }
    // Compaction starts after the first polygon block, so the island itself never moves.
    int start = MAT_CONT_CONT_HDR_NUM + poly_step(&cont[MAT_CONT_CONT_HDR_NUM]);
    if (start < C_HDR_NREC(cont))
        GEN_RAISE(mat__cont_squeeze_deleted(cont, start));
    else
        cont[0].e.hdr.ndel = 0;
    if (id != NO_HOLE_IND)
        GEN_RAISE(mat__cont_build_hole_index(cont, id));
    GEN_RAISE(mat__cont_link_islands(cont));
    return E_OK;
}

// Truncates an indexed INH contour after the first island's block, dropping every later island
// with its holes.
int mat__cont_keep_first_island(mat_cont_struc *cont)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_IND_INH(cont), MAT_CONT_STATUS_ARG);
    int next = C_POLY_NEXT(&cont[MAT_CONT_CONT_HDR_NUM]);
    if (next != MAT_CONT_POLY_NULL) {
        GEN_ASSERT(C_POLY_NEXT(&cont[MAT_CONT_CONT_HDR_NUM]) < C_HDR_NREC(cont), MAT_CONT_STATUS_ARG);
        C_HDR_NREC(cont) = next;
        cont[MAT_CONT_CONT_HDR_NUM].e.poly.next_isl = MAT_CONT_POLY_NULL;
        mat__cont_forget(cont);
    }
    if (cont[0].e.hdr.ndel > COMPACT_MIN_DEL)
        GEN_RAISE(mat__cont_compact(cont));
    return E_OK;
}

// Deletes a hole lazily. The hole leaves the index and every record of its block is retyped as
// deleted and counted in ndel until compaction. A 6-edge hole marks 6 plus MAT_CONT_POLY_HDR_NUM
// records. h_ind must be the hole's header record.
int mat__cont_delete_hole(mat_cont_struc *cont, int h_ind)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_HDR_INH(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(h_ind < C_HDR_NREC(cont), MAT_CONT_STATUS_ARG);
    if (C_HDR_HIND(cont) != NO_HOLE_IND)
        GEN_RAISE(gen__2d_remove(C_HDR_HIND(cont), h_ind));
    int n = cont[h_ind].e.poly.nedge + MAT_CONT_POLY_HDR_NUM;
    for (int i = h_ind; i < h_ind + n; i++)
        C_SET_TYPE(&cont[i], MAT_CONT_TYPE_DEL);
    cont[0].e.hdr.ndel += n;
    mat__cont_forget(cont);
    return E_OK;
}

// Appends a copy of the polygon block at poly_ind to the end of the same contour, growing it as
// mat__cont_add_poly does, so *cont_p may change. The header limits are not updated.
int mat__cont_append_copy(int poly_ind, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(*cont_p), MAT_CONT_STATUS_ARG);
    mat_cont_struc *cont = *cont_p;
    GEN_ASSERT(C_LEGAL_CONT(cont) && poly_ind < C_HDR_NREC(cont) && poly_ind > 0, MAT_CONT_STATUS_ARG);
    mat_poly_struc *poly = &cont[poly_ind];
    GEN_ASSERT(C_LEGAL_POLY(poly), MAT_CONT_STATUS_ARG);
    cont[0].e.hdr.is_inh &= ~MAT_HDR_INH;
    int n = C_POLY_NEDGE(poly) + MAT_CONT_POLY_HDR_NUM;
    if (cont[0].e.hdr.nalloc < C_HDR_NREC(cont) + n) {
        int nalloc = cont[0].e.hdr.nalloc + n + 100;
        mat_cont_struc *grown = (mat_cont_struc *)GEN_REALLOC(cont, sizeof(mat_cont_struc) * (size_t)nalloc);
        // A failed realloc leaves the contour unchanged and returns the allocation status.
        if (!GEN_CHECK(L_PTR(cont = grown)))
            return MAT_CONT_STATUS_ALLOC;
        mat__cont_forget(*cont_p);
        cont[0].e.hdr.nalloc = nalloc;
        *cont_p = cont;
    }
    // The source is read through the reallocated block, so a moved contour is still copied from
    // the right place.
    std::memmove(&cont[C_HDR_NREC(cont)], &cont[poly_ind], sizeof(mat_cont_struc) * (size_t)n);
    C_HDR_NREC(cont) += n;
    return E_OK;
}

// Lists the holes whose widened cells overlap limits, using the contour's hole index; a listed
// hole's box may still miss the box itself.
int mat__cont_touch_holes(const mat_cont_struc *cont, const mat_limits_struc *limits, gen_ind_list_struc *touch_list)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(limits) && L_PTR(touch_list), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(cont) && C_HDR_HIND(cont) != NO_HOLE_IND && C_HDR_INH(cont), MAT_CONT_STATUS_ARG);
    GEN_RAISE(gen__2d_query(C_HDR_HIND(cont), cell_lo(limits->x_min), cell_lo(limits->y_min), cell_hi(limits->x_max),
                            cell_hi(limits->y_max), 0, touch_list));
    return E_OK;
}

// Counts islands, holes and edges. A bare polygon counts as one island or one hole according to
// its flag.
int mat__cont_counts(const mat_cont_struc *cont_p, int *nholes_p, int *nisls_p, int *nedges_p)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(nholes_p) && L_PTR(nisls_p) && L_PTR(nedges_p), MAT_CONT_STATUS_ARG);
    *nholes_p = *nisls_p = *nedges_p = 0;
    GEN_ASSERT(C_LEGAL_CONT (cont_p) || C_LEGAL_POLY (cont_p), MAT_CONT_STATUS_ARG);
    if (C_LEGAL_POLY(cont_p)) {
        (C_POLY_ISLAND(cont_p) ? *nisls_p : *nholes_p) = 1;
        *nedges_p = C_POLY_NEDGE(cont_p);
        return E_OK;
    }
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont_p); i += poly_step(&cont_p[i])) {
        if (C_TYPE(&cont_p[i]) != MAT_CONT_TYPE_POLY)
            continue;
        *nedges_p += C_POLY_NEDGE(&cont_p[i]);
        (C_POLY_ISLAND(&cont_p[i]) ? *nisls_p : *nholes_p) += 1;
    }
    return E_OK;
}

// Wraps a polygon in a new contour of its edge count plus 4 records: the polygon's limits record
// becomes the header's limits, and the block follows the header. mark_island can set the island
// flag but never clears it.
int mat__cont_poly_to_cont(const mat_poly_struc *poly_p, int mark_island, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(poly_p) && L_PTR(cont_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_TYPE (poly_p+1) == MAT_CONT_TYPE_LIM, MAT_CONT_STATUS_ARG);
    int n = C_POLY_NEDGE(poly_p) + 4;
    mat_cont_struc *cont = NULL;
    GEN_RAISE(mat__cont_alloc(n, &cont, __FILE__, __LINE__));
    cont[1] = poly_p[1];
    std::memcpy(&cont[MAT_CONT_CONT_HDR_NUM], poly_p, sizeof(mat_cont_struc) * (size_t)(n - 2));
    C_HDR_NREC(cont) = n;
    if (mark_island)
        cont[MAT_CONT_CONT_HDR_NUM].e.poly.flags |= MAT_POLY_ISLAND;
    *cont_p = cont;
    return E_OK;
}

// Appends without growing, so the caller must have reserved room for nedge plus the polygon header
// records. nedge comes from the caller, not from the polygon.
int mat__cont_append_poly(mat_cont_struc *cont, const mat_poly_struc *poly, int nedge, int is_island)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(poly) && C_LEGAL_CONT(cont) && C_LEGAL_POLY(poly), MAT_CONT_STATUS_ARG);
    int n = nedge + MAT_CONT_POLY_HDR_NUM;
    int at = C_HDR_NREC(cont);
    std::memcpy(&cont[at], poly, sizeof(mat_cont_struc) * (size_t)n);
    cont[at].e.poly.flags = (cont[at].e.poly.flags & ~MAT_POLY_ISLAND) | ((uint32_t)is_island & 1u);
    C_HDR_NREC(cont) += n;
    GEN_RAISE(mat__trans_limits_union(&C_POLY_LIMITS(poly), &C_HDR_LIMITS(cont)));
    return E_OK;
}

// Returns the first other polygon in record order for which mat__cont_box_relation reports
// relation 122 against poly_p, or null. islands_only limits the search to islands.
int mat__cont_inner_island(mat_cont_struc *cont_p, const mat_poly_struc *poly_p, mat_poly_struc **inner_p,
                           int islands_only)
{
    GEN_ASSERT(L_PTR (cont_p) && L_PTR (poly_p) && L_PTR (inner_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT (cont_p), MAT_CONT_STATUS_ARG);
    *inner_p = NULL;
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont_p); i += poly_step(&cont_p[i])) {
        mat_poly_struc *p = &cont_p[i];
        if (C_TYPE(p) != MAT_CONT_TYPE_POLY || p == poly_p || (islands_only && !C_POLY_ISLAND(p)))
            continue;
        int rel;
        GEN_RAISE(mat__cont_box_relation(p, poly_p, &rel));
        if (rel == 122) {
            *inner_p = p;
            return E_OK;
        }
    }
    return E_OK;
}

// Splits a contour into single-polygon contours, each marked as an island, with isls_array holding
// the original flags. The split stops with inner_isls set when a hole has an inner island, or with
// too_many set past array_dim polygons; in both cases *npoly_p stays 0.
int mat__cont_poly_array(mat_cont_struc *cont, int *npoly_p, unsigned char *too_many_p, unsigned char *inner_isls_p,
                         mat_cont_struc **poly_array, unsigned char *isls_array, int array_dim)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(npoly_p) && L_PTR(too_many_p) && L_PTR(inner_isls_p) && L_PTR(poly_array) &&
                   L_PTR(isls_array),
               MAT_CONT_STATUS_ARG);
    *npoly_p = 0;
    *too_many_p = 0;
    *inner_isls_p = 0;
    GEN_ASSERT(array_dim > 0, MAT_CONT_STATUS_ARG);
    if (C_LEGAL_POLY(cont)) {
        GEN_RAISE(mat__cont_poly_to_cont(cont, 1, &poly_array[0]));
        isls_array[0] = C_POLY_ISLAND(cont);
        *npoly_p = 1;
        return E_OK;
    }
    GEN_ASSERT(C_LEGAL_CONT(cont), MAT_CONT_STATUS_ARG);
    int n = 0;
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont); i += poly_step(&cont[i])) {
        mat_poly_struc *p = &cont[i];
        if (C_TYPE(p) != MAT_CONT_TYPE_POLY)
            continue;
        if (!C_POLY_ISLAND(p)) {
            mat_poly_struc *inner = NULL;
            GEN_RAISE(mat__cont_inner_island(cont, p, &inner, 1));
            if (inner != NULL) {
                *inner_isls_p = 1;
                return E_OK;
            }
        }
        if (n >= array_dim) {
            *too_many_p = 1;
            return E_OK;
        }
        GEN_RAISE(mat__cont_poly_to_cont(p, 1, &poly_array[n]));
        isls_array[n] = C_POLY_ISLAND(p);
        n++;
    }
    *npoly_p = n;
    return E_OK;
}

// True when box a lies within box b, edges included.
static bool box_inside(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return a.x_min >= b.x_min && a.y_min >= b.y_min && a.x_max <= b.x_max && a.y_max <= b.y_max;
}

// Finds the polygon that contains a point, or lies within tol of it, and flags whether that
// polygon has an inner island. Indexed single-island contours are answered from the hole index;
// all others scan every polygon.
static int closest_common(mat_cont_struc *cont_p, int tol, const mat_point_struc *pt_p, mat_poly_struc **poly_p,
                          int *poly_ind_p, unsigned char *inner_isls_p, bool holes_only)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(pt_p) && L_PTR(poly_p) && L_PTR(poly_ind_p) && L_PTR(inner_isls_p),
               MAT_CONT_STATUS_ARG);
    *poly_p = NULL;
    *poly_ind_p = -1;
    *inner_isls_p = 0;
    GEN_ASSERT(C_LEGAL_CONT (cont_p), MAT_CONT_STATUS_ARG);
    mat_cont_kind kind;
    GEN_RAISE(mat__cont_type(cont_p, &kind));
    int found = -1;
    if (kind == IND_INH_ONE_C) {
        if (point_list.magic != IND_LIST_MAGIC)
            GEN_RAISE(gen__sort_ind_list_init(&point_list, 10, 100));
        point_list.num = 0;
        // A one-unit box at the point is queried. The point counts only when exactly one hole is
        // listed, and no point-in-polygon test follows.
        mat_limits_struc box = {pt_p->x - 1, pt_p->y - 1, pt_p->x, pt_p->y};
        GEN_RAISE(mat__cont_touch_holes(cont_p, &box, &point_list));
        if (point_list.num != 1)
            return E_OK;
        int h_ind = point_list.ind[0];
        GEN_ASSERT(h_ind > MAT_CONT_CONT_HDR_NUM && h_ind < C_HDR_NREC (cont_p), MAT_CONT_STATUS_ARG);
        found = h_ind;
    } else {
        for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont_p); i += poly_step(&cont_p[i])) {
            mat_poly_struc *p = &cont_p[i];
            if (C_TYPE(p) != MAT_CONT_TYPE_POLY || (holes_only && C_POLY_ISLAND(p)))
                continue;
            int inside = 0;
            GEN_RAISE(mat__query_point_in_poly(p, pt_p, &inside));
            if (!inside) {
                mat_shape_struc sp = {}, sc = {};
                sp.type = MAT_SHAPE_POINT;
                sp.s.point = *pt_p;
                sc.type = MAT_SHAPE_CONT;
                sc.s.cont = p;
                mat_dist_struc d;
                GEN_RAISE(mat__dist_shapes(&sc, &sp, &d, DIST_MODE_FULL));
                // A point outside the polygon still matches when its distance to the outline is
                // below tol; with tol 0 nothing matches this way.
                inside = std::abs(d.dist) < tol;
            }
            if (!inside)
                continue;
            // A later match replaces the current one only when its box lies inside the current
            // box, so nested matches resolve to the innermost.
            if (found < 0 || box_inside(C_POLY_LIMITS(p), C_POLY_LIMITS(&cont_p[found])))
                found = i;
        }
        if (found < 0)
            return E_OK;
    }
    mat_poly_struc *closest_poly_p = &cont_p[found];
    GEN_ASSERT(C_LEGAL_POLY (closest_poly_p), MAT_CONT_STATUS_ARG);
    if (holes_only)
        GEN_ASSERT(!C_POLY_ISLAND (closest_poly_p), MAT_CONT_STATUS_ARG);
    *poly_p = closest_poly_p;
    *poly_ind_p = found;
    mat_poly_struc *inner = NULL;
    GEN_RAISE(mat__cont_inner_island(cont_p, closest_poly_p, &inner, 1));
    *inner_isls_p = inner != NULL;
    return E_OK;
}

int mat__cont_closest_hole(mat_cont_struc *cont_p, int tol, const mat_point_struc *pt_p, mat_poly_struc **poly_p,
                           int *poly_ind_p, unsigned char *inner_isls_p)
{
    GEN_RAISE(closest_common(cont_p, tol, pt_p, poly_p, poly_ind_p, inner_isls_p, true));
    return E_OK;
}

// Indexed single-island contours still use the hole index, so there this finds only holes.
int mat__cont_closest_poly(mat_cont_struc *cont_p, int tol, const mat_point_struc *pt_p, mat_poly_struc **poly_p,
                           int *poly_ind_p, unsigned char *inner_isls_p)
{
    GEN_RAISE(closest_common(cont_p, tol, pt_p, poly_p, poly_ind_p, inner_isls_p, false));
    return E_OK;
}
