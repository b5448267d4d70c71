/* Resizing, scaling and stretching records, slots through pads, and pads
 * turned through rotated symbols. */
#include "dml_f_fixture.h"

#include <cmath>
#include <string>

class DmlFResize : public DmlF
{
protected:
    // Returns the name of f's symbol, taken from its symbol type and id.
    std::string name_of(const dml_f_struc &f)
    {
        char name[LEN_PATH + 1] = "";
        EXPECT_EQ(dml__fsym_get_name(name, 0, F_SYM_TYPE(&f), f.sym), E_OK);
        return name;
    }

    // Pad at (1000, 2000) with the standard symbol of the given name.
    dml_f_struc std_pad(const char *name)
    {
        int type = -1, sym = -1;
        EXPECT_EQ(dml__fsym_get_by_name(job, name, 0, 0, &type, &sym), E_OK);
        return dml_test_pad(1000, 2000, sym, type);
    }
};

// Size 0 stays 0 whatever the delta, and a shrink below 0 is clamped to 0. 507999000 + 2000 is
// beyond the largest size, so the call returns DML_F_STATUS_SIZE and leaves sym unchanged.
TEST_F(DmlFResize, sizes_grow_and_clamp)
{
    const struct {
        const char *id;
        int size, delta, status, result;
    } cases[] = {
        {"size 0 stays 0", 0, 1000, E_OK, 0},
        {"shrunk below 0", 500, -1000, E_OK, 0},
        {"grown", 5000, 1000, E_OK, 6000},
        {"beyond the largest size", 507999000, 2000, DML_F_STATUS_SIZE, 507999000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc f = dml_test_line(0, 0, 100, 0, c.size);
        int out = -1;
        EXPECT_EQ(dml__f_resize_by(&f, c.delta, &out, 1, 0), c.status);
        EXPECT_EQ(f.sym, c.result);
    }
}

// A delta of 20320 turns rect100x50 into rect102x52. Each named dimension grows by 2, so one unit
// of the name is 10160 units here.
TEST_F(DmlFResize, standard_special_symbol_takes_the_resized_standard)
{
    dml_f_struc f = std_pad("rect100x50");
    ASSERT_EQ(dml__f_resize_by(&f, 20320, nullptr, 1, 0), E_OK);
    EXPECT_EQ(name_of(f), "rect102x52");
}

// Resizing a triangle at a free angle keeps the free orientation, the angle of 0.5 and the centre.
TEST_F(DmlFResize, triangle_at_a_free_angle_keeps_its_angle)
{
    dml_f_struc f = std_pad("tri100x50");
    ASSERT_EQ(dml__trans_f_set_angle(0.5, &f), E_OK);
    ASSERT_EQ(F_ORIENT(&f), DML_F_ORIENT_FREE);
    ASSERT_EQ(dml__f_resize_by(&f, 20320, nullptr, 1, 0), E_OK);
    EXPECT_EQ(F_ORIENT(&f), DML_F_ORIENT_FREE);
    EXPECT_NEAR(f.angle, 0.5, 1e-9);
    EXPECT_EQ(f.f.pad.x, 1000);
    EXPECT_EQ(f.f.pad.y, 2000);
}

TEST_F(DmlFResize, area_scaling_and_stretching)
{
    dml_f_struc pad = dml_test_pad(0, 0, 10000);
    // A factor of 4 on the area doubles the diameter: 10000 becomes 20000.
    ASSERT_EQ(dml__f_scale_area(&pad, 4.0, 0), E_OK);
    EXPECT_EQ(pad.sym, 20000);

    dml_f_struc even = dml_test_pad(0, 0, 100000);
    int changed = 0;
    // Stretches of 2000 and 2500 leave the pad round, at the diameter plus their mean: 100000 +
    // 2250 = 102250.
    ASSERT_EQ(dml__f_stretch(&even, job, 2000, 2500, &changed), E_OK);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(F_SYM_TYPE(&even), DML_F_SYM_ROUND);
    EXPECT_EQ(even.sym, 102250);

    dml_f_struc uneven = dml_test_pad(0, 0, 100000);
    // Stretches of 2000 and 4000 make the pad an ellipse of 102000 by 104000, held as a special
    // symbol.
    ASSERT_EQ(dml__f_stretch(&uneven, job, 2000, 4000, &changed), E_OK);
    ASSERT_EQ(F_SYM_TYPE(&uneven), DML_F_SYM_SPECIAL);
    char is_std = 0;
    sym_struc struc;
    ASSERT_EQ(dml__fsymlib_lyr_struc(uneven.sym, &is_std, &struc), E_OK);
    EXPECT_EQ(struc.type, DML_FSYMLIB_TYPE_ELLIPSE);
    EXPECT_EQ(struc.u.ellipse.width, 102000);
    EXPECT_EQ(struc.u.ellipse.height, 104000);

    dml_f_struc text;
    std::memset(&text, 0, sizeof text);
    F_SET_TYPE(&text, DML_F_TYPE_SURFACE);
    // The error report goes to stderr and is captured to keep it out of the test output. A surface
    // cannot take a round symbol, so the call returns DML_F_STATUS_SURFACE_SYM.
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__f_sym_change(&text, 0, DML_F_SYM_ROUND, 100), DML_F_STATUS_SURFACE_SYM);
    testing::internal::GetCapturedStderr();
}

TEST_F(DmlFResize, slot_through_a_pad)
{
    dml_f_struc pad = dml_test_pad(0, 0, 5000);
    // A slot of length 200000 at 90 degrees through the pad at the origin becomes a line from (0,
    // -100000) to (0, 100000). It has d-code 3 and width 10000.
    ASSERT_EQ(dml__f_pad_to_slot(top, &pad, 200000, 0, 90.0, 3, nullptr, 10000, nullptr), E_OK);
    dml_f_struc line;
    ASSERT_EQ(dml__f_get(top, 0, &line, __FILE__, __LINE__), E_OK);
    EXPECT_EQ(F_TYPE(&line), DML_F_TYPE_LINE);
    EXPECT_EQ(line.f.line.xs, 0);
    EXPECT_EQ(line.f.line.ys, -100000);
    EXPECT_EQ(line.f.line.xe, 0);
    EXPECT_EQ(line.f.line.ye, 100000);
    EXPECT_EQ(F_DCODE(&line), 3);
    EXPECT_EQ(line.sym, 10000);
}

TEST_F(DmlFResize, pads_turn_by_code_or_through_rotated_symbols)
{
    const int sq = 50800;
    dml_f_struc quarter = dml_test_pad(0, 0, sq, DML_F_SYM_SQUARE);
    F_SET_ORIENT(&quarter, 1);
    // Orientation 1 plus 270 degrees is a full turn, so the pad comes back to orientation 0 with
    // its own square symbol.
    ASSERT_EQ(dml__f_pad_rotate(job, 0, &quarter, 270, DML_F_SYM_SQUARE, sq), E_OK);
    EXPECT_EQ(F_ORIENT(&quarter), 0);
    EXPECT_EQ(F_SYM_TYPE(&quarter), DML_F_SYM_SQUARE);
    EXPECT_EQ(quarter.sym, sq);

    dml_f_struc free = dml_test_pad(0, 0, sq, DML_F_SYM_SQUARE);
    // A 30 degree turn is not a quarter turn. The pad takes a special symbol that depends on the
    // square, and records the square as its base and 30 as its rotation.
    ASSERT_EQ(dml__f_pad_rotate(job, 0, &free, 30, DML_F_SYM_SQUARE, sq), E_OK);
    ASSERT_EQ(F_SYM_TYPE(&free), DML_F_SYM_SPECIAL);
    EXPECT_EQ(F_ORIENT(&free), 0);
    int dep = 0, orig = -1, orig_type = -1, offset = -1;
    double rot = 0;
    ASSERT_EQ(dml__data_dependent_get(ENT_PARENT(free.sym), &dep, &orig, &orig_type, &offset, &rot), E_OK);
    EXPECT_EQ(dep, 1);
    EXPECT_EQ(orig, sq);
    EXPECT_EQ(orig_type, DML_F_SYM_SQUARE);
    EXPECT_DOUBLE_EQ(rot, 30);

    // 30 + 330 = 360 degrees, so the pad returns to the base square itself.
    ASSERT_EQ(dml__f_pad_rotate(job, 0, &free, 330, F_SYM_TYPE(&free), free.sym), E_OK);
    EXPECT_EQ(F_SYM_TYPE(&free), DML_F_SYM_SQUARE);
    EXPECT_EQ(free.sym, sq);
    EXPECT_EQ(F_ORIENT(&free), 0);

    dml_f_struc odd = dml_test_pad(0, 0, sq, DML_F_SYM_SQUARE);
    // The stored rotation is 45.123, three decimals of the 45.12345 asked for.
    ASSERT_EQ(dml__f_pad_rotate(job, 0, &odd, 45.12345, DML_F_SYM_SQUARE, sq), E_OK);
    ASSERT_EQ(dml__data_dependent_get(ENT_PARENT(odd.sym), &dep, &orig, &orig_type, &offset, &rot), E_OK);
    EXPECT_NEAR(rot, 45.123, 1e-9);
}

// Round pads and round donuts look the same at any angle, so rotating them keeps orientation 0 and
// the same symbol.
TEST_F(DmlFResize, round_pads_and_round_donuts_never_turn)
{
    dml_f_struc donut = std_pad("donut_r100x50");
    const int donut_sym = donut.sym;
    const struct {
        const char *id;
        dml_f_struc f;
    } cases[] = {
        {"round", dml_test_pad(0, 0, 5000)},
        {"round donut", donut},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        for (double a : {30.0, 90.0, 181.5}) {
            dml_f_struc f = c.f;
            ASSERT_EQ(dml__f_pad_rotate(job, 0, &f, a, F_SYM_TYPE(&f), f.sym), E_OK);
            EXPECT_EQ(F_ORIENT(&f), 0);
            EXPECT_EQ(f.sym, c.f.sym);
        }
    }
    EXPECT_EQ(donut.sym, donut_sym);
}

// A standard special symbol grows by name. A user symbol is left alone with changed 0. A round
// pad, a delta of 0, or changed already 1 on entry each return DML_F_STATUS_ARG.
TEST_F(DmlFResize, special_pads_take_the_resized_standard_symbol)
{
    testing::internal::CaptureStderr();
    const int user = sym_lyr;
    const struct {
        const char *id;
        dml_f_struc f;
        int delta, changed_in, status, changed;
        const char *name;
    } cases[] = {
        {"standard", std_pad("rect100x50"), 20320, 0, E_OK, 1, "rect102x52"},
        {"user symbol left", dml_test_pad(0, 0, user, DML_F_SYM_SPECIAL), 20320, 0, E_OK, 0, "sym1"},
        {"round pad", dml_test_pad(0, 0, 5000), 20320, 0, DML_F_STATUS_ARG, 0, nullptr},
        {"delta 0", std_pad("rect100x50"), 0, 0, DML_F_STATUS_ARG, 0, "rect100x50"},
        {"changed on entry", std_pad("rect100x50"), 20320, 1, DML_F_STATUS_ARG, 1, "rect100x50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc f = c.f;
        int changed = c.changed_in;
        EXPECT_EQ(dml__f_special_pad_resize(&f, c.delta, &changed, 0), c.status);
        EXPECT_EQ(changed, c.changed);
        if (c.name) {
            EXPECT_EQ(name_of(f), c.name);
        }
    }
    testing::internal::GetCapturedStderr();
}

// Resizing a turned rect resizes its base: rect100x50 becomes rect102x52. The pad still points at
// a dependent symbol turned 30 degrees.
TEST_F(DmlFResize, a_rotated_special_pad_is_resized_through_its_base)
{
    dml_f_struc f = std_pad("rect100x50");
    ASSERT_EQ(dml__f_pad_rotate(job, 0, &f, 30, F_SYM_TYPE(&f), f.sym), E_OK);
    int changed = 0;
    ASSERT_EQ(dml__f_special_pad_resize(&f, 20320, &changed, 0), E_OK);
    EXPECT_EQ(changed, 1);
    int dep = 0, orig = -1, orig_type = -1, offset = -1;
    double rot = 0;
    ASSERT_EQ(dml__data_dependent_get(ENT_PARENT(f.sym), &dep, &orig, &orig_type, &offset, &rot), E_OK);
    EXPECT_EQ(dep, 1);
    EXPECT_DOUBLE_EQ(rot, 30);
    dml_f_struc base = f;
    F_SET_SYM_TYPE(&base, orig_type);
    base.sym = orig;
    EXPECT_EQ(name_of(base), "rect102x52");
    EXPECT_EQ(F_ORIENT(&f), 0);
}

// 101600 times 1.5 gives 152400, and 203200 times 0.5 gives 101600. 300000000 times 2 is too
// large, so the size is kept with DML_F_STATUS_SIZE. A factor of 0 returns DML_F_STATUS_SCALE, and
// a user symbol returns DML_FSYMLIB_STATUS_NAME. In every case the orientation matches the input.
TEST_F(DmlFResize, symbol_sizes_scale_by_a_factor)
{
    testing::internal::CaptureStderr();
    dml_f_struc rotated = std_pad("rect100x50");
    ASSERT_EQ(dml__f_pad_rotate(job, 0, &rotated, 90, F_SYM_TYPE(&rotated), rotated.sym), E_OK);
    const struct {
        const char *id;
        dml_f_struc f;
        double factor;
        int status;
        int size;           /* round or square size, or -1 */
        const char *name;   /* special symbol name, or null */
    } cases[] = {
        {"round", dml_test_pad(0, 0, 101600), 1.5, E_OK, 152400, nullptr},
        {"square line", dml_test_line(0, 0, 10, 0, 203200, DML_F_SYM_SQUARE), 0.5, E_OK, 101600, nullptr},
        {"beyond the largest size", dml_test_pad(0, 0, 300000000), 2, DML_F_STATUS_SIZE, 300000000, nullptr},
        {"factor 0", dml_test_pad(0, 0, 10000), 0, DML_F_STATUS_SCALE, 10000, nullptr},
        {"standard", std_pad("rect100x50"), 2, E_OK, -1, "rect200x100"},
        {"standard in quarter turns keeps them", rotated, 2, E_OK, -1, "rect200x100"},
        {"user symbol", dml_test_pad(0, 0, sym_lyr, DML_F_SYM_SPECIAL), 2, DML_FSYMLIB_STATUS_NAME, -1, "sym1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc f = c.f;
        EXPECT_EQ(dml__f_scale_size(&f, c.factor, 0), c.status);
        if (c.size >= 0) {
            EXPECT_EQ(f.sym, c.size);
        }
        if (c.name) {
            EXPECT_EQ(name_of(f), c.name);
        }
        EXPECT_EQ(F_ORIENT(&f), F_ORIENT(&c.f));
    }
    testing::internal::GetCapturedStderr();
}

// Scaling a pad turned 30 degrees gives the same dependent symbol name as turning the already
// scaled standard symbol by 30 degrees.
TEST_F(DmlFResize, a_symbol_turned_by_its_name_scales_into_the_same_turn)
{
    dml_f_struc f = std_pad("rect100x50");
    ASSERT_EQ(dml__f_pad_rotate(job, 0, &f, 30, F_SYM_TYPE(&f), f.sym), E_OK);
    ASSERT_EQ(dml__f_scale_size(&f, 2, 0), E_OK);
    dml_f_struc want = std_pad("rect200x100");
    ASSERT_EQ(dml__f_pad_rotate(job, 0, &want, 30, F_SYM_TYPE(&want), want.sym), E_OK);
    EXPECT_EQ(name_of(f), name_of(want));
    EXPECT_EQ(F_SYM_TYPE(&f), DML_F_SYM_SPECIAL);
}

// An even stretch of 10160 gives 101600 + 10160 = 111760. rect100x50 stretched by (10160, 20320)
// becomes rect101x52. An uneven stretch of a round pad, a user symbol or a line returns
// DML_F_STATUS_SPECIAL and is left unchanged. A stretch of zero returns DML_F_STATUS_SCALE.
TEST_F(DmlFResize, pads_stretch_through_their_symbol)
{
    const struct {
        const char *id;
        dml_f_struc f;
        int dx, dy, status, changed;
        int size;
        const char *name;
    } cases[] = {
        {"round evenly", dml_test_pad(0, 0, 101600), 10160, 10160, E_OK, 1, 111760, nullptr},
        {"round unevenly", dml_test_pad(0, 0, 10000), 1000, 2000, DML_F_STATUS_SPECIAL, 0, 10000, nullptr},
        {"square shrunk below 0", dml_test_pad(0, 0, 1000, DML_F_SYM_SQUARE), -2000, -2000, E_OK, 1, 0, nullptr},
        {"no stretch", dml_test_pad(0, 0, 10000), 0, 0, DML_F_STATUS_SCALE, 0, 10000, nullptr},
        {"standard", std_pad("rect100x50"), 10160, 20320, E_OK, 1, -1, "rect101x52"},
        {"user symbol", dml_test_pad(0, 0, sym_lyr, DML_F_SYM_SPECIAL), 1000, 1000, DML_F_STATUS_SPECIAL, 0, -1,
         "sym1"},
        {"line", dml_test_line(0, 0, 10, 0, 10000), 1000, 1000, DML_F_STATUS_SPECIAL, 0, 10000, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc f = c.f;
        // Starts at -1 so the test sees that every case writes changed.
        int changed = -1;
        EXPECT_EQ(dml__f_stretch_pad(&f, c.dx, c.dy, &changed), c.status);
        EXPECT_EQ(changed, c.changed);
        if (c.size >= 0) {
            EXPECT_EQ(f.sym, c.size);
        }
        if (c.name) {
            EXPECT_EQ(name_of(f), c.name);
        }
    }
}

TEST_F(DmlFResize, drill_layers_are_told_apart)
{
    add_lyr(2, {"drill", DML_LYR_TYPE_DRL});
    const int drl = lyr_of(pcb, "drill");
    dml_table[drl].is_read = 1;
    testing::internal::CaptureStderr();
    const struct {
        const char *id;
        int lyrid, status;
        uint8_t is_drl;
    } cases[] = {
        {"copper", top, E_OK, 0},
        {"drill", drl, E_OK, 1},
        {"not a layer", job, DML_F_STATUS_ARG, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        uint8_t is_drl = 9;
        EXPECT_EQ(dml__f_lyr_is_drl(c.lyrid, &is_drl), c.status);
        EXPECT_EQ(is_drl, c.is_drl);
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(DmlFResize, mirror_first_transform)
{
    mat_trans_struc turn;
    std::memset(&turn, 0, sizeof turn);
    ASSERT_EQ(mat__trans_set_angle(&turn, 90), E_OK);
    mat_trans_struc mirror_turn = turn;
    mirror_turn.mirror = 1;
    mat_trans_struc negative = turn;
    negative.negative = 1;

    /* mirrored before it is turned: (100, 0) -> (-100, 0) -> (0, 100) */
    dml_f_struc pad = dml_test_pad(100, 0, 5000);
    // The mirror is applied before the turn: (100, 0) becomes (-100, 0), then (0, 100). The record
    // gains the mirror flag and keeps positive polarity.
    ASSERT_EQ(dml__f_transform_mirror_first(&pad, &mirror_turn), E_OK);
    EXPECT_EQ(pad.f.pad.x, 0);
    EXPECT_EQ(pad.f.pad.y, 100);
    EXPECT_EQ(F_MIRROR(&pad), 1);
    EXPECT_EQ(F_POLARITY(&pad), 0);

    dml_f_struc same = dml_test_pad(100, 0, 5000);
    // With no transform, the pad stays where it is.
    ASSERT_EQ(dml__f_transform_mirror_first(&same, nullptr), E_OK);
    EXPECT_EQ(same.f.pad.x, 100);

    // A negative transform flips the polarity to 1.
    ASSERT_EQ(dml__f_transform_mirror_first(&same, &negative), E_OK);
    EXPECT_EQ(F_POLARITY(&same), 1);

    dml_f_struc arc;
    std::memset(&arc, 0, sizeof arc);
    F_SET_TYPE(&arc, DML_F_TYPE_ARC);
    arc.sym = 1000;
    arc.f.arc = {100, 0, 0, 100, 0, 0};
    dml_f_struc turned_arc = arc;
    // A turn alone keeps the arc counter-clockwise. The mirror below reverses it to clockwise.
    ASSERT_EQ(dml__f_transform_mirror_first(&turned_arc, &turn), E_OK);
    EXPECT_EQ(F_ARC_CW(&turned_arc), 0);
    ASSERT_EQ(dml__f_transform_mirror_first(&arc, &mirror_turn), E_OK);
    EXPECT_EQ(F_ARC_CW(&arc), 1);

    dml_f_struc rect = std_pad("rect100x50");
    dml_f_struc line = dml_test_line(0, 0, 1000, 0, rect.sym, DML_F_SYM_SPECIAL);
    // Turning by 90 degrees swaps the rect's sides, giving rect50x100, and moves the line's end
    // onto the y axis.
    ASSERT_EQ(dml__f_transform_mirror_first(&line, &turn), E_OK);
    EXPECT_EQ(name_of(line), "rect50x100");
    EXPECT_EQ(line.f.line.xe, 0);
    EXPECT_EQ(std::abs(line.f.line.ye), 1000);

    testing::internal::CaptureStderr();
    dml_f_struc user = dml_test_line(0, 0, 1000, 0, sym_lyr, DML_F_SYM_SPECIAL);
    // A user symbol on a line cannot be turned this way, so the call returns DML_F_STATUS_ARG.
    EXPECT_EQ(dml__f_transform_mirror_first(&user, &turn), DML_F_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(DmlFResize, arc_shapes_are_made_drawable)
{
    // Builds an arc shape of width 50 with a round cap. flags can carry MAT_CURVE_CW.
    auto arc = [](mat_point_struc ps, mat_point_struc pe, mat_point_struc pc, uint32_t flags = 0) {
        mat_shape_struc s;
        std::memset(&s, 0, sizeof s);
        s.type = MAT_SHAPE_ARC;
        s.s.arc.curve = {ps, pe, pc, flags};
        s.s.arc.w = MAT_W_MAKE(50, MAT_CAP_ROUND);
        return s;
    };
    // A true arc stays as it is. Ends at radii 1000 and 1200 split into two arcs. A nearly
    // straight arc, or one whose centre is out of range, becomes a line with the same ends and
    // width. An arc whose points lie out of range is reported not legal.
    const struct {
        const char *id;
        mat_shape_struc shape;
        uint8_t legal;
        int num_arcs, type;
    } cases[] = {
        {"a true arc", arc({1000, 0}, {0, 1000}, {0, 0}), 1, 1, MAT_SHAPE_ARC},
        {"ends at two radii", arc({1000, 0}, {0, 1200}, {0, 0}), 1, 2, MAT_SHAPE_ARC},
        {"almost straight", arc({1000000, 0}, {999999, 1000}, {0, 0}), 1, 1, MAT_SHAPE_LINE},
        {"centre out of range", arc({0, 0}, {1000, 0}, {500, -1016000100}, MAT_CURVE_CW), 1, 1, MAT_SHAPE_LINE},
        {"out of range", arc({1016000000, 0}, {1016000000 - 2000, 2000}, {1016000000 - 2000, 0}), 0, 1,
         MAT_SHAPE_ARC},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_shape_struc s = c.shape, s2;
        std::memset(&s2, 0, sizeof s2);
        int num = 0;
        uint8_t legal = 9;
        ASSERT_EQ(dml__f_arc_shape_legal(&s, &s2, &num, &legal), E_OK);
        EXPECT_EQ(legal, c.legal);
        EXPECT_EQ(num, c.num_arcs);
        EXPECT_EQ(s.type, c.type);
        if (c.type == MAT_SHAPE_LINE) {
            EXPECT_EQ(s.s.line.seg.ps.x, c.shape.s.arc.curve.ps.x);
            EXPECT_EQ(s.s.line.seg.pe.y, c.shape.s.arc.curve.pe.y);
            EXPECT_EQ(s.s.line.w, c.shape.s.arc.w);
        }
        if (num == 2) {
            /* split at 45 degrees on the mean radius 1,100; each half is a
             * true arc */
            EXPECT_EQ(s.s.arc.curve.pe.x, 778);
            // 1100 times cos 45 degrees is 777.8, which rounds to 778 in both x and y.
            EXPECT_EQ(s.s.arc.curve.pe.y, 778);
            EXPECT_EQ(s2.s.arc.curve.ps.x, 778);
            EXPECT_EQ(s2.s.arc.curve.pe.y, 1200);
            for (const mat_curve_struc &h : {s.s.arc.curve, s2.s.arc.curve}) {
                double rs = std::hypot(h.ps.x - h.pc.x, h.ps.y - h.pc.y);
                double re = std::hypot(h.pe.x - h.pc.x, h.pe.y - h.pc.y);
                // Each half's start and end radii must agree within 1.5 units.
                EXPECT_NEAR(rs, re, 1.5);
            }
        }
    }
}
