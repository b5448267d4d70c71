/* dml_drl_opt_test.cpp
 *     Drill optimisation through the fixture optimiser: the level handed
 *     over, the holes file by tool, the answer read back (tool lines, holes,
 *     ignored and refused lines), refused programs; the drill path length;
 *     and the drill-size hook answered by a site script. */
#include "dml_f_fixture.h"
#include "dml_stp_fill.h"
#include "dml_test_util.h"
#include "test_env.h"
#include "test_tmpdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

// The path of the fixture optimiser program, passed where dml__drl_optimize and the tests take the
// program to run.
const char *jox_test_drill_opt_tool(void);

namespace {

// Reads a whole file into a string. A file that cannot be opened gives an empty string.
std::string slurp(const std::string &path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Writes text to path, replacing any earlier content.
void spit(const std::string &path, const std::string &text)
{
    std::ofstream f(path);
    f << text;
}

// Adds two drill layers to pcb: "drill" as the input and "opt" for the optimised holes. The tool's
// temporary directory points into a fresh directory, so files left behind by an exchange can be
// seen.
class DmlDrlOpt : public DmlF
{
protected:
    std::string dir, old_tmp;
    int drill = NULL_DID, out = NULL_DID;

    void SetUp() override
    {
        DmlF::SetUp();
        add_lyr(2, {"drill", DML_LYR_TYPE_DRL});
        add_lyr(3, {"opt", DML_LYR_TYPE_DRL});
        drill = lyr_of(pcb, "drill");
        out = lyr_of(pcb, "opt");
        dml_table[drill].is_read = 1;
        dml_table[out].is_read = 1;
        // mkdtemp fills in the XXXXXX in place, so tmpl holds the created directory's name
        // afterwards.
        char tmpl[] = "/tmp/jox_drlopt_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        test_remove_at_exit(dir);
        std::filesystem::create_directory(dir + "/tmp");
        // The earlier temporary directory is kept and set back in TearDown.
        old_tmp = gen__kavro_get_tmp();
        ASSERT_EQ(gen__kavro_set_tmp((dir + "/tmp").c_str()), E_OK);
    }

    void TearDown() override
    {
        gen__kavro_set_tmp(old_tmp.c_str());
        // The error_code form keeps a failed removal from throwing inside TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        DmlF::TearDown();
    }

    void pad(int id, int x, int y, int size) { add_raw(id, ftr_pad(x, y, size)); }

    /* The live pads of a layer as "size@x,y". */
    std::vector<std::string> pads(int id)
    {
        std::vector<std::string> v;
        for (int i = 0; i < lyr(id)->num_f; i++) {
            const dml_f_struc *f = slot(id, i);
            if (!F_DELETE(f))
                v.push_back(std::to_string(f->sym) + "@" + std::to_string(f->f.pad.x) + "," +
                            std::to_string(f->f.pad.y));
        }
        return v;
    }

    bool exchange_files_left()
    {
        // Anything left in dir/tmp means the optimiser's exchange files were not removed.
        return !std::filesystem::is_empty(dir + "/tmp");
    }
};

TEST_F(DmlDrlOpt, the_level_handed_to_the_optimiser)
{
    pad(drill, 0, 0, 10 * MIL);
    test_env_setting log("JOX_TEST_DROPT_LOG", dir + "/log");
    struct {
        int level;
        const char *given;
    } cases[] = {{-1, "level 5\n"}, {0, "level 1\n"}, {2, "level 3\n"}, {4, "level 5\n"}, {7, "level 5\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_EQ(dml__drl_optimize(drill, out, c.level, jox_test_drill_opt_tool()), E_OK);
        EXPECT_EQ(slurp(dir + "/log").substr(0, 8), c.given);
    }
    EXPECT_FALSE(exchange_files_left());
}

TEST_F(DmlDrlOpt, holes_go_out_by_tool_in_first_met_order_and_come_back_in_the_answer_order)
{
    pad(drill, 1 * INCH, 0, 20 * MIL);
    pad(drill, 2 * INCH, INCH / 4, 10 * MIL);
    pad(drill, 3 * INCH, -INCH / 2, 20 * MIL);
    add_raw(drill, ftr_pad(5 * INCH, 5 * INCH, 30 * MIL, DML_F_SYM_SQUARE));
    test_env_setting log("JOX_TEST_DROPT_LOG", dir + "/log");
    ASSERT_EQ(dml__drl_optimize(drill, out, 4, jox_test_drill_opt_tool()), E_OK);
    // Round holes are numbered by tool in the order their sizes are first met: 20 MIL is tool 1,
    // 10 MIL is tool 2. Coordinates are in inches, zero is written bare, and the last number
    // counts holes as written. The square pad is neither handed over nor returned.
    EXPECT_EQ(slurp(dir + "/log"), "level 5\n"
                                   "t 1\n"
                                   "p 1.0000000 0 0\n"
                                   "p 3.0000000 -0.5000000 1\n"
                                   "t 2\n"
                                   "p 2.0000000 0.2500000 2\n");
    /* the fixture answers each tool's holes in reverse */
    std::vector<std::string> want = {"203200@30480000,-5080000", "203200@10160000,0", "101600@20320000,2540000"};
    EXPECT_EQ(pads(out), want);
    EXPECT_FALSE(exchange_files_left());
}

TEST_F(DmlDrlOpt, answer_lines_read_back)
{
    pad(drill, 0, 0, 20 * MIL);
    pad(drill, INCH, 0, 10 * MIL);
    struct {
        const char *id;
        const char *answer;
        int status;
        std::vector<std::string> pads;
    } cases[] = {
        {"blanks and upper case", "  T2\n  P 1.5 -0.25\nx 1 1\nt 1\np 0 0\n", E_OK,
         {"101600@15240000,-2540000", "203200@0,0"}},
        {"tool outside the list", "t 1\np 0.5 0.5\nt 3\np 1 1\n", DML_DRL_STATUS_ARG, {"203200@5080000,5080000"}},
        {"hole before a tool", "p 1 1\n", DML_DRL_STATUS_ARG, {}},
        {"coordinate beyond 100 inches", "t 1\np 100.5 0\n", DML_DRL_STATUS_ARG, {}},
        {"tool not a number", "t x\n", DML_DRL_STATUS_ARG, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The output layer is cleared before each case, so only that case's pads are compared.
        ASSERT_EQ(dml__f_lyr_clear(out), E_OK);
        spit(dir + "/answer", c.answer);
        test_env_setting answer("JOX_TEST_DROPT_ANSWER", dir + "/answer");
        EXPECT_EQ(dml__drl_optimize(drill, out, 0, jox_test_drill_opt_tool()), c.status);
        EXPECT_EQ(pads(out), c.pads);
        EXPECT_FALSE(exchange_files_left());
    }
}

TEST_F(DmlDrlOpt, only_an_absolute_executable_program_runs)
{
    pad(drill, 0, 0, 20 * MIL);
    spit(dir + "/plain", "not a program\n");
    std::string rel = std::filesystem::path(jox_test_drill_opt_tool()).filename().string();
    // A missing file, a file that is not executable, a relative name, an empty string and a
    // directory are all refused without writing a hole or leaving files behind.
    const std::string cases[] = {dir + "/missing", dir + "/plain", rel, "", dir};
    for (const std::string &p : cases) {
        SCOPED_TRACE(p);
        EXPECT_EQ(dml__drl_optimize(drill, out, 0, p.c_str()), DML_DRL_STATUS_ARG);
        EXPECT_EQ(lyr(out)->num_f, 0);
        EXPECT_FALSE(exchange_files_left());
    }
    // An output that is the job rather than a layer is refused too.
    EXPECT_EQ(dml__drl_optimize(drill, job, 0, jox_test_drill_opt_tool()), DML_DRL_STATUS_ARG);
}

TEST_F(DmlDrlOpt, the_drill_path_by_tool)
{
    // The three 20 MIL pads, visited in layer order, are 1 inch apart each time, so their path is
    // 2.0. The 10 MIL pad between them in the layer does not add to it, and neither does the line.
    pad(drill, 0, 0, 20 * MIL);
    pad(drill, INCH, 0, 20 * MIL);
    pad(drill, 5 * INCH, 5 * INCH, 10 * MIL);
    pad(drill, INCH, INCH, 20 * MIL);
    add_raw(drill, ftr_line(0, 0, 9 * INCH, 0, 20 * MIL));
    dml_drl_path_report *rep = nullptr;
    int num = 0;
    ASSERT_EQ(dml__drl_path_report(drill, &rep, &num), E_OK);
    ASSERT_EQ(num, 2);
    EXPECT_EQ(rep[0].sym, 20 * MIL);
    EXPECT_NEAR(rep[0].length, 2.0, 1e-9);
    EXPECT_EQ(rep[0].count, 3);
    EXPECT_EQ(rep[0].last.x, INCH);
    EXPECT_EQ(rep[0].last.y, INCH);
    // A tool with one hole has a path of 0.
    EXPECT_EQ(rep[1].length, 0.0);
    EXPECT_EQ(rep[1].count, 1);
    // The report array is the caller's to free with GEN_FREE.
    GEN_FREE(rep);
    double len = -1;
    ASSERT_EQ(dml__drl_path_length(drill, &len), E_OK);
    EXPECT_NEAR(len, 2.0, 1e-9);
    ASSERT_EQ(dml__drl_path_length(out, &len), E_OK);
    // The empty output layer has a path of 0.
    EXPECT_EQ(len, 0.0);
}

class DmlDrlHook : public DmlDrlOpt
{
protected:
    // Kept optional so the setting can be undone in TearDown before the base removes the directory
    // holding it.
    std::optional<test_edir_setting> edir;

    void SetUp() override
    {
        DmlDrlOpt::SetUp();
        std::filesystem::create_directories(dir + "/edir/all/hooks");
        edir.emplace(dir + "/edir");
        ASSERT_EQ(edir->status, E_OK);
    }

    void TearDown() override
    {
        edir.reset();
        DmlDrlOpt::TearDown();
    }

    /* The site script: records its arguments and environment, answers the
     * text of the file "answer" beside it. */
    void script()
    {
        // The script writes each argument in brackets to "args", then one line of $JOB/$STEP, and
        // prints "answer" as its reply.
        std::string path = dir + "/edir/all/hooks/drill_size";
        spit(path, "#!/bin/sh\n"
                   "d=$(dirname \"$0\")\n"
                   "for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$d/args\"\n"
                   "echo \"$JOB/$STEP\" >> \"$d/args\"\n"
                   "cat \"$d/answer\"\n");
        // Made executable so the hook can be run.
        chmod(path.c_str(), 0755);
    }

    dml_drl_hook_struc question(const char *params = "")
    {
        // Fields not set here start zeroed.
        dml_drl_hook_struc h = {};
        h.lyrid = drill;
        h.thickness = 62 * MIL;
        h.user_params = params;
        h.tool_num = 3;
        h.type = 2;
        h.type2 = 1;
        h.min_tol = MIL;
        h.max_tol = 2 * MIL;
        h.drill_size = 12 * MIL;
        return h;
    }
};

TEST_F(DmlDrlHook, the_script_answers_a_size_and_bit)
{
    script();
    struct {
        const char *answer;
        int status, size;
        const char *bit;
    } cases[] = {
        {"10 bitA\n", E_OK, 10 * MIL, "bitA"},
        {"  10.5\n", E_OK, 106680, ""},
        {"abc\n", DML_DRL_STATUS_HOOK, 12 * MIL, ""},
        {"50001\n", DML_DRL_STATUS_HOOK, 12 * MIL, ""},
        {"-1 bitB\n", DML_DRL_STATUS_HOOK, 12 * MIL, ""},
        {"8 bit\x01X\n", E_OK, 8 * MIL, "bit"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        spit(dir + "/edir/all/hooks/answer", c.answer);
        dml_drl_hook_struc h = question();
        EXPECT_EQ(dml__drl_size_hook(&h), c.status);
        EXPECT_EQ(h.out_drill_size, c.size);
        EXPECT_STREQ(h.out_bit, c.bit);
        EXPECT_FALSE(exchange_files_left());
    }
    std::string args = slurp(dir + "/edir/all/hooks/args");
    // Thickness, drill size and the two tolerances go over in mils with six decimals, type 2 as
    // VIA, and empty parameters as "empty_user_params". After an argument starting with "/" come
    // the tool number and, for type2 1, LASER.
    EXPECT_EQ(args.substr(0, args.find("[/")),
              "[62.000000][12.000000][VIA][1.000000][2.000000][empty_user_params]");
    EXPECT_NE(args.find("][3][LASER]job/pcb\n"), std::string::npos) << args;
}

TEST_F(DmlDrlHook, refused_questions_and_a_missing_script)
{
    spit(dir + "/edir/all/hooks/answer", "10\n");
    dml_drl_hook_struc h = question();
    // No script exists yet, so the call succeeds and the answered size stays the 12 MIL asked for.
    ASSERT_EQ(dml__drl_size_hook(&h), E_OK);
    EXPECT_EQ(h.out_drill_size, 12 * MIL);
    script();
    struct {
        const char *id;
        const char *params;
        int type, type2, thickness;
    } cases[] = {
        {"type", "", 3, 0, 0},
        {"second type", "", 0, 4, 0},
        {"thickness", "", 0, 0, -1},
        {"control character", "a\nb", 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        h = question(c.params);
        h.type = c.type;
        h.type2 = c.type2;
        h.thickness = c.thickness;
        EXPECT_EQ(dml__drl_size_hook(&h), DML_DRL_STATUS_ARG);
    }
    // Quotes and a semicolon reach the script as one argument, exactly as given.
    h = question("a \"quoted\" word; rm -rf x");
    ASSERT_EQ(dml__drl_size_hook(&h), E_OK);
    EXPECT_EQ(h.out_drill_size, 10 * MIL);
    EXPECT_NE(slurp(dir + "/edir/all/hooks/args").find("[a \"quoted\" word; rm -rf x]"), std::string::npos);
}

} // namespace
