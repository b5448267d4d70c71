/* dml_fsymlib_recog.cpp
 *     Recognising a standard symbol in a contour drawn about the origin: the
 *     family's sizes are estimated from the contour's box and from where the
 *     outline touches it (the corner profile), and a candidate is taken only
 *     when the contour lies inside it grown by the tolerance and contains it
 *     shrunk by the tolerance. */
#include "dml.h"
#include "dml_f_shape_ops.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#define RECOG_NEAR 10160   /* a point within 1 mil of a side touches it */
#define RECOG_SYM 30480    /* 3 mil: a profile is symmetric within it */
#define RECOG_PAD 508      /* candidates move out (in) by the tolerance and 254 units a side */
#define RECOG_UNSET INT_MAX

static int dml_fsymlib_recog_metric = 0;

// Stores any nonzero flag as 1; this file-wide switch is read by recog_grid on every call, so it
// changes every result size rounded after it is set.
int dml__fsymlib_recog_set_metric(int flag)
{
    dml_fsymlib_recog_metric = flag ? 1 : 0;
    return E_OK;
}

int dml__fsymlib_recog_reset_metric(void)
{
    // Switches back to the non-metric grid that recog_grid uses by default.
    dml_fsymlib_recog_metric = 0;
    return E_OK;
}

/* dml__fsymlib_recog_setup_init
 *     The default setup: 1 mil, every family but the null one. */
int dml__fsymlib_recog_setup_init(dml_fsymlib_recog_setup_struc *setup)
{
    GEN_ASSERT(L_PTR (setup), DML_FSYMLIB_STATUS_ARG);
    // The same value as RECOG_NEAR; callers such as dml__fsymlib_recog_cont overwrite it.
    setup->tolerance = 10160;
    // Every family index below the null family is switched on, so recog_island may return any of
    // them; the null family stays off.
    for (int i = 0; i < 32; i++)
        setup->families[i] = i < DML_FSYMLIB_TYPE_NULL ? 1 : 0;
    setup->rect_fit_limit = 0.05;
    setup->oval_fit_limit = 0.05;
    return E_OK;
}

/* A size on the recognition grid: 0.01 mil, or 1 micron with the metric switch. */
static int32_t recog_grid(int32_t s)
{
    // Rounds to the nearest multiple of 400 with halves up; for example 1000 gives (1000 + 200) /
    // 400 = 3, so 1200.
    if (dml_fsymlib_recog_metric)
        return (int32_t)(((long long)s + 200) / 400 * 400);
    // Works in tenths so the step 1016 / 10 can be kept in integers; for example 1000 gives (10000
    // + 508) / 1016 = 10, then 10 * 1016 / 10 = 1016.
    return (int32_t)(((10LL * s + 508) / 1016) * 1016 / 10);
}

int32_t dml__fsymlib_recog_grid(int32_t s) { return recog_grid(s); }

// Moves each side out by t plus half the pad. With s 1000 and t 10160, grow gives 21828, and
// shrink gives 0 because the result would be negative.
static int32_t grow(int32_t s, int t) { return s + 2 * t + RECOG_PAD; }
static int32_t shrink(int32_t s, int t) { return s - 2 * t - RECOG_PAD > 0 ? s - 2 * t - RECOG_PAD : 0; }

/* dml__fsymlib_try_struc
 *     Mode 1: whether the contour lies inside the candidate; mode 2: whether
 *     the candidate lies inside the contour. Returns 0, 42001 or a passed status. */
int dml__fsymlib_try_struc(const mat_cont_struc *cont, const sym_struc *try_struc, int mode, int *found_p)
{
    GEN_ASSERT(L_PTR (cont) && L_PTR (try_struc) && L_PTR (found_p), DML_FSYMLIB_STATUS_ARG);
    *found_p = 0;
    // ROUND and SQUARE use the native circle and square shapes with a half size as radius; the
    // other families listed below are built as contours.
    mat_shape_struc cand;
    std::memset(&cand, 0, sizeof cand);
    mat_cont_struc *built = nullptr;
    dml_fsymlib_build_rtn build = nullptr;
    switch (try_struc->type) {
    case DML_FSYMLIB_TYPE_ROUND:
        cand.type = MAT_SHAPE_CIRCLE;
        cand.s.circle.r = try_struc->u.round.size / 2;
        break;
    case DML_FSYMLIB_TYPE_SQUARE:
        cand.type = MAT_SHAPE_SQUARE;
        cand.s.square.r = try_struc->u.square.size / 2;
        break;
    case DML_FSYMLIB_TYPE_RECT: build = dml__fsymlib_build_rect; break;
    case DML_FSYMLIB_TYPE_RECT_R: build = dml__fsymlib_build_rect_r; break;
    case DML_FSYMLIB_TYPE_RECT_C: build = dml__fsymlib_build_rect_c; break;
    case DML_FSYMLIB_TYPE_OVAL: build = dml__fsymlib_build_oval; break;
    case DML_FSYMLIB_TYPE_DIAMOND: build = dml__fsymlib_build_diamond; break;
    case DML_FSYMLIB_TYPE_OCTAGON: build = dml__fsymlib_build_octagon; break;
    case DML_FSYMLIB_TYPE_HEXAGON_L: build = dml__fsymlib_build_hexagon_l; break;
    case DML_FSYMLIB_TYPE_HEXAGON_S: build = dml__fsymlib_build_hexagon_s; break;
    case DML_FSYMLIB_TYPE_OVAL_H: build = dml__fsymlib_build_oval_h; break;
    default:
        // Any family without a case here is refused as a bad argument rather than tested.
        gen__log_report("INTERNAL", "(try_struc->type != try_struc->type) at %s %d\n", __FILE__, __LINE__);
        return DML_FSYMLIB_STATUS_ARG;
    }
    if (build) {
        // A builder failure is returned as is; a builder that succeeds but yields no contour
        // leaves *found_p at 0.
        GEN_RAISE(build(-1, try_struc, DML_FSYMLIB_MODE_CONT, &built));
        if (!L_PTR(built))
            return E_OK;
        cand.type = MAT_SHAPE_CONT;
        cand.s.cont = built;
    }
    mat_shape_struc own;
    std::memset(&own, 0, sizeof own);
    own.type = MAT_SHAPE_CONT;
    own.s.cont = (mat_cont_struc *)cont;
    mat_dist_struc dist;
    std::memset(&dist, 0, sizeof dist);
    // Mode 1 puts the contour first and mode 2 puts the candidate first, so the same inclusion
    // test answers "contour inside candidate" or "candidate inside contour".
    int status = mode == 1 ? mat__dist_shapes(&own, &cand, &dist, DIST_MODE_FULL)
                           : mat__dist_shapes(&cand, &own, &dist, DIST_MODE_FULL);
    // The built contour is freed before the status is raised, so it is released on a failed
    // distance call too.
    if (built)
        mat__cont_free(built);
    GEN_RAISE(status);
    *found_p = dist.inclusion == MAT_DIST_INC_1_IN_2;
    return E_OK;
}

/* Whether the contour lies between the outer and the inner candidate. */
static int recog_accept(const mat_cont_struc *cont, const sym_struc *outer, const sym_struc *inner, int *found_p)
{
    // The inner test runs only after the outer one passed, so *found_p ends as the result of the
    // last test made.
    GEN_RAISE(dml__fsymlib_try_struc(cont, outer, 1, found_p));
    if (*found_p)
        GEN_RAISE(dml__fsymlib_try_struc(cont, inner, 2, found_p));
    return E_OK;
}

/* A width-height family tried with candidates grown and shrunk on both sizes. */
static int recog_wh(const mat_cont_struc *cont, int type, int32_t w, int32_t h, int t, sym_struc *res, int *found_p)
{
    sym_struc o, i;
    std::memset(&o, 0, sizeof o);
    std::memset(&i, 0, sizeof i);
    o.type = i.type = type;
    // Both candidates use the rect layout (width, height), which recog_wh also applies to DIAMOND
    // and OVAL.
    o.u.rect = {grow(w, t), grow(h, t)};
    i.u.rect = {shrink(w, t), shrink(h, t)};
    GEN_RAISE(recog_accept(cont, &o, &i, found_p));
    if (*found_p) {
        std::memset(res, 0, sizeof *res);
        res->type = type;
        res->u.rect = {recog_grid(w), recog_grid(h)};
    }
    return E_OK;
}

/* One-size families (ROUND, SQUARE). */
static int recog_size(const mat_cont_struc *cont, int type, int32_t s, int t, sym_struc *res, int *found_p)
{
    sym_struc o, i;
    std::memset(&o, 0, sizeof o);
    std::memset(&i, 0, sizeof i);
    o.type = i.type = type;
    o.u.round.size = grow(s, t);
    i.u.round.size = shrink(s, t);
    GEN_RAISE(recog_accept(cont, &o, &i, found_p));
    if (*found_p) {
        std::memset(res, 0, sizeof *res);
        res->type = type;
        // The accepted size is the unpadded estimate on the grid, not a candidate size.
        res->u.round.size = recog_grid(s);
    }
    return E_OK;
}

/* Hexagons: the corner size also grows and shrinks, by t times its quotient
 * by the half height (long) or half width (short). */
static int recog_hexagon(const mat_cont_struc *cont, int type, int32_t a, int32_t b, int32_t corner, int t,
                         sym_struc *res, int *found_p)
{
    *found_p = 0;
    if (a <= 0 || b <= 0)
        return E_OK;
    // Integer quotient: a corner shorter than the divisor gives q 0, and then both candidates keep
    // the corner unchanged.
    int q = corner / (type == DML_FSYMLIB_TYPE_HEXAGON_L ? b : a);
    sym_struc o, i;
    std::memset(&o, 0, sizeof o);
    std::memset(&i, 0, sizeof i);
    o.type = i.type = type;
    o.u.hexagon_l = {grow(2 * a, t), grow(2 * b, t), corner + t * q};
    i.u.hexagon_l = {shrink(2 * a, t), shrink(2 * b, t), corner - t * q > 0 ? corner - t * q : 0};
    // Any error from building or testing either hexagon counts as no match, so a hexagon candidate
    // never aborts the recognition of the island.
    int st = recog_accept(cont, &o, &i, found_p);
    if (st != E_OK) {
        /* a candidate the builder refuses is no match */
        *found_p = 0;
        return E_OK;
    }
    if (*found_p) {
        std::memset(res, 0, sizeof *res);
        res->type = type;
        res->u.hexagon_l = {recog_grid(2 * a), recog_grid(2 * b), recog_grid(corner)};
    }
    return E_OK;
}

/* The sample points of a polygon's outline: segment starts, curve starts
 * and the places where a curve reaches its own box. */
template <typename F> static void recog_points(const mat_cont_struc *cont, int rec_ind, F visit)
{
    // Edges start MAT_CONT_POLY_HDR_NUM records after the polygon header; deleted records are
    // skipped and do not count toward nedge.
    const mat_cont_struc *poly = cont + rec_ind;
    int nedge = C_POLY_NEDGE(poly);
    for (int k = 0, rec = MAT_CONT_POLY_HDR_NUM; k < nedge; rec++) {
        const mat_cont_struc *e = poly + rec;
        int type = C_TYPE(e);
        if (type == MAT_CONT_TYPE_DEL)
            continue;
        k++;
        if (type == MAT_CONT_TYPE_SEG) {
            visit(e->e.seg.ps.x, e->e.seg.ps.y);
            continue;
        }
        if (type != MAT_CONT_TYPE_CURVE)
            continue;
        const mat_curve_struc &c = e->e.curve;
        visit(c.ps.x, c.ps.y);
        // Besides its start point, each curve visits the points at 0, 90, 180 and 270 degrees that
        // lie within its sweep, so the box and profile see how far an arc bulges.
        double xc = c.pc.x, yc = c.pc.y, r = std::hypot(c.ps.x - xc, c.ps.y - yc);
        double as = std::atan2(c.ps.y - yc, c.ps.x - xc), ae = std::atan2(c.pe.y - yc, c.pe.x - xc);
        bool cw = MAT_CURVE_IS_CW(c);
        double sweep = cw ? as - ae : ae - as;
        // Equal start and end angles give a sweep of 0, which becomes a full turn, so a closed
        // circle visits all four extremes.
        while (sweep <= 0)
            sweep += 2 * M_PI;
        for (int q = 0; q < 4; q++) {
            double ang = q * M_PI / 2;
            double from = cw ? as - ang : ang - as;
            while (from < 0)
                from += 2 * M_PI;
            while (from >= 2 * M_PI)
                from -= 2 * M_PI;
            // The end of the sweep is excluded. A counter-clockwise arc from 0 to 90 degrees
            // visits its 0-degree point but not its 90-degree point, which is the next edge's
            // start.
            if (from < sweep)
                visit((int32_t)std::lround(xc + r * std::cos(ang)), (int32_t)std::lround(yc + r * std::sin(ang)));
        }
    }
}

/* The corner profile of the polygon at rec_ind in a box of half sizes a, b;
 * false when a side is not touched. */
static bool recog_profile(const mat_cont_struc *cont, int rec_ind, int a, int b, int d[8])
{
    for (int i = 0; i < 8; i++)
        d[i] = RECOG_UNSET;
    recog_points(cont, rec_ind, [&](int32_t x, int32_t y) {
        // h and l are the point's distances from the nearest vertical and horizontal sides, in
        // long long so the subtraction cannot overflow.
        long long h = (long long)a - std::llabs(x), l = (long long)b - std::llabs(y);
        if (h < RECOG_NEAR) {
            // A point on a vertical side records its distance from that side's top or bottom end:
            // slots 1 and 2 on the right side, 5 and 6 on the left.
            int k = x >= 0 ? (y >= 0 ? 1 : 2) : (y < 0 ? 5 : 6);
            if (l < d[k])
                d[k] = (int)l;
        }
        if (l < RECOG_NEAR) {
            // A point on a horizontal side records its distance from that side's left or right
            // end: slots 0 and 7 on the top, 3 and 4 on the bottom. The eight slots run clockwise
            // from the top right.
            int k = y >= 0 ? (x >= 0 ? 0 : 7) : (x >= 0 ? 3 : 4);
            if (h < d[k])
                d[k] = (int)h;
        }
    });
    // The partner is the other end of the same side: 0 with 7, 1 with 2, 3 with 4 and 5 with 6.
    static const int partner[8] = {7, 2, 1, 4, 3, 6, 5, 0};
    int set[8];
    // Gaps are filled only from measured values in this copy, so a side touched at neither end
    // fails instead of mirroring a filled slot.
    std::memcpy(set, d, sizeof set);
    for (int i = 0; i < 8; i++) {
        if (set[i] != RECOG_UNSET)
            continue;
        // c is the half length of the slot's side: a for the top and bottom, b for the left and
        // right.
        int c = (i == 0 || i == 7 || i == 3 || i == 4) ? a : b;
        int e = set[partner[i]];
        if (e == RECOG_UNSET || e > c)
            return false;
        // Mirrors the single touch across the side's middle. With a 500 and d[0] 200 alone on the
        // top, d[7] becomes 800.
        d[i] = 2 * c - e;
    }
    return true;
}

static bool within(long long v, long long w, int t) { return std::llabs(v - w) <= t; }

/* Rounded or chamfered rectangles from the corner fit. */
static int recog_rect_corners(const mat_cont_struc *cont, int t, sym_struc *res, int *found_p)
{
    *found_p = 0;
    unsigned char round = 0;
    int avr = -1, r = 0, w = 0, h = 0, corners[4] = {0, 0, 0, 0};
    // A failed corner fit means no match, not an error.
    if (mat__cont_fit_rect_corners(cont, t, &round, &avr, &r, &w, &h, corners) != E_OK)
        return E_OK;
    // The fit is used only when its average deviation is within the tolerance and its width,
    // height and radius are positive.
    if (avr < 0 || avr > t || w <= 0 || h <= 0 || r <= 0)
        return E_OK;
    int type = round ? DML_FSYMLIB_TYPE_RECT_R : DML_FSYMLIB_TYPE_RECT_C;
    /* the fit flags a cut corner, the record a sharp one (same corner order) */
    bool all = corners[0] && corners[1] && corners[2] && corners[3];
    // Inverts each flag, because the record marks sharp corners where the fit marks cut ones.
    for (int &c : corners)
        c = c ? 0 : 1;
    sym_struc o, i;
    std::memset(&o, 0, sizeof o);
    std::memset(&i, 0, sizeof i);
    o.type = i.type = type;
    // With w 1000 and t 10160, the outer width is (500 + 10160) * 2 + 508 = 21828.
    int ow = (w / 2 + t) * 2 + RECOG_PAD, oh = (h / 2 + t) * 2 + RECOG_PAD;
    // The outer radius is capped at half the outer candidate's shorter side.
    int orad = std::min(r + t, std::min(ow, oh) / 2);
    int iw = std::max(0, (w / 2 - t) * 2 - RECOG_PAD), ih = std::max(0, (h / 2 - t) * 2 - RECOG_PAD);
    int irad = std::max(0, std::min(r - t, std::min(iw, ih) / 2));
    o.u.rect_r = {ow, oh, orad, {corners[0], corners[1], corners[2], corners[3]}};
    i.u.rect_r = {iw, ih, irad, {corners[0], corners[1], corners[2], corners[3]}};
    // The inner candidate is replaced by a plain rectangle of at least 1 by 1 whenever a size or
    // the radius has shrunk to 0.
    if (iw <= 0 || ih <= 0 || irad <= 0) {
        /* the inner candidate has nothing to round: a plain rectangle */
        i.type = DML_FSYMLIB_TYPE_RECT;
        i.u.rect = {std::max(iw, 1), std::max(ih, 1)};
    }
    // A candidate the builder refuses counts as no match here, as with hexagons.
    if (recog_accept(cont, &o, &i, found_p) != E_OK)
        *found_p = 0;
    if (!*found_p)
        return E_OK;
    int gw = recog_grid(w), gh = recog_grid(h);
    // The result radius is capped at half the shorter gridded side, within the normaliser's bound
    // for RECT_R and RECT_C.
    int gr = std::min(recog_grid(r), std::min(gw, gh) / 2);
    std::memset(res, 0, sizeof *res);
    // A fully rounded rectangle whose radius is within 10 of half the shorter side is reported as
    // an OVAL. With w 1000, h 600 and r 295, |295 - 300| = 5 gives an OVAL.
    if (all && type == DML_FSYMLIB_TYPE_RECT_R && std::abs(r - std::min(w, h) / 2) <= 10) {
        res->type = DML_FSYMLIB_TYPE_OVAL;
        res->u.oval = {gw, gh};
        return E_OK;
    }
    res->type = type;
    res->u.rect_r = {gw, gh, gr, {corners[0], corners[1], corners[2], corners[3]}};
    return E_OK;
}

/* OVAL_H: two square corners on one side and a round end on the other; the
 * contour is turned by o quarter turns so that the round end lies right. */
static int recog_oval_h(const mat_cont_struc *cont, int a, int b, const int d[8], int t, sym_struc *res, int *rot_p,
                        int *found_p)
{
    *found_p = 0;
    // Two slots are reached when the outline touches the box at both ends of that corner, which
    // means a sharp corner.
    auto reached = [&](int i, int j) { return d[i] <= t && d[j] <= t; };
    // The four slots agree when each lies within t of the next, which compares the round side's
    // profile along its length.
    auto agree = [&](int i, int j, int k, int l) {
        return within(d[i], d[j], t) && within(d[j], d[k], t) && within(d[k], d[l], t);
    };
    int o = -1;
    // o is 0 when the left corners are sharp and the right side's slots agree with d[2] near b.
    // Cases 1 to 3 test the same pattern with the round end on the bottom, left and top.
    if (reached(7, 6) && reached(4, 5) && agree(0, 1, 2, 3) && within(d[2], b, t))
        o = 0;
    else if (reached(7, 6) && reached(0, 1) && agree(5, 4, 3, 2) && within(d[3], a, t))
        o = 1;
    else if (reached(0, 1) && reached(3, 2) && agree(7, 6, 5, 4) && within(d[5], b, t))
        o = 2;
    else if (reached(4, 5) && reached(3, 2) && agree(6, 7, 0, 1) && within(d[0], a, t))
        o = 3;
    if (o < 0)
        return E_OK;
    mat_cont_struc *turned = nullptr;
    const mat_cont_struc *test = cont;
    if (o != 0) {
        // The turn is applied to a duplicate, so the caller's contour is left unchanged; the
        // duplicate is freed if the transform fails.
        GEN_RAISE(mat__cont_dup(cont, &turned, __FILE__, __LINE__));
        mat_trans_struc tr;
        std::memset(&tr, 0, sizeof tr);
        /* quarter-turn codes turn clockwise: the way back is 4 - o of them,
         * and a pad at code o redraws the contour */
        tr.angle = (4 - o) % 4;
        tr.cos_angle = 1;
        int st = mat__cont_trans(turned, &tr);
        if (st != E_OK) {
            mat__cont_free(turned);
            GEN_RAISE(st);
        }
        test = turned;
        // An odd number of quarter turns trades the width and the height.
        if (o == 1 || o == 3)
            std::swap(a, b);
    }
    int w = 2 * a, h = 2 * b;
    sym_struc oc, ic;
    std::memset(&oc, 0, sizeof oc);
    std::memset(&ic, 0, sizeof ic);
    oc.type = ic.type = DML_FSYMLIB_TYPE_OVAL_H;
    // The outer height is capped at twice the outer width, which keeps the candidate inside the
    // normaliser's OVAL_H relation.
    oc.u.oval_h = {grow(w, t), std::min(grow(h, t), 2 * grow(w, t))};
    int iw = shrink(w, t), ih = shrink(h, t);
    // The inner width is raised to keep height at most twice the width; ih 1001 with iw 400 gives
    // iw 501.
    if (ih > 2 * iw)
        iw = (ih + 1) / 2;
    ic.u.oval_h = {iw, ih};
    int st = recog_accept(test, &oc, &ic, found_p);
    // The turned copy is freed before the status is checked, so it is released on both paths.
    if (turned)
        mat__cont_free(turned);
    if (st != E_OK)
        *found_p = 0;
    if (*found_p) {
        int gw = recog_grid(w), gh = recog_grid(h);
        // The result keeps the same relation after gridding, capping the height at the gridded
        // double width.
        if (gh > 2 * gw)
            gh = recog_grid(2 * gw);
        std::memset(res, 0, sizeof *res);
        res->type = DML_FSYMLIB_TYPE_OVAL_H;
        res->u.oval_h = {gw, gh};
        *rot_p = o;
    }
    return E_OK;
}

/* A single island of the contour, the polygon at rec_ind. */
static int recog_island(const mat_cont_struc *cont, int rec_ind, int width, int height,
                        const dml_fsymlib_recog_setup_struc *setup, sym_struc *res, int *rot_p, int *found_p,
                        int *symmetric_p)
{
    *found_p = 0;
    *rot_p = 0;
    // a and b are half the box sizes, with odd sizes truncated.
    int a = width / 2, b = height / 2, t = setup->tolerance;
    int d[8];
    if (!recog_profile(cont, rec_ind, a, b, d))
        return E_OK;
    // The symmetry test uses the fixed RECOG_SYM and not the tolerance: the top and bottom ends
    // must mirror left to right, or the left and right ends must mirror top to bottom.
    if (L_PTR(symmetric_p))
        *symmetric_p = (within(d[7], d[0], RECOG_SYM) && within(d[4], d[3], RECOG_SYM)) ||
                       (within(d[6], d[5], RECOG_SYM) && within(d[1], d[2], RECOG_SYM));
    const uint8_t *sw = setup->families;
    bool all_corners = true;
    // all_corners holds when every one of the eight slots is within t of its box corner, so all
    // four corners are sharp.
    for (int i = 0; i < 8; i++)
        all_corners = all_corners && d[i] <= t;
    // Families are tried in a fixed order and the first accepted one wins, so SQUARE is tried
    // before RECT and ROUND before DIAMOND.
    int found = 0;
    if (all_corners && sw[DML_FSYMLIB_TYPE_SQUARE] && within(a, b, t))
        GEN_RAISE(recog_size(cont, DML_FSYMLIB_TYPE_SQUARE, a + b, t, res, &found));
    if (!found && all_corners && sw[DML_FSYMLIB_TYPE_RECT])
        GEN_RAISE(recog_wh(cont, DML_FSYMLIB_TYPE_RECT, 2 * a, 2 * b, t, res, &found));
    if (!found && sw[DML_FSYMLIB_TYPE_ROUND] && within(a, b, t))
        GEN_RAISE(recog_size(cont, DML_FSYMLIB_TYPE_ROUND, a + b, t, res, &found));
    if (!found && sw[DML_FSYMLIB_TYPE_DIAMOND])
        GEN_RAISE(recog_wh(cont, DML_FSYMLIB_TYPE_DIAMOND, 2 * a, 2 * b, t, res, &found));
    // tb holds when the top and bottom slots agree straight across or crossed over; lr is the same
    // test for the left and right sides.
    bool tb = (within(d[0], d[3], t) && within(d[7], d[4], t)) || (within(d[0], d[4], t) && within(d[7], d[3], t));
    bool lr = (within(d[5], d[2], t) && within(d[6], d[1], t)) || (within(d[5], d[1], t) && within(d[6], d[2], t));
    if (!found && tb && sw[DML_FSYMLIB_TYPE_OVAL] && within(d[6], d[5], t) && within(d[5], d[2], t) &&
        within(d[2], d[1], t))
        GEN_RAISE(recog_wh(cont, DML_FSYMLIB_TYPE_OVAL, 2 * a, 2 * b, t, res, &found));
    // A long hexagon has its left and right points at mid height, so those slots equal b, and the
    // top slots give the corner size.
    if (!found && sw[DML_FSYMLIB_TYPE_HEXAGON_L] && tb && within(d[7], d[0], t) && within(d[6], b, t) &&
        within(d[1], b, t) && within(d[5], b, t) && within(d[2], b, t))
        GEN_RAISE(recog_hexagon(cont, DML_FSYMLIB_TYPE_HEXAGON_L, a, b, d[7], t, res, &found));
    if (!found && lr && sw[DML_FSYMLIB_TYPE_OVAL])
        GEN_RAISE(recog_wh(cont, DML_FSYMLIB_TYPE_OVAL, 2 * a, 2 * b, t, res, &found));
    if (!found && lr && sw[DML_FSYMLIB_TYPE_HEXAGON_S] && within(d[6], d[5], t) && within(d[7], a, t) &&
        within(d[0], a, t) && within(d[4], a, t) && within(d[3], a, t))
        GEN_RAISE(recog_hexagon(cont, DML_FSYMLIB_TYPE_HEXAGON_S, a, b, d[6], t, res, &found));
    // The corner fit runs whatever the switches say; the check below drops any result whose family
    // is off.
    if (!found)
        GEN_RAISE(recog_rect_corners(cont, t, res, &found));
    if (!found && sw[DML_FSYMLIB_TYPE_OVAL_H])
        GEN_RAISE(recog_oval_h(cont, a, b, d, t, res, rot_p, &found));
    // The type is masked to the 32 switch entries before indexing them.
    if (found && !sw[res->type & 31]) {
        found = 0;
        *rot_p = 0;
    }
    *found_p = found;
    return E_OK;
}

/* The box of one polygon of a contour. */
static mat_limits_struc recog_poly_box(const mat_cont_struc *cont, int rec_ind)
{
    // The box starts inverted, so the first sample point sets all four limits.
    mat_limits_struc box = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    recog_points(cont, rec_ind, [&](int32_t x, int32_t y) {
        box.x_min = std::min(box.x_min, x);
        box.y_min = std::min(box.y_min, y);
        box.x_max = std::max(box.x_max, x);
        box.y_max = std::max(box.y_max, y);
    });
    return box;
}

/* dml__fsymlib_recog_cont_setup
 *     Recognises a contour centred on the origin whose box is width by
 *     height: *found_p, the struc, the quarter turns before it matched and
 *     (symmetric_p may be NULL) whether its profile is mirror-symmetric.
 * Returns 0, 42001 or a passed status; not recognising is no failure. */
int dml__fsymlib_recog_cont_setup(const mat_cont_struc *cont, int width, int height,
                                  const dml_fsymlib_recog_setup_struc *setup, sym_struc *struc_p, int *rotation_p,
                                  int *found_p, int *symmetric_p)
{
    GEN_ASSERT(L_PTR (cont), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR (setup), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR (struc_p) && L_PTR (rotation_p), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR (found_p), DML_FSYMLIB_STATUS_ARG);
    // Either a whole contour or a single polygon is accepted.
    GEN_ASSERT(C_LEGAL_CONT(cont) || C_LEGAL_POLY(cont), DML_FSYMLIB_STATUS_ARG);
    *found_p = 0;
    *rotation_p = 0;
    if (L_PTR(symmetric_p))
        *symmetric_p = 0;
    mat_cont_poly_ref *list = nullptr;
    int num = 0;
    // The status is carried from here on instead of raised, so the list is freed on every path.
    GEN_RAISE(mat__cont_poly_list(cont, &list, &num));
    int status = E_OK;
    // Only one island, or one island with one hole, can match; any other polygon count returns
    // with nothing found.
    if (num == 1) {
        if (!list[0].is_island) {
            gen__log_report("INTERNAL", "(poly_list[0].is_island) at %s %d\n", __FILE__, __LINE__);
            status = DML_FSYMLIB_STATUS_ARG;
        } else {
            status = recog_island(cont, list[0].rec_ind, width, height, setup, struc_p, rotation_p, found_p,
                                  symmetric_p);
        }
    } else if (num == 2) {
        if (!list[0].is_island) {
            gen__log_report("INTERNAL", "(poly_list[0].is_island) at %s %d\n", __FILE__, __LINE__);
            status = DML_FSYMLIB_STATUS_ARG;
        } else if (!list[1].is_island) {
            /* a donut: island and hole each round or each square */
            dml_fsymlib_recog_setup_struc own;
            // The donut pass uses its own setup with only ROUND and SQUARE switched on and the
            // caller's tolerance.
            dml__fsymlib_recog_setup_init(&own);
            own.tolerance = setup->tolerance;
            for (int i = 0; i < 32; i++)
                own.families[i] = i == DML_FSYMLIB_TYPE_ROUND || i == DML_FSYMLIB_TYPE_SQUARE;
            sym_struc outer, inner;
            int rot = 0, f1 = 0, f2 = 0;
            mat_cont_struc *isl = nullptr, *hole = nullptr;
            // The island is copied into a contour of its own, so its polygon sits at
            // MAT_CONT_CONT_HDR_NUM.
            status = mat__cont_poly_to_cont(cont + list[0].rec_ind, 1, &isl);
            if (status == E_OK)
                status = recog_island(isl, MAT_CONT_CONT_HDR_NUM, width, height, &own, &outer, &rot, &f1, nullptr);
            if (status == E_OK && f1) {
                /* the hole as an island of its own */
                status = mat__cont_poly_to_cont(cont + list[1].rec_ind, 1, &hole);
                // Reversing the hole's direction lets it be recognised as an island.
                if (status == E_OK)
                    status = mat__poly_reverse(hole + MAT_CONT_CONT_HDR_NUM);
                // The hole's box comes from the hole's own sample points, because width and height
                // describe the whole contour.
                mat_limits_struc hb = recog_poly_box(cont, list[1].rec_ind);
                if (status == E_OK)
                    status = recog_island(hole, MAT_CONT_CONT_HDR_NUM, hb.x_max - hb.x_min, hb.y_max - hb.y_min, &own,
                                          &inner, &rot, &f2, nullptr);
            }
            if (isl)
                mat__cont_free(isl);
            if (hole)
                mat__cont_free(hole);
            // A donut needs both parts recognised in the same family. The donut_r layout is
            // written for both donut kinds, with the outer size first.
            if (status == E_OK && f1 && f2 && outer.type == inner.type) {
                std::memset(struc_p, 0, sizeof *struc_p);
                struc_p->type =
                    outer.type == DML_FSYMLIB_TYPE_ROUND ? DML_FSYMLIB_TYPE_DONUT_R : DML_FSYMLIB_TYPE_DONUT_S;
                struc_p->u.donut_r = {outer.u.round.size, inner.u.round.size};
                *found_p = setup->families[struc_p->type];
            }
        }
    }
    if (list)
        GEN_FREE(list);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fsymlib_recog_cont
 *     dml__fsymlib_recog_cont_setup with the default setup and a tolerance. */
int dml__fsymlib_recog_cont(const mat_cont_struc *cont, int width, int height, int tolerance, sym_struc *struc_p,
                            int *rotation_p, int *found_p, int *symmetric_p)
{
    dml_fsymlib_recog_setup_struc setup;
    GEN_RAISE(dml__fsymlib_recog_setup_init(&setup));
    // Only the tolerance differs from the default setup.
    setup.tolerance = tolerance;
    GEN_RAISE(dml__fsymlib_recog_cont_setup(cont, width, height, &setup, struc_p, rotation_p, found_p, symmetric_p));
    return E_OK;
}

/* dml__fsymlib_cont_match_do
 *     The standard symbol of the job that draws the contour (made when the
 *     job lacks it): one match at rotation 0, or none. */
int dml__fsymlib_cont_match_do(int jobid, const mat_cont_struc *cont, int tolerance, int max_match,
                               dml_fsymlib_match_struc *match, int *num_match_p)
{
    (void)max_match;
    if (!(L_PTR(match) && L_PTR(num_match_p))) {
        gen__log_report("INTERNAL", "(L_PTR(match) && L_PTR(num_match_p)) at %s %d\n", __FILE__, __LINE__);
        return DML_FSYMLIB_STATUS_ARG;
    }
    *num_match_p = 0;
    GEN_ASSERT(L_PTR (cont), DML_FSYMLIB_STATUS_ARG);
    mat_limits_struc lim;
    // The contour's full box supplies the width and height passed to the recogniser.
    GEN_RAISE(mat__cont_limits(cont, &lim));
    mat_cont_struc *copy = nullptr;
    GEN_RAISE(mat__cont_dup(cont, &copy, __FILE__, __LINE__));
    // The status is carried so that the copy is freed before any failure is raised.
    int status = mat__cont_to_inh(&copy);
    sym_struc struc;
    std::memset(&struc, 0, sizeof struc);
    int rot = 0, found = 0;
    if (status == E_OK)
        status = dml__fsymlib_recog_cont(copy, lim.x_max - lim.x_min, lim.y_max - lim.y_min, tolerance, &struc, &rot,
                                         &found, nullptr);
    mat__cont_free(copy);
    GEN_RAISE(status);
    // A match that needed a quarter turn is not returned.
    if (!found || rot != 0)
        return E_OK;
    int units = dml__data_get_sym_units();
    int sym_type = 0, sym = 0;
    // A negative symbol unit setting is passed as 0.
    GEN_RAISE(dml__fsymlib_struc_to_sym_do(jobid, &struc, units < 0 ? 0 : units, &sym_type, &sym));
    match[0].sym = sym;
    match[0].sym_type = sym_type;
    match[0].rotation = 0;
    *num_match_p = 1;
    return E_OK;
}

int dml__fsymlib_cont_match(int jobid, const mat_cont_struc *cont, int tolerance, int max_match,
                            dml_fsymlib_match_struc *match, int *num_match_p)
{
    // A wrapper that raises the status of dml__fsymlib_cont_match_do unchanged.
    GEN_RAISE(dml__fsymlib_cont_match_do(jobid, cont, tolerance, max_match, match, num_match_p));
    return E_OK;
}
