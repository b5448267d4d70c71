/* The editor menu's own pages, offscreen on pcb of the sample job's copy:
 * the BOM Open Popup and its type option, the netlist page, the renaming of
 * the nets with its report in a private folder, and the Symbol Replacement
 * Popup made once and shown again. */
#include "jox_edt_fixture.h"

#include "../gui/gui_modal_answer.h"
#include "gdm.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <memory>
#include <sys/stat.h>

using namespace edt_fx;

namespace
{

class EdtPages : public Editor
{
protected:
    bool enabled(int page, const char *name) { return widget(name, page)->isEnabled(); }
    void choose_bom_type(int page, int k)
    {
        void *b = nullptr;
        ASSERT_EQ(gui__page_get_option_button(&b, page, "bom_type", k), E_OK);
        static_cast<QAbstractButton *>(zObject(b))->click();
        settle();
    }
    int bom_page()
    {
        int screen = -1, page = -1;
        EXPECT_EQ(gui__screen_find(edt_num, "bom_open", &screen), E_OK);
        if (screen > 0) {
            EXPECT_EQ(gui__screen_page_num(screen, &page), E_OK);
        }
        return page;
    }
};

} // namespace

TEST_F(EdtPages, the_bom_popup_needs_its_command_and_a_valid_editor)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(jox__edt_menu_action(edt_num, 1202), 8008) << "\"bom_open\" is not a command of the viewer";
    EXPECT_EQ(jox__edt_bom_open_popup(49), 137001) << "no such editor";
    testing::internal::GetCapturedStderr();
    EXPECT_LT(bom_page(), 0) << "nothing is shown";
}

TEST_F(EdtPages, effective_greys_the_bom_name_and_original_gives_it_back)
{
    /* the popup made first binds the shared elements to its screen */
    testing::internal::CaptureStderr();
    jox__edt_bom_open_popup(edt_num);
    testing::internal::GetCapturedStderr();
    /* the popup's elements on a page of their own */
    gui_page_e_struc *elems = nullptr;
    ASSERT_EQ(jox__edt_bom_elements(&elems), E_OK);
    gui_page_struc desc{};
    desc.bg = 328068;
    int page = -1;
    ASSERT_EQ(gui__page_create_dialog("BOM Open Popup", 0, pd(), "menubar", 0, 0, 480, 0, 1, &desc, elems, &page,
                                      nullptr, nullptr, 0),
              E_OK);
    ASSERT_EQ(gui__page_set_data(page, edt_num), E_OK);
    /* outside its screen the field routines of these elements fail (33001):
     * this page notes the failures instead of showing them in a box */
    static int failures = 0;
    failures = 0;
    ASSERT_EQ(gui__page_set_err_act(page, [](int, const char *, int) { return ++failures, E_OK; }), E_OK);
    ASSERT_EQ(gui__page_show(page), E_OK);
    settle();
    choose_bom_type(page, 1);
    EXPECT_FALSE(enabled(page, "bom_name"));
    EXPECT_FALSE(enabled(page, "bom_name_pb"));
    choose_bom_type(page, 0);
    EXPECT_TRUE(enabled(page, "bom_name"));
    EXPECT_TRUE(enabled(page, "bom_name_pb"));

    /* the list of a step without BOMs is empty; a chosen name fills the field */
    testing::internal::CaptureStderr();
    EXPECT_EQ(jox__edt_bom_list_cb(page, "bom_name_pb", nullptr), E_OK);
    testing::internal::GetCapturedStderr();
    struct {
        int pd;
        char ename[65];
    } udata = {page, "bom_name_pb"};
    ASSERT_EQ(jox__edt_bom_choose_cb(&udata, "bom1"), E_OK);
    char text[64] = "";
    ASSERT_EQ(gui__page_get_text(page, "bom_name", text, sizeof(text)), E_OK);
    EXPECT_STREQ(text, "bom1");
    gui__page_destroy(page, 1);
    settle();
}

TEST_F(EdtPages, the_netlist_page_is_refused_in_a_symbol_editor)
{
    int sym = NULL_DID, sym_edt = -1;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "s1", JOB, 0, &sym), E_OK);
    testing::internal::CaptureStderr();
    ASSERT_EQ(edt__data_open(sym, "", "", "", 0, 1, nullptr, "", "HXT++ Viewer", 0, &sym_edt), E_OK);
    EXPECT_EQ(jox__edt_netlist_page(sym_edt), JOX_EDT_MENU_STATUS_SYM);
    /* in a step editor the command is run, but the viewer does not have it */
    EXPECT_NE(jox__edt_netlist_page(edt_num), E_OK);
    edt__data_close(sym_edt);
    dml__data_delete(sym);
    testing::internal::GetCapturedStderr();
}

TEST_F(EdtPages, neutral_net_names_are_reported_in_a_private_folder)
{
    std::string shown;
    onModalOf<QMessageBox>([&](QMessageBox *box) {
        shown = box->text().toStdString();
        box->accept();
    });
    testing::internal::CaptureStderr();
    const int status = jox__edt_menu_action(edt_num, 310);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, E_OK);
    const std::string head = "Nets have been successfully neutralized.  Report in: ";
    ASSERT_EQ(shown.rfind(head, 0), 0u) << shown;
    const std::string report = shown.substr(head.size());
    const std::string tmp = csn__ver_get_tmp();
    EXPECT_EQ(report.rfind(tmp + "/neutralize-report-", 0), 0u) << report;
    EXPECT_EQ(fs::path(report).filename(), "eda_net_names_report.txt");
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(" => net"), std::string::npos) << "a line per net";
    struct stat st {
    };
    ASSERT_EQ(::stat(fs::path(report).parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "only the owner reads the report's folder";
}

TEST_F(EdtPages, a_report_that_cannot_be_made_fails_and_shows_nothing)
{
    /* the temporary folder is a plain file: no folder can be made in it */
    const std::string file = work() + "/not_a_folder";
    std::ofstream(file) << "x";
    ASSERT_EQ(gen__kavro_set_tmp(file.c_str()), E_OK);
    int status = E_OK;
    {
        const NoModal no_success_message;
        testing::internal::CaptureStderr();
        status = jox__edt_neutralize_nets(edt_num, PCB);
        testing::internal::GetCapturedStderr();
        /* the program sets no folder over the one it reads: none is left set */
        ASSERT_EQ(gen__kavro_set_tmp(nullptr), E_OK);
        settle();
    }
    EXPECT_NE(status, E_OK);
}

TEST_F(EdtPages, the_symbol_replacement_popup_is_made_once_and_shown_again)
{
    ASSERT_EQ(jox__edt_menu_action(edt_num, 316), E_OK);
    const int page = win()->symrepl_page;
    ASSERT_GE(page, 0);
    int visible = 0;
    ASSERT_EQ(gui__page_is_visible(page, &visible), E_OK);
    EXPECT_EQ(visible, 1);
    gdm_fsym_srep_struc *rec = nullptr;
    ASSERT_EQ(gdm__fsym_repl_find(page, &rec), E_OK);
    EXPECT_EQ(rec->jobid, JOB);
    EXPECT_EQ(rec->client, edt_num);
    ASSERT_EQ(gui__page_hide(page), E_OK);
    ASSERT_EQ(jox__edt_menu_action(edt_num, 316), E_OK);
    EXPECT_EQ(win()->symrepl_page, page);
    ASSERT_EQ(gui__page_is_visible(page, &visible), E_OK);
    EXPECT_EQ(visible, 1) << "shown again";
}

TEST_F(EdtPages, closing_the_editor_destroys_its_symbol_replacement_popup)
{
    ASSERT_EQ(jox__edt_menu_action(edt_num, 316), E_OK);
    const int page = win()->symrepl_page;
    ASSERT_GE(page, 0);
    gdm_fsym_srep_struc *rec = nullptr;
    ASSERT_EQ(gdm__fsym_repl_find(page, &rec), E_OK);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    edt__fselect_clear(edt_num, NULL_DID, 0, 1);
    EXPECT_EQ(edt__data_close(edt_num), E_OK);
    settle();
    EXPECT_NE(gdm__fsym_repl_find(page, &rec), E_OK) << "the popup's record is freed";
    int visible = 0;
    EXPECT_NE(gui__page_is_visible(page, &visible), E_OK) << "its page is gone";
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
}
