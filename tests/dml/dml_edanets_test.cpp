/* The net-attribute layer: pads of nets, the debug switch, net attributes,
 * copies within and across steps, freeing, backups. */
#include "dml_eda_fixture.h"

#include <cstdlib>

// Every test runs with stderr captured, so reports from failing calls can be searched through
// log_text.
class DmlEdaNets : public DmlEdaStep
{
protected:
    void SetUp() override
    {
        DmlEdaStep::SetUp();
        testing::internal::CaptureStderr();
    }

    void TearDown() override
    {
        // Ends the capture and throws away its text.
        testing::internal::GetCapturedStderr();
        // The debug switch is cleared, so a value set by one test never reaches the next.
        unsetenv("NSOMS_IQO_RERS");
        DmlEdaStep::TearDown();
    }

    /* What was reported since the last call. */
    std::string log_text()
    {
        // Reading ends the capture, and capture is restarted at once, so the next call only sees
        // newer reports.
        std::string text = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return text;
    }

    // Adds a net and then gives it a name; returns the new net's index, which tests use as the net
    // number.
    int add_net(const char *name)
    {
        dml_eda_net_struc *net = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_net(edaid, &net, &num), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &DML_EDA_REC(edaid)->nets[num].name_ix,
                                    &DML_EDA_REC(edaid)->nets[num].hash),
                  E_OK);
        return num;
    }

    /* A second EDA entity (a temporary one) under a step. */
    int other_eda(int stpid)
    {
        int id = NULL_DID;
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_EDA, "eda_copy", stpid, 1, &id), E_OK);
        return id;
    }

    int net_lyr() { return DML_EDA_REC(edaid)->net_attr_lyrid; }
};

// 501 nets place one pad each; the pitch is 152400, so net 9 sits at 50800 + 9·152400 = 1422400
// and net 10 starts the next row at y 203200.
TEST_F(DmlEdaNets, pads_fill_blocks_of_ten_by_ten)
{
    for (int k = 0; k <= 500; k++)
        add_net(("N" + std::to_string(k)).c_str());
    ASSERT_TRUE(IS_LYR(net_lyr()));
    const dml_lyr_struc *l = lyr(net_lyr());
    ASSERT_EQ(l->num_f, 501);
    const struct {
        int net, x, y;
    } cases[] = {{0, 50800, 50800},
                 {9, 1422400, 50800},
                 {10, 50800, 203200},
                 {100, 1727200, 50800},
                 {500, 50800, 1727200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.net);
        int lyrid = NULL_DID, nf = -1;
        ASSERT_EQ(dml__edanets_get_net_fatr(edaid, c.net, &lyrid, &nf), E_OK);
        EXPECT_EQ(lyrid, net_lyr());
        ASSERT_TRUE(IS_BOUNDED(nf, l->num_f));
        const dml_f_struc *f = &DML_LYR_F(l)[nf];
        EXPECT_EQ(F_TYPE(f), DML_F_TYPE_PAD);
        EXPECT_EQ(f->f.pad.x, c.x);
        EXPECT_EQ(f->f.pad.y, c.y);
        EXPECT_EQ(f->sym, 101600);
    }
    int lyrid = NULL_DID, nf = -1;
    // 501 is one past the last net, so the call is rejected and the report quotes the bounds
    // check.
    EXPECT_EQ(dml__edanets_get_net_fatr(edaid, 501, &lyrid, &nf), DML_EDA_STATUS_ARG);
    EXPECT_NE(log_text().find("(IS_BOUNDED(nn, eda->num_nets))"), std::string::npos) << log_text();
}

TEST_F(DmlEdaNets, debug_switch_names_the_layer_only_for_its_exact_text)
{
    const struct {
        const char *value;
        bool named;
    } cases[] = {{nullptr, false}, {"nsoms_iqo_rers", true}, {"NSOMS_IQO_RERS", false}, {"nsoms", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            setenv("NSOMS_IQO_RERS", c.value, 1);
        else
            unsetenv("NSOMS_IQO_RERS");
        // The nets are freed each round, so the next add_net creates the layer again under the
        // current value of the switch.
        ASSERT_EQ(dml__edanets_free_nets(DML_EDA_REC(edaid)), E_OK);
        add_net("GND");
        int lyrid = net_lyr();
        ASSERT_TRUE(IS_LYR(lyrid));
        bool in_matrix = false;
        ASSERT_EQ(dml__lst_find_lyr(lst, "nsoms_iqo_rers", nullptr, &in_matrix), E_OK);
        EXPECT_EQ(in_matrix, c.named);
        // Only the exact lowercase text gives a named layer in the matrix; every other value, or
        // no value, gives a temporary layer.
        EXPECT_EQ(dml_table[lyrid].temporary != 0, !c.named);
        if (c.named) {
            EXPECT_STREQ(dml_table[lyrid].name, "nsoms_iqo_rers");
        }
        bool is = false;
        ASSERT_EQ(dml__edanets_is_net_attr_lyr(lyrid, &is), E_OK);
        EXPECT_TRUE(is);
        int found = NULL_DID;
        // ctop is given instead of the EDA id and still finds the net layer.
        ASSERT_EQ(dml__edanets_get_net_attr_lyr(ctop, &found), E_OK);
        EXPECT_EQ(found, lyrid);
    }
    /* freeing the debug layer takes its matrix row with it */
    setenv("NSOMS_IQO_RERS", "nsoms_iqo_rers", 1);
    ASSERT_EQ(dml__edanets_free_nets(DML_EDA_REC(edaid)), E_OK);
    bool in_matrix = true;
    ASSERT_EQ(dml__lst_find_lyr(lst, "nsoms_iqo_rers", nullptr, &in_matrix), E_OK);
    EXPECT_FALSE(in_matrix);
    EXPECT_EQ(net_lyr(), NULL_DID);
}

TEST_F(DmlEdaNets, which_layer_is_the_net_attribute_layer)
{
    add_net("GND");
    int l1 = lyr_of(pcb, "l1");
    const struct {
        const char *id;
        int lyrid;
        bool is;
        int status;
    } cases[] = {{"the layer", net_lyr(), true, E_OK},
                 {"a board layer", l1, false, E_OK},
                 {"none", NULL_DID, false, E_OK},
                 {"not a layer", pcb, false, DML_EDA_STATUS_ARG}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The flag is preset to the opposite of the expected value, so a call that never writes it
        // fails the check.
        bool is = !c.is;
        EXPECT_EQ(dml__edanets_is_net_attr_lyr(c.lyrid, &is), c.status);
        if (c.status == E_OK) {
            EXPECT_EQ(is, c.is);
        }
    }
    int found = 7;
    // An EDA id is neither a layer nor a step, so it is rejected and the report quotes that check.
    EXPECT_EQ(dml__edanets_get_net_attr_lyr(edaid, &found), DML_EDA_STATUS_ARG);
    EXPECT_NE(log_text().find("(IS_LYR(stp_lyr_id) || IS_STP(stp_lyr_id))"), std::string::npos);
}

TEST_F(DmlEdaNets, a_changed_pad_marks_the_eda_changed)
{
    add_net("GND");
    // Change tracking is reset and turned on, so only the calls below can mark the EDA.
    dml__data_change_reset(job, 1);
    dml__data_set_track(1);
    // A board layer is not the net layer, so the EDA stays unchanged.
    ASSERT_EQ(dml__edanets_net_attr_lyr_changed(lyr_of(pcb, "l1")), E_OK);
    uint8_t changed = 9;
    ASSERT_EQ(dml__data_is_changed(edaid, &changed), E_OK);
    EXPECT_FALSE(changed);
    ASSERT_EQ(dml__edanets_net_attr_lyr_changed(net_lyr()), E_OK);
    ASSERT_EQ(dml__data_is_changed(edaid, &changed), E_OK);
    EXPECT_TRUE(changed);
}

TEST_F(DmlEdaNets, net_attributes_live_on_the_pads)
{
    // net_speed can be set on nets, while comp_only has mask 0x1 and cannot.
    int speed = add_int("net_speed", DML_ATR_MASK_NET, 0, 0, 1000);
    add_int("comp_only", 0x1, 0, 0, 10);
    int gnd = add_net("GND"), vcc = add_net("VCC");
    dml_fatr_struc fatr;
    fatr.num_val = 1;
    fatr.val[0].atr_num = speed;
    fatr.val[0].u.i = 250;
    ASSERT_EQ(dml__edanets_set_net_atr_vals(edaid, vcc, 0, &fatr), E_OK);
    // The buffer starts as "x", so the empty result for GND shows that the call cleared it.
    char text[DML_EDANETS_ATR_TEXT_MAX + 1] = "x";
    ASSERT_EQ(dml__edanets_get_net_atr_text(edaid, vcc, speed, text), E_OK);
    EXPECT_STREQ(text, "250");
    ASSERT_EQ(dml__edanets_get_net_atr_text_by_name(edaid, vcc, "net_speed", text), E_OK);
    EXPECT_STREQ(text, "250");
    // With -1, all of the net's attributes are returned as name=value.
    ASSERT_EQ(dml__edanets_get_net_atr_text(edaid, vcc, -1, text), E_OK);
    EXPECT_STREQ(text, "net_speed=250");
    ASSERT_EQ(dml__edanets_get_net_atr_text(edaid, gnd, speed, text), E_OK);
    EXPECT_STREQ(text, "") << "a net without the attribute";
    // comp_only is not a net attribute, so the name lookup yields a negative number and the call
    // fails.
    EXPECT_EQ(dml__edanets_get_net_atr_text_by_name(edaid, gnd, "comp_only", text), DML_EDA_STATUS_ARG);
    EXPECT_NE(log_text().find("(attr_num >= 0)"), std::string::npos);
}

TEST_F(DmlEdaNets, a_copy_within_the_step_shares_the_layer_and_only_the_owner_frees_it)
{
    add_net("GND");
    add_net("VCC");
    int owner_lyr = net_lyr();
    int copy = other_eda(pcb);
    ASSERT_EQ(dml__edanets_copy_nets(edaid, copy), E_OK);
    // Copying within pcb itself gives the copy the owner's layer id and not a new layer.
    ASSERT_EQ(dml__edanets_copy_net_attr_lyr(DML_EDA_REC(edaid), DML_EDA_REC(copy), pcb), E_OK);
    EXPECT_EQ(DML_EDA_REC(copy)->net_attr_lyrid, owner_lyr);
    EXPECT_EQ(DML_EDA_REC(copy)->num_nets, 2);
    // Equal dummy_nf values show that the copy points at the same pads.
    EXPECT_EQ(DML_EDA_REC(copy)->nets[1].dummy_nf, DML_EDA_REC(edaid)->nets[1].dummy_nf);
    // Deleting the copy leaves the shared layer alone, because the copy does not own it.
    ASSERT_EQ(dml__data_delete(copy), E_OK);
    EXPECT_TRUE(IS_LYR(owner_lyr)) << "the copy left the owner's layer alone";
    EXPECT_EQ(net_lyr(), owner_lyr);
    ASSERT_EQ(dml__edanets_free_nets(DML_EDA_REC(edaid)), E_OK);
    EXPECT_FALSE(IS_LYR(owner_lyr));
    EXPECT_EQ(net_lyr(), NULL_DID);
    // After the owner freed its layer, adding a net makes a new layer with one pad.
    add_net("GND");
    EXPECT_TRUE(IS_LYR(net_lyr())) << "a fresh layer after the nets were freed";
    EXPECT_EQ(lyr(net_lyr())->num_f, 1);
}

TEST_F(DmlEdaNets, a_copy_into_another_step_gets_its_own_layer)
{
    add_net("GND");
    add_net("VCC");
    int other = add_stp("other", 2);
    int copy = other_eda(other);
    // The target is another step, so the copy gets a new layer under that step with one pad per
    // net.
    ASSERT_EQ(dml__edanets_copy_net_attr_lyr(DML_EDA_REC(edaid), DML_EDA_REC(copy), other), E_OK);
    int copy_lyr = DML_EDA_REC(copy)->net_attr_lyrid;
    ASSERT_TRUE(IS_LYR(copy_lyr));
    EXPECT_NE(copy_lyr, net_lyr());
    EXPECT_EQ(ENT_PARENT(copy_lyr), other);
    EXPECT_EQ(lyr(copy_lyr)->num_f, 2);
    /* the copy owns its layer: freeing its nets deletes it (deleting the
     * temporary EDA itself touches no layer) */
    ASSERT_EQ(dml__edanets_free_nets(DML_EDA_REC(copy)), E_OK);
    EXPECT_FALSE(IS_LYR(copy_lyr));
    ASSERT_EQ(dml__data_delete(copy), E_OK);
    EXPECT_TRUE(IS_LYR(net_lyr()));
}

TEST_F(DmlEdaNets, backup_step_restores_attributes_by_net_name)
{
    int speed = add_int("net_speed", DML_ATR_MASK_NET, 0, 0, 1000);
    int gnd = add_net("GND"), vcc = add_net("VCC");
    dml_eda_subnet_struc *sub = nullptr;
    int sn = -1;
    // VCC gets a subnet, so the backup must copy the subnet array and not share it.
    ASSERT_EQ(dml__eda_add_subnet(edaid, vcc, &sub, &sn), E_OK);
    dml_fatr_struc fatr;
    fatr.num_val = 1;
    fatr.val[0].atr_num = speed;
    fatr.val[0].u.i = 42;
    ASSERT_EQ(dml__edanets_set_net_atr_vals(edaid, vcc, 0, &fatr), E_OK);
    dml_eda_net_struc *nets = nullptr;
    ASSERT_EQ(dml__edanets_backup_nets(edaid, &nets), E_OK);
    ASSERT_NE(nets, nullptr);
    EXPECT_EQ(nets[vcc].num_subnets, 1);
    EXPECT_NE(nets[vcc].subnets, DML_EDA_REC(edaid)->nets[vcc].subnets);
    // The backup is freed with the live net count because the backup has no count of its own.
    ASSERT_EQ(dml__edanets_free_nets_backup(nets, DML_EDA_REC(edaid)->num_nets), E_OK);

    int backup = NULL_DID;
    // The backup is an EDA under a new step whose name ends in pcb's id.
    ASSERT_EQ(dml__edanets_backup_net_attr(edaid, &backup), E_OK);
    ASSERT_TRUE(IS_EDA(backup));
    EXPECT_STREQ(dml_table[ENT_PARENT(backup)].name, ("eda_backup_net_attr_step_" + std::to_string(pcb)).c_str());
    /* the nets are read again in another order, with a net the backup lacks */
    ASSERT_EQ(dml__edanets_free_nets(DML_EDA_REC(edaid)), E_OK);
    // The new order is VCC 0, NEW 1, GND 2; the restore must match nets by name and not by index.
    int new_vcc = add_net("VCC");
    add_net("NEW");
    add_net("GND");
    (void)gnd;
    ASSERT_EQ(dml__edanets_restore_net_attr(edaid, backup), E_OK);
    char text[DML_EDANETS_ATR_TEXT_MAX + 1];
    ASSERT_EQ(dml__edanets_get_net_atr_text(edaid, new_vcc, speed, text), E_OK);
    EXPECT_STREQ(text, "42");
    // NEW, at index 1, had no counterpart in the backup, so it has no attributes.
    ASSERT_EQ(dml__edanets_get_net_atr_text(edaid, 1, -1, text), E_OK);
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(IS_EDA(backup)) << "the backup step is deleted";
}

TEST_F(DmlEdaNets, clearing_nets_unlinks_every_toeprint)
{
    dml_eda_comp_struc *comp = nullptr;
    int comp_num = -1;
    ASSERT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &comp, &comp_num), E_OK);
    dml_eda_toep_struc *toep = nullptr;
    int toep_num = -1;
    ASSERT_EQ(dml__eda_add_toep(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, comp_num, &toep, &toep_num), E_OK);
    toep->net_num = add_net("GND");
    // The toeprint is read again from the layer's component array before its subnet is set.
    toep = &lyr(ctop)->comps[comp_num].toeprints[toep_num];
    toep->subnet_num = 0;
    // Clearing removes all nets and sets each toeprint's net to EDA_NET_NONE and its subnet to -1.
    ASSERT_EQ(dml__edanets_clear_nets(edaid), E_OK);
    EXPECT_EQ(DML_EDA_REC(edaid)->num_nets, 0);
    EXPECT_EQ(lyr(ctop)->comps[comp_num].toeprints[toep_num].net_num, EDA_NET_NONE);
    EXPECT_EQ(lyr(ctop)->comps[comp_num].toeprints[toep_num].subnet_num, -1);
}
