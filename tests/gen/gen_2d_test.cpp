/* Bucket index: queries against a brute-force box test, loading and automatic
 * phases, stamps, re-added items and the argument checks. */
#include "gen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <random>
#include <vector>

namespace {

struct box {
    int x1, y1, x2, y2;
    bool present;
};

class bucket_index : public ::testing::Test {
  protected:
    int id = 0;
    gen_ind_list_struc list = {};
    std::vector<box> items;

    void SetUp() override
    {
        ASSERT_EQ(gen__2d_create(NULL, 0, NULL, &id), E_OK);
        ASSERT_EQ(gen__sort_ind_list_init(&list, 10, 10), E_OK);
    }
    void TearDown() override
    {
        gen__2d_free_p(&id);
        gen__sort_ind_list_free(&list);
    }

    void add(int ind, box b)
    {
        ASSERT_EQ(gen__2d_add(id, b.x1, b.y1, b.x2, b.y2, ind), E_OK);
        if ((int)items.size() <= ind)
            items.resize(ind + 1, {0, 0, 0, 0, false});
        items[ind] = b;
    }

    std::vector<int> brute(int x1, int y1, int x2, int y2) const
    {
        std::vector<int> r;
        for (int i = 0; i < (int)items.size(); i++) {
            const box &b = items[i];
            if (b.present && b.x1 <= x2 && b.x2 >= x1 && b.y1 <= y2 && b.y2 >= y1)
                r.push_back(i);
        }
        return r;
    }

    std::vector<int> query(int x1, int y1, int x2, int y2)
    {
        EXPECT_EQ(gen__2d_query(id, x1, y1, x2, y2, 1, &list), E_OK);
        return std::vector<int>(list.ind, list.ind + list.num);
    }

    void compare_random_queries(std::mt19937 &rng, int n)
    {
        std::uniform_int_distribution<int> pos(-2000, 2000), ext(0, 300);
        for (int q = 0; q < n; q++) {
            int x1 = pos(rng), y1 = pos(rng), x2 = x1 + ext(rng), y2 = y1 + ext(rng);
            SCOPED_TRACE(q);
            ASSERT_EQ(query(x1, y1, x2, y2), brute(x1, y1, x2, y2));
        }
    }
};

box random_box(std::mt19937 &rng)
{
    std::uniform_int_distribution<int> pos(-2000, 2000), ext(0, 2500), pick(0, 9);
    int x = pos(rng), y = pos(rng);
    /* mostly small boxes, some spanning several groups */
    int dx = pick(rng) < 8 ? ext(rng) % 90 : ext(rng), dy = pick(rng) < 8 ? ext(rng) % 90 : ext(rng);
    return {x, y, x + dx, y + dy, true};
}

} // namespace

/* Below, at and above the sort threshold, and across several merges. */
TEST_F(bucket_index, query_matches_brute_force)
{
    std::mt19937 rng(7);
    const int counts[] = {1, 150, 199, 200, 260, 1500};
    int next = 0;
    for (int target : counts) {
        SCOPED_TRACE(target);
        while (next < target)
            add(next++, random_box(rng));
        compare_random_queries(rng, 60);
    }
    gen_2d_info_struc info;
    ASSERT_EQ(gen__2d_info(id, &info), E_OK);
    EXPECT_GT(info.num_sorts, 2); /* first sort plus merges were exercised */
}

/* Many thin rows, as the strokes of a fill, asked for boxes whose low side is
 * the very end of some rows: runs of rows ending below the box are passed
 * over, a row ending on its side is found. */
TEST_F(bucket_index, rows_ending_on_the_low_side_are_found)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> x(-1500, 1500), len(0, 400), thick(0, 1), tall(0, 30);
    int next = 0;
    for (int y = 0; y < 300; y++)
        for (int k = 0; k < 8; k++) {
            const int x1 = x(rng), y2 = y + (k == 0 ? tall(rng) : thick(rng));
            add(next++, {x1, y, x1 + len(rng), y2, true});
            add(next++, {y, x1, y2, x1 + len(rng), true}); /* the same turned */
        }
    for (int y = 0; y < 330; y += 3) {
        SCOPED_TRACE(y);
        ASSERT_EQ(query(-1600, y, 1600, y), brute(-1600, y, 1600, y));
        ASSERT_EQ(query(-200, y, 200, y + 2), brute(-200, y, 200, y + 2));
        ASSERT_EQ(query(y, -1600, y, 1600), brute(y, -1600, y, 1600));
        ASSERT_EQ(query(y, -200, y + 2, 200), brute(y, -200, y + 2, 200));
    }
}

/* A query stops below the extents a group's entries have, not the most it
 * allows: rows of extent 15 merged into a group of rows of extent 2 at most
 * are found by boxes at their tops. */
TEST_F(bucket_index, rows_merged_into_a_group_of_shorter_rows_are_found)
{
    int next = 0;
    for (int x = 0; x < 300; x++)
        add(next++, {x, x % 7, x, x % 7 + x % 3, true});
    ASSERT_EQ(query(0, 0, 300, 3), brute(0, 0, 300, 3)); /* the first sort */
    for (int x = 0; x < 250; x++)
        add(next++, {x, 40 + x % 5, x + 1, 55 + x % 5, true});
    for (int y = 53; y < 62; y++) {
        SCOPED_TRACE(y);
        ASSERT_EQ(query(-10, y, 400, y), brute(-10, y, 400, y));
        ASSERT_EQ(query(y, -10, y, 400), brute(y, -10, y, 400));
    }
    gen_2d_info_struc info;
    ASSERT_EQ(gen__2d_info(id, &info), E_OK);
    EXPECT_GE(info.num_sorts, 2); /* the rows were merged, not scanned apart */
}

/* A large first sort over a small area goes by counting, one over a wide
 * area by packed keys: both give the same entry order, so two indexes of
 * the same items, the second with one more far away, answer every query
 * away from that item with the same items in the same order. The items are
 * added in item order, in its reverse and shuffled. */
TEST_F(bucket_index, first_sort_orders_entries_alike_over_small_and_wide_areas)
{
    for (int how : {0, 1, 2}) {
        SCOPED_TRACE(how);
        std::mt19937 rng(23 + how);
        std::uniform_int_distribution<int> pos(0, 300), ext(0, 500), pick(0, 3);
        const int n = 3000;
        std::vector<box> boxes;
        for (int i = 0; i < n; i++) {
            const int x = pos(rng), y = pos(rng);
            const int dx = pick(rng) == 0 ? ext(rng) : ext(rng) % 30, dy = pick(rng) == 0 ? ext(rng) : ext(rng) % 30;
            boxes.push_back({x, y, x + dx, y + dy, true});
        }
        std::vector<int> order(n);
        for (int i = 0; i < n; i++)
            order[i] = how == 1 ? n - 1 - i : i;
        if (how == 2)
            std::shuffle(order.begin(), order.end(), rng);
        int small = 0, wide = 0;
        ASSERT_EQ(gen__2d_create(NULL, 0, NULL, &small), E_OK);
        ASSERT_EQ(gen__2d_create(NULL, 0, NULL, &wide), E_OK);
        for (int i : order) {
            const box &b = boxes[i];
            ASSERT_EQ(gen__2d_add(small, b.x1, b.y1, b.x2, b.y2, i), E_OK);
            ASSERT_EQ(gen__2d_add(wide, b.x1, b.y1, b.x2, b.y2, i), E_OK);
        }
        ASSERT_EQ(gen__2d_add(wide, 30000, -30000, 30010, -29990, n), E_OK);
        gen_ind_list_struc other = {};
        ASSERT_EQ(gen__sort_ind_list_init(&other, 10, 10), E_OK);
        std::uniform_int_distribution<int> qpos(-50, 350), qext(0, 120);
        for (int q = 0; q < 100; q++) {
            SCOPED_TRACE(q);
            const int x1 = qpos(rng), y1 = qpos(rng), x2 = x1 + qext(rng), y2 = y1 + qext(rng);
            ASSERT_EQ(gen__2d_query(small, x1, y1, x2, y2, 0, &list), E_OK);
            ASSERT_EQ(gen__2d_query(wide, x1, y1, x2, y2, 0, &other), E_OK);
            const std::vector<int> got(list.ind, list.ind + list.num), ref(other.ind, other.ind + other.num);
            ASSERT_EQ(got, ref);
            std::vector<int> sorted = got, want;
            std::sort(sorted.begin(), sorted.end());
            for (int i = 0; i < n; i++)
                if (boxes[i].x1 <= x2 && boxes[i].x2 >= x1 && boxes[i].y1 <= y2 && boxes[i].y2 >= y1)
                    want.push_back(i);
            ASSERT_EQ(sorted, want);
        }
        gen__sort_ind_list_free(&other);
        gen__2d_free_p(&small);
        gen__2d_free_p(&wide);
    }
}

TEST_F(bucket_index, small_index_is_never_sorted)
{
    std::mt19937 rng(11);
    for (int i = 0; i < 199; i++)
        add(i, random_box(rng));
    compare_random_queries(rng, 40);
    gen_2d_info_struc info;
    ASSERT_EQ(gen__2d_info(id, &info), E_OK);
    EXPECT_EQ(info.num_index, 0);
    EXPECT_EQ(info.num_sorts, 0);
}

TEST_F(bucket_index, point_query_removed_items_and_duplicates)
{
    add(0, {0, 0, 10, 10, true});
    add(1, {10, 10, 20, 20, true});
    add(2, {11, 0, 20, 9, true});
    EXPECT_EQ(query(10, 10, 10, 10), (std::vector<int>{0, 1}));
    ASSERT_EQ(gen__2d_add(id, 0, 0, 10, 10, 0), E_OK); /* same box again */
    ASSERT_EQ(gen__2d_sort(id, 0), E_OK);
    EXPECT_EQ(query(0, 0, 5, 5), (std::vector<int>{0}));
    ASSERT_EQ(gen__2d_remove(id, 1), E_OK);
    items[1].present = false;
    EXPECT_EQ(query(10, 10, 10, 10), (std::vector<int>{0}));
    EXPECT_EQ(query(100, 100, 200, 200), std::vector<int>{});
}

/* Sorted, removed and added again elsewhere: found at the old and the new box. */
TEST_F(bucket_index, readded_item_found_for_both_boxes)
{
    for (int i = 0; i < 250; i++)
        add(i, {i * 10, 0, i * 10 + 5, 5, true});
    query(0, 0, 1, 1); /* enters the automatic phase; the first sort has run */
    ASSERT_EQ(gen__2d_remove(id, 3), E_OK);
    ASSERT_EQ(gen__2d_add(id, 5000, 5000, 5010, 5010, 3), E_OK);
    ASSERT_EQ(gen__2d_sort(id, 0), E_OK);
    EXPECT_EQ(query(30, 0, 31, 1), (std::vector<int>{3}));
    EXPECT_EQ(query(5005, 5005, 5005, 5005), (std::vector<int>{3}));
}

/* A present item given a box beyond its own is found in both areas. */
TEST_F(bucket_index, present_item_grown_keeps_both_areas)
{
    for (int i = 0; i < 250; i++)
        add(i, {i * 10, 0, i * 10 + 5, 5, true});
    query(0, 0, 1, 1);
    ASSERT_EQ(gen__2d_add(id, 6000, 6000, 6010, 6010, 7), E_OK);
    EXPECT_EQ(query(6005, 6005, 6006, 6006), (std::vector<int>{7})); /* pending */
    ASSERT_EQ(gen__2d_sort(id, 0), E_OK);
    EXPECT_EQ(query(6005, 6005, 6006, 6006), (std::vector<int>{7})); /* merged */
    EXPECT_EQ(query(70, 0, 71, 1), (std::vector<int>{7}));
}

/* Cleared after items of large numbers (the array grown past its hint) and
 * filled again: nothing of the earlier items is found, neither their boxes nor
 * their removals, and the new items answer as in a fresh index. */
TEST_F(bucket_index, cleared_index_forgets_items_of_large_numbers)
{
    std::mt19937 rng(23);
    for (int i = 0; i < 400; i++)
        add(50000 + i, random_box(rng));
    compare_random_queries(rng, 20);
    for (int i = 0; i < 400; i += 3) {
        ASSERT_EQ(gen__2d_remove(id, 50000 + i), E_OK);
        items[50000 + i].present = false;
    }
    compare_random_queries(rng, 20);
    ASSERT_EQ(gen__2d_clear(id), E_OK);
    items.assign(items.size(), {0, 0, 0, 0, false});
    EXPECT_EQ(query(-30000, -30000, 30000, 30000), std::vector<int>{});
    /* the same numbers and new ones, with other boxes */
    for (int i = 200; i < 700; i++)
        add(50000 + i, random_box(rng));
    add(3, random_box(rng));
    compare_random_queries(rng, 60);
}

TEST_F(bucket_index, stamps_restart_after_16383_queries)
{
    for (int i = 0; i < 300; i++)
        add(i, {i, i, i + 2, i + 2, true});
    for (int q = 1; q <= 16390; q++) {
        ASSERT_EQ(gen__2d_query(id, 100, 100, 101, 101, 0, &list), E_OK);
        std::vector<int> got(list.ind, list.ind + list.num);
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, (std::vector<int>{98, 99, 100, 101})) << "query " << q;
    }
}

TEST(gen_2d, set_alloc_rounds_to_hundreds)
{
    struct {
        const char *id;
        int num;
        int items;
    } cases[] = {{"one", 1, 100}, {"hundred", 100, 100}, {"250", 250, 300}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int id;
        ASSERT_EQ(gen__2d_create(NULL, 0, NULL, &id), E_OK);
        ASSERT_EQ(gen__2d_set_alloc(id, c.num), E_OK);
        /* the first add sizes the item array and the pending array by the hint */
        ASSERT_EQ(gen__2d_add(id, 0, 0, 1, 1, 0), E_OK);
        long alloc, used;
        ASSERT_EQ(gen__2d_mem_info(id, &alloc, &used), E_OK);
        long expect = (long)sizeof(gen_2d_indx_struc) + 2L * 9 * (long)sizeof(gen_2d_group_struc) +
                      (long)c.items * (long)(sizeof(gen_2d_b_struc) + sizeof(gen_2d_unsort_struc));
        EXPECT_EQ(alloc, expect);
        gen__2d_free(id);
    }
}

TEST(gen_2d, bad_arguments_give_11001)
{
    int id;
    ASSERT_EQ(gen__2d_create(NULL, 0, NULL, &id), E_OK);
    EXPECT_EQ(gen__2d_add(id, 10, 0, 5, 5, 0), GEN_2D_STATUS_ARG);
    EXPECT_EQ(gen__2d_add(id, 0, 10, 5, 5, 0), GEN_2D_STATUS_ARG);
    EXPECT_EQ(gen__2d_remove(id, 5000), GEN_2D_STATUS_ARG);
    EXPECT_EQ(gen__2d_add(id + 1000, 0, 0, 1, 1, 0), GEN_2D_STATUS_ARG);
    gen__2d_free(id);
    EXPECT_EQ(gen__2d_add(id, 0, 0, 1, 1, 0), GEN_2D_STATUS_ARG); /* free slot */

    const int bad_groups[] = {10, 100, 1000};
    const int good_groups[] = {10, 100, 0xFFFF};
    int id2;
    EXPECT_EQ(gen__2d_create(bad_groups, 3, NULL, &id2), GEN_2D_STATUS_ARG);
    EXPECT_EQ(gen__2d_create(good_groups, 0, NULL, &id2), GEN_2D_STATUS_ARG);
    ASSERT_EQ(gen__2d_create(good_groups, 3, NULL, &id2), E_OK);
    gen__2d_free(id2);
}

TEST(gen_2d, freed_slot_is_reused_and_free_p_tolerates_bad_ids)
{
    int a, b;
    ASSERT_EQ(gen__2d_create(NULL, 0, NULL, &a), E_OK);
    ASSERT_EQ(gen__2d_free(a), E_OK);
    ASSERT_EQ(gen__2d_create(NULL, 0, NULL, &b), E_OK);
    EXPECT_EQ(a, b);
    EXPECT_GE(b, GEN_2D_ID_BASE);
    int bad = 5;
    EXPECT_EQ(gen__2d_free_p(&bad), E_OK);
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(gen__2d_free_p(&b), E_OK);
    EXPECT_EQ(b, 0);
}

TEST(gen_sort, ind_list_grows_and_copies)
{
    gen_ind_list_struc l = {}, c = {};
    EXPECT_EQ(gen__sort_ind_list_add(&l, 1), GEN_SORT_STATUS_ARG); /* not initialised */
    EXPECT_EQ(gen__sort_ind_list_init(&l, 0, 0), GEN_SORT_STATUS_ARG);
    ASSERT_EQ(gen__sort_ind_list_init(&l, 0, 3), E_OK);
    for (int i = 0; i < 10; i++)
        ASSERT_EQ(gen__sort_ind_list_add(&l, i % 4), E_OK);
    EXPECT_EQ(l.num, 10);
    ASSERT_EQ(gen__sort_ind_list_remove(&l, 2), E_OK);
    EXPECT_EQ(std::vector<int>(l.ind, l.ind + l.num), (std::vector<int>{0, 1, 3, 0, 1, 3, 0, 1}));
    ASSERT_EQ(gen__sort_ind_list_copy(&l, &c), E_OK);
    EXPECT_EQ(std::vector<int>(c.ind, c.ind + c.num), std::vector<int>(l.ind, l.ind + l.num));
    gen__sort_ind_list_free(&l);
    EXPECT_EQ(l.magic, 0);
    gen__sort_ind_list_free(&c);
}

/* The near query widens an empty box up to the nearest items on each side. */
TEST_F(bucket_index, near_query_reaches_the_nearest_items)
{
    add(0, {100, 0, 110, 10, true});   /* right, gap 90 */
    add(1, {300, 0, 310, 10, true});   /* right, farther */
    add(2, {-50, 0, -40, 10, true});   /* left, gap 40: the best */
    add(3, {0, 500, 10, 510, true});   /* above, gap 490 */
    ASSERT_EQ(gen__2d_query_near(id, 0, 0, 10, 10, 1, &list), E_OK);
    std::vector<int> got(list.ind, list.ind + list.num);
    /* left bound from item 2, right bound from item 0 (it improved the best first);
     * no item above or below improved it, so the box spans the whole y range */
    EXPECT_EQ(got, (std::vector<int>{0, 2, 3}));
    items[3].present = false;
    ASSERT_EQ(gen__2d_remove(id, 3), E_OK);
    ASSERT_EQ(gen__2d_query_near(id, 0, 0, 10, 10, 1, &list), E_OK);
    EXPECT_EQ(std::vector<int>(list.ind, list.ind + list.num), (std::vector<int>{0, 2}));
}

/* The version an index reports changes with every edit, and a query asked
 * again under the same version finds the same items in the same order (what a
 * caller that keeps answers relies on): random edits of every kind between
 * random queries, through the first sort and many merges; a freed and
 * created again slot never repeats a version. */
TEST_F(bucket_index, same_version_same_answer)
{
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> pick(0, 99), pos(-2000, 2000), ext(0, 300);
    std::map<std::tuple<uint64_t, int, int, int, int>, std::vector<int>> seen;
    std::set<uint64_t> versions;
    auto version = [&] {
        uint64_t v = 0;
        EXPECT_EQ(gen__2d_version(id, &v), E_OK);
        return v;
    };
    std::vector<box> asked;
    for (int k = 0; k < 6; k++) {
        const int x1 = pos(rng), y1 = pos(rng);
        asked.push_back({x1, y1, x1 + 4 * ext(rng), y1 + ext(rng), true});
    }
    int next = 0, reused = 0;
    for (int step = 0; step < 3000; step++) {
        const uint64_t before = version();
        versions.insert(before);
        const int what = pick(rng);
        if (what < 60) {
            /* a few boxes asked again and again */
            const box &qb = asked[(size_t)std::uniform_int_distribution<int>(0, 5)(rng)];
            const int x1 = qb.x1, y1 = qb.y1, x2 = qb.x2, y2 = qb.y2;
            ASSERT_EQ(gen__2d_query(id, x1, y1, x2, y2, 0, &list), E_OK);
            std::vector<int> got(list.ind, list.ind + list.num);
            /* the query itself may sort pending items: the answer stands for
             * the version after it */
            auto key = std::make_tuple(version(), x1, y1, x2, y2);
            auto it = seen.find(key);
            if (it != seen.end()) {
                SCOPED_TRACE(step);
                ASSERT_EQ(got, it->second);
                reused++;
            }
            seen[key] = got;
            /* ask again at once: the same version, the same answer */
            ASSERT_EQ(gen__2d_query(id, x1, y1, x2, y2, 0, &list), E_OK);
            ASSERT_EQ(std::vector<int>(list.ind, list.ind + list.num), got);
            continue;
        }
        if (what < 85) {
            add(next++, random_box(rng));
        } else if (what < 90 && next > 0) {
            const int ind = std::uniform_int_distribution<int>(0, next - 1)(rng);
            ASSERT_EQ(gen__2d_remove(id, ind), E_OK);
            items[ind].present = false;
        } else if (what < 94 && next > 0) {
            const int ind = std::uniform_int_distribution<int>(0, next - 1)(rng);
            box b = random_box(rng);
            if (items[ind].present)
                b = {std::min(b.x1, items[ind].x1), std::min(b.y1, items[ind].y1), std::max(b.x2, items[ind].x2),
                     std::max(b.y2, items[ind].y2), true};
            add(ind, b);
        } else if (what < 97) {
            ASSERT_EQ(gen__2d_sort(id, 0), E_OK);
        } else if (what < 98) {
            ASSERT_EQ(gen__2d_set_mode(id, 1), E_OK);
        } else {
            ASSERT_EQ(gen__2d_clear(id), E_OK);
            for (box &b : items)
                b.present = false;
        }
        EXPECT_NE(version(), before);
    }
    EXPECT_GT(reused, 0);
    /* every query agrees with the brute-force test as well */
    for (int q = 0; q < 20; q++) {
        int x1 = pos(rng), y1 = pos(rng), x2 = x1 + ext(rng), y2 = y1 + ext(rng);
        std::vector<int> got = query(x1, y1, x2, y2);
        ASSERT_EQ(got, brute(x1, y1, x2, y2));
    }
    ASSERT_EQ(gen__2d_free(id), E_OK);
    ASSERT_EQ(gen__2d_create(NULL, 0, NULL, &id), E_OK);
    EXPECT_EQ(versions.count(version()), 0u);
}
