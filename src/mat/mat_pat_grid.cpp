/* mat_pat_grid.cpp
 *     The grid of pattern cells of an island: one grid-aligned rectangle per
 *     polygon with room for a whole pattern box on every side, and the
 *     primary fill of one whole copy on every FREE cell of the island's
 *     bitmap. */
#include "mat.h"

#include <cmath>
#include <cstdlib>

#define TRUE 1
#define FALSE 0
#define P_STR 25001
#define P_ARG 25002

// Frees only the polygons an entry owns, those made by mat__pat_circle_split, then the array. A
// NULL array is accepted.
int mat__pat_r2p_free(mat_pat_r2p_struc *r2p, int num_r2p)
{
    if (!L_PTR(r2p))
        return E_OK;
    for (int i = 0; i < num_r2p; i++)
        if (r2p[i].owns_poly && L_PTR(r2p[i].poly))
            mat__poly_free(r2p[i].poly);
    GEN_FREE(r2p);
    return E_OK;
}

// Builds one rectangle per polygon of cont, the island first and holes after. The array is stored
// in *r2p_p before the later checks, so on failure the caller releases it with mat__pat_r2p_free.
int mat__pat_r2p_build(const mat_cont_struc *cont, const mat_point_struc *origin, int cw, int ch,
                       mat_pat_r2p_struc **r2p_p, int *num_r2p_p)
{
    GEN_ASSERT(L_PTR(cont), P_ARG);
    GEN_ASSERT(L_PTR(r2p_p), P_ARG);
    GEN_ASSERT(L_PTR(num_r2p_p), P_ARG);
    *r2p_p = NULL;
    *num_r2p_p = 0;
    mat_pat_poly_list pl;
    GEN_RAISE(mat__cont_poly_list(cont, &pl.list, &pl.num));
    const mat_cont_poly_ref *list = pl.list;
    const int poly_num = pl.num;
    GEN_ASSERT(poly_num > 0, P_STR);
    mat_pat_r2p_struc *r2p = (mat_pat_r2p_struc *)GEN_CALLOC(poly_num, sizeof(mat_pat_r2p_struc));
    GEN_ASSERT(L_PTR(r2p), P_ARG);
    *r2p_p = r2p;
    *num_r2p_p = poly_num;
    GEN_ASSERT(PAT_W > 0 && PAT_H > 0, P_ARG);
    // clang-format off
    GEN_ASSERT(cw>0&&ch>0, P_STR);
    // clang-format on
    const int64_t sx = cw - (std::llabs((int64_t)origin->x) % cw), sy = ch - (std::llabs((int64_t)origin->y) % ch);
    for (int i = 0; i < poly_num; i++) {
        mat_poly_struc *poly = (mat_poly_struc *)&cont[list[i].rec_ind];
        r2p[i].poly = poly;
        // A polygon made of one curved edge is replaced by the split polygon, which this entry
        // then owns.
        if (C_POLY_NEDGE(poly) == 1 && C_TYPE(&poly[MAT_CONT_POLY_HDR_NUM]) == MAT_CONT_TYPE_CURVE) {
            GEN_RAISE(mat__pat_circle_split(&poly[MAT_CONT_POLY_HDR_NUM], &r2p[i].poly));
            r2p[i].owns_poly = 1;
        }
        const int is_island = list[i].is_island;
        if (i == 0) {
            GEN_ASSERT(is_island==TRUE, P_STR);
        } else {
            GEN_ASSERT(is_island==FALSE, P_STR);
        }
        const mat_limits_struc &l = C_POLY_LIMITS(r2p[i].poly);
        // Starts below the limits by a pattern box plus 2, rounds down to a cell multiple, then
        // shifts by -2-sx. Example: x_min=100, PAT_W=30, cw=10, sx=7 gives x1=68, qx=6, rx=51.
        // Negative exact multiples go one cell further down.
        const int64_t x1 = (int64_t)l.x_min - PAT_W - 2, y1 = (int64_t)l.y_min - PAT_H - 2;
        const int64_t qx = x1 / cw - (x1 < 0 ? 1 : 0), qy = y1 / ch - (y1 < 0 ? 1 : 0);
        const double dw0 = (double)qx * cw - 2 - sx, dh0 = (double)qy * ch - 2 - sy;
        {
            const double dw = dw0, dh = dh0;
            GEN_ASSERT(ABS(dw)<MAXINT, P_ARG);
            GEN_ASSERT(ABS(dh)<MAXINT, P_ARG);
        }
        const int64_t rx = (int64_t)dw0, ry = (int64_t)dh0;
        // The width is a whole number of cells plus 4. Continuing the example with x_max=200:
        // (200-51+59)/10 gives 20 cells, so dw=204 and the rectangle spans 51 to 255.
        const double dw = (double)cw * (((int64_t)l.x_max - rx + 2 * (int64_t)PAT_W - 1) / cw) + 4;
        const double dh = (double)ch * (((int64_t)l.y_max - ry + 2 * (int64_t)PAT_H - 1) / ch) + 4;
        GEN_ASSERT(ABS(dw)<MAXINT, P_ARG);
        GEN_ASSERT(ABS(dh)<MAXINT, P_ARG);
        r2p[i].r = {(int)rx, (int)ry, (int)dw, (int)dh};
        const mat_pat_rect_struc &rr = r2p[i].r;
        if (!(rr.w >= 3 && rr.h >= 3 && std::llabs((int64_t)rr.x) <= 2147483646 &&
              std::llabs((int64_t)rr.y) <= 2147483646 && (int64_t)rr.x + rr.w < MAXINT &&
              (int64_t)rr.y + rr.h < MAXINT)) {
            gen__log_report("INTERNAL", "(RECT_OK(&r2p[i].r)) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
            return P_ARG;
        }
    }
    return E_OK;
}

// Places one whole copy of the pattern's shapes, moved to the cell's lower-left corner, on each
// FREE cell away from the frame. pat_const is not used.
int mat__pat_primary_fill(const mat_pat_struc *pat, const mat_pat_bmp_struc *bmp, const mat_pat_const_struc *pat_const,
                          mat_shape_struc **fill_shape_p, int *num_fill_shape_p)
{
    (void)pat_const;
    GEN_ASSERT(L_PTR(pat)&&pat->n_shapes >0, P_ARG);
    GEN_ASSERT(L_PTR(bmp)&&L_PTR(bmp->bmp), P_ARG);
    GEN_ASSERT(L_PTR(fill_shape_p), P_ARG);
    GEN_ASSERT(L_PTR(num_fill_shape_p), P_ARG);
    *fill_shape_p = NULL;
    *num_fill_shape_p = 0;
    int64_t free_bytes = 0;
    for (int i = 0; i < bmp->bmp_length; i++)
        free_bytes += bmp->bmp[i] != 255;
    // Each byte not equal to 255 counts as up to 8 free pixels: 3 shapes and 5 such bytes give
    // 3*8*5+100=220 slots.
    const int64_t n_alloc = (int64_t)pat->n_shapes * 8 * free_bytes + 100;
    GEN_ASSERT(n_alloc * (int64_t)sizeof(mat_shape_struc) < MAXINT, P_ARG);
    mat_shape_struc *fill_shape = (mat_shape_struc *)GEN_MALLOC(sizeof(mat_shape_struc) * (size_t)n_alloc);
    GEN_ASSERT(L_PTR(fill_shape), P_ARG);
    int c_shape = 0;
    // Ids run up to max_id-1. Rows 1..n_row-2 and columns 1..n_cols-1 are used.
    for (int id = 0; id < bmp->max_id; id++) {
        if (mat__pat_bmp_get(id, bmp) != BMP_PIXEL_FREE)
            continue;
        int row = 0, col = 0;
        mat__pat_bmp_row_col(bmp, id, &row, &col);
        if (row < 1 || row > bmp->n_row - 2 || col < 1 || col > bmp->n_cols - 1)
            continue;
        mat_pat_rect_struc r;
        GEN_RAISE(mat__pat_bmp_rect(bmp, id, &r));
        for (int k = 0; k < pat->n_shapes; k++) {
            if (!(c_shape < n_alloc)) {
                *fill_shape_p = fill_shape;
                *num_fill_shape_p = c_shape;
                GEN_ASSERT(c_shape < n_alloc, P_ARG);
            }
            const int st = mat__pat_shape_move(&pat->shapes[k], r.x, r.y, &fill_shape[c_shape]);
            // On failure the partial array and its count are handed back so the caller can release
            // them.
            if (st != E_OK) {
                *fill_shape_p = fill_shape;
                *num_fill_shape_p = c_shape;
                GEN_TRACE();
                return P_ARG;
            }
            c_shape++;
        }
    }
    // With no free cell, the array is freed and the outputs stay NULL and 0.
    if (c_shape == 0) {
        GEN_FREE(fill_shape);
        return E_OK;
    }
    // Shrinks the array to the used count; if that fails, the larger block is kept.
    mat_shape_struc *s = (mat_shape_struc *)GEN_REALLOC(fill_shape, sizeof(mat_shape_struc) * (size_t)c_shape);
    if (L_PTR(s))
        fill_shape = s;
    *fill_shape_p = fill_shape;
    *num_fill_shape_p = c_shape;
    return E_OK;
}
