/* Tests of segment and curve records made into the contour engine's local edges. */
#include <gtest/gtest.h>

#include <cmath>

#include "mat.h"

namespace
{

// Only the type is set in flags; every other field of the record stays zero.
mat_cont_struc seg_rec(int xs, int ys, int xe, int ye)
{
    mat_cont_struc r = {};
    r.flags = MAT_CONT_TYPE_SEG;
    r.e.seg.ps = {xs, ys};
    r.e.seg.pe = {xe, ye};
    return r;
}

// Start, end and centre in that order. MAT_CURVE_CW is the only flag, and it is set only when cw
// is true.
mat_cont_struc curve_rec(int xs, int ys, int xe, int ye, int xc, int yc, bool cw)
{
    mat_cont_struc r = {};
    r.flags = MAT_CONT_TYPE_CURVE;
    r.e.curve = {{xs, ys}, {xe, ye}, {xc, yc}, cw ? MAT_CURVE_CW : 0u};
    return r;
}

} // namespace

TEST(mat_cop_edges, segment_orientation_and_constants)
{
    // a and b are the slope and offset of y = a x + b, checked for diagonals only. (0, 10) to
    // (100, 210) rises 200 over 100, so a = 2 and b = 10, and loading it reversed keeps the same
    // line.
    const struct {
        const char *id;
        mat_cont_struc rec;
        int reverse, orient;
        double a, b;
    } cases[] = {
        {"vertical", seg_rec(5, 0, 5, 100), 0, OR_VERTICAL, 0, 0},
        {"horizontal", seg_rec(0, 7, 100, 7), 0, OR_HORIZONTAL, 0, 0},
        {"diagonal", seg_rec(0, 10, 100, 210), 0, OR_DIAGONAL, 2, 10},
        {"diagonal reversed", seg_rec(0, 10, 100, 210), 1, OR_DIAGONAL, 2, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        g_cont g;
        // Each case starts from an empty contour and gives its edges back at the end.
        mat__cop_cont_init(&g);
        // The boundary value passed in is stored on both ends of the edge.
        ASSERT_EQ(mat__cop_rec_to_edge(&c.rec, &g, c.reverse, BV_NONE), E_OK);
        ASSERT_EQ(g.num, 1);
        const local_edge *e = mat__cop_edge(g.first);
        EXPECT_EQ(e->f.orient, c.orient);
        EXPECT_EQ(e->f.bv1, BV_NONE);
        EXPECT_EQ(e->f.bve, BV_NONE);
        // A reversed load starts the edge at the record's end point.
        const mat_point_struc &s = c.reverse ? c.rec.e.seg.pe : c.rec.e.seg.ps;
        EXPECT_EQ(e->ps.x, s.x);
        EXPECT_EQ(e->ps.y, s.y);
        if (c.orient == OR_DIAGONAL) {
            EXPECT_DOUBLE_EQ(e->cons.line.a, c.a);
            EXPECT_DOUBLE_EQ(e->cons.line.b, c.b);
        }
        // The contour's limits cover both ends whichever way the edge runs.
        EXPECT_EQ(g.x_min, std::min(c.rec.e.seg.ps.x, c.rec.e.seg.pe.x));
        EXPECT_EQ(g.y_max, std::max(c.rec.e.seg.ps.y, c.rec.e.seg.pe.y));
        mat__cop_cont_clear(&g);
    }
}

TEST(mat_cop_edges, curve_sweep_direction_and_reverse)
{
    const double pi = M_PI;
    // ang_s is the start's angle about the centre, and sweep is signed: positive
    // counter-clockwise, negative clockwise. (100, 0) to (0, 100) about the origin sweeps pi / 2
    // one way and -3 pi / 2 the other. The "across the cut" cases pass angle pi and the sweep runs
    // on past it. Reversing swaps the ends and the direction, and equal ends give a full turn of 2
    // pi rather than 0.
    const struct {
        const char *id;
        mat_cont_struc rec;
        int reverse;
        int cw;
        double ang_s, sweep;
    } cases[] = {
        {"ccw quarter", curve_rec(100, 0, 0, 100, 0, 0, false), 0, 0, 0, pi / 2},
        {"cw three quarters", curve_rec(100, 0, 0, 100, 0, 0, true), 0, 1, 0, -3 * pi / 2},
        {"ccw across the cut", curve_rec(0, 100, 100, 0, 0, 0, false), 0, 0, pi / 2, 3 * pi / 2},
        {"cw across the cut", curve_rec(0, -100, 0, 100, 0, 0, true), 0, 1, -pi / 2, -pi},
        {"reversed flips direction", curve_rec(100, 0, 0, 100, 0, 0, false), 1, 1, pi / 2, -pi / 2},
        {"full circle ccw", curve_rec(100, 0, 100, 0, 0, 0, false), 0, 0, 0, 2 * pi},
        {"full circle cw", curve_rec(100, 0, 100, 0, 0, 0, true), 0, 1, 0, -2 * pi},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        g_cont g;
        mat__cop_cont_init(&g);
        ASSERT_EQ(mat__cop_rec_to_edge(&c.rec, &g, c.reverse, BV_OUTSIDE), E_OK);
        ASSERT_EQ(g.num, 1);
        const local_edge *e = mat__cop_edge(g.first);
        EXPECT_EQ(e->type, MAT_CONT_TYPE_CURVE);
        EXPECT_EQ(e->cw, c.cw);
        // The radius is the start's distance from the centre, 100 in every case.
        EXPECT_NEAR(e->cons.curve.r, 100, 1e-9);
        EXPECT_NEAR(e->cons.curve.ang_s, c.ang_s, 1e-9);
        EXPECT_NEAR(e->cons.curve.sweep, c.sweep, 1e-9);
        mat__cop_cont_clear(&g);
    }
}

TEST(mat_cop_edges, degenerate_curves)
{
    g_cont g;
    mat__cop_cont_init(&g);
    mat_cont_struc point = curve_rec(5, 5, 5, 5, 5, 5, false);
    // Start, end and centre all at (5, 5) give a curve of no size. It is accepted, but no edge is
    // added.
    EXPECT_EQ(mat__cop_rec_to_edge(&point, &g, 0, BV_OUTSIDE), E_OK);
    EXPECT_EQ(g.num, 0);
    mat_cont_struc bad = curve_rec(5, 5, 50, 5, 5, 5, false);
    // Here the start sits on the centre while the end is 45 away. The record is refused and
    // nothing is added.
    EXPECT_EQ(mat__cop_rec_to_edge(&bad, &g, 0, BV_OUTSIDE), MAT_COP_STATUS_ARG);
    EXPECT_EQ(g.num, 0);
}

namespace
{

// w must already be packed with MAT_W_MAKE; op defaults to union.
cont_op line_op(int xs, int ys, int xe, int ye, int w, int op = CONT_OP_UNION)
{
    cont_op o = {};
    o.shape.type = MAT_SHAPE_LINE;
    o.shape.s.line.seg = {{xs, ys}, {xe, ye}};
    o.shape.s.line.w = w;
    o.op = (int16_t)op;
    return o;
}

/* An engine contour of its own, given back to the pool at the end. */
struct local_cont {
    // Edges are taken at construction and given back in the destructor, even when an ASSERT leaves
    // the test early.
    g_cont g;
    local_cont() { mat__cop_cont_init(&g); }
    ~local_cont() { mat__cop_cont_clear(&g); }
};

} // namespace

TEST(mat_cop_edges, nearly_axis_parallel_lines_snap)
{
    const int sq = MAT_CAP_SQUARE;
    const struct {
        const char *id;
        cont_op op;
        int uhp;
        double x_min, x_max; /* of the loaded outline; 0, 0: not snapped */
    } cases[] = {
        {"thin line snaps to x 1", line_op(0, 0, 3, 50000, MAT_W_MAKE(500, sq)), 0, -499, 501},
        {"ultra-high precision keeps it slanted", line_op(0, 0, 3, 50000, MAT_W_MAKE(500, sq)), 1, 0, 0},
        {"thin line snaps to y", line_op(0, 0, 50000, 300, MAT_W_MAKE(500, sq)), 0, -500, 50500},
        {"wide line, small ratio", line_op(0, 0, 200, 50000, MAT_W_MAKE(2500, sq)), 0, -2400, 2600},
        {"wide line, very long", line_op(0, 0, 2000, 3000000, MAT_W_MAKE(2500, sq)), 0, -1500, 3500},
        {"wide line, steep but not enough", line_op(0, 0, 300, 50000, MAT_W_MAKE(2500, sq)), 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The mode is global to the engine, so it is turned off straight after the load and does
        // not reach the later cases.
        mat__cop_ultra_hi_prec_set(c.uhp);
        local_cont l;
        ASSERT_EQ(mat__cop_shape_to_edges(&c.op.shape, &l.g, 0, 0, BV_OUTSIDE), E_OK);
        mat__cop_ultra_hi_prec_off();
        ASSERT_GT(l.g.num, 0);
        // Walks the list through next until a negative index, staying true only while no edge is
        // diagonal.
        bool axis = true; /* every edge vertical or horizontal */
        for (int n = l.g.first; n >= 0; n = mat__cop_edge(n)->next)
            axis = axis && mat__cop_edge(n)->f.orient != OR_DIAGONAL;
        // The 0, 0 pair marks a case expected to stay slanted.
        if (c.x_min == 0 && c.x_max == 0) {
            EXPECT_FALSE(axis);
        } else {
            // (0, 0) to (3, 50000) at width 500 loads as the vertical x = 1, with the outline from
            // -499 to 501. At 2500, a run of 200 becomes x = 100, spanning -2400 to 2600, but a
            // run of 300 stays slanted. In the horizontal case the square caps reach 500 beyond
            // each end, giving -500 to 50500.
            EXPECT_TRUE(axis);
            EXPECT_EQ(l.g.x_min, c.x_min);
            EXPECT_EQ(l.g.x_max, c.x_max);
        }
    }
}

TEST(mat_cop_edges, shapes_load_forward_or_reversed)
{
    // A polygon header for three edges and a zeroed limits record come first. Then come a segment
    // up the y axis, a clockwise quarter from (0, 100) to (100, 0) about the origin, and a segment
    // back along the x axis.
    mat_cont_struc recs[5] = {};
    C_SET_TYPE(&recs[0], MAT_CONT_TYPE_POLY);
    recs[0].e.poly.nedge = 3;
    recs[0].e.poly.flags = MAT_POLY_CHECKED | MAT_POLY_ISLAND;
    C_SET_TYPE(&recs[1], MAT_CONT_TYPE_LIM);
    recs[2] = seg_rec(0, 0, 0, 100);
    recs[3] = curve_rec(0, 100, 100, 0, 0, 0, true);
    recs[4] = seg_rec(100, 0, 0, 0);
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = recs;
    for (int reverse = 0; reverse <= 1; reverse++) {
        SCOPED_TRACE(reverse);
        local_cont l;
        // The value given is stamped on both ends of every edge.
        ASSERT_EQ(mat__cop_shape_to_edges(&s, &l.g, reverse, 0, BV_INSIDE), E_OK);
        ASSERT_EQ(l.g.num, 3);
        const local_edge *e0 = mat__cop_edge(l.g.first);
        const local_edge *e1 = mat__cop_edge(e0->next);
        EXPECT_EQ(e0->f.bv1, BV_INSIDE);
        EXPECT_EQ(e0->f.bve, BV_INSIDE);
        // Reversed, the polygon loads from its last edge backwards. The first edge runs (0, 0) to
        // (100, 0), and the curve then starts at (100, 0) and turns counter-clockwise.
        if (reverse) {
            EXPECT_EQ(e0->ps.x, 0);
            EXPECT_EQ(e0->pe.x, 100); /* the last segment, backwards */
            EXPECT_EQ(e1->type, MAT_CONT_TYPE_CURVE);
            EXPECT_EQ(e1->ps.x, 100);
            EXPECT_EQ(e1->cw, 0);
        } else {
            EXPECT_EQ(e0->pe.y, 100);
            EXPECT_EQ(e1->ps.y, 100);
            EXPECT_EQ(e1->cw, 1);
        }
    }
    const struct {
        const char *id;
        mat_shape_struc shape;
        int status, num;
    } others[] = {
        {"line of width 0", line_op(0, 0, 100, 0, MAT_W_MAKE(0, MAT_CAP_SQUARE)).shape, E_OK, 0},
        {"circle of radius 0", {MAT_SHAPE_CIRCLE, {}}, E_OK, 0},
        {"segment", {MAT_SHAPE_SEG, {}}, MAT_COP_STATUS_ARG, 0},
        {"polygon", {MAT_SHAPE_POLY, {}}, MAT_COP_STATUS_ARG, 0},
    };
    // A zero-width line and a zero-radius circle succeed with no edges, while bare segments and
    // polygons are refused without adding any.
    for (const auto &o : others) {
        SCOPED_TRACE(o.id);
        local_cont l;
        EXPECT_EQ(mat__cop_shape_to_edges(&o.shape, &l.g, 0, 0, BV_OUTSIDE), o.status);
        EXPECT_EQ(l.g.num, o.num);
    }
}

/* Lines that differ from the one before in one value only, and the first
 * again, each load the edges of its own outline: those of the polygon that
 * mat__cont_line_to_cont makes of it. */
TEST(mat_cop_edges, every_line_loads_its_own_outline)
{
    const int round = MAT_CAP_ROUND, sq = MAT_CAP_SQUARE;
    const struct {
        const char *id;
        int xs, ys, xe, ye, w;
    } lines[] = {
        {"first", 1000, 2000, 90000, 51000, MAT_W_MAKE(5080, round)},
        {"start x", 1001, 2000, 90000, 51000, MAT_W_MAKE(5080, round)},
        {"start y", 1001, 2001, 90000, 51000, MAT_W_MAKE(5080, round)},
        {"end x", 1001, 2001, 90001, 51000, MAT_W_MAKE(5080, round)},
        {"end y", 1001, 2001, 90001, 51001, MAT_W_MAKE(5080, round)},
        {"width", 1001, 2001, 90001, 51001, MAT_W_MAKE(5081, round)},
        {"square end", 1001, 2001, 90001, 51001, MAT_W_MAKE(5081, sq)},
        {"horizontal", -70000, 300, 70000, 300, MAT_W_MAKE(2540, round)},
        {"first again", 1000, 2000, 90000, 51000, MAT_W_MAKE(5080, round)},
    };
    for (const auto &t : lines) {
        SCOPED_TRACE(t.id);
        // The same line, loaded directly and through its mat__cont_line_to_cont outline, must give
        // matching edges, compared record by record.
        const cont_op op = line_op(t.xs, t.ys, t.xe, t.ye, t.w);
        local_cont got, want;
        ASSERT_EQ(mat__cop_shape_to_edges(&op.shape, &got.g, 0, 0, BV_OUTSIDE), E_OK);
        mat_cont_struc *outline = NULL;
        ASSERT_EQ(mat__cont_line_to_cont(&op.shape.s.line, &outline), E_OK);
        mat_shape_struc cs = {};
        cs.type = MAT_SHAPE_CONT;
        cs.s.cont = outline;
        ASSERT_EQ(mat__cop_shape_to_edges(&cs, &want.g, 0, 0, BV_OUTSIDE), E_OK);
        mat__cont_free(outline);
        // The counts are checked first, so the walk, which stops when either list ends, covers
        // every edge of both.
        ASSERT_EQ(got.g.num, want.g.num);
        for (int a = got.g.first, b = want.g.first; a >= 0 && b >= 0;
             a = mat__cop_edge(a)->next, b = mat__cop_edge(b)->next) {
            const local_edge *ea = mat__cop_edge(a), *eb = mat__cop_edge(b);
            EXPECT_EQ(ea->type, eb->type);
            EXPECT_EQ(ea->ps.x, eb->ps.x);
            EXPECT_EQ(ea->ps.y, eb->ps.y);
            EXPECT_EQ(ea->pe.x, eb->pe.x);
            EXPECT_EQ(ea->pe.y, eb->pe.y);
            // Centre and direction are compared only for curve edges.
            if (ea->type == MAT_CONT_TYPE_CURVE) {
                EXPECT_EQ(ea->pc.x, eb->pc.x);
                EXPECT_EQ(ea->pc.y, eb->pc.y);
                EXPECT_EQ(ea->cw, eb->cw);
            }
        }
    }
}

TEST(mat_cop_edges, ray_counts_the_upper_end_only)
{
    // The ray runs from p toward growing x, and an odd count of crossings means inside. (0, 0)
    // passes the lower end (100, 0) and is outside, while (0, 100) passes the upper end (200, 100)
    // and is inside. A horizontal edge along the ray adds nothing. At y 0 the upper half circle's
    // ends are lower ends and add nothing. The lower half circle's ends are upper ends there and
    // add two, so the point stays outside.
    const struct {
        const char *id;
        mat_cont_struc rec;
        mat_dpoint_struc p;
        int bv;
        mat_dpoint_struc proj;
    } cases[] = {
        {"through the lower end", seg_rec(100, 0, 200, 100), {0, 0}, BV_OUTSIDE, {}},
        {"through the upper end", seg_rec(100, 0, 200, 100), {0, 100}, BV_INSIDE, {}},
        {"across the middle", seg_rec(100, 0, 200, 100), {0, 50}, BV_INSIDE, {}},
        {"right of it", seg_rec(100, 0, 200, 100), {300, 50}, BV_OUTSIDE, {}},
        {"on the diagonal", seg_rec(100, 0, 200, 100), {150, 50}, BV_BOUNDARY, {150, 50}},
        {"at its start", seg_rec(100, 0, 200, 100), {100, 0}, BV_BOUNDARY, {100, 0}},
        {"on a vertical", seg_rec(100, 0, 100, 100), {100, 40}, BV_BOUNDARY, {100, 40}},
        {"vertical, upper end", seg_rec(100, 0, 100, 100), {0, 100}, BV_INSIDE, {}},
        {"along a horizontal", seg_rec(100, 50, 200, 50), {0, 50}, BV_OUTSIDE, {}},
        {"on a horizontal", seg_rec(100, 50, 200, 50), {120, 50}, BV_BOUNDARY, {120, 50}},
        /* upper half circle of radius 1000, counter-clockwise */
        {"arc crossed twice", curve_rec(1000, 0, -1000, 0, 0, 0, false), {-2000, 500}, BV_OUTSIDE, {}},
        {"arc crossed once", curve_rec(1000, 0, -1000, 0, 0, 0, false), {0, 500}, BV_INSIDE, {}},
        {"arc touched at its top", curve_rec(1000, 0, -1000, 0, 0, 0, false), {-2000, 1000}, BV_OUTSIDE, {}},
        {"through both lower ends", curve_rec(1000, 0, -1000, 0, 0, 0, false), {-2000, 0}, BV_OUTSIDE, {}},
        {"on the arc", curve_rec(1000, 0, -1000, 0, 0, 0, false), {0, 1000}, BV_BOUNDARY, {0, 1000}},
        /* lower half circle, clockwise from (1000, 0) */
        {"lower arc, upper ends", curve_rec(1000, 0, -1000, 0, 0, 0, true), {-2000, 0}, BV_OUTSIDE, {}},
        {"lower arc crossed once", curve_rec(1000, 0, -1000, 0, 0, 0, true), {500, -300}, BV_INSIDE, {}},
        {"full circle inside", curve_rec(1000, 0, 1000, 0, 0, 0, true), {0, 0}, BV_INSIDE, {}},
        {"full circle through its start", curve_rec(1000, 0, 1000, 0, 0, 0, true), {-1500, 0}, BV_OUTSIDE, {}},
        {"full circle outside", curve_rec(1000, 0, 1000, 0, 0, 0, true), {1500, 0}, BV_OUTSIDE, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        local_cont l;
        ASSERT_EQ(mat__cop_rec_to_edge(&c.rec, &l.g, 0, BV_OUTSIDE), E_OK);
        int bv = -1;
        // NULL asks for the boundary value alone.
        ASSERT_EQ(mat__cop_point_bv(&c.p, &l.g, &bv, NULL), E_OK);
        EXPECT_EQ(bv, c.bv);
        if (c.bv == BV_BOUNDARY) {
            // Starts at (-1, -1) so an unwritten projection shows up; for these boundary points
            // the projection is the point itself.
            mat_dpoint_struc proj = {-1, -1};
            ASSERT_EQ(mat__cop_point_bv(&c.p, &l.g, &bv, &proj), E_OK);
            EXPECT_NEAR(proj.x, c.proj.x, 1e-9);
            EXPECT_NEAR(proj.y, c.proj.y, 1e-9);
        }
    }
}

TEST(mat_cop_edges, point_in_square_with_and_without_index)
{
    for (int indexed = 0; indexed <= 1; indexed++) {
        SCOPED_TRACE(indexed);
        local_cont l;
        if (indexed) {
            // The index is built with these settings and kept in index_id. The same points must
            // get the same answers with and without it.
            const gen_2d_param_struc param = {30, 30, 10000, 30};
            ASSERT_EQ(gen__2d_create(NULL, 0, &param, &l.g.index_id), E_OK);
        }
        // The first corner repeats at the end so that i + 1 reaches it for the closing side.
        const int sq[5][2] = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {0, 0}};
        for (int i = 0; i < 4; i++)
            ASSERT_EQ(mat__cop_seg_edge(&l.g, sq[i][0], sq[i][1], sq[i + 1][0], sq[i + 1][1], BV_OUTSIDE, NULL), E_OK);
        const struct {
            mat_dpoint_struc p;
            int bv;
        } pts[] = {{{500, 500}, BV_INSIDE}, {{1500, 500}, BV_OUTSIDE},          {{-10, 500}, BV_OUTSIDE},
                   {{500, 0}, BV_BOUNDARY}, {{1000, 999.9999995}, BV_BOUNDARY}, {{-100, 1000}, BV_OUTSIDE},
                   {{-100, 0}, BV_OUTSIDE}, {{500, 1000.1}, BV_OUTSIDE}};
        // (1000, 999.9999995) lies on the right side just below its top corner, so it is boundary,
        // while (500, 1000.1), 0.1 above the top, is outside. Rays from (-100, 1000) and (-100, 0)
        // run along the top and bottom sides and stay outside.
        for (const auto &p : pts) {
            SCOPED_TRACE(testing::Message() << p.p.x << " " << p.p.y);
            int bv = -1;
            ASSERT_EQ(mat__cop_point_bv(&p.p, &l.g, &bv, NULL), E_OK);
            EXPECT_EQ(bv, p.bv);
        }
        // The edges are cleared while the index still exists. index_id is then set to -1 before
        // the destructor clears the now empty contour again.
        if (indexed) {
            mat__cop_cont_clear(&l.g);
            gen__2d_free_p(&l.g.index_id);
            l.g.index_id = -1;
        }
    }
}

TEST(mat_cop_edges, moving_a_point_moves_every_end_there)
{
    local_cont l;
    ASSERT_EQ(mat__cop_seg_edge(&l.g, 0, 0, 100, 0, BV_OUTSIDE, NULL), E_OK);
    ASSERT_EQ(mat__cop_seg_edge(&l.g, 100, 0, 100, 100, BV_OUTSIDE, NULL), E_OK);
    // Starts 0.0000001 from (100, 0), so it is not an exact match.
    ASSERT_EQ(mat__cop_seg_edge(&l.g, 100.0000001, 0, 200, 0, BV_OUTSIDE, NULL), E_OK);
    mat_dpoint_struc from = {100, 0}, to = {100.5, 0.25};
    // Moving (100, 0) to (100.5, 0.25) changes the end of the first edge and the start of the
    // second, and both become diagonal.
    ASSERT_EQ(mat__cop_move_point(&from, &to, &l.g, 0), E_OK);
    const local_edge *a = mat__cop_edge(l.g.first), *b = mat__cop_edge(a->next), *c = mat__cop_edge(b->next);
    EXPECT_EQ(a->pe.x, 100.5);
    EXPECT_EQ(a->pe.y, 0.25);
    EXPECT_EQ(a->f.orient, OR_DIAGONAL); /* its values follow the move */
    EXPECT_EQ(b->ps.x, 100.5);
    EXPECT_EQ(b->f.orient, OR_DIAGONAL);
    EXPECT_EQ(c->ps.x, 100.0000001); /* only exact matches move */
    // A null point is refused.
    EXPECT_EQ(mat__cop_move_point(NULL, &to, &l.g, 0), MAT_COP_STATUS_ARG);
}

TEST(mat_cop_edges, boundary_values_list_the_edges_near_the_other_contour)
{
    local_cont big, small;
    const int sq[5][2] = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {0, 0}};
    for (int i = 0; i < 4; i++) {
        mat__cop_seg_edge(&big.g, sq[i][0], sq[i][1], sq[i + 1][0], sq[i + 1][1], BV_NONE, NULL);
        /* a square (500, 500)-(1500, 1500): one corner inside the big square */
        mat__cop_seg_edge(&small.g, sq[i][0] + 500, sq[i][1] + 500, sq[i + 1][0] + 500, sq[i + 1][1] + 500, BV_NONE,
                          NULL);
    }
    // Each edge of the small square gets bv1 for its start and bv2 for its end against the big
    // square. The side from (500, 500) up to (500, 1500) starts inside and ends outside, and the
    // last side, back to (500, 500), is the reverse. The two far sides are outside throughout.
    ASSERT_EQ(mat__cop_cont_bv(&small.g, &big.g, 2), E_OK);
    const struct {
        int bv1, bv2;
    } want[4] = {{BV_INSIDE, BV_OUTSIDE}, {BV_OUTSIDE, BV_OUTSIDE}, {BV_OUTSIDE, BV_OUTSIDE}, {BV_OUTSIDE, BV_INSIDE}};
    int k = 0;
    for (int n = small.g.first; n >= 0; n = mat__cop_edge(n)->next, k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(mat__cop_edge(n)->f.bv1, want[k].bv1);
        EXPECT_EQ(mat__cop_edge(n)->f.bv2, want[k].bv2);
    }
    EXPECT_EQ(small.g.num_cand, 0); /* every edge has an end outside */
    local_cont inner;
    for (int i = 0; i < 4; i++)
        mat__cop_seg_edge(&inner.g, sq[i][0] / 10 + 200, sq[i][1] / 10 + 200, sq[i + 1][0] / 10 + 200,
                          sq[i + 1][1] / 10 + 200, BV_NONE, NULL);
    // The square from (200, 200) to (300, 300) lies wholly inside, so all four of its edges count
    // in num_cand.
    ASSERT_EQ(mat__cop_cont_bv(&inner.g, &big.g, 2), E_OK);
    EXPECT_EQ(inner.g.num_cand, 4);
    for (int n = inner.g.first; n >= 0; n = mat__cop_edge(n)->next)
        EXPECT_EQ(mat__cop_edge(n)->f.bv2, BV_INSIDE);
}

TEST(mat_cop_edges, rounding_snaps_radii_and_drops_points)
{
    const struct {
        const char *id;
        double r; /* wanted radius of the arc through (+-a, 0) */
        int a;
        double r_after;
    } cases[] = {
        {"1016.000005 becomes 1016", 1016.000005, 1016, 1016},
        {"1017.000005 stays", 1017.000005, 1017, 1017.000005},
        {"1016.0000005 stays", 1016.0000005, 1016, 1016.0000005},
    };
    // Works on the engine's contour 0, so it is cleared before each case and at the end.
    g_cont *g_c1 = mat__cop_engine_cont(0);
    ASSERT_EQ(mat__cop_engine_init(), E_OK);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(mat__cop_cont_clear(g_c1), E_OK);
        /* centre below the x axis so that the radius through (a, 0) is r */
        double yc = -std::sqrt(c.r * c.r - (double)c.a * c.a);
        int n;
        // A chord from (-a, 0) to (a, 0), closed by the arc built by hand below.
        ASSERT_EQ(mat__cop_seg_edge(g_c1, -c.a, 0, c.a, 0, BV_INSIDE, &n), E_OK);
        int m;
        ASSERT_EQ(mat__cop_edge_alloc(&m, mat__cop_edges_control()), E_OK);
        local_edge *e = mat__cop_edge(m);
        e->type = MAT_CONT_TYPE_CURVE;
        e->ps = {(double)c.a, 0};
        e->pe = {(double)-c.a, 0};
        e->pc = {0, yc};
        e->cw = 0;
        e->cons.curve.r = c.r;
        mat__cop_curve_angles(e);
        e->x_min = -c.a;
        e->x_max = c.a;
        e->y_min = 0;
        // The arc's highest point is its top, r + yc above the axis.
        e->y_max = c.r + yc;
        ASSERT_EQ(mat__cop_edge_append(g_c1, e, m, 0, mat__cop_edges_control()), E_OK);
        /* a sliver that rounds to one point */
        ASSERT_EQ(mat__cop_seg_edge(g_c1, 0.2, 0.1, 0.3, 0.4, BV_INSIDE, NULL), E_OK);
        ASSERT_EQ(mat__cop_round_cont(1, CONT_OP_INTERSECT), E_OK);
        EXPECT_EQ(g_c1->num, 2);
        // Only 1016.000005 is set to the whole number 1016; 1017.000005 and 1016.0000005 keep
        // their values.
        EXPECT_NEAR(mat__cop_edge(m)->cons.curve.r, c.r_after, 1e-9);
        EXPECT_EQ(mat__cop_edge(m)->f.bv1, BV_OUTSIDE);
        EXPECT_EQ(g_c1->x_min, -c.a);
    }
    mat__cop_cont_clear(g_c1);
}

/* A circle cut at a point a little off it, as a crossing worked out with
 * another edge lies: both pieces keep the circle's centre and radius, so the
 * angle of the cut found again from the height of a ray differs from the one
 * the pieces end at. A ray through the cut must still cross the circle's left
 * side exactly once. */
TEST(mat_cop_edges, ray_through_a_cut_off_the_circle_counts_once)
{
    // At height h the circle of radius 5080 has x about -2731.7 on its left side, since 5080
    // squared minus 4283 squared is 7,462,311.
    const double r = 5080, h = -4283;
    const struct {
        const char *id;
        double dx, dy; /* the cut's distance from the circle */
    } cuts[] = {{"on the circle", 0, 0}, {"outside", -0.031, 0}, {"inside", 0.031, 0}, {"above", 0, 0.012},
                {"below and outside", -0.02, -0.009}};
    for (const auto &c : cuts) {
        for (int cw = 0; cw <= 1; cw++) {
            SCOPED_TRACE(testing::Message() << c.id << (cw ? " clockwise" : " counter-clockwise"));
            local_cont l;
            /* two half circles; the left one runs through (-r, 0) */
            mat_cont_struc halves[2] = {curve_rec(0, -5080, 0, 5080, 0, 0, cw == 0),
                                        curve_rec(0, 5080, 0, -5080, 0, 0, cw == 0)};
            for (const auto &rec : halves)
                ASSERT_EQ(mat__cop_rec_to_edge(&rec, &l.g, 0, BV_OUTSIDE), E_OK);
            int left = -1;
            // Only the left half reaches below x -1; the right half's least x is 0.
            for (int n = l.g.first; n >= 0; n = mat__cop_edge(n)->next)
                if (mat__cop_edge(n)->x_min < -1)
                    left = n;
            ASSERT_GE(left, 0);
            mat_dpoint_struc v = {-std::sqrt(r * r - h * h) + c.dx, h + c.dy};
            // Splits the left half at v, which lies off the circle by (dx, dy) in every case but
            // the first.
            ASSERT_EQ(mat__cop_split_edge(&l.g, left, &v, COP_ANGLE_COMPUTE, mat__cop_edges_control(), NULL, NULL),
                      E_OK);
            const struct {
                double x;
                int bv;
            } pts[] = {{v.x - 1000, BV_OUTSIDE}, {v.x + 1000, BV_INSIDE}, {-v.x + 1000, BV_OUTSIDE}};
            for (const auto &p : pts) {
                SCOPED_TRACE(p.x);
                mat_dpoint_struc q = {p.x, v.y};
                int bv = -1;
                ASSERT_EQ(mat__cop_point_bv(&q, &l.g, &bv, NULL), E_OK);
                EXPECT_EQ(bv, p.bv);
            }
        }
    }
}
