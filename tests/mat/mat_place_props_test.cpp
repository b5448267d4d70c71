/* Panel placement properties over outlines, spacings, border distances, the
 * centre flag, angles, orientation flags and border sizes: the placed outlines
 * are counted as the records say, stay inside the border at the border
 * distance, keep their spacing without overlapping, are centred when asked
 * and give the utilisation; and the end-to-end panel of the sample job. */
#include "mat_place_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

struct outline_case {
    const char *id;
    pts p;
    bool box; /* the outline is its own box: spacings hold along each axis */
};

// Seven outlines set away from the origin, so each placement must also move them; only the
// rectangle counts as its own box.
std::vector<outline_case> outlines()
{
    return {
        {"rectangle", fx_box(100, 200, 3000, 1500), true},
        {"64-gon", fx_ngon(64, 500, -300, 1000), false},
        {"L 300", fx_l(300, -100, 50, 2000), false},
        {"L 310", fx_l(310, -100, 50, 2000), false},
        {"L 320", fx_l(320, -100, 50, 2000), false},
        {"L 400", fx_l(400, -100, 50, 2000), false},
        {"irregular", {{0, 0}, {2500, 300}, {2200, 1800}, {900, 2400}, {-300, 1200}}, false},
    };
}

/* One placed copy: its outline as a polygon and its box. */
struct copy {
    // Owned by the copy and freed at the end of check_props.
    mat_poly_struc *poly = nullptr;
    mat_limits_struc box;
};

// Shoelace area; the absolute value makes the winding irrelevant, e.g. the 3000 x 1500 rectangle
// gives 4500000.
double props_area_of(const pts &p)
{
    double s = 0.0;
    for (size_t i = 0; i < p.size(); i++) {
        const mat_point_struc &a = p[i], &b = p[(i + 1) % p.size()];
        s += (double)b.x * a.y - (double)a.x * b.y;
    }
    return std::fabs(s) * 0.5;
}

// Gives -1 if the intersection fails and 0 when it leaves no contour, so only a real shared area
// counts as overlap.
double overlap_area(mat_poly_struc *a, mat_poly_struc *b)
{
    mat_cont_struc *res = nullptr;
    if (mat__cop_cont_intersect(a, b, &res, NULL) != E_OK)
        return -1.0;
    double area = 0.0;
    if (res) {
        mat__cont_area(res, &area);
        mat__cont_free(res);
    }
    return area;
}

/* Checks one placement; the failures name the case. */
void check_props(const outline_case &oc, const place_in &in, const std::string &id)
{
    SCOPED_TRACE(id);
    placed p;
    place(oc.p, in, p);
    ASSERT_EQ(p.status, E_OK);
    const std::vector<mat_trans_struc> trs = p.transforms();
    const int n = p.count();
    // transforms() returns nothing on a failed expansion, so this also catches that.
    ASSERT_EQ((int)trs.size(), n);
    // Utilisation is the copies' total area over the border's; for the sample panel 35 x 9 square
    // inches over 24 x 18 gives 315/432.
    EXPECT_NEAR(p.util, n * props_area_of(oc.p) / ((double)in.w * in.h), 1e-9);
    if (n == 0)
        return;

    const int min_pd = std::min(in.pdx, in.pdy);
    // Keeps a 2-unit tolerance; with negative spacing copies may come nearer the border by that
    // spacing, e.g. border distance 250 and spacing -100 allow 148.
    const int keep = in.pdx < 0 ? in.border_dist + min_pd - 2 : in.border_dist - 2;
    std::vector<copy> copies;
    // Union of every copy's box, used for the border and centring checks.
    mat_limits_struc all = MAT_LIMITS_EMPTY_INIT;
    for (const mat_trans_struc &tr : trs) {
        const pts q = moved(oc.p, tr);
        copy c;
        c.box = MAT_LIMITS_EMPTY_INIT;
        for (const mat_point_struc &pt : q) {
            c.box.x_min = std::min(c.box.x_min, pt.x);
            c.box.y_min = std::min(c.box.y_min, pt.y);
            c.box.x_max = std::max(c.box.x_max, pt.x);
            c.box.y_max = std::max(c.box.y_max, pt.y);
        }
        all.x_min = std::min(all.x_min, c.box.x_min);
        all.y_min = std::min(all.y_min, c.box.y_min);
        all.x_max = std::max(all.x_max, c.box.x_max);
        all.y_max = std::max(all.y_max, c.box.y_max);
        EXPECT_EQ(mat__cont_points_to_poly(q.data(), (int)q.size(), 0, &c.poly), E_OK);
        copies.push_back(c);
    }
    /* inside the caller's border at the border distance */
    const int left = all.x_min - in.bx, right = in.bx + in.w - all.x_max;
    const int bottom = all.y_min - in.by, top = in.by + in.h - all.y_max;
    EXPECT_GE(std::min({left, right, bottom, top}), keep)
        << left << " " << right << " " << bottom << " " << top;
    // Centred means equal margins on each axis, within one unit.
    if (in.center) {
        EXPECT_LE(std::abs(left - right), 1) << left << " " << right;
        EXPECT_LE(std::abs(bottom - top), 1) << bottom << " " << top;
    }

    /* neighbours: no overlap and the spacing kept */
    if (in.pdx >= 0 && in.pdy >= 0) {
        // An odd spacing is rounded down to even, less 2 units: 100 needs 98, and 0 needs -2, so
        // touching copies pass.
        const int need = 2 * (min_pd / 2) - 2;
        std::vector<int> order(copies.size());
        for (size_t i = 0; i < order.size(); i++)
            order[i] = (int)i;
        // Sorted by left edge, so the inner loop can stop at the first copy starting beyond reach.
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return copies[a].box.x_min < copies[b].box.x_min; });
        // At most three failures are reported per case to keep the output short.
        int reported = 0;
        const int reach = std::max(in.pdx, in.pdy) + 2;
        for (size_t ia = 0; ia < order.size() && reported < 3; ia++) {
            const copy &a = copies[order[ia]];
            for (size_t ib = ia + 1; ib < order.size() && reported < 3; ib++) {
                const copy &b = copies[order[ib]];
                if (b.box.x_min > a.box.x_max + reach)
                    break;
                // A pair apart in y is skipped without stopping, since later copies may still be
                // near in y.
                if (b.box.y_min > a.box.y_max + reach || a.box.y_min > b.box.y_max + reach)
                    continue;
                if (oc.box) {
                    /* a box apart along one axis keeps that axis' spacing */
                    const int gx = std::max(b.box.x_min - a.box.x_max, a.box.x_min - b.box.x_max);
                    const int gy = std::max(b.box.y_min - a.box.y_max, a.box.y_min - b.box.y_max);
                    // Boxes pass when apart along x by at least pdx less 2, or along y by at least
                    // pdy less 2.
                    const bool ok = (gx >= in.pdx - 2 && gx >= 0) || (gy >= in.pdy - 2 && gy >= 0);
                    if (!ok) {
                        ADD_FAILURE() << "copies " << order[ia] << " and " << order[ib] << " gaps " << gx << ", "
                                      << gy;
                        reported++;
                    }
                    continue;
                }
                mat_shape_struc sa = {}, sb = {};
                sa.type = sb.type = MAT_SHAPE_CONT;
                sa.s.cont = a.poly;
                sb.s.cont = b.poly;
                mat_dist_struc d = {};
                ASSERT_EQ(mat__dist_shapes(&sa, &sb, &d, 0), E_OK);
                // The overlap area is only computed when the outlines touch or cross; any nonzero
                // area or a distance below need fails.
                const double ov = d.dist <= 0 ? overlap_area(a.poly, b.poly) : 0.0;
                if (d.dist < need || ov != 0.0) {
                    ADD_FAILURE() << "copies " << order[ia] << " and " << order[ib] << " distance " << d.dist
                                  << " overlap " << ov;
                    reported++;
                }
            }
        }
    }
    for (copy &c : copies)
        mat__cont_free(c.poly);
}

} // namespace

// 7 outlines x 5 spacings x 2 border distances x 2 centre flags x 5 angles x 3 orientation pairs x
// 2 borders gives 4200 placements, all with the border corner at (-700, 300).
TEST(mat_place_props, small_and_medium_borders)
{
    const int spacings[][2] = {{0, 0}, {100, 100}, {100, 300}, {300, 100}, {-100, -100}};
    const int allows[][2] = {{1, 1}, {1, 0}, {0, 1}};
    const int borders[][2] = {{1500, 1200}, {9000, 7000}};
    for (const outline_case &oc : outlines())
        for (const auto &sp : spacings)
            for (int bd : {0, 250})
                for (bool center : {false, true})
                    for (int angle = -1; angle <= 3; angle++)
                        for (const auto &al : allows)
                            for (const auto &b : borders) {
                                // Fields in place_in order: border size, spacings, border
                                // distance, centre, angle, both orientation flags, border corner.
                                place_in in = {b[0], b[1], sp[0], sp[1], bd, center, angle, al[0], al[1], -700, 300};
                                std::ostringstream id;
                                id << oc.id << " spacing " << sp[0] << "," << sp[1] << " bd " << bd << " center "
                                   << center << " angle " << angle << " allow " << al[0] << al[1] << " border "
                                   << b[0] << "x" << b[1];
                                check_props(oc, in, id.str());
                            }
}

TEST(mat_place_props, about_a_thousand_copies)
{
    const int spacings[][2] = {{0, 0}, {100, 300}};
    for (const outline_case &oc : outlines())
        for (const auto &sp : spacings)
            for (bool center : {false, true})
                for (int angle : {-1, 1}) {
                    // A 60000 x 50000 border at (1000, -2000) with border distance 250.
                    place_in in = {60000, 50000, sp[0], sp[1], 250, center, angle, 1, 1, 1000, -2000};
                    std::ostringstream id;
                    id << oc.id << " spacing " << sp[0] << "," << sp[1] << " center " << center << " angle "
                       << angle;
                    check_props(oc, in, id.str());
                }
}

/* The pcb profile of the sample job (a 3 x 3 inch square) in a 24 x 18 inch
 * panel, 0.1 inch apart and 0.5 inch from the border. */
TEST(mat_place_props, sample_panel)
{
    const int inch = 10160000; /* system units per inch */
    const pts profile = fx_box(0, 0, 3 * inch, 3 * inch);
    placed p;
    // Seven 3-inch squares with six 0.1-inch gaps take 21.6 of the 23 inches inside the 0.5-inch
    // margins; eight would need 24.7. Along 18 inches, five take 15.4 of 17 and six would need
    // 18.5.
    place(profile, {24 * inch, 18 * inch, inch / 10, inch / 10, inch / 2, true, -1, 1, 1}, p);
    ASSERT_EQ(p.status, E_OK);
    EXPECT_EQ(p.count(), 35);
    EXPECT_DOUBLE_EQ(p.util, 315.0 / 432.0);
    // The whole result is one step-and-repeat record with no packs.
    EXPECT_EQ(p.num_pack, 0);
    /* 7 along the 24 inch side, 5 along the 18 inch side */
    ASSERT_EQ(p.num_sr, 1);
    EXPECT_EQ(p.sr[0].nx, 7);
    EXPECT_EQ(p.sr[0].ny, 5);
    // Runs the general checks on the same placement.
    check_props({"pcb", profile, true}, {24 * inch, 18 * inch, inch / 10, inch / 10, inch / 2, true, -1, 1, 1}, "pcb");
}
