/* The parameter table in the viewer: the nine viewer rows, "jox_config" and
 * the change routines reaching the application's routines. */
#include "csn.h"
#include "../gen/gen_report_capture.h"
#include "../gen/gen_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Records each call to the four slot routines below as a pair of slot label and value, in call
// order, so a test can compare the whole sequence at once.
std::vector<std::pair<std::string, int>> slot_calls;
int units_rtn(int v)
{
    slot_calls.push_back({"units", v});
    return 0;
}
int matrix_rtn(int v)
{
    slot_calls.push_back({"matrix", v});
    return 0;
}
int accept_rtn(int v)
{
    slot_calls.push_back({"accept", v});
    return 0;
}
int envelope_rtn(int v)
{
    slot_calls.push_back({"envelope", v});
    return 0;
}

// SetUp runs csn__cfg_init but not csn__cfg_jox_init. A test that writes jox_config first
// therefore controls what the later csn__cfg_jox_init reads, and it can register slot routines
// before that read.
struct csn_cfg_viewer : ::testing::Test {
    test_dir home;
    std::string config;
    void SetUp() override
    {
        setenv("KAVRO_HOME", home.path.c_str(), 1);
        csn__fwutil_reset();
        fs::create_directories(home / ".corsane");
        config = home / ".corsane/jox_config";
        gen__cfg_reset();
        csn__cfg_reset_rtns();
        slot_calls.clear();
        gen__cfg_set_is_jox(1);
        ASSERT_EQ(csn__cfg_init(), E_OK);
    }
    void TearDown() override { gen__cfg_reset(); }
    // Expects both E_OK and found. On failure it returns -1 or whatever value gen__cfg_get left,
    // and the test is already marked failed.
    int get_int(const char *name)
    {
        int v = -1;
        bool found = false;
        EXPECT_EQ(gen__cfg_get(name, &v, &found), E_OK);
        EXPECT_TRUE(found);
        return v;
    }
};

// Names are collected in table order, so the check also fixes that order (alphabetical here), not
// just the set of nine names.
TEST_F(csn_cfg_viewer, exactly_the_nine_viewer_rows_register)
{
    gen_cfg_param_struc *table = nullptr;
    int n = 0;
    ASSERT_EQ(gen__cfg_params_get(&table, &n), E_OK);
    std::vector<std::string> names;
    for (int i = 0; i < n; i++)
        names.push_back(table[i].name);
    EXPECT_EQ(names, (std::vector<std::string>{"attr_value_correct", "edt_home_limits", "edt_matrix_layer_name_length",
                                               "edt_rout_display_width", "gui_auto_accept", "gui_auto_focus",
                                               "iol_keep_polygon_direction", "use_placed_comp_only",
                                               "wox_def_units"}));
    /* defaults in place; the toolkit settings set by their change routines */
    EXPECT_EQ(get_int("edt_matrix_layer_name_length"), 15);
    int accept = -1, focus = -1;
    csn__cfg_toolkit_settings(&accept, &focus);
    EXPECT_EQ(accept, 1);
    EXPECT_EQ(focus, 0);
}

// An unregistered name is not an error: the status is E_OK with found cleared, and the caller's
// false is left untouched.
TEST_F(csn_cfg_viewer, other_names_are_not_found_and_leave_the_callers_value)
{
    bool v = false, found = true;
    EXPECT_EQ(gen__cfg_get("error_sound_enable", &v, &found), E_OK);
    EXPECT_FALSE(found);
    EXPECT_FALSE(v);
}

// Without a file the defaults apply: edt_home_limits is 1, and init does not create jox_config.
// The first save writes a file holding only the saved line.
TEST_F(csn_cfg_viewer, no_file_gives_the_defaults)
{
    ASSERT_EQ(csn__cfg_jox_init(), E_OK);
    EXPECT_EQ(get_int("edt_home_limits"), 1);
    EXPECT_FALSE(fs::exists(config));
    /* saving creates it */
    EXPECT_EQ(gen__cfg_save("edt_home_limits", "2", GEN_CFG_LEVEL_JOX), E_OK);
    EXPECT_EQ(read_file(config), "edt_home_limits=2\n");
}

// Three lines show the reading rules: 80 lies outside 15..50, so the default 15 stays; the
// upper-case name with spaces is still taken as edt_home_limits=3; scr_history is not a viewer
// row. No slot routine fires, because the only length value was refused.
TEST_F(csn_cfg_viewer, the_file_is_read_as_the_viewer_level)
{
    report_capture cap;
    write_file(config, "edt_matrix_layer_name_length=80\n"
                       "scr_history=5\n"
                       " EDT_HOME_LIMITS = 3 \n");
    ASSERT_EQ(csn__cfg_set_rtns(units_rtn, matrix_rtn, accept_rtn, envelope_rtn, nullptr), E_OK);
    ASSERT_EQ(csn__cfg_jox_init(), E_OK);
    EXPECT_EQ(get_int("edt_matrix_layer_name_length"), 15); /* 80 is out of 15..50 */
    EXPECT_EQ(get_int("edt_home_limits"), 3);
    EXPECT_TRUE(slot_calls.empty());

    /* the unknown name is gone after the next write, kept in the copy */
    EXPECT_EQ(gen__cfg_save("gui_auto_focus", "yes", GEN_CFG_LEVEL_JOX), E_OK);
    EXPECT_EQ(read_file(config), "edt_home_limits=3\ngui_auto_focus=yes\n");
    EXPECT_NE(read_file(config + ".BAK").find("scr_history=5"), std::string::npos);
    int accept = -1, focus = -1;
    csn__cfg_toolkit_settings(&accept, &focus);
    EXPECT_EQ(focus, 1);
}

// Only the first registration counts. MM reaches the units slot as 1 and 40 reaches the matrix
// slot. A later gen__cfg_set_level at the JOX level calls no slot.
TEST_F(csn_cfg_viewer, change_routines_call_the_slots)
{
    ASSERT_EQ(csn__cfg_set_rtns(units_rtn, matrix_rtn, accept_rtn, envelope_rtn, nullptr), E_OK);
    /* a second call appends after the first: its routines are never read */
    ASSERT_EQ(csn__cfg_set_rtns(accept_rtn, accept_rtn, accept_rtn, accept_rtn, accept_rtn), E_OK);
    write_file(config, "wox_def_units=MM\nedt_matrix_layer_name_length=40\n");
    ASSERT_EQ(csn__cfg_jox_init(), E_OK);
    EXPECT_EQ(slot_calls, (std::vector<std::pair<std::string, int>>{{"units", 1}, {"matrix", 40}}));
    slot_calls.clear();
    EXPECT_EQ(gen__cfg_set_level("wox_def_units", "inch", GEN_CFG_LEVEL_JOX), E_OK);
    EXPECT_TRUE(slot_calls.empty());
}

// Not a fixture test, so the routines are reset here by hand. Each change routine is called
// directly with the name "p", and the table shows the mapping: "wide" has no digits and gives 15,
// 99 is capped at 50, only lower-case "yes" accepts, envelope 2 becomes 0, and units "inch" or a
// null value call nothing.
TEST(csn_cfg, change_routines_of_rows_the_viewer_does_not_register)
{
    csn__cfg_reset_rtns();
    slot_calls.clear();
    ASSERT_EQ(csn__cfg_set_rtns(units_rtn, matrix_rtn, accept_rtn, envelope_rtn, nullptr), E_OK);
    struct {
        const char *id;
        int (*rtn)(const char *, const char *);
        const char *value;
        std::vector<std::pair<std::string, int>> calls;
    } cases[] = {
        {"length without digits", csn__cfg_matrix_name_len_cb, "wide", {{"matrix", 15}}},
        {"length capped", csn__cfg_matrix_name_len_cb, "99", {{"matrix", 50}}},
        {"accept exactly yes", csn__cfg_accept_messages_cb, "yes", {{"accept", 1}}},
        {"accept YES", csn__cfg_accept_messages_cb, "YES", {}},
        {"envelope", csn__cfg_envelope_mode_cb, "2", {{"envelope", 0}}},
        {"layer comment", csn__cfg_lyr_comment_cb, "yes", {{"matrix", 0}}},
        {"units inch", csn__cfg_units_cb, "inch", {}},
        {"units absent", csn__cfg_units_cb, nullptr, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        slot_calls.clear();
        EXPECT_EQ(c.rtn("p", c.value), E_OK);
        EXPECT_EQ(slot_calls, c.calls);
    }
}

// Without the jox flag the full table of 281 rows registers. The user config file is read, and a
// locking call prints its STUB line to stdout. out_break_arc_k takes 300, but "top" is refused and
// default_ref_lyrtype stays "sig". There is no fixture, so the final reset is done here.
TEST(csn_cfg, without_the_viewer_flag_three_levels_are_read)
{
    test_dir home;
    setenv("KAVRO_HOME", home.path.c_str(), 1);
    csn__fwutil_reset();
    gen__cfg_reset();
    ASSERT_EQ(csn__cfg_init(), E_OK);
    gen_cfg_param_struc *table = nullptr;
    int n = 0;
    ASSERT_EQ(gen__cfg_params_get(&table, &n), E_OK);
    EXPECT_EQ(n, 281);
    fs::create_directories(home / ".corsane");
    write_file(home / ".corsane/config", "out_break_arc_k=300\ndefault_ref_lyrtype=top\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(csn__cfg_init_files(), E_OK);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("***** STUB ***** csn__lock_lock *****"), std::string::npos);
    int k = 0;
    bool found = false;
    EXPECT_EQ(gen__cfg_get("out_break_arc_k", &k, &found), E_OK);
    EXPECT_EQ(k, 300);
    const char *t = nullptr;
    EXPECT_EQ(gen__cfg_get("default_ref_lyrtype", &t, &found), E_OK);
    EXPECT_STREQ(t, "sig"); /* the check routine refused "top" */
    gen__cfg_reset();
}

} // namespace
