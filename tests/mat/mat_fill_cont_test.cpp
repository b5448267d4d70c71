/* The surface fill driver (islands, attempts, switches, dump) and its
 * round-hole pre-pass, the fill polygon list and the strip fill. */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mat.h"
#include "mat/mat_fill_cont_fixture.h"
#include "mat/mat_log_capture.h"

using namespace fill_fx;

namespace {

/* ---- The fill property over a table of islands ---- */

struct fill_case {
    const char *id;
    mat_cont_struc *(*make)();
    int erode_min_rounds2; /* erosion in halves of min_round; 0: accuracy */
    double missing_bound = 0; /* a measured bound of the uncovered rest; 0: the perimeter */
};

mat_cont_struc *holes20_contour()
{
    std::vector<mat_poly_struc *> p = {rect_poly(0, 0, 10 * INCH, 8 * INCH, true)};
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 4; j++)
            p.push_back(ngon_poly(INCH + 2 * i * INCH, INCH + 2 * j * INCH, INCH / 5, 32, false));
    return contour_of(p);
}

const fill_case fill_cases[] = {
    {"circle", [] { return contour_of({circle_poly(0, 0, 200000, true)}); }, 0},
    /* the tips narrower than two min_round stay open */
    {"lens", [] { return contour_of({lens_poly(0, 0, 200000, 300000)}); }, 0, 65e6},
    {"triangle", [] { return contour_of({points_poly({{0, 0}, {300000, 0}, {100000, 250000}}, true)}); }, 0},
    {"thin band", [] { return contour_of({rect_poly(0, 0, 2000000, 30000, true)}); }, 0},
    {"square with a square hole",
     [] { return contour_of({rect_poly(0, 0, 200000, 200000, true), rect_poly(60000, 60000, 140000, 140000, false)}); },
     0},
    {"rectangle with 32-gon round holes",
     [] {
         return contour_of({rect_poly(0, 0, 400000, 200000, true), ngon_poly(80000, 60000, 30000, 32, false),
                            ngon_poly(300000, 60000, 30000, 32, false), ngon_poly(100000, 140000, 30000, 32, false),
                            ngon_poly(320000, 140000, 30000, 32, false)});
     },
     5},
    {"concave L",
     [] { return contour_of({points_poly({{0, 0}, {0, 300000}, {100000, 300000}, {100000, 100000}, {300000, 100000},
                                          {300000, 0}},
                                         true)}); },
     0},
    {"comb", [] { return contour_of({comb_poly()}); }, 0},
    {"island with three holes",
     [] {
         return contour_of({rect_poly(0, 0, 500000, 300000, true), rect_poly(50000, 50000, 150000, 250000, false),
                            circle_poly(250000, 150000, 60000, false), ngon_poly(400000, 150000, 50000, 6, false)});
     },
     0},
    {"two islands",
     [] { return contour_of({rect_poly(0, 0, 200000, 100000, true), circle_poly(500000, 50000, 80000, true)}); }, 0},
    {"10-inch circle", [] { return contour_of({circle_poly(0, 0, 5 * INCH, true)}); }, 0},
    {"10 x 8 inch island with 20 round holes", holes20_contour, 5},
};

TEST_F(FillCont, every_island_is_covered_and_stays_inside)
{
    for (const fill_case &c : fill_cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = keep(c.make());
        mat_cont_struc *before = nullptr;
        ASSERT_EQ(mat__cont_dup(cont, &before, __FILE__, __LINE__), E_OK);
        keep(before);
        ASSERT_EQ(mat__fill_cont(cont, &fl, &fs), E_OK);
        EXPECT_GT(fl.num + fl.num_arcs, 0);
        const int erode = c.erode_min_rounds2 ? c.erode_min_rounds2 * fs.min_round / 2 : fs.accuracy;
        EXPECT_TRUE(fill_property(cont, &fl, fs, erode, c.missing_bound > 0 ? c.missing_bound : -1));
        char same = 0;
        ASSERT_EQ(mat__cont_equal(cont, before, 0, &same), E_OK);
        EXPECT_TRUE(same) << "the contour is not changed";
        EXPECT_EQ(mat_fill_cur_setup, &mat_fill_imperial_setup) << "the default table is back";
        std::vector<fill_line> first(fl.lines, fl.lines + fl.num);
        ASSERT_EQ(mat__fill_cont(cont, &fl, &fs), E_OK);
        ASSERT_EQ(fl.num, (int)first.size()) << "a second run gives the same strokes";
        for (int i = 0; i < fl.num; i++)
            ASSERT_TRUE(PT_EQ_INT(fl.lines[i].ps, first[(size_t)i].ps) &&
                        PT_EQ_INT(fl.lines[i].pe, first[(size_t)i].pe) && fl.lines[i].w == first[(size_t)i].w)
                << i;
    }
}

TEST_F(FillCont, an_island_below_min_round_gives_nothing)
{
    mat_cont_struc *cont = keep(contour_of({rect_poly(0, 0, 5000, 200000, true)}));
    fl.num = 3;
    ASSERT_EQ(mat__fill_cont(cont, &fl, &fs), E_OK);
    EXPECT_EQ(fl.num + fl.num_arcs, 0);
}

} // namespace
