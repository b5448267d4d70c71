/* Application hooks: registration by name and the wrappers. */
#include "dml_fixture.h"

// Counts every call that reaches the break hook, so a test can prove that the wrapper forwarded
// each request instead of answering on its own.
static int dml_test_break_calls = 0;
// Answers nonzero only when the count is above 5: a count of 3 gives 0 and a count of 9 gives 1.
static int dml_test_break(int count)
{
    dml_test_break_calls++;
    return count > 5;
}

static int dml_test_syms_calls = 0;
// Hands back an empty list and counts its calls, so a test can tell whether the wrapper consulted
// the hook at all.
static int dml_test_syms(int, const char *, char ***list_p, int *num_list_p)
{
    dml_test_syms_calls++;
    *list_p = nullptr;
    *num_list_p = 0;
    return E_OK;
}

// Returns no name; empty_slots shows the wrapper turning this into an empty string with E_OK.
static const char *dml_test_no_login()
{
    return nullptr;
}
static const char *dml_test_login()
{
    return "operator";
}

/* Empties every slot that a test filled. */
static void dml_test_clear_hooks()
{
    // The count passed to dml__data_set_hooks must match the entries here. A test that fills
    // another slot name needs that name added here, or its hook stays in place for later tests.
    dml_data_hook none[] = {{"break_rtn", nullptr},
                            {"sym_syms_list", nullptr},
                            {"login_name", nullptr},
                            {"stp_online", nullptr},
                            {"attr_exists_rtn", nullptr}};
    dml__data_set_hooks(none, 5);
}

TEST(dml_data_hook, names_ignore_case_and_unknown_ones_are_skipped)
{
    // Names match without regard to case, so "BREAK_RTN" and "Login_Name" fill their slots. The
    // unknown name only prints a message on stderr, and the call still returns E_OK.
    dml_data_hook hooks[] = {{"BREAK_RTN", (void *)dml_test_break},
                             {"no_such_hook", (void *)dml_test_break},
                             {"Login_Name", (void *)dml_test_login}};
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__data_set_hooks(hooks, 3), E_OK);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("variable does not exist - no_such_hook"), std::string::npos) << err;
    dml_test_break_calls = 0;
    // With the hook installed, the wrapper returns the hook's answer: 3 is not above 5, and 9 is.
    EXPECT_EQ(dml__data_break(3), 0);
    EXPECT_NE(dml__data_break(9), 0);
    EXPECT_EQ(dml_test_break_calls, 2);
    // LEN_NAME + 1 leaves room for a name of full length plus its terminator.
    char name[LEN_NAME + 1];
    ASSERT_EQ(dml__data_login_name(name), E_OK);
    EXPECT_STREQ(name, "operator");
    dml_test_clear_hooks();
    // With its slot empty, the break wrapper answers 0 instead of failing, unlike the login and
    // list wrappers below.
    EXPECT_EQ(dml__data_break(100), 0);
    // A null hook array is refused even when the count is 1.
    EXPECT_EQ(dml__data_set_hooks(nullptr, 1), DML_DATA_STATUS_ARG);
}

TEST(dml_data_hook, empty_slots)
{
    // Clears first, so a slot filled by an earlier test cannot make these wrappers succeed.
    dml_test_clear_hooks();
    char name[LEN_NAME + 1] = "x";
    // Starts at 7 so the test can show that a refused call leaves the output untouched.
    uint8_t exists = 7;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__data_login_name(name), DML_DATA_STATUS_ARG);
    EXPECT_EQ(dml__data_attr_exists(1, nullptr, 0, &exists), DML_DATA_STATUS_ARG);
    char **list = nullptr;
    int num = 0;
    EXPECT_EQ(dml__data_lyrs_list(1, "pcb", &list, &num), DML_DATA_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    // Only the login check's text is looked for; the message quotes the pointer condition that
    // failed.
    EXPECT_NE(err.find("(L_PTR (login_name))"), std::string::npos) << err;
    EXPECT_EQ(exists, 7);

    dml_data_hook login[] = {{"login_name", (void *)dml_test_no_login}};
    dml__data_set_hooks(login, 1);
    ASSERT_EQ(dml__data_login_name(name), E_OK);
    // A hook that returns null gives an empty name and E_OK, not an error.
    EXPECT_STREQ(name, "");
    dml_test_clear_hooks();
}

TEST_F(DmlJob, symbols_of_a_symbol_need_a_saved_job)
{
    dml_data_hook hooks[] = {{"sym_syms_list", (void *)dml_test_syms}};
    dml__data_set_hooks(hooks, 1);
    dml_test_syms_calls = 0;
    // Garbage values, so the test can see the wrapper clear both outputs even though it never
    // calls the hook.
    char **list = (char **)1;
    int num = 5;
    ASSERT_EQ(dml__data_sym_syms_list(job, "sym1", &list, &num), E_OK);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(dml_test_syms_calls, 0);
    // Marks the job as saved; after this the same request reaches the hook exactly once.
    dml_table[job].on_disk = 1;
    ASSERT_EQ(dml__data_sym_syms_list(job, "sym1", &list, &num), E_OK);
    EXPECT_EQ(dml_test_syms_calls, 1);
    dml_test_clear_hooks();
}

TEST_F(DmlJob, online_wrapper_with_empty_slot)
{
    dml_test_clear_hooks();
    testing::internal::CaptureStderr();
    // With an empty stp_online slot, both a step and a symbol are refused.
    EXPECT_EQ(dml__data_stp_online(pcb, nullptr), DML_DATA_STATUS_ARG);
    EXPECT_EQ(dml__data_stp_online(sym1, nullptr), DML_DATA_STATUS_ARG);
    // The captured text is thrown away; only the statuses matter here.
    testing::internal::GetCapturedStderr();
}
