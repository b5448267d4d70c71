/* Components in a real editor window, offscreen: the sample job's own
 * component layers (in a program of their own under ctest: opening the
 * second job closes the sample job), and a copy of it without them ("edajob") that gains the
 * rows comp_+_top and comp_+_bot, a step "one" with a
 * single component and a step "panel" that repeats "one" 3 x 2 and holds
 * one component of its own; pcb gets three top components (U3 carries
 * ".comp_ignore") and J1 on both sides. The drawing is read from the saved
 * picture of "main_da": each component box is one connected outline in the
 * slot's colour. Also the display options read from the configuration, the
 * options popup, the highlight list and the component lookups. */
#include "edt_view_fixture.h"
#include "edt_win_util.h"
#include "gui_util.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

using namespace edt_fx;

namespace {

// The ids of the editor job "edajob", of its steps pcb, one, panel and bare, all NULL_DID until
// eda_job() fills them. A set job id marks the job as built.
struct EdaJob {
    int job = NULL_DID, pcb = NULL_DID, one = NULL_DID, panel = NULL_DID, bare = NULL_DID;
};

// Inserts a board layer row of the given type into a matrix list, with no checks. The name must
// fit the row's name field. ASSERT_EQ in a void function only leaves this function when it fails;
// the caller goes on.
void add_row(int lst, int row, const char *name, int type)
{
    dml_lst_elem e;
    std::memset(&e, 0, sizeof(e));
    e.type = DML_LST_LYR;
    e.row = row;
    std::strcpy(e.u.lyr.name, name);
    e.u.lyr.type = type;
    e.u.lyr.context = DML_LYR_CONTEXT_BOARD;
    ASSERT_EQ(dml__lst_insert_no_check(lst, &e), E_OK) << name;
}

// Inserts a step column into a matrix list and looks up the step's id by its name. If that lookup
// fails, the EXPECT is recorded and NULL_DID comes back.
int add_col(int lst, int col, const char *name)
{
    dml_lst_elem e;
    std::memset(&e, 0, sizeof(e));
    e.type = DML_LST_STP;
    e.col = col;
    std::strcpy(e.u.stp.name, name);
    EXPECT_EQ(dml__lst_insert_no_check(lst, &e), E_OK) << name;
    int id = NULL_DID;
    EXPECT_EQ(dml__lst_stp_id(lst, name, &id), E_OK);
    return id;
}

/* A package "BOX" of a step's EDA: a 0.4 x 0.2 inch body and two round pins. */
int add_pkg(int edaid)
{
    // The body rectangle starts at its corner (-0.2, -0.1) inch and spans 0.4 x 0.2, so it is
    // centred on the package origin. The two pins sit at x -0.12 ("1") and x +0.12 ("2"), 0.03
    // inch in radius, well inside it. The limits are worked out only after the outline and pins
    // are set, and the package number is returned for add_comp.
    dml_eda_pkg_struc *pkg = nullptr;
    int num = -1;
    EXPECT_EQ(dml__eda_add_pkg(edaid, &pkg, &num, 0), E_OK);
    EXPECT_EQ(dml__eda_add_name(edaid, "BOX", &pkg->name_ix, &pkg->hash), E_OK);
    pkg->outline.type = MAT_SHAPE_RECT;
    pkg->outline.s.rect = {{in(-0.2), in(-0.1)}, in(0.4), in(0.2)};
    for (double x : {-0.12, 0.12}) {
        dml_eda_pin_struc *pin = nullptr;
        EXPECT_EQ(dml__eda_add_pin(edaid, num, &pin, nullptr), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, x < 0 ? "1" : "2", &pin->name_ix, &pin->hash), E_OK);
        pin->x = in(x);
        pin->shape.type = MAT_SHAPE_CIRCLE;
        pin->shape.s.circle = {{in(x), 0}, in(0.03)};
    }
    EXPECT_EQ(dml__eda_calc_pkgs_limits(edaid), E_OK);
    return num;
}

// Adds a CAD component on one side, names it and places its origin at (x, y) inches. It then makes
// one toeprint for each of the package's two pins, k 0 and 1. The number returned is the
// component's index among that side's components, counted in the order they were added.
int add_comp(int edaid, int side, const char *name, int pkg_num, double x, double y)
{
    dml_eda_comp_struc *comp = nullptr;
    int num = -1;
    EXPECT_EQ(dml__eda_add_comp(edaid, side, COMP_FORCE_MODE_CAD, &comp, &num), E_OK);
    EXPECT_EQ(dml__eda_add_name(edaid, name, &comp->name_ix, &comp->hash), E_OK);
    comp->pkg_num = pkg_num;
    comp->x = in(x);
    comp->y = in(y);
    comp->side = side;
    for (int k = 0; k < 2; k++) {
        dml_eda_toep_struc *toep = nullptr;
        EXPECT_EQ(dml__eda_add_toep(edaid, side, COMP_FORCE_MODE_CAD, num, &toep, nullptr), E_OK);
        dml_eda_comp_struc *c = nullptr;
        // The component record is fetched again by side and number before each toeprint is filled,
        // rather than reusing comp from above.
        EXPECT_EQ(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_CAD, num, &c), E_OK);
        EXPECT_EQ(dml__eda_toep_from_pin(edaid, pkg_num, k, c, toep), E_OK);
    }
    return num;
}

int edaid_of(int stpid)
{
    // NULL_DID comes back for a step with no EDA data, as the bare step shows below.
    int edaid = NULL_DID;
    EXPECT_EQ(dml__eda_get_edaid(stpid, &edaid), E_OK);
    return edaid;
}

/* The job, made once per program. */
const EdaJob &eda_job()
{
    // Built on the first call and cached for the whole test program; each later call returns the
    // same ids. If the job id is never found, j.job stays NULL_DID and the next call tries to
    // build it again.
    static EdaJob j;
    if (j.job != NULL_DID)
        return j;
    int demo = NULL_DID, demo_pcb = NULL_DID;
    // The viewer starts with the sample job "demo" open.
    start_viewer(&demo, &demo_pcb);
    // The sample job folder is copied whole. Its component layers are then stripped from the copy
    // before it is opened as "edajob".
    fs::copy(std::string(JOX_SOURCE_DIR) + "/samples/demo", work() + "/edajob", fs::copy_options::recursive);
    strip_components(work() + "/edajob");
    EXPECT_EQ(open_job_folder(work() + "/edajob"), E_OK);
    EXPECT_EQ(jox__db_get_job_id("edajob", &j.job), E_OK);
    EXPECT_EQ(jox__db_get_entity_id(j.job, "pcb", DML_ENT_TYPE_STP, 0, &j.pcb), E_OK);
    { /* pcb read whole by a first opening, before its EDA data are made */
        // Opened through the same command line a user would type. It is closed straight after,
        // with its stdout and stderr captured and thrown away so the close does not fill the test
        // log.
        EXPECT_EQ(run_line("open_entity,job=edajob,type=step,name=pcb"), E_OK);
        int n = -1;
        EXPECT_EQ(edt__data_find_stp(j.pcb, &n), E_OK);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        edt__data_close(n);
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        settle();
    }
    // The job's matrix list, where the new steps and rows go, and its attribute table, which gains
    // ".comp_ignore" next.
    int lst = NULL_DID, atrid = NULL_DID;
    dml_data_arg args[2] = {DML_ARG("job_lstid", &lst), DML_ARG("job_atrid", &atrid)};
    EXPECT_EQ(dml__data_get(j.job, args, 2), E_OK);
    /* ".comp_ignore", a component attribute */
    dml_atr_struc *atr = (dml_atr_struc *)ENT_PTR(atrid).any;
    // Grows the attribute array by one element. The new element is zeroed before use, and num_elem
    // counts it only after it is filled in.
    atr->elem = (dml_atr_elem *)GEN_REALLOC(atr->elem, (atr->num_elem + 1) * (int)sizeof(dml_atr_elem));
    dml_atr_elem &e = atr->elem[atr->num_elem];
    std::memset(&e, 0, sizeof(e));
    e.type = DML_ATR_TYPE_BOL;
    std::strcpy(e.name, ".comp_ignore");
    e.ent_mask = DML_ATR_MASK_COMPONENT;
    // The new attribute's index, used below as the atr_num of U3's value.
    const int ignore_num = atr->num_elem++;
    j.one = add_col(lst, 2, "one");
    j.panel = add_col(lst, 3, "panel");
    add_row(lst, 5, "comp_+_top", DML_LYR_TYPE_COMP);
    add_row(lst, 6, "comp_+_bot", DML_LYR_TYPE_COMP);
    // comp_+_top and comp_+_bot are registered as the job's component layers before the bare step
    // is added.
    EXPECT_EQ(dml__lst_set_comp_lyrs(j.job, lst), E_OK);
    j.bare = add_col(lst, 4, "bare");
    // Clears the EDA link of bare, so every EDA call on that step meets NULL_DID.
    dml_table[j.bare].ptr.stp->edaid = NULL_DID; /* a step without EDA data */
    // Marks each of these layers as already read where the step has it; lyr_in gives NULL_DID for
    // a layer the step lacks, and that layer is skipped.
    for (int stp : {j.pcb, j.one, j.panel, j.bare})
        for (const char *n : {"comp_+_top", "comp_+_bot", "top", "bot", "drill", "doc"}) {
            const int l = lyr_in(stp, n);
            if (l != NULL_DID)
                dml_table[l].is_read = 1;
        }

    // One package per EDA. Each step's "BOX" is therefore package 0 of its own EDA.
    const int pe = edaid_of(j.pcb), oe = edaid_of(j.one), ne = edaid_of(j.panel);
    const int pp = add_pkg(pe), op = add_pkg(oe), np = add_pkg(ne);
    // Top components get numbers 0 U1, 1 U2, 2 U3 and 3 J1, and the bottom J1 is 0. The tests
    // later address them by these numbers, for example U3 as 2 and J1 as 3.
    add_comp(pe, EDA_SIDE_TOP, "U1", pp, 0.5, 0.5);
    add_comp(pe, EDA_SIDE_TOP, "U2", pp, 1.5, 0.5);
    const int u3 = add_comp(pe, EDA_SIDE_TOP, "U3", pp, 2.5, 2.5);
    add_comp(pe, EDA_SIDE_TOP, "J1", pp, 1.5, 1.5);
    add_comp(pe, EDA_SIDE_BOT, "J1", pp, 1.5, 2.5);
    add_comp(oe, EDA_SIDE_TOP, "X1", op, 0.5, 0.5);
    add_comp(ne, EDA_SIDE_TOP, "P1", np, 4.5, 0.5);
    // Both sides of each EDA are updated only after all components exist. The component features
    // that later selection reaches through a component's nf come from this step.
    for (int e2 : {pe, oe, ne})
        for (int side : {EDA_SIDE_TOP, EDA_SIDE_BOT})
            EXPECT_EQ(dml__eda_update_side_feats(e2, side), E_OK);
    // A single boolean value, 1, of .comp_ignore, set on top component u3, which is U3.
    dml_fatr_struc set{};
    set.num_val = 1;
    set.val[0].atr_num = ignore_num;
    set.val[0].u.b = 1;
    EXPECT_EQ(dml__eda_set_comp_atr(pe, EDA_SIDE_TOP, u3, 0, &set), E_OK);
    /* panel: "one" at (0, 0), 3 x 2, one inch apart */
    dml_sr_line_struc line{};
    // Repeats "one" from (0, 0), three across and two up at one inch. X1 at (0.5, 0.5) therefore
    // lands at x 0.5, 1.5 and 2.5 on y 0.5 and 1.5, six copies in all. P1 at (4.5, 0.5) lies
    // outside that grid.
    line.id = j.one;
    line.dx = line.dy = in(1);
    line.nx = 3;
    line.ny = 2;
    dml_sr_struc sr = {&line, 1};
    dml_data_arg sr_arg = DML_ARG("sr", &sr);
    EXPECT_EQ(dml__data_set(j.panel, &sr_arg, 1), E_OK);
    return j;
}

/* The number of 8-connected regions of a colour in a picture. */
int regions(const QImage &img, QRgb colour)
{
    // Counts the regions with a flood fill that uses an explicit stack, so a large region cannot
    // overflow the call stack.
    const int w = img.width(), h = img.height();
    std::vector<uint8_t> seen((size_t)w * h, 0);
    // Only the RGB bits are compared; alpha is masked off on both sides.
    auto is = [&](int x, int y) { return (img.pixel(x, y) & 0xffffff) == (colour & 0xffffff); };
    int n = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Each unseen pixel of the colour that the scan reaches starts a new region. The fill
            // then marks every pixel joined to it.
            if (seen[(size_t)y * w + x] || !is(x, y))
                continue;
            n++;
            stack.push_back({x, y});
            // A pixel is marked when it is pushed, not when it is popped, so no pixel is ever
            // pushed twice.
            seen[(size_t)y * w + x] = 1;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                // All eight neighbours are tried, so two pixels touching only at a corner belong
                // to one region. An outline with two separate pin circles inside it counts as 3.
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[(size_t)ny * w + nx] || !is(nx, ny))
                            continue;
                        seen[(size_t)ny * w + nx] = 1;
                        stack.push_back({nx, ny});
                    }
            }
        }
    return n;
}

// The total pixels of a colour, alpha ignored, whether or not they are connected.
int pixels(const QImage &img, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++)
            if ((img.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                n++;
    return n;
}

// A fixture that opens one editor at a time on a step and reads back the saved picture of its
// drawing area.
class EdaWin : public ::testing::Test
{
protected:
    // Points at the job built by eda_job(). It stays null in SampleJob, which overrides SetUp.
    const EdaJob *j = nullptr;
    // The editor's index while an editor is open, -1 otherwise.
    int edt_num = -1;
    // The graphic id of the editor's first drawing area, used to set the view limits and to map
    // world points to pixels.
    int gd = -1;

    void SetUp() override
    {
        // Builds edajob on the first test and reuses it afterwards. panel is checked because its
        // id is filled only after the step columns are inserted.
        j = &eda_job();
        ASSERT_NE(j->panel, NULL_DID);
    }
    void TearDown() override
    {
        // Closing first leaves no editor open into the next test.
        close();
        // Puts back the default text at the job level, since the configuration test leaves other
        // values behind. The reset is done only once the parameter is registered.
        if (gen__cfg_find("edt_comp_disp_options") >= 0)
            gen__cfg_set_level("edt_comp_disp_options", "Component;36;No;Yes;Yes", GEN_CFG_LEVEL_JOX);
    }
    void open(const char *job, const char *step)
    {
        // Only one editor is kept open at a time, so any earlier one is closed first.
        close();
        ASSERT_EQ(run_line(std::string("open_entity,job=") + job + ",type=step,name=" + step), E_OK);
        int32_t found = 0;
        int stpid = NULL_DID, jobid = NULL_DID;
        ASSERT_EQ(jox__db_get_job_id(job, &jobid), E_OK);
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, step, jobid, 0, &found, &stpid), E_OK);
        ASSERT_EQ(edt__data_find_stp(stpid, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        // Reads the graphic id only after the editor number is found, since edt() looks the record
        // up by that number.
        gd = edt()->main_da[0].gd;
        settle();
    }
    void close()
    {
        // A close is done only if the editor's record still exists. edt_num is reset either way.
        if (edt_num >= 0 && edt__data_rec(edt_num)) {
            testing::internal::CaptureStderr();
            testing::internal::CaptureStdout();
            edt__data_close(edt_num);
            testing::internal::GetCapturedStdout();
            testing::internal::GetCapturedStderr();
            settle();
        }
        // An edt_num of -1 makes later close() calls do nothing.
        edt_num = -1;
    }
    edt_struc *edt() { return edt__data_rec(edt_num); }
    edt_eda_page_struc *page() { return edt__eda_page(edt_num); }
    int run_edt(const std::string &line)
    {
        std::string ignored;
        // Runs the command with this editor as its context and returns its status; the journal it
        // writes is thrown away.
        return journal_of([&] { return gen__line_run(line.c_str(), edt_num, 0, nullptr, nullptr, 0, nullptr, -1); },
                          &ignored);
    }
    /* Outlines alone: no labels, no first-pin marks (the counts of
     * connected outlines below need them away; they are tested apart). */
    void plain()
    {
        // Sets the name and first-pin options directly on the page; the later drawings use these
        // values.
        page()->name_disp = 3;
        page()->show_pin1 = 0;
    }
    /* comp_+_top alone in slot 1, over a view of the box (inches), outlines
     * alone. */
    void show_top(double x1, double y1, double x2, double y2)
    {
        plain();
        // With the profile hidden, only the component layer can paint the slot colour.
        ASSERT_EQ(run_edt("display_profile,display=no"), E_OK);
        // Slot 1 is the plane whose colour slot1() reads.
        ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=yes,number=1"), E_OK);
        const int box[4] = {in(x1), in(y1), in(x2), in(y2)};
        // The view is set to the box before the redraw, so the saved picture shows only that box.
        ASSERT_EQ(gui__x_set_limits(gd, box), E_OK);
        ASSERT_EQ(edt__gdisp_redraw(edt_num), E_OK);
        settle();
    }
    QImage saved()
    {
        const std::string path = work() + "/tmp/eda_main_da.xpm";
        // The old file is removed first, so a failed save cannot hand back the previous picture.
        fs::remove(path);
        // Saves what is drawn in "main_da" as an XPM file, then loads it into a QImage.
        EXPECT_EQ(gui__page_draw_save(edt()->page, "main_da", path.c_str()), E_OK);
        return QImage(QString::fromStdString(path));
    }
    /* The colour of a layer alone in the first slot. */
    static QRgb slot1()
    {
        int pixel = 0;
        // The pixel value of plane 1 is turned into a QRgb, and callers compare only its RGB bits.
        EXPECT_EQ(gui__x_plane_color(1, &pixel), E_OK);
        return (QRgb)pixel;
    }
};

/* ---- drawing ---- */

/* The sample job as shipped, on its own: the job of EdaWin is opened in
 * place of it, so these tests never make that one. */
class SampleJob : public EdaWin
{
protected:
    // Does not call EdaWin::SetUp, so eda_job() is never run and j stays null. These tests use
    // only "demo".
    void SetUp() override
    {
        int job = NULL_DID, pcb = NULL_DID;
        start_viewer(&job, &pcb);
        ASSERT_NE(pcb, NULL_DID);
        // Fails at once if the viewer did not leave "demo" open.
        ASSERT_EQ(jox__db_get_job_id("demo", &job), E_OK) << "the sample job is open";
    }
    /* The regions of the slot colour in a view of a square (inches). */
    int regions_in(double cx, double cy, double half)
    {
        // A square view of side 2 * half. With half 0.1 around (1, 1), the view is 0.9 to 1.1 inch
        // on both axes.
        const int box[4] = {in(cx - half), in(cy - half), in(cx + half), in(cy + half)};
        EXPECT_EQ(gui__x_set_limits(gd, box), E_OK);
        EXPECT_EQ(edt__gdisp_redraw(edt_num), E_OK);
        settle();
        return regions(saved(), slot1());
    }
};

/* Four components on top, two below, each drawn over its place on the
 * board: its package outline with its pin outlines inside (close up, one
 * component in view), the outline alone once pins are not shown. */
TEST_F(SampleJob, the_component_layers_draw_each_component_in_its_box)
{
    // Each entry gives a component's centre in inches and its number of pins. With pins shown, the
    // expected region count is 1 + pins; without them it is 1.
    struct {
        const char *name;
        int side;
        double x, y;
        int pins;
    } comps[] = {
        {"R1 over the s20 pad of top", EDA_SIDE_TOP, 1, 1, 2},
        {"U1", EDA_SIDE_TOP, 1.5, 2, 3},
        {"R2, turned by 90 degrees", EDA_SIDE_TOP, 2, 1, 2},
        {"TP1 over the rectangle pad and drill hole", EDA_SIDE_TOP, 2, 1.5, 1},
        {"R3 over the s20 pad of bot, mirrored", EDA_SIDE_BOT, 1, 1, 2},
        {"TP2 at the end of the bot trace", EDA_SIDE_BOT, 2.5, 0.5, 1},
    };
    // plain() below acts on the page of this open editor.
    open("demo", "pcb");
    plain();
    ASSERT_EQ(run_edt("display_profile,display=no"), E_OK);
    // The pins-shown pass runs first, since the popup below only turns pins off and nothing turns
    // them back on.
    for (int show_pins : {1, 0}) {
        // Button 0 of the "show_pins" option is "No". Clicking it changes the page's show_pins
        // value, which is checked just after.
        if (!show_pins) { /* Options -> Components ..., Show Pins "No" */
            ASSERT_EQ(run_edt("comp_options_open"), E_OK);
            settle();
            void *b = nullptr;
            ASSERT_EQ(gui__page_get_option_button(&b, page()->options_page, "show_pins", 0), E_OK);
            auto *no = qobject_cast<QAbstractButton *>(zWidget(b));
            ASSERT_NE(no, nullptr);
            no->click();
            settle();
            ASSERT_EQ(run_edt("comp_options_close"), E_OK);
        }
        // Holds in both passes: 1 after opening, 0 after the click.
        ASSERT_EQ(page()->show_pins, show_pins);
        // Each component layer is shown alone in slot 1 in turn, with the other side's layer
        // hidden first.
        for (int side : {EDA_SIDE_TOP, EDA_SIDE_BOT}) {
            const char *lyr = side == EDA_SIDE_TOP ? "comp_+_top" : "comp_+_bot";
            const char *other = side == EDA_SIDE_TOP ? "comp_+_bot" : "comp_+_top";
            ASSERT_EQ(run_edt(std::string("display_layer,name=") + other + ",display=no"), E_OK);
            ASSERT_EQ(run_edt(std::string("display_layer,name=") + lyr + ",display=yes,number=1"), E_OK);
            for (const auto &c : comps) {
                if (c.side != side)
                    continue;
                SCOPED_TRACE(std::string(c.name) + (show_pins ? ", pins shown" : ", no pins"));
                // The 0.2 inch view is small enough to hold one component only.
                EXPECT_EQ(regions_in(c.x, c.y, 0.1), show_pins ? 1 + c.pins : 1);
            }
            if (!show_pins) {
                // The view 0 to 3 inch covers the whole board: four outlines on top, two on the
                // bottom.
                EXPECT_EQ(regions_in(1.5, 1.5, 1.5), side == EDA_SIDE_TOP ? 4 : 2)
                    << lyr << ", the whole board: one outline per component";
            }
        }
    }
    /* nothing between the components */
    EXPECT_EQ(regions_in(0.5, 1.5, 0.2), 0);
}


/* The pixels of a colour in a world box (inches) of the editor's view. */
int pixels_in(const QImage &img, int gd, QRgb colour, double x1, double y1, double x2, double y2)
{
    // The two world corners are mapped to window pixels. min and max make the box work whichever
    // way the y axis runs.
    int px1 = 0, py1 = 0, px2 = 0, py2 = 0;
    EXPECT_EQ(gui__x_world_to_win(gd, in(x1), in(y1), &px1, &py1), E_OK);
    EXPECT_EQ(gui__x_world_to_win(gd, in(x2), in(y2), &px2, &py2), E_OK);
    int n = 0;
    // The pixel range is clamped to the image and both ends are included.
    for (int y = std::max(0, std::min(py1, py2)); y <= std::min(img.height() - 1, std::max(py1, py2)); y++)
        for (int x = std::max(0, std::min(px1, px2)); x <= std::min(img.width() - 1, std::max(px1, px2)); x++)
            n += (img.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

/* With the options a new editor reads (names, pins, first-pin marks), each
 * component shows in the slot colour its outline and pins, a filled disc
 * inside pin 1 and its name in the middle of its body. R3 lies on the
 * bottom without the mirror bit, which places it mirrored: its pin 1 on
 * the other side of its centre. */
TEST_F(SampleJob, a_component_layer_shows_names_and_filled_first_pin_marks)
{
    // pin1_x differs from the centre by 0.03 inch: to the left for R1 on top, to the right for the
    // mirrored R3 below.
    struct {
        const char *name;
        int side;
        double x, y;       /* the body's centre */
        double pin1_x, pin1_y; /* the centre of pin 1 */
    } comps[] = {
        {"R1", EDA_SIDE_TOP, 1, 1, 0.97, 1},
        {"R3, bottom, mirrored", EDA_SIDE_BOT, 1, 1, 1.03, 1},
    };
    open("demo", "pcb");
    // The values a newly opened editor reads: names shown (0) and first-pin marks on (1).
    ASSERT_EQ(page()->name_disp, 0);
    ASSERT_EQ(page()->show_pin1, 1);
    ASSERT_EQ(run_edt("display_profile,display=no"), E_OK);
    for (const auto &c : comps) {
        SCOPED_TRACE(c.name);
        const char *lyr = c.side == EDA_SIDE_TOP ? "comp_+_top" : "comp_+_bot";
        const char *other = c.side == EDA_SIDE_TOP ? "comp_+_bot" : "comp_+_top";
        ASSERT_EQ(run_edt(std::string("display_layer,name=") + other + ",display=no"), E_OK);
        ASSERT_EQ(run_edt(std::string("display_layer,name=") + lyr + ",display=yes,number=1"), E_OK);
        // Set again for each component, since the second half of the loop turns both off.
        page()->name_disp = 0;
        page()->show_pin1 = 1;
        const int box[4] = {in(c.x - 0.1), in(c.y - 0.1), in(c.x + 0.1), in(c.y + 0.1)};
        ASSERT_EQ(gui__x_set_limits(gd, box), E_OK);
        ASSERT_EQ(edt__gdisp_redraw(edt_num), E_OK);
        settle();
        const QImage full = saved();
        // The point opposite pin 1 across the centre, where pin 2 is. For R1, 2 * 1 - 0.97 = 1.03.
        const double mirror_x = 2 * c.x - c.pin1_x;
        // A 0.006 inch square around the pin centre must hold more than 30 pixels of the colour,
        // so the mark is filled and not just outlined.
        EXPECT_GT(pixels_in(full, gd, slot1(), c.pin1_x - 0.003, c.y - 0.003, c.pin1_x + 0.003, c.y + 0.003), 30)
            << "the disc fills the middle of pin 1";
        // The same square at pin 2 holds no pixels, since its pin outline passes outside the
        // square.
        EXPECT_EQ(pixels_in(full, gd, slot1(), mirror_x - 0.003, c.y - 0.003, mirror_x + 0.003, c.y + 0.003), 0)
            << "pin 2 is hollow";
        EXPECT_GT(pixels_in(full, gd, slot1(), c.x - 0.01, c.y - 0.01, c.x + 0.01, c.y + 0.01), 0)
            << "the name between the pins";
        // With names and marks off, the same centre squares must be empty. This shows the pixels
        // seen before were the disc and the name.
        page()->name_disp = 3;
        page()->show_pin1 = 0;
        ASSERT_EQ(edt__gdisp_redraw(edt_num), E_OK);
        settle();
        const QImage bare = saved();
        EXPECT_EQ(pixels_in(bare, gd, slot1(), c.pin1_x - 0.003, c.y - 0.003, c.pin1_x + 0.003, c.y + 0.003), 0);
        EXPECT_EQ(pixels_in(bare, gd, slot1(), c.x - 0.01, c.y - 0.01, c.x + 0.01, c.y + 0.01), 0);
        // The disc and the name add regions of their own to the outline count.
        EXPECT_GT(regions(full, slot1()), regions(bare, slot1())) << "disc and name are regions of their own";
    }
    /* the bottom-only TP2 is not drawn with the top layer */
    ASSERT_EQ(run_edt("display_layer,name=comp_+_bot,display=no"), E_OK);
    // Top layer in slot 1, with names and marks back on, before views of a bottom-only spot and of
    // a top spot.
    ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=yes,number=1"), E_OK);
    page()->name_disp = 0;
    page()->show_pin1 = 1;
    // TP2 at (2.5, 0.5) is bottom-only, so the top layer draws nothing there.
    EXPECT_EQ(regions_in(2.5, 0.5, 0.1), 0);
    EXPECT_GT(regions_in(2, 1.5, 0.1), 0) << "TP1 of the top";
}

/* J1 below, without the mirror bit, is mirrored: its pin 1 (left in the
 * package) lies right of its centre, where the filled mark is. */
TEST_F(EdaWin, a_bottom_component_draws_mirrored)
{
    // Uses edajob's bottom J1 at (1.5, 2.5), with the package's pin 1 at x -0.12.
    open("edajob", "pcb");
    ASSERT_EQ(run_edt("display_profile,display=no"), E_OK);
    ASSERT_EQ(run_edt("display_layer,name=comp_+_bot,display=yes,number=1"), E_OK);
    // A one-inch view holding only the bottom J1.
    const int box[4] = {in(1), in(2), in(2), in(3)};
    ASSERT_EQ(gui__x_set_limits(gd, box), E_OK);
    ASSERT_EQ(edt__gdisp_redraw(edt_num), E_OK);
    settle();
    const QImage img = saved();
    // When mirrored, pin 1 lands at 1.5 + 0.12 = 1.62 and pin 2 at 1.5 - 0.12 = 1.38. Each is
    // probed with a 0.01 inch square.
    EXPECT_GT(pixels_in(img, gd, slot1(), 1.615, 2.495, 1.625, 2.505), 0) << "the mark at x 1.62";
    EXPECT_EQ(pixels_in(img, gd, slot1(), 1.375, 2.495, 1.385, 2.505), 0) << "pin 2 at x 1.38 is hollow";
}

TEST_F(EdaWin, envelope_mode_adds_the_envelope_lines_of_each_component)
{
    open("edajob", "pcb");
    // Pins are turned off, so only outlines and envelopes reach the slot colour.
    ASSERT_EQ(edt__eda_set_show_pins(edt_num, 0), E_OK);
    show_top(0, 0, 1, 1); /* U1 at (0.5, 0.5), a 0.4 x 0.2 inch body */
    const int edaid = edaid_of(j->pcb);
    dml_eda_struc *eda = nullptr;
    ASSERT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
    // Package 0, the "BOX" used by every pcb component.
    dml_eda_pkg_struc *pkg = &eda->pkgs[0];
    dml_eda_comp_struc *u1 = nullptr;
    // Component 0 of the top is U1.
    ASSERT_EQ(dml__eda_get_comp(edaid, EDA_SIDE_TOP, 0, &u1), E_OK);
    /* envelopes wider than the body: the package's in its own units, the
     * component's where it lies */
    const dml_eda_envelope_struc pkg_saved = pkg->envelope, comp_saved = u1->envelope;
    // Package envelope x -0.3..0.3, y -0.1..0.1. Placed at U1 it spans x 0.2..0.8, y 0.4..0.6,
    // wider than the body's 0.3..0.7.
    pkg->envelope.magic = EDA_MAGIC_ENVELOPE;
    pkg->envelope.shape.type = MAT_SHAPE_RECT;
    pkg->envelope.shape.s.rect = {{in(-0.3), in(-0.1)}, in(0.6), in(0.2)};
    u1->envelope.magic = EDA_MAGIC_ENVELOPE;
    u1->envelope.shape.type = MAT_SHAPE_RECT;
    // The component's own envelope, given in board coordinates: x 0.2..0.8, y 0.25..0.85. Only
    // T-Envelope reaches up to y 0.85.
    u1->envelope.shape.s.rect = {{in(0.2), in(0.25)}, in(0.6), in(0.6)};
    const QImage body = saved();
    // The body begins at x 0.3, so the strip from 0.15 to 0.25 is empty in body mode.
    EXPECT_EQ(pixels_in(body, gd, slot1(), 0.15, 0.45, 0.25, 0.55), 0) << "Body: nothing left of the body";
    ASSERT_EQ(run_edt("display_comp_outline_mode,mode=Envelope"), E_OK);
    settle();
    EXPECT_EQ(page()->outline_mode, 1);
    const QImage env = saved();
    // In Envelope mode, the placed package envelope's left edge at x 0.2 falls in the strip.
    EXPECT_GT(pixels_in(env, gd, slot1(), 0.15, 0.45, 0.25, 0.55), 0) << "the envelope's left side at x 0.2";
    // Envelope mode does not draw the component envelope, so nothing reaches y 0.75..0.85.
    EXPECT_EQ(pixels_in(env, gd, slot1(), 0.15, 0.75, 0.25, 0.85), 0);
    ASSERT_EQ(run_edt("display_comp_outline_mode,mode=T-Envelope"), E_OK);
    settle();
    const QImage t_env = saved();
    // T-Envelope draws the component envelope, whose corner area at x 0.2, y 0.85 lies in this
    // box.
    EXPECT_GT(pixels_in(t_env, gd, slot1(), 0.15, 0.75, 0.25, 0.85), 0) << "the placed envelope reaches y 0.85";
    ASSERT_EQ(run_edt("display_comp_outline_mode,mode=Body"), E_OK);
    settle();
    // Going back to Body gives exactly the first picture.
    EXPECT_EQ(saved(), body);
    // The old envelopes are put back so later tests see the package and U1 as built.
    pkg->envelope = pkg_saved;
    u1->envelope = comp_saved;
}

TEST_F(EdaWin, each_component_of_a_shown_component_layer_draws_its_box_and_pins)
{
    // Pins stay shown here, as a new editor reads them.
    open("edajob", "pcb");
    show_top(0, 0, 3, 3);
    // 4 components x (1 box + 2 pins) = 12 regions in the view from 0 to 3 inch.
    EXPECT_EQ(regions(saved(), slot1()), 12) << "U1, U2, U3 and J1 (top), each box with its two pin outlines";
    // Changing the option redraws the component layers on its own, with no explicit redraw call.
    ASSERT_EQ(edt__eda_set_show_pins(edt_num, 0), E_OK); /* the component layers redrawn */
    settle();
    EXPECT_EQ(regions(saved(), slot1()), 4) << "the boxes alone";
    ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=no"), E_OK);
    settle();
    EXPECT_EQ(pixels(saved(), slot1()), 0) << "the layer taken off shows nothing";
}

TEST_F(EdaWin, placed_components_only_leaves_out_a_component_with_comp_ignore)
{
    // With no current variant, the setting starts at 0.
    open("edajob", "pcb");
    EXPECT_EQ(page()->use_placed_comp_only, 0) << "auto without a current variant";
    ASSERT_EQ(edt__eda_set_show_pins(edt_num, 0), E_OK);
    // The view from 2 to 3 inch holds U3 at (2.5, 2.5) and no other top component.
    show_top(2, 2, 3, 3);
    EXPECT_EQ(regions(saved(), slot1()), 1) << "U3";
    ASSERT_EQ(run_edt("use_placed_comp_only,mode=yes"), E_OK);
    settle();
    EXPECT_EQ(page()->use_placed_comp_only, 1);
    // With the setting on, U3, marked with .comp_ignore, disappears.
    EXPECT_EQ(pixels(saved(), slot1()), 0) << "U3 is not placed";
    int shown = -1;
    // Components 2 (U3) and 0 (U1) are asked for by their top numbers.
    ASSERT_EQ(edt__eda_comp_is_shown(-1, edt_num, EDA_SIDE_TOP, 2, &shown), E_OK);
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(edt__eda_comp_is_shown(-1, edt_num, EDA_SIDE_TOP, 0, &shown), E_OK);
    EXPECT_EQ(shown, 1);
    // Turning the setting off shows every component again, U3 included.
    ASSERT_EQ(run_edt("use_placed_comp_only,mode=no"), E_OK);
    settle();
    EXPECT_EQ(regions(saved(), slot1()), 1);
    ASSERT_EQ(edt__eda_comp_is_shown(-1, edt_num, EDA_SIDE_TOP, 2, &shown), E_OK);
    EXPECT_EQ(shown, 1) << "every component without the setting";
}

TEST_F(EdaWin, a_repeated_step_draws_its_components_in_every_repeat)
{
    open("edajob", "panel");
    ASSERT_EQ(edt__eda_set_show_pins(edt_num, 0), E_OK);
    // Step-and-repeat display on, so the six copies of X1 from "one" are drawn.
    ASSERT_EQ(run_edt("display_sr,display=yes"), E_OK);
    show_top(-0.5, -0.5, 5.5, 5.5);
    // Six X1 copies plus the panel's own P1 give 7 regions in the view from -0.5 to 5.5 inch.
    EXPECT_EQ(regions(saved(), slot1()), 7) << "X1 six times and P1";
    // With repeats hidden, only P1, which belongs to the panel itself, stays.
    ASSERT_EQ(run_edt("display_sr,display=no"), E_OK);
    ASSERT_EQ(edt__gdisp_redraw(edt_num), E_OK);
    settle();
    EXPECT_EQ(regions(saved(), slot1()), 1) << "P1 alone without step-and-repeat";
}

TEST_F(EdaWin, a_layer_of_neither_side_fails_and_the_component_mode_comes_back)
{
    open("edajob", "pcb");
    // A draw request built by hand, on "top", which is not a component layer of either side.
    edt_eda_draw_req_struc req{};
    req.edt_num = edt_num;
    req.stpid = j->pcb;
    req.gd = gd;
    req.lyrid = lyr_in(j->pcb, "top");
    req.pre_rlq = 1;
    ASSERT_EQ(gui__x_plane_mask(1, &req.colour), E_OK);
    req.pixel = req.colour;
    dml_eda_struc *eda = nullptr;
    ASSERT_EQ(dml__eda_get_eda(edaid_of(j->pcb), &eda), E_OK);
    // comp_mode is set to 1 before the call, to see whether it is still 1 after the failure.
    eda->comp_mode = 1;
    // The failure's error text is captured and not checked.
    testing::internal::CaptureStderr();
    // The layer is of neither side, so the call returns EDT_EDA_STATUS_ARG.
    EXPECT_EQ(edt__eda_draw_side(&req), EDT_EDA_STATUS_ARG);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(eda->comp_mode, 1) << "put back after the failure";
    eda->comp_mode = 0;
    // With comp_+_bot as the layer, the same request draws and returns E_OK without interruption.
    req.lyrid = lyr_in(j->pcb, "comp_+_bot");
    EXPECT_EQ(edt__eda_draw_side(&req), E_OK);
    EXPECT_EQ(req.interrupted, 0);
}

/* ---- display options ---- */

/* The parameter as the full system's table has it; the viewer's table
 * leaves it out. */
void register_disp_options()
{
    // Added only when the running table lacks it, so a second call does nothing.
    if (gen__cfg_find("edt_comp_disp_options") >= 0)
        return;
    // A static table that stays alive for the rest of the program. Its default text matches the
    // text TearDown puts back.
    static gen_cfg_param_struc row[1] = {{GEN_CFG_TEXT, "edt_comp_disp_options", "Default component display options",
                                          0, 0, nullptr, 0, 32, nullptr, nullptr, nullptr,
                                          GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX, "Component;36;No;Yes;Yes", nullptr,
                                          nullptr, nullptr, nullptr, 0}};
    ASSERT_EQ(gen__cfg_params_set(row, 1), E_OK);
}

TEST_F(EdaWin, the_display_options_come_from_the_configuration)
{
    // The defaults, before anything is registered, equal those from "?;?;?;yes;yes".
    if (gen__cfg_find("edt_comp_disp_options") < 0) {
        SCOPED_TRACE("missing from the table: ?;?;?;yes;yes");
        open("edajob", "pcb");
        EXPECT_EQ(page()->name_disp, 0);
        EXPECT_EQ(page()->font_size, 14);
        EXPECT_EQ(page()->overflow_text, 0);
        EXPECT_EQ(page()->show_pins, 1);
        EXPECT_EQ(page()->show_pin1, 1);
    }
    register_disp_options();
    // Each text maps to the expected page values. For example, "package;24;yes" gives name_disp 2,
    // font_size 10 and overflow_text 1. "Component;30;No;names;No" gives show_pins 2 and show_pin1
    // 0. An empty text and unknown fields ("?") keep the defaults.
    struct {
        const char *text;
        int name_disp, font_size, overflow, show_pins, show_pin1;
    } cases[] = {
        {"Component;36;No;Yes;Yes", 0, 14, 0, 1, 1}, {"?;?;?;yes;yes", 0, 14, 0, 1, 1},
        {"package;24;yes", 2, 10, 1, 1, 1},           {"Component;30;No;names;No", 0, 12, 0, 2, 0},
        {"Vendor/MPN;36", 6, 14, 0, 1, 1},            {"", 0, 14, 0, 1, 1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The value is set at the job level, then a new editor is opened so it reads the value
        // fresh.
        ASSERT_EQ(gen__cfg_set_level("edt_comp_disp_options", c.text, GEN_CFG_LEVEL_JOX), E_OK);
        open("edajob", "pcb");
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(page()->name_disp, c.name_disp);
        EXPECT_EQ(page()->font_size, c.font_size);
        EXPECT_EQ(page()->overflow_text, c.overflow);
        EXPECT_EQ(page()->show_pins, c.show_pins);
        EXPECT_EQ(page()->show_pin1, c.show_pin1);
        // A new page is linked to the step's EDA, with no info component and no options popup yet
        // (-1).
        EXPECT_EQ(page()->edaid, edaid_of(j->pcb));
        EXPECT_EQ(page()->info_comp, -1);
        EXPECT_EQ(page()->options_page, -1);
    }
}

TEST_F(EdaWin, the_options_popup_shows_and_its_show_pins_no_takes_the_pins_away)
{
    open("edajob", "pcb");
    // The view from 0 to 2 inch holds U1, U2 and J1 at 0.5 or 1.5; U3 at 2.5 lies outside.
    show_top(0, 0, 2, 2); /* U1, U2 and J1 whatever the drawing area's shape, U3 outside */
    EXPECT_EQ(regions(saved(), slot1()), 9) << "U1, U2 and J1 with their pins";
    ASSERT_EQ(run_edt("comp_options_open"), E_OK);
    settle();
    // The popup is made by the first open. Its page id is kept to check that the later calls reuse
    // it.
    const int pop = page()->options_page;
    ASSERT_GE(pop, 0);
    int flag = 0;
    ASSERT_EQ(gui__page_is_shown(pop, &flag), E_OK);
    EXPECT_EQ(flag, 1);
    int index = -1;
    // Index 1 is the option's selected choice while pins are shown.
    ASSERT_EQ(gui__page_get_option(pop, "show_pins", &index), E_OK);
    EXPECT_EQ(index, 1);
    void *b = nullptr;
    // Button 0 is the "No" choice.
    ASSERT_EQ(gui__page_get_option_button(&b, pop, "show_pins", 0), E_OK);
    auto *no = qobject_cast<QAbstractButton *>(zWidget(b));
    ASSERT_NE(no, nullptr);
    // The click alone changes the page setting and redraws. 3 boxes remain out of 9 regions.
    no->click();
    settle();
    EXPECT_EQ(page()->show_pins, 0);
    EXPECT_EQ(regions(saved(), slot1()), 3) << "the pin outlines went";
    // Closing hides the popup but keeps its page.
    ASSERT_EQ(run_edt("comp_options_close"), E_OK);
    ASSERT_EQ(gui__page_is_shown(pop, &flag), E_OK);
    EXPECT_EQ(flag, 0);
    // A second open shows the same page again and does not make a new one.
    ASSERT_EQ(run_edt("comp_options_open"), E_OK);
    EXPECT_EQ(page()->options_page, pop) << "made once, shown again";
}

TEST_F(EdaWin, options_of_a_step_without_eda_data_are_refused)
{
    // The bare step's EDA link was cleared when the job was built.
    ASSERT_EQ(edaid_of(j->bare), NULL_DID) << "no EDA data";
    open("edajob", "bare");
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->edaid, NULL_DID);
    EXPECT_EQ(page()->use_placed_comp_only, 0);
    // The options popup needs EDA data, so it is refused and no page is made.
    EXPECT_EQ(run_edt("comp_options_open"), EDT_EDA_STATUS_NO_EDA);
    EXPECT_EQ(page()->options_page, -1);
}

/* ---- highlights ---- */

TEST_F(EdaWin, the_highlight_list_grows_by_twice_its_capacity_and_draws_on_a_shown_side)
{
    // Pins are turned off so the picture changes only by the highlight.
    open("edajob", "pcb");
    ASSERT_EQ(edt__eda_set_show_pins(edt_num, 0), E_OK);
    show_top(0, 0, 2, 1);
    const QImage before = saved();
    // Highlights U1 with no toeprint argument. Only the items are redrawn, not the whole picture.
    ASSERT_EQ(edt__eda_highlight_comp(edt_num, j->pcb, EDA_SIDE_TOP, 0, nullptr), E_OK);
    ASSERT_EQ(edt__gdisp_draw_items(edt_num), E_OK);
    settle();
    EXPECT_NE(saved(), before) << "U1 highlighted";
    ASSERT_EQ(run_edt("clear_highlight"), E_OK);
    EXPECT_EQ(page()->num_highlights, 0);

    // 100 entries, alternating U1 and U2; duplicates are kept, as the count 101 below shows.
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(edt__eda_highlight_comp(edt_num, j->pcb, EDA_SIDE_TOP, i % 2, nullptr), E_OK);
    EXPECT_EQ(page()->alloc_highlights, 100);
    // The 101st entry grows the capacity from 100 to 100 + 2 x 100 = 300.
    ASSERT_EQ(edt__eda_highlight_comp(edt_num, j->pcb, EDA_SIDE_TOP, 1, nullptr), E_OK);
    EXPECT_EQ(page()->alloc_highlights, 300);
    EXPECT_EQ(page()->num_highlights, 101);
    // The entry made with no toeprint argument holds toep_num -1.
    EXPECT_EQ(page()->highlights[100].toep_num, -1);

    // While drawing is off, clearing leaves the list as it was.
    edt()->draw_enabled = 0;
    ASSERT_EQ(edt__eda_clear_highlight(edt_num), E_OK);
    EXPECT_EQ(page()->num_highlights, 101) << "kept while drawing is off";
    // Clearing with drawing on empties the list and keeps the allocation.
    edt()->draw_enabled = 1;
    ASSERT_EQ(edt__eda_clear_highlight(edt_num), E_OK);
    EXPECT_EQ(page()->num_highlights, 0);
    EXPECT_EQ(page()->alloc_highlights, 300) << "kept for reuse";
}

/* ---- lookups ---- */

TEST_F(EdaWin, component_lookups)
{
    open("edajob", "pcb");
    int lyrid = 0, side = 0, num = 0;
    // J1 exists on both sides. The top one, component 3 there, is the one returned.
    ASSERT_EQ(edt__eda_find_comp(edt_num, "J1", &lyrid, &side, &num), E_OK);
    EXPECT_EQ(side, EDA_SIDE_TOP) << "a name on both sides is found on top";
    EXPECT_EQ(lyrid, lyr_in(j->pcb, "comp_+_top"));
    EXPECT_EQ(num, 3);
    // A name differing only in case is not found. The call still returns E_OK, with side and layer
    // set to -1.
    ASSERT_EQ(edt__eda_find_comp(edt_num, "j1", &lyrid, &side, &num), E_OK);
    EXPECT_EQ(side, -1) << "names compare exactly";
    EXPECT_EQ(lyrid, -1);

    int bomid = 0;
    // The step has no BOM.
    EXPECT_EQ(edt__eda_get_effect_bom(j->pcb, &bomid, nullptr), EDT_EDA_STATUS_NO_BOM);
    // With no BOM highlight record, the call returns E_OK and does nothing.
    EXPECT_EQ(edt__eda_bom_highlight(edt_num, "U1"), E_OK) << "no bom_highlight_rec: nothing done";

    dml_eda_struc *eda = nullptr;
    ASSERT_EQ(dml__eda_get_eda(edaid_of(j->pcb), &eda), E_OK);
    dml_eda_pkg_struc *pkg = nullptr;
    // Index 0 gives a pointer into the EDA's package array.
    ASSERT_EQ(edt__eda_get_pkg_rec(eda, 0, &pkg), E_OK);
    EXPECT_EQ(pkg, &eda->pkgs[0]);
    testing::internal::CaptureStderr();
    // num_pkgs is one past the last package and is refused. These error paths write to stderr,
    // which is captured.
    EXPECT_EQ(edt__eda_get_pkg_rec(eda, eda->num_pkgs, &pkg), EDT_EDA_STATUS_ARG);
    // EDT_MAX_EDITORS and -1 are both outside the range of editor numbers and are refused.
    EXPECT_EQ(edt__eda_find_comp(EDT_MAX_EDITORS, "J1", &lyrid, &side, &num), EDT_EDA_STATUS_ARG);
    EXPECT_EQ(edt__eda_bom_highlight(-1, "U1"), EDT_EDA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

/* ---- lists of selected components ---- */

/* A component edit page of the least form: its "selection_opt" option and
 * its "selection" text. */
int comp_edit_page(int parent)
{
    // Seven choices, "0" to "6", so any value of selection_opt used below can be set.
    static const char *opts[7] = {"0", "1", "2", "3", "4", "5", "6"};
    static gui_page_opt_struc opt_ext = {0, 0, 0, 2, 0, 7, opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
    static gui_page_textf_struc text_ext = {40, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};
    // Two elements, the option and then the text, with a zeroed element closing the array.
    static gui_page_e_struc elems[3] = {
        gui__util_elem(GUI_PAGE_E_OPTION, "selection_opt", 608585, "cbr12", nullptr, 0, -1, -2, -1, -2, nullptr, 0,
                       &opt_ext),
        gui__util_elem(GUI_PAGE_E_TEXTF, "selection", 608585, "cbr12", nullptr, 0, -3, -2, -1, -2, nullptr, 0,
                       &text_ext),
        gui_page_e_struc{}};
    // A dialog, child of the given page, whose page descriptor is returned, or -1 if creation
    // fails.
    gui_page_struc page{};
    int pd = -1;
    EXPECT_EQ(gui__page_create_dialog("Component Edit", 0, parent, nullptr, 0, 0, 0, 0, 1, &page, elems, &pd,
                                      nullptr, nullptr, 0),
              E_OK);
    return pd;
}

TEST_F(EdaWin, the_component_edit_page_lists_designators_or_part_numbers_of_the_selection)
{
    // U1 and U2, components 0 and 1 of the top, both get selected.
    open("edajob", "pcb");
    const int edaid = edaid_of(j->pcb), lyr = lyr_in(j->pcb, "comp_+_top");
    dml_eda_comp_struc *u1 = nullptr, *u2 = nullptr;
    // These are fetched with mode 0, where add_comp used COMP_FORCE_MODE_CAD.
    ASSERT_EQ(dml__eda_get_comp_mode(edaid, EDA_SIDE_TOP, 0, 0, &u1), E_OK);
    ASSERT_EQ(dml__eda_get_comp_mode(edaid, EDA_SIDE_TOP, 0, 1, &u2), E_OK);
    /* U1 gets a part number, U2 none */
    dml_eda_comp_ext_struc saved_ext = u1->ext;
    dml_eda_cp_struc cp{};
    ASSERT_EQ(dml__eda_add_name(edaid, "P-100", &cp.cust_part_num.name_ix, &cp.cust_part_num.hash), E_OK);
    // One part number, "P-100", for U1; U2 has none.
    u1->ext.cp = &cp;
    u1->ext.num_cp = u1->ext.alloc_cp = 1;
    // Selects each component's feature on comp_+_top.
    ASSERT_EQ(dml__f_select(lyr, u1->nf, 1), E_OK);
    ASSERT_EQ(dml__f_select(lyr, u2->nf, 1), E_OK);

    const int pd = comp_edit_page(edt()->page);
    ASSERT_GE(pd, 0);
    // Linking the dialog to the editor's component edit page lets the refresh find it.
    edt()->edit_comp_p->page = pd;
    // Reads at most 199 characters of the "selection" text.
    auto text = [&] {
        char buf[200] = "";
        EXPECT_EQ(gui__page_get_text(pd, "selection", buf, sizeof(buf)), E_OK);
        return std::string(buf);
    };
    /* hidden: nothing changes */
    ASSERT_EQ(edt__fselect_comp_page_refresh(pd, edt_num), E_OK);
    EXPECT_EQ(text(), "");
    ASSERT_EQ(gui__page_show(pd), E_OK);
    settle();
    struct {
        int opt;
        const char *shown;
    } cases[] = {{6, "U1;U2"}, {1, "P-100"}, {0, "U1;U2"}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.opt);
        ASSERT_EQ(gui__page_set_options(pd, "selection_opt", &c.opt, 1), E_OK);
        ASSERT_EQ(edt__fselect_comp_page_refresh(pd, edt_num), E_OK);
        EXPECT_EQ(text(), c.shown);
    }
    /* a typed component number beyond the side's four */
    testing::internal::CaptureStderr();
    // Component number 5 is past the four top components of pcb, so it is refused; 4 is accepted.
    EXPECT_EQ(edt__ffilter_search_comp_check(edt_num, lyr, 5), EDT_FSEARCH_STATUS_COMP);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(edt__ffilter_search_comp_check(edt_num, lyr, 4), E_OK);
    char name[65] = "";
    // With two components selected, the call returns E_OK and an empty name.
    ASSERT_EQ(edt__fselect_comp_single_name(edt_num, name), E_OK);
    EXPECT_STREQ(name, "") << "two designators are no single name";

    // The editor is unlinked from the dialog first. The selection and U1's extension are then
    // undone and the dialog is hidden.
    edt()->edit_comp_p->page = -1;
    ASSERT_EQ(dml__f_select(lyr, u1->nf, 0), E_OK);
    ASSERT_EQ(dml__f_select(lyr, u2->nf, 0), E_OK);
    u1->ext = saved_ext;
    gui__page_hide(pd);
}

} // namespace
