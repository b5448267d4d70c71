/* The spreadsheet table on a 10-row fixture: the row popup's copy, cut,
 * paste and insert; list cells and their chooser; the search bar; the table
 * calls (columns by label, cells by value record, control codes). */
#include "../gen/gen_report_capture.h"
#include "gui_test_app.h"

#include <QHeaderView>
#include <QTimer>
#include <string>
#include <vector>

namespace
{

/* The row popup as the user meets it: its states when it opens, and the
 * entry the user then chooses (none for 0). */
int popupChoice = 0;
// Counts calls to fakePopup. The test for the switched-off popup expects this count to stay
// unchanged after a right click.
int popupOpened = 0;
// Taken from popup entries 20 and 11 at the moment the popup opens, before any choice runs, so the
// tests see the states the user would meet.
bool pasteEnabled = false, insertCopiedEnabled = false;
// fakePopup gets only the QMenu, so SetUp stores the fixture's table here for it to reach the
// actions.
ZTableExt *popupTable = nullptr;
// Installed as ZTableExt::runPopup in SetUp. Instead of showing the menu, it records the entry
// states and triggers the chosen entry at once. The effect of the entry is therefore done by the
// time click returns.
void fakePopup(QMenu *)
{
    popupOpened++;
    // The states are read before the trigger so a choice made in the same popup cannot change what
    // is recorded.
    pasteEnabled = popupTable->popupAction(20)->isEnabled();
    insertCopiedEnabled = popupTable->popupAction(11)->isEnabled();
    if (popupChoice)
        popupTable->popupAction(popupChoice)->trigger();
}

std::vector<std::string> informed;
// Installed as ZTableExt::inform. Each message is kept as "caption|text" so a test can compare the
// exact list, e.g. "Search|Finished searching the table".
void fakeInform(QWidget *, const QString &caption, const QString &text)
{
    informed.push_back((caption + "|" + text).toStdString());
}

std::vector<int> reasons;
// Registered through control code 29 in SetUp, and only the third argument is kept. One cut gives
// {3}; a copy then a paste gives {1, 2}.
void noteOperation(void *, int, int reason)
{
    reasons.push_back(reason);
}

const char *kinds[] = {"one", "two", "three"};
const char *letters[] = {"a", "b", "c"};
// Name column record. The third field is the alignment character that made_from_column_records
// varies in its aligns loop.
gui_qt_table_textf_struc nameData = {"", 0, '!', ';'};
// Three options. A new row shows kinds[0] "one", and a kind 1 value of 2 shows "three".
gui_qt_table_combo_struc kindData = {3, kinds, 0};
// Three entries. The chooser test shows the third field is the selection mode (1 multi, 2
// extended). The texts "1;3" and "\"a\";\"c\"" both stand for indexes 0 and 2.
gui_qt_table_list_struc listData = {3, letters, 1, 1, 0};
gui_qt_table_button_struc checkData = {"on", 0, 2};

// Builds one enabled column record. A zero-initialised record {} ends each array; a first record
// of type 0 gives a table with no columns.
gui_qt_table_col_struc col(int type, const char *label, const void *data)
{
    gui_qt_table_col_struc c{};
    c.type = type;
    c.label = label;
    c.type_data = data;
    c.enabled = 1;
    return c;
}

// Table with the columns Name, Kind, Items, On and Form, holding ten rows named r0..r9. The popup
// and message hooks are replaced by the fakes above, and the operation callback is registered.
class Table : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testApp();
        // The globals outlive each test, so they are reset here before the next table is made.
        informed.clear();
        reasons.clear();
        popupChoice = 0;
        popupOpened = 0;
        // The hooks are set before any click so that a right click runs fakePopup and not a real
        // menu. TearDown clears them again.
        ZTableExt::runPopup = fakePopup;
        ZTableExt::inform = fakeInform;
        host = new QWidget;
        const gui_qt_table_col_struc cols[] = {col(GUI_QT_TABLE_TEXTF, "Name", &nameData),
                                               col(GUI_QT_TABLE_OPTION, "Kind", &kindData),
                                               col(GUI_QT_TABLE_LIST, "Items", &listData),
                                               col(GUI_QT_TABLE_BUTTON, "On", &checkData),
                                               col(GUI_QT_TABLE_FORM, "Form", nullptr),
                                               {}};
        void *h = nullptr;
        ASSERT_EQ(gui__qt_table_create(host, cols, &h), 0);
        // gui__qt_table_create returns an opaque handle; zWidget turns it into the table widget.
        t = static_cast<ZTableExt *>(zWidget(h));
        popupTable = t;
        ASSERT_EQ(gui__qt_table_control(t, 29, reinterpret_cast<void *>(noteOperation)), 0);
        // Each control 0 call appends one row and writes the new count. After call r the table
        // must hold r + 1 rows, and the row is then named "r<r>" so that moves can be traced by
        // name.
        for (int r = 0; r < 10; r++) {
            int rows = 0;
            ASSERT_EQ(gui__qt_table_control(t, 0, &rows), 0);
            ASSERT_EQ(rows, r + 1);
            setText(r, ("r" + std::to_string(r)).c_str());
        }
        // Both the host and the container are sized so all ten rows fall inside the viewport;
        // click asserts this for the row it hits.
        host->resize(700, 900);
        t->parentWidget()->resize(700, 900);
        host->show();
        // Lets show and layout take effect before tests read cell geometry.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        delete host;
        // Cleared so that no later code calls the fakes, whose popupTable now points at a deleted
        // table.
        ZTableExt::runPopup = nullptr;
        ZTableExt::inform = nullptr;
    }

    void setText(int row, const char *text)
    {
        // Kind 3 is a text value, with the char pointer carried in value1 as an intptr_t.
        gui_qt_table_value_struc v = {3, reinterpret_cast<intptr_t>(text), 0, 0, 0};
        ASSERT_EQ(gui__qt_table_set_cell(t, row, "Name", &v), 0);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (int r = 0; r < t->rowCount(); r++)
            out.push_back(t->item(r, 0) ? t->item(r, 0)->text().toStdString() : "?");
        return out;
    }
    // rows({0, 1, 5}) gives {"r0", "r1", "r5"}, the names expected after rows move.
    static std::vector<std::string> rows(std::initializer_list<int> ids)
    {
        std::vector<std::string> out;
        for (int i : ids)
            out.push_back("r" + std::to_string(i));
        return out;
    }
    // The message label belongs to the ZTableContainer that parents the table.
    QString status() const { return static_cast<ZTableContainer *>(t->parentWidget())->lblMsg->text(); }
    void click(int row, Qt::MouseButton b)
    {
        // Press and release land at the centre of the row's column 0 cell.
        const QRect r = t->visualItemRect(t->item(row, 0));
        ASSERT_TRUE(t->viewport()->rect().contains(r.center()));
        sendMouse(t->viewport(), QEvent::MouseButtonPress, r.center(), b);
        sendMouse(t->viewport(), QEvent::MouseButtonRelease, r.center(), b);
    }
    /* Opens the popup on a row and chooses an entry. */
    void choose(int row, int id)
    {
        // fakePopup reads popupChoice during the right click. It is reset afterwards so a later
        // plain right click only opens the popup.
        popupChoice = id;
        click(row, Qt::RightButton);
        popupChoice = 0;
    }
    void selectRows(std::initializer_list<int> ids)
    {
        // Cleared first so the selection holds exactly the listed rows.
        t->clearSelection();
        for (int r : ids)
            t->selectRow(r, true);
    }

    QWidget *host = nullptr;
    ZTableExt *t = nullptr;
};

} // namespace

TEST_F(Table, made_from_column_records)
{
    // Five records before the terminator give five columns. The list column's prototype is its
    // chooser, hidden until it is used.
    EXPECT_EQ(t->columnCount(), 5);
    EXPECT_STREQ(t->parentWidget()->metaObject()->className(), "ZTableContainer");
    EXPECT_EQ(t->parentWidget()->objectName(), "tableContainer");
    EXPECT_EQ(gui__qt_table_column_index(t, "Items"), 2);
    EXPECT_FALSE(t->column(2).prototype->isVisible());
    EXPECT_EQ(t->column(4).prototype->objectName(), "zform");
    EXPECT_STREQ(t->cellWidget(0, 4)->metaObject()->className(), "ZTableZForm");
    EXPECT_EQ(t->item(0, 1)->text(), "one");

    /* a first record of type 0 gives no columns */
    const gui_qt_table_col_struc none[] = {{}};
    void *h = nullptr;
    ASSERT_EQ(gui__qt_table_create(host, none, &h), 0);
    EXPECT_EQ(static_cast<QTableWidget *>(zWidget(h))->columnCount(), 0);
    EXPECT_FALSE(static_cast<ZTableExt *>(zWidget(h))->modified);

    /* "$" centres a text field's cells, other characters keep the default */
    const struct {
        char align;
        int horizontal;
    } aligns[] = {{'$', Qt::AlignHCenter}, {'"', Qt::AlignRight}, {'x', Qt::AlignLeft}};
    for (const auto &a : aligns) {
        SCOPED_TRACE(a.align);
        gui_qt_table_textf_struc x = {"t", 0, a.align, ';'};
        const gui_qt_table_col_struc cols[] = {col(GUI_QT_TABLE_TEXTF, "T", &x), {}};
        ASSERT_EQ(gui__qt_table_create(host, cols, &h), 0);
        ZTableExt *s = static_cast<ZTableExt *>(zWidget(h));
        // Adds the one row that the checks need; a new cell shows the field's first entry "t".
        gui__qt_table_control(s, 0, nullptr);
        // Only the horizontal flags are compared, so any vertical alignment is ignored.
        EXPECT_EQ(int(s->item(0, 0)->textAlignment()) & Qt::AlignHorizontal_Mask, a.horizontal);
        EXPECT_EQ(s->item(0, 0)->text(), "t");
    }

    /* a label that occurs twice addresses the leftmost column */
    const gui_qt_table_col_struc twice[] = {col(GUI_QT_TABLE_TEXTF, "Same", &nameData),
                                            col(GUI_QT_TABLE_BUTTON, "Same", &checkData), {}};
    ASSERT_EQ(gui__qt_table_create(host, twice, &h), 0);
    // These calls take the handle h directly, where the fixture passes the widget.
    gui__qt_table_control(h, 0, nullptr);
    gui_qt_table_value_struc v = {};
    ASSERT_EQ(gui__qt_table_get_cell(h, 0, "Same", &v), 0);
    // Kind 3 is the text kind; the button column reads back as kind 4. So "Same" resolved to
    // column 0.
    EXPECT_EQ(v.kind, 3);
    EXPECT_EQ(v.done, 1);

    report_capture cap;
    // An unknown label fails with status 30501 while report_capture holds the error report.
    EXPECT_EQ(gui__qt_table_get_cell(h, 0, "Missing", &v), 30501);
}

TEST_F(Table, cut_rows)
{
    // Popup entry 6 on the selected rows 2-4 removes them: 10 - 3 = 7 rows remain and three rows
    // stay in the buffer. The callback sees one operation.
    selectRows({2, 3, 4});
    choose(2, 6);
    EXPECT_EQ(status(), "3 rows were cut. Total number of rows: 7");
    EXPECT_EQ(names(), rows({0, 1, 5, 6, 7, 8, 9}));
    EXPECT_EQ(reasons, std::vector<int>{3});
    EXPECT_EQ(t->bufferRows(), 3);
}

TEST_F(Table, paste_to_current_overwrites_and_appends)
{
    selectRows({0, 1, 2, 3});
    // Entry 5 copies the four selected rows. Entry 7 on row 8 then pastes from that row: rows 8
    // and 9 are overwritten with r0 and r1, and r2 and r3 are appended, giving 12 rows. The status
    // names the 1-based row 9.
    choose(0, 5);
    EXPECT_EQ(status(), "4 selected rows were copied to buffer");
    t->clearSelection();
    choose(8, 7);
    EXPECT_EQ(names(), rows({0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3}));
    EXPECT_EQ(status(), "Buffer was pasted to row number 9");
    EXPECT_EQ(reasons, (std::vector<int>{1, 2}));
}

TEST_F(Table, insert_copied_rows_moves_the_rest_down)
{
    selectRows({0, 1, 2, 3});
    choose(0, 5);
    t->clearSelection();
    // Entry 11 on row 2 inserts the four buffered rows before it: 10 + 4 = 14 rows, with r2..r9
    // moved down by four.
    choose(2, 11);
    EXPECT_EQ(names(), rows({0, 1, 0, 1, 2, 3, 2, 3, 4, 5, 6, 7, 8, 9}));
    /* the nested-form cells stay where they were */
    for (int r = 0; r < t->rowCount(); r++)
        EXPECT_STREQ(t->cellWidget(r, 4)->metaObject()->className(), "ZTableZForm") << r;
    EXPECT_TRUE(informed.empty());
}

TEST_F(Table, paste_into_an_empty_table_starts_at_row_0)
{
    selectRows({3, 4, 5, 6});
    // Control 1 copies the selected rows 3-6, control 4 selects all rows and control 6 removes
    // them. Control 2 then pastes into the empty table, starting at row 0.
    ASSERT_EQ(gui__qt_table_control(t, 1, nullptr), 0);
    ASSERT_EQ(gui__qt_table_control(t, 4, nullptr), 0);
    ASSERT_EQ(gui__qt_table_control(t, 6, nullptr), 0);
    ASSERT_EQ(t->rowCount(), 0);
    ASSERT_EQ(gui__qt_table_control(t, 2, nullptr), 0);
    EXPECT_EQ(names(), rows({3, 4, 5, 6}));
}

TEST_F(Table, popup_opens_on_the_right_button_and_pastes_after_a_copy)
{
    // A left click opens nothing. The first right click comes while the buffer is empty, so paste
    // (20) and insert copied (11) are off.
    click(1, Qt::LeftButton);
    EXPECT_EQ(popupOpened, 0);

    click(1, Qt::RightButton);
    EXPECT_EQ(popupOpened, 1);
    EXPECT_FALSE(pasteEnabled);
    EXPECT_FALSE(insertCopiedEnabled);

    /* the right button selects the row it opens on */
    choose(1, 5);
    EXPECT_EQ(status(), "1 selected rows were copied to buffer");
    // Once one row is in the buffer, the next popup enables both entries.
    click(5, Qt::RightButton);
    EXPECT_TRUE(pasteEnabled);
    EXPECT_TRUE(insertCopiedEnabled);

    /* without a selection the current row is copied */
    t->clearSelection();
    t->setCell(3, 0);
    // Control 1 with no selection copies the current row set by setCell(3, 0). The status gives it
    // 1-based, as row 4.
    ASSERT_EQ(gui__qt_table_control(t, 1, nullptr), 0);
    EXPECT_EQ(status(), "Row number 4 was copied to buffer");

    /* switched off by the table calls */
    unsigned char off = 0;
    // Control 20 with 0 switches the popup off. The three right clicks before it leave the count
    // at 3, and the click after it adds none.
    ASSERT_EQ(gui__qt_table_control(t, 20, &off), 0);
    click(5, Qt::RightButton);
    EXPECT_EQ(popupOpened, 3);
}

TEST_F(Table, deferred_go_to_row_takes_kind_0_only)
{
    t->setCell(1, 0);
    ZTableCellEvent other(1, 5);
    // An event built with (1, 5) and sent directly leaves the current row at 1.
    QCoreApplication::sendEvent(t, &other);
    EXPECT_EQ(t->currentRow(), 1);
    int row = 6;
    // Control 22 only posts the move. Delivering just the ZEV_CELL_UPDATE events for t is what
    // moves the current row to 6.
    ASSERT_EQ(gui__qt_table_control(t, 22, &row), 0);
    QCoreApplication::sendPostedEvents(t, ZEV_CELL_UPDATE);
    EXPECT_EQ(t->currentRow(), 6);
}

TEST_F(Table, row_copies_skip_the_nested_form_column)
{
    // Row 1's form widget is kept so the test can check the copy leaves it in place.
    QWidget *form1 = t->cellWidget(1, 4);
    ASSERT_EQ(gui__qt_table_copy_row(t, 0, 1), 0);
    EXPECT_EQ(t->item(1, 0)->text(), "r0");
    EXPECT_EQ(t->cellWidget(1, 4), form1);
    EXPECT_TRUE(informed.empty());

    /* a copy across columns is refused */
    t->copyCell(0, 0, 1, 1);
    EXPECT_EQ(informed, std::vector<std::string>{"Table Exception|Cannot copy cells\nfrom different columns"});

    // Appends a copy of row 3 at the end. Row 40 does not exist, so that call fails with 30501.
    ASSERT_EQ(gui__qt_table_duplicate_row(t, 3), 0);
    EXPECT_EQ(names().back(), "r3");
    report_capture cap;
    EXPECT_EQ(gui__qt_table_duplicate_row(t, 40), 30501);
}

TEST_F(Table, selecting_all_rows_of_an_empty_table_keeps_reporting)
{
    // Static because a captureless lambda converted to a function pointer cannot capture; unary +
    // forces that conversion for control 24.
    static std::vector<int> seen;
    seen.clear();
    gui__qt_table_control(t, 24, reinterpret_cast<void *>(+[](void *, int row, int) { seen.push_back(row); }));
    gui__qt_table_control(t, 4, nullptr);
    gui__qt_table_control(t, 6, nullptr);
    ASSERT_EQ(t->rowCount(), 0);
    // Select all on a table with zero rows still sets its status.
    gui__qt_table_control(t, 4, nullptr);
    EXPECT_EQ(status(), "All rows were selected");
    // Two control 0 calls add rows 0 and 1. The left click on row 1 must then still reach the row
    // callback, which shows the empty-table select did not stop reporting.
    gui__qt_table_control(t, 0, nullptr);
    gui__qt_table_control(t, 0, nullptr);
    seen.clear();
    click(1, Qt::LeftButton);
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 1);
}

TEST_F(Table, list_cells_preselect_and_write_back)
{
    ListBoxPopup *d = static_cast<ListBoxPopup *>(t->column(2).prototype);
    const struct {
        const char *text;
        std::vector<int> selected;
    } cases[] = {{"\"a\";\"c\"", {0, 2}}, {"1;3", {0, 2}}, {"x;y", {}}, {"\"z\"", {}}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.text);
        d->selectFromText(k.text, ';');
        std::vector<int> got;
        for (int i = 0; i < d->list->count(); i++)
            if (d->list->item(i)->isSelected())
                got.push_back(i);
        EXPECT_EQ(got, k.selected);
    }

    /* the user opens the chooser from the cell and takes the indexes */
    t->item(4, 2)->setText("\"a\";\"c\"");
    t->editItem(t->item(4, 2));
    // editItem opens the cell editor, a child of the viewport. Its tip lists the selected texts
    // one per line.
    ListBoxCell *cell = t->viewport()->findChild<ListBoxCell *>("listboxCell");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->lineEdit->tipText(), "a\nc");
    QString caption;
    bool preselected = false;
    // preselected is true right after pushButton->click returns, so this timer runs inside the
    // click. It reads the chooser while it is open and closes it with pbCloseIndexes.
    QTimer::singleShot(0, [&]() {
        caption = d->windowTitle();
        preselected = d->list->item(0)->isSelected() && !d->list->item(1)->isSelected() &&
                      d->list->item(2)->isSelected();
        d->pbCloseIndexes->click();
    });
    // Cleared so the check below shows that the chooser itself marked the table modified.
    t->modified = false;
    cell->pushButton->click();
    EXPECT_TRUE(preselected);
    // The caption names row 4 as "Row #5", followed by the column label.
    EXPECT_EQ(caption, "Row #5 Items");
    EXPECT_EQ(cell->text(), "1;3");
    EXPECT_TRUE(t->modified);
    // Moving the current cell writes the editor's text back to the item.
    t->setCurrentCell(0, 0);
    EXPECT_EQ(t->item(4, 2)->text(), "1;3");

    /* the cell's value: texts and indexes */
    gui_qt_table_value_struc v = {};
    ASSERT_EQ(gui__qt_table_get_cell(t, 4, "Items", &v), 0);
    // A list value has kind 2. value2 is the count, value3 the char** of texts and value1 the int*
    // of 0-based indexes, so the second index for "c" is 2.
    ASSERT_EQ(v.kind, 2);
    ASSERT_EQ(v.value2, 2);
    EXPECT_STREQ(reinterpret_cast<char **>(v.value3)[0], "a");
    EXPECT_STREQ(reinterpret_cast<char **>(v.value3)[1], "c");
    EXPECT_EQ(reinterpret_cast<int *>(v.value1)[1], 2);
    // Resets the value and sets its kind back to 0.
    ASSERT_EQ(gui__qt_table_value_reset(&v), 0);
    EXPECT_EQ(v.kind, 0);
}

TEST_F(Table, list_cells_give_at_most_1000_entries)
{
    std::vector<std::string> names(1200);
    std::vector<const char *> texts(1200);
    std::vector<int> all(1200);
    for (int i = 0; i < 1200; i++) {
        names[i] = "e" + std::to_string(i);
        texts[i] = names[i].c_str();
        all[i] = i;
    }
    gui_qt_table_list_struc big = {1200, texts.data(), 1, 0, 0};
    // Replaces column 2 with a 1200-entry list. list_count still reports all 1200 entries.
    ASSERT_EQ(gui__qt_table_set_column(t, 2, col(GUI_QT_TABLE_LIST, "Items", &big), 1), 0);
    int count = 0;
    ASSERT_EQ(gui__qt_table_list_count(t, 0, "Items", &count), 0);
    EXPECT_EQ(count, 1200);
    // Selects all 1200 entries through a kind 2 value with an index array.
    gui_qt_table_value_struc v = {2, reinterpret_cast<intptr_t>(all.data()), 1200, 0, 0};
    ASSERT_EQ(gui__qt_table_set_cell(t, 0, "Items", &v), 0);
    report_capture cap;
    ASSERT_EQ(gui__qt_table_get_cell(t, 0, "Items", &v), 0);
    // Reading the cell back gives only the first 1000 texts and reports an error. find_list_item
    // still searches the whole list and finds "e700" at 700.
    EXPECT_EQ(v.value2, 1000);
    EXPECT_TRUE(cap.has("ERROR|Table: num list elements is limited to 1000")) << cap.all();
    char **got = reinterpret_cast<char **>(v.value3);
    EXPECT_STREQ(got[0], "e0");
    EXPECT_STREQ(got[999], "e999");
    int at = -2;
    ASSERT_EQ(gui__qt_table_find_list_item(t, "Items", "e700", &at), 0);
    EXPECT_EQ(at, 700);
}

TEST_F(Table, list_chooser_selection_texts)
{
    const char *six[] = {"e1", "e2", "e3", "e4", "e5", "e6"};
    const struct {
        const char *id;
        int mode;
        std::vector<int> picked;
        int quoted;
        const char *text;
    } cases[] = {
        {"extended fills the gap", 2, {1, 4}, 1, "\"e2\";\"e3\";\"e4\";\"e5\""},
        {"multi by numbers", 1, {0, 2}, 0, "1;3"},
        {"multi quoted", 1, {0, 2}, 1, "\"e1\";\"e3\""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        gui_qt_table_list_struc x = {0, nullptr, k.mode, 0, 0};
        void *c = nullptr;
        ASSERT_EQ(gui__qt_list_popup_create(host, "chooser", 1, "Pick", &x, &c), 0);
        ASSERT_EQ(gui__qt_list_popup_set_items(c, six, 6), 0);
        ASSERT_EQ(gui__qt_list_popup_select_indexes(c, k.picked.data(), (int)k.picked.size()), 0);
        char *text = nullptr;
        ASSERT_EQ(gui__qt_list_popup_get_text(c, &text, k.quoted), 0);
        EXPECT_STREQ(text, k.text);
        // The text is allocated by the call and released here.
        GEN_FREE(text);
    }
    report_capture cap;
    char *text = nullptr;
    // A table is passed where a chooser is expected, so the class check fails with 30501.
    EXPECT_EQ(gui__qt_list_popup_get_text(t, &text, 1), 30501);
    EXPECT_TRUE(cap.has("(((QObject*)listboxpopup)->isA(\"ListBoxPopup\")) at "));
}

TEST_F(Table, search_bar)
{
    setText(2, "ab");
    setText(5, "abc");
    setText(7, "AB");
    t->showSearch(host);
    ZTableZSearch *s = t->searchBar;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), "Search");
    s->searcStr->setText("ab");
    // Clicks forward n times and records the highlighted row after each click.
    auto hits = [&](int n) {
        std::vector<int> rows;
        for (int i = 0; i < n; i++) {
            s->pbFw->click();
            rows.push_back(t->highlightedRow);
        }
        return rows;
    };

    /* whole word, case-blind: "ab" and "AB", not "abc" */
    s->searchOptionsPopupSet(2);
    EXPECT_EQ(hits(2), (std::vector<int>{2, 7}));
    EXPECT_TRUE(t->extItem(7, 0)->highlighted);
    EXPECT_FALSE(t->extItem(2, 0)->highlighted);

    /* without cyclic the end stays the end */
    informed.clear();
    // At the end, without cyclic, each further click stays on row 7 and shows the finish message.
    EXPECT_EQ(hits(2), (std::vector<int>{7, 7}));
    EXPECT_EQ(informed, (std::vector<std::string>{"Search|Finished searching the table",
                                                  "Search|Finished searching the table"}));

    /* cyclic: after the message the next search starts from the first cell */
    s->searchOptionsPopupSet(3);
    s->searchOptionsPopupSet(1); /* case-sensitive */
    EXPECT_EQ(hits(2), (std::vector<int>{-1, 2}));

    /* backward from row 2 finds nothing above; the whole word off finds "abc" */
    s->searchOptionsPopupSet(2);
    // Searching backward from row 2 finds nothing above it. With whole word off, forward clicks
    // find "ab" on row 2 and "abc" on row 5.
    s->pbBw->click();
    EXPECT_EQ(t->highlightedRow, -1);
    EXPECT_EQ(hits(2), (std::vector<int>{2, 5}));

    // A second showSearch reuses the existing bar.
    t->showSearch(host);
    EXPECT_EQ(t->searchBar, s);
}

TEST_F(Table, control_and_small_calls)
{
    int n = 0;
    // Control 10 gives the row count (10) and control 11 the column count (5).
    ASSERT_EQ(gui__qt_table_control(t, 10, &n), 0);
    EXPECT_EQ(n, 10);
    ASSERT_EQ(gui__qt_table_control(t, 11, &n), 0);
    EXPECT_EQ(n, 5);
    unsigned char flag = 0;
    ASSERT_EQ(gui__qt_table_control(t, 12, &flag), 0);
    flag = 7;
    ASSERT_EQ(gui__qt_table_control(t, 13, &flag), 0);
    EXPECT_EQ(flag, 0);
    n = 2;
    // Control 8 deletes row 2, shown in the status as 1-based row 3 with 9 rows left. Control 9
    // inserts an empty row at the same index.
    ASSERT_EQ(gui__qt_table_control(t, 8, &n), 0);
    EXPECT_EQ(status(), "Row number 3 was deleted. Total number of rows: 9");
    ASSERT_EQ(gui__qt_table_control(t, 9, &n), 0);
    EXPECT_EQ(status(), "New row was inserted at row 3");
    EXPECT_EQ(t->item(2, 0)->text(), "");
    // Control 7 puts its text into the status label.
    ASSERT_EQ(gui__qt_table_control(t, 7, const_cast<char *>("hello")), 0);
    EXPECT_EQ(status(), "hello");
    flag = 0;
    // Control 19 with 0 hides the status label.
    ASSERT_EQ(gui__qt_table_control(t, 19, &flag), 0);
    EXPECT_FALSE(static_cast<ZTableContainer *>(t->parentWidget())->lblMsg->isVisible());
    ASSERT_EQ(gui__qt_table_control(t, 21, &n), 0);
    report_capture cap;
    // A null table fails the pointer check with 30501.
    EXPECT_EQ(gui__qt_table_control(nullptr, 10, &n), 30501);
    EXPECT_TRUE(cap.has("(L_PTR(parent)) at "));

    int udata = 42;
    // Mode 1 stores the user data and mode 0 reads it back.
    ASSERT_EQ(gui__qt_table_user_data(t, 1, &udata), 0);
    udata = 0;
    ASSERT_EQ(gui__qt_table_user_data(t, 0, &udata), 0);
    EXPECT_EQ(udata, 42);

    ASSERT_EQ(gui__qt_table_set_column_width(t, "Kind", 77), 0);
    int w = 0;
    ASSERT_EQ(gui__qt_table_get_column_width(t, "Kind", &w), 0);
    EXPECT_EQ(w, 77);

    // Renames entry 1 of the list. find_list_item then returns that 0-based index.
    ASSERT_EQ(gui__qt_table_change_list_item(t, "Items", 1, "bee"), 0);
    ASSERT_EQ(gui__qt_table_find_list_item(t, "Items", "bee", &n), 0);
    EXPECT_EQ(n, 1);

    // A kind 1 value selects option 2, "three", and reads back as value1 2. Kind 4 is the button's
    // value.
    gui_qt_table_value_struc v = {1, 2, 0, 0, 0};
    ASSERT_EQ(gui__qt_table_set_cell(t, 0, "Kind", &v), 0);
    EXPECT_EQ(t->item(0, 1)->text(), "three");
    v = {};
    ASSERT_EQ(gui__qt_table_get_cell(t, 0, "Kind", &v), 0);
    EXPECT_EQ(v.value1, 2);
    v = {4, 1, 0, 0, 0};
    ASSERT_EQ(gui__qt_table_set_cell(t, 0, "On", &v), 0);
    v = {};
    ASSERT_EQ(gui__qt_table_get_cell(t, 0, "On", &v), 0);
    EXPECT_EQ(v.kind, 4);
    EXPECT_EQ(v.value1, 1);
    // A kind 5 value on the text column sets the item colour, checked here as red.
    v = {5, 990000, 0, 0, 0};
    ASSERT_EQ(gui__qt_table_set_cell(t, 0, "Name", &v), 0);
    EXPECT_EQ(t->extItem(0, 0)->colour, QColor(255, 0, 0));
}

TEST(gui_qt_table, text_to_entities)
{
    testApp();
    const struct {
        const char *in;
        const char *out;
    } cases[] = {{"ab", "&#97;&#98;"}, {"", ""}, {"A1", "&#65;&#49;"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.in);
        char *buf = nullptr;
        int len = -1;
        ASSERT_EQ(gui__qt_text_to_entities(k.in, &buf, &len), 0);
        EXPECT_STREQ(buf, k.out);
        // The reported length is that of the entity text, not of the input.
        EXPECT_EQ(len, (int)std::strlen(k.out));
        GEN_FREE(buf);
    }
}

TEST(gui_qt_table, job_matrix_calls)
{
    testApp();
    void *m = nullptr;
    ASSERT_EQ(gui__qt_job_matrix_create(nullptr, "matrix", &m), 0);
    const char *steps[] = {"pcb", "panel"};
    const char *layers[] = {"top", "gnd", "bot"};
    ASSERT_EQ(gui__qt_job_matrix_set_steps(m, steps, 2), 0);
    ASSERT_EQ(gui__qt_job_matrix_set_layers(m, layers, 3), 0);
    // Only layer 1 is checked, so get_layers returns one index, 1. check_all_steps checks both
    // steps.
    ASSERT_EQ(gui__qt_job_matrix_check_layer(m, 1, 1), 0);
    ASSERT_EQ(gui__qt_job_matrix_check_all_steps(m, 1), 0);
    const int *got = nullptr;
    int n = -1;
    ASSERT_EQ(gui__qt_job_matrix_get_layers(m, &got, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(got[0], 1);
    ASSERT_EQ(gui__qt_job_matrix_get_steps(m, &got, &n), 0);
    EXPECT_EQ(n, 2);
    report_capture cap;
    EXPECT_EQ(gui__qt_job_matrix_get_steps(nullptr, &got, &n), 30501);
    EXPECT_TRUE(cap.has("(L_PTR(widget)) at "));
    // Created without a parent, so the test deletes it.
    delete zWidget(m);
}
