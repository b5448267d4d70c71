/* Relations that follow their features: the solver moving what dimensions
 * and line joints drive after a dimension change, the re-forming of
 * corners, the check of a new dimension, breaks, deletes, replaces and
 * renumbering. Each case builds a tiny layer. */
#include "../gen/gen_report_capture.h"
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"
#include "dml_test_util.h"

#include <string>
#include <vector>

namespace
{

// Builds a connection record joining feature f1 at point mode1 to feature f2 at point mode2,
// always with DML_REL_FUNC_LINE2ARC. f3 names the corner feature and defaults to -1, which is also
// the corner index the joining test expects when there is no corner. Tests that need another joint
// kind or a rounded corner change the returned record afterwards, as the fillet and check tests
// do.
rel_elem line_arc_con(int f1, int mode1, int f2, int mode2, int f3 = -1)
{
    rel_elem e;
    // Zeroing first leaves every field not set below at zero, so the joint starts with con.mode,
    // size1, p_mode and the driving, affected and deleted flags all cleared.
    std::memset(&e, 0, sizeof e);
    e.rel_type = DML_REL_TYPE_CON;
    e.con.f1 = ref(f1, mode1);
    e.con.f2 = ref(f2, mode2);
    e.con.f3 = ref(f3);
    e.con.func = DML_REL_FUNC_LINE2ARC;
    return e;
}

// Short names for the start-point and end-point modes used throughout the cases.
const int PS = DML_REL_MODE_PS, PE = DML_REL_MODE_PE;

// These file-level values are shared by confirm_answer and the tests: the answer handed back (1 by
// default, reset in SetUp), the number of questions asked, and the text gen__nls_nlst gave for the
// last question.
int answer_given = 1;
int asked = 0;
std::string asked_msg;
// Installed through dml__rel_set_confirm_cb, it answers every question with answer_given, counts
// the call and keeps the text, then returns E_OK so only the answer decides whether the operation
// goes on; relid is ignored.
int confirm_answer(const char *msg, int relid, int *answer_p)
{
    (void)relid;
    asked++;
    asked_msg = gen__nls_nlst(msg);
    *answer_p = answer_given;
    return E_OK;
}

// Each test gets a layer top with the .extended feature attribute defined and a newly created
// relation entity relid on it. The helpers add features and relation records and read them back
// straight from the entity's record array.
class DmlRelSolve : public DmlAtrDefs<DmlF>
{
protected:
    int relid = NULL_DID;

    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        // Defines the integer .extended feature attribute; the break test later reads
        // DML_ATR_EXTENDED_HIDE from it on the hidden spanning line. The job is refreshed before
        // any feature is added.
        add_int(".extended", DML_ATR_MASK_FEATURE, 0, -1, 100000);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        // The entity is created, not looked up, so every test, and every loop case that calls
        // TearDown and SetUp, starts with an empty relation store.
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_REL, "relation", top, 0, &relid), E_OK);
        dml_table[relid].is_read = 1;
        dml_table[top].is_read = 1;
        // The callback state is file-level and outlives each test, so it is reset here. asked_msg
        // is not reset, so tests only check it after a question was asked.
        asked = 0;
        answer_given = 1;
    }

    // Removes the callback, turns questions back on and closes the undo step before the base
    // teardown, so a case that changed them cannot leak into the next test or the next loop case.
    void TearDown() override
    {
        dml__rel_set_confirm_cb(nullptr);
        dml__rel_set_confirm(1);
        dml__data_undo_close(0);
        DmlAtrDefs<DmlF>::TearDown();
    }

    // Each helper appends a raw feature of width 2540 to top and returns its feature index, in
    // creation order.
    int line(int xs, int ys, int xe, int ye) { return add_raw(top, dml_test_line(xs, ys, xe, ye, 2540)); }
    int pad(int x, int y) { return add_raw(top, dml_test_pad(x, y, 2540)); }
    int arc(int xs, int ys, int xe, int ye, int xc, int yc, int cw = 0)
    {
        return add_raw(top, ftr_arc(xs, ys, xe, ye, xc, yc, 2540, cw));
    }

    // Adds a relation record and returns the index it was stored at; the call must succeed,
    // otherwise the index stays -1.
    int add(const rel_elem &e)
    {
        int ind = -1;
        EXPECT_EQ(dml__rel_add(relid, top, &e, 0, &ind), E_OK);
        return ind;
    }

    // rec and r hand out the live store rather than copies, so tests can set driving, affected,
    // deleted or con.func by hand and see solver results in place.
    rel *rec() { return (rel *)dml_table[relid].ptr.any; }
    rel_elem &r(int i) { return rec()->rel[i]; }
    dml_f_struc *f(int i) { return slot(top, i); }
    bool exists(int i)
    {
        int e = 0;
        EXPECT_EQ(dml__f_exists(top, i, &e), E_OK);
        return e != 0;
    }
    // Reads only the DML_CHANGE_DATA bit of the entity's change flags. clear_changed zeroes all
    // flags, so a later changed() reflects just the call under test.
    bool changed() { return (dml_table[relid].change->flags & DML_CHANGE_DATA) != 0; }
    void clear_changed() { dml_table[relid].change->flags = 0; }

    /* Changes the dimension's values (the rest of the record kept). */
    int change(int ind, int dx, int dy, double angle = 0, int undo_id = -1)
    {
        // Copies the whole stored record so the drawing data and references carry over unchanged
        // and only the values differ.
        rel_elem e = r(ind);
        e.dim.dx = dx;
        e.dim.dy = dy;
        e.dim.angle = angle;
        return dml__rel_dim_change(relid, ind, &e, nullptr, undo_id, 0);
    }

    // A finished solve, whether it succeeded or stopped, must leave no record marked driving or
    // affected; the cycle case checks this after the solve gives up.
    void expect_at_rest()
    {
        for (int i = 0; i < rec()->num_rel; i++) {
            EXPECT_EQ(r(i).driving, 0) << "relation " << i;
            EXPECT_EQ(r(i).affected, 0) << "relation " << i;
        }
    }
};

/* ---- The solver after a dimension change ---- */

/* A pad X drives a whole line L (dimension 0); L holds a pad P. */
TEST_F(DmlRelSolve, a_line_moved_by_a_dimension_drags_what_it_holds)
{
    // P sits 300000 above L. The change lifts L from y 1000000 to 1200000, a shift of 200000. In
    // DXDY mode P keeps its offset and ends at 1200000 + 300000 = 1500000; in DIST mode it stays
    // at 1300000.
    struct {
        const char *id;
        int dmode;
        int px, py; /* where P ends */
    } cases[] = {
        {"dxdy keeps the offset from the moved line", DML_REL_DMODE_DXDY, 1000000, 1500000},
        {"dist never moves", DML_REL_DMODE_DIST, 1000000, 1300000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Rebuilding the fixture per case keeps one case's features and relations out of the next.
        TearDown();
        SetUp();
        int x = pad(0, 0), l = line(0, 1000000, 2000000, 1000000), p = pad(1000000, 1300000);
        add(dim(x, l, 0, 1000000));
        rel_elem held = dim(l, p, 0, 300000);
        held.dim.dmode = c.dmode;
        add(held);
        ASSERT_EQ(change(0, 0, 1200000), E_OK);
        // L moves whole: both ends rise to the new height and xe stays at 2000000.
        EXPECT_EQ(f(l)->f.line.ys, 1200000);
        EXPECT_EQ(f(l)->f.line.ye, 1200000);
        EXPECT_EQ(f(l)->f.line.xe, 2000000);
        EXPECT_EQ(f(p)->f.pad.x, c.px);
        EXPECT_EQ(f(p)->f.pad.y, c.py);
        EXPECT_EQ(r(0).dim.dy, 1200000);
        expect_at_rest();
    }
}

// This is a replace in mode 1 with no record marked driving. L alone moves to 1500000, and P, held
// 300000 above it, stays at 1300000. The joint test further down sets driving before the same kind
// of replace.
TEST_F(DmlRelSolve, a_source_replaced_while_nothing_drives_moves_nothing)
{
    int l = line(0, 1000000, 2000000, 1000000), p = pad(1000000, 1300000);
    add(dim(l, p, 0, 300000));
    dml_f_struc moved = *f(l);
    moved.f.line.ys = moved.f.line.ye = 1500000;
    ASSERT_EQ(dml__f_replace(top, &moved, 0, 1, nullptr), E_OK);
    EXPECT_EQ(f(l)->f.line.ys, 1500000);
    EXPECT_EQ(f(p)->f.pad.y, 1300000);
    expect_at_rest();
}

// The values differ by 101 units in x and y and by 0.01 in angle, and this counts as unchanged, so
// the line does not move. The new drawing position grp.dim_x is still stored and the entity is
// marked changed.
TEST_F(DmlRelSolve, small_changes_move_nothing_but_the_drawing_data)
{
    int x = pad(0, 0), l = line(0, 1000000, 2000000, 1000000);
    add(dim(x, l, 0, 1000000));
    rel_elem e = r(0);
    e.dim.dx = 101;
    e.dim.dy = 1000000 - 101;
    e.dim.angle = 0.01;
    e.grp.dim_x = 4444;
    clear_changed();
    ASSERT_EQ(dml__rel_dim_change(relid, 0, &e, nullptr, -1, 0), E_OK);
    EXPECT_EQ(f(l)->f.line.ys, 1000000);
    EXPECT_EQ(r(0).dim.dx, 0) << "the values stay";
    EXPECT_EQ(r(0).grp.dim_x, 4444);
    EXPECT_TRUE(changed());
}

// L has zero length at (500000, 500000). Moving it to x 600000 puts its start there. The test
// expects the end 10000 back in x for the horizontal and diagonal linetypes (590000), and 10000
// down in y for the vertical one (490000).
TEST_F(DmlRelSolve, a_collapsing_destination_line_is_lengthened)
{
    struct {
        const char *id;
        int linetype;
        int xe, ye;
    } cases[] = {{"horz", 0, 590000, 500000}, {"diag", 2, 590000, 500000}, {"vert", 1, 600000, 490000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        int x = pad(0, 0), l = line(500000, 500000, 500000, 500000);
        rel_elem d = dim(x, l, 500000, 500000);
        d.dim.linetype = c.linetype;
        add(d);
        ASSERT_EQ(change(0, 600000, 500000), E_OK);
        EXPECT_EQ(f(l)->f.line.xs, 600000);
        EXPECT_EQ(f(l)->f.line.ys, 500000);
        EXPECT_EQ(f(l)->f.line.xe, c.xe);
        EXPECT_EQ(f(l)->f.line.ye, c.ye);
    }
}

/* L1 (driven by X) and L2 both hold pad P. */
TEST_F(DmlRelSolve, a_pad_held_by_two_whole_lines_goes_to_their_offset_crossing)
{
    // X at (1000000, -1000000) holds L1 at y 0; raising the dimension to 1100000 lifts L1 to
    // 100000. With crossing lines, L1 puts P at y 100000 + 400000 = 500000 and vertical L2 puts it
    // at x 300000. With parallel lines, L2 at y -500000 plus dy 900000 asks for y 400000 while L1
    // asks for 500000. The change returns NOCROSS and neither L1 nor P moves.
    struct {
        const char *id;
        int l2[4];
        int l2_dx, l2_dy;
        int status;
        int l1_y, px, py;
    } cases[] = {
        {"crossing lines", {0, 0, 0, 2000000}, 300000, 0, E_OK, 100000, 300000, 500000},
        {"parallel lines: the line is not moved either",
         {0, -500000, 2000000, -500000},
         0,
         900000,
         DML_REL_STATUS_NOCROSS,
         0,
         300000,
         400000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        int x = pad(1000000, -1000000), l1 = line(0, 0, 2000000, 0);
        int l2 = line(c.l2[0], c.l2[1], c.l2[2], c.l2[3]), p = pad(300000, 400000);
        add(dim(x, l1, 0, 1000000));
        add(dim(l1, p, 0, 400000));
        add(dim(l2, p, c.l2_dx, c.l2_dy));
        // Collects what the change reports, including in the NOCROSS case.
        report_capture cap;
        EXPECT_EQ(change(0, 0, 1100000), c.status);
        EXPECT_EQ(f(l1)->f.line.ys, c.l1_y);
        EXPECT_EQ(f(p)->f.pad.x, c.px);
        EXPECT_EQ(f(p)->f.pad.y, c.py);
        expect_at_rest();
    }
}

// Angle 90 turns L1 about its start to a vertical line. Dimension 1's stored offset, once (0,
// 200000), must come back as about ±200000 in dx and 0 in dy. L2 becomes vertical at that distance
// and keeps its length of 2000000. The tolerances of 2 and 4 allow for rounding of the turned
// coordinates.
TEST_F(DmlRelSolve, a_turned_parallel_line_source_turns_and_stores_the_offset)
{
    int x = pad(0, 0), l1 = line(0, 1000000, 2000000, 1000000), l2 = line(0, 1200000, 2000000, 1200000);
    add(dim(x, l1, 0, 1000000));
    add(dim(l1, l2, 0, 200000));
    ASSERT_EQ(change(0, 0, 1000000, 90), E_OK);
    /* L1 turned a quarter about its start */
    ASSERT_EQ(f(l1)->f.line.xs, f(l1)->f.line.xe);
    EXPECT_EQ(f(l1)->f.line.xs, 0);
    /* the offset turned with it and was stored; L2 is parallel again */
    EXPECT_NEAR(std::abs(r(1).dim.dx), 200000, 2);
    EXPECT_NEAR(r(1).dim.dy, 0, 2);
    EXPECT_EQ(f(l2)->f.line.xs, f(l2)->f.line.xe);
    EXPECT_NEAR(f(l2)->f.line.xs - f(l1)->f.line.xs, r(1).dim.dx, 2);
    EXPECT_NEAR(std::abs(f(l2)->f.line.ye - f(l2)->f.line.ys), 2000000, 4);
}

/* X moves line A whole; A's end is joined to B's start. */
TEST_F(DmlRelSolve, a_joint_moves_the_other_end_by_the_shift)
{
    // Raising dimension 0's dx to 50000 shifts A right by 50000, so its end goes from (1000000, 0)
    // to (1050000, 0). B's joined start follows to the same point, and the joint is kept.
    int x = pad(0, -1000000), a = line(0, 0, 1000000, 0), b = line(1000000, 0, 1000000, 1000000);
    add(dim(x, a, 0, 1000000));
    add(line_arc_con(a, PE, b, PS));
    ASSERT_EQ(change(0, 50000, 1000000), E_OK);
    EXPECT_EQ(f(a)->f.line.xe, 1050000);
    EXPECT_EQ(f(b)->f.line.xs, 1050000);
    EXPECT_EQ(f(b)->f.line.ys, 0);
    EXPECT_EQ(f(b)->f.line.xe, 1000000) << "the far end stays";
    EXPECT_EQ(f(b)->f.line.ye, 1000000);
    EXPECT_FALSE(R_DELETE(&r(1)));
    expect_at_rest();
}

/* A driving dimension holds line A, whose end is joined to B's start: A
 * replaced in the relation-following mode moves B's start along, unless
 * B is an arc. */
TEST_F(DmlRelSolve, a_joint_moves_a_line_by_exactly_the_shift_and_an_arc_not_at_all)
{
    // The replace shifts A by (300, 70000). A line B has its start moved by exactly that, from
    // (1000000, 0) to (1000300, 70000); an arc B keeps its start at (1000000, 0).
    struct {
        const char *id;
        bool arc;
        int xs, ys;
    } cases[] = {{"line", false, 1000300, 70000}, {"arc", true, 1000000, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        int x = pad(0, -1000000), a = line(0, 0, 1000000, 0);
        int b = c.arc ? arc(1000000, 0, 2000000, 0, 1500000, 0, 1) : line(1000000, 0, 1000000, 1000000);
        add(dim(x, a, 0, 1000000));
        add(line_arc_con(a, PE, b, PS));
        // Set by hand, since by the header's rule B only moves when a driving dimension holds A.
        r(0).driving = 1;
        dml_f_struc before = *f(b), na = *f(a);
        na.f.line = {300, 70000, 1000300, 70000};
        ASSERT_EQ(dml__f_replace(top, &na, 0, 1, nullptr), E_OK);
        EXPECT_EQ(f(b)->f.line.xs, c.xs);
        EXPECT_EQ(f(b)->f.line.ys, c.ys);
        EXPECT_EQ(f(b)->f.line.xe, before.f.line.xe) << "the far end stays";
        EXPECT_EQ(f(b)->f.line.ye, before.f.line.ye);
    }
}

/* L is turned about its start: its start stays, its end moves. */
TEST_F(DmlRelSolve, an_unchanged_first_dependant_ends_the_walk)
{
    // Turning dimension 0 by 90 degrees turns L about its start, so the start pad stays and only
    // the end moves. When the start's relation comes first, the walk stops at that unchanged
    // dependant and the end pad stays too. When the end's relation comes first, the end pad
    // follows to L's new end, 200000 above it.
    struct {
        const char *id;
        bool start_first;
        bool end_pad_moves;
    } cases[] = {{"start's pad first", true, false}, {"end's pad first", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        int x = pad(0, -1000000), l = line(0, 0, 1000000, 0), ps = pad(0, 200000), pe = pad(1000000, 200000);
        add(dim(x, l, 0, 1000000));
        if (c.start_first) {
            add(dim(l, ps, 0, 200000, PS));
            add(dim(l, pe, 0, 200000, PE));
        } else {
            add(dim(l, pe, 0, 200000, PE));
            add(dim(l, ps, 0, 200000, PS));
        }
        ASSERT_EQ(change(0, 0, 1000000, 90), E_OK);
        ASSERT_EQ(f(l)->f.line.xs, 0);
        ASSERT_NE(f(l)->f.line.xe, 1000000);
        EXPECT_EQ(f(ps)->f.pad.x, 0);
        EXPECT_EQ(f(ps)->f.pad.y, 200000);
        bool moved = f(pe)->f.pad.x != 1000000 || f(pe)->f.pad.y != 200000;
        EXPECT_EQ(moved, c.end_pad_moves);
        if (c.end_pad_moves) {
            EXPECT_EQ(f(pe)->f.pad.x, f(l)->f.line.xe);
            EXPECT_EQ(f(pe)->f.pad.y, f(l)->f.line.ye + 200000);
        }
    }
}

/* Two pads hold each other at offsets that contradict: the solve would
 * never end. It stops, and the change's undo step restores the layer. */
TEST_F(DmlRelSolve, a_cycle_of_dimensions_stops_and_is_undone)
{
    // a->b puts B 100000 right of A, while b->a puts A 100000 right of B, which no layout can
    // meet. Raising dimension 0 to 200000 moves B and then C before A is reached a second time.
    // The change then returns DML_REL_STATUS_ARG with the rel_reached_again report.
    int a = pad(0, 0), b = pad(100000, 0), c = pad(100000, 500000);
    add(dim(a, b, 100000, 0));
    add(dim(b, c, 0, 500000));
    add(dim(b, a, 100000, 0));
    int undo_id = -1;
    // The undo step is opened first and its id passed to the change, so the moves made before
    // stopping are recorded; undoing it below puts A, B and C back.
    ASSERT_EQ(dml__data_undo_open(0, &undo_id), E_OK);
    report_capture cap;
    EXPECT_EQ(change(0, 200000, 0, 0, undo_id), DML_REL_STATUS_ARG);
    EXPECT_TRUE(cap.has("(!rel_reached_again)")) << cap.all();
    expect_at_rest();
    EXPECT_EQ(f(c)->f.pad.x, 200000) << "moved before the cycle was found";
    int done = 0;
    ASSERT_EQ(dml__data_undo(0, undo_id, nullptr, &done), E_OK);
    EXPECT_EQ(f(a)->f.pad.x, 0);
    EXPECT_EQ(f(b)->f.pad.x, 100000);
    EXPECT_EQ(f(c)->f.pad.x, 100000);
}

/* ---- Previews on the editor's records ---- */

TEST_F(DmlRelSolve, previews_move_only_the_records_they_are_given)
{
    // Line l is horizontal and line v vertical through the origin, with pad p at (500000, 300000).
    // The previews write only into the records passed to them, here the copies pr and out.
    int l = line(0, 0, 2000000, 0), v = line(0, 0, 0, 2000000), p = pad(500000, 300000);
    dml_f_struc pr = *f(p);
    /* values within 101 units of the measured (0, 300000) move nothing */
    ASSERT_EQ(dml__rel_preview_dim(relid, f(l), DML_REL_MODE_ALL, DML_REL_MODE_ALL, 101, 300101, 0, 0, 1, &pr), E_OK);
    EXPECT_EQ(pr.f.pad.y, 300000);
    // Asking for dy 400000 moves the copy straight up to (500000, 400000).
    ASSERT_EQ(dml__rel_preview_dim(relid, f(l), DML_REL_MODE_ALL, DML_REL_MODE_ALL, 0, 400000, 0, 0, 1, &pr), E_OK);
    EXPECT_EQ(pr.f.pad.x, 500000);
    EXPECT_EQ(pr.f.pad.y, 400000);
    EXPECT_EQ(f(p)->f.pad.y, 300000) << "the layer keeps its pad";

    dml_f_struc out = *f(p);
    // P, offset (0, 100000) from l and (200000, 0) from v, must sit on both offset lines, which
    // gives their crossing (200000, 100000).
    ASSERT_EQ(
        dml__rel_move_to_lines(relid, f(l), DML_REL_MODE_ALL, 0, 100000, f(v), DML_REL_MODE_ALL, 200000, 0, &out, 1),
        E_OK);
    EXPECT_EQ(out.f.pad.x, 200000);
    EXPECT_EQ(out.f.pad.y, 100000);
    // The same line twice, with offsets along it, gives two parallel lines and no crossing.
    EXPECT_EQ(dml__rel_move_to_lines(relid, f(l), DML_REL_MODE_ALL, 0, 0, f(l), DML_REL_MODE_ALL, 0, 100, &out, 1),
              DML_REL_STATUS_NOCROSS);
    dml_f_struc lo = *f(v);
    // lo starts as a copy of the vertical line. Moving it by l's end point is refused with
    // LINE_END. Moving it by the whole of l gives lo the shape of l shifted by (10, 20), from (10,
    // 20) to (2000010, 20), replacing the vertical values.
    EXPECT_EQ(dml__rel_move_f(relid, f(l), PE, 10, 10, 0, 0, &lo, 0), DML_REL_STATUS_LINE_END);
    ASSERT_EQ(dml__rel_move_f(relid, f(l), DML_REL_MODE_ALL, 10, 20, 0, 0, &lo, 0), E_OK);
    EXPECT_EQ(lo.f.line.xs, 10);
    EXPECT_EQ(lo.f.line.ye, 20);
    EXPECT_EQ(lo.f.line.xe, 2000010);
}

/* ---- Corners, joints and new dimensions ---- */

/* A's end and B's start meet in a rounded corner C. */
TEST_F(DmlRelSolve, a_fillet_is_removed_the_lines_move_and_a_new_fillet_is_recorded)
{
    // A ends at (900000, 0) and B starts at (1000000, 100000). C is the arc of radius 100000
    // centred at (900000, 100000) that joins them. It is named as the joint's corner, with ROUND
    // mode and size1 100000.
    int x = pad(0, -1000000), a = line(0, 0, 900000, 0), b = line(1000000, 100000, 1000000, 1000000);
    int c = arc(900000, 0, 1000000, 100000, 900000, 100000);
    add(dim(x, a, 0, 1000000));
    rel_elem j = line_arc_con(a, PE, b, PS, c);
    j.con.mode = DML_REL_CON_ROUND;
    j.con.size1 = 100000;
    add(j);
    int num_before = 0;
    // The feature count before the change, so the new fillet's index can be shown to lie past
    // every old feature.
    ASSERT_EQ(dml__f_num_f(top, &num_before), E_OK);
    // Raising A by 50000 puts its start at y 50000, while B's start x stays at 1000000. The
    // joint's f3 is rewritten to name the new arc.
    ASSERT_EQ(change(0, 0, 1050000), E_OK);
    EXPECT_FALSE(exists(c)) << "the old fillet is gone";
    EXPECT_EQ(f(a)->f.line.ys, 50000);
    EXPECT_EQ(f(b)->f.line.xs, 1000000);
    int f3 = r(1).con.f3.index;
    EXPECT_GE(f3, num_before) << "the new fillet is a new feature";
    ASSERT_TRUE(exists(f3));
    EXPECT_EQ(F_TYPE(f(f3)), DML_F_TYPE_ARC);
    EXPECT_FALSE(R_DELETE(&r(1)));
    expect_at_rest();
}

// Both joints are marked affected and driving by hand before reconnecting. A and B never meet:
// either they are parallel lines at y 0 and 500000, or the arc is far away, so that joint is
// deleted. keep1 ends at (1000000, 2000000), where keep2 starts. All flags end cleared.
TEST_F(DmlRelSolve, a_joint_that_no_longer_meets_is_given_up_on_the_retry)
{
    struct {
        const char *id;
        bool arc;
    } cases[] = {{"parallel lines", false}, {"a line and a far arc", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        int a = line(0, 0, 1000000, 0);
        int b = c.arc ? arc(5000000, 5000000, 5200000, 5000000, 5100000, 5000000) : line(0, 500000, 1000000, 500000);
        int keep1 = line(0, 2000000, 1000000, 2000000), keep2 = line(1000000, 2000000, 1000000, 3000000);
        add(line_arc_con(a, PE, b, PS));
        add(line_arc_con(keep1, PE, keep2, PS));
        r(0).affected = 1;
        r(1).affected = 1;
        r(0).driving = r(1).driving = 1;
        ASSERT_EQ(dml__rel_reconnect(relid, nullptr), E_OK);
        EXPECT_TRUE(R_DELETE(&r(0)));
        EXPECT_FALSE(R_DELETE(&r(1))) << "a joint that meets is kept";
        expect_at_rest();
    }
}

TEST_F(DmlRelSolve, joining_two_lines_records_the_connection)
{
    // A's end at (900000, 0) and B's start at (1000000, 100000) are pulled to (1000000, 0), the
    // crossing of A's horizontal and B's vertical line. One joint with no corner (f3 -1) is
    // recorded.
    int a = line(0, 0, 900000, 0), b = line(1000000, 100000, 1000000, 1000000);
    ASSERT_EQ(dml__rel_connect(relid, a, b, PE, PS, 1, nullptr), E_OK);
    EXPECT_EQ(f(a)->f.line.xe, 1000000);
    EXPECT_EQ(f(b)->f.line.ys, 0);
    ASSERT_EQ(rec()->num_rel, 1);
    EXPECT_EQ(r(0).con.f1.index, a);
    EXPECT_EQ(r(0).con.f2.mode, PS);
    EXPECT_EQ(r(0).con.f3.index, -1);
    /* ends no option offers: nothing changes */
    ASSERT_EQ(dml__rel_connect(relid, a, b, PS, PE, 1, nullptr), E_OK);
    EXPECT_EQ(rec()->num_rel, 1);
}

// L1 already holds P 400000 above it, and A and B are joined through a fillet. The cases run in
// order against one store, and the accepted second line is added (keep). The third whole line then
// finds P already held by two lines and is refused, and so is a pad holding P.
TEST_F(DmlRelSolve, new_dimensions_that_contradict_are_refused)
{
    int l1 = line(0, 0, 2000000, 0), l2 = line(0, 0, 0, 2000000), l3 = line(0, 0, 2000000, 2000000);
    int p = pad(300000, 400000), q = pad(900000, 900000);
    int a = line(0, 3000000, 900000, 3000000), b = line(1000000, 3100000, 1000000, 4000000);
    int fillet = arc(900000, 3000000, 1000000, 3100000, 900000, 3100000);
    add(dim(l1, p, 0, 400000));
    add(line_arc_con(a, PE, b, PS, fillet));
    struct {
        const char *id;
        rel_elem re;
        int status, ok, on_corner;
        bool keep;
    } cases[] = {
        {"a second whole line onto the point", dim(l2, p, 300000, 0), E_OK, 1, 0, true},
        {"a third whole line onto the point", dim(l3, p, 0, 0), DML_REL_STATUS_CONTRA, 0, 0, false},
        {"a pad onto the point", dim(q, p, 0, 0), DML_REL_STATUS_CONTRA, 0, 0, false},
        {"onto a line2arc fillet", dim(q, fillet, 0, 0), DML_REL_STATUS_CORNER, 0, 0, false},
        {"from a line2arc fillet", dim(fillet, q, 0, 0), DML_REL_STATUS_CORNER, 0, 0, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        int ok = -1, on_corner = -1, num = -2;
        c.re.number = -1;
        // Each check reports whether the relation may be added (ok), whether it lands on a joint's
        // corner (on_corner), and that joint's index (num). A LINE2ARC fillet may be neither
        // source nor destination.
        EXPECT_EQ(dml__rel_dim_check_add(relid, &c.re, &ok, &on_corner, &num), c.status);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(on_corner, c.on_corner);
        if (c.keep)
            add(c.re);
    }
    /* onto the corner of another kind of joint: accepted, the joint named */
    r(1).con.func = DML_REL_FUNC_CIRCLE2LINE;
    rel_elem onto = dim(q, fillet, 0, 0);
    int ok = -1, on_corner = -1, num = -2;
    EXPECT_EQ(dml__rel_dim_check_add(relid, &onto, &ok, &on_corner, &num), E_OK);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(on_corner, 1);
    EXPECT_EQ(num, 1);
}

/* ---- Breaking a feature ---- */

/* The line from (0, 0) to (1000000, 0) was broken: L keeps its start and
 * ends at 500000, the new piece N runs from 600000 to its old end. */
class DmlRelBreak : public DmlRelSolve
{
protected:
    int l = -1, n = -1;
    void SetUp() override
    {
        DmlRelSolve::SetUp();
        l = line(0, 0, 500000, 0);
        n = line(600000, 0, 1000000, 0);
    }
};

// With no relation on L, the break ties n to l by a single DXDY dimension at zero offset, whole
// line to whole line.
TEST_F(DmlRelBreak, an_unrelated_line_is_tied_to_its_new_piece)
{
    ASSERT_EQ(dml__rel_break(relid, top, l, PE, n), E_OK);
    ASSERT_EQ(rec()->num_rel, 1);
    EXPECT_EQ(r(0).rel_type, DML_REL_TYPE_DIM);
    EXPECT_EQ(r(0).dim.dmode, DML_REL_DMODE_DXDY);
    EXPECT_EQ(r(0).dim.src.index, l);
    EXPECT_EQ(r(0).dim.dst.index, n);
    EXPECT_EQ(r(0).dim.dx, 0);
    EXPECT_EQ(r(0).dim.dy, 0);
}

// Pads hold L's start and its old end from 200000 above. After the break, a hidden line spanning
// the old (0, 0) to (1000000, 0) is appended at the next feature index. Both pad dimensions are
// moved onto it, and two more dimensions tie the span to l and to n, four records in all.
TEST_F(DmlRelBreak, a_line_held_at_both_ends_gets_a_hidden_spanning_line)
{
    int ps = pad(0, 200000), pe = pad(1000000, 200000);
    add(dim(ps, l, 0, -200000, DML_REL_MODE_ALL, PS));
    add(dim(pe, l, 0, -200000, DML_REL_MODE_ALL, PE));
    int num_f = 0;
    ASSERT_EQ(dml__f_num_f(top, &num_f), E_OK);
    ASSERT_EQ(dml__rel_break(relid, top, l, PE, n), E_OK);
    int span = num_f;
    ASSERT_TRUE(exists(span));
    EXPECT_EQ(f(span)->f.line.xs, 0);
    EXPECT_EQ(f(span)->f.line.xe, 1000000);
    int ext = 0;
    ASSERT_EQ(dml__fatr_get_extended(top, span, &ext), E_OK);
    EXPECT_EQ(ext, DML_ATR_EXTENDED_HIDE);
    ASSERT_EQ(rec()->num_rel, 4);
    EXPECT_EQ(r(0).dim.dst.index, span);
    EXPECT_EQ(r(0).dim.dst.mode, PS);
    EXPECT_EQ(r(1).dim.dst.index, span);
    EXPECT_EQ(r(2).dim.src.index, span);
    EXPECT_EQ(r(2).dim.dst.index, l);
    EXPECT_EQ(r(3).dim.src.index, span);
    EXPECT_EQ(r(3).dim.dst.index, n);
}

TEST_F(DmlRelBreak, relations_at_the_moved_end_follow_the_new_piece)
{
    int m = line(500000, 0, 500000, 500000), k = line(0, 0, 0, -500000);
    // M is joined at L's end, the end the break hands to n; K is joined at L's start.
    add(line_arc_con(m, PS, l, PE));
    add(line_arc_con(l, PS, k, PS));
    ASSERT_EQ(dml__rel_break(relid, top, l, PE, n), E_OK);
    EXPECT_EQ(r(0).con.f2.index, n) << "held at the moved end";
    EXPECT_EQ(r(1).con.f1.index, l) << "held at the start";
}

// L is the corner of the joint between A and B. A no answer deletes nothing, adds nothing and sets
// the declined text. A yes, or having no callback, deletes the joint and adds the tie between the
// pieces.
TEST_F(DmlRelBreak, breaking_a_corner_feature_gives_its_joint_up)
{
    int a = line(-500000, -500000, 0, -500000), b = line(0, 500000, 0, 1000000);
    add(line_arc_con(a, PE, b, PS, l));
    struct {
        const char *id;
        bool callback;
        int answer;
        int status;
        bool deleted;
    } cases[] = {
        {"answered no", true, 0, DML_REL_STATUS_DECLINED, false},
        {"answered yes", true, 1, E_OK, true},
        {"no question installed", false, 1, E_OK, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The cases share one store, so each clears the deleted flag and drops the records a
        // previous case added, and every break starts from the single joint.
        r(0).deleted = 0;
        while (rec()->num_rel > 1)
            rec()->num_rel--;
        dml__rel_set_confirm_cb(c.callback ? confirm_answer : nullptr);
        answer_given = c.answer;
        asked = 0;
        // Clears the extended error text so the declined text checked below comes from this break.
        gen__err_ext_reset();
        EXPECT_EQ(dml__rel_break(relid, top, l, PE, n), c.status);
        EXPECT_EQ(asked, c.callback ? 1 : 0);
        if (c.callback) {
            EXPECT_EQ(asked_msg, "Breaking a connection feat will delete the connection relation");
        }
        EXPECT_EQ(R_DELETE(&r(0)) != 0, c.deleted);
        if (c.status == DML_REL_STATUS_DECLINED) {
            EXPECT_STREQ(gen__err_ext_get(DML_REL_STATUS_DECLINED), ".no.text.no.text.123");
            EXPECT_EQ(rec()->num_rel, 1) << "nothing added";
        } else {
            EXPECT_EQ(rec()->num_rel, 2) << "the pieces are tied";
        }
    }
}

/* ---- Deletes and replaces through the feature layer ---- */

TEST_F(DmlRelSolve, deleting_a_source_deletes_its_dimensions)
{
    // S is the source of dimensions 0 and 1, while dimension 2 reaches A from O. Deleting S flags
    // its two dimensions deleted and keeps the third, and all three records stay in the store.
    int s = pad(0, 0), a = pad(100000, 0), b = pad(0, 100000), o = pad(500000, 500000);
    add(dim(s, a, 100000, 0));
    add(dim(s, b, 0, 100000));
    add(dim(o, a, -400000, -500000));
    clear_changed();
    ASSERT_EQ(dml__f_delete(top, s, 1, 0, nullptr), E_OK);
    EXPECT_TRUE(R_DELETE(&r(0)));
    EXPECT_TRUE(R_DELETE(&r(1)));
    EXPECT_FALSE(R_DELETE(&r(2)));
    EXPECT_EQ(rec()->num_rel, 3);
    EXPECT_TRUE(changed());
    /* relation mode 2 leaves them alone */
    add(dim(o, b, -500000, -400000));
    ASSERT_EQ(dml__f_delete(top, o, 1, 2, nullptr), E_OK);
    EXPECT_FALSE(R_DELETE(&r(3)));
}

// L's ends are swapped. The dimension held at L's start now names its end. The joint at L's end,
// including the p_mode set by hand, now names the start. Neither is deleted.
TEST_F(DmlRelSolve, a_reversed_line_swaps_the_modes_of_its_relations)
{
    int l = line(0, 0, 1000000, 0), p = pad(0, 200000), m = line(1000000, 0, 1000000, 500000);
    add(dim(l, p, 0, 200000, PS));
    add(line_arc_con(l, PE, m, PS));
    r(1).con.p_mode = PE;
    dml_f_struc rev = *f(l);
    rev.f.line = {1000000, 0, 0, 0};
    ASSERT_EQ(dml__f_replace(top, &rev, 0, 0, nullptr), E_OK);
    EXPECT_EQ(r(0).dim.src.mode, PE);
    EXPECT_EQ(r(1).con.f1.mode, PS);
    EXPECT_EQ(r(1).con.p_mode, PS);
    EXPECT_FALSE(R_DELETE(&r(0)));
    EXPECT_FALSE(R_DELETE(&r(1)));
}

// A holds B 100000 to its right, and B is joined to M. Moving B 100 units keeps the dimension and
// moving it 102 deletes it. The joint is deleted in every case except the unchanged pad in mode 0.
// Mode 3 deletes it even with B unchanged, yet keeps the dimension.
TEST_F(DmlRelSolve, a_replace_keeps_what_it_does_not_break)
{
    struct {
        const char *id;
        int mode;
        int move_x;       /* of pad B */
        bool dim_deleted; /* A -> B */
        bool con_deleted; /* B joined to line M */
    } cases[] = {
        {"moved 100 units", 0, 100, false, true},
        {"moved 102 units", 0, 102, true, true},
        {"the same pad in mode 3", 3, 0, false, true},
        {"the same pad in mode 0", 0, 0, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        int a = pad(0, 0), b = pad(100000, 0), m = line(100000, 0, 100000, 500000);
        add(dim(a, b, 100000, 0));
        add(line_arc_con(m, PS, b, DML_REL_MODE_ALL));
        dml_f_struc nb = *f(b);
        nb.f.pad.x += c.move_x;
        ASSERT_EQ(dml__f_replace(top, &nb, 0, c.mode, nullptr), E_OK);
        EXPECT_EQ(R_DELETE(&r(0)) != 0, c.dim_deleted);
        EXPECT_EQ(R_DELETE(&r(1)) != 0, c.con_deleted);
    }
}

// M is joined to L's start. Moving only L's end keeps the joint; moving the start 10 units off
// deletes it.
TEST_F(DmlRelSolve, a_line_replaced_with_its_joined_end_in_place_keeps_the_joint)
{
    int l = line(0, 0, 1000000, 0), m = line(0, 0, 0, 500000);
    add(line_arc_con(l, PS, m, PS));
    dml_f_struc nl = *f(l);
    nl.f.line.xe = 800000;
    ASSERT_EQ(dml__f_replace(top, &nl, 0, 0, nullptr), E_OK);
    EXPECT_FALSE(R_DELETE(&r(0)));
    nl.f.line.xs = 10;
    ASSERT_EQ(dml__f_replace(top, &nl, 0, 0, nullptr), E_OK);
    EXPECT_TRUE(R_DELETE(&r(0)));
}

// Moving S by 5000 breaks both dimensions it is the source of. With questions off, both go without
// asking. A no returns DECLINED and keeps both. A yes is asked once and deletes both.
TEST_F(DmlRelSolve, a_declined_question_deletes_nothing)
{
    int s = pad(0, 0), a = pad(100000, 0), b = pad(0, 100000);
    add(dim(s, a, 100000, 0));
    add(dim(s, b, 0, 100000));
    dml__rel_set_confirm_cb(confirm_answer);
    struct {
        const char *id;
        int answer;
        uint8_t on;
        int status, asks;
        bool deleted;
    } cases[] = {
        {"asking off", 0, 0, E_OK, 0, true},
        {"answered no", 0, 1, DML_REL_STATUS_DECLINED, 1, false},
        {"answered yes, once for both", 1, 1, E_OK, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The cases share one store, and an accepted replace moves S on, so the flags are reset
        // and S's x is read again per case.
        r(0).deleted = r(1).deleted = 0;
        answer_given = c.answer;
        asked = 0;
        dml__rel_set_confirm(c.on);
        dml_f_struc ns = *f(s);
        int x0 = ns.f.pad.x;
        ns.f.pad.x += 5000;
        EXPECT_EQ(dml__f_replace(top, &ns, 0, 0, nullptr), c.status);
        EXPECT_EQ(asked, c.asks);
        EXPECT_EQ(R_DELETE(&r(0)) != 0, c.deleted);
        EXPECT_EQ(R_DELETE(&r(1)) != 0, c.deleted);
        if (c.asks) {
            EXPECT_EQ(asked_msg, "This operation violates and deletes another relation");
        }
        if (c.status == DML_REL_STATUS_DECLINED) {
            EXPECT_STREQ(gen__err_ext_get(DML_REL_STATUS_DECLINED), ".no.text.no.text.123");
            EXPECT_EQ(f(s)->f.pad.x, x0) << "the feature is not replaced";
        }
    }
}

// Six pads, indices 0 to 5. The first renumbering swaps 3 and 5, so the dimension 3 -> 5 becomes 5
// -> 3 and the joint's corner 3 becomes 5.
TEST_F(DmlRelSolve, renumbering_follows_features_to_their_new_places)
{
    for (int i = 0; i < 6; i++)
        pad(i * 100000, 0);
    add(dim(3, 5, 200000, 0));
    add(line_arc_con(4, PS, 1, PE, 3));
    int o1[] = {3, 5}, n1[] = {5, 3};
    ind_str o = {o1, 2, 2}, n = {n1, 2, 2};
    ASSERT_EQ(dml__rel_renumber(relid, &o, &n), E_OK);
    EXPECT_EQ(r(0).dim.src.index, 5);
    EXPECT_EQ(r(0).dim.dst.index, 3);
    EXPECT_EQ(r(1).con.f3.index, 5);
    // Old 4 maps first to 4, then to 9, and f1 ends at 9. f2, index 1, is not listed and stays.
    int o2[] = {4, 4}, n2[] = {4, 9};
    o = {o2, 2, 2}, n = {n2, 2, 2};
    ASSERT_EQ(dml__rel_renumber(relid, &o, &n), E_OK);
    EXPECT_EQ(r(1).con.f1.index, 9) << "an index listed unmoved first, then moved";
    EXPECT_EQ(r(1).con.f2.index, 1);
    // Lists of unequal length, one old index against two new, are refused with the reported
    // condition.
    int o3[] = {1}, n3[] = {1, 2};
    o = {o3, 1, 1}, n = {n3, 2, 2};
    report_capture cap;
    EXPECT_EQ(dml__rel_renumber(relid, &o, &n), DML_REL_STATUS_ARG);
    EXPECT_TRUE(cap.has("(old_ind->num_ind == new_ind->num_ind)")) << cap.all();
}

} // namespace
