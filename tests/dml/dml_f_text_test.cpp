/* Text records set from string, sizes and width; the layer's text index. */
#include "dml_f_fixture.h"

#include <vector>

class DmlFText : public DmlF
{
protected:
    /* Room for alloc records on the layer "top", then n pads. */
    void fill(int n, int alloc)
    {
        // Sets alloc_f to exactly alloc before any pad is added, so tests can tell the allocated
        // count from the feature count.
        ASSERT_EQ(dml__f_lyr_alloc(top, alloc), E_OK);
        for (int k = 0; k < n; k++)
            add_raw(top, dml_test_pad(k, 0, 10));
    }
};

TEST_F(DmlFText, index_grows_to_the_allocated_count)
{
    fill(20, 100);
    ASSERT_EQ(lyr(top)->alloc_f, 100);
    // The text index is sized to alloc_f, 100, not to the 20 features, and its first int32 holds
    // that size.
    ASSERT_EQ(dml__f_text_ind_set(top, 10, 7), E_OK);
    const int32_t *tbl = (const int32_t *)lyr(top)->text_index;
    ASSERT_NE(tbl, nullptr);
    EXPECT_EQ(tbl[0], 100);
    for (int k = 0; k < tbl[0]; k++) {
        SCOPED_TRACE(k);
        int *ind = nullptr, num = -1;
        ASSERT_EQ(dml__f_text_ind_get(top, k, &ind, &num), E_OK);
        if (k == 10) {
            ASSERT_EQ(num, 1);
            EXPECT_EQ(ind[0], 7);
            // A found entry comes back as an allocated list that the caller frees; an empty entry
            // gives num 0 and null.
            GEN_FREE(ind);
        } else {
            EXPECT_EQ(num, 0);
            EXPECT_EQ(ind, nullptr);
        }
    }
    /* beyond the feature count is refused */
    testing::internal::CaptureStderr();
    // Feature indices run 0..19, so index 20 is refused.
    EXPECT_EQ(dml__f_text_ind_set(top, 20, 1), DML_F_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(DmlFText, range_lists_live_features_only)
{
    fill(6, 6);
    const int text_ind[6] = {3, 4, 5, 5, 9, 4};
    for (int k = 0; k < 6; k++)
        ASSERT_EQ(dml__f_text_ind_set(top, k, text_ind[k]), E_OK);
    // Deleting feature 3 drops its text index value 5 from every range.
    ASSERT_EQ(dml__f_delete_one(top, 3, 1, nullptr), E_OK);
    const struct {
        const char *id;
        int from, to;
        std::vector<int> want;
    } cases[] = {
        {"4 to 5, deleted 3 skipped", 4, 5, {1, 2, 5}},
        {"one line", 9, 9, {4}},
        {"none", 6, 8, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ind_str list;
        dml__f_ind_str_init(&list);
        ASSERT_EQ(dml__f_text_ind_range(top, c.from, c.to, &list), E_OK);
        EXPECT_EQ(std::vector<int>(list.ind, list.ind + list.num_ind), c.want);
        dml__f_ind_str_free(&list);
    }
}

/* A text's string is kept with its parameter block when the record is set
 * or copied; a string put in later is a block of its own. Each is released
 * once, with nothing left behind. */
TEST_F(DmlFText, string_kept_with_its_block_is_released_once)
{
    // The block count taken here is compared at the end. Stderr is captured to check that no
    // refusal is reported.
    gen_mem_info_struc info = {};
    ASSERT_EQ(gen__mem_get_info(&info), E_OK);
    const int before = info.alloc_num;
    testing::internal::CaptureStderr();
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_TEXT);
    f.sym = top;
    // Setting the record keeps "R1" inside the parameter block. The copy keeps that arrangement,
    // but at its own address.
    ASSERT_EQ(dml__f_text_set(&f, "R1", 10, 10, 6), E_OK);
    EXPECT_TRUE(F_TEXT_STR_IN_PARAM(&f));
    dml_f_struc kept;
    ASSERT_EQ(dml__f_dup(&f, &kept, __FILE__, __LINE__), E_OK);
    EXPECT_TRUE(F_TEXT_STR_IN_PARAM(&kept));
    EXPECT_NE(F_TEXT_STR(&kept), F_TEXT_STR(&f));

    // A new string moves out of the block into a block of its own. The block and its sizes stay.
    ASSERT_EQ(dml__f_text_modify(&f, "$$LAYER", 0, 0, 0, -1, -1), E_OK);
    EXPECT_FALSE(F_TEXT_STR_IN_PARAM(&f));
    EXPECT_STREQ(F_TEXT_STR(&f), "$$LAYER");
    EXPECT_EQ(F_TEXT_PARAM(&f)->xsize, 10) << "the block stays";
    dml_f_struc own;
    ASSERT_EQ(dml__f_dup(&f, &own, __FILE__, __LINE__), E_OK);
    EXPECT_STREQ(F_TEXT_STR(&own), "$$LAYER");
    /* the field expands to the layer's name, in place of a kept string */
    ASSERT_EQ(dml__f_text_freeze(&own), E_OK);
    EXPECT_STRNE(F_TEXT_STR(&own), "$$LAYER");
    EXPECT_FALSE(F_TEXT_STR_IN_PARAM(&own));
    EXPECT_STREQ(F_TEXT_STR(&kept), "R1") << "the first copy is untouched";

    dml__f_arr_free(&f, 1);
    dml__f_arr_free(&kept, 1);
    dml__f_arr_free(&own, 1);
    EXPECT_EQ(F_TEXT_STR(&own), nullptr);
    EXPECT_EQ(F_TEXT_PARAM(&own), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no block is refused";
    ASSERT_EQ(gen__mem_get_info(&info), E_OK);
    // The count back at the baseline shows each string and block was released once.
    EXPECT_EQ(info.alloc_num, before);
}

TEST_F(DmlFText, set_replaces_string_and_block)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_TEXT);
    ASSERT_EQ(dml__f_text_set(&f, "OLD", 10, 10, 6), E_OK);
    // Setting again replaces both the string and the sizes, and width_factor reads 1.0 afterwards.
    ASSERT_EQ(dml__f_text_set(&f, "NEW", 2000, 3000, 12), E_OK);
    EXPECT_STREQ(F_TEXT_STR(&f), "NEW");
    EXPECT_EQ(F_TEXT_PARAM(&f)->xsize, 2000);
    EXPECT_EQ(F_TEXT_PARAM(&f)->ysize, 3000);
    EXPECT_DOUBLE_EQ(F_TEXT_PARAM(&f)->width_factor, 1.0);
    dml__f_arr_free(&f, 1);
    dml_f_struc pad = dml_test_pad(0, 0, 1);
    testing::internal::CaptureStderr();
    // Only a text record can be set; a pad is refused.
    EXPECT_EQ(dml__f_text_set(&pad, "X", 1, 1, 1), DML_F_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}
