/* dml_f_slot_hist_test.cpp
 *     The slot histogram and the D-code and t-code lists. */
#include "dml_ftravel_fixture.h"

#include <gtest/gtest.h>

namespace {

class DmlFSlotHist : public DmlFtravel
{
protected:
    // Asks dml__f_lhist_lyrs for every histogram record over the given layers, with drill passed
    // straight through, then copies the num records it returns into a vector and frees the
    // library's array, so each test can index the result without freeing anything itself.
    std::vector<l_hist> hist(std::vector<int> lyrs, uint8_t drill)
    {
        l_hist *h = nullptr;
        int num = -1, alloc = -1;
        EXPECT_EQ(dml__f_lhist_lyrs(lyrs.data(), (int)lyrs.size(), nullptr, DML_F_FIND_ALL, &h, &num, &alloc, drill),
                  E_OK);
        std::vector<l_hist> out(h, h + num);
        if (h)
            GEN_FREE(h);
        return out;
    }
    // The feature comes in by value, so the D-code is set only on this copy and the caller's
    // feature keeps its code.
    dml_f_struc coded(dml_f_struc f, int code)
    {
        F_SET_DCODE(&f, code);
        return f;
    }
};

TEST_F(DmlFSlotHist, drill_layer_groups_by_length_and_direction)
{
    // Each case gives the features put on the layer, the expected number of records, and the count
    // and min_angle of the first record.
    struct Case {
        const char *id;
        std::vector<dml_f_struc> f;
        int records;
        int first_count;
        double angle;
    } cases[] = {
        {"a line and its reverse", {ftr_line(0, 0, 1000, 0, 500), ftr_line(1000, 0, 0, 0, 500)}, 1, 2, 0},
        {"1,000 and 1,029 join", {ftr_line(0, 0, 1000, 0, 500), ftr_line(0, 0, 1029, 0, 500)}, 1, 2, 0},
        {"1,000 and 1,030 do not", {ftr_line(0, 0, 1000, 0, 500), ftr_line(0, 0, 1030, 0, 500)}, 2, 1, 0},
        {"vertical", {ftr_line(0, 0, 0, 1000, 500)}, 1, 1, 90},
        {"135 degrees of travel", {ftr_line(1000, 0, 0, 1000, 500)}, 1, 1, 315},
        {"arcs and pads are no slots", {ftr_arc(1000, 0, 0, 1000, 0, 0, 500), ftr_pad(0, 0, 500)}, 0, 0, 0},
        {"a round pad is no slot", {ftr_line(0, 0, 1000, 0, 500), ftr_pad(0, 0, 500)}, 1, 1, 0},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.id);
        // Clearing first keeps earlier cases' features out of this case's counts.
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        for (auto &f : c.f)
            add(top, f);
        auto h = hist({top}, 1);
        ASSERT_EQ((int)h.size(), c.records);
        // A case expecting no records has nothing further to check.
        if (h.empty())
            continue;
        EXPECT_EQ(h[0].count, c.first_count);
        EXPECT_NEAR(h[0].min_angle, c.angle, 1e-9);
        EXPECT_EQ(h[0].type, DML_F_TYPE_LINE);
    }
}

/* Sorted by symbol, positive before negative. */
TEST_F(DmlFSlotHist, sorted_by_symbol_then_polarity)
{
    // This negative line has the same symbol, 300, as the positive line added after it, so only
    // polarity tells the two records apart.
    dml_f_struc neg = ftr_line(0, 0, 1000, 0, 300);
    F_SET_POLARITY(&neg, DML_F_POL_NEG);
    add(top, ftr_line(0, 0, 1000, 0, 700));
    add(top, neg);
    add(top, ftr_line(0, 0, 1000, 0, 300));
    auto h = hist({top}, 1);
    // The features go in as 700, negative 300, then positive 300, but the records come back as
    // positive 300, negative 300, then 700.
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].sym, 300);
    EXPECT_EQ(h[0].negative, 0);
    EXPECT_EQ(h[1].negative, 1);
    EXPECT_EQ(h[2].sym, 700);
}

/* Other layers: records by symbol, polarity and twelve bins of the layer's
 * length range; zero-length slots are left out. */
TEST_F(DmlFSlotHist, other_layers_count_into_length_bins)
{
    add(top, ftr_line(0, 0, 1200, 0, 500));  /* bin 0 of 1,200..13,200, step 1,000 */
    add(top, ftr_line(0, 0, 0, 1900, 500));  /* bin 0 */
    add(top, ftr_line(0, 0, 2300, 0, 500));  /* bin 1 */
    add(top, ftr_line(0, 0, 13200, 0, 500)); /* bin 11 */
    add(top, ftr_line(5, 5, 5, 5, 500));     /* no length */
    // With drill 0 the layer's lengths run from 1,200 to 13,200. Twelve bins of 1,000 put 1,200
    // and the vertical 1,900 together in bin 0, so direction does not split them. That gives three
    // records: bin 0, bin 1 and bin 11.
    auto h = hist({top}, 0);
    ASSERT_EQ(h.size(), 3u);
    int total = 0;
    for (auto &r : h)
        total += r.count;
    EXPECT_EQ(total, 4);
    bool two = false;
    for (auto &r : h)
        if (r.count == 2) {
            two = true;
            // A record's min_len and max_len are the shortest and longest lengths it actually
            // counted, not the edges of its bin.
            EXPECT_EQ(r.min_len, 1200);
            EXPECT_EQ(r.max_len, 1900);
        }
    EXPECT_TRUE(two);
}

TEST_F(DmlFSlotHist, highlight_ranges)
{
    // Takes a length range, then an angle range. A reversed length range, a negative angle or a
    // reversed angle range is refused; the capture keeps those reports out of the output.
    EXPECT_EQ(dml__f_filter_set_len_angle(10, 20, 0, 360), E_OK);
    report_capture cap;
    EXPECT_EQ(dml__f_filter_set_len_angle(20, 10, 0, 90), DML_F_STATUS_ARG);
    EXPECT_EQ(dml__f_filter_set_len_angle(10, 20, -1, 90), DML_F_STATUS_ARG);
    EXPECT_EQ(dml__f_filter_set_len_angle(10, 20, 90, 45), DML_F_STATUS_ARG);
}

TEST_F(DmlFSlotHist, dcodes_over_layers)
{
    // D-code 10 has three pads on top and four lines on the second layer. The list over both
    // layers gives it a count of 7 and a sym of -1, and sorts the codes ascending, so code 4 comes
    // first.
    int bot = pcb_lyrs[1];
    for (int i = 0; i < 3; i++)
        add(top, coded(ftr_pad(i, 0, 500), 10));
    for (int i = 0; i < 4; i++)
        add(bot, coded(ftr_line(0, 0, i, 0, 500), 10));
    add(bot, coded(ftr_pad(0, 0, 500), 4));
    int ids[2] = {top, bot};
    dml_ids_struc list = {ids, 2};
    udcode *u = nullptr;
    int n = 0;
    ASSERT_EQ(dml__f_udcodes(&list, &u, &n), E_OK);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(u[0].code, 4);
    EXPECT_EQ(u[1].code, 10);
    EXPECT_EQ(u[1].count, 7);
    EXPECT_EQ(u[1].sym, -1);
    GEN_FREE(u);
}

// Features without a D-code are counted under code 0 in the plain list. The by-symbol list with
// argument 2 finds nothing and leaves u null, so nothing is freed.
TEST_F(DmlFSlotHist, dcode_zero_counts_plainly_not_by_symbol)
{
    add(top, ftr_pad(0, 0, 500));
    add(top, ftr_line(0, 0, 10, 0, 500));
    int ids[1] = {top};
    dml_ids_struc list = {ids, 1};
    udcode *u = nullptr;
    int n = 0;
    ASSERT_EQ(dml__f_udcodes(&list, &u, &n), E_OK);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(u[0].code, 0);
    EXPECT_EQ(u[0].count, 2);
    GEN_FREE(u);
    ASSERT_EQ(dml__f_udcodes_sym_lyr(top, 2, &u, &n), E_OK);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(u, nullptr);
}

// Code 12 holds a square 700 pad and a round 900 pad. It comes out as one record of count 2
// reporting the square 700 pad, the one added first. With argument 1 the list is empty.
TEST_F(DmlFSlotHist, dcodes_with_symbols)
{
    add(top, coded(ftr_pad(0, 0, 700, DML_F_SYM_SQUARE), 12));
    add(top, coded(ftr_pad(0, 0, 900), 12));
    add(top, coded(ftr_line(0, 0, 9, 0, 300), 11));
    udcode *u = nullptr;
    int n = 0;
    ASSERT_EQ(dml__f_udcodes_sym_lyr(top, 0, &u, &n), E_OK);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(u[0].code, 11);
    EXPECT_EQ(u[1].code, 12);
    EXPECT_EQ(u[1].count, 2);
    EXPECT_EQ(u[1].sym_type, DML_F_SYM_SQUARE);
    EXPECT_EQ(u[1].sym, 700);
    GEN_FREE(u);
    ASSERT_EQ(dml__f_udcodes_sym_lyr(top, 1, &u, &n), E_OK);
    EXPECT_EQ(n, 0);
}

TEST_F(DmlFSlotHist, tcodes_of_round_features_only)
{
    // The T-code list counts only round pads with a nonzero code, so the square code-3 pad and the
    // code-0 pad are left out. Code 2's two pads of 400 and 450 report size 400, the first one
    // added. job is not a layer and is refused.
    int drill = pcb_lyrs[2];
    add(drill, coded(ftr_pad(0, 0, 800, DML_F_SYM_SQUARE), 3));
    add(drill, coded(ftr_pad(0, 0, 400), 2));
    add(drill, coded(ftr_pad(5, 0, 450), 2));
    add(drill, coded(ftr_pad(0, 0, 300), 0));
    add(drill, coded(ftr_pad(0, 0, 350), 1));
    tcode *t = nullptr;
    int n = 0;
    ASSERT_EQ(dml__f_tcodes(drill, &t, &n), E_OK);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(t[0].code, 1);
    EXPECT_EQ(t[1].code, 2);
    EXPECT_EQ(t[1].count, 2);
    EXPECT_EQ(t[1].size, 400);
    GEN_FREE(t);
    report_capture cap;
    EXPECT_EQ(dml__f_tcodes(job, &t, &n), DML_F_STATUS_ARG);
}

} // namespace
