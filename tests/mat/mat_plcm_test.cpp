/* Pin fit: a 16-pin four-row and an 8-pin two-row component laid onto their
 * pads moved by a known transform among distractors, mirrored, with a pad
 * missing; pad choice, reservation and use; moves, pin weights, the two-pin
 * fit with its pitch search; the quality terms, the refinement's undo and the
 * side alignment. */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mat.h"
#include "mat_log_capture.h"

namespace {

using plcm_shapes = std::vector<mat_shape_struc>;

// Builds an axis-parallel rectangle from its centre: the lower-left corner is the centre less half
// of each side, so rect_c(0, 0, 20000, 20000) has its corner at (-10000, -10000). An odd side
// loses one unit to the integer halving.
mat_shape_struc rect_c(int cx, int cy, int w, int h)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_RECT;
    s.s.rect.pll = {cx - w / 2, cy - h / 2};
    s.s.rect.w = w;
    s.s.rect.h = h;
    return s;
}

// Zero-filled first, as in rect_c, so no field of the shape is left undefined before the circle's
// centre and radius are set.
mat_shape_struc plcm_circle(int cx, int cy, int r)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle.pc = {cx, cy};
    s.s.circle.r = r;
    return s;
}

/* Body, then four pins on each side (top, right, bottom, left), centred on
 * the origin: every quarter turn seats it, and the hint angle decides. */
plcm_shapes sixteen_pins()
{
    // Shape 0 is the 500000-square body. Pins follow from index 1: top 1–4, right 5–8, bottom
    // 9–12, left 13–16, each row 304800 from the centre. The fit cases drop index 6, and the side
    // alignment test picks its rows by these indices.
    const int sx = 0, sy = 0;
    plcm_shapes s = {rect_c(sx, sy, 500000, 500000)};
    const int pos[4] = {-152400, -50800, 50800, 152400};
    for (int p : pos)
        s.push_back(rect_c(sx + p, sy + 304800, 25400, 76200));
    for (int p : pos)
        s.push_back(rect_c(sx + 304800, sy + p, 76200, 25400));
    for (int p : pos)
        s.push_back(rect_c(sx + p, sy - 304800, 25400, 76200));
    for (int p : pos)
        s.push_back(rect_c(sx - 304800, sy + p, 76200, 25400));
    return s;
}

plcm_shapes eight_pins()
{
    // The body comes first again. Pins 1–4 form the row at y = 150000 and pins 5–8 the row at y =
    // -150000, both at x = -150000, -50000, 50000 and 150000. So the fit case that drops index 3
    // removes the third pin of the upper row.
    plcm_shapes s = {rect_c(0, 0, 300000, 240000)};
    for (int i = 0; i < 4; i++)
        s.push_back(rect_c(-150000 + 100000 * i, 150000, 20000, 60000));
    for (int i = 0; i < 4; i++)
        s.push_back(rect_c(-150000 + 100000 * i, -150000, 20000, 60000));
    return s;
}

// Angle 1 is the turn that the fit tests pair with a hint of 90 degrees; a hint of 270 counts as
// half a turn away from it. The offset moves everything to (1016000, -508000).
mat_trans_struc make_t(int mirror)
{
    mat_trans_struc t = {};
    t.angle = 1;
    t.mirror = mirror;
    t.offset = {1016000, -508000};
    return t;
}

/* The pins (not the body) carried by t, then 40 round distractors. */
plcm_shapes workspace(const plcm_shapes &comp, const mat_trans_struc &t, int drop = -1)
{
    plcm_shapes w;
    for (size_t i = 1; i < comp.size(); i++) {
        // drop is a shape index of comp, so -1 skips no pin, while 6 leaves the second right-side
        // pin of sixteen_pins without a pad.
        if ((int)i == drop)
            continue;
        mat_shape_struc s = comp[i];
        EXPECT_EQ(mat__trans_shape(&s, &t), 0);
        w.push_back(s);
    }
    // The 8 by 5 grid of distractors starts 900000 above the offset and spans 1600000 to either
    // side of it. That is beyond the pins, which lie within about 350000 of the offset. Radii grow
    // by 2000 per row, from 30000 to 38000.
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 5; j++)
            w.push_back(plcm_circle(t.offset.x - 1600000 + 400000 * i, t.offset.y + 900000 + 350000 * j,
                               30000 + 2000 * j));
    return w;
}

// Compares two transforms by where they send three fixed points rather than field by field, so two
// differently stored transforms with the same effect match. tol bounds each coordinate's
// difference separately, and 0 demands exact agreement.
bool same_mapping(const mat_trans_struc &a, const mat_trans_struc &b, int tol)
{
    const mat_point_struc pts[3] = {{0, 0}, {300000, 100000}, {-200000, 250000}};
    for (mat_point_struc p : pts) {
        mat_point_struc pa = p, pb = p;
        mat__trans_point(&pa, &a);
        mat__trans_point(&pb, &b);
        if (std::abs(pa.x - pb.x) > tol || std::abs(pa.y - pb.y) > tol)
            return false;
    }
    return true;
}

struct plcm_session {
    // Each test case gets the module's state from init and gives it back through free, so nothing
    // carries over between cases in a loop.
    plcm_session() { EXPECT_EQ(mat__plcm_init(), 0); }
    ~plcm_session() { EXPECT_EQ(mat__plcm_free(), 0); }
};

struct resp_holder {
    // Starts as ok 0, best MAXINT and an empty array, the same values the fit test expects the
    // module's own response to hold after handing a result over. The destructor frees the array,
    // so the caller owns it once the fit returns.
    mat_plcm_resp_struc r = {0, MAXINT, {NULL, 0, 0}};
    ~resp_holder()
    {
        if (r.r.arr != NULL)
            GEN_FREE(r.r.arr);
    }
    // Linear search for the first entry whose transform maps like t within tol; -1 when none does.
    int find(const mat_trans_struc &t, int tol) const
    {
        for (int i = 0; i < r.r.num; i++)
            if (same_mapping(r.r.arr[i].trans, t, tol))
                return i;
        return -1;
    }
};

// One fit scenario; expect chooses which of the four checks in the switch below applies.
struct fit_case {
    const char *id;
    bool sixteen;
    int mirror;
    int hint_dx;  /* hint point off T's offset */
    int drop;     /* shape index of a pin whose pad is missing, -1 none */
    // Handed to the fit as hints.misses; the only cases that set it to 1 are two that also drop a
    // pad.
    int misses;
    int expect;   /* 0 T first at 10000, 1 T first below 10000, 2 nothing at T, 3 T at 10000 */
};

TEST(mat_plcm, fit_finds_the_transform_of_the_pads)
{
    // Read the cases in pairs. A hint point 50800 off lowers the score below 10000 but keeps the
    // transform within 2. A missing pad hides T entirely unless one miss is allowed, and with the
    // miss T comes back at the full 10000.
    const fit_case cases[] = {
        {"16 exact", true, 0, 0, -1, 0, 0},       {"8 exact", false, 0, 0, -1, 0, 0},
        {"16 hint off", true, 0, 50800, -1, 0, 1}, {"8 hint off", false, 0, 50800, -1, 0, 1},
        {"16 mirrored", true, 1, 0, -1, 0, 0},    {"8 mirrored", false, 1, 0, -1, 0, 0},
        {"16 pad gone", true, 0, 0, 6, 0, 2},     {"8 pad gone", false, 0, 0, 3, 0, 2},
        {"16 pad gone, a miss", true, 0, 0, 6, 1, 3}, {"8 pad gone, a miss", false, 0, 0, 3, 1, 3},
    };
    for (const fit_case &c : cases) {
        SCOPED_TRACE(c.id);
        plcm_session session;
        plcm_shapes comp = c.sixteen ? sixteen_pins() : eight_pins();
        mat_trans_struc t = make_t(c.mirror);
        plcm_shapes pads = workspace(comp, t, c.drop);
        ASSERT_EQ(mat__plcm_set_pads(pads.data(), (int)pads.size(), NULL), 0);
        // Snapshot of the per-pad marks right after set_pads; the loop at the end demands that the
        // fit left every mark as it found it.
        std::vector<int> marks_before(mat__plcm_data()->wspc.shapes_id,
                                      mat__plcm_data()->wspc.shapes_id + pads.size());
        mat_plcm_hints_struc hints = {};
        hints.misses = c.misses;
        resp_holder resp;
        // The hint point is T's offset moved hint_dx in x, the hint angle is 90 degrees and the
        // mirror flag is the case's own. So for expect 0 the first answer must be T exactly, at
        // quality 10000.
        ASSERT_EQ(mat__plcm_fit(comp.data(), (int)comp.size(), NULL, t.offset.x + c.hint_dx, t.offset.y, 90.0,
                                c.mirror, &hints, &resp.r),
                  0);
        switch (c.expect) {
        case 0:
            ASSERT_GT(resp.r.r.num, 0);
            EXPECT_TRUE(same_mapping(resp.r.r.arr[0].trans, t, 0));
            EXPECT_EQ(resp.r.r.arr[0].quality, 10000);
            EXPECT_EQ(resp.r.r.arr[0].trans.mirror, c.mirror);
            break;
        case 1:
            ASSERT_GT(resp.r.r.num, 0);
            EXPECT_TRUE(same_mapping(resp.r.r.arr[0].trans, t, 2));
            EXPECT_LT(resp.r.r.arr[0].quality, 10000);
            break;
        case 2:
            // With a pad gone and no misses allowed, no answer may even come within 2 of T.
            EXPECT_EQ(resp.find(t, 2), -1);
            break;
        case 3: {
            // Here T need not come first; it must only be present with tol 0 and the full quality.
            int k = resp.find(t, 0);
            ASSERT_GE(k, 0);
            EXPECT_EQ(resp.r.r.arr[k].quality, 10000);
            break;
        }
        }
        /* The response was handed over; the workspace is as it was. */
        EXPECT_EQ(mat__plcm_data()->resp.r.num, 0);
        EXPECT_EQ(mat__plcm_data()->resp.r.arr, nullptr);
        EXPECT_EQ(mat__plcm_data()->resp.best, MAXINT);
        for (size_t i = 0; i < pads.size(); i++)
            EXPECT_EQ(mat__plcm_data()->wspc.shapes_id[i], marks_before[i]);
    }
}

TEST(mat_plcm, quality_percent)
{
    // 10000 gives 100 percent and 9999 also gives 100, so the conversion does not truncate. A
    // value far below zero is held at 0.
    EXPECT_EQ(mat__plcm_quality_percent(10000), 100);
    EXPECT_EQ(mat__plcm_quality_percent(-2147483647), 0);
    EXPECT_EQ(mat__plcm_quality_percent(9999), 100);
}

TEST(mat_plcm, pads_with_an_empty_box_are_never_chosen)
{
    plcm_session session;
    mat_cont_struc *empty = NULL;
    // A contour allocated with room for two edges and given none.
    ASSERT_EQ(mat__cont_alloc(2, &empty, __FILE__, __LINE__), 0);
    mat_shape_struc e = {};
    e.type = MAT_SHAPE_CONT;
    e.s.cont = empty;
    // The circle pad is 5000000 from the pin at the origin. Neither it nor the empty contour may
    // be chosen, so the answer is found 0 and pad -1.
    plcm_shapes pads = {e, plcm_circle(5000000, 0, 10000)};
    ASSERT_EQ(mat__plcm_set_pads(pads.data(), 2, NULL), 0);
    mat_shape_struc pin = rect_c(0, 0, 20000, 20000);
    int pad, found;
    double ex;
    mat__plcm_data()->any_type = 1;
    ASSERT_EQ(mat__plcm_pin_pad(0, 0, &pin, 0, &pad, &found, &ex), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(pad, -1);
    mat__cont_free(empty);
}

TEST(mat_plcm, reservation_and_use_of_pads)
{
    plcm_session session;
    plcm_shapes pads = {rect_c(0, 0, 20000, 20000), rect_c(40000, 0, 20000, 20000), rect_c(2000000, 0, 20000, 20000)};
    ASSERT_EQ(mat__plcm_set_pads(pads.data(), 3, NULL), 0);
    mat_plcm_wrkspc_struc *w = &mat__plcm_data()->wspc;

    /* One shape over two pads reserves nothing. */
    mat_shape_struc wide = rect_c(20000, 0, 80000, 10000);
    // The wide rectangle runs from -20000 to 60000 in x, so it covers both pad 0 (-10000..10000)
    // and pad 1 (30000..50000), and both marks stay 0.
    EXPECT_EQ(mat__plcm_reserve_pads(&wide, 1, 4), 0);
    EXPECT_EQ(w->shapes_id[0], 0);
    EXPECT_EQ(w->shapes_id[1], 0);

    /* Two components claim the far pad: it is shared. */
    plcm_shapes part = {rect_c(2000000, 0, 40000, 40000), rect_c(2000000, 0, 10000, 10000)};
    // A 40000 body and a 10000 pin are both centred on pad 2. Reserving with a last argument of 0
    // marks the pad 1, and repeating that leaves it at 1. The call with 1 turns the mark into -1.
    EXPECT_EQ(mat__plcm_reserve_pads(part.data(), 2, 0), 0);
    EXPECT_EQ(w->shapes_id[2], 1);
    EXPECT_EQ(mat__plcm_reserve_pads(part.data(), 2, 0), 0);
    EXPECT_EQ(w->shapes_id[2], 1);
    EXPECT_EQ(mat__plcm_reserve_pads(part.data(), 2, 1), 0);
    EXPECT_EQ(w->shapes_id[2], -1);

    int pad, found;
    double ex;
    mat_shape_struc pin = rect_c(2000000, 0, 10000, 10000);
    mat__plcm_data()->any_type = 1;
    // The first use of the shared pad clears its mark to 0, and pin_pad still returns pad 2. After
    // a second use pin_pad finds nothing there, so a shared pad survives one use and the second
    // takes it.
    EXPECT_EQ(mat__plcm_use_pads(part.data(), 2, NULL, NULL), 0);
    EXPECT_EQ(w->shapes_id[2], 0);
    ASSERT_EQ(mat__plcm_pin_pad(0, 0, &pin, 0, &pad, &found, &ex), 0);
    EXPECT_EQ(pad, 2);
    EXPECT_EQ(mat__plcm_use_pads(part.data(), 2, NULL, NULL), 0);
    ASSERT_EQ(mat__plcm_pin_pad(0, 0, &pin, 0, &pad, &found, &ex), 0);
    EXPECT_EQ(found, 0);
}

TEST(mat_plcm, moves_of_quarter_free_and_full_turns)
{
    struct {
        const char *id;
        double angle;
        int quarter; /* the pending turn: 0..3, or -1 free */
    } cases[] = {{"90", 90.0, 1}, {"45", 45.0, -1}, {"360", 360.0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        plcm_session session;
        // The body comes first, then pins at (100000, 0) and (-100000, 0). So pins.arr[1] below is
        // the second pin, 200000 from the first.
        plcm_shapes part = {rect_c(0, 0, 400000, 400000), plcm_circle(100000, 0, 10000), plcm_circle(-100000, 0, 10000)};
        mat_plcm_cand_struc *cand = &mat__plcm_data()->cand;
        ASSERT_EQ(mat__plcm_cand_build(cand, part.data(), 3, NULL), 0);
        ASSERT_EQ(mat__plcm_cand_move(cand, 0, 0, c.angle, 0), 0);
        EXPECT_EQ(cand->pending.angle, c.quarter);
        // The move only sets pending; apply carries it into the pins before the centre is read.
        ASSERT_EQ(mat__plcm_cand_apply(cand), 0);
        mat_point_struc p;
        ASSERT_EQ(mat__trans_shape_center(&cand->pins.arr[1], &p), 0);
        /* The turn is about the first pin (100000, 0), clockwise. */
        double a = c.angle * 3.14159265358979323846 / 180.0;
        // The second pin starts 200000 left of the pivot. At 90 degrees it lands at (100000,
        // 200000), at 45 at about (-41421, 141421), and at 360 back at (-100000, 0).
        EXPECT_NEAR(p.x, 100000 - 200000 * std::cos(a), 1);
        EXPECT_NEAR(p.y, 200000 * std::sin(a), 1);
    }
}

TEST(mat_plcm, pin_weights)
{
    struct {
        const char *id;
        plcm_shapes pins;
        double w[3];
    } cases[] = {
        {"three on a line", {plcm_circle(0, 0, 1000), plcm_circle(200000, 0, 1000), plcm_circle(400000, 0, 1000)}, {0, 0, 0}},
        {"two and one off", {plcm_circle(0, 0, 1000), plcm_circle(400000, 0, 1000), plcm_circle(200000, 200000, 1000)}, {1, 1, 2}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        plcm_session session;
        // A 10 by 10 body is put first so that c.pins start at index 1, like every other part
        // here.
        plcm_shapes part = {rect_c(0, 0, 10, 10)};
        part.insert(part.end(), c.pins.begin(), c.pins.end());
        mat_plcm_cand_struc *cand = &mat__plcm_data()->cand;
        ASSERT_EQ(mat__plcm_cand_build(cand, part.data(), (int)part.size(), NULL), 0);
        ASSERT_EQ(mat__plcm_pin_weights(cand), 0);
        for (int i = 0; i < 3; i++)
            EXPECT_DOUBLE_EQ(mat__plcm_data()->pins_w[i], c.w[i]) << i;
    }
}

TEST(mat_plcm, one_shape_leaves_the_response)
{
    plcm_session session;
    plcm_shapes pads = {plcm_circle(0, 0, 1000)};
    ASSERT_EQ(mat__plcm_set_pads(pads.data(), 1, NULL), 0);
    mat_plcm_hints_struc hints = {};
    // Marker values: both calls return 0 with only one shape, and ok 7, best 8 and r.num 9 then
    // show that neither call wrote the response.
    mat_plcm_resp_struc resp = {7, 8, {NULL, 9, 10}};
    EXPECT_EQ(mat__plcm_fit(pads.data(), 1, NULL, 0, 0, 0, 0, &hints, &resp), 0);
    EXPECT_EQ(mat__plcm_fit_pattern(pads.data(), 1, 0, 0, 0, &resp), 0);
    EXPECT_EQ(resp.ok, 7);
    EXPECT_EQ(resp.best, 8);
    EXPECT_EQ(resp.r.num, 9);
}

/* A centre pad with four pads 200000 around it: a two-pin part turned about
 * its first pin seats four ways on the centre pad. */
TEST(mat_plcm, hint_angle_only_tries_one_rotation_per_pad)
{
    // counts[0] is the number of answers with every rotation tried, and counts[1] the number with
    // angle_only set.
    size_t counts[2];
    for (int only = 0; only < 2; only++) {
        SCOPED_TRACE(only);
        plcm_session session;
        plcm_shapes pads = {plcm_circle(0, 0, 20000), plcm_circle(200000, 0, 20000), plcm_circle(-200000, 0, 20000),
                       plcm_circle(0, 200000, 20000), plcm_circle(0, -200000, 20000)};
        ASSERT_EQ(mat__plcm_set_pads(pads.data(), 5, NULL), 0);
        // The pins are 200000 apart, the same distance as each outer pad from the centre pad. So
        // with the first pin on the centre pad, the second reaches an outer pad at each quarter
        // turn.
        plcm_shapes part = {rect_c(0, 0, 800000, 800000), plcm_circle(0, 0, 10000), plcm_circle(200000, 0, 10000)};
        mat_plcm_hints_struc hints = {};
        hints.angle_only = (unsigned char)only;
        resp_holder resp;
        // The hint is at (50000, 50000) with angle 0. With angle_only set there are at most five
        // answers, one for each pad, and fewer than with every turn tried.
        ASSERT_EQ(mat__plcm_fit(part.data(), 3, NULL, 50000, 50000, 0, 0, &hints, &resp.r), 0);
        counts[only] = (size_t)resp.r.r.num;
        if (only) {
            EXPECT_LE(resp.r.r.num, 5);
        }
    }
    EXPECT_GT(counts[0], counts[1]);
}

TEST(mat_plcm, pin_takes_the_pad_it_lies_inside)
{
    struct {
        const char *id;
        plcm_shapes pads;
        int expect;
    } cases[] = {
        {"touching, then inside", {rect_c(15000, 0, 20000, 20000), rect_c(0, 0, 40000, 40000)}, 1},
        {"inside, then touching", {rect_c(0, 0, 40000, 40000), rect_c(15000, 0, 20000, 20000)}, 0},
        {"two inside", {rect_c(0, 0, 40000, 40000), rect_c(1000, 0, 40000, 40000)}, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        plcm_session session;
        ASSERT_EQ(mat__plcm_set_pads(c.pads.data(), 2, NULL), 0);
        mat_shape_struc pin = rect_c(0, 0, 20000, 20000);
        int pad, found;
        // ex starts at -1, so the expected 0 shows that pin_pad wrote it.
        double ex = -1;
        ASSERT_EQ(mat__plcm_pin_pad(0, 0, &pin, 1, &pad, &found, &ex), 0);
        EXPECT_EQ(pad, c.expect);
        EXPECT_EQ(ex, 0.0);
    }
}

TEST(mat_plcm, two_pin_shortcut)
{
    struct {
        const char *id;
        mat_point_struc p2;
        int pitch;
    } cases[] = {{"slanted", {300000, 400000}, 500000}, {"level", {-700000, 0}, 700000}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        plcm_session session;
        // The only pad is 5000000 away, so the pads cannot supply the pitch; it matches the hint
        // pins instead.
        plcm_shapes pads = {plcm_circle(5000000, 0, 1000)};
        ASSERT_EQ(mat__plcm_set_pads(pads.data(), 1, NULL), 0);
        plcm_shapes part = {rect_c(0, 0, 10, 10), plcm_circle(-50000, 0, 10000), plcm_circle(50000, 0, 10000)};
        plcm_shapes hint_shapes = {rect_c(0, 0, 10, 10), plcm_circle(0, 0, 10000), plcm_circle(c.p2.x, c.p2.y, 10000)};
        mat_plcm_hints_struc hints = {};
        hints.shortcut = 1;
        hints.shapes = hint_shapes.data();
        hints.num_shapes = 3;
        resp_holder resp;
        int pitch = 0;
        // The three figures after the hints are 100000, 10000 and 200000. With the shortcut the
        // reported pitch still equals the hint pins' distance.
        ASSERT_EQ(mat__plcm_fit_two_pins(part.data(), 3, NULL, 0, 0, 0, 0, &hints, 100000, 10000, 200000, &resp.r,
                                         &pitch),
                  0);
        ASSERT_EQ(resp.r.r.num, 1);
        EXPECT_EQ(resp.r.r.arr[0].quality, 10000);
        EXPECT_EQ(pitch, c.pitch);
    }
}

TEST(mat_plcm, two_pin_pitch_search)
{
    plcm_session session;
    // The pads stand 2032000 apart, centre to centre, while the part's pins start 100000 apart.
    plcm_shapes pads = {plcm_circle(-1016000, 0, 100000), plcm_circle(1016000, 0, 100000)};
    ASSERT_EQ(mat__plcm_set_pads(pads.data(), 2, NULL), 0);
    plcm_shapes part = {rect_c(0, 0, 10, 10), plcm_circle(-50000, 0, 50000), plcm_circle(50000, 0, 50000)};
    mat_plcm_hints_struc hints = {};
    resp_holder resp;
    int pitch = 0;
    // Searched with the figures 1016000, 101600 and 3048000, the accepted pitch is the pads'
    // spacing, 2032000, with a full-quality seat.
    ASSERT_EQ(mat__plcm_fit_two_pins(part.data(), 3, NULL, 0, 0, 0, 0, &hints, 1016000, 101600, 3048000, &resp.r,
                                     &pitch),
              0);
    EXPECT_EQ(pitch, 2032000);
    ASSERT_GT(resp.r.r.num, 0);
    EXPECT_EQ(resp.r.r.arr[0].quality, 10000);
    /* The caller's pins stand at the accepted pitch. */
    EXPECT_EQ(part[2].s.circle.pc.x - part[1].s.circle.pc.x, 2032000);

    resp_holder bad;
    // With the figures 3000000, 101600 and 1000000, the call is expected to return the status
    // 279000 rather than 0.
    EXPECT_EQ(mat__plcm_fit_two_pins(part.data(), 3, NULL, 0, 0, 0, 0, &hints, 3000000, 101600, 1000000, &bad.r,
                                     &pitch),
              279000);
}

/* 180 degrees from the hint angle costs 18 points. */
TEST(mat_plcm, half_turn_from_the_hint_angle)
{
    plcm_session session;
    plcm_shapes comp = sixteen_pins();
    mat_trans_struc t = make_t(0);
    plcm_shapes pads = workspace(comp, t);
    ASSERT_EQ(mat__plcm_set_pads(pads.data(), (int)pads.size(), NULL), 0);
    mat_plcm_hints_struc hints = {};
    resp_holder resp;
    // The pads are the same as in the exact fit case and only the hint angle differs, so the loss
    // of 18 comes from the angle alone.
    ASSERT_EQ(mat__plcm_fit(comp.data(), (int)comp.size(), NULL, t.offset.x, t.offset.y, 270.0, 0, &hints, &resp.r),
              0);
    int k = resp.find(t, 0);
    ASSERT_GE(k, 0);
    EXPECT_EQ(resp.r.r.arr[k].quality, 10000 - 18);
}

/* Five pins, one on a pad 4000 narrower than itself and centred on it: the
 * refinement does not move, and the mean misplacement term applies:
 * sqrt(2 * 2000^2) / 5 * 100 = 56568. */
TEST(mat_plcm, one_poorly_seated_pin_of_five)
{
    plcm_session session;
    plcm_shapes part = {rect_c(0, 0, 800000, 800000)};
    // Five 20000-square pins; the fifth, at (150000, 150000), is the one whose pad is narrower.
    const mat_point_struc at[5] = {{0, 0}, {300000, 0}, {0, 300000}, {300000, 300000}, {150000, 150000}};
    for (mat_point_struc p : at)
        part.push_back(rect_c(p.x, p.y, 20000, 20000));
    plcm_shapes pads;
    for (int i = 0; i < 5; i++)
        pads.push_back(rect_c(at[i].x, at[i].y, i == 4 ? 16000 : 40000, 40000));
    ASSERT_EQ(mat__plcm_set_pads(pads.data(), 5, NULL), 0);
    mat_plcm_hints_struc hints = {};
    resp_holder resp;
    ASSERT_EQ(mat__plcm_fit(part.data(), 6, NULL, 0, 0, 0, 0, &hints, &resp.r), 0);
    // A zero-filled transform is the identity, matched here with tol 0: the fit keeps the pads'
    // own position.
    mat_trans_struc id = {};
    int k = resp.find(id, 0);
    ASSERT_GE(k, 0);
    // sqrt(2 * 2000^2) is about 2828.4; over 5 pins that is 565.7, and times 100 it gives 56568.
    // The quality thus ends at -46568, showing it may fall below zero.
    EXPECT_EQ(resp.r.r.arr[k].quality, 10000 - 56568);
}

/* Three pins weighing 1, 1, 2; the third's pad is 4000 wider and 3000 to the
 * right, so it sticks out 1000 on the left. The move towards the pads (1687)
 * pushes the first two out of their exact pads: it is undone and the loop
 * ends, leaving the identity and a misplacement of 1000 (1000 / 3 * 100). */
TEST(mat_plcm, refinement_undoes_a_worse_move)
{
    plcm_session session;
    // The body is centred at (200000, 100000). Pins at (0, 0) and (400000, 0) sit on pads of their
    // own size. The third pin, at (200000, 200000), spans 190000..210000 while its pad spans
    // 191000..215000.
    plcm_shapes part = {rect_c(200000, 100000, 800000, 800000), rect_c(0, 0, 20000, 20000),
                   rect_c(400000, 0, 20000, 20000), rect_c(200000, 200000, 20000, 20000)};
    plcm_shapes pads = {rect_c(0, 0, 20000, 20000), rect_c(400000, 0, 20000, 20000), rect_c(203000, 200000, 24000, 20000)};
    ASSERT_EQ(mat__plcm_set_pads(pads.data(), 3, NULL), 0);
    mat_plcm_hints_struc hints = {};
    resp_holder resp;
    log_capture cap;
    // Debug output is on only around the fit, so the captured log holds the break message. It is
    // switched off again before any assertion can end the test.
    mat__plcm_set_debug(1);
    int st = mat__plcm_fit(part.data(), 4, NULL, 0, 0, 0, 0, &hints, &resp.r);
    mat__plcm_set_debug(0);
    ASSERT_EQ(st, 0);
    mat_trans_struc id = {};
    int k = resp.find(id, 0);
    ASSERT_GE(k, 0);
    // 1000 / 3 * 100 gives 33333 after truncation, so the quality is -23333.
    EXPECT_EQ(resp.r.r.arr[k].quality, 10000 - 33333);
    // The break message is looked for in the log captured while debug mode was on.
    EXPECT_NE(g_log.find("Break optimization 0"), std::string::npos);
}

/* The top and bottom rows sit 1000 left of their pads, the columns on pads
 * 20000 longer than their pins: the alignment moves by (1000, 0) and keeps
 * it. With pads as long as the pins the move does not lower the
 * misplacement and is undone. */
TEST(mat_plcm, side_alignment)
{
    // Runs first with long column pads, then with pads as long as the pins; each pass has its own
    // session.
    for (int long_pads = 1; long_pads >= 0; long_pads--) {
        SCOPED_TRACE(long_pads);
        plcm_session session;
        plcm_shapes comp = sixteen_pins();
        plcm_shapes pads;
        for (size_t i = 1; i < comp.size(); i++) {
            mat_shape_struc s = comp[i];
            // Indices 1–4 and 9–12 are the top and bottom rows of sixteen_pins, and their pads
            // move 1000 right. The left and right columns either keep pads of their own size or
            // get pads 20000 wider, still centred.
            bool row = i <= 4 || (i >= 9 && i <= 12);
            if (row)
                s.s.rect.pll.x += 1000;
            else if (long_pads) {
                s.s.rect.pll.x -= 10000;
                s.s.rect.w += 20000;
            }
            pads.push_back(s);
        }
        ASSERT_EQ(mat__plcm_set_pads(pads.data(), (int)pads.size(), NULL), 0);
        mat_plcm_data_struc *d = mat__plcm_data();
        // The hint point is written straight into the module data, and the candidate is the
        // module's rec slot. The steps are driven by hand, without mat__plcm_fit: build,
        // match_pins, align_sides, then apply.
        d->hint_x = 0;
        d->hint_y = 0;
        mat_plcm_cand_struc *cand = &d->rec;
        ASSERT_EQ(mat__plcm_cand_build(cand, comp.data(), (int)comp.size(), NULL), 0);
        int stopped, ok;
        ASSERT_EQ(mat__plcm_match_pins(cand, &stopped, &ok), 0);
        ASSERT_EQ(ok, 1);
        double before = cand->misplacement;
        // Eight row pins, each 1000 off, give sqrt(8 * 1000^2) = 2828.4 before alignment.
        EXPECT_NEAR(before, std::sqrt(8.0) * 1000, 1e-6);
        mat_plcm_hints_struc hints = {};
        ASSERT_EQ(mat__plcm_align_sides(cand, &hints), 0);
        ASSERT_EQ(mat__plcm_cand_apply(cand), 0);
        mat_point_struc o = {0, 0};
        // The origin carried through the candidate's total transform gives the net move: (1000, 0)
        // when the shift is kept and (0, 0) when it is undone.
        mat__trans_point(&o, &cand->total);
        // The column pins are 76200 across in x. With long pads they still fit their 96200 pads
        // after moving 1000 right, so the rows' error drops to 0. With pads of equal length that
        // move would push the columns 1000 out.
        if (long_pads) {
            EXPECT_EQ(o.x, 1000);
            EXPECT_EQ(o.y, 0);
            EXPECT_EQ(cand->misplacement, 0.0);
        } else {
            EXPECT_EQ(o.x, 0);
            EXPECT_EQ(o.y, 0);
            EXPECT_DOUBLE_EQ(cand->misplacement, before);
        }
    }
}

/* A part 20000 across gives a unit below one: it is floored, not divided by. */
TEST(mat_plcm, small_two_pin_part_scores)
{
    plcm_session session;
    plcm_shapes pads = {plcm_circle(-6000, 0, 3000), plcm_circle(6000, 0, 3000)};
    ASSERT_EQ(mat__plcm_set_pads(pads.data(), 2, NULL), 0);
    // Pads and pins share centres at (-6000, 0) and (6000, 0); the pins have radius 2000 inside
    // pads of radius 3000.
    plcm_shapes part = {rect_c(0, 0, 8000, 4000), plcm_circle(-6000, 0, 2000), plcm_circle(6000, 0, 2000)};
    mat_plcm_hints_struc hints = {};
    resp_holder resp;
    // The hint point lies 100 right of the part's centre, and the expected loss is exactly 100
    // points, as with a unit of one.
    ASSERT_EQ(mat__plcm_fit(part.data(), 3, NULL, 100, 0, 0, 0, &hints, &resp.r), 0);
    ASSERT_GT(resp.r.r.num, 0);
    EXPECT_EQ(resp.r.r.arr[0].quality, 10000 - 100);
}

} // namespace
