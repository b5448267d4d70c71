/* Lists of a step's layers and the Layers Popup, on a copy of the sample job
 * (top, bot, drill, doc) read from disk: lists by context and type, the first
 * drill layer, and the popup's Ok, View and Close on an offscreen page. */
#include "../gui/gui_page_fixture.h"
#include "edt_fixture.h"
#include "gdm.h"
#include "gdm/gdm_view_picture.h"
#include "gui_page_p.h"
#include "iol.h"

#include <QAbstractButton>
#include <QComboBox>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each call to choose adds "edt_num name" to this list, and choose returns chosen_status; SetUp
// resets both.
std::vector<std::string> chosen;
int chosen_status = E_OK;

int choose(int edt_num, const char *name)
{
    chosen.push_back(std::to_string(edt_num) + " " + name);
    return chosen_status;
}

// A ";" follows every name, and an empty list gives "". The list is freed here, so the caller must
// not use it afterwards.
std::string joined(char **list, int num)
{
    std::string s;
    for (int i = 0; i < num; i++)
        s += std::string(list[i]) + ";";
    gen__str_list_free(list, num);
    return s;
}

/* The sample job read once into its own folder, with a home of its own. */
int demo_pcb()
{
    // The static id means the job is read only once per process, so every test shares the same pcb
    // step.
    static int pcb = NULL_DID;
    if (pcb != NULL_DID)
        return pcb;
    // mkdtemp replaces the XXXXXX in place, so tmpl afterwards holds the real folder name.
    char tmpl[] = "/tmp/edt_lyr_list_XXXXXX";
    EXPECT_NE(mkdtemp(tmpl), nullptr);
    const std::string work = tmpl;
    fs::create_directories(work + "/home");
    // The home variable is set before the job is opened, so the open uses this private home.
    setenv("KAVRO_HOME", (work + "/home").c_str(), 1);
    fs::copy(std::string(jox_test_source_dir()) + "/samples/demo", work + "/demo", fs::copy_options::recursive);
    int jobid = NULL_DID;
    // stderr is captured so the open's messages appear only when its status fails.
    testing::internal::CaptureStderr();
    const int status = iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "demo", (work + "/demo").c_str(), 1, &jobid);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, E_OK) << err;
    int32_t exists = 0;
    EXPECT_EQ(dml__data_find(DML_ENT_TYPE_STP, "pcb", jobid, 0, &exists, &pcb), E_OK);
    // Returns NULL_DID when the job has no pcb step.
    return exists ? pcb : NULL_DID;
}

// Tests of layer lists and popups on an editor opened on the shared pcb step.
class LyrList : public edtfix::editors
{
protected:
    int pcb = NULL_DID, edt_num = -1, parent = -1;

    void SetUp() override
    {
        edtfix::editors::SetUp();
        pcb = demo_pcb();
        ASSERT_NE(pcb, NULL_DID);
        edt_num = open(pcb);
        ASSERT_GE(edt_num, 0);
        chosen.clear();
        chosen_status = E_OK;
    }
    void TearDown() override
    {
        // Busy pages that are not dialogs are destroyed from the highest index down, and settle
        // then lets the deletions run.
        for (int p = num_gui_pages - 1; p >= 0; p--)
            if (gui_pages[p].busy && !gui_pages[p].is_dialog)
                gui__page_destroy(p, 1);
        settle();
        edtfix::editors::TearDown();
    }

    /* An offscreen page for the popups to belong to. */
    void make_parent()
    {
        parent = owner_page("names");
        ASSERT_GE(parent, 0);
    }

    /* The page of the open Layers Popup, -1 when none. */
    static int popup_page()
    {
        // Searching from the newest page finds the most recent busy dialog that has both a
        // btn_form and a list.
        for (int p = num_gui_pages - 1; p >= 0; p--)
            if (gui_pages[p].busy && gui_pages[p].is_dialog)
                if (gui__page_element_exists(p, "btn_form") && gui__page_element_exists(p, "list"))
                    return p;
        return -1;
    }
    static void click(int page, const char *name)
    {
        void *w = nullptr;
        ASSERT_EQ(gui__page_get_widget(page, name, nullptr, &w), 0) << name;
        // The widget is assumed to be a button; settle lets the click's effects finish before the
        // test checks them.
        qobject_cast<QAbstractButton *>(static_cast<QWidget *>(zObject(w)))->click();
        settle();
    }
    std::string list_of(int context, int type, bool comp = false)
    {
        char **list = nullptr;
        int num = -1;
        // comp selects the _comp variant of the list call.
        const int status = comp ? edt__lyr_lyrs_list_comp(edt_num, pcb, context, type, &list, &num)
                                : edt__lyr_lyrs_list(edt_num, pcb, context, type, &list, &num);
        EXPECT_EQ(status, E_OK);
        return joined(list, num);
    }
};

} // namespace

TEST_F(LyrList, lists_by_context_and_type_in_layer_order)
{
    // Layer order is top, bot, drill, doc. Board signal keeps top and bot, misc keeps only doc,
    // and board doc matches nothing. The type mask ORs drill and doc together.
    EXPECT_EQ(list_of(DML_LYR_CONTEXT_BOARD, DML_LYR_TYPE_SIGNAL), "top;bot;");
    EXPECT_EQ(list_of(-1, -1), "top;bot;drill;doc;");
    EXPECT_EQ(list_of(DML_LYR_CONTEXT_MISC, -1), "doc;");
    EXPECT_EQ(list_of(DML_LYR_CONTEXT_BOARD, DML_LYR_TYPE_DOC), "");
    EXPECT_EQ(list_of(-1, DML_LYR_TYPE_DRL | DML_LYR_TYPE_DOC, true), "drill;doc;");

    int found = -1;
    char name[LEN_NAME + 1] = "";
    ASSERT_EQ(edt__lyr_first_drill_name(edt_num, pcb, &found, name, LEN_NAME), E_OK);
    EXPECT_EQ(found, 1);
    EXPECT_STREQ(name, "drill");
    testing::internal::CaptureStderr();
    // A buffer of 3 characters is too short for "drill", and a null list pointer is refused;
    // stderr is captured to keep their messages out of the output.
    EXPECT_EQ(edt__lyr_first_drill_name(edt_num, pcb, &found, name, 3), EDT_LYR_STATUS_ARG);
    EXPECT_EQ(edt__lyr_lyrs_list(edt_num, pcb, 1, 1, nullptr, &found), EDT_LYR_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(LyrList, ok_hands_the_chosen_name_and_closes_the_popup)
{
    make_parent();
    // With board context the list holds top, bot and drill. Positions start at 0, so position 1 is
    // bot.
    ASSERT_EQ(edt__lyr_lyrs_popup(edt_num, pcb, parent, nullptr, DML_LYR_CONTEXT_BOARD, -1, 10, 10, choose), E_OK);
    int page = popup_page();
    ASSERT_GE(page, 0);
    int count = 0;
    ASSERT_EQ(gui__page_list_count(page, "list", &count), E_OK);
    EXPECT_EQ(count, 3) << "top, bot, drill";
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 1, 1), E_OK);
    click(page, "ok");
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], std::to_string(edt_num) + " bot");
    EXPECT_EQ(popup_page(), -1);

    /* nothing chosen: the bell, no routine, the popup closes all the same */
    ASSERT_EQ(edt__lyr_lyrs_popup(edt_num, pcb, parent, nullptr, -1, -1, 10, 10, choose), E_OK);
    page = popup_page();
    ASSERT_GE(page, 0);
    click(page, "ok");
    EXPECT_EQ(chosen.size(), 1u);
    EXPECT_EQ(popup_page(), -1);

    // No component layers exist, so no popup opens.
    EXPECT_EQ(edt__lyr_lyrs_popup(edt_num, pcb, parent, nullptr, -1, DML_LYR_TYPE_COMP, 10, 10, choose),
              EDT_LYR_STATUS_NO_LYRS);
    EXPECT_EQ(popup_page(), -1);
}

TEST_F(LyrList, view_shows_the_layer_in_a_titled_view_closed_with_the_popup)
{
    make_parent();
    ASSERT_EQ(edt__lyr_lyrs_popup(edt_num, pcb, parent, nullptr, -1, -1, 10, 10, choose), E_OK);
    const int page = popup_page();
    ASSERT_GE(page, 0);
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 0, 1), E_OK);
    click(page, "view");
    const edt_struc *edt = edt__data_rec(edt_num);
    // The editor record keeps the view that View opened, along with its page.
    const int view = edt->lyr_view_num;
    ASSERT_NE(view, -1);
    auto lyr_id = [&](const char *name) {
        int32_t exists = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, name, pcb, 0, &exists, &id), E_OK);
        return id;
    };
    int ent = -1, lyr = -1;
    ASSERT_EQ(gdm__gdisp_view_shown(view, &ent, &lyr), E_OK);
    EXPECT_EQ(ent, pcb);
    EXPECT_EQ(lyr, lyr_id("top"));
    EXPECT_EQ(gdm_test_view_title(edt->lyr_view_page), "Step - pcb, Layer - top");
    // The last argument 0 deselects top; position 3 in the full list is doc.
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 0, 0), E_OK);
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 3, 1), E_OK);
    click(page, "view");
    EXPECT_EQ(edt->lyr_view_num, view) << "the view is reused";
    ASSERT_EQ(gdm__gdisp_view_shown(view, &ent, &lyr), E_OK);
    EXPECT_EQ(lyr, lyr_id("doc"));
    EXPECT_EQ(gdm_test_view_title(edt->lyr_view_page), "Step - pcb, Layer - doc");
    // Close also closes the view, so its number resets to -1 and the view id is no longer
    // accepted.
    click(page, "close");
    EXPECT_EQ(popup_page(), -1);
    EXPECT_EQ(edt->lyr_view_num, -1);
    EXPECT_EQ(gdm__gdisp_view_shown(view, &ent, &lyr), GDM_GDISP_STATUS_ARG) << "the view is closed";
    // Neither View nor Close calls the choose routine.
    EXPECT_TRUE(chosen.empty());
}

namespace {

/* What the editor's "Affected Filter ..." does with the popup's filter: its
 * text goes to the affected-filter worker. */
int affect_by_text(int edt_num, const dml_lst_filter_struc *filter)
{
    // The filter is turned into text, recorded in chosen and passed to the affected-filter worker,
    // and the text is freed whatever status the worker returns.
    char *text = nullptr;
    GEN_RAISE(dml__lst_filter2text(filter, &text));
    chosen.push_back(text);
    const int status = edt__lyr_affected_filter(edt_num, text);
    GEN_FREE(text);
    return status;
}

} // namespace

TEST_F(LyrList, the_layers_filter_popup_affects_the_layers_that_pass)
{
    make_parent();
    int lf = -1;
    ASSERT_EQ(gdm__util_lf_open(parent, "names", 0, 200, edt_num, affect_by_text, &lf), E_OK);
    ASSERT_EQ(gdm__util_lf_show(lf, nullptr), E_OK);
    void *w = nullptr;
    ASSERT_EQ(gui__page_get_option_widget(lf, "predefined", &w), E_OK);
    QComboBox *predefined = qobject_cast<QComboBox *>(static_cast<QWidget *>(zObject(w)));
    ASSERT_NE(predefined, nullptr);
    QAbstractButton *ok = nullptr;
    // The Ok button is found by its label among the window's buttons; if several match, the last
    // one found is used.
    for (QAbstractButton *b : predefined->window()->findChildren<QAbstractButton *>())
        if (b->text() == "Ok")
            ok = b;
    ASSERT_NE(ok, nullptr);

    // Each case gives a predefined option, the filter text it should produce and the sorted names
    // of the affected layers.
    const struct {
        const char *option, *text, *affected;
    } cases[] = {
        {"Outer Copper", "type=signal|power_ground|mixed&context=board&side=top|bottom", "bot;top;"},
        {"Top Copper", "type=signal|power_ground|mixed&context=board&side=top", "top;"},
        {"Through Drill", "type=drill&context=board&drill_type=through&hdi_type=", "drill;"},
        {"Blind Drill", "type=drill&context=board&drill_type=blind&hdi_type=", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        chosen.clear();
        const int k = predefined->findText(c.option);
        ASSERT_GE(k, 0);
        predefined->setCurrentIndex(k);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to make the
        // popup apply the option.
        emit predefined->activated(k);
        settle();
        ok->click();
        settle();
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen[0], c.text);
        int *ids = nullptr, num = 0;
        ASSERT_EQ(edt__lyr_get_affect_layer(edt_num, &ids, &num), E_OK);
        std::vector<std::string> sorted;
        for (int i = 0; i < num; i++) {
            char name[LEN_NAME + 1] = "";
            ASSERT_EQ(dml__data_get_name(ids[i], name), E_OK);
            sorted.push_back(name);
        }
        GEN_FREE(ids);
        // The names are sorted so the result does not depend on the order of the affected ids.
        std::sort(sorted.begin(), sorted.end());
        std::string names;
        for (const std::string &n : sorted)
            names += n + ";";
        EXPECT_EQ(names, c.affected);
        // The popup is shown again so that the next case starts from a shown popup.
        ASSERT_EQ(gdm__util_lf_show(lf, nullptr), E_OK);
    }
    ASSERT_EQ(gdm__util_lf_close(lf), E_OK);
}
