/* dml_hdinets_valid_test.cpp
 *     The netlist validation run of a step: the report made afresh with its
 *     categories, the design data of the matrix (inner, missing and
 *     two-sided wire-bond layers, a missing copper layer), the netlist's
 *     legality, the allowance of unknown net names and the compatibility of
 *     a two-sided design; bump pads, wires, copper landings and the walk of
 *     a board net's pins for a bump's destination. */
#include "dml_atr_fixture.h"
#include "dml_hdinets_valid.h"
#include "dml_lst_fixture.h"
#include "dml_f_records.h"

#include <string>
#include <vector>

namespace
{

// Passed as the last field of a mask-layer row; the cases treat rows that carry it as wire-bond
// layers. The DmlHdinetsConn fixture has a member of the same name, so rows built inside it write
// ::wb.
const char *const wb = "wire_bonding";

// A report item cut down to category, severity and text, so a whole list of items can be checked
// with a single EXPECT_EQ against a literal vector.
struct rep_line {
    int category, severity;
    std::string text;
    bool operator==(const rep_line &o) const
    {
        return category == o.category && severity == o.severity && text == o.text;
    }
};

// Lets gtest print a failed comparison as readable {category, severity, "text"} triples.
std::ostream &operator<<(std::ostream &os, const rep_line &l)
{
    return os << "{" << l.category << ", " << l.severity << ", \"" << l.text << "\"}";
}

} // namespace

// Builds a step with a layer matrix, its EDA data and an optional netlist, then reads the
// validation report of that step back as rep_line values.
class DmlHdinetsValid : public DmlAtrDefs<DmlLst>
{
protected:
    // Each id stays NULL_DID until design() runs; netid stays NULL_DID when the design is built
    // without a netlist.
    int pcb = NULL_DID, edaid = NULL_DID, netid = NULL_DID;

    /* The step "pcb" with these rows, its EDA and (when asked) its netlist. */
    void design(const std::vector<dml_lst_test_row> &rows, bool with_netlist = true)
    {
        // The step is always named "pcb", and every helper below looks its layers up under it.
        pcb = add_stp("pcb", 1);
        add_lyrs(rows);
        // The component layers are set from the matrix before the step's EDA id is fetched.
        ASSERT_EQ(dml__lst_set_comp_lyrs(job, lst), E_OK);
        ASSERT_EQ(dml__eda_get_edaid(pcb, &edaid), E_OK);
        // Every layer of the rows is flagged as read, as the netlist is below, before any check
        // looks at it.
        for (const dml_lst_test_row &r : rows)
            dml_table[lyr_of(pcb, r.name)].is_read = 1;
        if (with_netlist) {
            // The netlist is a child of the step; leaving it out is what produces the "Step does
            // not contain netlist" case.
            ASSERT_EQ(dml__data_create(DML_ENT_TYPE_HDINET, "hdi_netlist", pcb, 0, &netid), E_OK);
            dml_table[netid].is_read = 1;
        }
    }

    /* The usual package design: a wire-bond layer over the top copper. */
    void top_design(bool with_netlist = true)
    {
        // Rows run from the top down, so wb_top is the outermost wire-bond layer and "top" is the
        // copper directly beneath it.
        design({{"comp_+_top", DML_LYR_TYPE_COMP},
                {"wb_top", DML_LYR_TYPE_MASK, 0, 0, wb},
                {"top", DML_LYR_TYPE_SIGNAL},
                {"bot", DML_LYR_TYPE_SIGNAL},
                {"comp_+_bot", DML_LYR_TYPE_COMP}},
               with_netlist);
    }

    // With tied < 0 the die is untied and named "D1"; otherwise tied is an EDA component number
    // and the die is added with an empty name.
    void die_and_bump(const char *net = "N0", int tied = -1)
    {
        ASSERT_EQ(dml__hdinets_add_comp(netid, tied, EDA_SIDE_TOP, HDI_COMP_TYPE_DIE, tied < 0 ? "D1" : ""), E_OK);
        char die[65] = "D1";
        int type = 0;
        char ref[65];
        // The die name for the bump is read back from netlist component 0 rather than assumed, so
        // a tied die's bump uses whatever name that component was given.
        ASSERT_EQ(dml__hdinets_get_comp(netid, 0, die, ref, &type), E_OK);
        dml_hdinets_pt_struc pt = {0, 0, DML_F_SYM_ROUND, 100000};
        // One round bump of size 100000 at the origin, pin "b0". The same net name serves as both
        // its net and its destination net, and its ball component and pin are empty.
        ASSERT_EQ(dml__hdinets_add_bump(netid, &pt, die, "b0", net, "", "", net), E_OK);
        // Every test that adds bumps calls this before validating.
        ASSERT_EQ(dml__hdinets_update_flags(netid), E_OK);
    }

    // Adds and names a board net in the step's EDA. Netlist net names with no matching EDA net are
    // the unknown names counted against the allowance.
    void eda_net(const char *name)
    {
        dml_eda_net_struc *net = nullptr;
        int num = -1;
        ASSERT_EQ(dml__eda_add_net(edaid, &net, &num), E_OK);
        ASSERT_EQ(dml__eda_add_name(edaid, name, &net->name_ix, &net->hash), E_OK);
    }

    // Returns -1 when the step has no validation report yet.
    int report() const
    {
        int repid = -1, exists = 0;
        EXPECT_EQ(dml__hdinets_find_valid_rep(pcb, &repid, &exists), E_OK);
        return exists ? repid : -1;
    }

    /* The items of the checks before the matching of bumps. */
    std::vector<rep_line> checks() const
    {
        std::vector<rep_line> v;
        for (const rep_line &l : lines())
            if (l.category <= 4)
                v.push_back(l);
        return v;
    }

    std::vector<rep_line> lines() const
    {
        std::vector<rep_line> v;
        const dml_rep_item_struc *items = nullptr;
        int num = 0;
        // With no report the result is an empty list, not a failure.
        if (report() < 0)
            return v;
        // The report's own item array is copied out, with each text converted to std::string, so
        // later runs do not affect the values being compared.
        EXPECT_EQ(dml__rep_get_items(report(), &items, &num), E_OK);
        for (int i = 0; i < num; i++)
            v.push_back({items[i].category, items[i].severity, items[i].text});
        return v;
    }
};

TEST_F(DmlHdinetsValid, a_step_without_netlist_has_one_item)
{
    top_design(false);
    // exists is preset to 1 so the test shows that the lookup really writes 0 when no report
    // exists.
    int before = -1, exists = 1;
    ASSERT_EQ(dml__hdinets_find_valid_rep(pcb, &before, &exists), E_OK);
    EXPECT_EQ(before, -1);
    EXPECT_EQ(exists, 0);
    ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
    // One step item of category 1, severity 0, and no netlist checks after it.
    EXPECT_EQ(lines(), (std::vector<rep_line>{{1, 0, "Step does not contain netlist"}}));
    const dml_rep_item_struc *items = nullptr;
    int num = 0;
    ASSERT_EQ(dml__rep_get_items(report(), &items, &num), E_OK);
    EXPECT_EQ(items[0].state, 0);
    // The layer list of the item ends at the first -1, so only wb_top is named.
    EXPECT_EQ(items[0].data.lyrs[0], lyr_of(pcb, "wb_top")) << "the outermost wire-bond layer is shown";
    EXPECT_EQ(items[0].data.lyrs[1], -1);
    const char *const *cats = nullptr;
    ASSERT_EQ(dml__rep_get_categories(report(), &cats, &num), E_OK);
    // The category names are fixed at 16 whatever items the run writes; the first and the last are
    // checked.
    ASSERT_EQ(num, 16);
    EXPECT_STREQ(cats[0], "Net Validation Failed");
    EXPECT_STREQ(cats[15], "Shorted Nets: Wrong Destination Pin");
    EXPECT_STREQ(dml_table[report()].name, "net_valid_rep");
}

TEST_F(DmlHdinetsValid, a_second_run_leaves_one_report)
{
    top_design(false);
    // A run without a netlist, repeated, to count the report entities under the step afterwards.
    ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
    const int first = report();
    ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
    // Scans every entity id from 1 upward and counts the reports whose parent is the step.
    int count = 0;
    for (int id = 1; id < num_dml_table; id++)
        count += IS_REP(id) && dml_table[id].parent == pcb;
    EXPECT_EQ(count, 1);
    // The second report holds only its own single item.
    EXPECT_EQ(lines().size(), 1u) << "the items of the first run went with it";
    (void)first;
}

TEST_F(DmlHdinetsValid, the_netlist_lacks_are_listed_and_stop_the_run)
{
    struct {
        const char *id;
        // Each flag says what the netlist gets before the run: a die component, nets, bumps,
        // destination pins. No case sets dests.
        bool comps, nets, bumps, dests;
        std::vector<rep_line> expected;
    } cases[] = {
        {"empty", false, false, false, false, {{2, 0, "Netlist is empty"}}},
        {"components only",
         true,
         false,
         false,
         false,
         {{2, 0, "Netlist does not contain nets"},
          {2, 0, "Netlist does not contain die bumps"},
          {2, 2, "Netlist does not contain destination pins"}}},
        {"no destination pins: still legal, the names checked",
         true,
         true,
         true,
         false,
         {{2, 2, "Netlist does not contain destination pins"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The fixture has already set up once for the first case, so every later case tears down
        // and sets up again to start from an empty job.
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        top_design();
        // Components only: a bare untied die with no bump and so no net.
        if (c.comps && !c.bumps)
            ASSERT_EQ(dml__hdinets_add_comp(netid, -1, 0, HDI_COMP_TYPE_DIE, "D1"), E_OK);
        if (c.bumps)
            die_and_bump("N0");
        // N0 exists in the EDA in every case, so the unknown-name check never adds an item here.
        eda_net("N0");
        ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
        // An empty netlist gives one item instead of the three separate lacks. The missing
        // destination pins come with severity 2, and with bumps present that item alone does not
        // stop the run.
        EXPECT_EQ(checks(), c.expected);
    }
}

TEST_F(DmlHdinetsValid, unknown_net_names_beyond_the_allowance)
{
    struct {
        const char *id;
        int nets, unknown;
        bool reported;
    } cases[] = {
        {"19 nets allow 1", 19, 2, true},   {"19 nets, 1 unknown", 19, 1, false}, {"40 nets allow 2", 40, 2, false},
        {"40 nets, 3 unknown", 40, 3, true}, {"100 nets allow 10", 100, 10, false}, {"100 nets, 11 unknown", 100, 11, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        top_design();
        ASSERT_EQ(dml__hdinets_add_comp(netid, -1, 0, HDI_COMP_TYPE_DIE, "D1"), E_OK);
        // Adds nets - 1 bumps, N0 up to N(nets-2), spaced 1000 apart in x. Only those with i >=
        // unknown get an EDA net; for example, 19 nets with 2 unknown gives 18 bumps, of which N0
        // and N1 stay unknown.
        for (int i = 0; i < c.nets - 1; i++) {
            std::string name = "N" + std::to_string(i);
            dml_hdinets_pt_struc pt = {i * 1000, 0, DML_F_SYM_ROUND, 100000};
            ASSERT_EQ(dml__hdinets_add_bump(netid, &pt, "D1", name.c_str(), name.c_str(), "", "", name.c_str()), E_OK);
            if (i >= c.unknown)
                eda_net(name.c_str());
        }
        /* the last net, a destination only, carries no bump and does not count */
        dml_hdinets_pt_struc pt = {0, 0, DML_F_SYM_ROUND, 100000};
        // Bump "x" sits on N0 and adds the destination NOBUMP, which brings the net count to nets
        // without adding to the unknown count.
        ASSERT_EQ(dml__hdinets_add_bump(netid, &pt, "D1", "x", "N0", "", "", "NOBUMP"), E_OK);
        ASSERT_EQ(dml__hdinets_update_flags(netid), E_OK);
        ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
        // No add_dest call is made, so the destination-pins item, severity 2, is always present; a
        // bump's destination net does not count as a destination pin.
        std::vector<rep_line> expected = {{2, 2, "Netlist does not contain destination pins"}};
        // Beyond the allowance, one category 4 item of severity 1 is added after it.
        if (c.reported)
            expected.push_back({4, 1, "No report in some categories\n(See documentation for details)"});
        EXPECT_EQ(checks(), expected);
    }
}

TEST_F(DmlHdinetsValid, the_design_data_of_the_matrix)
{
    // Shared outer rows: the component layers and the two copper layers.
    const dml_lst_test_row ctop = {"comp_+_top", DML_LYR_TYPE_COMP}, cbot = {"comp_+_bot", DML_LYR_TYPE_COMP};
    const dml_lst_test_row top = {"top", DML_LYR_TYPE_SIGNAL}, bot = {"bot", DML_LYR_TYPE_SIGNAL};
    struct {
        const char *id;
        std::vector<dml_lst_test_row> rows;
        std::vector<rep_line> expected;
        // When this is null, the first item names no layer and its list starts with -1.
        const char *named; /* the layer the first item names */
    } cases[] = {
        {"an inner wire-bond layer",
         {ctop, {"wb_top", DML_LYR_TYPE_MASK, 0, 0, wb}, top, {"wb_mid", DML_LYR_TYPE_MASK, 0, 0, wb}, bot, cbot},
         {{3, 0, "Step contains inner wire bond layer"}},
         "wb_mid"},
        {"no wire-bond layer", {ctop, top, bot, cbot}, {{3, 0, "Step does not contain wire bond layers"}}, nullptr},
        {"no copper below the wire bonds",
         {ctop, {"wb_top", DML_LYR_TYPE_MASK, 0, 0, wb}, {"sm", DML_LYR_TYPE_SOLDER_MASK}, cbot},
         {{3, 0, "No copper layer for wire bond layer"}},
         "wb_top"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        design(c.rows);
        // Every case has a valid netlist, so only the design data can produce the first item.
        die_and_bump();
        ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
        std::vector<rep_line> got = lines();
        ASSERT_FALSE(got.empty());
        // Only the first item is compared; the run may write others after it.
        EXPECT_EQ(std::vector<rep_line>(got.begin(), got.begin() + 1), c.expected);
        const dml_rep_item_struc *items = nullptr;
        int num = 0;
        ASSERT_EQ(dml__rep_get_items(report(), &items, &num), E_OK);
        EXPECT_EQ(items[0].data.lyrs[0], c.named ? lyr_of(pcb, c.named) : -1);
        // A design item stops the run before the unknown-name check and the bump matching.
        for (const rep_line &l : got)
            EXPECT_NE(l.category, 4) << "no matching on an illegal design";
    }
}

TEST_F(DmlHdinetsValid, a_two_sided_design_needs_tied_dies)
{
    struct {
        const char *id;
        bool tied;
        bool compatible;
    } cases[] = {{"every die tied", true, true}, {"an untied die", false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        // Wire-bond layers on both outer sides make the design two-sided.
        design({{"comp_+_top", DML_LYR_TYPE_COMP},
                {"wb_top", DML_LYR_TYPE_MASK, 0, 0, wb},
                {"top", DML_LYR_TYPE_SIGNAL},
                {"bot", DML_LYR_TYPE_SIGNAL},
                {"wb_bot", DML_LYR_TYPE_MASK, 0, 0, wb},
                {"comp_+_bot", DML_LYR_TYPE_COMP}});
        // Stays -1 in the untied case, so die_and_bump adds an untied "D1".
        int comp_num = -1;
        if (c.tied) {
            dml_eda_comp_struc *comp = nullptr;
            // The tied case adds EDA component "U1" on top and ties the die to it by number.
            ASSERT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &comp, &comp_num), E_OK);
            ASSERT_EQ(dml__eda_add_name(edaid, "U1", &comp->name_ix, &comp->hash), E_OK);
        }
        die_and_bump("N0", comp_num);
        eda_net("N0");
        ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
        // The compatibility status is read straight from the netlist structure held in the entity
        // table.
        const dml_hdinets_struc *net = (const dml_hdinets_struc *)dml_table[netid].ptr.any;
        EXPECT_EQ(net->info.compatibility_status, c.compatible ? HDI_NET_COMPATIBILITY_YES : HDI_NET_COMPATIBILITY_NO);
        bool reported = false;
        for (const rep_line &l : lines())
            reported |= l == rep_line{2, 0, "Netlist and design are not compatible"};
        EXPECT_EQ(reported, !c.compatible);
    }
}

TEST_F(DmlHdinetsValid, a_failure_item_names_status_module_and_text)
{
    // Only a report is needed here; a run without a netlist creates one.
    top_design(false);
    ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
    struct {
        const char *id;
        int status;
        const char *text; /* null: nothing written */
    } cases[] = {
        {"an unknown module", 977001, "Failure 977001 (module ?\?\?\?) - ?\?\?\?\n"},
        {"no failure", 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const size_t before = lines().size();
        ASSERT_EQ(dml__hdinets_rep_failure(report(), pcb, c.status), E_OK);
        std::vector<rep_line> got = lines();
        if (!c.text) {
            EXPECT_EQ(got.size(), before);
            continue;
        }
        ASSERT_EQ(got.size(), before + 1);
        // A failure item has category 0 and severity 0, and it is appended after the existing
        // items.
        EXPECT_EQ(got.back(), (rep_line{0, 0, c.text}));
    }
}

/* Bump pads and wires on the top wire-bond layer. */
class DmlHdinetsConn : public DmlHdinetsValid
{
protected:
    // wbl is the top wire-bond layer that carries the pads and wires; repid is a report created
    // directly, without a validation run.
    int wbl = NULL_DID, repid = NULL_DID;
    // Ids of the text attributes that name a pad's net, die and pin, and a wire's bond.
    int net_name = -1, comp_name = -1, pin_name = -1, bond_name = -1;
    // The connection table filled by dml__hdinets_bump_conn_build; this member hides the
    // file-level wb.
    dml_hdinets_wb_struc wb{};

    void SetUp() override
    {
        DmlHdinetsValid::SetUp();
        // The attributes are added, and refreshed below, before any feature needs them.
        net_name = add_txt(".net_name", "", 0, 64);
        comp_name = add_txt(".comp_name", "", 0, 64);
        pin_name = add_txt(".pin_name", "", 0, 64);
        bond_name = add_txt(".bond_name", "", 0, 64);
        top_design();
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        wbl = lyr_of(pcb, "wb_top");
        ASSERT_EQ(dml__hdinets_rep_create(pcb, &repid), E_OK);
        // One wire-bond layer, with "top" as the copper beneath it.
        wb.wb_lyrs = &wbl;
        wb.wb_lyr_num = 1;
        wb.copper_lyr = lyr_of(pcb, "top");
    }
    void TearDown() override
    {
        // wb_lyrs points at the member wbl, so it is cleared before the connection table is freed.
        wb.wb_lyrs = nullptr;
        wb.wb_lyr_num = 0;
        dml__hdinets_bump_conn_free(&wb);
        DmlHdinetsValid::TearDown();
    }

    // Collects one text index per attribute value in a single set, then applies that set to
    // feature f of wbl in one call.
    void texts(int f, std::initializer_list<std::pair<int, const char *>> values)
    {
        dml_fatr_struc set;
        set.num_val = 0;
        for (const auto &v : values) {
            set.val[set.num_val].atr_num = v.first;
            // Looks the text up on the layer and gives back its index, which goes into the
            // attribute value.
            ASSERT_EQ(dml__fatr_check_txt(wbl, v.second, &set.val[set.num_val].u.tind), E_OK);
            set.num_val++;
        }
        ASSERT_EQ(dml__fatr_set_f(wbl, &set, f, 0, nullptr), E_OK);
    }
    int pad(int x, int y, const char *net, const char *comp, const char *pin)
    {
        // A round pad of size 100000, named with its net, die and pin.
        dml_f_struc f = ftr_pad(x, y, 100000);
        int ind = -1;
        EXPECT_EQ(dml__f_add(wbl, &f, &ind, nullptr), E_OK);
        texts(ind, {{net_name, net}, {comp_name, comp}, {pin_name, pin}});
        return ind;
    }
    int wire(int xs, int ys, int xe, int ye, const char *bond)
    {
        // A line of width 10000; with a null bond it carries no bond name.
        dml_f_struc f = ftr_line(xs, ys, xe, ye, 10000);
        int ind = -1;
        EXPECT_EQ(dml__f_add(wbl, &f, &ind, nullptr), E_OK);
        if (bond)
            texts(ind, {{bond_name, bond}});
        return ind;
    }
    // The items of a single category, in report order.
    std::vector<rep_line> items_of(int category) const
    {
        std::vector<rep_line> v;
        for (const rep_line &l : lines())
            if (l.category == category)
                v.push_back(l);
        return v;
    }
};

TEST_F(DmlHdinetsConn, pads_with_their_wires)
{
    // p0 at the origin is where w0 starts. w1 ends at (10000, 10000), inside p0 but off its
    // centre.
    const int p0 = pad(0, 0, "N1", "D1", "1");
    const int w0 = wire(0, 0, 500000, 0, "G1");
    const int w1 = wire(600000, 100000, 10000, 10000, "G2");
    const int p1 = pad(1000000, 0, "N2", "D1", "2");
    // A zero-length line on p1's centre.
    const int dot = wire(1000000, 0, 1000000, 0, nullptr);
    const int p2 = pad(0, 1000000, "N3", "D1", "3");
    // W9 lies far from every pad.
    wire(2000000, 2000000, 3000000, 2000000, "W9");
    // With BUMP_FLAG_SEARCH_FLDS the pads are found on the layer itself; the netlist holds no
    // bumps here.
    ASSERT_EQ(dml__hdinets_bump_conn_build(pcb, netid, BUMP_FLAG_SEARCH_FLDS, repid, &wb), E_OK);
    struct {
        int pad, line, code;
    } expected[] = {{p0, w0, BUMP_WIRE_START},
                    {p0, w1, BUMP_WIRE_END},
                    {p1, dot, BUMP_WIRE_POINT},
                    {p2, -1, BUMP_WIRE_NONE}};
    ASSERT_EQ(wb.bump_conn_num, (int)std::size(expected));
    for (size_t i = 0; i < std::size(expected); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wb.bump_conn[i].lyrid, wbl);
        EXPECT_EQ(wb.bump_conn[i].pad, expected[i].pad);
        EXPECT_EQ(wb.bump_conn[i].line, expected[i].line);
        EXPECT_EQ(wb.bump_conn[i].bump2wire, expected[i].code);
    }
    // Category 5 lists wires touching no pad, by bond name. Category 6 stays empty because no pads
    // overlap.
    EXPECT_EQ(items_of(5), (std::vector<rep_line>{{5, 0, "Wire Bond name:W9"}})) << "the wire touching no pad";
    EXPECT_TRUE(items_of(6).empty());

    /* found by position and by gate */
    int found[8], num = -1;
    int sym_type = DML_F_SYM_ROUND;
    const dml_hdinets_pt_struc at_p1 = {1000000, 0, sym_type, 100000};
    // The point at p1 finds only entry 2, the dot wire; the point far from every pad finds none.
    ASSERT_EQ(dml__hdinets_find_conn_by_point(&at_p1, &wb, found, &num), E_OK);
    ASSERT_EQ(num, 1);
    EXPECT_EQ(found[0], 2);
    const dml_hdinets_pt_struc nowhere = {7000000, 7000000, sym_type, 100000};
    ASSERT_EQ(dml__hdinets_find_conn_by_point(&nowhere, &wb, found, &num), E_OK);
    EXPECT_EQ(num, 0);
    // All three pads name die D1, so there is one component-to-gate link.
    ASSERT_EQ(wb.comp2gate_link_num, 1);
    // A null component searches the only component's gates. G2 is the bond name of w1, entry 1.
    ASSERT_EQ(dml__hdinets_find_conn_by_gate(nullptr, "G2", &wb, found, &num), E_OK);
    ASSERT_EQ(num, 1) << "the only component's gates";
    EXPECT_EQ(found[0], 1);
    // The expectation is a single match for G1 even under the die name D9, which no pad carries.
    ASSERT_EQ(dml__hdinets_find_conn_by_gate("D9", "G1", &wb, found, &num), E_OK);
    EXPECT_EQ(num, 1);
}

TEST_F(DmlHdinetsConn, overlapping_pads_of_other_names)
{
    struct {
        const char *id;
        // Offsets below 10 put the pad at y = 40000 as well, so 1, 2 and 3 give distinct pads that
        // all overlap the first.
        std::vector<std::pair<int, const char *>> others; /* offset in x and the pin name */
        std::vector<rep_line> expected;
    } cases[] = {
        {"the same names", {{60000, "1"}}, {}},
        {"another pin", {{60000, "2"}}, {{6, 0, "Net:N1 Die:D1 Bump:1\nNet:N1 Die:D1 Bump:2"}}},
        {"apart", {{200000, "2"}}, {}},
        {"five pads",
         {{60000, "2"}, {-60000, "3"}, {1, "4"}, {2, "5"}, {3, "6"}},
         {{6, 0,
           "Net:N1 Die:D1 Bump:1\nNet:N1 Die:D1 Bump:2\nNet:N1 Die:D1 Bump:3\nNet:N1 Die:D1 Bump:4\n.............."}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        pad(0, 0, "N1", "D1", "1");
        for (const auto &o : c.others)
            pad(o.first, o.first < 10 ? 40000 : 0, "N1", "D1", o.second);
        // BUMP_FLAG_HAS_POINT is used for this build; every pad becomes an entry whether or not it
        // overlaps another.
        ASSERT_EQ(dml__hdinets_bump_conn_build(pcb, netid, BUMP_FLAG_HAS_POINT, repid, &wb), E_OK);
        EXPECT_EQ(items_of(6), c.expected) << "one item, at the pad of the lowest index";
        EXPECT_EQ(wb.bump_conn_num, 1 + (int)c.others.size());
    }
}

TEST_F(DmlHdinetsConn, the_side_of_untied_dies_from_the_bump_positions)
{
    struct {
        const char *id;
        int on_top, on_bottom;
        bool compatible;
    } cases[] = {
        {"8 of 10 on top, 7 on the bottom", 8, 7, true},
        {"8 and 8", 8, 8, false},
        {"7 and 7", 7, 7, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Only the base SetUp is run, so the Conn SetUp's one-sided top_design is skipped in
        // favour of the two-sided design below; just the net-name attribute is added again.
        TearDown();
        DmlHdinetsValid::SetUp();
        net_name = add_txt(".net_name", "", 0, 64);
        design({{"comp_+_top", DML_LYR_TYPE_COMP},
                {"wb_top", DML_LYR_TYPE_MASK, 0, 0, ::wb},
                {"top", DML_LYR_TYPE_SIGNAL},
                {"bot", DML_LYR_TYPE_SIGNAL},
                {"wb_bot", DML_LYR_TYPE_MASK, 0, 0, ::wb},
                {"comp_+_bot", DML_LYR_TYPE_COMP}});
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        ASSERT_EQ(dml__hdinets_add_comp(netid, -1, 0, HDI_COMP_TYPE_DIE, "D1"), E_OK);
        eda_net("N");
        // Ten bumps spaced 1000000 apart in x. Pads go on wb_top for the first on_top of them and
        // on wb_bot for the first on_bottom.
        for (int i = 0; i < 10; i++) {
            dml_hdinets_pt_struc pt = {i * 1000000, 0, DML_F_SYM_ROUND, 100000};
            ASSERT_EQ(dml__hdinets_add_bump(netid, &pt, "D1", ("b" + std::to_string(i)).c_str(), "N", "", "", "N"),
                      E_OK);
            for (const char *side : {"wb_top", "wb_bot"}) {
                // side[3] is 't' for "wb_top" and 'b' for "wb_bot".
                if (i >= (side[3] == 't' ? c.on_top : c.on_bottom))
                    continue;
                dml_f_struc f = ftr_pad(i * 1000000, 0, 100000);
                ASSERT_EQ(dml__f_add(lyr_of(pcb, side), &f, nullptr, nullptr), E_OK);
            }
        }
        ASSERT_EQ(dml__hdinets_update_flags(netid), E_OK);
        ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
        const dml_hdinets_struc *net = (const dml_hdinets_struc *)dml_table[netid].ptr.any;
        // The cases show that 8 pads on top against 7 on the bottom is compatible, while ties of 8
        // and 8 or 7 and 7 are not.
        EXPECT_EQ(net->info.compatibility_status, c.compatible ? HDI_NET_COMPATIBILITY_YES : HDI_NET_COMPATIBILITY_NO);
        // When compatible, the last item is category 7 for bumps b8 and b9, which have no pad on
        // the kept top side; otherwise it is the category 2 incompatibility item.
        EXPECT_EQ(lines().back().category, c.compatible ? 7 : 2) << "matched on the side kept";
        bool reported = false;
        for (const rep_line &l : lines())
            reported |= l == rep_line{2, 0, "Netlist and design are not compatible"};
        EXPECT_EQ(reported, !c.compatible);
        EXPECT_NE(lyr_of(pcb, "wb_bot"), NULL_DID) << "the dropped side's layers stay in the job";
        int count = -1;
        ASSERT_EQ(dml__f_count(lyr_of(pcb, "wb_bot"), &count), E_OK);
        // The bottom layer's features are left as they were.
        EXPECT_EQ(count, c.on_bottom);
    }
    // wbl is set again from the job of the last case, since the loop's set-ups did not refresh it.
    wbl = lyr_of(pcb, "wb_top");
}

TEST_F(DmlHdinetsConn, each_bump_with_its_wires_and_copper)
{
    eda_net("N1");
    ASSERT_EQ(dml__hdinets_add_comp(netid, -1, 0, HDI_COMP_TYPE_DIE, "D1"), E_OK);
    // One bump per way a connection can fail. A wire runs from the bump up to y = 400000, and the
    // top copper holds no features.
    struct bump_case {
        const char *name;
        int x;
        const char *dest_net;
        bool pad, wire;
    } bumps[] = {
        {"gone", 0, "N1", false, false},
        {"bare", 1000000, "N1", true, false},
        {"nc", 2000000, "NO_CONNECT", true, true},
        {"loose", 3000000, "N1", true, true},
    };
    for (const bump_case &b : bumps) {
        dml_hdinets_pt_struc pt = {b.x, 0, DML_F_SYM_ROUND, 100000};
        // Every bump is on N1; only "nc" has NO_CONNECT as its destination.
        ASSERT_EQ(dml__hdinets_add_bump(netid, &pt, "D1", b.name, "N1", "", "", b.dest_net), E_OK);
        if (b.pad)
            pad(b.x, 0, "N1", "D1", b.name);
        if (b.wire)
            wire(b.x, 0, b.x, 400000, "G");
    }
    ASSERT_EQ(dml__hdinets_update_flags(netid), E_OK);
    ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
    std::vector<std::pair<int, int>> got;
    for (const rep_line &l : lines())
        if (l.category >= 7)
            got.emplace_back(l.category, l.severity);
    // gone gives category 7, bare gives 8, nc gives 9 with severity 2, and loose gives 10. The nc
    // wire adds no category 10 item.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{7, 0}, {8, 0}, {9, 2}, {10, 0}}))
        << "missing, without wire, a wire of an isolated bump (and no copper item), a wire landing nowhere";
    const std::vector<rep_line> all = lines();
    // A missing bump is written with its net, die, pin and position, in inches by default; x = 0
    // prints as 0.000000inch.
    for (const rep_line &l : all)
        if (l.category == 7)
            EXPECT_EQ(l.text, "MISSING NETLIST POINT DATA:\nNet:N1  Die:D1  Bump:gone\nX=0.000000inch Y=0.000000inch");
}

/* A bump with only a gate on a die tied to an EDA component, with no pad on
 * the wire-bond layer: its missing item lies on the component, marked by
 * the shape of the toeprint of the bump's pin number, or by the centre of
 * the component's box when the component has no such toeprint. */
TEST_F(DmlHdinetsConn, a_missing_bump_of_a_tied_die_is_marked_by_its_toeprint)
{
    eda_net("N1");
    dml_eda_pkg_struc *pkg = nullptr;
    int pkg_num = -1;
    ASSERT_EQ(dml__eda_add_pkg(edaid, &pkg, &pkg_num, 0), E_OK);
    ASSERT_EQ(dml__eda_add_name(edaid, "DIE_PKG", &pkg->name_ix, &pkg->hash), E_OK);
    // Pins P0 to P2 sit at x = -200000, 0 and 200000, at y = 100000. Each pin's rectangle is
    // centred on it, with widths 40000, 50000 and 60000.
    for (int k = 0; k < 3; k++) {
        dml_eda_pin_struc *pin = nullptr;
        ASSERT_EQ(dml__eda_add_pin(edaid, pkg_num, &pin, nullptr), E_OK);
        const std::string pin_name = "P" + std::to_string(k);
        ASSERT_EQ(dml__eda_add_name(edaid, pin_name.c_str(), &pin->name_ix, &pin->hash), E_OK);
        pin->x = -200000 + 200000 * k;
        pin->y = 100000;
        pin->shape.type = MAT_SHAPE_RECT;
        pin->shape.s.rect.pll = {pin->x - 20000 - 5000 * k, 80000};
        pin->shape.s.rect.w = 40000 + 10000 * k;
        pin->shape.s.rect.h = 40000;
    }
    ASSERT_EQ(dml__eda_get_pkg(edaid, pkg_num, &pkg), E_OK);
    pkg->outline.type = MAT_SHAPE_RECT;
    pkg->outline.s.rect.pll = {-300000, -200000};
    pkg->outline.s.rect.w = 600000;
    pkg->outline.s.rect.h = 400000;
    // The package box, from (-300000, -200000) to (300000, 200000).
    pkg->box[0] = -300000, pkg->box[1] = -200000, pkg->box[2] = 300000, pkg->box[3] = 200000;
    dml_eda_comp_struc *comp = nullptr;
    int comp_num = -1;
    ASSERT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &comp, &comp_num), E_OK);
    ASSERT_EQ(dml__eda_add_name(edaid, "U1", &comp->name_ix, &comp->hash), E_OK);
    comp->pkg_num = pkg_num;
    comp->x = 3000000;
    comp->y = 2000000;
    // Toeprints 0 to 2 of component U1 point at pins 0 to 2.
    for (int k = 0; k < 3; k++) {
        dml_eda_toep_struc *toep = nullptr;
        int toep_num = -1;
        ASSERT_EQ(dml__eda_add_toep(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, comp_num, &toep, &toep_num), E_OK);
        toep->pin_num = k;
    }
    ASSERT_EQ(dml__hdinets_add_comp(netid, comp_num, EDA_SIDE_TOP, HDI_COMP_TYPE_DIE, ""), E_OK);
    // A netlist pin with gate G1 on U1, pin 1. This is the gate-only bump, with no pad on the
    // wire-bond layer.
    const dml_hdinets_pin_struc pin = {comp_num, EDA_SIDE_TOP, 1};
    ASSERT_EQ(dml__hdinets_add_pin(netid, "G1", &pin, "N1", HDI_NET_TYPE_NONE), E_OK);
    ASSERT_EQ(dml__hdinets_update_flags(netid), E_OK);
    dml_eda_struc *eda = nullptr;
    ASSERT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
    ASSERT_EQ(dml__eda_get_comp(edaid, EDA_SIDE_TOP, comp_num, &comp), E_OK);
    mat_limits_struc box{};
    ASSERT_EQ(dml__eda_get_comp_limits(eda, comp, &box), E_OK);
    mat_shape_struc toep_shape{};
    ASSERT_EQ(dml__eda_get_toep_shape(edaid, EDA_SIDE_TOP, comp_num, 1, &toep_shape), E_OK);
    ASSERT_EQ(toep_shape.type, MAT_SHAPE_RECT);
    // Pin 1's rectangle starts at 0 - 20000 - 5000 = -25000, so placed at x = 3000000 it starts at
    // 2975000.
    ASSERT_EQ(toep_shape.s.rect.pll.x, 3000000 - 25000) << "the second pin, placed";
    struct {
        const char *id;
        int pin_num;
        mat_shape_struc want;
    } cases[] = {
        {"the toeprint of the pin", 1, toep_shape},
        {"no such toeprint", 3, {}},
    };
    cases[1].want.type = MAT_SHAPE_POINT;
    // With no toeprint, the item shows a point at the centre of the component's box.
    cases[1].want.s.point = {(box.x_min + box.x_max) / 2, (box.y_min + box.y_max) / 2};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ((dml_hdinets_struc *)dml_table[netid].ptr.any)->bumps[0].pin_num = c.pin_num;
        // The bump's pin number is changed in place before each run.
        ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
        const dml_rep_item_struc *items = nullptr;
        int num = 0;
        ASSERT_EQ(dml__rep_get_items(report(), &items, &num), E_OK);
        const dml_rep_item_struc *missing = nullptr;
        for (int i = 0; i < num; i++)
            if (items[i].category == 7)
                missing = &items[i];
        ASSERT_NE(missing, nullptr) << ::testing::PrintToString(lines());
        // Both cases expect the same text and the component's box as the item's limits; only the
        // shape differs.
        EXPECT_EQ(std::string(missing->text), "MISSING NETLIST POINT DATA:\nNet:N1  Die:U1  Bump:P1\nGate:G1");
        EXPECT_EQ(missing->data.limits.x_min, box.x_min);
        EXPECT_EQ(missing->data.limits.y_max, box.y_max);
        const mat_shape_struc &got = missing->data.shape;
        ASSERT_EQ(got.type, c.want.type);
        if (got.type == MAT_SHAPE_RECT) {
            EXPECT_EQ(got.s.rect.pll.x, c.want.s.rect.pll.x);
            EXPECT_EQ(got.s.rect.pll.y, c.want.s.rect.pll.y);
            EXPECT_EQ(got.s.rect.w, c.want.s.rect.w);
            EXPECT_EQ(got.s.rect.h, c.want.s.rect.h);
        } else {
            EXPECT_EQ(got.s.point.x, c.want.s.point.x);
            EXPECT_EQ(got.s.point.y, c.want.s.point.y);
        }
    }
}

TEST_F(DmlHdinetsConn, a_bump_position_in_inches_and_millimetres)
{
    ASSERT_EQ(dml__hdinets_add_comp(netid, -1, 0, HDI_COMP_TYPE_DIE, "D1"), E_OK);
    // In these units 10160000 prints as 1 inch, so -5080000 prints as -0.5 inch.
    dml_hdinets_pt_struc pt = {10160000, -5080000, DML_F_SYM_ROUND, 100000};
    ASSERT_EQ(dml__hdinets_add_bump(netid, &pt, "D1", "b1", "N1", "", "", "N1"), E_OK);
    std::string text;
    // The separator argument goes between the names and the position: a space here, a newline
    // below.
    ASSERT_EQ(dml__hdinets_bump_text(netid, 0, ' ', &text), E_OK);
    EXPECT_EQ(text, "Net:N1  Die:D1  Bump:b1 X=1.000000inch Y=-0.500000inch");
    // With the header set to millimetres, the same position prints as 25.4 and -12.7 mm.
    ASSERT_EQ(dml__hdinets_set_hdr(netid, "", "", DML_UNITS_MM), E_OK);
    ASSERT_EQ(dml__hdinets_bump_text(netid, 0, '\n', &text), E_OK);
    EXPECT_EQ(text, "Net:N1  Die:D1  Bump:b1\nX=25.400000mm Y=-12.700000mm");
    dml_rep_item_data_struc loc{};
    ASSERT_EQ(dml__hdinets_bump_location(&((dml_hdinets_struc *)dml_table[netid].ptr.any)->bumps[0], &loc), E_OK);
    ASSERT_EQ(loc.shape.type, MAT_SHAPE_SQUARE) << "a round pad as its inscribed square";
    // The round pad of size 100000 has radius 50000; its inscribed square has half-side 50000 ×
    // sqrt(1/2), truncated to an int.
    EXPECT_EQ(loc.shape.s.square.r, (int)(50000 * 0.7071067811865475));
    EXPECT_EQ(loc.shape.s.square.pc.x, 10160000);
    // The limits are the radius plus 1 on each side of the centre.
    EXPECT_EQ(loc.limits.x_max, 10160000 + 50001);

    /* a pad of a symbol of two pads: the box of the symbol at the position */
    int sym = NULL_DID, sym_lyr = NULL_DID;
    // These two flags are added before the symbol entities are created.
    add_bool(".out_break", 0);
    add_bool(".out_scale", 0);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "two", job, 0, &sym), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "two", sym, 0, &sym_lyr), E_OK);
    dml_table[sym].is_read = dml_table[sym_lyr].is_read = 1;
    for (int x : {-30000, 30000}) {
        dml_f_struc f = ftr_pad(x, 0, 20000);
        ASSERT_EQ(dml__f_add(sym_lyr, &f, nullptr, nullptr), E_OK);
    }
    // DML_F_SYM_SPECIAL carries the symbol's layer id where a round bump carries its size.
    dml_hdinets_pt_struc two = {1000000, 2000000, DML_F_SYM_SPECIAL, sym_lyr};
    ASSERT_EQ(dml__hdinets_add_bump(netid, &two, "D1", "b2", "N1", "", "", "N1"), E_OK);
    loc = dml_rep_item_data_struc{};
    ASSERT_EQ(dml__hdinets_bump_location(&((dml_hdinets_struc *)dml_table[netid].ptr.any)->bumps[1], &loc), E_OK);
    // Two pads of size 20000 at ±30000 span ±40000, and the limits add 1 on each side.
    EXPECT_EQ(loc.limits.x_min, 1000000 - 40001);
    EXPECT_EQ(loc.limits.x_max, 1000000 + 40001);
    ASSERT_EQ(loc.shape.type, MAT_SHAPE_RECT) << "several shapes give the box";
    EXPECT_EQ(loc.shape.s.rect.pll.x, loc.limits.x_min);
    EXPECT_EQ(loc.shape.s.rect.w, loc.limits.x_max - loc.limits.x_min);
}

TEST_F(DmlHdinetsValid, a_compatible_two_sided_design_with_an_untied_die_fails)
{
    design({{"comp_+_top", DML_LYR_TYPE_COMP},
            {"wb_top", DML_LYR_TYPE_MASK, 0, 0, wb},
            {"top", DML_LYR_TYPE_SIGNAL},
            {"bot", DML_LYR_TYPE_SIGNAL},
            {"wb_bot", DML_LYR_TYPE_MASK, 0, 0, wb},
            {"comp_+_bot", DML_LYR_TYPE_COMP}});
    die_and_bump("N0");
    eda_net("N0");
    // A YES status already stored on a two-sided design whose die is untied.
    ASSERT_EQ(dml__hdinets_set_compat(netid, HDI_NET_COMPATIBILITY_YES), E_OK) << "cached by an earlier run";
    // The run returns DML_HDINETS_STATUS_ARG and still writes a category 0 failure item into the
    // report.
    EXPECT_EQ(dml__hdinets_validate(pcb), DML_HDINETS_STATUS_ARG);
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines().back().category, 0) << "the failure is written into the report";
    EXPECT_EQ(lines().back().text.rfind("Failure 812001 (module ", 0), 0u) << lines().back().text;
}

TEST_F(DmlHdinetsValid, a_step_needs_validating_when_a_wire_bond_layer_holds_features)
{
    top_design(false);
    int needed = -1;
    // No netlist is needed for this check; only the wire-bond layers' features decide it.
    ASSERT_EQ(dml__hdinets_valid_needed(pcb, &needed), E_OK);
    EXPECT_EQ(needed, 0) << "an empty wire-bond layer";
    dml_f_struc f = ftr_pad(0, 0, 100000);
    // The same pad is added to the copper first, then to wb_top.
    ASSERT_EQ(dml__f_add(lyr_of(pcb, "top"), &f, nullptr, nullptr), E_OK);
    ASSERT_EQ(dml__hdinets_valid_needed(pcb, &needed), E_OK);
    EXPECT_EQ(needed, 0) << "features on copper only";
    ASSERT_EQ(dml__f_add(lyr_of(pcb, "wb_top"), &f, nullptr, nullptr), E_OK);
    ASSERT_EQ(dml__hdinets_valid_needed(pcb, &needed), E_OK);
    EXPECT_EQ(needed, 1);
}

/* A bump whose wire lands on a copper pad of board net N1; the net's pins
 * are the 25 pins of component J1 in order, then the one pin of K1. The
 * walk of the net's pins looks for the bump's destination. */
class DmlHdinetsWalk : public DmlHdinetsConn
{
protected:
    // A destination given by component and pin name.
    struct dest_pin {
        const char *comp, *pin;
    };
    // Ids of the option attributes for the assembly technology and the pad usage.
    int tech = -1, usage = -1;

    void SetUp() override
    {
        DmlHdinetsConn::SetUp();
        // The options are added after the Conn SetUp and then refreshed, so the landing pad and
        // the wire-bond layer can carry them.
        tech = add_opt(".hdi_assembly_tech", {"none", "wire_bond", "flip_chip", "both"}, 0);
        usage = add_opt(".pad_usage", {"toeprint", "via"}, 0);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
    }

    /* A package of pins named prefix0, prefix1, ... and its component on
     * top, every pin a toeprint subnet of net 0. */
    void eda_comp(const char *name, const char *prefix, int pins)
    {
        dml_eda_pkg_struc *pkg = nullptr;
        int pkg_num = -1;
        ASSERT_EQ(dml__eda_add_pkg(edaid, &pkg, &pkg_num, 0), E_OK);
        ASSERT_EQ(dml__eda_add_name(edaid, name, &pkg->name_ix, &pkg->hash), E_OK);
        // Pins are named prefix0, prefix1, and so on, in order, which fixes the order in which the
        // net's pins are walked.
        for (int k = 0; k < pins; k++) {
            dml_eda_pin_struc *pin = nullptr;
            ASSERT_EQ(dml__eda_add_pin(edaid, pkg_num, &pin, nullptr), E_OK);
            const std::string pin_name = prefix + std::to_string(k);
            ASSERT_EQ(dml__eda_add_name(edaid, pin_name.c_str(), &pin->name_ix, &pin->hash), E_OK);
        }
        dml_eda_comp_struc *comp = nullptr;
        int comp_num = -1;
        ASSERT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &comp, &comp_num), E_OK);
        ASSERT_EQ(dml__eda_add_name(edaid, name, &comp->name_ix, &comp->hash), E_OK);
        comp->pkg_num = pkg_num;
        for (int k = 0; k < pins; k++) {
            dml_eda_toep_struc *toep = nullptr;
            int toep_num = -1;
            ASSERT_EQ(dml__eda_add_toep(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, comp_num, &toep, &toep_num), E_OK);
            toep->pin_num = k;
            dml_eda_subnet_struc *sub = nullptr;
            int sn = -1;
            // Net 0 is N1, since run() adds N1 before any component.
            ASSERT_EQ(dml__eda_add_subnet(edaid, 0, &sub, &sn), E_OK);
            sub->type = EDA_SUBNET_TOEP;
            sub->p1 = comp_num, sub->p2 = EDA_SIDE_TOP, sub->p3 = toep_num;
        }
        // The component is also added to the netlist, as a BGA under the same name.
        ASSERT_EQ(dml__hdinets_add_comp(netid, -1, EDA_SIDE_TOP, HDI_COMP_TYPE_BGA, name), E_OK);
    }

    /* The design with the bump's destination: a ball, or the destination
     * pins of net N1; the category 14 items of the run. */
    std::vector<rep_line> run(const dest_pin *ball, const std::vector<dest_pin> &dests, int *no_copper = nullptr,
                              bool point = false, const char *assembly = nullptr, int pad_usage = 0)
    {
        eda_net("N1");
        const int copper = lyr_of(pcb, "top");
        // The wire ends at the landing pad, at x = 400000, or at the bump itself when point is
        // set, which makes a zero-length wire over the copper pad.
        const int end = point ? 0 : 400000;
        dml_f_struc f = ftr_pad(end, 0, 100000);
        int landing = -1, nl = -1, sn = -1;
        EXPECT_EQ(dml__f_add(copper, &f, &landing, nullptr), E_OK);
        // Usage 0 is the default for the landing pad, and 1 is the via case.
        EXPECT_EQ(dml__fatr_set_pad_usage(copper, landing, pad_usage), E_OK);
        if (assembly) {
            int etrid = NULL_DID;
            // The technology option is set on the wire-bond layer only after its attribute set is
            // completed.
            EXPECT_EQ(dml__etr_get_etrid(wbl, &etrid), E_OK);
            EXPECT_EQ(dml__etr_complete(etrid), E_OK) << "the layer's attribute set holds the definition";
            EXPECT_EQ(dml__etr_set_str(wbl, tech, assembly), E_OK);
        }
        EXPECT_EQ(dml__eda_add_lyr(edaid, copper, &nl), E_OK);
        dml_eda_subnet_struc *trace = nullptr;
        // A trace subnet of N1 whose feature is the landing pad, which ties that pad into the
        // board net.
        EXPECT_EQ(dml__eda_add_subnet(edaid, 0, &trace, &sn), E_OK);
        trace->type = EDA_SUBNET_TRC;
        dml_eda_fid_struc *fid = nullptr;
        EXPECT_EQ(dml__eda_add_subnet_fid(edaid, 0, sn, &fid, nullptr), E_OK);
        *fid = {nl, landing, EDA_FTYPE_CPR};
        // J1's 25 pins come before K1's one pin, so the net's pins are walked as J1 p0 to p24,
        // then K1 k0.
        eda_comp("J1", "p", 25);
        eda_comp("K1", "k", 1);
        EXPECT_EQ(dml__eda_add_point_back(edaid), E_OK);

        EXPECT_EQ(dml__hdinets_add_comp(netid, -1, EDA_SIDE_TOP, HDI_COMP_TYPE_DIE, "D1"), E_OK);
        dml_hdinets_pt_struc pt = {0, 0, DML_F_SYM_ROUND, 100000};
        // With a ball, the bump names that component and pin and has no destination net; without
        // one, its destination net is N1 and any destination pins come from dests.
        EXPECT_EQ(dml__hdinets_add_bump(netid, &pt, "D1", "b0", "N1", ball ? ball->comp : "", ball ? ball->pin : "",
                                        ball ? "" : "N1"),
                  E_OK);
        for (const dest_pin &d : dests)
            EXPECT_EQ(dml__hdinets_add_dest(netid, d.comp, d.pin, "N1"), E_OK);
        EXPECT_EQ(dml__hdinets_update_flags(netid), E_OK);
        pad(0, 0, "N1", "D1", "b0");
        wire(0, 0, end, 0, "G");
        EXPECT_EQ(dml__hdinets_validate(pcb), E_OK);
        // When the caller counts category 10 items, the no-copper case is measured instead of
        // being asserted absent.
        if (no_copper)
            *no_copper = (int)items_of(10).size();
        else
            EXPECT_TRUE(items_of(10).empty()) << "the wire lands on the copper pad";
        return items_of(14);
    }
};

TEST_F(DmlHdinetsWalk, the_pins_of_the_board_net_are_walked_for_the_destination)
{
    const dest_pin j1_23 = {"J1", "p23"};
    struct walk_case {
        const char *id;
        const dest_pin *ball;
        std::vector<dest_pin> dests;
        bool found;
    } cases[] = {
        {"the first pin", nullptr, {{"J1", "p0"}}, true},
        {"the pin after 20 unmatched ones is still examined", nullptr, {{"J1", "P20"}}, true},
        {"the rest of that component is passed over", nullptr, {{"J1", "p21"}}, false},
        {"a later component is examined", nullptr, {{"K1", "k0"}}, true},
        {"any destination pin of the net", nullptr, {{"J1", "p24"}, {"K1", "k0"}}, true},
        {"no pin of the net is a destination", nullptr, {{"J1", "p99"}}, false},
        {"a ball is looked for past 20 pins", &j1_23, {}, true},
    };
    for (const walk_case &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        const std::vector<rep_line> missing = run(c.ball, c.dests);
        if (c.found) {
            // A destination that is found leaves no category 14 item.
            EXPECT_TRUE(missing.empty()) << missing.size();
        } else {
            // Otherwise there is exactly one, with severity 0.
            ASSERT_EQ(missing.size(), 1u);
            EXPECT_EQ(missing[0].severity, 0);
        }
    }
}

/* A zero-length wire on the bump pad over a copper pad: followed to the
 * copper on a flip-chip side (a pad used as a toeprint only), not on a
 * side that is wire bond only. The destination pin is on no pin of the net,
 * so a followed wire ends in a no-destination item. */
TEST_F(DmlHdinetsWalk, a_point_wire_is_followed_to_the_copper_on_a_flip_chip_side)
{
    struct point_case {
        const char *id, *assembly;
        int pad_usage;
        int no_copper, no_dest;
    } cases[] = {
        {"wire bond only", "wire_bond", 0, 0, 0},
        {"flip chip", "flip_chip", 0, 0, 1},
        {"flip chip over a via pad", "flip_chip", 1, 1, 0},
        {"both", "both", 0, 0, 1},
    };
    for (const point_case &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        int no_copper = -1;
        const std::vector<rep_line> missing = run(nullptr, {{"J1", "p99"}}, &no_copper, true, c.assembly, c.pad_usage);
        EXPECT_EQ(no_copper, c.no_copper);
        EXPECT_EQ((int)missing.size(), c.no_dest);
    }
}
