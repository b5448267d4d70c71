/* Properties of the contour graph's merges against the exact contour engine:
 * seeded random shapes with operations on a 1,000-unit grid (pads, round
 * lines, arcs, star polygons; added, intersected, taken away) merged by both
 * engines must give the same islands and holes, areas within one unit times
 * the perimeter and the same inclusion of random points clear of both
 * results' edges; distances of random shape pairs and the decomposition's
 * pieces are checked the same way. */
#include "mat.h"

#include "mat_contour_check.h"
#include "mat_log_capture.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Every test walks the seeds 1 to 400 (the decomposition test takes every fourth), and each seed
// is put in the trace so a failing case can be rerun alone.
const uint32_t FIRST_SEED = 1, LAST_SEED = 400;

/* The exact engine's result stage drops a polygon whose box is this wide or
 * high, or less; the graph's read-out keeps every checked polygon higher than
 * one unit, whatever its width. Such slivers (a three-edge piece 28 units
 * wide where two shapes' edges nearly meet, in these seeds) are counted in
 * neither result; everything else is compared as it stands. */
const double SLIVER_SIZE = 50;

// Holds one seed's operations together with the star polygons they point to; the destructor frees
// those polygons, so the ops must not be used once this object is gone.
struct dcont_merge_props_shapes {
    std::vector<cont_op> ops;
    std::vector<mat_poly_struc *> owned;
    ~dcont_merge_props_shapes()
    {
        for (mat_poly_struc *p : owned)
            mat__poly_free(p);
    }
};

using rng_t = std::mt19937;

// Returns an integer from lo to hi inclusive by taking the generator's output modulo the range
// size; for example lo = -12 and hi = 12 gives 25 values shifted down by 12. hi must not be below
// lo.
int pick(rng_t &rng, int lo, int hi) { return lo + (int)(rng() % (uint32_t)(hi - lo + 1)); }

/* A random shape with area on the 1,000-unit grid. */
mat_shape_struc dcont_merge_props_random_shape(rng_t &rng, dcont_merge_props_shapes *s)
{
    const int G = 1000;
    // Centres lie on multiples of G from 0 to 40,000, so a shape reaches from about -12,000 to
    // 55,000, inside the box the point checks sample.
    int cx = pick(rng, 0, 40) * G, cy = pick(rng, 0, 40) * G;
    mat_shape_struc sh{};
    // Five kinds are drawn in turn from one modulo: pad, circle, round-ended line, arc on the axes
    // and star polygon.
    switch (rng() % 5) {
    case 0:
        sh.type = MAT_SHAPE_RECT;
        sh.s.rect.pll = {cx, cy};
        sh.s.rect.w = pick(rng, 1, 15) * G;
        sh.s.rect.h = pick(rng, 1, 15) * G;
        break;
    case 1:
        sh.type = MAT_SHAPE_CIRCLE;
        sh.s.circle = {{cx, cy}, pick(rng, 1, 10) * G};
        break;
    case 2:
        sh.type = MAT_SHAPE_LINE;
        // Both offsets may come out 0, which gives a zero-length line whose area comes only from
        // its width and round caps.
        sh.s.line.seg = {{cx, cy}, {cx + pick(rng, -12, 12) * G, cy + pick(rng, -12, 12) * G}};
        sh.s.line.w = MAT_W_MAKE(pick(rng, 1, 3) * G / 2, MAT_CAP_ROUND);
        break;
    case 3: {
        int r = pick(rng, 4, 12) * G;
        const int dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        // b is one to three quarter-turns on from a, so it never equals a, and the arc's ends both
        // lie on the axes at radius r.
        int a = pick(rng, 0, 3), b = (a + pick(rng, 1, 3)) % 4;
        sh.type = MAT_SHAPE_ARC;
        sh.s.arc.curve.pc = {cx, cy};
        sh.s.arc.curve.ps = {cx + r * dirs[a][0], cy + r * dirs[a][1]};
        sh.s.arc.curve.pe = {cx + r * dirs[b][0], cy + r * dirs[b][1]};
        sh.s.arc.curve.flags = 0;
        sh.s.arc.w = MAT_W_MAKE(pick(rng, 1, 2) * G / 2, MAT_CAP_ROUND);
        break;
    }
    default: {
        // A star of k points has 2k vertices alternating between ro and half of ro; for example k
        // = 4 and ro = 8,000 gives 8 vertices at radii 8,000 and 4,000.
        int k = pick(rng, 4, 7), ro = pick(rng, 4, 12) * G, ri = ro / 2;
        std::vector<std::pair<int, int>> pts;
        for (int j = 0; j < 2 * k; j++) {
            double a = -j * M_PI / k; /* clockwise */
            int r = j % 2 == 0 ? ro : ri;
            pts.push_back({cx + (int)std::lround(r * std::cos(a)), cy + (int)std::lround(r * std::sin(a))});
        }
        // The polygon is kept in s so that it is freed with the seed's shapes; the shape only
        // points to it.
        mat_poly_struc *p = fx_poly(fx_segs(pts));
        s->owned.push_back(p);
        sh.type = MAT_SHAPE_CONT;
        sh.s.cont = p;
        break;
    }
    }
    return sh;
}

void random_ops(uint32_t seed, dcont_merge_props_shapes *s)
{
    rng_t rng(seed);
    // Two to six operations are drawn, and the first is always a union so that later diffs and
    // intersections have something to act on.
    int n = pick(rng, 2, 6);
    for (int i = 0; i < n; i++) {
        cont_op op{};
        op.shape = dcont_merge_props_random_shape(rng, s);
        int r = (int)(rng() % 6);
        // For the later operations, r in 0..2 gives a union, 3..4 a difference and 5 an
        // intersection.
        op.op = i == 0 || r < 3 ? CONT_OP_UNION : r < 5 ? CONT_OP_DIFF : CONT_OP_INTERSECT;
        s->ops.push_back(op);
    }
}

struct dcont_merge_props_facts {
    // -1 marks facts that were never filled; dcont_merge_props_facts_of sets both counts to 0
    // before it counts.
    int islands = -1, holes = -1;
    double area = 0, perimeter = 0;
};

// Polygons are walked by index until the call fails or gives null, and slivers are left out of the
// counts. The area and the perimeter cover the whole contour, slivers included.
dcont_merge_props_facts dcont_merge_props_facts_of(const mat_cont_struc *cont)
{
    dcont_merge_props_facts f;
    f.islands = f.holes = 0;
    int ind = 0;
    for (;;) {
        mat_poly_struc *p = nullptr;
        if (mat__cont_next_poly(const_cast<mat_cont_struc *>(cont), &ind, &p) != E_OK || p == nullptr)
            break;
        const mat_limits_struc &b = C_POLY_LIMITS(p);
        // For example a 28-by-3,000 piece is skipped, while a 60-by-60 piece is counted.
        if ((double)b.x_max - b.x_min <= SLIVER_SIZE || (double)b.y_max - b.y_min <= SLIVER_SIZE)
            continue;
        (C_POLY_ISLAND(p) ? f.islands : f.holes)++;
    }
    mat__cont_area(cont, &f.area);
    // Only the size of the area is compared, so the sign that the two engines give it does not
    // matter.
    f.area = std::fabs(f.area);
    int serial = 0;
    mat_cont_struc e;
    // The walk ends when the call fails or sets serial below zero.
    while (mat__cont_next_edge(cont, &serial, &e) == E_OK && serial >= 0) {
        double len = 0;
        mat__vec_edge_length(&e, &len);
        f.perimeter += len;
    }
    return f;
}

std::vector<mat_cont_struc> dcont_merge_props_edges_of(const mat_cont_struc *cont)
{
    std::vector<mat_cont_struc> v;
    int serial = 0;
    mat_cont_struc e;
    while (mat__cont_next_edge(cont, &serial, &e) == E_OK && serial >= 0)
        v.push_back(e);
    return v;
}

// Returns true only if every edge lies more than d from p, and also when there are no edges at
// all; segments and curves are measured by their own distance routines, and the foot point is not
// used.
bool dcont_merge_props_clear_of_edges(const std::vector<mat_cont_struc> &edges, mat_point_struc p, int d)
{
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

/* Same counts, area within the perimeter, same inclusion at clear points. */
void expect_same_result(mat_cont_struc *got, mat_cont_struc *want, uint32_t seed)
{
    dcont_merge_props_facts g = dcont_merge_props_facts_of(got), w = dcont_merge_props_facts_of(want);
    EXPECT_EQ(g.islands, w.islands);
    EXPECT_EQ(g.holes, w.holes);
    // The area may differ by the larger perimeter plus one, that is one unit of offset along each
    // edge; two results with a perimeter of 40,000 may differ by up to 40,001 square units.
    EXPECT_NEAR(g.area, w.area, std::fmax(w.perimeter, g.perimeter) + 1);
    /* polygons meeting at a point are left so by either engine */
    if (mat_valid_contour(want))
        EXPECT_TRUE(mat_valid_contour(got));
    std::vector<mat_cont_struc> eg = dcont_merge_props_edges_of(got), ew = dcont_merge_props_edges_of(want);
    // A separate generator seeded from seed times 7919 keeps the sample points fixed for each seed
    // and apart from the shape stream; skipped points lower the count below 40.
    rng_t rng(seed * 7919u);
    for (int k = 0; k < 40; k++) {
        mat_point_struc p = {pick(rng, -15000, 55000), pick(rng, -15000, 55000)};
        // A point within 2 units of either result's edges could fall on different sides of edges
        // that are up to a unit apart, which the area check allows, so it is skipped.
        if (!dcont_merge_props_clear_of_edges(eg, p, 2) || !dcont_merge_props_clear_of_edges(ew, p, 2))
            continue;
        int in_g = 0, in_w = 0;
        mat__query_point_in_cont(got, &p, &in_g);
        mat__query_point_in_cont(want, &p, &in_w);
        EXPECT_EQ(in_g != 0, in_w != 0) << "at (" << p.x << ", " << p.y << ")";
    }
}

// Used when the exact engine succeeds but returns no contour, so the comparison still has a
// contour to read.
mat_cont_struc *empty_cont()
{
    mat_cont_struc *c = nullptr;
    mat__cont_alloc(2, &c, __FILE__, __LINE__);
    return c;
}

}  // namespace

TEST(mat_dcont_merge_props, contourize_agrees_with_the_exact_engine)
{
    cop_setup setup;
    mat__cop_setup_init(&setup);
    // A simplify tolerance of 0 keeps the exact engine from moving edges before the comparison.
    setup.simplify_tol = 0;
    /* the exact engine would flatten short arcs within 20 units of their chord */
    setup.flatten_tol = 0;
    for (uint32_t seed = FIRST_SEED; seed <= LAST_SEED; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        dcont_merge_props_shapes s;
        random_ops(seed, &s);
        mat_cont_struc *want = nullptr, *got = nullptr;
        log_capture cap;
        // Seeds the exact engine cannot merge are skipped after freeing whatever it returned;
        // log_capture keeps the messages in g_log, which is printed if the graph engine fails.
        if (mat__cop_contourize(s.ops.data(), (int)s.ops.size(), &setup, &want) != E_OK) {
            mat__cont_free(want);
            continue;
        }
        if (want == nullptr)
            want = empty_cont();
        ASSERT_EQ(mat__dcont_contourize(s.ops.data(), (int)s.ops.size(), &got, &setup), E_OK) << g_log;
        expect_same_result(got, want, seed);
        mat__cont_free(got);
        mat__cont_free(want);
    }
}

TEST(mat_dcont_merge_props, combine_agrees_with_the_exact_engine)
{
    cop_setup setup;
    mat__cop_setup_init(&setup);
    setup.simplify_tol = 0;
    setup.flatten_tol = 0;
    const int ops[] = {CONT_OP_UNION, CONT_OP_INTERSECT, CONT_OP_DIFF};
    for (uint32_t seed = FIRST_SEED; seed <= LAST_SEED; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        rng_t rng(seed);
        dcont_merge_props_shapes s;
        mat_shape_struc a = dcont_merge_props_random_shape(rng, &s), b = dcont_merge_props_random_shape(rng, &s);
        // The operation follows the seed modulo 3: seed 1 intersects, seed 2 takes b away from a,
        // seed 3 unites them.
        int op = ops[seed % 3];
        mat_cont_struc *ca = nullptr, *cb = nullptr;
        ASSERT_EQ(mat__cont_shape_to_cont(&a, &ca), E_OK);
        ASSERT_EQ(mat__cont_shape_to_cont(&b, &cb), E_OK);
        mat_cont_struc *want = nullptr;
        log_capture cap;
        int st = op == CONT_OP_UNION       ? mat__cop_cont_union(ca, cb, &want, &setup)
                 : op == CONT_OP_INTERSECT ? mat__cop_cont_intersect(ca, cb, &want, &setup)
                                           : mat__cop_cont_diff(ca, cb, &want, &setup);
        if (st != E_OK) {
            mat__cont_free(ca);
            mat__cont_free(cb);
            mat__cont_free(want);
            continue;
        }
        if (want == nullptr)
            want = empty_cont();
        int d1 = 0, d2 = 0, d = 0;
        // Each input shape gets its own graph handle, the combine writes into a third handle d,
        // and all three are freed separately at the end of the seed.
        ASSERT_EQ(mat__dcont_create(&d1), E_OK);
        ASSERT_EQ(mat__dcont_create(&d2), E_OK);
        mat_dcont_struc *g1 = nullptr, *g2 = nullptr;
        mat__dcont_record(d1, &g1);
        mat__dcont_record(d2, &g2);
        /* graphs in the contourization's chain form */
        ASSERT_EQ(mat__dcont_add_cont_edges(ca, CONT_OP_UNION, g1, DCONT_MODE_CHAIN), E_OK);
        ASSERT_EQ(mat__dcont_add_cont_edges(cb, CONT_OP_UNION, g2, DCONT_MODE_CHAIN), E_OK);
        ASSERT_EQ(mat__dcont_combine(d1, d2, op, &d), E_OK) << g_log;
        mat_cont_struc *got = nullptr;
        // The combined graph is read back as a contour so that it can be compared with the exact
        // engine's result.
        ASSERT_EQ(mat__dcont_get_cont(d, &got, 0), E_OK);
        expect_same_result(got, want, seed);
        mat__cont_free(got);
        mat__cont_free(want);
        mat__cont_free(ca);
        mat__cont_free(cb);
        mat__dcont_free(d);
        mat__dcont_free(d1);
        mat__dcont_free(d2);
    }
}

TEST(mat_dcont_merge_props, shape_distance_agrees_with_the_distance_module)
{
    for (uint32_t seed = FIRST_SEED; seed <= LAST_SEED; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The offset of 1,000 draws shape pairs that differ from those of the other tests with the
        // same seed.
        rng_t rng(seed + 1000);
        dcont_merge_props_shapes s;
        mat_shape_struc a = dcont_merge_props_random_shape(rng, &s), b = dcont_merge_props_random_shape(rng, &s);
        mat_cont_struc *ca = nullptr;
        ASSERT_EQ(mat__cont_shape_to_cont(&a, &ca), E_OK);
        int dcd = 0;
        ASSERT_EQ(mat__dcont_create(&dcd), E_OK);
        // Only a goes into the graph; b is measured against it by both routines, with b passed
        // first to the distance module as well.
        ASSERT_EQ(mat__dcont_add_cont(ca, dcd), E_OK);
        mat_dist_struc want{}, got{};
        int near = 0;
        log_capture cap;
        ASSERT_EQ(mat__dist_shapes(&b, &a, &want, DIST_MODE_FULL), E_OK);
        ASSERT_EQ(mat__dcont_shape_dist_full(dcd, &b, 100000000, &got, &near), E_OK) << g_log;
        // near must come back as 1 for every pair.
        EXPECT_EQ(near, 1);
        // When only one engine reports contact, both distances must be within a unit. Otherwise
        // the inclusion must agree, and when neither reports contact the distances must agree
        // within a unit.
        if ((got.intersect != 0) != (want.intersect != 0)) {
            /* a tangency on rounded ends: contact for one, within a unit for the other */
            EXPECT_LE(std::abs(got.dist), 1);
            EXPECT_LE(std::abs(want.dist), 1);
        } else {
            EXPECT_EQ(got.inclusion, want.inclusion);
        }
        if (!want.intersect && !got.intersect)
            EXPECT_NEAR(got.dist, want.dist, 1);
        mat__dcont_free(dcd);
        mat__cont_free(ca);
    }
}

TEST(mat_dcont_merge_props, decomposition_pieces_cover_the_input)
{
    cop_setup setup;
    mat__cop_setup_init(&setup);
    setup.simplify_tol = 0;
    /* the graph's pieces are read simplified within 800 units */
    struct {
        int (*run)(const mat_cont_struc *, poly_list *);
        double tol;
    } entries[] = {
        {[](const mat_cont_struc *c, poly_list *l) { return mat__decompose_cont(c, 0, 0, l); }, 1},
        {[](const mat_cont_struc *c, poly_list *l) { return mat__decompose_dcont(c, -1, l); }, 800},
        {[](const mat_cont_struc *c, poly_list *l) { return mat__decompose_max_edges(c, 6, 3, l); }, 800},
        {[](const mat_cont_struc *c, poly_list *l) { return mat__decompose_holes(c, 0, 0, l); }, 1},
        {[](const mat_cont_struc *c, poly_list *l) { return mat__decompose_overlap(c, 0, 0, 0, 0, l); }, 1},
    };
    // A step of 4 runs 100 seeds: 1, 5, up to 397.
    for (uint32_t seed = FIRST_SEED; seed <= LAST_SEED; seed += 4) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        dcont_merge_props_shapes s;
        random_ops(seed, &s);
        mat_cont_struc *cont = nullptr;
        log_capture cap;
        if (mat__cop_contourize(s.ops.data(), (int)s.ops.size(), &setup, &cont) != E_OK || cont == nullptr) {
            mat__cont_free(cont);
            continue;
        }
        // The merged input's area and perimeter bound the sum of the pieces' areas for every
        // routine.
        dcont_merge_props_facts f = dcont_merge_props_facts_of(cont);
        for (size_t e = 0; e < sizeof(entries) / sizeof(entries[0]); e++) {
            SCOPED_TRACE("entry " + std::to_string(e));
            poly_list list{};
            ASSERT_EQ(entries[e].run(cont, &list), E_OK) << g_log;
            double sum = 0;
            for (int k = 0; k < list.num; k++) {
                // Every piece must be a legal island, so holes have to have been cut into the
                // pieces.
                ASSERT_TRUE(C_LEGAL_POLY(list.polys[k]));
                EXPECT_TRUE(C_POLY_ISLAND(list.polys[k]));
                double a = 0;
                mat__poly_area(list.polys[k], &a);
                sum += a;
            }
            /* the filters drop pieces at most 100 high; curves are flattened */
            EXPECT_LE(sum, f.area + f.perimeter * entries[e].tol + 1);
            EXPECT_GE(sum, f.area - f.perimeter * (101 + entries[e].tol) - 1);
            // The list is only freed when the routine filled it.
            if (list.polys != nullptr)
                mat__poly_list_free(&list, 1);
        }
        mat__cont_free(cont);
    }
}

