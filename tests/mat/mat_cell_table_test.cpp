/* The cell table of the engines' near-pair searches: every cell gives the
 * numbers entered under it in the order entered, a cell with none gives
 * nothing, and a table cleared and filled again keeps nothing of before. */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "mat_cell_table.h"

namespace {

struct table_case {
    const char *id;
    int items;
    int span; /* cell coordinates in -span .. span */
    unsigned seed;
};

/* Fills a table and a plain map with the same items and compares every cell
 * of the range and one beyond it on each side. */
void check_against_map(mat_cell_table *table, const table_case &c)
{
    std::mt19937 rng(c.seed);
    std::uniform_int_distribution<int> coord(-c.span, c.span);
    std::map<int64_t, std::vector<int>> want;
    table->clear();
    for (int i = 0; i < c.items; i++) {
        const int64_t cell = mat_cell_table::key(coord(rng), coord(rng));
        table->add(cell, i);
        want[cell].push_back(i);
    }
    table->build();
    for (int cx = -c.span - 1; cx <= c.span + 1; cx++)
        for (int cy = -c.span - 1; cy <= c.span + 1; cy++) {
            const int64_t cell = mat_cell_table::key(cx, cy);
            int from = -1, to = -1;
            table->find(cell, &from, &to);
            std::vector<int> got(table->nums.begin() + from, table->nums.begin() + to);
            auto it = want.find(cell);
            const std::vector<int> expected = it == want.end() ? std::vector<int>{} : it->second;
            ASSERT_EQ(got, expected) << "cell " << cx << ", " << cy;
        }
}

TEST(mat_cell_table, cells_give_their_numbers_in_order)
{
    const table_case cases[] = {
        {"empty", 0, 3, 1},
        {"one item", 1, 2, 2},
        {"one cell, many items", 50, 0, 3},
        {"sparse", 40, 30, 4},
        {"crowded, most cells shared", 2000, 6, 5},
        {"large, the table grows", 20000, 120, 6},
    };
    for (const table_case &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cell_table table;
        check_against_map(&table, c);
    }
}

/* One table kept from one search to the next, as the engines keep theirs:
 * after a large filling a small one finds none of the earlier cells. */
TEST(mat_cell_table, a_table_filled_again_keeps_nothing_of_before)
{
    mat_cell_table table;
    const table_case rounds[] = {
        {"large first", 5000, 40, 11},
        {"small after large", 30, 40, 12},
        {"empty after small", 0, 40, 13},
        {"large again", 8000, 60, 14},
    };
    for (const table_case &c : rounds) {
        SCOPED_TRACE(c.id);
        check_against_map(&table, c);
    }
}

/* Cells whose keys differ in the high half only (the same row, far apart
 * columns, and negative rows) stay apart. */
TEST(mat_cell_table, cells_far_apart_stay_apart)
{
    mat_cell_table table;
    const int64_t cells[] = {mat_cell_table::key(0, 0),          mat_cell_table::key(1, 0),
                             mat_cell_table::key(-1, 0),         mat_cell_table::key(0, -1),
                             mat_cell_table::key(65536, 0),      mat_cell_table::key(-65536, -1),
                             mat_cell_table::key(1 << 20, 1 << 20), mat_cell_table::key(-(1 << 20), 7)};
    const int n = (int)(sizeof cells / sizeof cells[0]);
    for (int i = 0; i < n; i++) {
        table.add(cells[i], i);
        table.add(cells[i], 100 + i);
    }
    table.build();
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(std::to_string(i));
        int from = 0, to = 0;
        table.find(cells[i], &from, &to);
        ASSERT_EQ(to - from, 2);
        EXPECT_EQ(table.nums[(size_t)from], i);
        EXPECT_EQ(table.nums[(size_t)from + 1], 100 + i);
    }
}

} // namespace
