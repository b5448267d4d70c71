/* Tests of the contour engine's local-edge pool and edge chains. */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mat.h"

namespace {

int take_edge(g_cont *c, double x0, double y0, double x1, double y1)
{
    int n = -1;
    EXPECT_EQ(mat__cop_edge_alloc(&n, mat__cop_edges_control()), E_OK);
    local_edge *e = mat__cop_edge(n);
    e->ps = {x0, y0};
    e->pe = {x1, y1};
    e->x_min = std::min(x0, x1);
    e->x_max = std::max(x0, x1);
    e->y_min = std::min(y0, y1);
    e->y_max = std::max(y0, y1);
    e->type = MAT_CONT_TYPE_SEG;
    if (c) {
        EXPECT_EQ(mat__cop_edge_append(c, e, n, 0, mat__cop_edges_control()), E_OK);
    }
    return n;
}

std::vector<int> chain(const g_cont &c)
{
    std::vector<int> v;
    for (int n = c.first; n >= 0; n = mat__cop_edge(n)->next)
        v.push_back(n);
    return v;
}

} // namespace

TEST(mat_cop_pool, an_exhausted_pool_grows_keeping_numbers_and_records)
{
    local_edges_control *ctl = mat__cop_edges_control();
    g_cont hold;
    mat__cop_cont_init(&hold);
    /* run alone, the pool is still empty: one record makes it, the rest use it up */
    take_edge(&hold, 0, 0, 1, 1);
    while (*ctl->num_free > 0)
        take_edge(&hold, 0, 0, 1, 1);
    /* a record taken before the growth keeps its number and contents */
    const int old_last = hold.last;
    mat__cop_edge(old_last)->ps = {-7.5, 3.25};
    const int before = *ctl->num_alloc;
    int n = take_edge(&hold, 0, 0, 1, 1);
    EXPECT_EQ(n, before);
    const int grown = *ctl->num_alloc - before;
    EXPECT_GE(grown, 1000);
    EXPECT_EQ(*ctl->num_free, grown - 1);
    EXPECT_EQ(mat__cop_edge(old_last)->ps.x, -7.5);
    EXPECT_EQ(mat__cop_edge(old_last)->ps.y, 3.25);
    EXPECT_EQ(mat__cop_edge(old_last)->next, n);
    /* the new records are taken in number order, all of them addressable */
    for (int k = 1; k < grown; k++)
        ASSERT_EQ(take_edge(&hold, 0, 0, 1, 1), before + k);
    EXPECT_EQ(*ctl->num_free, 0);
    EXPECT_NE(mat__cop_edge(before + grown - 1), nullptr);
    EXPECT_EQ(mat__cop_edge(before + grown), nullptr);
    int total = hold.num;
    ASSERT_EQ(mat__cop_cont_clear(&hold), E_OK);
    EXPECT_EQ(*ctl->num_free, total);
    EXPECT_EQ(hold.first, -1);
    EXPECT_EQ(hold.num, 0);
    EXPECT_EQ(hold.x_min, MAXINT);
}

TEST(mat_cop_pool, unlink_and_append_keep_chains_and_limits)
{
    local_edges_control *ctl = mat__cop_edges_control();
    g_cont a, b;
    mat__cop_cont_init(&a);
    mat__cop_cont_init(&b);
    int e0 = take_edge(&a, 0, 0, 10, 0);
    int e1 = take_edge(&a, 10, 0, 10, 20);
    int e2 = take_edge(&a, 10, 20, 0, 0);
    EXPECT_EQ(chain(a), (std::vector<int>{e0, e1, e2}));
    EXPECT_EQ(a.x_max, 10);
    EXPECT_EQ(a.y_max, 20);

    /* Moving the middle edge to another contour leaves the free count alone. */
    int free_before = *ctl->num_free;
    ASSERT_EQ(mat__cop_edge_unlink(&a, e1, 1), E_OK);
    ASSERT_EQ(mat__cop_edge_append(&b, mat__cop_edge(e1), e1, 0, ctl), E_OK);
    EXPECT_EQ(*ctl->num_free, free_before);
    EXPECT_EQ(chain(a), (std::vector<int>{e0, e2}));
    EXPECT_EQ(mat__cop_edge(e2)->prev, e0);
    EXPECT_EQ(chain(b), (std::vector<int>{e1}));
    EXPECT_EQ(b.num, 1);

    /* Unlinking the ends, then the only edge. */
    ASSERT_EQ(mat__cop_edge_unlink(&a, e2, 0), E_OK);
    EXPECT_EQ(a.last, e0);
    ASSERT_EQ(mat__cop_edge_unlink(&a, e0, 0), E_OK);
    EXPECT_EQ(a.first, -1);
    EXPECT_EQ(a.last, -1);
    EXPECT_EQ(a.num, 0);
    EXPECT_EQ(*ctl->num_free, free_before + 2);
    ASSERT_EQ(mat__cop_edge_unlink(&b, e1, 0), E_OK);
    EXPECT_EQ(b.num, 0);

    EXPECT_EQ(mat__cop_edge_unlink(&a, -1, 0), MAT_COP_STATUS_ARG);
    EXPECT_EQ(mat__cop_edge_unlink(&a, *ctl->num_alloc, 0), MAT_COP_STATUS_ARG);
}

TEST(mat_cop_pool, index_follows_edges)
{
    g_cont a;
    mat__cop_cont_init(&a);
    gen_2d_param_struc p = {30, 30, 10000, 30};
    ASSERT_EQ(gen__2d_create(NULL, 0, &p, &a.index_id), E_OK);
    /* A point-sized edge still occupies a cell box. */
    int e0 = take_edge(&a, 70000, 70000, 70000, 70000);
    int e1 = take_edge(&a, 500000, 0, 600000, 0);
    gen_ind_list_struc list = {};
    ASSERT_EQ(gen__sort_ind_list_init(&list, 10, 10), E_OK);
    ASSERT_EQ(gen__2d_query(a.index_id, 1, 1, 1, 1, 0, &list), E_OK);
    ASSERT_EQ(list.num, 1);
    EXPECT_EQ(list.ind[0], e0);
    ASSERT_EQ(mat__cop_edge_unlink(&a, e0, 0), E_OK);
    ASSERT_EQ(gen__2d_query(a.index_id, 1, 1, 1, 1, 0, &list), E_OK);
    EXPECT_EQ(list.num, 0);
    ASSERT_EQ(gen__2d_query(a.index_id, 7, -1, 9, 1, 0, &list), E_OK);
    ASSERT_EQ(list.num, 1);
    EXPECT_EQ(list.ind[0], e1);
    EXPECT_EQ(mat__cop_edge_index(&a, mat__cop_edge(e1), e1, 5), MAT_COP_STATUS_ARG);
    ASSERT_EQ(mat__cop_cont_clear(&a), E_OK);
    gen__2d_free(a.index_id);
    gen__sort_ind_list_free(&list);
}

/* An edge is in its contour's chain before its index entry is made: when the
 * entry fails, clearing the contour still gives the edge back to the pool and
 * counts it, so the free count and the free list agree for the next run. */
TEST(mat_cop_pool, an_edge_whose_index_entry_failed_goes_back_with_its_contour)
{
    local_edges_control *ctl = mat__cop_edges_control();
    g_cont a;
    mat__cop_cont_init(&a);
    gen_2d_param_struc p = {30, 30, 10000, 30};
    int stale = -1;
    ASSERT_EQ(gen__2d_create(NULL, 0, &p, &stale), E_OK);
    ASSERT_EQ(gen__2d_free(stale), E_OK);
    a.index_id = stale; /* an index that refuses every entry */
    int n = -1;
    ASSERT_EQ(mat__cop_edge_alloc(&n, ctl), E_OK);
    const int free_after_take = *ctl->num_free;
    local_edge *e = mat__cop_edge(n);
    e->ps = {0, 0};
    e->pe = {10, 10};
    e->x_min = e->y_min = 0;
    e->x_max = e->y_max = 10;
    e->type = MAT_CONT_TYPE_SEG;
    testing::internal::CaptureStderr();
    const int st = mat__cop_edge_append(&a, e, n, 0, ctl);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(st, E_OK);
    a.index_id = -1;
    ASSERT_EQ(mat__cop_cont_clear(&a), E_OK);
    EXPECT_EQ(*ctl->num_free, free_after_take + 1);
    int listed = 0;
    for (int f = *ctl->free_local_edges; f >= 0 && listed <= *ctl->num_alloc; f = mat__cop_edge(f)->next)
        listed++;
    EXPECT_EQ(listed, *ctl->num_free);
}
