/* SMD construction, stroke filter: which features are set aside before the
 * net search, on layers built in code and read through the test
 * connectivity layer. */
#include "dml_f_filter_fixture.h"
#include "dml_smd_fc_layer.h"
#include "dml_test_util.h"

#include "../gen/gen_report_capture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{

class DmlSmdFilter : public DmlF
{
protected:
    smd_fc_scope *fc = nullptr;
    int fcb = -1;

    void SetUp() override
    {
        DmlF::SetUp();
        fc = new smd_fc_scope;
    }
    void TearDown() override
    {
        delete fc;
        DmlF::TearDown();
    }
    int line(int xs, int ys, int xe, int ye, int w) { return add_raw(top, dml_test_line(xs, ys, xe, ye, w)); }

    /* Runs the filter; the bytes it wrote. */
    std::vector<char> run(int min_size, int max_size, int tol, const mat_limits_struc *clip = nullptr)
    {
        EXPECT_EQ(dml_smd_fc_all.lyr_create(top, 1, 1, &fcb), E_OK);
        int count = 0, num = -1;
        EXPECT_EQ(dml__f_num_f(top, &count), E_OK);
        std::vector<char> v((size_t)count, 7);
        EXPECT_EQ(dml__smd_filter(top, fcb, -1, clip, min_size, max_size, tol, v.data(), count, &num), E_OK);
        int marked = 0;
        for (char c : v)
            marked += c;
        EXPECT_EQ(num, marked);
        return v;
    }

    /* Probes of one stroke against the layer; the set-aside answer and the
     * probe segments the connectivity layer saw. */
    int probe(int nf, int min_size, int max_size, int tol, dml_smd_pair_array_struc *pa)
    {
        EXPECT_EQ(dml_smd_fc_all.lyr_create(top, 1, 1, &fcb), E_OK);
        int count = 0;
        EXPECT_EQ(dml__f_num_f(top, &count), E_OK);
        std::vector<char> v((size_t)count, 0);
        dml_f_struc f;
        EXPECT_EQ(dml__f_get(top, nf, &f, __FILE__, __LINE__), E_OK);
        int aside = -1;
        EXPECT_EQ(dml__smd_stroke_probe(&f, nf, fcb, min_size, max_size, tol, v.data(), count, pa, &aside), E_OK);
        dml__f_arr_free(&f, 1);
        return aside;
    }
};

TEST_F(DmlSmdFilter, what_is_set_aside)
{
    struct filter_case {
        const char *id;
        std::vector<std::array<int, 5>> lines; /* xs ys xe ye w, in tenths of mils */
        std::vector<char> aside;
    } cases[] = {
        /* a 10-mil stroke (not thinner than the smallest pad) is never probed */
        {"wide_stroke_kept", {{0, 0, 400, 0, 100}}, {0}},
        /* a lone thin stroke: its middle probe meets only itself */
        {"lone_thin_set_aside", {{0, 0, 400, 0, 20}}, {1}},
        /* a thin stroke longer than the largest pad */
        {"too_long", {{0, 0, 6000, 0, 20}, {0, 15, 6000, 15, 20}}, {1, 1}},
        /* thin strokes painting a pad hold each other up */
        {"painted", {{0, 0, 400, 0, 20}, {0, 15, 400, 15, 20}, {0, 30, 400, 30, 20}}, {0, 0, 0}},
    };
    for (const filter_case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        for (auto &l : c.lines)
            line(l[0] * MIL / 10, l[1] * MIL / 10, l[2] * MIL / 10, l[3] * MIL / 10, l[4] * MIL / 10);
        EXPECT_EQ(run(5 * MIL, 500 * MIL, 2540), c.aside);
    }
}

TEST_F(DmlSmdFilter, clip_sets_aside_negatives_never)
{
    dml_f_struc neg = dml_test_line(0, 0, 40 * MIL, 0, 2 * MIL);
    F_SET_POLARITY(&neg, 1);
    add_raw(top, neg);                        /* lone thin, but negative */
    add_raw(top, dml_test_pad(0, 0, 10 * MIL)); /* a pad, kept */
    add_raw(top, dml_test_pad(900 * MIL, 0, 10 * MIL)); /* outside the clip box */
    mat_limits_struc clip = {-100 * MIL, -100 * MIL, 100 * MIL, 100 * MIL};
    EXPECT_EQ(run(5 * MIL, 500 * MIL, 2540, &clip), (std::vector<char>{0, 0, 1}));
}

TEST_F(DmlSmdFilter, surface_set_aside_unless_negative)
{
    dml_f_struc pos = dml_test_square_surface(0, 0, 20 * MIL, 20 * MIL);
    dml_f_struc neg = dml_test_square_surface(100 * MIL, 0, 120 * MIL, 20 * MIL);
    F_SET_POLARITY(&neg, 1);
    int a = -1, b = -1;
    ASSERT_EQ(dml__f_add(top, &pos, &a, nullptr), E_OK);
    ASSERT_EQ(dml__f_add(top, &neg, &b, nullptr), E_OK);
    dml__f_arr_free(&pos, 1);
    dml__f_arr_free(&neg, 1);
    EXPECT_EQ(run(5 * MIL, 500 * MIL, 2540), (std::vector<char>{1, 0}));
}

TEST_F(DmlSmdFilter, set_aside_spreads_to_strokes_leaning_on_it)
{
    /* stroke 1 rests on stroke 0 alone (its probes reach only stroke 0);
     * stroke 0 is too long and set aside after stroke 1 was examined */
    line(100 * MIL, 15 * MIL / 10, 140 * MIL, 15 * MIL / 10, 2 * MIL); /* 0: short thin, above */
    line(0, 0, 700 * MIL, 0, 2 * MIL);                                /* 1: too long */
    std::vector<char> v = run(5 * MIL, 600 * MIL, 2540);
    EXPECT_EQ(v, (std::vector<char>{1, 1}));
}

TEST_F(DmlSmdFilter, probe_count_and_tolerance_floor)
{
    /* a stroke exactly r long (r = half width + a quarter mil) has three
     * probes, a longer one five; tol below half a mil acts as half a mil */
    struct probe_case {
        const char *id;
        int len, tol;
        int records; /* pair records from a stroke lying on a wide base */
    } cases[] = {
        {"exactly_r_three_probes", 10160 + 2540, 2540, 3},
        {"longer_five_probes", 10160 + 2541, 2540, 5},
        {"tol_floor", 10160 + 2541, 0, 5},
    };
    for (const probe_case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        int nf = line(0, 0, c.len, 0, 2 * MIL);
        line(-20 * MIL, 0, 20 * MIL, 0, 20 * MIL); /* a wide base under it */
        dml_smd_pair_array_struc pa = {nullptr, 0, 0};
        EXPECT_EQ(probe(nf, 5 * MIL, 500 * MIL, c.tol, &pa), 0);
        EXPECT_EQ(pa.num, c.records);
        for (int i = 0; i < pa.num; i++) {
            EXPECT_EQ(pa.pairs[i].nf, nf);
            EXPECT_EQ(pa.pairs[i].nf_touch[1], -1);
        }
        if (pa.pairs)
            GEN_FREE(pa.pairs);
    }
}

TEST_F(DmlSmdFilter, mismatched_count_or_non_line_fails)
{
    line(0, 0, 40 * MIL, 0, 2 * MIL);
    ASSERT_EQ(dml_smd_fc_all.lyr_create(top, 1, 1, &fcb), E_OK);
    report_capture cap;
    std::vector<char> v(4, 0);
    int num = 0;
    EXPECT_EQ(dml__smd_filter(top, fcb, -1, nullptr, 5 * MIL, 500 * MIL, 2540, v.data(), 4, &num),
              DML_SMD_STATUS_ARG);
    EXPECT_TRUE(cap.has("(f_count == vdelete_count)"));
    dml_f_struc pad = dml_test_pad(0, 0, 1000);
    dml_smd_pair_array_struc pa = {nullptr, 0, 0};
    int aside = 0;
    EXPECT_EQ(dml__smd_stroke_probe(&pad, 0, fcb, 5 * MIL, 500 * MIL, 2540, v.data(), 1, &pa, &aside),
              DML_SMD_STATUS_ARG);
    EXPECT_TRUE(cap.has("(F_TYPE(f) == DML_F_TYPE_LINE)"));
}

} // namespace
