/* mat_vec_offset_prep.cpp
 *     Before an offset run walks its working copy of the polygon: vertices
 *     closer than 2 units are merged, tiny segments, folds and needles removed,
 *     curves that would collapse turned into their chords, and the edge chosen
 *     where the offset line starts (the one reaching highest inside the
 *     working box); the polygon is rotated to begin there and the first pieces
 *     go on the line. */
#include "mat.h"
#include "mat_vec_offset_p.h"

#include <vector>

static const double PREP_PI = 3.14159265358979323846;
#define PREP_CLOSE 2   /* vertices this near in x and y are merged */
#define PREP_LINE 100  /* records of a fresh line */
#define PREP_SHORT 20  /* offset edges no longer than this give no start */

static mat_cont_struc *edge_at(mat_poly_struc *poly, int i)
{
    return &poly[MAT_CONT_POLY_HDR_NUM + i];
}

/* Re-fits a curve's centre to its ends and rounds it back. */
static int refit(mat_cont_struc *e)
{
    if (C_TYPE(e) != MAT_CONT_TYPE_CURVE)
        return E_OK;
    GEN_RAISE(mat__vec_curve_fit_centre(e));
    return E_OK;
}

/* mat__vec_merge_close_vertices
 *     In place: an edge starting within 2 units (in x and y) of the start of a
 *     kept segment replaces that segment, so the segment goes. The edge count
 *     falls; the ends are joined again when the polygon is checked.
 * Returns 0, 23001 or a raised status. */
int mat__vec_merge_close_vertices(mat_poly_struc *poly)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY_UNCHECKED(poly), MAT_VEC_STATUS_ARG);
    int n = C_POLY_NEDGE(poly);
    if (n <= 0)
        return E_OK;
    int k = 0;
    for (int j = 1; j <= n; j++) {
        mat_cont_struc next = *edge_at(poly, j == n ? 0 : j);
        mat_cont_struc *kept = edge_at(poly, k);
        if (C_TYPE(kept) == MAT_CONT_TYPE_SEG &&
            std::llabs((int64_t)next.e.seg.ps.x - kept->e.seg.ps.x) <= PREP_CLOSE &&
            std::llabs((int64_t)next.e.seg.ps.y - kept->e.seg.ps.y) <= PREP_CLOSE) {
            next.e.seg.ps = kept->e.seg.ps;
            GEN_RAISE(refit(&next));
            *kept = next;
        } else {
            k++;
            if (k < n)
                *edge_at(poly, k) = next;
        }
    }
    C_POLY_NEDGE(poly) = k;
    return E_OK;
}

static double length_of(const mat_cont_struc *e)
{
    double l = 0;
    if (mat__vec_edge_length(e, &l) != E_OK)
        return 0;
    return l;
}

/* Whether the segment e3 surely runs on from the chord of e2, their
 * directions less than a right angle apart by a margin far above the
 * rounding of the unit directions mat__vec_fold_cut_test works with: it then
 * cuts nothing, as a fold and a spike both need e3 to turn back over e2. */
static bool runs_on(const mat_cont_struc *e2, const mat_cont_struc *e3)
{
    if (C_TYPE(e3) != MAT_CONT_TYPE_SEG)
        return false;
    const double ax = (double)e2->e.seg.pe.x - e2->e.seg.ps.x, ay = (double)e2->e.seg.pe.y - e2->e.seg.ps.y;
    const double bx = (double)e3->e.seg.pe.x - e3->e.seg.ps.x, by = (double)e3->e.seg.pe.y - e3->e.seg.ps.y;
    return ax * bx + ay * by > 1e-9 * (std::fabs(ax) + std::fabs(ay)) * (std::fabs(bx) + std::fabs(by));
}

/* mat__vec_remove_folds
 *     In place: segments much shorter than the distance and their neighbours,
 *     zig-zag folds and needle spikes narrower than fold_size are removed
 *     from a polygon of more than 3 edges. Returns 0, 23001 or a raised status. */
int mat__vec_remove_folds(mat_poly_struc *poly, int fold_size, double distance)
{
    GEN_ASSERT(L_PTR(poly), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY_UNCHECKED(poly), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(fold_size >= 0, MAT_VEC_STATUS_ARG);
    int n = C_POLY_NEDGE(poly);
    if (n <= 3)
        return E_OK;
    auto next_live = [&](int i) {
        for (int j = i + 1; j < n; j++)
            if (C_TYPE(edge_at(poly, j)) != MAT_CONT_TYPE_DEL)
                return j;
        return 0;
    };
    int i1 = 0, i2 = 1;
    /* a step that deletes nothing changes no edge: the window's first two
     * lengths are then the last two of the step before */
    bool kept = false;
    double l1 = 0, l2 = 0, l3 = 0;
    while (i2 != 0 && i2 < n) {
        int i3 = next_live(i2);
        if (i3 == i1)
            break;
        mat_cont_struc *e1 = edge_at(poly, i1), *e2 = edge_at(poly, i2), *e3 = edge_at(poly, i3);
        if (kept) {
            l1 = l2;
            l2 = l3;
        } else {
            l1 = length_of(e1);
            l2 = length_of(e2);
        }
        l3 = length_of(e3);
        bool deleted = false;
        bool tiny = C_TYPE(e2) == MAT_CONT_TYPE_SEG && l2 < 0.01 * std::fabs(distance) && l2 < 0.1 * std::min(l1, l3);
        if (tiny && C_TYPE(e1) == MAT_CONT_TYPE_SEG && C_TYPE(e3) == MAT_CONT_TYPE_SEG &&
            (double)vo_rlen(e1->e.seg.ps, e3->e.seg.pe) < std::trunc(std::max(l1, l3)))
            tiny = false;
        if (tiny) {
            mat_cont_struc moved;
            GEN_RAISE(mat__vec_edge_set_point(e1, &e3->e.seg.ps, 0, &moved));
            *e1 = moved;
            C_SET_TYPE(e2, MAT_CONT_TYPE_DEL);
            deleted = true;
        } else if (!runs_on(e2, e3)) {
            int fold = 0, cut = 0;
            GEN_RAISE(mat__vec_fold_cut_test(e1, e2, e3, distance, fold_size, 0, &fold, &cut));
            deleted = C_TYPE(e2) == MAT_CONT_TYPE_DEL;
        }
        kept = !deleted;
        if (!deleted) {
            i1 = i2;
            i2 = i3;
            continue;
        }
        i2 = i3;
        if (i3 != 0 && C_TYPE(e3) == MAT_CONT_TYPE_SEG && PT_EQ_INT(e3->e.seg.ps, e3->e.seg.pe)) {
            C_SET_TYPE(e3, MAT_CONT_TYPE_DEL);
            i2 = next_live(i3);
        }
    }
    int k = 0;
    for (int j = 0; j < n; j++)
        if (C_TYPE(edge_at(poly, j)) != MAT_CONT_TYPE_DEL)
            *edge_at(poly, k++) = *edge_at(poly, j);
    C_POLY_NEDGE(poly) = k;
    return E_OK;
}

/* Angle of a vector clockwise from the x axis, in [0, 2 pi). */
static double cw_angle(double vx, double vy)
{
    double a = std::atan2(-vy, vx);
    return a < 0 ? a + 2 * PREP_PI : a;
}

/* The vector by which an edge counts as a significant neighbour of a curve. */
static void neighbour_vec(const mat_cont_struc *e, bool before, double *vx, double *vy)
{
    if (C_TYPE(e) == MAT_CONT_TYPE_SEG) {
        *vx = (double)e->e.seg.pe.x - e->e.seg.ps.x;
        *vy = (double)e->e.seg.pe.y - e->e.seg.ps.y;
        return;
    }
    const mat_curve_struc &c = e->e.curve;
    const mat_point_struc &p = before ? c.pe : c.ps;
    *vx = (double)p.y - c.pc.y;
    *vy = (double)c.pc.x - p.x;
}

/* Finds the significant neighbour of edge f (backwards or forwards); false when none. */
static bool significant(mat_poly_struc *poly, int n, int f, bool before, double *angle)
{
    double half = mat_vec_tol / 2;
    for (int s = 1; s < n; s++) {
        int i = before ? (f - s + n) % n : (f + s) % n;
        double vx, vy;
        neighbour_vec(edge_at(poly, i), before, &vx, &vy);
        if (std::fabs(vx) > half || std::fabs(vy) > half) {
            *angle = cw_angle(vx, vy);
            return true;
        }
    }
    return false;
}

/* Turns a curve whose offset would collapse into its chord where it turns
 * against its neighbours or is too small to keep. */
static void collapse_curve(mat_poly_struc *poly, int n, int f, double d)
{
    mat_cont_struc *e = edge_at(poly, f);
    const mat_curve_struc &c = e->e.curve;
    bool cw = MAT_CURVE_IS_CW(c);
    double r = vo_dist(c.ps, c.pc) + 0.5;
    if ((cw ? r + d : r - d) > mat_vec_tol)
        return;
    bool chord = false;
    if (r < mat_vec_tol) {
        chord = true;
    } else if (std::llabs((int64_t)c.pe.x - c.ps.x) <= mat_vec_tol / 2 &&
               std::llabs((int64_t)c.pe.y - c.ps.y) <= mat_vec_tol / 2) {
        chord = true;
    } else {
        double alpha = cw_angle((double)c.pe.x - c.ps.x, (double)c.pe.y - c.ps.y), beta;
        if (!significant(poly, n, f, true, &beta)) {
            chord = true;
        } else {
            double delta = std::fmod(alpha - beta + 4 * PREP_PI, 2 * PREP_PI);
            chord = cw ? delta > PREP_PI : delta <= PREP_PI;
            if (!chord) {
                if (!significant(poly, n, f, false, &beta)) {
                    chord = true;
                } else {
                    delta = std::fmod(alpha - beta + 4 * PREP_PI, 2 * PREP_PI);
                    chord = cw ? delta <= PREP_PI : delta > PREP_PI;
                }
            }
        }
    }
    if (chord)
        C_SET_TYPE(e, MAT_CONT_TYPE_SEG);
}

static bool bulges_up(const mat_cont_struc *e, int32_t y_max)
{
    return C_TYPE(e) == MAT_CONT_TYPE_CURVE && y_max > e->e.curve.ps.y && y_max > e->e.curve.pe.y;
}

/* The offset edges the start search made, by the edge's place in the
 * polygon, each with the edge and the distance and small-edge tolerance it
 * was made under, so that the run's walk round the polygon takes them
 * again instead of making them anew. */
static struct {
    std::vector<mat_cont_struc> edge, off;
    std::vector<char> made;
    double distance = 0;
    int tol = 0;
} start_offsets;

void vo_offsets_forget(void)
{
    start_offsets.made.clear();
}

int vo_edge_offset_at(int place, const mat_cont_struc *edge, double distance, mat_cont_struc *off)
{
    if (place >= 0 && place < (int)start_offsets.made.size() && start_offsets.made[(size_t)place] &&
        distance == start_offsets.distance && mat_vec_tol == start_offsets.tol &&
        std::memcmp(&start_offsets.edge[(size_t)place], edge, sizeof *edge) == 0) {
        *off = start_offsets.off[(size_t)place];
        return E_OK;
    }
    GEN_RAISE(mat__vec_edge_offset(edge, distance, off));
    return E_OK;
}

/* Whether the corner of two offset segments (both longer than the small-edge
 * tolerance) lies wholly below the height best, so that its pieces cannot
 * change the start edge. Every piece the corner gives lies within the two
 * segments' boxes widened by the corner's reach: the mitre's crossing within
 * the reach, the square end's run (ext base), the clipped mitre's reach and
 * the foot of its middle point (within a quarter of the gap between the
 * lengthened ends), the lengthening of a fold by the distance. The margin
 * taken is wider than all of them, and the segments lie far enough inside the
 * coordinate range that no lengthening leaves it (the corner could not fail). */
static bool join_below(const mat_cont_struc &p, const mat_limits_struc &pb, const mat_cont_struc &q,
                       const mat_limits_struc &qb, double distance, int64_t best)
{
    if (C_TYPE(&p) != MAT_CONT_TYPE_SEG || C_TYPE(&q) != MAT_CONT_TYPE_SEG)
        return false;
    const double x_min = std::min(pb.x_min, qb.x_min), y_min = std::min(pb.y_min, qb.y_min);
    const double x_max = std::max(pb.x_max, qb.x_max), y_max = std::max(pb.y_max, qb.y_max);
    const double reach = std::fabs(mat_vec_reach);
    const double margin = 3 * reach + std::fabs(distance) + mat_vec_ext_base + 500 + (x_max - x_min + y_max - y_min);
    const double far = std::max(std::max(std::fabs(x_min), std::fabs(x_max)), std::max(std::fabs(y_min), std::fabs(y_max)));
    if (!(far + 10 * reach + margin < MAXINT))
        return false;
    return y_max + margin < (double)best;
}

/* mat__vec_find_start_edge
 *     The edge where the offset line starts: the one whose offset (joined to
 *     its predecessor's) reaches highest inside the working box, a later edge
 *     winning a tie. Curves whose offset would collapse may become chords.
 * Returns 0, 23001 or a raised status. */
int mat__vec_find_start_edge(mat_poly_struc *poly, double distance, const mat_limits_struc *box, int *edge_id_p)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(edge_id_p), MAT_VEC_STATUS_ARG);
    int n = C_POLY_NEDGE(poly);
    // clang-format off
    GEN_ASSERT(n >1, MAT_VEC_STATUS_ARG);
    // clang-format on
    const mat_limits_struc &w = *box;
    int64_t best = -2147483647;
    int best_id = 0;
    mat_cont_struc prev;
    GEN_RAISE(mat__vec_edge_offset(edge_at(poly, n - 1), distance, &prev));
    /* the box of prev, taken along with it */
    mat_limits_struc prev_box = vo_box(&prev);
    mat_darray_struc tmp;
    GEN_RAISE(mat__vec_darray_init(&tmp, PREP_LINE));
    int st = E_OK;
    auto in_x = [&](int32_t x) { return x >= w.x_min && x <= w.x_max; };
    start_offsets.made.assign((size_t)n, 0);
    start_offsets.edge.resize((size_t)n);
    start_offsets.off.resize((size_t)n);
    start_offsets.distance = distance;
    start_offsets.tol = mat_vec_tol;
    /* the offset of edge f into *off, kept for the walk that follows */
    auto offset_kept = [&](int f, const mat_cont_struc *e, mat_cont_struc *off) {
        const int status = mat__vec_edge_offset(e, distance, off);
        if (status == E_OK) {
            start_offsets.edge[(size_t)f] = *e;
            start_offsets.off[(size_t)f] = *off;
            start_offsets.made[(size_t)f] = 1;
        }
        return status;
    };
    auto extent = [](const mat_limits_struc &l) {
        return std::max((int64_t)l.x_max - l.x_min, (int64_t)l.y_max - l.y_min);
    };
    /* A height the search's best reaches at least, from the offset edge
     * reaching highest: joined to the edge before it as the walk below joins
     * them, its first answer either wins or is beaten, unless the window
     * refuses it. Edges whose joins plainly stay below it cannot give the
     * last winner, and leaving them out only lowers the best on the way, so
     * that every winner of the walk still wins: they are passed over as those
     * below the best so far are. A polygon of segments only (no curve to
     * collapse on the way), its offsets made here for the walk. */
    int64_t floor_best = -2147483647;
    bool all_segs = true;
    for (int f = 0; f < n && all_segs; f++)
        all_segs = C_TYPE(edge_at(poly, f)) == MAT_CONT_TYPE_SEG;
    if (all_segs) {
        int top = -1, top_prev = -1, last = -1;
        int32_t top_y = INT32_MIN;
        for (int f = 0; f < n && st == E_OK; f++) {
            mat_cont_struc *e = edge_at(poly, f);
            if (vo_dist(e->e.seg.ps, e->e.seg.pe) + 0.5 <= mat_vec_tol)
                continue;
            mat_cont_struc off;
            st = offset_kept(f, e, &off);
            if (st != E_OK)
                break;
            const mat_limits_struc ob = vo_box(&off);
            if (!(ob.y_min <= w.y_max && extent(ob) >= mat_vec_tol))
                continue;
            /* the walk's answers are mostly the starts of falling edges */
            if (off.e.seg.ps.y > off.e.seg.pe.y && off.e.seg.ps.y > top_y && in_x(off.e.seg.ps.x)) {
                top_y = off.e.seg.ps.y;
                top = f;
                top_prev = last;
            }
            last = f;
        }
        if (st == E_OK && top >= 0) {
            const mat_cont_struc &off = start_offsets.off[(size_t)top];
            const mat_cont_struc &p = top_prev >= 0 ? start_offsets.off[(size_t)top_prev] : prev;
            const mat_limits_struc ob = vo_box(&off), pb = vo_box(&p);
            mat_cont_struc first, second = off, third;
            int tri = 0, connected = 0;
            bool counts = true;
            if (extent(pb) >= mat_vec_tol) {
                tmp.num = 0;
                st = mat__vec_darray_add(&tmp, &p, PREP_LINE);
                if (st == E_OK && tmp.num > 0)
                    st = mat__vec_line_join(&tmp, &off, &first, &second, &third, &tri, &connected, 0, distance);
                if (!connected) {
                    second = off;
                    tri = 0;
                }
                counts = !(tri && top == poly[0].e.poly.ntop && distance < 0 && C_TYPE(&p) == MAT_CONT_TYPE_SEG &&
                           C_TYPE(&off) == MAT_CONT_TYPE_SEG);
            }
            const mat_limits_struc sb = vo_box(&second);
            const mat_point_struc &sp = second.e.seg.ps;
            if (st != E_OK || !counts) {
            } else if (bulges_up(&second, sb.y_max)) {
                if (sb.y_max <= w.y_max)
                    floor_best = sb.y_max;
            } else if (bulges_up(&off, ob.y_max)) {
                floor_best = ob.y_max;
            } else if (sp.y > second.e.seg.pe.y && sp.y <= w.y_max && in_x(sp.x)) {
                floor_best = sp.y;
            }
        }
    }
    for (int f = 0; f < n && st == E_OK; f++) {
        mat_cont_struc *e = edge_at(poly, f);
        if (n > 2 && C_TYPE(e) == MAT_CONT_TYPE_CURVE)
            collapse_curve(poly, n, f, distance);
        mat_cont_struc off;
        if (all_segs) {
            /* made above for every edge but the small ones */
            if (!start_offsets.made[(size_t)f])
                continue;
            off = start_offsets.off[(size_t)f];
        } else {
            if (C_TYPE(e) == MAT_CONT_TYPE_SEG && vo_dist(e->e.seg.ps, e->e.seg.pe) + 0.5 <= mat_vec_tol)
                continue;
            st = offset_kept(f, e, &off);
            if (st != E_OK)
                break;
        }
        mat_limits_struc ob = vo_box(&off);
        if (!(ob.y_min <= w.y_max && extent(ob) >= mat_vec_tol))
            continue;
        mat_cont_struc first, second = off, third;
        int tri = 0;
        if (extent(prev_box) >= mat_vec_tol) {
            if (join_below(prev, prev_box, off, ob, distance, std::max(best, floor_best))) {
                prev = off;
                prev_box = ob;
                continue;
            }
            tmp.num = 0;
            int connected = 0;
            st = mat__vec_darray_add(&tmp, &prev, PREP_LINE);
            if (st == E_OK && tmp.num > 0)
                st = mat__vec_line_join(&tmp, &off, &first, &second, &third, &tri, &connected, 0, distance);
            if (st != E_OK)
                break;
            if (!connected) {
                second = off;
                tri = 0;
            }
            if (tri && f == poly[0].e.poly.ntop && distance < 0 && C_TYPE(&prev) == MAT_CONT_TYPE_SEG &&
                C_TYPE(&off) == MAT_CONT_TYPE_SEG) {
                prev = off;
                prev_box = ob;
                continue;
            }
        }
        mat_limits_struc sb = vo_box(&second);
        if (bulges_up(&second, sb.y_max)) {
            if (sb.y_max >= best && sb.y_max <= w.y_max) {
                best = sb.y_max;
                best_id = f;
            }
        } else if (bulges_up(&off, ob.y_max) && ob.y_max > best) {
            best = ob.y_max;
            best_id = f;
        } else {
            const mat_point_struc &s = second.e.seg.ps;
            if (s.y >= best && s.y > second.e.seg.pe.y && s.y <= w.y_max && in_x(s.x)) {
                best = s.y;
                best_id = f;
            }
        }
        if (tri) {
            mat_limits_struc tb = vo_box(&third);
            bool counts = tb.y_max <= w.y_max &&
                          ((bulges_up(&third, tb.y_max) && tb.y_max >= best) ||
                           (third.e.seg.ps.y >= best && in_x(third.e.seg.ps.x)));
            if (counts) {
                best = tb.y_max;
                best_id = f;
            }
        }
        prev = off;
        prev_box = ob;
    }
    mat__vec_darray_free(&tmp);
    GEN_RAISE(st);
    *edge_id_p = best_id;
    return E_OK;
}

/* vo_poly_of_segs
 *     Puts the segments a (na of them) and then b (nb) into the empty polygon
 *     out, with the header that appending them and closing make (each end
 *     joined to the next start, the limits, the first highest start as the
 *     top); its direction is the caller's to set. False, and out left empty,
 *     for fewer than three edges or one that is no segment. */
bool vo_poly_of_segs(const mat_cont_struc *a, int na, const mat_cont_struc *b, int nb, mat_poly_struc *out)
{
    const int n = na + nb;
    if (n < 3 || C_POLY_NEDGE(out) != 0 || out[0].e.poly.nalloc < n + MAT_CONT_POLY_HDR_NUM)
        return false;
    for (int i = 0; i < na; i++)
        if (C_TYPE(&a[i]) != MAT_CONT_TYPE_SEG)
            return false;
    for (int i = 0; i < nb; i++)
        if (C_TYPE(&b[i]) != MAT_CONT_TYPE_SEG)
            return false;
    mat_cont_struc *dst = &out[MAT_CONT_POLY_HDR_NUM];
    if (na > 0)
        std::memcpy(dst, a, sizeof(mat_cont_struc) * (size_t)na);
    if (nb > 0)
        std::memcpy(dst + na, b, sizeof(mat_cont_struc) * (size_t)nb);
    mat_cont_poly_struc &hdr = out[0].e.poly;
    mat_limits_struc lim = C_POLY_LIMITS(out);
    for (int k = 0; k < n; k++) {
        mat_cont_seg_struc &g = dst[k].e.seg;
        if (g.ps.y > hdr.ytop) {
            hdr.ytop = g.ps.y;
            hdr.ntop = k;
        }
        g.pe = dst[k + 1 < n ? k + 1 : 0].e.seg.ps;
        lim.x_min = std::min(lim.x_min, std::min(g.ps.x, g.pe.x));
        lim.y_min = std::min(lim.y_min, std::min(g.ps.y, g.pe.y));
        lim.x_max = std::max(lim.x_max, std::max(g.ps.x, g.pe.x));
        lim.y_max = std::max(lim.y_max, std::max(g.ps.y, g.pe.y));
    }
    C_POLY_LIMITS(out) = lim;
    hdr.nedge = n;
    hdr.flags |= MAT_POLY_CHECKED;
    return true;
}

/* Rotates a polygon to begin at edge s (a new polygon). */
static int rotate_to(const mat_poly_struc *poly, int s, mat_poly_struc **out_p)
{
    int n = C_POLY_NEDGE(poly);
    mat_poly_struc *rot = NULL;
    GEN_RAISE(mat__poly_alloc(n + 100, &rot, __FILE__, __LINE__));
    const mat_cont_struc *src_edges = &poly[MAT_CONT_POLY_HDR_NUM];
    if (vo_poly_of_segs(src_edges + s, n - s, src_edges, s, rot)) {
        rot[0].e.poly.flags = (rot[0].e.poly.flags & ~MAT_POLY_ISLAND) | (poly[0].e.poly.flags & MAT_POLY_ISLAND);
        *out_p = rot;
        return E_OK;
    }
    mat_cont_struc *edges = (mat_cont_struc *)GEN_MALLOC(sizeof(mat_cont_struc) * (n + 1));
    if (!L_PTR(edges)) {
        mat__poly_free(rot);
        MAT_FAIL("L_PTR(_new_buf)", MAT_VEC_STATUS_ARG);
    }
    int m = 0;
    const mat_cont_struc *src = &poly[MAT_CONT_POLY_HDR_NUM];
    const mat_cont_struc &top = src[s];
    int st = E_OK;
    mat_limits_struc tb = vo_box(&top);
    if (bulges_up(&top, tb.y_max)) {
        mat_point_struc split = {top.e.curve.pc.x, tb.y_max};
        mat_cont_struc h1 = top, h2 = top;
        h1.e.curve.pe = split;
        h2.e.curve.ps = split;
        st = mat__vec_edge_fix(&h1);
        if (st == E_OK)
            st = mat__vec_edge_fix(&h2);
        edges[m++] = h2;
        for (int i = s + 1; i < n; i++)
            edges[m++] = src[i];
        for (int i = 0; i < s; i++)
            edges[m++] = src[i];
        edges[m++] = h1;
    } else {
        for (int i = s; i < n; i++)
            edges[m++] = src[i];
        for (int i = 0; i < s; i++)
            edges[m++] = src[i];
    }
    if (st == E_OK)
        st = mat__poly_add_edges(&rot, edges, m);
    if (st == E_OK)
        st = mat__poly_close(rot);
    GEN_FREE(edges);
    if (st != E_OK) {
        mat__poly_free(rot);
        GEN_RAISE(st);
    }
    rot[0].e.poly.flags = (rot[0].e.poly.flags & ~MAT_POLY_ISLAND) | (poly[0].e.poly.flags & MAT_POLY_ISLAND);
    *out_p = rot;
    return E_OK;
}

/* Puts the first pieces on the line, the predecessor being edge k's offset. */
static int start_line(mat_poly_struc *rot, int k, const mat_cont_struc *pred, double distance,
                      mat_darray_struc *line)
{
    line->num = 0;
    vo_line_changed(line, 0);
    GEN_RAISE(mat__vec_darray_add(line, pred, PREP_LINE));
    if (k == 0) {
        allow_side_skip = 0;
        return E_OK;
    }
    int n = C_POLY_NEDGE(rot);
    if (n < 4)
        allow_side_skip = 0;
    mat_cont_struc first, second, third;
    int tri = 0, connected = 0;
    for (int j = 0; j < n && !connected; j++) {
        mat_cont_struc off;
        GEN_RAISE(mat__vec_edge_offset(edge_at(rot, j), distance, &off));
        if (line->num == 0)
            GEN_RAISE(mat__vec_darray_add(line, pred, PREP_LINE));
        if (line->num == 0)
            break;
        GEN_RAISE(mat__vec_line_join(line, &off, &first, &second, &third, &tri, &connected, 1, distance));
    }
    bool top_connected = connected != 0;
    GEN_ASSERT(top_connected, MAT_VEC_STATUS_ARG);
    line->num = 0;
    vo_line_changed(line, 0);
    if (!tri && C_TYPE(&first) == MAT_CONT_TYPE_CURVE && C_TYPE(&second) == MAT_CONT_TYPE_CURVE &&
        std::llabs((int64_t)first.e.curve.pc.y - first.e.curve.ps.y) <= 1 &&
        std::llabs((int64_t)first.e.curve.pc.y - first.e.curve.pe.y) <= 1) {
        first.e.curve.flags = (first.e.curve.flags & ~MAT_CURVE_CW) | (C_POLY_ISLAND(rot) ? MAT_CURVE_CW : 0u);
        GEN_RAISE(mat__vec_darray_add(line, &first, PREP_LINE));
    }
    GEN_RAISE(mat__vec_darray_add(line, &second, PREP_LINE));
    if (tri)
        GEN_RAISE(mat__vec_darray_add(line, &third, PREP_LINE));
    return E_OK;
}

/* mat__vec_offset_start
 *     The polygon rotated to begin at the start edge (a curve bulging above
 *     its ends split at its top) and the first pieces of the offset line; the
 *     rotated polygon is NULL when every offset edge is too short to start.
 * Returns 0, 23001 or a raised status. */
int mat__vec_offset_start(const mat_poly_struc *poly, int start, double distance, mat_darray_struc *offset_line,
                          mat_poly_struc **rot_poly_p)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(DARRAY_LEGAL(offset_line), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(rot_poly_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(start >= 0 && start < C_POLY_NEDGE(poly), MAT_VEC_STATUS_ARG);
    *rot_poly_p = NULL;
    mat_poly_struc *rot = NULL;
    GEN_RAISE(rotate_to(poly, start, &rot));
    int n = C_POLY_NEDGE(rot);
    int k = -1;
    mat_cont_struc pred;
    int st = E_OK;
    for (int i = n - 1; i >= 0 && st == E_OK; i--) {
        if (vo_box_extent(edge_at(rot, i)) <= 1)
            continue;
        mat_cont_struc off;
        st = mat__vec_edge_offset(edge_at(rot, i), distance, &off);
        if (st == E_OK && vo_box_extent(&off) > mat_vec_tol) {
            k = i;
            pred = off;
            break;
        }
    }
    if (st == E_OK && k < 0) {
        double best = -1.0;
        int b = -1;
        for (int i = n - 1; i >= 0 && st == E_OK; i--) {
            if (vo_box_extent(edge_at(rot, i)) <= 1)
                continue;
            mat_cont_struc off;
            st = mat__vec_edge_offset(edge_at(rot, i), distance, &off);
            if (st != E_OK)
                break;
            double len = length_of(&off);
            if (len > PREP_SHORT && len > best) {
                best = len;
                b = i;
                pred = off;
            }
            if (len > mat_vec_tol)
                break;
        }
        if (st == E_OK && best <= PREP_SHORT) {
            mat__poly_free(rot);
            return E_OK;
        }
        k = b;
        if (st == E_OK && best <= mat_vec_tol) {
            if (b != 0) {
                mat_poly_struc *again = NULL;
                st = rotate_to(rot, b, &again);
                if (st == E_OK) {
                    mat__poly_free(rot);
                    rot = again;
                }
            }
            k = 0;
            mat_vec_tol = vo_round(best / 2);
        }
        allow_side_skip = 0;
    }
    if (st == E_OK)
        st = start_line(rot, k, &pred, distance, offset_line);
    if (st != E_OK) {
        mat__poly_free(rot);
        GEN_RAISE(st);
    }
    *rot_poly_p = rot;
    return E_OK;
}
