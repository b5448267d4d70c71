/* The matrix page on matrices built in memory: drill spans and rows out of
 * view, layers not read yet, steps without a profile or without an entity,
 * following the data model (deleting, renaming), and in the full modes the
 * matrix commands (registered here with the page's executors) and the
 * editing operations that issue them. */
#include "wox_lst_mem_fixture.h"

using namespace lst_mem;

namespace {

/* ---- drawing ---- */

TEST_F(Mem, a_span_from_row_3_to_10_with_rows_5_to_8_shown_runs_over_the_whole_height_without_ticks)
{
    // The drill spans l3 to l10. A 150-pixel page shows four rows, and the scroll brings rows 5 to
    // 8 into view, so the span covers the whole shown height.
    ASSERT_EQ(drill("l3", "l10"), E_OK);
    size(W, 150, m_num);
    ASSERT_EQ(lst(m_num)->num_disp_rows, 4);
    ASSERT_EQ(wox__lst_scroll(m_num, 1, 4), E_OK);
    const QImage img = image(m_num);
    const auto first = box(5, 0, m_num), last = box(8, 0, m_num);
    // Between the first shown row's top and the last one's bottom, column 15 is black throughout
    // and column 12 is never black, so no end marks are drawn.
    for (int y = first[1] + 1; y < last[3] - 1; y++)
        EXPECT_EQ(at(img, 15, y), rgb(0)) << y;
    for (int y = first[1]; y <= last[3]; y++)
        EXPECT_NE(at(img, 12, y), rgb(0)) << "no tick at " << y;
    EXPECT_EQ(lst(m_num)->span_w, 20);
}

TEST_F(Mem, without_drill_rows_the_span_column_is_still_20_wide)
{
    // After retyping "d", no row is a drill, yet the span column keeps its width of 20 and the
    // first cell still starts at x = 24.
    ASSERT_EQ(wox__lst_layer_type(MLST, "d", DML_LYR_TYPE_DOC), E_OK);
    ASSERT_EQ(wox__lst_draw_all(m_num), E_OK);
    EXPECT_EQ(lst(m_num)->span_w, 20);
    EXPECT_EQ(box(1, 0, m_num)[0], 24);
}

TEST_F(Mem, steps_without_a_profile_or_an_entity_show_only_their_name_and_unread_layers_their_data_flag)
{
    /* a second matrix of the job, not its own: its steps have no entities */
    int other = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LST, "other", MJOB, 0, &other), E_OK);
    dml_lst_elem s{};
    s.type = DML_LST_STP;
    s.col = 1;
    std::snprintf(s.u.stp.name, sizeof(s.u.stp.name), "ghost");
    ASSERT_EQ(dml__lst_insert(other, &s), E_OK);
    int o_num = -1;
    ASSERT_EQ(wox__lst_open_shown(other, -1, "product_name", 0), E_OK);
    ASSERT_EQ(wox__lst_find(other, &o_num), E_OK);
    size(W, H, o_num);
    EXPECT_EQ(caption(o_num), "Matrix other Matrix");
    for (int n : {m_num, o_num}) {
        SCOPED_TRACE(n);
        const QImage img = image(n);
        const auto b = box(0, 1, n);
        EXPECT_GT(count(img, 999999, b[0], b[1], b[2], b[3]), 60 * 70) << "white";
        // The inner area is inset 4 pixels on three sides and 22 from the bottom, leaving the
        // name's strip out; every pixel in it must be white.
        const int x1 = b[0] + 4, y1 = b[1] + 4, x2 = b[2] - 4, y2 = b[3] - 22;
        EXPECT_EQ(count(img, 999999, x1, y1, x2, y2), (x2 - x1) * (y2 - y1)) << "no thumbnail";
        int dark = 0;
        for (int y = b[1]; y < b[3]; y++)
            for (int x = b[0]; x < b[2]; x++)
                dark += qGray(img.pixel(x, y)) < 100;
        EXPECT_GT(dark, 5) << "the name";
    }
    /* a cell whose layer is not read shows the bar from "db_data" alone */
    int lyrid = NULL_DID;
    ASSERT_EQ(dml__lst_get_id(MLST, 2, 1, &lyrid), E_OK);
    // With db_data set and is_read cleared, the cell shows its data bar in colour 9900. The
    // untouched row-3 cell shows the no-data colour instead.
    dml_data_arg args[2] = {DML_ARG("db_data", 1), DML_ARG("is_read", 0)};
    ASSERT_EQ(dml__data_set(lyrid, args, 2), E_OK);
    ASSERT_EQ(wox__lst_draw_ent(m_num, lyrid), E_OK);
    const QImage img = image(m_num);
    EXPECT_EQ(at(img, box(2, 1, m_num)[0] + 3, box(2, 1, m_num)[1] + 10), rgb(9900));
    EXPECT_EQ(at(img, box(3, 1, m_num)[0] + 3, box(3, 1, m_num)[1] + 10), rgb(608585)) << "no data";
}

TEST_F(Mem, a_mask_layer_shows_type_option_9)
{
    // Clicking the mask row's head shows its type in the form, where the option index is 9.
    const dml_lst_elem m = layer("m");
    ASSERT_EQ(click_in(m.row, 0), E_OK);
    int index = -1;
    ASSERT_EQ(gui__page_get_option(pd(m_num), "lyr_type", &index), E_OK);
    EXPECT_EQ(index, 9);
}

/* ---- following the data model ---- */

TEST_F(Mem, renaming_retitles_and_deleting_the_matrix_removes_window_popup_and_record)
{
    // The caption changes only when the matrix itself is renamed, and it then takes up the job's
    // new name as well.
    EXPECT_EQ(caption(m_num), "Job mem" + std::to_string(n_jobs) + " Matrix");
    const std::string own = caption(m_num);
    char job_name[] = "renamedjob";
    dml_data_arg arg = DML_ARG("name", job_name);
    ASSERT_EQ(dml__data_set(MJOB, &arg, 1), E_OK);
    EXPECT_EQ(caption(m_num), own) << "renaming the job alone leaves the caption";
    char lst_name[] = "mx";
    arg = DML_ARG("name", lst_name);
    ASSERT_EQ(dml__data_set(MLST, &arg, 1), E_OK);
    EXPECT_EQ(caption(m_num), "Job renamedjob Matrix");

    int lyrid = NULL_DID;
    ASSERT_EQ(dml__lst_get_id(MLST, 1, 1, &lyrid), E_OK);
    ASSERT_EQ(wox__lst_viewer_open(m_num, lyrid), E_OK);
    // Both the page and its viewer popup are recorded before deletion, so they can be checked as
    // gone afterwards.
    const int page = pd(m_num), popup = lst(m_num)->view_page;
    ASSERT_NE(popup, -1);
    testing::internal::CaptureStdout();
    ASSERT_EQ(dml__data_delete(MLST), E_OK);
    testing::internal::GetCapturedStdout();
    int n = 0;
    ASSERT_EQ(wox__lst_find(MLST, &n), E_OK);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(wox__lst_rec(m_num), nullptr);
    int flag = 0;
    EXPECT_NE(gui__page_is_shown(page, &flag), E_OK) << "the window is gone";
    EXPECT_NE(gui__page_is_shown(popup, &flag), E_OK) << "the popup is gone";
    // With the page gone, refresh and close find no record and return E_OK.
    EXPECT_EQ(wox__lst_refresh(MLST), E_OK) << "no page: nothing to do";
    EXPECT_EQ(wox__lst_close(MLST), E_OK);
}

/* ---- executors and editing in the full modes ---- */

int h_move_row(int cnum, int)
{
    // Each executor reads job, matrix and its own fields through fields(), which leaves them in
    // g_int and g_text, then calls the page's operation.
    int lstid = NULL_DID;
    GEN_RAISE(fields(cnum, {}, {"row", "ins_row"}, &lstid));
    return wox__lst_move_row(lstid, g_int["row"], g_int["ins_row"]);
}

int h_layer_drill(int cnum, int)
{
    int lstid = NULL_DID;
    GEN_RAISE(fields(cnum, {"layer", "start", "end"}, {}, &lstid));
    return wox__lst_layer_drill(lstid, g_text["layer"].c_str(), g_text["start"].c_str(), g_text["end"].c_str());
}

int h_insert_row(int cnum, int)
{
    int lstid = NULL_DID;
    GEN_RAISE(fields(cnum, {}, {"row"}, &lstid));
    return wox__lst_insert_row(lstid, g_int["row"]);
}

// Each num_fields in matrix_table must equal the length of its field array: 4, 3 and 5.
gen_line_field_struc f_move_row[] = {NAME_FIELD("job"), NAME_FIELD("matrix"), INT_FIELD("row"), INT_FIELD("ins_row")};
gen_line_field_struc f_insert_row[] = {NAME_FIELD("job"), NAME_FIELD("matrix"), INT_FIELD("row")};
gen_line_field_struc f_layer_drill[] = {NAME_FIELD("job"), NAME_FIELD("matrix"), NAME_FIELD("layer"),
                                        NAME_FIELD("start"), NAME_FIELD("end")};
// The command names match those the page issues, which the move test counts in the journal.
gen_line_comm_struc matrix_table[] = {
    {.name = "matrix_move_row", .rtn = h_move_row, .fields = f_move_row, .num_fields = 4, .view_ok = 1},
    {.name = "matrix_insert_row", .rtn = h_insert_row, .fields = f_insert_row, .num_fields = 3, .view_ok = 1},
    {.name = "matrix_layer_drill", .rtn = h_layer_drill, .fields = f_layer_drill, .num_fields = 5, .view_ok = 1},
};

class Full : public Mem
{
protected:
    void SetUp() override
    {
        Mem::SetUp();
        // The static flag registers the table once per program, while full_modes switches to the
        // initial mode for every test; Mem::TearDown returns to viewer mode.
        static bool registered = false;
        full_modes(matrix_table, 3, &registered);
    }
    std::string span()
    {
        // Gives the drill's start and end layer names as "start-end", for example "l1-l3".
        int s = -1, e = -1, k = -1;
        char sn[LEN_NAME + 1] = "", en[LEN_NAME + 1] = "";
        EXPECT_EQ(dml__lst_drill_span(MLST, "d", &s, &e, sn, en, &k), E_OK);
        return std::string(sn) + "-" + en;
    }
};

TEST_F(Full, executors_keep_or_empty_sub_types_and_refuse_what_does_not_exist)
{
    int color = 0;
    // Registering a colour for "core" under the signal type lets "l1" take that sub type.
    ASSERT_EQ(dml__lst_lyr_color(MLST, "core", DML_LYR_TYPE_SIGNAL, 123456, 0, &color), E_OK);
    ASSERT_EQ(wox__lst_layer_sub_type(MLST, "l1", "core"), E_OK);
    EXPECT_STREQ(layer("l1").u.lyr.sub_type, "core");
    ASSERT_EQ(wox__lst_layer_sub_type(MLST, "l1", "unknown"), E_OK) << "an unknown sub type succeeds";
    EXPECT_STREQ(layer("l1").u.lyr.sub_type, "core") << "and changes nothing";
    ASSERT_EQ(wox__lst_layer_type(MLST, "l1", DML_LYR_TYPE_SIGNAL), E_OK);
    EXPECT_STREQ(layer("l1").u.lyr.sub_type, "core") << "its own type keeps the sub type";
    ASSERT_EQ(wox__lst_layer_type(MLST, "l1", DML_LYR_TYPE_POWER_GROUND), E_OK);
    EXPECT_STREQ(layer("l1").u.lyr.sub_type, "") << "another type empties it";

    // The refusals print to both streams, which are captured and dropped; their messages are then
    // looked for in the log file.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(wox__lst_layer_drill(MLST, "l2", "l1", "l3"), WOX_LST_STATUS_SPAN);
    EXPECT_EQ(wox__lst_delete_step(MLST, "nope"), WOX_LST_STATUS_NO_STEP);
    EXPECT_EQ(wox__lst_rename_layer(MLST, "nope", "x"), WOX_LST_STATUS_NO_LAYER);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    std::ifstream in(log_path());
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("step does not exist - nope"), std::string::npos);
    EXPECT_NE(ss.str().find("layer does not exist - nope"), std::string::npos);
}

TEST_F(Full, renaming_a_step_to_its_own_name_redraws_its_head)
{
    // The head box is in image rows from the top, so its bottom edge b[3] becomes h - b[3] for the
    // drawing call. The rectangle leaves no white, and renaming to the same name must repaint the
    // head.
    const auto b = box(0, 1, m_num);
    int w = 0, h = 0;
    gui__x_get_size(lst(m_num)->gd, &w, &h);
    gui__x_set_fg_color(lst(m_num)->gd, 990000);
    gui__x_rect(lst(m_num)->gd, b[0], h - b[3], b[2] - b[0], b[3] - b[1], 2);
    ASSERT_EQ(count(image(m_num), 999999, b[0], b[1], b[2], b[3]), 0);
    ASSERT_EQ(wox__lst_rename_step(MLST, "a", "a"), E_OK);
    EXPECT_GT(count(image(m_num), 999999, b[0], b[1], b[2], b[3]), 60 * 70);
}

TEST_F(Full, form_edits_are_refused_in_view_only_mode)
{
    // Row 1's head is clicked while still in the full modes, then viewer mode is set. Every form
    // callback then returns VIEW, and l1's name and context stay as they were.
    ASSERT_EQ(click_in(1, 0), E_OK);
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    gui_page_resp_struc r{};
    char typed[] = "renamed";
    r.r.textf.text = typed;
    r.r.opt.num = 0;
    EXPECT_EQ(wox__lst_lyr_name_cb(pd(m_num), "lyr_name", &r), WOX_LST_STATUS_VIEW);
    EXPECT_EQ(wox__lst_stp_name_cb(pd(m_num), "stp_name", &r), WOX_LST_STATUS_VIEW);
    gui_page_resp_struc o{};
    o.r.opt.num = 1;
    o.r.opt.opts[0] = 1;
    EXPECT_EQ(wox__lst_lyr_context_cb(pd(m_num), "lyr_context", &o), WOX_LST_STATUS_VIEW);
    EXPECT_EQ(wox__lst_lyr_type_cb(pd(m_num), "lyr_type", &o), WOX_LST_STATUS_VIEW);
    EXPECT_EQ(wox__lst_lyr_polarity_cb(pd(m_num), "lyr_polarity", &o), WOX_LST_STATUS_VIEW);
    EXPECT_STREQ(layer("l1").u.lyr.name, "l1");
    EXPECT_EQ(layer("l1").u.lyr.context, 1);
}

TEST_F(Full, move_picks_check_the_target_and_insert_takes_one_row)
{
    // Rows 2 and 3 are both selected, so insert refuses with INSERT, as it takes exactly one row.
    ASSERT_EQ(click_in(2, 0), E_OK);
    ASSERT_EQ(click_in(3, 0, 1, 1), E_OK);
    EXPECT_EQ(wox__lst_edit_insert(m_num), WOX_LST_STATUS_INSERT) << "two rows";
    int rows = 0, cols = 0;
    ASSERT_EQ(dml__lst_size(MLST, &rows, &cols), E_OK);

    struct {
        const char *id;
        int row, col, status;
    } picks[] = {
        {"a step head", 0, 1, WOX_LST_STATUS_KIND},
        {"a cell rings the bell", 5, 1, E_OK},
    };
    // Action 200 enters mode 1. A pick on a step head returns KIND and one on a cell returns E_OK.
    // Either way the mode returns to 0 and l2 stays on row 2.
    for (const auto &p : picks) {
        SCOPED_TRACE(p.id);
        ASSERT_EQ(wox__lst_menu_action(m_num, 200), E_OK);
        ASSERT_EQ(lst(m_num)->mode, 1);
        const auto b = box(p.row, p.col, m_num);
        EXPECT_EQ(event(4, 1, 0, (b[0] + b[2]) / 2, (b[1] + b[3]) / 2, 1, 0, m_num), p.status);
        EXPECT_EQ(lst(m_num)->mode, 0);
        EXPECT_STREQ(layer("l2").u.lyr.name, "l2");
        EXPECT_EQ(layer("l2").row, 2) << "nothing moved";
    }
    /* onto a layer head the rows move, each by its own command */
    ASSERT_EQ(wox__lst_menu_action(m_num, 200), E_OK);
    const auto b = box(6, 0, m_num);
    std::string lines;
    // Dropping onto row 6's head moves both selected rows, one matrix_move_row each, followed by a
    // matrix_refresh.
    ASSERT_EQ(journal([&] { return event(4, 1, 0, (b[0] + b[2]) / 2, (b[1] + b[3]) / 2, 1, 0, m_num); }, &lines),
              E_OK);
    EXPECT_EQ(count_of(lines, "matrix_move_row"), 2) << lines;
    EXPECT_NE(lines.find("matrix_refresh"), std::string::npos) << lines;
    EXPECT_NE(layer("l2").row, 2);
    ASSERT_EQ(dml__lst_size(MLST, &rows, &cols), E_OK);
}

// The cases run in order on one job, and retyped targets keep their new type. Only the signal row
// l4 accepts the bottom end, which turns l1-l3 into l1-l4.
TEST_F(Full, a_drill_end_moves_only_onto_a_board_layer_of_a_lower_type)
{
    ASSERT_EQ(drill("l1", "l3"), E_OK);
    ASSERT_EQ(wox__lst_draw_all(m_num), E_OK);
    struct {
        const char *id;
        const char *target;
        int type; /* 0 keep */
        const char *span;
    } cases[] = {
        {"onto the drill row", "d", 0, "l1-l3"},
        {"onto a rout row", "l5", DML_LYR_TYPE_ROUT, "l1-l3"},
        {"onto a document row", "l6", DML_LYR_TYPE_DOC, "l1-l3"},
        {"onto a mask row", "m", 0, "l1-l3"},
        {"onto a components row", "l7", DML_LYR_TYPE_COMP, "l1-l3"},
        {"onto a misc row", "doc", 0, "l1-l3"},
        {"onto a signal row", "l4", 0, "l1-l4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        if (c.type) {
            ASSERT_EQ(wox__lst_layer_type(MLST, c.target, c.type), E_OK);
        }
        ASSERT_EQ(wox__lst_draw_all(m_num), E_OK);
        int x = 0, top = 0, bot = 0, ts = 0, bs = 0, found = 0;
        ASSERT_EQ(wox__lst_drill_line_ends(m_num, layer("d").row, &x, &top, &bot, &ts, &bs, &found), E_OK);
        ASSERT_EQ(found, 1);
        // Pressing one pixel above the line's bottom end grabs that end, which is mode 3.
        ASSERT_EQ(event(4, 1, 0, x, bot - 1, 1, 0, m_num), E_OK);
        ASSERT_EQ(lst(m_num)->mode, 3) << "the bottom end grabbed";
        // Column -1 gives the target row's box, and the drag and release land on its vertical
        // middle.
        const auto t = box(layer(c.target).row, -1, m_num);
        ASSERT_EQ(event(6, 1, 0, x, (t[1] + t[3]) / 2, 1, 0, m_num), E_OK);
        ASSERT_EQ(event(5, 1, 0, x, (t[1] + t[3]) / 2, 1, 0, m_num), E_OK);
        EXPECT_EQ(lst(m_num)->mode, 0);
        EXPECT_EQ(span(), c.span);
    }
}

} // namespace
