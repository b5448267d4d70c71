/* The selection menu actions, the selection buffer (copy, paste, the datum
 * and location states, the display popup), the component operations and
 * the editor's undo, in a real editor window offscreen: each test on its
 * own copy of the job "sel" (step s: top, l2, drill, sm_top, bot), the
 * component tests on a copy of the sample job. A test-only table registers
 * the commands beside those of the earlier operations; a test online-check
 * record stands for the full system's. */
#include "edt_fselect_answers.h"
#include "edt_fselect_fixture_util.h"
#include "edt_fselect_s4_fixture.h"
#include "edt_view_fixture.h"
#include "edt_win_util.h"
#include "gdm/gdm_view_picture.h"
#include "gui/gui_modal_answer.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <climits>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

using namespace edt_fx;

namespace {

/* ---- the commands of these operations, for tests ---- */

int h_buf_copy(int cnum, int group)
{
    // Builds a request with op 20, the operation the menu cases call copy to buffer. The datum
    // comes from the command's two arguments. The value-initialized fselect leaves every other
    // member zero, so only the datum and op reach fsel_cmd_fx::run.
    fselect fs{};
    fs.op = 20;
    // GEN_RAISE returns the failing status at once, so a command whose x_datum or y_datum cannot
    // be read never runs the copy. The 2 is the number of name, type and destination triples that
    // follow.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "x_datum", JOX_ARG_X, &fs.u.buffer.x_datum, "y_datum",
                                      JOX_ARG_Y, &fs.u.buffer.y_datum));
    return fsel_cmd_fx::run(group, fs);
}

int h_buf_paste(int cnum, int group)
{
    // The location defaults to (0, 0) before parsing. The group number is handed to the paste as
    // the editor number, the same number register_s5a registers the table under.
    int x = 0, y = 0;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "x", JOX_ARG_X, &x, "y", JOX_ARG_Y, &y));
    return edt__fselect_buffer_paste(group, x, y);
}

int h_lib_merge(int cnum, int group)
{
    // Op 53 is the library merge. The two reference layer names come from the reftop and refbot
    // text arguments, each cut to LEN_NAME by gen__str_cpy, so an overlong name is truncated
    // rather than overflowing name2 or name3.
    fselect fs{};
    fs.op = 53;
    gen__str_cpy(fs.u.comp.name2, fsel_s4_fx::text_arg(group, cnum, "reftop").c_str(), LEN_NAME);
    gen__str_cpy(fs.u.comp.name3, fsel_s4_fx::text_arg(group, cnum, "refbot").c_str(), LEN_NAME);
    return fsel_cmd_fx::run(group, fs);
}

// Field descriptions for the three commands: two distances for each buffer command and two texts
// for the merge, in the order their handlers read them.
gen_line_field_struc f_buf_copy[] = {FCF_DIST("x_datum"), FCF_DIST("y_datum")};
gen_line_field_struc f_buf_paste[] = {FCF_DIST("x"), FCF_DIST("y")};
gen_line_field_struc f_lib_merge[] = {FS4_TEXT("reftop"), FS4_TEXT("refbot")};

/* The commands issued through the table, in order. */
std::string issued;

// Appends the command's table name and a ';' to issued, so a sequence reads as, for example,
// "sel_buffer_copy;sel_buffer_paste;". A number with no entry is recorded as "?". It always
// returns E_OK, which is all comp_reset_pkg does here.
int h_note(int cnum, int group)
{
    (void)group;
    const gen_line_comm_struc *comm = gen__line_comm(cnum);
    issued += comm ? comm->name : "?";
    issued += ';';
    return E_OK;
}

// The note is taken before the copy runs, so a copy that fails still shows in issued.
int with_note_copy(int cnum, int group)
{
    h_note(cnum, group);
    return h_buf_copy(cnum, group);
}

// As with the copy, the paste is noted first, so a paste refused later still appears once in
// issued.
int with_note_paste(int cnum, int group)
{
    h_note(cnum, group);
    return h_buf_paste(cnum, group);
}

// Registers the earlier operations' table first. If that fails, its status returns without this
// group's four rows.
int register_s5a(int edt_num)
{
    // Static, so the rows keep one fixed address across every test's registration.
    static gen_line_comm_struc t[] = {
        FCF_ROW("sel_buffer_copy", with_note_copy, f_buf_copy),
        FCF_ROW("sel_buffer_paste", with_note_paste, f_buf_paste),
        FCF_ROW("sel_comp_lib_merge", h_lib_merge, f_lib_merge),
        FCF_ROW("comp_reset_pkg", h_note, fsel_s4_fx::f_none),
    };
    GEN_RAISE(fsel_s4_fx::register_table(edt_num));
    return jox__comm_register_group(edt_num, t, FCF_LEN(t));
}

// One job name shared through a function-local static. open_fresh takes it by reference, and
// fresh_s5a_step and fresh_demo read it when they make the copy.
std::string &s5a_job_name()
{
    static std::string n;
    return n;
}

int fresh_s5a_step()
{
    // Copies the job "sel" under the shared name and opens its step "s".
    return open_job_copy("sel", s5a_job_name().c_str(), "s");
}

/* The buffer is the process's: each test starts and ends with it empty. */
void empty_buffer()
{
    // NULL_DID means no buffer layer exists yet, so there is nothing to clear. EXPECT rather than
    // ASSERT lets TearDown go on after a failed clear.
    const int lyrid = edt__fselect_buffer_lyr();
    if (lyrid != NULL_DID)
        EXPECT_EQ(dml__f_lyr_clear(lyrid), E_OK);
}

class S5a : public fsel_util_fx::SelEditor
{
protected:
    void SetUp() override
    {
        // open_fresh reports a failed copy or open as a fatal failure. Returning here keeps
        // prepare off an editor that never opened.
        open_fresh(s5a_job_name(), "s5aj", fresh_s5a_step);
        if (HasFatalFailure())
            return;
        prepare();
    }
    void prepare()
    {
        // Zooms, registers the command table, resets issued, attaches the editor, then empties the
        // buffer. S5aComp and the cross-job test call prepare again after changing the editor.
        ASSERT_NO_FATAL_FAILURE(zoom_main());
        ASSERT_EQ(register_s5a(edt_num), E_OK);
        issued.clear();
        fsel_util_fx::attach_editor(edt_num);
        empty_buffer();
    }
    void TearDown() override
    {
        // Puts back the standard question routine, which a test may have replaced. The buffer is
        // emptied because it belongs to the process and would otherwise carry into the next test.
        edt__fselect_set_question_rtn(jox__edt_question);
        empty_buffer();
        // Releases the editor only while its record exists and holds a step, since a test may have
        // closed or changed it.
        if (edt__data_rec(edt_num) && edt()->stpid != NULL_DID)
            fsel_util_fx::release_editor(edt_num);
        JobEditor::TearDown();
    }
    int stp()
    {
        return edt()->stpid;
    }
    int lyr(const char *name)
    {
        return fsel_util_fx::lyr_of(edt_num, stp(), name);
    }
    /* Every live feature of a layer: type, position (a line's two ends). */
    static std::string feats_of(int id, int dx = 0, int dy = 0)
    {
        return fsel_util_fx::feats_of(id, fsel_util_fx::FORM_POS, dx, dy);
    }
    /* The selected features of a layer, as feats_of shows them. */
    static std::string selected_of(int id, int dx = 0, int dy = 0)
    {
        return fsel_util_fx::feats_of(id, fsel_util_fx::FORM_POS_SELECTED, dx, dy);
    }
    // On a failed count the EXPECT records the error and 0 is returned, so the test goes on with a
    // visible failure.
    int count(int id)
    {
        int n = 0;
        EXPECT_EQ(dml__f_count(id, &n), E_OK);
        return n;
    }
    void select(const char *name, std::initializer_list<int> inds)
    {
        fsel_util_fx::select_in(lyr(name), inds);
    }
    // Makes a layer affected in the given slot through editor commands sent by run_edt.
    void also(const char *name, int slot)
    {
        fsel_util_fx::show_affected([this](const std::string &l) { return run_edt(l); }, name, slot);
    }
    // Turns off the single layer's affected flag with the affected_layer command. The ASSERT stops
    // the test if the command is refused.
    void not_affected(const char *name)
    {
        ASSERT_EQ(run_edt(std::string("affected_layer,name=") + name + ",mode=single,affected=no"), E_OK);
    }
    /* n pads added to a layer (copies of pad 0 of top, one per 1/100 inch). */
    void add_pads(int id, int n, int y = 0)
    {
        // Pad 0 of top serves as a template, and only its position changes. Pad i goes to x =
        // i*U/100, so 101 pads span x = 0 to x = U at the given y.
        dml_f_struc f{};
        ASSERT_EQ(dml__f_get(lyr("top"), 0, &f, __FILE__, __LINE__), E_OK);
        for (int i = 0; i < n; i++) {
            f.f.pad.x = i * U / 100;
            f.f.pad.y = y;
            int ind = -1;
            ASSERT_EQ(dml__f_add(id, &f, &ind, nullptr), E_OK);
        }
        // One free after the loop, since the same record f is reused for every add.
        dml__f_arr_free(&f, 1);
    }
    /* The buffer filled with n pads (made first when needed). */
    void fill_buffer(int n)
    {
        // Creates the buffer layer when needed, then empties it, so the buffer holds exactly n
        // pads.
        ASSERT_EQ(edt__fselect_buffer_init(), E_OK);
        empty_buffer();
        ASSERT_NO_FATAL_FAILURE(add_pads(edt__fselect_buffer_lyr(), n));
    }
    QImage grab()
    {
        // Settles first so pending paints are in the grab. With no drawing widget it returns a
        // null image, which differing then compares.
        settle();
        QWidget *w = widget("main_da", pd());
        return w ? w->grab().toImage() : QImage();
    }
    static int differing(const QImage &a, const QImage &b)
    {
        return fsel_util_fx::differing(a, b);
    }
    int undo_depth()
    {
        // The newest undo id: a test counts undo steps by comparing it before and after a run.
        return fsel_util_fx::newest_undo(edt_num);
    }
};

/* ---- menu actions ---- */

TEST_F(S5a, actions_without_an_entry_and_the_profile_without_a_selection_ask_nothing)
{
    // Each action is refused with the listed status before any question is asked, and no mouse
    // state is entered. Action 25 is the only one refused for an empty selection.
    const struct {
        const char *id;
        int action;
        int status;
    } cases[] = {{"23", 23, 133001}, {"51", 51, 133001}, {"52", 52, 133001}, {"54", 54, 133001},
                 {"59", 59, 133001}, {"0", 0, 133001},   {"59+", 60, 133001}, {"25 nothing selected", 25, 133029}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        asked.clear();
        // Stdout is captured and then read back only to end the capture and keep the output quiet.
        testing::internal::CaptureStdout();
        EXPECT_EQ(edt__fselect_menu_action(edt_num, c.action, pd(), "menubar"), c.status);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(asked, "") << "no question before the refusal";
        EXPECT_EQ(edt()->mouse_state, 0);
    }
}

TEST_F(S5a, direct_actions_on_nothing_selected_ask_about_all_features_and_a_no_stops_them)
{
    const int top = lyr("top");
    const std::string before = feats_of(top);
    const struct {
        const char *id;
        int action;
    } cases[] = {{"delete", 1}, {"break", 4}, {"fill", 15}, {"positive", 17}, {"copy to buffer", 20},
                 {"stretch", 34}, {"move", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        asked.clear();
        // A single 0 answers the all-features question with No, so each action returns the cancel
        // status and changes nothing.
        answers = {0};
        EXPECT_EQ(edt__fselect_menu_action(edt_num, c.action, pd(), "menubar"), EDT_FSELECT_STATUS_CANCEL);
        EXPECT_EQ(asked, "Operation will be performed on ALL features. Continue ?;");
        EXPECT_EQ(edt()->mouse_state, 0) << "no mouse state entered";
    }
    // After all seven cancels, the layer is identical to how it started.
    EXPECT_EQ(feats_of(top), before);
    /* a Yes runs the command: the delete through the table */
    answers = {1};
    select("top", {0, 1});
    const int n = count(top);
    EXPECT_EQ(edt__fselect_menu_action(edt_num, 1, pd(), "menubar"), E_OK);
    EXPECT_EQ(count(top), n - 2);
}

TEST_F(S5a, the_stubbed_actions_print_their_line_and_succeed)
{
    select("top", {0});
    const struct {
        const char *id;
        int action;
        const char *line;
    } cases[] = {{"positive", 17, "***** STUB ***** edt__comm_sel_polarity_exec *****"},
                 {"negative", 18, "***** STUB ***** edt__comm_sel_polarity_exec *****"},
                 {"contour editor", 46, "***** STUB ***** edt__cont call *****"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each stub writes its line to stdout, and the test looks for it anywhere in the captured
        // text.
        testing::internal::CaptureStdout();
        EXPECT_EQ(edt__fselect_menu_action(edt_num, c.action, pd(), "menubar"), E_OK);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
    }
}

TEST_F(S5a, the_paste_start_refuses_an_empty_buffer_and_previews_at_most_100_features)
{
    // Action 21, the paste start, refuses while the buffer is empty and stays out of any mouse
    // state.
    EXPECT_EQ(edt__fselect_menu_action(edt_num, 21, pd(), "menubar"), EDT_FSELECT_STATUS_BUF_EMPTY);
    EXPECT_EQ(edt()->mouse_state, 0);
    const struct {
        const char *id;
        int n;
        int preview;
    } cases[] = {{"100", 100, 1}, {"101", 101, 0}, {"1", 1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(fill_buffer(c.n));
        // Returns to mouse state 0, since the previous case left the editor in state 110.
        ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 0), E_OK);
        EXPECT_EQ(edt__fselect_menu_action(edt_num, 21, pd(), "menubar"), E_OK);
        EXPECT_EQ(edt()->mouse_state, 110);
        const edt_fselect_buf_ed_struc *e = edt__fselect_buffer_ed(edt_num);
        ASSERT_NE(e, nullptr);
        // The preview is on for 1 and 100 buffered features and off for 101.
        EXPECT_EQ(e->show_features, c.preview);
        EXPECT_LT(e->limits.x_min, e->limits.x_max);
        // The last pad sits at x = (n-1)*U/100, so for 101 pads the limits reach at least x = U.
        EXPECT_GE(e->limits.x_max, (c.n - 1) * U / 100);
    }
}

TEST_F(S5a, the_mouse_move_previews_a_small_selection_only)
{
    const int l2 = lyr("l2");
    // The 101 extra pads go into l2 at y = 3U. base counts on them being the layer's last 101
    // indices.
    ASSERT_NO_FATAL_FAILURE(add_pads(l2, 101, 3 * U));
    not_affected("top");
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    const struct {
        const char *id;
        int selected;
        int show;
    } cases[] = {{"100", 100, 1}, {"101", 101, 0}, {"none", 0, 0}};
    const int base = count(l2) - 101;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Clears the selection on every layer before selecting the first c.selected of the added
        // pads.
        edt__fselect_clear(edt_num, NULL_DID, 0, 1);
        for (int i = 0; i < c.selected; i++)
            ASSERT_EQ(dml__f_select(l2, base + i, 1), E_OK);
        ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 0), E_OK);
        // Two Yes answers cover whatever the move asks, including the all-features question in the
        // none case.
        answers = {1, 1};
        EXPECT_EQ(edt__fselect_menu_action(edt_num, 2, pd(), "menubar"), E_OK);
        EXPECT_EQ(edt()->mouse_state, 104);
        const edt_fselect_g_struc *g = edt__fselect_g(edt_num);
        // The move records the selection size. Its preview is on only up to 100 features, and 0
        // selected gives no preview.
        EXPECT_EQ(g->move.num_selected, c.selected);
        EXPECT_EQ(g->move.show_features, c.show);
        EXPECT_EQ(g->move.op, 2);
    }
}

TEST_F(S5a, the_viewer_tables_refuse_the_commands_of_the_actions)
{
    // Puts back the viewer's own tables, which do not hold these operations' commands, so the
    // commands of actions 1 and 53 are refused with status 8008.
    ASSERT_EQ(fsel_cmd_fx::restore(edt_num), E_OK);
    select("top", {0});
    const int top = lyr("top");
    const int before = count(top);
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__fselect_menu_action(edt_num, 1, pd(), "menubar"), 8008);
    EXPECT_EQ(edt__fselect_menu_action(edt_num, 53, pd(), "menubar"), 8008);
    /* the paste state issues its command, which is refused */
    ASSERT_NO_FATAL_FAILURE(fill_buffer(3));
    // Entering the paste state still succeeds, because only the press issues the command. The
    // refused command then returns the editor to mouse state 0.
    EXPECT_EQ(edt__fselect_menu_action(edt_num, 21, pd(), "menubar"), E_OK);
    int x = U, y = U, done = 0;
    EXPECT_EQ(edt__fselect_buffer_press(edt_num, gd, 1, 1, 0, &x, &y, &done), 8008);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(top), before);
    EXPECT_EQ(edt()->mouse_state, 0) << "the mouse mode is back";
    /* and the paste worker itself stops without the online-check record */
    edt()->ochk = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__fselect_buffer_paste(edt_num, 0, 0), EDT_FSELECT_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(top), before);
}

/* ---- the selection buffer ---- */

TEST_F(S5a, a_copy_from_two_layers_fills_one_buffer_layer_relative_to_the_datum)
{
    // Two affected layers with a datum of (1000, 2000). The buffer gets top's selected features
    // and then l2's, each shifted by the negative datum, in that order.
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    const int top = lyr("top"), l2 = lyr("l2");
    select("top", {0, 13});
    select("l2", {0});
    const std::string wanted = selected_of(top, -1000, -2000) + selected_of(l2, -1000, -2000);
    fselect fs{};
    fs.op = 20;
    fs.u.buffer.x_datum = 1000;
    fs.u.buffer.y_datum = 2000;
    const std::string top_before = feats_of(top), l2_before = feats_of(l2);
    ASSERT_EQ(edt__fselect_apply(edt_num, &fs), E_OK);
    const int buf = edt__fselect_buffer_lyr();
    ASSERT_NE(buf, NULL_DID);
    EXPECT_EQ(feats_of(buf), wanted);
    EXPECT_EQ(edt__fselect_buffer_src_stp(), stp());
    EXPECT_EQ(feats_of(top), top_before) << "the source stays";
    EXPECT_EQ(feats_of(l2), l2_before);
    int empty = 1;
    EXPECT_EQ(edt__fselect_buffer_is_empty(&empty), E_OK);
    EXPECT_EQ(empty, 0);

    /* a second copy replaces the content */
    select("top", {1});
    ASSERT_EQ(edt__fselect_apply(edt_num, &fs), E_OK);
    EXPECT_EQ(count(buf), 1);

    /* pasted at (0, 0) into l2 alone: moved by (-1000, -2000) */
    ASSERT_EQ(run_edt("work_layer,name=l2"), E_OK);
    not_affected("top");
    // Reselects the same feature only to compute its expected pasted form, then clears the
    // selection so no selected marks show in the layers compared afterwards.
    select("top", {1});
    const std::string one = selected_of(top, -1000, -2000);
    edt__fselect_clear(edt_num, NULL_DID, 0, 1);
    const int depth = undo_depth();
    // Pasting at (0, 0) applies the stored offset (-1000, -2000) unchanged. The pasted feature is
    // appended after l2's existing features, the buffer keeps its content, and the whole paste is
    // one undo step.
    ASSERT_EQ(edt__fselect_buffer_paste(edt_num, 0, 0), E_OK);
    EXPECT_EQ(feats_of(l2), l2_before + one);
    EXPECT_EQ(feats_of(top), top_before) << "not affected";
    EXPECT_EQ(count(buf), 1) << "a paste leaves the buffer";
    EXPECT_EQ(undo_depth(), depth + 1) << "one undo step";
    EXPECT_EQ(edt__data_undo(edt_num), E_OK);
    EXPECT_EQ(feats_of(l2), l2_before) << "the undo gives the layer back";
}

TEST_F(S5a, a_paste_goes_into_every_affected_layer_at_the_location_and_keeps_out_active_checks)
{
    // Two pads at x = 0 and x = U/100, pasted at (U, 2U), land at (U, 2U) and (U + U/100, 2U) in
    // both top and l2.
    ASSERT_NO_FATAL_FAILURE(fill_buffer(2));
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    const int top = lyr("top"), l2 = lyr("l2");
    const int ntop = count(top), nl2 = count(l2);
    const std::string buf_at = feats_of(edt__fselect_buffer_lyr(), U, 2 * U);
    ASSERT_EQ(edt__fselect_buffer_paste(edt_num, U, 2 * U), E_OK);
    EXPECT_EQ(count(top), ntop + 2);
    EXPECT_EQ(count(l2), nl2 + 2);
    EXPECT_NE(feats_of(l2).find(buf_at), std::string::npos) << feats_of(l2);

    /* an active online check sees the paste, which is undone and succeeds */
    const struct {
        const char *id;
        int drc, net;
    } cases[] = {{"drc", 2, 0}, {"net", 0, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Mode 2 in either check counts as an active check. The paste is then taken back and the
        // call still returns E_OK, so the counts stay at ntop + 2.
        fsel_cmd_fx::test_ochk().online.drc_mode = c.drc;
        fsel_cmd_fx::test_ochk().online.net_mode = c.net;
        testing::internal::CaptureStdout();
        EXPECT_EQ(edt__fselect_buffer_paste(edt_num, 0, 0), E_OK);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(count(top), ntop + 2);
        EXPECT_EQ(count(l2), nl2 + 2);
    }
    /* a mode other than 2 is no active check: the paste stays */
    fsel_cmd_fx::test_ochk().online.drc_mode = 1;
    fsel_cmd_fx::test_ochk().online.net_mode = 0;
    EXPECT_EQ(edt__fselect_buffer_paste(edt_num, 0, 0), E_OK);
    EXPECT_EQ(count(top), ntop + 4);
    // Resets the shared test record, so later tests start with no online check set.
    fsel_cmd_fx::test_ochk() = edt_ochk_struc{};
}

TEST_F(S5a, a_paste_refuses_an_empty_buffer_and_no_affected_layer)
{
    // The empty buffer is tested first, with the layers still affected. After clear_layers, a
    // filled buffer has nowhere to go and gets the no-layer status.
    EXPECT_EQ(edt__fselect_buffer_paste(edt_num, 0, 0), EDT_FSELECT_STATUS_BUF_EMPTY);
    ASSERT_NO_FATAL_FAILURE(fill_buffer(1));
    ASSERT_EQ(run_edt("clear_layers"), E_OK);
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__fselect_buffer_paste(edt_num, 0, 0), EDT_FSELECT_STATUS_NO_LYR);
    testing::internal::GetCapturedStderr();
}

TEST_F(S5a, a_paste_reduces_the_online_checks_only_above_100_features)
{
    const struct {
        const char *id;
        int n;
        bool reduce;
    } cases[] = {{"100 by one layer", 100, false}, {"101 by one layer", 101, true}, {"51 by two layers", 51, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(fill_buffer(c.n));
        // Only the two-layer case adds l2. It is the last case, so no earlier case is affected.
        if (std::string(c.id).find("two") != std::string::npos)
            ASSERT_NO_FATAL_FAILURE(also("l2", 2));
        testing::internal::CaptureStdout();
        EXPECT_EQ(edt__fselect_buffer_paste(edt_num, 0, 0), E_OK);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("edt__fdrc_reduce_online") != std::string::npos, c.reduce) << out;
    }
}

TEST_F(S5a, a_buffer_filled_in_one_job_pastes_into_another)
{
    select("top", {0, 13});
    fselect fs{};
    fs.op = 20;
    ASSERT_EQ(edt__fselect_apply(edt_num, &fs), E_OK);
    const std::string buf = feats_of(edt__fselect_buffer_lyr(), U, U);
    /* an editor on the sample job's pcb step */
    fsel_cmd_fx::restore(edt_num);
    edt()->ochk = nullptr;
    edt__fselect_set_question_rtn(jox__edt_question);
    int other = -1;
    ASSERT_EQ(run_line("open_entity,job=demo,type=step,name=pcb"), E_OK);
    ASSERT_EQ(edt__data_find_stp(PCB, &other), E_OK);
    ASSERT_GE(other, 0);
    // The other editor gets the test check record, without which its paste worker refuses.
    edt__data_rec(other)->ochk = &fsel_cmd_fx::test_ochk();
    int ptop = NULL_DID;
    ASSERT_EQ(edt__lyr_find_by_name(other, "top", &ptop), E_OK);
    ASSERT_EQ(dml__f_lyr_read(ptop, 0), E_OK);
    const int n = count(ptop);
    const int old_edt = edt_num;
    // run_edt addresses edt_num, so that variable points at the other editor while its layer is
    // displayed and made the work layer.
    edt_num = other;
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
    ASSERT_EQ(run_edt("work_layer,name=top"), E_OK);
    const std::string before = feats_of(ptop);
    const int status = edt__fselect_buffer_paste(other, U, U);
    EXPECT_EQ(status, E_OK);
    EXPECT_EQ(count(ptop), n + 2);
    // The pasted pads are appended after the layer's existing features at the buffer positions
    // shifted by (U, U). One undo takes them away again.
    EXPECT_EQ(feats_of(ptop), before + buf);
    EXPECT_EQ(edt__data_undo(other), E_OK);
    EXPECT_EQ(count(ptop), n);
    edt__data_rec(other)->ochk = nullptr;
    // The original editor number is put back before the other editor closes. prepare then
    // reregisters the table and reattaches, because restore removed both.
    edt_num = old_edt;
    ASSERT_EQ(edt__data_close(other), E_OK);
    ASSERT_NO_FATAL_FAILURE(prepare());
}

TEST_F(S5a, the_datum_and_location_states_guide_and_issue_their_commands)
{
    select("top", {0});
    // Action 20 enters mouse state 109 with the datum guide. A button 1 press at (U, U) then
    // issues sel_buffer_copy through the table and leaves the state.
    EXPECT_EQ(edt__fselect_menu_action(edt_num, 20, pd(), "menubar"), E_OK);
    EXPECT_EQ(edt()->mouse_state, 109);
    EXPECT_NE(text_of("guide_label").find("<M1> - Select datum point"), std::string::npos) << text_of("guide_label");
    ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 1, 0, 1, U, U), E_OK);
    settle();
    EXPECT_EQ(issued, "sel_buffer_copy;");
    EXPECT_EQ(edt()->mouse_state, 0);
    EXPECT_EQ(count(edt__fselect_buffer_lyr()), 1);

    /* the location: button 2 leaves without a paste */
    EXPECT_EQ(edt__fselect_menu_action(edt_num, 21, pd(), "menubar"), E_OK);
    EXPECT_EQ(edt()->mouse_state, 110);
    EXPECT_NE(text_of("guide_label").find("<M1> - Select location"), std::string::npos) << text_of("guide_label");
    // Button 2 in the location state leaves it without issuing a paste, so issued is unchanged.
    ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 2, 0, 1, U, U), E_OK);
    settle();
    EXPECT_EQ(issued, "sel_buffer_copy;");
    EXPECT_EQ(edt()->mouse_state, 0);
    const int top = lyr("top");
    const int n = count(top);
    EXPECT_EQ(edt__fselect_menu_action(edt_num, 21, pd(), "menubar"), E_OK);
    // A button 1 press at (2U, 2U) issues the paste of the single buffered feature into top.
    ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 1, 0, 1, 2 * U, 2 * U), E_OK);
    settle();
    EXPECT_EQ(issued, "sel_buffer_copy;sel_buffer_paste;");
    EXPECT_EQ(count(top), n + 1);
    EXPECT_EQ(edt()->mouse_state, 0);
}

TEST_F(S5a, the_location_preview_draws_features_of_a_small_buffer_only)
{
    /* a buffer of 100 pads beside one of 101: the box and anchor both
     * times, the features only for 100 */
    const struct {
        const char *id;
        int n;
    } cases[] = {{"100", 100}, {"101", 101}};
    // Changed pixel counts for 100 and for 101 buffered pads. The 100 case must change more, since
    // only it draws the features as well as the box and anchor.
    int drawn[2] = {0, 0};
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(cases[k].id);
        ASSERT_NO_FATAL_FAILURE(fill_buffer(cases[k].n));
        ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 0), E_OK);
        const QImage before = grab();
        ASSERT_EQ(edt__fselect_menu_action(edt_num, 21, pd(), "menubar"), E_OK);
        ASSERT_EQ(edt__gdi_motion(edt_num, gd, 0, U / 2, 2 * U), E_OK);
        const QImage after = grab();
        drawn[k] = differing(before, after);
        EXPECT_GT(drawn[k], 0) << "anchor and rectangle";
        const edt_fselect_buf_ed_struc *e = edt__fselect_buffer_ed(edt_num);
        // The motion to (U/2, 2U) is stored as the preview's current position.
        EXPECT_EQ(e->cur_x, U / 2);
        EXPECT_EQ(e->cur_y, 2 * U);
        ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 0), E_OK);
        // Leaving the mouse state restores the image pixel for pixel.
        EXPECT_EQ(differing(before, grab()), 0) << "leaving takes the preview away";
    }
    EXPECT_GT(drawn[0], drawn[1]) << "the hundred pads are drawn too";
}

TEST_F(S5a, the_display_popup_shows_the_buffer_and_its_source)
{
    // Action 22 opens the buffer popup. Its page is kept in the buffer record and checked again
    // after a close and reopen.
    ASSERT_EQ(edt__fselect_menu_action(edt_num, 22, pd(), "menubar"), E_OK);
    const edt_fselect_buf_ed_struc *e = edt__fselect_buffer_ed(edt_num);
    ASSERT_GE(e->page, 0);
    const int page = e->page;
    EXPECT_TRUE(shown(page));
    QWidget *form = widget("form", page);
    ASSERT_NE(form, nullptr);
    settle();
    const QImage empty = form->grab().toImage();

    select("top", {0, 13, 16});
    fselect fs{};
    fs.op = 20;
    ASSERT_EQ(edt__fselect_apply(edt_num, &fs), E_OK);
    settle();
    const QImage full = form->grab().toImage();
    EXPECT_GT(differing(empty, full), 0) << "the copied features show";
    auto label_with = [](const std::string &text) {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *l = qobject_cast<QLabel *>(w))
                if (l->text().toStdString() == text)
                    return true;
        return false;
    };
    // The source label names the copy's job and its step "s".
    EXPECT_TRUE(label_with("Source job - " + s5a_job_name() + ", Step - s"));

    /* the buffer step's datum cross at the copy's datum, here between two
     * pads half an inch below and above it */
    empty_buffer();
    // Two pads at y = -U/2 and y = U/2 put the datum (0, 0) between them, where the view's picture
    // must have drawn steps.
    ASSERT_NO_FATAL_FAILURE(add_pads(edt__fselect_buffer_lyr(), 1, -U / 2));
    ASSERT_NO_FATAL_FAILURE(add_pads(edt__fselect_buffer_lyr(), 1, U / 2));
    ASSERT_EQ(edt__fselect_buffer_view_refresh(edt_num), E_OK);
    settle();
    ZDrawArea *da = gdm_test_view_area(page);
    ASSERT_NE(da, nullptr);
    EXPECT_GT(gdm_test_steps_near(gdm_test_view_gd(e->view), da->picture(), 0, 0), 0) << "the datum cross";

    /* Close hides it; opening again shows the same page */
    ASSERT_EQ(edt__fselect_buffer_close_cb(page, "close", nullptr), E_OK);
    EXPECT_FALSE(shown(page));
    ASSERT_EQ(edt__fselect_menu_action(edt_num, 22, pd(), "menubar"), E_OK);
    EXPECT_EQ(e->page, page);
    EXPECT_TRUE(shown(page));

    /* the source step deleted: unknown */
    int jobid = NULL_DID, tmp = NULL_DID, tmp_lyr = NULL_DID;
    // A temporary step "gone" in the same job, with a top layer holding one pad, is opened in its
    // own editor so the buffer can be copied from it.
    ASSERT_EQ(dml__data_jobid_get(stp(), &jobid), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "gone", jobid, 1, &tmp), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "top", tmp, 0, &tmp_lyr), E_OK);
    add_pads(tmp_lyr, 1);
    ASSERT_EQ(run_line("open_entity,job=" + s5a_job_name() + ",type=step,name=gone"), E_OK);
    int other = -1;
    ASSERT_EQ(edt__data_find_stp(tmp, &other), E_OK);
    ASSERT_GE(other, 0);
    int changed = 0, modified = 0;
    // A direct copy from that step makes it the buffer's source. Deleting it then makes the
    // refreshed label read "Source job - unknown".
    ASSERT_EQ(edt__fselect_buffer_copy(other, tmp_lyr, 1, 0, &fs, -1, &changed, &modified), E_OK);
    EXPECT_EQ(edt__fselect_buffer_src_stp(), tmp);
    EXPECT_EQ(count(edt__fselect_buffer_lyr()), 1);
    ASSERT_EQ(dml__data_delete(tmp), E_OK);
    settle();
    ASSERT_EQ(edt__fselect_buffer_view_refresh(edt_num), E_OK);
    EXPECT_TRUE(label_with("Source job - unknown"));
}

/* ---- component operations ---- */

/* The sample job's pcb step (components on comp_+_top and comp_+_bot),
 * a copy per test whose attribute definitions hold the component marks. */
void comp_attrs(const std::string &dir)
{
    // Writes two boolean component attributes, both defaulting to NO, into the copy's user
    // attribute file. open_job_copy calls this with the copy's directory.
    std::ofstream out(dir + "/misc/userattr");
    out << "BOOLEAN {\n    NAME=.comp_ignore\n    PROMPT=Ignore\n    ENTITY=COMPONENT\n    DEF=NO\n"
           "    GROUP=Parts\n}\n\n"
           "BOOLEAN {\n    NAME=.no_pop\n    PROMPT=No pop\n    ENTITY=COMPONENT\n    DEF=NO\n"
           "    GROUP=Parts\n}\n";
}

int fresh_demo()
{
    // The sample job is copied from the source tree under the shared name and opened at its pcb
    // step, with comp_attrs run on the copy.
    return open_job_copy((std::string(JOX_SOURCE_DIR) + "/samples/demo").c_str(), s5a_job_name().c_str(), "pcb",
                         comp_attrs);
}

class S5aComp : public S5a
{
protected:
    void SetUp() override
    {
        open_fresh(s5a_job_name(), "s5ac", fresh_demo);
        if (HasFatalFailure())
            return;
        // comp_+_top is displayed and made the work layer before prepare, so the component tests
        // work on it. A step without an EDA record stops the test.
        ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=yes,number=2"), E_OK);
        ASSERT_EQ(run_edt("work_layer,name=comp_+_top"), E_OK);
        ASSERT_NO_FATAL_FAILURE(prepare());
        ASSERT_EQ(dml__eda_get_edaid(stp(), &edaid), E_OK);
        ASSERT_NE(edaid, NULL_DID);
    }
    int edaid = NULL_DID;
    int active(int side, int comp)
    {
        // Reports whether the given component of the given side is active. It returns -1 when the
        // query fails.
        int a = -1;
        EXPECT_EQ(dml__eda_is_comp_active(edaid, side, comp, &a), E_OK);
        return a;
    }
};

TEST_F(S5aComp, the_library_merge_works_only_on_component_layers_with_both_references)
{
    const int ctop = lyr("comp_+_top");
    select("comp_+_top", {0});
    const struct {
        const char *id;
        const char *work;
        const char *refbot;
        int status;
        bool merged;
    } cases[] = {{"not a component layer", "top", "nosuch", E_OK, false},
                 {"missing bottom reference", "comp_+_top", "nosuch", 131010, false},
                 {"both references", "comp_+_top", "bot", E_OK, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        fselect fs{};
        fs.op = 53;
        std::strcpy(fs.u.comp.name2, "top");
        std::strcpy(fs.u.comp.name3, c.refbot);
        // modified starts at 1 to show that the merge writes 0. Each case runs in its own undo
        // step, which is undone afterwards, so the cases do not build on each other.
        int undo_id = -1, changed = 0, modified = 1;
        ASSERT_EQ(dml__data_undo_open(edt_num, &undo_id), E_OK);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // A non-component work layer returns E_OK without merging. A missing bottom reference
        // returns 131010 with the layer named in the extended error text.
        EXPECT_EQ(edt__fselect_comp_lib_merge(edt_num, std::string(c.work) == "top" ? lyr("top") : ctop, 1, &fs,
                                              undo_id, &changed, &fsel_cmd_fx::test_ochk(), &modified),
                  c.status);
        testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("edt__reng_merge_rlq") != std::string::npos, c.merged) << out;
        EXPECT_EQ(modified, 0);
        if (c.status == 131010)
            EXPECT_STREQ(gen__err_ext_get(131010), "Layer : nosuch");
        int done = 0;
        EXPECT_EQ(dml__data_undo(edt_num, undo_id, nullptr, &done), E_OK);
    }
}

TEST_F(S5aComp, the_ignore_mark_is_set_and_cleared_and_undone)
{
    const int ctop = lyr("comp_+_top");
    const struct {
        const char *id;
        int op;
        int active;
    } cases[] = {{"65 sets", 65, 0}, {"64 clears", 64, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Component 0 is selected again before each run. The set leaves it inactive (0) and the
        // clear makes it active (1).
        ASSERT_EQ(dml__f_select(ctop, 0, 1), E_OK);
        fselect fs{};
        fs.op = c.op;
        EXPECT_EQ(edt__fselect_apply(edt_num, &fs), E_OK);
        EXPECT_EQ(active(0, 0), c.active);
    }
    /* each run is one undo step: undoing the clear gives the mark back */
    EXPECT_EQ(edt__data_undo(edt_num), E_OK);
    EXPECT_EQ(active(0, 0), 0);
    EXPECT_EQ(edt__data_undo(edt_num), E_OK);
    EXPECT_EQ(active(0, 0), 1);
}

TEST_F(S5aComp, a_part_number_with_a_separator_or_without_a_selection_fails_before_any_change)
{
    const int ctop = lyr("comp_+_top");
    const int depth = undo_depth();
    const struct {
        const char *id;
        const char *cpn;
        bool select;
        int status;
    } cases[] = {{"comma", "A,B", true, 133045}, {"semicolon", "A;B", true, 133045},
                 {"nothing selected", "AB", false, 133003}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        edt__fselect_clear(edt_num, NULL_DID, 0, 1);
        if (c.select)
            ASSERT_EQ(dml__f_select(ctop, 0, 1), E_OK);
        fselect fs{};
        fs.op = 59;
        // A part number holding ',' or ';' fails with 133045, and an empty selection fails with
        // 133003. In both cases the run's undo step is gone afterwards.
        std::strcpy(fs.u.comp.text, c.cpn);
        testing::internal::CaptureStderr();
        EXPECT_EQ(edt__fselect_apply(edt_num, &fs), c.status);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(undo_depth(), depth) << "the run is undone";
    }
    EXPECT_EQ(edt__fselect_cpn_check("PN-1"), E_OK);
}

TEST_F(S5aComp, the_library_merge_popup_offers_the_default_reference_layers_and_takes_a_choice)
{
    ASSERT_EQ(edt__fselect_menu_action(edt_num, 53, pd(), "menubar"), E_OK);
    int screen = -1, page = -1;
    ASSERT_EQ(gui__screen_find(edt_num, "sel_comp_lib_merge", &screen), E_OK);
    ASSERT_GE(screen, 0);
    ASSERT_EQ(gui__screen_page_num(screen, &page), E_OK);
    EXPECT_TRUE(shown(page));
    const char *fields[2] = {"reftop", "refbot"};
    for (int side = 0; side < 2; side++) {
        SCOPED_TRACE(fields[side]);
        char name[LEN_NAME + 1] = "";
        int lyrid = NULL_DID;
        ASSERT_EQ(dml__lst_default_ref_lyr(stp(), side, &lyrid, name), E_OK);
        // Sides 0 and 1 fill reftop and refbot with the step's default reference layer. The field
        // is empty when the side has none.
        EXPECT_EQ(field_text(page, fields[side]), lyrid == NULL_DID ? std::string() : std::string(name));
    }
    /* a choice of the Layers Popup goes into its field */
    ASSERT_EQ(edt__fselect_refbot_cb(edt_num, "drill"), E_OK);
    EXPECT_EQ(field_text(page, "refbot"), "drill");
    ASSERT_EQ(edt__fselect_reftop_cb(edt_num, "top"), E_OK);
    EXPECT_EQ(field_text(page, "reftop"), "top");
    /* opened again: the same page */
    ASSERT_EQ(edt__fselect_menu_action(edt_num, 53, pd(), "menubar"), E_OK);
    int again = -1;
    ASSERT_EQ(gui__screen_page_num(screen, &again), E_OK);
    EXPECT_EQ(again, page);
}

TEST_F(S5aComp, the_dragged_box_of_a_move_covers_the_selected_components_and_a_copys_does_not)
{
    const int ctop = lyr("comp_+_top");
    // top is affected with its feature 0 selected, so the plain selection limits include a feature
    // that is not a component.
    ASSERT_NO_FATAL_FAILURE(also("top", 1));
    ASSERT_EQ(dml__f_select(ctop, 0, 1), E_OK);
    select("top", {0});
    mat_limits_struc comps = MAT_LIMITS_EMPTY_INIT;
    ASSERT_EQ(dml__eda_sel_comps_limits(edaid, &comps), E_OK);
    ASSERT_LT(comps.x_min, comps.x_max) << "a component is selected";
    const struct {
        const char *id;
        int action;
        bool covers;
    } cases[] = {{"move", 2, true}, {"copy", 7, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 0), E_OK);
        answers = {1, 1, 1};
        ASSERT_EQ(edt__fselect_menu_action(edt_num, c.action, pd(), "menubar"), E_OK);
        const mat_limits_struc &box = edt__fselect_g(edt_num)->move.limits;
        mat_limits_struc plain = MAT_LIMITS_EMPTY_INIT;
        ASSERT_EQ(edt__fselect_limits(edt_num, &plain), E_OK);
        // The move's box must hold the selected components' limits. The copy's box holds them only
        // when the plain selection limits already do.
        const bool covers = box.x_min <= comps.x_min && box.y_min <= comps.y_min && box.x_max >= comps.x_max &&
                            box.y_max >= comps.y_max;
        EXPECT_EQ(covers, c.covers || (plain.x_min <= comps.x_min && plain.y_min <= comps.y_min &&
                                       plain.x_max >= comps.x_max && plain.y_max >= comps.y_max));
        if (c.covers)
            EXPECT_TRUE(covers);
    }
}

TEST_F(S5aComp, the_partial_bom_merge_saves_both_parts_library_layers_instead_of_its_own)
{
    const int ctop = lyr("comp_+_top");
    int rlq[2] = {NULL_DID, NULL_DID};
    for (int side = 0; side < 2; side++) {
        // Parts-library layers are created for both sides before the partial BOM merge, op 61,
        // runs.
        ASSERT_EQ(dml__eda_create_rlq_lyr(edaid, side, 1, &rlq[side]), E_OK);
        ASSERT_NE(rlq[side], NULL_DID);
    }
    fselect fs{};
    fs.op = 61;
    int undo_id = -1, changed = 0, modified = 1;
    ASSERT_EQ(dml__data_undo_open(edt_num, &undo_id), E_OK);
    /* nothing selected: the merge refuses an empty BOM after the saves */
    testing::internal::CaptureStderr();
    // With nothing selected the merge refuses an empty BOM. By then both parts-library layers are
    // in its undo step and comp_+_top is not.
    EXPECT_EQ(edt__fselect_comp_partial_bom(edt_num, ctop, 1, &fs, undo_id, &changed, &fsel_cmd_fx::test_ochk(),
                                            &modified),
              EDT_EDA_STATUS_EMPTY_SEL_BOM);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(modified, 0);
    const struct {
        const char *id;
        int lyrid;
        bool saved;
    } cases[] = {{"top parts library", rlq[0], true}, {"bottom parts library", rlq[1], true},
                 {"the layer itself", ctop, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        bool top = false;
        EXPECT_EQ(dml__data_undo_is_top(c.lyrid, edt_num, undo_id, &top), E_OK);
        EXPECT_EQ(top, c.saved);
    }
    int done = 0;
    EXPECT_EQ(dml__data_undo(edt_num, undo_id, nullptr, &done), E_OK);
    testing::internal::CaptureStderr();
    // An editor number of -1 with no check record gives the BOM argument status.
    EXPECT_EQ(edt__fselect_comp_partial_bom(-1, ctop, 1, &fs, -1, &changed, nullptr, &modified),
              EDT_FSELECT_STATUS_BOM_ARG);
    testing::internal::GetCapturedStderr();
}

/* The BOM store's start, counted: each partial BOM merge that gets past its
 * checks starts the store first. At the start, whether each side's
 * parts-library layer is already in the run's undo step. */
struct merge_watch {
    // Number of store starts during one run. Only the first start records the saved flags.
    int started = 0;
    int edt_num = -1;
    // The parts-library layer of each side, by side index, and whether it was already in the
    // editor's newest undo step at the first start. A side without a layer stays NULL_DID and is
    // skipped.
    int rlq[2] = {NULL_DID, NULL_DID};
    bool saved[2] = {false, false};
} watch;
int watch_bom_init(int)
{
    // The post-increment makes only the first start of a run take the snapshot.
    if (watch.started++ == 0)
        for (int side = 0; side < 2; side++)
            if (watch.rlq[side] != NULL_DID)
                EXPECT_EQ(dml__data_undo_is_top(watch.rlq[side], watch.edt_num,
                                                fsel_util_fx::newest_undo(watch.edt_num), &watch.saved[side]),
                          E_OK);
    return E_OK;
}

TEST_F(S5aComp, the_driver_runs_the_partial_bom_merge_for_the_first_worked_layer_only)
{
    dml_eda_struc *eda = nullptr;
    ASSERT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
    // The destructor restores comp_mode, drops the test routines and removes any partial BOM file,
    // even when an ASSERT ends the test early.
    struct restore {
        dml_eda_struc *eda;
        int mode;
        ~restore()
        {
            eda->comp_mode = mode;
            edt__eda_set_bomctl_rtns(nullptr);
            if (*edt__eda_partial_bom_path())
                fs::remove(edt__eda_partial_bom_path());
        }
    } back{eda, eda->comp_mode};
    /* the parts-library layers are the ones shown: a merge for a side that
     * has its parts-library layer gets past its checks */
    eda->comp_mode = 1;
    edt_eda_bomctl_rtns_struc r{};
    r.bom_init = watch_bom_init;
    ASSERT_EQ(edt__eda_set_bomctl_rtns(&r), E_OK);
    watch = merge_watch{};
    watch.edt_num = edt_num;
    // Only the bottom side gets a parts-library layer at first. comp_+_bot and top are made
    // affected beside the work layer.
    ASSERT_EQ(dml__eda_create_rlq_lyr(edaid, EDA_SIDE_BOT, 1, &watch.rlq[EDA_SIDE_BOT]), E_OK);
    ASSERT_NO_FATAL_FAILURE(also("comp_+_bot", 3));
    ASSERT_NO_FATAL_FAILURE(also("top", 1));
    auto run = [&]() {
        watch.started = 0;
        watch.saved[0] = watch.saved[1] = false;
        fselect fs{};
        fs.op = 61;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const int status = edt__fselect_apply(edt_num, &fs);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        return status;
    };

    /* nothing selected: comp_+_top, comp_+_bot and top all worked, comp_+_top
     * first; its side has no parts-library layer, so its merge finds
     * nothing; comp_+_bot's would start the store, but it gets none */
    int before = undo_depth();
    // comp_+_top is worked first, and its side has no parts-library layer, so no store starts. The
    // run still makes an undo step that holds the bottom layer.
    EXPECT_EQ(run(), E_OK);
    EXPECT_EQ(watch.started, 0);
    const int undo_id = undo_depth();
    ASSERT_NE(undo_id, before);
    bool saved = false;
    EXPECT_EQ(dml__data_undo_is_top(watch.rlq[EDA_SIDE_BOT], edt_num, undo_id, &saved), E_OK);
    EXPECT_TRUE(saved) << "the bottom parts-library layer is saved all the same";
    EXPECT_EQ(edt__data_undo(edt_num), E_OK);

    /* both sides with their parts-library layer and a top component
     * selected: comp_+_top's merge runs, once, after both layers were saved;
     * the test's store holds no BOM record, so the run fails and is undone */
    ASSERT_EQ(dml__eda_create_rlq_lyr(edaid, EDA_SIDE_TOP, 1, &watch.rlq[EDA_SIDE_TOP]), E_OK);
    before = undo_depth();
    /* a component of the top side selected: only comp_+_top is worked */
    dml_eda_comp_struc *comp = nullptr;
    // The first top component's feature index, nf, is selected in the top parts-library layer, so
    // only comp_+_top is worked.
    ASSERT_EQ(dml__eda_get_comp_mode(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ, 0, &comp), E_OK);
    ASSERT_EQ(dml__f_select(watch.rlq[EDA_SIDE_TOP], comp->nf, 1), E_OK);
    EXPECT_NE(run(), E_OK);
    // The run fails because the test store holds no BOM record. By the first start both sides'
    // layers were saved, and the failed run leaves the undo depth unchanged.
    EXPECT_EQ(watch.started, 2) << "one merge starts the store twice: its own BOM and the reversed one";
    EXPECT_TRUE(watch.saved[EDA_SIDE_TOP]);
    EXPECT_TRUE(watch.saved[EDA_SIDE_BOT]);
    EXPECT_EQ(undo_depth(), before) << "the failed run is undone";
}

/* ---- undo ---- */

TEST_F(S5a, undo_gives_each_edit_back_and_an_empty_stack_is_120005)
{
    const int top = lyr("top");
    // Drains the undo stack so that the empty-stack status is certain before the edits.
    while (edt__data_undo(edt_num) == E_OK) {
    }
    EXPECT_EQ(edt__data_undo(edt_num), EDT_DATA_STATUS_UNDO);
    const std::string before = feats_of(top);
    const struct {
        const char *id;
        int op;
    } cases[] = {{"delete", 1}, {"invert", 10}, {"move", 2}, {"copy", 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        select("top", {0, 13});
        fselect fs{};
        fs.op = c.op;
        // dx is U/10 for the move and copy. The delete and invert take no move parameters, so it
        // has no effect on them.
        fs.u.move.dx = U / 10;
        ASSERT_EQ(edt__fselect_apply(edt_num, &fs), E_OK);
        EXPECT_NE(feats_of(top), before);
        // Each operation changes top, and one undo gives back exactly the starting features.
        EXPECT_EQ(edt__data_undo(edt_num), E_OK);
        EXPECT_EQ(feats_of(top), before);
    }
    EXPECT_EQ(edt__data_undo(edt_num), EDT_DATA_STATUS_UNDO);
    testing::internal::CaptureStderr();
    // Editor numbers -1 and 49 both return the argument status.
    EXPECT_EQ(edt__data_undo(-1), EDT_DATA_STATUS_ARG);
    EXPECT_EQ(edt__data_undo(49), EDT_DATA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

} // namespace
