/* Tests of the contour engine's intersection stage: segment pairs by
 * orientation, collinear overlaps, splits at one and two points, curves, and
 * the stop on runaway splitting. */
#include "mat_cop_fixture.h"

using namespace cop_fixture;

namespace {

// The engine fixture with two helpers: seg adds one segment edge to a contour and returns its
// number, ends lists a contour's edges as start and end coordinates.
class mat_cop_inter : public engine
{
protected:
    int seg(g_cont *c, double xs, double ys, double xe, double ye)
    {
        int n = -1;
        // The edge number comes back through n; if the call fails, the helper returns -1 after the
        // failed expectation.
        EXPECT_EQ(mat__cop_seg_edge(c, xs, ys, xe, ye, BV_OUTSIDE, &n), E_OK);
        return n;
    }
    /* Ends of the edges of a contour in chain order. */
    std::vector<std::vector<double>> ends(const g_cont *c)
    {
        std::vector<std::vector<double>> v;
        // The chain runs through next from first and ends at a negative number.
        for (int n = c->first; n >= 0; n = mat__cop_edge(n)->next) {
            const local_edge *e = mat__cop_edge(n);
            v.push_back({e->ps.x, e->ps.y, e->pe.x, e->pe.y});
        }
        return v;
    }
};

using quad = std::vector<double>;

} // namespace

TEST_F(mat_cop_inter, segment_pairs_by_orientation)
{
    struct {
        const char *id;
        quad a, b;
        int code;
        std::vector<std::pair<double, double>> points;
    } cases[] = {
        {"vert_horz_cross", {5, 0, 5, 10}, {0, 4, 10, 4}, 1, {{5, 4}}},
        {"horz_vert_cross", {0, 4, 10, 4}, {5, 0, 5, 10}, 1, {{5, 4}}},
        {"vert_diag_cross", {5, 0, 5, 10}, {0, 0, 10, 10}, 1, {{5, 5}}},
        {"horz_diag_cross", {0, 3, 10, 3}, {0, 0, 10, 10}, 1, {{3, 3}}},
        {"diag_diag_cross", {0, 0, 10, 10}, {0, 10, 10, 0}, 1, {{5, 5}}},
        {"shared_end_no_split", {0, 0, 10, 0}, {10, 0, 10, 10}, 0, {}},
        {"miss", {0, 0, 10, 0}, {20, -5, 20, 5}, 0, {}},
        {"parallel_diag_apart", {0, 0, 10, 10}, {0, 5, 10, 15}, 0, {}},
        {"collinear_partial", {0, 0, 10, 0}, {5, 0, 20, 0}, 2, {{5, 0}, {10, 0}}},
        {"collinear_inside", {0, 0, 30, 0}, {10, 0, 20, 0}, 4, {{10, 0}, {20, 0}}},
        {"collinear_around", {10, 0, 20, 0}, {0, 0, 30, 0}, 3, {{10, 0}, {20, 0}}},
        {"collinear_same", {0, 0, 0, 10}, {0, 10, 0, 0}, 5, {}},
        {"collinear_touch", {0, 0, 0, 10}, {0, 10, 0, 20}, 0, {}},
        {"collinear_diag_partial", {0, 0, 10, 10}, {5, 5, 20, 20}, 2, {{5, 5}, {10, 10}}},
    };
    // The table's codes: 1 for a crossing; 0 when nothing is split, including a shared end or a
    // collinear touch; 2 for a partial collinear overlap; 4 when b lies inside a; 3 when a lies
    // inside b; 5 for the same extent in either direction, with no points.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int na = seg(c1, c.a[0], c.a[1], c.a[2], c.a[3]);
        int nb = seg(c2, c.b[0], c.b[1], c.b[2], c.b[3]);
        int code = -1, np = -1;
        mat_dpoint_struc points[4];
        // At most four points are filled, and each is checked in the order the call returns it.
        ASSERT_EQ(mat__cop_int_segs(mat__cop_edge(na), mat__cop_edge(nb), &code, points, &np), E_OK);
        EXPECT_EQ(code, c.code);
        ASSERT_EQ(np, (int)c.points.size());
        for (int i = 0; i < np; i++) {
            EXPECT_NEAR(points[i].x, c.points[(size_t)i].first, 1e-9);
            EXPECT_NEAR(points[i].y, c.points[(size_t)i].second, 1e-9);
        }
        // Empties both engine contours so that each case meets only its own two edges.
        SetUp();
    }
}

TEST_F(mat_cop_inter, collinear_overlap_splits_each_edge_at_the_others_end)
{
    // a covers 0..10 and b covers 5..20 on the x axis, so a is cut at b's start, 5, and b is cut
    // at a's end, 10.
    int a = seg(c1, 0, 0, 10, 0), b = seg(c2, 5, 0, 20, 0);
    int split = 0, new_edges[MAX_NEW_EDGES], num_new = 0;
    ASSERT_EQ(mat__cop_int_edges(c1, a, c2, b, &split, new_edges, &num_new), E_OK);
    EXPECT_EQ(split, 1);
    EXPECT_EQ(ends(c1), (std::vector<quad>{{0, 0, 5, 0}, {5, 0, 10, 0}}));
    EXPECT_EQ(ends(c2), (std::vector<quad>{{5, 0, 10, 0}, {10, 0, 20, 0}}));
    // Only the first contour's new piece, 5..10, is reported in new_edges; b's piece 10..20 is
    // not.
    ASSERT_EQ(num_new, 1);
    EXPECT_EQ(mat__cop_edge(new_edges[0])->ps.x, 5);
    /* Split points lie on the other contour's boundary. */
    EXPECT_EQ(mat__cop_edge(a)->f.bv2, BV_BOUNDARY);
    EXPECT_EQ(mat__cop_edge(new_edges[0])->f.bv1, BV_BOUNDARY);
    EXPECT_EQ(mat__cop_edge(new_edges[0])->f.bve, BV_NONE);
    // Both pieces of the first contour are listed as candidates.
    EXPECT_EQ(c1->num_cand, 2);
}

TEST_F(mat_cop_inter, inner_segment_splits_only_the_longer_farther_point_first)
{
    // b, 10..20, lies inside a, 0..30: a is cut at the farther point 20 first, then its remaining
    // 0..20 at 10, so the middle piece is added last in the chain and new_edges holds 20 before
    // 10; b is not cut.
    int a = seg(c1, 0, 0, 30, 0), b = seg(c2, 10, 0, 20, 0);
    int split = 0, new_edges[MAX_NEW_EDGES], num_new = 0;
    ASSERT_EQ(mat__cop_int_edges(c1, a, c2, b, &split, new_edges, &num_new), E_OK);
    EXPECT_EQ(ends(c1), (std::vector<quad>{{0, 0, 10, 0}, {20, 0, 30, 0}, {10, 0, 20, 0}}));
    EXPECT_EQ(ends(c2), (std::vector<quad>{{10, 0, 20, 0}}));
    ASSERT_EQ(num_new, 2);
    EXPECT_EQ(mat__cop_edge(new_edges[0])->ps.x, 20);
    EXPECT_EQ(mat__cop_edge(new_edges[1])->ps.x, 10);
}

TEST_F(mat_cop_inter, split_at_an_end_marks_it_and_makes_no_piece)
{
    int a = seg(c1, 0, 0, 10, 0);
    struct {
        const char *id;
        mat_dpoint_struc p;
        int bv1, bv2;
    } cases[] = {{"start", {5e-7, 0}, BV_BOUNDARY, BV_OUTSIDE}, {"end", {10, -5e-7}, BV_OUTSIDE, BV_BOUNDARY}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Both ends are reset to outside, since the previous case marked one of them.
        mat__cop_edge(a)->f.bv1 = mat__cop_edge(a)->f.bv2 = BV_OUTSIDE;
        int new_edges[MAX_NEW_EDGES], num_new = 0;
        ASSERT_EQ(mat__cop_split_edge(c1, a, &c.p, COP_ANGLE_COMPUTE, mat__cop_edges_control(), new_edges, &num_new),
                  E_OK);
        EXPECT_EQ(num_new, 0);
        EXPECT_EQ(c1->num, 1);
        EXPECT_EQ(mat__cop_edge(a)->f.bv1, c.bv1);
        EXPECT_EQ(mat__cop_edge(a)->f.bv2, c.bv2);
        // The edge is flagged as listed after a split at its end.
        EXPECT_EQ(mat__cop_edge(a)->f.listed, 1);
    }
}

TEST_F(mat_cop_inter, curve_splits)
{
    /* A quarter circle of radius 1000 around the origin, counter-clockwise from
     * (1000, 0) to (0, 1000). */
    mat_cont_struc rec;
    std::memset(&rec, 0, sizeof rec);
    C_SET_TYPE(&rec, MAT_CONT_TYPE_CURVE);
    rec.e.curve.ps = {1000, 0};
    rec.e.curve.pe = {0, 1000};
    rec.e.curve.pc = {0, 0};
    rec.e.curve.flags = 0;
    struct {
        const char *id;
        quad seg;    /* a segment crossing the arc */
        int pieces1; /* edges of the arc's contour afterwards */
        int piece_type;
    } cases[] = {
        {"crossing_in_the_middle", {0, 0, 2000, 2000}, 2, MAT_CONT_TYPE_CURVE},
        {"remainder_below_a_unit", {0, 0.5, 2000, 0.5}, 2, MAT_CONT_TYPE_SEG},
    };
    // The diagonal y = x meets the arc near (707, 707), leaving two arcs whose sweeps sum to a
    // quarter turn; the line y = 0.5 meets it at x near 999.9999, cutting off a piece from (1000,
    // 0) only about 0.5 long, which becomes a segment, while the rest stays an arc of nearly pi/2.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        SetUp();
        ASSERT_EQ(mat__cop_rec_to_edge(&rec, c1, 0, BV_OUTSIDE), E_OK);
        int a = c1->first;
        int b = seg(c2, c.seg[0], c.seg[1], c.seg[2], c.seg[3]);
        int split = 0, new_edges[MAX_NEW_EDGES], num_new = 0;
        ASSERT_EQ(mat__cop_int_edges(c1, a, c2, b, &split, new_edges, &num_new), E_OK);
        EXPECT_EQ(split, 1);
        EXPECT_EQ(c1->num, c.pieces1);
        // The crossing segment is cut once, into two edges.
        EXPECT_EQ(c2->num, 2);
        ASSERT_EQ(num_new, 1);
        const local_edge *first = mat__cop_edge(a);
        EXPECT_EQ(first->type, c.piece_type);
        // Either way the first edge now ends on the circle of radius 1000.
        EXPECT_NEAR(std::hypot(first->pe.x, first->pe.y), 1000, 1e-6);
        const local_edge *piece = mat__cop_edge(new_edges[0]);
        EXPECT_EQ(piece->type, MAT_CONT_TYPE_CURVE);
        if (first->type == MAT_CONT_TYPE_CURVE)
            EXPECT_NEAR(first->cons.curve.sweep + piece->cons.curve.sweep, M_PI / 2, 1e-9);
        else
            EXPECT_NEAR(piece->cons.curve.sweep, M_PI / 2, 1e-3);
    }
}

TEST_F(mat_cop_inter, runaway_splitting_fails_the_pass)
{
    /* n horizontal lines against n vertical ones: the first contour grows to
     * n + n * n edges, which reaches 20 n from n = 19 on. */
    struct {
        const char *id;
        int n;
        int status;
    } cases[] = {{"ten", 10, E_OK}, {"twenty", 20, MAT_COP_STATUS_ARG}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        SetUp();
        for (int i = 0; i < c.n; i++) {
            // Horizontal lines at y = 5, 55, 105 and so on meet every vertical line at x = 5, 55,
            // 105, so each of the n edges is cut n times into n + 1 pieces: 110 in all for ten
            // lines, 420 for twenty.
            seg(c1, 0, 50 * i + 5, 2000, 50 * i + 5);
            seg(c2, 50 * i + 5, 0, 50 * i + 5, 2000);
        }
        int found = 0;
        EXPECT_EQ(mat__cop_int_conts(c1, c2, &found), c.status);
        // found is 1 whether or not the pass stops.
        EXPECT_EQ(found, 1);
        if (c.status == E_OK) {
            EXPECT_EQ(c1->num, c.n + c.n * c.n);
            EXPECT_EQ(c2->num, c.n + c.n * c.n);
        }
    }
}

TEST_F(mat_cop_inter, indexed_first_contour_meets_every_piece)
{
    /* The same grid with a bucket index over the first contour: the pieces made
     * during the pass must still meet the later edges of the second contour. */
    int id = -1;
    const gen_2d_param_struc params = {30, 30, 10000, 30};
    ASSERT_EQ(gen__2d_create(NULL, 0, &params, &id), E_OK);
    // The first contour gets a bucket index; five lines each way still give 5 + 25 = 30 edges in
    // each contour, as they would without an index.
    c1->index_id = id;
    for (int i = 0; i < 5; i++) {
        seg(c1, 0, 50 * i + 5, 2000, 50 * i + 5);
        seg(c2, 50 * i + 5, 0, 50 * i + 5, 2000);
    }
    int found = 0;
    EXPECT_EQ(mat__cop_int_conts(c1, c2, &found), E_OK);
    EXPECT_EQ(c1->num, 30);
    EXPECT_EQ(c2->num, 30);
    // The contour is cleared while its index still exists, and detached from it before the index
    // is freed.
    mat__cop_cont_clear(c1);
    c1->index_id = -1;
    gen__2d_free(id);
}

TEST_F(mat_cop_inter, curve_to_segment_by_exact_comparison)
{
    struct {
        const char *id;
        quad ends;
        int orient;
    } cases[] = {{"vertical", {5, 0, 5, 10}, OR_VERTICAL},
                 {"horizontal", {0, 5, 10, 5}, OR_HORIZONTAL},
                 {"almost_vertical", {5, 0, 5 + 1e-7, 10}, OR_DIAGONAL}};
    // Orientation comes from an exact comparison of the ends: equal x gives vertical, equal y
    // gives horizontal, and even a 1e-7 difference in x makes the edge diagonal.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        local_edge e = {};
        e.type = MAT_CONT_TYPE_CURVE;
        e.ps = {c.ends[0], c.ends[1]};
        e.pe = {c.ends[2], c.ends[3]};
        int converted = 0;
        ASSERT_EQ(mat__cop_curve_to_seg(&e, &converted), E_OK);
        EXPECT_EQ(converted, 1);
        EXPECT_EQ(e.type, MAT_CONT_TYPE_SEG);
        EXPECT_EQ(e.f.orient, c.orient);
    }
}

TEST_F(mat_cop_inter, arcs_of_one_circle_overlapping_at_both_sides_split_twice_each)
{
    /* Radius 5000 around the origin: the first arc counter-clockwise from
     * (3000, -4000) to (-3000, -4000) over the top, the second from (-4000, 3000)
     * to (4000, 3000) under the bottom; they overlap on the left and the right. */
    auto arc = [](g_cont *c, int xs, int ys, int xe, int ye) {
        mat_cont_struc rec;
        std::memset(&rec, 0, sizeof rec);
        C_SET_TYPE(&rec, MAT_CONT_TYPE_CURVE);
        rec.e.curve.ps = {xs, ys};
        rec.e.curve.pe = {xe, ye};
        rec.e.curve.pc = {0, 0};
        ASSERT_EQ(mat__cop_rec_to_edge(&rec, c, 0, BV_OUTSIDE), E_OK);
    };
    // The first arc runs from about -53 to 233 degrees and the second from about 143 to 397, which
    // is 37 past a full turn; they overlap from 143 to 233 on the left and from -53 to 37 on the
    // right, cutting each arc twice into three pieces.
    arc(c1, 3000, -4000, -3000, -4000);
    arc(c2, -4000, 3000, 4000, 3000);
    int split = 0, new_edges[MAX_NEW_EDGES], num_new = 0;
    ASSERT_EQ(mat__cop_int_edges(c1, c1->first, c2, c2->first, &split, new_edges, &num_new), E_OK);
    EXPECT_EQ(split, 1);
    EXPECT_EQ(c1->num, 3);
    EXPECT_EQ(c2->num, 3);
    EXPECT_EQ(num_new, 2);
    for (const g_cont *c : {c1, c2}) {
        double total = 0;
        for (int n = c->first; n >= 0; n = mat__cop_edge(n)->next) {
            const local_edge *e = mat__cop_edge(n);
            ASSERT_EQ(e->type, MAT_CONT_TYPE_CURVE);
            EXPECT_NEAR(e->cons.curve.r, 5000, 1e-6);
            EXPECT_GT(e->cons.curve.sweep, 0);
            total += e->cons.curve.sweep;
        }
        // The pieces of each arc keep radius 5000 and together give its whole sweep, about 286
        // degrees, which lies between pi and 2 pi.
        EXPECT_GT(total, M_PI);
        EXPECT_LT(total, 2 * M_PI);
    }
    /* The first arc keeps its start and is cut where the second one ends. */
    const local_edge *first = mat__cop_edge(c1->first);
    EXPECT_NEAR(first->pe.x, 4000, 1e-6);
    EXPECT_NEAR(first->pe.y, 3000, 1e-6);
}
