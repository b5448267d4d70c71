/* Scratch and inverse layers: which layers get an inverse layer, what it
 * holds, and how the pairing is kept and dissolved. */
#include "dml_f_fixture.h"

class DmlInv : public DmlF
{
protected:
    int neg = NULL_DID;

    void SetUp() override
    {
        DmlF::SetUp();
        add_lyr(2, {"neg", DML_LYR_TYPE_SIGNAL, 0, 1});
        neg = lyr_of(pcb, "neg");
        dml_table[neg].is_read = 1;
        dml_table[top].is_read = 1;
    }

    size_t kids_of(int id)
    {
        size_t n = 0;
        for (int i = 0; i < dml_table[id].children->num_ids; i++)
            n += VALID_ID(dml_table[id].children->ids[i]) ? 1 : 0;
        return n;
    }

    int add(int id, dml_f_struc f)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add(id, &f, &ind, nullptr), E_OK);
        return ind;
    }

    int inverse(int id)
    {
        int inv = -5;
        EXPECT_EQ(dml__data_inv_lyr(id, &inv), E_OK);
        return inv;
    }

    int pairing(int id, int *match)
    {
        int stat = -1;
        EXPECT_EQ(dml__data_inv_lyr_get(id, &stat, match), E_OK);
        return stat;
    }
};

TEST_F(DmlInv, WhichLayersGetOne)
{
    struct inv_case {
        const char *id;
        bool negative;
        int num_f; /* of the inverse layer; -1: none is built */
    } cases[] = {
        {"positive layer", false, -1},
        {"empty negative layer, no profile", true, 0},
    };
    for (const inv_case &c : cases) {
        SCOPED_TRACE(c.id);
        size_t kids = kids_of(pcb);
        int inv = inverse(c.negative ? neg : top);
        if (c.num_f < 0) {
            EXPECT_EQ(inv, NULL_DID);
            EXPECT_EQ(kids_of(pcb), kids);
            continue;
        }
        ASSERT_TRUE(IS_LYR(inv));
        EXPECT_EQ(lyr(inv)->num_f, c.num_f);
        int match = 0;
        EXPECT_EQ(pairing(neg, &match), 1);
        EXPECT_EQ(match, inv);
        EXPECT_EQ(pairing(inv, &match), 2);
        EXPECT_EQ(match, neg);
    }
}

/* A line, a selected pad and a deleted pad: the inverse layer starts with a
 * positive surface over the layer's extent, then holds the
 * three slots in order with inverted polarity and the selection. */
TEST_F(DmlInv, HoldsTheFeaturesInvertedAfterOneSurface)
{
    add(neg, dml_test_line(0, 0, 1000000, 0, 10000));
    int pad = add(neg, dml_test_pad(500000, 500000, 20000));
    int gone = add(neg, dml_test_pad(0, 500000, 20000));
    ASSERT_EQ(dml__f_select(neg, pad, 1), E_OK);
    ASSERT_EQ(dml__f_delete(neg, gone, 1, 0, nullptr), E_OK);
    int inv = inverse(neg);
    ASSERT_TRUE(IS_LYR(inv));
    ASSERT_EQ(lyr(inv)->num_f, 4);
    const dml_f_struc *s = slot(inv, 0);
    EXPECT_EQ(F_TYPE(s), DML_F_TYPE_SURFACE);
    EXPECT_EQ(F_POLARITY(s), DML_F_POL_POS);
    mat_limits_struc lim;
    ASSERT_EQ(dml__f_lyr_limits(inv, &lim), E_OK);
    /* the extent grown by 5 mils, half on each side */
    EXPECT_EQ(lim.x_max, 1000000 + 5000 + 25400);
    EXPECT_EQ(lim.y_min, -5000 - 25400);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const dml_f_struc *o = slot(neg, i), *c = slot(inv, i + 1);
        EXPECT_EQ(F_TYPE(c), F_TYPE(o));
        EXPECT_EQ(F_POLARITY(c), DML_F_POL_NEG);
        EXPECT_EQ(F_SELECT(c), F_SELECT(o));
        EXPECT_EQ(c->sym, o->sym);
    }
    EXPECT_EQ(F_SELECT(slot(inv, 2)), 1);
}

/* Asked twice, built once; dissolved (as a failed paired edit does), the
 * pairing ends, the inverse layer goes and the next request builds anew. */
TEST_F(DmlInv, BuiltOnceUntilDissolved)
{
    add(neg, dml_test_pad(0, 0, 20000));
    int inv = inverse(neg);
    size_t kids = kids_of(pcb);
    EXPECT_EQ(inverse(neg), inv);
    EXPECT_EQ(kids_of(pcb), kids);

    ASSERT_EQ(dml__data_inv_lyr_set(neg), E_OK);
    EXPECT_FALSE(IS_LYR(inv));
    int match = 0;
    EXPECT_EQ(pairing(neg, &match), 0);
    EXPECT_EQ(match, NULL_DID);
    int again = inverse(neg);
    ASSERT_TRUE(IS_LYR(again));
    EXPECT_EQ(pairing(neg, &match), 1);
    EXPECT_EQ(match, again);
}

/* An addition to the original reaches its inverse layer too. */
TEST_F(DmlInv, EditsReachTheInverseLayer)
{
    int inv = inverse(neg);
    int before = lyr(inv)->num_f;
    add(neg, dml_test_pad(0, 0, 20000));
    EXPECT_EQ(lyr(inv)->num_f, before + 1);
    EXPECT_EQ(F_POLARITY(slot(inv, lyr(inv)->num_f - 1)), DML_F_POL_NEG);
}

TEST_F(DmlInv, ScratchLayerIsTemporaryReadAndRowless)
{
    int tmp = NULL_DID;
    ASSERT_EQ(dml__data_tmp_lyr_create(pcb, &tmp), E_OK);
    EXPECT_EQ(dml_table[tmp].temporary, 1);
    EXPECT_EQ(dml_table[tmp].is_read, 1);
    bool found = true;
    ASSERT_EQ(dml__lst_find_lyr(lst, dml_table[tmp].name, nullptr, &found), E_OK);
    EXPECT_FALSE(found);
    EXPECT_EQ(dml__data_tmp_lyr_create(top, &tmp), DML_DATA_STATUS_ID);
}
