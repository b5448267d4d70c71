/* Mouse state 19 of a real editor window with its Dimensions Popup open, on
 * a fresh copy of the relations job for each test (layer top: line 0 from
 * (0.5, 0.5) to (2, 0.5), pad 1 at (1, 1), pad 2 at (1.5, 2), arc 3, a
 * surface and a text; pad 1 to pad 2 and line 0 to pad 1 dimensioned).
 * Clicks go through the graphic input's dispatch as button, click count
 * and point; a test-only command table stands for the full system's
 * registration of the dimension commands, so an execution is seen as the
 * command run. Also the group form's buttons and the parameters popup. */
#include "edt_view_fixture.h"

#include "gdm.h"
#include "iol.h"

#include <QCursor>
#include <cmath>
#include <QWidget>
#include <cstring>
#include <string>
#include <vector>

using namespace edt_fx;

namespace
{

// Coordinates are integer database units, so a position in inches is scaled by this; for example
// 4.5 inches gives 45720000, and MOUSE_INCH / 100 is 101600 units, a hundredth of an inch.
const int MOUSE_INCH = 10160000; /* one inch */

/* ---- a test-only table of the commands the full system registers ---- */

int runs_creext = 0, runs_change = 0, runs_delete = 0, runs_add = 0, runs_p2p = 0, last_change_index = -99;
// Slots filled by h_p2p_auto in the order connect_last, from, to; each is passed by address into
// the argument read, so it must outlive that call.
int p2p_args[3] = {0, 0, 0};

// Handler shared by dim_creext, dim_change, dim_delete and dim_grp_params. It finds the command by
// its number and bumps the counter matching its name, so a test sees an execution as a counter
// change; dim_grp_params matches no name and only returns E_OK.
int h_count(int cnum, int)
{
    // A null record means the number names no registered command, and a nonzero status is returned
    // without counting anything.
    const gen_line_comm_struc *c = gen__line_comm(cnum);
    if (!c)
        return 8001;
    if (std::strcmp(c->name, "dim_creext") == 0)
        runs_creext++;
    else if (std::strcmp(c->name, "dim_add") == 0)
        runs_add++;
    else if (std::strcmp(c->name, "dim_delete") == 0)
        runs_delete++;
    else if (std::strcmp(c->name, "dim_change") == 0) {
        // Besides counting, dim_change records the index field it was given, so a test can compare
        // it with the relation it expects to be changed.
        runs_change++;
        int index = -1;
        // One argument descriptor: the field is found by name and its value is written through
        // val.p into the local int.
        gen_line_arg_struc a{};
        a.name = "index";
        a.val.p = &index;
        gen__line_get_args(cnum, &a, 1, 0);
        last_change_index = index;
    }
    return E_OK;
}

/* "p2p_auto" reaches its worker with its three fields. */
int h_p2p_auto(int cnum, int group)
{
    // Counted before the arguments are read, so a run whose argument read fails still shows as one
    // run.
    runs_p2p++;
    // Three descriptors whose names match p2p_fields; each one writes into the matching slot of
    // p2p_args.
    gen_line_arg_struc a[3] = {};
    const char *names[3] = {"p2p_auto_connect_last", "p2p_from", "p2p_to"};
    for (int i = 0; i < 3; i++) {
        a[i].name = names[i];
        a[i].val.p = &p2p_args[i];
    }
    // A failed read is returned unchanged and the worker is not called.
    const int status = gen__line_get_args(cnum, a, 3, 0);
    if (status != E_OK)
        return status;
    // The handler's group argument takes the place of the editor number that the direct call in
    // without_the_online_check_nothing_is_joined passes.
    return edt__dim_p2p_auto_exec(group, p2p_args[0], p2p_args[1], p2p_args[2]);
}

// Integer field defaulting to "0"; the range of plus or minus 2e9 admits any index or pad number
// the tests use.
#define F_INT(n)                                                                                                       \
    {                                                                                                                  \
        .type = GEN_LINE_INT, .name = n, .def = "0", .min_val = -2e9, .max_val = 2e9                                   \
    }
// Distance field defaulting to "0", bounded to plus or minus 1000.
#define F_DIST(n)                                                                                                      \
    {                                                                                                                  \
        .type = GEN_LINE_REAL_DIST, .name = n, .def = "0", .min_val = -1000, .max_val = 1000                           \
    }
// Plain real field with the same default and bounds as F_DIST.
#define F_REAL(n)                                                                                                      \
    {                                                                                                                  \
        .type = GEN_LINE_REAL, .name = n, .def = "0", .min_val = -1000, .max_val = 1000                                \
    }

// The field counts written in mouse_comms (2, 8, 1, 3) must match the lengths of these arrays,
// because the table carries the count separately from the pointer.
gen_line_field_struc creext_fields[] = {F_DIST("src_x"), F_DIST("src_y")};
gen_line_field_struc change_fields[] = {F_INT("index"),  F_DIST("dx"),    F_DIST("dy"),    F_REAL("angle"),
                                        F_DIST("dim_x"), F_DIST("dim_y"), F_DIST("ang_x"), F_DIST("ang_y")};
gen_line_field_struc delete_fields[] = {F_INT("index")};
gen_line_field_struc p2p_fields[] = {F_INT("p2p_auto_connect_last"), F_INT("p2p_from"), F_INT("p2p_to")};

// Option lists for the group form; F_OPT makes the first entry of each the default.
const char *const arr_opts[3] = {"edge", "full", "none"};
const char *const box_opts[4] = {"square", "round", "none", "empty"};
const char *const inline_opts[2] = {"show", "none"};
const char *const outline_opts[3] = {"all", "horizontal", "vertical"};
const char *const font_type_opts[3] = {"times", "helvetica", "courier"};
const char *const font_style_opts[2] = {"medium", "bold"};
const char *const font_mode_opts[2] = {"regular", "italic"};
const char *const font_size_opts[5] = {"10", "12", "14", "18", "24"};
// num_opts is computed with sizeof, so o must be a true array such as arr_opts and not a pointer,
// or the count would be wrong.
#define F_OPT(n, o)                                                                                                    \
    {                                                                                                                  \
        .type = GEN_LINE_OPTION, .name = n, .def = o[0], .opts = o, .num_opts = (int)(sizeof(o) / sizeof(o[0]))        \
    }
// Ten option fields and one text field of at most 9 characters, 11 entries in all to match
// num_fields in mouse_comms. The prms test expects option 2 of font_type ("courier") and option 3
// of font_size ("18") from its font spec.
gen_line_field_struc grp_fields[] = {F_OPT("dim_arrmode", arr_opts),
                                     F_OPT("dim_boxmode", box_opts),
                                     F_OPT("ang_arrmode", arr_opts),
                                     F_OPT("ang_boxmode", box_opts),
                                     F_OPT("inline_mode", inline_opts),
                                     F_OPT("outline_mode", outline_opts),
                                     F_OPT("font_type", font_type_opts),
                                     F_OPT("font_style", font_style_opts),
                                     F_OPT("font_mode", font_mode_opts),
                                     F_OPT("font_size", font_size_opts),
                                     {.type = GEN_LINE_TEXT, .name = "text_suffix", .def = "", .max_text_len = 9}};

// Registered by register_table with a count of 5 that must match these entries. Each command is
// marked view_ok and routed to a counting handler, or to h_p2p_auto for p2p_auto.
gen_line_comm_struc mouse_comms[] = {
    {.name = "dim_creext", .rtn = h_count, .fields = creext_fields, .num_fields = 2, .view_ok = 1},
    {.name = "dim_change", .rtn = h_count, .fields = change_fields, .num_fields = 8, .view_ok = 1},
    {.name = "dim_delete", .rtn = h_count, .fields = delete_fields, .num_fields = 1, .view_ok = 1},
    {.name = "p2p_auto", .rtn = h_p2p_auto, .fields = p2p_fields, .num_fields = 3, .view_ok = 1},
    {.name = "dim_grp_params", .rtn = h_count, .fields = grp_fields, .num_fields = 11, .view_ok = 1},
};

// Raised once per test in SetUp; fresh_copy compares it with its own record to decide whether a
// new copy is due.
int copies = 0;
std::string copy_name;

// Returns the database id of the job copy for the current test, opening the copy named copy_name
// only on the first call after copies changes. The call from open_top and the later call in SetUp
// therefore give the same id.
int fresh_copy()
{
    // Both statics persist across tests; made starts at -1, so the first call always opens a copy.
    static int stp = NULL_DID;
    static int made = -1;
    if (made != copies) {
        made = copies;
        // The switch IOL_CORSANE_SWITCH_REL is set only while the copy is opened and its top layer
        // read, then cleared, so later steps run with it at 0.
        iol__corsane_switch_set_for_test(IOL_CORSANE_SWITCH_REL);
        stp = open_job_copy("dims", copy_name.c_str(), "pcb");
        int32_t exists = 0;
        int top = NULL_DID;
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return void and cannot be used in
        // a function returning int.
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", stp, 0, &exists, &top), E_OK);
        // The layer read's messages on stderr are captured and thrown away to keep the test output
        // clean.
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__f_lyr_read(top, 0), E_OK);
        testing::internal::GetCapturedStderr();
        iol__corsane_switch_set_for_test(0);
    }
    return stp;
}

// Fixture that opens a new job copy per test, zooms, opens the Dimensions Popup, and offers
// helpers to click, move, choose operations and inspect the dimension state and the layer's
// features and relations.
class DimMouse : public JobEditor
{
protected:
    // Set in SetUp: gd from the first main drawing area, top and relid from the top layer, page
    // from the popup; the -1 and NULL_DID values mean not yet found.
    int gd = -1, top = NULL_DID, relid = NULL_DID, page = -1;
    // Empty record that tests needing the online check hang on edt()->ochk; TearDown clears that
    // pointer because this object goes away with the fixture.
    edt_ochk_struc ochk{};

    void SetUp() override
    {
        // copies must be raised before open_top so that fresh_copy opens a new copy named, for
        // example, "dims_mouse3" for the third test.
        copies++;
        copy_name = "dims_mouse" + std::to_string(copies);
        open_top(copy_name.c_str(), fresh_copy);
        // A view from (0, 0) to (6, 3) inches holds every point the tests click, the furthest
        // being (5, 2.5).
        ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=6,y2=3"), E_OK);
        settle();
        gd = edt()->main_da[0].gd;
        int32_t exists = 0;
        // This second fresh_copy call does not reopen, because made already equals copies.
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", fresh_copy(), 0, &exists, &top), E_OK);
        ASSERT_EQ(dml__rel_lyr_relid(top, &relid), E_OK);
        // The menu action opens the Dimensions Popup; its page number must then be non-negative
        // for choice and text lookups to work.
        ASSERT_EQ(jox__edt_menu_action(edt_num, 350), E_OK);
        settle();
        page = dim().page_num;
        ASSERT_GE(page, 0);
        // The counters live at namespace scope and outlive each test, so they are zeroed here.
        runs_creext = runs_change = runs_delete = runs_add = runs_p2p = 0;
        last_change_index = -99;
    }
    void TearDown() override
    {
        // Only when the editor record still exists: the ochk pointer into this fixture is dropped
        // and the rubber band cleared before the base teardown.
        if (edt__data_rec(edt_num)) {
            edt()->ochk = nullptr;
            edt__gdisp_rb_clear(edt_num);
        }
        JobEditor::TearDown();
    }
    edt_dim_struc &dim() { return edt()->g.dim; }
    // Tests that skip this keep the editor's own command tables, which the refusal tests rely on.
    void register_table() { ASSERT_EQ(gen__line_register(mouse_comms, 5, edt_num), E_OK); }
    /* A click through the graphic input's dispatch. */
    int press(int button, int clicks, int x, int y)
    {
        // Note the argument order: edt__gdi_press takes the click count before the button, while
        // press takes the button first.
        testing::internal::CaptureStderr();
        const int status = edt__gdi_press(edt_num, gd, clicks, button, 0, x, y, nullptr);
        testing::internal::GetCapturedStderr();
        return status;
    }
    int motion(int x, int y) { return edt__gdi_motion(edt_num, gd, 0, x, y); }
    /* The operation chosen in the popup as its button does. */
    void choose_oper(int oper)
    {
        // Clicks the popup's oper choice as a user would, then checks that the operation took
        // effect and that the window stayed in mouse state 19.
        QAbstractButton *b = choice(page, "oper", oper);
        ASSERT_NE(b, nullptr);
        b->click();
        settle();
        ASSERT_EQ(dim().oper, oper);
        ASSERT_EQ(edt()->mouse_state, 19);
    }
    // The guide label's text carries a trailing space, so tests compare it with the prompt plus "
    // ".
    std::string guide() { return text_of("guide_label"); }
    // Difference of the global bell counter from a value read earlier, for example 1 after a
    // single refused click.
    int bells_since(int before) { return edt__gdi_bells() - before; }
    /* An extension pad at (x, y) inches; its index. */
    int ext_pad(double x, double y)
    {
        // A pad feature with ind -1, placed at (x, y) converted to database units, added to the
        // layer's relations as an extension; the index written back by dml__rel_add_ext is
        // returned.
        dml_f_struc f{};
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.ind = -1;
        f.f.pad.x = (int)(x * MOUSE_INCH);
        f.f.pad.y = (int)(y * MOUSE_INCH);
        int ind = -1;
        EXPECT_EQ(dml__rel_add_ext(relid, &f, &ind), E_OK);
        return ind;
    }
    // The number the relations gave the feature at ind; DimP2p relies on the three pads getting
    // consecutive numbers.
    int ext_num(int ind)
    {
        int num = 0;
        EXPECT_EQ(dml__rel_f_ext_num(top, ind, &num), E_OK);
        return num;
    }
    int count_features()
    {
        int n = 0;
        EXPECT_EQ(dml__f_count(top, &n), E_OK);
        return n;
    }
    /* Live relations of a type. */
    int count_rels(int type)
    {
        // The relation array is fetched whole and freed with its count; deleted entries are
        // skipped, so only live ones of the type are counted.
        rel_elem *rels = nullptr;
        int n = 0, live = 0;
        EXPECT_EQ(dml__rel_get(relid, &rels, &n), E_OK);
        for (int i = 0; i < n; i++)
            live += !rels[i].deleted && rels[i].rel_type == type;
        dml__rel_arr_free(rels, n);
        return live;
    }
    /* The background of a button, and that of a marked one. */
    static int bg(QWidget *w) { return (int)(w->palette().color(w->backgroundRole()).rgb() & 0xffffff); }
    static int active_pixel() { return gui__x_color_pixel(EDT_DIM_ELEM_COLOUR_ON) & 0xffffff; }
    // p2p_pnts holds x, y pairs, so two points give four ints; with no points and a null pointer
    // the range is empty.
    std::vector<int> points() { return std::vector<int>(dim().p2p_pnts, dim().p2p_pnts + 2 * dim().p2p_num_pnts); }
};

/* ---- clicks by pick mode ---- */

TEST_F(DimMouse, a_point_clicked_once_is_not_taken_again_by_the_double_click)
{
    register_table();
    choose_oper(EDT_DIM_OPER_CREPNT);
    ASSERT_EQ(dim().pick_mode, EDT_DIM_PICK_POINT);
    int sx = 3 * MOUSE_INCH, sy = MOUSE_INCH, ex = 3 * MOUSE_INCH, ey = MOUSE_INCH;
    // Snapping the same spot the click uses gives the point the single click is expected to store.
    ASSERT_EQ(edt__gsnap_snap(edt_num, gd, 1, 1, -1, &sx, &sy), E_OK);

    ASSERT_EQ(press(1, 1, 3 * MOUSE_INCH, MOUSE_INCH), E_OK);
    EXPECT_EQ(dim().src_x, sx);
    EXPECT_EQ(dim().src_y, sy);
    // After a single click the take-point flag is 0, so the next double click executes without
    // storing its own point.
    EXPECT_EQ(edt__dim_take_point(), 0);
    EXPECT_EQ(runs_creext, 0);

    ASSERT_EQ(press(1, 2, 5 * MOUSE_INCH, 2 * MOUSE_INCH), E_OK);
    EXPECT_EQ(runs_creext, 1) << "the double click executes";
    EXPECT_EQ(dim().src_x, sx) << "without storing its own point";
    EXPECT_EQ(dim().src_y, sy);
    // The double click sets the flag back to 1 once it has executed.
    EXPECT_EQ(edt__dim_take_point(), 1);
    EXPECT_EQ(dim().pick_mode, EDT_DIM_PICK_POINT);
    EXPECT_TRUE(shown(page)) << "the popup stays open";
    (void)ex;
    (void)ey;
}

TEST_F(DimMouse, a_middle_click_lets_the_double_click_take_its_own_point)
{
    register_table();
    choose_oper(EDT_DIM_OPER_CREPNT);
    ASSERT_EQ(press(1, 1, 3 * MOUSE_INCH, MOUSE_INCH), E_OK);
    ASSERT_EQ(edt__dim_take_point(), 0);
    // A middle click sets the take-point flag back to 1, so the following double click stores its
    // own snapped point before executing.
    ASSERT_EQ(press(2, 1, 3 * MOUSE_INCH, MOUSE_INCH), E_OK);
    EXPECT_EQ(edt__dim_take_point(), 1);
    int x = 5 * MOUSE_INCH, y = 2 * MOUSE_INCH;
    ASSERT_EQ(edt__gsnap_snap(edt_num, gd, 1, 1, -1, &x, &y), E_OK);
    ASSERT_EQ(press(1, 2, 5 * MOUSE_INCH, 2 * MOUSE_INCH), E_OK);
    EXPECT_EQ(dim().src_x, x);
    EXPECT_EQ(dim().src_y, y);
    EXPECT_EQ(runs_creext, 1);
}

/* The box clicks of pick modes 2 and 5 return to the operation's pick
 * mode; a middle click puts the box back. */
TEST_F(DimMouse, a_box_click_returns_to_the_operations_pick_mode)
{
    // Each case gives the box button to press (grp_set_dim for EDT_DIM_PICK_BOX, otherwise
    // grp_set_ang), the button then clicked, the pick mode expected afterwards and whether the
    // previous box should be put back.
    struct {
        const char *id;
        int oper, mode, button;
        int after;
        bool restored;
    } cases[] = {
        {"dimension box, change", EDT_DIM_OPER_CHANGE, EDT_DIM_PICK_BOX, 1, EDT_DIM_PICK_DIM, false},
        {"dimension box, add", EDT_DIM_OPER_ADD, EDT_DIM_PICK_BOX, 1, EDT_DIM_PICK_NONE, false},
        {"dimension box, middle", EDT_DIM_OPER_ADD, EDT_DIM_PICK_BOX, 2, EDT_DIM_PICK_NONE, true},
        {"angle box, change", EDT_DIM_OPER_CHANGE, EDT_DIM_PICK_ANG, 1, EDT_DIM_PICK_DIM, false},
        {"angle box, middle", EDT_DIM_OPER_CHANGE, EDT_DIM_PICK_ANG, 2, EDT_DIM_PICK_DIM, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        choose_oper(c.oper);
        QAbstractButton *b = button(c.mode == EDT_DIM_PICK_BOX ? "grp_set_dim" : "grp_set_ang", page);
        ASSERT_NE(b, nullptr);
        b->click();
        settle();
        edt_dim_struc &d = dim();
        ASSERT_EQ(d.pick_mode, c.mode);
        ASSERT_EQ(bg(b), active_pixel());
        // The box is set to (1, 1) and the previous box to (2, 2) inches, so a restored box, a
        // moved one and one that followed the pointer can each be told apart.
        d.dim_x = d.ang_x = MOUSE_INCH;
        d.dim_y = d.ang_y = MOUSE_INCH;
        d.prev_dim_x = d.prev_ang_x = 2 * MOUSE_INCH;
        d.prev_dim_y = d.prev_ang_y = 2 * MOUSE_INCH;
        ASSERT_EQ(motion(4 * MOUSE_INCH, MOUSE_INCH), E_OK);
        const int *bx = c.mode == EDT_DIM_PICK_BOX ? &d.dim_x : &d.ang_x;
        const int *by = c.mode == EDT_DIM_PICK_BOX ? &d.dim_y : &d.ang_y;
        EXPECT_EQ(*bx, 4 * MOUSE_INCH) << "the box follows the pointer";
        // Clicked at (3, 2): a left click is expected to leave the box there, a middle click to
        // put back (2, 2).
        ASSERT_EQ(press(c.button, 1, 3 * MOUSE_INCH, 2 * MOUSE_INCH), E_OK);
        EXPECT_EQ(d.pick_mode, c.after);
        if (c.restored) {
            EXPECT_EQ(*bx, 2 * MOUSE_INCH);
            EXPECT_EQ(*by, 2 * MOUSE_INCH);
        } else {
            EXPECT_EQ(*bx, 3 * MOUSE_INCH);
            EXPECT_EQ(*by, 2 * MOUSE_INCH);
        }
        EXPECT_NE(bg(b), active_pixel()) << "the button given back its look";
    }
}

TEST_F(DimMouse, a_double_click_with_no_dimension_chosen_picks_the_nearest_and_executes)
{
    register_table();
    choose_oper(EDT_DIM_OPER_CHANGE);
    // -1 means no dimension is chosen yet, which is the case the double click must settle by
    // picking the nearest.
    ASSERT_EQ(dim().dim_index, -1);
    /* the dimension of pad 1 to pad 2 has its box nearest to the middle of
     * the two pads */
    rel_elem *rels = nullptr;
    int n = 0, ind = -1;
    ASSERT_EQ(dml__rel_get(relid, &rels, &n), E_OK);
    // The first live dimension relation; its index is later compared with the one dim_change
    // receives.
    for (int i = 0; i < n && ind < 0; i++)
        if (!rels[i].deleted && rels[i].rel_type == DML_REL_TYPE_DIM)
            ind = i;
    ASSERT_GE(ind, 0);
    const rel_elem re = rels[ind];
    dml__rel_arr_free(rels, n);
    /* beside its box */
    const int x = re.grp.dim_x + MOUSE_INCH / 50, y = re.grp.dim_y - MOUSE_INCH / 50;
    int nearest = -1, dist = 0;
    // Confirms with the library's own search that this relation really is the nearest, so the
    // click's outcome does not depend on an unchecked premise.
    ASSERT_EQ(dml__rel_nearest_dim(relid, 0, x, y, &nearest, &dist), E_OK);
    ASSERT_EQ(nearest, ind);
    const int bells = edt__gdi_bells();
    ASSERT_EQ(press(1, 2, x, y), E_OK);
    EXPECT_EQ(bells_since(bells), 0);
    EXPECT_EQ(dim().dst_ind, re.dim.dst.index) << "the nearest dimension was loaded";
    EXPECT_EQ(runs_change, 1);
    // Guarded so the index is compared only when dim_change actually ran.
    if (runs_change) {
        EXPECT_EQ(last_change_index, ind);
    }
    EXPECT_EQ(dim().dim_index, -1) << "forgotten after the execution";
}

TEST_F(DimMouse, point_collection_by_clicks)
{
    const int p = ext_pad(4, 1);
    ASSERT_EQ(dml__fatr_set_extended(top, 0, 9), E_OK); /* line 0 numbered */
    choose_oper(EDT_DIM_OPER_CONNECT);
    ASSERT_EQ(dim().pick_mode, EDT_DIM_PICK_P2P);

    /* two clicks beside the same pad: one point, the pad's centre */
    ASSERT_EQ(press(1, 1, 4 * MOUSE_INCH + MOUSE_INCH / 100, MOUSE_INCH - MOUSE_INCH / 100), E_OK);
    ASSERT_EQ(press(1, 1, 4 * MOUSE_INCH - MOUSE_INCH / 100, MOUSE_INCH), E_OK);
    EXPECT_EQ(points(), (std::vector<int>{4 * MOUSE_INCH, MOUSE_INCH, 4 * MOUSE_INCH, MOUSE_INCH}))
        << "a picked point and the trailing one";
    (void)p;
    /* the trailing point follows the pointer */
    ASSERT_EQ(motion(5 * MOUSE_INCH, 2 * MOUSE_INCH), E_OK);
    EXPECT_EQ(points(), (std::vector<int>{4 * MOUSE_INCH, MOUSE_INCH, 5 * MOUSE_INCH, 2 * MOUSE_INCH}));

    /* near the numbered line: the bell, nothing added */
    const int bells = edt__gdi_bells();
    ASSERT_EQ(press(1, 1, (int)(1.2 * MOUSE_INCH), MOUSE_INCH / 2), E_OK);
    EXPECT_EQ(bells_since(bells), 1);
    EXPECT_EQ(dim().p2p_num_pnts, 2);

    /* a free point, then middle clicks: three entries leave two, two none */
    ASSERT_EQ(press(1, 1, 5 * MOUSE_INCH, 2 * MOUSE_INCH), E_OK);
    ASSERT_EQ(dim().p2p_num_pnts, 3);
    ASSERT_EQ(press(2, 1, 5 * MOUSE_INCH, 2 * MOUSE_INCH), E_OK);
    EXPECT_EQ(dim().p2p_num_pnts, 2);
    ASSERT_EQ(press(2, 1, 5 * MOUSE_INCH, 2 * MOUSE_INCH), E_OK);
    EXPECT_EQ(dim().p2p_num_pnts, 0);
    EXPECT_EQ(dim().p2p_pnts, nullptr);
}

TEST_F(DimMouse, button_3_and_pick_modes_without_a_click_change_nothing)
{
    choose_oper(EDT_DIM_OPER_ADD);
    ASSERT_EQ(jox__edt_guide(edt_num, "untouched"), E_OK);
    int x = 3 * MOUSE_INCH, y = MOUSE_INCH;
    // A byte copy of the whole state, compared with memcmp after the press to show that no field
    // changed.
    const edt_dim_struc before = dim();
    // Called directly with one click of button 3, bypassing the dispatch; the status is E_OK
    // though nothing happens.
    EXPECT_EQ(edt__dim_press(edt_num, gd, 1, 3, 0, &x, &y, nullptr), E_OK);
    EXPECT_EQ(std::memcmp(&before, &dim(), sizeof(before)), 0);
    EXPECT_EQ(guide(), "untouched ");
    /* a middle click in pick mode 0 does nothing either, not even the prompt */
    EXPECT_EQ(press(2, 1, x, y), E_OK);
    EXPECT_EQ(guide(), "untouched ");
    /* a press without the popup is refused */
    dim().page_num = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__dim_press(edt_num, gd, 1, 1, 0, &x, &y, nullptr), EDT_DIM_STATUS_ARG);
    const std::string err = testing::internal::GetCapturedStderr();
    dim().page_num = page;
    // A negative editor number is refused with the same status.
    EXPECT_EQ(edt__dim_press(-1, gd, 1, 1, 0, &x, &y, nullptr), EDT_DIM_STATUS_ARG);
}

/* Each pick mode's prompt in the guide line and pointer on the main area. */
TEST_F(DimMouse, each_pick_mode_shows_its_prompt_and_pointer)
{
    // Each case sets an operation and pick mode directly and gives the expected guide text and the
    // cursor glyph number to build the expected pointer from.
    struct {
        int oper, mode;
        const char *prompt;
        int glyph;
    } cases[] = {
        {EDT_DIM_OPER_ADD, 0, "Add a dimension; <M1><M1> Execute", 34},
        {EDT_DIM_OPER_DEL_ALL, 0, "Delete all dimensions", 34},
        {EDT_DIM_OPER_CREPNT, 1, "<M1> - Select point location; <M1><M1> Execute", 34},
        {EDT_DIM_OPER_ADD, 2, "<M1> - Select Dimension Box location; <M1><M1> Execute", 34},
        {EDT_DIM_OPER_CHANGE, 3, "<M1> - Select a Dimension Box; <M1><M1> Execute", 68},
        {EDT_DIM_OPER_CONNECT, 4, "<M1> - Select a Point", 68},
        {EDT_DIM_OPER_ADD, 5, "<M1> - Select Angle Box location; <M1><M1> Execute", 34},
        {EDT_DIM_OPER_ADD, 6, "<M1> - Select a Point to calculate distance", 40},
    };
    QWidget *area = widget("main_da");
    ASSERT_NE(area, nullptr);
    for (auto &c : cases) {
        SCOPED_TRACE(c.prompt);
        dim().oper = c.oper;
        dim().pick_mode = c.mode;
        ASSERT_EQ(edt__dim_prompt(edt_num), E_OK);
        ASSERT_EQ(edt__dim_pointer_shape(edt_num), E_OK);
        EXPECT_EQ(guide(), std::string(c.prompt) + " ");
        // The test owns the cursor it creates and deletes it at the end of each round.
        QCursor *want = static_cast<QCursor *>(gui__xqt_create_cursor(c.glyph));
        ASSERT_NE(want, nullptr);
        EXPECT_EQ(area->cursor().shape(), want->shape());
        // Bitmap cursors share one shape value, so their images are also compared to tell them
        // apart.
        if (want->shape() == Qt::BitmapCursor) {
            EXPECT_EQ(area->cursor().bitmap().toImage(), want->bitmap().toImage());
        }
        delete want;
    }
    // 7 lies outside the modes 0 to 6 above, so the pointer call is refused and its journal line
    // must contain "(0) at"; the mode is reset to 0 afterwards.
    dim().pick_mode = 7;
    std::string lines;
    EXPECT_EQ(journal([&] { return edt__dim_pointer_shape(edt_num); }, &lines), EDT_DIM_STATUS_ARG);
    EXPECT_NE(lines.find("(0) at"), std::string::npos) << lines;
    dim().pick_mode = 0;
}

TEST_F(DimMouse, a_distance_point_measures_and_returns_to_the_pick_mode)
{
    choose_oper(EDT_DIM_OPER_ADD);
    // The source is set through the popup's text field and then read into the dimension state, as
    // a user's entry would be.
    ASSERT_EQ(gui__page_set_text(page, "src_text", "f2"), E_OK); /* pad 1 at (1, 1) */
    ASSERT_EQ(edt__dim_read_popup(edt_num), E_OK);
    QAbstractButton *b = button("dist_sel", page);
    ASSERT_NE(b, nullptr);
    b->click();
    settle();
    ASSERT_EQ(dim().pick_mode, EDT_DIM_PICK_DIST);
    int x = 3 * MOUSE_INCH, y = 2 * MOUSE_INCH;
    // The expected offset is computed from the snapped point independently of the click, then
    // compared with what the click stored.
    ASSERT_EQ(edt__gsnap_snap(edt_num, gd, 1, 1, -1, &x, &y), E_OK);
    int dx = 0, dy = 0;
    ASSERT_EQ(edt__dim_measure_point(edt_num, x, y, &dx, &dy), E_OK);
    ASSERT_EQ(press(1, 1, 3 * MOUSE_INCH, 2 * MOUSE_INCH), E_OK);
    EXPECT_EQ(dim().pick_mode, EDT_DIM_PICK_NONE);
    EXPECT_EQ(dim().dx, dx);
    EXPECT_EQ(dim().dy, dy);
    char want[64] = "";
    // The expected popup text comes from the same size formatter, so the check does not depend on
    // unit or decimal settings.
    ASSERT_EQ(edt__size_to_s_inchmm(edt_num, dx, 1, want), E_OK);
    EXPECT_EQ(field_text(page, "dx_text"), want) << "the popup shows the distance";
}

/* ---- the group form and the parameters popup ---- */

TEST_F(DimMouse, set_dim_after_set_ang_moves_the_active_marking)
{
    // The two cases run in order, grp_set_ang first, so the second proves that pressing
    // grp_set_dim takes the marking off the angle button.
    choose_oper(EDT_DIM_OPER_CHANGE); /* both buttons shown */
    QAbstractButton *set_dim = button("grp_set_dim", page), *set_ang = button("grp_set_ang", page);
    ASSERT_NE(set_dim, nullptr);
    ASSERT_NE(set_ang, nullptr);
    struct {
        QAbstractButton *pressed, *other;
        int mode;
        const char *prompt;
    } cases[] = {{set_ang, set_dim, EDT_DIM_PICK_ANG, "<M1> - Select Angle Box location; <M1><M1> Execute"},
                 {set_dim, set_ang, EDT_DIM_PICK_BOX, "<M1> - Select Dimension Box location; <M1><M1> Execute"}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.mode);
        c.pressed->click();
        settle();
        EXPECT_EQ(dim().pick_mode, c.mode);
        EXPECT_EQ(bg(c.pressed), active_pixel());
        EXPECT_NE(bg(c.other), active_pixel());
        EXPECT_EQ(edt()->mouse_state, 19);
        EXPECT_EQ(guide(), std::string(c.prompt) + " ");
    }
}

TEST_F(DimMouse, prms_twice_shows_one_popup_whose_changes_leave_the_parameters)
{
    register_table();
    choose_oper(EDT_DIM_OPER_ADD);
    // Parameters set before the popup opens, so the form must be filled from them: option 1
    // "full", option 3 "empty".
    dim().grp_prm.dim_arrmode = 1;
    dim().grp_prm.dim_boxmode = 3;
    std::snprintf(dim().grp_prm.font_spec, sizeof(dim().grp_prm.font_spec), "%s", "cbi18");
    QAbstractButton *prms = button("grp_params", page);
    ASSERT_NE(prms, nullptr);
    prms->click();
    settle();
    // A positive screen number shows the parameters popup was built.
    const int screen = dim().grp_screen;
    ASSERT_GT(screen, 0);
    int pd = -1;
    ASSERT_EQ(gui__screen_page_num(screen, &pd), E_OK);
    EXPECT_TRUE(shown(pd));
    /* set from the tool's parameters */
    int opt = -1;
    ASSERT_EQ(gui__page_get_option(pd, "dim_arrmode", &opt), E_OK);
    EXPECT_EQ(opt, 1);
    ASSERT_EQ(gui__page_get_option(pd, "dim_boxmode", &opt), E_OK);
    EXPECT_EQ(opt, 3);
    ASSERT_EQ(gui__page_get_option(pd, "font_type", &opt), E_OK);
    EXPECT_EQ(opt, 2);
    ASSERT_EQ(gui__page_get_option(pd, "font_size", &opt), E_OK);
    EXPECT_EQ(opt, 3);

    /* hidden, then pressed again: the same screen, shown once */
    ASSERT_EQ(gui__page_hide(pd), E_OK);
    dim().grp_screen = -1; /* as after the Dimensions Popup was rebuilt */
    prms->click();
    settle();
    EXPECT_EQ(dim().grp_screen, screen);
    EXPECT_TRUE(shown(pd));
    int again = -1;
    ASSERT_EQ(gui__screen_find(edt_num, "dim_grp_params", &again), E_OK);
    EXPECT_EQ(again, screen);

    /* an element changed by the user sets its field only */
    const grp_prm before = dim().grp_prm;
    // A preview is drawn first so the rubber-band item count has something to compare.
    ASSERT_EQ(edt__dim_preview(edt_num, 0, 1), E_OK);
    int items_before = 0;
    ASSERT_EQ(edt__gdisp_rb_count(edt_num, -1, &items_before), E_OK);
    QAbstractButton *bold = choice(pd, "font_style", 0);
    ASSERT_NE(bold, nullptr);
    bold->click();
    settle();
    // The choice is read back through the command's arguments, found by the name "dim_grp_params".
    int field = -1;
    gen_line_arg_struc a{};
    a.name = "font_style";
    a.val.p = &field;
    int cnum = -1;
    ASSERT_EQ(gen__line_find("dim_grp_params", edt_num, &cnum), E_OK);
    ASSERT_EQ(gen__line_get_args(cnum, &a, 1, 0), E_OK);
    EXPECT_EQ(field, 0) << "the field took the choice";
    // Only the form field changed; the tool's parameters are compared byte for byte with the copy
    // taken before.
    EXPECT_EQ(std::memcmp(&before, &dim().grp_prm, sizeof(before)), 0) << "grp_prm unchanged";
    int items_after = 0;
    ASSERT_EQ(edt__gdisp_rb_count(edt_num, -1, &items_after), E_OK);
    EXPECT_EQ(items_after, items_before) << "the preview untouched";
    EXPECT_EQ(runs_add + runs_change, 0) << "no command ran";
}

TEST_F(DimMouse, without_a_table_the_parameters_popup_is_refused)
{
    // No table is registered here, so the parameters callback has no command to build its form
    // from.
    choose_oper(EDT_DIM_OPER_ADD);
    testing::internal::CaptureStderr();
    const int status = edt__dim_grp_params_cb(page, "grp_params", nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(status, E_OK);
    // After the refusal grp_screen stays -1 and no screen named "dim_grp_params" exists.
    EXPECT_EQ(dim().grp_screen, -1);
    int s = -1;
    ASSERT_EQ(gui__screen_find(edt_num, "dim_grp_params", &s), E_OK);
    EXPECT_EQ(s, -1) << "no half-built screen is left";
}

} // namespace

/* ---- point connections ---- */

namespace
{

// A line's start and end in database units.
struct seg {
    int x1, y1, x2, y2;
};

// Adds three extension pads to each test's copy and checks that their numbers are consecutive, so
// ranges can be written as na to na + 2.
class DimP2p : public DimMouse
{
protected:
    // Indices returned by ext_pad, not pad numbers; ext_num turns them into numbers.
    int a = -1, b = -1, c = -1; /* pads at (4, 1), (5, 1), (4.5, 2.5) */
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DimMouse::SetUp());
        a = ext_pad(4, 1);
        b = ext_pad(5, 1);
        c = ext_pad(4.5, 2.5);
        ASSERT_EQ(ext_num(b), ext_num(a) + 1);
        ASSERT_EQ(ext_num(c), ext_num(a) + 2);
    }
    /* The r10 lines from feature first on, as segments. */
    std::vector<seg> lines_from(int first)
    {
        std::vector<seg> v;
        const int n = count_features();
        for (int i = first; i < n; i++) {
            dml_f_struc f{};
            EXPECT_EQ(dml__f_get(top, i, &f, __FILE__, __LINE__), E_OK);
            if (F_TYPE(&f) == DML_F_TYPE_LINE)
                v.push_back({f.f.line.xs, f.f.line.ys, f.f.line.xe, f.f.line.ye});
            dml__f_arr_free(&f, 1);
        }
        return v;
    }
    /* Whether a segment joins the centres of two of the pads (either way). */
    static bool joins(const seg &s, double ax, double ay, double bx, double by)
    {
        // A tolerance of 10 units on each axis absorbs the rounding of converted positions such as
        // 4.5 inches.
        auto at = [](int x, int y, double px, double py) {
            return std::abs(x - px * MOUSE_INCH) <= 10 && std::abs(y - py * MOUSE_INCH) <= 10;
        };
        return (at(s.x1, s.y1, ax, ay) && at(s.x2, s.y2, bx, by)) || (at(s.x1, s.y1, bx, by) && at(s.x2, s.y2, ax, ay));
    }
    // For example range(1, 7, 9) gives "p2p_auto,p2p_auto_connect_last=1,p2p_from=7,p2p_to=9".
    std::string range(int connect_last, int from, int to)
    {
        return "p2p_auto,p2p_auto_connect_last=" + std::to_string(connect_last) + ",p2p_from=" + std::to_string(from) +
               ",p2p_to=" + std::to_string(to);
    }
};

TEST_F(DimP2p, p2p_auto_over_three_pads_with_connect_last_closes_a_triangle_over_two_not)
{
    register_table();
    // The online check is set here because the worker refuses without it.
    edt()->ochk = &ochk;
    const int na = ext_num(a);
    struct {
        const char *id;
        int connect_last, from, to;
        std::vector<std::vector<double>> edges; /* pad centres joined */
    } cases[] = {
        {"three, closed", 1, na, na + 2, {{4, 1, 5, 1}, {5, 1, 4.5, 2.5}, {4.5, 2.5, 4, 1}}},
        {"three, open", 0, na, na + 2, {{4, 1, 5, 1}, {5, 1, 4.5, 2.5}}},
        {"two, connect last: not closed", 1, na, na + 1, {{4, 1, 5, 1}}},
        {"one: nothing", 1, na + 2, na + 2, {}},
    };
    for (auto &k : cases) {
        SCOPED_TRACE(k.id);
        // Counts are taken before each case, since the cases run one after another on the same
        // copy and add to it.
        const int first = count_features();
        const int dims = count_rels(DML_REL_TYPE_DIM);
        ASSERT_EQ(run_edt(range(k.connect_last, k.from, k.to)), E_OK);
        EXPECT_EQ(runs_p2p, 1);
        runs_p2p = 0;
        const std::vector<seg> made = lines_from(first);
        ASSERT_EQ(made.size(), k.edges.size());
        for (const auto &e : k.edges) {
            bool found = false;
            for (const seg &s : made)
                found = found || joins(s, e[0], e[1], e[2], e[3]);
            EXPECT_TRUE(found) << e[0] << "," << e[1] << " to " << e[2] << "," << e[3];
        }
        // Each line made is expected to bring exactly two new dimension relations.
        EXPECT_EQ(count_rels(DML_REL_TYPE_DIM) - dims, 2 * (int)k.edges.size()) << "two zero dimensions a line";
    }
}

TEST_F(DimP2p, without_the_online_check_nothing_is_joined)
{
    register_table();
    // Feature and relation counts before the call; neither may change after the refusal.
    const int features = count_features(), rels = count_rels(DML_REL_TYPE_DIM) + count_rels(DML_REL_TYPE_CON);
    std::string lines;
    ASSERT_EQ(journal([&] { return edt__dim_p2p_auto_exec(edt_num, 1, ext_num(a), ext_num(c)); }, &lines),
              EDT_DIM_STATUS_ARG);
    // The refusal's journal line must name the failed L_PTR(ochk) test.
    EXPECT_NE(lines.find("(L_PTR(ochk)) at"), std::string::npos) << lines;
    EXPECT_EQ(count_features(), features);
    EXPECT_EQ(count_rels(DML_REL_TYPE_DIM) + count_rels(DML_REL_TYPE_CON), rels);
}

/* Under the viewer's own tables "p2p_auto" is refused and nothing changes. */
TEST_F(DimP2p, the_viewer_refuses_p2p_auto)
{
    // The online check is set, so the refusal comes from the missing command and not from the
    // check.
    edt()->ochk = &ochk;
    choose_oper(EDT_DIM_OPER_CONNECT);
    QAbstractButton *automatic = choice(page, "p2p_auto_mode", 0);
    ASSERT_NE(automatic, nullptr);
    automatic->click();
    settle();
    ASSERT_EQ(dim().p2p_auto, 1);
    const int features = count_features(), rels = count_rels(DML_REL_TYPE_DIM);
    std::string lines;
    // No table is registered, so the execution runs under the editor's own tables, returns 8008
    // and journals the name p2p_auto.
    EXPECT_EQ(journal([&] { return edt__dim_execute(edt_num, 1); }, &lines), 8008);
    EXPECT_NE(lines.find("p2p_auto"), std::string::npos) << lines;
    EXPECT_EQ(count_features(), features);
    EXPECT_EQ(count_rels(DML_REL_TYPE_DIM), rels);
}

TEST_F(DimP2p, clicked_pads_are_joined_by_the_double_click)
{
    edt()->ochk = &ochk;
    choose_oper(EDT_DIM_OPER_CONNECT);
    const int first = count_features();
    /* beside every pad: nothing is joined */
    ASSERT_EQ(press(1, 1, 3 * MOUSE_INCH, 2 * MOUSE_INCH), E_OK);
    ASSERT_EQ(press(1, 1, (int)(3.5 * MOUSE_INCH), (int)(2.5 * MOUSE_INCH)), E_OK);
    ASSERT_EQ(press(1, 2, (int)(3.5 * MOUSE_INCH), (int)(2.5 * MOUSE_INCH)), E_OK);
    EXPECT_EQ(count_features(), first);
    EXPECT_EQ(dim().p2p_num_pnts, 0);
    /* a, b, then c by a double click */
    ASSERT_EQ(press(1, 1, 4 * MOUSE_INCH, MOUSE_INCH), E_OK);
    ASSERT_EQ(press(1, 1, 5 * MOUSE_INCH, MOUSE_INCH), E_OK);
    ASSERT_EQ(press(1, 1, (int)(4.5 * MOUSE_INCH), (int)(2.5 * MOUSE_INCH)), E_OK);
    ASSERT_EQ(press(1, 2, (int)(4.5 * MOUSE_INCH), (int)(2.5 * MOUSE_INCH)), E_OK);
    const std::vector<seg> made = lines_from(first);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(joins(made[0], 4, 1, 5, 1) || joins(made[1], 4, 1, 5, 1));
    EXPECT_TRUE(joins(made[0], 5, 1, 4.5, 2.5) || joins(made[1], 5, 1, 4.5, 2.5));
    EXPECT_EQ(dim().p2p_num_pnts, 0);
    EXPECT_EQ(dim().p2p_pnts, nullptr);
}

/* The automatic mode's preview of a range: the pads' centres, closed
 * with "Connect to first" only for more than two. */
TEST_F(DimP2p, the_range_preview_holds_the_pads_in_number_order)
{
    choose_oper(EDT_DIM_OPER_CONNECT);
    const int na = ext_num(a);
    struct {
        const char *id;
        bool con;
        int from, to;
        std::vector<int> pts;
    } cases[] = {
        {"three, closed",
         true,
         na,
         na + 2,
         {4 * MOUSE_INCH, MOUSE_INCH, 5 * MOUSE_INCH, MOUSE_INCH, (int)(4.5 * MOUSE_INCH), (int)(2.5 * MOUSE_INCH),
          4 * MOUSE_INCH, MOUSE_INCH}},
        {"three, open",
         false,
         na,
         na + 2,
         {4 * MOUSE_INCH, MOUSE_INCH, 5 * MOUSE_INCH, MOUSE_INCH, (int)(4.5 * MOUSE_INCH), (int)(2.5 * MOUSE_INCH)}},
        {"two, not closed",
         true,
         na + 1,
         na + 2,
         {5 * MOUSE_INCH, MOUSE_INCH, (int)(4.5 * MOUSE_INCH), (int)(2.5 * MOUSE_INCH)}},
        {"one: a point, no line", true, na, na, {4 * MOUSE_INCH, MOUSE_INCH}},
        {"no bounds: every numbered pad",
         true,
         0,
         0,
         {4 * MOUSE_INCH, MOUSE_INCH, 5 * MOUSE_INCH, MOUSE_INCH, (int)(4.5 * MOUSE_INCH), (int)(2.5 * MOUSE_INCH),
          4 * MOUSE_INCH, MOUSE_INCH}},
    };
    QAbstractButton *automatic = choice(page, "p2p_auto_mode", 0);
    ASSERT_NE(automatic, nullptr);
    automatic->click();
    settle();
    ASSERT_EQ(dim().p2p_auto, 1);
    for (auto &k : cases) {
        SCOPED_TRACE(k.id);
        // The checkbox toggles on each click, so it is clicked only when its state differs from
        // the case.
        QAbstractButton *con = choice(page, "p2p_con_mode", 0);
        ASSERT_NE(con, nullptr);
        if (con->isChecked() != k.con) {
            con->click();
            settle();
        }
        ASSERT_EQ(dim().p2p_con, k.con ? 1 : 0);
        // A bound of 0 leaves the field empty, the case where every numbered pad is taken; other
        // bounds are written as "P" followed by the number.
        const std::string from = k.from ? "P" + std::to_string(k.from) : "",
                          to = k.to ? "P" + std::to_string(k.to) : "";
        ASSERT_EQ(gui__page_set_text(page, "p2p_from_text", from.c_str()), E_OK);
        ASSERT_EQ(gui__page_set_text(page, "p2p_to_text", to.c_str()), E_OK);
        // The callback is called as if the to field had just been edited, to rebuild the preview
        // from both fields.
        ASSERT_EQ(edt__dim_p2p_range_cb(page, "p2p_to_text", nullptr), E_OK);
        ASSERT_EQ(dim().p2p_from, k.from);
        EXPECT_EQ(points(), k.pts);
        int items = 0;
        ASSERT_EQ(edt__gdisp_rb_count(edt_num, -1, &items), E_OK);
        // Each point is two ints, so more than two ints means at least two points and thus a line
        // to draw.
        EXPECT_EQ(items > 0, k.pts.size() > 2) << "lines only between two points or more";
    }
}

} // namespace
