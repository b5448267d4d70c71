/* Travelling nested steps: visit order and placements, flips through two
 * levels, stopping and failing visits, repeat serials, the steps of a
 * nesting with their counts, repeated ids, and step limits over layers. */
#include "dml_stp_fixture.h"
#include "dml_test_util.h"
#include "test_progress.h"

#include <cmath>
#include <string>

namespace {

struct visit {
    int id;
    dml_stp_trans_struc st;
};

struct recorder {
    std::vector<visit> visits;
    int stop_at = -1; /* visit number that sets the stop byte */
    int fail_at = -1; /* visit number that fails */
};

// Records each visit with a copy of its placement; n is 1-based after the push. At fail_at it
// returns 12345 before the stop check; at stop_at it sets the stop byte and still returns E_OK.
int record(int stpid, const dml_stp_trans_struc *stp_trans, void *user_data, char *stop_travel)
{
    recorder *r = (recorder *)user_data;
    r->visits.push_back({stpid, *stp_trans});
    int n = (int)r->visits.size();
    if (n == r->fail_at)
        return 12345;
    if (n == r->stop_at)
        *stop_travel = 1;
    return E_OK;
}

// True when every field of the placement, flip included, is zero, as for the step the travel
// starts from.
bool is_zero(const dml_stp_trans_struc &st)
{
    const mat_trans_struc &t = st.trans;
    return st.flip == 0 && t.origin.x == 0 && t.origin.y == 0 && t.offset.x == 0 && t.offset.y == 0 &&
           t.angle == 0 && t.mirror == 0 && t.negative == 0 && t.rad_angle == 0 && t.sin_angle == 0 &&
           t.cos_angle == 0;
}

} // namespace

/* panel places pcb 2 x 3 and sub 1 x 1 at a quarter turn; sub places pcb
 * 2 x 2 at 45 degrees, flipped. */
class DmlStpPanel : public DmlStp
{
protected:
    void SetUp() override
    {
        DmlStp::SetUp();
        set_table(sub, {dml_test_sr(pcb, 0, 0, 3000, 4000, 2, 2, -1, 1, 0, PI / 4)});
        set_table(panel, {dml_test_sr(pcb, 1000, 2000, 10000, 20000, 2, 3),
                          dml_test_sr(sub, 50000, 0, 0, 0, 1, 1, 1, 0, 0)});
    }
};

TEST_F(DmlStp, visit_order_and_placements)
{
    set_table(panel, {dml_test_sr(pcb, 1000, 2000, 10000, 20000, 2, 3)});
    dml_table[pcb].ptr.stp->x_datum = 5;
    // Pre-order visits panel before its six pcbs, and post-order after them. The pcbs come columns
    // outer, rows inner, each with its origin at pcb's x datum 5.
    for (int post : {1, 0}) {
        SCOPED_TRACE(post ? "post-order" : "pre-order");
        recorder r;
        ASSERT_EQ(dml__stp_travel(panel, 1, post, record, &r), E_OK);
        ASSERT_EQ(r.visits.size(), 7u);
        const visit &top = post ? r.visits.back() : r.visits.front();
        EXPECT_EQ(top.id, panel);
        EXPECT_TRUE(is_zero(top.st)) << "the travelled step has the all-zero placement";
        int k = post ? 0 : 1;
        for (int i = 0; i < 2; i++)
            for (int j = 0; j < 3; j++, k++) {
                SCOPED_TRACE(k);
                EXPECT_EQ(r.visits[k].id, pcb);
                EXPECT_EQ(r.visits[k].st.trans.offset.x, 1000 + 10000 * i) << "columns outer";
                EXPECT_EQ(r.visits[k].st.trans.offset.y, 2000 + 20000 * j) << "rows inner";
                EXPECT_EQ(r.visits[k].st.trans.origin.x, 5) << "placed by the datum";
            }
    }

    /* a step without a table is visited once, in both orders */
    for (int post : {0, 1}) {
        recorder r;
        ASSERT_EQ(dml__stp_travel(pcb, 1, post, record, &r), E_OK);
        ASSERT_EQ(r.visits.size(), 1u);
        EXPECT_EQ(r.visits[0].id, pcb);
        EXPECT_TRUE(is_zero(r.visits[0].st));
    }
}

TEST_F(DmlStpPanel, direct_travel_and_flips)
{
    recorder r;
    // With the second argument 0, sub is visited as a placement but not entered: panel, six pcbs
    // and sub make 8 visits.
    ASSERT_EQ(dml__stp_travel(panel, 0, 0, record, &r), E_OK);
    ASSERT_EQ(r.visits.size(), 8u) << "the panel and its seven direct placements";
    EXPECT_EQ(r.visits[7].id, sub);

    /* flipped sub inside a flipped panel line: the pcbs inside are not flipped */
    set_table(panel, {dml_test_sr(sub, 50000, 0, 0, 0, 1, 1, 0, 1, 0)});
    r = recorder();
    // Flip 1 on the panel line reaches sub as flip 1 with mirror 1. Sub's own line also has flip
    // 1, so the two flips cancel for the four pcbs inside.
    ASSERT_EQ(dml__stp_travel(panel, 1, 0, record, &r), E_OK);
    ASSERT_EQ(r.visits.size(), 6u);
    EXPECT_EQ(r.visits[1].id, sub);
    EXPECT_EQ(r.visits[1].st.flip, 1);
    EXPECT_EQ(r.visits[1].st.trans.mirror, 1);
    for (int k = 2; k < 6; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(r.visits[k].id, pcb);
        EXPECT_EQ(r.visits[k].st.flip, 0);
        EXPECT_EQ(r.visits[k].st.trans.mirror, 0);
    }
    /* the second pcb in sub: (0, 4000) turned 45 degrees, mirrored, then placed */
    EXPECT_EQ(r.visits[3].st.trans.angle, -1);
    EXPECT_EQ(r.visits[3].st.trans.offset.x, 50000);
    EXPECT_EQ(r.visits[3].st.trans.offset.y, 4000);
}

TEST_F(DmlStpPanel, stopping_and_failing_visits)
{
    // Pre-order with nesting numbers the visits panel 1, pcbs 2-7, sub 8 and sub's pcbs 9-12, so 9
    // and 10 fall inside sub. Setting the stop byte ends the travel with E_OK after that visit. A
    // failing visit ends it at once, and its status becomes the travel's status.
    struct {
        const char *id;
        int stop_at, fail_at;
        int status;
        size_t visits;
    } cases[] = {
        {"stop at the third", 3, -1, E_OK, 3},
        {"stop in the nested step", 9, -1, E_OK, 9},
        {"fail at the second", -1, 2, 12345, 2},
        {"fail in the nested step", -1, 10, 12345, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        recorder r;
        r.stop_at = c.stop_at;
        r.fail_at = c.fail_at;
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__stp_travel(panel, 1, 0, record, &r), c.status);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.visits.size(), c.visits);
    }
    testing::internal::CaptureStderr();
    // A layer id is not a step, and a null callback is refused with its check printed.
    EXPECT_EQ(dml__stp_travel(pcb_lyrs[0], 1, 0, record, nullptr), DML_STP_STATUS_ID);
    EXPECT_EQ(dml__stp_travel(panel, 1, 0, nullptr, nullptr), DML_STP_STATUS_ARG);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("(L_PTR (act) && L_PTR (stop_travel))"),
              std::string::npos);
}

TEST_F(DmlStpPanel, repeat_serials)
{
    struct {
        int serial;
        int id;
        int x, y; /* offset of the placement */
        int flip;
    } cases[] = {
        {0, pcb, 1000, 2000, 0},   {1, pcb, 1000, 22000, 0}, {2, pcb, 1000, 42000, 0},
        {3, pcb, 11000, 2000, 0},  {5, pcb, 11000, 42000, 0}, {6, pcb, 50000, 0, 1},
        {7, pcb, 54000, 0, 1},    {8, pcb, 50000, -3000, 1}, {10, sub, 50000, 0, 0}, {11, panel, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.serial);
        int id = 0;
        dml_stp_trans_struc st;
        ASSERT_EQ(dml__stp_sr_serial(panel, c.serial, &id, &st), E_OK);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(st.trans.offset.x, c.x);
        EXPECT_EQ(st.trans.offset.y, c.y);
        EXPECT_EQ(st.flip, c.flip);
    }
    int id = 0;
    dml_stp_trans_struc st;
    // Serial 12 lies past the last of the 12 placements, so the call succeeds with id -1.
    ASSERT_EQ(dml__stp_sr_serial(panel, 12, &id, &st), E_OK);
    EXPECT_EQ(id, -1) << "beyond the last placement";
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__stp_sr_serial(panel, -1, &id, &st), DML_STP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(DmlStpPanel, nested_steps_and_ids)
{
    // Over the whole nesting, pcb counts 6 direct placements plus 4 inside sub, 10 in all, and ids
    // come innermost first with panel last. Direct only lists panel first with the direct counts.
    // The arrays are allocated for the caller, who frees them.
    struct {
        const char *id;
        int direct;
        std::vector<int> ids;
        std::vector<int> counts;
    } cases[] = {
        {"whole nesting", 0, {pcb, sub, panel}, {10, 1, 1}},
        {"direct only", 1, {panel, pcb, sub}, {1, 6, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int *ids = nullptr, *counts = nullptr, num = 0;
        ASSERT_EQ(dml__stp_nested_stps(panel, c.direct, &ids, &counts, &num), E_OK);
        EXPECT_EQ(std::vector<int>(ids, ids + num), c.ids);
        EXPECT_EQ(std::vector<int>(counts, counts + num), c.counts);
        GEN_FREE(ids);
        GEN_FREE(counts);
    }

    set_table(panel, {dml_test_sr(sub, 0, 0, 0, 0, 1, 1), dml_test_sr(pcb, 0, 0, 0, 0, 1, 1)});
    int *ids = nullptr, num = 0;
    // pcb is reached both directly and through sub but appears once, before sub. A filter for the
    // symbol type finds nothing.
    ASSERT_EQ(dml__stp_sr_ids(panel, -1, &ids, &num), E_OK);
    EXPECT_EQ(std::vector<int>(ids, ids + num), (std::vector<int>{pcb, sub})) << "nested ids first, each once";
    GEN_FREE(ids);
    ASSERT_EQ(dml__stp_sr_ids(panel, DML_ENT_TYPE_SYM, &ids, &num), E_OK);
    EXPECT_EQ(num, 0);

    int found = 0;
    mat_trans_struc t;
    // found tells whether the searched id is placed anywhere under the step. pcb has no table, so
    // searching it for panel finds nothing.
    ASSERT_EQ(dml__stp_sr_find_trans(panel, pcb, &found, &t), E_OK);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(t.angle, -1) << "found first inside sub, in sub's own coordinates";
    ASSERT_EQ(dml__stp_sr_find_trans(pcb, panel, &found, &t), E_OK);
    EXPECT_EQ(found, 0);
}

namespace {

// Counts the stop requests, so the test can see that the callback asked for a cancel.
int cancel_title_hits = 0;

/* Asks for a stop once the first layer is done. */
int cancel_after_first(const char *, int, int, double position, double, const char *, int, int, int, int *stop)
{
    // A position above zero means some progress was already reported; only then, and only with a
    // stop pointer, does the callback ask to stop.
    if (position > 0 && stop) {
        cancel_title_hits++;
        *stop = 1;
    }
    return E_OK;
}

} // namespace

TEST_F(DmlStp, step_limits)
{
    /* empty layers: the empty box */
    mat_limits_struc box;
    // Layers with nothing on them give the empty box, with min above max.
    ASSERT_EQ(dml__stp_limits(pcb, &box), E_OK);
    EXPECT_GT(box.x_min, box.x_max);

    dml_f_struc pad;
    std::memset(&pad, 0, sizeof(pad));
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    pad.sym = 100;
    pad.ind = -1;
    pad.f.pad = {0, 0};
    int ind = -1;
    // A pad with symbol 100 at (0, 0) on pcb_lyrs[1] gives pcb the box -50..50 in both directions.
    ASSERT_EQ(dml__f_add_raw(pcb_lyrs[1], &pad, &ind), E_OK);
    set_table(panel, {dml_test_sr(pcb, 1000, 0, 5000, 0, 3, 1)});

    // Three columns at 1000, 6000 and 11000 widen the pad's box to 950..11050 on the panel, while
    // y keeps -50..50.
    struct {
        const char *id;
        int stpid;
        mat_limits_struc box;
    } cases[] = {
        {"board", pcb, {-50, -50, 50, 50}},
        {"panel covers the placed board layers", panel, {950, -50, 11050, 50}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__stp_limits(c.stpid, &box), E_OK);
        EXPECT_EQ(box.x_min, c.box.x_min);
        EXPECT_EQ(box.y_min, c.box.y_min);
        EXPECT_EQ(box.x_max, c.box.x_max);
        EXPECT_EQ(box.y_max, c.box.y_max);
    }
    const char *names[] = {"top", "drill"};
    ASSERT_EQ(dml__stp_limits_lyrs(panel, names, 2, &box), E_OK);
    EXPECT_GT(box.x_min, box.x_max) << "the pad lies on bot only";
    ASSERT_EQ(dml__stp_limits_board(panel, &box), E_OK);
    EXPECT_GT(box.x_min, box.x_max) << "a job without matrix has no board layers";

    /* a cancel after the first layer */
    test_progress_callback progress(cancel_after_first);
    ASSERT_EQ(progress.status, E_OK);
    cancel_title_hits = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__stp_limits(pcb, &box), DML_STP_STATUS_CANCEL);
    testing::internal::GetCapturedStderr();
    EXPECT_GE(cancel_title_hits, 1);
    int stop = 0;
    gen__com_progress_stopped(&stop);
}
