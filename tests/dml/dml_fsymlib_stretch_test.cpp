/* dml_fsymlib_stretch_test.cpp
 *     Stretching standard records by separate x and y deltas (family
 *     changes, corner mode, the families stretched through their outline)
 *     and orienting them by quarter turns and mirror. */
#include "dml_fixture.h"
#include "dml_test_util.h"

#include <cstring>
#include <string>

namespace {

// The record is zeroed before parsing so that fields the parser leaves alone are equal under the
// memcmp checks later on. A parse failure counts as a test failure, but the record is still
// returned.
sym_struc parse_sym(const char *name)
{
    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    EXPECT_EQ(dml__fsymlib_name_to_struc(name, 0, &s), E_OK) << name;
    return s;
}

// The buffer starts empty, so a failing format yields an empty string and the name comparison
// fails visibly.
std::string format_sym(const sym_struc &s)
{
    char name[LEN_NAME + 1] = "";
    EXPECT_EQ(dml__fsymlib_struc_to_name(&s, 0, name), E_OK);
    return name;
}

/* Sets "edt_resize_rect_rc" for one scope; the stretch reads it afresh. */
struct corner_mode {
    // Sets the corner mode at config level 8 and then resets the stretch, so the stretches in this
    // scope see the new value.
    explicit corner_mode(const char *rc)
    {
        dml_test_cfg_rows();
        gen__cfg_set_level("edt_resize_rect_rc", rc, 8);
        dml__fsymlib_stretch_reset();
    }
    // Clears the same level-8 entry and resets again, so later tests do not inherit this corner
    // mode.
    ~corner_mode()
    {
        gen__cfg_set_level("edt_resize_rect_rc", nullptr, 8);
        dml__fsymlib_stretch_reset();
    }
};

} // namespace

// Each case compares two extents against a tolerance in units, with one mil being 10160 units
// (rect50x50 gives 508000 below). A mean of -1 means the sizes are not taken as equal, and the
// call still returns E_OK. Worked example: 121920 and 122420 differ by 500, which is within 508,
// so the mean is (121920+122420)/2 = 122170. Two extents 20320 units (2 mils) apart stay unequal.
// A tolerance of 0 rejects even identical sizes. Tiny extents and a difference of 40 on 100 are
// rejected even though both fall within 508.
TEST(dml_fsymlib_stretch, equal_extents)
{
    struct eq_case {
        const char *id;
        int a, b, tol, mean;
    };
    const eq_case cases[] = {
        {"same", 121920, 121920, 508, 121920},
        {"within tolerance", 121920, 122420, 508, 122170},
        {"2 mils apart", 121920, 142240, 508, -1},
        {"tolerance 0", 121920, 121920, 0, -1},
        {"tiny extents", 5, 5, 508, -1},
        {"error above a tenth", 100, 140, 508, -1},
    };
    for (const eq_case &c : cases) {
        SCOPED_TRACE(c.id);
        int mean = 0;
        ASSERT_EQ(dml__fsymlib_equal_sizes(c.a, c.b, c.tol, &mean), E_OK);
        EXPECT_EQ(mean, c.mean);
    }
}

using DmlFsymlibStretch = DmlJob;

// Corner mode "1" is in force here, and under it a rounded rect keeps its radius. Worked example:
// rect10x12 stretched by +1,-1 becomes 11x11, which lies within 508 units and so becomes s11 with
// a square size of 11 mils; with tolerance 0 it stays rect11x11. oval20x10 stretched by -10,+10
// would turn into 10x20, so it is refused with SIZE and the name is unchanged. hex_l20x10x5
// widened to 30 scales its corner by 30/20 to 7.5.
TEST_F(DmlFsymlibStretch, records_change_family)
{
    corner_mode rc("1");
    struct stretch_case {
        const char *id, *name;
        int dx, dy, tol; /* deltas in mils */
        int status;
        const char *result; /* name of the record afterwards */
        int kind, sym;
    };
    const stretch_case cases[] = {
        {"round evenly", "r10", 2, 2, 508, E_OK, "r12", DML_F_SYM_ROUND, 12 * MIL},
        {"round unevenly", "r10", 2, 4, 508, E_OK, "el12x14", DML_F_SYM_SPECIAL, -1},
        {"square unevenly", "s10", 0, 2, 508, E_OK, "rect10x12", DML_F_SYM_SPECIAL, -1},
        {"rect to equal sides", "rect10x12", 1, -1, 508, E_OK, "s11", DML_F_SYM_SQUARE, 11 * MIL},
        {"rect, tolerance 0", "rect10x12", 1, -1, 0, E_OK, "rect11x11", DML_F_SYM_SPECIAL, -1},
        {"ellipse to equal sides", "el12x14", 2, 0, 508, E_OK, "r14", DML_F_SYM_ROUND, 14 * MIL},
        {"oval keeps its long side", "oval20x10", 5, 5, 508, E_OK, "oval25x15", DML_F_SYM_SPECIAL, -1},
        {"oval long side changes", "oval20x10", -10, 10, 508, DML_FSYMLIB_STATUS_SIZE, "oval20x10",
         DML_F_SYM_SPECIAL, -1},
        {"oval to equal sides", "oval20x10", -5, 5, 508, E_OK, "r15", DML_F_SYM_ROUND, 15 * MIL},
        {"radius stays without corner mode", "rect20x30xr5", -2, -4, 508, E_OK, "rect18x26xr5", DML_F_SYM_SPECIAL,
         -1},
        {"diamond", "di10x20", 2, 4, 508, E_OK, "di12x24", DML_F_SYM_SPECIAL, -1},
        {"long hexagon's corner follows the width", "hex_l20x10x5", 10, 2, 508, E_OK, "hex_l30x12x7.5",
         DML_F_SYM_SPECIAL, -1},
        {"short hexagon's corner follows the height", "hex_s10x20x5", 2, 10, 508, E_OK, "hex_s12x30x7.5",
         DML_F_SYM_SPECIAL, -1},
        {"stretched below nothing", "rect10x12", -12, 0, 508, DML_FSYMLIB_STATUS_SIZE, "rect10x12", DML_F_SYM_SPECIAL,
         -1},
    };
    for (const stretch_case &c : cases) {
        SCOPED_TRACE(c.id);
        sym_struc s = parse_sym(c.name);
        // Both outputs are preset to -9 so an output that is never written shows up; for special
        // symbols and refusals the expected size is -1.
        int kind = -9, sym = -9;
        EXPECT_EQ(dml__fsymlib_struc_stretch(&s, job, c.dx * MIL, c.dy * MIL, c.tol, &kind, &sym), c.status);
        EXPECT_EQ(format_sym(s), c.result);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(sym, c.sym);
    }
}

// Under corner mode "2" the radius changes by half the delta smaller in size. Worked example:
// rect20x30xr5 by -2,-4 gives 5-1 = 4. When r1 by -4,-6 drops to -1, the radius is removed, and
// equal sides then collapse to a square (s16).
TEST_F(DmlFsymlibStretch, corner_mode_and_special_families)
{
    {
        corner_mode rc("2");
        struct corner_case {
            const char *id, *name;
            int dx, dy;
            const char *result;
        };
        const corner_case cases[] = {
            {"radius by half the smaller delta", "rect20x30xr5", -2, -4, "rect18x26xr4"},
            {"radius to nothing gives a rect", "rect20x30xr1", -4, -6, "rect16x24"},
            {"radius to nothing, equal sides", "rect20x22xr1", -4, -6, "s16"},
        };
        for (const corner_case &c : cases) {
            SCOPED_TRACE(c.id);
            sym_struc s = parse_sym(c.name);
            int kind = -9, sym = -9;
            ASSERT_EQ(dml__fsymlib_struc_stretch(&s, job, c.dx * MIL, c.dy * MIL, 508, &kind, &sym), E_OK);
            EXPECT_EQ(format_sym(s), c.result);
        }
    }

    // The record is zeroed so the later memcmp sees only fields the stretch might touch; a hole is
    // refused with SIZE and stays byte for byte the same.
    sym_struc hole;
    std::memset(&hole, 0, sizeof(hole));
    hole.type = DML_FSYMLIB_TYPE_HOLE;
    hole.u.hole = {20 * MIL, 1, MIL, MIL};
    sym_struc before = hole;
    int kind = -9, sym = -9;
    EXPECT_EQ(dml__fsymlib_struc_stretch(&hole, job, MIL, 2 * MIL, 508, &kind, &sym), DML_FSYMLIB_STATUS_SIZE);
    EXPECT_EQ(std::memcmp(&hole, &before, sizeof(hole)), 0) << "a hole is never stretched";
    sym_struc null_rec;
    std::memset(&null_rec, 0, sizeof(null_rec));
    null_rec.type = DML_FSYMLIB_TYPE_NULL;
    // A null record stretches to E_OK and keeps its family.
    EXPECT_EQ(dml__fsymlib_struc_stretch(&null_rec, job, MIL, 2 * MIL, 508, &kind, &sym), E_OK);
    EXPECT_EQ(null_rec.type, DML_FSYMLIB_TYPE_NULL);

    // Family 40 is refused with TYPE and a null record with ARG; both report on stderr, which is
    // captured so the checks they fail can be matched.
    sym_struc bad = parse_sym("r10");
    bad.type = 40;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__fsymlib_struc_stretch(&bad, job, MIL, MIL, 508, &kind, &sym), DML_FSYMLIB_STATUS_TYPE);
    EXPECT_EQ(dml__fsymlib_struc_stretch(nullptr, job, MIL, MIL, 508, &kind, &sym), DML_FSYMLIB_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(struc->type != struc->type)"), std::string::npos) << err;
    EXPECT_NE(err.find("(L_PTR (struc) && L_PTR (str_sym_type) && L_PTR (str_sym))"), std::string::npos) << err;
}

// A donut is not rewritten; instead a special symbol named with the deltas is built from its
// outline. Its box grows from 20x20 to 22x24 mils, and its parent is kept with the job.
TEST_F(DmlFsymlibStretch, rings_become_special_symbols)
{
    sym_struc s = parse_sym("donut_r20x10");
    sym_struc before = s;
    int kind = -9, sym = -9;
    ASSERT_EQ(dml__fsymlib_struc_stretch(&s, job, 2 * MIL, 4 * MIL, 508, &kind, &sym), E_OK);
    EXPECT_EQ(std::memcmp(&s, &before, sizeof(s)), 0) << "the record itself stays";
    EXPECT_EQ(kind, DML_F_SYM_SPECIAL);
    ASSERT_TRUE(IS_FSYM(sym));
    EXPECT_STREQ(dml_table[sym].name, "donut_r20x10_vst_2.0_4.0");
    EXPECT_EQ(dml_table[ENT_PARENT(sym)].temporary, 0) << "a stretched symbol is saved with the job";
    mat_limits_struc box;
    ASSERT_EQ(dml__f_lyr_limits(sym, &box), E_OK);
    EXPECT_NEAR(box.x_max - box.x_min, 22 * MIL, MIL / 100) << "the outline's box grows by the deltas";
    EXPECT_NEAR(box.y_max - box.y_min, 24 * MIL, MIL / 100);

    // The same deltas give the same name, so the existing symbol is returned.
    int again = -9;
    ASSERT_EQ(dml__fsymlib_struc_stretch(&s, job, 2 * MIL, 4 * MIL, 508, &kind, &again), E_OK);
    EXPECT_EQ(again, sym) << "the symbol of that name is made once";

    // -30 mils on a 20 mil donut is refused, and the count of used slots shows that nothing was
    // left allocated.
    int used = dml_test_used_slots();
    EXPECT_EQ(dml__fsymlib_struc_stretch(&s, job, -30 * MIL, 0, 508, &kind, &sym), DML_FSYMLIB_STATUS_SIZE);
    EXPECT_EQ(dml_test_used_slots(), used) << "an illegal stretch leaves no symbol";
}

// Odd quarter turns swap width and height, and corner numbers follow the turn and the mirror.
// Worked example: corner 2 goes to 1 by 90, to 3 by -90 or 270, and to 1 when mirrored. Corners 1
// and 4 by 90 and mirrored become 3 and 4. The ok flag is 0 for round by 90, round mirrored and
// thermal.
TEST(dml_fsymlib_stretch, orientation)
{
    struct orient_case {
        const char *id, *name;
        int angle, mirror;
        const char *result;
        char ok;
    };
    const orient_case cases[] = {
        {"rect by 90", "rect10x20", 90, 0, "rect20x10", 1},
        {"rect by 180", "rect10x20", 180, 0, "rect10x20", 1},
        {"round by 90", "r10", 90, 0, "r10", 0},
        {"round by 0", "r10", 0, 0, "r10", 1},
        {"round mirrored", "r10", 0, 1, "r10", 0},
        {"square mirrored", "s10", 90, 1, "s10", 1},
        {"corner 2 by 90", "rect20x10xr2x2", 90, 0, "rect10x20xr2x1", 1},
        {"corner 2 by -90", "rect20x10xr2x2", -90, 0, "rect10x20xr2x3", 1},
        {"corner 2 by 270", "rect20x10xr2x2", 270, 0, "rect10x20xr2x3", 1},
        {"corner 2 mirrored", "rect20x10xr2x2", 0, 1, "rect20x10xr2x1", 1},
        {"corners 1 and 4 by 90 and mirrored", "rect20x10xc2x14", 90, 1, "rect10x20xc2x34", 1},
        {"all corners", "rect20x10xr2", 90, 1, "rect10x20xr2", 1},
        {"thermal", "thr20x10x0x4x2", 90, 0, "thr20x10x0x4x2", 0},
    };
    for (const orient_case &c : cases) {
        SCOPED_TRACE(c.id);
        sym_struc s = parse_sym(c.name);
        // Preset to 9 so that an unwritten flag fails both expected values.
        char ok = 9;
        ASSERT_EQ(dml__fsymlib_struc_orient(&s, c.angle, c.mirror, &ok), E_OK);
        EXPECT_EQ(format_sym(s), c.result);
        EXPECT_EQ(ok, c.ok);
    }
    sym_struc s = parse_sym("r10");
    char ok = 0;
    // A null record or a null ok pointer each returns ARG and reports its own check.
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__fsymlib_struc_orient(nullptr, 90, 0, &ok), DML_FSYMLIB_STATUS_ARG);
    EXPECT_EQ(dml__fsymlib_struc_orient(&s, 90, 0, nullptr), DML_FSYMLIB_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(L_PTR(struc))"), std::string::npos) << err;
    EXPECT_NE(err.find("(L_PTR(ok))"), std::string::npos) << err;
}
