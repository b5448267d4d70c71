/* The step profile drawn in a real editor window on a copy of the sample
 * job ("demo_prof", its pcb): the polygon commands run under a command
 * table of the tests (the viewer registers none of them), the rectangle and
 * polygon mouse states are driven through the graphic input's press,
 * release, motion and key entries, and the "Profile Options Popup" through
 * its callbacks. The step's profile is put back after each test. */
#include "edt_view_fixture.h"
#include "iol.h"

#include <QImage>
#include <string>
#include <vector>

namespace {

using namespace edt_fx;

const double U = 10160000.0; /* world units per inch */

int in(double inch)
{
    return (int)(inch * U + (inch < 0 ? -0.5 : 0.5));
}

int prof_step()
{
    // The step id is cached across tests and is rebuilt from a fresh copy of samples/demo only
    // when still_open rejects it for job demo_prof, step pcb.
    static int stp = NULL_DID;
    if (!still_open(stp, "demo_prof", "pcb"))
        stp = open_job_copy((std::string(JOX_SOURCE_DIR) + "/samples/demo").c_str(), "demo_prof", "pcb");
    return stp;
}

/* ---- the polygon commands under a table of the tests ---- */

std::string issued; /* the names the table ran, ";" after each */

// Each distance field defaults to "0" and takes values from -100 to 100.
#define PF_DIST(n)                                                                                                     \
    {                                                                                                                  \
        .type = GEN_LINE_REAL_DIST, .name = (n), .def = "0", .min_val = -100, .max_val = 100                           \
    }
// The x and y fields are shared by the strt and seg rows.
gen_line_field_struc f_xy[] = {PF_DIST("x"), PF_DIST("y")};
// The centre, the end, and the turn direction cw, which is limited to -1..1.
gen_line_field_struc f_crv[] = {PF_DIST("xc"), PF_DIST("yc"), PF_DIST("xe"), PF_DIST("ye"),
                                {.type = GEN_LINE_INT, .name = "cw", .def = "0", .min_val = -1, .max_val = 1}};

int xy(int cnum, int group, int *x, int *y)
{
    // Reads the x and y arguments of command cnum in group and gives back a status. The callers
    // raise on a non-E_OK status before any exec call runs.
    return jox__comm_get_args_cnum(group, cnum, 2, "x", JOX_ARG_X, x, "y", JOX_ARG_Y, y);
}

int h_strt(int cnum, int group)
{
    // The name is appended before the arguments are read, so issued also lists commands whose
    // arguments fail.
    issued += "strt;";
    int x = 0, y = 0;
    GEN_RAISE(xy(cnum, group, &x, &y));
    // The group is passed as the editor number, because register_table registers the rows under
    // edt_num.
    return edt__stp_profile_poly_strt_exec(group, x, y);
}

int h_seg(int cnum, int group)
{
    issued += "seg;";
    int x = 0, y = 0;
    GEN_RAISE(xy(cnum, group, &x, &y));
    return edt__stp_profile_poly_seg_exec(group, x, y);
}

int h_crv(int cnum, int group)
{
    issued += "crv;";
    int xc = 0, yc = 0, xe = 0, ye = 0, cw = 0;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 5, "xc", JOX_ARG_X, &xc, "yc", JOX_ARG_Y, &yc, "xe", JOX_ARG_X,
                                      &xe, "ye", JOX_ARG_Y, &ye, "cw", JOX_ARG_INT, &cw));
    return edt__stp_profile_poly_crv_exec(group, xc, yc, xe, ye, cw);
}

int h_end(int, int group)
{
    issued += "end;";
    // Takes no arguments, so cnum goes unused.
    return edt__stp_profile_poly_end_exec(group);
}

// view_ok is set so the rows run while the editor is only a viewer. The viewer's own tables refuse
// these names, as the_viewers_tables_refuse_every_polygon_command checks.
#define PF_ROW(n, h, f, num)                                                                                           \
    {                                                                                                                  \
        .name = (n), .rtn = (h), .fields = (f), .num_fields = (num), .view_ok = 1                                      \
    }

int register_table(int edt_num)
{
    // The table is static so the array outlives this call; the registration may keep hold of it.
    static gen_line_comm_struc table[] = {
        PF_ROW("profile_poly_strt", h_strt, f_xy, 2),
        PF_ROW("profile_poly_seg", h_seg, f_xy, 2),
        PF_ROW("profile_poly_crv", h_crv, f_crv, 5),
        PF_ROW("profile_poly_end", h_end, nullptr, 0),
    };
    // issued is cleared at each registration, so every test starts with an empty record.
    issued.clear();
    return jox__comm_register_group(edt_num, table, 4);
}

/* ---- questions ---- */

std::vector<std::string> asked;
// The reply test_question hands back: 1 is yes and 0 is no. SetUp puts it back to 1 for every
// test.
int answer = 1;

// Records each question's text in order and answers with answer. It always returns E_OK. SetUp
// installs it and TearDown puts jox__edt_question back.
int test_question(int, const char *question, int *ok_p)
{
    asked.push_back(question);
    *ok_p = answer;
    return E_OK;
}

// A fixture for a real editor on demo_prof/pcb. It saves the step's profile before the test and
// restores it after. It can also put the test command table in place of the editor's own.
class Prof : public Editor
{
protected:
    // stp is the step id. gd is the graphic display of main drawing area 0, which receives all the
    // mouse input.
    int stp = NULL_DID, gd = -1;
    // kept holds the profile feature found at SetUp and restored at TearDown. has_kept stays false
    // when the step had no profile polygon, and then nothing is restored.
    dml_f_struc kept{};
    bool has_kept = false;
    // Set by use_table, so TearDown knows it must bring back the editor's own tables.
    bool table = false;

    void SetUp() override
    {
        // The order matters: the viewer must run and the step must be open before edt_num can be
        // found. gd is read only after settle, once the window exists.
        ASSERT_NO_FATAL_FAILURE(start_viewer(&JOB, &PCB));
        stp = prof_step();
        ASSERT_NE(stp, NULL_DID);
        ASSERT_EQ(run_line("open_entity,job=demo_prof,type=step,name=pcb"), E_OK);
        ASSERT_EQ(edt__data_find_stp(stp, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        keep_origin(stp);
        settle();
        gd = edt()->main_da[0].gd;
        ASSERT_GE(gd, 0);
        mat_poly_struc *poly = nullptr;
        // The profile is captured before any test can change it.
        ASSERT_EQ(dml__stp_prf_poly(stp, &poly, &kept), E_OK);
        has_kept = poly != nullptr;
        ASSERT_EQ(edt__stp_prof_set_question_rtn(test_question), E_OK);
        asked.clear();
        answer = 1;
        // Zooms to the -6..-1 inch area, so every point the tests use, from -6 to -3, falls inside
        // main_da.
        ASSERT_EQ(run_edt("zoom_area,x1=-6,y1=-6,x2=-1,y2=-1"), E_OK);
    }
    void TearDown() override
    {
        // The editor can already be gone, because the arc test closes it.
        if (edt__data_rec(edt_num)) {
            testing::internal::CaptureStderr();
            // Mouse state 0 leaves any profile state still in progress. The stderr it prints is
            // swallowed.
            edt__gdi_enter_mouse_state(edt_num, 0);
            if (table) {
                // Unregistering and then registering the editor again gives it its own tables back
                // and drops the test table.
                jox__comm_unregister_editor(edt_num);
                jox__comm_register_editor(edt_num);
            }
            testing::internal::GetCapturedStderr();
        }
        edt__stp_prof_set_question_rtn(jox__edt_question);
        // The restore goes through a feature set request, and then kept's arrays are freed.
        if (has_kept) {
            dml_prf_set_struc req{};
            req.kind = DML_PRF_SET_FEATURE;
            req.f = &kept;
            EXPECT_EQ(dml__stp_prf_set(stp, &req), E_OK);
            dml__f_arr_free(&kept, 1);
        }
        Editor::TearDown();
    }
    void use_table()
    {
        // Uses ASSERT inside a void helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(register_table(edt_num), E_OK);
        table = true;
    }
    edt_stp_prf_struc *prf()
    {
        return &edt()->g.m.prf;
    }
    /* A press and release through the graphic input, quietly. */
    int click(int button, double x, double y, int clicks = 1)
    {
        gui_page_resp_struc resp{};
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        // clicks is the press count: 1 for a single press, 2 for the second half of a double
        // click. The release is sent only when the press succeeded.
        int status = edt__gdi_press(edt_num, gd, clicks, button, 0, in(x), in(y), &resp);
        if (status == E_OK)
            status = edt__gdi_release(edt_num, gd, button, 0, in(x), in(y));
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        return status;
    }
    int dbl(int button, double x, double y)
    {
        // Sends a single click and then a click with count 2, the way a real double click arrives.
        // It stops at the first failure.
        const int status = click(button, x, y);
        return status != E_OK ? status : click(button, x, y, 2);
    }
    int move(double x, double y)
    {
        // A pointer motion with no button held.
        return edt__gdi_motion(edt_num, gd, 0, in(x), in(y));
    }
    int key(int keysym)
    {
        testing::internal::CaptureStderr();
        const int status = edt__stp_profile_key(edt_num, gd, keysym, 0, 0, 0);
        testing::internal::GetCapturedStderr();
        return status;
    }
    int start_polygon()
    {
        testing::internal::CaptureStdout();
        // Menu action 542, which the tests below show enters mouse state 107 and shows the options
        // page.
        const int status = jox__edt_menu_action(edt_num, 542);
        testing::internal::GetCapturedStdout();
        return status;
    }
    /* The option choices of the popup, as the toolkit hands them over. */
    int choose(gui_page_cb cb, const char *name, int index)
    {
        // Builds the response the toolkit would give for option index, then calls the callback on
        // the options page under the element's name.
        gui_page_resp_struc r = option_resp({index});
        return cb(prf()->page, name, &r);
    }
    mat_limits_struc profile_box()
    {
        mat_limits_struc box{};
        // A failure is reported, but the all-zero box is still returned.
        EXPECT_EQ(dml__stp_prf_limits(stp, &box), E_OK);
        return box;
    }
    /* The profile's first polygon: island flag and area. */
    void profile_poly(bool *island, double *area)
    {
        mat_poly_struc *poly = nullptr;
        dml_f_struc f{};
        ASSERT_EQ(dml__stp_prf_poly(stp, &poly, &f), E_OK);
        ASSERT_NE(poly, nullptr);
        *island = C_POLY_ISLAND(poly);
        EXPECT_EQ(mat__poly_area(poly, area), E_OK);
        dml__f_arr_free(&f, 1);
    }
    int cmd(const std::string &line)
    {
        testing::internal::CaptureStdout();
        const int status = run_edt(line);
        testing::internal::GetCapturedStdout();
        return status;
    }
    int undo_newest()
    {
        int oldest = -1, newest = -1;
        // Each profile_poly_end adds one undo step, so newest grows by one per end.
        EXPECT_EQ(dml__data_undo_range(edt_num, &oldest, &newest), E_OK);
        return newest;
    }
    int rb_count()
    {
        // Returns -1 when the call fails to set the count.
        int count = -1;
        EXPECT_EQ(edt__gdisp_rb_count(edt_num, -1, &count), E_OK);
        return count;
    }
};

bool same_box(const mat_limits_struc &a, const mat_limits_struc &b)
{
    // All four limits must be exactly equal.
    return a.x_min == b.x_min && a.y_min == b.y_min && a.x_max == b.x_max && a.y_max == b.y_max;
}

} // namespace

/* ---- the polygon commands ---- */

TEST_F(Prof, commands_refuse_edges_before_a_start_and_chains_that_do_not_close)
{
    ASSERT_NO_FATAL_FAILURE(use_table());
    const mat_limits_struc before = profile_box();
    // Until a start, edges, curves and ends are all refused.
    EXPECT_EQ(cmd("profile_poly_seg,x=-4,y=-4"), EDT_STP_STATUS_NOT_STARTED);
    EXPECT_EQ(prf()->poly.count, 0) << "nothing stored";
    EXPECT_EQ(cmd("profile_poly_crv,xc=-4,yc=-4,xe=-3,ye=-3,cw=1"), EDT_STP_STATUS_NOT_STARTED);
    EXPECT_EQ(cmd("profile_poly_end"), EDT_STP_STATUS_NOT_STARTED);
    // The table has no arc row, so the arc command is called directly.
    EXPECT_EQ(edt__stp_profile_poly_arc_exec(edt_num, 0, 0, 90.0), EDT_STP_STATUS_NOT_STARTED);

    ASSERT_EQ(cmd("profile_poly_strt,x=-5,y=-5"), E_OK);
    // The start point alone has no edge to close.
    EXPECT_EQ(cmd("profile_poly_end"), EDT_STP_STATUS_BAD_POLY) << "end right after the start";
    ASSERT_EQ(cmd("profile_poly_seg,x=-4,y=-5"), E_OK);
    ASSERT_EQ(cmd("profile_poly_seg,x=-4,y=-4"), E_OK);
    // The chain (-5,-5) -> (-4,-5) -> (-4,-4) does not return to (-5,-5).
    EXPECT_EQ(cmd("profile_poly_end"), EDT_STP_STATUS_BAD_POLY) << "an open chain";
    EXPECT_EQ(prf()->poly.count, 2) << "the edges stay for more";
    EXPECT_TRUE(same_box(profile_box(), before)) << "the profile is unchanged";

    /* a second start drops the first chain */
    ASSERT_EQ(cmd("profile_poly_strt,x=-3,y=-3"), E_OK);
    EXPECT_EQ(prf()->poly.count, 0);
}

TEST_F(Prof, a_square_either_way_round_is_one_island_and_each_end_one_undo_step)
{
    ASSERT_NO_FATAL_FAILURE(use_table());
    // Both cases start at (-5,-5), and their last corner returns to it. The corners run in
    // opposite turning orders.
    struct {
        const char *id;
        const char *corners[4];
    } cases[] = {
        {"counter-clockwise", {"x=-4,y=-5", "x=-4,y=-4", "x=-5,y=-4", "x=-5,y=-5"}},
        {"clockwise", {"x=-5,y=-4", "x=-4,y=-4", "x=-4,y=-5", "x=-5,y=-5"}},
    };
    double areas[2] = {0, 0};
    for (int c = 0; c < 2; c++) {
        SCOPED_TRACE(cases[c].id);
        ASSERT_EQ(cmd("profile_poly_strt,x=-5,y=-5"), E_OK);
        for (const char *p : cases[c].corners)
            ASSERT_EQ(cmd(std::string("profile_poly_seg,") + p), E_OK);
        ASSERT_EQ(cmd("profile_poly_end"), E_OK);
        const mat_limits_struc box = profile_box();
        EXPECT_EQ(box.x_min, in(-5));
        EXPECT_EQ(box.y_min, in(-5));
        EXPECT_EQ(box.x_max, in(-4));
        EXPECT_EQ(box.y_max, in(-4));
        bool island = false;
        ASSERT_NO_FATAL_FAILURE(profile_poly(&island, &areas[c]));
        EXPECT_TRUE(island);
    }
    // The area is equal whichever way round the square is drawn.
    EXPECT_DOUBLE_EQ(areas[0], areas[1]);

    /* two ends in a row: the same profile twice, two undo steps */
    const int first = undo_newest();
    // The edges are kept after an end, so a second end stores the same square again.
    ASSERT_EQ(cmd("profile_poly_end"), E_OK);
    EXPECT_EQ(undo_newest(), first + 1);
    const mat_limits_struc square = profile_box();
    // Undoing the second end's step leaves the first end's identical square in place.
    ASSERT_EQ(edt__data_undo(edt_num), E_OK);
    EXPECT_TRUE(same_box(profile_box(), square)) << "the second end's step gives back the first's profile";
    ASSERT_EQ(cmd("profile_poly_seg,x=-3,y=-5"), E_OK);
    EXPECT_EQ(cmd("profile_poly_end"), EDT_STP_STATUS_BAD_POLY) << "edges after an end go on the same chain";
}

TEST_F(Prof, the_viewers_tables_refuse_every_polygon_command)
{
    for (const char *line : {"profile_poly_strt,x=0,y=0", "profile_poly_seg,x=1,y=0",
                             "profile_poly_crv,xc=0,yc=0,xe=1,ye=1,cw=0", "profile_poly_end"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(cmd(line), GEN_LINE_STATUS_UNKNOWN);
        // The command name is the text before the first comma, for example "profile_poly_strt".
        const std::string name = std::string(line).substr(0, std::string(line).find(','));
        EXPECT_EQ(std::string(gen__err_ext_get(GEN_LINE_STATUS_UNKNOWN)),
                  "Unknown or disabled Command in View mode: " + name);
    }
}

/* ---- the polygon state ---- */

TEST_F(Prof, menu_542_opens_the_options_and_the_polygon_state_for_the_step)
{
    ASSERT_EQ(start_polygon(), E_OK);
    // 107 is the polygon mouse state in these tests.
    EXPECT_EQ(edt()->mouse_state, 107);
    EXPECT_EQ(prf()->user, 0);
    ASSERT_GE(prf()->page, 0);
    EXPECT_TRUE(shown(prf()->page));
    EXPECT_EQ(text_of("define", prf()->page), "Define Profile");
    // The cw option becomes enabled only while shape index 1, the curve shape, is chosen.
    EXPECT_FALSE(widget("cw", prf()->page)->isEnabled()) << "the direction waits for curves";
    ASSERT_EQ(choose(edt__stp_profile_shape_cb, "shape", 1), E_OK);
    EXPECT_TRUE(widget("cw", prf()->page)->isEnabled());
    EXPECT_EQ(prf()->cur_shape, MAT_SHAPE_CURVE);
    ASSERT_EQ(choose(edt__stp_profile_shape_cb, "shape", 0), E_OK);
    EXPECT_FALSE(widget("cw", prf()->page)->isEnabled());
}

TEST_F(Prof, double_presses_and_the_key_with_too_few_edges_only_ring)
{
    ASSERT_EQ(start_polygon(), E_OK);
    /* M1 double with no edge: no question, the bell, nothing drawn */
    int bells = edt__gdi_bells();
    // A double press with no edge yet.
    ASSERT_EQ(click(1, -5, -5, 2), E_OK);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(edt__gdi_bells(), bells + 1);
    EXPECT_EQ(prf()->num_shape, 0);
    EXPECT_EQ(edt()->mouse_state, 107);

    /* "C" with one edge: the question, and on yes the bell */
    ASSERT_EQ(click(1, -5, -5), E_OK);
    ASSERT_EQ(prf()->num_shape, 1);
    bells = edt__gdi_bells();
    ASSERT_EQ(key('C'), E_OK);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Do you wish to close the profile ?");
    EXPECT_EQ(edt__gdi_bells(), bells + 1);
    EXPECT_EQ(prf()->num_shape, 1);

    /* M2 double: "Profile session will be terminated. Continue ?"; no keeps it */
    answer = 0;
    ASSERT_EQ(click(2, -5, -5, 2), E_OK);
    EXPECT_EQ(asked.back(), "Profile session will be terminated. Continue ?");
    EXPECT_EQ(edt()->mouse_state, 107);
    answer = 1;
    ASSERT_EQ(click(2, -5, -5, 2), E_OK);
    EXPECT_NE(edt()->mouse_state, 107) << "the control page's mouse mode is back";
    EXPECT_EQ(prf()->num_shape, 0);
}

TEST_F(Prof, closing_on_the_first_point_adds_no_edge_and_elsewhere_adds_one)
{
    ASSERT_NO_FATAL_FAILURE(use_table());
    struct {
        const char *id;
        bool key;
        double x, y; /* the last point */
        const char *commands;
    } cases[] = {
        {"click on the first point, then C", true, -5, -5, "strt;seg;seg;seg;end;"},
        {"double click elsewhere", false, -5, -4, "strt;seg;seg;seg;seg;end;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(start_polygon(), E_OK);
        // Cleared after the start, so only the commands issued by the mouse are compared.
        issued.clear();
        for (const auto &p : {std::pair{-5.0, -5.0}, std::pair{-4.0, -5.0}, std::pair{-4.0, -4.0}})
            ASSERT_EQ(click(1, p.first, p.second), E_OK);
        if (c.key) {
            ASSERT_EQ(click(1, c.x, c.y), E_OK);
            // Lowercase 'c' closes just as 'C' does.
            ASSERT_EQ(key('c'), E_OK);
        } else {
            ASSERT_EQ(dbl(1, c.x, c.y), E_OK);
        }
        EXPECT_EQ(issued, c.commands);
        EXPECT_NE(edt()->mouse_state, 107) << "a closed polygon ends the state";
        EXPECT_EQ(prf()->num_shape, 0);
        const mat_limits_struc box = profile_box();
        EXPECT_EQ(box.x_min, in(-5));
        EXPECT_EQ(box.y_max, in(-4));
    }
}

TEST_F(Prof, a_double_click_on_the_first_point_and_a_crossing_point_are_refused)
{
    ASSERT_EQ(start_polygon(), E_OK);
    // A right triangle whose first edge runs along y = -5 from x = -5 to x = -3.
    for (const auto &p : {std::pair{-5.0, -5.0}, std::pair{-3.0, -5.0}, std::pair{-3.0, -3.0}})
        ASSERT_EQ(click(1, p.first, p.second), E_OK);
    ASSERT_EQ(prf()->num_shape, 3);

    /* (-5, -5) -> (-3, -5) -> (-3, -3) -> (-4, -6) crosses the first edge */
    int bells = edt__gdi_bells();
    ASSERT_EQ(click(1, -4, -6), E_OK);
    EXPECT_EQ(edt__gdi_bells(), bells + 1);
    ASSERT_EQ(prf()->num_shape, 3);
    const mat_seg_struc last = prf()->shape[2].s.seg;
    EXPECT_EQ(last.pe.x, in(-3)) << "the last edge keeps its previous end";
    EXPECT_EQ(last.pe.y, in(-3));

    bells = edt__gdi_bells();
    // The single click of the double click adds an edge to (-5,-5). Its second press would then
    // close the chain with an edge from (-5,-5) to itself.
    ASSERT_EQ(dbl(1, -5, -5), E_OK);
    EXPECT_EQ(edt__gdi_bells(), bells + 1) << "the closing edge would have no length";
    EXPECT_EQ(edt()->mouse_state, 107);
    EXPECT_GT(prf()->num_shape, 0) << "the polygon stays";
}

TEST_F(Prof, cancelling_a_curves_point_returns_to_its_centre_then_removes_it)
{
    ASSERT_EQ(start_polygon(), E_OK);
    // Index 1 of "shape" is the curve shape.
    ASSERT_EQ(choose(edt__stp_profile_shape_cb, "shape", 1), E_OK);
    EXPECT_EQ(prf()->curve_state, EDT_PRF_CURVE_NONE);
    // With the curve shape, the first click sets the start point and the second sets the centre,
    // here (-4,-5).
    ASSERT_EQ(click(1, -5, -5), E_OK);
    EXPECT_EQ(prf()->curve_state, EDT_PRF_CURVE_START);
    ASSERT_EQ(click(1, -4, -5), E_OK);
    ASSERT_EQ(prf()->curve_state, EDT_PRF_CURVE_CENTER);
    // The radius is 1 inch around (-4,-5), so (-4,-4) lies on the circle and the end matches the
    // pointer exactly.
    ASSERT_EQ(move(-4, -4), E_OK);
    EXPECT_EQ(prf()->shape[0].s.curve.pe.x, in(-4)) << "the end follows the pointer on the circle";
    EXPECT_EQ(prf()->shape[0].s.curve.pe.y, in(-4));

    // M2 cancels one point at a time: first the centre, then the curve's start.
    ASSERT_EQ(click(2, -4, -4), E_OK);
    EXPECT_EQ(prf()->curve_state, EDT_PRF_CURVE_START) << "waits for the centre again";
    ASSERT_EQ(prf()->num_shape, 1);
    EXPECT_EQ(prf()->shape[0].s.curve.pe.x, in(-5));
    ASSERT_EQ(click(2, -4, -4), E_OK);
    EXPECT_EQ(prf()->num_shape, 0) << "the curve is gone";
    EXPECT_EQ(edt()->mouse_state, 107);
}

TEST_F(Prof, the_rubber_band_shows_while_drawing_and_goes_with_m2_m2)
{
    // The picture is taken before anything is drawn, so the later comparison with it shows that
    // the drawing was removed.
    const QImage before = saved("main_da");
    ASSERT_EQ(start_polygon(), E_OK);
    ASSERT_EQ(click(1, -5, -5), E_OK);
    ASSERT_EQ(click(1, -3, -5), E_OK);
    ASSERT_EQ(move(-3, -3), E_OK);
    EXPECT_GT(rb_count(), 0);
    const QImage drawing = saved("main_da");
    ASSERT_EQ(drawing.size(), before.size());
    int changed = 0;
    for (int y = 0; y < before.height(); y++)
        for (int x = 0; x < before.width(); x++)
            changed += (before.pixel(x, y) & 0xffffff) != (drawing.pixel(x, y) & 0xffffff);
    EXPECT_GT(changed, 0) << "the edges show in main_da";

    // An M2 double click ends the session; the yes answer set in SetUp lets it go ahead.
    ASSERT_EQ(dbl(2, -3, -3), E_OK);
    EXPECT_EQ(rb_count(), 0);
    EXPECT_EQ(saved("main_da"), before) << "nothing left of the polygon";
}

TEST_F(Prof, leaving_the_polygon_discards_it_leaving_the_rectangle_keeps_its_corner)
{
    ASSERT_EQ(start_polygon(), E_OK);
    ASSERT_EQ(click(1, -5, -5), E_OK);
    ASSERT_EQ(click(1, -3, -5), E_OK);
    // Entering state 2 drops the polygon's edges and its rubber band.
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 2), E_OK);
    EXPECT_EQ(prf()->num_shape, 0);
    EXPECT_EQ(rb_count(), 0);
    /* the zoom state is entered without leaving: the polygon goes when the
     * polygon state starts again */
    ASSERT_EQ(start_polygon(), E_OK);
    ASSERT_EQ(click(1, -5, -5), E_OK);
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 0), E_OK);
    ASSERT_EQ(start_polygon(), E_OK);
    EXPECT_EQ(prf()->num_shape, 0);

    testing::internal::CaptureStdout();
    // Menu action 541 enters the rectangle state, 106.
    ASSERT_EQ(jox__edt_menu_action(edt_num, 541), E_OK);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(edt()->mouse_state, 106);
    ASSERT_EQ(click(1, -5, -5), E_OK);
    ASSERT_EQ(move(-3, -3), E_OK);
    EXPECT_EQ(rb_count(), 1);
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 2), E_OK);
    EXPECT_EQ(rb_count(), 0);
    EXPECT_EQ(prf()->rect_pending, 1) << "the first corner is kept";
    // rect_pending is cleared by hand before the next test step.
    prf()->rect_pending = 0;

    /* both corners: the full system's rectangle operation, then the mouse mode */
    ASSERT_EQ(edt__stp_profile_popup(edt_num, 0, 0), E_OK);
    ASSERT_EQ(click(1, -5, -5), E_OK);
    testing::internal::CaptureStdout();
    gui_page_resp_struc resp{};
    ASSERT_EQ(edt__gdi_press(edt_num, gd, 1, 1, 0, in(-3), in(-3), &resp), E_OK);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("edt__comm_profile_rect_exec"), std::string::npos) << out;
    EXPECT_NE(edt()->mouse_state, 106);
    testing::internal::CaptureStderr();
    // Index 7 is refused with EDT_STP_STATUS_ARG.
    EXPECT_EQ(edt__stp_profile_popup(edt_num, 7, 0), EDT_STP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(Prof, in_the_viewer_closing_rings_and_the_polygon_stays_drawn)
{
    ASSERT_EQ(start_polygon(), E_OK);
    for (const auto &p : {std::pair{-5.0, -5.0}, std::pair{-3.0, -5.0}, std::pair{-3.0, -3.0}})
        ASSERT_EQ(click(1, p.first, p.second), E_OK);
    const int num = prf()->num_shape;
    const int bells = edt__gdi_bells();
    const mat_limits_struc before = profile_box();
    // The double click's first click adds the edge to (-5,-3), hence num + 1. The closing that
    // follows is refused in the viewer, and the bell rings.
    ASSERT_EQ(dbl(1, -5, -3), E_OK);
    EXPECT_EQ(edt__gdi_bells(), bells + 1);
    EXPECT_EQ(edt()->mouse_state, 107);
    EXPECT_EQ(prf()->num_shape, num + 1) << "as it was before the double click's closing";
    EXPECT_GT(rb_count(), 0);
    EXPECT_TRUE(same_box(profile_box(), before));
}

/* Two segments and a clockwise quarter arc drawn with the mouse, issued,
 * the job saved and read again: the arc still turns inside the square, so
 * the profile stays within it. */
TEST_F(Prof, a_drawn_arc_keeps_its_turn_through_commands_save_and_reread)
{
    ASSERT_NO_FATAL_FAILURE(use_table());
    ASSERT_EQ(start_polygon(), E_OK);
    ASSERT_EQ(click(1, -5, -5), E_OK);
    ASSERT_EQ(click(1, -4, -5), E_OK);
    ASSERT_EQ(click(1, -4, -4), E_OK);
    ASSERT_EQ(choose(edt__stp_profile_shape_cb, "shape", 1), E_OK);
    ASSERT_EQ(prf()->cw, 1) << "\"Clockwise \" at first";
    // A quarter arc of radius 1 inch around (-5,-4), from (-4,-4) to (-5,-5).
    ASSERT_EQ(click(1, -5, -4), E_OK); /* the centre */
    ASSERT_EQ(click(1, -5, -5), E_OK); /* the end, on the first point */
    ASSERT_EQ(key('C'), E_OK);
    EXPECT_EQ(issued, "strt;seg;seg;crv;end;");
    const mat_limits_struc box = profile_box();
    EXPECT_EQ(box.x_min, in(-5));
    EXPECT_EQ(box.y_max, in(-4));

    int jobid = NULL_DID;
    ASSERT_EQ(jox__db_get_job_id("demo_prof", &jobid), E_OK);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // The save and the reopen both print, so both streams are captured and thrown away.
    ASSERT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK);
    edt__data_close(edt_num);
    kept_stp = NULL_DID; /* the step goes with the job */
    has_kept = false; /* the job is read again: its step is a new one */
    dml__f_arr_free(&kept, 1);
    ASSERT_EQ(jox__db_close_job("demo_prof"), E_OK);
    ASSERT_EQ(jox__db_open_job("demo_prof", &jobid), E_OK);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    // stp now names the reread step, so profile_box and profile_poly read that step.
    ASSERT_EQ(jox__db_get_entity_id(jobid, "pcb", DML_ENT_TYPE_STP, 0, &stp), E_OK);
    const mat_limits_struc reread = profile_box();
    EXPECT_EQ(reread.x_min, in(-5)) << "an arc turned the other way would reach x = -6";
    EXPECT_EQ(reread.y_min, in(-5));
    EXPECT_EQ(reread.x_max, in(-4));
    EXPECT_EQ(reread.y_max, in(-4));
    bool island = false;
    double area = 0;
    ASSERT_NO_FATAL_FAILURE(profile_poly(&island, &area));
    // Dividing by U squared gives square inches: the 1 inch square minus the quarter circle, 1 -
    // π/4 ≈ 0.2146.
    EXPECT_NEAR(std::abs(area) / (U * U), 1 - 3.14159265358979 / 4, 1e-6);
    testing::internal::CaptureStdout();
    // Closes the reopened job. Its status is not checked.
    jox__db_close_job("demo_prof");
    testing::internal::GetCapturedStdout();
}
