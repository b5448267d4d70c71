/* SMD construction through pad substitution: the candidates handed over,
 * the recognition setup the flags shape, and the viewer's own services
 * (stubs) that construct nothing. */
#include "dml_f_fixture.h"
#include "dml_smd_fc_layer.h"
#include "dml_test_util.h"

#include "../gen/gen_report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

/* What the substitution was handed. */
struct substitution_seen {
    // A call count of 0 and a find_mode of -1 mean the substitution was never reached.
    int calls = 0, find_mode = -1;
    std::vector<int> list;
    dml_smd_recog_struc recog;
};
// The callback is a plain function pointer with no user argument, so it reaches the fixture's
// record through this global. SetUp sets it and TearDown clears it.
substitution_seen *seen_now = nullptr;

// Copies the candidate list and the recognition setup, which arrives as a void pointer. It returns
// E_OK without building pads, so the construction finishes with none.
int record_substitute(int, int find_mode, const ind_str *list, void *, void *recog, dml_f_struc **, int *, void *)
{
    seen_now->calls++;
    seen_now->find_mode = find_mode;
    seen_now->list.assign(list->ind, list->ind + list->num_ind);
    seen_now->recog = *(const dml_smd_recog_struc *)recog;
    return E_OK;
}

class DmlSmdNo90 : public DmlF
{
protected:
    substitution_seen seen;
    dml_f_struc *pads = nullptr;
    int num = -1;

    void SetUp() override
    {
        DmlF::SetUp();
        seen_now = &seen;
    }
    void TearDown() override
    {
        // Passing null restores the default service table, so the next test starts from the stubs.
        dml__smd_set_fc_all(nullptr);
        seen_now = nullptr;
        DmlF::TearDown();
    }
    // Copies the default table, replaces only the pad substitution, and installs the copy. The
    // setup service stays the default stub.
    void record()
    {
        dml_smd_fc_all_struc r = dml_smd_fc_all;
        r.blaze_pad_substitute = record_substitute;
        dml__smd_set_fc_all(&r);
    }
};

// With the default services, each stub prints its name to stdout, and the construction returns no
// pads and a null array.
TEST_F(DmlSmdNo90, viewer_stubs_print_their_names_and_construct_nothing)
{
    add_raw(top, dml_test_line(0, 0, 40 * MIL, 0, 2 * MIL));
    testing::internal::CaptureStdout();
    int st = dml__smd_construct_auto_no90(top, NULL_DID, 0, 2540, nullptr, 0, 0, 0, 0, &pads, &num, nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(st, E_OK);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(pads, nullptr);
    EXPECT_NE(out.find("dml__blaze_setup_by_type"), std::string::npos);
    EXPECT_NE(out.find("dml__blaze_pad_substitute"), std::string::npos);
}

// Stroke a lies at the origin and pad b lies 500 mils away and is selected. The 100 by 20 mil clip
// from (-10, -10) mils covers only a.
TEST_F(DmlSmdNo90, candidates)
{
    int a = add_raw(top, dml_test_line(0, 0, 40 * MIL, 0, 2 * MIL));
    int b = add_raw(top, dml_test_pad(500 * MIL, 0, 20 * MIL));
    ASSERT_EQ(dml__f_select(top, b, 1), E_OK);
    mat_shape_struc clip;
    std::memset(&clip, 0, sizeof(clip));
    clip.type = MAT_SHAPE_RECT;
    clip.s.rect = {{-10 * MIL, -10 * MIL}, 100 * MIL, 20 * MIL};
    struct cand_case {
        const char *id;
        const mat_shape_struc *shape;
        char sel_only;
        int find_mode;
        std::vector<int> list;
    } cases[] = {
        {"nothing_asked_no_visit", nullptr, 0, 0, {}},
        {"clip_box", &clip, 0, 2, {a}},
        {"selected_only", nullptr, 1, 2, {b}},
    };
    record();
    for (const cand_case &c : cases) {
        SCOPED_TRACE(c.id);
        // Reset per case, so each case sees exactly one call.
        seen = substitution_seen();
        ASSERT_EQ(dml__smd_construct_auto_no90(top, NULL_DID, c.sel_only, 2540, c.shape, 0, 0, 0, 0, &pads, &num,
                                               nullptr),
                  E_OK);
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.find_mode, c.find_mode);
        EXPECT_EQ(seen.list, c.list);
    }
}

// Flag bit k (1 to 10) clears family k - 1, bit 0 is ignored, bit 11 clears family 15 and bit 12
// clears family 16. A freshly initialised setup gives the value every other family must keep.
TEST_F(DmlSmdNo90, flags_switch_families_off)
{
    dml_fsymlib_recog_setup_struc fresh;
    ASSERT_EQ(dml__fsymlib_recog_setup_init(&fresh), E_OK);
    struct flag_case {
        const char *id;
        int flags;
        std::vector<int> cleared;
    } cases[] = {
        {"none", 0, {}},
        {"bit0_not_read", 1, {}},
        {"bits_1_to_10", 0x7fe, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"bit_3", 8, {2}},
        {"bit_11", 2048, {15}},
        {"bit_12", 4096, {16}},
    };
    record();
    for (const flag_case &c : cases) {
        SCOPED_TRACE(c.id);
        seen = substitution_seen();
        ASSERT_EQ(dml__smd_construct_auto_no90(top, NULL_DID, 0, 7777, nullptr, 11, 22, 0, c.flags, &pads, &num,
                                               nullptr),
                  E_OK);
        ASSERT_EQ(seen.calls, 1);
        // The tolerance argument 7777 arrives in the setup, and the two words 11 and 22 pass
        // through unchanged.
        EXPECT_EQ(seen.recog.setup.tolerance, 7777);
        EXPECT_EQ(seen.recog.word_a, 11);
        EXPECT_EQ(seen.recog.word_b, 22);
        for (int s = 0; s < 32; s++) {
            bool off = std::find(c.cleared.begin(), c.cleared.end(), s) != c.cleared.end();
            EXPECT_EQ(seen.recog.setup.families[s], off ? 0 : fresh.families[s]) << s;
        }
    }
}

TEST_F(DmlSmdNo90, bad_arguments)
{
    report_capture cap;
    EXPECT_EQ(dml__smd_construct_auto_no90(top, NULL_DID, 0, 2540, nullptr, 0, 0, 0, 0, nullptr, &num, nullptr),
              DML_SMD_STATUS_ARG);
    EXPECT_TRUE(cap.has("(L_PTR(pads_p))"));
    EXPECT_EQ(dml__smd_construct_auto_no90(top, NULL_DID, 0, 2540, nullptr, 0, 0, 0, 0, &pads, nullptr, nullptr),
              DML_SMD_STATUS_ARG);
    EXPECT_TRUE(cap.has("(L_PTR(num_pads_p))"));
    // The board handle is not a layer, so the layer check fails.
    EXPECT_EQ(dml__smd_construct_auto_no90(pcb, NULL_DID, 0, 2540, nullptr, 0, 0, 0, 0, &pads, &num, nullptr),
              DML_SMD_STATUS_ARG);
    EXPECT_TRUE(cap.has("(IS_LYR(lyr))"));
}

} // namespace
