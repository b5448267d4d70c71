/* Configuration parameters: registration, typed values, levels, level files. */
#include "gen.h"
#include "gen_report_capture.h"
#include "gen_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each change-routine call is appended here as "name=value", in call order. SetUp clears it after
// registration and again after gen__cfg_files, so a test sees only the calls its own steps cause.
std::vector<std::string> changes;
// Change routine given to gui_auto_focus and wox_def_units. It records the call and always returns
// E_OK.
int change_rtn(const char *name, const char *value)
{
    changes.push_back(std::string(name) + "=" + value);
    return E_OK;
}

// Check routine that SetUp puts on wox_def_units. It refuses exactly the text "x" with 172008, the
// same status the length check gives. The "text check routine" case therefore shows a refusal that
// comes from this routine and not from the type check.
int refuse_x(const char *, const char *value)
{
    return std::strcmp(value, "x") == 0 ? 172008 : E_OK;
}

// ALL, all four level bits, is the default mask that row() gives. SHU leaves out the JOX level. It
// is used for a row the JOX flag must skip, and to load the system, host and user files together.
constexpr int ALL = GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX;
constexpr int SHU = GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER;

// Builds one table row. The name doubles as the description. min and max are 0 unless given, every
// level is allowed unless a mask is passed, and there is no change routine unless one is passed.
// Value-initialising r first leaves check_rtn and any other field not set here zero or null.
gen_cfg_param_struc row(int type, const char *name, const char *def, double mn = 0, double mx = 0, int levels = ALL,
                        gen_cfg_rtn change = nullptr)
{
    gen_cfg_param_struc r{};
    r.type = type;
    r.name = name;
    r.desc = name;
    r.min = mn;
    r.max = mx;
    // Every row gets the same length limit. A 21-character text such as "abcdefghijklmnopqrstu" is
    // one over it and is refused in values_are_checked_by_type.
    r.max_len = 20;
    r.change_rtn = change;
    r.loc_mask = levels;
    r.def_val = def;
    return r;
}

// Each test starts from a freshly registered six-row table and three level-file paths inside a new
// test_dir. SetUp never creates the files, so a load reads nothing unless the test writes them
// first.
struct gen_cfg_levels : ::testing::Test {
    test_dir dir;
    std::string user, host, sys;
    void SetUp() override
    {
        // The table is reset before registering, because registering a name that is already
        // present stops registration (see a_name_registered_twice_stops_registration).
        gen__cfg_reset();
        changes.clear();
        user = dir / "user_config";
        host = dir / "host_config";
        sys = dir / "sys_config";
        // The bounds the tests lean on are: edt_home_limits 1 to 3, edt_rout_display_width 0.0 to
        // 1.0, and wide_int -100 to 100. host_only may be set only at the host level.
        std::vector<gen_cfg_param_struc> rows = {
            row(GEN_CFG_INT, "edt_home_limits", "1", 1, 3),
            row(GEN_CFG_BOOL, "gui_auto_focus", "no", 0, 0, ALL, change_rtn),
            row(GEN_CFG_REAL, "edt_rout_display_width", "0.01", 0.0, 1.0),
            row(GEN_CFG_TEXT, "wox_def_units", "inch", 0, 0, ALL, change_rtn),
            row(GEN_CFG_TEXT, "host_only", "h", 0, 0, GEN_CFG_LEVEL_HOST),
            row(GEN_CFG_INT, "wide_int", "0", -100, 100),
        };
        // row() has no parameter for a check routine, so it is set afterwards. Index 3 is
        // wox_def_units.
        rows[3].check_rtn = refuse_x;
        // Registration applies the defaults and runs the change routines for them, as the first
        // test checks. changes therefore holds entries for gui_auto_focus and wox_def_units until
        // they are cleared below.
        ASSERT_EQ(gen__cfg_params_set(rows.data(), (int)rows.size()), E_OK);
        // The arguments are the system, host and user paths, then the lock and unlock routines. No
        // routines are passed here; file_locks_in_level_order passes real ones.
        ASSERT_EQ(gen__cfg_files(sys.c_str(), host.c_str(), user.c_str(), nullptr, nullptr), E_OK);
        changes.clear();
    }
    void TearDown() override { gen__cfg_reset(); }
    // v starts at -999 so that a lookup that leaves it untouched returns an unmistakable value.
    // Failures are recorded with EXPECT, so the calling test keeps running.
    int get_int(const char *name)
    {
        int v = -999;
        bool found = false;
        EXPECT_EQ(gen__cfg_get(name, &v, &found), E_OK);
        EXPECT_TRUE(found) << name;
        return v;
    }
    bool get_bool(const char *name)
    {
        bool v = false, found = false;
        EXPECT_EQ(gen__cfg_get(name, &v, &found), E_OK);
        EXPECT_TRUE(found) << name;
        return v;
    }
    std::string get_text(const char *name)
    {
        const char *v = nullptr;
        bool found = false;
        EXPECT_EQ(gen__cfg_get(name, &v, &found), E_OK);
        EXPECT_TRUE(found) << name;
        // A null result becomes "<null>". Building a std::string from a null pointer is undefined,
        // and this way a null compares unequal to any expected text instead.
        return v ? v : "<null>";
    }
};

TEST_F(gen_cfg_levels, registration_applies_defaults_and_runs_change_routines)
{
    // Dropping the fixture's rows leaves exactly the two rows below, which is why n must be 2.
    gen__cfg_reset();
    gen_cfg_param_struc rows[] = {row(GEN_CFG_TEXT, "b_text", "bee", 0, 0, ALL, change_rtn),
                                  row(GEN_CFG_INT, "a_int", "7", 0, 10)};
    // The rows are given out of order (b_text before a_int), so the sorted table that comes back
    // proves the sort.
    ASSERT_EQ(gen__cfg_params_set(rows, 2), E_OK);
    // Only b_text has a change routine, so registration causes exactly one call, carrying its
    // default "bee".
    EXPECT_EQ(changes, std::vector<std::string>{"b_text=bee"});
    EXPECT_EQ(get_int("A_INT"), 7); /* names without regard to case */
    gen_cfg_param_struc *table = nullptr;
    int n = 0;
    ASSERT_EQ(gen__cfg_params_get(&table, &n), E_OK);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(table[0].name, "a_int"); /* sorted by name */
    EXPECT_NE(table[1].name, rows[0].name); /* a copy of its own */
}

// The duplicate is found without regard to case: "EDT_HOME_LIMITS" clashes with the fixture's row.
// Rows before the duplicate stay registered ("fresh"); rows after it are never added ("after").
TEST_F(gen_cfg_levels, a_name_registered_twice_stops_registration)
{
    report_capture cap;
    gen_cfg_param_struc rows[] = {row(GEN_CFG_INT, "fresh", "1", 0, 9), row(GEN_CFG_INT, "EDT_HOME_LIMITS", "1", 1, 3),
                                  row(GEN_CFG_INT, "after", "1", 0, 9)};
    EXPECT_EQ(gen__cfg_params_set(rows, 3), 172004);
    EXPECT_TRUE(cap.has("Configuration param EDT_HOME_LIMITS appears twice\n")) << cap.all();
    // gen__cfg_find gives an index of 0 or more for a registered name and -1 otherwise.
    EXPECT_GE(gen__cfg_find("fresh"), 0);
    EXPECT_EQ(gen__cfg_find("after"), -1);
}

// With the JOX flag set, a row whose mask lacks the JOX bit (SHU here) is not registered at all.
// Reading it gives E_OK, found false and the caller's value left alone.
TEST_F(gen_cfg_levels, viewer_flag_registers_only_viewer_rows)
{
    gen__cfg_reset();
    gen__cfg_set_is_jox(1);
    gen_cfg_param_struc rows[] = {row(GEN_CFG_BOOL, "error_sound_enable", "yes", 0, 0, SHU),
                                  row(GEN_CFG_INT, "edt_home_limits", "1", 1, 3, ALL)};
    ASSERT_EQ(gen__cfg_params_set(rows, 2), E_OK);
    bool v = false, found = true;
    EXPECT_EQ(gen__cfg_get("error_sound_enable", &v, &found), E_OK);
    EXPECT_FALSE(found);
    EXPECT_FALSE(v); /* the caller's value stays */
    // A user file named jox_config is accepted only once the JOX flag is set; the next test gives
    // the same kind of name without the flag.
    EXPECT_EQ(gen__cfg_user_file((dir / "jox_config").c_str()), E_OK);
}

TEST_F(gen_cfg_levels, the_viewer_file_needs_the_viewer_flag)
{
    report_capture cap;
    // Without the JOX flag this name is refused with 172001; cap holds whatever is reported.
    EXPECT_EQ(gen__cfg_user_file("/x/jox_config"), 172001);
}

TEST_F(gen_cfg_levels, values_are_checked_by_type)
{
    // Cases with status 0 must be accepted; ext is compared only where it is given. Integers take
    // leading blanks and a sign and ignore trailing letters ("2abc" reads as 2, inside 1..3).
    // Bounds are inclusive ("1" and "1.0" pass). An empty text is not an integer. Booleans take
    // "YES" but not "1".
    struct {
        const char *id;
        const char *name;
        const char *value;
        int status;
        const char *ext; /* extended text of the refusal */
    } cases[] = {
        {"int trailing letters", "edt_home_limits", "2abc", 0, nullptr},
        {"int leading blanks and sign", "edt_home_limits", "  +3", 0, nullptr},
        {"int min", "edt_home_limits", "1", 0, nullptr},
        {"int no digits", "edt_home_limits", "abc", 172005, "illegal integer value (abc) for config param edt_home_limits"},
        {"int above max", "edt_home_limits", "4", 172005, "out of bounds integer value (4) for config param edt_home_limits"},
        {"int empty", "edt_home_limits", "", 172005, nullptr},
        {"real exponent", "edt_rout_display_width", "5e-1", 0, nullptr},
        {"real max", "edt_rout_display_width", "1.0", 0, nullptr},
        {"real above", "edt_rout_display_width", "1.5", 172006, "out of bounds float value (1.5) for config param edt_rout_display_width"},
        {"real word", "edt_rout_display_width", "wide", 172006, "illegal float value (wide) for config param edt_rout_display_width"},
        {"bool YES", "gui_auto_focus", "YES", 0, nullptr},
        {"bool 1", "gui_auto_focus", "1", 172007, "illegal boolean value (1) for config param gui_auto_focus"},
        {"text too long", "wox_def_units", "abcdefghijklmnopqrstu", 172008, "text length out of bounds (abcdefghijklmnopqrstu) for config param wox_def_units"},
        {"text check routine", "wox_def_units", "x", 172008, nullptr},
        {"unregistered", "nope", "1", 172003, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The extended text is cleared before each case, so a case can only see the text of its
        // own refusal.
        gen__err_ext_reset();
        EXPECT_EQ(gen__cfg_check_value(c.name, c.value), c.status);
        if (c.ext) {
            // An ASSERT stops the test right away if no extended text was stored for the status.
            ASSERT_NE(gen__err_ext_get(c.status), nullptr);
            EXPECT_STREQ(gen__err_ext_get(c.status), c.ext);
        }
    }
    // None of the accepted candidates, "+3" and "2abc" among them, was stored.
    EXPECT_EQ(get_int("edt_home_limits"), 1); /* checking stores nothing */
}

// gen__cfg_get_text renders every type as text: the integer as digits, the real as "0.125" and the
// boolean as "no". When nothing is found, the text is emptied rather than left as it was.
TEST_F(gen_cfg_levels, any_type_read_as_text)
{
    ASSERT_EQ(gen__cfg_set_level("edt_rout_display_width", "0.125", GEN_CFG_LEVEL_USER), E_OK);
    // host_only is set to the empty text at its only allowed level, which replaces the default
    // "h".
    ASSERT_EQ(gen__cfg_set_level("host_only", "", GEN_CFG_LEVEL_HOST), E_OK);
    struct {
        const char *name;
        const char *text;
        bool found;
    } cases[] = {
        {"edt_home_limits", "1", true},
        {"wide_int", "0", true},
        {"edt_rout_display_width", "0.125", true},
        {"gui_auto_focus", "no", true},
        {"wox_def_units", "inch", true},
        {"host_only", "", false}, /* registered but empty: nothing to read */
        {"nope", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // text starts as "stale" and found starts opposite to the expected result, so a call that
        // writes neither one fails both checks.
        std::string text = "stale";
        bool found = !c.found;
        EXPECT_EQ(gen__cfg_get_text(c.name, &text, &found), E_OK);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(found, c.found);
    }
}

// A refused set returns its status and leaves the earlier effective value. Integers are read as a
// number followed by anything: "3xyz" stores 3 and "12abc" stores 12. 12 is refused by
// edt_home_limits (1..3) but accepted by wide_int (-100..100).
TEST_F(gen_cfg_levels, a_refused_value_keeps_the_old_one)
{
    ASSERT_EQ(gen__cfg_set_level("gui_auto_focus", "yes", GEN_CFG_LEVEL_USER), E_OK);
    EXPECT_EQ(gen__cfg_set_level("gui_auto_focus", "1", GEN_CFG_LEVEL_USER), 172007);
    EXPECT_TRUE(get_bool("gui_auto_focus"));
    ASSERT_EQ(gen__cfg_set_level("edt_home_limits", "12abc", GEN_CFG_LEVEL_USER), 172005); /* 12 is out of 1..3 */
    ASSERT_EQ(gen__cfg_set_level("edt_home_limits", "3xyz", GEN_CFG_LEVEL_USER), E_OK);
    EXPECT_EQ(get_int("edt_home_limits"), 3);
    ASSERT_EQ(gen__cfg_set_level("wide_int", "12abc", GEN_CFG_LEVEL_USER), E_OK);
    EXPECT_EQ(get_int("wide_int"), 12);
    // A leading blank before the sign is skipped, so " -7" stores -7.
    ASSERT_EQ(gen__cfg_set_level("wide_int", " -7", GEN_CFG_LEVEL_USER), E_OK);
    EXPECT_EQ(get_int("wide_int"), -7);
}

// The user level outranks host, and host outranks system. A change routine runs only when the
// effective value changes. The user value "mm" hides the later host "inch" and system "cm", so
// neither write causes a call. Passing a null value removes the entry at that level.
TEST_F(gen_cfg_levels, level_priority_and_change_routines)
{
    ASSERT_EQ(gen__cfg_set_level("wox_def_units", "mm", GEN_CFG_LEVEL_USER), E_OK);
    EXPECT_EQ(changes, std::vector<std::string>{"wox_def_units=mm"});
    /* a host value under a user value changes nothing visible */
    ASSERT_EQ(gen__cfg_set_level("wox_def_units", "inch", GEN_CFG_LEVEL_HOST), E_OK);
    ASSERT_EQ(gen__cfg_set_level("wox_def_units", "cm", GEN_CFG_LEVEL_SYS), E_OK);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(get_text("wox_def_units"), "mm");
    /* the same text again is no change */
    ASSERT_EQ(gen__cfg_set_level("wox_def_units", "mm", GEN_CFG_LEVEL_JOX), E_OK);
    EXPECT_EQ(changes.size(), 1u);
    /* removing the user value uncovers the host value */
    ASSERT_EQ(gen__cfg_set_level("wox_def_units", nullptr, GEN_CFG_LEVEL_USER), E_OK);
    EXPECT_EQ(get_text("wox_def_units"), "inch");
    // Uncovering "inch" changed the effective value, so the routine ran a second time.
    EXPECT_EQ(changes.size(), 2u);
    ASSERT_EQ(gen__cfg_set_level("wox_def_units", nullptr, GEN_CFG_LEVEL_HOST), E_OK);
    EXPECT_EQ(get_text("wox_def_units"), "cm");
}

// A set at a level the row's mask lacks is reported and ignored, but still returns E_OK.
// gen__cfg_level_legal needs every bit of the mask to be allowed: HOST alone passes, while
// HOST|USER gives 172009. gen__cfg_save makes the same checks before touching any file.
TEST_F(gen_cfg_levels, levels_the_row_does_not_allow_are_ignored)
{
    report_capture cap;
    EXPECT_EQ(gen__cfg_set_level("host_only", "u", GEN_CFG_LEVEL_USER), E_OK);
    EXPECT_TRUE(cap.has("Illegal mode for parameter host_only, ignored\n"));
    EXPECT_EQ(get_text("host_only"), "h");
    EXPECT_EQ(gen__cfg_level_legal("host_only", GEN_CFG_LEVEL_HOST), E_OK);
    EXPECT_EQ(gen__cfg_level_legal("host_only", GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER), 172009);
    EXPECT_EQ(gen__cfg_level_legal("nope", 1), 172003);
    EXPECT_EQ(gen__cfg_save("host_only", "u", GEN_CFG_LEVEL_USER), 172009);
    EXPECT_EQ(gen__cfg_save("nope", "u", GEN_CFG_LEVEL_USER), 172003);
}

// No file was written, so loading the three levels finds nothing, succeeds and keeps the default
// 1.
TEST_F(gen_cfg_levels, a_missing_file_loads_nothing)
{
    EXPECT_EQ(gen__cfg_load(SHU), E_OK);
    EXPECT_EQ(get_int("edt_home_limits"), 1);
}

// Each line is read as name = value. Blanks and tabs around both are trimmed, and names match
// without regard to case. Lines without "=", blank lines, unknown names and refused values are
// skipped without failing the load. The line starting with "#" is skipped as well.
TEST_F(gen_cfg_levels, reading_a_level_file)
{
    write_file(user, "# comment = 2\n"
                     " EDT_HOME_LIMITS = 3 \n"
                     "no equals sign\n"
                     "\n"
                     "\twox_def_units\t=\ta=b \n"
                     "gui_auto_focus = 1\n"
                     "unknown_param = 4\n");
    EXPECT_EQ(gen__cfg_load(GEN_CFG_LEVEL_USER), E_OK);
    EXPECT_EQ(get_int("edt_home_limits"), 3);
    EXPECT_EQ(get_text("wox_def_units"), "a=b"); /* everything after the first "=" */
    EXPECT_FALSE(get_bool("gui_auto_focus")); /* "1" refused, the default stays */
}

// Files are applied system, then host. Host's 2 overrides system's 1, while wox_def_units, which
// only the system file sets, keeps "sys".
TEST_F(gen_cfg_levels, load_order_system_host_user)
{
    write_file(sys, "edt_home_limits=1\nwox_def_units=sys\n");
    write_file(host, "edt_home_limits=2\n");
    write_file(user, "edt_home_limits=3\n");
    EXPECT_EQ(gen__cfg_load(GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST), E_OK);
    EXPECT_EQ(get_int("edt_home_limits"), 2);
    EXPECT_EQ(get_text("wox_def_units"), "sys");
    /* the viewer level reads the user file and nothing else */
    EXPECT_EQ(gen__cfg_load(GEN_CFG_LEVEL_JOX | GEN_CFG_LEVEL_SYS), E_OK);
    // With the JOX bit in the mask, the effective value becomes the user file's 3.
    EXPECT_EQ(get_int("edt_home_limits"), 3);
}

// Writing a level with nothing held at it leaves the file as it is and makes no backup.
TEST_F(gen_cfg_levels, writing_a_level_file)
{
    /* nothing held at the level: the file stays as it is */
    write_file(user, "stale=1\n");
    EXPECT_EQ(gen__cfg_write_file(GEN_CFG_LEVEL_USER), E_OK);
    EXPECT_EQ(read_file(user), "stale=1\n");
    EXPECT_FALSE(std::filesystem::exists(user + ".BAK"));

    ASSERT_EQ(gen__cfg_set_level("wox_def_units", "mm", GEN_CFG_LEVEL_USER), E_OK);
    ASSERT_EQ(gen__cfg_set_level("edt_home_limits", "2", GEN_CFG_LEVEL_USER), E_OK);
    ASSERT_EQ(gen__cfg_set_level("edt_rout_display_width", "0.5", GEN_CFG_LEVEL_HOST), E_OK);
    // The old file is kept as user + ".BAK". The new file holds only the user-level values, one
    // name=value per line in name order. The host-level 0.5 is left out.
    EXPECT_EQ(gen__cfg_write_file(GEN_CFG_LEVEL_USER), E_OK);
    EXPECT_EQ(read_file(user), "edt_home_limits=2\nwox_def_units=mm\n");
    EXPECT_EQ(read_file(user + ".BAK"), "stale=1\n");
}

// Saving first reads the level's file, then sets the value, then writes the level back.
// edt_home_limits=3 thus survives and becomes effective. The comment and the unknown name are not
// written back, and the old text goes to .BAK.
TEST_F(gen_cfg_levels, saving_rereads_sets_and_rewrites)
{
    write_file(user, "edt_home_limits=3\n# note\nother=1\n");
    EXPECT_EQ(gen__cfg_save("gui_auto_focus", "yes", GEN_CFG_LEVEL_USER), E_OK);
    EXPECT_EQ(read_file(user), "edt_home_limits=3\ngui_auto_focus=yes\n");
    EXPECT_EQ(read_file(user + ".BAK"), "edt_home_limits=3\n# note\nother=1\n");
    EXPECT_EQ(get_int("edt_home_limits"), 3);
    // 9 is outside 1..3, so the save fails with the same status a direct set would give.
    EXPECT_EQ(gen__cfg_save("edt_home_limits", "9", GEN_CFG_LEVEL_USER), 172005);
}

// Each lock or unlock call is logged as "L" or "U", then the mode character, then the file name,
// for example "Lrsys_config".
std::vector<std::string> lock_calls;
int lock_ok(const char *path, int mode)
{
    lock_calls.push_back(std::string("L") + (char)mode + std::filesystem::path(path).filename().string());
    return E_OK;
}
int unlock_ok(const char *path, int mode)
{
    lock_calls.push_back(std::string("U") + (char)mode + std::filesystem::path(path).filename().string());
    return E_OK;
}
// Refuses with 777 for any path containing "host". Every other path is passed to lock_ok.
int lock_host_fails(const char *path, int mode)
{
    if (std::string(path).find("host") != std::string::npos)
        return 777;
    return lock_ok(path, mode);
}

// Each existing file is locked, read and unlocked before the next one. The host file was never
// written, so the expected list has no call for it.
TEST_F(gen_cfg_levels, file_locks_in_level_order)
{
    ASSERT_EQ(gen__cfg_files(sys.c_str(), host.c_str(), user.c_str(), lock_ok, unlock_ok), E_OK);
    write_file(sys, "edt_home_limits=2\n");
    write_file(user, "edt_home_limits=3\n");
    lock_calls.clear();
    EXPECT_EQ(gen__cfg_load(SHU), E_OK);
    EXPECT_EQ(lock_calls, (std::vector<std::string>{"Lrsys_config", "Ursys_config", "Lruser_config", "Uruser_config"}));

    /* a failing lock releases the locks already taken */
    ASSERT_EQ(gen__cfg_files(sys.c_str(), host.c_str(), user.c_str(), lock_host_fails, unlock_ok), E_OK);
    write_file(host, "edt_home_limits=1\n");
    lock_calls.clear();
    // The lock's own status, 777, comes back unchanged. No unlock follows, since no lock was
    // taken.
    EXPECT_EQ(gen__cfg_read_file(GEN_CFG_LEVEL_HOST), 777);
    EXPECT_TRUE(lock_calls.empty());
}

TEST(gen_cfg, check_routines_of_the_table)
{
    gen__err_ext_reset();
    // Both "SiG" and "sp" pass. "top" is refused, and a null name appears as "<unknown>" in the
    // extended text.
    EXPECT_EQ(gen__cfg_check_lyrtype("default_ref_lyrtype", "SiG"), E_OK);
    EXPECT_EQ(gen__cfg_check_lyrtype("default_ref_lyrtype", "sp"), E_OK);
    EXPECT_EQ(gen__cfg_check_lyrtype(nullptr, "top"), 172008);
    EXPECT_STREQ(gen__err_ext_get(172008), "Illegal value top for config param <unknown>");
    EXPECT_EQ(gen__cfg_check_no_underscore("eda_default_net_type", "#DEFAULT#"), E_OK);
    // Any underscore in the value is refused with 172008.
    EXPECT_EQ(gen__cfg_check_no_underscore("eda_default_net_type", "a_b"), 172008);
}

// With an empty table, setting an unknown name still returns E_OK. Reading it gives found false
// and leaves v at 5. With the debug variable set, both steps are reported, and the use is reported
// with index -1.
TEST(gen_cfg, unrecognized_names_are_reported_under_debug)
{
    setenv("CORSANE_DEBUG", "gen_cfg", 1);
    // gen__log_debug_reset is called right after setting the variable and again after clearing it
    // at the end.
    gen__log_debug_reset();
    gen__cfg_reset();
    report_capture cap;
    int v = 5;
    bool found = true;
    EXPECT_EQ(gen__cfg_set_level("scr_history", "5", GEN_CFG_LEVEL_JOX), E_OK);
    EXPECT_EQ(gen__cfg_get("scr_history", &v, &found), E_OK);
    EXPECT_FALSE(found);
    EXPECT_EQ(v, 5);
    EXPECT_TRUE(cap.has("Unrecognized configuration parameter scr_history \n")) << cap.all();
    EXPECT_TRUE(cap.has("Used configuration parameter #-1 scr_history\n")) << cap.all();
    unsetenv("CORSANE_DEBUG");
    gen__log_debug_reset();
}

} // namespace
