/* Layer registration: identical, turned, mirrored and shifted point sets,
 * sets with no usable candidate, the correlation threshold, the argument
 * checks in their order, the candidate set's merging of equal transforms, the
 * fall-back to a deeper search, the x-window lookup and the run's report. */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "mat.h"
#include "mat_log_capture.h"

namespace {

using reg_pts = std::vector<mat_point_struc>;

const int TOL = 15240;

/* Twelve points without any symmetry, spread over a few million units. */
const reg_pts twelve = {{0, 0},           {3100000, 250000},  {5200000, 4100000}, {-1700000, 2900000},
                    {800000, 6100000}, {4400000, -2300000}, {-3900000, -1200000}, {2100000, 1900000},
                    {6600000, 900000}, {-900000, -4700000}, {1500000, 3700000}, {-2600000, 5300000}};

mat_point_struc carried(mat_point_struc p, const mat_trans_struc &t)
{
    int x = p.x, y = p.y;
    mat__trans_xy(&x, &y, &t);
    return {x, y};
}

reg_pts carried_all(const reg_pts &in, const mat_trans_struc &t)
{
    reg_pts out;
    for (const mat_point_struc &p : in)
        out.push_back(carried(p, t));
    return out;
}

mat_trans_struc turn_shift(int angle, int mirror, int dx, int dy)
{
    mat_trans_struc t = {};
    t.angle = angle;
    t.mirror = mirror;
    t.offset = {dx, dy};
    return t;
}

struct reg_result {
    int status;
    char match;
    mat_trans_struc trans;
};

/* One registration inside its own run; the reference points are copied, so
 * the caller's vector keeps its order. */
reg_result run_register(reg_pts ref, reg_pts reg, int corelation, int tolerance)
{
    int ind = 0;
    EXPECT_EQ(mat__reg_time_start(&ind), E_OK);
    mat_reg_pt_set s1 = {ref.data(), (int)ref.size(), -1};
    mat_reg_pt_set s2 = {reg.data(), (int)reg.size(), -1};
    reg_result r = {0, 7, {}};
    r.trans.angle = 99; /* shows whether the transform was written */
    {
        log_capture quiet;
        r.status = mat__reg_register(&s1, &ind, &s2, corelation, tolerance, &r.trans, &r.match);
        mat__reg_time_end(&ind);
    }
    return r;
}

bool is_identity(const mat_trans_struc &t)
{
    mat_trans_struc zero = {};
    return std::memcmp(&t, &zero, sizeof t) == 0;
}

/* How many register points the transform carries within tol of a reference
 * point. */
int hits(const reg_pts &ref, const reg_pts &reg, const mat_trans_struc &t, int tol)
{
    int n = 0;
    for (const mat_point_struc &p : reg) {
        mat_point_struc q = carried(p, t);
        for (const mat_point_struc &r : ref)
            if (std::abs(q.x - r.x) <= tol && std::abs(q.y - r.y) <= tol) {
                n++;
                break;
            }
    }
    return n;
}

} // namespace

TEST(mat_reg, identical_sets_match_with_the_identity)
{
    reg_result r = run_register(twelve, twelve, 30, TOL);
    EXPECT_EQ(r.status, E_OK);
    EXPECT_EQ(r.match, 1);
    EXPECT_TRUE(is_identity(r.trans));
}

/* The register set is the reference turned and shifted (or also mirrored);
 * the transform found must carry every register point back onto its
 * reference point, with its origin on a register point and its offset on
 * the reference point that register point lands on. */
TEST(mat_reg, turned_and_mirrored_sets_are_carried_back)
{
    struct row {
        const char *id;
        int angle, mirror;
    } rows[] = {{"quarter turn", 1, 0}, {"half turn", 2, 0}, {"three quarters", 3, 0},
                {"mirrored", 0, 1},     {"mirrored and turned", 1, 1}};
    for (const row &c : rows) {
        SCOPED_TRACE(c.id);
        reg_pts reg = carried_all(twelve, turn_shift(c.angle, c.mirror, 1000000, -500000));
        reg_result r = run_register(twelve, reg, 30, TOL);
        ASSERT_EQ(r.status, E_OK);
        ASSERT_EQ(r.match, 1);
        EXPECT_EQ(r.trans.mirror, c.mirror);
        for (size_t i = 0; i < reg.size(); i++) {
            mat_point_struc back = carried(reg[i], r.trans);
            EXPECT_LE(std::abs(back.x - twelve[i].x), TOL) << i;
            EXPECT_LE(std::abs(back.y - twelve[i].y), TOL) << i;
        }
        bool origin_on_reg = false;
        for (size_t i = 0; i < reg.size(); i++)
            if (PT_EQ_INT(reg[i], r.trans.origin)) {
                origin_on_reg = true;
                EXPECT_TRUE(PT_EQ_INT(twelve[i], r.trans.offset));
            }
        EXPECT_TRUE(origin_on_reg);
    }
}

TEST(mat_reg, a_small_disturbance_within_the_tolerance_still_matches)
{
    reg_pts reg = carried_all(twelve, turn_shift(1, 0, 1000000, -500000));
    for (size_t i = 0; i < reg.size(); i++)
        reg[i].x += (i % 2 ? 1 : -1) * 7000;
    reg_result r = run_register(twelve, reg, 100, TOL);
    ASSERT_EQ(r.match, 1);
    EXPECT_EQ(hits(twelve, reg, r.trans, TOL), 12);
}

/* Points on one line never give a candidate: no match, and the identity is
 * written. So do sets too small for four matched points. */
TEST(mat_reg, no_candidate_gives_no_match_and_the_identity)
{
    reg_pts line, line_reg;
    for (int i = 0; i < 10; i++) {
        line.push_back({i * 300000 + (i * i) % 7, 2 * i * 300000});
        line_reg.push_back({i * 300000 + 5000000, 2 * i * 300000 + 3000000});
    }
    reg_pts three = {{0, 0}, {1000000, 0}, {0, 2000000}};
    reg_pts three_reg = {{5000000, 5000000}, {6000000, 5000000}, {5000000, 7000000}};
    struct row {
        const char *id;
        reg_pts ref, reg;
    } rows[] = {{"collinear", line, line_reg}, {"three points", three, three_reg}};
    for (const row &c : rows) {
        SCOPED_TRACE(c.id);
        reg_result r = run_register(c.ref, c.reg, 30, TOL);
        EXPECT_EQ(r.status, E_OK);
        EXPECT_EQ(r.match, 0);
        EXPECT_TRUE(is_identity(r.trans));
    }
}

TEST(mat_reg, empty_set_leaves_the_transform_untouched)
{
    for (int empty_side = 0; empty_side < 2; empty_side++) {
        SCOPED_TRACE(empty_side);
        reg_result r = empty_side ? run_register(twelve, {}, 30, TOL) : run_register({}, twelve, 30, TOL);
        EXPECT_EQ(r.status, E_OK);
        EXPECT_EQ(r.match, 0);
        EXPECT_EQ(r.trans.angle, 99);
    }
}

/* required = integer part of min(count) * corelation / 100, and at least one
 * point must coincide whatever the correlation. */
TEST(mat_reg, correlation_threshold)
{
    struct row {
        const char *id;
        int n_ref, n_reg, corelation, coinciding;
        bool pass;
    } rows[] = {
        {"30% of 7 and 10, one", 7, 10, 30, 1, false}, {"30% of 7 and 10, two", 7, 10, 30, 2, true},
        {"0%, none", 7, 10, 0, 0, false},              {"0%, one", 7, 10, 0, 1, true},
        {"100%, all but one", 10, 10, 100, 9, false},  {"100%, all", 10, 10, 100, 10, true},
    };
    for (const row &c : rows) {
        SCOPED_TRACE(c.id);
        reg_pts ref, reg;
        for (int i = 0; i < c.n_ref; i++)
            ref.push_back({i * 1000000, (i * 7 % 5) * 1000000});
        for (int i = 0; i < c.n_reg; i++)
            reg.push_back(i < c.coinciding ? ref[i] : mat_point_struc{i * 1000000 + 500000, 90000000});
        mat_reg_pt_set s1 = {ref.data(), (int)ref.size(), -1};
        ASSERT_EQ(mat__reg_set_sort(ref.data(), (int)ref.size(), &s1), E_OK);
        mat_reg_pt_set s2 = {reg.data(), (int)reg.size(), -1};
        mat_trans_struc identity = {};
        char match = 7;
        EXPECT_EQ(mat__reg_check(&s1, &s2, &identity, c.corelation, &match), E_OK);
        EXPECT_EQ(match != 0, c.pass);
    }
}

/* Each argument is checked in turn; the first failing one is reported and
 * the call gives 29001 with no match. */
TEST(mat_reg, argument_checks_in_order)
{
    reg_pts a = twelve, b = twelve;
    mat_reg_pt_set good1 = {a.data(), (int)a.size(), -1}, good2 = {b.data(), (int)b.size(), -1};
    mat_reg_pt_set no_pt1 = {nullptr, 3, -1}, no_pt2 = {nullptr, 3, -1};
    int ind = -1;
    mat_trans_struc t = {};
    char match = 0;
    struct row {
        const char *text;
        mat_reg_pt_set *ref;
        int *ind;
        mat_reg_pt_set *reg;
        int corelation, tolerance;
        mat_trans_struc *trans;
        char *match;
    } rows[] = {
        {"(L_PTR(match_p))", nullptr, nullptr, nullptr, -1, -1, nullptr, nullptr},
        {"(L_PTR(reference_set))", nullptr, nullptr, nullptr, -1, -1, nullptr, &match},
        {"(L_PTR(reference_set->pt))", &no_pt1, nullptr, nullptr, -1, -1, nullptr, &match},
        {"(L_PTR(register_set))", &good1, nullptr, nullptr, -1, -1, nullptr, &match},
        {"(L_PTR(register_set->pt))", &good1, nullptr, &no_pt2, -1, -1, nullptr, &match},
        {"(L_PTR(reference_ind))", &good1, nullptr, &good2, -1, -1, nullptr, &match},
        {"(corelation>=0 && corelation<=100)", &good1, &ind, &good2, 101, -1, nullptr, &match},
        {"(tolerance>=0.)", &good1, &ind, &good2, 30, -1, nullptr, &match},
        {"(L_PTR(trans_p))", &good1, &ind, &good2, 30, 0, nullptr, &match},
    };
    for (const row &c : rows) {
        SCOPED_TRACE(c.text);
        match = 5;
        log_capture cap;
        EXPECT_EQ(mat__reg_register(c.ref, c.ind, c.reg, c.corelation, c.tolerance, c.trans, c.match),
                  MAT_REG_STATUS_ARG);
        EXPECT_EQ(g_log.find(std::string(c.text) + " at "), 0u) << g_log;
        if (c.match) {
            EXPECT_EQ(match, 0);
        }
    }
    (void)t;
    log_capture cap;
    EXPECT_EQ(mat__reg_set_clear(nullptr, 1), MAT_REG_STATUS_ARG);
}

TEST(mat_reg, the_reference_points_are_left_in_x_then_y_order)
{
    reg_pts ref = twelve;
    reg_pts reg = carried_all(twelve, turn_shift(3, 0, -200000, 400000));
    int ind = 0;
    mat__reg_time_start(&ind);
    mat_reg_pt_set s1 = {ref.data(), (int)ref.size(), -1}, s2 = {reg.data(), (int)reg.size(), -1};
    mat_trans_struc t = {};
    char match = 0;
    reg_pts reg_before = reg;
    ASSERT_EQ(mat__reg_register(&s1, &ind, &s2, 30, TOL, &t, &match), E_OK);
    EXPECT_EQ(match, 1);
    EXPECT_EQ(ind, -1);
    for (size_t i = 1; i < ref.size(); i++)
        EXPECT_TRUE(ref[i - 1].x < ref[i].x || (ref[i - 1].x == ref[i].x && ref[i - 1].y <= ref[i].y));
    for (size_t i = 0; i < reg.size(); i++)
        EXPECT_TRUE(PT_EQ_INT(reg[i], reg_before[i]));
    log_capture quiet;
    mat__reg_time_end(&ind);
}

/* Two transforms with the same turns and mirror that carry the probe point
 * (1,000,000, 2,000,000) within the tolerance of each other count as one, and
 * the first one found keeps its quality; others go in by descending quality,
 * the earlier first among equals. */
TEST(mat_reg, candidate_set_merges_equal_transforms_and_orders_by_quality)
{
    run_register(twelve, twelve, 30, 100); /* tolerance in force: 100 */
    mat_reg_trans_set set = {nullptr, 0, 0, nullptr};
    mat_trans_struc a = turn_shift(1, 0, 0, 0);
    a.origin = {10, 10};
    mat_trans_struc a_near = a;
    a_near.origin = {10 + 100, 10 - 100}; /* moves the probe by 100 in x and y */
    mat_trans_struc a_far = a;
    a_far.origin = {10 + 101, 10};
    mat_trans_struc a_mirror = a;
    a_mirror.mirror = 1;
    mat_trans_struc b = turn_shift(2, 0, 5, 5);
    ASSERT_EQ(mat__reg_trans_set_add(&a, 0.5, &set), E_OK);
    ASSERT_EQ(mat__reg_trans_set_add(&a_near, 0.9, &set), E_OK);
    EXPECT_EQ(set.num, 1);
    ASSERT_EQ(mat__reg_trans_set_add(&a_far, 0.9, &set), E_OK);
    ASSERT_EQ(mat__reg_trans_set_add(&a_mirror, 0.5, &set), E_OK);
    ASSERT_EQ(mat__reg_trans_set_add(&b, 0.7, &set), E_OK);
    ASSERT_EQ(set.num, 4);
    const mat_trans_struc *want[] = {&a_far, &b, &a, &a_mirror};
    const double want_q[] = {0.9, 0.7, 0.5, 0.5};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        mat_trans_struc t = {};
        double q = -1;
        ASSERT_EQ(mat__reg_trans_set_get(&set, i, &t, &q), E_OK);
        EXPECT_EQ(std::memcmp(&t, want[i], sizeof t), 0);
        EXPECT_EQ(q, want_q[i]);
    }
    mat_trans_struc untouched = b;
    double q = 1;
    EXPECT_EQ(mat__reg_trans_set_get(&set, 4, &untouched, &q), E_OK);
    EXPECT_EQ(q, 0.0);
    EXPECT_EQ(std::memcmp(&untouched, &b, sizeof b), 0);
    /* growth past the first hundred entries keeps every one */
    for (int i = 0; i < 250; i++) {
        mat_trans_struc t = turn_shift(0, 0, i * 1000, 0);
        ASSERT_EQ(mat__reg_trans_set_add(&t, 0.1, &set), E_OK);
    }
    EXPECT_EQ(set.num, 254);
    mat__reg_trans_set_free(&set);
    EXPECT_EQ(set.num, 0);
    EXPECT_EQ(set.trans, nullptr);
}

namespace {

/* Eight outlying points around the origin in two rings of four, and twelve
 * points near the centre: the outliers fill the first two passes of the
 * extreme subsets (depth 8); the centre points come only at depth 16. */
const reg_pts outliers = {{50000000, 1000000},  {-48000000, 3000000}, {2000000, 47000000}, {-1000000, -49000000},
                      {30000000, -5000000}, {-32000000, 4000000}, {6000000, 31000000}, {-3000000, -29000000}};

reg_pts centre_points()
{
    reg_pts c;
    for (const mat_point_struc &p : twelve)
        c.push_back({p.x / 8, p.y / 8});
    return c;
}

} // namespace

TEST(mat_reg, deeper_search_only_when_the_outer_points_give_no_candidate)
{
    const mat_trans_struc inner_t = turn_shift(1, 0, 300000, -200000);
    reg_pts ref = outliers;
    for (const mat_point_struc &p : centre_points())
        ref.push_back(p);
    reg_pts reg_centre = carried_all(centre_points(), inner_t);

    /* The register set's outliers match nothing: depth 8 has no candidate,
     * depth 16 finds the centre's transform. */
    reg_pts reg = reg_centre;
    for (const mat_point_struc &p : outliers)
        reg.push_back({p.x / 10 * 9 + 123457, p.y / 10 * 9 - 98765});
    reg_result r = run_register(ref, reg, 30, TOL);
    ASSERT_EQ(r.status, E_OK);
    EXPECT_EQ(r.match, 1);
    EXPECT_EQ(hits(ref, reg_centre, r.trans, TOL), 12);

    /* The register set's outliers match the reference's under a transform of
     * their own: depth 8 gives candidates, all failing at 50 percent (8 of
     * the 10 needed), so no deeper search is made although it would find
     * the centre's transform. */
    reg = reg_centre;
    for (const mat_point_struc &p : carried_all(outliers, turn_shift(2, 0, 40000, 0)))
        reg.push_back(p);
    r = run_register(ref, reg, 50, TOL);
    ASSERT_EQ(r.status, E_OK);
    EXPECT_EQ(r.match, 0);
    EXPECT_EQ(r.trans.angle, 2);
    r = run_register(ref, reg, 40, TOL);
    EXPECT_EQ(r.match, 1);
}

/* Three points whose x values lie within the tolerance of each other: a
 * halving search comparing x within the tolerance and then y would step past
 * (0, 5000) looking for it; the x window finds every one. */
TEST(mat_reg, points_of_near_x_are_all_found)
{
    run_register(twelve, twelve, 30, 10); /* tolerance in force: 10 */
    reg_pts ref = {{1, 0}, {2, 100000}, {0, 5000}};
    mat_reg_pt_set s = {nullptr, 0, -1};
    ASSERT_EQ(mat__reg_set_sort(ref.data(), (int)ref.size(), &s), E_OK);
    EXPECT_EQ(s.ind, 1);
    struct row {
        mat_point_struc key;
        char in;
    } rows[] = {{{0, 5000}, 1}, {{8, 5010}, 1}, {{1, 0}, 1}, {{2, 100000}, 1}, {{0, 5011}, 0}, {{-11, 0}, 0}};
    for (const row &c : rows) {
        SCOPED_TRACE(std::to_string(c.key.x) + "," + std::to_string(c.key.y));
        char in = 7;
        ASSERT_EQ(mat__reg_inset(&c.key, &s, &in), E_OK);
        EXPECT_EQ(in, c.in);
    }

    /* The same through a whole registration: every point must count. */
    reg_pts reg = ref;
    reg_result r = run_register(ref, reg, 100, 10);
    EXPECT_EQ(r.match, 1);
    EXPECT_TRUE(is_identity(r.trans));
}

namespace {

struct logged {
    int type;
    const char *data;
    std::string text;
};
std::vector<logged> g_logged;

void collect_typed(int type, const char *data, const char *fmt, va_list args)
{
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    g_logged.push_back({type, data, buf});
}

} // namespace

TEST(mat_reg, end_of_run_writes_the_timing_untagged)
{
    int ind = 0;
    ASSERT_EQ(mat__reg_time_start(&ind), E_OK);
    EXPECT_EQ(ind, -1);
    g_logged.clear();
    gen__log_set_redirect(collect_typed);
    EXPECT_EQ(mat__reg_time_end(&ind), E_OK);
    gen__log_set_redirect(NULL);
    ASSERT_EQ(g_logged.size(), 1u);
    EXPECT_EQ(g_logged[0].type, GEN_LOG_TYPE_PLAIN);
    EXPECT_EQ(g_logged[0].data, nullptr);
    EXPECT_EQ(g_logged[0].text, "Time to register 0 layers =  0.00 sec. mat_reg time =  0.00");
}
