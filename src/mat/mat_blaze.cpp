/* mat_blaze.cpp
 *     Fast contourization: shapes rasterised into scan lines of runs, the
 *     outline of the covered cells built as a graph of points and segments,
 *     its staircase smoothed, the closed chains turned into island polygons
 *     and nested into the result contour. */
#include "mat.h"
#include "mat_blaze_rule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

/* The fast defaults: those of contourization but for the grid tolerances. */
static const cop_setup blaze_setup_default = {0, 2147483647, 2147483647, NULL, 1, {30, 30, 10000, 30},
                                              0, 0, 2540, 200, 0};

namespace {

const char *const FRAME = "Fast contourize";
const char *const FRAME_OUTLINE = "Fast contourize outline";
const char *const FRAME_GRID = "Fast contourize grid";
const int FLUSH_WORK = 500000;

/* A point of the outline graph. */
struct blaze_pt_struc {
    int x, y;
    int seg[4]; /* -1 for none */
    struct {
        uint8_t centre; /* on a scan line's centre */
        uint8_t used;   /* taken into a polygon or removed */
        uint8_t nseg;
    } status;
};

struct blaze_seg_struc {
    int pt[2];
    struct {
        uint8_t dir; /* 1 horizontal, 2 vertical */
        uint8_t del;
        int chain; /* 0 not yet traced */
    } status;
};

/* A run end on a shared edge: kinds 0/1 start/end of a run of the line below
 * (its upper edge), 2/3 start/end of a run of the line above (its lower edge). */
struct transition {
    int x, pt, kind;
};

struct chain_entry {
    int seg, chain, size;
};

struct blaze_data_struc {
    mat_raster_setup_struc setup;
    int rsd = -1;
    int R = 0;
    std::vector<blaze_seg_struc> seg;
    std::vector<blaze_pt_struc> pnt;
    std::vector<transition> prev_upper, next_upper, cur_lower;
    std::vector<chain_entry> pseg;
    std::vector<mat_poly_struc *> polys;
    int next_chain = 1;
    int removed = 0;
    std::vector<unsigned> visit;              /* walk stamp per segment */
    unsigned walk_stamp = 0;
    int cand_seg = 0;                         /* first segment a flush walks from */
    std::vector<std::pair<long long, int>> line_segs; /* line centre, segment count before it */
    bool frame_open = false;
    ~blaze_data_struc()
    {
        if (rsd != -1)
            mat__raster_close(rsd);
        for (mat_poly_struc *p : polys)
            mat__poly_free(p);
        if (frame_open)
            progress_frame_close(FRAME, __FILE__, __LINE__, NULL);
    }
};

#define BLAZE_PT_IS_INDEX(p) ((p) >= 0 && (p) < (int)data->pnt.size())
#define BLAZE_SEG_IS_INDEX(s) ((s) >= 0 && (s) < (int)data->seg.size())
#define BLAZE_PT_AT(p) (&data->pnt[p])
#define BLAZE_SEG_AT(s) (&data->seg[s])

int new_point(blaze_data_struc *data, int x, int y, int centre)
{
    blaze_pt_struc p = {};
    p.x = x;
    p.y = y;
    p.seg[0] = p.seg[1] = p.seg[2] = p.seg[3] = -1;
    p.status.centre = (uint8_t)centre;
    data->pnt.push_back(p);
    return (int)data->pnt.size() - 1;
}

void attach(blaze_pt_struc *p, int s)
{
    p->seg[p->status.nseg++] = s;
}

void detach(blaze_pt_struc *p, int s)
{
    int n = 0;
    for (int i = 0; i < p->status.nseg; i++)
        if (p->seg[i] != s)
            p->seg[n++] = p->seg[i];
    for (int i = n; i < 4; i++)
        p->seg[i] = -1;
    p->status.nseg = (uint8_t)n;
}

/* Joins two points; a point that would get its fourth segment (two blocks
 * touching only at that corner) is split: the new point takes the segment
 * below it and the new one to its right. */
int add_seg(blaze_data_struc *data, int pt1, int pt2, int dir)
{
    GEN_ASSERT(BLAZE_PT_IS_INDEX(pt1), MAT_BLAZE_STATUS_ARG);
    GEN_ASSERT(BLAZE_PT_IS_INDEX(pt2), MAT_BLAZE_STATUS_ARG);
    int s = (int)data->seg.size();
    blaze_seg_struc sg = {};
    sg.pt[0] = pt1;
    sg.pt[1] = pt2;
    sg.status.dir = (uint8_t)dir;
    data->seg.push_back(sg);
    for (int k = 0; k < 2; k++) {
        int p = data->seg[s].pt[k];
        if (BLAZE_PT_AT(p)->status.nseg < 3) {
            attach(BLAZE_PT_AT(p), s);
            continue;
        }
        int split_mode = dir == 1 && k == 0 ? 2 : 0;
        GEN_ASSERT(split_mode != 0, MAT_BLAZE_STATUS_ARG);
        int below = -1;
        for (int i = 0; i < 3; i++) {
            const blaze_seg_struc *o = BLAZE_SEG_AT(BLAZE_PT_AT(p)->seg[i]);
            int other = o->pt[0] == p ? o->pt[1] : o->pt[0];
            if (o->status.dir == 2 && BLAZE_PT_AT(other)->y < BLAZE_PT_AT(p)->y)
                below = BLAZE_PT_AT(p)->seg[i];
        }
        if (below < 0)
            return MAT_BLAZE_STATUS_ARG;
        int np = new_point(data, BLAZE_PT_AT(p)->x, BLAZE_PT_AT(p)->y, BLAZE_PT_AT(p)->status.centre);
        detach(BLAZE_PT_AT(p), below);
        blaze_seg_struc *b = BLAZE_SEG_AT(below);
        b->pt[b->pt[0] == p ? 0 : 1] = np;
        attach(BLAZE_PT_AT(np), below);
        attach(BLAZE_PT_AT(np), s);
        data->seg[s].pt[k] = np;
    }
    return E_OK;
}

/* Horizontal segments along one shared edge: the transitions of the line
 * below and of the line above walked in x order with the coverage difference. */
int shared_edge(blaze_data_struc *data, const std::vector<transition> &below, const std::vector<transition> &above)
{
    size_t i = 0, j = 0;
    int counter = 0;
    const transition *prev = NULL;
    static const int delta[4] = {1, -1, -1, 1};
    while (i < below.size() || j < above.size()) {
        const transition *t;
        if (j >= above.size() || (i < below.size() && below[i].x <= above[j].x))
            t = &below[i++];
        else
            t = &above[j++];
        if (prev != NULL && counter != 0 && prev->pt != t->pt)
            GEN_RAISE(add_seg(data, prev->pt, t->pt, 1));
        counter += delta[t->kind];
        prev = t;
    }
    return E_OK;
}

/* One scan line into the graph. */
int grid_line(blaze_data_struc *data, const mat_raster_line_struc *line)
{
    const int R = data->R, y = line->y;
    data->cur_lower.clear();
    data->next_upper.clear();
    size_t j = 0;
    int n = line->num_runs;
    for (int r = 0; r < n;) {
        int start = line->runs[r].start, end = line->runs[r].end;
        r++;
        while (r < n && line->runs[r].start - end < R / 2) {
            end = std::max(end, line->runs[r].end);
            r++;
        }
        for (int e = 0; e < 2; e++) {
            int x = e == 0 ? start : end;
            while (j < data->prev_upper.size() && data->prev_upper[j].x < x)
                j++;
            int lower = j < data->prev_upper.size() && data->prev_upper[j].x == x ? data->prev_upper[j].pt
                                                                                     : new_point(data, x, y - R / 2, 0);
            data->cur_lower.push_back({x, lower, 2 + e});
            int centre = new_point(data, x, y, 1);
            int upper = new_point(data, x, y + R / 2, 0);
            data->next_upper.push_back({x, upper, e});
            GEN_RAISE(add_seg(data, lower, centre, 2));
            GEN_RAISE(add_seg(data, centre, upper, 2));
        }
    }
    GEN_RAISE(shared_edge(data, data->prev_upper, data->cur_lower));
    data->prev_upper.swap(data->next_upper);
    return E_OK;
}

/* ---- Tracing ---- */

int other_seg(blaze_data_struc *data, int p, int s, int *o_p)
{
    const blaze_pt_struc *apt = BLAZE_PT_AT(p);
    GEN_ASSERT(apt->status.nseg == 2, MAT_BLAZE_STATUS_ARG);
    *o_p = apt->seg[0] == s ? apt->seg[1] : apt->seg[0];
    return E_OK;
}

int other_pt(blaze_data_struc *data, int s, int p)
{
    const blaze_seg_struc *g = BLAZE_SEG_AT(s);
    return g->pt[0] == p ? g->pt[1] : g->pt[0];
}

/* The next point and segment after point p reached through segment s. */
int step(blaze_data_struc *data, int p, int s, int *np_p, int *ns_p)
{
    *np_p = other_pt(data, s, p);
    GEN_RAISE(other_seg(data, *np_p, s, ns_p));
    return E_OK;
}

/* Segment s, from a to b, now ends at c instead of b. */
void reroute(blaze_data_struc *data, int s, int b, int c, int s_at_c)
{
    blaze_seg_struc *g = BLAZE_SEG_AT(s);
    g->pt[g->pt[0] == b ? 0 : 1] = c;
    blaze_pt_struc *pc = BLAZE_PT_AT(c);
    for (int i = 0; i < pc->status.nseg; i++)
        if (pc->seg[i] == s_at_c)
            pc->seg[i] = s;
    BLAZE_SEG_AT(s_at_c)->status.del = 1;
}

void drop_point(blaze_data_struc *data, int p)
{
    BLAZE_PT_AT(p)->status.used = 1;
    BLAZE_PT_AT(p)->status.nseg = 0;
    data->removed++;
}

long long ll_abs(long long v)
{
    return v < 0 ? -v : v;
}

double dist(const blaze_pt_struc *a, const blaze_pt_struc *b)
{
    double dx = (double)a->x - b->x, dy = (double)a->y - b->y;
    return std::sqrt(dx * dx + dy * dy);
}

/* Deviation of q from the line a-c across its main axis; *along: q's place
 * along the main axis from a, in units of a-c (0 at a, 1 at c). */
double deviation(const blaze_pt_struc *a, const blaze_pt_struc *c, const blaze_pt_struc *q, double *along,
                 double *slope)
{
    double dx = (double)c->x - a->x, dy = (double)c->y - a->y;
    if (std::fabs(dx) >= std::fabs(dy)) {
        *slope = dy / dx;
        *along = ((double)q->x - a->x) / dx;
        return (double)q->y - (a->y + ((double)q->x - a->x) * *slope);
    }
    *slope = dx / dy;
    *along = ((double)q->y - a->y) / dy;
    return (double)q->x - (a->x + ((double)q->y - a->y) * *slope);
}

/* The top of a bump one line high (A-B up, B-C across, C-D down) drawn in
 * toward the flanks P-A and D-E. *done_p when the window should advance. */
int reshape_bump(blaze_data_struc *data, int P, int A, int B, int C, int D, int E, int sAB, int sBC, int *done_p)
{
    *done_p = 0;
    blaze_pt_struc *p = BLAZE_PT_AT(P), *a = BLAZE_PT_AT(A), *b = BLAZE_PT_AT(B), *c = BLAZE_PT_AT(C),
                   *d = BLAZE_PT_AT(D), *e = BLAZE_PT_AT(E);
    const bool up = p->y < a->y && a->y < b->y && c->y > d->y && d->y > e->y;
    const bool down = p->y > a->y && a->y > b->y && c->y < d->y && d->y < e->y;
    const long long width = ll_abs((long long)c->x - b->x);
    if ((!up && !down) || width <= 10)
        return E_OK;
    const double h = (double)b->y - a->y;
    const double sb = ((double)a->x - p->x) / ((double)a->y - p->y); /* dx/dy of P-A */
    const double sc = ((double)d->x - e->x) / ((double)d->y - e->y); /* dx/dy of E-D */
    const int dir = c->x > b->x ? 1 : -1; /* from B toward C */
    const double mb = sb * h * dir, mc = -sc * h * dir;  /* moves toward the other corner */
    if (mb < 0 || mc < 0 || (sb == 0 && sc == 0))
        return E_OK;
    auto round_away = [](double v) { return (long long)(v < 0 ? v - 0.5 : v + 0.5); };
    long long move_cx = mb > 0 ? round_away(mb + width / 10.0) : 0;
    long long move_dx = mc > 0 ? round_away(mc + width / 10.0) : 0;
    if (move_cx + move_dx < width) {
        b->x += (int)(dir * move_cx);
        c->x -= (int)(dir * move_dx);
        *done_p = 1;
        return E_OK;
    }
    /* The apex where the two extended flanks meet. */
    if (sb == sc)
        return E_OK;
    double t = ((double)d->x - a->x) / (sb - sc); /* y offset above A */
    double ax = a->x + sb * t;
    double lo = std::min(b->x, c->x), hi = std::max(b->x, c->x);
    if (t / h < 0 || t / h > 1 || ax < lo || ax > hi)
        return E_OK;
    c->x = (int)round_away(ax);
    c->y = (int)round_away(a->y + t);
    reroute(data, sAB, B, C, sBC);
    drop_point(data, B);
    *done_p = 1;
    return E_OK;
}

/* One simplification pass over the chain from point start through segment s0. */
int simplify_pass(blaze_data_struc *data, int *start_p, int *s0_p, int chain, int *npts_p)
{
    const int R = data->R;
    int A = *start_p, sAB = *s0_p;
    int npts = *npts_p;
    const long long bound = 4LL * (npts + 2);
    long long steps = 0, after = -1;
    double acc = 0;
    int start = A;
    while (true) {
        if (++steps > bound)
            return MAT_BLAZE_STATUS_ARG;
        if (after >= 0 && ++after > 5)
            break;
        if (npts <= 4) {
            int B = other_pt(data, sAB, A);
            BLAZE_SEG_AT(sAB)->status.chain = chain;
            A = B;
            GEN_RAISE(other_seg(data, A, sAB, &sAB));
            if (A == start && after < 0)
                after = 0;
            continue;
        }
        int B, sBC, C, sCD, D, sDE;
        GEN_RAISE(step(data, A, sAB, &B, &sBC));
        GEN_RAISE(step(data, B, sBC, &C, &sCD));
        GEN_RAISE(step(data, C, sCD, &D, &sDE));
        blaze_pt_struc *a = BLAZE_PT_AT(A), *b = BLAZE_PT_AT(B), *c = BLAZE_PT_AT(C), *d = BLAZE_PT_AT(D);
        bool removed_b = false;
        if (a->status.centre && c->status.centre) {
            if ((a->x == b->x && b->x == c->x) || (a->y == b->y && b->y == c->y)) {
                removed_b = true;
            } else if (ll_abs((long long)b->x - a->x) + ll_abs((long long)c->x - b->x) - ll_abs((long long)c->x - a->x) < 2 &&
                       ll_abs((long long)b->y - a->y) + ll_abs((long long)c->y - b->y) - ll_abs((long long)c->y - a->y) < 2) {
                acc += dist(a, b) + dist(b, c) - dist(a, c);
                removed_b = acc < 2;
            }
            if (!removed_b && b->status.centre && d->status.centre && (a->x != c->x || a->y != c->y)) {
                double along_b, along_d, slope;
                double dev_b = deviation(a, c, b, &along_b, &slope);
                double dev_d = deviation(a, c, d, &along_d, &slope);
                double tol = (double)(long long)((std::fabs(slope) * 0.4 + 1) * (R / 2));
                if (std::fabs(dev_b) < tol && along_b > 0 && along_b < 1 && along_d > 1 &&
                    std::fabs(dev_d) < 5 * tol && (dev_d == 0 || (dev_d > 0) == (dev_b > 0))) {
                    removed_b = true;
                    a->status.centre = 0;
                }
            }
        } else if (a->status.centre && !b->status.centre && !c->status.centre && d->status.centre &&
                   a->x == b->x && b->y == c->y && c->x == d->x) {
            long long mx2 = (long long)a->x + d->x - b->x - c->x, my2 = (long long)a->y + d->y - b->y - c->y;
            if (ll_abs(mx2) <= 4 && ll_abs(my2) <= 4) {
                /* A step between consecutive lines: straight from A to D. */
                if (B == start || C == start)
                    start = A;
                reroute(data, sAB, B, D, sCD);
                BLAZE_SEG_AT(sBC)->status.del = 1;
                drop_point(data, B);
                drop_point(data, C);
                npts -= 2;
                continue;
            }
            if (d->y == a->y) {
                int E, sEF, P, sPA;
                GEN_RAISE(step(data, D, sDE, &E, &sEF));
                GEN_RAISE(other_seg(data, A, sAB, &sPA));
                P = other_pt(data, sPA, A);
                if (BLAZE_PT_AT(E)->status.centre && P != D && E != A) {
                    int done = 0, before = data->removed;
                    GEN_RAISE(reshape_bump(data, P, A, B, C, D, E, sAB, sBC, &done));
                    if (data->removed != before) {
                        if (B == start)
                            start = A;
                        npts--;
                        continue;
                    }
                }
            }
        }
        if (removed_b) {
            if (B == start)
                start = A;
            reroute(data, sAB, B, C, sBC);
            drop_point(data, B);
            npts--;
            continue;
        }
        BLAZE_SEG_AT(sAB)->status.chain = chain;
        acc = 0;
        A = B;
        sAB = sBC;
        if (A == start && after < 0)
            after = 0;
    }
    *start_p = A;
    *s0_p = sAB;
    *npts_p = npts;
    return E_OK;
}

/* Walks the chain of segment s0 both ways at once, stamping its segments
 * with the walk; false as soon as either way meets a point that may still
 * change (fewer or more than two segments) or lies at limit_y or above, so
 * that an unfinished chain costs only the way to its nearest open end. */
int walk_chain(blaze_data_struc *data, int s0, long long limit_y, int *npts_p, bool *ok_p)
{
    *ok_p = false;
    const unsigned stamp = ++data->walk_stamp;
    data->visit[(size_t)s0] = stamp;
    int pf = BLAZE_SEG_AT(s0)->pt[1], sf = s0; /* forward: the point reached and the segment to it */
    int pb = BLAZE_SEG_AT(s0)->pt[0], sb = s0; /* backward */
    auto open = [&](int p) {
        const blaze_pt_struc *apt = BLAZE_PT_AT(p);
        return apt->status.nseg != 2 || apt->y >= limit_y;
    };
    if (open(pf) || open(pb))
        return E_OK;
    int n = 2;
    const long long max_steps = (long long)data->seg.size() + 2;
    for (long long k = 0; k < max_steps; k++) {
        int *p = k % 2 == 0 ? &pf : &pb, *sg = k % 2 == 0 ? &sf : &sb;
        int next = -1;
        GEN_RAISE(other_seg(data, *p, *sg, &next));
        if (data->visit[(size_t)next] == stamp) { /* the two ways meet: closed */
            *npts_p = n;
            *ok_p = true;
            return E_OK;
        }
        if (data->visit[(size_t)next] != 0)
            return E_OK; /* joins a chain already found open in this flush */
        data->visit[(size_t)next] = stamp;
        *sg = next;
        *p = other_pt(data, next, *p);
        if (*p == (k % 2 == 0 ? pb : pf)) {
            *npts_p = n;
            *ok_p = true;
            return E_OK;
        }
        if (open(*p))
            return E_OK;
        n++;
    }
    MAT_FAIL("k < max_steps", MAT_BLAZE_STATUS_ARG);
}

/* The chain through segment s0 as an island polygon appended to the list. */
int chain_to_poly(blaze_data_struc *data, int s0)
{
    GEN_ASSERT(!(BLAZE_SEG_AT(s0)->status.del), MAT_BLAZE_STATUS_ARG);
    std::vector<mat_point_struc> pts;
    int p = BLAZE_SEG_AT(s0)->pt[0], s = s0;
    const int emergency_max_iter = (int)data->seg.size() + 2;
    int emergency_count = 0;
    do {
        blaze_pt_struc *apt = BLAZE_PT_AT(p);
        if (pts.empty() || pts.back().x != apt->x || pts.back().y != apt->y)
            pts.push_back({apt->x, apt->y});
        apt->status.used = 1;
        BLAZE_SEG_AT(s)->status.del = 1;
        p = other_pt(data, s, p);
        GEN_RAISE(other_seg(data, p, s, &s));
        GEN_ASSERT(emergency_count < emergency_max_iter, MAT_BLAZE_STATUS_ARG);
        emergency_count++;
    } while (s != s0);
    BLAZE_PT_AT(p)->status.used = 1;
    while (pts.size() > 1 && pts.back().x == pts.front().x && pts.back().y == pts.front().y)
        pts.pop_back();
    if (pts.size() < 3)
        return E_OK;
    mat_poly_struc *poly = NULL;
    if (mat__cont_points_to_poly(pts.data(), (int)pts.size(), 0, &poly) != E_OK)
        return E_OK; /* no area left */
    data->polys.push_back(poly);
    return E_OK;
}

/* Traces, simplifies and turns into polygons the chains wholly below limit_y
 * (all of them when it is the largest value), starting walks only from the
 * segments from index from_seg on: a chain finished since the last flush has
 * one of them. */
int trace_chains(blaze_data_struc *data, long long limit_y, int from_seg, int *stop_p)
{
    *stop_p = 0;
    data->pseg.clear();
    if (data->visit.size() < data->seg.size())
        data->visit.resize(data->seg.size(), 0);
    std::fill(data->visit.begin() + from_seg, data->visit.end(), 0u);
    for (int s = from_seg; s < (int)data->seg.size(); s++) {
        blaze_seg_struc *g = BLAZE_SEG_AT(s);
        if (g->status.del || g->status.chain != 0 || data->visit[(size_t)s] != 0)
            continue;
        int npts = 0;
        bool ok = false;
        GEN_RAISE(walk_chain(data, s, limit_y, &npts, &ok));
        if (!ok)
            continue;
        int chain = data->next_chain++;
        int start = g->pt[0], s0 = s;
        GEN_RAISE(simplify_pass(data, &start, &s0, chain, &npts));
        GEN_RAISE(simplify_pass(data, &start, &s0, chain, &npts));
        data->pseg.push_back({s0, chain, npts + 4});
    }
    for (const chain_entry &c : data->pseg)
        GEN_RAISE(chain_to_poly(data, c.seg));
    return E_OK;
}

/* Removes the used points and deleted segments and renumbers the graph. */
void compact(blaze_data_struc *data)
{
    std::vector<int> pmap(data->pnt.size(), -1), smap(data->seg.size(), -1);
    int np = 0, ns = 0;
    for (size_t i = 0; i < data->pnt.size(); i++)
        if (!data->pnt[i].status.used)
            pmap[i] = np++;
    for (size_t i = 0; i < data->seg.size(); i++)
        if (!data->seg[i].status.del)
            smap[i] = ns++;
    for (size_t i = 0; i < data->pnt.size(); i++)
        if (pmap[i] >= 0) {
            blaze_pt_struc p = data->pnt[i];
            for (int k = 0; k < p.status.nseg; k++)
                p.seg[k] = smap[p.seg[k]];
            data->pnt[pmap[i]] = p;
        }
    for (size_t i = 0; i < data->seg.size(); i++)
        if (smap[i] >= 0) {
            blaze_seg_struc g = data->seg[i];
            g.pt[0] = pmap[g.pt[0]];
            g.pt[1] = pmap[g.pt[1]];
            g.status.chain = 0;
            data->seg[smap[i]] = g;
        }
    for (transition &t : data->prev_upper)
        t.pt = pmap[t.pt];
    int cand = 0;
    for (int i = 0; i < data->cand_seg && i < (int)smap.size(); i++)
        cand += smap[(size_t)i] >= 0;
    data->cand_seg = cand;
    std::fill(data->visit.begin(), data->visit.end(), 0u);
    data->pnt.resize(np);
    data->seg.resize(ns);
}

int flush(blaze_data_struc *data, long long limit_y, int *stop_p)
{
    gen__com_progress_suspend(1, __FILE__, __LINE__);
    int st = trace_chains(data, limit_y, data->cand_seg, stop_p);
    gen__com_progress_suspend(0, __FILE__, __LINE__);
    GEN_RAISE(st);
    /* The next flush starts its walks from the segments made since the grid
     * passed the limit: older ones belong to chains found open now, or lie
     * wholly below it. */
    int next = (int)data->seg.size();
    for (const auto &mark : data->line_segs)
        if (mark.first >= limit_y - data->R) {
            next = mark.second;
            break;
        }
    data->line_segs.clear();
    data->cand_seg = next;
    compact(data);
    return E_OK;
}

/* Simplifies a traced polygon within T; when the simplified outline would
 * cross itself (an arc fitted past a neighbouring edge) the traced one stays. */
int simplify_poly(mat_poly_struc **poly_p, int T)
{
    mat_poly_struc *traced = NULL;
    GEN_RAISE(mat__cont_dup(*poly_p, &traced, __FILE__, __LINE__));
    mat__poly_simplify(poly_p, T, T, 214748364, 1);
    int crossings = 0;
    if (L_PTR(*poly_p) && C_LEGAL_POLY(*poly_p) && mat__poly_self_crossings(*poly_p, 1, NULL, &crossings) == E_OK &&
        crossings == 0) {
        mat__poly_free(traced);
        return E_OK;
    }
    if (L_PTR(*poly_p))
        mat__poly_free(*poly_p);
    *poly_p = traced;
    return E_OK;
}

int shape_of(const cont_op *op, mat_raster_shape_struc *rshape)
{
    if (op->op != CONT_OP_UNION && op->op != CONT_OP_DIFF)
        return MAT_BLAZE_STATUS_ARG;
    switch (op->shape.type) {
    case MAT_SHAPE_LINE:
    case MAT_SHAPE_CIRCLE:
    case MAT_SHAPE_SQUARE:
    case MAT_SHAPE_RECT:
    case MAT_SHAPE_ARC:
    case MAT_SHAPE_POLY:
    case MAT_SHAPE_CONT: break;
    default: return MAT_BLAZE_STATUS_ARG;
    }
    *rshape = {};
    rshape->polarity = op->op == CONT_OP_UNION ? 1 : 0;
    rshape->kind = 1;
    rshape->s.shape = op->shape;
    return E_OK;
}

int window_of(const cont_op *ops, int num_ops, mat_limits_struc *lim)
{
    *lim = MAT_LIMITS_EMPTY_INIT;
    for (int i = 0; i < num_ops; i++) {
        mat_limits_struc l;
        if (ops[i].shape.type == MAT_SHAPE_POLY) {
            l = MAT_LIMITS_EMPTY_INIT;
            for (int k = 0; k < ops[i].shape.s.poly.num_p; k++)
                mat__trans_limits_add_point(&l, &ops[i].shape.s.poly.p[k]);
        } else if (ops[i].shape.type == MAT_SHAPE_CONT && !(L_PTR(ops[i].shape.s.cont) && C_LEGAL_CP(ops[i].shape.s.cont))) {
            GEN_ASSERT(L_PTR(ops[i].shape.s.cont) && C_LEGAL_CP(ops[i].shape.s.cont), MAT_BLAZE_STATUS_ARG);
        } else {
            GEN_RAISE(mat__trans_shape_limits(&ops[i].shape, &l));
        }
        mat__trans_limits_union(&l, lim);
    }
    return E_OK;
}

} // namespace

/* mat__blaze_contourize
 *     Merges shapes (operations union and difference) into a new contour of
 *     islands and holes through the raster of grid R: 632 without a setup,
 *     else (simplify_tol / 16) * 4 above 1015, else 254. *res_cont_p is set
 *     only on success. Returns 0, 277001 for a bad argument or an
 *     inconsistent graph, 277002, 277003 when cancelled, or a raised status. */
int mat__blaze_contourize(cont_op *ops, int num_ops, mat_cont_struc **res_cont_p, const cop_setup *setup)
{
    GEN_ASSERT(L_PTR(res_cont_p), MAT_BLAZE_STATUS_ARG);
    GEN_ASSERT(num_ops <= 0 || L_PTR(ops), MAT_BLAZE_STATUS_ARG);
    if (setup == NULL)
        setup = &blaze_setup_default;
    blaze_data_struc data_st;
    blaze_data_struc *data = &data_st;
    data->R = setup->simplify_tol > 1015 ? (setup->simplify_tol / 16) * 4 : 254;
    const int R = data->R;
    int stop = 0;
    progress_open_frame(FRAME, 100, __FILE__, __LINE__, &stop);
    data->frame_open = true;
    if (stop)
        return MAT_BLAZE_STATUS_CANCEL;

    /* Rasterising. */
    mat_limits_struc win;
    GEN_RAISE(window_of(ops, num_ops, &win));
    if (num_ops <= 0 || win.x_min > win.x_max) {
        mat_cont_struc *res = NULL;
        GEN_RAISE(mat__cont_alloc(2, &res, __FILE__, __LINE__));
        *res_cont_p = res;
        return E_OK;
    }
    data->setup = {};
    data->setup.limits = win;
    data->setup.resolution = R;
    data->setup.circle_quantum = R / 8;
    data->setup.lines_per_slice = 0;
    data->setup.shapes_hint = -1;
    data->setup.positive_runs = 1;
    for (int i = 0; i < num_ops; i++)
        if (ops[i].op != CONT_OP_UNION && ops[i].op != CONT_OP_DIFF)
            return MAT_BLAZE_STATUS_ARG;
    GEN_RAISE(mat__raster_open(&data->setup, &data->rsd));
    const int tenth = std::max(1, num_ops / 10);
    for (int i = 0; i < num_ops; i++) {
        mat_raster_shape_struc rshape;
        if (shape_of(&ops[i], &rshape) != E_OK)
            return MAT_BLAZE_STATUS_ARG;
        GEN_RAISE(mat__raster_add_shape(data->rsd, &rshape));
        if ((i + 1) % tenth == 0) {
            progress_step_open(FRAME, 3, 1, __FILE__, __LINE__, &stop);
            if (stop)
                return MAT_BLAZE_STATUS_CANCEL;
        }
    }

    /* Outline: grid, tracing, polygons. */
    progress_step_open(FRAME, 30, 0, __FILE__, __LINE__, &stop);
    if (stop)
        return MAT_BLAZE_STATUS_CANCEL;
    progress_open_frame(FRAME_OUTLINE, 100, __FILE__, __LINE__, &stop);
    progress_step_open(FRAME_OUTLINE, 40, 0, __FILE__, __LINE__, &stop);
    const double num_lines = ((double)win.y_max - win.y_min) / R + 1;
    progress_open_frame(FRAME_GRID, num_lines, __FILE__, __LINE__, &stop);
    long long work = 0;
    for (;;) {
        mat_raster_line_struc *line = NULL;
        GEN_RAISE(mat__raster_next_line(data->rsd, &line));
        if (line == NULL)
            break;
        work += 4LL * line->num_runs + (long long)data->prev_upper.size();
        if (work > FLUSH_WORK) {
            GEN_RAISE(flush(data, (long long)line->y - 4LL * R, &stop));
            work = 0;
        }
        data->line_segs.push_back({line->y, (int)data->seg.size()});
        GEN_RAISE(grid_line(data, line));
        progress_step_open(FRAME_GRID, 1, 1, __FILE__, __LINE__, &stop);
        if (stop)
            return MAT_BLAZE_STATUS_CANCEL;
    }
    GEN_RAISE(shared_edge(data, data->prev_upper, {}));
    data->prev_upper.clear();
    GEN_RAISE(mat__raster_close(data->rsd));
    data->rsd = -1;
    progress_step_open(FRAME_OUTLINE, 40, 0, __FILE__, __LINE__, &stop);
    if (stop)
        return MAT_BLAZE_STATUS_CANCEL;
    GEN_RAISE(trace_chains(data, (long long)MAXINT + 1, 0, &stop));
    progress_step_open(FRAME_OUTLINE, 20, 0, __FILE__, __LINE__, &stop);
    if (stop)
        return MAT_BLAZE_STATUS_CANCEL;
    data->seg.clear();
    data->pnt.clear();

    /* Result. */
    progress_step_open(FRAME, 30, 0, __FILE__, __LINE__, &stop);
    if (stop)
        return MAT_BLAZE_STATUS_CANCEL;
    const int T = std::max(2540, 3 * R);
    std::vector<mat_poly_struc *> kept;
    for (mat_poly_struc *&poly : data->polys) {
        GEN_RAISE(simplify_poly(&poly, T));
        if (!L_PTR(poly) || !C_LEGAL_POLY(poly))
            continue;
        const mat_limits_struc &l = C_POLY_LIMITS(poly);
        if ((long long)l.x_max - l.x_min > R && (long long)l.y_max - l.y_min > R)
            kept.push_back(poly);
    }
    mat_cont_struc *res = NULL;
    if (kept.empty())
        GEN_RAISE(mat__cont_alloc(2, &res, __FILE__, __LINE__));
    else
        GEN_RAISE(mat__cont_nest_islands(kept.data(), (int)kept.size(), 2 * T, &res));
    *res_cont_p = res;
    return E_OK;
}

/* The fast method's work grows with the raster rows its shapes cross, the
 * exact engine's a little faster than the shape count: on pads joined by
 * traces the two took the same time at 36 rows a shape among 10,000 shapes,
 * and the share the fast method may spend grows with the count to the power
 * 0.64 (the exact engine's time went up 44 times from 10,000 to 100,000
 * shapes, the fast method's 8 times). */
#define BLAZE_EVEN_ROWS 36.0
#define BLAZE_EVEN_SHAPES 10000.0
#define BLAZE_EXACT_GROWTH 0.64

/* mat__blaze_prefer_exact
 *     Sets *exact_p to 1 when the exact engine is expected to merge the shapes
 *     sooner than the fast method with this setup (NULL: its defaults), by the
 *     raster rows the shapes cross against their count; else 0.
 * Returns 0, or 277001 for a bad argument. */
int mat__blaze_prefer_exact(const cont_op *ops, int num_ops, const cop_setup *setup, int *exact_p)
{
    GEN_ASSERT(L_PTR(exact_p), MAT_BLAZE_STATUS_ARG);
    GEN_ASSERT(num_ops <= 0 || L_PTR(ops), MAT_BLAZE_STATUS_ARG);
    *exact_p = 0;
    if (num_ops <= 0)
        return E_OK;
    if (setup == NULL)
        setup = &blaze_setup_default;
    const double R = setup->simplify_tol > 1015 ? (setup->simplify_tol / 16) * 4 : 254;
    double rows = 0;
    for (int i = 0; i < num_ops; i++) {
        mat_limits_struc l;
        const mat_shape_struc &sh = ops[i].shape;
        if (sh.type == MAT_SHAPE_CONT && L_PTR(sh.s.cont) && C_LEGAL_CONT(sh.s.cont))
            l = C_HDR_LIMITS(sh.s.cont);
        else if (sh.type == MAT_SHAPE_CONT && L_PTR(sh.s.cont) && C_LEGAL_POLY(sh.s.cont))
            l = C_POLY_LIMITS(sh.s.cont);
        else if (sh.type == MAT_SHAPE_POLY || sh.type == MAT_SHAPE_CONT || mat__trans_shape_limits(&sh, &l) != E_OK)
            continue;
        if (l.y_max >= l.y_min)
            rows += ((double)l.y_max - l.y_min) / R + 1;
    }
    const double n = num_ops;
    *exact_p = rows > n * BLAZE_EVEN_ROWS * std::pow(n / BLAZE_EVEN_SHAPES, BLAZE_EXACT_GROWTH) ? 1 : 0;
    return E_OK;
}

/* mat__blaze_setup_default
 *     The settings used when no setup is given. */
const cop_setup *mat__blaze_setup_default(void)
{
    return &blaze_setup_default;
}

/* mat__blaze_recontourize
 *     Replaces the contour or checked polygon at *cont_p by its fast
 *     contourization with simplify_tol accuracy; the old contour is freed on
 *     success, left in place on failure. */
int mat__blaze_recontourize(mat_cont_struc **cont_p, int accuracy)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(*cont_p) && C_LEGAL_CP(*cont_p), MAT_BLAZE_STATUS_ARG);
    cop_setup setup = blaze_setup_default;
    setup.simplify_tol = accuracy;
    cont_op op = {};
    op.shape.type = MAT_SHAPE_CONT;
    op.shape.s.cont = *cont_p;
    op.op = CONT_OP_UNION;
    mat_cont_struc *res = NULL;
    GEN_RAISE(mat__blaze_contourize(&op, 1, &res, &setup));
    mat__cont_free(*cont_p);
    *cont_p = res;
    return E_OK;
}
