/* Parent steps and the job's step list, and the checks of step records with
 * the step references they keep sound. */
#include "../gen/gen_report_capture.h"
#include "dml_stp_fixture.h"

#include <string>
#include <vector>

namespace {

using DmlStpUtil = DmlStp;

// Wraps dml__stp_parents: copies the returned names into a vector, frees the list, which the
// caller owns, and passes the status out when status_p is given. A successful call with no parents
// must leave the list null.
std::vector<std::string> parents(int job, const char *name, int *status_p = nullptr)
{
    char **list = nullptr;
    // Starting at -1 means a failing call that leaves the count untouched runs the copy loop zero
    // times and gives an empty vector.
    int num = -1;
    int status = dml__stp_parents(job, name, &list, &num);
    if (status_p)
        *status_p = status;
    std::vector<std::string> v;
    for (int i = 0; i < num; i++)
        v.push_back(list[i]);
    if (list)
        gen__str_list_free(list, num);
    if (status == E_OK && num == 0) {
        EXPECT_EQ(list, nullptr);
    }
    return v;
}

TEST_F(DmlStpUtil, parents_of_a_step)
{
    EXPECT_TRUE(parents(job, "pcb").empty());
    // Panel places pcb twice and sub once, and sub places pcb once. The parents of pcb are
    // expected as panel and sub, each named once, although panel has two lines for pcb.
    set_table(panel, {dml_test_sr(pcb, 0, 0, 0, 0, 1, 1), dml_test_sr(sub, 0, 0, 0, 0, 1, 1),
                      dml_test_sr(pcb, 5000, 0, 0, 0, 1, 1)});
    set_table(sub, {dml_test_sr(pcb, 0, 0, 0, 0, 1, 1)});
    EXPECT_EQ(parents(job, "pcb"), (std::vector<std::string>{"panel", "sub"}));
    EXPECT_EQ(parents(job, "sub"), (std::vector<std::string>{"panel"}));
    report_capture cap;
    int status = 0;
    EXPECT_TRUE(parents(job, "nothing", &status).empty());
    EXPECT_EQ(status, DML_STP_STATUS_NO_STEP);
    EXPECT_TRUE(cap.has("ERROR|step does not exist - nothing")) << cap.all();
}

TEST_F(DmlStpUtil, steps_that_place_a_step_are_marked_changed)
{
    set_table(panel, {dml_test_sr(sub, 0, 0, 0, 0, 1, 1)});
    // Clears the job's change marks first, so the marks checked below come only from the next
    // call.
    ASSERT_EQ(dml__data_change_reset(job, 1), E_OK);
    // Marking by name: panel holds a line placing sub, so panel is marked, while pcb places
    // nothing and stays unmarked.
    ASSERT_EQ(dml__stp_mark_users(job, "sub"), E_OK);
    EXPECT_TRUE(changed(panel));
    EXPECT_FALSE(changed(pcb));
    ASSERT_EQ(dml__data_change_reset(job, 1), E_OK);
    // The same marking by id; sub itself is not marked, only the steps that place it.
    ASSERT_EQ(dml__stp_mark_sr_users(sub), E_OK);
    EXPECT_TRUE(changed(panel));
    EXPECT_FALSE(changed(sub));
}

TEST_F(DmlStpUtil, job_steps_leave_temporary_steps_out)
{
    // The temporary step made here must not appear in the list below, which names only pcb, panel
    // and sub, in that order.
    dml_test_create(DML_ENT_TYPE_STP, "tmp_edit", job, 1);
    int num = 0, *ids = nullptr;
    // The id array is allocated by the call and freed here with GEN_FREE.
    ASSERT_EQ(dml__stp_job_steps(job, &num, &ids), E_OK);
    std::vector<int> got(ids, ids + num);
    GEN_FREE(ids);
    EXPECT_EQ(got, (std::vector<int>{pcb, panel, sub}));
}

/* Removing a step's lines keeps the others in order; deleting a step
 * leaves no line repeating it. */
TEST_F(DmlStpUtil, lines_of_a_removed_step_go)
{
    // The x values 0 to 3 alternate pcb and sub. Removing pcb drops the lines at x 0 and 2 and
    // leaves x 1 and 3 in their order.
    set_table(panel, {dml_test_sr(pcb, 0, 0, 0, 0, 1, 1), dml_test_sr(sub, 1, 0, 0, 0, 1, 1),
                      dml_test_sr(pcb, 2, 0, 0, 0, 1, 1), dml_test_sr(sub, 3, 0, 0, 0, 2, 1)});
    ASSERT_EQ(dml__data_change_reset(job, 1), E_OK);
    ASSERT_EQ(dml__stp_sr_remove_stp(panel, pcb), E_OK);
    std::vector<dml_sr_line_struc> t = table(panel);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].x, 1);
    EXPECT_EQ(t[1].x, 3);
    EXPECT_TRUE(changed(panel));
    // Deleting sub also removes panel's two remaining lines, the ones that placed sub, so no line
    // is left pointing at a deleted step.
    ASSERT_EQ(dml__data_delete(sub), E_OK);
    EXPECT_TRUE(table(panel).empty());
}

TEST_F(DmlStpUtil, record_checks)
{
    report_capture cap;
    dml_online_drc_struc drc = dml_table[pcb].ptr.stp->online_drc;
    // Each case copies pcb's current record and changes only mode, state and checklist id. Mode 2
    // passes; mode 3, a state of -1 and a checklist id that is a step are all refused with
    // DML_STP_STATUS_ARG.
    struct drc_case {
        const char *id;
        int mode, stat, chkid;
        int status;
    } drc_cases[] = {
        {"mode 2", 2, 0, NULL_DID, E_OK},
        {"mode 3", 3, 0, NULL_DID, DML_STP_STATUS_ARG},
        {"state -1", 0, -1, NULL_DID, DML_STP_STATUS_ARG},
        {"checklist id not a checklist", 0, 0, pcb, DML_STP_STATUS_ARG},
    };
    for (const drc_case &c : drc_cases) {
        SCOPED_TRACE(c.id);
        dml_online_drc_struc r = drc;
        r.drc_mode = c.mode;
        r.drc_stat = c.stat;
        r.chkid = c.chkid;
        std::snprintf(r.chklist_name, sizeof(r.chklist_name), "whatever");
        EXPECT_EQ(dml__stp_online_drc_check(pcb, &r), c.status);
    }
    dml_online_net_struc net = {};
    net.net_mode = 3;
    // A net mode of 3 is refused, and the report repeats the failing condition text.
    EXPECT_EQ(dml__stp_online_net_check(pcb, &net), DML_STP_STATUS_ARG);
    EXPECT_TRUE(cap.has("(online_net->net_mode & 0)")) << cap.all();

    // All-zero margins pass, while a negative top margin fails with DML_STP_STATUS_MARGIN.
    dml_sr_active_struc m = {0, 0, 0, 0};
    EXPECT_EQ(dml__stp_sr_active_check(&m), E_OK);
    m.top = -1;
    EXPECT_EQ(dml__stp_sr_active_check(&m), DML_STP_STATUS_MARGIN);
    dml_data_arg a = DML_ARG("sr_active", &m);
    // Setting the value through dml__data_set runs the same check, and on refusal the stored top
    // stays 0.
    EXPECT_EQ(dml__data_set(pcb, &a, 1), DML_STP_STATUS_MARGIN);
    EXPECT_EQ(dml_table[pcb].ptr.stp->sr_active.top, 0);

    EXPECT_EQ(dml__stp_val(pcb), E_OK);
    // One unit past DML_MAX_COORD fails the step check. The datum is then put back to 0 so that
    // the step is valid again for the rest of the fixture.
    dml_table[pcb].ptr.stp->x_datum = DML_MAX_COORD + 1;
    EXPECT_EQ(dml__stp_val(pcb), DML_STP_STATUS_ARG);
    dml_table[pcb].ptr.stp->x_datum = 0;
}

} // namespace
