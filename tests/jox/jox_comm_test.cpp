/* The job-level command table and issuing commands by name: what each
 * command reaches, its response and status, the two-step issue of editor
 * commands, refused editors and argument kinds, and the matrix issuers. */
#include "jox_comm_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace joxfix;

namespace {

/* A matrix page opens in the job browser's main window, which only a
 * viewer started in this program (by another suite, in any order) has. */
bool has_main_window()
{
    // Record 1 is read as the main window. A null record, or one whose page is negative, means no
    // viewer was started in this program, so no matrix page can open.
    const jox_clipb_struc *main = jox__clipb_record(1);
    return main && main->page >= 0;
}

// Gives the status the matrix open is expected to return, so the cases hold whichever order the
// suites ran in: E_OK with a main window, JOX_MAIN_STATUS_ARG without one.
int matrix_open_status()
{
    return has_main_window() ? E_OK : JOX_MAIN_STATUS_ARG;
}

} // namespace

// The job-level command table is registered under GEN_LINE_GROUP_NULL with exactly these 14 names,
// in this order. The fixture has already registered it, so a second registration at the end
// answers GEN_LINE_STATUS_TWICE rather than adding the commands again.
TEST_F(viewer, table_a_is_registered_under_no_group)
{
    char **names = nullptr;
    int count = 0;
    ASSERT_EQ(gen__line_names(GEN_LINE_GROUP_NULL, &names, &count), E_OK);
    const char *expect[] = {"close_job", "open_job_attr_page", "close_job_attr_page", "open_step_attr_page",
                            "close_step_attr_page", "close_toolkit", "open_entity", "import_job",
                            "update_clipboard", "matrix_refresh", "matrix_page_close", "editor_group",
                            "origin_on", "origin_off"};
    // Asserted before the loop, so a longer list can never index past the end of expect.
    ASSERT_EQ(count, 14);
    // gen__line_names allocates the array and each name in it, so each name is freed after it is
    // compared, and then the array itself.
    for (int i = 0; i < count; i++) {
        EXPECT_STREQ(names[i], expect[i]);
        GEN_FREE(names[i]);
    }
    GEN_FREE(names);
    EXPECT_EQ(jox__comm_register_job(), GEN_LINE_STATUS_TWICE);
}

// The type given to open_entity decides what happens. Only a step answers with an editor number;
// every other type, and each refusal, leaves the response unset.
TEST_F(viewer, open_entity_acts_by_entity_type)
{
    struct {
        const char *id;
        const char *line;
        int status;
        bool editor_response;
    } cases[] = {
        {"job names the job to show", "open_entity,job=demo,type=job,name=other", JOX_MAIN_STATUS_NOT_OPEN, false},
        {"step opens an editor", "open_entity,job=demo,type=step,name=pcb", E_OK, true},
        {"iconic step", "open_entity,job=demo,type=step,name=pcb,iconic=yes", E_OK, true},
        {"matrix page in the main window, if any", "open_entity,job=demo,type=matrix,name=matrix,iconic=no",
         matrix_open_status(), false},
        {"font only refreshes", "open_entity,job=demo,type=font,name=f", E_OK, false},
        {"attributes page without its file", "open_entity,job=demo,type=attributes,name=attrs",
         WOX_PAGE_STATUS_NO_FILE, false},
        {"panel classes page without its file", "open_entity,job=demo,type=panel_classes,name=pcl",
         WOX_PAGE_STATUS_NO_FILE, false},
        {"stackup", "open_entity,job=demo,type=stackup,name=stk", JOX_MAIN_STATUS_STACKUP, false},
        {"layer refused", "open_entity,job=demo,type=layer,name=top", JOX_MAIN_STATUS_ARG, false},
        {"job not open", "open_entity,job=other,type=step,name=pcb", JOX_MAIN_STATUS_NOT_OPEN, false},
        {"missing step", "open_entity,job=demo,type=step,name=nope", JOX_MAIN_STATUS_ENTITY, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::string response;
        EXPECT_EQ(run(c.line, &response), c.status);
        // An opened editor's number must lie in [0, EDT_MAX_EDITORS). It is closed again so the
        // extra editors do not stay open for the later cases and tests.
        if (c.editor_response) {
            int num = -1;
            ASSERT_NE(response, "<none>");
            num = std::stoi(response);
            EXPECT_GE(num, 0);
            EXPECT_LT(num, EDT_MAX_EDITORS);
            edt__data_close(num);
        } else {
            EXPECT_EQ(response, "<none>");
        }
    }
    // The extended text of JOX_MAIN_STATUS_ENTITY is kept from the last failure with that status,
    // the "missing step" case, so it names "nope".
    EXPECT_STREQ(gen__err_ext_get(JOX_MAIN_STATUS_ENTITY), "Entity name: nope");
    // The matrix case left a page open only when there is a main window, so only then is it
    // closed.
    if (has_main_window()) {
        EXPECT_EQ(run("matrix_page_close,job=demo,matrix=matrix"), E_OK);
    }
}

// editor_group answers the number of the fixture's own editor for step pcb. A name that is not a
// step and is not found gives ENTITY, and a job that is not open gives NOT_OPEN.
TEST_F(viewer, editor_group_answers_the_editor_of_the_entity)
{
    std::string response;
    ASSERT_EQ(run("editor_group,job=demo,is_step=yes,name=pcb", &response), E_OK);
    EXPECT_EQ(response, std::to_string(edt_num));
    EXPECT_EQ(run("editor_group,job=demo,is_step=no,name=sym", &response), JOX_MAIN_STATUS_ENTITY);
    EXPECT_EQ(run("editor_group,job=gone,is_step=yes,name=pcb", &response), JOX_MAIN_STATUS_NOT_OPEN);
}

TEST_F(viewer, job_commands_reach_their_windows)
{
    /* without a display the attribute pages answer at once (tests/wox opens them for real) */
    const int saved_no_display = gui__x_no_display();
    // The earlier setting is restored below. EXPECT_EQ does not leave the test early, so the
    // restore always runs.
    gui__x_set_no_display(1);
    struct {
        const char *id;
        const char *line;
        int status;
    } cases[] = {
        {"close a closed job", "close_job,job=gone", JOX_MAIN_STATUS_NOT_OPEN},
        {"import a missing path", "import_job,path=/nonexistent/jobs/x.tgz", JOX_DB_STATUS_NO_PATH},
        {"refresh all", "update_clipboard", E_OK},
        {"job attributes", "open_job_attr_page,job=demo", E_OK},
        {"job attributes close", "close_job_attr_page,job=demo", E_OK},
        {"step attributes", "open_step_attr_page,job=demo,step=pcb", E_OK},
        {"step attributes close", "close_step_attr_page,job=demo,step=pcb", E_OK},
        {"matrix refresh without a page", "matrix_refresh,job=demo,matrix=matrix", E_OK},
        {"matrix close without a page", "matrix_page_close,job=demo,matrix=matrix", E_OK},
        {"matrix of a closed job", "matrix_refresh,job=gone,matrix=matrix", JOX_MAIN_STATUS_NOT_OPEN},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(run(c.line), c.status);
    }
    gui__x_set_no_display(saved_no_display);
    // The last case with a closed job named "gone", so the NOT_OPEN text carries that job.
    EXPECT_STREQ(gen__err_ext_get(JOX_MAIN_STATUS_NOT_OPEN), "Job: gone");
}

TEST_F(viewer, close_toolkit_without_saving_ends_at_once)
{
    // EXPECT_EXIT runs the command in a forked child, so the toolkit's exit ends only the child.
    // It must exit with code 0, and the empty pattern accepts any stderr.
    EXPECT_EXIT(gen__line_run("close_toolkit,save_log=no", GEN_LINE_GROUP_NULL, 0, nullptr, nullptr, 0, nullptr, -1),
                testing::ExitedWithCode(0), "");
}

/* ---- issuing editor commands ---- */

TEST_F(viewer, issued_values_stay_for_a_bare_run)
{
    // jox__comm_pan_up both sets percent=50 and runs pan_up. The fixture's handler records the
    // percent it received in last_percent.
    ASSERT_EQ(jox__comm_pan_up(edt_num, 50), E_OK);
    EXPECT_DOUBLE_EQ(last_percent, 50);
    // Reset so that 50 seen after the bare run proves that run delivered the kept value again.
    last_percent = -1;
    // The journal goes to stderr, so stderr is captured to look for the journalled line.
    testing::internal::CaptureStderr();
    ASSERT_EQ(jox__comm_exec(edt_num, "pan_up"), E_OK);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_DOUBLE_EQ(last_percent, 50);
    /* the value parsed by the first run stays marked, so the bare run journals it */
    EXPECT_NE(err.find("pan_up,percent=50 (" + std::to_string(edt_num) + ")"), std::string::npos) << err;
    // Both runs reached the handler, the issued one and the bare one.
    EXPECT_EQ(pan_runs, 2);
}

TEST_F(viewer, bad_editor_is_refused_before_anything_is_set)
{
    // The number after the fixture's editor, which has no open editor.
    int free_num = edt_num + 1;
    // None of these three numbers names an open editor, so both set_args and exec are refused
    // before any field is touched.
    for (int bad : {60, -1, free_num}) {
        SCOPED_TRACE(bad);
        testing::internal::CaptureStderr();
        EXPECT_EQ(jox__comm_set_args(bad, "pan_up", 1, "percent", JOX_ARG_REAL, 10.0), JOX_COMM_STATUS_ARG);
        EXPECT_EQ(jox__comm_exec(bad, "pan_up"), JOX_COMM_STATUS_ARG);
        std::string err = testing::internal::GetCapturedStderr();
        // The refusal prints the failed check with its source file, and no "pan_up (" journal line
        // appears, so nothing ran.
        EXPECT_NE(err.find("(L_PTR (edt)) at src/jox/jox_comm.cpp"), std::string::npos) << err;
        EXPECT_EQ(err.find("pan_up ("), std::string::npos) << "nothing journalled: " << err;
    }
    EXPECT_EQ(pan_runs, 0);
    gen_line_field_struc *f = nullptr;
    // percent still holds 90, its value before the refused calls, which proves none of them set
    // it.
    ASSERT_EQ(gen__line_field_value("pan_up", edt_num, "percent", &f), E_OK);
    EXPECT_DOUBLE_EQ(f->val.d, 90.0);
}

TEST_F(viewer, refused_kinds_set_nothing)
{
    // Both kinds are refused. The first pair is valid (percent 20.0), yet percent stays at 90, so
    // every kind is checked before any field is set.
    for (int kind : {12, -1}) {
        SCOPED_TRACE(kind);
        testing::internal::CaptureStderr();
        EXPECT_EQ(jox__comm_set_args(edt_num, "pan_up", 2, "percent", JOX_ARG_REAL, 20.0, "percent", kind, 1),
                  JOX_COMM_STATUS_ARG);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("(0) at src/jox/jox_comm.cpp"), std::string::npos) << err;
    }
    gen_line_field_struc *f = nullptr;
    ASSERT_EQ(gen__line_field_value("pan_up", edt_num, "percent", &f), E_OK);
    EXPECT_DOUBLE_EQ(f->val.d, 90.0);
}

// P1 expands to one name, kind and value triple; P10 to ten of them.
#define P1 "percent", JOX_ARG_REAL, 5.0
#define P10 P1, P1, P1, P1, P1, P1, P1, P1, P1, P1
TEST_F(viewer, a_sixty_first_argument_is_refused)
{
    testing::internal::CaptureStderr();
    // Sixty-one triples fail the check of LARGC against LENGTH(LARGS), while sixty are accepted,
    // so a call takes at most sixty arguments.
    EXPECT_EQ(jox__comm_set_args(edt_num, "pan_up", 61, P10, P10, P10, P10, P10, P10, P1), JOX_COMM_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(LARGC < LENGTH(LARGS)) at "), std::string::npos) << err;
    EXPECT_EQ(jox__comm_set_args(edt_num, "pan_up", 60, P10, P10, P10, P10, P10, P10), E_OK);
}

// Unlike a refused kind, a refused value stops the call after the fields already set. x, given
// first, stays given, while mil is not given.
TEST_F(viewer, a_refused_value_leaves_earlier_fields_set)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(jox__comm_set_args(edt_num, "area", 3, "x", JOX_ARG_X, 10160000, "size", JOX_ARG_REAL, 500.0,
                                 "mil", JOX_ARG_REAL, 1.0),
              GEN_LINE_STATUS_REAL);
    testing::internal::GetCapturedStderr();
    int cnum;
    ASSERT_EQ(jox__comm_cnum(edt_num, "area", &cnum), E_OK);
    int given = 0;
    double x = 0;
    // x was issued as 10160000 world units and reads back as 1.0, because the field holds inches:
    // 10160000 / 10160000.0 = 1.
    ASSERT_EQ(jox__comm_get_arg_if_given(edt_num, cnum, "x", &given, JOX_ARG_REAL, &x), E_OK);
    EXPECT_EQ(given, 1);
    EXPECT_DOUBLE_EQ(x, 1.0);
    // Set to -5 to show that a field not given leaves the output untouched.
    x = -5;
    ASSERT_EQ(jox__comm_get_arg_if_given(edt_num, cnum, "mil", &given, JOX_ARG_REAL, &x), E_OK);
    EXPECT_EQ(given, 0);
    EXPECT_DOUBLE_EQ(x, -5);
}

// Each field stores a converted value and exec converts it back to the same integer. In the
// negative case, x -25400000 is held as -2.5 inches, size 5080000 as 0.5 inch and mil 254000 as 25
// mils, and each is handed back unchanged.
TEST_F(viewer, world_values_round_trip_through_inch_fields)
{
    struct {
        const char *id;
        int x, size, mil;
    } cases[] = {
        {"one inch", 10160000, 10160000, 10160},
        {"negative", -25400000, 5080000, 254000},
        {"zero", 0, 0, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(jox__comm_set_args(edt_num, "area", 3, "x", JOX_ARG_X, c.x, "size", JOX_ARG_SIZE, c.size, "mil",
                                     JOX_ARG_SIZE_MIL, c.mil),
                  E_OK);
        testing::internal::CaptureStderr();
        ASSERT_EQ(jox__comm_exec(edt_num, "area"), E_OK);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(last_x, c.x);
        EXPECT_EQ(last_size, c.size);
        EXPECT_EQ(last_mil, c.mil);
        gen_line_field_struc *f = nullptr;
        ASSERT_EQ(gen__line_field_value("area", edt_num, "mil", &f), E_OK);
        EXPECT_DOUBLE_EQ(f->val.d, c.mil / 10160.0); /* held in mils */
        ASSERT_EQ(gen__line_field_value("area", edt_num, "size", &f), E_OK);
        EXPECT_DOUBLE_EQ(f->val.d, c.size / 10160000.0); /* held in inches */
    }
}

TEST_F(viewer, drawing_is_held_while_an_editor_command_runs)
{
    // fail_pan makes the handler fail. The hold on drawing must be released, and the dimensions
    // marked, on both paths.
    for (int fail : {0, 1}) {
        SCOPED_TRACE(fail);
        fail_pan = fail;
        testing::internal::CaptureStderr();
        // Clears the mark first, so the mark seen afterwards can only come from the command.
        edt__dim_draw(-1, -1, 0, 0, nullptr, 0); /* a drawing takes the mark back, with or without editor */
        EXPECT_EQ(edt__dim_marked(), 0);
        EXPECT_EQ(jox__comm_exec(edt_num, "pan_up"), fail ? 4711 : E_OK);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(pan_refresh_level, -1); /* held while the command ran */
        EXPECT_EQ(gui__x_refresh_level(0), -1); /* and released after it */
        EXPECT_EQ(gui__x_refresh_level(1), 0);
        EXPECT_EQ(edt__dim_marked(), 1) << "the dimensions marked for the next refresh";
    }
}

TEST_F(viewer, unknown_editor_command_sets_nothing)
{
    testing::internal::CaptureStderr();
    // The command name is checked before any field, so an unknown one sets nothing, and the error
    // text names it.
    EXPECT_EQ(jox__comm_set_args(edt_num, "zoom_nowhere", 1, "percent", JOX_ARG_REAL, 1.0), GEN_LINE_STATUS_UNKNOWN);
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(gen__err_ext_get(GEN_LINE_STATUS_UNKNOWN), "Unknown or disabled Command in View mode: zoom_nowhere");
}

/* ---- job-level issuers ---- */

TEST_F(viewer, matrix_page_commands_the_viewer_does_not_carry_are_unknown)
{
    std::string err;
    testing::internal::CaptureStderr();
    // The viewer does not carry matrix_insert_row, so the issuer answers UNKNOWN and journals no
    // line.
    EXPECT_EQ(jox__comm_matrix_insert_row(MATRIX, 3), GEN_LINE_STATUS_UNKNOWN);
    err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(gen__err_ext_get(GEN_LINE_STATUS_UNKNOWN), "Unknown or disabled Command in View mode: matrix_insert_row");
    EXPECT_EQ(err.find("matrix_insert_row ("), std::string::npos) << "nothing is run: " << err;

    testing::internal::CaptureStderr();
    // matrix_refresh is carried, so the issuer journals it with the job and matrix taken from
    // MATRIX.
    EXPECT_EQ(jox__comm_matrix_refresh(MATRIX), E_OK);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("matrix_refresh,job=demo,matrix=matrix (-1)"), std::string::npos) << err;
}

TEST_F(viewer, matrix_add_layer_checks_context_and_type_first)
{
    struct {
        const char *id;
        int context, type;
        const char *text;
    } cases[] = {
        {"no context", 0, 1, "(type > 0 && context > 0) at "},
        {"no type", 1, 0, "(type > 0 && context > 0) at "},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        testing::internal::CaptureStderr();
        // Context and type must both be positive. Either one at zero is refused by the check
        // before any matrix_add_layer line is journalled.
        EXPECT_EQ(jox__comm_matrix_add_layer(MATRIX, "top", 1, c.context, c.type, 0), JOX_MAIN_STATUS_ARG);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.text), std::string::npos) << err;
        EXPECT_EQ(err.find("matrix_add_layer"), std::string::npos) << "nothing is sent: " << err;
    }
    testing::internal::CaptureStderr();
    // The single-value issuers make the same checks: a context of 0 and a type of -4 are both
    // refused.
    EXPECT_EQ(jox__comm_matrix_layer_context(MATRIX, "top", 0), JOX_MAIN_STATUS_ARG);
    EXPECT_EQ(jox__comm_matrix_layer_type(MATRIX, "top", -4), JOX_MAIN_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(context > 0) at "), std::string::npos) << err;
    EXPECT_NE(err.find("(type > 0) at "), std::string::npos) << err;
}

TEST_F(viewer, attribute_popup_close_issues_the_job_or_step_command)
{
    struct {
        const char *id;
        int entity;
        const char *line;
        const char *gdm;
    } cases[] = {
        {"job", JOB, "close_job_attr_page,job=demo (-1)", ""},
        {"step", STEP, "close_step_attr_page,job=demo,step=pcb (-1)", ""},
    };
    // Closing the attribute popup of a job issues close_job_attr_page; closing it for a step
    // issues close_step_attr_page, which also names the step.
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        testing::internal::CaptureStderr();
        EXPECT_EQ(jox__comm_close_attr_page(c.entity), E_OK);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
    }
}

TEST_F(viewer, open_entity_issuer_names_the_job_of_the_id)
{
    testing::internal::CaptureStderr();
    // The issuer takes the job name "demo" from the id. The DML_ENT_TYPE_LST type is written as
    // type=matrix, with iconic=no.
    EXPECT_EQ(jox__comm_open_entity(JOB, DML_ENT_TYPE_LST, "matrix"), matrix_open_status());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("open_entity,job=demo,type=matrix,name=matrix,iconic=no ("), std::string::npos) << err;
    testing::internal::CaptureStderr();
    // A stackup type reaches the stackup refusal, as the table test shows.
    EXPECT_EQ(jox__comm_open_entity(JOB, DML_ENT_TYPE_STK, "stk"), JOX_MAIN_STATUS_STACKUP);
    testing::internal::GetCapturedStderr();
    if (has_main_window()) {
        EXPECT_EQ(run("matrix_page_close,job=demo,matrix=matrix"), E_OK);
    }
}

TEST_F(viewer, missing_command_name_is_refused)
{
    testing::internal::CaptureStderr();
    // A null command name is refused by both the set and the exec issuers with the same pointer
    // check.
    EXPECT_EQ(jox__comm_set_job_args(nullptr), JOX_MAIN_STATUS_ARG);
    EXPECT_EQ(jox__comm_exec_job(nullptr), JOX_MAIN_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(L_PTR (name)) at "), std::string::npos) << err;
}

TEST_F(viewer, close_toolkit_saving_the_log_names_the_copy_and_prompts)
{
    char tmpl[] = "/tmp/jox-root-XXXXXX";
    // mkdtemp replaces the X characters in place, so tmpl becomes the root folder.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string root = tmpl;
    std::string logs = root + "/logs";
    ASSERT_EQ(mkdir(logs.c_str(), 0700), 0);
    // The child must print the name of the copy (wox., eight digits, four digits, then a number)
    // and then the prompt.
    std::string pattern = "\nlog written to " + logs + "/wox\\.[0-9]{8}\\.[0-9]{4}\\.[0-9]+\nHit <Enter> to continue>\n";
    // In the child: CORSANE_DIR points at the new root and gen__kavro_reset makes it read there;
    // stdout goes to stderr so the pattern sees it; stdin is /dev/null so the prompt returns. Exit
    // codes 9, 10 and 8 mark a failed setup, or close_toolkit returning, and any of them fails
    // ExitedWithCode(0).
    EXPECT_EXIT(
        {
            setenv("CORSANE_DIR", root.c_str(), 1);
            gen__kavro_reset(); /* the child reads the root above */
            dup2(2, 1);
            if (!std::freopen("/dev/null", "r", stdin))
                std::_Exit(9);
            if (gen__log_open((root + "/log-test").c_str(), "WOX", (int)getpid(), "") != E_OK)
                std::_Exit(10);
            gen__line_run("close_toolkit,save_log=yes", GEN_LINE_GROUP_NULL, 0, nullptr, nullptr, 0, nullptr, -1);
            std::_Exit(8);
        },
        testing::ExitedWithCode(0), pattern);
    /* the log was copied into the logs folder */
    int copies = 0;
    // The parent checks the copy the child left: exactly one file, named "wox." and not empty.
    for (auto &e : std::filesystem::directory_iterator(logs)) {
        EXPECT_EQ(e.path().filename().string().rfind("wox.", 0), 0u) << e.path();
        EXPECT_GT(std::filesystem::file_size(e.path()), 0u);
        copies++;
    }
    EXPECT_EQ(copies, 1);
    std::filesystem::remove_all(root);
}
