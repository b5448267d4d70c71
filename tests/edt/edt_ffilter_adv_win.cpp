/* The Features Filter popup's sub-popups in a real editor window on the
 * sample step pcb: the Advanced Filter popup, the Attributes Filter popup and
 * the symbol lists; what each journals, the filter that results and what the
 * popups show. */
#include "edt_view_fixture.h"
#include "gdm.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

using edt_fx::count_of;

// Fixture that opens the Features Filter popup from the editor's "filter" button after setting
// inch units and clearing both the feature filter and the attribute filter. Each test therefore
// starts with an empty filter and inch units. The helpers type into fields, read lists, add job
// attributes and open the Attributes Filter popup on the page kept in ff.
class SubPopups : public edt_fx::Editor
{
protected:
    // Page number of the Features Filter popup, or -1 until SetUp opens it. Every button the tests
    // click on that popup is looked up on this page.
    int ff = -1;
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Editor::SetUp());
        // Tests that switch to mm switch back to inch at their end, so the popup fields match this
        // setting.
        ASSERT_EQ(run_edt("units,type=inch"), E_OK);
        ASSERT_EQ(run_edt("filter_reset"), E_OK);
        ASSERT_EQ(run_edt("filter_atr_reset"), E_OK);
        QAbstractButton *b = button("filter", pd());
        ASSERT_NE(b, nullptr);
        b->click();
        // Lets the queued work of the click finish before the editor's page number is read.
        edt_fx::settle();
        ff = edt()->ffilter_page;
        ASSERT_GE(ff, 0);
    }
    f_filter *popup()
    {
        f_filter *f = nullptr;
        // The filter named "popup" is the one these popups edit, which is why the journal lines
        // carry filter_name=popup.
        EXPECT_EQ(edt__ffilter_find(edt_num, "popup", nullptr, &f), E_OK);
        return f;
    }
    /* Types a text into a popup's field and activates it; gives the journal. */
    std::string type_into(int page, const char *name, const char *text)
    {
        QWidget *w = widget(name, page);
        // The named widget may be the line edit itself or a container holding one, so a direct
        // cast is tried first and then a child search.
        QLineEdit *field = w ? (qobject_cast<QLineEdit *>(w) ? qobject_cast<QLineEdit *>(w)
                                                             : w->findChild<QLineEdit *>())
                             : nullptr;
        EXPECT_NE(field, nullptr) << name;
        std::string lines;
        if (!field)
            return lines;
        // Setting the text alone issues nothing. Emitting returnPressed inside journal runs the
        // field's activation handling and captures the commands it issues in lines.
        field->setText(QString::fromUtf8(text));
        journal(
            [&] {
                emit field->returnPressed();
                return E_OK;
            },
            &lines);
        edt_fx::settle();
        return lines;
    }
    /* The items a list element shows. */
    std::vector<std::string> items(int page, const char *name)
    {
        void *w = nullptr;
        // The list's texts are copied into std::string before gen__str_list_free releases the C
        // array, so the returned vector does not depend on it.
        EXPECT_EQ(gui__page_get_list_widget(page, name, &w), E_OK);
        char **texts = nullptr;
        int n = 0;
        EXPECT_EQ(gui__qt_list_get_items(w, 0, &texts, &n), E_OK);
        std::vector<std::string> out;
        for (int i = 0; i < n; i++)
            out.push_back(texts[i]);
        gen__str_list_free(texts, n);
        return out;
    }
    int layer(const char *name)
    {
        int lyrid = NULL_DID;
        // The layer is found by name and read before its number is used for feature data.
        EXPECT_EQ(edt__lyr_find_by_name(edt_num, name, &lyrid), E_OK);
        EXPECT_EQ(edt__db_lyr_read(edt_num, lyrid), E_OK);
        return lyrid;
    }
    /* An attribute of the job's table (added once): its number. */
    int attribute(const char *name, int type, int units = 0, const char *group = "")
    {
        // The job's attribute table is reached through the step's "job_atrid" data. A name that
        // already exists for features returns its number at once; the type, units and group passed
        // in that call are then not applied.
        int atrid = NULL_DID;
        dml_data_arg a = DML_ARG("job_atrid", &atrid);
        EXPECT_EQ(dml__data_get(edt()->stpid, &a, 1), E_OK);
        int num = -1;
        if (dml__atr_name2num_try(atrid, name, DML_ATR_MASK_FEATURE, &num) == E_OK && num >= 0)
            return num;
        dml_atr_elem elem = {};
        elem.type = type;
        std::snprintf(elem.name, sizeof(elem.name), "%s", name);
        std::snprintf(elem.group, sizeof(elem.group), "%s", group);
        elem.ent_mask = DML_ATR_MASK_FEATURE;
        // Static because elem.u.t.def keeps only a pointer, and the default must stay valid after
        // this call returns.
        static char def[] = "";
        // Only the union member that matches the type is filled. A boolean attribute gets nothing
        // beyond its type, name, group and mask, and units reach only float attributes.
        if (type == DML_ATR_TYPE_TXT) {
            elem.u.t.def = def;
            elem.u.t.max_len = 100;
        } else if (type == DML_ATR_TYPE_INT) {
            elem.u.i.max_val = 1000;
        } else if (type == DML_ATR_TYPE_FLT) {
            elem.u.f.max_val = 1000;
            elem.u.f.units = units;
        }
        EXPECT_EQ(dml__atr_add_serv(atrid, &elem), E_OK);
        // The new attribute's number is read back by name rather than taken from the add call.
        EXPECT_EQ(dml__atr_name2num(atrid, name, DML_ATR_MASK_FEATURE, &num), E_OK);
        return num;
    }
    int open_atr()
    {
        click(button("attributes", ff), &ignored);
        edt_fx::settle();
        // After a failed expectation this returns the -1 the editor still holds, and callers use
        // it as a page.
        EXPECT_GE(edt()->atr_page, 0);
        return edt()->atr_page;
    }
    /* Selects a name in "atr_name_list" (narrowed to it by the pattern). */
    void select_name(int page, const char *name)
    {
        // The pattern is set to the name itself, and the forced update narrows the list to that
        // one entry. That makes position 0 the wanted name, which the assert checks before
        // selecting it.
        ASSERT_EQ(gui__page_set_text(page, "atr_filter", name), E_OK);
        ASSERT_EQ(edt__ffilter_atr_names_update(edt_num, 1), E_OK);
        ASSERT_EQ(items(page, "atr_name_list"), std::vector<std::string>{name});
        ASSERT_EQ(gui__page_list_select_pos(page, "atr_name_list", 0, 1), E_OK);
    }
    void set_on(int page, bool on)
    {
        int opts[1] = {0};
        // "atr_const_on" has one option. Passing a count of 1 sets option 0, and a count of 0
        // leaves it unset.
        ASSERT_EQ(gui__page_set_options(page, "atr_const_on", opts, on ? 1 : 0), E_OK);
    }
    QRgb bg_of(const char *name, int on_page)
    {
        QWidget *w = widget(name, on_page);
        // Only the 24 colour bits are kept so alpha plays no part in comparisons; a missing widget
        // gives 0.
        return w ? w->palette().color(w->backgroundRole()).rgb() & 0xffffff : 0;
    }
    static QRgb colour(int rrggbb)
    {
        // Converts an rrggbb value to the display's pixel and masks it the same way as bg_of, so
        // both sides of a comparison match.
        return (QRgb)gui__x_color_pixel(rrggbb) & 0xffffff;
    }
    // Journal sink for clicks whose journalled lines a test does not inspect.
    std::string ignored;
};

/* ---- the Advanced Filter popup ---- */

class Advanced : public SubPopups
{
protected:
    // Page of the Advanced Filter popup that SetUp opens from the "advanced" button on ff.
    int adv = -1;
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SubPopups::SetUp());
        click(button("advanced", ff), &ignored);
        edt_fx::settle();
        adv = edt()->adv_page;
        ASSERT_GE(adv, 0);
        EXPECT_TRUE(shown(adv));
    }
};

// The same width entered in either unit gives one stored value: 5 in inch units and 127 in mm
// units both become 50800, a rate of 400 per typed unit.
TEST_F(Advanced, typed_lengths_and_areas_become_world_units_in_either_unit)
{
    std::string lines = type_into(adv, "max_width", "5");
    // Exactly one filter_adv_set is issued. The space after the value in the expected text keeps
    // "max_width=5" from matching a longer number such as 50.
    EXPECT_EQ(count_of(lines, "filter_adv_set,"), 1) << lines;
    EXPECT_NE(lines.find("filter_adv_set,filter_name=popup,update_popup=no,max_width=5 "), std::string::npos)
        << lines;
    EXPECT_EQ(popup()->a_filter.max_width, 50800);
    ASSERT_EQ(run_edt("filter_adv_reset"), E_OK);
    ASSERT_EQ(run_edt("units,type=mm"), E_OK);
    // Switching to mm does not reset the filter, but 127 in mm units lands on the same 50800 as
    // before.
    lines = type_into(adv, "max_width", "127");
    EXPECT_NE(lines.find("filter_adv_set,filter_name=popup,update_popup=no,max_width=127 "), std::string::npos)
        << lines;
    EXPECT_EQ(popup()->a_filter.max_width, 50800);
    lines = type_into(adv, "max_area", "1");
    EXPECT_EQ(count_of(lines, "filter_adv_set,"), 1) << lines;
    // One typed area unit in mm becomes 1.6e11, which is 400000 squared, and 400000 is 1000 times
    // the 400 per typed width unit.
    EXPECT_NEAR(popup()->a_filter.max_area, 160000000000.0, 1.0);
    /* a length that does not read: 139009, no command */
    gui_page_resp_struc resp{};
    // The callback is called directly with a hand-built response, bypassing the widget so that its
    // return status can be checked.
    resp.client_data = 13;
    char text[] = "abc";
    resp.r.textf.text = text;
    EXPECT_EQ(journal([&] { return edt__ffilter_adv_popup_cb(adv, "max_width", &resp); }, &lines),
              EDT_FFILTER_STATUS_NUMBER);
    EXPECT_EQ(count_of(lines, "filter_adv_set"), 0) << lines;
    resp.client_data = 47;
    char empty[] = "";
    resp.r.textf.text = empty;
    // Empty text is refused the same way. max_width staying at 50800 shows that the refused
    // entries left the earlier value in place.
    EXPECT_EQ(edt__ffilter_adv_popup_cb(adv, "max_area", &resp), EDT_FFILTER_STATUS_NUMBER);
    EXPECT_EQ(popup()->a_filter.max_width, 50800);
    /* integers and angles that do not read are given as 0 */
    lines = type_into(adv, "max_islands", "x");
    EXPECT_NE(lines.find("max_islands=0 "), std::string::npos) << lines;
    EXPECT_EQ(popup()->a_filter.max_islands, 0);
    // Restores inch units for the tests that follow.
    ASSERT_EQ(run_edt("units,type=inch"), E_OK);
}

TEST_F(Advanced, the_popup_shows_the_filter_in_display_units_and_widens_a_half_turn)
{
    // update_popup=yes makes the popup fields refresh from the filter the command sets.
    ASSERT_EQ(run_edt("filter_adv_set,max_width=5,angles=0-180,update_popup=yes"), E_OK);
    EXPECT_EQ(field_text(adv, "max_width"), "5");
    EXPECT_EQ(field_text(adv, "max_dx"), "50000");
    EXPECT_EQ(field_text(adv, "max_t_ang"), "360.0");
    // Only choices 0 and 2 of the five angle buttons show checked, although the filter also holds
    // bit 5, which no button shows.
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        QAbstractButton *b = choice(adv, "angles", i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isChecked(), i == 0 || i == 2);
    }
    // The stored mask is 1 | 4 | 32 = 37.
    EXPECT_EQ(popup()->a_filter.angles, (1u << 0) | (1u << 2) | (1u << 5));
    ASSERT_EQ(run_edt("units,type=mm"), E_OK);
    // The display follows the units: a width of 5 in inch units reads 127 in mm.
    EXPECT_EQ(field_text(adv, "max_width"), "127");
    EXPECT_EQ(field_text(adv, "max_area"), "1612900.0000000");
    ASSERT_EQ(run_edt("units,type=inch"), E_OK);
    // The area shows 2500 in inch units and 1612900 in mm units, a ratio of 645.16, which is 25.4
    // squared.
    EXPECT_EQ(field_text(adv, "max_area"), "2500.0000000");
}

TEST_F(Advanced, unchecking_yes_of_clockwise_leaves_no_only)
{
    // Both clockwise choices start checked.
    EXPECT_TRUE(choice(adv, "cw", 0)->isChecked());
    EXPECT_TRUE(choice(adv, "cw", 1)->isChecked());
    std::string lines;
    // Clicking choice 1 off issues one command and leaves only choice 0, which is stored as the
    // single bit 1.
    click(choice(adv, "cw", 1), &lines);
    EXPECT_EQ(count_of(lines, "filter_adv_set,"), 1) << lines;
    EXPECT_EQ(popup()->a_filter.cw, 1u);
    // The "advanced" button on the Features Filter popup takes the in-force background once the
    // advanced filter is no longer empty.
    EXPECT_EQ(bg_of("advanced", ff), colour(EDT_FFILTER_BG_IN_FORCE));
}

// Toggles the layout four times, so the popup ends in its first layout. It checks on each round
// that the page is shown, keeps its values and has tabs only in the tabulated layout.
TEST_F(Advanced, switching_the_layout_twice_leaves_the_filter_and_its_values)
{
    ASSERT_EQ(run_edt("filter_adv_set,max_width=7,string=AB*,update_popup=yes"), E_OK);
    char **before = nullptr;
    int num_before = 0;
    edt_f_filter *e = nullptr;
    ASSERT_EQ(edt__ffilter_find(edt_num, "popup", &e, nullptr), E_OK);
    // The filter is written out as command lines before the toggles, so it can be compared line by
    // line with the lines written after them.
    ASSERT_EQ(edt__ffilter_cmd_lines(edt_num, "popup", &e->f_filter, e->profile, 0, &before, &num_before), E_OK);
    for (int round = 0; round < 4; round++) {
        SCOPED_TRACE(round);
        // adv_page is read again on every round because switching the layout may leave the popup
        // on a different page.
        QAbstractButton *t = choice(edt()->adv_page, "tabulated", 0);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->isChecked(), round % 2 == 0);
        click(t, &ignored);
        edt_fx::settle();
        ASSERT_GE(edt()->adv_page, 0);
        EXPECT_TRUE(shown(edt()->adv_page));
        EXPECT_EQ(field_text(edt()->adv_page, "max_width"), "7");
        EXPECT_EQ(field_text(edt()->adv_page, "string"), "AB*");
        int tabs = 0;
        ASSERT_EQ(gui__page_has_element(edt()->adv_page, "adv_tabs_form", &tabs), E_OK);
        // "adv_tabs_form" exists only after odd rounds, when the first click has switched to the
        // tabulated layout.
        EXPECT_EQ(tabs != 0, round % 2 == 1);
    }
    char **after = nullptr;
    int num_after = 0;
    ASSERT_EQ(edt__ffilter_find(edt_num, "popup", &e, nullptr), E_OK);
    ASSERT_EQ(edt__ffilter_cmd_lines(edt_num, "popup", &e->f_filter, e->profile, 0, &after, &num_after), E_OK);
    ASSERT_EQ(num_after, num_before);
    for (int i = 0; i < num_before; i++)
        EXPECT_STREQ(after[i], before[i]);
    gen__str_list_free(before, num_before);
    gen__str_list_free(after, num_after);
}

/* ---- the Attributes Filter popup ---- */

TEST_F(SubPopups, a_float_in_inches_typed_in_millimetres_is_given_in_inches_and_listed_back)
{
    // A float attribute created with units 1 is the one whose values the popup converts between mm
    // and inches.
    attribute("w10_inch_flt", DML_ATR_TYPE_FLT, 1);
    ASSERT_EQ(run_edt("units,type=mm"), E_OK);
    const int page = open_atr();
    select_name(page, "w10_inch_flt");
    set_on(page, true);
    // Values typed in mm go out in inches, so 2.54 and 5.08 become 0.1 and 0.2. The list then
    // shows them back in mm as 2.5400 and 5.0800.
    ASSERT_EQ(gui__page_set_text(page, "min_inch_flt_val", "2.54"), E_OK);
    ASSERT_EQ(gui__page_set_text(page, "max_inch_flt_val", "5.08"), E_OK);
    std::string lines;
    click(button("add", page), &lines);
    EXPECT_NE(lines.find("filter_atr_set,filter_name=popup,condition=yes,attribute=w10_inch_flt,"
                         "min_float_val=0.1,max_float_val=0.2 "),
              std::string::npos)
        << lines;
    ASSERT_EQ(popup()->fatr_filter.num_elem, 1);
    EXPECT_EQ(items(page, "atr_filter_list"), std::vector<std::string>{"2.5400 <= w10_inch_flt <= 5.0800"});
    ASSERT_EQ(run_edt("units,type=inch"), E_OK);
}

TEST_F(SubPopups, conditions_are_listed_by_kind_and_an_unchecked_on_gives_the_attribute_alone)
{
    attribute("w10_int", DML_ATR_TYPE_INT);
    const int page = open_atr();
    // Two conditions are set by command before any click: an equal min and max, then a range.
    ASSERT_EQ(run_edt("filter_atr_set,attribute=w10_int,condition=yes,min_int_val=5,max_int_val=5"), E_OK);
    ASSERT_EQ(run_edt("filter_atr_set,attribute=w10_int,condition=yes,min_int_val=1,max_int_val=9"), E_OK);
    select_name(page, "w10_int");
    // With "on" unchecked the add gives condition=no and the bare attribute.
    set_on(page, false);
    std::string lines;
    click(button("add", page), &lines);
    EXPECT_NE(lines.find("filter_atr_set,filter_name=popup,condition=no,attribute=w10_int ("), std::string::npos)
        << lines;
    // The list shows each kind in its own form: an equal min and max as "= 5", a range with "<=",
    // and a condition-less entry as the name alone.
    EXPECT_EQ(items(page, "atr_filter_list"),
              (std::vector<std::string>{"w10_int = 5", "1 <= w10_int <= 9", "w10_int"}));
    EXPECT_EQ(bg_of("attributes", ff), colour(EDT_FFILTER_BG_IN_FORCE));
    /* "Reset" empties the list */
    click(button("reset", page), &lines);
    EXPECT_EQ(count_of(lines, "filter_atr_reset"), 1) << lines;
    EXPECT_TRUE(items(page, "atr_filter_list").empty());
}

TEST_F(SubPopups, an_empty_or_unreadable_value_rings_the_bell_and_adds_nothing)
{
    attribute("w10_int", DML_ATR_TYPE_INT);
    const int page = open_atr();
    const int bells = edt__gdi_bells();
    std::string lines;
    // A pattern that matches no name leaves nothing to select, so the next add only rings the
    // bell.
    ASSERT_EQ(gui__page_set_text(page, "atr_filter", "none_such_*"), E_OK);
    ASSERT_EQ(edt__ffilter_atr_names_update(edt_num, 1), E_OK);
    click(button("add", page), &lines); /* nothing selected */
    select_name(page, "w10_int");
    set_on(page, true);
    // Empty and unreadable minimums each ring the bell and issue nothing, making three rings with
    // the add made with nothing selected.
    for (const char *text : {"", "abc"}) {
        SCOPED_TRACE(text);
        ASSERT_EQ(gui__page_set_text(page, "min_int_val", text), E_OK);
        ASSERT_EQ(gui__page_set_text(page, "max_int_val", "3"), E_OK);
        click(button("add", page), &lines);
        EXPECT_EQ(count_of(lines, "filter_atr_set"), 0) << lines;
    }
    EXPECT_EQ(edt__gdi_bells(), bells + 3);
    // No condition reached the filter.
    EXPECT_EQ(popup()->fatr_filter.num_elem, 0);
}

TEST_F(SubPopups, picking_a_feature_resets_and_takes_each_of_its_attributes)
{
    const int a_int = attribute("w10_int", DML_ATR_TYPE_INT);
    const int a_flt = attribute("w10_flt", DML_ATR_TYPE_FLT);
    const int a_bol = attribute("w10_bol", DML_ATR_TYPE_BOL);
    const int top = layer("top");
    // The layer's attribute data is refreshed so the attributes added just above can be stored on
    // its features.
    ASSERT_EQ(dml__fatr_lyr_refresh(top), E_OK); /* room for the new attributes */
    dml_fatr_struc fatr{};
    dml_fatr_val v{};
    v.atr_num = a_int;
    v.u.i = 7;
    ASSERT_EQ(dml__fatr_add_val(top, &v, &fatr, 0), E_OK);
    v.atr_num = a_flt;
    v.u.f = 1.5f;
    ASSERT_EQ(dml__fatr_add_val(top, &v, &fatr, 0), E_OK);
    v.atr_num = a_bol;
    v.u.b = 1;
    ASSERT_EQ(dml__fatr_add_val(top, &v, &fatr, 0), E_OK);
    // The three values built up in fatr are given to feature 1 of top, the feature the pick below
    // names.
    ASSERT_EQ(dml__fatr_set_f(top, &fatr, 1, 1, nullptr), E_OK);
    // A condition set before the pick shows that the pick replaces rather than adds to it.
    ASSERT_EQ(run_edt("filter_atr_set,attribute=w10_int,condition=no"), E_OK);
    open_atr();
    edt_gsnap_ge_struc ge{};
    ge.found = 1;
    ge.f_ind = 1;
    std::string lines;
    // The pick issues one reset and then one set per attribute of the feature, with the reset
    // first. The integer 7 becomes an equal min and max of 7.
    ASSERT_EQ(journal([&] { return edt__ffilter_atr_picked(edt_num, 0, top, &ge); }, &lines), E_OK);
    EXPECT_EQ(count_of(lines, "filter_atr_reset"), 1) << lines;
    EXPECT_EQ(count_of(lines, "filter_atr_set,"), 3) << lines;
    EXPECT_LT(lines.find("filter_atr_reset"), lines.find("filter_atr_set,")) << lines;
    EXPECT_NE(lines.find("attribute=w10_int,min_int_val=7,max_int_val=7"), std::string::npos) << lines;
    // Three conditions remain, so the earlier w10_int condition was removed by the reset.
    EXPECT_EQ(popup()->fatr_filter.num_elem, 3);
    /* a pick of no feature only rings the bell */
    const int bells = edt__gdi_bells();
    // found=0 means no feature was picked.
    ge.found = 0;
    ASSERT_EQ(journal([&] { return edt__ffilter_atr_picked(edt_num, 0, top, &ge); }, &lines), E_OK);
    EXPECT_EQ(lines.find("filter_atr"), std::string::npos) << lines;
    EXPECT_EQ(edt__gdi_bells(), bells + 1);
    dml_fatr_struc none{};
    // Feature 1 is given an empty attribute set again after the test.
    ASSERT_EQ(dml__fatr_set_f(top, &none, 1, 1, nullptr), E_OK);
}

TEST_F(SubPopups, the_group_obsolete_is_hidden_in_any_case_and_the_hundredth_group_refused)
{
    // Both spellings of the group are hidden, so names are compared without regard to case.
    attribute("w10_obs_a", DML_ATR_TYPE_BOL, 0, "Obsolete");
    attribute("w10_obs_b", DML_ATR_TYPE_BOL, 0, "OBSOLETE");
    attribute("w10_kept", DML_ATR_TYPE_BOL, 0, "w10_kept_group");
    const int page = open_atr();
    ASSERT_EQ(gui__page_set_text(page, "atr_filter", "w10_*"), E_OK);
    ASSERT_EQ(edt__ffilter_atr_names_update(edt_num, 1), E_OK);
    std::vector<std::string> names = items(page, "atr_name_list");
    for (const std::string &n : names)
        EXPECT_EQ(n.find("w10_obs"), std::string::npos) << n;
    EXPECT_NE(std::find(names.begin(), names.end(), "w10_kept"), names.end());
    /* the group list: "All Groups" and at most 98 groups; the two spellings
     * of "Obsolete" take no place in it */
    int status = E_OK, added = 0;
    // Stderr is captured while groups are added one at a time until the group list is refused,
    // with the loop capped at 200 rounds.
    testing::internal::CaptureStderr();
    while (status == E_OK && added < 200) {
        char group[40];
        std::snprintf(group, sizeof(group), "w10_group_%03d", added);
        attribute(group, DML_ATR_TYPE_BOL, 0, group);
        added++;
        status = edt__ffilter_atr_group_list(edt_num);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, EDT_FFILTER_STATUS_ARG);
    int atrid = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    ASSERT_EQ(dml__data_get(edt()->stpid, &a, 1), E_OK);
    std::vector<std::string> groups;
    int pos = 0;
    dml_atr_elem *elem = nullptr;
    // Distinct groups are counted in lower case, leaving out empty and "obsolete" groups as the
    // popup does. The count includes the group added in the refused round, so with "All Groups" it
    // reaches exactly MAX_ATR_GROUPS.
    while (dml__atr_next_elem(atrid, 1, DML_ATR_MASK_FEATURE, &pos, &elem) == E_OK && elem) {
        std::string g = elem->group;
        for (char &ch : g)
            ch = (char)std::tolower((unsigned char)ch);
        if (!g.empty() && g != "obsolete" && std::find(groups.begin(), groups.end(), g) == groups.end())
            groups.push_back(g);
    }
    EXPECT_EQ(groups.size() + 1, (size_t)MAX_ATR_GROUPS);
}

/* ---- symbol lists ---- */

TEST_F(SubPopups, chosen_symbols_replace_the_list_or_follow_it_after_a_semicolon)
{
    // The one symbol entry that the journal names r20.
    const dml_fsym_hist_struc r20 = {0, 203200, 1, 0, 0};
    struct {
        const char *before;
        int add;
        const char *after;
    } cases[] = {{"r10", 1, "r10;r20"}, {"r10", 0, "r20"}, {"", 1, "r20"}};
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.before) + (c.add ? " add" : " replace"));
        ASSERT_EQ(run_edt(std::string("filter_set,update_popup=yes,include_syms=") + c.before), E_OK);
        std::string lines;
        // Argument 0 picks the include list and c.add chooses between adding and replacing. The
        // journal line continues with " (" after the list.
        ASSERT_EQ(journal([&] { return edt__ffilter_syms_set(edt_num, &r20, 1, 0, c.add); }, &lines), E_OK);
        EXPECT_EQ(count_of(lines, "filter_set,"), 1) << lines;
        EXPECT_NE(lines.find(std::string("filter_set,filter_name=popup,update_popup=no,include_syms=") + c.after +
                             " ("),
                  std::string::npos)
            << lines;
        EXPECT_EQ(field_text(ff, "include_syms"), c.after);
    }
    /* the exclude list through the same road */
    std::string lines;
    // Arguments 1, 1 add to the exclude list, which the fixture's reset left empty, so the result
    // is r20 alone.
    ASSERT_EQ(journal([&] { return edt__ffilter_syms_set(edt_num, &r20, 1, 1, 1); }, &lines), E_OK);
    EXPECT_NE(lines.find("exclude_syms=r20 ("), std::string::npos) << lines;
    EXPECT_EQ(field_text(ff, "exclude_syms"), "r20");
}

TEST_F(SubPopups, a_picked_pad_gives_its_symbol_and_a_surface_or_text_rings_the_bell)
{
    const int top = layer("top");
    ASSERT_EQ(run_edt("filter_set,update_popup=yes,include_syms=r10"), E_OK);
    edt_gsnap_ge_struc ge{};
    ge.found = 1;
    std::string lines;
    // Each of these picks rings the bell once, issues no filter_set and leaves the include list as
    // it was.
    for (int f_ind : {4, 5}) { /* the surface and the text of top */
        SCOPED_TRACE(f_ind);
        ge.f_ind = f_ind;
        const int bells = edt__gdi_bells();
        ASSERT_EQ(journal([&] { return edt__ffilter_syms_picked(edt_num, 1, top, &ge); }, &lines), E_OK);
        EXPECT_EQ(edt__gdi_bells(), bells + 1);
        EXPECT_EQ(count_of(lines, "filter_set"), 0) << lines;
        EXPECT_EQ(field_text(ff, "include_syms"), "r10");
    }
    ge.f_ind = 1; /* the pad s20 */
    // Mode 1 appends the pad's symbol to the include list.
    ASSERT_EQ(journal([&] { return edt__ffilter_syms_picked(edt_num, 1, top, &ge); }, &lines), E_OK);
    EXPECT_EQ(field_text(ff, "include_syms"), "r10;s20");
    // Mode 2 writes the symbol to the exclude list and leaves the include list unchanged.
    ASSERT_EQ(journal([&] { return edt__ffilter_syms_picked(edt_num, 2, top, &ge); }, &lines), E_OK);
    EXPECT_EQ(field_text(ff, "exclude_syms"), "s20");
    EXPECT_EQ(field_text(ff, "include_syms"), "r10;s20");
    /* the pick button enters the editor's pick state */
    click(button("include_syms_selp", ff), &lines);
    // The mouse state is put back to 0 afterwards, so later tests start outside the pick state.
    EXPECT_EQ(edt()->mouse_state, 102);
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 0), E_OK);
}

TEST_F(SubPopups, a_click_on_the_turned_pad_after_the_pick_button_replaces_the_include_list)
{
    // The top layer is displayed and made the work layer so that the click below finds its pad.
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
    ASSERT_EQ(run_edt("work_layer,name=top"), E_OK);
    ASSERT_EQ(run_edt("filter_set,update_popup=yes,include_syms=r10"), E_OK);
    // "include_syms_sel" replaces the list, unlike "include_syms_selp", which appends to it.
    click(button("include_syms_sel", ff), &ignored);
    ASSERT_EQ(edt()->mouse_state, 102);
    // World units per inch; the click lands at 2 inch by 1.5 inch, on the turned pad.
    const int inch = 10160000;
    std::string lines;
    ASSERT_EQ(journal([&] { return gui__page_draw_send_event(pd(), "main_da", 1, 0, 1, 2 * inch, inch * 3 / 2); },
                      &lines),
              E_OK);
    edt_fx::settle();
    // The pad's symbol rect20x30 replaces r10 rather than joining it.
    EXPECT_NE(lines.find("filter_set,filter_name=popup,update_popup=no,include_syms=rect20x30 ("),
              std::string::npos)
        << lines;
    EXPECT_EQ(field_text(ff, "include_syms"), "rect20x30");
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 0), E_OK);
}

TEST_F(SubPopups, the_histogram_counts_what_passes_the_filter_without_its_symbol_lists)
{
    // Top is displayed, worked and affected, so the histogram reads its features.
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
    ASSERT_EQ(run_edt("work_layer,name=top"), E_OK);
    ASSERT_EQ(run_edt("affected_layer,name=top,affected=yes"), E_OK);
    struct {
        const char *filter;
        int rows;
    } cases[] = {
        {"filter_set,feat_types=line,include_syms=r20,exclude_syms=r10", 1},
        {"filter_set,feat_types=pad", 2},
        {"filter_set,feat_types=pad,active=no", 3},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.filter);
        ASSERT_EQ(run_edt("filter_reset"), E_OK);
        ASSERT_EQ(run_edt(c.filter), E_OK);
        // Slot 0 of syms_hist_page holds the histogram popup that this call opens.
        ASSERT_EQ(edt__ffilter_syms_hist_open(ff, 0), E_OK);
        const int hist_page = edt()->syms_hist_page[0];
        ASSERT_NE(hist_page, -1);
        int rows = -1;
        ASSERT_EQ(gui__page_list_count(hist_page, "hist_list", &rows), E_OK);
        EXPECT_EQ(rows, c.rows);
        /* the popup's window closed empties the slot */
        ASSERT_EQ(gui__page_destroy(hist_page, 1), E_OK);
        EXPECT_EQ(edt()->syms_hist_page[0], -1);
    }
    // Slot 4 is refused.
    EXPECT_EQ(edt__ffilter_syms_hist_open(ff, 4), EDT_FFILTER_STATUS_ARG);
}

TEST_F(SubPopups, a_second_press_keeps_the_one_histogram_popup)
{
    click(button("include_syms_pb_f", ff), &ignored);
    const int page = edt()->syms_hist_page[0];
    ASSERT_NE(page, -1);
    click(button("include_syms_pb_f", ff), &ignored);
    // A second press finds the open popup and keeps the same page instead of building another.
    EXPECT_EQ(edt()->syms_hist_page[0], page) << "the visible popup is kept";
    int exists = 0, visible = 0;
    ASSERT_EQ(gdm__fsym_hist_is_shown(page, &exists, &visible), E_OK);
    // The check expects a sum of 2 from the exists and visible flags.
    EXPECT_EQ(exists + visible, 2);
    /* a choice in it is written into the include list */
    const dml_fsym_hist_struc r20 = {0, 203200, 1, 0, 0};
    // Choosing r20 and accepting writes it into the include list, replacing the earlier empty
    // value.
    ASSERT_EQ(edt__ffilter_syms_hist_ok(&r20, 1, edt_num, page), E_OK);
    EXPECT_EQ(field_text(ff, "include_syms"), "r20");
    // A page other than the histogram's is refused.
    EXPECT_EQ(edt__ffilter_syms_hist_chosen(&r20, 1, edt_num, page + 1000, 0), EDT_FFILTER_STATUS_ARG);
    /* closed, the next press builds a new one; the exclude list has its own */
    ASSERT_EQ(gui__page_destroy(page, 1), E_OK);
    edt_fx::settle();
    EXPECT_EQ(edt()->syms_hist_page[0], -1);
    // With the first popup gone, the include button builds a new popup in slot 0, and the exclude
    // button builds its own in slot 1 on a different page.
    click(button("include_syms_pb_f", ff), &ignored);
    click(button("exclude_syms_pb", ff), &ignored);
    EXPECT_NE(edt()->syms_hist_page[0], -1);
    EXPECT_NE(edt()->syms_hist_page[1], -1);
    EXPECT_NE(edt()->syms_hist_page[0], edt()->syms_hist_page[1]);
    // Both popups are destroyed so that both slots end empty.
    ASSERT_EQ(gui__page_destroy(edt()->syms_hist_page[0], 1), E_OK);
    ASSERT_EQ(gui__page_destroy(edt()->syms_hist_page[1], 1), E_OK);
    EXPECT_EQ(edt()->syms_hist_page[0], -1);
    EXPECT_EQ(edt()->syms_hist_page[1], -1);
}

} // namespace
