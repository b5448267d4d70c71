/* Hash and text tables and the removal of repeated neighbours. */
#include "gen.h"
#include "gen_test_util.h"

#include <gtest/gtest.h>

TEST(gen_sort, text_table_ignoring_case)
{
    int td = 0;
    ASSERT_EQ(gen__sort_ttable_create(&td, "names", 7, 0), E_OK);
    // The test expects text-table handles of 30000 or more; the third argument is the number of
    // chains and the fourth selects case-sensitive matching.
    EXPECT_GE(td, 30000);
    ASSERT_EQ(gen__sort_ttable_add(td, "abc", 5), E_OK);
    int value = -1, found = -1;
    EXPECT_EQ(gen__sort_ttable_find(td, "ABC", &value, &found), E_OK);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(value, 5);
    /* Adding again, in any case, only changes the value. */
    ASSERT_EQ(gen__sort_ttable_add(td, "Abc", 6), E_OK);
    int pos = 0, n = 0;
    const char *text = nullptr;
    // next advances pos past each live entry and sets text to null once none are left.
    for (;;) {
        gen__sort_ttable_next(td, &pos, &text, &value);
        if (!text)
            break;
        n++;
        EXPECT_STREQ(text, "abc");
        EXPECT_EQ(value, 6);
    }
    EXPECT_EQ(n, 1);
    EXPECT_EQ(gen__sort_ttable_free(td), E_OK);
}

TEST(gen_sort, text_table_with_case)
{
    int td = 0;
    ASSERT_EQ(gen__sort_ttable_create(&td, "names", 1, 1), E_OK);
    gen__sort_ttable_add(td, "abc", 1);
    int value = -1, found = -1;
    /* Same chain (one chain only), still not the same text. */
    gen__sort_ttable_find(td, "ABC", &value, &found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(value, 0);
    gen__sort_ttable_add(td, "ABC", 2);
    gen__sort_ttable_find(td, "ABC", &value, &found);
    EXPECT_EQ(value, 2);
    gen__sort_ttable_find(td, "abc", &value, &found);
    EXPECT_EQ(value, 1);
    // free_p frees the table and clears the caller's handle to 0.
    gen__sort_ttable_free_p(&td);
    EXPECT_EQ(td, 0);
}

TEST(gen_sort, text_table_deleted_entries)
{
    int td = 0;
    gen__sort_ttable_create(&td, "t", 3, 1);
    gen__sort_ttable_add(td, "a", 1);
    gen__sort_ttable_add(td, "b", 2);
    int found = 0;
    gen__sort_ttable_delete(td, "a", &found);
    EXPECT_EQ(found, 1);
    gen__sort_ttable_delete(td, "b", &found);
    int pos = 0, value = 7;
    const char *text = "x";
    // Deleted entries are skipped: the scan ends with text null and pos 2, past both slots. A
    // further call sets pos to -1.
    gen__sort_ttable_next(td, &pos, &text, &value);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(pos, 2);
    gen__sort_ttable_next(td, &pos, &text, &value);
    EXPECT_EQ(pos, -1);
    gen__sort_ttable_free(td);
}

TEST(gen_sort, bad_handles)
{
    fd_capture err(2);
    int value, found;
    // 29999 lies just below the text-table range and 12345 is not a hash handle; both are rejected
    // with GEN_SORT_STATUS_ARG.
    EXPECT_EQ(gen__sort_ttable_find(29999, "a", &value, &found), GEN_SORT_STATUS_ARG);
    EXPECT_EQ(gen__sort_htable_add(12345, 1, 1, 1, &found, &value), GEN_SORT_STATUS_ARG);
    int td = 0;
    gen__sort_ttable_create(&td, "t", 3, 1);
    gen__sort_ttable_free(td);
    // A freed handle is also rejected, and the report contains "(ttable->busy)".
    EXPECT_EQ(gen__sort_ttable_add(td, "a", 1), GEN_SORT_STATUS_ARG);
    EXPECT_NE(err.stop().find("(ttable->busy)"), std::string::npos);
}

TEST(gen_sort, hash_table)
{
    int hd = 0;
    ASSERT_EQ(gen__sort_htable_create(3, 0, &hd), E_OK);
    EXPECT_GE(hd, 20000);
    int found = -1, value = -1;
    /* Keys 1, 4 and 7 share one chain. */
    for (unsigned k : {1u, 4u, 7u}) {
        // A fourth argument of 1 stores the key when it is missing; found says whether it was
        // already there.
        ASSERT_EQ(gen__sort_htable_add(hd, k, (int)k * 10, 1, &found, &value), E_OK);
        EXPECT_EQ(found, 0);
    }
    // Adding a key that is already present reports found and returns its existing value, 40.
    EXPECT_EQ(gen__sort_htable_add(hd, 4, 99, 1, &found, &value), E_OK);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(value, 40);
    // A fourth argument of 0 only looks the key up, so 9 is not stored.
    EXPECT_EQ(gen__sort_htable_add(hd, 9, 90, 0, &found, &value), E_OK);
    EXPECT_EQ(found, 0);

    /* A removed entry is taken by the next new key; the chain stays whole. */
    EXPECT_EQ(gen__sort_htable_remove(hd, 4, &found), E_OK);
    EXPECT_EQ(found, 1);
    gen__sort_htable_add(hd, 4, 0, 0, &found, &value);
    EXPECT_EQ(found, 0);
    // Key 7 sits after the removed 4 in the same chain and is still found with its value.
    gen__sort_htable_add(hd, 7, 0, 0, &found, &value);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(value, 70);
    gen__sort_htable_add(hd, 10, 100, 1, &found, &value);
    gen__sort_htable_add(hd, 10, 0, 0, &found, &value);
    EXPECT_EQ(value, 100);
    gen__sort_htable_add(hd, 1, 0, 0, &found, &value);
    EXPECT_EQ(value, 10);
    // Removing a key that is absent is not an error; found is 0.
    EXPECT_EQ(gen__sort_htable_remove(hd, 12345, &found), E_OK);
    EXPECT_EQ(found, 0);

    EXPECT_EQ(gen__sort_htable_clear(hd), E_OK);
    gen__sort_htable_add(hd, 1, 0, 0, &found, &value);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(gen__sort_htable_free(hd), E_OK);
    /* The freed slot is handed out again. */
    int hd2 = 0;
    gen__sort_htable_create(5, 10, &hd2);
    // The freed slot is reused, so the new table gets the same handle number.
    EXPECT_EQ(hd2, hd);
    gen__sort_htable_free(hd2);
}

TEST(gen_sort, hash_table_many_keys)
{
    int hd = 0;
    gen__sort_htable_create(5000, 0, &hd);
    int found, value;
    // 20000 keys spread over 5000 chains, about four per chain. Every key must come back with the
    // value it was stored with.
    for (unsigned k = 0; k < 20000; k++)
        gen__sort_htable_add(hd, k * 7919u, (int)k, 1, &found, &value);
    bool all = true;
    for (unsigned k = 0; k < 20000; k++) {
        gen__sort_htable_add(hd, k * 7919u, -1, 0, &found, &value);
        all = all && found == 1 && value == (int)k;
    }
    EXPECT_TRUE(all);
    gen__sort_htable_free(hd);
}

static int int_equal(const void *a, const void *b)
{
    return *(const int *)a == *(const int *)b;
}

TEST(gen_sort, unique)
{
    struct {
        const char *id;
        std::vector<int> in, out;
    } cases[] = {
        {"runs", {1, 1, 2, 2, 2, 3}, {1, 2, 3}},
        {"none repeated", {1, 2, 3}, {1, 2, 3}},
        {"all equal", {4, 4, 4, 4}, {4}},
        {"empty", {}, {}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<int> a = c.in;
        // An extra element is appended, so data() points at real storage even in the empty case.
        // Only c.in.size() elements are passed.
        a.push_back(0);
        int n = -1;
        // n receives how many elements were kept; they sit at the front of the array.
        EXPECT_EQ(gen__sort_unique(a.data(), (int)c.in.size(), sizeof(int), int_equal, &n), E_OK);
        EXPECT_EQ(std::vector<int>(a.begin(), a.begin() + n), c.out);
    }
}

TEST(gen_sort, integer_table_search)
{
    int id = 0;
    ASSERT_EQ(gen__sort_itable_create(0, &id), E_OK);
    EXPECT_GE(id, 25000);
    for (int k : {50, 10, 30, 20, 40})
        gen__sort_itable_add(id, k, k * 10);
    gen_ind_list_struc list;
    gen__sort_ind_list_init(&list, 0, 10);
    fd_capture err(2);
    // A search before sort is rejected, and the report contains "(itable->sorted)".
    EXPECT_EQ(gen__sort_itable_search(id, 30, 0, 0, &list), GEN_SORT_STATUS_ARG);
    EXPECT_NE(err.stop().find("(itable->sorted)"), std::string::npos);
    ASSERT_EQ(gen__sort_itable_sort(id), E_OK);
    // Values come back with an exact hit first, then neighbours below, then above, each within tol
    // inclusive. For example, key 24 with tol 4 reaches 20 but not 30, which is 6 away.
    struct {
        const char *id;
        int key, tol;
        std::vector<int> values;
    } cases[] = {
        {"exact, no tolerance", 30, 0, {300}},
        {"exact, down then up", 30, 10, {300, 200, 400}},
        {"between, both neighbours", 25, 5, {200, 300}},
        {"between, one neighbour", 24, 4, {200}},
        {"below all", 0, 10, {100}},
        {"above all", 99, 10, {}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(gen__sort_itable_search(id, c.key, 0, c.tol, &list), E_OK);
        EXPECT_EQ(std::vector<int>(list.ind, list.ind + list.num), c.values);
    }
    /* A sorted table stays sorted as it grows. */
    gen__sort_itable_add(id, 35, 350);
    // The new key 35 was inserted in order, so its neighbours 30 and 40 are within 5 of it.
    gen__sort_itable_search(id, 35, 1, 5, &list);
    EXPECT_EQ(std::vector<int>(list.ind, list.ind + list.num), (std::vector<int>{350, 300, 400}));
    fd_capture err2(2);
    // Sorting a table that is already sorted is rejected with GEN_SORT_STATUS_ARG.
    EXPECT_EQ(gen__sort_itable_sort(id), GEN_SORT_STATUS_ARG);
    err2.stop();
    gen__sort_ind_list_free(&list);
    EXPECT_EQ(gen__sort_itable_free(id), E_OK);
}

/* A table that never took a text frees quietly. */
TEST(gen_sort, an_empty_text_table_frees_without_a_report)
{
    int td = 0;
    ASSERT_EQ(gen__sort_ttable_create(&td, "empty", 5, 1), E_OK);
    fd_capture err(2);
    EXPECT_EQ(gen__sort_ttable_free(td), E_OK);
    EXPECT_EQ(err.stop(), "");
}
