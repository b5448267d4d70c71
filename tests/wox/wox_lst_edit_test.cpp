/* The matrix page's operations behind question boxes and popups, on a job
 * in memory: Delete of rows and columns, Re-arrange, check in and out
 * (answered through the box itself), the sub-type list popup, Input and
 * Output; and double clicks on a step that has no entity. */
#include "wox_lst_mem_fixture.h"

#include "gui/gui_modal_answer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>

using namespace lst_mem;

namespace {

// The exact text of the question box that Delete and Re-arrange rows ask; the tests compare each
// box's text with it as a whole string.
const char *const QUESTION = "The operation cannot be undone. Continue ?";

/* ---- a step without an entity ---- */

TEST_F(Mem, double_clicks_on_a_step_without_an_entity_open_nothing)
{
    /* a second matrix of the job, not its own: its steps have no entities */
    int other = NULL_DID;
    // A second matrix entity under the job, named "other"; the step inserted below is not tied to
    // any step entity, so double clicks on it have nothing to open.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LST, "other", MJOB, 0, &other), E_OK);
    // One step in column 1 and one layer in row 1 give the smallest matrix with both a step head
    // at (0,1) and a cell at (1,1) to click.
    dml_lst_elem s{};
    s.type = DML_LST_STP;
    s.col = 1;
    std::snprintf(s.u.stp.name, sizeof(s.u.stp.name), "ghost");
    ASSERT_EQ(dml__lst_insert(other, &s), E_OK);
    dml_lst_elem l{};
    l.type = DML_LST_LYR;
    l.row = 1;
    std::snprintf(l.u.lyr.name, sizeof(l.u.lyr.name), "x");
    l.u.lyr.type = DML_LYR_TYPE_SIGNAL;
    l.u.lyr.context = DML_LYR_CONTEXT_BOARD;
    ASSERT_EQ(dml__lst_insert(other, &l), E_OK);
    int o_num = -1;
    // The page must be shown before wox__lst_find can return its number, which every later helper
    // call takes.
    ASSERT_EQ(wox__lst_open_shown(other, -1, "product_name", 0), E_OK);
    ASSERT_EQ(wox__lst_find(other, &o_num), E_OK);
    cur = o_num;
    size(W, H, o_num);
    // Editors already open are counted once here, so each case compares against this number
    // instead of zero and editors left by earlier setup don't fail it.
    const int editors = [] {
        int n = 0;
        for (int e = 0; e < EDT_MAX_EDITORS; e++)
            n += edt__data_rec(e) != nullptr;
        return n;
    }();
    struct {
        const char *id;
        int row, col, state;
    } cases[] = {{"the step head", 0, 1, 0}, {"a cell of the step", 1, 1, 0}, {"a cell with shift", 1, 1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The click goes to the centre of the element's box, e.g. a box {100, 20, 200, 50} gives
        // the point (150, 35).
        const auto b = box(c.row, c.col, o_num);
        std::string lines;
        ASSERT_EQ(journal([&] { return double_click((b[0] + b[2]) / 2, (b[1] + b[3]) / 2, c.state, o_num); }, &lines),
                  E_OK);
        // The journal must hold no open_entity line at all, whichever of the three places was
        // clicked.
        EXPECT_EQ(lines.find("open_entity"), std::string::npos) << lines;
        // view_page stays -1 when no Graphic Viewer Popup was opened for the page.
        EXPECT_EQ(lst(o_num)->view_page, -1) << "no popup";
        int n = 0;
        for (int e = 0; e < EDT_MAX_EDITORS; e++)
            n += edt__data_rec(e) != nullptr;
        EXPECT_EQ(n, editors) << "no editor";
    }
}

/* ---- the full modes: questions, popups and commands ---- */

int h_delete_row(int cnum, int)
{
    int lstid = NULL_DID;
    // fields fills lstid and g_int["row"] from the command line; a failing status is raised before
    // the row is used.
    GEN_RAISE(fields(cnum, {}, {"row"}, &lstid));
    return wox__lst_delete_row(lstid, g_int["row"]);
}

int h_delete_col(int cnum, int)
{
    int lstid = NULL_DID;
    GEN_RAISE(fields(cnum, {}, {"col"}, &lstid));
    return wox__lst_delete_col(lstid, g_int["col"]);
}

// Each call of h_show_page appends "kind:job" in call order; Edit::SetUp clears it so every test
// starts empty.
std::vector<std::string> g_shown; /* the Input and Output pages asked for */

int h_show_page(const char *kind, int cnum)
{
    gen_line_arg_struc arg{};
    char *job = nullptr;
    arg.name = "job";
    arg.val.p = &job;
    // Only the job argument is read; a missing job is recorded as "kind:" with nothing after the
    // colon, and the read status becomes the handler's status.
    const int status = gen__line_get_args(cnum, &arg, 1, 0);
    g_shown.push_back(std::string(kind) + ":" + (job ? job : ""));
    if (job)
        GEN_FREE(job);
    return status;
}

int h_input(int cnum, int)
{
    return h_show_page("input", cnum);
}

int h_output(int cnum, int)
{
    return h_show_page("output", cnum);
}

// Field lists for the commands below; each num_fields in the table must match its list's length
// (3, 3 and 1).
gen_line_field_struc f_delete_row[] = {NAME_FIELD("job"), NAME_FIELD("matrix"), INT_FIELD("row")};
gen_line_field_struc f_delete_col[] = {NAME_FIELD("job"), NAME_FIELD("matrix"), INT_FIELD("col")};
gen_line_field_struc f_show_page[] = {NAME_FIELD("job")};
gen_line_comm_struc edit_table[] = {
    {.name = "matrix_delete_row", .rtn = h_delete_row, .fields = f_delete_row, .num_fields = 3, .view_ok = 1},
    {.name = "matrix_delete_col", .rtn = h_delete_col, .fields = f_delete_col, .num_fields = 3, .view_ok = 1},
    {.name = "input_show_page", .rtn = h_input, .fields = f_show_page, .num_fields = 1, .view_ok = 1},
    {.name = "output_show_page", .rtn = h_output, .fields = f_show_page, .num_fields = 1, .view_ok = 1},
};

class Edit : public Mem
{
protected:
    void SetUp() override
    {
        Mem::SetUp();
        // The flag outlives each test, so full_modes receives the same flag on every SetUp of
        // Edit.
        static bool registered = false;
        full_modes(edit_table, 4, &registered);
        // Cleared after full_modes so pages recorded by earlier tests don't show up in this one.
        g_shown.clear();
    }
    /* Answers the next question box with Ok or Cancel, keeping its text
     * ("<none>" until a box came). */
    std::string asked;
    void answer(bool ok)
    {
        asked = "<none>";
        // The handler is set before run_menu, because the box blocks inside the menu action; it
        // keeps the box's text and then presses Ok or Cancel.
        onModalOf<QMessageBox>([this, ok](QMessageBox *box) {
            asked = box->text().toStdString();
            box->button(ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
        });
    }
    /* A menu item answered yes or no: its status, journal and printed lines. */
    int menu(int id, bool ok, std::string *lines, std::string *printed)
    {
        answer(ok);
        return run_menu(id, lines, printed);
    }
    /* A menu item that must ask nothing: a box it opens fails the test. */
    int menu_unasked(int id, std::string *lines, std::string *printed)
    {
        asked = "<none>";
        // The guard lives for the whole of run_menu, so any box the action opens fails the test.
        const NoModal unasked;
        return run_menu(id, lines, printed);
    }
    int run_menu(int id, std::string *lines, std::string *printed)
    {
        // Stdout is captured so the lines the action prints can be compared exactly; settle runs
        // only after the capture ends.
        testing::internal::CaptureStdout();
        const int status = journal([&] { return wox__lst_menu_action(m_num, id); }, lines);
        *printed = testing::internal::GetCapturedStdout();
        settle();
        return status;
    }
    /* The names of the step columns or of the layer rows in matrix order. */
    std::vector<std::string> names(bool layers)
    {
        std::vector<std::string> out;
        int rows = 0, cols = 0;
        EXPECT_EQ(dml__lst_size(MLST, &rows, &cols), E_OK);
        // Index 0 is skipped: row 0 holds the step heads and column 0 the layer heads. Layers are
        // read down column 0 and steps along row 0, and elements of any other type are left out.
        for (int i = 1; i < (layers ? rows : cols); i++) {
            dml_lst_elem e{};
            EXPECT_EQ(dml__lst_get_elem(MLST, layers ? i : 0, layers ? 0 : i, &e), E_OK);
            if (e.type == (layers ? DML_LST_LYR : DML_LST_STP))
                out.push_back(layers ? e.u.lyr.name : e.u.stp.name);
        }
        return out;
    }
    std::vector<std::string> layer_names()
    {
        return names(true);
    }
    std::vector<std::string> step_names()
    {
        return names(false);
    }
    /* The sub-type list popup, null when none is shown. */
    static QWidget *sub_type_popup()
    {
        // The popup is found by its title; the visibility check skips a popup that was closed
        // earlier but still exists.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Layer Sub Type")
                return w;
        return nullptr;
    }
    static QAbstractButton *button(QWidget *popup, const char *text)
    {
        for (QAbstractButton *b : popup->findChildren<QAbstractButton *>())
            if (b->text().trimmed() == text)
                return b;
        return nullptr;
    }
};

TEST_F(Edit, delete_asks_and_on_yes_removes_the_selected_rows_and_columns_and_redraws)
{
    /* several selected rows are each found again after the one before is
     * gone; rows go before columns */
    struct {
        const char *id;
        std::vector<std::string> layers, steps; /* selected, in this order */
        int rows, cols;                         /* commands issued */
    } cases[] = {
        {"a layer row", {"l3"}, {}, 1, 0},
        {"two adjacent rows", {"l1", "l2"}, {}, 2, 0},
        {"a row and a column", {"l5"}, {"b"}, 1, 1},
        {"a step column", {}, {"a"}, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The names are taken before anything is selected; they are both the expected result after
        // Cancel and the base for what is left after Ok.
        const auto layers = layer_names(), steps = step_names();
        // The first click selects plainly and every later one uses state 1, so it adds to the
        // selection instead of replacing it.
        int state = 0;
        for (const std::string &name : c.layers) {
            ASSERT_EQ(click_in(layer(name.c_str()).row, 0, 1, state), E_OK);
            state = 1;
        }
        for (const std::string &name : c.steps) {
            const auto at = std::find(steps.begin(), steps.end(), name);
            ASSERT_NE(at, steps.end());
            // The column is the name's place among the step names plus 1, e.g. "a" first in the
            // list gives column 1.
            ASSERT_EQ(click_in(0, (int)(at - steps.begin()) + 1, 1, state), E_OK);
            state = 1;
        }
        // Taken before the menu, to show that the Cancel answer redraws nothing.
        const QImage shown = image(m_num);

        std::string lines, printed;
        // Item 202 is Delete; it is answered Cancel first and Ok below.
        ASSERT_EQ(menu(202, false, &lines, &printed), E_OK);
        EXPECT_EQ(asked, QUESTION);
        EXPECT_EQ(layer_names(), layers) << "no: unchanged";
        EXPECT_EQ(step_names(), steps) << "no: unchanged";
        EXPECT_EQ(lines.find("matrix_delete"), std::string::npos) << lines;
        EXPECT_EQ(image(m_num), shown) << "nothing redrawn";

        ASSERT_EQ(menu(202, true, &lines, &printed), E_OK);
        EXPECT_EQ(asked, QUESTION);
        // Each selected name is removed once from the names taken before, giving the rows and
        // columns that must be left.
        auto left_layers = layers, left_steps = steps;
        for (const std::string &name : c.layers)
            left_layers.erase(std::find(left_layers.begin(), left_layers.end(), name));
        for (const std::string &name : c.steps)
            left_steps.erase(std::find(left_steps.begin(), left_steps.end(), name));
        EXPECT_EQ(layer_names(), left_layers) << "yes: gone";
        EXPECT_EQ(step_names(), left_steps) << "yes: gone";
        // One delete command per selected row and column, but a single matrix_refresh for all of
        // them.
        EXPECT_EQ(count_of(lines, "matrix_delete_row,job=mem"), c.rows) << lines;
        EXPECT_EQ(count_of(lines, "matrix_delete_col,job=mem"), c.cols) << lines;
        EXPECT_EQ(count_of(lines, "matrix_refresh"), 1) << lines;
        /* what the window shows is the matrix without them, drawn whole */
        const QImage redrawn = image(m_num);
        EXPECT_NE(redrawn, shown);
        // A full redraw must give the same picture, so the drawing done after the delete matches
        // drawing the matrix whole.
        ASSERT_EQ(wox__lst_draw_all(m_num), E_OK);
        EXPECT_EQ(image(m_num), redrawn);
    }
}

TEST_F(Edit, delete_without_a_selection_asks_nothing)
{
    std::string lines, printed;
    // With nothing selected the action returns WOX_LST_STATUS_NONE, and all 13 layer rows stay.
    EXPECT_EQ(menu_unasked(202, &lines, &printed), WOX_LST_STATUS_NONE);
    EXPECT_EQ(asked, "<none>");
    EXPECT_EQ(layer_names().size(), 13u);
}

TEST_F(Edit, rearrange_and_check_in_or_out_reach_the_full_system_only_on_yes)
{
    // The check in and out questions name the job, so the expected text is built from n_jobs.
    const std::string job = "mem" + std::to_string(n_jobs);
    struct {
        const char *id;
        int item;
        std::string question;
        const char *stub;
    } cases[] = {
        {"Re-arrange rows", 301, QUESTION, "***** STUB ***** wox__comm_exec_matrix_auto_rows *****\n"},
        {"Check out", 120, "Checking Out " + job + " . Continue ?",
         "***** STUB ***** csn__lock_checkinout_comm *****\n"},
        {"Check in", 121, "Checking In " + job + " . Continue ?", "***** STUB ***** csn__lock_checkinout_comm *****\n"},
    };
    const auto before = layer_names();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::string lines, printed;
        // On Cancel nothing is printed; on Ok exactly one stub line is printed. In neither case do
        // the layer rows change.
        ASSERT_EQ(menu(c.item, false, &lines, &printed), E_OK);
        EXPECT_EQ(asked, c.question);
        EXPECT_EQ(printed, "");
        ASSERT_EQ(menu(c.item, true, &lines, &printed), E_OK);
        EXPECT_EQ(asked, c.question);
        EXPECT_EQ(printed, c.stub);
        EXPECT_EQ(layer_names(), before);
    }
}

TEST_F(Edit, input_and_output_ask_for_their_pages_with_the_job)
{
    const std::string job = "mem" + std::to_string(n_jobs);
    // Items 304 and 305 run the input and output handlers registered above, which record the job
    // each was given.
    ASSERT_EQ(wox__lst_menu_action(m_num, 304), E_OK);
    ASSERT_EQ(wox__lst_menu_action(m_num, 305), E_OK);
    EXPECT_EQ(g_shown, (std::vector<std::string>{"input:" + job, "output:" + job}));
}

TEST_F(Edit, the_sub_type_list_offers_the_names_of_the_type_and_its_choice_fills_the_field)
{
    int color = 0;
    // Two names are added to the signal type's colour list, so the popup for a signal layer must
    // offer them.
    ASSERT_EQ(dml__lst_lyr_color(MLST, "core", DML_LYR_TYPE_SIGNAL, 123456, 0, &color), E_OK);
    ASSERT_EQ(dml__lst_lyr_color(MLST, "prepreg", DML_LYR_TYPE_SIGNAL, 654321, 0, &color), E_OK);
    const int page = pd(m_num);

    /* without a current element nothing opens */
    ASSERT_EQ(wox__lst_sub_type_list_cb(page, "lyr_sub_type", nullptr), E_OK);
    EXPECT_EQ(sub_type_popup(), nullptr);

    // With l2 current, the list offers the names of l2's type.
    ASSERT_EQ(click_in(layer("l2").row, 0), E_OK);
    ASSERT_EQ(wox__lst_sub_type_list_cb(page, "lyr_sub_type", nullptr), E_OK);
    QWidget *popup = sub_type_popup();
    ASSERT_NE(popup, nullptr);
    QListWidget *list = popup->findChild<QListWidget *>();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); i++)
        items.push_back(list->item(i)->text().toStdString());
    ASSERT_NE(std::find(items.begin(), items.end(), "core"), items.end());
    ASSERT_NE(std::find(items.begin(), items.end(), "prepreg"), items.end());
    EXPECT_TRUE(list->selectedItems().isEmpty()) << "nothing preselected";

    /* a click on "prepreg" as the user makes it */
    const auto found = list->findItems("prepreg", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    const QPoint at = list->visualItemRect(found[0]).center();
    // A press and then a release at the item's centre; the press carries the left button in its
    // buttons and the release carries none.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent ev(t, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                       t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &ev);
    }
    ASSERT_TRUE(found[0]->isSelected());
    QAbstractButton *ok = button(popup, "Ok");
    ASSERT_NE(ok, nullptr);
    // The Ok click is captured because it prints the save-job stub line.
    testing::internal::CaptureStdout();
    ok->click();
    const std::string printed = testing::internal::GetCapturedStdout();
    settle();
    EXPECT_EQ(sub_type_popup(), nullptr) << "closed";
    EXPECT_EQ(field("lyr_sub_type", page), "prepreg");
    /* the sub type itself is set by the full system, a stub here */
    EXPECT_EQ(printed, "***** STUB ***** wox__comm_exec_save_job *****\n");

    /* "Clear" with nothing chosen empties the field */
    ASSERT_EQ(wox__lst_sub_type_list_cb(page, "lyr_sub_type", nullptr), E_OK);
    popup = sub_type_popup();
    ASSERT_NE(popup, nullptr);
    // The popup opens with nothing selected, so Clear here empties the field; its printed output
    // is discarded.
    QAbstractButton *clear = button(popup, "Clear");
    ASSERT_NE(clear, nullptr);
    testing::internal::CaptureStdout();
    clear->click();
    testing::internal::GetCapturedStdout();
    settle();
    EXPECT_EQ(sub_type_popup(), nullptr) << "closed";
    EXPECT_EQ(field("lyr_sub_type", page), "");

    /* a mask layer: the names of its type, "wire_bonding" left out */
    ASSERT_EQ(dml__lst_lyr_color(MLST, "wire_bonding", DML_LYR_TYPE_MASK, 111111, 0, &color), E_OK);
    ASSERT_EQ(dml__lst_lyr_color(MLST, "solder", DML_LYR_TYPE_MASK, 222222, 0, &color), E_OK);
    ASSERT_EQ(click_in(layer("m").row, 0), E_OK);
    ASSERT_EQ(wox__lst_sub_type_list_cb(page, "lyr_sub_type", nullptr), E_OK);
    popup = sub_type_popup();
    ASSERT_NE(popup, nullptr);
    list = popup->findChild<QListWidget *>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->findItems("solder", Qt::MatchExactly).size(), 1);
    EXPECT_EQ(list->findItems("wire_bonding", Qt::MatchExactly).size(), 0);
    EXPECT_EQ(list->findItems("core", Qt::MatchExactly).size(), 0);
    // Close shuts the popup; the test only requires that none is shown afterwards.
    button(popup, "Close")->click();
    settle();
    EXPECT_EQ(sub_type_popup(), nullptr);
}

} // namespace
