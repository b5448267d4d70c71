/* Conversions, copies to other layers, repeats, attributes, symbols and
 * steps from the selection, profiles and stretches in a real editor
 * window, offscreen, each test on its own copy of the job "sel" (step s:
 * on top thirteen pads, three lines, a surface with a hole and a text; l2,
 * drill, sm_top and bot). A test-only table registers the commands, a test
 * online-check record stands for the full system's; the data is checked
 * feature by feature and again after the run is undone. */
#include "edt_fselect_answers.h"
#include "edt_fselect_fixture_util.h"
#include "edt_fselect_s4_fixture.h"
#include "edt_view_fixture.h"
#include "edt_win_util.h"
#include "gui/gui_modal_answer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include <strings.h>

using namespace edt_fx;

namespace {

std::string &job_name()
{
    // One string shared for the whole run: SetUp hands it to open_fresh and fresh_s4_step passes
    // it to open_job_copy, so both name the same job.
    static std::string n;
    return n;
}

/* The attribute definitions the operations and the Attributes Popup use:
 * texts, an option with a reserved and a deleted option, a boolean, floats
 * in inches, groups of features only, of components only and "Obsolete". */
void define_attrs(const std::string &dir)
{
    std::ofstream out(dir + "/misc/userattr");
    // Written into misc/userattr of the job copy before it opens. The groups "Obsolete" and
    // "obsolete" differ only in case, .finish has a reserved option and a deleted one, and
    // .fill_dx, .fill_dy, .out_break and .out_scale belong to symbols, so the feature lists of the
    // popups leave them out.
    out << "TEXT {\n    NAME=.area_name\n    PROMPT=Area name\n    MIN_LEN=0\n    MAX_LEN=64\n"
           "    ENTITY=FEATURE\n    DEF=\n    GROUP=Areas\n}\n\n"
           "OPTION {\n    NAME=.drill\n    PROMPT=Drill\n    OPTIONS=plated;non_plated;via\n"
           "    ENTITY=FEATURE\n    DEF=plated\n    GROUP=Drill\n}\n\n"
           "FLOAT {\n    NAME=.fill_dx\n    PROMPT=Fill dx\n    MIN_VAL=0\n    MAX_VAL=100\n    UNITS=INCH_MM\n"
           "    ENTITY=SYMBOL\n    DEF=0\n    GROUP=Fill\n}\n\n"
           "FLOAT {\n    NAME=.fill_dy\n    PROMPT=Fill dy\n    MIN_VAL=0\n    MAX_VAL=100\n    UNITS=INCH_MM\n"
           "    ENTITY=SYMBOL\n    DEF=0\n    GROUP=Fill\n}\n\n"
           "FLOAT {\n    NAME=.gap\n    PROMPT=Gap\n    MIN_VAL=0\n    MAX_VAL=100\n    UNITS=INCH_MM\n"
           "    ENTITY=FEATURE\n    DEF=0\n    GROUP=Features only\n}\n\n"
           "BOOLEAN {\n    NAME=.mark\n    PROMPT=Mark\n    ENTITY=FEATURE\n    DEF=NO\n"
           "    GROUP=Features only\n}\n\n"
           "OPTION {\n    NAME=.finish\n    PROMPT=Finish\n    OPTIONS=gold;reserved1;tin;lead\n"
           "    DELETED=NO;NO;NO;YES\n    ENTITY=FEATURE\n    DEF=gold\n    GROUP=Features only\n}\n\n"
           "TEXT {\n    NAME=.old_a\n    PROMPT=Old a\n    MIN_LEN=0\n    MAX_LEN=64\n"
           "    ENTITY=FEATURE;COMPONENT\n    DEF=\n    GROUP=Obsolete\n}\n\n"
           "TEXT {\n    NAME=.old_b\n    PROMPT=Old b\n    MIN_LEN=0\n    MAX_LEN=64\n"
           "    ENTITY=FEATURE\n    DEF=\n    GROUP=obsolete\n}\n\n"
           "BOOLEAN {\n    NAME=.out_break\n    PROMPT=Out break\n    ENTITY=SYMBOL\n    DEF=NO\n"
           "    GROUP=Output\n}\n\n"
           "BOOLEAN {\n    NAME=.out_scale\n    PROMPT=Out scale\n    ENTITY=SYMBOL\n    DEF=NO\n"
           "    GROUP=Output\n}\n\n"
           "TEXT {\n    NAME=.part\n    PROMPT=Part\n    MIN_LEN=0\n    MAX_LEN=64\n"
           "    ENTITY=COMPONENT\n    DEF=\n    GROUP=Parts\n}\n";
}

int fresh_s4_step()
{
    // Copies job "sel" under the shared name and opens step "s"; define_attrs runs on the copy's
    // directory so every test sees the same attribute definitions.
    return open_job_copy("sel", job_name().c_str(), "s", define_attrs);
}

class S4 : public fsel_util_fx::SelEditor
{
protected:
    // The order matters: the job is opened first to get edt_num, the view is zoomed, this file's
    // command table is registered beside the base one, and only then is the editor attached.
    void SetUp() override
    {
        open_fresh(job_name(), "s4j", fresh_s4_step);
        // open_fresh reports failure through gtest's fatal state, so the rest of SetUp is skipped
        // when it failed.
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(zoom_main());
        ASSERT_EQ(fsel_s4_fx::register_table(edt_num), E_OK);
        fsel_util_fx::attach_editor(edt_num);
    }
    void TearDown() override
    {
        // Puts jox__edt_question back as the question routine before the editor is released, so a
        // routine set during the test does not carry into the next one.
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
    /* Every live feature of a layer: type, position (a line's two ends),
     * symbol, polarity. */
    std::string feats_of(int id)
    {
        return fsel_util_fx::feats_of(id);
    }
    std::string feats(const char *name)
    {
        return feats_of(lyr(name));
    }
    int count(const char *name)
    {
        int n = 0;
        // Counts through dml__f_count, so it includes every feature the layer holds, not just the
        // selected ones.
        EXPECT_EQ(dml__f_count(lyr(name), &n), E_OK);
        return n;
    }
    int count_type(const char *name, int type)
    {
        const int id = lyr(name);
        int n = 0, cnum = 0;
        dml_f_struc f{};
        // Walks every feature of the layer; each one is freed and the struct zeroed before the
        // next call so dml__f_next always fills a clean record.
        while (dml__f_next(id, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            n += F_TYPE(&f) == type;
            dml__f_arr_free(&f, 1);
            f = dml_f_struc{};
        }
        return n;
    }
    dml_f_struc get(const char *name, int ind)
    {
        return fsel_util_fx::feat_get(lyr(name), ind);
    }
    void select(const char *name, std::initializer_list<int> inds)
    {
        fsel_util_fx::select_in(lyr(name), inds);
    }
    void also(const char *name, int slot)
    {
        // Makes the layer affected in the given slot by running the editor command that
        // show_affected builds.
        fsel_util_fx::show_affected([this](const std::string &l) { return run_edt(l); }, name, slot);
    }
    int newest_undo()
    {
        return fsel_util_fx::newest_undo(edt_num);
    }
    void undo()
    {
        fsel_util_fx::undo_newest(edt_num, true);
    }
    /* Adds a copy of a feature of top, reshaped; gives its index. */
    int add_line(const char *name, int xs, int ys, int xe, int ye)
    {
        // Feature 13 of top is a line in job "sel", so the copy keeps its symbol and attributes
        // and only its two ends change. Gives -1 if the add fails.
        dml_f_struc f = get("top", 13);
        f.f.line.xs = xs;
        f.f.line.ys = ys;
        f.f.line.xe = xe;
        f.f.line.ye = ye;
        int ind = -1;
        EXPECT_EQ(dml__f_add(lyr(name), &f, &ind, nullptr), E_OK);
        dml__f_arr_free(&f, 1);
        return ind;
    }
    int add_pad(const char *name, int x, int y, int sym_type, int sym)
    {
        // Copies pad 0 of top and changes its place, symbol type and symbol; the special-symbol
        // test uses it to place a pad of a new symbol.
        dml_f_struc f = get("top", 0);
        f.f.pad.x = x;
        f.f.pad.y = y;
        F_SET_SYM_TYPE(&f, sym_type);
        f.sym = sym;
        int ind = -1;
        EXPECT_EQ(dml__f_add(lyr(name), &f, &ind, nullptr), E_OK);
        dml__f_arr_free(&f, 1);
        return ind;
    }
    int add_square(const char *name, int x, int y, int side)
    {
        // Feature 16 of top is the surface; its contour is freed and replaced by a side-by-side
        // square whose lower-left corner is (x, y).
        dml_f_struc f = get("top", 16);
        mat_cont_struc *c = nullptr;
        const mat_limits_struc box = {x, y, x + side, y + side};
        mat_shape_struc rect{};
        EXPECT_EQ(mat__trans_limits_to_rect(&box, &rect), E_OK);
        EXPECT_EQ(mat__cont_rect_to_cont(&rect.s.rect, &c), E_OK);
        mat__cont_free(F_SURFACE_CONT(&f));
        f.f.surface.cont = c;
        int ind = -1;
        EXPECT_EQ(dml__f_add(lyr(name), &f, &ind, nullptr), E_OK);
        dml__f_arr_free(&f, 1);
        return ind;
    }
    /* An L-shaped surface of 2 by 2 tenths of an inch at (x, y). */
    int add_lshape(const char *name, int x, int y)
    {
        // With t one tenth of U the six points go up 2t, right t, down t, right t and back down,
        // an L whose 2t-by-2t box loses its top-right t-by-t corner, an area of 3t².
        const int t = U / 10;
        const mat_point_struc pts[6] = {{x, y},         {x, y + 2 * t}, {x + t, y + 2 * t},
                                        {x + t, y + t}, {x + 2 * t, y + t}, {x + 2 * t, y}};
        mat_poly_struc *poly = nullptr;
        EXPECT_EQ(mat__cont_points_to_poly(pts, 6, 0, &poly), E_OK);
        mat_cont_struc *c = nullptr;
        EXPECT_EQ(mat__cont_poly_to_cont(poly, 1, &c), E_OK);
        mat__poly_free(poly);
        dml_f_struc f = get("top", 16);
        mat__cont_free(F_SURFACE_CONT(&f));
        f.f.surface.cont = c;
        int ind = -1;
        EXPECT_EQ(dml__f_add(lyr(name), &f, &ind, nullptr), E_OK);
        dml__f_arr_free(&f, 1);
        return ind;
    }
    int jobid()
    {
        int j = NULL_DID;
        EXPECT_EQ(dml__data_jobid_get(stp(), &j), E_OK);
        return j;
    }
    QImage grab()
    {
        // settle lets pending paints finish first; a missing drawing widget gives an empty image,
        // which differs from any drawn one.
        settle();
        QWidget *w = widget("main_da", pd());
        return w ? w->grab().toImage() : QImage();
    }
    int differing(const QImage &a, const QImage &b)
    {
        return fsel_util_fx::differing(a, b);
    }
};

/* ---- conversions ---- */

TEST_F(S4, pads_to_lines_converts_standard_pads_and_tells_once_per_layer_of_special_ones)
{
    /* a special symbol made from a pad of top, placed on top and on l2 */
    ASSERT_NO_FATAL_FAILURE(select("top", {3}));
    // answers holds the replies given to the operation's questions in turn; the 1 accepts the
    // question the symbol creation asks.
    answers = {1};
    // Pad 3 becomes symbol "spc" with its datum at (2U, 2U); that symbol's layer is then used as a
    // special symbol for pads on top and on l2.
    ASSERT_EQ(edt__fselect_create_sym(edt_num, "spc", 2 * U, 2 * U, 0, 0, 0), E_OK);
    int32_t exists = 0;
    int sym_lyr = NULL_DID;
    ASSERT_EQ(dml__fsym_exists(jobid(), "spc", 2, &exists, &sym_lyr), E_OK);
    ASSERT_TRUE(exists);
    const int spc_top = add_pad("top", 3 * U, 3 * U, DML_F_SYM_SPECIAL, sym_lyr);
    const int spc_l2 = add_pad("l2", 3 * U, 3 * U, DML_F_SYM_SPECIAL, sym_lyr);
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    ASSERT_NO_FATAL_FAILURE(select("top", {0, 3, spc_top}));
    ASSERT_NO_FATAL_FAILURE(select("l2", {0, spc_l2}));
    const std::string top = feats("top"), l2 = feats("l2");
    std::vector<std::string> boxes;
    // Each message box is recorded and accepted; after the first, the handler registers itself
    // again so the second box, from the other layer, is caught too.
    std::function<void(QWidget *)> act = [&](QWidget *w) {
        if (auto *m = qobject_cast<QMessageBox *>(w)) {
            boxes.push_back(m->text().toStdString());
            m->accept();
            if (boxes.size() < 2)
                onModal(act);
        }
    };
    onModal(act);
    EXPECT_EQ(run_edt("sel_pad2line"), E_OK);
    // One message for top and one for l2, each layer with a special pad, not one for each special
    // pad.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Special symbol pads can not be converted to lines",
                                               "Special symbol pads can not be converted to lines"}));
    dml_f_struc a = get("top", 0), b = get("top", spc_top), c = get("l2", spc_l2);
    EXPECT_EQ(F_TYPE(&a), DML_F_TYPE_LINE);
    // Pad 0 at (U, U) becomes a line with both ends at U, a line of zero length.
    EXPECT_EQ(a.f.line.xs, U);
    EXPECT_EQ(a.f.line.xe, U) << "a zero-length line at the pad";
    EXPECT_EQ(F_TYPE(&b), DML_F_TYPE_PAD) << "special pads stay";
    EXPECT_EQ(F_TYPE(&c), DML_F_TYPE_PAD);
    dml__f_arr_free(&a, 1);
    dml__f_arr_free(&b, 1);
    dml__f_arr_free(&c, 1);
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(feats("top"), top);
    EXPECT_EQ(feats("l2"), l2);
}

TEST_F(S4, lines_to_pads_takes_zero_length_lines_only)
{
    const int zero = add_line("top", U, 2 * U, U, 2 * U);
    ASSERT_NO_FATAL_FAILURE(select("top", {13, zero}));
    const int pads = count_type("top", DML_F_TYPE_PAD);
    ASSERT_EQ(run_edt("sel_line2pad"), E_OK);
    EXPECT_EQ(count_type("top", DML_F_TYPE_PAD), pads + 1);
    dml_f_struc f = get("top", 13);
    EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_LINE) << "a line of length stays";
    dml__f_arr_free(&f, 1);
}

TEST_F(S4, contour_to_pad_moves_fitting_surfaces_to_the_suffix_layer)
{
    // The L shape at (2.5U, 0.5U) is two tenths of U across, inside the size window; the one-inch
    // surface 16 is not.
    const int small = add_lshape("top", 2 * U + U / 2, U / 2);
    /* top_c exists with a feature: it is emptied first */
    int exists = 0, top_c = NULL_DID;
    // top_c is the layer the suffix "_c" names; it is created here holding a line so the test can
    // see it emptied.
    ASSERT_EQ(dml__data_lyr_add(stp(), "top_c", nullptr, 0, &exists, &top_c), E_OK);
    add_line("top_c", 0, 0, U, 0);
    ASSERT_NO_FATAL_FAILURE(select("top", {16, small}));
    const std::string top = feats("top");
    /* the big surface (one inch) lies outside the size window */
    ASSERT_EQ(run_edt("sel_cont2pad,match_tol=2540,max_size=" + std::to_string(U / 2) + ",suffix=_c"), E_OK);
    // The fitting surface ends up on top_c while on top it becomes a special pad, as the checks
    // below show.
    EXPECT_EQ(count_type("top_c", DML_F_TYPE_SURFACE), 1) << feats("top_c");
    EXPECT_EQ(count_type("top_c", DML_F_TYPE_LINE), 0) << "emptied first";
    dml_f_struc pad = get("top", small), big = get("top", 16);
    EXPECT_EQ(F_TYPE(&pad), DML_F_TYPE_PAD);
    EXPECT_EQ(F_SYM_TYPE(&pad), DML_F_SYM_SPECIAL);
    char name[LEN_NAME + 1] = "";
    EXPECT_EQ(dml__fsym_get_name(name, 0, F_SYM_TYPE(&pad), pad.sym), E_OK);
    // The new symbol's name starts with "construct".
    EXPECT_EQ(std::string(name).rfind("construct", 0), 0u) << name;
    EXPECT_EQ(F_TYPE(&big), DML_F_TYPE_SURFACE) << "outside the window: kept";
    dml__f_arr_free(&pad, 1);
    dml__f_arr_free(&big, 1);
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(feats("top"), top);
}

TEST_F(S4, pads_to_slots_refuses_a_bad_length_or_angle_before_any_change)
{
    // The refused runs must leave top and the undo history untouched, so both are saved before the
    // cases.
    ASSERT_NO_FATAL_FAILURE(select("top", {0, 1}));
    const std::string top = feats("top");
    const int before = newest_undo();
    struct {
        const char *id;
        std::string line;
        int status;
    } cases[] = {{"angle 361", "sel_pads2slots,len=100000,angle=361", EDT_FSELECT_STATUS_SLOT_ANGLE},
                 {"angle -1", "sel_pads2slots,len=100000,angle=-1", EDT_FSELECT_STATUS_SLOT_ANGLE},
                 {"len 0", "sel_pads2slots,len=0,angle=0", EDT_FSELECT_STATUS_SLOT_LEN}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(run_edt(c.line), c.status);
        EXPECT_EQ(feats("top"), top);
        EXPECT_EQ(newest_undo(), before) << "the failed run left no step";
    }
    /* a good one: two slots through the pads, the pads gone */
    const int pads = count_type("top", DML_F_TYPE_PAD), lines = count_type("top", DML_F_TYPE_LINE);
    ASSERT_EQ(run_edt("sel_pads2slots,len=" + std::to_string(U / 10) + ",angle=0,slot_sym=" +
                      std::to_string(get("top", 13).sym)),
              E_OK);
    EXPECT_EQ(count_type("top", DML_F_TYPE_PAD), pads - 2);
    EXPECT_EQ(count_type("top", DML_F_TYPE_LINE), lines + 2);
}

TEST_F(S4, text_sizes_are_checked_and_shown_in_the_editors_units)
{
    struct {
        const char *text;
        int status;
    } checks[] = {{"0", EDT_FSELECT_STATUS_TXT_SIZE}, {"-3", EDT_FSELECT_STATUS_TXT_SIZE},
                  {"abc", EDT_FSELECT_STATUS_TXT_SIZE}, {"50", E_OK}};
    for (const auto &c : checks) {
        SCOPED_TRACE(c.text);
        // Zero, a negative size and text that is not a number are all refused; a positive number
        // passes.
        EXPECT_EQ(edt__fselect_txt_size_check(edt_num, c.text), c.status);
    }
    dml_f_struc t = get("top", 17);
    ASSERT_EQ(F_TYPE(&t), DML_F_TYPE_TEXT);
    char inch[40], mm[40];
    // The second argument picks the editor's units: 0 gives "100" and 1 gives "2540" for the same
    // size, the second 25.4 times the first.
    edt__fselect_txt_size_text(F_TEXT_PARAM(&t)->xsize, 0, inch, sizeof inch);
    edt__fselect_txt_size_text(F_TEXT_PARAM(&t)->xsize, 1, mm, sizeof mm);
    dml__f_arr_free(&t, 1);
    EXPECT_STREQ(inch, "100");
    EXPECT_STREQ(mm, "2540");
    char odd[40];
    // A size that does not come out whole in these units shows with three decimals.
    edt__fselect_txt_size_text(7 * 10160, 1, odd, sizeof odd);
    EXPECT_STREQ(odd, "177.800");
}

TEST_F(S4, change_text_and_arcs_to_lines_change_only_their_own_kind)
{
    // A line and a text selected together: the text changes, the line stays a line.
    ASSERT_NO_FATAL_FAILURE(select("top", {13, 17}));
    ASSERT_EQ(run_edt("sel_change_txt,text=NEW,x_size=2032000,y_size=2032000,width=12"), E_OK);
    dml_f_struc t = get("top", 17), l = get("top", 13);
    EXPECT_STREQ(F_TEXT_STR(&t), "NEW");
    EXPECT_EQ(F_TEXT_PARAM(&t)->xsize, 2032000);
    EXPECT_EQ(F_TYPE(&l), DML_F_TYPE_LINE);
    dml__f_arr_free(&t, 1);
    dml__f_arr_free(&l, 1);
    ASSERT_NO_FATAL_FAILURE(undo());
    dml_f_struc back = get("top", 17);
    EXPECT_STREQ(F_TEXT_STR(&back), "SEL");
    dml__f_arr_free(&back, 1);
}

TEST_F(S4, change_symbol_gives_lines_and_pads_the_symbol_and_leaves_surfaces)
{
    ASSERT_NO_FATAL_FAILURE(select("top", {0, 13, 16}));
    const dml_f_struc pad = get("top", 3);
    const int sym_type = F_SYM_TYPE(&pad), sym = pad.sym;
    ASSERT_EQ(run_edt("sel_change_sym,sym_type=" + std::to_string(sym_type) + ",sym=" + std::to_string(sym)), E_OK);
    dml_f_struc a = get("top", 0), b = get("top", 13), s = get("top", 16);
    EXPECT_EQ(a.sym, sym);
    EXPECT_EQ(b.sym, sym);
    EXPECT_EQ(F_TYPE(&s), DML_F_TYPE_SURFACE);
    dml__f_arr_free(&a, 1);
    dml__f_arr_free(&b, 1);
    dml__f_arr_free(&s, 1);
}

/* ---- copy and move to another layer ---- */

TEST_F(S4, copy_to_the_affected_layers_takes_the_work_layers_features_when_none_is_selected)
{
    // Nothing is selected, so the whole work layer top is copied to each affected layer: l2 and
    // bot each grow by top's count and top keeps its own.
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    ASSERT_NO_FATAL_FAILURE(also("bot", 3));
    const int top = count("top"), l2 = count("l2"), bot = count("bot");
    const std::string l2_was = feats("l2");
    ASSERT_EQ(run_edt("sel_copy_other,dest=Affected Layers"), E_OK);
    EXPECT_EQ(count("top"), top);
    EXPECT_EQ(count("l2"), l2 + top);
    EXPECT_EQ(count("bot"), bot + top);
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(feats("l2"), l2_was);
    EXPECT_EQ(count("bot"), bot);
}

TEST_F(S4, copy_to_the_affected_layers_refuses_unclear_sources)
{
    struct {
        const char *id;
        std::vector<const char *> layers;
        std::vector<std::pair<const char *, int>> sel;
        int status;
    } cases[] = {
        {"selection off the work layer", {"l2"}, {{"l2", 0}}, EDT_FSELECT_STATUS_NOT_WORK},
        {"selections on two layers", {"l2"}, {{"top", 0}, {"l2", 0}}, EDT_FSELECT_STATUS_SEL_LYRS},
        {"one affected layer", {}, {{"top", 0}}, EDT_FSELECT_STATUS_SAME_LYR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case starts with only top affected, so slots and selections of the case before do
        // not carry over.
        ASSERT_EQ(run_edt("affected_layer,mode=all,affected=no"), E_OK);
        ASSERT_EQ(run_edt("affected_layer,name=top,mode=single,affected=yes"), E_OK);
        int slot = 2;
        for (const char *l : c.layers)
            ASSERT_NO_FATAL_FAILURE(also(l, slot++));
        for (const auto &s : c.sel)
            ASSERT_NO_FATAL_FAILURE(select(s.first, {s.second}));
        const std::string top = feats("top"), l2 = feats("l2");
        EXPECT_EQ(run_edt("sel_copy_other,dest=Affected Layers"), c.status);
        EXPECT_EQ(feats("top"), top);
        EXPECT_EQ(feats("l2"), l2);
        // Clears the selection on every layer before the next case.
        edt__fselect_clear(edt_num, NULL_DID, 0, 1);
    }
}

TEST_F(S4, copy_to_a_missing_layer_asks_and_creates_it_and_resizes_only_the_copies)
{
    ASSERT_NO_FATAL_FAILURE(select("top", {0}));
    answers = {1, 1};
    // Both questions are answered Yes; the text the test records must hold the question about
    // creating newl.
    ASSERT_EQ(edt__fselect_other_check(edt_num, 0, "newl"), E_OK);
    EXPECT_NE(asked.find("Layer - newl does not exist. Create it ?"), std::string::npos) << asked;
    // size=0.01 grows the copy's symbol by U/100 while the original keeps its size.
    ASSERT_EQ(run_edt("sel_copy_other,target_layer=newl,size=0.01"), E_OK);
    int32_t exists = 0;
    int id = NULL_DID;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "newl", stp(), 0, &exists, &id), E_OK);
    ASSERT_TRUE(exists);
    int type = -1;
    // The new layer must also have a matrix row, so dml__lst_lyr_type finds it.
    EXPECT_EQ(dml__lst_lyr_type(id, &type), E_OK) << "the layer has a matrix row";
    ASSERT_EQ(count("newl"), 1);
    dml_f_struc orig = get("top", 0), copy{};
    ASSERT_EQ(dml__f_get(id, 0, &copy, __FILE__, __LINE__), E_OK);
    int ow = 0, oh = 0, cw = 0, ch = 0;
    EXPECT_EQ(dml__fsym_size(F_SYM_TYPE(&orig), orig.sym, &ow, &oh), E_OK);
    EXPECT_EQ(dml__fsym_size(F_SYM_TYPE(&copy), copy.sym, &cw, &ch), E_OK);
    EXPECT_EQ(cw, ow + U / 100) << "the copy grew";
    dml__f_arr_free(&orig, 1);
    dml__f_arr_free(&copy, 1);

    /* a No stops with the silent cancel */
    answers = {1, 0};
    // A Yes and then a No: the refusal to create the layer gives the cancel status with no further
    // message.
    asked.clear();
    EXPECT_EQ(edt__fselect_other_check(edt_num, 0, "other"), EDT_FSELECT_STATUS_CANCEL);
    /* dest 1 asks nothing after the questions */
    answers = {1};
    // With dest 1, "Affected Layers", the target layer name is not checked, so no question about a
    // missing layer is asked.
    asked.clear();
    EXPECT_EQ(edt__fselect_other_check(edt_num, 1, "other"), E_OK);
    EXPECT_EQ(asked.find("does not exist"), std::string::npos);
}

TEST_F(S4, move_to_another_layer_deletes_the_originals_and_refuses_its_own_layer)
{
    ASSERT_NO_FATAL_FAILURE(select("top", {13}));
    const std::string top = feats("top"), l2 = feats("l2");
    EXPECT_EQ(run_edt("sel_move_other,target_layer=top"), EDT_FSELECT_STATUS_SAME_LYR);
    EXPECT_EQ(feats("top"), top);
    // The line is selected again before the real run.
    ASSERT_NO_FATAL_FAILURE(select("top", {13}));
    const int n = count("top"), m = count("l2");
    // dx=0.0001 moves the copy by 1016 units, and invert=Yes gives it polarity 1.
    ASSERT_EQ(run_edt("sel_move_other,target_layer=l2,dx=0.0001,invert=Yes"), E_OK);
    EXPECT_EQ(count("top"), n - 1);
    EXPECT_EQ(count("l2"), m + 1);
    dml_f_struc f = get("l2", 2);
    EXPECT_EQ(f.f.line.xs, U / 5 + 1016);
    EXPECT_EQ(F_POLARITY(&f), 1) << "inverted";
    dml__f_arr_free(&f, 1);
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(feats("top"), top);
    EXPECT_EQ(feats("l2"), l2);
}

/* ---- repeats ---- */

TEST_F(S4, step_and_repeat_copies_at_each_grid_place_but_the_first)
{
    struct {
        const char *id;
        int nx, ny;
        std::vector<int> xs;
    } cases[] = {{"1 by 1", 1, 1, {}}, {"3 by 1", 3, 1, {100000, 200000}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(select("top", {0}));
        const int n = count("top");
        const std::string top = feats("top");
        ASSERT_EQ(run_edt("sel_copy_repeat,nx=" + std::to_string(c.nx) + ",ny=" + std::to_string(c.ny) +
                          ",dx=100000,dy=0"),
                  E_OK);
        // The copies are appended at the end of the layer, from index n on.
        ASSERT_EQ(count("top"), n + (int)c.xs.size());
        for (size_t i = 0; i < c.xs.size(); i++) {
            dml_f_struc f = get("top", n + (int)i);
            EXPECT_EQ(f.f.pad.x, U + c.xs[i]);
            EXPECT_EQ(f.f.pad.y, U);
            dml__f_arr_free(&f, 1);
        }
        // A run that added nothing left no undo step, so undo is called only when copies were
        // made.
        if (!c.xs.empty())
            ASSERT_NO_FATAL_FAILURE(undo());
        EXPECT_EQ(feats("top"), top);
    }
}

TEST_F(S4, move_to_panel_asks_first_and_fails_at_the_temporary_layer_gate)
{
    // Answering No to the first question cancels before anything runs; asked holds each question
    // ended by ";".
    answers = {0};
    EXPECT_EQ(edt__fselect_move_repeat_check(edt_num), EDT_FSELECT_STATUS_CANCEL);
    EXPECT_EQ(asked, "Operation cannot be undone. Continue ?;");
    ASSERT_NO_FATAL_FAILURE(select("top", {0}));
    const std::string top = feats("top");
    testing::internal::CaptureStdout();
    // With the question answered Yes, the run reaches a call that is not there in the viewer and
    // stops with the argument status, having printed "edt__cont call".
    EXPECT_EQ(run_edt("sel_move_repeat,dest_step=s,delete_orig=Yes"), EDT_FSELECT_STATUS_ARG);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("edt__cont call"), std::string::npos);
    EXPECT_EQ(feats("top"), top) << "nothing copied or deleted";
}

/* ---- attributes ---- */

TEST_F(S4, current_attributes_are_set_replaced_capped_and_emptied)
{
    int atrid = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    ASSERT_EQ(dml__data_get(stp(), &a, 1), E_OK);
    /* the features' definitions the job has, by kind */
    std::vector<std::pair<std::string, int>> defs;
    int pos = 0;
    dml_atr_elem *elem = nullptr;
    // Collects the job's feature attribute definitions by name and kind so the test can pick a
    // text and a boolean from them.
    while (dml__atr_next_elem(atrid, 1, DML_ATR_MASK_FEATURE, &pos, &elem) == E_OK && elem)
        defs.push_back({elem->name, elem->type});
    ASSERT_FALSE(defs.empty());
    std::string text_atr;
    for (const auto &d : defs)
        if (d.second == DML_ATR_TYPE_TXT && text_atr.empty())
            text_atr = d.first;
    ASSERT_FALSE(text_atr.empty());
    edt_fatr_struc *r = edt__fatr_rec(edt_num);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->num_cur_val, 0) << "empty at the opening";
    ASSERT_EQ(run_edt("cur_atr_set,attribute=" + text_atr + ",text=one"), E_OK);
    ASSERT_EQ(run_edt("cur_atr_set,attribute=" + text_atr + ",text=two"), E_OK);
    // Setting the same attribute twice keeps one entry holding the later text.
    ASSERT_EQ(r->num_cur_val, 1) << "re-adding replaces";
    EXPECT_STREQ(r->cur_val[0].u.t, "two");
    int active = 0;
    ASSERT_EQ(edt__fatr_is_active(edt_num, &active), E_OK);
    EXPECT_EQ(active, 1);

    /* a full list refuses a new attribute and stays as it was */
    const dml_atr_val keep = r->cur_val[0];
    // Fakes a full list by raising the count to the maximum and filling the new slots with atr_num
    // -1; a new attribute must then be refused with the list unchanged.
    r->num_cur_val = EDT_FATR_MAX_VALS;
    for (int i = 1; i < EDT_FATR_MAX_VALS; i++)
        r->cur_val[i] = dml_atr_val{-1, {0}};
    std::string other;
    for (const auto &d : defs)
        if (d.first != text_atr && d.second == DML_ATR_TYPE_BOL && other.empty())
            other = d.first;
    ASSERT_FALSE(other.empty());
    EXPECT_EQ(run_edt("cur_atr_set,attribute=" + other), EDT_FATR_STATUS_FULL);
    EXPECT_EQ(r->num_cur_val, EDT_FATR_MAX_VALS);
    // Back to the one real value before the reset, so the reset works on entries the code built
    // itself.
    r->num_cur_val = 1;
    r->cur_val[0] = keep;
    ASSERT_EQ(run_edt("cur_atr_reset"), E_OK);
    EXPECT_EQ(r->num_cur_val, 0);
}

TEST_F(S4, change_attributes_marks_the_layer_modified_only_for_the_area_name)
{
    int atrid = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    ASSERT_EQ(dml__data_get(stp(), &a, 1), E_OK);
    int area = -1;
    ASSERT_EQ(dml__atr_name2num(atrid, ".area_name", DML_ATR_MASK_FEATURE, &area), E_OK);
    std::string bol;
    int pos = 0;
    dml_atr_elem *elem = nullptr;
    while (dml__atr_next_elem(atrid, 1, DML_ATR_MASK_FEATURE, &pos, &elem) == E_OK && elem)
        if (elem->type == DML_ATR_TYPE_BOL && bol.empty())
            bol = elem->name;
    ASSERT_FALSE(bol.empty());
    struct {
        const char *id;
        std::vector<std::string> sets;
        int modified;
    } cases[] = {{"without .area_name", {"cur_atr_set,attribute=" + bol}, 0},
                 {"with it", {"cur_atr_set,attribute=" + bol, "cur_atr_set,attribute=.area_name,text=zone"}, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(run_edt("cur_atr_reset"), E_OK);
        for (const std::string &s : c.sets)
            ASSERT_EQ(run_edt(s), E_OK);
        ASSERT_NO_FATAL_FAILURE(select("top", {0}));
        // Operation 13 is what h_change_atr runs; here edt__fselect_change_atr is called directly
        // on top inside its own undo step, to read the modified flag the driver does not return.
        fselect fs{};
        fs.op = 13;
        int undo_id = -1, n = 0, modified = -1;
        ASSERT_EQ(dml__data_undo_open(edt_num, &undo_id), E_OK);
        ASSERT_EQ(edt__fselect_change_atr(edt_num, lyr("top"), 1, &fs, undo_id, &n, &fsel_cmd_fx::test_ochk(),
                                          &modified),
                  E_OK);
        // The layer is marked modified only in the case whose current attributes include
        // .area_name.
        EXPECT_EQ(modified, c.modified);
        EXPECT_EQ(n, 1);
        dml_fatr_struc fatr{};
        ASSERT_EQ(dml__fatr_get_f(lyr("top"), -1, 0, &fatr), E_OK);
        // The pad ends up with one attribute value for each cur_atr_set the case ran.
        EXPECT_EQ(fatr.num_val, (int)c.sets.size());
        ASSERT_NO_FATAL_FAILURE(undo());
    }
}

TEST_F(S4, delete_attributes_with_no_item_keeps_them_and_with_names_removes_them)
{
    ASSERT_EQ(run_edt("cur_atr_set,attribute=.area_name,text=zone"), E_OK);
    ASSERT_NO_FATAL_FAILURE(select("top", {0, 1}));
    ASSERT_EQ(run_edt("sel_change_atr,mode=Add"), E_OK);
    dml_fatr_struc fatr{};
    ASSERT_EQ(dml__fatr_get_f(lyr("top"), -1, 1, &fatr), E_OK);
    ASSERT_EQ(fatr.num_val, 1);
    ASSERT_NO_FATAL_FAILURE(select("top", {0, 1}));
    // An empty attribute list names no item, so both pads keep their value.
    ASSERT_EQ(run_edt("sel_delete_atr,attributes="), E_OK);
    ASSERT_EQ(dml__fatr_get_f(lyr("top"), -1, 1, &fatr), E_OK);
    EXPECT_EQ(fatr.num_val, 1) << "no item: kept";
    ASSERT_NO_FATAL_FAILURE(select("top", {0}));
    // Names end with ";", the form the Delete Attributes Popup's check also builds; only the
    // selected pad 0 loses its value.
    ASSERT_EQ(run_edt("sel_delete_atr,attributes=.area_name;"), E_OK);
    ASSERT_EQ(dml__fatr_get_f(lyr("top"), -1, 0, &fatr), E_OK);
    EXPECT_EQ(fatr.num_val, 0);
    ASSERT_EQ(dml__fatr_get_f(lyr("top"), -1, 1, &fatr), E_OK);
    EXPECT_EQ(fatr.num_val, 1) << "the unselected pad keeps it";
}

TEST_F(S4, float_values_show_in_the_editors_units)
{
    int atrid = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    ASSERT_EQ(dml__data_get(stp(), &a, 1), E_OK);
    int inch_atr = -1;
    int pos = 0;
    dml_atr_elem *elem = nullptr;
    // The first float attribute whose units field is 1; dml__atr_next_elem has already moved pos
    // past it, so its number is pos - 1.
    while (dml__atr_next_elem(atrid, 1, DML_ATR_MASK_EALL, &pos, &elem) == E_OK && elem)
        if (elem->type == DML_ATR_TYPE_FLT && elem->u.f.units == 1 && inch_atr < 0)
            inch_atr = pos - 1;
    ASSERT_GE(inch_atr, 0);
    ASSERT_EQ(dml__atr_get_elem(atrid, inch_atr, &elem), E_OK);
    // The expected label is the prompt, or the name when the prompt is empty.
    const std::string n = edt__fatr_rec(edt_num) ? std::string(elem->prompt[0] ? elem->prompt : elem->name) : "";
    dml_atr_val v{};
    v.atr_num = inch_atr;
    v.u.f = 0.1f;
    char buf[200];
    ASSERT_EQ(edt__fatr_val_text(edt_num, &v, buf, sizeof buf), E_OK);
    EXPECT_NE(std::string(buf).find("= 0.10000"), std::string::npos) << buf;
    ASSERT_EQ(run_edt("units,type=mm"), E_OK);
    ASSERT_EQ(edt__fatr_val_text(edt_num, &v, buf, sizeof buf), E_OK);
    // In millimetres the same 0.1 shows as 0.1 times 25.4, written "2.5400 mm".
    EXPECT_EQ(std::string(buf), n + " = 2.5400 mm");
    ASSERT_EQ(run_edt("units,type=inch"), E_OK);
}

TEST_F(S4, attributes_popup_lists_definitions_and_adds_a_typed_value_in_the_editors_units)
{
    // The Attributes Popup opens on its page, and its name list is filled with at least one
    // definition.
    ASSERT_EQ(edt__fatr_popup_open(edt_num), E_OK);
    edt_fatr_struc *r = edt__fatr_rec(edt_num);
    ASSERT_GE(r->atr_popup, 0);
    EXPECT_TRUE(shown(r->atr_popup));
    int n = 0;
    ASSERT_EQ(gui__page_list_count(r->atr_popup, "atr_name_list", &n), E_OK);
    EXPECT_GT(n, 0);
    const int page = r->atr_popup;
    // Opening again reuses the same page.
    ASSERT_EQ(edt__fatr_popup_open(edt_num), E_OK);
    EXPECT_EQ(r->atr_popup, page) << "shown again, not built again";
    /* the group list starts with "All Groups" */
    char **names = nullptr;
    int num = 0;
    ASSERT_EQ(edt__fatr_group_list(edt_num, &names, &num), E_OK);
    ASSERT_GE(num, 1);
    EXPECT_STREQ(names[0], "All Groups");
    // Starts at 2 so that "All Groups", always first, is not part of the sorted comparison.
    for (int i = 2; i < num; i++)
        EXPECT_LE(std::strcmp(names[i - 1], names[i]), 0);
    gen__str_list_free(names, num);
    /* nothing chosen: Add only rings */
    ASSERT_EQ(edt__fatr_add(page), E_OK);
    // Add with no attribute chosen changes nothing.
    EXPECT_EQ(r->num_cur_val, 0);
}

TEST_F(S4, the_pick_takes_one_features_attributes_and_two_only_ring)
{
    ASSERT_EQ(run_edt("cur_atr_set,attribute=.area_name,text=zone"), E_OK);
    ASSERT_NO_FATAL_FAILURE(select("top", {13}));
    ASSERT_EQ(run_edt("sel_change_atr,mode=Add"), E_OK);
    ASSERT_EQ(run_edt("cur_atr_reset"), E_OK);
    // Two pick records on feature 13, one with first field 2 and one with 1: only the second
    // copies the feature's attributes into the current list.
    edt_gsnap_ge_struc two{2, 13, 0, 0, 0};
    ASSERT_EQ(edt__fatr_picked(edt_num, 0, lyr("top"), &two), E_OK);
    EXPECT_EQ(edt__fatr_rec(edt_num)->num_cur_val, 0);
    edt_gsnap_ge_struc one{1, 13, 0, 0, 0};
    ASSERT_EQ(edt__fatr_picked(edt_num, 0, lyr("top"), &one), E_OK);
    ASSERT_EQ(edt__fatr_rec(edt_num)->num_cur_val, 1);
    EXPECT_STREQ(edt__fatr_rec(edt_num)->cur_val[0].u.t, "zone");
}

/* A picked feature's text attribute is the layer's own: taking it as the
 * current attributes, by the pick or from the set, leaves it with the layer
 * and the allocator reports no bad release. */
TEST_F(S4, a_picked_text_attribute_stays_with_its_layer)
{
    ASSERT_EQ(run_edt("cur_atr_set,attribute=.area_name,text=zone"), E_OK);
    ASSERT_NO_FATAL_FAILURE(select("top", {13}));
    ASSERT_EQ(run_edt("sel_change_atr,mode=Add"), E_OK);
    ASSERT_EQ(run_edt("cur_atr_reset"), E_OK);
    const int top = lyr("top");
    const char *kinds[] = {"pick", "set"};
    // Each way of taking the attributes runs twice, so a second take over the first is checked
    // too.
    for (const char *kind : kinds) {
        SCOPED_TRACE(kind);
        for (int round = 0; round < 2; round++) {
            // Output is captured to catch the allocator's "gen__mem_free/ error" message.
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            int status = E_OK;
            if (std::strcmp(kind, "pick") == 0) {
                edt_gsnap_ge_struc one{1, 13, 0, 0, 0};
                status = edt__fatr_picked(edt_num, 0, top, &one);
            } else {
                dml_fatr_struc fatr{};
                status = dml__fatr_get_f(top, -1, 13, &fatr);
                if (status == E_OK)
                    status = edt__fatr_set_from_fatr(edt_num, top, &fatr);
            }
            std::string err = testing::internal::GetCapturedStderr();
            err += testing::internal::GetCapturedStdout();
            ASSERT_EQ(status, E_OK);
            EXPECT_EQ(err.find("gen__mem_free/ error"), std::string::npos) << err;
            ASSERT_EQ(edt__fatr_rec(edt_num)->num_cur_val, 1);
            EXPECT_STREQ(edt__fatr_rec(edt_num)->cur_val[0].u.t, "zone");
            dml_fatr_struc fatr{};
            ASSERT_EQ(dml__fatr_get_f(top, -1, 13, &fatr), E_OK);
            ASSERT_EQ(fatr.num_val, 1);
            dml_atr_val v{};
            // After both takes the layer's own value must still read "zone".
            ASSERT_EQ(dml__fatr_val2atr(top, &fatr.val[0], &v), E_OK);
            ASSERT_NE(v.u.t, nullptr);
            EXPECT_STREQ(v.u.t, "zone") << "the layer keeps its text";
        }
    }
}

/* ---- symbol and step ---- */

TEST_F(S4, a_symbol_from_three_layers_holds_all_features_relative_to_the_datum)
{
    // l2 and bot are made affected so the selections on all three layers go into one symbol.
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    ASSERT_NO_FATAL_FAILURE(also("bot", 3));
    ASSERT_NO_FATAL_FAILURE(select("top", {0, 13}));
    ASSERT_NO_FATAL_FAILURE(select("l2", {0}));
    ASSERT_NO_FATAL_FAILURE(select("bot", {0}));
    const int before = newest_undo();
    const std::string top = feats("top");
    // The datum (1, 1) is (U, U), where pad 0 of top lies; with delete off the layers stay and no
    // undo step is added.
    ASSERT_EQ(run_edt("sel_create_sym,symbol=mine,x_datum=1,y_datum=1,delete=No"), E_OK);
    EXPECT_EQ(newest_undo(), before) << "delete off: no undo step";
    EXPECT_EQ(feats("top"), top);
    int32_t exists = 0;
    int sym_lyr = NULL_DID;
    ASSERT_EQ(dml__fsym_exists(jobid(), "mine", 2, &exists, &sym_lyr), E_OK);
    ASSERT_TRUE(exists);
    int n = 0;
    ASSERT_EQ(dml__f_count(sym_lyr, &n), E_OK);
    EXPECT_EQ(n, 4);
    dml_f_struc f{};
    ASSERT_EQ(dml__f_get(sym_lyr, 0, &f, __FILE__, __LINE__), E_OK);
    EXPECT_EQ(f.f.pad.x, 0) << "the pad at the datum lands at the origin";
    EXPECT_EQ(f.f.pad.y, 0);
    dml__f_arr_free(&f, 1);

    /* names refused */
    EXPECT_EQ(edt__fselect_create_sym(edt_num, "", 0, 0, 0, 0, 0), EDT_FSELECT_STATUS_SYM_NAME);
    // An empty step name is refused like an empty symbol name.
    EXPECT_EQ(edt__fselect_create_stp(edt_num, "", 0, 0, 0), EDT_FSELECT_STATUS_STP_NAME);
    EXPECT_EQ(edt__fselect_create_stp(edt_num, "S", 0, 0, 0), EDT_FSELECT_STATUS_STP_NAME) << "the editor's own";
}

TEST_F(S4, a_symbol_made_again_with_delete_replaces_it_and_the_undo_gives_the_features_back)
{
    // The first run makes symbol "again" from pad 0 alone, without deleting.
    ASSERT_NO_FATAL_FAILURE(select("top", {0}));
    ASSERT_EQ(run_edt("sel_create_sym,symbol=again"), E_OK);
    ASSERT_NO_FATAL_FAILURE(select("top", {13, 14}));
    const std::string top = feats("top");
    ASSERT_EQ(run_edt("sel_create_sym,symbol=again,delete=Yes"), E_OK);
    int32_t exists = 0;
    int sym_lyr = NULL_DID;
    ASSERT_EQ(dml__fsym_exists(jobid(), "again", 2, &exists, &sym_lyr), E_OK);
    int n = 0;
    ASSERT_EQ(dml__f_count(sym_lyr, &n), E_OK);
    EXPECT_EQ(n, 2) << "the old content replaced";
    // top had 18 features; the two lines moved into the symbol leave 16.
    EXPECT_EQ(count("top"), 16);
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(feats("top"), top);
}

TEST_F(S4, a_step_over_an_existing_one_loses_its_content_and_takes_the_copies_with_tools)
{
    /* an existing step "other" with features on top */
    ASSERT_NO_FATAL_FAILURE(select("top", {13}));
    ASSERT_EQ(run_edt("sel_create_step,step=other"), E_OK);
    ASSERT_NO_FATAL_FAILURE(also("drill", 2));
    ASSERT_NO_FATAL_FAILURE(select("top", {0}));
    ASSERT_NO_FATAL_FAILURE(select("drill", {0}));
    // The second run over "other" copies pad 0 of top and feature 0 of drill, with the datum (U,
    // U) at the origin.
    ASSERT_EQ(run_edt("sel_create_step,step=other,x_datum=1,y_datum=1"), E_OK);
    int32_t exists = 0;
    int other = NULL_DID, otop = NULL_DID, odrill = NULL_DID;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "other", jobid(), 0, &exists, &other), E_OK);
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", other, 0, &exists, &otop), E_OK);
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "drill", other, 0, &exists, &odrill), E_OK);
    // The layers of the new step are read before they are counted.
    ASSERT_EQ(dml__f_lyr_read(otop, 0), E_OK);
    ASSERT_EQ(dml__f_lyr_read(odrill, 0), E_OK);
    int n = 0;
    ASSERT_EQ(dml__f_count(otop, &n), E_OK);
    EXPECT_EQ(n, 1) << "the line of the first run is gone";
    EXPECT_EQ(feats_of(otop).substr(0, 6), "1:0,0:") << "the pad at the datum, at the origin";
    mat_limits_struc prf{}, lim{};
    // The step's profile must be the rectangle of its limits.
    ASSERT_EQ(dml__stp_prf_limits(other, &prf), E_OK);
    ASSERT_EQ(dml__stp_limits_do(other, 1, 0, &lim), E_OK);
    EXPECT_EQ(prf.x_min, lim.x_min) << "the profile is the rectangle of the step's limits";
    EXPECT_EQ(prf.y_max, lim.y_max);
    EXPECT_LT(prf.x_min, prf.x_max);
    ASSERT_EQ(dml__f_count(odrill, &n), E_OK);
    EXPECT_EQ(n, 1);
    dml_drl_tools tools{};
    // The drill copy brings a tool table with it.
    ASSERT_EQ(dml__drl_get_tools(odrill, 0, &tools), E_OK);
    EXPECT_GE(tools.num_tools, 1);
    dml__drl_tools_free(&tools);
}

TEST_F(S4, the_symbol_datum_state_guides_and_marks_the_click)
{
    // Mouse state 103 is the one the symbol datum button of the Create Symbol Popup enters.
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 103), E_OK);
    const QImage before = grab();
    // A click at (1.5U, 2.5U) sets the datum, within a twentieth of U.
    ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 1, 0, 1, 3 * U / 2, 5 * U / 2), E_OK);
    const QImage after = grab();
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    EXPECT_NEAR(g->sym_datum_x, 3 * U / 2, U / 20);
    EXPECT_NEAR(g->sym_datum_y, 5 * U / 2, U / 20);
    EXPECT_GT(differing(before, after), 0) << "the marker is drawn";
    EXPECT_NE(text_of("guide_label").find("<M1> - Select Symbol datum point"), std::string::npos)
        << text_of("guide_label");
}

/* ---- profile ---- */

TEST_F(S4, a_profile_from_the_selection)
{
    // Each case lists the selected features, the status and, on success, the expected profile box,
    // compared within 10 units.
    struct {
        const char *id;
        std::vector<int> sel;
        int status;
        mat_limits_struc box;
    } cases[] = {
        {"one surface with a hole: its island", {16}, E_OK, {3 * U, 0, 4 * U, U}},
        {"a surface and two lines: the lines", {16, 13, 14}, E_OK, {U / 5, 3 * U, 6 * U / 5, 16 * U / 5}},
        {"pads only", {0, 1}, EDT_FSELECT_STATUS_NO_CHAIN, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The features are selected one by one into the same selection.
        for (int i : c.sel)
            ASSERT_NO_FATAL_FAILURE(select("top", {i}));
        EXPECT_EQ(run_edt("sel_create_profile"), c.status);
        if (c.status == E_OK) {
            mat_limits_struc lim{};
            ASSERT_EQ(dml__stp_prf_limits(stp(), &lim), E_OK);
            EXPECT_NEAR(lim.x_min, c.box.x_min, 10);
            EXPECT_NEAR(lim.y_min, c.box.y_min, 10);
            EXPECT_NEAR(lim.x_max, c.box.x_max, 10);
            EXPECT_NEAR(lim.y_max, c.box.y_max, 10);
            ASSERT_NO_FATAL_FAILURE(undo());
        }
        // The selection is cleared after each case; undo ran only for the cases that made a
        // profile.
        edt__fselect_clear(edt_num, NULL_DID, 0, 1);
    }
}

/* ---- the parallel stretch ---- */

dml_f_struc line_of(int xs, int ys, int xe, int ye)
{
    // A bare line with only its type and ends set, enough for the pure stretch routines below.
    dml_f_struc f{};
    F_SET_TYPE(&f, DML_F_TYPE_LINE);
    f.f.line.xs = xs;
    f.f.line.ys = ys;
    f.f.line.xe = xe;
    f.f.line.ye = ye;
    return f;
}

TEST(fselect_stretch, parallel_lines_compare_slopes_within_one_degree)
{
    // The slopes 1.0 and 1.017 differ by 0.017 and count as parallel; 1.0 and 1.02 differ by 0.02
    // and do not, so the limit lies between.
    struct {
        const char *id;
        dml_f_struc a, b;
        int parallel;
    } cases[] = {
        {"1.0 and 1.017", line_of(0, 0, 100000, 100000), line_of(0, 0, 100000, 101700), 1},
        {"1.0 and 1.02", line_of(0, 0, 100000, 100000), line_of(0, 0, 100000, 102000), 0},
        {"both nearly vertical", line_of(0, 0, 1000, 100000), line_of(0, 0, -1000, 100000), 1},
        {"vertical and steep", line_of(0, 0, 0, 100000), line_of(0, 0, 3000, 100000), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int p = -1;
        ASSERT_EQ(edt__fselect_lines_parallel(&c.a, &c.b, &p), E_OK);
        EXPECT_EQ(p, c.parallel);
    }
}

TEST(fselect_stretch, the_new_end_projects_and_turns_the_line_over_beyond_its_fixed_end)
{
    // Each case gives the line, the end moving (0 its end, 1 its start), the clicked point, the
    // point after projection and the change of length.
    struct {
        const char *id;
        dml_f_struc f;
        int end, x, y;
        int nx, ny, change;
    } cases[] = {
        {"horizontal, longer", line_of(0, 0, 1000, 0), 0, 1500, 300, 1500, 0, 500},
        {"horizontal, beyond the fixed end", line_of(0, 0, 1000, 0), 0, -400, 0, -400, 0, -1400},
        {"vertical takes the line's x", line_of(0, 0, 0, 1000), 0, 70, 600, 0, 600, -400},
        {"diagonal projection", line_of(0, 0, 1000, 1000), 0, 2000, 0, 1000, 1000, 0},
        {"start moves", line_of(0, 0, 1000, 0), 1, -500, 0, -500, 0, 500},
    };
    // horizontal 0..1000, point (1500, 300): projected to (1500, 0), change +500. Point (-400, 0):
    // past the fixed start, change -400 - 1000 = -1400. Vertical: x taken from the line. Diagonal:
    // (2000, 0) projects to (1000, 1000), change 0. Start to (-500, 0): 1000 grows to 1500, +500.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int x = c.x, y = c.y, change = 0;
        ASSERT_EQ(edt__fselect_stretch_new_end(&c.f, c.end, &x, &y, &change), E_OK);
        EXPECT_EQ(x, c.nx);
        EXPECT_EQ(y, c.ny);
        EXPECT_EQ(change, c.change);
    }
}

TEST(fselect_stretch, lines_in_opposite_directions_both_grow_on_the_chosen_side)
{
    // back runs from 1000 to 0, the opposite way of ref, 100 above it.
    dml_f_struc ref = line_of(0, 0, 1000, 0), back = line_of(1000, 100, 0, 100);
    double t = 0, s = 0, c = 0;
    uint8_t v = 0;
    ASSERT_EQ(edt__fselect_line_dir(&ref, 0, &t, &s, &c, &v), E_OK);
    // The direction taken from ref's end side decides which end of every line moves.
    ASSERT_EQ(edt__fselect_stretch_line(&ref, 0, 200, t, s, c, v), E_OK);
    // Growing both by 200: ref's end goes 1000 to 1200, and back's start, at the same side, goes
    // 1000 to 1200 while its end stays 0.
    ASSERT_EQ(edt__fselect_stretch_line(&back, 0, 200, t, s, c, v), E_OK);
    EXPECT_EQ(ref.f.line.xe, 1200);
    EXPECT_EQ(back.f.line.xs, 1200) << "its start is on the moving side";
    EXPECT_EQ(back.f.line.xe, 0);
}

TEST_F(S4, the_stretch_check_refuses_short_and_mixed_selections)
{
    // A 50-by-50 diagonal line, refused, and a 51-unit horizontal line, taken.
    const int short_line = add_line("top", 0, 0, 50, 50);
    const int long_line = add_line("top", 0, 0, 51, 0);
    struct {
        const char *id;
        std::vector<int> sel;
        int status;
        const char *ext;
    } cases[] = {
        {"too short", {short_line}, EDT_FSELECT_STATUS_SHORT, "Feature : "},
        {"51 units long", {long_line}, E_OK, nullptr},
        {"a pad", {0}, EDT_FSELECT_STATUS_NOT_LINE, "Feature : 1"},
        {"not parallel", {13, 15}, EDT_FSELECT_STATUS_NOT_PARALLEL, "Features #16, #14"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        for (int i : c.sel)
            ASSERT_NO_FATAL_FAILURE(select("top", {i}));
        EXPECT_EQ(edt__fselect_stretch_start(edt_num), c.status);
        if (c.ext) {
            const char *ext = gen__err_ext_get(c.status);
            EXPECT_NE(std::string(ext ? ext : "").find(c.ext), std::string::npos) << (ext ? ext : "");
        }
        // Leaves the stretch state and clears the selection before the next case.
        edt__gdi_enter_mouse_state(edt_num, 0);
        edt__fselect_clear(edt_num, NULL_DID, 0, 1);
    }
    // With l2 affected too the stretch is refused as not on one layer, and the mouse state stays
    // out of 121.
    ASSERT_NO_FATAL_FAILURE(also("l2", 2));
    ASSERT_NO_FATAL_FAILURE(select("top", {13}));
    EXPECT_EQ(edt__fselect_stretch_start(edt_num), EDT_FSELECT_STATUS_ONE_LYR);
    EXPECT_NE(edt()->mouse_state, 121);
}

TEST_F(S4, the_stretch_gesture_draws_and_its_command_changes_the_lines)
{
    ASSERT_NO_FATAL_FAILURE(select("top", {13, 14}));
    // A good start enters mouse state 121, the parallel stretch.
    ASSERT_EQ(edt__fselect_stretch_start(edt_num), E_OK);
    ASSERT_EQ(edt()->mouse_state, 121);
    const QImage before = grab();
    /* a click near the right end of line 13, (1.2, 3) */
    ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 1, 0, 1, 6 * U / 5, 3 * U), E_OK);
    edt_fselect_stretch_struc *s = edt__fselect_stretch_rec(edt_num);
    ASSERT_EQ(s->state, 1);
    EXPECT_EQ(s->index, 13);
    EXPECT_EQ(s->start, 0) << "the end point is nearer";
    // The second click at 2U sets the new point; state 2 shows the stretched lines in the drawing.
    ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 1, 0, 1, 2 * U, 3 * U), E_OK);
    EXPECT_EQ(s->state, 2);
    EXPECT_GT(differing(before, grab()), 0) << "the stretched lines follow";
    const std::string top = feats("top");
    // A double click executes.
    ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 1, 0, 2, 2 * U, 3 * U), E_OK);
    dml_f_struc a = get("top", 13), b = get("top", 14);
    EXPECT_NEAR(a.f.line.xe, 2 * U, U / 50);
    EXPECT_NEAR(b.f.line.xe - 7 * U / 10, a.f.line.xe - 6 * U / 5, 2) << "the same change";
    dml__f_arr_free(&a, 1);
    dml__f_arr_free(&b, 1);
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(feats("top"), top);
}

TEST_F(S4, a_click_halfway_takes_the_start)
{
    ASSERT_NO_FATAL_FAILURE(select("top", {13}));
    ASSERT_EQ(edt__fselect_stretch_start(edt_num), E_OK);
    int x = 7 * U / 10, y = 3 * U;
    ASSERT_EQ(edt__fselect_stretch_press(edt_num, gd, 1, 1, 0, &x, &y, nullptr), E_OK);
    ASSERT_EQ(edt__fselect_stretch_rec(edt_num)->state, 1) << "the line was found";
    EXPECT_EQ(edt__fselect_stretch_rec(edt_num)->start, 1);
}

TEST_F(S4, both_stretch_gestures_guide_each_state_and_step_back_with_the_middle_button)
{
    ASSERT_NO_FATAL_FAILURE(select("top", {13, 14}));
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    ASSERT_NE(st, nullptr);
    // The corners of the area selection the orthogonal stretch needs; only that case selects with
    // them.
    const mat_point_struc corners[2] = {{19 * U / 10, 19 * U / 10}, {21 * U / 10, 21 * U / 10}};
    struct gesture_case {
        const char *id;
        int state;      /* the mouse state */
        int x0, y0;     /* the point to stretch */
        const char *g0; /* the guide line of state 0 */
        const char *g2; /* of state 2 */
    } cases[] = {
        {"parallel", 121, 6 * U / 5, 3 * U, "<M1> - Select line edge to be stretched", "<M1><M1> - Execute stretch"},
        {"orthogonal", 122, 19 * U / 10, 2 * U, "<M1> - Select point to be stretched in the wanted direction",
         "<M1><M1> - Execute orthogonal stretch"},
    };
    for (const gesture_case &c : cases) {
        SCOPED_TRACE(c.id);
        auto state = [&] {
            return c.state == 121 ? edt__fselect_stretch_rec(edt_num)->state
                                  : edt__fselect_orth_stretch_rec(edt_num)->state;
        };
        // press takes button then clicks, while both press routines take clicks then button.
        auto press = [&](int button, int clicks, int x, int y) {
            return c.state == 121 ? edt__fselect_stretch_press(edt_num, gd, clicks, button, 0, &x, &y, nullptr)
                                  : edt__fselect_orth_stretch_press(edt_num, gd, clicks, button, 0, &x, &y, nullptr);
        };
        if (c.state == 121) {
            ASSERT_EQ(edt__fselect_stretch_start(edt_num), E_OK);
        } else {
            // The orthogonal stretch needs a rectangle area selection first; the filter call with
            // these corners gives it one.
            ASSERT_EQ(edt__ffilter_cmd_filter_area(edt_num, lyr("top"), "popup", 1, 0, 0, 0, 0, 0, 0, EDT_AREA_RECT,
                                                   1, 0, corners, 2),
                      E_OK);
            ASSERT_EQ(edt__fselect_orth_stretch_start(edt_num), E_OK);
        }
        ASSERT_EQ(edt()->mouse_state, c.state);
        ASSERT_EQ(state(), 0);
        // A double click in state 0 must not choose the point.
        ASSERT_EQ(press(1, 2, c.x0, c.y0), E_OK);
        EXPECT_EQ(state(), 0) << "a double click cannot choose the point";
        ASSERT_EQ(press(1, 1, c.x0, c.y0), E_OK);
        EXPECT_EQ(state(), 1);
        EXPECT_NE(text_of("guide_label").find("<M1> - Select new point"), std::string::npos);
        // A point half a U to the right of the first moves to state 2, where the rubber-band items
        // show.
        ASSERT_EQ(press(1, 1, c.x0 + U / 2, c.y0), E_OK);
        EXPECT_EQ(state(), 2);
        EXPECT_NE(text_of("guide_label").find(c.g2), std::string::npos) << text_of("guide_label");
        int items = 0;
        ASSERT_EQ(edt__gdisp_rb_count(edt_num, -1, &items), E_OK);
        EXPECT_GT(items, 0) << "the stretched features shown";
        // Each middle click steps one state back, from 2 to 1 and then to 0, staying in the
        // gesture.
        ASSERT_EQ(press(2, 1, c.x0, c.y0), E_OK);
        EXPECT_EQ(state(), 1);
        ASSERT_EQ(press(2, 1, c.x0, c.y0), E_OK);
        EXPECT_EQ(state(), 0);
        EXPECT_NE(text_of("guide_label").find(c.g0), std::string::npos) << text_of("guide_label");
        EXPECT_EQ(edt()->mouse_state, c.state) << "still in the gesture";
        const std::string top = feats("top");
        // A middle double click leaves the gesture without running the stretch.
        ASSERT_EQ(press(2, 2, c.x0, c.y0), E_OK);
        EXPECT_NE(edt()->mouse_state, c.state) << "a middle double click leaves";
        EXPECT_EQ(feats("top"), top) << "nothing executed";
        ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 0), E_OK);
    }
}

TEST_F(S4, a_double_click_in_the_last_state_stretches_to_the_point_chosen_before)
{
    ASSERT_NO_FATAL_FAILURE(select("top", {13}));
    /* the parallel stretch executes with the point chosen before */
    ASSERT_EQ(edt__fselect_stretch_start(edt_num), E_OK);
    int x = 6 * U / 5, y = 3 * U;
    ASSERT_EQ(edt__fselect_stretch_press(edt_num, gd, 1, 1, 0, &x, &y, nullptr), E_OK);
    x = 2 * U;
    ASSERT_EQ(edt__fselect_stretch_press(edt_num, gd, 1, 1, 0, &x, &y, nullptr), E_OK);
    x = 3 * U;
    // A double click at 3U in state 2 runs the stretch to 2U, the point chosen before, not to 3U.
    ASSERT_EQ(edt__fselect_stretch_press(edt_num, gd, 2, 1, 0, &x, &y, nullptr), E_OK);
    dml_f_struc a = get("top", 13);
    EXPECT_NEAR(a.f.line.xe, 2 * U, U / 50) << "the chosen point, not the double click's";
    dml__f_arr_free(&a, 1);
    ASSERT_NO_FATAL_FAILURE(undo());
}

/* ---- the orthogonal stretch ---- */

TEST(fselect_orth_stretch, ties_go_left_right_bottom_top)
{
    // In the box (0, 0)-(100, 100) the sides are 0 left, 1 right, 2 top and 3 bottom. A corner or
    // the centre ties: left beats bottom, right beats top, and at the centre left wins.
    struct {
        const char *id;
        int x, y, side;
    } cases[] = {{"left and bottom", 0, 0, 0}, {"right and top", 100, 100, 1}, {"bottom and top", 50, 50, 0},
                 {"bottom", 50, 10, 3},       {"top", 50, 95, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int side = -1;
        ASSERT_EQ(edt__fselect_orth_stretch_side(0, 0, 100, 100, c.x, c.y, &side), E_OK);
        EXPECT_EQ(side, c.side);
    }
    // In the wide box the centre (500, 50) is 50 from top and bottom but 500 from left and right,
    // so only bottom and top tie, and bottom wins.
    int side = -1;
    ASSERT_EQ(edt__fselect_orth_stretch_side(0, 0, 1000, 100, 500, 50, &side), E_OK);
    EXPECT_EQ(side, 3) << "bottom before top at a tie";
}

TEST(fselect_orth_stretch, classification_and_moves_of_the_left_side)
{
    const int X0 = 0, Y0 = 0, X1 = 1000, Y1 = 1000;
    dml_f_struc pad{};
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    pad.f.pad = {500, 500};
    dml_f_struc border = pad;
    border.f.pad = {0, 300};
    // Each case gives whether the feature moves whole, whether one end moves, and x after a move
    // of -1000 on the left side.
    struct {
        const char *id;
        dml_f_struc f;
        int whole, end;
        int xs_after, xe_after;
    } cases[] = {
        {"a pad inside moves", pad, 1, 0, -500, -500},
        {"a pad on the border counts inside", border, 1, 0, -1000, -1000},
        {"a touching line out to the right: left end moves", line_of(1000, 500, 3000, 500), 0, 1, 0, 3000},
        {"a touching line out to the left stays", line_of(-2000, 500, 0, 500), 0, 0, -2000, 0},
    };
    // The pad at 500 moves to -500; the pad on the border, at 0, counts as inside and goes to
    // -1000. The line from 1000 to 3000 touches the right side: only its left end moves, to 0. The
    // line ending at 0 from the left stays.
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        int whole = -1, end = -1;
        ASSERT_EQ(edt__fselect_orth_stretch_classify(&c.f, 0, X0, Y0, X1, Y1, &whole, &end), E_OK);
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(end, c.end);
        if (whole)
            ASSERT_EQ(edt__fselect_orth_stretch_move(&c.f, -1000, 0), E_OK);
        else if (end)
            ASSERT_EQ(edt__fselect_orth_stretch_end(&c.f, -1000, 0), E_OK);
        if (F_TYPE(&c.f) == DML_F_TYPE_PAD) {
            EXPECT_EQ(c.f.f.pad.x, c.xs_after);
        } else {
            EXPECT_EQ(c.f.f.line.xs, c.xs_after);
            EXPECT_EQ(c.f.f.line.xe, c.xe_after);
        }
    }
    // A surface is neither moved whole nor at an end.
    dml_f_struc surf{};
    F_SET_TYPE(&surf, DML_F_TYPE_SURFACE);
    int whole = -1, end = -1;
    ASSERT_EQ(edt__fselect_orth_stretch_classify(&surf, 0, X0, Y0, X1, Y1, &whole, &end), E_OK);
    EXPECT_EQ(whole + end, 0) << "a surface never changes";
    dml_f_struc arc{};
    F_SET_TYPE(&arc, DML_F_TYPE_ARC);
    arc.f.arc = {1000, 500, 3000, 500, 2000, 500};
    dml_f_struc arc_before = arc;
    // Moving an end of an arc leaves all its points as they were.
    ASSERT_EQ(edt__fselect_orth_stretch_end(&arc, -1000, 0), E_OK);
    EXPECT_EQ(std::memcmp(&arc.f.arc, &arc_before.f.arc, sizeof arc.f.arc), 0) << "an arc keeps its ends";
}

TEST_F(S4, the_orthogonal_stretch_needs_a_rectangle_and_forgets_it_after_the_command)
{
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    ASSERT_NE(st, nullptr);
    // Empties the saved selection box, so the start must be refused.
    ASSERT_EQ(dml__data_limits_init(&st->sel_area_box), E_OK);
    EXPECT_EQ(edt__fselect_orth_stretch_start(edt_num), EDT_FSELECT_STATUS_NO_BOX);
    const mat_point_struc corners[2] = {{19 * U / 10, 19 * U / 10}, {21 * U / 10, 21 * U / 10}};
    ASSERT_EQ(edt__ffilter_cmd_filter_area(edt_num, lyr("top"), "popup", 1, 0, 0, 0, 0, 0, 0, EDT_AREA_RECT, 1, 0, corners, 2),
              E_OK);
    // The rectangle area selection leaves its box in the state record; INT_MAX in x_min marks an
    // empty box.
    ASSERT_NE(st->sel_area_box.x_min, INT_MAX) << "the rectangle area selection left its box";
    const QImage before = grab();
    // A good start enters mouse state 122 and draws the rectangle.
    ASSERT_EQ(edt__fselect_orth_stretch_start(edt_num), E_OK);
    ASSERT_EQ(edt()->mouse_state, 122);
    EXPECT_GT(differing(before, grab()), 0) << "the rectangle is drawn";
    /* the left side, then a point 0.5 inch to the right, executed */
    int x = 19 * U / 10, y = 2 * U;
    // A click at (1.9U, 2U), on the box's left side, chooses direction 0.
    ASSERT_EQ(edt__fselect_orth_stretch_press(edt_num, gd, 1, 1, 0, &x, &y, nullptr), E_OK);
    EXPECT_EQ(edt__fselect_orth_stretch_rec(edt_num)->direction, 0);
    const std::string top = feats("top");
    x = 24 * U / 10;
    // A double click at 2.4U runs the stretch half a U to the right.
    ASSERT_EQ(edt__fselect_orth_stretch_press(edt_num, gd, 2, 1, 0, &x, &y, nullptr), E_OK);
    dml_f_struc f = get("top", 3);
    // Pad 3 lay at 2U, inside the box; it moves whole by half a U.
    EXPECT_NEAR(f.f.pad.x, 5 * U / 2, U / 50) << "the pads inside moved";
    dml__f_arr_free(&f, 1);
    // After the command the box is emptied, so a new start is refused until a new area selection.
    EXPECT_EQ(st->sel_area_box.x_min, INT_MAX);
    EXPECT_EQ(edt__fselect_orth_stretch_start(edt_num), EDT_FSELECT_STATUS_NO_BOX);
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(feats("top"), top);
}

/* ---- the operation popups ---- */

/* The items of a popup's list. */
std::vector<std::string> list_items(int page, const char *name)
{
    // Reads every item text of a popup's list widget; the returned strings are copied and the list
    // freed.
    void *w = nullptr;
    EXPECT_EQ(gui__page_get_list_widget(page, name, &w), E_OK);
    char **texts = nullptr;
    int n = 0;
    EXPECT_EQ(gui__qt_list_get_items(w, 0, &texts, &n), E_OK);
    std::vector<std::string> out(texts, texts + n);
    gen__str_list_free(texts, n);
    return out;
}

bool has(const std::vector<std::string> &v, const char *s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

/* The names the Delete Attributes Popup's check hands its command when the
 * row of that text is chosen (and confirmed); "" when no row has it. */
std::string checked_names(int edt_num, int page, const char *row)
{
    // Gives "" when no row shows the text; otherwise the row is selected, the check runs with a
    // Yes ready, the row is unselected again and the names are read back from the command's
    // argument.
    const std::vector<std::string> items = list_items(page, "list");
    const auto at = std::find(items.begin(), items.end(), row);
    if (at == items.end())
        return "";
    const int pos = (int)(at - items.begin());
    EXPECT_EQ(gui__page_list_select_pos(page, "list", pos, 1), E_OK);
    // The check asks for confirmation; this Yes lets it pass the names on.
    answers = {1};
    EXPECT_EQ(edt__fselect_delete_atr_check(edt_num, page), E_OK);
    EXPECT_EQ(gui__page_list_select_pos(page, "list", pos, 0), E_OK);
    int cnum = -1;
    EXPECT_EQ(gen__line_find("sel_delete_atr", edt_num, &cnum), E_OK);
    return fsel_s4_fx::text_arg(edt_num, cnum, "attributes");
}

int screen_page(int edt_num, const char *screen_name)
{
    // The page of a popup's screen found by its screen name; -1 if it is not found.
    int screen = -1, page = -1;
    EXPECT_EQ(gui__screen_find(edt_num, screen_name, &screen), E_OK);
    EXPECT_GE(screen, 0);
    EXPECT_EQ(gui__screen_page_num(screen, &page), E_OK);
    return page;
}

TEST_F(S4, delete_attributes_popup_lists_kinds_groups_and_patterns_and_fills_the_names)
{
    // Operation 19 opens the Delete Attributes Popup from the menu bar.
    ASSERT_EQ(edt__fselect_popup_open(edt_num, 19, pd(), "menubar"), E_OK);
    const int page = screen_page(edt_num, "sel_delete_atr");
    EXPECT_EQ(field_text(page, "group_filter"), "All Groups");
    std::vector<std::string> items = list_items(page, "list");
    // Features' attributes are listed by prompt; Old a and Old b of the obsolete groups, Part of
    // components and the names themselves are not listed.
    struct {
        const char *item;
        bool listed;
    } cases[] = {{"Area name", true}, {"Drill", true},  {"Finish", true}, {"Mark", true},
                 {"Old a", false},    {"Old b", false}, {"Part", false}, {".area_name", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(has(items, c.item), c.listed);
    }
    /* the viewer registers no "edt_show_obsolete_attrs": the group
     * "Obsolete", in any letter case, is never offered */
    char **names = nullptr;
    // Kind 0, features: Fill and Output belong to symbols and Parts to components, so only the
    // feature groups follow "All Groups".
    int num = 0;
    ASSERT_EQ(edt__fselect_delete_atr_groups(edt_num, 0, &names, &num), E_OK);
    std::vector<std::string> groups(names, names + num);
    gen__str_list_free(names, num);
    EXPECT_EQ(groups, (std::vector<std::string>{"All Groups", "Areas", "Drill", "Features only"}));
    /* a pattern and a group narrow the list */
    ASSERT_EQ(gui__page_set_text(page, "atr_filter", "M*"), E_OK);
    // Together, the pattern "M*" and the group "Features only" leave only Mark.
    ASSERT_EQ(gui__page_set_text(page, "group_filter", "Features only"), E_OK);
    ASSERT_EQ(edt__fselect_delete_atr_list_fill(edt_num, page), E_OK);
    EXPECT_EQ(list_items(page, "list"), (std::vector<std::string>{"Mark"}));
    /* components: the feature-only group gives way to "All Groups" */
    ASSERT_EQ(edt__fselect_delete_atr_kind(edt_num, page, 1), E_OK);
    // Components have no "Features only" group, so the group filter goes back to "All Groups".
    EXPECT_EQ(field_text(page, "group_filter"), "All Groups");
    /* the check turns the chosen prompts into names */
    ASSERT_EQ(gui__page_set_text(page, "atr_filter", "*"), E_OK);
    // Back to features with every name allowed, so "Area name" is listed for the check.
    ASSERT_EQ(edt__fselect_delete_atr_kind(edt_num, page, 0), E_OK);
    // The chosen prompt becomes the name .area_name followed by ";".
    EXPECT_EQ(checked_names(edt_num, page, "Area name"), ".area_name;");
}

TEST_F(S4, the_move_popups_work_in_inches_in_a_metric_editor)
{
    ASSERT_EQ(run_edt("units,type=mm"), E_OK);
    // Both dx fields get U/10 while the editor shows millimetres.
    for (const char *c : {"sel_move_other", "sel_copy_other"})
        ASSERT_EQ(jox__comm_set_args(edt_num, c, 1, "dx", JOX_ARG_SIZE, U / 10), E_OK);
    // Operations 30, 24 and 50 open the move, copy and move-to-panel popups from the menu bar.
    ASSERT_EQ(edt__fselect_popup_open_menubar(edt_num, 30), E_OK);
    ASSERT_EQ(edt__fselect_popup_open_menubar(edt_num, 24), E_OK);
    ASSERT_EQ(edt__fselect_popup_open_menubar(edt_num, 50), E_OK);
    const std::string move = field_text(screen_page(edt_num, "sel_move_other"), "dx");
    const std::string copy = field_text(screen_page(edt_num, "sel_copy_other"), "dx");
    // The move popup shows its dx in inches, 0.1, while the copy popup shows it in millimetres,
    // 2.54.
    EXPECT_NEAR(std::strtod(move.c_str(), nullptr), 0.1, 1e-6) << move;
    EXPECT_NEAR(std::strtod(copy.c_str(), nullptr), 2.54, 1e-6) << copy;
    EXPECT_TRUE(shown(screen_page(edt_num, "sel_move_repeat")));
    ASSERT_EQ(run_edt("units,type=inch"), E_OK);
}

TEST_F(S4, the_symbol_popup_takes_picked_lines_and_pads_and_rings_at_a_text)
{
    ASSERT_EQ(edt__fselect_popup_open(edt_num, 6, pd(), "menubar"), E_OK);
    const int page = screen_page(edt_num, "sel_change_sym");
    EXPECT_EQ(edt__fselect_g(edt_num)->chg_sym_page, page);
    // Two pick records on top, one on pad 0 and one on text 17.
    edt_gsnap_ge_struc pad{1, 0, 0, 0, 0}, text{1, 17, 0, 0, 0};
    ASSERT_EQ(edt__fselect_change_sym_picked(edt_num, 0, lyr("top"), &pad), E_OK);
    // Picking pad 0 puts its symbol's name in the popup.
    EXPECT_EQ(field_text(page, "symbol"), "r50");
    // Picking the text keeps the field as it was.
    ASSERT_EQ(edt__fselect_change_sym_picked(edt_num, 0, lyr("top"), &text), E_OK);
    EXPECT_EQ(field_text(page, "symbol"), "r50") << "a text only rings";
}

TEST_F(S4, the_text_popup_takes_a_text_features_values_in_the_editors_units)
{
    struct {
        const char *units;
        const char *size;
    } cases[] = {{"inch", "100"}, {"mm", "2540"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.units);
        ASSERT_EQ(run_edt(std::string("units,type=") + c.units), E_OK);
        ASSERT_EQ(edt__fselect_popup_open(edt_num, 38, pd(), "menubar"), E_OK);
        const int page = screen_page(edt_num, "sel_change_txt");
        // The text argument is emptied first, so the text field can only come from the pick.
        ASSERT_EQ(jox__comm_set_args(edt_num, "sel_change_txt", 1, "text", JOX_ARG_TEXT, ""), E_OK);
        /* a single pick of the text fills the open popup */
        ASSERT_EQ(edt__ffilter_sel_layer_feat(edt_num, 1, lyr("top"), 17), E_OK);
        // The size shows as "100" with inches and "2540" with millimetres, as the text size test
        // found.
        EXPECT_EQ(field_text(page, "text"), "SEL");
        EXPECT_EQ(field_text(page, "x_size"), c.size);
        EXPECT_EQ(field_text(page, "y_size"), c.size);
    }
    ASSERT_EQ(run_edt("units,type=inch"), E_OK);
}

TEST_F(S4, the_create_symbol_popup_shows_its_datum_and_its_button_starts_the_datum_state)
{
    // A datum set before the popup opens, so the popup has one to show.
    edt__fselect_g(edt_num)->sym_datum_x = U;
    ASSERT_EQ(edt__fselect_popup_open(edt_num, 11, pd(), "menubar"), E_OK);
    const int page = screen_page(edt_num, "sel_create_sym");
    EXPECT_EQ(edt__fselect_g(edt_num)->sym_page, page);
    const std::string datum = text_of("datum", page);
    EXPECT_NE(datum.find("Datum"), std::string::npos) << datum;
    // The datum button enters mouse state 103, the symbol datum state.
    ASSERT_EQ(edt__fselect_sym_datum_pb(page, "datum", nullptr), E_OK);
    EXPECT_EQ(edt()->mouse_state, 103);
    /* the check asks to create, then gives the datum to the command */
    ASSERT_EQ(jox__comm_set_args(edt_num, "sel_create_sym", 1, "symbol", JOX_ARG_TEXT, "fresh"), E_OK);
    // Answering No to creating "fresh" cancels, and asked holds the question.
    answers = {0};
    EXPECT_EQ(edt__fselect_create_sym_check(edt_num), EDT_FSELECT_STATUS_CANCEL);
    EXPECT_EQ(asked, "Symbol - fresh will be created. Continue ?;");
}

/* A progress clock that presses Cancel at the first progress dialog. */
bool cancelled = false;
// Installed as the progress clock: each call adds 10 to the time and cancels the first visible
// progress dialog once, using cancelled so later calls leave dialogs alone.
double cancel_at_once()
{
    static double t = 0;
    t += 10;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *p = qobject_cast<QProgressDialog *>(w);
        if (p && p->isVisible() && !cancelled) {
            cancelled = true;
            p->cancel();
        }
    }
    return t;
}

TEST_F(S4, a_cancelled_symbol_over_an_existing_one_leaves_it_and_the_layers_as_they_were)
{
    // The first run makes symbol "kept" from pad 0, so the cancelled run below replaces an
    // existing symbol.
    ASSERT_NO_FATAL_FAILURE(select("top", {0}));
    ASSERT_EQ(run_edt("sel_create_sym,symbol=kept"), E_OK);
    int32_t exists = 0;
    int sym_lyr = NULL_DID;
    ASSERT_EQ(dml__fsym_exists(jobid(), "kept", 2, &exists, &sym_lyr), E_OK);
    const std::string sym = feats_of(sym_lyr);
    ASSERT_FALSE(sym.empty());
    ASSERT_NO_FATAL_FAILURE(select("top", {13, 14}));
    const std::string top = feats("top");
    // cancelled is reset because it is shared by every test in this file.
    cancelled = false;
    ASSERT_EQ(gen__com_progress_set_clock(cancel_at_once), E_OK);
    gen__com_progress_reset(0);
    const int status = edt__fselect_create_sym(edt_num, "kept", 0, 0, 0, 0, 1);
    // The clock and the progress state are restored right after the call, so the next calls draw
    // no cancels.
    gen__com_progress_set_clock(nullptr);
    gen__com_progress_reset(0);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(status, EDT_FSELECT_STATUS_CANCEL);
    EXPECT_EQ(feats_of(sym_lyr), sym) << "the symbol keeps its content";
    EXPECT_EQ(feats("top"), top) << "the deleted features are back";
}

TEST_F(S4, the_attributes_popup_offers_live_options_and_takes_millimetres_for_inch_values)
{
    ASSERT_EQ(run_edt("units,type=mm"), E_OK);
    ASSERT_EQ(edt__fatr_popup_open(edt_num), E_OK);
    const int page = edt__fatr_rec(edt_num)->atr_popup;
    int atrid = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    ASSERT_EQ(dml__data_get(stp(), &a, 1), E_OK);
    int finish = -1;
    ASSERT_EQ(dml__atr_name2num(atrid, ".finish", DML_ATR_MASK_FEATURE, &finish), E_OK);
    // Shows the form for .finish, an option attribute.
    ASSERT_EQ(edt__fatr_form_show(edt_num, finish, DML_ATR_TYPE_OPT), E_OK);
    // Of gold, reserved1, tin and lead, only gold and tin are offered: the reserved option and the
    // one marked deleted are left out.
    EXPECT_EQ(list_items(page, "opt"), (std::vector<std::string>{"gold", "tin"})) << "no reserved, no deleted";
    /* the names list by prompt; "Gap" is in inches */
    const std::vector<std::string> names = list_items(page, "atr_name_list");
    // Old a, of the obsolete group, is not listed.
    EXPECT_FALSE(has(names, "Old a"));
    const auto at = std::find(names.begin(), names.end(), "Gap");
    ASSERT_NE(at, names.end());
    ASSERT_EQ(gui__page_list_select_pos(page, "atr_name_list", (int)(at - names.begin()), 1), E_OK);
    // 2.54 typed in the millimetre editor's field is stored as 0.1, in inches.
    ASSERT_EQ(gui__page_set_text(page, "inch_flt", "2.54"), E_OK);
    ASSERT_EQ(edt__fatr_add(page), E_OK);
    edt_fatr_struc *r = edt__fatr_rec(edt_num);
    ASSERT_EQ(r->num_cur_val, 1);
    EXPECT_NEAR(r->cur_val[0].u.f, 0.1, 1e-6);
    // The list of current values shows the value back in millimetres.
    EXPECT_EQ(list_items(page, "atr_vals_list"), (std::vector<std::string>{"Gap = 2.5400 mm"}));
    ASSERT_EQ(run_edt("units,type=inch"), E_OK);
}

/* A copy of "sel" whose feature attributes have one group each: 98 or 99. */
int groups_job(int n)
{
    // Static, because the lambda passed below captures nothing and a static local is the only way
    // it sees n.
    static int count;
    count = n;
    // Each count gets its own job name, so the 98 and 99 cases open separate copies.
    return open_job_copy("sel", n == 99 ? "s4groups99" : "s4groups98", "s", [](const std::string &dir) {
        define_attrs(dir);
        std::ofstream out(dir + "/misc/userattr", std::ios::app);
        // Three feature groups are there already, so count - 3 new ones give count feature groups
        // in all.
        for (int i = 0; i < count - 3; i++) /* "Areas", "Drill", "Features only" are there */
            out << "\nTEXT {\n    NAME=.g" << i << "\n    PROMPT=G" << i << "\n    MIN_LEN=0\n    MAX_LEN=64\n"
                << "    ENTITY=FEATURE\n    DEF=\n    GROUP=group" << i << "\n}\n";
    });
}

TEST_F(S4, the_group_lists_hold_all_groups_and_at_most_98_groups)
{
    // 98 feature groups are taken; a 99th makes both group lists fail with the argument status.
    struct {
        const char *id;
        int groups, status;
    } cases[] = {{"98 groups", 98, E_OK}, {"a 99th group", 99, EDT_FATR_STATUS_ARG}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The copy's step id, whose name is needed to open it in a second editor.
        const int stpid = groups_job(c.groups);
        ASSERT_NE(stpid, NULL_DID);
        char step[LEN_NAME + 1] = "";
        ASSERT_EQ(dml__data_get_name(stpid, step), E_OK);
        // Opens the copy in a new editor, found by its step id.
        ASSERT_EQ(run_line(std::string("open_entity,job=") + (c.groups == 99 ? "s4groups99" : "s4groups98") +
                           ",type=step,name=" + step),
                  E_OK);
        int other = -1;
        ASSERT_EQ(edt__data_find_stp(stpid, &other), E_OK);
        ASSERT_GE(other, 0);
        char **names = nullptr;
        int num = 0;
        EXPECT_EQ(edt__fselect_delete_atr_groups(other, 0, &names, &num), c.status);
        if (c.status == E_OK) {
            // 98 groups plus "All Groups" make 99 names.
            EXPECT_EQ(num, 99);
            gen__str_list_free(names, num);
        }
        EXPECT_EQ(edt__fatr_group_list(other, &names, &num), c.status);
        if (c.status == E_OK)
            gen__str_list_free(names, num);
        // Closing the second editor prints to stdout; the output is captured and dropped.
        testing::internal::CaptureStdout();
        edt__data_close(other);
        testing::internal::GetCapturedStdout();
    }
}

/* ---- the viewer's tables ---- */

TEST_F(S4, the_viewer_tables_refuse_every_command_and_the_popup_add)
{
    // Puts back the viewer's own tables, which lack the commands of this file.
    ASSERT_EQ(fsel_cmd_fx::restore(edt_num), E_OK);
    const std::string top = feats("top");
    int n = 0;
    // Every command of this file's table must now be unknown and leave top untouched.
    gen_line_comm_struc *t = fsel_s4_fx::table(&n);
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(t[i].name);
        EXPECT_EQ(run_edt(t[i].name), GEN_LINE_STATUS_UNKNOWN);
    }
    EXPECT_EQ(feats("top"), top);
    dml_atr_val v{};
    int atrid = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    ASSERT_EQ(dml__data_get(stp(), &a, 1), E_OK);
    ASSERT_EQ(dml__atr_name2num(atrid, ".area_name", DML_ATR_MASK_FEATURE, &v.atr_num), E_OK);
    v.u.t = (char *)"x";
    // The Attributes Popup's add path is refused too, and the current list stays empty.
    EXPECT_EQ(edt__fatr_cmd_set(edt_num, &v), GEN_LINE_STATUS_UNKNOWN);
    EXPECT_EQ(edt__fatr_rec(edt_num)->num_cur_val, 0);
    /* a popup with fields cannot open; the Delete Attributes Popup opens and
     * its run is refused */
    EXPECT_EQ(edt__fselect_popup_open_menubar(edt_num, 24), GEN_LINE_STATUS_UNKNOWN);
    // Operation 24 has fields and cannot open; operation 19, the Delete Attributes Popup, opens,
    // and only its apply is refused.
    ASSERT_EQ(edt__fselect_popup_open(edt_num, 19, pd(), "menubar"), E_OK);
    int screen = -1;
    ASSERT_EQ(gui__screen_find(edt_num, "sel_delete_atr", &screen), E_OK);
    answers = {1};
    EXPECT_EQ(gui__screen_apply(screen), GEN_LINE_STATUS_UNKNOWN);
    EXPECT_EQ(feats("top"), top);
}

/* ---- the obsolete attributes, the source limits, step tables, spacing ---- */

/* A switch as the full system's parameter table has it (a text, empty by
 * default); the viewer leaves it out, the row here is the viewer's level. */
void register_switch(const char *name)
{
    // Registers the switch only when no parameter of that name exists, so a second call in the
    // same run does nothing.
    if (gen__cfg_find(name) >= 0)
        return;
    gen_cfg_param_struc row{};
    row.type = GEN_CFG_TEXT;
    row.name = row.desc = name;
    row.max_len = 512;
    // Settable at the user and JOX levels; the tests set and unset it at the JOX level.
    row.loc_mask = GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX;
    row.def_val = "";
    ASSERT_EQ(gen__cfg_params_set(&row, 1), E_OK);
}

/* Unsets the switch at the end of a test. */
struct switch_off {
    const char *name;
    // Unsets the switch at the JOX level when the test's scope ends, also when an ASSERT returns
    // early.
    ~switch_off() { gen__cfg_set_level(name, nullptr, GEN_CFG_LEVEL_JOX); }
};

TEST_F(S4, the_obsolete_group_is_offered_only_with_its_switch)
{
    ASSERT_EQ(edt__fselect_popup_open(edt_num, 19, pd(), "menubar"), E_OK);
    const int del_page = screen_page(edt_num, "sel_delete_atr");
    ASSERT_EQ(edt__fatr_popup_open(edt_num), E_OK);
    const int atr_page = edt__fatr_rec(edt_num)->atr_popup;
    ASSERT_GE(atr_page, 0);
    // The switch is registered for the whole run, and off unsets it at the end of the test.
    ASSERT_NO_FATAL_FAILURE(register_switch("edt_show_obsolete_attrs"));
    switch_off off{"edt_show_obsolete_attrs"};
    struct {
        const char *value; /* nullptr: unset */
        bool shown;
    } cases[] = {{nullptr, false}, {"no", false}, {"yes", true}, {"YES", true}};
    // Unset and "no" hide the obsolete groups; "yes" in any letter case shows them.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        ASSERT_EQ(gen__cfg_set_level("edt_show_obsolete_attrs", c.value, GEN_CFG_LEVEL_JOX), E_OK);
        for (int popup = 0; popup < 2; popup++) {
            SCOPED_TRACE(popup ? "Attributes Popup" : "Delete Attributes Popup");
            char **names = nullptr;
            int num = 0;
            if (popup)
                ASSERT_EQ(edt__fatr_group_list(edt_num, &names, &num), E_OK);
            else
                ASSERT_EQ(edt__fselect_delete_atr_groups(edt_num, 0, &names, &num), E_OK);
            std::vector<std::string> groups(names, names + num);
            gen__str_list_free(names, num);
            // "Obsolete" and "obsolete" must count as one group.
            int obsolete = 0;
            for (const std::string &g : groups)
                obsolete += strcasecmp(g.c_str(), "obsolete") == 0;
            EXPECT_EQ(obsolete, c.shown ? 1 : 0) << "one group whatever the letter case";
        }
        // The delete list is refilled for each value with every name and group, since it is not
        // rebuilt when the switch changes.
        ASSERT_EQ(gui__page_set_text(del_page, "atr_filter", "*"), E_OK);
        ASSERT_EQ(gui__page_set_text(del_page, "group_filter", "All Groups"), E_OK);
        ASSERT_EQ(edt__fselect_delete_atr_list_fill(edt_num, del_page), E_OK);
        const std::vector<std::string> del_items = list_items(del_page, "list");
        EXPECT_EQ(has(del_items, "Old a"), c.shown);
        EXPECT_EQ(has(del_items, "Old b"), c.shown);
        EXPECT_TRUE(has(del_items, "Mark"));
        // The Attributes Popup's name list is updated the same way before it is read.
        ASSERT_EQ(edt__fatr_names_update(edt_num, 0), E_OK);
        const std::vector<std::string> atr_items = list_items(atr_page, "atr_name_list");
        EXPECT_EQ(has(atr_items, "Old a"), c.shown);
        EXPECT_EQ(has(atr_items, "Old b"), c.shown);
        EXPECT_TRUE(has(atr_items, "Gap"));
    }
}

TEST_F(S4, with_prompts_switched_off_the_lists_show_and_look_up_names)
{
    // The prompt switch, unset at the end of the test by off.
    ASSERT_NO_FATAL_FAILURE(register_switch("edt_disp_attr_by_prompt"));
    switch_off off{"edt_disp_attr_by_prompt"};
    ASSERT_EQ(edt__fselect_popup_open(edt_num, 19, pd(), "menubar"), E_OK);
    const int page = screen_page(edt_num, "sel_delete_atr");
    // Each case gives the switch value, the text the list must show and the one it must not: only
    // "no" shows names instead of prompts.
    struct {
        const char *value; /* nullptr: unset, prompts */
        const char *shown, *hidden;
    } cases[] = {{nullptr, "Mark", ".mark"}, {"no", ".mark", "Mark"}, {"yes", "Mark", ".mark"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        ASSERT_EQ(gen__cfg_set_level("edt_disp_attr_by_prompt", c.value, GEN_CFG_LEVEL_JOX), E_OK);
        ASSERT_EQ(gui__page_set_text(page, "atr_filter", "*"), E_OK);
        ASSERT_EQ(gui__page_set_text(page, "group_filter", "All Groups"), E_OK);
        ASSERT_EQ(edt__fselect_delete_atr_list_fill(edt_num, page), E_OK);
        const std::vector<std::string> items = list_items(page, "list");
        EXPECT_TRUE(has(items, c.shown));
        EXPECT_FALSE(has(items, c.hidden));
        // Whichever form the list shows, the check finds the name .mark.
        EXPECT_EQ(checked_names(edt_num, page, c.shown), ".mark;") << "looked up as the list shows it";
    }
}

TEST_F(S4, a_move_to_another_layer_recomputes_the_source_limits_only_after_deleting)
{
    // Each case sets stale limits on top and runs a move to l2 inside its own undo step, then
    // checks whether the limits were computed again.
    const int top = lyr("top");
    struct {
        const char *id;
        bool select;
        bool recomputed;
    } cases[] = {{"nothing_selected_nothing_deleted", false, false}, {"one_moved_away", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const std::string before = feats("top");
        if (c.select)
            ASSERT_NO_FATAL_FAILURE(select("top", {13}));
        /* stale limits far outside the layer's features */
        dml_lyr_struc *l = dml_table[top].ptr.lyr;
        // Limits 50 U out on each side, far beyond top's features.
        const mat_limits_struc stale = {-50 * U, -50 * U, 50 * U, 50 * U};
        l->limits = stale;
        int undo_id = -1;
        ASSERT_EQ(dml__data_undo_open(edt_num, &undo_id), E_OK);
        fselect fs{};
        fs.op = 30;
        std::strcpy(fs.u.move_other.layer, "l2");
        int changed = -1;
        // Without a selection nothing moves and changed stays 0.
        ASSERT_EQ(edt__fselect_move_other(edt_num, top, DML_F_FIND_SELECT, &fs, undo_id, &changed, nullptr, nullptr),
                  E_OK);
        EXPECT_EQ(changed, c.select ? 1 : 0);
        const mat_limits_struc now = dml_table[top].ptr.lyr->limits;
        // The stale limits stay when nothing was deleted and are replaced once a feature left the
        // layer.
        EXPECT_EQ(now.x_min == stale.x_min && now.x_max == stale.x_max, !c.recomputed)
            << now.x_min << " " << now.x_max;
        if (c.recomputed) {
            EXPECT_GE(now.x_min, 0);
            EXPECT_LE(now.x_max, 5 * U);
        }
        int done = 0;
        // The move is undone directly by its undo id; then the selection is cleared and the limits
        // computed again, so the next case starts clean.
        ASSERT_EQ(dml__data_undo(edt_num, undo_id, nullptr, &done), E_OK);
        edt__fselect_clear(edt_num, NULL_DID, 0, 1);
        ASSERT_EQ(dml__f_lyr_calc_limits(top), E_OK);
        EXPECT_EQ(feats("top"), before);
    }
}

TEST_F(S4, a_step_made_over_an_existing_one_empties_its_step_and_repeat_table)
{
    ASSERT_NO_FATAL_FAILURE(select("top", {13}));
    ASSERT_EQ(run_edt("sel_create_step,step=inner"), E_OK);
    ASSERT_NO_FATAL_FAILURE(select("top", {13}));
    ASSERT_EQ(run_edt("sel_create_step,step=other"), E_OK);
    int32_t exists = 0;
    int other = NULL_DID, inner = NULL_DID;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "other", jobid(), 0, &exists, &other), E_OK);
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "inner", jobid(), 0, &exists, &inner), E_OK);
    // One row placing "inner" twice along x, a U apart.
    dml_sr_line_struc line{};
    line.id = inner;
    line.dx = U;
    line.dy = U;
    line.nx = 2;
    line.ny = 1;
    ASSERT_EQ(dml__stp_sr_insert(other, &line, -1), E_OK);
    // The size of the step and repeat table of "other"; the table is handed back as a copy, which
    // is freed here.
    auto table_size = [&] {
        dml_sr_struc sr{};
        dml_data_arg a = DML_ARG("sr", &sr);
        EXPECT_EQ(dml__data_get(other, &a, 1), E_OK);
        if (sr.s)
            GEN_FREE(sr.s); /* the table comes as a copy */
        return sr.num_s;
    };
    ASSERT_EQ(table_size(), 1);
    ASSERT_NO_FATAL_FAILURE(select("top", {0}));
    // Making "other" again from pad 0 replaces its old content.
    ASSERT_EQ(run_edt("sel_create_step,step=other"), E_OK);
    EXPECT_EQ(table_size(), 0) << "the step and repeat table went with the old content";
    int otop = NULL_DID;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", other, 0, &exists, &otop), E_OK);
    ASSERT_EQ(dml__f_lyr_read(otop, 0), E_OK);
    int n = 0;
    ASSERT_EQ(dml__f_count(otop, &n), E_OK);
    EXPECT_EQ(n, 1) << "only the new copy";
}

TEST_F(S4, space_evenly_leaves_the_tracks_to_the_full_system_and_offers_a_fixed_space_up_and_down)
{
    ASSERT_NO_FATAL_FAILURE(select("top", {13}));
    const std::string top = feats("top");
    // The spacing prints its call to dml__trk_space_tracks_evenly instead of running it, so top
    // stays as it was.
    testing::internal::CaptureStdout();
    const int status = run_edt("sel_space_evenly,fixed_space=0.01");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, E_OK);
    EXPECT_NE(out.find("dml__trk_space_tracks_evenly"), std::string::npos) << "the full system's spacing";
    EXPECT_EQ(feats("top"), top);
    // No highlight is left behind: the call gives -1.
    EXPECT_EQ(edt__fselect_space_evenly_hl(edt_num), -1);

    // Operation 42 opens the Space Evenly Popup.
    ASSERT_EQ(edt__fselect_popup_open(edt_num, 42, pd(), "menubar"), E_OK);
    const int page = screen_page(edt_num, "sel_space_evenly");
    ASSERT_GE(page, 0);
    EXPECT_TRUE(shown(page));
    // With "Across", the first choice, the fixed space field is disabled.
    EXPECT_FALSE(widget("fixed_space", page)->isEnabled()) << "Across, the first choice";
    struct {
        int choice;
        bool enabled;
    } cases[] = {{1, true}, {0, false}, {2, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choice);
        QAbstractButton *b = choice(page, "spacing_mode", c.choice);
        ASSERT_NE(b, nullptr);
        b->click();
        settle();
        EXPECT_EQ(widget("fixed_space", page)->isEnabled(), c.enabled);
    }
}

} // namespace
