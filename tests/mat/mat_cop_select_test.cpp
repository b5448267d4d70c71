/* Tests of the contour engine's selection: which edges of two outlines survive
 * a union, an intersection or a difference, twins on shared sides, and the
 * repair of a crossing the intersection stage missed. */
#include "mat_cop_fixture.h"

using namespace cop_fixture;

namespace {

// One merge scenario: two outlines, how the second is loaded, the operation and the expected
// islands, holes and area.
struct merge_case {
    const char *id;
    pts a, b;
    bool b_reversed; /* loaded backwards, as a subtracted shape is */
    int op;
    int islands, holes;
    double area;
};

// Adds nothing to the engine; every test here works on its contours c1 and c2.
class mat_cop_select : public engine
{
};

} // namespace

TEST_F(mat_cop_select, merges_two_outlines_by_operation)
{
    const pts sq = rect(0, 0, 1000, 1000);
    const pts tri = {{0, 0}, {1000, 1000}, {1000, 0}}; /* clockwise, its diagonal inside sq */
    // Overlapping 1000 squares meet on 500 by 500: union 1e6 + 1e6 - 250000 = 1750000,
    // intersection 250000, difference 750000; a centred 500 square subtracted leaves 750000 with
    // one hole.
    const merge_case cases[] = {
        {"union_overlap", sq, rect(500, 500, 1500, 1500), false, CONT_OP_UNION, 1, 0, 1750000},
        {"intersect_overlap", sq, rect(500, 500, 1500, 1500), false, CONT_OP_INTERSECT, 1, 0, 250000},
        {"diff_overlap", sq, rect(500, 500, 1500, 1500), true, CONT_OP_DIFF, 1, 0, 750000},
        {"union_self", sq, sq, false, CONT_OP_UNION, 1, 0, 1000000},
        {"intersect_self", sq, sq, false, CONT_OP_INTERSECT, 1, 0, 1000000},
        {"diff_self", sq, sq, true, CONT_OP_DIFF, 0, 0, 0},
        {"union_shared_side", sq, rect(1000, 0, 2000, 1000), false, CONT_OP_UNION, 1, 0, 2000000},
        {"union_diagonal_inside", sq, tri, false, CONT_OP_UNION, 1, 0, 1000000},
        {"intersect_diagonal_inside", sq, tri, false, CONT_OP_INTERSECT, 1, 0, 500000},
        {"diff_hole_inside", sq, rect(250, 250, 750, 750), true, CONT_OP_DIFF, 1, 1, 750000},
        {"union_corners_touch", sq, rect(1000, 1000, 2000, 2000), false, CONT_OP_UNION, 2, 0, 2000000},
    };
    for (const merge_case &c : cases) {
        SCOPED_TRACE(c.id);
        SetUp();
        load(c1, c.a);
        // Shapes to be subtracted are loaded reversed, as b_reversed marks.
        load(c2, c.b, c.b_reversed);
        mat_cont_struc *res = NULL;
        ASSERT_EQ(merge(c.op, &res), E_OK);
        ASSERT_NE(res, nullptr);
        summary s = summarize(res);
        EXPECT_EQ(s.islands, c.islands);
        EXPECT_EQ(s.holes, c.holes);
        // Every outline in these cases lies on whole coordinates, so the area must match to within
        // 1.
        EXPECT_NEAR(s.area, c.area, 1);
        mat__cont_free(res);
    }
}

TEST_F(mat_cop_select, merges_circles_by_operation)
{
    /* Radius 1000, centres 1000 apart: the lens has 2 r^2 acos(1/2) - 500 sqrt(3) 1000. */
    const double disc = M_PI * 1e6, lens = 2e6 * std::acos(0.5) - 500 * std::sqrt(3e6);
    struct {
        const char *id;
        int op;
        bool square; /* the second shape a square instead of a circle */
        double area;
    } cases[] = {
        {"union", CONT_OP_UNION, false, 2 * disc - lens},
        {"intersect", CONT_OP_INTERSECT, false, lens},
        {"diff", CONT_OP_DIFF, false, disc - lens},
        {"union_square", CONT_OP_UNION, true, disc * 0.75 + 4e6},
        {"intersect_square", CONT_OP_INTERSECT, true, disc / 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        SetUp();
        load_circle(c1, 0, 0, 1000);
        if (c.square)
            load(c2, rect(0, 0, 2000, 2000));
        else
            load_circle(c2, 1000, 0, 1000, c.op == CONT_OP_DIFF);
        mat_cont_struc *res = NULL;
        ASSERT_EQ(merge(c.op, &res), E_OK);
        summary s = summarize(res);
        EXPECT_EQ(s.islands, 1);
        EXPECT_EQ(s.holes, 0);
        // The tolerance of 0.1% of the expected area allows for the flattening of the arcs.
        EXPECT_NEAR(s.area, c.area, 0.001 * c.area);
        mat__cont_free(res);
    }
}

TEST_F(mat_cop_select, tangent_circles_stay_two_islands)
{
    /* The junction at (1000, 0) has two pairs of equal directions; the class
     * keeps the walk on the circle it came along. */
    load_circle(c1, 0, 0, 1000);
    load_circle(c2, 2000, 0, 1000);
    mat_cont_struc *res = NULL;
    ASSERT_EQ(merge(CONT_OP_UNION, &res), E_OK);
    summary s = summarize(res);
    EXPECT_EQ(s.islands, 2);
    // Boxes follow the order of tracing: the first circle ends at x 1000, where the second begins.
    ASSERT_EQ(s.boxes.size(), 2u);
    EXPECT_EQ(s.boxes[0].x_max, 1000);
    EXPECT_EQ(s.boxes[1].x_min, 1000);
    EXPECT_NEAR(s.area, 2 * M_PI * 1e6, 2e3);
    mat__cont_free(res);
}

TEST_F(mat_cop_select, square_added_to_itself_keeps_each_edge_once)
{
    load(c1, rect(0, 0, 1000, 1000));
    load(c2, rect(0, 0, 1000, 1000));
    mat_cont_struc *res = NULL;
    ASSERT_EQ(merge(CONT_OP_UNION, &res), E_OK);
    summary s = summarize(res);
    EXPECT_EQ(s.islands, 1);
    // The sides shared by both copies appear once each, so the union still has four edges.
    EXPECT_EQ(s.edges, 4);
    mat__cont_free(res);
}

TEST_F(mat_cop_select, touching_corners_trace_the_first_square_first)
{
    load(c1, rect(0, 0, 1000, 1000));
    load(c2, rect(1000, 1000, 2000, 2000));
    mat_cont_struc *res = NULL;
    ASSERT_EQ(merge(CONT_OP_UNION, &res), E_OK);
    summary s = summarize(res);
    ASSERT_EQ(s.boxes.size(), 2u);
    EXPECT_EQ(s.boxes[0].x_max, 1000);
    EXPECT_EQ(s.boxes[0].y_max, 1000);
    EXPECT_EQ(s.boxes[1].x_min, 1000);
    // Two separate squares of four sides each make 8 edges; the touching corner joins no sides.
    EXPECT_EQ(s.edges, 8);
    mat__cont_free(res);
}

TEST_F(mat_cop_select, shared_side_twins)
{
    /* Opposite twins both go; same-direction twins leave one. */
    struct {
        const char *id;
        bool reverse;
        int expect_edges;
    } cases[] = {{"opposite", false, 6}, {"same", true, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        SetUp();
        load(c1, rect(0, 0, 1000, 1000));
        load(c2, rect(1000, 0, 2000, 1000), c.reverse);
        mat_cont_struc *res = NULL;
        // The unreversed case runs a full union: the shared side of both squares goes, leaving 3 +
        // 3 = 6 edges.
        if (!c.reverse) {
            ASSERT_EQ(merge(CONT_OP_UNION, &res), E_OK);
            EXPECT_EQ(summarize(res).edges, c.expect_edges);
            mat__cont_free(res);
            continue;
        }
        /* The reversed second square runs its shared side like the first one's. */
        mark(c1, c2);
        mark(c2, c1);
        int found = 0;
        ASSERT_EQ(mat__cop_int_conts(c1, c2, &found), E_OK);
        int twin = -1, kind = 0;
        for (int n = c1->first; n >= 0; n = mat__cop_edge(n)->next) {
            const local_edge *e = mat__cop_edge(n);
            // Both ends at x 1000 select c1's shared side; if no such edge were found, kind would
            // stay 0 and the check below would fail.
            if (e->ps.x == 1000 && e->pe.x == 1000) {
                ASSERT_EQ(mat__cop_find_twin(e, &twin, &kind), E_OK);
            }
        }
        EXPECT_EQ(kind, 1);
        ASSERT_GE(twin, 0);
    }
}

TEST_F(mat_cop_select, combined_end_values)
{
    struct {
        int bv1, bv2, expect;
    } cases[] = {{BV_INSIDE, BV_INSIDE, BV_INSIDE},   {BV_INSIDE, BV_OUTSIDE, 3},
                 {BV_INSIDE, BV_BOUNDARY, BV_INSIDE}, {BV_OUTSIDE, BV_BOUNDARY, BV_OUTSIDE},
                 {BV_BOUNDARY, BV_INSIDE, BV_INSIDE}, {BV_BOUNDARY, BV_BOUNDARY, BV_BOUNDARY},
                 {BV_OUTSIDE, BV_INSIDE, 3}};
    int n = -1;
    // One edge is reused, with its two end values overwritten in each case.
    ASSERT_EQ(mat__cop_seg_edge(c1, 0, 0, 10, 10, BV_OUTSIDE, &n), E_OK);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bv1 << "/" << c.bv2);
        mat__cop_edge(n)->f.bv1 = (uint16_t)c.bv1;
        mat__cop_edge(n)->f.bv2 = (uint16_t)c.bv2;
        int bv = -1;
        ASSERT_EQ(mat__cop_edge_bv(n, &bv), E_OK);
        EXPECT_EQ(bv, c.expect);
    }
    mat__cop_edge(n)->f.bv1 = BV_NONE;
    int bv = -1;
    // With bv1 set to BV_NONE the end values cannot be combined, and the call reports an argument
    // error.
    EXPECT_EQ(mat__cop_edge_bv(n, &bv), MAT_COP_STATUS_ARG);
}

TEST_F(mat_cop_select, ray_through_segment_ends)
{
    /* A ray through the lower end of a segment right of the point does not
     * count it; through its upper end it does. */
    load(c1, {{0, -50}, {0, 150}, {100, 150}, {100, 100}, {100, 0}, {100, -50}});
    struct {
        const char *id;
        double x, y;
        int expect;
    } cases[] = {{"middle", 50, 50, BV_INSIDE},
                 {"outside_right", 150, 50, BV_OUTSIDE},
                 {"on_edge", 100, 50, BV_BOUNDARY},
                 {"at_vertex", 100, 100, BV_BOUNDARY}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(point_value(c1, c.x, c.y), c.expect);
    }
    // c1 is emptied, and the open pieces go into c2.
    mat__cop_cont_clear(c1);
    /* One segment right of the points, a far edge left of them spans the box. */
    ASSERT_EQ(mat__cop_seg_edge(c2, 100, 0, 100, 100, BV_OUTSIDE, NULL), E_OK);
    ASSERT_EQ(mat__cop_seg_edge(c2, -10, -50, -10, 150, BV_OUTSIDE, NULL), E_OK);
    // The ray from (50,0) meets the lower end of the x 100 segment, which does not count, so only
    // the far edge is crossed and the point is outside; from (50,100) it meets the upper end,
    // which counts, so two crossings... the point is judged inside.
    EXPECT_EQ(point_value(c2, 50, 0), BV_OUTSIDE);
    EXPECT_EQ(point_value(c2, 50, 100), BV_INSIDE);
}

TEST_F(mat_cop_select, missed_crossing_near_a_vertex_is_repaired)
{
    /* The second square's corner lies 3 units inside the first square while its
     * edges are not split: the vertex is moved onto the first square's side. */
    struct {
        const char *id;
        double dx;
        int expect;
    } cases[] = {{"near", 3, E_OK}, {"far", 8, MAT_COP_STATUS_ARG}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        SetUp();
        load(c1, rect(0, 0, 1000, 1000));
        // The corner stands dx inside the first square's right side: 3 units is near enough to
        // repair, 8 is not and the repair fails.
        load(c2, {{1000 - c.dx, 400}, {1000 - c.dx, 600}, {1500, 600}, {1500, 400}});
        mark(c1, c2);
        mark(c2, c1);
        /* No intersection pass: the crossings of the second square's horizontal
         * sides with x = 1000 stay missed. */
        int st = mat__cop_fix_conflicts(c1, c2, NULL);
        EXPECT_EQ(st, c.expect);
        if (st != E_OK)
            continue;
        // The first square's right side, split at y 400 and y 600, grows from 4 to 6 edges.
        EXPECT_EQ(c1->num, 6); /* the side was split at both moved corners */
        // No edge of the second square may still start or end at the old corner x, which shows
        // both corners were moved.
        for (int n = c2->first; n >= 0; n = mat__cop_edge(n)->next) {
            const local_edge *e = mat__cop_edge(n);
            EXPECT_NE(e->ps.x, 1000 - c.dx);
            EXPECT_NE(e->pe.x, 1000 - c.dx);
        }
    }
}

TEST_F(mat_cop_select, per_shape_union_moves_kept_edges_into_the_first_contour)
{
    load(c1, rect(0, 0, 1000, 1000));
    load(c2, rect(500, 500, 1500, 1500));
    mark(c1, c2);
    mark(c2, c1);
    int found = 0;
    // One intersection pass must find a crossing before selection.
    ASSERT_EQ(mat__cop_int_conts(c1, c2, &found), E_OK);
    ASSERT_EQ(found, 1);
    ASSERT_EQ(mat__cop_select_edges(c1, c2, 1, CONT_OP_UNION, 0, NULL), E_OK);
    // Union moves every kept edge of the second square into c1, leaving c2 empty.
    EXPECT_EQ(c2->num, 0);
    int kept = 0, moved = 0;
    std::vector<int> dropped;
    for (int n = c1->first; n >= 0; n = mat__cop_edge(n)->next) {
        const local_edge *e = mat__cop_edge(n);
        if (e->f.dropped) {
            dropped.push_back(n);
            continue;
        }
        kept++;
        if (e->f.moved) {
            moved++;
            EXPECT_EQ(e->f.bv1, BV_OUTSIDE);
            EXPECT_EQ(e->f.listed, 1);
        }
    }
    // Eight kept edges: four moved in from the second square, marked outside and listed, and four
    // of c1's own; two pieces of c1 are dropped.
    EXPECT_EQ(kept, 8);
    EXPECT_EQ(moved, 4);
    EXPECT_EQ(dropped.size(), 2u);
    /* What the rounding does between shapes: dropped edges go, the rest is
     * outside of nothing. Then the final selection against an empty shape. */
    for (int n : dropped)
        ASSERT_EQ(mat__cop_edge_unlink(c1, n, 0), E_OK);
    for (int n = c1->first; n >= 0; n = mat__cop_edge(n)->next) {
        local_edge *e = mat__cop_edge(n);
        e->f.bv1 = e->f.bv2 = e->f.bve = BV_OUTSIDE;
        e->f.moved = e->f.listed = 0;
    }
    // With everything outside and c2 empty, the final selection keeps all, and tracing gives
    // 1000000 + 1000000 - 250000 = 1750000.
    ASSERT_EQ(mat__cop_select_edges(c1, c2, 1, CONT_OP_UNION, 1, NULL), E_OK);
    mat_cont_struc *res = NULL;
    ASSERT_EQ(mat__cop_result(&res, NULL), E_OK);
    summary s = summarize(res);
    EXPECT_EQ(s.islands, 1);
    EXPECT_NEAR(s.area, 1750000, 1);
    mat__cont_free(res);
}

TEST_F(mat_cop_select, an_end_conflict_left_behind_fails_the_selection)
{
    load(c1, rect(0, 0, 1000, 1000));
    load(c2, rect(500, 500, 1500, 1500));
    mark(c1, c2);
    mark(c2, c1);
    /* No intersection pass and no repair possible: the conflicting edges are
     * 500 units from any vertex. */
    cop_setup setup;
    ASSERT_EQ(mat__cop_setup_init(&setup), E_OK);
    // The sides of the two squares cross without a split, so the selection meets conflicting end
    // values and fails.
    EXPECT_EQ(mat__cop_select_edges(c1, c2, 1, CONT_OP_UNION, 1, &setup), MAT_COP_STATUS_ARG);
    /* With keeping switched on the edges stay for the debug print. */
    ASSERT_EQ(mat__cop_keep_cp_set(1), E_OK);
    EXPECT_EQ(mat__cop_fix_conflicts(c1, c2, &setup), MAT_COP_STATUS_ARG);
    const cop_kept_struc *kept = mat__cop_kept();
    EXPECT_EQ(kept->num, 4);
    for (int i = 0; i < kept->num; i++) {
        // Each edge left in conflict is kept as a segment with op 2; four are kept.
        EXPECT_EQ(kept->ops[i].op, 2);
        EXPECT_EQ(kept->ops[i].shape.type, MAT_SHAPE_SEG);
    }
    ASSERT_EQ(mat__cop_keep_cp_set(0), E_OK);
    // Switching keeping off empties the kept list.
    EXPECT_EQ(mat__cop_kept()->num, 0);
}

TEST_F(mat_cop_select, square_swept_across_a_square_keeps_the_exact_area)
{
    /* Every placement on a 250-unit grid: overlaps, shared sides, touching
     * corners, containment and clear misses, under each operation. */
    for (int size : {500, 1000}) {
        // Offsets -1000 to 1000 in steps of 250 give 81 placements per size, each run under three
        // operations.
        for (int dx = -1000; dx <= 1000; dx += 250) {
            for (int dy = -1000; dy <= 1000; dy += 250) {
                // Overlap width along x, clamped at 0: size 500 at dx -250 gives min(1000,250) -
                // max(0,-250) = 250; dx 1000 gives 0 because the squares only touch.
                double ix = std::max(0, std::min(1000, dx + size) - std::max(0, dx));
                double iy = std::max(0, std::min(1000, dy + size) - std::max(0, dy));
                double a = 1e6, b = (double)size * size, i = ix * iy;
                const struct {
                    int op;
                    double area;
                } ops[] = {{CONT_OP_UNION, a + b - i}, {CONT_OP_INTERSECT, i}, {CONT_OP_DIFF, a - i}};
                for (const auto &o : ops) {
                    SCOPED_TRACE(testing::Message() << "size " << size << " at " << dx << "," << dy << " op " << o.op);
                    SetUp();
                    load(c1, rect(0, 0, 1000, 1000));
                    // The subtracted square is loaded reversed.
                    load(c2, rect(dx, dy, dx + size, dy + size), o.op == CONT_OP_DIFF);
                    mat_cont_struc *res = NULL;
                    ASSERT_EQ(merge(o.op, &res), E_OK);
                    EXPECT_NEAR(summarize(res).area, o.area, 1);
                    mat__cont_free(res);
                }
            }
        }
    }
}

namespace {

/* A small fixed pseudo-random sequence, so every run sees the same inputs. */
struct sequence {
    // State of the sequence; the same seed always gives the same inputs.
    unsigned seed;
    int next(int n)
    {
        // One linear congruential step, wrapping modulo 2^32 in unsigned arithmetic.
        seed = seed * 1103515245u + 12345u;
        // Bits from 16 upward are reduced mod n, giving 0 to n-1; n must be positive.
        return (int)((seed >> 16) % (unsigned)n);
    }
};

// Builds one operation: a rectangle from its lower-left corner (a,b) with width c and height d, a
// circle with centre (a,b) and radius c, or otherwise a line from (a,b) to (c,d) with width w.
cont_op shape_op(int type, int a, int b, int c, int d, int w, int op)
{
    cont_op o;
    // Zeroing first leaves every shape field not set below at zero.
    std::memset(&o, 0, sizeof o);
    o.shape.type = type;
    if (type == MAT_SHAPE_RECT) {
        o.shape.s.rect.pll = {a, b};
        o.shape.s.rect.w = c;
        o.shape.s.rect.h = d;
    } else if (type == MAT_SHAPE_CIRCLE) {
        o.shape.s.circle.pc = {a, b};
        o.shape.s.circle.r = c;
    } else {
        o.shape.s.line.seg.ps = {a, b};
        o.shape.s.line.seg.pe = {c, d};
        o.shape.s.line.w = w;
    }
    o.op = (int16_t)op;
    return o;
}

/* Whether a point lies in the result the operations describe. */
bool truth(const std::vector<cont_op> &ops, double px, double py)
{
    // Starts empty, so the first operation, whatever its op, works as a union.
    bool in = false;
    for (size_t k = 0; k < ops.size(); k++) {
        const mat_shape_struc &s = ops[k].shape;
        bool m;
        if (s.type == MAT_SHAPE_RECT) {
            // Strict comparisons count points on a rectangle's outline as outside; the circle test
            // below does the same.
            m = px > s.s.rect.pll.x && px < s.s.rect.pll.x + s.s.rect.w && py > s.s.rect.pll.y &&
                py < s.s.rect.pll.y + s.s.rect.h;
        } else if (s.type == MAT_SHAPE_CIRCLE) {
            double dx = px - s.s.circle.pc.x, dy = py - s.s.circle.pc.y;
            m = dx * dx + dy * dy < (double)s.s.circle.r * s.s.circle.r;
        } else {
            const mat_line_struc &l = s.s.line;
            // t is the distance along the line from its start and d the signed distance across it;
            // a zero-length line takes the direction (1,0).
            double r = MAT_W_R(l.w), ax = l.seg.ps.x, ay = l.seg.ps.y;
            double vx = l.seg.pe.x - ax, vy = l.seg.pe.y - ay, len = std::hypot(vx, vy);
            double ux = len > 0 ? vx / len : 1, uy = len > 0 ? vy / len : 0;
            double t = (px - ax) * ux + (py - ay) * uy, d = -(px - ax) * uy + (py - ay) * ux;
            // With MAT_W_CAP nonzero the test is a box that reaches r past each end; otherwise the
            // distance to the nearest point of the segment is used, which rounds the ends.
            if (MAT_W_CAP(l.w)) {
                m = t > -r && t < len + r && std::fabs(d) < r;
            } else {
                double tc = std::max(0.0, std::min(len, t));
                m = std::hypot(px - (ax + tc * ux), py - (ay + tc * uy)) < r;
            }
        }
        // Union adds the shape, intersection keeps only points also in it, and any other op
        // removes it: union A then diff B leaves a point in both outside.
        if (k == 0 || ops[k].op == CONT_OP_UNION)
            in = in || m;
        else if (ops[k].op == CONT_OP_INTERSECT)
            in = in && m;
        else
            in = in && !m;
    }
    return in;
}

} // namespace

TEST(mat_cop_select_mixes, rectangle_mixes_keep_the_exact_area)
{
    /* Rectangles on a 100-unit grid: the area of the merge is a count of cells. */
    sequence seq{12345};
    for (int round = 0; round < 200; round++) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<cont_op> ops;
        // Two to nine rectangles per round; later ones take an op from 1 to 3.
        int count = 2 + seq.next(8);
        for (int k = 0; k < count; k++) {
            int x = seq.next(30), y = seq.next(30), w = 1 + seq.next(10), h = 1 + seq.next(10);
            // Corners lie on a 100-unit grid from 0 to 2900 and sizes run from 100 to 1000, so
            // every shape lies within 0 to 3900.
            ops.push_back(shape_op(MAT_SHAPE_RECT, x * 100, y * 100, w * 100, h * 100, 0,
                                   k == 0 ? CONT_OP_UNION : 1 + seq.next(3)));
        }
        double expect = 0;
        for (int i = 0; i < 40; i++)
            for (int j = 0; j < 40; j++)
                expect += truth(ops, i * 100 + 50, j * 100 + 50) ? 10000 : 0;
        mat_cont_struc *res = NULL;
        ASSERT_EQ(mat__cop_contourize(ops.data(), (int)ops.size(), NULL, &res), E_OK);
        EXPECT_NEAR(summarize(res).area, expect, 1);
        mat__cont_free(res);
    }
}

TEST(mat_cop_select_mixes, circle_and_line_mixes_agree_with_point_samples)
{
    /* Away from the outlines every sample point must be judged alike; a few
     * samples within the flattening tolerance of an outline may differ. */
    sequence seq{777};
    for (int round = 0; round < 100; round++) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<cont_op> ops;
        int count = 2 + seq.next(8);
        for (int k = 0; k < count; k++) {
            int op = k == 0 ? CONT_OP_UNION : 1 + seq.next(3);
            if (seq.next(2)) {
                // Circles are centred from 0 to 19999 with radius 500 to 8499.
                int x = seq.next(20000), y = seq.next(20000), r = 500 + seq.next(8000);
                ops.push_back(shape_op(MAT_SHAPE_CIRCLE, x, y, r, 0, 0, op));
            } else {
                int xs = seq.next(20000), ys = seq.next(20000), xe = seq.next(20000), ye = seq.next(20000);
                // Widths run from 200 to 3199, with the second argument 0 or 1 to choose between
                // the two kinds of end that truth tells apart.
                int w = MAT_W_MAKE(200 + seq.next(3000), seq.next(2));
                ops.push_back(shape_op(MAT_SHAPE_LINE, xs, ys, xe, ye, w, op));
            }
        }
        mat_cont_struc *res = NULL;
        ASSERT_EQ(mat__cop_contourize(ops.data(), (int)ops.size(), NULL, &res), E_OK);
        int differ = 0;
        // An 80 by 80 grid of samples from -10000 to 29500 covers every shape with room on each
        // side.
        for (int sx = -10000; sx < 30000; sx += 500)
            for (int sy = -10000; sy < 30000; sy += 500) {
                // The fractional offsets move the samples off the grid lines; the query takes the
                // rounded integer point.
                double px = sx + 0.37, py = sy + 0.71;
                mat_point_struc pt = {(int)std::lround(px), (int)std::lround(py)};
                int in = 0;
                ASSERT_EQ(mat__query_point_in_cont(res, &pt, &in), E_OK);
                if ((in != 0) != truth(ops, px, py))
                    differ++;
            }
        // At most 3 of the 6400 samples may differ, near outlines where flattening shifts the
        // boundary.
        EXPECT_LE(differ, 3);
        mat__cont_free(res);
    }
}
