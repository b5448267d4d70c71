/* Symbol layer flags: negative features (nested symbols entered, standard
 * symbols never walked), nesting, weight, and the output attributes kept in
 * the records of a symbol and its layer. */
#include "dml_f_fixture.h"

// Adds a second special symbol, sym2, with its layer, next to sym1 and its layer sym_lyr from
// DmlF, so that nesting can be built between them.
class DmlFsymFlags : public DmlF
{
protected:
    // Both ids stay NULL_DID until SetUp creates them; the layer is a child of the symbol, and
    // both are named sym2.
    int sym2 = NULL_DID, sym2_lyr = NULL_DID;

    void SetUp() override
    {
        DmlF::SetUp();
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "sym2", job, 0, &sym2), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "sym2", sym2, 0, &sym2_lyr), E_OK);
        dml_table[sym_lyr].is_read = dml_table[sym2_lyr].is_read = 1; /* nothing on disk */
    }

    // Sets the polarity on f (nonzero for negative), adds it raw to layer id and returns its
    // index, or -1 when the add fails.
    int add(int id, dml_f_struc f, int negative = 0)
    {
        F_SET_POLARITY(&f, negative);
        int ind = -1;
        EXPECT_EQ(dml__f_add_raw(id, &f, &ind), E_OK);
        return ind;
    }
    // Recomputes the layer's negative flag and then reads it back, so each check sees the features
    // added since the last call; -1 means the read never wrote a flag.
    int neg(int id)
    {
        int flag = -1;
        EXPECT_EQ(dml__fsym_neg_update(id), E_OK);
        EXPECT_EQ(dml__fsym_neg_exists(id, &flag), E_OK);
        return flag;
    }
};

TEST_F(DmlFsymFlags, negative_features)
{
    // A positive pad alone sets no flag.
    add(sym2_lyr, dml_test_pad(0, 0, 1000));
    EXPECT_EQ(neg(sym2_lyr), 0);
    EXPECT_EQ(neg(sym_lyr), 0) << "empty layer";

    /* sym1 holds sym2 positive, and sym2 gets its only negative feature */
    add(sym_lyr, dml_test_pad(5000, 0, sym2_lyr, DML_F_SYM_SPECIAL));
    // The negative line goes into sym2 after sym1 already references sym2; sym1's update still
    // finds it by entering the nested symbol.
    add(sym2_lyr, dml_test_line(0, 0, 1000, 0, 200), 1);
    EXPECT_EQ(neg(sym_lyr), 1) << "negative inside the nested symbol";
    EXPECT_EQ(neg(sym2_lyr), 1);

    /* the job-wide update reaches every symbol */
    F_SET_DELETE(slot(sym2_lyr, 1), 1);
    ASSERT_EQ(dml__fsym_job_neg_update(pcb), E_OK);
    int flag = -1;
    ASSERT_EQ(dml__fsym_neg_exists(sym_lyr, &flag), E_OK);
    EXPECT_EQ(flag, 0);

    /* a standard symbol has none, whatever its layer holds */
    int kind = -1, oval = NULL_DID;
    // With memory_only 1 the name is built into a symbol in memory, and oval receives its layer
    // id; the negative pad is added to that layer.
    ASSERT_EQ(dml__fsym_get_by_name(pcb, "oval20x40", 0, 1, &kind, &oval), E_OK);
    add(oval, dml_test_pad(0, 0, 1000), 1);
    EXPECT_EQ(neg(oval), 0);

    // Both calls take a layer id; a symbol id or a null output is an argument error.
    EXPECT_EQ(dml__fsym_neg_update(sym1), DML_FSYM_STATUS_ARG) << "a symbol, not its layer";
    EXPECT_EQ(dml__fsym_neg_exists(sym_lyr, nullptr), DML_FSYM_STATUS_ARG);
}

TEST_F(DmlFsymFlags, nesting_and_weight)
{
    int nest = -1, complex = -1;
    // nest_get reads the value stored by the last nest_update, so every read below follows an
    // update; is_complex reflects added features without any update call.
    ASSERT_EQ(dml__fsym_nest_update(sym_lyr), E_OK);
    ASSERT_EQ(dml__fsym_nest_get(sym_lyr, &nest), E_OK);
    ASSERT_EQ(dml__fsym_is_complex(sym_lyr, &complex), E_OK);
    EXPECT_EQ(nest, 0) << "an empty layer nests nothing";
    EXPECT_EQ(complex, 0) << "and weighs nothing";

    // At 4 each, 25 plain pads weigh 100, which is not yet complex; adding one pad of a special
    // symbol makes the layer complex.
    for (int i = 0; i < 25; i++)
        add(sym_lyr, dml_test_pad(i * 1000, 0, 500));
    ASSERT_EQ(dml__fsym_is_complex(sym_lyr, &complex), E_OK);
    EXPECT_EQ(complex, 0) << "25 pads weigh 100";
    int special = add(sym_lyr, dml_test_pad(0, 0, sym2_lyr, DML_F_SYM_SPECIAL));
    ASSERT_EQ(dml__fsym_is_complex(sym_lyr, &complex), E_OK);
    EXPECT_EQ(complex, 1);
    ASSERT_EQ(dml__fsym_nest_update(sym_lyr), E_OK);
    ASSERT_EQ(dml__fsym_nest_get(sym_lyr, &nest), E_OK);
    EXPECT_EQ(nest, 1) << "a pad of a special symbol";
    // Deletion only marks the feature; the next nest update skips it, so nest falls back to 0.
    F_SET_DELETE(slot(sym_lyr, special), 1);
    ASSERT_EQ(dml__fsym_nest_update(sym_lyr), E_OK);
    ASSERT_EQ(dml__fsym_nest_get(sym_lyr, &nest), E_OK);
    EXPECT_EQ(nest, 0) << "deleted features do not count";
    // Like the negative calls, nest_get wants a layer id.
    EXPECT_EQ(dml__fsym_nest_get(sym1, &nest), DML_FSYM_STATUS_ARG);
}

TEST_F(DmlFsymFlags, output_attributes)
{
    // A symbol without a layer, to show that the setters work on the symbol record alone.
    int bare = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "bare", job, 0, &bare), E_OK);
    // Only the boolean member is set; the braces zero the rest.
    dml_atr_val v{};
    v.u.b = 1;
    // Setting out_scale on the symbol writes both the symbol record and its layer record;
    // out_break stays 0 until it is set on its own.
    ASSERT_EQ(dml__fsym_atr_out_scale(sym1, &v), E_OK);
    EXPECT_EQ(dml_table[sym1].ptr.stp->out_scale, 1);
    EXPECT_EQ(lyr(sym_lyr)->out_scale, 1);
    EXPECT_EQ(lyr(sym_lyr)->out_break, 0);
    ASSERT_EQ(dml__fsym_atr_out_break(sym1, &v), E_OK);
    EXPECT_EQ(lyr(sym_lyr)->out_break, 1);
    // Clearing reaches the layer too, so the two records stay in step in both directions.
    v.u.b = 0;
    ASSERT_EQ(dml__fsym_atr_out_scale(sym1, &v), E_OK);
    EXPECT_EQ(lyr(sym_lyr)->out_scale, 0);

    v.u.b = 1;
    ASSERT_EQ(dml__fsym_atr_out_scale(bare, &v), E_OK) << "a symbol without a layer";
    EXPECT_EQ(dml_table[bare].ptr.stp->out_scale, 1);

    // These setters take the symbol id, the reverse of the layer-id calls above; a null value is
    // an argument error.
    EXPECT_EQ(dml__fsym_atr_out_break(sym_lyr, &v), DML_FSYM_STATUS_ARG) << "a layer, not a symbol";
    EXPECT_EQ(dml__fsym_atr_out_break(sym1, nullptr), DML_FSYM_STATUS_ARG);
}
