/* mat_clip_local.cpp
 *     The local clipper of the exact cutting: the part of a many-edged clipper
 *     inside a box around one record, built from the clipper's edges near the
 *     box (found through its bucket index) and closed along the box's sides.
 *     Cutting the record by it gives what cutting by the whole clipper gives,
 *     while the contour engine sees a few dozen edges instead of all of them. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

bool g_local_on = true; /* cleared by tests to compare with the whole clipper */

gen_ind_list_struc g_near = {}; /* scratch of the index query */

/* One clipper edge that meets the box: where it comes in and goes out. */
struct near_edge {
    int id;        /* polygon position * nrec + edge position */
    int rec;       /* record index of the edge */
    double t0, t1; /* the part inside the box, 0..1 along the edge */
    bool used;
};

/* A point on the box's outline, with its place along the outline walked
 * clockwise from the lower left corner (up the left side first). */
struct side_point {
    double at;
    mat_point_struc p;
    int chain;
    bool entry;
};

struct local_box {
    int32_t x0, y0, x1, y1;
    double where(const mat_point_struc &p) const
    {
        double w = (double)x1 - x0, h = (double)y1 - y0;
        if (p.x == x0)
            return (double)p.y - y0;
        if (p.y == y1)
            return h + ((double)p.x - x0);
        if (p.x == x1)
            return h + w + ((double)y1 - p.y);
        return 2 * h + w + ((double)x1 - p.x);
    }
    mat_point_struc corner(int k) const
    {
        switch (k & 3) {
        case 0:
            return {x0, y1};
        case 1:
            return {x1, y1};
        case 2:
            return {x1, y0};
        default:
            return {x0, y0};
        }
    }
    /* Place of corner k: the upper left, upper right, lower right, lower left. */
    double corner_at(int k) const
    {
        double w = (double)x1 - x0, h = (double)y1 - y0;
        const double at[4] = {h, h + w, 2 * h + w, 2 * h + 2 * w};
        return at[k & 3];
    }
};

/* The part of segment a-b inside the box, as t0 <= t1 (false when it misses). */
bool clip_to_box(const local_box &b, const mat_point_struc &a, const mat_point_struc &e, double *t0, double *t1)
{
    double dx = (double)e.x - a.x, dy = (double)e.y - a.y;
    double lo = 0, hi = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {(double)a.x - b.x0, (double)b.x1 - a.x, (double)a.y - b.y0, (double)b.y1 - a.y};
    for (int k = 0; k < 4; k++) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        double t = q[k] / p[k];
        if (p[k] < 0)
            lo = std::max(lo, t);
        else
            hi = std::min(hi, t);
    }
    *t0 = lo;
    *t1 = hi;
    return lo <= hi;
}

/* The point at t along a-b pulled onto the box side it lies on. */
mat_point_struc side_at(const local_box &b, const mat_point_struc &a, const mat_point_struc &e, double t)
{
    double x = a.x + t * ((double)e.x - a.x), y = a.y + t * ((double)e.y - a.y);
    int32_t ix = (int32_t)std::lround(x), iy = (int32_t)std::lround(y);
    double dx0 = std::fabs(x - b.x0), dx1 = std::fabs(x - b.x1), dy0 = std::fabs(y - b.y0), dy1 = std::fabs(y - b.y1);
    double m = std::min(std::min(dx0, dx1), std::min(dy0, dy1));
    if (m == dx0)
        ix = b.x0;
    else if (m == dx1)
        ix = b.x1;
    else if (m == dy0)
        iy = b.y0;
    else
        iy = b.y1;
    ix = std::max(b.x0, std::min(b.x1, ix));
    iy = std::max(b.y0, std::min(b.y1, iy));
    return {ix, iy};
}

bool on_box_line(const local_box &b, const mat_point_struc &p)
{
    return p.x == b.x0 || p.x == b.x1 || p.y == b.y0 || p.y == b.y1;
}

/* A ring of points as a checked polygon, its sense kept (no reversal). */
int ring_poly(const std::vector<mat_point_struc> &pts, mat_poly_struc **poly_p)
{
    *poly_p = NULL;
    std::vector<mat_cont_struc> e;
    e.reserve(pts.size());
    for (size_t i = 0; i < pts.size(); i++) {
        const mat_point_struc &prev = pts[i == 0 ? pts.size() - 1 : i - 1];
        if (PT_EQ_INT(pts[i], prev))
            continue;
        mat_cont_struc r;
        std::memset(&r, 0, sizeof r);
        C_SET_TYPE(&r, MAT_CONT_TYPE_SEG);
        r.e.seg.ps = pts[i];
        r.e.seg.pe = pts[i];
        e.push_back(r);
    }
    if (e.size() < 3)
        return E_OK;
    mat_poly_struc *poly = NULL;
    GEN_RAISE(mat__poly_alloc((int)e.size() + 2, &poly, __FILE__, __LINE__));
    int st = mat__poly_add_edges(&poly, e.data(), (int)e.size());
    if (st == E_OK)
        st = mat__poly_close(poly);
    if (st != E_OK) {
        mat__poly_free(poly);
        GEN_RAISE(st);
    }
    *poly_p = poly;
    return E_OK;
}

/* The rings as a contour in island/hole form. */
int rings_cont(const std::vector<std::vector<mat_point_struc>> &rings, mat_cont_struc **cont_p)
{
    mat_cont_struc *cont = NULL;
    size_t n = 0;
    for (const auto &r : rings)
        n += r.size() + MAT_CONT_POLY_HDR_NUM;
    GEN_RAISE(mat__cont_alloc((int)n + 10, &cont, __FILE__, __LINE__));
    int st = E_OK;
    for (size_t i = 0; i < rings.size() && st == E_OK; i++) {
        mat_poly_struc *poly = NULL;
        st = ring_poly(rings[i], &poly);
        if (st == E_OK && poly != NULL)
            st = mat__cont_add_poly(poly, &cont);
        if (poly != NULL)
            mat__poly_free(poly);
    }
    if (st == E_OK)
        st = mat__cont_to_inh(&cont);
    if (st != E_OK) {
        mat__cont_free(cont);
        GEN_RAISE(st);
    }
    *cont_p = cont;
    return E_OK;
}

/* The record index of every polygon of the contour, by position. */
void poly_starts(const mat_cont_struc *cont, std::vector<int> *starts)
{
    starts->clear();
    const int nrec = C_HDR_NREC(cont);
    for (int i = MAT_CONT_CONT_HDR_NUM; i < nrec;) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY) {
            i++;
            continue;
        }
        starts->push_back(i);
        i += C_POLY_NEDGE(&cont[i]) + MAT_CONT_POLY_HDR_NUM;
    }
}

/* The edges of the clipper that meet the box, sorted by id; *ok_p is false
 * when one of them is a curve or touches the box's outline with a vertex, or
 * only grazes it. */
int near_edges(const mat_cont_struc *clipper, int ind, const std::vector<int> &starts, const local_box &b,
               std::vector<near_edge> *near, bool *ok_p)
{
    *ok_p = false;
    near->clear();
    if (g_near.magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(&g_near, 256, 256));
    GEN_RAISE(gen__sort_ind_list_reset(&g_near));
    GEN_RAISE(gen__2d_query(ind, b.x0 >> 16, b.y0 >> 16, b.x1 >> 16, b.y1 >> 16, 1, &g_near));
    const int nrec = C_HDR_NREC(clipper);
    int last = -1;
    for (int k = 0; k < g_near.num; k++) {
        int id = g_near.ind[k];
        if (id == last)
            continue;
        last = id;
        size_t p = (size_t)(id / nrec);
        int e = id % nrec;
        GEN_ASSERT(id >= 0 && p < starts.size() && e < C_POLY_NEDGE(&clipper[starts[p]]), MAT_CLIP_STATUS_INNER);
        int rec = starts[p] + MAT_CONT_POLY_HDR_NUM + e;
        const mat_cont_struc *edge = &clipper[rec];
        mat_limits_struc l;
        GEN_RAISE(mat__trans_edge_limits(edge, &l));
        if (l.x_max < b.x0 || l.x_min > b.x1 || l.y_max < b.y0 || l.y_min > b.y1)
            continue;
        if (C_TYPE(edge) != MAT_CONT_TYPE_SEG)
            return E_OK;
        const mat_point_struc a = edge->e.seg.ps, z = edge->e.seg.pe;
        double t0 = 0, t1 = 0;
        if (!clip_to_box(b, a, z, &t0, &t1))
            continue;
        bool a_in = a.x > b.x0 && a.x < b.x1 && a.y > b.y0 && a.y < b.y1;
        bool z_in = z.x > b.x0 && z.x < b.x1 && z.y > b.y0 && z.y < b.y1;
        if ((!a_in && on_box_line(b, a) && a.x >= b.x0 && a.x <= b.x1 && a.y >= b.y0 && a.y <= b.y1) ||
            (!z_in && on_box_line(b, z) && z.x >= b.x0 && z.x <= b.x1 && z.y >= b.y0 && z.y <= b.y1))
            return E_OK;
        double len = std::hypot((double)z.x - a.x, (double)z.y - a.y);
        if (!(a_in && z_in) && (t1 - t0) * len < 4.0)
            return E_OK;
        near->push_back({id, rec, a_in ? 0.0 : t0, z_in ? 1.0 : t1, false});
    }
    *ok_p = true;
    return E_OK;
}

const near_edge *find_edge(const std::vector<near_edge> &near, int id)
{
    auto it = std::lower_bound(near.begin(), near.end(), id, [](const near_edge &n, int v) { return n.id < v; });
    return it != near.end() && it->id == id ? &*it : nullptr;
}

/* The next edge of the same polygon after near edge n. */
int next_id(const mat_cont_struc *clipper, const std::vector<int> &starts, int id)
{
    const int nrec = C_HDR_NREC(clipper);
    int p = id / nrec, e = id % nrec;
    int nedge = C_POLY_NEDGE(&clipper[starts[(size_t)p]]);
    return p * nrec + (e + 1) % nedge;
}

} // namespace

/* mat__clip_local_set
 *     Turns the local clipper of the exact cutting on or off; *was_p (may be
 *     NULL) gets the former setting. Returns 0. */
int mat__clip_local_set(int on, int *was_p)
{
    if (was_p != NULL)
        *was_p = g_local_on ? 1 : 0;
    g_local_on = on != 0;
    return E_OK;
}

/* mat__clip_local_cont
 *     The part of the clipper inside the box as a new contour in *local_p
 *     (the caller frees it), made from the clipper's edges near the box found
 *     through its bucket index ind. *local_p stays NULL when that cannot be
 *     done safely (the local clipper is off, a curve or a vertex on the box's
 *     outline, an inconsistent walk): the caller then cuts by the whole
 *     clipper. Returns 0, 270000 or a raised status. */
int mat__clip_local_cont(const mat_cont_struc *clipper, int ind, const mat_limits_struc *box,
                         mat_cont_struc **local_p)
{
    GEN_ASSERT(L_PTR(local_p) && L_PTR(box) && L_PTR(clipper) && C_LEGAL_CONT(clipper), MAT_CLIP_STATUS_INNER);
    *local_p = NULL;
    if (!g_local_on || ind < 0 || box->x_min >= box->x_max || box->y_min >= box->y_max)
        return E_OK;
    std::vector<int> starts;
    poly_starts(clipper, &starts);
    std::vector<near_edge> near;
    local_box b = {box->x_min, box->y_min, box->x_max, box->y_max};
    bool ok = false;
    for (int attempt = 0; attempt < 3 && !ok; attempt++) {
        GEN_RAISE(near_edges(clipper, ind, starts, b, &near, &ok));
        if (!ok) {
            /* A vertex on the outline: move the box's sides out a little. */
            b.x0 -= 3;
            b.y0 -= 5;
            b.x1 += 7;
            b.y1 += 11;
        }
    }
    if (!ok)
        return E_OK;

    /* Chains: from an edge coming in through the outline along the polygon
     * to the edge going out. */
    std::vector<std::vector<mat_point_struc>> chains;
    std::vector<side_point> sides;
    for (near_edge &n : near) {
        if (n.t0 <= 0 || n.used)
            continue;
        std::vector<mat_point_struc> chain;
        near_edge *cur = &n;
        for (size_t steps = 0;; steps++) {
            if (steps > near.size())
                return E_OK;
            cur->used = true;
            const mat_cont_struc *edge = &clipper[cur->rec];
            const mat_point_struc a = edge->e.seg.ps, z = edge->e.seg.pe;
            if (cur->t0 > 0)
                chain.push_back(side_at(b, a, z, cur->t0));
            else
                chain.push_back(a);
            if (cur->t1 < 1) {
                chain.push_back(side_at(b, a, z, cur->t1));
                break;
            }
            near_edge *next = (near_edge *)find_edge(near, next_id(clipper, starts, cur->id));
            if (next == nullptr || next->used || next->t0 > 0)
                return E_OK;
            cur = next;
        }
        int c = (int)chains.size();
        sides.push_back({b.where(chain.front()), chain.front(), c, true});
        sides.push_back({b.where(chain.back()), chain.back(), c, false});
        chains.push_back(std::move(chain));
    }
    /* Polygons wholly inside the box. */
    std::vector<std::vector<mat_point_struc>> rings;
    for (near_edge &n : near) {
        if (n.used)
            continue;
        if (n.t0 > 0 || n.t1 < 1)
            return E_OK;
        std::vector<mat_point_struc> ring;
        near_edge *cur = &n;
        for (size_t steps = 0; !cur->used; steps++) {
            if (steps > near.size())
                return E_OK;
            cur->used = true;
            ring.push_back(clipper[cur->rec].e.seg.ps);
            cur = (near_edge *)find_edge(near, next_id(clipper, starts, cur->id));
            if (cur == nullptr || cur->t0 > 0 || cur->t1 < 1)
                return E_OK;
        }
        if (cur != &n)
            return E_OK;
        rings.push_back(std::move(ring));
    }

    if (chains.empty()) {
        /* No edge crosses the outline: the box lies wholly inside or outside. */
        int rel = 0;
        mat_point_struc c = {b.x0, b.y0};
        gen_ind_list_struc list = {};
        GEN_RAISE(gen__sort_ind_list_init(&list, 64, 64));
        int in = 0;
        int st = mat__query_point_in_cont_ind(clipper, &c, ind, &list, &in);
        gen__sort_ind_list_free(&list);
        GEN_RAISE(st);
        rel = in;
        if (rel)
            rings.push_back({{b.x0, b.y0}, {b.x0, b.y1}, {b.x1, b.y1}, {b.x1, b.y0}});
    } else {
        /* Each chain going out is followed, clockwise along the outline, by
         * the next chain coming in. */
        std::sort(sides.begin(), sides.end(), [](const side_point &u, const side_point &v) { return u.at < v.at; });
        for (size_t k = 0; k + 1 < sides.size(); k++)
            if (sides[k + 1].at - sides[k].at < 1.0)
                return E_OK;
        std::vector<int> follow(chains.size(), -1);
        std::vector<double> out_at(chains.size(), 0), in_at(chains.size(), 0);
        for (size_t k = 0; k < sides.size(); k++) {
            const side_point &s = sides[k];
            if (s.entry) {
                in_at[(size_t)s.chain] = s.at;
                continue;
            }
            const side_point &t = sides[(k + 1) % sides.size()];
            if (!t.entry)
                return E_OK;
            follow[(size_t)s.chain] = t.chain;
            out_at[(size_t)s.chain] = s.at;
        }
        const double perim = 2.0 * ((double)b.x1 - b.x0) + 2.0 * ((double)b.y1 - b.y0);
        std::vector<char> done(chains.size(), 0);
        for (size_t c0 = 0; c0 < chains.size(); c0++) {
            if (done[c0])
                continue;
            std::vector<mat_point_struc> ring;
            size_t c = c0;
            for (size_t steps = 0; !done[c]; steps++) {
                if (steps > chains.size())
                    return E_OK;
                done[c] = 1;
                ring.insert(ring.end(), chains[c].begin(), chains[c].end());
                size_t n = (size_t)follow[c];
                double from = out_at[c], to = in_at[n];
                if (to <= from)
                    to += perim;
                for (int k = 0; k < 8; k++) {
                    double at = b.corner_at(k) + (k >= 4 ? perim : 0);
                    if (at > from && at < to)
                        ring.push_back(b.corner(k));
                }
                c = n;
            }
            if (c != c0)
                return E_OK;
            rings.push_back(std::move(ring));
        }
    }
    if (rings.empty()) {
        GEN_RAISE(mat__cont_alloc(10, local_p, __FILE__, __LINE__));
        return E_OK;
    }
    GEN_RAISE(rings_cont(rings, local_p));
    return E_OK;
}
