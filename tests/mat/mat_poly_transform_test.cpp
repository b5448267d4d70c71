/* Rotating, scaling and snapping polygons; walking, rotating and measuring
 * contours; testing drawn shapes for a legal polygon. */
#include "mat.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

/* Square polygon, lower left (x, y), side s, clockwise unless hole. */
mat_poly_struc *square_of(int x, int y, int s, bool hole = false)
{
    // (x, y) → (x, y+s) → (x+s, y+s) runs up and then right, which is clockwise. The hole variant
    // runs right first, which is counter-clockwise.
    std::vector<fx_edge> e = {fx_seg(x, y), fx_seg(x, y + s), fx_seg(x + s, y + s), fx_seg(x + s, y)};
    if (hole)
        e = {fx_seg(x, y), fx_seg(x + s, y), fx_seg(x + s, y + s), fx_seg(x, y + s)};
    return fx_poly(e);
}

std::vector<mat_cont_struc> records(const mat_poly_struc *p)
{
    // A flat copy of the header records plus every edge, for byte comparison later.
    return std::vector<mat_cont_struc>(p, p + C_POLY_NEDGE(p) + MAT_CONT_POLY_HDR_NUM);
}

bool same_records(const mat_poly_struc *p, const std::vector<mat_cont_struc> &before)
{
    // The comparison covers exactly as many records as were saved.
    return std::memcmp(p, before.data(), sizeof(mat_cont_struc) * before.size()) == 0;
}

double radius_gap(const mat_curve_struc &c)
{
    // The difference between the start and end radii; it is zero for an exact arc and grows as
    // rounding moves the endpoints.
    return std::fabs(std::hypot((double)c.ps.x - c.pc.x, (double)c.ps.y - c.pc.y) -
                     std::hypot((double)c.pe.x - c.pc.x, (double)c.pe.y - c.pc.y));
}

} // namespace

TEST(mat_poly_transform, rotation)
{
    const struct {
        const char *id;
        double sin_fi, cos_fi;
        int status;
    } cases[] = {{"quarter turn", 1, 0, E_OK}, {"3-4-5", 0.6, 0.8, E_OK}, {"not a rotation", 0.6, 0.9, 20001}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_poly_struc *p = fx_poly({fx_seg(0, 0), fx_seg(10, 0), fx_seg(0, 10)});
        ASSERT_NE(p, nullptr);
        mat_point_struc o = {0, 0};
        EXPECT_EQ(mat__poly_rotate(p, &o, c.sin_fi, c.cos_fi), c.status);
        if (c.status == E_OK && c.sin_fi == 1) {
            /* clockwise: (10, 0) goes to (0, -10) */
            mat_cont_struc *e = &p[MAT_CONT_POLY_HDR_NUM + 1];
            EXPECT_EQ(e->e.seg.ps.x, 0);
            EXPECT_EQ(e->e.seg.ps.y, -10);
            // The triangle (0,0), (10,0), (0,10) becomes (0,0), (0,−10), (10,0), giving y_min −10
            // and x_max 10.
            EXPECT_EQ(C_POLY_LIMITS(p).y_min, -10);
            EXPECT_EQ(C_POLY_LIMITS(p).x_max, 10);
        }
        mat__poly_free(p);
    }
}

TEST(mat_poly_transform, rotation_keeps_curves_on_one_circle)
{
    mat_poly_struc *p = fx_poly({fx_curve(0, 0, 500, 0, false), fx_seg(1000, 0), fx_seg(1000, -700), fx_seg(0, -700)});
    ASSERT_NE(p, nullptr);
    mat_point_struc o = {123, 45};
    // A turn of 0.3 radians about an off-grid point forces rounding. The curve's two radii may
    // then differ by at most one unit.
    ASSERT_EQ(mat__poly_rotate_angle(p, &o, 0.3), E_OK);
    const mat_cont_struc *c = &p[MAT_CONT_POLY_HDR_NUM];
    ASSERT_EQ(C_TYPE(c), MAT_CONT_TYPE_CURVE);
    EXPECT_LE(radius_gap(c->e.curve), 1.0);
    // Each edge's end must equal the next edge's start exactly, so rounding must not open the
    // polygon.
    for (int i = 0; i < C_POLY_NEDGE(p); i++) {
        const mat_cont_struc *a = &p[MAT_CONT_POLY_HDR_NUM + i];
        const mat_cont_struc *b = &p[MAT_CONT_POLY_HDR_NUM + (i + 1) % C_POLY_NEDGE(p)];
        EXPECT_TRUE(PT_EQ_INT(a->e.seg.pe, b->e.seg.ps)) << i;
    }
    mat__poly_free(p);
}

/* A turn or scaling that fails half way leaves the polygon as it was. */
TEST(mat_poly_transform, failure_leaves_polygon_unchanged)
{
    // 2000000000 is near the int limit. A quarter turn about (−500000000, 0) or a 1.5 scale takes
    // it to about 2.5e9 or 3e9, out of range. Each failed call is then compared against the saved
    // records.
    mat_poly_struc *p = fx_poly({fx_seg(0, 0), fx_seg(0, 10), fx_seg(2000000000, 0)});
    ASSERT_NE(p, nullptr);
    std::vector<mat_cont_struc> before = records(p);
    mat_point_struc about = {-500000000, 0};
    EXPECT_NE(mat__poly_rotate(p, &about, 1, 0), E_OK);
    EXPECT_TRUE(same_records(p, before));
    EXPECT_NE(mat__poly_scale(p, 1.5, 1.5, 0, 0), E_OK);
    EXPECT_TRUE(same_records(p, before));
    mat_poly_struc *copy = NULL;
    EXPECT_NE(mat__poly_scale_copy(p, 1.5, 1.5, 0, 0, &copy), E_OK);
    // A failed copy leaves the output pointer null.
    EXPECT_EQ(copy, nullptr);
    mat__poly_free(p);
}

TEST(mat_poly_transform, scaling_moves_or_scales)
{
    const struct {
        const char *id;
        double f;
        int x_min, x_max;
    } cases[] = {{"1.1: moved by the middle's displacement", 1.1, 500, 10500},
                 {"1.6: scaled", 1.6, 0, 16000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // For factor 1.1 the middle of the square, (5000, 5000), moves to (5500, 5500). The square
        // shifts by 500 without growing, to 500..10500. For 1.6 it grows from the origin to
        // 0..16000.
        mat_poly_struc *p = square_of(0, 0, 10000);
        ASSERT_EQ(mat__poly_scale(p, c.f, c.f, 0, 0), E_OK);
        EXPECT_EQ(C_POLY_LIMITS(p).x_min, c.x_min);
        EXPECT_EQ(C_POLY_LIMITS(p).x_max, c.x_max);
        EXPECT_EQ(C_POLY_LIMITS(p).y_min, c.x_min);
        EXPECT_TRUE(C_POLY_ISLAND(p));
        mat__poly_free(p);
    }
    mat_poly_struc *p = square_of(0, 0, 10);
    // The plain scale refuses a negative factor with 20001; mirroring goes through
    // mat__poly_scale_mirror.
    EXPECT_EQ(mat__poly_scale(p, -1, 1, 0, 0), 20001);
    mat__poly_free(p);
}

TEST(mat_poly_transform, mirror_scaling_gives_an_island)
{
    for (bool hole : {true, false}) {
        SCOPED_TRACE(hole ? "hole" : "island");
        mat_poly_struc *p = square_of(0, 0, 10000, hole);
        ASSERT_EQ(C_POLY_ISLAND(p), !hole);
        // Mirroring in x gives the square −10000..0, and the result is an island whether it
        // started as a hole or an island.
        ASSERT_EQ(mat__poly_scale_mirror(p, -1, 1, 0, 0), E_OK);
        EXPECT_TRUE(C_POLY_ISLAND(p));
        EXPECT_EQ(C_POLY_LIMITS(p).x_min, -10000);
        EXPECT_EQ(C_POLY_LIMITS(p).x_max, 0);
        mat__poly_free(p);
    }
}

TEST(mat_poly_transform, uneven_scaling_of_curves)
{
    /* a half circle keeps its corrected radius; a flat arc takes the target */
    mat_cont_struc half{}, flat{}, out;
    C_SET_TYPE(&half, MAT_CONT_TYPE_CURVE);
    // The half circle runs from (0, −1000) to (0, 1000) about the origin. Doubling x leaves its
    // endpoints and centre where they were.
    half.e.curve = {{0, -1000}, {0, 1000}, {0, 0}, MAT_CURVE_CW};
    ASSERT_EQ(mat__poly_edge_scale(&half, 2, 1, 0, 0, &out), E_OK);
    EXPECT_EQ(out.e.curve.ps.y, -1000);
    EXPECT_EQ(out.e.curve.pe.y, 1000);
    EXPECT_EQ(out.e.curve.pc.x, 0);
    EXPECT_EQ(out.e.curve.pc.y, 0);

    C_SET_TYPE(&flat, MAT_CONT_TYPE_CURVE);
    // The flat arc's ends (±500, 866) lie about 1000 from the origin. After doubling x, the
    // result's radius must be within 2 of 1000·√2.5 ≈ 1581, with both ends within 1.5 of each
    // other.
    flat.e.curve = {{-500, 866}, {500, 866}, {0, 0}, MAT_CURVE_CW};
    ASSERT_EQ(mat__poly_edge_scale(&flat, 2, 1, 0, 0, &out), E_OK);
    double target = 1000 * std::sqrt(2.5);
    double r = std::hypot((double)out.e.curve.ps.x - out.e.curve.pc.x, (double)out.e.curve.ps.y - out.e.curve.pc.y);
    EXPECT_NEAR(r, target, 2);
    EXPECT_LE(radius_gap(out.e.curve), 1.5);

    /* mirroring turns a curve the other way */
    ASSERT_EQ(mat__poly_edge_scale_mirror(&flat, -1, 1, 0, 0, &out), E_OK);
    EXPECT_FALSE(MAT_CURVE_IS_CW(out.e.curve));
    mat_cont_struc big{};
    C_SET_TYPE(&big, MAT_CONT_TYPE_SEG);
    // 2000000000·1.1 = 2.2e9, which does not fit an int, so the scale fails with 20001.
    big.e.seg = {{0, 0}, {2000000000, 0}, {}};
    EXPECT_EQ(mat__poly_edge_scale(&big, 1.1, 1.1, 0, 0, &out), 20001);
}

TEST(mat_poly_transform, snapping)
{
    const struct {
        int v, want;
    } cases[] = {{149, 100}, {150, 200}, {-150, -200}, {-149, -100}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.v);
        mat_point_struc pt = {c.v, c.v};
        ASSERT_EQ(mat__poly_point_snap(&pt, 100), E_OK);
        EXPECT_EQ(pt.x, c.want);
        EXPECT_EQ(pt.y, c.want);
    }
    mat_point_struc pt = {1, 1};
    EXPECT_EQ(mat__poly_point_snap(&pt, 0.5), 20001);
    // The corner 149 snaps to 100 and the far side 1149 snaps to 1100.
    mat_poly_struc *p = square_of(149, 149, 1000);
    ASSERT_EQ(mat__poly_snap(p, 100), E_OK);
    EXPECT_EQ(C_POLY_LIMITS(p).x_min, 100);
    EXPECT_EQ(C_POLY_LIMITS(p).x_max, 1100);
    mat__poly_free(p);
}

/* ---- Contours ---- */

namespace {

/* A contour of a 10 x 10 island with a 2 x 2 hole inside. */
mat_cont_struc *poly_transform_island_with_hole()
{
    return fx_cont({square_of(0, 0, 10), square_of(4, 4, 2, true)});
}

} // namespace

TEST(mat_cont_walk, walking_edges)
{
    mat_cont_struc *cont = poly_transform_island_with_hole();
    ASSERT_NE(cont, nullptr);
    std::vector<int> xs;
    int serial = 0;
    mat_cont_struc edge;
    // Walking ends when serial comes back negative. The island's start points give x values 0, 0,
    // 10, 10, and the hole's give 4, 6, 6, 4.
    while (true) {
        ASSERT_EQ(mat__cont_next_edge(cont, &serial, &edge), E_OK);
        if (serial < 0)
            break;
        xs.push_back(edge.e.seg.ps.x);
    }
    EXPECT_EQ(xs, (std::vector<int>{0, 0, 10, 10, 4, 6, 6, 4}));

    /* a deleted hole is passed over */
    for (int i = 8; i < C_HDR_NREC(cont); i++)
        C_SET_TYPE(&cont[i], MAT_CONT_TYPE_DEL);
    // After marking, only the island's four edges are walked.
    int n = 0;
    serial = 0;
    while (mat__cont_next_edge(cont, &serial, &edge) == E_OK && serial >= 0)
        n++;
    EXPECT_EQ(n, 4);
    mat__cont_free(cont);

    mat_cont_struc *empty = NULL;
    // A two-record contour with no polygons ends the walk at once with serial −1.
    ASSERT_EQ(mat__cont_alloc(2, &empty, __FILE__, __LINE__), E_OK);
    serial = 0;
    ASSERT_EQ(mat__cont_next_edge(empty, &serial, &edge), E_OK);
    EXPECT_EQ(serial, -1);
    mat__cont_free(empty);

    /* a polygon walked from serial 5 starts at its fourth edge */
    mat_poly_struc *p = fx_poly({fx_seg(0, 0), fx_seg(0, 10), fx_seg(10, 10), fx_seg(10, 0)});
    serial = 5;
    mat_point_struc pt = {-1, -1};
    ASSERT_EQ(mat__cont_next_point(p, &serial, &pt), E_OK);
    // Starting from serial 5 returns the fourth vertex, (10, 0), and advances serial to 6.
    EXPECT_EQ(serial, 6);
    EXPECT_EQ(pt.x, 10);
    EXPECT_EQ(pt.y, 0);
    ASSERT_EQ(mat__cont_next_point(p, &serial, &pt), E_OK);
    EXPECT_EQ(serial, -1);
    EXPECT_EQ(pt.x, 10); /* untouched at the end */
    mat__poly_free(p);
}

TEST(mat_cont_walk, rotation_and_measures)
{
    mat_cont_struc *cont = fx_cont({fx_poly({fx_seg(0, 0), fx_seg(0, 20), fx_seg(10, 20), fx_seg(10, 0)})});
    mat_point_struc o = {0, 0};
    // A quarter turn about the origin takes the 10 × 20 rectangle to x 0..20 and y −10..0.
    ASSERT_EQ(mat__cont_rotate(cont, &o, M_PI / 2), E_OK);
    const mat_limits_struc &l = C_HDR_LIMITS(cont);
    EXPECT_EQ(l.x_min, 0);
    EXPECT_EQ(l.y_min, -10);
    EXPECT_EQ(l.x_max, 20);
    EXPECT_EQ(l.y_max, 0);
    // These direction arguments are refused with 19001.
    EXPECT_EQ(mat__cont_rotate_dir(cont, &o, 5, 5, 5, 5), 19001);
    mat__cont_free(cont);

    cont = poly_transform_island_with_hole();
    double area = 0, len = 0;
    ASSERT_EQ(mat__cont_area(cont, &area), E_OK);
    // The island's 100 minus the hole's 4 gives 96. The perimeters are 40 + 8 = 48.
    EXPECT_DOUBLE_EQ(area, 96);
    ASSERT_EQ(mat__cont_circumference(cont, &len), E_OK);
    EXPECT_NEAR(len, 48, 1e-9);
    mat__cont_free(cont);
}

TEST(mat_cont_walk, edges_to_shapes)
{
    mat_poly_struc *p = fx_poly({fx_curve(0, 0, 0, 5, true), fx_seg(0, 10), fx_seg(10, 10), fx_seg(10, 0)});
    ASSERT_NE(p, nullptr);
    const struct {
        int r, seg_type, curve_type, w;
    } cases[] = {{0, MAT_SHAPE_SEG, MAT_SHAPE_CURVE, 0}, {5, MAT_SHAPE_LINE, MAT_SHAPE_ARC, 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.r);
        mat_shape_struc *shapes = NULL;
        int n = 0;
        ASSERT_EQ(mat__cont_to_shapes(p, c.r, &shapes, &n), E_OK);
        ASSERT_EQ(n, 4);
        EXPECT_EQ(shapes[0].type, c.curve_type);
        EXPECT_EQ(shapes[1].type, c.seg_type);
        if (c.r > 0) {
            EXPECT_EQ(shapes[0].s.arc.w, c.w);
            EXPECT_EQ(shapes[1].s.line.w, c.w);
        }
        GEN_FREE(shapes);
    }
    mat__poly_free(p);
    mat_shape_struc *shapes = NULL;
    int n = 0;
    mat_cont_struc *empty = NULL;
    ASSERT_EQ(mat__cont_alloc(2, &empty, __FILE__, __LINE__), E_OK);
    // A contour without edges yields a null array and a zero count.
    ASSERT_EQ(mat__cont_to_shapes(empty, 0, &shapes, &n), E_OK);
    EXPECT_EQ(shapes, nullptr);
    EXPECT_EQ(n, 0);
    mat__cont_free(empty);
}

/* ---- Legal outlines ---- */

namespace {

mat_shape_struc sseg(int x1, int y1, int x2, int y2)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_SEG;
    s.s.seg = {{x1, y1}, {x2, y2}};
    return s;
}

} // namespace

TEST(mat_poly_legal, drawn_shapes)
{
    const std::vector<mat_shape_struc> triangle = {sseg(0, 0, 100, 0), sseg(100, 0, 50, 80), sseg(50, 80, 0, 0)};
    // The last segment ends at (0, 2), 2 units from the start. It is illegal when closed and legal
    // when open ends are allowed.
    const std::vector<mat_shape_struc> gap = {sseg(0, 0, 100, 0), sseg(100, 0, 50, 80), sseg(50, 80, 0, 2)};
    /* the second and fourth cross */
    const std::vector<mat_shape_struc> bow = {sseg(0, 0, 100, 0), sseg(100, 0, 0, 100), sseg(0, 100, 100, 100),
                                              sseg(100, 100, 0, 0)};
    const std::vector<mat_shape_struc> square = {sseg(0, 0, 0, 100), sseg(0, 100, 100, 100),
                                                 sseg(100, 100, 100, 0), sseg(100, 0, 0, 0)};
    // A zero-length segment makes the shapes illegal even when open ends are allowed.
    const std::vector<mat_shape_struc> zero = {sseg(0, 0, 100, 0), sseg(100, 0, 100, 0), sseg(100, 0, 0, 0)};
    mat_shape_struc half{};
    half.type = MAT_SHAPE_CURVE;
    half.s.curve = {{-100, 0}, {100, 0}, {0, 0}, MAT_CURVE_CW};
    const std::vector<mat_shape_struc> half_disc = {half, sseg(100, 0, -100, 0)};
    const std::vector<mat_shape_struc> one_curve = {half};
    const struct {
        const char *id;
        const std::vector<mat_shape_struc> *shapes;
        unsigned char open, legal;
    } cases[] = {
        {"triangle", &triangle, 0, 1},
        {"triangle, open allowed", &triangle, 1, 1},
        {"end 2 units off", &gap, 0, 0},
        {"end 2 units off, open", &gap, 1, 1},
        {"crossing non-neighbours", &bow, 0, 0},
        {"square", &square, 0, 1},
        {"zero-length segment", &zero, 1, 0},
        {"half disc", &half_disc, 0, 1},
        {"one curve, ends on one line", &one_curve, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Preset to 9 so that a result of 0 or 1 proves the call wrote it.
        unsigned char legal = 9;
        ASSERT_EQ(mat__poly_shapes_legal(c.shapes->data(), (int)c.shapes->size(), c.open, &legal), E_OK);
        EXPECT_EQ(legal, c.legal);
    }
    unsigned char legal = 9;
    // With no shapes, the result is legal when open ends are allowed and illegal otherwise.
    ASSERT_EQ(mat__poly_shapes_legal(NULL, 0, 1, &legal), E_OK);
    EXPECT_EQ(legal, 1);
    ASSERT_EQ(mat__poly_shapes_legal(NULL, 0, 0, &legal), E_OK);
    EXPECT_EQ(legal, 0);
    mat_shape_struc circle{};
    circle.type = MAT_SHAPE_CIRCLE;
    // A circle shape is refused with 20001 rather than judged.
    EXPECT_EQ(mat__poly_shapes_legal(&circle, 1, 0, &legal), 20001);
}
