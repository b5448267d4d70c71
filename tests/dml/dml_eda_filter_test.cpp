/* dml_eda_filter_test.cpp
 *     Components against a features filter: name lists, nets, BOM names,
 *     inverted ranges, rotation bits and the special rotation, mirror and
 *     side, the area entries; the search from a start position, selection
 *     by filter with its count and limits, and activity. */
#include "dml_eda_fixture.h"

#include <string>
#include <vector>

namespace
{

// Fixture with three top components on one package: U1 at 0 with net VCC and a BOM part, U2 at
// 100000, and U3 at 200000, mirrored. Each test fills the filter's criteria and reads pass or
// refusal.
class DmlEdaFilter : public DmlEdaStep
{
protected:
    int pkg = -1, ignore = -1;
    f_filter filter{};

    void SetUp() override
    {
        DmlEdaStep::SetUp();
        /* a feature attribute too, so that the attribute criteria can name it */
        ignore = add_bool(".comp_ignore", 0, DML_ATR_MASK_COMPONENT | DML_ATR_MASK_FEATURE);
        // The job's feature attributes are refreshed after the boolean is added, before the filter
        // is set up.
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        ASSERT_EQ(dml__f_filter_init(&filter), E_OK);
        pkg = add_pkg("SOT23");
        dml_eda_net_struc *net = nullptr;
        int net_num = -1;
        ASSERT_EQ(dml__eda_add_net(edaid, &net, &net_num), E_OK);
        ASSERT_EQ(dml__eda_add_name(edaid, "VCC", &net->name_ix, &net->hash), E_OK);
        /* U1 at (0, 0) on net VCC, U2 at (100000, 0) without nets, U3 at (200000, 0) mirrored */
        add_comp(EDA_SIDE_TOP, "U1", "CAP", 0, 0, net_num);
        add_comp(EDA_SIDE_TOP, "U2", "RES", 100000, 0, EDA_NET_NONE);
        add_comp(EDA_SIDE_TOP, "U3", "RES", 200000, 0, EDA_NET_NONE);
        comp(2)->flags |= EDA_COMP_MIRROR;
        // The side's features are rebuilt once all components and flags are set. The attribute,
        // selection and inversion tests work on these features.
        ASSERT_EQ(dml__eda_update_side_feats(edaid, EDA_SIDE_TOP), E_OK);
        // Only U1 gets a BOM part, so the CPN and BOM package criteria can only ever take U1.
        set_bom(comp(0), "C-100", "BP1");
    }
    void TearDown() override
    {
        dml__f_filter_free(&filter);
        DmlEdaStep::TearDown();
    }

    int add_pkg(const char *name)
    {
        dml_eda_pkg_struc *p = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_pkg(edaid, &p, &num, 0), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &p->name_ix, &p->hash), E_OK);
        p->outline.type = MAT_SHAPE_RECT;
        /* large enough that the package repair leaves it as it is */
        p->outline.s.rect = {{-20000, -15000}, 40000, 30000};
        // The pitch of 500 and the single pin with mount 3 are the values the pitch, pin-count and
        // mount criteria test against.
        p->pitch = 500;
        dml_eda_pin_struc *pin = nullptr;
        EXPECT_EQ(dml__eda_add_pin(edaid, num, &pin, nullptr), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, "1", &pin->name_ix, &pin->hash), E_OK);
        pin->shape.type = MAT_SHAPE_CIRCLE;
        pin->shape.s.circle = {{0, 0}, 3000};
        pin->mount = 3;
        EXPECT_EQ(dml__eda_calc_pkgs_limits(edaid), E_OK);
        return num;
    }

    void add_comp(int side, const char *name, const char *part, int x, int y, int net_num)
    {
        dml_eda_comp_struc *c = nullptr;
        int num = -1;
        ASSERT_EQ(dml__eda_add_comp(edaid, side, COMP_FORCE_MODE_CAD, &c, &num), E_OK);
        ASSERT_EQ(dml__eda_add_name(edaid, name, &c->name_ix, &c->hash), E_OK);
        int hash = 0;
        // The part name is stored through its own name index. U1 gets CAP, while U2 and U3 get
        // RES.
        ASSERT_EQ(dml__eda_add_name(edaid, part, &c->part_name_ix, &hash), E_OK);
        c->pkg_num = pkg;
        c->side = side;
        c->x = x;
        c->y = y;
        dml_eda_toep_struc *toep = nullptr;
        ASSERT_EQ(dml__eda_add_toep(edaid, side, COMP_FORCE_MODE_CAD, num, &toep, nullptr), E_OK);
        // The toeprint is made from pin 0 of the package, and its net is then set, with
        // EDA_NET_NONE for no net. Note that this comp() takes the number first and the side
        // second.
        ASSERT_EQ(dml__eda_toep_from_pin(edaid, pkg, 0, comp(num, side), toep), E_OK);
        toep->net_num = net_num;
    }

    dml_eda_name_ref_struc ref(const char *text)
    {
        dml_eda_name_ref_struc r{};
        EXPECT_EQ(dml__eda_add_name(edaid, text, &r.name_ix, &r.hash), E_OK);
        return r;
    }
    /* A BOM part without AVL entries, as the BOM reader leaves it. */
    void set_bom(dml_eda_comp_struc *c, const char *cpn, const char *bom_pkg)
    {
        // GEN_CALLOC leaves every other field of the part zero. The internal part number is given
        // as a name reference of its own.
        auto *cp = (dml_eda_cp_struc *)GEN_CALLOC(1, sizeof(dml_eda_cp_struc));
        cp->cust_part_num = ref(cpn);
        cp->intrn_part_num = ref("");
        cp->bom_pkg_name = ref(bom_pkg);
        c->ext.cp = cp;
        c->ext.num_cp = c->ext.alloc_cp = 1;
    }

    dml_eda_comp_struc *comp(int num, int side = EDA_SIDE_TOP)
    {
        dml_eda_comp_struc *c = nullptr;
        EXPECT_EQ(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_CAD, num, &c), E_OK);
        return c;
    }
    dml_eda_pkg_struc *package() { return &eda->pkgs[pkg]; }

    // feat_crit and comp_crit are the feature- and component-criteria flags of the filter call. It
    // returns 1 when the component passes.
    int pass(int comp_num, int feat_crit = 1, int comp_crit = 1)
    {
        int p = -1;
        EXPECT_EQ(dml__eda_filter_comp(edaid, EDA_SIDE_TOP, 0, comp_num, &filter, feat_crit, comp_crit, 1, &p),
                  E_OK);
        return p;
    }
    /* The components of the top side that pass, by name. */
    std::vector<std::string> passing()
    {
        std::vector<std::string> out;
        // The components are tried in index order, so the expected lists are written in order U1,
        // U2, U3.
        for (int i = 0; i < 3; i++)
            if (pass(i))
                out.push_back(EDA_NAME(eda, comp(i)->name_ix));
        return out;
    }
    void names(f_filter_names *list, const char *text)
    {
        ASSERT_EQ(dml__f_filter_names_add(text, 1, list), E_OK);
    }
};

using names_t = std::vector<std::string>;

// The same list is reused for every case and freed once after the loop.
TEST_F(DmlEdaFilter, name_lists_match_patterns_and_none_takes_only_empty_or_absent_texts)
{
    f_filter_names list{};
    struct {
        const char *patterns;
        const char *text;
        int expected;
    } cases[] = {
        {"", "U1", 1},         {"", nullptr, 1},       {"u*", "U12", 1},      {"R*;U1", "u1", 1},
        {"R*", "U1", 0},       {"~^U[0-9]$", "U7", 1}, {"<NONE>", "", 1},     {"<none>", nullptr, 1},
        {"<NONE>", "U1", 0},   {"R1;<NONE>", "", 1},   {"*", nullptr, 1},     {"R*", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.patterns) + " / " + (c.text ? c.text : "(absent)"));
        ASSERT_EQ(dml__f_filter_names_add(c.patterns, 1, &list), E_OK);
        int match = -1;
        ASSERT_EQ(dml__eda_name_list_match(c.text, &list, &match), E_OK);
        EXPECT_EQ(match, c.expected);
    }
    dml__f_filter_names_free(&list);
}

TEST_F(DmlEdaFilter, component_names_nets_and_bom_names_choose_components)
{
    // Each case points at one name list inside e_filter through a member pointer. The same loop
    // can then fill, test and free any of them.
    struct {
        const char *id;
        f_filter_names e_filter::*list;
        const char *patterns;
        names_t expected;
    } cases[] = {
        {"designators", &e_filter::ref_des_names, "U1;u3", {"U1", "U3"}},
        {"parts", &e_filter::part_names, "res", {"U2", "U3"}},
        {"CAD package", &e_filter::pkg_names, "SOT*", {"U1", "U2", "U3"}},
        {"nets: only U1 has a net", &e_filter::net_names, "*", {"U1"}},
        {"nets: <NONE> does not take toeprints without nets", &e_filter::net_names, "<NONE>", {}},
        {"CPN needs a BOM part", &e_filter::cpn_names, "*", {"U1"}},
        {"BOM package", &e_filter::bpkg_names, "BP1", {"U1"}},
        {"no parts-library package is an empty text", &e_filter::rpkg_names, "<NONE>", {"U1", "U2", "U3"}},
        {"parts-library package tested without a BOM part", &e_filter::rpkg_names, "X*", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        names(&(filter.e_filter.*c.list), c.patterns);
        EXPECT_EQ(passing(), c.expected);
        // Each list is freed after its case, so that only one criterion is set at a time.
        dml__f_filter_names_free(&(filter.e_filter.*c.list));
    }
    EXPECT_EQ(passing(), (names_t{"U1", "U2", "U3"})) << "empty lists refuse nothing";
}

TEST_F(DmlEdaFilter, an_inverted_range_refuses_its_band_inclusive)
{
    // With min above max the range is inverted, and it refuses lengths from 50 to 100 inclusive.
    // So 49 and 101 pass, while 50, 75 and 100 are refused.
    filter.e_filter.min_length = 100;
    filter.e_filter.max_length = 50;
    struct {
        int length;
        int expected;
    } cases[] = {{49, 1}, {50, 0}, {75, 0}, {100, 0}, {101, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        /* the length is the longer side, whichever way the outline lies */
        package()->outline.s.rect = {{0, 0}, 10, c.length};
        EXPECT_EQ(pass(0), c.expected);
    }
    filter.e_filter.min_length = 0;
    filter.e_filter.max_length = 508000000;
    package()->outline.s.rect = {{0, 0}, 300, 40};
    // For a 300 by 40 outline the width is 40. A minimum of 41 refuses it, and 40 passes, so the
    // bound is inclusive.
    filter.e_filter.min_width = 41;
    EXPECT_EQ(pass(0), 0) << "the width is the shorter side";
    filter.e_filter.min_width = 40;
    EXPECT_EQ(pass(0), 1);
    // The package's pitch is 500, so a minimum of 501 refuses it.
    filter.e_filter.min_pitch = 501;
    EXPECT_EQ(pass(0), 0);
    filter.e_filter.min_pitch = 0;
    // The package has one pin, so a minimum of 2 refuses it.
    filter.e_filter.min_pin_count = 2;
    EXPECT_EQ(pass(0), 0);
}

TEST_F(DmlEdaFilter, pin_mount_8_takes_codes_2_and_4)
{
    struct {
        int pin_type, mount, expected;
    } cases[] = {{0, 3, 1}, {3, 3, 1}, {1, 3, 0}, {8, 2, 1}, {8, 4, 1}, {8, 3, 0}, {7, -1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pin_type << " " << c.mount);
        filter.e_filter.pin_type = c.pin_type;
        package()->pins[0].mount = c.mount;
        EXPECT_EQ(pass(0), c.expected);
    }
}

TEST_F(DmlEdaFilter, rotations_fall_on_their_bits_and_the_special_rotation_adds_to_them)
{
    struct {
        const char *id;
        uint32_t angles;
        double spec_angle, tol;
        std::vector<std::pair<double, int>> rotations;
    } cases[] = {
        {"90 is bit 2", 1u << 2, 360.1, 360.1, {{90, 1}, {0, 0}, {90.5, 0}, {180, 0}}},
        {"90.5 and 360 are bit 8", 1u << 8, 360.1, 360.1, {{90.5, 1}, {360, 1}, {90, 0}, {315, 0}}},
        {"315 is bit 7", 1u << 7, 360.1, 360.1, {{315, 1}, {45, 0}}},
        {"special 90 alone: exactly 90", (uint32_t)-1, 90, 360.1, {{90, 1}, {0, 0}, {90.5, 0}, {270, 0}}},
        {"special 90 beside bit 0", 1u, 90, 360.1, {{0, 1}, {90, 1}, {45, 0}, {90.5, 0}}},
        {"special 90 with a tolerance", (uint32_t)-1, 90, 1.0, {{89, 1}, {91, 1}, {91.5, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        filter.e_filter.angles = c.angles;
        filter.e_filter.spec_angle = c.spec_angle;
        filter.e_filter.spec_angle_tol = c.tol;
        for (const auto &[rotation, expected] : c.rotations) {
            comp(0)->rotation = rotation;
            EXPECT_EQ(pass(0), expected) << rotation;
        }
    }
}

TEST_F(DmlEdaFilter, mirror_and_side_criteria)
{
    // A mirror value of 1 takes only unmirrored components, 2 only mirrored ones, and 0 takes
    // both.
    filter.e_filter.mirror = 1;
    EXPECT_EQ(passing(), (names_t{"U1", "U2"}));
    filter.e_filter.mirror = 2;
    EXPECT_EQ(passing(), (names_t{"U3"}));
    filter.e_filter.mirror = 0;
    EXPECT_EQ(passing(), (names_t{"U1", "U2", "U3"})) << "any other value takes both";
    // All three components are on top, so a bottom-side criterion refuses every one.
    filter.e_filter.side = EDA_SIDE_BOT;
    EXPECT_EQ(passing(), names_t{});
    filter.e_filter.side = EDA_SIDE_TOP;
    EXPECT_EQ(passing(), (names_t{"U1", "U2", "U3"}));
}

TEST_F(DmlEdaFilter, with_both_flags_off_only_the_areas_refuse)
{
    names(&filter.e_filter.ref_des_names, "U2");
    filter.e_filter.side = EDA_SIDE_BOT;
    // With both flags off, neither the name list nor the bottom side is tested.
    EXPECT_EQ(pass(0, 0, 0), 1);
    // With the feature criteria asked and the component criteria flag off, the component criteria
    // are still applied, so U1 is refused.
    EXPECT_EQ(pass(0, 1, 0), 0) << "feature criteria asked: the component criteria apply";
    filter.e_filter.active = 0;
    EXPECT_EQ(pass(0, 1, 1), 1) << "component criteria off";
    filter.e_filter.active = 1;
    filter.active = 0;
    EXPECT_EQ(pass(0, 1, 1), 1) << "filter off";

    const mat_limits_struc box = {-25000, -25000, 25000, 25000};
    // The ±25000 box holds U1's body at -20000..20000 but not U2's at 80000..120000. The area
    // check refuses U2 even with both flags off.
    ASSERT_EQ(dml__f_filter_set_box(ctop, &box, 0, &filter), E_OK);
    EXPECT_EQ(pass(0, 0, 0), 1) << "U1 lies in the box";
    EXPECT_EQ(pass(1, 0, 0), 0) << "U2 does not, whatever the flags";
}

TEST_F(DmlEdaFilter, attribute_criteria_are_tested_on_the_body_feature)
{
    dml_fatr_struc set{};
    set.num_val = 1;
    set.val[0].atr_num = ignore;
    set.val[0].u.b = 1;
    // .comp_ignore is set on U2 (index 1) alone, so a filter naming that attribute takes only U2.
    ASSERT_EQ(dml__eda_set_comp_atr(edaid, EDA_SIDE_TOP, 1, 0, &set), E_OK);
    ASSERT_EQ(dml__fatr_filter_add(job, &filter.fatr_filter, ".comp_ignore", 1), E_OK);
    EXPECT_EQ(passing(), (names_t{"U2"}));
}

TEST_F(DmlEdaFilter, a_search_steps_both_ways_and_leaves_the_start_when_nothing_is_found)
{
    // Only U1 and U3 (indices 0 and 2) pass.
    names(&filter.e_filter.ref_des_names, "U1;U3");
    struct {
        int from, backward, found, comp, next;
    } cases[] = {
        {0, 0, 1, 0, 1}, {1, 0, 1, 2, 3}, {3, 0, 0, -7, 3}, {-1, 0, 0, -7, -1},
        {2, 1, 1, 2, 1}, {1, 1, 1, 0, -1}, {-1, 1, 0, -7, -1}, {5, 1, 0, -7, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << (c.backward ? " backward" : " forward"));
        int from = c.from, found = -1, comp_num = -7;
        ASSERT_EQ(dml__eda_find_comp_filter(edaid, EDA_SIDE_TOP, c.backward, &filter, &from, &found, &comp_num, 0),
                  E_OK);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(comp_num, c.comp);
        EXPECT_EQ(from, c.next);
    }

    dml_fatr_struc set{};
    set.num_val = 1;
    set.val[0].atr_num = ignore;
    set.val[0].u.b = 1;
    ASSERT_EQ(dml__eda_set_comp_atr(edaid, EDA_SIDE_TOP, 0, 0, &set), E_OK);
    int from = 0, found = 0, comp_num = -1;
    // The last argument of 1 makes the search pass over U1, which is now inactive, and land on U3.
    ASSERT_EQ(dml__eda_find_comp_filter(edaid, EDA_SIDE_TOP, 0, &filter, &from, &found, &comp_num, 1), E_OK);
    EXPECT_EQ(comp_num, 2) << "the inactive U1 is passed over";
}

TEST_F(DmlEdaFilter, selection_by_filter_counts_the_passing_and_boxes_the_changed)
{
    // U2 is selected beforehand, so selecting U1 and U2 by filter changes only U1.
    ASSERT_EQ(dml__eda_select_comp(edaid, EDA_SIDE_TOP, 1, 1, nullptr), E_OK);
    names(&filter.e_filter.ref_des_names, "U1;U2");
    int count = -1;
    mat_limits_struc box{};
    ASSERT_EQ(dml__eda_select_comps_filter(edaid, EDA_SIDE_TOP, &filter, 1, &count, &box, 0), E_OK);
    // The count is of all passing components, 2, even though only one of them changed.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(box.x_min, -20000) << "only U1 changed";
    EXPECT_EQ(box.x_max, 20000);
    int num = 0;
    ASSERT_EQ(dml__eda_get_num_selected(edaid, EDA_SIDE_TOP, &num), E_OK);
    EXPECT_EQ(num, 2);

    ASSERT_EQ(dml__eda_select_comps_filter(edaid, EDA_SIDE_TOP, &filter, 0, &count, &box, 0), E_OK);
    EXPECT_EQ(box.x_min, -20000);
    // Both U1 and U2 are deselected, so the box runs from U1's -20000 to U2's 120000.
    EXPECT_EQ(box.x_max, 120000) << "both unselected";
    ASSERT_EQ(dml__eda_select_comps_filter(edaid, EDA_SIDE_TOP, &filter, 0, nullptr, &box, 0), E_OK);
    // Nothing changed this time, and the box is left empty, with x_min above x_max. A null count
    // is accepted.
    EXPECT_GT(box.x_min, box.x_max) << "nothing changed: the empty box";

    int was = -1, selected = -1;
    ASSERT_EQ(dml__eda_select_comp(edaid, EDA_SIDE_TOP, 2, 1, &was), E_OK);
    // was receives the state before the call, 0 since U3 was not selected.
    EXPECT_EQ(was, 0);
    ASSERT_EQ(dml__eda_is_comp_selected(edaid, EDA_SIDE_TOP, 2, &selected), E_OK);
    EXPECT_EQ(selected, 1);
    ASSERT_EQ(dml__eda_unselect_comps(edaid, EDA_SIDE_TOP), E_OK);
    ASSERT_EQ(dml__eda_get_num_selected(edaid, EDA_SIDE_TOP, &num), E_OK);
    EXPECT_EQ(num, 0);
}

TEST_F(DmlEdaFilter, activity_follows_comp_ignore_and_bad_arguments_are_refused)
{
    int active = -1;
    ASSERT_EQ(dml__eda_is_comp_active(edaid, EDA_SIDE_TOP, 1, &active), E_OK);
    EXPECT_EQ(active, 1);
    dml_fatr_struc set{};
    set.num_val = 1;
    set.val[0].atr_num = ignore;
    set.val[0].u.b = 1;
    ASSERT_EQ(dml__eda_set_comp_atr(edaid, EDA_SIDE_TOP, 1, 0, &set), E_OK);
    ASSERT_EQ(dml__eda_is_comp_active(edaid, EDA_SIDE_TOP, 1, &active), E_OK);
    EXPECT_EQ(active, 0);
    int count = 0;
    // With the last argument of 1, the inactive U2 is left out, so only U1 and U3 are counted.
    ASSERT_EQ(dml__eda_select_comps_filter(edaid, EDA_SIDE_TOP, &filter, 1, &count, nullptr, 1), E_OK);
    EXPECT_EQ(count, 2) << "active only";

    testing::internal::CaptureStderr();
    int p = 0;
    // Component 3 is past the three top components, and the bottom side has none, so both calls
    // fail the bounds check.
    EXPECT_EQ(dml__eda_filter_comp(edaid, EDA_SIDE_TOP, 0, 3, &filter, 1, 1, 1, &p), DML_EDA_STATUS_ARG);
    EXPECT_EQ(dml__eda_filter_comp(edaid, EDA_SIDE_BOT, 0, 0, &filter, 1, 1, 1, &p), DML_EDA_STATUS_ARG)
        << "no bottom component";
    EXPECT_EQ(dml__eda_is_comp_active(edaid, EDA_SIDE_TOP, 0, nullptr), DML_EDA_STATUS_ARG);
    int from = 0, found = 0;
    // A null comp_num pointer is refused, just like a null found pointer would be.
    EXPECT_EQ(dml__eda_find_comp_filter(edaid, EDA_SIDE_TOP, 0, &filter, &from, &found, nullptr, 0),
              DML_EDA_STATUS_ARG);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(IS_BOUNDED(nc, lyr->num_comps))"), std::string::npos) << err;
    EXPECT_NE(err.find("(L_PTR(found_p) && L_PTR(comp_num_p))"), std::string::npos) << err;
}

TEST_F(DmlEdaFilter, inverting_a_bottom_layer_asks_the_bottom_component_whether_it_takes_part)
{
    // U4 is the only bottom component, so its index there is 0.
    add_comp(EDA_SIDE_BOT, "U4", "RES", 0, 0, EDA_NET_NONE);
    ASSERT_EQ(dml__eda_update_side_feats(edaid, EDA_SIDE_BOT), E_OK);
    dml_fatr_struc set{};
    set.num_val = 1;
    set.val[0].atr_num = ignore;
    set.val[0].u.b = 1;
    ASSERT_EQ(dml__eda_set_comp_atr(edaid, EDA_SIDE_BOT, 0, 0, &set), E_OK);
    // Inverting the bottom layer leaves U4's feature unselected because U4 is inactive, and it
    // leaves the top side's selection untouched.
    ASSERT_EQ(dml__f_select_invert(edaid, cbot, 1), E_OK);
    EXPECT_FALSE(F_SELECT(DML_LYR_F(lyr(cbot)) + comp(0, EDA_SIDE_BOT)->nf)) << "U4 takes no part, U1 on top does";
    int selected = 1;
    ASSERT_EQ(dml__eda_is_comp_selected(edaid, EDA_SIDE_TOP, 0, &selected), E_OK);
    EXPECT_EQ(selected, 0) << "the top layer is not touched";
}

} // namespace
