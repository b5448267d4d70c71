/* Line junctions: the side and distance of a point from a middle line, the
 * middle line moved in both modes, the triplet of a selected line (joint
 * tolerance, fold-backs, crowded ends), the new ends written into the
 * records and the angle of a line. */
#include "../gen/gen_report_capture.h"
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"

#include <string>

namespace
{

// Fixture for the junction tests on the top layer, set up the same way: .extended is defined, the
// attribute refresh must succeed and the layer is flagged as read.
class DmlJunc : public DmlAtrDefs<DmlF>
{
protected:
    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        add_int(".extended", DML_ATR_MASK_FEATURE, 0, -1, 100000);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        dml_table[top].is_read = 1;
    }

    int line(int xs, int ys, int xe, int ye) { return add_raw(top, ln(xs, ys, xe, ye)); }

    // The struct is zeroed, so every parameter the test does not name holds 0, and reserved[0] is
    // set to 1.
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

TEST_F(DmlJunc, mid_shift_measures_the_point_from_the_middle_line)
{
    // shift is the point's distance from mline and direct is the side it lies on; no_move is 1
    // when the point lies on the line. On the horizontal line, shift and direct are expected to
    // keep their -1 start values, while on the vertical line they come back as 0 and
    // DIRECTION_NEG.
    struct {
        const char *id;
        dml_f_struc mline;
        int x, y;
        int no_move, shift, direct;
    } cases[] = {
        {"above a horizontal line", ln(0, 0, 1000, 0), 5, 100, 0, 100, DIRECTION_POS},
        {"below a horizontal line", ln(0, 0, 1000, 0), 5, -30, 0, 30, DIRECTION_NEG},
        {"on a horizontal line", ln(0, 0, 1000, 0), 5, 0, 1, -1, -1},
        {"left of a vertical line", ln(100, 0, 100, 1000), 40, 7, 0, 60, DIRECTION_NEG},
        {"right of a vertical line", ln(100, 0, 100, 1000), 140, 7, 0, 40, DIRECTION_POS},
        {"on a vertical line", ln(100, 0, 100, 1000), 100, 7, 1, 0, DIRECTION_NEG},
        {"off a diagonal line", ln(0, 0, 1000, 1000), 0, 1000, 0, 707, DIRECTION_POS},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int shift = -1, direct = -1, no_move = -1;
        ASSERT_EQ(dml__junc_mid_shift(&c.mline, c.x, c.y, &shift, &direct, &no_move), E_OK);
        EXPECT_EQ(no_move, c.no_move);
        EXPECT_EQ(shift, c.shift);
        EXPECT_EQ(direct, c.direct);
    }
    // A pad is not a line, so no_move is set and no shift is measured.
    dml_f_struc p = dml_test_pad(0, 0, 2540);
    int shift = -1, direct = -1, no_move = -1;
    ASSERT_EQ(dml__junc_mid_shift(&p, 5, 100, &shift, &direct, &no_move), E_OK);
    EXPECT_EQ(no_move, 1) << "not a line";
}

TEST_F(DmlJunc, move_calc_in_both_modes)
{
    int m = line(0, 0, 800, 0), s = line(0, -3000, 0, 0), e = line(800, 0, 900, 100);
    // v is vertical from (2000, 0) to (2000, 800); vs joins it along y = 0, and ve leaves its end
    // with slope 1.
    int v = line(2000, 0, 2000, 800), vs = line(1000, 0, 2000, 0), ve = line(2000, 800, 3000, 1800);
    struct {
        const char *id;
        dml_junc_params_struc p;
        int no_move, xs, ys, xe, ye;
    } cases[] = {
        {"fixed length up", params(TRI_MODE_FIXLEN, m, s, e, 50, DIRECTION_POS), 0, 0, 50, 800, 50},
        {"fixed length down", params(TRI_MODE_FIXLEN, m, s, e, 50, DIRECTION_NEG), 0, 0, -50, 800, -50},
        {"fixed angle onto the neighbours", params(TRI_MODE_FIXANGLE, m, s, e, 50, DIRECTION_POS), 0, 0, 50, 850,
         50},
        {"vertical middle line to the right", params(TRI_MODE_FIXLEN, v, vs, ve, 30, DIRECTION_POS), 0, 2030, 0, 2030,
         800},
        {"vertical middle line onto its neighbours", params(TRI_MODE_FIXANGLE, v, vs, ve, 100, DIRECTION_NEG), 0, 1900,
         0, 1900, 700},
        {"no shift", params(TRI_MODE_FIXLEN, m, s, e, 0, DIRECTION_POS), 1, -7, -7, -7, -7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The -7 values show which outputs the call wrote: with no shift, all four stay at -7.
        int no_move = -1, xs = -7, ys = -7, xe = -7, ye = -7;
        ASSERT_EQ(dml__junc_move_calc(&c.p, top, &no_move, &xs, &ys, &xe, &ye), E_OK);
        EXPECT_EQ(no_move, c.no_move);
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(ys, c.ys);
        EXPECT_EQ(xe, c.xe);
        EXPECT_EQ(ye, c.ye);
    }
}

TEST_F(DmlJunc, move_calc_refuses_what_it_cannot_move)
{
    // par continues m along y = 0, so in fixed angle mode the end neighbour has m's slope and
    // cannot be met. p is a pad given as the end line.
    int m = line(0, 0, 800, 0), s = line(-1000, -1000, 0, 0), par = line(800, 0, 1800, 0);
    int p = add_raw(top, dml_test_pad(5, 5, 2540));
    struct {
        const char *id;
        dml_junc_params_struc p;
        const char *text;
    } cases[] = {
        {"a parallel neighbour", params(TRI_MODE_FIXANGLE, m, s, par, 50, DIRECTION_POS),
         "((B_m != B_s) && (B_m != B_e))"},
        {"a pad", params(TRI_MODE_FIXLEN, m, s, p, 50, DIRECTION_POS), "(F_TYPE (&orig_eline) == DML_F_TYPE_LINE)"},
        {"a bad mode", params(2, m, s, par, 50, DIRECTION_POS), "(mode == TRI_MODE_FIXLEN || mode == TRI_MODE_FIXANGLE)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        report_capture cap;
        int xs, ys, xe, ye;
        // Each refusal leaves its failed condition text in the report.
        EXPECT_EQ(dml__junc_move_calc(&c.p, top, nullptr, &xs, &ys, &xe, &ye), DML_JUNC_STATUS_ARG);
        EXPECT_TRUE(cap.has(c.text)) << cap.all();
    }
}

/* A middle line from (0, 0) to (len, 0) with vertical neighbours whose
 * ends lie gap below its ends; the lookups reach 100 units, so each end
 * meets only its own neighbour. */
TEST_F(DmlJunc, the_joint_tolerance_follows_the_lengths)
{
    struct {
        const char *id;
        int len, gap;
        int found;
    } cases[] = {
        {"1015 units is too short", 1015, 0, 0},
        {"1016 units, ends 11 apart", 1016, 11, 0},
        {"1016 units, ends 10 apart", 1016, 10, 1},
        {"1017 units, ends 11 apart", 1017, 11, 1},
    };
    // The thresholds show the tolerance growing with the middle line's length: at 1016 units a gap
    // of 10 still joins but 11 does not, and at 1017 units 11 joins.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        int m = line(0, 0, c.len, 0);
        int s = line(0, -3000, 0, -c.gap);
        int e = line(c.len, -c.gap, c.len, -3000);
        int found = -1, sj = 0, ej = 0;
        dml_f_struc ms, ss, es;
        // The lookups reach 100 units and run strict.
        ASSERT_EQ(dml__junc_find_triplet(top, 100, m, &ms, &ss, &es, &sj, &ej, 1, &found), E_OK);
        EXPECT_EQ(found, c.found);
        if (c.found) {
            EXPECT_EQ(F_IND(&ss), s);
            EXPECT_EQ(F_IND(&es), e);
            EXPECT_EQ(sj, JTYP_S_TO_E);
            EXPECT_EQ(ej, JTYP_E_TO_S);
        }
    }
}

TEST_F(DmlJunc, find_triplet_strict)
{
    struct {
        const char *id;
        int strict;
        bool crowd, fold, pad_at_start;
        int found;
    } cases[] = {
        {"a plain triplet", 1, false, false, false, 1},
        {"a third line at the start", 1, true, false, false, 0},
        {"a third line at the start, not strict", 0, true, false, false, 1},
        {"a neighbour folded back", 1, false, true, false, 0},
        {"a neighbour folded back, not strict", 0, false, true, false, 1},
        {"a pad at the start", 1, false, false, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        report_capture cap;
        int m = line(0, 0, 5000, 0);
        // The folded start neighbour leaves m's start along m's own direction at a rise of 300
        // over 1500.
        if (c.fold)
            line(0, 0, 1500, 300);
        else
            line(0, -5000, 0, 0);
        int e = line(5000, 0, 5000, 5000);
        // The crowd line is a second line ending at m's start.
        if (c.crowd)
            line(-5000, 0, 0, 0);
        if (c.pad_at_start)
            add_raw(top, dml_test_pad(0, 0, 2540));
        int found = -1, sj = 0, ej = 0;
        dml_f_struc es;
        // Only the end neighbour's copy is requested; the middle and start copies are passed as
        // nullptr.
        ASSERT_EQ(dml__junc_find_triplet(top, 1024, m, nullptr, nullptr, &es, &sj, &ej, c.strict, &found), E_OK)
            << cap.all();
        EXPECT_EQ(found, c.found);
        if (found) {
            EXPECT_EQ(F_IND(&es), e);
            // Only the LINE1_S bit is checked, because the folded neighbour joins by its start
            // rather than its end, so the full start junction type differs between cases.
            EXPECT_TRUE(sj & LINE1_S);
            EXPECT_EQ(ej, JTYP_E_TO_S);
        }
    }
}

/* A middle line of 1016 units looked up with the editor's tolerance of 1024
 * reaches the far end's neighbour from its start: no triplet, and no
 * internal report. */
TEST_F(DmlJunc, a_short_middle_line_reaching_the_far_neighbour_has_no_triplet)
{
    struct {
        const char *id;
        int strict;
        bool with_sline;
    } cases[] = {
        {"no start neighbour", 0, false},
        {"the start neighbour after the end one", 0, true},
        {"strict: the middle point meets the neighbours too", 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        report_capture cap;
        int m = line(0, 0, 1016, 0);
        line(1016, 0, 1016, 3000);
        if (c.with_sline)
            line(0, -3000, 0, 0);
        int found = -1, sj = 0, ej = 0;
        EXPECT_EQ(dml__junc_find_triplet(top, 1024, m, nullptr, nullptr, nullptr, &sj, &ej, c.strict, &found), E_OK)
            << cap.all();
        EXPECT_EQ(found, 0);
        // No captured report may contain "INTERNAL" when the lookup finds nothing.
        EXPECT_EQ(cap.all().find("INTERNAL"), std::string::npos) << cap.all();
    }
}

TEST_F(DmlJunc, set_triplet_moves_the_joined_ends)
{
    // e is given from (900, 100) back to m's end, so its end is the joined one (JTYP_E_TO_E). Only
    // the joined ends take the new points (0, 50) and (850, 50); s's start and e's start are
    // checked to stay put.
    dml_f_struc m = ln(0, 0, 800, 0), s = ln(0, -3000, 0, 0), e = ln(900, 100, 800, 0);
    ASSERT_EQ(dml__junc_set_triplet(&m, &s, &e, JTYP_S_TO_E, JTYP_E_TO_E, 0, 50, 850, 50), E_OK);
    EXPECT_EQ(m.f.line.xs, 0);
    EXPECT_EQ(m.f.line.ys, 50);
    EXPECT_EQ(m.f.line.xe, 850);
    EXPECT_EQ(s.f.line.xe, 0);
    EXPECT_EQ(s.f.line.ye, 50);
    EXPECT_EQ(s.f.line.ys, -3000);
    EXPECT_EQ(e.f.line.xe, 850);
    EXPECT_EQ(e.f.line.ye, 50);
    EXPECT_EQ(e.f.line.xs, 900);
}

TEST_F(DmlJunc, line_angle_and_middle_point)
{
    // The line going down to (7, -1000) reads 90 degrees, so the direction of travel does not
    // change the angle. The shallow line's angle is atan(10 / 1000) in degrees, whose whole part
    // is 0.
    struct {
        const char *id;
        dml_f_struc l;
        double angle;
        int whole, mx, my;
    } cases[] = {
        {"up to the left", ln(0, 0, -100, 100), 135, 135, -49, 49},
        {"vertical", ln(7, 0, 7, -1000), 90, 90, 7, -500},
        {"horizontal", ln(0, 0, 1001, 0), 0, 0, 500, 0},
        {"shallow", ln(0, 0, 1000, 10), 0.5729386976834859, 0, 500, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        double a = -1;
        int w = -1, x = 0, y = 0;
        ASSERT_EQ(dml__junc_line_angle(&c.l, &a), E_OK);
        ASSERT_EQ(dml__junc_line_angle_int(&c.l, &w), E_OK);
        ASSERT_EQ(dml__junc_mid_point(&c.l, &x, &y), E_OK);
        EXPECT_NEAR(a, c.angle, 1e-6);
        EXPECT_EQ(w, c.whole);
        EXPECT_EQ(x, c.mx);
        EXPECT_EQ(y, c.my);
    }
    report_capture cap;
    // A line of zero length has no middle point; the call refuses it and reports "(len > 0)".
    dml_f_struc dot = ln(5, 5, 5, 5);
    int x, y;
    EXPECT_EQ(dml__junc_mid_point(&dot, &x, &y), DML_JUNC_STATUS_ARG);
    EXPECT_TRUE(cap.has("(len > 0)"));
}

} // namespace
