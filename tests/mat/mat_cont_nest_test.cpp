/* Tests of nesting island polygons into islands and holes. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_cop.h"
#include "mat_contour_check.h"
#include "mat_log_capture.h"
#include "mat_cont_ops_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

mat_poly_struc *sq(int cx, int cy, int side)
{
    return isl(cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2);
}
std::string poly_text(mat_poly_struc *p)
{
    const mat_limits_struc &l = C_POLY_LIMITS(p);
    return std::string(C_POLY_ISLAND(p) ? "I" : "H") + "(" + std::to_string(l.x_min) + ", " + std::to_string(l.y_min) +
           ")-(" + std::to_string(l.x_max) + ", " + std::to_string(l.y_max) + ")";
}
std::vector<std::string> polys_text(mat_cont_struc *c)
{
    std::vector<std::string> v;
    for (mat_poly_struc *p : mat_check_polys(c))
        v.push_back(poly_text(p));
    return v;
}

} // namespace

TEST(MatContNest, nest_cases)
{
    struct nest_case {
        const char *id;
        std::vector<mat_limits_struc> boxes;
        int max_shrink;
        int status;
        std::vector<std::string> result;
    } cases[] = {
        {"three concentric squares",
         {{-1000, -1000, 1000, 1000}, {-5000, -5000, 5000, 5000}, {-3000, -3000, 3000, 3000}},
         -1,
         E_OK,
         {"I(-5000, -5000)-(5000, 5000)", "H(-3000, -3000)-(3000, 3000)", "I(-1000, -1000)-(1000, 1000)"}},
        {"two disjoint: smaller box first",
         {{0, 0, 3000, 3000}, {5000, 0, 7000, 2000}},
         -1,
         E_OK,
         {"I(5000, 0)-(7000, 2000)", "I(0, 0)-(3000, 3000)"}},
        {"touching the inside: pulled in",
         {{0, 0, 10000, 10000}, {0, 2000, 3000, 5000}},
         -1,
         E_OK,
         {"I(0, 0)-(10000, 10000)", "H(1016, 3016)-(1984, 3984)"}},
        {"overlapping by 500: both islands",
         {{0, 0, 10000, 10000}, {9500, 0, 19500, 10000}},
         -1,
         E_OK,
         {"I(0, 0)-(10000, 10000)", "I(9500, 0)-(19500, 10000)"}},
        {"overlapping by 5000: the warning", {{0, 0, 10000, 10000}, {5000, 0, 15000, 10000}}, -1, 19001, {}},
    };
    for (const nest_case &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<mat_poly_struc *> polys;
        for (const mat_limits_struc &b : c.boxes)
            polys.push_back(isl(b.x_min, b.y_min, b.x_max, b.y_max));
        mat_cont_struc *cont = nullptr;
        log_capture log;
        ASSERT_EQ(mat__cont_nest_islands(polys.data(), (int)polys.size(), c.max_shrink, &cont), c.status);
        if (c.status == E_OK) {
            std::vector<std::string> got = polys_text(cont);
            bool crossing = std::string(c.id).find("overlapping") != std::string::npos;
            if (crossing)
                std::sort(got.begin(), got.end());
            EXPECT_EQ(got, c.result);
            if (!crossing) { /* crossing islands are left for the caller to merge */
                EXPECT_TRUE(mat_valid_contour(cont));
            }
            mat__cont_free(cont);
        } else {
            EXPECT_EQ(cont, nullptr);
            EXPECT_NE(g_log.find("Contour may contain illegal self intersection\n"), std::string::npos);
        }
        for (mat_poly_struc *p : polys)
            mat__poly_free(p);
    }
}

TEST(MatContNest, pull_in_that_falls_apart)
{
    /* a dumbbell whose neck is thinner than two pull-ins, touching its holder */
    mat_poly_struc *holder = isl(-10000, -10000, 10000, 10000);
    mat_poly_struc *bell = fx_poly(fx_segs({{-10000, -3000},
                                           {-10000, 3000},
                                           {-2000, 3000},
                                           {-2000, 500},
                                           {2000, 500},
                                           {2000, 3000},
                                           {8000, 3000},
                                           {8000, -3000},
                                           {2000, -3000},
                                           {2000, -500},
                                           {-2000, -500},
                                           {-2000, -3000}}));
    ASSERT_NE(bell, nullptr);
    ASSERT_TRUE(C_POLY_ISLAND(bell));
    mat_poly_struc *polys[2] = {holder, bell};
    mat_poly_struc **alt = nullptr;
    int alt_n = 0;
    mat_cont_struc *cont = nullptr;
    ASSERT_EQ(mat__cont_nest_islands_pass(polys, 2, -1, &cont, &alt, &alt_n), E_OK);
    EXPECT_EQ(cont, nullptr);
    EXPECT_EQ(alt_n, 3) << "one longer than its input";
    for (int i = 0; i < alt_n; i++)
        mat__poly_free(alt[i]);
    GEN_FREE(alt);

    ASSERT_EQ(mat__cont_nest_islands(polys, 2, -1, &cont), E_OK);
    std::vector<std::string> got = polys_text(cont);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "I(-10000, -10000)-(10000, 10000)");
    EXPECT_EQ(got[1][0], 'H');
    EXPECT_EQ(got[2][0], 'H');
    EXPECT_TRUE(mat_valid_contour(cont));
    mat__cont_free(cont);
    mat__poly_free(holder);
    mat__poly_free(bell);
}

TEST(MatContNest, failures_and_renest)
{
    mat_poly_struc *h = fx_poly(fx_segs({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
    mat_poly_struc *list[1] = {h};
    mat_cont_struc *cont = nullptr;
    {
        log_capture log;
        EXPECT_EQ(mat__cont_nest_islands(list, 1, -1, &cont), 19001) << "a hole in the list";
        EXPECT_EQ(mat__cont_nest_islands(list, 0, -1, &cont), 19001) << "no polygons";
        EXPECT_EQ(mat__cont_renest(nullptr), 21001);
        mat_cont_struc *none = nullptr;
        EXPECT_EQ(mat__cont_renest(&none), 21001);
    }
    mat__poly_free(h);

    /* holes marked as islands come back as holes */
    mat_cont_struc *wrong = fx_cont({sq(0, 0, 10000), sq(0, 0, 6000), sq(0, 0, 2000)});
    ASSERT_EQ(mat__cont_renest(&wrong), E_OK);
    EXPECT_EQ(polys_text(wrong), (std::vector<std::string>{"I(-5000, -5000)-(5000, 5000)",
                                                          "H(-3000, -3000)-(3000, 3000)",
                                                          "I(-1000, -1000)-(1000, 1000)"}));
    EXPECT_TRUE(mat_valid_contour(wrong));
    mat__cont_free(wrong);
}
