/* dml_stp_mat_test.cpp
 *     The panel-class matrix of a board, the best class and a panel built
 *     from it; panel classes found by name and listed; a step's origin. */
#include "dml_stp_fixture.h"
#include "dml_test_util.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class DmlStpMat : public DmlStp
{
protected:
    // Id of the panel-class entity that SetUp creates and links to the job through "job_pclid".
    int pcl = NULL_DID;

    void SetUp() override
    {
        DmlStp::SetUp();
        pcl = dml_test_create(DML_ENT_TYPE_PCL, "pnlclass", job);
        dml_data_arg a = DML_ARG("job_pclid", pcl);
        ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
        // pcb gets a 3 x 3 inch profile, which sets how many boards each class can hold.
        set_rect_profile(pcb, 0, 0, 3 * INCH, 3 * INCH);
    }

    void add_class(const char *name, int width, int height)
    {
        dml_pcl_elem e;
        std::memset(&e, 0, sizeof(e));
        // snprintf truncates a name that is too long to fit the fixed buffer.
        std::snprintf(e.name, sizeof(e.name), "%s", name);
        e.width = width;
        e.height = height;
        // A factor of 1 lets the whole class area be used when fitting boards.
        e.utilization_factor = 1;
        ASSERT_EQ(dml__stp_pcl_add(job, &e), E_OK);
    }

    static int repeats(const dml_sr_mat_struc &m)
    {
        // Counts the boards of one matrix entry by summing nx * ny over its lines; one line of 3 x
        // 3 gives 9.
        int n = 0;
        for (int i = 0; i < m.num_s; i++)
            n += m.s[i].nx * m.s[i].ny;
        return n;
    }

    /* The classes of the matrix in its order, with their repeats. */
    std::vector<std::string> order(int sort_mode, const char *pattern = nullptr)
    {
        dml_sr_mat_struc *m = nullptr;
        int num = -1;
        EXPECT_EQ(dml__stp_sr_mat(job, pcb, 0, 0, 0, sort_mode, pattern, &m, &num), E_OK);
        std::vector<std::string> v;
        for (int i = 0; i < num; i++)
            v.push_back(std::string(m[i].sr_class) + ":" + std::to_string(repeats(m[i])));
        EXPECT_EQ(dml__stp_sr_mat_free(m, num), E_OK);
        return v;
    }
};

/* 10 x 10 inch classes take 3 x 3 boards (0.81 used); a 12 x 7 inch class
 * takes 4 x 2 (0.857 used); a 2 x 2 inch class none. */
TEST_F(DmlStpMat, matrix_order_by_sort_mode)
{
    add_class("small", 2 * INCH, 2 * INCH);
    add_class("a10", 10 * INCH, 10 * INCH);
    add_class("b10", 10 * INCH, 10 * INCH);
    add_class("wide", 12 * INCH, 7 * INCH);
    struct {
        const char *id;
        int sort_mode;
        const char *pattern;
        std::vector<std::string> want;
    } cases[] = {
        {"utilisation first", 0, nullptr, {"wide:8", "a10:9", "b10:9"}},
        {"repeats first, ties by utilisation", 1, nullptr, {"a10:9", "b10:9", "wide:8"}},
        {"a pattern", 0, "*10", {"a10:9", "b10:9"}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        EXPECT_EQ(order(k.sort_mode, k.pattern), k.want);
    }
}

TEST_F(DmlStpMat, best_class_and_panel_by_class)
{
    add_class("a10", 10 * INCH, 10 * INCH);
    add_class("b10", 10 * INCH, 10 * INCH);
    int found = -1;
    dml_sr_mat_struc best = {};
    double util = 0;
    ASSERT_EQ(dml__stp_sr_mat_best(job, pcb, 0, &found, &best, nullptr, &util), E_OK);
    ASSERT_EQ(found, 1);
    EXPECT_STREQ(best.sr_class, "a10"); /* equal utilisation: the first */
    // Nine 9-square-inch boards in a 100-square-inch class use 81 / 100 = 0.81.
    EXPECT_DOUBLE_EQ(util, 0.81);
    // The caller frees the lines of the best entry.
    GEN_FREE(best.s);

    // The panel starts with one line placing sub, so the test can see panel_by_class replace the
    // whole table with pcb repeats.
    set_table(panel, {dml_test_sr(sub, 0, 0, 0, 0, 1, 1)});
    int num = -1;
    // The pattern "b*" selects b10, which holds 9 boards.
    ASSERT_EQ(dml__stp_panel_by_class(panel, pcb, 0, 0, 0, "b*", &num, &util), E_OK);
    EXPECT_EQ(num, 9);
    int n = 0;
    for (const dml_sr_line_struc &s : table(panel)) {
        EXPECT_EQ(s.id, pcb);
        n += s.nx * s.ny;
    }
    EXPECT_EQ(n, 9);
    mat_limits_struc prf;
    ASSERT_EQ(dml__stp_prf_limits(panel, &prf), E_OK);
    // The panel's profile becomes the chosen class's size, laid from the origin.
    EXPECT_EQ(std::vector<int>({prf.x_min, prf.y_min, prf.x_max, prf.y_max}),
              std::vector<int>({0, 0, 10 * INCH, 10 * INCH}));
}

TEST_F(DmlStpMat, no_class_fits)
{
    add_class("small", 2 * INCH, 2 * INCH);
    set_table(panel, {dml_test_sr(sub, 0, 0, 0, 0, 1, 1)});
    int num = -1;
    double util = -1;
    // When no class fits, the call returns 48009 and the panel keeps its one old line.
    EXPECT_EQ(dml__stp_panel_by_class(panel, pcb, 0, 0, 0, nullptr, &num, &util), 48009);
    EXPECT_EQ(table(panel).size(), 1u);
    int found = -1;
    dml_sr_mat_struc best = {};
    ASSERT_EQ(dml__stp_sr_mat_best(job, pcb, 0, &found, &best, nullptr, &util), E_OK);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(util, 0);
}

TEST_F(DmlStpMat, classes_by_name_and_their_names)
{
    // names is preset to a non-null value, so the check proves the call writes nullptr when the
    // job has no classes.
    char **names = (char **)1;
    int num = -1, exists = -1;
    dml_pcl_elem e;
    ASSERT_EQ(dml__stp_pcl_names(job, &names, &num), E_OK);
    EXPECT_EQ(names, nullptr);
    EXPECT_EQ(num, 0);
    ASSERT_EQ(dml__stp_pcl_get_elem(job, "panel_a", &exists, &e), E_OK);
    EXPECT_EQ(exists, 0);
    add_class("panel_a", 10 * INCH, 12 * INCH);
    add_class("B", 10 * INCH, 10 * INCH);
    // The lookup is given pcb rather than the job, and the name in upper case, yet it finds
    // "panel_a" with its stored spelling and height.
    ASSERT_EQ(dml__stp_pcl_get_elem(pcb, "PANEL_A", &exists, &e), E_OK);
    EXPECT_EQ(exists, 1);
    EXPECT_STREQ(e.name, "panel_a");
    EXPECT_EQ(e.height, 12 * INCH);
    ASSERT_EQ(dml__stp_pcl_names(job, &names, &num), E_OK);
    ASSERT_EQ(num, 2);
    // Names come back sorted, as separate allocations the caller frees one by one, followed by the
    // array itself.
    EXPECT_STREQ(names[0], "B");
    EXPECT_STREQ(names[1], "panel_a");
    for (int i = 0; i < num; i++)
        GEN_FREE(names[i]);
    GEN_FREE(names);
    // A null class name is refused with 48001.
    EXPECT_EQ(dml__stp_pcl_get_elem(job, nullptr, &exists, &e), 48001);
}

TEST_F(DmlStpMat, origin_of_a_step)
{
    ASSERT_EQ(dml__stp_origin_set(pcb, 1000, -2000), E_OK);
    int x = 0, y = 0;
    ASSERT_EQ(dml__stp_origin_get(pcb, &x, &y), E_OK);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, -2000);
    int sym = sym1;
    // sym1 is a symbol, not a step, so both origin calls refuse it with 48002. A null out pointer
    // gives 48001.
    EXPECT_EQ(dml__stp_origin_get(sym, &x, &y), 48002);
    EXPECT_EQ(dml__stp_origin_set(sym, 1, 1), 48002);
    EXPECT_EQ(dml__stp_origin_get(pcb, nullptr, &y), 48001);
}

} // namespace
