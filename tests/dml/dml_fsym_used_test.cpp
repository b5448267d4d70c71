/* dml_fsym_used_test.cpp
 *     Where a symbol is used: symbols, derived symbols and step layers in
 *     memory or on disk (through the listing hook), and reading the users. */
#include "dml_fixture.h"
#include "dml_test_util.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Counts calls of test_lyr_syms_list. Each case resets it to see how many unread layers were
// looked up.
int used_hook_calls = 0;

/* Layer "bot" of every step names "PAD" in its features file on disk. */
int test_lyr_syms_list(int jobid, const char *stp_name, const char *lyr_name, char ***list_p, int *num_list_p)
{
    (void)jobid, (void)stp_name;
    used_hook_calls++;
    *list_p = nullptr;
    *num_list_p = 0;
    // Only layers named "bot" list a symbol. Every other layer reports an empty list, with the out
    // values set before this test.
    if (std::strcmp(lyr_name, "bot") != 0)
        return E_OK;
    *list_p = (char **)GEN_MALLOC(sizeof(char *));
    (*list_p)[0] = (char *)GEN_MALLOC(4);
    // The list holds one string of three characters plus its terminator.
    std::strcpy((*list_p)[0], "PAD");
    *num_list_p = 1;
    return E_OK;
}

// A reader that loads nothing, so any change in is_read after dml__fsym_users_read comes from the
// library.
int test_read_lyr(int lyrid)
{
    (void)lyrid;
    return E_OK;
}

// SetUp builds several symbols. pad is a round symbol. user refers to pad. pad_45 is derived from
// pad. pad_x shares pad's name prefix but has no dependency. padded is derived from other. Step
// top is read and uses pad, a temporary layer uses pad, and panel top is read and uses pad_45.
class DmlUsed : public DmlJob
{
protected:
    int pad = NULL_DID, user = NULL_DID, derived = NULL_DID, look_alike = NULL_DID;

    void SetUp() override
    {
        DmlJob::SetUp();
        // The disk listing hook is installed before any user search. TearDown clears it again, so
        // later tests do not see it.
        dml_data_hook h = {"lyr_syms_list", (void *)test_lyr_syms_list};
        ASSERT_EQ(dml__data_set_hooks(&h, 1), E_OK);
        used_hook_calls = 0;
        pad = make_sym("pad", DML_F_SYM_ROUND, 25400);
        user = make_sym("user", DML_F_SYM_SPECIAL, pad);
        derived = make_sym("pad_45", DML_F_SYM_ROUND, 25400);
        ASSERT_EQ(dml__data_dependent_set_orig(ENT_PARENT(derived), pad, DML_F_SYM_SPECIAL), E_OK);
        look_alike = make_sym("pad_x", DML_F_SYM_ROUND, 25400);
        int other = make_sym("other", DML_F_SYM_ROUND, 25400);
        int padded = make_sym("padded", DML_F_SYM_ROUND, 25400);
        ASSERT_EQ(dml__data_dependent_set_orig(ENT_PARENT(padded), other, DML_F_SYM_SPECIAL), E_OK);

        dml_table[pcb_lyrs[0]].is_read = 1; /* top: read, uses pad */
        add_pad(pcb_lyrs[0], DML_F_SYM_SPECIAL, pad);
        int tmp = NULL_DID; /* a temporary layer is never examined */
        ASSERT_EQ(dml__data_tmp_lyr_create(pcb, &tmp), E_OK);
        add_pad(tmp, DML_F_SYM_SPECIAL, pad);
        dml_table[panel_lyrs[0]].is_read = 1; /* panel top: read, uses something else */
        add_pad(panel_lyrs[0], DML_F_SYM_SPECIAL, derived);
    }

    void TearDown() override
    {
        dml_data_hook h = {"lyr_syms_list", nullptr};
        EXPECT_EQ(dml__data_set_hooks(&h, 1), E_OK);
        DmlJob::TearDown();
    }

    static void add_pad(int lyrid, int kind, int sym)
    {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(&f, kind);
        f.sym = sym;
        f.ind = -1;
        int ind = -1;
        EXPECT_EQ(dml__f_add(lyrid, &f, &ind, nullptr), E_OK);
    }

    int make_sym(const char *name, int kind, int sym)
    {
        int lyrid = NULL_DID;
        EXPECT_EQ(dml__fsym_create(job, name, &lyrid, 1), E_OK) << name;
        add_pad(lyrid, kind, sym);
        return lyrid;
    }

    // Each user becomes "type:step/layer". The expected lists show 1 for a step layer and 2 for a
    // symbol. The list is sorted, so the cases do not depend on search order.
    std::vector<std::string> where_used(const char *name, int first_only, int expect_status = E_OK)
    {
        fsym_lyr *list = nullptr;
        int num = -1;
        EXPECT_EQ(dml__fsym_where_used(job, name, first_only, &list, &num), expect_status);
        std::vector<std::string> out;
        for (int i = 0; i < num; i++)
            out.push_back(std::to_string(list[i].type) + ":" + list[i].stp + "/" + list[i].lyr);
        if (list)
            GEN_FREE(list);
        std::sort(out.begin(), out.end());
        return out;
    }
};

} // namespace

TEST_F(DmlUsed, users_in_symbols_derived_symbols_and_steps)
{
    struct used_case {
        const char *name;
        int first_only;
        std::vector<std::string> users;
        int hook_calls; /* layers looked up on disk */
    };
    // With first_only set, the search stops at the first user, a symbol, before any step layer is
    // looked up on disk. The temporary layer never shows up as a user of pad. user has no users at
    // all.
    const used_case cases[] = {
        {"pad", 0, {"1:panel/bot", "1:pcb/bot", "1:pcb/top", "2:pad_45/pad_45", "2:user/user"}, 4},
        {"pad", 1, {"2:user/user"}, 0},
        {"pad_45", 0, {"1:panel/top"}, 4},
        {"user", 0, {}, 4},
    };
    for (const used_case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.first_only ? " first only" : ""));
        used_hook_calls = 0;
        EXPECT_EQ(where_used(c.name, c.first_only), c.users);
        EXPECT_EQ(used_hook_calls, c.hook_calls) << "only unread layers ask the disk";
        EXPECT_EQ(dml_table[pcb_lyrs[1]].is_read, 0) << "an unread user stays unread";
    }

    testing::internal::CaptureStderr();
    // An unknown name fails with DML_FSYM_STATUS_NO_SYM, leaves the list empty and logs the
    // missing name.
    EXPECT_TRUE(where_used("nosuch", 0, DML_FSYM_STATUS_NO_SYM).empty());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("special symbol does not exist - nosuch"), std::string::npos) << err;
}

TEST_F(DmlUsed, derived_symbols_need_their_dependency)
{
    struct derived_case {
        const char *name;
        int yes;
    };
    // The cases show that both a dependency and the name are needed. padded depends on other but
    // does not carry its name, and pad_x carries pad's name with no dependency; neither counts.
    const derived_case cases[] = {{"pad", 1}, {"other", 0}, {"user", 0}, {"pad_x", 0}};
    for (const derived_case &c : cases) {
        SCOPED_TRACE(c.name);
        int yes = -1;
        ASSERT_EQ(dml__fsym_has_derived(job, 1, c.name, &yes), E_OK);
        EXPECT_EQ(yes, c.yes);
    }
    /* The kept list serves later calls until a reload. */
    ASSERT_EQ(dml__data_dependent_clear(ENT_PARENT(derived), 0), E_OK);
    int yes = -1;
    ASSERT_EQ(dml__fsym_has_derived(job, 0, "pad", &yes), E_OK);
    EXPECT_EQ(yes, 0) << "the dependency is read afresh";
}

TEST_F(DmlUsed, reading_the_users_marks_them_changed)
{
    // The unread bot layers get the stub reader, so dml__fsym_users_read can read them. Change
    // flags are reset first, so the marks checked below come only from this call.
    dml_table[pcb_lyrs[1]].ptr.lyr->read_lyr_f = test_read_lyr;
    dml_table[panel_lyrs[1]].ptr.lyr->read_lyr_f = test_read_lyr;
    ASSERT_EQ(dml__data_change_reset(job, 1), E_OK);
    ASSERT_EQ(dml__fsym_users_read(job, "pad"), E_OK);
    EXPECT_EQ(dml_table[pcb_lyrs[1]].is_read, 1) << "bot was read";
    EXPECT_EQ(dml_table[panel_lyrs[1]].is_read, 1);
    // Every user of pad, and each entity above it, is expected to be marked changed. That covers
    // the already read top and the parent symbols of user and pad_45.
    const int marked[] = {pcb,  pcb_lyrs[0],      pcb_lyrs[1], panel,  panel_lyrs[1], ENT_PARENT(user),
                          user, ENT_PARENT(derived), derived};
    for (int id : marked) {
        SCOPED_TRACE(dml_table[id].name);
        uint8_t changed = 0;
        ASSERT_EQ(dml__data_is_changed(id, &changed), E_OK);
        EXPECT_EQ(changed, 1);
    }
    uint8_t changed = 1;
    ASSERT_EQ(dml__data_is_changed(pcb_lyrs[2], &changed), E_OK);
    EXPECT_EQ(changed, 0) << "drill does not use pad";
    ASSERT_EQ(dml__data_is_changed(panel_lyrs[0], &changed), E_OK);
    EXPECT_EQ(changed, 0) << "panel top uses pad_45 only";
}

TEST_F(DmlUsed, the_users_message)
{
    struct mess_case {
        const char *name;
        int num;
        const char *mess;
    };
    // The message names the first user and counts the rest. pad has 5 users, so it reads "and 4
    // more". A symbol with no users gives 0 and an empty message.
    const mess_case cases[] = {
        {"pad", 5, "Symbol: pad (Step user Layer user, and 4 more)"},
        {"pad_45", 1, "Symbol: pad_45 (Step panel Layer top, and 0 more)"},
        {"user", 0, ""},
    };
    for (const mess_case &c : cases) {
        SCOPED_TRACE(c.name);
        char mess[LEN_DESC + 1] = "x";
        int num = -1;
        testing::internal::CaptureStdout();
        ASSERT_EQ(dml__fsym_used_mess(job, c.name, &num, mess), E_OK);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(num, c.num);
        EXPECT_STREQ(mess, c.mess);
    }
}
