/* mat_sip.cpp
 *     Self-intersecting polygons: finding the points where a polygon of a
 *     contour crosses itself and reporting them in inches and millimetres; the
 *     local repair that drops degenerate and doubled-back segments and small
 *     loops at curve joints and rebuilds the contour through the contour
 *     engine; the global repair that contourizes a copy again on a grid; and a
 *     cleaned copy built through plines. */
#include "mat.h"
#include "mat_cell_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#define SIP_UNITS_PER_INCH 10160000.0
#define SIP_NEAR_TOL 40 /* segments whose boxes come this close are paired */

/* ---- Edge copies ---- */

/* mat__sip_poly_edges
 *     See mat_sip.h. Returns 0, 28001 for a bad argument or a record that is
 *     no edge, or 28002. */
int mat__sip_poly_edges(const mat_cont_struc *cont, mat_cont_struc **edges_p, int *num_p, char *has_curve_p)
{
    GEN_ASSERT(L_PTR(edges_p) && L_PTR(cont), MAT_SIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_p), MAT_SIP_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(cont) || C_LEGAL_POLY_UNCHECKED(cont), MAT_SIP_STATUS_ARG);
    *edges_p = NULL;
    *num_p = 0;
    if (L_PTR(has_curve_p))
        *has_curve_p = 0;
    bool is_poly = C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY;
    int nrec = is_poly ? C_POLY_NEDGE(cont) + MAT_CONT_POLY_HDR_NUM : C_HDR_NREC(cont);
    int first = is_poly ? 0 : MAT_CONT_CONT_HDR_NUM;
    int num = 0;
    for (int i = first; i < nrec; i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
            continue;
        num += C_POLY_NEDGE(&cont[i]);
        i += C_POLY_NEDGE(&cont[i]) + MAT_CONT_POLY_HDR_NUM - 1;
    }
    if (num == 0)
        return E_OK;
    mat_cont_struc *new_edges = (mat_cont_struc *)GEN_MALLOC(sizeof(mat_cont_struc) * (size_t)num);
    GEN_ASSERT(L_PTR(new_edges), MAT_SIP_STATUS_ALLOC);
    int v = 0;
    char has_curve = 0;
    for (int i = first; i < nrec; i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
            continue;
        int nedge = C_POLY_NEDGE(&cont[i]);
        for (int k = 0; k < nedge; k++) {
            const mat_cont_struc *edge = &cont[i + MAT_CONT_POLY_HDR_NUM + k];
            if (!C_LEGAL_EDGE(edge)) {
                GEN_FREE(new_edges);
                GEN_ASSERT(C_LEGAL_EDGE(edge), MAT_SIP_STATUS_ARG);
            }
            if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE)
                has_curve = 1;
            new_edges[v++] = *edge;
        }
        i += nedge + MAT_CONT_POLY_HDR_NUM - 1;
    }
    *edges_p = new_edges;
    *num_p = v;
    if (L_PTR(has_curve_p))
        *has_curve_p = has_curve;
    return E_OK;
}

/* ---- Finding ---- */

/* mat__sip_violations
 *     See mat_sip.h. Returns 0, 28001 for a bad argument, 28002 when the
 *     violation arrays cannot be allocated, or a callee's status. */
int mat__sip_violations(const mat_cont_struc *cont, int stop_at_first, int *num_violations, int **violation_type,
                        mat_shape_struc **violation_mark)
{
    GEN_ASSERT(L_PTR(cont), MAT_SIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_violations), MAT_SIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(violation_type), MAT_SIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(violation_mark), MAT_SIP_STATUS_ARG);
    *num_violations = 0;
    *violation_type = NULL;
    *violation_mark = NULL;
    mat_cont_poly_ref *list = NULL;
    int npoly = 0;
    GEN_RAISE(mat__cont_poly_list(cont, &list, &npoly));
    std::vector<mat_point_struc> found;
    int st = E_OK;
    for (int k = 0; k < npoly && st == E_OK; k++) {
        mat_poly_struc *poly = NULL;
        st = mat__cont_poly_get((mat_cont_struc *)cont, list[k].rec_ind, &poly);
        if (st != E_OK)
            break;
        mat_point_struc *pts = NULL;
        int n = 0;
        st = mat__poly_self_crossings(poly, stop_at_first, &pts, &n);
        if (st != E_OK)
            break;
        if (stop_at_first && n > 1)
            n = 1;
        found.insert(found.end(), pts, pts + n);
        if (pts != NULL)
            GEN_FREE(pts);
        if (stop_at_first && !found.empty())
            break;
    }
    if (list != NULL)
        GEN_FREE(list);
    GEN_RAISE(st);
    if (found.empty())
        return E_OK;
    int n = (int)found.size();
    int *v_t = (int *)GEN_MALLOC(sizeof(int) * (size_t)n);
    GEN_ASSERT(L_PTR(v_t), MAT_SIP_STATUS_ALLOC);
    mat_shape_struc *v_m = (mat_shape_struc *)GEN_MALLOC(sizeof(mat_shape_struc) * (size_t)n);
    if (!L_PTR(v_m)) {
        GEN_FREE(v_t);
        GEN_ASSERT(L_PTR(v_m), MAT_SIP_STATUS_ALLOC);
    }
    for (int i = 0; i < n; i++) {
        const mat_point_struc &p = found[i];
        double x_inch = p.x / SIP_UNITS_PER_INCH, y_inch = p.y / SIP_UNITS_PER_INCH;
        gen__log_report("WARNING", "Self Intersection at: (%.4f %.4f)\"  (%.4f %.4f)mm \n", x_inch, y_inch,
                        x_inch * 25.4, y_inch * 25.4);
        v_t[i] = MAT_SIP_VIOL_CROSS;
        std::memset(&v_m[i], 0, sizeof v_m[i]);
        v_m[i].type = MAT_SHAPE_POINT;
        v_m[i].s.point = p;
    }
    *num_violations = n;
    *violation_type = v_t;
    *violation_mark = v_m;
    return E_OK;
}

/* mat__sip_check
 *     See mat_sip.h. Returns 0, 28001, 28002 or a callee's status. */
int mat__sip_check(const mat_cont_struc *cont, char *found)
{
    GEN_ASSERT(L_PTR(cont), MAT_SIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(found), MAT_SIP_STATUS_ARG);
    *found = 0;
    int num = 0;
    int *types = NULL;
    mat_shape_struc *marks = NULL;
    GEN_RAISE(mat__sip_violations(cont, 1, &num, &types, &marks));
    *found = num > 0;
    if (types != NULL)
        GEN_FREE(types);
    if (marks != NULL)
        GEN_FREE(marks);
    return E_OK;
}

/* ---- Local repair ---- */

namespace {

bool seg_zero(const mat_cont_struc *e)
{
    return C_TYPE(e) == MAT_CONT_TYPE_SEG && PT_EQ_INT(e->e.seg.ps, e->e.seg.pe);
}

/* A point on a segment: its distance to it, rounded to whole units, is 0. A
 * point more than 2 units outside the segment's box is not (the nearest point
 * is taken on the segment and rounded to whole units). */
int on_seg(const mat_point_struc &p, const mat_cont_struc *seg, bool *on_p)
{
    mat_seg_struc s = {seg->e.seg.ps, seg->e.seg.pe};
    if ((int64_t)p.x < (int64_t)std::min(s.ps.x, s.pe.x) - 2 || (int64_t)p.x > (int64_t)std::max(s.ps.x, s.pe.x) + 2 ||
        (int64_t)p.y < (int64_t)std::min(s.ps.y, s.pe.y) - 2 || (int64_t)p.y > (int64_t)std::max(s.ps.y, s.pe.y) + 2) {
        *on_p = false;
        return E_OK;
    }
    mat_point_struc foot;
    int d = 1;
    GEN_RAISE(mat__dist_point_seg(&p, &s, &foot, &d));
    *on_p = d == 0;
    return E_OK;
}

void set_seg(mat_cont_struc *e, mat_point_struc ps, mat_point_struc pe)
{
    e->e.seg.ps = ps;
    e->e.seg.pe = pe;
}

mat_limits_struc seg_box(const mat_cont_struc *e)
{
    const mat_point_struc &a = e->e.seg.ps, &b = e->e.seg.pe;
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

/* The cell table of a grid's first entries, kept from one repair to the next
 * so that a long polygon takes no fresh memory; a grid made while another is
 * in use takes its own. */
mat_cell_table g_grid_cells;
bool g_grid_cells_busy = false;

/* The segments by the grid cells their boxes (grown by the pairing distance)
 * cover, so that a segment meets only those near it instead of every later
 * one. A changed pair is entered again under the union of both boxes, which
 * holds every box either can get. A box over too many cells goes to a list
 * that every segment meets. The first entries (grid_build) go to a cell
 * table, the few entered later to a map. */
struct seg_grid {
    int64_t cell = 1;
    mat_cell_table own;
    mat_cell_table &first = g_grid_cells_busy ? own : g_grid_cells;
    bool holds_shared = !g_grid_cells_busy;
    bool built = false;
    std::unordered_map<int64_t, std::vector<int>> later;
    std::vector<int> wide;
    std::vector<unsigned> stamp;
    unsigned cur = 0;

    seg_grid()
    {
        g_grid_cells_busy = true;
        first.clear();
    }
    ~seg_grid()
    {
        if (holds_shared)
            g_grid_cells_busy = false;
    }
    seg_grid(const seg_grid &) = delete;
    seg_grid &operator=(const seg_grid &) = delete;

    int64_t at(int64_t v) const { return v >= 0 ? v / cell : -((-v + cell - 1) / cell); }
    static int64_t key(int64_t x, int64_t y) { return mat_cell_table::key(x, y); }

    void add(int i, const mat_limits_struc &l)
    {
        int64_t x0 = at((int64_t)l.x_min - SIP_NEAR_TOL), x1 = at((int64_t)l.x_max + SIP_NEAR_TOL);
        int64_t y0 = at((int64_t)l.y_min - SIP_NEAR_TOL), y1 = at((int64_t)l.y_max + SIP_NEAR_TOL);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > 64) {
            wide.push_back(i);
            return;
        }
        for (int64_t x = x0; x <= x1; x++)
            for (int64_t y = y0; y <= y1; y++) {
                if (built)
                    later[key(x, y)].push_back(i);
                else
                    first.add(key(x, y), i);
            }
    }

    /* Ends the first entries. */
    void build()
    {
        first.build();
        built = true;
    }

    /* The segments after p entered in a cell of p's box, in order. */
    void candidates(int p, const mat_limits_struc &l, std::vector<int> *out)
    {
        out->clear();
        cur++;
        auto take = [&](int i) {
            if (i > p && stamp[i] != cur) {
                stamp[i] = cur;
                out->push_back(i);
            }
        };
        for (int i : wide)
            take(i);
        int64_t x0 = at(l.x_min), x1 = at(l.x_max), y0 = at(l.y_min), y1 = at(l.y_max);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > 64) {
            for (int i = p + 1; i < (int)stamp.size(); i++)
                take(i);
        } else {
            for (int64_t x = x0; x <= x1; x++)
                for (int64_t y = y0; y <= y1; y++) {
                    const int64_t k = key(x, y);
                    int from = 0, to = 0;
                    first.find(k, &from, &to);
                    for (int j = from; j < to; j++)
                        take(first.nums[(size_t)j]);
                    if (later.empty())
                        continue;
                    auto it = later.find(k);
                    if (it != later.end())
                        for (int i : it->second)
                            take(i);
                }
        }
        std::sort(out->begin(), out->end());
    }
};

/* The grid of the segments of non-zero length, its cell about the mean box. */
void grid_build(const mat_cont_struc *edges, int num, seg_grid *grid)
{
    double sum = 0;
    int n = 0;
    for (int i = 0; i < num; i++)
        if (C_TYPE(&edges[i]) == MAT_CONT_TYPE_SEG && !seg_zero(&edges[i])) {
            mat_limits_struc l = seg_box(&edges[i]);
            sum += std::max((double)l.x_max - l.x_min, (double)l.y_max - l.y_min);
            n++;
        }
    grid->cell = std::max<int64_t>(256, n > 0 ? (int64_t)(sum / n) + 2 * SIP_NEAR_TOL : 256);
    grid->stamp.assign(num, 0);
    for (int i = 0; i < num; i++)
        if (C_TYPE(&edges[i]) == MAT_CONT_TYPE_SEG && !seg_zero(&edges[i]))
            grid->add(i, seg_box(&edges[i]));
    grid->build();
}

/* A pair about to change: both entered under the union of their boxes. */
void grid_pair(seg_grid *grid, const mat_cont_struc *ep, int p, const mat_cont_struc *eq, int q)
{
    mat_limits_struc u = seg_box(ep), l = seg_box(eq);
    mat__trans_limits_union(&l, &u);
    grid->add(p, u);
    grid->add(q, u);
}

/* One segment p against every later segment near it. *found_p when a pair
 * was changed. */
int fix_segment(mat_cont_struc *edges, int num, int p, seg_grid *grid, bool *found_p)
{
    mat_cont_struc *ep = &edges[p];
    int restarts = 0;
    std::vector<int> cand;
    grid->candidates(p, seg_box(ep), &cand);
    for (size_t k = 0; k < cand.size(); k++) {
        int q = cand[k];
        mat_cont_struc *eq = &edges[q];
        if (C_TYPE(eq) != MAT_CONT_TYPE_SEG || seg_zero(eq))
            continue;
        char near = 0;
        GEN_RAISE(mat__util_segs_near(ep, eq, &near));
        if (!near)
            continue;
        mat_point_struc ps = ep->e.seg.ps, pe = ep->e.seg.pe, qs = eq->e.seg.ps, qe = eq->e.seg.pe;
        bool ps_on_q, pe_on_q, qs_on_p, qe_on_p;
        GEN_RAISE(on_seg(ps, eq, &ps_on_q));
        GEN_RAISE(on_seg(pe, eq, &pe_on_q));
        GEN_RAISE(on_seg(qs, ep, &qs_on_p));
        GEN_RAISE(on_seg(qe, ep, &qe_on_p));
        int n = (int)ps_on_q + pe_on_q + qs_on_p + qe_on_p;
        if (n < 2)
            continue;
        bool p_to_q = PT_EQ_INT(pe, qs), q_to_p = PT_EQ_INT(qe, ps);
        if (n >= 3 && p_to_q && q_to_p) {
            /* the same stretch there and back */
            grid_pair(grid, ep, p, eq, q);
            set_seg(ep, ps, ps);
            set_seg(eq, ps, ps);
            *found_p = true;
            return E_OK;
        }
        if (n >= 3 && (p_to_q || q_to_p)) {
            const mat_cont_struc *first = p_to_q ? ep : eq, *second = p_to_q ? eq : ep;
            bool first_s_on, second_e_on;
            GEN_RAISE(on_seg(first->e.seg.ps, second, &first_s_on));
            GEN_RAISE(on_seg(second->e.seg.pe, first, &second_e_on));
            if (first_s_on || second_e_on) {
                /* the second folds back over the first */
                mat_point_struc a = first->e.seg.ps, b = second->e.seg.pe;
                grid_pair(grid, ep, p, eq, q);
                set_seg(ep, a, b);
                set_seg(eq, ps, ps);
                *found_p = true;
                return E_OK;
            }
            continue;
        }
        if (n != 2 || p_to_q || q_to_p || PT_EQ_INT(ps, qs) || PT_EQ_INT(pe, qe))
            continue;
        /* a stretch run both ways: reconnect the ends around it */
        mat_cont_struc *a = ps_on_q ? ep : eq, *b = ps_on_q ? eq : ep;
        mat_point_struc as = a->e.seg.ps, ae = a->e.seg.pe, bs = b->e.seg.ps, be = b->e.seg.pe;
        mat_cont_struc b_new = *b;
        set_seg(&b_new, bs, ae);
        bool as_on_b;
        GEN_RAISE(on_seg(as, &b_new, &as_on_b));
        if (as_on_b)
            continue;
        grid_pair(grid, ep, p, eq, q);
        set_seg(a, as, be);
        set_seg(b, bs, ae);
        *found_p = true;
        if (seg_zero(ep) || ++restarts > num)
            return E_OK;
        /* scan the later segments again */
        grid->candidates(p, seg_box(ep), &cand);
        k = (size_t)-1;
    }
    return E_OK;
}

/* A segment in the first pass: its box (the pairing grows it by 2 units to
 * the right and upwards) and its ends, so that the sweep reads no edge. */
struct scan_seg {
    int32_t x0, y0, x1, y1;
    mat_point_struc ps, pe;
};

/* An end x of one segment that may lie on another segment, r. The repair
 * counts x on the segment when the point of the segment nearest to x,
 * rounded to whole units, is x itself: x is then within 2 units of the
 * segment's box, within 0.71 units of its line and its foot falls on the
 * segment. Here x passes within a unit of the line and its foot within a
 * unit of the segment. */
[[gnu::always_inline]] inline bool end_may_touch(const mat_point_struc &x, const scan_seg &r)
{
    if ((int64_t)x.x < (int64_t)r.x0 - 2 || (int64_t)x.x > (int64_t)r.x1 + 2 || (int64_t)x.y < (int64_t)r.y0 - 2 ||
        (int64_t)x.y > (int64_t)r.y1 + 2)
        return false;
    const mat_point_struc &a = r.ps, &b = r.pe;
    if (PT_EQ_INT(x, a) || PT_EQ_INT(x, b))
        return false;
    const double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    const double ux = (double)x.x - a.x, uy = (double)x.y - a.y;
    const double len2 = dx * dx + dy * dy, cross = dx * uy - dy * ux, along = dx * ux + dy * uy;
    if (cross * cross > len2)
        return false;
    const double len = std::sqrt(len2);
    return along > -len && along < len2 + len;
}

/* The first pass's segments as found and sorted (arrays that only grow),
 * and the counts of the sort, kept between calls. */
std::vector<scan_seg> g_scan_seg, g_scan_sorted;
std::vector<int> g_scan_count;

/* The first n segments sorted by their left sides into out: a stable sort
 * on the left sides' distance from the leftmost, 11 bits a pass (13 for
 * 4,096 segments or more, whose count arrays cost little beside them). */
void scan_sort(std::vector<scan_seg> &seg, std::vector<scan_seg> &out, size_t n, int64_t left, int64_t right)
{
    const uint64_t span = (uint64_t)(right - left);
    std::vector<int> &count = g_scan_count;
    const int bits = n >= 4096 ? 13 : 11;
    const uint64_t digit = ((uint64_t)1 << bits) - 1;
    int passes = 0;
    for (uint64_t v = span; passes == 0 || v != 0; v >>= bits)
        passes++;
    if (out.size() < n)
        out.resize(n);
    scan_seg *from = seg.data(), *to = out.data();
    for (int pass = 0; pass < passes; pass++) {
        const int shift = bits * pass;
        count.assign((size_t)digit + 2, 0);
        for (size_t k = 0; k < n; k++)
            count[(size_t)((((uint64_t)(from[k].x0 - left)) >> shift) & digit) + 1]++;
        for (size_t d = 1; d < count.size(); d++)
            count[d] += count[d - 1];
        for (size_t k = 0; k < n; k++)
            to[(size_t)count[(size_t)((((uint64_t)(from[k].x0 - left)) >> shift) & digit)]++] = from[k];
        std::swap(from, to);
    }
    if (from != out.data())
        out.swap(seg);
}

/* Whether the pair step may change two segments whose grown boxes meet:
 * both run the same stretch there and back, or an end of one may lie on
 * the other. */
[[gnu::always_inline]] inline bool pair_may_change(const scan_seg &ri, const scan_seg &rj)
{
    return (PT_EQ_INT(ri.pe, rj.ps) && PT_EQ_INT(rj.pe, ri.ps)) || end_may_touch(ri.ps, rj) ||
           end_may_touch(ri.pe, rj) || end_may_touch(rj.ps, ri) || end_may_touch(rj.pe, ri);
}

/* The segments in rows of the band, each row's by their left sides, and
 * where each row starts, kept between calls. */
std::vector<scan_seg> g_scan_rows;
std::vector<size_t> g_row_start, g_row_at;

/* Whether the pair step of the repair can change anything. It changes a
 * zero-length segment, and a pair of segments only when an end of one lies
 * on the other away from its ends or when both run the same stretch there and
 * back; every other pair it tries it leaves as it is. The pairs whose boxes
 * come within 2 units are found through the segments sorted by their left
 * sides, in rows of about twice their mean height (a segment in each row its
 * grown box reaches; a pair is tried in the row of the higher of their
 * bottoms, which both reach). Most outlines give no such pair, and the step
 * is then left out. */
bool pairs_may_change(const mat_cont_struc *edges, int num)
{
    std::vector<scan_seg> &seg = g_scan_seg, &sorted = g_scan_sorted;
    if (seg.size() < (size_t)num)
        seg.resize((size_t)num);
    size_t n = 0;
    int64_t left = INT64_MAX, right = INT64_MIN, bottom = INT64_MAX, top = INT64_MIN, height = 0;
    for (int i = 0; i < num; i++) {
        const mat_cont_struc *e = &edges[i];
        if (C_TYPE(e) != MAT_CONT_TYPE_SEG)
            continue;
        const mat_point_struc &a = e->e.seg.ps, &b = e->e.seg.pe;
        if (PT_EQ_INT(a, b))
            return true;
        scan_seg &r = seg[n++];
        r.x0 = std::min(a.x, b.x);
        r.x1 = std::max(a.x, b.x);
        r.y0 = std::min(a.y, b.y);
        r.y1 = std::max(a.y, b.y);
        r.ps = a;
        r.pe = b;
        left = std::min(left, (int64_t)r.x0);
        right = std::max(right, (int64_t)r.x0);
        bottom = std::min(bottom, (int64_t)r.y0);
        top = std::max(top, (int64_t)r.y1);
        height += (int64_t)r.y1 - r.y0;
    }
    if (n < 2)
        return false;
    scan_sort(seg, sorted, n, left, right);
    /* rows of a power of two; a segment reaches its rows from that of its
     * bottom to that of its top grown by 2 */
    int shift = 4;
    while (shift < 33 && ((int64_t)1 << shift) < 2 * (height / (int64_t)n) + 4)
        shift++;
    auto row = [bottom, shift](int64_t y) { return (size_t)((y - bottom) >> shift); };
    const size_t nrows = row(top + 2) + 1, most = 4 * n + 4096;
    const scan_seg *sr = sorted.data();
    size_t entries = 0;
    if (nrows <= most)
        for (size_t k = 0; k < n && entries <= most; k++)
            entries += row((int64_t)sr[k].y1 + 2) - row(sr[k].y0) + 1;
    size_t rows = 1;
    std::vector<size_t> &start = g_row_start;
    if (nrows <= most && entries <= most) {
        rows = nrows;
        start.assign(rows + 1, 0);
        for (size_t k = 0; k < n; k++)
            for (size_t r = row(sr[k].y0), r1 = row((int64_t)sr[k].y1 + 2); r <= r1; r++)
                start[r + 1]++;
        for (size_t r = 0; r < rows; r++)
            start[r + 1] += start[r];
        std::vector<size_t> &at = g_row_at;
        at.assign(start.begin(), start.end() - 1);
        std::vector<scan_seg> &by_row = g_scan_rows;
        if (by_row.size() < entries)
            by_row.resize(entries);
        for (size_t k = 0; k < n; k++)
            for (size_t r = row(sr[k].y0), r1 = row((int64_t)sr[k].y1 + 2); r <= r1; r++)
                by_row[at[r]++] = sr[k];
        sr = by_row.data();
    } else {
        /* one row of all */
        start.assign(2, 0);
        start[1] = n;
    }
    /* boxes over one another in long rows (a meander) make the sweep slow:
     * past this many tries the step is run instead */
    size_t tries = 64 * n + 4096;
    for (size_t r = 0; r < rows; r++) {
        const size_t end = start[r + 1];
        for (size_t k = start[r]; k < end; k++) {
            const scan_seg &ri = sr[k];
            const int64_t x1 = (int64_t)ri.x1 + 2, y1 = (int64_t)ri.y1 + 2;
            size_t m = k + 1;
            for (; m < end; m++) {
                const scan_seg &rj = sr[m];
                if (rj.x0 > x1)
                    break;
                if (rj.y0 > y1 || (int64_t)rj.y1 + 2 < ri.y0)
                    continue;
                if (rows > 1 && row(std::max(ri.y0, rj.y0)) != r)
                    continue;
                if (pair_may_change(ri, rj))
                    return true;
            }
            if (m - k > tries)
                return true;
            tries -= m - k;
        }
    }
    return false;
}

mat_ip_struc g_joint_ip; /* the curve-joint crossings, kept between calls */

mat_dpoint_struc dpt(mat_point_struc p)
{
    return {(double)p.x, (double)p.y};
}

mat_point_struc edge_start(const mat_cont_struc *e)
{
    return C_TYPE(e) == MAT_CONT_TYPE_SEG ? e->e.seg.ps : e->e.curve.ps;
}

mat_point_struc edge_end(const mat_cont_struc *e)
{
    return C_TYPE(e) == MAT_CONT_TYPE_SEG ? e->e.seg.pe : e->e.curve.pe;
}

int round_half_up(double v)
{
    return (int)std::floor(v + 0.5);
}

double ddist(mat_dpoint_struc a, mat_dpoint_struc b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

/* The distance of a point to a curve edge, rounded half up. */
int point_curve_dist(const mat_point_struc &p, const mat_cont_struc *curve, int *d_p)
{
    mat_curve_struc c = curve->e.curve;
    mat_point_struc near;
    GEN_RAISE(mat__dist_point_curve(&p, &c, &near, d_p));
    return E_OK;
}

/* The pair p, q meeting at a joint where one of them is a curve: a small loop
 * cut off at their crossing near the joint. */
int fix_joint(mat_cont_struc *ep, mat_cont_struc *eq, bool *found_p)
{
    if (g_joint_ip.magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&g_joint_ip, 4));
    bool pc = C_TYPE(ep) == MAT_CONT_TYPE_CURVE, qc = C_TYPE(eq) == MAT_CONT_TYPE_CURVE;
    if (pc && qc) {
        mat_dcurve_struc c1 = mat_dcurve_of(ep->e.curve), c2 = mat_dcurve_of(eq->e.curve);
        GEN_RAISE(mat__int_dcurve_dcurve(&c1, &c2, &g_joint_ip, 0));
    } else {
        const mat_cont_struc *s = pc ? eq : ep, *c = pc ? ep : eq;
        mat_dseg_struc ds = {dpt(s->e.seg.ps), dpt(s->e.seg.pe)};
        mat_dcurve_struc dc = mat_dcurve_of(c->e.curve);
        GEN_RAISE(mat__int_dseg_dcurve(&ds, &dc, &g_joint_ip, 0));
    }
    mat_dpoint_struc joint = dpt(edge_end(ep));
    mat_dpoint_struc taken, mid;
    const mat_ip_struc &ip = g_joint_ip;
    if (ip.num == 1) {
        if (round_half_up(ddist(ip.dpt[0], joint)) < 2)
            return E_OK;
        taken = ip.dpt[0];
        mid = {(joint.x + taken.x) / 2, (joint.y + taken.y) / 2};
    } else if (ip.num == 2) {
        int at_joint = -1;
        for (int k = 0; k < 2 && at_joint < 0; k++)
            if (round_half_up(ddist(ip.dpt[k], joint)) <= 1)
                at_joint = k;
        if (at_joint < 0)
            return E_OK;
        taken = ip.dpt[1 - at_joint];
        mid = {(ip.dpt[0].x + ip.dpt[1].x) / 2, (ip.dpt[0].y + ip.dpt[1].y) / 2};
    } else {
        return E_OK;
    }
    mat_point_struc mid_i = {round_half_up(mid.x), round_half_up(mid.y)};
    double reach = ddist(taken, joint);
    const mat_cont_struc *pair[2] = {ep, eq};
    for (int k = 0; k < 2; k++) {
        if (C_TYPE(pair[k]) != MAT_CONT_TYPE_CURVE)
            continue;
        int d = 0;
        GEN_RAISE(point_curve_dist(mid_i, pair[k], &d));
        if (d > 1)
            return E_OK;
        mat_dpoint_struc far_end = dpt(k == 0 ? edge_start(ep) : edge_end(eq));
        if (ddist(far_end, mid) < reach)
            return E_OK;
    }
    mat_point_struc t = {round_half_up(taken.x), round_half_up(taken.y)};
    if (C_TYPE(ep) == MAT_CONT_TYPE_SEG)
        ep->e.seg.pe = t;
    else
        ep->e.curve.pe = t;
    if (C_TYPE(eq) == MAT_CONT_TYPE_SEG)
        eq->e.seg.ps = t;
    else
        eq->e.curve.ps = t;
    *found_p = true;
    return E_OK;
}

/* Step 2 over every joint of an edge and the next edge of non-zero length.
 * With trial the edges stay as they are: each joint is tried on copies and
 * the walk stops at the first one the step would change. */
int fix_joints(mat_cont_struc *edges, int num, bool trial, bool *found_p)
{
    for (int p = 0; p < num; p++) {
        mat_cont_struc *ep = &edges[p];
        if (seg_zero(ep))
            continue;
        int q = -1;
        for (int k = 1; k < num; k++) {
            int c = (p + k) % num;
            if (!seg_zero(&edges[c])) {
                q = c;
                break;
            }
        }
        if (q < 0 || q == p)
            continue;
        mat_cont_struc *eq = &edges[q];
        if (C_TYPE(ep) != MAT_CONT_TYPE_CURVE && C_TYPE(eq) != MAT_CONT_TYPE_CURVE)
            continue;
        if (!PT_EQ_INT(edge_end(ep), edge_start(eq)))
            continue;
        if (trial) {
            mat_cont_struc a = *ep, b = *eq;
            GEN_RAISE(fix_joint(&a, &b, found_p));
            if (*found_p)
                return E_OK;
            continue;
        }
        GEN_RAISE(fix_joint(ep, eq, found_p));
    }
    return E_OK;
}

/* The edges of a polygon, or of a contour of one polygon, where they lie,
 * as mat__sip_poly_edges would copy them, with whether one is a curve.
 * False for any other record, an edge that is not one, or no edge. */
bool one_poly_edges(const mat_cont_struc *cont, const mat_cont_struc **edges_p, int *num_p, char *has_curve_p)
{
    const bool is_poly = C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY;
    if (!(is_poly ? C_LEGAL_POLY_UNCHECKED(cont) : C_LEGAL_CONT(cont)))
        return false;
    const int nrec = is_poly ? C_POLY_NEDGE(cont) + MAT_CONT_POLY_HDR_NUM : C_HDR_NREC(cont);
    const mat_cont_struc *poly = NULL;
    for (int i = is_poly ? 0 : MAT_CONT_CONT_HDR_NUM; i < nrec; i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
            continue;
        if (poly)
            return false;
        poly = &cont[i];
        i += C_POLY_NEDGE(poly) + MAT_CONT_POLY_HDR_NUM - 1;
    }
    if (!poly || C_POLY_NEDGE(poly) <= 0)
        return false;
    const int num = C_POLY_NEDGE(poly);
    const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM];
    char has_curve = 0;
    for (int k = 0; k < num; k++) {
        if (!C_LEGAL_EDGE(&e[k]))
            return false;
        has_curve |= C_TYPE(&e[k]) == MAT_CONT_TYPE_CURVE ? 1 : 0;
    }
    *edges_p = e;
    *num_p = num;
    *has_curve_p = has_curve;
    return true;
}

/* The contour rebuilt from the segments of non-zero length and the curves;
 * *res_p stays NULL when that fails or no edge is left (*empty_p). */
int rebuild(mat_cont_struc *edges, int num, mat_cont_struc **res_p, bool *empty_p)
{
    *res_p = NULL;
    *empty_p = false;
    int kept = 0;
    for (int i = 0; i < num; i++)
        if (!seg_zero(&edges[i]))
            edges[kept++] = edges[i];
    if (kept == 0) {
        *empty_p = true;
        return E_OK;
    }
    mat_cont_struc *res = NULL;
    if (mat__cop_edges_to_cont(edges, kept, &res) != E_OK || !L_PTR(res))
        return E_OK;
    if (mat__cont_to_inh(&res) != E_OK) {
        mat__cont_free(res);
        return E_OK;
    }
    *res_p = res;
    return E_OK;
}

/* The local repair; messages with verbose. */
int sip_fix(mat_cont_struc **poly_p, bool verbose, char *found_p, char *fixed_p)
{
    *found_p = 0;
    *fixed_p = 0;
    mat_cont_struc *edges = NULL;
    int num = 0;
    char has_curve = 0;
    /* one polygon that neither step would change is looked at where it
     * lies, without the copy the steps work on */
    const mat_cont_struc *in_place = NULL;
    if (one_poly_edges(*poly_p, &in_place, &num, &has_curve) && !pairs_may_change(in_place, num)) {
        bool would = false;
        if (has_curve && num > 2)
            GEN_RAISE(fix_joints(const_cast<mat_cont_struc *>(in_place), num, true, &would));
        if (!would)
            return E_OK;
    }
    GEN_RAISE(mat__sip_poly_edges(*poly_p, &edges, &num, &has_curve));
    bool found = false;
    int st = E_OK;
    if (pairs_may_change(edges, num)) {
        seg_grid grid;
        grid_build(edges, num, &grid);
        for (int p = 0; p < num && st == E_OK; p++) {
            mat_cont_struc *ep = &edges[p];
            if (C_TYPE(ep) != MAT_CONT_TYPE_SEG)
                continue;
            if (seg_zero(ep)) {
                found = true;
                continue;
            }
            st = fix_segment(edges, num, p, &grid, &found);
        }
    }
    if (st == E_OK && has_curve && num > 2)
        st = fix_joints(edges, num, false, &found);
    mat_cont_struc *res = NULL;
    bool empty = false;
    if (st == E_OK && found)
        st = rebuild(edges, num, &res, &empty);
    if (edges != NULL)
        GEN_FREE(edges);
    GEN_RAISE(st);
    if (!found)
        return E_OK;
    *found_p = 1;
    if (res != NULL) {
        mat__cont_free(*poly_p);
        *poly_p = res;
        *fixed_p = 1;
    }
    if (verbose) {
        if (*fixed_p)
            gen__log_report("NONE", "%s", gen__nls_nlst(GEN_NLS_KEY("SIP was found and fixed.\n")));
        else
            gen__log_report("NONE", "%s", gen__nls_nlst(GEN_NLS_KEY("Repair of SIP failed.\n")));
    }
    return E_OK;
}

} // namespace

/* mat__sip_fix
 *     See mat_sip.h. When no edge is left the input stays and the repair
 *     counts as failed. Returns 0, 28001, 28002 or a callee's status. */
int mat__sip_fix(mat_cont_struc **poly_p, char *found, char *fixed)
{
    GEN_ASSERT(L_PTR(poly_p) && L_PTR(*poly_p), MAT_SIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(found) && L_PTR(fixed), MAT_SIP_STATUS_ARG);
    GEN_RAISE(sip_fix(poly_p, true, found, fixed));
    return E_OK;
}

/* mat__sip_fix_silent
 *     See mat_sip.h. */
int mat__sip_fix_silent(mat_cont_struc **poly_p)
{
    GEN_ASSERT(L_PTR(poly_p) && L_PTR(*poly_p), MAT_SIP_STATUS_ARG);
    char found = 0, fixed = 0;
    GEN_RAISE(sip_fix(poly_p, false, &found, &fixed));
    return E_OK;
}

/* ---- Global repair ---- */

/* mat__sip_repair
 *     See mat_sip.h. *poly is untouched on any failure. Returns 0, 28001 or
 *     a callee's status. */
int mat__sip_repair(mat_cont_struc **poly, int accuracy, char *sip_found)
{
    GEN_ASSERT(L_PTR(poly), MAT_SIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(*poly), MAT_SIP_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CP(*poly), MAT_SIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(sip_found), MAT_SIP_STATUS_ARG);
    mat_cont_struc *copy = NULL;
    GEN_RAISE(mat__cont_dup(*poly, &copy, __FILE__, __LINE__));
    int st = mat__blaze_recontourize(&copy, accuracy);
    char found = 0;
    if (st == E_OK)
        st = mat__sip_check(copy, &found);
    if (st != E_OK) {
        mat__cont_free(copy);
        GEN_RAISE(st);
    }
    if (found) {
        mat__cont_free(copy);
        *sip_found = 1;
        return E_OK;
    }
    mat__cont_free(*poly);
    *poly = copy;
    *sip_found = 0;
    return E_OK;
}

/* ---- Clean copy ---- */

/* The pieces of one polygon, each appended to *res_p unless thin. */
static int clean_poly(mat_poly_struc *src, int tol, mat_cont_struc **res_p)
{
    mat_pline_struc pl;
    GEN_RAISE(mat__pline_init(&pl));
    int st = E_OK;
    for (int k = 0; k < C_POLY_NEDGE(src) && st == E_OK; k++)
        st = mat__pline_add_edge(&pl, &src[MAT_CONT_POLY_HDR_NUM + k], -1);
    if (st != E_OK) {
        mat__pline_free(&pl);
        GEN_RAISE(st);
    }
    mat_pline_set_struc set;
    GEN_RAISE(mat__pline_split_self(&pl, 0, NULL, &set));
    /* the pieces of an outline close on themselves */
    for (int i = 0; i < set.num; i++) {
        mat_pline_struc *piece = &set.pline[i];
        if (piece->num > 0) {
            const mat_cont_struc *a = &piece->edge[0], *b = &piece->edge[piece->num - 1];
            mat_point_struc s = C_TYPE(a) == MAT_CONT_TYPE_SEG ? a->e.seg.ps : a->e.curve.ps;
            mat_point_struc e = C_TYPE(b) == MAT_CONT_TYPE_SEG ? b->e.seg.pe : b->e.curve.pe;
            piece->is_closed = PT_EQ_INT(s, e);
        }
    }
    mat_poly_struc **polys = NULL;
    int *ids = NULL, n = 0;
    st = mat__pline_set_to_polys(&set, 0, tol, &polys, &ids, &n);
    mat__pline_set_free(&set);
    if (ids != NULL)
        GEN_FREE(ids);
    GEN_RAISE(st);
    for (int i = 0; i < n; i++) {
        mat_poly_struc *poly = polys[i];
        char thin = 0;
        if (st == E_OK)
            st = mat__poly_is_thin(poly, tol, &thin);
        if (st == E_OK && !thin) {
            if (C_POLY_ISLAND(poly) != C_POLY_ISLAND(src))
                st = mat__poly_reverse(poly);
            if (st == E_OK)
                st = mat__cont_add_poly(poly, res_p);
        }
        mat__poly_free(poly);
    }
    if (polys != NULL)
        GEN_FREE(polys);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__sip_clean_cont
 *     See mat_sip.h. Returns 0, 28001 or a callee's status. */
int mat__sip_clean_cont(const mat_cont_struc *cont, int tol, mat_cont_struc **clean_cont_p)
{
    GEN_ASSERT(L_PTR(cont), MAT_SIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(clean_cont_p), MAT_SIP_STATUS_ARG);
    int nrec = 0;
    GEN_RAISE(mat__cont_nrec(cont, &nrec));
    mat_cont_struc *res = NULL;
    GEN_RAISE(mat__cont_alloc(nrec, &res, __FILE__, __LINE__));
    mat_cont_poly_ref *list = NULL;
    int npoly = 0;
    int st = mat__cont_poly_list(cont, &list, &npoly);
    for (int k = 0; k < npoly && st == E_OK; k++) {
        mat_poly_struc *poly = NULL;
        st = mat__cont_poly_get((mat_cont_struc *)cont, list[k].rec_ind, &poly);
        if (st == E_OK)
            st = clean_poly(poly, tol, &res);
    }
    if (list != NULL)
        GEN_FREE(list);
    if (st == E_OK)
        st = mat__cont_to_inh(&res);
    if (st != E_OK) {
        mat__cont_free(res);
        GEN_RAISE(st);
    }
    *clean_cont_p = res;
    return E_OK;
}
