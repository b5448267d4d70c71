/* A newly opened editor window, offscreen, on jobs opened afresh (no layer
 * read yet): the message line counts the job's layers, the main area and
 * the overview show the whole board from the profile, Home fits it, a
 * panel's home box holds its repeats, and a step with nothing in it keeps
 * the datum grown by an inch. */
#include "edt_win_util.h"
#include "jox/jox_edt_fixture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

using namespace edt_fx;

namespace
{

std::string inch_str(const mat_limits_struc &b)
{
    return std::to_string((double)b.x_min / U) + " " + std::to_string((double)b.y_min / U) + " " +
           std::to_string((double)b.x_max / U) + " " + std::to_string((double)b.y_max / U);
}

/* Whether the view holds the box with at least margin world units on every
 * side. */
::testing::AssertionResult holds(const mat_limits_struc &v, const mat_limits_struc &b, int margin)
{
    if (v.x_min <= b.x_min - margin && v.y_min <= b.y_min - margin && v.x_max >= b.x_max + margin &&
        v.y_max >= b.y_max + margin)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "view " << inch_str(v) << " does not hold " << inch_str(b)
                                         << " with margin " << (double)margin / U;
}

class Home : public Editor
{
protected:
    std::string job;
    std::string home_limits = "3"; /* what an unset parameter means */

    void SetUp() override
    {
        Editor::SetUp();
        std::string v;
        bool found = false;
        ASSERT_EQ(gen__cfg_get_text("edt_home_limits", &v, &found), E_OK);
        if (found)
            home_limits = v;
    }
    void TearDown() override
    {
        Editor::TearDown();
        if (!job.empty()) {
            testing::internal::CaptureStderr();
            jox__db_close_job(job.c_str());
            testing::internal::GetCapturedStderr();
        }
        gen__cfg_set_level("edt_home_limits", home_limits.c_str(), GEN_CFG_LEVEL_JOX);
    }
    /* Opens a fresh copy of a job folder under the name given (prepare may
     * change the copy's files first) and shows one of its steps in an
     * editor, which becomes this test's editor. */
    void open_copy(const std::string &src, const char *name, const char *step,
                   void (*prepare)(const std::string &dir) = nullptr)
    {
        /* the sample's editor of the fixture is not this test's */
        testing::internal::CaptureStderr();
        edt__data_close(edt_num);
        testing::internal::GetCapturedStderr();
        edt_num = -1;
        job = name;
        const std::string dir = work() + "/" + name;
        fs::remove_all(dir);
        fs::copy(src, dir, fs::copy_options::recursive);
        if (prepare)
            prepare(dir);
        testing::internal::CaptureStderr();
        const int added = csn__fwutil_job_add(dir.c_str(), name);
        int jobid = NULL_DID, stp = NULL_DID;
        const int opened = jox__db_open_job(name, &jobid);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(added, E_OK);
        ASSERT_EQ(opened, E_OK);
        ASSERT_EQ(jox__db_get_entity_id(jobid, step, DML_ENT_TYPE_STP, 0, &stp), E_OK);
        ASSERT_EQ(run_line(std::string("open_entity,job=") + name + ",type=step,name=" + step), E_OK);
        ASSERT_EQ(edt__data_find_stp(stp, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        settle();
        ASSERT_GE(edt()->main_da[0].gd, 0);
        for (int s = 0; s < 120; s++)
            ASSERT_EQ(edt()->disp_lyr[s], NULL_DID) << "no layer is shown yet";
    }
    mat_limits_struc view(int gd)
    {
        int v[4] = {0, 0, 0, 0};
        EXPECT_EQ(gui__x_get_view_box(gd, v), E_OK);
        return {v[0], v[1], v[2], v[3]};
    }
    mat_limits_struc main_view() { return view(edt()->main_da[0].gd); }
    mat_limits_struc profile()
    {
        mat_limits_struc p{};
        EXPECT_EQ(dml__stp_prf_limits(edt()->stpid, &p), E_OK);
        return p;
    }
    static std::string demo() { return std::string(JOX_SOURCE_DIR) + "/samples/demo"; }
    static std::string rout() { return std::string(JOX_TEST_DATA) + "/dml/jobs/rout"; }
};

/* The job's line in the message line counts the layer rows of its matrix:
 * six for the sample job, one for the rout job. */
TEST_F(Home, the_message_line_counts_the_jobs_layers)
{
    struct {
        const char *id, *job, *step;
        std::string src;
        const char *head;
    } cases[] = {
        {"six", "fresh", "pcb", demo(), "fresh, 6 layers, source="},
        {"one", "onelyr", "pcb", rout(), "onelyr, 1 layers, source="},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        open_copy(c.src, c.job, c.step);
        const std::string shown = text_of("main_mess");
        EXPECT_EQ(shown.rfind(c.head, 0), 0u) << shown;
        EXPECT_EQ(std::string(edt()->message).rfind(c.head, 0), 0u) << edt()->message;
        Editor::TearDown();
        edt_num = -1;
        testing::internal::CaptureStderr();
        jox__db_close_job(c.job);
        testing::internal::GetCapturedStderr();
        job.clear();
    }
}

/* Before any layer is read the main area shows the whole 3-inch board with
 * a margin, the overview's frame holds it with its outline drawn on plane 2
 * at the corners of the step's limits, and Home, in each of its modes,
 * leaves the board inside the main area with its margin. */
TEST_F(Home, a_new_editor_shows_the_whole_board_and_home_fits_it)
{
    open_copy(demo(), "fresh", "pcb");
    const mat_limits_struc p = profile();
    ASSERT_EQ(p.x_min, 0);
    ASSERT_EQ(p.x_max, 3 * U);
    EXPECT_TRUE(holds(main_view(), p, U / 10)) << "at opening";
    const int ogd = edt()->overview_gd;
    ASSERT_GE(ogd, 0);
    EXPECT_TRUE(holds(view(ogd), p, U / 10)) << "the overview's frame";
    mat_limits_struc lim{};
    ASSERT_EQ(edt__data_limits(edt_num, &lim), E_OK);
    /* a part of the board in the main area: the overview outlines the whole */
    ASSERT_EQ(run_edt("zoom_area,x1=1,y1=1,x2=1.5,y2=1.5"), E_OK);
    settle();
    const QImage img = saved("overview_da");
    ASSERT_FALSE(img.isNull());
    int plane2 = 0;
    ASSERT_EQ(gui__x_plane_color(2, &plane2), E_OK);
    for (const auto &corner : {std::pair{lim.x_min, lim.y_min}, std::pair{lim.x_max, lim.y_max}}) {
        int px = 0, py = 0;
        ASSERT_EQ(gui__x_world_to_win(ogd, corner.first, corner.second, &px, &py), E_OK);
        bool outline = false;
        for (int d = -1; d <= 1; d++)
            for (int e = -1; e <= 1; e++)
                outline = outline || (img.valid(px + d, py + e) &&
                                      (img.pixel(px + d, py + e) & 0xffffff) == ((QRgb)plane2 & 0xffffff));
        EXPECT_TRUE(outline) << "outline at " << px << "," << py;
    }
    for (const char *mode : {"1", "2", "3"}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(gen__cfg_set_level("edt_home_limits", mode, GEN_CFG_LEVEL_JOX), E_OK);
        ASSERT_EQ(run_edt("zoom_area,x1=1,y1=1,x2=1.5,y2=1.5"), E_OK);
        ASSERT_FALSE(holds(main_view(), p, 0));
        for (int press = 0; press < 2; press++) {
            ASSERT_EQ(run_edt("zoom_home"), E_OK);
            EXPECT_TRUE(holds(main_view(), p, U / 10)) << "press " << press;
            const mat_limits_struc v = main_view();
            EXPECT_TRUE((v.x_max - v.x_min) < 4 * U || (v.y_max - v.y_min) < 4 * U) << "fitted, not far out";
        }
    }
}

/* A panel whose own profile is smaller than its array of repeats: the home
 * box holds the repeats' profiles (the pcb, 1 x 0.8 inch, at 0.2 and 1.4
 * inch). */
TEST_F(Home, a_panels_home_box_holds_its_repeats)
{
    open_copy(rout(), "smallpanel", "panel", [](const std::string &dir) {
        std::ofstream(dir + "/steps/panel/profile")
            << "F 1\n\nU INCH\n\nS P 0\nOB 0 0 I\nOS 0 0.5\nOS 0.5 0.5\nOS 0.5 0\nOS 0 0\nOE\nSE\n";
    });
    const mat_limits_struc repeats{(int)(0.2 * U), (int)(0.2 * U), (int)(2.4 * U), U};
    EXPECT_TRUE(holds(main_view(), repeats, U / 20)) << "at opening";
    ASSERT_EQ(gen__cfg_set_level("edt_home_limits", "1", GEN_CFG_LEVEL_JOX), E_OK);
    ASSERT_EQ(run_edt("zoom_in"), E_OK);
    ASSERT_EQ(run_edt("zoom_home"), E_OK);
    EXPECT_TRUE(holds(main_view(), repeats, U / 20)) << "after Home";
    /* Home in mode 3 toggles between the step's box and the smaller profile */
    mat_limits_struc step{}, prf{};
    ASSERT_EQ(edt__data_limits(edt_num, &step), E_OK);
    ASSERT_EQ(edt__gdisp_home_prf_limits(edt_num, &prf), E_OK);
    ASSERT_EQ(gen__cfg_set_level("edt_home_limits", "3", GEN_CFG_LEVEL_JOX), E_OK);
    ASSERT_EQ(run_edt("zoom_in"), E_OK);
    const mat_limits_struc *expected[] = {&step, &prf, &step};
    for (const mat_limits_struc *box : expected) {
        ASSERT_EQ(run_edt("zoom_home"), E_OK);
        const mat_limits_struc v = main_view();
        EXPECT_TRUE(holds(v, *box, -4000));
        EXPECT_TRUE(std::abs((v.x_max - v.x_min) - (box->x_max - box->x_min)) <= 4000 ||
                    std::abs((v.y_max - v.y_min) - (box->y_max - box->y_min)) <= 4000)
            << inch_str(v) << " fits " << inch_str(*box);
    }
}

/* A step without profile whose layer is empty keeps the datum grown by one
 * inch on every side. */
TEST_F(Home, a_step_with_nothing_keeps_the_datum_grown_by_an_inch)
{
    open_copy(rout(), "bare", "pcb", [](const std::string &dir) {
        fs::remove(dir + "/steps/pcb/profile");
        std::ofstream(dir + "/steps/pcb/layers/rout/features") << "F 0\n\nU INCH\n";
    });
    ASSERT_EQ(run_edt("display_layer,name=rout,display=yes,number=1"), E_OK);
    mat_limits_struc lim{};
    ASSERT_EQ(edt__data_limits(edt_num, &lim), E_OK);
    EXPECT_EQ(lim.x_min, -U);
    EXPECT_EQ(lim.y_min, -U);
    EXPECT_EQ(lim.x_max, U);
    EXPECT_EQ(lim.y_max, U);
    ASSERT_EQ(run_edt("zoom_home"), E_OK);
    const mat_limits_struc v = main_view();
    EXPECT_TRUE(holds(v, lim, -2000));
    EXPECT_TRUE((v.x_max - v.x_min) <= 2 * U + 4000 || (v.y_max - v.y_min) <= 2 * U + 4000) << inch_str(v);
}

} // namespace
