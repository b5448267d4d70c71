/* The sub-panel tool on the flat panel (tests/data/edt/flatpanel: step
 * panel, layers a and b, a one-up of 1 x 0.8 inch laid 4 x 3 times from
 * (0.5, 0.5) at 1.2 x 1 inch and once a quarter turn with its datum at
 * (5.5, 1.5)) in a real editor window: the popup and its list, the profile
 * and datum tools, Generate and the grid merging, and what the shown popup
 * draws over the panel and in its own area. */
#include "edt_view_fixture.h"

#include <QImage>
#include <QListWidget>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace edt_fx;

// At this scale one inch is 10160000 units and one mil 10160, so the 50 mil margin set later
// equals sp_in(0.05), 508000 units.
const double SP_INCH = 10160000.0; /* world units per inch */

// Converts inches to world units, rounding half away from zero: the cast truncates toward zero, so
// the half is subtracted for negative inches to keep them symmetric with positive ones. For
// example, 1.2 inch gives 12192000 and 0.01 inch gives 101600.
int sp_in(double inch)
{
    return (int)(inch * SP_INCH + (inch < 0 ? -0.5 : 0.5));
}

// The step is kept in a static across tests and reopened from a fresh copy of the flatpanel data
// only when still_open no longer finds it under the job name flatpanel_t. Tests share this one
// step, so any that move the origin or add layers must undo it.
int panel_step()
{
    static int stp = NULL_DID;
    if (!still_open(stp, "flatpanel_t", "panel"))
        stp = open_job_copy("flatpanel", "flatpanel_t", "panel");
    return stp;
}

// Builds one step-and-repeat definition in world units. The argument order is counts before
// pitches (x, y, nx, ny, dx, dy, orient). An id of -1 is also what the grid merging is expected to
// leave on every line it outputs.
dml_sr_line_struc line(double x, double y, int nx, int ny, double dx, double dy, int orient)
{
    dml_sr_line_struc s{};
    s.id = -1;
    s.x = sp_in(x);
    s.y = sp_in(y);
    s.nx = nx;
    s.ny = ny;
    s.dx = sp_in(dx);
    s.dy = sp_in(dy);
    s.orient = orient;
    return s;
}

// Each test drives the sub-panel tool of a real editor opened on the shared panel step. The
// helpers reach the tool's state through sp(), write popup fields through set(), and build
// profiles, definitions and work layers the tests then check.
class SubPanel : public Editor
{
protected:
    // gd is the graphics handle of the editor's first main drawing area; it is passed to the
    // mouse-press handlers and used for world-to-window conversion.
    int stp = NULL_DID, lyr_a = NULL_DID, lyr_b = NULL_DID, gd = -1;
    // Only layers created here are listed, so TearDown deletes them and leaves the data's own
    // layers a and b alone.
    std::vector<int> made; /* layers a test added to the panel */

    // The step is opened through the command line so the viewer creates its editor; edt_num is
    // then found by step. Inch units make the popup's list rows show values such as 1.500.
    void SetUp() override
    {
        start_viewer(&JOB, &PCB);
        stp = panel_step();
        ASSERT_NE(stp, NULL_DID);
        ASSERT_EQ(run_line("open_entity,job=flatpanel_t,type=step,name=panel"), E_OK);
        ASSERT_EQ(edt__data_find_stp(stp, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        settle();
        int32_t exists = 0;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "a", stp, 0, &exists, &lyr_a), E_OK);
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "b", stp, 0, &exists, &lyr_b), E_OK);
        ASSERT_EQ(run_edt("units,type=inch"), E_OK);
        gd = edt()->main_da[0].gd;
        ASSERT_GE(gd, 0);
    }
    // The mouse state is reset and the work layer returned to a first, because work_layer_of
    // points the editor at its own layers before TearDown deletes them.
    void TearDown() override
    {
        if (edt__data_rec(edt_num)) {
            edt__gdi_enter_mouse_state(edt_num, 0);
            edt()->work_lyr = lyr_a;
        }
        for (int id : made)
            dml__data_delete(id);
        Editor::TearDown();
    }
    edt_sp_struc *sp()
    {
        return &edt()->g.sp;
    }
    // Opens the popup, or shows it again when it already exists; the first test checks that both
    // calls give the same page number.
    int popup()
    {
        EXPECT_EQ(edt__sp_popup_open(edt_num), E_OK);
        return sp()->page_num;
    }
    // Going through popup() each time guarantees the page exists before its field is written.
    void set(const char *elem, const char *text)
    {
        ASSERT_EQ(gui__page_set_text(popup(), elem, text), E_OK);
    }
    /* The rectangle of one board copy as the profile, its datum at the
     * lower-left corner, a the reference layer. */
    void mark_oneup(double x0 = 0.5, double y0 = 0.5)
    {
        sp()->rect_x1 = sp_in(x0);
        sp()->rect_y1 = sp_in(y0);
        sp()->rect_x2 = sp_in(x0 + 1.0);
        sp()->rect_y2 = sp_in(y0 + 0.8);
        ASSERT_EQ(edt__sp_rect_set(edt_num), E_OK);
        sp()->x_datum = sp_in(x0);
        sp()->y_datum = sp_in(y0);
        set("ref_lyr", "a");
    }
    // edt__sp_sr_reset runs before the buffer is replaced, so the earlier definitions are dropped
    // first; edt__sp_sr_list_show then refreshes the list and its title from the new ones.
    void set_defs(const std::vector<dml_sr_line_struc> &defs)
    {
        ASSERT_EQ(edt__sp_sr_reset(edt_num), E_OK);
        sp()->s = (dml_sr_line_struc *)GEN_MALLOC(defs.size() * sizeof(dml_sr_line_struc));
        std::copy(defs.begin(), defs.end(), sp()->s);
        sp()->num_s = (int)defs.size();
        ASSERT_EQ(edt__sp_sr_list_show(edt_num), E_OK);
    }
    // Gives the list's row texts in order, or an empty vector when the sr_list widget is not a
    // QListWidget.
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        QWidget *w = widget("sr_list", sp()->page_num);
        if (auto *l = qobject_cast<QListWidget *>(w))
            for (int i = 0; i < l->count(); i++)
                out.push_back(l->item(i)->text().toStdString());
        return out;
    }
    std::vector<mat_shape_struc> shapes()
    {
        // Copies the profile's shapes so a test can compare them after the tool has changed its
        // own array.
        return std::vector<mat_shape_struc>(sp()->shapes, sp()->shapes + sp()->num_shape);
    }
    /* A new layer of the panel holding lines, made the only affected one. */
    int work_layer_of(const char *name, const std::vector<std::vector<double>> &lines, bool arcs = false)
    {
        // An existing layer of that name is reused, and its new lines are added after the ones it
        // already holds.
        int lyrid = NULL_DID;
        int32_t exists = 0;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, name, stp, 0, &exists, &lyrid), E_OK);
        if (!exists) {
            EXPECT_EQ(dml__data_create(DML_ENT_TYPE_LYR, name, stp, 0, &lyrid), E_OK);
            made.push_back(lyrid);
            dml_data_arg r = DML_ARG("is_read", 1);
            EXPECT_EQ(dml__data_set(lyrid, &r, 1), E_OK);
        }
        // An index below zero means the editor does not show the layer yet, so it is added before
        // being made the work layer.
        int lyr_ind = -1;
        EXPECT_EQ(edt__lyr_ind(edt_num, lyrid, &lyr_ind), E_OK);
        if (lyr_ind < 0) {
            EXPECT_EQ(edt__lyr_add(edt_num, lyrid, 1), E_OK);
        }
        // Each entry gives a line's end points in inches as x1, y1, x2, y2. An entry of six values
        // becomes an arc only when arcs is true.
        for (const auto &l : lines) {
            dml_f_struc f{};
            f.ind = -1;
            f.sym = sp_in(0.01);
            if (arcs && l.size() == 6) {
                F_SET_TYPE(&f, DML_F_TYPE_ARC);
                f.f.arc = {sp_in(l[0]), sp_in(l[1]), sp_in(l[2]), sp_in(l[3]), sp_in(l[4]), sp_in(l[5])};
            } else {
                F_SET_TYPE(&f, DML_F_TYPE_LINE);
                f.f.line = {sp_in(l[0]), sp_in(l[1]), sp_in(l[2]), sp_in(l[3])};
            }
            int ind = -1;
            EXPECT_EQ(dml__f_add_raw(lyrid, &f, &ind), E_OK);
        }
        // Marking only this layer affected means the profile tools see only these lines; the
        // square's lines from an earlier call in the same test are ignored.
        edt()->work_lyr = lyrid;
        for (int i = 0; i < edt()->num_lyrs; i++)
            edt()->lyrs[i].affected = edt()->lyrs[i].lyrid == lyrid;
        return lyrid;
    }
};

/* ---- the popup ---- */

TEST_F(SubPanel, popup_is_made_once_and_lists_its_definitions)
{
    const int page = popup();
    ASSERT_GE(page, 0);
    // The page number is compared, not just re-opened, to show that no second page is made.
    EXPECT_EQ(popup(), page) << "a second opening shows the same page";
    QWidget *top = widget("sp_title", page)->window();
    EXPECT_EQ(top->windowTitle().toStdString(), "Sub Panel Optimization");
    EXPECT_EQ(text_of("sr_title", page), "Step & Repeat Definition");

    // Seven repeats: 3 x 2 from the first definition plus the single turned copy.
    set_defs({line(0.5, 0.5, 3, 2, 1.2, 1.0, 0), line(5.5, 1.5, 1, 1, 0, 0, 1)});
    EXPECT_EQ(text_of("sr_title", page), "Step & Repeat Definition (7 Repeats)");

    // Angle 90 in the row corresponds to orient 1; the counts and pitches stay as given, with x
    // and y shown to three decimals.
    set_defs({line(1.5, 2, 4, 1, 0.25, 0, 1)});
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0], "Xa=1.500   ,Ya=2.000   ,Nx=4,Ny=1,Dx=0.250   ,Dy=0.000   ,Ang=90");
    EXPECT_EQ(text_of("sr_title", page), "Step & Repeat Definition (4 Repeats)");

    // With the origin at (0.5, 1), x 1.5 becomes 1.000 and y 2 becomes 1.000;
    // edt__sp_units_changed is what rebuilds the rows.
    ASSERT_EQ(run_edt("origin,x=0.5,y=1"), E_OK);
    ASSERT_EQ(edt__sp_units_changed(edt_num), E_OK);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0], "Xa=1.000   ,Ya=1.000   ,Nx=4,Ny=1,Dx=0.250   ,Dy=0.000   ,Ang=90")
        << "x and y relative to the moved origin";
    // The origin is put back because the step, and so its origin, is shared with later tests.
    ASSERT_EQ(run_edt("origin,x=0,y=0"), E_OK);

    ASSERT_EQ(edt__sp_sr_reset(edt_num), E_OK);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(text_of("sr_title", page), "Step & Repeat Definition");
}

// Each case checks rounding or padding to three decimals: 0.12345 is cut to 0.123, and 2 gains a
// decimal point and three zeros.
TEST_F(SubPanel, three_decimals)
{
    const struct {
        const char *in, *out;
    } cases[] = {{"1.5", "1.500"}, {"2", "2.000"}, {"0.12345", "0.123"}, {"-3.25", "-3.250"}, {"7.000", "7.000"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        char buf[40];
        std::strcpy(buf, c.in);
        ASSERT_EQ(edt__sp_num_3dec(buf), E_OK);
        EXPECT_STREQ(buf, c.out);
    }
    // An empty string is refused with the argument status rather than turned into 0.000.
    char empty[8] = "";
    EXPECT_EQ(edt__sp_num_3dec(empty), EDT_SP_STATUS_ARG);
}

TEST_F(SubPanel, name_fields)
{
    const int page = popup();
    set("ref_lyr", "  zz\t");
    int id = 0;
    EXPECT_EQ(edt__sp_lyr_field_get(edt_num, "ref_lyr", &id), EDT_SP_STATUS_NO_LYR);
    EXPECT_STREQ(gen__err_ext_get(EDT_SP_STATUS_NO_LYR), "Layer : zz");
    set("ref_lyr", " B ");
    EXPECT_EQ(edt__sp_lyr_field_get(edt_num, "ref_lyr", &id), E_OK);
    EXPECT_EQ(id, lyr_b) << "found without regard to case";
    set("ref_lyr", "");
    EXPECT_EQ(edt__sp_lyr_field_get(edt_num, "ref_lyr", &id), E_OK);
    EXPECT_EQ(id, -1);

    char name[EDT_SP_NAME_LEN + 1] = "x";
    set("stp", "panel");
    // Naming the editor's own step is refused with the cycle status, and the field is emptied so
    // the refused name cannot be used later.
    EXPECT_EQ(edt__sp_step_get(edt_num, name, &id), DML_STP_STATUS_CYCLE) << "the editor's own step";
    EXPECT_EQ(field_text(page, "stp"), "") << "the refused name is emptied";
    set("stp", " oneup ");
    EXPECT_EQ(edt__sp_step_get(edt_num, name, &id), E_OK);
    EXPECT_STREQ(name, "oneup");
    // A trimmed, unknown name is accepted and copied to name; -1 means no step of that name exists
    // yet.
    EXPECT_EQ(id, -1) << "no step of that name yet";
}

TEST_F(SubPanel, layers_come_in_matrix_order)
{
    int tmp = NULL_DID;
    // A temporary layer stands in for an unnamed layer, which the ordering puts after every named
    // one.
    ASSERT_EQ(dml__data_tmp_lyr_create(stp, &tmp), E_OK);
    struct {
        const char *id;
        std::vector<int> given, expected;
    } cases[] = {
        {"reversed", {lyr_b, lyr_a}, {lyr_a, lyr_b}},
        {"unnamed last", {tmp, lyr_b, lyr_a}, {lyr_a, lyr_b, tmp}},
        {"one", {lyr_b}, {lyr_b}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        edt_sp_ids_struc ids{c.given.data(), (int)c.given.size()};
        ASSERT_EQ(edt__sp_lyr_ids_order(edt_num, &ids), E_OK);
        EXPECT_EQ(std::vector<int>(ids.ids, ids.ids + ids.num_ids), c.expected);
    }
    // The temporary layer is deleted before listing all layers so that a and b are checked as the
    // first two.
    dml__data_delete(tmp);
    edt_sp_ids_struc all{nullptr, 0};
    ASSERT_EQ(edt__sp_lyr_ids(edt_num, 0, &all), E_OK);
    ASSERT_GE(all.num_ids, 2);
    EXPECT_EQ(all.ids[0], lyr_a);
    EXPECT_EQ(all.ids[1], lyr_b);
    edt__sp_ids_free(&all);
}

TEST_F(SubPanel, deleting_a_layer_of_a_result_drops_all_results)
{
    popup();
    edt_sp_struc *s = sp();
    // Two hand-made cut records: one for a with no indexes and one for b holding index 3.
    s->cut = (edt_sp_cut_struc *)GEN_CALLOC(2, sizeof(edt_sp_cut_struc));
    s->num_cut = 2;
    s->cut[0].lyrid = lyr_a;
    s->cut[1].lyrid = lyr_b;
    ASSERT_EQ(dml__f_ind_str_add(&s->cut[1].ind, 3), E_OK);
    int other = NULL_DID;
    ASSERT_EQ(dml__data_tmp_lyr_create(stp, &other), E_OK);
    // A layer no record names leaves the records as they are.
    ASSERT_EQ(edt__sp_lyr_deleted(edt_num, other), E_OK);
    EXPECT_EQ(s->num_cut, 2) << "a layer no result names";
    dml__data_delete(other);
    // Deleting b drops both records, including a's, and leaves cut null.
    ASSERT_EQ(edt__sp_lyr_deleted(edt_num, lyr_b), E_OK);
    EXPECT_EQ(s->num_cut, 0);
    EXPECT_EQ(s->cut, nullptr);
}

/* ---- profile and datum ---- */

TEST_F(SubPanel, rectangle_either_way_gives_the_same_profile)
{
    popup();
    const struct {
        const char *id;
        double x1, y1, x2, y2;
    } cases[] = {{"lower-left first", 1, 1, 3, 2}, {"upper-right first", 3, 2, 1, 1}, {"upper-left first", 1, 2, 3, 1}};
    // All three corner orders must give the same four segments, starting at the lower-left corner
    // and going up first: the five points close the loop back to (1, 1).
    const mat_point_struc expect[5] = {
        {sp_in(1), sp_in(1)}, {sp_in(1), sp_in(2)}, {sp_in(3), sp_in(2)}, {sp_in(3), sp_in(1)}, {sp_in(1), sp_in(1)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(edt__sp_rect_start(edt_num), E_OK);
        // edt__sp_rect_start enters state 116; the second corner press must leave it.
        EXPECT_EQ(edt()->mouse_state, 116);
        int x = sp_in(c.x1), y = sp_in(c.y1);
        ASSERT_EQ(edt__sp_rect_press(edt_num, gd, 1, 1, 0, &x, &y, nullptr), E_OK);
        EXPECT_EQ(sp()->rect_first, 1);
        x = sp_in(c.x2), y = sp_in(c.y2);
        ASSERT_EQ(edt__sp_rect_press(edt_num, gd, 1, 1, 0, &x, &y, nullptr), E_OK);
        EXPECT_NE(edt()->mouse_state, 116) << "the second corner ends the state";
        const auto s = shapes();
        ASSERT_EQ(s.size(), 4u);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(s[i].type, MAT_SHAPE_SEG);
            EXPECT_EQ(s[i].s.seg.ps.x, expect[i].x) << i;
            EXPECT_EQ(s[i].s.seg.ps.y, expect[i].y) << i;
            EXPECT_EQ(s[i].s.seg.pe.x, expect[i + 1].x) << i;
            EXPECT_EQ(s[i].s.seg.pe.y, expect[i + 1].y) << i;
        }
    }
}

TEST_F(SubPanel, rectangle_of_no_width_beeps_and_changes_nothing)
{
    popup();
    mark_oneup();
    const auto before = shapes();
    const int bells = edt__gdi_bells();
    // Both x values equal 2 inches, so the rectangle has no width.
    sp()->rect_x1 = sp()->rect_x2 = sp_in(2);
    sp()->rect_y1 = sp_in(1);
    sp()->rect_y2 = sp_in(2);
    ASSERT_EQ(edt__sp_rect_set(edt_num), E_OK);
    EXPECT_EQ(edt__gdi_bells(), bells + 1);
    ASSERT_EQ(shapes().size(), before.size());
    // The profile is compared byte for byte, so even a rebuilt profile with the same shapes would
    // still pass.
    EXPECT_EQ(std::memcmp(shapes().data(), before.data(), before.size() * sizeof(mat_shape_struc)), 0);
}

TEST_F(SubPanel, second_middle_press_ends_the_rectangle_state)
{
    popup();
    ASSERT_EQ(edt__sp_rect_start(edt_num), E_OK);
    int x = sp_in(1), y = sp_in(1);
    ASSERT_EQ(edt__sp_rect_press(edt_num, gd, 1, 1, 0, &x, &y, nullptr), E_OK);
    ASSERT_EQ(sp()->rect_first, 1);
    // A press of button 2 after the first corner only clears rect_first; the state is left only by
    // a second such press.
    ASSERT_EQ(edt__sp_rect_press(edt_num, gd, 1, 2, 0, &x, &y, nullptr), E_OK);
    EXPECT_EQ(sp()->rect_first, 0) << "the first press only forgets the corner";
    EXPECT_EQ(edt()->mouse_state, 116);
    ASSERT_EQ(edt__sp_rect_press(edt_num, gd, 1, 2, 0, &x, &y, nullptr), E_OK);
    EXPECT_NE(edt()->mouse_state, 116);
}

TEST_F(SubPanel, datum_takes_one_point)
{
    popup();
    mark_oneup();
    // Definitions are set first so the test can show that choosing a new datum drops them.
    set_defs({line(0.5, 0.5, 4, 3, 1.2, 1.0, 0)});
    ASSERT_EQ(edt__sp_datum_start(edt_num), E_OK);
    EXPECT_EQ(edt()->mouse_state, 115);
    // The datum is taken as pressed, with no snapping to the profile's corner at (0.5, 0.5).
    int x = sp_in(0.75), y = sp_in(0.625);
    ASSERT_EQ(edt__sp_datum_press(edt_num, gd, 1, 1, 0, &x, &y, nullptr), E_OK);
    EXPECT_EQ(sp()->x_datum, x);
    EXPECT_EQ(sp()->y_datum, y);
    EXPECT_NE(edt()->mouse_state, 115);
    EXPECT_EQ(sp()->num_s, 0) << "a new datum drops the definitions";
}

TEST_F(SubPanel, selected_lines_and_arcs_make_the_profile)
{
    popup();
    /* a closed square of four lines, with a loose pad-free layer */
    work_layer_of("sq", {{1, 1, 1, 2}, {1, 2, 2, 2}, {2, 2, 2, 1}, {2, 1, 1, 1}});
    // With nothing selected, every line and arc of the affected layer is used; the square spans 1
    // to 2 inches.
    ASSERT_EQ(edt__sp_profile_from_selected(edt_num), E_OK) << "nothing selected: all lines and arcs";
    auto s = shapes();
    ASSERT_EQ(s.size(), 4u);
    mat_limits_struc box{};
    ASSERT_EQ(edt__sp_shapes_limits(sp()->shapes, sp()->num_shape, 0, nullptr, &box), E_OK);
    EXPECT_EQ(box.x_min, sp_in(1));
    EXPECT_EQ(box.y_max, sp_in(2));

    /* two lines whose ends lie 30 inches apart still close into one profile */
    work_layer_of("far", {{0, 0, 0, 30}, {30, 30, 30, 0}});
    ASSERT_EQ(edt__sp_profile_from_selected(edt_num), E_OK);
    ASSERT_GE(sp()->num_shape, 2);
    const int far_shapes = sp()->num_shape;
    ASSERT_EQ(edt__sp_shapes_limits(sp()->shapes, sp()->num_shape, 0, nullptr, &box), E_OK);
    EXPECT_EQ(box.x_max - box.x_min, sp_in(30));

    /* nothing usable, and too many */
    work_layer_of("none", {});
    EXPECT_EQ(edt__sp_profile_from_selected(edt_num), EDT_SP_STATUS_NO_SEL);
    std::vector<std::vector<double>> many;
    for (int i = 0; i < 501; i++)
        many.push_back({0.01 * i, 5, 0.01 * i + 0.005, 5});
    work_layer_of("many", many);
    EXPECT_EQ(edt__sp_profile_from_selected(edt_num), EDT_SP_STATUS_TOO_MANY);
    EXPECT_STREQ(gen__err_ext_get(EDT_SP_STATUS_TOO_MANY), "Features : 501");
    // Both refusals leave the profile built from the far lines in place.
    EXPECT_EQ(sp()->num_shape, far_shapes) << "the failures leave the profile";
}

TEST_F(SubPanel, selection_limits_the_profile_to_the_selected_features)
{
    popup();
    // The fifth line, from (5, 5) to (6, 6), lies outside the square and stays unselected.
    const int lyrid = work_layer_of("sel2", {{1, 1, 1, 2}, {1, 2, 2, 2}, {2, 2, 2, 1}, {2, 1, 1, 1}, {5, 5, 6, 6}});
    for (int i = 0; i < 4; i++)
        ASSERT_EQ(dml__f_select(lyrid, i, 1), E_OK);
    ASSERT_EQ(edt__sp_profile_from_selected(edt_num), E_OK);
    mat_limits_struc box{};
    ASSERT_EQ(edt__sp_shapes_limits(sp()->shapes, sp()->num_shape, 0, nullptr, &box), E_OK);
    EXPECT_EQ(box.x_max, sp_in(2)) << "the unselected line is left out";
    // The selection is cleared so the created layer carries no selected features into TearDown.
    for (int i = 0; i < 4; i++)
        dml__f_select(lyrid, i, 0);
}

// Always answers yes, so closing the polygon proceeds without asking a user.
int yes_question(int, const char *, int *ok_p)
{
    *ok_p = 1;
    return E_OK;
}

TEST_F(SubPanel, polygon_hands_the_drawing_to_the_step_editor)
{
    const int page = popup();
    // The prf_poly button opens the step editor's profile popup and its polygon state 107, with
    // prf.user set to 1.
    button("prf_poly", page)->click();
    ASSERT_GE(edt()->g.m.prf.page, 0);
    EXPECT_TRUE(shown(edt()->g.m.prf.page)) << "the Profile Options Popup";
    EXPECT_EQ(edt()->mouse_state, 107);
    EXPECT_EQ(edt()->g.m.prf.user, 1);
    /* a triangle drawn in the step editor's polygon state and closed by "C"
     * comes back as the tool's profile */
    ASSERT_EQ(edt__stp_prof_set_question_rtn(yes_question), E_OK);
    // Four presses: three corners of a triangle and a return to the first one.
    const mat_point_struc p[4] = {{0, 0}, {sp_in(1), sp_in(1)}, {sp_in(2), 0}, {0, 0}};
    testing::internal::CaptureStdout();
    for (const mat_point_struc &pt : p) {
        int x = pt.x, y = pt.y;
        ASSERT_EQ(edt__stp_profile_press(edt_num, gd, 1, 1, 0, &x, &y, nullptr), E_OK);
    }
    ASSERT_EQ(edt__stp_profile_key(edt_num, gd, 'C', 0, 0, 0), E_OK);
    // The captured output is discarded; the default question routine is restored before the checks
    // so a failure does not leave yes_question installed.
    testing::internal::GetCapturedStdout();
    edt__stp_prof_set_question_rtn(jox__edt_question);
    EXPECT_EQ(sp()->num_shape, 3);
    mat_limits_struc box{};
    ASSERT_EQ(edt__sp_shapes_limits(sp()->shapes, sp()->num_shape, 0, nullptr, &box), E_OK);
    EXPECT_EQ(box.x_max, sp_in(2));
    EXPECT_EQ(box.y_max, sp_in(1));
    EXPECT_NE(edt()->mouse_state, 107) << "the taken polygon ends the state";
    // Handing the polygon over leaves the step editor's own profile empty.
    EXPECT_EQ(edt()->g.m.prf.num_shape, 0);
    mat_shape_struc tri[1] = {};
    // A profile of zero shapes is refused with the argument status.
    EXPECT_EQ(edt__sp_profile_set(edt_num, tri, 0), EDT_SP_STATUS_ARG);
    edt()->g.m.prf.user = 0;
}

TEST_F(SubPanel, preview_highlights_what_lies_inside_the_profile)
{
    // Counts the features on the editor's highlight layer, or 0 when there is none.
    const auto highlighted = [&] {
        int hl = NULL_DID, n = 0;
        EXPECT_EQ(edt__gdisp_hl_state(edt_num, &hl, nullptr, nullptr), E_OK);
        if (hl != NULL_DID) {
            EXPECT_EQ(dml__f_count(hl, &n), E_OK);
        }
        return n;
    };
    popup();
    ASSERT_EQ(edt__sp_profile_cancel(edt_num), E_OK);
    const int bells = edt__gdi_bells();
    // With the profile cancelled, highlighting beeps once and highlights nothing.
    ASSERT_EQ(edt__sp_prf_highlight(edt_num, -1), E_OK);
    EXPECT_EQ(edt__gdi_bells(), bells + 1) << "no profile: a beep";
    EXPECT_EQ(highlighted(), 0);

    mark_oneup();
    ASSERT_EQ(edt__sp_prf_highlight(edt_num, lyr_b), E_OK);
    // The one-up's features are 10 of b; with -1, all layers give 30, that is 20 of a and 10 of b.
    EXPECT_EQ(highlighted(), 10) << "the one-up's features of b";
    ASSERT_EQ(edt__sp_prf_highlight(edt_num, -1), E_OK);
    EXPECT_EQ(highlighted(), 30) << "a and b";

    ASSERT_EQ(edt__sp_prf_preview_open(edt_num), E_OK);
    const int page = sp()->prf_preview_page;
    ASSERT_GE(page, 0);
    EXPECT_EQ(widget("list", page)->window()->windowTitle().toStdString(), "Preview Popup");
    auto *l = qobject_cast<QListWidget *>(widget("list", page));
    ASSERT_NE(l, nullptr);
    // The preview list names the layers in matrix order.
    ASSERT_EQ(l->count(), 2);
    EXPECT_EQ(l->item(0)->text().toStdString(), "a");
    EXPECT_EQ(l->item(1)->text().toStdString(), "b");
    ASSERT_EQ(edt__gdisp_highlight_clear(edt_num, -1, 0), E_OK);
}

/* ---- Generate ---- */

TEST_F(SubPanel, grids_are_merged_per_orientation)
{
    struct {
        const char *id;
        std::vector<dml_sr_line_struc> in, out;
    } cases[] = {
        {"4 x 3", {}, {line(0.5, 0.5, 4, 3, 1.2, 1.0, 0)}},
        {"2 x 2 missing one",
         {line(0, 0, 1, 1, 0, 0, 0), line(1, 0, 1, 1, 0, 0, 0), line(0, 1, 1, 1, 0, 0, 0)},
         {line(0, 0, 1, 1, 0, 0, 0), line(1, 0, 1, 1, 0, 0, 0), line(0, 1, 1, 1, 0, 0, 0)}},
        {"a row", {line(2, 1, 1, 1, 0, 0, 0), line(0, 1, 1, 1, 0, 0, 0), line(1, 1, 1, 1, 0, 0, 0)},
         {line(0, 1, 3, 1, 1, 0, 0)}},
        {"turned copies follow", {line(9, 9, 1, 1, 0, 0, 1), line(0, 0, 1, 1, 0, 0, 0), line(0, 2, 1, 1, 0, 0, 0)},
         {line(0, 0, 1, 2, 0, 2, 0), line(9, 9, 1, 1, 0, 0, 1)}},
        {"one copy", {line(3, 4, 1, 1, 0, 0, 2)}, {line(3, 4, 1, 1, 0, 0, 2)}},
    };
    for (int iy = 0; iy < 3; iy++)
        for (int ix = 3; ix >= 0; ix--)
            cases[0].in.push_back(line(0.5 + 1.2 * ix, 0.5 + iy, 1, 1, 0, 0, 0));
    /* the grid remainder is measured upward from the grid line below */
    const struct {
        const char *id;
        int third_extra;
        bool grid;
    } rem[] = {{"+1000", 1000, true}, {"+1100", 1100, false}, {"-1", -1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int n = (int)c.in.size();
        auto *s = (dml_sr_line_struc *)GEN_MALLOC(n * sizeof(dml_sr_line_struc));
        std::copy(c.in.begin(), c.in.end(), s);
        // edt__sp_sr_group may reallocate the array and shrink the count, so both are passed by
        // address and the result is freed from s.
        ASSERT_EQ(edt__sp_sr_group(&s, &n), E_OK);
        ASSERT_EQ(n, (int)c.out.size());
        for (int i = 0; i < n; i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(s[i].x, c.out[i].x);
            EXPECT_EQ(s[i].y, c.out[i].y);
            EXPECT_EQ(s[i].nx, c.out[i].nx);
            EXPECT_EQ(s[i].ny, c.out[i].ny);
            EXPECT_EQ(s[i].dx, c.out[i].dx);
            EXPECT_EQ(s[i].dy, c.out[i].dy);
            EXPECT_EQ(s[i].orient, c.out[i].orient);
            EXPECT_EQ(s[i].id, -1);
        }
        GEN_FREE(s);
    }
    for (const auto &r : rem) {
        SCOPED_TRACE(r.id);
        int n = 3;
        auto *s = (dml_sr_line_struc *)GEN_MALLOC(n * sizeof(dml_sr_line_struc));
        s[0] = line(0, 0, 1, 1, 0, 0, 0);
        s[1] = line(1, 0, 1, 1, 0, 0, 0);
        s[2] = line(2, 0, 1, 1, 0, 0, 0);
        s[2].x += r.third_extra;
        ASSERT_EQ(edt__sp_sr_group(&s, &n), E_OK);
        if (r.grid) {
            ASSERT_EQ(n, 1);
            EXPECT_EQ(s[0].nx, 3);
            EXPECT_EQ(s[0].dx, sp_in(1));
        } else {
            EXPECT_EQ(n, 3);
        }
        GEN_FREE(s);
    }
}

TEST_F(SubPanel, generate_finds_the_grid_and_the_turned_copy)
{
    popup();
    mark_oneup();
    ASSERT_EQ(edt__sp_generate(edt_num), E_OK);
    ASSERT_EQ(sp()->num_s, 2);
    const dml_sr_line_struc &g = sp()->s[0];
    EXPECT_EQ(g.orient, 0);
    EXPECT_EQ(g.nx, 4);
    EXPECT_EQ(g.ny, 3);
    // A tolerance of 2 units allows for rounding in the found positions.
    EXPECT_NEAR(g.x, sp_in(0.5), 2);
    EXPECT_NEAR(g.y, sp_in(0.5), 2);
    EXPECT_NEAR(g.dx, sp_in(1.2), 2);
    EXPECT_NEAR(g.dy, sp_in(1.0), 2);
    const dml_sr_line_struc &t = sp()->s[1];
    EXPECT_EQ(t.orient, 1);
    EXPECT_EQ(t.nx, 1);
    EXPECT_EQ(t.ny, 1);
    EXPECT_NEAR(t.x, sp_in(5.5), 2);
    EXPECT_NEAR(t.y, sp_in(1.5), 2);
    // 13 repeats: the 4 x 3 grid plus the turned copy.
    EXPECT_EQ(text_of("sr_title", sp()->page_num), "Step & Repeat Definition (13 Repeats)");
    EXPECT_EQ(rows().size(), 2u);

    /* the repeat transform maps the one-up onto the turned copy */
    mat_trans_struc tr{};
    // Definition 1 with column and row 0 is the turned copy. The pad 0.1 inch from the one-up's
    // datum maps to 0.1 inch right and 0.1 inch down from the turned datum at (5.5, 1.5).
    ASSERT_EQ(edt__sp_repeat_trans(edt_num, 1, 0, 0, &tr), E_OK);
    int x = sp_in(0.5 + 0.1), y = sp_in(0.5 + 0.1); /* the first pad of the one-up */
    ASSERT_EQ(dml__trans_point(&x, &y, &tr), E_OK);
    EXPECT_NEAR(x, sp_in(5.5 + 0.1), 2);
    EXPECT_NEAR(y, sp_in(1.5 - 0.1), 2);
    // Column 4 lies outside a 4-column grid and definition 2 outside two definitions, so both are
    // refused.
    EXPECT_EQ(edt__sp_repeat_trans(edt_num, 0, 4, 0, &tr), EDT_SP_STATUS_ARG);
    EXPECT_EQ(edt__sp_repeat_trans(edt_num, 2, 0, 0, &tr), EDT_SP_STATUS_ARG);
}

TEST_F(SubPanel, generate_refusals)
{
    popup();
    mark_oneup();
    ASSERT_EQ(edt__sp_generate(edt_num), E_OK);
    ASSERT_EQ(sp()->num_s, 2);

    // Without a profile Generate refuses and leaves the definitions it was given.
    ASSERT_EQ(edt__sp_profile_cancel(edt_num), E_OK);
    set_defs({line(0.5, 0.5, 4, 3, 1.2, 1.0, 0)});
    EXPECT_EQ(edt__sp_generate(edt_num), EDT_SP_STATUS_NO_PRF);
    EXPECT_EQ(sp()->num_s, 1) << "the definitions are kept";

    // A profile at (10, 10) encloses none of the reference layer's features, so Generate finds
    // nothing.
    mark_oneup(10, 10);
    EXPECT_EQ(edt__sp_generate(edt_num), EDT_SP_STATUS_EMPTY);

    mark_oneup();
    set("ref_lyr", "");
    EXPECT_EQ(edt__sp_generate(edt_num), EDT_SP_STATUS_NO_REF);
    set("ref_lyr", "nolayer");
    EXPECT_EQ(edt__sp_generate(edt_num), EDT_SP_STATUS_NO_LYR);
}

TEST_F(SubPanel, the_marked_oneup_may_be_any_copy)
{
    popup();
    // Marks the copy at (2.9, 1.5), in the grid's third column and second row.
    mark_oneup(0.5 + 2 * 1.2, 0.5 + 1.0); /* column 2, row 1 */
    ASSERT_EQ(edt__sp_generate(edt_num), E_OK);
    ASSERT_EQ(sp()->num_s, 2);
    EXPECT_EQ(sp()->s[0].nx, 4);
    EXPECT_EQ(sp()->s[0].ny, 3);
    EXPECT_NEAR(sp()->s[0].x, sp_in(0.5), 2) << "the grid starts at the first copy, the marked one included";
}

/* ---- what the popup draws ---- */

class SubPanelPixels : public SubPanel
{
protected:
    // Hiding layers a and b leaves only the tool's drawing in its colour; the zoom covers the grid
    // and the turned copy at x 5.5.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SubPanel::SetUp());
        ASSERT_EQ(run_edt("display_layer,name=a,display=no"), E_OK);
        ASSERT_EQ(run_edt("display_layer,name=b,display=no"), E_OK);
        ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=7,y2=4"), E_OK);
        settle();
    }
    // Saves each picture as a numbered PNG when SP_KEEP is set, for looking at a failure.
    QImage picture(int)
    {
        QImage img = saved("main_da").convertToFormat(QImage::Format_RGB32);
        static int n = 0;
        if (std::getenv("SP_KEEP"))
            img.save(QString::fromStdString(std::string(std::getenv("SP_KEEP")) + std::to_string(n++) + ".png"));
        return img;
    }
    // The colour of plane 5, with the alpha byte masked off to match the images' pixels.
    QRgb items_colour()
    {
        int pixel = 0;
        EXPECT_EQ(gui__x_plane_color(5, &pixel), E_OK);
        return (QRgb)pixel & 0xffffff;
    }
    QPoint pix(double x, double y)
    {
        int px = 0, py = 0;
        EXPECT_EQ(gui__x_world_to_win(gd, sp_in(x), sp_in(y), &px, &py), E_OK);
        return {px, py};
    }
    /* Pixels of a colour on the row of a point, within 6 pixels of it. */
    static int run_at(const QImage &img, QPoint p, QRgb colour)
    {
        int n = 0;
        for (int x = p.x() - 6; x <= p.x() + 6; x++)
            if (x >= 0 && x < img.width() && (img.pixel(x, p.y()) & 0xffffff) == colour)
                n++;
        return n;
    }
    static int count(const QImage &img, QRgb colour)
    {
        int n = 0;
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++)
                n += (img.pixel(x, y) & 0xffffff) == colour;
        return n;
    }
};

TEST_F(SubPanelPixels, the_shown_popup_draws_the_oneup_and_every_repeat)
{
    // The baseline count lets the last check show that closing removes every pixel the tool drew.
    const int before = count(picture(gd), items_colour()); /* the origin mark */
    popup();
    mark_oneup();
    ASSERT_EQ(edt__sp_generate(edt_num), E_OK);
    ASSERT_EQ(edt__gdisp_draw_items(edt_num), E_OK);
    settle();
    const QImage img = picture(gd);
    const QRgb c = items_colour();
    /* left edges at mid-height */
    EXPECT_EQ(run_at(img, pix(0.5, 0.9), c), 3) << "the one-up, 3 pixels";
    int repeats = 0;
    for (int iy = 0; iy < 3; iy++)
        for (int ix = 0; ix < 4; ix++)
            if (ix + iy > 0) {
                SCOPED_TRACE(std::to_string(ix) + "," + std::to_string(iy));
                // Skipping column 0, row 0 leaves 11 grid copies, sampled at each left edge
                // half-way up.
                EXPECT_EQ(run_at(img, pix(0.5 + 1.2 * ix, 0.5 + iy + 0.4), c), 1);
                repeats++;
            }
    // The turned copy's outline spans x 5.5 to 6.3 and y 0.5 to 1.5, so (5.5, 1.0) lies on its
    // left edge half-way up.
    EXPECT_EQ(run_at(img, pix(5.5, 1.0), c), 1) << "the turned copy";
    // 11 repeats plus the one-up make the 12 of the grid.
    EXPECT_EQ(repeats + 1, 12);
    /* the right edge of the one-up is drawn twice: 3 pixels and its own repeat */
    EXPECT_GE(run_at(img, pix(1.5, 0.9), c), 3);
    /* margin 0: nothing a little outside the outline */
    EXPECT_EQ(run_at(img, pix(0.5, 0.9) - QPoint(4, 0), c), 3) << "only the outline within reach";

    /* hidden: nothing of the tool */
    ASSERT_EQ(edt__sp_close(edt_num), E_OK);
    settle();
    EXPECT_EQ(count(picture(gd), c), before);
}

TEST_F(SubPanelPixels, a_margin_adds_a_dashed_outline)
{
    popup();
    mark_oneup();
    ASSERT_EQ(edt__sp_margin_set(edt_num, "50"), E_OK); /* mil */
    // 50 mil is 0.05 inch, 508000 units.
    EXPECT_EQ(sp()->prf_margin, sp_in(0.05));
    ASSERT_EQ(edt__gdisp_draw_items(edt_num), E_OK);
    settle();
    const QImage with = picture(gd);
    ASSERT_EQ(edt__sp_margin_set(edt_num, "0"), E_OK);
    ASSERT_EQ(edt__gdisp_draw_items(edt_num), E_OK);
    settle();
    const QImage without = picture(gd);
    const QRgb c = items_colour();
    EXPECT_GT(count(with, c), count(without, c)) << "the grown outline";
    /* along the grown outline's left side some pixels are set, not all */
    const QPoint top = pix(0.45, 1.3), bottom = pix(0.45, 0.5);
    int on = 0, total = 0;
    for (int y = top.y(); y <= bottom.y(); y++, total++)
        for (int dx = -1; dx <= 1; dx++)
            if ((with.pixel(top.x() + dx, y) & 0xffffff) == c) {
                on++;
                break;
            }
    EXPECT_GT(on, 0);
    EXPECT_LT(on, total) << "dashed";
}

TEST_F(SubPanelPixels, the_popup_area_shows_the_profile_and_the_datum_mark)
{
    const int page = popup();
    mark_oneup();
    // The datum is placed inside the profile so its mark is drawn on the filled area.
    sp()->x_datum = sp_in(1.0);
    sp()->y_datum = sp_in(0.9);
    ASSERT_GE(sp()->sr_draw_gd, 0);
    ASSERT_EQ(edt__sp_area_draw(edt_num), E_OK);
    settle();
    // The popup's drawing area is saved through the page to a file, since it is not the main
    // drawing area.
    const std::string path = work() + "/tmp/sr_draw.xpm";
    fs::remove(path);
    ASSERT_EQ(gui__page_draw_save(page, "sr_draw", path.c_str()), E_OK);
    const QImage img = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(img.isNull());
    if (std::getenv("SP_KEEP"))
        img.save(QString::fromStdString(std::string(std::getenv("SP_KEEP")) + "_area.png"));
    int px = 0, py = 0;
    const int area = sp()->sr_draw_gd;
    ASSERT_EQ(gui__x_world_to_win(area, sp_in(1.0), sp_in(0.9), &px, &py), E_OK);
    int black = 0;
    // A 25-pixel span centred on the datum is scanned for black, which should hold the 16-pixel
    // mark and little else.
    for (int x = std::max(0, px - 12); x <= px + 12 && x < img.width(); x++)
        black += (img.pixel(x, py) & 0xffffff) == 0;
    EXPECT_GE(black, 15) << "a 16-pixel horizontal line";
    EXPECT_LE(black, 18);
    /* the profile, filled, takes the area's height but 5 % above and below */
    const QRgb white = (QRgb)gui__x_color_pixel(999999) & 0xffffff;
    int cx = 0, cy = 0, tx = 0, top = 0, bx = 0, bottom = 0, w = 0, h = 0;
    ASSERT_EQ(gui__x_world_to_win(area, sp_in(0.7), sp_in(0.7), &cx, &cy), E_OK);
    EXPECT_EQ(img.pixel(cx, cy) & 0xffffff, white);
    ASSERT_EQ(gui__x_world_to_win(area, sp_in(1.0), sp_in(1.3), &tx, &top), E_OK);
    ASSERT_EQ(gui__x_world_to_win(area, sp_in(1.0), sp_in(0.5), &bx, &bottom), E_OK);
    ASSERT_EQ(gui__x_get_size(area, &w, &h), E_OK);
    EXPECT_GT(top, 0);
    // The profile's top edge (y 1.3) lies in the top eighth of the area and its bottom edge (y
    // 0.5) in the bottom eighth.
    EXPECT_LT(top, h / 8);
    EXPECT_GT(bottom, h - h / 8);
    EXPECT_LT(bottom, h);
    // Two pixels above the profile's top edge is black background, outside the fill.
    EXPECT_EQ(img.pixel(tx, top - 2) & 0xffffff, 0u) << "outside the profile";
}

} // namespace
