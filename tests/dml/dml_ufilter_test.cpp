/* User filters and rule sets of the library job: creation and lookup by the
 * name as given, the growth of lines and rules, line limits, attribute
 * values of rules, moving rules, temporary copies and equality. */
#include "dml_atr_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

// Runs each test on the job with is_lib on, so that the filter and rule set calls find a library;
// TearDown deletes the rule sets and then turns is_lib off.
class DmlLibFilters : public DmlAtr
{
protected:
    void SetUp() override
    {
        DmlAtr::SetUp();
        set_lib(true);
    }

    void TearDown() override
    {
        /* rule sets first, while the attribute table still tells their text values */
        for (int id : dml_test_kids(job)) {
            if (IS_RSET(id)) {
                EXPECT_EQ(dml__data_delete_no_record(id), E_OK);
            }
        }
        // Turned off here because SetUp turned it on; a test may already have turned it off and
        // back on.
        set_lib(false);
        DmlAtr::TearDown();
    }

    void set_lib(bool on)
    {
        dml_data_arg a = DML_ARG("is_lib", on ? 1 : 0);
        ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
    }

    // Counts the job's children for which IS_UFILTER holds, adding its value for each one.
    int num_ufilters()
    {
        int n = 0;
        for (int id : dml_test_kids(job))
            n += IS_UFILTER(id);
        return n;
    }

    // Casts the entity's data pointer without checking the type, so these helpers are only meant
    // for ids of a filter or a rule set.
    dml_ufilter_struc *uf(int id) { return (dml_ufilter_struc *)ENT_PTR(id).any; }
    dml_rset_struc *rs(int id) { return (dml_rset_struc *)ENT_PTR(id).any; }

    // On a failed create the failure is recorded and NULL_DID is returned, so the test that calls
    // this fails instead of stopping.
    int new_rset(const char *name)
    {
        int id = NULL_DID;
        EXPECT_EQ(dml__rset_create(name, "a rule set", &id), E_OK);
        return id;
    }

    // Starts from the values of dml__rset_init_rule and changes only the name, which snprintf cuts
    // to fit the field.
    void add_named_rule(int rsid, const char *name)
    {
        dml_rset_rule_struc r;
        dml__rset_init_rule(&r);
        std::snprintf(r.name, sizeof r.name, "%s", name);
        ASSERT_EQ(dml__rset_add_rule(rsid, &r), E_OK);
    }

    // Reads the names straight from the record, in stored order, so that moves and deletes can be
    // compared in full.
    std::vector<std::string> rule_names(int rsid)
    {
        std::vector<std::string> v;
        for (int i = 0; i < rs(rsid)->num_rules; i++)
            v.push_back(rs(rsid)->rules[i].name);
        return v;
    }
};

// A second create under the same name fails with ARG and leaves id2 at NULL_DID. The entity keeps
// the legal form of the name, so "My Filter" is stored as "my_filter".
TEST_F(DmlLibFilters, a_name_twice_is_refused_and_leaves_one_filter)
{
    int id = NULL_DID, id2 = NULL_DID;
    ASSERT_EQ(dml__ufilter_create("My Filter", "pads only", &id), E_OK);
    EXPECT_EQ(dml__ufilter_create("My Filter", "again", &id2), DML_UFILTER_STATUS_ARG);
    EXPECT_EQ(id2, NULL_DID);
    EXPECT_EQ(num_ufilters(), 1);
    EXPECT_STREQ(dml_table[id].name, "my_filter") << "the entity name is the legal form";
    uint8_t changed = 0;
    ASSERT_EQ(dml__data_is_changed(id, &changed), E_OK);
    EXPECT_TRUE(changed) << "a new filter is to be written";
}

// Lookup uses the name exactly as given at creation. Another case, the legal form or a trailing
// space all miss: find gives NULL_DID and exists gives 0.
TEST_F(DmlLibFilters, found_by_the_name_as_given_not_by_another_case)
{
    int id = NULL_DID;
    ASSERT_EQ(dml__ufilter_create("My Filter", "", &id), E_OK);
    struct { const char *name; bool found; } cases[] = {{"My Filter", true}, {"my filter", false},
                                                         {"my_filter", false}, {"My Filter ", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int found = NULL_DID, exists = -1;
        ASSERT_EQ(dml__ufilter_find(c.name, &found), E_OK);
        ASSERT_EQ(dml__ufilter_exists(c.name, &exists), E_OK);
        EXPECT_EQ(found, c.found ? id : NULL_DID);
        EXPECT_EQ(exists, c.found ? 1 : 0);
    }
}

TEST_F(DmlLibFilters, names_that_would_leave_the_folder_are_refused)
{
    // Each of these names is either refused with ARG, leaving the id at NULL_DID, or accepted
    // under a stored name that does not start with a dot and contains no slash. Accepted filters
    // are deleted, so the count ends at 0.
    for (const char *name : {".", "..", "../x", "/", ".hidden"}) {
        SCOPED_TRACE(name);
        int id = NULL_DID;
        int status = dml__ufilter_create(name, "", &id);
        if (status == E_OK) {
            EXPECT_NE(dml_table[id].name[0], '.');
            EXPECT_EQ(std::strchr(dml_table[id].name, '/'), nullptr);
            EXPECT_EQ(dml__ufilter_delete(id), E_OK);
        } else {
            EXPECT_EQ(status, DML_UFILTER_STATUS_ARG);
            EXPECT_EQ(id, NULL_DID);
        }
    }
    EXPECT_EQ(num_ufilters(), 0);
}

// The line slots start at 20 and the 21st line grows them to 60.
TEST_F(DmlLibFilters, the_21st_line_grows_the_slots_from_20_to_60)
{
    int id = NULL_DID;
    ASSERT_EQ(dml__ufilter_create("f", "", &id), E_OK);
    EXPECT_EQ(uf(id)->alloc_cmd_lines, 20);
    for (int i = 0; i < 21; i++) {
        ASSERT_EQ(dml__ufilter_add_cmd(id, ("line " + std::to_string(i)).c_str()), E_OK);
        EXPECT_EQ(uf(id)->alloc_cmd_lines, i < 20 ? 20 : 60) << i;
    }
    char line[64];
    ASSERT_EQ(dml__ufilter_get_cmd(id, 20, line, 63), E_OK);
    EXPECT_STREQ(line, "line 20");
    // Index 21 is one past the last line: the output is empty and the status is still E_OK.
    ASSERT_EQ(dml__ufilter_get_cmd(id, 21, line, 63), E_OK);
    EXPECT_STREQ(line, "") << "out of range: empty, success";
    ASSERT_EQ(dml__ufilter_delete_cmd(id, 0), E_OK);
    ASSERT_EQ(dml__ufilter_get_cmd(id, 0, line, 63), E_OK);
    EXPECT_STREQ(line, "line 1");
}

TEST_F(DmlLibFilters, get_cmd_limit_and_memory_of_the_lines)
{
    int id = NULL_DID;
    ASSERT_EQ(dml__ufilter_create("f", "", &id), E_OK);
    ASSERT_EQ(dml__ufilter_add_cmd(id, "abcde"), E_OK);
    ASSERT_EQ(dml__ufilter_add_cmd(id, "abcdef"), E_OK);
    char line[16];
    // The limit of 5 counts characters without the terminator. "abcde" fits, while "abcdef" fails
    // with ARG and leaves the output empty.
    EXPECT_EQ(dml__ufilter_get_cmd(id, 0, line, 5), E_OK);
    EXPECT_STREQ(line, "abcde");
    EXPECT_EQ(dml__ufilter_get_cmd(id, 1, line, 5), DML_UFILTER_STATUS_ARG);
    EXPECT_STREQ(line, "");

    // Filter "g" holds "ab" and "a": 3 plus 2 text bytes and two line pointers, which is 21 bytes
    // with 8-byte pointers.
    int id2 = NULL_DID, mem = 0;
    ASSERT_EQ(dml__ufilter_create("g", "", &id2), E_OK);
    ASSERT_EQ(dml__ufilter_add_cmd(id2, "ab"), E_OK);
    ASSERT_EQ(dml__ufilter_add_cmd(id2, "a"), E_OK);
    ASSERT_EQ(dml__ufilter_mem_usage(id2, &mem), E_OK);
    /* "ab" and "a" with their ends, and the pointer of each line */
    EXPECT_EQ(mem, (int)(3 + 2 + 2 * sizeof(char *)));
}

TEST_F(DmlLibFilters, without_a_library_every_lookup_is_813501)
{
    // With is_lib off, exists, find, create and list all return NOLIB, and create sets the id to
    // NULL_DID.
    set_lib(false);
    int exists = 7, id = 7;
    EXPECT_EQ(dml__ufilter_exists("x", &exists), DML_UFILTER_STATUS_NOLIB);
    EXPECT_EQ(dml__ufilter_find("x", &id), DML_UFILTER_STATUS_NOLIB);
    EXPECT_EQ(dml__ufilter_create("x", "", &id), DML_UFILTER_STATUS_NOLIB);
    EXPECT_EQ(id, NULL_DID);
    char **list = nullptr;
    int num = 0, width = 0;
    EXPECT_EQ(dml__ufilter_list(&list, &num, 20, &width, " - "), DML_UFILTER_STATUS_NOLIB);
    set_lib(true);
}

TEST_F(DmlLibFilters, list_pads_names_and_skips_temporary_copies)
{
    int a = NULL_DID, b = NULL_DID, tmp = NULL_DID;
    ASSERT_EQ(dml__ufilter_create("Pads", "all pads", &a), E_OK);
    ASSERT_EQ(dml__ufilter_create("Long name here", "x", &b), E_OK);
    ASSERT_EQ(dml__ufilter_add_cmd(a, "filter_reset,filter_name=popup"), E_OK);
    // The temporary copy carries the same command lines as its source.
    ASSERT_EQ(dml__ufilter_copy_tmp(a, &tmp), E_OK);
    EXPECT_TRUE(dml_table[tmp].temporary);
    char line[64];
    ASSERT_EQ(dml__ufilter_get_cmd(tmp, 0, line, 63), E_OK);
    EXPECT_STREQ(line, "filter_reset,filter_name=popup");
    char **list = nullptr;
    int num = 0, width = 0;
    // Names are padded to the longest listed name, "Long name here" with 14 characters, which is
    // above the minimum of 8, and the width returned is 14. Names appear as given, and the
    // temporary copy is not listed.
    ASSERT_EQ(dml__ufilter_list(&list, &num, 8, &width, "   - "), E_OK);
    std::vector<std::string> got(list, list + num);
    gen__str_list_free(list, num);
    EXPECT_EQ(width, 14);
    EXPECT_EQ(got, (std::vector<std::string>{"Pads             - all pads", "Long name here   - x"}));
}

TEST_F(DmlLibFilters, a_rule_set_without_rules_passes_and_eleven_rules_allocate_10_then_30)
{
    // A rule set with no rules passes the check and holds no rule array. The first rule allocates
    // 10 slots and the 11th grows them to 30.
    int rsid = new_rset("Checks");
    EXPECT_EQ(dml__rset_check(rsid), E_OK);
    EXPECT_EQ(rs(rsid)->rules, nullptr);
    EXPECT_EQ(rs(rsid)->num_rules, 0);
    EXPECT_EQ(rs(rsid)->alloc_rules, 0);
    for (int i = 0; i < 11; i++) {
        add_named_rule(rsid, ("r" + std::to_string(i)).c_str());
        EXPECT_EQ(rs(rsid)->alloc_rules, i < 10 ? 10 : 30) << i;
    }
    EXPECT_EQ(dml__rset_check(rsid), E_OK);
    char name[LEN_NAME + 1];
    ASSERT_EQ(dml__rset_get_name(rsid, name), E_OK);
    EXPECT_STREQ(name, "Checks");
}

TEST_F(DmlLibFilters, a_broken_count_fails_the_check)
{
    int rsid = new_rset("Checks");
    // Collects and drops what stderr has captured so far and starts capturing again, so that the
    // search below sees only this test's output.
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    // A count of 1 with no slots allocated breaks the rule that 0 <= num_rules <= alloc_rules. The
    // count is put back to 0 before TearDown deletes the set.
    rs(rsid)->num_rules = 1;
    int num = 0;
    EXPECT_EQ(dml__rset_num_rules(rsid, &num), DML_RSET_STATUS_ARG);
    EXPECT_NE(take().find("((rset->num_rules >= 0 ) && (rset->num_rules <= rset->alloc_rules))"), std::string::npos)
        << "or its equivalent text";
    rs(rsid)->num_rules = 0;
}

TEST_F(DmlLibFilters, an_attribute_set_twice_keeps_the_second_value)
{
    // The attribute numbers returned here are what the rule values name in atr_num.
    int n_int = add_int("width_class", 0, 0, 100);
    int n_txt = add_txt("note", "", 0, 64);
    int rsid = new_rset("Checks");
    add_named_rule(rsid, "r0");
    dml_atr_val v{};
    v.atr_num = n_int;
    v.u.i = 5;
    ASSERT_EQ(dml__rset_set_attr(rsid, 0, &v), E_OK);
    v.u.i = 7;
    // Setting the same attribute again replaces the value, so the rule ends with two attributes,
    // not four.
    ASSERT_EQ(dml__rset_set_attr(rsid, 0, &v), E_OK);
    char text1[] = "first", text2[] = "second";
    dml_atr_val t{};
    t.atr_num = n_txt;
    t.u.t = text1;
    ASSERT_EQ(dml__rset_set_attr(rsid, 0, &t), E_OK);
    t.u.t = text2;
    ASSERT_EQ(dml__rset_set_attr(rsid, 0, &t), E_OK);
    // Rule 5 does not exist: the call succeeds and changes nothing, and the count checked below
    // stays 2.
    EXPECT_EQ(dml__rset_set_attr(rsid, 5, &t), E_OK) << "a rule out of range: nothing";
    int num = 0;
    ASSERT_EQ(dml__rset_num_attrs(rsid, 0, &num), E_OK);
    EXPECT_EQ(num, 2);
    dml_atr_val got{};
    // Index 0 gives the integer 7. Index 1 gives the text as a copy that the caller frees. Index 2
    // is past the end and gives atr_num -1 with E_OK.
    ASSERT_EQ(dml__rset_get_attr(rsid, 0, 0, &got), E_OK);
    EXPECT_EQ(got.atr_num, n_int);
    EXPECT_EQ(got.u.i, 7);
    ASSERT_EQ(dml__rset_get_attr(rsid, 0, 1, &got), E_OK);
    EXPECT_STREQ(got.u.t, "second");
    EXPECT_NE(got.u.t, rs(rsid)->rules[0].attributes[1].u.t) << "a copy";
    GEN_FREE(got.u.t);
    ASSERT_EQ(dml__rset_get_attr(rsid, 0, 2, &got), E_OK);
    EXPECT_EQ(got.atr_num, -1);
}

TEST_F(DmlLibFilters, moving_rule_0_of_four_to_place_2)
{
    int rsid = new_rset("Checks");
    for (const char *n : {"0", "1", "2", "3"})
        add_named_rule(rsid, n);
    // Moving 0 to 2 takes rule "0" out and inserts it at index 2 of the rest, giving 1, 2, 0, 3;
    // moving 2 to 0 undoes this. Index 4 is past the four rules and is refused.
    ASSERT_EQ(dml__rset_move_rule(rsid, 0, 2), E_OK);
    EXPECT_EQ(rule_names(rsid), (std::vector<std::string>{"1", "2", "0", "3"}));
    ASSERT_EQ(dml__rset_move_rule(rsid, 2, 0), E_OK);
    EXPECT_EQ(rule_names(rsid), (std::vector<std::string>{"0", "1", "2", "3"}));
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__rset_move_rule(rsid, 0, 4), DML_RSET_STATUS_ARG);
    ASSERT_EQ(dml__rset_delete_rule(rsid, 1), E_OK);
    EXPECT_EQ(rule_names(rsid), (std::vector<std::string>{"0", "2", "3"}));
}

TEST_F(DmlLibFilters, a_temporary_copy_of_a_long_name_gets_a_store_name)
{
    // A 60-character name: the temporary copy's name must not begin with it, so it is not the long
    // name cut to fit plus a suffix, yet rset_equal still reports the copy equal to its source.
    std::string long_name(60, 'a');
    int rsid = new_rset(long_name.c_str());
    add_named_rule(rsid, "r0");
    int tmp = NULL_DID;
    ASSERT_EQ(dml__rset_copy_tmp(rsid, &tmp, "_copy1"), E_OK);
    EXPECT_TRUE(dml_table[tmp].temporary);
    std::string tmp_name = dml_table[tmp].name;
    EXPECT_EQ(tmp_name.rfind(long_name, 0), std::string::npos) << tmp_name << ": not the name cut";
    int eq = 0;
    ASSERT_EQ(dml__rset_equal(rsid, tmp, &eq), E_OK);
    EXPECT_EQ(eq, 1) << "same header and rules";

    // A short name simply gets the suffix, giving "short_copy1".
    int short_id = new_rset("short");
    int tmp2 = NULL_DID;
    ASSERT_EQ(dml__rset_copy_tmp(short_id, &tmp2, "_copy1"), E_OK);
    EXPECT_STREQ(dml_table[tmp2].name, "short_copy1");
    dml_rset_lib_struc lib{};
    // Lists only the two non-temporary sets, under their names as given. The list is released with
    // dml__rset_lib_free.
    ASSERT_EQ(dml__rset_lib_list(&lib), E_OK);
    ASSERT_EQ(lib.num_infos, 2) << "temporary sets are not listed";
    EXPECT_EQ(std::string(lib.infos[0].name), long_name);
    EXPECT_STREQ(lib.infos[1].name, "short");
    dml__rset_lib_free(&lib);
}

TEST_F(DmlLibFilters, sets_differing_in_a_float_value_are_not_equal)
{
    int n_flt = add_flt("clearance", 0, 0, 10, 1);
    int a = new_rset("a"), b = new_rset("b");
    for (int id : {a, b})
        add_named_rule(id, "r");
    // Gives b the same header as a, so that only the rule values can make the two sets differ.
    ASSERT_EQ(dml__rset_set_hdr(b, "a", "a rule set"), E_OK);
    dml_atr_val v{};
    v.atr_num = n_flt;
    v.u.f = 1.25f;
    ASSERT_EQ(dml__rset_set_attr(a, 0, &v), E_OK);
    ASSERT_EQ(dml__rset_set_attr(b, 0, &v), E_OK);
    int eq = 0;
    ASSERT_EQ(dml__rset_equal(a, b, &eq), E_OK);
    EXPECT_EQ(eq, 1);
    // A difference of 0.0001 in the float value is enough for the sets to compare unequal.
    v.u.f = 1.2501f;
    ASSERT_EQ(dml__rset_set_attr(b, 0, &v), E_OK);
    ASSERT_EQ(dml__rset_equal(a, b, &eq), E_OK);
    EXPECT_EQ(eq, 0);
}

TEST_F(DmlLibFilters, delete_removes_the_one_file_never_a_folder)
{
    // Points the job's directory at a fresh mkdtemp folder. "Plain" is stored as a file and
    // "Folder" as a directory holding a file.
    char templ[] = "/tmp/jox-dml-rset-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    std::string dir = templ;
    std::snprintf(dml_table[job].ptr.job->dir_path, LEN_PATH + 1, "%s", dir.c_str());
    ::mkdir((dir + "/rule_sets").c_str(), 0755);
    int file_set = new_rset("Plain");
    int dir_set = new_rset("Folder");
    std::ofstream(dir + "/rule_sets/plain") << "HEADER {\n}\n";
    ::mkdir((dir + "/rule_sets/folder").c_str(), 0755);
    std::ofstream(dir + "/rule_sets/folder/keep") << "x";
    // Deleting the sets removes the file "plain" but leaves the folder and its file in place; both
    // entities are gone either way.
    ASSERT_EQ(dml__rset_delete(file_set), E_OK);
    ASSERT_EQ(dml__rset_delete(dir_set), E_OK);
    struct stat st;
    EXPECT_NE(::stat((dir + "/rule_sets/plain").c_str(), &st), 0);
    EXPECT_EQ(::stat((dir + "/rule_sets/folder/keep").c_str(), &st), 0);
    EXPECT_FALSE(IS_RSET(file_set));
    EXPECT_FALSE(IS_RSET(dir_set));
    // Clears the path and removes the whole temporary tree, so nothing is left on disk for later
    // tests.
    dml_table[job].ptr.job->dir_path[0] = '\0';
    std::filesystem::remove_all(dir);
}
