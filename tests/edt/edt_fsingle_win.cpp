/* Single-feature edits in a real editor window, offscreen, on the job "fsg"
 * (step s: on top a line (0, 0)-(1, 0), an arc from (2, 1) to (1, 2) about
 * (1, 1), a rect20x40 pad at (3, 0), a round pad at (4, 0), two lines
 * (0, 1)-(1, 1) one over the other, and two pads and a line under (4, 4);
 * on bot a line (0, 0)-(1, 0) and a pad at (0.5, 0)). The operations run
 * with a test online-check record standing for the full system's, each is
 * undone afterwards and the data checked again; the mouse states run
 * through the editor's dispatch under a test table that records the
 * commands they issue. */
#include "edt_fselect_cmd_fixture.h"
#include "edt_fselect_fixture_util.h"
#include "edt_view_fixture.h"
#include "edt_win_util.h"

#include <QImage>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace edt_fx;

namespace
{

// Returns the id of step "s" of job "fsg". The id is kept in a function-local static that starts
// as NULL_DID and is handed to fsel_util_fx::step_kept_open on every call.
int fsg_step()
{
    static int stp = NULL_DID;
    return fsel_util_fx::step_kept_open(stp, "fsg", "fsg", "s");
}

/* Defines a boolean attribute in the job's table of the step unless it has one. */
void define_atr(int stpid, const char *name, int mask, int type = DML_ATR_TYPE_BOL)
{
    // The lookup comes first, so a second call for the same name adds nothing. This matters
    // because every SetUp calls define_atr again on the same step.
    int num = -1;
    if (dml__atr_name2num_try(stpid, name, mask, &num) == E_OK && num >= 0)
        return;
    // The attribute table belongs to the job, not the step. The step's "parent" gives the job, and
    // the job's "job_atrid" gives the table entity.
    int job = NULL_DID, atrid = NULL_DID;
    dml_data_arg parent = DML_ARG("parent", &job);
    ASSERT_EQ(dml__data_get(stpid, &parent, 1), E_OK);
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    ASSERT_EQ(dml__data_get(job, &a, 1), E_OK);
    dml_atr_struc *atr = (dml_atr_struc *)ENT_PTR(atrid).any;
    // Grows the element array by one slot. The new slot is zeroed before it is filled, so any
    // field not set below, such as an integer range, reads as zero.
    atr->elem = (dml_atr_elem *)GEN_REALLOC(atr->elem, (atr->num_elem + 1) * (int)sizeof(dml_atr_elem));
    dml_atr_elem &e = atr->elem[atr->num_elem++];
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    std::strcpy(e.name, name);
    e.ent_mask = mask;
    // Integer attributes get the range -1000000..1000000. A boolean attribute keeps the zeroed
    // range.
    if (type == DML_ATR_TYPE_INT) {
        e.u.i.min_val = -1000000;
        e.u.i.max_val = 1000000;
    }
    // The table was changed in place through a raw pointer, so the job is refreshed before
    // anything looks the new name up.
    ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
}

/* ---- a table that records the nine commands ---- */

#define FS_INT(n)                                                                                                      \
    {                                                                                                                  \
        .type = GEN_LINE_INT, .name = (n), .def = "0", .min_val = -1, .max_val = 2147483647                            \
    }
// Every field macro defaults to "0". FS_INT allows -1, which is the index that means "find the
// feature by point". FS_DIST covers ±100 and FS_MIL ±100000; FS_MIL is used only for the tolerance
// field.
#define FS_DIST(n)                                                                                                     \
    {                                                                                                                  \
        .type = GEN_LINE_REAL_DIST, .name = (n), .def = "0", .min_val = -100, .max_val = 100                           \
    }
#define FS_MIL(n)                                                                                                      \
    {                                                                                                                  \
        .type = GEN_LINE_REAL_DIST, .name = (n), .def = "0", .min_val = -100000, .max_val = 100000                     \
    }
#define FS_REAL(n)                                                                                                     \
    {                                                                                                                  \
        .type = GEN_LINE_REAL, .name = (n), .def = "0", .min_val = -1000, .max_val = 1000                              \
    }
// Element count of a true array. It gives a wrong count if applied to a pointer.
#define FS_LEN(a) ((int)(sizeof(a) / sizeof((a)[0])))

// Field lists for the recorded commands. Move and copy share f_moved, and delete, mirror and
// invert share f_simple. f_break names its index "ind", and h_record reads it under that name.
gen_line_field_struc f_simple[] = {FS_INT("index"), FS_DIST("x"), FS_DIST("y"), FS_MIL("tol")};
gen_line_field_struc f_moved[] = {FS_INT("index"), FS_DIST("x"),  FS_DIST("y"),
                                  FS_DIST("dx"),   FS_DIST("dy"), FS_MIL("tol")};
gen_line_field_struc f_stretch[] = {FS_INT("index"), FS_DIST("x"),  FS_DIST("y"),  FS_DIST("xs"),
                                    FS_DIST("ys"),   FS_DIST("xe"), FS_DIST("ye"), FS_MIL("tol")};
gen_line_field_struc f_rotate[] = {FS_INT("index"), FS_DIST("x"), FS_DIST("y"), FS_REAL("angle")};
gen_line_field_struc f_break[] = {FS_INT("ind"), FS_DIST("x"), FS_DIST("y"), FS_DIST("length")};
gen_line_field_struc f_pull[] = {FS_INT("index"), FS_DIST("x"),   FS_DIST("y"),   FS_DIST("x1s"),
                                 FS_DIST("y1s"),  FS_DIST("x1e"), FS_DIST("y1e"), FS_DIST("x2s"),
                                 FS_DIST("y2s"),  FS_DIST("x2e"), FS_DIST("y2e"), FS_MIL("tol")};

// One buffer shared by every recorded command. It is emptied by register_recording and again
// before each mouse case, so a comparison sees only one gesture's commands.
std::string &recorded()
{
    static std::string s;
    return s;
}

/* Records "name index [values]": the displacement of move and copy, the
 * new ends of a stretch, the angle of a rotation, the length of a break,
 * the pull point. */
int h_record(int cnum, int group)
{
    // An unknown command number records as "?". The index starts at -2 so that a value never read
    // shows up in the record.
    const gen_line_comm_struc *comm = gen__line_comm(cnum);
    const std::string name = comm ? comm->name : "?";
    int index = -2;
    std::string values;
    auto num = [](int v) { return " " + std::to_string(v); };
    // Break is the only command whose index field is "ind". It is read together with "length" in
    // one call, and all other commands read "index".
    if (name == "break_feat") {
        int len = 0;
        GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "ind", JOX_ARG_INT, &index, "length", JOX_ARG_SIZE, &len));
        values = num(len);
    } else {
        GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 1, "index", JOX_ARG_INT, &index));
    }
    if (name == "move_feat" || name == "copy_feat") {
        int dx = 0, dy = 0;
        GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "dx", JOX_ARG_SIZE, &dx, "dy", JOX_ARG_SIZE, &dy));
        values = num(dx) + num(dy);
    } else if (name == "rotate_feat") {
        double a = -1;
        GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 1, "angle", JOX_ARG_REAL, &a));
        // The angle is rounded to a whole number so the text compares exactly, e.g. three quarter
        // turns give "rotate_feat 3 270;".
        values = num((int)std::lround(a));
    } else if (name == "stretch_feat") {
        int xs = 0, ys = 0, xe = 0, ye = 0;
        GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 4, "xs", JOX_ARG_X, &xs, "ys", JOX_ARG_Y, &ys, "xe", JOX_ARG_X,
                                          &xe, "ye", JOX_ARG_Y, &ye));
        values = num(xs) + num(ys) + num(xe) + num(ye);
    } else if (name == "pull_feat") {
        int x = 0, y = 0;
        // Only the first line's end (x1e, y1e) is recorded. That point is where the pull was made.
        GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "x1e", JOX_ARG_X, &x, "y1e", JOX_ARG_Y, &y));
        values = num(x) + num(y);
    }
    recorded() += name + " " + std::to_string(index) + values + ";";
    return E_OK;
}

// Each row sends its command to h_record with the given field list and view_ok set.
#define FS_ROW(n, f)                                                                                                   \
    {                                                                                                                  \
        .name = (n), .rtn = h_record, .fields = (f), .num_fields = FS_LEN(f), .view_ok = 1                             \
    }

int register_recording(int edt_num)
{
    // Nine rows, one per single-feature command. The array is static, so its storage lasts for the
    // whole run once registered under edt_num.
    static gen_line_comm_struc t[] = {
        FS_ROW("delete_feat", f_simple),   FS_ROW("move_feat", f_moved),    FS_ROW("copy_feat", f_moved),
        FS_ROW("stretch_feat", f_stretch), FS_ROW("rotate_feat", f_rotate), FS_ROW("mirror_feat", f_simple),
        FS_ROW("invert_feat", f_simple),   FS_ROW("break_feat", f_break),   FS_ROW("pull_feat", f_pull),
    };
    recorded().clear();
    return jox__comm_register_group(edt_num, t, FS_LEN(t));
}

// Fixture with an editor on step "s" of "fsg". gd is the main drawing area's handle, and top and
// bot are the layer ids used by feats, feat and num_f.
class FSingle : public JobEditor
{
public:
    int gd = -1;
    int top = NULL_DID, bot = NULL_DID;

    void SetUp() override
    {
        // SetUp stops early if opening failed, because gd and the layer lookups below need the
        // open editor.
        open_top("fsg", fsg_step);
        if (HasFatalFailure())
            return;
        gd = edt()->main_da[0].gd;
        ASSERT_GE(gd, 0);
        // The zoom covers -0.5..4.5 on both axes, so every feature of the step, from (0, 0) to (4,
        // 4), is on screen for the mouse tests.
        ASSERT_EQ(run_edt("zoom_area,x1=-0.5,y1=-0.5,x2=4.5,y2=4.5"), E_OK);
        // The test online-check record is reset to its value-initialised state for each test, so
        // flags such as trial and net_mode start at zero. The editor then points at it.
        fsel_cmd_fx::test_ochk() = edt_ochk_struc{};
        edt()->ochk = &fsel_cmd_fx::test_ochk();
        top = lyr("top");
        bot = lyr("bot");
        // .pilot_hole and .extended are defined as integer feature attributes. The operation cases
        // set and read them.
        for (const char *name : {".pilot_hole", ".extended"})
            ASSERT_NO_FATAL_FAILURE(define_atr(edt()->stpid, name, DML_ATR_MASK_FEATURE, DML_ATR_TYPE_INT));
    }
    void TearDown() override
    {
        fsel_util_fx::release_editor(edt_num);
        JobEditor::TearDown();
    }
    int lyr(const char *name)
    {
        return fsel_util_fx::edt_lyr(edt_num, name);
    }
    // Makes bot visible as display number 2 and affected in single mode, so an operation on top
    // also runs on bot. The operation loop turns affected off again after such a case.
    void also_bot()
    {
        ASSERT_EQ(run_edt("display_layer,name=bot,display=yes,number=2"), E_OK);
        ASSERT_EQ(run_edt("affected_layer,name=bot,mode=single,affected=yes"), E_OK);
    }
    /* Every live feature of a layer: index, type, geometry, symbol name,
     * polarity, orientation and the pilot-hole attribute. */
    std::string feats(int id)
    {
        // The string is a fingerprint of the layer, compared before and after each edit. Entries
        // look like "0:L(0,0)(...):r10Po0*;": index, geometry, symbol, P or N for polarity, "o"
        // with the orientation, and "*" when pilot_hole is set.
        std::string out;
        int cnum = 0;
        dml_f_struc f{};
        // cnum is the cursor that dml__f_next advances. f is reused each round and freed right
        // after it is formatted.
        while (dml__f_next(id, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            char sym[LEN_NAME + 1] = "";
            // Only pads, lines and arcs get a symbol name. Any other type leaves the name empty.
            if (F_TYPE(&f) == DML_F_TYPE_PAD || F_TYPE(&f) == DML_F_TYPE_LINE || F_TYPE(&f) == DML_F_TYPE_ARC)
                dml__fsym_get_name(sym, 0, F_SYM_TYPE(&f), f.sym);
            int pilot = 0;
            dml__fatr_get_pilot_hole(id, F_IND(&f), &pilot);
            out += std::to_string(F_IND(&f)) + ":" + geom(f) + ":" + sym + (F_POLARITY(&f) ? "N" : "P") + "o" +
                   std::to_string(F_ORIENT(&f)) + (pilot ? "*" : "") + ";";
            dml__f_arr_free(&f, 1);
        }
        return out;
    }
    // Geometry in integer database units. Lines give start and end, arcs give start, end and
    // centre, pads give their position, and any other type gives "?".
    static std::string geom(const dml_f_struc &f)
    {
        auto p = [](int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; };
        switch (F_TYPE(&f)) {
        case DML_F_TYPE_LINE:
            return "L" + p(f.f.line.xs, f.f.line.ys) + p(f.f.line.xe, f.f.line.ye);
        case DML_F_TYPE_ARC:
            return "A" + p(f.f.arc.xs, f.f.arc.ys) + p(f.f.arc.xe, f.f.arc.ye) + p(f.f.arc.xc, f.f.arc.yc);
        case DML_F_TYPE_PAD:
            return "P" + p(f.f.pad.x, f.f.pad.y);
        default:
            return "?";
        }
    }
    int newest_undo()
    {
        return fsel_util_fx::newest_undo(edt_num);
    }
    void undo()
    {
        fsel_util_fx::undo_newest(edt_num, false);
    }
    fsingle op(int oper, int index, int x, int y, std::initializer_list<int> prm = {})
    {
        // Builds a request with the tolerance U/100. The prm values fill prm[0], prm[1], ... in
        // list order, and prm slots not listed stay zero.
        fsingle fs{};
        fs.oper = oper;
        fs.index = index;
        fs.x = x;
        fs.y = y;
        fs.tol = U / 100;
        int i = 0;
        for (int v : prm)
            fs.prm[i++] = v;
        return fs;
    }
    int apply(fsingle fs, int trial = 0)
    {
        // Stderr is captured and thrown away so that messages from the operation do not fill the
        // test output. trial is passed through unchanged.
        testing::internal::CaptureStderr();
        const int s = edt__fsingle_apply(edt_num, &fs, trial);
        testing::internal::GetCapturedStderr();
        return s;
    }
    dml_f_struc feat(int id, int ind)
    {
        // A failed read is reported but still returns the zeroed record. The caller must free the
        // result with dml__f_arr_free.
        dml_f_struc f{};
        EXPECT_EQ(dml__f_get(id, ind, &f, __FILE__, __LINE__), E_OK);
        return f;
    }
    int num_f(int id)
    {
        int n = 0;
        EXPECT_EQ(dml__f_num_f(id, &n), E_OK);
        return n;
    }
    /* ---- the mouse ---- */
    int state_of(int s) { return edt__gdi_enter_mouse_state(edt_num, s); }
    // Goes through the page's event path for "main_da", as a real click would. A double click is
    // sent as clicks = 2.
    int press(int x, int y, int clicks = 1, int button = 1, int mods = 0)
    {
        return gui__page_draw_send_event(pd(), "main_da", button, mods, clicks, x, y);
    }
    // Motion goes straight to the editor's handler, not through the page.
    int motion(int x, int y, int mods = 0) { return edt__gdi_motion(edt_num, gd, mods, x, y); }
    int key(int keysym, int x, int y)
    {
        gui_page_resp_struc r{};
        return edt__gdi_key_command(edt_num, pd(), "main_da", gd, &r, keysym, x, y, 0);
    }
    // The editor's single-feature state: the pick, the working copy, the layer and the sub-state
    // read by the mouse tests.
    edt_fsingle_state_struc &st() { return *edt__fsingle_state(edt_num); }
    int extend(int lyrid, int ind, int value) { return set_extended(lyrid, ind, value); }
    int line(const std::string &text) { return run_edt(text); }
};

/* ---- the operations ---- */

struct OpCase {
    // id labels the trace, and rec builds the request. It runs before t1 is taken, so any data it
    // changes counts as the starting point.
    const char *id;
    std::function<fsingle(FSingle &)> rec;
    bool with_bot;
    // The status apply must return. check runs only when this is E_OK, and it may be null.
    int status;
    // check receives top's fingerprint taken after rec and bot's taken before.
    std::function<void(FSingle &, const std::string &top, const std::string &bot)> check;
};

TEST_F(FSingle, each_operation_changes_the_feature_and_its_undo_step_gives_the_data_back)
{
    const std::vector<OpCase> cases = {
        {"break a line, length 0.1 at its middle; bot's line too, not bot's pad",
         [](FSingle &t) {
             // Break at (U/2, 0) with half-gap U/10. The pieces are (0,0)-(2U/5,0) and
             // (3U/5,0)-(U,0), and the second is appended as the last feature.
             return t.op(EDT_FSINGLE_BREAK, 0, U / 2, 0, {U / 2, 0, U / 10});
         },
         true, E_OK,
         [](FSingle &t, const std::string &, const std::string &b0) {
             dml_f_struc a = t.feat(t.top, 0), b = t.feat(t.top, t.num_f(t.top) - 1);
             EXPECT_EQ(FSingle::geom(a), "L(0,0)(" + std::to_string(2 * U / 5) + ",0)");
             EXPECT_EQ(FSingle::geom(b), "L(" + std::to_string(3 * U / 5) + ",0)(" + std::to_string(U) + ",0)");
             int pilot = 0;
             EXPECT_EQ(dml__fatr_get_pilot_hole(t.top, F_IND(&b), &pilot), E_OK);
             EXPECT_EQ(pilot, 1) << "the second piece carries the broken line's attributes";
             // bot's line at the same place splits the same way, so bot goes from 2 to 3 features.
             // Its pad is not cut.
             dml_f_struc c = t.feat(t.bot, 0), d = t.feat(t.bot, 2);
             EXPECT_EQ(FSingle::geom(c), FSingle::geom(a));
             EXPECT_EQ(FSingle::geom(d), FSingle::geom(b));
             EXPECT_EQ(t.num_f(t.bot), 3);
             EXPECT_NE(t.feats(t.bot), b0);
             dml__f_arr_free(&a, 1);
             dml__f_arr_free(&b, 1);
             dml__f_arr_free(&c, 1);
             dml__f_arr_free(&d, 1);
         }},
        {"break within length of the start: a first piece of zero length",
         [](FSingle &t) {
             // Break at U/20 with half-gap U/10. The gap would start at -U/20, so the first piece
             // shrinks to (0,0)-(0,0) and the second starts at U/20 + U/10 = 3U/20.
             return t.op(EDT_FSINGLE_BREAK, 0, U / 20, 0, {U / 20, 0, U / 10});
         },
         false, E_OK,
         [](FSingle &t, const std::string &, const std::string &) {
             dml_f_struc a = t.feat(t.top, 0), b = t.feat(t.top, t.num_f(t.top) - 1);
             EXPECT_EQ(FSingle::geom(a), "L(0,0)(0,0)");
             EXPECT_EQ(FSingle::geom(b), "L(" + std::to_string(3 * U / 20) + ",0)(" + std::to_string(U) + ",0)");
             dml__f_arr_free(&a, 1);
             dml__f_arr_free(&b, 1);
         }},
        {"break an arc: two arcs on its circle, a gap round the point",
         [](FSingle &t) {
             // The arc has centre (U, U) and radius U, so the point at 45 degrees is (U + U·cos
             // 45°, U + U·sin 45°). The break is made there.
             const int px = U + (int)std::lround(U * std::cos(M_PI / 4)), py = px;
             return t.op(EDT_FSINGLE_BREAK, 1, px, py, {px, py, U / 10});
         },
         false, E_OK,
         [](FSingle &t, const std::string &, const std::string &) {
             dml_f_struc a = t.feat(t.top, 1), b = t.feat(t.top, t.num_f(t.top) - 1);
             ASSERT_EQ(F_TYPE(&a), DML_F_TYPE_ARC);
             ASSERT_EQ(F_TYPE(&b), DML_F_TYPE_ARC);
             // The first piece keeps the arc's start (2U, U), and the appended second piece keeps
             // its end (U, 2U).
             EXPECT_EQ(a.f.arc.xs, 2 * U);
             EXPECT_EQ(b.f.arc.xe, U);
             EXPECT_EQ(b.f.arc.ye, 2 * U);
             const double r1 = std::hypot(a.f.arc.xe - U, a.f.arc.ye - U),
                          r2 = std::hypot(b.f.arc.xs - U, b.f.arc.ys - U);
             EXPECT_NEAR(r1, U, 2);
             EXPECT_NEAR(r2, U, 2);
             /* the chord of the gap is 2 * length */
             EXPECT_NEAR(std::hypot(a.f.arc.xe - b.f.arc.xs, a.f.arc.ye - b.f.arc.ys), U / 5, U / 500);
             dml__f_arr_free(&a, 1);
             dml__f_arr_free(&b, 1);
         }},
        {"delete by point, the lower of two lines skipped while extended",
         [](FSingle &t) {
             // Features 4 and 5 are the two lines lying on each other at y = U. With 4 marked
             // extended, the delete at (U/2, U) leaves 4 and removes 5.
             EXPECT_EQ(t.extend(t.top, 4, 3), E_OK);
             // Index -1 asks the operation to find the feature near (x, y) within the tolerance.
             return t.op(EDT_FSINGLE_DELETE, -1, U / 2, U);
         },
         false, E_OK,
         [](FSingle &t, const std::string &t0, const std::string &) {
             const std::string now = t.feats(t.top);
             EXPECT_NE(now.find("4:L"), std::string::npos) << now;
             EXPECT_EQ(now.find("5:L"), std::string::npos) << now;
             EXPECT_NE(now, t0);
         }},
        {"nothing near the point", [](FSingle &t) { return t.op(EDT_FSINGLE_DELETE, -1, 3 * U, 3 * U); }, false,
         EDT_FSINGLE_STATUS_NOT_FOUND, nullptr},
        {"move by (0.1, 0.2)",
         [](FSingle &t) {
             // Feature 3 is the round pad at (4, 0). Moving it by (U/10, U/5) puts it at (4U +
             // U/10, U/5).
             return t.op(EDT_FSINGLE_MOVE, 3, 0, 0, {U / 10, U / 5});
         },
         false, E_OK,
         [](FSingle &t, const std::string &, const std::string &) {
             dml_f_struc a = t.feat(t.top, 3);
             EXPECT_EQ(FSingle::geom(a), "P(" + std::to_string(4 * U + U / 10) + "," + std::to_string(U / 5) + ")");
             dml__f_arr_free(&a, 1);
         }},
        {"copy carries the attributes",
         [](FSingle &t) {
             return t.op(EDT_FSINGLE_COPY, 0, 0, 0, {0, U / 2});
         },
         false, E_OK,
         [](FSingle &t, const std::string &, const std::string &) {
             const int last = t.num_f(t.top) - 1;
             dml_f_struc a = t.feat(t.top, last);
             EXPECT_EQ(FSingle::geom(a),
                       "L(0," + std::to_string(U / 2) + ")(" + std::to_string(U) + "," + std::to_string(U / 2) + ")");
             int pilot = 0;
             EXPECT_EQ(dml__fatr_get_pilot_hole(t.top, last, &pilot), E_OK);
             EXPECT_EQ(pilot, 1);
             dml__f_arr_free(&a, 1);
         }},
        {"pull: two lines, the second without attributes",
         [](FSingle &t) {
             return t.op(EDT_FSINGLE_PULL, 0, U / 2, U / 2, {0, 0, U / 2, U / 2, U / 2, U / 2, U, 0});
         },
         false, E_OK,
         [](FSingle &t, const std::string &, const std::string &) {
             const int last = t.num_f(t.top) - 1;
             dml_f_struc a = t.feat(t.top, 0), b = t.feat(t.top, last);
             const std::string h = std::to_string(U / 2);
             EXPECT_EQ(FSingle::geom(a), "L(0,0)(" + h + "," + h + ")");
             EXPECT_EQ(FSingle::geom(b), "L(" + h + "," + h + ")(" + std::to_string(U) + ",0)");
             int pilot = 0;
             EXPECT_EQ(dml__fatr_get_pilot_hole(t.top, last, &pilot), E_OK);
             EXPECT_EQ(pilot, 0);
             dml__f_arr_free(&a, 1);
             dml__f_arr_free(&b, 1);
         }},
        {"rotate a rect pad +90: the turned symbol, orientation kept",
         [](FSingle &t) {
             // A quarter turn of the rect20x40 pad swaps the symbol to rect40x20 and leaves the
             // orientation at 0.
             fsingle fs = t.op(EDT_FSINGLE_ROTATE, 2, 3 * U, 0);
             edt__fsingle_set_angle(&fs, 90);
             return fs;
         },
         false, E_OK,
         [](FSingle &t, const std::string &, const std::string &) {
             const std::string now = t.feats(t.top);
             EXPECT_NE(now.find("2:P(" + std::to_string(3 * U) + ",0):rect40x20Po0"), std::string::npos) << now;
         }},
        {"rotate a rect pad +45: turned, the symbol kept",
         [](FSingle &t) {
             // 45 degrees cannot be expressed by swapping the symbol, so the pad keeps rect20x40
             // and carries the angle, stored in radians.
             fsingle fs = t.op(EDT_FSINGLE_ROTATE, 2, 3 * U, 0);
             edt__fsingle_set_angle(&fs, 45);
             return fs;
         },
         false, E_OK,
         [](FSingle &t, const std::string &, const std::string &) {
             dml_f_struc a = t.feat(t.top, 2);
             char sym[LEN_NAME + 1] = "";
             dml__fsym_get_name(sym, 0, F_SYM_TYPE(&a), a.sym);
             EXPECT_STREQ(sym, "rect20x40");
             EXPECT_NEAR(a.angle * 180 / M_PI, 45, 1e-6) << F_ORIENT(&a);
             dml__f_arr_free(&a, 1);
         }},
        {"invert", [](FSingle &t) { return t.op(EDT_FSINGLE_INVERT, 3, 0, 0); }, false, E_OK,
         [](FSingle &t, const std::string &, const std::string &) {
             dml_f_struc a = t.feat(t.top, 3);
             EXPECT_EQ(F_POLARITY(&a), 1);
             dml__f_arr_free(&a, 1);
         }},
        {"stretch a line to new ends",
         [](FSingle &t) {
             return t.op(EDT_FSINGLE_STRETCH, 0, 0, 0, {0, U, U, U});
         },
         false, E_OK,
         [](FSingle &t, const std::string &, const std::string &) {
             dml_f_struc a = t.feat(t.top, 0);
             EXPECT_EQ(FSingle::geom(a),
                       "L(0," + std::to_string(U) + ")(" + std::to_string(U) + "," + std::to_string(U) + ")");
             dml__f_arr_free(&a, 1);
         }},
        {"stretch a pad",
         [](FSingle &t) {
             // Stretch applies to lines only, so a pad is refused with the type status and left
             // unchanged.
             return t.op(EDT_FSINGLE_STRETCH, 3, 0, 0, {0, 0, U, U});
         },
         false, EDT_FSINGLE_STATUS_TYPE, nullptr},
        {"pull an arc", [](FSingle &t) { return t.op(EDT_FSINGLE_PULL, 1, 0, 0); }, false, EDT_FSINGLE_STATUS_NOT_LINE,
         nullptr},
        {"an operation number out of range", [](FSingle &t) { return t.op(9, 0, 0, 0); }, false, EDT_FSINGLE_STATUS_ARG,
         nullptr},
        {"arc gap wider than its diameter: refused before any save",
         [](FSingle &t) {
             // Half-gap 3U/2 gives a chord of 3U, wider than the 2U diameter of the radius-U arc.
             // It is refused with the argument status.
             return t.op(EDT_FSINGLE_BREAK, 1, 2 * U, 2 * U, {2 * U, U, 3 * U / 2});
         },
         false, EDT_FSINGLE_STATUS_ARG, nullptr},
    };
    for (const OpCase &c : cases) {
        SCOPED_TRACE(c.id);
        if (c.with_bot)
            also_bot();
        ASSERT_EQ(dml__fatr_set_pilot_hole(top, 0, 1), E_OK);
        const std::string t0 = feats(top), b0 = feats(bot);
        ASSERT_NE(t0.find("0:L(0,0)(10160000,0):r10Po0*"), std::string::npos) << t0;
        const int undo0 = newest_undo();
        const fsingle fs = c.rec(*this);
        const std::string t1 = feats(top);
        EXPECT_EQ(apply(fs), c.status);
        // A refused operation must leave both layers exactly as they were.
        if (c.status != E_OK) {
            EXPECT_EQ(feats(top), t1);
            EXPECT_EQ(feats(bot), b0);
        } else {
            if (c.check)
                c.check(*this, t1, b0);
            // Undoing the operation's step gives t1, the state after rec. restore_features then
            // clears what rec changed, such as the extended mark, so the layer matches t0 again.
            undo();
            EXPECT_EQ(feats(top), t1);
            EXPECT_EQ(feats(bot), b0);
        }
        restore_features();
        EXPECT_EQ(feats(top), t0);
        (void)undo0;
        // Only cases that made bot affected turn it off, so the next case runs on top alone.
        if (c.with_bot)
            ASSERT_EQ(run_edt("affected_layer,name=bot,mode=single,affected=no"), E_OK);
    }
}

TEST_F(FSingle, a_trial_run_and_a_failed_run_leave_features_and_attributes_as_they_were)
{
    // bot is affected as well, so a trial that wrote anything on either layer would show.
    also_bot();
    ASSERT_EQ(dml__fatr_set_pilot_hole(top, 0, 1), E_OK);
    const std::string t0 = feats(top), b0 = feats(bot);
    for (int oper = EDT_FSINGLE_DELETE; oper <= EDT_FSINGLE_PULL; oper++) {
        SCOPED_TRACE(oper);
        // One parameter list serves every operation from delete to pull, because each reads only
        // the prm slots it needs. Rotate gets its angle separately.
        fsingle fs = op(oper, 0, U / 2, 0, {U / 2, 0, U / 10, 0, U / 2, U / 2, U, 0});
        if (oper == EDT_FSINGLE_ROTATE)
            edt__fsingle_set_angle(&fs, 90);
        // trial = 1 must report success and leave both fingerprints unchanged.
        EXPECT_EQ(apply(fs, 1), E_OK);
        EXPECT_EQ(feats(top), t0);
        EXPECT_EQ(feats(bot), b0);
    }
    /* a deleted feature by index: the status of reading it */
    ASSERT_EQ(apply(op(EDT_FSINGLE_DELETE, 3, 0, 0)), E_OK);
    const std::string t1 = feats(top);
    // Feature 3 was deleted just above. Deleting it again by index fails, and the data stays as it
    // was.
    EXPECT_NE(apply(op(EDT_FSINGLE_DELETE, 3, 0, 0)), E_OK);
    EXPECT_EQ(feats(top), t1);
    undo();
    EXPECT_EQ(feats(top), t0);
    /* without the online-check record nothing runs */
    edt()->ochk = nullptr;
    EXPECT_EQ(apply(op(EDT_FSINGLE_DELETE, 0, 0, 0)), EDT_FSINGLE_STATUS_ARG);
    EXPECT_EQ(feats(top), t0);
}

TEST_F(FSingle, the_dimension_tools_break_cuts_the_line_and_gives_the_second_piece)
{
    dml_f_struc line = feat(top, 0);
    int second = -1;
    const int n0 = num_f(top);
    int undo_id = -1;
    // The break is called directly, so the test opens the undo step the call writes into.
    ASSERT_EQ(dml__data_undo_open(edt_num, &undo_id), E_OK);
    // Break at (U/2, 0) with half-gap U/4. The second piece runs (3U/4,0)-(U,0) and gets index n0,
    // the old feature count.
    ASSERT_EQ(edt__fsingle_break(edt_num, top, &line, undo_id, U / 2, 0, U / 4, &fsel_cmd_fx::test_ochk(), &second),
              E_OK);
    EXPECT_EQ(second, n0);
    dml_f_struc b = feat(top, second);
    EXPECT_EQ(geom(b), "L(" + std::to_string(3 * U / 4) + ",0)(" + std::to_string(U) + ",0)");
    dml__f_arr_free(&b, 1);
    /* the second online check running refuses the break */
    fsel_cmd_fx::test_ochk().online.net_mode = 2;
    dml_f_struc first = feat(top, 0);
    EXPECT_EQ(edt__fsingle_break(edt_num, top, &first, undo_id, U / 8, 0, U / 100, &fsel_cmd_fx::test_ochk(), nullptr),
              EDT_FSINGLE_STATUS_ONLINE);
    fsel_cmd_fx::test_ochk().online.net_mode = 0;
    dml__f_arr_free(&first, 1);
    dml__f_arr_free(&line, 1);
    undo();
    EXPECT_EQ(num_f(top), n0);
}

/* ---- the mouse states ---- */

TEST_F(FSingle, a_double_click_issues_the_states_command_with_the_picks_values)
{
    // The recording table replaces the real commands, so gestures only append text to recorded()
    // and leave the data alone.
    ASSERT_EQ(register_recording(edt_num), E_OK);
    struct Case {
        const char *id;
        int state;
        std::function<void(FSingle &)> gesture;
        std::string expect;
    };
    constexpr int h = U / 2;
    /* a double click reaches the state as a press of count 1, then one of 2 */
    auto dbl = [](FSingle &t, int x, int y) {
        t.press(x, y);
        t.press(x, y, 2);
    };
    const std::vector<Case> cases = {
        {"rotate: two clicks after the pick, then a double click: 270", 10,
         [dbl](FSingle &t) {
             // The first of three presses picks pad 3, and the next two turn it 90 each. dbl's
             // single press adds a third turn, giving 270, and its count-2 press issues the
             // command.
             for (int i = 0; i < 3; i++)
                 t.press(4 * U, 0);
             dbl(t, 4 * U, 0);
         },
         "rotate_feat 3 270;"},
        {"rotate: four turns give 0", 10,
         [dbl](FSingle &t) {
             // Four turns total 360, which is recorded as 0.
             for (int i = 0; i < 4; i++)
                 t.press(4 * U, 0);
             dbl(t, 4 * U, 0);
         },
         "rotate_feat 3 0;"},
        {"mirror: a double click right after the pick issues nothing", 11,
         [dbl](FSingle &t) {
             // The pick mirrors the pad and dbl's single press mirrors it back, so the double
             // click has nothing to issue.
             t.press(4 * U, 0);
             dbl(t, 4 * U, 0);
         },
         ""},
        {"mirror: mirrored by the pick, back by a click, again by the double click", 11,
         [dbl](FSingle &t) {
             t.press(4 * U, 0);
             t.press(4 * U, 0);
             dbl(t, 4 * U, 0);
         },
         "mirror_feat 3;"},
        {"break: the pick, a length click, a double click; the index sent as ind", 20,
         [dbl](FSingle &t) {
             t.press(h, 0);
             t.press(h, U / 10);
             dbl(t, h, U / 10);
         },
         "break_feat 0 " + std::to_string(U / 10) + ";"},
        {"break: a double click that picks executes with length 0", 20, [dbl](FSingle &t) { dbl(t, h, 0); },
         "break_feat 0 0;"},
        {"move: a double click whose first click picked nothing executes at once", 5,
         [](FSingle &t) {
             // The first click hits nothing. The double click at the pad then picks it and
             // executes at once with no displacement.
             t.press(3 * U, 3 * U);
             t.press(4 * U, 0, 2);
         },
         "move_feat 3 0 0;"},
        {"move: the copy follows the pointer, a click fixes it, a click moves it", 5,
         [dbl](FSingle &t) {
             t.press(4 * U, 0);
             t.motion(4 * U + U / 10, U / 5);
             // The first click after the motion fixes the target at (4U + U/5, U/5). The
             // displacement (U/5, U/5) is measured from the pad at (4U, 0).
             t.press(4 * U + U / 5, U / 5);
             t.press(4 * U + U / 5, U / 5);
             dbl(t, 4 * U + U / 5, U / 5);
         },
         "move_feat 3 " + std::to_string(U / 5) + " " + std::to_string(U / 5) + ";"},
        {"copy", 6, [dbl](FSingle &t) { dbl(t, 4 * U, 0); }, "copy_feat 3 0 0;"},
        {"delete: each single click picks afresh", 4,
         [dbl](FSingle &t) {
             // In delete each single click picks again. Pad 3 is picked first and then pad 2, so
             // the command deletes 2.
             t.press(4 * U, 0);
             t.press(3 * U, 0);
             dbl(t, 3 * U, 0);
         },
         "delete_feat 2;"},
        {"invert", 12,
         [dbl](FSingle &t) {
             t.press(4 * U, 0);
             dbl(t, 4 * U, 0);
         },
         "invert_feat 3;"},
        {"stretch by distance: the line keeps its direction", 9,
         [dbl](FSingle &t) {
             t.press(U - U / 10, 0);
             t.press(U / 2, U / 2);
             dbl(t, U / 2, U / 2);
         },
         "stretch_feat 0 0 0 " + std::to_string(U / 2) + " 0;"},
        {"stretch by distance: behind the fixed end the end flips past it", 9,
         [dbl](FSingle &t) {
             t.press(U - U / 10, 0);
             // The target (-U/4, U/10) lies behind the fixed start, so the end lands at (-U/4, 0)
             // past it.
             t.press(-U / 4, U / 10);
             dbl(t, -U / 4, U / 10);
         },
         "stretch_feat 0 0 0 " + std::to_string(-U / 4) + " 0;"},
        {"pull", 21,
         [dbl](FSingle &t) {
             t.press(h, 0);
             t.press(h, h);
             dbl(t, h, h);
         },
         "pull_feat 0 " + std::to_string(h) + " " + std::to_string(h) + ";"},
        {"state 7 does nothing", 7, [dbl](FSingle &t) { dbl(t, 4 * U, 0); }, ""},
    };
    const std::string t0 = feats(top);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        recorded().clear();
        ASSERT_EQ(state_of(c.state), E_OK);
        c.gesture(*this);
        EXPECT_EQ(recorded(), c.expect);
        // Every case must end with nothing picked, including those that issued no command.
        EXPECT_EQ(st().picked, 0) << "the pick goes with the command";
        ASSERT_EQ(state_of(0), E_OK);
    }
    // All commands were only recorded, so top is unchanged after every case.
    EXPECT_EQ(feats(top), t0) << "a recorded command changes nothing";
}

TEST_F(FSingle, n_cycles_the_features_under_the_pointer_and_only_a_state_4_click_picks_anew)
{
    // At (4U, 4U) three features lie under the pointer, two pads and a line.
    ASSERT_EQ(state_of(5), E_OK);
    const int x = 4 * U, y = 4 * U;
    ASSERT_EQ(press(x, y), E_OK);
    ASSERT_EQ(st().picked, 1);
    std::vector<int> seen = {F_IND(&st().work)};
    for (int i = 0; i < 3; i++) {
        // Each 'n' moves the pick to the next feature there and wraps: 6, 7, 8, then 6 again.
        ASSERT_EQ(key('n', x, y), E_OK);
        seen.push_back(F_IND(&st().work));
    }
    EXPECT_EQ(seen, (std::vector<int>{6, 7, 8, 6}));
    /* a single click in the move state never picks another */
    ASSERT_EQ(press(4 * U, 0), E_OK);
    EXPECT_EQ(F_IND(&st().work), 6);
    /* the middle button: m_state 1 -> 0, then drops the pick */
    ASSERT_EQ(st().m_state, 1);
    // The first middle press only takes m_state from 1 to 0, and the second drops the pick. The
    // swallow flag keeps the middle release from panning.
    ASSERT_EQ(press(x, y, 1, 2), E_OK);
    EXPECT_EQ(st().m_state, 0);
    EXPECT_EQ(st().picked, 1);
    ASSERT_EQ(press(x, y, 1, 2), E_OK);
    EXPECT_EQ(st().picked, 0);
    EXPECT_EQ(edt__gdi_rec(edt_num)->swallow, 1) << "the middle release does not pan";
    // The release is sent directly, closing the press that was swallowed.
    edt__gdi_release(edt_num, gd, 2, 0, x, y);
    /* with nothing picked the middle button does nothing */
    ASSERT_EQ(press(x, y, 1, 2), E_OK);
    EXPECT_EQ(st().picked, 0);
}

TEST_F(FSingle, leaving_the_state_or_changing_the_work_layer_drops_the_pick)
{
    struct Case {
        const char *id;
        std::function<void(FSingle &)> act;
        int picked;
    };
    const std::vector<Case> cases = {
        {"entering the same state again keeps it", [](FSingle &t) { ASSERT_EQ(t.state_of(4), E_OK); }, 1},
        {"another state", [](FSingle &t) { ASSERT_EQ(t.state_of(15), E_OK); }, 0},
        {"another work layer",
         [](FSingle &t) {
             ASSERT_EQ(t.line("display_layer,name=bot,display=yes,number=2"), E_OK);
             ASSERT_EQ(t.line("work_layer,name=bot"), E_OK);
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case starts from top as work layer and pad 3 picked in delete state 4.
        ASSERT_EQ(run_edt("work_layer,name=top"), E_OK);
        ASSERT_EQ(state_of(4), E_OK);
        ASSERT_EQ(press(4 * U, 0), E_OK);
        ASSERT_EQ(st().picked, 1);
        c.act(*this);
        EXPECT_EQ(st().picked, c.picked);
        // A dropped pick also clears the layer it was made on to -1.
        if (!c.picked)
            EXPECT_EQ(st().lyrid, -1);
        ASSERT_EQ(state_of(0), E_OK);
    }
}

TEST_F(FSingle, in_the_viewers_tables_the_command_is_refused_and_the_pick_stays)
{
    // State 12 is invert. A pick on pad 3 is in place before the command is called.
    ASSERT_EQ(state_of(12), E_OK);
    ASSERT_EQ(press(4 * U, 0), E_OK);
    ASSERT_EQ(st().picked, 1);
    testing::internal::CaptureStderr();
    // In this setting the invert command returns 8008 and does not run. The pick survives the
    // refusal.
    EXPECT_EQ(edt__fsingle_invert_cmd(edt_num, U / 100), 8008);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(st().picked, 1);
    const std::string t0 = feats(top);
    // A double click issues the same refused command, so the pick and the data both stay.
    press(4 * U, 0, 2);
    EXPECT_EQ(st().picked, 1) << "a failing command keeps the pick";
    EXPECT_EQ(feats(top), t0);
}

TEST_F(FSingle, the_working_copy_follows_the_pointer_on_the_screen)
{
    // State 6 is copy, where the working copy follows the pointer once a feature is picked.
    ASSERT_EQ(state_of(6), E_OK);
    const int tx = 2 * U, ty = 3 * U;
    /* whether two pictures differ within 0.03 inch of the target */
    auto differ = [&](const QImage &a, const QImage &b) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        EXPECT_EQ(gui__x_world_to_win(gd, tx - U / 30, ty - U / 30, &x1, &y1), E_OK);
        EXPECT_EQ(gui__x_world_to_win(gd, tx + U / 30, ty + U / 30, &x2, &y2), E_OK);
        for (int py = std::min(y1, y2); py <= std::max(y1, y2); py++)
            for (int px = std::min(x1, x2); px <= std::max(x1, x2); px++)
                if ((a.pixel(px, py) & 0xffffff) != (b.pixel(px, py) & 0xffffff))
                    return true;
        return false;
    };
    // Each screenshot is taken after settle() so that pending drawing is done.
    settle();
    const QImage before = saved("main_da");
    ASSERT_EQ(press(4 * U, 0), E_OK);
    ASSERT_EQ(st().picked, 1);
    ASSERT_EQ(motion(tx, ty), E_OK);
    settle();
    const QImage after = saved("main_da");
    int items = 0;
    // Exactly one rubber-band item, the working copy, exists after the motion.
    ASSERT_EQ(edt__gdisp_rb_count(edt_num, -1, &items), E_OK);
    EXPECT_EQ(items, 1) << "the working copy";
    EXPECT_TRUE(differ(before, after)) << "the copy of the pad is drawn where the pointer is";
    ASSERT_EQ(state_of(0), E_OK);
    settle();
    // Returning to state 0 must remove the copy's pixels from the target area.
    EXPECT_FALSE(differ(before, saved("main_da"))) << "leaving the state erases it";
}

/* ---- component layers: a copy of the sample job, whose comp_+_top holds
 * R1 at (1, 1), with ".comp_ignore" defined for components ---- */

/* A fresh copy for every test: the test's own edits of the components stay
 * out of the next one. */
int demo_serial = 0;

// The name changes with demo_serial, so each test opens its own copy of the sample job.
std::string demo_name()
{
    return "fsgdemo" + std::to_string(demo_serial);
}

// Copies the sample job from the source tree under demo_name() and opens its step "pcb".
int demo_step()
{
    return open_job_copy((std::string(JOX_SOURCE_DIR) + "/samples/demo").c_str(), demo_name().c_str(), "pcb");
}

// Fixture on a component layer. atr_num is the number of .comp_ignore, and edaid is the step's
// component data read by the tests.
class FSingleComp : public JobEditor
{
protected:
    int gd = -1, ctop = NULL_DID, edaid = NULL_DID, atr_num = -1;
    void SetUp() override
    {
        // The counter is raised before opening, so this test gets a new job copy.
        demo_serial++;
        open_top(demo_name().c_str(), demo_step);
        if (HasFatalFailure())
            return;
        gd = edt()->main_da[0].gd;
        // .comp_ignore is defined as a boolean for components, then its number is looked up for
        // ignored().
        ASSERT_NO_FATAL_FAILURE(define_atr(edt()->stpid, ".comp_ignore", DML_ATR_MASK_COMPONENT));
        ASSERT_EQ(dml__atr_name2num(edt()->stpid, ".comp_ignore", DML_ATR_MASK_COMPONENT, &atr_num), E_OK);
        ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
        ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=yes,number=2"), E_OK);
        ASSERT_EQ(run_edt("work_layer,name=comp_+_top"), E_OK);
        ASSERT_EQ(dml__eda_get_edaid(edt()->stpid, &edaid), E_OK);
        fsel_cmd_fx::test_ochk() = edt_ochk_struc{};
        edt()->ochk = &fsel_cmd_fx::test_ochk();
    }
    void TearDown() override
    {
        // Cleanup runs only if the editor record still exists. It drops the online-check pointer,
        // leaves the mouse state and clears the selection before the base teardown.
        if (edt__data_rec(edt_num)) {
            edt()->ochk = nullptr;
            edt__gdi_enter_mouse_state(edt_num, 0);
            edt__fselect_clear(edt_num, NULL_DID, 0, 1);
        }
        JobEditor::TearDown();
    }
    int ignored(int comp)
    {
        dml_fatr_struc set{};
        EXPECT_EQ(dml__eda_get_comp_atr(edaid, EDA_SIDE_TOP, comp, atr_num, &set), E_OK);
        // A boolean attribute counts as set when it has at least one value.
        return set.num_val > 0; /* a boolean attribute is set by being there */
    }
    int press(int state, int x, int y)
    {
        // Enters the state, then sends a single click at (x, y) straight to the press handler.
        // Stderr is thrown away.
        EXPECT_EQ(edt__gdi_enter_mouse_state(edt_num, state), E_OK);
        testing::internal::CaptureStderr();
        const int s = edt__gdi_press(edt_num, gd, 1, 1, 0, x, y, nullptr);
        testing::internal::GetCapturedStderr();
        return s;
    }
};

TEST_F(FSingleComp, states_without_a_component_edit_refuse_and_delete_marks_the_component_ignored)
{
    int32_t comp = LYR_COMP_NONE;
    ASSERT_EQ(dml__eda_get_lyr_comp(edt()->work_lyr, &comp), E_OK);
    ASSERT_NE(comp, LYR_COMP_NONE) << edt()->work_lyr;
    // These states (copy, 8, stretch by distance, invert, break and pull) have no component edit.
    // On a component layer they return the component status and pick nothing.
    for (int state : {6, 8, 9, 12, 20, 21}) {
        SCOPED_TRACE(state);
        EXPECT_EQ(press(state, U, U), EDT_FSINGLE_STATUS_COMP);
        EXPECT_EQ(edt__fsingle_state(edt_num)->picked, 0);
    }
    ASSERT_EQ(ignored(0), 0);
    int oldest = -1, newest0 = -1, newest1 = -1;
    ASSERT_EQ(dml__data_undo_range(edt_num, &oldest, &newest0), E_OK);
    // Delete on R1 does not remove it but marks it with .comp_ignore. It also clears the selection
    // and writes a new undo step.
    EXPECT_EQ(press(4, U, U), E_OK);
    EXPECT_EQ(ignored(0), 1) << "R1 is marked ignored, not removed";
    int sel = -1;
    ASSERT_EQ(edt__fselect_count(edt_num, &sel), E_OK);
    EXPECT_EQ(sel, 0) << "the selection is cleared";
    ASSERT_EQ(dml__data_undo_range(edt_num, &oldest, &newest1), E_OK);
    ASSERT_NE(newest1, newest0);
    int done = 0;
    // Undoing exactly the step the delete wrote clears the mark again.
    ASSERT_EQ(dml__data_undo(edt_num, newest1, nullptr, &done), E_OK);
    EXPECT_EQ(ignored(0), 0) << "the run's undo step gives the attribute back";
    /* the layer put back takes a second delete and a second undo */
    EXPECT_EQ(press(4, U, U), E_OK);
    EXPECT_EQ(ignored(0), 1);
    int newest2 = -1;
    ASSERT_EQ(dml__data_undo_range(edt_num, &oldest, &newest2), E_OK);
    ASSERT_EQ(dml__data_undo(edt_num, newest2, nullptr, &done), E_OK);
    EXPECT_EQ(ignored(0), 0);
}

TEST_F(FSingleComp, rotate_turns_the_picked_component_a_quarter_turn_each_click)
{
    auto rotation = [&]() {
        dml_eda_comp_struc *c = nullptr;
        EXPECT_EQ(dml__eda_get_comp_mode(edaid, EDA_SIDE_TOP, 0, 0, &c), E_OK);
        return c ? (int)std::lround(c->rotation) : -1;
    };
    ASSERT_EQ(rotation(), 0);
    // Each click in state 10 turns R1 by 90, so the fourth turn gives (4·90) mod 360 = 0.
    for (int turn = 1; turn <= 4; turn++) {
        SCOPED_TRACE(turn);
        EXPECT_EQ(press(10, U, U), E_OK);
        EXPECT_EQ(rotation(), (turn * 90) % 360);
        EXPECT_EQ(edt__fsingle_state(edt_num)->picked, 0) << "a component is edited, never picked";
    }
}

TEST_F(FSingleComp, mirror_and_rotate_turn_the_picked_component_and_each_undo_step_turns_it_back)
{
    // Gives "mirror flag/rotation", e.g. "1/90" for mirrored and a quarter turn.
    auto placed = [&]() {
        dml_eda_comp_struc *c = nullptr;
        EXPECT_EQ(dml__eda_get_comp_mode(edaid, EDA_SIDE_TOP, 0, 0, &c), E_OK);
        return c ? std::to_string(c->flags & EDA_COMP_MIRROR) + "/" + std::to_string(std::lround(c->rotation)) : "";
    };
    ASSERT_EQ(placed(), "0/0");
    const struct {
        int state;
        const char *after;
    } clicks[] = {{11, "1/0"}, {10, "1/90"}, {11, "0/90"}};
    std::vector<std::string> seen = {placed()};
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(press(c.state, U, U), E_OK);
        EXPECT_EQ(placed(), c.after);
        EXPECT_EQ(edt__fsingle_state(edt_num)->picked, 0) << "a component is edited, never picked";
        seen.push_back(placed());
    }
    // Undo steps are taken newest first, and each must give back the placement recorded before
    // that click.
    for (size_t k = seen.size() - 1; k > 0; k--) {
        SCOPED_TRACE(k);
        ASSERT_EQ(edt__data_undo(edt_num), E_OK);
        EXPECT_EQ(placed(), seen[k - 1]);
    }
}

TEST_F(FSingleComp, move_only_opens_the_selections_move_and_moves_nothing_yet)
{
    auto where = [&]() {
        dml_eda_comp_struc *c = nullptr;
        EXPECT_EQ(dml__eda_get_comp_mode(edaid, EDA_SIDE_TOP, 0, 0, &c), E_OK);
        return c ? std::make_pair(c->x, c->y) : std::make_pair(-1, -1);
    };
    /* the move's questions answered yes */
    fsel_util_fx::answers().clear();
    edt__fselect_set_question_rtn(fsel_util_fx::test_question);
    struct question_back {
        ~question_back() { edt__fselect_set_question_rtn(jox__edt_question); }
    } back;
    const auto before = where();
    const std::string feats0 = fsel_util_fx::feats_of(edt()->work_lyr, fsel_util_fx::FORM_POS);
    // Move on a component hands it to the selection's move, which waits in mouse state 104 with
    // one item selected. Nothing has moved yet.
    EXPECT_EQ(press(5, U, U), E_OK);
    EXPECT_EQ(edt()->mouse_state, 104) << "the selection's move waits for its points";
    const edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->move.op, 2);
    EXPECT_EQ(g->move.num_selected, 1) << "the component under the pointer";
    EXPECT_EQ(where(), before);
    EXPECT_EQ(fsel_util_fx::feats_of(edt()->work_lyr, fsel_util_fx::FORM_POS), feats0);
    EXPECT_EQ(edt__fsingle_state(edt_num)->picked, 0);
}

} // namespace

namespace
{

TEST_F(FSingle, the_guide_line_tells_what_the_next_click_does)
{
    struct Case {
        int state;
        const char *before, *after;
    };
    // Each state has one guide text before the pick and another after it.
    const Case cases[] = {
        {5, "<M1> - Select feature to be moved ", "<M1> - Select target position ; <M1><M1> - Execute "},
        {8, "<M1> - Select line feature to be stretched & rotated ",
         "<M1> - Select line end point ; <M1><M1> - Execute "},
        {10, "<M1> - Select feature to be rotated ", "<M1> - rotate by 90 degrees ; <M1><M1> - Execute "},
        {20, "<M1> - Select feature & position to be broken ", "<M1> - Select length of break ; <M1><M1> - Execute "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_EQ(state_of(c.state), E_OK);
        EXPECT_EQ(text_of("guide_label"), c.before);
        ASSERT_EQ(press(U / 2, 0), E_OK);
        ASSERT_EQ(st().picked, 1);
        EXPECT_EQ(text_of("guide_label"), c.after);
        // State 15 is left active so the next case enters its state fresh.
        ASSERT_EQ(state_of(15), E_OK);
    }
}

TEST_F(FSingle, with_shift_held_a_stretched_line_turns_in_steps_of_45_degrees)
{
    ASSERT_EQ(state_of(8), E_OK);
    // The click near (U, 0) makes that end move and keeps the start fixed.
    ASSERT_EQ(press(U - U / 10, 0), E_OK);
    ASSERT_EQ(st().picked, 1);
    ASSERT_EQ(st().start_moves, 0) << "the end nearer the click moves";
    // mods = 1 holds Shift. The direction toward (U/2, U/2 - U/20) is just under 45 degrees and
    // snaps to 45, so xe and ye come out equal.
    ASSERT_EQ(press(U / 2, U / 2 - U / 20, 1, 1, 1), E_OK);
    EXPECT_EQ(st().work.f.line.xs, 0);
    EXPECT_EQ(st().work.f.line.ys, 0);
    EXPECT_GT(st().work.f.line.xe, 0);
    EXPECT_NEAR(st().work.f.line.xe, st().work.f.line.ye, 1) << "45 degrees from the fixed end";
    // Without Shift the same click puts the end exactly at the pointer.
    ASSERT_EQ(press(U / 2, U / 2 - U / 20), E_OK);
    EXPECT_EQ(st().work.f.line.xe, U / 2) << "without Shift the end goes where the click is";
    EXPECT_EQ(st().work.f.line.ye, U / 2 - U / 20);
}

TEST_F(FSingle, a_drag_with_ctrl_held_tries_the_change_and_leaves_the_data)
{
    const std::string t0 = feats(top);
    for (int state : {5, 6, 9}) {
        SCOPED_TRACE(state);
        ASSERT_EQ(state_of(state), E_OK);
        ASSERT_EQ(press(state == 9 ? U - U / 10 : 4 * U, 0), E_OK);
        ASSERT_EQ(st().picked, 1);
        // mods = 4 holds Ctrl during the drag. The change only runs as a trial, which sets the
        // test record's trial flag and leaves the data unchanged.
        ASSERT_EQ(motion(2 * U, 3 * U, 4), E_OK);
        EXPECT_EQ(feats(top), t0);
        EXPECT_EQ(fsel_cmd_fx::test_ochk().trial, 1) << "the driver ran a trial";
        // The trial flag is cleared by hand, because the record is reset only in SetUp.
        fsel_cmd_fx::test_ochk().trial = 0;
        ASSERT_EQ(state_of(15), E_OK);
    }
}

} // namespace
