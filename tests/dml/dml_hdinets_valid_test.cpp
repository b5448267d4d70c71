/* dml_hdinets_valid_test.cpp
 *     The netlist validation run of a step: the report made afresh with its
 *     categories, the design data of the matrix (inner, missing and
 *     two-sided wire-bond layers, a missing copper layer), the netlist's
 *     legality, the allowance of unknown net names and the compatibility of
 *     a two-sided design. */
#include "dml_atr_fixture.h"
#include "dml_hdinets_valid.h"
#include "dml_lst_fixture.h"

#include <string>
#include <vector>

namespace
{

const char *const wb = "wire_bonding";

struct rep_line {
    int category, severity;
    std::string text;
    bool operator==(const rep_line &o) const
    {
        return category == o.category && severity == o.severity && text == o.text;
    }
};

std::ostream &operator<<(std::ostream &os, const rep_line &l)
{
    return os << "{" << l.category << ", " << l.severity << ", \"" << l.text << "\"}";
}

} // namespace

class DmlHdinetsValid : public DmlAtrDefs<DmlLst>
{
protected:
    int pcb = NULL_DID, edaid = NULL_DID, netid = NULL_DID;

    /* The step "pcb" with these rows, its EDA and (when asked) its netlist. */
    void design(const std::vector<dml_lst_test_row> &rows, bool with_netlist = true)
    {
        pcb = add_stp("pcb", 1);
        add_lyrs(rows);
        ASSERT_EQ(dml__lst_set_comp_lyrs(job, lst), E_OK);
        ASSERT_EQ(dml__eda_get_edaid(pcb, &edaid), E_OK);
        for (const dml_lst_test_row &r : rows)
            dml_table[lyr_of(pcb, r.name)].is_read = 1;
        if (with_netlist) {
            ASSERT_EQ(dml__data_create(DML_ENT_TYPE_HDINET, "hdi_netlist", pcb, 0, &netid), E_OK);
            dml_table[netid].is_read = 1;
        }
    }

    /* The usual package design: a wire-bond layer over the top copper. */
    void top_design(bool with_netlist = true)
    {
        design({{"comp_+_top", DML_LYR_TYPE_COMP},
                {"wb_top", DML_LYR_TYPE_MASK, 0, 0, wb},
                {"top", DML_LYR_TYPE_SIGNAL},
                {"bot", DML_LYR_TYPE_SIGNAL},
                {"comp_+_bot", DML_LYR_TYPE_COMP}},
               with_netlist);
    }

    void die_and_bump(const char *net = "N0", int tied = -1)
    {
        ASSERT_EQ(dml__hdinets_add_comp(netid, tied, EDA_SIDE_TOP, HDI_COMP_TYPE_DIE, tied < 0 ? "D1" : ""), E_OK);
        char die[65] = "D1";
        int type = 0;
        char ref[65];
        ASSERT_EQ(dml__hdinets_get_comp(netid, 0, die, ref, &type), E_OK);
        dml_hdinets_pt_struc pt = {0, 0, 0, -1};
        ASSERT_EQ(dml__hdinets_add_bump(netid, &pt, die, "b0", net, "", "", net), E_OK);
        ASSERT_EQ(dml__hdinets_update_flags(netid), E_OK);
    }

    void eda_net(const char *name)
    {
        dml_eda_net_struc *net = nullptr;
        int num = -1;
        ASSERT_EQ(dml__eda_add_net(edaid, &net, &num), E_OK);
        ASSERT_EQ(dml__eda_add_name(edaid, name, &net->name_ix, &net->hash), E_OK);
    }

    int report() const
    {
        int repid = -1, exists = 0;
        EXPECT_EQ(dml__hdinets_find_valid_rep(pcb, &repid, &exists), E_OK);
        return exists ? repid : -1;
    }

    std::vector<rep_line> lines() const
    {
        std::vector<rep_line> v;
        const dml_rep_item_struc *items = nullptr;
        int num = 0;
        if (report() < 0)
            return v;
        EXPECT_EQ(dml__rep_get_items(report(), &items, &num), E_OK);
        for (int i = 0; i < num; i++)
            v.push_back({items[i].category, items[i].severity, items[i].text});
        return v;
    }
};

TEST_F(DmlHdinetsValid, a_step_without_netlist_has_one_item)
{
    top_design(false);
    int before = -1, exists = 1;
    ASSERT_EQ(dml__hdinets_find_valid_rep(pcb, &before, &exists), E_OK);
    EXPECT_EQ(before, -1);
    EXPECT_EQ(exists, 0);
    ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
    EXPECT_EQ(lines(), (std::vector<rep_line>{{1, 0, "Step does not contain netlist"}}));
    const dml_rep_item_struc *items = nullptr;
    int num = 0;
    ASSERT_EQ(dml__rep_get_items(report(), &items, &num), E_OK);
    EXPECT_EQ(items[0].state, 0);
    EXPECT_EQ(items[0].data.lyrs[0], lyr_of(pcb, "wb_top")) << "the outermost wire-bond layer is shown";
    EXPECT_EQ(items[0].data.lyrs[1], -1);
    const char *const *cats = nullptr;
    ASSERT_EQ(dml__rep_get_categories(report(), &cats, &num), E_OK);
    ASSERT_EQ(num, 16);
    EXPECT_STREQ(cats[0], "Net Validation Failed");
    EXPECT_STREQ(cats[15], "Shorted Nets: Wrong Destination Pin");
    EXPECT_STREQ(dml_table[report()].name, "net_valid_rep");
}

TEST_F(DmlHdinetsValid, a_second_run_leaves_one_report)
{
    top_design(false);
    ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
    const int first = report();
    ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
    int count = 0;
    for (int id = 1; id < num_dml_table; id++)
        count += IS_REP(id) && dml_table[id].parent == pcb;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(lines().size(), 1u) << "the items of the first run went with it";
    (void)first;
}

TEST_F(DmlHdinetsValid, the_netlist_lacks_are_listed_and_stop_the_run)
{
    struct {
        const char *id;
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
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        top_design();
        if (c.comps && !c.bumps)
            ASSERT_EQ(dml__hdinets_add_comp(netid, -1, 0, HDI_COMP_TYPE_DIE, "D1"), E_OK);
        if (c.bumps)
            die_and_bump("N0");
        eda_net("N0");
        ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
        EXPECT_EQ(lines(), c.expected);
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
        for (int i = 0; i < c.nets - 1; i++) {
            std::string name = "N" + std::to_string(i);
            dml_hdinets_pt_struc pt = {i * 1000, 0, 0, -1};
            ASSERT_EQ(dml__hdinets_add_bump(netid, &pt, "D1", name.c_str(), name.c_str(), "", "", name.c_str()), E_OK);
            if (i >= c.unknown)
                eda_net(name.c_str());
        }
        /* the last net, a destination only, carries no bump and does not count */
        dml_hdinets_pt_struc pt = {0, 0, 0, -1};
        ASSERT_EQ(dml__hdinets_add_bump(netid, &pt, "D1", "x", "N0", "", "", "NOBUMP"), E_OK);
        ASSERT_EQ(dml__hdinets_update_flags(netid), E_OK);
        ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
        std::vector<rep_line> expected = {{2, 2, "Netlist does not contain destination pins"}};
        if (c.reported)
            expected.push_back({4, 1, "No report in some categories\n(See documentation for details)"});
        EXPECT_EQ(lines(), expected);
    }
}

TEST_F(DmlHdinetsValid, the_design_data_of_the_matrix)
{
    const dml_lst_test_row ctop = {"comp_+_top", DML_LYR_TYPE_COMP}, cbot = {"comp_+_bot", DML_LYR_TYPE_COMP};
    const dml_lst_test_row top = {"top", DML_LYR_TYPE_SIGNAL}, bot = {"bot", DML_LYR_TYPE_SIGNAL};
    struct {
        const char *id;
        std::vector<dml_lst_test_row> rows;
        std::vector<rep_line> expected;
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
        die_and_bump();
        ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
        std::vector<rep_line> got = lines();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(std::vector<rep_line>(got.begin(), got.begin() + 1), c.expected);
        const dml_rep_item_struc *items = nullptr;
        int num = 0;
        ASSERT_EQ(dml__rep_get_items(report(), &items, &num), E_OK);
        EXPECT_EQ(items[0].data.lyrs[0], c.named ? lyr_of(pcb, c.named) : -1);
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
        design({{"comp_+_top", DML_LYR_TYPE_COMP},
                {"wb_top", DML_LYR_TYPE_MASK, 0, 0, wb},
                {"top", DML_LYR_TYPE_SIGNAL},
                {"bot", DML_LYR_TYPE_SIGNAL},
                {"wb_bot", DML_LYR_TYPE_MASK, 0, 0, wb},
                {"comp_+_bot", DML_LYR_TYPE_COMP}});
        int comp_num = -1;
        if (c.tied) {
            dml_eda_comp_struc *comp = nullptr;
            ASSERT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &comp, &comp_num), E_OK);
            ASSERT_EQ(dml__eda_add_name(edaid, "U1", &comp->name_ix, &comp->hash), E_OK);
        }
        die_and_bump("N0", comp_num);
        eda_net("N0");
        ASSERT_EQ(dml__hdinets_validate(pcb), E_OK);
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
        EXPECT_EQ(got.back(), (rep_line{0, 0, c.text}));
    }
}
