/* Tests of the islands-with-holes pre-pass: a shape subtracted in place from an
 * indexed contour, the preserved copy of the first contour and the release of
 * cont_op arrays. */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mat.h"
#include "mat_contour_check.h"
#include "mat_poly_fixture.h"

namespace
{

// The rectangle is stored as its first corner with width x2 - x1 and height y2 - y1; the callers
// pass the lower corner first, so the size is positive.
cont_op cop_inh_rect_op(int x1, int y1, int x2, int y2, int op)
{
    cont_op o = {};
    o.shape.type = MAT_SHAPE_RECT;
    o.shape.s.rect = {{x1, y1}, x2 - x1, y2 - y1};
    o.op = (int16_t)op;
    return o;
}

cont_op cont_op_of(mat_cont_struc *c, int op)
{
    cont_op o = {};
    // The op keeps the pointer c, not a copy, so the caller still frees c after use.
    o.shape.type = MAT_SHAPE_CONT;
    o.shape.s.cont = c;
    o.op = (int16_t)op;
    return o;
}

mat_poly_struc *cop_inh_hole_sq(int x, int y, int s)
{
    // The corners go right, up and then left, counter-clockwise with y upwards, the opposite turn
    // to the clockwise islands.
    return fx_poly(fx_segs({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}));
}

/* The island (0, 0)-(100000, 100000) with three holes, indexed. */
mat_cont_struc *cop_inh_indexed_island(int *id_p)
{
    // The three 10000-square holes sit on the diagonal at 10000, 40000 and 70000, clear of each
    // other and of the island's outline.
    mat_cont_struc *cont = fx_cont({fx_poly(fx_segs({{0, 0}, {0, 100000}, {100000, 100000}, {100000, 0}})),
                                    cop_inh_hole_sq(10000, 10000, 10000), cop_inh_hole_sq(40000, 40000, 10000),
                                    cop_inh_hole_sq(70000, 70000, 10000)});
    if (cont == nullptr)
        return nullptr;
    // The header is flagged before the index is built; the index lives on a fresh 2D grid whose id
    // goes back through id_p.
    cont[0].e.hdr.is_inh |= MAT_HDR_INH;
    const gen_2d_param_struc param = {200, 200, 1000, 200};
    // If making the grid or filling it fails, the contour is freed and null returned, so callers
    // only need to assert non-null.
    if (gen__2d_create(NULL, 0, &param, id_p) != E_OK || mat__cont_build_hole_index(cont, *id_p) != E_OK) {
        mat__cont_free(cont);
        return nullptr;
    }
    return cont;
}

/* The record index of the polygon whose records equal poly's, or -1. */
int find_poly(const mat_cont_struc *cont, const mat_poly_struc *poly)
{
    int n = C_POLY_NEDGE(poly) + MAT_CONT_POLY_HDR_NUM;
    // Polygons are stepped over by their edge count plus header records; a match needs the same
    // record count and byte-equal records, and since the contour header comes first, 0 is never
    // returned.
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont); i += C_POLY_NEDGE(&cont[i]) + MAT_CONT_POLY_HDR_NUM)
        if (C_POLY_NEDGE(&cont[i]) + MAT_CONT_POLY_HDR_NUM == n &&
            std::memcmp(&cont[i], poly, sizeof(mat_cont_struc) * n) == 0)
            return i;
    return -1;
}

double cop_inh_area_of(const mat_cont_struc *c)
{
    // Seeded with -1 and the status left unchecked, so a failed area call shows up as an area of
    // -1.
    double a = -1;
    mat__cont_area(c, &a);
    return a;
}

} // namespace

TEST(mat_cop_inh, subtraction_changes_only_the_holes_near_the_shape)
{
    const struct {
        const char *id;
        cont_op shape;
        int kept_holes; /* record indexes in the caller's contour */
        std::vector<int> kept;
    } cases[] = {
        {"rectangle across the middle hole", cop_inh_rect_op(45000, 30000, 46000, 60000, CONT_OP_DIFF), 3, {8, 20}},
        {"rectangle clear of every hole", cop_inh_rect_op(60000, 20000, 61000, 21000, CONT_OP_DIFF), 4, {8, 14, 20}},
        {"rectangle joining two holes", cop_inh_rect_op(15000, 15000, 45000, 45000, CONT_OP_DIFF), 2, {20}},
    };
    // The rectangle across the middle hole (40000..50000) merges with it and keeps the other two,
    // 3 holes; the small one in solid area adds a fourth and keeps all three; the one from 15000
    // to 45000 joins the first two holes into one, leaving 2. The kept values 8, 14 and 20, one
    // hole's span apart, are where the holes at 10000, 40000 and 70000 start in before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int id = -1;
        mat_cont_struc *cont = cop_inh_indexed_island(&id);
        ASSERT_NE(cont, nullptr);
        // A byte copy taken before the call, used later to prove that the caller's records were
        // not touched.
        std::vector<mat_cont_struc> before(cont, cont + C_HDR_NREC(cont));

        mat_cont_struc *plain = nullptr, *shape_c = nullptr, *unindexed = nullptr;
        ASSERT_EQ(mat__cont_shape_to_cont(&c.shape.shape, &shape_c), E_OK);
        ASSERT_EQ(mat__cont_dup(cont, &unindexed, __FILE__, __LINE__), E_OK);
        // The reference is a plain difference on a duplicate whose hole index field is cleared, so
        // it cannot use the index under test.
        C_HDR_HIND(unindexed) = NO_HOLE_IND;
        ASSERT_EQ(mat__cop_cont_diff(unindexed, shape_c, &plain, NULL), E_OK);
        mat__cont_free(shape_c);
        mat__cont_free(unindexed);
        // The reference work must leave the caller's contour still carrying its index id.
        ASSERT_EQ(C_HDR_HIND(cont), id);

        cop_setup setup = *mat__cop_setup_default();
        setup.inh_merge = 1;
        // The first contour is joined by union and the rectangle then subtracted; inh_merge turns
        // on the pass that works on the indexed contour.
        std::vector<cont_op> ops = {cont_op_of(cont, CONT_OP_UNION), c.shape};
        mat_cont_struc *res = nullptr;
        ASSERT_EQ(mat__cop_contourize(ops.data(), 2, &setup, &res), E_OK);
        EXPECT_TRUE(mat_valid_contour(res));
        EXPECT_TRUE(C_LEGAL_IND_INH(res));
        // The result gets an index of its own, never the caller's.
        EXPECT_NE(C_HDR_HIND(res), id);
        int nholes = 0, nisls = 0, nedges = 0;
        mat__cont_counts(res, &nholes, &nisls, &nedges);
        EXPECT_EQ(nholes, c.kept_holes);
        EXPECT_EQ(nisls, 1);
        for (int k : c.kept)
            EXPECT_GT(find_poly(res, &before[k]), 0) << "hole at " << k;
        // The area tolerance is the rectangle's perimeter: 1000 by 30000 gives 62000, against the
        // 30000000 of area it removes.
        double perim = 2.0 * (c.shape.shape.s.rect.w + c.shape.shape.s.rect.h);
        EXPECT_NEAR(cop_inh_area_of(res), cop_inh_area_of(plain), perim);
        /* the caller's contour and index as they were */
        ASSERT_EQ(C_HDR_NREC(cont), (int)before.size());
        // The caller's records and its index must be exactly as they were before the call.
        EXPECT_EQ(std::memcmp(cont, before.data(), sizeof(mat_cont_struc) * before.size()), 0);
        EXPECT_EQ(gen__2d_is_legal(id), 1);
        mat__cont_free(res);
        mat__cont_free(plain);
        mat__cont_free(cont);
    }
}

TEST(mat_cop_inh, prepass_applies_only_where_it_should)
{
    // One 1000-square hole placed where the first case's rectangle starts.
    mat_cont_struc *hole_c = fx_cont({cop_inh_hole_sq(45000, 30000, 1000)});
    mat_cont_struc *empty_c = nullptr;
    // A two-record allocation serves as a contour with no polygons.
    ASSERT_EQ(mat__cont_alloc(2, &empty_c, __FILE__, __LINE__), E_OK);
    const struct {
        const char *id;
        std::vector<cont_op> tail; /* after the first contour */
        int first_op;
        int st;
        bool result; /* the result is the first contour */
        bool replaced;
    } cases[] = {
        {"three shapes", {cop_inh_rect_op(1, 1, 2, 2, CONT_OP_DIFF), cop_inh_rect_op(3, 3, 4, 4, CONT_OP_DIFF)}, CONT_OP_UNION, E_OK,
         false, false},
        {"a union", {cop_inh_rect_op(45000, 30000, 46000, 60000, CONT_OP_UNION)}, CONT_OP_UNION, E_OK, false, false},
        {"an empty second contour", {cont_op_of(empty_c, CONT_OP_DIFF)}, CONT_OP_UNION, E_OK, true, true},
        {"a second contour of one hole", {cont_op_of(hole_c, CONT_OP_DIFF)}, CONT_OP_UNION, 21001, false, true},
    };
    // Three shapes, or a union as the second op, leave no result and no replacement; an empty
    // subtrahend makes the first contour the result and counts as a replacement; a subtrahend of
    // one hole fails with 21001 yet still counts as a replacement.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int id = -1;
        mat_cont_struc *cont = cop_inh_indexed_island(&id);
        ASSERT_NE(cont, nullptr);
        std::vector<mat_cont_struc> before(cont, cont + C_HDR_NREC(cont));
        std::vector<cont_op> ops = {cont_op_of(cont, c.first_op)};
        ops.insert(ops.end(), c.tail.begin(), c.tail.end());
        // The skip table and the replaced flag are state kept between calls, so both are reset
        // before each pass, and the flag again after it.
        ASSERT_EQ(mat__cop_skip_reset((int)ops.size()), E_OK);
        mat__cop_first_replaced_set(0);
        cop_setup setup = *mat__cop_setup_default();
        setup.inh_merge = 1;
        mat_cont_struc *res = nullptr;
        EXPECT_EQ(mat__cop_inh_prepass(ops.data(), (int)ops.size(), &res, &setup), c.st);
        EXPECT_EQ(res != nullptr, c.result);
        if (c.result) {
            // The result is the first contour itself, not a new one.
            EXPECT_EQ(res, ops[0].shape.s.cont);
        }
        EXPECT_EQ(mat__cop_first_replaced(), c.replaced ? 1 : 0);
        /* the first contour holds the same records whatever happened */
        mat_cont_struc *now = ops[0].shape.s.cont;
        ASSERT_EQ(C_HDR_NREC(now), (int)before.size());
        // Record 0, the header, is skipped because it may carry a new index id.
        for (size_t k = 1; k < before.size(); k++)
            EXPECT_EQ(std::memcmp(&now[k], &before[k], sizeof(mat_cont_struc)), 0) << k;
        if (C_HDR_HIND(now) != id)
            gen__2d_free(id); /* the pass gave the contour an index of its own */
        mat__cont_free(now);
        mat__cop_first_replaced_set(0);
    }
    mat__cont_free(hole_c);
    mat__cont_free(empty_c);
}

TEST(mat_cop_inh, preserved_copy_and_restore)
{
    std::vector<std::pair<int, int>> ten;
    // Five points along y = 0 and five back along y = 100 give a 40 by 100 rectangle with
    // collinear vertices, ten edges in all.
    for (int k = 0; k < 5; k++)
        ten.push_back({k * 10, 0});
    for (int k = 4; k >= 0; k--)
        ten.push_back({k * 10, 100});
    mat_poly_struc *poly = fx_poly(fx_segs(ten));
    ASSERT_NE(poly, nullptr);
    ASSERT_EQ(C_POLY_NEDGE(poly), 10);
    ASSERT_EQ(mat__cop_preserve(poly), E_OK);
    mat_cont_struc *target = nullptr;
    ASSERT_EQ(mat__cont_alloc(2, &target, __FILE__, __LINE__), E_OK);
    // Read once first, so the checks below see only what this restore reports: 1 after a copy is
    // put back, 0 when none was held.
    mat__cop_restored(1);
    ASSERT_EQ(mat__cop_restore(&target), E_OK);
    EXPECT_EQ(mat__cop_restored(1), 1);
    ASSERT_TRUE(C_LEGAL_POLY(target));
    ASSERT_EQ(C_POLY_NEDGE(target), 10);
    // Every record after the first must match the preserved polygon byte for byte.
    for (int k = 1; k < 12; k++)
        EXPECT_EQ(std::memcmp(&target[k], &poly[k], sizeof(mat_cont_struc)), 0) << k;

    /* no copy held: nothing changes */
    mat_cont_struc *same = target;
    EXPECT_EQ(mat__cop_restore(&target), E_OK);
    EXPECT_EQ(target, same);
    EXPECT_EQ(mat__cop_restored(1), 0);
    mat__cont_free(target);
    mat__poly_free(poly);

    int id = -1;
    mat_cont_struc *cont = cop_inh_indexed_island(&id);
    ASSERT_NE(cont, nullptr);
    // Preserving an indexed contour leaves its index in place, and the copy comes back with
    // NO_HOLE_IND and the same record count.
    ASSERT_EQ(mat__cop_preserve(cont), E_OK);
    EXPECT_EQ(C_HDR_HIND(cont), id);
    mat_cont_struc *back = nullptr;
    ASSERT_EQ(mat__cont_alloc(2, &back, __FILE__, __LINE__), E_OK);
    ASSERT_EQ(mat__cop_restore(&back), E_OK);
    EXPECT_EQ(C_HDR_HIND(back), NO_HOLE_IND);
    EXPECT_EQ(C_HDR_NREC(back), C_HDR_NREC(cont));
    mat__cont_free(back);
    mat__cont_free(cont);

    // A null contour is refused with 19001.
    EXPECT_EQ(mat__cop_preserve(nullptr), 19001);
}

TEST(mat_cop_inh, cont_op_array_release)
{
    // Three slots are allocated and two used: a rectangle op and a contour op made from that
    // rectangle.
    cont_op *ops = (cont_op *)GEN_MALLOC(sizeof(cont_op) * 3);
    ASSERT_NE(ops, nullptr);
    ops[0] = cop_inh_rect_op(0, 0, 10, 10, CONT_OP_UNION);
    mat_cont_struc *c = nullptr;
    ASSERT_EQ(mat__cont_shape_to_cont(&ops[0].shape, &c), E_OK);
    ops[1] = cont_op_of(c, CONT_OP_DIFF);
    int num = 2, alloc = 3;
    // A successful release clears the array pointer and both counts.
    EXPECT_EQ(mat__cop_cont_op_free(&ops, &num, &alloc), E_OK);
    EXPECT_EQ(ops, nullptr);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(alloc, 0);
    // A pointer to no real array and a null count are both refused with 19001.
    EXPECT_EQ(mat__cop_cont_op_free(reinterpret_cast<cont_op **>(8), &num, &alloc), 19001);
    EXPECT_EQ(mat__cop_cont_op_free(&ops, nullptr, &alloc), 19001);
}

namespace
{

/* One island (a, a)-(b, b) with the hole (h, h)-(h + s, h + s). */
mat_cont_struc *cop_inh_island_with_hole(int a, int b, int h, int s)
{
    // The hole lies inside the island and the header is flagged, but no index is built, which the
    // end of the next test relies on.
    mat_cont_struc *c = fx_cont({fx_poly(fx_segs({{a, a}, {a, b}, {b, b}, {b, a}})), cop_inh_hole_sq(h, h, s)});
    if (c != nullptr)
        c[0].e.hdr.is_inh |= MAT_HDR_INH;
    return c;
}

} // namespace

TEST(mat_cop_inh, sub_cont_gives_back_what_lies_in_the_holes)
{
    const struct {
        const char *id;
        int a, b, h, s;    /* the subtrahend */
        double given_back; /* area of the islands given back, 0 for none */
        bool prepass;      /* the pre-pass takes it */
        double area;       /* of the pre-pass result */
    } cases[] = {
        /* the hole (35000..45000) holds first-contour area except the corner of the hole at 40000 */
        {"hole over contour area", 30000, 60000, 35000, 10000, 100e6 - 25e6, false, 0},
        /* the hole (41000..49000) lies in the first contour's hole (40000..50000) */
        {"hole inside a hole", 38000, 52000, 41000, 8000, 0, true, 9.7e9 - (196e6 - 100e6)},
    };
    // In the first case the subtrahend's hole 35000..45000 shares only 40000..45000, 25e6, with
    // the middle hole, so 100e6 - 25e6 of it is first-contour area given back. In the second its
    // hole 41000..49000 lies within 40000..50000, so nothing comes back and the pre-pass result is
    // 9.7e9, the island minus three holes, less the 196e6 square 38000..52000 minus the 100e6 it
    // shares with the existing hole.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int id = -1;
        mat_cont_struc *cont = cop_inh_indexed_island(&id);
        ASSERT_NE(cont, nullptr);
        mat_cont_struc *sub = cop_inh_island_with_hole(c.a, c.b, c.h, c.s);
        ASSERT_NE(sub, nullptr);
        std::vector<mat_cont_struc> before(cont, cont + C_HDR_NREC(cont));
        mat_cont_struc *add = nullptr;
        // The contour is passed by address, but the comparison below expects it unchanged and in
        // place.
        ASSERT_EQ(mat__cop_inh_sub_cont(&cont, sub, mat__cop_setup_default(), &add), E_OK);
        EXPECT_EQ(add != nullptr, c.given_back > 0);
        if (add != nullptr) {
            EXPECT_TRUE(mat_valid_contour(add));
            EXPECT_NEAR(cop_inh_area_of(add), c.given_back, 1e3);
            mat__cont_free(add);
        }
        ASSERT_EQ(C_HDR_NREC(cont), (int)before.size());
        EXPECT_EQ(std::memcmp(cont, before.data(), sizeof(mat_cont_struc) * before.size()), 0);

        std::vector<cont_op> ops = {cont_op_of(cont, CONT_OP_UNION), cont_op_of(sub, CONT_OP_DIFF)};
        // Module state is reset as in the previous test before the pre-pass runs.
        ASSERT_EQ(mat__cop_skip_reset(2), E_OK);
        mat__cop_first_replaced_set(0);
        cop_setup setup = *mat__cop_setup_default();
        setup.inh_merge = 1;
        mat_cont_struc *res = nullptr;
        EXPECT_EQ(mat__cop_inh_prepass(ops.data(), 2, &res, &setup), E_OK);
        EXPECT_EQ(res != nullptr, c.prepass);
        mat_cont_struc *now = ops[0].shape.s.cont;
        if (res != nullptr) {
            EXPECT_EQ(res, now);
            EXPECT_TRUE(mat_valid_contour(res));
            EXPECT_NEAR(cop_inh_area_of(res), c.area, 1e4);
        }
        // A pass that gave the contour a new index leaves the old one to free here.
        if (C_HDR_HIND(now) != id)
            gen__2d_free(id);
        mat__cont_free(now);
        mat__cont_free(sub);
        mat__cop_first_replaced_set(0);
    }
    /* a contour without an index */
    mat_cont_struc *plain = cop_inh_island_with_hole(0, 1000, 100, 100), *add = nullptr;
    // A contour without an index is refused with 21001, with or without somewhere to put the
    // islands given back.
    EXPECT_EQ(mat__cop_inh_sub_cont(&plain, plain, nullptr, &add), 21001);
    EXPECT_EQ(mat__cop_inh_sub_cont(&plain, plain, nullptr, nullptr), 21001);
    mat__cont_free(plain);
}
