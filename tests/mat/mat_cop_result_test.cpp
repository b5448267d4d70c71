/* Tests of the contour engine's result stage: the order of critical points and
 * the repair of odd junctions, and which traced polygons make the result. */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mat_cop_fixture.h"
#include "mat_scratch_tmp.h"

using namespace cop_fixture;

namespace {

// Fixture on the shared engine: add_all feeds every edge of c1 into the critical-point and
// critical-edge controls, and arc appends one curve record to c1.
class mat_cop_result : public engine
{
protected:
    /* Adds every edge of c1 as critical points and edge. */
    void add_all()
    {
        // Walks c1's edge list from first along next until a negative index; a failed ASSERT here
        // returns only from add_all, not from the calling test.
        for (int n = c1->first; n >= 0; n = mat__cop_edge(n)->next)
            ASSERT_EQ(mat__cop_cp_add_edge(mat__cop_edge(n), n, mat__cop_cp_control(), mat__cop_ce_control()), E_OK);
    }
    void arc(double xs, double ys, double xe, double ye, int xc, int yc, bool cw)
    {
        mat_cont_struc rec;
        // Zeroing first leaves every record field not set below at zero before the record is
        // converted.
        std::memset(&rec, 0, sizeof rec);
        C_SET_TYPE(&rec, MAT_CONT_TYPE_CURVE);
        // The casts truncate toward zero, so only whole start and end coordinates reach the record
        // unchanged.
        rec.e.curve.ps = {(int)xs, (int)ys};
        rec.e.curve.pe = {(int)xe, (int)ye};
        rec.e.curve.pc = {xc, yc};
        rec.e.curve.flags = cw ? MAT_CURVE_CW : 0u;
        ASSERT_EQ(mat__cop_rec_to_edge(&rec, c1, 0, BV_OUTSIDE), E_OK);
    }
};

} // namespace

// Edges run (0,5) to (1000,1000) and back to (8e-7,5), then (5e-7,3) to (2000,3) and back, so the
// two ends near x 0 and y 5 differ by only 8e-7.
TEST_F(mat_cop_result, points_sort_and_an_odd_junction_takes_its_partner)
{
    ASSERT_EQ(mat__cop_seg_edge(c1, 0, 5, 1000, 1000, BV_OUTSIDE, NULL), E_OK);
    ASSERT_EQ(mat__cop_seg_edge(c1, 1000, 1000, 8e-7, 5, BV_OUTSIDE, NULL), E_OK);
    ASSERT_EQ(mat__cop_seg_edge(c1, 5e-7, 3, 2000, 3, BV_OUTSIDE, NULL), E_OK);
    ASSERT_EQ(mat__cop_seg_edge(c1, 2000, 3, 5e-7, 3, BV_OUTSIDE, NULL), E_OK);
    add_all();
    // The third field is the direction and the last the class flags; with x compared first, a, b
    // and c come out in that order.
    crit_point a = {0, 5, 0, 0, 0}, b = {5e-7, 3, 0, 0, 0}, c = {8e-7, 5, 0, 0, 0};
    EXPECT_LT(mat__cop_cp_cmp(&a, &b), 0);
    EXPECT_LT(mat__cop_cp_cmp(&b, &c), 0);
    // A plain order by x would put c third, yet the sort puts it second beside a: the odd end at
    // (8e-7,5) is joined with its partner at (0,5).
    ASSERT_EQ(mat__cop_cp_sort(), E_OK);
    cp_control_struc *cpc = mat__cop_cp_control();
    // Four edges with two ends each give 8 points.
    ASSERT_EQ(*cpc->num, 8);
    const crit_point *p = *cpc->array;
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[1].x, 8e-7);
    EXPECT_EQ(p[2].x, 5e-7);
    EXPECT_EQ(CP_NT(&p[0]), 2);
    EXPECT_EQ(CP_NT(&p[1]), 2);
    /* The critical edges follow the moved point. */
    for (int i = 0; i < *cpc->num; i++) {
        int other = -1;
        // The other end must be a distinct point that carries the same edge number, so the edge
        // links still hold after the point moved.
        ASSERT_EQ(mat__cop_cp_other_end(i, &other, cpc, mat__cop_ce_control()), E_OK);
        EXPECT_EQ(p[other].nedge, p[i].nedge);
        EXPECT_NE(other, i);
    }
}

TEST_F(mat_cop_result, an_odd_junction_without_partner_fails_the_sort)
{
    // An open L from (0,0) through (1000,1000): both free ends stand alone with no nearby partner,
    // so the sort reports an argument error.
    ASSERT_EQ(mat__cop_seg_edge(c1, 0, 0, 1000, 0, BV_OUTSIDE, NULL), E_OK);
    ASSERT_EQ(mat__cop_seg_edge(c1, 1000, 0, 1000, 1000, BV_OUTSIDE, NULL), E_OK);
    add_all();
    EXPECT_EQ(mat__cop_cp_sort(), MAT_COP_STATUS_ARG);
}

TEST_F(mat_cop_result, point_order_by_turn_key_and_class)
{
    /* At one place: the key is the direction turned half round, 0 counting as 12
     * except for class 2; then class decides. */
    struct {
        const char *id;
        crit_point a, b;
        int expect;
    } cases[] = {
        {"x_first", {0, 9, 0, 0, 0}, {1, 0, 0, 0, 0}, -1},
        {"y_next", {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, -1},
        {"key", {0, 0, 9, 0, 0}, {0, 0, 3, 0, 0}, -1}, /* keys 3 and 9 */
        {"key_zero_is_12", {0, 0, 6, 0, 0}, {0, 0, 7, 0, 0}, 1},
        {"key_zero_class_2", {0, 0, 6, 0, CP_CURVE}, {0, 0, 7, 0, 0}, -1},
        {"class", {0, 0, 3, 0, CP_CURVE | CP_CW}, {0, 0, 3, 0, CP_CURVE}, -1}, /* class 0 before 2 */
        {"equal", {0, 0, 3, 0, 0}, {0, 0, 3, 0, 0}, 0},
    };
    // Directions 9 and 3 turn to keys 3 and 9, so a sorts first; 6 turns to key 0, counted as 12,
    // which is above key 1 from 7, so a sorts last, except with CP_CURVE, where key 0 stays
    // lowest.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(mat__cop_cp_cmp(&c.a, &c.b), c.expect);
    }
}

TEST_F(mat_cop_result, traced_polygons_kept_or_dropped)
{
    struct {
        const char *id;
        int kind; /* 0 rectangle w x 1000, 1 two segments there and back, 2 circle of two arcs */
        double w;
        int polygons;
    } cases[] = {
        {"width_50_dropped", 0, 50, 0},
        {"width_51_kept", 0, 51, 1},
        {"there_and_back_dropped", 1, 1000, 0},
        {"circle_of_two_arcs_kept", 2, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case calls SetUp again so it starts on a fresh engine and empty contours.
        SetUp();
        // Widths 50 and 51 bracket the width at which a thin rectangle stops being dropped; the
        // there-and-back pair encloses no area.
        if (c.kind == 0) {
            load(c1, rect(0, 0, c.w, 1000));
        } else if (c.kind == 1) {
            load(c1, {{0, 0}, {c.w, 1000}});
        } else {
            // Two clockwise half circles about (1000,1000) with radius 500 close one circle of
            // area π·500² ≈ 785398, checked to 1e3 because the arcs are flattened.
            arc(500, 1000, 1500, 1000, 1000, 1000, true);
            arc(1500, 1000, 500, 1000, 1000, 1000, true);
        }
        add_all();
        mat_cont_struc *res = NULL;
        ASSERT_EQ(mat__cop_result(&res, NULL), E_OK);
        ASSERT_NE(res, nullptr);
        summary s = summarize(res);
        // Islands plus holes counts every polygon that survived into the result.
        EXPECT_EQ(s.islands + s.holes, c.polygons);
        if (c.kind == 2) {
            EXPECT_EQ(s.islands, 1);
            EXPECT_NEAR(s.area, M_PI * 500 * 500, 1e3);
        }
        mat__cont_free(res);
    }
}

TEST_F(mat_cop_result, odd_junction_points_are_kept_when_asked)
{
    mat_scratch_tmp scratch; /* for the dumps the debug switch writes */
    /* The debug switch decides the retry-debug flag; "1" also writes the dump. */
    struct {
        const char *id;
        const char *err_debug; /* NULL: unset */
        int retry_debug;
        bool dump;
    } cases[] = {{"unset", NULL, 0, false}, {"one", "1", 1, true}, {"other", "2", 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        SetUp();
        ASSERT_EQ(mat__cop_seg_edge(c1, 0, 0, 1000, 0, BV_OUTSIDE, NULL), E_OK);
        ASSERT_EQ(mat__cop_seg_edge(c1, 1000, 0, 1000, 1000, BV_OUTSIDE, NULL), E_OK);
        add_all();
        if (c.err_debug)
            setenv("MAT_COP_ERR_DEBUG", c.err_debug, 1);
        else
            unsetenv("MAT_COP_ERR_DEBUG");
        // Retry debug starts at the opposite of the expected value, so the check after the sort
        // shows the switch changed it: "unset" starts at 1 and must end at 0.
        mat__cop_retry_debug_set(1 - c.retry_debug);
        // A changed dump name after the sort shows that a dump file was written.
        const std::string before = mat__cop_dump_name();
        ASSERT_EQ(mat__cop_keep_cp_set(1), E_OK);
        EXPECT_EQ(mat__cop_cp_sort(), MAT_COP_STATUS_ARG);
        unsetenv("MAT_COP_ERR_DEBUG");
        const cop_kept_struc *kept = mat__cop_kept();
        ASSERT_EQ(kept->num, 2); /* the two free ends; the corner is a pair */
        EXPECT_EQ(kept->ops[0].shape.type, MAT_SHAPE_POINT);
        // Kept points are stored as point shapes with op 1; the first is the free end (0,0) and
        // the second the free end (1000,1000).
        EXPECT_EQ(kept->ops[0].op, 1);
        EXPECT_EQ(kept->ops[0].shape.s.point.x, 0);
        EXPECT_EQ(kept->ops[1].shape.s.point.y, 1000);
        EXPECT_EQ(mat__cop_retry_debug_get(), c.retry_debug);
        const std::string after = mat__cop_dump_name();
        EXPECT_EQ(after != before, c.dump);
        // Only a dump that was actually written is removed.
        if (after != before)
            std::remove(after.c_str());
        // Keeping and retry debug are switched off again so later cases and tests start from the
        // default.
        ASSERT_EQ(mat__cop_keep_cp_set(0), E_OK);
        mat__cop_retry_debug_set(0);
    }
}

TEST_F(mat_cop_result, an_arc_between_equal_rounded_ends_is_dropped)
{
    /* A square whose corner (1000, 1000) is cut by a quarter arc of radius r:
     * with r 0.4 both ends round to the corner and the arc goes. */
    struct {
        const char *id;
        double r;
        int edges;
    } cases[] = {{"radius_0.4_dropped", 0.4, 4}, {"radius_100_kept", 100, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        SetUp();
        // For r 0.4, k is 999.6, and both arc ends (999.6,1000) and (1000,999.6) round to the
        // corner (1000,1000).
        const double k = 1000 - c.r;
        ASSERT_EQ(mat__cop_seg_edge(c1, 0, 0, 0, 1000, BV_OUTSIDE, NULL), E_OK);
        ASSERT_EQ(mat__cop_seg_edge(c1, 0, 1000, k, 1000, BV_OUTSIDE, NULL), E_OK);
        int n = -1;
        // n receives the new edge's index, so the plain segment can be turned into a clockwise
        // quarter arc about (k,k).
        ASSERT_EQ(mat__cop_seg_edge(c1, k, 1000, 1000, k, BV_OUTSIDE, &n), E_OK);
        local_edge *e = mat__cop_edge(n);
        e->type = MAT_CONT_TYPE_CURVE;
        e->pc = {k, k};
        e->cw = 1;
        e->cons.curve.r = c.r;
        // Called only after type, centre, direction and radius are set, so it works from those
        // fields.
        mat__cop_curve_angles(e);
        ASSERT_EQ(mat__cop_seg_edge(c1, 1000, k, 1000, 0, BV_OUTSIDE, NULL), E_OK);
        ASSERT_EQ(mat__cop_seg_edge(c1, 1000, 0, 0, 0, BV_OUTSIDE, NULL), E_OK);
        add_all();
        mat_cont_struc *res = NULL;
        ASSERT_EQ(mat__cop_result(&res, NULL), E_OK);
        summary s = summarize(res);
        EXPECT_EQ(s.islands, 1);
        // Left, top, arc, right and bottom make 5 edges; without the arc there are 4.
        EXPECT_EQ(s.edges, c.edges);
        mat__cont_free(res);
    }
}

TEST_F(mat_cop_result, a_junction_without_a_way_on_fails_the_trace_and_keeps_its_edges)
{
    load(c1, rect(0, 0, 1000, 1000));
    add_all();
    ASSERT_EQ(mat__cop_cp_sort(), E_OK);
    cp_control_struc *cpc = mat__cop_cp_control();
    crit_point *p = *cpc->array;
    int start = -1;
    for (int i = 0; i < *cpc->num; i++) {
        if (p[i].x == 0 && p[i].y == 0 && (p[i].flags & CP_START))
            start = i;
        // Zeroing this junction's count leaves the walk no way on at the top right corner.
        if (p[i].x == 1000 && p[i].y == 1000 && (p[i].flags & CP_START))
            CP_SET_NT(&p[i], 0); /* the way down the right side is taken */
    }
    ASSERT_GE(start, 0);
    mat_cont_struc *res = NULL;
    ASSERT_EQ(mat__cont_alloc(20, &res, __FILE__, __LINE__), E_OK);
    // Retry debug is on only around the trace and is switched off right after it.
    mat__cop_retry_debug_set(1);
    int num_edges = 0;
    cop_setup setup;
    ASSERT_EQ(mat__cop_setup_init(&setup), E_OK);
    EXPECT_EQ(mat__cop_trace_poly(start, &res, &num_edges, &setup), MAT_COP_STATUS_ARG);
    mat__cop_retry_debug_set(0);
    const cop_state_struc *st = mat__cop_state();
    EXPECT_EQ(st->fail_poly_num, 2); /* up the left side and along the top */
    // The failure is on the top side, which ends at the blocked corner (1000,1000).
    EXPECT_EQ(st->fail_x1, 0);
    EXPECT_EQ(st->fail_y1, 1000);
    EXPECT_EQ(st->fail_x2, 1000);
    EXPECT_EQ(st->fail_y2, 1000);
    EXPECT_EQ(C_HDR_NREC(res), 2); /* nothing appended */
    mat__cont_free(res);
}
