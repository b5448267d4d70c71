/* The attribute part of a feature filter (ranges inside and outside,
 * options, presence only, component-only attributes, entries refused by
 * their definition and by a full filter) and comparing and copying the
 * attribute sets of features. */
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"

namespace {

class DmlFatrFilter : public DmlAtrDefs<DmlF>
{
protected:
    int a_count = -1, a_side = -1, a_flag = -1, a_comp = -1;

    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        a_count = add_int("count", DML_ATR_MASK_FEATURE, 0, 0, 100);
        a_side = add_opt("side", {"a", "b", "c"}, 0, DML_ATR_MASK_FEATURE);
        a_flag = add_bool("flag", 0, DML_ATR_MASK_FEATURE);
        a_comp = add_int("comp_only", DML_ATR_MASK_COMPONENT, 0, 0, 100);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        for (int i = 0; i < 4; i++)
            add_raw(top, dml_test_pad(i * 1000, 0, 2540));
        testing::internal::CaptureStdout();
    }

    void TearDown() override
    {
        testing::internal::GetCapturedStdout();
        DmlAtrDefs<DmlF>::TearDown();
    }

    void set(int f_ind, int atr_num, int value)
    {
        dml_fatr_struc fatr;
        fatr.num_val = 0;
        dml_fatr_val v;
        v.atr_num = atr_num;
        v.u.i = value;
        ASSERT_EQ(dml__fatr_add_val(top, &v, &fatr, 1), E_OK);
        ASSERT_EQ(dml__fatr_set_f(top, &fatr, f_ind, 0, nullptr), E_OK);
    }

    int passes(int f_ind, const dml_fatr_filter_struc &flt) { return dml__fatr_filter_f(top, slot(top, f_ind), &flt); }
};

TEST_F(DmlFatrFilter, integer_ranges_inside_and_outside)
{
    struct range_case {
        int min, max, value, pass;
    } cases[] = {
        {10, 5, 3, 1}, {10, 5, 12, 1}, {10, 5, 7, 0}, {5, 10, 7, 1}, {5, 10, 12, 0}, {5, 10, 5, 1}, {10, 5, 10, 0},
    };
    for (const range_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " value " << c.value);
        set(0, a_count, c.value);
        dml_fatr_filter_struc flt;
        std::memset(&flt, 0, sizeof flt);
        flt.num_elem = 1;
        flt.elem[0].atr_num = a_count;
        flt.elem[0].check = 1;
        flt.elem[0].value.w[0] = c.min;
        flt.elem[0].value.w[1] = c.max;
        ASSERT_EQ(dml__fatr_filter_check(job, &flt.elem[0]), E_OK);
        EXPECT_EQ(passes(0, flt), c.pass);
    }
}

TEST_F(DmlFatrFilter, entries_added_by_name)
{
    set(0, a_side, 1);
    set(0, a_flag, 0);
    set(1, a_side, 2);
    dml_fatr_filter_struc flt;
    std::memset(&flt, 0, sizeof flt);
    ASSERT_EQ(dml__fatr_filter_add(job, &flt, "side", 1), E_OK);
    EXPECT_EQ(passes(0, flt), 1);
    EXPECT_EQ(passes(1, flt), 0);
    EXPECT_EQ(passes(2, flt), 0); /* no attributes at all */
    ASSERT_EQ(dml__fatr_filter_add(job, &flt, "flag", 0), E_OK);
    EXPECT_EQ(passes(0, flt), 1);
    /* an option index outside the definition, an absent name */
    EXPECT_EQ(dml__fatr_filter_add(job, &flt, "side", 3), DML_FATR_STATUS_FILTER);
    EXPECT_EQ(dml__fatr_filter_add(job, &flt, "nothing", 1), DML_ATR_STATUS_NOATR);
    EXPECT_EQ(flt.num_elem, 2);
    /* a component-only attribute does not affect an ordinary layer */
    flt.elem[flt.num_elem] = flt.elem[0];
    flt.elem[flt.num_elem].atr_num = a_comp;
    flt.num_elem++;
    EXPECT_EQ(passes(0, flt), 1);
}

TEST_F(DmlFatrFilter, a_full_filter_refuses_one_more)
{
    dml_fatr_filter_struc flt;
    std::memset(&flt, 0, sizeof flt);
    for (int i = 0; i < DML_FATR_FILTER_MAX; i++)
        ASSERT_EQ(dml__fatr_filter_add(job, &flt, "count", i % 100), E_OK);
    dml_fatr_filter_struc before = flt;
    EXPECT_EQ(dml__fatr_filter_add(job, &flt, "count", 1), DML_FATR_STATUS_ARG);
    EXPECT_EQ(flt.num_elem, DML_FATR_FILTER_MAX);
    EXPECT_EQ(std::memcmp(&before, &flt, sizeof flt), 0);
}

} // namespace

namespace {

/* Two features of one layer whose values were assigned in another order
 * compare equal; a differing value, a missing value or a copy decide. */
TEST_F(DmlFatrFilter, comparing_and_copying_within_a_layer)
{
    set(0, a_count, 4);
    set(0, a_side, 1);
    set(1, a_side, 1);
    set(1, a_count, 4);
    set(2, a_side, 2);
    set(2, a_count, 4);
    struct same_case {
        int f1, f2, same;
    } cases[] = {{0, 1, 1}, {0, 2, 0}, {0, 3, 0}, {3, 3, 1}};
    for (const same_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.f1 << " vs " << c.f2);
        int same = -1;
        ASSERT_EQ(dml__fatr_same_f(top, c.f1, top, c.f2, &same), E_OK);
        EXPECT_EQ(same, c.same);
    }
    ASSERT_EQ(dml__fatr_copy_f(top, 0, 3), E_OK);
    int same = 0;
    ASSERT_EQ(dml__fatr_same_f(top, 0, top, 3, &same), E_OK);
    EXPECT_EQ(same, 1);
}

} // namespace
