/* The integrity check of an EDA record: outlines normalised, packages
 * repaired (names, default shapes, outlines), component names unique
 * without regard to case, rotations within [0, 360]. */
#include "dml_eda_fixture.h"
#include "dml_test_util.h"

#include <cmath>
#include <string>

namespace
{

/* A counter-clockwise arc of radius 10,000 about (0, 0) from angle 0 over
 * the given sweep, half width 500. */
mat_shape_struc arc_shape(double sweep_deg)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = MAT_SHAPE_ARC;
    // Degrees to radians.
    double a = sweep_deg * M_PI / 180.0;
    s.s.arc.curve.ps = {10000, 0};
    // The end point is rounded to whole units, so the sweep only comes close to the given angle.
    s.s.arc.curve.pe = {(int32_t)std::lround(10000 * std::cos(a)), (int32_t)std::lround(10000 * std::sin(a))};
    s.s.arc.curve.pc = {0, 0};
    s.s.arc.curve.flags = 0;
    s.s.arc.w = MAT_W_MAKE(500, MAT_CAP_ROUND);
    return s;
}

} // namespace

// Fixture: stderr is captured for the whole test so that log_text can search the check's messages.
// TearDown drains the capture and turns off both ways of allowing duplicate component names, which
// one test turns on.
class DmlEdaCheck : public DmlEdaStep
{
protected:
    void SetUp() override
    {
        DmlEdaStep::SetUp();
        testing::internal::CaptureStderr();
    }

    void TearDown() override
    {
        // Ends the capture left open by SetUp or by the last log_text.
        testing::internal::GetCapturedStderr();
        gen__cfg_set_level("eda_allow_dup_comp_name", nullptr, 8);
        dml__eda_set_allow_dup_comp_name(0);
        DmlEdaStep::TearDown();
    }

    std::string log_text()
    {
        // Reading the capture ends it, so it starts again at once; each call returns only what was
        // written since the previous one.
        std::string text = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return text;
    }

    /* A package with n pins of radius 5,000 in a row, named when a name is given. */
    int add_pkg(const char *name, int n)
    {
        // Pins sit 25400 apart on x starting at 0, so n pins span (n - 1) * 25400. A null name
        // leaves the package unnamed for repair to name.
        dml_eda_pkg_struc *pkg = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_pkg(edaid, &pkg, &num, 0), E_OK);
        if (name) {
            EXPECT_EQ(dml__eda_add_name(edaid, name, &eda->pkgs[num].name_ix, &eda->pkgs[num].hash), E_OK);
        }
        for (int k = 0; k < n; k++) {
            dml_eda_pin_struc *pin = nullptr;
            EXPECT_EQ(dml__eda_add_pin(edaid, num, &pin, nullptr), E_OK);
            pin->x = 25400 * k;
            pin->shape = circle(pin->x, 0, 5000);
        }
        return num;
    }

    /* A component of package 0 on a side's layer under a force mode. */
    dml_eda_comp_struc *add_comp(int force_mode, const char *name, double rotation = 0.0)
    {
        dml_eda_comp_struc *comp = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_TOP, force_mode, &comp, &num), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &comp->name_ix, &comp->hash), E_OK);
        comp->rotation = rotation;
        return comp;
    }

    // Runs the whole integrity check on the fixture's EDA.
    int check() { return dml__eda_check(edaid); }
};

TEST_F(DmlEdaCheck, outlines_are_normalised)
{
    // Each case gives the shape, the minimum size and whether a line is allowed, then the expected
    // status, shape type and circle radius.
    const struct {
        const char *id;
        mat_shape_struc shape;
        int min_size, allow_line;
        int status, type, r;
    } cases[] = {
        {"tiny pin circle becomes a point grown by 20,320", circle(7, 9, 200), 5080, 1, E_OK, MAT_SHAPE_CIRCLE, 10160},
        {"small pin circle grows by 10,160", circle(0, 0, 1000), 5080, 1, E_OK, MAT_SHAPE_CIRCLE, 11160},
        {"a big circle stays", circle(0, 0, 30000), 5080, 1, E_OK, MAT_SHAPE_CIRCLE, 30000},
        {"arc of 300 degrees", arc_shape(300), 5080, 1, DML_EDA_STATUS_ARG, MAT_SHAPE_ARC, 0},
        {"arc of 320 degrees becomes a circle", arc_shape(320), 5080, 1, E_OK, MAT_SHAPE_CIRCLE, 10500},
        {"pin line becomes a contour", line(0, 0, 50000, 0, 1000), 5080, 1, E_OK, MAT_SHAPE_CONT, 0},
        {"package line refused", line(0, 0, 50000, 50000, 1000), 20320, 0, DML_EDA_STATUS_ARG, MAT_SHAPE_LINE, 0},
    };
    // A circle of radius 200 is below the minimum and becomes a point of radius 10160, while
    // radius 1000 grows by 10160 to 11160. An arc of radius 10000 and half width 500 sweeping 320
    // degrees becomes a circle of radius 10500, but 300 degrees is refused. With allow_line 0, a
    // line is refused and stays a line.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_shape_struc s = c.shape;
        EXPECT_EQ(dml__eda_fix_outline(&s, c.min_size, c.allow_line), c.status);
        EXPECT_EQ(s.type, c.type);
        if (c.type == MAT_SHAPE_CIRCLE) {
            EXPECT_EQ(s.s.circle.r, c.r);
        }
        if (c.type == MAT_SHAPE_CONT) {
            mat_limits_struc box;
            ASSERT_EQ(mat__cont_limits(s.s.cont, &box), E_OK);
            // The line's half width of 1000 grows to 11160, so the contour is 50000 plus twice
            // 11160 wide.
            EXPECT_EQ(box.x_max - box.x_min, 50000 + 2 * 11160) << "grown by 20,320 first";
        }
        // Frees what the shape holds, such as the contour.
        dml_eda_shape_free(&s);
    }
    // The point made from a tiny circle keeps the circle's centre, (7, 9).
    mat_shape_struc tiny = circle(7, 9, 200);
    ASSERT_EQ(dml__eda_fix_outline(&tiny, 5080, 1), E_OK);
    EXPECT_EQ(tiny.s.circle.pc.x, 7);
    EXPECT_EQ(tiny.s.circle.pc.y, 9);
}

TEST_F(DmlEdaCheck, packages_get_names_and_shapes)
{
    for (const char *name : {"P1", "P2", "P3", "P4"})
        add_pkg(name, 1);
    // The fifth package, number 4, has 16 pins; pin 3 loses its shape and pin 5 becomes a line.
    int fifth = add_pkg(nullptr, 16);
    ASSERT_EQ(fifth, 4);
    eda->pkgs[fifth].pins[3].shape.type = 0;
    eda->pkgs[fifth].pins[5].shape = line(127000, 0, 127000, 20000, 500);
    // Repair names the unnamed package and its pins by position from 1, gives the shapeless pin a
    // default contour and logs each repair; index 3 is reported as pin 4.
    ASSERT_EQ(dml__eda_repair_pkgs(edaid, nullptr), E_OK) << log_text();
    const dml_eda_pkg_struc *pkg = &eda->pkgs[fifth];
    EXPECT_STREQ(EDA_NAME(eda, pkg->name_ix), "pkg5-16");
    EXPECT_STREQ(EDA_NAME(eda, pkg->pins[0].name_ix), "1");
    EXPECT_STREQ(EDA_NAME(eda, pkg->pins[15].name_ix), "16");
    EXPECT_EQ(pkg->pins[5].shape.type, MAT_SHAPE_CONT) << "a pin outline that is a line passes";
    EXPECT_EQ(pkg->pins[3].shape.type, MAT_SHAPE_CONT) << "the default pin shape";
    std::string log = log_text();
    EXPECT_NE(log.find("Pin 16 of package pkg5-16 has no name"), std::string::npos) << log;
    EXPECT_NE(log.find("Pin 4 of package pkg5-16 has no shape - using default"), std::string::npos) << log;
    /* no outline: the body is the pins' box, wider than the minimum */
    EXPECT_NE(pkg->outline.type, 0);
    mat_limits_struc box;
    ASSERT_EQ(mat__trans_shape_limits(&pkg->outline, &box), E_OK);
    // The default body covers the pins' centres, from 0 to 15 * 25400 = 381000 on x.
    EXPECT_GE(box.x_max - box.x_min, 15 * 25400);
    EXPECT_NE(log.find("Package pkg5-16 has no shape - using default"), std::string::npos) << log;

    /* a package outline that is a line of at least the minimum size both ways */
    dml_eda_shape_free(&eda->pkgs[0].outline);
    // A line outline is refused for a package, here one 100000 long both ways; the old outline was
    // freed before this.
    eda->pkgs[0].outline = line(0, 0, 100000, 100000, 1000);
    EXPECT_EQ(check(), DML_EDA_STATUS_ARG);
    eda->pkgs[0].outline = circle(0, 0, 20000);
    EXPECT_EQ(check(), E_OK) << log_text();
}

TEST_F(DmlEdaCheck, component_names_are_unique_without_regard_to_case)
{
    add_pkg("P1", 2);
    add_comp(COMP_FORCE_MODE_CAD, "U1");
    dml_eda_comp_struc *comp = nullptr;
    int num = -1;
    // A second component on the bottom named "u1" differs only in case, so the check fails and
    // reports the first name, "U1".
    ASSERT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_BOT, COMP_FORCE_MODE_CAD, &comp, &num), E_OK);
    ASSERT_EQ(dml__eda_add_name(edaid, "u1", &comp->name_ix, &comp->hash), E_OK);
    gen__err_ext_reset();
    EXPECT_EQ(check(), DML_EDA_STATUS_DUP_NAME);
    const char *ext = gen__err_ext_get(DML_EDA_STATUS_DUP_NAME);
    EXPECT_STREQ(ext ? ext : "", "U1");

    // The configuration value "yes" at level 8 allows duplicates, and clearing it refuses them
    // again. The library switch allows them as well.
    ASSERT_EQ(gen__cfg_set_level("eda_allow_dup_comp_name", "yes", 8), E_OK);
    EXPECT_EQ(check(), E_OK) << log_text();
    ASSERT_EQ(gen__cfg_set_level("eda_allow_dup_comp_name", nullptr, 8), E_OK);
    EXPECT_EQ(check(), DML_EDA_STATUS_DUP_NAME);
    ASSERT_EQ(dml__eda_set_allow_dup_comp_name(1), E_OK);
    EXPECT_EQ(check(), E_OK);
}

TEST_F(DmlEdaCheck, a_cad_component_and_its_partner_share_a_name)
{
    add_pkg("P1", 2);
    add_comp(COMP_FORCE_MODE_CAD, "U1");
    // A temporary component layer on top, linked to ctop as its partner layer, holds the RLQ
    // component.
    int rlq = NULL_DID;
    ASSERT_EQ(dml__data_tmp_lyr_create(pcb, &rlq), E_OK);
    lyr(rlq)->type = DML_LYR_TYPE_COMP;
    lyr(rlq)->lyr_comp = LYR_COMP_TOP;
    lyr(ctop)->rlq_lyrid = rlq;
    dml_table[rlq].is_read = 1;
    // The partner has the same name as the CAD component, and this pair does not count as a
    // duplicate.
    dml_eda_comp_struc *partner = add_comp(COMP_FORCE_MODE_RLQ, "U1");
    dml_eda_toep_struc *toep = nullptr;
    // A toeprint with no name on partner component 0; the check names it "1".
    ASSERT_EQ(dml__eda_add_toep(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ, 0, &toep, nullptr), E_OK);
    (void)partner;
    EXPECT_EQ(check(), E_OK) << log_text();
    dml_eda_comp_struc *checked = nullptr;
    ASSERT_EQ(dml__eda_get_comp_mode(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ, 0, &checked), E_OK);
    EXPECT_STREQ(EDA_NAME(eda, checked->toeprints[0].name_ix), "1") << "an unnamed toeprint gets its number";
}

TEST_F(DmlEdaCheck, rotation_within_0_and_360)
{
    add_pkg("P1", 1);
    dml_eda_comp_struc *comp = add_comp(COMP_FORCE_MODE_CAD, "U1");
    const struct {
        double rotation;
        int status;
    } cases[] = {{0.0, E_OK}, {360.0, E_OK}, {359.9, E_OK}, {360.5, DML_EDA_STATUS_ARG}, {-0.5, DML_EDA_STATUS_ARG}};
    // 0, 360 and 359.9 pass; 360.5 and -0.5 fail.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        comp->rotation = c.rotation;
        EXPECT_EQ(check(), c.status);
    }
    comp->rotation = 0;
    // Only one package exists, so package number 1 is out of range.
    comp->pkg_num = 1;
    // Drops earlier log text so the search sees only this check's messages.
    log_text();
    EXPECT_EQ(check(), DML_EDA_STATUS_ARG);
    EXPECT_NE(log_text().find("(IS_BOUNDED(comp->pkg_num, eda->num_pkgs))"), std::string::npos);
}

TEST_F(DmlEdaCheck, nets_properties_and_fids)
{
    add_pkg("P1", 1);
    dml_eda_net_struc *net = nullptr;
    int n = -1;
    ASSERT_EQ(dml__eda_add_net(edaid, &net, &n), E_OK);
    log_text();
    // A net without a name fails.
    EXPECT_EQ(check(), DML_EDA_STATUS_ARG) << "an unnamed net";
    EXPECT_NE(log_text().find("(!STREMPTY(EDA_NAME(eda, net->name_ix)))"), std::string::npos);
    ASSERT_EQ(dml__eda_add_name(edaid, "GND", &eda->nets[n].name_ix, &eda->nets[n].hash), E_OK);
    EXPECT_EQ(check(), E_OK) << log_text();
    int sn = -1;
    ASSERT_EQ(dml__eda_add_subnet(edaid, n, nullptr, &sn), E_OK);
    dml_eda_subnet_struc *sub = &eda->nets[n].subnets[sn];
    // Each case sets the subnet's type, its p1 and p2, and the fid's layer number and type.
    const struct {
        const char *id;
        int type, p1, p2, lyr_num, ftype, status;
    } cases[] = {
        {"toeprint of a component the side lacks", EDA_SUBNET_TOEP, 0, EDA_SIDE_TOP, 0, 0, DML_EDA_STATUS_ARG},
        {"toeprint of side 2", EDA_SUBNET_TOEP, 0, 2, 0, 0, DML_EDA_STATUS_ARG},
        {"via whose fid names no EDA layer", EDA_SUBNET_VIA, 0, 0, 3, EDA_FTYPE_CPR, DML_EDA_STATUS_ARG},
        {"via with a hole fid", EDA_SUBNET_VIA, 0, 0, 0, EDA_FTYPE_HOLE, E_OK},
        {"fid of an unknown type", EDA_SUBNET_TRC, 0, 0, 0, 3, DML_EDA_STATUS_ARG},
        {"subnet type 4", 4, 0, 0, 0, 0, DML_EDA_STATUS_ARG},
    };
    int nl = -1;
    // The EDA layer is added before the fid so that a fid can name it.
    ASSERT_EQ(dml__eda_add_lyr(edaid, lyr_of(pcb, "l1"), &nl), E_OK);
    dml_eda_fid_struc *fid = nullptr;
    ASSERT_EQ(dml__eda_add_subnet_fid(edaid, n, sn, &fid, nullptr), E_OK);
    // The pointer is taken again after the additions, so it points into the current arrays.
    sub = &eda->nets[n].subnets[sn];
    // No component exists, so a toeprint of component 0 on top names nothing, and side 2 is
    // refused. Layer number 3 names no EDA layer, while layer 0 with a hole fid passes. Fid type 3
    // and subnet type 4 are refused.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        sub->type = c.type;
        sub->p1 = c.p1;
        sub->p2 = c.p2;
        sub->fids[0] = {c.lyr_num, 0, c.ftype};
        EXPECT_EQ(check(), c.status);
    }
    // A valid via on the added layer, so only the property can fail next.
    sub->type = EDA_SUBNET_VIA;
    sub->fids[0] = {nl, 0, EDA_FTYPE_CPR};
    /* a property of an unknown name */
    ASSERT_EQ(dml__eda_array_grow((void **)&eda->nets[n].props.p, &eda->nets[n].props.num,
                                  &eda->nets[n].props.alloc, (int)sizeof(dml_eda_prop_struc), 4),
              E_OK);
    // Property name number 5 is past the defined names; num is set to 1 by hand after the grow.
    eda->nets[n].props.p[0].prop_name_num = 5;
    eda->nets[n].props.num = 1;
    log_text();
    EXPECT_EQ(check(), DML_EDA_STATUS_ARG);
    EXPECT_NE(log_text().find("(IS_BOUNDED(name_num, eda->num_prop_names))"), std::string::npos);
}
