/* The Goto Line and Search Pattern popups: one popup per page, refused line
 * entries, the case switch, modal owners, the list search with its direction
 * and case, and a tree popup on a page without a tree "text". */
#include "../gen/gen_report_capture.h"
#include "gui_modal_answer.h"
#include "gui_page_fixture.h"
#include "gui_page_p.h"
#include "gui_test_app.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <string>

namespace
{

// Zero-fills the record, then sets -1 into the colour and size fields and 1 into sensitive, so
// each element built here differs only by type, name and ext; callers end their arrays with an
// empty {} record.
gui_page_e_struc popup_element(unsigned int type, const char *name, void *ext)
{
    gui_page_e_struc e{};
    e.type = type;
    e.name = name;
    e.bg = e.fg = -1;
    e.min_height = e.max_height = e.min_width = e.max_width = -1;
    e.ext = ext;
    e.sensitive = 1;
    return e;
}

// Elements reach these records only through their ext pointer, so the records live at file scope
// rather than on a test's stack.
gui_page_textf_struc area_rec = {40, 6, nullptr, 0, 1, 1, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};
gui_page_list_struc list_rec = {8, 0, nullptr, 1, nullptr};

class Popup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testApp();
        gui__page_init(nullptr, "");
        const gui_page_e_struc elems[] = {
            popup_element(GUI_PAGE_E_TEXTF, "text", &area_rec), popup_element(GUI_PAGE_E_LIST, "names", &list_rec), {}};
        gui_page_struc p{};
        p.bg = -1;
        ASSERT_EQ(gui__page_create_main("Viewer", "Viewer", 0, 400, 300, &p, elems, &pd, nullptr, nullptr, 0), 0);
        void *w = nullptr;
        ASSERT_EQ(gui__page_get_text_widget(pd, "text", &w), 0);
        text = qobject_cast<QTextEdit *>(zObject(w));
        ASSERT_NE(text, nullptr);
        // Counting blocks from 0, "Three" is block 2 and "three" is block 4. The case tests tell
        // this pair apart.
        text->setPlainText("one\ntwo\nThree\nfour\nthree\n");
    }
    void TearDown() override
    {
        // Pages are destroyed from the highest index down, and dialog pages are skipped. settle
        // then runs the queued events before the page table is set up again for the next test.
        for (int p = num_gui_pages - 1; p >= 0; p--)
            if (gui_pages[p].busy && !gui_pages[p].is_dialog)
                gui__page_destroy(p, 1);
        settle();
        gui__page_init(nullptr, "");
    }
    static int line_of(QTextEdit *t)
    {
        // Block numbers count from 0, while the Goto Line field counts from 1, so line "3" is
        // block 2.
        return t->textCursor().blockNumber();
    }
    static QWidget *inner(int p, const char *name)
    {
        void *w = nullptr;
        // EXPECT rather than ASSERT is used because gtest allows ASSERT only in functions
        // returning void.
        EXPECT_EQ(gui__page_get_widget(p, name, nullptr, &w), 0);
        return static_cast<QWidget *>(zObject(w));
    }
    static void set_field(int p, const char *name, const char *value)
    {
        ASSERT_EQ(gui__page_set_text(p, name, value), 0);
    }
    static void click(int p, const char *name)
    {
        qobject_cast<QAbstractButton *>(inner(p, name))->click();
        // settle after the click lets the popup's handler finish before the test reads the cursor
        // or the selection.
        settle();
    }
    int pd = -1;
    QTextEdit *text = nullptr;
};

} // namespace

TEST_F(Popup, goto_line_popup_is_made_once_and_refreshed)
{
    // Without this search target, neither popup is made, as the next test shows.
    ASSERT_EQ(gui__page_set_search_text(pd, "text"), 0);
    QTextCursor c = text->textCursor();
    c.setPosition(text->document()->findBlockByNumber(1).position());
    text->setTextCursor(c);
    ASSERT_EQ(gui__page_goto_line_popup(pd), 0);
    // goto_pd holds the popup's page index. The next test shows it stays -1 when no popup was
    // made.
    const int popup = gui_pages[pd].goto_pd;
    ASSERT_GE(popup, 0);
    char buf[20];
    // Reading at most 19 bytes fits the 20-byte buffer. The field shows "2" because the cursor
    // sits on block 1 and lines count from 1.
    ASSERT_EQ(gui__page_get_text(popup, "line", buf, 19), 0);
    EXPECT_STREQ(buf, "2");
    c.setPosition(text->document()->findBlockByNumber(3).position());
    text->setTextCursor(c);
    ASSERT_EQ(gui__page_goto_line_popup(pd), 0);
    // A second call reuses the same popup and only refreshes its field from the cursor, which is
    // now on block 3.
    EXPECT_EQ(gui_pages[pd].goto_pd, popup);
    ASSERT_EQ(gui__page_get_text(popup, "line", buf, 19), 0);
    EXPECT_STREQ(buf, "4");

    // Zero, letters, a negative number and a number with trailing letters are each refused, so the
    // cursor stays on block 3 after every click.
    for (const char *bad : {"0", "abc", "-2", "3x"}) {
        SCOPED_TRACE(bad);
        set_field(popup, "line", bad);
        click(popup, "line_goto");
        EXPECT_EQ(line_of(text), 3);
    }
    set_field(popup, "line", " 3 ");
    click(popup, "line_goto");
    EXPECT_EQ(text->document()->findBlock(text->textCursor().selectionStart()).blockNumber(), 2);
    EXPECT_TRUE(text->textCursor().selectedText().startsWith("Three"));
}

TEST_F(Popup, without_a_target_only_the_bell_rings)
{
    // With no search target set, both calls still return 0 but leave goto_pd and search_pd at -1.
    ASSERT_EQ(gui__page_goto_line_popup(pd), 0);
    ASSERT_EQ(gui__page_search_popup(pd), 0);
    EXPECT_EQ(gui_pages[pd].goto_pd, -1);
    EXPECT_EQ(gui_pages[pd].search_pd, -1);
}

TEST_F(Popup, text_search_starts_case_sensitive)
{
    ASSERT_EQ(gui__page_set_search_text(pd, "text"), 0);
    ASSERT_EQ(gui__page_search_popup(pd), 0);
    const int popup = gui_pages[pd].search_pd;
    ASSERT_GE(popup, 0);
    QCheckBox *box = inner(popup, "search_case")->findChild<QCheckBox *>();
    ASSERT_NE(box, nullptr);
    // The case box starts checked, so "three" searched from the start passes "Three" on block 2
    // and stops on block 4. Unchecked, the same search stops on block 2.
    EXPECT_TRUE(box->isChecked());
    text->moveCursor(QTextCursor::Start);
    set_field(popup, "search", "three");
    click(popup, "search_fwd");
    EXPECT_EQ(line_of(text), 4);
    box->click();
    text->moveCursor(QTextCursor::Start);
    click(popup, "search_fwd");
    EXPECT_EQ(line_of(text), 2);
}

TEST_F(Popup, list_search_honours_direction_and_case)
{
    // The rows run from 0 to 4. "Beta" and "beta" differ only by case, and "alpha" occurs twice,
    // at rows 0 and 3.
    const char *items[] = {"alpha", "Beta", "beta", "alpha", "gamma"};
    ASSERT_EQ(gui__page_list_set_items(pd, "names", items, nullptr, 5), 0);
    ASSERT_EQ(gui__page_list_search_popup(pd, "names"), 0);
    int ie = -1;
    ASSERT_EQ(gui__page_find_element(pd, "names", &ie), 0);
    // The list popup's index is kept in the list element's ext record, not in the page, and a
    // second call keeps the same index.
    const int popup = gui_pages[pd].elements[ie].ext.list.search_pd;
    ASSERT_GE(popup, 0);
    ASSERT_EQ(gui__page_list_search_popup(pd, "names"), 0);
    EXPECT_EQ(gui_pages[pd].elements[ie].ext.list.search_pd, popup);
    QListWidget *list = qobject_cast<QListWidget *>(zObject(gui_pages[pd].elements[ie].ext.list.w_list));
    ASSERT_NE(list, nullptr);
    // Returns the single selected row, or -1 when no row or several rows are selected.
    auto selected = [list]() {
        const QList<QListWidgetItem *> s = list->selectedItems();
        return s.size() == 1 ? list->row(s[0]) : -1;
    };
    set_field(popup, "search", "alpha");
    click(popup, "search_fwd");
    EXPECT_EQ(selected(), 0);
    click(popup, "search_fwd");
    EXPECT_EQ(selected(), 3);
    click(popup, "search_bwd");
    EXPECT_EQ(selected(), 0);
    set_field(popup, "search", "beta");
    // With case on, "beta" skips "Beta" at row 1 and lands on row 2. A second forward search finds
    // no other exact match and stays there.
    click(popup, "search_fwd");
    EXPECT_EQ(selected(), 2);
    click(popup, "search_fwd");
    EXPECT_EQ(selected(), 2);
    inner(popup, "search_case")->findChild<QCheckBox *>()->click();
    // With case off, a forward search from row 2 passes rows 3 and 4, which do not match, and
    // comes round to row 1, so the search wraps past the end.
    click(popup, "search_fwd");
    EXPECT_EQ(selected(), 1);
    /* part of a row's text finds nothing */
    set_field(popup, "search", "gam");
    click(popup, "search_fwd");
    EXPECT_EQ(selected(), 1);
    click(popup, "search_close");
    // shown starts at 1 so that an unwritten value would fail the check.
    int shown = 1;
    ASSERT_EQ(gui__page_is_shown(popup, &shown), 0);
    EXPECT_EQ(shown, 0);
}

TEST_F(Popup, modal_owner_gets_a_modal_popup)
{
    const gui_page_e_struc elems[] = {popup_element(GUI_PAGE_E_TEXTF, "text", &area_rec), {}};
    gui_page_struc p{};
    p.bg = -1;
    int dialog = -1;
    ASSERT_EQ(gui__page_create_dialog_ex("Modal", 0, pd, nullptr, 0, 0, 0, 0, 1, &p, elems, &dialog, nullptr,
                                         nullptr, 0, 1),
              0);
    ASSERT_EQ(gui__page_set_search_text(dialog, "text"), 0);
    QString title;
    bool modal = false;
    // The handler runs when the popup opens modally. It records the popup's title and modal flag,
    // then hides the popup so that the modal wait ends and the call returns.
    onModal([&title, &modal](QWidget *w) {
        title = w->windowTitle();
        modal = w->isModal();
        w->hide();
    });
    ASSERT_EQ(gui__page_goto_line_popup(dialog), 0);
    EXPECT_EQ(title, QString("Goto Line Popup"));
    EXPECT_TRUE(modal);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the popup ended at once: no wait cursor left";
    /* a second popup closed at once leaves the cursor as the first did */
    onModal([](QWidget *w) { w->hide(); });
    ASSERT_EQ(gui__page_goto_line_popup(dialog), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Popup, tree_popup_needs_a_tree_named_text)
{
    const gui_page_e_struc elems[] = {popup_element(GUI_PAGE_E_LABELS, "label", nullptr), {}};
    gui_page_struc p{};
    p.bg = -1;
    int bare = -1;
    ASSERT_EQ(gui__page_create_main("Bare", "Bare", 0, 200, 100, &p, elems, &bare, nullptr, nullptr, 0), 0);
    // cap gathers the reports raised by the call below, which must include the one naming the
    // missing "text" field.
    report_capture cap;
    EXPECT_EQ(gui__page_tree_search_popup(bare), GUI_PAGE_STATUS_ARG);
    EXPECT_TRUE(cap.has("field not found - text")) << cap.all();
    /* a "text" that is no tree is refused too */
    EXPECT_EQ(gui__page_tree_search_popup(pd), GUI_PAGE_STATUS_ARG);
}
