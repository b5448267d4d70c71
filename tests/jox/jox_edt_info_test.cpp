/* What the message line describes and what Shift+click on it shows, after a
 * component picked with the Info tool and a feature picked with the
 * selection arrow in either order; and the job replace (File > Open of
 * another job) after a component pick, which must close the editor's job
 * without a failed status. Offscreen, on the sample job with top and the
 * top component layer shown. */
#include "../gen/gen_report_capture.h"
#include "jox_edt_fixture.h"

#include <QMouseEvent>

using namespace edt_fx;

namespace {

const int U = 10160000; /* world units of one inch */

class MessageInfo : public Editor
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Editor::SetUp());
        ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
        ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=yes,number=2"), E_OK);
        ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
        settle();
    }
    void TearDown() override
    {
        if (edt__data_rec(edt_num))
            edt__gdi_enter_mouse_state(edt_num, 0);
        Editor::TearDown();
    }
    std::string message()
    {
        return edt()->message ? edt()->message : "";
    }
    /* A left click of the main area at a point in inches, in a mouse state
     * of the bottom tools (3 the Info tool, 15 the selection arrow). */
    void click_at(int mouse_state, double x, double y)
    {
        ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, mouse_state), E_OK);
        settle();
        ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 1, 0, 1, (int)(x * U), (int)(y * U)), E_OK);
        settle();
    }
    /* R2 picked with the Info tool: its line on the message line. */
    void pick_r2()
    {
        ASSERT_NO_FATAL_FAILURE(click_at(3, 2.0, 1.0));
        EXPECT_EQ(message().rfind("TOP #3 R2 Part: ", 0), 0u) << message();
    }
    /* The pad of TP1 at (2, 1.5) on top picked with the selection arrow. */
    void pick_pad()
    {
        ASSERT_NO_FATAL_FAILURE(click_at(15, 2.0, 1.5));
        EXPECT_EQ(message().rfind("top,#3,Pad,", 0), 0u) << message();
    }
    /* Shift+click on the message line, as the mouse gives it. */
    void shift_click_message_line()
    {
        QWidget *line = widget("main_mess");
        ASSERT_NE(line, nullptr);
        const QPointF p(line->width() / 2.0, line->height() / 2.0);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent ev(type, p, line->mapToGlobal(p), Qt::LeftButton,
                           type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::ShiftModifier);
            QApplication::sendEvent(line, &ev);
        }
        settle();
    }
    /* The title of a popup page's window; "" for a page never made. */
    std::string title_of(int page)
    {
        void *main = nullptr;
        if (page < 0 || gui__page_get_main_widget(page, &main) != E_OK || !main)
            return "";
        return zWidget(main)->window()->windowTitle().toStdString();
    }
    int comp_page()
    {
        const edt_eda_page_struc *p = edt__eda_page(edt_num);
        return p ? p->info_page : -1;
    }
    bool visible(int page)
    {
        return page >= 0 && shown(page);
    }
};

/* The popup that Shift+click shows follows what the message line describes
 * last, whichever was described first. */
TEST_F(MessageInfo, shift_click_on_the_message_line_shows_the_popup_of_the_last_description)
{
    struct Case {
        const char *id;
        bool component_last;
    } cases[] = {{"component, then feature", false}, {"feature, then component", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        if (c.component_last) {
            ASSERT_NO_FATAL_FAILURE(pick_pad());
            ASSERT_NO_FATAL_FAILURE(pick_r2());
        } else {
            ASSERT_NO_FATAL_FAILURE(pick_r2());
            ASSERT_NO_FATAL_FAILURE(pick_pad());
        }
        ASSERT_NO_FATAL_FAILURE(shift_click_message_line());
        if (c.component_last) {
            EXPECT_TRUE(visible(comp_page()));
            EXPECT_EQ(title_of(comp_page()), "Component Information Popup");
            EXPECT_EQ(text_of("comp_id", comp_page()).rfind("Comp #    3 : R2\n", 0), 0u)
                << text_of("comp_id", comp_page());
            EXPECT_FALSE(visible(win()->info_page)) << "the Features Information Popup stays hidden";
        } else {
            EXPECT_TRUE(visible(win()->info_page));
            EXPECT_EQ(title_of(win()->info_page), "Features Information Popup");
            EXPECT_FALSE(visible(comp_page())) << "the Component Information Popup stays hidden";
        }
        /* both popups hidden again for the next order */
        for (int page : {win()->info_page, comp_page()})
            if (page >= 0)
                ASSERT_EQ(gui__page_hide(page), E_OK);
        settle();
    }
}

/* File > Open of another job replaces the editor's job; after a component
 * pick the popup remembers a component of the job being closed, and the
 * close runs its layer notices with the editor still open. */
TEST_F(MessageInfo, a_job_replace_after_a_component_pick_raises_no_status)
{
    ASSERT_NO_FATAL_FAILURE(pick_r2());
    ASSERT_GE(comp_page(), 0) << "the pick made the Component Information Popup";
    const std::string other = work() + "/replace/demo_other";
    if (!fs::exists(other)) {
        fs::create_directories(work() + "/replace");
        fs::copy(std::string(JOX_SOURCE_DIR) + "/samples/demo", other, fs::copy_options::recursive);
    }
    /* demo is the job opened last, the one an opening from a path replaces
     * (other tests of the program may have opened another one since) */
    ASSERT_EQ(csn__fwutil_job_add((work() + "/edt/demo").c_str(), "demo"), E_OK);
    int status = -1;
    std::string reports;
    {
        report_capture capture;
        status = gen__line_run(("import_job,path=" + other).c_str(), GEN_LINE_GROUP_NULL, 0, nullptr, nullptr, 0,
                               nullptr, -1);
        reports = capture.all();
    }
    EXPECT_EQ(status, E_OK);
    int demo = NULL_DID, replaced = NULL_DID;
    EXPECT_FALSE(jox__db_get_job_id("demo", &demo) == E_OK && VALID_ID(demo)) << "demo was closed";
    EXPECT_EQ(jox__db_get_job_id("demo_other", &replaced), E_OK);
    EXPECT_TRUE(VALID_ID(replaced));
    for (int i = 0; i < EDT_MAX_EDITORS; i++)
        if (const edt_struc *e = edt__data_rec(i))
            EXPECT_EQ(ENT_PARENT(e->stpid), replaced) << "editor " << i << ": demo's editor closed with its job";
    EXPECT_EQ(count_of(reports, "Status raised"), 0) << reports;
    EXPECT_EQ(count_of(reports, "INTERNAL|"), 0) << reports;
    EXPECT_EQ(count_of(reports, "Error while inform"), 0) << reports;
    close_jobs();
}

} // namespace
