/* The editor's layer operations in a real editor window, each test on its
 * own copy of the sample job (pcb: top with a line, pads 1 and 2, an arc, a
 * surface and a text; bot; doc; drill; the two component layers): the
 * Copy Layer Features popup, its confirmation and worker through a test-only
 * command table registering "copy_layer" (the viewer registers none), and
 * re-reading, truncating and removing the dimensions of a layer. */
#include "edt_view_fixture.h"

#include "../gui/gui_modal_answer.h"
#include "edt_win_util.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QLabel>
#include <QMessageBox>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

using namespace edt_fx;

namespace
{

/* The questions asked, and the answers to give (1 yes) in order; yes when
 * none is left. */
std::vector<std::string> op_asked;
// op_question consumes these from the front; op_asked keeps every question text in the order
// asked.
std::vector<int> op_answers;

// Question routine installed by SetUp: it records the text, answers yes when the queue is empty,
// else pops the next answer, and always returns E_OK.
int op_question(int, const char *question, int *ok_p)
{
    op_asked.push_back(question);
    *ok_p = 1;
    if (!op_answers.empty()) {
        *ok_p = op_answers.front();
        op_answers.erase(op_answers.begin());
    }
    return E_OK;
}

/* ---- the test-only copy_layer command ---- */

int copy_runs = 0;

// Handler of the test-only copy_layer command. copy_runs is incremented first, so failing runs are
// counted too.
int h_copy_layer(int cnum, int group)
{
    copy_runs++;
    char *s_job = nullptr, *s_stp = nullptr, *s_lyr = nullptr, *d_lyr = nullptr;
    int dest = 0, mode = 0, invert = 1;
    // Each of the seven arguments is bound by name to the address of a local: a char* for text
    // fields, an int for options.
    gen_line_arg_struc a[7];
    const char *names[7] = {"source_job", "source_step", "source_layer", "dest", "dest_layer", "mode", "invert"};
    void *vals[7] = {&s_job, &s_stp, &s_lyr, &dest, &d_lyr, &mode, &invert};
    for (int i = 0; i < 7; i++) {
        a[i].name = names[i];
        a[i].val.p = vals[i];
    }
    // The worker runs only when every argument was read. invert holds an option index and index 0
    // is "yes", so invert == 0 passes true: invert=yes gives index 0 and an inverted copy.
    int status = gen__line_get_args(cnum, a, 7, 0);
    if (status == E_OK)
        status = edt__lyr_copy(group, s_job, s_stp, s_lyr, dest, d_lyr, mode, invert == 0);
    // Text arguments are freed with GEN_FREE; each pointer is checked because one may be left
    // null.
    for (char *t : {s_job, s_stp, s_lyr, d_lyr})
        if (t)
            GEN_FREE(t);
    return status;
}

// Index order matters: dest 0 is affected_layers and 1 is layer_name, and the tests set dest 1 for
// a named destination.
const char *dest_opts[] = {"affected_layers", "layer_name"};
// mode 0 is replace and 1 is append; the confirmation cases use these indices.
const char *op_mode_opts[] = {"replace", "append"};
const char *op_yes_no[] = {"yes", "no"};
gen_line_field_struc copy_fields[] = {
    {.type = GEN_LINE_TEXT, .name = "source_job", .def = "", .max_text_len = 200},
    {.type = GEN_LINE_TEXT, .name = "source_step", .def = "", .max_text_len = 200},
    {.type = GEN_LINE_TEXT, .name = "source_layer", .def = "", .max_text_len = 200},
    {.type = GEN_LINE_OPTION, .name = "dest", .def = "affected_layers", .opts = dest_opts, .num_opts = 2},
    {.type = GEN_LINE_TEXT, .name = "dest_layer", .def = "", .max_text_len = 200},
    {.type = GEN_LINE_OPTION, .name = "mode", .def = "replace", .opts = op_mode_opts, .num_opts = 2},
    {.type = GEN_LINE_OPTION, .name = "invert", .def = "no", .opts = op_yes_no, .num_opts = 2},
};
// Single-entry table registered by with_copy_command with a count of 1.
gen_line_comm_struc test_comms[] = {
    {.name = "copy_layer", .rtn = h_copy_layer, .fields = copy_fields, .num_fields = 7, .view_ok = 1},
};

/* ---- a fresh copy of the sample job per test ---- */

std::string op_job_name;

// Copies samples/demo recursively into a new directory under work(), adds it as a job, opens it
// and returns the pcb step id. The static counter gives each call a new name: the third call makes
// "lyrop3".
int fresh_pcb()
{
    static int count = 0;
    op_job_name = "lyrop" + std::to_string(++count);
    const std::string dir = work() + "/" + op_job_name;
    fs::copy(std::string(JOX_SOURCE_DIR) + "/samples/demo", dir, fs::copy_options::recursive);
    // stderr is captured around adding and opening the job, and discarded.
    testing::internal::CaptureStderr();
    EXPECT_EQ(csn__fwutil_job_add(dir.c_str(), op_job_name.c_str()), E_OK);
    int jobid = NULL_DID, stp = NULL_DID;
    EXPECT_EQ(jox__db_open_job(op_job_name.c_str(), &jobid), E_OK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(jox__db_get_entity_id(jobid, "pcb", DML_ENT_TYPE_STP, 0, &stp), E_OK);
    return stp;
}

class LyrOp : public Editor
{
protected:
    int stp = NULL_DID;
    // Zero-initialized; tests point edt()->ochk at it so the workers do not refuse for a missing
    // online-check record.
    edt_ochk_struc ochk{};

    // The editor is opened first so edt() is valid when stp is read; the shared question queues
    // and copy_runs are then reset, and op_question is installed for the layer questions.
    void SetUp() override
    {
        open_top();
        stp = edt()->stpid;
        op_asked.clear();
        op_answers.clear();
        copy_runs = 0;
        ASSERT_EQ(edt__lyr_set_question_rtn(op_question), E_OK);
    }
    void TearDown() override
    {
        // The viewer's own question routine is restored before teardown, so no test leaves
        // op_question installed.
        edt__lyr_set_question_rtn(jox__edt_question);
        Editor::TearDown();
    }
    void open_top()
    {
        // The viewer starts, a fresh job is made, pcb is opened by a command line, the editor
        // number is found for its step, and top is displayed as layer 1 and made the work layer.
        start_viewer(&JOB, &PCB);
        const int stpid = fresh_pcb();
        ASSERT_NE(stpid, NULL_DID);
        ASSERT_EQ(run_line("open_entity,job=" + op_job_name + ",type=step,name=pcb"), E_OK);
        ASSERT_EQ(edt__data_find_stp(stpid, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        settle();
        ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
        ASSERT_EQ(run_edt("work_layer,name=top"), E_OK);
    }
    void with_copy_command()
    {
        ASSERT_EQ(gen__line_register(test_comms, 1, edt_num), E_OK);
    }
    // Looks the layer up by name in this test's step and returns NULL_DID when it does not exist,
    // whatever id the lookup wrote.
    int lyr(const char *name)
    {
        int32_t exists = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, name, stp, 0, &exists, &id), E_OK);
        return exists ? id : NULL_DID;
    }
    /* The live features of a layer (read when needed) as type and polarity. */
    std::vector<std::pair<int, int>> feats(int lyrid)
    {
        std::vector<std::pair<int, int>> v;
        testing::internal::CaptureStderr();
        // The layer is read each time (its output captured) so a layer never read still yields its
        // features.
        EXPECT_EQ(dml__f_lyr_read(lyrid, 0), E_OK);
        testing::internal::GetCapturedStderr();
        int pos = 0;
        dml_f_struc f{};
        // Each feature is freed after being recorded and reset to an empty struct, so the next
        // call starts clean.
        while (dml__f_next(lyrid, 0, &pos, nullptr, &f, __FILE__, __LINE__)) {
            v.emplace_back(F_TYPE(&f), (int)F_POLARITY(&f));
            dml__f_arr_free(&f, 1);
            f = dml_f_struc{};
        }
        return v;
    }
    // Returns the layer's is_read flag as stored in its data record.
    int is_read(int lyrid)
    {
        int32_t r = 0;
        dml_data_arg a = DML_ARG("is_read", &r);
        EXPECT_EQ(dml__data_get(lyrid, &a, 1), E_OK);
        return r;
    }
    // Appends the fields to the command name; for example copy("mode=replace") runs
    // "copy_layer,mode=replace".
    int copy(const std::string &fields)
    {
        return run_edt("copy_layer," + fields);
    }
    std::string ext_text(int status)
    {
        // An empty string is returned when no extended text is recorded.
        const char *t = gen__err_ext_get(status);
        return t ? t : "";
    }
};

/* ---- copy layer ---- */

TEST_F(LyrOp, the_copy_popup_opens_once_per_editor_with_its_fields_primed)
{
    with_copy_command();
    const int page = edt()->page;
    // With page -1 the editor has no window: the popup call returns E_OK, yet the lookup below
    // finds no screen.
    edt()->page = -1;
    EXPECT_EQ(edt__lyr_copy_popup(edt_num, -1), E_OK);
    edt()->page = page;
    int screen = -1;
    ASSERT_EQ(gui__screen_find(edt_num, "copy_layer", &screen), E_OK);
    EXPECT_EQ(screen, -1) << "an editor without window gets no popup";
    // 77 is used as an editor number that is not open here, which the popup refuses with
    // EDT_LYR_STATUS_ARG.
    EXPECT_EQ(edt__lyr_copy_popup(77, -1), EDT_LYR_STATUS_ARG);

    // Opened with bot: the fields are primed with the editor's job, step pcb and bot as
    // dest_layer.
    ASSERT_EQ(edt__lyr_copy_popup(edt_num, lyr("bot")), E_OK);
    settle();
    ASSERT_EQ(gui__screen_find(edt_num, "copy_layer", &screen), E_OK);
    ASSERT_GE(screen, 0);
    int pd = -1;
    ASSERT_EQ(gui__screen_page_num(screen, &pd), E_OK);
    EXPECT_TRUE(shown(pd));
    EXPECT_EQ(field_text(pd, "source_job"), op_job_name);
    EXPECT_EQ(field_text(pd, "source_step"), "pcb");
    EXPECT_EQ(field_text(pd, "dest_layer"), "bot");
    int again = -1;
    // A second open returns the same screen id: one copy popup per editor.
    ASSERT_EQ(edt__lyr_copy_popup(edt_num, -1), E_OK);
    ASSERT_EQ(gui__screen_find(edt_num, "copy_layer", &again), E_OK);
    EXPECT_EQ(again, screen);

    /* a list's choice shows in the popup */
    ASSERT_EQ(edt__lyr_copy_set_field(edt_num, "source_layer", "doc"), E_OK);
    EXPECT_EQ(field_text(pd, "source_layer"), "doc");
    gui__screen_destroy(screen);
    // Once the screen is destroyed, setting a field fails with EDT_LYR_STATUS_ARG.
    EXPECT_EQ(edt__lyr_copy_set_field(edt_num, "source_layer", "top"), EDT_LYR_STATUS_ARG);
}

/* The popup's list buttons and destination switch: the job list is the
 * full system's (nothing opens); the steps and source layers need their
 * source, else only the bell rings; a chosen destination shows in its
 * field. */
TEST_F(LyrOp, the_copy_popup_lists_and_switch)
{
    with_copy_command();
    ASSERT_EQ(edt__lyr_copy_popup(edt_num, -1), E_OK);
    settle();
    int screen = -1, pd = -1;
    ASSERT_EQ(gui__screen_find(edt_num, "copy_layer", &screen), E_OK);
    ASSERT_EQ(gui__screen_page_num(screen, &pd), E_OK);
    // Each case sets source job and step, clicks a list button and expects exactly one bell; no
    // case opens a list.
    struct {
        const char *id, *job, *step, *button;
        int bells;
    } cases[] = {
        {"steps without a job", "", "", "source_step_pb", 1},
        {"steps of a job not to be had", "nojob", "", "source_step_pb", 1},
        {"steps of another job (no host routine here)", "demo", "", "source_step_pb", 1},
        {"layers without a step", op_job_name.c_str(), "", "source_layer_pb", 1},
        {"layers of a missing step", op_job_name.c_str(), "nostep", "source_layer_pb", 1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(edt__lyr_copy_set_field(edt_num, "source_job", c.job), E_OK);
        ASSERT_EQ(edt__lyr_copy_set_field(edt_num, "source_step", c.step), E_OK);
        // Bells are counted as a difference, so earlier rings do not matter.
        const int bells = edt__gdi_bells();
        testing::internal::CaptureStderr();
        button(c.button, pd)->click();
        testing::internal::GetCapturedStderr();
        settle();
        EXPECT_EQ(edt__gdi_bells() - bells, c.bells);
    }
    int jobid = -1, stpid = -1;
    ASSERT_EQ(edt__lyr_copy_set_field(edt_num, "source_job", op_job_name.c_str()), E_OK);
    ASSERT_EQ(edt__lyr_copy_set_field(edt_num, "source_step", "pcb"), E_OK);
    // With job and step valid, the fields resolve to ids, and the step must be the fixture's pcb.
    ASSERT_EQ(edt__lyr_copy_source_ids(edt_num, &jobid, &stpid), E_OK);
    EXPECT_EQ(stpid, stp);

    // The job list button's output must name edt__gpage_show_job_list_popup.
    testing::internal::CaptureStdout();
    button("source_job_pb", pd)->click();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("edt__gpage_show_job_list_popup"), std::string::npos);

    /* the destination list hands its choice to the field */
    button("dest_layer_pb", pd)->click();
    settle();
    ASSERT_NE(edt()->lyr_list_popup.cb, nullptr);
    ASSERT_EQ(edt()->lyr_list_popup.cb(edt_num, "doc"), E_OK);
    EXPECT_EQ(field_text(pd, "dest_layer"), "doc");

    // Option 0 (affected_layers) makes only the emp form sensitive; option 1 (layer_name) makes
    // only the name form sensitive.
    for (int opt : {0, 1}) {
        gui_page_resp_struc r = option_resp({opt});
        ASSERT_EQ(edt__lyr_copy_dest_cb(pd, "dest", &r), E_OK);
        int name_on = 0, emp_on = 0;
        ASSERT_EQ(gui__page_get_sensitive(pd, "dest_layer_name_form", &name_on), E_OK);
        ASSERT_EQ(gui__page_get_sensitive(pd, "dest_layer_emp_form", &emp_on), E_OK);
        EXPECT_EQ(name_on != 0, opt == 1) << opt;
        EXPECT_EQ(emp_on != 0, opt == 0) << opt;
    }
    // A response with two options chosen is refused with EDT_LYR_OPTION_STATUS_ARG.
    gui_page_resp_struc two = option_resp({0, 1});
    EXPECT_EQ(edt__lyr_copy_dest_cb(pd, "dest", &two), EDT_LYR_OPTION_STATUS_ARG);
    gui__screen_destroy(screen);
}

/* Without the copy_layer command (the viewer's own tables) the popup is
 * refused by the command language. */
TEST_F(LyrOp, without_the_command_the_popup_is_refused)
{
    // This test never registers test_comms, so the popup, the menu action and the command line all
    // return GEN_LINE_STATUS_UNKNOWN.
    EXPECT_EQ(edt__lyr_copy_popup(edt_num, -1), GEN_LINE_STATUS_UNKNOWN);
    EXPECT_EQ(jox__edt_menu_action(edt_num, 515), GEN_LINE_STATUS_UNKNOWN) << "the menu's copy entry";
    EXPECT_EQ(copy("source_layer=top"), GEN_LINE_STATUS_UNKNOWN);
}

/* The questions asked before copy_layer runs, and what No does. */
TEST_F(LyrOp, the_confirmation_asks_by_destination_and_mode)
{
    with_copy_command();
    // The questions depend on destination and mode: a missing layer asks to create it, append asks
    // one question, replace adds "cannot be undone", and affected layers ask about all active
    // layers. The first No stops at once; a No at the second still leaves both recorded.
    struct {
        const char *id;
        int dest;
        const char *dest_layer;
        int mode;
        std::vector<int> answers;
        std::vector<std::string> asked;
        int status;
    } cases[] = {
        {"missing layer, replace", 1, "newone", 0, {1}, {"Layer - newone does not exist. Create it ?"}, E_OK},
        {"existing layer, append", 1, "bot", 1, {1}, {"Layer - bot will be changed. Continue ?"}, E_OK},
        {"existing layer, replace", 1, "bot", 0, {1, 1},
         {"Layer - bot will be changed. Continue ?", "Operation cannot be undone. Continue ?"}, E_OK},
        {"affected, replace, second no", 0, "", 0, {1, 0},
         {"All active layers will be changed. Continue ?", "Operation cannot be undone. Continue ?"},
         EDT_LYR_STATUS_DECLINED},
        {"first no", 1, "bot", 0, {0}, {"Layer - bot will be changed. Continue ?"}, EDT_LYR_STATUS_DECLINED},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Three fields are set per case; source fields are left as stored.
        ASSERT_EQ(jox__comm_set_args(edt_num, "copy_layer", 3, "dest", JOX_ARG_OPTION, c.dest, "dest_layer",
                                     JOX_ARG_TEXT, c.dest_layer, "mode", JOX_ARG_OPTION, c.mode),
                  E_OK);
        op_asked.clear();
        op_answers = c.answers;
        EXPECT_EQ(edt__lyr_copy_confirm(edt_num, edt_num, -1, "copy_layer"), c.status);
        EXPECT_EQ(op_asked, c.asked);
        if (c.status == EDT_LYR_STATUS_DECLINED) {
            EXPECT_EQ(ext_text(c.status), ".no.text.no.text.123");
        }
    }
    EXPECT_EQ(lyr("newone"), NULL_DID) << "the confirmation only asks";
    // With 77 as the second argument the confirmation returns EDT_LYR_CONFIRM_STATUS_ARG.
    EXPECT_EQ(edt__lyr_copy_confirm(edt_num, 77, -1, "copy_layer"), EDT_LYR_CONFIRM_STATUS_ARG);
}

/* Declining in the popup runs nothing and shows no message box. */
TEST_F(LyrOp, a_declined_popup_runs_nothing_and_shows_no_box)
{
    with_copy_command();
    edt()->ochk = &ochk;
    ASSERT_EQ(edt__lyr_copy_popup(edt_num, lyr("bot")), E_OK);
    settle();
    int screen = -1, pd = -1;
    ASSERT_EQ(gui__screen_find(edt_num, "copy_layer", &screen), E_OK);
    ASSERT_EQ(gui__screen_page_num(screen, &pd), E_OK);
    // The first question is answered No.
    op_answers = {0};
    QAbstractButton *apply = button("screen_apply", pd);
    ASSERT_NE(apply, nullptr);
    {
        // NoModal is in scope while apply is clicked; the loop pumps events for about 0.4 seconds
        // (40 × 10 ms) so any box or command run would have happened.
        const NoModal no_box;
        apply->click();
        for (int i = 0; i < 40; i++) {
            QCoreApplication::processEvents();
            usleep(10000);
        }
    }
    EXPECT_EQ(copy_runs, 0);
    EXPECT_EQ(op_asked.size(), 1u);

    /* Yes runs the command with the popup's values (the source job primed
     * with the editor's own) */
    const auto top = feats(lyr("top")), bot = feats(lyr("bot"));
    ASSERT_EQ(edt__lyr_copy_set_field(edt_num, "source_layer", "top"), E_OK);
    // dest 1 (layer_name) with mode 1 (append): the Yes run appends top into the primed bot and
    // asks one question.
    ASSERT_EQ(jox__comm_set_args(edt_num, "copy_layer", 2, "dest", JOX_ARG_OPTION, 1, "mode", JOX_ARG_OPTION, 1),
              E_OK);
    // The refresh shows the stored arguments in the popup; source_job must still hold the editor's
    // job.
    ASSERT_EQ(gui__screen_refresh(screen), E_OK);
    EXPECT_EQ(field_text(pd, "source_job"), op_job_name);
    op_asked.clear();
    op_answers = {1};
    std::string lines;
    // click records the command lines the apply produced; they must include copy_layer with
    // source_job set.
    click(apply, &lines);
    EXPECT_EQ(copy_runs, 1);
    EXPECT_EQ(op_asked, (std::vector<std::string>{"Layer - bot will be changed. Continue ?"}));
    EXPECT_EQ(feats(lyr("bot")).size(), bot.size() + top.size());
    EXPECT_NE(lines.find("copy_layer,source_job=" + op_job_name), std::string::npos) << lines;
    gui__screen_destroy(screen);
}

/* A missing destination named in the popup is made as a copy of the
 * source layer with a default matrix row; invert flips every copy. */
TEST_F(LyrOp, a_missing_destination_is_made_from_the_source)
{
    with_copy_command();
    edt()->ochk = &ochk;
    const auto top = feats(lyr("top"));
    ASSERT_EQ(top.size(), 6u);
    // A missing destination with invert=yes: made is created with top's types and every polarity
    // flipped.
    ASSERT_EQ(copy("source_step=pcb,source_layer=top,dest=layer_name,dest_layer=made,mode=replace,invert=yes"),
              E_OK);
    const int made = lyr("made");
    ASSERT_NE(made, NULL_DID);
    const auto got = feats(made);
    ASSERT_EQ(got.size(), top.size());
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_EQ(got[i].first, top[i].first) << i;
        EXPECT_NE(got[i].second, top[i].second) << i;
    }
    // The matrix row is found through the step's job_lstid; its context must be
    // DML_LYR_CONTEXT_MISC.
    int32_t lstid = NULL_DID;
    dml_data_arg a = DML_ARG("job_lstid", &lstid);
    ASSERT_EQ(dml__data_get(stp, &a, 1), E_OK);
    dml_lst_elem row{};
    bool found = false;
    ASSERT_EQ(dml__lst_find_lyr(lstid, "made", &row, &found), E_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(row.u.lyr.context, DML_LYR_CONTEXT_MISC);
    EXPECT_EQ(feats(lyr("top")), top) << "the source is untouched";

    /* appending without inversion keeps the polarities */
    ASSERT_EQ(copy("dest_layer=made,mode=append,invert=no"), E_OK);
    const auto twice = feats(made);
    ASSERT_EQ(twice.size(), 2 * top.size());
    for (size_t i = 0; i < top.size(); i++)
        EXPECT_EQ(twice[top.size() + i], top[i]) << i;
}

/* A destination made from a free text passes the entity-name rule first:
 * an illegal name makes neither the layer nor its row. */
TEST_F(LyrOp, an_illegal_new_name_is_refused_before_anything_is_made)
{
    with_copy_command();
    edt()->ochk = &ochk;
    for (const char *name : {"Bad Name", "a/b", "x234567890123456789012345678901234567890123456789012345678901234567"}) {
        SCOPED_TRACE(name);
        // Direct call: job "", step pcb, layer top, dest 1, then the name, mode 0 and invert 0;
        // names with a space, a slash or too many characters.
        EXPECT_NE(edt__lyr_copy(edt_num, "", "pcb", "top", 1, name, 0, 0), E_OK);
        EXPECT_EQ(lyr(name), NULL_DID);
        int32_t lstid = NULL_DID;
        dml_data_arg a = DML_ARG("job_lstid", &lstid);
        ASSERT_EQ(dml__data_get(stp, &a, 1), E_OK);
        dml_lst_elem row{};
        bool found = false;
        ASSERT_EQ(dml__lst_find_lyr(lstid, name, &row, &found), E_OK);
        EXPECT_FALSE(found);
    }
}

/* The worker's refusals, each leaving every layer as it was. */
TEST_F(LyrOp, the_copy_refuses_and_changes_nothing)
{
    with_copy_command();
    const auto top = feats(lyr("top")), bot = feats(lyr("bot"));
    // top is made unaffected so the affected-layers case has nothing left once the work layer is
    // cleared.
    ASSERT_EQ(edt__lyr_set_affected(edt_num, lyr("top"), 0, 0), E_OK);
    struct {
        const char *id;
        bool ochk;
        const char *fields;
        int status;
    } cases[] = {
        {"no online-check record", false, "source_step=pcb,source_layer=top,dest=layer_name,dest_layer=bot",
         EDT_LYR_STATUS_ARG},
        {"destination is the source", true, "source_step=pcb,source_layer=top,dest=layer_name,dest_layer=top",
         EDT_LYR_STATUS_SAME},
        {"no affected layers", true, "source_step=pcb,source_layer=top,dest=affected_layers", EDT_LYR_STATUS_NO_AFFECTED},
        {"no such step", true, "source_step=nostep,source_layer=top,dest=layer_name,dest_layer=bot",
         EDT_LYR_STATUS_NO_STEP},
        {"no such layer", true, "source_step=pcb,source_layer=nolyr,dest=layer_name,dest_layer=bot",
         EDT_LYR_STATUS_NO_LYR},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // ochk is switched per case; only the first case runs without it.
        edt()->ochk = c.ochk ? &ochk : nullptr;
        const int work = edt()->work_lyr;
        if (c.status == EDT_LYR_STATUS_NO_AFFECTED)
            edt()->work_lyr = NULL_DID; /* the work layer always counts as affected */
        EXPECT_EQ(copy(c.fields), c.status);
        // The work layer is put back after every case, and each case must leave top and bot
        // unchanged.
        edt()->work_lyr = work;
        EXPECT_EQ(feats(lyr("top")), top);
        EXPECT_EQ(feats(lyr("bot")), bot);
    }

    /* a step of the library job */
    edt()->ochk = &ochk;
    int32_t jobid = NULL_DID;
    dml_data_arg j = DML_ARG("jobid", &jobid);
    ASSERT_EQ(dml__data_get(stp, &j, 1), E_OK);
    // The job is marked a library job, which the copy refuses; the flag is cleared right after the
    // check.
    dml_data_arg lib = DML_ARG("is_lib", 1);
    ASSERT_EQ(dml__data_set(jobid, &lib, 1), E_OK);
    EXPECT_EQ(copy("source_step=pcb,source_layer=top,dest=layer_name,dest_layer=bot"), EDT_LYR_STATUS_LIB_JOB);
    dml_data_arg not_lib = DML_ARG("is_lib", 0);
    ASSERT_EQ(dml__data_set(jobid, &not_lib, 1), E_OK);
    EXPECT_EQ(feats(lyr("bot")), bot);
}

/* Into the affected layers: the source among them is skipped. */
TEST_F(LyrOp, the_affected_layers_take_the_copy_but_the_source)
{
    with_copy_command();
    edt()->ochk = &ochk;
    const auto top = feats(lyr("top")), bot = feats(lyr("bot"));
    // top and bot are both affected; top is the source and is skipped, so only bot changes.
    ASSERT_EQ(edt__lyr_set_affected(edt_num, lyr("top"), 1, 0), E_OK);
    ASSERT_EQ(edt__lyr_set_affected(edt_num, lyr("bot"), 1, 0), E_OK);
    ASSERT_EQ(copy("source_step=pcb,source_layer=top,dest=affected_layers,mode=append,invert=no"), E_OK);
    EXPECT_EQ(feats(lyr("top")), top);
    const auto got = feats(lyr("bot"));
    ASSERT_EQ(got.size(), bot.size() + top.size());
    EXPECT_TRUE(std::equal(top.begin(), top.end(), got.begin() + (long)bot.size()));
    /* one undo step gives bot back */
    int done = 0;
    // A single undo step must be available (done) and must give bot back.
    ASSERT_EQ(dml__data_undo(edt_num, -1, nullptr, &done), E_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(feats(lyr("bot")), bot);

    /* replacing holds the copies only, and is undone the same way */
    ASSERT_EQ(copy("mode=replace"), E_OK);
    EXPECT_EQ(feats(lyr("bot")), top);
    ASSERT_EQ(dml__data_undo(edt_num, -1, nullptr, &done), E_OK);
    EXPECT_EQ(feats(lyr("bot")), bot);
}

/* Replacing saves each destination before emptying it, so that a failure
 * at a later destination gives back the ones already replaced. */
TEST_F(LyrOp, a_failing_replace_gives_back_the_emptied_layers)
{
    with_copy_command();
    edt()->ochk = &ochk;
    const auto bot = feats(lyr("bot"));
    int broken = NULL_DID;
    // zz_broken gets failing_read and is_read 0, so reading it fails during the copy.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "zz_broken", stp, 0, &broken), E_OK);
    dml_data_arg r[2] = {DML_ARG("read_lyr_f", (std::intptr_t)failing_read), DML_ARG("is_read", 0)};
    ASSERT_EQ(dml__data_set(broken, r, 2), E_OK);
    settle();
    ASSERT_EQ(edt__lyr_set_affected(edt_num, lyr("top"), 0, 0), E_OK);
    ASSERT_EQ(edt__lyr_set_affected(edt_num, lyr("bot"), 1, 0), E_OK);
    ASSERT_EQ(edt__lyr_set_affected(edt_num, broken, 1, 0), E_OK);
    dml_id_list_struc ids{};
    // The affected list must be top (the work layer, skipped as the source), bot, then zz_broken,
    // so bot is replaced before the failure; the ids are freed with GEN_FREE.
    ASSERT_EQ(edt__lyr_affected_list(edt_num, 0, &ids), E_OK);
    ASSERT_EQ(ids.num_ids, 3);
    EXPECT_EQ(ids.ids[0], lyr("top")) << "the work layer, the source, skipped";
    EXPECT_EQ(ids.ids[1], lyr("bot")) << "bot comes before the broken layer";
    GEN_FREE(ids.ids);
    // The copy returns 60003 and bot must equal its original features: the emptied layer was given
    // back.
    EXPECT_EQ(copy("source_step=pcb,source_layer=top,dest=affected_layers,mode=replace"), 60003);
    EXPECT_EQ(feats(lyr("bot")), bot);
}

/* ---- re-read, truncate, delete dimensions ---- */

/* The layer menu's Re-read asks two questions, then re-reads; No at either
 * does nothing. A component layer's question names both sides and runs
 * reread_comp. */
TEST_F(LyrOp, re_read_asks_twice_then_runs_its_command)
{
    const int top = lyr("top");
    // Deleting in memory drops top from 6 features to 5, so a re-read shows as a return to 6.
    ASSERT_EQ(dml__f_delete(top, 2, 1, 2, nullptr), E_OK);
    const std::string q1 =
        "The most recently saved version of the layer -\ntop will be re-read from the hard disk. Continue ?";
    const std::string q2 = "The operation cannot be undone. Continue ?";
    // The two ways to decline: No at the first question, or Yes then No; each returns DECLINED and
    // leaves 5 features.
    for (auto no : {std::vector<int>{0}, std::vector<int>{1, 0}}) {
        op_asked.clear();
        op_answers = no;
        EXPECT_EQ(edt__lyr_reread_ask(edt_num, top), EDT_LYR_STATUS_DECLINED);
        EXPECT_EQ(feats(top).size(), 5u);
    }
    op_asked.clear();
    std::string lines;
    // With the answer queue empty both questions get Yes; journal records the command lines, which
    // must include reread_layer.
    EXPECT_EQ(journal([&] { return edt__lyr_reread_ask(edt_num, top); }, &lines), E_OK);
    EXPECT_EQ(op_asked, (std::vector<std::string>{q1, q2}));
    EXPECT_EQ(feats(top).size(), 6u);
    EXPECT_NE(lines.find("reread_layer"), std::string::npos) << lines;

    int edaid = NULL_DID, before = 0, after = 0;
    ASSERT_EQ(dml__eda_get_edaid(stp, &edaid), E_OK);
    ASSERT_EQ(dml__eda_get_num_comps(edaid, EDA_SIDE_TOP, 1, &before), E_OK);
    EXPECT_GT(before, 1);
    /* the top side's components file now holds only its first component */
    const std::string dir = work() + "/" + op_job_name + "/steps/pcb/layers/comp_+_top";
    ASSERT_EQ(gen__fs_uncompress_file((dir + "/components.Z").c_str(), (dir + "/components").c_str()), E_OK);
    fs::remove(dir + "/components.Z");
    std::string text, kept;
    {
        std::ifstream in(dir + "/components");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    int cmps = 0;
    std::istringstream lines_in(text);
    for (std::string line; std::getline(lines_in, line);) {
        if (line.rfind("CMP ", 0) == 0 && ++cmps > 1)
            break;
        kept += line + "\n";
    }
    ASSERT_GT(cmps, 1) << "the sample has several components";
    std::ofstream(dir + "/components") << kept;
    op_asked.clear();
    // Re-reading the component layer asks one question naming both sides, then the undo question,
    // and runs reread_comp.
    EXPECT_EQ(journal([&] { return edt__lyr_reread_ask(edt_num, lyr("comp_+_top")); }, &lines), E_OK);
    EXPECT_EQ(op_asked, (std::vector<std::string>{
                            "Component information (both sides) will be\nre-read from the hard disk. Continue ?", q2}));
    EXPECT_NE(lines.find("reread_comp"), std::string::npos) << lines;
    // The eda id is fetched again and checked before counting; the top side must now report 1
    // component.
    ASSERT_EQ(dml__eda_get_edaid(stp, &edaid), E_OK);
    ASSERT_NE(edaid, NULL_DID);
    ASSERT_EQ(dml__eda_get_num_comps(edaid, EDA_SIDE_TOP, 1, &after), E_OK);
    EXPECT_EQ(after, 1) << "the count of the changed file";
}

TEST_F(LyrOp, re_read_of_layers_in_memory_and_never_read)
{
    int made = NULL_DID;
    // inmem is made in memory, marked read and given one pad; having no file, its re-read returns
    // NO_FILE with a message and keeps the pad.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "inmem", stp, 0, &made), E_OK);
    dml_data_arg r = DML_ARG("is_read", 1);
    ASSERT_EQ(dml__data_set(made, &r, 1), E_OK);
    dml_f_struc pad{};
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    int ind = -1;
    ASSERT_EQ(dml__f_add(made, &pad, &ind, nullptr), E_OK);
    std::string lines;
    EXPECT_EQ(run_edt("reread_layer,layer=inmem", &lines), EDT_LYR_STATUS_NO_FILE);
    EXPECT_NE(lines.find("the layer does not exist in the database - inmem"), std::string::npos) << lines;
    EXPECT_EQ(feats(made).size(), 1u);
    EXPECT_EQ(run_edt("reread_layer,layer=nosuch"), EDT_LYR_STATUS_NO_LYR);

    // doc has never been read; a re-read reads it, sets is_read and yields features.
    const int doc = lyr("doc");
    ASSERT_FALSE(is_read(doc));
    EXPECT_EQ(run_edt("reread_layer,layer=doc"), E_OK);
    EXPECT_TRUE(is_read(doc));
    EXPECT_FALSE(feats(doc).empty());
}

/* A reading that fails after the layer was emptied leaves it as it was. */
TEST_F(LyrOp, a_failing_re_read_keeps_the_layer)
{
    const int top = lyr("top");
    ASSERT_EQ(dml__f_delete(top, 2, 1, 2, nullptr), E_OK);
    const auto before = feats(top);
    // failing_read is installed after a feature is deleted; the re-read returns 60003 and top
    // keeps its 5 features and its read flag.
    dml_data_arg r = DML_ARG("read_lyr_f", (std::intptr_t)failing_read);
    ASSERT_EQ(dml__data_set(top, &r, 1), E_OK);
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__lyr_reread(edt_num, "top"), 60003);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(is_read(top));
    EXPECT_EQ(feats(top), before);
}

/* A re-read drops the layer's undo entries: earlier edits cannot be undone. */
TEST_F(LyrOp, a_re_read_drops_the_layers_undo_entries)
{
    const int top = lyr("top"), bot = lyr("bot");
    // bot is read first so its undo save holds its features.
    feats(bot);
    int undo_id = -1;
    ASSERT_EQ(dml__data_undo_open(edt_num, &undo_id), E_OK);
    int32_t save[5] = {0, 0, 0, 0, 0};
    ASSERT_EQ(dml__data_undo_save(top, edt_num, undo_id, 2, save), E_OK);
    ASSERT_EQ(dml__data_undo_save(bot, edt_num, undo_id, 2, save), E_OK);
    ASSERT_EQ(dml__f_delete(top, 2, 1, 2, nullptr), E_OK);
    ASSERT_EQ(dml__f_delete(bot, 0, 1, 2, nullptr), E_OK);
    // The re-read of top drops top's undo entries; the undo that follows restores bot only, and
    // top keeps the 6 features read from disk.
    ASSERT_EQ(run_edt("reread_layer,layer=top"), E_OK);
    dml_id_list_struc ids{};
    int done = 0;
    ASSERT_EQ(dml__data_undo(edt_num, -1, &ids, &done), E_OK);
    EXPECT_TRUE(done) << "bot's entry is still there";
    EXPECT_EQ(std::count(ids.ids, ids.ids + ids.num_ids, top), 0);
    EXPECT_EQ(std::count(ids.ids, ids.ids + ids.num_ids, bot), 1);
    if (ids.ids)
        GEN_FREE(ids.ids);
    EXPECT_EQ(feats(top).size(), 6u);
}

TEST_F(LyrOp, truncate_leaves_the_layer_empty_and_read)
{
    const int doc = lyr("doc");
    ASSERT_FALSE(is_read(doc));
    // doc was never read; truncating marks it read and leaves it empty without reading the file.
    EXPECT_EQ(edt__lyr_truncate(edt_num, "doc"), E_OK);
    EXPECT_TRUE(is_read(doc));
    EXPECT_TRUE(feats(doc).empty()) << "the file is not read again";
    EXPECT_EQ(edt__lyr_truncate(edt_num, "nosuch"), EDT_LYR_STATUS_NO_LYR);
    EXPECT_EQ(edt__lyr_truncate(77, "doc"), EDT_LYR_STATUS_ARG);

    /* the question routine only issues the full system's command */
    op_asked.clear();
    testing::internal::CaptureStdout();
    // truncate_ask asks two questions, then prints the name of the full system's exec routine; top
    // keeps its 6 features.
    EXPECT_EQ(edt__lyr_truncate_ask(edt_num, lyr("top")), E_OK);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(op_asked, (std::vector<std::string>{"Layer - top will be truncated. Continue ?",
                                                  "The operation cannot be undone. Continue ?"}));
    EXPECT_NE(out.find("edt__comm_truncate_layer_exec"), std::string::npos) << out;
    EXPECT_EQ(feats(lyr("top")).size(), 6u);
}

/* Deleting dimensions: the question, then only the full system's command
 * speaks; the worker without a relation entity has nothing to do. */
TEST_F(LyrOp, delete_dimensions_asks_and_the_worker_keeps_one_undo_step)
{
    const int top = lyr("top");
    testing::internal::CaptureStdout();
    // With the queue empty the question gets Yes; output must name the full system's exec routine.
    // The next call answers No and returns DECLINED.
    EXPECT_EQ(edt__lyr_del_dims(edt_num, top), E_OK);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(op_asked, (std::vector<std::string>{"All Dimensions in Layer - top will be deleted. Continue ?"}));
    EXPECT_NE(out.find("edt__comm_truncate_dims_exec"), std::string::npos) << out;
    op_answers = {0};
    EXPECT_EQ(edt__lyr_del_dims(edt_num, top), EDT_LYR_STATUS_DECLINED);

    /* a layer made in memory has no relation entity: nothing, no undo step */
    int norel = NULL_DID;
    // norel is made in memory and has no relation entity, so truncating its dimensions leaves the
    // newest undo id unchanged.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "norel", stp, 0, &norel), E_OK);
    dml_data_arg r = DML_ARG("is_read", 1);
    ASSERT_EQ(dml__data_set(norel, &r, 1), E_OK);
    int relid = NULL_DID;
    ASSERT_EQ(dml__rel_lyr_relid(norel, &relid), E_OK);
    ASSERT_EQ(relid, NULL_DID);
    int oldest = 0, newest = 0;
    ASSERT_EQ(dml__data_undo_range(edt_num, &oldest, &newest), E_OK);
    EXPECT_EQ(edt__lyr_truncate_dims(edt_num, "norel"), E_OK);
    int oldest2 = 0, newest2 = 0;
    ASSERT_EQ(dml__data_undo_range(edt_num, &oldest2, &newest2), E_OK);
    EXPECT_EQ(newest2, newest) << "no undo step";

    /* top's relations go in one undo step, which gives them back */
    ASSERT_EQ(dml__rel_lyr_relid(top, &relid), E_OK);
    ASSERT_NE(relid, NULL_DID);
    // One dimension relation marked deleted is put on top; truncate_dims removes it (count 0), and
    // one undo brings the count back to 1.
    rel_elem one{};
    one.rel_type = DML_REL_TYPE_DIM;
    one.deleted = 1;
    ASSERT_EQ(dml__rel_put(relid, &one, 1), E_OK);
    EXPECT_EQ(edt__lyr_truncate_dims(edt_num, "top"), E_OK);
    int count = -1;
    ASSERT_EQ(dml__rel_num(relid, &count), E_OK);
    EXPECT_EQ(count, 0);
    int done = 0;
    ASSERT_EQ(dml__data_undo(edt_num, -1, nullptr, &done), E_OK);
    ASSERT_EQ(dml__rel_num(relid, &count), E_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(edt__lyr_truncate_dims(edt_num, "nosuch"), EDT_LYR_STATUS_NO_LYR);
}

/* Pixels: pad 2 of top deleted in memory, then reread_layer: the picture's
 * colour counts are back. */
TEST_F(LyrOp, a_re_read_redraws_the_layer_as_on_disk)
{
    ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
    settle();
    // Counts pixels per colour in the saved main drawing area, with the alpha byte masked off by
    // 0xffffff.
    auto counts = [&] {
        settle();
        const QImage img = saved("main_da");
        std::map<QRgb, int> m;
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++)
                m[img.pixel(x, y) & 0xffffff]++;
        return m;
    };
    const auto before = counts();
    // More than one colour shows something was drawn in the zoomed area.
    ASSERT_GT(before.size(), 1u);
    const int top = lyr("top");
    ASSERT_EQ(dml__f_delete(top, 2, 1, 2, nullptr), E_OK);
    // After the in-memory delete, the layer is marked modified and redrawn, so the colour counts
    // differ; the re-read must bring back the exact counts.
    ASSERT_EQ(edt__lyr_modified(edt_num, top), E_OK);
    ASSERT_EQ(edt__gdisp_lyrs_redraw(edt_num, 0, 1), E_OK);
    EXPECT_NE(counts(), before);
    ASSERT_EQ(run_edt("reread_layer,layer=top"), E_OK);
    EXPECT_EQ(counts(), before);
}

/* As a user would: the layer menu's Re-read with the viewer's own
 * questions, answered in the boxes. */
TEST_F(LyrOp, the_layer_menu_re_read_asks_in_boxes)
{
    // The viewer's own question routine shows real message boxes, which the answer helper handles.
    ASSERT_EQ(edt__lyr_set_question_rtn(jox__edt_question), E_OK);
    const int top = lyr("top");
    ASSERT_EQ(dml__f_delete(top, 2, 1, 2, nullptr), E_OK);
    std::vector<std::string> shown_texts;
    /* Answers the boxes in turn: each answer, once given, awaits the next
     * box. */
    std::function<void(std::vector<bool>)> answer = [&](std::vector<bool> yes) {
        // Each call arms a handler for the next QMessageBox. It records the box's label texts,
        // arms the next answer before clicking, then clicks ok or yes for true and cancel or no
        // for false, after removing '&' and lowercasing. With {true, false}, the first box gets
        // Yes and the second No.
        if (yes.empty())
            return;
        onModalOf<QMessageBox>([&shown_texts, &answer, yes](QMessageBox *w) {
            std::string text;
            for (QLabel *l : w->findChildren<QLabel *>())
                text += l->text().toStdString();
            shown_texts.push_back(text);
            answer(std::vector<bool>(yes.begin() + 1, yes.end()));
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
                const QString t = b->text().remove('&').toLower();
                if ((yes[0] && (t == "ok" || t == "yes")) || (!yes[0] && (t == "cancel" || t == "no"))) {
                    b->click();
                    return;
                }
            }
            // A box without a matching button is closed.
            w->close();
        });
    };
    /* No at the second question */
    /* the layer's box right-clicked: its operations menu, item "Re-read"
     * chosen as the user would (errors go to the editor's error box) */
    const int event[6] = {0, 0, 0, 0, 0, 0};
    auto reread_item = [&] {
        // The ops menu opens at the layer; the editor's action trees are walked breadth-first,
        // pushing each sub tree, to find id 18's label, which must read "Re-read".
        ASSERT_EQ(edt__glyrs_ops_menu(edt_num, top, event, widget("lyrs_da")), E_OK);
        QWidget *menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        /* the menu's entry 18 is the layer's "Re-read" */
        std::vector<const edt_glyrs_act_struc *> trees{(const edt_glyrs_act_struc *)edt()->acts};
        std::string label;
        for (size_t t = 0; t < trees.size(); t++)
            for (const edt_glyrs_act_struc *a = trees[t]; a && a->label && *a->label; a++) {
                if (a->id == 18)
                    label = a->label;
                if (a->sub)
                    trees.push_back(a->sub);
            }
        EXPECT_EQ(label, "Re-read");
        menu->close();
        // The menu is closed and its callback is called with id 18 directly; events are then
        // pumped for about half a second.
        gui__xm_menu_cb(nullptr, 18, 0);
        for (int i = 0; i < 50; i++) { /* an error box would show meanwhile */
            QCoreApplication::processEvents();
            usleep(10000);
        }
    };
    struct {
        const char *id;
        std::vector<bool> yes;
        size_t features;
    } cases[] = {
        {"No at the first question", {false}, 5},
        {"No at the second question", {true, false}, 5},
        {"Yes twice", {true, true}, 6},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        shown_texts.clear();
        answer(c.yes);
        reread_item();
        // The number of boxes must equal the answers given; an error box would add one more.
        ASSERT_EQ(shown_texts.size(), c.yes.size()) << "one box a question, no error box";
        EXPECT_NE(shown_texts[0].find("The most recently saved version of the layer -"), std::string::npos)
            << shown_texts[0];
        EXPECT_NE(shown_texts[0].find("top will be re-read from the hard disk. Continue ?"), std::string::npos);
        if (c.yes.size() > 1) {
            EXPECT_NE(shown_texts[1].find("The operation cannot be undone. Continue ?"), std::string::npos);
        }
        EXPECT_EQ(feats(top).size(), c.features);
    }
}

} // namespace
