/* Property of the incremental edits: small shapes taken one by one out of an
 * indexed island (added as holes, or cut from the island's outline) leave the
 * same material as one difference of all of them by the contour engine. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_cop.h"
#include "mat_contour_check.h"
#include "mat_cont_ops_fixture.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{

const int SIDE = 100000; /* the island (0, 0)-(SIDE, SIDE) */
const mat_limits_struc HOLES[2] = {{20000, 20000, 30000, 30000}, {60000, 55000, 75000, 70000}};

mat_cont_struc *cont_edit_props_indexed_island()
{
    std::vector<mat_poly_struc *> polys = {isl(0, 0, SIDE, SIDE)};
    for (const mat_limits_struc &h : HOLES)
        polys.push_back(hole(h.x_min, h.y_min, h.x_max, h.y_max));
    return fx_indexed(polys);
}

struct cont_edit_props_placed {
    mat_shape_struc shape;
    mat_limits_struc box;
    double perimeter;
};

bool boxes_apart(const mat_limits_struc &a, const mat_limits_struc &b, int gap)
{
    return a.x_max + gap < b.x_min || b.x_max + gap < a.x_min || a.y_max + gap < b.y_min || b.y_max + gap < a.y_min;
}

/* Far enough from the island's outline lines not to touch them along an
 * edge or at a single point. */
bool clear_of_outline(const mat_limits_struc &b)
{
    for (int v : {0, SIDE})
        for (int lo : {b.x_min, b.y_min, b.x_max, b.y_max})
            if (std::abs(lo - v) < 20)
                return false;
    return true;
}

/* 200 circles and rectangles, apart from each other and from the holes, some
 * of them across the island's outline, some wholly outside it. */
std::vector<cont_edit_props_placed> cont_edit_props_random_shapes(uint32_t seed)
{
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return lo + (int)(rng() % (uint32_t)(hi - lo + 1)); };
    std::vector<cont_edit_props_placed> out;
    while (out.size() < 200) {
        cont_edit_props_placed p{};
        int cx = pick(-1500, SIDE + 1500), cy = pick(-1500, SIDE + 1500);
        switch (rng() % 6) { /* one in three near the outline */
        case 0: cx = pick(-800, 800); break;
        case 1: cy = SIDE + pick(-800, 800); break;
        default: break;
        }
        if (rng() % 2 == 0) {
            int r = pick(100, 700);
            p.shape.type = MAT_SHAPE_CIRCLE;
            p.shape.s.circle.pc = {cx, cy};
            p.shape.s.circle.r = r;
            p.box = {cx - r, cy - r, cx + r, cy + r};
            p.perimeter = 2 * M_PI * r;
        } else {
            int w = pick(200, 1500), h = pick(200, 1500);
            p.shape.type = MAT_SHAPE_RECT;
            p.shape.s.rect.pll = {cx - w / 2, cy - h / 2};
            p.shape.s.rect.w = w;
            p.shape.s.rect.h = h;
            p.box = {cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
            p.perimeter = 2.0 * (w + h);
        }
        bool ok = clear_of_outline(p.box);
        for (const mat_limits_struc &h : HOLES)
            ok = ok && boxes_apart(p.box, h, 100);
        for (const cont_edit_props_placed &q : out)
            ok = ok && boxes_apart(p.box, q.box, 100);
        if (ok)
            out.push_back(p);
    }
    return out;
}

} // namespace

TEST(MatContEditProps, incremental_equals_all_at_once)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<cont_edit_props_placed> shapes = cont_edit_props_random_shapes(seed);
        mat_cont_struc *cont = cont_edit_props_indexed_island();
        mat_cont_struc *extra = nullptr;
        gen_ind_list_struc list{};
        int added = 0, cut = 0;
        double perimeter = 4.0 * SIDE;
        for (size_t k = 0; k < shapes.size(); k++) {
            SCOPED_TRACE("shape " + std::to_string(k));
            const cont_edit_props_placed &p = shapes[k];
            unsigned char outside = 0;
            ASSERT_EQ(mat__cont_shape_touch(cont, &p.shape, &list, &outside, nullptr), E_OK);
            if (list.num == 0 && !outside) {
                ASSERT_EQ(mat__cont_add_hole(&cont, &p.shape, &extra), E_OK);
                added++;
            } else if (list.num == 1 && list.ind[0] == MAT_CONT_CONT_HDR_NUM) {
                ASSERT_EQ(mat__cont_cut_island(&cont, &p.shape, &extra), E_OK);
                cut++;
            } else {
                ASSERT_TRUE(outside) << "a shape apart from the holes touches " << list.num << " polygons";
                continue;
            }
            perimeter += p.perimeter;
            ASSERT_TRUE(C_LEGAL_IND_INH(cont)) << "small cuts leave a dominant island";
            ASSERT_TRUE(mat_valid_contour(cont));
        }
        EXPECT_GT(added, 100);
        EXPECT_GT(cut, 20);
        EXPECT_EQ(extra, nullptr) << "no cut splits the island";

        /* the engine's difference of the whole set, in one run */
        mat_cont_struc *plain = cont_edit_props_indexed_island();
        gen__2d_free(C_HDR_HIND(plain));
        C_HDR_HIND(plain) = NO_HOLE_IND;
        std::vector<cont_op> ops(1 + shapes.size());
        ops[0].shape.type = MAT_SHAPE_CONT;
        ops[0].shape.s.cont = plain;
        ops[0].op = CONT_OP_UNION;
        for (size_t k = 0; k < shapes.size(); k++) {
            ops[k + 1].shape = shapes[k].shape;
            ops[k + 1].op = CONT_OP_DIFF;
        }
        mat_cont_struc *all = nullptr;
        ASSERT_EQ(mat__cop_contourize(ops.data(), (int)ops.size(), nullptr, &all), E_OK);
        /* the engine may round an edge by a unit */
        EXPECT_NEAR(area_of(cont), area_of(all), perimeter);
        EXPECT_EQ(mat_check_polys(cont).size(), mat_check_polys(all).size());
        ASSERT_EQ(mat__cont_compact(cont), E_OK);
        EXPECT_TRUE(mat_valid_contour(cont));
        mat__cont_free(all);
        mat__cont_free(plain);
        mat__cont_free(cont);
        gen__sort_ind_list_free(&list);
    }
}
