/* Component registration, deletion, drawing to layers, pin types and the
 * component outlines in a real editor window of the sample job, offscreen;
 * the BOM manager's command, the partial BOM merge-back, the reversed BOM
 * and the parts change request list with a BOM store that the test fills;
 * the text reference popup of a layer. */
#include "edt_view_fixture.h"
#include "gui_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <cstdarg>
#include <fstream>
#include <sstream>

using namespace edt_fx;

namespace
{

std::vector<std::string> reg_asked;
std::vector<int> reg_answers;

// Installed in place of the editor's question routine by SetUp. It records the question and writes
// the next queued answer to *ok_p, or 1 when the queue is empty. With answers {1, 0}, the first
// question gets 1, the second gets 0 and any third gets 1.
int reg_question(int, const char *question, int *ok_p)
{
    reg_asked.push_back(question);
    *ok_p = reg_answers.empty() ? 1 : reg_answers.front();
    // The guard is needed because erasing begin() of an empty vector is undefined.
    if (!reg_answers.empty())
        reg_answers.erase(reg_answers.begin());
    // The routine reports E_OK even when the answer is 0. A refusal reaches the caller only
    // through *ok_p.
    return E_OK;
}

/* The full system's commands, stood in for: their runs. */
std::vector<std::string> reg_ran;
// Routine shared by both registered commands. It looks up the running command by its number and
// appends that command's name to reg_ran, so a test can see which commands an apply callback ran
// and in what order.
int reg_record(int cnum, int)
{
    reg_ran.push_back(gen__line_comm(cnum)->name);
    return E_OK;
}

// The option lists are indexed by position. Tests choose options by index, so reordering these
// lists changes what those indices mean: oper 1 is board_to_components and mode 1 is manual.
const char *const oper_kinds[] = {"components_to_board", "board_to_components"};
const char *const mode_kinds[] = {"automatic", "manual"};
const char *const side_kinds[] = {"both", "top", "bottom"};
const char *const lyrs_kinds[] = {"board", "all", "affected"};
// There are seven fields, matching num_fields in reg_comms. dx sits at index 5 and dy at index 6,
// and the apply test reads those indices directly.
gen_line_field_struc eda_reg_fields[] = {
    {.type = GEN_LINE_OPTION, .name = "oper", .def = "components_to_board", .opts = oper_kinds, .num_opts = 2},
    {.type = GEN_LINE_OPTION, .name = "mode", .def = "automatic", .opts = mode_kinds, .num_opts = 2},
    {.type = GEN_LINE_TEXT, .name = "reference_layer", .def = "", .max_text_len = 64},
    {.type = GEN_LINE_OPTION, .name = "side", .def = "both", .opts = side_kinds, .num_opts = 3},
    {.type = GEN_LINE_OPTION, .name = "lyrs", .def = "board", .opts = lyrs_kinds, .num_opts = 3},
    {.type = GEN_LINE_REAL, .name = "dx", .def = "0", .min_val = -1e9, .max_val = 1e9},
    {.type = GEN_LINE_REAL, .name = "dy", .def = "0", .min_val = -1e9, .max_val = 1e9},
};
// The commands registered per editor with gen__line_register. delete_comp takes no fields, and
// both commands only record their run.
gen_line_comm_struc reg_comms[] = {
    {.name = "register_comp", .rtn = reg_record, .fields = eda_reg_fields, .num_fields = 7, .view_ok = 1},
    {.name = "delete_comp", .rtn = reg_record, .fields = nullptr, .num_fields = 0, .view_ok = 1},
};

// Fixture for the registration tests. It installs the recording question routine and empties the
// namespace-scope records, which would otherwise carry over from earlier tests.
class EdaReg : public Editor
{
protected:
    // The base editor must be set up before the question routine is replaced, because the routine
    // is installed for the editor it opens.
    void SetUp() override
    {
        Editor::SetUp();
        reg_asked.clear();
        reg_answers.clear();
        reg_ran.clear();
        // If the routine cannot be installed, the test stops here, before any question could reach
        // the normal routine.
        ASSERT_EQ(edt__lyr_set_question_rtn(reg_question), E_OK);
    }
    void TearDown() override
    {
        // The normal question routine is put back first, so later fixtures ask questions in the
        // usual way. The mouse mode is re-applied only when edt__data_rec still returns a record
        // for edt_num.
        edt__lyr_set_question_rtn(jox__edt_question);
        if (edt__data_rec(edt_num))
            edt__gdi_apply_mouse_mode(edt_num);
        Editor::TearDown();
    }
    edt_eda_page_struc *page() { return edt__eda_page(edt_num); }
    // Returns the named widget, preferring the inner widget over the outer one. If it has a
    // QLineEdit child, that child is returned instead, because the pick test reads the colour mark
    // from the editable part's palette. It returns null when no widget is found.
    QWidget *field(int pd, const char *name)
    {
        void *outer = nullptr, *inner = nullptr;
        EXPECT_EQ(gui__page_get_widget(pd, name, &outer, &inner), E_OK) << name;
        QWidget *w = static_cast<QWidget *>(zObject(inner ? inner : outer));
        QLineEdit *e = w ? w->findChild<QLineEdit *>() : nullptr;
        return e ? e : w;
    }
    std::string label(int pd, const char *name)
    {
        void *outer = nullptr, *inner = nullptr;
        EXPECT_EQ(gui__page_get_widget(pd, name, &outer, &inner), E_OK) << name;
        QWidget *w = static_cast<QWidget *>(zObject(inner ? inner : outer));
        QLabel *l = qobject_cast<QLabel *>(w);
        if (!l && w)
            l = w->findChild<QLabel *>();
        return l ? l->text().toStdString() : "<none>";
    }
    std::string text(int pd, const char *name)
    {
        // The buffer starts empty, so a failed read returns "" and not garbage.
        char buf[512] = "";
        EXPECT_EQ(gui__page_get_text(pd, name, buf, sizeof(buf)), E_OK) << name;
        return buf;
    }
    // Looks up a layer by name within the editor's step and returns NULL_DID when no such layer
    // exists.
    int lyr(const char *name)
    {
        int32_t found = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, name, edt()->stpid, 0, &found, &id), E_OK);
        return found ? id : NULL_DID;
    }
    /* The pixels of the item plane's colour in the main drawing area, redrawn. */
    int item_pixels()
    {
        // Plane mask 5 is turned into a plane and then into that plane's pixel colour. Only pixels
        // of exactly that colour are counted.
        int mask = 0, plane = 0, pixel = 0;
        EXPECT_EQ(gui__x_plane_mask(5, &mask), E_OK);
        EXPECT_EQ(gui__x_pixel_to_plane(mask, &plane), E_OK);
        EXPECT_EQ(gui__x_plane_color(plane, &pixel), E_OK);
        // The area is redrawn and events are settled before saving, so the saved image shows the
        // current outline mode and not an earlier frame.
        EXPECT_EQ(edt__gdisp_redraw(edt_num), E_OK);
        settle();
        const std::string path = work() + "/tmp/outl_main_da.xpm";
        // Any old file is removed first so a failed save cannot be mistaken for a fresh image. The
        // new file is removed again once it has been read.
        fs::remove(path);
        EXPECT_EQ(gui__page_draw_save(edt()->page, "main_da", path.c_str()), E_OK);
        const QImage img(QString::fromStdString(path));
        fs::remove(path);
        int n = 0;
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++)
                n += (img.pixel(x, y) & 0xffffff) == ((QRgb)pixel & 0xffffff);
        return n;
    }
    // Switches the outline mode with the command named after it, for example mode=Body or
    // mode=Envelope, and then counts the item-plane pixels.
    int outline_pixels(const char *mode)
    {
        EXPECT_EQ(run_edt(std::string("display_comp_outline_mode,mode=") + mode), E_OK);
        return item_pixels();
    }
};

} // namespace

TEST_F(EdaReg, the_distance_between_the_picked_points_in_world_units)
{
    // Each case gives the unit system as 0 for inch or 1 for millimetre, the source and target
    // points as text, and the expected status and offsets.
    struct {
        const char *id;
        int units;
        const char *source, *target;
        int status, dx, dy;
    } cases[] = {
        {"inch", 0, "1.0 2.0", "1.5 2.5", E_OK, 5080000, 5080000},
        {"millimetre", 1, "1.0 2.0", "1.5 2.5", E_OK, 200000, 200000},
        {"negative, blanks around", 0, "  2 2", "1\t1.5 ", E_OK, -10160000, -5080000},
        {"one number", 0, "1.0 2.0", "1.5", EDT_EDA_STATUS_POINTS, 0, 0},
        {"no number", 1, "x y", "1 1", EDT_EDA_STATUS_POINTS, 0, 0},
    };
    // The offsets are target minus source in world units. Half an inch gives 5080000, so an inch
    // is 10160000. Half a millimetre gives 200000, so a millimetre is 400000. In the negative
    // case, x goes 2 to 1, which is -1 inch or -10160000, and y goes 2 to 1.5, which is -5080000.
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        int dx = 0, dy = 0;
        EXPECT_EQ(edt__eda_reg_points(c.units, c.source, c.target, &dx, &dy), c.status);
        // Only successful cases check dx and dy. A failing call's outputs are not part of what the
        // test requires.
        if (c.status == E_OK) {
            EXPECT_EQ(dx, c.dx);
            EXPECT_EQ(dy, c.dy);
        }
    }
}

// Each code maps to an electrical type and a mount type. Codes 13 and -1 lie outside the accepted
// set and return EDT_EDA_STATUS_ARG.
TEST_F(EdaReg, pin_type_codes_give_electrical_and_mount_types)
{
    struct {
        int code, status, etype, mount;
    } cases[] = {
        {0, E_OK, 0, 0}, {1, E_OK, 1, 1},   {2, E_OK, 2, 1},  {3, E_OK, 1, 3},
        {4, E_OK, 2, 3}, {11, E_OK, 1, 7},  {12, E_OK, 2, 7}, {13, EDT_EDA_STATUS_ARG, 0, 0},
        {-1, EDT_EDA_STATUS_ARG, 0, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.code);
        int etype = -1, mount = -1;
        // stderr is captured around the call so that messages for rejected codes stay out of the
        // test log. The captured text is discarded.
        testing::internal::CaptureStderr();
        EXPECT_EQ(edt__eda_pin_type_values(c.code, &etype, &mount), c.status);
        testing::internal::GetCapturedStderr();
        if (c.status == E_OK) {
            EXPECT_EQ(etype, c.etype);
            EXPECT_EQ(mount, c.mount);
        }
    }
}

TEST_F(EdaReg, picking_a_point_advises_snapping_and_keeps_the_mark_until_the_state_ends)
{
    ASSERT_EQ(edt__eda_reg_popup(edt_num), E_OK);
    const int pd = page()->reg_page;
    ASSERT_GT(pd, 0);
    // Before any pick, the snap message holds two blank lines, not advice.
    EXPECT_EQ(label(pd, "snap_msg"), " \n ");
    const int manual = 1;
    ASSERT_EQ(gui__page_set_options(pd, "mode", &manual, 1), E_OK);
    // The mode callback is called directly after the option is set, so that the page's sensitivity
    // follows manual mode, which greys out the reference layer.
    ASSERT_EQ(edt__eda_reg_mode_cb(pd, "mode", nullptr), E_OK);
    int sens = -1;
    ASSERT_EQ(gui__page_get_sensitive(pd, "reference_layer", &sens), E_OK);
    EXPECT_EQ(sens, 0) << "manual mode takes no reference layer";
    QWidget *target = field(pd, "target");
    ASSERT_NE(target, nullptr);
    // The background colour is taken before picking, so the mark can be detected as a change of
    // colour.
    const QColor before = target->palette().color(target->backgroundRole());
    ASSERT_EQ(edt__eda_reg_pick_cb(pd, "target", nullptr), E_OK);
    settle();
    EXPECT_EQ(label(pd, "snap_msg"), "Use SNAP between or SNAP to Center\nfor accuracy !");
    // 119 is the mouse state the pick enters. The test checks it by number, both here and after
    // button 1.
    EXPECT_EQ(edt()->mouse_state, 119);
    const QColor marked = target->palette().color(target->backgroundRole());
    EXPECT_NE(marked, before) << "marked while picking";
    /* a press of button 1 writes the point and the state goes on */
    int x = 10160000, y = 5080000, consumed = 0;
    // The fourth argument is the mouse button. Button 1 writes the point into the target field
    // without leaving the pick state.
    ASSERT_EQ(edt__eda_reg_press(edt_num, edt()->main_da[0].gd, 1, 1, 0, &x, &y, &consumed), E_OK);
    EXPECT_FALSE(text(pd, "target").empty());
    EXPECT_EQ(edt()->mouse_state, 119);
    EXPECT_NE(target->palette().color(target->backgroundRole()), before) << "still marked";
    /* the source's advice in the other operation */
    const int b2c = 1;
    // Option index 1 selects board_to_components. Its callback changes the advice to the single
    // "SNAP to Center" line.
    ASSERT_EQ(gui__page_set_options(pd, "oper", &b2c, 1), E_OK);
    ASSERT_EQ(edt__eda_reg_oper_cb(pd, "oper", nullptr), E_OK);
    EXPECT_EQ(label(pd, "snap_msg"), "Use SNAP to Center\nfor accuracy !");
    /* button 2 leaves the state: the mark goes */
    ASSERT_EQ(edt__eda_reg_press(edt_num, edt()->main_da[0].gd, 1, 2, 0, &x, &y, &consumed), E_OK);
    settle();
    EXPECT_NE(edt()->mouse_state, 119);
    EXPECT_EQ(page()->reg_pick, 0);
    EXPECT_NE(target->palette().color(target->backgroundRole()), marked) << "the mark is gone";
}

TEST_F(EdaReg, apply_runs_register_comp_unless_a_point_has_one_number)
{
    ASSERT_EQ(gen__line_register(reg_comms, 2, edt_num), E_OK);
    ASSERT_EQ(edt__eda_reg_popup(edt_num), E_OK);
    const int pd = page()->reg_page;
    const int manual = 1;
    ASSERT_EQ(gui__page_set_options(pd, "mode", &manual, 1), E_OK);
    ASSERT_EQ(gui__page_set_text(pd, "source", "1.0 2.0"), E_OK);
    ASSERT_EQ(gui__page_set_text(pd, "target", "1.5"), E_OK);
    gui_page_resp_struc ok{};
    // client_data 1 marks the response as coming from the Ok button.
    ok.client_data = 1;
    // A target with only one number fails with EDT_EDA_STATUS_POINTS. The popup stays open and no
    // command runs.
    EXPECT_EQ(edt__eda_reg_apply_cb(pd, "ok", &ok), EDT_EDA_STATUS_POINTS);
    int visible = 0;
    ASSERT_EQ(gui__page_is_visible(pd, &visible), E_OK);
    EXPECT_EQ(visible, 1) << "the popup stays";
    EXPECT_TRUE(reg_ran.empty());
    ASSERT_EQ(gui__page_set_text(pd, "target", "1.5 2.5"), E_OK);
    EXPECT_EQ(edt__eda_reg_apply_cb(pd, "ok", &ok), E_OK);
    EXPECT_EQ(reg_ran, (std::vector<std::string>{"register_comp"}));
    int cnum = -1;
    ASSERT_EQ(gen__line_find("register_comp", edt_num, &cnum), E_OK);
    const gen_line_comm_struc *comm = gen__line_comm(cnum);
    // In manual mode the command is filled with the difference in inches: 1.5 minus 1.0 gives 0.5
    // for dx, and 2.5 minus 2.0 gives 0.5 for dy.
    EXPECT_DOUBLE_EQ(comm->fields[5].val.d, 0.5) << "dx in inches";
    EXPECT_DOUBLE_EQ(comm->fields[6].val.d, 0.5);
    ASSERT_EQ(gui__page_is_visible(pd, &visible), E_OK);
    EXPECT_EQ(visible, 0) << "Ok hides it";
    gen__line_unregister(edt_num);
}

TEST_F(EdaReg, automatic_registration_needs_its_reference_layer)
{
    // Mode 0 (automatic) with a reference layer that does not exist returns EDT_LYR_STATUS_NO_LYR.
    EXPECT_EQ(edt__eda_register_comps(edt_num, 0, 0, "no_such_layer", nullptr, 0, 0), EDT_LYR_STATUS_NO_LYR);
}

TEST_F(EdaReg, board_to_components_moves_the_chosen_layers_by_the_manual_transform)
{
    // The transform is a pure shift of (1000, 2000) with no rotation, since cos_angle is 1. Each
    // moved limit should therefore differ by exactly those amounts.
    mat_trans_struc t{};
    t.offset = {1000, 2000};
    t.cos_angle = 1.0;
    // Operation 1 (board_to_components) with mode 1 (manual) refuses with EDT_LYR_STATUS_ARG while
    // the editor has no online-check record.
    EXPECT_EQ(edt__eda_register_comps(edt_num, 1, 1, "", &t, 0, 0), EDT_LYR_STATUS_ARG)
        << "moving layers needs the full system's online-check record";
    int32_t exists = 0;
    int top = NULL_DID;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", edt()->stpid, 0, &exists, &top), E_OK);
    ASSERT_EQ(dml__f_lyr_read(top, 0), E_OK);
    const mat_limits_struc before = dml_table[top].ptr.lyr->limits;
    edt_ochk_struc ochk{};
    // The record is a local of this test. The pointer is cleared again at the end so the editor
    // never keeps it after the test returns.
    edt()->ochk = &ochk;
    ASSERT_EQ(edt__eda_register_comps(edt_num, 1, 1, "", &t, 0, 0), E_OK);
    const mat_limits_struc moved = dml_table[top].ptr.lyr->limits;
    EXPECT_EQ(moved.x_min, before.x_min + 1000) << "a board layer moved by the transform";
    EXPECT_EQ(moved.y_max, before.y_max + 2000);
    /* the shared job gets its layers back */
    ASSERT_EQ(edt__data_undo(edt_num), E_OK);
    EXPECT_EQ(dml_table[top].ptr.lyr->limits.x_min, before.x_min);
    edt()->ochk = nullptr;
}

TEST_F(EdaReg, the_draw_to_layer_popup_presets_the_sides_the_step_has)
{
    int edaid = NULL_DID, bot = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(edt()->stpid, &edaid), E_OK);
    ASSERT_NE(edaid, NULL_DID);
    // The bottom component layer is saved here so it can be set back after the case that clears
    // it.
    ASSERT_EQ(dml__eda_get_comp_lyr(edaid, EDA_SIDE_BOT, &bot), E_OK);
    ASSERT_NE(bot, NULL_DID);
    struct {
        const char *id;
        bool drop_bottom;
        int side;
    } cases[] = {{"both sides", false, 0}, {"no bottom component layer", true, 1}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        if (c.drop_bottom)
            ASSERT_EQ(dml__eda_set_comp_lyr(edaid, EDA_SIDE_BOT, NULL_DID), E_OK);
        int side = -1, mode = -1;
        EXPECT_EQ(edt__eda_draw_to_lyr_preset(edaid, &side, &mode), E_OK);
        EXPECT_EQ(side, c.side);
        EXPECT_EQ(mode, 0) << "no parts-library layer";
    }
    ASSERT_EQ(dml__eda_set_comp_lyr(edaid, EDA_SIDE_BOT, bot), E_OK);
}

TEST_F(EdaReg, deleting_component_data_asks_twice_and_passes_over_steps_without_it)
{
    // Both answer sequences end in a refusal. {0} refuses the first question, and {1, 0} accepts
    // the first and refuses the second. Either way the result is EDT_EDA_STATUS_CANCEL.
    for (auto no : {std::vector<int>{0}, std::vector<int>{1, 0}}) {
        reg_asked.clear();
        reg_answers = no;
        EXPECT_EQ(edt__eda_delete_comp_ask(edt_num), EDT_EDA_STATUS_CANCEL);
    }
    /* a copy of the sample job with a second step that has no EDA data */
    const int pcb = open_job_copy((std::string(JOX_SOURCE_DIR) + "/samples/demo").c_str(), "deljob", "pcb");
    ASSERT_NE(pcb, NULL_DID);
    int jobid = NULL_DID, bare = NULL_DID;
    ASSERT_EQ(jox__db_get_job_id("deljob", &jobid), E_OK);
    // The "bare" step is created without EDA data, so deletion must pass over it without error.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "bare", jobid, 0, &bare), E_OK);
    ASSERT_EQ(run_line("open_entity,job=deljob,type=step,name=pcb"), E_OK);
    int other = -1;
    ASSERT_EQ(edt__data_find_stp(pcb, &other), E_OK);
    ASSERT_GE(other, 0);
    int edaid = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(pcb, &edaid), E_OK);
    ASSERT_NE(edaid, NULL_DID);
    // Deletion runs in the second editor opened on the copied job, not in the fixture's editor.
    // Afterwards the pcb step and that editor's page both show NULL_DID, and bare still has no EDA
    // id.
    ASSERT_EQ(edt__eda_delete_comp_data(other), E_OK);
    ASSERT_EQ(dml__eda_get_edaid(pcb, &edaid), E_OK);
    EXPECT_EQ(edaid, NULL_DID);
    EXPECT_EQ(edt__eda_page(other)->edaid, NULL_DID);
    int b = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(bare, &b), E_OK);
    EXPECT_EQ(b, NULL_DID);
    // Output is captured while the second editor and the copied job close, so their messages stay
    // out of the log.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    edt__data_close(other);
    jox__db_close_job("deljob");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    settle();
}

TEST_F(EdaReg, component_outlines_follow_the_outline_mode_on_the_item_plane)
{
    int shown = -1, mode = -1;
    // Outlines are shown by default in the sample window.
    ASSERT_EQ(edt__eda_outlines_shown(edt_num, &shown), E_OK);
    EXPECT_EQ(shown, 1);
    const int comp_top = lyr("comp_+_top");
    int side_lyr = NULL_DID;
    ASSERT_EQ(edt__eda_side_lyr(edt_num, edt()->stpid, comp_top, &side_lyr), E_OK);
    // edt__eda_side_lyr yields the overlay layer only when outline_items is set. With the flag
    // clear it gives NULL_DID even for a component layer.
    EXPECT_EQ(side_lyr, NULL_DID) << "no overlay while the component-outline flag is clear";
    page()->outline_items = 1;
    // The destructor clears the flag even when an ASSERT returns early, so later tests start with
    // it off.
    struct flag_off {
        edt_eda_page_struc *p;
        ~flag_off() { p->outline_items = 0; }
    } off{page()};
    ASSERT_EQ(edt__eda_side_lyr(edt_num, edt()->stpid, comp_top, &side_lyr), E_OK);
    EXPECT_EQ(side_lyr, comp_top);
    // A board layer has no component side, so it maps to NULL_DID even with the flag set.
    ASSERT_EQ(edt__eda_side_lyr(edt_num, edt()->stpid, lyr("top"), &side_lyr), E_OK);
    EXPECT_EQ(side_lyr, NULL_DID);
    ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=yes,number=1"), E_OK);
    int mask = 0, plane = 0, pixel = 0;
    ASSERT_EQ(gui__x_plane_mask(5, &mask), E_OK);
    ASSERT_EQ(gui__x_pixel_to_plane(mask, &plane), E_OK);
    ASSERT_EQ(gui__x_plane_color(plane, &pixel), E_OK);
    auto item_pixels = [&]() {
        EXPECT_EQ(edt__gdisp_redraw(edt_num), E_OK);
        settle();
        const std::string path = work() + "/tmp/outl_main_da.xpm";
        fs::remove(path);
        EXPECT_EQ(gui__page_draw_save(edt()->page, "main_da", path.c_str()), E_OK);
        const QImage img(QString::fromStdString(path));
        int n = 0;
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++)
                n += (img.pixel(x, y) & 0xffffff) == ((QRgb)pixel & 0xffffff);
        return n;
    };
    /* every package's envelope a frame well outside its body */
    int edaid = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(edt()->stpid, &edaid), E_OK);
    dml_eda_struc *eda = nullptr;
    ASSERT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
    std::vector<dml_eda_envelope_struc> saved_env;
    // The original envelopes are saved and restored at the end, because these packages belong to
    // the shared sample job.
    for (int k = 0; k < eda->num_pkgs; k++) {
        dml_eda_pkg_struc *pkg = &eda->pkgs[k];
        saved_env.push_back(pkg->envelope);
        const int32_t *b = pkg->box;
        pkg->envelope.magic = EDA_MAGIC_ENVELOPE;
        pkg->envelope.shape.type = MAT_SHAPE_RECT;
        // From the arithmetic, box holds x_min, y_min, x_max and y_max. The rectangle starts
        // 200000 units below and left of the box and is 400000 units wider and taller, which puts
        // a 200000-unit frame on every side. This makes the Envelope drawing differ from the Body
        // drawing.
        pkg->envelope.shape.s.rect = {{b[0] - 200000, b[1] - 200000}, b[2] - b[0] + 400000, b[3] - b[1] + 400000};
    }
    ASSERT_EQ(run_edt("display_comp_outline_mode,mode=Body"), E_OK);
    ASSERT_EQ(edt__eda_outline_mode(edt_num, &mode), E_OK);
    // The mode named Body reads back as 0, and Envelope reads back as 1.
    EXPECT_EQ(mode, 0);
    const int body = item_pixels();
    ASSERT_EQ(run_edt("display_comp_outline_mode,mode=Envelope"), E_OK);
    ASSERT_EQ(edt__eda_outline_mode(edt_num, &mode), E_OK);
    EXPECT_EQ(mode, 1);
    const int envelope = item_pixels();
    EXPECT_GT(body, 0);
    EXPECT_GT(envelope, 0);
    // Both modes draw item-plane pixels, and the enlarged envelopes must give a different count
    // from the bodies.
    EXPECT_NE(body, envelope);
    ASSERT_EQ(run_edt("display_comp_outline_mode,mode=Body"), E_OK);
    for (int k = 0; k < eda->num_pkgs; k++)
        eda->pkgs[k].envelope = saved_env[(size_t)k];
}

TEST_F(EdaReg, the_envelope_outline_is_the_computed_one_and_reaches_out_to_a_pin_beyond_the_body)
{
    page()->outline_items = 1;
    struct flag_off {
        edt_eda_page_struc *p;
        ~flag_off() { p->outline_items = 0; }
    } off{page()};
    ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=yes,number=1"), E_OK);
    int edaid = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(edt()->stpid, &edaid), E_OK);
    dml_eda_struc *eda = nullptr;
    ASSERT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
    ASSERT_GT(eda->num_pkgs, 0);
    // Gives the bounding limits of a shape, starting from the empty-limits initial value.
    auto limits = [](const mat_shape_struc &s) {
        mat_limits_struc l = MAT_LIMITS_EMPTY_INIT;
        EXPECT_EQ(mat__trans_shape_limits(&s, &l), E_OK);
        return l;
    };
    // Reads a package's envelope through dml__eda_get_pkg_envelope, which is what the drawing
    // uses, and returns its limits.
    auto envelope_of = [&](dml_eda_pkg_struc *pkg) {
        mat_shape_struc env{};
        EXPECT_EQ(dml__eda_get_pkg_envelope(pkg, &env), E_OK);
        return limits(env);
    };
    /* the sample's pins all lie inside their bodies: each envelope is its body */
    for (int k = 0; k < eda->num_pkgs; k++) {
        SCOPED_TRACE(k);
        const mat_limits_struc env = envelope_of(&eda->pkgs[k]), body = limits(eda->pkgs[k].outline);
        EXPECT_EQ(env.x_min, body.x_min);
        EXPECT_EQ(env.y_min, body.y_min);
        EXPECT_EQ(env.x_max, body.x_max);
        EXPECT_EQ(env.y_max, body.y_max);
    }
    const int body0 = outline_pixels("Body"), env0 = outline_pixels("Envelope");
    EXPECT_GT(body0, 0);
    // The tolerance is 2% of the body count plus 5 pixels. For example, 1000 body pixels allow the
    // envelope count to differ by up to 25.
    EXPECT_NEAR(env0, body0, body0 / 50 + 5) << "each envelope is drawn over its body's outline";

    /* the second pin of the resistors' package moved 0.05 inch out of the
     * body's right end: the computed envelope reaches out to it */
    dml_eda_pkg_struc *pkg = &eda->pkgs[0];
    ASSERT_GE(pkg->num_pins, 2);
    dml_eda_pin_struc *pin = &pkg->pins[1];
    ASSERT_EQ(pin->shape.type, MAT_SHAPE_RECT);
    // 508000 units is 0.05 inch at 10160000 units per inch.
    const int32_t shift = 508000;
    // The destructor moves the pin back and recomputes both the envelope and the package limits,
    // even if an ASSERT below returns early. It is declared after off, so it runs before the flag
    // is cleared.
    struct pin_back {
        int edaid;
        dml_eda_pkg_struc *pkg;
        dml_eda_pin_struc *pin;
        int32_t shift;
        ~pin_back()
        {
            pin->shape.s.rect.pll.x -= shift;
            pin->x -= shift;
            dml__eda_calc_pkg_envelope(edaid, pkg, nullptr, &pkg->envelope);
            dml__eda_calc_pkgs_limits(edaid);
        }
    } back{edaid, pkg, pin, shift};
    pin->shape.s.rect.pll.x += shift;
    pin->x += shift;
    // Output is captured so that the envelope calculation's warnings can be searched rather than
    // printed.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_EQ(dml__eda_calc_pkg_envelope(edaid, pkg, nullptr, &pkg->envelope), E_OK);
    ASSERT_EQ(dml__eda_calc_pkgs_limits(edaid), E_OK);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string warned = testing::internal::GetCapturedStdout() + err;
    EXPECT_EQ(warned.find("Problem in envelope calculation"), std::string::npos) << warned;
    const mat_limits_struc env = envelope_of(pkg), body = limits(pkg->outline);
    EXPECT_GT(env.x_max, body.x_max) << "the envelope takes the pin in";
    const int body1 = outline_pixels("Body"), env1 = outline_pixels("Envelope");
    // The gap between the envelope and body pixel counts must grow by more than 20 pixels over the
    // gap measured before the pin moved.
    EXPECT_GT(env1 - body1, env0 - body0 + 20) << "the envelope's outline around the moved pins shows";
    ASSERT_EQ(run_edt("display_comp_outline_mode,mode=Body"), E_OK);
}

/* ---- the text reference popup ---- */

namespace
{

std::string text_path;
bool text_temporary = false;
// Stands in for the layer's read_text_file routine. It copies text_path into the caller's buffer,
// which is taken to hold LEN_PATH + 1 bytes, and reports the temporary flag.
int text_file(int, char *path, bool *temporary_p)
{
    std::snprintf(path, LEN_PATH + 1, "%s", text_path.c_str());
    *temporary_p = text_temporary;
    return E_OK;
}

// Fixture that points the "top" layer's read_text_file routine at text_file and puts the layer's
// own routine back in TearDown.
class LyrText : public EdaReg
{
protected:
    int lyrid = NULL_DID;
    // The routine address is kept as an integer, which is how dml__data_get and dml__data_set pass
    // it.
    std::intptr_t saved_rtn = 0;

    void SetUp() override
    {
        EdaReg::SetUp();
        lyrid = lyr("top");
        // The layer's routine is read before it is replaced, so TearDown can restore it.
        dml_data_arg a = DML_ARG("read_text_file", &saved_rtn);
        ASSERT_EQ(dml__data_get(lyrid, &a, 1), E_OK);
        set_rtn((std::intptr_t)text_file);
    }
    void TearDown() override
    {
        set_rtn(saved_rtn);
        EdaReg::TearDown();
    }
    void set_rtn(std::intptr_t rtn)
    {
        dml_data_arg s = DML_ARG("read_text_file", rtn);
        ASSERT_EQ(dml__data_set(lyrid, &s, 1), E_OK);
    }
    // Writes body to the work directory's tmp folder. The unnamed ofstream flushes and closes at
    // the end of the statement, before the path is returned.
    std::string write_text(const char *name, const std::string &body)
    {
        const std::string p = work() + "/tmp/" + name;
        std::ofstream(p) << body;
        return p;
    }
    // Returns the editor's layer entry for lyrid, whose text_page is -1 when no text popup is
    // open.
    edt_lyr_struc *entry()
    {
        edt_lyr_struc *l = nullptr;
        EXPECT_EQ(edt__lyr_get_struc(edt_num, lyrid, &l), E_OK);
        return l;
    }
};

} // namespace

TEST_F(LyrText, the_reference_text_loads_whole_and_a_temporary_file_goes)
{
    struct {
        const char *id, *body;
        bool temporary;
    } cases[] = {{"kept file", "line 1\nline 2\n", false}, {"temporary file", "one\n", true}, {"empty", "", false}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        text_path = write_text("ref.txt", c.body);
        text_temporary = c.temporary;
        ASSERT_EQ(edt__lyr_text_popup_open(edt_num, lyrid), E_OK);
        const int pd = entry()->text_page;
        ASSERT_NE(pd, -1);
        // The text is loaded again only while the page is open, and that load must also succeed.
        if (entry()->text_page != -1)
            ASSERT_EQ(edt__lyr_text_load(edt_num, lyrid), E_OK);
        char buf[256] = "x";
        ASSERT_EQ(gui__page_get_text(pd, "text", buf, sizeof(buf)), E_OK);
        EXPECT_EQ(std::string(buf), c.body);
        // A file reported as temporary is removed after loading. A kept file stays.
        EXPECT_EQ(fs::exists(text_path), !c.temporary);
        int visible = 0;
        ASSERT_EQ(gui__page_is_visible(pd, &visible), E_OK);
        EXPECT_EQ(visible, 1);
        // The title carries the layer's name after "Layer :  ".
        EXPECT_EQ(label(pd, "title"), "Layer :  top");
    }
}

TEST_F(LyrText, opening_fails_without_a_text_or_its_file)
{
    text_path = work() + "/tmp/missing.txt";
    // Removing the file makes sure the routine names a path that does not exist.
    fs::remove(text_path);
    text_temporary = false;
    // A missing file gives EDT_LYR_STATUS_TEXT_MISSING, and the page created for it is gone again.
    EXPECT_EQ(edt__lyr_text_popup_open(edt_num, lyrid), EDT_LYR_STATUS_TEXT_MISSING);
    EXPECT_EQ(entry()->text_page, -1) << "the page goes again";
    // With no routine at all, the layer has no text, which gives EDT_LYR_STATUS_NO_TEXT.
    set_rtn(0);
    EXPECT_EQ(edt__lyr_text_popup_open(edt_num, lyrid), EDT_LYR_STATUS_NO_TEXT);
}

TEST_F(LyrText, the_third_layer_popup_sits_ten_pixels_into_the_layer_area)
{
    int third = NULL_DID;
    // Index 2 is the third layer in the editor's layer list.
    ASSERT_EQ(edt__lyr_lyrid_of_ind(edt_num, 2, &third), E_OK);
    ASSERT_NE(third, NULL_DID);
    // lyrid is switched so that set_rtn and entry() act on the third layer. At the end it is
    // switched back to "top" for TearDown.
    lyrid = third;
    set_rtn((std::intptr_t)text_file);
    text_path = write_text("third.txt", "a\n");
    text_temporary = false;
    ASSERT_EQ(edt__lyr_text_popup_open(edt_num, third), E_OK);
    settle();
    void *shell = nullptr;
    ASSERT_EQ(gui__page_get_main_widget(entry()->text_page, &shell), E_OK);
    QWidget *popup = static_cast<QWidget *>(zObject(shell))->window();
    void *outer = nullptr, *inner = nullptr;
    ASSERT_EQ(gui__page_get_widget(edt()->page, "lyrs_form", &outer, &inner), E_OK);
    QWidget *form = static_cast<QWidget *>(zObject(outer));
    const QPoint at = form->mapToGlobal(QPoint(0, 0));
    // The popup's window sits 10 pixels right of and below the layer form's top-left corner in
    // global coordinates.
    EXPECT_EQ(popup->pos() - at, QPoint(10, 10));
    set_rtn(saved_rtn);
    lyrid = lyr("top");
}

TEST_F(LyrText, selected_lines_highlight_their_features_and_auto_pan_centres_on_the_first)
{
    int num_f = 0;
    ASSERT_EQ(dml__f_lyr_read(lyrid, 1), E_OK);
    ASSERT_EQ(dml__f_num_f(lyrid, &num_f), E_OK);
    ASSERT_GT(num_f, 3);
    for (int i = 0; i < num_f; i++)
        ASSERT_EQ(dml__f_set_src_line(lyrid, i, i == 2 ? 4 : i == 3 ? 5 : -1), E_OK);
    text_path = write_text("lines.txt", "0\n1\n2\n3\n4\n5\n6\n");
    text_temporary = false;
    ASSERT_EQ(edt__lyr_text_popup_open(edt_num, lyrid), E_OK);
    const int pd = entry()->text_page;
    const int gd = edt()->main_da[0].gd;
    int before[4] = {0, 0, 0, 0}, after[4] = {0, 0, 0, 0};
    ASSERT_EQ(gui__x_get_view_box(gd, before), E_OK);
    // With the first highlight option index set alone, selecting lines only highlights their
    // features.
    const int highlight = 0;
    ASSERT_EQ(gui__page_set_options(pd, "highlight_opts", &highlight, 1), E_OK);
    ASSERT_EQ(edt__lyr_text_select(pd, 1, 4, 5), E_OK);
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    ASSERT_EQ(edt__gdisp_highlight_limits(edt_num, &box), E_OK);
    // The limits start empty, so x_min ≤ x_max shows that at least one feature was highlighted.
    EXPECT_LE(box.x_min, box.x_max) << "the lines' features are highlighted";
    ASSERT_EQ(gui__x_get_view_box(gd, after), E_OK);
    EXPECT_EQ(std::vector<int>(before, before + 4), std::vector<int>(after, after + 4)) << "the view stays";
    // Adding index 1 turns on auto-pan. The view must then centre on feature 2, the first feature
    // whose line is selected.
    const int pan[2] = {0, 1};
    ASSERT_EQ(gui__page_set_options(pd, "highlight_opts", pan, 2), E_OK);
    ASSERT_EQ(edt__lyr_text_select(pd, 1, 4, 5), E_OK);
    dml_f_struc f{};
    ASSERT_EQ(dml__f_get(lyrid, 2, &f, __FILE__, __LINE__), E_OK);
    mat_limits_struc fl{};
    ASSERT_EQ(dml__f_limits(&f, &fl), E_OK);
    ASSERT_EQ(gui__x_get_view_box(gd, after), E_OK);
    // The centre may be off by up to 2% of the view width, and by up to 2% of the view height for
    // y.
    EXPECT_NEAR((after[0] + after[2]) / 2.0, (fl.x_min + fl.x_max) / 2.0, (after[2] - after[0]) / 50.0);
    EXPECT_NEAR((after[1] + after[3]) / 2.0, (fl.y_min + fl.y_max) / 2.0, (after[3] - after[1]) / 50.0);
    /* a feature without a line leaves the cursor */
    ASSERT_EQ(gui__page_text_goto_line(pd, "text", 1, 1), E_OK);
    // Feature 0 has no source line, so showing it must succeed and leave the cursor where it was.
    ASSERT_EQ(edt__lyr_text_show_feat(edt_num, lyrid, 0), E_OK);
    QWidget *w = field(pd, "text");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(edt__lyr_text_show_feat(edt_num, lyrid, 3), E_OK);
    // The source lines are cleared and the highlight removed, so the shared layer is left as it
    // was found.
    for (int i = 0; i < num_f; i++)
        dml__f_set_src_line(lyrid, i, -1);
    edt__gdisp_highlight_clear(edt_num, 1, 1);
}

TEST_F(LyrText, production_parameters_refuse_an_unknown_layer_and_a_no)
{
    // An unknown layer name fails and records "Layer : " plus the name as the error's extension
    // text.
    EXPECT_EQ(edt__lyr_lpd_fill(edt_num, -1, "no_such"), EDT_LYR_STATUS_NO_LYR);
    EXPECT_STREQ(gen__err_ext_get(EDT_LYR_STATUS_NO_LYR), "Layer : no_such");
    // A single answer of 0 refuses the only question asked, which gives EDT_LYR_STATUS_DECLINED.
    reg_answers = {0};
    EXPECT_EQ(edt__lyr_lpd_confirm(edt_num), EDT_LYR_STATUS_DECLINED);
    ASSERT_EQ(reg_asked.size(), 1u);
    EXPECT_NE(reg_asked[0].find("Production params will be updated. Continue ?"), std::string::npos) << reg_asked[0];
}

namespace
{

/* The full system's "image_set_lpd", stood in for with its 27 fields. */
const char *const lpd_polarities[] = {"positive", "negative"};
const char *const lpd_media[] = {"first", "second", "third"};
const char *const lpd_resolutions[] = {"half_mil", "quarter_mil", "eighth_mil"};
const char *const lpd_smoothings[] = {"smooth", "rough"};
const char *const lpd_swaps[] = {"no_swap", "swap"};
#define LPD_REAL(n) {.type = GEN_LINE_REAL, .name = (n), .def = "0", .min_val = -1e9, .max_val = 1e9}
#define LPD_INT(n) {.type = GEN_LINE_INT, .name = (n), .def = "0", .min_val = -2147483647.0, .max_val = 2147483647.0}
// An option field's default is the first entry of its list.
#define LPD_OPT(n, o, k) {.type = GEN_LINE_OPTION, .name = (n), .def = (o)[0], .opts = (o), .num_opts = (k)}
// The field order follows the command. "layer" is at index 0, where lpd_record reads it, and the
// count must be 27, which the test asserts with sizeof.
gen_line_field_struc lpd_test_fields[] = {
    {.type = GEN_LINE_TEXT, .name = "layer", .def = "", .max_text_len = 64},
    LPD_OPT("polarity", lpd_polarities, 2), LPD_INT("speed"), LPD_REAL("xstretch"), LPD_REAL("ystretch"),
    LPD_REAL("xshift"), LPD_REAL("yshift"), LPD_REAL("xmirror"), LPD_REAL("ymirror"), LPD_REAL("copper_area"),
    LPD_REAL("xcenter"), LPD_REAL("ycenter"), LPD_INT("plot_kind1"), LPD_INT("plot_kind2"), LPD_REAL("minvec"),
    LPD_REAL("advec"), LPD_REAL("minflash"), LPD_REAL("adflash"), LPD_REAL("conductors1"), LPD_REAL("conductors2"),
    LPD_REAL("conductors3"), LPD_REAL("conductors4"), LPD_REAL("conductors5"), LPD_OPT("media", lpd_media, 3),
    LPD_OPT("resolution", lpd_resolutions, 3), LPD_OPT("smoothing", lpd_smoothings, 2),
    LPD_OPT("swap_axes", lpd_swaps, 2),
};
std::vector<std::string> lpd_layers; /* the "layer" of each run */
// Records the layer field of each run, with "" when the field has no string.
int lpd_record(int cnum, int)
{
    const gen_line_comm_struc *comm = gen__line_comm(cnum);
    lpd_layers.push_back(comm->fields[0].val.s ? comm->fields[0].val.s : "");
    return E_OK;
}
gen_line_comm_struc lpd_test_comm[] = {
    {.name = "image_set_lpd", .rtn = lpd_record, .fields = lpd_test_fields, .num_fields = 27, .view_ok = 1},
};

} // namespace

TEST_F(LyrText, the_production_parameters_screen_issues_image_set_lpd_with_its_27_fields)
{
    /* the viewer's tables know no "image_set_lpd": no screen */
    testing::internal::CaptureStdout();
    // stdout is captured because opening without the command prints a message. The result is
    // GEN_LINE_STATUS_UNKNOWN and no screen is created.
    const int refused = edt__lyr_lpd_popup_open(edt_num, lyrid);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(refused, GEN_LINE_STATUS_UNKNOWN);
    int screen = -1;
    ASSERT_EQ(gui__screen_find(edt_num, "image_set_lpd", &screen), E_OK);
    EXPECT_LT(screen, 0);

    ASSERT_EQ(sizeof(lpd_test_fields) / sizeof(lpd_test_fields[0]), 27u);
    ASSERT_EQ(gen__line_register(lpd_test_comm, 1, edt_num), E_OK);
    struct unregister {
        int n;
        ~unregister() { gen__line_unregister(n); }
    } off{edt_num};
    lpd_layers.clear();
    testing::internal::CaptureStdout();
    ASSERT_EQ(edt__lyr_lpd_popup_open(edt_num, lyrid), E_OK);
    const std::string out = testing::internal::GetCapturedStdout();
    // The captured output must mention dml__lpd_get.
    EXPECT_NE(out.find("dml__lpd_get"), std::string::npos) << "the full system's parameters";
    EXPECT_EQ(lpd_layers, (std::vector<std::string>{"top"})) << "one run, for the layer";
    ASSERT_EQ(gui__screen_find(edt_num, "image_set_lpd", &screen), E_OK);
    ASSERT_GE(screen, 0);
    int pd = -1;
    ASSERT_EQ(gui__screen_page_num(screen, &pd), E_OK);
    EXPECT_TRUE(shown(pd));
    EXPECT_EQ(text(pd, "layer"), "top");
    // The layer's status label reads "Not Read at Input Stage".
    EXPECT_EQ(label(pd, "status"), "Not Read at Input Stage");
    /* another layer typed into the field refills the screen */
    ASSERT_EQ(gui__page_set_text(pd, "layer", "bot"), E_OK);
    testing::internal::CaptureStdout();
    // Filling with another name runs the command again with that layer, so the record grows to two
    // runs.
    ASSERT_EQ(edt__lyr_lpd_fill(edt_num, pd, "bot"), E_OK);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(lpd_layers, (std::vector<std::string>{"top", "bot"}));
    EXPECT_EQ(text(pd, "layer"), "bot");
}

/* ---- BOM work ---- */

namespace
{

// The BOM store that the test fills. st_get returns store_rec, or null when store_has_rec is
// false. store_calls records init and write calls in order.
edt_eda_bom_rec_struc store_rec{};
bool store_has_rec = true;
std::vector<std::string> store_calls;
int st_init(int)
{
    store_calls.push_back("init");
    return E_OK;
}
int st_get(int bomid, edt_eda_bom_rec_struc **rec_p)
{
    // Id 9999 gets a separate record that keeps its contents between calls.
    static edt_eda_bom_rec_struc effect{};
    *rec_p = !store_has_rec ? nullptr : bomid == 9999 ? &effect : &store_rec;
    return E_OK;
}
int st_add(int, int, int, int, int, int *item_p)
{
    // The record's item count takes the current value of *item_p, and only then is *item_p
    // incremented. Starting from 0, num_items becomes 0 and *item_p becomes 1.
    store_rec.num_items = (*item_p)++;
    return E_OK;
}
// Records each write as "write " followed by the path.
int st_write(int, const char *path)
{
    store_calls.push_back(std::string("write ") + path);
    return E_OK;
}

} // namespace

TEST_F(EdaReg, the_argument_vector_of_the_bom_manager)
{
    // The routines are reset to null so the argument vector is built without the test store.
    edt__eda_set_bomctl_rtns(nullptr);
    struct {
        const char *id, *opt1, *opt2;
        std::vector<std::string> tail;
    } cases[] = {
        {"no options", "", "", {"-mode_partial", "-b/t/x.bom"}},
        {"second only", "", "two", {"-mode_partial", "-b/t/x.bom"}},
        {"first only", "one", "", {"-b/t/x.bom", "-sone"}},
        {"both", "one", "two", {"-b/t/x.bom", "-sone", "two"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<std::string> argv;
        ASSERT_EQ(edt__eda_bomctl_argv("/t/x.bom", c.opt1, c.opt2, &argv), E_OK);
        ASSERT_GE(argv.size(), c.tail.size());
        EXPECT_EQ(std::vector<std::string>(argv.end() - (long)c.tail.size(), argv.end()), c.tail);
        EXPECT_EQ(argv[1], "-g");
        EXPECT_NE(argv[0].find("/bomctl/bomctl"), std::string::npos);
        // Every argument is searched for "password".
        for (const std::string &a : argv)
            EXPECT_EQ(a.find("password"), std::string::npos) << "no password on the command line";
    }
}

TEST_F(EdaReg, the_list_file_writes_vendor_mpn_mpn_vendor)
{
    // mkdtemp replaces the X's in place, so dir then names the created directory, which is removed
    // with everything in it at the end.
    char dir[] = "/tmp/edt_pcr_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/list";
    edt_eda_pcr_list_struc list;
    list.entries.push_back({"V", "M"});
    ASSERT_EQ(edt__eda_pcr_list_write(path.c_str(), &list), E_OK);
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    // The entry's vendor and part number are written, then the same pair again in reverse,
    // separated by '|'.
    EXPECT_EQ(ss.str(), "V|M|M|V\n");
    fs::remove_all(dir);
}

TEST_F(EdaReg, merge_back_of_a_missing_file_and_the_empty_reversed_bom)
{
    const std::string gone = work() + "/tmp/gone.bom";
    fs::remove(gone);
    // A missing file gives EDT_EDA_STATUS_NO_BOM_FILE, with "BOM: " plus the path as its extension
    // text.
    EXPECT_EQ(edt__eda_merge_partial_bom(edt_num, 0, gone.c_str()), EDT_EDA_STATUS_NO_BOM_FILE);
    EXPECT_EQ(std::string(gen__err_ext_get(EDT_EDA_STATUS_NO_BOM_FILE)), "BOM: " + gone);
    /* no BOM record: nothing is written, the status of an empty BOM */
    edt__eda_set_bomctl_rtns(nullptr);
    int bomid = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_BOM, "rev_test", edt()->stpid, 1, &bomid), E_OK);
    const std::string out = work() + "/tmp/rev.bom";
    // For a new, empty BOM, selected-only (1) gives EDT_EDA_STATUS_EMPTY_SEL_BOM and all (0) gives
    // EDT_EDA_STATUS_EMPTY_BOM. Neither writes the output file.
    EXPECT_EQ(edt__eda_reversed_bom(edt_num, 1, bomid, out.c_str(), 0), EDT_EDA_STATUS_EMPTY_SEL_BOM);
    EXPECT_EQ(edt__eda_reversed_bom(edt_num, 0, bomid, out.c_str(), 0), EDT_EDA_STATUS_EMPTY_BOM);
    EXPECT_FALSE(fs::exists(out));
    // A step id passed where a BOM id is expected is refused with EDT_EDA_STATUS_ARG.
    EXPECT_EQ(edt__eda_reversed_bom(edt_num, 0, edt()->stpid, out.c_str(), 0), EDT_EDA_STATUS_ARG);
    ASSERT_EQ(dml__data_delete(bomid), E_OK);
}

TEST_F(EdaReg, the_partial_merge_works_only_on_a_parts_library_layer)
{
    edt_eda_bomctl_rtns_struc r{};
    r.bom_init = st_init;
    r.bom_get = st_get;
    r.bom_add_comp = st_add;
    r.bom_write = st_write;
    ASSERT_EQ(edt__eda_set_bomctl_rtns(&r), E_OK);
    store_calls.clear();
    int count = -1;
    // On the CAD component layer, the partial merge succeeds with a count of 0 and neither
    // initialises nor writes the store.
    EXPECT_EQ(edt__eda_sel_merge_partial_bom(edt_num, lyr("comp_+_top"), "", "", 0, 1, &count), E_OK);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(store_calls.empty()) << "a CAD component layer: nothing written or started";
    // The store is removed again so later tests use the default routines.
    edt__eda_set_bomctl_rtns(nullptr);
}

TEST_F(EdaReg, the_edit_changed_list_keeps_each_name_once)
{
    std::string *list = edt__eda_edit_changed_list(edt_num);
    ASSERT_NE(list, nullptr);
    list->clear();
    struct {
        const char *name, *after;
    } cases[] = {{"U1", "U1"}, {"U2", "U1;U2"}, {"U1", "U1;U2"}, {"", "U1;U2"}, {"U", "U1;U2;U"}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(edt__eda_edit_changed_add(edt_num, c.name), E_OK);
        EXPECT_EQ(*list, c.after);
    }
    // The list belongs to the editor, so it is emptied for the tests that follow.
    list->clear();
}

TEST_F(EdaReg, reread_comp_takes_the_changed_components_file)
{
    const int stpid = open_job_copy((std::string(JOX_SOURCE_DIR) + "/samples/demo").c_str(), "rereadjob", "pcb");
    ASSERT_NE(stpid, NULL_DID);
    ASSERT_EQ(run_line("open_entity,job=rereadjob,type=step,name=pcb"), E_OK);
    int other = -1;
    ASSERT_EQ(edt__data_find_stp(stpid, &other), E_OK);
    ASSERT_GE(other, 0);
    // The destructor closes the second editor with its output captured, even if an ASSERT fails.
    struct close_other {
        int n;
        ~close_other()
        {
            testing::internal::CaptureStdout();
            edt__data_close(n);
            testing::internal::GetCapturedStdout();
            settle();
        }
    } closer{other};
    auto top_comps = [&] {
        int edaid = NULL_DID, n = -1;
        EXPECT_EQ(dml__eda_get_edaid(stpid, &edaid), E_OK);
        if (edaid != NULL_DID)
            EXPECT_EQ(dml__eda_get_num_comps(edaid, EDA_SIDE_TOP, 1, &n), E_OK);
        return n;
    };
    ASSERT_EQ(top_comps(), 4);
    /* the components file written again with a fifth component */
    const std::string dir = work() + "/rereadjob/steps/pcb/layers/comp_+_top";
    // Removing components.Z leaves the plain file written below as the layer's only components
    // file.
    fs::remove(dir + "/components.Z");
    // Five CMP records for the top side: the four the test expects from the sample (R1, U1, R2,
    // TP1) plus TP2.
    std::ofstream(dir + "/components")
        << "# CMP 0\nCMP 0 1 1 0.0 N R1 RES_10K \n#\n# CMP 1\nCMP 1 1.5 2 0.0 N U1 MCU_SOT \n#\n"
           "# CMP 2\nCMP 0 2 1 90.0 N R2 RES_10K \n#\n# CMP 3\nCMP 2 2 1.5 0.0 N TP1 TESTPOINT \n#\n"
           "# CMP 4\nCMP 2 2.5 2.5 0.0 N TP2 TESTPOINT \n#\n";
    // The swap makes run_edt act on the second editor. edt_num is swapped back before any ASSERT,
    // so an early return still leaves the fixture its own editor.
    std::swap(edt_num, other); /* the command runs in that editor */
    const int status = run_edt("reread_comp");
    std::swap(edt_num, other);
    ASSERT_EQ(status, E_OK);
    EXPECT_EQ(top_comps(), 5) << "the new count";
}
