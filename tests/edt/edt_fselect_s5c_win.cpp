/* Move triplets (mouse state 123 and "move_triplets"), the frames of the
 * feature that stopped a track edit, design to rout and cutting data, in a
 * real editor window, offscreen, each test on its own copy of the job "sel"
 * with its own tracks drawn on top beside the job's features. A test-only
 * table registers the commands, a test online-check record stands for the
 * full system's; the viewer's own tables refuse them. */
#include "edt_fselect_cmd_fixture.h"
#include "edt_fselect_answers.h"
#include "edt_fselect_fixture_util.h"
#include "edt_view_fixture.h"
#include "edt_win_util.h"

#include <QImage>
#include <climits>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace edt_fx;

namespace {

/* ---- the test table of the commands ---- */

static const char *const tri_dirs[] = {"positive", "negative"};
// The options are picked by their index in these arrays, so the option tables must keep this
// order; s5c_yes_no puts "Yes" at index 0, which h_cut reads as true.
static const char *const tri_modes[] = {"fixed length", "fixed angle"};
static const char *const s5c_yes_no[] = {"Yes", "No"};

// Builds one integer field row with the given name and default, bounded to plus or minus
// 2147483647, the int range without INT_MIN.
#define S5_INT(n, d)                                                                                                   \
    {                                                                                                                  \
        .type = GEN_LINE_INT, .name = (n), .def = (d), .min_val = -2147483647.0, .max_val = 2147483647.0               \
    }

// The field names and their order match the argument names that h_tri reads: a distance, then two
// options that default to "positive" and "fixed length".
gen_line_field_struc f_tri[] = {FCF_DIST("shift"), FCF_OPT("direction", "positive", tri_dirs),
                                FCF_OPT("mode", "fixed length", tri_modes)};
// Both tolerances default to "0", so a bare sel_design2rout reads zero tolerances.
gen_line_field_struc f_d2r[] = {S5_INT("con_tol", "0"), S5_INT("rad_tol", "0")};
// Two integer tolerances, then five yes/no options that all default to "No"; h_cut reads the
// options in this order into opts[0..4].
gen_line_field_struc f_cut[] = {S5_INT("con_tol", "0"),
                                S5_INT("rad_tol", "0"),
                                FCF_OPT("filter_overlaps", "No", s5c_yes_no),
                                FCF_OPT("use_order", "No", s5c_yes_no),
                                FCF_OPT("delete_doubles", "No", s5c_yes_no),
                                FCF_OPT("ignore_width", "No", s5c_yes_no),
                                FCF_OPT("ignore_holes", "No", s5c_yes_no)};

/* What each "move_triplets" run was given. */
std::string &s5c_issued()
{
    // A single static string lives for the whole run. SetUp clears it before each test, and each
    // move_triplets run appends "move_triplets <shift> <direction> <mode>;". Tests read it with
    // sscanf from the start, so only the first run of a test is checked.
    static std::string s;
    return s;
}

// Reads the three arguments into the move_triplets member of a zeroed fselect, logs what was
// given, and hands the record to fsel_cmd_fx::run. The log is written only after the arguments are
// read.
int h_tri(int cnum, int group)
{
    fselect fs{};
    auto &t = fs.u.move_triplets;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 3, "shift", JOX_ARG_SIZE, &t.shift, "direction", JOX_ARG_OPTION,
                                      &t.direction, "mode", JOX_ARG_OPTION, &t.mode));
    // TRI_MODE_FIXANGLE gets op 43, and any other mode value gets 44.
    fs.op = t.mode == TRI_MODE_FIXANGLE ? 43 : 44;
    // Direction and mode go into the log as their numbers, so tests compare them with
    // DIRECTION_POS/NEG and TRI_MODE_* rather than with the option words.
    s5c_issued() += "move_triplets " + std::to_string(t.shift) + " " + std::to_string(t.direction) + " " +
                    std::to_string(t.mode) + ";";
    return fsel_cmd_fx::run(group, fs);
}

int h_d2r(int cnum, int group)
{
    // A zeroed record with op 29 and the two tolerances as read; nothing else of design2rout is
    // set here.
    fselect fs{};
    fs.op = 29;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "con_tol", JOX_ARG_INT, &fs.u.design2rout.con_tol, "rad_tol",
                                      JOX_ARG_INT, &fs.u.design2rout.rad_tol));
    return fsel_cmd_fx::run(group, fs);
}

int h_cut(int cnum, int group)
{
    // The five options are read into ints and turned into bools afterwards. Each slot starts at 1
    // ("No") and becomes true only when it reads index 0 ("Yes"). For example, use_order=Yes gives
    // opts[1] == 0, so use_order is true, while an option not given stays false.
    fselect fs{};
    fs.op = 33;
    auto &c = fs.u.cut_data;
    int opts[5] = {1, 1, 1, 1, 1};
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 7, "con_tol", JOX_ARG_INT, &c.con_tol, "rad_tol", JOX_ARG_INT,
                                      &c.rad_tol, "filter_overlaps", JOX_ARG_OPTION, &opts[0], "use_order",
                                      JOX_ARG_OPTION, &opts[1], "delete_doubles", JOX_ARG_OPTION, &opts[2],
                                      "ignore_width", JOX_ARG_OPTION, &opts[3], "ignore_holes", JOX_ARG_OPTION,
                                      &opts[4]));
    c.filter_overlaps = opts[0] == 0;
    c.use_order = opts[1] == 0;
    c.delete_doubles = opts[2] == 0;
    c.ignore_width = opts[3] == 0;
    c.ignore_holes = opts[4] == 0;
    return fsel_cmd_fx::run(group, fs);
}

// The rows sit in a static array, so the storage handed to jox__comm_register_group outlives this
// call. Each call returns the same rows and writes their count through num_p.
gen_line_comm_struc *table(int *num_p)
{
    static gen_line_comm_struc t[] = {
        FCF_ROW("move_triplets", h_tri, f_tri),
        FCF_ROW("sel_design2rout", h_d2r, f_d2r),
        FCF_ROW("sel_cut_data", h_cut, f_cut),
    };
    *num_p = FCF_LEN(t);
    return t;
}

std::string &s5c_job_name()
{
    // The job name shared by SetUp's open_fresh and fresh_s5c_step, which copies the job under
    // this name.
    static std::string n;
    return n;
}

/* The extension number that marks features of dimensions. */
void define_extension_attr(const std::string &dir)
{
    // Opening the stream truncates any existing misc/userattr in the copy. It then declares the
    // integer feature attribute .extended, from -1 to 100000 with default 0. The design-to-rout
    // test sets it on one line and expects that line to be left alone.
    std::ofstream out(dir + "/misc/userattr");
    out << "INTEGER {\n    NAME=.extended\n    PROMPT=Extension number\n    MIN_VAL=-1\n    MAX_VAL=100000\n"
           "    ENTITY=FEATURE\n    DEF=0\n    GROUP=Dimensions\n}\n";
}

int fresh_s5c_step()
{
    // Copies job "sel" under the shared name, into step "s". define_extension_attr, whose
    // signature takes the copy's directory, is passed along with it.
    return open_job_copy("sel", s5c_job_name().c_str(), "s", define_extension_attr);
}

/* The three lines of one triplet on the layer. */
struct tri_lines {
    // The indices that add_line returned for the start stub, the middle line and the end stub.
    // They are consecutive because triplet adds them in that order.
    int s, m, e;
};

class S5c : public fsel_util_fx::SelEditor
{
protected:
    // The order matters here. First the job copy is opened and zoomed. Then the fixture's command
    // table and this file's group are registered. Then the log is cleared and the editor is
    // attached. Mouse mode 15 is set last; it is the mode that refused starts and finished
    // gestures must come back to. If open_fresh fails, the rest is skipped, because every later
    // step needs the window.
    void SetUp() override
    {
        open_fresh(s5c_job_name(), "s5cj", fresh_s5c_step);
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(zoom_main());
        ASSERT_EQ(fsel_cmd_fx::register_table(edt_num), E_OK);
        int n = 0;
        gen_line_comm_struc *t = table(&n);
        ASSERT_EQ(jox__comm_register_group(edt_num, t, n), E_OK);
        s5c_issued().clear();
        fsel_util_fx::attach_editor(edt_num);
        ASSERT_EQ(jox__edt_set_mouse_mode(edt_num, 15), E_OK);
        ASSERT_EQ(edt__gdi_apply_mouse_mode(edt_num), E_OK);
    }
    void TearDown() override
    {
        // Viewer mode and the editor's own question routine are put back before the editor is
        // released, whatever the test changed. JobEditor::TearDown runs last.
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        edt__fselect_set_question_rtn(jox__edt_question);
        fsel_util_fx::release_editor(edt_num);
        JobEditor::TearDown();
    }
    int stp()
    {
        return edt()->stpid;
    }
    int lyr(const char *name)
    {
        return fsel_util_fx::lyr_of(edt_num, stp(), name);
    }
    /* Every live feature of a layer: type, position, symbol, polarity. */
    std::string feats(const char *name)
    {
        return fsel_util_fx::feats_of(lyr(name));
    }
    dml_f_struc get(const char *name, int ind)
    {
        return fsel_util_fx::feat_get(lyr(name), ind);
    }
    int add_line(int xs, int ys, int xe, int ye, int sym = -1, int polarity = 0)
    {
        // Feature 13 of the job's top layer is the template, and the new line keeps its other
        // attributes. A negative sym keeps the template's symbol, while polarity is always
        // written, positive by default. The copy is freed once it has been added.
        dml_f_struc f = get("top", 13);
        f.f.line.xs = xs;
        f.f.line.ys = ys;
        f.f.line.xe = xe;
        f.f.line.ye = ye;
        if (sym >= 0)
            f.sym = sym;
        F_SET_POLARITY(&f, polarity);
        int ind = -1;
        EXPECT_EQ(dml__f_add(lyr("top"), &f, &ind, nullptr), E_OK);
        dml__f_arr_free(&f, 1);
        return ind;
    }
    /* A middle line of half an inch centred at (cx, cy) at an angle, with
     * a short line joined at each end across it. */
    tri_lines triplet(double cy, double deg, double cx = 2.55, int polarity = 0)
    {
        // (ux, uy) runs along the line and (px, py) is that direction turned 90 degrees
        // counter-clockwise. Example: cy 0.5 and deg 0 give a middle line from (2.30, 0.5) to
        // (2.80, 0.5). Both stubs reach 0.03 inch toward y 0.47, so they lie on the same side,
        // below the line.
        const double a = deg * M_PI / 180, ux = std::cos(a), uy = std::sin(a), px = -uy, py = ux;
        const int xs = in(cx - 0.25 * ux), ys = in(cy - 0.25 * uy), xe = in(cx + 0.25 * ux), ye = in(cy + 0.25 * uy);
        const int stub = in(0.03);
        tri_lines t{};
        t.s = add_line(xs - (int)(px * stub), ys - (int)(py * stub), xs, ys);
        t.m = add_line(xs, ys, xe, ye, -1, polarity);
        t.e = add_line(xe, ye, xe - (int)(px * stub), ye - (int)(py * stub));
        return t;
    }
    void select(std::initializer_list<int> inds)
    {
        // A failed ASSERT inside the loop only leaves select, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        const int id = lyr("top");
        for (int i : inds)
            ASSERT_EQ(dml__f_select(id, i, 1), E_OK);
    }
    void also(const char *name, int slot)
    {
        // Makes another layer affected in the given slot by running editor commands through
        // run_edt. Tests use it to get two affected layers.
        fsel_util_fx::show_affected([this](const std::string &l) { return run_edt(l); }, name, slot);
    }
    // Holds the work layer while one frame case clears it, so that case's back step can restore
    // it.
    int kept_work = NULL_DID;
    edt_mv_tri_bundle_struc *rec()
    {
        // The editor's triplet-move record. Tests read its state, num, first_mline and mode, and
        // both read and write hl_ind, the index of the framed feature or -1.
        return edt__fselect_tri_rec(edt_num);
    }
    int press(int button, double x, double y)
    {
        // The point is given in inches and converted with in(). The 1 asks for a single press of
        // the given button.
        return edt__gdi_press(edt_num, gd, 1, button, 0, in(x), in(y), nullptr);
    }
    void undo()
    {
        fsel_util_fx::undo_newest(edt_num, true);
    }
    QImage grab()
    {
        // settle() comes first so pending redraws are painted before main_da is grabbed. An empty
        // image is returned if the widget is not found.
        settle();
        QWidget *w = widget("main_da", pd());
        return w ? w->grab().toImage() : QImage();
    }
    /* The window pixel of a world point. */
    QPoint pixel(double x, double y)
    {
        int px = 0, py = 0;
        EXPECT_EQ(gui__x_world_to_win(gd, in(x), in(y), &px, &py), E_OK);
        return {px, py};
    }
    static bool differ(const QImage &a, const QImage &b, int x, int y)
    {
        // Only RGB is compared; the mask 0xffffff drops alpha.
        return (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff);
    }
    static int differing(const QImage &a, const QImage &b)
    {
        return fsel_util_fx::differing(a, b);
    }
    /* The rows of one column, near a row, where two pictures differ. */
    static int band(const QImage &a, const QImage &b, QPoint at, int reach)
    {
        // The scan is clamped to the image. Example: at.y() 100 with reach 12 checks rows 88 to
        // 112. A horizontal frame crossing that column counts exactly its width in rows.
        int n = 0;
        for (int y = std::max(0, at.y() - reach); y <= std::min(a.height() - 1, at.y() + reach); y++)
            n += differ(a, b, at.x(), y);
        return n;
    }
    /* The items redrawn as the editor of the full system draws them. */
    QImage items_full()
    {
        // The frames of a refused feature appear only in this mode, and the viewer draws none. The
        // mode is switched back at once, so the rest of the test runs as the viewer.
        csn__ver_set_mode(CSN_VER_MODE_INITIAL);
        EXPECT_EQ(edt__gdisp_draw_items(edt_num), E_OK);
        QImage img = grab();
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        return img;
    }
};

/* ---- starting ---- */

TEST_F(S5c, the_start_checks_the_selection_and_stays_in_123_only_when_it_passes)
{
    // Each case builds its own lines, so one case's triplets never meet the next case's.
    struct tri_case {
        const char *id;
        std::function<std::vector<int>()> make; /* the lines to select */
        int status;
    };
    // Feature 0 of the job's top layer is not a line, which the "a pad" case relies on. The 57
    // lines sit 0.045 inch apart, from y 0.1 up to 2.62. The lone line of the last case has no
    // stubs.
    const tri_case cases[] = {
        {"two parallel joined lines",
         [this]() { return std::vector<int>{triplet(0.5, 0).m, triplet(0.8, 0).m}; }, E_OK},
        {"one line", [this]() { return std::vector<int>{triplet(0.5, 0).m}; }, EDT_FSELECT_STATUS_TRI_FEW},
        {"an arc",
         [this]() {
             // A copy of the middle line is turned into an arc from (2.3, 1.2) to (2.8, 1.2)
             // around (2.55, 1.2), a half circle. It is added as a new feature next to the line.
             const int m = triplet(0.5, 0).m;
             dml_f_struc f = get("top", m);
             F_SET_TYPE(&f, DML_F_TYPE_ARC);
             f.f.arc = {in(2.3), in(1.2), in(2.8), in(1.2), in(2.55), in(1.2)};
             int arc = -1;
             EXPECT_EQ(dml__f_add(lyr("top"), &f, &arc, nullptr), E_OK);
             return std::vector<int>{m, arc};
         },
         EDT_FSELECT_STATUS_TRI_NOT_LINE},
        {"a pad", [this]() { return std::vector<int>{0, triplet(0.5, 0).m}; }, EDT_FSELECT_STATUS_TRI_NOT_LINE},
        {"a negative line",
         [this]() { return std::vector<int>{triplet(0.5, 0).m, triplet(0.8, 0, 2.55, 1).m}; },
         EDT_FSELECT_STATUS_TRI_NEG},
        {"57 lines",
         [this]() {
             std::vector<int> m;
             for (int i = 0; i < 57; i++)
                 m.push_back(triplet(0.1 + 0.045 * i, 0).m);
             return m;
         },
         EDT_FSELECT_STATUS_TRI_MANY},
        {"10 and 40 degrees",
         [this]() { return std::vector<int>{triplet(0.5, 10).m, triplet(1.5, 40).m}; }, E_OK},
        {"0 and 50 degrees",
         [this]() { return std::vector<int>{triplet(0.5, 0).m, triplet(1.5, 50).m}; },
         EDT_FSELECT_STATUS_TRI_NOT_PARALLEL},
        {"a line without neighbours",
         [this]() {
             return std::vector<int>{triplet(0.5, 0).m, add_line(in(2.3), in(1.5), in(2.8), in(1.5))};
         },
         EDT_FSELECT_STATUS_TRI_NO_NEIGHBOUR},
    };
    // Features at indices from base upward are the ones a case added, and they are deleted after
    // it.
    int base = 0;
    ASSERT_EQ(dml__f_num_f(lyr("top"), &base), E_OK);
    for (const tri_case &c : cases) {
        SCOPED_TRACE(c.id);
        const std::vector<int> sel = c.make();
        for (int i : sel)
            ASSERT_EQ(dml__f_select(lyr("top"), i, 1), E_OK);
        // Stdout is captured because refused starts can print; the next test reads such a message.
        testing::internal::CaptureStdout();
        EXPECT_EQ(edt__fselect_tri_start(edt_num, TRI_MODE_FIXANGLE), c.status);
        testing::internal::GetCapturedStdout();
        if (c.status == E_OK) {
            EXPECT_EQ(edt()->mouse_state, 123);
            EXPECT_EQ(rec()->num, (int)sel.size());
            EXPECT_EQ(rec()->first_mline, sel[0]);
            EXPECT_EQ(rec()->mode, TRI_MODE_FIXANGLE);
            EXPECT_NE(text_of("guide_label").find("<M1> - Select source position"), std::string::npos)
                << text_of("guide_label");
        } else {
            EXPECT_EQ(edt()->mouse_state, 15) << "the former mouse mode is back";
        }
        // Only the no-neighbour refusal records a feature, the last selected line. hl_ind is then
        // reset so the next case starts with no frame.
        EXPECT_EQ(rec()->hl_ind, c.status == EDT_FSELECT_STATUS_TRI_NO_NEIGHBOUR ? sel.back() : -1);
        rec()->hl_ind = -1;
        // The mouse mode is reapplied and the selection cleared, so each case starts from the same
        // state.
        ASSERT_EQ(edt__gdi_apply_mouse_mode(edt_num), E_OK);
        edt__fselect_clear(edt_num, NULL_DID, 0, 1);
        /* the next case draws on a clean layer */
        int num = 0;
        ASSERT_EQ(dml__f_num_f(lyr("top"), &num), E_OK);
        for (int i = base; i < num; i++)
            ASSERT_EQ(dml__f_delete(lyr("top"), i, 1, 0, nullptr), E_OK);
    }
}

TEST_F(S5c, two_affected_layers_refuse_before_any_question_and_a_bad_mode_fails_the_check)
{
    /* nothing selected: one affected layer asks about all features first */
    EXPECT_EQ(edt__fselect_tri_start(edt_num, TRI_MODE_FIXLEN), EDT_FSELECT_STATUS_TRI_FEW);
    // With nothing selected and one affected layer, the start asks first and only then refuses for
    // too few lines.
    EXPECT_EQ(asked, "Operation will be performed on ALL features. Continue ?;");
    asked.clear();
    // Once a second layer is affected, the start refuses with EDT_FSELECT_STATUS_MULTI before
    // asking anything and leaves mode 15 in place.
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    EXPECT_EQ(edt__fselect_tri_start(edt_num, TRI_MODE_FIXLEN), EDT_FSELECT_STATUS_MULTI);
    EXPECT_EQ(asked, "");
    EXPECT_EQ(edt()->mouse_state, 15);
    testing::internal::CaptureStdout();
    // 2 is neither mode constant. The start fails its argument check, whose printed text is
    // matched below.
    const int status = edt__fselect_tri_start(edt_num, 2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, EDT_FSELECT_STATUS_ARG);
    EXPECT_NE(out.find("(mode == TRI_MODE_FIXLEN || mode == TRI_MODE_FIXANGLE)"), std::string::npos) << out;
}

/* ---- the gesture through the editor's input dispatch ---- */

TEST_F(S5c, source_and_target_clicks_draw_the_moved_triplets_and_issue_the_command)
{
    // Dragging from a's middle (2.55, 0.5) to y 1.0 moves everything by 0.5 inch. The middle lines
    // should then appear at 1.0 and 2.0; column x 2.4 crosses both middle lines, and y 1.25 lies
    // between them.
    const tri_lines a = triplet(0.5, 0), b = triplet(1.5, 0);
    ASSERT_NO_FATAL_FAILURE(select({a.m, b.m}));
    const std::string top = feats("top");
    ASSERT_EQ(edt__fselect_tri_start(edt_num, TRI_MODE_FIXLEN), E_OK);
    ASSERT_EQ(press(1, 2.55, 0.5), E_OK);
    EXPECT_EQ(rec()->state, 1);
    EXPECT_NE(text_of("guide_label").find("<M1> - Select target position"), std::string::npos);
    const QImage before = grab();
    ASSERT_EQ(edt__gdi_motion(edt_num, gd, 0, in(2.55), in(1.0)), E_OK);
    const QImage moved = grab();
    /* the moved middle lines at 1.0 and 2.0 follow the pointer; nothing is
     * drawn between them */
    for (double y : {1.0, 2.0}) {
        SCOPED_TRACE(y);
        EXPECT_GT(band(before, moved, pixel(2.4, y), 1), 0);
    }
    EXPECT_EQ(band(before, moved, pixel(2.4, 1.25), 3), 0);
    testing::internal::CaptureStdout();
    const int status = press(1, 2.55, 1.0);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, E_OK);
    EXPECT_EQ(edt()->mouse_state, 15) << "back to the control page's mouse mode";
    EXPECT_EQ(rec()->state, 0);
    // rfind with position 0 only matches at the start, so this checks that the log begins with the
    // command.
    ASSERT_EQ(s5c_issued().rfind("move_triplets ", 0), 0u) << s5c_issued();
    int shift = 0, dir = -1, mode = -1;
    ASSERT_EQ(std::sscanf(s5c_issued().c_str(), "move_triplets %d %d %d", &shift, &dir, &mode), 3);
    // A half-inch move gives U / 2 within 2 units, since U is one inch as the later test's 0.2 * U
    // shows.
    EXPECT_NEAR(shift, U / 2, 2);
    EXPECT_EQ(dir, DIRECTION_POS);
    EXPECT_EQ(mode, TRI_MODE_FIXLEN);
    /* the per-layer move is the full system's: reached, nothing changed */
    EXPECT_NE(out.find("***** STUB ***** dml__trk_move_triplet_bundle *****"), std::string::npos);
    EXPECT_EQ(fsel_cmd_fx::last_status(), E_OK);
    EXPECT_EQ(feats("top"), top);
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(feats("top"), top);
}

TEST_F(S5c, a_target_along_the_middle_line_or_the_middle_button_issues_nothing)
{
    const tri_lines a = triplet(0.5, 0), b = triplet(0.8, 0);
    ASSERT_NO_FATAL_FAILURE(select({a.m, b.m}));
    ASSERT_EQ(edt__fselect_tri_start(edt_num, TRI_MODE_FIXANGLE), E_OK);
    // Both clicks lie on the middle line at y 0.5, so there is no sideways move; nothing is issued
    // and mode 15 comes back.
    ASSERT_EQ(press(1, 2.4, 0.5), E_OK);
    ASSERT_EQ(press(1, 2.6, 0.5), E_OK);
    EXPECT_EQ(s5c_issued(), "");
    EXPECT_EQ(edt()->mouse_state, 15);

    ASSERT_EQ(edt__fselect_tri_start(edt_num, TRI_MODE_FIXANGLE), E_OK);
    ASSERT_EQ(press(1, 2.4, 0.5), E_OK);
    // The middle button after a source click ends the gesture without a command, but leaves the
    // record in state 1.
    ASSERT_EQ(press(2, 2.4, 0.7), E_OK);
    EXPECT_EQ(s5c_issued(), "");
    EXPECT_EQ(edt()->mouse_state, 15);
    EXPECT_EQ(rec()->state, 1) << "the record keeps its state";
}

TEST_F(S5c, the_fixed_angle_run_issues_its_mode_and_the_negative_side)
{
    // The lines are not parallel, yet 10 and 40 degrees pass the start check.
    const tri_lines a = triplet(0.5, 10), b = triplet(1.5, 40);
    ASSERT_NO_FATAL_FAILURE(select({a.m, b.m}));
    ASSERT_EQ(edt__fselect_tri_start(edt_num, TRI_MODE_FIXANGLE), E_OK);
    ASSERT_EQ(press(1, 2.55, 0.5), E_OK);
    ASSERT_EQ(press(1, 2.55, 0.3), E_OK);
    int shift = 0, dir = -1, mode = -1;
    ASSERT_EQ(std::sscanf(s5c_issued().c_str(), "move_triplets %d %d %d", &shift, &dir, &mode), 3) << s5c_issued();
    /* 0.2 inch down, across a line at 10 degrees */
    EXPECT_NEAR(shift, 0.2 * U * std::cos(10 * M_PI / 180), U / 1000);
    EXPECT_EQ(dir, DIRECTION_NEG);
    EXPECT_EQ(mode, TRI_MODE_FIXANGLE);
}

/* ---- frames of the feature that stopped a track edit ---- */

TEST_F(S5c, a_failed_collection_frames_its_line_5_pixels_wide_until_the_next_source_click)
{
    const tri_lines a = triplet(0.5, 0), b = triplet(0.8, 0);
    // A line with no stubs, which the start refuses and records in hl_ind.
    const int lone = add_line(in(2.3), in(1.5), in(2.8), in(1.5));
    ASSERT_NO_FATAL_FAILURE(select({a.m, lone}));
    ASSERT_EQ(edt__fselect_tri_start(edt_num, TRI_MODE_FIXLEN), EDT_FSELECT_STATUS_TRI_NO_NEIGHBOUR);
    ASSERT_EQ(rec()->hl_ind, lone);

    /* the viewer draws none */
    ASSERT_EQ(edt__gdisp_draw_items(edt_num), E_OK);
    // The viewer's own redraw matches a full-system redraw with no record, so the viewer frames
    // nothing.
    const QImage viewer = grab();
    rec()->hl_ind = -1;
    const QImage none = items_full();
    EXPECT_EQ(differing(viewer, none), 0);

    /* a direct call frames the line on the main area alone */
    rec()->hl_ind = lone;
    // Calling the draw routine directly paints the frame without a full redraw; the refresh lets
    // the grab see it.
    ASSERT_EQ(edt__fselect_draw_problem_frames(edt_num, gd, 0), E_OK);
    ASSERT_EQ(gui__x_refresh(), E_OK);
    EXPECT_EQ(band(none, grab(), pixel(2.55, 1.5), 12), EDT_PROBLEM_FRAME_WIDTH);
    const QImage framed = items_full();
    const QPoint mid = pixel(2.55, 1.5);
    EXPECT_EQ(band(none, framed, mid, 12), EDT_PROBLEM_FRAME_WIDTH) << "a horizontal line's frame";
    // The selected triplet at y 0.5 gets no frame; only the recorded feature does.
    EXPECT_EQ(band(none, framed, pixel(2.55, 0.5), 12), 0) << "only the refused line";
    EXPECT_EQ(differing(framed, items_full()), 0) << "kept over redraws in the selection state";

    /* a good selection starts again; the frame stays until the source click */
    ASSERT_EQ(dml__f_select(lyr("top"), lone, 0), E_OK);
    ASSERT_EQ(dml__f_select(lyr("top"), b.m, 1), E_OK);
    ASSERT_EQ(edt__fselect_tri_start(edt_num, TRI_MODE_FIXLEN), E_OK);
    EXPECT_EQ(rec()->hl_ind, lone);
    EXPECT_EQ(band(none, items_full(), mid, 12), EDT_PROBLEM_FRAME_WIDTH);
    // The source click clears hl_ind, and the next redraw drops the frame.
    ASSERT_EQ(press(1, 2.55, 0.5), E_OK);
    EXPECT_EQ(rec()->hl_ind, -1);
    EXPECT_EQ(band(none, items_full(), mid, 12), 0);
}

TEST_F(S5c, a_frame_goes_with_its_feature_the_work_layer_or_another_mouse_mode)
{
    const int lone = add_line(in(2.3), in(1.5), in(2.8), in(1.5));
    // The picture with no frame, to compare each case against.
    const QImage none = items_full();
    const QPoint mid = pixel(2.55, 1.5);
    struct frame_case {
        const char *id;
        std::function<void()> change, back;
        int hl_after;
    };
    // Each case makes a change, draws and then undoes the change. Only "shown" frames the line. A
    // deleted feature, a missing work layer and another mouse mode draw nothing. Only the mode
    // change also clears hl_ind, so only it stays unframed afterwards.
    const frame_case cases[] = {
        {"shown", []() {}, []() {}, lone},
        {"deleted feature",
         [this, lone]() { ASSERT_EQ(dml__f_delete(lyr("top"), lone, 1, 0, nullptr), E_OK); },
         [this, lone]() { ASSERT_EQ(dml__f_delete(lyr("top"), lone, 0, 0, nullptr), E_OK); }, lone},
        {"no work layer",
         [this]() {
             kept_work = edt()->work_lyr;
             edt()->work_lyr = NULL_DID;
         },
         [this]() { edt()->work_lyr = kept_work; }, lone},
        {"another mouse mode",
         [this]() { ASSERT_EQ(jox__edt_set_mouse_mode(edt_num, 0), E_OK); },
         [this]() { ASSERT_EQ(jox__edt_set_mouse_mode(edt_num, 15), E_OK); }, -1},
    };
    for (const frame_case &c : cases) {
        SCOPED_TRACE(c.id);
        // Re-armed for every case, because the mouse-mode case clears it.
        rec()->hl_ind = lone;
        c.change();
        const QImage img = items_full();
        c.back();
        // The expected width applies only to the "shown" case; every other case must leave the
        // column as in none.
        EXPECT_EQ(band(none, img, mid, 12), c.hl_after == -1 || std::string(c.id) != "shown" ? 0
                                                                                              : EDT_PROBLEM_FRAME_WIDTH);
        EXPECT_EQ(rec()->hl_ind, c.hl_after);
        EXPECT_EQ(band(none, items_full(), mid, 12), c.hl_after == -1 ? 0 : EDT_PROBLEM_FRAME_WIDTH)
            << "back as it was";
    }
}

/* ---- design to rout ---- */

TEST_F(S5c, design_to_rout_chains_lines_with_the_first_ones_look_and_leaves_the_rest)
{
    /* a square whose last corner is open by 0.0002 inch; the chain starts
     * negative with symbol 3, the other sides carry symbol 4 */
    const int l1 = add_line(in(2.3), in(2.3), in(2.8), in(2.3), 3, 1);
    const int l2 = add_line(in(2.8), in(2.3), in(2.8), in(2.8), 4);
    const int l3 = add_line(in(2.8), in(2.8), in(2.3), in(2.8), 4);
    const int l4 = add_line(in(2.3), in(2.8), in(2.3), in(2.3002), 4);
    const int ext = add_line(in(0.3), in(1.6), in(0.8), in(1.6));
    // Setting .extended to 1 marks ext as a dimension line, which the command must leave alone.
    ASSERT_EQ(set_extended(lyr("top"), ext, 1), E_OK);
    // Features 0, 16 and 17 are the job's pad, surface and text. They are selected with the chain
    // to show they are skipped.
    ASSERT_NO_FATAL_FAILURE(select({0, 16, 17, l1, l2, l3, l4, ext}));
    const std::string top = feats("top");
    int before = 0;
    ASSERT_EQ(dml__f_count(lyr("top"), &before), E_OK);
    ASSERT_EQ(run_edt("sel_design2rout,con_tol=5000,rad_tol=254"), E_OK);
    ASSERT_EQ(fsel_cmd_fx::last_status(), E_OK);
    int cnum = 0;
    dml_f_struc f{};
    int added = 0, deleted = 0;
    // The box starts inverted, so the first added line sets every side.
    mat_limits_struc box = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    // Iteration skips deleted features, so a count of zero for l1..l4 means they were replaced.
    while (dml__f_next(lyr("top"), 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        const int i = F_IND(&f);
        if (i == l1 || i == l2 || i == l3 || i == l4)
            deleted++;
        // Indices above ext are the features the command added.
        if (i > ext) {
            added++;
            SCOPED_TRACE(i);
            EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_LINE);
            EXPECT_EQ(f.sym, 3) << "the chain's first symbol";
            EXPECT_EQ(F_POLARITY(&f), 1) << "and polarity";
            box.x_min = std::min({box.x_min, f.f.line.xs, f.f.line.xe});
            box.y_min = std::min({box.y_min, f.f.line.ys, f.f.line.ye});
            box.x_max = std::max({box.x_max, f.f.line.xs, f.f.line.xe});
            box.y_max = std::max({box.y_max, f.f.line.ys, f.f.line.ye});
        }
        dml__f_arr_free(&f, 1);
        f = dml_f_struc{};
    }
    EXPECT_EQ(deleted, 0) << "the chained lines are gone";
    // The closed chain comes back as four or five lines, because the small gap may add a closing
    // line.
    EXPECT_GE(added, 4) << "one closed chain";
    EXPECT_LE(added, 5);
    EXPECT_NEAR(box.x_min, in(2.3), 10);
    EXPECT_NEAR(box.y_min, in(2.3), 10);
    EXPECT_NEAR(box.x_max, in(2.8), 10);
    EXPECT_NEAR(box.y_max, in(2.8), 10);
    /* the pad, the surface, the text and the .extended line stay */
    for (int i : {0, 16, 17, ext}) {
        SCOPED_TRACE(i);
        dml_f_struc g = get("top", i);
        EXPECT_FALSE(F_DELETE(&g));
        dml__f_arr_free(&g, 1);
    }
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(feats("top"), top);
}

TEST_F(S5c, separate_chains_each_keep_their_own_first_feature)
{
    /* two triangles far apart: each closed chain takes its own start */
    const int a1 = add_line(in(2.3), in(2.3), in(2.5), in(2.3), 3);
    add_line(in(2.5), in(2.3), in(2.4), in(2.5), 4);
    add_line(in(2.4), in(2.5), in(2.3), in(2.3), 4);
    const int b1 = add_line(in(2.6), in(2.6), in(2.8), in(2.6), 2);
    add_line(in(2.8), in(2.6), in(2.7), in(2.8), 4);
    const int last = add_line(in(2.7), in(2.8), in(2.6), in(2.6), 4);
    // The six lines were added in turn, so a1..last covers both triangles.
    for (int i = a1; i <= last; i++)
        ASSERT_EQ(dml__f_select(lyr("top"), i, 1), E_OK);
    ASSERT_EQ(run_edt("sel_design2rout,con_tol=1000,rad_tol=254"), E_OK);
    std::vector<int> low, high;
    int cnum = 0;
    dml_f_struc f{};
    while (dml__f_next(lyr("top"), 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        if (F_IND(&f) > last)
            (f.f.line.ys < in(2.55) ? low : high).push_back(f.sym);
        dml__f_arr_free(&f, 1);
        f = dml_f_struc{};
    }
    EXPECT_EQ(low, std::vector<int>(3, 3));
    EXPECT_EQ(high, std::vector<int>(3, 2));
    (void)b1;
}

TEST_F(S5c, an_arc_of_a_chain_comes_back_as_an_arc_bending_the_same_way)
{
    /* the upper half of a disc: a line along its diameter and an arc back
     * over the top, counter-clockwise */
    const int l = add_line(in(2.3), in(2.3), in(2.7), in(2.3));
    dml_f_struc f = get("top", l);
    F_SET_TYPE(&f, DML_F_TYPE_ARC);
    f.f.arc = {in(2.7), in(2.3), in(2.3), in(2.3), in(2.5), in(2.3)};
    F_SET_ARC_CW(&f, 0);
    int a = -1;
    ASSERT_EQ(dml__f_add(lyr("top"), &f, &a, nullptr), E_OK);
    dml__f_arr_free(&f, 1);
    ASSERT_NO_FATAL_FAILURE(select({l, a}));
    ASSERT_EQ(run_edt("sel_design2rout,con_tol=1000,rad_tol=254"), E_OK);
    int lines = 0, arcs = 0, cnum = 0;
    dml_f_struc g{};
    while (dml__f_next(lyr("top"), 0, &cnum, nullptr, &g, __FILE__, __LINE__)) {
        if (F_IND(&g) > a) {
            lines += F_TYPE(&g) == DML_F_TYPE_LINE;
            if (F_TYPE(&g) == DML_F_TYPE_ARC) {
                arcs++;
                EXPECT_NEAR(g.f.arc.xc, in(2.5), 2);
                EXPECT_NEAR(g.f.arc.yc, in(2.3), 2);
                /* the middle of the arc's sweep lies above the diameter */
                const double as = std::atan2(g.f.arc.ys - (double)g.f.arc.yc, g.f.arc.xs - (double)g.f.arc.xc);
                double sweep = std::atan2(g.f.arc.ye - (double)g.f.arc.yc, g.f.arc.xe - (double)g.f.arc.xc) - as;
                if (F_ARC_CW(&g)) {
                    if (sweep >= 0)
                        sweep -= 2 * M_PI;
                } else if (sweep <= 0) {
                    sweep += 2 * M_PI;
                }
                EXPECT_GT(std::sin(as + sweep / 2), 0.9);
            }
        }
        dml__f_arr_free(&g, 1);
        g = dml_f_struc{};
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(arcs, 1);
}

/* ---- cutting data ---- */

TEST_F(S5c, cutting_data_empties_the_plus_layer_and_the_engine_leaves_it_empty)
{
    // One pass with no top+++ layer and one where it already holds a single feature; both must end
    // with it empty.
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed);
        int32_t exists = 0;
        int res = NULL_DID;
        if (existed) {
            // The layer's features are read in before one copy of the top template is added and
            // counted.
            ASSERT_EQ(dml__data_lyr_add(stp(), "top+++", nullptr, 0, &exists, &res), E_OK);
            ASSERT_EQ(dml__f_lyr_read(res, 0), E_OK);
            dml_f_struc f = get("top", 13);
            int ind = -1;
            ASSERT_EQ(dml__f_add(res, &f, &ind, nullptr), E_OK);
            dml__f_arr_free(&f, 1);
            int n = 0;
            ASSERT_EQ(dml__f_count(res, &n), E_OK);
            ASSERT_EQ(n, 1);
        }
        const std::string top = feats("top");
        testing::internal::CaptureStdout();
        // The full system's cutting routine is reached and prints its marker. The top+++ layer is
        // still found afterwards and holds nothing.
        ASSERT_EQ(run_edt("sel_cut_data,con_tol=100,rad_tol=100,use_order=Yes,filter_overlaps=Yes"), E_OK);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(fsel_cmd_fx::last_status(), E_OK);
        EXPECT_NE(out.find("***** STUB ***** dml__cut call *****"), std::string::npos) << out;
        int32_t found = 0;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top+++", stp(), 0, &found, &res), E_OK);
        ASSERT_NE(res, NULL_DID);
        // The features are read in again before counting, so the count reflects the layer after
        // the command.
        ASSERT_EQ(dml__f_lyr_read(res, 0), E_OK);
        int n = -1;
        ASSERT_EQ(dml__f_count(res, &n), E_OK);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(feats("top"), top) << "the source stays";
        if (existed) {
            // Undo must return the one feature the command removed.
            ASSERT_NO_FATAL_FAILURE(undo());
            ASSERT_EQ(dml__f_count(res, &n), E_OK);
            EXPECT_EQ(n, 1) << "the undo gives the emptied layer back";
        }
    }
}

/* ---- the full system's routines and the viewer ---- */

TEST(fselect_trip_stubs, the_track_and_cutting_stubs_write_no_out_argument)
{
    // Each out argument starts at a distinct value. Since they are unchanged afterwards, the
    // routines wrote none of them; each only prints its marker.
    int changed = 7, failed = 8, ind = 9, count = 10;
    mat_limits_struc box = {1, 2, 3, 4};
    dml_f_struc line{};
    testing::internal::CaptureStdout();
    EXPECT_EQ(dml__trk_move_triplet_bundle(1, 2, 0, 2, 1, 100, 0, 0, 1024, &changed, &failed, &ind, nullptr), E_OK);
    EXPECT_EQ(dml__trk_recalc_limits(&line, &box), E_OK);
    EXPECT_EQ(dml__cut_call(1, 0, 1, 1, 0, 0, 0, 0, 0, 2, &count, nullptr), E_OK);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(changed, 7);
    EXPECT_EQ(failed, 8);
    EXPECT_EQ(ind, 9);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(box.x_min, 1);
    EXPECT_EQ(box.y_max, 4);
    EXPECT_NE(out.find("***** STUB ***** dml__trk_move_triplet_bundle *****"), std::string::npos);
    EXPECT_NE(out.find("***** STUB ***** dml__trk_recalc_limits *****"), std::string::npos);
    EXPECT_NE(out.find("***** STUB ***** dml__cut call *****"), std::string::npos);
}

TEST_F(S5c, the_viewer_tables_refuse_the_commands)
{
    // restore puts the viewer's own tables back, so all three names are unknown and the layer is
    // untouched.
    ASSERT_EQ(fsel_cmd_fx::restore(edt_num), E_OK);
    const std::string top = feats("top");
    for (const char *name : {"move_triplets", "sel_design2rout", "sel_cut_data"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run_edt(name), GEN_LINE_STATUS_UNKNOWN);
    }
    EXPECT_EQ(feats("top"), top);
}

// A plain editor without this file's command group or the fixture's setup.
class S5cDemo : public Editor
{
};

TEST_F(S5cDemo, the_demo_editor_refuses_the_commands)
{
    for (const char *name : {"move_triplets", "sel_design2rout", "sel_cut_data"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run_edt(name), GEN_LINE_STATUS_UNKNOWN);
    }
    // With no start ever run, the record holds no feature.
    EXPECT_EQ(edt__fselect_tri_rec(edt_num)->hl_ind, -1);
}

} // namespace
