/* The pattern fill of a holed island: where its copies go, what they cover,
 * and the round hole the contour trace must close. */
#include "mat.h"
#include "mat/mat_fill_check.h"
#include "mat/mat_fill_cont_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

using fill_fx::circle_poly;
using fill_fx::contour_of;
using fill_fx::rect_poly;

namespace {

constexpr int SIDE = 1000000; /* the island square */
constexpr int CELL = 50000;   /* step 49,998 + 2 */

/* The two-shape pattern: a circle and a line of width word 6,000 (half width 3,000). */
struct two_shapes {
    mat_shape_struc s[2];
    mat_pat_struc pat;
    two_shapes()
    {
        s[0] = mat_shape_struc{};
        s[0].type = MAT_SHAPE_CIRCLE;
        s[0].s.circle = {{10000, 10000}, 8000};
        s[1] = mat_shape_struc{};
        s[1].type = MAT_SHAPE_LINE;
        s[1].s.line.seg = {{0, 30000}, {30000, 30000}};
        s[1].s.line.w = 6000;
        pat = {s, 2, CELL - 2, CELL - 2};
    }
};

/* The pattern's box starts at (-3,000, 2,000): a copy on the cell at (x, y)
 * has its circle at (x + 13,000, y + 8,000) and its line from
 * (x + 3,000, y + 28,000) to (x + 33,000, y + 28,000). */
constexpr int CIRCLE_DX = 13000, CIRCLE_DY = 8000, LINE_DX = 3000, LINE_DY = 28000, LINE_LEN = 30000, LINE_R = 3000;

/* The cells of the grid (corners at -2 modulo 50,000) that meet [lo, hi]. */
std::vector<mat_point_struc> grid_cells(int lo, int hi)
{
    std::vector<mat_point_struc> cells;
    for (int y = -CELL - 2; y <= hi; y += CELL)
        for (int x = -CELL - 2; x <= hi; x += CELL)
            if (x + CELL > lo && y + CELL > lo)
                cells.push_back({x, y});
    return cells;
}

mat_shape_struc copy_circle(mat_point_struc cell)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle = {{cell.x + CIRCLE_DX, cell.y + CIRCLE_DY}, 8000};
    return s;
}

mat_shape_struc copy_line(mat_point_struc cell)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_LINE;
    s.s.line.seg = {{cell.x + LINE_DX, cell.y + LINE_DY}, {cell.x + LINE_DX + LINE_LEN, cell.y + LINE_DY}};
    s.s.line.w = 2 * LINE_R;
    return s;
}

/* The island square with a round hole of radius r about (cx, cy). */
mat_cont_struc *round_holed(int cx, int cy, int r)
{
    return contour_of({rect_poly(0, 0, SIDE, SIDE, true), circle_poly(cx, cy, r, false)});
}

/* The outputs of one fill. */
struct fill_out {
    int st = -1;
    mat_shape_struc *f = nullptr, *b = nullptr;
    int nf = 0, nb = 0;
    ~fill_out()
    {
        mat__pat_shapes_free(f, nf);
        mat__pat_shapes_free(b, nb);
    }
};

void run_fill(const mat_cont_struc *cont, const mat_pat_struc *pat, const mat_pat_const_struc &pc, fill_out *o)
{
    o->st = mat__pat_fill(cont, pat, &pc, &o->f, &o->nf, &o->b, &o->nb, nullptr);
}

mat_pat_const_struc flags_const(int keep_partial, int cut_at_border)
{
    mat_pat_const_struc pc{};
    pc.cont_margin = pc.island_margin = 1000;
    pc.keep_partial = (unsigned char)keep_partial;
    pc.cut_at_border = (unsigned char)cut_at_border;
    return pc;
}

/* The cell corner of a copy's circle, or none when it is off the grid. */
bool circle_cell(const mat_shape_struc &s, mat_point_struc *cell)
{
    const int x = s.s.circle.pc.x - CIRCLE_DX, y = s.s.circle.pc.y - CIRCLE_DY;
    *cell = {x, y};
    return s.s.circle.r == 8000 && ((x + 2) % CELL + CELL) % CELL == 0 && ((y + 2) % CELL + CELL) % CELL == 0;
}

bool whole_line_cell(const mat_shape_struc &s, mat_point_struc *cell)
{
    const mat_seg_struc &g = s.s.line.seg;
    const int x = g.ps.x - LINE_DX, y = g.ps.y - LINE_DY;
    *cell = {x, y};
    return g.pe.x - g.ps.x == LINE_LEN && g.pe.y == g.ps.y && s.s.line.w == 2 * LINE_R &&
           ((x + 2) % CELL + CELL) % CELL == 0 && ((y + 2) % CELL + CELL) % CELL == 0;
}

double seg_dist(mat_point_struc a, mat_point_struc b, double px, double py)
{
    const double ex = b.x - a.x, ey = b.y - a.y, l2 = ex * ex + ey * ey;
    double t = l2 > 0 ? ((px - a.x) * ex + (py - a.y) * ey) / l2 : 0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(a.x + t * ex - px, a.y + t * ey - py);
}

/* Whether a whole copy on the cell lies in the square less the round hole
 * (hole centre c, radius r), with a margin of m units. */
bool copy_fits(mat_point_struc cell, mat_point_struc c, int r, double m)
{
    const mat_shape_struc ci = copy_circle(cell), li = copy_line(cell);
    const mat_point_struc pc = ci.s.circle.pc;
    const mat_seg_struc g = li.s.line.seg;
    auto in_square = [&](double x0, double y0, double x1, double y1) {
        return x0 >= m && y0 >= m && x1 <= SIDE - m && y1 <= SIDE - m;
    };
    return in_square(pc.x - 8000, pc.y - 8000, pc.x + 8000, pc.y + 8000) &&
           in_square(g.ps.x - LINE_R, g.ps.y - LINE_R, g.pe.x + LINE_R, g.pe.y + LINE_R) &&
           std::hypot((double)pc.x - c.x, (double)pc.y - c.y) >= r + 8000 + m &&
           seg_dist(g.ps, g.pe, c.x, c.y) >= r + LINE_R + m;
}

} // namespace

/* The hole's edge is walked cell by cell; where it passes within a unit of a
 * cell side the walk must still find the crossing next to it, or the trace
 * leaves a gap, the hole's bitmap is flooded from outside and whole copies
 * land in the hole. Neither flag: whole copies only, exactly the cells whose
 * copy fits in the island less the hole. */
TEST(MatPatFill, RoundHoleStaysEmpty)
{
    struct hole_case {
        const char *id;
        mat_point_struc c;
        int r;
    } cases[] = {
        {"hole of the property table", {500000, 500000}, 250000},
        {"top within a unit of a cell side", {500000, 500000}, 249999},
        {"edge a unit past a side", {500000, 500001}, 249997},
        {"off-centre", {512345, 487654}, 243210},
    };
    two_shapes p;
    const mat_pat_const_struc pc = flags_const(0, 0);
    for (const hole_case &h : cases) {
        SCOPED_TRACE(h.id);
        mat_cont_struc *cont = round_holed(h.c.x, h.c.y, h.r);
        fill_out o;
        run_fill(cont, &p.pat, pc, &o);
        ASSERT_EQ(o.st, E_OK);
        std::set<std::pair<int, int>> circles, lines;
        int in_hole = 0;
        for (int i = 0; i < o.nf; i++) {
            const mat_shape_struc &s = o.f[i];
            mat_point_struc cell{};
            if (s.type == MAT_SHAPE_CIRCLE) {
                ASSERT_TRUE(circle_cell(s, &cell)) << i;
                circles.insert({cell.x, cell.y});
                in_hole += std::hypot((double)s.s.circle.pc.x - h.c.x, (double)s.s.circle.pc.y - h.c.y) < h.r;
            } else {
                ASSERT_EQ(s.type, MAT_SHAPE_LINE) << i;
                ASSERT_TRUE(whole_line_cell(s, &cell)) << i;
                lines.insert({cell.x, cell.y});
            }
        }
        EXPECT_EQ(in_hole, 0) << "copies in the hole";
        EXPECT_EQ(circles, lines) << "every copy whole";
        for (const mat_point_struc &cell : grid_cells(0, SIDE)) {
            const bool got = circles.count({cell.x, cell.y}) > 0;
            /* a copy that fits with room to spare is placed; one that does not fit is not */
            if (copy_fits(cell, h.c, h.r, 3)) {
                EXPECT_TRUE(got) << "no copy on the free cell " << cell.x << " " << cell.y;
            }
            if (!copy_fits(cell, h.c, h.r, -3)) {
                EXPECT_FALSE(got) << "a copy that does not fit on " << cell.x << " " << cell.y;
            }
        }
        mat__cont_free(cont);
    }
}
