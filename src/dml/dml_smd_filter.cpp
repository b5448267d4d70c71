/* dml_smd_filter.cpp
 *     SMD construction, stroke filter: before whole nets are searched for
 *     painted pads, surfaces, texts, features outside the clip box or off the
 *     reference layer, and thin round strokes that stand isolated or run too
 *     long are set aside; so, repeatedly, are thin strokes whose recorded
 *     neighbours have all been set aside. Negative features always stay. */
#include "dml_smd_build.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Lower bound for the tolerance used in probe geometry: t in dml__smd_stroke_probe is the larger
// of tol and this value.
#define SMD_HALF_MIL 5080
// Added to a stroke's half width to give r, the half length of the middle and inner probes.
#define SMD_QUARTER_MIL 2540

// Scratch index list shared by every probe query in this file. It is readied again before each
// query, so each query's hits replace the previous query's hits.
static ind_str g_probe_list;

/* Room for one more pair record: doubling within [1000, old + 1,000,000]. */
static int dml_smd_pair_room(dml_smd_pair_array_struc *pa)
{
    // num is the next free slot, so a free slot exists while num is below alloc.
    if (pa->num < pa->alloc)
        return E_OK;
    // Growth step: 1000 while alloc is below 1000, otherwise alloc itself (doubling), capped at
    // 1000000. For example alloc 0 grows to 1000, 1500 grows to 3000, and 2,000,000 grows to
    // 3,000,000.
    int more = pa->alloc < 1000 ? 1000 : pa->alloc > 1000000 ? 1000000 : pa->alloc;
    dml_smd_pair_struc *_new_buf =
        (dml_smd_pair_struc *)GEN_REALLOC(pa->pairs, (size_t)(pa->alloc + more) * sizeof(*_new_buf));
    // The assertion leaves before pa is written, so on failure pa still describes its old buffer
    // and count.
    GEN_ASSERT(L_PTR(_new_buf), DML_SMD_STATUS_ALLOC);
    pa->pairs = _new_buf;
    pa->alloc += more;
    return E_OK;
}

// Rounding is symmetric about zero, so the offsets for opposite directions have equal magnitude
// and both ends of a diagonal stroke get mirrored probes.
static int64_t dml_smd_round(double v)
{
    return (int64_t)std::llround(v); /* half away from zero */
}

/* One probe: a segment across the stroke. */
struct dml_smd_probe {
    // Probe ends are narrowed to int32 from the int64 arithmetic that builds them.
    int32_t x1, y1, x2, y2;
};

/* The three or five probes of a stroke (r, u, h as the probe rules give). */
static int dml_smd_probes(const dml_f_struc *f, int64_t r, int64_t u, int64_t h, double len, dml_smd_probe *p)
{
    int64_t xs = f->f.line.xs, ys = f->f.line.ys, xe = f->f.line.xe, ye = f->f.line.ye;
    // The order of p is fixed: 0 is the middle probe, 1 and 2 sit u beyond each end with half
    // length h, and 3 and 4 sit r inside each end with half length r. A stroke no longer than r
    // gets only the first three, so callers can treat indices 1 and 2 as the end probes.
    int n = r < len ? 5 : 3;
    // Axis-aligned strokes, including zero-length ones (xs == xe), use integer steps. Because of
    // this, the diagonal branch below never divides by a zero len.
    if (ys == ye || xs == xe) {
        bool horiz = ys == ye;
        // a and b are the low and high extent along the stroke's axis, and c is the fixed cross
        // coordinate.
        int64_t a = horiz ? std::min(xs, xe) : std::min(ys, ye), b = horiz ? std::max(xs, xe) : std::max(ys, ye);
        int64_t c = horiz ? ys : xs, mid = horiz ? (xs + xe) / 2 : (ys + ye) / 2;
        // Example: a horizontal stroke from x 0 to 100000 at y 0 with r 10000, u 5000, h 8660
        // gives probes at x 50000 (y ±10000), -5000 and 105000 (y ±8660), and 10000 and 90000 (y
        // ±10000).
        int64_t at[5] = {mid, a - u, b + u, a + r, b - r}, half[5] = {r, h, h, r, r};
        // Only the first n entries are written. Entries 3 and 4 are left untouched for short
        // strokes.
        for (int i = 0; i < n; i++) {
            if (horiz)
                p[i] = {(int32_t)at[i], (int32_t)(c - half[i]), (int32_t)at[i], (int32_t)(c + half[i])};
            else
                p[i] = {(int32_t)(c - half[i]), (int32_t)at[i], (int32_t)(c + half[i]), (int32_t)at[i]};
        }
        return n;
    }
    // (ux, uy) is the unit direction from start to end.
    double dx = (double)(xe - xs), dy = (double)(ye - ys);
    double ux = dx / len, uy = dy / len;
    // The midpoint is start plus half the delta, truncated toward zero.
    int64_t mx = xs + (int64_t)(dx / 2), my = ys + (int64_t)(dy / 2);
    int64_t cx[5] = {mx, xs - dml_smd_round(u * ux), xe + dml_smd_round(u * ux), xs + dml_smd_round(r * ux),
                     xe - dml_smd_round(r * ux)};
    int64_t cy[5] = {my, ys - dml_smd_round(u * uy), ye + dml_smd_round(u * uy), ys + dml_smd_round(r * uy),
                     ye - dml_smd_round(r * uy)};
    int64_t half[5] = {r, h, h, r, r};
    for (int i = 0; i < n; i++) {
        // (uy, -ux) is the direction rotated a quarter turn, so each probe crosses the stroke at
        // right angles, centred on (cx, cy) with the given half length.
        int64_t ox = dml_smd_round(half[i] * uy), oy = dml_smd_round(-half[i] * ux);
        p[i] = {(int32_t)(cx[i] - ox), (int32_t)(cy[i] - oy), (int32_t)(cx[i] + ox), (int32_t)(cy[i] + oy)};
    }
    return n;
}

/* Whether the item's shape meets the point. */
static int dml_smd_meets_point(int fcb, int item, int32_t x, int32_t y, bool *meets_p)
{
    mat_shape_struc s, pt;
    std::memset(&s, 0, sizeof(s));
    std::memset(&pt, 0, sizeof(pt));
    GEN_RAISE(dml_smd_fc_all.get_shape(fcb, item, &s));
    pt.type = MAT_SHAPE_POINT;
    pt.s.point = {x, y};
    mat_dist_struc d;
    std::memset(&d, 0, sizeof(d));
    GEN_RAISE(mat__dist_shapes(&pt, &s, &d, DIST_MODE_INT_ONLY));
    *meets_p = d.intersect != 0;
    return E_OK;
}

/* dml__smd_stroke_probe
 *     A thin round stroke is set aside when a probe across it meets nothing
 *     else, or its neighbours on a probe do not reach the probe's ends; one
 *     in a dense area (15 or more items on both end probes) stays. */
int dml__smd_stroke_probe(const dml_f_struc *f, int nf, int fcb, int min_size, int max_size, int tol,
                          const char *vdelete_array, int vdelete_count, dml_smd_pair_array_struc *pair_array,
                          int *set_aside_p)
{
    // nf is not checked here. It only has to match the nf the list records for the stroke's own
    // items.
    GEN_ASSERT(L_PTR(f) && L_PTR(set_aside_p) && L_PTR(pair_array) && L_PTR(vdelete_array), DML_SMD_STATUS_ARG);
    *set_aside_p = 0;
    // Only line features are accepted, and anything else is an argument error.
    GEN_ASSERT(F_TYPE(f) == DML_F_TYPE_LINE, DML_SMD_STATUS_ARG);
    // Strokes with non-round symbols are never set aside by this test.
    if (F_SYM_TYPE(f) != DML_F_SYM_ROUND)
        return E_OK;
    // The width is the symbol size rounded down to even: sym 7 gives hw 3 and w 6.
    int64_t hw = f->sym / 2, w = 2 * hw;
    // A stroke wider than max_size is set aside without probing.
    if (w > max_size) {
        *set_aside_p = 1;
        return E_OK;
    }
    // A stroke at least min_size wide is kept, so only thin strokes are probed.
    if (w >= min_size)
        return E_OK;
    // len is the centre-line length from start to end.
    double len = std::hypot((double)f->f.line.xe - f->f.line.xs, (double)f->f.line.ye - f->f.line.ys);
    // Width plus length over max_size sets the stroke aside. Example: max_size 50000, w 4000 and
    // len 47000 give 51000, which is over the limit.
    if ((double)w + len > max_size) {
        *set_aside_p = 1;
        return E_OK;
    }
    // r is the probe half length. t is the tolerance, floored at SMD_HALF_MIL.
    int64_t r = hw + SMD_QUARTER_MIL, t = tol > SMD_HALF_MIL ? tol : SMD_HALF_MIL;
    // u is how far the end probes sit beyond each endpoint, clamped at zero when t exceeds r.
    int64_t u = r - t > 0 ? r - t : 0;
    // h makes each end probe a chord of the circle of radius r around the endpoint. Example: hw
    // 7500 gives r 10040, and tol 3000 gives t 5080, so u is 4960 and h is the truncated square
    // root of 76,200,000, which is 8729. When u is 0, h equals r.
    int64_t h = (int64_t)std::sqrt((double)(r * r - u * u));
    dml_smd_probe probes[5];
    int n = dml_smd_probes(f, r, u, h, len, probes);

    // Counts end probes (indices 1 and 2) that each cross 15 or more items.
    int dense = 0;
    for (int k = 0; k < n; k++) {
        // The list is readied before every probe so each count covers one probe only.
        GEN_RAISE(dml__smd_scratch_ready(&g_probe_list));
        dml_fcg_query q;
        std::memset(&q, 0, sizeof(q));
        q.mode = DML_SMD_QUERY_SEGMENT;
        q.limits = {probes[k].x1, probes[k].y1, probes[k].x2, probes[k].y2};
        GEN_RAISE(dml_smd_fc_all.filter(fcb, &q, &g_probe_list));
        // The stroke's own items can be among the hits (they are skipped below by nf_touch == nf),
        // so one hit or none means nothing else crosses this probe.
        int cnt = g_probe_list.num_ind;
        // Returning here skips the remaining probes, but any records already appended for earlier
        // probes stay in pair_array.
        if (cnt <= 1) {
            *set_aside_p = 1;
            return E_OK;
        }
        // Two to four hits are examined one by one. Five to fourteen hits, or fifteen or more on
        // probes 0, 3 or 4, accept the probe without a record.
        if (cnt <= 4) {
            dml_smd_pair_struc rec;
            rec.nf = nf;
            int nt = 0;
            for (int i = 0; i < cnt; i++) {
                int item = g_probe_list.ind[i], net = -1, nf_touch = -1, flag = 0;
                GEN_RAISE(dml_smd_fc_all.get_info(fcb, item, &net, &nf_touch, &flag));
                // Items belonging to the stroke itself are not neighbours.
                if (nf_touch == nf)
                    continue;
                // Every neighbour index must fall inside the set-aside table.
                GEN_ASSERT(IS_BOUNDED(nf_touch, vdelete_count), DML_SMD_STATUS_ARG);
                // Only features set aside earlier in the first pass are seen as gone here. Those
                // set aside later are caught by dml_smd_propagate.
                if (vdelete_array[nf_touch])
                    continue;
                bool meets = false;
                // A neighbour counts only if its shape covers one of the probe's two ends.
                GEN_RAISE(dml_smd_meets_point(fcb, item, probes[k].x1, probes[k].y1, &meets));
                if (!meets)
                    GEN_RAISE(dml_smd_meets_point(fcb, item, probes[k].x2, probes[k].y2, &meets));
                if (!meets)
                    continue;
                // At most four neighbours fit. This holds because cnt is at most 4 here.
                GEN_ASSERT(nt < (int)(sizeof(rec.nf_touch) / sizeof(rec.nf_touch[0])), DML_SMD_STATUS_ARG);
                rec.nf_touch[nt++] = nf_touch;
            }
            // Unused slots get -1, which dml_smd_propagate skips.
            if (nt) {
                for (int i = nt; i < 4; i++)
                    rec.nf_touch[i] = -1;
                GEN_RAISE(dml_smd_pair_room(pair_array));
                // There is one record per probe that has live neighbours, so a stroke can own up
                // to five consecutive records.
                pair_array->pairs[pair_array->num++] = rec;
            } else {
                *set_aside_p = 1;
            }
        } else if (cnt >= 15 && (k == 1 || k == 2)) {
            if (++dense == 2) {
                *set_aside_p = 0;
                return E_OK;
            }
        }
    }
    return E_OK;
}

/* Sets aside strokes whose recorded neighbours on one probe are all set
 * aside, until a pass sets nothing aside. */
static int dml_smd_propagate(const dml_smd_pair_array_struc *pa, char *vdelete_array, int vdelete_count, int *num_p)
{
    // Passes repeat until one sets nothing aside, since each aside can complete other records.
    for (bool more = true; more;) {
        more = false;
        for (int i = 0; i < pa->num; i++) {
            const dml_smd_pair_struc &p = pa->pairs[i];
            GEN_ASSERT(IS_BOUNDED(p.nf, vdelete_count), DML_SMD_STATUS_ARG);
            // A record is skipped once its owner is set aside.
            if (vdelete_array[p.nf])
                continue;
            // A stroke is set aside as soon as any one of its records has every neighbour set
            // aside. For example, a stroke with records {B} and {C} goes once B is set aside, even
            // while C is still live. Records from dml__smd_stroke_probe always name at least one
            // neighbour.
            bool all = true;
            for (int32_t nf_touch : p.nf_touch) {
                if (nf_touch == -1)
                    continue;
                GEN_ASSERT(IS_BOUNDED(nf_touch, vdelete_count), DML_SMD_STATUS_ARG);
                all = all && vdelete_array[nf_touch];
            }
            if (!all)
                continue;
            vdelete_array[p.nf] = 1;
            ++*num_p;
            // This aside may complete records already passed in this pass, so another pass is
            // needed.
            more = true;
            // The owner's other records are adjacent, because one probe call appends them all, and
            // they would only be skipped at the owner check above.
            while (i + 1 < pa->num && pa->pairs[i + 1].nf == p.nf)
                i++;
        }
    }
    return E_OK;
}

/* Whether one feature is set aside in the first pass. */
static int dml_smd_filter_one(int lyr, int fcb, int ref, const mat_limits_struc *clip, int min_size, int max_size,
                              int tol, const dml_f_struc *f, int nf, const char *vdelete_array, int vdelete_count,
                              dml_smd_pair_array_struc *pa, bool *aside_p)
{
    (void)lyr;
    *aside_p = false;
    // Features other than lines, pads and arcs are set aside at once.
    int type = F_TYPE(f);
    if (type != DML_F_TYPE_LINE && type != DML_F_TYPE_PAD && type != DML_F_TYPE_ARC) {
        *aside_p = true;
        return E_OK;
    }
    mat_limits_struc lim;
    // A feature whose box does not overlap the clip box is set aside. Touching edges count as an
    // overlap.
    GEN_RAISE(dml__f_limits(f, &lim));
    if (clip && !(lim.x_min <= clip->x_max && clip->x_min <= lim.x_max && lim.y_min <= clip->y_max &&
                  clip->y_min <= lim.y_max)) {
        *aside_p = true;
        return E_OK;
    }
    // Only lines are probed, and only those not already entered in the used table. Used lines and
    // all pads and arcs pass to the reference test.
    if (type == DML_F_TYPE_LINE) {
        int used = 0, aside = 0;
        GEN_RAISE(dml__smd_used_test(nf, &used));
        if (!used)
            GEN_RAISE(dml__smd_stroke_probe(f, nf, fcb, min_size, max_size, tol, vdelete_array, vdelete_count, pa,
                                            &aside));
        if (aside) {
            *aside_p = true;
            return E_OK;
        }
    }
    // With a reference layer, special symbols are set aside. Other features stay only if their
    // shape is found on that layer.
    if (ref >= 0) {
        if (F_SYM_TYPE(f) == DML_F_SYM_SPECIAL) {
            *aside_p = true;
            return E_OK;
        }
        mat_shape_struc s;
        std::memset(&s, 0, sizeof(s));
        GEN_RAISE(dml__f_to_shape(f, 0, &s));
        int found = 0;
        GEN_RAISE(dml__smd_shape_on_layer(&s, ref, nullptr, &found));
        *aside_p = !found;
    }
    return E_OK;
}

// Runs the first pass over the layer's features, then propagates asides through the recorded
// pairs.
static int dml_smd_filter_do(int lyr, int fcb, int ref, const mat_limits_struc *clip, int min_size, int max_size,
                             int tol, char *vdelete_array, int vdelete_count, int *num_p,
                             dml_smd_pair_array_struc *pa)
{
    // passed counts the features visited, for progress every 1000 features.
    int stop = 0, cnum = 0, nf = -1, passed = 0;
    progress_step_open("Filter...", 1, 1, __FILE__, __LINE__, &stop);
    progress_open_frame("Filter(1)...", vdelete_count > 0 ? vdelete_count : 1, __FILE__, __LINE__, &stop);
    int st = E_OK;
    // The loop stops at the first failing status. dml__f_next_ind advances cnum and yields each
    // feature index in nf.
    while (st == E_OK && dml__f_next_ind(lyr, 0, &cnum, nullptr, &nf)) {
        // Every 1000 features the progress advances by 1000 and the stop flag is read. A stop ends
        // the pass with DML_SMD_STATUS_CANCEL.
        if (++passed % 1000 == 0) {
            progress_step_open("Filter(1)...", 1000, 1, __FILE__, __LINE__, &stop);
            progress_step_close("Filter(1)...", 0, __FILE__, __LINE__, &stop);
            if (stop) {
                st = DML_SMD_STATUS_CANCEL;
                break;
            }
        }
        dml_f_struc f;
        if ((st = dml__f_get(lyr, nf, &f, __FILE__, __LINE__)) != E_OK)
            break;
        // Negative features are released and keep 0 in the table, so they are never set aside.
        if (F_POLARITY(&f)) { /* negative */
            dml__f_arr_free(&f, 1);
            continue;
        }
        // The feature is released before the range check, since when the check fails the loop does
        // not reach the release below.
        if (!IS_BOUNDED(nf, vdelete_count)) {
            dml__f_arr_free(&f, 1);
            GEN_ASSERT(IS_BOUNDED(nf, vdelete_count), DML_SMD_STATUS_ARG);
        }
        bool aside = false;
        // The feature is released whatever status the decision returns.
        st = dml_smd_filter_one(lyr, fcb, ref, clip, min_size, max_size, tol, &f, nf, vdelete_array, vdelete_count,
                                pa, &aside);
        dml__f_arr_free(&f, 1);
        // A feature is marked and counted only when its decision succeeded.
        if (st == E_OK && aside) {
            vdelete_array[nf] = 1;
            ++*num_p;
        }
    }
    // The progress frames are closed whether the pass finished, failed or was cancelled.
    progress_frame_close("Filter(1)...", __FILE__, __LINE__, nullptr);
    progress_step_close("Filter...", 0, __FILE__, __LINE__, &stop);
    // Propagation runs only after a complete pass, because the records refer to features whose
    // first-pass status must be settled.
    if (st == E_OK)
        st = dml_smd_propagate(pa, vdelete_array, vdelete_count, num_p);
    return st;
}

/* dml__smd_filter
 *     Sets aside (1 in vdelete_array) what cannot paint a pad; *num_p the
 *     number set aside. */
int dml__smd_filter(int lyr, int fcb, int ref, const mat_limits_struc *clip, int min_size, int max_size, int tol,
                    char *vdelete_array, int vdelete_count, int *num_p)
{
    // Both output pointers are required. Results are written only through vdelete_array and
    // *num_p.
    GEN_ASSERT(L_PTR(vdelete_array) && L_PTR(num_p), DML_SMD_STATUS_ARG);
    *num_p = 0;
    int f_count = 0;
    GEN_RAISE(dml__f_num_f(lyr, &f_count));
    // The table must have exactly one entry per feature index on the layer.
    GEN_ASSERT(f_count == vdelete_count, DML_SMD_STATUS_ARG);
    // Zeroing first means every feature not set aside, negatives included, reads 0.
    std::memset(vdelete_array, 0, (size_t)vdelete_count);
    // Pair records live only for this call and are freed below whatever the status.
    dml_smd_pair_array_struc pa = {nullptr, 0, 0};
    int stop = 0;
    progress_open_frame("Filter...", 2, __FILE__, __LINE__, &stop);
    int st = dml_smd_filter_do(lyr, fcb, ref, clip, min_size, max_size, tol, vdelete_array, vdelete_count, num_p, &pa);
    progress_frame_close("Filter...", __FILE__, __LINE__, nullptr);
    if (pa.pairs)
        GEN_FREE(pa.pairs);
    // A cancel is returned without raising. The table then holds the partial result and *num_p its
    // count.
    if (st != E_OK && st != DML_SMD_STATUS_CANCEL)
        GEN_RAISE(st);
    return st;
}
