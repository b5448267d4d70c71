/* Command registry and typed fields: registration rules, lookup by group,
 * parsing, formatting, units and the refusals of each field type. */
#include "gen_line_fixture.h"

#include <cstring>
#include <string>

using namespace linefix;

// The fixture's starting registration leaves "edit_only" unfindable through gen__line_find_do with
// the arguments 0, 1, and the extended text for the status then carries the view-mode wording.
// After the table is registered again with view_mode cleared, the same call finds the row, and an
// unknown name gets the shorter "Unknown Command" text.
TEST_F(registry, view_mode_skips_rows_not_marked_for_it)
{
    int cnum;
    EXPECT_EQ(gen__line_find_do("edit_only", GEN_LINE_GROUP_NULL, 0, 1, &cnum), GEN_LINE_STATUS_UNKNOWN);
    ASSERT_NE(gen__err_ext_get(GEN_LINE_STATUS_UNKNOWN), nullptr);
    EXPECT_STREQ(gen__err_ext_get(GEN_LINE_STATUS_UNKNOWN), "Unknown or disabled Command in View mode: edit_only");

    // The registration just below must return E_OK, so this call must have removed the earlier
    // null-group rows. Registering the same names again in one group otherwise gives
    // GEN_LINE_STATUS_TWICE, as the next test shows.
    gen__line_unregister(-2);
    // Only this change separates the two lookups, so the test relies on view_mode being read when
    // the table is registered, not when a lookup runs.
    view_mode = 0;
    ASSERT_EQ(gen__line_register(table, table_rows, GEN_LINE_GROUP_NULL), E_OK);
    EXPECT_EQ(gen__line_find_do("edit_only", GEN_LINE_GROUP_NULL, 0, 1, &cnum), E_OK);
    EXPECT_EQ(gen__line_find_do("nothing", GEN_LINE_GROUP_NULL, 0, 1, &cnum), GEN_LINE_STATUS_UNKNOWN);
    EXPECT_STREQ(gen__err_ext_get(GEN_LINE_STATUS_UNKNOWN), "Unknown Command: nothing");
}

// Registration goes row by row and stops at the first clash. "first_new" stays registered, "FIX"
// clashes with the fixture's "fix" (names compare without regard to case), and "after" is never
// added.
TEST_F(registry, name_twice_in_one_group_stops_registration)
{
    gen_line_comm_struc two[] = {
        {.name = "first_new", .rtn = handler, .view_ok = 1},
        {.name = "FIX", .rtn = handler, .view_ok = 1},
        {.name = "after", .rtn = handler, .view_ok = 1},
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(gen__line_register(two, 3, GEN_LINE_GROUP_NULL), GEN_LINE_STATUS_TWICE);
    // A duplicate is reported only through the status; nothing may reach stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    int cnum;
    EXPECT_EQ(gen__line_find_do("first_new", GEN_LINE_GROUP_NULL, 1, 0, &cnum), E_OK);
    EXPECT_EQ(gen__line_find_do("after", GEN_LINE_GROUP_NULL, 1, 0, &cnum), GEN_LINE_STATUS_UNKNOWN);

    /* an editor group may hold a name the null group holds */
    EXPECT_EQ(gen__line_register(two + 2, 1, 3), E_OK);
    // The same row twice in editor group 3 clashes, so names must be unique within a group, not
    // across groups.
    EXPECT_EQ(gen__line_register(two + 2, 1, 3), GEN_LINE_STATUS_TWICE);
    // A negative group such as -5 is refused with its own status before any duplicate check can
    // matter.
    EXPECT_EQ(gen__line_register(two, 1, -5), GEN_LINE_STATUS_GROUP);
}

// Groups 3 and 4 each get their own row for one name, and the lookup ignores case. A lookup from
// the null group, or from group 7 which has no row of its own, returns the earliest registered row
// (c3), not an error.
TEST_F(registry, group_lookup_finds_its_own_then_any)
{
    gen_line_comm_struc row[] = {{.name = "zoom", .rtn = handler, .view_ok = 1}};
    ASSERT_EQ(gen__line_register(row, 1, 3), E_OK);
    ASSERT_EQ(gen__line_register(row, 1, 4), E_OK);
    int c3, c4, cany, c7;
    ASSERT_EQ(gen__line_find("zoom", 3, &c3), E_OK);
    ASSERT_EQ(gen__line_find("ZOOM", 4, &c4), E_OK);
    ASSERT_EQ(gen__line_find("zoom", GEN_LINE_GROUP_NULL, &cany), E_OK);
    ASSERT_EQ(gen__line_find("zoom", 7, &c7), E_OK);
    EXPECT_NE(c3, c4);
    EXPECT_EQ(gen__line_comm(c3)->group, 3);
    EXPECT_EQ(gen__line_comm(c4)->group, 4);
    EXPECT_EQ(cany, c3);
    EXPECT_EQ(c7, c3);

    /* removing a group frees only its rows, and a freed row is reused */
    ASSERT_EQ(gen__line_unregister(3), E_OK);
    // With group 3's row gone, the fallback lands on the group 4 row, the only "zoom" row left.
    ASSERT_EQ(gen__line_find("zoom", GEN_LINE_GROUP_NULL, &cany), E_OK);
    EXPECT_EQ(cany, c4);
    ASSERT_EQ(gen__line_register(row, 1, 5), E_OK);
    int c5;
    ASSERT_EQ(gen__line_find("zoom", 5, &c5), E_OK);
    // The group 5 row takes the index freed by the group 3 row, so row numbers are reused and not
    // only appended.
    EXPECT_EQ(c5, c3);
}

TEST_F(registry, registry_grows_past_fifty_rows)
{
    // Every name is built before any c_str() pointer is taken. A later push_back could reallocate
    // the vector and move short strings, which would leave earlier pointers dangling.
    std::vector<std::string> names;
    std::vector<gen_line_comm_struc> rows;
    for (int i = 0; i < 120; i++)
        names.push_back("c" + std::to_string(i));
    for (auto &n : names)
        rows.push_back({.name = n.c_str(), .rtn = handler, .view_ok = 1});
    // All 120 rows go in through one call to group 9 and must come back in the order they were
    // registered.
    ASSERT_EQ(gen__line_register(rows.data(), (int)rows.size(), 9), E_OK);
    char **list = nullptr;
    int count = 0;
    // The list and each string in it are allocated for the caller, which frees every entry and
    // then the array with GEN_FREE.
    ASSERT_EQ(gen__line_names(9, &list, &count), E_OK);
    ASSERT_EQ(count, 120);
    EXPECT_STREQ(list[0], "c0");
    EXPECT_STREQ(list[119], "c119");
    for (int i = 0; i < count; i++)
        GEN_FREE(list[i]);
    GEN_FREE(list);
    /* fields of rows registered before the growth still read */
    EXPECT_EQ(formatted("fix", "opt", 0), "no");
}

// Each case registers one row in group 2 with one faulty field. Registration must fail with the
// listed status, and the row must not be findable afterwards, so a refused row leaves nothing
// behind. Layout faults (max below min, an unknown type value, an option field without options,
// text length bounds reversed) give GEN_LINE_STATUS_ARG. A default that fails to parse gives that
// type's parse status, here GEN_LINE_STATUS_INT for "x".
TEST_F(registry, bad_table_rows_are_refused)
{
    gen_line_field_struc bad_int[] = {{.type = GEN_LINE_INT, .name = "n", .def = "0", .min_val = 5, .max_val = 1}};
    gen_line_field_struc bad_def[] = {{.type = GEN_LINE_INT, .name = "n", .def = "x", .min_val = 0, .max_val = 9}};
    gen_line_field_struc bad_type[] = {{.type = 7, .name = "n", .def = "0"}};
    gen_line_field_struc no_opts[] = {{.type = GEN_LINE_OPTION, .name = "o", .def = "a", .num_opts = 0}};
    gen_line_field_struc bad_len[] = {{.type = GEN_LINE_TEXT, .name = "t", .def = "", .min_text_len = 3, .max_text_len = 2}};
    struct {
        const char *id;
        gen_line_field_struc *fields;
        int status;
    } cases[] = {
        {"max below min", bad_int, GEN_LINE_STATUS_ARG},
        {"default refused", bad_def, GEN_LINE_STATUS_INT},
        {"type word", bad_type, GEN_LINE_STATUS_ARG},
        {"no options", no_opts, GEN_LINE_STATUS_ARG},
        {"length bounds", bad_len, GEN_LINE_STATUS_ARG},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        gen_line_comm_struc row[] = {{.name = "bad", .rtn = handler, .fields = c.fields, .num_fields = 1, .view_ok = 1}};
        // Refusals may print diagnostics; the output is captured and dropped, and only the status
        // is checked.
        testing::internal::CaptureStderr();
        EXPECT_EQ(gen__line_register(row, 1, 2), c.status);
        testing::internal::GetCapturedStderr();
        int cnum;
        EXPECT_EQ(gen__line_find_do("bad", 2, 1, 0, &cnum), GEN_LINE_STATUS_UNKNOWN);
    }
}

/* One text assignment per case: status, then the field's text at units 0 and 1. */
TEST_F(registry, parse_and_format_by_type)
{
    // Each case parses one text at the given units and checks the text shown at units 0 and 1.
    // Distance fields store inches: "rd" given 25.4 at units 1 stores 1 and shows "1" and "25.4".
    // "id" given 40 at units 1 is 40 / 25.4 = 1.575, stored rounded to 2, shown as 2 * 25.4 =
    // 50.8, which prints "51". A refused case shows the default ("0", "no" or ""). Set fields fold
    // case, ignore blanks after ";", list members in option order and drop "zz" without a refusal.
    struct {
        const char *id;
        const char *field;
        const char *text;
        int units;
        int status;
        const char *inch;
        const char *metric;
    } cases[] = {
        {"int trailing", "n", "12abc", 0, E_OK, "12", "12"},
        {"int blanks sign", "n", "  -7", 0, E_OK, "-7", "-7"},
        {"int none", "n", "abc", 0, GEN_LINE_STATUS_INT, "0", "0"},
        {"int range", "n", "1001", 0, GEN_LINE_STATUS_INT, "0", "0"},
        {"real half", "r", "2.5", 0, E_OK, "2.5", "2.5"},
        {"real whole", "r", "3", 0, E_OK, "3", "3"},
        {"real none", "r", "x1", 0, GEN_LINE_STATUS_REAL, "0", "0"},
        {"real dist mm", "rd", "25.4", 1, E_OK, "1", "25.4"},
        {"real dist inch", "rd", "2", 0, E_OK, "2", "50.8"},
        {"int dist mm", "id", "254", 1, E_OK, "10", "254"},
        {"int dist rounds", "id", "40", 1, E_OK, "2", "51"},
        {"option caps", "opt", "YES", 0, E_OK, "yes", "yes"},
        {"option unknown", "opt", "maybe", 0, GEN_LINE_STATUS_OPTION, "no", "no"},
        {"set escaped", "set", "a\\;b", 0, E_OK, "a\\;b", "a\\;b"},
        {"set blanks", "set", "a; b", 0, E_OK, "a\\;b", "a\\;b"},
        {"set order", "set", "c;A;zz", 0, E_OK, "a\\;c", "a\\;c"},
        {"set empty", "set", "", 0, E_OK, "", ""},
        {"text at max", "txt", "12345678", 0, E_OK, "12345678", "12345678"},
        {"text over max", "txt", "123456789", 0, GEN_LINE_STATUS_TEXT_LEN, "", ""},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Defaults are restored before each case, so a refused parse must leave the default in
        // place rather than the previous case's value.
        ASSERT_EQ(gen__line_set_defaults(cnum_of("fix")), E_OK);
        testing::internal::CaptureStderr();
        EXPECT_EQ(gen__line_parse_value(field("fix", c.field), c.text, c.units, GEN_LINE_GROUP_NULL), c.status);
        std::string err = testing::internal::GetCapturedStderr();
        // Every refusal must name the field as "Field=<name>" on stderr.
        if (c.status != E_OK) {
            EXPECT_NE(err.find("Field=" + std::string(c.field)), std::string::npos) << err;
        }
        EXPECT_EQ(formatted("fix", c.field, 0), c.inch);
        EXPECT_EQ(formatted("fix", c.field, 1), c.metric);
    }
}

// Each status keeps the extended text of its latest refusal, and gen__err_ext_get returns it by
// status. One status can carry several wordings: a non-number and an out-of-range number both give
// GEN_LINE_STATUS_INT with different texts. For the entity field, the blank in "a b" is refused as
// an illegal character.
TEST_F(registry, refusal_texts_go_with_their_status)
{
    struct {
        const char *id;
        const char *field;
        const char *text;
        int status;
        const char *ext;
    } cases[] = {
        {"int", "n", "abc", GEN_LINE_STATUS_INT, "Illegal integer value for field n : abc"},
        {"int range", "n", "5000", GEN_LINE_STATUS_INT, "integer value for field n out of range: 5000"},
        {"real", "r", "?", GEN_LINE_STATUS_REAL, "Illegal floating value for field r: ?"},
        {"option", "opt", "x", GEN_LINE_STATUS_OPTION, "Illegal option value for field opt : x"},
        {"long", "txt", "abcdefghi", GEN_LINE_STATUS_TEXT_LEN, "Field: txt is more than 8 characters long: abcdefghi"},
        {"chars", "ent", "a b", GEN_LINE_STATUS_CHARS, "Field: ent contains illegal characters: a b"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        testing::internal::CaptureStderr();
        EXPECT_EQ(gen__line_parse_value(field("fix", c.field), c.text, 0, GEN_LINE_GROUP_NULL), c.status);
        testing::internal::GetCapturedStderr();
        ASSERT_NE(gen__err_ext_get(c.status), nullptr);
        EXPECT_STREQ(gen__err_ext_get(c.status), c.ext);
    }
}

TEST_F(registry, real_sum_formats_short)
{
    // 0.1 + 0.2 is not exactly 0.3 as a double, and the formatter must still print "0.3"; -0.5
    // must keep its sign and its leading zero.
    gen_line_arg_struc arg = {.name = "r"};
    arg.val.d = 0.1 + 0.2;
    ASSERT_EQ(gen__line_set_args(cnum_of("fix"), &arg, 1, 0), E_OK);
    EXPECT_EQ(formatted("fix", "r", 0), "0.3");
    arg.val.d = -0.5;
    ASSERT_EQ(gen__line_set_args(cnum_of("fix"), &arg, 1, 0), E_OK);
    EXPECT_EQ(formatted("fix", "r", 0), "-0.5");
}

// For each name, the expected verdict comes from gen__kavro_name_accept on a writable copy in buf,
// except the empty name, which is always expected to be accepted. Each round first stores "old",
// so a refusal must show "old" kept. An accepted name is compared with buf after the acceptor has
// run, so the field must hold whatever form the acceptor leaves in buf.
TEST_F(registry, entity_names_follow_the_entity_name_rule)
{
    const char *names[] = {"top", "a", "a.b", "-a", ".a", "a.", "aB", "with blank", "", "x+y_z-1",
                           "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij1234"};
    for (const char *n : names) {
        SCOPED_TRACE(n);
        ASSERT_EQ(gen__line_parse_value(field("fix", "ent"), "old", 0, GEN_LINE_GROUP_NULL), E_OK);
        char buf[200];
        std::snprintf(buf, sizeof(buf), "%s", n);
        bool accepted = !*n || gen__kavro_name_accept(buf) == E_OK;
        testing::internal::CaptureStderr();
        int status = gen__line_parse_value(field("fix", "ent"), n, 0, GEN_LINE_GROUP_NULL);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, accepted ? E_OK : GEN_LINE_STATUS_CHARS);
        EXPECT_EQ(formatted("fix", "ent", 0), accepted ? std::string(buf) : std::string("old"));
    }
}

// The first call sets r to 1.5 and opt to 0 ("no"). Marking with 0 then clears their given flags:
// both later read as not given. Of the four arguments, only n is applied before txt is refused for
// length. r and opt, which come after txt, keep their earlier values, and only n ends up marked as
// given.
TEST_F(registry, set_args_stops_at_the_first_bad_argument)
{
    int cnum = cnum_of("fix");
    gen_line_arg_struc pre[2] = {{.name = "r"}, {.name = "opt"}};
    pre[0].val.d = 1.5;
    pre[1].val.i = 0;
    ASSERT_EQ(gen__line_set_args(cnum, pre, 2, 0), E_OK);
    ASSERT_EQ(gen__line_fields_mark(cnum, 0), E_OK);

    gen_line_arg_struc args[4] = {{.name = "n"}, {.name = "txt"}, {.name = "r"}, {.name = "opt"}};
    args[0].val.i = 5;
    args[1].val.s = (char *)"far too long";
    args[2].val.d = 7.5;
    args[3].val.i = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(gen__line_set_args(cnum, args, 4, 0), GEN_LINE_STATUS_TEXT_LEN);
    std::string err = testing::internal::GetCapturedStderr();
    // A refused argument is reported as an illegal default for the command and field, even though
    // it came through set_args.
    EXPECT_NE(err.find("Illegal default for command fix field txt"), std::string::npos) << err;

    struct {
        const char *name;
        const char *value;
        int given;
    } expect[] = {{"n", "5", 1}, {"txt", "", 0}, {"r", "1.5", 0}, {"opt", "no", 0}};
    for (auto &e : expect) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(formatted("fix", e.name, 0), e.value);
        int given = -1;
        ASSERT_EQ(gen__line_field_given(cnum, e.name, &given), E_OK);
        EXPECT_EQ(given, e.given);
    }

    // An unknown field name gives GEN_LINE_STATUS_FIELD with its own text, and a command number
    // outside the registry gives GEN_LINE_STATUS_CNUM.
    gen_line_arg_struc unknown = {.name = "nope"};
    testing::internal::CaptureStderr();
    EXPECT_EQ(gen__line_set_args(cnum, &unknown, 1, 0), GEN_LINE_STATUS_FIELD);
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(gen__err_ext_get(GEN_LINE_STATUS_FIELD), "The command fix does not have the field nope");
    testing::internal::CaptureStderr();
    EXPECT_EQ(gen__line_set_args(9999, &unknown, 1, 0), GEN_LINE_STATUS_CNUM);
    testing::internal::GetCapturedStderr();
}

// gen__line_get_args writes each value through val.p. Text comes back as an allocated copy that
// the caller frees with GEN_FREE. "id", stored from 254 at units 1, reads 10 at units 0 (254 /
// 25.4) and 254 at units 1. The set "b;c" reads as mask 6 (binary 110).
TEST_F(registry, get_args_gives_typed_values_and_cleans_up_on_failure)
{
    int cnum = cnum_of("fix");
    ASSERT_EQ(gen__line_parse_value(field("fix", "txt"), "hello", 0, GEN_LINE_GROUP_NULL), E_OK);
    ASSERT_EQ(gen__line_parse_value(field("fix", "id"), "254", 1, GEN_LINE_GROUP_NULL), E_OK);
    ASSERT_EQ(gen__line_parse_value(field("fix", "set"), "b;c", 0, GEN_LINE_GROUP_NULL), E_OK);
    char *txt = nullptr;
    int id_inch = 0, id_mm = 0;
    unsigned int mask = 0;
    gen_line_arg_struc args[3] = {{.name = "txt"}, {.name = "id"}, {.name = "set"}};
    args[0].val.p = &txt;
    args[1].val.p = &id_inch;
    args[2].val.p = &mask;
    ASSERT_EQ(gen__line_get_args(cnum, args, 3, 0), E_OK);
    EXPECT_STREQ(txt, "hello");
    EXPECT_EQ(id_inch, 10);
    EXPECT_EQ(mask, 6u);
    GEN_FREE(txt);
    args[1].val.p = &id_mm;
    ASSERT_EQ(gen__line_get_args(cnum, args + 1, 1, 1), E_OK);
    EXPECT_EQ(id_mm, 254);

    txt = nullptr;
    // The second argument names no field, so the call fails after the text for the first one could
    // have been produced.
    gen_line_arg_struc bad[2] = {{.name = "txt"}, {.name = "missing"}};
    bad[0].val.p = &txt;
    int dummy;
    bad[1].val.p = &dummy;
    testing::internal::CaptureStderr();
    EXPECT_EQ(gen__line_get_args(cnum, bad, 2, 0), GEN_LINE_STATUS_FIELD);
    testing::internal::GetCapturedStderr();
    // txt is still null, so a failed call leaves no partial text with the caller and nothing for
    // it to free.
    EXPECT_EQ(txt, nullptr);
}

TEST_F(registry, check_routine_can_refuse_and_keeps_old_value)
{
    static int seen_group;
    // Captureless lambdas convert to plain function pointers, which is why this one reports
    // through a static and takes no captures. It accepts only even values and only when the check
    // data passed at registration reaches it unchanged.
    auto even_only = [](gen_line_value *v, int group, void *data) -> int {
        seen_group = group;
        return (v->i % 2 == 0 && data == (void *)0x1234) ? E_OK : 4242;
    };
    gen_line_field_struc f[] = {{.type = GEN_LINE_INT, .name = "n", .def = "2", .check_data = (void *)0x1234,
                                 .check_rtn = even_only, .min_val = 0, .max_val = 100}};
    gen_line_comm_struc row[] = {{.name = "even", .rtn = handler, .fields = f, .num_fields = 1, .view_ok = 1}};
    // Registration succeeds, so the default "2" passes the check routine.
    ASSERT_EQ(gen__line_register(row, 1, 6), E_OK);
    gen_line_field_struc *fld = nullptr;
    ASSERT_EQ(gen__line_field_value("even", 6, "n", &fld), E_OK);
    // A nonzero status from the check routine is returned from the parse unchanged, the routine
    // sees the parse's group (6), and the field keeps its old value of 2.
    EXPECT_EQ(gen__line_parse_value(fld, "3", 0, 6), 4242);
    EXPECT_EQ(seen_group, 6);
    EXPECT_EQ(fld->val.i, 2);
    EXPECT_EQ(gen__line_parse_value(fld, "8", 0, 6), E_OK);
    EXPECT_EQ(fld->val.i, 8);
}

TEST_F(registry, units_minus_one_asks_the_group_routine)
{
    // The routine reports units as set only for group 3; for any other group *units is still set
    // to 1 but is_set is false.
    auto units_rtn = [](int group, int *is_set, int *units) -> int {
        *is_set = group == 3;
        *units = 1;
        return E_OK;
    };
    // Only the units routine is installed; both script arguments stay null.
    ASSERT_EQ(gen__line_set_scripts(nullptr, nullptr, units_rtn), E_OK);
    int u = -9;
    ASSERT_EQ(gen__line_units(3, -1, &u), E_OK);
    EXPECT_EQ(u, 1);
    // For group 4 the routine reports not set, so the result is 0 even though it wrote 1 into
    // *units.
    ASSERT_EQ(gen__line_units(4, -1, &u), E_OK);
    EXPECT_EQ(u, 0);
    ASSERT_EQ(gen__line_units(GEN_LINE_GROUP_NULL, -1, &u), E_OK);
    EXPECT_EQ(u, 0);
    // Any units value other than -1 is passed through as given, even one outside 0 and 1 such as
    // 7.
    ASSERT_EQ(gen__line_units(4, 7, &u), E_OK);
    EXPECT_EQ(u, 7);
}

TEST_F(registry, text_units_conversion_rewrites_the_group_texts)
{
    // The conversion appends a units marker so the test can see which conversion ran. Its result
    // is allocated with GEN_MALLOC and the registry then holds it as the field text.
    auto conv = [](const char *text, int units, char **out) -> int {
        std::string s = std::string(text) + (units ? "+mm" : "+in");
        *out = (char *)GEN_MALLOC(s.size() + 1);
        std::memcpy(*out, s.c_str(), s.size() + 1);
        return E_OK;
    };
    gen_line_field_struc f[] = {{.type = GEN_LINE_TEXT, .name = "t", .def = "v", .conv_rtn = conv, .max_text_len = 20}};
    gen_line_comm_struc row[] = {{.name = "conv", .rtn = handler, .fields = f, .num_fields = 1, .view_ok = 1}};
    ASSERT_EQ(gen__line_register(row, 1, 8), E_OK);
    // Switching group 8 to units 1 rewrites its text fields through the conversion routine; the
    // switch for group 7 just after must leave group 8's "v+mm" alone.
    ASSERT_EQ(gen__line_units_changed(8, 1), E_OK);
    ASSERT_EQ(gen__line_units_changed(7, 0), E_OK);
    gen_line_field_struc *fld = nullptr;
    ASSERT_EQ(gen__line_field_value("conv", 8, "t", &fld), E_OK);
    EXPECT_STREQ(fld->val.s, "v+mm");
}

TEST_F(registry, dump_lists_fields_with_values)
{
    char *buf = nullptr;
    size_t len = 0;
    // open_memstream gathers the dump in memory; buf is only complete after fclose, which is why
    // the stream is closed before buf is read.
    FILE *fp = open_memstream(&buf, &len);
    ASSERT_EQ(gen__line_dump(cnum_of("units"), fp, 0), E_OK);
    std::fclose(fp);
    // The dump pads the heading and its underline to 20 characters and then lists each field
    // numbered as "N . name = value".
    EXPECT_EQ(std::string(buf), "Command : units     \n===========         \n1 . type       = inch\n");
    std::free(buf);
}

// Both mode routines must be given. Each null one is refused with GEN_LINE_STATUS_ARG, and a line
// naming the failed pointer check and its source file is printed. The routines set earlier stay in
// force, shown by "edit_only" still being refused in view mode.
TEST_F(registry, mode_routines_must_both_be_given)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(gen__line_set_mode_rtns(nullptr, doo), GEN_LINE_STATUS_ARG);
    EXPECT_EQ(gen__line_set_mode_rtns(vo, nullptr), GEN_LINE_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(L_PTR (isvo)) at src/gen/gen_line_exec.cpp"), std::string::npos) << err;
    EXPECT_NE(err.find("(L_PTR (isdo)) at src/gen/gen_line_exec.cpp"), std::string::npos) << err;
    /* the routines already set stay */
    int cnum;
    EXPECT_EQ(gen__line_find_do("edit_only", GEN_LINE_GROUP_NULL, 0, 1, &cnum), GEN_LINE_STATUS_UNKNOWN);
    EXPECT_STREQ(gen__err_ext_get(GEN_LINE_STATUS_UNKNOWN), "Unknown or disabled Command in View mode: edit_only");
}
