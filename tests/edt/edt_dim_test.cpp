/* Where the pieces of a dimension lie: the reference points of its
 * features, the dimension line and its extension ends with the box placed
 * or not, and the angle part's vertex, arc and direction. */
#include "edt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// U is the box coordinate that marks a dimension box as unplaced. Several tests below pass it in
// and expect the layout to choose a position and write it back through the box pointers. Case 1 of
// the distance test expects the midpoint (2500, 5000).
const int U = EDT_DIM_UNPLACED;

// Builds a zero-initialised feature of line type from its start and end points. Fields the helper
// does not set stay zero, so no stray attributes reach the layout calls.
dml_f_struc line(int xs, int ys, int xe, int ye)
{
    dml_f_struc f{};
    F_SET_TYPE(&f, DML_F_TYPE_LINE);
    f.f.line = {xs, ys, xe, ye};
    return f;
}

// Builds a zero-initialised pad feature at (x, y), the single-point counterpart of line().
dml_f_struc pad(int x, int y)
{
    dml_f_struc f{};
    F_SET_TYPE(&f, DML_F_TYPE_PAD);
    f.f.pad = {x, y};
    return f;
}

struct pt {
    int x, y;
};

// All three cases start the line at (1000, 0). An end 9 off in x (1009) comes back snapped to x
// 1000. An end 10 off stays at 1010. An end 9 off in y snaps to y 0. The tolerance is therefore
// strictly under 10 units.
TEST(edt_dim_layout, a_whole_line_within_10_units_of_vertical_is_vertical)
{
    struct {
        const char *id;
        int xe, ye;
        pt q;
    } cases[] = {
        {"9 off in x", 1009, 50000, {1000, 50000}},
        {"10 off in x", 1010, 50000, {1010, 50000}},
        {"9 off in y", 60000, 9, {60000, 0}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc f = line(1000, 0, c.xe, c.ye);
        // Every output starts at -1, so an output the call never writes cannot pass for the
        // expected 0 of single or for a coordinate.
        int x = -1, y = -1, x2 = -1, y2 = -1, single = -1;
        // DML_REL_MODE_ALL asks for the whole line. single must come back 0, the first point stays
        // at the line's start (1000), and only the second point is snapped.
        ASSERT_EQ(edt__dim_ref_point(0, &f, DML_REL_MODE_ALL, &x, &y, &x2, &y2, &single), E_OK);
        EXPECT_EQ(single, 0);
        EXPECT_EQ(x, 1000);
        EXPECT_EQ(x2, c.q.x);
        EXPECT_EQ(y2, c.q.y);
    }
}

/* Two parallel vertical lines 5000 apart, 10000 long; the dimension line
 * runs between their midpoints at y 5000. */
struct dist_case {
    const char *id;
    // 0, 1 or 2, the whole, horizontal and vertical outlines, as the case ids below name them.
    int outline;
    pt box;
    pt p1, p2, s, e; /* the line's ends and the extension ends */
};

TEST(edt_dim_layout, the_box_moves_the_line_only_in_outline_all)
{
    // In outline 0 a placed box moves the dimension line to the box's y. With the box at 5100,
    // both ends and the extension ends go to 5100. With the box at 11000, beyond the lines' ends,
    // the dimension line follows to 11000 but the extension ends stop at the lines' end, 10000. In
    // outlines 1 and 2 the line stays at the midpoints' y 5000 whatever the box.
    const dist_case cases[] = {
        {"unplaced: box to the midpoint", 0, {U, U}, {0, 5000}, {5000, 5000}, {0, 5000}, {5000, 5000}},
        {"all, 100 beside", 0, {2500, 5100}, {0, 5100}, {5000, 5100}, {0, 5100}, {5000, 5100}},
        {"all, beyond the ends", 0, {2500, 11000}, {0, 11000}, {5000, 11000}, {0, 10000}, {5000, 10000}},
        {"horizontal", 1, {2500, 5100}, {0, 5000}, {5000, 5000}, {0, 5000}, {5000, 5000}},
        {"vertical", 2, {2500, 11000}, {0, 5000}, {5000, 5000}, {0, 5000}, {5000, 5000}},
    };
    const dml_f_struc src = line(0, 0, 0, 10000), dst = line(5000, 0, 5000, 10000);
    for (const dist_case &c : cases) {
        SCOPED_TRACE(c.id);
        grp_prm prm{};
        prm.outline_mode = c.outline;
        // The box is passed by pointer because the call may write it. It fills in an unplaced box
        // and must leave a placed one as given.
        int bx = c.box.x, by = c.box.y;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0, xs = 0, ys = 0, xe = 0, ye = 0;
        // The 5000, 0 stand where the test below passes its 300, 400 offsets; here they equal the
        // two lines' spacing in x.
        ASSERT_EQ(edt__dim_dist_layout(0, -1, &src, &dst, 0, 0, 5000, 0, 0, &bx, &by, &prm, &x1, &y1, &x2, &y2, &xs,
                                       &ys, &xe, &ye, nullptr, nullptr, nullptr),
                  E_OK);
        EXPECT_EQ(x1, c.p1.x);
        EXPECT_EQ(y1, c.p1.y);
        EXPECT_EQ(x2, c.p2.x);
        EXPECT_EQ(y2, c.p2.y);
        EXPECT_EQ(xs, c.s.x);
        EXPECT_EQ(ys, c.s.y);
        EXPECT_EQ(xe, c.e.x);
        EXPECT_EQ(ye, c.e.y);
        // An unplaced box is written back as the midpoint of the dimension line, (2500, 5000).
        if (c.box.x == U) {
            EXPECT_EQ(bx, 2500);
            EXPECT_EQ(by, 5000);
        } else {
            EXPECT_EQ(bx, c.box.x) << "a placed box stays";
            EXPECT_EQ(by, c.box.y);
        }
    }
}

TEST(edt_dim_layout, single_points_and_offsets_make_the_line)
{
    // The pad at (1000, 2000) is a single point. The horizontal line at y 9000 is used whole, so
    // the offset alone decides where its end of the dimension lies.
    const dml_f_struc p = pad(1000, 2000), l = line(0, 9000, 20000, 9000);
    struct {
        const char *id;
        const dml_f_struc *s, *d;
        pt p1, p2;
    } cases[] = {
        {"two points", &p, &p, {1000, 2000}, {1000, 2000}},
        {"point to a whole line: the offset from the point", &p, &l, {1000, 2000}, {1300, 2400}},
        {"whole line to a point: the offset back from the point", &l, &p, {700, 1600}, {1000, 2000}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        grp_prm prm{};
        int bx = U, by = U, x1 = 0, y1 = 0, x2 = 0, y2 = 0, xs = 0, ys = 0, xe = 0, ye = 0;
        // The offsets are 300, 400. From the point to the line, the second end is (1000 + 300,
        // 2000 + 400) = (1300, 2400). From the line to the point, the first end is (1000 - 300,
        // 2000 - 400) = (700, 1600). Between two points both ends are the pad and the offset is
        // not applied.
        ASSERT_EQ(edt__dim_dist_layout(0, -1, c.s, c.d, 0, 0, 300, 400, 0, &bx, &by, &prm, &x1, &y1, &x2, &y2, &xs, &ys,
                                       &xe, &ye, nullptr, nullptr, nullptr),
                  E_OK);
        EXPECT_EQ(x1, c.p1.x);
        EXPECT_EQ(y1, c.p1.y);
        EXPECT_EQ(x2, c.p2.x);
        EXPECT_EQ(y2, c.p2.y);
    }
}

TEST(edt_dim_layout, perpendicular_feet)
{
    struct {
        const char *id;
        int x1, y1, x2, y2;
        pt foot;
    } cases[] = {
        {"horizontal", 0, 100, 1000, 100, {500, 100}},
        {"vertical", 100, 0, 100, 1000, {100, 700}},
        {"degenerate counts as vertical", 100, 0, 100, 0, {100, 700}},
        {"diagonal", 0, 0, 1000, 1000, {600, 600}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        int x = 0, y = 0;
        // The foot of (500, 700) is (500, 100) on the horizontal line y 100 and (100, 700) on the
        // vertical line x 100. A zero-length line gives the same foot as the vertical one. On the
        // diagonal y = x the foot is ((500 + 700) / 2, same) = (600, 600).
        ASSERT_EQ(edt__dim_perp_foot(500, 700, c.x1, c.y1, c.x2, c.y2, &x, &y), E_OK);
        EXPECT_EQ(x, c.foot.x);
        EXPECT_EQ(y, c.foot.y);
    }
}

TEST(edt_dim_layout, angle_parts)
{
    // The vertex is the pad at the origin and the line runs along +x, so with the box 1000 away
    // the arc has radius 1000.
    const dml_f_struc p = pad(0, 0), l = line(0, 0, 50000, 0);
    struct {
        const char *id;
        const dml_f_struc *s, *d;
        int smode;
        double angle;
        int linetype;
        pt box;
        int legal;
        pt start, end;
        int cw;
    } cases[] = {
        {"90 horz, box to the right: 0 to -90 clockwise", &p, &l, 0, 90, 0, {1000, 0}, 1, {1000, 0}, {0, -1000}, 1},
        {"-90: 0 to 90 counter-clockwise", &p, &l, 0, -90, 0, {1000, 0}, 1, {1000, 0}, {0, 1000}, 0},
        {"vert, box below: from 270", &p, &l, 0, 90, 1, {0, -1000}, 1, {0, -1000}, {-1000, 0}, 1},
        {"a pad destination", &p, &p, 0, 90, 0, {1000, 0}, 0, {0, 0}, {0, 0}, 0},
        {"a whole-line source", &l, &l, 0, 90, 0, {1000, 0}, 0, {0, 0}, {0, 0}, 0},
        {"angle 0", &p, &l, 0, 0, 0, {1000, 0}, 0, {0, 0}, {0, 0}, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        grp_prm prm{};
        // cw and legal start at -1, so every case, including those expecting 0, proves that the
        // call wrote them.
        int ax = c.box.x, ay = c.box.y, xc = -1, yc = -1, x1 = 0, y1 = 0, xs = 0, ys = 0, xe = 0, ye = 0, cw = -1,
            legal = -1;
        ASSERT_EQ(edt__dim_ang_layout(0, c.s, c.d, c.smode, 0, 0, 0, c.angle, &ax, &ay, &prm, c.linetype, &xc, &yc, &x1,
                                      &y1, &xs, &ys, &xe, &ye, &cw, &legal),
                  E_OK);
        // The vertex (0, 0) is reported even for an illegal part: a pad destination, a whole-line
        // source, or angle 0.
        EXPECT_EQ(legal, c.legal);
        EXPECT_EQ(xc, 0);
        EXPECT_EQ(yc, 0);
        // An illegal part has no meaningful arc, so only legal and the vertex are checked for it.
        if (!c.legal)
            continue;
        EXPECT_EQ(xs, c.start.x);
        EXPECT_EQ(ys, c.start.y);
        // The arc's end comes from turning the start through the angle, so it may be a unit off by
        // rounding. The start, taken from the box, must match exactly.
        EXPECT_NEAR(xe, c.end.x, 1);
        EXPECT_NEAR(ye, c.end.y, 1);
        EXPECT_EQ(cw, c.cw);
        /* the reference line reaches 0.01 inch beyond the arc */
        EXPECT_NEAR(std::hypot(x1, y1), 1000 + 101600, 1);
    }
}

TEST(edt_dim_layout, an_unplaced_angle_box_goes_0_2_inch_above_the_vertex)
{
    const dml_f_struc p = pad(1000, 2000), l = line(0, 0, 50000, 0);
    for (double angle : {0.0, 45.0}) {
        SCOPED_TRACE(angle);
        grp_prm prm{};
        int ax = U, ay = U, xc = 0, yc = 0, x1 = 0, y1 = 0, xs = 0, ys = 0, xe = 0, ye = 0, cw = 0, legal = 0;
        // The offset (500, 600) moves the vertex from the pad at (1000, 2000) to (1500, 2600). The
        // unplaced box goes straight above it by 2032000 (0.2 inch). This holds both for angle 0,
        // which is illegal, and for 45.
        ASSERT_EQ(edt__dim_ang_layout(0, &p, &l, 0, 0, 500, 600, angle, &ax, &ay, &prm, 0, &xc, &yc, &x1, &y1, &xs, &ys,
                                      &xe, &ye, &cw, &legal),
                  E_OK);
        EXPECT_EQ(xc, 1500);
        EXPECT_EQ(yc, 2600);
        EXPECT_EQ(ax, 1500);
        EXPECT_EQ(ay, 2600 + 2032000);
    }
}

TEST(edt_dim_layout, bad_pointers_and_features_are_refused)
{
    const dml_f_struc p = pad(0, 0);
    dml_f_struc surface{};
    F_SET_TYPE(&surface, DML_F_TYPE_SURFACE);
    grp_prm prm{};
    int v = 0, bx = U, by = U;
    // Stderr is captured so the refusals' messages are kept out of the run. It is also captured so
    // that the null-prm refusal can be shown to name its check.
    testing::internal::CaptureStderr();
    // A null destination, a null prm, a surface feature and a mode of 3 are each refused with
    // EDT_DIM_STATUS_ARG rather than E_OK.
    EXPECT_EQ(edt__dim_dist_layout(0, -1, &p, nullptr, 0, 0, 0, 0, 0, &bx, &by, &prm, &v, &v, &v, &v, &v, &v, &v, &v,
                                   nullptr, nullptr, nullptr),
              EDT_DIM_STATUS_ARG);
    EXPECT_EQ(edt__dim_dist_layout(0, -1, &p, &p, 0, 0, 0, 0, 0, &bx, &by, nullptr, &v, &v, &v, &v, &v, &v, &v, &v,
                                   nullptr, nullptr, nullptr),
              EDT_DIM_STATUS_ARG);
    EXPECT_EQ(edt__dim_ref_point(0, &surface, 0, &v, &v, &v, &v, &v), EDT_DIM_STATUS_ARG);
    EXPECT_EQ(edt__dim_ref_point(0, &p, 3, &v, &v, &v, &v, &v), EDT_DIM_STATUS_ARG);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(L_PTR(prm))"), std::string::npos) << err;
}

TEST(edt_dim_box, the_register_refuses_a_box_that_overlaps_on_both_axes)
{
    dim_box_list list{};
    struct {
        const char *id;
        dim_box b;
        int overlap;
    } cases[] = {
        {"first", {0, 100, 0, 100}, 0},         {"touching corner", {100, 200, 100, 200}, 1},
        {"beside in x", {101, 200, 0, 100}, 0}, {"containing one", {-10, 300, -10, 300}, 1},
        {"above both", {0, 300, 301, 400}, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        int overlap = -1;
        ASSERT_EQ(edt__dim_box_reserve(c.b.xmin, c.b.xmax, c.b.ymin, c.b.ymax, &list, &overlap), E_OK);
        EXPECT_EQ(overlap, c.overlap);
    }
    EXPECT_EQ(list.num, 3);
    // The register starts with room for 20 boxes.
    EXPECT_EQ(list.alloc, 20);
    for (int i = 0; i < 20; i++) {
        int overlap = 0;
        // These are 20 boxes 10 units wide, 1000 apart at y 5000, away from all earlier ones, so
        // each is added. The 23 boxes outgrow 20, and the room goes from 20 to 60.
        ASSERT_EQ(edt__dim_box_reserve(1000 * (i + 1), 1000 * (i + 1) + 10, 5000, 5010, &list, &overlap), E_OK);
    }
    EXPECT_EQ(list.alloc, 60) << "grows by twice its room";
    // Freeing the register also sets its box pointer back to null.
    edt__dim_box_list_free(&list);
    EXPECT_EQ(list.box, nullptr);

    // The fields are in the order x_min, y_min, x_max, y_max, as the result shows. a and b share
    // (50, 60) to (100, 100). c starts at x 101, past a's x_max of 100, so it does not overlap a.
    mat_limits_struc a{0, 0, 100, 100}, b{50, 60, 200, 200}, c{101, 0, 200, 10}, out{};
    int overlap = -1;
    ASSERT_EQ(edt__dim_box_and(&a, &b, &out, &overlap), E_OK);
    EXPECT_EQ(overlap, 1);
    EXPECT_EQ(out.x_min, 50);
    EXPECT_EQ(out.y_min, 60);
    EXPECT_EQ(out.x_max, 100);
    EXPECT_EQ(out.y_max, 100);
    ASSERT_EQ(edt__dim_box_and(&a, &c, &out, &overlap), E_OK);
    EXPECT_EQ(overlap, 0);
}

} // namespace
