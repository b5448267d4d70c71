/* Tests of the nesting levels of a contour graph's runs. */
#include "mat.h"

#include "mat_log_capture.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/* A square run from (x, y) with side s, clockwise (an island) or not. */
mat_poly_struc *run_square(int x, int y, int s, bool cw)
{
    // Clockwise goes up the left side first, e.g. (0,0), (0,100), (100,100), (100,0). Otherwise it
    // goes along the bottom first.
    if (cw)
        return fx_poly(fx_segs({{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}}));
    return fx_poly(fx_segs({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}));
}

struct dcont_graph_level_sq {
    int x, y, s;
    bool cw;
    int level;  /* expected */
    // The level is relative to the outermost run, 0 at the top.
    int parent; /* expected: index into the case's squares, -1 none */
};

struct level_graph {
    int dcd = 0;
    mat_dcont_struc *g = nullptr;
    // An empty list creates only the handle and leaves g null.
    explicit level_graph(const std::vector<dcont_graph_level_sq> &sqs)
    {
        EXPECT_EQ(mat__dcont_create(&dcd), E_OK);
        if (sqs.empty())
            return;
        std::vector<mat_poly_struc *> polys;
        for (const auto &q : sqs)
            polys.push_back(run_square(q.x, q.y, q.s, q.cw));
        mat_cont_struc *in = fx_cont(polys);
        EXPECT_EQ(mat__dcont_add_cont(in, dcd), E_OK);
        mat__cont_free(in);
        EXPECT_EQ(mat__dcont_record(dcd, &g), E_OK);
        EXPECT_EQ(mat__dcont_rebuild(g), E_OK);
    }
    // The free result is not checked here.
    ~level_graph() { mat__dcont_free(dcd); }
};

/* The square of the case whose box the node has. */
int dcont_graph_level_square_of(const std::vector<dcont_graph_level_sq> &sqs, const mat_dcont_dlevel_node_struc &n)
{
    // Matches on box[0], box[1] and box[2] against x, y and x + s. Two squares sharing all three
    // would be confused; no case has two such squares.
    for (size_t i = 0; i < sqs.size(); i++)
        if (n.box[0] == sqs[i].x && n.box[1] == sqs[i].y && n.box[2] == sqs[i].x + sqs[i].s)
            return (int)i;
    return -1;
}

}  // namespace

TEST(mat_dcont_graph_level, levels_parents_and_children)
{
    struct {
        const char *id;
        std::vector<dcont_graph_level_sq> sqs;
        int max_level;
    } cases[] = {
        {"two disjoint squares", {{0, 0, 100, true, 0, -1}, {200, 0, 50, true, 0, -1}}, 0},
        {"two equal squares side by side", {{0, 0, 100, true, 0, -1}, {300, 0, 100, true, 0, -1}}, 0},
        {"three nested",
         {{10, 10, 80, false, 1, 2}, {30, 30, 40, true, 2, 0}, {0, 0, 100, true, 0, -1}},
         2},
        {"two holes in one island",
         {{0, 0, 300, true, 0, -1}, {10, 10, 50, false, 1, 0}, {100, 10, 80, false, 1, 0},
          {500, 0, 50, true, 0, -1}},
         1},
        {"islands in holes of two islands",
         {{0, 0, 100, true, 0, -1}, {10, 10, 80, false, 1, 0}, {20, 20, 10, true, 2, 1},
          {40, 40, 10, true, 2, 1}, {1000, 0, 100, true, 0, -1}, {1010, 10, 80, false, 1, 4},
          {1020, 20, 30, true, 2, 5}},
         2},
        /* a hole that meets its island at a corner starts on the island's edge */
        {"hole touching its island at a vertex",
         {{0, 0, 100, true, 0, -1}, {0, 0, 40, false, 1, 0}},
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        level_graph lg(c.sqs);
        ASSERT_NE(lg.g, nullptr);
        mat_dcont_dlevel_struc dl;
        // Init makes one node per run, at level 0 with no parent, before compute.
        ASSERT_EQ(mat__dcont_dlevel_init(lg.g, &dl), E_OK);
        ASSERT_EQ(dl.poly_num, (int)c.sqs.size());
        for (int i = 0; i < dl.poly_num; i++) {
            EXPECT_EQ(dl.nodes[i].level, 0);
            EXPECT_EQ(dl.nodes[i].parent, -1);
        }
        ASSERT_EQ(mat__dcont_dlevel_compute(lg.g, &dl), E_OK);
        ASSERT_EQ(dl.poly_num, (int)c.sqs.size());
        EXPECT_EQ(dl.max_level, c.max_level);
        // Maps each square to its node, since after compute nodes sit in level order, not input
        // order.
        std::vector<int> node_of(c.sqs.size(), -1);
        for (int i = 0; i < dl.poly_num; i++) {
            int s = dcont_graph_level_square_of(c.sqs, dl.nodes[i]);
            ASSERT_GE(s, 0) << "node " << i;
            node_of[(size_t)s] = i;
        }
        for (size_t s = 0; s < c.sqs.size(); s++) {
            SCOPED_TRACE("square " + std::to_string(s));
            const mat_dcont_dlevel_node_struc &n = dl.nodes[node_of[s]];
            EXPECT_EQ(n.level, c.sqs[s].level);
            // The expected parent is given as a square index and translated to a node index.
            int want_parent = c.sqs[s].parent < 0 ? -1 : node_of[(size_t)c.sqs[s].parent];
            EXPECT_EQ(n.parent, want_parent);
        }
        /* nodes sorted by level; each parent's children follow its first child */
        for (int i = 0; i < dl.poly_num; i++) {
            if (i > 0)
                EXPECT_LE(dl.nodes[i - 1].level, dl.nodes[i].level);
            std::vector<int> kids;
            for (int k = 0; k < dl.poly_num; k++)
                if (dl.nodes[k].parent == i)
                    kids.push_back(k);
            if (kids.empty()) {
                EXPECT_EQ(dl.nodes[i].child, -1) << "node " << i;
                continue;
            }
            EXPECT_EQ(dl.nodes[i].child, kids.front()) << "node " << i;
            // The children's indices must be consecutive: 2, 3, 4 passes, but 2, 4 fails.
            EXPECT_EQ(kids.back() - kids.front() + 1, (int)kids.size()) << "node " << i;
        }
        EXPECT_EQ(mat__dcont_dlevel_free(&dl), E_OK);
        // Free must reset the nodes, the count and index_id.
        EXPECT_EQ(dl.nodes, nullptr);
        EXPECT_EQ(dl.poly_num, 0);
        EXPECT_EQ(dl.index_id, 0);
    }
}

TEST(mat_dcont_graph_level, empty_graph_and_bad_arguments)
{
    // An empty list leaves lg.g null, so the record is fetched by hand here.
    level_graph lg({});
    mat_dcont_struc *g = nullptr;
    ASSERT_EQ(mat__dcont_record(lg.dcd, &g), E_OK);
    mat_dcont_dlevel_struc dl;
    ASSERT_EQ(mat__dcont_dlevel_init(g, &dl), E_OK);
    EXPECT_EQ(dl.poly_num, 0);
    EXPECT_EQ(dl.nodes, nullptr);
    ASSERT_EQ(mat__dcont_dlevel_compute(g, &dl), E_OK);
    EXPECT_EQ(dl.poly_num, 0);
    EXPECT_EQ(dl.max_level, 0);
    EXPECT_EQ(mat__dcont_dlevel_free(&dl), E_OK);
    log_capture cap;
    // Null arguments return 709000; the log names the pointer that was checked.
    EXPECT_EQ(mat__dcont_dlevel_init(nullptr, &dl), 709000);
    EXPECT_EQ(mat__dcont_dlevel_init(g, nullptr), 709000);
    EXPECT_NE(g_log.find("(L_PTR(dlevel))"), std::string::npos) << g_log;
    // Freeing a null run list is rejected the same way.
    EXPECT_EQ(mat__dcont_poly_list_free(nullptr, 0, 1), 709000);
    EXPECT_NE(g_log.find("(L_PTR(poly_list))"), std::string::npos) << g_log;
}

TEST(mat_dcont_graph_level, relation_of_two_runs)
{
    struct {
        const char *id;
        // The level and parent fields are not used here and are left 0.
        std::vector<dcont_graph_level_sq> sqs; /* the first two are the runs compared */
        int relation;
    } cases[] = {
        {"boxes apart", {{0, 0, 100, true, 0, 0}, {200, 0, 100, true, 0, 0}}, 4},
        {"first inside second", {{20, 20, 10, false, 0, 0}, {0, 0, 100, true, 0, 0}}, 6},
        {"second inside first", {{0, 0, 100, true, 0, 0}, {20, 20, 10, false, 0, 0}}, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        level_graph lg(c.sqs);
        ASSERT_NE(lg.g, nullptr);
        mat_dcont_dlevel_struc dl;
        ASSERT_EQ(mat__dcont_dlevel_init(lg.g, &dl), E_OK);
        int n1 = -1, n2 = -1;
        for (int i = 0; i < dl.poly_num; i++) {
            int s = dcont_graph_level_square_of(c.sqs, dl.nodes[i]);
            if (s == 0)
                n1 = i;
            if (s == 1)
                n2 = i;
        }
        ASSERT_GE(n1, 0);
        ASSERT_GE(n2, 0);
        int rel = -1;
        // Each run is passed as its first edge and edge count from an init node; compute is not
        // needed for this.
        EXPECT_EQ(mat__dcont_rel_polys(lg.g, dl.nodes[n1].first_edge, dl.nodes[n1].nedges, dl.nodes[n2].first_edge,
                                       dl.nodes[n2].nedges, &rel),
                  E_OK);
        // Relations are compared as numbers: boxes apart give 4, first inside second 6, second
        // inside first 7.
        EXPECT_EQ(rel, c.relation);
        mat__dcont_dlevel_free(&dl);
    }
}
