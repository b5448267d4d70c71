/* mat_pat.cpp
 *     The working pattern of the pattern fill: its box, the tiling into a
 *     super-cell, moving shapes and freeing a pattern's shapes. The working
 *     pattern owns its shapes and contours; the caller's pattern is never
 *     changed. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#define P_ARG 25002

int mat__pat_shape_move(const mat_shape_struc *src, int x, int y, mat_shape_struc *dst)
{
    mat_shape_struc s = *src;
    switch (src->type) {
    case MAT_SHAPE_LINE:
        s.s.line.seg.ps.x += x;
        s.s.line.seg.ps.y += y;
        s.s.line.seg.pe.x += x;
        s.s.line.seg.pe.y += y;
        break;
    case MAT_SHAPE_CIRCLE:
        s.s.circle.pc.x += x;
        s.s.circle.pc.y += y;
        break;
    case MAT_SHAPE_SQUARE:
        s.s.square.pc.x += x;
        s.s.square.pc.y += y;
        break;
    case MAT_SHAPE_RECT:
        s.s.rect.pll.x += x;
        s.s.rect.pll.y += y;
        break;
    case MAT_SHAPE_CONT: {
        mat_cont_struc *c = NULL;
        GEN_RAISE(mat__cont_dup(src->s.cont, &c, __FILE__, __LINE__));
        mat_trans_struc t{};
        t.offset = {x, y};
        const int st = mat__cont_trans(c, &t);
        if (st != E_OK) {
            mat__cont_free(c);
            GEN_RAISE(st);
        }
        s.s.cont = c;
        break;
    }
    default:
        // clang-format off
        GEN_ASSERT(1==0, P_ARG);
        // clang-format on
    }
    *dst = s;
    return E_OK;
}

int mat__pat_shapes_move(mat_shape_struc *shapes, int n, int x, int y)
{
    for (int i = 0; i < n; i++) {
        mat_shape_struc moved{};
        GEN_RAISE(mat__pat_shape_move(&shapes[i], x, y, &moved));
        if (shapes[i].type == MAT_SHAPE_CONT)
            mat__cont_free(shapes[i].s.cont);
        shapes[i] = moved;
    }
    return E_OK;
}

int mat__pat_shapes_free(mat_shape_struc *shapes, int n)
{
    if (!L_PTR(shapes))
        return E_OK;
    for (int i = 0; i < n; i++)
        if (shapes[i].type == MAT_SHAPE_CONT && L_PTR(shapes[i].s.cont))
            mat__cont_free(shapes[i].s.cont);
    GEN_FREE(shapes);
    return E_OK;
}

int mat__pat_free(mat_pat_struc *pat)
{
    GEN_ASSERT(L_PTR(pat), P_ARG);
    mat__pat_shapes_free(pat->shapes, pat->n_shapes);
    pat->shapes = NULL;
    pat->n_shapes = 0;
    return E_OK;
}

/* A copy of a pattern that owns its shapes. */
static int pat_copy(const mat_pat_struc *pat, mat_pat_struc *dpat_c)
{
    *dpat_c = *pat;
    dpat_c->shapes = (mat_shape_struc *)GEN_CALLOC(pat->n_shapes, sizeof(mat_shape_struc));
    GEN_ASSERT(L_PTR(dpat_c->shapes), P_ARG);
    for (int i = 0; i < pat->n_shapes; i++) {
        const int st = mat__pat_shape_move(&pat->shapes[i], 0, 0, &dpat_c->shapes[i]);
        if (st != E_OK) {
            dpat_c->n_shapes = i;
            mat__pat_free(dpat_c);
            GEN_RAISE(st);
        }
    }
    return E_OK;
}

int mat__pat_extent(const mat_pat_struc *pat, mat_point_struc *ll_p)
{
    GEN_ASSERT(L_PTR(pat)&&pat->n_shapes >0, P_ARG);
    int64_t hw = 0, hh = 0, rcx = 0, rcy = 0, xmin = 0, ymin = 0;
    for (int i = 0; i < pat->n_shapes; i++) {
        const mat_shape_struc &s = pat->shapes[i];
        int64_t cx = 0, cy = 0, hx = 0, hy = 0;
        switch (s.type) {
        case MAT_SHAPE_LINE: {
            const int64_t r = MAT_W_R(s.s.line.w);
            cx = ((int64_t)s.s.line.seg.ps.x + s.s.line.seg.pe.x) / 2;
            cy = ((int64_t)s.s.line.seg.ps.y + s.s.line.seg.pe.y) / 2;
            hx = std::llabs(s.s.line.seg.ps.x - cx) + r;
            hy = std::llabs(s.s.line.seg.ps.y - cy) + r;
            break;
        }
        case MAT_SHAPE_CIRCLE:
            cx = s.s.circle.pc.x;
            cy = s.s.circle.pc.y;
            hx = hy = s.s.circle.r;
            break;
        case MAT_SHAPE_SQUARE:
            cx = s.s.square.pc.x;
            cy = s.s.square.pc.y;
            hx = hy = s.s.square.r;
            break;
        case MAT_SHAPE_RECT:
            hx = s.s.rect.w / 2;
            hy = s.s.rect.h / 2;
            cx = s.s.rect.pll.x + hx;
            cy = s.s.rect.pll.y + hy;
            break;
        case MAT_SHAPE_CONT: {
            mat_limits_struc l;
            GEN_RAISE(mat__cont_limits(s.s.cont, &l));
            cx = ((int64_t)l.x_min + l.x_max) / 2;
            cy = ((int64_t)l.y_min + l.y_max) / 2;
            hx = ((int64_t)l.x_max - l.x_min) / 2;
            hy = ((int64_t)l.y_max - l.y_min) / 2;
            break;
        }
        default:
            // clang-format off
            GEN_ASSERT(1==0, P_ARG);
            // clang-format on
        }
        if (i == 0) {
            rcx = cx;
            rcy = cy;
        }
        const int64_t xmax = std::max(cx + hx, rcx + hw), ymax = std::max(cy + hy, rcy + hh);
        xmin = std::min(cx - hx, rcx - hw);
        ymin = std::min(cy - hy, rcy - hh);
        GEN_ASSERT((ABS(xmax) < MAXINT/2) && (ABS(ymax) < MAXINT/2) && (ABS(xmin) < MAXINT/2) && (ABS(ymin) < MAXINT/2), P_ARG);
        rcx = (xmin + xmax) / 2;
        rcy = (ymin + ymax) / 2;
        hw = xmax - rcx;
        hh = ymax - rcy;
    }
    PAT_W = (int)(2 * hw);
    PAT_H = (int)(2 * hh);
    if (ll_p != NULL)
        *ll_p = {(int)xmin, (int)ymin};
    return E_OK;
}

int mat__pat_tile(const mat_pat_struc *pat, mat_pat_struc *new_pat)
{
    auto copies = [](int size, int d) {
        int64_t k = (int64_t)std::ceil((double)size / d);
        if (k < 0 || d >= 71582788)
            k = 0;
        return k + 1;
    };
    const int64_t kx = copies(PAT_W, pat->dx), ky = copies(PAT_H, pat->dy);
    const int64_t n = kx * ky * pat->n_shapes;
    GEN_ASSERT(n * (int64_t)sizeof(mat_shape_struc) < MAXINT && kx * pat->dx < MAXINT && ky * pat->dy < MAXINT, P_ARG);
    mat_pat_struc np{};
    np.shapes = (mat_shape_struc *)GEN_CALLOC((int)n, sizeof(mat_shape_struc));
    GEN_ASSERT(L_PTR(np.shapes), P_ARG);
    for (int64_t i = 0; i < kx; i++)
        for (int64_t j = 0; j < ky; j++)
            for (int k = 0; k < pat->n_shapes; k++) {
                const int st = mat__pat_shape_move(&pat->shapes[k], (int)(i * pat->dx), (int)(j * pat->dy),
                                                   &np.shapes[np.n_shapes]);
                if (st != E_OK) {
                    mat__pat_free(&np);
                    GEN_RAISE(st);
                }
                np.n_shapes++;
            }
    np.dx = (int)(kx * pat->dx);
    np.dy = (int)(ky * pat->dy);
    *new_pat = np;
    return E_OK;
}

int mat__pat_normalize(const mat_cont_struc *cont, const mat_pat_struc *pat, int tile, mat_pat_struc *dpat)
{
    mat_limits_struc limits;
    GEN_RAISE(mat__cont_limits(cont, &limits));
    GEN_ASSERT(limits.x_max-limits.x_min>0 && limits.y_max-limits.y_min>0, P_ARG);
    mat_pat_struc dpat_c{};
    GEN_RAISE(pat_copy(pat, &dpat_c));
    const double w = (double)limits.x_max - limits.x_min, h = (double)limits.y_max - limits.y_min;
    for (int rep = 0; tile && rep < 10; rep++) {
        const double r = std::min(dpat_c.dx / w, dpat_c.dy / h);
        if (r >= 0.012 || dpat_c.n_shapes >= 15)
            break;
        mat_pat_struc t{};
        int st = mat__pat_tile(&dpat_c, &t);
        mat__pat_free(&dpat_c);
        GEN_RAISE(st);
        dpat_c = t;
        st = mat__pat_extent(&dpat_c, NULL);
        if (st != E_OK) {
            mat__pat_free(&dpat_c);
            GEN_RAISE(st);
        }
    }
    *dpat = dpat_c;
    return E_OK;
}
