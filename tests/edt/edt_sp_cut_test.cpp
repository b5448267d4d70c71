/* The sub-panel cut analysis on the flat panel: complete layers with and
 * without extra features, a shifted feature, duplicate one-up features, a
 * cancelled analysis keeping the old results, and the highlight buttons'
 * refusals; the result rows as the Preview Popup lists them. */
#include "edt_sp_run_fixture.h"
#include "test_progress.h"

#include <cstring>

using spfix::U;

namespace {

/* The progress display answers a stop while cancel_all is set. */
bool cancel_all = false;
int stop_cb(const char *, int, int, double, double, const char *, int, int, int, int *stop)
{
    if (cancel_all)
        *stop = 1;
    return E_OK;
}

std::string row(const edt_sp_cut_struc *cut)
{
    char text[300];
    EXPECT_EQ(edt__sp_cut_row_text(cut, text, (int)sizeof(text)), E_OK);
    return text;
}

} // namespace

class SpCut : public spfix::panel {};

TEST_F(SpCut, every_layer_gets_a_record_with_its_matches_and_extras)
{
    edt_sp_cut_struc *cut = nullptr;
    int num = 0;
    ASSERT_EQ(edt__sp_cut_analyse(edt_num, 0, &cut, &num), E_OK);
    ASSERT_EQ(num, 4);
    const struct {
        const char *id;
        int lyrid;
        int matched, extra;
        const char *text;
    } cases[] = {
        {"a: every copy matches", a, 13 * 20, 0, "a                  Match , Num=260"},
        {"b: one extra pad in a repeat", b, 13 * 10, 1, "b                  Match+, Num=130"},
        {"c: nothing inside the profile", c, 0, 0, "c                  Match , Num=0"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        const edt_sp_cut_struc *r = nullptr;
        for (int i = 0; i < num; i++)
            if (cut[i].lyrid == k.lyrid)
                r = &cut[i];
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->complete, 1);
        EXPECT_EQ(r->ind.num_ind, k.matched);
        EXPECT_EQ(r->ind_add.num_ind, k.extra);
        EXPECT_TRUE(std::is_sorted(r->ind.ind, r->ind.ind + r->ind.num_ind));
        EXPECT_EQ(row(r), k.text);
    }
    /* the extra feature is the pad of column 2, row 1 */
    const edt_sp_cut_struc *rb = nullptr;
    for (int i = 0; i < num; i++)
        if (cut[i].lyrid == b)
            rb = &cut[i];
    ASSERT_NE(rb, nullptr);
    ASSERT_EQ(rb->ind_add.num_ind, 1);
    EXPECT_EQ(rb->ind_add.ind[0], pad_at(b, U(0.5 + 2.4 + 0.55), U(0.5 + 1.0 + 0.45)));
    edt__sp_cut_free(&cut, &num);
    EXPECT_EQ(num, 0);
}

TEST_F(SpCut, a_feature_shifted_beyond_the_tolerance_makes_the_layer_no_match)
{
    /* the first pad of b in the copy of column 3, row 2 */
    const int x = U(0.5 + 3 * 1.2 + 0.12), y = U(0.5 + 2 * 1.0 + 0.20);
    const int ind = pad_at(b, x, y);
    ASSERT_GE(ind, 0);
    const struct {
        const char *id;
        int shift;
        uint8_t complete;
    } cases[] = {{"10,160 units: within", 10160, 1}, {"10,180 units: beyond", 10180, 0}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        DML_LYR_F(dml_table[b].ptr.lyr)[ind].f.pad.x = x + k.shift;
        ind_str m, e;
        uint8_t complete = 9;
        ASSERT_EQ(edt__sp_cut_lyr(edt_num, b, &m, &e, &complete), E_OK);
        EXPECT_EQ(complete, k.complete);
        if (!complete) {
            EXPECT_EQ(m.num_ind, 0);
            EXPECT_EQ(e.num_ind, 0);
            edt_sp_cut_struc r{};
            r.lyrid = b;
            EXPECT_EQ(row(&r), "b                  No match");
        }
        dml__f_ind_str_free(&m);
        dml__f_ind_str_free(&e);
    }
}

TEST_F(SpCut, two_identical_one_up_features_need_two_candidates)
{
    /* one repeat only: the copy of column 1, row 0; the one-up gets a second
     * copy of its first pad, the repeat an unrelated pad so that it has as
     * many features as the one-up but only one candidate for both copies */
    set_defs({spfix::def(1.7, 0.5, 0, 0, 1, 1, 0)});
    dml_f_struc dup = DML_LYR_F(dml_table[b].ptr.lyr)[pad_at(b, U(0.62), U(0.70))];
    int ind = -1;
    ASSERT_EQ(dml__f_add_raw(b, &dup, &ind), E_OK);
    dml_f_struc other = dup;
    other.f.pad = {U(1.7 + 0.5), U(0.5 + 0.05)};
    ASSERT_EQ(dml__f_add_raw(b, &other, &ind), E_OK);
    ind_str m, e;
    uint8_t complete = 9;
    ASSERT_EQ(edt__sp_cut_lyr(edt_num, b, &m, &e, &complete), E_OK);
    EXPECT_EQ(complete, 0);
    dml__f_ind_str_free(&m);
    dml__f_ind_str_free(&e);

    /* with a second copy in the repeat too, it matches */
    dml_f_struc dup2 = dup;
    dup2.f.pad = {U(1.7 + 0.12), U(0.5 + 0.20)};
    ASSERT_EQ(dml__f_add_raw(b, &dup2, &ind), E_OK);
    ASSERT_EQ(edt__sp_cut_lyr(edt_num, b, &m, &e, &complete), E_OK);
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(m.num_ind, 11) << "the repeat's own features";
    EXPECT_EQ(e.num_ind, 1);
    dml__f_ind_str_free(&m);
    dml__f_ind_str_free(&e);
}

TEST_F(SpCut, a_cancel_keeps_the_old_results_and_the_highlights_refuse)
{
    ASSERT_EQ(edt__sp_popup_open(edt_num), E_OK);
    ASSERT_EQ(edt__sp_sr_preview(edt_num), E_OK);
    ASSERT_EQ(sp()->num_cut, 4);
    const edt_sp_cut_struc *before = sp()->cut;
    EXPECT_GE(sp()->sr_preview_page, 0) << "the Preview Popup is made";

    test_progress_callback progress(stop_cb);
    ASSERT_EQ(progress.status, E_OK);
    cancel_all = true;
    EXPECT_EQ(edt__sp_sr_preview(edt_num), EDT_SP_STATUS_CANCEL);
    cancel_all = false;
    int stop = 0;
    gen__com_progress_stopped(&stop);
    EXPECT_EQ(sp()->cut, before) << "the old records stay";
    EXPECT_EQ(sp()->num_cut, 4);

    const struct {
        const char *id;
        int lyrid, which, status;
    } cases[] = {
        {"no row chosen", -1, 0, EDT_SP_STATUS_NO_ROW},
        {"Highlight + without extras", a, 1, EDT_SP_STATUS_NO_HL},
        {"Highlight + with the extra pad", b, 1, E_OK},
        {"Highlight Match", a, 0, E_OK},
        {"nothing matched on c", c, 0, EDT_SP_STATUS_NO_HL},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        EXPECT_EQ(edt__sp_sr_preview_highlight(edt_num, k.lyrid, k.which), k.status);
    }
}

TEST_F(SpCut, without_definitions_or_profile_the_analysis_refuses)
{
    edt_sp_cut_struc *cut = nullptr;
    int num = 0;
    ASSERT_EQ(edt__sp_sr_reset(edt_num), E_OK);
    EXPECT_EQ(edt__sp_cut_analyse(edt_num, 0, &cut, &num), EDT_SP_STATUS_NO_SR);
    set_defs({spfix::def(0.5, 0.5, 1.2, 1.0, 4, 3, 0)});
    ASSERT_EQ(edt__sp_profile_cancel(edt_num), E_OK);
    set_defs({spfix::def(0.5, 0.5, 1.2, 1.0, 4, 3, 0)});
    EXPECT_EQ(edt__sp_cut_analyse(edt_num, 0, &cut, &num), EDT_SP_STATUS_NO_PRF);
    EXPECT_EQ(cut, nullptr);
}
