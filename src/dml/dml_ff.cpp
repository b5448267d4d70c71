/* dml_ff.cpp
 *     The fast-find grid of a layer: a box cut into 32 buckets per axis, the
 *     bucket masks of a box, and the buckets a box covers completely. */
#include "dml.h"

#include <climits>
#include <cmath>

#define FF_MARGIN 20807680LL     /* 2,048 mils around a box */
#define FF_MIN_EXTENT 166461440LL /* 16,384 mils, the least width of a grid */
#define FF_MIN_BUCKET 5201920LL  /* 512 mils, the least bucket estimate */

/* The default grid: used without a profile and for an empty box. */
static int dml_ff_default(mat_limits_struc *ff_limits, int32_t *x_ffb, int32_t *y_ffb)
{
    *ff_limits = {0, 0, (int32_t)FF_MIN_EXTENT, (int32_t)FF_MIN_EXTENT};
    GEN_RAISE(dml__ff_calc_shifts(ff_limits, x_ffb, y_ffb));
    return E_OK;
}

/* dml__ff_grp_limits
 *     The grid of a step, symbol or footprint from its profile; the default
 *     grid (0, 0)-(16,384 mils) when the profile is empty.
 * Returns 0, 41001 on a bad argument, or the profile lookup's status. */
int dml__ff_grp_limits(int stpid, mat_limits_struc *ff_limits, int32_t *x_ffb, int32_t *y_ffb)
{
    GEN_ASSERT(IS_GRP (stpid) && L_PTR (ff_limits), DML_FF_STATUS_ARG);
    mat_limits_struc prf;
    GEN_RAISE(dml__stp_prf_limits(stpid, &prf));
    if (prf.x_min < prf.x_max && prf.y_min < prf.y_max) {
        GEN_RAISE(dml__ff_calc_limits(-1, &prf, ff_limits, x_ffb, y_ffb));
        return E_OK;
    }
    GEN_RAISE(dml_ff_default(ff_limits, x_ffb, y_ffb));
    return E_OK;
}

/* Widens one axis to the least extent. */
static void dml_ff_widen(long long *lo, long long *hi)
{
    long long missing = FF_MIN_EXTENT - (*hi - *lo);
    if (missing <= 0)
        return;
    if (*lo > 0) {
        long long down = std::min(missing, *lo);
        *lo -= down;
        missing -= down;
    }
    *hi += missing;
}

static int32_t dml_ff_clamp(long long v)
{
    return (int32_t)std::max((long long)INT_MIN, std::min((long long)INT_MAX, v));
}

/* dml__ff_calc_limits
 *     The grid of a layer from its limits box joined, unless stpid is -1,
 *     with its step's profile: widened by 2,048 mils and to at least 16,384
 *     mils per axis. An empty layer box without a profile gets the default
 *     grid.
 * Returns 0, 41001 on a bad argument, or the profile lookup's status. */
int dml__ff_calc_limits(int stpid, const mat_limits_struc *lyr_limits, mat_limits_struc *ff_limits, int32_t *x_ffb,
                        int32_t *y_ffb)
{
    GEN_ASSERT(L_PTR (lyr_limits) && L_PTR (ff_limits), DML_FF_STATUS_ARG);
    mat_limits_struc box = *lyr_limits;
    bool empty = box.x_min > box.x_max || box.y_min > box.y_max;
    if (stpid != -1 && IS_GRP(stpid)) {
        mat_limits_struc prf;
        GEN_RAISE(dml__stp_prf_limits(stpid, &prf));
        if (prf.x_min <= prf.x_max && prf.y_min <= prf.y_max) {
            if (empty)
                box = prf;
            else
                GEN_RAISE(mat__trans_limits_union(&prf, &box));
            empty = false;
        }
    }
    if (empty) {
        GEN_ASSERT(L_PTR (x_ffb) && L_PTR (y_ffb), DML_FF_STATUS_ARG);
        GEN_RAISE(dml_ff_default(ff_limits, x_ffb, y_ffb));
        return E_OK;
    }
    long long x0 = (long long)box.x_min - FF_MARGIN, y0 = (long long)box.y_min - FF_MARGIN;
    long long x1 = (long long)box.x_max + FF_MARGIN, y1 = (long long)box.y_max + FF_MARGIN;
    dml_ff_widen(&x0, &x1);
    dml_ff_widen(&y0, &y1);
    *ff_limits = {dml_ff_clamp(x0), dml_ff_clamp(y0), dml_ff_clamp(x1), dml_ff_clamp(y1)};
    GEN_RAISE(dml__ff_calc_shifts(ff_limits, x_ffb, y_ffb));
    return E_OK;
}

/* The number of bits needed to write v. */
static int32_t dml_ff_shift(long long extent)
{
    long long v = std::max(extent / 32, FF_MIN_BUCKET);
    int32_t bits = 0;
    while (v > 0) {
        bits++;
        v >>= 1;
    }
    return bits;
}

/* dml__ff_calc_shifts
 *     The bucket shifts of a grid box: 32 buckets of 2^shift units span each
 *     axis. Returns 0 or 41001. */
int dml__ff_calc_shifts(const mat_limits_struc *ff_limits, int32_t *x_ffb, int32_t *y_ffb)
{
    GEN_ASSERT(L_PTR (ff_limits) && L_PTR (x_ffb) && L_PTR (y_ffb), DML_FF_STATUS_ARG);
    long long dx = (long long)ff_limits->x_max - ff_limits->x_min;
    long long dy = (long long)ff_limits->y_max - ff_limits->y_min;
    GEN_ASSERT(dx >= 0 && dy >= 0, DML_FF_STATUS_ARG);
    *x_ffb = dml_ff_shift(dx);
    *y_ffb = dml_ff_shift(dy);
    return E_OK;
}

/* dml__ff_box_bits
 *     The bucket masks of a box in a grid: bit i set for every bucket the box
 *     overlaps; a box before the grid gets bit 0, one beyond it every bit up
 *     to 31. Returns 0 or 41001. */
int dml__ff_box_bits(const mat_limits_struc *box, const mat_limits_struc *ff_limits, int x_ffb, int y_ffb,
                     uint32_t *x_mask_p, uint32_t *y_mask_p)
{
    GEN_ASSERT(L_PTR (box) && L_PTR (ff_limits) && L_PTR (x_mask_p) && L_PTR (y_mask_p), DML_FF_STATUS_ARG);
    *x_mask_p = dml__ff_span_bits(box->x_min, box->x_max, ff_limits->x_min, x_ffb);
    *y_mask_p = dml__ff_span_bits(box->y_min, box->y_max, ff_limits->y_min, y_ffb);
    return E_OK;
}

/* dml__ff_inner_bits
 *     The buckets inside the runs of two masks, without the run ends.
 * Returns 0 or 41001. */
int dml__ff_inner_bits(uint32_t x_mask, uint32_t y_mask, uint32_t *x_inner_p, uint32_t *y_inner_p)
{
    GEN_ASSERT(L_PTR (x_inner_p) && L_PTR (y_inner_p), DML_FF_STATUS_ARG);
    *x_inner_p = x_mask & (x_mask << 1) & (x_mask >> 1);
    *y_inner_p = y_mask & (y_mask << 1) & (y_mask >> 1);
    return E_OK;
}
