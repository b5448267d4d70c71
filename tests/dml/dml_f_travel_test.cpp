/* Walking a layer's features in the four travel modes, forward and back,
 * and the selection state with the application's two routines. */
#include "dml_f_fixture.h"
#include "dml_fidx_p.h"

#include <string>
#include <vector>

namespace {

// One hook invocation: which routine ran and the id it received.
struct hook_call {
    std::string hook;
    int id;
};

// A function-local static shared by both hooks; SetUp and each step clear it so that only the
// calls of one action are compared.
std::vector<hook_call> &hook_calls()
{
    static std::vector<hook_call> c;
    return c;
}

// The status on_select_cb returns. Tests set 99 to make selection fail, and SetUp resets it
// because the variable outlives each test.
int cb_status = E_OK;

// The tests expect this hook to receive the step id pcb, while on_select_change receives the layer
// id top.
int on_select_cb(int id)
{
    hook_calls().push_back({"select_cb", id});
    return cb_status;
}

int on_select_change(int id)
{
    hook_calls().push_back({"select_change", id});
    return E_OK;
}

} // namespace

/* Five pads, slot 2 deleted. */
class DmlFTravel : public DmlF
{
protected:
    // Pads sit at x = 0, 100, ..., 400. After slot 2 is deleted the layer has live slots 0, 1, 3
    // and 4 but still five slots. The hooks are installed after the delete and the record is
    // cleared, so each test starts with no calls logged.
    void SetUp() override
    {
        DmlF::SetUp();
        for (int i = 0; i < 5; i++)
            add_raw(top, dml_test_pad(i * 100, 0, 10));
        ASSERT_EQ(dml__f_delete(top, 2, 1, 2, nullptr), E_OK);
        hook_calls().clear();
        cb_status = E_OK;
        dml__f_set_select_cb((void *)on_select_cb);
        dml__f_set_select_change((void *)on_select_change);
    }

    /* The (index, cursor) pairs of a whole forward or backward travel. */
    std::vector<std::pair<int, int>> walk(int mode, int start, const ind_str *list, bool back)
    {
        // Calls next or prev until it returns 0, recording the index found and the cursor after
        // each call. Forward without a list the cursor ends one past the index (index 3 leaves 4);
        // backward it ends one before it, down to -1.
        std::vector<std::pair<int, int>> out;
        int cnum = start, ind = -1;
        while (back ? dml__f_prev_ind(top, mode, &cnum, list, &ind) : dml__f_next_ind(top, mode, &cnum, list, &ind))
            out.push_back({ind, cnum});
        return out;
    }
};

using pairs = std::vector<std::pair<int, int>>;

TEST_F(DmlFTravel, travel_modes)
{
    // Entry 4 is live, -1 is out of range, 2 is deleted and 9 is beyond the five slots; the walk
    // is expected to yield 4 and then stop at -1 with a bounds message.
    int entries[4] = {4, -1, 2, 9};
    ind_str list = {entries, 4, 4};
    int back_entries[3] = {0, 2, 3};
    ind_str back_list = {back_entries, 3, 3};
    // Slot 3 is the only selected slot, so the selected mode yields just (3, 4).
    ASSERT_EQ(dml__f_select(top, 3, 1), E_OK);
    // Mode 0 skips the deleted slot, mode 3 includes it, mode 1 takes the selected slots, and mode
    // 2 without a list behaves as mode 0. In the backward list case the cursor starts at list
    // position 2 (slot 3), passes deleted slot 2 at position 1 and ends on slot 0 with cursor -1.
    struct {
        const char *id;
        int mode, start;
        const ind_str *list;
        bool back;
        pairs want;
    } cases[] = {
        {"live slots", 0, 0, nullptr, false, {{0, 1}, {1, 2}, {3, 4}, {4, 5}}},
        {"every slot", 3, 0, nullptr, false, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {"selected", 1, 0, nullptr, false, {{3, 4}}},
        {"list without list", 2, 0, nullptr, false, {{0, 1}, {1, 2}, {3, 4}, {4, 5}}},
        {"backward from beyond the end", 0, 1000, nullptr, true, {{4, 3}, {3, 2}, {1, 0}, {0, -1}}},
        {"backward list passes the deleted slot", 2, 2, &back_list, true, {{3, 1}, {0, -1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(walk(c.mode, c.start, c.list, c.back), c.want);
    }
    SCOPED_TRACE("list with a bad entry");
    testing::internal::CaptureStderr();
    EXPECT_EQ(walk(2, 0, &list, false), (pairs{{4, 1}}));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(IS_BOUNDED(i, num_f))"), std::string::npos) << err;
    // A negative cursor, the unknown mode 9 and backward travel in mode 3 each end the travel at
    // once with 0; the negative cursor's assertion text is checked on stderr.
    int cnum = -1, ind = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__f_next_ind(top, 0, &cnum, nullptr, &ind), 0);
    cnum = 0;
    EXPECT_EQ(dml__f_next_ind(top, 9, &cnum, nullptr, &ind), 0);
    EXPECT_EQ(dml__f_prev_ind(top, 3, &cnum, nullptr, &ind), 0) << "no backward travel over every slot";
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(IS_LYR (id) && cnum >= 0)"), std::string::npos) << err;
}

TEST_F(DmlFTravel, copies_counts_and_last_index)
{
    dml_f_struc f;
    int cnum = 2;
    // From cursor 2 in mode 0 the deleted slot 2 is passed, so the copy is slot 3 at x 300.
    ASSERT_EQ(dml__f_next(top, 0, &cnum, nullptr, &f, __FILE__, __LINE__), 1);
    EXPECT_EQ(F_IND(&f), 3);
    EXPECT_EQ(f.f.pad.x, 300);
    int n = 0;
    // count gives the 4 live features, num_f the 5 slots including the deleted one, and last_ind
    // the highest live slot; once every slot is deleted it is -1.
    ASSERT_EQ(dml__f_count(top, &n), E_OK);
    EXPECT_EQ(n, 4);
    ASSERT_EQ(dml__f_num_f(top, &n), E_OK);
    EXPECT_EQ(n, 5);
    ASSERT_EQ(dml__f_last_ind(top, &n), E_OK);
    EXPECT_EQ(n, 4);
    for (int i : {0, 1, 3, 4})
        ASSERT_EQ(dml__f_delete(top, i, 1, 2, nullptr), E_OK);
    ASSERT_EQ(dml__f_last_ind(top, &n), E_OK);
    EXPECT_EQ(n, -1);
}

TEST_F(DmlFTravel, selection_calls_the_application_routines)
{
    // Each step sets or clears one bit. select_cb is expected on every bit that changes, and
    // select_change as well when the count moves between 0 and non-zero; repeating a selection or
    // clearing a clear bit changes nothing and calls neither.
    struct step {
        const char *id;
        int ind, select;
        int count;
        std::vector<std::string> hooks;
    } steps[] = {
        {"first selection", 0, 1, 1, {"select_cb", "select_change"}},
        {"second selection", 1, 1, 2, {"select_cb"}},
        {"repeat", 1, 1, 2, {}},
        {"unselect a clear bit", 3, 0, 2, {}},
        {"unselect one", 0, 0, 1, {"select_cb"}},
        {"unselect the last", 1, 0, 0, {"select_cb", "select_change"}},
        {"unselect at zero", 1, 0, 0, {}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.id);
        hook_calls().clear();
        ASSERT_EQ(dml__f_select(top, s.ind, s.select), E_OK);
        int n = -1;
        ASSERT_EQ(dml__f_num_select(top, &n), E_OK);
        EXPECT_EQ(n, s.count);
        std::vector<std::string> got;
        for (const auto &c : hook_calls()) {
            got.push_back(c.hook);
            EXPECT_EQ(c.id, c.hook == "select_cb" ? pcb : top);
        }
        EXPECT_EQ(got, s.hooks);
    }
    // Clearing with nothing selected calls no hook. With two slots selected it calls select_change
    // and then select_cb, once each and not once per slot.
    hook_calls().clear();
    ASSERT_EQ(dml__f_unselect_all(top), E_OK);
    EXPECT_TRUE(hook_calls().empty()) << "nothing selected: no hook";
    ASSERT_EQ(dml__f_select(top, 3, 1), E_OK);
    ASSERT_EQ(dml__f_select(top, 4, 1), E_OK);
    hook_calls().clear();
    ASSERT_EQ(dml__f_unselect_all(top), E_OK);
    ASSERT_EQ(hook_calls().size(), 2u);
    EXPECT_EQ(hook_calls()[0].hook, "select_change");
    EXPECT_EQ(hook_calls()[1].hook, "select_cb");
    uint8_t b = 1;
    ASSERT_EQ(dml__f_is_selected(top, 4, &b), E_OK);
    EXPECT_EQ(b, 0);
}

/* A list selected at once: the bits, count and hooks of selecting its slots
 * one by one; the list keeps the slots whose bit moved. */
TEST_F(DmlFTravel, a_list_of_slots_is_selected_as_one_by_one)
{
    // The list is rewritten in place to the slots whose bit actually moved, and num shrinks to
    // their count. A repeated slot moves once, so {0, 3, 0} leaves {0, 3}.
    struct step {
        const char *id;
        std::vector<int> slots;
        int select, comp;
        std::vector<int> moved;
        int count;
        std::vector<std::string> hooks;
    } steps[] = {
        {"empty list", {}, 1, 0, {}, 0, {}},
        {"two, one repeated", {0, 3, 0}, 1, 0, {0, 3}, 2, {"select_cb", "select_change", "select_cb"}},
        {"selected already beside a new one", {3, 4}, 1, 0, {4}, 3, {"select_cb"}},
        {"component layer: no D-code keeps its bit", {1, 4}, 0, 1, {4}, 2, {"select_cb"}},
        {"unselect the rest", {4, 0, 3}, 0, 0, {0, 3}, 0, {"select_cb", "select_cb", "select_change"}},
    };
    // Slot 4 gets D-code 12, so in the component step it is the one that changes; slot 1 was never
    // selected, and only {4} is expected to move.
    F_SET_DCODE(slot(top, 4), 12);
    for (const auto &s : steps) {
        SCOPED_TRACE(s.id);
        lyr(top)->lyr_comp = s.comp ? LYR_COMP_TOP : LYR_COMP_NONE;
        hook_calls().clear();
        std::vector<int> list = s.slots;
        int num = (int)list.size();
        ASSERT_EQ(dml__f_select_slots(top, list.data(), &num, s.select), E_OK);
        list.resize((size_t)num);
        EXPECT_EQ(list, s.moved);
        int n = -1;
        ASSERT_EQ(dml__f_num_select(top, &n), E_OK);
        EXPECT_EQ(n, s.count);
        std::vector<std::string> got;
        for (const auto &c : hook_calls())
            got.push_back(c.hook);
        EXPECT_EQ(got, s.hooks);
    }
    lyr(top)->lyr_comp = LYR_COMP_NONE;
    /* a failing hook ends the list with count and bits in agreement */
    cb_status = 99;
    std::vector<int> list = {0, 1};
    int num = 2;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__f_select_slots(top, list.data(), &num, 1), 99);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(num, 0);
    int n = -1;
    ASSERT_EQ(dml__f_num_select(top, &n), E_OK);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(F_SELECT(slot(top, 0)) + F_SELECT(slot(top, 1)), 0);
}

TEST_F(DmlFTravel, a_failing_select_cb_leaves_count_and_bits_in_agreement)
{
    cb_status = 99;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__f_select(top, 0, 1), 99);
    testing::internal::GetCapturedStderr();
    int n = -1;
    ASSERT_EQ(dml__f_num_select(top, &n), E_OK);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(F_SELECT(slot(top, 0)), 0);
}

TEST_F(DmlFTravel, component_layers_keep_features_without_d_code)
{
    // On a component layer, slot 0, given no D-code here, stays unselected although dml__f_select
    // reports E_OK; slot 1 with D-code 12 is selected.
    lyr(top)->lyr_comp = LYR_COMP_TOP;
    F_SET_DCODE(slot(top, 1), 12);
    ASSERT_EQ(dml__f_select(top, 0, 1), E_OK);
    ASSERT_EQ(dml__f_select(top, 1, 1), E_OK);
    EXPECT_EQ(F_SELECT(slot(top, 0)), 0);
    EXPECT_EQ(F_SELECT(slot(top, 1)), 1);
    int n = -1;
    ASSERT_EQ(dml__f_num_select(top, &n), E_OK);
    EXPECT_EQ(n, 1);
    lyr(top)->lyr_comp = LYR_COMP_NONE;
}

TEST_F(DmlFTravel, inverting_a_selection)
{
    // Inverting with slots 0 and 1 selected leaves 3 and 4. The deleted slot 2 does not become
    // selected, so the count is 2.
    ASSERT_EQ(dml__f_select(top, 0, 1), E_OK);
    ASSERT_EQ(dml__f_select(top, 1, 1), E_OK);
    ASSERT_EQ(dml__f_select_invert(NULL_DID, top, 0), E_OK);
    std::vector<int> sel;
    for (int i = 0; i < 5; i++)
        if (F_SELECT(slot(top, i)))
            sel.push_back(i);
    EXPECT_EQ(sel, (std::vector<int>{3, 4})) << "the deleted slot stays unselected";
    int n = -1;
    ASSERT_EQ(dml__f_num_select(top, &n), E_OK);
    EXPECT_EQ(n, 2);
}
