/* The Symbol Selection Popup on an offscreen page: reading and writing the
 * family fields, the field routines a user triggers by typing, the record
 * table, names loaded by the opener, the special list and what the picture
 * shows. Job: the feature tests' job with its symbol "sym1". */
#include "../gui/gui_page_fixture.h"
#include "dml/dml_f_fixture.h"
#include "gdm_plane_area.h"
#include "gui_page_p.h"

#include "gdm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <string>
#include <vector>

namespace
{

// Each chosen name with the client appended as "name@client", so an empty name shows as "@7".
std::vector<std::string> chosen_names;
// Clients passed to the close routine, in call order.
std::vector<int> closed_clients;

int on_select(const char *name, int client)
{
    chosen_names.push_back(std::string(name) + "@" + std::to_string(client));
    return E_OK;
}

int on_close(int client)
{
    closed_clients.push_back(client);
    return E_OK;
}

// Popups open under the "menubar" page; pages lists every popup page open() made so TearDown can
// close them, even ones a test already closed.
class GdmFsym : public DmlF
{
protected:
    int parent = -1;
    std::vector<int> pages;

    void SetUp() override
    {
        DmlF::SetUp();
        gdm_plane_area colours; /* pixmaps and plane colours of the drawing layer */
        parent = owner_page("menubar");
        ASSERT_GE(parent, 0);
        ASSERT_EQ(gdm__gdisp_init(nullptr, nullptr), E_OK);
        ASSERT_EQ(gdm__fsym_init(nullptr), E_OK);
        chosen_names.clear();
        closed_clients.clear();
    }
    void TearDown() override
    {
        // Each popup is closed before any page goes; closing one already closed still returns
        // E_OK, as the record test checks.
        for (int p : pages)
            gdm__fsym_sel_popup_close(p);
        for (int p = num_gui_pages - 1; p >= 0; p--)
            if (gui_pages[p].busy)
                gui__page_destroy(p, 1);
        settle();
        /* the popups' preview job lives as long as the program; here it goes with the test */
        int32_t exists = 0;
        int tmp = NULL_DID;
        if (dml__data_find(DML_ENT_TYPE_JOB, "_gdm_temp_job_._gdm_temp_job_", ROOT_ID, 0, &exists, &tmp) == E_OK &&
            exists) {
            EXPECT_EQ(dml__data_delete(tmp), E_OK);
        }
        DmlF::TearDown();
    }

    // A jobid of -2 means the fixture's job; any other value is passed as given, as the
    // deleted-job test does with its own job. Every popup here uses client 7, which the routines
    // record.
    int open(int units = 0, int jobid = -2)
    {
        int pd = -1;
        EXPECT_EQ(gdm__fsym_sel_popup_open(parent, "menubar", jobid == -2 ? job : jobid, 0, 40, units, 7, on_select,
                                           on_close, &pd),
                  E_OK);
        pages.push_back(pd);
        return pd;
    }

    QWidget *inner(int pd, const char *name)
    {
        void *outer = nullptr, *in = nullptr;
        EXPECT_EQ(gui__page_get_widget(pd, name, &outer, &in), 0) << name;
        return static_cast<QWidget *>(zObject(in ? in : outer));
    }
    // The element may be the field itself or a container holding one; the first QLineEdit child is
    // taken otherwise, nullptr when there is neither.
    QLineEdit *line_edit(int pd, const char *name)
    {
        QWidget *w = inner(pd, name);
        QLineEdit *f = qobject_cast<QLineEdit *>(w);
        return f ? f : (w ? w->findChild<QLineEdit *>() : nullptr);
    }
    /* Types a text into a field and presses Return, as the user does. */
    void type(int pd, const char *name, const char *text)
    {
        QLineEdit *f = line_edit(pd, name);
        ASSERT_NE(f, nullptr) << name;
        f->setText(QString::fromUtf8(text));
        emit f->returnPressed();
        settle();
    }
    // Reads the element's text through the page layer into a 512-byte buffer.
    std::string text(int pd, const char *name)
    {
        char buf[512] = "";
        EXPECT_EQ(gui__page_get_text(pd, name, buf, sizeof(buf)), 0) << name;
        return buf;
    }
    // Sets the text without pressing Return, so no field routine runs and the text stays exactly
    // as set; type() is the way to trigger the routine.
    void set(int pd, const char *name, const char *t) { ASSERT_EQ(gui__page_set_text(pd, name, t), 0); }
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand to run the popup's handler.
    void choose_sym_type(int pd, int k)
    {
        void *w = nullptr;
        ASSERT_EQ(gui__page_get_option_widget(pd, "sym_type", &w), 0);
        QComboBox *c = qobject_cast<QComboBox *>(zObject(w));
        ASSERT_NE(c, nullptr);
        c->setCurrentIndex(k);
        emit c->activated(k);
        settle();
    }
    void click(int pd, const char *label)
    {
        // Buttons are found by their text anywhere in the window holding shape_pbs_form; the first
        // match is clicked, and no match fails the test with the label.
        for (QAbstractButton *b : inner(pd, "shape_pbs_form")->window()->findChildren<QAbstractButton *>())
            if (b->text() == label) {
                b->click();
                settle();
                return;
            }
        ADD_FAILURE() << label;
    }
    gdm_fsym_popup_struc *rec(int pd)
    {
        gdm_fsym_popup_struc *r = nullptr;
        EXPECT_EQ(gdm__fsym_find(pd, &r), E_OK);
        return r;
    }
    ZDrawArea *picture_area(int pd) { return inner(pd, "picture")->findChild<ZDrawArea *>("da"); }
    std::string picture_title(int pd)
    {
        QLabel *l = inner(pd, "picture")->findChild<QLabel *>("title");
        return l ? l->text().toStdString() : "<none>";
    }
};

} // namespace

TEST_F(GdmFsym, size_and_integer_fields_read_in_model_units_or_refuse)
{
    const int pd = open();
    struct {
        const char *id, *elem;
        int kind; /* -1 size (units in `units`), else the integer kind */
        int units;
        const char *text;
        int status, value;
    } cases[] = {
        {"10 mils", "round_size", -1, 0, "10", E_OK, 101600},
        {"25.4 microns", "round_size", -1, 1, "25.4", E_OK, 10160},
        {"0.00005 mils rounds up", "round_size", -1, 0, "0.00005", E_OK, 1},
        {"blanks around", "round_size", -1, 0, " \t7 ", E_OK, 71120},
        {"empty is absent", "round_size", -1, 0, "  ", E_OK, -1},
        {"negative", "round_size", -1, 0, "-1", GDM_FSYM_STATUS_SIZE, -1},
        {"no number", "round_size", -1, 0, "abc", GDM_FSYM_STATUS_SIZE, -1},
        {"past the model's range", "round_size", -1, 0, "1e12", GDM_FSYM_STATUS_SIZE, -1},
        {"0 spokes", "thermal_r_num_spokes", 0, 0, "0", GDM_FSYM_STATUS_COUNT, -1},
        {"4 spokes", "thermal_r_num_spokes", 0, 0, "4", E_OK, 4},
        {"start angle 360", "thermal_r_angle", 1, 0, "360", E_OK, 360},
        {"start angle 361", "thermal_r_angle", 1, 0, "361", GDM_FSYM_STATUS_COUNT, -1},
        {"line angle 359", "morie_line_angle", 3, 0, "359", E_OK, 359},
        {"line angle 360", "morie_line_angle", 3, 0, "360", GDM_FSYM_STATUS_COUNT, -1},
        {"no rings", "morie_num_rings", 2, 0, "0", E_OK, 0},
        {"a count that is no number", "thermal_r_num_spokes", 0, 0, "x", GDM_FSYM_STATUS_COUNT, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        set(pd, c.elem, c.text);
        int32_t v = -7;
        const int status =
            c.kind < 0 ? gdm__fsym_read_size(pd, c.elem, c.units, &v) : gdm__fsym_read_int(pd, c.elem, c.kind, &v);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(v, c.value);
    }
}

TEST_F(GdmFsym, a_field_typed_is_normalised_or_emptied_and_names_the_symbol)
{
    const int pd = open();
    // type() runs the field routine: a refused size empties both the field and the symbol name,
    // while "10.0" is rewritten as "10" and names the symbol r10.
    type(pd, "round_size", "-1");
    EXPECT_EQ(text(pd, "round_size"), "") << "a bad size empties the field";
    EXPECT_EQ(text(pd, "symbol"), "");
    type(pd, "round_size", "10.0");
    EXPECT_EQ(text(pd, "round_size"), "10");
    EXPECT_EQ(text(pd, "symbol"), "r10");

    ASSERT_EQ(gdm__fsym_select_family(pd, DML_FSYMLIB_TYPE_THERMAL_R), E_OK);
    type(pd, "thermal_r_num_spokes", "0");
    EXPECT_EQ(text(pd, "thermal_r_num_spokes"), "") << "0 spokes are refused";
    type(pd, "thermal_r_angle", "360");
    EXPECT_EQ(text(pd, "thermal_r_angle"), "360");
}

TEST_F(GdmFsym, an_octagon_of_equal_sides_gets_its_corner_size)
{
    const int pd = open();
    ASSERT_EQ(gdm__fsym_select_family(pd, DML_FSYMLIB_TYPE_OCTAGON), E_OK);
    // The corner size is written only once width and height are equal; an unequal pair leaves the
    // last value.
    type(pd, "octagon_width", "100");
    EXPECT_EQ(text(pd, "octagon_r"), "") << "one side alone makes no corner";
    type(pd, "octagon_height", "100");
    int32_t r = -1;
    ASSERT_EQ(gdm__fsym_read_size(pd, "octagon_r", 0, &r), E_OK);
    /* 1,016,000 x 0.29289... = 297,579.5, cut to 297,579 before the symbol rounding */
    char expected[64];
    // The expected text is made by the library's own rounding and formatting of 297579 rather than
    // by a literal.
    ASSERT_EQ(dml__data_val2str(dml__fsym_round_size(297579), 0, 1, 1, expected), E_OK);
    EXPECT_EQ(text(pd, "octagon_r"), expected);
    type(pd, "octagon_height", "120");
    EXPECT_EQ(text(pd, "octagon_r"), expected) << "unequal sides leave the corner";
}

TEST_F(GdmFsym, corner_buttons_make_the_corner_flags)
{
    const int pd = open();
    int32_t c[4];
    ASSERT_EQ(gdm__fsym_read_corners(pd, "rect_r_corners", c), E_OK);
    // A new popup reads all zeros, the same as with every button pressed below, so it opens with
    // all corner buttons pressed.
    EXPECT_EQ(std::vector<int>(c, c + 4), std::vector<int>({0, 0, 0, 0})) << "a new popup shapes every corner";
    struct {
        const char *id;
        std::vector<int> buttons, flags;
    } cases[] = {
        {"none pressed", {}, {1, 1, 1, 1}},
        {"all pressed", {0, 1, 2, 3}, {0, 0, 0, 0}},
        {"the first button is corner 2", {0}, {1, 0, 1, 1}},
        {"the second button is corner 1", {1}, {0, 1, 1, 1}},
        {"the fourth button is corner 4", {3}, {1, 1, 1, 0}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        ASSERT_EQ(gui__page_set_options(pd, "rect_r_corners", k.buttons.data(), (int)k.buttons.size()), 0);
        ASSERT_EQ(gdm__fsym_read_corners(pd, "rect_r_corners", c), E_OK);
        EXPECT_EQ(std::vector<int>(c, c + 4), k.flags);
        /* written back, the same buttons come out */
        ASSERT_EQ(gdm__fsym_write_corners(pd, "rect_r_corners", c), E_OK);
        int32_t again[4];
        ASSERT_EQ(gdm__fsym_read_corners(pd, "rect_r_corners", again), E_OK);
        EXPECT_EQ(std::vector<int>(again, again + 4), k.flags);
    }
}

TEST_F(GdmFsym, names_fill_their_family_and_other_names_stay_as_typed)
{
    const int pd = open();
    // A standard name picks its family and fills its fields, and the popup is shown; a name that
    // is not standard only changes the symbol text.
    ASSERT_EQ(gdm__fsym_sel_popup_set_symbol(pd, "rect20x10"), E_OK);
    EXPECT_EQ(rec(pd)->family, DML_FSYMLIB_TYPE_RECT);
    EXPECT_EQ(text(pd, "rect_width"), "20");
    EXPECT_EQ(text(pd, "rect_height"), "10");
    EXPECT_EQ(text(pd, "symbol"), "rect20x10");
    int visible = 0;
    ASSERT_EQ(gui__page_is_visible(pd, &visible), 0);
    EXPECT_EQ(visible, 1) << "loading a name shows the popup";

    ASSERT_EQ(gdm__fsym_sel_popup_set_symbol(pd, "my_pad"), E_OK);
    EXPECT_EQ(rec(pd)->family, DML_FSYMLIB_TYPE_RECT) << "the family stays";
    EXPECT_EQ(text(pd, "rect_width"), "20") << "the fields stay";
    EXPECT_EQ(text(pd, "symbol"), "my_pad");

    /* Apply hands the typed name over and keeps the popup; OK hides it */
    click(pd, "Apply");
    ASSERT_EQ(gui__page_is_visible(pd, &visible), 0);
    EXPECT_EQ(visible, 1);
    click(pd, "OK");
    ASSERT_EQ(gui__page_is_visible(pd, &visible), 0);
    EXPECT_EQ(visible, 0);
    // Apply and OK each pass the typed name with client 7, giving two entries; only OK calls the
    // close routine, once.
    EXPECT_EQ(chosen_names, std::vector<std::string>({"my_pad@7", "my_pad@7"}));
    EXPECT_EQ(closed_clients, std::vector<int>({7}));
}

TEST_F(GdmFsym, switching_to_metric_converts_filled_sizes_only)
{
    const int pd = open();
    // The donut fields get 20 and 10 mils, then the rect family is chosen and only its width
    // filled; switching to microns multiplies filled fields by 25.4, so 20 → 508, 10 → 254,
    // including fields of the family not shown.
    ASSERT_EQ(gdm__fsym_sel_popup_set_symbol(pd, "donut_r20x10"), E_OK);
    ASSERT_EQ(gdm__fsym_select_family(pd, DML_FSYMLIB_TYPE_RECT), E_OK);
    set(pd, "rect_width", "10");
    ASSERT_EQ(gdm__fsym_sel_popup_set_units(pd, 1), E_OK);
    EXPECT_EQ(text(pd, "donut_r_osize"), "508");
    EXPECT_EQ(text(pd, "donut_r_isize"), "254");
    EXPECT_EQ(text(pd, "rect_width"), "254");
    EXPECT_EQ(text(pd, "rect_height"), "") << "an empty field stays empty";
    EXPECT_EQ(text(pd, "round_size"), "");
    EXPECT_EQ(rec(pd)->units, 1);
}

TEST_F(GdmFsym, records_are_reused_and_the_table_grows_by_ten)
{
    // Three popups are opened and the second closed, so the fourth open takes its record and three
    // records are in use.
    const int first = open(), second = open(), third = open();
    gdm_fsym_popup_struc *second_rec = rec(second);
    (void)first, (void)third;
    ASSERT_EQ(gdm__fsym_sel_popup_close(second), E_OK);
    EXPECT_EQ(gdm__fsym_sel_popup_close(second), E_OK) << "closing again is no fault";
    const int fourth = open();
    EXPECT_EQ(rec(fourth), second_rec) << "the freed record is taken again";
    EXPECT_EQ(gdm__fsym_table_len(), 10);
    // Seven more opens fill all ten records; the eleventh open below grows the table by ten, to
    // 20.
    for (int k = 4; k <= 10; k++)
        open();
    EXPECT_EQ(gdm__fsym_table_len(), 10) << "ten popups open";
    open();
    EXPECT_EQ(gdm__fsym_table_len(), 20) << "the eleventh popup";
}

TEST_F(GdmFsym, a_popup_going_with_its_parent_page_takes_its_view_along)
{
    const int pd = open();
    gdm_fsym_popup_struc *r = rec(pd);
    ASSERT_NE(r->view, -1);
    // Destroying the parent must clear the record's page and view to -1 and leave no page busy.
    ASSERT_EQ(gui__page_destroy(parent, 1), E_OK);
    settle();
    EXPECT_EQ(r->page, -1);
    EXPECT_EQ(r->view, -1);
    for (int p = 0; p < num_gui_pages; p++)
        EXPECT_FALSE(gui_pages[p].busy) << "page " << p << " outlived the window it was built in";
}

TEST_F(GdmFsym, the_special_list_hands_over_bare_names_or_nothing)
{
    const int pd = open();
    ASSERT_EQ(gdm__fsym_sel_popup_set_symbol(pd, ""), E_OK);
    // Index 1 of sym_type is the special list, which lists the job's symbols: here only sym1.
    choose_sym_type(pd, 1);
    int count = 0;
    ASSERT_EQ(gui__page_list_count(pd, "list", &count), 0);
    EXPECT_EQ(count, 1) << "the job's symbol sym1";
    click(pd, "OK");
    EXPECT_EQ(chosen_names, std::vector<std::string>({"@7"})) << "nothing chosen gives an empty name";

    ASSERT_EQ(gdm__fsym_sel_popup_set_symbol(pd, ""), E_OK);
    // Loading an empty name does not clear the list, so row 0 can still be selected before Apply.
    ASSERT_EQ(gui__page_list_select_pos(pd, "list", 0, 1), 0);
    click(pd, "Apply");
    EXPECT_EQ(chosen_names.back(), "sym1@7") << "without its origin mark";
    EXPECT_EQ(gdm__fsym_sel_popup_draw(pd, 1), E_OK);
    EXPECT_EQ(picture_title(pd), "sym1");
}

TEST_F(GdmFsym, a_deleted_job_leaves_the_special_form_nothing_to_draw)
{
    int other = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "other", ROOT_ID, 0, &other), E_OK);
    const int pd = open(0, other);
    ASSERT_EQ(gdm__fsym_sel_popup_set_symbol(pd, ""), E_OK);
    choose_sym_type(pd, 1);
    // Deleting the popup's job must clear its job id to NULL_DID, after which drawing is refused
    // with GDM_FSYM_STATUS_ARG.
    ASSERT_EQ(dml__data_delete(other), E_OK);
    EXPECT_EQ(rec(pd)->jobid, NULL_DID);
    EXPECT_EQ(gdm__fsym_sel_popup_draw(pd, 1), GDM_FSYM_STATUS_ARG);
}

TEST_F(GdmFsym, the_picture_shows_a_round_symbol_as_a_disc_and_nothing_without_a_size)
{
    const int pd = open();
    ASSERT_EQ(gdm__fsym_sel_popup_set_symbol(pd, "r100"), E_OK);
    settle();
    EXPECT_EQ(picture_title(pd), "r100");
    ZDrawArea *a = picture_area(pd);
    ASSERT_NE(a, nullptr);
    gdm_view_info_struc info{};
    ASSERT_EQ(gdm__gdisp_view_info(rec(pd)->view, &info), E_OK);
    const int gd = info.gd;
    // r100 is 100 mils across, so its radius is 50 × 10160 = 508000.
    const int R = 508000; /* 50 mils */
    /* a pixel drawn differs from the background of the area's corner */
    auto lit = [&](int x, int y) {
        int px = 0, py = 0;
        EXPECT_EQ(gui__x_world_to_win(gd, x, y, &px, &py), E_OK);
        const QImage &img = a->pixmap;
        EXPECT_FALSE(img.isNull());
        if (img.isNull() || !img.valid(px, py))
            return false;
        return img.pixel(px, py) != img.pixel(1, 1);
    };
    EXPECT_TRUE(lit(0, 0)) << "the centre";
    EXPECT_TRUE(lit(R * 7 / 10, 0)) << "inside the rim";
    EXPECT_TRUE(lit(0, -R * 7 / 10));
    // The point (0.75R, 0.75R) lies about 1.06R from the centre, outside the disc but inside its
    // bounding square, so a filled square would light it.
    EXPECT_FALSE(lit(R * 3 / 4, R * 3 / 4)) << "a disc, not a square";
    EXPECT_FALSE(lit(R * 21 / 20, 0)) << "beyond the rim";

    type(pd, "round_size", "");
    EXPECT_EQ(picture_title(pd), "") << "a missing size gives no title";
    int ent = -2, lyr = -2;
    // An empty size leaves the view showing no layer, -1, and the centre unlit.
    ASSERT_EQ(gdm__gdisp_view_shown(rec(pd)->view, &ent, &lyr), E_OK);
    EXPECT_EQ(lyr, -1) << "and an empty picture";
    EXPECT_FALSE(lit(0, 0));
}

TEST_F(GdmFsym, option_fields_and_the_hole_tolerances_go_to_their_words)
{
    const int pd = open();
    struct {
        const char *id;
        const char *name; /* a standard name loaded into the popup */
        int family;
        // Words count from 1, so word w is sym.u.w[w - 1]; in these names 45 is the angle in word
        // 3 and 4 the spokes in word 4, while word 6 holds the style, 0 for a round thermal and 1
        // for a square one.
        std::vector<std::pair<int, int>> words; /* word (from 1), value */
    } cases[] = {
        {"round style of a round thermal", "thr40x30x45x4x5", DML_FSYMLIB_TYPE_THERMAL_R, {{3, 45}, {4, 4}, {6, 0}}},
        {"square thermal, square style", "ths40x30x45x4x5", DML_FSYMLIB_TYPE_THERMAL_S, {{6, 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(gdm__fsym_set_from_name(pd, 0, c.name), E_OK);
        sym_struc sym{};
        ASSERT_EQ(gdm__fsym_fields_to_struc(pd, c.family, 0, &sym), E_OK);
        EXPECT_EQ(sym.type, c.family);
        for (const auto &w : c.words)
            EXPECT_EQ(sym.u.w[w.first - 1], w.second) << "word " << w.first;
    }

    /* the styles by button: thermal_s_style stores 1 and 2, thermal_r_style 0 and 1 */
    ASSERT_EQ(gdm__fsym_select_family(pd, DML_FSYMLIB_TYPE_THERMAL_S), E_OK);
    // The same button index is stored differently: b + 1 by thermal_s_style and b by
    // thermal_r_style.
    for (int b : {0, 1}) {
        ASSERT_EQ(gui__page_set_options(pd, "thermal_s_style", &b, 1), 0);
        ASSERT_EQ(gui__page_set_options(pd, "thermal_r_style", &b, 1), 0);
        sym_struc s{}, r{};
        ASSERT_EQ(gdm__fsym_fields_to_struc(pd, DML_FSYMLIB_TYPE_THERMAL_S, 0, &s), E_OK);
        ASSERT_EQ(gdm__fsym_fields_to_struc(pd, DML_FSYMLIB_TYPE_THERMAL_R, 0, &r), E_OK);
        EXPECT_EQ(s.u.thermal_s.style, b + 1);
        EXPECT_EQ(r.u.thermal_r.style, b);
    }

    /* the hole: "+ tolerance" is tol_plus, "- tolerance" tol_minus */
    set(pd, "hole_size", "20");
    set(pd, "hole_plus_tol", "2");
    set(pd, "hole_min_tol", "1");
    const int via = 2;
    ASSERT_EQ(gui__page_set_options(pd, "hole_type", &via, 1), 0);
    sym_struc hole{};
    ASSERT_EQ(gdm__fsym_fields_to_struc(pd, DML_FSYMLIB_TYPE_HOLE, 0, &hole), E_OK);
    // 20 mils is 203200; "+ 2" goes to tol_plus as 20320 and "- 1" to tol_minus as 10160, and
    // hole_type option 2 becomes plating 2.
    EXPECT_EQ(hole.u.hole.diameter, 203200);
    EXPECT_EQ(hole.u.hole.tol_plus, 20320);
    EXPECT_EQ(hole.u.hole.tol_minus, 10160);
    EXPECT_EQ(hole.u.hole.plating, 2);

    /* the null family's text is kept lower-cased */
    set(pd, "null_ext", "  ABC ");
    sym_struc null{};
    ASSERT_EQ(gdm__fsym_fields_to_struc(pd, DML_FSYMLIB_TYPE_NULL, 0, &null), E_OK);
    // The text is trimmed of blanks as well as lower-cased; family 32 is refused since the
    // families run from 0 to 31.
    EXPECT_STREQ(null.u.null.ext, "abc");
    EXPECT_EQ(gdm__fsym_fields_to_struc(pd, 32, 0, &null), GDM_FSYM_STATUS_ARG) << "no 33rd family";
}

TEST_F(GdmFsym, a_new_symbol_of_the_job_refreshes_a_shown_special_list_keeping_the_choice)
{
    const int pd = open();
    ASSERT_EQ(gdm__fsym_sel_popup_set_symbol(pd, ""), E_OK);
    choose_sym_type(pd, 1);
    ASSERT_EQ(gui__page_list_select_pos(pd, "list", 0, 1), 0);
    int sym2 = NULL_DID;
    // Creating a symbol in the job refreshes the shown special list to two rows while the selected
    // row stays selected, so Apply still hands sym1.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "abc", job, 0, &sym2), E_OK);
    int count = 0;
    ASSERT_EQ(gui__page_list_count(pd, "list", &count), 0);
    EXPECT_EQ(count, 2);
    click(pd, "Apply");
    EXPECT_EQ(chosen_names.back(), "sym1@7") << "the choice kept";
    ASSERT_EQ(dml__data_delete(sym2), E_OK);
}
