/* Tests of scaling contours about a point, growing polygon by polygon and the
 * resize that multiplies an area. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_contour_check.h"
#include "mat_log_capture.h"
#include "mat_cont_ops_fixture.h"

#include <cmath>
#include <string>

// Each case scales about (cx, cy) and checks the status, box and area against a0 × area_factor.
// About the far point, the centre 500 maps to 1000000 + 1.001 × (500 - 1000000) = -499.5, and the
// expected box -999..1 keeps the side 1000 around it with the area unchanged.
TEST(MatContScale, scale_cases)
{
    struct scale_case {
        const char *id;
        bool holed; /* the 1,000,000 square with a centred hole, else the 1000 square */
        double sx, sy;
        int cx, cy;
        int status;
        mat_limits_struc box; /* expected when status is 0 */
        double area_factor;
    } cases[] = {
        {"small change about the centre: unchanged", false, 1.001, 1.001, 500, 500, E_OK, {0, 0, 1000, 1000}, 1},
        {"small change about a far point: moved", false, 1.001, 1.001, 1000000, 500, E_OK, {-999, 0, 1, 1000}, 1},
        {"uniform 1.5 with a hole", true, 1.5, 1.5, 0, 0, E_OK, {0, 0, 1500000, 1500000}, 2.25},
        {"(1.0, 0.5) refused", true, 1.0, 0.5, 0, 0, MAT_CONT_STATUS_ARG, {}, 0},
        {"(1.0, 0.95) scaled", true, 1.0, 0.95, 0, 0, E_OK, {0, 0, 1000000, 950000}, 0.95},
    };
    for (const scale_case &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = c.holed ? fx_cont({isl(0, 0, 1000000, 1000000), hole(400000, 400000, 600000, 600000)})
                                       : fx_cont({isl(0, 0, 1000, 1000)});
        // The area before scaling, the base of the area factor.
        double a0 = area_of(cont);
        log_capture log;
        ASSERT_EQ(mat__cont_scale(&cont, c.sx, c.sy, c.cx, c.cy), c.status);
        if (c.status != E_OK) {
            // A refused scale logs a failed check whose text contains "(go_on)".
            EXPECT_NE(g_log.find("(go_on)"), std::string::npos);
        } else {
            mat_limits_struc b = box_of(cont);
            EXPECT_EQ(b.x_min, c.box.x_min);
            EXPECT_EQ(b.y_min, c.box.y_min);
            EXPECT_EQ(b.x_max, c.box.x_max);
            EXPECT_EQ(b.y_max, c.box.y_max);
            // The allowed error is a millionth of the input area.
            EXPECT_NEAR(area_of(cont), a0 * c.area_factor, a0 * 1e-6);
            EXPECT_TRUE(mat_valid_contour(cont));
            if (c.holed) {
                auto polys = mat_check_polys(cont);
                ASSERT_EQ(polys.size(), 2u);
                EXPECT_FALSE(C_POLY_ISLAND(polys[1])) << "the hole stays a hole";
            }
        }
        mat__cont_free(cont);
    }
}

// Two islands scaled by 2 about the origin each move with the scale, 20000-30000 becoming
// 40000-60000, and the header limits cover both.
TEST(MatContScale, islands_each_scaled)
{
    mat_cont_struc *cont = fx_cont({isl(0, 0, 10000, 10000), isl(20000, 0, 30000, 10000)});
    ASSERT_EQ(mat__cont_scale(&cont, 2, 2, 0, 0), E_OK);
    auto polys = mat_check_polys(cont);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(C_POLY_LIMITS(polys[0]).x_max, 20000);
    EXPECT_EQ(C_POLY_LIMITS(polys[1]).x_min, 40000);
    mat_limits_struc b = C_HDR_LIMITS(cont);
    EXPECT_EQ(b.x_min, 0);
    EXPECT_EQ(b.x_max, 60000);
    EXPECT_EQ(b.y_max, 20000);
    EXPECT_TRUE(mat_valid_contour(cont));
    mat__cont_free(cont);
}

// resize_each answers 0 for a zero size and grows each 1000 square by 200 to 1400. area_resize
// only reports s, which matches the side's change: 10000 × (√4 - 1) = 10000 for factor 4 and 10000
// × (√0.25 - 1) = -5000 for 0.25.
TEST(MatContScale, resize_each_and_area_resize)
{
    mat_cont_struc *cont = fx_cont({isl(0, 0, 1000, 1000), isl(5000, 0, 6000, 1000)});
    unsigned char ok = 9;
    ASSERT_EQ(mat__cont_resize_each(&cont, 0, &ok), E_OK);
    EXPECT_EQ(ok, 0);
    ASSERT_EQ(mat__cont_resize_each(&cont, 200, &ok), E_OK);
    EXPECT_EQ(ok, 1);
    EXPECT_NEAR(area_of(cont), 2 * 1400.0 * 1400.0, 1);
    EXPECT_TRUE(mat_valid_contour(cont));
    mat__cont_free(cont);

    cont = fx_cont({isl(0, 0, 10000, 10000)});
    int s = -1;
    ASSERT_EQ(mat__cont_area_resize(cont, 1, &s), E_OK);
    EXPECT_EQ(s, 0);
    ASSERT_EQ(mat__cont_area_resize(cont, 4, &s), E_OK);
    EXPECT_NEAR(s, 10000, 100);
    EXPECT_NEAR(area_of(cont), 1e8, 1) << "the contour itself is not changed";
    ASSERT_EQ(mat__cont_area_resize(cont, 0.25, &s), E_OK);
    EXPECT_NEAR(s, -5000, 50);
    mat__cont_free(cont);
}
