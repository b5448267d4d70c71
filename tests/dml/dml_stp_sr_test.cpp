/* The step-and-repeat table: line validation, inserting, deleting, moving,
 * breaking and splitting lines, removing and moving single repeats, the
 * transform of a repeat, the free angle, and the limits and point search
 * over the placed profiles. */
#include "dml_stp_fixture.h"
#include "dml_test_util.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

namespace {

/* Every repeat of a table: step, offset, orient, mirror of its transform,
 * flip; sorted, so that tables placing the same repeats compare equal. */
using placement = std::tuple<int, int, int, int, int, int>;

// Flattens a table into one tuple per repeat, with column i and row j placed at x + i*dx, y +
// j*dy. The fifth element is mirror XOR flip and the sixth is the flip alone. For the grid used
// below (1000, 2000, dx 10, dy 100, orient 2, flip 0, mirror 1), column 1, row 1 becomes (pcb,
// 1010, 2100, 2, 1, 0). Sorting drops the line order, so a split or break that keeps every repeat
// still compares equal.
std::vector<placement> placements(const std::vector<dml_sr_line_struc> &lines)
{
    std::vector<placement> out;
    for (const dml_sr_line_struc &s : lines)
        for (int i = 0; i < s.nx; i++)
            for (int j = 0; j < s.ny; j++)
                out.emplace_back(s.id, s.x + i * s.dx, s.y + j * s.dy, s.orient, (s.mirror != 0) != (s.flip != 0),
                                 s.flip != 0);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST_F(DmlStp, insert_positions)
{
    struct {
        const char *id;
        int pos;
        int status;
        int at; /* index of the new line, -1 when refused */
    } cases[] = {
        {"minus one appends", -1, E_OK, 2},
        {"num_s appends", 2, E_OK, 2},
        {"beyond num_s appends", 7, E_OK, 2},
        {"zero goes first", 0, E_OK, 0},
        {"one goes between", 1, E_OK, 1},
        {"minus two is refused", -2, DML_STP_STATUS_ARG, -1},
    };
    // Each case rebuilds the two-line table (x 0 and x 1000) and resets the change record. Both
    // the position of the new line and changed(panel) then reflect this insert alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        set_table(panel, {dml_test_sr(pcb, 0, 0, 0, 0, 1, 1), dml_test_sr(pcb, 1000, 0, 0, 0, 1, 1)});
        dml__data_change_reset(job, 1);
        // x 5000 sets the new line apart from the existing lines at 0 and 1000.
        dml_sr_line_struc s = dml_test_sr(pcb, 5000, 0, 0, 0, 1, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__stp_sr_insert(panel, &s, c.pos), c.status);
        std::string err = testing::internal::GetCapturedStderr();
        std::vector<dml_sr_line_struc> t = table(panel);
        // Positions -1, num_s and anything above num_s all append. Only -2 is refused: the failed
        // condition goes to stderr, and both lines and the change record stay as they were.
        if (c.at < 0) {
            EXPECT_EQ(t.size(), 2u);
            EXPECT_NE(err.find("(IS_BETWEEN(0, line, sr->num_s) && sr->num_s >= 0)"), std::string::npos) << err;
            EXPECT_FALSE(changed(panel));
            continue;
        }
        ASSERT_EQ(t.size(), 3u);
        EXPECT_EQ(t[c.at].x, 5000);
        EXPECT_TRUE(changed(panel));
    }
}

TEST_F(DmlStp, delete_and_change_positions)
{
    set_table(panel, {dml_test_sr(pcb, 0, 0, 0, 0, 1, 1)});
    dml__data_change_reset(job, 1);
    dml_sr_line_struc s = dml_test_sr(pcb, 7, 0, 0, 0, 1, 1);

    // A position past the end of a one-line table gives DML_STP_STATUS_POS for both delete and
    // change, with nothing on stderr, unlike the argument errors that print their failed
    // condition.
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__stp_sr_delete(panel, 1), DML_STP_STATUS_POS);
    EXPECT_EQ(dml__stp_sr_change(panel, &s, 1), DML_STP_STATUS_POS);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no report for a missing position";
    EXPECT_EQ(table(panel).size(), 1u);
    EXPECT_FALSE(changed(panel));

    ASSERT_EQ(dml__stp_sr_change(panel, &s, 0), E_OK);
    EXPECT_EQ(table(panel)[0].x, 7);
    // Deleting the only line frees the array: s becomes null and num_s 0, rather than an empty
    // allocation.
    ASSERT_EQ(dml__stp_sr_delete(panel, 0), E_OK);
    EXPECT_EQ(dml_table[panel].ptr.stp->sr.s, nullptr) << "an empty table has no array";
    EXPECT_EQ(dml_table[panel].ptr.stp->sr.num_s, 0);
    EXPECT_TRUE(changed(panel));
}

TEST_F(DmlStp, line_validation)
{
    /* sub repeats pcb, panel repeats sub: pcb must not repeat panel */
    set_table(sub, {dml_test_sr(pcb, 0, 0, 0, 0, 1, 1)});
    set_table(panel, {dml_test_sr(sub, 0, 0, 0, 0, 1, 1)});
    // A second job with its own attribute entity, set through job_atrid, holds the step used by
    // the foreign-step case; that job is deleted again at the end of the test.
    int other_job = dml_test_create(DML_ENT_TYPE_JOB, "other", ROOT_ID);
    int other_attr = dml_test_create(DML_ENT_TYPE_ATR, "attr", other_job);
    dml_data_arg atr = DML_ARG("job_atrid", other_attr);
    ASSERT_EQ(dml__data_set(other_job, &atr, 1), E_OK);
    int foreign = dml_test_create(DML_ENT_TYPE_STP, "foreign", other_job);

    // Spacing is bounded only through the span (n - 1) * d. dx 600000000 with 3 columns (span
    // 1200000000) is refused, the same dx with 1 column (span 0) passes, and dy 508000000 with 3
    // rows (span 1016000000) still passes. Negative spacing, orient -1 with a free angle and flip
    // 7 pass. Orient 4, mirror 2, zero rows, x past DML_MAX_COORD, a layer id and a step of
    // another job are line errors.
    struct {
        const char *id;
        // The owner is the table the line goes into. Adding panel to pcb closes pcb -> panel ->
        // sub -> pcb, adding panel to sub closes sub -> panel -> sub, and both give
        // DML_STP_STATUS_CYCLE.
        int owner;
        dml_sr_line_struc s;
        int status;
    } cases[] = {
        {"plain line", panel, dml_test_sr(pcb, 0, 0, 100, 100, 3, 3), E_OK},
        {"itself", panel, dml_test_sr(panel, 0, 0, 0, 0, 1, 1), DML_STP_STATUS_CYCLE},
        {"repeats the owner two levels down", pcb, dml_test_sr(panel, 0, 0, 0, 0, 1, 1), DML_STP_STATUS_CYCLE},
        {"repeats the owner one level down", sub, dml_test_sr(panel, 0, 0, 0, 0, 1, 1), DML_STP_STATUS_CYCLE},
        {"span too long", panel, dml_test_sr(pcb, 0, 0, 600000000, 0, 3, 1), DML_STP_STATUS_LINE},
        {"long spacing, one column", panel, dml_test_sr(pcb, 0, 0, 600000000, 0, 1, 1), E_OK},
        {"span at the bound", panel, dml_test_sr(pcb, 0, 0, 0, 508000000, 1, 3), E_OK},
        {"negative spacing", panel, dml_test_sr(pcb, 0, 0, -5080000, 0, 3, 1), E_OK},
        {"x beyond the bound", panel, dml_test_sr(pcb, DML_MAX_COORD + 1, 0, 0, 0, 1, 1), DML_STP_STATUS_LINE},
        {"no rows", panel, dml_test_sr(pcb, 0, 0, 0, 0, 1, 0), DML_STP_STATUS_LINE},
        {"orient 4", panel, dml_test_sr(pcb, 0, 0, 0, 0, 1, 1, 4), DML_STP_STATUS_LINE},
        {"orient -1", panel, dml_test_sr(pcb, 0, 0, 0, 0, 1, 1, -1, 0, 0, 0.5), E_OK},
        {"mirror 2", panel, dml_test_sr(pcb, 0, 0, 0, 0, 1, 1, 0, 0, 2), DML_STP_STATUS_LINE},
        {"flip 7", panel, dml_test_sr(pcb, 0, 0, 0, 0, 1, 1, 0, 7, 0), E_OK},
        {"a layer is no step", panel, dml_test_sr(pcb_lyrs[0], 0, 0, 0, 0, 1, 1), DML_STP_STATUS_LINE},
        {"a step of another job", panel, dml_test_sr(foreign, 0, 0, 0, 0, 1, 1), DML_STP_STATUS_LINE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<dml_sr_line_struc> before = table(c.owner);
        testing::internal::CaptureStderr();
        // The bare check and an append at -1 must give the same status, so an insert refuses
        // exactly what the check refuses.
        EXPECT_EQ(dml__stp_sr_check_line(c.owner, &c.s), c.status);
        EXPECT_EQ(dml__stp_sr_insert(c.owner, &c.s, -1), c.status);
        std::string err = testing::internal::GetCapturedStderr();
        std::vector<dml_sr_line_struc> after = table(c.owner);
        if (c.status == E_OK) {
            EXPECT_EQ(after.size(), before.size() + 1);
            // The accepted line is deleted again, so every case starts from the same table.
            ASSERT_EQ(dml__stp_sr_delete(c.owner, (int)after.size() - 1), E_OK);
        } else {
            EXPECT_EQ(after.size(), before.size()) << "a refused line leaves the table";
            // Each refusal, whether a cycle or a line error, is reported on stderr with "Status
            // raised".
            EXPECT_NE(err.find("Status raised"), std::string::npos) << err;
        }
    }

    /* writing the whole table stops at the first bad line, keeping the old one */
    std::vector<dml_sr_line_struc> before = table(panel);
    // The second line has nx 0. Setting the whole sr field with it must fail as a line error and
    // keep the panel's previous table, checked through its first line, rather than a partly
    // written one.
    std::vector<dml_sr_line_struc> bad = {dml_test_sr(pcb, 0, 0, 0, 0, 1, 1), dml_test_sr(pcb, 0, 0, 0, 0, 0, 1)};
    // The struct pairs the line array with num_s; here it points into the vector, which lives
    // through the call.
    dml_sr_struc sr = {bad.data(), 2};
    dml_data_arg a = DML_ARG("sr", &sr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__data_set(panel, &a, 1), DML_STP_STATUS_LINE);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(table(panel).size(), before.size());
    EXPECT_TRUE(dml_test_same_line(table(panel)[0], before[0]));
    EXPECT_EQ(dml__data_delete_no_record(other_job), E_OK);
}

TEST_F(DmlStp, set_angle)
{
    // Angles on a quarter turn are brought into one turn and set orient to the number of quarter
    // turns: -PI/2 becomes 3PI/2 with orient 3, and 7PI/2 minus 2PI is also 3PI/2. Any other angle
    // gives orient -1 and is stored as given. Angles a tiny distance from zero or from a full turn
    // get orient 0 but keep their value, while exactly -2PI becomes 0.
    struct {
        const char *id;
        double in;
        int orient;
        double angle;
    } cases[] = {
        {"zero", 0, 0, 0},
        {"minus a quarter", -PI / 2, 3, 3 * PI / 2},
        {"just under a full turn keeps its value", 2 * PI - 1e-7, 0, 2 * PI - 1e-7},
        {"seven quarters of a half", 7 * PI / 2, 3, 3 * PI / 2},
        {"half a turn", PI, 2, PI},
        {"free angle", PI / 4, -1, PI / 4},
        {"minus a tiny bit stays", -1e-7, 0, -1e-7},
        {"minus a full turn", -2 * PI, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Orient 5 at the start is out of range, so every case must write orient itself rather
        // than keep the old value.
        dml_sr_line_struc s = dml_test_sr(pcb, 0, 0, 0, 0, 1, 1, 5);
        ASSERT_EQ(dml__stp_sr_set_angle(&s, c.in), E_OK);
        EXPECT_EQ(s.orient, c.orient);
        EXPECT_NEAR(s.angle, c.angle, 1e-9);
    }
}

TEST_F(DmlStp, move_lines)
{
    // Lines are told apart by x 0, 1, 2. The line at from is taken out and put back at to, so 0 ->
    // 2 gives 1, 2, 0 and 2 -> 0 gives 2, 0, 1. A from or to outside 0..2 is an argument error and
    // leaves the order alone.
    struct {
        const char *id;
        int from, to;
        std::vector<int> order;
        int status;
    } cases[] = {
        {"first to last", 0, 2, {1, 2, 0}, E_OK},
        {"last to first", 2, 0, {2, 0, 1}, E_OK},
        {"to itself", 1, 1, {0, 1, 2}, E_OK},
        {"beyond the table", 0, 3, {0, 1, 2}, DML_STP_STATUS_ARG},
        {"negative", -1, 0, {0, 1, 2}, DML_STP_STATUS_ARG},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        set_table(panel, {dml_test_sr(pcb, 0, 0, 0, 0, 1, 1), dml_test_sr(pcb, 1, 0, 0, 0, 1, 1),
                          dml_test_sr(pcb, 2, 0, 0, 0, 1, 1)});
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__stp_sr_move(panel, c.from, c.to), c.status);
        testing::internal::GetCapturedStderr();
        std::vector<int> order;
        for (const dml_sr_line_struc &s : table(panel))
            order.push_back(s.x);
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(DmlStp, delete_lines_of_a_step)
{
    set_table(panel, {dml_test_sr(pcb, 0, 0, 0, 0, 1, 1), dml_test_sr(sub, 1, 0, 0, 0, 1, 1),
                      dml_test_sr(pcb, 2, 0, 0, 0, 1, 1), dml_test_sr(sub, 3, 0, 0, 0, 1, 1)});
    // Removing pcb's lines keeps the two sub lines, x 1 and x 3, in their old order.
    ASSERT_EQ(dml__stp_sr_delete_step(panel, pcb), E_OK);
    std::vector<dml_sr_line_struc> t = table(panel);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].x, 1);
    EXPECT_EQ(t[1].x, 3);
}

TEST_F(DmlStp, split_around_a_repeat)
{
    struct remainder {
        int x, y, nx, ny;
    };
    // The repeat left out is column a, row b. The remainders come in this order: the full-width
    // rows below b, the full-width rows above b, then the part of row b left of a and the part
    // right of it, each only when it is not empty. For the 3 x 3 centre with dx 10 and dy 100,
    // rows 0 and 2 give (0, 0) and (0, 200), and row 1 gives (0, 100) and (20, 100).
    struct {
        const char *id;
        int nx, ny; /* size of the line */
        int a, b;   /* the repeat left out */
        std::vector<remainder> rest;
    } cases[] = {
        {"centre of 3 x 3", 3, 3, 1, 1, {{0, 0, 3, 1}, {0, 200, 3, 1}, {0, 100, 1, 1}, {20, 100, 1, 1}}},
        {"corner of 3 x 3", 3, 3, 0, 0, {{0, 100, 3, 2}, {10, 0, 2, 1}}},
        {"last of 2 x 2", 2, 2, 1, 1, {{0, 0, 2, 1}, {0, 100, 1, 1}}},
        {"single repeat", 1, 1, 0, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // dx 10, orient 1 and flip 1 are set so that each remainder can be shown to keep the
        // line's spacing, orient and flip while only x, y, nx and ny change.
        dml_sr_line_struc line = dml_test_sr(pcb, 0, 0, 10, 100, c.nx, c.ny, 1, 1, 0);
        set_table(panel, {line});
        dml_sr_line_struc *out = nullptr;
        int num = -1;
        // The remainders come back in an array that the test frees with GEN_FREE. num counts them,
        // 0 for a single repeat, and the table itself stays unchanged.
        ASSERT_EQ(dml__stp_sr_split(panel, 0, c.a, c.b, &out, &num), E_OK);
        ASSERT_EQ(num, (int)c.rest.size());
        for (int k = 0; k < num; k++) {
            SCOPED_TRACE(k);
            EXPECT_EQ(out[k].x, c.rest[k].x);
            EXPECT_EQ(out[k].y, c.rest[k].y);
            EXPECT_EQ(out[k].nx, c.rest[k].nx);
            EXPECT_EQ(out[k].ny, c.rest[k].ny);
            EXPECT_EQ(out[k].dx, 10);
            EXPECT_EQ(out[k].orient, 1);
            EXPECT_EQ(out[k].flip, 1);
        }
        if (out)
            GEN_FREE(out);
        EXPECT_EQ(table(panel).size(), 1u) << "splitting leaves the table";
    }
    testing::internal::CaptureStderr();
    dml_sr_line_struc *out = nullptr;
    int num = 0;
    // Column 1 on a 1 x 1 line is out of range, so the split is refused and the bound check is
    // printed.
    EXPECT_EQ(dml__stp_sr_split(panel, 0, 1, 0, &out, &num), DML_STP_STATUS_ARG);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "(IS_BETWEEN(0, line, sr->num_s-1) && nx >= 0 && nx < sr->s[line].nx && ny >= 0 && ny < "
                  "sr->s[line].ny)"),
              std::string::npos);
}

TEST_F(DmlStp, delete_and_move_one_repeat)
{
    dml_sr_line_struc before_line = dml_test_sr(sub, 0, 0, 0, 0, 1, 1);
    dml_sr_line_struc grid = dml_test_sr(pcb, 1000, 2000, 10, 100, 3, 3, 2, 0, 1);
    dml_sr_line_struc after_line = dml_test_sr(sub, 5, 5, 0, 0, 1, 1);

    set_table(panel, {before_line, grid, after_line});
    std::vector<placement> expect = placements(table(panel));
    // Deleting column 1, row 1 of the grid must remove exactly this placement: 1000 + 10, 2000 +
    // 100, orient 2, mirror XOR flip 1, flip 0.
    expect.erase(std::find(expect.begin(), expect.end(), placement(pcb, 1010, 2100, 2, 1, 0)));
    ASSERT_EQ(dml__stp_sr_delete_repeat(panel, 1, 1, 1), E_OK);
    std::vector<dml_sr_line_struc> t = table(panel);
    // The grid at index 1 is replaced in place by its four split lines, so 3 lines become 6, with
    // before_line first and after_line last.
    ASSERT_EQ(t.size(), 6u);
    EXPECT_TRUE(dml_test_same_line(t[0], before_line));
    EXPECT_EQ(t[1].y, 2000) << "the split lines stand in split order where the line stood";
    EXPECT_EQ(t[2].y, 2200);
    EXPECT_EQ(t[3].x, 1000);
    EXPECT_EQ(t[4].x, 1020);
    EXPECT_TRUE(dml_test_same_line(t[5], after_line));
    EXPECT_EQ(placements(t), expect);

    /* moving a repeat: a single line at the line's place, before the split lines */
    set_table(panel, {before_line, grid, after_line});
    // This is a free-angle transform: angle -1 with rad_angle 0.25, offset (-50, -60), mirrored.
    mat_trans_struc to = {};
    to.offset = {-50, -60};
    to.angle = -1;
    to.rad_angle = 0.25;
    to.mirror = 1;
    ASSERT_EQ(dml__stp_sr_move_repeat(panel, 1, 0, 0, &to), E_OK);
    t = table(panel);
    // The moved repeat becomes a 1 x 1 line at index 1, taking x and y from the offset, with
    // orient -1, angle 0.25 and mirror 1. It is followed by the two remainders of splitting out
    // (0, 0): the rows from y 2100 and the rest of row 0 from x 1010.
    ASSERT_EQ(t.size(), 5u);
    EXPECT_TRUE(dml_test_same_line(t[1], dml_test_sr(pcb, -50, -60, 0, 0, 1, 1, -1, 0, 1, 0.25)));
    EXPECT_EQ(t[2].y, 2100);
    EXPECT_EQ(t[3].x, 1010);
    EXPECT_TRUE(dml_test_same_line(t[4], after_line));

    /* a moved repeat that cannot stand leaves the table as it was */
    set_table(panel, {before_line, grid, after_line});
    to.offset = {DML_MAX_COORD + 1, 0};
    testing::internal::CaptureStderr();
    // An offset one past DML_MAX_COORD makes the new line illegal, so the move fails and the grid
    // stays whole at index 1.
    EXPECT_EQ(dml__stp_sr_move_repeat(panel, 1, 0, 0, &to), DML_STP_STATUS_LINE);
    testing::internal::GetCapturedStderr();
    t = table(panel);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(dml_test_same_line(t[1], grid));
}

TEST_F(DmlStp, break_a_line)
{
    dml_sr_line_struc first = dml_test_sr(pcb, 1000, 2000, 10, 100, 2, 3, 1, 1, 0);
    dml_sr_line_struc other = dml_test_sr(sub, 0, 0, 0, 0, 1, 1);
    set_table(panel, {first, other});
    std::vector<placement> expect = placements(table(panel));
    dml__data_change_reset(job, 1);
    // Breaking removes the 2 x 3 line and appends its six repeats after the remaining line,
    // columns outer and rows inner. Each becomes a 1 x 1 line keeping orient 1, flip 1 and mirror
    // 0.
    ASSERT_EQ(dml__stp_sr_break(panel, 0), E_OK);
    std::vector<dml_sr_line_struc> t = table(panel);
    ASSERT_EQ(t.size(), 7u);
    EXPECT_TRUE(dml_test_same_line(t[0], other));
    int k = 1;
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 3; j++, k++) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(dml_test_same_line(t[k], dml_test_sr(pcb, 1000 + 10 * i, 2000 + 100 * j, 0, 0, 1, 1, 1, 1, 0)));
        }
    EXPECT_EQ(placements(t), expect) << "a broken flipped line keeps every placement";
    EXPECT_TRUE(changed(panel));

    /* a line that cannot be broken into legal lines leaves the table as it was */
    dml_table[panel].ptr.stp->sr.s[0].mirror = 2;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__stp_sr_break(panel, 0), DML_STP_STATUS_LINE);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(table(panel).size(), 7u);
    EXPECT_EQ(table(panel)[0].mirror, 2);
}

TEST_F(DmlStp, repeat_transform_limits_and_search)
{
    dml_table[pcb].ptr.stp->x_datum = 100;
    dml_table[pcb].ptr.stp->y_datum = 200;
    // With datum (100, 200) and profile (0, 0)-(1000, 2000), a repeat at offset (ox, oy) with no
    // turn or mirror covers ox - 100 .. ox + 900 by oy - 200 .. oy + 1800.
    set_rect_profile(pcb, 0, 0, 1000, 2000);
    set_table(panel, {dml_test_sr(pcb, 5000, 5000, 3000, 0, 2, 1, 0, 1, 1),
                      dml_test_sr(pcb, 20000, 0, 0, 0, 1, 1, 1, 0, 0)});

    int sid = -1;
    mat_trans_struc t;
    mat_limits_struc box;
    ASSERT_EQ(dml__stp_sr_trans(panel, 0, 1, 0, &sid, &t, &box), E_OK);
    EXPECT_EQ(sid, pcb);
    EXPECT_EQ(t.origin.x, 100);
    EXPECT_EQ(t.origin.y, 200);
    EXPECT_EQ(t.offset.x, 8000);
    EXPECT_EQ(t.mirror, 0) << "flip and mirror cancel";
    EXPECT_EQ(box.x_min, 7900);
    EXPECT_EQ(box.y_min, 4800);
    EXPECT_EQ(box.x_max, 8900);
    EXPECT_EQ(box.y_max, 6800);

    ASSERT_EQ(dml__stp_sr_limits(panel, 1, 0, &box), E_OK);
    EXPECT_EQ(box.x_min, 4900);
    EXPECT_EQ(box.x_max, 20000 + 1800);
    EXPECT_EQ(box.y_min, -900);
    EXPECT_EQ(box.y_max, 6800);
    ASSERT_EQ(dml__stp_sr_limits(panel, 0, 1, &box), E_OK);
    EXPECT_EQ(box.x_min, 20000 - 200) << "a clockwise quarter turn about the datum";
    EXPECT_EQ(box.y_max, 100);

    struct {
        const char *id;
        int x, y;
        int line, col, row;
    } cases[] = {
        {"first repeat", 5000, 5000, 0, 0, 0},
        {"second repeat", 8500, 6500, 0, 1, 0},
        {"quarter-turned line", 20500, -400, 1, 0, 0},
        {"between repeats", 7000, 5000, -1, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The outputs start at 9, so the -1 returned for a point between repeats shows they were
        // written.
        int line = 9, col = 9, row = 9;
        ASSERT_EQ(dml__stp_sr_find_repeat(panel, c.x, c.y, &line, &col, &row), E_OK);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, c.row);
    }
}
