/* The Steps Popup on jobs of their own in memory: which steps it lists, the
 * chooser left out for no step or a single one, the extra items, Ok, View
 * into the step display window and Close on an offscreen page; finding a
 * step by name and refreshing the editors of steps. */
#include "../gui/gui_page_fixture.h"
#include "edt_fixture.h"
#include "gdm.h"
#include "gui_page_p.h"

#include <QAbstractButton>
#include <string>
#include <vector>

namespace {

std::vector<std::string> chosen;

int choose(int edt_num, const char *name)
{
    chosen.push_back(std::to_string(edt_num) + " " + name);
    return E_OK;
}

/* A job of its own with steps of the names given. */
int job_with(const char *job, const std::vector<const char *> &steps, std::vector<int> *ids)
{
    int jobid = edtfix::add_entity(ROOT_ID, DML_ENT_TYPE_JOB, job);
    dml_data_arg atr = DML_ARG("job_atrid", edtfix::add_entity(jobid, DML_ENT_TYPE_ATR, "attrs"));
    EXPECT_EQ(dml__data_set(jobid, &atr, 1), E_OK);
    for (const char *s : steps)
        ids->push_back(edtfix::add_entity(jobid, DML_ENT_TYPE_STP, s));
    return jobid;
}

class Steps : public edtfix::editors
{
protected:
    int parent = -1;

    void SetUp() override
    {
        edtfix::editors::SetUp();
        chosen.clear();
        parent = owner_page("names");
        ASSERT_GE(parent, 0);
    }
    void TearDown() override
    {
        for (int p = num_gui_pages - 1; p >= 0; p--)
            if (gui_pages[p].busy)
                gui__page_destroy(p, 1);
        settle();
        edtfix::editors::TearDown();
    }
    static int popup_page()
    {
        for (int p = num_gui_pages - 1; p >= 0; p--)
            if (gui_pages[p].busy && gui_pages[p].is_dialog && gui__page_element_exists(p, "btn_form") &&
                gui__page_element_exists(p, "list"))
                return p;
        return -1;
    }
    static void click(int page, const char *name)
    {
        void *w = nullptr;
        ASSERT_EQ(gui__page_get_widget(page, name, nullptr, &w), 0) << name;
        qobject_cast<QAbstractButton *>(static_cast<QWidget *>(zObject(w)))->click();
        settle();
    }
    static std::string items(int page)
    {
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
    EXPECT_EQ(edt__stp_steps_popup(e1, job, 1, 0, 0, parent, nullptr, 0, 0, choose), EDT_STP_STATUS_EMPTY);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(popup_page(), -1);
    EXPECT_EQ(edt__stp_steps_popup(e1, -1, 1, 1, 0, parent, nullptr, 0, 0, choose), E_OK);
    ASSERT_EQ(chosen.size(), 1u) << "own step included: the only one is chosen at once";
    EXPECT_EQ(chosen[0], std::to_string(e1) + " only");

    ids.clear();
    const int job2 = job_with("stptwo", {"own", "other"}, &ids);
    const int e2 = open(ids[0]);
    chosen.clear();
    EXPECT_EQ(edt__stp_steps_popup(e2, job2, 1, 0, 0, parent, nullptr, 0, 0, choose), E_OK);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], std::to_string(e2) + " other");
    EXPECT_EQ(popup_page(), -1) << "no popup, no <Delete> or <Break>";
}

TEST_F(Steps, chooser_lists_extras_first_views_and_hands_the_marked_step)
{
    std::vector<int> ids;
    const int job = job_with("stpthree", {"panel", "a", "b"}, &ids);
    const int e = open(ids[0]);
    ASSERT_EQ(edt__stp_steps_popup(e, job, 1, 0, 0, parent, nullptr, 0, 0, choose), E_OK);
    int page = popup_page();
    ASSERT_GE(page, 0);
    EXPECT_EQ(items(page), "<Delete>;<Break>;a;b;");

    /* View on "<Break>": the bell and no window */
    gdm__standin_trail_clear();
    const int bells = edt__gdi_bells();
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 1, 1), E_OK);
    click(page, "view");
    EXPECT_EQ(edt__gdi_bells(), bells + 1);
    EXPECT_EQ(std::string(gdm__standin_trail()).find("gdisp_view_create"), std::string::npos);

    /* View twice: one display window, the second step replaces the first */
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 1, 0), E_OK);
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 2, 1), E_OK);
    click(page, "view");
    std::string trail = gdm__standin_trail();
    EXPECT_NE(trail.find("Step - a"), std::string::npos) << trail;
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 2, 0), E_OK);
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 3, 1), E_OK);
    click(page, "view");
    trail = gdm__standin_trail();
    EXPECT_NE(trail.find("Step - b"), std::string::npos) << trail;
    EXPECT_EQ(trail.find("gdisp_view_create", trail.find("gdisp_view_create") + 1), std::string::npos)
        << "the view is reused: " << trail;
    EXPECT_TRUE(chosen.empty());

    click(page, "ok");
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], std::to_string(e) + " b");
    EXPECT_EQ(popup_page(), -1);
    EXPECT_NE(std::string(gdm__standin_trail()).find("gdisp_view_close"), std::string::npos);

    /* Ok with nothing marked: the bell, no routine, closed all the same */
    ASSERT_EQ(edt__stp_steps_popup(e, job, 0, 0, 0, parent, nullptr, 0, 0, choose), E_OK);
    page = popup_page();
    ASSERT_GE(page, 0);
    EXPECT_EQ(items(page), "a;b;");
    const int before = edt__gdi_bells();
    click(page, "ok");
    EXPECT_EQ(edt__gdi_bells(), before + 1);
    EXPECT_EQ(chosen.size(), 1u);
    EXPECT_EQ(popup_page(), -1);
}

TEST_F(Steps, find_step_and_refresh_editors_check_their_arguments)
{
    std::vector<int> ids;
    job_with("stpfind", {"x", "y"}, &ids);
    const int e = open(ids[0]);
    int stpid = NULL_DID;
    ASSERT_EQ(edt__stp_find_step(e, "y", &stpid), E_OK);
    EXPECT_EQ(stpid, ids[1]);
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__stp_find_step(e, "zz", &stpid), EDT_STP_STATUS_NO_STEP);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("step does not exist - zz"), std::string::npos) << err;

    const int good[2] = {ids[0], ids[1]};
    EXPECT_EQ(edt__stp_refresh_editors(good, 2), E_OK);
    const int bad[2] = {ids[0], NULL_DID};
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__stp_refresh_editors(bad, 2), EDT_STP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}
