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

constexpr int FILL_SIDE = 1000000; /* the island square */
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
    return contour_of({rect_poly(0, 0, FILL_SIDE, FILL_SIDE, true), circle_poly(cx, cy, r, false)});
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

/* The box a shape paints. */
mat_fill_check_box shape_box(const mat_shape_struc &s)
{
    switch (s.type) {
    case MAT_SHAPE_CIRCLE:
        return {(double)s.s.circle.pc.x - s.s.circle.r - 1, (double)s.s.circle.pc.y - s.s.circle.r - 1,
                (double)s.s.circle.pc.x + s.s.circle.r + 1, (double)s.s.circle.pc.y + s.s.circle.r + 1};
    case MAT_SHAPE_LINE: {
        const double r = 1.5 * MAT_W_R(s.s.line.w) + 1;
        const mat_seg_struc &g = s.s.line.seg;
        return {std::fmin(g.ps.x, g.pe.x) - r, std::fmin(g.ps.y, g.pe.y) - r, std::fmax(g.ps.x, g.pe.x) + r,
                std::fmax(g.ps.y, g.pe.y) + r};
    }
    default: {
        mat_limits_struc l{};
        EXPECT_EQ(mat__cont_limits(s.s.cont, &l), E_OK);
        return {(double)l.x_min - 1, (double)l.y_min - 1, (double)l.x_max + 1, (double)l.y_max + 1};
    }
    }
}

/* Shapes as operations with their boxes. */
struct shape_set {
    std::vector<cont_op> ops;
    std::vector<mat_fill_check_box> boxes;
    void add(const mat_shape_struc *s, int n)
    {
        for (int i = 0; i < n; i++) {
            cont_op o{};
            o.shape = s[i];
            o.op = CONT_OP_UNION;
            ops.push_back(o);
            boxes.push_back(shape_box(s[i]));
        }
    }
};

/* The area of the union of a region's shapes, cut to `within`, less the
 * outputs: over tiles of 100,000 across the island (sides off the island's
 * and the grid's lines), so that each contourization takes a few dozen
 * shapes. */
double tiled_missing(mat_cont_struc *within, const shape_set &region, const shape_set &outputs)
{
    const int T = 100000;
    double sum = 0;
    for (int ty = -T + 1007; ty < FILL_SIDE + T; ty += T)
        for (int tx = -T + 1007; tx < FILL_SIDE + T; tx += T) {
            SCOPED_TRACE(::testing::Message() << "tile " << tx << " " << ty);
            const mat_fill_check_box tile = {(double)tx, (double)ty, (double)tx + T, (double)ty + T};
            std::vector<cont_op> ops;
            mat_fill_check_near(region.ops, region.boxes, tile, CONT_OP_UNION, &ops);
            if (ops.empty())
                continue;
            ops.push_back(mat_fill_check_rect_op(tile, CONT_OP_INTERSECT));
            ops.push_back(mat_fill_check_cont_op(within, CONT_OP_INTERSECT));
            mat_fill_check_near(outputs.ops, outputs.boxes, tile, CONT_OP_DIFF, &ops);
            mat_cont_struc *res = nullptr;
            EXPECT_EQ(mat_fill_check_run(ops, &res), E_OK);
            sum += mat_fill_check_area(res);
            if (res)
                mat__cont_free(res);
        }
    return sum;
}

/* The area of the outputs outside `within`, shape by shape (their union
 * outside it is empty exactly when each one's is). */
double outside_area(mat_cont_struc *within, const shape_set &outputs)
{
    double sum = 0;
    for (size_t i = 0; i < outputs.ops.size(); i++) {
        std::vector<cont_op> ops = {outputs.ops[i], mat_fill_check_cont_op(within, CONT_OP_DIFF)};
        mat_cont_struc *res = nullptr;
        EXPECT_EQ(mat_fill_check_run(ops, &res), E_OK) << "output " << i;
        sum += mat_fill_check_area(res);
        if (res)
            mat__cont_free(res);
    }
    return sum;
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
        return x0 >= m && y0 >= m && x1 <= FILL_SIDE - m && y1 <= FILL_SIDE - m;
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
        for (const mat_point_struc &cell : grid_cells(0, FILL_SIDE)) {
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

namespace {

/* Two fills agree shape by shape (contours record by record). */
::testing::AssertionResult same_fill(const fill_out &a, const fill_out &b)
{
    if (a.nf != b.nf || a.nb != b.nb)
        return ::testing::AssertionFailure() << a.nf << "/" << a.nb << " shapes against " << b.nf << "/" << b.nb;
    for (int k = 0; k < 2; k++) {
        const mat_shape_struc *x = k ? a.b : a.f, *y = k ? b.b : b.f;
        for (int i = 0; i < (k ? a.nb : a.nf); i++) {
            bool same = x[i].type == y[i].type;
            if (same && x[i].type == MAT_SHAPE_CONT) {
                char eq = 0;
                same = mat__cont_equal(x[i].s.cont, y[i].s.cont, 0, &eq) == E_OK && eq;
            } else if (same) {
                same = std::memcmp(&x[i], &y[i], sizeof x[i]) == 0;
            }
            if (!same)
                return ::testing::AssertionFailure() << "shape " << i << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

/* The cell of the copy whose shape, grown by the cut's widening (below 50),
 * holds a cut piece's box. */
bool piece_cell(const mat_limits_struc &l, mat_point_struc *cell)
{
    const int g = 50;
    const int cx = (int)(std::floor((l.x_min + 2.0) / CELL) * CELL) - 2, cy = (int)(std::floor((l.y_min + 2.0) / CELL) * CELL) - 2;
    for (int i = -1; i <= 1; i++)
        for (int j = -1; j <= 1; j++) {
            const mat_point_struc c = {cx + i * CELL, cy + j * CELL};
            const mat_fill_check_box boxes[2] = {
                {(double)c.x + CIRCLE_DX - 8000 - g, (double)c.y + CIRCLE_DY - 8000 - g,
                 (double)c.x + CIRCLE_DX + 8000 + g, (double)c.y + CIRCLE_DY + 8000 + g},
                {(double)c.x + LINE_DX - LINE_R - g, (double)c.y + LINE_DY - LINE_R - g,
                 (double)c.x + LINE_DX + LINE_LEN + LINE_R + g, (double)c.y + LINE_DY + LINE_R + g}};
            for (const mat_fill_check_box &b : boxes)
                if (l.x_min >= b.x_min && l.y_min >= b.y_min && l.x_max <= b.x_max && l.y_max <= b.y_max) {
                    *cell = c;
                    return true;
                }
        }
    return false;
}

} // namespace

/* The property table: the island square with a round hole of radius 250,000
 * at its centre, the two-shape pattern on cells of 50,000, one row per
 * keep_partial x cut_at_border. */
TEST(MatPatFill, PropertyTable)
{
    const mat_point_struc hc = {500000, 500000};
    const int hr = 250000;
    mat_cont_struc *cont = round_holed(hc.x, hc.y, hr);
    mat_cont_struc *grown = nullptr, *eroded = nullptr;
    ASSERT_EQ(mat_fill_check_offset(cont, 2, 1, &grown), E_OK);
    ASSERT_EQ(mat_fill_check_offset(cont, 2, 0, &eroded), E_OK);
    /* every copy of the grid that meets the island */
    shape_set copies;
    for (const mat_point_struc &cell : grid_cells(-40000, FILL_SIDE)) {
        const mat_shape_struc s[2] = {copy_circle(cell), copy_line(cell)};
        copies.add(s, 2);
    }
    two_shapes p;
    mat_shape_struc before[2];
    std::memcpy(before, p.s, sizeof before);
    for (int flags = 0; flags < 4; flags++) {
        const int keep = flags & 1, cut = flags >> 1;
        SCOPED_TRACE(::testing::Message() << "keep_partial " << keep << ", cut_at_border " << cut);
        const mat_pat_const_struc pc = flags_const(keep, cut);
        fill_out o, again;
        run_fill(cont, &p.pat, pc, &o);
        ASSERT_EQ(o.st, E_OK);
        run_fill(cont, &p.pat, pc, &again);
        ASSERT_EQ(again.st, E_OK);
        EXPECT_TRUE(same_fill(o, again)) << "two runs";
        EXPECT_EQ(o.nb, 0);
        ASSERT_GT(o.nf, 0);
        /* whole shapes lie on the grid; pieces are cut contours or, with
           keep_partial alone, clipped lines along a copy's line */
        std::set<std::pair<int, int>> circles, lines, cut_cells;
        int pieces = 0, clipped = 0;
        for (int i = 0; i < o.nf; i++) {
            const mat_shape_struc &s = o.f[i];
            mat_point_struc cell{};
            if (s.type == MAT_SHAPE_CIRCLE) {
                EXPECT_TRUE(circle_cell(s, &cell)) << i;
                circles.insert({cell.x, cell.y});
            } else if (s.type == MAT_SHAPE_LINE && whole_line_cell(s, &cell)) {
                lines.insert({cell.x, cell.y});
            } else if (s.type == MAT_SHAPE_LINE) {
                clipped++;
                const mat_seg_struc &g = s.s.line.seg;
                const mat_point_struc c = {(int)(std::floor((std::min(g.ps.x, g.pe.x) + 2.0) / CELL) * CELL) - 2,
                                           (int)(std::floor((g.ps.y + 2.0) / CELL) * CELL) - 2};
                EXPECT_EQ(g.ps.y, c.y + LINE_DY) << i;
                EXPECT_EQ(g.pe.y, c.y + LINE_DY) << i;
                EXPECT_GE(std::min(g.ps.x, g.pe.x), c.x + LINE_DX) << i;
                EXPECT_LE(std::max(g.ps.x, g.pe.x), c.x + LINE_DX + LINE_LEN) << i;
            } else {
                ASSERT_EQ(s.type, MAT_SHAPE_CONT) << i;
                pieces++;
                mat_limits_struc l{};
                ASSERT_EQ(mat__cont_limits(s.s.cont, &l), E_OK);
                mat_point_struc c{};
                EXPECT_TRUE(piece_cell(l, &c)) << "a piece off the copies: " << i;
                cut_cells.insert({c.x, c.y});
            }
        }
        EXPECT_EQ(pieces > 0, cut == 1);
        EXPECT_EQ(clipped > 0, keep == 1 && cut == 0);
        if (!keep) {
            /* a copy is whole or gone: with cut_at_border its cut pieces stay
               but its uncut shapes go */
            EXPECT_EQ(circles, lines);
            for (const auto &c : cut_cells)
                EXPECT_EQ(circles.count(c), 0u) << "whole shapes beside the pieces of " << c.first << " " << c.second;
        }
        /* every output inside the island: their union less the island grown by 2 */
        shape_set out;
        out.add(o.f, o.nf);
        EXPECT_LT(outside_area(grown, out), 1.0);
        if (keep && cut) {
            /* the grid's copies cut to the island, less the output */
            EXPECT_LT(tiled_missing(eroded, copies, out), 1.0);
        }
    }
    EXPECT_EQ(0, std::memcmp(before, p.s, sizeof before));
    /* cont_border 20,000: the border shapes make up the outline less its
       20,000 shrink (the band between the two squares) */
    mat_pat_const_struc pc = flags_const(0, 0);
    pc.cont_border = 20000;
    fill_out o;
    run_fill(cont, &p.pat, pc, &o);
    ASSERT_EQ(o.st, E_OK);
    ASSERT_GT(o.nb, 0);
    mat_cont_struc *band = contour_of({rect_poly(-2, -2, FILL_SIDE + 2, FILL_SIDE + 2, true),
                                       rect_poly(20000 - 2, 20000 - 2, FILL_SIDE - 20000 + 2, FILL_SIDE - 20000 + 2, false)});
    shape_set borders;
    double area = 0;
    for (int i = 0; i < o.nb; i++) {
        ASSERT_EQ(o.b[i].type, MAT_SHAPE_CONT);
        area += mat_fill_check_area(o.b[i].s.cont);
    }
    borders.add(o.b, o.nb);
    EXPECT_LT(outside_area(band, borders), 1.0);
    EXPECT_NEAR(area, 1e12 - 960000.0 * 960000.0, 1e4);
    mat__cont_free(band);
    mat__cont_free(grown);
    mat__cont_free(eroded);
    mat__cont_free(cont);
}

/* A stand-alone polygon of one full circle: prepared as two half circles
 * meeting at the top and bottom, and filled inside the circle. */
TEST(MatPatFill, OneCirclePolygon)
{
    mat_poly_struc *c = circle_poly(0, 0, 200000, true);
    mat_cont_struc *prep = nullptr;
    ASSERT_EQ(mat__pat_cont_prepare(c, &prep), E_OK);
    ASSERT_TRUE(C_LEGAL_CONT(prep));
    const mat_poly_struc *p = &prep[MAT_CONT_CONT_HDR_NUM];
    ASSERT_EQ(C_POLY_NEDGE(p), 2);
    const mat_cont_struc &a = p[MAT_CONT_POLY_HDR_NUM], &b = p[MAT_CONT_POLY_HDR_NUM + 1];
    ASSERT_EQ(C_TYPE(&a), MAT_CONT_TYPE_CURVE);
    ASSERT_EQ(C_TYPE(&b), MAT_CONT_TYPE_CURVE);
    EXPECT_TRUE(PT_EQ_INT(a.e.curve.ps, (mat_point_struc{0, 200000})));
    EXPECT_TRUE(PT_EQ_INT(a.e.curve.pe, (mat_point_struc{0, -200000})));
    EXPECT_TRUE(PT_EQ_INT(b.e.curve.ps, a.e.curve.pe));
    EXPECT_TRUE(PT_EQ_INT(b.e.curve.pe, a.e.curve.ps));
    EXPECT_EQ(a.e.curve.flags & MAT_CURVE_CW, c[MAT_CONT_POLY_HDR_NUM].e.curve.flags & MAT_CURVE_CW);
    mat__cont_free(prep);
    two_shapes pat;
    fill_out o;
    run_fill(c, &pat.pat, flags_const(0, 0), &o);
    ASSERT_EQ(o.st, E_OK);
    EXPECT_GT(o.nf, 0);
    mat_cont_struc *grown = nullptr;
    ASSERT_EQ(mat_fill_check_offset(c, 2, 1, &grown), E_OK);
    shape_set out;
    out.add(o.f, o.nf);
    EXPECT_LT(outside_area(grown, out), 1.0);
    mat__cont_free(grown);
    mat__poly_free(c);
}

/* A pattern box 2 units or more beyond the island in both directions: the
 * copies start at the island's lower-left corner and go by the step, the
 * grid origin and the bitmap play no part. */
TEST(MatPatFill, LargePatternFromTheIslandCorner)
{
    mat_poly_struc *island = rect_poly(1000, 1000, 11000, 11000, true);
    /* the box from (-100, -100) to (12,000, 12,000): beyond the island's 10,000 */
    mat_shape_struc s[3] = {};
    s[0].type = s[1].type = s[2].type = MAT_SHAPE_CIRCLE;
    s[0].s.circle = {{650, 650}, 150};
    s[1].s.circle = {{0, 0}, 100};
    s[2].s.circle = {{11900, 11900}, 100};
    mat_pat_struc pat = {s, 3, 5000, 5000};
    mat_pat_const_struc pc = flags_const(1, 0);
    pc.origin = {777, 333};
    fill_out o;
    run_fill(island, &pat, pc, &o);
    ASSERT_EQ(o.st, E_OK);
    EXPECT_EQ(LARGE_PATTERN, 1);
    /* the copies on (1,000 + 5,000 i, 1,000 + 5,000 j) keep their circles
       inside the island: the first on four cells, the second (which touches
       the island's sides on the first row and column) on one, the third none */
    std::set<std::vector<int>> got, want = {{1750, 1750, 150}, {1750, 6750, 150}, {6750, 1750, 150},
                                            {6750, 6750, 150}, {6100, 6100, 100}};
    for (int i = 0; i < o.nf; i++) {
        ASSERT_EQ(o.f[i].type, MAT_SHAPE_CIRCLE);
        got.insert({o.f[i].s.circle.pc.x, o.f[i].s.circle.pc.y, o.f[i].s.circle.r});
    }
    EXPECT_EQ(got, want);
    mat__poly_free(island);
}

/* Margins: both 1000 give an exact duplicate; both 0 grow the island by
 * 1000 and drop a hole whose smaller side is at most 4 x 1000. */
TEST(MatPatFill, Margins)
{
    mat_cont_struc *cont = contour_of({rect_poly(0, 0, 100000, 100000, true), rect_poly(10000, 10000, 14000, 30000, false),
                                       rect_poly(50000, 50000, 80000, 80000, false)});
    ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
    mat_cont_struc *same = nullptr;
    ASSERT_EQ(mat__pat_cont_margins(cont, &(const mat_pat_const_struc &)flags_const(0, 0), &same), E_OK);
    char eq = 0;
    ASSERT_EQ(mat__cont_equal(cont, same, 0, &eq), E_OK);
    EXPECT_EQ(eq, 1);
    mat__cont_free(same);
    mat_pat_const_struc zero = flags_const(0, 0);
    zero.cont_margin = zero.island_margin = 0;
    mat_cont_struc *grown = nullptr;
    ASSERT_EQ(mat__pat_cont_margins(cont, &zero, &grown), E_OK);
    int n = 0;
    ASSERT_EQ(mat__cont_npoly(grown, &n), E_OK);
    EXPECT_EQ(n, 2) << "the island and the large hole";
    mat_limits_struc l{};
    ASSERT_EQ(mat__cont_limits(grown, &l), E_OK);
    EXPECT_EQ(l.x_min, -1000);
    EXPECT_EQ(l.y_max, 101000);
    mat__cont_free(grown);
    mat__cont_free(cont);
}

/* The rings around two holes 10,000 apart: with island_border 6,000 they
 * overlap and come back as one region, with 4,000 as two. Each ring lies in
 * the filled area around its hole. */
TEST(MatPatFill, HoleRingsMerge)
{
    mat_cont_struc *cont = contour_of({rect_poly(0, 0, 1000000, 1000000, true),
                                       rect_poly(300000, 300000, 400000, 400000, false),
                                       rect_poly(410000, 300000, 510000, 400000, false)});
    ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
    for (int border : {6000, 4000}) {
        SCOPED_TRACE(border);
        mat_pat_const_struc pc = flags_const(0, 0);
        pc.island_border = border;
        mat_pat_sa_struc sa{};
        ASSERT_EQ(mat__pat_borders(cont, &pc, &sa), E_OK);
        ASSERT_GT(sa.n, 0);
        std::vector<cont_op> ops;
        for (int i = 0; i < sa.n; i++) {
            ASSERT_EQ(sa.s[i].type, MAT_SHAPE_CONT);
            ops.push_back(mat_fill_check_cont_op(sa.s[i].s.cont, CONT_OP_UNION));
        }
        mat_cont_struc *u = nullptr;
        ASSERT_EQ(mat_fill_check_run(ops, &u), E_OK);
        ASSERT_EQ(mat__cont_to_inh(&u), E_OK);
        int nisl = 0;
        ASSERT_EQ(mat__cont_nisl(u, &nisl), E_OK);
        EXPECT_EQ(nisl, border == 6000 ? 1 : 2);
        /* around the holes, not inside them */
        mat_limits_struc l{};
        ASSERT_EQ(mat__cont_limits(u, &l), E_OK);
        EXPECT_NEAR(l.x_min, 300000 - border, 2);
        EXPECT_NEAR(l.x_max, 510000 + border, 2);
        mat__cont_free(u);
        mat__pat_sa_free(&sa);
    }
    mat__cont_free(cont);
}

/* Two islands: the fill shapes of one island all come before the other's. */
TEST(MatPatFill, IslandsInOrder)
{
    mat_cont_struc *cont = contour_of({rect_poly(0, 0, 300000, 300000, true),
                                       rect_poly(1000000, 0, 1300000, 300000, true)});
    two_shapes p;
    fill_out o;
    run_fill(cont, &p.pat, flags_const(0, 0), &o);
    ASSERT_EQ(o.st, E_OK);
    ASSERT_GT(o.nf, 0);
    int changes = 0;
    bool left = o.f[0].s.circle.pc.x < 500000;
    int on_left = 0;
    for (int i = 0; i < o.nf; i++) {
        const int x = o.f[i].type == MAT_SHAPE_CIRCLE ? o.f[i].s.circle.pc.x : o.f[i].s.line.seg.ps.x;
        const bool l = x < 500000;
        on_left += l;
        changes += l != left;
        left = l;
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(on_left * 2, o.nf) << "the same copies on both islands";
    mat__cont_free(cont);
}

namespace {

/* The island 1,000,000 square with a square hole of side 500,000 at its centre. */
mat_cont_struc *holed_island()
{
    mat_cont_struc *c = contour_of({rect_poly(0, 0, 1000000, 1000000, true), rect_poly(250000, 250000, 750000, 750000, false)});
    EXPECT_EQ(mat__cont_to_inh(&c), E_OK);
    return c;
}

} // namespace

TEST(MatPatFill, FlagTable)
{
    mat_cont_struc *cont = holed_island();
    two_shapes p;
    mat_shape_struc before[2];
    std::memcpy(before, p.s, sizeof before);
    for (int flags = 0; flags < 4; flags++) {
        SCOPED_TRACE(flags);
        mat_pat_const_struc pc{};
        pc.cont_margin = pc.island_margin = 1000;
        pc.keep_partial = flags & 1;
        pc.cut_at_border = (flags >> 1) & 1;
        int counts[2] = {};
        for (int run = 0; run < 2; run++) {
            mat_shape_struc *f = nullptr, *b = nullptr;
            int nf = 0, nb = 0;
            ASSERT_EQ(mat__pat_fill(cont, &p.pat, &pc, &f, &nf, &b, &nb, nullptr), E_OK);
            EXPECT_GT(nf, 0);
            EXPECT_EQ(nb, 0);
            counts[run] = nf;
            for (int i = 0; i < nf; i++) {
                /* inside the square and outside the hole, within 3 units */
                auto in_island = [](double x, double y, double r) {
                    const bool in_hole = x + r > 250003 && x - r < 749997 && y + r > 250003 && y - r < 749997;
                    return x - r >= -3 && y - r >= -3 && x + r <= 1000003 && y + r <= 1000003 && !in_hole;
                };
                const mat_shape_struc &s = f[i];
                if (s.type == MAT_SHAPE_CIRCLE) {
                    EXPECT_TRUE(in_island(s.s.circle.pc.x, s.s.circle.pc.y, s.s.circle.r)) << i << " at " << s.s.circle.pc.x << "," << s.s.circle.pc.y;
                } else if (s.type == MAT_SHAPE_LINE) {
                    const double r = MAT_W_R(s.s.line.w);
                    EXPECT_TRUE(in_island(s.s.line.seg.ps.x, s.s.line.seg.ps.y, r)) << i;
                    EXPECT_TRUE(in_island(s.s.line.seg.pe.x, s.s.line.seg.pe.y, r)) << i;
                } else {
                    ASSERT_EQ(s.type, MAT_SHAPE_CONT);
                    EXPECT_TRUE(pc.cut_at_border);
                    const mat_cont_struc *c = s.s.cont;
                    for (int k = 0; k < C_POLY_NEDGE(c); k++) {
                        const mat_point_struc q = c[MAT_CONT_POLY_HDR_NUM + k].e.seg.ps;
                        EXPECT_TRUE(in_island(q.x, q.y, 0)) << i << " " << q.x << " " << q.y;
                    }
                }
            }
            mat__pat_shapes_free(f, nf);
        }
        EXPECT_EQ(counts[0], counts[1]);
    }
    EXPECT_EQ(0, std::memcmp(before, p.s, sizeof before));
    mat__cont_free(cont);
}

TEST(MatPatFill, Refusals)
{
    two_shapes p;
    mat_pat_const_struc pc{};
    pc.cont_margin = pc.island_margin = 1000;
    mat_shape_struc *f = nullptr, *b = nullptr;
    int nf = -1, nb = -1;
    /* a contour of only a header and limits: no shapes */
    mat_cont_struc *empty = nullptr;
    ASSERT_EQ(mat__cont_alloc(4, &empty, __FILE__, __LINE__), E_OK);
    EXPECT_EQ(mat__pat_fill(empty, &p.pat, &pc, &f, &nf, &b, &nb, nullptr), E_OK);
    EXPECT_EQ(nf, 0);
    EXPECT_EQ(f, nullptr);
    mat__cont_free(empty);
    mat_cont_struc *cont = holed_island();
    mat_pat_struc step2 = p.pat;
    step2.dx = 2;
    EXPECT_EQ(mat__pat_fill(cont, &step2, &pc, &f, &nf, &b, &nb, nullptr), MAT_PAT_STATUS_ARG);
    mat_shape_struc arc{};
    arc.type = MAT_SHAPE_ARC;
    mat_pat_struc with_arc = {&arc, 1, 1000, 1000};
    EXPECT_EQ(mat__pat_fill(cont, &with_arc, &pc, &f, &nf, &b, &nb, nullptr), MAT_PAT_STATUS_ARG);
    /* every polygon dropped by its margin */
    mat_pat_const_struc big = pc;
    big.cont_margin = 1000 + 300000;
    big.island_margin = 1000 + 200000;
    EXPECT_EQ(mat__pat_fill(cont, &p.pat, &big, &f, &nf, &b, &nb, nullptr), MAT_PAT_STATUS_STRUCT);
    mat__cont_free(cont);
}

TEST(MatPatFill, GridAndBorders)
{
    /* step 98: cells of 100 with corners at -2 modulo 100; origin -30 and 30 agree */
    mat_rect_struc r = {{0, 0}, 1000, 1000};
    mat_cont_struc *poly = nullptr;
    ASSERT_EQ(mat__cont_rect_to_cont(&r, &poly), E_OK);
    PAT_W = 50;
    PAT_H = 50;
    /* and a positive origin moved by one cell keeps the grid */
    int xs[4] = {};
    const mat_point_struc origins[4] = {{0, 0}, {-30, 0}, {30, 0}, {130, 0}};
    for (int i = 0; i < 4; i++) {
        mat_pat_r2p_struc *r2p = nullptr;
        int n = 0;
        ASSERT_EQ(mat__pat_r2p_build(poly, &origins[i], 100, 100, &r2p, &n), E_OK);
        ASSERT_EQ(n, 1);
        if (i == 0) {
            EXPECT_EQ(((r2p[0].r.x % 100) + 100) % 100, 98);
            EXPECT_EQ(((r2p[0].r.y % 100) + 100) % 100, 98);
        }
        xs[i] = r2p[0].r.x;
        mat__pat_r2p_free(r2p, n);
    }
    EXPECT_EQ(xs[1], xs[2]);
    EXPECT_EQ(xs[2], xs[3]);
    /* a contour whose first polygon is a hole */
    mat_cont_struc *c = nullptr;
    ASSERT_EQ(mat__cont_alloc(20, &c, __FILE__, __LINE__), E_OK);
    ASSERT_EQ(mat__poly_reverse(poly), E_OK);
    ASSERT_EQ(mat__cont_add_poly(poly, &c), E_OK);
    mat_pat_r2p_struc *r2p = nullptr;
    int n = 0;
    EXPECT_EQ(mat__pat_r2p_build(c, &origins[0], 100, 100, &r2p, &n), MAT_PAT_STATUS_STRUCT);
    mat__pat_r2p_free(r2p, n);
    mat__cont_free(c);
    mat__poly_free(poly);
    /* border rings: 20,000 inside the outline, with holes */
    mat_cont_struc *cont = holed_island();
    two_shapes p;
    mat_pat_const_struc pc{};
    pc.cont_margin = pc.island_margin = 1000;
    pc.cont_border = 20000;
    mat_shape_struc *f = nullptr, *b = nullptr;
    int nf = 0, nb = 0;
    ASSERT_EQ(mat__pat_fill(cont, &p.pat, &pc, &f, &nf, &b, &nb, nullptr), E_OK);
    EXPECT_GT(nb, 0);
    double area = 0;
    for (int i = 0; i < nb; i++) {
        ASSERT_EQ(b[i].type, MAT_SHAPE_CONT);
        double a = 0;
        ASSERT_EQ(mat__poly_area(b[i].s.cont, &a), E_OK);
        area += std::fabs(a);
    }
    /* the band between the outline and its 20,000 shrink */
    EXPECT_NEAR(area, 1e12 - 960000.0 * 960000.0, 1e8);
    mat__pat_shapes_free(f, nf);
    mat__pat_shapes_free(b, nb);
    mat__cont_free(cont);
}

/* Sizes of the trace buffer, the bitmap and the pixel stack are worked out
 * wide: an island of 2,000,000,000 with cells of 5 units asks for far more
 * than 32 bits hold, and the fill stops with 25002 before allocating. */
TEST(MatPatFill, HugeIslandRefusedBeforeAllocating)
{
    mat_rect_struc r = {{-1000000000, -1000000000}, 2000000000, 2000000000};
    mat_cont_struc *poly = nullptr;
    ASSERT_EQ(mat__cont_rect_to_cont(&r, &poly), E_OK);
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle = {{1, 1}, 1};
    mat_pat_struc pat = {&s, 1, 3, 3};
    mat_pat_const_struc pc{};
    pc.cont_margin = pc.island_margin = 1000;
    mat_shape_struc *f = nullptr, *b = nullptr;
    int nf = -1, nb = -1;
    EXPECT_EQ(mat__pat_fill(poly, &pat, &pc, &f, &nf, &b, &nb, nullptr), MAT_PAT_STATUS_ARG);
    EXPECT_EQ(nf, -1);
    EXPECT_EQ(f, nullptr);
    mat__poly_free(poly);
}
