/* SMD construction, first stage: free corners of strokes and the
 * rectangles paired from them, on layers built in code and read through the
 * test connectivity layer. */
#include "dml_f_fixture.h"
#include "dml_smd_fc_layer.h"
#include "dml_test_util.h"

#include "../gen/gen_report_capture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{

// Fixture that gives each test a fresh test connectivity scope and SMD state; the helpers below
// build strokes on the top layer, rebuild connectivity, and read the corners and pads back out.
class DmlSmdCorners : public DmlF
{
protected:
    // Test connectivity scope; fc_make replaces it, so it must be created in SetUp before any
    // helper runs.
    smd_fc_scope *fc = nullptr;
    // Handle of the connectivity layer that fc_make creates; the corner and pad stages read nets
    // through it.
    int fcb = -1;

    void SetUp() override
    {
        DmlF::SetUp();
        fc = new smd_fc_scope;
        // SMD state is reset at the start of every test, and again in TearDown before the scope is
        // deleted.
        dml__smd_state_reset(0);
    }
    void TearDown() override
    {
        dml__smd_state_reset(1);
        delete fc;
        DmlF::TearDown();
    }

    int line(int xs, int ys, int xe, int ye, int w = 2 * MIL) { return add_raw(top, dml_test_line(xs, ys, xe, ye, w)); }

    /* A pad w by h mils with its lower-left at (x, y) mils, painted with
     * horizontal 2-mil round strokes 1.5 mils apart. */
    void painted(int x, int y, int w, int h)
    {
        // Number of gaps between strokes: for h = 12, (12 - 2) mils / 1.5 mils truncates to 6,
        // giving 7 strokes. h must leave n above zero, since it divides below.
        int n = (h * MIL - 2 * MIL) / (3 * MIL / 2);
        for (int i = 0; i <= n; i++) {
            // Centres run from y + 1 to y + h - 1 mils, so the 2-mil strokes' outer edges land
            // exactly on y and y + h.
            int yy = y * MIL + MIL + (i * (h * MIL - 2 * MIL)) / n;
            // Ends are inset by a mil so the round caps reach exactly x and x + w, and the painted
            // pad measures w by h.
            line(x * MIL + MIL, yy, (x + w) * MIL - MIL, yy);
        }
    }

    /* A fresh connectivity layer of the layer as it stands. */
    int fc_make()
    {
        // The old scope is dropped first so the new layer sees only the features present now.
        delete fc;
        fc = new smd_fc_scope;
        return dml_smd_fc_all.lyr_create(top, 1, 1, &fcb);
    }

    std::vector<dml_smd_corner_struc> corners()
    {
        dml_smd_corner_struc *c = nullptr;
        int n = 0;
        // The returned pointer still belongs to the SMD state; it is copied out to a vector
        // straight away.
        EXPECT_EQ(dml__smd_corners_get(&c, &n), E_OK);
        return std::vector<dml_smd_corner_struc>(c, c + n);
    }
    std::vector<dml_smd_pad_struc> pads()
    {
        dml_smd_pad_struc *p = nullptr;
        int n = 0;
        EXPECT_EQ(dml__smd_pads_get(&p, &n), E_OK);
        return std::vector<dml_smd_pad_struc>(p, p + n);
    }
    int net_of(int nf)
    {
        // Looks up the feature in the layer's parallel feat and net arrays; -1 means the feature
        // is not in the layer.
        smd_fc_layer *l = smd_fc_get(fcb);
        for (size_t i = 0; i < l->feat.size(); i++)
            if (l->feat[i] == nf)
                return l->net[i];
        return -1;
    }
};

TEST_F(DmlSmdCorners, lone_stroke_gives_four_corners_and_one_rectangle)
{
    // A 40-mil, 2-mil-wide stroke: its caps reach 1 mil past each end and 1 mil above and below,
    // which gives the expected corner coordinates and the 42 by 2 rectangle centred at (20, 0).
    int nf = line(0, 0, 40 * MIL, 0);
    ASSERT_EQ(fc_make(), E_OK);
    ASSERT_EQ(dml__smd_locate_corners(top, nullptr, -1, fcb, 100 * MIL), E_OK);
    std::vector<dml_smd_corner_struc> c = corners();
    ASSERT_EQ(c.size(), 4u);
    // Corners are expected in this order: top-left, top-right, bottom-left, bottom-right.
    struct {
        int mask, x, y;
    } want[] = {{COR_TOP_LEFT, -MIL, MIL}, {COR_TOP_RIGHT, 41 * MIL, MIL}, {COR_BOT_LEFT, -MIL, -MIL},
                {COR_BOT_RIGHT, 41 * MIL, -MIL}};
    for (size_t i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].u.cor_mask, want[i].mask | COR_FREE);
        EXPECT_EQ(c[i].x, want[i].x);
        EXPECT_EQ(c[i].y, want[i].y);
        EXPECT_EQ(c[i].net, net_of(nf));
    }
    ASSERT_EQ(dml__smd_build_pads(fcb, 2540, 100 * MIL), E_OK);
    std::vector<dml_smd_pad_struc> p = pads();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].status, DML_SMD_PAD_FOUR);
    // 15 is all four corner bits, so the rectangle was paired from a full set.
    EXPECT_EQ(p[0].cor_mask, 15);
    EXPECT_EQ(p[0].x, 20 * MIL);
    EXPECT_EQ(p[0].y, 0);
    EXPECT_EQ(p[0].width, 42 * MIL);
    EXPECT_EQ(p[0].height, 2 * MIL);
    EXPECT_EQ(p[0].net, net_of(nf));
    EXPECT_EQ(p[0].index, 0);
}

TEST_F(DmlSmdCorners, painted_pads_become_rectangles)
{
    int origins[4][2] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
    for (auto &o : origins)
        painted(o[0], o[1], 40, 12);
    ASSERT_EQ(fc_make(), E_OK);
    ASSERT_EQ(dml__smd_locate_corners(top, nullptr, -1, fcb, 100 * MIL), E_OK);
    // Four pads times four corners: inner strokes have neighbours above and below, so only the top
    // and bottom strokes give corners.
    EXPECT_EQ(corners().size(), 16u); /* only the outer strokes' ends */
    ASSERT_EQ(dml__smd_build_pads(fcb, 2540, 100 * MIL), E_OK);
    std::vector<dml_smd_pad_struc> p = pads();
    ASSERT_EQ(p.size(), 4u);
    for (auto &o : origins) {
        bool seen = false;
        for (auto &pad : p)
            seen |= pad.x == (o[0] + 20) * MIL && pad.y == (o[1] + 6) * MIL && pad.width == 40 * MIL &&
                    pad.height == 12 * MIL && pad.status == DML_SMD_PAD_FOUR;
        EXPECT_TRUE(seen) << o[0] << "," << o[1];
    }
}

TEST_F(DmlSmdCorners, which_strokes_give_corners)
{
    struct corner_case {
        const char *id;
        std::vector<std::array<int, 4>> strokes; /* in mils */
        int probe;                               /* the stroke looked at */
        int corners;
    } cases[] = {
        /* neighbours 2 mils above and below (gap under one mil), none beside */
        {"above_and_below", {{0, 0, 40, 0}, {0, 2, 40, 2}, {0, -2, 40, -2}}, 0, 0},
        /* the top stroke of a stack: its two upper corners */
        {"top_of_stack", {{0, 0, 40, 0}, {0, -2, 40, -2}}, 0, 2},
        /* a shorter neighbour inside the stroke's extent does not count */
        {"short_neighbour_inside", {{0, 0, 40, 0}, {10, -2, 30, -2}}, 0, 4},
        {"oblique", {{0, 0, 40, 10}}, 0, 0},
    };
    for (const corner_case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        std::vector<int> nfs;
        for (auto &s : c.strokes)
            nfs.push_back(line(s[0] * MIL, s[1] * MIL, s[2] * MIL, s[3] * MIL));
        ASSERT_EQ(fc_make(), E_OK);
        ASSERT_EQ(dml__smd_locate_corners(top, nullptr, -1, fcb, 100 * MIL), E_OK);
        int own = 0;
        for (auto &k : corners())
            own += k.net == net_of(nfs[(size_t)c.probe]) && k.y >= -MIL && k.y <= MIL;
        EXPECT_EQ(own, c.corners);
    }
}

TEST_F(DmlSmdCorners, stroke_bigger_than_max_size_or_outside_clip_gives_none)
{
    line(0, 0, 40 * MIL, 0);
    ASSERT_EQ(fc_make(), E_OK);
    // A 30-mil limit is below the stroke's 42-mil length, so no corners are found.
    ASSERT_EQ(dml__smd_locate_corners(top, nullptr, -1, fcb, 30 * MIL), E_OK);
    EXPECT_EQ(corners().size(), 0u);
    mat_limits_struc far = {100 * MIL, 100 * MIL, 200 * MIL, 200 * MIL};
    ASSERT_EQ(dml__smd_locate_corners(top, &far, -1, fcb, 100 * MIL), E_OK);
    EXPECT_EQ(corners().size(), 0u);
    // This clip starts at 30 mils and overlaps the stroke, which spans -1 to 41 mils, so all four
    // corners come back.
    mat_limits_struc near = {30 * MIL, 0, 200 * MIL, 200 * MIL};
    ASSERT_EQ(dml__smd_locate_corners(top, &near, -1, fcb, 100 * MIL), E_OK);
    EXPECT_EQ(corners().size(), 4u);
}

/* Corners of a lone stroke rewritten in place and indexed as the pairing
 * does. */
class DmlSmdPartner : public DmlSmdCorners
{
protected:
    int id = -1;
    // Points into the SMD state's corner array; place rewrites those entries in place.
    dml_smd_corner_struc *c = nullptr;
    void place(const std::vector<std::array<int, 3>> &at) /* mask, x, y */
    {
        line(0, 0, 40 * MIL, 0);
        ASSERT_EQ(fc_make(), E_OK);
        ASSERT_EQ(dml__smd_locate_corners(top, nullptr, -1, fcb, 100 * MIL), E_OK);
        int n = 0;
        ASSERT_EQ(dml__smd_corners_get(&c, &n), E_OK);
        ASSERT_EQ((size_t)n, at.size());
        ASSERT_EQ(gen__2d_create(nullptr, 0, nullptr, &id), E_OK);
        for (int i = 0; i < n; i++) {
            // COR_FREE is kept on every placed corner so that all of them are candidates for
            // pairing.
            c[i].u.cor_mask = (uint8_t)(at[(size_t)i][0] | COR_FREE);
            c[i].x = at[(size_t)i][1];
            c[i].y = at[(size_t)i][2];
            // Grid cells are 4 mils wide: 900 mils gives cell 225, and anything under 4 mils gives
            // cell 0.
            int cx = (c[i].x / MIL) >> 2, cy = (c[i].y / MIL) >> 2;
            ASSERT_EQ(gen__2d_add(id, cx, cy, cx, cy, i), E_OK);
        }
        // The index is sorted after all adds; partner lookups come only after this call.
        ASSERT_EQ(gen__2d_sort(id, 1), E_OK);
    }
    void TearDown() override
    {
        if (id >= 0)
            gen__2d_free(id);
        DmlSmdCorners::TearDown();
    }
};

TEST_F(DmlSmdPartner, partner_must_be_more_than_a_mil_away)
{
    struct partner_case {
        const char *id;
        int dir, along, across, want; /* want: index of the partner or -1 */
    } cases[] = {
        {"up_exactly_a_mil", 0, MIL, 0, -1},
        {"up_a_mil_and_one", 0, MIL + 1, 0, 1},
        {"up_across_a_mil", 0, 5 * MIL, MIL, 1},
        {"up_across_more", 0, 5 * MIL, MIL + 1, -1},
        {"right_exactly_a_mil", 3, MIL, 0, -1},
        {"right_a_mil_and_one", 3, MIL + 1, 0, 1},
    };
    for (const partner_case &k : cases) {
        SCOPED_TRACE(k.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        if (id >= 0)
            gen__2d_free(id);
        id = -1;
        // Looking up needs a top-left partner, looking right needs a bottom-right one; across is
        // the sideways offset from the bottom-left at the origin.
        int mask = k.dir == 0 ? COR_TOP_LEFT : COR_BOT_RIGHT;
        int x = k.dir == 0 ? k.across : k.along, y = k.dir == 0 ? k.along : k.across;
        // The two far top-right corners only fill the index and lie well beyond any partner range.
        place({{COR_BOT_LEFT, 0, 0}, {mask, x, y}, {COR_TOP_RIGHT, 500 * MIL, 500 * MIL},
               {COR_TOP_RIGHT, 900 * MIL, 900 * MIL}});
        dml_smd_corner_struc *p = nullptr;
        ASSERT_EQ(dml__smd_corner_partner(id, &c[0], 2540, 100 * MIL, k.dir, &p), E_OK);
        EXPECT_EQ(p ? (int)(p - c) : -1, k.want);
    }
}

TEST_F(DmlSmdPartner, closest_wins_and_wrong_mask_means_none)
{
    place({{COR_BOT_LEFT, 0, 0}, {COR_TOP_LEFT, 0, 30 * MIL}, {COR_TOP_LEFT, 0, 20 * MIL},
           {COR_BOT_RIGHT, 0, 10 * MIL}});
    dml_smd_corner_struc *p = nullptr;
    /* the closest upward corner is a bottom-right one: no partner */
    ASSERT_EQ(dml__smd_corner_partner(id, &c[0], 2540, 100 * MIL, 0, &p), E_OK);
    EXPECT_EQ(p, nullptr);
    // Assigning the mask without COR_FREE takes the corner out of the search, so the next nearest,
    // corner 2 at 20 mils, is found.
    c[3].u.cor_mask = COR_BOT_RIGHT; /* taken: no longer considered */
    ASSERT_EQ(dml__smd_corner_partner(id, &c[0], 2540, 100 * MIL, 0, &p), E_OK);
    EXPECT_EQ(p, &c[2]);
    // A corner on another net is skipped too, leaving corner 1 at 30 mils.
    c[2].net = c[0].net + 1; /* another net */
    ASSERT_EQ(dml__smd_corner_partner(id, &c[0], 2540, 100 * MIL, 0, &p), E_OK);
    EXPECT_EQ(p, &c[1]);
}

TEST_F(DmlSmdPartner, bad_direction_or_asking_mask_fails)
{
    place({{COR_BOT_LEFT, 0, 0}, {COR_TOP_LEFT, 0, 30 * MIL}, {COR_TOP_RIGHT, 30 * MIL, 30 * MIL},
           {COR_BOT_RIGHT, 30 * MIL, 0}});
    report_capture cap;
    dml_smd_corner_struc *p = nullptr;
    // Direction 2 is refused for a bottom-left corner, as is direction 1 below; only 0 and 3 are
    // paired in the tests above.
    EXPECT_EQ(dml__smd_corner_partner(id, &c[0], 2540, 100 * MIL, 2, &p), DML_SMD_STATUS_ARG);
    EXPECT_TRUE(cap.has("(dir != dir)"));
    // A top-left corner cannot start a search.
    EXPECT_EQ(dml__smd_corner_partner(id, &c[1], 2540, 100 * MIL, 0, &p), DML_SMD_STATUS_ARG);
    EXPECT_EQ(dml__smd_corner_partner(id, &c[0], 2540, 100 * MIL, 1, &p), DML_SMD_STATUS_ARG);
}

TEST_F(DmlSmdCorners, duplicate_corner_is_not_paired)
{
    /* two strokes ending at one place: a rectangle of four strokes whose
     * corners come twice */
    line(0, 0, 40 * MIL, 0);
    ASSERT_EQ(fc_make(), E_OK);
    ASSERT_EQ(dml__smd_locate_corners(top, nullptr, -1, fcb, 100 * MIL), E_OK);
    dml_smd_corner_struc *c = nullptr;
    int n = 0;
    ASSERT_EQ(dml__smd_corners_get(&c, &n), E_OK);
    ASSERT_EQ(n, 4);
    // The whole struct is copied, index included, so the list holds two bottom-left corners and no
    // top-right one.
    c[1] = c[2]; /* top-right replaced by a second bottom-left */
    ASSERT_EQ(dml__smd_build_pads(fcb, 2540, 100 * MIL), E_OK);
    ASSERT_EQ(dml__smd_corners_get(&c, &n), E_OK);
    int bl_free = 0, bl = 0;
    for (int i = 0; i < n; i++)
        if ((c[i].u.cor_mask & 15) == COR_BOT_LEFT) {
            bl++;
            bl_free += (c[i].u.cor_mask & COR_FREE) != 0;
            // After pad building, each remaining bottom-left corner's index matches its position
            // in the list.
            EXPECT_EQ(c[i].index, i);
        }
    EXPECT_EQ(bl, 2);
    // Only one of the two equal bottom-left corners stays free.
    EXPECT_EQ(bl_free, 1);
    EXPECT_EQ(pads().size(), 0u); /* no top-right: no rectangle */
}

TEST_F(DmlSmdCorners, pad_close_to_the_last_one_is_ignored)
{
    struct add_case {
        const char *id;
        int dx, dy;
        size_t pads;
    } cases[] = {
        {"within_a_mil", MIL, -MIL, 1},
        {"x_beyond", MIL + 1, 0, 2},
        {"y_beyond", 0, -MIL - 1, 2},
    };
    for (const add_case &k : cases) {
        SCOPED_TRACE(k.id);
        dml__smd_state_reset(0);
        dml_smd_pad_struc a = {}, b = {};
        // Offsets of exactly a mil in x and y still count as close; one unit more on either axis
        // gives a second pad.
        a.x = 5 * MIL, a.y = 5 * MIL, b.x = a.x + k.dx, b.y = a.y + k.dy;
        ASSERT_EQ(dml__smd_pad_add(&a), E_OK);
        ASSERT_EQ(dml__smd_pad_add(&b), E_OK);
        std::vector<dml_smd_pad_struc> p = pads();
        ASSERT_EQ(p.size(), k.pads);
        // Each stored pad's index equals its position in the list.
        EXPECT_EQ(p.back().index, (int)k.pads - 1);
    }
}

TEST(dml_smd_pad_from_corners, masks)
{
    // s is the size given to the side that the corners do not measure.
    const int s = 1000;
    // Corners of a 600 by 400 rectangle at the origin, each with its own net; mask bits 1, 2, 4
    // and 8 pick bl, tl, br and tr.
    dml_smd_corner_struc bl = {0, 0, {COR_BOT_LEFT}, 1, 0}, tl = {0, 400, {COR_TOP_LEFT}, 2, 0},
                         br = {600, 0, {COR_BOT_RIGHT}, 3, 0}, tr = {600, 400, {COR_TOP_RIGHT}, 4, 0};
    struct mask_case {
        int mask, status, x, y, w, h, net;
    } cases[] = {
        {3, 2, 500, 200, s, 400, 1},   {5, 2, 300, 500, 600, s, 1},  {10, 2, 300, -100, 600, s, 2},
        {12, 2, 100, 200, s, 400, 4},  {6, 4, 300, 200, 600, 400, 2}, {9, 4, 300, 200, 600, 400, 1},
        {15, 4, 300, 200, 600, 400, 2}, {7, 3, 300, 200, 600, 400, 2}, {11, 3, 300, 200, 600, 400, 1},
        {13, 3, 300, 200, 600, 400, 1}, {14, 3, 300, 200, 600, 400, 2},
    };
    for (const mask_case &k : cases) {
        SCOPED_TRACE(k.mask);
        dml_smd_pad_struc p;
        ASSERT_EQ(dml__smd_pad_from_corners(&p, s, k.mask & 1 ? &bl : nullptr, k.mask & 2 ? &tl : nullptr,
                                            k.mask & 4 ? &br : nullptr, k.mask & 8 ? &tr : nullptr),
                  E_OK);
        EXPECT_EQ(p.status, k.status);
        EXPECT_EQ(p.cor_mask, k.mask);
        EXPECT_EQ(p.x, k.x);
        EXPECT_EQ(p.y, k.y);
        EXPECT_EQ(p.width, k.w);
        EXPECT_EQ(p.height, k.h);
        EXPECT_EQ(p.net, k.net);
    }
    report_capture cap;
    dml_smd_pad_struc p;
    // No corners, or a single corner, cannot define a rectangle and is refused with an argument
    // error.
    for (int mask : {0, 1, 2, 4, 8}) {
        SCOPED_TRACE(mask);
        EXPECT_EQ(dml__smd_pad_from_corners(&p, s, mask & 1 ? &bl : nullptr, mask & 2 ? &tl : nullptr,
                                            mask & 4 ? &br : nullptr, mask & 8 ? &tr : nullptr),
                  DML_SMD_STATUS_ARG);
    }
    EXPECT_TRUE(cap.has("(cor_mask != cor_mask)"));
}

} // namespace
