/* Entity names: the rule at creation, normalising, duplicate and basic
 * names, origin marks and name lists. */
#include "dml_fixture.h"

TEST(dml_data_name, rule_and_creation_variant)
{
    struct {
        const char *id;
        const char *name;
        int track;
        int check;
        int check_new;
    } cases[] = {
        {"upper case", "Top", 1, 12504, 12504},
        {"legal", "top+1", 1, E_OK, E_OK},
        {"leading dash tracking on", "-.abc", 1, 12504, 12504},
        {"leading dash tracking off", "-.abc", 0, 12504, E_OK},
        {"only dashes tracking on", "--", 1, 12504, 12504},
        {"only dashes tracking off", "--", 0, 12504, E_OK},
        {"dash then illegal, tracking off", "-A", 0, 12504, 12504},
        {"trailing dot", "a.", 1, 12504, 12504},
        {"65 characters", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 1, 12504, 12504},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml__data_set_track(c.track);
        EXPECT_EQ(dml__data_check_name(c.name), c.check);
        EXPECT_EQ(dml__data_check_new_name(c.name), c.check_new);
    }
    dml__data_set_track(1);
}

TEST(dml_data_name, normalising)
{
    struct {
        const char *id;
        const char *in;
        char repl;
        bool trim;
        const char *out;
        int status;
    } cases[] = {
        {"blanks around", " Top layer ", '-', true, "top-layer", E_OK},
        {"underscore", ".hidden", '_', false, "_hidden", E_OK},
        {"legal stays", "pad+3", '-', true, "pad+3", E_OK},
        {"only blanks", "   ", '-', true, "", 12504},
    };
    // Blanks are trimmed, case is lowered, an inner blank and a leading dot become the replacement
    // character, and a legal name stays as it is. On failure the output buffer keeps its earlier
    // contents, as "unchanged" shows.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        char out[LEN_NAME + 1] = "unchanged";
        EXPECT_EQ(dml__data_valid_name(c.in, c.repl, out, c.trim), c.status);
        EXPECT_STREQ(out, c.status == E_OK ? c.out : "unchanged");
    }
    char out[LEN_NAME + 1];
    // The dash variant cuts a 100-character input down to 64 characters.
    ASSERT_EQ(dml__data_valid_name_dash(std::string(100, 'q').c_str(), out), E_OK);
    EXPECT_EQ(std::string(out), std::string(64, 'q'));
}

TEST(dml_data_name, basic_names_and_marks)
{
    struct {
        const char *name;
        const char *basic;
    } basics[] = {{"pad+3", "pad"}, {"pad+0", "pad+0"}, {"pad+x", "pad+x"},  {"pad+", "pad+"},
                  {"+3", "+3"},     {"a+b+2", "a+b"},   {"pad+-1", "pad+-1"}};
    // A "+n" suffix is stripped only when n is a positive integer and a base name comes before it.
    // So pad+0, pad+-1, pad+x, pad+ and +3 stay whole, and a+b+2 loses only its last suffix.
    for (const auto &c : basics) {
        SCOPED_TRACE(c.name);
        char basic[LEN_NAME + 1];
        ASSERT_EQ(dml__data_basic_name(c.name, basic), E_OK);
        EXPECT_STREQ(basic, c.basic);
    }
    struct {
        const char *in;
        const char *out;
    } marks[] = {{"(l)via", "via"}, {"(l)", "(l)"}, {"(x)y", "y"}, {"(j)top", "top"}, {"abcd", "abcd"}};
    // A leading one-letter mark in brackets is removed only when a name follows it; "(l)" on its
    // own is kept.
    for (const auto &c : marks) {
        SCOPED_TRACE(c.in);
        // Three characters beyond LEN_NAME leave room for a bracketed mark in front of a name of
        // full length.
        char name[LEN_NAME + 4];
        ASSERT_EQ(dml__data_list_name2name(c.in, name), E_OK);
        EXPECT_STREQ(name, c.out);
    }
}

TEST_F(DmlJob, duplicate_names)
{
    dml_test_create(DML_ENT_TYPE_LYR, "top+1", pcb);
    std::string long64(64, 'a');
    dml_test_create(DML_ENT_TYPE_LYR, long64.c_str(), pcb);
    struct {
        const char *id;
        int parent;
        std::string name;
        std::string dup;
    } cases[] = {
        {"top and top+1 taken", pcb, "top", "top+2"},
        {"only top taken", panel, "top+1", "top+1"},
        {"nothing of the name", sym1, "top+5", "top"},
        {"top+5 with top and top+1 taken", pcb, "top+5", "top+2"},
        {"free basic", pcb, "new+5", "new"},
        {"64 characters taken", pcb, long64, std::string(62, 'a') + "+1"},
    };
    // The duplicate is built from the basic name. Under pcb, top and top+1 exist, so both "top"
    // and "top+5" give top+2. Panel has only top, so top+1 is free as it stands. Sym1 has nothing
    // by that name, so the basic name "top" comes back. For a 64-character name the base is cut to
    // 62 characters so that "+1" still fits.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        char dup[LEN_NAME + 1];
        ASSERT_EQ(dml__data_dup_name(c.parent, DML_ENT_TYPE_LYR, c.name.c_str(), dup), E_OK);
        EXPECT_EQ(std::string(dup), c.dup);
    }
}

TEST_F(DmlJob, name_lists)
{
    dml_test_create(DML_ENT_TYPE_LYR, "top+2", pcb);
    dml_test_create(DML_ENT_TYPE_LYR, "top+10", pcb);
    char **list = nullptr;
    int num = 0;
    // Names come back in plain byte order, so top+10 sorts before top+2. The temporary profile is
    // not listed.
    ASSERT_EQ(dml__data_list_names(pcb, DML_ENT_TYPE_LYR, nullptr, false, false, &list, &num), E_OK);
    std::vector<std::string> got(list, list + num);
    gen__str_list_free(list, num);
    /* Without a matrix byte order; the temporary profile is left out. */
    EXPECT_EQ(got, (std::vector<std::string>{"bot", "drill", "top", "top+10", "top+2"}));

    // The pattern selects by name, and the true flag puts the "(j)" mark before each name.
    ASSERT_EQ(dml__data_list_names(job, DML_ENT_TYPE_STP, "p*", false, true, &list, &num), E_OK);
    got.assign(list, list + num);
    gen__str_list_free(list, num);
    EXPECT_EQ(got, (std::vector<std::string>{"(j)panel", "(j)pcb"}));

    // An upper-case pattern matches lower-case names.
    ASSERT_EQ(dml__data_list_names(pcb, DML_ENT_TYPE_LYR, "T*P*", false, false, &list, &num), E_OK);
    got.assign(list, list + num);
    gen__str_list_free(list, num);
    EXPECT_EQ(got, (std::vector<std::string>{"top", "top+10", "top+2"}));

    // Lists every layer whose basic name is that of top+7, whether or not it carries a suffix.
    ASSERT_EQ(dml__data_dup_list(pcb, "top+7", DML_ENT_TYPE_LYR, &list, &num), E_OK);
    got.assign(list, list + num);
    gen__str_list_free(list, num);
    EXPECT_EQ(got, (std::vector<std::string>{"top", "top+10", "top+2"}));
}

TEST_F(DmlJob, name_getters)
{
    char name[LEN_NAME + 1] = "x";
    // An invalid id gives an empty name, and a null buffer is accepted without an error.
    ASSERT_EQ(dml__data_get_name(NULL_DID, name), E_OK);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(dml__data_get_name(pcb, nullptr), E_OK);
    int parent = 0;
    ASSERT_EQ(dml__data_get_parent(pcb_lyrs[1], &parent, name), E_OK);
    EXPECT_EQ(parent, pcb);
    EXPECT_STREQ(name, "pcb");
    ASSERT_EQ(dml__data_get_parent(job, &parent, name), E_OK);
    EXPECT_EQ(parent, NULL_DID);
    EXPECT_STREQ(name, "");
    char **names = nullptr;
    int num = 0;
    // The path runs from the job down to the entity: job, then pcb, then bot.
    ASSERT_EQ(dml__data_name_path(pcb_lyrs[1], &names, &num), E_OK);
    ASSERT_EQ(num, 3);
    EXPECT_STREQ(names[0], "job");
    EXPECT_STREQ(names[2], "bot");
    gen__str_list_free(names, num);
}
