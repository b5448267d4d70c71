/* The pieces of a thin polygon less round strokes found without the contour
 * engine, against the engine's own pieces. */
#include "mat.h"

#include "mat_fill_class_fixture.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

const int R = 5080; /* the strokes' radius */

struct thin_case {
    mat_poly_struc *face = nullptr;
    std::vector<mat_line_struc> strokes;
};

std::vector<cont_op> case_ops(const thin_case &c)
{
    std::vector<cont_op> ops(1 + c.strokes.size());
    ops[0].shape.type = MAT_SHAPE_CONT;
    ops[0].shape.s.cont = c.face;
    ops[0].op = CONT_OP_UNION;
    for (size_t k = 0; k < c.strokes.size(); k++) {
        ops[k + 1].shape.type = MAT_SHAPE_LINE;
        ops[k + 1].shape.s.line = c.strokes[k];
        ops[k + 1].op = CONT_OP_DIFF;
    }
    return ops;
}

mat_line_struc round_line(int xs, int ys, int xe, int ye, int r = R, int cap = MAT_CAP_ROUND)
{
    mat_line_struc l{};
    l.seg = {{xs, ys}, {xe, ye}};
    l.w = MAT_W_MAKE(r, cap);
    return l;
}

/* A trapezoid from (x0, y0)-(x1, y0) at the bottom to (x0t, y1)-(x1t, y1) at
 * the top; with arc_r, its right side is an arc of that radius around a
 * centre to its right at height cy. */
mat_poly_struc *face(int x0, int x1, int y0, int x0t, int x1t, int y1, int arc_r = 0, int cy = 0)
{
    /* islands run clockwise */
    if (arc_r == 0)
        return fx_poly(fx_segs({{x0, y0}, {x0t, y1}, {x1t, y1}, {x1, y0}}));
    /* the centre from the bottom right corner, the top right corner on the circle */
    const double cx = x1 + std::sqrt((double)arc_r * arc_r - (double)(y0 - cy) * (y0 - cy));
    const int top = (int)std::lround(cx - std::sqrt((double)arc_r * arc_r - (double)(y1 - cy) * (y1 - cy)));
    return fx_poly({fx_seg(x0, y0), fx_seg(x0t, y1), fx_curve(top, y1, (int)std::lround(cx), cy, false),
                    fx_seg(x1, y0)});
}

/* The engine's island pieces, in its order; false when its first attempt
 * failed (its retries move the shapes). */
bool engine_pieces(const std::vector<cont_op> &ops, std::vector<mat_limits_struc> *out)
{
    out->clear();
    mat_cont_struc *res = nullptr;
    EXPECT_EQ(mat__cop_contourize(ops.data(), (int)ops.size(), nullptr, &res), E_OK);
    const bool first = mat__cop_attempt() == 0;
    int ind = 0;
    for (mat_poly_struc *piece = nullptr; res != nullptr;) {
        EXPECT_EQ(mat__cont_next_poly(res, &ind, &piece), E_OK);
        if (piece == nullptr)
            break;
        if (C_POLY_ISLAND(piece))
            out->push_back(C_POLY_LIMITS(piece));
    }
    mat__cont_free(res);
    return first;
}

/* The direct routine on the shapes of a case, with no edge set, into room for
 * 64 pieces. */
int sweep(const std::vector<cont_op> &ops, mat_limits_struc *pieces, int *num_p, int *direct_p)
{
    return mat__fill_thin_pieces(ops.data(), (int)ops.size(), nullptr, R - 8.0, pieces, 64, num_p, direct_p);
}

/* Runs the direct routine on the case and, when it answers, checks its
 * pieces against the engine's: the same number, in the same order, each
 * limit within 2 units. Returns whether it answered. */
bool direct_matches_engine(const thin_case &c)
{
    const std::vector<cont_op> ops = case_ops(c);
    mat_limits_struc pieces[64];
    int num = 0, direct = 0;
    EXPECT_EQ(sweep(ops, pieces, &num, &direct), E_OK);
    if (!direct)
        return false;
    std::vector<mat_limits_struc> eng;
    if (!engine_pieces(ops, &eng))
        return true;
    EXPECT_EQ(num, (int)eng.size());
    for (int k = 0; k < num && k < (int)eng.size(); k++) {
        SCOPED_TRACE(k);
        const mat_limits_struc &d = pieces[k], &e = eng[(size_t)k];
        EXPECT_NEAR(d.x_min, e.x_min, 2);
        EXPECT_NEAR(d.y_min, e.y_min, 2);
        EXPECT_NEAR(d.x_max, e.x_max, 2);
        EXPECT_NEAR(d.y_max, e.y_max, 2);
    }
    return true;
}

/* A random thin face (a trapezoid, or one with an arc side) and strokes about
 * it: across it, along it, chained, horizontal ones at its rows. */
thin_case random_case(unsigned seed)
{
    std::mt19937 rng(seed);
    auto uni = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    thin_case c;
    const int y0 = uni(-1000000, 1000000), h = uni(300, 5000), y1 = y0 + h;
    const int x0 = uni(-1000000, 1000000), w = uni(60000, 1500000), x1 = x0 + w;
    const int x0t = x0 + uni(-3 * h, 3 * h), x1t = x1 + uni(-3 * h, 3 * h);
    if (seed % 3 == 0)
        c.face = face(x0, x1, y0, x0t, 0, y1, 200000, y0 + uni(-60000, 60000));
    else
        c.face = face(x0, x1, y0, x0t, x1t, y1);
    const int n = uni(2, 10);
    int px = x0 + uni(0, w), py = y0 + uni(-8000, h + 8000);
    for (int k = 0; k < n; k++) {
        switch (uni(0, 3)) {
        case 0: { /* horizontal, at a row near the face */
            const int y = y0 + uni(-5500, h + 5500), xa = x0 + uni(-20000, w), xb = xa + uni(0, w / 3);
            c.strokes.push_back(round_line(xa, y, xb, y));
            break;
        }
        case 1: { /* across the face */
            const int x = x0 + uni(0, w);
            c.strokes.push_back(round_line(x, y0 - uni(-3000, 9000), x + uni(-20000, 20000), y1 + uni(-3000, 9000)));
            break;
        }
        case 2: { /* chained from the last end */
            const int qx = px + uni(-30000, 30000), qy = py + uni(-6000, 6000);
            c.strokes.push_back(round_line(px, py, qx, qy));
            px = qx;
            py = qy;
            break;
        }
        default: { /* slanted, short */
            const int xa = x0 + uni(-10000, w + 10000), ya = y0 + uni(-6000, h + 6000);
            c.strokes.push_back(round_line(xa, ya, xa + uni(-15000, 15000), ya + uni(-8000, 8000)));
            break;
        }
        }
    }
    return c;
}

/* Strokes chained along row y from x0 to x1 in steps of 20,000, their ends
 * 300 above and below the row by turns, then the extra ones. */
std::vector<mat_line_struc> chain(int x0, int x1, int y, const std::vector<mat_line_struc> &extra)
{
    std::vector<mat_line_struc> out;
    for (int x = x0, k = 0; x < x1; x += 20000, k++)
        out.push_back(round_line(x, y + (k % 2 ? 300 : -300), std::min(x + 20000, x1), y + (k % 2 ? -300 : 300)));
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

void free_case(thin_case &c)
{
    mat__poly_free(c.face);
    c.face = nullptr;
}

/* The strokes the fill gives the pieces: along a piece's middle row from its
 * left to its right limit, where that stays clear of the fill edge set's
 * boundary. */
std::vector<fill_line> piece_strokes(const mat_limits_struc *pieces, int num)
{
    std::vector<fill_line> out;
    mat_cont_struc seg_kind{};
    C_SET_TYPE(&seg_kind, MAT_CONT_TYPE_SEG);
    for (int k = 0; k < num; k++) {
        const int y = (pieces[k].y_min + pieces[k].y_max) / 2;
        mat_point_struc e = {pieces[k].x_min, y}, q = {pieces[k].x_max, y};
        int clear = 0;
        EXPECT_EQ(mat__fill_stroke_clear(&seg_kind, &q, &e, 1, R - 2, &mat_fill_edges, MAT_CAP_ROUND, &clear), 0);
        if (clear)
            out.push_back({e, q, MAT_W_MAKE(R, MAT_CAP_ROUND)});
    }
    return out;
}

/* Runs the direct routine on the case against the fill edge set and, when
 * it answers, checks the strokes its pieces get against those the engine's
 * pieces get: the same number, each end within 2 units. Returns whether it
 * answered; *num_p (when given) its number of pieces. */
bool direct_strokes_match_engine(const thin_case &c, int *num_p = nullptr)
{
    const std::vector<cont_op> ops = case_ops(c);
    mat_limits_struc pieces[64];
    int num = 0, direct = 0;
    EXPECT_EQ(mat__fill_thin_pieces(ops.data(), (int)ops.size(), &mat_fill_edges, R - 8.0, pieces, 64, &num, &direct),
              E_OK);
    if (num_p)
        *num_p = num;
    if (!direct)
        return false;
    std::vector<mat_limits_struc> eng;
    if (!engine_pieces(ops, &eng))
        return true;
    const std::vector<fill_line> got = piece_strokes(pieces, num), want = piece_strokes(eng.data(), (int)eng.size());
    EXPECT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size() && k < want.size(); k++) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(got[k].ps.x, want[k].ps.x, 2);
        EXPECT_NEAR(got[k].ps.y, want[k].ps.y, 2);
        EXPECT_NEAR(got[k].pe.x, want[k].pe.x, 2);
        EXPECT_NEAR(got[k].pe.y, want[k].pe.y, 2);
    }
    return true;
}

/* An island of segments round the face 400,000 by 3,000 of the tests
 * below, grown by margin on every side. */
mat_poly_struc *island_round_face(int margin)
{
    return fx_poly(fx_segs(
        {{-margin, -margin}, {-margin, 3000 + margin}, {400000 + margin, 3000 + margin}, {400000 + margin, -margin}}));
}

using mat_fill_thin_f = mat_fill_class_f;

} // namespace

TEST(mat_fill_thin, pieces_match_the_engine_on_random_faces)
{
    int answered = 0;
    for (unsigned seed = 1; seed <= 300; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        thin_case c = random_case(seed);
        ASSERT_NE(c.face, nullptr);
        answered += direct_matches_engine(c) ? 1 : 0;
        free_case(c);
    }
    /* most random cases are clear of any degeneracy */
    EXPECT_GT(answered, 150);
}

/* Random faces where the free room between two ends tapers into their
 * crossing so slowly that the engine's rounding moves the tip, and with it
 * a piece's limit, by more than its rounding: the tip's last hair of width
 * lies within a tall slab, away from the slab's middle. Likewise where a
 * piece's limit is a corner at which a nearly flat stroke end meets another
 * stroke's flat side: half a unit of rounding in y moves that corner by
 * several units in x. */
TEST(mat_fill_thin, tapering_tips_and_flat_corners_at_a_limit_are_left_to_the_engine)
{
    struct tip_seed {
        unsigned seed;
        const char *shows;
    };
    /* what each shows: the tip or corner, and how far the sweep's limits
     * were from the engine's while it was taken as sure */
    const std::vector<tip_seed> seeds = {
        {3855, "two strokes' gap at the first piece's top right: 2 and 3 units"},
        {10774, "two strokes' gap at the second piece's right: 5 units"},
        {11879, "two strokes' gap at the third piece's top right: 2 and 3 units"},
        {25029, "two strokes' gap at the first piece's right: 4 units"},
        {42635, "one gap at the bottom of the fifth piece and the top of the sixth: 4 units each"},
        {51843, "two strokes' gap at the fourth piece's bottom: 6 units"},
        {52488, "one gap at the top of the second piece and the bottom of the third: 3 units each"},
        {53563, "the face's left side and a stroke closing on the last piece: 9 units"},
        {54421, "two strokes' gap at the second piece's right: 3 units"},
        {67204, "one gap at the top right of the third piece and the bottom left of the fourth: up to 5 units"},
        {81728, "one gap at the right of the third piece and the left of the fourth: 7 units each"},
        {83943, "a stroke closing on the face's right side and on another stroke: 5 units on two pieces"},
        {93355, "two strokes' gap at the second piece's bottom: 3 units"},
        /* corners: an end 9 to 19 units across per unit up meeting the top
         * of a horizontal stroke */
        {26188, "a cap's bottom dipping below a flat top between the second and third pieces: 4 and 5 units"},
        {30783, "a slanted stroke's lower side on a flat top at the third piece's right: 3 units"},
        {61355, "a slanted stroke's lower side on a flat top at the second piece's right: 3 units"},
        {73340, "a slanted stroke's lower side on a flat top at the second piece's right: 3 units"},
    };
    for (const tip_seed &t : seeds) {
        SCOPED_TRACE("seed " + std::to_string(t.seed) + ": " + t.shows);
        thin_case c = random_case(t.seed);
        ASSERT_NE(c.face, nullptr);
        direct_matches_engine(c);
        free_case(c);
    }
}

TEST(mat_fill_thin, pieces_of_plain_cases)
{
    struct plain {
        const char *id;
        int x0, x1, y0, x0t, x1t, y1, arc_r, cy;
        std::vector<mat_line_struc> strokes;
        int pieces;
    };
    const std::vector<plain> cases = {
        {"rectangle cut in two by an upright stroke", 0, 400000, 0, 0, 400000, 3000, 0, 0,
         {round_line(200000, -8000, 200000, 11000)}, 2},
        {"rectangle with a stroke along its middle", 0, 400000, 0, 0, 400000, 3000, 0, 0,
         {round_line(100000, 1500, 300000, 1500)}, 2},
        {"a hole in the middle: one piece round it", 0, 400000, 0, 0, 400000, 30000, 0, 0,
         {round_line(150000, 15000, 250000, 15000)}, 1},
        {"trapezoid with slanted cuts", 0, 500000, 0, -4000, 503000, 4000, 0, 0,
         {round_line(100000, -7000, 110000, 12000), round_line(300000, 12000, 290000, -7000)}, 3},
        {"arc side with a cap reaching in", 0, 300000, 0, 2000, 0, 3000, 200000, 40000,
         {round_line(350000, 1000, 296000, 1000)}, 1},
        {"everything covered", 0, 30000, 0, 0, 30000, 3000, 0, 0,
         {round_line(-6000, 1500, 36000, 1500)}, 0},
        {"a stroke along the left side a unit in: the sliver is below the smallest size", 0, 400000, 0, 0, 400000,
         3000, 0, 0, {round_line(R + 1, -9000, R + 1, 12000)}, 1},
        {"a stroke above the top reaching a unit into it", 0, 400000, 0, 0, 400000, 3000, 0, 0,
         {round_line(100000, 3000 + R - 1, 200000, 3000 + R - 1)}, 1},
        {"a stroke below the bottom reaching two units into it across a corner", 0, 400000, 0, 3000, 400000, 3000, 0,
         0, {round_line(-2000, 2 - R, 50000, 2 - R)}, 1},
        {"strokes just clear of the top and the bottom", 0, 400000, 0, 0, 400000, 3000, 0, 0,
         {round_line(100000, 3002 + R, 200000, 3002 + R), round_line(100000, -1 - R, 200000, -1 - R)}, 1},
        {"a stroke above the top reaching over a cut and a narrow piece", 0, 400000, 0, 0, 400000, 3000, 0, 0,
         {round_line(200000, -8000, 200000, 11000), round_line(200000 + 2 * R + 300, -8000, 200000 + 2 * R + 300, 11000),
          round_line(150000, 3000 + R - 2, 250000, 3000 + R - 2)},
         3},
        {"a stroke below the bottom of an arc-sided face", 0, 300000, 0, 2000, 0, 3000, 200000, 40000,
         {round_line(250000, 1 - R, 320000, 1 - R)}, 1},
        /* strokes far apart in x, and a chain that holds every column of a
         * band over the whole height, leave pieces apart or joined as the
         * whole polygon does */
        {"a chain across the middle, short strokes near both its ends", 0, 400000, 0, -2000, 402000, 3000, 0, 0,
         chain(60000, 340000, 1500,
               {round_line(20000, -5000, 25000, -4000), round_line(52000, 7000, 56000, 7600),
                round_line(345000, -4500, 350000, -4200), round_line(380000, 7800, 385000, 7600)}),
         2},
        {"short strokes near both sides, the middle free", 0, 400000, 0, -2000, 402000, 3000, 0, 0,
         {round_line(20000, -5000, 25000, -4000), round_line(28000, -4500, 33000, -3500),
          round_line(370000, 8000, 375000, 7500), round_line(380000, 7800, 385000, 7600)},
         1},
        {"two chains with a free middle and a stroke in it", 0, 400000, 0, 0, 400000, 3000, 0, 0,
         chain(50000, 150000, 1500,
               chain(250000, 350000, 1400,
                     {round_line(200000, -5000, 201000, -4000), round_line(20000, 7000, 22000, 7600)})),
         3},
        {"a chain from beyond the left side to the middle", 0, 400000, 0, 0, 400000, 3000, 0, 0,
         chain(-30000, 200000, 1500, {round_line(300000, -8000, 300000, 11000)}), 2},
    };
    for (const plain &p : cases) {
        SCOPED_TRACE(p.id);
        thin_case c;
        c.face = face(p.x0, p.x1, p.y0, p.x0t, p.x1t, p.y1, p.arc_r, p.cy);
        ASSERT_NE(c.face, nullptr);
        c.strokes = p.strokes;
        const std::vector<cont_op> ops = case_ops(c);
        mat_limits_struc pieces[64];
        int num = 0, direct = 0;
        ASSERT_EQ(sweep(ops, pieces, &num, &direct), E_OK);
        EXPECT_EQ(direct, 1);
        EXPECT_EQ(num, p.pieces);
        EXPECT_TRUE(direct_matches_engine(c));
        free_case(c);
    }
}

TEST(mat_fill_thin, near_degenerate_cases_are_left_to_the_engine)
{
    struct degenerate {
        const char *id;
        std::vector<mat_line_struc> strokes;
        int arc_r;
    };
    /* the face: 0..400,000 by 0..3,000 (or its right side an arc) */
    const std::vector<degenerate> cases = {
        {"a stroke's top a unit below the face's top", {round_line(100000, 3000 - R - 1, 200000, 3000 - R - 1)}, 0},
        {"a stroke's bottom a unit above the face's bottom", {round_line(100000, R + 1, 200000, R + 1)}, 0},
        {"two caps a unit apart",
         {round_line(100000, 1500, 100000, 1500), round_line(100000 + 2 * R + 1, 1500, 150000, 1500)}, 0},
        {"one stroke's top a unit below another's bottom",
         {round_line(100000, 1000 - R, 200000, 1000 - R), round_line(150000, 1000 + R + 1, 250000, 1000 + R + 1)}, 0},
        {"a piece about the engine's smallest size", {round_line(50 + R, -9000, 50 + R, 12000)}, 0},
        {"a stroke leaving the left side slowly from a unit in (no edge set to show the side lies on the boundary)",
         {round_line(R + 1 - 214, -9000, R + 1 + 286, 12000)}, 0},
        {"a square stroke", {round_line(100000, 1500, 200000, 1500, R, MAT_CAP_SQUARE)}, 0},
        {"a cap touching the arc side from within", {round_line(399994 - R, 1500, 399994 - R, 1500)}, 200000},
    };
    for (const degenerate &d : cases) {
        SCOPED_TRACE(d.id);
        thin_case c;
        c.face = d.arc_r ? face(0, 400000, 0, 0, 0, 3000, d.arc_r, 1500) : face(0, 400000, 0, 0, 400000, 3000);
        ASSERT_NE(c.face, nullptr);
        c.strokes = d.strokes;
        const std::vector<cont_op> ops = case_ops(c);
        mat_limits_struc pieces[64];
        int num = 0, direct = 1;
        ASSERT_EQ(sweep(ops, pieces, &num, &direct), E_OK);
        EXPECT_EQ(direct, 0);
        free_case(c);
    }
    /* an arc stroke is left to the engine too */
    thin_case c;
    c.face = face(0, 400000, 0, 0, 400000, 3000);
    std::vector<cont_op> ops = case_ops(c);
    cont_op arc{};
    arc.shape.type = MAT_SHAPE_ARC;
    arc.shape.s.arc.curve = {{100000, 1500}, {120000, 1500}, {110000, 1500}, 0u};
    arc.shape.s.arc.w = MAT_W_MAKE(R, MAT_CAP_ROUND);
    arc.op = CONT_OP_DIFF;
    ops.push_back(arc);
    mat_limits_struc pieces[64];
    int num = 0, direct = 1;
    ASSERT_EQ(sweep(ops, pieces, &num, &direct), E_OK);
    EXPECT_EQ(direct, 0);
    free_case(c);
}

/* Within an island: the pieces the engine's rounding may keep or drop, part
 * or join are decided directly when none of them can get a stroke, and the
 * strokes are the engine's. */
TEST_F(mat_fill_thin_f, strokes_of_the_pieces_match_the_engine_within_an_island)
{
    for (unsigned seed = 1; seed <= 300; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        thin_case c = random_case(seed);
        ASSERT_NE(c.face, nullptr);
        /* the island: the face's box grown by up to 3 radii on each side */
        std::mt19937 rng(seed * 7919u);
        auto margin = [&]() { return std::uniform_int_distribution<int>(0, 3 * R)(rng); };
        const mat_limits_struc lim = C_POLY_LIMITS(c.face);
        const int xl = lim.x_min - margin(), yb = lim.y_min - margin(), xr = lim.x_max + margin(),
                  yt = lim.y_max + margin();
        mat_poly_struc *isl = fx_poly(fx_segs({{xl, yb}, {xl, yt}, {xr, yt}, {xr, yb}}));
        ASSERT_NE(isl, nullptr);
        mat__cop_cont_clear(&mat_fill_edges);
        island(isl);
        direct_strokes_match_engine(c);
        mat__poly_free(isl);
        free_case(c);
    }
}

TEST_F(mat_fill_thin_f, a_piece_about_the_smallest_size_is_left_out_only_when_it_gets_no_stroke)
{
    /* two upright strokes leave a piece 50 units wide between them */
    thin_case c;
    c.face = face(0, 400000, 0, 0, 400000, 3000);
    ASSERT_NE(c.face, nullptr);
    c.strokes = {round_line(100000, -9000, 100000, 12000), round_line(100000 + 2 * R + 50, -9000, 100000 + 2 * R + 50, 12000)};
    struct room {
        const char *id;
        int margin; /* of the island round the face */
        int direct;
    };
    for (const room &m : {room{"the face is the island: no piece gets a stroke", 0, 1},
                          room{"a wide island round the face: the narrow piece's stroke is clear", 30000, 0}}) {
        SCOPED_TRACE(m.id);
        mat__cop_cont_clear(&mat_fill_edges);
        mat_poly_struc *isl = island_round_face(m.margin);
        ASSERT_NE(isl, nullptr);
        island(isl);
        int num = 0;
        const int direct = direct_strokes_match_engine(c, &num) ? 1 : 0;
        EXPECT_EQ(direct, m.direct);
        if (direct)
            EXPECT_EQ(num, 2);
        mat__poly_free(isl);
    }
    free_case(c);
}

/* Pieces the engine's rounding shapes (two caps a unit apart pinch the free
 * room; a cap a unit below the face's top or above its bottom leaves a sliver
 * it may keep or not) are decided without the engine when no stroke can
 * start near them: the island is the face itself, every point of it well
 * within a radius of its border. Round a wide island the engine decides. */
TEST_F(mat_fill_thin_f, unsure_pieces_where_no_stroke_can_start_are_left_out)
{
    struct unsure {
        const char *id;
        std::vector<mat_line_struc> strokes;
    };
    const std::vector<unsure> cases = {
        {"two caps a unit apart",
         {round_line(100000, 1500, 100000, 1500), round_line(100000 + 2 * R + 1, 1500, 150000, 1500)}},
        {"a stroke's top a unit below the face's top", {round_line(100000, 3000 - R - 1, 200000, 3000 - R - 1)}},
        {"a stroke's bottom a unit above the face's bottom", {round_line(100000, R + 1, 200000, R + 1)}},
    };
    struct room {
        const char *id;
        int margin; /* of the island round the face */
        int direct;
    };
    for (const unsure &u : cases)
        for (const room &m : {room{"the face is the island", 0, 1}, room{"a wide island round the face", 30000, 0}}) {
            SCOPED_TRACE(std::string(u.id) + ", " + m.id);
            thin_case c;
            c.face = face(0, 400000, 0, 0, 400000, 3000);
            ASSERT_NE(c.face, nullptr);
            c.strokes = u.strokes;
            mat__cop_cont_clear(&mat_fill_edges);
            mat_poly_struc *isl = island_round_face(m.margin);
            ASSERT_NE(isl, nullptr);
            island(isl);
            EXPECT_EQ(direct_strokes_match_engine(c) ? 1 : 0, m.direct);
            mat__poly_free(isl);
            free_case(c);
        }
}

/* Flat faces whose slanted sides meet their tops at sharp corners, and
 * strokes along a wavy border below them: the free room narrows into those
 * corners, and the tips there are parts the engine's rounding may join or
 * leave; the pieces have the same limits either way. The island shares the
 * faces' slanted sides and lies far above and below them. */
TEST_F(mat_fill_thin_f, tips_joined_across_a_hair_leave_the_limits)
{
    struct tips {
        const char *id;
        std::vector<std::pair<int, int>> face;
        std::vector<std::vector<int>> strokes;
        bool alone; /* decided without an edge set too (no piece hugs a side) */
    };
    const std::vector<tips> cases = {
        /* each tip gives a corner piece's inner limit and moves by more
         * than a hair with the strokes' rounding: alone, the engine decides */
        {"one tip at a corner",
         {{-9069666, 2139420}, {-9044476, 2139538}, {9044476, 2139538}, {9069666, 2139420}},
         {{-8928629, 2143211, -8915975, 2146205}, {-8948357, 2141894, -8928629, 2143211},
          {-8963242, 2139423, -8948357, 2141894}, {-8985045, 2138582, -8963242, 2139423},
          {-9001946, 2136556, -8985045, 2138582}, {-9025615, 2136115, -9001946, 2136556},
          {-9044240, 2134459, -9025615, 2136115}, {-9069482, 2134341, -9044240, 2134459},
          {-9089542, 2132976, -9069482, 2134341}, {9069483, 2134341, 9089541, 2132976},
          {9044240, 2134459, 9069483, 2134341},   {9025614, 2136115, 9044240, 2134459},
          {9001943, 2136556, 9025614, 2136115},   {8985043, 2138582, 9001943, 2136556},
          {8963241, 2139423, 8985043, 2138582},   {8948357, 2141894, 8963241, 2139423},
          {8928630, 2143211, 8948357, 2141894},   {8915977, 2146205, 8928630, 2143211}},
         false},
        {"two tips on one piece",
         {{-9533782, -2422077}, {-9550491, -2419870}, {9550491, -2419870}, {9533782, -2422077}},
         {{-9549152, -2414923, -9558595, -2410974}, {-9532766, -2417087, -9549152, -2414923},
          {9549151, -2414923, 9532762, -2417088},   {9558596, -2410973, 9549151, -2414923},
          {-9520757, -2420405, -9532766, -2417087}, {-9501840, -2421939, -9520757, -2420405},
          {-9487488, -2424648, -9501840, -2421939}, {-9466325, -2425583, -9487488, -2424648},
          {-9449868, -2427729, -9466325, -2425583}, {-9088678, -2427110, -9116424, -2428338},
          {-9067041, -2427492, -9088678, -2427110}, {-9040034, -2426403, -9067041, -2427492},
          {-9019317, -2426980, -9040034, -2426403}, {-8993405, -2426124, -9019317, -2426980},
          {-8973975, -2426990, -8993405, -2426124}, {-8949450, -2426461, -8973975, -2426990},
          {-8931574, -2427708, -8949450, -2426461}, {8949452, -2426461, 8931575, -2427708},
          {8973974, -2426990, 8949452, -2426461},   {8993404, -2426124, 8973974, -2426990},
          {9019316, -2426980, 8993404, -2426124},   {9040034, -2426403, 9019316, -2426980},
          {9067040, -2427492, 9040034, -2426403},   {9088679, -2427110, 9067040, -2427492},
          {9116422, -2428338, 9088679, -2427110},   {9466323, -2425583, 9449868, -2427729},
          {9487487, -2424649, 9466323, -2425583},   {9501842, -2421938, 9487487, -2424649},
          {9520757, -2420405, 9501842, -2421938},   {9532762, -2417088, 9520757, -2420405}},
         false},
    };
    /* nearly straight strokes snapped, as in a fill */
    int uhp = 0;
    ASSERT_EQ(mat__cop_ultra_hi_prec_get(&uhp), 0);
    ASSERT_EQ(mat__cop_ultra_hi_prec_set(0), 0);
    for (const tips &t : cases) {
        SCOPED_TRACE(t.id);
        thin_case c;
        c.face = fx_poly(fx_segs(t.face));
        ASSERT_NE(c.face, nullptr);
        for (const std::vector<int> &l : t.strokes)
            c.strokes.push_back(round_line(l[0], l[1], l[2], l[3]));
        /* whatever it decides alone agrees with the engine */
        const bool answered = direct_matches_engine(c);
        if (t.alone)
            EXPECT_TRUE(answered);
        const std::vector<std::pair<int, int>> &f = t.face;
        const int far = 30000;
        mat_poly_struc *isl = fx_poly(fx_segs({f[0], f[1], {f[1].first, f[1].second + far}, {f[2].first, f[2].second + far},
                                               f[2], f[3], {f[3].first, f[3].second - far},
                                               {f[0].first, f[0].second - far}}));
        ASSERT_NE(isl, nullptr);
        mat__cop_cont_clear(&mat_fill_edges);
        island(isl);
        EXPECT_TRUE(direct_strokes_match_engine(c));
        mat__poly_free(isl);
        free_case(c);
    }
    ASSERT_EQ(mat__cop_ultra_hi_prec_set(uhp), 0);
}
