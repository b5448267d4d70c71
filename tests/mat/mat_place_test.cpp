/* Panel placement: the entry and its errors, the sr record operations, the
 * envelopes, the rectangle, circle and L-shape packers, the fixed angles and
 * the expansion into transforms, on worked cases. */
#include "mat_counting_heap.h"
#include "mat_place_fixture.h"
#include "mat_place_p.h"

#include "../gen/gen_report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using srs = std::vector<mat_place_sr_struc>;

/* Instances of records of the step itself. */
static int instances(const srs &rows)
{
    // Sums nx * ny over the records as given, so a record that names a pack counts once per grid
    // cell and not once per pack member; the tests that use packs count through
    // mat__place_sr_count instead (see place_count_of).
    int n = 0;
    for (const auto &r : rows)
        n += r.nx * r.ny;
    return n;
}

// Copies n records into a vector and frees the array with GEN_FREE, so the test owns a plain copy;
// called with a null array and n = 0 it returns an empty vector, and calling it while ignoring the
// result is how some tests release an array.
static srs take(mat_place_sr_struc *sr, int n)
{
    srs v(sr, sr + n);
    if (sr)
        GEN_FREE(sr);
    return v;
}

/* ---- Entry ---- */

TEST(mat_place_entry, outline_errors)
{
    // Each case pairs a bad outline with a text that the captured report must contain; the last
    // two put one coordinate at plus or minus 2^30, the bound the "MAXINT/2" text names.
    const struct {
        const char *id;
        pts outline;
        const char *text;
    } cases[] = {
        {"one point", {{0, 0}}, "(poly->num_p >=2) at "},
        {"two points", {{0, 0}, {100, 100}}, "(area >EPS) at "},
        {"no area", {{0, 0}, {100, 0}, {200, 0}}, "(area >EPS) at "},
        {"point beyond the lower bound", {{-1073741824, 0}, {0, 100}, {100, 0}}, "MAXINT/2"},
        {"point beyond the upper bound", {{1073741824, 0}, {0, 100}, {100, 0}}, "MAXINT/2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        report_capture cap;
        placed p;
        // The place_in value {1000, 1000} is the width and height of the area; the remaining
        // fields keep the fixture's defaults.
        place(c.outline, {1000, 1000}, p);
        EXPECT_EQ(p.status, MAT_PLACE_STATUS_ARG);
        EXPECT_TRUE(cap.has(c.text)) << cap.all();
        EXPECT_EQ(p.sr, nullptr);
        EXPECT_EQ(p.pack, nullptr);
        EXPECT_EQ(p.num_sr, 0);
        // A single-point outline fails the earliest check, so only the later failures are expected
        // to have written a zero utilisation.
        if (c.outline.size() > 1) {
            EXPECT_EQ(p.util, 0.0); /* cleared once the arguments passed */
        }
    }
}

TEST(mat_place_entry, border_distance_that_empties_the_border)
{
    report_capture cap;
    placed p;
    // A border distance of 200 in a 1000 x 400 area leaves nothing to place into; the entry raises
    // a status on the way and reports it as an argument error, with no records and zero
    // utilisation.
    place(fx_box(0, 0, 100, 100), {1000, 400, 0, 0, 200}, p);
    EXPECT_EQ(p.status, MAT_PLACE_STATUS_ARG);
    EXPECT_TRUE(cap.has("Status raised")) << cap.all();
    EXPECT_EQ(p.num_sr, 0);
    EXPECT_EQ(p.util, 0.0);
}

TEST(mat_place_entry, border_too_small_is_no_failure)
{
    placed p;
    // A 300 x 300 panel fits neither way into a 250-high area, which counts as a successful empty
    // placement: E_OK, null arrays and zero utilisation.
    place(fx_box(0, 0, 300, 300), {1000, 250}, p);
    EXPECT_EQ(p.status, E_OK);
    EXPECT_EQ(p.sr, nullptr);
    EXPECT_EQ(p.pack, nullptr);
    EXPECT_EQ(p.num_sr, 0);
    EXPECT_EQ(p.util, 0.0);
}

TEST(mat_place_entry, utilisation_counts_the_callers_border)
{
    for (int bd : {0, 100, 400}) {
        SCOPED_TRACE(bd);
        placed p;
        // The fifth field is the border distance and the sixth turns on the option the fixture
        // passes after it; only the distance varies between runs.
        place(fx_box(0, 0, 100, 100), {1000, 1000, 0, 0, bd, true}, p);
        ASSERT_EQ(p.status, E_OK);
        const int n = p.count();
        EXPECT_GT(n, 0);
        // A 100 x 100 copy covers 10000 of the 1000 x 1000 area, i.e. 0.01 each, whatever the
        // border distance, so utilisation is measured against the caller's full area and not the
        // shrunken one.
        EXPECT_DOUBLE_EQ(p.util, 0.01 * n);
    }
}

TEST(mat_place_entry, no_allow_flag_is_both)
{
    const pts outline = fx_box(0, 0, 300, 200);
    placed both, none;
    // The seventh field is the angle (-1: free) and the last two allow standing and laying copies;
    // the second call clears both flags and must give exactly the records of the first.
    place(outline, {1000, 700, 0, 0, 0, true, -1, 1, 1}, both);
    place(outline, {1000, 700, 0, 0, 0, true, -1, 0, 0}, none);
    ASSERT_EQ(both.status, E_OK);
    ASSERT_EQ(none.status, E_OK);
    EXPECT_EQ(both.records(), none.records());
}

TEST(mat_place_entry, zones_are_refused)
{
    const struct {
        const char *id;
        pts outline;
        int angle;
        const char *text;
    } cases[] = {
        {"rectangle", fx_box(0, 0, 100, 50), -1, "Place rectangle into border currently not implemented "},
        {"circle", fx_ngon(64, 0, 0, 100), -1, "Place circle into border currently not implemented "},
        {"L-shape", fx_l(300, 0, 0, 100), -1, "Place l-shape into border currently not implemented "},
        {"rectangle at an angle", fx_box(0, 0, 100, 50), 1, "Place rect touching border currently not implemented "},
        {"L-shape at an angle", fx_l(300, 0, 0, 100), 1, "Place l touching border currently not implemented "},
    };
    int zone = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The poly struct takes a non-const pointer to the outline's points, hence the const_cast;
        // the size is the vector's size.
        mat_place_poly_struc poly = {const_cast<mat_point_struc *>(c.outline.data()), (int)c.outline.size()};
        // The border carries a pointer to a zone value, which is what this test varies from the
        // others; the entry refuses it for every envelope kind.
        mat_place_border_struc border = {{{0, 0}, 1000, 1000}, &zone, 0};
        // The sixth field is the angle: -1 leaves it free and gives the "into border" texts, 1
        // fixes it and gives the "touching border" texts, as the case table pairs them.
        mat_place_cont_struc cont = {1, 0, 0, 0, 0, c.angle, 1, 1};
        placed p;
        report_capture cap;
        // The entry is called directly rather than through place so that the border can carry the
        // zone pointer; its outputs go straight into the placed fixture's fields.
        p.status = mat__place_panel(&poly, &border, &cont, &p.pack, &p.num_pack, &p.sr, &p.num_sr, &p.util);
        EXPECT_EQ(p.status, MAT_PLACE_STATUS_ZONES);
        EXPECT_TRUE(cap.has(std::string("ERROR|") + c.text)) << cap.all();
        EXPECT_EQ(p.num_sr, 0);
        EXPECT_EQ(p.util, 0.0);
    }
}

/* The final check of a result: the lower-left corner and the size of its
 * limits first, then every placed copy's turned box against all four sides
 * of the area. A result shifted up or right past the area passes the first
 * test alone. */
TEST(mat_place_entry, every_copy_is_checked_against_the_area)
{
    // Each grid below is 4 x 5 copies of this 1000 x 600 box at steps 1200 and 1000, so unturned
    // it spans x .. x + 4600 and y .. y + 4600 against a 5000 x 5000 area: x = 401 ends at 5001,
    // taken as rounding, and x = 402 ends at 5002, which fails.
    const pts outline = fx_box(0, 0, 1000, 600);
    mat_place_poly_struc poly = {const_cast<mat_point_struc *>(outline.data()), (int)outline.size()};
    const mat_place_rect_struc area = {{0, 0}, 5000, 5000};
    // Builds one record of 4 x 5 instances at steps 1200 by 1000 with the given corner and quarter
    // turns, through the same maker the placement uses.
    auto grid = [](int x, int y, int rotation) {
        mat_place_sr_struc r;
        mat__place_sr_make(&r, x, y, 4, 5, 1200, 1000, rotation);
        return r;
    };
    const struct {
        const char *id;
        srs rows;
        int spacing;
        int inside;
        bool first_test_passes;
    } cases[] = {
        {"grid inside", {grid(0, 0, 0)}, 0, 1, true},
        {"grid shifted right past the area", {grid(1600, 0, 0)}, 0, 0, true},
        {"grid shifted up past the area", {grid(0, 500, 0)}, 0, 0, true},
        /* turned a quarter: a copy spans x .. x + 600, y - 1000 .. y */
        {"turned copies inside", {grid(0, 1000, 1)}, 0, 1, true},
        {"turned copies past the top", {grid(200, 1800, 1)}, 0, 0, true},
        {"one unit over the right side is rounding", {grid(401, 0, 0)}, 0, 1, true},
        {"two units over it", {grid(402, 0, 0)}, 0, 0, true},
        {"negative spacing lets copies reach it", {grid(-150, -150, 0)}, -200, 1, true},
        {"negative spacing, past it on the right", {grid(1000, 0, 0)}, -200, 0, true},
        {"grid starting left of the area", {grid(-500, 0, 0)}, 0, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The two spacings go into the second and third fields of the control struct; the negative
        // cases let copies come closer to the area's sides than zero spacing would.
        mat_place_cont_struc cont = {0, c.spacing, c.spacing, 0, 0, -1, 1, 1};
        std::vector<mat_place_sr_struc> rows = c.rows;
        mat_limits_struc limit;
        // The limits are computed from the records first and passed into the check, which tests
        // them before it looks at each copy.
        ASSERT_EQ(mat__place_limits(&poly, rows.data(), (int)rows.size(), nullptr, 0, &limit), E_OK);
        report_capture cap;
        int inside = -1;
        ASSERT_EQ(mat__place_check_inside(&poly, rows.data(), (int)rows.size(), nullptr, 0, &limit, &area, &cont,
                                          &inside),
                  E_OK);
        // Starting at -1 makes sure the check wrote the flag; 1 means inside and 0 outside.
        EXPECT_EQ(inside, c.inside);
        /* the first test's report names the corner and size condition */
        EXPECT_EQ(cap.has("const_border.border.w"), !c.first_test_passes) << cap.all();
    }
}

/* ---- Record operations ---- */

TEST(mat_place_records, turning_records)
{
    // Fields in order: pack number (-1: none), x, y, nx, ny, x step, y step, quarter turns; a
    // quarter turn maps (x, y) to (y, -x), so the new origin is the turned image of the far
    // corner: (10 + 2 * 100, 20) becomes (20, -210), and nx, ny and the steps swap.
    const mat_place_sr_struc sr = {-1, 10, 20, 3, 2, 100, 50, 0};
    const struct {
        int turns;
        mat_place_sr_struc want;
    } cases[] = {
        {-1, {-1, 10, 20, 3, 2, 100, 50, -1}},
        {0, {-1, 10, 20, 3, 2, 100, 50, 0}},
        {1, {-1, 20, -210, 2, 3, 50, 100, 1}},
        {2, {-1, -210, -70, 3, 2, 100, 50, 2}},
        {3, {-1, -70, 10, 2, 3, 50, 100, 3}},
    };
    // Turn -1 copies the record with rotation -1; turns 2 and 3 follow the same rule, e.g. for 2
    // the origin is (-(10 + 200), -(20 + 50)) = (-210, -70).
    for (const auto &c : cases) {
        SCOPED_TRACE(c.turns);
        mat_place_sr_struc out;
        ASSERT_EQ(mat__place_sr_rotate(&out, &sr, c.turns), E_OK);
        EXPECT_EQ(out, c.want);
    }
}

TEST(mat_place_records, corners_and_turns_within_a_rectangle)
{
    const mat_place_rect_struc r = {{10, 20}, 100, 50};
    // The corner for each turn is the lower-left of the rectangle after turning it about the
    // origin: for one quarter turn (10, 20) with w 100 becomes (20, -(10 + 100)) = (20, -110).
    const mat_point_struc want[4] = {{10, 20}, {20, -110}, {-110, -70}, {-70, 10}};
    for (int rot = 0; rot < 4; rot++) {
        mat_point_struc c;
        ASSERT_EQ(mat__place_rect_corner(&r, rot, &c), E_OK);
        EXPECT_EQ(c.x, want[rot].x) << rot;
        EXPECT_EQ(c.y, want[rot].y) << rot;
    }
    /* one instance turned by half a turn turns about the centre of its rectangle */
    const mat_place_sr_struc one = {-1, 0, 0, 1, 1, 100, 50, 0};
    mat_place_sr_struc half;
    // The rectangle's centre is (60, 45), and the record's origin (0, 0) mirrored through it is
    // (120, 90); the grid size and steps stay as they were.
    ASSERT_EQ(mat__place_sr_turn_in_rect(&half, &one, 2, &r), E_OK);
    EXPECT_EQ(half, (mat_place_sr_struc{-1, 120, 90, 1, 1, 100, 50, 2}));
}

TEST(mat_place_records, failed_checks_stop)
{
    const mat_place_rect_struc r = {{0, 0}, 100, 50}, flat = {{0, 0}, 100, 1};
    const mat_place_sr_struc one = {-1, 0, 0, 1, 1, 100, 50, 0};
    mat_place_sr_struc out = one;
    mat_point_struc c;
    report_capture cap;
    // Four quarter turns are outside the range the maker accepts, as is five for the turn; a
    // rectangle of height 1 fails the rectangle check, and so does a null record.
    EXPECT_EQ(mat__place_sr_make(&out, 0, 0, 1, 1, 1, 1, 4), MAT_PLACE_STATUS_ARG);
    EXPECT_EQ(mat__place_sr_rotate(&out, &one, 5), MAT_PLACE_STATUS_ARG);
    EXPECT_EQ(mat__place_rect_corner(&flat, 0, &c), MAT_PLACE_STATUS_ARG);
    EXPECT_EQ(mat__place_rect_corner(&r, -2, &c), MAT_PLACE_STATUS_ARG);
    EXPECT_EQ(mat__place_sr_turn_in_rect(&out, &one, 2, &flat), MAT_PLACE_STATUS_ARG);
    EXPECT_EQ(mat__place_sr_turn_in_rect(&out, nullptr, 2, &r), MAT_PLACE_STATUS_ARG);
    // None of the failed calls wrote to out: it still equals the record it was copied from.
    EXPECT_EQ(out, one);
    EXPECT_TRUE(cap.has("(rotation>=ANGLE_MIN &&rotation<=ANGLE_MAX)")) << cap.all();
    EXPECT_TRUE(cap.has("(angle>=ANGLE_MIN &&angle<=ANGLE_MAX)")) << cap.all();
    EXPECT_TRUE(cap.has("(L_PTR(rect)&&RECT_OK(rect))")) << cap.all();
}

TEST(mat_place_records, resizing)
{
    const mat_place_rect_struc r = {{0, 0}, 100, 50};
    mat_place_rect_struc out = {{7, 7}, 7, 7};
    // Mode 0 grows by the given amount on every side: x moves to -10 and the height becomes 50 + 2
    // * 10 = 70.
    ASSERT_EQ(mat__place_rect_resize(&r, 10, 0, &out), E_OK);
    EXPECT_EQ(out.pll.x, -10);
    EXPECT_EQ(out.h, 70);
    // Mode 1 shrinks instead: y moves to 10 and the height becomes 50 - 2 * 10 = 30.
    ASSERT_EQ(mat__place_rect_resize(&r, 10, 1, &out), E_OK);
    EXPECT_EQ(out.pll.y, 10);
    EXPECT_EQ(out.h, 30);
    {
        report_capture cap;
        // Shrinking a height of 50 by 25 on both sides leaves nothing; the call fails without any
        // report and leaves out as the last success made it.
        EXPECT_EQ(mat__place_rect_resize(&r, 25, 1, &out), MAT_PLACE_STATUS_ARG);
        EXPECT_TRUE(cap.lines.empty()) << cap.all();
        EXPECT_EQ(out.h, 30);
    }
    const mat_place_circle_struc c = {5, 5, 100};
    mat_place_circle_struc co;
    // Growing a radius of 100 by 20 gives 120; shrinking it by 100 would leave zero and fails with
    // a different status, again without any report.
    ASSERT_EQ(mat__place_circle_resize(&c, 20, 0, &co), E_OK);
    EXPECT_EQ(co.r, 120);
    report_capture cap;
    EXPECT_EQ(mat__place_circle_resize(&c, 100, 1, &co), MAT_PLACE_STATUS_PRE);
    EXPECT_TRUE(cap.lines.empty());
}

/* Packs that name packs; depth counts the pack levels below the top-level record. */
struct nested_packs {
    std::vector<mat_place_pack_struc> packs;
    std::vector<srs> members;
    mat_place_sr_struc top;
    // Pointers into the member vectors are taken only after every vector is filled, because
    // push_back may move a vector's storage.
    explicit nested_packs(int depth)
    {
        members.resize(depth);
        // Pack k holds a 2 x 1 record and, before the last level, a 1 x 2 record naming pack k +
        // 1, so c(k) = 2 + 2 c(k + 1); the top record names pack 0 three times.
        for (int k = 0; k < depth; k++) {
            /* pack k holds a plain record of 2 instances and, except the last, pack k + 1 twice */
            members[k].push_back({-1, 0, 0, 2, 1, 10, 10, 0});
            if (k + 1 < depth)
                members[k].push_back({k + 1, 0, 0, 1, 2, 10, 10, 0});
        }
        // Each pack records the address and size of its member vector, so these packs are valid
        // only while this object lives.
        for (int k = 0; k < depth; k++)
            packs.push_back({members[k].data(), (int)members[k].size()});
        // The top record names pack 0 with a 3 x 1 grid, which multiplies the pack's count by 3.
        top = {0, 0, 0, 3, 1, 100, 100, 0};
    }
};

TEST(mat_place_records, instance_count_through_packs)
{
    /* depth d: pack count c(d) = 2 + 2 c(d + 1), c(last) = 2 */
    const struct {
        int depth, status, count;
    } cases[] = {{1, E_OK, 6}, {2, E_OK, 18}, {3, E_OK, 42}, {4, MAT_PLACE_STATUS_ARG, 0}};
    // Depth 1: 3 * 2 = 6; depth 2: pack 1 has 2, pack 0 has 2 + 2 * 2 = 6, total 18; depth 3: 2,
    // 6, 14, total 42; depth 4 is one level more than the counter accepts.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.depth);
        nested_packs np(c.depth);
        report_capture cap;
        int n = -1;
        EXPECT_EQ(mat__place_sr_count(&np.top, 1, np.packs.data(), (int)np.packs.size(), &n), c.status);
        if (c.status == E_OK)
            EXPECT_EQ(n, c.count);
        else
            EXPECT_TRUE(cap.has("(RECURSION_LEVEL_N_SHAPES <= MAX_SR_DEPTH)")) << cap.all();
    }
    nested_packs np(1);
    // The record names pack 1 while only one pack exists, so the range check on the pack number
    // fails.
    const mat_place_sr_struc bad = {1, 0, 0, 1, 1, 0, 0, 0};
    report_capture cap;
    int n = -1;
    EXPECT_EQ(mat__place_sr_count(&bad, 1, np.packs.data(), 1, &n), MAT_PLACE_STATUS_ARG);
    EXPECT_TRUE(cap.has("(( sr[i].sr_num >= 0 && sr[i].sr_num < num_pack &&L_PTR(pack)))")) << cap.all();
}

/* ---- Expansion ---- */

TEST(mat_place_trans, instances_in_order)
{
    // A 3 x 2 grid at (5, 7) with steps 100 and 10 expands to six transforms.
    const mat_place_sr_struc sr = {-1, 5, 7, 3, 2, 100, 10, 0};
    const mat_point_struc origin = {0, 0};
    mat_trans_struc *tr = nullptr;
    int ntr = 0;
    ASSERT_EQ(mat__place_sr_trans(1, &sr, nullptr, 0, &origin, 0, &tr, &ntr), E_OK);
    ASSERT_EQ(ntr, 6);
    // The expected order runs through each column's instances before moving to the next column.
    const int ij[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (int k = 0; k < 6; k++) {
        EXPECT_EQ(tr[k].offset.x, 5 + 100 * ij[k][0]) << k;
        EXPECT_EQ(tr[k].offset.y, 7 + 10 * ij[k][1]) << k;
        EXPECT_EQ(tr[k].angle, 0);
    }
    GEN_FREE(tr);
}

TEST(mat_place_trans, rotation_and_move)
{
    // One instance at (10, 20) already turned once; the second case then turns the result once
    // more, giving (20, -10), and moves it by (5, 5) to (25, -5), with the angles adding up to 2.
    const mat_place_sr_struc sr = {-1, 10, 20, 1, 1, 0, 0, 1};
    const struct {
        mat_point_struc move;
        int rotate;
        int x, y, angle;
    } cases[] = {{{0, 0}, 0, 10, 20, 1}, {{5, 5}, 1, 25, -5, 2}};
    for (const auto &c : cases) {
        mat_trans_struc *tr = nullptr;
        int ntr = 0;
        ASSERT_EQ(mat__place_sr_trans(1, &sr, nullptr, 0, &c.move, c.rotate, &tr, &ntr), E_OK);
        ASSERT_EQ(ntr, 1);
        EXPECT_EQ(tr[0].offset.x, c.x);
        EXPECT_EQ(tr[0].offset.y, c.y);
        EXPECT_EQ(tr[0].angle, c.angle);
        GEN_FREE(tr);
    }
}

TEST(mat_place_trans, pack_levels)
{
    const mat_point_struc origin = {0, 0};
    for (int depth : {1, 2, 3}) {
        SCOPED_TRACE(depth);
        nested_packs np(depth);
        mat_trans_struc *tr = nullptr;
        int ntr = 0;
        report_capture cap;
        // Depths up to 2 expand to as many transforms as the counter finds; depth 3 goes one level
        // further than the expansion accepts.
        const int st = mat__place_sr_trans(1, &np.top, np.packs.data(), depth, &origin, 0, &tr, &ntr);
        if (depth <= 2) {
            ASSERT_EQ(st, E_OK);
            int n = 0;
            mat__place_sr_count(&np.top, 1, np.packs.data(), depth, &n);
            EXPECT_EQ(ntr, n);
            GEN_FREE(tr);
        } else {
            /* a record, a pack member and a member of a nested pack: a further level fails */
            EXPECT_EQ(st, MAT_PLACE_STATUS_ARG);
            // A failed expansion hands back no array, and the captured report must not contain an
            // internal error.
            EXPECT_EQ(tr, nullptr);
            EXPECT_FALSE(cap.has("INTERNAL")) << cap.all();
        }
    }
    nested_packs np(1);
    const mat_place_sr_struc bad = {3, 0, 0, 1, 1, 0, 0, 0};
    mat_trans_struc *tr = nullptr;
    int ntr = 0;
    // A pack number past the end of the pack list gives a pack status here, where the counter
    // gives an argument status for the same fault.
    EXPECT_EQ(mat__place_sr_trans(1, &bad, np.packs.data(), 1, &origin, 0, &tr, &ntr), MAT_PLACE_STATUS_PACK);
    EXPECT_EQ(tr, nullptr);
}

TEST(mat_place_trans, pack_members_under_the_instance)
{
    // The second member is the first turned by half a turn and placed at (100, 160), together a
    // pair of panels 100 x 160.
    srs members = {{-1, 0, 0, 1, 1, 100, 160, 0}, {-1, 100, 160, 1, 1, 100, 160, 2}};
    mat_place_pack_struc pack = {members.data(), 2};
    // Two instances of the pair, one quarter turn each, at x = 1000 and x = 1000 + 500.
    const mat_place_sr_struc top = {0, 1000, 0, 2, 1, 500, 0, 1};
    const mat_point_struc origin = {0, 0};
    mat_trans_struc *tr = nullptr;
    int ntr = 0;
    // Four transforms: two members for each of the two instances.
    ASSERT_EQ(mat__place_sr_trans(1, &top, &pack, 1, &origin, 0, &tr, &ntr), E_OK);
    ASSERT_EQ(ntr, 4);
    /* member (100, 160) turned by a quarter turn clockwise is (160, -100), then moved by the instance */
    EXPECT_EQ(tr[1].offset.x, 1160);
    EXPECT_EQ(tr[1].offset.y, -100);
    EXPECT_EQ(tr[1].angle, 3);
    // The third transform is the second instance's first member: only the instance is turned, so
    // the angle is 1 and x is 1500.
    EXPECT_EQ(tr[2].offset.x, 1500);
    EXPECT_EQ(tr[2].angle, 1);
    GEN_FREE(tr);
    mat_limits_struc lim;
    const pts sq = fx_box(0, 0, 10, 10);
    mat_place_poly_struc poly = {const_cast<mat_point_struc *>(sq.data()), 4};
    // The limits reach x = 1660 and y = -100, the far corner of the turned members in the second
    // instance.
    ASSERT_EQ(mat__place_limits(&poly, &top, 1, &pack, 1, &lim), E_OK);
    EXPECT_EQ(lim.x_min, 1000);
    EXPECT_EQ(lim.x_max, 1660);
    EXPECT_EQ(lim.y_min, -100);
    EXPECT_EQ(lim.y_max, 0);
}

/* ---- Envelopes ---- */

static mat_place_env_struc envelope_of(const pts &outline)
{
    // The envelope struct is zeroed first so that fields the call leaves alone compare equal
    // between runs.
    mat_place_poly_struc poly = {const_cast<mat_point_struc *>(outline.data()), (int)outline.size()};
    mat_place_env_struc env = {};
    EXPECT_EQ(mat__place_envelope(&poly, &env), E_OK);
    return env;
}

TEST(mat_place_envelope, kinds)
{
    // An axis-aligned box is taken as a rectangle envelope.
    EXPECT_EQ(envelope_of(fx_box(10, 20, 300, 200)).type, MAT_PLACE_ENV_RECT);
    const mat_place_env_struc c = envelope_of(fx_ngon(64, 500, -300, 1000));
    EXPECT_EQ(c.type, MAT_PLACE_ENV_CIRCLE);
    EXPECT_EQ(c.s.circle.x, 500);
    EXPECT_EQ(c.s.circle.y, -300);
    // The circle of the 64-gon keeps its centre exactly and its radius to within one unit.
    EXPECT_NEAR(c.s.circle.r, 1000, 1);
    /* a triangle fills half its box, less of its circle and of its L-shape */
    EXPECT_EQ(envelope_of({{0, 0}, {0, 1000}, {1000, 0}}).type, MAT_PLACE_ENV_RECT);
}

TEST(mat_place_envelope, l_shapes_by_notch_corner)
{
    const struct {
        int kind;
        mat_place_rect_struc notch;
    } cases[] = {
        {300, {{102, 102}, 98, 98}},
        {310, {{102, 0}, 98, 98}},
        {320, {{0, 0}, 98, 98}},
        {400, {{0, 102}, 98, 98}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // Each kind number builds an L with its notch in a different corner of a 200 x 200 box:
        // 300 upper right, 310 lower right, 320 lower left, 400 upper left, as the table gives;
        // the outer box keeps x = 0 and width 200.
        const mat_place_env_struc env = envelope_of(fx_l(c.kind, 0, 0, 200));
        ASSERT_EQ(env.type, c.kind);
        EXPECT_EQ(env.s.l.ext_rect.pll.x, 0);
        EXPECT_EQ(env.s.l.ext_rect.w, 200);
        const mat_place_rect_struc &n = env.s.l.int_rect;
        EXPECT_EQ(n.pll.x, c.notch.pll.x);
        EXPECT_EQ(n.pll.y, c.notch.pll.y);
        EXPECT_EQ(n.w, c.notch.w);
        EXPECT_EQ(n.h, c.notch.h);
    }
}

TEST(mat_place_envelope, a_point_inside_the_probe_stops_it)
{
    /* a small triangle that no side of the probe crosses on the way */
    const pts tri = {{200, 40}, {210, 40}, {205, 50}};
    mat_place_poly_struc poly = {const_cast<mat_point_struc *>(tri.data()), 3};
    // The probe starts as the 100 x 100 square at the origin and moves right toward x = 300.
    const mat_place_rect_struc from = {{0, 0}, 100, 100};
    const mat_point_struc to = {300, 0};
    mat_place_rect_struc out;
    mat__place_l_probe(&out, &to, &from, &poly);
    // The triangle's rightmost point is at x = 210 and the resulting probe starts two units
    // further right at 212, with its width unchanged.
    EXPECT_EQ(out.pll.x, 212);
    EXPECT_EQ(out.pll.y, 0);
    EXPECT_EQ(out.w, 100);
}

TEST(mat_place_envelope, resizing_an_l_shape)
{
    const mat_place_l_struc l = {{{0, 0}, 100, 100}, {{40, 60}, 60, 40}};
    mat_place_l_struc out;
    // Growing kind 300 by 10: the outer box goes from -10 to 110, and the notch moves by 10 in
    // both directions to (50, 70) so that it stays in the upper right corner, keeping its width of
    // 60.
    ASSERT_EQ(mat__place_l_resize(&l, 300, 10, 0, &out), E_OK);
    EXPECT_EQ(out.ext_rect.pll.x, -10);
    EXPECT_EQ(out.ext_rect.w, 120);
    EXPECT_EQ(out.int_rect.pll.x, 50);
    EXPECT_EQ(out.int_rect.pll.y, 70);
    EXPECT_EQ(out.int_rect.w, 60);
    // The x and y variant takes its own amount for each direction; for kind 320 the notch moves
    // from (40, 60) to (35, 50).
    ASSERT_EQ(mat__place_l_resize_xy(&l, 320, 5, 10, &out), E_OK);
    EXPECT_EQ(out.int_rect.pll.x, 35);
    EXPECT_EQ(out.int_rect.pll.y, 50);
    /* the notch cannot move past the box */
    report_capture cap;
    out = l;
    // Shrinking by 30, growing by a negative amount and the unknown kind 350 all fail without a
    // report, and out keeps the values copied from l.
    EXPECT_EQ(mat__place_l_resize(&l, 300, 30, 1, &out), MAT_PLACE_STATUS_ARG);
    EXPECT_EQ(mat__place_l_resize(&l, 300, -30, 0, &out), MAT_PLACE_STATUS_ARG);
    EXPECT_EQ(mat__place_l_resize(&l, 350, 10, 0, &out), MAT_PLACE_STATUS_ARG);
    EXPECT_TRUE(cap.lines.empty()) << cap.all();
    EXPECT_EQ(out.ext_rect.w, 100);
}

TEST(mat_place_envelope, measures_give_a_status)
{
    report_capture cap;
    double v = 7.0;
    const pts one = {{0, 0}};
    mat_place_poly_struc poly = {const_cast<mat_point_struc *>(one.data()), 1};
    // A null polygon and a one-point polygon both fail for area and perimeter, and v keeps its
    // value of 7.0.
    EXPECT_EQ(mat__place_poly_area(nullptr, &v), MAT_PLACE_STATUS_ARG);
    EXPECT_EQ(mat__place_poly_area(&poly, &v), MAT_PLACE_STATUS_ARG);
    EXPECT_EQ(mat__place_poly_perimeter(&poly, &v), MAT_PLACE_STATUS_ARG);
    EXPECT_EQ(v, 7.0);
    EXPECT_TRUE(cap.has("(poly->num_p >=2)"));
    const pts sq = fx_box(0, 0, 30, 40);
    poly = {const_cast<mat_point_struc *>(sq.data()), 4};
    ASSERT_EQ(mat__place_poly_perimeter(&poly, &v), E_OK);
    // The 30 x 40 box gives 2 * (30 + 40) = 140 and 30 * 40 = 1200 exactly.
    EXPECT_EQ(v, 140.0);
    ASSERT_EQ(mat__place_poly_area(&poly, &v), E_OK);
    EXPECT_EQ(v, 1200.0);
}

/* ---- Rectangles ---- */

TEST(mat_place_rect, laying_and_standing_rows)
{
    // set_center sets a global flag that later tests set again before they rely on it.
    set_center(false);
    const mat_place_rect_struc rect = {{0, 0}, 300, 200}, border = {{0, 0}, 1000, 300};
    mat_place_sr_struc *sr = nullptr;
    int n = 0;
    ASSERT_EQ(mat__place_rect_rows(&rect, &border, 0, 1, 1, &sr, &n), E_OK);
    // Five copies turned a quarter turn, each 200 wide and 300 high, fill the 1000 x 300 border; a
    // turned copy reaches down from its origin, so the row's origin is at y = 300.
    EXPECT_EQ(take(sr, n), (srs{{-1, 0, 300, 5, 1, 200, 300, 1}}));
    /* across the border three copies fit */
    const mat_place_rect_struc across = {{0, 0}, 300, 1000};
    ASSERT_EQ(mat__place_rect_rows(&rect, &across, 0, 1, 1, &sr, &n), E_OK);
    srs rows = take(sr, n);
    EXPECT_EQ(instances(rows), 3);
}

TEST(mat_place_rect, transposed_arrangement)
{
    set_center(true);
    const mat_place_rect_struc oblong = {{0, 0}, 300, 200}, square = {{0, 0}, 100, 100};
    const struct {
        const char *id;
        int w, h, standing, laying, count;
        int rotation; /* of the first record */
    } cases[] = {
        {"direct wins", 1000, 300, 1, 1, 5, 1},
        {"transposed wins with more", 700, 500, 1, 1, 5, 1},
        {"equal counts keep the direct", 1000, 1000, 1, 1, 100, 1},
        {"laying only: no transposed try", 1000, 300, 0, 1, 3, 0},
        {"standing only: no transposed try", 300, 1000, 1, 0, 3, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // A count of 100 is only expected for the square, so the count also chooses the rectangle.
        const mat_place_rect_struc &rect = c.count == 100 ? square : oblong;
        mat_place_border_struc border = {{{0, 0}, c.w, c.h}, nullptr, 0};
        mat_place_pack_struc *pack = nullptr;
        int npack = -1, n = 0;
        mat_place_sr_struc *sr = nullptr;
        // The packer gets standing and laying flags of its own; clearing either one means the
        // transposed arrangement is not tried.
        ASSERT_EQ(mat__place_rect(&rect, &border, 0, c.standing, c.laying, &pack, &npack, &sr, &n), E_OK);
        // The rectangle packer makes no packs, and the -1 set before the call shows that it writes
        // the count anyway.
        EXPECT_EQ(pack, nullptr);
        EXPECT_EQ(npack, 0);
        const srs rows = take(sr, n);
        EXPECT_EQ(instances(rows), c.count);
        if (!rows.empty()) {
            EXPECT_EQ(rows[0].rotation, c.rotation);
        }
    }
    /* the 700 x 500 border: the direct arrangement alone has 4 */
    mat_place_sr_struc *sr = nullptr;
    int n = 0;
    const mat_place_rect_struc b = {{0, 0}, 700, 500};
    // The rows alone give 4 in 700 x 500, which the transposed arrangement beats with 5 in the
    // case above.
    ASSERT_EQ(mat__place_rect_rows(&oblong, &b, 0, 1, 1, &sr, &n), E_OK);
    EXPECT_EQ(instances(take(sr, n)), 4);
}

TEST(mat_place_rect, centred_rows_are_tight)
{
    /* with the centre flag the rows keep 2a and the columns touch */
    set_center(true);
    const mat_place_rect_struc rect = {{0, 0}, 100, 100}, border = {{0, 0}, 1000, 1000};
    mat_place_sr_struc *sr = nullptr;
    int n = 0;
    // Spacing 20, laying copies only; the border is 1000 x 1000.
    ASSERT_EQ(mat__place_rect_rows(&rect, &border, 20, 0, 1, &sr, &n), E_OK);
    // Ten columns at step 100 fill the 1000 exactly, and seven rows step 140 = 100 + 2 * 20.
    EXPECT_EQ(take(sr, n), (srs{{-1, 0, 40, 10, 7, 100, 140, 0}}));
    /* spread: the spare 60 goes 7 below, between and above the rows, which stay 2a apart */
    set_center(false);
    ASSERT_EQ(mat__place_rect_rows(&rect, &border, 20, 0, 1, &sr, &n), E_OK);
    EXPECT_EQ(take(sr, n), (srs{{-1, 0, 7, 10, 7, 100, 147, 0}}));
}

/* ---- Circles ---- */

TEST(mat_place_circle, counts)
{
    const struct {
        int w, h, r, count;
    } cases[] = {
        {1000, 548, 100, 14},  /* rows 2 + 1 of 5 and 4 */
        {548, 1000, 100, 10},
        {999, 200, 100, 5},    /* a row of k fits in k diam - 1 */
        {998, 200, 100, 4},
        {1000, 199, 100, 0},
    };
    for (const auto &c : cases) {
        int n = -1;
        // Each case gives the number of circles of radius 100 that fit in a w x h box.
        ASSERT_EQ(mat__place_circle_count(c.w, c.h, c.r, &n), E_OK);
        EXPECT_EQ(n, c.count) << c.w << " x " << c.h;
    }
    report_capture cap;
    int n = 12345;
    // A radius of 0 makes the diameter and row step zero, which the check refuses before n is
    // written.
    EXPECT_EQ(mat__place_circle_count(1000, 1000, 0, &n), MAT_PLACE_STATUS_ARG);
    EXPECT_EQ(n, 12345);
    EXPECT_TRUE(cap.has("(diam>EPS&&basic_row_step>EPS)"));
}

TEST(mat_place_circle, staggered_records)
{
    set_center(true);
    const mat_place_circle_struc c = {0, 0, 100};
    mat_place_sr_struc *sr = nullptr;
    int n = 0;
    // The first record has two rows of 5 centres starting at (100, 100); the second is the
    // staggered row of 4, half a diameter across and half a row step up, at (200, 274), so 5 * 2 +
    // 4 = 14.
    ASSERT_EQ(mat__place_circle_sr(1000, 548, &c, &sr, &n), E_OK);
    // With height 200 only the first row fits, and the same steps are kept.
    EXPECT_EQ(take(sr, n), (srs{{-1, 100, 100, 5, 2, 200, 348, 0}, {-1, 200, 274, 4, 1, 200, 348, 0}}));
    ASSERT_EQ(mat__place_circle_sr(1000, 200, &c, &sr, &n), E_OK);
    EXPECT_EQ(take(sr, n), (srs{{-1, 100, 100, 5, 1, 200, 348, 0}}));
    /* equal counts along and across: the turned arrangement */
    const mat_place_rect_struc square = {{0, 0}, 500, 500};
    // In a 500 x 500 square the counts along and across are equal, and the first record then comes
    // out turned.
    ASSERT_EQ(mat__place_circle_rows(&c, &square, &sr, &n), E_OK);
    const srs turned = take(sr, n);
    ASSERT_FALSE(turned.empty());
    EXPECT_EQ(turned[0].rotation, 1);
}

TEST(mat_place_circle, staggered_against_the_grid)
{
    set_center(true);
    const mat_place_circle_struc c = {0, 0, 100};
    const struct {
        const char *id;
        int w, h, records, count;
    } cases[] = {
        {"staggered beats the grid", 1000, 548, 2, 14},
        {"a tie gives the grid", 600, 500, 1, 6},
        {"narrower than a circle", 150, 1000, 0, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        mat_place_border_struc border = {{{0, 0}, k.w, k.h}, nullptr, 0};
        mat_place_pack_struc *pack = nullptr;
        int npack = 0, n = 0;
        mat_place_sr_struc *sr = nullptr;
        // The circle packer compares its staggered and grid results and keeps the staggered one
        // only when it places more; a border narrower than one circle gives no records at all.
        ASSERT_EQ(mat__place_circle(&c, &border, &pack, &npack, &sr, &n), E_OK);
        const srs rows = take(sr, n);
        EXPECT_EQ((int)rows.size(), k.records);
        EXPECT_EQ(instances(rows), k.count);
    }
}

/* ---- L-shapes ---- */

TEST(mat_place_l, one_pair)
{
    const mat_place_env_struc l = {300, {.l = {{{0, 0}, 100, 100}, {{40, 60}, 60, 40}}}};
    mat_place_pack_struc *pack = nullptr;
    int npack = 0, offset_y = -1;
    mat_place_rect_struc r;
    // Flag 1 and spacing 0 give one pack holding a pair, with the rectangle of the pair returned
    // in r and the partner's raise in offset_y.
    ASSERT_EQ(mat__place_l_pair(&l, 1, 0, &pack, &npack, &r, &offset_y), E_OK);
    EXPECT_EQ(offset_y, 0);
    ASSERT_EQ(npack, 1);
    EXPECT_EQ(r.pll.x, 0);
    EXPECT_EQ(r.pll.y, 0);
    EXPECT_EQ(r.w, 100);
    EXPECT_EQ(r.h, 160);
    // The partner is the L turned by half a turn at (100, 160), so its notch faces the first's and
    // the pair box is 100 wide and 100 + 60 high.
    EXPECT_EQ(srs(pack[0].sr, pack[0].sr + pack[0].num_sr),
              (srs{{-1, 0, 0, 1, 1, 100, 160, 0}, {-1, 100, 160, 1, 1, 100, 160, 2}}));
    mat__place_pack_free(pack, npack);
    GEN_FREE(pack);

    /* a narrow notch widens the pair box by W - 2 nw */
    const mat_place_env_struc narrow = {300, {.l = {{{0, 0}, 100, 100}, {{70, 60}, 30, 40}}}};
    ASSERT_EQ(mat__place_l_pair(&narrow, 1, 0, &pack, &npack, &r, &offset_y), E_OK);
    // With a notch 30 wide the pair box grows by 100 - 2 * 30 = 40, to 140.
    EXPECT_EQ(r.w, 140);
    mat__place_pack_free(pack, npack);
    GEN_FREE(pack);

    /* extra row spacing: a second pack whose partner is raised */
    ASSERT_EQ(mat__place_l_pair(&l, 1, 30, &pack, &npack, &r, &offset_y), E_OK);
    EXPECT_EQ(offset_y, 40);
    ASSERT_EQ(npack, 2);
    // In the second pack the partner sits 20 higher than in the first.
    EXPECT_EQ(pack[1].sr[1].y, pack[0].sr[1].y + 20);
    mat__place_pack_free(pack, npack);
    GEN_FREE(pack);
}

static int place_count_of(const srs &rows, const mat_place_pack_struc *pack, int npack)
{
    // Counts instances through the packs; the status is not checked, and n stays 0 if the count
    // fails.
    int n = 0;
    mat__place_sr_count(rows.data(), (int)rows.size(), pack, npack, &n);
    return n;
}

TEST(mat_place_l, singles_and_pairs)
{
    set_center(true);
    const mat_place_env_struc l = {300, {.l = {{{0, 0}, 100, 100}, {{40, 60}, 60, 40}}}};
    const struct {
        const char *id;
        int w, h, standing, laying;
        int npack, count;
    } cases[] = {
        {"equal counts: singles", 101, 200, 1, 1, 0, 2},
        {"pairs win", 101, 330, 1, 1, 1, 4},
        {"laying only tries no vertical pair", 101, 330, 0, 1, 0, 3},
        {"nothing fits", 99, 99, 1, 1, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_place_border_struc border = {{{0, 0}, c.w, c.h}, nullptr, 0};
        mat_place_pack_struc *pack = nullptr;
        int npack = -1, n = 0;
        mat_place_sr_struc *sr = nullptr;
        ASSERT_EQ(mat__place_l(&l, &border, 0, c.standing, c.laying, &pack, &npack, &sr, &n), E_OK);
        EXPECT_EQ(npack, c.npack);
        // The records are copied without freeing here, because the array is still released by take
        // at the end of the loop.
        const srs rows(sr, sr + n);
        EXPECT_EQ(place_count_of(rows, pack, npack), c.count);
        for (const auto &r : rows)
            EXPECT_EQ(r.sr_num, c.npack ? 0 : -1);
        mat__place_pack_free(pack, npack);
        if (pack)
            GEN_FREE(pack);
        // Frees the record array; the returned copy is dropped.
        take(sr, n);
    }
}

TEST(mat_place_l, unequal_spacings_name_the_standing_pack)
{
    set_center(true);
    const mat_place_env_struc l = {300, {.l = {{{0, 0}, 1000, 1000}, {{400, 600}, 600, 400}}}};
    mat_place_border_struc border = {{{0, 0}, 5000, 9000}, nullptr, 0};
    mat_place_pack_struc *pack = nullptr;
    int npack = 0, n = 0;
    mat_place_sr_struc *sr = nullptr;
    // The two spacings differ, 10 and 30, which gives one pack for laying pairs and one for
    // standing pairs.
    ASSERT_EQ(mat__place_l_pairs(&l, &border, 10, 30, 1, 1, &pack, &npack, &sr, &n), E_OK);
    ASSERT_EQ(npack, 2);
    bool standing = false;
    const srs rows = take(sr, n);
    for (const auto &r : rows) {
        // Laying records (even turns) name pack 0 and standing ones (odd turns) name pack 1.
        EXPECT_EQ(r.sr_num, r.rotation % 2) << r;
        standing = standing || r.rotation % 2 == 1;
    }
    EXPECT_TRUE(standing);
    mat__place_pack_free(pack, npack);
    GEN_FREE(pack);
}

/* ---- Fixed angle ---- */

TEST(mat_place_angle, rows_along_the_faces)
{
    placed p;
    // Angle 1 fixes the copies against the border's faces: a 1000 x 300 area of 100 x 50 copies.
    place(fx_box(0, 0, 100, 50), {1000, 300, 0, 0, 0, true, 1}, p);
    ASSERT_EQ(p.status, E_OK);
    // The bottom face gets 10 copies unturned from (0, 0); the top face gets 10 copies turned by
    // half, and a half-turned copy reaches left and down from its origin, so the first one at
    // (100, 300) covers x 0 .. 100 and y 250 .. 300.
    EXPECT_EQ(p.records(), (srs{{-1, 0, 0, 10, 1, 100, 50, 0}, {-1, 100, 300, 10, 1, 100, 50, 2}}));
    /* angle 0 turns the copies on the bottom face by a quarter turn */
    place(fx_box(0, 0, 100, 50), {1000, 300, 0, 0, 0, true, 0}, p);
    ASSERT_EQ(p.status, E_OK);
    ASSERT_GT(p.num_sr, 0);
    // With angle 0 the first record on the bottom face is turned a quarter.
    EXPECT_EQ(p.sr[0].rotation, 1);
}

TEST(mat_place_angle, rows_or_columns)
{
    set_center(true);
    const mat_place_rect_struc rect = {{0, 0}, 100, 50};
    const struct {
        const char *id;
        int w, h, a, rows, cols;
        int records, count, rotation;
    } cases[] = {
        {"equal counts: columns", 400, 400, 0, 1, 1, 2, 8, 1},
        {"between 2 side and 2 side + 4a: two rows of half", 1000, 120, 10, 1, 0, 2, 10, 0},
        {"rows only", 300, 400, 0, 1, 0, 2, 6, 0},
        {"lower than one copy", 1000, 40, 0, 1, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const mat_place_rect_struc border = {{0, 0}, c.w, c.h};
        mat_place_sr_struc *sr = nullptr;
        int n = 0;
        // The third argument is passed as 1 in every case; the spacing, the row flag and the
        // column flag come from the table.
        ASSERT_EQ(mat__place_rect_face(&rect, &border, 1, c.a, c.rows, c.cols, &sr, &n), E_OK);
        const srs rows = take(sr, n);
        EXPECT_EQ((int)rows.size(), c.records);
        EXPECT_EQ(instances(rows), c.count);
        if (!rows.empty()) {
            EXPECT_EQ(rows[0].rotation, c.rotation);
        }
    }
}

TEST(mat_place_angle, circle_envelope_goes_by_its_box)
{
    const pts circle = fx_ngon(64, 0, 0, 100);
    placed p, q;
    // A circle of radius 100 at a fixed angle is placed as its 200 x 200 bounding box would be.
    place(circle, {1000, 500, 0, 0, 0, true, 1}, p);
    place(fx_box(-100, -100, 200, 200), {1000, 500, 0, 0, 0, true, 1}, q);
    ASSERT_EQ(p.status, E_OK);
    ASSERT_EQ(q.status, E_OK);
    // The 1000 x 500 area takes two faces of 5 copies each, 10 in all.
    EXPECT_EQ(p.records(), q.records());
    EXPECT_EQ(p.count(), 10);
}

TEST(mat_place_angle, l_shape_pairs_skipped_by_kind_and_angle)
{
    /* kind 300 at angle 3 tries no vertical pair, at angle 0 no horizontal one:
     * both still place copies */
    for (int angle : {0, 3}) {
        SCOPED_TRACE(angle);
        placed p;
        // An 8000 x 6000 area at a fixed angle; neither angle ends with packs, yet both place
        // copies.
        place(fx_l(300, 0, 0, 1000), {8000, 6000, 0, 0, 0, true, angle}, p);
        ASSERT_EQ(p.status, E_OK);
        EXPECT_GT(p.count(), 0);
        EXPECT_EQ(p.num_pack, 0);
    }
}

/* ---- Failures release what was built ---- */

namespace {
// Shared by both allocators: each success takes one from the count, a count of 0 makes every call
// fail, and -1 never runs out.
int heap_left = -1; /* allocations that still succeed; -1: all */
void *counted_alloc(std::size_t n)
{
    // A zero budget fails the allocation without touching the system heap.
    if (heap_left == 0)
        return nullptr;
    if (heap_left > 0)
        heap_left--;
    return std::malloc(n);
}
// A failed resize returns null and leaves the old block allocated, as realloc does.
void *counted_resize(void *p, std::size_t n)
{
    if (heap_left == 0)
        return nullptr;
    if (heap_left > 0)
        heap_left--;
    return std::realloc(p, n);
}
// Frees always go to the system free, whatever the budget.
const gen_mem_heap_struc counted_heap = {counted_alloc, counted_resize, std::free};

} // namespace

TEST(mat_place_release, every_failure_path)
{
    const struct {
        const char *id;
        pts outline;
        place_in in;
    } cases[] = {
        {"rectangle", fx_box(0, 0, 300, 200), {2000, 1500, 20, 20}},
        {"circle", fx_ngon(64, 0, 0, 100), {2000, 1500, 20, 20}},
        {"L pairs", fx_l(300, 0, 0, 200), {2000, 1500, 20, 20}},
        {"L pairs, unequal spacings", fx_l(310, 0, 0, 200), {2000, 1500, 20, 60}},
        {"L at a fixed angle", fx_l(320, 0, 0, 200), {2000, 1500, 20, 20, 0, true, 2}},
        {"rectangle at a fixed angle", fx_box(0, 0, 300, 200), {2000, 1500, 20, 20, 0, false, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        /* the allocations of a whole placement, then a failure at each of them */
        ASSERT_EQ(gen__mem_set_heap(&counted_heap), E_OK);
        // A budget of 2^30 is large enough never to run out, so the successful run can count how
        // many allocations it made.
        heap_left = 1 << 30;
        {
            placed p;
            place(c.outline, c.in, p);
            ASSERT_EQ(p.status, E_OK);
        }
        // The number of allocations the whole placement used, e.g. 4000.
        const int total = (1 << 30) - heap_left;
        heap_left = -1;
        const int before = blocks_in_use();
        report_capture cap;
        // The loop below fails at allocation k: with total = 4000 it steps by 10 up to 3920 and
        // then by 1, to k = total + 1; a budget of total must succeed, and done stops the loop
        // there.
        bool done = false;
        /* a sample of the early allocations (the envelope's), each of the late ones */
        for (int k = 0; k <= total + 1 && !done; k += k < total - 80 ? std::max(1, total / 400) : 1) {
            // The budget lasts only for this one placement and is lifted again before the checks.
            heap_left = k;
            placed p;
            place(c.outline, c.in, p);
            heap_left = -1;
            done = p.status == E_OK;
            if (!done) {
                // A failed placement hands back no records.
                EXPECT_EQ(p.sr, nullptr) << k;
                EXPECT_EQ(p.num_sr, 0) << k;
            }
            p.release();
            // After release the number of live blocks must match the count before the loop, so a
            // failure at any allocation frees whatever was built up to it.
            EXPECT_EQ(blocks_in_use(), before) << "after failing allocation " << k;
        }
        EXPECT_TRUE(done);
        // Puts the default heap back for the next case and the tests after this one.
        gen__mem_set_heap(nullptr);
    }
}

TEST(mat_place_release, zones_after_the_pairs)
{
    /* the message catalogue keeps a ring of texts: fill it first */
    for (int i = 0; i < 200; i++)
        gen__nls_nlst(GEN_NLS_KEY("ring"));
    // Counted after the ring is full, so texts the catalogue keeps during the loop are not counted
    // as blocks left behind.
    const int before = blocks_in_use();
    const pts l = fx_l(300, 0, 0, 200);
    int zone = 0;
    for (int pdy : {0, 40}) {
        mat_place_poly_struc poly = {const_cast<mat_point_struc *>(l.data()), (int)l.size()};
        mat_place_border_struc border = {{{0, 0}, 2000, 2000}, &zone, 0};
        // The third field of the control struct is the row spacing; 40 is meant to give the second
        // pack of raised partners, as extra row spacing does in the pair test above.
        mat_place_cont_struc cont = {1, 0, pdy, 0, 0, -1, 1, 1};
        placed p;
        report_capture cap;
        // The zone makes the entry fail after the pairs are built, and nothing of them may remain.
        p.status = mat__place_panel(&poly, &border, &cont, &p.pack, &p.num_pack, &p.sr, &p.num_sr, &p.util);
        EXPECT_NE(p.status, E_OK);
        EXPECT_EQ(p.num_pack, 0);
        // Every block allocated during the failed placement has been freed again.
        EXPECT_EQ(blocks_in_use(), before) << pdy;
    }
}
