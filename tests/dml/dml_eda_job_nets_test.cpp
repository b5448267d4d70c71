/* Whether a job has nets: some step's EDA data holding a net, or a netlist
 * of any kind under some step. */
#include "dml_eda_fixture.h"
#include "dml_net_kind.h"

namespace
{

class DmlEdaJobNets : public DmlEdaStep
{
protected:
    int has(int id)
    {
        int flag = -1;
        EXPECT_EQ(dml__eda_job_has_nets(id, &flag), E_OK);
        return flag;
    }
};

TEST_F(DmlEdaJobNets, a_net_or_a_netlist_in_any_step)
{
    const int panel = add_stp("panel", 2);
    EXPECT_EQ(has(job), 0) << "components alone, no net";

    int netlist = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_NET, "current", panel, 0, &netlist), E_OK);
    EXPECT_EQ(has(job), 1) << "a netlist of the second step";
    ASSERT_EQ(dml__data_delete_no_record(netlist), E_OK);
    EXPECT_EQ(has(job), 0);

    dml_eda_net_struc *net = nullptr;
    int net_num = -1;
    ASSERT_EQ(dml__eda_add_net(edaid, &net, &net_num), E_OK);
    EXPECT_EQ(has(job), 1) << "a net of the first step's EDA data";
    EXPECT_EQ(has(pcb), 0) << "a step is no job: it has no steps";
    EXPECT_EQ(dml__eda_job_has_nets(job, nullptr), DML_NET_STATUS_ARG);
}

} // namespace
