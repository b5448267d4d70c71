/* Snapping: the nearest feature of a layer within a tolerance, how points
 * inside features rank, type filters, and the snap point of each mode. */
#include "dml_f_fixture.h"
#include "dml_test_util.h"

#include <climits>
#include <cmath>

namespace {
} // namespace

// Adds two helpers that place features on the base fixture's layer top and search it.
class DmlFsnap : public DmlF
{
protected:
    void TearDown() override
    {
        // The inside mode outlives the call that sets it, so it goes back to the default before
        // the base teardown; otherwise a test that switches to the absolute mode would change how
        // the next test ranks points inside features.
        dml__fsnap_set_inside_mode(DML_FSNAP_INSIDE_IS_0);
        DmlF::TearDown();
    }
    int add(dml_f_struc f)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add(top, &f, &ind, nullptr), E_OK);
        return ind;
    }
    struct hit {
        int ind, x, y, d;
    };
    // Searches only the layer top: tol bounds how far away a hit may be, types can filter feature
    // types out, and first_flag asks for the first hit rather than the best one.
    hit nearest(int x, int y, int tol, int first_flag = 0, const int *types = nullptr, int mode = DML_FSNAP_SKELETON)
    {
        // ind starts at -9 rather than -1, so a search that writes -1 for no hit can be told apart
        // from one that writes nothing.
        hit h{-9, 0, 0, 0};
        EXPECT_EQ(dml__fsnap_nearest(x, y, top, nullptr, mode, 0, tol, types, first_flag, 0, -1, &h.ind, &h.x, &h.y,
                                     &h.d),
                  E_OK);
        return h;
    }
};

TEST_F(DmlFsnap, points_inside_overlapping_pads)
{
    /* radius 10 mil at x 0 and at x 17 mil: the point at x 8 mil is 2 mil deep
     * in the first and 1 mil deep in the second */
    int a = add(dml_test_pad(0, 0, 20 * MIL));
    int b = add(dml_test_pad(17 * MIL, 0, 20 * MIL));
    (void)b;
    // In the default mode both pads rank as distance 0 and the tie goes to the lower index, yet
    // the reported distance still carries the depth in a: 8 mil from a 10 mil radius is -2 mil.
    hit h = nearest(8 * MIL, 0, 5 * MIL);
    EXPECT_EQ(h.ind, a) << "inside counts as 0: the lower index";
    EXPECT_EQ(h.d, -2 * MIL);
    // The absolute mode ranks inside points by the size of their depth, so 1 mil in b beats 2 mil
    // in a.
    ASSERT_EQ(dml__fsnap_set_inside_mode(DML_FSNAP_INSIDE_IS_ABS), E_OK);
    h = nearest(8 * MIL, 0, 5 * MIL);
    EXPECT_EQ(h.ind, b) << "1 mil deep in the later pad";
    EXPECT_EQ(h.d, -1 * MIL);
    // With first_flag set the search returns a, the first pad holding the point, even in the
    // absolute mode.
    h = nearest(8 * MIL, 0, 5 * MIL, 1);
    EXPECT_EQ(h.ind, a) << "first_flag stops at the first";
    EXPECT_EQ(dml__fsnap_set_inside_mode(2), 49001);
}

TEST_F(DmlFsnap, filters_tolerance_and_modes)
{
    int pad = add(dml_test_pad(0, 0, 20 * MIL));
    // The zero in the second of the five entries leaves out the only feature, a pad, so the search
    // returns -1.
    const int no_pads[5] = {1, 0, 1, 1, 1};
    EXPECT_EQ(nearest(0, 0, 5 * MIL, 0, no_pads).ind, -1);
    EXPECT_EQ(nearest(500 * MIL, 0, 5 * MIL).ind, -1) << "far from the layer's box";
    // INT_MAX lifts the tolerance; edge mode snaps from the centre to the pad's 10 mil radius,
    // here on the positive x side.
    hit h = nearest(0, 0, INT_MAX, 0, nullptr, DML_FSNAP_EDGE);
    EXPECT_EQ(h.ind, pad);
    EXPECT_EQ(h.x, 10 * MIL) << "right of the centre";
    EXPECT_EQ(h.y, 0);
    // Skeleton mode snaps a pad to its centre.
    EXPECT_EQ(nearest(0, 0, 5 * MIL, 0, nullptr, DML_FSNAP_SKELETON).x, 0);
    // pcb is a step, not a layer, and the search refuses it with 49001.
    EXPECT_EQ(dml__fsnap_nearest(0, 0, pcb, nullptr, 0, 0, 1, nullptr, 0, 0, -1, &h.ind, &h.x, &h.y, &h.d), 49001);
}

TEST_F(DmlFsnap, distance_by_feature_type)
{
    struct Case {
        const char *id;
        dml_f_struc f;
        int x, y, mode;
        int want_x, want_y, want_d;
    };
    // Zeroed first so every field the case does not set is 0.
    dml_f_struc arc;
    std::memset(&arc, 0, sizeof(arc));
    F_SET_TYPE(&arc, DML_F_TYPE_ARC);
    arc.sym = 2 * MIL;
    arc.f.arc = {10 * MIL, 0, 0, 10 * MIL, 0, 0};
    // The line lies on the x axis with a half width of 1 mil, so a point 5 mil above it is 4 mil
    // from its outline in every mode; the mode moves only the snap point, to the foot, the nearer
    // end or the midpoint. The square pad reaches 10 mil from its centre to each side, so its
    // centre lies -10 mil deep and x 15 mil is 5 mil outside.
    Case cases[] = {
        {"arc, middle mode: the centre", arc, 12 * MIL, 3 * MIL, DML_FSNAP_MID, 0, 0, 0},
        {"square pad, inside", dml_test_pad(0, 0, 20 * MIL, DML_F_SYM_SQUARE), 0, 0, DML_FSNAP_EDGE, 0, 10 * MIL,
         -10 * MIL},
        {"square pad, outside", dml_test_pad(0, 0, 20 * MIL, DML_F_SYM_SQUARE), 15 * MIL, 0, DML_FSNAP_EDGE, 10 * MIL,
         0, 5 * MIL},
        {"line, foot on the axis", dml_test_line(0, 0, 100 * MIL, 0, 2 * MIL), 50 * MIL, 5 * MIL,
         DML_FSNAP_SKELETON, 50 * MIL, 0, 4 * MIL},
        {"line, nearer end", dml_test_line(0, 0, 100 * MIL, 0, 2 * MIL), 80 * MIL, 5 * MIL, DML_FSNAP_CENTER,
         100 * MIL, 0, 4 * MIL},
        {"line, middle", dml_test_line(0, 0, 100 * MIL, 0, 2 * MIL), 80 * MIL, 5 * MIL, DML_FSNAP_MID, 50 * MIL, 0,
         4 * MIL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // Outputs start at -1 so one left unwritten fails its check.
        int x = -1, y = -1, d = -1;
        ASSERT_EQ(dml__fsnap_f_dist(&c.f, c.x, c.y, c.mode, 0, &x, &y, &d), E_OK);
        EXPECT_EQ(x, c.want_x);
        EXPECT_EQ(y, c.want_y);
        EXPECT_EQ(d, c.want_d);
    }
}

/* Points on or inside features, and inside symbols by their placement. */
TEST_F(DmlFsnap, points_in_features_and_symbols)
{
    mat_point_struc pts[4] = {{0, 0}, {0, 10 * MIL}, {10 * MIL, 10 * MIL}, {10 * MIL, 0}};
    dml_f_struc surface;
    ASSERT_EQ(dml__f_surface_from_cont(&surface, pts, 4), E_OK);
    // Edges count as inside: x 10 mil is on the pad's 10 mil radius and two units further out is
    // not; the line's half width is 2 mil, so y 2 mil is in and 3 mil is out.
    struct {
        const char *id;
        const dml_f_struc f;
        int x, y, in;
    } cases[] = {
        {"round pad, on the edge", dml_test_pad(0, 0, 20 * MIL), 10 * MIL, 0, 1},
        {"round pad, just outside", dml_test_pad(0, 0, 20 * MIL), 10 * MIL + 2, 0, 0},
        {"line, within its width", dml_test_line(0, 0, 100 * MIL, 0, 4 * MIL), 50 * MIL, 2 * MIL, 1},
        {"line, beyond its width", dml_test_line(0, 0, 100 * MIL, 0, 4 * MIL), 50 * MIL, 3 * MIL, 0},
        {"surface, inside", surface, 5 * MIL, 5 * MIL, 1},
        {"surface, outside", surface, 15 * MIL, 5 * MIL, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(dml__fsnap_point_in_f(&c.f, c.x, c.y), c.in);
    }
    // The surface built above is released after the last case that reads it.
    dml__f_arr_free(&surface, 1);

    /* a 20 mil square turned by 45 degrees reaches 14 mil along x */
    EXPECT_EQ(dml__fsnap_point_in_sym(DML_F_SYM_SQUARE, 20 * MIL, 0, 0, 7, M_PI / 4, 0, 13 * MIL, 0), 1);
    // Unturned, the square reaches only its 10 mil half side, so the same 13 mil point falls
    // outside.
    EXPECT_EQ(dml__fsnap_point_in_sym(DML_F_SYM_SQUARE, 20 * MIL, 0, 0, 0, 0, 0, 13 * MIL, 0), 0);
    /* a symbol holding one pad right of its origin, placed mirrored */
    dml_f_struc p = dml_test_pad(30 * MIL, 0, 10 * MIL);
    int ind = -1;
    // The pad goes straight into the fixture's symbol layer sym_lyr, which the checks below place.
    ASSERT_EQ(dml__f_add_raw(sym_lyr, &p, &ind), E_OK);
    EXPECT_EQ(dml__fsnap_point_in_sym(DML_F_SYM_SPECIAL, sym_lyr, 0, 0, 0, 0, 0, 30 * MIL, 0), 1);
    // Mirroring moves the pad to x -30 mil, so the point at +30 mil misses and the point at -30
    // mil hits.
    EXPECT_EQ(dml__fsnap_point_in_sym(DML_F_SYM_SPECIAL, sym_lyr, 0, 0, 0, 0, 1, 30 * MIL, 0), 0);
    EXPECT_EQ(dml__fsnap_point_in_sym(DML_F_SYM_SPECIAL, sym_lyr, 0, 0, 0, 0, 1, -30 * MIL, 0), 1);
}
