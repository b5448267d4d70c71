/* The Dimensions Popup in a real editor window, opened as the menu
 * dispatcher's entry 350 on a copy of the relations job (layer top: line 0
 * from (0.5, 0.5) to (2, 0.5), pad 1 at (1, 1), pad 2 at (1.5, 2), arc 3,
 * a surface, a text and, added here, the upright line 6 at x 2.5; pad 1 to
 * pad 2 and line 0 to pad 1 dimensioned):
 * which parts the user sees and may use, what its buttons and options do,
 * the construction preview it draws, and the choice of elements by pick. */
#include "edt_dim_cmd_fixture.h"
#include "edt_view_fixture.h"

#include "gdm.h"
#include "iol.h"

#include <QWidget>
#include <cstring>
#include <map>
#include <set>
#include <vector>

using namespace edt_fx;

namespace
{

// World units per inch, used to turn inch coordinates into layer coordinates; for example 0.5 inch
// is 5080000 and 2.5 inches is 25400000.
const int POPUP_INCH = 10160000; /* one inch */

int popup_copy()
{
    // Kept across calls so that later tests, and the second call in SetUp, get the same job
    // without copying it again.
    static int stp = NULL_DID;
    if (!still_open(stp, "dims_popup", "pcb")) {
        iol__corsane_switch_set_for_test(IOL_CORSANE_SWITCH_REL);
        stp = open_job_copy("dims", "dims_popup", "pcb");
        int32_t exists = 0;
        int top = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", stp, 0, &exists, &top), E_OK);
        // The read's messages to stderr are captured and dropped, so they stay out of the test
        // output.
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__f_lyr_read(top, 0), E_OK);
        testing::internal::GetCapturedStderr();
        iol__corsane_switch_set_for_test(0);
        /* line 6: upright at x 2.5, a second source line */
        dml_f_struc line{};
        F_SET_TYPE(&line, DML_F_TYPE_LINE);
        // Equal x at both ends makes the line upright at 25400000; it runs from y 2032000 (0.2
        // inch) to 28448000 (2.8 inches).
        line.f.line.xs = line.f.line.xe = (int)(2.5 * POPUP_INCH);
        line.f.line.ys = (int)(0.2 * POPUP_INCH);
        line.f.line.ye = (int)(2.8 * POPUP_INCH);
        // Set to -1 so that an add which never writes the index fails the check below.
        int ind = -1;
        EXPECT_EQ(dml__f_add(top, &line, &ind, nullptr), E_OK);
        EXPECT_EQ(ind, 6);
    }
    return stp;
}

// Each test opens layer top in the editor, zooms home, opens the popup through menu entry 350 and
// keeps its page number; the helpers below read what the page shows, write its fields, and compare
// rendered pictures of the drawing area.
class DimPopup : public JobEditor
{
protected:
    // gd is the main drawing area's display, which picture and pix render and map through; page
    // stays -1 until the popup exists.
    int gd = -1, top = NULL_DID, relid = NULL_DID, page = -1;

    void SetUp() override
    {
        open_top("dims_popup", popup_copy);
        // Zooming home first gives every test the same world-to-window mapping, which pix and the
        // picture regions depend on.
        ASSERT_EQ(run_edt("zoom_home"), E_OK);
        settle();
        gd = edt()->main_da[0].gd;
        int32_t exists = 0;
        // popup_copy returns the cached job here, because the job was opened just above.
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", popup_copy(), 0, &exists, &top), E_OK);
        ASSERT_EQ(dml__rel_lyr_relid(top, &relid), E_OK);
        ASSERT_EQ(jox__edt_menu_action(edt_num, 350), E_OK);
        settle();
        // A negative page would mean the menu entry made no popup; every helper needs a real page.
        page = dim().page_num;
        ASSERT_GE(page, 0);
    }
    // Skipped when the editor record is gone; otherwise it clears the preview items a test drew
    // and runs display_dim with display=yes, which resets the display mode (the display-options
    // test shows it going back to 0).
    void TearDown() override
    {
        if (edt__data_rec(edt_num)) {
            edt__gdisp_rb_clear(edt_num);
            run_edt("display_dim,display=yes");
        }
        JobEditor::TearDown();
    }
    // A reference, not a copy, so the tests' writes reach the state that layout, preview and
    // execute read.
    edt_dim_struc &dim() { return edt()->g.dim; }
    /* Seen: the element and every form around it shown. */
    bool seen(const char *name)
    {
        // isVisibleTo against the element's own window is true when the element and each parent up
        // to that window are not hidden, even while the window itself is closed; a name with no
        // widget counts as not seen.
        QWidget *w = widget(name, page);
        return w && w->isVisibleTo(w->window());
    }
    bool usable(const char *name)
    {
        // Qt's isEnabled is false when any parent is disabled, so a greyed form greys everything
        // in it.
        QWidget *w = widget(name, page);
        return w && w->isEnabled();
    }
    bool option_usable(const char *name, int index)
    {
        // One option of a choice element, addressed by index.
        QAbstractButton *b = choice(page, name, index);
        return b && b->isEnabled();
    }
    bool chosen(const char *name, int index)
    {
        QAbstractButton *b = choice(page, name, index);
        return b && b->isChecked();
    }
    /* The popup's choices and texts, written without their routines. */
    void put(const char *name, int option) { ASSERT_EQ(gui__page_set_options(page, name, &option, 1), E_OK) << name; }
    void put(const char *name, const char *text) { ASSERT_EQ(gui__page_set_text(page, name, text), E_OK) << name; }
    /* An added dimension from pad 1 to a new element of a kind, made in the
     * popup with offset (dx, dy) inches and laid out. */
    void new_from_pad1(int kind, const char *dx = "0", const char *dy = "0")
    {
        // Every popup field that read_popup takes for an add is written, so nothing left from an
        // earlier case or test leaks in.
        edt_dim_struc &d = dim();
        put("oper", EDT_DIM_OPER_ADD);
        // Option 0 of "creat" is Yes and reads as create_new 1.
        put("creat", 0);
        put("src_num", 0);
        // Texts name features one-based: "f2" reads as src_ind 1, which is pad 1.
        put("src_text", "f2");
        put("src_mode", 0);
        put("dst_opmode", kind);
        put("dst_mode_new", 0);
        put("dst_mode_old", 0);
        put("dst_linetype", 0);
        put("dst_text", "");
        put("dx_text", dx);
        put("dy_text", dy);
        // Set in the state directly, because these two are not among the fields written above.
        d.pick_mode = EDT_DIM_PICK_NONE;
        d.dist_type = 0;
        // The popup is read into the state before the layout, so the layout works on these values.
        ASSERT_EQ(edt__dim_read_popup(edt_num), E_OK);
        ASSERT_EQ(d.oper, EDT_DIM_OPER_ADD);
        ASSERT_EQ(d.src_ind, 1);
        ASSERT_EQ(d.create_new, 1);
        ASSERT_EQ(d.dst_type, kind);
        ASSERT_EQ(edt__dim_popup_layout(edt_num), E_OK);
    }
    QImage picture()
    {
        // The old file is removed first, so a failed save cannot leave an earlier picture to be
        // loaded.
        const std::string path = work() + "/tmp/dim_popup.xpm";
        fs::remove(path);
        EXPECT_EQ(gui__x_save_window_xpm(gd, path.c_str()), E_OK);
        // Converting to RGB32 gives both pictures of a comparison the same pixel format for
        // differ.
        return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    }
    QPoint pix(double x, double y)
    {
        int px = 0, py = 0;
        // For example, pad 1 at (1, 1) inch maps from (10160000, 10160000) to its window pixel.
        EXPECT_EQ(gui__x_world_to_win(gd, (int)(x * POPUP_INCH), (int)(y * POPUP_INCH), &px, &py), E_OK);
        return {px, py};
    }
    // Counts pixels in r, clipped to a's bounds, whose RGB differ between a and b; alpha is masked
    // off by 0xffffff, and two identical pictures give 0.
    static int differ(const QImage &a, const QImage &b, QRect r)
    {
        r = r.intersected(a.rect());
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); y++)
            for (int x = r.left(); x <= r.right(); x++)
                n += (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff);
        return n;
    }
    // Walks all preview items the editor holds and keeps only those on this drawing area's
    // display.
    std::vector<edt_rb_struc> items()
    {
        std::vector<edt_rb_struc> v;
        int n = 0;
        EXPECT_EQ(edt__gdisp_rb_count(edt_num, -1, &n), E_OK);
        for (int i = 0; i < n; i++) {
            edt_rb_struc rb{};
            int item_gd = -1;
            EXPECT_EQ(edt__gdisp_rb_get(edt_num, i, &rb, &item_gd), E_OK);
            if (item_gd == gd)
                v.push_back(rb);
        }
        return v;
    }
    static int count_type(const std::vector<edt_rb_struc> &v, int type)
    {
        int n = 0;
        for (const edt_rb_struc &rb : v)
            n += rb.type == type;
        return n;
    }
    // Lists each item's type number, with a text item's string after a colon, separated by spaces;
    // it is used only in failure messages.
    static std::string dump(const std::vector<edt_rb_struc> &v)
    {
        std::string out;
        for (const edt_rb_struc &rb : v) {
            out += std::to_string(rb.type);
            if (rb.type == EDT_RB_TEXT)
                out += std::string(":") + rb.u.text.str;
            out += " ";
        }
        return out;
    }
    static std::vector<std::string> texts(const std::vector<edt_rb_struc> &v)
    {
        std::vector<std::string> t;
        for (const edt_rb_struc &rb : v)
            if (rb.type == EDT_RB_TEXT)
                t.push_back(rb.u.text.str);
        return t;
    }
};

// Checks the state a first opening sets up, then closes the popup by its button and opens it
// again: the page number, a typed text and a changed pick mode all survive, so a second opening
// neither makes a new page nor resets the tool.
TEST_F(DimPopup, opening_twice_makes_one_page_set_up_for_a_fresh_tool)
{
    EXPECT_TRUE(shown(page));
    EXPECT_EQ(dim().pick_mode, EDT_DIM_PICK_POINT);
    EXPECT_EQ(dim().src_ind, -1);
    EXPECT_EQ(dim().dst_ind, -1);
    EXPECT_EQ(dim().grp_screen, -1);
    EXPECT_EQ(dim().clockwise, 1);
    EXPECT_EQ(dim().inner_arc, 1);
    EXPECT_STREQ(dim().grp_prm.font_spec, ".tmr10");
    EXPECT_TRUE(chosen("precision", 4));
    for (int i = 0; i < 5; i++)
        EXPECT_TRUE(chosen("filter", i)) << i;
    // The point-pick prompt is the one the operation test pairs with pick mode 1, the mode checked
    // just above.
    EXPECT_EQ(text_of("guide_label"), "<M1> - Select point location; <M1><M1> Execute ") << "the pick mode's prompt";
    // The operation test expects 19 after an operation is chosen, so here opening alone must leave
    // the mouse state as it was.
    EXPECT_NE(edt()->mouse_state, 19) << "opening keeps the mouse state";

    /* closed by its button, opened again: the same page, its texts kept */
    ASSERT_EQ(gui__page_set_text(page, "sym_name", "r25"), E_OK);
    // The button is clicked as a user would, so its callback runs; the page is then hidden but
    // kept.
    QAbstractButton *close = button("dim_close", page);
    ASSERT_NE(close, nullptr);
    close->click();
    settle();
    EXPECT_FALSE(shown(page));
    EXPECT_EQ(dim().page_num, page);
    // Changed before reopening, so the check below shows that the second opening does not set the
    // pick mode up again.
    dim().pick_mode = EDT_DIM_PICK_NONE;
    ASSERT_EQ(jox__edt_menu_action(edt_num, 350), E_OK);
    settle();
    EXPECT_EQ(dim().page_num, page);
    EXPECT_TRUE(shown(page));
    EXPECT_EQ(field_text(page, "sym_name"), "r25");
    EXPECT_EQ(dim().pick_mode, EDT_DIM_PICK_NONE) << "the state stays";
}

/* The layout rules over the situations of the popup, read from what the
 * user sees and may use. */
TEST_F(DimPopup, layout_truth_table)
{
    // The fields mirror the dimension state that the layout reads, and the four name lists are
    // checked as shown, hidden, enabled and greyed; an empty list checks nothing. Operations run 0
    // create point, 1 add, 2 change, 3 delete, 4 connect, 5 delete all; kinds follow the
    // dst_opmode order DPoint 0 to Slot 6.
    struct layout_case {
        const char *id;
        int oper, srcs, create_new, kind, linetype, dst_mode, sym_type, slottype, dst_ind, p2p_auto;
        std::vector<const char *> seen, hidden, usable, greyed;
    };
    // clang-format off
    const std::vector<layout_case> cases = {
        {"create point", 0, 0, 0, 0, 0, 0, -1, 0, -1, 0,
         {"display_filter_form", "oper", "dim_ok", "dim_apply", "dim_close"},
         {"src_form_elem", "dst_e", "dist_form", "abcd_form", "srcs_ab_form", "grp_form", "angle", "p2p_form_elem"},
         {},
         {}},
        {"delete all", 5, 0, 0, 0, 0, 0, -1, 0, -1, 0,
         {"display_filter_form", "btn_form"},
         {"src_form_elem", "dst_e", "grp_form", "p2p_form_elem"},
         {},
         {}},
        {"connect, manual", 4, 0, 0, 0, 0, 0, -1, 0, -1, 0,
         {"p2p_form_elem", "p2p_auto_mode"},
         {"p2p_num", "p2p_from_text", "p2p_con_mode", "src_form_elem", "dst_e"},
         {},
         {}},
        {"connect, automatic", 4, 0, 0, 0, 0, 0, -1, 0, -1, 1,
         {"p2p_form_elem", "p2p_from_text", "p2p_to_text", "p2p_con_mode"},
         {"src_form_elem"},
         {},
         {}},
        {"add, one source, new DPoint", 1, 0, 1, 0, 0, 0, -1, 0, -1, 0,
         {"src_form", "src_num", "creat", "dst_opmode", "dst_mode_new", "dist_form", "dxdy_form", "grp_form",
          "grp_set_dim", "grp_params"},
         {"src_form_2", "old_dst_form", "sym_name_form", "angle", "grp_set_ang", "abcd_form", "srcs_ab_form",
          "radius_text", "rotate"},
         {"src_text", "src_mode"},
         {}},
        {"add, new Line, diagonal", 1, 0, 1, 2, 2, 0, -1, 0, -1, 0,
         {"sym_name_form", "dst_linetype", "angle", "grp_set_ang", "grp_set_dim", "dist_form"},
         {"abcd_form", "old_dst_form"},
         {},
         {}},
        {"add, new Line, horizontal: no Dx", 1, 0, 1, 2, 0, 0, -1, 0, -1, 0,
         {"dy_text", "dst_linetype"},
         {"dx_text", "angle", "grp_set_ang"},
         {},
         {}},
        {"add, new Rect", 1, 0, 1, 3, 0, 0, -1, 0, -1, 0,
         {"dst_recttype", "abcd_form", "a_text", "c_text", "d_text", "grp_form", "grp_params"},
         {"dst_ftype", "dst_slottype_form", "dist_form", "dist_sel", "grp_set_dim", "grp_set_ang"},
         {},
         {}},
        {"add, new Slot, first type", 1, 0, 1, 6, 0, 0, -1, 0, -1, 0,
         {"dst_slottype", "abcd_form", "a_text", "b_text"},
         {"c_text", "d_text", "dst_ftype", "dst_recttype_form", "dist_form"},
         {},
         {}},
        {"add, new Slot, fifth type", 1, 0, 1, 6, 0, 0, -1, 4, -1, 0, {"c_text", "d_text", "abcd_form"}, {}, {}, {}},
        {"add, new Pad, standard symbol", 1, 0, 1, 5, 0, 0, 0, 0, -1, 0, {"sym_name_form"}, {"rotate"}, {}, {}},
        {"add, new Pad, special symbol", 1, 0, 1, 5, 0, 0, 2, 0, -1, 0, {"rotate"}, {}, {}, {}},
        {"add, new Circle", 1, 0, 1, 4, 0, 0, -1, 0, -1, 0, {"rotate", "radius_text", "clockwise"}, {}, {}, {}},
        {"add, two sources, existing destination", 1, 1, 0, 5, 0, 0, -1, 0, -1, 0,
         {"src_form_2", "srcs_ab_form", "srcs_a_text", "srcs_b_text", "old_dst_form"},
         {"dist_form", "dist_sel", "grp_form", "angle"},
         {"src_text", "src2_text", "src2_mode", "dst_text"},
         {}},
        {"add, existing arc in a part: inner arc", 1, 0, 0, 4, 2, 1, -1, 0, 3, 0,
         {"inner_arc", "angle", "dist_form"},
         {"new_dst_form"},
         {"dst_text", "dst_mode_old"},
         {}},
        {"change", 2, 0, 0, 4, 2, 1, -1, 0, 3, 0,
         {"src_form", "old_dst_form", "angle", "dist_form", "grp_form", "grp_set_ang", "grp_set_dim"},
         {"inner_arc", "creat", "src_num", "src_form_2", "new_dst_form"},
         {},
         {"src_text", "src_mode", "dst_text", "dst_mode_old"}},
        {"delete", 3, 0, 0, 5, 0, 0, -1, 0, 2, 0,
         {"src_form", "old_dst_form", "angle"},
         {"dist_form", "grp_form", "creat", "srcs_ab_form"},
         {},
         {"src_text", "dst_text"}},
    };
    // clang-format on
    for (const layout_case &c : cases) {
        // Each case writes every field it names, and the source fields are set fresh below, so no
        // case depends on the one before it.
        SCOPED_TRACE(c.id);
        edt_dim_struc &d = dim();
        d.oper = c.oper;
        d.srcs = c.srcs;
        d.create_new = c.create_new;
        d.dst_type = c.kind;
        d.linetype = c.linetype;
        d.dst_mode = c.dst_mode;
        d.sym_type = c.sym_type;
        d.slottype = c.slottype;
        d.dst_ind = c.dst_ind;
        d.p2p_auto = c.p2p_auto;
        // No source, the whole-element mode and the first distance type for every case, since the
        // cases do not vary them.
        d.src_ind = -1;
        d.src_mode = 0;
        d.dist_type = 0;
        ASSERT_EQ(edt__dim_popup_layout(edt_num), E_OK);
        for (const char *n : c.seen)
            EXPECT_TRUE(seen(n)) << n;
        for (const char *n : c.hidden)
            EXPECT_FALSE(seen(n)) << n;
        for (const char *n : c.usable)
            EXPECT_TRUE(usable(n)) << n;
        for (const char *n : c.greyed)
            EXPECT_FALSE(usable(n)) << n;
    }
    // Leaves no symbol type behind; the pad cases set 0 and 2, and -1 is the value a cleared
    // symbol gives in the symbol test.
    dim().sym_type = -1;
}

// With two sources only DPoint, Circle and Pad stay usable; with one source all seven kinds are
// usable. The reset test shows the greyed kinds turning into a point.
TEST_F(DimPopup, two_sources_grey_the_kinds_a_line_pair_cannot_reach)
{
    new_from_pad1(EDT_DIM_ELEM_POINT);
    const char *kinds[7] = {"DPoint", "Dline", "Line", "Rect", "Circle", "Pad", "Slot"};
    struct {
        int srcs;
        bool usable[7];
    } cases[] = {{1, {true, false, false, false, true, true, false}}, {0, {true, true, true, true, true, true, true}}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.srcs);
        dim().srcs = c.srcs;
        ASSERT_EQ(edt__dim_popup_layout(edt_num), E_OK);
        for (int i = 0; i < 7; i++)
            EXPECT_EQ(option_usable("dst_opmode", i), c.usable[i]) << kinds[i];
    }
}

// A whole line as the source greys options 1 and 2 of the destination mode, for a new and for an
// existing destination alike; a line used from its start, or a whole pad, keeps all three options.
TEST_F(DimPopup, a_whole_source_line_greys_the_destination_ends)
{
    struct {
        const char *id;
        int src_ind, src_mode, create_new;
        const char *element;
        bool ends;
    } cases[] = {
        {"line 0 whole, new", 0, 0, 1, "dst_mode_new", false},
        {"line 0 whole, existing", 0, 0, 0, "dst_mode_old", false},
        {"line 0 from its start", 0, 1, 1, "dst_mode_new", true},
        {"pad 1 whole", 1, 0, 1, "dst_mode_new", true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        new_from_pad1(EDT_DIM_ELEM_POINT);
        // Written after new_from_pad1, which asserts create_new 1, so each case's own value is the
        // one the layout sees.
        dim().create_new = c.create_new;
        dim().src_ind = c.src_ind;
        dim().src_mode = c.src_mode;
        ASSERT_EQ(edt__dim_popup_layout(edt_num), E_OK);
        EXPECT_TRUE(option_usable(c.element, 0));
        EXPECT_EQ(option_usable(c.element, 1), c.ends);
        EXPECT_EQ(option_usable(c.element, 2), c.ends);
    }
}

/* Choosing an operation sets the pick mode, and change and delete forget
 * the dimension chosen and force one source. */
TEST_F(DimPopup, the_operation_choice_sets_the_pick_mode)
{
    // The expected pick modes are add 0, change 3, delete 3, connect 4, delete all 0 and create
    // point 1; create point comes last, so it starts from the state delete all left behind.
    struct {
        int oper, pick_mode;
    } cases[] = {{1, 0}, {2, 3}, {3, 3}, {4, 4}, {5, 0}, {0, 1}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.oper);
        // Two sources, a chosen dimension and the two-source option are set before every click, so
        // forcing is visible for change and delete and its absence for the others.
        dim().srcs = 1;
        dim().dim_index = 7;
        const int two_srcs = 1;
        ASSERT_EQ(gui__page_set_options(page, "src_num", &two_srcs, 1), E_OK);
        QAbstractButton *b = choice(page, "oper", c.oper);
        ASSERT_NE(b, nullptr);
        b->click();
        settle();
        EXPECT_EQ(dim().oper, c.oper);
        EXPECT_EQ(dim().pick_mode, c.pick_mode);
        // Only change (2) and delete (3) reset to one source and drop the chosen dimension.
        const bool forced = c.oper == 2 || c.oper == 3;
        EXPECT_EQ(dim().srcs == 0, forced);
        EXPECT_EQ(dim().dim_index == -1, forced);
        if (forced) {
            EXPECT_TRUE(chosen("src_num", 0));
        }
        EXPECT_EQ(edt()->mouse_state, 19);
        // Indexed by pick mode; entry 2 is empty and no case lands on pick mode 2. Delete all has
        // pick mode 0 but its own prompt, hence the check on oper 5.
        static const char *const prompts[7] = {"Add a dimension; <M1><M1> Execute ",
                                               "<M1> - Select point location; <M1><M1> Execute ",
                                               "",
                                               "<M1> - Select a Dimension Box; <M1><M1> Execute ",
                                               "<M1> - Select a Point "};
        EXPECT_EQ(text_of("guide_label"), c.oper == 5 ? "Delete all dimensions " : prompts[c.pick_mode]);
    }
}

/* Ok and Apply issue the operation's command; Ok hides the popup. Change
 * or delete before a dimension was picked rings the bell and issues
 * nothing (the point to pick at is not known). */
TEST_F(DimPopup, ok_and_apply_issue_the_chosen_operation)
{
    /* delete-all asks its question (answered Yes: the full system's command
     * then only reports its name) */
    static std::string dim_asked;
    // The lambda captures nothing, so it converts to the function pointer the setter takes; that
    // is why dim_asked is static. It records the question and answers Yes.
    ASSERT_EQ(edt__lyr_set_question_rtn([](int, const char *q, int *ok_p) {
                  dim_asked += q;
                  *ok_p = 1;
                  return E_OK;
              }),
              E_OK);
    const char *del_dims = "All Dimensions in Layer - top will be deleted. Continue ?";
    // issued is looked for in the recorded commands and the asked question joined; open_after and
    // bell give the popup's expected visibility and the number of bells, 1 or 0.
    struct {
        const char *id;
        int oper, pick_mode, dim_index;
        const char *button;
        const char *issued; /* null: nothing */
        bool open_after, bell;
    } cases[] = {
        {"apply add", 1, 0, -1, "dim_apply", "dim_add;", true, false},
        {"ok add", 1, 0, -1, "dim_ok", "dim_add;", false, false},
        {"apply create point", 0, 1, -1, "dim_apply", "dim_creext;", true, false},
        {"apply change, chosen", 2, 3, 0, "dim_apply", "dim_change;", true, false},
        {"ok delete, chosen", 3, 3, 1, "dim_ok", "dim_delete;", false, false},
        {"apply connect, no point picked", 4, 4, -1, "dim_apply", nullptr, true, false},
        {"apply delete all", 5, 0, -1, "dim_apply", del_dims, true, false},
        {"ok change, none chosen", 2, 3, -1, "dim_ok", nullptr, true, true},
        {"apply delete, none chosen", 3, 3, -1, "dim_apply", nullptr, true, true},
    };
    /* the commands, which the viewer does not register, only recorded; a
     * new element takes the symbol r10 */
    ASSERT_EQ(dim_cmd_fx::register_recording_table(edt_num), E_OK);
    put("sym_name", "r10");
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Shown again each case, since an Ok click in an earlier case hides the page.
        ASSERT_EQ(gui__page_show(page), E_OK);
        dim_cmd_fx::recorded().clear();
        dim().oper = c.oper;
        dim().pick_mode = c.pick_mode;
        dim().dim_index = c.dim_index;
        dim_asked.clear();
        const int bells = edt__gdi_bells();
        QAbstractButton *b = button(c.button, page);
        ASSERT_NE(b, nullptr);
        b->click();
        settle();
        // The question is joined in so that delete all, which issues no recorded command here, is
        // matched by its question text.
        const std::string t = dim_cmd_fx::recorded() + dim_asked;
        if (c.issued) {
            EXPECT_NE(t.find(c.issued), std::string::npos) << t;
        }
        // Every other command must be absent; a case's own string is skipped through strstr, so
        // for "apply add" only "dim_add;" may appear. No case expects "edt__dim_p2p_execute", so
        // connect with no point picked must issue nothing at all.
        for (const char *cmd : {"dim_add;", "dim_creext;", "dim_change;", "dim_delete;", "edt__dim_p2p_execute",
                                "All Dimensions in Layer"}) {
            if (!c.issued || std::strstr(c.issued, cmd) == nullptr) {
                EXPECT_EQ(t.find(cmd), std::string::npos) << cmd << " in " << t;
            }
        }
        EXPECT_EQ(shown(page), c.open_after);
        EXPECT_EQ(edt__gdi_bells() - bells, c.bell ? 1 : 0);
    }
    // Puts the real command table and question routine back, so later tests do not run against the
    // recorder.
    ASSERT_EQ(dim_cmd_fx::restore(edt_num), E_OK);
    edt__lyr_set_question_rtn(jox__edt_question);
}

TEST_F(DimPopup, an_unknown_operation_is_refused)
{
    // 9 is outside the operations 0 to 5 that the popup offers.
    dim().oper = 9;
    dim().pick_mode = 0;
    std::string lines;
    // journal runs the call and collects the journal's lines; the refusal must return the argument
    // status and write a line containing "(0) at".
    EXPECT_EQ(journal([&] { return edt__dim_execute(edt_num, 1); }, &lines), EDT_DIM_STATUS_ARG);
    EXPECT_NE(lines.find("(0) at"), std::string::npos) << lines;
}

// Clicking two sources turns Line, EXT_LINE, Rect and Slot destinations into a point and keeps
// Circle and Pad, the same kinds that stay usable in the kind-greying test.
TEST_F(DimPopup, two_sources_reset_a_line_destination_to_a_point)
{
    struct {
        int kind;
        int after;
    } cases[] = {{EDT_DIM_ELEM_LINE, EDT_DIM_ELEM_POINT},    {EDT_DIM_ELEM_EXT_LINE, EDT_DIM_ELEM_POINT},
                 {EDT_DIM_ELEM_RECT, EDT_DIM_ELEM_POINT},    {EDT_DIM_ELEM_SLOT, EDT_DIM_ELEM_POINT},
                 {EDT_DIM_ELEM_CIRCLE, EDT_DIM_ELEM_CIRCLE}, {EDT_DIM_ELEM_PAD, EDT_DIM_ELEM_PAD}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.kind);
        new_from_pad1(c.kind);
        QAbstractButton *two = choice(page, "src_num", 1);
        ASSERT_NE(two, nullptr);
        two->click();
        settle();
        EXPECT_EQ(dim().srcs, 1);
        EXPECT_EQ(dim().dst_type, c.after);
    }
}

/* The display options act on the layer's dimensions at once and leave the
 * construction preview as it is. */
TEST_F(DimPopup, display_options_act_at_once_without_the_preview)
{
    /* a preview item the options must not touch */
    edt_rb_struc rb{};
    rb.type = EDT_RB_LINE;
    // A line from the origin to (1, 1) inch, drawn on this display so that it counts among
    // items().
    rb.u.line = {0, 0, POPUP_INCH, POPUP_INCH, 2, 0, 1};
    ASSERT_EQ(edt__gdisp_rb_draw(edt_num, &rb, 0, 1), E_OK);
    const size_t before = items().size();
    // The box of the pad 1 to pad 2 dimension is looked for in a strip 40 pixels wide and 14 high
    // just above the window point of (1.4, 1.4).
    const QPoint corner = pix(1.4, 1.4);
    const QRect box_region(corner.x(), corner.y() - 14, 40, 14);
    const QImage with = picture();

    // Filter option 2 clears only the group bit; the other four bits, all set at opening, must
    // stay set.
    QAbstractButton *grp = choice(page, "filter", 2);
    ASSERT_NE(grp, nullptr);
    grp->click();
    settle();
    EXPECT_EQ(dim().filter & EDT_DIM_FILTER_GRP, 0);
    EXPECT_EQ(dim().filter & (EDT_DIM_FILTER_LINE | EDT_DIM_FILTER_POINT | EDT_DIM_FILTER_ANG | EDT_DIM_FILTER_NUM),
              EDT_DIM_FILTER_LINE | EDT_DIM_FILTER_POINT | EDT_DIM_FILTER_ANG | EDT_DIM_FILTER_NUM);
    const QImage without = picture();
    // A changed strip shows the dimensions were redrawn at once, with no Ok or Apply.
    EXPECT_GT(differ(with, without, box_region), 0) << "the box of pad 1 to pad 2 is gone";
    EXPECT_EQ(items().size(), before) << "the preview stays";

    QAbstractButton *none = choice(page, "dimdisp_mode", 1);
    ASSERT_NE(none, nullptr);
    none->click();
    settle();
    EXPECT_EQ(dim().dimdisp_mode, 1);
    QAbstractButton *opaque = choice(page, "overlap_filter", 1);
    ASSERT_NE(opaque, nullptr);
    opaque->click();
    settle();
    EXPECT_EQ(dim().overlap_filter, 1);
    QAbstractButton *nosym = choice(page, "symbol_filter", 1);
    ASSERT_NE(nosym, nullptr);
    nosym->click();
    settle();
    EXPECT_EQ(dim().symbol_filter, 1);
    // None of the three display choices touched the preview either.
    EXPECT_EQ(items().size(), before);

    /* "display_dim" refreshes the popup's choice */
    ASSERT_EQ(run_edt("display_dim,display=yes"), E_OK);
    settle();
    EXPECT_EQ(dim().dimdisp_mode, 0);
    EXPECT_TRUE(chosen("dimdisp_mode", 0));
    // Sets all filter bits again and the overlap and symbol filters back to option 0, undoing the
    // clicks above.
    dim().filter = 255;
    dim().overlap_filter = dim().symbol_filter = 0;
}

/* ---- the construction preview ---- */

TEST_F(DimPopup, a_new_point_from_pad_1_previews_its_cross_line_and_box)
{
    const QImage before = picture();
    // The offset (0.5, 0.5) puts the new point at (1.5, 1.5), half an inch right of and above pad
    // 1 at (1, 1); dx reads as 5080000.
    new_from_pad1(EDT_DIM_ELEM_POINT, "0.5", "0.5");
    // Mode 0 with reset 1 draws the preview and places its box.
    ASSERT_EQ(edt__dim_preview(edt_num, 0, 1), E_OK);
    EXPECT_EQ(dim().dx, POPUP_INCH / 2);
    settle();
    const std::vector<edt_rb_struc> v = items();
    EXPECT_EQ(count_type(v, EDT_RB_F), 1) << "pad 1";
    EXPECT_GE(count_type(v, EDT_RB_LINE), 3) << "the cross and the dimension line";
    EXPECT_EQ(count_type(v, EDT_RB_RECT), 1) << "the box";
    EXPECT_EQ(texts(v).size(), 1u) << "the value; the new point has no number yet: " << dump(v);
    // Once the box is placed, dim_x is no longer EDT_DIM_UNPLACED, and prev_dim_x and prev_dim_y
    // take the same place.
    EXPECT_NE(dim().dim_x, EDT_DIM_UNPLACED) << "the box was placed";
    EXPECT_EQ(dim().prev_dim_x, dim().dim_x);
    EXPECT_EQ(dim().prev_dim_y, dim().dim_y);
    /* its region: from pad 1 to the new point at (1.5, 1.5) */
    const QImage img = picture();
    // The corners are given with the higher world y first; normalized orders them whatever
    // direction window y runs.
    const QRect region = QRect(pix(0.9, 1.6), pix(1.6, 0.9)).normalized();
    EXPECT_GT(differ(before, img, region), 0);
    EXPECT_EQ(differ(before, img, QRect(pix(2.2, 2.9), pix(2.9, 2.2)).normalized()), 0) << "nothing far away";

    /* mode 1 leaves none */
    ASSERT_EQ(edt__dim_preview(edt_num, 1, 0), E_OK);
    settle();
    EXPECT_EQ(items().size(), 0u);
    EXPECT_EQ(differ(before, picture(), before.rect()), 0);
}

/* The precision choice rounds the preview's value at once (the size texts
 * keep their seven decimals, so the text keeps its width). */
TEST_F(DimPopup, precision_rounds_the_preview_value)
{
    // 0.123456 inch; choice n keeps n + 1 decimals, so choice 4 gives 0.12346, choice 1 gives 0.12
    // and choice 0 gives 0.1, each padded to seven decimals as the expected texts show.
    new_from_pad1(EDT_DIM_ELEM_POINT, "0.123456", "0");
    struct {
        int choice;
        const char *text;
    } cases[] = {{4, "0.1234600 "}, {1, "0.1200000 "}, {0, "0.1000000 "}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.choice);
        QAbstractButton *b = choice(page, "precision", c.choice);
        ASSERT_NE(b, nullptr);
        b->click();
        settle();
        EXPECT_EQ(dim().precision, c.choice);
        // The value is the only text item, and it is redrawn by the click alone.
        EXPECT_EQ(texts(items()), std::vector<std::string>{c.text}) << dump(items());
    }
}

// Each case stops the preview at a different point: no source draws nothing; an existing
// destination that is not chosen ("creat" 1, No) draws the source pad alone; picking a point
// location draws only the two lines of its cross. No case draws a box or a value.
TEST_F(DimPopup, without_a_source_or_destination_the_preview_stops_early)
{
    struct {
        const char *id;
        int oper, pick_mode;
        const char *src_text;
        int creat; /* 0 Yes */
        int features, lines;
    } cases[] = {
        {"no source", 1, 0, "", 0, 0, 0},
        {"existing destination not chosen: the source only", 1, 0, "f2", 1, 1, 0},
        {"point location: the point's cross, no number", 0, 1, "f2", 0, 0, 2},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        new_from_pad1(EDT_DIM_ELEM_POINT, "0.5", "0.5");
        // Written after new_from_pad1 and not read back: the preview reads the popup itself, as
        // the slot test shows by asserting slottype after the preview.
        put("oper", c.oper);
        put("src_text", c.src_text);
        put("creat", c.creat);
        dim().pick_mode = c.pick_mode;
        // The picked point location at (1, 2) inch, which only the create-point case uses.
        dim().src_x = POPUP_INCH;
        dim().src_y = 2 * POPUP_INCH;
        ASSERT_EQ(edt__dim_preview(edt_num, 0, 1), E_OK);
        const std::vector<edt_rb_struc> v = items();
        EXPECT_EQ(count_type(v, EDT_RB_F), c.features);
        EXPECT_EQ(count_type(v, EDT_RB_LINE), c.lines);
        EXPECT_EQ(count_type(v, EDT_RB_RECT), 0);
        EXPECT_TRUE(texts(v).empty());
    }
}

TEST_F(DimPopup, a_slot_of_the_fifth_type_previews_five_dimensions_two_on_one_box)
{
    new_from_pad1(EDT_DIM_ELEM_SLOT);
    // Option 4 is the fifth slot type, whose layout shows the c and d texts.
    put("dst_slottype", 4);
    put("a_text", "0.25");
    put("b_text", "1");
    put("c_text", "0.5");
    put("d_text", "0.5");
    put("sym_name", "r10");
    ASSERT_EQ(edt__dim_preview(edt_num, 0, 1), E_OK);
    ASSERT_EQ(dim().slottype, 4);
    // "0.25" reads as 2540000, a quarter inch.
    ASSERT_EQ(dim().a, POPUP_INCH / 4);
    const std::vector<edt_rb_struc> v = items();
    EXPECT_EQ(count_type(v, EDT_RB_RECT), 5) << "five dimension boxes";
    EXPECT_NE(dim().dim_x, EDT_DIM_UNPLACED);
    EXPECT_NE(dim().dim_x4, EDT_DIM_UNPLACED);
    EXPECT_EQ(dim().prev_dim_x, dim().dim_x);
    /* the first two dimensions share the first box, so the fourth box holds
     * the fifth dimension and the second box the third */
    const int x1 = dim().dim_x, x4 = dim().dim_x4;
    // The fourth box is moved one inch; a preview without reset must keep the boxes where they
    // are.
    dim().dim_x4 = x4 + POPUP_INCH;
    ASSERT_EQ(edt__dim_preview(edt_num, 0, 0), E_OK);
    EXPECT_EQ(dim().dim_x, x1) << "kept without reset";
    // Clears the symbol r10 written above, so later tests start with none.
    ASSERT_EQ(edt__dim_sym_set(edt_num, ""), E_OK);
}

TEST_F(DimPopup, two_sources_place_the_second_box_anew_on_every_reset)
{
    /* line 0 and the upright line 6 as the sources, arc 3 as the destination */
    new_from_pad1(EDT_DIM_ELEM_PAD);
    // Option 1 of src_num means two sources; "creat" 1 keeps the existing destination, arc 3
    // ("f4").
    put("src_num", 1);
    put("creat", 1);
    put("src_text", "f1");
    put("src2_text", "f7");
    put("src2_mode", 0);
    put("dst_text", "f4");
    put("srcs_a_text", "1");
    put("srcs_b_text", "1.5");
    edt_dim_struc &d = dim();
    ASSERT_EQ(edt__dim_preview(edt_num, 0, 1), E_OK);
    ASSERT_EQ(d.srcs, 1);
    ASSERT_EQ(d.dst_ind, 3);
    const int x2 = d.dim_x2, y2 = d.dim_y2;
    // Values and items are streamed so that a box left unplaced can be traced to its inputs.
    EXPECT_NE(x2, EDT_DIM_UNPLACED) << d.dx << " " << d.dy << " " << d.a << " " << d.b << " " << dump(items());
    EXPECT_EQ(count_type(items(), EDT_RB_RECT), 2) << "two boxes";
    // The second box is moved one inch on both axes, to see whether a preview replaces it.
    d.dim_x2 = x2 + POPUP_INCH;
    d.dim_y2 = y2 + POPUP_INCH;
    ASSERT_EQ(edt__dim_preview(edt_num, 0, 0), E_OK);
    EXPECT_EQ(d.dim_x2, x2 + POPUP_INCH) << "kept without reset";
    // Reset 1 puts the second box back at exactly its first place, (x2, y2).
    ASSERT_EQ(edt__dim_preview(edt_num, 0, 1), E_OK);
    EXPECT_EQ(d.dim_x2, x2) << "placed anew";
    EXPECT_EQ(d.dim_y2, y2);
}

/* ---- element choice ---- */

TEST_F(DimPopup, picks_write_the_element_texts)
{
    // Gives pad 1 attribute value 7, so a pick of that pad writes "P7" instead of "f2"; it is set
    // back to DML_ATR_EXTENDED_NONE at the end.
    ASSERT_EQ(set_extended(top, 1, 7), E_OK);
    // Row 0 is the source, 1 the destination and 2 the second source. A null text means the field
    // must still read "unchanged", and bells counts the expected bells.
    struct {
        const char *id;
        int row, f_ind, srcs;
        int status;
        const char *element, *text; /* text null: unchanged */
        int bells;
    } cases[] = {
        {"a plain arc as destination", 1, 3, 0, E_OK, "dst_text", "f4", 0},
        {"a numbered pad as destination", 1, 1, 0, E_OK, "dst_text", "P7", 0},
        {"a numbered pad as source", 0, 1, 0, E_OK, "src_text", "P7", 0},
        {"a line as second source", 2, 0, 1, E_OK, "src2_text", "f1", 0},
        {"two sources: a pad as source", 0, 1, 1, EDT_DIM_STATUS_NOT_LINE, "src_text", nullptr, 0},
        {"two sources: a line as destination", 1, 0, 1, EDT_DIM_STATUS_NOT_LINE, "dst_text", nullptr, 0},
        {"a surface", 1, 4, 0, E_OK, "dst_text", nullptr, 1},
        {"nothing hit", 0, -1, 0, E_OK, "src_text", nullptr, 1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        new_from_pad1(EDT_DIM_ELEM_POINT);
        put("creat", 1);
        put("src_num", c.srcs);
        put("src_text", c.srcs ? "f1" : "f2");
        put("src2_text", "f1");
        dim().srcs = c.srcs;
        // The marker text shows whether the pick wrote the field at all.
        ASSERT_EQ(gui__page_set_text(page, c.element, "unchanged"), E_OK);
        const int bells = edt__gdi_bells();
        // The first field is 1 when a feature was hit, with f_ind its index; the "nothing hit"
        // case passes 0 and -1.
        edt_gsnap_ge_struc ge{c.f_ind >= 0 ? 1 : 0, c.f_ind, 0, 0, 0};
        std::string lines;
        EXPECT_EQ(journal([&] { return edt__dim_pick_result(edt_num, c.row, top, &ge); }, &lines), c.status);
        EXPECT_EQ(field_text(page, c.element), c.text ? c.text : "unchanged");
        EXPECT_EQ(edt__gdi_bells() - bells, c.bells);
    }
    ASSERT_EQ(set_extended(top, 1, DML_ATR_EXTENDED_NONE), E_OK);
}

TEST_F(DimPopup, a_whole_line_picked_as_the_source_takes_the_destination_whole)
{
    new_from_pad1(EDT_DIM_ELEM_POINT);
    put("creat", 1);
    // Arc 3 as the existing destination, with option 2 of the destination mode.
    put("dst_text", "f4");
    put("dst_mode_old", 2);
    ASSERT_EQ(edt__dim_read_popup(edt_num), E_OK);
    ASSERT_EQ(dim().dst_mode, 2);
    edt_gsnap_ge_struc ge{1, 0, 0, 0, 0};
    ASSERT_EQ(edt__dim_pick_result(edt_num, 0, top, &ge), E_OK);
    // "F1" differs from the "f1" form the pick cases write; the field is rewritten from the state,
    // not from the pick.
    EXPECT_EQ(field_text(page, "src_text"), "F1") << "written again from the state";
    EXPECT_EQ(dim().dst_mode, 0);
    EXPECT_TRUE(chosen("dst_mode_old", 0));
    EXPECT_FALSE(option_usable("dst_mode_old", 2)) << "the ends are greyed";
}

// The destination pick button rings the bell for change; for add it enters mouse state 102. The
// change case does not check the mouse state.
TEST_F(DimPopup, a_pick_button_works_only_for_add)
{
    struct {
        int oper;
        int bells, state;
    } cases[] = {{2, 1, -1}, {1, 0, 102}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.oper);
        new_from_pad1(EDT_DIM_ELEM_POINT);
        put("creat", 1);
        put("oper", c.oper);
        ASSERT_EQ(edt__dim_read_popup(edt_num), E_OK);
        ASSERT_EQ(edt__dim_popup_layout(edt_num), E_OK);
        // The button is shown in both cases, so the outcome comes from the click and not from the
        // layout.
        ASSERT_TRUE(seen("dst_sel"));
        const int bells = edt__gdi_bells();
        QAbstractButton *b = button("dst_sel", page);
        ASSERT_NE(b, nullptr);
        b->click();
        settle();
        EXPECT_EQ(edt__gdi_bells() - bells, c.bells);
        if (c.state >= 0) {
            EXPECT_EQ(edt()->mouse_state, c.state);
        }
    }
    // Sets the mouse state back to 0, out of the pick state the add case entered.
    edt__gdi_enter_mouse_state(edt_num, 0);
}

// The cases depend on their order: "r40" sets the symbol that the failing name then leaves in
// place. Surrounding blanks and tabs are trimmed ("  r25\t" shows "r25"), and blanks alone clear
// the symbol to type -1.
TEST_F(DimPopup, the_symbol_is_typed_chosen_or_cleared)
{
    struct {
        const char *id, *typed;
        int status;
        int sym_type;
        const char *shown;
    } cases[] = {
        {"a round symbol", "  r25\t", E_OK, DML_F_SYM_ROUND, "r25"},
        {"blanks only clear it", " \t ", E_OK, -1, ""},
        {"r40, then a name that does not resolve keeps it", "r40", E_OK, DML_F_SYM_ROUND, "r40"},
        {"no such symbol", "no_such_symbol_xyz", -1, DML_F_SYM_ROUND, "r40"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(gui__page_set_text(page, "sym_name", c.typed), E_OK);
        std::string lines;
        // The element's callback is called directly, as it would run on entry; for a failing name
        // only a status other than E_OK is required.
        const int status = journal([&] { return edt__dim_sym_name_cb(page, "sym_name", nullptr); }, &lines);
        if (c.status == E_OK)
            EXPECT_EQ(status, E_OK);
        else
            EXPECT_NE(status, E_OK);
        EXPECT_EQ(dim().sym_type, c.sym_type);
        EXPECT_EQ(field_text(page, "sym_name"), c.shown);
    }
    // Filled with "x" first, so the check shows the call wrote the name.
    char name[200] = "x";
    ASSERT_EQ(edt__dim_sym_name(edt_num, name), E_OK);
    EXPECT_STREQ(name, "r40");
    // Clearing with an empty name sets sym_type back to -1.
    ASSERT_EQ(edt__dim_sym_set(edt_num, ""), E_OK);
    EXPECT_EQ(dim().sym_type, -1);
}

// The first click opens a symbol selection popup and keeps its page in sym_popup; the second click
// reuses it and loads it with the symbol now typed. Applying a chosen symbol sets the tool's
// symbol, and applying an empty one changes nothing.
TEST_F(DimPopup, the_symbol_selection_popup_opens_once_per_editor)
{
    new_from_pad1(EDT_DIM_ELEM_LINE);
    ASSERT_TRUE(seen("sym_name_pb"));
    ASSERT_EQ(gui__page_set_text(page, "sym_name", "s30"), E_OK);
    QAbstractButton *b = button("sym_name_pb", page);
    ASSERT_NE(b, nullptr);
    b->click();
    settle();
    const int sym_popup = dim().sym_popup;
    EXPECT_NE(sym_popup, -1);
    ASSERT_EQ(gui__page_set_text(page, "sym_name", "r12"), E_OK);
    b->click();
    settle();
    EXPECT_EQ(dim().sym_popup, sym_popup);
    gdm_fsym_popup_struc *rec = nullptr;
    // The selection popup's record must exist under that page number.
    ASSERT_EQ(gdm__fsym_find(sym_popup, &rec), E_OK);
    EXPECT_EQ(field_text(sym_popup, "symbol"), "r12") << "the popup shows the tool's symbol";
    /* its choice becomes the tool symbol; an empty one does nothing */
    QAbstractButton *apply = button("apply", sym_popup);
    ASSERT_NE(apply, nullptr);
    ASSERT_EQ(gdm__fsym_sel_popup_set_symbol(sym_popup, "r33"), E_OK);
    apply->click();
    settle();
    EXPECT_EQ(dim().sym_type, DML_F_SYM_ROUND);
    EXPECT_EQ(field_text(page, "sym_name"), "r33");
    ASSERT_EQ(gdm__fsym_sel_popup_set_symbol(sym_popup, ""), E_OK);
    apply->click();
    settle();
    EXPECT_EQ(field_text(page, "sym_name"), "r33");
    // Clears the symbol r33, so later tests start with none.
    ASSERT_EQ(edt__dim_sym_set(edt_num, ""), E_OK);
}

} // namespace

namespace
{

/* The viewer's menus do not lead to the popup; its own entry does. */
TEST_F(MainView, no_dimensions_popup_before_entry_350)
{
    // With the viewer opened but entry 350 not run, page_num stays -1; layout and refresh still
    // return E_OK and create no page.
    EXPECT_EQ(edt()->g.dim.page_num, -1);
    ASSERT_EQ(edt__dim_popup_layout(edt_num), E_OK) << "nothing to lay out";
    ASSERT_EQ(edt__dim_popup_refresh(edt_num, 1), E_OK);
    EXPECT_EQ(edt()->g.dim.page_num, -1);
}

} // namespace
