/* Crossings of plines and the split of a pline at its self-crossings. */
#include "mat.h"
#include "mat_log_capture.h"
#include "mat_pline_fixture.h"

#include <gtest/gtest.h>

namespace {

// Each relation is written as "(ind1.p,ind1.n,ind2.p,ind2.n)" and the pieces are joined in list
// order, so the expectations check the order as well as the content. An empty list gives an empty
// string.
std::string rels(const mat_pline_rel_list_struc &l)
{
    std::string s;
    for (int i = 0; i < l.num; i++)
        s += "(" + std::to_string(l.ip[i].ind1.p) + "," + std::to_string(l.ip[i].ind1.n) + "," +
             std::to_string(l.ip[i].ind2.p) + "," + std::to_string(l.ip[i].ind2.n) + ")";
    return s;
}

// ASSERT_EQ needs a void function. When it fails, it returns from this helper only.
void add_to(pl_set_guard &g, const std::vector<std::pair<int, int>> &pts)
{
    mat_pline_struc pl = pl_make(pl_path(pts));
    ASSERT_EQ(mat__pline_set_add(&g.set, &pl), E_OK);
}

// In the first case, edge 0 from (0,0) to (1000,1000) crosses edge 2 from (1000,0) to (0,1000) at
// (500,500). That crossing is listed twice, once from each edge. Edges that only share a vertex,
// as in the V, give nothing.
TEST(mat_pline_cross, self_crossings)
{
    struct {
        const char *id;
        std::vector<std::pair<int, int>> pts;
        const char *rels;
    } cases[] = {
        {"first and third segments cross", {{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}}, "(0,0,0,2)(0,2,0,0)"},
        {"a V", {{0, 1000}, {500, 0}, {1000, 1000}}, ""},
        {"one edge", {{0, 0}, {1000, 0}}, ""},
        {"no crossing", {{0, 0}, {1000, 0}, {1000, 1000}, {2000, 1000}}, ""},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_pline_struc pl = pl_make(pl_path(c.pts));
        // The list starts zeroed. The call fills it, and it is freed together with the pline after
        // each case.
        mat_pline_rel_list_struc list{};
        ASSERT_EQ(mat__pline_self_crossings(&pl, &list), E_OK);
        EXPECT_EQ(rels(list), c.rels);
        mat__pline_rel_list_free(&list);
        mat__pline_free(&pl);
    }
}

// At tolerance 100, edge 0 of the first pline, from (0,0) to (1000,1000), crosses edge 0 of the
// second, from (0,1000) to (1000,0), at (500,500). That crossing lies near both open ends.
TEST(mat_pline_cross, crossings_near_the_ends_of_open_plines)
{
    pl_set_guard g;
    add_to(g, {{0, 0}, {1000, 1000}, {5000, 1000}, {9000, 9000}});
    add_to(g, {{0, 1000}, {1000, 0}, {5000, 0}});
    mat_pline_rel_list_struc list{};
    ASSERT_EQ(mat__pline_crossings(&g.set, 100, &list), E_OK);
    EXPECT_EQ(rels(list), "(0,0,1,0)(1,0,0,0)") << "once, seen from both sides";
    mat__pline_rel_list_free(&list);

    /* with tolerance 0 only the first and the last edges are indexed */
    pl_set_guard h;
    // Edge 3, from (2000,1000) to (2000,-1000), crosses edge 0, from (0,0) to (5000,0), at
    // (2000,0). This is a crossing of the last edge with the first edge of one pline.
    add_to(h, {{0, 0}, {5000, 0}, {5000, 1000}, {2000, 1000}, {2000, -1000}});
    ASSERT_EQ(mat__pline_crossings(&h.set, 0, &list), E_OK);
    EXPECT_EQ(rels(list), "(0,0,0,3)(0,3,0,0)");
    // Only the count is reset, so the second call reuses the list's storage.
    list.num = 0;
    // The set's own copy of the pline is marked closed and searched again. This time no relation
    // is expected.
    h.set.pline[0].is_closed = 1;
    ASSERT_EQ(mat__pline_crossings(&h.set, 0, &list), E_OK);
    EXPECT_EQ(list.num, 0) << "closed plines take no part";
    mat__pline_rel_list_free(&list);
}

// r2 and r3 share ind1 (0,5), so the result also shows the tie broken on ind2: (0,9) sorts before
// (1,1).
TEST(mat_pline_cross, relation_list_copy_and_sort)
{
    mat_pline_rel_list_struc a{}, b{};
    mat_pline_rel_struc r1 = {{1, 2}, {0, 0}}, r2 = {{0, 5}, {1, 1}}, r3 = {{0, 5}, {0, 9}};
    for (auto *r : {&r1, &r2, &r3})
        ASSERT_EQ(mat__pline_rel_list_add(&a, r), E_OK);
    ASSERT_EQ(mat__pline_rel_list_sort(&a), E_OK);
    EXPECT_EQ(rels(a), "(0,5,0,9)(0,5,1,1)(1,2,0,0)");
    ASSERT_EQ(mat__pline_rel_list_copy(&a, &b), E_OK);
    // The copy allocates exactly as many entries as the source holds, which here is 3.
    EXPECT_EQ(b.n_alloc, 3);
    EXPECT_EQ(rels(b), rels(a));
    mat__pline_rel_list_free(&a);
    mat__pline_rel_list_free(&b);
}

// Pieces are compared as point strings in output order. In "a 6", the last edge crosses the first
// at (0,1000). The loop from (0,1000) back to (0,1000) becomes one piece. The rest joins the
// 2000-unit head to the 500-unit tail through that point. At tolerance 600, which is more than the
// tail's 500, only the loop is expected. In "two loops", only the loop at (2000,0) is cut out. The
// crossing at (5000,-1000) stays inside the remaining piece, which is listed first.
TEST(mat_pline_cross, split_self)
{
    struct {
        const char *id;
        std::vector<std::pair<int, int>> pts;
        int tol;
        std::vector<std::string> pieces;
    } cases[] = {
        {"no crossing", {{0, 0}, {1000, 0}, {1000, 1000}}, 0, {"(0,0)(1000,0)(1000,1000)"}},
        {"a 6",
         {{0, 3000}, {0, 0}, {1000, 0}, {1000, 1000}, {-500, 1000}},
         0,
         {"(0,3000)(0,1000)(-500,1000)", "(0,1000)(0,0)(1000,0)(1000,1000)(0,1000)"}},
        {"a 6, tolerance above the tail's length",
         {{0, 3000}, {0, 0}, {1000, 0}, {1000, 1000}, {-500, 1000}},
         600,
         {"(0,1000)(0,0)(1000,0)(1000,1000)(0,1000)"}},
        {"remainder of one edge", {{0, 0}, {1000, 0}, {1000, 1000}, {500, 0}}, 0, {"(500,0)(1000,0)(1000,1000)(500,0)"}},
        {"two loops",
         {{0, 0}, {3000, 0}, {3000, 1000}, {2000, 1000}, {2000, -1000}, {6000, -1000}, {6000, 500}, {5000, 500},
          {5000, -2000}},
         0,
         {"(0,0)(2000,0)(2000,-1000)(6000,-1000)(6000,500)(5000,500)(5000,-2000)",
          "(2000,0)(3000,0)(3000,1000)(2000,1000)(2000,0)"}},
        {"crossing only at the closing point",
         {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}},
         0,
         {"(0,0)(1000,0)(1000,1000)(0,1000)(0,0)"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_pline_struc pl = pl_make(pl_path(c.pts));
        pl_set_guard out;
        // The output pieces go into a set that the guard owns.
        ASSERT_EQ(mat__pline_split_self(&pl, c.tol, NULL, &out.set), E_OK);
        std::vector<std::string> got;
        for (int i = 0; i < out.set.num; i++)
            got.push_back(pl_points(out.set.pline[i]));
        EXPECT_EQ(got, c.pieces);
    }
}

// The 6 splits into two pieces, and both are flagged. The straight line has no crossing, so it is
// appended whole and unflagged, which gives 3 plines.
TEST(mat_pline_cross, splitting_append_marks_the_pieces)
{
    pl_set_guard g;
    mat_pline_struc six = pl_make(pl_path({{0, 3000}, {0, 0}, {1000, 0}, {1000, 1000}, {-500, 1000}}));
    ASSERT_EQ(mat__pline_set_add_split(&g.set, 0, &six), E_OK);
    mat_pline_struc plain = pl_make(pl_path({{5000, 0}, {6000, 0}}));
    ASSERT_EQ(mat__pline_set_add_split(&g.set, 0, &plain), E_OK);
    ASSERT_EQ(g.set.num, 3);
    EXPECT_EQ(g.set.pline[0].is_split_piece, 1);
    EXPECT_EQ(g.set.pline[1].is_split_piece, 1);
    EXPECT_EQ(g.set.pline[2].is_split_piece, 0);
}

// Compacting drops the empty pline in slot 1 and moves the last pline down into that slot.
TEST(mat_pline_cross, compact_keeps_the_order)
{
    pl_set_guard g;
    add_to(g, {{0, 0}, {1000, 0}});
    mat_pline_struc empty;
    mat__pline_init(&empty);
    ASSERT_EQ(mat__pline_set_add(&g.set, &empty), E_OK);
    add_to(g, {{0, 0}, {0, 2000}});
    ASSERT_EQ(mat__pline_set_compact(&g.set), E_OK);
    ASSERT_EQ(g.set.num, 2);
    EXPECT_EQ(pl_points(g.set.pline[1]), "(0,0)(0,2000)");
    // The vacated slot 2 is cleared rather than left holding the moved pline's edges.
    EXPECT_EQ(g.set.pline[2].num, 0);
    EXPECT_EQ(g.set.pline[2].edge, nullptr);
}

TEST(mat_pline_cross, cut_a_pline_at_a_point)
{
    mat_pline_struc pl = pl_make(pl_path({{0, 0}, {1000, 0}, {1000, 1000}, {2000, 1000}}));
    mat_pline_struc head, tail;
    // x lies 10 units to the side of edge 1, which runs along x=1000. Both pieces end at
    // (1000,400) on that edge, not at x itself.
    mat_point_struc x = {1010, 400};
    // The second argument picks the part kept: 0 gives the part before the cut point and 1 the
    // part after it.
    ASSERT_EQ(mat__pline_cut(&pl, 0, 1, &x, &head), E_OK);
    ASSERT_EQ(mat__pline_cut(&pl, 1, 1, &x, &tail), E_OK);
    EXPECT_EQ(pl_points(head), "(0,0)(1000,0)(1000,400)");
    EXPECT_EQ(pl_points(tail), "(1000,400)(1000,1000)(2000,1000)");
    EXPECT_EQ(tail.id[0], 1);
    log_capture cap;
    // The pline has edges 0 to 2, so edge 3 is rejected with MAT_PLINE_STATUS_ARG. The log capture
    // holds the message this call writes.
    EXPECT_EQ(mat__pline_cut(&pl, 0, 3, &x, &head), MAT_PLINE_STATUS_ARG);
    for (mat_pline_struc *p : {&pl, &head, &tail})
        mat__pline_free(p);
}

} // namespace
