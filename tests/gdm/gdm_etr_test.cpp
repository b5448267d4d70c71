/* The Attributes Popup over the small job of the entity-store tests: the
 * layers and steps carry a few system and user attributes; the popup's
 * set-attribute and close routines record what they are handed, and the
 * editor routines say that editor 3 shows step pcb in the units a test
 * chooses. */
#include "dml/dml_atr_fixture.h"
#include "gui/gui_modal_answer.h"
#include "gui/gui_test_app.h"

#include "gdm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Bit mask of the entity types an attribute applies to, with one bit per DML_ENT_TYPE value for
// steps and layers; every attribute in SetUp uses it, so both step and layer popups can show them.
constexpr uint32_t M_STP_LYR = (1u << DML_ENT_TYPE_STP) | (1u << DML_ENT_TYPE_LYR);

// One call of the popup's set-attribute routine; name and value are built as std::string, so the
// record keeps its own copy of the texts it was handed.
struct exec_call {
    int id;
    std::string name, value;
};
// Shared by the routines and the tests; SetUp empties both after initialising the popup module, so
// each test starts with no recorded calls.
std::vector<exec_call> exec_calls;
std::vector<int> close_calls;
// The only step the editor lookup places in an editor; SetUp sets it to the fixture's pcb step.
int pcb_step = NULL_DID;
// Units that editor 3 reports; in the apply cases a field typed as 25.4 becomes 1.0 under 1 and
// 0.3 stays 0.3 under 0.
int editor_units = 0;

// Set-attribute routine handed to gdm__etr_init: appends each call to exec_calls and always
// reports E_OK.
int exec_rtn(int id, const char *name, const char *value)
{
    exec_calls.push_back({id, name, value});
    return E_OK;
}

// Close routine handed to gdm__etr_init; the close test expects it to be called for a step's popup
// closed without changes, and not for a layer's popup.
int close_rtn(int id)
{
    close_calls.push_back(id);
    return E_OK;
}

// Editor lookup: pcb_step is in editor 3, and every other step gets -1.
int find_rtn(int stpid, int *edt_num_p)
{
    *edt_num_p = stpid == pcb_step ? 3 : -1;
    return E_OK;
}

// Units lookup: editor 3 reports editor_units, and any other editor number reports 0.
int units_rtn(int edt_num, int *units_p)
{
    *units_p = edt_num == 3 ? editor_units : 0;
    return E_OK;
}

} // namespace

// Tests of the attributes popup against the job that the DmlJob base builds, with pcb and panel
// steps and two layers under each, and attribute definitions added through the DmlAtrDefs helpers.
class GdmEtr : public DmlAtrDefs<DmlJob>
{
protected:
    // Attribute numbers returned by the add_ helpers; they stay -1 until SetUp defines the
    // attributes.
    int flag = -1, opt = -1, thick = -1, fine = -1, note = -1, count = -1, vodovo = -1;

    // The order is needed: attributes are defined and options marked deleted before
    // dml__etr_complete_job, the popup module is given the recording routines, and the editor
    // routines come last. Stderr is captured so a test can read the refusal message.
    void SetUp() override
    {
        DmlJob::SetUp();
        testApp();
        flag = add_bool(".flag", 0, M_STP_LYR);
        // Defined like ".flag", yet the fields test expects no page element for ".vodovo_mark",
        // while ".flag" gets a No/Yes combo.
        vodovo = add_bool(".vodovo_mark", 0, M_STP_LYR);
        opt = add_opt("finish", {"hasl", "enig", "osp", "imag"}, 0, M_STP_LYR);
        thick = add_flt("thick", 0.0f, 0.0f, 10.0f, 1, M_STP_LYR);
        fine = add_flt("fine", 0.0f, 0.0f, 1000.0f, 2, M_STP_LYR);
        note = add_txt("note", "", 0, 40, M_STP_LYR);
        count = add_int("count", M_STP_LYR, 0, 0, 100);
        // With options 1 and 2 marked deleted, a layer that holds 2 still sees "osp" offered, and
        // a layer holding 0 sees only "hasl" and "imag".
        atr()->elem[opt].u.o.del[1] = 1; /* "enig" and "osp" deleted */
        atr()->elem[opt].u.o.del[2] = 1;
        ASSERT_EQ(dml__etr_complete_job(job), E_OK);
        ASSERT_EQ(gdm__etr_init(exec_rtn, close_rtn), E_OK);
        pcb_step = pcb;
        editor_units = 0;
        ASSERT_EQ(gdm__etr_set_edt_rtns(find_rtn, units_rtn), E_OK);
        exec_calls.clear();
        close_calls.clear();
        testing::internal::CaptureStderr();
    }
    // Closes the popup of every entity a test may open, so no window carries over into the next
    // test. Reading the captured stderr ends the capture, and the editor routines are unset before
    // the job is torn down.
    void TearDown() override
    {
        for (int id : {job, pcb, panel, pcb_lyrs[0], pcb_lyrs[1], panel_lyrs[0], panel_lyrs[1]})
            gdm__etr_close(id);
        testing::internal::GetCapturedStderr();
        gdm__etr_set_edt_rtns(nullptr, nullptr);
        DmlJob::TearDown();
    }

    // Page of an entity's popup; the tests read -1 as no popup open. The -2 start value is kept
    // only if gdm__etr_page leaves pd unwritten.
    int page(int id)
    {
        int pd = -2;
        EXPECT_EQ(gdm__etr_page(id, &pd), E_OK);
        return pd;
    }
    // Turns the element's outer handle into a QWidget through zWidget; the inner handle is not
    // read.
    static QWidget *widget(int pd, const char *name)
    {
        void *outer = nullptr, *inner = nullptr;
        EXPECT_EQ(gui__page_get_widget(pd, name, &outer, &inner), E_OK) << name;
        return zWidget(outer);
    }
    // Option elements have their own lookup; qobject_cast gives null when the widget is no combo,
    // so callers check for null.
    static QComboBox *combo(int pd, const char *name)
    {
        void *w = nullptr;
        EXPECT_EQ(gui__page_get_option_widget(pd, name, &w), E_OK) << name;
        return qobject_cast<QComboBox *>(zWidget(w));
    }
    // Entry texts in combo order, or an empty list when the element has no combo.
    static std::vector<std::string> items(int pd, const char *name)
    {
        std::vector<std::string> out;
        if (QComboBox *c = combo(pd, name))
            for (int i = 0; i < c->count(); i++)
                out.push_back(c->itemText(i).toStdString());
        return out;
    }
    static std::string text(int pd, const char *name)
    {
        // A failing read leaves the buffer empty, so the helper then returns "".
        char buf[200] = "";
        EXPECT_EQ(gui__page_get_text(pd, name, buf, sizeof buf), E_OK) << name;
        return buf;
    }
    static std::string title(int pd)
    {
        auto *l = qobject_cast<QLabel *>(widget(pd, "main_title"));
        if (!l)
            l = widget(pd, "main_title")->findChild<QLabel *>();
        return l ? l->text().toStdString() : "<none>";
    }
    static void press(int pd, const char *name)
    {
        auto *b = qobject_cast<QAbstractButton *>(widget(pd, name));
        // ASSERT_NE returns only from this void helper; the test is marked failed but goes on.
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    /* Types a text into a field and presses Return. */
    static void type(int pd, const char *name, const char *value)
    {
        QWidget *w = widget(pd, name);
        auto *le = qobject_cast<QLineEdit *>(w);
        // A field may wrap its line edit, so the helper falls back to the first QLineEdit child.
        if (!le && w)
            le = w->findChild<QLineEdit *>();
        ASSERT_NE(le, nullptr) << name;
        le->setText(value);
        // Emitting returnPressed runs the popup's text routine as a user would; for example, "4x"
        // in count is put back to the stored "4".
        emit le->returnPressed();
    }
    // Writes an integer straight into the entity with dml__etr_set_val, without going through the
    // popup; the value record is zeroed first.
    void set_val(int id, int atr_num, int value)
    {
        dml_atr_val v{};
        v.atr_num = atr_num;
        v.u.i = value;
        ASSERT_EQ(dml__etr_set_val(id, &v), E_OK);
    }
    void set_flt(int id, int atr_num, float value)
    {
        dml_atr_val v{};
        v.atr_num = atr_num;
        v.u.f = value;
        ASSERT_EQ(dml__etr_set_val(id, &v), E_OK);
    }
    /* Answers the next modal question with its first (OK) or second button
     * and counts the questions and their texts. */
    void answer(bool ok, std::vector<std::string> *asked)
    {
        // The handler records the box text, then clicks the first button for which "role is
        // AcceptRole" equals ok. So false clicks the first button whose role is not AcceptRole.
        onModalOf<QMessageBox>([ok, asked](QMessageBox *box) {
            asked->push_back(box->text().toStdString());
            const auto buttons = box->buttons();
            for (QAbstractButton *b : buttons)
                if ((box->buttonRole(b) == QMessageBox::AcceptRole) == ok) {
                    b->click();
                    return;
                }
        });
    }
};

// A layer popup is titled "Step : <step>, Layer : <layer>" and a step popup "Step : <step>".
// Opening the same entity again returns the same page, and renaming the layer through
// dml__data_set retitles the open popup.
TEST_F(GdmEtr, one_window_per_entity_titled_by_the_step_and_the_layer)
{
    ASSERT_EQ(gdm__etr_open(pcb_lyrs[0]), E_OK);
    const int pd = page(pcb_lyrs[0]);
    ASSERT_GE(pd, 0);
    EXPECT_EQ(title(pd), "Step : pcb, Layer : top");
    ASSERT_EQ(gdm__etr_open(pcb_lyrs[0]), E_OK);
    EXPECT_EQ(page(pcb_lyrs[0]), pd) << "the second open only raises the window";
    ASSERT_EQ(gdm__etr_open(pcb), E_OK);
    EXPECT_NE(page(pcb), pd);
    EXPECT_EQ(title(page(pcb)), "Step : pcb");

    /* a rename retitles the open popup */
    dml_data_arg a = DML_ARG("name", "outer");
    ASSERT_EQ(dml__data_set(pcb_lyrs[0], &a, 1), E_OK);
    EXPECT_EQ(title(pd), "Step : pcb, Layer : outer");
}

TEST_F(GdmEtr, fields_show_the_values_and_the_buttons_that_change_values_are_greyed)
{
    set_val(pcb_lyrs[0], flag, 7);
    set_val(pcb_lyrs[0], opt, 2); /* the deleted "osp" */
    set_flt(pcb_lyrs[0], thick, 0.5f);
    ASSERT_EQ(gdm__etr_open(pcb_lyrs[0]), E_OK);
    const int pd = page(pcb_lyrs[0]);
    ASSERT_GE(pd, 0);
    EXPECT_EQ(items(pd, ".flag"), (std::vector<std::string>{"No", "Yes"}));
    ASSERT_NE(combo(pd, ".flag"), nullptr);
    EXPECT_EQ(combo(pd, ".flag")->currentText().toStdString(), "Yes") << "a boolean value other than 0";
    EXPECT_EQ(items(pd, "finish"), (std::vector<std::string>{"hasl", "osp", "imag"}))
        << "the deleted option the layer holds is offered, the other one not";
    EXPECT_EQ(combo(pd, "finish")->currentText().toStdString(), "osp");
    EXPECT_EQ(text(pd, "thick"), "0.50000000");
    EXPECT_FALSE(gui__page_element_exists(pd, ".vodovo_mark"));
    EXPECT_TRUE(gui__page_element_exists(pd, "sys_form"));
    for (const char *b : {"ok", "apply", "defaults", "close"}) {
        SCOPED_TRACE(b);
        EXPECT_EQ(widget(pd, b)->isEnabled(), std::string(b) == "close");
    }
    /* the four buttons stand side by side in one row, each one seen */
    QApplication::processEvents();
    QRect prev;
    for (const char *b : {"ok", "apply", "defaults", "close"}) {
        QWidget *w = widget(pd, b);
        const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(w->isVisible()) << b;
        if (!prev.isNull()) {
            EXPECT_EQ(r.top(), prev.top()) << b;
            EXPECT_GT(r.left(), prev.right()) << b << " beside the one before, not over it";
        }
        prev = r;
    }

    /* another layer holding "hasl" is not offered the deleted options */
    ASSERT_EQ(gdm__etr_open(pcb_lyrs[1]), E_OK);
    EXPECT_EQ(items(page(pcb_lyrs[1]), "finish"), (std::vector<std::string>{"hasl", "imag"}));
    EXPECT_EQ(combo(page(pcb_lyrs[1]), ".flag")->currentText().toStdString(), "No");
}

// Each case opens the popup with its own units, types the field, enables Apply by hand because it
// starts greyed, and closes again. Six writes are expected: the six fields shown, which are all
// the defined attributes but ".vodovo_mark".
TEST_F(GdmEtr, apply_hands_values_in_inch_units_to_the_set_routine)
{
    struct {
        const char *id;
        int units;
        const char *field;
        const char *typed;
        double value; /* what reaches the set routine for that field */
    } cases[] = {
        {"25.4 mm of a length", 1, "thick", "25.4", 1.0},
        {"25.4 microns of a fine length", 1, "fine", "25.4", 1.0},
        {"0.3 inch stays", 0, "thick", "0.3", 0.3},
        {"a leading plus", 0, "fine", "+12.5", 12.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        editor_units = c.units;
        ASSERT_EQ(gdm__etr_open(pcb_lyrs[0]), E_OK);
        const int pd = page(pcb_lyrs[0]);
        ASSERT_GE(pd, 0);
        type(pd, c.field, c.typed);
        // Cleared after typing, so only the writes done by Apply are checked.
        exec_calls.clear();
        ASSERT_EQ(gui__page_enable(pd, "apply"), E_OK);
        press(pd, "apply");
        bool seen = false;
        for (const auto &e : exec_calls)
            if (e.name == c.field) {
                seen = true;
                EXPECT_EQ(e.id, pcb_lyrs[0]);
                EXPECT_NEAR(std::strtod(e.value.c_str(), nullptr), c.value, 1e-6) << e.value;
            }
        EXPECT_TRUE(seen);
        EXPECT_EQ(exec_calls.size(), 6u) << "every shown field is written";
        ASSERT_EQ(gdm__etr_close(pcb_lyrs[0]), E_OK);
        EXPECT_EQ(page(pcb_lyrs[0]), -1);
    }
}

// Typing "4x" goes through the text routine and is put back to the stored 4. gui__page_set_text
// does not run that routine, so "four" stays in the field, and Apply then writes none of the
// fields, not even the valid ones.
TEST_F(GdmEtr, a_field_that_is_no_number_fails_and_nothing_is_written)
{
    ASSERT_EQ(gdm__etr_open(pcb_lyrs[0]), E_OK);
    const int pd = page(pcb_lyrs[0]);
    ASSERT_GE(pd, 0);
    set_val(pcb_lyrs[0], count, 4);
    type(pd, "count", "4x");
    EXPECT_EQ(text(pd, "count"), "4") << "the text routine puts the stored value back";
    ASSERT_EQ(gui__page_set_text(pd, "count", "four"), E_OK);
    ASSERT_EQ(gui__page_enable(pd, "apply"), E_OK);
    press(pd, "apply");
    EXPECT_TRUE(exec_calls.empty());
    /* a length field refuses a text that is no number itself */
    ASSERT_EQ(gui__page_set_text(pd, "count", "4"), E_OK);
    ASSERT_EQ(gui__page_set_text(pd, "thick", "thin"), E_OK);
    press(pd, "apply");
    EXPECT_TRUE(exec_calls.empty());
    // Once thick holds a number again, all six shown fields are written.
    ASSERT_EQ(gui__page_set_text(pd, "thick", "0.25"), E_OK);
    press(pd, "apply");
    EXPECT_EQ(exec_calls.size(), 6u);
}

// Declining the question keeps the window and the typed text. Accepting closes a layer's popup
// directly, without the close routine. A step's popup with no changes asks nothing, and its close
// routine gets pcb.
TEST_F(GdmEtr, closing_with_changes_asks_once_and_cancel_keeps_the_window)
{
    ASSERT_EQ(gdm__etr_open(pcb_lyrs[0]), E_OK);
    const int pd = page(pcb_lyrs[0]);
    ASSERT_GE(pd, 0);
    type(pd, "note", "changed");
    std::vector<std::string> asked;
    answer(false, &asked);
    press(pd, "close");
    EXPECT_EQ(asked, (std::vector<std::string>{"The changes will be lost. Continue ?"}));
    EXPECT_EQ(page(pcb_lyrs[0]), pd);
    EXPECT_EQ(text(pd, "note"), "changed");
    answer(true, &asked);
    press(pd, "close");
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(page(pcb_lyrs[0]), -1) << "a layer's popup closes at once";
    EXPECT_TRUE(close_calls.empty());

    /* without changes a step's popup closes through its close routine */
    ASSERT_EQ(gdm__etr_open(pcb), E_OK);
    {
        const NoModal nothing_to_lose;
        press(page(pcb), "close");
    }
    EXPECT_EQ(asked.size(), 2u) << "nothing to lose: no question";
    EXPECT_EQ(close_calls, std::vector<int>{pcb});
}

// Deleting a layer through dml__data_delete closes its popup. Deleting the panel step closes the
// popups of its layers, and the popup of a pcb layer stays open.
TEST_F(GdmEtr, deleting_the_entity_closes_its_popup)
{
    ASSERT_EQ(gdm__etr_open(panel_lyrs[0]), E_OK);
    ASSERT_GE(page(panel_lyrs[0]), 0);
    const int lyr = panel_lyrs[0];
    ASSERT_EQ(dml__data_delete(lyr), E_OK);
    EXPECT_EQ(page(lyr), -1);

    /* a step's deletion takes its layers' popups along */
    ASSERT_EQ(gdm__etr_open(panel_lyrs[1]), E_OK);
    ASSERT_EQ(gdm__etr_open(pcb_lyrs[1]), E_OK);
    const int lyr1 = panel_lyrs[1];
    ASSERT_EQ(dml__data_delete(panel), E_OK);
    EXPECT_EQ(page(lyr1), -1);
    EXPECT_GE(page(pcb_lyrs[1]), 0) << "another step's layer keeps its popup";
}

// thick holds 1.0, which editor 3 in units 1 shows as "25.400000", with six decimals. A change
// converts only for editor 3 and only when the units differ, so going to 0 gives "1.00000000", and
// a second 0 changes nothing.
TEST_F(GdmEtr, a_units_change_converts_from_the_units_shown_once)
{
    set_flt(pcb_lyrs[0], thick, 1.0f);
    editor_units = 1;
    ASSERT_EQ(gdm__etr_open(pcb_lyrs[0]), E_OK);
    const int pd = page(pcb_lyrs[0]);
    ASSERT_GE(pd, 0);
    EXPECT_EQ(text(pd, "thick"), "25.400000");
    ASSERT_EQ(gdm__etr_units_changed(3, 1), E_OK);
    EXPECT_EQ(text(pd, "thick"), "25.400000") << "equal units: nothing converted";
    ASSERT_EQ(gdm__etr_units_changed(5, 0), E_OK);
    EXPECT_EQ(text(pd, "thick"), "25.400000") << "another editor";
    ASSERT_EQ(gdm__etr_units_changed(3, 0), E_OK);
    EXPECT_EQ(text(pd, "thick"), "1.00000000");
    ASSERT_EQ(gdm__etr_units_changed(3, 0), E_OK);
    EXPECT_EQ(text(pd, "thick"), "1.00000000");
}

// A list entity named "matrix" has no attributes list, so opening fails with
// GDM_ETR_STATUS_NO_LIST and writes a message naming it to stderr. The capture is restarted so
// TearDown still has one to end, and NULL_DID is refused as an argument error.
TEST_F(GdmEtr, an_entity_without_an_attributes_list_is_refused)
{
    const int lst = dml_test_create(DML_ENT_TYPE_LST, "matrix", job);
    EXPECT_EQ(gdm__etr_open(lst), GDM_ETR_STATUS_NO_LIST);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the entity does not have an attributes list - matrix"),
              std::string::npos);
    testing::internal::CaptureStderr();
    EXPECT_EQ(page(lst), -1);
    EXPECT_EQ(gdm__etr_open(NULL_DID), GDM_ETR_STATUS_ARG);
    ASSERT_EQ(dml__data_delete_no_record(lst), E_OK);
}

// The default of opt is set to 3 ("imag") after SetUp. Defaults fills the fields from the
// definitions (thick "0", flag "No", finish "imag") without writing anything, yet Close still asks
// because the fields changed.
TEST_F(GdmEtr, defaults_show_the_definitions_defaults_as_a_change)
{
    set_flt(pcb_lyrs[0], thick, 2.0f);
    set_val(pcb_lyrs[0], flag, 1);
    atr()->elem[opt].u.o.def = 3;
    ASSERT_EQ(gdm__etr_open(pcb_lyrs[0]), E_OK);
    const int pd = page(pcb_lyrs[0]);
    ASSERT_GE(pd, 0);
    EXPECT_EQ(text(pd, "thick"), "2.00000000");
    ASSERT_EQ(gui__page_enable(pd, "defaults"), E_OK);
    press(pd, "defaults");
    EXPECT_EQ(text(pd, "thick"), "0");
    EXPECT_EQ(combo(pd, ".flag")->currentText().toStdString(), "No");
    EXPECT_EQ(combo(pd, "finish")->currentText().toStdString(), "imag");
    EXPECT_TRUE(exec_calls.empty()) << "nothing is written";
    std::vector<std::string> asked;
    answer(true, &asked);
    press(pd, "close");
    EXPECT_EQ(asked.size(), 1u) << "the defaults count as a change";
}
