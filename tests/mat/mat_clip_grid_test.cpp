/* Grid patterns clipped to an area: which cells each mode keeps, their growth,
 * and the patterned area as a contour. */
#include <gtest/gtest.h>

#include <cmath>

#include "mat.h"
#include "mat/mat_contour_check.h"

namespace {

// Rectangle shape with lower-left corner (x, y), width w and height h; value initialisation leaves
// every other member zero.
mat_shape_struc clip_grid_rect(int x, int y, int w, int h)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_RECT;
    s.s.rect = {{x, y}, w, h};
    return s;
}

// Returns the absolute value, so the comparisons hold whichever sign mat__cont_area gives the
// contour.
double clip_grid_area_of(const mat_cont_struc *c)
{
    double a = 0;
    EXPECT_EQ(mat__cont_area(c, &a), E_OK);
    return std::fabs(a);
}

// Reports whether (x, y) lies inside the contour or on its edge: the full point-to-contour
// distance is zero or less in both cases.
bool covers(const mat_cont_struc *c, int x, int y)
{
    mat_shape_struc p{}, s{};
    p.type = MAT_SHAPE_POINT;
    p.s.point = {x, y};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = const_cast<mat_cont_struc *>(c);
    mat_dist_struc d{};
    EXPECT_EQ(mat__dist_shapes(&p, &s, &d, DIST_MODE_FULL), E_OK);
    return d.dist <= 0;
}

// One grid call: the area, the growth l passed to the cell builder, diamond or square cells, the
// mode, and the number of cells expected back.
struct grid_case {
    const char *id;
    mat_shape_struc area;
    int l;
    char diamond;
    int mode;
    int cells; /* kept by the mode */
};

TEST(mat_clip_grid, cells_kept_by_each_mode)
{
    const grid_case cases[] = {
        /* 9 x 9 cells meet the area, the inner 7 x 7 lie wholly inside it */
        /* 10 x 10 cells meet the area, the inner 8 x 8 lie wholly inside it */
        {"boundary cells only", clip_grid_rect(50, 50, 900, 900), 0, 0, MAT_CLIP_GRID_BOUNDARY, 100 - 64},
        {"all cells", clip_grid_rect(50, 50, 900, 900), 0, 0, MAT_CLIP_GRID_ALL, 100},
        {"area inside one cell, boundary", clip_grid_rect(20, 20, 60, 60), 0, 0, MAT_CLIP_GRID_BOUNDARY, 1},
        {"area inside one cell, all", clip_grid_rect(20, 20, 60, 60), 0, 0, MAT_CLIP_GRID_ALL, 1},
        /* touching an inset cell counts as meeting it */
        {"area touching the cells beside a grid line", clip_grid_rect(99, 20, 2, 60), 0, 0, MAT_CLIP_GRID_ALL, 2},
        {"area across a grid line", clip_grid_rect(90, 20, 20, 60), 0, 0, MAT_CLIP_GRID_ALL, 2},
        {"diamonds inside one", clip_grid_rect(-10, 20, 20, 20), 0, 1, MAT_CLIP_GRID_ALL, 1},
    };
    for (const grid_case &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *area = NULL;
        ASSERT_EQ(mat__cont_shape_to_cont(&c.area, &area), E_OK);
        mat_shape_struc as{};
        as.type = MAT_SHAPE_CONT;
        as.s.cont = area;
        mat_limits_struc box;
        ASSERT_EQ(mat__cont_limits(area, &box), E_OK);
        mat_clip_cells_struc cells{};
        // Both builders take the area's bounding box, a grid origin of (0, 0), a pitch of 100 in x
        // and in y, the growth, the cells to fill, the area as a shape for the inside test, and
        // the mode.
        const int st = c.diamond ? mat__clip_grid_diamond(&box, 0, 0, 100, 100, c.l, &cells, &as, c.mode)
                                 : mat__clip_grid_square(&box, 0, 0, 100, 100, c.l, &cells, &as, c.mode);
        ASSERT_EQ(st, E_OK);
        EXPECT_EQ(cells.num, c.cells);
        mat__clip_grid_cells_free(&cells);
        mat__cont_free(area);
    }
}

TEST(mat_clip_grid, kept_cells_grow_by_half_the_growth)
{
    const mat_shape_struc a = clip_grid_rect(20, 20, 60, 60);
    mat_cont_struc *area = NULL;
    ASSERT_EQ(mat__cont_shape_to_cont(&a, &area), E_OK);
    mat_shape_struc as{};
    as.type = MAT_SHAPE_CONT;
    as.s.cont = area;
    mat_limits_struc box;
    ASSERT_EQ(mat__cont_limits(area, &box), E_OK);
    mat_clip_cells_struc cells{};
    /* the origin moves by whole pitches to the box's lower left */
    ASSERT_EQ(mat__clip_grid_square(&box, 1000, -2000, 100, 100, 21, &cells, &as, MAT_CLIP_GRID_ALL), E_OK);
    ASSERT_EQ(cells.num, 1);
    mat_limits_struc cb;
    ASSERT_EQ(mat__cont_limits(cells.cell[0].s.cont, &cb), E_OK);
    // With l = 21 each side moves out by 10, so the one cell 0..100 that holds the area comes back
    // as -10..110. The shifted origin (1000, -2000) still leaves the grid lines on multiples of
    // 100.
    EXPECT_EQ(cb.x_min, -10);
    EXPECT_EQ(cb.y_min, -10);
    EXPECT_EQ(cb.x_max, 110);
    EXPECT_EQ(cb.y_max, 110);
    mat__clip_grid_cells_free(&cells);
    mat__cont_free(area);
}

TEST(mat_clip_grid, boundary_cells_cut_to_the_area)
{
    /* two rows of cells, none wholly inside: all united and cut to the area */
    const mat_shape_struc area = clip_grid_rect(50, 50, 900, 100);
    mat_clip_struc *clipped = NULL;
    int n = -1;
    // The area 50..950 by 50..150 crosses the grid line y = 100. The single contour returned must
    // have the area's own 900 by 100, and it excludes (20, 20), which lies in a cell but outside
    // the area.
    ASSERT_EQ(mat__clip_grid_boundary(0, 0, 100, 100, 2, 0, &area, &clipped, &n), E_OK);
    ASSERT_EQ(n, 1);
    ASSERT_EQ(clipped[0].shape.type, MAT_SHAPE_CONT);
    EXPECT_EQ(clipped[0].relation, MAT_CLIP_INSIDE);
    mat_cont_struc *cut = clipped[0].shape.s.cont;
    EXPECT_TRUE(mat_valid_contour(cut));
    EXPECT_TRUE(covers(cut, 60, 60));
    EXPECT_FALSE(covers(cut, 20, 20));
    EXPECT_NEAR(clip_grid_area_of(cut), 900.0 * 100, 1);
    mat__clip_free_shapes(n, clipped);
    GEN_FREE(clipped);

    /* an area inside one cell keeps that cell */
    const mat_shape_struc inner = clip_grid_rect(101, 101, 98, 98);
    // The rectangle 101..199 lies in the cell 100..200 on both axes without touching its lines, so
    // one record comes back.
    ASSERT_EQ(mat__clip_grid_boundary(0, 0, 100, 100, 0, 0, &inner, &clipped, &n), E_OK);
    EXPECT_EQ(n, 1);
    mat__clip_free_shapes(n, clipped);
    GEN_FREE(clipped);
}

TEST(mat_clip_grid, the_pad_kept_within_itself_gives_its_area)
{
    // For both square and diamond cells, keeping the pad within a contour of its own outline must
    // give back a valid contour whose area matches the pad's 730 by 520 within 1.
    for (char diamond : {0, 1}) {
        SCOPED_TRACE(diamond ? "diamonds" : "squares");
        mat_shape_struc pad = clip_grid_rect(30, 40, 730, 520);
        mat_shape_struc keep{};
        keep.type = MAT_SHAPE_CONT;
        ASSERT_EQ(mat__cont_shape_to_cont(&pad, &keep.s.cont), E_OK);
        mat_cont_struc *res = NULL;
        ASSERT_EQ(mat__clip_grid_cont(0, 0, 100, 100, 0, diamond, &keep, &pad, &res), E_OK);
        ASSERT_NE(res, nullptr);
        EXPECT_EQ(pad.type, MAT_SHAPE_CONT);
        EXPECT_TRUE(mat_valid_contour(res));
        EXPECT_NEAR(clip_grid_area_of(res), 730.0 * 520, 1);
        // The call has turned the rectangle in pad into a contour, so pad.s.cont is freed here
        // along with the copy in keep and the result.
        mat__cont_free(res);
        mat__cont_free(keep.s.cont);
        mat__cont_free(pad.s.cont);
    }
}

} // namespace
