/* dml_eda_link_refresh_test.cpp
 *     An EDA's feature links after a board layer is deleted: the fids on the
 *     gone layer and those past a layer's features are dropped from subnets
 *     and feature groups, every other link stays, and the point backs follow. */
#include "dml_eda_fixture.h"
#include "dml_f_fixture.h"

#include <utility>
#include <vector>

// Signal layers l1 and l2, each read and holding pads 0 and 1, are registered in the EDA as layers
// nl1 and nl2.
class DmlEdaLinkRefresh : public DmlEdaStep
{
protected:
    int l1 = NULL_DID, l2 = NULL_DID;
    int nl1 = -1, nl2 = -1;

    void SetUp() override
    {
        DmlEdaStep::SetUp();
        add_lyr(4, {"l2", DML_LYR_TYPE_SIGNAL});
        l1 = lyr_of(pcb, "l1");
        l2 = lyr_of(pcb, "l2");
        // A refresh leaves the fids of unread layers alone, so both layers start read.
        dml_table[l1].is_read = dml_table[l2].is_read = 1;
        for (int lyrid : {l1, l2})
            for (int x : {0, 1000}) {
                // Pads at x 0 and 1000 give features 0 and 1 on each layer, so nf 7 lies past
                // either layer's features.
                dml_f_struc pad = dml_test_pad(x, 0, 50);
                ASSERT_EQ(dml__f_add(lyrid, &pad, nullptr, nullptr), E_OK);
            }
        ASSERT_EQ(dml__eda_add_lyr(edaid, l1, &nl1), E_OK);
        ASSERT_EQ(dml__eda_add_lyr(edaid, l2, &nl2), E_OK);
    }

    /* One net of one trace subnet and one feature group, both with these fids. */
    void link(const std::vector<std::pair<int, int>> &fids)
    {
        dml_eda_net_struc *net = nullptr;
        int net_num = -1, sn = -1, fg = -1;
        ASSERT_EQ(dml__eda_add_net(edaid, &net, &net_num), E_OK);
        dml_eda_subnet_struc *sub = nullptr;
        ASSERT_EQ(dml__eda_add_subnet(edaid, net_num, &sub, &sn), E_OK);
        sub->type = EDA_SUBNET_TRC;
        dml_eda_fgroup_struc *group = nullptr;
        ASSERT_EQ(dml__eda_add_fgroup(edaid, &group, &fg), E_OK);
        // Each pair goes into the subnet and the group in the same order, so after a refresh both
        // lists must match.
        for (const auto &f : fids) {
            dml_eda_fid_struc *fid = nullptr;
            ASSERT_EQ(dml__eda_add_subnet_fid(edaid, net_num, sn, &fid, nullptr), E_OK);
            *fid = {f.first, f.second, EDA_FTYPE_CPR};
            ASSERT_EQ(dml__eda_add_fgroup_fid(edaid, fg, &fid, nullptr), E_OK);
            *fid = {f.first, f.second, EDA_FTYPE_CPR};
        }
        // Point backs are built from these fids; five fids give five point backs, the one with nf
        // 7 included.
        ASSERT_EQ(dml__eda_add_point_back(edaid), E_OK);
    }

    static std::vector<std::pair<int, int>> fids_of(const dml_eda_fid_struc *fids, int num)
    {
        std::vector<std::pair<int, int>> v;
        for (int i = 0; i < num; i++)
            v.emplace_back(fids[i].lyr_num, fids[i].nf);
        return v;
    }
};

TEST_F(DmlEdaLinkRefresh, a_deleted_layer_leaves_no_fid_on_it)
{
    link({{nl1, 0}, {nl2, 1}, {nl1, 1}, {nl2, 0}, {nl2, 7}});
    ASSERT_EQ(eda->num_point_backs, 5);
    // Deleting matrix row 2 deletes l1 itself, as the next check proves.
    ASSERT_EQ(dml__lst_delete_row(lst, 2), E_OK); /* the row of l1 */
    ASSERT_EQ(lyr_of(pcb, "l1"), NULL_DID);
    // Of the five fids, both on nl1 go with their layer and {nl2, 7} goes because it lies past
    // l2's two features; the two left keep their order.
    ASSERT_EQ(dml__eda_refresh_fid_links(edaid), E_OK);

    // The record is read again after the refresh before it is checked.
    eda = DML_EDA_REC(edaid);
    const std::vector<std::pair<int, int>> kept = {{nl2, 1}, {nl2, 0}};
    const dml_eda_subnet_struc *sub = &eda->nets[0].subnets[0];
    EXPECT_EQ(fids_of(sub->fids, sub->num_fids), kept) << "the gone layer's and the one past l2's features";
    EXPECT_EQ(fids_of(eda->fgroups[0].fids, eda->fgroups[0].num_fids), kept);
    // The EDA layer of l1 stays in the table with lyrid -1, so nl2 keeps its number.
    EXPECT_EQ(eda->lyrs[nl1].lyrid, -1);
    EXPECT_EQ(eda->lyrs[nl2].lyrid, l2);
    // Point backs are rebuilt from the fids left, both on l2.
    ASSERT_EQ(eda->num_point_backs, 2);
    for (int i = 0; i < eda->num_point_backs; i++)
        EXPECT_EQ(eda->point_backs[i].lyrid, l2);
    int net = -1, subnet = -1;
    ASSERT_EQ(dml__eda_get_feat_link(edaid, l2, 1, &net, &subnet, nullptr, nullptr, nullptr), E_OK);
    EXPECT_EQ(net, 0);
    EXPECT_EQ(subnet, 0);
}

TEST_F(DmlEdaLinkRefresh, links_of_layers_not_read_stay)
{
    link({{nl2, 5}});
    dml_table[l2].is_read = 0;
    // An unread l2 keeps its fid with nf 5 although l2 holds only two features.
    ASSERT_EQ(dml__eda_refresh_fid_links(edaid), E_OK);
    EXPECT_EQ(DML_EDA_REC(edaid)->nets[0].subnets[0].num_fids, 1) << "its features are not known yet";
    dml_table[l2].is_read = 1;
}
