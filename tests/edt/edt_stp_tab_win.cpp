/* The Step & Repeat Table Popup in a real editor window on the sample job's
 * pcb, offscreen, read through its rows' elements: the empty row alone, the
 * rows of a table that shrinks and grows (hidden rows reused), the texts of
 * a line, what a typed value becomes in the view-only mode and, in the full
 * system's mode, which typed values do not read. pcb gets a table of a step
 * "unit" for these tests and loses it afterwards. */
#include "edt_view_fixture.h"
#include "edt_win_util.h"
#include "gui_page_p.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A fixture that shows pcb's step-and-repeat table, filled with lines of step "unit", in the
// popup.
class StpTab : public edt_fx::MainView
{
protected:
    int unit = NULL_DID;

    void SetUp() override
    {
        // The step "unit" is created only when JOB does not already hold it. The table is then
        // emptied, so every test starts with no line.
        ASSERT_NO_FATAL_FAILURE(edt_fx::MainView::SetUp());
        int32_t exists = 0;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "unit", JOB, 0, &exists, &unit), E_OK);
        if (!exists) {
            ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "unit", JOB, 0, &unit), E_OK);
        }
        set_table(0);
    }
    void TearDown() override
    {
        // Two tests switch to the full system's mode, so the viewer mode is put back first.
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        // The closing test has already closed the editor.
        if (edt__data_rec(edt_num))
            edt__gdi_apply_mouse_mode(edt_num);
        set_table(0);
        edt_fx::MainView::TearDown();
    }
    /* n lines of "unit": line i anchored at (i + 1.5 inch, 2 inch), 3 x 2. */
    void set_table(int n, int orient = 0, double angle = 0)
    {
        std::vector<dml_sr_line_struc> lines(n > 0 ? n : 1);
        for (int i = 0; i < n; i++) {
            dml_sr_line_struc &l = lines[i];
            l = dml_sr_line_struc{};
            l.id = unit;
            l.x = (int)((i + 1.5) * U);
            l.y = 2 * U;
            l.dx = U / 2;
            l.dy = U / 4;
            l.nx = 3;
            l.ny = 2;
            l.orient = orient;
            l.angle = angle;
        }
        dml_sr_struc sr = {lines.data(), n};
        dml_data_arg a = DML_ARG("sr", &sr);
        ASSERT_EQ(dml__data_set(PCB, &a, 1), E_OK);
    }
    edt_stp_state_struc *st() { return edt__stp_state(edt_num); }
    int row(int i) { return st()->sr_tab.rows[i].page; }
    bool row_visible(int i)
    {
        // isHidden reflects an explicit hide, not the parent's, so a row counts even while the
        // popup itself is closed.
        QWidget *w = zWidget(st()->sr_tab.rows[i].form);
        return w && !w->isHidden();
    }
    int visible_rows()
    {
        int n = 0;
        for (int i = 0; i < st()->sr_tab.num_st; i++)
            n += row_visible(i);
        return n;
    }
    std::string label(int page, const char *name) { return text_of(name, page); }
    int option(int page, const char *name)
    {
        // Returns -1 when the option cannot be read.
        int idx = -1;
        EXPECT_EQ(gui__page_get_option(page, name, &idx), E_OK);
        return idx;
    }
    /* Types a text into a row's field and presses Return; gives what was
     * printed on the standard output meanwhile. */
    std::string type_into(int page, const char *name, const char *text)
    {
        // The element is either the line edit itself or a widget holding one.
        QWidget *w = widget(name, page);
        QLineEdit *field =
            w ? (qobject_cast<QLineEdit *>(w) ? qobject_cast<QLineEdit *>(w) : w->findChild<QLineEdit *>()) : nullptr;
        EXPECT_NE(field, nullptr) << name;
        if (!field)
            return "";
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        field->setText(QString::fromUtf8(text));
        // Emitting returnPressed runs the same path as the user's Return key. settle lets the
        // queued work finish before the output is collected.
        emit field->returnPressed();
        edt_fx::settle();
        testing::internal::GetCapturedStderr();
        return testing::internal::GetCapturedStdout();
    }
};

} // namespace

TEST_F(StpTab, no_line_shows_only_the_empty_row)
{
    // Menu action 530 opens the popup.
    ASSERT_EQ(jox__edt_menu_action(edt_num, 530), E_OK);
    ASSERT_GE(st()->sr_tab.page, 0);
    EXPECT_TRUE(shown(st()->sr_tab.page));
    // With no line, only the empty row exists.
    ASSERT_EQ(st()->sr_tab.num_st, 1);
    EXPECT_EQ(visible_rows(), 1);
    EXPECT_EQ(label(row(0), "st_step"), "New step :    ");
    EXPECT_EQ(field_text(row(0), "st_nx"), "1");
    EXPECT_EQ(field_text(row(0), "st_ny"), "1");
    EXPECT_EQ(label(st()->sr_tab.page, "t_dx"), "Dx (\" )");

    /* each header column form holds, below its title, an element of the
     * column's kind; it is insensitive: masked away but keeping its place,
     * so that the column is as wide as the rows' element */
    const struct {
        // For each header column: its form, its title, the hidden element, and that element's
        // expected type.
        const char *form, *title, *elem;
        unsigned type;
    } head[] = {
        {"t_step_form", "t_step", "t_st_step", GUI_PAGE_E_BUTTON},
        {"t_xy_form", "t_xy", "t_st_xy", GUI_PAGE_E_BUTTON},
        {"t_nx_form", "t_nx", "t_st_nx", GUI_PAGE_E_TEXTF},
        {"t_ny_form", "t_ny", "t_st_ny", GUI_PAGE_E_TEXTF},
        {"t_dx_form", "t_dx", "t_st_dx", GUI_PAGE_E_TEXTF},
        {"t_dy_form", "t_dy", "t_st_dy", GUI_PAGE_E_TEXTF},
        {"t_angle_form", "t_angle", "t_st_angle", GUI_PAGE_E_FORM},
        {"t_flip_form", "t_flip", "t_st_flip", GUI_PAGE_E_OPTION},
    };
    const int pd = st()->sr_tab.page;
    for (const auto &h : head) {
        SCOPED_TRACE(h.elem);
        const gui_page_elem_struc *ep = gui_page_element(pd, h.elem);
        ASSERT_NE(ep, nullptr);
        EXPECT_EQ(ep->type, h.type);
        ASSERT_GE(ep->parent_index, 0);
        EXPECT_STREQ(gui_page_of(pd)->elements[ep->parent_index].name, h.form);
        int sensitive = 1;
        ASSERT_EQ(gui__page_get_sensitive(pd, h.elem, &sensitive), E_OK);
        EXPECT_EQ(sensitive, 0);
        EXPECT_EQ(ep->callback, nullptr);
        void *outer = nullptr, *inner = nullptr;
        ASSERT_EQ(gui__page_get_widget(pd, h.elem, &outer, &inner), E_OK);
        QWidget *w = zWidget(outer), *form = widget(h.form, pd);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(w->isEnabled());
        EXPECT_TRUE(w->sizePolicy().retainSizeWhenHidden());
        EXPECT_TRUE(widget(h.title, pd)->isVisible()) << "the title shows";
        EXPECT_GE(form->width(), w->sizeHint().width()) << "the column keeps the element's width";
    }
    // The rotation option and the free-angle field both sit inside t_st_angle, so they go
    // insensitive along with it.
    for (const char *kid : {"t_st_rot_idx", "t_st_rot_ang"}) {
        const gui_page_elem_struc *ep = gui_page_element(pd, kid);
        ASSERT_NE(ep, nullptr) << kid;
        EXPECT_EQ(ep->type, std::string(kid) == "t_st_rot_idx" ? GUI_PAGE_E_OPTION : GUI_PAGE_E_TEXTF) << kid;
        EXPECT_STREQ(gui_page_of(pd)->elements[ep->parent_index].name, "t_st_angle") << kid;
        EXPECT_FALSE(widget(kid, pd)->isEnabled()) << kid << " goes with its insensitive form";
    }

    ASSERT_EQ(edt__stp_sr_popup_close(st()->sr_tab.page, "close", nullptr), E_OK);
    EXPECT_FALSE(shown(st()->sr_tab.page));
    ASSERT_EQ(run_edt("units,type=mm"), E_OK);
    EXPECT_EQ(label(st()->sr_tab.page, "t_dy"), "Dy (mm)") << "a hidden popup follows the units too";
    // The units go back to inches, so later tests read inch texts.
    ASSERT_EQ(run_edt("units,type=inch"), E_OK);
}

TEST_F(StpTab, rows_shrink_by_hiding_and_grow_by_reusing)
{
    set_table(5);
    ASSERT_EQ(edt__stp_sr_popup(edt_num), E_OK);
    // 5 lines plus the empty row make 6 rows.
    ASSERT_EQ(st()->sr_tab.num_st, 6);
    std::vector<void *> forms;
    for (int i = 0; i < 6; i++)
        forms.push_back(st()->sr_tab.rows[i].form);
    EXPECT_EQ(visible_rows(), 6);

    set_table(2);
    ASSERT_EQ(edt__stp_sr_popup_units(edt_num), E_OK);
    EXPECT_EQ(st()->sr_tab.num_st, 6) << "no row destroyed";
    // 2 lines plus the empty row make 3 shown rows. The other 3 rows are hidden but kept.
    EXPECT_EQ(st()->sr_tab.shown, 3);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(row_visible(i), i < 3) << i;
    EXPECT_EQ(label(row(2), "st_step"), "New step :    ") << "row 2 is the empty row now";
    EXPECT_EQ(field_text(row(2), "st_nx"), "1");

    set_table(5);
    ASSERT_EQ(edt__stp_sr_popup_units(edt_num), E_OK);
    EXPECT_EQ(st()->sr_tab.num_st, 6);
    EXPECT_EQ(visible_rows(), 6);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(st()->sr_tab.rows[i].form, forms[i]) << "the same row " << i;
    EXPECT_EQ(label(row(4), "st_step"), "unit          ");
    EXPECT_EQ(label(row(5), "st_step"), "New step :    ");
}

TEST_F(StpTab, a_line_shows_six_decimals_counts_and_its_angle)
{
    set_table(1);
    ASSERT_EQ(edt__stp_sr_popup(edt_num), E_OK);
    const int r = row(0);
    EXPECT_EQ(label(r, "st_xy"), "1.500000   ,2.000000   ");
    EXPECT_EQ(field_text(r, "st_nx"), "3");
    EXPECT_EQ(field_text(r, "st_ny"), "2");
    EXPECT_EQ(field_text(r, "st_dx"), "0.500000");
    EXPECT_EQ(field_text(r, "st_dy"), "0.250000");
    // Orientation 0 is rotation index 0, and the free-angle field stays insensitive.
    EXPECT_EQ(option(r, "st_rot_idx"), 0);
    int sensitive = -1;
    ASSERT_EQ(gui__page_get_sensitive(r, "st_rot_ang", &sensitive), E_OK);
    EXPECT_EQ(sensitive, 0);
    EXPECT_EQ(option(r, "st_flip"), 0);

    // Orientation -1 with π/6 radians is a free angle of 30 degrees.
    set_table(1, -1, 3.14159265358979323846 / 6);
    ASSERT_EQ(edt__stp_sr_popup_units(edt_num), E_OK);
    EXPECT_EQ(option(r, "st_rot_idx"), 4) << "a free angle shows \"Any\"";
    EXPECT_EQ(field_text(r, "st_rot_ang"), "30");
    ASSERT_EQ(gui__page_get_sensitive(r, "st_rot_ang", &sensitive), E_OK);
    EXPECT_EQ(sensitive, 1);
}

TEST_F(StpTab, view_only_puts_the_tables_value_back_at_once)
{
    set_table(1);
    ASSERT_EQ(edt__stp_sr_popup(edt_num), E_OK);
    const std::string out = type_into(row(0), "st_nx", "7");
    // In view-only mode the typed 7 is replaced at once by the table's 3.
    EXPECT_EQ(field_text(row(0), "st_nx"), "3");
    EXPECT_EQ(out.find("STUB"), std::string::npos) << out;
    dml_sr_struc sr = {nullptr, 0};
    dml_data_arg a = DML_ARG("sr", &sr);
    ASSERT_EQ(dml__data_get(PCB, &a, 1), E_OK);
    ASSERT_EQ(sr.num_s, 1);
    EXPECT_EQ(sr.s[0].nx, 3);
    // Frees the line array that dml__data_get filled.
    GEN_FREE(sr.s);

    /* the step button does nothing: no Steps Popup */
    const int pages = num_gui_pages;
    // Any page that is busy and has a "list" element, among those created after the click, would
    // be a Steps Popup.
    button("st_step", row(0))->click();
    edt_fx::settle();
    for (int p = pages; p < num_gui_pages; p++)
        EXPECT_FALSE(gui_pages[p].busy && gui__page_element_exists(p, "list")) << p;
}

TEST_F(StpTab, typed_values_that_do_not_read)
{
    set_table(1);
    ASSERT_EQ(edt__stp_sr_popup(edt_num), E_OK);
    // Switches to the full system's mode, where typed values are read.
    csn__ver_set_mode(CSN_VER_MODE_INITIAL);
    const int r = row(0);
    const int any = 4;
    ASSERT_EQ(gui__page_set_options(r, "st_rot_idx", &any, 1), E_OK);
    struct {
        const char *id, *field, *text;
        int status;
        double degrees; /* read back, for "st_rot_ang" (-1: not checked) */
    } cases[] = {
        {"360 is 0", "st_rot_ang", "360", E_OK, 0},
        {"359.9999", "st_rot_ang", "359.9999", E_OK, -1},
        {"30.5", "st_rot_ang", "30.5", E_OK, 30.5},
        {"359.99995", "st_rot_ang", "359.99995", EDT_STP_STATUS_VALUE, 0},
        {"-0.0001", "st_rot_ang", "-0.0001", EDT_STP_STATUS_VALUE, 0},
        {"empty angle", "st_rot_ang", "", E_OK, 0},
        {"two numbers", "st_rot_ang", "1 2", EDT_STP_STATUS_VALUE, 0},
        {"nx a", "st_nx", "a", EDT_STP_STATUS_VALUE, 0},
        {"nx 0", "st_nx", "0", EDT_STP_STATUS_VALUE, 0},
        {"nx 2.5", "st_nx", "2.5", EDT_STP_STATUS_VALUE, 0},
        {"nx 4", "st_nx", "4", E_OK, 0},
        {"dx x", "st_dx", "x", EDT_STP_STATUS_VALUE, 0},
    };
    // Every case first sets the fields back to known values, so only c.field differs between
    // cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(gui__page_set_options(r, "st_rot_idx", &any, 1), E_OK);
        ASSERT_EQ(gui__page_set_text(r, "st_rot_ang", "0"), E_OK);
        ASSERT_EQ(gui__page_set_text(r, "st_nx", "3"), E_OK);
        ASSERT_EQ(gui__page_set_text(r, "st_dx", "0.5"), E_OK);
        ASSERT_EQ(gui__page_set_text(r, c.field, c.text), E_OK);
        dml_sr_line_struc s{};
        testing::internal::CaptureStderr();
        EXPECT_EQ(edt__stp_sr_row_read(edt_num, 0, &s), c.status);
        testing::internal::GetCapturedStderr();
        if (c.status == E_OK && std::string(c.field) == "st_rot_ang" && c.degrees >= 0) {
            // Orientation -1 carries a free angle in radians; any other orientation counts quarter
            // turns. For example, "30.5" gives about 0.5323 rad, which reads back as 30.5.
            EXPECT_NEAR(s.orient == -1 ? s.angle * 180 / 3.14159265358979323846 : 90.0 * s.orient, c.degrees, 1e-9);
        }
        // Only the "nx 4" case passes this test.
        if (c.status == E_OK && std::string(c.field) == "st_nx") {
            EXPECT_EQ(s.nx, 4);
        }
    }

    /* typed into the field: a value that does not read is put back and
     * nothing goes to the change; one that reads goes to it */
    std::string out = type_into(r, "st_nx", "a");
    // "a" does not read, so the table's 3 is put back.
    EXPECT_EQ(field_text(r, "st_nx"), "3");
    EXPECT_EQ(out.find("edt__comm_sr_tab_change_exec_hxtv7"), std::string::npos) << out;
    out = type_into(r, "st_ny", "5");
    EXPECT_NE(out.find("***** STUB ***** edt__comm_sr_tab_change_exec_hxtv7 *****"), std::string::npos) << out;
    // The stub stands in for the change operation and changes nothing.
    EXPECT_EQ(field_text(r, "st_ny"), "2") << "the stub changed nothing: the table's value again";

    /* the empty row keeps what was typed */
    out = type_into(row(1), "st_nx", "6");
    // The empty row has no line behind it, so nothing replaces the typed 6.
    EXPECT_EQ(field_text(row(1), "st_nx"), "6");
    EXPECT_EQ(out.find("STUB"), std::string::npos) << out;
}

TEST_F(StpTab, the_anchor_button_places_an_existing_line_only)
{
    set_table(1);
    ASSERT_EQ(edt__stp_sr_popup(edt_num), E_OK);
    const int bells = edt__gdi_bells();
    // Row 1 is the empty row here.
    button("st_xy", row(1))->click();
    edt_fx::settle();
    EXPECT_EQ(edt__gdi_bells(), bells + 1) << "the empty row";
    EXPECT_NE(edt()->mouse_state, 108);
    button("st_xy", row(0))->click();
    edt_fx::settle();
    // Mouse state 108 is the one entered for placing row 0's line.
    EXPECT_EQ(edt()->mouse_state, 108);
}

TEST_F(StpTab, the_chosen_step_goes_to_the_full_systems_operation_of_the_row)
{
    set_table(1);
    ASSERT_EQ(edt__stp_sr_popup(edt_num), E_OK);
    csn__ver_set_mode(CSN_VER_MODE_INITIAL);
    struct {
        const char *id;
        int line;
        const char *name, *stub;
    } cases[] = {
        {"delete", 0, "<Delete>", "edt__comm_sr_tab_del_exec"},
        {"break", 0, "<Break>", "edt__comm_sr_tab_break_exec"},
        {"change", 0, "unit", "edt__comm_sr_tab_change_exec_hxtv7"},
        {"add", 1, "unit", "edt__comm_sr_tab_add_exec_hxtv7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        st()->sr_tab.line = c.line;
        testing::internal::CaptureStdout();
        EXPECT_EQ(edt__stp_sr_step_chosen(edt_num, c.name), E_OK);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(std::string("***** STUB ***** ") + c.stub + " *****"), std::string::npos) << out;
        EXPECT_EQ(st()->sr_tab.line, -1) << "the remembered line is cleared";
    }
}

TEST_F(StpTab, any_opens_the_free_angle_and_a_quarter_turn_closes_it)
{
    set_table(1);
    ASSERT_EQ(edt__stp_sr_popup(edt_num), E_OK);
    const int r = row(0);
    int sensitive = -1;
    // 400 lies outside [0, 360).
    ASSERT_EQ(gui__page_set_text(r, "st_rot_ang", "400"), E_OK);
    const int any = 4, quarter = 1;
    ASSERT_EQ(gui__page_set_options(r, "st_rot_idx", &any, 1), E_OK);
    // The option's callback is called directly, since setting the options does not call it.
    ASSERT_EQ(edt__stp_sr_rot_changed(r, "st_rot_idx", nullptr), E_OK);
    ASSERT_EQ(gui__page_get_sensitive(r, "st_rot_ang", &sensitive), E_OK);
    EXPECT_EQ(sensitive, 1);
    EXPECT_EQ(field_text(r, "st_rot_ang"), "0") << "no angle in [0, 360)";
    ASSERT_EQ(gui__page_set_options(r, "st_rot_idx", &quarter, 1), E_OK);
    // The test runs in the viewer mode, so the quarter turn is not taken up.
    ASSERT_EQ(edt__stp_sr_rot_changed(r, "st_rot_idx", nullptr), E_OK);
    ASSERT_EQ(gui__page_get_sensitive(r, "st_rot_ang", &sensitive), E_OK);
    EXPECT_EQ(sensitive, 0);
    EXPECT_EQ(option(r, "st_rot_idx"), 0) << "view-only: the table's quarter turn again";
}

TEST_F(StpTab, closing_the_editor_releases_the_rows_pages)
{
    set_table(2);
    ASSERT_EQ(edt__stp_sr_popup(edt_num), E_OK);
    std::vector<int> pages;
    for (int i = 0; i < st()->sr_tab.num_st; i++)
        pages.push_back(row(i));
    pages.push_back(st()->sr_tab.page);
    // 2 lines plus the empty row make 3 row pages, and the popup's own page makes 4.
    ASSERT_EQ(pages.size(), 4u);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__data_close(edt_num), E_OK);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    edt_fx::settle();
    // A released page either lies beyond num_gui_pages or is no longer busy.
    for (int p : pages)
        EXPECT_FALSE(p < num_gui_pages && gui_pages[p].busy) << p;
}
