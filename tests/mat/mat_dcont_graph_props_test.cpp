/* Properties of the double-precision contour graph against the exact contour
 * engine: seeded random shapes (rectangles, circles, round lines, arcs, stars,
 * added and taken away) are merged by the exact engine into a contour C, and
 * the graph of C, of C's loose edges and of C cut into pieces must keep C's
 * islands, holes, area and point inclusion. */
#include "mat.h"
#include "mat_cop.h"

#include "mat_contour_check.h"
#include "mat_log_capture.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// This is the number of seeds each property test walks. The first test requires more than half of
// them to yield a contour.
const int SEEDS = 300;

struct dcont_graph_props_shapes {
    // ops may point into the star polygons held in owned, through shape.s.cont, so this struct
    // must outlive every use of ops.
    std::vector<cont_op> ops;
    std::vector<mat_poly_struc *> owned;
    // The destructor frees only the polygons in owned. Rectangles, circles, lines and arcs hold no
    // allocations here.
    ~dcont_graph_props_shapes()
    {
        for (mat_poly_struc *p : owned)
            mat__poly_free(p);
    }
};

/* Three to seven shapes in a field of 200,000 units; the first is added, the
 * others added or (one in four) taken away. */
void dcont_graph_props_random_shapes(uint32_t seed, dcont_graph_props_shapes *s)
{
    // Seeding mt19937 with the seed makes every seed rebuild exactly the same shapes on each run.
    std::mt19937 rng(seed);
    // pick returns a value in the inclusive range [lo, hi] by taking the generator output modulo
    // the range size.
    auto pick = [&](int lo, int hi) { return lo + (int)(rng() % (uint32_t)(hi - lo + 1)); };
    int n = pick(3, 7);
    for (int i = 0; i < n; i++) {
        cont_op op{};
        // The first shape is always added. Each later one is taken away when rng() % 4 is 0, so
        // about one in four is subtracted.
        op.op = i > 0 && rng() % 4 == 0 ? CONT_OP_DIFF : CONT_OP_UNION;
        int cx = pick(0, 200000), cy = pick(0, 200000);
        mat_shape_struc &sh = op.shape;
        switch (rng() % 5) {
        case 0:
            sh.type = MAT_SHAPE_RECT;
            sh.s.rect.pll = {cx, cy};
            sh.s.rect.w = pick(5000, 80000);
            sh.s.rect.h = pick(5000, 80000);
            break;
        case 1:
            sh.type = MAT_SHAPE_CIRCLE;
            sh.s.circle = {{cx, cy}, pick(3000, 50000)};
            break;
        case 2:
            sh.type = MAT_SHAPE_LINE;
            sh.s.line.seg = {{cx, cy}, {cx + pick(-60000, 60000), cy + pick(-60000, 60000)}};
            sh.s.line.w = MAT_W_MAKE(pick(1000, 15000), MAT_CAP_ROUND);
            break;
        case 3: {
            int r = pick(10000, 60000);
            // Angles are drawn in hundredths of a radian: a start from 0 to 6.28, and a span from
            // 0.5 to 5.0 added to it.
            double a1 = pick(0, 628) / 100.0, a2 = a1 + pick(50, 500) / 100.0;
            sh.type = MAT_SHAPE_ARC;
            sh.s.arc.curve.pc = {cx, cy};
            // The arc's end points are rounded to the integer grid on the circle of radius r about
            // the centre.
            sh.s.arc.curve.ps = {cx + (int)std::lround(r * std::cos(a1)), cy + (int)std::lround(r * std::sin(a1))};
            sh.s.arc.curve.pe = {cx + (int)std::lround(r * std::cos(a2)), cy + (int)std::lround(r * std::sin(a2))};
            sh.s.arc.curve.flags = 0;
            sh.s.arc.w = MAT_W_MAKE(pick(1000, 8000), MAT_CAP_ROUND);
            break;
        }
        default: {
            // The star has k points and 2k vertices, alternating between radius ro and the inner
            // radius ri, which is 30–70% of ro. With k = 5 the vertices lie π/5 apart.
            int k = pick(5, 9), ro = pick(10000, 60000), ri = ro * pick(30, 70) / 100;
            std::vector<std::pair<int, int>> pts;
            for (int j = 0; j < 2 * k; j++) {
                double a = -j * M_PI / k; /* clockwise */
                int r = j % 2 == 0 ? ro : ri;
                pts.push_back({cx + (int)std::lround(r * std::cos(a)), cy + (int)std::lround(r * std::sin(a))});
            }
            mat_poly_struc *p = fx_poly(fx_segs(pts));
            // The polygon is kept in owned so the destructor frees it after the engine has read
            // the op.
            s->owned.push_back(p);
            sh.type = MAT_SHAPE_CONT;
            sh.s.cont = p;
            break;
        }
        }
        s->ops.push_back(op);
    }
}

// perimeter is the sum of edge lengths. It serves as the area tolerance: one unit of error allowed
// per unit of boundary.
struct dcont_graph_props_facts {
    int islands = -1, holes = -1;
    double area = 0, perimeter = 0;
};

dcont_graph_props_facts dcont_graph_props_facts_of(const mat_cont_struc *cont)
{
    dcont_graph_props_facts f;
    int edges = 0;
    // The return codes of these queries are not checked here. On failure, islands and holes keep
    // their -1 defaults and area stays 0.
    mat__cont_counts(cont, &f.holes, &f.islands, &edges);
    mat__cont_area(cont, &f.area);
    int serial = 0;
    mat_cont_struc e;
    // Edges are walked until the call fails or the serial turns negative, which marks the end of
    // the contour.
    while (mat__cont_next_edge(cont, &serial, &e) == E_OK && serial >= 0) {
        double len = 0;
        mat__vec_edge_length(&e, &len);
        f.perimeter += len;
    }
    return f;
}

std::vector<mat_cont_struc> dcont_graph_props_edges_of(const mat_cont_struc *cont)
{
    std::vector<mat_cont_struc> v;
    int serial = 0;
    mat_cont_struc e;
    while (mat__cont_next_edge(cont, &serial, &e) == E_OK && serial >= 0)
        v.push_back(e);
    return v;
}

// Converts an integer edge to a double shape: a segment stays a segment, and anything else becomes
// a curve. Only the MAT_CURVE_CW bit of the curve flags is carried over.
mat_dshape_struc dshape_of(const mat_cont_struc &e)
{
    mat_dshape_struc d{};
    if (C_TYPE(&e) == MAT_CONT_TYPE_SEG) {
        d.type = MAT_SHAPE_SEG;
        d.s.seg = {{(double)e.e.seg.ps.x, (double)e.e.seg.ps.y}, {(double)e.e.seg.pe.x, (double)e.e.seg.pe.y}};
    } else {
        d.type = MAT_SHAPE_CURVE;
        d.s.curve.ps = {(double)e.e.curve.ps.x, (double)e.e.curve.ps.y};
        d.s.curve.pe = {(double)e.e.curve.pe.x, (double)e.e.curve.pe.y};
        d.s.curve.pc = {(double)e.e.curve.pc.x, (double)e.e.curve.pc.y};
        d.s.curve.flags = e.e.curve.flags & MAT_CURVE_CW;
    }
    return d;
}

/* Whether the point lies more than d units from every edge. */
bool dcont_graph_props_clear_of_edges(const std::vector<mat_cont_struc> &edges, mat_point_struc p, int d)
{
    // Returns false at the first edge within d units (inclusive), measuring to a segment or to a
    // curve as the edge type requires.
    for (const mat_cont_struc &e : edges) {
        mat_point_struc foot;
        int dist = 0;
        if (C_TYPE(&e) == MAT_CONT_TYPE_SEG) {
            mat_seg_struc seg = {e.e.seg.ps, e.e.seg.pe};
            mat__dist_point_seg(&p, &seg, &foot, &dist);
        } else {
            mat_curve_struc curve = {e.e.curve.ps, e.e.curve.pe, e.e.curve.pc, e.e.curve.flags};
            mat__dist_point_curve(&p, &curve, &foot, &dist);
        }
        if (dist <= d)
            return false;
    }
    return true;
}

/* The exact engine's merge of the seed's shapes; null when it refuses them. */
mat_cont_struc *exact(uint32_t seed, dcont_graph_props_shapes *s)
{
    // The shapes are generated into s, which owns any star polygons the ops point to.
    dcont_graph_props_random_shapes(seed, s);
    mat_cont_struc *c = nullptr;
    // log_capture holds the engine's messages while it runs. A refused seed returns null, and any
    // partial contour is freed first.
    log_capture cap;
    if (mat__cop_contourize(s->ops.data(), (int)s->ops.size(), nullptr, &c) != E_OK) {
        mat__cont_free(c);
        return nullptr;
    }
    return c;
}

void expect_same(const dcont_graph_props_facts &got, const dcont_graph_props_facts &want, double tol)
{
    // Island and hole counts must match exactly. Only the area gets a tolerance.
    EXPECT_EQ(got.islands, want.islands);
    EXPECT_EQ(got.holes, want.holes);
    EXPECT_NEAR(got.area, want.area, tol);
}

/* The graph read back as islands followed by their holes is a valid contour
 * with the wanted counts and area (within 1 unit times the perimeter). */
void expect_inh_cont(int dcd, const dcont_graph_props_facts &want)
{
    mat_cont_struc *out = nullptr;
    {
        // The scope ends log_capture before the validity checks. On failure, << g_log adds the
        // captured messages to the report, and the ASSERT returns from this void function.
        log_capture cap;
        ASSERT_EQ(mat__dcont_get_inh_cont(dcd, &out), E_OK) << g_log;
    }
    EXPECT_TRUE(mat_valid_contour(out));
    expect_same(dcont_graph_props_facts_of(out), want, want.perimeter);
    mat__cont_free(out);
}

/* Runs f(seed, C) for every seed whose shapes the exact engine merges into C;
 * the failing seed shows in the trace. */
template <class F> int over_seeds(F f)
{
    // used counts only the seeds the exact engine accepted. Refused seeds are skipped, and their
    // shapes are still freed by s.
    int used = 0;
    for (uint32_t seed = 1; seed <= SEEDS; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        dcont_graph_props_shapes s;
        mat_cont_struc *c = exact(seed, &s);
        if (c == nullptr)
            continue;
        used++;
        // An ASSERT failing inside f returns only from f. The loop still frees c and goes on to
        // the next seed.
        f(seed, c);
        mat__cont_free(c);
    }
    return used;
}

/* A graph by handle, freed at the end. */
struct graph {
    int dcd = 0;
    mat_dcont_struc *g = nullptr;
    // Creates a handle and fetches its record. Tests use dcd for handle calls and g for record
    // calls.
    graph()
    {
        EXPECT_EQ(mat__dcont_create(&dcd), E_OK);
        EXPECT_EQ(mat__dcont_record(dcd, &g), E_OK);
    }
    // The destructor checks that freeing the handle succeeds, so an invalid handle fails the test
    // that owned it.
    ~graph() { EXPECT_EQ(mat__dcont_free(dcd), E_OK); }
};

}  // namespace

TEST(mat_dcont_graph_props, contour_reads_back_with_its_islands_holes_and_area)
{
    int used = over_seeds([](uint32_t, mat_cont_struc *c) {
        dcont_graph_props_facts want = dcont_graph_props_facts_of(c);
        graph G;
        // The graph is rebuilt after adding the contour and before reading it back. It is read
        // back twice: as islands followed by holes, and as a plain contour.
        ASSERT_EQ(mat__dcont_add_cont(c, G.dcd), E_OK);
        ASSERT_EQ(mat__dcont_rebuild(G.g), E_OK);
        expect_inh_cont(G.dcd, want);
        mat_cont_struc *out = nullptr;
        ASSERT_EQ(mat__dcont_get_cont(G.dcd, &out, 0), E_OK);
        EXPECT_TRUE(mat_valid_contour(out));
        expect_same(dcont_graph_props_facts_of(out), want, want.perimeter);
        mat__cont_free(out);
    });
    // With SEEDS = 300, at least 151 seeds must reach the checks, so the test cannot pass on
    // mostly refused seeds.
    EXPECT_GT(used, SEEDS / 2);
}

TEST(mat_dcont_graph_props, point_relation_agrees_with_the_contour)
{
    over_seeds([](uint32_t seed, mat_cont_struc *c) {
        std::vector<mat_cont_struc> edges = dcont_graph_props_edges_of(c);
        graph G;
        ASSERT_EQ(mat__dcont_add_cont(c, G.dcd), E_OK);
        // The points are drawn from the same seed, so a failing point recurs on every run.
        std::mt19937 rng(seed);
        const mat_limits_struc &l = C_HDR_LIMITS(c);
        for (int k = 0; k < 40; k++) {
            // Points are sampled over the contour's limits widened by 100 on each side. For x from
            // 0 to 1000, the modulus 1201 gives x from -100 to 1100.
            mat_point_struc p = {l.x_min - 100 + (int)(rng() % (uint32_t)(l.x_max - l.x_min + 201)),
                                 l.y_min - 100 + (int)(rng() % (uint32_t)(l.y_max - l.y_min + 201))};
            /* a point on the level of a vertex puts the ray through it */
            if (k % 4 == 0 && !edges.empty())
                p.y = edges[rng() % edges.size()].e.seg.ps.y;
            // Points within 2 units of any edge are skipped, so only points clearly inside or
            // outside are compared. BOUNDARY is never expected here.
            if (!dcont_graph_props_clear_of_edges(edges, p, 2))
                continue;
            SCOPED_TRACE(std::to_string(p.x) + " " + std::to_string(p.y));
            int in = -1, rel = -1;
            ASSERT_EQ(mat__query_point_in_cont(c, &p, &in), E_OK);
            mat_dpoint_struc dp = {(double)p.x, (double)p.y};
            ASSERT_EQ(mat__dcont_point_rel(G.dcd, &dp, &rel), E_OK);
            // A non-zero inclusion from the exact engine must map to DCONT_REL_INSIDE, and zero
            // must map to DCONT_REL_OUTSIDE.
            EXPECT_EQ(rel, in ? DCONT_REL_INSIDE : DCONT_REL_OUTSIDE);
        }
    });
}

TEST(mat_dcont_graph_props, loose_edges_walk_into_the_exact_assembly)
{
    over_seeds([](uint32_t, mat_cont_struc *c) {
        std::vector<mat_cont_struc> edges = dcont_graph_props_edges_of(c);
        mat_cont_struc *assembled = nullptr;
        // The reference counts come from the exact engine assembling the same loose edges, not
        // from C itself.
        ASSERT_EQ(mat__cop_edges_to_cont(edges.data(), (int)edges.size(), &assembled), E_OK);
        dcont_graph_props_facts want = dcont_graph_props_facts_of(assembled);
        mat__cont_free(assembled);
        std::vector<mat_dshape_struc> d;
        for (const mat_cont_struc &e : edges)
            d.push_back(dshape_of(e));
        graph G;
        // The same edges, converted to double shapes, are added loose in union edge mode. The
        // graph must then be rebuilt before reading back.
        ASSERT_EQ(mat__dcont_add_dshapes(d.data(), (int)d.size(), CONT_OP_UNION, G.g, DCONT_MODE_EDGE), E_OK);
        ASSERT_EQ(mat__dcont_rebuild(G.g), E_OK);
        expect_inh_cont(G.dcd, want);
    });
}

TEST(mat_dcont_graph_props, cut_pieces_cover_the_contour_once)
{
    over_seeds([](uint32_t, mat_cont_struc *c) {
        dcont_graph_props_facts want = dcont_graph_props_facts_of(c);
        graph G;
        ASSERT_EQ(mat__dcont_add_cont(c, G.dcd), E_OK);
        ASSERT_EQ(mat__dcont_rebuild(G.g), E_OK);
        {
            log_capture cap;
            // The graph is cut into polygons in three steps inside one log capture, so a failing
            // step reports the engine's messages.
            ASSERT_EQ(mat__dcont_split_curves(G.dcd), E_OK) << g_log;
            ASSERT_EQ(mat__dcont_cut_vertices(G.dcd, 1), E_OK) << g_log;
            ASSERT_EQ(mat__dcont_limit_poly_edges(G.dcd, 6), E_OK) << g_log;
        }
        std::vector<cont_op> pieces;
        double sum = 0, perimeter = 0;
        int cursor = -1;
        // mat__dcont_next_poly starts from cursor -1 and sets it back to -1 when no polygon is
        // left, which ends the loop.
        for (;;) {
            mat_poly_struc *poly = nullptr;
            ASSERT_EQ(mat__dcont_next_poly(G.dcd, &poly, &cursor), E_OK);
            if (cursor == -1)
                break;
            dcont_graph_props_facts f = dcont_graph_props_facts_of(poly);
            sum += f.area;
            perimeter += f.perimeter;
            cont_op op{};
            op.shape.type = MAT_SHAPE_CONT;
            op.shape.s.cont = poly;
            op.op = CONT_OP_UNION;
            pieces.push_back(op);
        }
        // The pieces' areas must add up to the contour's area, within their total perimeter.
        EXPECT_NEAR(sum, want.area, perimeter);
        mat_cont_struc *u = nullptr;
        {
            log_capture cap;
            // The exact engine unites the pieces. If they overlapped, the union's area would fall
            // below the sum, so the two must agree.
            ASSERT_EQ(mat__cop_contourize(pieces.data(), (int)pieces.size(), nullptr, &u), E_OK) << g_log;
        }
        EXPECT_NEAR(dcont_graph_props_facts_of(u).area, sum, perimeter);
        mat__cont_free(u);
        // Each piece polygon belongs to this test and is freed once the union is measured.
        for (cont_op &op : pieces)
            mat__cont_free(op.shape.s.cont);
    });
}

TEST(mat_dcont_graph_props, edge_records_of_pads_and_lines_assemble_once_each)
{
    /* a square pad and a round-ended line: the edge records read to the end of
     * the contour assemble into it again; the last record taken twice (the
     * serial already -1) leaves a vertex of three ends, which the exact engine
     * refuses */
    mat_shape_struc pad{}, line{};
    // A square pad and a round-ended line, 80000 apart, are built as separate contours. Their
    // first polygons are added to one contour allocated for two.
    pad.type = MAT_SHAPE_SQUARE;
    pad.s.square = {{0, 0}, 20000};
    line.type = MAT_SHAPE_LINE;
    line.s.line = {{{80000, 0}, {120000, 0}}, MAT_W_MAKE(10000, MAT_CAP_ROUND)};
    mat_cont_struc *cont = nullptr;
    ASSERT_EQ(mat__cont_alloc(2, &cont, __FILE__, __LINE__), E_OK);
    for (const mat_shape_struc *s : {&pad, &line}) {
        mat_cont_struc *one = nullptr;
        ASSERT_EQ(mat__cont_shape_to_cont(s, &one), E_OK);
        mat_poly_struc *poly = nullptr;
        ASSERT_EQ(mat__cont_first_poly(one, &poly), E_OK);
        ASSERT_EQ(mat__cont_add_poly(poly, &cont), E_OK);
        mat__cont_free(one);
    }
    // The expected facts come from the combined contour before its edges are read out.
    dcont_graph_props_facts want = dcont_graph_props_facts_of(cont);
    std::vector<mat_cont_struc> edges = dcont_graph_props_edges_of(cont);
    struct {
        const char *id;
        bool last_twice;
        int status;
    } cases[] = {{"every record once", false, E_OK}, {"last record twice", true, 21001}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case copies the edge list, so adding the duplicate in one case leaves the other
        // case's list unchanged.
        std::vector<mat_cont_struc> e = edges;
        if (c.last_twice)
            e.push_back(e.back());
        mat_cont_struc *out = nullptr;
        {
            log_capture cap;
            // The duplicate last edge must be refused with status 21001. Only the complete,
            // single-use list is compared, with no area tolerance.
            ASSERT_EQ(mat__cop_edges_to_cont(e.data(), (int)e.size(), &out), c.status);
        }
        if (c.status == E_OK)
            expect_same(dcont_graph_props_facts_of(out), want, 0);
        mat__cont_free(out);
    }
    mat__cont_free(cont);
}
