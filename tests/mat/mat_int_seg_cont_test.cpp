/* A segment or curve against a contour: sorted true crossings, touches at
 * vertices, the inside/outside answer, and the same points with and without a
 * bucket index of the contour's edges. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../gen/gen_report_capture.h"
#include "mat.h"
#include "mat_poly_fixture.h"

namespace
{

using ipts = std::vector<std::pair<int, int>>;

// Keeps only the integer points, in the order the set holds them.
ipts points_of(const mat_ip_struc &ip)
{
    ipts v;
    for (int i = 0; i < ip.num; i++)
        v.push_back({ip.pt[i].x, ip.pt[i].y});
    return v;
}

/* A bucket index over every edge of the contour, each entered under
 * (position of its polygon) * nrec + (position in the polygon). */
struct edge_index {
    // Stays -1 until gen__2d_create supplies a handle; the destructor hands this value to
    // gen__2d_free.
    int id = -1;
    explicit edge_index(mat_cont_struc *cont)
    {
        EXPECT_EQ(gen__2d_create(NULL, 0, NULL, &id), E_OK);
        mat_cont_poly_ref *list = nullptr;
        int num = 0;
        EXPECT_EQ(mat__cont_poly_list(cont, &list, &num), E_OK);
        // The key stride is read from cont[0].e.w[0], so each edge's key is its polygon's list
        // position times that value plus the edge's position.
        int stride = cont[0].e.w[0];
        for (int p = 0; p < num; p++) {
            mat_poly_struc *poly = nullptr;
            EXPECT_EQ(mat__cont_poly_get(cont, list[p].rec_ind, &poly), E_OK);
            for (int e = 0; e < C_POLY_NEDGE(poly); e++) {
                mat_limits_struc l;
                EXPECT_EQ(mat__trans_edge_limits(&poly[MAT_CONT_POLY_HDR_NUM + e], &l), E_OK);
                // Edge limits are shifted right by 16 bits before they are entered, so the buckets
                // work on coarser coordinates than the edges themselves.
                EXPECT_EQ(gen__2d_add(id, l.x_min >> 16, l.y_min >> 16, l.x_max >> 16, l.y_max >> 16,
                                      p * stride + e),
                          E_OK);
            }
        }
        GEN_FREE(list);
        // Sorted once after every edge is added, before any run looks anything up.
        EXPECT_EQ(gen__2d_sort(id, 1), E_OK);
    }
    ~edge_index() { gen__2d_free(id); }
};

/* The island (0, 0)-(10000, 10000), run clockwise, alone in a contour. */
mat_cont_struc *square_island()
{
    return fx_cont({fx_poly(fx_segs({{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}}))});
}

// inout holds -1 when initialising the set failed and the intersection call never ran.
struct run_result {
    int status;
    ipts points;
    int inout;
};

/* One run of the segment (or, with a curve, of the curve) against the contour. */
run_result edge_run(const mat_cont_struc *cont, const mat_seg_struc *seg, const mat_curve_struc *curve, int flags,
                    int index)
{
    mat_ip_struc ip{};
    run_result r;
    r.inout = -1;
    // Only two slots are reserved, so runs with more crossings, such as the four-point curve, rely
    // on the set growing.
    r.status = mat__int_init(&ip, 2);
    if (r.status != E_OK)
        return r;
    // A non-null seg selects the segment routine; otherwise the curve routine is used.
    r.status = seg ? mat__int_seg_cont(seg, cont, 0, flags, index, &ip, &r.inout)
                   : mat__int_cont_curve(cont, curve, 0, flags, index, &ip, &r.inout);
    r.points = points_of(ip);
    // The points are copied out before the set is freed, so the result owns no memory from it.
    mat__int_free(&ip);
    return r;
}

run_result seg_run(const mat_cont_struc *cont, mat_seg_struc seg, int flags, int index)
{
    return edge_run(cont, &seg, nullptr, flags, index);
}

run_result curve_run(const mat_cont_struc *cont, mat_curve_struc curve, int flags, int index)
{
    return edge_run(cont, nullptr, &curve, flags, index);
}

} // namespace

// Crossings come sorted along the segment, as the reversed "from the right" case shows. With flags
// 4 the start's side is reported: IN, OUT or UNDEF when nothing is crossed. With flags 0 it stays
// UNDEF. A bare vertex touch is dropped with flags 4 and kept with 5.
TEST(mat_int_seg_cont, segments_across_the_square_give_sorted_crossings_and_the_side_of_the_start)
{
    struct seg_case {
        const char *id;
        mat_seg_struc seg;
        int flags;
        ipts points;
        int inout;
    };
    const seg_case cases[] = {
        {"across from the left", {{-5000, 5000}, {15000, 5000}}, 4, {{0, 5000}, {10000, 5000}}, MAT_INT_INOUT_OUT},
        {"from inside", {{5000, 5000}, {15000, 5000}}, 4, {{10000, 5000}}, MAT_INT_INOUT_IN},
        {"far away", {{20000, 20000}, {30000, 30000}}, 4, {}, MAT_INT_INOUT_UNDEF},
        {"across from the right", {{15000, 5000}, {-5000, 5000}}, 0, {{10000, 5000}, {0, 5000}}, MAT_INT_INOUT_UNDEF},
        {"through two vertices", {{-5000, -5000}, {15000, 15000}}, 0, {{0, 0}, {10000, 10000}}, MAT_INT_INOUT_UNDEF},
        {"touching a vertex", {{0, 20000}, {20000, 0}}, 4, {}, MAT_INT_INOUT_UNDEF},
        {"touching a vertex, touches kept", {{0, 20000}, {20000, 0}}, 5, {{10000, 10000}}, -2},
        {"along an edge", {{0, -5000}, {0, 15000}}, 5, {{0, 0}, {0, 10000}}, MAT_INT_INOUT_UNDEF},
        {"upwards from below", {{3000, -1000}, {3000, 4000}}, 4, {{3000, 0}}, MAT_INT_INOUT_OUT},
        {"downwards from inside", {{7000, 9000}, {7000, -4000}}, 4, {{7000, 0}}, MAT_INT_INOUT_IN},
        {"steep, through a vertex from inside", {{5000, 5000}, {10000, 10000}}, 4, {{10000, 10000}},
         MAT_INT_INOUT_IN},
    };
    mat_cont_struc *cont = square_island();
    ASSERT_NE(cont, nullptr);
    edge_index index(cont);
    for (const seg_case &c : cases) {
        // Each case runs without an index (-1) and with the bucket index, and both runs must give
        // the same answer.
        for (int ind : {-1, index.id}) {
            SCOPED_TRACE(std::string(c.id) + (ind < 0 ? " without index" : " with index"));
            run_result r = seg_run(cont, c.seg, c.flags, ind);
            ASSERT_EQ(r.status, E_OK);
            EXPECT_EQ(r.points, c.points);
            // -2 marks cases whose side answer is not pinned.
            if (c.inout != -2) {
                EXPECT_EQ(r.inout, c.inout);
            }
        }
    }
    mat__cont_free(cont);
}

// sqrt(7000² - 5000²) is about 4899, which places the crossings at 5000 ± 4899, giving 101 and
// 9899. The clockwise curve and the counter-clockwise one running the other way cover the same
// upper arc. So the second run gives the first run's points in reverse. Even with flags 4, a curve
// leaves the side UNDEF.
TEST(mat_int_seg_cont, a_curve_gives_its_crossings_in_its_own_direction_and_no_answer)
{
    mat_cont_struc *cont = square_island();
    ASSERT_NE(cont, nullptr);
    edge_index index(cont);
    /* radius 7000 about the square's centre: two crossings on each side of it */
    mat_curve_struc over_top = {{-2000, 5000}, {12000, 5000}, {5000, 5000}, MAT_CURVE_CW};
    mat_curve_struc back = {{12000, 5000}, {-2000, 5000}, {5000, 5000}, 0u};
    for (int ind : {-1, index.id}) {
        SCOPED_TRACE(ind);
        run_result cw = curve_run(cont, over_top, 4, ind);
        ASSERT_EQ(cw.status, E_OK);
        ASSERT_EQ(cw.points.size(), 4u);
        EXPECT_EQ(cw.inout, MAT_INT_INOUT_UNDEF);
        const ipts want = {{0, 9899}, {101, 10000}, {9899, 10000}, {10000, 9899}};
        for (size_t i = 0; i < want.size(); i++) {
            EXPECT_NEAR(cw.points[i].first, want[i].first, 1) << i;
            EXPECT_NEAR(cw.points[i].second, want[i].second, 1) << i;
        }
        run_result ccw = curve_run(cont, back, 4, ind);
        ASSERT_EQ(ccw.status, E_OK);
        EXPECT_EQ(ccw.points, ipts(cw.points.rbegin(), cw.points.rend()));
        EXPECT_EQ(ccw.inout, MAT_INT_INOUT_UNDEF);
    }
    mat__cont_free(cont);
}

TEST(mat_int_seg_cont, a_counter_clockwise_curve_starting_on_the_contour_lists_its_start_first)
{
    /* radius 5000 about (4000, 2000): it leaves the left side at (0, 5000) and
     * comes back in across the bottom at (8583, 0) */
    mat_cont_struc *cont = square_island();
    ASSERT_NE(cont, nullptr);
    mat_curve_struc ccw = {{0, 5000}, {9000, 2000}, {4000, 2000}, 0u};
    run_result r = curve_run(cont, ccw, 0, -1);
    ASSERT_EQ(r.status, E_OK);
    ASSERT_EQ(r.points.size(), 2u);
    EXPECT_EQ(r.points[0], std::make_pair(0, 5000));
    // 4000 + sqrt(5000² - 2000²) is about 8582.6, hence 8583 within one unit.
    EXPECT_NEAR(r.points[1].first, 8583, 1);
    EXPECT_EQ(r.points[1].second, 0);
    /* the clockwise way round, from the same start, ends the same way */
    mat_curve_struc cw = {{0, 5000}, {4000, 7000}, {4000, 2000}, MAT_CURVE_CW};
    r = curve_run(cont, cw, 0, -1);
    ASSERT_EQ(r.status, E_OK);
    ASSERT_FALSE(r.points.empty());
    EXPECT_EQ(r.points[0], std::make_pair(0, 5000));
    mat__cont_free(cont);
}

// report_capture collects what the routines report, and each refusal is matched to the check that
// failed. The zeroed array typed as a segment is what C_LEGAL_CP rejects. raw is never
// initialised, so it is never freed.
TEST(mat_int_seg_cont, refuses_what_is_not_a_segment_a_contour_or_a_set)
{
    mat_cont_struc *cont = square_island();
    ASSERT_NE(cont, nullptr);
    mat_seg_struc seg = {{-5000, 5000}, {15000, 5000}};
    mat_cont_struc not_cont[4];
    std::memset(not_cont, 0, sizeof not_cont);
    C_SET_TYPE(&not_cont[0], MAT_CONT_TYPE_SEG);
    mat_ip_struc ip{}, raw{};
    ASSERT_EQ(mat__int_init(&ip, 2), E_OK);
    int inout = 0;
    report_capture cap;
    EXPECT_EQ(mat__int_seg_cont(nullptr, cont, 0, 4, -1, &ip, &inout), MAT_INT_STATUS_ARG);
    EXPECT_TRUE(cap.has("(L_PTR(seg))"));
    EXPECT_EQ(mat__int_cont_curve(cont, nullptr, 0, 4, -1, &ip, &inout), MAT_INT_STATUS_ARG);
    EXPECT_TRUE(cap.has("(L_PTR(curve))"));
    EXPECT_EQ(mat__int_seg_cont(&seg, not_cont, 0, 4, -1, &ip, &inout), MAT_INT_STATUS_ARG);
    EXPECT_TRUE(cap.has("(C_LEGAL_CP(cont))"));
    EXPECT_EQ(mat__int_seg_cont(&seg, cont, 0, 4, -1, &raw, &inout), MAT_INT_STATUS_ARG);
    EXPECT_TRUE(cap.has("(ip->magic == IP_MAGIC)"));
    EXPECT_EQ(mat__int_seg_cont(&seg, cont, 0, 4, -1, &ip, nullptr), MAT_INT_STATUS_ARG);
    /* a curve of radius 1 cannot be measured along */
    mat_curve_struc tiny = {{0, 5000}, {0, 5002}, {0, 5001}, MAT_CURVE_CW};
    inout = 0;
    // inout is set to 0 beforehand, so finding UNDEF shows the refusal still writes the side
    // answer.
    EXPECT_EQ(mat__int_cont_curve(cont, &tiny, 0, 4, -1, &ip, &inout), MAT_INT_STATUS_ARG);
    EXPECT_EQ(inout, MAT_INT_INOUT_UNDEF);
    mat__int_free(&ip);
    mat__cont_free(cont);
}

namespace
{

/* A star-shaped ring of n points about (cx, cy) with radii in [r0, r1]. */
std::vector<std::pair<int, int>> star(std::mt19937 &rng, int cx, int cy, int n, int r0, int r1, bool clockwise)
{
    // Angles step evenly and only one way, negative when clockwise, and only the radius is random.
    // This keeps the ring star-shaped and free of self-crossings.
    std::uniform_int_distribution<int> rad(r0, r1);
    std::vector<std::pair<int, int>> p;
    for (int i = 0; i < n; i++) {
        double a = 2 * M_PI * i / n * (clockwise ? -1 : 1);
        int r = rad(rng);
        p.push_back({cx + (int)std::lround(r * std::cos(a)), cy + (int)std::lround(r * std::sin(a))});
    }
    return p;
}

} // namespace

TEST(mat_int_seg_cont, random_segments_against_a_contour_with_holes_agree_with_point_inclusion)
{
    // A fixed seed makes every run draw the same rings and segments.
    std::mt19937 rng(20261214);
    std::vector<mat_poly_struc *> polys;
    // The outer ring's radii lie between 600000 and 1000000. Each hole's centre is at most 220000
    // from the origin and its radius at most 90000, so every hole ends within 310000 and sits
    // inside the ring. Holes 220000 apart, with combined radii of at most 180000, never meet.
    polys.push_back(fx_poly(fx_segs(star(rng, 0, 0, 240, 600000, 1000000, true))));
    for (int gx = -1; gx <= 1; gx++)
        for (int gy = -1; gy <= 1; gy++)
            polys.push_back(fx_poly(fx_segs(star(rng, gx * 220000, gy * 220000, 24, 30000, 90000, false))));
    for (mat_poly_struc *p : polys)
        ASSERT_NE(p, nullptr);
    // The first ring is clockwise and the holes counter-clockwise; these asserts confirm the
    // fixture reads them as island and hole.
    ASSERT_TRUE(C_POLY_ISLAND(polys[0]));
    ASSERT_FALSE(C_POLY_ISLAND(polys[1]));
    mat_cont_struc *cont = fx_cont(polys);
    ASSERT_NE(cont, nullptr);
    edge_index index(cont);

    // Coordinates reach ±1200000, past the outer ring's 1000000, so many segments start outside
    // it.
    std::uniform_int_distribution<int> coord(-1200000, 1200000);
    int decided = 0, crossed = 0;
    for (int k = 0; k < 1000; k++) {
        mat_seg_struc seg = {{coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
        SCOPED_TRACE(::testing::Message() << "segment " << k << " (" << seg.ps.x << ", " << seg.ps.y << ") - ("
                                          << seg.pe.x << ", " << seg.pe.y << ")");
        run_result plain = seg_run(cont, seg, 4, -1);
        run_result indexed = seg_run(cont, seg, 4, index.id);
        ASSERT_EQ(plain.status, E_OK);
        ASSERT_EQ(indexed.status, E_OK);
        EXPECT_EQ(plain.points, indexed.points);
        EXPECT_EQ(plain.inout, indexed.inout);

        int start_in = 0;
        ASSERT_EQ(mat__query_point_in_cont(cont, &seg.ps, &start_in), E_OK);
        // The side answer is compared with point inclusion only when the routine gave one.
        if (plain.inout != MAT_INT_INOUT_UNDEF) {
            decided++;
            EXPECT_EQ(plain.inout, start_in ? MAT_INT_INOUT_IN : MAT_INT_INOUT_OUT);
        }
        /* the pieces between crossings lie alternately inside and outside */
        std::vector<std::pair<int, int>> chain = {{seg.ps.x, seg.ps.y}};
        chain.insert(chain.end(), plain.points.begin(), plain.points.end());
        chain.push_back({seg.pe.x, seg.pe.y});
        int prev = -1;
        for (size_t i = 0; i + 1 < chain.size(); i++) {
            mat_point_struc mid = {(int)(((int64_t)chain[i].first + chain[i + 1].first) / 2),
                                   (int)(((int64_t)chain[i].second + chain[i + 1].second) / 2)};
            int in = 0;
            ASSERT_EQ(mat__query_point_in_cont(cont, &mid, &in), E_OK);
            if (prev >= 0) {
                EXPECT_NE(in, prev) << "piece " << i;
            }
            prev = in;
        }
        crossed += plain.points.empty() ? 0 : 1;
    }
    /* the draw really exercises the crossings */
    EXPECT_GT(crossed, 500);
    EXPECT_GT(decided, 500);
    mat__cont_free(cont);
}
