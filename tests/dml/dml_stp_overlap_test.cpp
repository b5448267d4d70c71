/* dml_stp_overlap_test.cpp
 *     The profile overlap check of a panel's layer: nothing checked without
 *     negative data in the boards, a board's layer beyond its profile by the
 *     tolerance and one unit more, a board without the layer, and panel data
 *     inside a board's placed area. */
#include "dml_f_fixture.h"
#include "dml_stp_fill.h"
#include "dml_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class DmlStpOverlap : public DmlF
{
protected:
    // panel has a "top" layer; ptop is its id. The board pcb is placed on the panel once.
    int panel = NULL_DID, ptop = NULL_DID;

    void SetUp() override
    {
        DmlF::SetUp();
        panel = add_stp("panel", 2);
        ptop = lyr_of(panel, "top");
        dml_table[top].is_read = 1;
        dml_table[ptop].is_read = 1;
        // pcb gets a 1-inch profile and the panel a 5-inch one. Placed at (INCH, INCH), the board
        // covers INCH..2INCH in both x and y.
        prf(pcb, 0, 0, INCH, INCH);
        prf(panel, 0, 0, 5 * INCH, 5 * INCH);
        place(pcb);
    }

    void prf(int stpid, int x, int y, int w, int h)
    {
        dml_prf_set_struc req = {};
        req.kind = DML_PRF_SET_RECT;
        req.x = x;
        req.y = y;
        req.width = w;
        req.height = h;
        ASSERT_EQ(dml__stp_prf_set(stpid, &req), E_OK);
    }

    void place(int stpid)
    {
        dml_sr_line_struc s = {};
        s.id = stpid;
        s.x = INCH;
        s.y = INCH;
        s.nx = s.ny = 1;
        dml_sr_struc sr = {&s, 1};
        dml_data_arg a = DML_ARG("sr", &sr);
        ASSERT_EQ(dml__data_set(panel, &a, 1), E_OK);
    }

    // Each flag is preset to 9, so every check proves the call wrote 0 or 1 into all three.
    int check(unsigned char *out, unsigned char *ovr, unsigned char *neg)
    {
        *out = *ovr = *neg = 9;
        return dml__stp_overlap_pol(ptop, out, ovr, neg);
    }
};

TEST_F(DmlStpOverlap, boards_without_negative_data_are_not_checked)
{
    // The board's pad lies far outside its profile and the panel's pad lies inside the placed
    // board. Yet all flags stay 0, because no board carries negative data.
    add_raw(top, ftr_pad(3 * INCH, 3 * INCH, 20 * MIL));
    add_raw(ptop, ftr_pad(INCH + INCH / 2, INCH + INCH / 2, 20 * MIL));
    unsigned char out, ovr, neg;
    ASSERT_EQ(check(&out, &ovr, &neg), E_OK);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(ovr, 0);
    EXPECT_EQ(neg, 0);
}

TEST_F(DmlStpOverlap, a_board_layer_beyond_its_profile)
{
    struct {
        const char *id;
        int x, y, beyond;
        unsigned char out;
    } cases[] = {
        {"right by the tolerance", INCH, INCH / 2, 5080, 0},
        {"right by one more", INCH, INCH / 2, 5081, 1},
        {"below by one more", INCH / 2, 0, 5081, 1},
        {"left by the tolerance", 0, INCH / 2, 5080, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        // The small pad with last argument 1 gives the board negative data, so its layer is
        // checked.
        add_raw(top, ftr_pad(INCH / 2, INCH / 2, 10 * MIL, DML_F_SYM_ROUND, 1));
        // A square pad of size 2 * beyond, centred on a profile edge, sticks out by beyond. So
        // 5080 stays within the tolerance, and 5081 is one unit over and sets out.
        add_raw(top, ftr_pad(c.x, c.y, 2 * c.beyond, DML_F_SYM_SQUARE));
        unsigned char out, ovr, neg;
        ASSERT_EQ(check(&out, &ovr, &neg), E_OK);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(ovr, 0);
        EXPECT_EQ(neg, 0);
    }
}

TEST_F(DmlStpOverlap, panel_data_inside_a_placed_board)
{
    add_raw(top, ftr_pad(INCH / 2, INCH / 2, 10 * MIL, DML_F_SYM_ROUND, 1));
    // A pad at (4INCH, 4INCH) on the panel lies outside the board's placed area of INCH..2INCH, so
    // neg stays 0.
    add_raw(ptop, ftr_pad(4 * INCH, 4 * INCH, 20 * MIL));
    unsigned char out, ovr, neg;
    ASSERT_EQ(check(&out, &ovr, &neg), E_OK);
    EXPECT_EQ(neg, 0);
    // (1.5INCH, 1.5INCH) lies inside the placed board, so neg becomes 1.
    add_raw(ptop, ftr_pad(INCH + INCH / 2, INCH + INCH / 2, 20 * MIL));
    ASSERT_EQ(check(&out, &ovr, &neg), E_OK);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(ovr, 0);
    EXPECT_EQ(neg, 1);
}

TEST_F(DmlStpOverlap, a_board_without_the_layer_fails)
{
    int bare = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "bare", job, 0, &bare), E_OK);
    prf(bare, 0, 0, INCH, INCH);
    // The layerless step has a profile and is placed, but it has no "top" layer to match the
    // panel's.
    place(bare);
    unsigned char out, ovr, neg;
    EXPECT_EQ(check(&out, &ovr, &neg), DML_STP_STATUS_ARG);
    // Passing the panel step instead of a layer is refused the same way.
    EXPECT_EQ(dml__stp_overlap_pol(panel, &out, &ovr, &neg), DML_STP_STATUS_ARG);
}

} // namespace
