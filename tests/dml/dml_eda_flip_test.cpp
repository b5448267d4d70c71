/* The EDA of a flipped step, the tests for feature and toeprint links and
 * their cutting, detaching maker-library components, and the count of
 * packages by library origin. */
#include "dml_eda_fixture.h"
#include "dml_eda_net_fixture.h"
#include "dml_f_records.h"

#include <string>

// Every test of this fixture runs with stderr captured from SetUp on, so log_text can add the
// library's messages to a failed assertion; l1 is the board layer whose features carry the GND
// net.
class DmlEdaFlip : public DmlEdaStep
{
protected:
    // Board layer "l1" of the step; NULL_DID until SetUp finds it.
    int l1 = NULL_DID;

    void SetUp() override
    {
        DmlEdaStep::SetUp();
        l1 = lyr_of(pcb, "l1");
        // Marked read because link searches pass over unread layers, as the links test shows for
        // the top component layer.
        dml_table[l1].is_read = 1;
        // Only one stderr capture can be open at a time, so TearDown must end this one and
        // log_text must restart it after reading.
        testing::internal::CaptureStderr();
    }

    void TearDown() override
    {
        // Ends the capture left open by SetUp or by the last log_text call and drops its text
        // before the base fixture tears down.
        testing::internal::GetCapturedStderr();
        DmlEdaStep::TearDown();
    }

    std::string log_text()
    {
        // Returns what was written since the capture last started, then opens a new capture so
        // TearDown still finds one to end.
        std::string text = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return text;
    }

    // Adds a package with the given name and origin and one unnamed pin, and returns its number;
    // dml__eda_count_rlq_pkgs counts origin 1 as maker whatever the name.
    int add_pkg(const char *name, int origin)
    {
        dml_eda_pkg_struc *pkg = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_pkg(edaid, &pkg, &num, 0), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &eda->pkgs[num].name_ix, &eda->pkgs[num].hash), E_OK);
        eda->pkgs[num].pkg_origin = origin;
        dml_eda_pin_struc *pin = nullptr;
        EXPECT_EQ(dml__eda_add_pin(edaid, num, &pin, nullptr), E_OK);
        return num;
    }

    /* A component of package pkg_num on the top CAD layer. */
    int add_comp(const char *name, int pkg_num)
    {
        dml_eda_comp_struc *comp = nullptr;
        int num = -1;
        // The component goes on the top side in CAD mode; no toeprints are added here, so pkg_num
        // is its only tie to a package.
        EXPECT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &comp, &num), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &comp->name_ix, &comp->hash), E_OK);
        comp->pkg_num = pkg_num;
        return num;
    }

    /* Net GND: a trace on feature 0 of l1 and the toeprint of component 0
     * on feature 1 (fixture of the net tests). */
    void add_gnd()
    {
        // Pads at x 0 and 1000 become features 0 and 1 of l1, the ones the GND fixture links.
        for (int i = 0; i < 2; i++) {
            dml_f_struc f = ftr_pad(1000 * i, 0, 500);
            int ind = -1;
            ASSERT_EQ(dml__f_add_raw(l1, &f, &ind), E_OK);
        }
        // Afterwards the EDA holds net 0 with trace subnet 0 and toeprint subnet 1 of top
        // component 0, plus point backs, which the later tests rely on.
        dml_eda_test_gnd_net(edaid, l1, 0, 0);
    }

    dml_eda_comp_struc *top_comp(int num)
    {
        dml_eda_comp_struc *comp = nullptr;
        // CAD mode on the top side; a failed lookup leaves nullptr and records a failure.
        EXPECT_EQ(dml__eda_get_comp_mode(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, num, &comp), E_OK);
        return comp;
    }
};

TEST_F(DmlEdaFlip, a_flipped_step_keeps_its_components_on_the_other_side)
{
    add_pkg("P1", 0);
    add_comp("U1", 0);
    add_gnd();
    dml_eda_fgroup_struc *fgroup = nullptr;
    ASSERT_EQ(dml__eda_add_fgroup(edaid, &fgroup, nullptr), E_OK);
    // Kept so the layer itself can be checked after the flip, which resets the record's field to
    // NULL_DID.
    int net_lyr = eda->net_attr_lyrid;
    ASSERT_TRUE(IS_LYR(net_lyr));
    ASSERT_GT(eda->num_lyrs, 0);

    // Flipping empties nets, feature groups, EDA layers and point backs and deletes the net
    // attribute layer, while the component layers change sides: ctop becomes the bottom layer and
    // cbot the top one.
    ASSERT_EQ(dml__eda_flip_stp_eda(pcb, pcb, edaid), E_OK) << log_text();
    EXPECT_EQ(eda->num_nets, 0);
    EXPECT_EQ(eda->num_fgroups, 0);
    EXPECT_EQ(eda->num_lyrs, 0);
    EXPECT_EQ(eda->num_point_backs, 0);
    EXPECT_EQ(eda->net_attr_lyrid, NULL_DID);
    EXPECT_FALSE(IS_LYR(net_lyr));
    EXPECT_EQ(eda->side[EDA_SIDE_BOT].lyrid, ctop);
    EXPECT_EQ(eda->side[EDA_SIDE_TOP].lyrid, cbot);
    EXPECT_EQ(lyr(ctop)->lyr_comp, LYR_COMP_BOT);
    EXPECT_EQ(lyr(cbot)->lyr_comp, LYR_COMP_TOP);
    dml_eda_comp_struc *comp = nullptr;
    ASSERT_EQ(dml__eda_get_comp_mode(edaid, EDA_SIDE_BOT, COMP_FORCE_MODE_CAD, 0, &comp), E_OK);
    EXPECT_STREQ(EDA_NAME(eda, comp->name_ix), "U1");
    // U1 now sits on the bottom side, found there by its old number 0, with the mirror flag set.
    EXPECT_EQ(comp->flags & EDA_COMP_MIRROR, EDA_COMP_MIRROR);
    /* a second flip brings the mirror back */
    ASSERT_EQ(dml__eda_flip_stp_eda(pcb, pcb, edaid), E_OK);
    // The second flip brings U1 back to the top side, where top_comp reads it, with the mirror
    // flag clear.
    EXPECT_EQ(top_comp(0)->flags & EDA_COMP_MIRROR, 0);
    // The second argument must be a step; an EDA id there is refused with DML_EDA_STATUS_ARG.
    EXPECT_EQ(dml__eda_flip_stp_eda(pcb, edaid, edaid), DML_EDA_STATUS_ARG);
}

TEST_F(DmlEdaFlip, links_are_found_by_point_backs_subnets_or_toeprints)
{
    add_pkg("P1", 0);
    add_comp("U1", 0);
    // Both start at 9 so that a 0 proves the call wrote them; a package and a component alone make
    // no links.
    uint8_t fid = 9, toep = 9;
    EXPECT_EQ(dml__eda_links_exist(edaid, &fid, &toep), E_OK);
    EXPECT_EQ(fid, 0);
    EXPECT_EQ(toep, 0);
    // Either out pointer alone may be null, as the calls below show, but not both.
    EXPECT_EQ(dml__eda_links_exist(edaid, nullptr, nullptr), DML_EDA_STATUS_ARG);

    /* a point back alone answers the feature question */
    eda->point_backs = (dml_eda_point_back_struc *)GEN_CALLOC(1, sizeof(dml_eda_point_back_struc));
    // One zeroed point back, with count and allocation set so dml__eda_clear_point_backs can
    // release the array; any point back makes the feature answer 1.
    eda->num_point_backs = eda->alloc_point_backs = 1;
    EXPECT_EQ(dml__eda_links_exist(edaid, &fid, nullptr), E_OK);
    EXPECT_EQ(fid, 1);
    ASSERT_EQ(dml__eda_clear_point_backs(edaid), E_OK);

    /* a toeprint on a net, with no subnet naming it */
    dml_eda_toep_struc *t = nullptr;
    ASSERT_EQ(dml__eda_add_toep(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, 0, &t, nullptr), E_OK);
    // No net 3 exists yet, so the toeprint answer rests on net_num alone; subnet_num -1 shows that
    // no subnet need name the toeprint.
    t->net_num = 3;
    t->subnet_num = -1;
    EXPECT_EQ(dml__eda_links_exist(edaid, &fid, &toep), E_OK);
    EXPECT_EQ(fid, 0);
    EXPECT_EQ(toep, 1);
    /* an unread component layer is not looked at */
    dml_table[ctop].is_read = 0;
    EXPECT_EQ(dml__eda_links_exist(edaid, nullptr, &toep), E_OK);
    EXPECT_EQ(toep, 0);
    dml_table[ctop].is_read = 1;
    // Unlinking the toeprint makes the last answers rest on subnets only.
    t->net_num = EDA_NET_NONE;

    /* subnets: fids and a linked toeprint subnet */
    add_gnd();
    // The GND fixture builds point backs too; clearing them makes the feature answer of 1 come
    // from subnet fids and the toeprint answer from the toeprint subnet.
    ASSERT_EQ(dml__eda_clear_point_backs(edaid), E_OK);
    EXPECT_EQ(dml__eda_links_exist(edaid, &fid, &toep), E_OK);
    EXPECT_EQ(fid, 1);
    EXPECT_EQ(toep, 1);
}

TEST_F(DmlEdaFlip, clearing_links_leaves_vias_without_fids)
{
    add_pkg("P1", 0);
    add_comp("U1", 0);
    add_gnd();
    // Point backs exist before the call, so their release below is an effect of clearing the
    // links.
    ASSERT_GT(eda->num_point_backs, 0);
    ASSERT_EQ(dml__eda_clear_links(edaid), E_OK) << log_text();
    EXPECT_EQ(eda->num_point_backs, 0);
    EXPECT_EQ(eda->point_backs, nullptr);
    // Every subnet of net 0 loses its fids and none stays a toeprint subnet.
    for (int s = 0; s < eda->nets[0].num_subnets; s++) {
        SCOPED_TRACE(s);
        const dml_eda_subnet_struc &sub = eda->nets[0].subnets[s];
        EXPECT_NE(sub.type, EDA_SUBNET_TOEP);
        EXPECT_EQ(sub.num_fids, 0);
        EXPECT_EQ(sub.fids, nullptr);
    }
    // The former toeprint subnet becomes a via subnet with p1 -1, and the toeprint it named is
    // left with no net and no subnet; afterwards no link of either kind is found.
    EXPECT_EQ(eda->nets[0].subnets[1].type, EDA_SUBNET_VIA);
    EXPECT_EQ(eda->nets[0].subnets[1].p1, -1);
    const dml_eda_toep_struc &t = top_comp(0)->toeprints[0];
    EXPECT_EQ(t.net_num, EDA_NET_NONE);
    EXPECT_EQ(t.subnet_num, -1);
    uint8_t fid = 9, toep = 9;
    EXPECT_EQ(dml__eda_links_exist(edaid, &fid, &toep), E_OK);
    EXPECT_EQ(fid, 0);
    EXPECT_EQ(toep, 0);
}

TEST_F(DmlEdaFlip, packages_counted_by_origin)
{
    const struct {
        const char *name;
        int origin;
    } pkgs[] = {{"SO8", 0}, {"*user", 2}, {"*maker", 1}, {"QFP", 1}, {"*zero", 0}, {"BGA", 2}};
    // Of the six packages, *maker and QFP have origin 1 and give maker 2; the other four, two of
    // them starting with an asterisk, split two and two between user and CAD.
    for (const auto &p : pkgs)
        add_pkg(p.name, p.origin);
    int cad = -1, user = -1, maker = -1;
    ASSERT_EQ(dml__eda_count_rlq_pkgs(edaid, &cad, &user, &maker), E_OK);
    EXPECT_EQ(maker, 2) << "origin 1 whatever the name";
    EXPECT_EQ(user, 2) << "a name starting with *";
    EXPECT_EQ(cad, 2);
    // With NULL_DID there is no record, yet the call succeeds and writes zero into all three
    // counts.
    ASSERT_EQ(dml__eda_count_rlq_pkgs(NULL_DID, &cad, &user, &maker), E_OK);
    EXPECT_EQ(cad + user + maker, 0);
}

TEST_F(DmlEdaFlip, detaching_maker_components_cuts_only_their_links)
{
    // U1 uses a package of origin 0 and U2 a maker package of origin 1; the GND fixture's toeprint
    // subnet belongs to U1, component 0.
    int cad_pkg = add_pkg("SO8", 0);
    int maker_pkg = add_pkg("*QFP", 1);
    add_comp("U1", cad_pkg);
    add_comp("U2", maker_pkg);
    add_gnd();
    /* a second toeprint subnet, of the maker component */
    dml_eda_toep_struc *t = nullptr;
    int tn = -1;
    // A toeprint of U2, component 1, whose number tn the new subnet names.
    ASSERT_EQ(dml__eda_add_toep(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, 1, &t, &tn), E_OK);
    int sn = -1;
    ASSERT_EQ(dml__eda_add_subnet(edaid, 0, nullptr, &sn), E_OK);
    dml_eda_subnet_struc *sub = &eda->nets[0].subnets[sn];
    sub->type = EDA_SUBNET_TOEP;
    // p1, p2 and p3 name component, side and toeprint of a toeprint subnet, as
    // dml__eda_get_feat_link reports them in the model tests.
    sub->p1 = 1, sub->p2 = EDA_SIDE_TOP, sub->p3 = tn;
    dml_eda_fid_struc *fid = nullptr;
    // One fid, EDA layer 0 and feature 0, so that the cut shows as num_fids dropping to 0.
    ASSERT_EQ(dml__eda_add_subnet_fid(edaid, 0, sn, &fid, nullptr), E_OK);
    *fid = {0, 0, EDA_FTYPE_CPR};

    dml_eda_net_struc *backup = nullptr;
    // detach_begin saves the nets into backup and cuts only the links of maker components: U2's
    // subnet turns into a via subnet with p1 -1 and no fids while U1's subnet stays a toeprint
    // subnet.
    ASSERT_EQ(dml__eda_rlq_detach_begin(edaid, &backup), E_OK) << log_text();
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(eda->nets[0].subnets[1].type, EDA_SUBNET_TOEP) << "the CAD component stays linked";
    EXPECT_EQ(eda->nets[0].subnets[sn].type, EDA_SUBNET_VIA);
    EXPECT_EQ(eda->nets[0].subnets[sn].p1, -1);
    EXPECT_EQ(eda->nets[0].subnets[sn].num_fids, 0);
    // detach_end puts the saved nets back, restoring the type, p1 and the one fid of U2's subnet.
    ASSERT_EQ(dml__eda_rlq_detach_end(edaid, backup), E_OK) << log_text();
    EXPECT_EQ(eda->nets[0].subnets[sn].type, EDA_SUBNET_TOEP) << "the backup puts the nets back";
    EXPECT_EQ(eda->nets[0].subnets[sn].p1, 1);
    EXPECT_EQ(eda->nets[0].subnets[sn].num_fids, 1);
}

TEST_F(DmlEdaFlip, feature_names_and_net_accessors)
{
    add_pkg("P1", 0);
    add_comp("U1", 0);
    add_gnd();
    const char *net = nullptr, *comp = nullptr, *pin = nullptr;
    // Only the last entry changes below: 1 names the toeprint's feature, giving net, component and
    // pin, and 0 the trace feature, giving the net and a null component.
    int f_ref[3] = {0, 0, 1};
    ASSERT_EQ(dml__eda_get_feat_names(edaid, l1, f_ref, &net, &comp, &pin), E_OK);
    EXPECT_STREQ(net, "GND");
    EXPECT_STREQ(comp, "U1");
    EXPECT_STREQ(pin, "3");
    f_ref[2] = 0;
    ASSERT_EQ(dml__eda_get_feat_names(edaid, l1, f_ref, &net, &comp, &pin), E_OK);
    EXPECT_STREQ(net, "GND");
    EXPECT_EQ(comp, nullptr);
    int num_subnets = -1, type = -1, num_fids = -1;
    // GND holds the trace subnet and the toeprint subnet; the null out pointers are allowed.
    ASSERT_EQ(dml__eda_get_net_info(edaid, 0, &num_subnets, nullptr, nullptr), E_OK);
    EXPECT_EQ(num_subnets, 2);
    ASSERT_EQ(dml__eda_get_subnet_info(edaid, 0, 1, &type, &num_fids), E_OK);
    EXPECT_EQ(type, EDA_SUBNET_TOEP);
    EXPECT_EQ(num_fids, 1);
}
