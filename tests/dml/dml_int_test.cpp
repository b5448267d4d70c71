/* The join solver: one table of joins, each row's solutions checked for the
 * properties every join must keep (kept ends, the join point on both
 * carriers, rounding arcs tangent at their radius, chamfers cutting their
 * distances), plus the row's own expectations. */
#include "dml_f_records.h"
#include "dml_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// One row of the join table. A status other than 0 means the call must leave its outputs alone,
// and a count of -1 skips the count check. The remaining fields default to "not checked", so a row
// sets only the expectations it needs.
struct int_row {
    const char *id;
    dml_f_struc f1, f2;
    dml_int_mode_struc mode;
    // Compared with the return of dml__int_join_opts. Any nonzero value sends the test down the
    // path that checks the outputs were not written.
    int status;
    int count;
    int num_f = -1;         /* of every solution; -1 not checked */
    bool has_c = false;     /* the first solution's second point */
    // Compared with opts[0].cx and opts[0].cy within 1 unit, and only when has_c is set.
    mat_point_struc c = {0, 0};
    double radius = 0;      /* rounding arc of every solution */
    double d0 = -1, d1 = -1; /* chamfer cuts on f[0] and f[1] */
    int mode3 = -1;          /* of every solution; -1 not checked */
};

dml_int_mode_struc corner()
{
    return {DML_INT_MODE_CORNER, 0, 0, 0, 0, 0};
}

dml_int_mode_struc round_at(double r)
{
    return {DML_INT_MODE_ROUND, r, 0, 0, 0, 0};
}

// The arguments come as value and input-type pairs, but the record stores both values first, then
// a zero, then the two input types, in the same order as the values.
dml_int_mode_struc chamfer(double x, int tx, double y, int ty)
{
    return {DML_INT_MODE_CHAMFER, x, y, 0, tx, ty};
}

// Builds a line with ftr_line at symbol 2000 and sets ind, so that a solution's ind1 and ind2 can
// be matched back to the feature they came from.
dml_f_struc f_line(int xs, int ys, int xe, int ye, int ind)
{
    dml_f_struc f = ftr_line(xs, ys, xe, ye, 2000);
    f.ind = ind;
    return f;
}

// A pad at symbol 4000, with ind set for the same matching as f_line.
dml_f_struc pad(int x, int y, int ind)
{
    dml_f_struc f = ftr_pad(x, y, 4000);
    f.ind = ind;
    return f;
}

// The record is zeroed first, so every field not set below starts at zero. A nonzero cw asks for a
// clockwise arc.
dml_f_struc f_arc(int xs, int ys, int xe, int ye, int xc, int yc, int cw, int ind)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_ARC);
    F_SET_ARC_CW(&f, cw);
    f.sym = 2000;
    f.ind = ind;
    f.f.arc = {xs, ys, xe, ye, xc, yc};
    return f;
}

// Sets the curve's clockwise flag from F_ARC_CW and returns the sweep that mat__trans_curve_angles
// gives. This uses EXPECT rather than ASSERT, so on a failing call the test records it and this
// returns 0.
double arc_sweep(const dml_f_struc &a)
{
    mat_curve_struc cv = {{a.f.arc.xs, a.f.arc.ys}, {a.f.arc.xe, a.f.arc.ye}, {a.f.arc.xc, a.f.arc.yc},
                          F_ARC_CW(&a) ? MAT_CURVE_CW : 0u};
    double w = 0, ang = 0, sweep = 0;
    EXPECT_EQ(mat__trans_curve_angles(0, &cv, &w, &ang, &sweep), E_OK);
    return sweep;
}

// Reads the first point through the line fields of the record.
mat_point_struc start_of(const dml_f_struc &f)
{
    return {f.f.line.xs, f.f.line.ys};
}

mat_point_struc end_of(const dml_f_struc &f)
{
    return {f.f.line.xe, f.f.line.ye};
}

// Both coordinates become doubles before subtracting, so the difference and hypot work in floating
// point whatever the integer values.
double dist(mat_point_struc a, mat_point_struc b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

/* distance of p from the infinite line through a line record */
double carrier_dist(const dml_f_struc &l, mat_point_struc p)
{
    // The cross product of the direction with p minus the start, divided by the line's length. For
    // the line (0,0)-(1000000,0) and p = (300000,200000): |1e6·200000 − 0| / 1e6 = 200000.
    double dx = (double)l.f.line.xe - l.f.line.xs, dy = (double)l.f.line.ye - l.f.line.ys;
    return std::fabs(dx * ((double)p.y - l.f.line.ys) - dy * ((double)p.x - l.f.line.xs)) / std::hypot(dx, dy);
}

/* whole-unit values: 1e-9 relative plus the units their truncation allows */
void expect_near(double got, double want, double units, const char *what)
{
    // For a want of 254000 and 3 units, the allowed gap is 254000·1e-9 + 3 ≈ 3.000254.
    EXPECT_LE(std::fabs(got - want), 1e-9 * std::fabs(want) + units) << what << ": " << got << " vs " << want;
}

void check_line_end(const dml_f_struc &given, const dml_f_struc &got, int mode, const char *what)
{
    // Mode 1 means the start was moved to the join and the end kept; mode 2 means the reverse. Any
    // other mode fails here, and the ASSERT returns from this function only.
    ASSERT_TRUE(mode == 1 || mode == 2) << what;
    /* the end not on the join stays where it was, so the line keeps its direction */
    mat_point_struc kept_given = mode == 1 ? end_of(given) : start_of(given);
    mat_point_struc kept_got = mode == 1 ? end_of(got) : start_of(got);
    EXPECT_TRUE(PT_EQ_INT(kept_given, kept_got)) << what << " kept end moved";
}

// Checks one solution against properties any join must have. The first line among f1 and f2 (f1 if
// it is a line, otherwise f2) must come back as f[0]. The branches then split on whether the other
// feature is an arc, a pad or a line. Rows whose solutions have no line in f[0] must end before
// this, with a nonzero status or no solutions.
void check_solution(const int_row &row, const dml_int_opt_struc &o, int i)
{
    SCOPED_TRACE("solution " + std::to_string(i));
    bool line_pad = F_TYPE(&row.f2) == DML_F_TYPE_PAD || F_TYPE(&row.f1) == DML_F_TYPE_PAD;
    const dml_f_struc &ln = F_TYPE(&row.f1) == DML_F_TYPE_LINE ? row.f1 : row.f2;
    // Picks the other feature by address, which stays correct when both features are lines.
    const dml_f_struc &other = &ln == &row.f1 ? row.f2 : row.f1;
    EXPECT_EQ(o.ind1, ln.ind);
    EXPECT_EQ(o.ind2, other.ind);
    EXPECT_EQ(F_TYPE(&o.f[0]), DML_F_TYPE_LINE);
    EXPECT_EQ(o.f[0].sym, ln.sym);
    if (row.num_f >= 0) {
        EXPECT_EQ(o.num_f, row.num_f);
    }
    mat_point_struc p = {o.jx, o.jy};
    check_line_end(ln, o.f[0], o.mode1, "f[0]");
    // The join is stored in whole units, so it may sit up to 1 unit off the carrier.
    EXPECT_LE(carrier_dist(ln, p), 1.0) << "the join point lies on the line's carrier";
    // j0 is f[0]'s end that was moved to the join; k0 is the end that was kept.
    mat_point_struc j0 = o.mode1 == 1 ? start_of(o.f[0]) : end_of(o.f[0]);
    mat_point_struc k0 = o.mode1 == 1 ? end_of(o.f[0]) : start_of(o.f[0]);
    // Solutions whose kept end lies 9 units or less from the join must not be offered.
    EXPECT_GT(dist(k0, p), 9.0) << "a kept end within 9 units of the join";
    if (row.mode3 >= 0) {
        EXPECT_EQ(o.mode3, row.mode3);
    }
    // An arc partner comes back as f[1] with the same centre and direction; only its ends may
    // change.
    if (F_TYPE(&other) == DML_F_TYPE_ARC) {
        const dml_f_struc &a = o.f[1];
        ASSERT_EQ(F_TYPE(&a), DML_F_TYPE_ARC);
        EXPECT_EQ(a.f.arc.xc, other.f.arc.xc);
        EXPECT_EQ(a.f.arc.yc, other.f.arc.yc);
        EXPECT_EQ(F_ARC_CW(&a), F_ARC_CW(&other)) << "the arc keeps its direction";
        mat_point_struc c = {other.f.arc.xc, other.f.arc.yc};
        double r = dist(c, start_of(other));
        // The tolerance lets a line pass 50 units outside the circle but not 150, matching the two
        // rows for those cases.
        EXPECT_LE(std::fabs(dist(c, p) - r), 101.0) << "the join lies on the arc's circle widened by 100";
        bool full = PT_EQ_INT(start_of(other), end_of(other));
        if (full) {
            // A full circle has no kept end to check. Instead, its trimmed arc must sweep 355
            // degrees, about 6.196 radians.
            EXPECT_NEAR(std::fabs(arc_sweep(a)), 355 * 3.141592653589793 / 180, 1e-4) << "a full circle becomes 355";
        } else {
            check_line_end(other, a, o.mode2, "f[1]");
        }
        // With no added feature, both trimmed ends must sit exactly on the join.
        if (o.num_f == 2) {
            EXPECT_TRUE(PT_EQ_INT(j0, p));
            if (!full) {
                EXPECT_TRUE(PT_EQ_INT(o.mode2 == 1 ? start_of(a) : end_of(a), p));
            }
        }
        // The rounding check runs only when the row gives a radius. The row's radius, not the
        // mode's, is used as the expected value.
        if (o.num_f == 3 && row.radius > 0) {
            /* the rounding arc: its centre the radius from the line and from
             * the arc's circle (inside or outside it), its ends on its circle */
            const dml_f_struc &add = o.f[2];
            ASSERT_EQ(F_TYPE(&add), DML_F_TYPE_ARC);
            mat_point_struc rc = {add.f.arc.xc, add.f.arc.yc};
            expect_near(dist(rc, start_of(add)), row.radius, 3.0, "|C - T1|");
            /* on the arc's side T is the midpoint of a chord of the arc, so it
             * lies a little off the rounding circle */
            expect_near(dist(rc, end_of(add)), row.radius, row.radius * 5e-4, "|C - T2|");
            expect_near(carrier_dist(ln, rc), row.radius, 2.0, "touches the line");
            double from_centre = dist(c, rc);
            // The rounding circle touches the arc's circle either outside (r + R) or inside (r −
            // R). For r = 1,000,000 and R = 100,000, its centre lies 1,100,000 or 900,000 from the
            // arc's centre.
            double off = std::min(std::fabs(from_centre - (r + row.radius)), std::fabs(from_centre - (r - row.radius)));
            EXPECT_LE(off, 101.0) << "touches the arc's circle";
        }
        return;
    }
    // The pad stays where it is, and the join must be the foot of the pad centre on the line. For
    // the pad at (300000,200000) and the line y = 0, p must lie 200,000 from the centre, which on
    // the carrier means p = (300000,0).
    if (line_pad) {
        EXPECT_TRUE(PT_EQ_INT(j0, p));
        EXPECT_EQ(o.f[1].f.pad.x, other.f.pad.x);
        EXPECT_EQ(o.f[1].f.pad.y, other.f.pad.y);
        EXPECT_EQ(F_TYPE(&o.f[1]), DML_F_TYPE_PAD);
        mat_point_struc c = {other.f.pad.x, other.f.pad.y};
        expect_near(dist(c, p), carrier_dist(ln, c), 1.0, "the foot of the pad's centre");
        return;
    }
    // From here on both features are lines, and each is checked the same way as f[0].
    check_line_end(other, o.f[1], o.mode2, "f[1]");
    EXPECT_LE(carrier_dist(other, p), 1.0) << "the join point lies on the second carrier";
    mat_point_struc j1 = o.mode2 == 1 ? start_of(o.f[1]) : end_of(o.f[1]);
    mat_point_struc k1 = o.mode2 == 1 ? end_of(o.f[1]) : start_of(o.f[1]);
    EXPECT_GT(dist(k1, p), 9.0);
    mat_point_struc c = {o.cx, o.cy};
    if (o.num_f == 2) {
        EXPECT_TRUE(PT_EQ_INT(j0, p));
        EXPECT_TRUE(PT_EQ_INT(j1, p));
        // When a corner reports a centre apart from the join, that centre must lie equally far
        // from both carriers. For example, (500000,500000) is 500,000 from both axes.
        if (!PT_EQ_INT(c, p) && row.mode.mode == DML_INT_MODE_CORNER)
            expect_near(carrier_dist(ln, c), carrier_dist(other, c), 2.0, "a corner's centre is equidistant");
        return;
    }
    // Any other line-line solution adds a third feature with index -1, which is either a rounding
    // arc or a chamfer line.
    ASSERT_EQ(o.num_f, 3);
    const dml_f_struc &add = o.f[2];
    EXPECT_EQ(F_IND(&add), -1);
    // For h and v rounded at 254,000, this means centre (254000,254000), T1 = (254000,0) and T2 =
    // (0,254000).
    if (F_TYPE(&add) == DML_F_TYPE_ARC) {
        mat_point_struc t1 = {add.f.arc.xs, add.f.arc.ys}, t2 = {add.f.arc.xe, add.f.arc.ye};
        EXPECT_EQ(add.f.arc.xc, o.cx);
        EXPECT_EQ(add.f.arc.yc, o.cy);
        EXPECT_TRUE(PT_EQ_INT(t1, j0)) << "the arc starts where f[0] now ends";
        EXPECT_TRUE(PT_EQ_INT(t2, j1)) << "the arc ends where f[1] now starts";
        expect_near(dist(c, t1), row.radius, 3.0, "|C - T1|");
        expect_near(dist(c, t2), row.radius, 3.0, "|C - T2|");
        expect_near(carrier_dist(ln, c), row.radius, 2.0, "touches f[0]");
        expect_near(carrier_dist(other, c), row.radius, 2.0, "touches f[1]");
        mat_curve_struc cv = {t1, t2, c, F_ARC_CW(&add) ? MAT_CURVE_CW : 0u};
        double w, ang, sweep;
        ASSERT_EQ(mat__trans_curve_angles(0, &cv, &w, &ang, &sweep), E_OK);
        // A sweep under pi keeps the short arc into the corner; a quarter turn here passes, while
        // the three-quarter arc the other way would fail.
        EXPECT_LT(std::fabs(sweep), 3.141592653589793) << "the rounding arc faces the corner";
    } else {
        // The chamfer joins the two cut ends, and each cut is measured from the join along its own
        // line. In "chamfer fitting", j0 = (100000,0) and j1 = (0,200000).
        EXPECT_EQ(F_TYPE(&add), DML_F_TYPE_LINE);
        EXPECT_TRUE(PT_EQ_INT(start_of(add), j0));
        EXPECT_TRUE(PT_EQ_INT(end_of(add), j1));
        if (row.d0 >= 0) {
            expect_near(dist(j0, p), row.d0, 2.0, "chamfer cut on f[0]");
            expect_near(dist(j1, p), row.d1, 2.0, "chamfer cut on f[1]");
        }
    }
}

// Fills only the fields every row needs; the optional ones keep their defaults.
int_row row(const char *id, dml_f_struc f1, dml_f_struc f2, dml_int_mode_struc m, int status, int count)
{
    int_row r;
    r.id = id;
    r.f1 = f1;
    r.f2 = f2;
    r.mode = m;
    r.status = status;
    r.count = count;
    return r;
}

// Each assignment r = row(...) builds a fresh int_row, so optional fields set for one row never
// carry over into the next.
std::vector<int_row> join_rows()
{
    std::vector<int_row> rows;
    // h and v share their start at the origin, so they form a right-angled corner there.
    const dml_f_struc h = f_line(0, 0, 1000000, 0, 11), v = f_line(0, 0, 0, 1000000, 12);
    int_row r = row("perpendicular lines sharing an end: centre on the bisector", h, v, corner(), 0, 1);
    r.num_f = 2;
    r.has_c = true;
    r.c = {500000, 500000};
    rows.push_back(r);
    r = row("rounded at 254,000", h, v, round_at(254000), 0, 1);
    r.num_f = 3;
    r.radius = 254000;
    rows.push_back(r);
    // The lines cross at the origin. Keeping either end of each line gives 2 × 2 = 4 solutions,
    // which the test then checks are ordered by remaining length.
    r = row("an X: four by remaining length", f_line(-1000000, 0, 2000000, 0, 1), f_line(0, -500000, 0, 3000000, 2),
            corner(), 0, 4);
    r.num_f = 2;
    rows.push_back(r);
    // The two solutions keep either end of the line, and both are joined at the foot (300000,0).
    r = row("line and pad: two", f_line(0, 0, 1000000, 0, 3), pad(300000, 200000, 4), corner(), 0, 2);
    rows.push_back(r);
    r = row("pad first", pad(300000, 200000, 4), f_line(0, 0, 1000000, 0, 3), corner(), 0, 2);
    rows.push_back(r);
    r = row("horizontal and (3, 4) rounded at 500,000", f_line(0, 0, 3000000, 0, 5), f_line(0, 0, 3000000, 4000000, 6),
            round_at(500000), 0, 1);
    r.num_f = 3;
    r.radius = 500000;
    rows.push_back(r);
    // The endpoint (1732051,1000000) makes the second line rise 30 degrees, since 1000000 /
    // 1732051 ≈ tan 30°.
    r = row("a 30 degree pair", f_line(0, 0, 2000000, 0, 7), f_line(0, 0, 1732051, 1000000, 8), corner(), 0, 1);
    r.num_f = 2;
    rows.push_back(r);
    r = row("a 30 degree pair rounded", f_line(0, 0, 2000000, 0, 7), f_line(0, 0, 1732051, 1000000, 8),
            round_at(300000), 0, 1);
    r.num_f = 3;
    r.radius = 300000;
    rows.push_back(r);
    rows.push_back(row("parallel", h, f_line(0, 1000, 100000, 1000, 2), corner(), DML_INT_STATUS_NOMEET, 0));
    rows.push_back(row("collinear", f_line(0, 0, 100000, 0, 1), f_line(200000, 0, 300000, 0, 2), corner(),
                       DML_INT_STATUS_NOMEET, 0));
    // The second line reaches x = 0 only at t = −2000 along its direction (1,1000000), that is at
    // (0,−2,000,000,000). The row expects success with no solutions.
    rows.push_back(row("meeting beyond the coordinate bound", v, f_line(2000, 0, 2001, 1000000, 2), corner(), 0, 0));
    rows.push_back(row("two pads", pad(0, 0, 1), pad(1000, 0, 2), corner(), DML_INT_STATUS_PAIR, 0));
    // An angle just past 90 degrees is refused with DML_INT_STATUS_MODE, as are the next two
    // chamfers: two angles, and a chamfer of a line with a pad.
    rows.push_back(row("chamfer angle 90.0001", h, v,
                       chamfer(100000, DML_INT_INPUT_TYPE_DIST, 90.0001, DML_INT_INPUT_TYPE_ANGLE),
                       DML_INT_STATUS_MODE, 0));
    rows.push_back(row("chamfer with two angles", h, v,
                       chamfer(30, DML_INT_INPUT_TYPE_ANGLE, 40, DML_INT_INPUT_TYPE_ANGLE), DML_INT_STATUS_MODE, 0));
    rows.push_back(row("chamfer of a line and a pad", h, pad(1000, 1000, 2),
                       chamfer(10, DML_INT_INPUT_TYPE_DIST, 10, DML_INT_INPUT_TYPE_DIST), DML_INT_STATUS_MODE, 0));
    // Rounding a line with a pad has its own status, DML_INT_STATUS_PADMODE.
    rows.push_back(row("rounded line and pad", h, pad(1000, 1000, 2), round_at(1000), DML_INT_STATUS_PADMODE, 0));
    // The join is (5,0). Keeping h's start (0,0) would leave a kept end 5 units away, so only the
    // two solutions keeping h's far end, one for each end of the vertical line, remain.
    rows.push_back(row("a kept end 5 units from the join", h, f_line(5, -1000000, 5, 1000000, 2), corner(), 0, 2));
    r = row("chamfer fitting", h, v, chamfer(100000, DML_INT_INPUT_TYPE_DIST, 200000, DML_INT_INPUT_TYPE_DIST), 0, 1);
    r.num_f = 3;
    r.d0 = 100000;
    r.d1 = 200000;
    rows.push_back(r);
    rows.push_back(row("chamfer distance equal to the length", h, f_line(0, 0, 0, 500000, 2),
                       chamfer(500000, DML_INT_INPUT_TYPE_DIST, 500000, DML_INT_INPUT_TYPE_DIST), 0, 0));
    // Here the expected cuts are swapped: 50,000 is measured on f[0] and 100,000 on f[1].
    r = row("truncated slopes 0.3 and 0.9: y to f[0]", f_line(-1000000, -300000, 0, 0, 1),
            f_line(0, 0, 1000000, 900000, 2), chamfer(100000, DML_INT_INPUT_TYPE_DIST, 50000, DML_INT_INPUT_TYPE_DIST),
            0, 1);
    r.num_f = 3;
    r.d0 = 50000;
    r.d1 = 100000;
    rows.push_back(r);
    // On perpendicular lines, a 45 degree chamfer makes a right triangle with equal legs, so both
    // cuts are 100,000.
    r = row("distance and 45 degrees", h, v, chamfer(100000, DML_INT_INPUT_TYPE_DIST, 45, DML_INT_INPUT_TYPE_ANGLE),
            0, 1);
    r.num_f = 3;
    r.d0 = 100000;
    r.d1 = 100000;
    rows.push_back(r);
    // An arc of radius 1,000,000 about the origin, from (1000000,0) to (-1000000,0), not
    // clockwise.
    const dml_f_struc top = f_arc(1000000, 0, -1000000, 0, 0, 0, 0, 21);
    // The line runs 50 units beyond the circle at y = 1,000,050, within the allowed distance, and
    // every solution must report mode3 1.
    r = row("a line 50 units outside the circle: the foot", f_line(-500000, 1000050, 500000, 1000050, 20), top, corner(),
            0, 4);
    r.mode3 = 1;
    rows.push_back(r);
    r = row("arc first", top, f_line(-500000, 1000050, 500000, 1000050, 20), corner(), 0, 4);
    r.mode3 = 1;
    rows.push_back(r);
    rows.push_back(row("a line 150 units outside the circle", f_line(-500000, 1000150, 500000, 1000150, 20), top,
                       corner(), DML_INT_STATUS_NOMEET, 0));
    // Start and end coincide at (1000000,0), so the arc is a full clockwise circle; the line lies
    // on the x axis beyond it.
    r = row("a full circle joined to a line", f_line(2000000, 0, 3000000, 0, 20),
            f_arc(1000000, 0, 1000000, 0, 0, 0, 1, 21), corner(), 0, 4);
    rows.push_back(r);
    // The count of -1 leaves the number of solutions unchecked.
    r = row("a line crossing the arc, rounded at 100,100", f_line(-2000000, 500000, 2000000, 500000, 20), top,
            round_at(100100), 0, -1);
    r.num_f = 3;
    r.radius = 100000;
    rows.push_back(r);
    rows.push_back(row("a line under 39 units: no candidate", f_line(2000000, 0, 2000030, 0, 20), top, corner(), 0, 0));
    rows.push_back(row("arc-arc chamfer", top, f_arc(0, 0, 10, 10, 5, 5, 0, 22),
                       chamfer(10, DML_INT_INPUT_TYPE_DIST, 10, DML_INT_INPUT_TYPE_ANGLE), DML_INT_STATUS_MODE, 0));
    rows.push_back(row("arc-pad chamfer", pad(0, 0, 1), top,
                       chamfer(10, DML_INT_INPUT_TYPE_DIST, 10, DML_INT_INPUT_TYPE_ANGLE), DML_INT_STATUS_MODE, 0));
    // A radius of 0 falls back to the sharp corner: no added feature, and the centre at the corner
    // (0,0).
    r = row("rounded at radius 0: the sharp corner", h, v, round_at(0), 0, 1);
    r.num_f = 2;
    r.has_c = true;
    r.c = {0, 0};
    rows.push_back(r);
    return rows;
}

TEST(dml_int, join_table)
{
    for (const int_row &r : join_rows()) {
        SCOPED_TRACE(r.id);
        // num and opts start as markers, with opts pointing at num itself, so a failing call that
        // writes neither can be detected. The marker is only compared, never dereferenced.
        int num = -7;
        dml_int_opt_struc *opts = (dml_int_opt_struc *)&num; /* a marker: failures leave it */
        dml_int_opt_struc *const marker = opts;
        // The call's error output is captured and discarded, so rows that are expected to fail do
        // not print.
        testing::internal::CaptureStderr();
        int status = dml__int_join_opts(&r.f1, &r.f2, &r.mode, &num, &opts);
        testing::internal::GetCapturedStderr();
        // An ASSERT here ends the whole test, not just this row.
        ASSERT_EQ(status, r.status);
        if (status != E_OK) {
            EXPECT_EQ(num, -7) << "outputs untouched";
            EXPECT_EQ(opts, marker);
            continue;
        }
        if (r.count >= 0) {
            ASSERT_EQ(num, r.count);
        }
        // A successful call with no solutions must hand back a null array.
        if (num == 0) {
            EXPECT_EQ(opts, nullptr);
            continue;
        }
        if (r.has_c) {
            expect_near(opts[0].cx, r.c.x, 1.0, "cx");
            expect_near(opts[0].cy, r.c.y, 1.0, "cy");
        }
        for (int i = 0; i < num; i++)
            check_solution(r, opts[i], i);
        /* line-arc candidates stay in the order of points and choices */
        bool with_arc = F_TYPE(&r.f1) == DML_F_TYPE_ARC || F_TYPE(&r.f2) == DML_F_TYPE_ARC;
        // Each neighbouring pair must compare less than or equal under dml__int_cmp_lengths.
        for (int i = 1; i < num && !with_arc; i++)
            EXPECT_LE(dml__int_cmp_lengths(&opts[i - 1], &opts[i]), 0) << "longer remaining lines first";
        dml__int_free_opts(opts);
    }
}

// A clockwise arc from (100000,0) to (0,100000) about the origin. The two points given are
// (0,100000), the arc's own end, and (0,-100000).
TEST(dml_int, arc_sweeps_at_own_end)
{
    dml_f_struc arc;
    std::memset(&arc, 0, sizeof(arc));
    F_SET_TYPE(&arc, DML_F_TYPE_ARC);
    F_SET_ARC_CW(&arc, 1);
    arc.sym = 1000;
    arc.f.arc = {100000, 0, 0, 100000, 0, 0};
    double s1 = 0, s2 = 0;
    ASSERT_EQ(dml__int_arc_sweeps(&arc, 0, 100000, 0, -100000, &s1, &s2), E_OK);
    // Going clockwise from angle 0 to 90° is −270°, or −3π/2, so reaching the arc's own end takes
    // the full arc. Reaching (0,-100000) at −90° takes −π/2.
    EXPECT_NEAR(s1, -3 * 3.141592653589793 / 2, 1e-9) << "clockwise three quarters to its own end";
    EXPECT_NEAR(s2, -3.141592653589793 / 2, 1e-9);
}

} // namespace

namespace {

// The pad is given second and lies inside the circle, yet every solution lists it first. It sits
// either at its own place or at the arc's centre, with mode1 1 and mode3 0.
TEST(dml_int, arc_pad_places_the_pad)
{
    const dml_f_struc top = f_arc(1000000, 0, -1000000, 0, 0, 0, 0, 21), p = pad(200000, 0, 4);
    const dml_int_mode_struc m = corner();
    int num = 0;
    dml_int_opt_struc *opts = nullptr;
    ASSERT_EQ(dml__int_join_opts(&top, &p, &m, &num, &opts), E_OK);
    ASSERT_GT(num, 0);
    for (int i = 0; i < num; i++) {
        SCOPED_TRACE(i);
        const dml_int_opt_struc &o = opts[i];
        EXPECT_EQ(o.ind1, 4);
        EXPECT_EQ(o.ind2, 21);
        EXPECT_EQ(F_TYPE(&o.f[0]), DML_F_TYPE_PAD);
        bool at_pad = o.f[0].f.pad.x == 200000 && o.f[0].f.pad.y == 0;
        bool at_centre = o.f[0].f.pad.x == 0 && o.f[0].f.pad.y == 0;
        EXPECT_TRUE(at_pad || at_centre);
        EXPECT_EQ(o.mode1, 1);
        EXPECT_EQ(o.mode3, 0);
        EXPECT_EQ(F_TYPE(&o.f[1]), DML_F_TYPE_ARC);
    }
    dml__int_free_opts(opts);
}

} // namespace

namespace {

// min_count is a lower bound on the number of solutions, not an exact count.
struct arcs_row {
    const char *id;
    dml_f_struc a1, a2;
    int status;
    int min_count;
};

TEST(dml_int, arc_arc_joins)
{
    const dml_f_struc top1 = f_arc(1000000, 0, -1000000, 0, 0, 0, 0, 31);
    // The first two rows use equal circles of radius 1,000,000 centred 1,000,000 apart on the x
    // axis, so they cross at x = 500,000, y ≈ ±866,025.
    const arcs_row rows[] = {
        {"crossing circles", top1, f_arc(2000000, 0, 0, 0, 1000000, 0, 0, 32), 0, 1},
        {"crossing circles, clockwise second", top1, f_arc(0, 0, 2000000, 0, 1000000, 0, 1, 32), 0, 1},
        {"concentric", top1, f_arc(500000, 0, -500000, 0, 0, 0, 0, 32), DML_INT_STATUS_NOMEET, 0},
        {"apart", top1, f_arc(5000000, 0, 3000000, 0, 4000000, 0, 0, 32), DML_INT_STATUS_NOMEET, 0},
    };
    for (const arcs_row &r : rows) {
        SCOPED_TRACE(r.id);
        const dml_int_mode_struc m = corner();
        int num = 0;
        dml_int_opt_struc *opts = nullptr;
        testing::internal::CaptureStderr();
        int status = dml__int_join_opts(&r.a1, &r.a2, &m, &num, &opts);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(status, r.status);
        if (r.status != E_OK)
            continue;
        ASSERT_GE(num, r.min_count);
        const dml_f_struc *given[2] = {&r.a1, &r.a2};
        for (int i = 0; i < num; i++) {
            SCOPED_TRACE(i);
            const dml_int_opt_struc &o = opts[i];
            mat_point_struc p = {o.jx, o.jy};
            const int modes[2] = {o.mode1, o.mode2};
            EXPECT_EQ(o.num_f, 2);
            for (int k = 0; k < 2; k++) {
                const dml_f_struc &a = o.f[k], &g = *given[k];
                mat_point_struc c = {g.f.arc.xc, g.f.arc.yc};
                EXPECT_EQ(a.f.arc.xc, c.x);
                EXPECT_EQ(a.f.arc.yc, c.y);
                EXPECT_EQ(F_ARC_CW(&a), F_ARC_CW(&g));
                // Each trimmed arc keeps its centre and direction, and the join must lie within 1
                // unit of both circles.
                EXPECT_LE(std::fabs(dist(c, p) - dist(c, start_of(g))), 1.0) << "the join lies on both circles";
                check_line_end(g, a, modes[k], "arc");
                EXPECT_TRUE(PT_EQ_INT(modes[k] == 1 ? start_of(a) : end_of(a), p));
            }
            mat_point_struc c1 = {r.a1.f.arc.xc, r.a1.f.arc.yc}, c2 = {r.a2.f.arc.xc, r.a2.f.arc.yc};
            // Both centres lie on y = 0, so the side dml__int_side reports is 1 for a join above
            // that axis and 2 for one below.
            EXPECT_EQ(o.mode3, dml__int_side(&c1, &c2, &p));
            EXPECT_EQ(o.mode3, o.jy > 0 ? 1 : 2);
        }
        for (int i = 1; i < num; i++)
            EXPECT_LE(dml__int_cmp_arcs(&opts[i - 1], &opts[i]), 0);
        dml__int_free_opts(opts);
    }
}

} // namespace

namespace {

TEST(dml_int, connecting_arcs_between_pads)
{
    // Judging by the expected distances, each pad here acts as a circle of radius 100,000.
    const dml_f_struc a = ftr_pad(0, 0, 200000), b = ftr_pad(600000, 0, 200000);
    int num = 0;
    dml_int_opt_struc *opts = nullptr;
    ASSERT_EQ(dml__int_pad_pad_arcs(&a, &b, 400000, 0, &num, &opts), E_OK);
    ASSERT_EQ(num, 4);
    int enclosing = 0, outside_up = 0, outside_down = 0;
    for (int i = 0; i < num; i++) {
        SCOPED_TRACE(i);
        const dml_f_struc &conn = opts[i].f[2];
        ASSERT_EQ(F_TYPE(&conn), DML_F_TYPE_ARC);
        mat_point_struc z = {conn.f.arc.xc, conn.f.arc.yc};
        double da = dist(z, {0, 0}), db = dist(z, {600000, 0});
        expect_near(da, db, 1.0, "the centre lies as far from both pads");
        // The centre (300000,0) is 300,000 from both pads, which is 400,000 − 100,000, so it
        // encloses them. A centre at (300000,±400000) is √(300000² + 400000²) = 500,000 away,
        // which is 400,000 + 100,000, so it lies outside them.
        bool encl = std::fabs(da - 300000) <= 1.0;
        EXPECT_TRUE(encl || std::fabs(da - 500000) <= 1.0) << "r - rA or r + rA: " << da;
        expect_near(dist(z, start_of(conn)), 400000, 2.0, "the connector's radius");
        expect_near(dist(z, end_of(conn)), 400000, 2.0, "the connector's radius");
        enclosing += encl && z.x == 300000 && z.y == 0;
        outside_up += z.x == 300000 && z.y == 400000;
        outside_down += z.x == 300000 && z.y == -400000;
    }
    // Two solutions share the enclosing centre, and each outside centre appears once.
    EXPECT_EQ(enclosing, 2);
    EXPECT_EQ(outside_up, 1);
    EXPECT_EQ(outside_down, 1);
    dml__int_free_opts(opts);
}

// A connection row. connect_arc asks for a connecting arc of radius r rather than a tangent line,
// and report is a substring that must appear in the captured error output.
struct conn_row {
    const char *id;
    dml_f_struc f1, f2;
    int connect_arc, r;
    int status, count;
    const char *report; /* in the error output, or nullptr */
};

TEST(dml_int, connections_table)
{
    const dml_f_struc left = f_arc(1000000, 0, -1000000, 0, 0, 0, 0, 41);
    // For separate circles, the four tangents are the two outer and the two crossing ones.
    // Overlapping circles have only the outer two, and nested circles have none.
    const conn_row rows[] = {
        {"separate circles: four tangents", left, f_arc(5000000, 0, 3000000, 0, 4000000, 0, 0, 42), 0, 0, 0, 4, nullptr},
        {"overlapping circles: two", left, f_arc(2500000, 0, 500000, 0, 1500000, 0, 0, 42), 0, 0, 0, 2, nullptr},
        {"nested circles: none", left, f_arc(300000, 0, -300000, 0, 0, 100000, 0, 42), 0, 0, 0, 0, nullptr},
        {"arc and pad outside: two", left, pad(3000000, 0, 43), 0, 0, 0, 2, nullptr},
        {"line and arc: none", f_line(0, 0, 10, 10, 44), left, 0, 0, 0, 0, nullptr},
        {"two pads", pad(0, 0, 1), pad(10, 0, 2), 0, 0, DML_INT_STATUS_PAIR, 0, nullptr},
        {"connecting arc between two pads", pad(0, 0, 1), pad(10, 0, 2), 1, 1000, DML_INT_STATUS_PAIR, 0, nullptr},
        {"radius equal to the half width", f_arc(1000000, 0, -1000000, 0, 0, 0, 0, 41), pad(3000000, 0, 43), 1, 1000,
         DML_INT_STATUS_ARG, 0, "(width < r)"},
        {"round ends about one centre", left, pad(0, 0, 43), 1, 400000, 0, 0, nullptr},
        {"connecting arcs of an arc and a pad: outside only", left, pad(3000000, 0, 43), 1, 2000000, 0, 2, nullptr},
        {"connecting arcs of an arc and a pad: four", left, pad(3000000, 0, 43), 1, 3000000, 0, 4, nullptr},
    };
    for (const conn_row &r : rows) {
        SCOPED_TRACE(r.id);
        const dml_int_mode_struc m = corner();
        int num = -7;
        dml_int_opt_struc *opts = nullptr;
        testing::internal::CaptureStderr();
        // The error output is kept here, because one row checks it for a message.
        int status = dml__int_connect_opts(&r.f1, &r.f2, r.connect_arc, 0, &m, r.r, &num, &opts);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(status, r.status);
        if (r.report) {
            EXPECT_NE(err.find(r.report), std::string::npos) << err;
        }
        if (status != E_OK) {
            EXPECT_EQ(num, -7);
            continue;
        }
        ASSERT_EQ(num, r.count);
        for (int i = 0; i < num; i++) {
            SCOPED_TRACE(i);
            const dml_int_opt_struc &o = opts[i];
            EXPECT_EQ(o.num_f, 3);
            // The given features come back unchanged, byte for byte, as f[0] and f[1], and the
            // connection is f[2].
            EXPECT_EQ(std::memcmp(&o.f[0], &r.f1, sizeof(r.f1)), 0) << "the given features stay";
            EXPECT_EQ(std::memcmp(&o.f[1], &r.f2, sizeof(r.f2)), 0);
            // The tangent distance check runs only for tangent lines between two arcs.
            if (r.connect_arc || F_TYPE(&r.f2) != DML_F_TYPE_ARC)
                continue;
            /* a tangent line lies r1 from the first centre and r2 from the second */
            mat_point_struc c1 = {r.f1.f.arc.xc, r.f1.f.arc.yc}, c2 = {r.f2.f.arc.xc, r.f2.f.arc.yc};
            // For example, circles of radius 1,000,000 at the origin and at (4000000,0) have outer
            // tangents y = ±1,000,000, each 1,000,000 from both centres.
            expect_near(carrier_dist(o.f[2], c1), dist(c1, start_of(r.f1)), 3.0, "r1");
            expect_near(carrier_dist(o.f[2], c2), dist(c2, start_of(r.f2)), 3.0, "r2");
        }
        dml__int_free_opts(opts);
    }
}

} // namespace

namespace {

TEST(dml_int, trimmed_arc_ends_at_the_tangent_point)
{
    // A clockwise arc from (0,1000000) to (0,-1000000) about the origin, and a pad 3,000,000 out
    // along the x axis.
    const dml_f_struc a = f_arc(0, 1000000, 0, -1000000, 0, 0, 1, 41), p = pad(3000000, 0, 43);
    const dml_int_mode_struc m = corner();
    int num = 0;
    dml_int_opt_struc *opts = nullptr;
    // With the fifth argument set to 1, f[0] comes back as the given arc trimmed. It keeps its
    // index and centre, one of its ends lies within 2 units of the tangent point (o.cx, o.cy), and
    // the connecting line f[2] starts at that point.
    ASSERT_EQ(dml__int_connect_opts(&a, &p, 0, 1, &m, 0, &num, &opts), E_OK);
    ASSERT_EQ(num, 2);
    for (int i = 0; i < num; i++) {
        SCOPED_TRACE(i);
        const dml_int_opt_struc &o = opts[i];
        const dml_f_struc &cut = o.f[0];
        ASSERT_EQ(F_TYPE(&cut), DML_F_TYPE_ARC);
        EXPECT_EQ(F_IND(&cut), 41);
        EXPECT_EQ(cut.f.arc.xc, 0);
        EXPECT_EQ(cut.f.arc.yc, 0);
        mat_point_struc t = {o.cx, o.cy};
        EXPECT_LE(std::min(dist(start_of(cut), t), dist(end_of(cut), t)), 2.0) << "one end at the tangent point";
        EXPECT_TRUE(PT_EQ_INT(start_of(o.f[2]), t));
    }
    dml__int_free_opts(opts);
}

} // namespace
