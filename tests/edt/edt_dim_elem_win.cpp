/* The dimension tool's elements and fields on a copy of the relations job
 * (layer top: line 0 (0.5, 0.5)-(2, 0.5), pad 1 at (1, 1), pad 2 at
 * (2, 1.5), arc 3, a surface and a text): new destination elements placed
 * from a source, an existing destination moved, and the element names and
 * font choices the popup's fields use. */
#include "edt_view_fixture.h"

#include "edt_win_util.h"
#include "iol.h"

#include <cmath>
#include <cstdlib>

using namespace edt_fx;

namespace
{

// Checks the dimension tool's geometry builders and its popup against hand-worked coordinates on
// one shared job copy. elem_step opens the copy once and reads its top layer. DimElem looks up
// that layer and its relation id, which every edt__dim_* builder call takes. The builder tests
// pass a point or a feature as the source and check the features written to their output
// arguments. DimFields also opens the popup, so fields can be typed, read into edt()->g.dim and
// reloaded. Tests that mark features as extended or add a line undo it at the end, since later
// tests reuse the copy; LONG is the full length expected of construction lines.
const int LONG = EDT_DIM_LONG_LINE;

// Returns the copy's step id and keeps it in a static across calls. It opens and loads the copy
// again only when still_open reports the cached id is no longer open, so every test in the file
// normally works on the same copy.
int elem_step()
{
    static int stp = NULL_DID;
    if (!still_open(stp, "dims_elem", "pcb")) {
        // The switch is set only while the copy is opened and its top layer read, then cleared to
        // 0.
        iol__corsane_switch_set_for_test(IOL_CORSANE_SWITCH_REL);
        stp = open_job_copy("dims", "dims_elem", "pcb");
        int32_t exists = 0;
        int top = NULL_DID;
        // The exists flag is not checked; the lookup is judged by its E_OK status alone.
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", stp, 0, &exists, &top), E_OK);
        // Whatever the layer read prints to stderr is captured and thrown away, keeping the test
        // log quiet.
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__f_lyr_read(top, 0), E_OK);
        testing::internal::GetCapturedStderr();
        iol__corsane_switch_set_for_test(0);
    }
    return stp;
}

// Fixture for the geometry tests: SetUp leaves top and relid set, and the helpers wrap one builder
// call and measure line features.
class DimElem : public JobEditor
{
protected:
    // Both start as NULL_DID; SetUp aborts the test before its body runs if either lookup fails or
    // relid stays NULL_DID.
    int top = NULL_DID, relid = NULL_DID;

    void SetUp() override
    {
        // open_top is handed elem_step so it can open the copy; the second elem_step call below
        // returns the cached id rather than a new copy.
        open_top("dims_elem", elem_step);
        int32_t exists = 0;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", elem_step(), 0, &exists, &top), E_OK);
        ASSERT_EQ(dml__rel_lyr_relid(top, &relid), E_OK);
        ASSERT_NE(relid, NULL_DID);
    }
    /* A new element from a point source. */
    int new_elem(int x, int y, int kind, int dst_mode, int dx, int dy, int linetype, dml_f_struc *out, int radius = 0)
    {
        // A bare point has no feature index (-1), so the result depends only on x, y, the offset
        // dx, dy, kind, the modes, radius and linetype; every other argument is held at the fixed
        // values shown, with no second source.
        const edt_dim_src_struc src{x, y, EDT_DIM_ELEM_POINT, -1};
        testing::internal::CaptureStderr();
        // Only the status is returned; the built feature is written to out.
        const int st = edt__dim_new_elem(edt_num, relid, &src, DML_REL_MODE_ALL, kind, -1, dst_mode, -1, -1, radius,
                                         1, dx, dy, 0, linetype, 0, nullptr, 0, nullptr, 0, 0, 0, out);
        testing::internal::GetCapturedStderr();
        return st;
    }
    static double length(const dml_f_struc &f)
    {
        // The ends are cast to double before subtracting, so large coordinates cannot overflow int
        // in the difference.
        return std::hypot((double)f.f.line.xe - f.f.line.xs, (double)f.f.line.ye - f.f.line.ys);
    }
    static bool on_segment(const dml_f_struc &f, int x, int y)
    {
        // Only the bounding box of the line is tested, which for a horizontal or vertical line is
        // the line itself.
        const int xmin = std::min(f.f.line.xs, f.f.line.xe), xmax = std::max(f.f.line.xs, f.f.line.xe);
        const int ymin = std::min(f.f.line.ys, f.f.line.ye), ymax = std::max(f.f.line.ys, f.f.line.ye);
        return x >= xmin && x <= xmax && y >= ymin && y <= ymax;
    }
};

// The source point (1000, 2000) plus the offset (30000, 40000) gives the placed point (31000,
// 42000). Every line type must give a new feature (symbol 0, index -1) of length LONG through that
// point. The diagonal case is expected to lie level, like the horizontal one.
TEST_F(DimElem, a_new_whole_construction_line_is_50_inches_along_its_line_type)
{
    struct {
        const char *id;
        int linetype;
        bool horizontal;
    } cases[] = {
        {"horz", EDT_DIM_LINE_HORZ, true},
        {"diag", EDT_DIM_LINE_DIAG, true},
        {"vert", EDT_DIM_LINE_VERT, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc f{};
        ASSERT_EQ(new_elem(1000, 2000, EDT_DIM_ELEM_EXT_LINE, DML_REL_MODE_ALL, 30000, 40000, c.linetype, &f), E_OK);
        ASSERT_EQ(F_TYPE(&f), DML_F_TYPE_LINE);
        EXPECT_EQ(f.sym, 0);
        EXPECT_EQ(F_IND(&f), -1);
        // A tolerance of 1 allows for endpoints rounded to integer coordinates.
        EXPECT_NEAR(length(f), LONG, 1);
        if (c.horizontal) {
            EXPECT_EQ(f.f.line.ys, 42000);
            EXPECT_EQ(f.f.line.ye, 42000);
        } else {
            EXPECT_EQ(f.f.line.xs, 31000);
            EXPECT_EQ(f.f.line.xe, 31000);
        }
        EXPECT_TRUE(on_segment(f, 31000, 42000)) << "through the placed point";
    }
}

TEST_F(DimElem, new_points_pads_and_circles_before_and_after_placing)
{
    dml_f_struc f{};
    /* a whole circle: its start and end at (R - r/sqrt 2) */
    ASSERT_EQ(new_elem(0, 0, EDT_DIM_ELEM_CIRCLE, DML_REL_MODE_ALL, 0, 0, 0, &f, 1000), E_OK);
    ASSERT_EQ(F_TYPE(&f), DML_F_TYPE_ARC);
    // Radius 1000: 1000 / sqrt 2 = 707.1, truncated to 707, so both ends sit at (-707, -707) about
    // the origin; equal start and end make the arc a whole circle.
    EXPECT_EQ(f.f.arc.xs, -707);
    EXPECT_EQ(f.f.arc.ys, -707);
    EXPECT_EQ(f.f.arc.xe, -707);
    EXPECT_EQ(f.f.arc.ye, -707);
    EXPECT_EQ(f.f.arc.xc, 0);
    EXPECT_EQ(f.f.arc.yc, 0);
    // The whole circle is expected to run clockwise.
    EXPECT_EQ(F_ARC_CW(&f), 1);
    /* placed: the whole circle moves */
    ASSERT_EQ(new_elem(0, 0, EDT_DIM_ELEM_CIRCLE, DML_REL_MODE_ALL, 5000, -3000, 0, &f, 1000), E_OK);
    // In ALL mode the offset (5000, -3000) moves the centre, and the start follows it: 5000 - 707
    // = 4293 and -3000 - 707 = -3707.
    EXPECT_EQ(f.f.arc.xc, 5000);
    EXPECT_EQ(f.f.arc.yc, -3000);
    EXPECT_EQ(f.f.arc.xs, 4293);
    EXPECT_EQ(f.f.arc.ys, -3707);
    /* a circle through the placed point ("ps"), centred radius to the right */
    ASSERT_EQ(new_elem(0, 0, EDT_DIM_ELEM_CIRCLE, DML_REL_MODE_PS, 5000, -3000, 0, &f, 1000), E_OK);
    // Unlike ALL mode, here the placed point fixes both ends of the circle, and the centre is
    // derived from it.
    EXPECT_EQ(f.f.arc.xs, 5000);
    EXPECT_EQ(f.f.arc.ys, -3000);
    EXPECT_EQ(f.f.arc.xe, 5000);
    EXPECT_EQ(f.f.arc.ye, -3000);
    EXPECT_EQ(f.f.arc.xc, 6000);
    EXPECT_EQ(f.f.arc.yc, -3000);
    /* a point at the source plus the offset */
    ASSERT_EQ(new_elem(100, 200, EDT_DIM_ELEM_POINT, DML_REL_MODE_ALL, 5000, -3000, 0, &f), E_OK);
    ASSERT_EQ(F_TYPE(&f), DML_F_TYPE_PAD);
    // (100, 200) + (5000, -3000) = (5100, -2800); a point comes back as a pad feature with symbol
    // 0.
    EXPECT_EQ(f.f.pad.x, 5100);
    EXPECT_EQ(f.f.pad.y, -2800);
    EXPECT_EQ(f.sym, 0);
}

TEST_F(DimElem, a_new_point_from_a_whole_line_starts_at_its_midpoint)
{
    /* line 0 runs (0.5, 0.5)-(2, 0.5); with no offset the point stays on it */
    const edt_dim_src_struc src{0, 0, EDT_DIM_ELEM_LINE, 0};
    dml_f_struc f{};
    ASSERT_EQ(edt__dim_new_elem(edt_num, relid, &src, DML_REL_MODE_ALL, EDT_DIM_ELEM_POINT, -1, DML_REL_MODE_ALL, -1,
                                -1, 0, 1, 0, 0, 0, 0, 0, nullptr, 0, nullptr, 0, 0, 0, &f),
              E_OK);
    EXPECT_EQ(f.f.pad.x, (int)(1.25 * U));
    EXPECT_EQ(f.f.pad.y, U / 2);
}

TEST_F(DimElem, rectangle_sides)
{
    // Every expected side below is worked out from the source point (5000, 6000).
    const edt_dim_src_struc src{5000, 6000, EDT_DIM_ELEM_POINT, -1};
    struct side {
        bool horizontal;
        int at; /* y of a horizontal side, x of a vertical one */
    };
    struct {
        const char *id;
        int recttype, a, b, c, d;
        side s[4];
    } cases[] = {
        {"1: a 2,000 square centred on the source",
         1,
         1000,
         1000,
         1000,
         1000,
         {{false, 4000}, {true, 7000}, {false, 6000}, {true, 5000}}},
        {"0: lower and left sides from the source, then width and height",
         0,
         100,
         200,
         3000,
         4000,
         {{true, 5900}, {false, 4800}, {false, 7800}, {true, 9900}}},
    };
    // Type 1 puts the sides at 5000 - 1000 = 4000, 6000 + 1000 = 7000, 5000 + 1000 = 6000 and 6000
    // - 1000 = 5000. Type 0 puts the lower side at 6000 - 100 = 5900 and the left at 5000 - 200 =
    // 4800, then adds the width (4800 + 3000 = 7800) and height (5900 + 4000 = 9900). Each type
    // writes its sides in its own order, recorded in the case table.
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc sides[4] = {};
        testing::internal::CaptureStderr();
        ASSERT_EQ(edt__dim_rect_sides(edt_num, relid, &src, -1, -1, c.recttype, c.a, c.b, c.c, c.d, sides), E_OK);
        testing::internal::GetCapturedStderr();
        for (int i = 0; i < 4; i++) {
            SCOPED_TRACE(i + 1);
            ASSERT_EQ(F_TYPE(&sides[i]), DML_F_TYPE_LINE);
            // Each side is a full construction line of length LONG, not just the rectangle's edge.
            EXPECT_NEAR(length(sides[i]), LONG, 1);
            if (c.s[i].horizontal) {
                EXPECT_EQ(sides[i].f.line.ys, c.s[i].at);
                EXPECT_EQ(sides[i].f.line.ye, c.s[i].at);
            } else {
                EXPECT_EQ(sides[i].f.line.xs, c.s[i].at);
                EXPECT_EQ(sides[i].f.line.xe, c.s[i].at);
            }
        }
    }
    // The array is zero-filled, so a type still 0 after the call shows that no side was written,
    // even though the status is E_OK.
    dml_f_struc none[4] = {};
    EXPECT_EQ(edt__dim_rect_sides(edt_num, relid, &src, -1, -1, 2, 1, 1, 1, 1, none), E_OK);
    EXPECT_EQ(F_TYPE(&none[0]), 0) << "another recttype builds nothing";
}

TEST_F(DimElem, slot_of_the_second_type_corners_sides_and_half_circles)
{
    const edt_dim_src_struc src{0, 0, EDT_DIM_ELEM_POINT, -1};
    dml_f_struc e[4] = {}, m[4] = {};
    testing::internal::CaptureStderr();
    // Slot type 1 with a = 500 and b = 2000 about the origin. e receives the four corner pads at
    // (+-b, +-a). m receives the two straight sides and two half circles of radius a centred at
    // (+-b, 0).
    const int st = edt__dim_slot_elems(edt_num, relid, &src, -1, -1, 1, 0, 1, 500, 2000, 0, 0, e, m);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(st, E_OK);
    // The corners are expected clockwise from the upper right.
    const int corners[4][2] = {{2000, 500}, {2000, -500}, {-2000, -500}, {-2000, 500}};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        ASSERT_EQ(F_TYPE(&e[i]), DML_F_TYPE_PAD);
        EXPECT_EQ(e[i].f.pad.x, corners[i][0]);
        EXPECT_EQ(e[i].f.pad.y, corners[i][1]);
    }
    /* the straight sides: first to fourth corner, second to third */
    ASSERT_EQ(F_TYPE(&m[0]), DML_F_TYPE_LINE);
    EXPECT_EQ(m[0].f.line.xs, 2000);
    EXPECT_EQ(m[0].f.line.ys, 500);
    EXPECT_EQ(m[0].f.line.xe, -2000);
    EXPECT_EQ(m[0].f.line.ye, 500);
    EXPECT_EQ(m[1].f.line.xs, 2000);
    EXPECT_EQ(m[1].f.line.ys, -500);
    EXPECT_EQ(m[1].f.line.xe, -2000);
    EXPECT_EQ(m[1].f.line.ye, -500);
    /* the half circles of radius 500 about (+-2,000, 0) */
    const int centres[2][2] = {{2000, 0}, {-2000, 0}};
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(k);
        const dml_f_struc &a = m[2 + k];
        ASSERT_EQ(F_TYPE(&a), DML_F_TYPE_ARC);
        EXPECT_EQ(a.f.arc.xc, centres[k][0]);
        EXPECT_EQ(a.f.arc.yc, centres[k][1]);
        // For both arc ends only the distance from the centre is checked, within 1 for rounding.
        EXPECT_NEAR(std::hypot((double)a.f.arc.xs - a.f.arc.xc, (double)a.f.arc.ys - a.f.arc.yc), 500, 1);
        EXPECT_NEAR(std::hypot((double)a.f.arc.xe - a.f.arc.xc, (double)a.f.arc.ye - a.f.arc.yc), 500, 1);
    }
    // The first half circle runs from the upper side (y 500) to the lower side (y -500).
    EXPECT_EQ(m[2].f.arc.ys, 500);
    EXPECT_EQ(m[2].f.arc.ye, -500);
    /* a special symbol makes no slot */
    EXPECT_EQ(edt__dim_slot_elems(edt_num, relid, &src, DML_F_SYM_SPECIAL, 0, 1, 0, 1, 500, 2000, 0, 0, e, m),
              EDT_DIM_STATUS_SLOT_SPECIAL);
}

TEST_F(DimElem, slots_of_two_lines_and_two_circles)
{
    // All the expected values below are worked out from the source point (1000, 2000).
    const edt_dim_src_struc src{1000, 2000, EDT_DIM_ELEM_POINT, -1};
    struct {
        const char *id;
        int slottype, a, b, c, d;
        bool horizontal;
        int line_at[2];      /* y of horizontal lines, x of vertical ones */
        int centre[2][2];    /* the circles' centres */
        int radius;
    } cases[] = {
        {"first type: horizontal", 0, 500, 3000, 0, 0, true, {2500, 1500}, {{4000, 2000}, {-2000, 2000}}, 500},
        {"third type: vertical", 2, 500, 3000, 0, 0, false, {500, 1500}, {{1000, 5000}, {1000, -1000}}, 500},
        {"fifth type: about C = source + (c, d)", 4, 601, 3001, 100, 200, true, {2500, 1899},
         {{2600, 2200}, {-401, 2200}}, 300},
    };
    // First type, a 500 and b 3000: horizontal lines at y 2000 +- 500 and circle centres at x 1000
    // +- 3000. Third type swaps the axes: lines at x 1000 -+ 500, centres at y 2000 +- 3000. Fifth
    // type centres on C = (1100, 2200), and the odd sizes split unevenly: 601 gives 300 above and
    // 301 below, 3001 gives 1500 right and 1501 left, radius 300.
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc e[4] = {}, m[4] = {};
        testing::internal::CaptureStderr();
        const int st = edt__dim_slot_elems(edt_num, relid, &src, -1, -1, 1, 0, c.slottype, c.a, c.b, c.c, c.d, e, m);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(st, E_OK);
        for (int i = 0; i < 2; i++) {
            ASSERT_EQ(F_TYPE(&e[i]), DML_F_TYPE_LINE);
            EXPECT_NEAR(length(e[i]), LONG, 1);
            if (c.horizontal) {
                EXPECT_EQ(e[i].f.line.ys, c.line_at[i]);
                EXPECT_EQ(e[i].f.line.ye, c.line_at[i]);
            } else {
                EXPECT_EQ(e[i].f.line.xs, c.line_at[i]);
                EXPECT_EQ(e[i].f.line.xe, c.line_at[i]);
            }
            const dml_f_struc &a = e[2 + i];
            ASSERT_EQ(F_TYPE(&a), DML_F_TYPE_ARC);
            EXPECT_EQ(a.f.arc.xc, c.centre[i][0]);
            EXPECT_EQ(a.f.arc.yc, c.centre[i][1]);
            // The tolerance is 2 here rather than 1, because the start is truncated.
            EXPECT_NEAR(std::hypot((double)a.f.arc.xs - a.f.arc.xc, (double)a.f.arc.ys - a.f.arc.yc), c.radius, 2)
                << "start truncated towards zero";
        }
        // Only the fifth type is expected to write a centre pad in m[0], at C.
        if (c.slottype == 4) {
            ASSERT_EQ(F_TYPE(&m[0]), DML_F_TYPE_PAD);
            EXPECT_EQ(m[0].f.pad.x, 1100);
            EXPECT_EQ(m[0].f.pad.y, 2200);
        }
    }
}

TEST_F(DimElem, arc_refit)
{
    /* an arc of radius 1,000 about the origin from (1000, 0) to (0, 1000), ccw */
    dml_f_struc old{};
    // The fields are set in the order xs, ys, xe, ye, xc, yc: start (1000, 0), end (0, 1000),
    // centre (0, 0).
    F_SET_TYPE(&old, DML_F_TYPE_ARC);
    old.f.arc = {1000, 0, 0, 1000, 0, 0};
    struct {
        const char *id;
        int xe, ye, inner, status;
        int xc, yc;
    } cases[] = {
        {"end beyond the diameter", 0, 2500, 1, EDT_DIM_STATUS_ARG, 0, 0},
        {"end at the diameter: the chord's midpoint", -1000, 0, 1, E_OK, 0, 0},
        {"end at the diameter, outer", -1000, 0, 0, E_OK, 0, 0},
        {"inner arc keeps the short way", 0, 1000, 1, E_OK, 0, 0},
        {"outer arc takes the long way", 0, 1000, 0, E_OK, 1000, 1000},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc nf = old;
        nf.f.arc.xe = c.xe;
        nf.f.arc.ye = c.ye;
        // In PE mode only the end moves, and a new centre is found for the old start and new end.
        // For (0, 2500) the chord hypot(1000, 2500) = 2693 exceeds the diameter 2000, so the call
        // returns ARG. For (-1000, 0) the chord is exactly 2000, so either choice of inner gives
        // its midpoint. For (0, 1000) the outer arc takes the mirror centre (1000, 1000).
        ASSERT_EQ(edt__dim_arc_refit(&old, DML_REL_MODE_PE, c.inner, &nf), c.status);
        // A refused case writes no centre to check.
        if (c.status != E_OK)
            continue;
        EXPECT_NEAR(nf.f.arc.xc, c.xc, 1);
        EXPECT_NEAR(nf.f.arc.yc, c.yc, 1);
    }
    /* a whole arc moved: its ends follow the centre */
    dml_f_struc moved = old;
    moved.f.arc.xc = 300, moved.f.arc.yc = -200;
    // In ALL mode the centre moved by (300, -200), and both ends are expected to shift by the same
    // amount: (1000, 0) to (1300, -200), (0, 1000) to (300, 800).
    ASSERT_EQ(edt__dim_arc_refit(&old, DML_REL_MODE_ALL, 1, &moved), E_OK);
    EXPECT_EQ(moved.f.arc.xs, 1300);
    EXPECT_EQ(moved.f.arc.ys, -200);
    EXPECT_EQ(moved.f.arc.xe, 300);
    EXPECT_EQ(moved.f.arc.ye, 800);
}

TEST_F(DimElem, an_existing_destination_moves_as_the_dimension_would_move_it)
{
    /* pad 1 at (1, 1) to pad 2: half an inch right and one up puts pad 2 at (1.5, 2) */
    const edt_dim_src_struc src{0, 0, EDT_DIM_ELEM_PAD, 1};
    dml_f_struc f{};
    testing::internal::CaptureStderr();
    // With ADD and a diagonal line, pad 1 plus (U/2, U) puts pad 2 at (1.5, 2) inches in f, and f
    // keeps index 2.
    const int st = edt__dim_move_dst(edt_num, relid, &src, DML_REL_MODE_ALL, EDT_DIM_ELEM_PAD, 2, DML_REL_MODE_ALL,
                                     U / 2, U, 0, EDT_DIM_LINE_DIAG, EDT_DIM_OPER_ADD, 1, 0, nullptr, 0, 0, 0, 0,
                                     nullptr, &f);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(st, E_OK);
    EXPECT_EQ(F_IND(&f), 2);
    EXPECT_EQ(f.f.pad.x, (int)(1.5 * U));
    EXPECT_EQ(f.f.pad.y, 2 * U);
    dml_f_struc layer_pad{};
    // Reading pad 2 back from the layer shows it still at x 2 inches: move_dst only fills f.
    ASSERT_EQ(dml__f_get(top, 2, &layer_pad, __FILE__, __LINE__), E_OK);
    EXPECT_EQ(layer_pad.f.pad.x, 2 * U) << "the layer is not changed";
}

TEST_F(DimElem, two_sources_must_be_lines)
{
    // The test writes the editor's dimension state directly rather than going through the popup.
    edt_dim_struc &d = edt()->g.dim;
    d.src_type = EDT_DIM_ELEM_LINE, d.src_ind = 0;
    d.src2_type = EDT_DIM_ELEM_PAD, d.src2_ind = 1;
    dml_f_struc l1{}, l2{};
    // A pad as the second source makes the pair fail with NOT_LINE.
    EXPECT_EQ(edt__dim_get_src_lines(edt_num, relid, &l1, &l2), EDT_DIM_STATUS_NOT_LINE);
    // Both indices are cleared so the state is left pointing at no feature.
    d.src_ind = d.src2_ind = -1;
}

TEST_F(DimElem, a_new_point_between_two_source_lines)
{
    /* line 0 along y 0.5 and a vertical line at x 3 added for the test */
    dml_f_struc v{};
    F_SET_TYPE(&v, DML_F_TYPE_LINE);
    v.f.line = {3 * U, 0, 3 * U, 2 * U};
    int vind = -1;
    // vind receives the new feature's index; the line is deleted at the end so the layer is as
    // before for later tests.
    ASSERT_EQ(dml__f_add(top, &v, &vind, nullptr), E_OK);
    const edt_dim_src_struc s1{0, 0, EDT_DIM_ELEM_LINE, 0}, s2{0, 0, EDT_DIM_ELEM_LINE, vind};
    dml_f_struc f{};
    testing::internal::CaptureStderr();
    // There are two sources, with U/4 across the first (passed as dy) and -U/2 across the second.
    // The point lands at x 3 - 0.5 = 2.5 inches and y 0.5 + 0.25 = 0.75 inches.
    const int st = edt__dim_new_elem(edt_num, relid, &s1, DML_REL_MODE_ALL, EDT_DIM_ELEM_POINT, -1, DML_REL_MODE_ALL,
                                     -1, -1, 0, 1, 0, U / 4, 0, 0, 0, nullptr, 1, &s2, DML_REL_MODE_ALL, -U / 2, 0,
                                     &f);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(st, E_OK);
    EXPECT_EQ(f.f.pad.x, (int)(2.5 * U));
    EXPECT_EQ(f.f.pad.y, (int)(0.75 * U));
    ASSERT_EQ(dml__f_delete(top, vind, 1, 2, nullptr), E_OK);
}

TEST_F(DimElem, element_names)
{
    // Both extension numbers are set back to NONE at the end of the test.
    ASSERT_EQ(set_extended(top, 1, 7), E_OK); /* pad 1 is extension point 7 */
    ASSERT_EQ(set_extended(top, 0, 8), E_OK); /* line 0 is extension line 8 */
    struct {
        const char *text;
        int kind, ind;
    } cases[] = {
        {"F1", EDT_DIM_ELEM_LINE, 0},
        {"f3", EDT_DIM_ELEM_PAD, 2},
        {"F4", EDT_DIM_ELEM_CIRCLE, 3},
        {"F5", -9, -1},  /* a surface */
        {"F99", -9, -1}, /* no such feature */
        {"p7", EDT_DIM_ELEM_POINT, 1},
        {"P7", EDT_DIM_ELEM_POINT, 1},
        {"L7", -9, -1}, /* 7 is a pad, no line */
        {"l8", EDT_DIM_ELEM_EXT_LINE, 0},
        {"P8", -9, -1},
        {"12", -9, -1},
        {"", -9, -1},
        {"X1", -9, -1},
    };
    // Letters are matched in either case. F with n names feature n - 1. P with n names the pad
    // whose extension number is n, and L with n names the line with that number. A surface, a
    // missing feature, a bare number, an empty text or another letter sets ind to -1, and kind is
    // expected to still read -9, the parse itself returning E_OK.
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The starting values -9 and 5 reveal which outputs the parse writes.
        int kind = -9, ind = 5;
        ASSERT_EQ(edt__dim_parse_elem(top, c.text, &kind, &ind), E_OK);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(ind, c.ind);
    }
    ASSERT_EQ(set_extended(top, 1, DML_ATR_EXTENDED_NONE), E_OK);
    ASSERT_EQ(set_extended(top, 0, DML_ATR_EXTENDED_NONE), E_OK);
}

/* The Dimensions Popup opened on the editor, its fields set as a user
 * would type and choose them. */
class DimFields : public DimElem
{
protected:
    // The popup's page number: -1 until SetUp opens the popup and reads page_num.
    int pd = -1;

    void SetUp() override
    {
        // Wrapped so that a fatal failure in the base SetUp stops here before the popup is opened.
        ASSERT_NO_FATAL_FAILURE(DimElem::SetUp());
        testing::internal::CaptureStderr();
        const int st = edt__dim_open_popup(edt_num);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(st, E_OK);
        pd = edt()->g.dim.page_num;
        ASSERT_GE(pd, 0);
    }
    void TearDown() override
    {
        // The popup is closed only while the editor's data record still exists.
        if (edt__data_rec(edt_num))
            edt__dim_close_popup(edt_num);
        DimElem::TearDown();
    }
    // An ASSERT inside a void helper returns only from the helper, so a failed set ends the helper
    // and marks the test failed without stopping it.
    void text(const char *name, const char *t)
    {
        ASSERT_EQ(gui__page_set_text(pd, name, t), E_OK) << name;
    }
    void choose(const char *name, int opt)
    {
        ASSERT_EQ(gui__page_set_options(pd, name, &opt, 1), E_OK) << name;
    }
    std::string text_of(const char *name)
    {
        // The buffer starts empty and the call is given 255, leaving room for the terminator in
        // 256 bytes.
        char buf[256] = "";
        EXPECT_EQ(gui__page_get_text(pd, name, buf, 255), E_OK) << name;
        return buf;
    }
    int option_of(const char *name)
    {
        int v = -1;
        EXPECT_EQ(gui__page_get_option(pd, name, &v), E_OK) << name;
        return v;
    }
    int read()
    {
        testing::internal::CaptureStderr();
        const int st = edt__dim_read_popup(edt_num);
        testing::internal::GetCapturedStderr();
        return st;
    }
    int size_of(const char *name)
    {
        int v = 0;
        // The field's text goes through the editor's size parser, so tests compare internal sizes
        // rather than formatted strings.
        EXPECT_EQ(edt__size_from_s_inchmm(edt_num, text_of(name).c_str(), 1, &v), E_OK) << name;
        return v;
    }
};

TEST_F(DimFields, source_names_read_by_operation)
{
    ASSERT_EQ(set_extended(top, 1, 7), E_OK);
    struct {
        const char *id;
        int oper;
        const char *src;
        int type, ind;
    } cases[] = {
        {"create point reads no source", EDT_DIM_OPER_CREPNT, "F1", -1, -1},
        {"add: a line", EDT_DIM_OPER_ADD, "F1", EDT_DIM_ELEM_LINE, 0},
        {"add: extension point in lower case", EDT_DIM_OPER_ADD, "p7", EDT_DIM_ELEM_POINT, 1},
        {"add: L7 names no line", EDT_DIM_OPER_ADD, "L7", -1, -1},
        {"change: an arc", EDT_DIM_OPER_CHANGE, "f4", EDT_DIM_ELEM_CIRCLE, 3},
        {"a bare number", EDT_DIM_OPER_ADD, "12", -1, -1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // src_type is reset before each read so a value left by the previous case cannot pass. The
        // type is checked only when an index is expected.
        edt()->g.dim.src_type = -1;
        choose("oper", c.oper);
        text("src_text", c.src);
        ASSERT_EQ(read(), E_OK);
        EXPECT_EQ(edt()->g.dim.oper, c.oper);
        EXPECT_EQ(edt()->g.dim.src_ind, c.ind);
        if (c.ind >= 0) {
            EXPECT_EQ(edt()->g.dim.src_type, c.type);
        }
    }
    ASSERT_EQ(set_extended(top, 1, DML_ATR_EXTENDED_NONE), E_OK);
}

TEST_F(DimFields, point_numbers_of_the_connection_fields)
{
    struct {
        const char *text;
        int n;
    } cases[] = {{"12", 12}, {"P7", 7}, {"p3", 3}, {"F3", 0}, {"", 0}, {"P", 0}, {"7x", 0}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Both connection fields accept a bare number or P with a number, in either case. F, an
        // empty field, a lone P or trailing characters read as 0.
        text("p2p_from_text", c.text);
        text("p2p_to_text", c.text);
        ASSERT_EQ(read(), E_OK);
        EXPECT_EQ(edt()->g.dim.p2p_from, c.n);
        EXPECT_EQ(edt()->g.dim.p2p_to, c.n);
    }
}

TEST_F(DimFields, two_sources_read_the_distances_across_each_line)
{
    choose("oper", EDT_DIM_OPER_ADD);
    choose("src_num", 1);
    text("src_text", "F1");
    text("src2_text", "F1");
    choose("src_mode", 0);
    choose("src2_mode", 0);
    text("srcs_a_text", "0.1");
    text("srcs_b_text", "-0.2");
    ASSERT_EQ(read(), E_OK);
    const edt_dim_struc &d = edt()->g.dim;
    EXPECT_EQ(d.srcs, 1);
    EXPECT_EQ(d.dx, 0);
    EXPECT_EQ(d.dy, 1016000);
    EXPECT_EQ(d.a, 0);
    EXPECT_EQ(d.b, -2032000);
}

TEST_F(DimFields, distances_by_entry_form_and_line_type)
{
    edt_dim_struc &d = edt()->g.dim;
    choose("oper", EDT_DIM_OPER_ADD);
    choose("creat", 0);
    choose("dst_opmode", EDT_DIM_ELEM_LINE);
    text("src_text", "F2"); /* pad 1 */
    text("dx_text", "0.3");
    text("dy_text", "0.4");
    text("angle", "30");
    struct {
        const char *id;
        int linetype;
        int dx, dy;
        double angle;
    } cases[] = {
        {"horz keeps dy", EDT_DIM_LINE_HORZ, 0, (int)(0.4 * U), 0},
        {"vert keeps dx", EDT_DIM_LINE_VERT, (int)(0.3 * U), 0, 0},
        {"diag keeps both and the angle", EDT_DIM_LINE_DIAG, (int)(0.3 * U), (int)(0.4 * U), 30},
    };
    // With creat 0 the read is expected to set create_new to 1. Each line type keeps only the
    // offsets it measures: horizontal keeps dy only, vertical keeps dx only, and diagonal keeps
    // dx, dy and the 30-degree angle.
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        choose("dst_linetype", c.linetype);
        // dist_type selects the entry form; 0 reads dx and dy. It is written to the state directly
        // before each read.
        d.dist_type = 0;
        ASSERT_EQ(read(), E_OK);
        EXPECT_EQ(d.create_new, 1);
        EXPECT_EQ(d.dst_type, EDT_DIM_ELEM_LINE);
        EXPECT_EQ(d.linetype, c.linetype);
        EXPECT_EQ(d.dx, c.dx);
        EXPECT_EQ(d.dy, c.dy);
        EXPECT_DOUBLE_EQ(d.angle, c.angle);
    }
    /* polar entry: half an inch at 90 degrees */
    choose("dst_opmode", EDT_DIM_ELEM_PAD);
    // dist_type 2 reads the polar fields instead: 0.5 inch at 90 degrees gives dx 0 and dy U/2.
    d.dist_type = 2;
    text("pol_len", "0.5");
    text("pol_ang", "90");
    ASSERT_EQ(read(), E_OK);
    EXPECT_EQ(d.dx, 0);
    EXPECT_EQ(d.dy, U / 2);
    // Set back to 0 so the state is not left in polar entry.
    d.dist_type = 0;
}

TEST_F(DimFields, a_loaded_dimension_shows_its_ends_and_values)
{
    /* dimension 0: pad 1 to pad 2, dx 0.5 dy 1 "diag", box (1.4, 1.4) */
    ASSERT_EQ(edt__dim_load(edt_num, top, relid, 0), E_OK);
    const edt_dim_struc &d = edt()->g.dim;
    EXPECT_EQ(d.src_type, EDT_DIM_ELEM_PAD);
    EXPECT_EQ(d.src_ind, 1);
    EXPECT_EQ(d.dst_type, EDT_DIM_ELEM_PAD);
    EXPECT_EQ(d.dst_ind, 2);
    EXPECT_EQ(d.dx, U / 2);
    EXPECT_EQ(d.dy, U);
    EXPECT_EQ(d.linetype, EDT_DIM_LINE_DIAG);
    EXPECT_EQ(d.dim_index, 0);
    // The box x comes from the loaded dimension, and prev_dim_x is expected to equal it straight
    // after loading.
    EXPECT_EQ(d.dim_x, (int)(1.4 * U));
    EXPECT_EQ(d.prev_dim_x, d.dim_x);
    dml_f_struc pad2{};
    ASSERT_EQ(dml__f_get(top, 2, &pad2, __FILE__, __LINE__), E_OK);
    // The symbol fields are copied from the destination pad as read from the layer.
    EXPECT_EQ(d.sym_type, F_SYM_TYPE(&pad2)) << "the destination's symbol";
    EXPECT_EQ(d.sym, pad2.sym);
    // Fields show F with the index plus 1, so pad 1 reads F2 and pad 2 reads F3.
    EXPECT_EQ(text_of("src_text"), "F2");
    EXPECT_EQ(text_of("dst_text"), "F3");
    EXPECT_EQ(size_of("dx_text"), U / 2);
    EXPECT_EQ(size_of("dy_text"), U);

    /* a destination that is an extension point: P and its number, no symbol */
    ASSERT_EQ(set_extended(top, 2, 5), E_OK);
    ASSERT_EQ(edt__dim_load(edt_num, top, relid, 0), E_OK);
    EXPECT_EQ(d.dst_type, EDT_DIM_ELEM_POINT);
    EXPECT_EQ(d.sym_type, -1);
    EXPECT_EQ(d.sym, -1);
    EXPECT_EQ(text_of("dst_text"), "P5");
    EXPECT_EQ(text_of("src2_text"), "") << "no second source";
    ASSERT_EQ(set_extended(top, 2, DML_ATR_EXTENDED_NONE), E_OK);

    /* the connection is no dimension */
    testing::internal::CaptureStderr();
    // Relation 2 is refused with ARG rather than loaded.
    EXPECT_EQ(edt__dim_load(edt_num, top, relid, 2), EDT_DIM_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(DimFields, measuring_the_existing_destination)
{
    edt_dim_struc &d = edt()->g.dim;
    // Picking is turned off so the read and measure act only on the typed fields.
    d.pick_mode = EDT_DIM_PICK_NONE;
    choose("oper", EDT_DIM_OPER_ADD);
    // With creat 1 the destination is the existing feature named in dst_text.
    choose("creat", 1);
    text("src_text", "F2"); /* pad 1 at (1, 1) */
    text("dst_text", "F1"); /* line 0 along y 0.5 from x 0.5 to 2 */
    text("dx_text", "");
    text("dy_text", "");
    ASSERT_EQ(read(), E_OK);
    ASSERT_EQ(d.dst_ind, 0);
    ASSERT_EQ(edt__dim_measure(edt_num), E_OK);
    EXPECT_EQ(d.dx, 0);
    EXPECT_EQ(d.dy, -U / 2);
    EXPECT_EQ(size_of("dx_text"), 0);
    EXPECT_EQ(size_of("dy_text"), -U / 2);
    /* a point 1 right of and half an inch above pad 1 */
    int dx = 0, dy = 0;
    // The point (2, 1.5) inches minus pad 1 at (1, 1) gives (U, U/2).
    ASSERT_EQ(edt__dim_measure_point(edt_num, 2 * U, (int)(1.5 * U), &dx, &dy), E_OK);
    EXPECT_EQ(dx, U);
    EXPECT_EQ(dy, U / 2);
    /* no source: refused */
    d.src_ind = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__dim_measure(edt_num), EDT_DIM_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(DimFields, a_new_work_layer_drops_the_references)
{
    edt_dim_struc &d = edt()->g.dim;
    d.src_type = EDT_DIM_ELEM_LINE, d.src_ind = 0;
    d.dst_type = EDT_DIM_ELEM_PAD, d.dst_ind = 1;
    d.dim_index = 0;
    d.precision = 1;
    // The fields are filled from the state first, so the test can see them cleared afterwards.
    ASSERT_EQ(edt__dim_popup_set(edt_num, 1), E_OK);
    ASSERT_EQ(text_of("src_text"), "F1");
    ASSERT_EQ(text_of("dst_text"), "F2");
    ASSERT_EQ(option_of("precision"), 1);
    // Switching the work layer to bot is expected to drop every feature reference and the
    // dimension index, and to set precision to 4, in both the state and the fields.
    ASSERT_EQ(run_edt("display_layer,name=bot,display=yes,number=2"), E_OK);
    ASSERT_EQ(run_edt("work_layer,name=bot"), E_OK);
    EXPECT_EQ(d.src_ind, -1);
    EXPECT_EQ(d.dst_ind, -1);
    EXPECT_EQ(d.src2_ind, -1);
    EXPECT_EQ(d.dim_index, -1);
    EXPECT_EQ(d.precision, 4);
    EXPECT_EQ(text_of("src_text"), "");
    EXPECT_EQ(text_of("dst_text"), "");
    EXPECT_EQ(option_of("precision"), 4);
}

TEST_F(DimFields, picking_the_nearest_dimension)
{
    // The bell count must be unchanged after the pick.
    const int before = edt__gdi_bells();
    /* next to the box of dimension 1 (1.15, 0.7) */
    ASSERT_EQ(edt__dim_pick_box(edt_num, (int)(1.15 * U), (int)(0.72 * U)), E_OK);
    EXPECT_EQ(edt()->g.dim.dim_index, 1);
    EXPECT_EQ(edt()->g.dim.src_ind, 0);
    EXPECT_EQ(edt()->g.dim.dst_ind, 1);
    EXPECT_EQ(edt__gdi_bells(), before);
}

TEST(edt_dim_fields, font_choices_of_the_parameters_form)
{
    struct {
        const char *font;
        int c[4];
    } cases[] = {
        {".tmr10", {0, 0, 0, 0}},
        {"cbr12", {2, 1, 0, 1}},
        {"hmi24", {1, 0, 1, 4}},
        {"xbr13", {-1, 1, 0, -1}},
        {"", {-1, -1, -1, -1}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.font);
        // Each font name gives four choices. got starts at 9 so any entry the call leaves
        // unwritten shows up. An empty name is expected to give -1 in all four.
        int got[4] = {9, 9, 9, 9};
        edt__dim_font_choices(c.font, got);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(got[i], c.c[i]) << i;
    }
}

TEST(edt_dim_fields, sincos_and_rotate)
{
    double s = 0, c = 0, d = 0;
    // From (0, 0) to (3, 4): d = 5, s = 3 / 5 = 0.6 and c = 4 / 5 = 0.8.
    ASSERT_EQ(edt__dim_sincos(&s, &c, &d, 0, 0, 3, 4), E_OK);
    EXPECT_DOUBLE_EQ(d, 5);
    EXPECT_DOUBLE_EQ(s, 0.6);
    EXPECT_DOUBLE_EQ(c, 0.8);
    // Coincident points give d 0 and are expected to return s 0 and c 1 rather than dividing by
    // zero.
    ASSERT_EQ(edt__dim_sincos(&s, &c, &d, 1, 1, 1, 1), E_OK);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(c, 1);
    double x = 10, y = 0;
    // The point (10, 0) turned with the values 1 and 0 becomes (0, -10).
    ASSERT_EQ(edt__dim_rotate(&x, &y, 0, 0, 1, 0), E_OK); /* sina 1: a quarter turn clockwise */
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, -10, 1e-9);
    testing::internal::CaptureStderr();
    // A null x pointer is refused with GEOM, and the error text is captured.
    EXPECT_EQ(edt__dim_rotate(nullptr, &y, 0, 0, 1, 0), EDT_DIM_STATUS_GEOM);
    testing::internal::GetCapturedStderr();
}

} // namespace
