/* The shape list: stable serial numbers, deletion in place, growth, and the
 * contour links its entries hold. */
#include <gtest/gtest.h>

#include <vector>

#include "mat.h"
#include "mat/mat_fill_cont_fixture.h"

namespace {

// Each point shape carries its index in x, so `serials` can check that an entry read back is the
// one added at that index.
mat_shape_struc point_shape(int x)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_POINT;
    s.s.point = {x, 0};
    return s;
}

mat_shape_struc cont_shape(mat_cont_struc *c)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = c;
    return s;
}

int links(mat_cont_struc *c)
{
    int n = 0;
    EXPECT_EQ(gen__mem_link_count(c, &n), E_OK);
    return n;
}

// Walks the list from serial 0 with `mat__list_next`. The serial it returns is one past the entry
// just read, and -1 ends the walk. So serial - 1 is the entry's index and must equal its x.
std::vector<int> serials(const mat_list_struc *list)
{
    std::vector<int> v;
    int serial = 0;
    mat_shape_struc s;
    while (true) {
        EXPECT_EQ(mat__list_next(list, &serial, &s), E_OK);
        if (serial == -1)
            break;
        v.push_back(serial - 1);
        EXPECT_EQ(s.s.point.x, serial - 1);
    }
    return v;
}

TEST(mat_shape_list, serials_stay_when_entries_are_deleted)
{
    mat_list_struc list{};
    ASSERT_EQ(mat__list_init(&list), E_OK);
    int count = -1;
    ASSERT_EQ(mat__list_count(&list, &count), E_OK);
    EXPECT_EQ(count, 0);
    for (int i = 0; i < 5; i++)
        {
            const mat_shape_struc p = point_shape(i);
            ASSERT_EQ(mat__list_add(&list, &p), E_OK);
        }
    // Deletion leaves a hole: later entries keep their serials, `count` drops to 4 but `list_size`
    // stays 5.
    ASSERT_EQ(mat__list_delete(&list, 2), E_OK);
    EXPECT_EQ(serials(&list), (std::vector<int>{0, 1, 3, 4}));
    ASSERT_EQ(mat__list_count(&list, &count), E_OK);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(list.list_size, 5);

    struct bad_case {
        const char *id;
        int serial;
    };
    // A serial that is already deleted, at or past `list_size`, or negative is refused by both
    // delete and replace.
    const bad_case bad[] = {{"deleted twice", 2}, {"past the end", 5}, {"negative", -1}};
    for (const bad_case &b : bad) {
        SCOPED_TRACE(b.id);
        EXPECT_EQ(mat__list_delete(&list, b.serial), MAT_LIST_STATUS_ARG);
        const mat_shape_struc p = point_shape(9);
        EXPECT_EQ(mat__list_replace(&list, b.serial, &p), MAT_LIST_STATUS_ARG);
    }
    mat_list_struc other{};
    ASSERT_EQ(mat__list_init(&other), E_OK);
    // Appending copies only the live entries, packed: four entries fill four slots with no hole.
    ASSERT_EQ(mat__list_append(&other, &list), E_OK);
    EXPECT_EQ(other.count, 4);
    EXPECT_EQ(other.list_size, 4);

    mat_list_struc all_gone{};
    ASSERT_EQ(mat__list_init(&all_gone), E_OK);
    const mat_shape_struc p = point_shape(0);
    ASSERT_EQ(mat__list_add(&all_gone, &p), E_OK);
    ASSERT_EQ(mat__list_delete(&all_gone, 0), E_OK);
    // A source list whose only entry is deleted adds nothing to the target.
    ASSERT_EQ(mat__list_append(&other, &all_gone), E_OK);
    EXPECT_EQ(other.list_size, 4);

    mat_list_struc raw{};
    // A zero-filled list that never went through `mat__list_init` is refused.
    EXPECT_EQ(mat__list_add(&raw, &p), MAT_LIST_STATUS_ARG);
    for (mat_list_struc *l : {&list, &other, &all_gone})
        ASSERT_EQ(mat__list_free(l), E_OK);
}

TEST(mat_shape_list, the_buffer_grows_20_then_60_then_180)
{
    mat_list_struc list{};
    ASSERT_EQ(mat__list_init(&list), E_OK);
    // Each pair is (entries added, expected `alloc_size`): 20 slots on the first add, then tripled
    // at the 21st (60) and the 61st (180).
    const int expect_after[][2] = {{1, 20}, {20, 20}, {21, 60}, {60, 60}, {61, 180}};
    int added = 0;
    for (const auto &e : expect_after) {
        while (added < e[0]) {
            const mat_shape_struc p = point_shape(added++);
            ASSERT_EQ(mat__list_add(&list, &p), E_OK);
        }
        EXPECT_EQ(list.alloc_size, e[1]) << "after " << e[0];
    }
    // Freeing clears the buffer; the next add starts again at 20 slots.
    ASSERT_EQ(mat__list_free(&list), E_OK);
    EXPECT_EQ(list.buffer, nullptr);
    /* a freed list can be used again */
    const mat_shape_struc p = point_shape(0);
    ASSERT_EQ(mat__list_add(&list, &p), E_OK);
    EXPECT_EQ(list.alloc_size, 20);
    ASSERT_EQ(mat__list_free(&list), E_OK);
}

TEST(mat_shape_list, contours_live_until_their_entries_go)
{
    mat_cont_struc *c = fill_fx::contour_of({fill_fx::rect_poly(0, 0, 100, 100, true)});
    mat_cont_struc *d = fill_fx::contour_of({fill_fx::rect_poly(0, 0, 50, 50, true)});
    mat_list_struc list{};
    ASSERT_EQ(mat__list_init(&list), E_OK);
    const mat_shape_struc sc = cont_shape(c), sd = cont_shape(d);
    // Each contour entry holds its own link, so three entries plus the creator's make 4.
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(mat__list_add(&list, &sc), E_OK);
    EXPECT_EQ(list.ncont, 3);
    EXPECT_EQ(links(c), 4);
    /* the creator frees its reference; the list keeps the contour alive */
    ASSERT_EQ(mat__cont_free(c), E_OK);
    EXPECT_EQ(links(c), 3);
    EXPECT_TRUE(C_LEGAL_CONT(c));

    // Replacing drops the old contour's link and takes one on the new: `c` goes 3 to 2, `d` goes 1
    // to 2.
    ASSERT_EQ(mat__list_replace(&list, 1, &sd), E_OK);
    EXPECT_EQ(links(c), 2);
    EXPECT_EQ(links(d), 2);
    // Replacing an entry with the contour it already holds leaves the count unchanged.
    ASSERT_EQ(mat__list_replace(&list, 1, &sd), E_OK);
    EXPECT_EQ(links(d), 2);
    ASSERT_EQ(mat__list_delete(&list, 0), E_OK);
    EXPECT_EQ(list.ncont, 2);

    mat_list_struc copy{};
    ASSERT_EQ(mat__list_init(&copy), E_OK);
    // Deleting entry 0 left `c` with one link; appending takes a link per copied contour entry,
    // bringing it back to 2.
    ASSERT_EQ(mat__list_append(&copy, &list), E_OK);
    EXPECT_EQ(copy.ncont, 2);
    EXPECT_EQ(links(c), 2);
    ASSERT_EQ(mat__list_free(&copy), E_OK);

    /* init on a list with contour entries empties it and keeps the buffer */
    mat_list_entry_struc *buffer = list.buffer;
    // Re-initialising releases the entries' links but keeps the buffer, so `d` is left with only
    // its creator's link, freed next.
    ASSERT_EQ(mat__list_init(&list), E_OK);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.ncont, 0);
    EXPECT_EQ(list.buffer, buffer);
    EXPECT_EQ(links(d), 1);
    ASSERT_EQ(mat__cont_free(d), E_OK);
    ASSERT_EQ(mat__list_free(&list), E_OK);
}

} // namespace
