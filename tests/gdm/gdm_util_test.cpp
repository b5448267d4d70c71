/* The Layers Filter Popup on an offscreen page: what a new popup reads, the
 * predefined filters, the type buttons enabling the drill and HDI groups,
 * and Ok, Apply, Set and Clear handing filters to the opener's routine. */
#include "../gui/gui_page_fixture.h"
#include "gui_page_p.h"

#include "gdm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <vector>

namespace {

// Each call of record appends here in order, so a test counts calls and reads the client and
// filter of each. SetUp clears both after open and show, so only calls made by the test body are
// seen.
std::vector<dml_lst_filter_struc> handed;
std::vector<int> clients;
// This is the value record returns to the popup. A test sets it to a nonzero value to see how the
// popup reacts when the routine fails, and SetUp sets it back to E_OK.
int cb_status = E_OK;

// record is the routine given to gdm__util_lf_open. It stores a copy of *filter, so later changes
// the popup makes to its own struct do not alter what was recorded.
int record(int client, const dml_lst_filter_struc *filter)
{
    clients.push_back(client);
    handed.push_back(*filter);
    return cb_status;
}

// These are the six fields the tests compare, in the order that read, expect_masks and the test
// tables use.
struct masks {
    int context, side, pol, type, drill, hdi;
};

class GdmUtilLf : public ::testing::Test
{
protected:
    // Both start at -1, so TearDown closes lf only when open gave it a descriptor.
    int parent = -1, lf = -1;

    void SetUp() override
    {
        parent = owner_page("menubar");
        ASSERT_GE(parent, 0);
        // Client 17 is the value the first test expects record to receive as its first argument.
        ASSERT_EQ(gdm__util_lf_open(parent, "menubar", 0, 200, 17, record, &lf), E_OK);
        ASSERT_EQ(gdm__util_lf_show(lf, nullptr), E_OK);
        handed.clear();
        clients.clear();
        cb_status = E_OK;
    }
    void TearDown() override
    {
        if (lf >= 0) {
            EXPECT_EQ(gdm__util_lf_close(lf), E_OK);
        }
        // Pages are destroyed from the highest index down, skipping free pages and dialogs. Then
        // settle lets queued events run before gui__page_init is called with no pages.
        for (int p = num_gui_pages - 1; p >= 0; p--)
            if (gui_pages[p].busy && !gui_pages[p].is_dialog)
                gui__page_destroy(p, 1);
        settle();
        gui__page_init(nullptr, "");
    }

    QWidget *inner(const char *name)
    {
        void *w = nullptr;
        EXPECT_EQ(gui__page_get_widget(lf, name, nullptr, &w), 0);
        return static_cast<QWidget *>(zObject(w));
    }
    /* The buttons of the page's row of buttons, by their label. */
    QAbstractButton *button(const char *label)
    {
        // The search covers every button of the popup's window, not only those under btn_form, and
        // compares labels exactly. That is why " None " must keep its spaces.
        for (QAbstractButton *b : inner("btn_form")->window()->findChildren<QAbstractButton *>())
            if (b->text() == label)
                return b;
        ADD_FAILURE() << label;
        return nullptr;
    }
    void click(const char *label)
    {
        button(label)->click();
        settle();
    }
    void click_option(const char *name, int k)
    {
        void *b = nullptr;
        ASSERT_EQ(gui__page_get_option_button(&b, lf, name, k), 0);
        static_cast<QAbstractButton *>(zObject(b))->click();
        settle();
    }
    void choose_predefined(const char *text)
    {
        void *w = nullptr;
        ASSERT_EQ(gui__page_get_option_widget(lf, "predefined", &w), 0);
        QComboBox *c = qobject_cast<QComboBox *>(zObject(w));
        ASSERT_NE(c, nullptr);
        const int k = c->findText(text);
        ASSERT_GE(k, 0) << text;
        // setCurrentIndex alone does not emit activated, so the test emits it by hand. This runs
        // the popup's handler as a user's choice would.
        c->setCurrentIndex(k);
        emit c->activated(k);
        settle();
    }
    std::string predefined_shown()
    {
        void *w = nullptr;
        EXPECT_EQ(gui__page_get_option_widget(lf, "predefined", &w), 0);
        return qobject_cast<QComboBox *>(zObject(w))->currentText().toStdString();
    }
    masks read()
    {
        dml_lst_filter_struc f;
        // Every read also checks the magic and name_def 0, so each test checks them too.
        EXPECT_EQ(gdm__util_lf_read(lf, &f), E_OK);
        EXPECT_EQ(f.magic, DML_LST_FILTER_MAGIC);
        EXPECT_EQ(f.name_def, 0);
        return {f.context, f.side, f.pol, f.type, f.drill_type, f.hdi_type};
    }
    bool enabled(const char *name)
    {
        return inner(name)->isEnabled();
    }
};

void expect_masks(const masks &got, const masks &want)
{
    EXPECT_EQ(got.context, want.context);
    EXPECT_EQ(got.side, want.side);
    EXPECT_EQ(got.pol, want.pol);
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.drill, want.drill);
    EXPECT_EQ(got.hdi, want.hdi);
}

} // namespace

TEST_F(GdmUtilLf, a_new_popup_chooses_everything_and_ok_hands_it_over)
{
    // A new popup reads these six values. Set and All bring back the same values later in this
    // file.
    expect_masks(read(), {3, -1, 3, 2047, 7, 3});
    EXPECT_TRUE(enabled("drl_type"));
    EXPECT_TRUE(enabled("hdi_type"));
    click("Ok");
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(clients[0], 17);
    expect_masks({handed[0].context, handed[0].side, handed[0].pol, handed[0].type, handed[0].drill_type,
                  handed[0].hdi_type},
                 {3, -1, 3, 2047, 7, 3});
    EXPECT_FALSE(inner("type")->window()->isVisible()) << "Ok hides the popup";
}

TEST_F(GdmUtilLf, predefined_filters)
{
    const struct {
        const char *option;
        masks want;
        bool drill_on, hdi_on;
    } cases[] = {
        {"Top Copper", {1, 1, 3, 7, 7, 3}, false, true},
        {"Outer Copper", {1, 3, 3, 7, 7, 3}, false, true},
        {"Inner PG", {1, 4, 3, 2, 7, 3}, false, true},
        {"Components", {1, 3, 3, 512, 7, 0}, false, false},
        {"Blind Drill", {1, -1, 3, 64, 2, 0}, true, false},
        {"Rout", {1, -1, 3, 128, 7, 0}, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        choose_predefined(c.option);
        expect_masks(read(), c.want);
        EXPECT_EQ(enabled("drl_type"), c.drill_on);
        EXPECT_EQ(enabled("hdi_type"), c.hdi_on);
        // After each choice the combo shows "Select..." again, so the next case can choose any
        // entry.
        EXPECT_EQ(predefined_shown(), "Select...");
    }
    // Choosing "Select..." itself changes nothing: the masks stay those of the last case, Rout.
    choose_predefined("Select...");
    expect_masks(read(), cases[5].want);
    // Predefined choices only fill the popup; none of them hands a filter to the routine.
    EXPECT_TRUE(handed.empty());
}

TEST_F(GdmUtilLf, type_buttons_enable_the_dependent_groups)
{
    // " None " zeroes the type, drill and HDI masks but keeps context, side and pol.
    click(" None ");
    expect_masks(read(), {3, -1, 3, 0, 0, 0});
    EXPECT_FALSE(enabled("drl_type"));
    EXPECT_FALSE(enabled("hdi_type"));
    click_option("type", 7); /* rout */
    EXPECT_TRUE(enabled("drl_type"));
    EXPECT_FALSE(enabled("hdi_type"));
    click_option("type", 2); /* mixed */
    EXPECT_TRUE(enabled("hdi_type"));
    click("All");
    expect_masks(read(), {3, -1, 3, 2047, 7, 3});
    click_option("side", 2);
    EXPECT_EQ(read().side, 3) << "two sides chosen are their bits";
}

TEST_F(GdmUtilLf, clear_apply_set_and_a_failing_routine)
{
    // Clear zeroes all six masks, unlike None, as the filter handed by Apply shows.
    click("Clear");
    EXPECT_FALSE(enabled("drl_type"));
    EXPECT_FALSE(enabled("hdi_type"));
    click("Apply");
    ASSERT_EQ(handed.size(), 1u);
    expect_masks({handed[0].context, handed[0].side, handed[0].pol, handed[0].type, handed[0].drill_type,
                  handed[0].hdi_type},
                 {0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(inner("type")->window()->isVisible()) << "Apply keeps the popup";
    click("Set");
    expect_masks(read(), {3, -1, 3, 2047, 7, 3});

    dml_lst_filter_struc f;
    ASSERT_EQ(dml__lst_filter_init(&f), E_OK);
    f.type = DML_LYR_TYPE_DRL;
    f.side = 2;
    f.drill_type = 4;
    // Showing with a filter loads it. Type DML_LYR_TYPE_DRL reads 64, with side 2 and drill 4; the
    // fields left as dml__lst_filter_init set them read 3.
    ASSERT_EQ(gdm__util_lf_show(lf, &f), E_OK);
    expect_masks(read(), {3, 2, 3, 64, 4, 3});
    EXPECT_FALSE(enabled("hdi_type"));

    // With any nonzero status, Ok still hands the filter (a second call), but the popup stays
    // shown.
    cb_status = 4711;
    EXPECT_EQ(gdm__util_lf_read(lf, &f), E_OK);
    click("Ok");
    EXPECT_EQ(handed.size(), 2u);
    EXPECT_TRUE(inner("type")->window()->isVisible()) << "a failing routine leaves the popup shown";
}

TEST_F(GdmUtilLf, records_are_reused_and_unknown_pages_refused)
{
    int second = -1;
    ASSERT_EQ(gdm__util_lf_open(parent, "menubar", 0, 200, 18, record, &second), E_OK);
    // second is closed at once so third may reuse its record. If it does, -5 stands for the
    // unknown descriptor instead.
    ASSERT_EQ(gdm__util_lf_close(second), E_OK);
    int third = -1;
    ASSERT_EQ(gdm__util_lf_open(parent, "menubar", 0, 200, 19, record, &third), E_OK);
    ASSERT_EQ(gdm__util_lf_show(third, nullptr), E_OK);
    dml_lst_filter_struc f;
    // Captured so the messages of the refused calls stay out of the test output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(gdm__util_lf_read(second == third ? -5 : second, &f), GDM_UTIL_STATUS_ARG);
    // A null routine makes open fail with GDM_UTIL_STATUS_ARG.
    EXPECT_EQ(gdm__util_lf_open(parent, "menubar", 0, 200, 19, nullptr, &second), GDM_UTIL_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(gdm__util_lf_close(third), E_OK);
}
