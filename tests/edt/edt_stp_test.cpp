/* The Steps Popup on jobs of their own in memory: which steps it lists, the
 * chooser left out for no step or a single one, the extra items, Ok, View
 * into the step display window and Close on an offscreen page; finding a
 * step by name and refreshing the editors of steps. */
#include "../gui/gui_page_fixture.h"
#include "edt_fixture.h"
#include "gdm.h"
#include "gdm/gdm_view_picture.h"
#include "gui_page_p.h"

#include <QAbstractButton>
#include <string>
#include <vector>

namespace {

// Each call of stp_choose adds one entry of the form "editor number, space, step name", so a test
// can check both which step was handed over and how often; SetUp empties it before each test.
std::vector<std::string> stp_chosen;

// This is the choose routine given to edt__stp_steps_popup; for example, editor 3 choosing "other"
// records "3 other". It always returns E_OK.
int stp_choose(int edt_num, const char *name)
{
    stp_chosen.push_back(std::to_string(edt_num) + " " + name);
    return E_OK;
}

/* A job of its own with steps of the names given. */
int job_with(const char *job, const std::vector<const char *> &steps, std::vector<int> *ids)
{
    int jobid = edtfix::add_entity(ROOT_ID, DML_ENT_TYPE_JOB, job);
    // Before any step is added, the job gets an attribute entity whose id is stored under
    // "job_atrid".
    dml_data_arg atr = DML_ARG("job_atrid", edtfix::add_entity(jobid, DML_ENT_TYPE_ATR, "attrs"));
    EXPECT_EQ(dml__data_set(jobid, &atr, 1), E_OK);
    // The step ids are appended in the order of the names, so ids[0] is the first step; the vector
    // is never cleared here, so a caller that reuses it must clear it first.
    for (const char *s : steps)
        ids->push_back(edtfix::add_entity(jobid, DML_ENT_TYPE_STP, s));
    return jobid;
}

class Steps : public edtfix::editors
{
protected:
    // This is the page index of the owner page "names", given as the parent of every popup; it
    // stays -1 until SetUp finds that page.
    int parent = -1;

    void SetUp() override
    {
        edtfix::editors::SetUp();
        stp_chosen.clear();
        parent = owner_page("names");
        ASSERT_GE(parent, 0);
    }
    void TearDown() override
    {
        // Every busy page is destroyed, highest index first, so popups or display windows left
        // open by a failing test cannot reach the next one; settle then runs the pending events
        // before the base teardown.
        for (int p = num_gui_pages - 1; p >= 0; p--)
            if (gui_pages[p].busy)
                gui__page_destroy(p, 1);
        settle();
        edtfix::editors::TearDown();
    }
    static int popup_page()
    {
        // The popup is found by its shape rather than by a kept index: the newest busy dialog page
        // with both a "btn_form" and a "list" element. A result of -1 lets the tests prove that no
        // popup was opened or that one was closed.
        for (int p = num_gui_pages - 1; p >= 0; p--)
            if (gui_pages[p].busy && gui_pages[p].is_dialog && gui__page_element_exists(p, "btn_form") &&
                gui__page_element_exists(p, "list"))
                return p;
        return -1;
    }
    static void click(int page, const char *name)
    {
        // The named widget is looked up on the page, unwrapped with zObject and clicked as a
        // QAbstractButton; settle then runs the events the click queued, so its effects are
        // visible when click returns.
        void *w = nullptr;
        ASSERT_EQ(gui__page_get_widget(page, name, nullptr, &w), 0) << name;
        qobject_cast<QAbstractButton *>(static_cast<QWidget *>(zObject(w)))->click();
        settle();
    }
    static std::string items(int page)
    {
        // Every text of the page's "list" is joined with a trailing ";", so items a and b give
        // "a;b;" and an empty list gives "". The array is released with gui__qt_list_free_items.
        void *w = nullptr;
        EXPECT_EQ(gui__page_get_list_widget(page, "list", &w), 0);
        char **texts = nullptr;
        int n = 0;
        EXPECT_EQ(gui__qt_list_get_items(w, 0, &texts, &n), 0);
        std::string s;
        for (int i = 0; i < n; i++)
            s += std::string(texts[i]) + ";";
        gui__qt_list_free_items(texts);
        return s;
    }
};

} // namespace

TEST_F(Steps, no_step_or_a_single_step_opens_no_chooser)
{
    std::vector<int> ids;
    const int job = job_with("stpone", {"only"}, &ids);
    const int e1 = open(ids[0]);
    // The job's only step is the one being edited, so with the own step left out nothing remains:
    // the result is EDT_STP_STATUS_EMPTY, no routine is called and no page opens.
    EXPECT_EQ(edt__stp_steps_popup(e1, job, 1, 0, 0, parent, nullptr, 0, 0, stp_choose), EDT_STP_STATUS_EMPTY);
    EXPECT_TRUE(stp_chosen.empty());
    EXPECT_EQ(popup_page(), -1);
    // This call passes -1 as the job and 1 as the fourth argument, which by the message below
    // includes the own step. The single step is then handed to the routine at once, and the call
    // returns E_OK.
    EXPECT_EQ(edt__stp_steps_popup(e1, -1, 1, 1, 0, parent, nullptr, 0, 0, stp_choose), E_OK);
    ASSERT_EQ(stp_chosen.size(), 1u) << "own step included: the only one is chosen at once";
    EXPECT_EQ(stp_chosen[0], std::to_string(e1) + " only");

    ids.clear();
    const int job2 = job_with("stptwo", {"own", "other"}, &ids);
    const int e2 = open(ids[0]);
    stp_chosen.clear();
    // The third argument is 1, which in the next test puts <Delete> and <Break> into the list.
    // Even so, the one step left after the own step is handed over directly, without a chooser.
    EXPECT_EQ(edt__stp_steps_popup(e2, job2, 1, 0, 0, parent, nullptr, 0, 0, stp_choose), E_OK);
    ASSERT_EQ(stp_chosen.size(), 1u);
    EXPECT_EQ(stp_chosen[0], std::to_string(e2) + " other");
    EXPECT_EQ(popup_page(), -1) << "no popup, no <Delete> or <Break>";
}

TEST_F(Steps, chooser_lists_extras_first_views_and_hands_the_marked_step)
{
    std::vector<int> ids;
    const int job = job_with("stpthree", {"panel", "a", "b"}, &ids);
    const int e = open(ids[0]);
    // The own step "panel" is left out and the extras are asked for, so the list positions are 0
    // <Delete>, 1 <Break>, 2 a and 3 b.
    ASSERT_EQ(edt__stp_steps_popup(e, job, 1, 0, 0, parent, nullptr, 0, 0, stp_choose), E_OK);
    int page = popup_page();
    ASSERT_GE(page, 0);
    EXPECT_EQ(items(page), "<Delete>;<Break>;a;b;");

    /* View on "<Break>": the bell and no window */
    const int bells = edt__gdi_bells();
    // View on the extra at position 1 rings the bell once and opens nothing, so steps_popup.view
    // stays -1.
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 1, 1), E_OK);
    click(page, "view");
    EXPECT_EQ(edt__gdi_bells(), bells + 1);
    EXPECT_EQ(edt__stp_state(e)->steps_popup.view, -1);

    /* View twice: one display window, the second step replaces the first */
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 1, 0), E_OK);
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 2, 1), E_OK);
    click(page, "view");
    const int view = edt__stp_state(e)->steps_popup.view;
    ASSERT_NE(view, -1);
    // shown_lyr starts at -2, so reading -1 afterwards proves the call wrote it.
    int shown_ent = -1, shown_lyr = -2;
    ASSERT_EQ(gdm__gdisp_view_shown(view, &shown_ent, &shown_lyr), E_OK);
    EXPECT_EQ(shown_ent, ids[1]) << "step a alone";
    EXPECT_EQ(shown_lyr, -1);
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 2, 0), E_OK);
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 3, 1), E_OK);
    click(page, "view");
    // A second View swaps the shown step inside the same view number instead of opening another
    // window.
    EXPECT_EQ(edt__stp_state(e)->steps_popup.view, view) << "the view is reused";
    ASSERT_EQ(gdm__gdisp_view_shown(view, &shown_ent, &shown_lyr), E_OK);
    EXPECT_EQ(shown_ent, ids[2]) << "step b";
    // View never calls the choose routine; only Ok hands a step over.
    EXPECT_TRUE(stp_chosen.empty());

    // Ok hands over the marked step b, closes the popup and closes the view, so asking for the old
    // view number then gives GDM_GDISP_STATUS_ARG.
    click(page, "ok");
    ASSERT_EQ(stp_chosen.size(), 1u);
    EXPECT_EQ(stp_chosen[0], std::to_string(e) + " b");
    EXPECT_EQ(popup_page(), -1);
    EXPECT_EQ(gdm__gdisp_view_shown(view, &shown_ent, &shown_lyr), GDM_GDISP_STATUS_ARG) << "the view is closed";

    /* Ok with nothing marked: the bell, no routine, closed all the same */
    ASSERT_EQ(edt__stp_steps_popup(e, job, 0, 0, 0, parent, nullptr, 0, 0, stp_choose), E_OK);
    page = popup_page();
    ASSERT_GE(page, 0);
    EXPECT_EQ(items(page), "a;b;");
    const int before = edt__gdi_bells();
    click(page, "ok");
    EXPECT_EQ(edt__gdi_bells(), before + 1);
    EXPECT_EQ(stp_chosen.size(), 1u);
    EXPECT_EQ(popup_page(), -1);
}

/* View on a panel that places step "unit" 2 x 2: the step display window
 * is titled with the panel's name and shows the panel's outline and those
 * of the four units. */
TEST_F(Steps, the_step_display_is_titled_and_shows_the_outlines_of_the_step_and_the_steps_it_places)
{
    const int U = 10160000; /* world units an inch */
    std::vector<int> ids;
    const int job = job_with("stpdisp", {"own", "panel", "unit"}, &ids);
    const int panel = ids[1], unit = ids[2];
    // The unit's square has sides of 2 inches and the panel's of 7 inches.
    gdm_test_square_profile(unit, 2 * U);
    gdm_test_square_profile(panel, 7 * U);
    // outlines starts with the panel's own square at the origin and is passed by pointer to
    // gdm_test_place, which receives the placement of unit in panel.
    gdm_test_squares outlines = {{0, 0, 7 * U}};
    gdm_test_place(panel, unit, U, 3 * U, 2, 2 * U, &outlines);
    const int e = open(ids[0]);
    // No extras are asked for and the own step is left out, so position 0 is panel.
    ASSERT_EQ(edt__stp_steps_popup(e, job, 0, 0, 0, parent, nullptr, 0, 0, stp_choose), E_OK);
    const int page = popup_page();
    ASSERT_GE(page, 0);
    ASSERT_EQ(items(page), "panel;unit;");
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 0, 1), E_OK);
    click(page, "view");
    // steps_popup.page is the display window's page and is kept apart from the view number; the
    // title and the draw area are read from that page.
    const int view = edt__stp_state(e)->steps_popup.view, display = edt__stp_state(e)->steps_popup.page;
    ASSERT_NE(view, -1);
    EXPECT_EQ(gdm_test_view_title(display), "Step - panel");
    ZDrawArea *da = gdm_test_view_area(display);
    ASSERT_NE(da, nullptr);
    // An empty string means every expected outline was found in the view's picture.
    EXPECT_EQ(gdm_test_missing_outlines(gdm_test_view_gd(view), da->picture(), outlines), "")
        << "sides without their outline";
    click(page, "close");
}

TEST_F(Steps, find_step_and_refresh_editors_check_their_arguments)
{
    std::vector<int> ids;
    job_with("stpfind", {"x", "y"}, &ids);
    const int e = open(ids[0]);
    int stpid = NULL_DID;
    // Finding a step by name gives its entity id, here that of the second step, y.
    ASSERT_EQ(edt__stp_find_step(e, "y", &stpid), E_OK);
    EXPECT_EQ(stpid, ids[1]);
    testing::internal::CaptureStderr();
    // An unknown name gives EDT_STP_STATUS_NO_STEP and writes "step does not exist - zz" to
    // stderr, which is captured so its text can be checked.
    EXPECT_EQ(edt__stp_find_step(e, "zz", &stpid), EDT_STP_STATUS_NO_STEP);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("step does not exist - zz"), std::string::npos) << err;

    const int good[2] = {ids[0], ids[1]};
    EXPECT_EQ(edt__stp_refresh_editors(good, 2), E_OK);
    // A single NULL_DID among the ids makes the whole call return EDT_STP_STATUS_ARG; the stderr
    // it writes is captured and dropped.
    const int bad[2] = {ids[0], NULL_DID};
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__stp_refresh_editors(bad, 2), EDT_STP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(Steps, six_decimals_cut_pad_or_append)
{
    struct {
        const char *in, *out;
    } cases[] = {{"1.5", "1.500000"},       {"1.2345678", "1.234567"}, {"-3", "-3.000000"},
                 {"0.000000", "0.000000"}, {".25", ".250000"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        char text[40];
        std::snprintf(text, sizeof(text), "%s", c.in);
        ASSERT_EQ(edt__stp_sr_six_decimals(text, sizeof(text)), E_OK);
        EXPECT_STREQ(text, c.out);
    }
    char empty[8] = "";
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__stp_sr_six_decimals(empty, sizeof(empty)), EDT_STP_STATUS_ARG);
    // "12" would become "12.000000", which needs 10 bytes with its terminator, but the buffer has
    // only 6, so the call returns EDT_STP_STATUS_ARG.
    char small[6] = "12";
    EXPECT_EQ(edt__stp_sr_six_decimals(small, sizeof(small)), EDT_STP_STATUS_ARG) << "no room for the decimals";
    testing::internal::GetCapturedStderr();
}

namespace {

std::string table_of(int stpid)
{
    // The step's table is read into sr through the "sr" field; the rows in sr.s are freed here
    // with GEN_FREE.
    dml_sr_struc sr = {nullptr, 0};
    dml_data_arg a = DML_ARG("sr", &sr);
    EXPECT_EQ(dml__data_get(stpid, &a, 1), E_OK);
    std::string s;
    for (int i = 0; i < sr.num_s; i++) {
        char name[LEN_NAME + 1] = "";
        EXPECT_EQ(dml__data_get_name(sr.s[i].id, name), E_OK);
        // Each row is written as "name x nxXny oOrient;", for example "unit 100 3x2 o0;". The y
        // value and the step distances are left out.
        s += std::string(name) + " " + std::to_string(sr.s[i].x) + " " + std::to_string(sr.s[i].nx) + "x" +
             std::to_string(sr.s[i].ny) + " o" + std::to_string(sr.s[i].orient) + ";";
    }
    if (sr.s)
        GEN_FREE(sr.s);
    return s;
}

} // namespace

TEST_F(Steps, line_commands_change_the_table_and_undo_what_fails)
{
    std::vector<int> ids;
    job_with("stplines", {"panel", "unit", "other"}, &ids);
    const int panel = ids[0];
    const int e = open(panel);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The second add, at position 0, lands ahead of the first row. The angles 360 and 90 come out
    // as orientation 0 and 1, so the orientation counts quarter turns modulo four.
    EXPECT_EQ(edt__stp_sr_tab_add(e, -1, "unit", 100, 0, 3, 2, 10, 10, 360.0, 0, 0), E_OK);
    EXPECT_EQ(edt__stp_sr_tab_add(e, 0, "other", 200, 0, 2, 1, 10, 10, 90.0, 0, 0), E_OK);
    const std::string two = table_of(panel);
    EXPECT_EQ(two, "other 200 2x1 o1;unit 100 3x2 o0;");

    EXPECT_EQ(edt__stp_sr_tab_add(e, -1, "nosuch", 0, 0, 1, 1, 0, 0, 0.0, 0, 0), EDT_STP_STATUS_NO_STEP);
    // On the two-row table, position 5 for a change and position 2 for a delete are out of range
    // and give DML_STP_STATUS_POS.
    EXPECT_EQ(edt__stp_sr_tab_change(e, 5, "unit", 0, 0, 1, 1, 0, 0, 0.0, 0, 0), DML_STP_STATUS_POS);
    EXPECT_EQ(edt__stp_sr_tab_del(e, 2), DML_STP_STATUS_POS);
    EXPECT_EQ(table_of(panel), two) << "failures leave the table as it was";

    EXPECT_EQ(edt__stp_sr_tab_change(e, 1, "unit", 300, 0, 3, 2, 10, 10, 450.0, 0, 0), E_OK);
    // 450 degrees is 360 plus 90, so orientation 1.
    EXPECT_EQ(table_of(panel), "other 200 2x1 o1;unit 300 3x2 o1;") << "450 degrees is a quarter turn";
    // Breaking row 0, "other" 2x1 at x 200, gives 1x1 rows at x 200 and 210, one step distance of
    // 10 apart, and these rows come after "unit".
    EXPECT_EQ(edt__stp_sr_tab_break(e, 0), E_OK);
    EXPECT_EQ(table_of(panel), "unit 300 3x2 o1;other 200 1x1 o1;other 210 1x1 o1;");
    EXPECT_EQ(edt__stp_sr_tab_del(e, 0), E_OK);
    EXPECT_EQ(table_of(panel), "other 200 1x1 o1;other 210 1x1 o1;");
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    // stdout was captured across all the line commands above and must contain the stub line naming
    // edt__panedt_sr_tab_update.
    EXPECT_NE(out.find("***** STUB ***** edt__panedt_sr_tab_update *****"), std::string::npos) << out;
}
