/* The configuration popup's commands "config_edit" and "get_config" in the
 * viewer: saves go to the viewer level, answers are texts. */
#include "csn.h"
#include "../gen/gen_report_capture.h"
#include "../gen/gen_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Returns 1 whatever it is given. It is handed to gen__line_set_mode_rtns in SetUp together with
// doo, which always returns 0.
int vo(int) { return 1; }
int doo(int) { return 0; }

// Collects, in call order, every parameter name passed to the popup refresh routine. SetUp empties
// it after all initialisation, so only commands run by the test itself are counted.
std::vector<std::string> refreshed;
int refresh(const char *name)
{
    refreshed.push_back(name);
    return 0;
}

// Each test gets a fresh KAVRO_HOME holding .corsane. The order in SetUp matters: tables and
// routines are reset, the jox flag and viewer mode are set, and only then do csn__cfg_init and
// csn__cfg_jox_init read the parameters.
struct csn_cfg_comm : ::testing::Test {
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
        gen__cfg_set_is_jox(1);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        gen__line_set_mode_rtns(vo, doo);
        ASSERT_EQ(csn__cfg_init(), E_OK);
        ASSERT_EQ(csn__cfg_jox_init(), E_OK);
        // The refresh routine is installed after both init calls, so parameters loaded during
        // initialisation never reach refreshed.
        csn__cfg_set_popup_refresh(refresh);
        refreshed.clear();
    }
    void TearDown() override
    {
        gen__cfg_reset();
        csn__cfg_reset_rtns();
        csn__fwutil_reset();
    }
    int run(const std::string &line, std::string *answer = nullptr)
    {
        char *response = nullptr;
        // Sends one command line with no group and collects whatever response text the command
        // leaves. A null response becomes an empty answer, so callers can always compare strings.
        int st = gen__line_run(line.c_str(), GEN_LINE_GROUP_NULL, 0, nullptr, nullptr, 0, &response, -1);
        if (answer)
            *answer = response ? response : "";
        return st;
    }
};

// Walks the cases in order: mode=system and mode=host both still write the viewer file; value 4
// fails with GEN_CFG_STATUS_INT and leaves the file as it was; an empty name is
// CSN_CFG_STATUS_UNKNOWN.
TEST_F(csn_cfg_comm, edit_saves_at_the_viewer_level)
{
    report_capture cap;
    struct {
        const char *line;
        int status;
        std::string file;
    } cases[] = {
        {"config_edit,name=edt_home_limits,value=2", E_OK, "edt_home_limits=2\n"},
        {"config_edit,name=edt_home_limits,value=2,mode=system", E_OK, "edt_home_limits=2\n"},
        {"config_edit,name=edt_home_limits,value=4", GEN_CFG_STATUS_INT, "edt_home_limits=2\n"},
        {"config_edit,name=gui_auto_focus,value=yes,mode=host", E_OK, "edt_home_limits=2\ngui_auto_focus=yes\n"},
        {"config_edit,name=,value=3", CSN_CFG_STATUS_UNKNOWN, "edt_home_limits=2\ngui_auto_focus=yes\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), c.status);
        EXPECT_EQ(read_file(config), c.file);
    }
    // Three refreshes for five commands. Repeating value 2 refreshes again, while the rejected
    // value and the unknown name refresh nothing.
    EXPECT_EQ(refreshed, (std::vector<std::string>{"edt_home_limits", "edt_home_limits", "gui_auto_focus"}));
    int accept = -1, focus = -1;
    csn__cfg_toolkit_settings(&accept, &focus);
    // Setting gui_auto_focus=yes through the command is enough to change the toolkit setting that
    // is read back.
    EXPECT_EQ(focus, 1);
}

// Answers are text even for numbers and units. error_sound_enable is not among the viewer's nine
// rows, so it is unknown here like a made-up name. Answers are only checked when the status is
// E_OK.
TEST_F(csn_cfg_comm, get_answers_text)
{
    struct {
        const char *name;
        int status;
        std::string answer;
    } cases[] = {
        {"edt_matrix_layer_name_length", E_OK, "15"},
        {"edt_rout_display_width", E_OK, "0.01"},
        {"gui_auto_accept", E_OK, "yes"},
        {"wox_def_units", E_OK, "inch"},
        {"error_sound_enable", CSN_CFG_STATUS_UNKNOWN, ""},
        {"no_such_parameter", CSN_CFG_STATUS_UNKNOWN, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string answer;
        report_capture cap;
        EXPECT_EQ(run(std::string("get_config,name=") + c.name, &answer), c.status);
        if (c.status == E_OK) {
            EXPECT_EQ(answer, c.answer);
        }
    }
}

// Both start at -1 so each check can tell that the setter really ran with 0 or 1.
int accept_seen = -1, focus_seen = -1;
int accept_setter(int v)
{
    accept_seen = v;
    return 0;
}
int focus_setter(int v)
{
    focus_seen = v;
    return 0;
}

TEST_F(csn_cfg_comm, toolkit_settings_reach_the_setters)
{
    // Registering the setters calls them at once with the current values: accept 1 and focus 0.
    // Later edits call them again with the new value.
    ASSERT_EQ(csn__cfg_set_toolkit_rtns(accept_setter, focus_setter), E_OK);
    EXPECT_EQ(accept_seen, 1); /* the recorded defaults at once */
    EXPECT_EQ(focus_seen, 0);
    EXPECT_EQ(run("config_edit,name=gui_auto_accept,value=no"), E_OK);
    EXPECT_EQ(accept_seen, 0);
    EXPECT_EQ(run("config_edit,name=gui_auto_focus,value=yes"), E_OK);
    EXPECT_EQ(focus_seen, 1);
}

} // namespace
