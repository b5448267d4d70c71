/* dml_fsymlib_fill_box.cpp
 *     Stroke layouts of the round, box and donut families, and the general
 *     fill of any family's outline through the surface fill. Every filler
 *     places the symbol's centre at the origin. */
#include "dml.h"

#include <algorithm>
#include <cmath>

// Shared precondition of the fillers: the symbol and tool limits are present, and the stroke array
// carries DML_FILL_LA_MAGIC. Each filler reports a failure as DML_FSYMLIB_STATUS_ARG.
#define FILL_ARGS_OK (L_PTR(sym_struc) && L_PTR(dml_fill_setup) && VALID_DARRAY(la))

// Appends one stroke, passing 30 as dml__fsymlib_la_add's block_size. Per dml_fill_line, an even w
// gives a round tool and an odd w a square one, so callers write 2*r for round strokes and 2*r+1
// for square strokes.
static int fill_add(dml_fill_la_struc *la, int x1, int y1, int x2, int y2, int w)
{
    dml_fill_line l = {x1, y1, x2, y2, w};
    GEN_RAISE(dml__fsymlib_la_add(la, &l, 30));
    return E_OK;
}

// Returns the value the snap writes into out, which starts at 0; up is passed through unchanged.
static int snap(double size, int up)
{
    int out = 0;
    dml__fsymlib_fill_snap_size(size, up, &out);
    return out;
}

/* dml__fsymlib_fill_round
 *     A disk as one pad-like stroke, or rings from the outside in around one. */
int dml__fsymlib_fill_round(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                            dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    (void)settings, (void)f_fill;
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_ROUND || sym_struc->type == DML_FSYMLIB_TYPE_HOLE,
               DML_FSYMLIB_STATUS_ARG);
    // r is the radius. Each pass below snaps it up, so from then on r holds a whole value.
    double r = sym_struc->u.w[0] * 0.5;
    for (;;) {
        r = snap(r, 1);
        // Small enough for one round tool: a single point stroke of width 2r, raised to min_round
        // when smaller. Example with max_round 40 and snaps that keep whole values: w[0] 100 gives
        // r 50 and a ring 100/62, then r 32 and a ring 64/26, then r 14 and a point stroke of
        // width 28.
        if (dml_fill_setup->max_round / 2 > r) {
            if (r <= dml_fill_setup->min_round / 2)
                r = dml_fill_setup->min_round / 2;
            GEN_RAISE(fill_add(la, 0, 0, 0, 0, 2 * (int)r));
            return E_OK;
        }
        ::sym_struc ring{};
        ring.type = DML_FSYMLIB_TYPE_DONUT_R;
        ring.u.donut_r.outer = (int)(2 * r);
        ring.u.donut_r.inner = ring.u.donut_r.outer - dml_fill_setup->max_round + 2;
        GEN_RAISE(dml__fsymlib_fill_donut_r(&ring, dml_fill_setup, settings, nullptr, la));
        // The next disk reaches FILL_OVERLAP past the ring's inner edge, so the two overlap. Each
        // pass lowers r by about max_round/2 - 1 - FILL_OVERLAP.
        r = ring.u.donut_r.inner / 2 + FILL_OVERLAP;
    }
}

/* dml__fsymlib_fill_square
 *     A square as one square stroke, or as a rectangle of parallel strokes. */
int dml__fsymlib_fill_square(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                             dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_SQUARE, DML_FSYMLIB_STATUS_ARG);
    // s is half the snapped side. The single stroke is 2s+1 wide, which is odd, so it uses a
    // square tool.
    double s = snap(sym_struc->u.square.size, 1) * 0.5;
    if (dml_fill_setup->max_square / 2 > s) {
        GEN_RAISE(fill_add(la, 0, 0, 0, 0, 2 * (int)s + 1));
        return E_OK;
    }
    ::sym_struc rect{};
    rect.type = DML_FSYMLIB_TYPE_RECT;
    rect.u.rect.width = rect.u.rect.height = sym_struc->u.square.size;
    GEN_RAISE(dml__fsymlib_fill_rect(&rect, dml_fill_setup, settings, f_fill, la));
    return E_OK;
}

/* dml__fsymlib_fill_rect
 *     Parallel square strokes along the longer side, from one long edge to the
 *     other, the last one against the far edge. */
int dml__fsymlib_fill_rect(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                           dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    (void)f_fill;
    GEN_ASSERT(FILL_ARGS_OK && L_PTR(settings), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_RECT, DML_FSYMLIB_STATUS_ARG);
    const int ov = FILL_OVERLAP;
    const int A = settings->accuracy;
    int W = sym_struc->u.rect.width, H = sym_struc->u.rect.height;
    // vert is set when the original width is not the longer side. W and H are swapped so the
    // strokes run along W, and add swaps x and y back so that tall rectangles get vertical
    // strokes.
    bool vert = W <= H;
    if (vert)
        std::swap(W, H);
    int h2 = H / 2, w2 = W / 2;
    // m bounds the overlap allowed for the last row below; it is max_square/2 held between ov and
    // 4*ov.
    int m = std::clamp(dml_fill_setup->max_square / 2, ov, 4 * ov);
    auto add = [&](int xa, int y, int xb, int w) {
        return vert ? fill_add(la, y, xa, y, xb, w) : fill_add(la, xa, y, xb, y, w);
    };
    // The first tool radius is half the short side, capped by the largest square tool. step spaces
    // the row centres so that neighbours overlap by ov, but it is never less than 10.
    int R0 = std::min(h2, dml_fill_setup->max_square / 2);
    int step = (int)std::max(2.0 * R0 - ov, 10.0);
    double R = snap(R0, 1);
    // Shrinks the tool, snapping down, while its side less twice the accuracy exceeds the short
    // side. It stops when the snap no longer lowers R.
    while (2 * (R - A) > H) {
        double R2 = snap(R - 1, 0);
        if (R2 >= R)
            break;
        R = R2;
    }
    // y centres the first row so that its lower edge meets the edge at -h2.
    int y = (int)(R - h2);
    // No room for a second row: one square stroke of side 2*h2+1, inset h2 from each end so its
    // corners reach ±w2. Example: W 100 and H 20 give a stroke from -40 to 40, 21 wide.
    if (h2 - R + A < y) {
        GEN_RAISE(add(h2 - w2, 0, -(h2 - w2), 2 * h2 + 1));
        return E_OK;
    }
    int t = 0;
    // Each row runs from R - w2 to w2 - R, so the square ends reach the short edges, and t keeps
    // the top edge of the latest row. Rows stop once the next would pass the far edge by more than
    // the accuracy A.
    do {
        int x = (int)(R - w2);
        GEN_RAISE(add(x, y, -x, 2 * (int)R + 1));
        t = (int)(y + R);
        // When the tool is no wider than ov, rows are spaced by their own width instead of by
        // step.
        if (2 * R <= ov)
            y = (int)(y + 2 * R);
        else
            y += step;
    } while (h2 - R + A >= y);
    // e is the strip left uncovered above the last row. If it is within the accuracy, nothing more
    // is added.
    int e = h2 - t;
    if (e <= A)
        return E_OK;
    // The last row sits against the far edge at h2 - R, and k is its overlap with the row below.
    // Example: W 100, H 30, max_square 20, ov and A both 1, snaps that keep whole values. The row
    // at y -5 is 21 wide and leaves e 10, so R becomes 5 and k is 0. The last row then runs at y
    // 10, 11 wide.
    R = snap((e + ov) / 2, 1);
    int k = (int)(t - (h2 - 2 * R));
    bool fits = vert ? k < ov : k <= ov;
    // When the overlap exceeds ov (for tall rectangles it must be strictly less than ov), the last
    // tool is shrunk by snapping down while k stays above m. The shrinking ends early when the
    // snap no longer lowers R or when the overlap fits.
    if (!fits) {
        double R2 = R;
        for (;;) {
            R = R2;
            if (k <= m)
                break;
            R2 = snap(R2 - 1, 0);
            if (R2 >= R)
                break;
            k = (int)(t - (h2 - 2 * R2));
            if (vert ? k < ov : k <= ov)
                break;
        }
    }
    int x = (int)(R - w2);
    GEN_RAISE(add(x, (int)(h2 - R), -x, 2 * (int)R + 1));
    return E_OK;
}

/* dml__fsymlib_fill_arc
 *     One arc drawn with a round tool of radius a, as chords that depart from
 *     it by at most delta. Returns 0, 43001 for a failed check. */
int dml__fsymlib_fill_arc(const mat_curve_struc *arc, int a, int delta, dml_fill_la_struc *la)
{
    GEN_ASSERT(L_PTR(arc) && VALID_DARRAY(la), DML_FSYMLIB_STATUS_FILL);
    GEN_ASSERT(delta > 0, DML_FSYMLIB_STATUS_FILL);
    mat_curve_struc c = *arc;
    double arc_w = 0, ang = 0, sweep = 0;
    // Yields arc_w, which is used as the diameter, together with the start angle and sweep in
    // radians; both are converted to degrees below.
    GEN_RAISE(mat__trans_curve_to_angles(0, &c, &arc_w, &ang, &sweep));
    GEN_ASSERT(arc_w > DP_TOL, DML_FSYMLIB_STATUS_FILL);
    double R = arc_w / 2;
    // An arc whose radius is at most 2*delta collapses to a point stroke at its centre, of width
    // 2a.
    if (R - delta <= delta) {
        GEN_RAISE(fill_add(la, arc->pc.x, arc->pc.y, arc->pc.x, arc->pc.y, 2 * a));
        return E_OK;
    }
    // step is the angle in degrees between chord ends, acos((R - delta)/(R + delta)). g is capped
    // at 1 so acos stays defined. Example: R 40 and delta 1 give about 18 degrees, so a half
    // circle is split into chords.
    double g = std::min((R - delta) / (R + delta), 1.0);
    double step = std::acos(g) * 180.0 / M_PI;
    double sweep_deg = sweep * 180.0 / M_PI;
    if (std::fabs(sweep_deg) >= step) {
        // The shared surface fill line list is emptied before mat__fill_add_arc writes the chords,
        // and the chords are then copied into la. Nothing in the list is needed after this call.
        fill_lines *fl = dml__fsymlib_fill_lines();
        GEN_ASSERT(L_PTR(fl), DML_FSYMLIB_STATUS_FILL);
        fl->num = 0;
        fl->num_arcs = 0;
        GEN_RAISE(mat__fill_add_arc(arc->pc.x, arc->pc.y, a, arc_w, step, ang * 180.0 / M_PI, sweep_deg, 1, fl));
        for (int i = 0; i < fl->num; i++) {
            const fill_line &l = fl->lines[i];
            GEN_RAISE(fill_add(la, l.ps.x, l.ps.y, l.pe.x, l.pe.y, l.w));
        }
        return E_OK;
    }
    // A sweep smaller than one step is drawn as one straight stroke from start to end.
    GEN_RAISE(fill_add(la, arc->ps.x, arc->ps.y, arc->pe.x, arc->pe.y, 2 * a));
    return E_OK;
}

/* dml__fsymlib_fill_ring
 *     One ring that a single round tool covers, as two half-circle arcs. */
int dml__fsymlib_fill_ring(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, dml_fill_la_struc *la)
{
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_DONUT_R, DML_FSYMLIB_STATUS_ARG);
    int OD = sym_struc->u.donut_r.outer, ID = sym_struc->u.donut_r.inner;
    struct {
        struct {
            int r;
        } w;
    } arc = {{(OD - ID) / 4}};
    GEN_ASSERT((int)arc.w.r < dml_fill_setup->max_round/2, DML_FSYMLIB_STATUS_ARG);
    // b is the mean radius, and the tool centred on it spans b ± r. Example: OD 100 and ID 62 give
    // r 9 and b 40, covering radii 31 to 49.
    int b = (OD + ID) / 4;
    mat_curve_struc c1{{-b, 0}, {b, 0}, {0, 0}, 0};
    mat_curve_struc c2{{b, 0}, {-b, 0}, {0, 0}, 0};
    // delta is at least 1, which fill_arc requires.
    int delta = std::max(dml_fill_setup->min_round / 2, 1);
    GEN_RAISE(dml__fsymlib_fill_arc(&c1, arc.w.r, delta, la));
    GEN_RAISE(dml__fsymlib_fill_arc(&c2, arc.w.r, delta, la));
    return E_OK;
}

/* dml__fsymlib_fill_donut_r
 *     Rings from the outside in, each as wide as one arc stroke covers. */
int dml__fsymlib_fill_donut_r(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                              dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    (void)settings, (void)f_fill;
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_DONUT_R, DML_FSYMLIB_STATUS_ARG);
    int OD = sym_struc->u.donut_r.outer, ID = sym_struc->u.donut_r.inner;
    ::sym_struc ring{};
    ring.type = DML_FSYMLIB_TYPE_DONUT_R;
    // Peels rings the width of the largest round tool from the outside while the remaining ring is
    // too wide for one stroke. Each following outer diameter is max_round - FILL_OVERLAP smaller.
    // Example: OD 200, ID 40, max_round 40 and overlap 1 give rings 200/162, 161/123 and 122/84,
    // then the last ring 83/40.
    while ((OD - ID) / 4 >= dml_fill_setup->max_round / 2) {
        ring.u.donut_r.outer = OD;
        ring.u.donut_r.inner = OD - dml_fill_setup->max_round + 2;
        GEN_RAISE(dml__fsymlib_fill_ring(&ring, dml_fill_setup, la));
        OD = FILL_OVERLAP + OD - dml_fill_setup->max_round;
    }
    // The innermost ring keeps the symbol's own inner diameter, so the hole stays open.
    ring.u.donut_r.outer = OD;
    ring.u.donut_r.inner = ID;
    GEN_RAISE(dml__fsymlib_fill_ring(&ring, dml_fill_setup, la));
    return E_OK;
}

/* dml__fsymlib_fill_cont_rotated
 *     The surface fill of a contour, tried turned by 0, 90, 180 and 270
 *     degrees about its box centre; the lines come back unturned. */
int dml__fsymlib_fill_cont_rotated(const mat_cont_struc *cont, fill_setup *settings, fill_lines *fl)
{
    GEN_ASSERT(L_PTR(cont)&&C_LEGAL_CP(cont), DML_FSYMLIB_STATUS_ARG);
    fill_lines *la = fl;
    fill_setup *fill_setup = settings;
    GEN_ASSERT(L_PTR(fill_setup)&&L_PTR(la), DML_FSYMLIB_STATUS_ARG);
    mat_limits_struc box{};
    GEN_RAISE(mat__cont_limits(cont, &box));
    // The box centre is summed in 64 bits so large coordinates do not overflow. The same centre is
    // used to turn the contour and to turn the lines back.
    mat_point_struc pc = {(int)(((int64_t)box.x_min + box.x_max) / 2), (int)(((int64_t)box.y_min + box.y_max) / 2)};
    int done = -1;
    // The first orientation whose fill succeeds wins. Each try fills a fresh duplicate, so cont is
    // never turned, and fl is emptied before filling, so a failed try leaves nothing for the next
    // one.
    for (int k = 0; k < 4 && done < 0; k++) {
        double ang = 90.0 * k;
        mat_cont_struc *copy = nullptr;
        GEN_RAISE(mat__cont_dup(cont, &copy, __FILE__, __LINE__));
        int status = E_OK;
        // Orientation 0 is filled without turning.
        if (ang > 1)
            status = mat__cont_rotate(copy, &pc, ang * M_PI / 180.0);
        if (status == E_OK) {
            fl->num = 0;
            fl->num_arcs = 0;
            status = mat__fill_cont(copy, fl, settings);
        }
        mat__cont_free(copy);
        if (status == E_OK)
            done = k;
    }
    // When no orientation could be filled, the failure is raised as DML_FSYMLIB_STATUS_ARG.
    if (done < 0)
        GEN_RAISE(DML_FSYMLIB_STATUS_ARG);
    if (done > 0) {
        // Turns each line back by the same angle in the other direction. Only the end points move;
        // the widths stay as they are.
        double back = -90.0 * done * M_PI / 180.0;
        double s = std::sin(back), c = std::cos(back);
        for (int i = 0; i < fl->num; i++) {
            mat_seg_struc seg = {fl->lines[i].ps, fl->lines[i].pe}, out{};
            GEN_RAISE(mat__trans_seg_rotate(&seg, &pc, s, c, &out));
            fl->lines[i].ps = out.ps;
            fl->lines[i].pe = out.pe;
        }
    }
    return E_OK;
}

/* dml__fsymlib_fill_builder
 *     The outline builder the general fill uses for a family, or null for
 *     ROUND, SQUARE, HOLE, NULL and unknown codes. */
dml_fsymlib_build_rtn dml__fsymlib_fill_builder(int type)
{
    switch (type) {
    case DML_FSYMLIB_TYPE_RECT: return dml__fsymlib_build_rect;
    case DML_FSYMLIB_TYPE_RECT_R: return dml__fsymlib_build_rect_r;
    case DML_FSYMLIB_TYPE_RECT_C: return dml__fsymlib_build_rect_c;
    case DML_FSYMLIB_TYPE_OVAL: return dml__fsymlib_build_oval;
    case DML_FSYMLIB_TYPE_DIAMOND: return dml__fsymlib_build_diamond;
    case DML_FSYMLIB_TYPE_OCTAGON: return dml__fsymlib_build_octagon;
    // Both donut families share one builder.
    case DML_FSYMLIB_TYPE_DONUT_R: case DML_FSYMLIB_TYPE_DONUT_S: return dml__fsymlib_build_donut;
    case DML_FSYMLIB_TYPE_DONUT_SR: return dml__fsymlib_build_donut_sr;
    case DML_FSYMLIB_TYPE_DONUT_RS: return dml__fsymlib_build_donut_rs;
    case DML_FSYMLIB_TYPE_DONUT_RC: return dml__fsymlib_build_donut_rc;
    case DML_FSYMLIB_TYPE_DONUT_RRC: return dml__fsymlib_build_donut_rrc;
    case DML_FSYMLIB_TYPE_DONUT_O: return dml__fsymlib_build_donut_o;
    case DML_FSYMLIB_TYPE_HEXAGON_L: return dml__fsymlib_build_hexagon_l;
    case DML_FSYMLIB_TYPE_HEXAGON_S: return dml__fsymlib_build_hexagon_s;
    case DML_FSYMLIB_TYPE_BFR: return dml__fsymlib_build_bfr;
    case DML_FSYMLIB_TYPE_BFS: return dml__fsymlib_build_bfs;
    case DML_FSYMLIB_TYPE_TRIANGLE: return dml__fsymlib_build_triangle;
    case DML_FSYMLIB_TYPE_OVAL_H: return dml__fsymlib_build_oval_h;
    case DML_FSYMLIB_TYPE_THERMAL_R: return dml__fsymlib_build_thermal_r;
    case DML_FSYMLIB_TYPE_THERMAL_S: return dml__fsymlib_build_thermal_s;
    case DML_FSYMLIB_TYPE_THERMAL_SR: return dml__fsymlib_build_thermal_sr;
    case DML_FSYMLIB_TYPE_THERMAL_RC: return dml__fsymlib_build_thermal_rc;
    case DML_FSYMLIB_TYPE_THERMAL_RS: return dml__fsymlib_build_thermal_rs;
    case DML_FSYMLIB_TYPE_THERMAL_RRC: return dml__fsymlib_build_thermal_rrc;
    case DML_FSYMLIB_TYPE_THERMAL_O: return dml__fsymlib_build_thermal_o;
    case DML_FSYMLIB_TYPE_ELLIPSE: return dml__fsymlib_build_ellipse;
    case DML_FSYMLIB_TYPE_MORIE: return dml__fsymlib_build_morie;
    default: return nullptr;
    }
}

/* dml__fsymlib_fill_general
 *     Fills the family's outline through the surface fill. Returns 0, 42001
 *     for a family without an outline or a fill that failed in every
 *     orientation, 43001 for a failed check. */
int dml__fsymlib_fill_general(const sym_struc *sym_struc, fill_setup *settings, dml_fill_la_struc *la)
{
    const ::sym_struc *struc = sym_struc;
    fill_setup *fill_setup = settings;
    GEN_ASSERT(L_PTR(struc) &&L_PTR(fill_setup) &&VALID_DARRAY(la), DML_FSYMLIB_STATUS_FILL);
    // Families that have no builder end here with DML_FSYMLIB_STATUS_ARG.
    dml_fsymlib_build_rtn build = dml__fsymlib_fill_builder(struc->type);
    if (build == nullptr)
        GEN_ASSERT(0, DML_FSYMLIB_STATUS_ARG);
    mat_cont_struc *surface = nullptr;
    // The builder gets -1 and DML_FSYMLIB_MODE_CONT and returns a contour, which this function
    // owns and frees.
    GEN_RAISE(build(-1, struc, DML_FSYMLIB_MODE_CONT, &surface));
    // An absent or illegal contour is freed and reported as DML_FSYMLIB_STATUS_FILL.
    if (!(L_PTR(surface) && C_LEGAL_CP(surface))) {
        if (L_PTR(surface))
            mat__cont_free(surface);
        GEN_ASSERT(C_LEGAL_CP(surface), DML_FSYMLIB_STATUS_FILL);
    }
    fill_lines *fl = dml__fsymlib_fill_lines();
    // The contour is freed before the fill status is raised, so it is released whether or not the
    // fill worked.
    int status = L_PTR(fl) ? dml__fsymlib_fill_cont_rotated(surface, settings, fl) : DML_FSYMLIB_STATUS_FILL;
    mat__cont_free(surface);
    GEN_RAISE(status);
    // The lines are copied from the shared list with their widths unchanged; the next fill reuses
    // that list.
    for (int i = 0; i < fl->num; i++) {
        const fill_line &l = fl->lines[i];
        dml_fill_line d = {l.ps.x, l.ps.y, l.pe.x, l.pe.y, l.w};
        GEN_RAISE(dml__fsymlib_la_add(la, &d, 30));
    }
    return E_OK;
}

/* ---- Quarter disks, chords and ring quarters ---- */

/* dml__fsymlib_fill_chords
 *     Horizontal chord strokes of a round tool of radius a whose union covers
 *     the disk of radius d/2 + a; the quarter bits cut the chords. */
int dml__fsymlib_fill_chords(const sym_struc *sym_struc, int quarter, int a, dml_fill_la_struc *la)
{
    GEN_ASSERT(L_PTR(sym_struc) && VALID_DARRAY(la), DML_FSYMLIB_STATUS_ARG);
    const int ov = FILL_OVERLAP;
    // c is the radius of the disk that the chord centres span (the size halved in integers). The
    // tool radius a widens the covered disk to c + a.
    double c = sym_struc->u.round.size / 2;
    // A disk smaller than the tool becomes one point stroke.
    if (c < a) {
        GEN_RAISE(fill_add(la, 0, 0, 0, 0, 2 * a));
        return E_OK;
    }
    // y starts so that the first step lands on -c. Rows then climb by a - ov, and the last is
    // clamped to c. Example: size 40, a 10, ov 1 give chords at -20, -11, -2, 7, 16 and 20, the
    // first being a point.
    double y = ov - (c + a);
    while (y < c - 1e-6) {
        y = std::min(y + (a - ov), c);
        int yi = (int)y;
        double tmp = c * c - y * y;
        GEN_ASSERT(tmp >= 0, DML_FSYMLIB_STATUS_ARG);
        // The chord's half length is the circle's half width at that height, truncated.
        int x = (int)std::sqrt(tmp);
        int xa = -x, xb = x;
        // For rows at or below 0, one lower bit on its own keeps its half: 1 keeps the left, 16
        // the right. Both or neither keep the whole chord. Row 0 is also cut by the upper bits
        // below.
        if (yi <= 0) {
            int b = quarter & (1 | 16);
            if (b == 1)
                xb = 0;
            else if (b == 16)
                xa = 0;
        }
        // Rows at or above 0 work the same way: 2 keeps the left half and 8 the right, on top of
        // any cut already made at row 0.
        if (yi >= 0) {
            int b = quarter & (2 | 8);
            if (b == 2)
                xb = std::min(xb, 0);
            else if (b == 8)
                xa = std::max(xa, 0);
        }
        GEN_RAISE(fill_add(la, xa, yi, xb, yi, 2 * a));
    }
    return E_OK;
}

/* dml__fsymlib_fill_ring_quarters
 *     The chosen quarters of one ring as clockwise arc strokes. */
int dml__fsymlib_fill_ring_quarters(const sym_struc *sym_struc, int quarter, int rad, int tolerance,
                                    dml_fill_la_struc *la)
{
    GEN_ASSERT(L_PTR(sym_struc) && VALID_DARRAY(la), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(tolerance>0 && rad > 0 && quarter>0 && quarter <= 256, DML_FSYMLIB_STATUS_ARG);
    int OD = sym_struc->u.donut_r.outer, ID = sym_struc->u.donut_r.inner;
    // f is the mean radius, and a is half the ring width, which is the tool radius of each arc.
    int f = (OD + ID) / 4, a = (OD - ID) / 4;
    struct q_arc {
        int bit;
        mat_point_struc ps, pe;
    } arcs[4] = {{1, {0, -f}, {-f, 0}}, {2, {-f, 0}, {0, f}}, {8, {0, f}, {f, 0}}, {16, {f, 0}, {0, -f}}};
    for (const q_arc &q : arcs) {
        if (!(quarter & q.bit))
            continue;
        mat_curve_struc c{q.ps, q.pe, {0, 0}, MAT_CURVE_CW};
        GEN_RAISE(dml__fsymlib_fill_arc(&c, a, tolerance, la));
    }
    return E_OK;
}

/* dml__fsymlib_fill_quarters
 *     The parts of a disk the quarter bits name: its rim as ring quarters, the
 *     inside as chords, or one stroke for a small disk. */
int dml__fsymlib_fill_quarters(const sym_struc *sym_struc, int quarter, const dml_fill_setup *dml_fill_setup,
                               fill_setup *settings, dml_fill_la_struc *la)
{
    (void)settings;
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(quarter >0 && quarter <= 256, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_ROUND, DML_FSYMLIB_STATUS_ARG);
    int d = sym_struc->u.round.size;
    double c = d * 0.5;
    int half = dml_fill_setup->max_round / 2;
    // A disk at least max_round wide gets an outer ring as wide as the largest tool covers, cut to
    // the chosen quarters, plus chords inside it.
    if (c >= half) {
        ::sym_struc ring{};
        ring.type = DML_FSYMLIB_TYPE_DONUT_R;
        ring.u.donut_r.outer = (int)(2 * c);
        ring.u.donut_r.inner = ring.u.donut_r.outer - dml_fill_setup->max_round + 2;
        GEN_RAISE(dml__fsymlib_fill_ring_quarters(&ring, quarter, half, std::max(dml_fill_setup->min_round / 2, 1), la));
        // The inner disk has diameter d - max_round and chords of tool radius max_round/2, so its
        // strokes reach back out to about d/2. Example: d 100 and max_round 40 give ring quarters
        // at mean radius 40 with tool radius 9, and chords over a radius-30 disk with tool radius
        // 20.
        if (d - dml_fill_setup->max_round > 0) {
            ::sym_struc in{};
            in.type = DML_FSYMLIB_TYPE_ROUND;
            in.u.round.size = d - dml_fill_setup->max_round;
            GEN_RAISE(dml__fsymlib_fill_chords(&in, quarter, half, la));
        }
        return E_OK;
    }
    // A small disk is one round stroke covering the whole disk, whatever the quarter bits, and no
    // narrower than min_round.
    GEN_RAISE(fill_add(la, 0, 0, 0, 0, 2 * (int)std::max(c, (double)(dml_fill_setup->min_round / 2))));
    return E_OK;
}

/* Runs a filler on a made-up record and moves the strokes it added by (dx, dy). */
static int fill_moved(int (*rtn)(const sym_struc *, const dml_fill_setup *, fill_setup *, dml_f_fill *,
                                 dml_fill_la_struc *),
                      const sym_struc *s, const dml_fill_setup *setup, fill_setup *settings, dml_fill_la_struc *la,
                      int dx, int dy)
{
    // Only the strokes the filler appends are moved. The pointer into la->lines is taken after the
    // filler returns, so the array may grow during the fill.
    int first = la->num;
    GEN_RAISE(rtn(s, setup, settings, nullptr, la));
    GEN_RAISE(dml__fsymlib_la_move(la->lines + first, la->num - first, dx, dy));
    return E_OK;
}

static int fill_rect_moved(int w, int h, const dml_fill_setup *setup, fill_setup *settings, dml_fill_la_struc *la,
                           int dx, int dy)
{
    ::sym_struc r{};
    r.type = DML_FSYMLIB_TYPE_RECT;
    r.u.rect.width = w;
    r.u.rect.height = h;
    GEN_RAISE(fill_moved(dml__fsymlib_fill_rect, &r, setup, settings, la, dx, dy));
    return E_OK;
}

// fill_quarters takes a quarter argument and no f_fill, so it cannot go through fill_moved; its
// steps are repeated here.
static int fill_quarter_moved(int size, int quarter, const dml_fill_setup *setup, fill_setup *settings,
                              dml_fill_la_struc *la, int dx, int dy)
{
    ::sym_struc r{};
    r.type = DML_FSYMLIB_TYPE_ROUND;
    r.u.round.size = size;
    int first = la->num;
    GEN_RAISE(dml__fsymlib_fill_quarters(&r, quarter, setup, settings, la));
    GEN_RAISE(dml__fsymlib_la_move(la->lines + first, la->num - first, dx, dy));
    return E_OK;
}

/* dml__fsymlib_fill_oval
 *     One round stroke for a narrow oval, else quarter-disk ends (kind 1, 2
 *     or 3 says which) and a rectangle between them. */
int dml__fsymlib_fill_oval(const sym_struc *sym_struc, int kind, const dml_fill_setup *dml_fill_setup,
                           fill_setup *settings, dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    (void)f_fill;
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_OVAL, DML_FSYMLIB_STATUS_ARG);
    int type = kind;
    GEN_ASSERT(type > 0 && type <= 3, DML_FSYMLIB_STATUS_ARG);
    int W = sym_struc->u.oval.width, H = sym_struc->u.oval.height;
    int m = std::min(W, H);
    // Narrow oval: one round stroke on the long axis, as wide as the short side made even. Its
    // ends sit (long - short)/2 from the centre so the tool reaches the tips, and kind does not
    // matter. Example: 60 by 20 gives a stroke from -20 to 20, 20 wide.
    if (m < dml_fill_setup->max_round) {
        if (W > H)
            GEN_RAISE(fill_add(la, -(W - H) / 2, 0, (W - H) / 2, 0, 2 * (H / 2)));
        else
            GEN_RAISE(fill_add(la, 0, -(H - W) / 2, 0, (H - W) / 2, 2 * (W / 2)));
        return E_OK;
    }
    int size = 2 * (m / 2);
    // Tall oval: kind 1 keeps the left quarters of both ends, kind 2 the right quarters, kind 3
    // both. The W by H - W rectangle spans between the end centres.
    if (W < H) {
        static const int q1[4] = {0, 1, 16, 17}, q2[4] = {0, 2, 8, 10};
        GEN_RAISE(fill_quarter_moved(size, q1[kind], dml_fill_setup, settings, la, 0, -(H - W) / 2));
        GEN_RAISE(fill_quarter_moved(size, q2[kind], dml_fill_setup, settings, la, 0, (H - W) / 2));
        GEN_RAISE(fill_rect_moved(W, H - W, dml_fill_setup, settings, la, 0, 0));
    } else {
        // Wide oval: kind 1 keeps the lower quarters of both ends, kind 2 the upper quarters, kind
        // 3 both. The middle rectangle is left out when the oval is a circle.
        static const int q1[4] = {0, 1, 2, 3}, q2[4] = {0, 16, 8, 24};
        GEN_RAISE(fill_quarter_moved(size, q1[kind], dml_fill_setup, settings, la, -(W - H) / 2, 0));
        GEN_RAISE(fill_quarter_moved(size, q2[kind], dml_fill_setup, settings, la, (W - H) / 2, 0));
        if (W - H > 0)
            GEN_RAISE(fill_rect_moved(W - H, H, dml_fill_setup, settings, la, 0, 0));
    }
    return E_OK;
}

/* dml__fsymlib_fill_oval_h
 *     A half oval: a disk at the rounded end and a rectangle behind it. */
int dml__fsymlib_fill_oval_h(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                             dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    (void)f_fill;
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_OVAL_H, DML_FSYMLIB_STATUS_ARG);
    int W = sym_struc->u.oval_h.width, H = sym_struc->u.oval_h.height;
    // e is the rounded half height, which is the radius of the rounded end.
    int e = (int)std::lround(H * 0.5);
    int blen = W - e;
    GEN_ASSERT(blen >= 0, DML_FSYMLIB_STATUS_ARG);
    // A half oval narrower than its height goes through the general fill of its outline.
    if (W < H) {
        GEN_RAISE(dml__fsymlib_fill_general(sym_struc, settings, la));
        return E_OK;
    }
    ::sym_struc r{};
    r.type = DML_FSYMLIB_TYPE_ROUND;
    r.u.round.size = 2 * e;
    // The disk's centre is at round(W/2) - e, and the rectangle, W - e wide, is centred at -e/2,
    // so it ends on the disk's centre. Example: W 100 and H 40 give a disk 40 wide at x 30 and an
    // 80 by 40 rectangle from -50 to 30.
    GEN_RAISE(fill_moved(dml__fsymlib_fill_round, &r, dml_fill_setup, settings, la, (int)std::lround(W * 0.5) - e, 0));
    GEN_RAISE(fill_rect_moved(W - e, H, dml_fill_setup, settings, la, -(e / 2), 0));
    return E_OK;
}

/* dml__fsymlib_fill_rect_r
 *     A rounded rectangle: bands with rounded ends when every corner is
 *     rounded, else a cross of two rectangles with the corners filled apart. */
int dml__fsymlib_fill_rect_r(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                             dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    (void)f_fill;
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_RECT_R, DML_FSYMLIB_STATUS_ARG);
    const auto &q = sym_struc->u.rect_r;
    int W = q.width, H = q.height, r = q.corner_rad;
    if (r == 0) {
        GEN_RAISE(fill_rect_moved(W, H, dml_fill_setup, settings, la, 0, 0));
        return E_OK;
    }
    // a and c are the offsets from the centre to the centres of the corner arcs.
    int a = W / 2 - r, c = H / 2 - r;
    // A zero entry in corners marks a rounded corner. When all four are zero, the shape is filled
    // as bands.
    bool all = q.corners[0] == 0 && q.corners[1] == 0 && q.corners[2] == 0 && q.corners[3] == 0;
    if (all) {
        ::sym_struc o{};
        o.type = DML_FSYMLIB_TYPE_OVAL;
        auto oval = [&](int kind, int dx, int dy) {
            int first = la->num;
            GEN_RAISE(dml__fsymlib_fill_oval(&o, kind, dml_fill_setup, settings, nullptr, la));
            GEN_RAISE(dml__fsymlib_la_move(la->lines + first, la->num - first, dx, dy));
            return E_OK;
        };
        // With a < c the rounded ends are left and right: half ovals 2r wide and H tall at x = ±a,
        // kind 1 keeping their left halves and kind 2 their right, with the middle rectangle
        // between them. Otherwise the ends are bottom and top, and kind 1 gives the lower halves
        // and kind 2 the upper.
        if (a < c) {
            o.u.oval.width = 2 * r, o.u.oval.height = H;
            GEN_RAISE(oval(1, -a, 0));
            GEN_RAISE(oval(2, a, 0));
            if (W - 2 * r > 0)
                GEN_RAISE(fill_rect_moved(W - 2 * r, H, dml_fill_setup, settings, la, 0, 0));
        } else {
            o.u.oval.width = W, o.u.oval.height = 2 * r;
            GEN_RAISE(oval(1, 0, -c));
            GEN_RAISE(oval(2, 0, c));
            if (H - 2 * r > 0)
                GEN_RAISE(fill_rect_moved(W, H - 2 * r, dml_fill_setup, settings, la, 0, 0));
        }
        return E_OK;
    }
    // Not all corners are rounded: a cross of two rectangles leaves four r by r corners, which are
    // filled one by one below.
    if (H - 2 * r > 0)
        GEN_RAISE(fill_rect_moved(W, H - 2 * r, dml_fill_setup, settings, la, 0, 0));
    if (W - 2 * r > 0)
        GEN_RAISE(fill_rect_moved(W - 2 * r, H, dml_fill_setup, settings, la, 0, 0));
    // Corner k lies at signs (sx, sy), in the order upper-right, upper-left, lower-left,
    // lower-right, each with its matching quarter bit.
    static const int bits[4] = {8, 2, 1, 16};
    const int sx[4] = {1, -1, -1, 1}, sy[4] = {1, 1, -1, -1};
    for (int k = 0; k < 4; k++) {
        // A rounded corner gets a quarter disk of diameter 2r centred at (±a, ±c).
        if (q.corners[k] == 0) {
            GEN_RAISE(fill_quarter_moved(2 * r, bits[k], dml_fill_setup, settings, la, sx[k] * a, sy[k] * c));
        } else {
            /* a square of side r + ov whose outer corner is the symbol's corner */
            ::sym_struc s{};
            s.type = DML_FSYMLIB_TYPE_SQUARE;
            s.u.square.size = r + FILL_OVERLAP;
            int off = (r + FILL_OVERLAP) / 2;
            GEN_RAISE(fill_moved(dml__fsymlib_fill_square, &s, dml_fill_setup, settings, la,
                                 sx[k] * (W / 2 - off), sy[k] * (H / 2 - off)));
        }
    }
    return E_OK;
}

/* dml__fsymlib_fill_donut_s
 *     Square rings from the outside in, four square strokes each. */
int dml__fsymlib_fill_donut_s(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                              dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    (void)settings, (void)f_fill;
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_DONUT_S, DML_FSYMLIB_STATUS_ARG);
    int OD = sym_struc->u.donut_s.outer, ID = sym_struc->u.donut_s.inner;
    // h is the half side of the largest square tool.
    int h = dml_fill_setup->max_square / 2;
    for (;;) {
        // t is half the ring width. A ring narrower than one tool gets four strokes along its
        // centre line, running corner to corner so the square ends cover the corners.
        int t = snap((OD - ID) / 4, 1);
        if (h > t) {
            int c = (OD + ID) / 4, w = 2 * t + 1;
            GEN_RAISE(fill_add(la, -c, c, c, c, w));
            GEN_RAISE(fill_add(la, -c, -c, c, -c, w));
            GEN_RAISE(fill_add(la, -c, -c, -c, c, w));
            GEN_RAISE(fill_add(la, c, -c, c, c, w));
            return E_OK;
        }
        ::sym_struc sub{};
        sub.type = DML_FSYMLIB_TYPE_DONUT_S;
        sub.u.donut_s.outer = OD;
        sub.u.donut_s.inner = OD - 2 * (h - 1);
        GEN_RAISE(dml__fsymlib_fill_donut_s(&sub, dml_fill_setup, settings, nullptr, la));
        OD = OD - 2 * (h - 1) + 2 * FILL_OVERLAP;
    }
}

/* dml__fsymlib_fill_ellipse
 *     Round strokes over the ellipse, by the surface fill's approximation. */
int dml__fsymlib_fill_ellipse(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                              dml_f_fill *f_fill, dml_fill_la_struc *la)
{
    (void)settings, (void)f_fill;
    GEN_ASSERT(FILL_ARGS_OK, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(sym_struc->type == DML_FSYMLIB_TYPE_ELLIPSE, DML_FSYMLIB_STATUS_ARG);
    /* without arrays: mat__fill_ellipse makes them */
    fill_lines fl{};
    GEN_RAISE(mat__fill_lines_init(&fl, 0));
    // Width and height are raised to at least min_round, which is also the tool size passed. The
    // status is carried rather than raised, so the local list is freed on every path after init.
    int status = mat__fill_ellipse(std::max(sym_struc->u.ellipse.width, dml_fill_setup->min_round),
                                   std::max(sym_struc->u.ellipse.height, dml_fill_setup->min_round),
                                   dml_fill_setup->min_round, &fl, nullptr);
    for (int i = 0; i < fl.num && status == E_OK; i++)
        status = fill_add(la, fl.lines[i].ps.x, fl.lines[i].ps.y, fl.lines[i].pe.x, fl.lines[i].pe.y, fl.lines[i].w);
    mat__fill_lines_free(&fl);
    GEN_RAISE(status);
    return E_OK;
}
