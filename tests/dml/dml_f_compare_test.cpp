/* Feature and layer comparison: reversed lines and arcs, pads by symbol and
 * orientation, texts, and layers with different deleted slots. */
#include "dml_f_fixture.h"

#include <cmath>
#include <string>

class DmlFCompare : public DmlF
{
protected:
    // Font ids filled in by SetUp; each stays NULL_DID until its creation returns E_OK.
    int fnt1 = NULL_DID, fnt2 = NULL_DID;

    void SetUp() override
    {
        DmlF::SetUp();
        // Creates the two fonts the text cases name: "standard" for the reference text and
        // "simple" for the case that differs only in font.
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "standard", job, 0, &fnt1), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "simple", job, 0, &fnt2), E_OK);
        /* sym1 holds one round pad at its origin */
        add_raw(sym_lyr, dml_test_pad(0, 0, 20000));
    }

    // Builds an arc from a line record, so the symbol fields are those of a 5000 line, then
    // switches the type and direction and overwrites the geometry through the arc member.
    static dml_f_struc arc(int xs, int ys, int xe, int ye, int xc, int yc, int cw)
    {
        dml_f_struc f = dml_test_line(0, 0, 0, 0, 5000);
        F_SET_TYPE(&f, DML_F_TYPE_ARC);
        F_SET_ARC_CW(&f, cw);
        f.f.arc = {xs, ys, xe, ye, xc, yc};
        return f;
    }

    dml_f_struc text(const char *font, const char *str, int xsize, int x = 1000)
    {
        dml_f_struc f;
        // Stderr is captured around text making so its diagnostics stay out of the test log, and
        // the captured text is dropped; the caller frees the returned feature with
        // dml__f_arr_free.
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__f_text_make(job, &f, top, font, x, 2000, xsize, 60960, 1.0f, str, 0, 1, 0, -1, 0), E_OK);
        testing::internal::GetCapturedStderr();
        return f;
    }
};

TEST_F(DmlFCompare, pairs_exact_and_tolerant)
{
    dml_f_struc special0 = dml_test_pad(500, 500, sym_lyr, DML_F_SYM_SPECIAL);
    dml_f_struc special1 = special0;
    F_SET_ORIENT(&special1, 1);
    dml_f_struc round1 = dml_test_pad(500, 500, 3000);
    F_SET_ORIENT(&round1, 2);
    dml_f_struc negative = dml_test_pad(500, 500, 3000);
    F_SET_POLARITY(&negative, DML_F_POL_NEG);
    // In each case, exact is the expected answer of dml__f_equal and tolerant the expected answer
    // of dml__f_compare at tolerance tol. The two "off by 3" lines show the tolerance is
    // inclusive: a match at tol 3, none at tol 2. A reversed line or arc (ends swapped and
    // direction flipped) still matches, while flipping only the direction does not. Orientation
    // counts for special pads only in the exact check; polarity and feature type count in both.
    const struct {
        const char *id;
        dml_f_struc a, b;
        int tol;
        int exact, tolerant;
    } cases[] = {
        {"line and its reverse", dml_test_line(0, 0, 10, 0, 100), dml_test_line(10, 0, 0, 0, 100), 0, 1, 1},
        {"line of another size", dml_test_line(0, 0, 10, 0, 100), dml_test_line(0, 0, 10, 0, 101), 5, 0, 0},
        {"line end off by 3", dml_test_line(0, 0, 10, 0, 100), dml_test_line(0, 0, 13, 0, 100), 3, 0, 1},
        {"line end off by 3, tolerance 2", dml_test_line(0, 0, 10, 0, 100), dml_test_line(0, 0, 13, 0, 100), 2, 0,
         0},
        {"arc and its reverse", arc(100, 0, 0, 100, 0, 0, 0), arc(0, 100, 100, 0, 0, 0, 1), 0, 1, 1},
        {"arc the other way, same ends", arc(100, 0, 0, 100, 0, 0, 0), arc(100, 0, 0, 100, 0, 0, 1), 0, 0, 0},
        {"round pads differing in code", dml_test_pad(500, 500, 3000), round1, 0, 1, 1},
        {"pads differing in polarity", dml_test_pad(500, 500, 3000), negative, 0, 0, 0},
        {"special pads differing in code", special0, special1, 0, 0, 1},
        {"pad and line", dml_test_pad(0, 0, 100), dml_test_line(0, 0, 0, 0, 100), 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // -1 is neither expected answer, so a call that leaves eq untouched fails the check.
        int eq = -1;
        ASSERT_EQ(dml__f_equal(&c.a, &c.b, &eq), E_OK);
        EXPECT_EQ(eq, c.exact);
        ASSERT_EQ(dml__f_compare(&c.a, &c.b, c.tol, &eq), E_OK);
        EXPECT_EQ(eq, c.tolerant);
    }
}

TEST_F(DmlFCompare, texts_ignore_font_but_not_sizes_or_strings)
{
    dml_f_struc a = text("standard", "ABC", 50800);
    // Only the font may differ: a width one unit larger or one changed character breaks the match,
    // while moving x by 5 stays within the tolerance of 10 passed below.
    const struct {
        const char *id;
        const char *font, *str;
        int xsize, x;
        int tolerant;
    } cases[] = {
        {"other font", "simple", "ABC", 50800, 1000, 1},
        {"other size", "standard", "ABC", 50801, 1000, 0},
        {"other string", "standard", "ABD", 50800, 1000, 0},
        {"moved within the tolerance", "standard", "ABC", 50800, 1005, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc b = text(c.font, c.str, c.xsize, c.x);
        int eq = -1;
        ASSERT_EQ(dml__f_compare(&a, &b, 10, &eq), E_OK);
        EXPECT_EQ(eq, c.tolerant);
        // Every text the helper builds is freed right after its comparison.
        dml__f_arr_free(&b, 1);
    }
    dml__f_arr_free(&a, 1);
}

TEST_F(DmlFCompare, layers_with_different_deleted_slots_are_equal)
{
    // top gets three features. fp_lyr gets the same three, with the line drawn the other way,
    // behind an extra pad in slot 0.
    add_raw(top, dml_test_pad(1, 1, 100));
    add_raw(top, dml_test_line(0, 0, 50, 50, 200));
    add_raw(top, dml_test_pad(9, 9, 300));
    add_raw(fp_lyr, dml_test_pad(7, 7, 100));
    add_raw(fp_lyr, dml_test_pad(1, 1, 100));
    add_raw(fp_lyr, dml_test_line(50, 50, 0, 0, 200));
    add_raw(fp_lyr, dml_test_pad(9, 9, 300));
    int eq = -1;
    ASSERT_EQ(dml__f_lyr_compare_trans(top, fp_lyr, nullptr, nullptr, &eq), E_OK);
    EXPECT_EQ(eq, 0) << "counts differ";
    // Marking fp_lyr slot 0 deleted leaves three live features in each layer. The comparisons skip
    // deleted slots, so the layers now match despite their different slot counts.
    ASSERT_EQ(dml__f_delete(fp_lyr, 0, 1, 0, nullptr), E_OK);
    ASSERT_EQ(dml__f_lyr_compare_trans(top, fp_lyr, nullptr, nullptr, &eq), E_OK);
    EXPECT_EQ(eq, 1);
    ASSERT_EQ(dml__f_lyr_equal(top, fp_lyr, &eq), E_OK);
    EXPECT_EQ(eq, 1);
    // Slot 2 of top is the 300 pad. Changing only its D-code separates dml__f_lyr_compare_trans,
    // which ignores it, from dml__f_lyr_equal, which does not.
    F_SET_DCODE(slot(top, 2), 12);
    ASSERT_EQ(dml__f_lyr_compare_trans(top, fp_lyr, nullptr, nullptr, &eq), E_OK);
    EXPECT_EQ(eq, 1) << "D-codes are not compared";
    ASSERT_EQ(dml__f_lyr_equal(top, fp_lyr, &eq), E_OK);
    EXPECT_EQ(eq, 0) << "D-codes are compared";

    /* under a transform that moves the second layer back onto the first */
    mat_trans_struc back = {};
    back.offset = {0, 0};
    // Each live feature of fp_lyr moves 10 in x, which breaks the plain comparison; the offset -10
    // passed as the fourth argument brings them back.
    ASSERT_EQ(dml__f_move(slot(fp_lyr, 1), 10, 0), E_OK);
    ASSERT_EQ(dml__f_move(slot(fp_lyr, 2), 10, 0), E_OK);
    ASSERT_EQ(dml__f_move(slot(fp_lyr, 3), 10, 0), E_OK);
    ASSERT_EQ(dml__f_lyr_compare_trans(top, fp_lyr, nullptr, nullptr, &eq), E_OK);
    EXPECT_EQ(eq, 0);
    back.offset = {-10, 0};
    ASSERT_EQ(dml__f_lyr_compare_trans(top, fp_lyr, nullptr, &back, &eq), E_OK);
    EXPECT_EQ(eq, 1);
}

TEST_F(DmlFCompare, bad_arguments)
{
    int eq = -1;
    testing::internal::CaptureStderr();
    // job is not a layer id, so the layer check refuses it.
    EXPECT_EQ(dml__f_lyr_compare_trans(top, job, nullptr, nullptr, &eq), DML_F_STATUS_NOT_LYR);
    // top holds no features in this test, so index 0 is out of range.
    EXPECT_EQ(dml__f_compare_ind(top, 0, nullptr, top, 0, nullptr, &eq), DML_F_STATUS_IND);
    EXPECT_EQ(dml__f_equal(nullptr, nullptr, &eq), DML_F_STATUS_NOT_LYR);
    testing::internal::GetCapturedStderr();
}
