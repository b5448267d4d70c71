/* dml_fsym_ref_shapes_test.cpp
 *     What symbols draw: size names, shapes of a reference, symbol
 *     comparison, a feature against a special pad, the first matching symbol
 *     of a job and the kept outline of a standard symbol. */
#include "dml_f_fixture.h"
#include "dml_test_util.h"

#include <cstring>
#include <string>

namespace {

/* A surface of one square island, half side h, centred at (x, y). */
dml_f_struc square_surface(int x, int y, int h)
{
    // The feature is zeroed first, so every field not set below is zero. The square's contour is
    // built straight into the surface, and the tests free these surfaces later with
    // dml__f_arr_free.
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
    f.ind = -1;
    // The square is given by its centre and half side. For example, h = 50800 gives an island
    // 101600 units across.
    mat_square_struc sq = {{x, y}, h};
    EXPECT_EQ(mat__cont_square_to_cont(&sq, &f.f.surface.cont), E_OK);
    return f;
}

} // namespace

// Fixture over DmlF that adds one helper, make_sym, for making empty special symbols in the
// fixture's job.
class DmlFsymShapes : public DmlF
{
protected:
    /* A new symbol of the job; its layer. */
    int make_sym(const char *name)
    {
        // If the create fails, NULL_DID is returned; the EXPECT records the failure but lets the
        // test go on.
        int lyrid = NULL_DID;
        EXPECT_EQ(dml__fsym_create(job, name, &lyrid, 1), E_OK);
        return lyrid;
    }
};

// The expected names show 10160 units per mil and 400 units per micron. For example, 101600 in
// mils is 10 mils, giving "r10.00000" with five decimals. 10161 is 1.0000984 mils, which rounds to
// "s1.00010". 4002 in microns is 10.005, giving "r10.005" with three decimals.
TEST(dml_fsym_ref, size_names)
{
    struct name_case {
        const char *id;
        int units, sym_type, size;
        const char *name;
    };
    const name_case cases[] = {
        {"round in mils", 0, DML_F_SYM_ROUND, 101600, "r10.00000"},
        {"square in mils", 0, DML_F_SYM_SQUARE, 10161, "s1.00010"},
        {"round in microns", 1, DML_F_SYM_ROUND, 4002, "r10.005"},
    };
    for (const name_case &c : cases) {
        SCOPED_TRACE(c.id);
        char name[LEN_NAME + 1] = "";
        ASSERT_EQ(dml__fsym_size_name(name, c.units, c.sym_type, c.size), E_OK);
        EXPECT_STREQ(name, c.name);
    }
    char name[LEN_NAME + 1];
    // A special symbol has no size to name, so the call is refused with DML_FSYM_STATUS_ARG.
    EXPECT_EQ(quiet([&] { return dml__fsym_size_name(name, 0, DML_F_SYM_SPECIAL, 5); }), DML_FSYM_STATUS_ARG);
}

TEST_F(DmlFsymShapes, shapes_of_references)
{
    mat_shape_struc *shapes = nullptr;
    int num = -1;
    // A round reference of size 5 becomes one circle of radius 5 / 2 = 2.
    ASSERT_EQ(dml__fsym_to_shapes(DML_F_SYM_ROUND, 5, &shapes, &num), E_OK);
    ASSERT_EQ(num, 1);
    EXPECT_EQ(shapes[0].type, MAT_SHAPE_CIRCLE);
    EXPECT_EQ(shapes[0].s.circle.r, 2) << "radius by integer division";
    GEN_FREE(shapes);
    ASSERT_EQ(dml__fsym_to_shapes(DML_F_SYM_SQUARE, 20, &shapes, &num), E_OK);
    ASSERT_EQ(num, 1);
    EXPECT_EQ(shapes[0].type, MAT_SHAPE_SQUARE);
    GEN_FREE(shapes);

    // The out values are preset to junk, so the test can see that a failed call resets them to
    // nullptr and 0.
    shapes = reinterpret_cast<mat_shape_struc *>(8);
    num = 7;
    EXPECT_EQ(quiet([&] { return dml__fsym_to_shapes(DML_F_SYM_ROUND, -1, &shapes, &num); }),
              DML_FSYM_STATUS_SIZE);
    EXPECT_EQ(shapes, nullptr);
    EXPECT_EQ(num, 0);

    // An empty special symbol succeeds with no shapes and no array.
    int empty = make_sym("empty");
    ASSERT_EQ(dml__fsym_to_shapes(DML_F_SYM_SPECIAL, empty, &shapes, &num), E_OK);
    EXPECT_EQ(num, 0) << "a symbol without features draws nothing";
    EXPECT_EQ(shapes, nullptr);

    // Two live features and one deleted pad. The shapes come out in feature order. The pad at x
    // 1000 with size 101600 becomes a circle of radius 50800.
    int two = make_sym("two");
    add_raw(two, dml_test_pad(1000, 0, 101600));
    add_raw(two, square_surface(0, 0, 50800));
    dml_f_struc gone = dml_test_pad(0, 0, 10);
    int gone_ind = add_raw(two, gone);
    F_SET_DELETE(slot(two, gone_ind), 1);
    ASSERT_EQ(dml__fsym_to_shapes(DML_F_SYM_SPECIAL, two, &shapes, &num), E_OK);
    ASSERT_EQ(num, 2) << "deleted features draw nothing";
    EXPECT_EQ(shapes[0].type, MAT_SHAPE_CIRCLE);
    EXPECT_EQ(shapes[0].s.circle.pc.x, 1000);
    EXPECT_EQ(shapes[0].s.circle.r, 50800);
    ASSERT_EQ(shapes[1].type, MAT_SHAPE_CONT);
    // The returned contour is a separate allocation from the symbol's surface. It is freed with
    // mat__cont_free before the shape array itself.
    EXPECT_NE(shapes[1].s.cont, F_SURFACE_CONT(slot(two, 1))) << "the caller owns its own contour";
    mat__cont_free(shapes[1].s.cont);
    GEN_FREE(shapes);

    // The nested symbol's second feature is a special pad naming another symbol. It gives no
    // shape, so the call fails even though the first pad converts, and the out values are reset.
    int nested = make_sym("nested");
    add_raw(nested, dml_test_pad(0, 0, 101600));
    add_raw(nested, dml_test_pad(0, 0, two, DML_F_SYM_SPECIAL));
    shapes = reinterpret_cast<mat_shape_struc *>(8);
    EXPECT_NE(quiet([&] { return dml__fsym_to_shapes(DML_F_SYM_SPECIAL, nested, &shapes, &num); }), E_OK)
        << "a feature without a shape fails the whole call";
    EXPECT_EQ(shapes, nullptr);
    EXPECT_EQ(num, 0);
}

// Symbols a and b hold the same pad and line. Symbol c holds them moved 5000 along x. The optional
// transforms are applied to s1 and s2 before the features are compared.
TEST_F(DmlFsymShapes, comparing_symbols)
{
    int a = make_sym("a"), b = make_sym("b"), c = make_sym("c");
    add_raw(a, dml_test_pad(0, 0, 101600));
    add_raw(a, dml_test_line(0, 0, 10000, 0, 20320));
    add_raw(b, dml_test_pad(0, 0, 101600));
    add_raw(b, dml_test_line(0, 0, 10000, 0, 20320));
    add_raw(c, dml_test_pad(5000, 0, 101600));
    add_raw(c, dml_test_line(5000, 0, 15000, 0, 20320));

    mat_trans_struc move;
    std::memset(&move, 0, sizeof(move));
    move.offset = {5000, 0};
    struct eq_case {
        const char *id;
        int s1, s2;
        const mat_trans_struc *t1, *t2;
        int equal;
    };
    // "Placed onto each other" moves a by 5000 onto c. "Both placed" moves b and c by the same
    // amount, so they stay apart. sym_lyr is the fixture's own symbol, compared against the full
    // symbol a.
    const eq_case cases[] = {
        {"same features", a, b, nullptr, nullptr, 1},
        {"moved", a, c, nullptr, nullptr, 0},
        {"placed onto each other", a, c, &move, nullptr, 1},
        {"both placed", b, c, &move, &move, 0},
        {"empty against full", sym_lyr, a, nullptr, nullptr, 0},
    };
    for (const eq_case &k : cases) {
        SCOPED_TRACE(k.id);
        int eq = -1;
        ASSERT_EQ(dml__fsym_equal_trans(k.s1, k.s2, k.t1, k.t2, &eq), E_OK);
        EXPECT_EQ(eq, k.equal);
        // dml__fsym_equal takes no transforms, so it is checked only on the untransformed cases.
        if (!k.t1 && !k.t2) {
            ASSERT_EQ(dml__fsym_equal(k.s1, k.s2, &eq), E_OK);
            EXPECT_EQ(eq, k.equal);
        }
    }
    // After this, b's live features are the line and then the pad, the reverse of a's order. The
    // unequal result shows that order matters while the deleted slot is skipped.
    F_SET_DELETE(slot(b, 0), 1);
    add_raw(b, dml_test_pad(0, 0, 101600));
    int eq = -1;
    ASSERT_EQ(dml__fsym_equal(a, b, &eq), E_OK);
    EXPECT_EQ(eq, 0) << "order counts, deleted slots do not";
    EXPECT_EQ(quiet([&] { return dml__fsym_equal(a, top, &eq); }), DML_FSYM_STATUS_ARG) << "a step layer";
}

// The special pad refers to "sq20", a square surface of half side h. Each case compares one
// feature, optionally transformed, with that pad within a tolerance tol. 10160 is one mil.
TEST_F(DmlFsymShapes, feature_against_special_pad)
{
    const int h = 101600;
    int sq = make_sym("sq20");
    add_raw(sq, square_surface(0, 0, h));
    int other = make_sym("other");
    add_raw(other, square_surface(0, 0, h / 2));
    dml_f_struc pad = dml_test_pad(0, 0, sq, DML_F_SYM_SPECIAL);

    dml_f_struc surface = square_surface(0, 0, h);
    dml_f_struc nudged = square_surface(5000, 0, h);
    dml_f_struc far = square_surface(30000, 0, h);
    dml_f_struc square_pad = dml_test_pad(0, 0, 2 * h, DML_F_SYM_SQUARE);
    dml_f_struc same_pad = dml_test_pad(0, 0, sq, DML_F_SYM_SPECIAL);
    mat_trans_struc back;
    std::memset(&back, 0, sizeof(back));
    back.offset = {-30000, 0};
    struct f_case {
        const char *id;
        const dml_f_struc *f;
        const mat_trans_struc *trans;
        int tol, equal;
    };
    // nudged is 5000 off, inside 10160, so it matches. far is 30000 off, so it does not match
    // within 10160. With back it is moved onto the pad and matches even at tolerance 0. A square
    // pad of size 2h has the same outline as a surface of half side h.
    const f_case cases[] = {
        {"same surface", &surface, nullptr, 0, 1},
        {"within a mil", &nudged, nullptr, 10160, 1},
        {"beyond the tolerance", &far, nullptr, 10160, 0},
        {"placed back", &far, &back, 0, 1},
        {"square pad", &square_pad, nullptr, 10160, 1},
        {"special pad", &same_pad, nullptr, 0, 1},
    };
    for (const f_case &c : cases) {
        SCOPED_TRACE(c.id);
        int eq = -1;
        ASSERT_EQ(dml__fsym_f_equal(c.f, c.trans, &pad, c.tol, &eq), E_OK);
        EXPECT_EQ(eq, c.equal);
    }
    int eq = -1;
    dml_f_struc round_pad = dml_test_pad(0, 0, 2 * h);
    EXPECT_EQ(quiet([&] { return dml__fsym_f_equal(&round_pad, nullptr, &pad, 10160, &eq); }), DML_FSYM_STATUS_ARG)
        << "a round pad has no outline here";

    // name and found are preset, so the test can see that both are overwritten. With a null prefix
    // every symbol is tried, and "sq20" matches the square pad.
    char name[LEN_NAME + 1] = "x";
    int found = -5;
    ASSERT_EQ(dml__fsym_find_match(pcb, &square_pad, nullptr, nullptr, 10160, name, &found), E_OK);
    EXPECT_STREQ(name, "sq20");
    EXPECT_EQ(found, sq);
    // With prefix "oth", only "other" is tried. Its square is half as large, so there is no match:
    // the name is emptied and found is NULL_DID.
    ASSERT_EQ(dml__fsym_find_match(pcb, &square_pad, nullptr, "oth", 10160, name, &found), E_OK);
    EXPECT_STREQ(name, "") << "only names that start with the prefix";
    EXPECT_EQ(found, NULL_DID);
    dml_f_struc small = square_surface(0, 0, h / 2);
    // The half-size surface matches "other" exactly at tolerance 0.
    ASSERT_EQ(dml__fsym_find_match(pcb, &small, nullptr, "", 0, name, &found), E_OK);
    EXPECT_STREQ(name, "other");
    EXPECT_EQ(found, other);

    // Only the surfaces built locally by square_surface are freed here; the pads need no freeing.
    dml__f_arr_free(&surface, 1);
    dml__f_arr_free(&nudged, 1);
    dml__f_arr_free(&far, 1);
    dml__f_arr_free(&small, 1);
}

// A standard symbol keeps an outline only after one is set with dml__f_lyr_set_f_cont.
// dml__fsym_std_cont hands back a copy of that outline, which the caller frees.
TEST_F(DmlFsymShapes, kept_outline_of_a_standard_symbol)
{
    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    ASSERT_EQ(dml__fsymlib_name_to_struc("rect20x30", 0, &s), E_OK);
    int std_lyr = NULL_DID;
    ASSERT_EQ(dml__fsym_create_standard(job, &s, 0, &std_lyr), E_OK);
    // cont is preset to junk, so the null result shows the call writes nullptr when no outline is
    // kept.
    mat_cont_struc *cont = reinterpret_cast<mat_cont_struc *>(8);
    ASSERT_EQ(dml__fsym_std_cont(DML_F_SYM_SPECIAL, std_lyr, &cont), E_OK);
    EXPECT_EQ(cont, nullptr) << "no outline kept yet";

    dml_f_struc outline = square_surface(0, 0, 1000);
    ASSERT_EQ(dml__f_lyr_set_f_cont(std_lyr, &outline), E_OK);
    ASSERT_EQ(dml__fsym_std_cont(DML_F_SYM_SPECIAL, std_lyr, &cont), E_OK);
    ASSERT_NE(cont, nullptr);
    char eq = 0;
    ASSERT_EQ(mat__cont_equal(cont, F_SURFACE_CONT(&outline), 0, &eq), E_OK);
    EXPECT_EQ(eq, 1);
    EXPECT_NE(cont, F_SURFACE_CONT((dml_f_struc *)lyr(std_lyr)->f_cont)) << "a copy";
    mat__cont_free(cont);

    // An outline set on an ordinary symbol is not reported, because only standard symbols answer.
    // A round reference is refused with DML_FSYM_STATUS_ARG.
    ASSERT_EQ(dml__f_lyr_set_f_cont(sym_lyr, &outline), E_OK);
    ASSERT_EQ(dml__fsym_std_cont(DML_F_SYM_SPECIAL, sym_lyr, &cont), E_OK);
    EXPECT_EQ(cont, nullptr) << "not a standard symbol";
    EXPECT_EQ(quiet([&] { return dml__fsym_std_cont(DML_F_SYM_ROUND, 10, &cont); }), DML_FSYM_STATUS_ARG);
    dml__f_arr_free(&outline, 1);
}
