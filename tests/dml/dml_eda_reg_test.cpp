/* dml_eda_reg_test.cpp
 *     Registering a layer to the components: the pads of a layer found on
 *     the pins of the components (either way round), the sides that take
 *     part, the box-centre shift when nothing matches, and a transform
 *     applied to the components of a side. */
#include "dml_eda_comps_fixture.h"
#include "dml_f_records.h"

#include <vector>

// Fixture on top of the component fixture: a pad layer l1 and a five-pin package Q5. place() fills
// a side with three Q5 components and keeps their pin centres in pins. pads_at() draws pads on l1
// relative to given points. act() builds the request that the register calls take.
class DmlEdaReg : public DmlEdaComps
{
protected:
    // l1 stays NULL_DID and q5 stays -1 until SetUp sets them.
    int l1 = NULL_DID, q5 = -1;
    std::vector<mat_point_struc> pins; /* the pin centres of the top components */

    void SetUp() override
    {
        DmlEdaComps::SetUp();
        l1 = lyr_of(pcb, "l1");
        dml_table[l1].is_read = 1;
        // The body box spans -200000 to 200000 each way. Three pins sit at corners of a 300000
        // square, but the fourth sits at x -50000 rather than -150000, and a smaller pin sits at
        // the centre, so the pin set does not repeat under a quarter turn.
        q5 = add_pkg("Q5", {-200000, -200000, 200000, 200000},
                     {{-150000, -150000, 30000}, {150000, -150000, 30000}, {150000, 150000, 30000},
                      {-50000, 150000, 30000}, {0, 0, 20000}});
    }

    /* Three components of the package on a side, their features built. */
    void place(int side)
    {
        add_comp(side, "U1", q5, 0, 0);
        add_comp(side, "U2", q5, 2000000, 500000, 90);
        add_comp(side, "U3", q5, 500000, 3000000);
        // The components' features on the side are built here, before their pin centres are read
        // back below.
        ASSERT_EQ(dml__eda_update_comp_lyr(edaid, side, COMP_FORCE_MODE_CAD, -1, 1), E_OK);
        mat_reg_pt_set set;
        int empty = 1;
        // empty is preset to 1 and is not checked afterwards; only the point set is used.
        ASSERT_EQ(dml__eda_reg_pins_set(edaid, side, COMP_FORCE_MODE_CAD, &set, &empty), E_OK);
        // The points are copied out of set.pt[0 .. num_pt) before the set is cleared, so pins
        // stays usable after the clear.
        pins.assign(set.pt, set.pt + set.num_pt);
        mat__reg_set_clear(&set, 2);
    }

    void pads_at(const std::vector<mat_point_struc> &pts, int dx, int dy)
    {
        // One pad of size 600 goes on l1 per point, shifted by (dx, dy); (0, 0) puts pads on the
        // points themselves.
        for (const mat_point_struc &p : pts) {
            dml_f_struc f = ftr_pad(p.x + dx, p.y + dy, 600);
            int ind = -1;
            ASSERT_EQ(dml__f_add_raw(l1, &f, &ind), E_OK);
        }
    }

    static dml_eda_reg_act_struc act(int lyrid, int top, int bottom)
    {
        // Zeroing first leaves every field not set here at 0.
        dml_eda_reg_act_struc a;
        std::memset(&a, 0, sizeof(a));
        a.lyrid = lyrid;
        a.top = top;
        a.bottom = bottom;
        // Both results start at 7, so a test can tell whether the call wrote them.
        a.result1 = a.result2 = 7;
        return a;
    }
};

TEST_F(DmlEdaReg, a_layer_without_pads_gives_the_identity)
{
    place(EDA_SIDE_TOP);
    dml_eda_reg_act_struc a = act(l1, 1, 1);
    int fallback = 7;
    mat_trans_struc t;
    // The offset is preset to (5, 5), so a zero offset afterwards shows that the call reset the
    // transform.
    t.offset = {5, 5};
    ASSERT_EQ(dml__eda_register_lyr_dflt(pcb, &a, 0, &fallback, &t), E_OK);
    EXPECT_EQ(fallback, 0);
    EXPECT_EQ(t.offset.x, 0);
    EXPECT_EQ(t.angle, 0);
    EXPECT_EQ(a.result1, 0);
    EXPECT_EQ(a.result2, 0);
}

TEST_F(DmlEdaReg, pads_shifted_from_the_pins_are_found_either_way_round)
{
    place(EDA_SIDE_TOP);
    // Every pin gets a pad shifted by (508000, -254000), so one pure shift relates the two point
    // sets.
    pads_at(pins, 508000, -254000);
    struct {
        const char *id;
        int top, bottom, direction;
        int dx, dy; /* where the transform carries a pin centre */
    } cases[] = {
        {"the pins onto the pads", 1, 0, 0, 508000, -254000},
        {"the pads onto the pins, no side chosen", 0, 0, 1, -508000, 254000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_eda_reg_act_struc a = act(l1, c.top, c.bottom);
        int fallback = 7;
        mat_trans_struc t;
        ASSERT_EQ(dml__eda_register_lyr(pcb, COMP_FORCE_MODE_CAD, &a, c.direction, &fallback, &t), E_OK);
        EXPECT_EQ(a.result1, 1);
        EXPECT_EQ(a.result2, 1);
        EXPECT_EQ(fallback, 0);
        // Direction 0 should carry pin 3 onto its pad. Direction 1 should carry the pad back onto
        // the pin. Both are checked within 15240 on each axis.
        mat_point_struc p = c.direction == 0 ? pins[3] : mat_point_struc{pins[3].x + 508000, pins[3].y - 254000};
        mat__trans_point(&p, &t);
        mat_point_struc want = c.direction == 0 ? mat_point_struc{pins[3].x + 508000, pins[3].y - 254000} : pins[3];
        EXPECT_NEAR(p.x, want.x, 15240);
        EXPECT_NEAR(p.y, want.y, 15240);
        EXPECT_EQ(t.mirror, 0);
    }
}

TEST_F(DmlEdaReg, without_a_match_the_box_centres_are_laid_on_each_other)
{
    place(EDA_SIDE_TOP);
    // Three pads far from every pin give a box from x 10000000 to 70000000 and y 0 to 50000000,
    // with no pin-to-pad match.
    pads_at({{10000000, 0}, {10000000, 50000000}, {70000000, 4000000}}, 0, 0);
    mat_limits_struc comp_box;
    ASSERT_EQ(dml__f_lyr_limits(ctop, &comp_box), E_OK);
    // Casting to long before the sum keeps the addition of two large int bounds in long.
    long cx = ((long)comp_box.x_min + comp_box.x_max) / 2, cy = ((long)comp_box.y_min + comp_box.y_max) / 2;
    /* The pad layer's box is centred on (40000000, 25000000). */
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        dml_eda_reg_act_struc a = act(l1, 1, 0);
        int fallback = 0;
        mat_trans_struc t;
        ASSERT_EQ(dml__eda_register_lyr(pcb, 0, &a, direction, &fallback, &t), E_OK);
        EXPECT_EQ(fallback, 1);
        EXPECT_EQ(a.result2, 0);
        // Direction 1 expects the component box centre minus the pad box centre; direction 0
        // expects the reverse sign.
        long sign = direction == 1 ? 1 : -1;
        EXPECT_EQ(t.offset.x, sign * (cx - 40000000));
        EXPECT_EQ(t.offset.y, sign * (cy - 25000000));
        EXPECT_EQ(t.angle, 0);
    }
}

TEST_F(DmlEdaReg, a_chosen_side_without_component_layer_is_noted_and_the_other_side_tried)
{
    place(EDA_SIDE_BOT);
    pads_at(pins, 101600, 203200);
    int top_lyr = eda->side[EDA_SIDE_TOP].lyrid;
    eda->side[EDA_SIDE_TOP].lyrid = NULL_DID;
    dml_eda_reg_act_struc a = act(l1, 1, 1);
    int fallback = 7;
    mat_trans_struc t;
    // Both sides are requested but only the bottom has a layer; the call still returns E_OK and
    // matches on the bottom.
    int status = dml__eda_register_lyr(pcb, 0, &a, 0, &fallback, &t);
    EXPECT_EQ(status, E_OK);
    EXPECT_EQ(a.result1, 1);
    EXPECT_EQ(a.result2, 1);
    EXPECT_EQ(fallback, 0);

    /* Nothing matches on the bottom: the shift takes the bottom layer's box. */
    ASSERT_EQ(dml__f_lyr_clear(l1), E_OK);
    pads_at({{10000000, 0}, {10000000, 50000000}, {70000000, 4000000}}, 0, 0);
    a = act(l1, 0, 1);
    status = dml__eda_register_lyr(pcb, 0, &a, 0, &fallback, &t);
    eda->side[EDA_SIDE_TOP].lyrid = top_lyr;
    ASSERT_EQ(status, E_OK);
    EXPECT_EQ(fallback, 1);
    EXPECT_EQ(a.result1, 0);
    EXPECT_NE(t.offset.x, 0);
}

TEST_F(DmlEdaReg, a_transform_applied_to_a_side_moves_its_components_and_features)
{
    place(EDA_SIDE_TOP);
    mat_trans_struc t;
    // Zeroing gives angle 0 and no mirror, so only the offset (1000, -1000) acts.
    std::memset(&t, 0, sizeof(t));
    t.offset = {1000, -1000};
    ASSERT_EQ(dml__eda_transform_comps(pcb, EDA_SIDE_TOP, &t), E_OK);
    const dml_eda_comp_struc *u3 = comp_of(EDA_SIDE_TOP, 2);
    // U3 was placed at (500000, 3000000); the offset moves it to (501000, 2999000).
    EXPECT_EQ(u3->x, 501000);
    EXPECT_EQ(u3->y, 2999000);
    // Toeprint 4 of U3 is Q5's centre pin at (0, 0), so its pad's x must equal the component's new
    // x.
    EXPECT_EQ(DML_LYR_F(lyr(ctop))[u3->toeprints[4].nf].f.pad.x, 501000);
    int lone = add_stp("lone", 2);
    int lone_eda = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(lone, &lone_eda), E_OK);
    // The transform call is made on the new step only when that step has no EDA, and it must still
    // return E_OK.
    if (lone_eda == NULL_DID) {
        EXPECT_EQ(dml__eda_transform_comps(lone, EDA_SIDE_TOP, &t), E_OK);
    }
    dml_eda_reg_act_struc a = act(l1, 1, 1);
    int fallback = 0;
    // A layer id passed where the step is expected gives DML_EDA_STATUS_ARG.
    EXPECT_EQ(dml__eda_register_lyr(l1, 0, &a, 0, &fallback, &t), DML_EDA_STATUS_ARG);
}
