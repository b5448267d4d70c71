/* Tests of the contour graph's preparation for decomposition (curves split into
 * monotone pieces, horizontal chords from vertices, long runs cut) and of its
 * read-outs by run, vertex and place. */
#include "mat.h"

#include "mat_contour_check.h"
#include "mat_dcont_fixture.h"
#include "mat_log_capture.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

/* A graph by handle loaded with a contour (freed), its record at hand. */
struct loaded {
    // Handle from mat__dcont_create; adding, cutting, reading back and freeing all go through it,
    // and the destructor frees it.
    int dcd = 0;
    // Record behind dcd, fetched after loading so tests can read edge lists and counts directly;
    // it is not owned here and is dead once dcd is freed.
    mat_dcont_struc *g = nullptr;
    // The steps run in a fixed order: add the contour, free the input, fetch the record, rebuild.
    // Tests go on reading the graph after the input contour is freed.
    explicit loaded(mat_cont_struc *cont)
    {
        EXPECT_EQ(mat__dcont_create(&dcd), E_OK);
        EXPECT_EQ(mat__dcont_add_cont(cont, dcd), E_OK);
        mat__cont_free(cont);
        EXPECT_EQ(mat__dcont_record(dcd, &g), E_OK);
        // Rebuild brings the runs read by npolys and the read-outs up to date. Tests rebuild again
        // after changing edges, as the vertex cut test does.
        EXPECT_EQ(mat__dcont_rebuild(g), E_OK);
    }
    // After this the record pointer g must not be touched.
    ~loaded() { EXPECT_EQ(mat__dcont_free(dcd), E_OK); }
    // Number of runs the graph reports, or -1 if npolys leaves it unset.
    int runs()
    {
        int n = -1;
        EXPECT_EQ(mat__dcont_npolys(g, &n), E_OK);
        return n;
    }
    /* pieces cut apart share their chords: only an uncut graph reads back as a
     * valid contour */
    double area(bool cut = false)
    {
        mat_cont_struc *out = nullptr;
        // Tolerance 0 reads back without simplifying: in contour_read_backs a nine-edge run keeps
        // all nine edges at 0.
        EXPECT_EQ(mat__dcont_get_cont(dcd, &out, 0), E_OK);
        if (!cut)
            EXPECT_TRUE(mat_valid_contour(out));
        double a = 0;
        // The area is read even when validity was not checked, so a cut graph is compared by area
        // alone.
        mat__cont_area(out, &a);
        mat__cont_free(out);
        return a;
    }
    // Copies the chords into a vector and frees the array from get_diags. The null check covers
    // the case where no array comes back, as may happen with no chords.
    std::vector<mat_dshape_struc> diags()
    {
        mat_dshape_struc *d = nullptr;
        int n = 0;
        EXPECT_EQ(mat__dcont_get_diags(dcd, &d, &n), E_OK);
        std::vector<mat_dshape_struc> v(d, d + n);
        if (d != nullptr)
            GEN_FREE(d);
        return v;
    }
};

// One closed polygon of segments through the points in the order given, closing back to the first.
mat_cont_struc *cut_poly_cont(const std::vector<std::pair<int, int>> &pts)
{
    return fx_cont({fx_poly(fx_segs(pts))});
}

// Full circle of radius r about the origin, made by converting a circle shape to a contour.
mat_cont_struc *circle_cont(int r)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle = {{0, 0}, r};
    mat_cont_struc *cont = nullptr;
    EXPECT_EQ(mat__cont_shape_to_cont(&s, &cont), E_OK);
    return cont;
}

/* A clockwise twelve-gon of radius 1000 with a vertex at the bottom. */
std::vector<std::pair<int, int>> twelve_gon()
{
    std::vector<std::pair<int, int>> p;
    for (int k = 0; k < 12; k++) {
        // For k = 0 the angle is -pi/2, giving (0, -1000); k = 3 gives -pi, (-1000, 0); k = 6
        // gives (0, 1000). The points go bottom, left, top, right, so the outline turns clockwise.
        double a = -M_PI / 2 - k * M_PI / 6; /* clockwise from the bottom */
        // Coordinates are rounded to whole numbers, so the sides are only nearly equal.
        p.push_back({(int)std::lround(1000 * std::cos(a)), (int)std::lround(1000 * std::sin(a))});
    }
    return p;
}

}  // namespace

/* ---- Curves split ---- */

TEST(mat_dcont_graph_cut, curves_split_into_monotone_pieces)
{
    struct {
        const char *id;
        mat_cont_struc *cont;
        // Live edges after splitting, and how many of them are curves. A circle becomes 4 quarter
        // arcs. A half disc keeps its segment and has its arc cut at the top: 3 edges, 2 curves.
        int edges; /* after splitting */
        int curves;
        double area;
    } cases[] = {
        {"full circle", circle_cont(1000), 4, 4, M_PI * 1000 * 1000},
        /* a half disc above the x axis: its arc crosses the top quarter line */
        {"half disc", fx_cont({fx_poly({fx_seg(1000, 0), fx_curve(-1000, 0, 0, 0, true)})}), 3, 2,
         M_PI * 1000 * 1000 / 2},
        {"square", cut_poly_cont({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), 4, 0, 100},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        loaded L(c.cont);
        // Splitting runs before any check, so the counts below see the pieces, not the input arcs.
        ASSERT_EQ(mat__dcont_split_curves(L.dcd), E_OK);
        EXPECT_EQ(L.g->nedges_live, c.edges);
        int curves = 0;
        // Walks the live edges through their next links from first_edge; a negative index ends the
        // chain.
        for (int e = L.g->first_edge; e >= 0; e = L.g->local_edges[e].next) {
            const mat_dcont_edge_struc &le = L.g->local_edges[e];
            if (le.type != MAT_CONT_TYPE_CURVE)
                continue;
            curves++;
            /* monotone: the ends span the box */
            EXPECT_NEAR(std::fabs(le.s.curve.ps.x - le.s.curve.pe.x), le.limits.x_max - le.limits.x_min, 1e-6);
            EXPECT_NEAR(std::fabs(le.s.curve.ps.y - le.s.curve.pe.y), le.limits.y_max - le.limits.y_min, 1e-6);
        }
        EXPECT_EQ(curves, c.curves);
        // Splitting adds vertices but no chords, so the outline stays a single run.
        EXPECT_EQ(L.runs(), 1);
        // The tolerance 2·π·1000, about 6283, is roughly 0.2% of the full disc's area of about
        // 3.14e6.
        EXPECT_NEAR(L.area(), c.area, 2 * M_PI * 1000);
    }
}

/* ---- Vertex chords ---- */

TEST(mat_dcont_graph_cut, vertex_chords)
{
    struct {
        const char *id;
        mat_cont_struc *cont;
        // Passed straight to cut_vertices. Only the bend cases give different chords for 0 and 1.
        int selected;
        // Chords are listed left to right for reading only; the check below does not depend on
        // their order.
        std::vector<mat_dshape_struc> chords; /* left to right */
        // Runs expected after cutting. In the V-notch, the two chords at y 50 leave the part below
        // and the two parts beside the notch: 3 runs, area 10000 − 20·50/2 = 9500.
        int runs;
        double area;
    } cases[] = {
        {"square: no chord", cut_poly_cont({{0, 0}, {0, 100}, {100, 100}, {100, 0}}), 0, {}, 1, 10000},
        {"V-notch in the top side",
         cut_poly_cont({{0, 0}, {0, 100}, {40, 100}, {50, 50}, {60, 100}, {100, 100}, {100, 0}}),
         0,
         {dseg(0, 50, 50, 50), dseg(50, 50, 100, 50)},
         3,
         9500},
        {"V-notch, selected vertices",
         cut_poly_cont({{0, 0}, {0, 100}, {40, 100}, {50, 50}, {60, 100}, {100, 100}, {100, 0}}),
         1,
         {dseg(0, 50, 50, 50), dseg(50, 50, 100, 50)},
         3,
         9500},
        /* a vertex where the outline passes on upwards is left alone when selected */
        {"bend passed over", cut_poly_cont({{0, 0}, {0, 100}, {100, 100}, {100, 60}, {80, 50}, {100, 40}, {100, 0}}),
         1,
         {},
         1,
         10000 - 200},
        {"bend cut", cut_poly_cont({{0, 0}, {0, 100}, {100, 100}, {100, 60}, {80, 50}, {100, 40}, {100, 0}}), 0,
         {dseg(0, 40, 100, 40), dseg(0, 50, 80, 50), dseg(0, 60, 100, 60)}, 4, 10000 - 200},
        {"circle across its middle", circle_cont(1000), 0, {dseg(-1000, 0, 1000, 0)}, 2, M_PI * 1000 * 1000},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        loaded L(c.cont);
        // Curves are split first, so the circle has vertices at (±1000, 0) for its middle chord to
        // start from.
        ASSERT_EQ(mat__dcont_split_curves(L.dcd), E_OK);
        {
            // The capture collects what is logged during the cut; g_log is printed if the cut
            // fails.
            log_capture cap;
            ASSERT_EQ(mat__dcont_cut_vertices(L.dcd, c.selected), E_OK) << g_log;
        }
        std::vector<mat_dshape_struc> d = L.diags();
        ASSERT_EQ(d.size(), c.chords.size());
        for (size_t i = 0; i < d.size(); i++) {
            /* chords come in the order of the edges: find each expected one */
            bool seen = false;
            // Each chord read back is matched against the whole expected list, with both ends
            // within 1e-6.
            for (const mat_dshape_struc &w : c.chords)
                seen |= std::fabs(d[i].s.seg.ps.x - w.s.seg.ps.x) < 1e-6 &&
                        std::fabs(d[i].s.seg.ps.y - w.s.seg.ps.y) < 1e-6 &&
                        std::fabs(d[i].s.seg.pe.x - w.s.seg.pe.x) < 1e-6 &&
                        std::fabs(d[i].s.seg.pe.y - w.s.seg.pe.y) < 1e-6;
            EXPECT_TRUE(seen) << d[i].s.seg.ps.x << "," << d[i].s.seg.ps.y << " " << d[i].s.seg.pe.x;
            int is = -1;
            // Every chord read back must also be recognised by is_diag.
            ASSERT_EQ(mat__dcont_is_diag(L.dcd, &d[i], &is), E_OK);
            EXPECT_EQ(is, 1);
        }
        EXPECT_EQ(L.runs(), c.runs);
        // With chords, the pieces share their chords, so the area is checked without validity. The
        // tolerance is π·1000 + 1, about 3142.6.
        EXPECT_NEAR(L.area(!c.chords.empty()), c.area, 2 * M_PI * 1000 / 2 + 1);
        /* an outline edge is no chord */
        mat_dshape_struc side = dseg(0, 100, 40, 100);
        if (std::string(c.id) == "circle across its middle")
            side = dseg(-1000, 1, 1000, 1);
        int is = -1;
        ASSERT_EQ(mat__dcont_is_diag(L.dcd, &side, &is), E_OK);
        EXPECT_EQ(is, 0);
    }
}

// Casts a horizontal ray from a point and reports the first edge it meets. The cases show a start
// point on an edge counts as a hit at that point (on_edge 1, hx equal to x), and corners are hit
// only through the edge below them.
TEST(mat_dcont_graph_cut, ray_hits)
{
    /* a square 0..100 with the V-notch whose bottom is (50, 50), and a diamond
     * with its corners at the middles of that square's sides */
    loaded L(cut_poly_cont({{0, 0}, {0, 100}, {40, 100}, {50, 50}, {60, 100}, {100, 100}, {100, 0}}));
    loaded D(cut_poly_cont({{0, 50}, {50, 100}, {100, 50}, {50, 0}}));
    struct {
        const char *id;
        bool diamond;
        double x, y;
        int dir;
        // found, on_edge and is_vertex are compared as 0 or 1. hx is the x of the hit, checked
        // only when something is found.
        int found, on_edge, is_vertex;
        double hx;
    } cases[] = {
        {"inside to the right", false, 20, 30, DCONT_RIGHT, 1, 0, 0, 100},
        {"inside to the left", false, 20, 30, DCONT_LEFT, 1, 0, 0, 0},
        {"outside", false, -20, 30, DCONT_RIGHT, 0, 0, 0, 0},
        {"on an edge", false, 0, 30, DCONT_RIGHT, 1, 1, 0, 0},
        {"within the tolerance of an edge", false, 30, 100 - 1e-9, DCONT_LEFT, 1, 1, 0, 30},
        {"notch bottom to the right", false, 50, 50, DCONT_RIGHT, 1, 0, 0, 100},
        {"on the top side", false, 20, 100, DCONT_RIGHT, 1, 1, 0, 20},
        /* the side the corner has along the ray leaves that side without a cut */
        {"corner along its own side", false, 0, 0, DCONT_RIGHT, 0, 0, 0, 0},
        {"corner away from its sides", false, 0, 0, DCONT_LEFT, 0, 0, 0, 0},
        {"notch corner over the gap", false, 40, 100, DCONT_RIGHT, 0, 0, 0, 0},
        /* through a corner: the edge below counts, the edge above does not */
        {"to the left corner", true, 50, 50, DCONT_LEFT, 1, 0, 1, 0},
        {"to the right corner", true, 50, 50, DCONT_RIGHT, 1, 0, 1, 100},
        {"through the top corner", true, -10, 100, DCONT_RIGHT, 0, 0, 0, 0},
        {"through the bottom corner", true, -10, 0, DCONT_RIGHT, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_dpoint_struc p = {c.x, c.y}, hit = {-1, -1};
        // Outputs start at values a successful call must overwrite, so any field left unset fails
        // its check.
        int edge = -2, is_vertex = -1, on_edge = -1, found = -1;
        ASSERT_EQ(mat__dcont_ray_hit(c.diamond ? D.g : L.g, &p, c.dir, &hit, &edge, &is_vertex, &on_edge, &found),
                  E_OK);
        EXPECT_EQ(found, c.found);
        // With no hit, the remaining outputs are not compared.
        if (!c.found)
            continue;
        EXPECT_EQ(on_edge, c.on_edge);
        EXPECT_EQ(is_vertex, c.is_vertex);
        EXPECT_NEAR(hit.x, c.hx, 1e-6);
        EXPECT_GE(edge, 0);
    }
    mat_dpoint_struc p = {20, 30}, hit;
    int e, v, o, f;
    log_capture cap;
    // Direction 2 is none of the cases' directions, and the call returns 709000 instead of E_OK.
    EXPECT_EQ(mat__dcont_ray_hit(L.g, &p, 2, &hit, &e, &v, &o, &f), 709000);
}

// (0, 30) lies inside the left side. Cutting rightwards from it splits that side in two, giving 4
// + 1 = 5 live edges, but marks no point DCP_CUT and adds no chord.
TEST(mat_dcont_graph_cut, cut_from_a_point_on_an_edge_splits_it)
{
    loaded L(cut_poly_cont({{0, 0}, {0, 100}, {100, 100}, {100, 0}}));
    mat_dpoint_struc p = {0, 30};
    ASSERT_EQ(mat__dcont_vertex_cut(L.g, &p, DCONT_RIGHT), E_OK);
    EXPECT_EQ(L.g->nedges_live, 5);
    for (int i = 0; i < L.g->cp_array_num; i++)
        EXPECT_FALSE(L.g->cp_array[i].flags & DCP_CUT);
    // A rebuild is needed before runs and read-outs see the split side.
    ASSERT_EQ(mat__dcont_rebuild(L.g), E_OK);
    EXPECT_EQ(L.runs(), 1);
    EXPECT_TRUE(L.diags().empty());
    // The square's area stays exactly 10000, since the extra vertex lies on the old side.
    EXPECT_DOUBLE_EQ(L.area(), 10000.0);
    log_capture cap;
    // Direction 3 is rejected with the same result as in ray_hit.
    EXPECT_EQ(mat__dcont_vertex_cut(L.g, &p, 3), 709000);
}

TEST(mat_dcont_graph_cut, long_runs_cut_to_a_maximum)
{
    struct {
        const char *id;
        int max;
        int runs;
        // max is the edge limit per run. With 12 edges and a limit of 6, two chords make three
        // runs. A limit of 12, 0 or a negative one leaves the polygon whole.
        int chords;
    } cases[] = {{"at the maximum", 12, 1, 0}, {"above half", 6, 3, 2}, {"no maximum", 0, 1, 0}, {"negative", -3, 1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        loaded L(cut_poly_cont(twelve_gon()));
        // Area taken before limiting and compared exactly afterwards, since chords only divide the
        // polygon.
        double before = L.area();
        ASSERT_EQ(mat__dcont_limit_poly_edges(L.dcd, c.max), E_OK);
        EXPECT_EQ(L.runs(), c.runs);
        EXPECT_EQ((int)L.diags().size(), c.chords);
        EXPECT_DOUBLE_EQ(L.area(c.chords > 0), before);
    }
}

/* ---- Read-outs ---- */

TEST(mat_dcont_graph_cut, runs_with_their_dshapes)
{
    /* a 100 by 100 hole, a run 0.4 high and a run of zero height */
    int dcd = 0;
    ASSERT_EQ(mat__dcont_create(&dcd), E_OK);
    mat_dcont_struc *g = nullptr;
    ASSERT_EQ(mat__dcont_record(dcd, &g), E_OK);
    std::vector<mat_dshape_struc> d = hole_and_flat_run();
    // A zero-height run: four segments along y 0 out to x 320 and back, enclosing no area.
    for (const mat_dshape_struc &z : {dseg(300, 0, 310, 0), dseg(310, 0, 320, 0), dseg(320, 0, 310, 0),
                                      dseg(310, 0, 300, 0)})
        d.push_back(z);
    ASSERT_EQ(mat__dcont_add_dshapes(d.data(), (int)d.size(), CONT_OP_UNION, g, DCONT_MODE_EDGE), E_OK);
    ASSERT_EQ(mat__dcont_rebuild(g), E_OK);
    struct want {
        bool poly;
        int n;
        double y_max;
    };
    std::vector<want> seen;
    // A cursor of -1 starts the walk. It comes back as -1 once the runs are used up, with poly,
    // shapes and n cleared.
    int cursor = -1;
    for (;;) {
        // poly starts as a non-null dummy, so the end check proves the call cleared it.
        mat_poly_struc *poly = (mat_poly_struc *)1;
        mat_dshape_struc *shapes = nullptr;
        int n = -1;
        double lim[4];
        ASSERT_EQ(mat__dcont_next_poly_shapes(dcd, &poly, &cursor, &shapes, &n, lim), E_OK);
        if (cursor == -1) {
            EXPECT_EQ(poly, nullptr);
            EXPECT_EQ(shapes, nullptr);
            EXPECT_EQ(n, 0);
            break;
        }
        // Only the hole's run brings back a polygon, which the test must free.
        if (poly != nullptr) {
            EXPECT_TRUE(C_POLY_ISLAND(poly)); /* the hole comes back as an island */
            mat__cont_free(poly);
        }
        ASSERT_NE(shapes, nullptr);
        double y_max = -1;
        for (int i = 0; i < n; i++)
            y_max = std::max({y_max, shapes[i].s.seg.ps.y, shapes[i].s.seg.pe.y});
        // lim[3] equals the highest y among the run's shapes.
        EXPECT_DOUBLE_EQ(lim[3], y_max);
        GEN_FREE(shapes);
        seen.push_back({poly != nullptr, n, y_max});
    }
    // First the hole with its polygon and 4 shapes, then the run 0.4 high with 4 shapes and no
    // polygon.
    ASSERT_EQ(seen.size(), 2u); /* the run without height is skipped */
    EXPECT_TRUE(seen[0].poly);
    EXPECT_EQ(seen[0].n, 4);
    EXPECT_FALSE(seen[1].poly);
    EXPECT_EQ(seen[1].n, 4);
    EXPECT_DOUBLE_EQ(seen[1].y_max, 0.4);
    EXPECT_EQ(mat__dcont_free(dcd), E_OK);
}

TEST(mat_dcont_graph_cut, contour_read_backs)
{
    // Collinear points every 250 along the left side and one at (500, 0) on the bottom. Nine adds
    // (250, 0).
    std::vector<std::pair<int, int>> eight = {{0, 0},       {0, 250},   {0, 500}, {0, 750},
                                              {0, 1000},    {1000, 1000}, {1000, 0}, {500, 0}};
    std::vector<std::pair<int, int>> nine = eight;
    nine.push_back({250, 0});
    struct {
        const char *id;
        mat_cont_struc *cont;
        // At tolerance 10 the eight-edge run comes back with 8 edges, but the nine-edge run comes
        // back as a 4-edge square. At 0, nothing is dropped.
        int tol;
        int islands, holes, edges;
        double area;
    } cases[] = {
        {"eight edges never simplified", cut_poly_cont(eight), 10, 1, 0, 8, 1e6},
        {"nine edges simplified", cut_poly_cont(nine), 10, 1, 0, 4, 1e6},
        {"nine edges at tolerance 0", cut_poly_cont(nine), 0, 1, 0, 9, 1e6},
        {"island with hole",
         fx_cont({fx_poly(fx_segs({{0, 0}, {0, 100}, {100, 100}, {100, 0}})),
                  fx_poly(fx_segs({{40, 40}, {60, 40}, {60, 60}, {40, 60}}))}),
         0, 1, 1, 8, 10000 - 400},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        loaded L(c.cont);
        mat_cont_struc *out = nullptr;
        ASSERT_EQ(mat__dcont_get_cont(L.dcd, &out, c.tol), E_OK);
        EXPECT_TRUE(mat_valid_contour(out));
        int holes = -1, isl = -1, edges = -1;
        // Counts come back in the order holes, islands, edges.
        mat__cont_counts(out, &holes, &isl, &edges);
        EXPECT_EQ(isl, c.islands);
        EXPECT_EQ(holes, c.holes);
        EXPECT_EQ(edges, c.edges);
        mat__cont_free(out);
        /* the geometry core's nesting of the same polygons */
        ASSERT_EQ(mat__dcont_get_cont_polys(L.dcd, &out), E_OK);
        EXPECT_TRUE(mat_valid_contour(out));
        mat__cont_counts(out, &holes, &isl, &edges);
        EXPECT_EQ(isl, c.islands);
        EXPECT_EQ(holes, c.holes);
        double a = 0;
        mat__cont_area(out, &a);
        EXPECT_DOUBLE_EQ(a, c.area);
        mat__cont_free(out);
    }
}

TEST(mat_dcont_graph_cut, closing_edge_rounding_to_a_point_ends_its_polygon)
{
    /* the first square closes with an edge 0.3 long: two runs stay two polygons */
    mat_dcont_struc g;
    // A record on the stack, set up with init and torn down with clear instead of by handle.
    ASSERT_EQ(mat__dcont_init(&g), E_OK);
    std::vector<mat_dshape_struc> d = {dseg(0, 0, 0, 100),       dseg(0, 100, 100, 100), dseg(100, 100, 100, 0),
                                       dseg(100, 0, 0.3, 0),     dseg(0.3, 0, 0, 0),     dseg(200, 0, 200, 100),
                                       dseg(200, 100, 300, 100), dseg(300, 100, 300, 0), dseg(300, 0, 200, 0)};
    ASSERT_EQ(mat__dcont_add_dshapes(d.data(), (int)d.size(), CONT_OP_UNION, &g, DCONT_MODE_EDGE), E_OK);
    ASSERT_EQ(mat__dcont_rebuild(&g), E_OK);
    mat_cont_struc *out = nullptr;
    ASSERT_EQ(mat__dcont_to_cont(&g, &out, 0), E_OK);
    EXPECT_TRUE(mat_valid_contour(out));
    int holes = -1, isl = -1, edges = -1;
    mat__cont_counts(out, &holes, &isl, &edges);
    EXPECT_EQ(isl, 2);
    // 8 = 4 + 4: the short edge is gone, yet the two squares stay separate islands of 10000 each.
    EXPECT_EQ(edges, 8);
    double a = 0;
    mat__cont_area(out, &a);
    EXPECT_DOUBLE_EQ(a, 20000.0);
    mat__cont_free(out);
    EXPECT_EQ(mat__dcont_clear(&g), E_OK);
}

TEST(mat_dcont_graph_cut, edges_by_place)
{
    loaded L(cut_poly_cont({{0, 0}, {0, 100}, {100, 100}, {100, 0}}));
    struct {
        const char *id;
        double x, y;
        int vertex_edges;
    } cases[] = {{"corner", 0, 100, 2}, {"corner within the tolerance", 100 + 1e-7, 0, 2}, {"mid side", 0, 50, 0},
                 {"far away", 5e6, 5e6, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_dpoint_struc p = {c.x, c.y};
        mat_dshape_struc *d = nullptr;
        int n = -1;
        ASSERT_EQ(mat__dcont_vertex_edges(L.dcd, &p, &d, &n), E_OK);
        EXPECT_EQ(n, c.vertex_edges);
        for (int i = 0; i < n; i++) {
            // Each edge returned must have one end at the queried point within 1e-6.
            bool at = (std::fabs(d[i].s.seg.ps.x - c.x) < 1e-6 && std::fabs(d[i].s.seg.ps.y - c.y) < 1e-6) ||
                      (std::fabs(d[i].s.seg.pe.x - c.x) < 1e-6 && std::fabs(d[i].s.seg.pe.y - c.y) < 1e-6);
            EXPECT_TRUE(at);
        }
        if (d != nullptr)
            GEN_FREE(d);
        /* the near query lists at least the nearest edges, even far away */
        ASSERT_EQ(mat__dcont_near_edges(L.dcd, &p, &d, &n), E_OK);
        EXPECT_GE(n, 1);
        if (d != nullptr)
            GEN_FREE(d);
    }
}

TEST(mat_dcont_graph_cut, flat_arc_gets_no_chord_along_it)
{
    /* the top side of a square holds a piece of arc 20 long whose ends are both
     * at y 100: a chord from its end would run along it */
    struct {
        const char *id;
        // With the centre 1e5 below, the arc from (40, 100) to (60, 100) bulges only about
        // 10²/(2·1e5) = 0.0005.
        double cy; /* centre of the arc's circle */
        int chords;
    } cases[] = {{"flat arc", 100 - 1e5, 0}, {"segment", 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int dcd = 0;
        ASSERT_EQ(mat__dcont_create(&dcd), E_OK);
        mat_dcont_struc *g = nullptr;
        ASSERT_EQ(mat__dcont_record(dcd, &g), E_OK);
        mat_dshape_struc arc = dseg(40, 100, 60, 100);
        // A cy of 0 marks the plain-segment case, keeping the default segment.
        if (c.cy != 0) {
            arc.type = MAT_SHAPE_CURVE;
            arc.s.curve = {{40, 100}, {60, 100}, {50, c.cy}, MAT_CURVE_CW};
        }
        std::vector<mat_dshape_struc> d = {dseg(0, 0, 0, 100), dseg(0, 100, 40, 100), arc, dseg(60, 100, 100, 100),
                                           dseg(100, 100, 100, 0), dseg(100, 0, 0, 0)};
        ASSERT_EQ(mat__dcont_add_dshapes(d.data(), (int)d.size(), CONT_OP_UNION, g, DCONT_MODE_EDGE), E_OK);
        ASSERT_EQ(mat__dcont_rebuild(g), E_OK);
        // Index 2 is the third shape added, so this relies on edges keeping the input order.
        EXPECT_EQ(g->local_edges[2].type, c.cy != 0 ? MAT_CONT_TYPE_CURVE : MAT_CONT_TYPE_SEG);
        mat_dpoint_struc p = {40, 100}, hit;
        int e, v, o, found = -1;
        // The ray from the arc's start runs along the arc and finds nothing.
        ASSERT_EQ(mat__dcont_ray_hit(g, &p, DCONT_RIGHT, &hit, &e, &v, &o, &found), E_OK);
        EXPECT_EQ(found, 0);
        ASSERT_EQ(mat__dcont_cut_vertices(dcd, 0), E_OK);
        mat_dshape_struc *diags = nullptr;
        int n = -1;
        ASSERT_EQ(mat__dcont_get_diags(dcd, &diags, &n), E_OK);
        EXPECT_EQ(n, c.chords);
        if (diags != nullptr)
            GEN_FREE(diags);
        int runs = -1;
        ASSERT_EQ(mat__dcont_npolys(g, &runs), E_OK);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(mat__dcont_free(dcd), E_OK);
    }
}
