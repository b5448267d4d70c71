/* Tests of the boundary values of a contour graph's edges against another graph,
 * the split of an edge at points, the coincident boundary edge and the
 * neighbour across a vertex. */
#include "mat.h"

#include "mat_dcont_fixture.h"
#include "mat_log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/* A graph by handle loaded with dshapes; freed by the destructor. */
struct hgraph {
    // The handle owns the graph; g is the record looked up from it.
    int dcd = 0;
    mat_dcont_struc *g = nullptr;
    // Order matters: the record is fetched from the handle, the dshapes are added as a union in
    // edge mode, and the graph is then rebuilt.
    explicit hgraph(const std::vector<mat_dshape_struc> &d)
    {
        EXPECT_EQ(mat__dcont_create(&dcd), E_OK);
        EXPECT_EQ(mat__dcont_record(dcd, &g), E_OK);
        EXPECT_EQ(mat__dcont_add_dshapes(d.data(), (int)d.size(), CONT_OP_UNION, g, DCONT_MODE_EDGE), E_OK);
        EXPECT_EQ(mat__dcont_rebuild(g), E_OK);
    }
    // Freeing by handle leaves g dangling, so no edge pointer may outlive the hgraph.
    ~hgraph() { mat__dcont_free(dcd); }
};

/* A clockwise square from (x, y) with side s. */
std::vector<mat_dshape_struc> cw_square(double x, double y, double s)
{
    // The sides run up the left, across the top, down the right and back along the bottom, which
    // is clockwise with y up.
    return {dseg(x, y, x, y + s), dseg(x, y + s, x + s, y + s), dseg(x + s, y + s, x + s, y), dseg(x + s, y, x, y)};
}

mat_dshape_struc dcurve(double xs, double ys, double xe, double ye, double xc, double yc, bool cw)
{
    mat_dshape_struc d{};
    d.type = MAT_SHAPE_CURVE;
    d.s.curve = {{xs, ys}, {xe, ye}, {xc, yc}, cw ? MAT_CURVE_CW : 0u};
    return d;
}

// Reads a two-bit field of flags: bv1 at shift 0, bv2 at 2 and the edge's own value at 4.
int bv_field(const mat_dcont_edge_struc &e, int shift) { return (e.flags >> shift) & 3; }

/* The live edge of g from (xs, ys) to (xe, ye), -1 none. */
int find_edge(const mat_dcont_struc *g, double xs, double ys, double xe, double ye)
{
    // Walks the live list from first_edge through next until a negative index, comparing exact
    // doubles, so the ends must match exactly.
    for (int e = g->first_edge; e >= 0; e = g->local_edges[e].next) {
        const mat_dcont_edge_struc &le = g->local_edges[e];
        if (le.s.seg.ps.x == xs && le.s.seg.ps.y == ys && le.s.seg.pe.x == xe && le.s.seg.pe.y == ye)
            return e;
    }
    return -1;
}

}  // namespace

TEST(mat_dcont_graph_bv, edge_values_against_a_square)
{
    hgraph other(cw_square(0, 0, 100));
    struct {
        const char *id;
        mat_dshape_struc edge;
        // Any preset other than BV_NONE is kept and not computed again.
        int preset_bv1, preset_bv2; /* BV_NONE: tested */
        int status, bve, bv1;
    } cases[] = {
        {"ends on the boundary, middle inside", dseg(0, 0, 100, 100), BV_NONE, BV_NONE, E_OK, BV_INSIDE, BV_BOUNDARY},
        {"ends on the boundary, middle on it", dseg(0, 0, 100, 0), BV_NONE, BV_NONE, E_OK, BV_BOUNDARY, BV_BOUNDARY},
        {"boundary to inside", dseg(0, 50, 50, 50), BV_NONE, BV_NONE, E_OK, BV_INSIDE, BV_BOUNDARY},
        {"boundary to outside", dseg(100, 50, 150, 50), BV_NONE, BV_NONE, E_OK, BV_OUTSIDE, BV_BOUNDARY},
        {"all outside", dseg(150, 0, 150, 50), BV_NONE, BV_NONE, E_OK, BV_OUTSIDE, BV_OUTSIDE},
        {"arc on the boundary's corners bulging out", dcurve(0, 0, 100, 0, 50, 0, false), BV_NONE, BV_NONE, E_OK,
         BV_OUTSIDE, BV_BOUNDARY},
        {"arc bulging in", dcurve(0, 0, 100, 0, 50, 0, true), BV_NONE, BV_NONE, E_OK, BV_INSIDE, BV_BOUNDARY},
        /* end values already present are not tested again */
        {"kept start value", dseg(40, 40, 60, 60), BV_BOUNDARY, BV_BOUNDARY, E_OK, BV_INSIDE, BV_BOUNDARY},
        {"inside to outside", dseg(50, 50, 150, 50), BV_NONE, BV_NONE, 709000, -1, -1},
        {"outside to inside", dseg(150, 50, 50, 50), BV_NONE, BV_NONE, 709000, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_dcont_edge_struc e;
        ASSERT_EQ(mat__dcont_edge_from_dshape(&c.edge, 0, &e), E_OK);
        // Clears the low four bits, the two end fields, and writes the presets into them.
        e.flags = (uint16_t)((e.flags & ~0xFu) | (unsigned)c.preset_bv1 | ((unsigned)c.preset_bv2 << 2));
        int bve = -1;
        log_capture cap;
        EXPECT_EQ(mat__dcont_bv_edge(other.g, &e, &bve), c.status);
        if (c.status != E_OK) {
            // The expected check text is chosen by the start: x below 100 starts inside the
            // square.
            EXPECT_NE(g_log.find(c.edge.s.seg.ps.x < 100 ? "(!(bv1 == BV_INSIDE && bv2 == BV_OUTSIDE))"
                                                         : "(!(bv1 == BV_OUTSIDE && bv2 == BV_INSIDE))"),
                      std::string::npos)
                << g_log;
            continue;
        }
        EXPECT_EQ(bve, c.bve);
        EXPECT_EQ(bv_field(e, 4), c.bve);
        EXPECT_EQ(bv_field(e, 0), c.bv1);
    }
}

TEST(mat_dcont_graph_bv, graph_values_and_all_outside)
{
    /* a square overlapping the other on its right half */
    hgraph other(cw_square(0, 0, 100));
    hgraph g(cw_square(50, 0, 100));
    ASSERT_EQ(mat__dcont_bv_set(g.g, other.g), E_OK);
    // The moved square spans 50..150, so its left side at x 50 lies inside the other square and
    // its right side at x 150 outside it.
    struct {
        double xs, ys, xe, ye;
        int bve;
    } want[] = {{50, 0, 50, 100, BV_INSIDE}, {150, 100, 150, 0, BV_OUTSIDE}};
    for (const auto &w : want) {
        int e = find_edge(g.g, w.xs, w.ys, w.xe, w.ye);
        ASSERT_GE(e, 0);
        EXPECT_EQ(bv_field(g.g->local_edges[e], 4), w.bve);
    }
    // Afterwards every edge's low six bits are 0x15, which is 1 in each of the three two-bit
    // fields.
    ASSERT_EQ(mat__dcont_bv_all_outside(g.g), E_OK);
    for (int e = g.g->first_edge; e >= 0; e = g.g->local_edges[e].next)
        EXPECT_EQ(g.g->local_edges[e].flags & 0x3Fu, 0x15u);
}

TEST(mat_dcont_graph_bv, split_at_points)
{
    hgraph g(cw_square(0, 0, 100));
    // The top side, from (0, 100) to (100, 100).
    int num = find_edge(g.g, 0, 100, 100, 100);
    ASSERT_GE(num, 0);
    struct {
        const char *id;
        std::vector<mat_dpoint_struc> pts;
        std::vector<double> xs; /* piece starts along x */
        // A point at the edge's own end or start leaves one piece and sets that point's flags to 2
        // or 1. Points given in reverse are split in order along the edge, and a point off the
        // edge or a repeated point adds no second split.
        std::vector<int> is_vertex;
    } cases[] = {
        {"none", {}, {}, {}},
        {"at its own end", {{100, 100}}, {0}, {2}},
        {"at its own start", {{0, 100}}, {0}, {1}},
        {"two in reverse order", {{75, 100}, {25, 100}}, {0, 25, 75}, {0, 0}},
        {"one off the edge", {{50, 101}, {50, 100}}, {0, 50}, {0, 0}},
        {"the same point twice", {{50, 100}, {50, 100}}, {0, 50}, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<mat_dcont_int_point_struc> ip;
        for (const auto &p : c.pts)
            ip.push_back({p, num, 7});
        mat_dcont_edge_struc *pieces = nullptr;
        int n = -1;
        ASSERT_EQ(mat__dcont_edge_split_points(g.g, num, ip.data(), (int)ip.size(), &pieces, &n), E_OK);
        ASSERT_EQ(n, (int)c.xs.size());
        for (int k = 0; k < n; k++) {
            EXPECT_EQ(pieces[k].s.seg.ps.x, c.xs[(size_t)k]) << "piece " << k;
            // Each piece ends where the next starts, and the last ends at x 100, the edge's end.
            EXPECT_EQ(pieces[k].s.seg.pe.x, k + 1 < n ? c.xs[(size_t)k + 1] : 100.0) << "piece " << k;
            EXPECT_EQ(pieces[k].s.seg.ps.y, 100.0);
        }
        for (size_t k = 0; k < ip.size(); k++)
            EXPECT_EQ(ip[k].flags, c.is_vertex[k]) << "point " << k;
        // A single piece carries the edge's flags unchanged.
        if (n == 1)
            EXPECT_EQ(pieces[0].flags, g.g->local_edges[num].flags);
        // The pieces come from the engine's allocator and are released through GEN_FREE.
        if (pieces)
            GEN_FREE(pieces);
    }
}

TEST(mat_dcont_graph_bv, split_an_arc_keeps_its_radius)
{
    // A half disc: a chord from -50 to 50 and a clockwise arc back through the lower half, centred
    // on the origin with radius 50.
    hgraph g({dseg(-50, 0, 50, 0), dcurve(50, 0, -50, 0, 0, 0, true)});
    int num = -1;
    for (int e = g.g->first_edge; e >= 0; e = g.g->local_edges[e].next)
        if (g.g->local_edges[e].type == MAT_CONT_TYPE_CURVE)
            num = e;
    ASSERT_GE(num, 0);
    // Both points lie on the radius-50 circle, since 0.6 * 50 = 30 and 0.8 * 50 = 40 make a 3-4-5
    // triangle. The arc starts at x 50, so the first piece ends at the point with x 30 even though
    // that point is given second.
    mat_dcont_int_point_struc ip[2] = {{{-50 * 0.6, -50 * 0.8}, num, 0}, {{50 * 0.6, -50 * 0.8}, num, 0}};
    mat_dcont_edge_struc *pieces = nullptr;
    int n = 0;
    ASSERT_EQ(mat__dcont_edge_split_points(g.g, num, ip, 2, &pieces, &n), E_OK);
    ASSERT_EQ(n, 3);
    const mat_dcont_edge_struc &orig = g.g->local_edges[num];
    EXPECT_EQ(pieces[0].s.curve.ps.x, orig.s.curve.ps.x);
    EXPECT_NEAR(pieces[0].s.curve.pe.x, 0.6 * orig.s.curve.ps.x, 1e-9);
    EXPECT_NEAR(pieces[1].s.curve.pe.x, 0.6 * orig.s.curve.pe.x, 1e-9);
    EXPECT_EQ(pieces[2].s.curve.pe.x, orig.s.curve.pe.x);
    for (int k = 0; k < n; k++) {
        EXPECT_EQ(pieces[k].type, MAT_CONT_TYPE_CURVE);
        // d[0] is copied unchanged into every piece.
        EXPECT_EQ(pieces[k].d[0], orig.d[0]);
    }
    GEN_FREE(pieces);
}

TEST(mat_dcont_graph_bv, coincident_boundary_edge)
{
    struct {
        const char *id;
        std::vector<mat_dshape_struc> a, b;
        mat_dshape_struc edge_a; /* the edge of a looked for in b */
        bool force_boundary;     /* both graphs' edges marked boundary by hand */
        // Squares sharing a side traverse it in opposite directions; equal squares give the same
        // direction; a side lying inside the other square has no twin. The two arcs share their
        // ends but not their centre, and the expected result for them is still BE_OPPOSITE.
        int be_type;
    } cases[] = {
        {"squares sharing a side", cw_square(0, 0, 100), cw_square(100, 0, 100), dseg(100, 100, 100, 0), false,
         BE_OPPOSITE},
        {"equal squares", cw_square(0, 0, 100), cw_square(0, 0, 100), dseg(100, 100, 100, 0), false, BE_SAME},
        {"a side inside the other", cw_square(0, 0, 100), cw_square(-50, -50, 300), dseg(100, 100, 100, 0), false,
         BE_NONE},
        {"arcs on different circles",
         {dseg(-50, 0, 50, 0), dcurve(50, 0, -50, 0, 0, 0, true)},
         {dseg(50, 0, -50, 0), dcurve(-50, 0, 50, 0, 0, 30, false)},
         dcurve(50, 0, -50, 0, 0, 0, true), true, BE_OPPOSITE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        hgraph a(c.a), b(c.b);
        if (c.force_boundary) {
            for (mat_dcont_struc *g : {a.g, b.g})
                for (int e = g->first_edge; e >= 0; e = g->local_edges[e].next)
                    g->local_edges[e].flags = (uint16_t)((g->local_edges[e].flags & ~0x30u) | (BV_BOUNDARY << 4));
        } else {
            // The values are set both ways so that each graph's edges are marked against the
            // other.
            ASSERT_EQ(mat__dcont_bv_set(a.g, b.g), E_OK);
            ASSERT_EQ(mat__dcont_bv_set(b.g, a.g), E_OK);
        }
        int num = find_edge(a.g, c.edge_a.s.seg.ps.x, c.edge_a.s.seg.ps.y, c.edge_a.s.seg.pe.x, c.edge_a.s.seg.pe.y);
        ASSERT_GE(num, 0);
        int be = -1, num2 = -2;
        ASSERT_EQ(mat__dcont_edge_find_twin(a.g, num, b.g, &be, &num2), E_OK);
        EXPECT_EQ(be, c.be_type);
        if (c.be_type == BE_NONE) {
            EXPECT_EQ(num2, -1);
            continue;
        }
        ASSERT_GE(num2, 0);
        const mat_dcont_edge_struc &t = b.g->local_edges[num2];
        const mat_dcont_edge_struc &s = a.g->local_edges[num];
        // A same-direction twin starts where the edge starts; an opposite one starts where the
        // edge ends.
        EXPECT_EQ(t.s.seg.ps.x, c.be_type == BE_SAME ? s.s.seg.ps.x : s.s.seg.pe.x);
    }
}

TEST(mat_dcont_graph_bv, neighbours_across_vertices)
{
    hgraph g(cw_square(0, 0, 100));
    /* around the square both ways, back to the start in four steps */
    for (int dir = 0; dir < 2; dir++) {
        // Starting from the left side, four steps around the square come back to it.
        SCOPED_TRACE(dir ? "previous" : "next");
        int num = find_edge(g.g, 0, 0, 0, 100);
        ASSERT_GE(num, 0);
        const mat_dcont_edge_struc *e = &g.g->local_edges[num];
        std::vector<double> seen;
        for (int k = 0; k < 4; k++) {
            mat_dcont_edge_struc *nb = nullptr;
            int n = -1;
            ASSERT_EQ(dir ? mat__dcont_edge_prev_nb(g.g, e, &nb, &n) : mat__dcont_edge_next_nb(g.g, e, &nb, &n),
                      E_OK);
            // The previous neighbour ends where e starts, and the next one starts where e ends.
            if (dir)
                EXPECT_EQ(nb->s.seg.pe.x, e->s.seg.ps.x);
            else
                EXPECT_EQ(nb->s.seg.ps.x, e->s.seg.pe.x);
            EXPECT_EQ(nb, &g.g->local_edges[n]);
            e = nb;
        }
        EXPECT_EQ(e, &g.g->local_edges[num]);
    }
    /* an end point without a twin asks the caller to try again */
    mat_dcont_edge_struc lone = g.g->local_edges[g.g->first_edge];
    // The copy's end is pointed at the last point, which is then moved far away, so no other point
    // matches it and the call returns 709004 with the check "(nps >= 0)" logged.
    int last = g.g->cp_array_num - 1;
    ASSERT_GE(last, 1);
    double keep_x = g.g->cp_array[last].x;
    g.g->cp_array[last].x = 1e9;
    lone.pe = last;
    mat_dcont_edge_struc *nb = nullptr;
    int n = -1;
    {
        log_capture cap;
        EXPECT_EQ(mat__dcont_edge_next_nb(g.g, &lone, &nb, &n), 709004);
        EXPECT_NE(g_log.find("(nps >= 0)"), std::string::npos) << g_log;
    }
    // With the point restored, the same call succeeds.
    g.g->cp_array[last].x = keep_x;
    EXPECT_EQ(mat__dcont_edge_next_nb(g.g, &lone, &nb, &n), E_OK); /* the last point finds its twin before it */
}
