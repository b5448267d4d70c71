/* SMD pads: rows of rectangles (kinds, pitch, contained pads, grids, the
 * band across a row), packages of facing rows, the side of a pin, a
 * package's pitch, and the shape test against a connectivity layer through
 * a test double of the connectivity queries. */
#include "dml.h"
#include "dml_test_util.h"

#include "../gen/gen_report_capture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Builds a rectangle from its centre: the corner is the centre minus half the size. With integer
// halves, an odd width puts the true centre half a unit to the right.
dml_smd_rect_struc rect_at(int cx, int cy, int w, int h)
{
    return {cx - w / 2, cy - h / 2, w, h};
}

/* Equal rectangles centred on the given points. */
std::vector<dml_smd_rect_struc> pads_at(const std::vector<std::pair<int, int>> &centres, int w = 20000, int h = 40000)
{
    std::vector<dml_smd_rect_struc> r;
    for (auto [x, y] : centres)
        r.push_back(rect_at(x, y, w, h));
    return r;
}

/* A grid of nx by ny square pads, dx and dy apart. */
std::vector<dml_smd_rect_struc> grid(int nx, int ny, int dx, int dy)
{
    std::vector<dml_smd_rect_struc> r;
    for (int j = 0; j < ny; j++)
        for (int i = 0; i < nx; i++)
            r.push_back(rect_at(i * dx, j * dy, 20000, 20000));
    return r;
}

struct rows_result {
    // The status stays -1 until the search has been called.
    int status = -1;
    std::vector<dml_smd_row_struc> rows;
};

// An empty input is passed as a null pointer. Whatever the status, a result without rows must
// leave the row pointer null and the count at 0. The rows are copied out and the library's block
// is freed with GEN_FREE.
rows_result find_rows(const std::vector<dml_smd_rect_struc> &rects, int mode = 0)
{
    rows_result res;
    dml_smd_row_struc *rows = nullptr;
    int num = -1;
    res.status =
        dml__smd_pad_rows(rects.empty() ? nullptr : rects.data(), (int)rects.size(), MAXINT, &rows, &num, mode);
    if (res.status == E_OK && num > 0) {
        EXPECT_NE(rows, nullptr);
        res.rows.assign(rows, rows + num);
    } else {
        EXPECT_EQ(rows, nullptr);
        EXPECT_EQ(num, 0);
    }
    if (rows)
        GEN_FREE(rows);
    return res;
}

struct row_expect {
    int orientation;
    int num;
    int x1, y1, x2, y2;
    int pitch;
};

struct rows_case {
    const char *id;
    std::vector<dml_smd_rect_struc> rects;
    int mode;
    std::vector<row_expect> rows;
};

// Middle pad of offset: it is centred at y 10000 and 40000 high, so it spans -10000 to 30000,
// while the others span -20000 to 20000. The shared band is -10000 to 20000, whose centre 5000
// becomes the row's y.
TEST(dml_smd, pad_rows)
{
    /* A vertical row of three, and a row whose middle pad sits higher:
     * only the band all three share counts across it. */
    std::vector<dml_smd_rect_struc> offset = pads_at({{0, 0}, {100000, 10000}, {200000, 0}});
    std::vector<dml_smd_rect_struc> inside = pads_at({{0, 0}, {100000, 0}, {200000, 0}, {300000, 0}});
    inside.push_back(rect_at(100000, 0, 20000, 40000));    /* equal to the second */
    inside.push_back(rect_at(205000, 3000, 10000, 20000)); /* inside the third */
    std::vector<dml_smd_rect_struc> grid33 = grid(3, 3, 100000, 100000);

    // Row endpoints are the first and last pad centres along the row. "two" shows that two pads
    // make no row. Gaps of 100000 and 120000 are too uneven, but 100000 and 110000 pass with pitch
    // 100000. A middle pad twice as wide breaks the row. The equal copy and the contained pad add
    // no members, so the count stays 4. On equal spacing the horizontal rows win; with columns
    // 150000 apart the rows run vertically along the closer 100000 spacing. Diagonals appear only
    // in mode 1, with pitch MAXINT.
    std::vector<rows_case> cases = {
        {"three_equal",
         pads_at({{0, 0}, {100000, 0}, {200000, 0}}),
         0,
         {{DML_SMD_ROW_HORIZ, 3, 0, 0, 200000, 0, 100000}}},
        {"input_order_free",
         pads_at({{200000, 0}, {0, 0}, {100000, 0}}),
         0,
         {{DML_SMD_ROW_HORIZ, 3, 0, 0, 200000, 0, 100000}}},
        {"two", pads_at({{0, 0}, {100000, 0}}), 0, {}},
        {"uneven_spacing", pads_at({{0, 0}, {100000, 0}, {220000, 0}}), 0, {}},
        {"spacing_within_tolerance",
         pads_at({{0, 0}, {100000, 0}, {210000, 0}}),
         0,
         {{DML_SMD_ROW_HORIZ, 3, 0, 0, 210000, 0, 100000}}},
        {"vertical",
         pads_at({{0, 0}, {0, 100000}, {0, 200000}}, 40000, 20000),
         0,
         {{DML_SMD_ROW_VERT, 3, 0, 0, 0, 200000, 100000}}},
        {"band_across", offset, 0, {{DML_SMD_ROW_HORIZ, 3, 0, 5000, 200000, 5000, 100000}}},
        {"sizes_apart",
         {rect_at(0, 0, 20000, 40000), rect_at(100000, 0, 40000, 40000), rect_at(200000, 0, 20000, 40000)},
         0,
         {}},
        {"contained_pads", inside, 0, {{DML_SMD_ROW_HORIZ, 4, 0, 0, 300000, 0, 100000}}},
        {"grid_ties_horizontal",
         grid33,
         0,
         {{DML_SMD_ROW_HORIZ, 3, 0, 0, 200000, 0, 100000},
          {DML_SMD_ROW_HORIZ, 3, 0, 100000, 200000, 100000, 100000},
          {DML_SMD_ROW_HORIZ, 3, 0, 200000, 200000, 200000, 100000}}},
        {"grid_closer_columns",
         grid(3, 3, 150000, 100000),
         0,
         {{DML_SMD_ROW_VERT, 3, 0, 0, 0, 200000, 100000},
          {DML_SMD_ROW_VERT, 3, 150000, 0, 150000, 200000, 100000},
          {DML_SMD_ROW_VERT, 3, 300000, 0, 300000, 200000, 100000}}},
        {"slanted_mode0", pads_at({{0, 0}, {100000, 100000}, {200000, 200000}}, 20000, 20000), 0, {}},
        {"slanted_mode1",
         pads_at({{0, 0}, {100000, 100000}, {200000, 200000}}, 20000, 20000),
         1,
         {{DML_SMD_ROW_DIAG, 3, 0, 0, 200000, 200000, MAXINT}}},
        {"none", {}, 0, {}},
    };
    for (const rows_case &c : cases) {
        SCOPED_TRACE(c.id);
        rows_result res = find_rows(c.rects, c.mode);
        ASSERT_EQ(res.status, E_OK);
        ASSERT_EQ(res.rows.size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); i++) {
            const dml_smd_row_struc &r = res.rows[i];
            const row_expect &e = c.rows[i];
            SCOPED_TRACE(i);
            EXPECT_EQ((int)r.f.orientation, e.orientation);
            EXPECT_EQ(r.num, e.num);
            EXPECT_EQ(r.f.several, 1);
            // A fresh row belongs to no package yet; dml__smd_packages sets link later.
            EXPECT_EQ(r.link, -1);
            EXPECT_EQ(r.x1, e.x1);
            EXPECT_EQ(r.y1, e.y1);
            EXPECT_EQ(r.x2, e.x2);
            EXPECT_EQ(r.y2, e.y2);
            EXPECT_EQ(r.pitch, e.pitch);
        }
    }
}

/* Every pad of a larger grid lands in exactly one row. */
TEST(dml_smd, pad_rows_grid_members)
{
    // A 6 by 4 grid with equal spacing gives horizontal rows of 6, so 4 rows. A 5 by 7 grid with x
    // spacing 127000 above y spacing 100000 gives vertical rows of 7, so 5 rows.
    for (auto [nx, ny, dx, dy] : std::vector<std::array<int, 4>>{{6, 4, 100000, 100000}, {5, 7, 127000, 100000}}) {
        SCOPED_TRACE(std::to_string(nx) + "x" + std::to_string(ny));
        rows_result res = find_rows(grid(nx, ny, dx, dy));
        ASSERT_EQ(res.status, E_OK);
        int members = 0;
        for (const dml_smd_row_struc &r : res.rows)
            members += r.num;
        EXPECT_EQ(members, nx * ny);
        int along = dx <= dy ? nx : ny;
        EXPECT_EQ((int)res.rows.size(), nx * ny / along);
    }
}

TEST(dml_smd, pad_rows_errors)
{
    std::vector<dml_smd_rect_struc> rects = pads_at({{0, 0}, {100000, 0}, {200000, 0}});
    dml_smd_row_struc *rows = nullptr;
    int num = 0;
    {
        report_capture cap;
        // Mode 2 is refused and the failed condition is reported. A null rows out-pointer and null
        // rects with a count of 3 are refused too.
        EXPECT_EQ(dml__smd_pad_rows(rects.data(), 3, MAXINT, &rows, &num, 2), DML_SMD_STATUS_ARG);
        EXPECT_TRUE(cap.has("(rows_mode & 0) at ")) << cap.all();
        EXPECT_EQ(dml__smd_pad_rows(rects.data(), 3, MAXINT, nullptr, &num, 0), DML_SMD_STATUS_ARG);
        EXPECT_EQ(dml__smd_pad_rows(nullptr, 3, MAXINT, &rows, &num, 0), DML_SMD_STATUS_ARG);
    }
    // After a refused call the caller's pointer is left untouched at null.
    EXPECT_EQ(rows, nullptr);
}

/* A heap that fails every request from the nth on. */
int heap_calls = 0, heap_fail_from = -1;
void *smd_heap_alloc(std::size_t n)
{
    return heap_fail_from >= 0 && ++heap_calls >= heap_fail_from ? nullptr : std::malloc(n);
}
void *smd_heap_resize(void *p, std::size_t n)
{
    return heap_fail_from >= 0 && ++heap_calls >= heap_fail_from ? nullptr : std::realloc(p, n);
}
// The table holds allocate, resize and free in that order. Free goes straight to std::free, so
// blocks taken before a failure can still be released.
const gen_mem_heap_struc failing_heap = {smd_heap_alloc, smd_heap_resize, std::free};

/* Each allocation of the row search failing in turn gives 213002, no rows
 * and no block left behind. */
TEST(dml_smd, pad_rows_failed_allocations)
{
    std::vector<dml_smd_rect_struc> rects = grid(4, 4, 100000, 100000);
    for (int nth = 1; nth <= 5; nth++) {
        SCOPED_TRACE(nth);
        gen_mem_info_struc before, after;
        ASSERT_EQ(gen__mem_get_info(&before), E_OK);
        dml_smd_row_struc *rows = nullptr;
        int num = -1, status;
        {
            report_capture cap;
            heap_calls = 0;
            heap_fail_from = nth;
            // The failing heap is installed only around the call and removed at once, so the
            // checks and the capture's own allocations use the normal heap.
            gen__mem_set_heap(&failing_heap);
            status = dml__smd_pad_rows(rects.data(), (int)rects.size(), MAXINT, &rows, &num, 0);
            gen__mem_set_heap(nullptr);
            heap_fail_from = -1;
        }
        EXPECT_EQ(status, DML_SMD_STATUS_ALLOC);
        EXPECT_EQ(rows, nullptr);
        EXPECT_EQ(num, 0);
        ASSERT_EQ(gen__mem_get_info(&after), E_OK);
        EXPECT_EQ(after.alloc_num, before.alloc_num);
    }
}

// The record is zeroed, then made a vertical row of 5 members at x from y1 to y2, with no package
// linked.
dml_smd_row_struc vrow(int x, int y1, int y2)
{
    dml_smd_row_struc r;
    std::memset(&r, 0, sizeof(r));
    r.x1 = r.x2 = x;
    r.y1 = y1;
    r.y2 = y2;
    r.link = -1;
    r.num = 5;
    r.f.orientation = DML_SMD_ROW_VERT;
    r.f.several = 1;
    return r;
}

dml_smd_row_struc hrow(int y, int x1, int x2)
{
    // Starts from a vertical row and rewrites it into a horizontal one at y from x1 to x2.
    dml_smd_row_struc r = vrow(0, 0, 0);
    r.y1 = r.y2 = y;
    r.x1 = x1;
    r.x2 = x2;
    r.f.orientation = DML_SMD_ROW_HORIZ;
    return r;
}

// Marks a package side that has no row.
const std::pair<int, int> NO_ROW = {-1, -1};

struct pkg_expect {
    int kind, orientation;
    int x1, y1, x2, y2;
    /* the rows' x1, y1 for top, bottom, left, right (NO_ROW for none) */
    std::array<std::pair<int, int>, 4> sides;
};

struct pkgs_case {
    const char *id;
    std::vector<dml_smd_row_struc> rows;
    std::vector<pkg_expect> pkgs;
};

// Facing columns one inch apart pair into a two-row package, even when given right first; the left
// side gets the row at x 0. Columns three inches apart do not pair, nor do columns whose y ranges
// differ. Four rows around one square form one four-row package. When the vertical rows are offset
// by 100000 in y, they form a second two-row package instead.
TEST(dml_smd, packages)
{
    const int Y2 = 1000000;
    const std::pair<int, int> N = NO_ROW;
    std::vector<pkgs_case> cases = {
        {"facing_columns",
         {vrow(INCH, 0, Y2), vrow(0, 0, Y2)},
         {{DML_SMD_PKG_TWO_ROWS, DML_SMD_PKG_LEFT_RIGHT, 0, 0, INCH, Y2, {{N, N, {0, 0}, {INCH, 0}}}}}},
        {"columns_3_inches", {vrow(0, 0, Y2), vrow(3 * INCH, 0, Y2)}, {}},
        {"columns_unequal", {vrow(0, 0, Y2), vrow(INCH, 30000, Y2)}, {}},
        {"facing_rows",
         {hrow(Y2, 0, INCH), hrow(0, 0, INCH)},
         {{DML_SMD_PKG_TWO_ROWS, DML_SMD_PKG_TOP_BOTTOM, 0, 0, INCH, Y2, {{{0, Y2}, {0, 0}, N, N}}}}},
        {"quad",
         {hrow(0, 200000, 800000), vrow(0, 200000, 800000), vrow(Y2, 200000, 800000), hrow(Y2, 200000, 800000)},
         {{DML_SMD_PKG_FOUR_ROWS,
           DML_SMD_PKG_TOP_BOTTOM,
           0,
           0,
           Y2,
           Y2,
           {{{200000, Y2}, {200000, 0}, {0, 200000}, {Y2, 200000}}}}}},
        {"crossing_off_centre",
         {hrow(0, 200000, 800000), hrow(Y2, 200000, 800000), vrow(0, 300000, 900000), vrow(Y2, 300000, 900000)},
         {{DML_SMD_PKG_TWO_ROWS, DML_SMD_PKG_TOP_BOTTOM, 200000, 0, 800000, Y2, {{{200000, Y2}, {200000, 0}, N, N}}},
          {DML_SMD_PKG_TWO_ROWS, DML_SMD_PKG_LEFT_RIGHT, 0, 300000, Y2, 900000, {{N, N, {0, 300000}, {Y2, 300000}}}}}},
    };
    for (pkgs_case &c : cases) {
        SCOPED_TRACE(c.id);
        dml_smd_package_struc *pkgs = nullptr;
        int num = -1;
        ASSERT_EQ(dml__smd_packages(c.rows.data(), (int)c.rows.size(), &pkgs, &num), E_OK);
        ASSERT_EQ(num, (int)c.pkgs.size());
        // The package array is null exactly when there are no packages.
        EXPECT_EQ(pkgs == nullptr, num == 0);
        std::vector<bool> taken(c.rows.size(), false);
        for (int i = 0; i < num; i++) {
            const dml_smd_package_struc &p = pkgs[i];
            const pkg_expect &e = c.pkgs[(size_t)i];
            SCOPED_TRACE(i);
            EXPECT_EQ((int)p.flags.kind, e.kind);
            EXPECT_EQ((int)p.flags.orientation, e.orientation);
            EXPECT_EQ(p.flags.alive, 1);
            EXPECT_EQ(p.x1, e.x1);
            EXPECT_EQ(p.y1, e.y1);
            EXPECT_EQ(p.x2, e.x2);
            EXPECT_EQ(p.y2, e.y2);
            // The centre is the truncated mean of the box corners.
            EXPECT_EQ(p.cx, (e.x1 + e.x2) / 2);
            EXPECT_EQ(p.cy, (e.y1 + e.y2) / 2);
            int sides[4] = {p.ntop, p.nbottom, p.nleft, p.nright};
            for (int s = 0; s < 4; s++) {
                SCOPED_TRACE(s);
                if (e.sides[s] == NO_ROW) {
                    EXPECT_EQ(sides[s], -1);
                    continue;
                }
                ASSERT_GE(sides[s], 0);
                ASSERT_LT(sides[s], (int)c.rows.size());
                EXPECT_EQ(c.rows[sides[s]].x1, e.sides[s].first);
                EXPECT_EQ(c.rows[sides[s]].y1, e.sides[s].second);
                // Each row a package uses gets that package's index in link. Rows used by no
                // package keep -1, as checked after the loop.
                EXPECT_EQ(c.rows[sides[s]].link, i);
                taken[(size_t)sides[s]] = true;
            }
        }
        for (size_t r = 0; r < c.rows.size(); r++)
            if (!taken[r]) {
                EXPECT_EQ(c.rows[r].link, -1) << r;
            }
        if (pkgs)
            GEN_FREE(pkgs);
    }
}

/* A package record for the pin side: pins given as rectangles, an outline
 * rectangle and the package box. */
struct side_pkg {
    dml_eda_pkg_struc pkg;
    std::vector<dml_smd_rect_struc> pins;
    side_pkg(std::vector<dml_smd_rect_struc> p, mat_limits_struc outline, mat_limits_struc box) : pins(std::move(p))
    {
        std::memset(&pkg, 0, sizeof(pkg));
        pkg.num_pins = (int)pins.size();
        pkg.outline.type = MAT_SHAPE_RECT;
        pkg.outline.s.rect.pll = {outline.x_min, outline.y_min};
        pkg.outline.s.rect.w = outline.x_max - outline.x_min;
        pkg.outline.s.rect.h = outline.y_max - outline.y_min;
        pkg.box[0] = box.x_min;
        pkg.box[1] = box.y_min;
        pkg.box[2] = box.x_max;
        pkg.box[3] = box.y_max;
    }
    std::vector<int> sides()
    {
        std::vector<int> out;
        for (int i = 0; i < pkg.num_pins; i++) {
            // -9 shows whether the call wrote a side at all.
            int side = -9;
            EXPECT_EQ(dml__smd_pin_side(pins.data(), &pkg, i, &side), E_OK);
            out.push_back(side);
        }
        return out;
    }
};

struct side_case {
    const char *id;
    side_pkg pkg;
    std::vector<int> sides;
};

enum { T = DML_SMD_SIDE_TOP, B = DML_SMD_SIDE_BOTTOM, L = DML_SMD_SIDE_LEFT, R = DML_SMD_SIDE_RIGHT };

// Corner pin 6 is tall and spans x 120000 to 130000 and y 110000 to 140000: its gap to the box top
// at 140000 is 0 and to the right side 10000, so it is top. Pin 7 is wide and spans x -40000 to
// -10000 and y -30000 to -20000: its gap to the left is 0 and to the bottom 10000, so it is left.
TEST(dml_smd, pin_side)
{
    const mat_limits_struc body = {0, 0, 100000, 100000};
    /* Eight pins: two at each side, plus corner pins in place of two of
     * them, tall or wide; the corner pins lie beside the outline's x and y
     * ranges, so the gaps to the box decide. */
    std::vector<dml_smd_rect_struc> eight = {
        rect_at(30000, 120000, 10000, 30000),  rect_at(70000, 120000, 10000, 30000),
        rect_at(30000, -20000, 10000, 30000),  rect_at(70000, -20000, 10000, 30000),
        rect_at(-20000, 50000, 30000, 10000),  rect_at(120000, 50000, 30000, 10000),
        rect_at(125000, 125000, 10000, 30000), rect_at(-25000, -25000, 30000, 10000)};
    std::vector<side_case> cases = {
        {"two_side_by_side",
         side_pkg({rect_at(0, 0, 20000, 20000), rect_at(100000, 0, 20000, 20000)}, body,
                  {-10000, -10000, 110000, 10000}),
         {L, R}},
        {"two_stacked",
         side_pkg({rect_at(0, 100000, 20000, 20000), rect_at(0, 0, 20000, 20000)}, body,
                  {-10000, -10000, 10000, 110000}),
         {T, B}},
        {"sot23",
         side_pkg({rect_at(-50000, -50000, 20000, 20000), rect_at(50000, -50000, 20000, 20000),
                   rect_at(0, 50000, 20000, 20000)},
                  body, {-60000, -60000, 60000, 60000}),
         {B, B, T}},
        {"three_side_column",
         side_pkg({rect_at(-50000, 50000, 20000, 20000), rect_at(-50000, -50000, 20000, 20000),
                   rect_at(50000, 0, 20000, 20000)},
                  body, {-60000, -60000, 60000, 60000}),
         {L, L, R}},
        {"three_in_line",
         side_pkg({rect_at(-50000, 0, 20000, 20000), rect_at(0, 0, 20000, 20000), rect_at(50000, 0, 20000, 20000)},
                  body, {-60000, -10000, 60000, 10000}),
         {L, B, R}},
        {"four_one_per_side",
         side_pkg({rect_at(50000, 130000, 20000, 20000), rect_at(50000, -30000, 20000, 20000),
                   rect_at(-30000, 50000, 20000, 20000), rect_at(130000, 50000, 20000, 20000)},
                  body, {-40000, -40000, 140000, 140000}),
         {T, B, L, R}},
        /* above the outline within its x range: top, though the box's right
         * edge is nearer */
        {"four_above_near_right_edge",
         side_pkg({rect_at(90000, 150000, 20000, 20000), rect_at(50000, -30000, 20000, 20000),
                   rect_at(-30000, 50000, 20000, 20000), rect_at(60000, 50000, 20000, 20000)},
                  body, {-40000, -40000, 100000, 300000}),
         {T, B, L, R}},
        {"eight_corner_pins", side_pkg(eight, body, {-40000, -40000, 140000, 140000}), {T, T, B, B, L, R, T, L}},
        {"one_pin_sector", side_pkg({rect_at(90000, 40000, 10000, 10000)}, body, {0, 0, 100000, 100000}), {R}},
        /* a box without width: the signs of the offset */
        {"one_pin_flat_box", side_pkg({rect_at(10000, 50000, 1000, 1000)}, body, {0, 0, 0, 100000}), {R}},
        {"one_pin_flat_box_below", side_pkg({rect_at(0, 10000, 1000, 1000)}, body, {0, 0, 0, 100000}), {B}},
    };
    for (side_case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.pkg.sides(), c.sides);
    }

    // Pin number 2 is out of range for two pins, and a null rect array is refused as well.
    side_pkg two({rect_at(0, 0, 1, 1), rect_at(9, 0, 1, 1)}, body, body);
    int side = 5;
    report_capture cap;
    EXPECT_EQ(dml__smd_pin_side(two.pins.data(), &two.pkg, 2, &side), DML_SMD_STATUS_ARG);
    EXPECT_TRUE(cap.has("(IS_BOUNDED(pin_num, num_rects)) at ")) << cap.all();
    EXPECT_EQ(dml__smd_pin_side(nullptr, &two.pkg, 0, &side), DML_SMD_STATUS_ARG);
}

mat_shape_struc rect_shape(int x, int y, int w, int h)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = MAT_SHAPE_RECT;
    s.s.rect.pll = {x, y};
    s.s.rect.w = w;
    s.s.rect.h = h;
    return s;
}

// Fewer than two shapes give 0, and pairs with equal centres are skipped. (0, 0) to (30000, 40000)
// is 50000. With the coincident pair skipped, (0, 7) gives 7. The distance from (0, 0) to (1, 1),
// about 1.41, truncates to 1. The box centres 0 + 1/2 and 2 + 1/2 truncate to 0 and 2.
TEST(dml_smd, min_pitch)
{
    struct pitch_case {
        const char *id;
        std::vector<mat_shape_struc> shapes;
        int pitch;
    } cases[] = {
        {"none", {}, 0},
        {"one", {circle(0, 0, 100)}, 0},
        {"equal_centres", {circle(5, 5, 100), rect_shape(-95, -95, 200, 200), circle(5, 5, 40)}, 0},
        {"nearest_pair", {circle(0, 0, 10), circle(30000, 40000, 10), circle(100000, 0, 10)}, 50000},
        {"equal_centres_left_out", {circle(0, 0, 10), circle(0, 0, 20), circle(0, 7, 10)}, 7},
        {"truncated", {circle(0, 0, 10), circle(1, 1, 10)}, 1},
        /* box centres by truncated halves: (0, 0) and (2, 0) */
        {"box_centres", {rect_shape(0, 0, 1, 1), rect_shape(2, 0, 1, 1)}, 2},
    };
    for (const pitch_case &c : cases) {
        SCOPED_TRACE(c.id);
        int pitch = -1;
        EXPECT_EQ(dml__smd_min_pitch(c.shapes.data(), (int)c.shapes.size(), 0, &pitch), E_OK);
        EXPECT_EQ(pitch, c.pitch);
    }
}

/* The connectivity double: the items a query finds (in order), their
 * shapes, the query's box and how many shapes were asked for. */
struct fc_double {
    std::vector<mat_shape_struc> items;
    mat_limits_struc query = {0, 0, 0, 0};
    int queries = 0, shapes_asked = 0;
};
// The routines are plain function pointers, so they reach the double through this global.
fc_double *fc_now = nullptr;

// Checks the layer id 77 and query mode 2, and records the box. It returns ids 100 + i for every
// item whatever the box, growing the list as 4, 12, 28 entries.
int fc_filter(int fcid, const dml_fcg_query *query, ind_str *list)
{
    EXPECT_EQ(fcid, 77);
    EXPECT_EQ(query->mode, 2);
    fc_now->queries++;
    fc_now->query = query->limits;
    list->num_ind = 0;
    for (size_t i = 0; i < fc_now->items.size(); i++) {
        if (list->num_ind >= list->alloc_ind) {
            list->alloc_ind = list->alloc_ind * 2 + 4;
            list->ind = (int *)GEN_REALLOC(list->ind, list->alloc_ind * sizeof(int));
        }
        list->ind[list->num_ind++] = 100 + (int)i;
    }
    return E_OK;
}

// Maps an id back to its item; at() throws on an id the filter never handed out.
int fc_shape(int fcid, int item, mat_shape_struc *shape_p)
{
    EXPECT_EQ(fcid, 77);
    fc_now->shapes_asked++;
    *shape_p = fc_now->items.at((size_t)(item - 100));
    return E_OK;
}

struct dml_smd_shape_test : testing::Test {
    fc_double fc;
    void SetUp() override
    {
        fc_now = &fc;
        static const dml_smd_fc_rtns_struc rtns = {fc_filter, fc_shape};
        // The static table outlives SetUp, and TearDown's null puts back the default routines.
        dml__smd_set_fc_rtns(&rtns);
    }
    void TearDown() override
    {
        dml__smd_set_fc_rtns(nullptr);
        fc_now = nullptr;
    }
};

// An empty query sets found to 0 and item to -1 without asking for any shape.
TEST_F(dml_smd_shape_test, nothing_in_the_box_measures_nothing)
{
    int item = 5, found = 5;
    mat_shape_struc pad = circle(0, 0, 3000);
    ASSERT_EQ(dml__smd_shape_on_layer(&pad, 77, &item, &found), E_OK);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(item, -1);
    EXPECT_EQ(fc.queries, 1);
    EXPECT_EQ(fc.shapes_asked, 0);
}

// Each side is pulled in by 2540 where the size is above 5080, so 20000 by 10000 gives 2540 to
// 17460 by 2540 to 7460. A width of 4000, or exactly 5080, is kept, but a height of 5081 shrinks
// to 2540 to 2541.
TEST_F(dml_smd_shape_test, query_box)
{
    struct box_case {
        const char *id;
        mat_shape_struc shape;
        mat_limits_struc box;
    } cases[] = {
        {"wide_and_high", rect_shape(0, 0, 20000, 10000), {2540, 2540, 17460, 7460}},
        {"narrow_keeps_width", rect_shape(0, 0, 4000, 10000), {0, 2540, 4000, 7460}},
        {"just_5080_kept", rect_shape(0, 0, 5080, 5081), {0, 2540, 5080, 2541}},
    };
    for (const box_case &c : cases) {
        SCOPED_TRACE(c.id);
        int found = -1;
        ASSERT_EQ(dml__smd_shape_on_layer(&c.shape, 77, nullptr, &found), E_OK);
        EXPECT_EQ(fc.query.x_min, c.box.x_min);
        EXPECT_EQ(fc.query.y_min, c.box.y_min);
        EXPECT_EQ(fc.query.x_max, c.box.x_max);
        EXPECT_EQ(fc.query.y_max, c.box.y_max);
    }
}

/* A round pad is tested shrunk: radius 2000 as 1000, 3000 as 460; the
 * first item met in query order is the one found. */
TEST_F(dml_smd_shape_test, shrunk_pad)
{
    struct shrink_case {
        const char *id;
        int r;
        std::vector<mat_shape_struc> items;
        int found, item;
    } cases[] = {
        {"r2000_reaches_1000", 2000, {circle(1300, 0, 400)}, 1, 100},
        {"r2000_not_1100", 2000, {circle(1500, 0, 400)}, 0, -1},
        {"r3000_reaches_460", 3000, {circle(700, 0, 300)}, 1, 100},
        {"r3000_not_500", 3000, {circle(800, 0, 300)}, 0, -1},
        {"second_item", 3000, {circle(800, 0, 300), circle(-700, 0, 300), circle(0, 0, 10)}, 1, 101},
    };
    for (const shrink_case &c : cases) {
        SCOPED_TRACE(c.id);
        fc.items = c.items;
        fc.shapes_asked = 0;
        int item = 5, found = 5;
        mat_shape_struc pad = circle(0, 0, c.r);
        ASSERT_EQ(dml__smd_shape_on_layer(&pad, 77, &item, &found), E_OK);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(item, c.item);
        // Finding item 100 costs one shape and item 101 costs two; a miss asks for every item.
        EXPECT_EQ(fc.shapes_asked, c.found ? c.item - 99 : (int)c.items.size());
    }
}

TEST(dml_smd, groups_free)
{
    gen_mem_info_struc before, after;
    ASSERT_EQ(gen__mem_get_info(&before), E_OK);
    gen_ind_list_struc *groups = (gen_ind_list_struc *)GEN_CALLOC(2, sizeof(gen_ind_list_struc));
    ASSERT_NE(groups, nullptr);
    // Nine adds to a list started at 4 make it grow, so freeing must also release the grown
    // blocks; the unchanged allocation count shows it did.
    for (int g = 0; g < 2; g++) {
        ASSERT_EQ(gen__sort_ind_list_init(&groups[g], 4, 4), E_OK);
        for (int v = 0; v < 9; v++)
            ASSERT_EQ(gen__sort_ind_list_add(&groups[g], v), E_OK);
    }
    EXPECT_EQ(dml__smd_groups_free(groups, 2), E_OK);
    ASSERT_EQ(gen__mem_get_info(&after), E_OK);
    EXPECT_EQ(after.alloc_num, before.alloc_num);

    report_capture cap;
    // A null list array is refused with the argument status.
    EXPECT_EQ(dml__smd_groups_free(nullptr, 0), DML_SMD_STATUS_ARG);
    EXPECT_TRUE(cap.has("(L_PTR(ind_lists)) at ")) << cap.all();
}

} // namespace
