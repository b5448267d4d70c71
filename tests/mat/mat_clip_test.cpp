/* Clipping shapes by an area: pieces of segments, curves and lines with their
 * sides, pads and surfaces judged whole or cut exactly, the argument checks,
 * and the areas and lengths of random shapes against a clipper with holes. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mat.h"
#include "mat_log_capture.h"

namespace
{

const int S = 10000; /* the clipper: the square (0, 0)-(10000, 10000) */

// Zeroes every byte before setting the type, so unused union members and padding are zero. The pad
// test compares returned shapes with memcmp and relies on this.
mat_shape_struc blank(int type)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof s);
    s.type = type;
    return s;
}

mat_shape_struc rect_shape(int x, int y, int w, int h)
{
    mat_shape_struc s = blank(MAT_SHAPE_RECT);
    s.s.rect = {{x, y}, w, h};
    return s;
}

mat_shape_struc point(int x, int y)
{
    mat_shape_struc s = blank(MAT_SHAPE_POINT);
    s.s.point = {x, y};
    return s;
}

mat_shape_struc segment(int x1, int y1, int x2, int y2)
{
    mat_shape_struc s = blank(MAT_SHAPE_SEG);
    s.s.seg = {{x1, y1}, {x2, y2}};
    return s;
}

// The width word packs the radius r and the cap with MAT_W_MAKE; equal ends make a dot.
mat_shape_struc clip_line(int x1, int y1, int x2, int y2, int r, int cap = MAT_CAP_ROUND)
{
    mat_shape_struc s = blank(MAT_SHAPE_LINE);
    s.s.line = {{{x1, y1}, {x2, y2}}, MAT_W_MAKE(r, cap)};
    return s;
}

mat_shape_struc clip_circle(int x, int y, int r)
{
    mat_shape_struc s = blank(MAT_SHAPE_CIRCLE);
    s.s.circle = {{x, y}, r};
    return s;
}

mat_shape_struc square_pad(int x, int y, int r)
{
    mat_shape_struc s = blank(MAT_SHAPE_SQUARE);
    s.s.square = {{x, y}, r};
    return s;
}

/* A result of mat__clip_shapes, freed at the end. */
struct clip_result {
    mat_clip_struc *rec = NULL;
    // num and status start at -1, so a call that leaves its outputs alone can be told apart from
    // one that returns no records.
    int num = -1;
    int status = -1;
    // Frees the records' shapes and then the array, only when mat__clip_shapes has set rec.
    ~clip_result()
    {
        if (rec != NULL) {
            mat__clip_free_shapes(num, rec);
            GEN_FREE(rec);
        }
    }
};

// An empty vector passes the address of a dummy point with a count of zero. The shape pointer is
// then never null, whereas vector::data() may give null for an empty vector.
void clip(const std::vector<mat_shape_struc> &shapes, const mat_shape_struc &clipper, int mode, clip_result *out,
          char test_whole = 0)
{
    static const mat_shape_struc none = point(0, 0);
    out->status = mat__clip_shapes(shapes.empty() ? &none : shapes.data(), (int)shapes.size(), &clipper, test_whole,
                                   mode, &out->rec, &out->num);
}

double clip_cont_area(const mat_cont_struc *c)
{
    double a = 0;
    EXPECT_EQ(mat__cont_area(c, &a), E_OK);
    return a;
}

/* The area a record stands for: its contour's, or its whole shape's. */
double record_area(const mat_clip_struc &r)
{
    // Cut records are already contours. A whole shape is converted to a temporary contour,
    // measured and freed.
    if (r.shape.type == MAT_SHAPE_CONT)
        return clip_cont_area(r.shape.s.cont);
    mat_cont_struc *c = NULL;
    EXPECT_EQ(mat__cont_shape_to_cont(&r.shape, &c), E_OK);
    double a = clip_cont_area(c);
    mat__cont_free(c);
    return a;
}

TEST(MatClipShapes, PointOnTheBoundaryIsInside)
{
    clip_result r;
    // Mode 2 asks for outside parts, yet each point comes back with its own side. (0, 5000) on the
    // left edge counts as inside and (-1, 5000) as outside; parent is the index of the input
    // shape.
    clip({point(0, 5000), point(-1, 5000)}, rect_shape(0, 0, S, S), 2, &r);
    ASSERT_EQ(r.status, E_OK);
    ASSERT_EQ(r.num, 2);
    EXPECT_EQ(r.rec[0].relation, MAT_CLIP_INSIDE);
    EXPECT_EQ(r.rec[1].relation, MAT_CLIP_OUTSIDE);
    EXPECT_EQ(r.rec[1].parent, 1);
}

TEST(MatClipShapes, SegmentPieces)
{
    // want lists the third shape's pieces in the order they come back; an empty want means no
    // piece of it is returned.
    struct seg_case {
        const char *id;
        mat_shape_struc seg;
        int mode;
        std::vector<mat_seg_struc> want;
    };
    const seg_case cases[] = {
        {"from the boundary inwards", segment(0, 5000, 5000, 5000), 1, {{{0, 5000}, {5000, 5000}}}},
        {"from the boundary inwards, outside", segment(0, 5000, 5000, 5000), 2, {}},
        {"short, crossing nothing", segment(100, 100, 105, 109), 1, {}},
        {"short, crossing nothing, outside", segment(100, 100, 105, 109), 2, {}},
        {"wholly inside", segment(100, 100, 9000, 200), 1, {{{100, 100}, {9000, 200}}}},
        {"crossing twice", segment(-1000, 5000, 11000, 5000), 1, {{{0, 5000}, {S, 5000}}}},
        {"crossing twice, outside",
         segment(-1000, 5000, 11000, 5000),
         2,
         {{{-1000, 5000}, {0, 5000}}, {{S, 5000}, {11000, 5000}}}},
        {"crossing twice, no relation", segment(-1000, 5000, 11000, 5000), 16, {}},
    };
    // The segment (100, 100)-(105, 109), about 10 units long, gives no piece in either mode even
    // though it lies inside, while the long segment wholly inside comes back whole. Mode 16 alone
    // sets no side and gives no piece.
    for (const seg_case &c : cases) {
        SCOPED_TRACE(c.id);
        clip_result r;
        /* the segment third, so that its parent shows */
        clip({point(1, 1), clip_circle(-500, -500, 10), c.seg}, rect_shape(0, 0, S, S), c.mode, &r);
        ASSERT_EQ(r.status, E_OK);
        std::vector<mat_seg_struc> got;
        for (int i = 0; i < r.num; i++) {
            // Only the segment's records, parent 2, are checked. Each one must carry the side mode
            // & 3 asks for.
            if (r.rec[i].parent != 2)
                continue;
            EXPECT_EQ(r.rec[i].shape.type, MAT_SHAPE_SEG);
            EXPECT_EQ(r.rec[i].relation, c.mode & 3);
            got.push_back(r.rec[i].shape.s.seg);
        }
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t k = 0; k < got.size(); k++) {
            EXPECT_TRUE(PT_EQ_INT(got[k].ps, c.want[k].ps)) << k << ": " << got[k].ps.x << "," << got[k].ps.y;
            EXPECT_TRUE(PT_EQ_INT(got[k].pe, c.want[k].pe)) << k << ": " << got[k].pe.x << "," << got[k].pe.y;
        }
    }
}

TEST(MatClipSeg, PiecesOfOneSideAgainstAPolygon)
{
    mat_poly_struc *poly = NULL;
    mat_point_struc pts[4] = {{0, 0}, {0, S}, {S, S}, {S, 0}};
    ASSERT_EQ(mat__cont_points_to_poly(pts, 4, 0, &poly), E_OK);
    mat_seg_struc s = {{-1000, 5000}, {11000, 5000}};
    mat_seg_struc *segs = NULL;
    int n = 0;
    // The square's corners run (0,0), (0,S), (S,S), (S,0). With MAT_CLIP_OUTSIDE the segment
    // through y = 5000 leaves two pieces: one ends on the left edge and the other starts on the
    // right edge.
    ASSERT_EQ(mat__clip_seg(&s, poly, MAT_CLIP_OUTSIDE, -1, &segs, &n), E_OK);
    ASSERT_EQ(n, 2);
    EXPECT_TRUE(PT_EQ_INT(segs[0].pe, (mat_point_struc{0, 5000})));
    EXPECT_TRUE(PT_EQ_INT(segs[1].ps, (mat_point_struc{S, 5000})));
    GEN_FREE(segs);
    log_capture cap;
    // Only inside or outside is accepted as the side. A value of 3 returns MAT_CLIP_STATUS_ARG and
    // logs the failed check, which log_capture collects in g_log.
    EXPECT_EQ(mat__clip_seg(&s, poly, 3, -1, &segs, &n), MAT_CLIP_STATUS_ARG);
    EXPECT_NE(g_log.find("(relation == MAT_CLIP_INSIDE || relation == MAT_CLIP_OUTSIDE) at "), std::string::npos);
    mat__poly_free(poly);
}

TEST(MatClipShapes, CurvePiecesAlternate)
{
    /* A clockwise circle about (0, 5000) starting on its left: out, in, out. */
    mat_shape_struc c;
    std::memset(&c, 0, sizeof c);
    c.type = MAT_SHAPE_CURVE;
    // With start and end both at (-3000, 5000) about (0, 5000), the curve is a full circle of
    // radius 3000; the edge x = 0 meets it at (0, 8000) and (0, 2000).
    c.s.curve = {{-3000, 5000}, {-3000, 5000}, {0, 5000}, MAT_CURVE_CW};
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        clip_result r;
        clip({c}, rect_shape(0, 0, S, S), mode, &r);
        ASSERT_EQ(r.status, E_OK);
        ASSERT_EQ(r.num, mode == 1 ? 1 : 2);
        for (int i = 0; i < r.num; i++) {
            EXPECT_EQ(r.rec[i].relation, mode);
            EXPECT_EQ(r.rec[i].shape.type, MAT_SHAPE_CURVE);
            EXPECT_TRUE(PT_EQ_INT(r.rec[i].shape.s.curve.pc, (mat_point_struc{0, 5000})));
        }
        // Mode 1 gives the single right-hand arc from the top crossing to the bottom one. Mode 2
        // gives the two outside arcs, the first ending at the top crossing and the second starting
        // at the bottom one.
        if (mode == 1) {
            EXPECT_TRUE(PT_EQ_INT(r.rec[0].shape.s.curve.ps, (mat_point_struc{0, 8000})));
            EXPECT_TRUE(PT_EQ_INT(r.rec[0].shape.s.curve.pe, (mat_point_struc{0, 2000})));
        } else {
            EXPECT_TRUE(PT_EQ_INT(r.rec[0].shape.s.curve.pe, (mat_point_struc{0, 8000})));
            EXPECT_TRUE(PT_EQ_INT(r.rec[1].shape.s.curve.ps, (mat_point_struc{0, 2000})));
        }
    }
}

TEST(MatClipShapes, ArcPiecesKeepTheWidth)
{
    mat_shape_struc a;
    std::memset(&a, 0, sizeof a);
    a.type = MAT_SHAPE_ARC;
    // The clockwise half circle from (-3000, 5000) to (3000, 5000) about (0, 5000) passes over the
    // top. Its inside part starts at (0, 8000), on the edge itself, and keeps the width word
    // unchanged.
    a.s.arc = {{{-3000, 5000}, {3000, 5000}, {0, 5000}, MAT_CURVE_CW}, MAT_W_MAKE(50, MAT_CAP_ROUND)};
    clip_result r;
    clip({a}, rect_shape(0, 0, S, S), 1, &r);
    ASSERT_EQ(r.status, E_OK);
    ASSERT_EQ(r.num, 1);
    EXPECT_EQ(r.rec[0].shape.type, MAT_SHAPE_ARC);
    EXPECT_EQ(r.rec[0].shape.s.arc.w, a.s.arc.w);
    EXPECT_TRUE(PT_EQ_INT(r.rec[0].shape.s.arc.curve.ps, (mat_point_struc{0, 8000})));
    EXPECT_TRUE(PT_EQ_INT(r.rec[0].shape.s.arc.curve.pe, (mat_point_struc{3000, 5000})));
}

TEST(MatClipShapes, LinePiecesEndWhereTheStrokeMeetsTheBoundary)
{
    struct line_case {
        const char *id;
        mat_shape_struc l;
        int mode;
        std::vector<mat_line_struc> want;
    };
    // With radius 100 and a round cap, the inside piece starts at x = 100, where the stroke's end
    // first reaches x = 0, and the outside piece stops at x = -100. The square cap is cut 100 in
    // from both edges. For the diagonal the 100 is taken along x, the larger component: x = 100
    // lies 1100 of 3000 along, so y = 4000 + 1000 × 1100 / 3000 ≈ 4366.
    const int w = MAT_W_MAKE(100, MAT_CAP_ROUND), wsq = MAT_W_MAKE(100, MAT_CAP_SQUARE);
    const line_case cases[] = {
        {"round, inside part", clip_line(-1000, 5000, 5000, 5000, 100), 1, {{{{100, 5000}, {5000, 5000}}, w}}},
        {"round, outside part", clip_line(-1000, 5000, 5000, 5000, 100), 2, {{{{-1000, 5000}, {-100, 5000}}, w}}},
        {"square, both ends cut",
         clip_line(-1000, 3000, 11000, 3000, 100, MAT_CAP_SQUARE),
         1,
         {{{{100, 3000}, {S - 100, 3000}}, wsq}}},
        {"diagonal, step along the larger component",
         clip_line(-1000, 4000, 2000, 5000, 100),
         1,
         {{{{100, 4366}, {2000, 5000}}, w}}},
    };
    for (const line_case &c : cases) {
        SCOPED_TRACE(c.id);
        clip_result r;
        clip({c.l}, rect_shape(0, 0, S, S), c.mode, &r);
        ASSERT_EQ(r.status, E_OK);
        ASSERT_EQ(r.num, (int)c.want.size());
        for (int i = 0; i < r.num; i++) {
            const mat_line_struc &got = r.rec[i].shape.s.line;
            EXPECT_EQ(r.rec[i].shape.type, MAT_SHAPE_LINE);
            EXPECT_EQ(r.rec[i].relation, c.mode);
            EXPECT_EQ(got.w, c.want[(size_t)i].w);
            // Each end may differ by one unit from the expected value, to allow for rounding.
            EXPECT_NEAR(got.seg.ps.x, c.want[(size_t)i].seg.ps.x, 1);
            EXPECT_NEAR(got.seg.ps.y, c.want[(size_t)i].seg.ps.y, 1);
            EXPECT_NEAR(got.seg.pe.x, c.want[(size_t)i].seg.pe.x, 1);
            EXPECT_NEAR(got.seg.pe.y, c.want[(size_t)i].seg.pe.y, 1);
        }
    }
}

TEST(MatClipShapes, DotsAndShortRoundMiddlePiecesAreCutExactly)
{
    /* A dot inside comes back as its disc; a round line across a strip
     * narrower than its width as the part of its stroke within the strip. */
    mat_shape_struc strip = rect_shape(0, 0, S, 100);
    clip_result r;
    // rec[0] is the dot at (5000, 5000) of radius 100. It must come back as a contour whose area
    // is within 1% of π × 100².
    clip({clip_line(5000, 5000, 5000, 5000, 100), clip_line(3000, -1000, 3000, 1000, 100)}, rect_shape(0, 0, S, S), 1, &r);
    ASSERT_EQ(r.status, E_OK);
    ASSERT_EQ(r.num, 2);
    EXPECT_EQ(r.rec[0].relation, MAT_CLIP_INSIDE);
    ASSERT_EQ(r.rec[0].shape.type, MAT_SHAPE_CONT);
    EXPECT_NEAR(clip_cont_area(r.rec[0].shape.s.cont), M_PI * 100 * 100, 0.01 * M_PI * 100 * 100);

    clip_result s;
    // The stroke is 200 wide and the strip only 100 high. The record's area must match, within 1,
    // the area of a dot intersected with the strip.
    clip({clip_line(3000, -1000, 3000, 1000, 100)}, strip, 1, &s);
    ASSERT_EQ(s.status, E_OK);
    ASSERT_EQ(s.num, 1);
    EXPECT_EQ(s.rec[0].relation, MAT_CLIP_INSIDE);
    ASSERT_EQ(s.rec[0].shape.type, MAT_SHAPE_CONT);
    /* the dot stands at the middle piece's middle, (3000, 50) */
    mat_shape_struc dot = clip_line(3000, 50, 3000, 50, 100);
    mat_cont_struc *dc = NULL, *sc = NULL, *common = NULL;
    ASSERT_EQ(mat__cont_shape_to_cont(&dot, &dc), E_OK);
    ASSERT_EQ(mat__cont_shape_to_cont(&strip, &sc), E_OK);
    ASSERT_EQ(mat__cop_cont_intersect(dc, sc, &common, NULL), E_OK);
    EXPECT_NEAR(clip_cont_area(s.rec[0].shape.s.cont), clip_cont_area(common), 1.0);
    mat__cont_free(dc);
    mat__cont_free(sc);
    mat__cont_free(common);
}

TEST(MatClipShapes, PadsByTheirCentreOrCutWithBit16)
{
    const mat_shape_struc box = rect_shape(0, 0, S, S);
    struct pad_case {
        const char *id;
        mat_shape_struc pad;
        int mode;
        int relation;
        bool cut;    /* comes back as a contour */
        double area; /* of the contour */
    };
    // 0 only marks a case; no case expects a zero area, so want == half_disc picks the cases
    // measured from the engine.
    const double half_disc = 0; /* measured below against the engine */
    // Without bit 16 a pad takes the side of its centre and stays whole: (100, 5000) is inside,
    // (-100, 5000) outside. Under 18 a pad wholly inside comes back whole as inside. A square
    // spanning x = -1000..0 only touches the box and comes back whole as outside. Moving the
    // 19-wide rectangle one unit left puts its centre left of x = 0.
    const pad_case cases[] = {
        {"straddling, by centre", clip_circle(100, 5000, 500), 1, MAT_CLIP_INSIDE, false, 0},
        {"straddling, centre outside", clip_circle(-100, 5000, 500), 1, MAT_CLIP_OUTSIDE, false, 0},
        {"straddling, cut", clip_circle(100, 5000, 500), 17, MAT_CLIP_INSIDE, true, half_disc},
        {"straddling, cut, outside part", clip_circle(100, 5000, 500), 18, MAT_CLIP_OUTSIDE, true, half_disc},
        {"wholly inside, cut", clip_circle(5000, 5000, 500), 17, MAT_CLIP_INSIDE, true, M_PI * 500 * 500},
        {"wholly inside, outside part empty", clip_circle(5000, 5000, 500), 18, MAT_CLIP_INSIDE, false, 0},
        {"touching from outside", square_pad(-500, 5000, 500), 17, MAT_CLIP_OUTSIDE, false, 0},
        {"rectangle by integer centre", rect_shape(-9, 100, 19, 50), 9, MAT_CLIP_INSIDE, false, 0},
        {"rectangle by centre outside", rect_shape(-10, 100, 19, 50), 9, MAT_CLIP_OUTSIDE, false, 0},
    };
    for (const pad_case &c : cases) {
        SCOPED_TRACE(c.id);
        clip_result r;
        clip({c.pad}, box, c.mode, &r);
        ASSERT_EQ(r.status, E_OK);
        ASSERT_EQ(r.num, 1);
        EXPECT_EQ(r.rec[0].relation, c.relation);
        EXPECT_EQ(r.rec[0].parent, 0);
        if (!c.cut) {
            EXPECT_EQ(r.rec[0].shape.type, c.pad.type);
            // An uncut record must equal the input pad byte for byte.
            EXPECT_EQ(std::memcmp(&r.rec[0].shape, &c.pad, sizeof c.pad), 0);
            continue;
        }
        ASSERT_EQ(r.rec[0].shape.type, MAT_SHAPE_CONT);
        double want = c.area;
        if (want == half_disc) {
            /* the engine's own cut of the disc by the box */
            mat_cont_struc *disc = NULL, *boxc = NULL, *res = NULL;
            ASSERT_EQ(mat__cont_shape_to_cont(&c.pad, &disc), E_OK);
            ASSERT_EQ(mat__cont_shape_to_cont(&box, &boxc), E_OK);
            // mode & 3 picks the side: the inside part is the disc intersected with the box, the
            // outside part is their difference.
            if ((c.mode & 3) == 1)
                ASSERT_EQ(mat__cop_cont_intersect(disc, boxc, &res, NULL), E_OK);
            else
                ASSERT_EQ(mat__cop_cont_diff(disc, boxc, &res, NULL), E_OK);
            want = clip_cont_area(res);
            mat__cont_free(disc);
            mat__cont_free(boxc);
            mat__cont_free(res);
        }
        EXPECT_NEAR(clip_cont_area(r.rec[0].shape.s.cont), want, 0.01 * want);
    }
}

TEST(MatClipShapes, SurfacesWholeOrCut)
{
    mat_poly_struc *inner = NULL, *across = NULL;
    mat_point_struc a[4] = {{1000, 1000}, {1000, 2000}, {2000, 2000}, {2000, 1000}};
    mat_point_struc b[3] = {{-2000, 4000}, {2000, 6000}, {2000, 4000}};
    ASSERT_EQ(mat__cont_points_to_poly(a, 4, 0, &inner), E_OK);
    ASSERT_EQ(mat__cont_points_to_poly(b, 3, 0, &across), E_OK);
    mat_shape_struc s1, s2, s3;
    std::memset(&s1, 0, sizeof s1);
    s1.type = s2.type = MAT_SHAPE_CONT;
    s1.s.cont = inner;
    s2.s.cont = across;
    std::memset(&s3, 0, sizeof s3);
    s3.type = MAT_SHAPE_POLY;
    s3.s.poly = {a, 4};
    clip_result r;
    clip({s1, s2, s3}, rect_shape(0, 0, S, S), 1, &r);
    ASSERT_EQ(r.status, E_OK);
    ASSERT_EQ(r.num, 3);
    EXPECT_EQ(r.rec[0].relation, MAT_CLIP_INSIDE);
    ASSERT_EQ(r.rec[0].shape.type, MAT_SHAPE_CONT);
    EXPECT_NE(r.rec[0].shape.s.cont, inner); /* a copy of its own */
    EXPECT_EQ(r.rec[1].relation, MAT_CLIP_INSIDE);
    // The triangle (-2000, 4000), (2000, 6000), (2000, 4000) is cut at x = 0, where its upper edge
    // is at y = 5000. The inside part is a trapezoid 2000 wide with sides 1000 and 2000, area 2000
    // × 1500 = 3,000,000.
    EXPECT_NEAR(clip_cont_area(r.rec[1].shape.s.cont), 2000.0 * (1000 + 2000) / 2, 50.0);
    /* a polygon shape goes on as a contour of its own (pulled in by the
     * offset engine, which leaves distances this small as they are) */
    EXPECT_EQ(r.rec[2].relation, MAT_CLIP_INSIDE);
    ASSERT_EQ(r.rec[2].shape.type, MAT_SHAPE_CONT);
    double a2 = clip_cont_area(r.rec[2].shape.s.cont);
    EXPECT_GE(a2, 980.0 * 980 - 1);
    EXPECT_LE(a2, 1000.0 * 1000 + 1);
    mat__cont_free(inner);
    mat__cont_free(across);
}

TEST(MatClipShapes, ArgumentChecks)
{
    struct check_case {
        const char *id;
        int mode;
        mat_shape_struc clipper;
        int status;
        const char *text;
    };
    mat_point_struc two[2] = {{0, 0}, {100, 100}};
    mat_shape_struc poly2;
    std::memset(&poly2, 0, sizeof poly2);
    poly2.type = MAT_SHAPE_POLY;
    poly2.s.poly = {two, 2};
    // Modes 3, 5 and 24 are rejected with MAT_CLIP_STATUS_ARG. A two-point polygon or a circle as
    // the clipper fails with MAT_CLIP_STATUS_INNER. Each case logs its failed check.
    const check_case cases[] = {
        {"mode 3", 3, rect_shape(0, 0, S, S), MAT_CLIP_STATUS_ARG, "(mode != mode) at "},
        {"mode 5", 5, rect_shape(0, 0, S, S), MAT_CLIP_STATUS_ARG, "(mode != mode) at "},
        {"mode 24", 24, rect_shape(0, 0, S, S), MAT_CLIP_STATUS_ARG, "(mode != mode) at "},
        {"two-point polygon", 1, poly2, MAT_CLIP_STATUS_INNER, "(sp->s.poly.num_p>2) at "},
        {"circle clipper", 1, clip_circle(0, 0, 10), MAT_CLIP_STATUS_INNER, "(sp->type!=sp->type) at "},
    };
    for (const check_case &c : cases) {
        SCOPED_TRACE(c.id);
        log_capture cap;
        clip_result r;
        clip({point(1, 1)}, c.clipper, c.mode, &r);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(g_log.find(c.text), std::string::npos) << g_log;
        EXPECT_EQ(r.num, -1); /* outputs untouched */
    }
}

TEST(MatClipShapes, NoShapesGiveNullAndUnknownTypesAddNothing)
{
    clip_result r;
    // rec gets a non-null marker, so the test can see the call write null when there are no
    // shapes; the destructor then frees nothing.
    r.rec = (mat_clip_struc *)&r;
    clip({}, rect_shape(0, 0, S, S), 1, &r);
    EXPECT_EQ(r.status, E_OK);
    EXPECT_EQ(r.rec, nullptr);
    EXPECT_EQ(r.num, 0);

    mat_shape_struc odd = point(1, 1);
    // Type 3 is skipped with a logged check. The remaining point keeps parent 1, its index in the
    // input rather than in the output.
    odd.type = 3;
    log_capture cap;
    clip_result u;
    clip({odd, point(2, 2)}, rect_shape(0, 0, S, S), 1, &u);
    EXPECT_EQ(u.status, E_OK);
    ASSERT_EQ(u.num, 1);
    EXPECT_EQ(u.rec[0].parent, 1);
    EXPECT_NE(g_log.find("(BAD_SHAPE_TYPE ==1) at "), std::string::npos);
}

TEST(MatClipShapes, PolygonClipper)
{
    // The closed triangle (0,0), (0,S), (S,0) repeats its first point. (6000, 6000) lies beyond
    // the edge x + y = 10000 and so outside; (3000, 3000) lies inside.
    mat_point_struc pts[4] = {{0, 0}, {0, S}, {S, 0}, {0, 0}};
    mat_shape_struc poly;
    std::memset(&poly, 0, sizeof poly);
    poly.type = MAT_SHAPE_POLY;
    poly.s.poly = {pts, 4};
    clip_result r;
    clip({point(6000, 6000), point(3000, 3000)}, poly, 1, &r);
    ASSERT_EQ(r.status, E_OK);
    ASSERT_EQ(r.num, 2);
    EXPECT_EQ(r.rec[0].relation, MAT_CLIP_OUTSIDE);
    EXPECT_EQ(r.rec[1].relation, MAT_CLIP_INSIDE);
}

TEST(MatClipShapes, TestWholeSendsTouchingAreasToTheCutting)
{
    mat_point_struc pts[4] = {{-1000, 1000}, {-1000, 2000}, {1000, 2000}, {1000, 1000}};
    mat_shape_struc poly;
    std::memset(&poly, 0, sizeof poly);
    poly.type = MAT_SHAPE_POLY;
    poly.s.poly = {pts, 4};
    clip_result r;
    // With test_whole set, the square polygon spanning x = -1000..1000 straddles the edge and is
    // cut to its inside part, 1000 by 1000. The circle at (100, 5000) is cut to a contour too, and
    // the circle wholly left of the box comes back whole as outside.
    clip({poly, clip_circle(100, 5000, 500), clip_circle(-2000, 5000, 500)}, rect_shape(0, 0, S, S), 1, &r, 1);
    ASSERT_EQ(r.status, E_OK);
    ASSERT_EQ(r.num, 3);
    ASSERT_EQ(r.rec[0].shape.type, MAT_SHAPE_CONT);
    EXPECT_EQ(r.rec[0].relation, MAT_CLIP_INSIDE);
    EXPECT_NEAR(clip_cont_area(r.rec[0].shape.s.cont), 1000.0 * 1000, 1.0);
    EXPECT_EQ(r.rec[1].shape.type, MAT_SHAPE_CONT);
    EXPECT_EQ(r.rec[2].relation, MAT_CLIP_OUTSIDE);
    EXPECT_EQ(r.rec[2].shape.type, MAT_SHAPE_CIRCLE);

    /* Shapes without area are cut as they would be without the test: the
     * engine would hand back the clipper for them. */
    clip_result n;
    clip({segment(-1000, 5000, 5000, 5000), clip_line(300, 300, 300, 300, 0), clip_line(-300, 300, -300, 300, 0)},
         rect_shape(0, 0, S, S), 1, &n, 1);
    // The segment's inside piece starts at (0, 5000), as it would without the test. The
    // zero-radius dots at x = 300 and x = -300 come back as lines, each with its own side.
    ASSERT_EQ(n.status, E_OK);
    ASSERT_EQ(n.num, 3);
    EXPECT_EQ(n.rec[0].shape.type, MAT_SHAPE_SEG);
    EXPECT_TRUE(PT_EQ_INT(n.rec[0].shape.s.seg.ps, (mat_point_struc{0, 5000})));
    EXPECT_EQ(n.rec[1].shape.type, MAT_SHAPE_LINE);
    EXPECT_EQ(n.rec[1].relation, MAT_CLIP_INSIDE);
    EXPECT_EQ(n.rec[2].shape.type, MAT_SHAPE_LINE);
    EXPECT_EQ(n.rec[2].relation, MAT_CLIP_OUTSIDE);
}

TEST(MatClipDarray, GrowsGeometricallyAndChecksItsMagic)
{
    mat_clip_darray_struc a = {};
    // After 100000 additions, fewer than 20 changes of n_alloc shows that the capacity grows by a
    // factor rather than by a fixed step.
    ASSERT_EQ(mat__clip_darray_init(&a, 1), E_OK);
    mat_clip_struc rec;
    std::memset(&rec, 0, sizeof rec);
    int grows = 0, last_alloc = a.n_alloc;
    for (int i = 0; i < 100000; i++) {
        rec.parent = i;
        ASSERT_EQ(mat__clip_darray_add(&a, &rec, 100), E_OK);
        if (a.n_alloc != last_alloc) {
            grows++;
            last_alloc = a.n_alloc;
        }
    }
    EXPECT_EQ(a.num, 100000);
    EXPECT_EQ(a.s[99999].parent, 99999);
    EXPECT_LT(grows, 20);
    ASSERT_EQ(mat__clip_darray_free(&a), E_OK);
    // After free the array's magic no longer matches, so add fails with MAT_CLIP_STATUS_INNER.
    // Freeing three shapes from a null array fails the same way and logs its own check.
    log_capture cap;
    EXPECT_EQ(mat__clip_darray_add(&a, &rec, 100), MAT_CLIP_STATUS_INNER);
    EXPECT_NE(g_log.find("(sa->magic ==DARRAY_INIT) at "), std::string::npos);
    EXPECT_EQ(mat__clip_free_shapes(3, NULL), MAT_CLIP_STATUS_INNER);
    EXPECT_NE(g_log.find("(n==0) at "), std::string::npos);
}

/* ---- Properties against a clipper with holes ---- */

struct holed_clipper {
    mat_cont_struc *cont = NULL;
    // Subtracts the rectangle 2000..4500 by 2000..5000 and the disc of radius 1500 about (7000,
    // 6500) from the square 0..S, then frees the intermediate contours. The test checks cont for
    // null itself.
    holed_clipper()
    {
        mat_cont_struc *outer = NULL, *h1 = NULL, *h2 = NULL, *tmp = NULL;
        mat_shape_struc o = rect_shape(0, 0, S, S), a = rect_shape(2000, 2000, 2500, 3000),
                        b = clip_circle(7000, 6500, 1500);
        EXPECT_EQ(mat__cont_shape_to_cont(&o, &outer), E_OK);
        EXPECT_EQ(mat__cont_shape_to_cont(&a, &h1), E_OK);
        EXPECT_EQ(mat__cont_shape_to_cont(&b, &h2), E_OK);
        EXPECT_EQ(mat__cop_cont_diff(outer, h1, &tmp, NULL), E_OK);
        EXPECT_EQ(mat__cop_cont_diff(tmp, h2, &cont, NULL), E_OK);
        mat__cont_free(outer);
        mat__cont_free(h1);
        mat__cont_free(h2);
        mat__cont_free(tmp);
    }
    ~holed_clipper() { mat__cont_free(cont); }
    // Wraps the owned contour as a shape without copying it, so the shape must not outlive the
    // holed_clipper.
    mat_shape_struc shape() const
    {
        mat_shape_struc s;
        std::memset(&s, 0, sizeof s);
        s.type = MAT_SHAPE_CONT;
        s.s.cont = cont;
        return s;
    }
};

/* Sum of the areas of the records of parent i on the side relation. */
double parent_area(const clip_result &r, int i, int relation)
{
    double a = 0;
    // record_area converts whole shapes, so an uncut record counts with its full area.
    for (int k = 0; k < r.num; k++)
        if (r.rec[k].parent == i && r.rec[k].relation == relation)
            a += record_area(r.rec[k]);
    return a;
}

TEST(MatClipProperties, RandomPadsSurfacesAndSegmentsAgainstAClipperWithHoles)
{
    holed_clipper clipper;
    ASSERT_NE(clipper.cont, nullptr);
    std::mt19937 rng(20261214);
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<mat_shape_struc> areas, segs;
    std::vector<mat_poly_struc *> polys;
    for (int i = 0; i < 500; i++) {
        // Shapes cycle by i % 5 through circles, square pads, rectangles, quadrilaterals and
        // segments, placed up to 1500 beyond the square on every side.
        int kind = i % 5, x = uni(-1500, S + 1500), y = uni(-1500, S + 1500);
        if (kind == 0)
            areas.push_back(clip_circle(x, y, uni(20, 1500)));
        else if (kind == 1)
            areas.push_back(square_pad(x, y, uni(20, 1500)));
        else if (kind == 2)
            areas.push_back(rect_shape(x, y, uni(40, 3000), uni(40, 3000)));
        else if (kind == 3) {
            mat_point_struc p[4] = {{x, y},
                                    {x + uni(-2000, 2000), y + uni(200, 2500)},
                                    {x + uni(300, 3000), y + uni(-500, 3000)},
                                    {x + uni(200, 2500), y - uni(100, 2000)}};
            mat_poly_struc *poly = NULL;
            if (mat__cont_points_to_poly(p, 4, 0, &poly) != E_OK)
                continue;
            // A quadrilateral that fails to convert or crosses itself is dropped, so indexes in
            // areas no longer follow i. Parents are compared with the indexes in areas.
            int found = 0;
            mat_point_struc *cross = NULL;
            ASSERT_EQ(mat__poly_self_crossings(poly, 0, &cross, &found), E_OK);
            if (cross != NULL)
                GEN_FREE(cross);
            if (found > 0) {
                mat__poly_free(poly);
                continue;
            }
            polys.push_back(poly);
            mat_shape_struc s;
            std::memset(&s, 0, sizeof s);
            s.type = MAT_SHAPE_CONT;
            s.s.cont = poly;
            areas.push_back(s);
        } else {
            segs.push_back(segment(x, y, x + uni(-6000, 6000), y + uni(-6000, 6000)));
        }
    }

    clip_result in, out;
    // Modes 17 and 18 cut every area. Each area's inside records must add up to its intersection
    // with the clipper, and its outside records to the difference, each within the area's
    // perimeter.
    clip(areas, clipper.shape(), 17, &in);
    clip(areas, clipper.shape(), 18, &out);
    ASSERT_EQ(in.status, E_OK);
    ASSERT_EQ(out.status, E_OK);
    int sliver_cuts = 0;
    for (int i = 0; i < (int)areas.size(); i++) {
        SCOPED_TRACE(i);
        mat_cont_struc *c = NULL, *common = NULL;
        ASSERT_EQ(mat__cont_shape_to_cont(&areas[(size_t)i], &c), E_OK);
        double area = clip_cont_area(c), perim = 0;
        ASSERT_EQ(mat__cont_circumference(c, &perim), E_OK);
        ASSERT_EQ(mat__cop_cont_intersect(c, clipper.cont, &common, NULL), E_OK);
        double want_in = clip_cont_area(common);
        mat__cont_free(common);
        ASSERT_EQ(mat__cop_cont_diff(c, clipper.cont, &common, NULL), E_OK);
        double want_out = clip_cont_area(common);
        mat__cont_free(common);
        mat__cont_free(c);
        double got_in = parent_area(in, i, MAT_CLIP_INSIDE), got_out = parent_area(out, i, MAT_CLIP_OUTSIDE);
        EXPECT_NEAR(got_in, want_in, perim);
        EXPECT_NEAR(got_out, want_out, perim);
        /* The engine leaves out pieces 50 units thin or less; where it cut
         * such a sliver the two sides cannot add up. */
        if (std::fabs(want_in + want_out - area) > perim)
            sliver_cuts++;
        else
            EXPECT_NEAR(got_in + got_out, area, perim);
    }
    // Fewer than one area in ten may be such a sliver cut.
    EXPECT_LT(sliver_cuts * 10, (int)areas.size());

    clip_result sin, sout;
    clip(segs, clipper.shape(), 1, &sin);
    clip(segs, clipper.shape(), 2, &sout);
    ASSERT_EQ(sin.status, E_OK);
    ASSERT_EQ(sout.status, E_OK);
    for (int i = 0; i < (int)segs.size(); i++) {
        SCOPED_TRACE(i);
        const mat_seg_struc &s = segs[(size_t)i].s.seg;
        double len = std::hypot((double)s.pe.x - s.ps.x, (double)s.pe.y - s.ps.y);
        // The inside length is estimated from the midpoints of steps about one unit long. For a
        // segment 2500 long with 1000 midpoints inside, that gives 1000 × 2500 / 2500 = 1000.
        // Rounding may move the ends of each piece on either side, so 2 units per piece are
        // allowed.
        int steps = (int)len, inside = 0;
        for (int k = 0; k < steps; k++) {
            double t = (k + 0.5) / steps;
            mat_point_struc p = {(int)std::lround(s.ps.x + t * (s.pe.x - s.ps.x)),
                                 (int)std::lround(s.ps.y + t * (s.pe.y - s.ps.y))};
            int in_c = 0;
            ASSERT_EQ(mat__query_point_in_cont(clipper.cont, &p, &in_c), E_OK);
            inside += in_c;
        }
        double sampled = steps > 0 ? inside * len / steps : 0;
        double got = 0;
        int pieces = 0;
        for (int k = 0; k < sin.num; k++)
            if (sin.rec[k].parent == i) {
                const mat_seg_struc &g = sin.rec[k].shape.s.seg;
                got += std::hypot((double)g.pe.x - g.ps.x, (double)g.pe.y - g.ps.y);
                pieces++;
            }
        for (int k = 0; k < sout.num; k++)
            pieces += sout.rec[k].parent == i;
        EXPECT_NEAR(got, sampled, 2.0 * std::max(pieces, 1));
    }
    for (mat_poly_struc *p : polys)
        mat__poly_free(p);
}

} // namespace

namespace
{

/* A clipper of many edges is searched through a bucket index: the pieces and
 * sides must be those of the plain edge-by-edge search. */
TEST(MatClipProperties, ManyEdgedClipperGivesThePlainSearchResults)
{
    std::vector<mat_point_struc> ring;
    for (int i = 0; i < 600; i++) {
        // Radius 4000 with 13 waves of height 600, and odd points pushed out by 40 so the edge is
        // jagged. The angle runs negative, so the points go clockwise with y pointing up.
        double a = -2 * M_PI * i / 600, r = 4000 + 600 * std::sin(13 * a) + (i % 2 ? 40 : 0);
        ring.push_back({5000 + (int)(r * std::cos(a)), 5000 + (int)(r * std::sin(a))});
    }
    mat_poly_struc *poly = NULL;
    ASSERT_EQ(mat__cont_points_to_poly(ring.data(), (int)ring.size(), 0, &poly), E_OK);
    mat_cont_struc *wavy = NULL, *hole = NULL, *cont = NULL;
    ASSERT_EQ(mat__clip_poly_to_cont(poly, &wavy), E_OK);
    mat__poly_free(poly);
    // A disc of radius 900 at (5500, 4800) is cut out of the ring as a hole.
    mat_shape_struc h = clip_circle(5500, 4800, 900);
    ASSERT_EQ(mat__cont_shape_to_cont(&h, &hole), E_OK);
    ASSERT_EQ(mat__cop_cont_diff(wavy, hole, &cont, NULL), E_OK);
    mat__cont_free(wavy);
    mat__cont_free(hole);
    mat_shape_struc clipper;
    std::memset(&clipper, 0, sizeof clipper);
    clipper.type = MAT_SHAPE_CONT;
    clipper.s.cont = cont;

    std::mt19937 rng(46);
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<mat_shape_struc> shapes;
    for (int i = 0; i < 300; i++)
        shapes.push_back(point(uni(0, S), uni(0, S)));
    for (int i = 0; i < 100; i++) {
        int x = uni(0, S), y = uni(0, S);
        shapes.push_back(segment(x, y, x + uni(-5000, 5000), y + uni(-5000, 5000)));
    }
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        clip_result r;
        clip(shapes, clipper, mode, &r);
        ASSERT_EQ(r.status, E_OK);
        // k walks the records in order. Each point must give exactly one record, with the side
        // mat__query_point_in_cont finds. Each segment must give the pieces mat__clip_seg gives
        // for the same mode, in the same order. k ending at r.num shows there are no extra
        // records.
        int k = 0;
        for (int i = 0; i < (int)shapes.size(); i++) {
            SCOPED_TRACE(i);
            if (shapes[(size_t)i].type == MAT_SHAPE_POINT) {
                int in = 0;
                ASSERT_EQ(mat__query_point_in_cont(cont, &shapes[(size_t)i].s.point, &in), E_OK);
                ASSERT_LT(k, r.num);
                EXPECT_EQ(r.rec[k].parent, i);
                EXPECT_EQ(r.rec[k++].relation, in ? MAT_CLIP_INSIDE : MAT_CLIP_OUTSIDE);
                continue;
            }
            mat_seg_struc *plain = NULL;
            int n = 0;
            ASSERT_EQ(mat__clip_seg(&shapes[(size_t)i].s.seg, cont, mode, -1, &plain, &n), E_OK);
            for (int j = 0; j < n; j++, k++) {
                ASSERT_LT(k, r.num);
                EXPECT_EQ(r.rec[k].parent, i);
                EXPECT_TRUE(PT_EQ_INT(r.rec[k].shape.s.seg.ps, plain[j].ps));
                EXPECT_TRUE(PT_EQ_INT(r.rec[k].shape.s.seg.pe, plain[j].pe));
            }
            if (plain != NULL)
                GEN_FREE(plain);
        }
        EXPECT_EQ(k, r.num);
    }
    mat__cont_free(cont);
}

} // namespace

namespace
{

/* A wavy ring of n segments around (cx, cy). */
mat_cont_struc *wavy_ring(int cx, int cy, int r0, int amp, int waves, int n)
{
    std::vector<mat_point_struc> ring;
    for (int i = 0; i < n; i++) {
        // Radius r0 with waves bumps of height amp, and every odd point pushed out by amp / 15, so
        // neighbouring edges change direction; n points give n edges.
        double a = -2 * M_PI * i / n, r = r0 + amp * std::sin(waves * a) + (i % 2 ? amp / 15 : 0);
        ring.push_back({cx + (int)(r * std::cos(a)), cy + (int)(r * std::sin(a))});
    }
    mat_poly_struc *poly = NULL;
    EXPECT_EQ(mat__cont_points_to_poly(ring.data(), (int)ring.size(), 0, &poly), E_OK);
    // The caller owns the returned contour and frees it with mat__cont_free.
    mat_cont_struc *cont = NULL;
    EXPECT_EQ(mat__clip_poly_to_cont(poly, &cont), E_OK);
    mat__poly_free(poly);
    return cont;
}

/* The contour's edges as sorted rows, to compare two contours whatever the
 * order of their polygons. */
std::vector<std::vector<int>> edge_rows(const mat_cont_struc *c)
{
    std::vector<std::vector<int>> rows;
    // Entries that are not legal edges are skipped. Each row holds the edge type and both ends,
    // and curves add their centre and clockwise flag, so equal sorted rows mean the same edges in
    // any order.
    for (int i = 0; i < C_HDR_NREC(c); i++) {
        if (!C_LEGAL_EDGE(&c[i]))
            continue;
        const mat_cont_struc &e = c[i];
        std::vector<int> row = {C_TYPE(&e), e.e.seg.ps.x, e.e.seg.ps.y, e.e.seg.pe.x, e.e.seg.pe.y};
        if (C_TYPE(&e) == MAT_CONT_TYPE_CURVE)
            row.insert(row.end(), {e.e.curve.pc.x, e.e.curve.pc.y, (int)(e.e.curve.flags & MAT_CURVE_CW)});
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

/* The exact cutting against a many-edged clipper works on the clipper's part
 * near each record: every record must come out as the cutting by the whole
 * clipper gives it, on random clippers with holes (a round one among them,
 * whose curved edges send the records near it to the whole clipper). */
TEST(MatClipProperties, LocalClipperCutsAsTheWholeClipper)
{
    struct clipper_case {
        const char *id;
        unsigned seed;
        bool round_hole;
    };
    const clipper_case cases[] = {
        {"wavy", 3, false},
        {"wavy_other", 88, false},
        {"round_hole", 5, true},
    };
    for (const clipper_case &cc : cases) {
        SCOPED_TRACE(cc.id);
        std::mt19937 rng(cc.seed);
        auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        // The clipper is a ring of radius about 40000, with a hole of radius about 12000 at a
        // random offset, and an island of radius about 5000 added back inside the hole.
        mat_cont_struc *outer = wavy_ring(0, 0, 40000, 3000, 11, 1500);
        mat_cont_struc *hole = wavy_ring(uni(-8000, 8000), uni(-8000, 8000), 12000, 1500, 7, 400);
        mat_cont_struc *inner = wavy_ring(0, 0, 5000, 800, 5, 200); /* an island in the hole */
        mat_cont_struc *tmp = NULL, *tmp2 = NULL, *cont = NULL;
        ASSERT_EQ(mat__cop_cont_diff(outer, hole, &tmp, NULL), E_OK);
        if (cc.round_hole) {
            mat_shape_struc h = clip_circle(25000, 0, 4000);
            mat_cont_struc *ch = NULL;
            ASSERT_EQ(mat__cont_shape_to_cont(&h, &ch), E_OK);
            ASSERT_EQ(mat__cop_cont_diff(tmp, ch, &tmp2, NULL), E_OK);
            mat__cont_free(ch);
        } else {
            // Without a round hole, tmp is copied so that tmp2 always holds a contour of its own
            // and the loop below can free both.
            ASSERT_EQ(mat__cont_dup(tmp, &tmp2, __FILE__, __LINE__), E_OK);
        }
        ASSERT_EQ(mat__cop_cont_union(tmp2, inner, &cont, NULL), E_OK);
        for (mat_cont_struc *c : {outer, hole, inner, tmp, tmp2})
            mat__cont_free(c);
        mat_shape_struc clipper = blank(MAT_SHAPE_CONT);
        clipper.s.cont = cont;

        std::vector<mat_shape_struc> shapes;
        std::vector<mat_poly_struc *> polys;
        for (int i = 0; i < 240; i++) {
            /* Mostly near the outlines, where the cutting happens. */
            double a = 2 * M_PI * uni(0, 9999) / 10000.0;
            // A third of the shapes lie near the outer outline and a third near the hole's
            // outline; the rest lie anywhere up to 46000 from the centre.
            int r = i % 3 == 0 ? uni(37000, 43000) : i % 3 == 1 ? uni(9000, 15000) : uni(0, 46000);
            int x = (int)(r * std::cos(a)), y = (int)(r * std::sin(a));
            switch (i % 6) {
            case 0:
                shapes.push_back(clip_line(x, y, x, y, uni(50, 2500)));
                break;
            case 1:
                shapes.push_back(clip_line(x, y, x + uni(-3000, 3000), y + uni(-3000, 3000), uni(50, 800)));
                break;
            case 2:
                shapes.push_back(clip_circle(x, y, uni(20, 4000)));
                break;
            case 3:
                shapes.push_back(rect_shape(x, y, uni(10, 9000), uni(10, 9000)));
                break;
            case 4:
                // Every i with i % 24 == 4 also has i % 6 == 4, so one square pad in four gets a
                // size of 20000 to 60000.
                shapes.push_back(square_pad(x, y, i % 24 == 4 ? uni(20000, 60000) : uni(20, 3000)));
                break;
            default: {
                mat_point_struc p[4] = {{x, y},
                                        {x + uni(-2000, 2000), y + uni(200, 2500)},
                                        {x + uni(300, 3000), y + uni(-500, 3000)},
                                        {x + uni(200, 2500), y - uni(100, 2000)}};
                mat_poly_struc *poly = NULL;
                ASSERT_EQ(mat__cont_points_to_poly(p, 4, 0, &poly), E_OK);
                polys.push_back(poly);
                mat_shape_struc s = blank(MAT_SHAPE_CONT);
                s.s.cont = poly;
                shapes.push_back(s);
            }
            }
        }
        for (int mode : {17, 18}) {
            SCOPED_TRACE(mode);
            int was = 0;
            clip_result whole, local;
            // mat__clip_local_set(0, &was) turns the local search off and saves the old setting in
            // was. The second call turns it on, and the last call restores the saved setting. Both
            // runs use test_whole.
            ASSERT_EQ(mat__clip_local_set(0, &was), E_OK);
            clip(shapes, clipper, mode, &whole, 1);
            ASSERT_EQ(mat__clip_local_set(1, NULL), E_OK);
            clip(shapes, clipper, mode, &local, 1);
            ASSERT_EQ(mat__clip_local_set(was, NULL), E_OK);
            ASSERT_EQ(whole.status, E_OK);
            ASSERT_EQ(local.status, E_OK);
            ASSERT_EQ(local.num, whole.num);
            int cut = 0;
            for (int k = 0; k < whole.num; k++) {
                SCOPED_TRACE(k);
                const mat_clip_struc &w = whole.rec[k], &l = local.rec[k];
                EXPECT_EQ(l.parent, w.parent);
                EXPECT_EQ(l.relation, w.relation);
                ASSERT_EQ(l.shape.type, w.shape.type);
                if (w.shape.type != MAT_SHAPE_CONT)
                    continue;
                cut++;
                // A cut record must have the same edges as the result cut by the whole clipper.
                // cut counts these records, so the test fails if none was cut.
                EXPECT_EQ(edge_rows(l.shape.s.cont), edge_rows(w.shape.s.cont));
            }
            EXPECT_GT(cut, 0);
        }
        for (mat_poly_struc *p : polys)
            mat__poly_free(p);
        mat__cont_free(cont);
    }
}

} // namespace
