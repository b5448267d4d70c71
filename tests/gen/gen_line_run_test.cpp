/* Running command lines: journal, assignments with escaped commas, view-mode
 * and refusal statuses, responses, nested runs, the memory trace and hook
 * scripts. */
#include "gen_line_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace linefix;

namespace {

std::string captured;
std::string order; /* journal and handler events in the order they happened */

// Wraps the fixture's handler so that its run is recorded in order after the journal text.
int marking_handler(int cnum, int group)
{
    order += "handler;";
    return handler(cnum, group);
}

// Runs one line with the remaining arguments fixed and returns everything written to stderr, where
// the journal line appears.
std::string run(const char *line, int group, int *status, char **response = nullptr)
{
    testing::internal::CaptureStderr();
    *status = gen__line_run(line, group, 0, nullptr, nullptr, 0, response, -1);
    return testing::internal::GetCapturedStderr();
}

// Reads a field's text at units 0 from a group's row, with an empty string standing in for a null
// result.
std::string text_of(const char *comm, const char *name, int group = GEN_LINE_GROUP_NULL)
{
    gen_line_field_struc *f = nullptr;
    EXPECT_EQ(gen__line_field_value(comm, group, name, &f), E_OK);
    char *t = nullptr;
    EXPECT_EQ(gen__line_format_value(f, 0, group, &t), E_OK);
    std::string s = t ? t : "";
    GEN_FREE(t);
    return s;
}

} // namespace

// Reuses the registry fixture, so every test here starts from its registered table.
class running : public registry {};

TEST_F(running, line_is_journalled_with_its_group_before_the_handler)
{
    // A second "units" row in group 3; the null-group row from the fixture stays the earlier one.
    gen_line_comm_struc row[] = {{.name = "units", .rtn = marking_handler, .fields = units_fields, .num_fields = 1, .view_ok = 1}};
    ASSERT_EQ(gen__line_register(row, 1, 3), E_OK);
    order.clear();
    int status;
    // Capture starts before the run and is ended inside the handler, so order receives exactly
    // what reached stderr before the handler was entered.
    testing::internal::CaptureStderr();
    auto journal_then_handler = [](int cnum, int group) -> int {
        order += testing::internal::GetCapturedStderr();
        return marking_handler(cnum, group);
    };
    gen_line_comm_struc *row3 = nullptr;
    int cnum;
    ASSERT_EQ(gen__line_find("units", 3, &cnum), E_OK);
    row3 = gen__line_comm(cnum);
    // Only the group 3 row gets the replacement handler; the journal line must carry "(3)" for
    // that group.
    row3->rtn = journal_then_handler;
    status = gen__line_run("units,type=mm", 3, 0, nullptr, nullptr, 0, nullptr, -1);
    ASSERT_EQ(status, E_OK);
    EXPECT_NE(order.find("units,type=mm (3)\n"), std::string::npos) << order;
    EXPECT_LT(order.find("units,type=mm (3)"), order.find("handler;"));
    /* a notice with the data word COMMAND heads the journal line */
    size_t at = order.find("units,type=mm (3)");
    size_t head = order.rfind("COMMAND", at);
    ASSERT_NE(head, std::string::npos) << order;
    // The line with "COMMAND" must end immediately before the journal line, with nothing in
    // between.
    EXPECT_EQ(order.find('\n', head) + 1, at) << order;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].group, 3);
    EXPECT_EQ(text_of("units", "type", 3), "mm");
    // A lookup from the null group finds the earlier null-group row, so group 3's "mm" does not
    // show there.
    EXPECT_EQ(text_of("units", "type"), "inch"); /* the null group row was registered first */
}

// Commas in a text value are written with a backslash when the command line is formatted, and runs
// of commas collapse to one with none left at the ends: ",,a,,b," becomes "a\,b". Running that
// line must read the value back as "a,b".
TEST_F(running, commas_in_values_are_escaped_and_read_back)
{
    struct {
        const char *id;
        const char *value;
        const char *line;
        const char *back;
    } cases[] = {
        {"one comma", "a,b", "fix,txt=a\\,b", "a,b"},
        {"runs collapse", ",,a,,b,", "fix,txt=a\\,b", "a,b"},
        {"no comma", "ab", "fix,txt=ab", "ab"},
    };
    int cnum = cnum_of("fix");
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Given flags are cleared each round, so the formatted line holds only txt, the one field
        // set_args marks.
        ASSERT_EQ(gen__line_fields_mark(cnum, 0), E_OK);
        gen_line_arg_struc arg = {.name = "txt"};
        arg.val.s = (char *)c.value;
        ASSERT_EQ(gen__line_set_args(cnum, &arg, 1, 0), E_OK);
        char *line = nullptr;
        ASSERT_EQ(gen__line_format(cnum, 0, &line), E_OK);
        EXPECT_STREQ(line, c.line);
        // The row's sixth field is overwritten with "reset" before the line runs, so a matching
        // read-back must come from the run's own parse.
        ASSERT_EQ(gen__line_parse_value(&gen__line_comm(cnum)->fields[5], "reset", 0, GEN_LINE_GROUP_NULL), E_OK);
        int status;
        std::string err = run(line, GEN_LINE_GROUP_NULL, &status);
        GEN_FREE(line);
        EXPECT_EQ(status, E_OK) << err;
        EXPECT_EQ(text_of("fix", "txt"), c.back);
    }
}

// set_args marks rd and opt as given, and only those appear in the formatted line. rd holds 1
// inch, which is written as 25.4 at units 1. Executing the command journals that same line with
// "(-1)" and parses it back, so rd still reads 1 at units 0 and the handler runs once.
TEST_F(running, exec_formats_only_the_marked_fields)
{
    int cnum = cnum_of("fix");
    gen_line_arg_struc args[2] = {{.name = "rd"}, {.name = "opt"}};
    args[0].val.d = 1.0;
    args[1].val.i = 1;
    ASSERT_EQ(gen__line_set_args(cnum, args, 2, 0), E_OK);
    char *line = nullptr;
    ASSERT_EQ(gen__line_format(cnum, 1, &line), E_OK);
    EXPECT_STREQ(line, "fix,rd=25.4,opt=yes");
    GEN_FREE(line);

    int status;
    testing::internal::CaptureStderr();
    status = gen__line_exec_cnum(cnum, 1, nullptr, nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, E_OK);
    EXPECT_NE(err.find("fix,rd=25.4,opt=yes (-1)"), std::string::npos) << err;
    EXPECT_EQ(text_of("fix", "rd"), "1");
    ASSERT_EQ(calls.size(), 1u);
}

// Every line is journalled verbatim with " (-1)", even a refused one, and no refused line reaches
// a handler. A blank or nameless line gives GEN_LINE_STATUS_EMPTY. A field without "=" gives
// GEN_LINE_STATUS_ASSIGN. A row without a handler runs with E_OK and no call. Blanks around the
// name, the field and the value, and a final line feed, are ignored.
TEST_F(running, refused_lines_and_their_statuses)
{
    struct {
        const char *id;
        const char *line;
        int status;
        int handler_runs;
        const char *ext; /* extended text of the status, or null */
    } cases[] = {
        {"blanks", "  \t ", GEN_LINE_STATUS_EMPTY, 0, nullptr},
        {"nameless", " ,n=1", GEN_LINE_STATUS_EMPTY, 0, nullptr},
        {"unknown", "no_such,n=1", GEN_LINE_STATUS_UNKNOWN, 0, "Unknown or disabled Command in View mode: no_such"},
        {"no equals", "fix,n=3,opt", GEN_LINE_STATUS_ASSIGN, 0, "Illegal field assignment in fix command: opt"},
        {"unknown field", "fix,zz=3", GEN_LINE_STATUS_FIELD, 0, "The command fix does not have the field zz"},
        {"bad value", "fix,n=abc", GEN_LINE_STATUS_INT, 0, "Illegal integer value for field n : abc"},
        {"no handler", "no_handler,n=4", E_OK, 0, nullptr},
        {"trailing lf and blanks", " fix , n = 9 \n", E_OK, 1, nullptr},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        calls.clear();
        int status;
        std::string err = run(c.line, GEN_LINE_GROUP_NULL, &status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ((int)calls.size(), c.handler_runs);
        EXPECT_NE(err.find(std::string(c.line) + " (-1)"), std::string::npos) << "journal: " << err;
        if (c.ext) {
            ASSERT_NE(gen__err_ext_get(c.status), nullptr);
            EXPECT_STREQ(gen__err_ext_get(c.status), c.ext);
        }
    }
    /* the assignments before a failing one keep their new values */
    int status;
    // n and r are assigned before "opt" fails, and they keep their new values. The no_handler row
    // still holds 4 from its earlier case.
    run("fix,n=11,r=2.5,opt", GEN_LINE_GROUP_NULL, &status);
    EXPECT_EQ(status, GEN_LINE_STATUS_ASSIGN);
    EXPECT_EQ(text_of("fix", "n"), "11");
    EXPECT_EQ(text_of("fix", "r"), "2.5");
    EXPECT_EQ(text_of("no_handler", "n"), "4");
}

TEST_F(running, view_mode_and_privilege_refusals)
{
    gen__line_unregister(-2);
    view_mode = 0;
    ASSERT_EQ(gen__line_register(table, table_rows, GEN_LINE_GROUP_NULL), E_OK);
    // view_mode is set only after registration, so running "edit_only" gives GEN_LINE_STATUS_VIEW
    // rather than the unknown-command status seen at lookup.
    view_mode = 1;
    int status;
    run("edit_only", GEN_LINE_GROUP_NULL, &status);
    EXPECT_EQ(status, GEN_LINE_STATUS_VIEW);
    EXPECT_TRUE(calls.empty());

    int cnum = cnum_of("fix");
    // A disabled row is refused with its own status until gen__line_enable_all turns it back on.
    gen__line_comm(cnum)->enabled = 0;
    run("fix", GEN_LINE_GROUP_NULL, &status);
    EXPECT_EQ(status, GEN_LINE_STATUS_DISABLED);
    ASSERT_EQ(gen__line_enable_all(), E_OK);
    run("fix", GEN_LINE_GROUP_NULL, &status);
    EXPECT_EQ(status, E_OK);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(running, response_reaches_the_caller_only_when_set)
{
    int status;
    // The caller's pointer starts non-null to show that the run writes null when the handler
    // leaves no response.
    char *resp = (char *)"stale";
    run("fix", GEN_LINE_GROUP_NULL, &status, &resp);
    EXPECT_EQ(status, E_OK);
    EXPECT_EQ(resp, nullptr);

    response = "17";
    run("fix", GEN_LINE_GROUP_NULL, &status, &resp);
    ASSERT_NE(resp, nullptr);
    EXPECT_STREQ(resp, "17");

    response = nullptr;
    run("fix", GEN_LINE_GROUP_NULL, &status, &resp);
    EXPECT_EQ(resp, nullptr);

    // A handler's failing status is returned from the run unchanged, and the running flag is still
    // cleared afterwards.
    handler_status = 4711;
    run("fix", GEN_LINE_GROUP_NULL, &status, &resp);
    EXPECT_EQ(status, 4711);
    EXPECT_EQ(gen__line_is_running(), 0);
}

namespace {
// Set inside the outer handler, one before and one after its nested run.
int running_before = -1, running_after = -1;
// Runs a second line from inside a running handler and returns that line's status.
int outer_handler(int, int)
{
    running_before = gen__line_is_running();
    int status = gen__line_run("fix,n=2", GEN_LINE_GROUP_NULL, 0, nullptr, nullptr, 0, nullptr, -1);
    running_after = gen__line_is_running();
    return status;
}
} // namespace

// The flag is 1 inside the outer handler but already 0 after the nested run returns, before the
// outer one ends, so it is a plain flag rather than a depth count. The outer line is journalled
// before the nested one.
TEST_F(running, nested_run_clears_the_outer_running_flag)
{
    gen_line_comm_struc row[] = {{.name = "outer", .rtn = outer_handler, .view_ok = 1}};
    ASSERT_EQ(gen__line_register(row, 1, GEN_LINE_GROUP_NULL), E_OK);
    int status;
    std::string err = run("outer", GEN_LINE_GROUP_NULL, &status);
    EXPECT_EQ(status, E_OK);
    EXPECT_EQ(running_before, 1);
    EXPECT_EQ(running_after, 0);
    EXPECT_EQ(gen__line_is_running(), 0);
    EXPECT_LT(err.find("outer (-1)"), err.find("fix,n=2 (-1)"));
}

TEST_F(running, busy_routine_brackets_the_handler)
{
    static std::string trail;
    trail.clear();
    // The busy routine is called with a nonzero flag before the handler and with 0 after it. It is
    // removed again afterwards so that later tests are not traced.
    gen__line_set_busy_rtn([](int flag) { trail += flag ? "busy;" : "idle;"; });
    auto h = [](int, int) -> int {
        trail += "handler;";
        return E_OK;
    };
    gen_line_comm_struc row[] = {{.name = "b", .rtn = h, .view_ok = 1}};
    ASSERT_EQ(gen__line_register(row, 1, GEN_LINE_GROUP_NULL), E_OK);
    int status;
    run("b", GEN_LINE_GROUP_NULL, &status);
    gen__line_set_busy_rtn(nullptr);
    EXPECT_EQ(trail, "busy;handler;idle;");
}

TEST(gen_line_memory_trace, every_run_reports_memory)
{
    // The threadsafe style runs the child from a fresh copy of the binary. Inside it, stdout is
    // joined to stderr, where EXPECT_EXIT matches. stdout is flushed by hand because _Exit skips
    // stdio flushing. The expected output is a COMMAND notice with the journal line, later a
    // MEMORY notice with the same line, and then a "Segs - " summary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("CORSANE_DEBUG_TRACE_MEM", "1", 1);
            dup2(2, 1);
            gen__line_unregister(-2);
            gen__line_register(table, table_rows, GEN_LINE_GROUP_NULL);
            gen__line_run("fix,n=1", GEN_LINE_GROUP_NULL, 0, nullptr, nullptr, 0, nullptr, -1);
            std::fflush(stdout);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0),
        "COMMAND[^\n]*\nfix,n=1 \\(-1\\)\n(.|\n)*MEMORY[^\n]*\nfix,n=1 \\(-1\\)\n(.|\n)*Segs - ");
}

/* ---- hook scripts ---- */

class hooks : public registry {
protected:
    // The hook folder sits two levels below the fresh temporary folder, which also holds out.
    std::filesystem::path dir;
    // The file every test script appends to; tests read it through output().
    std::filesystem::path out;
    // Each test gets a fresh folder from mkdtemp, and CORSANE_TMP points at it, so any files the
    // run writes land where the test can inspect them.
    void SetUp() override
    {
        registry::SetUp();
        char tmpl[] = "/tmp/jox-hooks-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = std::filesystem::path(tmpl) / "hooks" / "line_hooks";
        std::filesystem::create_directories(dir);
        out = std::filesystem::path(tmpl) / "out.txt";
        setenv("CORSANE_TMP", tmpl, 1);
        gen__kavro_reset(); /* the temporary folder is read once */
    }
    // The scripts are switched off before the folder is removed, and the removal starts two levels
    // above dir so the whole temporary tree goes.
    void TearDown() override
    {
        gen__line_set_scripts(nullptr, nullptr, nullptr);
        std::filesystem::remove_all(dir.parent_path().parent_path());
        unsetenv("CORSANE_TMP");
        gen__kavro_reset();
        registry::TearDown();
    }
    // Writes an executable shell script; its name is the command name plus ".pre" or ".post".
    void script(const char *name, const std::string &body)
    {
        std::ofstream f(dir / name);
        f << "#!/bin/sh\n" << body;
        f.close();
        chmod((dir / name).c_str(), 0755);
    }
    // Returns the whole out file, or an empty string when no script wrote it.
    std::string output()
    {
        std::ifstream f(out);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
};

namespace {
std::string hook_out_at_handler;
std::string hook_out_path;
// Snapshots out as it is when the handler runs, which shows that the pre script had already
// finished.
int reading_handler(int cnum, int group)
{
    std::ifstream f(hook_out_path);
    std::stringstream ss;
    ss << f.rdbuf();
    hook_out_at_handler = ss.str();
    return handler(cnum, group);
}
} // namespace

TEST_F(hooks, pre_and_post_scripts_run_around_the_handler)
{
    // The pre script appends the file passed to it as $1, so the test can see the field variables
    // it was given.
    script("fix.pre", "echo pre >> '" + out.string() + "'\ncat \"$1\" >> '" + out.string() + "'\n");
    // The post script's name differs in case from the command name and must still run.
    script("FIX.post", "echo post >> '" + out.string() + "'\n");
    hook_out_path = out.string();
    int cnum = cnum_of("fix");
    gen__line_comm(cnum)->rtn = reading_handler;
    ASSERT_EQ(gen__line_set_scripts(gen__line_hook_exec, dir.c_str(), nullptr), E_OK);
    int status;
    std::string err = run("fix,txt=a\\,b,n=3", GEN_LINE_GROUP_NULL, &status);
    ASSERT_EQ(status, E_OK) << err;
    EXPECT_EQ(hook_out_at_handler.rfind("pre\n", 0), 0u) << hook_out_at_handler;
    std::string all = output();
    // Each field appears as an lnPARAM/lnVAL pair. Given values keep their escaped comma, and
    // fields not given show their default text.
    EXPECT_NE(all.find("lnPARAM=n\nlnVAL=3\n"), std::string::npos) << all;
    EXPECT_NE(all.find("lnPARAM=txt\nlnVAL=a\\,b\n"), std::string::npos) << all;
    EXPECT_NE(all.find("lnPARAM=r\nlnVAL=0\n"), std::string::npos) << all; /* not given: default text */
    // The post script must be the last thing written, after the handler.
    EXPECT_EQ(all.substr(all.size() - 5), "post\n");
    /* the variables file is gone */
    for (auto &e : std::filesystem::directory_iterator(dir.parent_path().parent_path()))
        EXPECT_EQ(e.path().filename().string().find("lnscr"), std::string::npos);
}

// A pre script that exits with a nonzero code makes the run fail, and the handler is never called.
TEST_F(hooks, failing_pre_hook_stops_the_command)
{
    script("fix.pre", "exit 3\n");
    ASSERT_EQ(gen__line_set_scripts(gen__line_hook_exec, dir.c_str(), nullptr), E_OK);
    int status;
    run("fix,n=3", GEN_LINE_GROUP_NULL, &status);
    EXPECT_NE(status, E_OK);
    EXPECT_TRUE(calls.empty());
}

// A symlink named like the hook is not run, and a notice is printed instead. The target script
// writes nothing, and the command still runs with E_OK.
TEST_F(hooks, a_script_that_is_not_a_regular_file_does_not_run)
{
    script("target.sh", "echo ran >> '" + out.string() + "'\n");
    std::filesystem::create_symlink(dir / "target.sh", dir / "fix.pre");
    ASSERT_EQ(gen__line_set_scripts(gen__line_hook_exec, dir.c_str(), nullptr), E_OK);
    int status;
    std::string err = run("fix", GEN_LINE_GROUP_NULL, &status);
    EXPECT_EQ(status, E_OK);
    EXPECT_NE(err.find("the line mode hook does not exist - "), std::string::npos) << err;
    EXPECT_EQ(output(), "");
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(hooks, pre_hook_may_skip_the_command)
{
    script("fix.pre", "true\n");
    // Inside the hook call, gen__line_in_hook reports 1, and gen__line_hook_skip(1) there makes
    // the run return E_OK without calling the handler.
    ASSERT_EQ(gen__line_set_scripts(
                  [](const char *script, const char *vars) -> int {
                      int in = 0;
                      gen__line_in_hook(&in);
                      EXPECT_EQ(in, 1);
                      gen__line_hook_skip(1);
                      return gen__line_hook_exec(script, vars);
                  },
                  dir.c_str(), nullptr),
              E_OK);
    int status;
    run("fix", GEN_LINE_GROUP_NULL, &status);
    EXPECT_EQ(status, E_OK);
    EXPECT_TRUE(calls.empty());
    // Outside a hook, the same call is refused with GEN_LINE_STATUS_ARG and a text naming the pre
    // hook.
    EXPECT_EQ(gen__line_hook_skip(1), GEN_LINE_STATUS_ARG);
    EXPECT_STREQ(gen__err_ext_get(GEN_LINE_STATUS_ARG), "Command may only be called inside a \"pre\" hook.");
}

TEST(gen_line_hook_value, commas_and_line_feeds_are_escaped)
{
    char *in = (char *)GEN_MALLOC(20);
    std::strcpy(in, "a,,b\n\nc,");
    char *out = nullptr;
    ASSERT_EQ(gen__line_hook_value(in, &out), E_OK);
    // Comma runs become one escaped comma with none at the ends, and line-feed runs become one
    // "~": "a,,b\n\nc," turns into "a\,b~c".
    EXPECT_STREQ(out, "a\\,b~c");
    GEN_FREE(out);
}

TEST_F(hooks, skipping_the_pre_hook_lasts_one_command)
{
    script("fix.pre", "echo pre >> '" + out.string() + "'\n");
    ASSERT_EQ(gen__line_set_scripts(gen__line_hook_exec, dir.c_str(), nullptr), E_OK);
    // The skip covers one command only: the first run writes nothing, the second runs the pre
    // script, and the handler runs both times.
    ASSERT_EQ(gen__line_skip_pre_hook(), E_OK);
    int status;
    run("fix", GEN_LINE_GROUP_NULL, &status);
    EXPECT_EQ(status, E_OK);
    EXPECT_EQ(output(), "");
    run("fix", GEN_LINE_GROUP_NULL, &status);
    EXPECT_EQ(output(), "pre\n");
    EXPECT_EQ(calls.size(), 2u);
}
