/* The panel tools of a step editor on the sample job: the frame merge,
 * the profile drawn into a rout layer, the active area, the automatic
 * step-and-repeat workers and the Automatic Step & Repeat Popup with its
 * alternatives grid. Each test works on a panel step "n2bpanel" and a
 * one-inch step "n2bunit" made for it in the sample job, and the job's
 * panel classes made for it; all of them go again afterwards. */
#include "edt_view_fixture.h"
#include "gui_page_p.h"
#include "iol.h"

#include <QImage>
#include <QLineEdit>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Sizes below are built as multiples or fractions of this, so AS_IN / 2 is half an inch and 9 *
// AS_IN / 2 is four and a half inches.
constexpr int AS_IN = 10160000; /* world units per inch */

/* The commands of the popups, for tests only, each calling its worker. */
gen_line_field_struc as_f_rout[] = {{.type = GEN_LINE_TEXT, .name = "layer", .def = "", .max_text_len = 64},
                                 {.type = GEN_LINE_REAL_DIST, .name = "width", .def = "0", .min_val = 0,
                                  .max_val = 100}};
// The single text field "step" that as_h_frame reads by name.
gen_line_field_struc as_f_step[] = {{.type = GEN_LINE_TEXT, .name = "step", .def = "", .max_text_len = 64}};

// Reads the two fields declared in as_f_rout for command cnum and runs the profile-to-rout worker
// only when reading succeeded. A missing layer text is passed as an empty string, which the worker
// refuses with EDT_STP_STATUS_EMPTY_LYR_NAME.
int as_h_rout(int cnum, int group)
{
    char *layer = nullptr;
    int width = 0;
    // The count 2 must match the number of name, type and pointer triples that follow.
    int status = jox__comm_get_args_cnum(group, cnum, 2, "layer", JOX_ARG_TEXT, &layer, "width", JOX_ARG_SIZE, &width);
    if (status == E_OK)
        status = edt__stp_prf_to_rout(group, layer ? layer : "", width);
    // Freed on both paths, so a text read before a failing status is not left allocated.
    if (layer)
        GEN_FREE(layer);
    return status;
}

// Same pattern as as_h_rout for the frame merge, but it passes 1 as the last argument, where the
// direct test call passes 0.
int as_h_frame(int cnum, int group)
{
    char *step = nullptr;
    int status = jox__comm_get_args_cnum(group, cnum, 1, "step", JOX_ARG_TEXT, &step);
    if (status == E_OK)
        status = edt__stp_frame_merge(group, step ? step : "", 1);
    if (step)
        GEN_FREE(step);
    return status;
}

// The entry names are the screen names the check functions get ("profile_to_rout",
// "coupons_frame"). register_table registers the table with a count of 2, which must equal the
// number of entries here.
gen_line_comm_struc as_table[] = {
    {.name = "profile_to_rout", .rtn = as_h_rout, .fields = as_f_rout, .num_fields = 2, .view_ok = 1},
    {.name = "coupons_frame", .rtn = as_h_frame, .fields = as_f_step, .num_fields = 1, .view_ok = 1},
};

// A question routine for edt__lyr_set_question_rtn that answers no every time, so rout_check and
// coupons_check return EDT_STP_STATUS_NO; TearDown removes it again.
int as_answer_no(int, const char *, int *ok_p)
{
    *ok_p = 0;
    return E_OK;
}

// Replaces the base fixture's editor with one on a new empty panel step, and gives the unit step a
// one-inch square profile so the workers have something to repeat.
class AutoSr : public edt_fx::Editor
{
protected:
    // made_pcl stays NULL_DID unless SetUp created the job's class set, so TearDown deletes only a
    // set it made itself.
    int panel = NULL_DID, unit = NULL_DID, made_pcl = NULL_DID;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(edt_fx::Editor::SetUp());
        // The editor the base fixture opened is closed; edt_num is -1 until edt__data_find_stp
        // fills it for the editor opened below.
        edt__data_close(edt_num);
        edt_num = -1;
        panel = make_step("n2bpanel");
        unit = make_step("n2bunit");
        dml_prf_set_struc prf{};
        prf.kind = DML_PRF_SET_RECT;
        prf.width = prf.height = AS_IN;
        ASSERT_EQ(dml__stp_prf_set(unit, &prf), E_OK);
        // add_class adds classes to JOB, so a job without a class set gets "n2bclasses" created
        // and linked here.
        int32_t pclid = NULL_DID;
        dml_data_arg a = DML_ARG("job_pclid", &pclid);
        ASSERT_EQ(dml__data_get(JOB, &a, 1), E_OK);
        if (pclid == NULL_DID) {
            ASSERT_EQ(dml__data_create(DML_ENT_TYPE_PCL, "n2bclasses", JOB, 0, &made_pcl), E_OK);
            dml_data_arg s = DML_ARG("job_pclid", made_pcl);
            ASSERT_EQ(dml__data_set(JOB, &s, 1), E_OK);
        }
        // The editor is opened by command line, then located by step id, because only the step id
        // is known here.
        ASSERT_EQ(edt_fx::run_line("open_entity,job=demo,type=step,name=n2bpanel"), E_OK);
        ASSERT_EQ(edt__data_find_stp(panel, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        edt_fx::settle();
    }
    void TearDown() override
    {
        // Clears the question routine so as_answer_no does not carry into a later test.
        edt__lyr_set_question_rtn(nullptr);
        // Unregistering and registering the editor again re-registers its commands, so the
        // as_table group added by register_table does not carry over.
        if (edt__data_rec(edt_num)) {
            jox__comm_unregister_editor(edt_num);
            jox__comm_register_editor(edt_num);
        }
        edt_fx::Editor::TearDown();
        // Deletion messages go to captured stderr and are discarded, keeping test output quiet.
        testing::internal::CaptureStderr();
        if (made_pcl != NULL_DID) {
            // The job is unlinked from the class set before the set itself is deleted.
            dml_data_arg s = DML_ARG("job_pclid", NULL_DID);
            dml__data_set(JOB, &s, 1);
            dml__data_delete(made_pcl);
        }
        // The IS_STP check skips ids whose creation failed or that no longer name a step.
        for (int id : {panel, unit})
            if (id != NULL_DID && IS_STP(id))
                dml__data_delete(id);
        testing::internal::GetCapturedStderr();
    }
    // Uses EXPECT rather than ASSERT so it can return a value; on failure it returns NULL_DID and
    // the message carries the name.
    int make_step(const char *name)
    {
        int id = NULL_DID;
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_STP, name, JOB, 0, &id), E_OK) << name;
        return id;
    }
    // The name is truncated to the size of e.name by snprintf; a utilisation factor of 1.0 leaves
    // the class size as given.
    void add_class(const char *name, int w, int h)
    {
        dml_pcl_elem e{};
        std::snprintf(e.name, sizeof(e.name), "%s", name);
        e.width = w;
        e.height = h;
        e.utilization_factor = 1.0;
        ASSERT_EQ(dml__stp_pcl_add(JOB, &e), E_OK);
    }
    // Fetches the step's repeat table, frees the copy of its lines and returns their count, which
    // is 0 for a step without a table.
    int sr_lines(int stpid)
    {
        dml_sr_struc sr = {nullptr, 0};
        dml_data_arg a = DML_ARG("sr", &sr);
        EXPECT_EQ(dml__data_get(stpid, &a, 1), E_OK);
        const int n = sr.num_s;
        if (sr.s)
            GEN_FREE(sr.s);
        return n;
    }
    // The auto step-and-repeat popup state held in the editor; tests read and write its fields
    // directly.
    edt_sr_mat_struc &sm() { return edt()->g.sr_mat; }
    void register_table()
    {
        ASSERT_EQ(jox__comm_register_group(edt_num, as_table, 2), E_OK);
    }
};

} // namespace

TEST_F(AutoSr, frame_merge_appends_another_steps_table_only)
{
    // The frame holds one repeat line: the unit 3 across and 4 up at one-inch pitch.
    const int frame = make_step("n2bframe");
    dml_sr_line_struc l{};
    l.id = unit;
    l.nx = 3;
    l.ny = 4;
    l.dx = l.dy = AS_IN;
    ASSERT_EQ(dml__stp_sr_insert(frame, &l, -1), E_OK);
    struct {
        const char *id;
        const char *step;
        int status;
        int lines;
    } cases[] = {{"itself", "n2bpanel", E_OK, 0}, {"misspelt", "n2bframex", 138002, 0}, {"frame", "n2bframe", E_OK, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Failing merges print to stderr, so each case captures it.
        testing::internal::CaptureStderr();
        EXPECT_EQ(edt__stp_frame_merge(edt_num, c.step, 0), c.status);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(sr_lines(panel), c.lines);
    }
    /* a row of 3 x 4 counts 12 repeats, as the compute-only worker counts */
    int n = 0;
    double util = 0;
    // A 3 by 4 inch panel with zero spacing holds 3 × 4 = 12 one-inch units. Covered area 12 of 12
    // square inches keeps the utilisation above 0.9.
    ASSERT_EQ(edt__stp_auto_sr_by_params(edt_num, "n2bunit", 0, 0, 0, 3 * AS_IN, 4 * AS_IN, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,
                                         0, &n, &util),
              E_OK);
    EXPECT_EQ(n, 12);
    EXPECT_GT(util, 0.9);
    // Still the single line the frame merge added.
    EXPECT_EQ(sr_lines(panel), 1) << "compute only leaves the step";
    testing::internal::CaptureStderr();
    // The frame is deleted here because TearDown removes only panel and unit.
    dml__data_delete(frame);
    testing::internal::GetCapturedStderr();
}

TEST_F(AutoSr, profile_to_rout_needs_a_profile_and_a_legal_new_name)
{
    int lyrid = NULL_DID;
    testing::internal::CaptureStderr();
    // The new panel has no profile yet, and the check below confirms that no layer was created
    // either.
    EXPECT_EQ(edt__stp_prf_to_rout(edt_num, "n2brout", 2540), EDT_STP_STATUS_NO_PRF);
    EXPECT_NE(edt__lyr_find_by_name(edt_num, "n2brout", &lyrid) == E_OK && lyrid != NULL_DID, true);
    EXPECT_EQ(edt__stp_prf_to_rout(edt_num, "", 2540), EDT_STP_STATUS_EMPTY_LYR_NAME);
    dml_prf_set_struc prf{};
    prf.kind = DML_PRF_SET_RECT;
    // A 4 by 5 inch profile, so the rout layer gets one feature per edge.
    prf.width = 4 * AS_IN;
    prf.height = 5 * AS_IN;
    ASSERT_EQ(dml__stp_prf_set(panel, &prf), E_OK);
    // The find below confirms the refused call created no such layer.
    EXPECT_NE(edt__stp_prf_to_rout(edt_num, "Rout Layer", 2540), E_OK) << "refused, never cut";
    int32_t exists = 0;
    EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "Rout Layer", panel, 0, &exists, &lyrid), E_OK);
    EXPECT_FALSE(exists);
    EXPECT_EQ(edt__stp_prf_to_rout(edt_num, "n2brout", 2540), E_OK);
    // Ends the capture started at the top of the test.
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "n2brout", panel, 0, &exists, &lyrid), E_OK);
    ASSERT_TRUE(exists);
    int num = 0;
    // dml__f_num_f gives the number of features in the layer.
    ASSERT_EQ(dml__f_num_f(lyrid, &num), E_OK);
    EXPECT_EQ(num, 4) << "four edges of the rectangle";
    testing::internal::CaptureStderr();
    // Deleting through the editor removes the panel's layer; the same layer on PCB is then removed
    // by id if it exists.
    edt__lyr_delete(edt_num, "n2brout");
    /* the matrix row gave the sample's pcb the layer too */
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "n2brout", PCB, 0, &exists, &lyrid), E_OK);
    if (exists)
        dml__data_delete(lyrid);
    testing::internal::GetCapturedStderr();
}

TEST_F(AutoSr, popups_are_refused_in_the_viewer_and_ask_under_a_test_table)
{
    testing::internal::CaptureStderr();
    // Without the test table the menu entry returns 8008 and leaves no screen behind.
    EXPECT_EQ(jox__edt_menu_action(edt_num, 544), 8008);
    int screen = -1;
    EXPECT_EQ(gui__screen_find(edt_num, "profile_to_rout", &screen), E_OK);
    EXPECT_EQ(screen, -1) << "the screen is gone again";
    testing::internal::GetCapturedStderr();

    register_table();
    // Opening the popup a second time returns the same screen rather than a new one.
    ASSERT_EQ(edt__stp_rout_popup(edt_num), E_OK);
    ASSERT_EQ(gui__screen_find(edt_num, "profile_to_rout", &screen), E_OK);
    ASSERT_GT(screen, 0);
    int again = -1;
    ASSERT_EQ(edt__stp_rout_popup(edt_num), E_OK);
    ASSERT_EQ(gui__screen_find(edt_num, "profile_to_rout", &again), E_OK);
    EXPECT_EQ(again, screen);
    // Chooses a new layer name for the rout check that follows.
    ASSERT_EQ(edt__stp_rout_layer_chosen(edt_num, "n2bnew"), E_OK);
    edt__lyr_set_question_rtn(as_answer_no);
    EXPECT_EQ(edt__stp_rout_check(edt_num, edt_num, -1, "profile_to_rout"), EDT_STP_STATUS_NO);
    // The extended error text stored for that status must be exactly this string.
    EXPECT_STREQ(gen__err_ext_get(EDT_STP_STATUS_NO), ".no.text.no.text.123");
    EXPECT_EQ(edt__stp_coupons_check(edt_num, edt_num, -1, "coupons_frame"), EDT_STP_STATUS_NO);
    // The screen is destroyed here.
    gui__screen_destroy(screen);
}

TEST_F(AutoSr, workers_leave_the_step_without_room_or_class)
{
    // Preset to 7 so the test sees that the worker wrote zeros rather than leaving the outputs
    // untouched.
    int n = 7;
    double util = 7;
    struct {
        const char *id;
        int width, height, top, bottom, left, right;
    } cases[] = {{"left+right=width", 4 * AS_IN, 4 * AS_IN, 0, 0, 2 * AS_IN, 2 * AS_IN}, {"bottom>height-top", 4 * AS_IN, 4 * AS_IN, AS_IN, 3 * AS_IN, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(edt__stp_auto_sr_by_params(edt_num, "n2bunit", 0, 0, 0, c.width, c.height, 0, 0, 0, 0, 0, 0, 1, 1,
                                             c.top, c.bottom, c.left, c.right, &n, &util),
                  E_OK);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(util, 0);
    }
    testing::internal::CaptureStderr();
    // A class pattern that matches no class, then a step name that does not exist; each is refused
    // with its own status.
    EXPECT_EQ(edt__stp_auto_sr_by_class(edt_num, "n2bunit", "nomatch*", 0, &n, &util), DML_STP_STATUS_NO_CLASS);
    EXPECT_EQ(edt__stp_auto_sr_by_params(edt_num, "n2bunitx", 0, 0, 0, AS_IN, AS_IN, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, &n,
                                         &util),
              EDT_STP_STATUS_NO_STEP);
    testing::internal::GetCapturedStderr();
    // None of the calls above wrote a repeat table.
    EXPECT_EQ(sr_lines(panel), 0);
}

TEST_F(AutoSr, popup_fields_mode_and_the_executor)
{
    ASSERT_EQ(edt__stp_auto_sr_open(edt_num), E_OK);
    // pd is the popup's page and is -1 when the popup is closed.
    ASSERT_NE(sm().pd, -1);
    /* no step: "ok" only rings */
    testing::internal::CaptureStdout();
    ASSERT_NE(button("ok", sm().pd), nullptr);
    button("ok", sm().pd)->click();
    // With no step chosen, "ok" does not reach the executor stub, so no STUB marker is printed.
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("STUB"), std::string::npos);
    /* a blank pattern becomes "*" */
    {
        QWidget *w = widget("class_name", sm().pd);
        // The named widget may be the line edit itself or contain one.
        QLineEdit *field = w ? (qobject_cast<QLineEdit *>(w) ? qobject_cast<QLineEdit *>(w) : w->findChild<QLineEdit *>())
                             : nullptr;
        ASSERT_NE(field, nullptr);
        field->setText("  \t ");
        emit field->returnPressed();
        edt_fx::settle();
        EXPECT_STREQ(sm().class_, "*");
    }

    /* parameters mode: left + right = width gives 138003 and nothing */
    ASSERT_EQ(edt__stp_auto_sr_set_step(edt_num, "n2bunit", 0), E_OK);
    // Mode 1 is the parameters mode the calculation below reads its fields in.
    sm().mode = 1;
    ASSERT_EQ(edt__stp_auto_sr_update(edt_num), E_OK);
    // Panel 4 inches wide with 2 inch left and 2 inch right margins: no width left for a unit.
    ASSERT_EQ(gui__page_set_text(sm().pd, "panel_width", "4"), E_OK);
    ASSERT_EQ(gui__page_set_text(sm().pd, "l_active", "2"), E_OK);
    ASSERT_EQ(gui__page_set_text(sm().pd, "r_active", "2"), E_OK);
    EXPECT_EQ(edt__stp_auto_sr_calc(edt_num), EDT_STP_STATUS_VALUE);
    EXPECT_EQ(sm().num_sr_mat, 0);
    // -1 means no alternative is selected.
    EXPECT_EQ(sm().num_select, -1);

    /* spacing: -100 inches refused, -99.999999 taken */
    ASSERT_EQ(gui__page_set_text(sm().pd, "r_active", "0"), E_OK);
    ASSERT_EQ(gui__page_set_text(sm().pd, "stp_margin_x", "-100"), E_OK);
    EXPECT_NE(edt__stp_auto_sr_read_params(edt_num), E_OK);
    ASSERT_EQ(gui__page_set_text(sm().pd, "stp_margin_x", "-99.999999"), E_OK);
    EXPECT_EQ(edt__stp_auto_sr_read_params(edt_num), E_OK);
    // -99.999999 × 10160000 = -1015999989.84, stored rounded as -1015999990.
    EXPECT_EQ(sm().dx, -1015999990);

    /* ok hands the 19 values on; the same values to the worker build the panel */
    ASSERT_EQ(gui__page_set_text(sm().pd, "stp_margin_x", "0"), E_OK);
    ASSERT_EQ(gui__page_set_text(sm().pd, "l_active", "0"), E_OK);
    // A 4 by 5 inch panel with a half-inch value gives exactly one alternative, which "ok" then
    // hands on.
    ASSERT_EQ(edt__stp_auto_sr_start(edt_num, "n2bunit", 1, 0, 4 * AS_IN, 5 * AS_IN, AS_IN / 2, 0, 0, 0, 0, 0), E_OK);
    ASSERT_EQ(sm().num_sr_mat, 1);
    testing::internal::CaptureStdout();
    button("ok", sm().pd)->click();
    // This time "ok" reaches the executor stub, which prints this marker.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("***** STUB ***** edt__comm_sr_auto_exec *****"),
              std::string::npos);
    int n = 0;
    double util = 0;
    // The same popup values passed straight to the worker, with the flag pair set as for building,
    // fill the panel.
    ASSERT_EQ(edt__stp_auto_sr_by_params(edt_num, "n2bunit", sm().num_stps, sm().xmin, sm().ymin, sm().width,
                                         sm().height, 0, sm().dx, sm().dy, sm().gold, sm().gold_side, sm().orient, 0,
                                         1, sm().top, sm().bottom, sm().left, sm().right, &n, &util),
              E_OK);
    // The active area starts half an inch in from the left and top, so at most 3.5 by 4.5 inches
    // hold 3 × 4 = 12 one-inch units.
    EXPECT_EQ(n, 12);
    mat_limits_struc lim{};
    ASSERT_EQ(dml__stp_prf_limits(panel, &lim), E_OK);
    EXPECT_EQ(lim.x_max - lim.x_min, 4 * AS_IN);
    dml_sr_active_struc act{};
    dml_data_arg a = DML_ARG("sr_active", &act);
    ASSERT_EQ(dml__data_get(panel, &a, 1), E_OK);
    EXPECT_EQ(act.left, AS_IN / 2);
    EXPECT_EQ(act.top, AS_IN / 2);
    EXPECT_GT(sr_lines(panel), 0);

    /* a new step keeps a gold flag set for the one before */
    sm().gold = 1;
    sm().gold_side = 2;
    const int other = make_step("n2bunit2");
    dml_prf_set_struc prf{};
    prf.kind = DML_PRF_SET_RECT;
    prf.width = prf.height = AS_IN;
    ASSERT_EQ(dml__stp_prf_set(other, &prf), E_OK);
    ASSERT_EQ(edt__stp_auto_sr_set_step(edt_num, "n2bunit2", 0), E_OK);
    EXPECT_EQ(sm().gold, 1);
    EXPECT_EQ(sm().gold_side, 2);
    // Closed before the step it showed is deleted.
    edt__stp_auto_sr_close(edt_num);
    testing::internal::CaptureStderr();
    dml__data_delete(other);
    testing::internal::GetCapturedStderr();
}

TEST_F(AutoSr, grid_of_three_alternatives_and_scrolling_five)
{
    /* by utilisation: 3 x 3 (9 of 9), 4.5 x 4.5 (16 of 20.25), 2.5 x 2.5 (4 of 6.25) */
    add_class("n2ba", 9 * AS_IN / 2, 9 * AS_IN / 2);
    add_class("n2bb", 3 * AS_IN, 3 * AS_IN);
    add_class("n2bc", 5 * AS_IN / 2, 5 * AS_IN / 2);
    ASSERT_EQ(edt__stp_auto_sr_open(edt_num), E_OK);
    edt_fx::settle();
    // The pattern matches only the three classes added above.
    std::snprintf(sm().class_, sizeof(sm().class_), "n2b*");
    // Passing 1 recalculates, giving one alternative per matching class.
    ASSERT_EQ(edt__stp_auto_sr_set_step(edt_num, "n2bunit", 1), E_OK);
    ASSERT_EQ(sm().num_sr_mat, 3);
    // gd is the drawing area of the alternatives grid.
    ASSERT_GE(sm().gd, 0);
    ASSERT_EQ(edt__stp_auto_sr_draw(edt_num), E_OK);
    edt_fx::settle();
    const std::string path = edt_fx::work() + "/tmp/n2b_da.xpm";
    std::filesystem::remove(path);
    // The grid is saved to a file and reloaded so its pixels can be checked.
    ASSERT_EQ(gui__page_draw_save(sm().pd, "da", path.c_str()), E_OK);
    const QImage img = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(img.isNull());
    // Colours are compared without the alpha byte, hence the mask.
    const QRgb band = (QRgb)gui__x_color_pixel(608585) & 0xffffff;
    const QRgb fill = (QRgb)gui__x_color_pixel(328068) & 0xffffff;
    int W = 0, H = 0;
    ASSERT_EQ(gui__x_get_size(sm().gd, &W, &H), E_OK);
    // Fill pixel counts for each cell of the 2 by 2 grid, indexed 2 * row + column.
    int counts[4] = {0, 0, 0, 0};
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 2; c++) {
            SCOPED_TRACE(2 * r + c);
            int cell[4], preview[4], bnd[4];
            // The cell, preview and band boxes are given as x0, y0, x1, y1 with y upwards, so each
            // y is turned into a pixel row as H - y.
            ASSERT_EQ(edt__stp_auto_sr_cell_box(edt_num, r, c, H, cell, preview, bnd), E_OK);
            /* world y upwards: pixel row H - y */
            EXPECT_EQ(img.pixel(bnd[2] - 8, H - (bnd[1] + bnd[3]) / 2) & 0xffffff, band) << "band";
            int black = 0;
            // Looks for black in three rows around the cell's top edge, allowing one pixel of
            // rounding.
            for (int y = H - cell[3] - 1; y <= H - cell[3] + 1; y++)
                black += (img.pixel((cell[0] + cell[2]) / 2, y) & 0xffffff) == 0;
            EXPECT_GT(black, 0) << "frame";
            for (int y = H - preview[3]; y < H - preview[1]; y++)
                for (int x = preview[0]; x < preview[2]; x++)
                    counts[2 * r + c] += (img.pixel(x, y) & 0xffffff) == fill;
        }
    EXPECT_GT(counts[0], 0);
    EXPECT_GT(counts[1], 0);
    EXPECT_GT(counts[2], 0);
    // With three alternatives, the fourth cell has no preview.
    EXPECT_EQ(counts[3], 0) << "the fourth cell keeps frame and band only";
    /* one scale: the smaller panel is drawn smaller */
    EXPECT_GT(counts[1], counts[0]);
    EXPECT_GT(counts[0], counts[2]);

    /* a click selects the second cell */
    int cell[4], preview[4], bnd[4];
    ASSERT_EQ(edt__stp_auto_sr_cell_box(edt_num, 0, 1, H, cell, preview, bnd), E_OK);
    // Presses at the centre of the second cell, given in the same coordinates cell_box returned.
    ASSERT_EQ(gui__page_draw_send_event(sm().pd, "da", 1, 0, 1, (cell[0] + cell[2]) / 2, (cell[1] + cell[3]) / 2),
              E_OK);
    EXPECT_EQ(sm().num_select, 1);
    // Selecting an alternative copies its class width into the popup state.
    EXPECT_EQ(sm().width, 9 * AS_IN / 2) << "the class is applied";
    /* its selection frame is drawn in 990000 */
    ASSERT_EQ(gui__page_draw_save(sm().pd, "da", path.c_str()), E_OK);
    const QImage sel = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    const QRgb red = (QRgb)gui__x_color_pixel(990000) & 0xffffff;
    int reds = 0;
    // Counts pixels of the selection colour inside the selected cell.
    for (int y = H - cell[3]; y < H - cell[1]; y++)
        for (int x = cell[0]; x < cell[2]; x++)
            reds += (sel.pixel(x, y) & 0xffffff) == red;
    EXPECT_GT(reds, 100);

    /* five alternatives: bar values 0, 1, 2 show 0, 2, 4; 3 and 4 show 0 */
    add_class("n2bd", 5 * AS_IN, 5 * AS_IN);
    add_class("n2be", 6 * AS_IN, 6 * AS_IN);
    // Recalculation picks up the two new classes for five alternatives.
    ASSERT_EQ(edt__stp_auto_sr_recalc(edt_num), E_OK);
    ASSERT_EQ(sm().num_sr_mat, 5);
    // The first shown alternative moves two at a time, one row of the two-column grid, while bar
    // values 3 and 4 go back to 0.
    const int expect[5] = {0, 2, 4, 0, 0};
    for (int v = 0; v < 5; v++) {
        SCOPED_TRACE(v);
        ASSERT_EQ(edt__stp_auto_sr_scroll(edt_num, v), E_OK);
        EXPECT_EQ(sm().first, expect[v]);
    }
    edt__stp_auto_sr_close(edt_num);
}

TEST_F(AutoSr, step_preview_marks_the_clicked_side_gold)
{
    ASSERT_EQ(edt__stp_auto_sr_open(edt_num), E_OK);
    edt_fx::settle();
    ASSERT_EQ(edt__stp_auto_sr_set_step(edt_num, "n2bunit", 1), E_OK);
    // gd_stp is the drawing area of the step preview.
    ASSERT_GE(sm().gd_stp, 0);
    int W = 0, H = 0;
    ASSERT_EQ(gui__x_get_size(sm().gd_stp, &W, &H), E_OK);
    ASSERT_EQ(sm().gold, 0);
    /* a press on the right bar marks it; one beside every bar clears it */
    ASSERT_EQ(gui__page_draw_send_event(sm().pd, "da_stp", 1, 0, 1, W - 10, H / 2), E_OK);
    EXPECT_EQ(sm().gold, 1);
    EXPECT_EQ(sm().gold_side, 0);
    edt_fx::settle();
    const std::string path = edt_fx::work() + "/tmp/n2b_da_stp.xpm";
    std::filesystem::remove(path);
    ASSERT_EQ(gui__page_draw_save(sm().pd, "da_stp", path.c_str()), E_OK);
    const QImage img = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(img.isNull());
    const QRgb gold = (QRgb)gui__x_color_pixel(856700) & 0xffffff;
    const QRgb fill = (QRgb)gui__x_color_pixel(328068) & 0xffffff;
    EXPECT_EQ(img.pixel(W - 10, H / 2) & 0xffffff, gold) << "the right bar";
    EXPECT_NE(img.pixel(10, H / 2) & 0xffffff, gold) << "the left bar";
    // A point just off the centre lies inside the drawn step.
    EXPECT_EQ(img.pixel(W / 2 + 5, H / 2 + 5) & 0xffffff, fill) << "the step, filled";
    // A press at the centre is beside every bar and clears the flag.
    ASSERT_EQ(gui__page_draw_send_event(sm().pd, "da_stp", 1, 0, 1, W / 2, H / 2), E_OK);
    EXPECT_EQ(sm().gold, 0);
    edt__stp_auto_sr_close(edt_num);
}

TEST_F(AutoSr, rectangle_relation_to_profile_and_repeats)
{
    // in lies within the one-inch unit profile; out lies 5 to 6 inches away from it.
    const mat_limits_struc in = {AS_IN / 4, AS_IN / 4, AS_IN / 2, AS_IN / 2}, out = {5 * AS_IN, 5 * AS_IN, 6 * AS_IN, 6 * AS_IN};
    mat_shape_struc rect{};
    ASSERT_EQ(mat__trans_limits_to_rect(&in, &rect), E_OK);
    int state = -1;
    ASSERT_EQ(dml__stp_rect_relation(unit, &rect, 1, 0, 0, &state), E_OK);
    EXPECT_EQ(state, 2) << "inside the profile";
    // The unit has no repeat table, so asking about repeats gives 0.
    ASSERT_EQ(dml__stp_rect_relation(unit, &rect, 0, 1, 0, &state), E_OK);
    EXPECT_EQ(state, 0) << "no repeats";
    mat_shape_struc far{};
    ASSERT_EQ(mat__trans_limits_to_rect(&out, &far), E_OK);
    ASSERT_EQ(dml__stp_rect_relation(unit, &far, 1, 0, 0, &state), E_OK);
    EXPECT_EQ(state, 1);
}

namespace {

/* An editor on a panel step of a copy of the sample job (the copy stays
 * open for a repeated run, as the other copies do). */
class AutoSrSaved : public edt_fx::Editor
{
protected:
    // job2 is the copy of the sample job; panel2 is its panel step.
    int job2 = NULL_DID, panel2 = NULL_DID;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(edt_fx::Editor::SetUp());
        edt__data_close(edt_num);
        edt_num = -1;
        const std::string demo = std::string(JOX_SOURCE_DIR) + "/samples/demo";
        ASSERT_NE(edt_fx::open_job_copy(demo.c_str(), "n2bdemo", "pcb"), NULL_DID);
        ASSERT_EQ(jox__db_get_job_id("n2bdemo", &job2), E_OK);
        int32_t exists = 0;
        // The copy stays open between runs, so the panel step is reused when it already exists.
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "n2bpanel", job2, 0, &exists, &panel2), E_OK);
        if (!exists)
            ASSERT_EQ(dml__stp_create(job2, "n2bpanel", -1, &panel2), E_OK);
        ASSERT_EQ(edt_fx::run_line("open_entity,job=n2bdemo,type=step,name=n2bpanel"), E_OK);
        ASSERT_EQ(edt__data_find_stp(panel2, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        edt_fx::settle();
    }
    // Reads the whole file in 512-byte chunks; a file that cannot be opened gives an empty string.
    static std::string file_text(const std::string &path)
    {
        std::string text;
        if (FILE *fp = std::fopen(path.c_str(), "r")) {
            char buf[512];
            size_t n = 0;
            while ((n = std::fread(buf, 1, sizeof(buf), fp)) > 0)
                text.append(buf, n);
            std::fclose(fp);
        }
        return text;
    }
};

} // namespace

TEST_F(AutoSrSaved, a_panel_filled_by_parameters_is_saved_with_table_active_area_and_profile)
{
    int n = 0;
    double util = 0;
    testing::internal::CaptureStdout();
    // Fills a 10 by 12 inch panel with the copy's "pcb" step, using half-inch and tenth-inch
    // values; stdout output from the worker is discarded.
    ASSERT_EQ(edt__stp_auto_sr_by_params(edt_num, "pcb", 0, 0, 0, 10 * AS_IN, 12 * AS_IN, AS_IN / 2, AS_IN / 10,
                                         AS_IN / 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, &n, &util),
              E_OK);
    testing::internal::GetCapturedStdout();
    EXPECT_GE(n, 6);
    EXPECT_GT(util, 0);
    testing::internal::CaptureStderr();
    // Saves the job copy so its step header can be read back from disk.
    ASSERT_EQ(iol__corsane_save_job(job2, nullptr, 0), E_OK);
    testing::internal::GetCapturedStderr();
    const std::string dir = edt_fx::work() + "/n2bdemo/steps/n2bpanel/";
    const std::string hdr = file_text(dir + "stephdr");
    std::string listing;
    // The listing of saved files appears only when the header check fails, to show what was
    // written.
    for (const auto &e : std::filesystem::recursive_directory_iterator(edt_fx::work() + "/n2bdemo/steps"))
        listing += e.path().string() + "\n";
    EXPECT_NE(hdr.find("STEP-REPEAT"), std::string::npos) << hdr << listing;
    EXPECT_NE(hdr.find("NAME=PCB"), std::string::npos) << hdr;
    EXPECT_NE(hdr.find("TOP_ACTIVE=0.5"), std::string::npos) << hdr;
    EXPECT_NE(hdr.find("LEFT_ACTIVE=0.5"), std::string::npos) << hdr;
    EXPECT_TRUE(std::filesystem::exists(dir + "profile")) << "the profile layer";
}
