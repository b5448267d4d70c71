/* dml_hdinets_test.cpp
 *     The HDI netlist entity: components tied to the EDA or known by name,
 *     bumps and their destinations with the merge rules, EDA pins, net
 *     types, the header and emptying the record, read back through the
 *     getters. */
#include "dml_eda_comps_fixture.h"

#include <string>

// A fresh HDI netlist entity under pcb, plus two EDA packages and components built on the
// DmlEdaComps fixture.
class DmlHdinets : public DmlEdaComps
{
protected:
    int netid = NULL_DID;
    int die = -1, bga = -1; /* EDA components: U1 on top, J1 on the bottom */

    void SetUp() override
    {
        DmlEdaComps::SetUp();
        // The netlist is created under pcb and marked as read.
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_HDINET, "hdi_netlist", pcb, 0, &netid), E_OK);
        dml_table[netid].is_read = 1;
        // Each package has two pins, indexes 0 and 1 (A1/A2 and B1/B2). The pin_num values in the
        // tests below refer to these indexes.
        int p_die = add_pkg("DIE2", {-500, -500, 500, 500}, {{-200, 0, 50, "A1"}, {200, 0, 50, "A2"}});
        int p_bga = add_pkg("BGA2", {-900, -900, 900, 900}, {{-500, 0, 100, "B1"}, {500, 0, 100, "B2"}});
        die = add_comp(EDA_SIDE_TOP, "U1", p_die);
        bga = add_comp(EDA_SIDE_BOT, "J1", p_bga);
    }

    // Direct access to the netlist's record, for fields the getters do not return.
    dml_hdinets_struc *rec() { return (dml_hdinets_struc *)dml_table[netid].ptr.any; }

    /* The untied die "D1" and BGA "B1" with the bump b1 of D1 on net n1. */
    void die_and_ball()
    {
        // A comp_num of -1 adds a component that is not tied to the EDA and is known only by its
        // name.
        ASSERT_EQ(dml__hdinets_add_comp(netid, -1, 0, HDI_COMP_TYPE_DIE, "D1"), E_OK);
        ASSERT_EQ(dml__hdinets_add_comp(netid, -1, 0, HDI_COMP_TYPE_BGA, "B1"), E_OK);
    }

    int bump(const char *die_name, const char *name, const char *net, const char *dest_comp, const char *dest_pin,
             const char *dest_net)
    {
        // Every bump gets the point (100, 200) with sym 7, as read back by get_bump_point.
        dml_hdinets_pt_struc pt = {100, 200, 0, 7};
        return dml__hdinets_add_bump(netid, &pt, die_name, name, net, dest_comp, dest_pin, dest_net);
    }

    // Reads a count through one of the get_num getters, flagging a failure. A -1 result shows the
    // getter left the count unset.
    int count_of(int (*getter)(int, int *))
    {
        int n = -1;
        EXPECT_EQ(getter(netid, &n), E_OK);
        return n;
    }
};

TEST_F(DmlHdinets, a_new_netlist_is_empty_in_inches)
{
    int (*counts[])(int, int *) = {dml__hdinets_get_num_comps, dml__hdinets_get_num_nets,
                                   dml__hdinets_get_num_bumps, dml__hdinets_get_num_dests};
    for (auto getter : counts)
        EXPECT_EQ(count_of(getter), 0);
    char src[65], ver[65];
    int units = -1;
    ASSERT_EQ(dml__hdinets_get_hdr(netid, src, 65, ver, 65, &units), E_OK);
    EXPECT_STREQ(src, "");
    EXPECT_STREQ(ver, "");
    // A new header has empty texts and inch units.
    EXPECT_EQ(units, DML_UNITS_INCH);
    EXPECT_EQ(rec()->info.flags, 0);
    EXPECT_EQ(rec()->info.compatibility_status, HDI_NET_COMPATIBILITY_ABSENT);
    int n = 0;
    // pcb is not a netlist entity, so getters refuse it.
    EXPECT_EQ(dml__hdinets_get_num_comps(pcb, &n), DML_HDINETS_STATUS_ARG);
}

TEST_F(DmlHdinets, components_by_name_and_tied_to_the_eda)
{
    struct {
        const char *id;
        int comp_num, side, type;
        const char *name;
        int status;
    } cases[] = {
        {"untied die", -1, 0, HDI_COMP_TYPE_DIE, "D1", E_OK},
        {"the same again", -1, 0, HDI_COMP_TYPE_DIE, "D1", E_OK},
        {"the same as a BGA", -1, 0, HDI_COMP_TYPE_BGA, "D1", DML_HDINETS_STATUS_TYPE},
        {"an unknown type", -1, 0, 3, "D2", DML_HDINETS_STATUS_TYPE},
        {"untied without name", -1, 0, HDI_COMP_TYPE_DIE, "", DML_HDINETS_STATUS_ARG},
        {"tied, its EDA name", die, EDA_SIDE_TOP, HDI_COMP_TYPE_DIE, "", E_OK},
        {"tied again by designator", die, EDA_SIDE_TOP, HDI_COMP_TYPE_DIE, "U1", E_OK},
        {"tied again, another name", die, EDA_SIDE_TOP, HDI_COMP_TYPE_DIE, "U2", DML_HDINETS_STATUS_ARG},
        {"tied BGA under its own name", bga, EDA_SIDE_BOT, HDI_COMP_TYPE_BGA, "BALLS", E_OK},
        {"tied BGA, designator no longer its name", bga, EDA_SIDE_BOT, HDI_COMP_TYPE_BGA, "", DML_HDINETS_STATUS_ARG},
        {"tied to a missing component", 7, EDA_SIDE_TOP, HDI_COMP_TYPE_DIE, "X", DML_EDA_STATUS_ARG},
    };
    // Repeating an identical die adds nothing. A name reused under another type, an unknown type,
    // or an untied component without a name is refused. A tied component with an empty name takes
    // its designator; once tied, its name is fixed, so "U2", and "" for the BGA named "BALLS", are
    // refused.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(dml__hdinets_add_comp(netid, c.comp_num, c.side, c.type, c.name), c.status);
    }
    // Three components: D1, U1 and BALLS.
    ASSERT_EQ(count_of(dml__hdinets_get_num_comps), 3);
    struct {
        const char *name, *ref_des;
        int type;
    } expect[] = {{"D1", "", HDI_COMP_TYPE_DIE}, {"U1", "U1", HDI_COMP_TYPE_DIE}, {"BALLS", "J1", HDI_COMP_TYPE_BGA}};
    for (int i = 0; i < 3; i++) {
        char name[65], ref_des[65];
        int type = 0;
        ASSERT_EQ(dml__hdinets_get_comp(netid, i, name, ref_des, &type), E_OK);
        EXPECT_STREQ(name, expect[i].name);
        EXPECT_STREQ(ref_des, expect[i].ref_des);
        EXPECT_EQ(type, expect[i].type);
    }
    char name[65], ref_des[65];
    int type = 0;
    // Index 3 is past the three components.
    EXPECT_EQ(dml__hdinets_get_comp(netid, 3, name, ref_des, &type), DML_HDINETS_STATUS_ARG);
}

TEST_F(DmlHdinets, a_bump_needs_a_known_die_and_exactly_one_destination)
{
    die_and_ball();
    struct {
        const char *id, *die, *dest_comp, *dest_pin, *dest_net;
        int status;
    } cases[] = {
        {"unknown die", "D9", "", "", "n2", DML_HDINETS_STATUS_NO_COMP},
        {"bump on a BGA", "B1", "", "", "n2", DML_HDINETS_STATUS_TYPE},
        {"both destinations", "D1", "B1", "1", "n2", DML_HDINETS_STATUS_ARG},
        {"neither destination", "D1", "", "", "", DML_HDINETS_STATUS_ARG},
        {"a ball without pin", "D1", "B1", "", "", DML_HDINETS_STATUS_ARG},
        {"a ball of an unknown component", "D1", "B9", "1", "", DML_HDINETS_STATUS_NO_COMP},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(bump(c.die, "b", "n1", c.dest_comp, c.dest_pin, c.dest_net), c.status);
        // Each refused bump leaves both counts at 0: nothing is partly added.
        EXPECT_EQ(count_of(dml__hdinets_get_num_bumps), 0);
        EXPECT_EQ(count_of(dml__hdinets_get_num_dests), 0);
    }
    // A destination given by net only, with no ball.
    ASSERT_EQ(bump("D1", "b1", "n1", "", "", "n2"), E_OK);
    ASSERT_EQ(count_of(dml__hdinets_get_num_bumps), 1);
    char comp[65], pin[65], net[65], gate[65] = "x";
    ASSERT_EQ(dml__hdinets_get_bump_dest(netid, 0, comp, pin, net), E_OK);
    EXPECT_STREQ(comp, "");
    EXPECT_STREQ(pin, "");
    EXPECT_STREQ(net, "n2");
    ASSERT_EQ(dml__hdinets_get_bump_gate(netid, 0, gate), E_OK);
    // A bump that did not come from a pin has an empty gate.
    EXPECT_STREQ(gate, "");
    dml_hdinets_pt_struc pt = {0, 0, 0, 0};
    int exists = 0;
    ASSERT_EQ(dml__hdinets_get_bump_point(netid, 0, &pt, &exists), E_OK);
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(pt.x, 100);
    EXPECT_EQ(pt.sym, 7);
    // Index 1 is past the single bump.
    EXPECT_EQ(dml__hdinets_get_bump_point(netid, 1, &pt, &exists), DML_HDINETS_STATUS_ARG);
}

TEST_F(DmlHdinets, bumps_to_one_ball_share_its_destination)
{
    die_and_ball();
    ASSERT_EQ(bump("D1", "b1", "n1", "B1", "1", ""), E_OK);
    // The first bump to ball B1, pin "1", creates a destination owned by bump 0.
    EXPECT_EQ(rec()->dests[0].bump_id, 0);
    ASSERT_EQ(bump("D1", "b2", "n1", "B1", "1", ""), E_OK);
    ASSERT_EQ(count_of(dml__hdinets_get_num_dests), 1);
    // A second bump to the same ball shares that destination, which then has no single owner (-1).
    // The bump points at it through dest_ball_id.
    EXPECT_EQ(rec()->dests[0].bump_id, -1);
    EXPECT_EQ(rec()->bumps[1].dest_ball_id, 0);
    char comp[65], pin[65], net[65];
    ASSERT_EQ(dml__hdinets_get_bump_dest(netid, 1, comp, pin, net), E_OK);
    EXPECT_STREQ(comp, "B1");
    EXPECT_STREQ(pin, "1");
    EXPECT_STREQ(net, "");
    char die_name[65], bump_name[65];
    ASSERT_EQ(dml__hdinets_get_bump(netid, 1, die_name, bump_name), E_OK);
    EXPECT_STREQ(die_name, "D1");
    EXPECT_STREQ(bump_name, "b2");
    // A bump with an empty name is still added and its net can be read, but get_bump refuses it.
    ASSERT_EQ(bump("D1", "", "n1", "B1", "2", ""), E_OK);
    EXPECT_EQ(dml__hdinets_get_bump(netid, 2, die_name, bump_name), DML_HDINETS_STATUS_ARG);
    ASSERT_EQ(dml__hdinets_get_bump_net(netid, 2, net), E_OK);
    EXPECT_STREQ(net, "n1");
}

TEST_F(DmlHdinets, a_bga_pin_after_a_bump_takes_over_the_ball)
{
    ASSERT_EQ(dml__hdinets_add_comp(netid, die, EDA_SIDE_TOP, HDI_COMP_TYPE_DIE, ""), E_OK);
    ASSERT_EQ(dml__hdinets_add_comp(netid, bga, EDA_SIDE_BOT, HDI_COMP_TYPE_BGA, ""), E_OK);
    ASSERT_EQ(bump("U1", "b1", "n_bump", "J1", "B2", ""), E_OK);
    ASSERT_EQ(rec()->dests[0].bump_id, 0);
    // Pin index 1 of J1 is B2, the ball the bump went to.
    dml_hdinets_pin_struc ball = {bga, EDA_SIDE_BOT, 1};
    // Adding that pin merges into the existing destination. The count stays 1, the pin's net
    // replaces the bump's, bump_id becomes -1 and pin_num is 1.
    ASSERT_EQ(dml__hdinets_add_pin(netid, "G7", &ball, "n_pin", HDI_NET_TYPE_SIGNAL), E_OK);
    ASSERT_EQ(count_of(dml__hdinets_get_num_dests), 1);
    char comp[65], pin[65], net[65], gate[65];
    ASSERT_EQ(dml__hdinets_get_dest(netid, 0, comp, pin, net, gate), E_OK);
    EXPECT_STREQ(comp, "J1");
    EXPECT_STREQ(pin, "B2");
    EXPECT_STREQ(net, "n_pin");
    // The pin's gate G7 does not show on the destination.
    EXPECT_STREQ(gate, "");
    EXPECT_EQ(rec()->dests[0].bump_id, -1);
    EXPECT_EQ(rec()->dests[0].pin_num, 1);
    /* The same pin again with its gate keeps the gate only while it agrees. */
    ASSERT_EQ(dml__hdinets_add_pin(netid, "G7", &ball, "n_pin", HDI_NET_TYPE_SIGNAL), E_OK);
    ASSERT_EQ(dml__hdinets_get_dest(netid, 0, comp, pin, net, gate), E_OK);
    EXPECT_STREQ(gate, "");

    /* A pin of the die becomes a bump on its own net, named after the pin. */
    dml_hdinets_pin_struc die_pin = {die, EDA_SIDE_TOP, 0};
    // Pin 0 of U1 is A1, so the new bump is named A1.
    ASSERT_EQ(dml__hdinets_add_pin(netid, "G1", &die_pin, "n3", HDI_NET_TYPE_POWER), E_OK);
    ASSERT_EQ(count_of(dml__hdinets_get_num_bumps), 2);
    const dml_hdinets_bump_struc &b = rec()->bumps[1];
    // The pin's bump has a gate and a net destination equal to its own net, but no point (sym -1).
    EXPECT_EQ(b.flags, BUMP_FLAG_HAS_GATE | BUMP_FLAG_DEST_NET);
    EXPECT_EQ(b.pin_num, 0);
    EXPECT_STREQ(b.bump_name, "A1");
    EXPECT_EQ(b.pt.sym, -1);
    EXPECT_EQ(b.dest_net_id, b.net_id);
    ASSERT_EQ(dml__hdinets_get_bump_gate(netid, 1, gate), E_OK);
    EXPECT_STREQ(gate, "G1");

    struct {
        const char *id;
        dml_hdinets_pin_struc pin;
        const char *gate;
        int status;
    } bad[] = {
        {"untied component", {9, EDA_SIDE_TOP, 0}, "G", DML_HDINETS_STATUS_NO_COMP},
        {"pin out of the package", {die, EDA_SIDE_TOP, 5}, "G", DML_HDINETS_STATUS_ARG},
        {"no gate", {die, EDA_SIDE_TOP, 1}, "", DML_HDINETS_STATUS_ARG},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(dml__hdinets_add_pin(netid, c.gate, &c.pin, "n3", HDI_NET_TYPE_POWER), c.status);
    }
    // Each refused pin leaves the bump count at 2.
    EXPECT_EQ(count_of(dml__hdinets_get_num_bumps), 2);
}

TEST_F(DmlHdinets, net_names_and_types)
{
    // 64 characters is the longest accepted net name.
    std::string n64(64, 'n'), n65(65, 'n');
    EXPECT_EQ(dml__hdinets_set_net_type(netid, n65.c_str(), HDI_NET_TYPE_SIGNAL, 0), DML_HDINETS_STATUS_ARG);
    EXPECT_EQ(dml__hdinets_set_net_type(netid, "", HDI_NET_TYPE_SIGNAL, 0), DML_HDINETS_STATUS_ARG);
    ASSERT_EQ(dml__hdinets_set_net_type(netid, n64.c_str(), HDI_NET_TYPE_SIGNAL, 0), E_OK);
    // With a last argument of 0, an existing net keeps its first type; with 1 the type is
    // replaced.
    ASSERT_EQ(dml__hdinets_set_net_type(netid, n64.c_str(), HDI_NET_TYPE_GROUND, 0), E_OK);
    char name[65];
    int type = -1;
    ASSERT_EQ(dml__hdinets_get_net(netid, 0, name, &type), E_OK);
    EXPECT_EQ(name, n64);
    EXPECT_EQ(type, HDI_NET_TYPE_SIGNAL);
    ASSERT_EQ(dml__hdinets_set_net_type(netid, n64.c_str(), HDI_NET_TYPE_GROUND, 1), E_OK);
    ASSERT_EQ(dml__hdinets_get_net(netid, 0, name, &type), E_OK);
    EXPECT_EQ(type, HDI_NET_TYPE_GROUND);
    // Three successful calls still make a single net.
    EXPECT_EQ(count_of(dml__hdinets_get_num_nets), 1);
}

TEST_F(DmlHdinets, the_header_and_emptying_the_record)
{
    // 2 is not an accepted unit.
    EXPECT_EQ(dml__hdinets_set_hdr(netid, "src", "v1", 2), DML_HDINETS_STATUS_ARG);
    ASSERT_EQ(dml__hdinets_set_hdr(netid, "design_source", "", DML_UNITS_MM), E_OK);
    char src[8], ver[8];
    int units = -1;
    ASSERT_EQ(dml__hdinets_get_hdr(netid, src, 8, ver, 8, &units), E_OK);
    // An 8-byte buffer holds seven characters plus the terminator.
    EXPECT_STREQ(src, "design_");
    EXPECT_STREQ(ver, "");
    EXPECT_EQ(units, DML_UNITS_MM);
    // A 1-byte buffer is refused.
    EXPECT_EQ(dml__hdinets_get_hdr(netid, src, 1, ver, 8, &units), DML_HDINETS_STATUS_ARG);

    die_and_ball();
    ASSERT_EQ(bump("D1", "b1", "n1", "B1", "1", ""), E_OK);
    ASSERT_EQ(dml__hdinets_update_flags(netid), E_OK);
    // The bump's point (sym 7) sets HAS_POINT in the netlist's flags.
    EXPECT_EQ(rec()->info.flags, BUMP_FLAG_HAS_POINT);
    ASSERT_EQ(dml__hdinets_set_compat(netid, HDI_NET_COMPATIBILITY_NO), E_OK);

    // Freeing empties every list and the header texts, but keeps the units.
    ASSERT_EQ(dml__hdinets_free(netid), E_OK);
    int (*counts[])(int, int *) = {dml__hdinets_get_num_comps, dml__hdinets_get_num_nets,
                                   dml__hdinets_get_num_bumps, dml__hdinets_get_num_dests};
    for (auto getter : counts)
        EXPECT_EQ(count_of(getter), 0);
    ASSERT_EQ(dml__hdinets_get_hdr(netid, src, 8, ver, 8, &units), E_OK);
    EXPECT_STREQ(src, "");
    EXPECT_EQ(units, DML_UNITS_MM);
    /* A netlist read again is judged on its own bumps only. */
    EXPECT_EQ(rec()->info.flags, 0);
    EXPECT_EQ(rec()->info.compatibility_status, HDI_NET_COMPATIBILITY_ABSENT);
    dml_hdinets_pin_struc die_pin = {die, EDA_SIDE_TOP, 1};
    ASSERT_EQ(dml__hdinets_add_comp(netid, die, EDA_SIDE_TOP, HDI_COMP_TYPE_DIE, ""), E_OK);
    ASSERT_EQ(dml__hdinets_add_pin(netid, "G", &die_pin, "n1", HDI_NET_TYPE_NONE), E_OK);
    ASSERT_EQ(dml__hdinets_update_flags(netid), E_OK);
    // A bump from a pin has no point, so only HAS_GATE is set.
    EXPECT_EQ(rec()->info.flags, BUMP_FLAG_HAS_GATE);
}

TEST_F(DmlHdinets, building_marks_the_entity_changed)
{
    // Clear the changed mark before checking which calls set it.
    ASSERT_EQ(dml__data_change_reset(netid, 0), E_OK);
    uint8_t changed = 1;
    ASSERT_EQ(dml__hdinets_set_compat(netid, HDI_NET_COMPATIBILITY_YES), E_OK);
    ASSERT_EQ(dml__hdinets_update_flags(netid), E_OK);
    ASSERT_EQ(dml__data_is_changed(netid, &changed), E_OK);
    // Setting the compatibility and updating the flags do not mark the entity changed.
    EXPECT_EQ(changed, 0);
    ASSERT_EQ(dml__hdinets_add_comp(netid, -1, 0, HDI_COMP_TYPE_DIE, "D1"), E_OK);
    ASSERT_EQ(dml__data_is_changed(netid, &changed), E_OK);
    // Adding a component does.
    EXPECT_EQ(changed, 1);
    ASSERT_EQ(dml__data_change_reset(netid, 0), E_OK);
    ASSERT_EQ(dml__hdinets_add_comp(netid, -1, 0, HDI_COMP_TYPE_DIE, "D1"), E_OK);
    ASSERT_EQ(dml__data_is_changed(netid, &changed), E_OK);
    // Adding the same component again does not.
    EXPECT_EQ(changed, 0);
}
