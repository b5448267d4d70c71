/* Active area, utilisation and step-and-repeat fill, the gold-plated edge,
 * and the job's panel classes. */
#include "../gen/gen_report_capture.h"
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"
#include "dml_stp_fixture.h"
#include "dml_test_util.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Registers edt_sr_panel_util_by_active with default "yes" only if it is missing. TearDown clears
// the level 8 override so each test starts from "yes".
void util_cfg_row()
{
    if (gen__cfg_find("edt_sr_panel_util_by_active") >= 0)
        return;
    gen_cfg_param_struc row = {};
    row.type = GEN_CFG_TEXT;
    row.name = "edt_sr_panel_util_by_active";
    row.max_len = 64;
    row.loc_mask = GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX;
    row.def_val = "yes";
    ASSERT_EQ(gen__cfg_params_set(&row, 1), E_OK);
}

class DmlStpFill : public DmlStp
{
protected:
    void SetUp() override
    {
        DmlStp::SetUp();
        util_cfg_row();
    }
    void TearDown() override
    {
        gen__cfg_set_level("edt_sr_panel_util_by_active", nullptr, 8);
        DmlStp::TearDown();
    }
};

// Active margins that sum to the panel width leave no active area: exists and zero both come back
// 0. The fill then returns DML_STP_STATUS_NO_ACTIVE and keeps the single existing line. With all
// margins at 0, the active area is the whole 10 inch panel.
TEST_F(DmlStpFill, panel_without_room_is_not_filled)
{
    set_rect_profile(panel, 0, 0, 10 * INCH, 10 * INCH);
    set_rect_profile(pcb, 0, 0, INCH, INCH);
    set_table(panel, {dml_test_sr(pcb, 0, 0, 0, 0, 1, 1)});
    dml_sr_active_struc m = {6 * INCH, 4 * INCH, 0, 0}; /* left + right = width */
    dml_data_arg a = DML_ARG("sr_active", &m);
    ASSERT_EQ(dml__data_set(panel, &a, 1), E_OK);
    mat_limits_struc area;
    int exists = -1, zero = -1;
    ASSERT_EQ(dml__stp_active_area(panel, &area, &exists, &zero), E_OK);
    EXPECT_EQ(exists, 0);
    EXPECT_EQ(zero, 0);
    int num = -1;
    double util = -1;
    EXPECT_EQ(dml__stp_sr_fill_panel(panel, pcb, 0, 0, 0, 0, 0, 0, 0, &num, &util), DML_STP_STATUS_NO_ACTIVE);
    ASSERT_EQ(table(panel).size(), 1u);
    m = {0, 0, 0, 0};
    ASSERT_EQ(dml__data_set(panel, &a, 1), E_OK);
    ASSERT_EQ(dml__stp_active_area(panel, &area, &exists, &zero), E_OK);
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(zero, 1);
    EXPECT_EQ(area.x_max, 10 * INCH);
}

TEST_F(DmlStpFill, utilisation_relative_to_the_whole_panel)
{
    // The active area is 24 x 18 inch. Under "yes" the utilisation stays at 0.8. Under "no",
    // adding one inch on each side gives a 26 x 20 inch panel, and the result becomes 0.8 x 24/26
    // x 18/20, about 0.665.
    mat_limits_struc active = {INCH, INCH, 25 * INCH, 19 * INCH};
    double util = 0.8;
    ASSERT_EQ(dml__stp_panel_util(1.0, INCH, INCH, INCH, INCH, &active, &util), E_OK);
    EXPECT_DOUBLE_EQ(util, 0.8);
    ASSERT_EQ(gen__cfg_set_level("edt_sr_panel_util_by_active", "no", 8), E_OK);
    util = 0.8;
    ASSERT_EQ(dml__stp_panel_util(1.0, INCH, INCH, INCH, INCH, &active, &util), E_OK);
    EXPECT_DOUBLE_EQ(util, 0.8 * (24.0 / 26.0) * (18.0 / 20.0));
}

TEST_F(DmlStpFill, centred_single_turns_to_fit)
{
    // A 5 x 3 inch step does not fit a 4 inch wide area. Turned (orient 1) it fits as 3 x 5 inside
    // 4 x 6, so utilisation is 15 / 24 = 0.625.
    set_rect_profile(sub, 0, 0, 5 * INCH, 3 * INCH);
    dml_sr_fill_struc req = {};
    req.stpid = sub;
    req.centred_single = 1;
    req.area = {0, 0, 4 * INCH, 6 * INCH};
    ASSERT_EQ(dml__stp_sr_fill(&req), E_OK);
    ASSERT_EQ(req.num_s, 1);
    EXPECT_EQ(req.s[0].orient, 1);
    EXPECT_EQ(req.s[0].nx, 1);
    EXPECT_DOUBLE_EQ(req.util, 15.0 / 24.0);
    GEN_FREE(req.s);
}

/* The sample job's 3 x 3 inch board in a 24 x 18 inch area, 0.1 inch apart
 * and 0.5 inch from the border: 7 x 5 repeats. */
TEST_F(DmlStpFill, board_fills_a_24_by_18_inch_area)
{
    // A 0.5 inch border leaves 23 x 17 inch, and each board needs 3 inch plus 0.1 inch between
    // boards. Columns: 7 x 3 + 6 x 0.1 = 21.6 <= 23. Rows: 5 x 3 + 4 x 0.1 = 15.4 <= 17. That
    // gives 35 boards, and 35 x 9 = 315 of the 432 square inches.
    set_rect_profile(pcb, 0, 0, 3 * INCH, 3 * INCH);
    dml_sr_fill_struc req = {};
    req.stpid = pcb;
    req.dx = req.dy = INCH / 10;
    req.area = {0, 0, 24 * INCH, 18 * INCH};
    req.border = INCH / 2;
    ASSERT_EQ(dml__stp_sr_fill(&req), E_OK);
    int count = 0;
    for (int i = 0; i < req.num_s; i++) {
        count += req.s[i].nx * req.s[i].ny;
        EXPECT_EQ(req.s[i].id, pcb);
        // A line with a single column carries no x pitch.
        if (req.s[i].nx == 1) {
            EXPECT_EQ(req.s[i].dx, 0);
        }
    }
    EXPECT_EQ(count, 35);
    EXPECT_DOUBLE_EQ(req.util, 315.0 / 432.0);
    if (req.s)
        GEN_FREE(req.s);

    /* into a panel: the old line of the board goes, another step's stays */
    set_rect_profile(panel, 0, 0, 24 * INCH, 18 * INCH);
    set_rect_profile(sub, 0, 0, INCH, INCH);
    // The fill replaces pcb's existing line but keeps sub's line, which stays first in the table.
    set_table(panel, {dml_test_sr(sub, 0, 0, 0, 0, 1, 1), dml_test_sr(pcb, 0, 0, 0, 0, 1, 1)});
    int num = 0;
    double util = 0;
    ASSERT_EQ(dml__stp_sr_fill_panel(panel, pcb, INCH / 10, INCH / 10, 0, INCH / 2, 0, 0, 0, &num, &util), E_OK);
    EXPECT_EQ(num, 35);
    std::vector<dml_sr_line_struc> t = table(panel);
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[0].id, sub);

    /* a step without a profile fills nothing */
    report_capture cap;
    // A step without a profile is not an error for the call itself. It returns E_OK with no lines
    // and reports an error naming the step.
    int bare = dml_test_create(DML_ENT_TYPE_STP, "bare", job);
    req = {};
    req.stpid = bare;
    req.area = {0, 0, 24 * INCH, 18 * INCH};
    ASSERT_EQ(dml__stp_sr_fill(&req), E_OK);
    EXPECT_EQ(req.num_s, 0);
    EXPECT_TRUE(cap.has("ERROR|step does not have a profile - bare")) << cap.all();
}

/* A fill whose lines the table refuses (a step repeating itself) leaves the
 * table as it was. */
TEST_F(DmlStpFill, refused_fill_leaves_the_table)
{
    set_rect_profile(panel, 0, 0, 10 * INCH, 10 * INCH);
    set_table(panel, {dml_test_sr(sub, 0, 0, 0, 0, 1, 1)});
    int num = 0;
    double util = 0;
    report_capture cap;
    // Filling the panel with itself fails, and the panel's only line, for sub, survives unchanged.
    EXPECT_NE(dml__stp_sr_fill_panel(panel, panel, 0, 0, 1, 0, 0, 0, 0, &num, &util), E_OK);
    ASSERT_EQ(table(panel).size(), 1u);
    EXPECT_EQ(table(panel)[0].id, sub);
}

class DmlStpGold : public DmlAtrDefs<DmlStp>
{
};

TEST_F(DmlStpGold, side_of_the_gold_plated_edge)
{
    add_bool(".gold_plating", 0, DML_ATR_MASK_FEATURE);
    ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
    // The board is a line from (0, 0) to (10000000, 4000000). In these cases a gold line near the
    // top gives side 3, near the bottom 1, near the left 2 and near the right 0.
    struct gold_case {
        const char *id;
        mat_limits_struc gold; /* a line along the box's middle */
        int side;
    } cases[] = {
        {"along the top of a wide board", {1000000, 3900000, 9000000, 3900000}, 3},
        {"along the bottom", {1000000, 100000, 9000000, 100000}, 1},
        {"tall near the left", {100000, 500000, 100000, 3500000}, 2},
        {"tall near the right", {9900000, 500000, 9900000, 3500000}, 0},
    };
    for (const gold_case &c : cases) {
        SCOPED_TRACE(c.id);
        int lyr = pcb_lyrs[0];
        ASSERT_EQ(dml__f_lyr_clear(lyr), E_OK);
        dml_table[lyr].is_read = 1;
        int ind = -1;
        dml_f_struc board = dml_test_line(0, 0, 10000000, 4000000, 0);
        ASSERT_EQ(dml__f_add(lyr, &board, &ind, nullptr), E_OK);
        dml_f_struc gold = dml_test_line(c.gold.x_min, c.gold.y_min, c.gold.x_max, c.gold.y_max, 0);
        ASSERT_EQ(dml__f_add(lyr, &gold, &ind, nullptr), E_OK);
        ASSERT_EQ(dml__fatr_set_val(lyr, ind, ".gold_plating", nullptr, 0, DML_ATR_TYPE_BOL), E_OK);
        int exists = 0, side = -1;
        ASSERT_EQ(dml__stp_lyr_gold_angle(lyr, &exists, &side), E_OK);
        EXPECT_EQ(exists, 1);
        EXPECT_EQ(side, c.side);
    }
    // The second pcb layer has no .gold_plating feature, so exists is cleared to 0.
    int exists = 1, side = -1;
    ASSERT_EQ(dml__stp_lyr_gold_angle(pcb_lyrs[1], &exists, &side), E_OK);
    EXPECT_EQ(exists, 0);
}

class DmlStpPcl : public DmlJob
{
protected:
    int pcl = NULL_DID;
    // Creates a panel class entity and links it to the job through job_pclid, which the add, get
    // and count calls below use.
    void SetUp() override
    {
        DmlJob::SetUp();
        pcl = dml_test_create(DML_ENT_TYPE_PCL, "pnlclass", job);
        dml_data_arg a = DML_ARG("job_pclid", pcl);
        ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
    }

    // The name is cut to fit the field. Only the left margin is set from margin, and the
    // utilisation factor is 1.
    static dml_pcl_elem elem(const char *name, int width = 10 * INCH, int height = 10 * INCH, int margin = 0)
    {
        dml_pcl_elem e;
        std::memset(&e, 0, sizeof(e));
        std::snprintf(e.name, sizeof(e.name), "%s", name);
        e.width = width;
        e.height = height;
        e.left_active = margin;
        e.utilization_factor = 1;
        return e;
    }

    // Reads the class names back through the pcb step.
    std::vector<std::string> names()
    {
        int num = 0;
        EXPECT_EQ(dml__stp_pcl_num(pcb, &num), E_OK);
        std::vector<std::string> v;
        for (int i = 0; i < num; i++) {
            dml_pcl_elem e;
            EXPECT_EQ(dml__stp_pcl_get(pcb, i, &e), E_OK);
            v.push_back(e.name);
        }
        return v;
    }
};

TEST_F(DmlStpPcl, classes_are_sorted_and_unique_without_case)
{
    // Classes added through the job, the step pcb and the class entity itself all appear in one
    // list read through pcb. "Panel_A" is refused as a duplicate of "panel_a" because the names
    // match when case is ignored, and the refusal reports an error.
    dml_pcl_elem b = elem("b"), a = elem("A"), lower = elem("panel_a"), upper = elem("Panel_A");
    ASSERT_EQ(dml__stp_pcl_add(job, &b), E_OK);
    ASSERT_EQ(dml__stp_pcl_add(pcb, &a), E_OK);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "b"}));
    ASSERT_EQ(dml__stp_pcl_add(pcl, &lower), E_OK);
    report_capture cap;
    EXPECT_EQ(dml__stp_pcl_add(job, &upper), DML_STP_STATUS_PCL);
    EXPECT_TRUE(cap.has("ERROR|panel class already exists - Panel_A")) << cap.all();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "b", "panel_a"}));
    EXPECT_EQ(dml__stp_pcl_val(pcl), E_OK);
}

TEST_F(DmlStpPcl, refused_classes_leave_the_table_silently)
{
    dml_pcl_elem first = elem("first");
    ASSERT_EQ(dml__stp_pcl_add(job, &first), E_OK);
    // A width of 1,016,000,000, a height of 0 and a negative margin are each refused with
    // DML_STP_STATUS_PCL, without any error or internal report, and the list stays as it was.
    struct refused {
        const char *id;
        dml_pcl_elem e;
    } cases[] = {
        {"width 1,016,000,000", elem("wide", 1016000000)},
        {"height 0", elem("flat", 10 * INCH, 0)},
        {"a margin of -1", elem("neg", 10 * INCH, 10 * INCH, -1)},
    };
    for (const refused &c : cases) {
        SCOPED_TRACE(c.id);
        report_capture cap;
        EXPECT_EQ(dml__stp_pcl_add(job, &c.e), DML_STP_STATUS_PCL);
        EXPECT_FALSE(cap.has("ERROR|") || cap.has("INTERNAL|")) << cap.all();
        EXPECT_EQ(names(), (std::vector<std::string>{"first"}));
    }
    report_capture cap;
    dml_pcl_elem e;
    // Index 1 is past the single stored class, so the get returns DML_STP_STATUS_ARG.
    EXPECT_EQ(dml__stp_pcl_get(job, 1, &e), DML_STP_STATUS_ARG);
}

} // namespace
