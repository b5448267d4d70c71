/* Self-intersecting polygons: the check with its warnings, the violation
 * records, the local repair of spikes, fold-backs and degenerate segments,
 * the global repair through fast contourization, and the cleaned copy. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "mat.h"
#include "mat_counting_heap.h"
#include "mat_log_capture.h"
#include "mat_poly_fixture.h"

namespace {

using ipts = std::vector<std::pair<int, int>>;

mat_cont_struc *cont_of(const ipts &p)
{
    return fx_cont({fx_poly(fx_segs(p))});
}

/* A 1000 square with a spike out of its top edge and back. */
mat_cont_struc *spiked_square()
{
    return cont_of({{0, 0}, {0, 1000}, {500, 1000}, {500, 1600}, {500, 1000}, {1000, 1000}, {1000, 0}});
}

/* Two triangles meeting where two straight edges cross, at (500, 500). */
mat_cont_struc *figure_eight()
{
    return cont_of({{0, 0}, {0, 1000}, {1000, 0}, {1000, 1000}});
}

int sip_count_of(const std::string &s, const std::string &what)
{
    int n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
        n++;
    return n;
}

bool has_zero_segment(const mat_cont_struc *c)
{
    mat_cont_struc *edges = nullptr;
    int n = 0;
    EXPECT_EQ(mat__sip_poly_edges(c, &edges, &n, nullptr), E_OK);
    bool zero = false;
    for (int i = 0; i < n; i++)
        zero |= C_TYPE(&edges[i]) == MAT_CONT_TYPE_SEG && PT_EQ_INT(edges[i].e.seg.ps, edges[i].e.seg.pe);
    if (edges)
        GEN_FREE(edges);
    return zero;
}

double sip_area_of(const mat_cont_struc *c)
{
    double a = 0;
    EXPECT_EQ(mat__cont_area(c, &a), E_OK);
    return a;
}

} // namespace

/* The check reports the first crossing in inches and millimetres. */
TEST(MatSip, check)
{
    struct {
        const char *id;
        mat_cont_struc *cont;
        bool found;
    } cases[] = {
        {"clean square", cont_of({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}), false},
        {"figure-eight", figure_eight(), true},
        {"spiked square", spiked_square(), true},
        {"two figure-eights", cont_of({{0, 0}, {0, 1000}, {1000, 0}, {2000, 1000}, {2000, 0}, {1000, 1000}}), true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(c.cont, nullptr);
        log_capture cap;
        char found = 9;
        ASSERT_EQ(mat__sip_check(c.cont, &found), E_OK);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(sip_count_of(g_log, "Self Intersection at:"), c.found ? 1 : 0) << g_log;
        mat__cont_free(c.cont);
    }
    log_capture cap;
    mat_cont_struc *c = figure_eight();
    char found = 0;
    ASSERT_EQ(mat__sip_check(c, &found), E_OK);
    /* (500, 500) units: 0.0000492" */
    EXPECT_NE(g_log.find("Self Intersection at: (0.0000 0.0000)\"  (0.0012 0.0012)mm \n"), std::string::npos)
        << g_log;
    mat__cont_free(c);

    mat_cont_struc *far = cont_of({{0, 0}, {0, 10160000}, {20320000, 0}, {20320000, 10160000}});
    ASSERT_EQ(mat__sip_check(far, &found), E_OK);
    EXPECT_TRUE(found);
    EXPECT_NE(g_log.find("Self Intersection at: (1.0000 0.5000)\"  (25.4000 12.7000)mm \n"), std::string::npos)
        << g_log;
    mat__cont_free(far);
}

TEST(MatSip, violations)
{
    mat_cont_struc *c = cont_of({{0, 0}, {0, 1000}, {1000, 0}, {2000, 1000}, {2000, 0}, {1000, 1000}});
    for (int stop : {0, 1}) {
        SCOPED_TRACE(stop);
        log_capture cap;
        int num = 0, *types = nullptr;
        mat_shape_struc *marks = nullptr;
        ASSERT_EQ(mat__sip_violations(c, stop, &num, &types, &marks), E_OK);
        ASSERT_GE(num, 1);
        if (stop)
            EXPECT_EQ(num, 1);
        else
            EXPECT_GE(num, 2);
        EXPECT_EQ(sip_count_of(g_log, "Self Intersection at:"), num);
        for (int i = 0; i < num; i++) {
            EXPECT_EQ(types[i], MAT_SIP_VIOL_CROSS);
            EXPECT_EQ(marks[i].type, MAT_SHAPE_POINT);
        }
        GEN_FREE(types);
        GEN_FREE(marks);
    }
    /* every allocation that fails is a failure, never a clean answer */
    int blocks = blocks_in_use();
    bool alloc_status_seen = false;
    for (int grant = 0;; grant++) {
        int num = -1, *types = nullptr;
        mat_shape_struc *marks = nullptr;
        log_capture cap;
        int st = with_counting_heap(grant, [&] { return mat__sip_violations(c, 0, &num, &types, &marks); });
        if (st == E_OK) {
            EXPECT_GE(num, 2);
            GEN_FREE(types);
            GEN_FREE(marks);
            break;
        }
        alloc_status_seen |= st == MAT_SIP_STATUS_ALLOC;
        EXPECT_EQ(num, 0);
        EXPECT_EQ(blocks_in_use(), blocks);
        ASSERT_LT(grant, 100);
    }
    EXPECT_TRUE(alloc_status_seen);
    mat__cont_free(c);
}

/* The local repair: what it finds, the message it writes and the contour it
 * leaves. */
TEST(MatSip, local_repair)
{
    struct {
        const char *id;
        mat_cont_struc *cont;
        bool found, fixed;
        double area; /* of the result */
    } cases[] = {
        {"spiked square", spiked_square(), true, true, 1e6},
        {"zero-length segment", cont_of({{0, 0}, {0, 1000}, {0, 1000}, {1000, 1000}, {1000, 0}}), true, true, 1e6},
        {"fold-back past a corner", cont_of({{0, 0}, {0, 1000}, {1300, 1000}, {1000, 1000}, {1000, 0}}), true, true,
         1e6},
        {"fold-back from a corner", cont_of({{0, 0}, {0, 1000}, {1000, 1000}, {700, 1000}, {1000, 1000}, {1000, 0}}),
         true, true, 1e6},
        /* the way back ends off the way out's line, on it once rounded to whole units */
        {"fold-back along a slope",
         cont_of({{0, 0}, {0, 1000}, {500, 1000}, {800, 1301}, {600, 1100}, {1000, 1000}, {1000, 0}}), true, true,
         1025000},
        {"spiked square left of and below the origin",
         cont_of({{-5000, -3000}, {-5000, -2000}, {-4500, -2000}, {-4500, -1400}, {-4500, -2000}, {-4000, -2000},
                  {-4000, -3000}}),
         true, true, 1e6},
        /* two edges far apart in the polygon overlap, run opposite ways: the
         * ends are reconnected around the overlap, which leaves the outline
         * (880000) and the pocket below the slit run the other way round */
        {"slit run both ways",
         cont_of({{0, 0}, {0, 1000}, {400, 1000}, {400, 300}, {200, 300}, {200, 200}, {400, 200}, {400, 800},
                  {1000, 800}, {1000, 0}}),
         true, true, 880000 - 20000},
        {"figure-eight", figure_eight(), false, false, 0},
        {"edges touching end to start", cont_of({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}), false, false, 1e6},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(c.cont, nullptr);
        mat_cont_struc *before = c.cont;
        double area_before = sip_area_of(before);
        log_capture cap;
        char found = 9, fixed = 9;
        ASSERT_EQ(mat__sip_fix(&c.cont, &found, &fixed), E_OK);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(fixed, c.fixed);
        EXPECT_EQ(c.cont != before, c.fixed);
        EXPECT_EQ(sip_count_of(g_log, "SIP was found and fixed.\n"), c.fixed ? 1 : 0) << g_log;
        EXPECT_EQ(sip_count_of(g_log, "Repair of SIP failed."), 0) << g_log;
        if (c.fixed) {
            EXPECT_NEAR(sip_area_of(c.cont), c.area, 1);
            EXPECT_FALSE(has_zero_segment(c.cont));
            char again = 9;
            ASSERT_EQ(mat__sip_check(c.cont, &again), E_OK);
            EXPECT_EQ(again, 0);
        } else {
            EXPECT_EQ(sip_area_of(c.cont), area_before);
        }
        mat__cont_free(c.cont);
    }
}

/* A polygon that is nothing but a segment run there and back leaves no edge:
 * the input stays and the repair is reported as failed. */
TEST(MatSip, local_repair_leaving_no_edge)
{
    mat_poly_struc *p = fx_poly(fx_segs({{0, 0}, {0, 1000}}));
    ASSERT_NE(p, nullptr);
    mat_cont_struc *before = p;
    log_capture cap;
    char found = 0, fixed = 9;
    ASSERT_EQ(mat__sip_fix(&p, &found, &fixed), E_OK);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(fixed, 0);
    EXPECT_EQ(p, before);
    EXPECT_EQ(sip_count_of(g_log, "Repair of SIP failed.\n"), 1) << g_log;
    EXPECT_EQ(sip_count_of(g_log, "SIP was found and fixed."), 0) << g_log;

    /* the silent repair says nothing, and repairs the same */
    mat_cont_struc *spiked = spiked_square();
    g_log.clear();
    ASSERT_EQ(mat__sip_fix_silent(&spiked), E_OK);
    EXPECT_EQ(g_log.find("SIP"), std::string::npos) << g_log;
    char again = 9;
    ASSERT_EQ(mat__sip_check(spiked, &again), E_OK);
    EXPECT_EQ(again, 0);
    mat__cont_free(spiked);
    mat__poly_free(p);
}

TEST(MatSip, failed_checks)
{
    log_capture cap;
    char found = 0, fixed = 0;
    mat_cont_struc *null_cont = nullptr;
    EXPECT_EQ(mat__sip_check(nullptr, &found), MAT_SIP_STATUS_ARG);
    EXPECT_EQ(mat__sip_fix(&null_cont, &found, &fixed), MAT_SIP_STATUS_ARG);
    EXPECT_EQ(mat__sip_fix(nullptr, &found, &fixed), MAT_SIP_STATUS_ARG);
    EXPECT_EQ(mat__sip_repair(&null_cont, 508, &found), MAT_SIP_STATUS_ARG);
    mat_cont_struc *c = figure_eight();
    EXPECT_EQ(mat__sip_repair(&c, 508, nullptr), MAT_SIP_STATUS_ARG);
    mat_cont_struc bad[3];
    std::memset(bad, 0, sizeof bad);
    mat_cont_struc *bad_p = bad;
    EXPECT_EQ(mat__sip_repair(&bad_p, 508, &found), MAT_SIP_STATUS_ARG);
    EXPECT_NE(g_log.find("(C_LEGAL_CP(*poly))"), std::string::npos) << g_log;
    mat_cont_struc *edges = nullptr;
    int n = 0;
    c[4].flags = MAT_CONT_TYPE_HDR;
    EXPECT_EQ(mat__sip_poly_edges(c, &edges, &n, nullptr), MAT_SIP_STATUS_ARG);
    EXPECT_EQ(edges, nullptr);
    c[4].flags = MAT_CONT_TYPE_SEG;
    mat__cont_free(c);
}

TEST(MatSip, clean_copy)
{
    mat_cont_struc *c = figure_eight();
    mat_cont_struc *clean = nullptr;
    ASSERT_EQ(mat__sip_clean_cont(c, 10, &clean), E_OK);
    ASSERT_NE(clean, nullptr);
    int npoly = 0;
    ASSERT_EQ(mat__cont_npoly(clean, &npoly), E_OK);
    EXPECT_EQ(npoly, 2);
    log_capture cap;
    char found = 9;
    ASSERT_EQ(mat__sip_check(clean, &found), E_OK);
    EXPECT_EQ(found, 0);
    EXPECT_NEAR(std::fabs(sip_area_of(clean)), 500000, 10);
    mat__cont_free(clean);
    mat__cont_free(c);
}

/* The global repair contourizes a copy again: a figure-eight comes back as
 * a contour that no longer crosses itself, its lobes kept as the fast
 * contourization fills them (each lobe 2.5e9 square units). */
TEST(MatSip, global_repair)
{
    for (int accuracy : {508, 1016}) {
        SCOPED_TRACE(accuracy);
        mat_cont_struc *c = cont_of({{0, 0}, {0, 100000}, {100000, 0}, {100000, 100000}});
        mat_cont_struc *before = c;
        log_capture cap;
        char sip_found = 9;
        ASSERT_EQ(mat__sip_repair(&c, accuracy, &sip_found), E_OK) << g_log;
        EXPECT_EQ(sip_found, 0);
        EXPECT_NE(c, before);
        char found = 9;
        ASSERT_EQ(mat__sip_check(c, &found), E_OK);
        EXPECT_EQ(found, 0);
        double lobes = sip_area_of(c) / 2.5e9;
        EXPECT_NEAR(lobes, std::round(lobes), 0.03) << lobes;
        EXPECT_GE(std::round(lobes), 1);
        mat__cont_free(c);
    }
}

/* A segment that reaches a curve's start after crossing it 300 units before
 * makes a small loop at the joint: the joint moves to the crossing. */
TEST(MatSip, local_repair_of_a_loop_at_a_curve_joint)
{
    mat_cont_struc *c = fx_cont({fx_poly({fx_seg(2000, -3), fx_curve(0, 0, 0, -100000, true), fx_seg(20000, -2020),
                                          fx_seg(20000, 5000), fx_seg(2000, 5000)})});
    ASSERT_NE(c, nullptr);
    log_capture cap;
    char found = 9, fixed = 9;
    ASSERT_EQ(mat__sip_check(c, &found), E_OK);
    ASSERT_EQ(found, 1) << "the loop crosses";
    double area_before = sip_area_of(c);
    ASSERT_EQ(mat__sip_fix(&c, &found, &fixed), E_OK);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(fixed, 1);
    ASSERT_EQ(mat__sip_check(c, &found), E_OK);
    EXPECT_EQ(found, 0);
    EXPECT_NEAR(std::fabs(sip_area_of(c)), std::fabs(area_before), 1e-4 * std::fabs(area_before));
    mat_limits_struc lim;
    ASSERT_EQ(mat__cont_limits(c, &lim), E_OK);
    EXPECT_GE(lim.x_min, 299) << "the loop left of the crossing is gone";
    mat__cont_free(c);
}

/* The outline `folded` is found crossing itself and repaired into one without
 * a zero-length segment whose area is that of `cut`, the fold taken off. */
static void expect_fold_cut(const ipts &folded, const ipts &cut)
{
    mat_cont_struc *c = cont_of(folded), *want = cont_of(cut);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(want, nullptr);
    log_capture cap;
    char found = 9, fixed = 9;
    ASSERT_EQ(mat__sip_fix(&c, &found, &fixed), E_OK);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(fixed, 1);
    EXPECT_FALSE(has_zero_segment(c));
    EXPECT_EQ(std::fabs(sip_area_of(c)), std::fabs(sip_area_of(want)));
    mat__cont_free(c);
    mat__cont_free(want);
}

/* A fold-back on a long zigzag outline, 100 million units wide, of 500
 * teeth and of 5,000 (whose segments the first pass sorts by wider digits):
 * whichever tooth carries it, the repair finds it and cuts the fold off
 * where the way back ends (it rounds onto the way out). */
TEST(MatSip, local_repair_of_a_fold_back_on_a_wide_outline)
{
    for (const auto &[teeth, pitch, at] : std::vector<std::tuple<int, int, int>>{
             {500, 200003, 1}, {500, 200003, 137}, {500, 200003, 250}, {500, 200003, 498},
             {5000, 20011, 1}, {5000, 20011, 1370}, {5000, 20011, 2500}, {5000, 20011, 4998}}) {
        SCOPED_TRACE(std::to_string(teeth) + " teeth, at " + std::to_string(at));
        ipts folded, cut;
        folded.push_back({0, 0});
        cut.push_back({0, 0});
        for (int k = 0; k <= teeth; k++) {
            const int x = k * pitch, y = 1000 + (k % 2) * 500;
            folded.push_back({x, y});
            cut.push_back({x, y});
            if (k == at) {
                folded.push_back({x + 300, y + 700});
                folded.push_back({x + 100, y + 233});
                cut.push_back({x + 100, y + 233});
            }
        }
        folded.push_back({teeth * pitch, 0});
        cut.push_back({teeth * pitch, 0});
        expect_fold_cut(folded, cut);
    }
}

/* A comb of 400 long teeth, one over the other, with a fold-back past the
 * corner of one tooth: found and cut off however many teeth lie over it. */
TEST(MatSip, local_repair_of_a_fold_back_on_a_comb)
{
    const int teeth = 400, len = 1000000, gap = 1000, spine = 5000;
    for (int at : {0, 217, teeth - 1}) {
        SCOPED_TRACE(at);
        ipts folded = {{0, 0}}, plain = {{0, 0}};
        for (int r = 0; r < teeth; r++) {
            const int y = 2 * r * gap;
            if (r == at)
                folded.push_back({len + 300, y});
            for (ipts *p : {&folded, &plain})
                p->insert(p->end(), {{len, y}, {len, y + gap}, {spine, y + gap}, {spine, y + 2 * gap}});
        }
        for (ipts *p : {&folded, &plain})
            p->push_back({0, 2 * teeth * gap});
        expect_fold_cut(folded, plain);
    }
}
