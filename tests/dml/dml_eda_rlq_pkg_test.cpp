/* dml_eda_rlq_pkg_test.cpp
 *     Parts-library packages made from package templates: the package
 *     "*<template>" with its pins named "PIN" (the chosen first pin as pin
 *     0), the component's counterpart taking it with one toeprint per pin,
 *     an existing package kept unless replaced, and a template without pins. */
#include "dml_eda_comps_fixture.h"
#include "dml_tpl.h"

#include <string>
#include <vector>

// Fixture: an SO8 component U1 at (10000, 20000) on the top side, a temporary partner layer linked
// as ctop's rlq_lyrid, and an RLQ-mode copy of U1. It also holds a template "qfn3" with two pin
// groups, three circle pins and an 800 by 200 rectangle outline.
class DmlEdaRlqPkg : public DmlEdaComps
{
protected:
    int rlq = NULL_DID, comp = -1;
    std::vector<dml_tpl_pin_struc> pins;
    std::vector<dml_tpl_pgroup_struc> groups;
    dml_tpl_struc tpl{};

    void SetUp() override
    {
        DmlEdaComps::SetUp();
        int p = add_pkg("SO8", {-500, -500, 500, 500}, {{-200, 0, 50, "1"}, {200, 0, 50, "2"}});
        comp = add_comp(EDA_SIDE_TOP, "U1", p, 10000, 20000);
        ASSERT_EQ(dml__data_tmp_lyr_create(pcb, &rlq), E_OK);
        lyr(rlq)->type = DML_LYR_TYPE_COMP;
        lyr(rlq)->lyr_comp = LYR_COMP_TOP;
        lyr(ctop)->rlq_lyrid = rlq;
        dml_eda_comp_struc *c = nullptr;
        int num = -1;
        ASSERT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ, &c, &num), E_OK);
        *c = *comp_of(EDA_SIDE_TOP, comp);
        c->toeprints = nullptr;
        c->num_toeprints = c->alloc_toeprints = 0;
        c->props = {};
        c->ext = {};
        c->envelope = {};
        groups = {{0, 0, 1, 1, 100}, {9, 5, 0, 0, 0}};
        // Only the pin at (300, 0) has 1 as its first field; the tests choose it as the first pin
        // by passing 1.
        pins = {{0, 0, -300, 0, {}}, {0, 1, 0, 0, {}}, {1, 0, 300, 0, {}}};
        for (dml_tpl_pin_struc &pin : pins) {
            pin.shape.type = MAT_SHAPE_CIRCLE;
            // Each pin's shape is a circle of 40 around the pin's own point.
            pin.shape.s.circle = {{pin.x, pin.y}, 40};
        }
        std::snprintf(tpl.name, sizeof tpl.name, "%s", "qfn3");
        tpl.has_data = 1;
        tpl.kind = 2;
        tpl.outline.type = MAT_SHAPE_RECT;
        tpl.outline.s.rect = {{-400, -100}, 800, 200};
        tpl.pgroups = groups.data();
        tpl.num_pgroups = (int)groups.size();
        tpl.pins = pins.data();
        tpl.num_pins = (int)pins.size();
    }

    dml_eda_comp_struc *rlq_comp() { return comp_of(EDA_SIDE_TOP, comp, COMP_FORCE_MODE_RLQ); }
    std::string name(int ix)
    {
        const char *n = EDA_NAME(DML_EDA_REC(edaid), ix);
        // A null name becomes "<null>", so comparisons stay on std::string.
        return n ? n : "<null>";
    }
};

TEST_F(DmlEdaRlqPkg, the_package_takes_the_template_with_the_first_pin_chosen)
{
    mat_trans_struc shift{};
    ASSERT_EQ(mat__trans_set_angle(&shift, 0), E_OK);
    // With angle 0 and offset (1000, 0), the outline's lower-left x goes from -400 to 600.
    shift.offset = {1000, 0};
    ASSERT_EQ(dml__eda_make_rlq_pkg(edaid, EDA_SIDE_TOP, comp, &tpl, &shift, 1, 0, 0), E_OK);
    const dml_eda_comp_struc *c = rlq_comp();
    ASSERT_GE(c->pkg_num, 0);
    const dml_eda_pkg_struc *p = pkg(c->pkg_num);
    EXPECT_EQ(name(p->name_ix), "*qfn3");
    EXPECT_EQ(p->pkg_origin, 2);
    ASSERT_EQ(p->num_pins, 3);
    struct {
        int x, mount, etype;
    } expected[] = {{300, 0, 0}, {-300, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(name(p->pins[i].name_ix), "PIN");
        EXPECT_EQ(p->pins[i].x, expected[i].x) << "pin (1, 0) first, then the others in order";
        EXPECT_EQ(p->pins[i].mount, expected[i].mount);
        EXPECT_EQ(p->pins[i].etype, expected[i].etype);
    }
    EXPECT_EQ(p->outline.s.rect.pll.x, -400 + 1000) << "the outline moved by the transform";
    ASSERT_EQ(c->num_toeprints, 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(c->toeprints[i].pin_num, i);
        EXPECT_EQ(c->toeprints[i].net_num, -1);
        EXPECT_EQ(c->toeprints[i].subnet_num, -1);
    }
    // The CAD component still points at SO8, package 0.
    EXPECT_EQ(comp_of(EDA_SIDE_TOP, comp)->pkg_num, 0) << "the CAD component keeps its package";

    /* made again: the package stays unless replaced */
    const int num_pkgs = DML_EDA_REC(edaid)->num_pkgs;
    // The template shrinks to two pins. With the last argument 0 the existing three-pin package
    // stays; with 1 it becomes two pins and the toeprints follow. The package count is unchanged
    // in both cases.
    pins.pop_back();
    tpl.num_pins = 2;
    ASSERT_EQ(dml__eda_make_rlq_pkg(edaid, EDA_SIDE_TOP, comp, &tpl, nullptr, 0, 0, 0), E_OK);
    EXPECT_EQ(DML_EDA_REC(edaid)->num_pkgs, num_pkgs);
    EXPECT_EQ(pkg(rlq_comp()->pkg_num)->num_pins, 3);
    ASSERT_EQ(dml__eda_make_rlq_pkg(edaid, EDA_SIDE_TOP, comp, &tpl, nullptr, 0, 0, 1), E_OK);
    EXPECT_EQ(DML_EDA_REC(edaid)->num_pkgs, num_pkgs);
    EXPECT_EQ(pkg(rlq_comp()->pkg_num)->num_pins, 2);
    EXPECT_EQ(rlq_comp()->num_toeprints, 2);
}

TEST_F(DmlEdaRlqPkg, bad_templates_are_refused)
{
    struct {
        const char *id;
        int num_pins, has_data, pin1_group;
        int status;
    } cases[] = {
        {"no pins", 0, 1, 0, DML_EDA_STATUS_NO_PINS},
        {"no data", 3, 0, 0, DML_EDA_STATUS_ARG},
        {"a negative first pin", 3, 1, -1, DML_EDA_STATUS_ARG},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        tpl.num_pins = c.num_pins;
        tpl.has_data = (uint8_t)c.has_data;
        // Each case renames the template t_<num_pins>, so the "no pins" case is named t_0.
        std::snprintf(tpl.name, sizeof tpl.name, "t_%d", c.num_pins);
        EXPECT_EQ(dml__eda_make_rlq_pkg(edaid, EDA_SIDE_TOP, comp, &tpl, nullptr, c.pin1_group, 0, 0), c.status);
    }
    // The error extension kept for DML_EDA_STATUS_NO_PINS holds the name of the template that
    // failed.
    EXPECT_STREQ(gen__err_ext_get(DML_EDA_STATUS_NO_PINS), "t_0");
}
