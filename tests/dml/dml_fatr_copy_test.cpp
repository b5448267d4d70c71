/* Copying feature attributes between layers of two jobs whose tables number
 * the attributes differently (translation table, text tables, definitions
 * added under a new name), comparing across jobs, copying a value set, and
 * the attribute criterion of the advanced filter. */
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"

#include <string>

namespace {

// Job A defines count, note and width, with width an integer. Job B defines note first, then width
// as a text, then count, so the two jobs number and type the attributes differently. Each layer
// gets three pads at x 0, 1000 and 2000.
class DmlFatrCopy : public DmlAtrDefs<DmlF>
{
protected:
    int a_note = -1, a_count = -1, a_width = -1;
    int job2 = NULL_DID, attr2 = NULL_DID, stp2 = NULL_DID, lyr2 = NULL_DID;

    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        a_count = add_int("count", DML_ATR_MASK_FEATURE, 0, 0, 100);
        a_note = add_txt("note", "", 0, 40, DML_ATR_MASK_FEATURE);
        a_width = add_int("width", DML_ATR_MASK_FEATURE, 0, 0, 100);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        for (int i = 0; i < 3; i++)
            add_raw(top, dml_test_pad(i * 1000, 0, 2540));

        /* job B numbers otherwise: "note" first, "width" of another kind */
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "job_b", ROOT_ID, 0, &job2), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_ATR, "attr", job2, 0, &attr2), E_OK);
        dml_data_arg a = DML_ARG("job_atrid", attr2);
        ASSERT_EQ(dml__data_set(job2, &a, 1), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pcb", job2, 0, &stp2), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "top", stp2, 0, &lyr2), E_OK);
        dml_table[lyr2].is_read = 1;
        // The add_ helpers write into the entity held in attr, so attr points at B's attribute
        // entity while B's definitions are made and is restored afterwards.
        int saved = attr;
        attr = attr2;
        add_txt("note", "", 0, 40, DML_ATR_MASK_FEATURE);
        add_txt("width", "", 0, 40, DML_ATR_MASK_FEATURE);
        add_int("count", DML_ATR_MASK_FEATURE, 0, 0, 100);
        attr = saved;
        ASSERT_EQ(dml__fatr_job_refresh(job2), E_OK);
        for (int i = 0; i < 3; i++)
            add_raw(lyr2, dml_test_pad(i * 1000, 0, 2540));
        // Standard output is captured here and released in TearDown, which keeps the attribute
        // code's printing out of the test log.
        testing::internal::CaptureStdout();
    }

    void TearDown() override
    {
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(dml__data_delete_no_record(job2), E_OK);
        DmlAtrDefs<DmlF>::TearDown();
    }

    void set_int(int lyrid, int f_ind, int atr_num, int value)
    {
        dml_fatr_struc fatr;
        fatr.num_val = 1;
        fatr.val[0].atr_num = atr_num;
        fatr.val[0].u.i = value;
        ASSERT_EQ(dml__fatr_set_f(lyrid, &fatr, f_ind, 0, nullptr), E_OK);
    }
    // Looks up the text's index in the layer's text table and stores that index as the value.
    void set_txt(int lyrid, int f_ind, int atr_num, const char *text)
    {
        int tind = -1;
        ASSERT_EQ(dml__fatr_find_txt(lyrid, text, &tind, 0), E_OK);
        dml_fatr_struc fatr;
        fatr.num_val = 1;
        fatr.val[0].atr_num = atr_num;
        fatr.val[0].u.tind = tind;
        ASSERT_EQ(dml__fatr_set_f(lyrid, &fatr, f_ind, 0, nullptr), E_OK);
    }
    int num(int atrid, const char *name)
    {
        int n = -1;
        EXPECT_EQ(dml__atr_find(atrid, name, -1, &n), E_OK);
        return n;
    }
    // Builds the translation table from top's numbering to lyr2's, copies with it, and frees the
    // table whatever the copy returned.
    int copy_all(int f1, int f2)
    {
        int *table = nullptr, n = 0;
        int status = dml__fatr_atr_table(top, lyr2, &table, &n);
        if (status == E_OK)
            status = dml__fatr_copy_f_lyr(top, f1, lyr2, f2, table, n, nullptr);
        if (table)
            GEN_FREE(table);
        return status;
    }
};

TEST_F(DmlFatrCopy, a_text_value_copied_to_another_job)
{
    set_txt(top, 0, a_note, "Ab");
    set_int(top, 0, a_width, 7);
    set_txt(top, 1, a_note, "Ab");
    int texts_before = 0;
    ASSERT_EQ(dml__fatr_num_txts(lyr2, &texts_before), E_OK);
    // Both features carry "Ab", so the second copy finds it already in B's text table.
    ASSERT_EQ(copy_all(0, 0), E_OK);
    ASSERT_EQ(copy_all(1, 1), E_OK);
    int texts_after = 0;
    ASSERT_EQ(dml__fatr_num_txts(lyr2, &texts_after), E_OK);
    EXPECT_EQ(texts_after, texts_before + 1); /* "Ab" entered once */

    /* B's "width" is a text: the integer width arrives as "width+1" */
    int w1 = num(attr2, "width+1");
    // B's width is a text, so the integer width cannot land on it; the copy adds a definition
    // named width+1 that holds the integer 7.
    ASSERT_GE(w1, 0);
    dml_fatr_struc got;
    ASSERT_EQ(dml__fatr_get_f(lyr2, w1, 0, &got), E_OK);
    ASSERT_EQ(got.num_val, 1);
    EXPECT_EQ(got.val[0].u.i, 7);
    ASSERT_EQ(dml__fatr_get_f(lyr2, num(attr2, "note"), 0, &got), E_OK);
    ASSERT_EQ(got.num_val, 1);
    const char *txt = nullptr;
    ASSERT_EQ(dml__fatr_get_txt(lyr2, got.val[0].u.tind, &txt), E_OK);
    EXPECT_STREQ(txt, "Ab");

    int same = 0;
    // Across jobs the copied feature compares equal even though the two jobs number the attributes
    // differently.
    ASSERT_EQ(dml__fatr_same_f(top, 0, lyr2, 0, &same), E_OK);
    EXPECT_EQ(same, 1);
    /* across stores case counts */
    set_txt(lyr2, 2, num(attr2, "note"), "aB");
    // Top's slot 1 holds "Ab" and lyr2's slot 2 holds "aB"; the comparison tells them apart.
    ASSERT_EQ(dml__fatr_same_f(top, 1, lyr2, 2, &same), E_OK);
    EXPECT_EQ(same, 0);
}

TEST_F(DmlFatrCopy, layers_of_one_job_need_no_table)
{
    // (int *)1 is only a marker that must be overwritten. Layers of one job share a numbering, so
    // the table comes back null with size 0.
    int *table = (int *)1, n = -1;
    ASSERT_EQ(dml__fatr_atr_table(top, sym_lyr, &table, &n), E_OK);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(n, 0);
    set_txt(top, 0, a_note, "x");
    int d = add_raw(sym_lyr, dml_test_pad(0, 0, 100));
    ASSERT_EQ(dml__fatr_copy_f_lyr(top, 0, sym_lyr, d, nullptr, 0, nullptr), E_OK);
    int same = 0;
    ASSERT_EQ(dml__fatr_same_f(top, 0, sym_lyr, d, &same), E_OK);
    EXPECT_EQ(same, 1);
    /* a feature without attributes copies nothing; a bad index is refused */
    ASSERT_EQ(dml__fatr_copy_f_lyr(top, 2, sym_lyr, d, nullptr, 0, nullptr), E_OK);
    EXPECT_EQ(dml__fatr_copy_f_lyr(top, 99, sym_lyr, d, nullptr, 0, nullptr), DML_FATR_STATUS_ARG);
    EXPECT_EQ(dml__fatr_atr_table(top, lyr2, nullptr, &n), DML_FATR_STATUS_ARG);
}

TEST_F(DmlFatrCopy, a_value_set_copied_between_layers)
{
    set_txt(top, 0, a_note, "zone");
    set_int(top, 0, a_count, 3);
    dml_fatr_struc src, dst;
    // Index -1 fetches the feature's whole value set, here note and count.
    ASSERT_EQ(dml__fatr_get_f(top, -1, 0, &src), E_OK);
    dst.num_val = 0;
    // The set goes to sym_lyr, whose text table receives "zone"; the loop reads the note value
    // back through sym_lyr's table.
    ASSERT_EQ(dml__fatr_copy_set(top, sym_lyr, &src, &dst), E_OK);
    ASSERT_EQ(dst.num_val, 2);
    const char *txt = nullptr;
    for (int k = 0; k < dst.num_val; k++) {
        if (dst.val[k].atr_num != a_note)
            continue;
        ASSERT_EQ(dml__fatr_get_txt(sym_lyr, dst.val[k].u.tind, &txt), E_OK);
    }
    EXPECT_STREQ(txt, "zone");
}

TEST_F(DmlFatrCopy, advanced_attribute_criterion)
{
    set_txt(top, 0, a_note, "outer");
    set_int(top, 0, a_count, 12);
    // Slot 0 has note "outer" and count 12; slot 2 has no attributes. Empty patterns pass even a
    // feature without attributes, while a name pattern needs a matching attribute. out* matches
    // note's value but not count's, * matches any name, and the ~ patterns ^co and ^1 match count
    // and 12.
    struct crit_case {
        const char *id, *name, *val;
        int f_ind, pass;
    } cases[] = {
        {"no patterns", "", "", 2, 1}, {"name and value", "note", "out*", 0, 1}, {"value of another", "count", "out*", 0, 0},
        {"any name", "*", "12", 0, 1}, {"regular expression", "~^co", "~^1", 0, 1}, {"no attributes", "note", "", 2, 0},
    };
    for (const crit_case &c : cases) {
        SCOPED_TRACE(c.id);
        struct a_filter af;
        std::memset(&af, 0, sizeof af);
        std::string n = c.name, v = c.val;
        af.atr_name = n.data();
        af.atr_val = v.data();
        int pass = -1;
        ASSERT_EQ(dml__fatr_a_filter(top, c.f_ind, &af, &pass), E_OK);
        EXPECT_EQ(pass, c.pass);
    }
}

} // namespace
