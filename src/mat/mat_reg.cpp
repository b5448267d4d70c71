/* mat_reg.cpp
 *     Layer registration: finds the quarter turn, mirror and shift that carry
 *     one point set onto another, trying the outermost points of both sets as
 *     matching pairs and confirming the best candidates over the whole sets. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

/* Two points coincide when x and y each differ by at most this (units). */
int MAT_REG_TOL = 1;

/* The run: layers registered, their summed time (microseconds), and the
 * timing switch, which nothing turns on. */
int reg_run_layers = 0;
long reg_run_usec = 0;
// While this stays 0, the timer calls in mat__reg_time_start, mat__reg_time_end and
// mat__reg_register are skipped and reg_run_layers is never counted, so mat__reg_time_end reports
// 0 layers and 0 seconds for both times.
int reg_timing = 0;

/* The orientations tried, in order: four quarter turns, then the same mirrored. */
const mat_trans_struc reg_orient[8] = {
    {{0, 0}, {0, 0}, 0, 0, 0, 0.0, 0.0, 0.0}, {{0, 0}, {0, 0}, 1, 0, 0, 0.0, 0.0, 0.0},
    {{0, 0}, {0, 0}, 2, 0, 0, 0.0, 0.0, 0.0}, {{0, 0}, {0, 0}, 3, 0, 0, 0.0, 0.0, 0.0},
    {{0, 0}, {0, 0}, 0, 1, 0, 0.0, 0.0, 0.0}, {{0, 0}, {0, 0}, 1, 1, 0, 0.0, 0.0, 0.0},
    {{0, 0}, {0, 0}, 2, 1, 0, 0.0, 0.0, 0.0}, {{0, 0}, {0, 0}, 3, 1, 0, 0.0, 0.0, 0.0},
};

/* A failed check whose text is not the condition written in the code. */
#define REG_REPORT(text)                                                   \
    do {                                                                   \
        gen__log_report("INTERNAL", text " at %s %d\n", __FILE__, __LINE__); \
        gen__err_sound();                                                  \
    } while (0)

// Both differences are taken in int64_t, so points near opposite ends of the int range cannot
// overflow. The tolerance is a square box, not a circle: with MAT_REG_TOL 1, (0,0) and (1,1)
// coincide but (0,0) and (2,0) do not.
bool reg_coincide(const mat_point_struc &a, const mat_point_struc &b)
{
    int64_t dx = (int64_t)a.x - b.x, dy = (int64_t)a.y - b.y;
    return ABS(dx) <= MAT_REG_TOL && ABS(dy) <= MAT_REG_TOL;
}

// Orders by x, then y. mat__reg_set_sort sorts with it, and the window search in mat__reg_inset
// relies on x being ascending.
bool reg_less(const mat_point_struc &a, const mat_point_struc &b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

/* The subset's points are few: a scan tells whether p is already there. */
bool reg_in_subset(const mat_point_struc &p, const mat_reg_pt_set *s)
{
    // The subset holds at most depth points (8 or 16 from reg_find), so a linear scan per query is
    // enough.
    for (int i = 0; i < s->num_pt; i++)
        if (reg_coincide(p, s->pt[i]))
            return true;
    return false;
}

/* Slot k of the extreme subset: is q more extreme than the point held? */
bool reg_more_extreme(int k, const mat_point_struc &q, const mat_point_struc &h)
{
    // The eight slots take the ends of each side, two per side. Slots 0 and 1 are the lowest y
    // with the smallest and the largest x; 2 and 3 the highest y likewise; 4 and 5 the smallest x
    // with the larger and the smaller y; 6 and 7 the largest x likewise. For a point that alone is
    // extreme on a side, both slots of that side end up holding it.
    switch (k) {
    case 0: return q.y < h.y || (q.y == h.y && q.x < h.x);
    case 1: return q.y < h.y || (q.y == h.y && q.x > h.x);
    case 2: return q.y > h.y || (q.y == h.y && q.x < h.x);
    case 3: return q.y > h.y || (q.y == h.y && q.x > h.x);
    case 4: return q.x < h.x || (q.x == h.x && q.y > h.y);
    case 5: return q.x < h.x || (q.x == h.x && q.y < h.y);
    case 6: return q.x > h.x || (q.x == h.x && q.y > h.y);
    default: return q.x > h.x || (q.x == h.x && q.y < h.y);
    }
}

bool reg_set_legal(const mat_reg_pt_set *s)
{
    // Even an empty set must carry a point array that L_PTR accepts.
    return GEN_CHECK(L_PTR(s)&&s->num_pt >=0&&L_PTR(s->pt));
}

// The transform is applied to a copy, and every caller passes a local copy, so the sets' points
// are never moved.
void reg_carry(mat_point_struc *p, const mat_trans_struc *trans)
{
    int x = p->x, y = p->y;
    mat__trans_xy(&x, &y, trans);
    p->x = x;
    p->y = y;
}

} // namespace

/* ---- point sets ---- */

int mat__reg_set_clear(mat_reg_pt_set *set, int option)
{
    GEN_ASSERT(L_PTR(set), MAT_REG_STATUS_ARG);
    // Option bit 2 frees the point array. Without it only the count is cleared and the array stays
    // with the set, as for a set that borrows the caller's memory.
    if (option & 2) {
        if (set->pt)
            GEN_FREE(set->pt);
        set->pt = NULL;
    }
    set->num_pt = 0;
    return E_OK;
}

// Sorts the caller's array in place, and the set then points at it without a copy. ind 1 marks the
// set as ordered, so mat__reg_inset uses its x window search on it.
int mat__reg_set_sort(mat_point_struc *pt, int num_pt, mat_reg_pt_set *set_p)
{
    GEN_ASSERT(L_PTR(pt)&& L_PTR(set_p), MAT_REG_STATUS_INTERNAL);
    GEN_ASSERT(num_pt>=0, MAT_REG_STATUS_INTERNAL);
    std::sort(pt, pt + num_pt, reg_less);
    set_p->pt = pt;
    set_p->num_pt = num_pt;
    set_p->ind = 1;
    return E_OK;
}

/* An ordered set is searched in the window of points whose x lies within the
 * tolerance of p's: a halving search by x and y together would step past a
 * coinciding point when several points share nearly the same x. */
int mat__reg_inset(const mat_point_struc *p, const mat_reg_pt_set *s, char *inset_p)
{
    GEN_ASSERT(L_PTR(p), MAT_REG_STATUS_INTERNAL);
    GEN_ASSERT(L_PTR(inset_p), MAT_REG_STATUS_INTERNAL);
    *inset_p = 0;
    if (!reg_set_legal(s))
        return MAT_REG_STATUS_INTERNAL;
    // An empty set holds no point, so *inset_p stays 0.
    if (s->num_pt == 0)
        return E_OK;
    // ind -1 marks an unordered set, which can only be searched by a linear scan.
    if (s->ind == -1) {
        for (int i = 0; i < s->num_pt; i++)
            if (reg_coincide(*p, s->pt[i])) {
                *inset_p = 1;
                break;
            }
        return E_OK;
    }
    // The window bounds are computed in int64_t so p.x plus or minus the tolerance cannot
    // overflow.
    int64_t x_lo = (int64_t)p->x - MAT_REG_TOL, x_hi = (int64_t)p->x + MAT_REG_TOL;
    const mat_point_struc *begin = s->pt, *end = s->pt + s->num_pt;
    // Finds the first point whose x is at least x_lo. Every point up to x_hi then already has its
    // x within the tolerance, so only y is tested below. Example: with tolerance 1, p (10,5) and
    // points (9,7), (10,6): (9,7) fails on dy 2 and (10,6) matches on dy 1.
    const mat_point_struc *e = std::lower_bound(
        begin, end, x_lo, [](const mat_point_struc &a, int64_t x) { return (int64_t)a.x < x; });
    for (; e < end && (int64_t)e->x <= x_hi; e++) {
        int64_t dy = (int64_t)e->y - p->y;
        if (ABS(dy) <= MAT_REG_TOL) {
            *inset_p = 1;
            break;
        }
    }
    return E_OK;
}

int mat__reg_matched(mat_reg_pt_set *s1, const mat_reg_pt_set *s2, const mat_trans_struc *trans)
{
    if (!reg_set_legal(s1) || !reg_set_legal(s2))
        return MAT_REG_STATUS_INTERNAL;
    int kept = 0;
    // Compacts s1 in place, keeping its order. Only points whose image under trans lies in s2
    // survive, and they are stored untransformed; num_pt shrinks to their count.
    for (int i = 0; i < s1->num_pt; i++) {
        mat_point_struc q = s1->pt[i];
        reg_carry(&q, trans);
        char in = 0;
        GEN_RAISE(mat__reg_inset(&q, s2, &in));
        if (in)
            s1->pt[kept++] = s1->pt[i];
    }
    s1->num_pt = kept;
    return E_OK;
}

int mat__reg_line_dist(const mat_point_struc *p, const mat_point_struc *l1, const mat_point_struc *l2, double *d_p)
{
    GEN_ASSERT(L_PTR(p) && L_PTR(l1) && L_PTR(l2) && L_PTR(d_p), MAT_REG_STATUS_INTERNAL);
    // Signed perpendicular distance of p from the line through l1 and l2: the cross product
    // divided by the segment length. Example: l2 (0,0), l1 (10,0), p (3,4) gives (0·3 − 10·4)/10 =
    // −4. The sign tells the side of the line.
    double dy = (double)l1->y - l2->y, dx = (double)l1->x - l2->x;
    double len = dx * dx + dy * dy;
    // l1 and l2 must lie further apart than the tolerance. mat__reg_candidates ensures this by
    // picking its second point so that it does not coincide with the first.
    GEN_ASSERT(len >= ((double)MAT_REG_TOL*MAT_REG_TOL+1), MAT_REG_STATUS_INTERNAL);
    *d_p = (dy * ((double)p->x - l2->x) - dx * ((double)p->y - l2->y)) / std::sqrt(len);
    return E_OK;
}

/* ---- the correlation test ---- */

int mat__reg_check(const mat_reg_pt_set *s1, const mat_reg_pt_set *s2, const mat_trans_struc *trans, int corelation,
                   char *match_p)
{
    GEN_ASSERT(L_PTR(match_p), MAT_REG_STATUS_INTERNAL);
    *match_p = 0;
    if (!reg_set_legal(s1) || !reg_set_legal(s2))
        return MAT_REG_STATUS_INTERNAL;
    // Needed matches: the truncated share of the smaller set. Example: sets of 20 and 30 points
    // with corelation 50 give 10.
    int required = (int)((double)std::min(s1->num_pt, s2->num_pt) * corelation * 0.01);
    int found = 0;
    for (int i = 0; i < s2->num_pt; i++) {
        mat_point_struc q = s2->pt[i];
        reg_carry(&q, trans);
        char in = 0;
        GEN_RAISE(mat__reg_inset(&q, s1, &in));
        if (in)
            found++;
        // Stops once the points left can no longer reach required, or once found has passed
        // required, since the result is then settled.
        if (found + (s2->num_pt - i - 1) < required || found > required)
            break;
    }
    *match_p = found >= required && found >= 1;
    return E_OK;
}

/* ---- the candidate set ---- */

int mat__reg_trans_equal(const mat_trans_struc *t1, const mat_trans_struc *t2, char *eq_p)
{
    GEN_ASSERT(L_PTR(t1)&&L_PTR(t2)&&L_PTR(eq_p), MAT_REG_STATUS_INTERNAL);
    *eq_p = 0;
    // Transforms with a different quarter turn or mirror are never equal. Otherwise the images of
    // one probe point decide, compared within the tolerance.
    if (t1->angle != t2->angle || t1->mirror != t2->mirror)
        return E_OK;
    mat_point_struc a = {1000000, 2000000}, b = a;
    reg_carry(&a, t1);
    reg_carry(&b, t2);
    *eq_p = reg_coincide(a, b);
    return E_OK;
}

int mat__reg_trans_set_add(const mat_trans_struc *trans, double quality, mat_reg_trans_set *trans_set)
{
    GEN_ASSERT(L_PTR(trans) && L_PTR(trans_set), MAT_REG_STATUS_INTERNAL);
    // Grows both arrays to num + 100 whenever fewer than two slots are free, so the insertion
    // below always has room.
    if (trans_set->num >= trans_set->size - 1) {
        int size = trans_set->num + 100;
        void *q = trans_set->quality ? GEN_REALLOC(trans_set->quality, (size_t)size * sizeof(double))
                                     : GEN_MALLOC((size_t)size * sizeof(double));
        if (!L_PTR(q)) {
            REG_REPORT("(L_PTR(trans_set->quality))");
            return MAT_REG_STATUS_INTERNAL;
        }
        trans_set->quality = (double *)q;
        void *t = trans_set->trans ? GEN_REALLOC(trans_set->trans, (size_t)size * sizeof(mat_trans_struc))
                                   : GEN_MALLOC((size_t)size * sizeof(mat_trans_struc));
        if (!L_PTR(t)) {
            REG_REPORT("(L_PTR(trans_set->trans))");
            return MAT_REG_STATUS_INTERNAL;
        }
        trans_set->trans = (mat_trans_struc *)t;
        trans_set->size = size;
    }
    // A transform equal to one already held is dropped, even if its quality is higher; the first
    // one added stays.
    for (int i = 0; i < trans_set->num; i++) {
        char eq = 0;
        GEN_RAISE(mat__reg_trans_equal(&trans_set->trans[i], trans, &eq));
        if (eq)
            return E_OK;
    }
    int at = 0;
    // Keeps the qualities in descending order, with a new entry placed after equal ones. Example:
    // qualities [0.9, 0.5] plus 0.5 inserts at index 2.
    while (at < trans_set->num && trans_set->quality[at] >= quality)
        at++;
    int after = trans_set->num - at;
    std::memmove(trans_set->trans + at + 1, trans_set->trans + at, (size_t)after * sizeof(mat_trans_struc));
    std::memmove(trans_set->quality + at + 1, trans_set->quality + at, (size_t)after * sizeof(double));
    trans_set->trans[at] = *trans;
    trans_set->quality[at] = quality;
    trans_set->num++;
    return E_OK;
}

int mat__reg_trans_set_get(const mat_reg_trans_set *match_tran, int num, mat_trans_struc *trans_p,
                           double *quality_p)
{
    GEN_ASSERT(L_PTR(match_tran)&&num >=0, MAT_REG_STATUS_INTERNAL);
    GEN_ASSERT(L_PTR(trans_p)&&L_PTR(quality_p), MAT_REG_STATUS_INTERNAL);
    // Past the end: quality 0, and *trans_p is left as the caller set it (reg_find presets
    // identity).
    if (num >= match_tran->num) {
        *quality_p = 0.0;
        return E_OK;
    }
    *trans_p = match_tran->trans[num];
    *quality_p = match_tran->quality[num];
    return E_OK;
}

int mat__reg_trans_set_free(mat_reg_trans_set *trans_set)
{
    GEN_ASSERT(L_PTR(trans_set), MAT_REG_STATUS_INTERNAL);
    if (trans_set->trans)
        GEN_FREE(trans_set->trans);
    if (trans_set->quality)
        GEN_FREE(trans_set->quality);
    // The set is left empty and can be filled again by mat__reg_trans_set_add.
    trans_set->trans = NULL;
    trans_set->quality = NULL;
    trans_set->num = 0;
    trans_set->size = 0;
    return E_OK;
}

/* ---- the search ---- */

int mat__reg_extreme_subset(const mat_reg_pt_set *s, int depth, mat_reg_pt_set *ref_lim_p)
{
    GEN_ASSERT(depth >0, MAT_REG_STATUS_INTERNAL);
    GEN_ASSERT(L_PTR(ref_lim_p), MAT_REG_STATUS_INTERNAL);
    if (!reg_set_legal(s))
        return MAT_REG_STATUS_INTERNAL;
    // The subset gets its own array of depth points. It is unordered (ind -1), and the caller
    // releases it with mat__reg_set_clear option 2.
    mat_point_struc *pt = (mat_point_struc *)GEN_CALLOC(depth, sizeof(mat_point_struc));
    GEN_ASSERT(L_PTR(pt), MAT_REG_STATUS_INTERNAL);
    ref_lim_p->pt = pt;
    ref_lim_p->num_pt = 0;
    ref_lim_p->ind = -1;
    // Each pass takes the eight extremes of the points not yet taken, so later passes peel the
    // next ring inward. Example: a set of four square corners yields those four in pass 1, and
    // pass 2 finds nothing left and stops.
    for (int pass = 0; pass < s->num_pt && ref_lim_p->num_pt < depth; pass++) {
        int first = 0;
        // The first point not yet taken seeds every slot, so each slot starts from an eligible
        // point.
        while (first < s->num_pt && reg_in_subset(s->pt[first], ref_lim_p))
            first++;
        if (first == s->num_pt)
            break;
        mat_point_struc slot[8];
        for (mat_point_struc &sl : slot)
            sl = s->pt[first];
        for (int i = first + 1; i < s->num_pt; i++) {
            const mat_point_struc &q = s->pt[i];
            if (reg_in_subset(q, ref_lim_p))
                continue;
            for (int k = 0; k < 8; k++)
                if (reg_more_extreme(k, q, slot[k]))
                    slot[k] = q;
        }
        for (int k = 0; k < 8 && ref_lim_p->num_pt < depth; k++) {
            const mat_point_struc &q = slot[k];
            // reg_in_subset also sees points added earlier in this loop, so a point held by
            // several slots is added once. Points with a coordinate of magnitude MAXINT or more
            // are never taken.
            if (reg_in_subset(q, ref_lim_p) || ABS((int64_t)q.x) >= MAXINT || ABS((int64_t)q.y) >= MAXINT)
                continue;
            ref_lim_p->pt[ref_lim_p->num_pt++] = q;
        }
    }
    return E_OK;
}

int mat__reg_candidates(const mat_reg_pt_set *s1, const mat_reg_pt_set *s2, mat_reg_trans_set *trans_set)
{
    if (!reg_set_legal(s1) || !reg_set_legal(s2))
        return MAT_REG_STATUS_INTERNAL;
    GEN_ASSERT(L_PTR(trans_set), MAT_REG_STATUS_INTERNAL);
    if (s1->num_pt == 0 || s2->num_pt == 0)
        return E_OK;
    mat_point_struc *ptbuf = (mat_point_struc *)GEN_MALLOC((size_t)s2->num_pt * sizeof(mat_point_struc));
    GEN_ASSERT(L_PTR(ptbuf), MAT_REG_STATUS_INTERNAL);
    int status = E_OK;
    // For every pair of reference point r and register point g, and each of the eight
    // orientations, builds the transform with origin g and offset r, then counts how many register
    // subset points it carries onto the reference subset.
    for (int i = 0; i < s1->num_pt && status == E_OK; i++) {
        const mat_point_struc &r = s1->pt[i];
        for (int j = 0; j < s2->num_pt && status == E_OK; j++) {
            const mat_point_struc &g = s2->pt[j];
            double f1 = (double)g.x - r.x, f2 = (double)g.y - r.y;
            // The pair's offset must stay below MAXINT in both axes, or the whole search fails.
            if (!GEN_CHECK(ABS(f1) < MAXINT && ABS(f2) < MAXINT)) {
                status = MAT_REG_STATUS_INTERNAL;
                break;
            }
            for (const mat_trans_struc &entry : reg_orient) {
                mat_trans_struc t = entry;
                t.origin = g;
                t.offset = r;
                // ptbuf is refilled from the register subset for every trial, since
                // mat__reg_matched compacts it.
                std::memcpy(ptbuf, s2->pt, (size_t)s2->num_pt * sizeof(mat_point_struc));
                mat_reg_pt_set kept = {ptbuf, s2->num_pt, -1};
                status = mat__reg_matched(&kept, s1, &t);
                if (status != E_OK) {
                    GEN_TRACE();
                    break;
                }
                int m = kept.num_pt;
                // Three matched points or fewer are too few to count.
                if (m <= 3)
                    continue;
                int k = 1;
                // k becomes the first matched point not coinciding with point 0. If none exists,
                // all matches lie in one spot and the trial is dropped.
                while (k < m && reg_coincide(ptbuf[k], ptbuf[0]))
                    k++;
                if (k == m)
                    continue;
                int l = k + 1;
                // Looks for a matched point off the line through points 0 and k, beyond the
                // tolerance. If every one lies on that line (l reaches m), the trial is dropped.
                for (; l < m; l++) {
                    double d = 0.0;
                    status = mat__reg_line_dist(&ptbuf[l], &ptbuf[0], &ptbuf[k], &d);
                    if (status != E_OK) {
                        GEN_TRACE();
                        break;
                    }
                    if (std::fabs(d) > MAT_REG_TOL)
                        break;
                }
                if (status != E_OK)
                    break;
                if (l == m)
                    continue;
                // The share of the reference subset matched. Example: 6 of 8 gives 0.75, which is
                // kept only if it reaches DP_TOL.
                double quality = (double)m / (double)s1->num_pt;
                if (quality >= DP_TOL) {
                    status = mat__reg_trans_set_add(&t, quality, trans_set);
                    if (status != E_OK) {
                        GEN_TRACE();
                        break;
                    }
                }
            }
        }
    }
    GEN_FREE(ptbuf);
    return status;
}

int mat__reg_search(const mat_reg_pt_set *s1, const mat_reg_pt_set *s2, int depth, mat_reg_trans_set *trans_set_p,
                    double *quality_p)
{
    GEN_ASSERT(depth >=1, MAT_REG_STATUS_INTERNAL);
    GEN_ASSERT(L_PTR(trans_set_p) && L_PTR(quality_p), MAT_REG_STATUS_INTERNAL);
    // The caller's set is emptied but keeps its arrays. It is replaced below only when candidates
    // were found.
    trans_set_p->num = 0;
    *quality_p = 0.0;
    mat_reg_pt_set sub1 = {NULL, 0, -1}, sub2 = {NULL, 0, -1};
    mat_reg_trans_set found = {NULL, 0, 0, NULL};
    int status = mat__reg_extreme_subset(s1, depth, &sub1);
    if (status == E_OK)
        status = mat__reg_extreme_subset(s2, depth, &sub2);
    if (status == E_OK)
        status = mat__reg_candidates(&sub1, &sub2, &found);
    // The first entry is the best, because mat__reg_trans_set_add keeps descending quality.
    double quality = found.num > 0 ? found.quality[0] : 0.0;
    mat__reg_set_clear(&sub1, 2);
    mat__reg_set_clear(&sub2, 2);
    if (status != E_OK) {
        GEN_TRACE();
        mat__reg_trans_set_free(&found);
        return status;
    }
    if (found.num > 0) {
        // The caller's old arrays are freed before the set takes over those of found.
        mat__reg_trans_set_free(trans_set_p);
        *trans_set_p = found;
        *quality_p = quality;
    }
    return E_OK;
}

/* ---- the run and the registration ---- */

int mat__reg_time_start(int *ind_p)
{
    GEN_ASSERT(L_PTR(ind_p), MAT_REG_STATUS_INTERNAL);
    // Starts a new run. *ind_p -1 tells mat__reg_register that the reference points still need
    // sorting.
    reg_run_layers = 0;
    reg_run_usec = 0;
    if (reg_timing)
        gen__com_timer_start();
    *ind_p = -1;
    return E_OK;
}

int mat__reg_time_end(int *ind_p)
{
    (void)ind_p;
    long elapsed = 0;
    if (reg_timing)
        gen__com_timer_stop(&elapsed);
    char text[256];
    std::snprintf(text, sizeof text,
                  gen__nls_nlst(GEN_NLS_KEY("Time to register %d layers = %5.2f sec. mat_reg time = %5.2f")),
                  reg_run_layers, (double)elapsed * 1e-6, (double)reg_run_usec * 1e-6);
    gen__log_print(GEN_LOG_TYPE_PLAIN, "%s", text);
    return E_OK;
}

namespace {

/* The search and the trial of its candidates, on the prepared sets. */
int reg_find(const mat_reg_pt_set *s1, const mat_reg_pt_set *s2, int corelation, mat_trans_struc *trans_p,
             char *match_p)
{
    // The zero transform is tried first as identity: sets already in place are matched without a
    // search.
    static const mat_trans_struc identity = {};
    char pass = 0;
    GEN_RAISE(mat__reg_check(s1, s2, &identity, corelation, &pass));
    if (pass) {
        *match_p = 1;
        *trans_p = identity;
        return E_OK;
    }
    mat_reg_trans_set cands = {NULL, 0, 0, NULL};
    double quality = 0.0;
    // The extreme subsets are searched at depth 8 first, and again at 16 only when the best
    // candidate falls below DP_TOL.
    int status = mat__reg_search(s1, s2, 8, &cands, &quality);
    if (status == E_OK && quality < DP_TOL)
        status = mat__reg_search(s1, s2, 16, &cands, &quality);
    if (status == E_OK && quality < DP_TOL) {
        *match_p = 0;
        *trans_p = identity;
    } else {
        // Candidates are checked over the whole sets, best first, and the first to pass wins.
        // *trans_p follows each one tried, so when none passes it holds the last, with no match.
        for (int i = 0; status == E_OK && i < cands.num; i++) {
            mat_trans_struc t = identity;
            double q = 0.0;
            status = mat__reg_trans_set_get(&cands, i, &t, &q);
            if (status == E_OK)
                status = mat__reg_check(s1, s2, &t, corelation, &pass);
            if (status != E_OK)
                break;
            *trans_p = t;
            if (pass) {
                *match_p = 1;
                break;
            }
        }
    }
    mat__reg_trans_set_free(&cands);
    if (status != E_OK) {
        *match_p = 0;
        GEN_TRACE();
    }
    return status;
}

} // namespace

int mat__reg_register(mat_reg_pt_set *reference_set, int *reference_ind, const mat_reg_pt_set *register_set,
                      int corelation, int tolerance, mat_trans_struc *trans_p, char *match_p)
{
    GEN_ASSERT(L_PTR(match_p), MAT_REG_STATUS_ARG);
    *match_p = 0;
    GEN_ASSERT(L_PTR(reference_set), MAT_REG_STATUS_ARG);
    // An empty reference or register set returns E_OK with no match and *trans_p untouched.
    if (reference_set->num_pt < 1)
        return E_OK;
    GEN_ASSERT(L_PTR(reference_set->pt), MAT_REG_STATUS_ARG);
    GEN_ASSERT(L_PTR(register_set), MAT_REG_STATUS_ARG);
    if (register_set->num_pt < 1)
        return E_OK;
    GEN_ASSERT(L_PTR(register_set->pt), MAT_REG_STATUS_ARG);
    GEN_ASSERT(L_PTR(reference_ind), MAT_REG_STATUS_ARG);
    GEN_ASSERT(corelation>=0 && corelation<=100, MAT_REG_STATUS_ARG);
    GEN_ASSERT(tolerance>=0., MAT_REG_STATUS_ARG);
    GEN_ASSERT(L_PTR(trans_p), MAT_REG_STATUS_ARG);

    long sec0 = 0, usec0 = 0;
    if (reg_timing)
        gen__com_time_now(&sec0, &usec0);
    // The tolerance is file-wide state read by every helper, so each call sets it for all the work
    // that follows.
    MAT_REG_TOL = tolerance;
    // Only the set headers are copied; both sets still point into the caller's arrays.
    mat_reg_pt_set s1 = *reference_set, s2 = *register_set;
    s2.ind = -1;
    // -1 sorts the caller's reference array in place. Any other value is taken as the set's
    // ordering marker.
    if (*reference_ind == -1)
        GEN_RAISE(mat__reg_set_sort(s1.pt, s1.num_pt, &s1));
    else
        s1.ind = *reference_ind;
    GEN_RAISE(reg_find(&s1, &s2, corelation, trans_p, match_p));
    if (reg_timing) {
        long sec1 = 0, usec1 = 0;
        gen__com_time_now(&sec1, &usec1);
        reg_run_usec += (sec1 - sec0) * 1000000L + (usec1 - usec0);
        reg_run_layers++;
    }
    return E_OK;
}
