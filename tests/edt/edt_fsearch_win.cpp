/* The Search popup, the filter features histogram and the selected
 * component lists in a real editor window, offscreen. The job "srch" (a
 * copy of the selection tests' job whose step s has on top 42 features,
 * the pads 0, 3 and 7 among lines) and the sample job's pcb for the
 * pictures. What is checked is the journal lines the popups write, the
 * "Index : " field, the bell, the selected flags and the pixels. */
#include "edt_view_fixture.h"
#include "edt_win_util.h"
#include "gdm.h"

#include <QImage>
#include <QTreeWidget>
#include <fstream>
#include <vector>

using namespace edt_fx;

namespace {

/* The command lines of a journal text in order, each without its header
 * line and its trailing group " (n)". */
std::vector<std::string> lines_of(const std::string &text)
{
    // Keeps only the command lines, in the order they were written.
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        // Empty lines and lines that start with "***" are treated as headers and skipped.
        if (l.empty() || l.rfind("***", 0) == 0)
            continue;
        // The trailing " (n)" is cut only when the line ends in ')'. So
        // "pan_feat,layer=top,index=1,auto_zoom=yes (3)" becomes
        // "pan_feat,layer=top,index=1,auto_zoom=yes", and a line without the group stays whole.
        const size_t p = l.rfind(" (");
        if (p != std::string::npos && l.back() == ')')
            l.erase(p);
        out.push_back(l);
    }
    return out;
}

/* Opens the job "srch" once per program: top holds 42 features, pads r10
 * at 0, 3 and 7, lines elsewhere. */
int srch_step()
{
    // The step id is kept across tests, and the job is copied again only when still_open no longer
    // finds "srch"/"s" open.
    static int stp = NULL_DID;
    if (!still_open(stp, "srch", "s"))
        stp = open_job_copy("sel", "srch", "s", [](const std::string &dir) {
            // The copy's top features file is rewritten with trunc before the job is opened, so
            // the copied layer's own features are lost.
            std::ofstream f(dir + "/steps/s/layers/top/features", std::ios::trunc);
            f << "U INCH\n$0 r10\n$1 r5\n";
            for (int i = 0; i < 42; i++) {
                // Seven features to a row, 0.1 apart from 0.1. For example i=3 lies at (0.4, 0.1)
                // and i=7 at (0.1, 0.2). The pads' zero-based 0, 3 and 7 appear in the journal as
                // index=1, 4 and 8.
                const double x = 0.1 * (i % 7) + 0.1, y = 0.1 * (i / 7) + 0.1;
                if (i == 0 || i == 3 || i == 7)
                    f << "P " << x << " " << y << " 0 P 0 8 0\n";
                else
                    f << "L " << x << " " << y << " " << x + 0.05 << " " << y << " 1 P 0\n";
            }
        });
    return stp;
}

class Search : public JobEditor
{
protected:
    // The Search popup's page, taken from the editor's search record after the "search" button is
    // clicked. It stays -1 if setup fails.
    int page = -1;

    void SetUp() override
    {
        open_top("srch", srch_step);
        if (HasFatalFailure())
            return;
        // The filter passes pads only, so the popup's stepping visits the three pads and skips the
        // 39 lines.
        ASSERT_EQ(run_edt("filter_set,filter_name=popup,feat_types=pad"), E_OK);
        ASSERT_EQ(edt__ffilter_popup_open(edt_num), E_OK);
        std::string ignored;
        click(button("search", edt()->ffilter_page), &ignored);
        page = edt()->search[0][EDT_SEARCH_PAGE];
        ASSERT_GE(page, 0);
    }
    void TearDown() override
    {
        // The job is shared by the tests, so features this test selected are cleared while the
        // editor still exists. Otherwise the next test would start with them selected.
        if (edt__data_rec(edt_num))
            edt__fselect_clear(edt_num, NULL_DID, 0, 1);
        JobEditor::TearDown();
    }
    /* Presses a button of the Search popup: the journal lines and the bells. */
    std::vector<std::string> press(const char *name, int *bells = nullptr)
    {
        // The bell counter only grows, so the bells of one press are the difference between after
        // and before.
        const int before = edt__gdi_bells();
        std::string lines;
        click(button(name, page), &lines);
        if (bells)
            *bells = edt__gdi_bells() - before;
        return lines_of(lines);
    }
    /* Types a text into "index" and activates it. */
    int type_index(const char *text, std::vector<std::string> *lines, int *bells)
    {
        const int before = edt__gdi_bells();
        std::string j;
        // Calls the field's callback directly, as activating "index" would, and journal() collects
        // the lines it writes.
        const int status = journal([&] { return edt__ffilter_search_index_cb(page, text); }, &j);
        *lines = lines_of(j);
        *bells = edt__gdi_bells() - before;
        return status;
    }
    int top()
    {
        int id = NULL_DID;
        EXPECT_EQ(edt__lyr_find_by_name(edt_num, "top", &id), E_OK);
        return id;
    }
};

using L = std::vector<std::string>;

// Forward goes 1, 4, 8. A fourth press at the last pad stays on 8, rings once and still journals
// the pan to 8.
TEST_F(Search, forward_visits_the_passing_features_in_order_and_rings_at_the_end)
{
    EXPECT_EQ(text_of("layer", page), "Search layer : top");
    EXPECT_EQ(field_text(page, "index"), "");
    struct {
        L lines;
        const char *index;
        int bells;
    } steps[] = {
        {{"pan_feat,layer=top,index=1,auto_zoom=yes"}, "1", 0},
        {{"pan_feat,layer=top,index=4,auto_zoom=yes"}, "4", 0},
        {{"pan_feat,layer=top,index=8,auto_zoom=yes"}, "8", 0},
        {{"pan_feat,layer=top,index=8,auto_zoom=yes"}, "8", 1},
    };
    // k numbers the steps in a failure message.
    int k = 0;
    for (auto &s : steps) {
        SCOPED_TRACE(k++);
        int bells = 0;
        EXPECT_EQ(press("fw", &bells), s.lines);
        EXPECT_EQ(field_text(page, "index"), s.index);
        EXPECT_EQ(bells, s.bells);
    }
    /* and back: 3, 0, then 0 again with the bell */
    int bells = 0;
    // Backward steps through the same pads from 8. At the first pad the press repeats index=1 with
    // one bell.
    EXPECT_EQ(press("bw", &bells), (L{"pan_feat,layer=top,index=4,auto_zoom=yes"}));
    EXPECT_EQ(press("bw", &bells), (L{"pan_feat,layer=top,index=1,auto_zoom=yes"}));
    EXPECT_EQ(bells, 0);
    EXPECT_EQ(press("bw", &bells), (L{"pan_feat,layer=top,index=1,auto_zoom=yes"}));
    EXPECT_EQ(bells, 1);
}

// "sfw" selects the feature the search stands on and then steps forward. Right after opening the
// search stands nowhere, so it only steps.
TEST_F(Search, select_and_step_selects_where_the_search_stands_then_moves)
{
    /* right after opening nothing is selected: only the step */
    EXPECT_EQ(press("sfw"), (L{"pan_feat,layer=top,index=1,auto_zoom=yes"}));
    EXPECT_EQ(press("fw"), (L{"pan_feat,layer=top,index=4,auto_zoom=yes"}));
    // After "fw" to 4, the select acts on index 4 before the pan to 8.
    EXPECT_EQ(press("sfw"),
              (L{"sel_layer_feat,operation=select,layer=top,index=4", "pan_feat,layer=top,index=8,auto_zoom=yes"}));
    uint8_t sel = 0;
    // dml__f_is_selected counts from zero, so 3 is the journal's index=4.
    ASSERT_EQ(dml__f_is_selected(top(), 3, &sel), E_OK);
    EXPECT_EQ(sel, 1);
    // "unsbw" unselects where the search stands (8) and then steps back to 4. Feature 3 stays
    // selected until the plain "unselect".
    EXPECT_EQ(press("unsbw"), (L{"sel_layer_feat,operation=unselect,layer=top,index=8",
                                 "pan_feat,layer=top,index=4,auto_zoom=yes"}));
    EXPECT_EQ(press("select"), (L{"sel_layer_feat,operation=select,layer=top,index=4"}));
    EXPECT_EQ(press("unselect"), (L{"sel_layer_feat,operation=unselect,layer=top,index=4"}));
    ASSERT_EQ(dml__f_is_selected(top(), 3, &sel), E_OK);
    EXPECT_EQ(sel, 0);
}

TEST_F(Search, auto_zoom_cleared_pans_without_zoom)
{
    std::string ignored;
    // Choice 0 of "zoom" clears auto zoom in the search record, and the next pan journals
    // auto_zoom=no.
    click(choice(page, "zoom", 0), &ignored);
    EXPECT_EQ(edt()->search[0][EDT_SEARCH_AUTO_ZOOM], 0);
    EXPECT_EQ(press("fw"), (L{"pan_feat,layer=top,index=1,auto_zoom=no"}));
}

// A typed index goes to any feature, not only to pads. 100 is clamped to the last of the 42, and 5
// lands on a line. 0, text and a negative value leave the field at 5, write no journal line and
// ring once, while the callback still returns E_OK.
TEST_F(Search, a_typed_index_jumps_and_a_bad_one_rings)
{
    struct {
        const char *text;
        L lines;
        const char *shown;
        int bells;
    } cases[] = {
        {"100", {"pan_feat,layer=top,index=42,auto_zoom=yes"}, "42", 0},
        {"5", {"pan_feat,layer=top,index=5,auto_zoom=yes"}, "5", 0},
        {"0", {}, "5", 1},
        {"abc", {}, "5", 1},
        {"-3", {}, "5", 1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> lines;
        int bells = 0;
        EXPECT_EQ(type_index(c.text, &lines, &bells), E_OK);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(field_text(page, "index"), c.shown);
        EXPECT_EQ(bells, c.bells);
    }
}

TEST_F(Search, the_command_builders_check_editor_and_index)
{
    // The refused calls write to stderr. It is captured here only to keep the test output quiet.
    testing::internal::CaptureStderr();
    // Index -1 is refused by the select builder with status 124001 and by the pan builder with
    // EDT_FFILTER_STATUS_ARG.
    EXPECT_EQ(edt__ffilter_cmd_sel_layer_feat(edt_num, top(), -1, 1), 124001);
    EXPECT_EQ(edt__ffilter_cmd_pan_feat(edt_num, 1, top(), -1), EDT_FFILTER_STATUS_ARG);
    // An editor number past EDT_MAX_EDITORS and a NULL_DID layer are refused with
    // EDT_FFILTER_STATUS_ARG.
    EXPECT_EQ(edt__ffilter_cmd_pan_feat(EDT_MAX_EDITORS + 1, 1, top(), 0), EDT_FFILTER_STATUS_ARG);
    EXPECT_EQ(edt__ffilter_search_layer_cb(edt_num, NULL_DID), EDT_FFILTER_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(Search, a_layer_that_leaves_the_display_falls_back_to_the_work_layer_and_forgets_the_index)
{
    // bot must be displayed before the search can be moved to it.
    ASSERT_EQ(run_edt("display_layer,name=bot,display=yes,number=2"), E_OK);
    int bot = NULL_DID;
    ASSERT_EQ(edt__lyr_find_by_name(edt_num, "bot", &bot), E_OK);
    ASSERT_EQ(edt__ffilter_search_layer_cb(edt_num, bot), E_OK);
    EXPECT_EQ(text_of("layer", page), "Search layer : bot");
    EXPECT_EQ(press("fw"), (L{"pan_feat,layer=bot,index=1,auto_zoom=yes"}));
    // EDT_SEARCH_CUR counts from zero while the journal shows index=1.
    EXPECT_EQ(edt()->search[0][EDT_SEARCH_CUR], 0);
    // Hiding the search layer moves the search back to top, resets the position to -1 and empties
    // the field.
    ASSERT_EQ(run_edt("display_layer,name=bot,display=no"), E_OK);
    EXPECT_EQ(edt()->search[0][EDT_SEARCH_LYR], top());
    EXPECT_EQ(edt()->search[0][EDT_SEARCH_CUR], -1);
    EXPECT_EQ(text_of("layer", page), "Search layer : top");
    EXPECT_EQ(field_text(page, "index"), "");
}

TEST_F(Search, in_feature_measurement_two_selects_measure_and_forget_the_first_pick)
{
    // Mouse state 2 is the measure state. With mode 1 and phase 0, the first selection is taken as
    // the first end of a feature-to-feature measure.
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 2), E_OK) << "the measure state";
    edt_measure_struc *m = edt__gdi_measure_rec(edt_num);
    ASSERT_NE(m, nullptr);
    m->mode = 1;
    m->phase = 0;
    press("fw");
    // The measure writes its gauge call to stdout, which is captured to check the call's name.
    testing::internal::CaptureStdout();
    press("select");
    EXPECT_EQ(m->phase, 1) << "the first end is pending";
    EXPECT_EQ(m->mode_of_prev_selection, 1);
    press("fw");
    // The second selection completes the measure. Phase and the previous-selection mode return to
    // 0, while the mode stays 1.
    EXPECT_EQ(edt__ffilter_search_select(page, 1), E_OK);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(m->phase, 0) << "the first pick is forgotten";
    EXPECT_EQ(m->mode_of_prev_selection, 0);
    EXPECT_EQ(m->mode, 1);
    EXPECT_NE(out.find("dml__fcg_gage_f_to_f"), std::string::npos) << out;
    EXPECT_NE(std::string(edt()->message).find("DX="), std::string::npos) << edt()->message;
    // The measure mode is set back to 0 so the next test does not start in it.
    m->mode = 0;
}

/* ---- the sample job's pcb: what the user sees ---- */

class SearchPcb : public TopView
{
protected:
    QTreeWidget *tree(int hp)
    {
        // The histogram's rows live in the page's "text" widget, which is a QTreeWidget.
        return qobject_cast<QTreeWidget *>(widget("text", hp));
    }
    /* The rows of a features histogram as "name|count", each row's children
     * after it. */
    L tree_rows(int hp)
    {
        L out;
        // The iterator walks depth first, so each child row follows its parent row.
        for (QTreeWidgetItemIterator it(tree(hp)); *it; ++it)
            out.push_back((*it)->text(0).toStdString() + "|" + (*it)->text(1).toStdString());
        return out;
    }
    int top()
    {
        int id = NULL_DID;
        EXPECT_EQ(edt__lyr_find_by_name(edt_num, "top", &id), E_OK);
        return id;
    }
    /* A histogram row's filter: the pads of one symbol. */
    static f_filter pad_row(const char *sym)
    {
        // All feature types are cleared before pads are set, so the filter passes only the pads of
        // the one symbol.
        f_filter f;
        EXPECT_EQ(dml__f_filter_init(&f), E_OK);
        for (int &t : f.types)
            t = 0;
        f.types[DML_F_TYPE_PAD] = 1;
        EXPECT_EQ(dml__f_filter_set_fsym(0, 0, sym, &f), E_OK);
        return f;
    }
};

TEST_F(SearchPcb, the_histogram_rows_of_both_pads_highlight_them_and_turn_off_clears)
{
    // Features 2 and 3 are selected so the histogram has rows. Its child rows start with a space.
    ASSERT_EQ(run_edt("sel_layer_feat,layer=top,index=2"), E_OK);
    ASSERT_EQ(run_edt("sel_layer_feat,layer=top,index=3"), E_OK);
    ASSERT_EQ(edt__ffilter_popup_open(edt_num), E_OK);
    std::string ignored;
    click(button("histogram", edt()->ffilter_page), &ignored);
    const int hp = edt()->fhist_page;
    ASSERT_GE(hp, 0);
    EXPECT_EQ(tree_rows(hp), (L{"Total|2", "Pads|2", " s20  POS r=0.000 |1", " rect20x30  POS r=30.000 |1"}))
        << "the two pad rows";
    // The selection is cleared before the "before" picture, so the highlight is the only change on
    // screen.
    edt__fselect_clear(edt_num, NULL_DID, 1, 1);
    settle();
    const QImage before = saved("main_da");
    for (QTreeWidgetItemIterator it(tree(hp)); *it; ++it)
        (*it)->setSelected((*it)->text(0).startsWith(" "));
    std::string lines;
    click(button("highlight", hp), &lines);
    L heads;
    // The "filter_adv_set" lines are dropped. Every other line is cut to its command name: a
    // clear, then a filter_set and a filter_highlight for each of the two rows.
    for (const std::string &l : lines_of(lines))
        if (l.rfind("filter_adv_set", 0) != 0)
            heads.push_back(l.substr(0, l.find(',')));
    EXPECT_EQ(heads, (L{"clear_highlight", "filter_set", "filter_highlight", "filter_set", "filter_highlight"}))
        << lines;
    EXPECT_NE(lines.find("filter_set,filter_name=ffilter_histogram,"), std::string::npos) << lines;
    settle();
    const QImage lit = saved("main_da");
    // Each box spans U/50 around a pad centre, (1, 1) and (2, 1.5) in units of U, widened by one
    // pixel for edge rounding.
    const QRect s20 = box(U - U / 50, U - U / 50, U + U / 50, U + U / 50).adjusted(-1, -1, 1, 1);
    const QRect rect =
        box(2 * U - U / 50, U + U / 2 - U / 50, 2 * U + U / 50, U + U / 2 + U / 50).adjusted(-1, -1, 1, 1);
    const QRect diff = changed(before, lit);
    ASSERT_FALSE(diff.isEmpty());
    int outside = 0;
    for (int y = diff.top(); y <= diff.bottom(); y++)
        for (int x = diff.left(); x <= diff.right(); x++)
            if ((before.pixel(x, y) & 0xffffff) != (lit.pixel(x, y) & 0xffffff) && !s20.contains(x, y) &&
                !rect.contains(x, y))
                outside++;
    EXPECT_EQ(outside, 0) << "lit pixels off the two pads";
    const QPoint c1 = pix(U, U), c2 = pix(2 * U, U + U / 2);
    EXPECT_NE(lit.pixel(c1), before.pixel(c1));
    EXPECT_EQ(lit.pixel(c1) & 0xffffff, plane_colour(5)) << "the s20 pad in plane colour 5";
    EXPECT_EQ(lit.pixel(c2) & 0xffffff, plane_colour(5)) << "the rect20x30 pad in plane colour 5";
    int hl = NULL_DID, num_tags = 0, count = 0;
    const edt_tag_struc *tags = nullptr;
    ASSERT_EQ(edt__gdisp_hl_state(edt_num, &hl, &tags, &num_tags), E_OK);
    ASSERT_EQ(dml__f_count(hl, &count), E_OK);
    EXPECT_EQ(count, 2) << "the two pads in the highlight plane (colour 5)";
    /* "Turn Off" */
    click(button("unhighlight", hp), &lines);
    EXPECT_EQ(lines_of(lines), (L{"clear_highlight"}));
    settle();
    // "Turn Off" must restore the picture pixel for pixel.
    EXPECT_TRUE(changed(before, saved("main_da")).isEmpty());
}

TEST_F(SearchPcb, histogram_rows_select_in_order_and_a_second_press_recomputes)
{
    ASSERT_EQ(edt__ffilter_popup_open(edt_num), E_OK);
    ASSERT_EQ(edt__ffilter_hist_open(edt_num), E_OK);
    const int hp = edt()->fhist_page;
    // With nothing selected, the histogram holds only the Total row.
    EXPECT_EQ(tree_rows(hp), (L{"Total|0"})) << "nothing selected: no rows";
    f_filter rows[2] = {pad_row("s20"), pad_row("rect20x30")};
    std::string lines;
    // Index -1 and select 1 apply both row filters in order. Each row journals a filter_set and an
    // area start/end pair and selects its pad, which gives two selected features.
    ASSERT_EQ(journal([&] { return edt__ffilter_hist_apply(edt_num, -1, 1, 1, rows, 2); }, &lines), E_OK);
    const L got = lines_of(lines);
    std::vector<std::string> heads;
    for (const std::string &l : got)
        heads.push_back(l.substr(0, l.find(',')));
    EXPECT_EQ(heads, (L{"filter_set", "filter_area_strt", "filter_area_end", "filter_set", "filter_area_strt",
                        "filter_area_end"}))
        << lines;
    int n = 0;
    ASSERT_EQ(edt__fselect_count(edt_num, &n), E_OK);
    EXPECT_EQ(n, 2);
    /* a second press recomputes: two rows now */
    ASSERT_EQ(edt__ffilter_hist_open(edt_num), E_OK);
    EXPECT_EQ(edt()->fhist_page, hp) << "one popup";
    EXPECT_EQ(tree_rows(hp).size(), 4u);
    /* units: the rows are named in millimetres */
    ASSERT_EQ(run_edt("units,type=mm"), E_OK);
    // In millimetres the symbol's sizes are scaled by 25.4: 20 → 508 and 30 → 762. Switching back
    // to inch restores the name.
    EXPECT_EQ(tree_rows(hp)[3], " rect508x762  POS r=30.000 |1");
    ASSERT_EQ(run_edt("units,type=inch"), E_OK);
    EXPECT_EQ(tree_rows(hp)[3], " rect20x30  POS r=30.000 |1");
    /* highlight with select 0 is refused */
    testing::internal::CaptureStderr();
    // A highlight (select 0) is refused with EDT_FFILTER_STATUS_ARG.
    EXPECT_EQ(edt__ffilter_hist_apply(edt_num, -1, 0, 0, rows, 1), EDT_FFILTER_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    // The filters were filled by dml__f_filter_init and must be freed with dml__f_filter_free.
    for (f_filter &f : rows)
        dml__f_filter_free(&f);
}

TEST_F(SearchPcb, a_search_step_puts_the_feature_at_the_centre)
{
    ASSERT_EQ(edt__ffilter_popup_open(edt_num), E_OK);
    ASSERT_EQ(edt__ffilter_search_open(edt_num), E_OK);
    const int page = edt()->search[0][EDT_SEARCH_PAGE];
    // Two forward steps put the search on the second feature, the s20 pad at (1, 1). The view's
    // centre must lie within U/100 of it.
    ASSERT_EQ(edt__ffilter_search_step(page, 0, 0, 0), E_OK);
    ASSERT_EQ(edt__ffilter_search_step(page, 0, 0, 0), E_OK);
    EXPECT_EQ(field_text(page, "index"), "2");
    const mat_limits_struc v = view();
    EXPECT_NEAR((v.x_min + v.x_max) / 2.0, U, U / 100) << "the s20 pad at (1, 1)";
    EXPECT_NEAR((v.y_min + v.y_max) / 2.0, U, U / 100);
}

/* ---- tried as a new user ---- */

TEST_F(SearchPcb, a_new_user_steps_through_top_with_the_search_popup)
{
    /* the tool-bar button "filter", then "Search ..." */
    std::string ignored;
    click(button("filter", pd()), &ignored);
    ASSERT_GE(edt()->ffilter_page, 0);
    click(button("search", edt()->ffilter_page), &ignored);
    const int page = edt()->search[0][EDT_SEARCH_PAGE];
    ASSERT_GE(page, 0);
    EXPECT_TRUE(shown(page));
    // Top of the pcb has six features the search visits. The seventh press stays on 6, rings once
    // and journals the pan to 6 again.
    for (int i = 1; i <= 7; i++) {
        SCOPED_TRACE(i);
        const int bells = edt__gdi_bells();
        std::string lines;
        click(button("fw", page), &lines);
        const int shown_index = i <= 6 ? i : 6;
        EXPECT_EQ(field_text(page, "index"), std::to_string(shown_index));
        EXPECT_EQ(edt__gdi_bells() - bells, i <= 6 ? 0 : 1);
        EXPECT_NE(lines.find("pan_feat,layer=top,index=" + std::to_string(shown_index)), std::string::npos) << lines;
    }
}

/* ---- lists of selected components ---- */

TEST(CompLists, membership_of_entries_joined_by_semicolons)
{
    // An item matches only a whole entry between semicolons: "B" is not in "AB;C", and "AB" is not
    // in "A". An empty list holds nothing.
    struct {
        const char *list, *item;
        int found;
    } cases[] = {
        {"AB;C", "AB", 1}, {"AB;C", "C", 1},   {"AB;C", "B", 0},    {"AB;C", "ab;c", 1}, {"AB;C", "ab", 0},
        {"", "A", 0},      {"A;BC;D", "BC", 1}, {"A;BC;D", "B", 0}, {"ABC", "abc", 1},   {"A", "AB", 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.item);
        int found = -1;
        ASSERT_EQ(edt__fselect_list_has(c.list, c.item, &found), E_OK);
        EXPECT_EQ(found, c.found);
    }
    /* a full list holds everything, so nothing more is added */
    std::string full(EDT_COMP_LIST_LEN - 3, 'x');
    int found = 0;
    ASSERT_EQ(edt__fselect_list_has(full.c_str(), "NEW", &found), E_OK);
    EXPECT_EQ(found, 1);
}

} // namespace
