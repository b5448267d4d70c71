/* Operations on the selection in a real editor window, offscreen, on the job
 * "sel" (step s: on top three pads overlapping at (1, 1), a stack of ten
 * pads at (2, 2), three lines, a surface with a hole and a text; l2, a drill
 * layer, sm_top and bot). A test-only table registers the operation
 * commands and a test online-check record stands for the full system's; the
 * data is checked feature by feature and again after the run's undo step is
 * undone. */
#include "edt_fselect_cmd_fixture.h"
#include "edt_fselect_answers.h"
#include "edt_fselect_fixture_util.h"
#include "edt_view_fixture.h"
#include "edt_win_util.h"
#include "gui_page_p.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QProgressDialog>
#include <algorithm>
#include <array>
#include <deque>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace edt_fx;

namespace {

// Opens one copy of job "sel", step "s", and keeps its id in the static stp so every Ops test in
// the program shares that copy. A new copy is made only when still_open reports that a test closed
// the old one. Tests that change data therefore undo their work before they end.
int ops_sel_step()
{
    // NULL_DID at start, so the first call always makes the copy.
    static int stp = NULL_DID;
    if (!still_open(stp, "sel", "s"))
        stp = open_job_copy("sel", "sel", "s");
    return stp;
}

/* A progress clock that presses Cancel once the progress dialog names the
 * layer l2, as a user would while the run is on the second layer. */
bool cancelled_on_l2 = false;
std::string labels_seen;
// Used as the progress clock through gen__com_progress_set_clock. Each call walks Qt's top-level
// widgets and logs every visible QProgressDialog as "title:label|" in labels_seen. It cancels any
// dialog whose title or label contains "l2". It also returns a time that keeps growing.
double cancel_on_l2()
{
    static double t = 0;
    // Each call adds 10 to the returned time (10, 20, 30, …), so no two readings of this clock are
    // equal.
    t += 10;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *p = qobject_cast<QProgressDialog *>(w);
        if (!p || !p->isVisible())
            continue;
        // The log goes into the failure message when the cancel never happens, so the message
        // shows which dialogs did appear.
        labels_seen += p->windowTitle().toStdString() + ":" + p->labelText().toStdString() + "|";
        if (p->windowTitle().contains("l2") || p->labelText().contains("l2")) {
            cancelled_on_l2 = true;
            // The cancel is made on the dialog itself. The run has to notice it through its own
            // progress polling and stop with the cancel status.
            p->cancel();
        }
    }
    return t;
}

// Fixture for every test on the "sel" copy. SetUp opens the editor, zooms it, installs the test
// command table and attaches the test online-check record and question routine. TearDown undoes
// these in reverse: the viewer's question routine, then release_editor, then the base teardown.
// Subclasses change only open_job to work on another job copy.
class Ops : public JobEditor
{
protected:
    int gd = -1;

    /* The job the editor opens, with top the work layer. */
    virtual void open_job() { open_top("sel", ops_sel_step); }

    // open_job has to come first, because the drawing area, the zoom and the command table all
    // need the editor it creates.
    void SetUp() override
    {
        open_job();
        // An ASSERT inside open_job returns only from open_job, so this check stops SetUp from
        // going on with an editor that may not exist.
        if (HasFatalFailure())
            return;
        // The graphic descriptor of main drawing area 0. differ uses it to turn world coordinates
        // into window pixels.
        gd = edt()->main_da[0].gd;
        ASSERT_GE(gd, 0);
        // Every position check in these tests assumes this 0..4 inch view. Some tests zoom in and
        // rely on features then falling outside it.
        ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=4,y2=4"), E_OK);
        // The test table adds the operation commands (sel_move, sel_transform, …). Without it
        // run_edt reports them as unknown, as the refusal test shows.
        ASSERT_EQ(fsel_cmd_fx::register_table(edt_num), E_OK);
        fsel_util_fx::attach_editor(edt_num);
    }
    void TearDown() override
    {
        // The question routine is set back to the viewer's before the editor is released.
        // Otherwise later fixtures would still be answered from the test queue.
        edt__fselect_set_question_rtn(jox__edt_question); /* the viewer's */
        fsel_util_fx::release_editor(edt_num);
        JobEditor::TearDown();
    }
    // Looks the layer up by name and reads it in again through the editor on every call, so each
    // check sees the current data.
    int lyr(const char *name)
    {
        return fsel_util_fx::edt_lyr(edt_num, name);
    }
    /* Every live feature of a layer: type, position, symbol, polarity. */
    std::string feats(const char *name)
    {
        // Renders each live feature as "type:x,y:symP;" or "type:x,y:symN;". Unlike
        // fsel_util_fx::feats_of, lines are given by their centre too. Two dumps that are equal
        // therefore show that no feature changed type, place, symbol or polarity.
        const int id = lyr(name);
        std::string out;
        int cnum = 0;
        dml_f_struc f{};
        while (dml__f_next(id, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            int x = 0, y = 0;
            EXPECT_EQ(dml__f_center(&f, &x, &y), E_OK);
            out += std::to_string(F_TYPE(&f)) + ":" + std::to_string(x) + "," + std::to_string(y) + ":" +
                   std::to_string(f.sym) + (F_POLARITY(&f) ? "N" : "P") + ";";
            // Frees what dml__f_next filled into f before the next call fills it again.
            dml__f_arr_free(&f, 1);
        }
        return out;
    }
    int count(const char *name)
    {
        int n = 0;
        // Reads the layer in through lyr before it counts, so the number matches the data after
        // the last command.
        EXPECT_EQ(dml__f_count(lyr(name), &n), E_OK);
        return n;
    }
    int negatives(const char *name)
    {
        // Counts 'N' characters in the feats dump. Each feature adds exactly one polarity letter
        // and the rest is digits, ':', ',', '-' and ';'. Example: "1:10,10:3N;1:20,20:3P;" gives
        // 1.
        const std::string s = feats(name);
        int n = 0;
        for (char c : s)
            n += c == 'N';
        return n;
    }
    int total()
    {
        int n = 0;
        // The number of selected features over every layer of the editor, not of one layer.
        EXPECT_EQ(edt__fselect_count(edt_num, &n), E_OK);
        return n;
    }
    void select(const char *name, std::initializer_list<int> inds)
    {
        // Indices are positions in the layer's feature array, the same ones dml__f_get and
        // dml__f_select take.
        fsel_util_fx::select_in(lyr(name), inds);
    }
    void also(const char *name, int slot)
    {
        // The lambda lets the shared helper run commands through this fixture's run_edt without
        // knowing the fixture type.
        fsel_util_fx::show_affected([this](const std::string &l) { return run_edt(l); }, name, slot);
    }
    int newest_undo()
    {
        return fsel_util_fx::newest_undo(edt_num);
    }
    /* Undoes the newest undo step of the editor. */
    void undo()
    {
        // Passing true also drops the selection afterwards, so the next case of a loop starts with
        // nothing selected.
        fsel_util_fx::undo_newest(edt_num, true);
    }
    int apply(int op)
    {
        // Only op is set and every other field is zero, so an operation that needs parameters sees
        // zero offsets, angles and factors.
        fselect fs{};
        fs.op = op;
        return edt__fselect_apply(edt_num, &fs);
    }
    int press(int button, int x, int y)
    {
        // Sends a press of the given button at world point (x, y) to the "main_da" drawing area.
        // Button 1 gives points and button 2 leaves a mouse state, as the tests use them.
        return gui__page_draw_send_event(pd(), "main_da", button, 0, 1, x, y);
    }
    /* Whether two pictures differ within a pad's radius (0.012 inch) of a point. */
    bool differ(const QImage &a, const QImage &b, int x, int y)
    {
        // The box is ±U/80 around the point. Since U is one inch, U/80 is 0.0125 inch. Example:
        // for a pad at (U, U) the box runs from U − U/80 to U + U/80 on both axes.
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        EXPECT_EQ(gui__x_world_to_win(gd, x - U / 80, y - U / 80, &x1, &y1), E_OK);
        EXPECT_EQ(gui__x_world_to_win(gd, x + U / 80, y + U / 80, &x2, &y2), E_OK);
        // World y and window y may run in opposite directions, so the corners are ordered with
        // min/max before the scan.
        for (int py = std::min(y1, y2); py <= std::max(y1, y2); py++)
            for (int px = std::min(x1, x2); px <= std::max(x1, x2); px++)
                if ((a.pixel(px, py) & 0xffffff) != (b.pixel(px, py) & 0xffffff))
                    return true;
        return false;
    }
};

/* ---- the driver ---- */

TEST_F(Ops, nothing_selected_works_every_affected_layer_whole_and_the_undo_gives_it_back)
{
    // l2 shown in slot 2 and made affected, so the run covers top and l2.
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    const std::string top = feats("top"), l2 = feats("l2");
    // Nothing is selected, which is the case where the run takes every feature of every affected
    // layer.
    ASSERT_EQ(total(), 0);
    ASSERT_EQ(run_edt("sel_invert"), E_OK);
    // negatives equal to count means no feature of the layer is positive after the invert.
    EXPECT_EQ(negatives("top"), count("top")) << "every feature of top turned";
    EXPECT_EQ(negatives("l2"), count("l2")) << "and of l2";
    // One undo restores both layers, so the run recorded both in a single undo step.
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(feats("top"), top);
    EXPECT_EQ(feats("l2"), l2);
}

TEST_F(Ops, a_selection_on_one_layer_leaves_the_other_affected_layers)
{
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    const std::string top = feats("top"), l2 = feats("l2");
    const int n = count("top");
    // Only top holds a selection (features 0 and 13). l2 is affected but has nothing selected, so
    // the run leaves it alone.
    ASSERT_NO_FATAL_FAILURE(select("top", {0, 13}));
    ASSERT_EQ(run_edt("sel_delete"), E_OK);
    EXPECT_EQ(count("top"), n - 2);
    EXPECT_EQ(feats("l2"), l2) << "l2 had no selection and was skipped";
    // The default clear mode drops the selection once the run ends.
    EXPECT_EQ(total(), 0) << "cleared after the run";
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(feats("top"), top);
}

TEST_F(Ops, operation_numbers_without_work_fail_on_the_first_layer_and_change_nothing)
{
    const std::string top = feats("top");
    // Each of these op numbers, with nothing else in fselect set, must fail with the argument
    // status and leave top unchanged. EXPECT keeps the loop going, so every number is reported.
    for (int op : {11, 12, 21, 22, 25, 46, 52, 56, 57}) {
        SCOPED_TRACE(op);
        EXPECT_EQ(apply(op), EDT_FSELECT_STATUS_ARG);
        EXPECT_EQ(feats("top"), top);
    }
}

TEST_F(Ops, a_cancel_on_the_second_layer_undoes_the_first)
{
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    const std::string top = feats("top"), l2 = feats("l2");
    // Both globals outlive a test, so they are reset before the clock is installed.
    cancelled_on_l2 = false;
    labels_seen.clear();
    ASSERT_EQ(gen__com_progress_set_clock(cancel_on_l2), E_OK);
    // The reset restarts the progress timing, so the dialog appears under this clock's readings.
    gen__com_progress_reset(0); /* as the event loop does before each user event */
    // Op 1 runs over top first, then l2. The clock cancels once the dialog names l2.
    const int status = apply(1);
    // The clock is removed and the progress reset at once, so later tests and the asserts below
    // run with plain progress.
    gen__com_progress_set_clock(nullptr);
    gen__com_progress_reset(0);
    // If the cancel was missed, the run's undo step is undone here, before the failing EXPECT, so
    // the shared copy stays as the other tests need it.
    if (status == E_OK)
        ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(status, EDT_FSELECT_STATUS_CANCEL);
    EXPECT_TRUE(cancelled_on_l2) << "the progress reached the second layer: " << labels_seen;
    EXPECT_EQ(feats("top"), top) << "top, done first, is back";
    EXPECT_EQ(feats("l2"), l2);
}

TEST_F(Ops, a_failure_on_a_later_layer_undoes_the_earlier_ones)
{
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    const std::string top = feats("top"), l2 = feats("l2");
    // The lambda captures nothing, so the call counter it uses has to be static. It is set to 0 on
    // each run of the test.
    static int calls;
    calls = 0;
    fselect fs{};
    fs.op = 0;
    // First call (top): save the layer into the run's undo step with edt__fselect_save, then
    // delete. Second call (l2): fail with 4711. The driver must pass that status on and give top
    // back.
    fs.u.user.act = [](int edt, int lyrid, int mode, fselect *, int undo_id, int *n) -> int {
        if (calls++ > 0)
            return 4711;
        GEN_RAISE(edt__fselect_save(lyrid, edt, undo_id, 2, mode));
        return dml__fglobal_delete(lyrid, mode, nullptr, 1, n, nullptr);
    };
    EXPECT_EQ(edt__fselect_apply(edt_num, &fs), 4711);
    // Exactly two calls means the driver stopped at the failing layer and tried no further layer.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(feats("top"), top);
    EXPECT_EQ(feats("l2"), l2);
}

TEST_F(Ops, the_online_check_record_decides_the_run)
{
    const std::string top = feats("top");
    ASSERT_NO_FATAL_FAILURE(select("top", {0}));
    // The newest undo entry before the run. An unchanged value afterwards shows no undo step was
    // opened.
    const int before = newest_undo();

    /* without the record (the viewer's case) nothing runs, no undo step */
    edt()->ochk = nullptr;
    // With no online-check record, op 10 is refused with the argument status before any work.
    EXPECT_EQ(apply(10), EDT_FSELECT_STATUS_ARG);
    EXPECT_EQ(newest_undo(), before);
    EXPECT_EQ(feats("top"), top);

    /* an active check: the run is undone, 0 returned, the selection kept */
    edt()->ochk = &fsel_cmd_fx::test_ochk();
    // drc_mode 2 on the record means an active check. The run then ends with E_OK, the data back
    // as before and the one selected feature still selected.
    fsel_cmd_fx::test_ochk().online.drc_mode = 2;
    EXPECT_EQ(apply(10), E_OK);
    EXPECT_EQ(feats("top"), top);
    EXPECT_EQ(total(), 1);
}

TEST_F(Ops, the_clear_mode_decides_whether_the_selection_goes)
{
    struct clear_case {
        const char *id;
        int mode;
        int left;
    } cases[] = {{"after", FFILTER_SEL_CLEAR_AFTER, 0}, {"none", FFILTER_SEL_CLEAR_NONE, 1}};
    // The editor's own clear mode is kept so each case can set its own and put it back.
    const int keep = edt()->sel_opts->clear_mode;
    for (const clear_case &c : cases) {
        SCOPED_TRACE(c.id);
        edt()->sel_opts->clear_mode = c.mode;
        ASSERT_NO_FATAL_FAILURE(select("top", {0}));
        ASSERT_EQ(run_edt("sel_move,dx=0.1,dy=0"), E_OK);
        // FFILTER_SEL_CLEAR_AFTER leaves 0 selected, FFILTER_SEL_CLEAR_NONE leaves the 1 selected
        // pad.
        EXPECT_EQ(total(), c.left);
        // Set back before the undo, so the undo's clearing and the next case start from the
        // editor's own setting.
        edt()->sel_opts->clear_mode = keep;
        ASSERT_NO_FATAL_FAILURE(undo());
    }
}

TEST_F(Ops, the_viewer_tables_refuse_every_operation_command)
{
    // Only the viewer's table is left. Each name of the test table must then be unknown to the
    // command runner.
    ASSERT_EQ(fsel_cmd_fx::restore(edt_num), E_OK);
    const std::string top = feats("top");
    int n = 0;
    // The test table's entries and their count. Each name is run bare, without parameters.
    gen_line_comm_struc *t = fsel_cmd_fx::table(&n);
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(t[i].name);
        EXPECT_EQ(run_edt(t[i].name), GEN_LINE_STATUS_UNKNOWN);
    }
    EXPECT_EQ(feats("top"), top);
}

/* ---- move, copy, transform, polarity, arcs ---- */

TEST_F(Ops, move_and_copy_by_an_offset)
{
    const std::string top = feats("top");
    const int n = count("top");
    ASSERT_NO_FATAL_FAILURE(select("top", {0}));
    ASSERT_EQ(run_edt("sel_move,dx=0.5,dy=-0.25"), E_OK);
    // Pad 0 at (1, 1) moved by (0.5, −0.25) inch ends at (1.5, 0.75). In the dump that is "1:"
    // followed by U + U/2 and U − U/4.
    EXPECT_NE(feats("top").find("1:" + std::to_string(U + U / 2) + "," + std::to_string(U - U / 4)),
              std::string::npos);
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(feats("top"), top);

    ASSERT_NO_FATAL_FAILURE(select("top", {0}));
    // The copy is appended, so the dump gains one feature at its end while its first part stays
    // the old dump.
    ASSERT_EQ(run_edt("sel_copy,dx=1,dy=0"), E_OK);
    EXPECT_EQ(count("top"), n + 1);
    EXPECT_EQ(feats("top").substr(0, top.size()), top) << "the original stays";
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(feats("top"), top);
}

// Pad 0 starts at (1, 1). Turned 90 degrees about the anchor (0, 0) it ends at (1, −1). Turned
// about its own centre it stays at (1, 1). Angle 0 with offset (1, 1) moves it to (2, 2).
TEST_F(Ops, transform_turns_about_the_anchor_or_each_centre)
{
    const std::string top = feats("top");
    struct trans_case {
        const char *id;
        const char *line;
        int x, y; /* where pad 0 ends */
    } cases[] = {
        {"anchor_90", "sel_transform,mode=Anchor,oper=Rotate,angle=90,x_anchor=0,y_anchor=0", U, -U},
        {"axis_90", "sel_transform,mode=Axis,oper=Rotate,angle=90", U, U},
        {"offset_only", "sel_transform,mode=Axis,oper=Rotate,angle=0,x_offset=1,y_offset=1", 2 * U, 2 * U},
    };
    for (const trans_case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(select("top", {0}));
        ASSERT_EQ(run_edt(c.line), E_OK);
        dml_f_struc f{};
        // Feature 0 is read directly, because the transform keeps its index.
        ASSERT_EQ(dml__f_get(lyr("top"), 0, &f, __FILE__, __LINE__), E_OK);
        EXPECT_EQ(f.f.pad.x, c.x);
        EXPECT_EQ(f.f.pad.y, c.y);
        dml__f_arr_free(&f, 1);
        ASSERT_NO_FATAL_FAILURE(undo());
        EXPECT_EQ(feats("top"), top);
    }
}

TEST_F(Ops, transform_with_duplicate_keeps_the_originals_and_shifts_the_turned_copies)
{
    const std::string top = feats("top");
    const int n = count("top");
    ASSERT_NO_FATAL_FAILURE(select("top", {0}));
    ASSERT_EQ(run_edt("sel_transform,mode=Anchor,oper=Rotate,angle=90,duplicate=Yes,x_anchor=0,y_anchor=0,"
                      "x_offset=1,y_offset=0"),
              E_OK);
    // The duplicate is appended as the layer's newest feature and the original stays untouched.
    ASSERT_EQ(count("top"), n + 1);
    EXPECT_EQ(feats("top").substr(0, top.size()), top);
    int num = 0;
    // dml__f_num_f gives the size of the feature array, so num − 1 is the appended copy.
    ASSERT_EQ(dml__f_num_f(lyr("top"), &num), E_OK);
    dml_f_struc f{};
    ASSERT_EQ(dml__f_get(lyr("top"), num - 1, &f, __FILE__, __LINE__), E_OK);
    // (1, 1) turned 90 degrees about (0, 0) gives (1, −1). x_offset 1 then gives (2, −1).
    EXPECT_EQ(f.f.pad.x, 2 * U) << "turned to (1, -1), then shifted by 1";
    EXPECT_EQ(f.f.pad.y, -U);
    dml__f_arr_free(&f, 1);
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(feats("top"), top);
}

TEST_F(Ops, arc_direction_without_arcs_changes_and_marks_nothing)
{
    const std::string top = feats("top");
    // Features 0 and 1 of top are pads, so op 35 finds no arc to turn around.
    ASSERT_NO_FATAL_FAILURE(select("top", {0, 1}));
    int changed = -1;
    fselect fs{};
    fs.op = 35;
    // Called directly, with the newest undo entry as its undo id and the test online-check record,
    // so the change count can be read.
    ASSERT_EQ(edt__fselect_arc_dir(edt_num, lyr("top"), 1, &fs, newest_undo(), &changed, &fsel_cmd_fx::test_ochk(),
                                   nullptr),
              E_OK);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(feats("top"), top);
}

TEST_F(Ops, a_factor_within_a_millionth_of_one_changes_nothing)
{
    const std::string top = feats("top");
    ASSERT_NO_FATAL_FAILURE(select("top", {0}));
    // 1.0000005 differs from 1 by 5e-7, which is under a millionth, so the resize leaves every
    // feature as it was.
    ASSERT_EQ(run_edt("sel_resize_factor,factor=1.0000005"), E_OK);
    EXPECT_EQ(feats("top"), top);
    ASSERT_NO_FATAL_FAILURE(undo());
}

/* ---- surfaces ---- */

TEST_F(Ops, islands_and_holes_need_one_affected_layer_and_surfaces_only)
{
    const std::string top = feats("top");
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    // With both top and l2 affected the break is refused with the multi-layer status.
    EXPECT_EQ(run_edt("sel_break_isl_hole,islands_layer=isl,holes_layer=hls"), EDT_FSELECT_STATUS_MULTI);
    int32_t exists = 1;
    int id = NULL_DID;
    // exists starts at 1, so 0 afterwards shows that the lookup found no "isl" layer in the step.
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "isl", ops_sel_step(), 0, &exists, &id), E_OK);
    EXPECT_EQ(exists, 0) << "refused before any layer is made";
    // With top the only affected layer, replacing surfaces from two layers that do not exist fails
    // with its own status.
    ASSERT_EQ(run_edt("affected_layer,name=l2,mode=single,affected=no"), E_OK);
    EXPECT_EQ(run_edt("sel_replace_surfaces,islands_layer=nope1,holes_layer=nope2"), EDT_FSELECT_STATUS_NO_ISL_HOLE);
    EXPECT_EQ(feats("top"), top);
}

/* ---- the questions before an operation ---- */

TEST_F(Ops, the_questions_before_an_operation)
{
    /* "edt_affect_confirm" is none of the viewer's parameters: the question
     * on several layers is never asked */
    std::string value;
    // found starts true, so the assertion shows the call itself reported the parameter missing.
    bool found = true;
    ASSERT_EQ(gen__cfg_get_text("edt_affect_confirm", &value, &found), E_OK);
    ASSERT_FALSE(found);
    // Each case sets the affected layers, the selection and the zoom, queues answers, then
    // compares the questions asked and the status. zoom_in 1 shows 1.5..2.5 inch, which leaves pad
    // 0 at (1, 1) outside the view.
    struct confirm_case {
        const char *id;
        bool l2;
        bool select_top;
        int zoom_in; /* 1: the view shows only the middle */
        std::deque<int> answers;
        const char *asked;
        int status;
    } cases[] = {
        {"nothing_selected_two_layers", true, false, 0, {1},
         "Operation will be performed on ALL features. Continue ?;", 0},
        {"nothing_selected_all_off_screen", false, false, 1, {1},
         "Operation will be performed on ALL features. Continue ?;", 0},
        {"all_in_view", true, true, 0, {}, "", 0},
        {"outside", false, true, 1, {1}, "There are features outside the graphic display. Continue ?;", 0},
        {"outside_no", false, true, 1, {0}, "There are features outside the graphic display. Continue ?;",
         EDT_FSELECT_STATUS_CANCEL},
        {"all_no", false, false, 0, {0}, "Operation will be performed on ALL features. Continue ?;",
         EDT_FSELECT_STATUS_CANCEL},
    };
    for (const confirm_case &c : cases) {
        SCOPED_TRACE(c.id);
        if (c.l2)
            ASSERT_NO_FATAL_FAILURE(also("l2", 2));
        else
            ASSERT_EQ(run_edt("affected_layer,name=l2,mode=single,affected=no"), E_OK);
        if (c.select_top)
            ASSERT_NO_FATAL_FAILURE(select("top", {0}));
        ASSERT_EQ(run_edt(c.zoom_in ? "zoom_area,x1=1.5,y1=1.5,x2=2.5,y2=2.5" : "zoom_area,x1=0,y1=0,x2=4,y2=4"),
                  E_OK);
        // This case's answers are queued and the record of questions asked is cleared.
        answers = c.answers;
        asked.clear();
        // The extra error text is preset to empty, so the later check sees only what
        // edt__fselect_confirm wrote.
        gen__err_ext_set(EDT_FSELECT_STATUS_CANCEL, "%s", "");
        // Nothing selected always asks the ALL question, whether the view is full or zoomed. A
        // selection outside the view asks the outside question. Answer 0 gives the cancel status.
        EXPECT_EQ(edt__fselect_confirm(edt_num), c.status);
        EXPECT_EQ(asked, c.asked);
        if (c.status == EDT_FSELECT_STATUS_CANCEL)
            EXPECT_STREQ(gen__err_ext_get(EDT_FSELECT_STATUS_CANCEL), ".no.text.no.text.123");
        // Drops the case's selection so the next case starts with none.
        edt__fselect_clear(edt_num, NULL_DID, 0, 1);
    }
}

TEST_F(Ops, a_selection_off_screen_on_an_undisplayed_layer_asks_nothing)
{
    // l2 is affected but not displayed. edt__lyr_disp_lyr_of then reports slot −1.
    ASSERT_EQ(run_edt("affected_layer,name=l2,mode=single,affected=yes"), E_OK);
    ASSERT_EQ(run_edt("display_layer,name=l2,display=no"), E_OK);
    int slot = 0;
    ASSERT_EQ(edt__lyr_disp_lyr_of(edt_num, lyr("l2"), &slot), E_OK);
    ASSERT_EQ(slot, -1);
    ASSERT_NO_FATAL_FAILURE(select("l2", {0}));
    // The view now shows only 3.5..4 inch, so l2's feature 0 lies off screen. Since l2 is not
    // displayed, no question is asked.
    ASSERT_EQ(run_edt("zoom_area,x1=3.5,y1=3.5,x2=4,y2=4"), E_OK);
    EXPECT_EQ(edt__fselect_confirm(edt_num), E_OK);
    EXPECT_EQ(asked, "");
}

/* ---- mouse state 104 ---- */

TEST_F(Ops, two_points_issue_the_move_with_their_offset)
{
    // The viewer's table is put back and then the recording table is added. Commands issued by the
    // mouse state are written to recorded() instead of being run.
    ASSERT_EQ(fsel_cmd_fx::restore(edt_num), E_OK);
    ASSERT_EQ(fsel_cmd_fx::register_recording_table(edt_num), E_OK);
    struct move_case {
        const char *id;
        int op;
        std::vector<std::array<int, 3>> presses; /* button, x, y */
        const char *recorded;
        bool left; /* the state was left */
    } cases[] = {
        {"half_inch", 2, {{1, U, U}, {1, U + U / 2, U}}, "sel_move 5080000 0;", true},
        {"copy_same_point", 7, {{1, U, U}, {1, U, U}}, "sel_copy 0 0;", true},
        {"m2_first", 2, {{2, U, U}}, "", true},
    };
    for (const move_case &c : cases) {
        SCOPED_TRACE(c.id);
        fsel_cmd_fx::recorded().clear();
        ASSERT_NO_FATAL_FAILURE(select("top", {0}));
        ASSERT_EQ(edt__fselect_move_enter(edt_num, c.op), E_OK);
        // 104 is the mouse state edt__fselect_move_enter puts the editor in. Leaving it shows up
        // as any other value.
        ASSERT_EQ(edt()->mouse_state, 104);
        for (const auto &p : c.presses)
            ASSERT_EQ(press(p[0], p[1], p[2]), E_OK);
        EXPECT_EQ(fsel_cmd_fx::recorded(), c.recorded);
        EXPECT_EQ(edt()->mouse_state != 104, c.left);
        edt__fselect_clear(edt_num, NULL_DID, 0, 1);
    }
}

TEST_F(Ops, the_preview_follows_the_pointer_for_small_selections_only)
{
    struct preview_case {
        const char *id;
        int num; /* features selected on top */
        bool features;
    } cases[] = {{"one", 1, true}, {"hundred", 100, true}, {"hundred_one", 101, false}};
    const std::string top = feats("top");
    for (const preview_case &c : cases) {
        SCOPED_TRACE(c.id);
        const int id = lyr("top");
        int undo_id = -1;
        // An undo step is opened and top saved into it, so the pads added below can be removed by
        // undoing that step alone.
        ASSERT_EQ(dml__data_undo_open(edt_num, &undo_id), E_OK);
        ASSERT_EQ(edt__fselect_save(id, edt_num, undo_id, 1, 0), E_OK);
        /* pad 3 (of the stack at (2, 2)) and copies of it in rows along the
         * bottom and the top, apart (rubber bands on one spot cancel out),
         * so that the box's edges pass far from the pad */
        ASSERT_NO_FATAL_FAILURE(select("top", {3}));
        // Adds num − 1 copies of pad 3, 20 to a row. The x step is 0.19 inch: for k % 20 = 19, x =
        // 0.1 + 3.61 = 3.71 inch.
        for (int k = 0; k < c.num - 1; k++) {
            dml_f_struc f{};
            ASSERT_EQ(dml__f_get(id, 3, &f, __FILE__, __LINE__), E_OK);
            const int row = k / 20;
            // The product (k % 20) · 19 · U reaches 361 · U, which is done in 64 bits before the
            // division by 100.
            f.f.pad.x = U / 10 + (int)((int64_t)(k % 20) * 19 * U / 100);
            // Even rows sit at the bottom and odd rows at the top, each pair 0.04 inch further in.
            // Rows 0, 1, 2 and 3 lie at y = 0.2, 3.8, 0.24 and 3.76 inch.
            f.f.pad.y = row % 2 == 0 ? U / 5 + (row / 2) * U / 25 : 19 * U / 5 - (row / 2) * U / 25;
            int ind = -1;
            ASSERT_EQ(dml__f_add(id, &f, &ind, nullptr), E_OK);
            dml__f_arr_free(&f, 1);
            ASSERT_EQ(dml__f_select(id, ind, 1), E_OK);
        }
        // Pad 3 and its num − 1 copies: 1, 100 or 101 selected.
        ASSERT_EQ(total(), c.num);
        settle();
        const QImage before = saved("main_da");
        ASSERT_EQ(edt__fselect_move_enter(edt_num, 2), E_OK);
        // The preview shows features only up to 100 selected.
        EXPECT_EQ(edt__fselect_g(edt_num)->move.show_features, c.features ? 1 : 0);
        /* the source beside the pad, so that the anchor at the pointer is
         * not where the pad goes */
        ASSERT_EQ(press(1, 2 * U + U / 2, 2 * U), E_OK);
        ASSERT_EQ(edt__fselect_g(edt_num)->move.step, 1);
        ASSERT_EQ(edt__fselect_g(edt_num)->move.src_x, 2 * U + U / 2);
        ASSERT_EQ(edt__gdi_motion(edt_num, gd, 0, 3 * U + U / 2, 2 * U + U / 2), E_OK);
        settle();
        const QImage after = saved("main_da");
        int items = 0;
        ASSERT_EQ(edt__gdisp_rb_count(edt_num, -1, &items), E_OK);
        // Two rubber-band items (the anchor and the box), plus one per selected feature when
        // features are shown.
        EXPECT_EQ(items, c.features ? 2 + c.num : 2) << "the anchor, the box and the features";
        EXPECT_EQ(differ(before, after, 3 * U, 2 * U + U / 2), c.features) << "the pad moved by the offset";
        EXPECT_FALSE(differ(before, after, 2 * U, 2 * U)) << "nothing drawn where the pad was";
        // Button 2 leaves the move state before the selection is cleared.
        ASSERT_EQ(press(2, 3 * U, 2 * U), E_OK);
        edt__fselect_clear(edt_num, NULL_DID, 0, 1);
        int done = 0;
        // The step opened above is undone by its id, which removes the added pads.
        ASSERT_EQ(dml__data_undo(edt_num, undo_id, nullptr, &done), E_OK);
        EXPECT_EQ(feats("top"), top);
    }
}

/* ---- popups ---- */

TEST_F(Ops, a_popup_opens_once_per_editor_and_under_the_viewer_tables_not_at_all)
{
    /* the test table knows "sel_transform": one screen however often opened */
    ASSERT_EQ(edt__fselect_popup_open(edt_num, 3, pd(), "menubar"), E_OK);
    // Popup 3 is the transform popup. Its page is kept per editor in trans_page.
    const int page = edt__fselect_g(edt_num)->trans_page;
    ASSERT_GE(page, 0);
    EXPECT_TRUE(shown(page));
    // A second open shows the same page instead of building a new one.
    ASSERT_EQ(edt__fselect_popup_open(edt_num, 3, pd(), "menubar"), E_OK);
    EXPECT_EQ(edt__fselect_g(edt_num)->trans_page, page);

    /* the viewer's own table: the command is unknown, no page stays */
    int screen = -1;
    // The screen is destroyed first, so the next open has to build the popup anew under the
    // viewer's table.
    ASSERT_EQ(gui__screen_find(edt_num, "sel_trans", &screen), E_OK);
    ASSERT_EQ(gui__screen_destroy(screen), E_OK);
    ASSERT_EQ(fsel_cmd_fx::restore(edt_num), E_OK);
    // Popup 5 needs a command the viewer's table does not know, so it fails and leaves no
    // "sel_resize" popup.
    EXPECT_EQ(edt__fselect_popup_open(edt_num, 5, pd(), "menubar"), GEN_LINE_STATUS_UNKNOWN);
    int exists = 1;
    ASSERT_EQ(gui__screen_popup_exists(edt_num, "sel_resize", &exists), E_OK);
    EXPECT_EQ(exists, 0);
}

TEST_F(Ops, the_anchor_pick_shows_the_snapped_point_in_the_popup)
{
    ASSERT_EQ(edt__fselect_popup_open(edt_num, 3, pd(), "menubar"), E_OK);
    // State 111 is the anchor pick. A button-1 press at (1, 1) sets the anchor there.
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 111), E_OK);
    ASSERT_EQ(press(1, U, U), E_OK);
    EXPECT_EQ(edt__fselect_g(edt_num)->x_anchor, U);
    EXPECT_EQ(edt__fselect_g(edt_num)->y_anchor, U);
    EXPECT_EQ(edt()->mouse_state, 111) << "the state stays until left";
    // Button 2 leaves the state.
    ASSERT_EQ(press(2, U, U), E_OK);
    EXPECT_NE(edt()->mouse_state, 111);
}

} // namespace

namespace {

/* ---- reference selection ---- */

const int all_types[5] = {1, 1, 1, 1, 1};

TEST_F(Ops, selected_features_become_the_references_and_are_unselected)
{
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    ASSERT_NO_FATAL_FAILURE(select("top", {0}));
    int count = -1;
    // The layers are "" with use 1, so the selected features are the references and mode 0 selects
    // what touches them. count is 1: l2's pad under top's pad 0.
    ASSERT_EQ(edt__ffilter_ref_select(edt_num, "", 1, 0, all_types, 0, nullptr, 0, nullptr, 0, nullptr, &count),
              E_OK);
    EXPECT_EQ(count, 1) << "the pad of l2 under the pad of top";
    int n = 0;
    // The reference features themselves lose their selection, so top has none left.
    ASSERT_EQ(dml__f_num_select(lyr("top"), &n), E_OK);
    EXPECT_EQ(n, 0) << "the references are unselected";
    uint8_t s = 0;
    ASSERT_EQ(dml__f_is_selected(lyr("l2"), 0, &s), E_OK);
    EXPECT_EQ(s, 1);
}

TEST_F(Ops, reference_layers_are_checked_before_anything_is_selected)
{
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    struct ref_case {
        const char *id;
        const char *layers;
        int use;
        int status;
        const char *ext;
    } cases[] = {
        {"unknown", "nosuch", 0, 139011, "nosuch"},
        {"affected", "l2", 0, 139012, "l2"},
        {"nothing_selected", "", 1, 139013, nullptr},
    };
    // Each bad argument must fail with its own status, and the extra error text must name the
    // layer, before anything is selected.
    for (const ref_case &c : cases) {
        SCOPED_TRACE(c.id);
        int count = -1;
        EXPECT_EQ(edt__ffilter_ref_select(edt_num, c.layers, c.use, 0, all_types, 0, nullptr, 0, nullptr, 0, nullptr,
                                          &count),
                  c.status);
        if (c.ext)
            EXPECT_STREQ(gen__err_ext_get(c.status), c.ext);
        EXPECT_EQ(total(), 0);
    }
}

TEST_F(Ops, disjoint_and_covered_test_each_target_against_the_references)
{
    /* l2 is worked on alone; top holds the references (its surface from
     * (3, 0) to (4, 1) with a hole, its pads at (1, 1) and (2, 2)) */
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    // l2 is the work layer and top is no longer affected, so only l2 gets selections while top
    // serves as references.
    ASSERT_EQ(run_edt("work_layer,name=l2"), E_OK);
    ASSERT_EQ(run_edt("affected_layer,name=top,mode=single,affected=no"), E_OK);
    const int l2 = lyr("l2");
    const std::string before = feats("l2");
    int undo_id = -1;
    // An undo step is opened and l2 saved into it, so the three added pads are removed at the end.
    ASSERT_EQ(dml__data_undo_open(edt_num, &undo_id), E_OK);
    ASSERT_EQ(edt__fselect_save(l2, edt_num, undo_id, 1, 0), E_OK);
    /* copies of l2's pad (r50 at (1, 1)): inside the surface, across its
     * left edge, far from everything */
    int inside = -1, across = -1, far = -1;
    const struct {
        int x, y;
        int *ind;
    } pads[] = {{3 * U + U / 5, U / 5, &inside}, {3 * U, U / 2, &across}, {U / 2, 3 * U + U / 2, &far}};
    for (const auto &p : pads) {
        dml_f_struc f{};
        ASSERT_EQ(dml__f_get(l2, 0, &f, __FILE__, __LINE__), E_OK);
        ASSERT_EQ(F_TYPE(&f), DML_F_TYPE_PAD);
        f.f.pad.x = p.x;
        f.f.pad.y = p.y;
        ASSERT_EQ(dml__f_add(l2, &f, p.ind, nullptr), E_OK);
        dml__f_arr_free(&f, 1);
    }
    struct mode_case {
        const char *id;
        int mode;
        const int types[5];
        // Mode 1 selects only what touches no reference. Mode 2, with only the third type flag
        // set, selects what a surface covers. The inside pad's result in mode 1 is not checked.
        std::vector<int> want; /* of inside, across, far: selected (-1 either) */
    } cases[] = {
        {"disjoint", 1, {1, 1, 1, 1, 1}, {-1, 0, 1}},
        {"covered_by_the_surface", 2, {0, 0, 1, 0, 0}, {1, 0, 0}},
    };
    for (const mode_case &c : cases) {
        SCOPED_TRACE(c.id);
        int count = -1;
        ASSERT_EQ(edt__ffilter_ref_select(edt_num, "top", 0, c.mode, c.types, 0, nullptr, 0, nullptr, 0, nullptr,
                                          &count),
                  E_OK);
        std::vector<int> got;
        const int inds[] = {inside, across, far};
        for (int k = 0; k < 3; k++) {
            uint8_t s = 0;
            ASSERT_EQ(dml__f_is_selected(l2, inds[k], &s), E_OK);
            // A wanted −1 is copied as −1, so that pad's actual state never affects the
            // comparison.
            got.push_back(c.want[k] < 0 ? -1 : s);
        }
        EXPECT_EQ(got, c.want);
        // Cleared between modes so each mode's selection is judged alone.
        edt__fselect_clear(edt_num, NULL_DID, 0, 1);
    }
    int done = 0;
    ASSERT_EQ(dml__data_undo(edt_num, undo_id, nullptr, &done), E_OK);
    EXPECT_EQ(feats("l2"), before);
}

TEST_F(Ops, the_reference_popup_selects_through_its_fields_and_its_layer_list)
{
    /* l2 is worked on alone; top gives the references */
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    ASSERT_EQ(run_edt("work_layer,name=l2"), E_OK);
    ASSERT_EQ(run_edt("affected_layer,name=top,mode=single,affected=no"), E_OK);
    ASSERT_EQ(edt__ffilter_ref_popup(edt_num, pd(), "menubar"), E_OK);
    const int page = edt()->ref_page;
    ASSERT_GE(page, 0);
    EXPECT_TRUE(shown(page));
    EXPECT_EQ(widget("use", page)->window()->windowTitle().toStdString(), "Reference Selection Popup");
    // A second open keeps ref_page unchanged, which shows the popup was reused.
    ASSERT_EQ(edt__ffilter_ref_popup(edt_num, pd(), "menubar"), E_OK);
    EXPECT_EQ(edt()->ref_page, page) << "opened again, not built again";

    /* "Selected" takes the filter's elements away, "Filter" gives them back */
    const char *filter_elems[] = {"layer_pb",        "layers",       "f_types",         "polarity",
                                  "include_syms_pb", "include_syms", "exclude_syms_pb", "exclude_syms"};
    // Choice 1 ("Selected") greys out every filter element and choice 0 ("Filter") enables them
    // again. The loop ends on 0, so layer_pb can be clicked afterwards.
    for (int use : {1, 0}) {
        SCOPED_TRACE(use);
        QAbstractButton *b = choice(page, "use", use);
        ASSERT_NE(b, nullptr);
        b->click();
        settle();
        for (const char *name : filter_elems) {
            int sensitive = -1;
            ASSERT_EQ(gui__page_get_sensitive(page, name, &sensitive), E_OK);
            EXPECT_EQ(sensitive, use == 0 ? 1 : 0) << name;
        }
    }

    /* "Reference Layers :" lists the job's layers; the choice fills "layers" */
    QAbstractButton *layer_pb = button("layer_pb", page);
    ASSERT_NE(layer_pb, nullptr);
    layer_pb->click();
    settle();
    // The chooser page opened by layer_pb.
    const int chooser = chooser_page();
    ASSERT_GE(chooser, 0);
    EXPECT_EQ(widget("list", chooser)->window()->windowTitle().toStdString(), "Reference Layers Popup");
    int rows = 0, top_row = -1;
    ASSERT_EQ(gui__page_list_count(chooser, "list", &rows), E_OK);
    // Each row is selected to read its text and then deselected again, so only top ends up
    // selected.
    for (int i = 0; i < rows; i++) {
        ASSERT_EQ(gui__page_list_select_pos(chooser, "list", i, 1), E_OK);
        char *text = nullptr;
        ASSERT_EQ(gui__util_list_selection(chooser, "list", &text), E_OK);
        const std::string t = text ? text : "";
        if (text)
            GEN_FREE(text);
        if (t == "top")
            top_row = i;
        ASSERT_EQ(gui__page_list_select_pos(chooser, "list", i, 0), E_OK);
    }
    ASSERT_GE(top_row, 0) << "top is a row of the list";
    EXPECT_GE(rows, 4) << "top, l2, sm_top and bot";
    // top alone is selected before OK, so "layers" receives "top".
    ASSERT_EQ(gui__page_list_select_pos(chooser, "list", top_row, 1), E_OK);
    std::string lines;
    click(button("ok", chooser), &lines);
    settle();
    EXPECT_EQ(field_text(page, "layers"), "top");

    /* Apply runs "sel_ref_feat": l2's pad under top's pad at (1, 1) touches */
    click(button("screen_apply", page), &lines);
    // Apply sends one "sel_ref_feat". l2's pad 0 touches top's pad at (1, 1) and becomes the only
    // selected feature.
    EXPECT_EQ(count_of(lines, "sel_ref_feat"), 1) << lines;
    uint8_t s = 0;
    ASSERT_EQ(dml__f_is_selected(lyr("l2"), 0, &s), E_OK);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(total(), 1);
    EXPECT_TRUE(shown(page)) << "Apply leaves the popup open";

    /* under the viewer's own table the popup cannot open */
    int screen = -1;
    // The screen is destroyed before the viewer's table is restored, so the popup has to be built
    // again and that fails.
    ASSERT_EQ(gui__screen_find(edt_num, "sel_ref_feat", &screen), E_OK);
    ASSERT_EQ(gui__screen_destroy(screen), E_OK);
    ASSERT_EQ(fsel_cmd_fx::restore(edt_num), E_OK);
    EXPECT_EQ(edt__ffilter_ref_popup(edt_num, pd(), "menubar"), GEN_LINE_STATUS_UNKNOWN);
    int exists = 1;
    ASSERT_EQ(gui__screen_popup_exists(edt_num, "sel_ref_feat", &exists), E_OK);
    EXPECT_EQ(exists, 0);
}

TEST_F(Ops, the_drawn_data_popup_runs_the_full_systems_recognition_which_selects_nothing)
{
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    const std::string top = feats("top"), l2 = feats("l2");
    ASSERT_EQ(edt__ffilter_drawn_popup(edt_num, pd(), "menubar"), E_OK);
    int screen = -1, page = -1;
    ASSERT_EQ(gui__screen_find(edt_num, "sel_drawn", &screen), E_OK);
    ASSERT_EQ(gui__screen_page_num(screen, &page), E_OK);
    EXPECT_TRUE(shown(page));
    EXPECT_EQ(widget("dr2srf_type", page)->window()->windowTitle().toStdString(), "Drawn Data Selection Popup");
    // Choice 1 of "dr2srf_type" sends "Cross Hatch" to the command.
    QAbstractButton *cross = choice(page, "dr2srf_type", 1);
    ASSERT_NE(cross, nullptr);
    cross->click();
    settle();
    std::string lines;
    // Stdout is captured so the number of recognition calls can be counted: once per affected
    // layer, two here.
    testing::internal::CaptureStdout();
    click(button("screen_ok", page), &lines);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(lines.find("sel_drawn"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Cross Hatch"), std::string::npos) << "the chosen type went to the command: " << lines;
    EXPECT_EQ(count_of(out, "dml__blaze_select_drawn"), 2) << "each affected layer asked: " << out;
    EXPECT_EQ(total(), 0);
    EXPECT_EQ(feats("top"), top);
    EXPECT_EQ(feats("l2"), l2);
    EXPECT_FALSE(shown(page)) << "OK hides the popup";

    /* no affected layer: 139007 */
    ASSERT_EQ(run_edt("display_layer,name=top,display=no"), E_OK);
    ASSERT_EQ(run_edt("display_layer,name=l2,display=no"), E_OK);
    // With nothing displayed or affected, the drawn-data select fails with its own status before
    // any layer is asked.
    ASSERT_EQ(run_edt("affected_layer,mode=all,affected=no"), E_OK);
    dml_blaze_select_struc params{};
    EXPECT_EQ(edt__ffilter_drawn_select_cmd(edt_num, &params), 139007);
}

TEST_F(Ops, the_net_pass_selects_nothing_and_the_net_attribute_clear_needs_eda_data)
{
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    const std::string top = feats("top"), l2 = feats("l2");
    testing::internal::CaptureStdout();
    // A net pick at (1, 1) with a tolerance of U/100 (0.01 inch). The pick is asked once per
    // affected layer and selects nothing.
    EXPECT_EQ(edt__ffilter_sel_net(edt_num, 1, U, U, U / 100), E_OK);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count_of(out, "dml__fcg_get_fcnet_by_point"), 2) << "each affected layer asked: " << out;
    EXPECT_EQ(total(), 0);
    EXPECT_EQ(feats("top"), top);
    EXPECT_EQ(feats("l2"), l2);
    // Clearing the net attribute needs EDA data. The "sel" job has none, so it fails with the EDA
    // status.
    EXPECT_EQ(edt__fselect_clear_net_attr(edt_num, 1), EDT_FSELECT_STATUS_NO_EDA) << "the job sel has no EDA data";
}

TEST_F(Ops, the_popups_element_routines_refuse_what_they_cannot_use)
{
    // Option responses with two choices and with none. The "use" callback accepts only one.
    gui_page_resp_struc two = option_resp({0, 1});
    gui_page_resp_struc none = option_resp({});
    struct bad_case {
        const char *id;
        std::function<int()> run;
    } cases[] = {
        {"use_with_two_choices", [&] { return edt__ffilter_ref_use_cb(pd(), "use", &two); }},
        {"use_with_no_choice", [&] { return edt__ffilter_ref_use_cb(pd(), "use", &none); }},
        {"layers_set_without_a_list", [&] { return edt__ffilter_ref_layers_set(EDT_MAX_EDITORS, "top"); }},
        {"drawn_popup_without_parent", [&] { return edt__ffilter_drawn_popup(edt_num, pd(), nullptr); }},
        {"drawn_popup_of_no_editor", [&] { return edt__ffilter_drawn_popup(EDT_MAX_EDITORS, pd(), "menubar"); }},
        {"ref_popup_of_no_editor", [&] { return edt__ffilter_ref_popup(-1, pd(), "menubar"); }},
    };
    // Every case must fail with the same status. Stderr is captured only to keep their messages
    // out of the test output.
    for (const bad_case &c : cases) {
        SCOPED_TRACE(c.id);
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.run(), 139001);
        testing::internal::GetCapturedStderr();
    }
}

} // namespace

namespace {

/* ---- surfaces on copies that define the attributes the operations set ---- */

/* The attributes breaking surfaces and filling them mark their pieces with. */
void define_surface_attrs(const std::string &dir)
{
    // Adds to the copy's user attributes the integer .orig_surf and the boolean .pattern_fill, so
    // surface operations can set them on their pieces.
    std::ofstream out(dir + "/misc/userattr");
    out << "INTEGER {\n    NAME=.orig_surf\n    PROMPT=Original surface\n    MIN_VAL=-1\n    MAX_VAL=100000000\n"
           "    ENTITY=FEATURE\n    DEF=0\n    GROUP=Surfaces\n}\n\n"
           "BOOLEAN {\n    NAME=.pattern_fill\n    PROMPT=Pattern fill\n    ENTITY=FEATURE\n    DEF=NO\n"
           "    GROUP=Surfaces\n}\n";
}

/* The demo job with the attributes, and on top a rect20x30 pad at (3, 1)
 * turned by 0 degrees after its own features. */
void demo_prepare(const std::string &dir)
{
    // Runs when the demo copy is made, before the job is opened.
    define_surface_attrs(dir);
    const std::string path = dir + "/steps/pcb/layers/top/features";
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Only the first "F 6" is rewritten. Without one, the text stays as read and only the pad line
    // is added.
    const size_t at = text.find("F 6");
    if (at != std::string::npos)
        text.replace(at, 3, "F 7");
    // The temporary stream truncates the file. A newline is added first only if the text is not
    // empty and does not end in one, so the pad line starts on its own line.
    std::ofstream(path) << text << (text.empty() || text.back() == '\n' ? "" : "\n") << "P 3 1 2 P 0 0\n";
}

// Copies the demo job from the source tree as "demosurf" once per program, with demo_prepare
// applied to the copy.
int demo_surf_step()
{
    static int stp = NULL_DID;
    if (!still_open(stp, "demosurf", "pcb"))
        stp = open_job_copy((std::string(JOX_SOURCE_DIR) + "/samples/demo").c_str(), "demosurf", "pcb",
                            demo_prepare);
    return stp;
}

/* An editor on a copy of the demo job (its top: a line, an s20 pad at
 * (1, 1), a rect20x30 pad turned 30 degrees at (2, 1.5), an arc, a surface
 * of one island from (0.25, 1.75) to (1.75, 2.25) with one hole, a text and
 * the rect20x30 pad at (3, 1); comp_+_top above it in the matrix). */
class DemoSurf : public Ops
{
protected:
    void open_job() override { open_top("demosurf", demo_surf_step); }

    // Returns the index of the first live feature of that type, or −1. The loop stops at the first
    // match and still frees it.
    int first_of_type(const char *name, int type)
    {
        const int id = lyr(name);
        int cnum = 0, found = -1;
        dml_f_struc f{};
        while (found < 0 && dml__f_next(id, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            if (F_TYPE(&f) == type)
                found = f.ind;
            dml__f_arr_free(&f, 1);
        }
        return found;
    }
    /* Whether the surface at ind of a layer has the contour of want. */
    bool same_contour(const char *name, int ind, const mat_cont_struc *want)
    {
        dml_f_struc f{};
        EXPECT_EQ(dml__f_get(lyr(name), ind, &f, __FILE__, __LINE__), E_OK);
        char equal = 0;
        if (F_TYPE(&f) == DML_F_TYPE_SURFACE)
            EXPECT_EQ(mat__cont_equal(F_SURFACE_CONT(&f), want, 0, &equal), E_OK);
        dml__f_arr_free(&f, 1);
        return equal != 0;
    }
    // Looks the name up in the job's layer list (found through the step's job_lstid), not in the
    // editor. A layer created by a run shows up here.
    bool has_row(const char *name)
    {
        int32_t lstid = NULL_DID;
        dml_data_arg a = DML_ARG("job_lstid", &lstid);
        EXPECT_EQ(dml__data_get(demo_surf_step(), &a, 1), E_OK);
        dml_lst_elem elem{};
        bool found = false;
        EXPECT_EQ(dml__lst_find_lyr(lstid, name, &elem, &found), E_OK);
        return found;
    }
};

TEST_F(DemoSurf, breaking_makes_the_missing_layers_and_replacing_rebuilds_the_surface)
{
    const std::string top = feats("top");
    const int s = first_of_type("top", DML_F_TYPE_SURFACE);
    ASSERT_GE(s, 0);
    dml_f_struc orig{};
    ASSERT_EQ(dml__f_get(lyr("top"), s, &orig, __FILE__, __LINE__), E_OK);
    // isl_45 must not exist yet, so the break itself has to create it.
    ASSERT_FALSE(has_row("isl_45"));

    ASSERT_NO_FATAL_FAILURE(select("top", {s}));
    ASSERT_EQ(run_edt("sel_break_isl_hole,islands_layer=isl_45,holes_layer=hls_45"), E_OK);
    EXPECT_TRUE(has_row("isl_45"));
    EXPECT_TRUE(has_row("hls_45"));
    EXPECT_EQ(count("isl_45"), 1) << "the island";
    EXPECT_EQ(count("hls_45"), 1) << "the hole, as an island of its own";
    // The break only adds pieces to the two new layers and leaves the surface on top in place.
    EXPECT_EQ(feats("top"), top) << "the surface stays where it was";

    struct replace_case {
        const char *id;
        bool drop_hole; /* the hole piece deleted before the surface is rebuilt */
    } cases[] = {{"as_broken", false}, {"hole_dropped", true}};
    for (const replace_case &c : cases) {
        SCOPED_TRACE(c.id);
        // In the second case the hole piece is deleted first. The rebuilt surface then has one
        // island and no hole, so its contour differs from the original.
        if (c.drop_hole)
            ASSERT_EQ(dml__f_delete_one(lyr("hls_45"), 0, 1, nullptr), E_OK);
        ASSERT_NO_FATAL_FAILURE(select("top", {s}));
        ASSERT_EQ(run_edt("sel_replace_surfaces,islands_layer=isl_45,holes_layer=hls_45"), E_OK);
        // The surface's index after the rebuild is looked up again, because the replace may place
        // it elsewhere.
        const int now = first_of_type("top", DML_F_TYPE_SURFACE);
        ASSERT_GE(now, 0);
        EXPECT_EQ(same_contour("top", now, F_SURFACE_CONT(&orig)), !c.drop_hole);
        dml_f_struc f{};
        ASSERT_EQ(dml__f_get(lyr("top"), now, &f, __FILE__, __LINE__), E_OK);
        int holes = -1, islands = -1;
        const mat_cont_struc *cont = nullptr;
        ASSERT_EQ(dml__cont_f_count(&f, &holes, &islands, &cont), E_OK);
        dml__f_arr_free(&f, 1);
        EXPECT_EQ(islands, 1);
        EXPECT_EQ(holes, c.drop_hole ? 0 : 1);
        // The undo gives back the original surface at index s, so each case starts from the same
        // top.
        ASSERT_NO_FATAL_FAILURE(undo());
        EXPECT_TRUE(same_contour("top", s, F_SURFACE_CONT(&orig))) << "the undo gives the surface back";
    }
    // orig was read once for every case and is freed only at the end.
    dml__f_arr_free(&orig, 1);
}

TEST_F(DemoSurf, a_fill_names_the_surfaces_it_replaced)
{
    const std::string top = feats("top");
    const int n = count("top");
    struct fill_case {
        const char *id;
        int type;        /* the type of the one selected feature */
        const char *msg; /* the message's start */
        int replaced;
    } cases[] = {
        {"one_surface", DML_F_TYPE_SURFACE, "One surface element was replaced with ", 1},
        {"a_pad", DML_F_TYPE_PAD, "No surface elements were found", 0},
    };
    for (const fill_case &c : cases) {
        SCOPED_TRACE(c.id);
        // The one selected feature is the first of the case's type on top.
        ASSERT_NO_FATAL_FAILURE(select("top", {first_of_type("top", c.type)}));
        ASSERT_EQ(run_edt("sel_fill"), E_OK);
        const std::string msg = edt()->message ? edt()->message : "";
        // The number of strokes made: count − (n − replaced). Example: one surface replaced by 12
        // strokes leaves n − 1 + 12 features, so made = 12 and the message reads "…replaced with
        // 12 features". For the pad, made = 0.
        const int made = count("top") - (n - c.replaced);
        if (c.replaced)
            EXPECT_EQ(msg, c.msg + std::to_string(made) + " features");
        else
            EXPECT_EQ(msg, c.msg);
        // The surface is gone exactly when one was replaced.
        EXPECT_EQ(first_of_type("top", DML_F_TYPE_SURFACE) < 0, c.replaced == 1);
        EXPECT_EQ(made > 1, c.replaced == 1) << "strokes in the surface's place";
        ASSERT_NO_FATAL_FAILURE(undo());
        EXPECT_EQ(feats("top"), top);
    }
}

} // namespace

namespace {

/* ---- the surface resize: its progress and its status line ---- */

/* top of a copy of "sel" holds two surfaces: A, an island from (0, 0) to
 * (9, 6) inch with 1,000 square holes, and B, an island from (10, 0) to
 * (11, 1) with one hole. */
void many_holes(const std::string &dir)
{
    // Rewrites top of the "selholes" copy. Islands are written going one way round and holes the
    // other.
    std::ofstream out(dir + "/steps/s/layers/top/features");
    out << "F 2\nU INCH\n$0 r10\n";
    auto square = [&out](double x1, double y1, double x2, double y2, char kind) {
        if (kind == 'I')
            out << "OB " << x1 << " " << y1 << " I\nOS " << x1 << " " << y2 << "\nOS " << x2 << " " << y2
                << "\nOS " << x2 << " " << y1 << "\nOS " << x1 << " " << y1 << "\nOE\n";
        else
            out << "OB " << x1 << " " << y1 << " H\nOS " << x2 << " " << y1 << "\nOS " << x2 << " " << y2
                << "\nOS " << x1 << " " << y2 << "\nOS " << x1 << " " << y1 << "\nOE\n";
    };
    out << "S P 0\n";
    square(0, 0, 9, 6, 'I');
    // 40 × 25 = 1,000 holes of 0.1 inch. x runs from 0.2 to 8.1 and y from 0.2 to 5.1, all inside
    // A's island of 9 × 6 inch.
    for (int i = 0; i < 40; i++)
        for (int j = 0; j < 25; j++)
            square(0.2 + 0.2 * i, 0.2 + 0.2 * j, 0.3 + 0.2 * i, 0.3 + 0.2 * j, 'H');
    out << "SE\nS P 0\n";
    square(10, 0, 11, 1, 'I');
    square(10.4, 0.4, 10.6, 0.6, 'H');
    out << "SE\n";
}

// Copies "sel" as "selholes" once per program, with many_holes applied to the copy.
int holes_step()
{
    static int stp = NULL_DID;
    if (!still_open(stp, "selholes", "s"))
        stp = open_job_copy("sel", "selholes", "s", many_holes);
    return stp;
}

/* A progress clock that notes every progress dialog on screen. */
double watch_progress()
{
    // Its own time counter, separate from cancel_on_l2's. It only logs the dialogs and never
    // cancels.
    static double t = 0;
    t += 10;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *p = qobject_cast<QProgressDialog *>(w);
        if (p && p->isVisible())
            labels_seen += p->windowTitle().toStdString() + ":" + p->labelText().toStdString() + "|";
    }
    return t;
}

// Fixture on the "selholes" copy, with feature 0 being surface A and feature 1 surface B.
class Holes : public Ops
{
protected:
    void open_job() override { open_top("selholes", holes_step); }

    /* The area of every surface of a layer. */
    double area(const char *name)
    {
        const int id = lyr(name);
        // Every non-surface adds 0, because a stays 0.
        double sum = 0;
        int cnum = 0;
        dml_f_struc f{};
        while (dml__f_next(id, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            double a = 0;
            if (F_TYPE(&f) == DML_F_TYPE_SURFACE)
                EXPECT_EQ(mat__cont_area(F_SURFACE_CONT(&f), &a), E_OK);
            sum += a;
            dml__f_arr_free(&f, 1);
        }
        return sum;
    }
    std::string status_line(int page)
    {
        // The status line may be the label itself or a widget around it. The first QLabel inside
        // is the fallback, and "?" means none was found.
        void *outer = nullptr, *inner = nullptr;
        EXPECT_EQ(gui__page_get_widget(page, "status_line", &outer, &inner), E_OK);
        auto *label = inner ? qobject_cast<QLabel *>(static_cast<QWidget *>(inner)) : nullptr;
        if (!label && outer)
            label = static_cast<QWidget *>(outer)->findChild<QLabel *>();
        return label ? label->text().toStdString() : "?";
    }
};

TEST_F(Holes, the_progress_comes_only_above_a_thousand_holes)
{
    const std::string top = feats("top");
    const double before = area("top");
    struct holes_case {
        const char *id;
        std::initializer_list<int> sel;
        bool progress;
    } cases[] = {{"b_1", {1}, false}, {"a_1000", {0}, false}, {"a_and_b_1001", {0, 1}, true}};
    for (const holes_case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(select("top", c.sel));
        labels_seen.clear();
        ASSERT_EQ(gen__com_progress_set_clock(watch_progress), E_OK);
        gen__com_progress_reset(0);
        const int status = run_edt("sel_resize_surface,island_size=0,hole_size=0.002");
        gen__com_progress_set_clock(nullptr);
        gen__com_progress_reset(0);
        ASSERT_EQ(status, E_OK);
        // The log holds every dialog seen, so the check asks only whether the resize dialog
        // appeared.
        EXPECT_EQ(labels_seen.find("Resizing surfaces ...") != std::string::npos, c.progress) << labels_seen;
        EXPECT_NE(area("top"), before) << "the holes were resized";
        ASSERT_NO_FATAL_FAILURE(undo());
        // The undo must restore the exact area, not a close one.
        EXPECT_DOUBLE_EQ(area("top"), before);
        EXPECT_EQ(feats("top"), top);
    }
}

TEST_F(Holes, the_popup_status_line_counts_the_resized_holes)
{
    // Popup 26 is the surface resize popup. Its page is kept in resize_surf_page.
    ASSERT_EQ(edt__fselect_popup_open(edt_num, 26, pd(), "menubar"), E_OK);
    const int page = edt__fselect_g(edt_num)->resize_surf_page;
    ASSERT_GE(page, 0);
    struct count_case {
        int count;
        const char *text;
    } cases[] = {{1, "One hole resized"}, {0, "0 holes resized"}, {1001, "1001 holes resized"}};
    for (const count_case &c : cases) {
        SCOPED_TRACE(c.count);
        ASSERT_EQ(edt__fselect_holes_resized_show(page, c.count), E_OK);
        EXPECT_EQ(status_line(page), c.text);
    }
    /* a run clears the line and writes its own count: B's one hole */
    ASSERT_EQ(edt__fselect_status_line_set(page, "old"), E_OK);
    ASSERT_NO_FATAL_FAILURE(select("top", {1}));
    ASSERT_EQ(run_edt("sel_resize_surface,island_size=0,hole_size=0.002"), E_OK);
    EXPECT_EQ(status_line(page), "One hole resized");
    ASSERT_NO_FATAL_FAILURE(undo());
    int screen = -1;
    // The popup's screen is destroyed so the next test does not find it open.
    ASSERT_EQ(gui__screen_find(edt_num, "sel_resize_surface", &screen), E_OK);
    ASSERT_EQ(gui__screen_destroy(screen), E_OK);
}

} // namespace

namespace {

/* ---- moves and turns on the demo job ---- */

TEST_F(DemoSurf, quarter_turns_swap_a_rectangle_symbol_and_free_turns_keep_it_at_a_free_angle)
{
    const std::string top = feats("top");
    int jobid = NULL_DID, kind = -1, rect = -1, rot = -1;
    ASSERT_EQ(jox__db_get_job_id("demosurf", &jobid), E_OK);
    ASSERT_EQ(dml__fsym_get_by_name(jobid, "rect20x30", 0, 0, &kind, &rect), E_OK);
    ASSERT_EQ(dml__fsym_get_by_name(jobid, "rect30x20", 0, 0, &kind, &rot), E_OK);
    // Index 6 is the pad demo_prepare appended after the six original features of top.
    const int pad = 6;
    struct turn_case {
        const char *id;
        std::vector<const char *> angles; /* one run each */
        int sym;
        int orient;
        double degrees; /* the pad's own angle */
    } cases[] = {
        {"plus_90", {"90"}, rot, 0, 0},
        {"plus_270", {"270"}, rot, 0, 0},
        {"plus_180", {"180"}, rect, 0, 0},
        {"plus_45", {"45"}, rect, DML_F_ORIENT_FREE, 45},
        {"plus_30_then_60", {"30", "60"}, rot, 0, 0},
    };
    for (const turn_case &c : cases) {
        SCOPED_TRACE(c.id);
        for (const char *angle : c.angles) {
            ASSERT_NO_FATAL_FAILURE(select("top", {pad}));
            ASSERT_EQ(run_edt(std::string("sel_transform,mode=Axis,oper=Rotate,angle=") + angle), E_OK);
        }
        dml_f_struc f{};
        ASSERT_EQ(dml__f_get(lyr("top"), pad, &f, __FILE__, __LINE__), E_OK);
        EXPECT_EQ(f.sym, c.sym);
        EXPECT_EQ(F_SYM_TYPE(&f), kind);
        EXPECT_EQ(F_ORIENT(&f), c.orient);
        // f.angle is in radians and is converted to degrees for the check.
        EXPECT_NEAR(f.angle * 180 / M_PI, c.degrees, 1e-6);
        EXPECT_EQ(f.f.pad.x, 3 * U) << "turned about its own centre";
        dml__f_arr_free(&f, 1);
        // One undo per run, so a case with two angles needs two.
        for (size_t i = 0; i < c.angles.size(); i++)
            ASSERT_NO_FATAL_FAILURE(undo());
        EXPECT_EQ(feats("top"), top);
    }
}

TEST_F(DemoSurf, a_move_on_the_component_layer_turns_the_rest_of_the_run_into_a_transform)
{
    ASSERT_NO_FATAL_FAILURE(also("comp_+_top", 2));
    const std::string top = feats("top");
    fselect fs{};
    // Op 2 (move) by half an inch, with nothing selected and comp_+_top affected.
    fs.op = 2;
    fs.u.move.dx = U / 2;
    ASSERT_EQ(edt__fselect_apply(edt_num, &fs), E_OK);
    // After the component layer the driver rewrites fs to op 3 with the same offset in x_offset.
    // Later layers such as top get the transform.
    EXPECT_EQ(fs.op, 3) << "the later layers were given the transform";
    EXPECT_EQ(fs.u.trans.x_offset, U / 2);
    dml_f_struc f{};
    ASSERT_EQ(dml__f_get(lyr("top"), 1, &f, __FILE__, __LINE__), E_OK);
    // top's s20 pad (feature 1) moves from (1, 1) to (1.5, 1).
    EXPECT_EQ(f.f.pad.x, U + U / 2) << "top, after the component layer, moved by the same offset";
    EXPECT_EQ(f.f.pad.y, U);
    dml__f_arr_free(&f, 1);
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(feats("top"), top);
}

TEST_F(DemoSurf, two_points_move_the_s20_pad_on_screen)
{
    const std::string top = feats("top");
    ASSERT_NO_FATAL_FAILURE(select("top", {1}));
    settle();
    const QImage before = saved("main_da");
    ASSERT_EQ(edt__fselect_move_enter(edt_num, 2), E_OK);
    // Two button-1 presses, at (1, 1) and then at (1.5, 1), give a half-inch move and leave state
    // 104.
    ASSERT_EQ(press(1, U, U), E_OK);
    ASSERT_EQ(press(1, U + U / 2, U), E_OK);
    EXPECT_NE(edt()->mouse_state, 104);
    dml_f_struc f{};
    ASSERT_EQ(dml__f_get(lyr("top"), 1, &f, __FILE__, __LINE__), E_OK);
    EXPECT_EQ(f.f.pad.x, U + U / 2);
    dml__f_arr_free(&f, 1);
    edt__fselect_clear(edt_num, NULL_DID, 0, 1);
    settle();
    const QImage after = saved("main_da");
    // A picture of one colour, taken from pixel (2, 2) of the window. Comparing against it asks
    // whether anything is drawn near a point.
    const QImage blank = [&] {
        QImage img = after;
        img.fill(after.pixel(2, 2));
        return img;
    }();
    EXPECT_TRUE(differ(blank, after, U + U / 2, U)) << "the pad drawn in its new box";
    EXPECT_FALSE(differ(blank, after, U, U)) << "nothing left in the old box";
    EXPECT_TRUE(differ(blank, before, U, U)) << "it was there before";
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(feats("top"), top);
}

} // namespace

namespace {

/* ---- two editors, components on the demo job ---- */

TEST_F(Ops, a_popup_opened_in_two_editors_gives_each_editor_its_own_screen)
{
    ASSERT_EQ(run_line("open_entity,job=demo,type=step,name=pcb"), E_OK);
    int other = -1;
    // The editor of the demo job's pcb step, which must differ from this test's editor.
    ASSERT_EQ(edt__data_find_stp(PCB, &other), E_OK);
    ASSERT_GE(other, 0);
    ASSERT_NE(other, edt_num);
    // Its destructor puts back the other editor's table and closes it, even when an ASSERT ends
    // the test early.
    struct close_other {
        int n;
        ~close_other()
        {
            fsel_cmd_fx::restore(n);
            testing::internal::CaptureStderr();
            edt__data_close(n);
            testing::internal::GetCapturedStderr();
            settle();
        }
    } closer{other};
    // The second editor gets the test table too, so its transform popup can open.
    ASSERT_EQ(fsel_cmd_fx::register_table(other), E_OK);
    ASSERT_EQ(edt__fselect_popup_open(edt_num, 3, pd(), "menubar"), E_OK);
    ASSERT_EQ(edt__fselect_popup_open(other, 3, edt__data_rec(other)->page, "menubar"), E_OK);
    const int mine = edt__fselect_g(edt_num)->trans_page, theirs = edt__fselect_g(other)->trans_page;
    ASSERT_GE(mine, 0);
    ASSERT_GE(theirs, 0);
    EXPECT_NE(mine, theirs);
    EXPECT_TRUE(shown(mine));
    EXPECT_TRUE(shown(theirs));
    // Different pages are not enough: the two popups must also sit in two separate windows.
    EXPECT_NE(widget("mode", mine)->window(), widget("mode", theirs)->window()) << "two windows on screen";
    int s1 = -1, s2 = -1;
    ASSERT_EQ(gui__screen_find(edt_num, "sel_trans", &s1), E_OK);
    ASSERT_EQ(gui__screen_find(other, "sel_trans", &s2), E_OK);
    EXPECT_GE(s1, 0);
    EXPECT_GE(s2, 0);
    EXPECT_NE(s1, s2);
    /* opened again in the second editor: still its one page */
    ASSERT_EQ(edt__fselect_popup_open(other, 3, edt__data_rec(other)->page, "menubar"), E_OK);
    EXPECT_EQ(edt__fselect_g(other)->trans_page, theirs);
    EXPECT_EQ(edt__fselect_g(edt_num)->trans_page, mine);
}

/* The demo copy's components on comp_+_top (inch): R1 at (1, 1) over top's
 * s20 pad, U1 at (1.5, 2) inside top's surface, R2 at (2, 1) turned 90
 * degrees away from everything, TP1 at (2, 1.5) over top's rect20x30 pad. */
class DemoComps : public DemoSurf
{
protected:
    int comp_top = NULL_DID, edaid = NULL_DID;

    // Besides the DemoSurf setup, comp_+_top is made affected and the step's EDA id is fetched.
    // Tests need both to name components.
    void SetUp() override
    {
        DemoSurf::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(also("comp_+_top", 2));
        comp_top = lyr("comp_+_top");
        ASSERT_EQ(dml__eda_get_edaid(edt()->stpid, &edaid), E_OK);
        ASSERT_NE(edaid, NULL_DID);
    }
    /* The component of that reference designator on the top side. */
    const dml_eda_comp_struc *comp(const char *name)
    {
        // Component c of the layer is named through the EDA data's top side at the same index, so
        // both lists are taken to be in the same order.
        const dml_lyr_struc *l = dml_table[comp_top].ptr.lyr;
        for (int c = 0; c < l->num_comps; c++) {
            const char *n = nullptr;
            EXPECT_EQ(dml__eda_get_comp_name_p(edaid, EDA_SIDE_TOP, c, &n), E_OK);
            if (n && std::string(n) == name)
                return &l->comps[c];
        }
        ADD_FAILURE() << name;
        return nullptr;
    }
    /* The selected features of comp_+_top, as the components they stand for
     * ("body" when the component's own feature, "toeprint" else). */
    std::string selected_comps()
    {
        // A selected body feature gives "name;". A selected toeprint gives "name.toeprint;", but
        // only if its index is within the layer and is not the body's own index.
        std::string out;
        const dml_lyr_struc *l = dml_table[comp_top].ptr.lyr;
        for (int c = 0; c < l->num_comps; c++) {
            const char *n = nullptr;
            EXPECT_EQ(dml__eda_get_comp_name_p(edaid, EDA_SIDE_TOP, c, &n), E_OK);
            const dml_eda_comp_struc &cp = l->comps[c];
            if (F_SELECT(DML_LYR_F(l) + cp.nf))
                out += std::string(n ? n : "?") + ";";
            for (int k = 0; k < cp.num_toeprints; k++)
                if (IS_BOUNDED(cp.toeprints[k].nf, l->num_f) && cp.toeprints[k].nf != cp.nf &&
                    F_SELECT(DML_LYR_F(l) + cp.toeprints[k].nf))
                    out += std::string(n ? n : "?") + ".toeprint;";
        }
        return out;
    }
};

TEST_F(DemoComps, a_reference_selection_on_a_component_layer_selects_whole_components)
{
    ASSERT_EQ(run_edt("work_layer,name=comp_+_top"), E_OK);
    ASSERT_EQ(run_edt("affected_layer,name=top,mode=single,affected=no"), E_OK);
    struct comp_case {
        const char *id;
        int mode;
        const int types[5];
        const char *want; /* the components selected, by their own features */
    } cases[] = {
        {"touching_top", 0, {1, 1, 1, 1, 1}, "R1;U1;TP1;"},
        {"apart_from_top", 1, {1, 1, 1, 1, 1}, "R2;"},
        {"covered_by_the_surface", 2, {0, 0, 1, 0, 0}, "U1;"},
    };
    for (const comp_case &c : cases) {
        SCOPED_TRACE(c.id);
        int count = -1;
        ASSERT_EQ(edt__ffilter_ref_select(edt_num, "top", 0, c.mode, c.types, 0, nullptr, 0, nullptr, 0, nullptr,
                                          &count),
                  E_OK);
        EXPECT_EQ(selected_comps(), c.want);
        // count must equal the number of components expected, which is the number of ';' in want.
        EXPECT_EQ(count, (int)std::count(c.want, c.want + std::strlen(c.want), ';'));
        edt__fselect_clear(edt_num, NULL_DID, 0, 1);
    }
}

TEST_F(DemoComps, the_component_filter_decides_which_components_are_tested)
{
    ASSERT_EQ(run_edt("work_layer,name=comp_+_top"), E_OK);
    ASSERT_EQ(run_edt("affected_layer,name=top,mode=single,affected=no"), E_OK);
    f_filter *popup = nullptr;
    ASSERT_EQ(edt__ffilter_find(edt_num, EDT_FFILTER_POPUP, nullptr, &popup), E_OK);
    ASSERT_NE(popup, nullptr);
    struct filter_off {
        std::function<void()> reset;
        // Its destructor resets the popup's component filter even when an ASSERT ends the test
        // early.
        ~filter_off() { reset(); }
    } off{[this] { run_edt("filter_comp_reset,filter_name=popup"); }};
    // Only reference designators matching R* are tested. U1 and TP1 touch top too but are skipped.
    ASSERT_EQ(run_edt("filter_comp_set,filter_name=popup,ref_des_names=R*"), E_OK);
    int count = -1;
    ASSERT_EQ(edt__ffilter_ref_select(edt_num, "top", 0, 0, all_types, 0, nullptr, 0, nullptr, 0, nullptr, &count),
              E_OK);
    EXPECT_EQ(selected_comps(), "R1;") << "U1 and TP1 touch too but fail the filter";
    EXPECT_EQ(count, 1);
    edt__fselect_clear(edt_num, NULL_DID, 0, 1);
}

TEST_F(DemoComps, a_pick_on_the_component_layer_shows_the_components_line)
{
    const dml_eda_comp_struc *r1 = comp("R1");
    ASSERT_NE(r1, nullptr);
    ASSERT_GT(r1->num_toeprints, 0);
    struct pick_case {
        const char *id;
        int lyrid, ind;
        const char *starts;
    } cases[] = {
        {"the_body", comp_top, r1->nf, "TOP #1 R1 "},
        {"a_toeprint", comp_top, r1->toeprints[0].nf, "TOP #1 R1 "},
        {"a_pad_of_top", lyr("top"), 1, ""},
    };
    for (const pick_case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(edt__ffilter_single_info(edt_num, c.lyrid, c.ind), E_OK);
        const std::string m = edt()->message ? edt()->message : "";
        if (*c.starts)
            EXPECT_EQ(m.rfind(c.starts, 0), 0u) << m;
        else
            EXPECT_EQ(m.find(" R1 "), std::string::npos) << m;
        EXPECT_FALSE(m.empty());
    }
}

TEST_F(DemoComps, a_dragged_selection_draws_its_components_at_the_offset)
{
    const dml_eda_comp_struc *r1 = comp("R1");
    ASSERT_NE(r1, nullptr);
    ASSERT_EQ(dml__f_select(comp_top, r1->nf, 1), E_OK);
    // top is hidden so its features do not mix with the drawn component at the points checked.
    ASSERT_EQ(run_edt("display_layer,name=top,display=no"), E_OK);
    settle();
    const QImage before = saved("main_da");
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    // Source (1, 1) and current point (1.5, 1.5) make an offset of half an inch up and right.
    g->move.src_x = U;
    g->move.src_y = U;
    g->move.cur_x = U + U / 2;
    g->move.cur_y = U + U / 2;
    // The last argument 0 draws the rubber band and 1 erases it again.
    ASSERT_EQ(edt__eda_sel_comps_rb_draw(edt_num, 0), E_OK);
    settle();
    const QImage drawn = saved("main_da");
    int items = 0;
    ASSERT_EQ(edt__gdisp_rb_count(edt_num, -1, &items), E_OK);
    // One item for R1's body and one per toeprint.
    EXPECT_EQ(items, 1 + r1->num_toeprints) << "the body and each toeprint";
    EXPECT_TRUE(differ(before, drawn, U + U / 2, U + U / 2)) << "R1 drawn half an inch up and right";
    EXPECT_FALSE(differ(before, drawn, U, U)) << "nothing drawn where R1 stands";
    EXPECT_FALSE(differ(before, drawn, 2 * U + U / 2, U + U / 2)) << "R2 unselected: not drawn at its offset";
    ASSERT_EQ(edt__eda_sel_comps_rb_draw(edt_num, 1), E_OK);
    settle();
    EXPECT_FALSE(differ(before, saved("main_da"), U + U / 2, U + U / 2)) << "erased again";
    edt__fselect_clear(edt_num, NULL_DID, 0, 1);
}

} // namespace

namespace {

/* ---- the driver's refusals, the anchor's display, the contour popup's default ---- */

TEST_F(Ops, no_affected_layer_stops_the_run_before_any_work)
{
    const std::string top = feats("top");
    /* top, the only affected layer, taken off the screen: no work layer */
    ASSERT_EQ(run_edt("display_layer,name=top,display=no"), E_OK);
    const int undo_before = newest_undo();
    const int status = apply(1);
    // A run that wrongly succeeds is undone so the shared copy stays as it was.
    if (status == E_OK)
        ASSERT_NO_FATAL_FAILURE(undo()); /* the shared job as it was */
    EXPECT_EQ(status, EDT_FSELECT_STATUS_NO_LYR);
    EXPECT_EQ(feats("top"), top);
    EXPECT_EQ(newest_undo(), undo_before) << "no undo step";
}

TEST_F(DemoSurf, breaking_islands_and_holes_of_a_line_fails_and_leaves_the_layer)
{
    const std::string top = feats("top");
    const int line = first_of_type("top", DML_F_TYPE_LINE);
    ASSERT_GE(line, 0);
    ASSERT_NO_FATAL_FAILURE(select("top", {line}));
    const int status = run_edt("sel_break_isl_hole,islands_layer=isl_line,holes_layer=hls_line");
    // A line is not a surface, so the break fails with this status.
    EXPECT_EQ(status, 53006) << "not a surface";
    // The top dump is unchanged, so whatever the run did before failing was undone.
    EXPECT_EQ(feats("top"), top) << "undone";
}

TEST_F(Ops, the_anchor_pick_marks_the_point_and_writes_it_into_the_popup)
{
    ASSERT_EQ(edt__fselect_popup_open(edt_num, 3, pd(), "menubar"), E_OK);
    const int page = edt__fselect_g(edt_num)->trans_page;
    ASSERT_GE(page, 0);
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 111), E_OK);
    settle();
    const QImage before = saved("main_da");
    /* a point a little off the pad at (2, 2): the snap takes the pad's centre */
    ASSERT_EQ(press(1, U + U / 2, U + U / 2), E_OK);
    settle();
    const QImage after = saved("main_da");
    const int x = edt__fselect_g(edt_num)->x_anchor, y = edt__fselect_g(edt_num)->y_anchor;
    EXPECT_TRUE(differ(before, after, x, y)) << "the marker at the anchor";
    EXPECT_FALSE(differ(before, after, 3 * U, 3 * U + U / 2)) << "nothing elsewhere";
    // The anchor button's label starts "Anchor : " and carries the X value.
    const std::string text = text_of("anchor", page); /* the button's label */
    EXPECT_EQ(text.rfind("Anchor : ", 0), 0u) << text;
    EXPECT_NE(text.find("X = 1.5"), std::string::npos) << text;
    ASSERT_EQ(press(2, U, U), E_OK);
}

TEST_F(Ops, the_contourize_popup_first_opens_on_the_configured_break_to_islands)
{
    /* the parameter as the full system's table has it (a text, empty by
     * default); the viewer leaves it out, the row here is the viewer's level */
    if (gen__cfg_find("edt_cont_brk2islands") < 0) {
        gen_cfg_param_struc row{};
        row.type = GEN_CFG_TEXT;
        row.name = row.desc = "edt_cont_brk2islands";
        row.max_len = 512;
        row.loc_mask = GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX;
        row.def_val = "";
        ASSERT_EQ(gen__cfg_params_set(&row, 1), E_OK);
    }
    struct param_off {
        // Its destructor unsets the parameter at the JOX level, even when an ASSERT ends the test
        // early.
        ~param_off() { gen__cfg_set_level("edt_cont_brk2islands", nullptr, GEN_CFG_LEVEL_JOX); }
    } off;
    struct {
        const char *value; /* nullptr: unset */
        int option;        /* 0 "Yes ", 1 "No  " */
    } cases[] = {{"yes", 0}, {nullptr, 1}, {"no", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        ASSERT_EQ(gen__cfg_set_level("edt_cont_brk2islands", c.value, GEN_CFG_LEVEL_JOX), E_OK);
        ASSERT_EQ(edt__fselect_popup_open(edt_num, 14, pd(), "menubar"), E_OK);
        int screen = -1, page = -1;
        ASSERT_EQ(gui__screen_find(edt_num, "contourize", &screen), E_OK);
        ASSERT_GE(screen, 0);
        ASSERT_EQ(gui__screen_page_num(screen, &page), E_OK);
        EXPECT_TRUE(shown(page));
        int opt = -1;
        ASSERT_EQ(gui__page_get_option(page, "break_to_islands", &opt), E_OK);
        EXPECT_EQ(opt, c.option);
        // The screen is destroyed so the next case builds the popup again from the new setting.
        ASSERT_EQ(gui__screen_destroy(screen), E_OK);
    }
}

TEST_F(Ops, more_than_256_reference_layers_are_refused_not_aliased)
{
    /* l2 named once, and 257 times: one more than the index's layer field holds */
    struct {
        int times, status;
    } cases[] = {{1, E_OK}, {257, 139001}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.times);
        std::string names;
        for (int i = 0; i < c.times; i++)
            names += "l2;";
        int count = -1;
        // Stderr is captured only to keep the refusal's message out of the test output.
        testing::internal::CaptureStderr();
        const int status =
            edt__ffilter_ref_select(edt_num, names.c_str(), 0, 0, all_types, 0, nullptr, 0, nullptr, 0, nullptr, &count);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        if (c.status == E_OK)
            EXPECT_EQ(count, 3) << "the three pads of top over l2's pad";
        else
            EXPECT_EQ(total(), 0) << "nothing selected";
        // Cleared so the next case starts with nothing selected.
        edt__fselect_clear(edt_num, NULL_DID, 0, 1);
    }
}

} // namespace
