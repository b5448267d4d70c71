/* mat_cell_table.h
 *     A table of grid cells for the near-pair searches of the engines: every
 *     (cell, number) item is entered first, then the table is built once and
 *     gives each cell's numbers in the order they were entered. The cells are
 *     found through an open-addressed table, the numbers lie in one array.
 *     clear() keeps the arrays' room, so that a table kept from one search to
 *     the next takes no fresh memory. */
#ifndef JOX_MAT_CELL_TABLE_H
#define JOX_MAT_CELL_TABLE_H

#include <cstdint>
#include <utility>
#include <vector>

struct mat_cell_table {
    struct slot_rec {
        int64_t cell;
        int from, end; /* the slot's numbers; from == end: an empty slot */
    };
    std::vector<std::pair<int64_t, int>> items; /* entered, not yet built */
    std::vector<int> item_slot;
    std::vector<slot_rec> slots;
    std::vector<int> nums;
    size_t mask = 0;

    static int64_t key(int64_t cx, int64_t cy) { return (cx << 32) ^ (cy & 0xffffffffLL); }

    void clear()
    {
        items.clear();
        slots.clear();
        nums.clear();
        mask = 0;
    }

    void add(int64_t cell, int num) { items.push_back({cell, num}); }

    void build()
    {
        size_t cap = 16;
        while (cap < 2 * items.size())
            cap *= 2;
        mask = cap - 1;
        slots.assign(cap, slot_rec{0, 0, 0});
        item_slot.resize(items.size());
        /* the count of each cell's numbers first, in end */
        for (size_t i = 0; i < items.size(); i++) {
            size_t s = slot_of(items[i].first);
            while (slots[s].end != 0 && slots[s].cell != items[i].first)
                s = (s + 1) & mask;
            slots[s].cell = items[i].first;
            slots[s].end++;
            item_slot[i] = (int)s;
        }
        int at = 0;
        for (slot_rec &r : slots) {
            const int n = r.end;
            r.from = r.end = at;
            at += n;
        }
        nums.resize(items.size());
        for (size_t i = 0; i < items.size(); i++)
            nums[(size_t)slots[(size_t)item_slot[i]].end++] = items[i].second;
        items.clear();
    }

    /* The numbers of a cell: [*from_p, *to_p) of nums, empty when none. */
    void find(int64_t cell, int *from_p, int *to_p) const
    {
        *from_p = *to_p = 0;
        if (slots.empty())
            return;
        for (size_t s = slot_of(cell); slots[s].from != slots[s].end; s = (s + 1) & mask)
            if (slots[s].cell == cell) {
                *from_p = slots[s].from;
                *to_p = slots[s].end;
                return;
            }
    }

private:
    size_t slot_of(int64_t cell) const { return (size_t)(((uint64_t)cell * 0x9E3779B97F4A7C15ull) >> 20) & mask; }
};

#endif
