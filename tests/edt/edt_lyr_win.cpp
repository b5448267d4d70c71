/* The editor's layers in a real editor window on the sample job's pcb
 * (comp_+_top, top, bot, comp_+_bot, drill, doc), offscreen: the layer table and its slots, the work and
 * affected layers and their commands, showing layers in slots, and the
 * layer matrix area "lyrs_da" as the user sees and clicks it (rows, boxes,
 * colours, the journal lines a click writes). */
#include "jox/jox_edt_fixture.h"

#include "gdm.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

using namespace edt_fx;

namespace {

// Fixture with an editor window on the sample pcb. SetUp looks up the six layer ids once, and the
// helpers turn a layer's row boxes in "lyrs_da" into window points and button presses, and read
// colours out of saved images.
class Lyr : public Editor
{
protected:
    // Layer ids of the sample pcb, filled by SetUp; each stays NULL_DID until its lookup succeeds.
    int top = NULL_DID, bot = NULL_DID, drill = NULL_DID, doc = NULL_DID;
    int comp_top = NULL_DID, comp_bot = NULL_DID;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Editor::SetUp());
        // The failure message names the layer whose lookup failed; an ASSERT in SetUp ends the
        // test before its body runs.
        for (auto [name, id] : {std::pair{"top", &top}, {"bot", &bot}, {"drill", &drill}, {"doc", &doc},
                                {"comp_+_top", &comp_top}, {"comp_+_bot", &comp_bot}})
            ASSERT_EQ(jox__db_get_layer_id(PCB, name, id), E_OK) << name;
        ASSERT_EQ(edt()->num_lyrs, 6) << "top, bot, drill, doc and the two component layers";
        ASSERT_GE(edt()->lyrs_gd, 0) << "the area reported itself";
    }
    // Index of the layer in edt()->lyrs; stays -1 when the lookup fails and leaves i untouched.
    int ind(int lyrid)
    {
        int i = -1;
        EXPECT_EQ(edt__lyr_ind(edt_num, lyrid, &i), E_OK);
        return i;
    }
    // The layer's box coordinates; an EDT_ROW_* kind is an offset into this array, and each box is
    // read as four values b[0..3] (x1, y1, x2, y2).
    const int32_t *row(int lyrid)
    {
        return edt()->lyrs[ind(lyrid)].disp;
    }
    /* The window pixel of the centre of a row's box (EDT_ROW_*). */
    QPoint centre(int lyrid, int kind)
    {
        // The x handed over is the box's middle; the y is the area height h less the box's middle
        // less 2. For example, a box from y 19 to 35 in an area 200 high gives 200 - 27 - 2 = 171.
        const int32_t *b = row(lyrid) + kind;
        int w = 0, h = 0, px = 0, py = 0;
        EXPECT_EQ(gui__x_get_size(edt()->lyrs_gd, &w, &h), E_OK);
        EXPECT_EQ(gui__x_world_to_win(edt()->lyrs_gd, (b[0] + b[2]) / 2, h - (b[1] + b[3]) / 2 - 2, &px, &py), E_OK);
        return {px, py};
    }
    /* A button press in the middle of a row's box, through the area's input routine. */
    int press(int button, int lyrid, int kind, std::string *lines)
    {
        // The same point as centre() gives, but sent in area units to the area's event routine;
        // journal() gathers the lines the press writes into lines.
        const int32_t *b = row(lyrid) + kind;
        int w = 0, h = 0;
        EXPECT_EQ(gui__x_get_size(edt()->lyrs_gd, &w, &h), E_OK);
        return journal(
            [&] {
                // The tests use button 1 as the left button and 3 as the right one, which opens a
                // popup menu.
                return gui__page_draw_send_event(pd(), "lyrs_da", button, 0, 0, (b[0] + b[2]) / 2,
                                                 h - (b[1] + b[3]) / 2 - 2);
            },
            lines);
    }
    // The alpha byte is masked off so the result compares equal to the masked pixels that at() and
    // shows() read.
    static QRgb rgb(int rrggbb)
    {
        return (QRgb)gui__x_color_pixel(rrggbb) & 0xffffff;
    }
    // Colour of display plane n; the tests expect an empty or undisplayed layer's display box to
    // show plane(0).
    static QRgb plane(int n)
    {
        int pixel = 0;
        EXPECT_EQ(gui__x_plane_color(n, &pixel), E_OK);
        return (QRgb)pixel & 0xffffff;
    }
    static QRgb at(const QImage &img, QPoint p)
    {
        return img.pixel(p) & 0xffffff;
    }
    // Scans every pixel and stops at the first match; false for an empty image.
    static bool shows(const QImage &img, QRgb colour)
    {
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++)
                if ((img.pixel(x, y) & 0xffffff) == colour)
                    return true;
        return false;
    }
    // Only the first max_disp_lyrs slots are read, so the default 4-slot mode gives four ids, with
    // -1 for an empty slot.
    std::vector<int> slot_ids()
    {
        std::vector<int> v;
        for (int s = 0; s < edt()->max_disp_lyrs; s++)
            v.push_back(edt()->disp_lyr[s]);
        return v;
    }
};

/* ---- the layer table ---- */

TEST_F(Lyr, adding_a_layer_again_changes_only_its_editable_flag)
{
    // The whole struct is copied so that memcmp below can compare every byte of the entry before
    // and after.
    edt_lyr_struc before = edt()->lyrs[ind(bot)];
    ASSERT_EQ(edt__lyr_add(edt_num, bot, 0), E_OK);
    EXPECT_EQ(edt()->num_lyrs, 6);
    edt_lyr_struc after = edt()->lyrs[ind(bot)];
    EXPECT_EQ(after.editable, 0);
    // Editable is put back to its old value so the memcmp checks that the add left every other
    // field as it was.
    after.editable = before.editable;
    EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);

    // Stderr is captured so the expected error report does not reach the test output.
    testing::internal::CaptureStderr();
    // PCB is the step's id, not a layer's, so the add is refused and the table stays at six
    // entries.
    EXPECT_EQ(edt__lyr_add(edt_num, PCB, 1), EDT_LYR_STATUS_ARG) << "a step is no layer";
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(edt()->num_lyrs, 6);
}

TEST_F(Lyr, lookups_find_names_in_any_case_and_slots_in_the_mode_in_use)
{
    int id = NULL_DID;
    ASSERT_EQ(edt__lyr_find_by_name(edt_num, "TOP", &id), E_OK);
    EXPECT_EQ(id, top);
    // An unknown name still returns E_OK, and it reports NULL_DID.
    ASSERT_EQ(edt__lyr_find_by_name(edt_num, "nothing", &id), E_OK);
    EXPECT_EQ(id, NULL_DID);

    /* 4-slot mode: slots 4..119 are not looked at, whatever they hold */
    for (int s = 0; s < 4; s++)
        edt()->disp_lyr[s] = doc;
    // Slot 7 lies beyond the four slots in use, so the lookups below ignore it while max_disp_lyrs
    // is 4.
    edt()->disp_lyr[7] = top;
    int slot = 0;
    // All four slots in use hold doc, so no free slot is found and the answer is -1.
    ASSERT_EQ(edt__lyr_free_slot(edt_num, &slot), E_OK);
    EXPECT_EQ(slot, -1);
    ASSERT_EQ(edt__lyr_disp_lyr_of(edt_num, top, &slot), E_OK);
    EXPECT_EQ(slot, -1);
    // In the 120-slot mode the first empty slot is 4 and top is found in slot 7.
    edt()->max_disp_lyrs = EDT_MAX_DISP_LYRS;
    ASSERT_EQ(edt__lyr_free_slot(edt_num, &slot), E_OK);
    EXPECT_EQ(slot, 4);
    ASSERT_EQ(edt__lyr_disp_lyr_of(edt_num, top, &slot), E_OK);
    EXPECT_EQ(slot, 7);
    // The slots are emptied and the mode set back to 4 so that no layer is left shown by this
    // test.
    for (int s = 0; s < EDT_MAX_DISP_LYRS; s++)
        edt()->disp_lyr[s] = NULL_DID;
    edt()->max_disp_lyrs = 4;
}

TEST_F(Lyr, removing_an_absent_layer_succeeds_only_while_opening_and_other_acts_fail)
{
    int stp = NULL_DID, other = NULL_DID;
    // A second step with a layer of its own: that layer is not in this editor's table.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "coupon", JOB, 0, &stp), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "elsewhere", stp, 0, &other), E_OK) << "a layer of another step";
    testing::internal::CaptureStderr();
    // While the editor is opening, removing a layer absent from the table is accepted; once
    // opening is 0 it is refused with the argument status.
    edt()->opening = 1;
    EXPECT_EQ(edt__lyr_remove(edt_num, other), E_OK);
    edt()->opening = 0;
    EXPECT_EQ(edt__lyr_remove(edt_num, other), EDT_LYR_STATUS_ARG);
    // Informing about top with this code fails with the argument status, and the table keeps all
    // six layers.
    EXPECT_EQ(edt__lyr_inform(edt_num, top, 16), EDT_LYR_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(edt()->num_lyrs, 6);
    dml__data_delete(stp);
}

TEST_F(Lyr, both_members_of_a_component_pair_give_one_entry_and_one_slot)
{
    // Takes the pcb's EDA record, or creates one and links it through the "edaid" field.
    int edaid = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(PCB, &edaid), E_OK);
    if (edaid == NULL_DID) {
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_EDA, "eda", PCB, 0, &edaid), E_OK);
        dml_data_arg e = DML_ARG("edaid", edaid);
        ASSERT_EQ(dml__data_set(PCB, &e, 1), E_OK);
    }
    dml_eda_struc *eda = nullptr;
    ASSERT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
    ASSERT_NE(eda, nullptr);
    /* doc stands as the top component layer, with a parts-library partner */
    const dml_eda_side_struc kept = eda->side[0];
    dml_lyr_struc *cad = dml_table[doc].ptr.lyr;
    int rlq = NULL_DID;
    // A temporary layer serves as doc's partner: both are marked as top component layers and
    // linked through rlq_lyrid.
    ASSERT_EQ(dml__data_tmp_lyr_create(PCB, &rlq), E_OK);
    dml_table[rlq].ptr.lyr->lyr_comp = LYR_COMP_TOP;
    cad->lyr_comp = LYR_COMP_TOP;
    cad->rlq_lyrid = rlq;
    eda->side[0].lyrid = doc;
    edt()->disp_lyr[2] = doc;

    // Both members of the pair map to the same table entry.
    EXPECT_EQ(ind(rlq), ind(doc));
    int id = NULL_DID, i = -1, slot = -1;
    // Slot 2 holds doc but reports the partner's id, together with the shared table index.
    ASSERT_EQ(edt__lyr_disp_lyr_id(edt_num, 2, &id, &i), E_OK);
    EXPECT_EQ(id, rlq) << "the slot reports the partner";
    EXPECT_EQ(i, ind(doc));
    for (int member : {doc, rlq}) {
        ASSERT_EQ(edt__lyr_disp_lyr_of(edt_num, member, &slot), E_OK);
        EXPECT_EQ(slot, 2) << member;
    }
    ASSERT_EQ(edt__lyr_lyrid_of_ind(edt_num, ind(doc), &id), E_OK);
    EXPECT_EQ(id, rlq);

    // Everything set above is undone, and the temporary layer is deleted last, after its link from
    // doc is cleared.
    edt()->disp_lyr[2] = NULL_DID;
    eda->side[0] = kept;
    cad->lyr_comp = LYR_COMP_NONE;
    cad->rlq_lyrid = NULL_DID;
    dml__data_delete(rlq);
}

/* ---- work and affected layers ---- */

TEST_F(Lyr, the_iterator_gives_the_work_layer_first_then_the_affected_in_table_order)
{
    int count = -1;
    // With no work layer and nothing affected, the count is 0.
    ASSERT_EQ(edt__lyr_affected_next_v(edt_num, &count), E_OK);
    EXPECT_EQ(count, 0);
    /* table order B, W, A */
    const int b = edt()->lyrs[0].lyrid, w = edt()->lyrs[1].lyrid, a = edt()->lyrs[2].lyrid;
    char name[LEN_NAME + 1];
    ASSERT_EQ(jox__comm_entity_name(w, name), E_OK);
    ASSERT_EQ(run_edt(std::string("display_layer,name=") + name + ",display=yes,number=1"), E_OK);
    ASSERT_EQ(edt()->work_lyr, w);
    // A is set affected before B, yet the iteration gives B before A: after the work layer, the
    // order is the table's, not the order of setting.
    ASSERT_EQ(edt__lyr_set_affected(edt_num, a, 1, 0), E_OK);
    ASSERT_EQ(edt__lyr_set_affected(edt_num, b, 1, 0), E_OK);
    std::vector<int> got;
    int num = 0, id = NULL_DID;
    // num is the iterator's cursor and starts at 0; the loop runs while the call returns nonzero.
    while (edt__lyr_affected_next(edt_num, &num, 0, &id))
        got.push_back(id);
    EXPECT_EQ(got, (std::vector<int>{w, b, a}));
    dml_id_list_struc list{};
    // The list gives the same order as the iterator; the caller frees its ids.
    ASSERT_EQ(edt__lyr_affected_list(edt_num, 1, &list), E_OK);
    EXPECT_EQ(std::vector<int>(list.ids, list.ids + list.num_ids), got);
    GEN_FREE(list.ids);
}

TEST_F(Lyr, work_layer_refuses_a_layer_not_editable_or_not_displayed)
{
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
    ASSERT_EQ(run_edt("display_layer,name=doc,display=yes,number=2"), E_OK);
    // Adding doc again with editable 0 makes it shown but not editable.
    ASSERT_EQ(edt__lyr_add(edt_num, doc, 0), E_OK);
    ASSERT_EQ(edt()->work_lyr, top);
    struct {
        const char *line, *message;
        int status;
    } cases[] = {
        {"work_layer,name=doc", "layer is not editable - doc", EDT_LYR_STATUS_NOT_EDITABLE},
        {"work_layer,name=bot", "layer is not displayed - bot", EDT_LYR_STATUS_NOT_DISPLAYED},
    };
    // In each case the command fails with its own status, writes its message into the journal, and
    // leaves top as the work layer.
    for (auto &c : cases) {
        SCOPED_TRACE(c.line);
        std::string lines;
        EXPECT_EQ(run_edt(c.line, &lines), c.status);
        EXPECT_NE(lines.find(c.message), std::string::npos) << lines;
        EXPECT_EQ(edt()->work_lyr, top) << "kept";
    }
}

TEST_F(Lyr, affected_board_affects_the_board_layers_only)
{
    // Doc is set affected first, and ends unaffected: board mode sets the set of affected layers
    // to the board layers rather than adding to it.
    ASSERT_EQ(edt__lyr_set_affected(edt_num, doc, 1, 0), E_OK);
    ASSERT_EQ(run_edt("affected_layer,mode=board,affected=yes"), E_OK);
    for (auto [id, want] : {std::pair{top, 1}, {bot, 1}, {drill, 1}, {doc, 0}}) {
        int a = -1;
        ASSERT_EQ(edt__lyr_get_affected(edt_num, id, &a), E_OK);
        EXPECT_EQ(a, want) << id;
    }
}

TEST_F(Lyr, affected_filter_affects_the_layers_whose_rows_pass)
{
    ASSERT_EQ(edt__lyr_set_affected(edt_num, doc, 1, 0), E_OK);
    // Only top and bot pass the signal-and-board filter. Drill fails it, and doc, affected before,
    // is cleared.
    ASSERT_EQ(run_edt("affected_filter,filter=(type=signal&context=board)"), E_OK);
    for (auto [id, want] : {std::pair{top, 1}, {bot, 1}, {drill, 0}, {doc, 0}}) {
        int a = -1;
        ASSERT_EQ(edt__lyr_get_affected(edt_num, id, &a), E_OK);
        EXPECT_EQ(a, want) << id;
    }
    // "layer" is not a key the filter knows, so the command fails.
    EXPECT_NE(run_edt("affected_filter,filter=(layer=x)"), E_OK) << "an unknown key";
}

TEST_F(Lyr, undisplaying_the_work_layer_makes_the_lowest_editable_slot_the_work_layer)
{
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
    ASSERT_EQ(run_edt("display_layer,name=bot,display=yes,number=2"), E_OK);
    ASSERT_EQ(run_edt("display_layer,name=drill,display=yes,number=3"), E_OK);
    // Bot, in slot 2, becomes not editable, so it is skipped below.
    ASSERT_EQ(edt__lyr_add(edt_num, bot, 0), E_OK);
    std::string lines;
    // Hiding the work layer passes over bot in slot 2 and picks drill in slot 3, writing a single
    // work_layer line for it.
    ASSERT_EQ(run_edt("display_layer,name=top,display=no", &lines), E_OK);
    EXPECT_EQ(edt()->work_lyr, drill) << "bot is not editable";
    EXPECT_EQ(count_of(lines, "work_layer,name=drill"), 1) << lines;
}

/* ---- showing layers ---- */

TEST_F(Lyr, showing_into_slots_of_the_120_slot_mode_moves_them_last_in_the_drawing_order)
{
    ASSERT_EQ(run_edt("multi_layer_disp,mode=many"), E_OK);
    ASSERT_EQ(edt()->max_disp_lyrs, EDT_MAX_DISP_LYRS);
    // Number is 1-based. Slot 5 moves to the end of slot_order, then slot 3, then slot 5 again,
    // giving ..., 118, 119, 3, 5. Every other slot keeps its place, so o[3] is 4 and o[116] is
    // 118.
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=6"), E_OK);
    ASSERT_EQ(run_edt("display_layer,name=bot,display=yes,number=4"), E_OK);
    ASSERT_EQ(run_edt("display_layer,name=drill,display=yes,number=6"), E_OK);
    // slot_order lists slot indexes in drawing order: the last entry is drawn last.
    const int16_t *o = edt()->slot_order;
    EXPECT_EQ(o[117], 119);
    EXPECT_EQ(o[118], 3);
    EXPECT_EQ(o[119], 5);
    EXPECT_EQ(o[0], 0);
    EXPECT_EQ(o[3], 4) << "the others keep their order";
    EXPECT_EQ(o[116], 118);
    EXPECT_EQ(edt()->disp_lyr[5], drill);
}

TEST_F(Lyr, showing_into_an_occupied_slot_hides_its_layer_without_a_command)
{
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
    std::string lines;
    // Bot replaces top in slot 1. Only bot's display_layer line is written, with no line hiding
    // top.
    ASSERT_EQ(run_edt("display_layer,name=bot,display=yes,number=1", &lines), E_OK);
    EXPECT_EQ(slot_ids(), (std::vector<int>{bot, -1, -1, -1}));
    EXPECT_EQ(count_of(lines, "display_layer"), 1) << lines;
    // Top was the work layer and has left, so the shown bot takes its place.
    EXPECT_EQ(count_of(lines, "work_layer,name=bot"), 1) << "top left: bot is the work layer";
}

/* A drawing stopped by the user (the data model's break routine answering
 * 30004) keeps the layer shown and answers 30004; a drawing that fails (a
 * layer of the table without its matrix row, whose type the drawing cannot
 * read) leaves the slot empty, its former layer hidden. */
TEST_F(Lyr, an_interrupted_drawing_keeps_the_slot_and_a_failed_one_empties_it)
{
    // Without display=, the command shows the layer.
    ASSERT_EQ(run_edt("display_layer,name=bot,number=1"), E_OK);
    settle();
    /* the user stops the drawing at its first feature */
    dml_data_hook stop = {"break_rtn", reinterpret_cast<void *>(+[](int) { return EDT_GDISP_INTERRUPT; })};
    ASSERT_EQ(dml__data_set_hooks(&stop, 1), E_OK);
    const int stopped = run_edt("display_layer,name=top,number=2");
    // The break routine is put back before any check, so no failing EXPECT leaves the stopping
    // routine installed.
    dml_data_hook again = {"break_rtn", reinterpret_cast<void *>(gdm__gdisp_break)};
    ASSERT_EQ(dml__data_set_hooks(&again, 1), E_OK);
    EXPECT_EQ(stopped, EDT_GDISP_INTERRUPT);
    // Top keeps slot 2 although its drawing was stopped.
    EXPECT_EQ(slot_ids(), (std::vector<int>{bot, top, -1, -1}));
    EXPECT_EQ(edt()->partial_display, 1) << "the partial-display warning is up";
    settle();
    // No pixel of plane 2 reaches the main area, while top's display box in the matrix still shows
    // plane 2.
    EXPECT_FALSE(shows(saved("main_da"), plane(2))) << "stopped before its first feature";
    EXPECT_EQ(at(saved("lyrs_da"), centre(top, EDT_ROW_DISP)), plane(2));

    /* hiding the stopped layer and showing it again draws it whole */
    ASSERT_EQ(run_edt("display_layer,name=top,display=no"), E_OK);
    settle();
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=2"), E_OK);
    settle();
    EXPECT_TRUE(shows(saved("main_da"), plane(2))) << "shown again after the stop";
    ASSERT_EQ(run_edt("display_layer,name=top,display=no"), E_OK);
    settle();
    // With no number top goes back to slot 2, the first free one, which the stray layer is then
    // shown into.
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes"), E_OK);

    int stray = NULL_DID;
    // The layer is given no matrix row; is_read marks it as read, and it is added as editable.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "stray", PCB, 0, &stray), E_OK);
    dml_table[stray].is_read = 1;
    ASSERT_EQ(edt__lyr_add(edt_num, stray, 1), E_OK);
    // The failed drawing returns neither OK nor the interrupt status, and it leaves slot 2 empty
    // and top hidden.
    const int status = run_edt("display_layer,name=stray,number=2");
    EXPECT_NE(status, E_OK);
    EXPECT_NE(status, EDT_GDISP_INTERRUPT);
    EXPECT_EQ(slot_ids(), (std::vector<int>{bot, -1, -1, -1})) << "top hidden, stray not kept";
    settle();
    EXPECT_FALSE(shows(saved("main_da"), plane(2)));
    // Top's display box goes back to plane 0, as for any undisplayed layer.
    EXPECT_EQ(at(saved("lyrs_da"), centre(top, EDT_ROW_DISP)), plane(0));

    /* the row-less layer leaves the table (its row cannot be drawn again)
     * and the step before the next test opens the editor */
    testing::internal::CaptureStderr();
    // The remove's status is not checked; its error report goes into the captured stderr.
    edt__lyr_remove(edt_num, stray);
    testing::internal::GetCapturedStderr();
    dml__data_delete(stray);
}

TEST_F(Lyr, only_the_first_display_zooms_home)
{
    // View box of the first main drawing area, read as four ints.
    const int gd = edt()->main_da[0].gd;
    ASSERT_GE(gd, 0);
    auto view = [gd]() {
        int v[4] = {0, 0, 0, 0};
        EXPECT_EQ(gui__x_get_view_box(gd, v), E_OK);
        return std::vector<int>(v, v + 4);
    };
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
    EXPECT_EQ(edt()->home_done, 1);
    const std::vector<int> home = view();
    // A zoom gives a view that differs from home, so the later checks can tell whether another
    // display zooms home again.
    ASSERT_EQ(edt__gdisp_zoom_in(edt_num), E_OK);
    const std::vector<int> zoomed = view();
    ASSERT_NE(zoomed, home);
    ASSERT_EQ(run_edt("display_layer,name=bot,display=yes,number=2"), E_OK);
    ASSERT_EQ(run_edt("display_layer,name=drill,display=yes,number=3"), E_OK);
    EXPECT_EQ(view(), zoomed) << "later layers are drawn into the view as it is";
}

/* ---- the layer matrix area ---- */

TEST_F(Lyr, rows_lie_in_matrix_order_with_gaps_before_drill_and_doc)
{
    // EDT_ROW_WORK + 1 is the work box's y1. Rows lie 19 apart (0, 19, 38, 57), then 26 before
    // drill (83) and 26 before doc (109).
    EXPECT_EQ(row(comp_top)[EDT_ROW_WORK + 1], 0);
    EXPECT_EQ(row(top)[EDT_ROW_WORK + 1], 19);
    EXPECT_EQ(row(bot)[EDT_ROW_WORK + 1], 38);
    EXPECT_EQ(row(comp_bot)[EDT_ROW_WORK + 1], 57);
    EXPECT_EQ(row(drill)[EDT_ROW_WORK + 1], 83);
    EXPECT_EQ(row(doc)[EDT_ROW_WORK + 1], 109);
    /* and so they show: the white work boxes start 19 pixels apart down to
     * comp_+_bot, then 26 and 26 */
    const QImage img = saved("lyrs_da");
    ASSERT_FALSE(img.isNull());
    // The column 7 pixels left of the work box centre, the same point where test display_layer...
    // checks the blue work box.
    const int x = centre(top, EDT_ROW_WORK).x() - 7;
    std::vector<int> starts;
    // A start is counted where the column turns white after a pixel that is not white.
    for (int y = 1; y < img.height(); y++)
        if (at(img, {x, y}) == rgb(999999) && at(img, {x, y - 1}) != rgb(999999))
            starts.push_back(y);
    ASSERT_EQ(starts.size(), 6u);
    EXPECT_EQ(starts[1] - starts[0], 19);
    EXPECT_EQ(starts[2] - starts[1], 19);
    EXPECT_EQ(starts[3] - starts[2], 19);
    EXPECT_EQ(starts[4] - starts[3], 26);
    EXPECT_EQ(starts[5] - starts[4], 26);
}

TEST_F(Lyr, display_layer_shows_the_layer_in_plane_1_and_makes_it_the_work_layer)
{
    std::string lines;
    // With no number, the layer takes slot 1 and so plane 1.
    ASSERT_EQ(run_edt("display_layer,name=top", &lines), E_OK);
    settle();
    EXPECT_NE(lines.find("work_layer,name=top"), std::string::npos) << lines;
    EXPECT_TRUE(shows(saved("main_da"), plane(1)));
    const QImage img = saved("lyrs_da");
    EXPECT_EQ(at(img, centre(top, EDT_ROW_DISP)), plane(1));
    EXPECT_EQ(at(img, centre(top, EDT_ROW_WORK) + QPoint(-7, 0)), rgb(99)) << "the work box is blue";
    // Bot is not displayed, so its box shows plane 0.
    EXPECT_EQ(at(img, centre(bot, EDT_ROW_DISP)), plane(0));
}

TEST_F(Lyr, clicks_on_the_rows_issue_the_commands)
{
    ASSERT_EQ(run_edt("display_layer,name=top"), E_OK);
    std::string lines, resp;
    // A left click on bot's name box shows it in the next free slot, index 1.
    ASSERT_EQ(press(1, bot, EDT_ROW_NAME, &lines), E_OK);
    EXPECT_NE(lines.find("display_layer,name=bot"), std::string::npos) << lines;
    EXPECT_EQ(edt()->disp_lyr[1], bot);
    // The answer lists the shown layers in slot order, each followed by ';'.
    ASSERT_EQ(run_edt("get_displayed_layers", nullptr, &resp), E_OK);
    EXPECT_EQ(resp, "top;bot;");

    // A left click on drill's work box sets it affected, and its inner square then draws red.
    ASSERT_EQ(press(1, drill, EDT_ROW_WORK, &lines), E_OK);
    EXPECT_NE(lines.find("affected_layer,name=drill"), std::string::npos) << lines;
    settle();
    EXPECT_EQ(at(saved("lyrs_da"), centre(drill, EDT_ROW_INNER)), rgb(990000));

    // A click on a displayed layer's display box makes it the work layer; on drill, which is not
    // displayed, the work layer stays bot.
    ASSERT_EQ(press(1, bot, EDT_ROW_DISP, &lines), E_OK);
    EXPECT_EQ(edt()->work_lyr, bot);
    ASSERT_EQ(press(1, drill, EDT_ROW_DISP, &lines), E_OK);
    EXPECT_EQ(edt()->work_lyr, bot) << "drill is not displayed";

    // clear_layers hides every layer, so none of the four planes' colours remain in the main area.
    ASSERT_EQ(run_edt("clear_layers"), E_OK);
    settle();
    const QImage main = saved("main_da");
    for (int p = 1; p <= 4; p++)
        EXPECT_FALSE(shows(main, plane(p))) << p;
}

/* The texts of the open popup menu (and of a sub-menu's), which is then closed. */
QStringList open_menu(const QString &sub = QString())
{
    // Returns an empty list when no popup is open. Separators and hidden actions are skipped, and
    // the items of the named sub-menu come just before its own entry, each prefixed "> ".
    QStringList texts;
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (menu == nullptr)
        return texts;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        if (!sub.isEmpty() && a->text() == sub && a->menu())
            for (QAction *s : a->menu()->actions())
                texts << "> " + s->text();
        texts << a->text();
    }
    // The menu is closed so the next press opens a fresh one.
    menu->close();
    return texts;
}

TEST_F(Lyr, the_right_button_opens_the_menu_of_the_box_clicked)
{
    ASSERT_EQ(run_edt("display_layer,name=top"), E_OK);
    std::string lines;
    struct Case {
        int *lyr;
        int kind;
        QStringList has, lacks;
    } cases[] = {
        {&drill, EDT_ROW_WORK, {"Affected None", "Affected All", "Affected Board", "Affected Filter ..."},
         {"Work Layer"}},
        {&top, EDT_ROW_WORK, {"Work Layer", "Snap Layer", "Affected None", "Affected Filter ..."}, {}},
        {&top, EDT_ROW_NAME,
         {"Display", "> Clear All", "Features histogram ...", "Notes ...", "Re-read"},
         {"Copy ...", "Slots histogram ...", "Components histogram ..."}},
        {&drill, EDT_ROW_NAME, {"Display", "Slots histogram ...", "Re-read"}, {}},
        {&comp_top, EDT_ROW_NAME, {"Components histogram ..."}, {"Features histogram ..."}},
    };
    for (const Case &c : cases) {
        char name[LEN_NAME + 1];
        // The name is used only in the failure messages.
        ASSERT_EQ(edt__lyr_prop_name(*c.lyr, name), E_OK);
        ASSERT_EQ(press(3, *c.lyr, c.kind, &lines), E_OK) << name;
        // The "Display" entry's sub-menu is listed too, which is where "> Clear All" comes from.
        const QStringList texts = open_menu("Display");
        for (const QString &t : c.has)
            EXPECT_TRUE(texts.contains(t)) << name << " " << c.kind << ": " << t.toStdString() << " in "
                                           << texts.join("|").toStdString();
        for (const QString &t : c.lacks)
            EXPECT_FALSE(texts.contains(t)) << name << " " << c.kind << ": " << t.toStdString();
    }
}

/* "Features histogram (+S&R) ..." of a layer of a step with step-and-repeat
 * rows shows its "&" as it stands: no letter of it is underlined. */
TEST_F(Lyr, the_step_and_repeat_histogram_entry_shows_its_ampersand)
{
    int other = NULL_DID;
    // A second step placed once (nx = ny = 1) as the pcb's only step-and-repeat row, so the pcb
    // has step-and-repeat rows.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "coupon_sr", JOB, 0, &other), E_OK);
    dml_sr_line_struc srow{};
    srow.id = other;
    srow.nx = srow.ny = 1;
    dml_sr_struc sr{&srow, 1};
    dml_data_arg a = DML_ARG("sr", &sr);
    ASSERT_EQ(dml__data_set(PCB, &a, 1), E_OK);
    std::string lines;
    ASSERT_EQ(press(3, top, EDT_ROW_NAME, &lines), E_OK);
    QStringList shown; /* as the menu draws them: "&&" is one "&", a lone "&" marks a mnemonic */
    bool mnemonic = false;
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        for (QAction *act : menu->actions()) {
            if (act->isSeparator())
                continue;
            // Set when any entry's text gives Qt a mnemonic, that is, has a lone '&'.
            mnemonic = mnemonic || !QKeySequence::mnemonic(act->text()).isEmpty();
            // Rebuilds the text as the menu shows it: "&&" is held in a placeholder while lone
            // '&'s are dropped, then is put back as one '&'.
            shown << QString(act->text()).replace("&&", "\x01").remove('&').replace('\x01', '&');
        }
        menu->close();
    }
    // The step-and-repeat table is emptied and the step deleted before the checks, so a failing
    // check leaves neither behind.
    dml_sr_struc none{nullptr, 0};
    dml_data_arg b = DML_ARG("sr", &none);
    ASSERT_EQ(dml__data_set(PCB, &b, 1), E_OK);
    dml__data_delete(other);
    EXPECT_TRUE(shown.contains("Features histogram (+S&R) ...")) << shown.join("|").toStdString();
    EXPECT_FALSE(mnemonic) << shown.join("|").toStdString();
}

TEST_F(Lyr, a_layer_that_is_not_editable_shows_no_inner_square_and_ignores_its_boxes)
{
    ASSERT_EQ(run_edt("display_layer,name=top"), E_OK);
    // Doc is re-added as not editable and the area redrawn, so its row shows that state.
    ASSERT_EQ(edt__lyr_add(edt_num, doc, 0), E_OK);
    ASSERT_EQ(edt__glyrs_draw(edt_num), E_OK);
    settle();
    // Doc's inner square shows the white of the box around it instead of a colour of its own.
    EXPECT_EQ(at(saved("lyrs_da"), centre(doc, EDT_ROW_INNER)), rgb(999999));
    std::string lines;
    for (int kind : {EDT_ROW_WORK, EDT_ROW_DISP}) {
        // Presses on doc's work and display boxes write no command ending in "_layer", and doc
        // stays unaffected and top the work layer.
        ASSERT_EQ(press(1, doc, kind, &lines), E_OK);
        EXPECT_EQ(lines.find("_layer"), std::string::npos) << lines;
    }
    int a = 0;
    ASSERT_EQ(edt__lyr_get_affected(edt_num, doc, &a), E_OK);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(edt()->work_lyr, top);
}

TEST_F(Lyr, ctrl_f_draws_the_area_even_with_the_matrix_switch_off)
{
    // Turns the matrix switch off, so the display below leaves the area undrawn.
    ASSERT_EQ(edt__glyrs_redraw(edt_num, 0), E_OK);
    ASSERT_EQ(run_edt("display_layer,name=top"), E_OK);
    settle();
    EXPECT_NE(at(saved("lyrs_da"), centre(top, EDT_ROW_WORK) + QPoint(-7, 0)), rgb(99)) << "not drawn while off";
    QWidget *w = widget("lyrs_da");
    ASSERT_NE(w, nullptr);
    // Ctrl+F sent straight to the area widget turns the switch back on and draws the area.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier, "f");
    QApplication::sendEvent(w, &key);
    settle();
    EXPECT_EQ(edt__glyrs_switch(), 1);
    EXPECT_EQ(at(saved("lyrs_da"), centre(top, EDT_ROW_WORK) + QPoint(-7, 0)), rgb(99));
}

TEST_F(Lyr, a_longer_name_length_widens_the_name_boxes)
{
    // Name box width as x2 minus x1.
    const int narrow = row(top)[EDT_ROW_NAME + 2] - row(top)[EDT_ROW_NAME];
    // The length is set to 20 at level 8 and the rows laid out again; passing nullptr at the same
    // level then goes back to the default layout.
    ASSERT_EQ(gen__cfg_set_level("edt_matrix_layer_name_length", "20", 8), E_OK);
    ASSERT_EQ(edt__glyrs_refresh_all(0), E_OK);
    const int wide = row(top)[EDT_ROW_NAME + 2] - row(top)[EDT_ROW_NAME];
    ASSERT_EQ(gen__cfg_set_level("edt_matrix_layer_name_length", nullptr, 8), E_OK);
    ASSERT_EQ(edt__glyrs_refresh_all(0), E_OK);
    int cw = 0;
    // The area's font is set before measuring, so cw is the width of one character in that font.
    ASSERT_EQ(gui__x_set_font(edt()->lyrs_gd, ".cbr12"), E_OK);
    ASSERT_EQ(gui__x_get_char_width(edt()->lyrs_gd, &cw), E_OK);
    ASSERT_GT(cw, 0);
    // A five-character widening to 20 means the default name length is 15, and so the default name
    // width is 15 characters.
    EXPECT_EQ(wide - narrow, 5 * cw);
    EXPECT_EQ(row(top)[EDT_ROW_NAME_W], 15 * cw);
}

} // namespace
