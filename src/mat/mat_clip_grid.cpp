/* mat_clip_grid.cpp
 *     Grid patterns clipped to an area: a square grid or a grid of diamonds
 *     laid over the area's box and tested in blocks of 5 x 5 cells; the kept
 *     cells, grown by the cell growth, are united and cut by the area. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#define GRID_BLOCK 5

/* mat__clip_grid_cell
 *     One cell shape: a new polygon of four segments, the rectangle at (x, y)
 *     of size (c, d), or the diamond (x, y), (x + d, y + d), (x + d - c,
 *     y + d + c), (x - c, y + c). */
int mat__clip_grid_cell(int x, int y, int c, int d, mat_shape_struc *shape, char diamond)
{
    GEN_ASSERT(L_PTR(shape), MAT_CLIP_STATUS_ARG);
    mat_point_struc pts[5];
    if (diamond) {
        pts[0] = {x, y};
        pts[1] = {x + d, y + d};
        pts[2] = {x + d - c, y + d + c};
        pts[3] = {x - c, y + c};
    } else {
        pts[0] = {x, y};
        pts[1] = {x + c, y};
        pts[2] = {x + c, y + d};
        pts[3] = {x, y + d};
    }
    pts[4] = pts[0];
    std::memset(shape, 0, sizeof *shape);
    shape->type = MAT_SHAPE_CONT;
    GEN_RAISE(mat__cont_points_to_poly(pts, 4, 0, &shape->s.cont));
    return E_OK;
}

int mat__clip_grid_cells_free(mat_clip_cells_struc *cells)
{
    GEN_ASSERT(L_PTR(cells), MAT_CLIP_STATUS_ARG);
    for (int i = 0; i < cells->num; i++)
        mat__cont_free(cells->cell[i].s.cont);
    if (cells->cell)
        GEN_FREE(cells->cell);
    cells->cell = NULL;
    cells->num = cells->room = 0;
    return E_OK;
}

namespace {

/* The keep rule: the cell meets the area and, for boundary cells, does not lie
 * wholly inside it. */
int keep_test(const mat_shape_struc *area, int x, int y, int c, int d, char diamond, int mode, bool *keep_p)
{
    mat_shape_struc cell;
    GEN_RAISE(mat__clip_grid_cell(x, y, c, d, &cell, diamond));
    mat_dist_struc dist{};
    const int st = mat__dist_shapes(area, &cell, &dist, DIST_MODE_INT_ONLY);
    mat__cont_free(cell.s.cont);
    GEN_RAISE(st);
    *keep_p = (dist.intersect || dist.inclusion != MAT_DIST_INC_NONE) &&
              !(mode == MAT_CLIP_GRID_BOUNDARY && dist.inclusion == MAT_DIST_INC_2_IN_1);
    return E_OK;
}

int store_cell(mat_clip_cells_struc *cells, int expected, int x, int y, int c, int d, char diamond)
{
    if (cells->num >= cells->room) {
        const int grow = std::min(std::max(expected, 2 * cells->room), 1000000);
        void *_new_buf = GEN_REALLOC(cells->cell, sizeof(mat_shape_struc) * (size_t)(cells->room + grow));
        if (!L_PTR(_new_buf)) {
            gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
            mat__clip_grid_cells_free(cells);
            return MAT_CLIP_STATUS_ALLOC;
        }
        cells->cell = (mat_shape_struc *)_new_buf;
        cells->room += grow;
    }
    GEN_RAISE(mat__clip_grid_cell(x, y, c, d, &cells->cell[cells->num], diamond));
    cells->num++;
    return E_OK;
}

int64_t floor_div(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool check_grid(const mat_limits_struc *box, int g, int h, mat_clip_cells_struc *cells, const mat_shape_struc *area,
                int mode)
{
    return L_PTR(box) && L_PTR(cells) && L_PTR(area) && g > 2 && h > 2 &&
           (mode == MAT_CLIP_GRID_BOUNDARY || mode == MAT_CLIP_GRID_ALL);
}

} // namespace

/* mat__clip_grid_square
 *     Appends to cells the square cells of pitches (g, h) from the origin that
 *     the keep rule of mode keeps within the box, each grown by l/2. */
int mat__clip_grid_square(const mat_limits_struc *box, int ox, int oy, int g, int h, int l,
                          mat_clip_cells_struc *cells, const mat_shape_struc *area, int mode)
{
    GEN_ASSERT(check_grid(box, g, h, cells, area, mode), MAT_CLIP_STATUS_ARG);
    const int64_t x0 = (int64_t)ox + floor_div((int64_t)box->x_min - ox, g) * g;
    const int64_t y0 = (int64_t)oy + floor_div((int64_t)box->y_min - oy, h) * h;
    const int64_t expected64 = ((box->x_max - x0) / g + 1) * ((box->y_max - y0) / h + 1);
    const int expected = (int)std::clamp<int64_t>(expected64, 1000, 1000000);
    const int grow = l / 2;
    for (int64_t bx = x0; bx < box->x_max; bx += (int64_t)GRID_BLOCK * g)
        for (int64_t by = y0; by < box->y_max; by += (int64_t)GRID_BLOCK * h) {
            bool keep = false;
            GEN_RAISE(keep_test(area, (int)bx, (int)by, GRID_BLOCK * g, GRID_BLOCK * h, 0, mode, &keep));
            if (!keep)
                continue;
            for (int i = 0; i < GRID_BLOCK; i++)
                for (int j = 0; j < GRID_BLOCK; j++) {
                    const int64_t x = bx + (int64_t)i * g, y = by + (int64_t)j * h;
                    if (x > box->x_max || y > box->y_max)
                        continue;
                    GEN_RAISE(keep_test(area, (int)x + 1, (int)y + 1, g - 2, h - 2, 0, mode, &keep));
                    if (keep)
                        GEN_RAISE(store_cell(cells, expected, (int)x - grow, (int)y - grow, g + 2 * grow,
                                             h + 2 * grow, 0));
                }
        }
    return E_OK;
}

/* mat__clip_grid_diamond
 *     The same on the grid turned by 45 degrees: diamonds of sizes (g/2, h/2)
 *     stepping along the two diagonals, kept ones grown by (l * sqrt 2) / 2. */
int mat__clip_grid_diamond(const mat_limits_struc *box, int ox, int oy, int g, int h, int l,
                           mat_clip_cells_struc *cells, const mat_shape_struc *area, int mode)
{
    GEN_ASSERT(check_grid(box, g, h, cells, area, mode), MAT_CLIP_STATUS_ARG);
    const int c = g / 2, d = h / 2;
    /* Lattice point (i, j) lies at the origin + i (d, d) + j (-c, c). */
    int64_t imin = INT64_MAX, imax = INT64_MIN, jmin = INT64_MAX, jmax = INT64_MIN;
    const int64_t xs[] = {box->x_min, box->x_max}, ys[] = {box->y_min, box->y_max};
    for (int64_t x : xs)
        for (int64_t y : ys) {
            const int64_t u = (x - ox) + (y - oy), v = (y - oy) - (x - ox);
            imin = std::min(imin, floor_div(u, 2 * d));
            imax = std::max(imax, floor_div(u, 2 * d));
            jmin = std::min(jmin, floor_div(v, 2 * c));
            jmax = std::max(jmax, floor_div(v, 2 * c));
        }
    imin -= 1;
    jmin -= 1;
    const int64_t w = box->x_max - box->x_min, dh = box->y_max - box->y_min;
    const int64_t expected64 = ((w + dh / 2) / std::max(c, 1) + 2) * ((w + dh / 2) / std::max(d, 1) + 2);
    const int expected = (int)std::clamp<int64_t>(expected64, 1000, 1000000);
    const int lg = (int)(l * std::sqrt(2.0)) / 2;
    for (int64_t bi = imin; bi <= imax; bi += GRID_BLOCK)
        for (int64_t bj = jmin; bj <= jmax; bj += GRID_BLOCK) {
            const int64_t bx = ox + bi * d - bj * c, by = oy + bi * d + bj * c;
            bool keep = false;
            GEN_RAISE(keep_test(area, (int)bx, (int)by, GRID_BLOCK * c, GRID_BLOCK * d, 1, mode, &keep));
            if (!keep)
                continue;
            for (int i = 0; i < GRID_BLOCK && bi + i <= imax; i++)
                for (int j = 0; j < GRID_BLOCK && bj + j <= jmax; j++) {
                    const int64_t x = bx + (int64_t)i * d - (int64_t)j * c, y = by + (int64_t)i * d + (int64_t)j * c;
                    GEN_RAISE(keep_test(area, (int)x, (int)y + 1, c - 1, d - 1, 1, mode, &keep));
                    if (keep)
                        GEN_RAISE(store_cell(cells, expected, (int)x, (int)y - lg, c + lg, d + lg, 1));
                }
        }
    return E_OK;
}

namespace {

/* The area as a contour of its own, its box, and the cells the mode keeps. */
int grid_cells(const mat_shape_struc *area_shape, int ox, int oy, int g, int h, int l, char diamond, int mode,
               mat_cont_struc **area_p, mat_clip_cells_struc *cells)
{
    mat_cont_struc *poly = NULL, *area = NULL;
    GEN_RAISE(mat__clip_clipper_to_poly(area_shape, &poly));
    const int st0 = mat__clip_poly_to_cont(poly, &area);
    mat__cont_free(poly);
    GEN_RAISE(st0);
    mat_limits_struc box;
    int st = mat__cont_limits(area, &box);
    mat_shape_struc as{};
    as.type = MAT_SHAPE_CONT;
    as.s.cont = area;
    if (st == E_OK)
        st = diamond ? mat__clip_grid_diamond(&box, ox, oy, g, h, l, cells, &as, mode)
                     : mat__clip_grid_square(&box, ox, oy, g, h, l, cells, &as, mode);
    if (st != E_OK) {
        mat__clip_grid_cells_free(cells);
        mat__cont_free(area);
        GEN_RAISE(st);
    }
    *area_p = area;
    return E_OK;
}

int unite_cells(const mat_clip_cells_struc *cells, const mat_shape_struc *keep_within, mat_cont_struc **res_p)
{
    std::vector<cont_op> ops((size_t)cells->num);
    for (int i = 0; i < cells->num; i++) {
        ops[i].shape = cells->cell[i];
        ops[i].op = CONT_OP_UNION;
    }
    if (L_PTR(keep_within)) {
        cont_op o{};
        o.shape = *keep_within;
        o.op = CONT_OP_INTERSECT;
        ops.push_back(o);
    }
    GEN_RAISE(mat__cop_contourize(ops.data(), (int)ops.size(), NULL, res_p));
    return E_OK;
}

} // namespace

/* mat__clip_grid_boundary
 *     The cells of the grid that cross the boundary of the area poly (a
 *     rectangle, polygon or contour shape), united and cut to the area: one
 *     clip record in a new array (*num_clipped_p 1), or NULL and 0 when no cell
 *     is kept. Returns 0, 270001, 270002, or a raised status. */
int mat__clip_grid_boundary(int ox, int oy, int g, int h, int l, char diamond, const mat_shape_struc *poly,
                            mat_clip_struc **clipped_p, int *num_clipped_p)
{
    GEN_ASSERT(L_PTR(poly), MAT_CLIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(clipped_p), MAT_CLIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_clipped_p), MAT_CLIP_STATUS_ARG);
    *clipped_p = NULL;
    *num_clipped_p = 0;
    mat_cont_struc *area = NULL;
    mat_clip_cells_struc cells{};
    GEN_RAISE(grid_cells(poly, ox, oy, g, h, l, diamond, MAT_CLIP_GRID_BOUNDARY, &area, &cells));
    int st = E_OK;
    if (cells.num > 0) {
        mat_cont_struc *uni = NULL;
        st = unite_cells(&cells, NULL, &uni);
        mat_clip_darray_struc arr{};
        if (st == E_OK)
            st = mat__clip_darray_init(&arr, 100);
        if (st == E_OK) {
            mat_clip_struc rec{};
            rec.parent = 0;
            rec.relation = MAT_CLIP_CUT;
            rec.shape.type = MAT_SHAPE_CONT;
            rec.shape.s.cont = uni;
            st = mat__clip_darray_add(&arr, &rec, 1);
            if (st == E_OK)
                uni = NULL;
        }
        if (st == E_OK)
            st = final_cut(area, -1, MAT_CLIP_INSIDE, &arr);
        if (uni)
            mat__cont_free(uni);
        if (st == E_OK) {
            *clipped_p = arr.s;
            *num_clipped_p = arr.num;
        } else if (arr.s) {
            mat__clip_free_shapes(arr.num, arr.s);
            mat__clip_darray_free(&arr);
        }
    }
    mat__clip_grid_cells_free(&cells);
    mat__cont_free(area);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__clip_grid_cont
 *     The contour of the grid cells that meet the pad (turned into a contour
 *     shape in place), united and cut by keep_within (when given) into
 *     *result_cont, which stays NULL when no cell is kept. */
int mat__clip_grid_cont(int ox, int oy, int g, int h, int l, char diamond, const mat_shape_struc *keep_within,
                        mat_shape_struc *pad, mat_cont_struc **result_cont)
{
    GEN_ASSERT(L_PTR(pad), MAT_CLIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(result_cont), MAT_CLIP_STATUS_ARG);
    *result_cont = NULL;
    GEN_RAISE(mat__cont_shape_make_cont(pad));
    mat_cont_struc *area = NULL;
    mat_clip_cells_struc cells{};
    GEN_RAISE(grid_cells(pad, ox, oy, g, h, l, diamond, MAT_CLIP_GRID_ALL, &area, &cells));
    int st = E_OK;
    if (cells.num > 0)
        st = unite_cells(&cells, keep_within, result_cont);
    mat__clip_grid_cells_free(&cells);
    mat__cont_free(area);
    GEN_RAISE(st);
    return E_OK;
}
