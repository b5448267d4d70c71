/* The editor's drill, rout and checking layer operations in a real editor
 * window, each test on its own copy of the sample job's pcb, with a test-only
 * command table registering their commands (the viewer registers none): the
 * drill report and path display on two drill layers made by the test, the
 * drill optimisation worker, compensation and the rout-edit hook, layer
 * comparison (also through a comparison result the test supplies), polarity
 * levels and the "Netlist to Layers" popup. */
#include "edt_view_fixture.h"

#include "../gui/gui_modal_answer.h"
#include "dml_stp_fill.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <fstream>
#include <sys/stat.h>
#include <vector>

using namespace edt_fx;

namespace lyr_tools_tst
{

// Every prompt question() was given, in order. Tests compare it with the exact wording they
// expect, and SetUp empties it.
std::vector<std::string> asked;
// Answers waiting to be given, used front first. When the queue is empty question() answers 1, so
// any prompt a test did not plan for is accepted.
std::vector<int> answers;

// Stands in for the editor's question routine. SetUp installs it through edt__lyr_set_question_rtn
// and TearDown puts jox__edt_question back. It always returns E_OK, so a worker sees a refusal
// only through *ok_p.
int question(int, const char *q, int *ok_p)
{
    asked.push_back(q);
    *ok_p = 1;
    // The default of 1 is written first and only a queued answer replaces it. With answers = {0},
    // the first prompt is declined and every later prompt is accepted.
    if (!answers.empty()) {
        *ok_p = answers.front();
        // Removing the used answer moves the next queued one to the front for the next prompt.
        answers.erase(answers.begin());
    }
    return E_OK;
}

/* ---- the test-only command table ---- */

std::string text_arg(int cnum, const char *name)
{
    // Reads one text field of a registered command by name. gen__line_get_args fills the char
    // pointer that a.val.p points at.
    char *t = nullptr;
    gen_line_arg_struc a;
    a.name = name;
    a.val.p = &t;
    EXPECT_EQ(gen__line_get_args(cnum, &a, 1, 0), E_OK) << name;
    // The text is copied before the buffer is freed. A field that gives no buffer reads as an
    // empty string.
    std::string s = t ? t : "";
    if (t)
        GEN_FREE(t);
    return s;
}

// Reads one integer-valued field the same way. If the lookup fails, the EXPECT records it and the
// 0 start value is returned.
int int_arg(int cnum, const char *name)
{
    int v = 0;
    gen_line_arg_struc a;
    a.name = name;
    a.val.p = &v;
    EXPECT_EQ(gen__line_get_args(cnum, &a, 1, 0), E_OK) << name;
    return v;
}

// Each handler gets the command number and the group, which is the editor number given to
// gen__line_register. It passes the command's fields straight to the worker under test.
int h_drill_opt(int cnum, int group)
{
    // The c_str() pointers belong to temporaries that live until the end of the whole call
    // expression, so they stay valid while the worker runs.
    return edt__lyr_drill_opt(group, text_arg(cnum, "source_layer").c_str(), text_arg(cnum, "dest_layer").c_str(),
                              int_arg(cnum, "opt_method"));
}

// The compensation worker takes the source as a layer id but the destination by name, so only the
// source is looked up here. An unknown source goes through GEN_RAISE before the worker is called.
int h_compensate(int cnum, int group)
{
    int lyrid = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(group, text_arg(cnum, "source_layer").c_str(), &lyrid));
    return edt__lyr_compensate(group, lyrid, text_arg(cnum, "dest_layer").c_str());
}

// With an empty ref_layer, the hook test expects only the destination name in the script's
// arguments.
int h_rout_edit(int cnum, int group)
{
    return edt__lyr_rout_edit(group, text_arg(cnum, "ref_layer").c_str(), text_arg(cnum, "dest_layer").c_str());
}

// Out-values the comparison and level workers write: the number of differences and the number of
// polarity levels. SetUp sets both back to -1, so a test can tell when a run wrote neither.
int last_diffs = -1, last_levels = -1;

// Passes all eight comparison fields in the worker's order, then the address where it stores the
// difference count.
int h_compare(int cnum, int group)
{
    return edt__lyr_compare(group, text_arg(cnum, "layer1").c_str(), text_arg(cnum, "job2").c_str(),
                            text_arg(cnum, "step2").c_str(), text_arg(cnum, "layer2").c_str(),
                            text_arg(cnum, "layer2_ext").c_str(), int_arg(cnum, "tol"),
                            text_arg(cnum, "map_layer").c_str(), int_arg(cnum, "map_layer_res"), &last_diffs);
}

// The levels worker writes the level count it found into last_levels, which the polarity test
// compares per layer.
int h_levels(int cnum, int group)
{
    return edt__lyr_optimize_levels(group, text_arg(cnum, "layer").c_str(), text_arg(cnum, "opt_layer").c_str(),
                                    int_arg(cnum, "levels"), &last_levels);
}

// Counts runs of the netlist2layer command. The handler does nothing else, so the netlist test
// exercises only the popup's own field handling.
int n2l_runs = 0;
int h_n2l(int, int)
{
    n2l_runs++;
    return E_OK;
}

// A text field with an empty default and at most 200 characters.
#define T(n) {.type = GEN_LINE_TEXT, .name = (n), .def = "", .max_text_len = 200}
// An integer field with default d, allowed over the whole signed 32-bit range.
#define I(n, d) {.type = GEN_LINE_INT, .name = (n), .def = (d), .min_val = -2147483647.0, .max_val = 2147483647.0}
// The five choices of opt_method. The field's default is the first, "1".
const char *methods[] = {"1", "2", "3", "4", "5"};
// The netlist choices in option order. The popup test sets option 2 and expects "curnet" names,
// and option 0 and expects "cadnet" names.
const char *netlists[] = {"cad", "reference", "current", "current_cad"};
const char *yes_no[] = {"yes", "no"};
gen_line_field_struc drill_fields[] = {
    T("source_layer"), T("dest_layer"),
    {.type = GEN_LINE_OPTION, .name = "opt_method", .def = "1", .opts = methods, .num_opts = 5}};
gen_line_field_struc comp_fields[] = {T("source_layer"), T("dest_layer")};
gen_line_field_struc rout_fields[] = {T("ref_layer"), T("dest_layer")};
// The tol default of 25400 and map_layer_res default of 2540 apply whenever a command line leaves
// them out. The raster test omits map_layer_res and expects 2540 to reach the comparison.
gen_line_field_struc cmp_fields[] = {T("layer1"), T("job2"),   T("step2"),     T("layer2"),
                                     T("layer2_ext"), I("tol", "25400"), T("map_layer"), I("map_layer_res", "2540")};
// levels defaults to 2, and every optimize_levels call in these tests also gives it explicitly.
gen_line_field_struc lvl_fields[] = {T("layer"), T("opt_layer"), I("levels", "2")};
// Ten fields, matching num_fields in the table below. The hole_size default of 254000 units is
// what the popup shows as "25.000" mils.
gen_line_field_struc n2l_fields[] = {
    {.type = GEN_LINE_OPTION, .name = "netlist", .def = "reference", .opts = netlists, .num_opts = 4},
    {.type = GEN_LINE_OPTION, .name = "staggered", .def = "no", .opts = yes_no, .num_opts = 2},
    I("hole_size", "254000"),
    {.type = GEN_LINE_OPTION, .name = "finished", .def = "no", .opts = yes_no, .num_opts = 2},
    {.type = GEN_LINE_OPTION, .name = "optimised", .def = "no", .opts = yes_no, .num_opts = 2},
    {.type = GEN_LINE_OPTION, .name = "comment", .def = "no", .opts = yes_no, .num_opts = 2},
    T("top_layer"), T("bot_layer"), T("through_layer"), T("inner_layer_prefix")};
#undef T
#undef I
// The six commands with_commands registers for the editor. Each num_fields must equal the length
// of its field array: 3, 2, 2, 8, 3 and 10.
gen_line_comm_struc comms[] = {
    {.name = "drill_opt", .rtn = h_drill_opt, .fields = drill_fields, .num_fields = 3, .view_ok = 1},
    {.name = "compensate_layer", .rtn = h_compensate, .fields = comp_fields, .num_fields = 2, .view_ok = 1},
    {.name = "rout_edit", .rtn = h_rout_edit, .fields = rout_fields, .num_fields = 2, .view_ok = 1},
    {.name = "compare_layers", .rtn = h_compare, .fields = cmp_fields, .num_fields = 8, .view_ok = 1},
    {.name = "optimize_levels", .rtn = h_levels, .fields = lvl_fields, .num_fields = 3, .view_ok = 1},
    {.name = "netlist2layer", .rtn = h_n2l, .fields = n2l_fields, .num_fields = 10, .view_ok = 1},
};

/* The script runner's calls, handed on to the full system's stub. */
std::vector<std::vector<std::string>> runs;
// Installed by the rout-edit test through edt__lyr_rout_edit_set_runner. It records the six
// arguments of each call, with the mode as decimal text, then forwards to scr__main_run and
// returns its status.
int recording_runner(const char *path, int mode, const char *args, const char *env1, const char *env2,
                     const char *arg4, int *status_p)
{
    runs.push_back({path, std::to_string(mode), args, env1, env2, arg4});
    return scr__main_run(path, mode, args, env1, env2, arg4, status_p);
}

// Name of the job copy the current test opened. SetUp's open_entity command and the report's
// golden text use it.
std::string job_name;

// Copies the sample demo job into the work directory under a new name, adds it as a job, opens it
// and returns the id of its pcb step. On failure it returns NULL_DID, which SetUp asserts against.
int fresh_pcb()
{
    // The static counter gives each test in the process a different job name and directory, so
    // fs::copy never meets an earlier copy.
    static int count = 0;
    job_name = "lyrtools" + std::to_string(++count);
    const std::string dir = work() + "/" + job_name;
    fs::copy(std::string(JOX_SOURCE_DIR) + "/samples/demo", dir, fs::copy_options::recursive);
    // Messages printed while the job is added and opened are captured and then dropped when
    // GetCapturedStderr is called, keeping them out of the test log.
    testing::internal::CaptureStderr();
    EXPECT_EQ(csn__fwutil_job_add(dir.c_str(), job_name.c_str()), E_OK);
    int jobid = NULL_DID, stp = NULL_DID;
    EXPECT_EQ(jox__db_open_job(job_name.c_str(), &jobid), E_OK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(jox__db_get_entity_id(jobid, "pcb", DML_ENT_TYPE_STP, 0, &stp), E_OK);
    return stp;
}

// Database units per inch. Hole positions are given in inches and multiplied by this, so a pad
// size of 254000 is 25 mil (10160 units per mil), as the report's Size column shows.
const int IN = 10160000;

// One round pad of holes_layer: its size in database units, its centre in inches, and whether its
// polarity is negative.
struct Hole {
    int size;
    double x, y; /* inches */
    bool negative = false;
};

// Each test opens the editor on its own fresh copy of the pcb step, with top displayed and made
// the work layer. The file-scope recorders are emptied and the test question routine is installed.
class LyrTools : public Editor
{
protected:
    int stp = NULL_DID;
    // The online-check record tests point edt()->ochk at. While that pointer is null, the drill,
    // compensation and layer workers refuse with EDT_LYR_STATUS_ARG and create nothing.
    edt_ochk_struc ochk{};

    void SetUp() override
    {
        start_viewer(&JOB, &PCB);
        stp = fresh_pcb();
        ASSERT_NE(stp, NULL_DID);
        ASSERT_EQ(run_line("open_entity,job=" + job_name + ",type=step,name=pcb"), E_OK);
        // edt_num is the editor showing the copied step. Every helper and command below runs
        // against it.
        ASSERT_EQ(edt__data_find_stp(stp, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        settle();
        ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
        ASSERT_EQ(run_edt("work_layer,name=top"), E_OK);
        // These recorders are globals shared by all tests, so each test clears them and cannot see
        // an earlier test's prompts, runs or out-values.
        asked.clear();
        answers.clear();
        runs.clear();
        n2l_runs = 0;
        last_diffs = last_levels = -1;
        ASSERT_EQ(edt__lyr_set_question_rtn(question), E_OK);
    }
    // Puts back every global hook a test may have changed: the question routine, the rout-edit
    // runner and the drill optimiser program.
    void TearDown() override
    {
        edt__lyr_set_question_rtn(jox__edt_question);
        edt__lyr_rout_edit_set_runner(nullptr);
        edt__lyr_drill_opt_set_program(nullptr);
        // Only while the editor record still exists. The ochk pointer is cleared because it points
        // into this fixture, which is about to go away.
        if (edt__data_rec(edt_num)) {
            edt()->ochk = nullptr;
            edt__gdisp_highlight_clear(edt_num, -1, 0);
        }
        // The report is a separate top-level window. Left open, it would outlive the test and
        // report_view could find it in the next one.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowTitle() == "Drill Optimization Report")
                w->close();
        Editor::TearDown();
    }
    // Registers the test-only command table under the editor. Tests call this before run_edt can
    // reach any of these commands.
    void with_commands()
    {
        ASSERT_EQ(gen__line_register(comms, 6, edt_num), E_OK);
    }
    // Layer id by name within the test's step. The exists flag, not the id, decides, so a layer
    // that is not there gives NULL_DID.
    int lyr(const char *name)
    {
        int32_t exists = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, name, stp, 0, &exists, &id), E_OK);
        return exists ? id : NULL_DID;
    }
    /* A layer of the step holding round pads, in the order given. */
    int holes_layer(const char *name, const std::vector<Hole> &holes)
    {
        int exists = 0, id = NULL_DID;
        EXPECT_EQ(dml__data_lyr_add(stp, name, nullptr, 0, &exists, &id), E_OK);
        // The layer is read first so that the pads are added to its loaded feature list.
        EXPECT_EQ(dml__f_lyr_read(id, 0), E_OK);
        for (const Hole &h : holes) {
            dml_f_struc f{};
            F_SET_TYPE(&f, DML_F_TYPE_PAD);
            F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
            // Polarity 1 makes the pad negative. The pol3 layer relies on this for its middle pad
            // to give three levels.
            if (h.negative)
                F_SET_POLARITY(&f, 1);
            f.sym = h.size;
            // Inches to units, rounded: x 1.0 becomes 10160000 and y 2 becomes 20320000.
            f.f.pad.x = (int)std::lround(h.x * IN);
            f.f.pad.y = (int)std::lround(h.y * IN);
            int ind = -1;
            EXPECT_EQ(dml__f_add(id, &f, &ind, nullptr), E_OK);
        }
        settle();
        return id;
    }
    /* The two drill layers of the report: per tool the source path, then the
     * destination's, in inches: 25 mil 2.0 and 2.0; 50 mil 6.0 and 3.0; 75
     * mil 2.0 and 3.0. */
    void drill_pair()
    {
        // 25, 50 and 75 mil in database units: tools 1, 2 and 3 of the report.
        const int a = 254000, b = 508000, c = 762000;
        // In source order the path is: tool 1 (0,0)→(1,0)→(1,1) = 1+1 = 2.0; tool 2
        // (0,2)→(3,2)→(1,2)→(2,2) = 3+2+1 = 6.0; tool 3 (0,4)→(1,4)→(2,4) = 2.0. The total is
        // 10.0.
        holes_layer("drl_src", {{a, 0, 0}, {b, 0, 2}, {a, 1, 0}, {b, 3, 2}, {a, 1, 1}, {b, 1, 2}, {b, 2, 2},
                                {c, 0, 4}, {c, 1, 4}, {c, 2, 4}});
        // The same ten holes in a new order: tool 1 still 2.0; tool 2 left to right 1+1+1 = 3.0;
        // tool 3 (0,4)→(2,4)→(1,4) = 2+1 = 3.0. The total is 8.0.
        holes_layer("drl_dst", {{a, 0, 0}, {a, 1, 0}, {a, 1, 1}, {b, 0, 2}, {b, 1, 2}, {b, 2, 2}, {b, 3, 2},
                                {c, 0, 4}, {c, 2, 4}, {c, 1, 4}});
    }
    // Opens the Drill Optimization popup and returns the page of its "drill_opt" screen, or -1
    // when the screen is not found.
    int drill_popup()
    {
        EXPECT_EQ(edt__lyr_drill_opt_popup(edt_num, -1), E_OK);
        settle();
        int screen = -1, pd = -1;
        EXPECT_EQ(gui__screen_find(edt_num, "drill_opt", &screen), E_OK);
        EXPECT_EQ(gui__screen_page_num(screen, &pd), E_OK);
        return pd;
    }
    // The text view of the visible report window, or nullptr. Tests use nullptr to show that no
    // report was opened.
    QTextEdit *report_view()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Drill Optimization Report")
                return w->findChild<QTextEdit *>();
        return nullptr;
    }
    /* Selects a piece of the report's text (none: clears the selection). */
    void select(QTextEdit *te, const std::string &piece, size_t from = 0)
    {
        QTextCursor c(te->document());
        if (!piece.empty()) {
            // Searching from an offset lets a test pick a number on a chosen row, since texts like
            // "2.0" appear on several rows.
            const int at = te->toPlainText().indexOf(QString::fromStdString(piece), (int)from);
            ASSERT_GE(at, 0) << piece;
            c.setPosition(at);
            c.setPosition(at + (int)piece.size(), QTextCursor::KeepAnchor);
        }
        te->setTextCursor(c);
        settle();
    }
    // The extended text the error module holds for a status, such as "Layer : nolyr". It is empty
    // when there is none.
    std::string ext_text(int status)
    {
        const char *t = gen__err_ext_get(status);
        return t ? t : "";
    }
    // Page of the screen a command's popup created, or -1 when no such screen exists.
    int screen_page(const char *comm)
    {
        int screen = -1, pd = -1;
        EXPECT_EQ(gui__screen_find(edt_num, comm, &screen), E_OK);
        if (screen >= 0)
            EXPECT_EQ(gui__screen_page_num(screen, &pd), E_OK);
        return pd;
    }
    // The value the command itself holds for a field, as opposed to field_text, which reads the
    // widget on the page.
    std::string comm_text(const char *comm, const char *field)
    {
        int cnum = -1;
        EXPECT_EQ(gen__line_find(comm, edt_num, &cnum), E_OK);
        return text_arg(cnum, field);
    }
    /* Types into a popup's field and activates it, as the user does. */
    void type_into(int pd, const char *name, const char *text)
    {
        QWidget *w = widget(name, pd);
        QLineEdit *field = w ? (qobject_cast<QLineEdit *>(w) ? qobject_cast<QLineEdit *>(w) : w->findChild<QLineEdit *>())
                             : nullptr;
        ASSERT_NE(field, nullptr) << name;
        field->setText(QString::fromUtf8(text));
        emit field->returnPressed();
        settle();
    }
};

/* ---- drill optimisation: the report ---- */

std::string golden(const std::string &job, bool metric)
{
    const std::string head = "                    Drill Optimization Report\n\n"
                             "Job          : " + job + "\n"
                             "Step         : pcb\n"
                             "Source layer : drl_src\n"
                             "Dest layer   : drl_dst\n\n"
                             "Tool    Size      Count   Source layer  Dest layer    Improved\n";
    // Improved is (source - dest) / source: tool 2 (6-3)/6 = 50%, tool 3 (2-3)/2 = -50%, Total
    // (10-8)/10 = 20%. The count column counts holes per tool: 3, 4 and 3.
    if (!metric)
        return head + "1       25.000    3       2.0           2.0           0%\n"
                      "2       50.000    4       6.0           3.0           50%\n"
                      "3       75.000    3       2.0           3.0           -50%\n"
                      "Total             10      10.0          8.0           20%\n";
    // In mm the sizes read as micrometres (25 mil = 635.000) and the lengths as millimetres (2.0
    // in = 50.8, 10.0 in = 254.0).
    return head + "1       635.000   3       50.8          50.8          0%\n"
                  "2       1270.000  4       152.4         76.2          50%\n"
                  "3       1905.000  3       50.8          76.2          -50%\n"
                  "Total             10      254.0         203.2         20%\n";
}

TEST_F(LyrTools, the_drill_report_compares_the_paths_tool_by_tool)
{
    with_commands();
    drill_pair();
    const int pd = drill_popup();
    ASSERT_GE(pd, 0);
    ASSERT_EQ(edt__lyr_drill_opt_set_field(edt_num, "source_layer", "drl_src"), E_OK);
    ASSERT_EQ(edt__lyr_drill_opt_set_field(edt_num, "dest_layer", "drl_dst"), E_OK);
    // The report goes through a temporary file. The lambda counts entries whose names begin with
    // "rep", since rfind at position 0 is a prefix test.
    const std::string tmp = csn__ver_get_tmp();
    auto leftovers = [&tmp] {
        int n = 0;
        for (auto &e : fs::directory_iterator(tmp))
            n += e.path().filename().string().rfind("rep", 0) == 0;
        return n;
    };
    const int before = leftovers();
    // The same two layers are reported once in each unit system. After the loop the units are set
    // back to inch.
    for (bool metric : {false, true}) {
        SCOPED_TRACE(metric ? "mm" : "inch");
        ASSERT_EQ(run_edt(metric ? "units,type=mm" : "units,type=inch"), E_OK);
        ASSERT_EQ(edt__lyr_drill_report(pd), E_OK);
        settle();
        QTextEdit *te = report_view();
        ASSERT_NE(te, nullptr);
        EXPECT_EQ(te->toPlainText().toStdString(), golden(job_name, metric));
        // The span count must be the same on the second run as on the first, so a new report
        // replaces the earlier spans rather than adding to them.
        EXPECT_EQ(edt()->g.drl_spans.num, 8) << "each report brings only its own spans";
        EXPECT_EQ(leftovers(), before) << "the report file is gone";
        // The window is closed before the next run, so report_view can only find the new report.
        te->window()->close();
        settle();
    }
    ASSERT_EQ(run_edt("units,type=inch"), E_OK);
}

/* The report refuses layers it cannot compare; an empty name only rings the
 * bell. */
TEST_F(LyrTools, the_drill_report_refuses_what_it_cannot_compare)
{
    with_commands();
    drill_pair();
    holes_layer("drl_two", {{254000, 0, 0}, {508000, 1, 1}});
    holes_layer("drl_one", {{254000, 0, 0}, {254000, 1, 1}});
    holes_layer("drl_short", {{254000, 0, 0}, {254000, 1, 0}, {508000, 5, 5}});
    holes_layer("drl_none", {});
    holes_layer("drl_none2", {});
    const int pd = drill_popup();
    // bells is how many times the editor's bell rings, taken as the difference in edt__gdi_bells
    // across the call. An empty name rings it once and returns E_OK.
    struct {
        const char *id, *src, *dst;
        int status, bells;
    } cases[] = {
        {"empty source", "", "drl_dst", E_OK, 1},
        {"empty destination", "drl_src", "", E_OK, 1},
        {"missing layer", "drl_src", "nolayer", EDT_LYR_STATUS_NO_LYR, 0},
        {"one layer twice", "drl_src", "drl_src", EDT_LYR_STATUS_SAME, 0},
        {"different tool counts", "drl_one", "drl_two", EDT_LYR_STATUS_TOOLS_NUM, 0},
        {"no tools", "drl_none", "drl_none2", EDT_LYR_STATUS_NO_TOOLS, 0},
        {"a tool's count differs", "drl_two", "drl_short", EDT_LYR_STATUS_TOOL_DIFF, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(edt__lyr_drill_opt_set_field(edt_num, "source_layer", c.src), E_OK);
        ASSERT_EQ(edt__lyr_drill_opt_set_field(edt_num, "dest_layer", c.dst), E_OK);
        const int bells = edt__gdi_bells();
        // Messages from the refused reports are captured and dropped.
        testing::internal::CaptureStderr();
        EXPECT_EQ(edt__lyr_drill_report(pd), c.status);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(edt__gdi_bells() - bells, c.bells);
        EXPECT_EQ(report_view(), nullptr);
    }
    // A page number of -1 is refused with the confirmation's argument status.
    EXPECT_EQ(edt__lyr_drill_report(-1), EDT_LYR_CONFIRM_STATUS_ARG);
}

/* Selecting a number of the report highlights that tool's holes and path
 * in the main area, the Total row every tool; no selection clears it. */
TEST_F(LyrTools, a_selected_report_number_shows_its_drill_path)
{
    // Checks the drill path drawing by comparing saved images of the main drawing area, pixel by
    // pixel, with the one taken before the report.
    with_commands();
    drill_pair();
    // The zoom area holds every hole with half an inch to spare, so all three bands are on screen.
    ASSERT_EQ(run_edt("zoom_area,x1=-0.5,y1=-0.5,x2=4,y2=4.5"), E_OK);
    settle();
    const int pd = drill_popup();
    ASSERT_EQ(edt__lyr_drill_opt_set_field(edt_num, "source_layer", "drl_src"), E_OK);
    ASSERT_EQ(edt__lyr_drill_opt_set_field(edt_num, "dest_layer", "drl_dst"), E_OK);
    const QImage plain = saved("main_da");
    ASSERT_EQ(edt__lyr_drill_report(pd), E_OK);
    settle();
    QTextEdit *te = report_view();
    ASSERT_NE(te, nullptr);
    const int gd = edt()->main_da[0].gd;
    // World inches to window pixels of the main drawing area.
    auto px = [gd](double x, double y) {
        int a = 0, b = 0;
        EXPECT_EQ(gui__x_world_to_win(gd, (int)(x * IN), (int)(y * IN), &a, &b), E_OK);
        return QPoint(a, b);
    };
    /* the pixels that changed, by band of the three tools (y 0..1, 2, 4) */
    auto bands = [&](const QImage &img) {
        // Window y grows downward, so for each band the lower world y gives the larger pixel row.
        // The bands are y -0.3..1.3 for tool 1, 1.7..2.3 for tool 2 and 3.7..4.3 for tool 3.
        std::vector<int> n(3, 0);
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++)
                if ((img.pixel(x, y) & 0xffffff) != (plain.pixel(x, y) & 0xffffff)) {
                    // Colours are compared without their alpha byte. px is evaluated for every
                    // pixel, so the band limits always follow the current view.
                    if (y <= px(0, -0.3).y() && y >= px(0, 1.3).y())
                        n[0]++;
                    else if (y <= px(0, 1.7).y() && y >= px(0, 2.3).y())
                        n[1]++;
                    else if (y <= px(0, 3.7).y() && y >= px(0, 4.3).y())
                        n[2]++;
                }
        return n;
    };
    // Offset of the column header. Searching for "\n2 " from there lands on tool 2's row and
    // cannot match text above it.
    const size_t rows = te->toPlainText().toStdString().find("Improved");
    /* tool 2's source length (6.0) on its row */
    const size_t row2 = te->toPlainText().toStdString().find("\n2 ", rows);
    // The "6.0" found from that offset is tool 2's source length, the first number after the tool
    // and count columns.
    select(te, "6.0", row2);
    std::vector<int> n = bands(saved("main_da"));
    EXPECT_EQ(n[0], 0);
    EXPECT_GT(n[1], 0) << "tool 2's holes and path";
    EXPECT_EQ(n[2], 0);
    /* the pad in the middle of the row and a line across it */
    const QImage two = saved("main_da");
    // (1.5, 2) lies between the holes at x 1 and x 2 of tool 2 and on no pad. Its pixel changes
    // only if a path segment is drawn across it.
    const QPoint mid = px(1.5, 2);
    EXPECT_NE(two.pixel(mid) & 0xffffff, plain.pixel(mid) & 0xffffff) << "the path between two holes";

    /* the Total row: every tool of the layer */
    select(te, "");
    const size_t total = te->toPlainText().toStdString().find("Total");
    select(te, "10.0", total);
    n = bands(saved("main_da"));
    EXPECT_GT(n[0], 0);
    EXPECT_GT(n[1], 0);
    EXPECT_GT(n[2], 0);

    /* a selection inside no number changes nothing */
    select(te, "");
    const QImage cleared = saved("main_da");
    EXPECT_EQ(bands(cleared), std::vector<int>(3, 0)) << "no selection clears the path";
    // Text of the title, which is no number, leaves the main area exactly as it was before the
    // report.
    select(te, "Drill Optimization");
    EXPECT_EQ(bands(saved("main_da")), std::vector<int>(3, 0));
}

/* The worker: without the online-check record it changes nothing; a missing
 * destination becomes a drill layer of context misc; the optimiser's
 * failure gives the destination back. */
TEST_F(LyrTools, drill_optimisation_orders_into_a_drill_layer)
{
    with_commands();
    drill_pair();
    // With no online-check record, the worker refuses and does not create the destination.
    EXPECT_EQ(run_edt("drill_opt,source_layer=drl_src,dest_layer=made_drl"), EDT_LYR_STATUS_ARG);
    EXPECT_EQ(lyr("made_drl"), NULL_DID);
    edt()->ochk = &ochk;

    /* an optimiser that answers the holes in the order it was given them */
    const std::string prog = work() + "/tmp/opt_same.sh";
    // The stream is a temporary, so the script is flushed and closed before chmod makes it
    // executable for its owner.
    std::ofstream(prog) << "#!/bin/sh\ncp \"$1\" \"$2\"\n";
    ::chmod(prog.c_str(), 0700);
    ASSERT_EQ(edt__lyr_drill_opt_set_program(prog.c_str()), E_OK);
    ASSERT_EQ(run_edt("drill_opt,source_layer=drl_src,dest_layer=made_drl,opt_method=3"), E_OK);
    const int made = lyr("made_drl");
    ASSERT_NE(made, NULL_DID);
    // The job's layer list holds each layer's type and context. The new destination's row is
    // looked up there.
    int32_t lstid = NULL_DID;
    dml_data_arg a = DML_ARG("job_lstid", &lstid);
    ASSERT_EQ(dml__data_get(stp, &a, 1), E_OK);
    dml_lst_elem row{};
    bool found = false;
    ASSERT_EQ(dml__lst_find_lyr(lstid, "made_drl", &row, &found), E_OK);
    ASSERT_TRUE(found);
    EXPECT_EQ(row.u.lyr.type, DML_LYR_TYPE_DRL);
    EXPECT_EQ(row.u.lyr.context, DML_LYR_CONTEXT_MISC);
    int num = 0;
    ASSERT_EQ(dml__f_num_f(made, &num), E_OK);
    EXPECT_EQ(num, 10) << "every hole, grouped by tool";
    double len = 0;
    ASSERT_EQ(dml__drl_path_length(made, &len), E_OK);
    // Each tool is kept in the source's order: 2.0 + 6.0 + 2.0 = 10.0, the same as the source
    // layer's total.
    EXPECT_NEAR(len, 10.0, 1e-6) << "tool by tool, each in the source's order";

    /* a failing optimiser: the destination as it was */
    ASSERT_EQ(edt__lyr_drill_opt_set_program("/nonexistent/optimiser"), E_OK);
    EXPECT_NE(run_edt("drill_opt,source_layer=drl_src,dest_layer=drl_dst"), E_OK);
    ASSERT_EQ(dml__f_num_f(lyr("drl_dst"), &num), E_OK);
    int live = 0;
    // Features are counted through dml__f_exists, because the feature count can include deleted
    // slots. All ten must still be live.
    for (int i = 0; i < num; i++) {
        int32_t e = 0;
        ASSERT_EQ(dml__f_exists(lyr("drl_dst"), i, &e), E_OK);
        live += e != 0;
    }
    EXPECT_EQ(live, 10);

    // A status of -1 stands for any failure; those cases are checked only as not E_OK.
    struct {
        const char *id, *fields;
        int status, bells;
    } cases[] = {
        {"same layer", "source_layer=drl_src,dest_layer=drl_src", EDT_LYR_STATUS_SAME, 0},
        {"missing source", "source_layer=nolyr,dest_layer=drl_dst", EDT_LYR_STATUS_NO_LYR, 0},
        {"empty source", "source_layer=,dest_layer=drl_dst", E_OK, 1},
        {"empty destination", "source_layer=drl_src,dest_layer=", E_OK, 1},
        {"an illegal new name", "source_layer=drl_src,dest_layer=Bad Name", -1, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        const int bells = edt__gdi_bells();
        const int status = run_edt(std::string("drill_opt,") + c.fields);
        if (c.status == -1)
            EXPECT_NE(status, E_OK);
        else
            EXPECT_EQ(status, c.status);
        EXPECT_EQ(edt__gdi_bells() - bells, c.bells);
    }
    // The refused illegal name did not leave a layer behind.
    EXPECT_EQ(lyr("Bad Name"), NULL_DID);
}

/* The confirmation and the path-length getter. */
TEST_F(LyrTools, drill_confirmation_and_path_length)
{
    with_commands();
    drill_pair();
    struct {
        const char *dest, *question;
    } cases[] = {{"drl_dst", "Layer - drl_dst will be changed. Continue ?"},
                 {"newdrl", "Layer - newdrl does not exist. Create it ?"}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.dest);
        // The confirmation reads the destination from the command's fields, so the destination is
        // set there first.
        ASSERT_EQ(jox__comm_set_args(edt_num, "drill_opt", 1, "dest_layer", JOX_ARG_TEXT, c.dest), E_OK);
        asked.clear();
        // Declining the first prompt makes the confirmation stop with EDT_LYR_STATUS_DECLINED
        // after exactly one question.
        answers = {0};
        EXPECT_EQ(edt__lyr_drill_opt_confirm(edt_num, edt_num, -1, "drill_opt"), EDT_LYR_STATUS_DECLINED);
        EXPECT_EQ(asked, std::vector<std::string>{c.question});
        EXPECT_EQ(ext_text(EDT_LYR_STATUS_DECLINED), ".no.text.no.text.123");
    }
    // A second argument other than the editor's number is refused with the confirmation's argument
    // status.
    EXPECT_EQ(edt__lyr_drill_opt_confirm(edt_num, 77, -1, "drill_opt"), EDT_LYR_CONFIRM_STATUS_ARG);
    // The getter reports through the command response: drl_src's path of 2.0 + 6.0 + 2.0.
    ASSERT_EQ(edt__lyr_drill_path_length(edt_num, "drl_src"), E_OK);
    char *response = nullptr;
    ASSERT_EQ(gen__line_response_get(&response), E_OK);
    EXPECT_STREQ(response, "Path length: 10.0");
    EXPECT_EQ(edt__lyr_drill_path_length(edt_num, "nolyr"), EDT_LYR_STATUS_NO_LYR);
}

/* ---- compensation and the rout-edit hook ---- */

TEST_F(LyrTools, compensation_into_itself_gives_the_layer_back)
{
    with_commands();
    edt()->ochk = &ochk;
    int before = 0;
    // bot is read first, so its feature count is known before the attempt.
    ASSERT_EQ(dml__f_lyr_read(lyr("bot"), 0), E_OK);
    ASSERT_EQ(dml__f_num_f(lyr("bot"), &before), E_OK);
    ASSERT_GT(before, 0);
    // A layer compensated into itself is refused. The live features counted afterwards show that
    // bot kept them all.
    EXPECT_EQ(run_edt("compensate_layer,source_layer=bot,dest_layer=bot"), DML_ROUT_STATUS_SAME_LYR);
    int after = 0, live = 0;
    ASSERT_EQ(dml__f_num_f(lyr("bot"), &after), E_OK);
    for (int i = 0; i < after; i++) {
        int32_t e = 0;
        ASSERT_EQ(dml__f_exists(lyr("bot"), i, &e), E_OK);
        live += e != 0;
    }
    EXPECT_EQ(live, before) << "the undo step restored the destination";

    /* a missing destination is made with a default row first */
    run_edt("compensate_layer,source_layer=bot,dest_layer=comp_out");
    EXPECT_NE(lyr("comp_out"), NULL_DID);
    // Without the online-check record, the worker refuses before it creates the new destination.
    edt()->ochk = nullptr;
    EXPECT_EQ(run_edt("compensate_layer,source_layer=bot,dest_layer=comp_two"), EDT_LYR_STATUS_ARG);
    EXPECT_EQ(lyr("comp_two"), NULL_DID);
}

// Runs the rout-edit command with and without a hook script at the path csn__fwutil_get_path gives
// for "hooks/routedit".
class RoutHook : public LyrTools
{
protected:
    std::string hook;
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LyrTools::SetUp());
        char path[LEN_PATH + 1];
        ASSERT_EQ(csn__fwutil_get_path(1, "hooks/routedit", path, sizeof(path)), E_OK);
        hook = path;
        // Any hook file is removed before and after each test, so every test starts with no hook
        // present.
        fs::remove(hook);
    }
    void TearDown() override
    {
        fs::remove(hook);
        LyrTools::TearDown();
    }
};

TEST_F(RoutHook, the_hook_gets_the_layers_job_and_step)
{
    with_commands();
    ASSERT_EQ(edt__lyr_rout_edit_set_runner(recording_runner), E_OK);
    // With no hook file, the command returns EDT_LYR_STATUS_NO_HOOK, its extended text names the
    // path asked with a first argument of 0, and the runner is never called.
    EXPECT_EQ(run_edt("rout_edit,ref_layer=top,dest_layer=bot"), EDT_LYR_STATUS_NO_HOOK);
    char sys[LEN_PATH + 1];
    ASSERT_EQ(csn__fwutil_get_path(0, "hooks/routedit", sys, sizeof(sys)), E_OK);
    EXPECT_EQ(ext_text(EDT_LYR_STATUS_NO_HOOK), std::string("Rout Hook: ") + sys);
    EXPECT_TRUE(runs.empty());

    fs::create_directories(fs::path(hook).parent_path());
    // A script that does nothing is enough for the hook to count as present.
    std::ofstream(hook) << "#!/bin/sh\n";
    struct {
        const char *fields, *args;
    } cases[] = {{"ref_layer=top,dest_layer=bot", "top bot"}, {"ref_layer=,dest_layer=bot", "bot"}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.args);
        runs.clear();
        testing::internal::CaptureStdout();
        EXPECT_EQ(run_edt(std::string("rout_edit,") + c.fields), E_OK);
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(runs.size(), 1u);
        // One call with the hook path, mode -1, the layer names separated by a space, the job and
        // step as JOB= and STEP= settings, and an empty last argument.
        EXPECT_EQ(runs[0], (std::vector<std::string>{hook, "-1", c.args, "JOB=" + job_name, "STEP=pcb", ""}));
        size_t n = 0;
        // Each call to the full system's stub runner writes its name to stdout once, so counting
        // the name gives the number of calls.
        for (size_t at = out.find("scr__main_run"); at != std::string::npos; at = out.find("scr__main_run", at + 1))
            n++;
        EXPECT_EQ(n, 1u) << "the full system's runner, once: the hook does not run here\n" << out;
    }
}

/* ---- layer comparison ---- */

TEST(LyrToolsGrid, the_grid_and_tolerance_of_a_comparison)
{
    // Tolerance in, grid and comparison tolerance out. The 25400 row gives exactly the values the
    // raster comparison test expects to receive.
    struct {
        int tol, grid, cmp_tol;
    } cases[] = {{25400, 2032, 21493}, {5080, 1408, 2623}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.tol);
        int grid = 0, cmp_tol = 0;
        ASSERT_EQ(edt__lyr_compare_grid(c.tol, &grid, &cmp_tol), E_OK);
        EXPECT_EQ(grid, c.grid);
        EXPECT_EQ(cmp_tol, c.cmp_tol);
    }
}

TEST_F(LyrTools, the_compare_popup_forgets_what_a_new_job_or_step_makes_stale)
{
    with_commands();
    ASSERT_EQ(edt__lyr_compare_popup(edt_num, lyr("top")), E_OK);
    settle();
    const int pd = screen_page("compare_layers");
    ASSERT_GE(pd, 0);
    // Opened on top, the popup fills the second job with the editor's own job and layer1 with the
    // layer it was opened on.
    EXPECT_EQ(field_text(pd, "job2"), job_name);
    EXPECT_EQ(field_text(pd, "layer1"), "top");
    ASSERT_EQ(edt__lyr_compare_set(edt_num, "step2", "pcb"), E_OK);
    ASSERT_EQ(edt__lyr_compare_set(edt_num, "layer2", "bot"), E_OK);
    // A difference count of 0 shows "Layers Match !".
    ASSERT_EQ(edt__lyr_compare_status(edt_num, 0), E_OK);
    settle();
    QLabel *status = qobject_cast<QLabel *>(widget("status", pd));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text().toStdString(), "Layers Match !");
    const QColor green = status->palette().color(status->backgroundRole());
    EXPECT_TRUE(green.red() == 0 && green.green() > green.blue() && green.blue() > 0) << "background 7446";

    /* the same job typed again changes nothing; a new one empties step2 and
     * layer2 and the status */
    type_into(pd, "job2", job_name.c_str());
    ASSERT_EQ(edt__lyr_compare_set(edt_num, "step2", "pcb"), E_OK);
    ASSERT_EQ(edt__lyr_compare_set(edt_num, "layer2", "bot"), E_OK);
    ASSERT_EQ(edt__lyr_compare_status(edt_num, 0), E_OK);
    type_into(pd, "job2", job_name.c_str());
    EXPECT_EQ(status->text().toStdString(), "Layers Match !");
    EXPECT_EQ(comm_text("compare_layers", "step2"), "pcb");
    EXPECT_EQ(comm_text("compare_layers", "layer2"), "bot");
    type_into(pd, "job2", "otherjob");
    EXPECT_EQ(comm_text("compare_layers", "step2"), "");
    EXPECT_EQ(comm_text("compare_layers", "layer2"), "");
    EXPECT_EQ(field_text(pd, "layer2"), "");
    EXPECT_EQ(status->text().toStdString(), " ");
    /* a new step chosen from its list empties layer2 */
    ASSERT_EQ(edt__lyr_compare_set(edt_num, "layer2", "bot"), E_OK);
    ASSERT_EQ(edt__lyr_compare_set(edt_num, "step2", "panel"), E_OK);
    EXPECT_EQ(comm_text("compare_layers", "layer2"), "");

    /* the step list needs a job to be had */
    const int bells = edt__gdi_bells();
    testing::internal::CaptureStderr();
    button("step2_pb", pd)->click();
    testing::internal::GetCapturedStderr();
    settle();
    EXPECT_EQ(edt__gdi_bells() - bells, 1);
    EXPECT_EQ(edt__lyr_compare_remember("job2", edt_num, edt()->g.cmp_names[1], "otherjob"), E_OK);
}

TEST_F(LyrTools, a_comparison_prepares_its_layers_and_shows_the_result)
{
    with_commands();
    ASSERT_EQ(edt__lyr_compare_popup(edt_num, -1), E_OK);
    settle();
    struct {
        const char *id, *fields;
        int status;
        const char *text;
    } cases[] = {
        {"map layer is layer1", "layer1=top,job2=,step2=pcb,layer2=bot,map_layer=top", EDT_LYR_STATUS_SAME, ""},
        {"layer1 missing", "layer1=nolyr,job2=,step2=pcb,layer2=bot,map_layer=map", EDT_LYR_STATUS_NO_LYR,
         "Layer : nolyr"},
        {"step2 missing", "layer1=top,job2=,step2=nostep,layer2=bot,map_layer=map", EDT_LYR_STATUS_NO_STEP,
         "Step : nostep"},
        {"layer2 missing", "layer1=top,job2=,step2=pcb,layer2=nolyr2,map_layer=map", EDT_LYR_STATUS_NO_LYR,
         "Layer : nolyr2"},
        {"one layer twice", "layer1=top,job2=,step2=pcb,layer2=top,map_layer=map", EDT_LYR_STATUS_SAME, ""},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(run_edt(std::string("compare_layers,") + c.fields), c.status);
        if (*c.text)
            EXPECT_EQ(ext_text(c.status), c.text);
        EXPECT_EQ(lyr("map"), NULL_DID) << "no map layer made";
    }
    // The full system's raster comparison stub announces itself on stdout, which shows that the
    // comparison actually ran.
    testing::internal::CaptureStdout();
    ASSERT_EQ(run_edt("compare_layers,layer1=top,job2=,step2=pcb,layer2=bot,layer2_ext=_cmp,map_layer=map"), E_OK);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("dml__raster_cmp"), std::string::npos);
    EXPECT_EQ(last_diffs, 0);
    EXPECT_NE(lyr("map"), NULL_DID);
    // With no differences, and layer2 taken from the editor's own step, no copy of layer2 is made.
    EXPECT_EQ(lyr("bot_cmp"), NULL_DID) << "no differences, and the editor's own step: no copy";
    QLabel *status = qobject_cast<QLabel *>(widget("status", screen_page("compare_layers")));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text().toStdString(), "Layers Match !");
    // Setting a count of 7 directly changes the label to the differences text.
    ASSERT_EQ(edt__lyr_compare_status(edt_num, 7), E_OK);
    EXPECT_EQ(status->text().toStdString(), "7 Differences were found");
}

/* The comparison result a test supplies in place of the full system's
 * raster comparison, with the arguments each call was given. */
struct raster_call {
    int lyrid1, lyrid2, tol, grid, map_res, map_lyrid;
};
std::vector<raster_call> raster_calls;
// The difference count the supplied comparison reports. Each case sets it before running.
int raster_diffs = 0;

// Records the call and reports raster_diffs. It always succeeds, so only the editor's own handling
// of the result is tested.
int supplied_raster_cmp(int lyrid1, int lyrid2, int tol, int grid, int map_res, int map_lyrid, int *num_diff_p)
{
    raster_calls.push_back({lyrid1, lyrid2, tol, grid, map_res, map_lyrid});
    *num_diff_p = raster_diffs;
    return E_OK;
}

/* Restores the full system's comparison when a test ends. */
struct supplied_raster_guard {
    supplied_raster_guard() { edt__lyr_compare_set_raster_cmp(supplied_raster_cmp); }
    ~supplied_raster_guard() { edt__lyr_compare_set_raster_cmp(nullptr); }
};

TEST_F(LyrTools, differences_found_in_another_step_copy_layer2_beside_layer1)
{
    with_commands();
    supplied_raster_guard guard;
    ASSERT_EQ(edt__lyr_compare_popup(edt_num, -1), E_OK);
    settle();
    /* the step ref: a copy of pcb, so its bot is the sample's bot */
    int ref = NULL_DID;
    // A step named "ref" copied from pcb under the same parent, so its bot holds the same features
    // as the sample's bot.
    ASSERT_EQ(dml__data_copy(stp, ENT_PARENT(stp), "ref", &ref), E_OK);
    int32_t exists = 0;
    int ref_bot = NULL_DID;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "bot", ref, 0, &exists, &ref_bot), E_OK);
    ASSERT_TRUE(exists);
    ASSERT_EQ(dml__f_lyr_read(ref_bot, 0), E_OK);
    const int bot_features = dml_table[ref_bot].ptr.lyr->num_f;
    ASSERT_GT(bot_features, 0);
    // The copy's name is layer2 followed by layer2_ext, for example "bot" + "_cmp" = "bot_cmp". It
    // must exist only when there are differences and layer2 comes from another step.
    struct {
        const char *id, *fields;
        int diffs, status;
        const char *copy; /* the layer that must come (or not) */
        bool copied;
        const char *label;
    } cases[] = {
        {"differences in another step", "step2=ref,layer2_ext=_cmp,map_layer=map", 3, E_OK, "bot_cmp", true,
         "3 Differences were found"},
        {"no differences", "step2=ref,layer2_ext=_same,map_layer=map", 0, E_OK, "bot_same", false, "Layers Match !"},
        {"the editor's own step", "step2=pcb,layer2_ext=_own,map_layer=map", 2, E_OK, "bot_own", false,
         "2 Differences were found"},
        {"no extension", "step2=ref,layer2_ext=,map_layer=map2", 2, E_OK, "bot_", false, "2 Differences were found"},
        {"the copy named like the map layer", "step2=ref,layer2_ext=_m,map_layer=bot_m", 4, EDT_LYR_STATUS_SAME,
         "bot_m", false, nullptr},
    };
    QLabel *status = qobject_cast<QLabel *>(widget("status", screen_page("compare_layers")));
    ASSERT_NE(status, nullptr);
    // Counts the table's layer entries whose parent is the test's step, starting from entry 1.
    auto step_layers = [&] {
        int n = 0;
        for (int i = 1; i < num_dml_table; i++)
            n += dml_table[i].type == DML_ENT_TYPE_LYR && dml_table[i].parent == stp;
        return n;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        raster_calls.clear();
        raster_diffs = c.diffs;
        const int lyrs_before = step_layers();
        int screen = -1;
        ASSERT_EQ(gui__screen_find(edt_num, "compare_layers", &screen), E_OK);
        // The status is cleared first, so a label cannot be left over from the case before.
        ASSERT_EQ(edt__lyr_compare_status_clear(screen), E_OK);
        ASSERT_EQ(status->text().toStdString(), " ");
        EXPECT_EQ(run_edt(std::string("compare_layers,layer1=top,job2=,layer2=bot,tol=25400,") + c.fields), c.status);
        // Every case reaches the comparison exactly once, including the one refused afterwards
        // with EDT_LYR_STATUS_SAME.
        ASSERT_EQ(raster_calls.size(), 1u);
        const raster_call &call = raster_calls[0];
        EXPECT_EQ(call.lyrid1, lyr("top"));
        // Fields that begin with step2=pcb compare the editor's own bot. All others compare the
        // bot of the copied step.
        EXPECT_EQ(call.lyrid2, std::string(c.fields).find("step2=pcb") == 0 ? lyr("bot") : ref_bot);
        // tol 25400 gives 21493 and grid 2032, as in the grid test. map_res is the field's
        // default, because no case gives it.
        EXPECT_EQ(call.tol, 21493);
        EXPECT_EQ(call.grid, 2032);
        EXPECT_EQ(call.map_res, 2540);
        EXPECT_NE(call.map_lyrid, NULL_DID);
        const int copy = lyr(c.copy);
        if (c.copied) {
            ASSERT_NE(copy, NULL_DID);
            EXPECT_NE(copy, ref_bot);
            ASSERT_EQ(dml__f_lyr_read(copy, 0), E_OK);
            EXPECT_EQ(dml_table[copy].ptr.lyr->num_f, bot_features) << "the copy holds layer2's features";
            EXPECT_EQ(last_diffs, c.diffs);
        } else if (c.status == E_OK) {
            EXPECT_EQ(copy, NULL_DID);
            // The map layer may already exist from an earlier case, so the step may gain one layer
            // at most.
            EXPECT_LE(step_layers(), lyrs_before + 1) << "at most the map layer is new";
        }
        if (c.label)
            EXPECT_EQ(status->text().toStdString(), c.label);
    }
}

/* ---- polarity levels ---- */

TEST_F(LyrTools, polarity_levels_of_the_output_layer)
{
    with_commands();
    const int bot = lyr("bot");
    int32_t was_read = 0;
    dml_data_arg r = DML_ARG("is_read", &was_read);
    ASSERT_EQ(dml__data_get(bot, &r, 1), E_OK);
    // The output name differs from the input only in letter case and is still refused as the same
    // layer. The is_read check shows that bot was not read first.
    EXPECT_EQ(run_edt("optimize_levels,layer=bot,opt_layer=BOT,levels=2"), EDT_LYR_STATUS_SAME);
    int32_t now_read = 0;
    dml_data_arg r2 = DML_ARG("is_read", &now_read);
    ASSERT_EQ(dml__data_get(bot, &r2, 1), E_OK);
    EXPECT_EQ(now_read, was_read) << "refused before any read";

    // The negative pad between two positive ones gives three levels. All-positive pads give one,
    // and so does an empty layer.
    holes_layer("pol3", {{254000, 0, 0}, {254000, 1, 0, true}, {254000, 2, 0}});
    holes_layer("pol1", {{254000, 0, 0}, {254000, 1, 0}});
    holes_layer("pol0", {});
    ASSERT_EQ(edt__lyr_optimize_levels_popup(edt_num, -1), E_OK);
    settle();
    struct {
        const char *layer;
        int levels;
    } cases[] = {{"pol3", 3}, {"pol1", 1}, {"pol0", 1}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.layer);
        testing::internal::CaptureStdout();
        ASSERT_EQ(run_edt(std::string("optimize_levels,layer=") + c.layer + ",opt_layer=pol_out,levels=2"), E_OK);
        // The levels worker's sort stub announces itself on stdout, so each case can check that
        // the sort ran.
        EXPECT_NE(testing::internal::GetCapturedStdout().find("dml__lpol_sort"), std::string::npos);
        EXPECT_EQ(last_levels, c.levels);
        QLabel *status = qobject_cast<QLabel *>(widget("status", screen_page("optimize_levels")));
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text().toStdString(), "Number of levels : " + std::to_string(c.levels));
    }
    int num = 0, live = 0;
    ASSERT_EQ(dml__f_num_f(lyr("pol_out"), &num), E_OK);
    for (int i = 0; i < num; i++) {
        int32_t e = 0;
        ASSERT_EQ(dml__f_exists(lyr("pol_out"), i, &e), E_OK);
        live += e != 0;
    }
    // The last case copied the empty pol0 into pol_out, so no live feature is left in it.
    EXPECT_EQ(live, 0) << "the output holds the last layer's copy";
    /* an existing output is given back by one undo step */
    ASSERT_EQ(run_edt("optimize_levels,layer=pol3,opt_layer=pol1,levels=2"), E_OK);
    int done = 0;
    ASSERT_EQ(dml__data_undo(edt_num, -1, nullptr, &done), E_OK);
    EXPECT_EQ(run_edt("optimize_levels,layer=nolyr,opt_layer=pol_out,levels=2"), EDT_LYR_STATUS_NO_LYR);
    EXPECT_EQ(ext_text(EDT_LYR_STATUS_NO_LYR), "Layer : nolyr");
}

TEST_F(LyrTools, the_levels_confirmation_warns_first)
{
    with_commands();
    ASSERT_EQ(jox__comm_set_args(edt_num, "optimize_levels", 1, "opt_layer", JOX_ARG_TEXT, "bot"), E_OK);
    // Declining the first prompt, the warning, must end the confirmation with no second question.
    answers = {0};
    EXPECT_EQ(edt__lyr_optimize_levels_confirm(edt_num, edt_num, -1, "optimize_levels"), EDT_LYR_STATUS_DECLINED);
    ASSERT_EQ(asked.size(), 1u) << "a declined warning asks nothing more";
    EXPECT_EQ(asked[0], "Text features, and special symbols that contain\nnegative data will be broken into their "
                        "primitives.Continue ? ");
    asked.clear();
    // With no queued answers every prompt is accepted, and the last one asks about changing the
    // existing bot.
    EXPECT_EQ(edt__lyr_optimize_levels_confirm(edt_num, edt_num, -1, "optimize_levels"), E_OK);
    EXPECT_EQ(asked.back(), "Layer - bot will be changed. Continue ?");
}

/* ---- netlist to layers ---- */

TEST_F(LyrTools, the_netlist_popup_names_the_layers_after_the_netlist)
{
    // Before the command table is registered, the menu action finds no command to run.
    EXPECT_EQ(jox__edt_menu_action(edt_num, 309), GEN_LINE_STATUS_UNKNOWN) << "no command table holds it";
    with_commands();
    // Netlist option 2 gives the "curnet" names checked below.
    ASSERT_EQ(jox__comm_set_args(edt_num, "netlist2layer", 1, "netlist", JOX_ARG_OPTION, 2), E_OK);
    ASSERT_EQ(jox__edt_menu_action(edt_num, 309), E_OK);
    settle();
    const int pd = screen_page("netlist2layer");
    ASSERT_GE(pd, 0);
    EXPECT_TRUE(shown(pd));
    EXPECT_EQ(field_text(pd, "top_layer"), "curnet.top");
    EXPECT_EQ(field_text(pd, "bot_layer"), "curnet.bot");
    EXPECT_EQ(field_text(pd, "through_layer"), "curnet.thr");
    EXPECT_EQ(field_text(pd, "inner_layer_prefix"), "curnet");
    int on = 0;
    ASSERT_EQ(gui__page_get_sensitive(pd, "hole_size_data_form", &on), E_OK);
    EXPECT_TRUE(on) << "staggered No shows the hole size";
    // The hole_size default of 254000 units is shown in mils.
    EXPECT_EQ(field_text(pd, "hole_size"), "25.000") << "the size in mils";

    /* a typed bottom name survives a new netlist */
    type_into(pd, "bot_layer", "mybot");
    // Option 0 is "cad". The command's field is set to match the response passed to the callback.
    gui_page_resp_struc cad = option_resp({0});
    ASSERT_EQ(jox__comm_set_args(edt_num, "netlist2layer", 1, "netlist", JOX_ARG_OPTION, 0), E_OK);
    ASSERT_EQ(edt__lyr_netlist2layer_changed_cb(pd, "netlist", &cad), E_OK);
    EXPECT_EQ(field_text(pd, "top_layer"), "cadnet.top");
    // A bottom name the user typed is kept, while the other generated names follow the new
    // netlist.
    EXPECT_EQ(field_text(pd, "bot_layer"), "mybot");
    EXPECT_EQ(field_text(pd, "through_layer"), "cadnet.thr");
    EXPECT_EQ(field_text(pd, "inner_layer_prefix"), "cadnet");

    /* a typed top fills the through name while that was never set */
    type_into(pd, "top_layer", "mytop");
    EXPECT_EQ(field_text(pd, "through_layer"), "mytop");
    type_into(pd, "through_layer", "mythr");
    type_into(pd, "top_layer", "mytop2");
    EXPECT_EQ(field_text(pd, "through_layer"), "mythr");

    /* staggered Yes hides the hole size */
    gui_page_resp_struc yes = option_resp({0});
    ASSERT_EQ(edt__lyr_netlist2layer_changed_cb(pd, "staggered", &yes), E_OK);
    ASSERT_EQ(gui__page_get_sensitive(pd, "hole_size_data_form", &on), E_OK);
    EXPECT_FALSE(on);
    // A response with two selections is refused with the option callback's argument status.
    gui_page_resp_struc two = option_resp({0, 1});
    EXPECT_EQ(edt__lyr_netlist2layer_changed_cb(pd, "staggered", &two), EDT_LYR_OPTION_STATUS_ARG);

    /* an existing top asks nothing; a missing one offers to make it */
    ASSERT_EQ(edt__lyr_netlist2layer_set_field(edt_num, "top_layer", "top"), E_OK);
    EXPECT_EQ(edt__lyr_netlist2layer_confirm(edt_num, edt_num, pd, "netlist2layer"), E_OK);
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(edt__lyr_netlist2layer_set_field(edt_num, "top_layer", "newtop"), E_OK);
    answers = {0};
    EXPECT_EQ(edt__lyr_netlist2layer_confirm(edt_num, edt_num, pd, "netlist2layer"), EDT_LYR_STATUS_DECLINED);
    EXPECT_EQ(asked, std::vector<std::string>{"Layer - newtop does not exist. Create it ?"});
}

} // namespace lyr_tools_tst
