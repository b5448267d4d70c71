/* User filters of the Features Filter popup on the sample step pcb, with the
 * sample job as library: "Save..." writes the filter "popup" into the
 * library's user filters, a chosen title applies it through journalled
 * filter commands; the library's check-out; the site's hook filters. */
#include "edt_view_fixture.h"

#include "gui/gui_modal_answer.h"

#include <QLabel>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using edt_fx::count_of;
namespace fs = std::filesystem;

// SetUp makes the sample job a library, sets viewer mode, clears the three filter sets and opens
// the Features Filter popup by its button. TearDown deletes every user filter of the job without
// recording it, removes the user_filters folder and undoes both settings.
class UserFilters : public edt_fx::Editor
{
protected:
    // Stays -1 until SetUp reads the popup's page. The ASSERT_GE there checks that the click
    // opened one.
    int page = -1;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Editor::SetUp());
        set_lib(1);
        // In this mode the save test expects a check-out and a check-in; the direct-access test
        // switches it.
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        ASSERT_EQ(run_edt("filter_reset"), E_OK);
        ASSERT_EQ(run_edt("filter_atr_reset"), E_OK);
        ASSERT_EQ(run_edt("filter_adv_reset"), E_OK);
        QAbstractButton *b = button("filter", pd());
        ASSERT_NE(b, nullptr);
        b->click();
        edt_fx::settle();
        // The page is read only after settle, once the click has been handled.
        page = edt()->ffilter_page;
        ASSERT_GE(page, 0);
    }
    void TearDown() override
    {
        for (int id : ufilters())
            dml__data_delete_no_record(id);
        fs::remove_all(lib_dir() + "/user_filters");
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        // is_lib goes back to 0 only after the filters are gone.
        set_lib(0);
        Editor::TearDown();
    }
    void set_lib(int on)
    {
        dml_data_arg a = DML_ARG("is_lib", on);
        ASSERT_EQ(dml__data_set(JOB, &a, 1), E_OK);
    }
    std::string lib_dir() { return dml_table[JOB].ptr.job->dir_path; }
    // The job's child ids that IS_UFILTER accepts, in child order. Tests use [0] when exactly one
    // is expected.
    std::vector<int> ufilters()
    {
        std::vector<int> v;
        const dml_children_struc *k = dml_table[JOB].children;
        for (int i = 0; i < k->num_ids; i++)
            if (IS_UFILTER(k->ids[i]))
                v.push_back(k->ids[i]);
        return v;
    }
    f_filter *popup()
    {
        f_filter *f = nullptr;
        // Yields nullptr, with a failed expectation, when no filter named popup exists.
        EXPECT_EQ(edt__ffilter_find(edt_num, "popup", nullptr, &f), E_OK);
        return f;
    }
    /* A user filter of the library holding the lines, made directly. */
    int stored(const char *name, std::initializer_list<const char *> lines)
    {
        int id = NULL_DID;
        // The description is always "stored", which the title strings built in the tests rely on.
        EXPECT_EQ(dml__ufilter_create(name, "stored", &id), E_OK);
        for (const char *l : lines)
            EXPECT_EQ(dml__ufilter_add_cmd(id, l), E_OK);
        return id;
    }
    /* The command lines of a journal text, in order, without their status. */
    static std::vector<std::string> commands(const std::string &journal)
    {
        // A line holding "  COMMAND " marks the next line as a command. That line is kept with
        // everything from its last " (" cut off, or kept whole when it has none. Example: a header
        // followed by "filter_reset,filter_name=popup (0)" yields
        // "filter_reset,filter_name=popup".
        std::vector<std::string> out;
        std::istringstream in(journal);
        std::string l;
        bool next = false;
        while (std::getline(in, l)) {
            if (next) {
                size_t st = l.rfind(" (");
                out.push_back(st == std::string::npos ? l : l.substr(0, st));
            }
            // next is reset on every line, so only the line right after a header is taken.
            next = l.find("  COMMAND ") != std::string::npos;
        }
        return out;
    }
    // The save dialog's page; tests assert it is not negative once the dialog has been opened.
    int dialog() { return *edt()->ufilter_edit_p; }
    /* A boolean feature attribute of the job's table, added once. */
    void add_flag(const char *name)
    {
        int atrid = NULL_DID;
        dml_data_arg a = DML_ARG("job_atrid", &atrid);
        ASSERT_EQ(dml__data_get(edt()->stpid, &a, 1), E_OK);
        int num = -1;
        // The attribute is looked up in the job's table of the editor's step first. A later call
        // then adds nothing, while a failed lookup or a negative number falls through to the add.
        if (dml__atr_name2num_try(atrid, name, DML_ATR_MASK_FEATURE, &num) == E_OK && num >= 0)
            return;
        dml_atr_elem elem = {};
        elem.type = DML_ATR_TYPE_BOL;
        std::strcpy(elem.name, name);
        elem.ent_mask = DML_ATR_MASK_FEATURE;
        ASSERT_EQ(dml__atr_add_serv(atrid, &elem), E_OK);
    }
    /* Opens the save dialog by its button and fills it. */
    void fill_dialog(const char *name, const char *desc)
    {
        std::string lines;
        // Clicks save_filter on the popup's page. The test fails when no dialog page opens. The
        // name and description are typed in but not confirmed.
        click(button("save_filter", page), &lines);
        edt_fx::settle();
        ASSERT_GE(dialog(), 0);
        ASSERT_EQ(gui__page_set_text(dialog(), "filter_name", name), E_OK);
        ASSERT_EQ(gui__page_set_text(dialog(), "filter_desc", desc), E_OK);
    }
};

TEST_F(UserFilters, saving_my_filter_writes_user_filters_my_filter_and_lists_its_title)
{
    // The popup is set to pads, so the saved file holds a filter_set line.
    ASSERT_EQ(run_edt("filter_set,filter_name=popup,feat_types=pad"), E_OK);
    fill_dialog("My Filter", "only pads");
    EXPECT_TRUE(shown(dialog()));
    std::string lines;
    testing::internal::CaptureStdout();
    click(button("ok", dialog()), &lines);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(shown(dialog()));
    const std::string file = lib_dir() + "/user_filters/my_filter";
    ASSERT_TRUE(fs::exists(file)) << file;
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("NAME=My Filter\n"), std::string::npos) << text;
    EXPECT_NE(text.find("VALUE=filter_set,"), std::string::npos) << text;
    // Viewer mode brings exactly two lock commands around the save.
    EXPECT_EQ(count_of(out, "csn__lock_checkinout_comm"), 2) << "out and back in: " << out;
    char **titles = nullptr;
    int num = 0;
    ASSERT_EQ(edt__ffilter_ufilter_titles(&titles, &num), E_OK);
    ASSERT_EQ(num, 1);
    // The name is padded to 20 characters ("My Filter" is 9, plus 11 spaces), then "   - " and the
    // description. "Pads" with 16 spaces follows the same rule.
    EXPECT_EQ(std::string(titles[0]), std::string("My Filter") + std::string(11, ' ') + "   - only pads");
    int id = NULL_DID;
    // The listed title leads back to the one filter that was saved.
    EXPECT_EQ(edt__ffilter_ufilter_of_title(titles[0], &id), E_OK);
    EXPECT_EQ(id, ufilters()[0]);
    gen__str_list_free(titles, num);
}

TEST_F(UserFilters, an_empty_name_is_refused_with_a_message_and_the_dialog_stays)
{
    // A name of blanks only counts as empty. The modal handler gathers the box's label text and
    // closes it, so the click returns with the dialog still shown.
    fill_dialog("   ", "");
    std::string said;
    onModal([&](QWidget *w) {
        for (QLabel *l : w->findChildren<QLabel *>())
            said += l->text().toStdString();
        w->close();
    });
    std::string lines;
    click(button("ok", dialog()), &lines);
    EXPECT_NE(said.find("User Filter name cannot be empty."), std::string::npos) << said;
    EXPECT_TRUE(shown(dialog()));
    EXPECT_TRUE(ufilters().empty());
}

TEST_F(UserFilters, in_direct_access_no_check_out_is_asked)
{
    csn__ver_set_mode(CSN_VER_MODE_DIRECT);
    testing::internal::CaptureStdout();
    // The save is called directly on the popup page, skipping the dialog. No lock command is
    // printed, yet the filter is still made.
    EXPECT_EQ(edt__ffilter_ufilter_save(page, "Direct", "d"), E_OK);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count_of(out, "csn__lock_checkinout_comm"), 0) << out;
    EXPECT_EQ(ufilters().size(), 1u);
}

TEST_F(UserFilters, applying_runs_the_five_resets_then_the_stored_lines)
{
    add_flag("w10a_flag");
    ASSERT_EQ(run_edt("filter_atr_set,filter_name=popup,attribute=w10a_flag,condition=yes"), E_OK);
    // The popup starts with one attribute condition, which applying must remove.
    ASSERT_EQ(popup()->fatr_filter.num_elem, 1);
    stored("Pads", {"filter_set,filter_name=popup,feat_types=pad", "filter_set,filter_name=popup,dcode=12"});
    std::string lines;
    const std::string title = std::string("Pads") + std::string(16, ' ') + "   - stored";
    ASSERT_EQ(journal([&] { return edt__ffilter_ufilter_list_cb(edt_num, title.c_str()); }, &lines), E_OK);
    // Four resets and clear_highlight run in this order before the stored lines. That is why the
    // condition is gone while dcode 12 from the last line stays.
    EXPECT_EQ(commands(lines), (std::vector<std::string>{
                                   "filter_adv_reset,filter_name=popup", "filter_atr_reset,filter_name=popup",
                                   "filter_comp_reset,filter_name=popup", "filter_reset,filter_name=popup",
                                   "clear_highlight", "filter_set,filter_name=popup,feat_types=pad",
                                   "filter_set,filter_name=popup,dcode=12"}))
        << lines;
    EXPECT_EQ(popup()->fatr_filter.num_elem, 0) << "no attribute condition left behind";
    EXPECT_EQ(popup()->dcode, 12);
}

TEST_F(UserFilters, a_failing_line_keeps_what_ran_before_and_stops_the_rest)
{
    struct {
        const char *id;
        const char *second;
        int status;
    } cases[] = {
        {"no such attribute", "filter_atr_set,filter_name=popup,attribute=no_such_attribute,condition=yes", -1},
        {"not a filter command", "delete_layer,layer=top", EDT_FFILTER_STATUS_REFUSED},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Resets the popup before each case, so the second case does not see the first case's line
        // filter.
        ASSERT_EQ(run_edt("filter_reset"), E_OK);
        // Three lines with a bad middle one. After the first, types[0] is 1 and types[1] is 0; the
        // third would set dcode to 5.
        int id = stored("Two", {"filter_set,filter_name=popup,feat_types=line", c.second,
                                "filter_set,filter_name=popup,dcode=5"});
        std::string lines;
        int status = journal([&] { return edt__ffilter_ufilter_apply(edt_num, id); }, &lines);
        // An unknown attribute only needs a status other than E_OK, while a foreign command must
        // give EDT_FFILTER_STATUS_REFUSED.
        if (c.status < 0) {
            EXPECT_NE(status, E_OK);
        } else {
            EXPECT_EQ(status, c.status);
        }
        EXPECT_EQ(popup()->types[0], 1);
        EXPECT_EQ(popup()->types[1], 0) << "the first line took effect";
        EXPECT_EQ(popup()->dcode, -1) << "the third did not run";
        for (const std::string &l : commands(lines))
            EXPECT_EQ(l.rfind("delete_layer", 0), std::string::npos) << "a refused line is not run";
        // Deleted so that the next case's "Two" is the only filter of that name.
        EXPECT_EQ(dml__ufilter_delete(id), E_OK);
    }
}

TEST_F(UserFilters, an_existing_name_cancelled_keeps_the_old_filter)
{
    stored("Old", {"filter_set,filter_name=popup,feat_types=pad"});
    fill_dialog("Old", "new");
    // The box asking about the existing name is answered with Cancel, or closed when it has no
    // such button. The dialog closes and the old filter keeps its description "stored" rather than
    // "new".
    onModal([&](QWidget *w) {
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->text() == "Cancel") {
                b->click();
                return;
            }
        w->close();
    });
    std::string lines;
    click(button("ok", dialog()), &lines);
    EXPECT_FALSE(shown(dialog()));
    ASSERT_EQ(ufilters().size(), 1u);
    char name[LEN_NAME + 1], desc[DML_UFILTER_LEN_DESC + 1];
    ASSERT_EQ(dml__ufilter_get_hdr(ufilters()[0], name, desc), E_OK);
    EXPECT_STREQ(desc, "stored");
}

// SetUp creates the hooks/ffilters folder at the path csn__fwutil_get_path gives, and TearDown
// removes it. Each line of the names file holds a filter name followed by its title.
class HookFilters : public edt_fx::Editor
{
protected:
    std::string dir;
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Editor::SetUp());
        char path[LEN_PATH + 1];
        ASSERT_EQ(csn__fwutil_get_path(1, "hooks/ffilters", path, sizeof(path)), E_OK);
        dir = path;
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        Editor::TearDown();
    }
    // Overwrites the names file on each call.
    void names(const std::string &text) { std::ofstream(dir + "/names") << text; }
};

TEST_F(HookFilters, the_names_table)
{
    // Leading and trailing blanks and tabs are dropped, the first word becomes the name and the
    // rest the title. With two lines of the same title, the first one's name is given.
    names("   wide   three word title   \n"
          "single\n"
          "a b c\n"
          "first dup title\n"
          "second dup title\n"
          "long " + std::string(200, 't') + "\n"
          "\tlast\ttabbed title\t\n");
    struct {
        const char *title;
        const char *name;
    } cases[] = {{"three word title", "wide"}, {"b c", "a"}, {"dup title", "first"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        char name[EDT_HOOK_FIELD] = "";
        EXPECT_EQ(edt__ffilter_hook_name_of(c.title, name), E_OK);
        EXPECT_STREQ(name, c.name);
    }
    char **titles = nullptr;
    int num = 0;
    std::string err;
    // err receives the reader's messages. The 205-character sixth line is reported with its file
    // and line number.
    ASSERT_EQ(journal([&] { return edt__ffilter_hook_names_read(&titles, &num, nullptr); }, &err), E_OK);
    std::vector<std::string> got(titles, titles + num);
    gen__str_list_free(titles, num);
    EXPECT_EQ(got.size(), 5u) << "the single word and the long line are skipped";
    EXPECT_NE(err.find(dir + "/names, line 6"), std::string::npos) << err;
    char name[EDT_HOOK_FIELD] = "";
    // "single" has no title, so looking it up gives the argument status.
    EXPECT_EQ(edt__ffilter_hook_name_of("single", name), EDT_FFILTER_STATUS_ARG);
}

TEST_F(HookFilters, a_known_title_needs_the_script_and_an_unknown_one_runs_nothing)
{
    names("pads_only Pads only\n");
    testing::internal::CaptureStdout();
    // Without the script the apply fails with EDT_FFILTER_STATUS_FILE, and the extended error
    // names the missing path. Once the script exists the same title succeeds. An unknown title
    // runs nothing, so scr__main_run is printed once over the three calls.
    EXPECT_EQ(edt__ffilter_udf_apply(edt_num, "Pads only"), EDT_FFILTER_STATUS_FILE);
    EXPECT_EQ(std::string(gen__err_ext_get(EDT_FFILTER_STATUS_FILE)), "File : " + dir + "/script");
    std::ofstream(dir + "/script") << "#!/bin/sh\n";
    EXPECT_EQ(edt__ffilter_udf_apply(edt_num, "Pads only"), E_OK);
    EXPECT_EQ(edt__ffilter_udf_apply(edt_num, "No such title"), EDT_FFILTER_STATUS_ARG);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count_of(out, "scr__main_run"), 1) << out;
}

TEST_F(HookFilters, sel_lines_length_resets_popup_before_looking_for_its_filter)
{
    names("pads_only Pads only\n");
    // Pads are set first, so types[0] back at 1 after the unknown title fails shows that the reset
    // came before the lookup.
    ASSERT_EQ(run_edt("filter_set,filter_name=popup,feat_types=pad"), E_OK);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_edt("sel_lines_length,filter_name=No such title,min_len=0,max_len=1"), EDT_FFILTER_STATUS_ARG);
    testing::internal::GetCapturedStdout();
    f_filter *f = nullptr;
    ASSERT_EQ(edt__ffilter_find(edt_num, "popup", nullptr, &f), E_OK);
    EXPECT_EQ(f->types[0], 1) << "popup was reset";
}

TEST_F(HookFilters, sel_lines_length_applies_a_named_hook_filter_to_popup)
{
    names("pads_only Pads only\n");
    std::ofstream(dir + "/script") << "#!/bin/sh\n";
    // Top is shown and made the work layer before the command, which then runs the hook script
    // once before handing the popup on.
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
    ASSERT_EQ(run_edt("work_layer,name=top"), E_OK);
    ASSERT_EQ(run_edt("filter_set,filter_name=popup,feat_types=pad"), E_OK);
    testing::internal::CaptureStdout();
    int status = run_edt("sel_lines_length,filter_name=Pads only,min_len=0,max_len=1");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, E_OK) << out;
    EXPECT_EQ(count_of(out, "scr__main_run"), 1) << "the hook filter's script ran once\n" << out;
    EXPECT_LT(out.find("scr__main_run"), out.find("filter_set,filter_name=popup,update_popup=no"))
        << "the filtered popup is handed on after the script\n" << out;
    f_filter *f = nullptr;
    ASSERT_EQ(edt__ffilter_find(edt_num, "popup", nullptr, &f), E_OK);
    EXPECT_EQ(f->types[0], 1) << "popup was reset before the hook filter was applied to it";
}

} // namespace
