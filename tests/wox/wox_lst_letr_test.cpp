/* The matrix page's attribute entries on a job in memory whose layers carry
 * three attributes (an option with a deleted option, a length and a text):
 * "Entity attributes ..." and its question, "Edit ...", the "Layer
 * Attributes Popup" and the entity letters with their typed values. */
#include "wox_lst_mem_fixture.h"

#include "gui/gui_modal_answer.h"

#include "gui_page_p.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>

#include <cstdlib>

using namespace lst_mem;

namespace {

constexpr uint32_t M_STP_LYR = (1u << DML_ENT_TYPE_STP) | (1u << DML_ENT_TYPE_LYR);

// Bit mask with one bit per entity type, step and layer; def() stores it as the ent_mask of every
// attribute the fixture adds.
class Letr : public Mem
{
protected:
    // Each holds the index that add() returned for that attribute in atr->elem, and stays -1 until
    // SetUp has run; the tests compare letr.atr against these.
    int finish = -1, thick = -1, note = -1;
    std::string asked;

    // The three elements are appended to the job's attribute table before dml__etr_complete_job is
    // called on the job, and the elements are added in the order finish, thick, note.
    void SetUp() override
    {
        Mem::SetUp();
        int atrid = NULL_DID;
        dml_data_arg arg = DML_ARG("job_atrid", &atrid);
        ASSERT_EQ(dml__data_get(MJOB, &arg, 1), E_OK);
        // The job's attribute entity is reached through its id; add() grows this table in place.
        atr = (dml_atr_struc *)ENT_PTR(atrid).any;
        dml_atr_elem e = def("finish", "surface finish", DML_ATR_TYPE_OPT);
        const char *opts[] = {"hasl", "enig", "osp"};
        e.u.o.num_opts = 3;
        // The option and deletion arrays both have three slots. GEN_CALLOC zeroes them, so after
        // del[1] = 1 only "enig" is flagged; the choosing test expects it listed as
        // "enig(Deleted)".
        e.u.o.opts = (char **)GEN_CALLOC(3, sizeof(char *));
        e.u.o.del = (int32_t *)GEN_CALLOC(3, sizeof(int32_t));
        for (int k = 0; k < 3; k++)
            e.u.o.opts[k] = GEN_STRDUP(opts[k]);
        e.u.o.del[1] = 1;
        // Reassigning e with def() starts from a zeroed element, so nothing from the option's
        // union reaches the length; the option's pointers already live in the copy add() stored.
        finish = add(e);
        e = def("thick", "thickness", DML_ATR_TYPE_FLT);
        e.u.f.max_val = 10.0f;
        e.u.f.units = 1;
        thick = add(e);
        e = def("note", "note", DML_ATR_TYPE_TXT);
        // The text attribute gets an empty default string and a maximum length of 40.
        e.u.t.def = GEN_STRDUP("");
        e.u.t.max_len = 40;
        note = add(e);
        ASSERT_EQ(dml__etr_complete_job(MJOB), E_OK);
    }
    // Thirteen rows and two columns cover every layer cell of the two steps a and b, so any popup
    // a test left open is closed before the job is deleted.
    void TearDown() override
    {
        for (int row = 1; row <= 13; row++)
            for (int col = 1; col <= 2; col++)
                gdm__etr_close(lyr(row, col));
        for (const char *s : {"a", "b"}) {
            int stpid = NULL_DID;
            wox__lst_stp_id(lst(m_num), s, &stpid);
            gdm__etr_close(stpid);
        }
        wox_lst_struc *l = lst(m_num);
        if (l->letr.page != -1) {
            gui__page_destroy(l->letr.page, 1);
            l->letr.page = -1;
        }
        // Clearing the chosen attribute and rebuilding the letters leaves the page with no
        // attribute area before Mem::TearDown runs.
        l->letr.atr = -1;
        wox__lst_letr_build(m_num, 1, 0);
        settle();
        Mem::TearDown();
    }

    dml_atr_struc *atr = nullptr;
    // memset zeroes the whole element, unions included; snprintf cuts name and prompt to their
    // field sizes.
    static dml_atr_elem def(const char *name, const char *prompt, int type)
    {
        dml_atr_elem e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        std::snprintf(e.name, sizeof e.name, "%s", name);
        std::snprintf(e.prompt, sizeof e.prompt, "%s", prompt);
        e.ent_mask = M_STP_LYR;
        return e;
    }
    int add(const dml_atr_elem &e)
    {
        // Each call grows the array by exactly one element. The returned index is num_elem before
        // the increment, so on a table that starts empty finish, thick and note get 0, 1 and 2.
        atr->elem = (dml_atr_elem *)GEN_REALLOC(atr->elem, (atr->num_elem + 1) * (int)sizeof(dml_atr_elem));
        atr->elem[atr->num_elem] = e;
        return atr->num_elem++;
    }
    /* The layer entity of a cell. */
    int lyr(int row, int col)
    {
        // Gives NULL_DID when the cell is not an entity cell.
        dml_lst_elem e{};
        EXPECT_EQ(dml__lst_get_elem(MLST, row, col, &e), E_OK);
        return e.type == DML_LST_ENT ? e.u.val : NULL_DID;
    }
    void select(int row, int col, int on = 1)
    {
        // Row 0 addresses a step's head cell, as the step-head test uses it; on = 0 deselects.
        ASSERT_EQ(dml__lst_set_select(MLST, row, col, on, wox__lst_select_cb), E_OK);
    }
    void current(int row, int col)
    {
        // The cell is turned into its uid and made the page's current cell; later checks read it
        // back through ext.uid.
        int uid = -1;
        ASSERT_EQ(dml__lst_get_uid(MLST, row, col, &uid), E_OK);
        ASSERT_EQ(wox__lst_set_current(m_num, uid), E_OK);
    }
    int popup_of(int id)
    {
        // Starts at -2 so an output that was never written differs from -1, which the tests read
        // as no popup open.
        int pd = -2;
        EXPECT_EQ(gdm__etr_page(id, &pd), E_OK);
        return pd;
    }
    void answer(bool ok)
    {
        asked = "<none>";
        onModalOf<QMessageBox>([this, ok](QMessageBox *box) {
            asked = box->text().toStdString();
            box->button(ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
        });
    }
    /* Chooses an entry of the attribute list through the popup's "atr". */
    void choose(const char *text)
    {
        // Clicking the popup's "atr" button opens a list dialog. The entry is picked in that
        // dialog and confirmed with its "ok" button.
        const int pd = lst(m_num)->letr.page;
        ASSERT_GE(pd, 0);
        auto *b = qobject_cast<QAbstractButton *>(widget("atr", pd));
        ASSERT_NE(b, nullptr);
        b->click();
        settle();
        /* the newest dialog with a list (a popup an earlier test left open
         * may be newer than the layer page but has none) */
        int list_pd = -1, ie = -1;
        // Stderr is captured and dropped around the search, which probes pages that may have no
        // "list" element.
        testing::internal::CaptureStderr();
        // Pages are scanned from the newest down, stopping at the first busy dialog other than the
        // letters popup that has a "list".
        for (int p = num_gui_pages - 1; p >= 0 && list_pd == -1; p--)
            if (gui_pages[p].busy && gui_pages[p].is_dialog && p != pd &&
                gui__page_find_element(p, "list", &ie) == E_OK)
                list_pd = p;
        testing::internal::GetCapturedStderr();
        ASSERT_GE(list_pd, 0);
        auto *list = qobject_cast<QListWidget *>(zObject(gui_pages[list_pd].elements[ie].ext.list.w_list));
        ASSERT_NE(list, nullptr);
        // The text must match exactly one item; that item is selected by its row position.
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        ASSERT_EQ(gui__page_list_select_pos(list_pd, "list", list->row(found[0]), 1), E_OK);
        auto *ok = qobject_cast<QAbstractButton *>(widget("ok", list_pd));
        ASSERT_NE(ok, nullptr);
        ok->click();
        settle();
    }
    std::string letr_label()
    {
        return text_of("atr", lst(m_num)->letr.page);
    }
    QLineEdit *letr_field()
    {
        // The "letr_name" widget may be the line edit itself or a container holding one; neither
        // gives nullptr.
        QWidget *w = widget("letr_name", lst(m_num)->letr.form_page);
        auto *le = qobject_cast<QLineEdit *>(w);
        return le ? le : w ? w->findChild<QLineEdit *>() : nullptr;
    }
};

// Five selected layers exceed four, so a question naming the count comes first. Cancel returns
// DECLINED with no popup; after deselecting row 5, four popups open without any box.
TEST_F(Letr, more_than_four_layers_ask_first_and_no_opens_none)
{
    for (int row = 1; row <= 5; row++)
        select(row, 1);
    answer(false);
    EXPECT_EQ(wox__lst_entity_attributes(m_num), WOX_LST_STATUS_DECLINED);
    EXPECT_EQ(asked, "5 attribute windows will be opened. Continue ?");
    EXPECT_STREQ(gen__err_ext_get(WOX_LST_STATUS_DECLINED), ".no.text.no.text.123");
    for (int row = 1; row <= 5; row++)
        EXPECT_EQ(popup_of(lyr(row, 1)), -1) << row;

    select(5, 1, 0);
    asked = "<none>";
    {
        // The guard spans both the call and settle(), so popups created during settling are
        // covered too.
        const NoModal four_open_unasked;
        ASSERT_EQ(wox__lst_entity_attributes(m_num), E_OK);
        settle();
    }
    EXPECT_EQ(asked, "<none>") << "four open unasked";
    for (int row = 1; row <= 4; row++)
        EXPECT_GE(popup_of(lyr(row, 1)), 0) << row;
    EXPECT_EQ(popup_of(lyr(5, 1)), -1);
}

// Six layer cells of step b are selected along with b's head. Only the step's popup opens and no
// question is asked, even though more than four are selected.
TEST_F(Letr, a_selected_step_head_opens_only_the_steps_popup_and_never_asks)
{
    for (int row = 1; row <= 6; row++)
        select(row, 2);
    select(0, 2);
    asked = "<none>";
    {
        const NoModal never_asks;
        ASSERT_EQ(wox__lst_entity_attributes(m_num), E_OK);
        settle();
    }
    EXPECT_EQ(asked, "<none>");
    int stpid = NULL_DID;
    ASSERT_EQ(wox__lst_stp_id(lst(m_num), "b", &stpid), E_OK);
    EXPECT_GE(popup_of(stpid), 0);
    EXPECT_EQ(popup_of(lyr(1, 2)), -1);

    /* the job's attribute page commands reach the same popup */
    char line[100];
    // The job is named "mem" followed by n_jobs, because Mem::SetUp names each job with the
    // incremented counter.
    std::snprintf(line, sizeof line, "close_step_attr_page,job=mem%d,step=b", n_jobs);
    ASSERT_EQ(run_line(line), E_OK);
    EXPECT_EQ(popup_of(stpid), -1);
    std::snprintf(line, sizeof line, "open_step_attr_page,job=mem%d,step=b", n_jobs);
    ASSERT_EQ(run_line(line), E_OK);
    EXPECT_GE(popup_of(stpid), 0);
}

// The list holds at least "None" and the three attributes. Choosing the option attribute fills a
// combo of all three options. Closing the popup keeps the choice, while choosing "None" resets atr
// to -1 and removes the form page.
TEST_F(Letr, choosing_an_attribute_builds_the_entity_letters_and_none_empties_them)
{
    ASSERT_EQ(wox__lst_letr_popup(m_num), E_OK);
    wox_lst_struc *l = lst(m_num);
    ASSERT_GE(l->letr.page, 0);
    EXPECT_EQ(letr_label(), "Attribute : None");
    ASSERT_GE(l->letr.num_opts, 4);
    EXPECT_STREQ(l->letr.opts[0], "None");

    current(2, 1);
    choose("surface finish");
    EXPECT_EQ(l->letr.atr, finish);
    EXPECT_EQ(letr_label(), "Attribute : surface finish");
    ASSERT_GE(l->letr.form_page, 0);
    void *w = nullptr;
    ASSERT_EQ(gui__page_get_option_widget(l->letr.form_page, "letr_name", &w), E_OK);
    auto *combo = qobject_cast<QComboBox *>(zWidget(w));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(1).toStdString(), "enig(Deleted)");
    EXPECT_EQ(combo->itemText(2).toStdString(), "osp");

    /* closing keeps the attribute and the area */
    auto *close = qobject_cast<QAbstractButton *>(widget("close", l->letr.page));
    ASSERT_NE(close, nullptr);
    close->click();
    settle();
    EXPECT_EQ(l->letr.page, -1);
    EXPECT_EQ(l->letr.atr, finish);
    EXPECT_GE(l->letr.form_page, 0);

    ASSERT_EQ(wox__lst_letr_popup(m_num), E_OK);
    EXPECT_EQ(letr_label(), "Attribute : surface finish");
    choose("None");
    EXPECT_EQ(l->letr.atr, -1);
    EXPECT_EQ(l->letr.form_page, -1) << "the entity letters are empty";
    EXPECT_EQ(letr_label(), "Attribute : None");
}

// Step a's editor is opened and its units set to 1. Typed thickness values then come back divided
// by 25.4: 25.4 gives 1.0 and 12.7 gives 0.5, while a word gives WOX_LST_STATUS_NUMBER.
TEST_F(Letr, a_length_typed_in_millimetres_reaches_the_layers_in_inches)
{
    char line[100];
    std::snprintf(line, sizeof line, "open_entity,job=mem%d,type=step,name=a,iconic=no", n_jobs);
    ASSERT_EQ(run_line(line), E_OK);
    int stpid = NULL_DID, edt_num = -1;
    ASSERT_EQ(wox__lst_stp_id(lst(m_num), "a", &stpid), E_OK);
    ASSERT_EQ(edt__data_find_stp(stpid, &edt_num), E_OK);
    ASSERT_NE(edt_num, -1);
    edt__data_rec(edt_num)->units = 1;

    ASSERT_EQ(wox__lst_letr_popup(m_num), E_OK);
    current(3, 1);
    choose("thickness");
    QLineEdit *field = letr_field();
    ASSERT_NE(field, nullptr);
    struct {
        const char *id;
        const char *typed;
        int status;
        double value;
    } cases[] = {
        {"25.4 mm", "25.4", E_OK, 1.0},
        {"12.7 mm", "12.7", E_OK, 0.5},
        {"no number", "thick", WOX_LST_STATUS_NUMBER, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        field->setText(c.typed);
        char text[100] = "?";
        testing::internal::CaptureStderr();
        // The converted value is written into text and parsed back with strtod only when the
        // status is E_OK.
        EXPECT_EQ(wox__lst_letr_value(m_num, text, sizeof text), c.status);
        testing::internal::GetCapturedStderr();
        if (c.status == E_OK) {
            EXPECT_NEAR(std::strtod(text, nullptr), c.value, 1e-9) << text;
        }
    }
}

// With one selected layer, pressing return writes once and moves the current cell from row 4 to
// row 5. With three selected layers it writes three times and the current cell stays on row 4.
TEST_F(Letr, a_typed_value_moves_down_for_one_selected_layer_and_stays_for_several)
{
    ASSERT_EQ(wox__lst_letr_popup(m_num), E_OK);
    current(4, 1);
    choose("note");
    struct {
        const char *id;
        int selected; /* cells of column a from row 4 */
        int row_after;
        int writes;
    } cases[] = {
        {"one selected layer", 1, 5, 1},
        {"three selected layers", 3, 4, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Every selection is cleared first, so each case starts from only its own cells.
        dml__lst_select_all(MLST, 0, wox__lst_select_cb);
        for (int k = 0; k < c.selected; k++)
            select(4 + k, 1);
        current(4, 1);
        QLineEdit *field = letr_field();
        ASSERT_NE(field, nullptr);
        field->setText("hello");
        // The number of writes is counted from stdout, by the occurrences of the executor's name.
        testing::internal::CaptureStdout();
        emit field->returnPressed();
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(count_of(printed, "wox__db_set_attribute_exec"), c.writes) << printed;
        int row = -1, col = -1;
        bool found = false;
        ASSERT_EQ(dml__lst_find_uid(MLST, lst(m_num)->ext.uid, &row, &col, &found), E_OK);
        EXPECT_EQ(row, c.row_after);
        EXPECT_EQ(col, 1);
    }
}

// All three results are gathered while is_lib is 1, and the flag is reset before any EXPECT, so
// the job is normal again for TearDown. The letters popup is refused with LIB, while entity
// attributes and edit return E_OK but open nothing.
TEST_F(Letr, a_library_matrix_refuses_the_attribute_entries)
{
    dml_data_arg on = DML_ARG("is_lib", 1);
    ASSERT_EQ(dml__data_set(MJOB, &on, 1), E_OK);
    select(1, 1);
    select(0, 1);
    const int e1 = wox__lst_letr_popup(m_num);
    const int e2 = wox__lst_entity_attributes(m_num);
    const int e3 = wox__lst_edit(m_num);
    dml_data_arg off = DML_ARG("is_lib", 0);
    ASSERT_EQ(dml__data_set(MJOB, &off, 1), E_OK);
    EXPECT_EQ(e1, WOX_LST_STATUS_LIB);
    EXPECT_EQ(lst(m_num)->letr.page, -1);
    EXPECT_EQ(e2, E_OK);
    EXPECT_EQ(popup_of(lyr(1, 1)), -1) << "a bell, no popup";
    EXPECT_EQ(e3, E_OK);
    int stpid = NULL_DID, edt_num = -1;
    ASSERT_EQ(wox__lst_stp_id(lst(m_num), "a", &stpid), E_OK);
    ASSERT_EQ(edt__data_find_stp(stpid, &edt_num), E_OK);
    EXPECT_EQ(edt_num, -1) << "no editor";
}

// With step a's head and its row-2 cell selected, edit opens an editor for a that displays that
// layer, and no editor for b.
TEST_F(Letr, edit_opens_the_step_with_the_selected_layers)
{
    select(0, 1);
    select(2, 1);
    ASSERT_EQ(wox__lst_edit(m_num), E_OK);
    settle();
    int stpid = NULL_DID, edt_num = -1;
    ASSERT_EQ(wox__lst_stp_id(lst(m_num), "a", &stpid), E_OK);
    ASSERT_EQ(edt__data_find_stp(stpid, &edt_num), E_OK);
    ASSERT_NE(edt_num, -1);
    int slot = -1;
    ASSERT_EQ(edt__lyr_disp_lyr_of(edt_num, lyr(2, 1), &slot), E_OK);
    EXPECT_NE(slot, -1) << "the selected layer is displayed";
    ASSERT_EQ(wox__lst_stp_id(lst(m_num), "b", &stpid), E_OK);
    ASSERT_EQ(edt__data_find_stp(stpid, &edt_num), E_OK);
    EXPECT_EQ(edt_num, -1) << "nothing selected in b";
}

} // namespace

namespace {

/* The sample job: top's cell of pcb, "Entity attributes ...". */
TEST_F(Page, the_samples_top_cell_opens_its_attributes_popup_read_only)
{
    // The sample's "top" row and "pcb" column are located by name, and their shared cell is
    // selected before the menu action.
    dml_lst_elem row{}, col{};
    bool found = false;
    ASSERT_EQ(dml__lst_find_lyr(LST, "top", &row, &found), E_OK);
    ASSERT_TRUE(found);
    ASSERT_EQ(dml__lst_find_stp(LST, "pcb", &col, &found), E_OK);
    ASSERT_TRUE(found);
    ASSERT_EQ(dml__lst_set_select(LST, row.row, col.col, 1, wox__lst_select_cb), E_OK);
    dml_lst_elem cell{};
    ASSERT_EQ(dml__lst_get_elem(LST, row.row, col.col, &cell), E_OK);
    ASSERT_EQ(cell.type, DML_LST_ENT);
    const int lyrid = cell.u.val;
    ASSERT_EQ(wox__lst_menu_action(lst_num, 303), E_OK);
    settle();
    int pd = -1;
    ASSERT_EQ(gdm__etr_page(lyrid, &pd), E_OK);
    ASSERT_GE(pd, 0);
    // The popup's title names the step and the layer; ok, apply and defaults are disabled, and
    // only close stays usable.
    EXPECT_EQ(text_of("main_title", pd), "Step : pcb, Layer : top");
    for (const char *b : {"ok", "apply", "defaults"}) {
        SCOPED_TRACE(b);
        EXPECT_FALSE(widget(b, pd)->isEnabled());
    }
    EXPECT_TRUE(widget("close", pd)->isEnabled());
    ASSERT_EQ(gdm__etr_close(lyrid), E_OK);
}

} // namespace
