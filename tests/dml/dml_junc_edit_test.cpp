/* Junction edits the viewer does not call: a triplet moved and written
 * back, two joined lines merged, a triplet by indices, a middle line turned
 * to a new angle, distances between lines and points, crossings,
 * projections and quadratic roots. */
#include "../gen/gen_report_capture.h"
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"

#include <cstring>
#include <string>

namespace
{

// Fixture for the junction edit tests, run on the top layer: SetUp adds an integer feature
// attribute named .extended, requires the job's attribute refresh to succeed and flags the layer
// as read before any line is added to it.
class DmlJuncEdit : public DmlAtrDefs<DmlF>
{
protected:
    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        add_int(".extended", DML_ATR_MASK_FEATURE, 0, -1, 100000);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        dml_table[top].is_read = 1;
    }

    // Adds a line feature to the top layer and returns its index, which the calls below take as
    // the middle, start or end line.
    int line(int xs, int ys, int xe, int ye) { return add_raw(top, ln(xs, ys, xe, ye)); }
    // Reads the stored record back by index, so the checks see what the code under test wrote into
    // the layer rather than a local copy.
    const dml_f_struc &at(int ind) { return DML_LYR_F(dml_table[top].ptr.lyr)[ind]; }
    void expect_line(int ind, int xs, int ys, int xe, int ye)
    {
        const auto &l = at(ind).f.line;
        EXPECT_EQ(l.xs, xs);
        EXPECT_EQ(l.ys, ys);
        EXPECT_EQ(l.xe, xe);
        EXPECT_EQ(l.ye, ye);
    }

    // The whole struct is zeroed first, so every field a test does not set holds 0; reserved[0] is
    // set to 1 in every call.
    dml_junc_params_struc params(int mode, int m, int s, int e, int shift, int direct)
    {
        dml_junc_params_struc p;
        std::memset(&p, 0, sizeof p);
        p.reserved[0] = 1;
        p.mode = mode;
        p.mline = m;
        p.sline = s;
        p.eline = e;
        p.shift = shift;
        p.direct = direct;
        return p;
    }
};

/* The move writes the middle line and both neighbours' joined ends back;
 * nothing to move or a bad junction type leaves the layer as it was. */
TEST_F(DmlJuncEdit, move_writes_the_triplet_back)
{
    // Fixed length with shift 50 lifts the middle line to y = 50 at the same x range, and both
    // joined neighbour ends go to (0, 50) and (800, 50); fixed angle instead stretches the middle
    // to where y = 50 meets the end neighbour of slope 1, at x = 850.
    struct {
        const char *id;
        int mode, shift, sj, ej;
        int status, cannot;
        int m[4], s[4], e[4];
    } cases[] = {
        {"fixed length", TRI_MODE_FIXLEN, 50, JTYP_S_TO_E, JTYP_E_TO_S, E_OK, 0,
         {0, 50, 800, 50}, {0, -3000, 0, 50}, {800, 50, 900, 100}},
        {"fixed angle", TRI_MODE_FIXANGLE, 50, JTYP_S_TO_E, JTYP_E_TO_S, E_OK, 0,
         {0, 50, 850, 50}, {0, -3000, 0, 50}, {850, 50, 900, 100}},
        {"no shift", TRI_MODE_FIXLEN, 0, JTYP_S_TO_E, JTYP_E_TO_S, E_OK, 1,
         {0, 0, 800, 0}, {0, -3000, 0, 0}, {800, 0, 900, 100}},
        {"junction type 11", TRI_MODE_FIXLEN, 50, 11, JTYP_E_TO_S, DML_JUNC_STATUS_JTYPE, 1,
         {0, 0, 800, 0}, {0, -3000, 0, 0}, {800, 0, 900, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case rebuilds the fixture so one case's writes to the layer never reach the next.
        TearDown();
        SetUp();
        report_capture cap;
        int m = line(0, 0, 800, 0), s = line(0, -3000, 0, 0), e = line(800, 0, 900, 100);
        dml_junc_params_struc p = params(c.mode, m, s, e, c.shift, DIRECTION_POS);
        // Starts at -1 so the check below proves the call wrote the flag.
        int cannot = -1;
        EXPECT_EQ(dml__junc_move(top, &p, c.sj, c.ej, 1, &cannot), c.status) << cap.all();
        EXPECT_EQ(cannot, c.cannot);
        expect_line(m, c.m[0], c.m[1], c.m[2], c.m[3]);
        expect_line(s, c.s[0], c.s[1], c.s[2], c.s[3]);
        expect_line(e, c.e[0], c.e[1], c.e[2], c.e[3]);
    }
}

/* The longer line reaches the shorter one's far end and the shorter one
 * goes, whichever way round the lines are given. */
TEST_F(DmlJuncEdit, merge_keeps_the_longer_line)
{
    // Flag 33 is neither L1_SHORTER nor L2_SHORTER, so the call refuses it and deletes nothing.
    struct {
        const char *id;
        int shorter, status;
        bool merged;
    } cases[] = {
        {"first shorter", L1_SHORTER, E_OK, true},
        {"second shorter", L2_SHORTER, E_OK, true},
        {"flag 33", 33, DML_JUNC_STATUS_ARG, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        report_capture cap;
        int a = 0, b = 0;
        // The 5000-unit line runs from (0, 0) to (5000, 0) and the 2000-unit one joins it at
        // (5000, 0); in the L1 case the shorter line is given first and reversed, so the merge
        // must work out which of its ends is the far one.
        if (c.shorter == L2_SHORTER) {
            a = line(0, 0, 5000, 0);
            b = line(5000, 0, 7000, 10);
        } else {
            a = line(7000, 10, 5000, 0);
            b = line(0, 0, 5000, 0);
        }
        EXPECT_EQ(dml__junc_merge(top, a, b, c.shorter, -1, -1), c.status) << cap.all();
        // Any flag other than L1_SHORTER takes a as the longer line.
        int lng = c.shorter == L1_SHORTER ? b : a, sht = c.shorter == L1_SHORTER ? a : b;
        // The shorter line's record stays readable by index and only carries the delete flag.
        EXPECT_EQ(F_DELETE(&at(sht)) != 0, c.merged);
        // Either way round, the kept line must span (0, 0) to (7000, 10).
        if (c.merged)
            expect_line(lng, 0, 0, 7000, 10);
        else
            EXPECT_TRUE(cap.has("(shorter_line == L1_SHORTER || shorter_line == L2_SHORTER)"));
    }
}

TEST_F(DmlJuncEdit, triplet_by_indices)
{
    // s ends at m's start, giving JTYP_S_TO_E; e is given from (5000, 3000) down to m's end, so
    // its end is the joined one and the end junction reads JTYP_E_TO_E.
    int m = line(0, 0, 5000, 0), s = line(0, -3000, 0, 0), e = line(5000, 3000, 5000, 0);
    // lone starts 15000 units past m's end, too far for a strict match.
    int lone = line(20000, 0, 30000, 0);
    // Without strict, the nearest ends are paired: lone's start (20000, 0) is nearer m's end than
    // its far end, hence JTYP_E_TO_S.
    struct {
        const char *id;
        int m, s, e, strict;
        int status, found, sj, ej;
    } cases[] = {
        {"joined, strict", m, s, e, 1, E_OK, 1, JTYP_S_TO_E, JTYP_E_TO_E},
        {"joined, nearest ends", m, s, e, 0, E_OK, 1, JTYP_S_TO_E, JTYP_E_TO_E},
        {"a far line, strict", m, s, lone, 1, E_OK, 0, 0, 0},
        {"a far line by nearest ends", m, s, lone, 0, E_OK, 1, JTYP_S_TO_E, JTYP_E_TO_S},
        {"no index", -1, s, e, 1, E_OK, 0, 0, 0},
        {"an index twice", m, s, s, 1, DML_JUNC_STATUS_ARG, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        report_capture cap;
        int found = -1, sj = 0, ej = 0;
        // The three feature copies are passed as nullptr here; only the junction types and the
        // found flag are read.
        EXPECT_EQ(dml__junc_triplet_by_ind(top, c.m, c.s, c.e, c.strict, nullptr, nullptr, nullptr, &sj, &ej, &found),
                  c.status)
            << cap.all();
        // Whenever the status is not E_OK, found is expected to be 0.
        EXPECT_EQ(found, c.status == E_OK ? c.found : 0);
        if (c.found) {
            EXPECT_EQ(sj, c.sj);
            EXPECT_EQ(ej, c.ej);
        }
    }
    // Once s is deleted, the same indices find no triplet.
    ASSERT_EQ(dml__f_delete(top, s, 1, 0, nullptr), E_OK);
    int found = -1;
    EXPECT_EQ(dml__junc_triplet_by_ind(top, m, s, e, 1, nullptr, nullptr, nullptr, nullptr, nullptr, &found), E_OK);
    EXPECT_EQ(found, 0);
}

/* The middle line turns about the point that moves its middle least; the
 * neighbours' joined ends follow. */
TEST_F(DmlJuncEdit, rotate_turns_the_middle_line)
{
    struct {
        const char *id;
        int angle, status;
        int m[4], s[4], e[4];
    } cases[] = {
        /* tan 45 degrees falls just short of 1: the crossings truncate toward 0 */
        {"45 degrees about the middle", 45, E_OK, {0, -499, 1000, 499}, {0, -3000, 0, -499}, {1000, 3000, 1000, 499}},
        {"0 degrees keeps it", 0, E_OK, {0, 0, 1000, 0}, {0, -3000, 0, 0}, {1000, 3000, 1000, 0}},
        {"180 degrees lies the same", 180, E_OK, {0, 0, 1000, 0}, {0, -3000, 0, 0}, {1000, 3000, 1000, 0}},
        {"vertical between vertical neighbours", 90, DML_JUNC_STATUS_ARG,
         {0, 0, 1000, 0}, {0, -3000, 0, 0}, {1000, 3000, 1000, 0}},
        {"361", 361, DML_JUNC_STATUS_ARG, {0, 0, 1000, 0}, {0, -3000, 0, 0}, {1000, 3000, 1000, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        report_capture cap;
        // The lines are rebuilt every case, so a refused rotation is checked against untouched
        // inputs. The middle is 1000 long with vertical neighbours at x = 0 and x = 1000; e is
        // given downward onto m's end, hence JTYP_E_TO_E.
        dml_f_struc m = ln(0, 0, 1000, 0), s = ln(0, -3000, 0, 0), e = ln(1000, 3000, 1000, 0);
        // At 45 degrees about (500, 0), the turned line would cross x = 0 at y = -500 and x = 1000
        // at y = 500; 90 degrees would make it parallel to both vertical neighbours, so no
        // crossing exists and the status is DML_JUNC_STATUS_ARG.
        EXPECT_EQ(dml__junc_rotate(&m, &s, &e, JTYP_S_TO_E, JTYP_E_TO_E, c.angle), c.status) << cap.all();
        const dml_f_struc *got[3] = {&m, &s, &e};
        const int *want[3] = {c.m, c.s, c.e};
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(got[i]->f.line.xs, want[i][0]) << i;
            EXPECT_EQ(got[i]->f.line.ys, want[i][1]) << i;
            EXPECT_EQ(got[i]->f.line.xe, want[i][2]) << i;
            EXPECT_EQ(got[i]->f.line.ye, want[i][3]) << i;
        }
        // Out-of-range angles leave the failed condition text in the captured report.
        if (c.angle == 361)
            EXPECT_TRUE(cap.has("(0 <= new_angle && new_angle <= 360)"));
    }
}

TEST_F(DmlJuncEdit, distances_between_lines_and_points)
{
    // The slanted l2 rises 700 over 10000, about 4 degrees, and is still taken as parallel; 300 is
    // the distance of its start from l1. A rise of 875 over 10000 is about 5 degrees, which is
    // refused and leaves d at -1.
    struct {
        const char *id;
        dml_f_struc l1, l2;
        int status, dist;
    } lines[] = {
        {"parallel horizontal", ln(0, 0, 1000, 0), ln(0, 100, 1000, 100), E_OK, 100},
        {"parallel vertical", ln(10, 0, 10, 1000), ln(-90, 0, -90, 500), E_OK, 100},
        {"slanted 4 degrees apart", ln(0, 0, 10000, 0), ln(0, 300, 10000, 1000), E_OK, 300},
        {"5 degrees apart", ln(0, 0, 10000, 0), ln(0, 300, 10000, 1175), DML_JUNC_STATUS_NOT_PAR, -1},
    };
    for (const auto &c : lines) {
        SCOPED_TRACE(c.id);
        report_capture cap;
        int d = -1;
        EXPECT_EQ(dml__junc_line_dist(&c.l1, &c.l2, &d), c.status) << cap.all();
        EXPECT_EQ(d, c.dist);
    }
    // The vertical pair gives 100 even though the lines differ in length.
    struct {
        const char *id;
        dml_f_struc l;
        // side is 1 on or above the line and 0 below or left of it. The diagonal cases give 100 /
        // sqrt 2 = 70.7, expected as 71.
        int x, y, dist, side;
    } points[] = {
        {"left of a vertical line", ln(100, 0, 100, 1000), 40, 7, 60, 0},
        {"on a vertical line", ln(100, 0, 100, 1000), 100, 7, 0, 1},
        {"below a horizontal line", ln(0, 50, 1000, 50), 3, -50, 100, 0},
        {"above a diagonal", ln(0, 0, 1000, 1000), 0, 100, 71, 1},
        {"below a diagonal", ln(0, 0, 1000, 1000), 100, 0, 71, 0},
    };
    for (const auto &c : points) {
        SCOPED_TRACE(c.id);
        int d = -1, side = -1;
        ASSERT_EQ(dml__junc_point_dist(&c.l, c.x, c.y, &d, &side), E_OK);
        EXPECT_EQ(d, c.dist);
        EXPECT_EQ(side, c.side);
    }
}

/* Two lines joined end to end become one only when nearly in line, not
 * folded back, and the bend is small against the given value. */
TEST_F(DmlJuncEdit, single_line_test)
{
    // The same 40-unit rise over 4000 passes with value 200 but not with 20. The corner and the
    // fold-back fail even with value 100000.
    struct {
        const char *id;
        dml_f_struc l1, l2;
        int jt, value, single;
    } cases[] = {
        {"in line", ln(0, 0, 5000, 0), ln(5000, 0, 9000, 0), JTYP_E_TO_S, 10, 1},
        {"a slight bend, generous value", ln(0, 0, 5000, 0), ln(5000, 0, 9000, 40), JTYP_E_TO_S, 200, 1},
        {"a slight bend, small value", ln(0, 0, 5000, 0), ln(5000, 0, 9000, 40), JTYP_E_TO_S, 20, 0},
        {"a corner", ln(0, 0, 5000, 0), ln(5000, 0, 5000, 4000), JTYP_E_TO_S, 100000, 0},
        {"folded back", ln(0, 0, 5000, 0), ln(5000, 0, 1000, 10), JTYP_E_TO_S, 100000, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int single = -1;
        ASSERT_EQ(dml__junc_single_line(&c.l1, &c.l2, c.jt, c.value, &single), E_OK);
        EXPECT_EQ(single, c.single);
    }
}

TEST_F(DmlJuncEdit, crossings_projections_and_roots)
{
    // ps and pe are where l2's start and end fall on l1, given as one coordinate: x for the
    // horizontal l1 and y for the vertical one.
    struct {
        const char *id;
        dml_f_struc l1, l2;
        // in is 1 only when the crossing lies within the lines: at x = 1500 the crossing is past
        // l1's end, so in is 0, and the parallel pair has no crossing at all.
        int in, ps, pe;
    } cases[] = {
        {"crossing inside", ln(0, 0, 1000, 0), ln(500, -100, 500, 100), 1, 500, 500},
        {"crossing beyond the end", ln(0, 0, 1000, 0), ln(1500, -100, 1500, 100), 0, 1500, 1500},
        {"parallel", ln(0, 0, 1000, 0), ln(0, 100, 1000, 100), 0, 0, 1000},
        {"vertical first: the second's range", ln(0, 0, 0, 1000), ln(-100, 500, 100, 500), 1, 500, 500},
        {"onto a diagonal", ln(0, 0, 1000, 1000), ln(0, 200, 200, 0), 1, 100, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int in = -1, ps = -1, pe = -1;
        ASSERT_EQ(dml__junc_cross_in_range(&c.l1, &c.l2, &in), E_OK);
        ASSERT_EQ(dml__junc_project_ends(&c.l1, &c.l2, &ps, &pe), E_OK);
        EXPECT_EQ(in, c.in);
        EXPECT_EQ(ps, c.ps);
        EXPECT_EQ(pe, c.pe);
    }
    struct {
        const char *id;
        double a, b, c;
        // x^2 - x - 6 = (x + 2)(x - 3) gives -2 then 3, and x^2 - 4x + 4 gives the double root 2
        // once. With a = 0 the equation is solved as linear: 2x - 8 = 0 gives 4. Root slots that
        // are not used are expected at -1.
        int num, r1, r2;
    } roots[] = {
        {"two", 1, -1, -6, 2, -2, 3},
        {"one double", 1, -4, 4, 1, 2, -1},
        {"none", 1, 0, 1, 0, -1, -1},
        {"linear", 0, 2, -8, 1, 4, -1},
    };
    for (const auto &r : roots) {
        SCOPED_TRACE(r.id);
        int num = -1, r1 = -1, r2 = -1;
        ASSERT_EQ(dml__junc_quad_roots(r.a, r.b, r.c, &num, &r1, &r2), E_OK);
        EXPECT_EQ(num, r.num);
        EXPECT_EQ(r1, r.r1);
        EXPECT_EQ(r2, r.r2);
    }
}

} // namespace
