/* Resizing, scaling and stretching records, slots through pads, and pads
 * turned through rotated symbols. */
#include "dml_f_fixture.h"

#include <cmath>
#include <string>

class DmlFResize : public DmlF
{
protected:
    std::string name_of(const dml_f_struc &f)
    {
        char name[LEN_PATH + 1] = "";
        EXPECT_EQ(dml__fsym_get_name(name, 0, F_SYM_TYPE(&f), f.sym), E_OK);
        return name;
    }

    dml_f_struc std_pad(const char *name)
    {
        int type = -1, sym = -1;
        EXPECT_EQ(dml__fsym_get_by_name(job, name, 0, 0, &type, &sym), E_OK);
        return dml_test_pad(1000, 2000, sym, type);
    }
};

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

TEST_F(DmlFResize, standard_special_symbol_takes_the_resized_standard)
{
    dml_f_struc f = std_pad("rect100x50");
    ASSERT_EQ(dml__f_resize_by(&f, 20320, nullptr, 1, 0), E_OK);
    EXPECT_EQ(name_of(f), "rect102x52");
}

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
    ASSERT_EQ(dml__f_scale_area(&pad, 4.0, 0), E_OK);
    EXPECT_EQ(pad.sym, 20000);

    dml_f_struc even = dml_test_pad(0, 0, 100000);
    int changed = 0;
    ASSERT_EQ(dml__f_stretch(&even, job, 2000, 2500, &changed), E_OK);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(F_SYM_TYPE(&even), DML_F_SYM_ROUND);
    EXPECT_EQ(even.sym, 102250);

    dml_f_struc uneven = dml_test_pad(0, 0, 100000);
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
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__f_sym_change(&text, 0, DML_F_SYM_ROUND, 100), DML_F_STATUS_SURFACE_SYM);
    testing::internal::GetCapturedStderr();
}

TEST_F(DmlFResize, slot_through_a_pad)
{
    dml_f_struc pad = dml_test_pad(0, 0, 5000);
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
    ASSERT_EQ(dml__f_pad_rotate_do(job, 0, &quarter, 270, DML_F_SYM_SQUARE, sq), E_OK);
    EXPECT_EQ(F_ORIENT(&quarter), 0);
    EXPECT_EQ(F_SYM_TYPE(&quarter), DML_F_SYM_SQUARE);
    EXPECT_EQ(quarter.sym, sq);

    dml_f_struc free = dml_test_pad(0, 0, sq, DML_F_SYM_SQUARE);
    ASSERT_EQ(dml__f_pad_rotate_do(job, 0, &free, 30, DML_F_SYM_SQUARE, sq), E_OK);
    ASSERT_EQ(F_SYM_TYPE(&free), DML_F_SYM_SPECIAL);
    EXPECT_EQ(F_ORIENT(&free), 0);
    int dep = 0, orig = -1, orig_type = -1, offset = -1;
    double rot = 0;
    ASSERT_EQ(dml__data_dependent_get(ENT_PARENT(free.sym), &dep, &orig, &orig_type, &offset, &rot), E_OK);
    EXPECT_EQ(dep, 1);
    EXPECT_EQ(orig, sq);
    EXPECT_EQ(orig_type, DML_F_SYM_SQUARE);
    EXPECT_DOUBLE_EQ(rot, 30);

    ASSERT_EQ(dml__f_pad_rotate_do(job, 0, &free, 330, F_SYM_TYPE(&free), free.sym), E_OK);
    EXPECT_EQ(F_SYM_TYPE(&free), DML_F_SYM_SQUARE);
    EXPECT_EQ(free.sym, sq);
    EXPECT_EQ(F_ORIENT(&free), 0);

    dml_f_struc odd = dml_test_pad(0, 0, sq, DML_F_SYM_SQUARE);
    ASSERT_EQ(dml__f_pad_rotate_do(job, 0, &odd, 45.12345, DML_F_SYM_SQUARE, sq), E_OK);
    ASSERT_EQ(dml__data_dependent_get(ENT_PARENT(odd.sym), &dep, &orig, &orig_type, &offset, &rot), E_OK);
    EXPECT_NEAR(rot, 45.123, 1e-9);
}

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
            ASSERT_EQ(dml__f_pad_rotate_do(job, 0, &f, a, F_SYM_TYPE(&f), f.sym), E_OK);
            EXPECT_EQ(F_ORIENT(&f), 0);
            EXPECT_EQ(f.sym, c.f.sym);
        }
    }
    EXPECT_EQ(donut.sym, donut_sym);
}
