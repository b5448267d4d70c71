/* An EDA copied into another step (layers by name, fids renumbered), the
 * undo copy taken and put back, the release of an EDA with its component
 * and net-attribute layers, and links in a job. */
#include "dml_eda_fixture.h"
#include "dml_f_records.h"

#include <cstdlib>
#include <string>

// Fixture: the EDA step with layer l1 of pcb read in and stderr captured. log_text returns and
// restarts the capture, and TearDown unsets the environment variable that one test sets.
class DmlEdaCopy : public DmlEdaStep
{
protected:
    int l1 = NULL_DID;

    void SetUp() override
    {
        DmlEdaStep::SetUp();
        l1 = lyr_of(pcb, "l1");
        dml_table[l1].is_read = 1;
        testing::internal::CaptureStderr();
    }

    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        // Unset so the variable set by the release test does not reach later tests.
        unsetenv("NSOMS_IQO_RERS");
        DmlEdaStep::TearDown();
    }

    std::string log_text()
    {
        std::string text = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return text;
    }

    /* A second step of the matrix, with its own EDA. */
    int other_step(int *other_edaid)
    {
        // A step named "copy" in the same matrix. Its component layers are set for the list before
        // its EDA is looked up.
        int stp = add_stp("copy", 2);
        EXPECT_EQ(dml__lst_set_comp_lyrs(job, lst), E_OK);
        EXPECT_EQ(dml__eda_get_edaid(stp, other_edaid), E_OK);
        return stp;
    }

    // Adds n pads to the layer, 1000 apart on x; their indices are 0 to n - 1 when the layer
    // starts empty.
    void add_pads(int lyrid, int n)
    {
        for (int i = 0; i < n; i++) {
            dml_f_struc f = ftr_pad(1000 * i, 0, 500);
            int ind = -1;
            ASSERT_EQ(dml__f_add_raw(lyrid, &f, &ind), E_OK);
        }
    }

    int add_net(const char *name)
    {
        dml_eda_net_struc *net = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_net(edaid, &net, &num), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &eda->nets[num].name_ix, &eda->nets[num].hash), E_OK);
        return num;
    }

    /* A trace subnet of net_num naming features nfs of EDA layer nl. */
    void add_subnet(int net_num, int nl, std::initializer_list<int> nfs)
    {
        int sn = -1;
        ASSERT_EQ(dml__eda_add_subnet(edaid, net_num, nullptr, &sn), E_OK);
        // A trace subnet, with each fid naming copper feature nf of EDA layer nl.
        eda->nets[net_num].subnets[sn].type = EDA_SUBNET_TRC;
        for (int nf : nfs) {
            dml_eda_fid_struc *fid = nullptr;
            ASSERT_EQ(dml__eda_add_subnet_fid(edaid, net_num, sn, &fid, nullptr), E_OK);
            *fid = {nl, nf, EDA_FTYPE_CPR};
        }
    }

    int add_pkg(const char *name)
    {
        dml_eda_pkg_struc *pkg = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_pkg(edaid, &pkg, &num, 0), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &eda->pkgs[num].name_ix, &eda->pkgs[num].hash), E_OK);
        return num;
    }

    /* A top component with one body pad on the component layer. */
    void add_comp(const char *name)
    {
        dml_eda_comp_struc *comp = nullptr;
        int num = -1;
        ASSERT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &comp, &num), E_OK);
        ASSERT_EQ(dml__eda_add_name(edaid, name, &comp->name_ix, &comp->hash), E_OK);
        // The component layer's lyr_comp is cleared while the body pad is added, then restored.
        int save = lyr(ctop)->lyr_comp;
        lyr(ctop)->lyr_comp = LYR_COMP_NONE;
        dml_f_struc f = ftr_pad(0, 0, 500);
        ASSERT_EQ(dml__eda_set_f_comp_num(&f, num), E_OK);
        // The pad's index is written to comp->nf.
        ASSERT_EQ(dml__f_add_raw(ctop, &f, &comp->nf), E_OK);
        lyr(ctop)->lyr_comp = save;
    }
};

TEST_F(DmlEdaCopy, layers_follow_their_names_into_the_other_step)
{
    int d_edaid = NULL_DID;
    int other = other_step(&d_edaid);
    ASSERT_NE(d_edaid, NULL_DID);
    int nl = -1, gone = -1;
    // nl takes its name from l1; gone is then renamed "gone" and left without a layer entity.
    ASSERT_EQ(dml__eda_add_lyr(edaid, l1, &nl), E_OK);
    /* an entry without layer entity and a name the other step lacks */
    ASSERT_EQ(dml__eda_add_lyr(edaid, l1, &gone), E_OK);
    std::strcpy(eda->lyrs[gone].name, "gone");
    eda->lyrs[gone].lyrid = NULL_DID;
    // Layers are matched by name: nl to the other step's l1, and gone to none. The copy holds no
    // hash table (hd -1), and its sides point at the other step's component layers.
    ASSERT_EQ(dml__eda_copy(edaid, d_edaid), E_OK) << log_text();
    dml_eda_struc *d = DML_EDA_REC(d_edaid);
    ASSERT_EQ(d->num_lyrs, 2);
    EXPECT_EQ(d->lyrs[nl].lyrid, lyr_of(other, "l1"));
    EXPECT_EQ(d->lyrs[gone].lyrid, NULL_DID);
    EXPECT_EQ(d->lyrs[nl].hd, -1);
    EXPECT_EQ(d->side[EDA_SIDE_TOP].lyrid, lyr_of(other, "comp_+_top"));
    EXPECT_EQ(d->side[EDA_SIDE_BOT].lyrid, lyr_of(other, "comp_+_bot"));
    EXPECT_EQ(dml__eda_check_lyrs(d_edaid, d), E_OK);

    /* a layer entity of this step that the other step lacks */
    int extra = NULL_DID;
    // A layer named "extra" exists only in this step, so the copy fails and logs the broken
    // condition.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "extra", pcb, 0, &extra), E_OK);
    dml_table[extra].is_read = 1;
    eda->lyrs[gone].lyrid = extra;
    std::strcpy(eda->lyrs[gone].name, "extra");
    log_text();
    EXPECT_EQ(dml__eda_copy(edaid, d_edaid), DML_EDA_STATUS_ARG);
    EXPECT_NE(log_text().find("(exists || s_lyr->lyrid == NULL_DID)"), std::string::npos);
    /* the failed copy leaves the destination empty, its layers untouched */
    EXPECT_EQ(DML_EDA_REC(d_edaid)->num_lyrs, 0);
    // The failed copy leaves the destination with no layers, and the other step's l1 still exists.
    EXPECT_TRUE(IS_LYR(lyr_of(other, "l1")));

    /* an EDA layer of another step fails the layer check */
    eda->lyrs[gone].lyrid = NULL_DID;
    ASSERT_EQ(dml__eda_copy(edaid, d_edaid), E_OK);
    // Pointing a copied layer at this step's l1, a layer of another step, makes the layer check
    // fail.
    DML_EDA_REC(d_edaid)->lyrs[nl].lyrid = l1;
    log_text();
    EXPECT_EQ(dml__eda_check_lyrs(d_edaid, DML_EDA_REC(d_edaid)), DML_EDA_STATUS_ARG);
    EXPECT_NE(log_text().find("(parent_id == stpid)"), std::string::npos);
}

TEST_F(DmlEdaCopy, fids_of_deleted_features_vanish_and_the_rest_are_squeezed)
{
    int d_edaid = NULL_DID;
    other_step(&d_edaid);
    // Features 0 to 4 on l1.
    add_pads(l1, 5);
    int nl = -1;
    ASSERT_EQ(dml__eda_add_lyr(edaid, l1, &nl), E_OK);
    int gnd = add_net("GND");
    // Subnet 0 names features 0, 1 and 4, subnet 1 names feature 3, and the group names 1, 2 and
    // 4.
    add_subnet(gnd, nl, {0, 1, 4});
    add_subnet(gnd, nl, {3});
    dml_eda_fgroup_struc *fgroup = nullptr;
    int g = -1;
    ASSERT_EQ(dml__eda_add_fgroup(edaid, &fgroup, &g), E_OK);
    for (int nf : {1, 2, 4}) {
        dml_eda_fid_struc *fid = nullptr;
        ASSERT_EQ(dml__eda_add_fgroup_fid(edaid, g, &fid, nullptr), E_OK);
        *fid = {nl, nf, EDA_FTYPE_LAM};
    }
    // Features 1 and 3 are flagged deleted, leaving 0, 2 and 4 live.
    F_SET_DELETE(DML_LYR_F(lyr(l1)) + 1, 1);
    F_SET_DELETE(DML_LYR_F(lyr(l1)) + 3, 1);
    ASSERT_EQ(dml__eda_add_point_back(edaid), E_OK);
    ASSERT_EQ(dml__eda_copy(edaid, d_edaid), E_OK) << log_text();

    // Fids of deleted features are dropped and the rest renumbered among live features: subnet 0
    // keeps 0 and 4 as 0 and 2, subnet 1 is left empty, and the group's 2 and 4 become 1 and 2.
    dml_eda_struc *d = DML_EDA_REC(d_edaid);
    ASSERT_EQ(d->num_nets, 1);
    ASSERT_EQ(d->nets[0].num_subnets, 2);
    const dml_eda_subnet_struc &s0 = d->nets[0].subnets[0];
    ASSERT_EQ(s0.num_fids, 2);
    EXPECT_EQ(s0.fids[0].nf, 0);
    EXPECT_EQ(s0.fids[1].nf, 2) << "feature 4 is the third live one";
    EXPECT_EQ(d->nets[0].subnets[1].num_fids, 0);
    ASSERT_EQ(d->num_fgroups, 1);
    ASSERT_EQ(d->fgroups[0].num_fids, 2);
    EXPECT_EQ(d->fgroups[0].fids[0].nf, 1);
    EXPECT_EQ(d->fgroups[0].fids[1].nf, 2);
    EXPECT_EQ(d->fgroups[0].fids[1].ftype, EDA_FTYPE_LAM);
    EXPECT_EQ(d->num_point_backs, 2) << "the point backs are the copy's own";
    EXPECT_STREQ(EDA_NAME(d, d->nets[0].name_ix), "GND");
    /* the source keeps its numbers */
    EXPECT_EQ(eda->nets[0].subnets[0].num_fids, 3);
    EXPECT_EQ(eda->fgroups[0].fids[2].nf, 4);
}

TEST_F(DmlEdaCopy, an_undo_copy_put_back_restores_packages_and_sides_not_nets)
{
    add_pkg("P1");
    add_net("GND");
    int nl = -1;
    ASSERT_EQ(dml__eda_add_lyr(edaid, l1, &nl), E_OK);
    int hd = -1;
    // A hash table for the layer, to show that the copy does not take it.
    ASSERT_EQ(gen__sort_htable_create(16, 16, &hd), E_OK);
    eda->lyrs[nl].hd = hd;

    // Zeroed so the copy starts from no arrays.
    dml_eda_struc snap;
    std::memset(&snap, 0, sizeof(snap));
    // The copy takes packages, layers and sides, but no nets.
    ASSERT_EQ(dml__eda_undo_copy(eda, &snap), E_OK);
    EXPECT_EQ(snap.num_pkgs, 1);
    EXPECT_EQ(snap.lyrs[nl].hd, -1) << "the copy holds no table of its own";
    EXPECT_EQ(snap.num_nets, 0);

    /* the live record changes */
    add_pkg("P2");
    // The live record gains a package and a net, loses its bottom layer and has its top envelopes
    // marked stale.
    add_net("VCC");
    eda->side[EDA_SIDE_BOT].lyrid = NULL_DID;
    eda->side[EDA_SIDE_TOP].envelopes_stale = 1;

    // Putting the copy back restores P1 alone, the bottom layer and the flag, but leaves both
    // nets.
    ASSERT_EQ(dml__eda_undo_copy(&snap, eda), E_OK);
    ASSERT_EQ(eda->num_pkgs, 1);
    EXPECT_STREQ(EDA_NAME(eda, eda->pkgs[0].name_ix), "P1");
    EXPECT_EQ(eda->side[EDA_SIDE_BOT].lyrid, cbot);
    EXPECT_EQ(eda->side[EDA_SIDE_TOP].envelopes_stale, 0);
    EXPECT_EQ(eda->num_nets, 2) << "nets are not part of the undo copy";
    EXPECT_EQ(eda->lyrs[nl].lyrid, l1);
    // Freeing the copy nulls its arrays.
    ASSERT_EQ(dml__eda_undo_free(&snap), E_OK);
    EXPECT_EQ(snap.pkgs, nullptr);
    EXPECT_EQ(snap.lyrs, nullptr);
}

TEST_F(DmlEdaCopy, undo_of_an_eda_entry_puts_the_packages_back)
{
    add_pkg("P1");
    int id = -1;
    // Opens an undo entry and saves the EDA into it before the second package is added.
    ASSERT_EQ(dml__data_undo_open(1, &id), E_OK);
    ASSERT_EQ(dml__data_undo_save(edaid, 1, id, 0, nullptr), E_OK);
    add_pkg("P2");
    ASSERT_EQ(eda->num_pkgs, 2);
    int done = -1;
    dml_id_list_struc ids = {nullptr, 0};
    // Undo reports one entry done and restores the single package; the id list is freed only if
    // one was returned.
    ASSERT_EQ(dml__data_undo(1, -1, &ids, &done), E_OK) << log_text();
    EXPECT_EQ(done, 1);
    if (ids.ids)
        GEN_FREE(ids.ids);
    EXPECT_EQ(DML_EDA_REC(edaid)->num_pkgs, 1);
    /* an entry dropped unused releases its copy */
    ASSERT_EQ(dml__data_undo_open(1, &id), E_OK);
    ASSERT_EQ(dml__data_undo_save(edaid, 1, id, 0, nullptr), E_OK);
    EXPECT_EQ(dml__data_undo_close(1), E_OK);
}

TEST_F(DmlEdaCopy, releasing_a_temporary_eda_touches_no_layer)
{
    add_comp("U1");
    add_net("GND");
    int net_lyr = eda->net_attr_lyrid;
    ASSERT_TRUE(IS_LYR(net_lyr));
    int nf = lyr(ctop)->num_f;
    ASSERT_GT(nf, 0);
    // Marked temporary for the release, then reset. The release then leaves ctop's features, its
    // component count and the net layer as they were, while the nets and the top side's link are
    // cleared.
    dml_table[edaid].temporary = 1;
    ASSERT_EQ(dml__eda_free_eda_data(edaid, 0), E_OK);
    dml_table[edaid].temporary = 0;
    EXPECT_EQ(lyr(ctop)->num_f, nf);
    EXPECT_EQ(lyr(ctop)->num_comps, 1);
    EXPECT_TRUE(IS_LYR(net_lyr));
    EXPECT_EQ(eda->num_nets, 0);
    EXPECT_EQ(eda->side[EDA_SIDE_TOP].lyrid, NULL_DID);
    // The net layer that the release kept is deleted by hand.
    ASSERT_EQ(dml__data_delete(net_lyr), E_OK);
}

TEST_F(DmlEdaCopy, releasing_empties_the_component_layers_and_deletes_the_net_layer_with_its_row)
{
    // With this variable set, a layer of that name is in the matrix once a net exists, and it
    // leaves the matrix when the release deletes the net layer.
    setenv("NSOMS_IQO_RERS", "nsoms_iqo_rers", 1);
    add_comp("U1");
    add_net("GND");
    int net_lyr = eda->net_attr_lyrid;
    ASSERT_TRUE(IS_LYR(net_lyr));
    bool in_matrix = false;
    ASSERT_EQ(dml__lst_find_lyr(lst, "nsoms_iqo_rers", nullptr, &in_matrix), E_OK);
    ASSERT_TRUE(in_matrix);
    // Without delete_lyrs, the release deletes the net layer and its row, flags every feature of
    // ctop deleted and drops its component, but the side still names ctop.
    ASSERT_EQ(dml__eda_free_eda_data(edaid, 0), E_OK) << log_text();
    EXPECT_FALSE(IS_LYR(net_lyr));
    ASSERT_EQ(dml__lst_find_lyr(lst, "nsoms_iqo_rers", nullptr, &in_matrix), E_OK);
    EXPECT_FALSE(in_matrix);
    EXPECT_EQ(eda->net_attr_lyrid, NULL_DID);
    int live = 0;
    // Deleted features stay in the array, so live ones are counted by their flag.
    for (int i = 0; i < lyr(ctop)->num_f; i++)
        live += !F_DELETE(DML_LYR_F(lyr(ctop)) + i);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(lyr(ctop)->num_comps, 0);
    EXPECT_EQ(eda->side[EDA_SIDE_TOP].lyrid, ctop) << "without delete_lyrs the side keeps its layer";

    /* with delete_lyrs a layer the matrix holds stays, unlinked; one outside it goes */
    int loose = NULL_DID;
    // A component layer outside the matrix, set as the bottom side.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "loose", pcb, 0, &loose), E_OK);
    lyr(loose)->type = DML_LYR_TYPE_COMP;
    eda->side[EDA_SIDE_BOT].lyrid = loose;
    log_text();
    // With delete_lyrs, ctop, which the matrix holds, stays but is unlinked. loose is not found in
    // the matrix, so the log carries the (found) condition, and loose is deleted.
    ASSERT_EQ(dml__eda_free_eda_data(edaid, 1), E_OK);
    EXPECT_NE(log_text().find("(found)"), std::string::npos);
    EXPECT_TRUE(IS_LYR(ctop));
    EXPECT_FALSE(IS_LYR(loose));
    EXPECT_EQ(eda->side[EDA_SIDE_TOP].lyrid, NULL_DID);
    EXPECT_EQ(eda->side[EDA_SIDE_BOT].lyrid, NULL_DID);
}

TEST_F(DmlEdaCopy, links_in_a_job)
{
    // Set to 7 so that the checks show the call writes it.
    int any = 7;
    int empty_job = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "empty", ROOT_ID, 0, &empty_job), E_OK);
    EXPECT_EQ(dml__eda_job_has_links(empty_job, &any), E_OK);
    EXPECT_EQ(any, 0);
    ASSERT_EQ(dml__data_delete_no_record(empty_job), E_OK);

    EXPECT_EQ(dml__eda_job_has_links(job, &any), E_OK);
    EXPECT_EQ(any, 0);
    add_pads(l1, 1);
    int nl = -1;
    ASSERT_EQ(dml__eda_add_lyr(edaid, l1, &nl), E_OK);
    // A subnet that names a feature is a link.
    add_subnet(add_net("GND"), nl, {0});
    EXPECT_EQ(dml__eda_job_has_links(job, &any), E_OK);
    EXPECT_EQ(any, 1);
    // NULL_DID is refused.
    EXPECT_EQ(dml__eda_job_has_links(NULL_DID, &any), DML_EDA_STATUS_ARG);
}
