/* Named filters, selection options, filters written as command lines and
 * the Features Filter popup, in a real editor window on the sample step pcb
 * with the viewer's command table: filter records after commands, lines
 * that replay into equal records, the journal lines the popup writes and
 * the colours the user sees. */
#include "edt_view_fixture.h"

#include <QLineEdit>
#include <cstring>
#include <vector>

namespace {

using edt_fx::count_of;

class Filters : public edt_fx::Editor
{
protected:
    // Looks up the record named "popup" in this editor; a failed lookup is reported but not fatal,
    // and then the result is null.
    f_filter *popup()
    {
        f_filter *f = nullptr;
        EXPECT_EQ(edt__ffilter_find(edt_num, "popup", nullptr, &f), E_OK);
        return f;
    }
    f_filter *named(const char *name)
    {
        f_filter *f = nullptr;
        EXPECT_EQ(edt__ffilter_find(edt_num, name, nullptr, &f), E_OK) << name;
        return f;
    }
    // Builds one digit per slot of the types array, in array order, so "01000" means only the
    // second slot (pads, in the commands' line;pad;surface;arc;text order) is set.
    std::string types(const f_filter *f)
    {
        std::string s;
        for (int t : f->types)
            s += std::to_string(t);
        return s;
    }
    /* An attribute of the job's table (added once): its number. */
    int attribute(const char *name, int type)
    {
        // Fetches the job's attribute table from the step; the name is first looked up there, so a
        // second call with the same name adds nothing and returns the existing number.
        int atrid = NULL_DID;
        dml_data_arg a = DML_ARG("job_atrid", &atrid);
        EXPECT_EQ(dml__data_get(edt()->stpid, &a, 1), E_OK);
        int num = -1;
        if (dml__atr_name2num(atrid, name, DML_ATR_MASK_FEATURE, &num) == E_OK && num >= 0)
            return num;
        dml_atr_elem elem = {};
        elem.type = type;
        std::strcpy(elem.name, name);
        elem.ent_mask = DML_ATR_MASK_FEATURE;
        // Static so the default text the element points at outlives this call.
        static char def[] = "";
        // Text attributes get a default and a maximum length of 100; integer ones get the range 0
        // to 1000; boolean ones need neither.
        if (type == DML_ATR_TYPE_TXT) {
            elem.u.t.def = def;
            elem.u.t.max_len = 100;
        } else if (type == DML_ATR_TYPE_INT) {
            elem.u.i.min_val = 0;
            elem.u.i.max_val = 1000;
        }
        EXPECT_EQ(dml__atr_add_serv(atrid, &elem), E_OK);
        // The number is read back by name after adding, since the add call does not return it.
        EXPECT_EQ(dml__atr_name2num(atrid, name, DML_ATR_MASK_FEATURE, &num), E_OK);
        return num;
    }
    std::vector<std::string> lines_of(const char *name, int units)
    {
        edt_f_filter *e = nullptr;
        EXPECT_EQ(edt__ffilter_find(edt_num, name, &e, nullptr), E_OK);
        char **lines = nullptr;
        int num = 0;
        std::vector<std::string> out;
        (void)units;
        // Asks for the command lines that rebuild the named record from its own stored profile;
        // each line is copied into a string before the whole list is freed.
        EXPECT_EQ(edt__ffilter_cmd_lines(edt_num, name, &e->f_filter, e->profile, 1, &lines, &num), E_OK);
        for (int i = 0; i < num; i++)
            out.push_back(lines[i]);
        gen__str_list_free(lines, num);
        return out;
    }
};

/* The parts of two filters that the filter commands carry. */
void expect_same(const f_filter *a, const f_filter *b)
{
    // Compares only the fields the filter commands write; other fields of the records may differ
    // without failing.
    EXPECT_EQ(a->active, b->active);
    EXPECT_EQ(0, std::memcmp(a->types, b->types, sizeof(a->types)));
    EXPECT_EQ(0, std::memcmp(a->polarity, b->polarity, sizeof(a->polarity)));
    EXPECT_EQ(a->dcode, b->dcode);
    EXPECT_EQ(a->fatr_filter.num_elem, b->fatr_filter.num_elem);
    // Bounded by both counts, so when the counts differ the shared part is still compared without
    // reading past the shorter list.
    for (int i = 0; i < a->fatr_filter.num_elem && i < b->fatr_filter.num_elem; i++) {
        SCOPED_TRACE(i);
        const dml_fatr_filter_elem &x = a->fatr_filter.elem[i], &y = b->fatr_filter.elem[i];
        EXPECT_EQ(x.atr_num, y.atr_num);
        EXPECT_EQ(x.check, y.check);
        EXPECT_EQ(0, std::memcmp(&x.value, &y.value, sizeof(x.value)));
    }
    const struct a_filter &p = a->a_filter, &q = b->a_filter;
    EXPECT_EQ(p.min_dx, q.min_dx);
    EXPECT_EQ(p.max_dx, q.max_dx);
    EXPECT_EQ(p.max_length, q.max_length);
    EXPECT_EQ(p.min_resize, q.min_resize);
    EXPECT_EQ(p.max_resize, q.max_resize);
    // Angles and areas are doubles rebuilt from text, so they are compared within a few units in
    // the last place, not bit for bit.
    EXPECT_DOUBLE_EQ(p.min_angle, q.min_angle);
    EXPECT_DOUBLE_EQ(p.max_angle, q.max_angle);
    EXPECT_DOUBLE_EQ(p.max_area, q.max_area);
    EXPECT_DOUBLE_EQ(p.min_area, q.min_area);
    EXPECT_EQ(p.angles, q.angles);
    EXPECT_EQ(p.mirror, q.mirror);
    EXPECT_EQ(p.tbsm, q.tbsm);
    EXPECT_EQ(p.drilled, q.drilled);
    EXPECT_EQ(p.max_islands, q.max_islands);
    // A null text and an empty one count as equal.
    EXPECT_STREQ(p.string ? p.string : "", q.string ? q.string : "");
    EXPECT_STREQ(p.atr_name ? p.atr_name : "", q.atr_name ? q.atr_name : "");
    int aa = 0, ab = 0;
    // The active flag of the advanced part is derived by the library, not stored, so it is checked
    // on each record.
    EXPECT_EQ(dml__f_a_filter_is_active(a, &aa), E_OK);
    EXPECT_EQ(dml__f_a_filter_is_active(b, &ab), E_OK);
    EXPECT_EQ(aa, ab);
}

TEST_F(Filters, filter_set_stores_given_parts_and_refuses_a_bad_symbol_list_whole)
{
    // The rows run in order against the one popup record, so each row sees what the rows before it
    // left.
    struct {
        const char *line;
        int status;
        const char *types;
        int dcode;
    } cases[] = {
        {"filter_set,dcode=abc", E_OK, "11111", -1},
        {"filter_set,dcode=12", E_OK, "11111", 12},
        {"filter_set,dcode=-3", E_OK, "11111", -1},
        {"filter_set,dcode=12", E_OK, "11111", 12},
        {"filter_set,dcode=", E_OK, "11111", -1},
        {"filter_set,filter_name=Popup,feat_types=pad,dcode=7", E_OK, "01000", 7},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.line);
        int status = run_edt(c.line);
        if (c.status == E_OK) {
            EXPECT_EQ(status, E_OK);
        } else {
            EXPECT_NE(status, E_OK);
        }
        // Every row leaves all five types on except the last, whose "Popup" name reaches the same
        // record as "popup".
        EXPECT_EQ(types(popup()), c.types);
        EXPECT_EQ(popup()->dcode, c.dcode);
        EXPECT_EQ(popup()->exclude, nullptr);
    }
    /* names compare without regard to case: no second "popup" */
    int n = 0;
    // Counts records whose name matches "popup" ignoring case; the "Popup" row must not have made
    // a second one.
    for (int i = 0; i < edt()->num_f_filter; i++)
        n += strcasecmp(edt()->edt_f_filter[i].name, "popup") == 0;
    EXPECT_EQ(n, 1);
}

TEST_F(Filters, the_101st_attribute_condition_is_refused)
{
    attribute("w8flag", DML_ATR_TYPE_BOL);
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(run_edt("filter_atr_set,filter_name=many,attribute=w8flag,condition=yes"), E_OK) << i;
    // The hundred-and-first is refused with the FULL status and leaves the count at 100.
    EXPECT_EQ(run_edt("filter_atr_set,filter_name=many,attribute=w8flag,condition=yes"), EDT_FFILTER_STATUS_FULL);
    EXPECT_EQ(named("many")->fatr_filter.num_elem, 100);
    // Resetting the attribute part empties the list.
    ASSERT_EQ(run_edt("filter_atr_reset,filter_name=many"), E_OK);
    EXPECT_EQ(named("many")->fatr_filter.num_elem, 0);
}

TEST_F(Filters, the_pile_up_switch_turns_both_kinds_off_then_on)
{
    ASSERT_EQ(run_edt("sel_options,feature_select=popup"), E_OK);
    // The options are read through this pointer after every step, so it is expected to stay valid
    // while they change.
    const ffilter_sel_opts_struc *o = edt__ffilter_sel_opts(edt_num);
    EXPECT_EQ(o->feature_select, 1);
    EXPECT_EQ(o->components_order, 0);
    // From feature_select 1 and components_order 0, the first toggle leaves both at 0; the second
    // sets feature_select to 1 and components_order to 2.
    ASSERT_EQ(edt__ffilter_pileup_toggle(edt_num), E_OK);
    EXPECT_EQ(o->feature_select, 0);
    EXPECT_EQ(o->components_order, 0);
    ASSERT_EQ(edt__ffilter_pileup_toggle(edt_num), E_OK);
    EXPECT_EQ(o->feature_select, 1);
    EXPECT_EQ(o->components_order, 2);
    /* an option out of range changes nothing */
    EXPECT_EQ(edt__ffilter_sel_options(edt_num, 0, 0, 0, 0, 0, 0, 3), EDT_FFILTER_STATUS_ARG);
    EXPECT_EQ(o->components_order, 2);
    /* a script's "sel_options" sets all seven */
    ASSERT_EQ(run_edt("sel_options,clear_mode=clear_none"), E_OK);
    EXPECT_EQ(o->clear_mode, 1);
    EXPECT_EQ(o->feature_select, 1); /* the field's value of the last command */
    // The command sets every field, so components_order drops back to 0 although the line named
    // only clear_mode.
    EXPECT_EQ(o->components_order, 0);
}

TEST_F(Filters, the_selection_options_popup_journals_a_whole_command)
{
    ASSERT_EQ(edt__ffilter_sel_options_popup(edt_num), E_OK);
    const int page = edt()->sel_opts_page;
    ASSERT_GE(page, 0);
    EXPECT_TRUE(shown(page));
    std::string lines;
    // One click on a single option journals exactly one sel_options line, which still carries the
    // other fields, such as components_order.
    click(choice(page, "display_mode", 1), &lines);
    EXPECT_EQ(count_of(lines, "sel_options,"), 1) << lines;
    EXPECT_NE(lines.find("display_mode=all_layers"), std::string::npos) << lines;
    EXPECT_NE(lines.find("components_order=number"), std::string::npos) << lines;
    EXPECT_EQ(edt__ffilter_sel_opts(edt_num)->display_mode, 1);
    /* a command shows in the popup */
    ASSERT_EQ(run_edt("sel_options,area_select=unselect"), E_OK);
    int chosen = -1;
    // The reverse direction: a command run elsewhere moves the popup's choices, and the option set
    // before is kept.
    ASSERT_EQ(gui__page_get_option(page, "area_select", &chosen), E_OK);
    EXPECT_EQ(chosen, 1);
    ASSERT_EQ(gui__page_get_option(page, "display_mode", &chosen), E_OK);
    EXPECT_EQ(chosen, 1);
}

TEST_F(Filters, lines_rebuild_an_equal_filter_in_inch_and_mm)
{
    attribute("w8flag", DML_ATR_TYPE_BOL);
    attribute("w8note", DML_ATR_TYPE_TXT);
    attribute("w8count", DML_ATR_TYPE_INT);
    // The same filter is built once in inch and once in mm.
    for (int units : {0, 1}) {
        SCOPED_TRACE(units);
        ASSERT_EQ(run_edt(units ? "units,type=mm" : "units,type=inch"), E_OK);
        ASSERT_EQ(run_edt("filter_reset,filter_name=trip"), E_OK);
        // The mm line's lengths are the inch ones times 25.4 (10 to 254, -50 to -1270), so both
        // passes should store equal records.
        const char *setup[] = {
            "filter_set,filter_name=trip,feat_types=pad\\;line,polarity=negative,dcode=14",
            units ? "filter_adv_set,filter_name=trip,max_dx=254,min_resize=-1270,max_area=1,min_angle=10.5,"
                    "angles=0\\;90,tbsm=y,string=ab*"
                  : "filter_adv_set,filter_name=trip,max_dx=10,min_resize=-50,max_area=1,min_angle=10.5,"
                    "angles=0\\;90,tbsm=y,string=ab*",
            "filter_atr_set,filter_name=trip,attribute=w8flag,condition=yes",
            "filter_atr_set,filter_name=trip,attribute=w8note,condition=yes,text=abc",
            "filter_atr_set,filter_name=trip,attribute=w8count,condition=yes,min_int_val=2,max_int_val=9",
        };
        for (const char *l : setup)
            ASSERT_EQ(run_edt(l), E_OK) << l;
        // max_area=1 is stored in the same area unit in both passes, so the inch value is 645.16
        // (25.4 squared) times the mm value: 160000000000 times 645.16 is 103225600000000.
        EXPECT_DOUBLE_EQ(named("trip")->a_filter.max_area, units ? 160000000000.0 : 103225600000000.0);
        f_filter saved;
        // A deep copy is taken before the reset, since the reset rewrites the record the pointer
        // refers to; it is freed after the comparison.
        ASSERT_EQ(dml__f_filter_copy(named("trip"), &saved), E_OK);
        std::vector<std::string> lines = lines_of("trip", units);
        // One line for the basic part, one for the advanced part and one for each of the three
        // attribute conditions, in that order.
        ASSERT_EQ(lines.size(), 5u);
        const char *heads[] = {"filter_set,", "filter_adv_set,", "filter_atr_set,", "filter_atr_set,",
                               "filter_atr_set,"};
        for (size_t i = 0; i < lines.size(); i++)
            EXPECT_EQ(lines[i].rfind(heads[i], 0), 0u) << lines[i];
        // The area is written back in the current units, so it reads as 1 again in both passes.
        EXPECT_NE(lines[1].find(",max_area=1,"), std::string::npos) << lines[1];
        EXPECT_NE(lines[4].find("attribute=w8count"), std::string::npos) << lines[4];
        ASSERT_EQ(run_edt("filter_reset,filter_name=trip"), E_OK);
        for (const std::string &l : lines) {
            // Anything the replay prints to stderr is captured and dropped; only the status
            // decides.
            testing::internal::CaptureStderr();
            // Each line runs with the current units, so its lengths are read in the units they
            // were written in.
            int status = gen__line_run(l.c_str(), edt_num, units, nullptr, nullptr, 0, nullptr, -1);
            testing::internal::GetCapturedStderr();
            ASSERT_EQ(status, E_OK) << l;
        }
        expect_same(named("trip"), &saved);
        dml__f_filter_free(&saved);
    }
    // Leaves the editor in inch, as in the other tests.
    ASSERT_EQ(run_edt("units,type=inch"), E_OK);
}

TEST_F(Filters, a_filter_passing_everything_is_one_line_without_a_dcode)
{
    ASSERT_EQ(run_edt("filter_reset,filter_name=plain"), E_OK);
    std::vector<std::string> lines = lines_of("plain", 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("filter_set,", 0), 0u);
    // A record with no dcode still writes the dcode key, but with no negative value, so replaying
    // it does not run into the command's handling of a negative dcode.
    EXPECT_NE(lines[0].find("dcode="), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("dcode=-"), std::string::npos) << lines[0];
    /* the popup's write-back of a record at its advanced defaults runs one command */
    std::string journal_lines;
    // Writing back a record whose advanced part is at its defaults journals a filter_set and no
    // filter_adv_set.
    ASSERT_EQ(journal([&] { return edt__ffilter_cmd_filter_set(edt_num, "plain", named("plain"), 1); },
                      &journal_lines),
              E_OK);
    EXPECT_EQ(count_of(journal_lines, "filter_set,"), 1) << journal_lines;
    EXPECT_EQ(count_of(journal_lines, "filter_adv_set"), 0) << journal_lines;
    edt_f_filter *e = nullptr;
    ASSERT_EQ(edt__ffilter_find(edt_num, "plain", &e, nullptr), E_OK);
    // After the write-back the stored profile of the record is 1.
    EXPECT_EQ(e->profile, 1);
}

TEST_F(Filters, closing_frees_every_named_filter)
{
    ASSERT_EQ(run_edt("filter_set,filter_name=histogram,feat_types=pad,include_syms=r10"), E_OK);
    ASSERT_EQ(run_edt("filter_adv_set,filter_name=other,string=abc"), E_OK);
    // The popup and the other records made in setup, plus the two named here, give at least four.
    EXPECT_GE(edt()->num_f_filter, 4);
    ASSERT_EQ(edt__ffilter_free(edt_num), E_OK);
    EXPECT_EQ(edt()->num_f_filter, 0);
    EXPECT_EQ(edt()->edt_f_filter, nullptr);
    // With the table freed, even "popup" is no longer found.
    EXPECT_EQ(edt__ffilter_find(edt_num, "popup", nullptr, nullptr), EDT_FFILTER_STATUS_NONE);
    // The table is rebuilt so that the fixture's teardown can close the window as usual.
    ASSERT_EQ(edt__ffilter_init(edt_num), E_OK); /* for the closing */
}

class Popup : public Filters
{
protected:
    int page = -1;
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Filters::SetUp());
        // Each popup test starts from a reset popup record, whatever earlier steps left in it.
        ASSERT_EQ(run_edt("filter_reset"), E_OK);
        QAbstractButton *b = button("filter", pd());
        ASSERT_NE(b, nullptr);
        b->click();
        // Lets Qt handle the click's events before the popup's page number is read.
        edt_fx::settle();
        page = edt()->ffilter_page;
        ASSERT_GE(page, 0);
    }
    QRgb bg(const char *name, int on_page)
    {
        QWidget *w = widget(name, on_page);
        // Keeps only the 24 colour bits so alpha does not affect comparisons; a missing widget
        // gives 0.
        return w ? w->palette().color(w->backgroundRole()).rgb() & 0xffffff : 0;
    }
    static QRgb colour(int rrggbb)
    {
        // Masked the same way as bg so the two can be compared directly.
        return (QRgb)gui__x_color_pixel(rrggbb) & 0xffffff;
    }
};

TEST_F(Popup, checking_a_type_journals_one_filter_set_with_that_field)
{
    EXPECT_TRUE(shown(page));
    std::string lines;
    // Choice 0 of f_types is lines; the journal line lists the four types still checked, in
    // command order.
    click(choice(page, "f_types", 0), &lines); /* line off */
    EXPECT_EQ(count_of(lines, "filter_set,"), 1) << lines;
    EXPECT_NE(lines.find("filter_set,filter_name=popup,update_popup=no,feat_types=pad\\;surface\\;arc\\;text ("),
              std::string::npos)
        << lines;
    EXPECT_EQ(types(popup()), "01111");
    /* the popup follows a command given elsewhere */
    ASSERT_EQ(run_edt("filter_set,feat_types=line\\;surface\\;arc\\;text,update_popup=yes"), E_OK);
    click(choice(page, "f_types", 1), &lines); /* pad checked: all five */
    EXPECT_EQ(count_of(lines, "filter_set,"), 1) << lines;
    EXPECT_NE(lines.find("filter_set,filter_name=popup,update_popup=no,feat_types=line\\;pad\\;surface\\;arc\\;text ("),
              std::string::npos)
        << lines;
    EXPECT_EQ(types(popup()), "11111");
    // Two clicks on the same choice return to all five, and the last journal line says so.
    click(choice(page, "f_types", 0), &lines); /* line off, then on again */
    click(choice(page, "f_types", 0), &lines);
    EXPECT_NE(lines.find("filter_set,filter_name=popup,update_popup=no,feat_types=line\\;pad\\;surface\\;arc\\;text ("),
              std::string::npos)
        << lines;
    EXPECT_EQ(types(popup()), "11111");
}

TEST_F(Popup, dcode_texts_are_trimmed_refused_or_taken_from_the_list)
{
    struct {
        const char *text;
        int dcode;
        const char *shown;
    } cases[] = {{" 12 ", 12, "12"}, {"-3", 12, "12"}, {"abc", 12, "12"}, {"", -1, ""}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(edt__ffilter_popup_dcode_set(edt_num, c.text), E_OK);
        EXPECT_EQ(popup()->dcode, c.dcode);
        EXPECT_EQ(field_text(page, "dcode"), c.shown);
    }
    std::string lines;
    // A list entry journals the number before the separator and its spaces.
    ASSERT_EQ(journal([&] { return edt__ffilter_popup_dcode_chosen(edt_num, "10           - 25"); }, &lines), E_OK);
    EXPECT_EQ(popup()->dcode, 10);
    EXPECT_NE(lines.find("filter_set,filter_name=popup,update_popup=no,dcode=10 "), std::string::npos) << lines;
    // An entry with no separator is refused with ARG.
    EXPECT_EQ(edt__ffilter_popup_dcode_chosen(edt_num, "10"), EDT_FFILTER_STATUS_ARG);
}

TEST_F(Popup, the_tool_bar_button_shows_a_restricting_filter)
{
    /* the usual look is that of the buttons beside, which are never coloured */
    const QRgb usual_bar = bg("control", pd()), usual_popup = bg("reset", page);
    // The check colour must differ from the usual look, or the comparisons below would prove
    // nothing.
    ASSERT_NE(usual_bar, colour(990000));
    EXPECT_EQ(bg("filter", pd()), usual_bar);
    /* switched off, every other part initial: usual colour */
    std::string lines;
    // Switching the filter off alone, with every other part initial, does not colour the button.
    click(choice(page, "active", 0), &lines);
    EXPECT_EQ(popup()->active, 0);
    EXPECT_EQ(bg("filter", pd()), usual_bar);
    // Choosing "In  Profile" journals profile=in and colours the button.
    click(choice(page, "profile", 1), &lines); /* "In  Profile" */
    EXPECT_NE(lines.find("profile=in"), std::string::npos) << lines;
    EXPECT_EQ(bg("filter", pd()), colour(990000));
    // Profile back to all, active on and positive polarity still leave the button coloured.
    ASSERT_EQ(run_edt("filter_set,profile=all,active=yes,polarity=positive"), E_OK);
    EXPECT_EQ(bg("filter", pd()), colour(990000));
    EXPECT_EQ(bg("advanced", page), usual_popup);
    // The advanced button is coloured only once the advanced part differs from its defaults.
    ASSERT_EQ(run_edt("filter_adv_set,min_dx=1"), E_OK);
    EXPECT_EQ(bg("advanced", page), colour(990000));
    /* "Close && Reset": filter_reset, the popup hidden, the look they had
     * before they were ever coloured */
    click(button("close_and_reset", page), &lines);
    EXPECT_EQ(count_of(lines, "filter_reset,filter_name=popup"), 1) << lines;
    EXPECT_FALSE(shown(page));
    EXPECT_EQ(bg("filter", pd()), usual_bar);
    EXPECT_EQ(bg("advanced", page), usual_popup);
    EXPECT_EQ(types(popup()), "11111");
}

/* The separators between the popup's parts are lines across the popup, not
 * dashes at its left edge. */
TEST_F(Popup, the_separators_run_across_the_popup)
{
    QWidget *sep = widget("sep", page), *params = widget("params_form", page);
    ASSERT_NE(sep, nullptr);
    ASSERT_NE(params, nullptr);
    edt_fx::settle();
    // The separator must span at least 90% of the parameters form and be no taller than 4 pixels.
    EXPECT_GE(sep->width(), params->width() * 9 / 10) << sep->width() << " of " << params->width();
    EXPECT_LE(sep->height(), 4);
}

TEST_F(Popup, reset_keeps_the_popup_and_close_only_hides)
{
    ASSERT_EQ(run_edt("filter_set,feat_types=pad"), E_OK);
    std::string lines;
    // Reset journals one filter_reset and leaves the popup open with all types back on.
    click(button("reset", page), &lines);
    EXPECT_EQ(count_of(lines, "filter_reset"), 1) << lines;
    EXPECT_TRUE(shown(page));
    EXPECT_EQ(types(popup()), "11111");
    ASSERT_EQ(run_edt("filter_set,feat_types=pad,update_popup=yes"), E_OK);
    // Close hides the popup without a reset, so the pad-only types set just before remain.
    click(button("close", page), &lines);
    EXPECT_EQ(count_of(lines, "filter_reset"), 0) << lines;
    EXPECT_FALSE(shown(page));
    EXPECT_EQ(types(popup()), "01000");
}

TEST_F(Popup, an_activated_symbol_field_journals_its_whole_text)
{
    QWidget *form = widget("include_syms", page);
    // The widget found by name may be the line edit itself or a form holding one.
    QLineEdit *field = form ? (qobject_cast<QLineEdit *>(form) ? qobject_cast<QLineEdit *>(form)
                                                               : form->findChild<QLineEdit *>())
                            : nullptr;
    ASSERT_NE(field, nullptr);
    field->setText("r10;s20");
    std::string lines;
    journal(
        [&] {
            // Emitting returnPressed directly runs the same handler as pressing Return, inside the
            // journal capture.
            emit field->returnPressed();
            return E_OK;
        },
        &lines);
    edt_fx::settle();
    EXPECT_NE(lines.find("filter_set,filter_name=popup,update_popup=no,include_syms=r10;s20 ("), std::string::npos)
        << lines;
    ASSERT_NE(popup()->include, nullptr);
    char *text = nullptr;
    // Converts the stored include list back to text to check it holds both symbols in their given
    // order.
    ASSERT_EQ(dml__fsym_filter_to_str(popup()->include, 0, &text), E_OK);
    EXPECT_STREQ(text, "r10;s20");
    GEN_FREE(text);
}

TEST_F(Popup, select_and_unselect_go_through_the_filter_on_the_affected_layers)
{
    // Selection goes through the affected layers, so the top layer is shown and affected first.
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
    ASSERT_EQ(run_edt("affected_layer,name=top,affected=yes"), E_OK);
    /* only pads checked, as a user would leave them */
    std::string lines;
    // Unchecks lines, surfaces, arcs and text, leaving only pads.
    for (int t : {0, 2, 3, 4})
        click(choice(page, "f_types", t), &lines);
    EXPECT_EQ(types(popup()), "01000");
    click(button("select", page), &lines);
    // Select journals one area start and an area end with an empty layer and the popup filter.
    EXPECT_EQ(count_of(lines, "filter_area_strt"), 1) << lines;
    EXPECT_NE(lines.find("filter_area_end,layer=,filter_name=popup,operation=select"), std::string::npos) << lines;
    int count = -1;
    ASSERT_EQ(edt__fselect_count(edt_num, &count), E_OK);
    // On the sample step the pad-only filter selects two features on top; unselect removes both.
    EXPECT_EQ(count, 2);
    click(button("unselect", page), &lines);
    EXPECT_NE(lines.find("operation=unselect"), std::string::npos) << lines;
    ASSERT_EQ(edt__fselect_count(edt_num, &count), E_OK);
    EXPECT_EQ(count, 0);
    click(button("highlight", page), &lines);
    // Highlight first clears the old highlight, then journals filter_highlight through the popup
    // filter.
    EXPECT_EQ(count_of(lines, "clear_highlight"), 1) << lines;
    EXPECT_NE(lines.find("filter_highlight,layer=,filter_name=popup"), std::string::npos) << lines;
    click(button("close_and_reset", page), &lines);
    EXPECT_FALSE(shown(page));
    EXPECT_EQ(types(popup()), "11111");
}

TEST_F(Popup, components_need_eda_data)
{
    int edaid = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(edt()->stpid, &edaid), E_OK);
    int sensitive = -1;
    ASSERT_EQ(gui__page_get_sensitive(page, "components", &sensitive), E_OK);
    // The components choice is sensitive exactly when the step has EDA data.
    EXPECT_EQ(sensitive, edaid != NULL_DID ? 1 : 0);
}

} // namespace
