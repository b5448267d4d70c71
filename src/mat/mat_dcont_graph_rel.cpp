/* mat_dcont_graph_rel.cpp
 *     Relations to a contour graph: of a second graph (apart, touching, inside,
 *     containing, equal, crossing) from the crossing points of their edges and
 *     the boundary values of the pieces between them, and of a shape of any
 *     kind; the crossings of a segment or curve with the graph's edges. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#define ADP_EQ(a, b) (std::fabs((a) - (b)) <= DP_TOL)

#define DCONT_REL_AREA_NONE 0
#define DCONT_REL_AREA_DISJOINT 1
#define DCONT_REL_AREA_COMMON 2

#define DCONT_REL_EDGES_NONE 0
#define DCONT_REL_EDGES_DISJOINT 1
#define DCONT_REL_EDGES_CROSS 2
#define DCONT_REL_EDGES_TOUCH 3
#define DCONT_REL_EDGES_SAME 4

#define DCONT_REL_INCLUSION_NONE 0
#define DCONT_REL_INCLUSION_DISJOINT 1
#define DCONT_REL_INCLUSION_1_IN_2 2
#define DCONT_REL_INCLUSION_2_IN_1 3
#define DCONT_REL_INCLUSION_EQUAL 4
#define DCONT_REL_INCLUSION_OVERLAP 5

// Records one graph-to-graph classification in three parts: area (whether the two enclosed areas
// share anything), edges (how the two edge sets meet) and inclusion (which graph, if either, holds
// the other). Each part starts at its _NONE value, and rel_from_table turns the filled triple into
// the final relation.
struct rel_struc {
    int area, edges, inclusion;
};

// Writes bv into the two-bit field at shift and keeps every other bit. For example, flags 0x3F
// with shift 2 and bv 1 clears bits 2 and 3 to give 0x33, then ORs in 0x04 to give 0x37. A bv
// wider than two bits would spill into the next field.
static void bv_put(mat_dcont_edge_struc *e, int shift, int bv)
{
    e->flags = (uint16_t)((e->flags & ~(3u << shift)) | ((unsigned)bv << shift));
}

// Two boxes count as apart only when a gap wider than DP_TOL separates them on one axis, so boxes
// that merely touch within the tolerance are not apart.
static bool limits_apart(const mat_dlimits_struc &a, const mat_dlimits_struc &b)
{
    return a.x_max < b.x_min - DP_TOL || a.x_min > b.x_max + DP_TOL || a.y_max < b.y_min - DP_TOL ||
           a.y_min > b.y_max + DP_TOL;
}

/* The boundary value of a whole edge (a copy, so that the graph keeps its own
 * values) against the other graph. */
static int edge_value(mat_dcont_struc *other, const mat_dcont_edge_struc *edge, int bv1, int bv2, int *bve_p)
{
    // Field 0 takes bv1 and field 2 takes bv2, the values given for the edge's start and its end,
    // and field 4 is reset to BV_NONE before other's mat__dcont_bv_edge rates the edge.
    mat_dcont_edge_struc e = *edge;
    bv_put(&e, 0, bv1);
    bv_put(&e, 2, bv2);
    bv_put(&e, 4, BV_NONE);
    GEN_RAISE(mat__dcont_bv_edge(other, &e, bve_p));
    return E_OK;
}

/* The pieces of graph g's crossed edges valued against the other graph:
 * *first_p the first value other than BV_BOUNDARY (BV_NONE when none),
 * *mixed_p set once a later value differs. */
static int rel_edges_one(mat_dcont_struc *g, mat_dcont_struc *other, const mat_dcont_int_point_struc *points_in,
                         int count, int *first_p, bool *mixed_p)
{
    *first_p = BV_NONE;
    *mixed_p = false;
    // The points are sorted on a local copy, so the caller's array keeps its order. The sort is
    // stable, so points on the same edge stay in their input order once they are grouped together.
    std::vector<mat_dcont_int_point_struc> points(points_in, points_in + count);
    std::stable_sort(points.begin(), points.end(),
                     [](const mat_dcont_int_point_struc &a, const mat_dcont_int_point_struc &b) {
                         return a.edge < b.edge;
                     });
    // Each pass takes one group i..j of points on the same edge. Scanning stops as soon as two
    // different off-boundary values have been seen, because the result can then only be a
    // crossing.
    for (int i = 0; i < count && !*mixed_p;) {
        int j = i + 1;
        while (j < count && points[j].edge == points[i].edge)
            j++;
        mat_dcont_edge_struc *pieces = NULL;
        int npieces = 0;
        GEN_RAISE(mat__dcont_edge_split_points(g, points[i].edge, &points[i], j - i, &pieces, &npieces));
        // Flag bit 1 marks a crossing at the edge's start and bit 2 a crossing at its end. When
        // any point in the group carries one, the outer end of the first or last piece also lies
        // on the other graph.
        bool at_start = false, at_end = false;
        for (int k = i; k < j; k++) {
            at_start = at_start || (points[k].flags & 1);
            at_end = at_end || (points[k].flags & 2);
        }
        int st = E_OK;
        for (int p = 0; st == E_OK && p < npieces && !*mixed_p; p++) {
            // Every inner end of a piece is a crossing point and so lies on the other graph. For
            // example, two crossings inside an edge give three pieces: piece 0 gets NONE/BOUNDARY,
            // piece 1 BOUNDARY/BOUNDARY and piece 2 BOUNDARY/NONE, unless the start or end flags
            // turn an outer NONE into BOUNDARY.
            int bv1 = (p > 0 || at_start) ? BV_BOUNDARY : BV_NONE;
            int bv2 = (p < npieces - 1 || at_end) ? BV_BOUNDARY : BV_NONE;
            int bve = BV_NONE;
            st = edge_value(other, &pieces[p], bv1, bv2, &bve);
            if (st == E_OK && !GEN_CHECK(bve != BV_NONE))
                st = DCONT_STATUS_ARG;
            // A piece that runs along the other graph's boundary tells nothing about inside or
            // outside, so it is skipped. On an error the loop condition ends the piece scan, and
            // the pieces are freed before the status is raised.
            if (st != E_OK || bve == BV_BOUNDARY)
                continue;
            if (*first_p == BV_NONE)
                *first_p = bve;
            else if (bve != *first_p)
                *mixed_p = true;
        }
        if (pieces)
            GEN_FREE(pieces);
        GEN_RAISE(st);
        i = j;
    }
    return E_OK;
}

/* Edge classification: area and edges from the pieces of both graphs, so that
 * a graph inside the other that touches it is told from one outside it. */
static int rel_edges(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2, const mat_dcont_int_point_struc *int_points1,
                     const mat_dcont_int_point_struc *int_points2, int count, rel_struc *rs)
{
    // Only edges that carry crossing points are examined. Edges without crossings get no value
    // here.
    int first1 = BV_NONE, first2 = BV_NONE;
    bool mixed1 = false, mixed2 = false;
    GEN_RAISE(rel_edges_one(dcont1, dcont2, int_points1, count, &first1, &mixed1));
    // The second graph is rated only when the first is not mixed and its first value is not
    // BV_INSIDE. In those two cases the area is already COMMON whatever graph 2 gives, and first2
    // stays BV_NONE.
    if (!mixed1 && first1 != BV_INSIDE)
        GEN_RAISE(rel_edges_one(dcont2, dcont1, int_points2, count, &first2, &mixed2));
    if (mixed1 || mixed2) {
        rs->area = DCONT_REL_AREA_COMMON;
        rs->edges = DCONT_REL_EDGES_CROSS;
    } else if (first1 == BV_NONE && first2 == BV_NONE) {
        rs->area = DCONT_REL_AREA_COMMON;
        rs->edges = DCONT_REL_EDGES_SAME;
    } else {
        // There is no mix but some piece lies off the other graph, so the graphs touch. A piece of
        // either graph inside the other makes the areas share ground.
        rs->edges = DCONT_REL_EDGES_TOUCH;
        rs->area = first1 == BV_INSIDE || first2 == BV_INSIDE ? DCONT_REL_AREA_COMMON : DCONT_REL_AREA_DISJOINT;
    }
    return E_OK;
}

// Takes the start point of the first edge when the graph has one and still has live edges. It
// reads the segment member of the edge's shape.
static int start_point(const mat_dcont_struc *g, mat_dpoint_struc *pt, bool *has_p)
{
    *has_p = g->first_edge >= 0 && g->nedges_live > 0;
    if (*has_p)
        *pt = g->local_edges[g->first_edge].s.seg.ps;
    return E_OK;
}

// A graph with no start point is reported as OUTSIDE.
static int start_rel(mat_dcont_struc *g, mat_dcont_struc *other, int *rel_p)
{
    *rel_p = DCONT_REL_OUTSIDE;
    mat_dpoint_struc pt;
    bool has = false;
    GEN_RAISE(start_point(g, &pt, &has));
    if (has)
        GEN_RAISE(mat__dcont_point_relation(other, &pt, rel_p));
    return E_OK;
}

/* The first edge of g that is not on the other's boundary, valued whole. */
static int first_off_boundary(mat_dcont_struc *g, mat_dcont_struc *other, int *bve_p)
{
    *bve_p = BV_NONE;
    int cursor = -1;
    mat_dcont_edge_struc *e = NULL;
    // Deleted edges are skipped. Each remaining edge is rated whole, with neither end marked as
    // boundary, so the value reflects the whole edge's place against the other graph.
    while (mat__dcont_edge_next(g, &cursor, &e)) {
        if (e->flags & DLE_DELETED)
            continue;
        int bve = BV_NONE;
        GEN_RAISE(edge_value(other, e, BV_NONE, BV_NONE, &bve));
        GEN_ASSERT(bve != BV_NONE, DCONT_STATUS_ARG);
        // The first edge that does not run along the other graph decides. *bve_p stays BV_NONE
        // when all edges lie on it.
        if (bve != BV_BOUNDARY) {
            *bve_p = bve;
            return E_OK;
        }
    }
    return E_OK;
}

// Fills in the inclusion field from the area and edges results. When the start-point or edge
// checks reach a case the asserts forbid, the call fails with DCONT_STATUS_ARG.
static int rel_inclusion(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2, rel_struc *rs)
{
    GEN_ASSERT(rs->edges != DCONT_REL_EDGES_NONE, DCONT_STATUS_ARG);
    int rel_start1 = DCONT_REL_NONE, rel_start2 = DCONT_REL_NONE;
    switch (rs->edges) {
    case DCONT_REL_EDGES_DISJOINT:
        // The edges do not meet and the areas are apart, so the graphs are disjoint. Otherwise one
        // graph must hold the other, and its start point tells which.
        if (rs->area == DCONT_REL_AREA_DISJOINT) {
            rs->inclusion = DCONT_REL_INCLUSION_DISJOINT;
            break;
        }
        GEN_RAISE(start_rel(dcont1, dcont2, &rel_start1));
        if (rel_start1 == DCONT_REL_INSIDE) {
            rs->inclusion = DCONT_REL_INCLUSION_1_IN_2;
            break;
        }
        GEN_RAISE(start_rel(dcont2, dcont1, &rel_start2));
        GEN_ASSERT(rel_start1 == DCONT_REL_INSIDE || rel_start2 == DCONT_REL_INSIDE, DCONT_STATUS_ARG);
        rs->inclusion = DCONT_REL_INCLUSION_2_IN_1;
        break;
    case DCONT_REL_EDGES_CROSS:
        // Crossing edges with a shared area mean the graphs overlap.
        if (rs->area != DCONT_REL_AREA_DISJOINT)
            rs->inclusion = DCONT_REL_INCLUSION_OVERLAP;
        break;
    case DCONT_REL_EDGES_TOUCH: {
        if (rs->area == DCONT_REL_AREA_DISJOINT) {
            rs->inclusion = DCONT_REL_INCLUSION_DISJOINT;
            break;
        }
        // The graphs touch and share area. An edge of graph 1 that lies off graph 2 and inside it
        // puts graph 1 inside graph 2. Otherwise graph 2's first off-boundary edge must be inside
        // graph 1.
        int bve1 = BV_NONE, bve2 = BV_NONE;
        GEN_RAISE(first_off_boundary(dcont1, dcont2, &bve1));
        if (bve1 == BV_INSIDE) {
            rs->inclusion = DCONT_REL_INCLUSION_1_IN_2;
            break;
        }
        GEN_RAISE(first_off_boundary(dcont2, dcont1, &bve2));
        GEN_ASSERT(bve1 != BV_NONE || bve2 != BV_NONE, DCONT_STATUS_ARG);
        GEN_ASSERT(bve2 == BV_INSIDE, DCONT_STATUS_ARG);
        rs->inclusion = DCONT_REL_INCLUSION_2_IN_1;
        break;
    }
    case DCONT_REL_EDGES_SAME:
        rs->inclusion = DCONT_REL_INCLUSION_EQUAL;
        break;
    default:
        break;
    }
    return E_OK;
}

// Handles the case with no crossing points. Since the edges never meet, the start point of one
// graph lies wholly on one side of the other, and that side stands for the whole graph.
static int rel_apart(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2, rel_struc *rs)
{
    GEN_ASSERT(rs->edges == DCONT_REL_EDGES_DISJOINT, DCONT_STATUS_ARG);
    int rel_start1 = DCONT_REL_NONE;
    GEN_RAISE(start_rel(dcont1, dcont2, &rel_start1));
    // With no crossings, a start point on the other's boundary would contradict the count, so this
    // is asserted.
    GEN_ASSERT(rel_start1 != DCONT_REL_BOUNDARY, DCONT_STATUS_ARG);
    if (rel_start1 == DCONT_REL_INSIDE) {
        rs->area = DCONT_REL_AREA_COMMON;
        rs->inclusion = DCONT_REL_INCLUSION_1_IN_2;
        return E_OK;
    }
    int rel_start2 = DCONT_REL_NONE;
    GEN_RAISE(start_rel(dcont2, dcont1, &rel_start2));
    if (rel_start2 == DCONT_REL_INSIDE) {
        rs->area = DCONT_REL_AREA_COMMON;
        rs->inclusion = DCONT_REL_INCLUSION_2_IN_1;
    } else {
        rs->area = DCONT_REL_AREA_DISJOINT;
        rs->inclusion = DCONT_REL_INCLUSION_DISJOINT;
    }
    return E_OK;
}

static int rel_from_table(const rel_struc &r)
{
    // The keys are the area, edges and inclusion codes defined above. For example, {2, 3, 2} is
    // area COMMON, edges TOUCH and inclusion 1_IN_2, which gives DCONT_REL_IN_TOUCH.
    static const struct {
        int area, edges, inclusion, result;
    } table[] = {
        {1, 1, 1, DCONT_REL_DISJOINT},      {1, 3, 1, DCONT_REL_TOUCH},          {1, 4, 1, DCONT_REL_TOUCH},
        {2, 1, 2, DCONT_REL_IN},            {2, 1, 3, DCONT_REL_CONTAINS},       {2, 3, 2, DCONT_REL_IN_TOUCH},
        {2, 3, 3, DCONT_REL_CONTAINS_TOUCH}, {2, 4, 4, DCONT_REL_EQUAL},         {2, 2, 5, DCONT_REL_CROSS},
    };
    for (const auto &t : table)
        if (t.area == r.area && t.edges == r.edges && t.inclusion == r.inclusion)
            return t.result;
    // Any triple not listed in the table comes out undetermined.
    return DCONT_REL_NONE;
}

/* mat__dcont_rel_dconts
 *     Relation (4 to 11, 0 undetermined) of graph 1 to graph 2 given their
 *     crossing points; without full every contact is 11. */
int mat__dcont_rel_dconts(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2,
                          const mat_dcont_int_point_struc *int_points1, const mat_dcont_int_point_struc *int_points2,
                          int count, int full, int *relation_p)
{
    GEN_ASSERT(L_PTR(relation_p), DCONT_STATUS_ARG);
    *relation_p = DCONT_REL_NONE;
    GEN_ASSERT(L_PTR(dcont1) && dcont1->inited, DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dcont2) && dcont2->inited, DCONT_STATUS_ARG);
    // Boxes apart beyond the tolerance, or a graph with no live edges, settle the result as
    // disjoint without looking at crossing points.
    if (limits_apart(dcont1->limits, dcont2->limits) || dcont1->nedges_live <= 0 || dcont2->nedges_live <= 0) {
        *relation_p = DCONT_REL_DISJOINT;
        return E_OK;
    }
    rel_struc rs = {DCONT_REL_AREA_NONE, DCONT_REL_EDGES_NONE, DCONT_REL_INCLUSION_NONE};
    if (count > 0) {
        GEN_ASSERT(L_PTR(int_points1) && L_PTR(int_points2), DCONT_STATUS_ARG);
        // These defaults stand when full is 0. rel_inclusion then yields OVERLAP, and the table
        // maps COMMON/CROSS/OVERLAP to DCONT_REL_CROSS.
        rs.area = DCONT_REL_AREA_COMMON;
        rs.edges = DCONT_REL_EDGES_CROSS;
        // With full set, the pieces between the crossing points decide among cross, touch and
        // same.
        if (full)
            GEN_RAISE(rel_edges(dcont1, dcont2, int_points1, int_points2, count, &rs));
        GEN_RAISE(rel_inclusion(dcont1, dcont2, &rs));
    } else {
        rs.edges = DCONT_REL_EDGES_DISJOINT;
        GEN_RAISE(rel_apart(dcont1, dcont2, &rs));
    }
    // Every field must be set before the table lookup, so any path that leaves one at _NONE fails
    // here.
    GEN_ASSERT(rs.area != DCONT_REL_AREA_NONE && rs.edges != DCONT_REL_EDGES_NONE &&
                   rs.inclusion != DCONT_REL_INCLUSION_NONE,
               DCONT_STATUS_ARG);
    *relation_p = rel_from_table(rs);
    return E_OK;
}

/* ---- Crossings of a dshape ---- */

static int dshape_box(const mat_dshape_struc *dshape, double *box)
{
    mat_dlimits_struc l;
    // Only segments and curves have a box. Any other type fails the always-false assert.
    if (dshape->type == MAT_SHAPE_SEG)
        GEN_RAISE(mat__trans_dseg_limits(&dshape->s.seg, &l));
    else if (dshape->type == MAT_SHAPE_CURVE)
        GEN_RAISE(mat__trans_dcurve_limits(&dshape->s.curve, -1, &l));
    else
        GEN_ASSERT(dshape->type != dshape->type, DCONT_STATUS_ARG);
    box[0] = l.x_min;
    box[1] = l.y_min;
    box[2] = l.x_max;
    box[3] = l.y_max;
    return E_OK;
}

/* mat__dcont_dshape_int_points
 *     The crossing points of a segment or curve with the graph's edges: the
 *     count, and with int_points_p the points (the caller's array). */
int mat__dcont_dshape_int_points(mat_dcont_struc *dcont, const mat_dshape_struc *dshape,
                                 mat_dcont_int_point_struc **int_points_p, int *count_p)
{
    GEN_ASSERT(L_PTR(dcont) && dcont->inited, DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dshape) && L_PTR(count_p), DCONT_STATUS_ARG);
    *count_p = 0;
    if (int_points_p)
        *int_points_p = NULL;
    double box[4];
    GEN_RAISE(dshape_box(dshape, box));
    mat_dcont_edge_struc edge;
    // The shape is converted to a graph edge so that mat__dcont_edge_cross can test it against
    // each indexed edge.
    GEN_RAISE(mat__dcont_edge_from_dshape(dshape, 0, &edge));
    gen_ind_list_struc list;
    GEN_RAISE(gen__sort_ind_list_init(&list, 20, 20));
    // A graph without a grid index (index_id below 0) leaves the list empty, so the count is 0 and
    // no array is returned.
    int st = dcont->index_id >= 0 ? mat__dcont_index_in_box(dcont, box, &list) : E_OK;
    if (st != E_OK || list.num == 0) {
        gen__sort_ind_list_free(&list);
        GEN_RAISE(st);
        return E_OK;
    }
    mat_dcont_int_point_struc *int_points = NULL;
    int alloc = 0;
    // The points array is allocated only when the caller asks for the points. With NULL, the loop
    // just counts them.
    if (int_points_p) {
        alloc = 10;
        int_points = (mat_dcont_int_point_struc *)GEN_MALLOC((size_t)alloc * sizeof(*int_points));
        if (!GEN_CHECK(L_PTR(int_points))) {
            gen__sort_ind_list_free(&list);
            return DCONT_STATUS_ALLOC;
        }
    }
    mat_ip_struc ip;
    std::memset(&ip, 0, sizeof(ip));
    st = mat__int_init(&ip, 4);
    int count = 0;
    for (int i = 0; st == E_OK && i < list.num; i++) {
        int c = list.ind[i];
        // Indices outside local_edges_num and deleted edges are skipped.
        if (c < 0 || c >= dcont->local_edges_num || (dcont->local_edges[c].flags & DLE_DELETED))
            continue;
        mat_dpoint_struc pts[DCONT_CROSS_MAX];
        int n = 0;
        st = mat__dcont_edge_cross(&dcont->local_edges[c], &edge, &ip, pts, &n);
        if (st != E_OK || n == 0)
            continue;
        // The array grows when the new points would reach its end. The step is twice the current
        // size, clamped between 10 and 1000000. For example, alloc 10 with count 8 and n 2 adds
        // 20, giving 30.
        if (int_points && count + n >= alloc) {
            int add = 2 * alloc;
            add = add < 10 ? 10 : add > 1000000 ? 1000000 : add;
            void *_new_buf = GEN_REALLOC(int_points, (size_t)(alloc + add) * sizeof(*int_points));
            if (!GEN_CHECK(L_PTR(_new_buf))) {
                st = DCONT_STATUS_ALLOC;
                break;
            }
            int_points = (mat_dcont_int_point_struc *)_new_buf;
            alloc += add;
        }
        for (int k = 0; k < n; k++) {
            // Each record holds the crossing point, the graph edge it lies on, and flags 0, so no
            // point is marked as lying at an edge's start or end.
            if (int_points)
                int_points[count] = {pts[k], c, 0};
            count++;
        }
    }
    // The intersection state is freed only when mat__int_init actually set it up, as shown by its
    // magic value. A free error is reported only when no earlier error occurred.
    if (ip.magic == IP_MAGIC) {
        int fst = mat__int_free(&ip);
        if (st == E_OK)
            st = fst;
    }
    gen__sort_ind_list_free(&list);
    if (st != E_OK) {
        if (int_points)
            GEN_FREE(int_points);
        GEN_RAISE(st);
    }
    *count_p = count;
    if (int_points_p)
        *int_points_p = int_points;
    return E_OK;
}

/* ---- Relations of shapes ---- */

static mat_dpoint_struc to_dpoint(const mat_point_struc &p) { return {(double)p.x, (double)p.y}; }

/* mat__dcont_rel_seg
 *     A segment from its end points, the midpoint deciding between two
 *     boundary ends; a segment whose ends lie on the same side but which
 *     crosses the graph between them is 11. */
int mat__dcont_rel_seg(const mat_dseg_struc *seg, mat_dcont_struc *dcont, int *relation_p)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(dcont) && L_PTR(relation_p), DCONT_STATUS_ARG);
    *relation_p = DCONT_REL_NONE;
    int rel_start = DCONT_REL_NONE, rel_end = DCONT_REL_NONE;
    // Both ends are classified first. Inside with inside gives IN, inside with boundary gives
    // IN_TOUCH, outside with outside gives DISJOINT, outside with boundary gives TOUCH, and inside
    // with outside gives CROSS.
    GEN_RAISE(mat__dcont_point_relation(dcont, &seg->ps, &rel_start));
    GEN_RAISE(mat__dcont_point_relation(dcont, &seg->pe, &rel_end));
    GEN_ASSERT(rel_start != DCONT_REL_NONE && rel_end != DCONT_REL_NONE, DCONT_STATUS_ARG);
    int rel = DCONT_REL_NONE;
    const int I = DCONT_REL_INSIDE, O = DCONT_REL_OUTSIDE, B = DCONT_REL_BOUNDARY;
    if (rel_start == I)
        rel = rel_end == I ? DCONT_REL_IN : rel_end == B ? DCONT_REL_IN_TOUCH : DCONT_REL_CROSS;
    else if (rel_start == O)
        rel = rel_end == I ? DCONT_REL_CROSS : rel_end == O ? DCONT_REL_DISJOINT : DCONT_REL_TOUCH;
    else if (rel_end == I)
        rel = DCONT_REL_IN_TOUCH;
    else if (rel_end == O)
        rel = DCONT_REL_TOUCH;
    else {
        // When both ends lie on the boundary, the midpoint decides. A midpoint inside gives
        // IN_TOUCH, one outside gives TOUCH, and one also on the boundary gives CROSS.
        mat_dpoint_struc mid = {(seg->ps.x + seg->pe.x) / 2, (seg->ps.y + seg->pe.y) / 2};
        int rel_mid = DCONT_REL_NONE;
        GEN_RAISE(mat__dcont_point_relation(dcont, &mid, &rel_mid));
        GEN_ASSERT(rel_mid != DCONT_REL_NONE, DCONT_STATUS_ARG);
        rel = rel_mid == I ? DCONT_REL_IN_TOUCH : rel_mid == O ? DCONT_REL_TOUCH : DCONT_REL_CROSS;
    }
    // Ends on the same side do not prove the segment stays there, because it may leave and come
    // back. Any crossing point found then turns the result into CROSS.
    if ((rel_start == I && rel_end == I) || (rel_start == O && rel_end == O)) {
        mat_dshape_struc d{};
        d.type = MAT_SHAPE_SEG;
        d.s.seg = *seg;
        int n = 0;
        GEN_RAISE(mat__dcont_dshape_int_points(dcont, &d, NULL, &n));
        if (n > 0)
            rel = DCONT_REL_CROSS;
    }
    *relation_p = rel;
    return E_OK;
}

/* mat__dcont_rel_curve
 *     A curve: 11 when it meets the graph at all, else by its start point. */
int mat__dcont_rel_curve(const mat_dcurve_struc *curve, mat_dcont_struc *dcont, int *relation_p)
{
    GEN_ASSERT(L_PTR(curve) && L_PTR(dcont) && L_PTR(relation_p), DCONT_STATUS_ARG);
    *relation_p = DCONT_REL_NONE;
    mat_dshape_struc d{};
    d.type = MAT_SHAPE_CURVE;
    d.s.curve = *curve;
    int n = 0;
    // Only the count of crossing points is asked for. Any crossing gives CROSS, and the end point
    // is classified only so that it can be checked.
    GEN_RAISE(mat__dcont_dshape_int_points(dcont, &d, NULL, &n));
    int rel_start = DCONT_REL_NONE;
    GEN_RAISE(mat__dcont_point_relation(dcont, &curve->ps, &rel_start));
    if (n > 0) {
        int rel_end = DCONT_REL_NONE;
        GEN_RAISE(mat__dcont_point_relation(dcont, &curve->pe, &rel_end));
        GEN_ASSERT(rel_start != DCONT_REL_NONE && rel_end != DCONT_REL_NONE, DCONT_STATUS_ARG);
        *relation_p = DCONT_REL_CROSS;
        return E_OK;
    }
    // With no crossing, the whole curve lies on the side of its start point.
    int rel = rel_start == DCONT_REL_INSIDE ? DCONT_REL_IN : rel_start == DCONT_REL_OUTSIDE ? DCONT_REL_DISJOINT : 0;
    GEN_ASSERT(rel != DCONT_REL_NONE, DCONT_STATUS_ARG);
    *relation_p = rel;
    return E_OK;
}

/* The relation of a shape's outline contour to the graph. */
static int rel_of_outline(const mat_shape_struc *shape, mat_dcont_struc *dcont, int full, int *relation_p)
{
    mat_cont_struc *cont = NULL;
    GEN_RAISE(mat__cont_shape_to_cont(shape, &cont));
    int st = mat__dcont_rel_cont(cont, dcont, full, relation_p);
    mat__cont_free(cont);
    GEN_RAISE(st);
    return E_OK;
}

/* The relation of a shape with a width from its skeleton's relation and the
 * skeleton's distance d to the graph (r the half width). *rel_p 0: not
 * decided here (square caps: the outline decides). */
static int width_rel(int rel_skeleton, double d, double r, bool round, int *rel_p)
{
    *rel_p = DCONT_REL_NONE;
    // d is the distance from the skeleton to the graph and r is the half width. For example, with
    // r 10 and a disjoint skeleton, d 4 gives CROSS, while with round caps d 10 gives TOUCH and d
    // 15 gives DISJOINT.
    switch (rel_skeleton) {
    case DCONT_REL_DISJOINT:
        if (d < r - DP_TOL)
            *rel_p = DCONT_REL_CROSS;
        else if (round)
            *rel_p = d > r + DP_TOL ? DCONT_REL_DISJOINT : DCONT_REL_TOUCH;
        break;
    case DCONT_REL_TOUCH:
    case DCONT_REL_IN_TOUCH:
    // A skeleton that touches or crosses the graph always puts the band of width over it.
    case DCONT_REL_CROSS:
        *rel_p = DCONT_REL_CROSS;
        break;
    // A skeleton inside the graph stays IN with round caps only when the whole band keeps clear of
    // the edges.
    case DCONT_REL_IN:
        if (d < r - DP_TOL)
            *rel_p = DCONT_REL_CROSS;
        else if (round)
            *rel_p = d > r + DP_TOL ? DCONT_REL_IN : DCONT_REL_IN_TOUCH;
        break;
    default:
        GEN_ASSERT(rel_skeleton != rel_skeleton, DCONT_STATUS_ARG);
    }
    return E_OK;
}

/* mat__dcont_rel_line */
int mat__dcont_rel_line(const mat_line_struc *line, mat_dcont_struc *dcont, int full, int *relation_p)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(dcont) && L_PTR(relation_p), DCONT_STATUS_ARG);
    *relation_p = DCONT_REL_NONE;
    // r is the half width taken from the width word, and it must be positive.
    int r = MAT_W_R(line->w);
    GEN_ASSERT(r > 0, DCONT_STATUS_ARG);
    mat_dshape_struc d{};
    d.type = MAT_SHAPE_SEG;
    d.s.seg = {to_dpoint(line->seg.ps), to_dpoint(line->seg.pe)};
    int rel_skeleton = DCONT_REL_NONE;
    // The skeleton's relation and its distance to the graph feed width_rel, which settles most
    // cases without building an outline.
    GEN_RAISE(mat__dcont_rel_seg(&d.s.seg, dcont, &rel_skeleton));
    double dist = 0;
    GEN_RAISE(mat__dcont_dist_dshape(dcont, &d, NULL, &dist));
    int rel = DCONT_REL_NONE;
    GEN_RAISE(width_rel(rel_skeleton, dist, r, MAT_W_CAP(line->w) == MAT_CAP_ROUND, &rel));
    /* a wide shape over the graph may hold all of it: its outline tells */
    if (rel == DCONT_REL_NONE || rel == DCONT_REL_CROSS) {
        mat_cont_struc *cont = NULL;
        GEN_RAISE(mat__cont_line_to_cont(line, &cont));
        int st = mat__dcont_rel_cont(cont, dcont, full, &rel);
        mat__cont_free(cont);
        GEN_RAISE(st);
    }
    *relation_p = rel;
    return E_OK;
}

/* mat__dcont_rel_arc: as a round-capped line whatever its cap. */
int mat__dcont_rel_arc(const mat_arc_struc *arc, mat_dcont_struc *dcont, int full, int *relation_p)
{
    GEN_ASSERT(L_PTR(arc) && L_PTR(dcont) && L_PTR(relation_p), DCONT_STATUS_ARG);
    *relation_p = DCONT_REL_NONE;
    int r = MAT_W_R(arc->w);
    GEN_ASSERT(r > 0, DCONT_STATUS_ARG);
    mat_dshape_struc d{};
    d.type = MAT_SHAPE_CURVE;
    d.s.curve.ps = to_dpoint(arc->curve.ps);
    d.s.curve.pe = to_dpoint(arc->curve.pe);
    d.s.curve.pc = to_dpoint(arc->curve.pc);
    d.s.curve.flags = arc->curve.flags;
    int rel_skeleton = DCONT_REL_NONE;
    GEN_RAISE(mat__dcont_rel_curve(&d.s.curve, dcont, &rel_skeleton));
    GEN_ASSERT(rel_skeleton != DCONT_REL_NONE, DCONT_STATUS_ARG);
    double dist = 0;
    GEN_RAISE(mat__dcont_dist_dshape(dcont, &d, NULL, &dist));
    // Round caps are passed whatever the arc's cap is.
    GEN_RAISE(width_rel(rel_skeleton, dist, r, true, relation_p));
    if (*relation_p == DCONT_REL_CROSS) {
        // The outline is built from a copy with a round cap of the same half width, so that it
        // matches what width_rel assumed.
        mat_shape_struc round{};
        round.type = MAT_SHAPE_ARC;
        round.s.arc = *arc;
        round.s.arc.w = MAT_W_MAKE(r, MAT_CAP_ROUND);
        GEN_RAISE(rel_of_outline(&round, dcont, full, relation_p));
    }
    return E_OK;
}

/* mat__dcont_rel_circle */
int mat__dcont_rel_circle(const mat_circle_struc *circle, mat_dcont_struc *dcont, int *relation_p)
{
    GEN_ASSERT(L_PTR(circle) && L_PTR(dcont) && L_PTR(relation_p), DCONT_STATUS_ARG);
    *relation_p = DCONT_REL_NONE;
    GEN_ASSERT(circle->r > 0, DCONT_STATUS_ARG);
    mat_dpoint_struc pc = to_dpoint(circle->pc);
    int rel_skeleton = DCONT_REL_NONE;
    GEN_RAISE(mat__dcont_point_relation(dcont, &pc, &rel_skeleton));
    // A centre on the boundary means the circle reaches both sides, so the result is CROSS
    // straight away.
    if (rel_skeleton == DCONT_REL_BOUNDARY) {
        *relation_p = DCONT_REL_CROSS;
        return E_OK;
    }
    GEN_ASSERT(rel_skeleton == DCONT_REL_INSIDE || rel_skeleton == DCONT_REL_OUTSIDE, DCONT_STATUS_ARG);
    double d = 0, r = circle->r;
    GEN_RAISE(mat__dcont_dist_point(dcont, &pc, &d));
    bool in = rel_skeleton == DCONT_REL_INSIDE;
    // For example, with r 5, a centre inside and d within DP_TOL of 5 gives IN_TOUCH, d 6 gives
    // IN, and d 2 hands over to the outline.
    if (d < r - DP_TOL) {
        /* the circle may hold all of the graph: its outline tells */
        mat_shape_struc sh{};
        sh.type = MAT_SHAPE_CIRCLE;
        sh.s.circle = *circle;
        // The outline check always runs with the full classification, since this function takes no
        // full argument.
        GEN_RAISE(rel_of_outline(&sh, dcont, 1, relation_p));
    }
    else if (d <= r + DP_TOL)
        *relation_p = in ? DCONT_REL_IN_TOUCH : DCONT_REL_TOUCH;
    else
        *relation_p = in ? DCONT_REL_IN : DCONT_REL_DISJOINT;
    return E_OK;
}

// Takes ownership of cont and frees it on every path, including when the conversion status st
// already holds an error.
static int rel_via_cont(mat_cont_struc *cont, int st, mat_dcont_struc *dcont, int full, int *relation_p)
{
    if (st == E_OK)
        st = mat__dcont_rel_cont(cont, dcont, full, relation_p);
    mat__cont_free(cont);
    GEN_RAISE(st);
    return E_OK;
}

int mat__dcont_rel_square(const mat_square_struc *square, mat_dcont_struc *dcont, int full, int *relation_p)
{
    GEN_ASSERT(L_PTR(square) && L_PTR(relation_p), DCONT_STATUS_ARG);
    *relation_p = DCONT_REL_NONE;
    mat_cont_struc *cont = NULL;
    int st = mat__cont_square_to_cont(square, &cont);
    GEN_RAISE(rel_via_cont(cont, st, dcont, full, relation_p));
    return E_OK;
}

int mat__dcont_rel_rect(const mat_rect_struc *rect, mat_dcont_struc *dcont, int full, int *relation_p)
{
    GEN_ASSERT(L_PTR(rect) && L_PTR(relation_p), DCONT_STATUS_ARG);
    *relation_p = DCONT_REL_NONE;
    mat_cont_struc *cont = NULL;
    int st = mat__cont_rect_to_cont(rect, &cont);
    GEN_RAISE(rel_via_cont(cont, st, dcont, full, relation_p));
    return E_OK;
}

/* mat__dcont_rel_cont
 *     A contour through a temporary graph and the crossing points of the two. */
int mat__dcont_rel_cont(const mat_cont_struc *cont, mat_dcont_struc *dcont, int full, int *relation_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(dcont) && L_PTR(relation_p), DCONT_STATUS_ARG);
    *relation_p = DCONT_REL_NONE;
    mat_dcont_struc tdcont;
    std::memset(&tdcont, 0, sizeof(tdcont));
    GEN_RAISE(mat__dcont_init(&tdcont));
    mat_dcont_int_point_struc *int_points1 = NULL, *int_points2 = NULL;
    int count = 0;
    // The contour's edges go into an empty temporary graph. That graph is graph 1 below, so the
    // result gives the contour's relation to dcont.
    int st = mat__dcont_add_cont_edges(cont, CONT_OP_UNION, &tdcont, DCONT_MODE_EDGE);
    if (st == E_OK)
        st = mat__dcont_int_points_two(&tdcont, dcont, &int_points1, &int_points2, &count);
    if (st == E_OK)
        st = mat__dcont_rel_dconts(&tdcont, dcont, int_points1, int_points2, count, full, relation_p);
    if (int_points1)
        GEN_FREE(int_points1);
    if (int_points2)
        GEN_FREE(int_points2);
    // The temporary graph and both crossing arrays are released on every path before any error is
    // raised.
    mat__dcont_clear(&tdcont);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__dcont_rel_shape
 *     The relation of a shape to the graph: a point 1 to 3, other shapes 4 to
 *     11. */
int mat__dcont_rel_shape(const mat_shape_struc *shape, mat_dcont_struc *dcont, int full, int *relation_p)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(dcont) && L_PTR(relation_p), DCONT_STATUS_ARG);
    *relation_p = DCONT_REL_NONE;
    GEN_ASSERT(dcont->inited, DCONT_STATUS_ARG);
    switch (shape->type) {
    case MAT_SHAPE_POINT: {
        // A point only gets an inside, outside or boundary result.
        mat_dpoint_struc p = to_dpoint(shape->s.point);
        GEN_RAISE(mat__dcont_point_relation(dcont, &p, relation_p));
        break;
    }
    case MAT_SHAPE_SEG: {
        mat_dseg_struc s = {to_dpoint(shape->s.seg.ps), to_dpoint(shape->s.seg.pe)};
        GEN_RAISE(mat__dcont_rel_seg(&s, dcont, relation_p));
        break;
    }
    case MAT_SHAPE_CURVE: {
        mat_dcurve_struc c;
        c.ps = to_dpoint(shape->s.curve.ps);
        c.pe = to_dpoint(shape->s.curve.pe);
        c.pc = to_dpoint(shape->s.curve.pc);
        c.flags = shape->s.curve.flags;
        GEN_RAISE(mat__dcont_rel_curve(&c, dcont, relation_p));
        break;
    }
    case MAT_SHAPE_LINE:
        GEN_RAISE(mat__dcont_rel_line(&shape->s.line, dcont, full, relation_p));
        break;
    case MAT_SHAPE_ARC:
        GEN_RAISE(mat__dcont_rel_arc(&shape->s.arc, dcont, full, relation_p));
        break;
    // The circle ignores full, and its outline check always runs the full classification.
    case MAT_SHAPE_CIRCLE:
        GEN_RAISE(mat__dcont_rel_circle(&shape->s.circle, dcont, relation_p));
        break;
    case MAT_SHAPE_SQUARE:
        GEN_RAISE(mat__dcont_rel_square(&shape->s.square, dcont, full, relation_p));
        break;
    case MAT_SHAPE_RECT:
        GEN_RAISE(mat__dcont_rel_rect(&shape->s.rect, dcont, full, relation_p));
        break;
    case MAT_SHAPE_CONT:
        GEN_RAISE(mat__dcont_rel_cont(shape->s.cont, dcont, full, relation_p));
        break;
    default:
        // An unknown shape type fails the always-false assert.
        GEN_ASSERT(shape->type != shape->type, DCONT_STATUS_ARG);
    }
    return E_OK;
}

/* mat__dcont_shape_rel
 *     By handle: the relation of a shape with the full classification. */
int mat__dcont_shape_rel(const mat_shape_struc *shape, int dcd, int *relation_p)
{
    GEN_ASSERT(L_PTR(relation_p), DCONT_STATUS_ARG);
    *relation_p = DCONT_REL_NONE;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    GEN_ASSERT(L_PTR(shape), DCONT_STATUS_ARG);
    // The full classification is always used, so touch, same and inclusion are told apart.
    GEN_RAISE(mat__dcont_rel_shape(shape, dcont, 1, relation_p));
    return E_OK;
}
