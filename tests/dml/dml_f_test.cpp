/* Layer feature arrays: reading a layer on first use, growth, access by
 * index, the integrity check and lists of feature indices. */
#include "dml_f_fixture.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A function-local static keeps the log of reads across tests, so each test that checks it clears
// it first.
std::vector<std::string> &reads()
{
    static std::vector<std::string> r;
    return r;
}

// The status test_reader returns. A test that sets a failing value puts it back to E_OK before
// reading again.
int read_status = E_OK;

/* A reader as the job database gives: appends two pads per call. */
int test_reader(int lyrid)
{
    // The step and layer name is logged before the status is checked, so failing reads are counted
    // too.
    reads().push_back(std::string(dml_table[ENT_PARENT(lyrid)].name) + "/" + dml_table[lyrid].name);
    if (read_status != E_OK)
        return read_status;
    for (int i = 0; i < 2; i++) {
        // Pads of size 500 at x 0 and 1000 give the layer limits -250 to 1250 in x.
        dml_f_struc f = dml_test_pad(1000 * i, 0, 500);
        int ind = -1;
        int s = dml__f_add_raw(lyrid, &f, &ind);
        if (s != E_OK)
            return s;
    }
    return E_OK;
}

void set_reader(int lyrid)
{
    // Installs test_reader under "read_lyr_f" and clears is_read, so the next dml__f_lyr_read
    // calls the reader.
    dml_data_arg a = DML_ARG("read_lyr_f", (dml_read_lyr_rtn)test_reader);
    ASSERT_EQ(dml__data_set(lyrid, &a, 1), E_OK);
    dml_table[lyrid].is_read = 0;
}

} // namespace

TEST_F(DmlF, a_layer_is_read_once_through_its_reader)
{
    reads().clear();
    read_status = E_OK;
    set_reader(top);
    ASSERT_EQ(dml__f_lyr_read(top, 0), E_OK);
    // The second read finds is_read set and does not call the reader again; the log holds one
    // entry.
    ASSERT_EQ(dml__f_lyr_read(top, 0), E_OK);
    EXPECT_EQ(reads(), std::vector<std::string>{"pcb/top"});
    EXPECT_EQ(dml_table[top].is_read, 1);
    EXPECT_EQ(lyr(top)->num_f, 2);
    EXPECT_EQ(F_IND(slot(top, 1)), 1);
    EXPECT_EQ(lyr(top)->limits.x_max, 1250) << "the reader's features grow the stored limits";
}

TEST_F(DmlF, reading_without_reader_or_with_a_failing_one)
{
    dml_table[top].is_read = 0;
    testing::internal::CaptureStderr();
    // With no reader, the read returns DML_F_STATUS_NO_READER and reports the missing layer.
    EXPECT_EQ(dml__f_lyr_read(top, 0), DML_F_STATUS_NO_READER);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("layer does not exist in the database - top"), std::string::npos) << err;

    reads().clear();
    read_status = 77;
    set_reader(top);
    testing::internal::CaptureStderr();
    // The reader's own status, 77, is passed back unchanged, and is_read stays 0.
    EXPECT_EQ(dml__f_lyr_read(top, 0), 77);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("unable to read layer - top"), std::string::npos) << err;
    EXPECT_EQ(dml_table[top].is_read, 0);
    read_status = E_OK;
    EXPECT_EQ(dml__f_lyr_read(top, 0), E_OK);
    EXPECT_EQ(reads().size(), 2u) << "the next use tries again";
    EXPECT_EQ(dml_table[top].is_read, 1);
    // sym1 is not a layer, so it is refused.
    EXPECT_EQ(dml__f_lyr_read(sym1, 0), DML_F_STATUS_NOT_LYR);
}

TEST_F(DmlF, a_panel_reads_its_repeated_step_once_and_first)
{
    int panel = add_stp("panel", 2);
    int ptop = lyr_of(panel, "top");
    ASSERT_NE(ptop, NULL_DID);
    std::vector<dml_sr_line_struc> rows(50);
    for (int i = 0; i < 50; i++)
        rows[i] = {pcb, 100000 * i, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    dml_sr_struc sr = {rows.data(), 50};
    dml_data_arg a = DML_ARG("sr", &sr);
    ASSERT_EQ(dml__data_set(panel, &a, 1), E_OK);
    reads().clear();
    read_status = E_OK;
    set_reader(top);
    set_reader(ptop);
    // Reading the panel's layer with 1 reads the placed step's layer first, then the panel's own,
    // and the step's layer only once across all 50 rows.
    ASSERT_EQ(dml__f_lyr_read(ptop, 1), E_OK);
    EXPECT_EQ(reads(), (std::vector<std::string>{"pcb/top", "panel/top"}));

    /* the nested limits hold the 50 placed copies of the step's layer */
    mat_limits_struc box;
    ASSERT_EQ(dml__f_lyr_limits(ptop, &box), E_OK);
    // x_min is -250 from the copy at 0, and x_max is 49 × 100,000 + 1,250 from the last copy.
    EXPECT_EQ(box.x_min, -250);
    EXPECT_EQ(box.x_max, 100000 * 49 + 1250);
    EXPECT_EQ(lyr(ptop)->limits.x_max, 1250) << "own stored limits hold only its own features";
}

TEST_F(DmlF, nested_limits_turn_with_the_placement)
{
    int panel = add_stp("panel", 2);
    int ptop = lyr_of(panel, "top");
    ASSERT_NE(ptop, NULL_DID);
    read_status = E_OK;
    set_reader(top);
    // The step's box is (-250, -250)-(1250, 250), placed at x 10,000.
    ASSERT_EQ(dml__f_lyr_read(top, 0), E_OK); /* pads at (0, 0) and (1000, 0), box (-250, -250)-(1250, 250) */
    struct {
        const char *id;
        int orient;
        double angle;
        int flip;
        mat_limits_struc want;
    } cases[] = {
        {"quarter turn", 1, M_PI / 2, 0, {9750, -1250, 10250, 250}},
        {"free angle of a quarter", -1, M_PI / 2, 0, {9750, -1250, 10250, 250}},
        {"free angle of 45 degrees", -1, M_PI / 4, 0, {10000 - 353, -1060, 10000 + 1060, 353}},
        {"45 degrees flipped", -1, M_PI / 4, 1, {10000 - 1060, -1060, 10000 + 353, 353}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_sr_line_struc row = {pcb, 10000, 0, 0, 0, 1, 1, c.orient, c.angle, c.flip, 0};
        dml_sr_struc sr = {&row, 1};
        dml_data_arg a = DML_ARG("sr", &sr);
        ASSERT_EQ(dml__data_set(panel, &a, 1), E_OK);
        mat_limits_struc box;
        ASSERT_EQ(dml__f_lyr_limits(ptop, &box), E_OK);
        EXPECT_NEAR(box.x_min, c.want.x_min, 1);
        EXPECT_NEAR(box.y_min, c.want.y_min, 1);
        EXPECT_NEAR(box.x_max, c.want.x_max, 1);
        EXPECT_NEAR(box.y_max, c.want.y_max, 1);
    }
}

// A full layer of 5,000 grows to 6,000 and one of 6,000 grows to 8,000. A first pad gives a symbol
// layer room for 50 and the fp_lyr layer room for 5.
TEST_F(DmlF, arrays_grow_by_the_owner_and_size_steps)
{
    struct {
        const char *id;
        int fill;
        int alloc_before;
        int alloc_after;
    } cases[] = {
        {"step layer of 5,000", 5000, 5000, 6000},
        {"step layer of 6,000", 6000, 6000, 8000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        ASSERT_EQ(dml__f_lyr_alloc(top, c.fill), E_OK);
        for (int i = 0; i < c.fill; i++)
            add_raw(top, dml_test_pad(i, 0, 10));
        EXPECT_EQ(lyr(top)->alloc_f, c.alloc_before);
        add_raw(top, dml_test_pad(0, 0, 10));
        EXPECT_EQ(lyr(top)->alloc_f, c.alloc_after);
    }
    add_raw(sym_lyr, dml_test_pad(0, 0, 10));
    EXPECT_EQ(lyr(sym_lyr)->alloc_f, 50);
    add_raw(fp_lyr, dml_test_pad(0, 0, 10));
    EXPECT_EQ(lyr(fp_lyr)->alloc_f, 5);
    ASSERT_EQ(dml__f_lyr_check(top), E_OK);
}

/* A large array a cleared layer gives up is kept (one block stays in the
 * memory layer) and becomes the next large array, resized to the room asked
 * for; a small array never takes it. */
TEST_F(DmlF, a_released_large_array_starts_the_next_large_one)
{
    // Counts the blocks currently allocated through the gen memory layer.
    auto blocks = [] {
        gen_mem_info_struc info;
        std::memset(&info, 0, sizeof info);
        EXPECT_EQ(gen__mem_get_info(&info), E_OK);
        return info.alloc_num;
    };
    // Releasing any kept array first keeps earlier tests from moving the baseline.
    dml__f_spare_free();
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    int none = blocks();
    ASSERT_EQ(dml__f_lyr_alloc(top, 200000), E_OK);
    add_raw(top, dml_test_pad(5, 0, 10));
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    EXPECT_EQ(blocks(), none + 1) << "the large array is kept";

    ASSERT_EQ(dml__f_lyr_alloc(top, 1000), E_OK);
    EXPECT_EQ(blocks(), none + 2) << "a small array is a block of its own";
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    EXPECT_EQ(blocks(), none + 1);

    ASSERT_EQ(dml__f_lyr_alloc(top, 150000), E_OK);
    EXPECT_EQ(blocks(), none + 1) << "the kept array became the layer's";
    // The kept array is resized to exactly the 150,000 asked for and starts empty.
    EXPECT_EQ(lyr(top)->alloc_f, 150000);
    EXPECT_EQ(lyr(top)->num_f, 0);
    for (int i = 0; i < 3; i++)
        add_raw(top, dml_test_pad(100 * i, 7, 10));
    ASSERT_EQ(lyr(top)->num_f, 3);
    // The third pad reads back at (200, 7), so the reused array holds the new features from index
    // 0.
    EXPECT_EQ((DML_LYR_F(lyr(top)) + 2)->f.pad.x, 200);
    EXPECT_EQ((DML_LYR_F(lyr(top)) + 2)->f.pad.y, 7);
    ASSERT_EQ(dml__f_lyr_check(top), E_OK);

    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    // The kept block goes only when dml__f_spare_free is called; after it the count is back to the
    // baseline.
    dml__f_spare_free();
    EXPECT_EQ(blocks(), none);
}

TEST_F(DmlF, access_by_index_respects_deleted_slots)
{
    for (int i = 0; i < 3; i++)
        add_raw(top, dml_test_pad(i * 10, 0, 10));
    // Of the three pads, the one at index 1 ends up deleted and index 2 stays live.
    ASSERT_EQ(dml__f_delete(top, 1, 1, 2, nullptr), E_OK);
    dml_f_struc f;
    testing::internal::CaptureStderr();
    // dml__f_get refuses a deleted slot, and index 3 is past num_f of 3. Both refusals report
    // their condition text, which the next lines check.
    EXPECT_EQ(dml__f_get(top, 1, &f, __FILE__, __LINE__), DML_F_STATUS_IND);
    EXPECT_EQ(dml__f_get(top, 3, &f, __FILE__, __LINE__), DML_F_STATUS_IND);
    int type = 0;
    EXPECT_EQ(dml__f_get_type(top, 1, &type, nullptr, nullptr), DML_F_STATUS_IND);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(!F_DELETE (lyr->f + f_ind))"), std::string::npos) << err;
    EXPECT_NE(err.find("(IS_BOUNDED(f_ind, lyr->num_f))"), std::string::npos) << err;
    // dml__f_get_any returns the deleted record with its delete flag set and its data intact.
    ASSERT_EQ(dml__f_get_any(top, 1, &f, __FILE__, __LINE__), E_OK);
    EXPECT_EQ(F_DELETE(&f), 1);
    EXPECT_EQ(f.f.pad.x, 10);
    int ex = -1;
    ASSERT_EQ(dml__f_exists(top, 1, &ex), E_OK);
    EXPECT_EQ(ex, 0);
    ASSERT_EQ(dml__f_exists(top, 2, &ex), E_OK);
    EXPECT_EQ(ex, 1);
}

// The copy gets its own string, parameter block, sys block and encoded string, so freeing the
// source, which nulls the source's string, leaves the copy readable.
TEST_F(DmlF, copies_own_their_parts)
{
    dml_f_struc t;
    std::memset(&t, 0, sizeof(t));
    F_SET_TYPE(&t, DML_F_TYPE_TEXT);
    t.f.text.str = GEN_STRDUP("hello");
    ASSERT_EQ(dml__f_text_par_alloc(&t), E_OK);
    t.f.text.par->kind = 1;
    t.f.text.par->sys = (dml_f_text_sys_struc *)GEN_CALLOC(1, sizeof(dml_f_text_sys_struc));
    t.f.text.par->sys->sys_enc = GEN_STRDUP("hello");
    testing::internal::CaptureStderr();
    // A second parameter block is refused while one is present.
    EXPECT_EQ(dml__f_text_par_alloc(&t), DML_F_STATUS_ARG) << "it has a block";
    testing::internal::GetCapturedStderr();
    dml_f_struc c;
    ASSERT_EQ(dml__f_dup(&t, &c, __FILE__, __LINE__), E_OK);
    EXPECT_NE(c.f.text.str, t.f.text.str);
    EXPECT_NE(c.f.text.par, t.f.text.par);
    EXPECT_NE(c.f.text.par->sys, t.f.text.par->sys);
    EXPECT_NE(F_TEXT_SYS_ENC(&c), F_TEXT_SYS_ENC(&t));
    EXPECT_STREQ(F_TEXT_SYS_ENC(&c), "hello");
    dml__f_arr_free(&t, 1);
    EXPECT_EQ(t.f.text.str, nullptr);
    EXPECT_STREQ(c.f.text.str, "hello") << "the copy outlives its source";
    dml__f_arr_free(&c, 1);
    EXPECT_EQ(dml__f_arr_free((dml_f_struc *)1000, 5), E_OK);
}

TEST_F(DmlF, index_lists)
{
    ind_str a, b, u;
    dml__f_ind_str_init(&a);
    dml__f_ind_str_init(&b);
    testing::internal::CaptureStderr();
    // A negative index is refused and leaves the list unallocated.
    EXPECT_EQ(dml__f_ind_str_add(&a, -1), DML_F_STATUS_IND);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(a.num_ind, 0);
    EXPECT_EQ(a.ind, nullptr);
    for (int v : {3, 1, 3})
        ASSERT_EQ(dml__f_ind_str_add(&a, v), E_OK);
    // The first add allocates room for 1,000, and duplicates are kept in a.
    EXPECT_EQ(a.alloc_ind, 1000);
    for (int v : {2, 3})
        ASSERT_EQ(dml__f_ind_str_add(&b, v), E_OK);
    ASSERT_EQ(dml__f_ind_str_union(&a, &b, &u), E_OK);
    EXPECT_EQ(std::vector<int>(u.ind, u.ind + u.num_ind), (std::vector<int>{1, 2, 3}));
    // The union holds the values 1, 2 and 3 once each, sorted, with room for 5, the 3 entries of a
    // plus the 2 of b.
    EXPECT_EQ(u.alloc_ind, 5);
    ASSERT_EQ(dml__f_ind_str_remove(&a, 3), E_OK);
    // Removing 3 leaves a -1 in the list, while the other 3 stays.
    EXPECT_EQ(std::vector<int>(a.ind, a.ind + a.num_ind), (std::vector<int>{-1, 1, 3}));
    ASSERT_EQ(dml__f_ind_str_merge(&a, &b), E_OK);
    // Merging adds b's 2 and does not repeat 3.
    EXPECT_EQ(std::vector<int>(a.ind, a.ind + a.num_ind), (std::vector<int>{-1, 1, 2, 3}));
    dml__f_ind_str_free(&a);
    dml__f_ind_str_free(&b);
    dml__f_ind_str_free(&u);
    EXPECT_EQ(a.ind, nullptr);
}
