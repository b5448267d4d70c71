/* dml_eda_place_test.cpp
 *     Placement changes of components: turning, mirroring and shifting one
 *     component or the selected ones with their toeprints and features,
 *     moving a whole component layer, the box of the selected components,
 *     registration point sets, an empty EDA for a step, and renamed matrix
 *     rows followed into the EDA layer tables. */
#include "dml_eda_comps_fixture.h"
#include "dml_f_records.h"

#include <cmath>
#include <string>

// Fixture for the placement tests: it adds the two-pin package R2 in SetUp, and its helpers
// rebuild a side's component layer, build move requests and zeroed transforms, and reach a layer's
// features by index.
class DmlEdaPlace : public DmlEdaComps
{
protected:
    int r2 = -1; /* a two-pin package, body 2000 x 1000 about its origin */

    void SetUp() override
    {
        DmlEdaComps::SetUp();
        // The pins sit at -800 and +800 on x about the package origin. An unturned component
        // placed at (10000, 5000) therefore has toeprint 0 at (9200, 5000) and toeprint 1 at
        // (10800, 5000), and the cases below are worked from these numbers.
        r2 = add_pkg("R2", {-1000, -500, 1000, 500}, {{-800, 0, 100, "1"}, {800, 0, 100, "2"}});
    }

    void build(int side)
    {
        // Run after components are added, so that the side's CAD component layer holds their body
        // and toeprint features before any move or lookup uses them.
        ASSERT_EQ(dml__eda_update_comp_lyr(edaid, side, COMP_FORCE_MODE_CAD, -1, 1), E_OK);
    }

    // Builds a move request that turns about the centroid by default; pass flags 0 to keep the
    // angle but drop the turn flag, or about_centroid 0 to turn about (x, y).
    static dml_eda_move_struc turn(double angle, int flags = EDA_MOVE_ROTATE, int about_centroid = 1, int x = 0,
                                   int y = 0)
    {
        dml_eda_move_struc m;
        m.about_centroid = about_centroid;
        m.flags = flags;
        m.x = x;
        m.y = y;
        m.angle = angle;
        return m;
    }

    static mat_trans_struc shift(int dx, int dy)
    {
        mat_trans_struc t;
        // The whole transform is zeroed so that the offset is its only non-zero part, and a call
        // given it only shifts.
        std::memset(&t, 0, sizeof(t));
        t.offset = {dx, dy};
        return t;
    }

    // Index into the layer's feature array; nf is a feature number such as a component's nf or a
    // toeprint's nf.
    const dml_f_struc *feat(int lyrid, int nf) { return DML_LYR_F(lyr(lyrid)) + nf; }
};

TEST_F(DmlEdaPlace, one_component_turned_mirrored_and_shifted)
{
    // Each case gives the request and the offset, then what the move should report: the count, the
    // placement, its rotation and mirror bit, and toeprint 0's position.
    struct {
        const char *id;
        dml_eda_move_struc request;
        mat_point_struc offset;
        int count;
        int x, y;
        double rotation;
        int mirror;
        mat_point_struc toep0;
    } cases[] = {
        {"a quarter turn about the centroid", turn(90), {0, 0}, 1, 10000, 5000, 90, 0, {10000, 5800}},
        {"a free angle", turn(45), {0, 0}, 1, 10000, 5000, 45, 0, {9435, 5565}},
        {"a full turn keeps the placement", turn(360), {0, 0}, 1, 10000, 5000, 0, 0, {9200, 5000}},
        {"nothing asked", turn(0), {0, 0}, 0, 10000, 5000, 0, 0, {9200, 5000}},
        {"an angle without the turn flag", turn(90, 0), {0, 0}, 0, 10000, 5000, 0, 0, {9200, 5000}},
        {"only shifted", turn(0), {300, -200}, 1, 10300, 4800, 0, 0, {9500, 4800}},
        {"turned and shifted", turn(180), {1000, 0}, 2, 11000, 5000, 180, 0, {11800, 5000}},
        {"a quarter turn about the origin", turn(90, EDA_MOVE_ROTATE, 0), {0, 0}, 1, 5000, -10000, 90, 0,
         {5000, -9200}},
        {"mirrored about the centroid", turn(0, EDA_MOVE_MIRROR), {0, 0}, 1, 10000, 5000, 0, 1, {10800, 5000}},
    };
    // Each case adds a fresh component at (10000, 5000). For a quarter turn about the centroid,
    // toeprint 0 at (-800, 0) goes to (0, 800), so it lands at (10000, 5800). About the origin,
    // the component moves to (5000, -10000) and toeprint 0 to (5000, -9200).
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int n = add_comp(EDA_SIDE_TOP, c.id, r2, 10000, 5000);
        // The layer is rebuilt after each add so that the new component's features exist before it
        // is moved.
        build(EDA_SIDE_TOP);
        mat_trans_struc offset = shift(c.offset.x, c.offset.y);
        int count = 0;
        // A full turn is expected to leave rotation 0, and a zero angle or a missing turn flag is
        // expected to leave the count at 0. A turn together with a shift expects a count of 2.
        ASSERT_EQ(dml__eda_move_comp(ctop, n, &c.request, &offset, EDA_SIDE_TOP, &count), E_OK);
        const dml_eda_comp_struc *comp = comp_of(EDA_SIDE_TOP, n);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(comp->x, c.x);
        EXPECT_EQ(comp->y, c.y);
        EXPECT_NEAR(comp->rotation, c.rotation, 1e-6);
        EXPECT_EQ(comp->flags & EDA_COMP_MIRROR, c.mirror);
        EXPECT_EQ(comp->toeprints[0].x, c.toep0.x);
        EXPECT_EQ(comp->toeprints[0].y, c.toep0.y);
        // Toeprint 1 is checked for rotation and mirror because the toeprints are expected to take
        // on the component's turn and mirror state.
        EXPECT_NEAR(comp->toeprints[1].rotation, c.rotation, 1e-6);
        EXPECT_EQ(comp->toeprints[1].mirror, c.mirror);
    }
}

TEST_F(DmlEdaPlace, mirroring_a_bottom_component_flips_its_bit_and_the_pins_follow)
{
    int n = add_comp(EDA_SIDE_BOT, "U9", r2, 20000, 0);
    build(EDA_SIDE_BOT);
    // Placing the bottom component puts toeprint 0 at 20800 rather than 19200: on the bottom side
    // the pin's x offset of -800 comes out as +800.
    ASSERT_EQ(dml__eda_transform_comp(edaid, EDA_SIDE_BOT, n, nullptr), E_OK);
    EXPECT_EQ(comp_of(EDA_SIDE_BOT, n)->toeprints[0].x, 20800);
    dml_eda_move_struc m = turn(0, EDA_MOVE_MIRROR);
    int count = 0;
    // Nothing is selected, yet the count is 1: with 0 as the second argument the component is
    // moved whether or not it is selected.
    ASSERT_EQ(dml__eda_move_sel_comps(cbot, 0, &m, nullptr, &count), E_OK);
    EXPECT_EQ(count, 1);
    const dml_eda_comp_struc *comp = comp_of(EDA_SIDE_BOT, n);
    EXPECT_EQ(comp->flags & EDA_COMP_MIRROR, EDA_COMP_MIRROR);
    EXPECT_EQ(comp->x, 20000);
    EXPECT_EQ(comp->toeprints[0].x, 19200);
    EXPECT_EQ(comp->toeprints[0].mirror, 1);
    EXPECT_EQ(feat(cbot, comp->toeprints[0].nf)->f.pad.x, 19200);
    /* Mirrored back, it is where it started. */
    ASSERT_EQ(dml__eda_move_sel_comps(cbot, 0, &m, nullptr, &count), E_OK);
    EXPECT_EQ(comp_of(EDA_SIDE_BOT, n)->flags & EDA_COMP_MIRROR, 0);
    EXPECT_EQ(comp_of(EDA_SIDE_BOT, n)->toeprints[0].x, 20800);
}

TEST_F(DmlEdaPlace, only_selected_components_move_and_their_features_follow)
{
    int a = add_comp(EDA_SIDE_TOP, "R1", r2, 0, 0);
    int b = add_comp(EDA_SIDE_TOP, "R2", r2, 0, 10000);
    build(EDA_SIDE_TOP);
    int num_f = lyr(ctop)->num_f;
    dml_eda_move_struc none = turn(0);
    int count = -1;
    // A request with no turn and no mirror reports count 0 and adds no features.
    ASSERT_EQ(dml__eda_move_sel_comps(ctop, 0, &none, nullptr, &count), E_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lyr(ctop)->num_f, num_f);

    /* The body of b selected: b turns, a stays. */
    ASSERT_EQ(dml__f_select(ctop, comp_of(EDA_SIDE_TOP, b)->nf, 1), E_OK);
    dml_eda_move_struc quarter = turn(90);
    ASSERT_EQ(dml__eda_move_sel_comps(ctop, 1, &quarter, nullptr, &count), E_OK);
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(comp_of(EDA_SIDE_TOP, b)->rotation, 90, 1e-9);
    EXPECT_NEAR(comp_of(EDA_SIDE_TOP, a)->rotation, 0, 1e-9);
    // The feature count is unchanged, so the move changes the existing features rather than adding
    // new ones.
    EXPECT_EQ(lyr(ctop)->num_f, num_f);
    const dml_eda_comp_struc *cb = comp_of(EDA_SIDE_TOP, b);
    // b sits at (0, 10000). Toeprint 0, at (-800, 0), turns to (0, 800), so its pad is expected at
    // (0, 10800).
    EXPECT_EQ(feat(ctop, cb->toeprints[0].nf)->f.pad.x, 0);
    EXPECT_EQ(feat(ctop, cb->toeprints[0].nf)->f.pad.y, 10800);
    uint8_t changed = 0;
    // The move must mark the component layer as changed.
    ASSERT_EQ(dml__data_is_changed(ctop, &changed), E_OK);
    EXPECT_EQ(changed, 1);

    // l1 is not a component layer, so the same request is refused with an argument status.
    EXPECT_EQ(dml__eda_move_sel_comps(lyr_of(pcb, "l1"), 1, &quarter, nullptr, &count), DML_EDA_STATUS_ARG);
}

TEST_F(DmlEdaPlace, a_whole_layer_and_the_components_a_travel_meets_follow_a_transform)
{
    int a = add_comp(EDA_SIDE_TOP, "R1", r2, 0, 0);
    int b = add_comp(EDA_SIDE_TOP, "R2", r2, 0, 10000);
    build(EDA_SIDE_TOP);
    const int x_min = lyr(ctop)->limits.x_min;
    mat_trans_struc t = shift(5000, 0);
    // The transform shifts every component of the top CAD layer by 5000 on x. a goes from 0 to
    // 5000, b's toeprint 1 goes from 800 to 5800, and the layer limits move by the same 5000.
    ASSERT_EQ(dml__eda_transform_comp_lyr(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &t), E_OK);
    EXPECT_EQ(comp_of(EDA_SIDE_TOP, a)->x, 5000);
    EXPECT_EQ(comp_of(EDA_SIDE_TOP, b)->toeprints[1].x, 5800);
    EXPECT_EQ(feat(ctop, comp_of(EDA_SIDE_TOP, b)->toeprints[1].nf)->f.pad.x, 5800);
    EXPECT_EQ(lyr(ctop)->limits.x_min, x_min + 5000);
    // The transform is expected to leave the layer's component side unchanged.
    EXPECT_EQ(lyr(ctop)->lyr_comp, LYR_COMP_TOP);
    // The same transform is accepted in parts-library force mode as well.
    ASSERT_EQ(dml__eda_transform_comp_lyr(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ, &t), E_OK);

    ASSERT_EQ(dml__f_select(ctop, comp_of(EDA_SIDE_TOP, a)->nf, 1), E_OK);
    int count = 0;
    // Only a is selected, so only a takes a second shift: a goes from 5000 to 10000 and its
    // toeprint 1 pad to 10800, while b stays at 5000.
    ASSERT_EQ(dml__eda_trans_lyr_comps(ctop, 1, nullptr, &t, &count), E_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(comp_of(EDA_SIDE_TOP, a)->x, 10000);
    EXPECT_EQ(comp_of(EDA_SIDE_TOP, b)->x, 5000);
    EXPECT_EQ(feat(ctop, comp_of(EDA_SIDE_TOP, a)->toeprints[1].nf)->f.pad.x, 10800);
}

TEST_F(DmlEdaPlace, the_box_of_the_selected_components)
{
    int a = add_comp(EDA_SIDE_TOP, "R1", r2, 0, 0);
    int b = add_comp(EDA_SIDE_BOT, "R2", r2, 20000, 10000);
    build(EDA_SIDE_TOP);
    build(EDA_SIDE_BOT);
    mat_limits_struc box;
    // With nothing selected, the box comes back inverted, with x_min greater than x_max.
    ASSERT_EQ(dml__eda_sel_comps_limits(edaid, &box), E_OK);
    EXPECT_GT(box.x_min, box.x_max);
    ASSERT_EQ(dml__f_select(cbot, comp_of(EDA_SIDE_BOT, b)->nf, 1), E_OK);
    ASSERT_EQ(dml__eda_sel_comps_limits(edaid, &box), E_OK);
    // Only bottom b is selected. Its body spans ±1000 by ±500 about (20000, 10000), giving x_min
    // 19000 and y_max 10500.
    EXPECT_EQ(box.x_min, 19000);
    EXPECT_EQ(box.y_max, 10500);
    // With a selected as well, the box takes in both sides: x from -1000 to 21000 and y_min -500.
    ASSERT_EQ(dml__f_select(ctop, comp_of(EDA_SIDE_TOP, a)->nf, 1), E_OK);
    ASSERT_EQ(dml__eda_sel_comps_limits(edaid, &box), E_OK);
    EXPECT_EQ(box.x_min, -1000);
    EXPECT_EQ(box.y_min, -500);
    EXPECT_EQ(box.x_max, 21000);
}

TEST_F(DmlEdaPlace, registration_sets_of_pads_and_pin_centres)
{
    int l1 = lyr_of(pcb, "l1");
    dml_table[l1].is_read = 1;
    // Three pads at x = 0, 1000 and 2000, all with y = 50, are added, followed by one line.
    for (int k = 0; k < 3; k++) {
        dml_f_struc f = ftr_pad(1000 * k, 50, 500);
        int ind = -1;
        ASSERT_EQ(dml__f_add_raw(l1, &f, &ind), E_OK);
    }
    dml_f_struc line = ftr_line(0, 0, 100, 100, 10);
    int ind = -1;
    ASSERT_EQ(dml__f_add_raw(l1, &line, &ind), E_OK);
    mat_reg_pt_set pads;
    // The set holds only the three pads, so the line is left out; pads.pt[2] is the third pad at
    // (2000, 50).
    ASSERT_EQ(dml__eda_reg_pads_set(l1, &pads), E_OK);
    ASSERT_EQ(pads.num_pt, 3);
    EXPECT_EQ(pads.pt[2].x, 2000);
    EXPECT_EQ(pads.pt[2].y, 50);
    mat__reg_set_clear(&pads, 2);

    // The last argument turns the component a quarter turn. Pin 0, at (-800, 0), becomes (0, 800),
    // so the first pin centre is (10000, 800).
    add_comp(EDA_SIDE_TOP, "R1", r2, 10000, 0, 90);
    mat_reg_pt_set pins;
    int empty = -1;
    // The bottom side has no components, so the set is reported empty.
    ASSERT_EQ(dml__eda_reg_pins_set(edaid, EDA_SIDE_BOT, 0, &pins, &empty), E_OK);
    EXPECT_EQ(empty, 1);
    ASSERT_EQ(dml__eda_reg_pins_set(edaid, EDA_SIDE_TOP, 0, &pins, &empty), E_OK);
    EXPECT_EQ(empty, 0);
    ASSERT_EQ(pins.num_pt, 2);
    EXPECT_EQ(pins.pt[0].x, 10000);
    EXPECT_EQ(pins.pt[0].y, 800);
    mat__reg_set_clear(&pins, 2);
}

TEST_F(DmlEdaPlace, a_renamed_matrix_row_renames_the_eda_layer_of_every_step)
{
    // Registers the EDA handling so that a change to a matrix row reaches the EDA layer tables.
    ASSERT_EQ(dml__eda_register(), E_OK);
    dml_table[lst].is_read = 1;
    dml_table[job].is_read = 1;
    int l1 = lyr_of(pcb, "l1");
    int nl = -1, nl_case = -1;
    ASSERT_EQ(dml__eda_add_lyr(edaid, l1, &nl), E_OK);
    // A second EDA layer on the same board layer, named "L1", checks that only the exact name "l1"
    // is renamed.
    ASSERT_EQ(dml__eda_add_lyr(edaid, l1, &nl_case), E_OK);
    std::strcpy(DML_EDA_REC(edaid)->lyrs[nl_case].name, "L1");
    int panel = add_stp("panel", 2);
    int eda2 = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(panel, &eda2), E_OK);
    // The panel step may already have an EDA; one is created only when it has none.
    if (eda2 == NULL_DID) {
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_EDA, "eda", panel, 0, &eda2), E_OK);
    }
    int nl2 = -1;
    ASSERT_EQ(dml__eda_add_lyr(eda2, lyr_of(panel, "l1"), &nl2), E_OK);
    // Change state is reset so that the changed flag checked below can only come from the rename.
    ASSERT_EQ(dml__data_change_reset(edaid, 0), E_OK);

    dml_lst_elem row;
    ASSERT_EQ(dml__lst_get_elem(lst, 2, 0, &row), E_OK);
    ASSERT_STREQ(row.u.lyr.name, "l1");
    std::strcpy(row.u.lyr.name, "sig1");
    ASSERT_EQ(dml__lst_replace_row(lst, &row), E_OK);

    const dml_eda_struc *e1 = DML_EDA_REC(edaid), *e2 = DML_EDA_REC(eda2);
    // Each EDA layer named "l1", in this step and in the panel, takes the new name and keeps its
    // board layer id. The layer named "L1" keeps its name.
    EXPECT_STREQ(e1->lyrs[nl].name, "sig1");
    EXPECT_EQ(e1->lyrs[nl].lyrid, l1);
    EXPECT_STREQ(e1->lyrs[nl_case].name, "L1");
    EXPECT_STREQ(e2->lyrs[nl2].name, "sig1");
    uint8_t changed = 0;
    ASSERT_EQ(dml__data_is_changed(edaid, &changed), E_OK);
    EXPECT_EQ(changed, 1);

    /* A type change alone leaves the names. */
    ASSERT_EQ(dml__lst_get_elem(lst, 2, 0, &row), E_OK);
    // Only the layer type changes here, so the EDA layer names stay as they are.
    row.u.lyr.type = DML_LYR_TYPE_MIXED;
    ASSERT_EQ(dml__lst_replace_row(lst, &row), E_OK);
    EXPECT_STREQ(e1->lyrs[nl].name, "sig1");
}

/* ---- An empty EDA for a step ---- */

class DmlEdaEmpty : public DmlLst
{
};

TEST_F(DmlEdaEmpty, a_step_gets_an_empty_eda_with_both_component_layers)
{
    int a = add_stp("a", 1);
    add_lyrs({{"misc1", DML_LYR_TYPE_DOC, DML_LYR_CONTEXT_MISC}});
    // "b" is not a step yet, so the status is NO_STP. Step "a" has only a misc layer, so the
    // status is NO_BOARD until a board signal layer is added.
    EXPECT_EQ(dml__eda_create_empty(job, "b"), DML_EDA_STATUS_NO_STP);
    EXPECT_EQ(dml__eda_create_empty(job, "a"), DML_EDA_STATUS_NO_BOARD);
    add_lyr(2, {"l1", DML_LYR_TYPE_SIGNAL});
    ASSERT_EQ(dml__eda_create_empty(job, "a"), E_OK);
    int edaid = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(a, &edaid), E_OK);
    ASSERT_NE(edaid, NULL_DID);
    // The new EDA must resolve a CAD component layer for both the top and bottom sides.
    for (int side : {EDA_SIDE_TOP, EDA_SIDE_BOT}) {
        int lyrid = NULL_DID;
        ASSERT_EQ(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_CAD, &lyrid), E_OK);
        EXPECT_TRUE(IS_LYR(lyrid)) << side;
    }
    // A second create for the same step is refused because the step already has an EDA.
    EXPECT_EQ(dml__eda_create_empty(job, "a"), DML_EDA_STATUS_HAS_EDA);
    int b = add_stp("b", 2);
    int eda_b = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(b, &eda_b), E_OK);
    // Step b may already have an EDA; the COMP_LYR status is only checked when it has none.
    if (eda_b == NULL_DID) {
        EXPECT_EQ(dml__eda_create_empty(job, "b"), DML_EDA_STATUS_COMP_LYR);
    }
}

/* A deleted board layer of copper or drill makes the EDAs with links have
 * them refreshed: the point backs are rebuilt from the nets, so a stray one
 * goes; other rows leave them. */
TEST_F(DmlEdaPlace, a_deleted_board_row_refreshes_the_links)
{
    struct row_case {
        int context, type, change;
        bool refreshed;
    } cases[] = {
        {DML_LYR_CONTEXT_BOARD, DML_LYR_TYPE_SIGNAL, DML_LST_ROW_DELETED, true},
        {DML_LYR_CONTEXT_BOARD, DML_LYR_TYPE_POWER_GROUND, DML_LST_ROW_DELETED, true},
        {DML_LYR_CONTEXT_BOARD, DML_LYR_TYPE_DRL, DML_LST_ROW_DELETED, true},
        {DML_LYR_CONTEXT_BOARD, DML_LYR_TYPE_DOC, DML_LST_ROW_DELETED, false},
        {DML_LYR_CONTEXT_MISC, DML_LYR_TYPE_SIGNAL, DML_LST_ROW_DELETED, false},
        {DML_LYR_CONTEXT_BOARD, DML_LYR_TYPE_SIGNAL, DML_LST_ROW_TYPE, false},
    };
    for (const row_case &c : cases) {
        dml_eda_struc *eda = DML_EDA_REC(edaid);
        // A single point back is put in place when there is none, so that a refresh shows up as
        // the count dropping from 1 to 0.
        if (!eda->point_backs) {
            eda->point_backs = (dml_eda_point_back_struc *)GEN_CALLOC(1, sizeof(dml_eda_point_back_struc));
            eda->num_point_backs = eda->alloc_point_backs = 1;
        }
        dml_lst_elem row{};
        row.type = DML_LST_LYR;
        row.u.lyr.context = c.context;
        row.u.lyr.type = c.type;
        std::strcpy(row.u.lyr.name, "l1");
        // Only deleted board rows of signal, power-ground or drill type are expected to rebuild
        // the point backs. A doc row, a misc row and a type change leave the count at 1.
        ASSERT_EQ(dml__eda_matrix_cb(job, &row, nullptr, c.change), E_OK);
        EXPECT_EQ(DML_EDA_REC(edaid)->num_point_backs, c.refreshed ? 0 : 1)
            << "context " << c.context << " type " << c.type << " change " << c.change;
    }
    // Frees the point backs that the non-refreshing cases left in place.
    dml__eda_clear_point_backs(edaid);
}
