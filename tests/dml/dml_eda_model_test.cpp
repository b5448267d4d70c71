/* dml_eda_model_test.cpp
 *     The EDA model built through its adders: packages and pins, component
 *     geometry and mount types, input sources, nets and their neutral
 *     names, feature links and renumbering, component-layer features, and
 *     component layers with their parts-library partners. */
#include "dml_atr_fixture.h"
#include "dml_f_records.h"
#include "dml_lst_fixture.h"
#include "dml_test_util.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// A round pin for the package builders: centre x, y and radius r, its mount code, and its name,
// "1" unless given.
struct test_pin {
    int x, y, r;
    int mount = 0;
    const char *name = "1";
};

// One step pcb whose matrix rows are comp_+_top, l1 and comp_+_bot, plus a component integer
// attribute comp_val for the feature tests; the step's EDA record is fetched once in SetUp.
class DmlEdaModel : public DmlAtrDefs<DmlLst>
{
protected:
    int pcb = NULL_DID, edaid = NULL_DID, ctop = NULL_DID, cbot = NULL_DID, l1 = NULL_DID, a_val = -1;
    dml_eda_struc *eda = nullptr;

    void SetUp() override
    {
        DmlAtrDefs<DmlLst>::SetUp();
        // comp_val is the attribute that set_val and get_val of DmlEdaFeats write and read on
        // component-layer features.
        a_val = add_int("comp_val", DML_ATR_MASK_COMPONENT, 0, 0, 100);
        pcb = add_stp("pcb", 1);
        add_lyrs({{"comp_+_top", CMP}, {"l1", SIG}, {"comp_+_bot", CMP}});
        // Links the component rows of the matrix so that ctop and cbot serve as the top and bottom
        // component layers the tests expect.
        ASSERT_EQ(dml__lst_set_comp_lyrs(job, lst), E_OK);
        ASSERT_EQ(dml__eda_get_edaid(pcb, &edaid), E_OK);
        ASSERT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
        ctop = lyr_of(pcb, "comp_+_top");
        cbot = lyr_of(pcb, "comp_+_bot");
        l1 = lyr_of(pcb, "l1");
        // All three layers are marked read, since several calls look only at read layers.
        dml_table[ctop].is_read = dml_table[cbot].is_read = dml_table[l1].is_read = 1;
    }

    void TearDown() override
    {
        // Frees the tables of dml__eda_build_f_ref_tables and resets both configuration values
        // tests set at JOX level, so none reaches the next test.
        dml__eda_free_f_ref_tables();
        gen__cfg_set_level("eda_pkg_centroid_type", nullptr, GEN_CFG_LEVEL_JOX);
        gen__cfg_set_level("iol_output_neutralized_packages", nullptr, GEN_CFG_LEVEL_JOX);
        DmlAtrDefs<DmlLst>::TearDown();
    }

    int lyr_of(int stpid, const char *name)
    {
        int32_t found = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &found, &id), E_OK);
        return id;
    }

    dml_lyr_struc *lyr(int id) { return dml_table[id].ptr.lyr; }

    /* A package with a rectangular body and round pins. */
    int add_pkg(const char *name, mat_limits_struc body, const std::vector<test_pin> &pins, int origin = 0)
    {
        dml_eda_pkg_struc *pkg = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_pkg(edaid, &pkg, &num, 0), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &pkg->name_ix, &pkg->hash), E_OK);
        pkg->outline.type = MAT_SHAPE_RECT;
        // The body becomes a rectangle given by corner and size: body {-3, -10, 4, 10} gives
        // corner (-3, -10), 7 wide and 20 high.
        pkg->outline.s.rect = {{body.x_min, body.y_min}, body.x_max - body.x_min, body.y_max - body.y_min};
        pkg->pkg_origin = origin;
        for (const test_pin &p : pins)
            add_pin(num, p);
        // Limits are recalculated after the pins are added, since the pin box depends on them.
        EXPECT_EQ(dml__eda_calc_pkgs_limits(edaid), E_OK);
        return num;
    }

    void add_pin(int pkg_num, const test_pin &p)
    {
        dml_eda_pin_struc *pin = nullptr;
        EXPECT_EQ(dml__eda_add_pin(edaid, pkg_num, &pin, nullptr), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, p.name, &pin->name_ix, &pin->hash), E_OK);
        pin->x = p.x;
        pin->y = p.y;
        pin->mount = p.mount;
        pin->shape.type = MAT_SHAPE_CIRCLE;
        // The pin's shape is centred on the pin's own position.
        pin->shape.s.circle = {{p.x, p.y}, p.r};
    }

    // Read through DML_EDA_REC on each call rather than from a stored pointer.
    dml_eda_pkg_struc *pkg(int num) { return &DML_EDA_REC(edaid)->pkgs[num]; }

    /* A component of a package on the CAD layer, one toeprint per pin. */
    int add_comp(int side, const char *name, int pkg_num, int x = 0, int y = 0, double rot = 0, int mirror = 0)
    {
        dml_eda_comp_struc *comp = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_comp(edaid, side, COMP_FORCE_MODE_CAD, &comp, &num), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &comp->name_ix, &comp->hash), E_OK);
        comp->pkg_num = pkg_num;
        comp->x = x;
        comp->y = y;
        comp->rotation = rot;
        // flags is overwritten, so the mirror bit is the only flag a new component carries.
        comp->flags = mirror ? EDA_COMP_MIRROR : 0;
        // One toeprint per package pin, each filled from pin k through the component looked up
        // again.
        for (int k = 0; k < pkg(pkg_num)->num_pins; k++) {
            dml_eda_toep_struc *toep = nullptr;
            EXPECT_EQ(dml__eda_add_toep(edaid, side, COMP_FORCE_MODE_CAD, num, &toep, nullptr), E_OK);
            EXPECT_EQ(dml__eda_toep_from_pin(edaid, pkg_num, k, comp_of(side, COMP_FORCE_MODE_CAD, num), toep), E_OK);
        }
        return num;
    }

    // Looks up a component by side, mode and number; nullptr with a recorded failure if the lookup
    // fails.
    dml_eda_comp_struc *comp_of(int side, int mode, int num)
    {
        dml_eda_comp_struc *c = nullptr;
        EXPECT_EQ(dml__eda_get_comp_mode(edaid, side, mode, num, &c), E_OK);
        return c;
    }

    /* A net with one subnet of a type holding fids (layer number, nf). */
    int add_net_subnet(const char *name, int type, std::vector<dml_eda_fid_struc> fids, int p1 = 0, int p2 = 0,
                       int p3 = 0)
    {
        // The net is named and gets subnet 0 of the given type with p1 to p3, and each fid is
        // copied in order; returns the net number.
        dml_eda_net_struc *net = nullptr;
        int n = -1;
        EXPECT_EQ(dml__eda_add_net(edaid, &net, &n), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &net->name_ix, &net->hash), E_OK);
        dml_eda_subnet_struc *sub = nullptr;
        int s = -1;
        EXPECT_EQ(dml__eda_add_subnet(edaid, n, &sub, &s), E_OK);
        sub->type = type;
        sub->p1 = p1, sub->p2 = p2, sub->p3 = p3;
        for (const dml_eda_fid_struc &f : fids) {
            dml_eda_fid_struc *fid = nullptr;
            EXPECT_EQ(dml__eda_add_subnet_fid(edaid, n, s, &fid, nullptr), E_OK);
            *fid = f;
        }
        return n;
    }

    int eda_lyr(int lyrid)
    {
        int nl = -1;
        EXPECT_EQ(dml__eda_find_lyr(edaid, lyrid, &nl), E_OK);
        // dml__eda_find_lyr reports a negative number when the board layer is not yet an EDA
        // layer; it is then added.
        if (nl < 0) {
            EXPECT_EQ(dml__eda_add_lyr(edaid, lyrid, &nl), E_OK);
        }
        return nl;
    }

    void add_pads(int lyrid, int count)
    {
        // Pads at x 0, 1000, 2000 and so on, so feature k sits at x 1000k.
        for (int k = 0; k < count; k++) {
            dml_f_struc f = ftr_pad(1000 * k, 0, 500);
            int ind = -1;
            EXPECT_EQ(dml__f_add_raw(lyrid, &f, &ind), E_OK);
        }
    }

    int f_comp(int lyrid, int nf)
    {
        // -2 shows an unwritten result; the call gives the component number the feature carries.
        int c = -2;
        EXPECT_EQ(dml__eda_get_f_comp_num(lyrid, nf, &c), E_OK) << nf;
        return c;
    }
    // The feature's dcode, which the fresh-build test expects to be 1 on a body and 0 on a
    // toeprint.
    int f_mark(int lyrid, int nf) { return F_DCODE(DML_LYR_F(lyr(lyrid)) + nf); }
};

/* ---- Component geometry ---- */

TEST_F(DmlEdaModel, the_mirror_bit_and_the_side_decide_the_mirror_of_the_placement)
{
    struct {
        const char *id;
        int side, mirror_bit, mirror;
    } cases[] = {{"top plain", EDA_SIDE_TOP, 0, 0},
                 {"top with the bit", EDA_SIDE_TOP, 1, 1},
                 {"bottom plain", EDA_SIDE_BOT, 0, 1},
                 {"bottom with the bit", EDA_SIDE_BOT, 1, 0}};
    // The mirror is side exclusive-or bit: the bottom side mirrors a plain placement and the bit
    // undoes it; rotation 90 gives t.angle 1 and x 100 passes to the offset in every case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_eda_comp_struc comp;
        std::memset(&comp, 0, sizeof(comp));
        comp.side = c.side;
        comp.flags = c.mirror_bit ? EDA_COMP_MIRROR : 0;
        comp.x = 100;
        comp.rotation = 90;
        mat_trans_struc t;
        ASSERT_EQ(dml__eda_get_comp_trans(&comp, &t), E_OK);
        EXPECT_EQ(t.mirror, c.mirror);
        EXPECT_EQ(t.angle, 1);
        EXPECT_EQ(t.offset.x, 100);
    }
}

TEST_F(DmlEdaModel, the_configured_centroid_type_chooses_the_box)
{
    /* body -3..4 wide, pins far off to the right. */
    int p = add_pkg("P", {-3, -10, 4, 10}, {{1000, 0, 10}});
    // The pin box is 990..1010. Pins with body span -3..1010, centred at (-3+1010)/2 = 503; pins
    // alone centre on 1000; the body centre (-3+4)/2 truncates to 0, the same as the origin, which
    // none and unknown values also give. Values match without regard to case.
    struct {
        const char *value;
        int x, y;
    } cases[] = {{"Pins and BODY", (-3 + 1010) / 2, 0},
                 {"none", 0, 0},
                 {"Origin", 0, 0},
                 {"xyz", 0, 0},
                 {"pins", 1000, 0},
                 {"Body", 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(gen__cfg_set_level("eda_pkg_centroid_type", c.value, GEN_CFG_LEVEL_JOX), E_OK);
        mat_point_struc loc = {-1, -1};
        // A kind of -1 takes the configured centroid type.
        ASSERT_EQ(dml__eda_get_pkg_centroid(pkg(p), &loc, -1), E_OK);
        EXPECT_EQ(loc.x, c.x);
        EXPECT_EQ(loc.y, c.y);
    }
    mat_point_struc loc;
    int empty = add_pkg("E", {0, 0, 10, 10}, {});
    // A package without pins gives x 0 for a pin centroid and an inverted pin box, x_min above
    // x_max; kind 4 is refused.
    ASSERT_EQ(dml__eda_get_pkg_centroid(pkg(empty), &loc, EDA_LIMITS_PINS), E_OK);
    EXPECT_EQ(loc.x, 0);
    mat_limits_struc box;
    ASSERT_EQ(dml__eda_get_pkg_limits(pkg(empty), EDA_LIMITS_PINS, &box), E_OK);
    EXPECT_GT(box.x_min, box.x_max);
    EXPECT_EQ(dml__eda_get_pkg_limits(pkg(empty), 4, &box), DML_EDA_STATUS_ARG);
}

TEST_F(DmlEdaModel, pitch_is_the_least_distance_of_distinct_pin_centres)
{
    struct {
        const char *id;
        std::vector<test_pin> pins;
        int pitch;
    } cases[] = {{"one pin", {{0, 0, 10}}, 0},
                 {"two pins on one centre", {{5, 5, 10}, {5, 5, 20}}, 0},
                 {"three pins", {{0, 0, 10}, {30000, 0, 10}, {30000, 40000, 10}, {0, 0, 5}}, 30000}};
    // One pin has no pair and two pins on one centre no distinct pair, so both give 0; with the
    // duplicate at (0, 0) left out, distances 30000, 40000 and 50000 give 30000.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int p = add_pkg(c.id, {0, 0, 1, 1}, c.pins);
        // -7 shows the pitch was rewritten.
        pkg(p)->pitch = -7;
        ASSERT_EQ(dml__eda_calc_pkgs_pitch(edaid), E_OK);
        EXPECT_EQ(pkg(p)->pitch, c.pitch);
    }
}

TEST_F(DmlEdaModel, pin_one_of_a_three_pin_package_and_the_rotation_between_codes)
{
    struct {
        const char *id;
        std::vector<test_pin> pins;
        int loc;
    } cases[] = {{"third pin below", {{-10000, 0, 100}, {10000, 0, 100}, {0, -20000, 100}}, 5},
                 {"third pin above", {{-10000, 0, 100}, {10000, 0, 100}, {0, 20000, 100}}, 7},
                 {"pin one far left of a row", {{-50000, 0, 100}, {0, 0, 100}, {10000, 0, 100}, {20000, 0, 100}}, 3},
                 {"pin one at the top left", {{-1000, 1000, 100}, {1000, -1000, 100}}, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int p = add_pkg(c.id, {0, 0, 1, 1}, c.pins);
        int loc = -1;
        ASSERT_EQ(dml__eda_get_pkg_pin1_loc(pkg(p), &loc), E_OK);
        EXPECT_EQ(loc, c.loc);
    }
    int rot = -1;
    // dml__eda_loc_rotation turns two location codes into a rotation in degrees, giving 270, 180
    // and 0 for the pairs shown.
    EXPECT_EQ(dml__eda_loc_rotation(0, 3, &rot), E_OK);
    EXPECT_EQ(rot, 270);
    EXPECT_EQ(dml__eda_loc_rotation(4, 6, &rot), E_OK);
    EXPECT_EQ(rot, 180);
    EXPECT_EQ(dml__eda_loc_rotation(8, 2, &rot), E_OK);
    EXPECT_EQ(rot, 0);
}

TEST_F(DmlEdaModel, mount_type_of_a_component_from_its_toeprints)
{
    struct {
        const char *id;
        std::vector<int> mounts;
        int type;
    } cases[] = {{"press-fit pins", {5, 5, 5}, EDA_COMP_MOUNT_PRESSFIT},
                 {"two surface and one through", {1, 1, 3}, EDA_COMP_MOUNT_SMT},
                 {"two through and one surface", {3, 4, 2}, EDA_COMP_MOUNT_THMT},
                 {"unknown pins without nets", {0, 0}, EDA_COMP_MOUNT_NONE}};
    int n = 0;
    // Each case gets pins 1000 apart with its listed mount codes, a package of its own and a
    // component named C0, C1 and so on, so cases share nothing.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<test_pin> pins;
        for (size_t k = 0; k < c.mounts.size(); k++)
            pins.push_back({(int)k * 1000, 0, 100, c.mounts[k]});
        int p = add_pkg(c.id, {0, 0, 1, 1}, pins);
        int num = add_comp(EDA_SIDE_TOP, ("C" + std::to_string(n++)).c_str(), p);
        int type = -1;
        ASSERT_EQ(dml__eda_get_comp_mount_type(edaid, comp_of(EDA_SIDE_TOP, 1, num), &type), E_OK);
        EXPECT_EQ(type, c.type);
    }
}

TEST_F(DmlEdaModel, an_unknown_mount_code_takes_the_class_from_the_subnet_fids)
{
    int p = add_pkg("P", {0, 0, 1, 1}, {{0, 0, 100}, {1000, 0, 100}});
    int c = add_comp(EDA_SIDE_TOP, "U1", p);
    int nl = eda_lyr(l1);
    // Net A's subnet holds a hole fid, net B's only copper; these fids need no features on l1.
    int n_hole = add_net_subnet("A", EDA_SUBNET_TOEP, {{nl, 0, EDA_FTYPE_HOLE}, {nl, 1, EDA_FTYPE_CPR}});
    int n_cpr = add_net_subnet("B", EDA_SUBNET_TOEP, {{nl, 2, EDA_FTYPE_CPR}});
    dml_eda_comp_struc *comp = comp_of(EDA_SIDE_TOP, 1, c);
    // The pins keep the default mount code 0, so the class comes from the linked subnet fids:
    // toeprint 0 on net A, with a hole, is through; toeprint 1 on net B, copper alone, is surface.
    comp->toeprints[0].net_num = n_hole, comp->toeprints[0].subnet_num = 0;
    comp->toeprints[1].net_num = n_cpr, comp->toeprints[1].subnet_num = 0;
    int cls = -1;
    ASSERT_EQ(dml__eda_get_toep_mount_type(edaid, comp, 0, &cls), E_OK);
    EXPECT_EQ(cls, EDA_MOUNT_CLASS_THROUGH);
    ASSERT_EQ(dml__eda_get_toep_mount_type(edaid, comp, 1, &cls), E_OK);
    EXPECT_EQ(cls, EDA_MOUNT_CLASS_SURFACE);
}

TEST_F(DmlEdaModel, input_sources_by_code_and_by_text)
{
    int code = -1;
    ASSERT_EQ(dml__eda_get_source_code("unknown INPUT source", &code), E_OK);
    EXPECT_EQ(code, 10);
    ASSERT_EQ(dml__eda_get_source_code("Zuken BD file(s)", &code), E_OK);
    EXPECT_EQ(code, 7);
    // Text that matches no source still succeeds, with code 13.
    ASSERT_EQ(dml__eda_get_source_code("no such tool", &code), E_OK);
    EXPECT_EQ(code, 13);
    char text[LEN_NAME + 1];
    ASSERT_EQ(dml__eda_get_source_text(9, text, LEN_NAME), E_OK);
    EXPECT_STREQ(text, "Unknown input source");
    ASSERT_EQ(dml__eda_get_source_short(12, text, LEN_NAME), E_OK);
    EXPECT_STREQ(text, "hxt++gateway");
    // The length argument bounds the copy; 7 is enough for the seven-letter text.
    ASSERT_EQ(dml__eda_get_source_text(3, text, 7), E_OK);
    EXPECT_STREQ(text, "Cadence");
}

TEST_F(DmlEdaModel, shapes_become_pads_or_surfaces_under_the_placement)
{
    mat_trans_struc turn;
    std::memset(&turn, 0, sizeof(turn));
    turn.offset = {1000, 0};
    ASSERT_EQ(mat__trans_set_angle(&turn, 90), E_OK);
    mat_shape_struc sq;
    std::memset(&sq, 0, sizeof(sq));
    sq.type = MAT_SHAPE_SQUARE;
    sq.s.square = {{100, 0}, 50};
    dml_f_struc f;
    // Without a transform the square becomes a square pad, sym 100 for the square given as size 50
    // around (100, 0).
    ASSERT_EQ(dml__eda_shape_to_f(&sq, nullptr, &f, 1), E_OK);
    EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_PAD);
    EXPECT_EQ(F_SYM_TYPE(&f), DML_F_SYM_SQUARE);
    EXPECT_EQ(f.sym, 100);
    // Turned 90 degrees and shifted by (1000, 0), the centre (100, 0) lands at (1000, -100) and
    // the square comes back as a surface spanning x 950..1050 and y -150..-50.
    ASSERT_EQ(dml__eda_shape_to_f(&sq, &turn, &f, 1), E_OK);
    ASSERT_EQ(F_TYPE(&f), DML_F_TYPE_SURFACE);
    mat_limits_struc box;
    ASSERT_EQ(mat__cont_limits(F_SURFACE_CONT(&f), &box), E_OK);
    EXPECT_EQ(box.x_min, 950);
    EXPECT_EQ(box.y_max, -50);
    // The surface holds a contour, so the feature is freed before f is reused.
    dml__f_arr_free(&f, 1);
    mat_shape_struc circle;
    std::memset(&circle, 0, sizeof(circle));
    circle.type = MAT_SHAPE_CIRCLE;
    circle.s.circle = {{0, 100}, 30};
    // With a last argument of 0 the circle becomes a line feature; its checked ends match the
    // centre (0, 100) turned onto (100, 0) and shifted to (1100, 0).
    ASSERT_EQ(dml__eda_shape_to_f(&circle, &turn, &f, 0), E_OK);
    EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_LINE);
    EXPECT_EQ(f.f.line.xs, 1100);
    EXPECT_EQ(f.f.line.ye, 0);
    mat_shape_struc pt;
    std::memset(&pt, 0, sizeof(pt));
    pt.type = MAT_SHAPE_POINT;
    // A point shape has no feature form and is refused.
    EXPECT_EQ(dml__eda_shape_to_f(&pt, nullptr, &f, 1), DML_EDA_STATUS_ARG);
}

/* ---- Packages ---- */

TEST_F(DmlEdaModel, the_default_package_is_made_once)
{
    dml_eda_pkg_struc *p1 = nullptr, *p2 = nullptr;
    int n1 = -1, n2 = -1;
    ASSERT_EQ(dml__eda_get_default_pkg(edaid, &p1, &n1), E_OK);
    ASSERT_EQ(dml__eda_get_default_pkg(edaid, &p2, &n2), E_OK);
    // The second call finds the package made by the first, so the record holds one package.
    EXPECT_EQ(n1, n2);
    EXPECT_EQ(DML_EDA_REC(edaid)->num_pkgs, 1);
    EXPECT_STREQ(EDA_NAME(DML_EDA_REC(edaid), p2->name_ix), "kavro_default_package");
    ASSERT_EQ(p2->outline.type, MAT_SHAPE_CONT);
    mat_limits_struc box;
    // Its outline is a contour reaching x -203200 and y 304800 at the limits checked, and its
    // first polygon is an island.
    ASSERT_EQ(mat__cont_limits(p2->outline.s.cont, &box), E_OK);
    EXPECT_EQ(box.x_min, -203200);
    EXPECT_EQ(box.y_max, 304800);
    mat_poly_struc *poly = nullptr;
    ASSERT_EQ(mat__cont_first_poly(p2->outline.s.cont, &poly), E_OK);
    int island = 0;
    ASSERT_EQ(mat__poly_orient_area(poly, &island), E_OK);
    EXPECT_EQ(island, 1);
    int found = -1;
    // Package lookup by name ignores case.
    ASSERT_EQ(dml__eda_find_pkg(edaid, "KAVRO_DEFAULT_PACKAGE", &found, nullptr), E_OK);
    EXPECT_EQ(found, n1);
}

TEST_F(DmlEdaModel, a_package_found_by_name_filter_and_geometry)
{
    int a = add_pkg("SO8", {0, 0, 100, 100}, {{0, 0, 10, 0, "A"}, {50, 0, 10, 0, "B"}});
    int b = add_pkg("SO8_X", {0, 0, 100, 100}, {{0, 0, 10, 0, "1"}, {50, 0, 10, 0, "2"}});
    int c = add_pkg("SO8_Y", {0, 0, 100, 120}, {{0, 0, 10}, {50, 0, 10}});
    (void)a;
    // probe copies SO8_X, package b, pins included.
    dml_eda_pkg_struc probe = *pkg(b);
    int num = -9;
    /* a plain name: pins compared by position and shape only */
    ASSERT_EQ(dml__eda_find_pkg_match(edaid, &probe, "SO8", 10, &num), E_OK);
    // SO8 matches on pin position and shape although its pins are named A and B, not 1 and 2.
    EXPECT_EQ(num, 0);
    /* a pattern: pin names must agree too, so SO8_X (itself) matches */
    ASSERT_EQ(dml__eda_find_pkg_match(edaid, &probe, "SO8*", 10, &num), E_OK);
    EXPECT_EQ(num, b);
    /* several names pass, none with this geometry: the last one */
    dml_eda_pkg_struc other = *pkg(b);
    other.num_pins = 1;
    ASSERT_EQ(dml__eda_find_pkg_match(edaid, &other, "SO8*", 10, &num), E_OK);
    // With one pin the copy fits no package, and the answer encodes the last name that passed as
    // -(number + 2): SO8_Y is package 2, giving -4.
    EXPECT_EQ(num, -(c + 2));
    ASSERT_EQ(dml__eda_find_pkg_match(edaid, &probe, "QFP*", 10, &num), E_OK);
    // No name passes the pattern: -1.
    EXPECT_EQ(num, -1);
}

TEST_F(DmlEdaModel, a_circle_shape_by_diameter)
{
    mat_shape_struc s;
    // A diameter of 0 gives a default circle of radius 304800; otherwise the radius is half the
    // diameter, 7 giving 3 in integers.
    ASSERT_EQ(dml__eda_circle_shape(0, &s), E_OK);
    EXPECT_EQ(s.type, MAT_SHAPE_CIRCLE);
    EXPECT_EQ(s.s.circle.r, 304800);
    ASSERT_EQ(dml__eda_circle_shape(7, &s), E_OK);
    EXPECT_EQ(s.s.circle.r, 3);
}

TEST_F(DmlEdaModel, a_copied_package_owns_its_contours)
{
    int p = add_pkg("P", {0, 0, 10, 10}, {});
    // dml__eda_pin_circle turns outline and pin shape into contours, so the copy has heap data to
    // duplicate.
    ASSERT_EQ(dml__eda_pin_circle(5, 5, &pkg(p)->outline), E_OK);
    add_pin(p, {1, 1, 3});
    ASSERT_EQ(dml__eda_pin_circle(1, 1, &pkg(p)->pins[0].shape), E_OK);
    dml_eda_pkg_struc copy;
    std::memset(&copy, 0, sizeof(copy));
    // With the last argument 1 the copy gets contours of its own, distinct from the source's, and
    // is freed the same way.
    ASSERT_EQ(dml__eda_copy_pkg(pkg(p), &copy, 1), E_OK);
    EXPECT_NE(copy.outline.s.cont, pkg(p)->outline.s.cont);
    EXPECT_NE(copy.pins[0].shape.s.cont, pkg(p)->pins[0].shape.s.cont);
    EXPECT_EQ(copy.alloc_pins, 1);
    ASSERT_EQ(dml__eda_free_pkg(&copy, 1), E_OK);
}

TEST_F(DmlEdaModel, the_neutral_form_of_a_library_package_only_moves_its_centroid)
{
    // Origin 2 marks this a library package, and the configuration turns neutral packages on for
    // output.
    ASSERT_EQ(gen__cfg_set_level("iol_output_neutralized_packages", "yes", GEN_CFG_LEVEL_JOX), E_OK);
    // Body 100000..300000 by 0..100000, centred at (200000, 50000); the one pin sits at (100000,
    // 50000).
    int p = add_pkg("*LIB", {100000, 0, 300000, 100000}, {{100000, 50000, 1000}}, 2);
    int c = add_comp(EDA_SIDE_TOP, "U1", p, 5000000, 1000000, 90);
    dml_eda_comp_struc ncomp;
    dml_eda_pkg_struc npkg;
    std::memset(&npkg, 0, sizeof(npkg));
    ASSERT_EQ(dml__eda_get_neutral_pkg(edaid, comp_of(EDA_SIDE_TOP, 1, c), EDA_LIMITS_BODY, &ncomp, &npkg), E_OK);
    mat_limits_struc box;
    ASSERT_EQ(dml__eda_get_pkg_limits(&npkg, EDA_LIMITS_BODY, &box), E_OK);
    // The neutral body is centred on its origin: both sums are 0.
    EXPECT_EQ(box.x_min + box.x_max, 0);
    EXPECT_EQ(box.y_min + box.y_max, 0);
    EXPECT_DOUBLE_EQ(ncomp.rotation, 90);
    /* the neutral component lands where the component did */
    mat_limits_struc was, now;
    ASSERT_EQ(dml__eda_get_comp_limits(DML_EDA_REC(edaid), comp_of(EDA_SIDE_TOP, 1, c), &was), E_OK);
    mat_trans_struc t;
    ASSERT_EQ(dml__eda_get_comp_trans(&ncomp, &t), E_OK);
    ASSERT_EQ(dml__eda_get_pkg_limits(&npkg, EDA_LIMITS_BOTH, &now), E_OK);
    // The neutral package's limits under the neutral placement equal the component's old box, so
    // only the centroid moved and the placement makes up for it.
    mat__trans_limits(&now, &t);
    EXPECT_EQ(now.x_min, was.x_min);
    EXPECT_EQ(now.y_max, was.y_max);
    // Toeprints keep their board positions.
    EXPECT_EQ(ncomp.toeprints[0].x, comp_of(EDA_SIDE_TOP, 1, c)->toeprints[0].x);
    EXPECT_EQ(ncomp.toeprints[0].y, comp_of(EDA_SIDE_TOP, 1, c)->toeprints[0].y);
    ASSERT_EQ(dml__eda_free_comp_data(&ncomp), E_OK);
    ASSERT_EQ(dml__eda_free_pkg(&npkg, 1), E_OK);
}

TEST_F(DmlEdaModel, package_names_of_a_component)
{
    int p = add_pkg("SO8", {0, 0, 1, 1}, {});
    int lib = add_pkg("*SO8", {0, 0, 1, 1}, {});
    int c = add_comp(EDA_SIDE_TOP, "U1", p);
    const char *cad = nullptr, *rlq = "unchanged";
    ASSERT_EQ(dml__eda_get_comp_pkg_name(edaid, EDA_SIDE_TOP, c, &cad, &rlq), E_OK);
    EXPECT_STREQ(cad, "SO8");
    // Before a partner layer exists the rlq out pointer is left untouched.
    EXPECT_STREQ(rlq, "unchanged");
    int rlq_lyr = NULL_DID;
    // Making the partner layer with copying on gives an RLQ component; pointing it at *SO8 sets
    // the rlq name while the CAD name stays SO8.
    ASSERT_EQ(dml__eda_create_rlq_lyr(edaid, EDA_SIDE_TOP, 1, &rlq_lyr), E_OK);
    comp_of(EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ, c)->pkg_num = lib;
    ASSERT_EQ(dml__eda_get_comp_pkg_name(edaid, EDA_SIDE_TOP, c, &cad, &rlq), E_OK);
    EXPECT_STREQ(cad, "SO8");
    EXPECT_STREQ(rlq, "*SO8");
}

/* ---- Nets ---- */

TEST_F(DmlEdaModel, neutral_net_names_are_padded_to_the_last_number)
{
    struct {
        int nets;
        const char *first, *last;
    } cases[] = {{1, "net0", "net0"}, {2, "net0", "net1"}, {11, "net00", "net10"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nets);
        // Each case clears the EDA data first and adds its own nets.
        ASSERT_EQ(dml__eda_free_eda_data(edaid, 0), E_OK);
        for (int i = 0; i < c.nets; i++)
            add_net_subnet(("N" + std::to_string(i)).c_str(), EDA_SUBNET_TRC, {});
        ASSERT_EQ(dml__eda_neutralize_nets(pcb, ""), E_OK);
        const char *name = nullptr;
        ASSERT_EQ(dml__eda_get_net_name(edaid, 0, &name), E_OK);
        // Names are net plus a number zero-padded to the digits of the last one: with 11 nets the
        // last is 10, so the first is net00.
        EXPECT_STREQ(name, c.first);
        ASSERT_EQ(dml__eda_get_net_name(edaid, c.nets - 1, &name), E_OK);
        EXPECT_STREQ(name, c.last);
    }
    const char *name = "x";
    // EDA_NET_NONE names no net, so the name is nullptr.
    ASSERT_EQ(dml__eda_get_net_name(edaid, EDA_NET_NONE, &name), E_OK);
    EXPECT_EQ(name, nullptr);
    char buf[16];
    EXPECT_EQ(dml__eda_neutral_net_name(-1, 0, buf, 15), DML_EDA_STATUS_ARG);
}

TEST_F(DmlEdaModel, neutralising_writes_its_report_only_into_a_real_directory)
{
    add_net_subnet("GND", EDA_SUBNET_TRC, {});
    add_net_subnet("VCC", EDA_SUBNET_TRC, {});
    namespace fs = std::filesystem;
    // A directory unique to the process, removed first in case an earlier run left it behind.
    fs::path dir = fs::temp_directory_path() / ("jox_eda_nets_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "link");
    // A symlink to the real directory is refused like a missing path, and nothing is written into
    // its target.
    EXPECT_EQ(dml__eda_neutralize_nets(pcb, (dir / "link").c_str()), DML_EDA_STATUS_ARG);
    EXPECT_EQ(dml__eda_neutralize_nets(pcb, (dir / "missing").c_str()), DML_EDA_STATUS_ARG);
    EXPECT_FALSE(fs::exists(dir / "real" / "eda_net_names_report.txt"));
    // A real directory receives exactly one report file with the job and step header and each old
    // name mapped to its new one in net order.
    ASSERT_EQ(dml__eda_neutralize_nets(pcb, (dir / "real").c_str()), E_OK);
    std::ifstream in(dir / "real" / "eda_net_names_report.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("# Job: job , Step: pcb\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("#--------------------------------------\n\n\nGND => net0\nVCC => net1\n"),
              std::string::npos)
        << text.str();
    size_t files = 0;
    for (const auto &e : fs::directory_iterator(dir / "real"))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
    int found = -1;
    // The nets now carry the new names and lookup ignores case: NET1 finds net 1, formerly VCC.
    ASSERT_EQ(dml__eda_find_net(edaid, "NET1", &found), E_OK);
    EXPECT_EQ(found, 1);
    fs::remove_all(dir);
}

TEST_F(DmlEdaModel, every_net_has_its_pad_on_the_net_attribute_layer)
{
    int a = add_net_subnet("A", EDA_SUBNET_TRC, {});
    int b = add_net_subnet("B", EDA_SUBNET_TRC, {});
    int lyrid = NULL_DID, nf_a = -1, nf_b = -1;
    // Asking for a net's attribute pad makes the net attribute layer when needed; two nets get
    // distinct features on one layer and their props take the net kind.
    ASSERT_EQ(dml__edanets_get_net_fatr(edaid, a, &lyrid, &nf_a), E_OK);
    ASSERT_EQ(dml__edanets_get_net_fatr(edaid, b, &lyrid, &nf_b), E_OK);
    ASSERT_TRUE(IS_LYR(lyrid));
    EXPECT_EQ(DML_EDA_REC(edaid)->net_attr_lyrid, lyrid);
    EXPECT_NE(nf_a, nf_b);
    EXPECT_EQ(DML_EDA_REC(edaid)->nets[b].props.kind, EDA_PROPS_NET);
}

/* ---- Feature links ---- */

TEST_F(DmlEdaModel, point_backs_lead_from_features_to_nets_and_toeprints)
{
    add_pads(l1, 4);
    int sig2 = NULL_DID;
    ASSERT_EQ(dml__data_tmp_lyr_create(pcb, &sig2), E_OK);
    add_pads(sig2, 4);
    int n1 = eda_lyr(l1), n2 = eda_lyr(sig2);
    // The via subnet holds feature 3 of l1 and a fid with nf -1; the toeprint subnet holds feature
    // 3 of sig2 and names component 7, bottom side, toeprint 2.
    int via = add_net_subnet("V", EDA_SUBNET_VIA, {{n1, 3, EDA_FTYPE_CPR}, {n1, -1, EDA_FTYPE_CPR}});
    int toep = add_net_subnet("T", EDA_SUBNET_TOEP, {{n2, 3, EDA_FTYPE_CPR}}, 7, EDA_SIDE_BOT, 2);
    // The fid with nf -1 gets no point back, so two are built.
    ASSERT_EQ(dml__eda_add_point_back(edaid), E_OK);
    EXPECT_EQ(DML_EDA_REC(edaid)->num_point_backs, 2);
    struct {
        const char *id;
        int lyrid, nf;
        int net, subnet, comp, side, toep;
    } cases[] = {{"on no net", l1, 0, -1, -1, -1, 0, -1},
                 {"a via on l1", l1, 3, via, 0, -1, 0, -1},
                 {"the same number on the other layer", sig2, 3, toep, 0, 7, EDA_SIDE_BOT, 2}};
    // A feature on no net gives -1 everywhere except side 0; the same nf on another layer reaches
    // another net, so links are per layer.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int net = -5, subnet = -5, comp = -5, side = -5, t = -5;
        ASSERT_EQ(dml__eda_get_feat_link(edaid, c.lyrid, c.nf, &net, &subnet, &comp, &side, &t), E_OK);
        EXPECT_EQ(net, c.net);
        EXPECT_EQ(subnet, c.subnet);
        EXPECT_EQ(comp, c.comp);
        EXPECT_EQ(side, c.side);
        EXPECT_EQ(t, c.toep);
    }
    int net = -5;
    // Out pointers other than the net may be null here.
    EXPECT_EQ(dml__eda_get_feat_link(edaid, l1, 3, &net, nullptr, nullptr, nullptr, nullptr), E_OK);
    EXPECT_EQ(net, via);
    int comp = -5;
    // dml__eda_get_feat_comp refuses this call with nulls in the two outputs after the layer and
    // feature.
    EXPECT_EQ(dml__eda_get_feat_comp(edaid, l1, 3, nullptr, nullptr, &comp, nullptr), DML_EDA_STATUS_ARG);

    /* a fid whose layer number lies outside the EDA layers fails the build */
    DML_EDA_REC(edaid)->nets[via].subnets[0].fids[0].lyr_num = 9;
    EXPECT_EQ(dml__eda_add_point_back(edaid), DML_EDA_STATUS_ARG);
}

/* A step's layers go before the step and its EDA record (closing a job
 * deletes children first): meanwhile the record names none of them. */
TEST_F(DmlEdaModel, a_deleted_layer_is_no_longer_named_by_the_eda_record)
{
    add_pads(l1, 4);
    int sig2 = NULL_DID;
    ASSERT_EQ(dml__data_tmp_lyr_create(pcb, &sig2), E_OK);
    add_pads(sig2, 4);
    const int n1 = eda_lyr(l1), n2 = eda_lyr(sig2);
    // Three fids give three point backs: one on l1, two on sig2.
    const int via = add_net_subnet("V", EDA_SUBNET_VIA, {{n1, 3, EDA_FTYPE_CPR}});
    add_net_subnet("W", EDA_SUBNET_VIA, {{n2, 3, EDA_FTYPE_CPR}, {n2, 1, EDA_FTYPE_CPR}});
    ASSERT_EQ(dml__eda_add_point_back(edaid), E_OK);
    ASSERT_EQ(eda->num_point_backs, 3);
    int net_attr = NULL_DID;
    ASSERT_EQ(dml__edanets_get_net_attr_lyr_create(edaid, &net_attr), E_OK);

    // sig2, the top component layer and the net attribute layer are deleted without records, ahead
    // of the step and its EDA.
    for (int id : {sig2, ctop, net_attr})
        ASSERT_EQ(dml__data_delete_no_record(id), E_OK);
    // The record is read again after the deletions.
    eda = DML_EDA_REC(edaid);
    // The record drops each id it held of a deleted layer: the net attribute layer, the top side's
    // layer and EDA layer n2, while l1 and cbot stay.
    EXPECT_EQ(eda->net_attr_lyrid, NULL_DID);
    struct {
        const char *id;
        int side, lyrid;
    } sides[] = {{"the deleted top layer", EDA_SIDE_TOP, NULL_DID}, {"the bottom layer kept", EDA_SIDE_BOT, cbot}};
    for (const auto &c : sides) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(eda->side[c.side].lyrid, c.lyrid);
        int lyrid = -5;
        EXPECT_EQ(dml__eda_get_comp_lyr_mode(edaid, c.side, COMP_FORCE_MODE_CAD, &lyrid), E_OK);
        EXPECT_EQ(lyrid, c.lyrid);
    }
    EXPECT_EQ(eda->lyrs[n1].lyrid, l1);
    EXPECT_EQ(eda->lyrs[n2].lyrid, NULL_DID);
    // No point back still names sig2.
    for (int i = 0; i < eda->num_point_backs; i++)
        EXPECT_NE(eda->point_backs[i].lyrid, sig2) << i;
    int net = -5;
    ASSERT_EQ(dml__eda_get_feat_link(edaid, l1, 3, &net, nullptr, nullptr, nullptr, nullptr), E_OK);
    EXPECT_EQ(net, via) << "the links of the layers kept are still found";
    int again = NULL_DID;
    // The next request makes a new net attribute layer.
    ASSERT_EQ(dml__edanets_get_net_attr_lyr_create(edaid, &again), E_OK);
    EXPECT_TRUE(IS_LYR(again)) << "a new net-attribute layer when next needed";
}

TEST_F(DmlEdaModel, removing_a_layer_matters_to_the_eda_when_a_fid_names_its_features)
{
    // Rows 4 to 6 become l2, a drill layer and a document layer, so the matrix reads comp_+_top,
    // l1, comp_+_bot, l2, drl, doc from row 1.
    add_lyr(4, {"l2", SIG});
    add_lyr(5, {"drl", DML_LYR_TYPE_DRL});
    add_lyr(6, {"doc", DML_LYR_TYPE_DOC});
    int l2 = lyr_of(pcb, "l2"), drl = lyr_of(pcb, "drl"), doc = lyr_of(pcb, "doc");
    for (int id : {l1, l2, drl, doc}) {
        dml_table[id].is_read = 1;
        add_pads(id, 2);
    }
    // l1 has a fid on feature 1, l2 only one with nf -1, doc one on feature 0, and drl's fid lives
    // in a feature group.
    add_net_subnet("S", EDA_SUBNET_TRC, {{eda_lyr(l1), 1, EDA_FTYPE_CPR}, {eda_lyr(l2), -1, EDA_FTYPE_CPR}});
    add_net_subnet("D", EDA_SUBNET_TRC, {{eda_lyr(doc), 0, EDA_FTYPE_CPR}});
    dml_eda_fgroup_struc *group = nullptr;
    int g = -1;
    ASSERT_EQ(dml__eda_add_fgroup(edaid, &group, &g), E_OK);
    dml_eda_fid_struc *fid = nullptr;
    ASSERT_EQ(dml__eda_add_fgroup_fid(edaid, g, &fid, nullptr), E_OK);
    *fid = {eda_lyr(drl), 1, EDA_FTYPE_CPR};
    struct {
        int row;
        int relevant;
    } cases[] = {{2, 1}, {4, 0}, {5, 1}, {6, 0}, {1, 0}};
    // Rows l1 and drl matter; l2, whose only fid has nf -1, doc and comp_+_top do not.
    for (const auto &c : cases) {
        dml_lst_elem e{};
        ASSERT_EQ(dml__lst_get_elem(lst, c.row, 0, &e), E_OK);
        SCOPED_TRACE(e.u.lyr.name);
        int relevant = 0;
        ASSERT_EQ(dml__eda_job_any_link(job, &e, &relevant), E_OK);
        EXPECT_EQ(relevant, c.relevant);
    }

    /* a row that does not matter leaves the flag as the caller set it */
    dml_lst_elem e{};
    ASSERT_EQ(dml__lst_get_elem(lst, 4, 0, &e), E_OK);
    // A row that does not matter leaves the flag untouched, so a caller must clear it before
    // asking.
    int relevant = 1;
    ASSERT_EQ(dml__eda_job_any_link(job, &e, &relevant), E_OK);
    EXPECT_EQ(relevant, 1);
}

TEST_F(DmlEdaModel, linking_a_feature_puts_it_into_the_subnet_of_another)
{
    add_pads(l1, 3);
    int nl = eda_lyr(l1);
    int n = add_net_subnet("A", EDA_SUBNET_TRC, {{nl, 0, EDA_FTYPE_CPR}});
    ASSERT_EQ(dml__eda_add_point_back(edaid), E_OK);
    // Feature 0 of l1 is on net A, so feature 5 of ctop joins its subnet, and ctop becomes an EDA
    // layer for the new fid.
    ASSERT_EQ(dml__eda_link_feat_to_net(edaid, l1, 0, ctop, 5), E_OK);
    const dml_eda_subnet_struc *sub = &DML_EDA_REC(edaid)->nets[n].subnets[0];
    ASSERT_EQ(sub->num_fids, 2);
    int nl_top = -1;
    ASSERT_EQ(dml__eda_find_lyr(edaid, ctop, &nl_top), E_OK);
    EXPECT_EQ(sub->fids[1].lyr_num, nl_top);
    EXPECT_EQ(sub->fids[1].nf, 5);
    /* a feature already on a net is left as it is */
    ASSERT_EQ(dml__eda_link_feat_to_net(edaid, l1, 2, l1, 0), E_OK);
    // l1 feature 2 is on no net and l1 feature 0 already is, so nothing is added.
    EXPECT_EQ(DML_EDA_REC(edaid)->nets[n].subnets[0].num_fids, 2);
}

TEST_F(DmlEdaModel, renumbering_squeezes_out_deleted_features)
{
    add_pads(l1, 3);
    // Feature 1 of l1 is marked deleted before the tables are built.
    F_SET_DELETE(DML_LYR_F(lyr(l1)) + 1, 1);
    int nl = eda_lyr(l1);
    int nobody = -1;
    ASSERT_EQ(dml__eda_add_lyr(edaid, ctop, &nobody), E_OK);
    // An EDA layer that points at no board layer maps every nf to -1.
    DML_EDA_REC(edaid)->lyrs[nobody].lyrid = NULL_DID;
    ASSERT_EQ(dml__eda_build_f_ref_tables(edaid), E_OK);
    // Live features are renumbered densely: 0 stays 0, deleted 1 maps to -1, and 2 moves down to
    // 1.
    int expect[3] = {0, -1, 1};
    for (int nf = 0; nf < 3; nf++) {
        int out = -9;
        ASSERT_EQ(dml__eda_get_new_nf(nl, nf, &out), E_OK);
        EXPECT_EQ(out, expect[nf]) << nf;
    }
    int out = -9;
    EXPECT_EQ(dml__eda_get_new_nf(nobody, 12, &out), E_OK);
    EXPECT_EQ(out, -1);
    // nf 3 lies past l1's three features and is refused.
    EXPECT_EQ(dml__eda_get_new_nf(nl, 3, &out), DML_EDA_STATUS_ARG);

    dml_eda_fid_struc fids[3] = {{nl, 0, EDA_FTYPE_CPR}, {nl, 1, EDA_FTYPE_LAM}, {nl, 2, EDA_FTYPE_HOLE}};
    int num = 3;
    // The fid on the deleted feature is dropped, the others renumbered with their types kept, and
    // num shrinks from 3 to 2.
    ASSERT_EQ(dml__eda_renumber_fids(edaid, edaid, fids, &num), E_OK);
    ASSERT_EQ(num, 2);
    EXPECT_EQ(fids[0].nf, 0);
    EXPECT_EQ(fids[0].ftype, EDA_FTYPE_CPR);
    EXPECT_EQ(fids[1].nf, 1);
    EXPECT_EQ(fids[1].ftype, EDA_FTYPE_HOLE);

    /* a failed mapping leaves the list as it was */
    dml_eda_fid_struc bad[3] = {{nl, 2, EDA_FTYPE_CPR}, {nl, 0, EDA_FTYPE_LAM}, {nl, 7, EDA_FTYPE_CPR}};
    num = 3;
    // nf 7 cannot be mapped, so the call fails and leaves count and fids as they were, bad[0]
    // keeping nf 2 rather than 1.
    EXPECT_EQ(dml__eda_renumber_fids(edaid, edaid, bad, &num), DML_EDA_STATUS_ARG);
    EXPECT_EQ(num, 3);
    EXPECT_EQ(bad[0].nf, 2);
    EXPECT_EQ(bad[1].nf, 0);
}

TEST_F(DmlEdaModel, a_bad_fid_points_past_its_layer_or_to_a_deleted_feature)
{
    add_pads(l1, 3);
    int nl = eda_lyr(l1);
    struct {
        const char *id;
        int nf;
        bool deleted;
        int bad;
    } cases[] = {{"live", 2, false, 0}, {"past the features", 3, false, 1}, {"deleted", 1, true, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case starts from empty EDA data and registers l1 again; feature 1's deleted mark is
        // set or cleared per case.
        ASSERT_EQ(dml__eda_free_eda_data(edaid, 0), E_OK);
        nl = eda_lyr(l1);
        F_SET_DELETE(DML_LYR_F(lyr(l1)) + 1, c.deleted ? 1 : 0);
        dml_eda_fgroup_struc *fg = nullptr;
        int g = -1;
        ASSERT_EQ(dml__eda_add_fgroup(edaid, &fg, &g), E_OK);
        dml_eda_fid_struc *fid = nullptr;
        ASSERT_EQ(dml__eda_add_fgroup_fid(edaid, g, &fid, nullptr), E_OK);
        *fid = {nl, c.nf, EDA_FTYPE_CPR};
        int bad = -1;
        ASSERT_EQ(dml__eda_has_bad_fid(edaid, &bad), E_OK);
        EXPECT_EQ(bad, c.bad);
    }
}

/* ---- Component-layer features ---- */

class DmlEdaFeats : public DmlEdaModel
{
protected:
    // Package numbers: BARE has no pins, R two at x -800 and 800, T3 three at -800, 0 and 800.
    int p2 = -1, p0 = -1, p3 = -1;

    void SetUp() override
    {
        DmlEdaModel::SetUp();
        p0 = add_pkg("BARE", {-100, -100, 100, 100}, {});
        p2 = add_pkg("R", {-1000, -500, 1000, 500}, {{-800, 0, 100}, {800, 0, 100}});
        p3 = add_pkg("T3", {-1000, -500, 1000, 500}, {{-800, 0, 100}, {0, 0, 100}, {800, 0, 100}});
    }

    int update(int comp_num, int fresh)
    {
        // A comp_num of -1 updates every top component; fresh 1 builds the features anew, 0
        // refreshes those already there.
        return dml__eda_update_comp_lyr(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, comp_num, fresh);
    }

    void set_val(int nf, int v)
    {
        dml_fatr_struc fatr;
        std::memset(&fatr, 0, sizeof(fatr));
        fatr.val[0].atr_num = a_val;
        fatr.val[0].u.i = v;
        fatr.num_val = 1;
        // Sets comp_val on one feature of the top component layer.
        EXPECT_EQ(dml__fatr_set_f(ctop, &fatr, nf, 1, nullptr), E_OK);
    }

    int get_val(int nf)
    {
        dml_fatr_struc fatr;
        EXPECT_EQ(dml__fatr_get_f(ctop, a_val, nf, &fatr), E_OK);
        // -1 when the feature has no comp_val.
        return fatr.num_val > 0 ? fatr.val[0].u.i : -1;
    }
};

TEST_F(DmlEdaFeats, a_fresh_build_gives_a_body_and_one_feature_per_toeprint)
{
    int bare = add_comp(EDA_SIDE_TOP, "X1", p0);
    int r = add_comp(EDA_SIDE_TOP, "R1", p3, 10000, 0);
    ASSERT_EQ(update(-1, 1), E_OK);
    // The fresh build marks ctop as the top component layer and as read.
    EXPECT_EQ(lyr(ctop)->lyr_comp, LYR_COMP_TOP);
    EXPECT_EQ(dml_table[ctop].is_read, 1);
    const dml_eda_comp_struc *b = comp_of(EDA_SIDE_TOP, 1, bare);
    // A component without pins has only its body feature, carrying dcode 1 and its component
    // number.
    EXPECT_EQ(b->last_nf, b->nf);
    EXPECT_EQ(f_mark(ctop, b->nf), 1);
    EXPECT_EQ(f_comp(ctop, b->nf), bare);
    const dml_eda_comp_struc *c = comp_of(EDA_SIDE_TOP, 1, r);
    for (int t = 0; t < 3; t++) {
        SCOPED_TRACE(t);
        // Toeprint features follow the body in order, nf+1 to nf+3, each with dcode 0 and the
        // component number, so last_nf is nf+3.
        EXPECT_EQ(c->toeprints[t].nf, c->nf + 1 + t);
        EXPECT_EQ(f_mark(ctop, c->toeprints[t].nf), 0);
        EXPECT_EQ(f_comp(ctop, c->toeprints[t].nf), r);
    }
    EXPECT_EQ(c->last_nf, c->nf + 3);
    const dml_f_struc *pin = DML_LYR_F(lyr(ctop)) + c->toeprints[2].nf;
    // The third pin of T3 sits at package x 800; placed at x 10000 its pad lands at 10800.
    EXPECT_EQ(pin->f.pad.x, 10800);
    int intact = 0;
    ASSERT_EQ(dml__eda_comps_intact(ctop, c, &intact), E_OK);
    EXPECT_EQ(intact, 1);
}

TEST_F(DmlEdaFeats, a_refresh_in_place_keeps_numbers_and_attributes)
{
    int r = add_comp(EDA_SIDE_TOP, "R1", p2);
    ASSERT_EQ(update(-1, 1), E_OK);
    int num_f = lyr(ctop)->num_f;
    dml_eda_comp_struc *c = comp_of(EDA_SIDE_TOP, 1, r);
    int nf = c->nf, t1 = c->toeprints[1].nf;
    set_val(nf, 42);
    c->x = 5000;
    // Moving R1 to x 5000 and refreshing in place keeps feature count, numbers and attribute;
    // toeprint 1 at package x 800 moves to 5800.
    ASSERT_EQ(update(-1, 0), E_OK);
    c = comp_of(EDA_SIDE_TOP, 1, r);
    EXPECT_EQ(lyr(ctop)->num_f, num_f);
    EXPECT_EQ(c->nf, nf);
    EXPECT_EQ(c->toeprints[1].nf, t1);
    EXPECT_EQ(get_val(nf), 42);
    EXPECT_EQ(DML_LYR_F(lyr(ctop))[t1].f.pad.x, 5800);
}

TEST_F(DmlEdaFeats, a_package_that_gained_a_pin_is_rebuilt_at_the_end)
{
    int r = add_comp(EDA_SIDE_TOP, "R1", p2);
    int other = add_comp(EDA_SIDE_TOP, "R2", p2, 9000, 0);
    ASSERT_EQ(update(-1, 1), E_OK);
    dml_eda_comp_struc *c = comp_of(EDA_SIDE_TOP, 1, r);
    int old_nf = c->nf, old_last = c->last_nf;
    set_val(old_nf, 17);
    // R gains a third pin and R1 a matching toeprint, while R2 keeps two toeprints.
    add_pin(p2, {0, 300, 50});
    dml_eda_toep_struc *toep = nullptr;
    ASSERT_EQ(dml__eda_add_toep(edaid, EDA_SIDE_TOP, 1, r, &toep, nullptr), E_OK);
    ASSERT_EQ(dml__eda_toep_from_pin(edaid, p2, 2, comp_of(EDA_SIDE_TOP, 1, r), toep), E_OK);
    int before = lyr(ctop)->num_f;
    // R1 no longer fits its old range, so its features are rebuilt from the former end of the
    // layer, body at the old num_f and three toeprints after it; the old range is marked deleted
    // and comp_val 17 moves to the new body.
    ASSERT_EQ(update(r, 0), E_OK);
    c = comp_of(EDA_SIDE_TOP, 1, r);
    EXPECT_EQ(c->nf, before);
    EXPECT_EQ(c->last_nf, before + 3);
    EXPECT_EQ(get_val(c->nf), 17);
    EXPECT_EQ(f_comp(ctop, c->nf), r);
    for (int nf = old_nf; nf <= old_last; nf++)
        EXPECT_TRUE(F_DELETE(DML_LYR_F(lyr(ctop)) + nf)) << nf;
    int intact = 0;
    // R2's features are untouched by R1's rebuild.
    ASSERT_EQ(dml__eda_comps_intact(ctop, comp_of(EDA_SIDE_TOP, 1, other), &intact), E_OK);
    EXPECT_EQ(intact, 1);
}

TEST_F(DmlEdaFeats, another_components_feature_in_the_range_stops_the_build)
{
    int r = add_comp(EDA_SIDE_TOP, "R1", p2);
    add_comp(EDA_SIDE_TOP, "R2", p2, 9000, 0);
    ASSERT_EQ(update(-1, 1), E_OK);
    dml_eda_comp_struc *c = comp_of(EDA_SIDE_TOP, 1, r);
    // Marks R1's first toeprint feature as belonging to component 1, R2.
    ASSERT_EQ(dml__eda_set_f_comp_num(DML_LYR_F(lyr(ctop)) + c->toeprints[0].nf, 1), E_OK);
    testing::internal::CaptureStderr();
    // The in-place update fails and names R1 on stderr, and the layer keeps its top mark.
    EXPECT_EQ(update(-1, 0), DML_EDA_STATUS_ARG);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Error handling component: R1"), std::string::npos) << out;
    EXPECT_EQ(lyr(ctop)->lyr_comp, LYR_COMP_TOP);
}

TEST_F(DmlEdaFeats, missing_features_are_appended_without_touching_the_others)
{
    int r1 = add_comp(EDA_SIDE_TOP, "R1", p2);
    ASSERT_EQ(update(-1, 1), E_OK);
    // R2 is added after the build, so it has no features yet.
    int r2 = add_comp(EDA_SIDE_TOP, "R2", p2, 9000, 0);
    int num_f = lyr(ctop)->num_f, nf1 = comp_of(EDA_SIDE_TOP, 1, r1)->nf;
    int hold = lyr(ctop)->lyr_comp;
    lyr(ctop)->lyr_comp = LYR_COMP_NONE;
    // The call runs with ctop's lyr_comp set to LYR_COMP_NONE, restored right after.
    ASSERT_EQ(dml__eda_add_missing_comp_feats(ctop, edaid, nullptr, EDA_SIDE_TOP), E_OK);
    lyr(ctop)->lyr_comp = hold;
    EXPECT_EQ(comp_of(EDA_SIDE_TOP, 1, r1)->nf, nf1);
    // R2's body lands at the old end and, with two toeprints, the layer grows by 3; R1 keeps its
    // number.
    EXPECT_EQ(comp_of(EDA_SIDE_TOP, 1, r2)->nf, num_f);
    EXPECT_EQ(lyr(ctop)->num_f, num_f + 3);
}

/* ---- Component layers and partners ---- */

class DmlEdaLyrs : public DmlEdaModel
{
protected:
    // The second job and its matrix, made by make_job and deleted by drop_job.
    int job2 = NULL_DID, lst2 = NULL_DID;

    /* A second job whose matrix holds the rows and the steps named; the
     * first step has an EDA, the others none. Returns the first step. */
    int make_job(const std::vector<dml_lst_test_row> &rows, std::vector<const char *> stps)
    {
        int a2 = NULL_DID;
        // The job gets an attribute record and a matrix, set as its job_atrid and job_lstid.
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "job2", ROOT_ID, 0, &job2), E_OK);
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_ATR, "attr", job2, 0, &a2), E_OK);
        dml_data_arg at = DML_ARG("job_atrid", a2);
        EXPECT_EQ(dml__data_set(job2, &at, 1), E_OK);
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_LST, "matrix", job2, 0, &lst2), E_OK);
        dml_data_arg l = DML_ARG("job_lstid", lst2);
        EXPECT_EQ(dml__data_set(job2, &l, 1), E_OK);
        // The base fixture's builders write into lst, so it points at the new matrix while steps
        // and rows are added and is put back after.
        int saved = lst, first = NULL_DID;
        lst = lst2;
        for (size_t i = 0; i < stps.size(); i++) {
            int s = add_stp(stps[i], (int)i + 1);
            if (i == 0)
                first = s;
        }
        for (size_t i = 0; i < rows.size(); i++)
            add_lyr((int)i + 1, rows[i]);
        lst = saved;
        int e = NULL_DID;
        // Only the first step gets an EDA record.
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_EDA, "eda", first, 0, &e), E_OK);
        return first;
    }

    void drop_job()
    {
        // Each case deletes its job so the next can make job2 again.
        EXPECT_EQ(dml__data_delete_no_record(job2), E_OK);
        job2 = lst2 = NULL_DID;
    }

    int eda_of(int stpid)
    {
        int e = NULL_DID;
        EXPECT_EQ(dml__eda_get_edaid(stpid, &e), E_OK);
        return e;
    }
};

TEST_F(DmlEdaLyrs, a_component_layer_row_follows_the_board_rows)
{
    const int MISC = DML_LYR_CONTEXT_MISC;
    std::vector<dml_lst_test_row> board = {{"m1", SIG, MISC}, {"m2", SIG, MISC}, {"b1"}, {"b2"}, {"b3"}, {"b4"}};
    std::vector<dml_lst_test_row> more = board;
    more.push_back({"m3", SIG, MISC});
    more.push_back({"m4", SIG, MISC});
    struct {
        const char *id;
        std::vector<dml_lst_test_row> rows;
        int side, row;
    } cases[] = {{"top after misc rows", board, EDA_SIDE_TOP, 3},
                 {"bottom after the last row", board, EDA_SIDE_BOT, 7},
                 {"bottom at the first misc row after the board", more, EDA_SIDE_BOT, 7},
                 {"top in an empty matrix", {}, EDA_SIDE_TOP, 1}};
    // Top goes in at row 3, after misc rows m1 and m2 and before b1; bottom goes after the six
    // rows at 7, and also at 7 when misc rows m3 and m4 follow the board, so ahead of them; an
    // empty matrix puts top at row 1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int s = make_job(c.rows, {"one"});
        int l = NULL_DID;
        ASSERT_EQ(dml__eda_create_comp_lyr(eda_of(s), c.side, &l), E_OK);
        ASSERT_TRUE(IS_LYR(l));
        int row = -1;
        ASSERT_EQ(dml__lst_lyr_row(lst2, c.side == EDA_SIDE_TOP ? "comp_+_top" : "comp_+_bot", &row), E_OK);
        EXPECT_EQ(row, c.row);
        // The new layer is a child of the step.
        EXPECT_EQ(ENT_PARENT(l), s);
        drop_job();
    }
    int l = -1;
    // Side 2 is refused.
    EXPECT_EQ(dml__eda_create_comp_lyr(edaid, 2, &l), DML_EDA_STATUS_ARG);
}

TEST_F(DmlEdaLyrs, every_step_gets_the_layer_and_an_eda)
{
    int s1 = make_job({{"b1"}}, {"one", "two"});
    int s2 = NULL_DID;
    ASSERT_EQ(dml__lst_stp_id(lst2, "two", &s2), E_OK);
    // Step two has no EDA yet.
    ASSERT_EQ(eda_of(s2), NULL_DID);
    int e1 = eda_of(s1);
    /* adding to a side without layer in force mode 0 makes it; mode 2 fails */
    dml_eda_comp_struc *comp = nullptr;
    int num = -1;
    // With no bottom component layer, adding a component in RLQ mode fails, while mode 0 makes the
    // layer, typed component and marked bottom.
    EXPECT_EQ(dml__eda_add_comp(e1, EDA_SIDE_BOT, COMP_FORCE_MODE_RLQ, &comp, &num), DML_EDA_STATUS_ARG);
    ASSERT_EQ(dml__eda_add_comp(e1, EDA_SIDE_BOT, 0, &comp, &num), E_OK);
    int bot = NULL_DID;
    ASSERT_EQ(dml__eda_get_comp_lyr(e1, EDA_SIDE_BOT, &bot), E_OK);
    ASSERT_TRUE(IS_LYR(bot));
    EXPECT_EQ(lyr(bot)->lyr_comp, LYR_COMP_BOT);
    EXPECT_EQ(lyr(bot)->type, CMP);
    // Making it also gave step two an EDA and a bottom layer of its own.
    int e2 = eda_of(s2);
    ASSERT_NE(e2, NULL_DID);
    int bot2 = NULL_DID;
    ASSERT_EQ(dml__eda_get_comp_lyr(e2, EDA_SIDE_BOT, &bot2), E_OK);
    ASSERT_TRUE(IS_LYR(bot2));
    EXPECT_EQ(ENT_PARENT(bot2), s2);
    EXPECT_EQ(lyr(bot2)->lyr_comp, LYR_COMP_BOT);
    /* again: emptied and linked anew */
    ASSERT_EQ(lyr(bot)->num_comps, 1);
    int again = NULL_DID;
    // Creating the layer again reuses it, empties its one component and links both EDAs' bottom
    // sides anew.
    ASSERT_EQ(dml__eda_create_comp_lyr(e1, EDA_SIDE_BOT, &again), E_OK);
    EXPECT_EQ(again, bot);
    EXPECT_EQ(lyr(bot)->num_comps, 0);
    EXPECT_EQ(DML_EDA_REC(e1)->side[EDA_SIDE_BOT].lyrid, bot);
    EXPECT_EQ(DML_EDA_REC(e2)->side[EDA_SIDE_BOT].lyrid, bot2);
    drop_job();
}

TEST_F(DmlEdaLyrs, a_partner_is_reused_and_copies_the_cad_layer)
{
    int p = add_pkg("P", {-100, -100, 100, 100}, {{0, 0, 10}});
    int c = add_comp(EDA_SIDE_TOP, "U1", p, 1000, 0);
    ASSERT_EQ(dml__eda_update_side_feats_mode(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD), E_OK);
    int num_f = lyr(ctop)->num_f;
    int r1 = NULL_DID, r2 = NULL_DID;
    // With 0 the partner is a temporary layer without components, recorded as ctop's rlq_lyrid.
    ASSERT_EQ(dml__eda_create_rlq_lyr(edaid, EDA_SIDE_TOP, 0, &r1), E_OK);
    EXPECT_TRUE(dml_table[r1].temporary);
    EXPECT_EQ(lyr(r1)->num_comps, 0);
    EXPECT_EQ(lyr(ctop)->rlq_lyrid, r1);
    // With 1 the same partner is reused and filled from the CAD layer: one component at x 1000,
    // the same number of features and the top mark.
    ASSERT_EQ(dml__eda_create_rlq_lyr(edaid, EDA_SIDE_TOP, 1, &r2), E_OK);
    EXPECT_EQ(r2, r1);
    ASSERT_EQ(lyr(r1)->num_comps, 1);
    EXPECT_EQ(lyr(r1)->num_f, num_f);
    EXPECT_EQ(lyr(r1)->lyr_comp, LYR_COMP_TOP);
    EXPECT_EQ(lyr(ctop)->lyr_comp, LYR_COMP_TOP);
    EXPECT_EQ(comp_of(EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ, c)->x, 1000);
    int e = -1, side = -1;
    // The partner maps back to its EDA and side; l1, a plain signal layer, is refused.
    ASSERT_EQ(dml__eda_get_lyr_side(r1, &e, &side), E_OK);
    EXPECT_EQ(e, edaid);
    EXPECT_EQ(side, EDA_SIDE_TOP);
    EXPECT_EQ(dml__eda_get_lyr_side(l1, &e, &side), DML_EDA_STATUS_ARG);
}

TEST_F(DmlEdaLyrs, a_reset_partner_component_takes_the_cad_pins)
{
    int p = add_pkg("P", {-100, -100, 100, 100}, {{0, 0, 10}, {50, 0, 10}});
    int lib = add_pkg("*P", {-100, -100, 100, 100}, {{0, 0, 10}, {50, 0, 10}, {90, 0, 10}});
    int c = add_comp(EDA_SIDE_TOP, "U1", p, 1000, 0, 0);
    // Net A's toeprint subnet names U1's toeprint 0, and that toeprint points back at net A.
    int n = add_net_subnet("A", EDA_SUBNET_TOEP, {}, c, EDA_SIDE_TOP, 0);
    comp_of(EDA_SIDE_TOP, 1, c)->toeprints[0].net_num = n;
    comp_of(EDA_SIDE_TOP, 1, c)->toeprints[0].subnet_num = 0;
    int rlq = NULL_DID;
    ASSERT_EQ(dml__eda_create_rlq_lyr(edaid, EDA_SIDE_TOP, 1, &rlq), E_OK);
    /* the partner component gets the library package and a new placement */
    dml_eda_comp_struc *pc = comp_of(EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ, c);
    // The partner component moves to the three-pin library package at x 7777 and gets a third
    // toeprint from pin 2.
    pc->pkg_num = lib;
    pc->x = 7777;
    dml_eda_toep_struc *toep = nullptr;
    ASSERT_EQ(dml__eda_add_toep(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ, c, &toep, nullptr), E_OK);
    ASSERT_EQ(dml__eda_toep_from_pin(edaid, lib, 2, comp_of(EDA_SIDE_TOP, 2, c), toep), E_OK);
    ASSERT_EQ(dml__eda_update_side_feats_mode(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ), E_OK);
    pc = comp_of(EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ, c);
    std::vector<int> toep_nfs;
    for (int t = 0; t < pc->num_toeprints; t++)
        toep_nfs.push_back(pc->toeprints[t].nf);
    int body = pc->nf;

    // Reset takes back the CAD package, placement and pins: two toeprints on pins 0 and 1 with nf
    // 0 and no net, even where the CAD toeprint had one; the partner's old toeprint features are
    // marked deleted, its body kept.
    ASSERT_EQ(dml__eda_reset_rlq_comp(edaid, EDA_SIDE_TOP, c, 1), E_OK);
    pc = comp_of(EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ, c);
    EXPECT_EQ(pc->pkg_num, p);
    ASSERT_EQ(pc->num_toeprints, 2);
    for (int t = 0; t < 2; t++) {
        SCOPED_TRACE(t);
        EXPECT_EQ(pc->toeprints[t].nf, 0);
        EXPECT_EQ(pc->toeprints[t].net_num, EDA_NET_NONE);
        EXPECT_EQ(pc->toeprints[t].subnet_num, -1);
        EXPECT_EQ(pc->toeprints[t].pin_num, t);
    }
    EXPECT_EQ(pc->x, 1000);
    for (int nf : toep_nfs)
        EXPECT_TRUE(F_DELETE(DML_LYR_F(lyr(rlq)) + nf)) << nf;
    EXPECT_FALSE(F_DELETE(DML_LYR_F(lyr(rlq)) + body));
    EXPECT_EQ(lyr(rlq)->lyr_comp, LYR_COMP_TOP);
}

TEST_F(DmlEdaModel, a_named_net_takes_its_name_through_the_cad_name_rule)
{
    int td = 0;
    dml_eda_net_struc *net = nullptr;
    int first = -1, second = -1;
    // The same name twice: the second net becomes GND+1 and net points at it, while lookup ignores
    // case, so gnd finds the first.
    ASSERT_EQ(dml__eda_add_named_net(edaid, &net, &first, NULL_DID, "GND", &td), E_OK);
    ASSERT_EQ(dml__eda_add_named_net(edaid, &net, &second, NULL_DID, "GND", &td), E_OK);
    EXPECT_STREQ(EDA_NAME(DML_EDA_REC(edaid), net->name_ix), "GND+1");
    EXPECT_EQ(net, &DML_EDA_REC(edaid)->nets[second]);
    int found = -1;
    ASSERT_EQ(dml__eda_find_net(edaid, "gnd", &found), E_OK);
    EXPECT_EQ(found, first);
    // A null net pointer is refused.
    EXPECT_EQ(dml__eda_add_named_net(edaid, nullptr, &found, NULL_DID, "X", &td), DML_EDA_STATUS_ARG);
    // Frees td, filled through the calls above.
    gen__sort_ttable_free(td);
}
