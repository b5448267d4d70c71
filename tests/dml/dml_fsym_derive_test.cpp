/* dml_fsym_derive_test.cpp
 *     Derived symbols: rotated and mirrored symbols made once under their
 *     derived names, resizes that go back to the base, stretches that add
 *     up, and the preparation of symbols for saving. */
#include "dml_fixture.h"
#include "dml_test_util.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

/* A special symbol holding a surface: a square of side units centred on
 * the origin. Returns its layer. */
int square_symbol(int job, const char *name, int side)
{
    // Corners lie at plus or minus side/2, so a 10 mil side gives corners at 5 mil either way.
    int lyrid = NULL_DID;
    EXPECT_EQ(dml__fsym_create(job, name, &lyrid, 1), E_OK) << name;
    int h = side / 2;
    mat_point_struc pts[4] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
    dml_f_struc f;
    EXPECT_EQ(dml__f_surface_from_cont(&f, pts, 4), E_OK);
    EXPECT_EQ(dml__f_add(lyrid, &f, nullptr, nullptr), E_OK);
    dml__f_arr_free(&f, 1);
    EXPECT_EQ(dml__f_lyr_calc_limits(lyrid), E_OK);
    return lyrid;
}

// Adds one zeroed pad of the given symbol type and size at (x, y) and returns the status of
// dml__f_add, so callers can assert on it.
int add_pad(int lyrid, int sym_type, int sym, int x = 0, int y = 0)
{
    dml_f_struc pad;
    std::memset(&pad, 0, sizeof(pad));
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&pad, sym_type);
    pad.sym = sym;
    pad.f.pad = {x, y};
    pad.ind = -1;
    return dml__f_add(lyrid, &pad, nullptr, nullptr);
}

/* Types of the features a layer holds, in order, deleted ones left out. */
std::string feature_types(int lyrid)
{
    // Each feature adds the first letter of its type name, so one pad reads "p" and one surface
    // reads "s".
    std::string s;
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    for (int i = 0; i < lyr->num_f; i++)
        if (!F_DELETE(&DML_LYR_F(lyr)[i]))
            s += dml_f_type_names[F_TYPE(&DML_LYR_F(lyr)[i])][0];
    return s;
}

void box_size(int lyrid, int *w, int *h)
{
    mat_limits_struc box;
    ASSERT_EQ(dml__f_lyr_limits(lyrid, &box), E_OK);
    *w = box.x_max - box.x_min;
    *h = box.y_max - box.y_min;
}

// Looks a symbol up by name without making it and returns its layer, or NULL_DID if there is none.
int symbol_named(int job, const char *name)
{
    int32_t exists = 0;
    int lyrid = NULL_DID;
    EXPECT_EQ(dml__fsym_exists(job, name, 0, &exists, &lyrid), E_OK);
    return exists ? lyrid : NULL_DID;
}

} // namespace

using DmlFsymDerive = DmlJob;

TEST_F(DmlFsymDerive, rotation_makes_a_symbol_once)
{
    int x = square_symbol(job, "x", 10 * MIL);
    // Baseline slot count; none of the calls in the loop below may change it.
    int used = dml_test_used_slots();
    struct same_case {
        const char *id;
        int sym_type, sym;
        double angle;
        int mirror;
    };
    // None of these needs a new symbol: a round shape is the same under any turn or mirror, and a
    // zero or full turn without a mirror is the shape itself, so each input comes back unchanged.
    const same_case same[] = {
        {"round", DML_F_SYM_ROUND, 10 * MIL, 30, 1},
        {"no turn, no mirror", DML_F_SYM_SPECIAL, x, 0, 0},
        {"a full turn", DML_F_SYM_SQUARE, 10 * MIL, 360, 0},
    };
    for (const same_case &c : same) {
        SCOPED_TRACE(c.id);
        int t = -9, s = -9;
        ASSERT_EQ(dml__fsym_rotate(c.sym_type, c.sym, c.angle, c.mirror, pcb, &t, &s), E_OK);
        EXPECT_EQ(t, c.sym_type);
        EXPECT_EQ(s, c.sym);
        EXPECT_EQ(dml_test_used_slots(), used) << "nothing is made";
    }

    struct rot_case {
        const char *id;
        int sym_type, sym;
        double angle;
        int mirror;
        const char *name, *features;
        int temporary;
    };
    // Names carry the base, the angle and an m for a mirror, with -90 written as 270, and standard
    // shapes get a v-+_ prefix. Quarter turns give a symbol holding a pad, while 45 degrees gives
    // a surface.
    const rot_case cases[] = {
        {"square by 90", DML_F_SYM_SQUARE, 10 * MIL, 90, 0, "v-+_s10_90", "p", 0},
        {"square by 45", DML_F_SYM_SQUARE, 10 * MIL, 45, 0, "v-+_s10_45", "s", 0},
        {"special by -90, mirrored", DML_F_SYM_SPECIAL, x, -90, 1, "x_270m", "p", 0},
        {"special mirrored only", DML_F_SYM_SPECIAL, x, 0, 1, "x_m", "p", 0},
    };
    for (const rot_case &c : cases) {
        SCOPED_TRACE(c.id);
        int t = -9, s = -9;
        ASSERT_EQ(dml__fsym_rotate(c.sym_type, c.sym, c.angle, c.mirror, pcb, &t, &s), E_OK);
        ASSERT_EQ(t, DML_F_SYM_SPECIAL);
        ASSERT_TRUE(IS_FSYM(s));
        EXPECT_STREQ(dml_table[s].name, c.name);
        EXPECT_EQ(feature_types(s), c.features) << "only a turn off the quarter turns contourizes";
        // dml__fsym_rotate makes a permanent symbol, unlike the _tmp calls further down.
        EXPECT_EQ(dml_table[ENT_PARENT(s)].temporary, c.temporary);
        int slots = dml_test_used_slots();
        int t2 = -9, s2 = -9;
        // The same inputs again must find the derived symbol by its name and use no new slot.
        ASSERT_EQ(dml__fsym_rotate(c.sym_type, c.sym, c.angle, c.mirror, pcb, &t2, &s2), E_OK);
        EXPECT_EQ(s2, s) << "the second call finds the first one's symbol";
        EXPECT_EQ(dml_test_used_slots(), slots);
    }
    int s45 = symbol_named(job, "v-+_s10_45");
    int w = 0, h = 0;
    box_size(s45, &w, &h);
    // Turned by 45 degrees the square spans its diagonal, 10 mil times the square root of 2, about
    // 14.14 mil, within 0.03 mil; its height matches its width within 2 units.
    EXPECT_NEAR(w, 10 * MIL * std::sqrt(2.0), 3 * MIL / 100);
    EXPECT_NEAR(h, w, 2);

    int t = -9, s = -9;
    // The _tmp call keeps the plain derived name but makes the symbol temporary; the _tmp_name
    // call also adds _tmp to the name.
    ASSERT_EQ(dml__fsym_rotate_tmp(DML_F_SYM_SPECIAL, x, 180, 0, pcb, &t, &s), E_OK);
    EXPECT_STREQ(dml_table[s].name, "x_180");
    EXPECT_EQ(dml_table[ENT_PARENT(s)].temporary, 1);
    ASSERT_EQ(dml__fsym_rotate_tmp_name(DML_F_SYM_SPECIAL, x, 180, 0, pcb, &t, &s), E_OK);
    EXPECT_STREQ(dml_table[s].name, "x_180_tmp");
    EXPECT_EQ(dml_table[ENT_PARENT(s)].temporary, 1);
}

TEST_F(DmlFsymDerive, one_surface)
{
    int x = square_symbol(job, "x", 10 * MIL);
    int p = NULL_DID;
    ASSERT_EQ(dml__fsym_create(job, "p", &p, 1), E_OK);
    ASSERT_EQ(add_pad(p, DML_F_SYM_ROUND, MIL), E_OK);
    sym_struc rec;
    ASSERT_EQ(dml__fsymlib_name_to_struc("rect10x20", 0, &rec), E_OK);
    int std_lyr = NULL_DID;
    ASSERT_EQ(dml__fsym_create_standard(job, &rec, 0, &std_lyr), E_OK);
    struct one_case {
        const char *id;
        int sym_type, sym, status, yes;
    };
    // Only the symbol holding a single surface answers 1; a special symbol holding a pad and a
    // round symbol answer 0, and a library standard symbol is refused.
    const one_case cases[] = {
        {"surface", DML_F_SYM_SPECIAL, x, E_OK, 1},
        {"pad", DML_F_SYM_SPECIAL, p, E_OK, 0},
        {"round", DML_F_SYM_ROUND, MIL, E_OK, 0},
        {"standard", DML_F_SYM_SPECIAL, std_lyr, DML_FSYM_STATUS_ARG, 0},
    };
    for (const one_case &c : cases) {
        SCOPED_TRACE(c.id);
        int yes = -1;
        // stderr is captured around each call because a refused argument is reported there, naming
        // the failed (!is_standard) condition.
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__fsym_is_one_surface(c.sym_type, c.sym, &yes), c.status);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(yes, c.yes);
        if (c.status != E_OK) {
            EXPECT_NE(err.find("(!is_standard)"), std::string::npos) << err;
        }
    }
}

TEST_F(DmlFsymDerive, resize_goes_back_to_the_base)
{
    int x = square_symbol(job, "x", 10 * MIL);
    /* d: x enlarged by 1 mil and turned by 30 degrees */
    int d = square_symbol(job, "x..inc..1_30", 11 * MIL);
    ASSERT_EQ(dml__data_dependent_set_orig(ENT_PARENT(d), x, DML_F_SYM_SPECIAL), E_OK);
    ASSERT_EQ(dml__data_dependent_set_offset(ENT_PARENT(d), MIL), E_OK);
    ASSERT_EQ(dml__data_dependent_set_rotation(ENT_PARENT(d), 30), E_OK);

    int r = -9;
    // Resizing d by 2 mil goes back to x and adds the offsets, 1 + 2 = 3 mil, keeping the 30
    // degree turn; the result is temporary and records x, 3 mil and 30 as its origin.
    ASSERT_EQ(dml__fsym_resize(DML_F_SYM_SPECIAL, d, pcb, 2 * MIL, &r), E_OK);
    ASSERT_TRUE(IS_FSYM(r));
    EXPECT_STREQ(dml_table[r].name, "x..inc..3_30") << "x resized by 3 mils, not d by 2";
    bool dep = false;
    int orig = NULL_DID, orig_type = -1, offset = 0;
    double rot = 0;
    ASSERT_EQ(dml__data_dependent_orig(ENT_PARENT(r), &dep, &orig, &orig_type), E_OK);
    ASSERT_EQ(dml__data_dependent_offset(ENT_PARENT(r), &offset), E_OK);
    ASSERT_EQ(dml__data_dependent_rotation(ENT_PARENT(r), &rot), E_OK);
    EXPECT_TRUE(dep);
    EXPECT_EQ(orig, x);
    EXPECT_EQ(orig_type, DML_F_SYM_SPECIAL);
    EXPECT_EQ(offset, 3 * MIL);
    EXPECT_DOUBLE_EQ(rot, 30);
    EXPECT_EQ(dml_table[ENT_PARENT(r)].temporary, 1);
    int w = 0, h = 0;
    box_size(r, &w, &h);
    // A 13 mil square turned by 30 degrees spans 13 times (cos 30 + sin 30), about 13 times 1.366,
    // or 17.8 mil, in each direction.
    double turned = 13 * MIL * (std::cos(M_PI / 6) + std::sin(M_PI / 6));
    EXPECT_NEAR(w, turned, MIL / 10) << "13 mils turned by 30 degrees";
    EXPECT_NEAR(h, turned, MIL / 10);

    int again = -9, slots = dml_test_used_slots();
    // The same resize again finds the earlier result and uses no slot.
    ASSERT_EQ(dml__fsym_resize(DML_F_SYM_SPECIAL, d, pcb, 2 * MIL, &again), E_OK);
    EXPECT_EQ(again, r);
    EXPECT_EQ(dml_test_used_slots(), slots);

    int same = -9;
    ASSERT_EQ(dml__fsym_resize(DML_F_SYM_SPECIAL, x, pcb, 0, &same), E_OK);
    EXPECT_EQ(same, x) << "a zero delta keeps the symbol";
    int back = -9;
    // A -1 mil resize of d gives an offset of 1 - 1 = 0, so only the turn is left and the result
    // is x turned by 30, named x_30.
    ASSERT_EQ(dml__fsym_resize(DML_F_SYM_SPECIAL, d, pcb, -MIL, &back), E_OK);
    EXPECT_EQ(back, symbol_named(job, "x_30")) << "the offsets cancel: x turned";
}

TEST_F(DmlFsymDerive, resize_failures)
{
    int x = square_symbol(job, "x", 10 * MIL);
    int empty = NULL_DID;
    ASSERT_EQ(dml__fsym_create(job, "empty", &empty, 1), E_OK);
    int slots = dml_test_used_slots();
    int r = -9;
    // Shrinking a 10 mil square by 12 mil leaves no shape, so the call fails, sets the output to
    // NULL_DID and leaves the slot count unchanged.
    EXPECT_EQ(dml__fsym_resize(DML_F_SYM_SPECIAL, x, pcb, -12 * MIL, &r), DML_FSYM_STATUS_STRETCH);
    EXPECT_EQ(r, NULL_DID);
    EXPECT_EQ(symbol_named(job, "x..inc..-12"), NULL_DID) << "shrinking to nothing leaves no symbol";
    EXPECT_EQ(dml_test_used_slots(), slots) << "nor a work copy";
    // A symbol with no features is not one surface, so the call succeeds but yields NULL_DID.
    ASSERT_EQ(dml__fsym_resize(DML_F_SYM_SPECIAL, empty, pcb, MIL, &r), E_OK);
    EXPECT_EQ(r, NULL_DID) << "a symbol that is not one surface gives no symbol";
    EXPECT_EQ(dml_test_used_slots(), slots);

    // A plain grow has no turn suffix; 10 + 2 mil gives a 12 mil box.
    ASSERT_EQ(dml__fsym_resize(DML_F_SYM_SPECIAL, x, pcb, 2 * MIL, &r), E_OK);
    EXPECT_STREQ(dml_table[r].name, "x..inc..2");
    int w = 0, h = 0;
    box_size(r, &w, &h);
    EXPECT_NEAR(w, 12 * MIL, 2);
    EXPECT_NEAR(h, 12 * MIL, 2);
}

TEST_F(DmlFsymDerive, stretches_add_up)
{
    int x = square_symbol(job, "x", 10 * MIL);
    int slots = dml_test_used_slots();
    int t = -9, s = -9;
    // The stretch amounts are rounded to 0.1 mil before anything is made; when both round to zero
    // the input symbol is returned and no slot is used.
    ASSERT_EQ(dml__fsym_stretch(DML_F_SYM_SPECIAL, x, pcb, 406, -406, &t, &s), E_OK);
    EXPECT_EQ(s, x) << "0.04 mil rounds to nothing";
    EXPECT_EQ(dml_test_used_slots(), slots);

    struct stretch_case {
        const char *id, *base;
        int dx, dy; /* units */
        const char *name;
        int w, h; /* box in mils */
    };
    // Each box is the base's 10 mil plus the total stretch. The second case rounds 2 mil plus 400
    // units to 2.0 and so lands on the first case's name. Stretching a stretched symbol adds to
    // its totals, 2 + 1 = 3. On a symbol turned by 90 the x stretch adds to the unturned y total,
    // 4 + 1 = 5, and the box comes out turned: 10 + 5 = 15 wide, 10 + 2 = 12 high.
    const stretch_case cases[] = {
        {"plain", "x", 2 * MIL, 4 * MIL, "x_vst_2.0_4.0", 12, 14},
        {"rounded to 0.1 mil", "x", 2 * MIL + 400, 4 * MIL, "x_vst_2.0_4.0", 12, 14},
        {"adds to a stretch", "x_vst_2.0_4.0", MIL, 0, "x_vst_3.0_4.0", 13, 14},
        {"turned stretch swaps x and y", "x_vst_2.0_4.0_90", MIL, 0, "x_vst_2.0_5.0_90.0", 15, 12},
    };
    // A 1 mil square under a stretched and turned name; the 15 by 12 mil result shows the new
    // symbol is built from x, not from this content.
    square_symbol(job, "x_vst_2.0_4.0_90", MIL);
    for (const stretch_case &c : cases) {
        SCOPED_TRACE(c.id);
        int from = symbol_named(job, c.base);
        ASSERT_NE(from, NULL_DID);
        ASSERT_EQ(dml__fsym_stretch(DML_F_SYM_SPECIAL, from, pcb, c.dx, c.dy, &t, &s), E_OK);
        ASSERT_EQ(t, DML_F_SYM_SPECIAL);
        ASSERT_TRUE(IS_FSYM(s));
        EXPECT_STREQ(dml_table[s].name, c.name);
        // Stretched symbols are permanent, unlike resized ones.
        EXPECT_EQ(dml_table[ENT_PARENT(s)].temporary, 0);
        int w = 0, h = 0;
        box_size(s, &w, &h);
        EXPECT_NEAR(w, c.w * MIL, 2);
        EXPECT_NEAR(h, c.h * MIL, 2);
    }

    slots = dml_test_used_slots();
    // -10 mil on a 10 mil width leaves nothing, so the call fails and no symbol or slot remains.
    EXPECT_EQ(dml__fsym_stretch(DML_F_SYM_SPECIAL, x, pcb, -10 * MIL, 0, &t, &s), DML_FSYM_STATUS_STRETCH);
    EXPECT_EQ(symbol_named(job, "x_vst_-10.0_0.0"), NULL_DID);
    EXPECT_EQ(dml_test_used_slots(), slots) << "an illegal stretch leaves nothing behind";
}

TEST_F(DmlFsymDerive, library_contour_stretch)
{
    int h = 5 * MIL;
    mat_point_struc pts[4] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
    dml_f_struc f;
    ASSERT_EQ(dml__f_surface_from_cont(&f, pts, 4), E_OK);
    mat_cont_struc *cont = F_SURFACE_CONT(&f);
    int s = -9;
    // Amounts that round below 0.1 mil are refused here, whereas dml__fsym_stretch returns its
    // input for them.
    EXPECT_EQ(dml__fsym_stretch_cont(cont, "donut_r20x10", 400, -400, pcb, &s), DML_FSYM_STATUS_STRETCH)
        << "a stretch of at most 1 unit after rounding";
    // The result is named from the library name plus the stretch totals; the repeat call finds it
    // by that name.
    ASSERT_EQ(dml__fsym_stretch_cont(cont, "donut_r20x10", MIL, 0, pcb, &s), E_OK);
    EXPECT_STREQ(dml_table[s].name, "donut_r20x10_vst_1.0_0.0");
    int again = -9;
    ASSERT_EQ(dml__fsym_stretch_cont(cont, "donut_r20x10", MIL, 0, pcb, &again), E_OK);
    EXPECT_EQ(again, s);
    EXPECT_EQ(dml__fsym_stretch_cont(cont, "donut_r20x10", -10 * MIL, 0, pcb, &s), DML_FSYM_STATUS_STRETCH);
    mat__cont_free(cont);
}

TEST_F(DmlFsymDerive, save_preparation)
{
    int x = square_symbol(job, "x", 10 * MIL);
    // d is set up as a resize leaves its result: x grown by 3 mil, turned by 30, dependent and
    // temporary.
    int d = square_symbol(job, "x..inc..3_30", 13 * MIL);
    int dsym = ENT_PARENT(d);
    ASSERT_EQ(dml__data_dependent_set_orig(dsym, x, DML_F_SYM_SPECIAL), E_OK);
    ASSERT_EQ(dml__data_dependent_set_offset(dsym, 3 * MIL), E_OK);
    ASSERT_EQ(dml__data_dependent_set_rotation(dsym, 30), E_OK);
    ASSERT_EQ(dml__data_set_temporary(dsym, 1), E_OK);
    int lyr = -9, spc = -9;
    // A temporary dependent symbol is made ordinary in place: the output layer is d itself, spc
    // stays NULL_DID because nothing new is made, and the .. separators become _, so x..inc..3_30
    // turns into x_inc_3_30 in both name and db_name.
    ASSERT_EQ(dml__fsym_save_prepare(dsym, &lyr, &spc, 1), E_OK);
    EXPECT_EQ(lyr, d);
    EXPECT_EQ(spc, NULL_DID);
    EXPECT_STREQ(dml_table[dsym].name, "x_inc_3_30");
    EXPECT_STREQ(dml_table[dsym].db_name, "x_inc_3_30");
    int found = NULL_DID;
    ASSERT_EQ(dml__fsym_sym_lyr(dsym, &found), E_OK);
    EXPECT_EQ(found, d) << "the layer is still found by the symbol's name";
    bool dep = true;
    ASSERT_EQ(dml__data_is_dependent(dsym, &dep), E_OK);
    EXPECT_FALSE(dep);
    EXPECT_EQ(dml_table[dsym].temporary, 0) << "saved as an ordinary special symbol";

    // An ordinary special symbol needs no change.
    ASSERT_EQ(dml__fsym_save_prepare(ENT_PARENT(x), &lyr, &spc, 1), E_OK);
    EXPECT_EQ(lyr, NULL_DID) << "an ordinary symbol needs nothing";

    sym_struc rec;
    ASSERT_EQ(dml__fsymlib_name_to_struc("donut_o20x10x2", 0, &rec), E_OK);
    int std_lyr = NULL_DID;
    // A standard library symbol with a pad added gets a copy named with _spc: an ordinary special
    // symbol, neither standard nor temporary, holding the pad, with spc returning that symbol.
    ASSERT_EQ(dml__fsym_create_standard(job, &rec, 0, &std_lyr), E_OK);
    ASSERT_EQ(add_pad(std_lyr, DML_F_SYM_ROUND, MIL), E_OK);
    ASSERT_EQ(dml__fsym_save_prepare(ENT_PARENT(std_lyr), &lyr, &spc, 1), E_OK);
    ASSERT_TRUE(IS_FSYM(lyr));
    EXPECT_STREQ(dml_table[lyr].name, "donut_o20x10x2_spc");
    EXPECT_EQ(spc, ENT_PARENT(lyr));
    EXPECT_EQ(dml_table[spc].ptr.stp->standard_fsym, 0);
    EXPECT_EQ(dml_table[spc].temporary, 0);
    EXPECT_EQ(feature_types(lyr), "p") << "the copy holds the standard symbol's features";
    int lyr2 = -9, spc2 = -9, slots = dml_test_used_slots();
    // Preparing again finds the copy, so lyr is the same layer, spc is NULL_DID because nothing
    // was made, and no slot is used.
    ASSERT_EQ(dml__fsym_save_prepare(ENT_PARENT(std_lyr), &lyr2, &spc2, 1), E_OK);
    EXPECT_EQ(lyr2, lyr) << "the copy is made once";
    EXPECT_EQ(spc2, NULL_DID);
    EXPECT_EQ(dml_test_used_slots(), slots);

    ASSERT_EQ(dml__fsymlib_name_to_struc("rect10x20", 0, &rec), E_OK);
    ASSERT_EQ(dml__fsym_create_standard(job, &rec, 0, &std_lyr), E_OK);
    ASSERT_EQ(dml__fsym_save_prepare(ENT_PARENT(std_lyr), &lyr, &spc, 1), E_OK);
    EXPECT_EQ(lyr, NULL_DID) << "a family the job format names needs no copy";
}

TEST_F(DmlFsymDerive, bases_and_checks)
{
    int x = square_symbol(job, "x", 10 * MIL);
    int turned = square_symbol(job, "y_90m", 10 * MIL);
    struct base_case {
        const char *id;
        int sym, has_base;
        double rotation;
        int mirror;
        const char *base;
    };
    // A name without a derived suffix is its own base with no turn or mirror; y_90m reads as y
    // turned by 90 and mirrored, and its base y is made by undoing both.
    const base_case cases[] = {
        {"no suffix", x, 0, 0, 0, "x"},
        {"base made by turning back", turned, 1, 90, 1, "y"},
    };
    for (const base_case &c : cases) {
        SCOPED_TRACE(c.id);
        int has = -1, mirror = -1, t = -1, s = -1;
        double rot = -1;
        ASSERT_EQ(dml__fsym_rot_base(DML_F_SYM_SPECIAL, c.sym, &has, &rot, &mirror, &t, &s), E_OK);
        EXPECT_EQ(has, c.has_base);
        EXPECT_DOUBLE_EQ(rot, c.rotation);
        EXPECT_EQ(mirror, c.mirror);
        EXPECT_EQ(t, DML_F_SYM_SPECIAL);
        ASSERT_TRUE(IS_FSYM(s));
        EXPECT_STREQ(dml_table[s].name, c.base);
    }
    int y = symbol_named(job, "y");
    EXPECT_EQ(feature_types(y), "p") << "a quarter turn back needs no outline";
    int has = -1, mirror = -1, t = -1, s = -1;
    double rot = -1;
    // The second call finds y by its name instead of making it again.
    ASSERT_EQ(dml__fsym_rot_base(DML_F_SYM_SPECIAL, turned, &has, &rot, &mirror, &t, &s), E_OK);
    EXPECT_EQ(s, y) << "an existing base is taken";

    int named = square_symbol(job, "rect10x20_90", 10 * MIL);
    // The angle is read from the name's _90 suffix; a name without a suffix reads 0.
    ASSERT_EQ(dml__fsym_rotation(named, DML_F_SYM_SPECIAL, &rot), E_OK);
    EXPECT_DOUBLE_EQ(rot, 90);
    ASSERT_EQ(dml__fsym_rotation(x, DML_F_SYM_SPECIAL, &rot), E_OK);
    EXPECT_DOUBLE_EQ(rot, 0);

    int inc = -9;
    ASSERT_EQ(dml__fsym_inc_get(pcb, "x..inc..4", 0, &inc), E_OK);
    EXPECT_STREQ(dml_table[inc].name, "x..inc..4");
    int again = -9;
    // With the last flag set the offset is metric: 101.6 micrometres over 25.4 per mil is 4 mil,
    // so it names the same x..inc..4 symbol.
    ASSERT_EQ(dml__fsym_inc_get(pcb, "x..inc..101.6", 1, &again), E_OK);
    EXPECT_EQ(again, inc) << "a metric offset is named in mils";
    // The extended error text is cleared first so the check below sees only this call's message.
    gen__err_ext_reset();
    EXPECT_EQ(dml__fsym_inc_get(pcb, "nothing..inc..2", 0, &inc), DML_FSYM_STATUS_NO_SYM);
    EXPECT_STREQ(gen__err_ext_get(DML_FSYM_STATUS_NO_SYM), "Base Symbol : nothing");

    int grown = -9;
    ASSERT_EQ(dml__fsym_resize(DML_F_SYM_SPECIAL, x, pcb, 2 * MIL, &grown), E_OK);
    int slots = dml_test_used_slots();
    struct check_case {
        const char *id;
        int offset;
        double rotation;
        int equal;
    };
    // Each check compares grown with x rebuilt from the given offset and turn; only the 2 mil and
    // 0 degrees it was made with match.
    const check_case checks[] = {
        {"as made", 2 * MIL, 0, 1},
        {"other offset", 5 * MIL, 0, 0},
        {"turned off the quarters", 2 * MIL, 30, 0},
    };
    for (const check_case &c : checks) {
        SCOPED_TRACE(c.id);
        int equal = -1;
        ASSERT_EQ(dml__fsym_dependent_check(pcb, grown, DML_F_SYM_SPECIAL, x, c.offset, c.rotation, &equal), E_OK);
        EXPECT_EQ(equal, c.equal);
        EXPECT_EQ(dml_test_used_slots(), slots) << "the work symbols are gone";
    }
}

TEST_F(DmlFsymDerive, standard_symbols_stay_standard)
{
    // Parses a library name into a record and turns the record into a symbol in job, returning the
    // symbol.
    auto std_symbol = [&](const char *name) {
        sym_struc rec;
        EXPECT_EQ(dml__fsymlib_name_to_struc(name, 0, &rec), E_OK) << name;
        int t = -1, s = -1;
        EXPECT_EQ(dml__fsymlib_struc_to_sym(job, &rec, &t, &s), E_OK) << name;
        return s;
    };
    int rr = std_symbol("rect20x10xr2x2");
    struct std_rot_case {
        const char *id;
        int sym_type, sym;
        double angle;
        int mirror;
        const char *name; /* nullptr: the reference is a square of 10 mils */
        int standard;
    };
    // A quarter turn of rect20x10xr2x2 swaps width and height into rect10x20xr2x1, and a mirror
    // alone gives rect20x10xr2x1, both still standard; 45 degrees cannot stay standard and gets
    // the v-+_ derived name; a square turned by 90 comes back as the same square type and size.
    const std_rot_case cases[] = {
        {"corner 2 turned by 90", DML_F_SYM_SPECIAL, rr, 90, 0, "rect10x20xr2x1", 1},
        {"corner 2 mirrored", DML_F_SYM_SPECIAL, rr, 0, 1, "rect20x10xr2x1", 1},
        {"off the quarter turns", DML_F_SYM_SPECIAL, rr, 45, 0, "v-+_rect20x10xr2x2_45", 0},
        {"square by 90", DML_F_SYM_SQUARE, 10 * MIL, 90, 0, nullptr, 1},
    };
    for (const std_rot_case &c : cases) {
        SCOPED_TRACE(c.id);
        int t = -1, s = -1;
        ASSERT_EQ(dml__fsym_rotate_std(c.sym_type, c.sym, c.angle, c.mirror, pcb, &t, &s), E_OK);
        if (!c.name) {
            EXPECT_EQ(t, DML_F_SYM_SQUARE);
            EXPECT_EQ(s, 10 * MIL);
            continue;
        }
        ASSERT_EQ(t, DML_F_SYM_SPECIAL);
        EXPECT_STREQ(dml_table[s].name, c.name);
        int is_std = -1;
        ASSERT_EQ(dml__fsym_is_standard(t, s, &is_std), E_OK);
        EXPECT_EQ(is_std, c.standard);
    }
    int x = square_symbol(job, "x", 10 * MIL);
    int t = -1, s = -1;
    // x is not a standard symbol, so the call is refused and stderr names the failed (is_standard)
    // condition.
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__fsym_rotate_std(DML_F_SYM_SPECIAL, x, 90, 0, pcb, &t, &s), DML_FSYM_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(is_standard)"), std::string::npos) << err;

    int rect = std_symbol("rect10x20");
    int r = -1;
    // Each dimension grows by 2 mil: 10 by 20 becomes 12 by 22.
    ASSERT_EQ(dml__fsym_resize(DML_F_SYM_SPECIAL, rect, pcb, 2 * MIL, &r), E_OK);
    EXPECT_STREQ(dml_table[r].name, "rect12x22") << "a standard symbol resizes as a record";
    // A 30 degree turn of rect10x20 under its derived name, linked to rect as dependent; resizing
    // it resizes the record to rect12x22 and then turns that again.
    int turned = square_symbol(job, "v-+_rect10x20_30", 10 * MIL);
    ASSERT_EQ(dml__data_dependent_set_orig(ENT_PARENT(turned), rect, DML_F_SYM_SPECIAL), E_OK);
    ASSERT_EQ(dml__data_dependent_set_rotation(ENT_PARENT(turned), 30), E_OK);
    ASSERT_EQ(dml__fsym_resize(DML_F_SYM_SPECIAL, turned, pcb, 2 * MIL, &r), E_OK);
    ASSERT_TRUE(IS_FSYM(r));
    EXPECT_STREQ(dml_table[r].name, "v-+_rect12x22_30");
    bool dep = false;
    int orig = NULL_DID, orig_type = -1;
    double rot = 0;
    ASSERT_EQ(dml__data_dependent_orig(ENT_PARENT(r), &dep, &orig, &orig_type), E_OK);
    ASSERT_EQ(dml__data_dependent_rotation(ENT_PARENT(r), &rot), E_OK);
    EXPECT_TRUE(dep);
    EXPECT_STREQ(dml_table[orig].name, "rect12x22") << "the original is the resized, unturned symbol";
    EXPECT_DOUBLE_EQ(rot, 30);
    EXPECT_EQ(dml_table[ENT_PARENT(r)].temporary, 1);
    // 10 mil less 12 mil is below zero, so resizing the record fails.
    EXPECT_EQ(dml__fsym_resize(DML_F_SYM_SPECIAL, rect, pcb, -12 * MIL, &r), DML_FSYM_STATUS_STRETCH);

    int stretched = square_symbol(job, "rect10x20_vst_2.0_4.0", 10 * MIL);
    // The name carries a 2 by 4 mil stretch of rect10x20; adding 1 mil in x gives 10 + 2 + 1 = 13
    // by 20 + 4 = 24, a standard record again.
    ASSERT_EQ(dml__fsym_stretch(DML_F_SYM_SPECIAL, stretched, pcb, MIL, 0, &t, &s), E_OK);
    ASSERT_EQ(t, DML_F_SYM_SPECIAL);
    EXPECT_STREQ(dml_table[s].name, "rect13x24") << "a stretched standard name stretches its record";
    // Taking the whole stretch back, -2 and -4 mil, returns rect itself.
    ASSERT_EQ(dml__fsym_stretch(DML_F_SYM_SPECIAL, stretched, pcb, -2 * MIL, -4 * MIL, &t, &s), E_OK);
    EXPECT_EQ(s, rect) << "stretched back to its base";
}
