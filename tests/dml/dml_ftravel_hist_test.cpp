/* dml_ftravel_hist_test.cpp
 *     Travel histograms of a layer: features counted by polarity and
 *     placement, free angles within the tolerance sharing an entry, and the
 *     symbol histogram that leaves surfaces out. */
#include "dml_f_fixture.h"
#include "dml_ftravel_hist.h"
#include "dml_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

class DmlFtravelHist : public DmlF
{
protected:
    void SetUp() override
    {
        DmlF::SetUp();
        // The histogram routines see top marked as read.
        dml_table[top].is_read = 1;
    }

    dml_f_struc free_pad(int x, double angle)
    {
        dml_f_struc f = ftr_pad(x, 0, 20 * MIL);
        F_SET_ORIENT(&f, 7);
        f.angle = angle;
        return f;
    }

    // Copies the entries into a vector and frees the returned array, which may be null.
    std::vector<dml_ftravel_fhist_struc> fhist()
    {
        dml_ftravel_fhist_struc *h = nullptr;
        int num = 0;
        EXPECT_EQ(dml__ftravel_fhist(top, nullptr, nullptr, 0, nullptr, 0, 0, &h, &num, 0, nullptr, 0, 0, 0), E_OK);
        std::vector<dml_ftravel_fhist_struc> v(h, h + num);
        if (h)
            GEN_FREE(h);
        return v;
    }

    int fsym_count()
    {
        dml_ftravel_fsym_hist_struc *h = nullptr;
        // Starts at -1, so a count the routine never wrote is visible.
        int num = -1;
        EXPECT_EQ(dml__ftravel_fsym_hist(top, 0, nullptr, &h, &num, 0, nullptr, 0, 0), E_OK);
        if (h)
            GEN_FREE(h);
        return num;
    }
};

TEST_F(DmlFtravelHist, pads_counted_by_polarity_under_one_symbol)
{
    for (int i = 0; i < 10; i++)
        add_raw(top, ftr_pad(i * 100 * MIL, 0, 20 * MIL, DML_F_SYM_ROUND, i % 5 == 1 || i % 5 == 3));
    std::vector<dml_ftravel_fhist_struc> h = fhist();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].count, 6);
    EXPECT_EQ(h[0].polarity, 0);
    EXPECT_EQ(h[1].count, 4);
    EXPECT_EQ(h[1].polarity, 1);
    EXPECT_EQ(std::string(h[0].name), std::string(h[1].name));
    EXPECT_FALSE(std::string(h[0].name).empty());
    EXPECT_EQ(fsym_count(), 1);
}

TEST_F(DmlFtravelHist, free_angles_share_an_entry_within_the_tolerance)
{
    // A difference of 1e-7 shares an entry; differences of 2e-6 and 0.1 do not.
    struct {
        const char *id;
        double a, b;
        size_t entries;
    } cases[] = {
        {"0.5 and 0.5000001", 0.5, 0.5000001, 1},
        {"0.5 and 0.6", 0.5, 0.6, 2},
        {"0.5 and 0.500002", 0.5, 0.500002, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        add_raw(top, free_pad(0, c.a));
        add_raw(top, free_pad(MIL, c.b));
        EXPECT_EQ(fhist().size(), c.entries);
        EXPECT_EQ(fsym_count(), (int)c.entries);
    }
}

TEST_F(DmlFtravelHist, quarter_turns_and_mirrors_are_keys)
{
    // a is added twice, b is a quarter turn and c is mirrored, so three entries result and the
    // first counts 2.
    dml_f_struc a = ftr_pad(0, 0, 20 * MIL, DML_F_SYM_SQUARE);
    dml_f_struc b = a;
    F_SET_ORIENT(&b, 1);
    dml_f_struc c = a;
    F_SET_MIRROR(&c, 1);
    add_raw(top, a);
    add_raw(top, b);
    add_raw(top, c);
    add_raw(top, a);
    std::vector<dml_ftravel_fhist_struc> h = fhist();
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].count, 2);
    EXPECT_DOUBLE_EQ(h[1].angle, M_PI / 2);
    EXPECT_EQ(h[2].mirror, 1);
}

TEST_F(DmlFtravelHist, surfaces_count_but_hold_no_symbol_placement)
{
    mat_rect_struc r = {{0, 0}, 100 * MIL, 100 * MIL};
    dml_f_struc s;
    std::memset(&s, 0, sizeof(s));
    F_SET_TYPE(&s, DML_F_TYPE_SURFACE);
    ASSERT_EQ(mat__cont_rect_to_cont(&r, &F_SURFACE_CONT(&s)), E_OK);
    int ind = -1;
    ASSERT_EQ(dml__f_add(top, &s, &ind, nullptr), E_OK);
    // Frees the local record's arrays once the layer holds its own copy.
    dml__f_arr_free(&s, 1);
    add_raw(top, ftr_line(0, 0, MIL, MIL, 5 * MIL));
    // The surface and the line both give histogram entries, but only the line has a symbol.
    EXPECT_EQ(fhist().size(), 2u);
    EXPECT_EQ(fsym_count(), 1);
}

TEST_F(DmlFtravelHist, refused_requests)
{
    dml_ftravel_fhist_struc *h = nullptr;
    int num = 0;
    // Asking for compensation (1) with a null table is refused, and so is a null output pointer.
    EXPECT_EQ(dml__ftravel_fhist(top, nullptr, nullptr, 0, nullptr, 0, 0, &h, &num, 1, nullptr, 0, 0, 0),
              DML_FTRAVEL_STATUS_ARG);
    EXPECT_EQ(dml__ftravel_fhist(top, nullptr, nullptr, 0, nullptr, 0, 0, nullptr, &num, 0, nullptr, 0, 0, 0),
              DML_FTRAVEL_STATUS_ARG);
    EXPECT_EQ(dml__ftravel_fsym_hist(top, 0, nullptr, nullptr, &num, 0, nullptr, 0, 0), DML_FTRAVEL_STATUS_ARG);
    // One MIL per feature type; the 20 MIL pad is then reported as 21 MIL.
    int comp[DML_F_TYPES_LEN] = {MIL, MIL, MIL, MIL, MIL};
    add_raw(top, ftr_pad(0, 0, 20 * MIL));
    ASSERT_EQ(dml__ftravel_fhist(top, nullptr, nullptr, 0, nullptr, 0, 0, &h, &num, 1, comp, 0, 0, 0), E_OK);
    ASSERT_EQ(num, 1);
    EXPECT_EQ(h[0].sym, 21 * MIL);
    GEN_FREE(h);
}

} // namespace
