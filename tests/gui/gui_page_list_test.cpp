/* Lists, trees and menu bars of a page by element name: the growth of the
 * item array, user data, the filter field, selections by position, sorting,
 * a bad text pointer, tree selections and menu items by id. */
#include "../gen/gen_report_capture.h"
#include "gui_page_p.h"
#include "gui_page_fixture.h"
#include "gui_test_util.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <string>
#include <vector>

namespace
{

// Ids 11 and 12 are in the File menu, and id 21 is the only item of View. Id 11 is the item the
// test checks and toggles, and id 12 is the one disabled and hidden. Each array ends with an empty
// entry.
const gui_qt_menu_item_struc file_items[] = {
    {11, "&Check", 4, nullptr, nullptr, 1, nullptr}, {12, "&Plain", 0, nullptr, nullptr, 1, nullptr}, {}};
const gui_qt_menu_item_struc view_items[] = {{21, "&Old", 0, nullptr, nullptr, 1, nullptr}, {}};
// Entry 3 has no item array; the test treats it as chosen directly from the bar.
const gui_qt_menu_top_struc tops[] = {
    {1, "&File", 0, file_items, 1}, {2, "&View", 0, view_items, 1}, {3, "&Direct", 0, nullptr, 1}, {}};

/* A main page with a filtered list, a bare list, a tree and a menu bar. */
class Lists : public ::testing::Test
{
protected:
    // The two records differ only in their fourth field. The tests show that "list", made from
    // filtered, has a filter field and that "bare" has none.
    gui_page_list_struc filtered{8, 2, nullptr, 0, nullptr};
    gui_page_list_struc bare{8, 2, nullptr, 1, nullptr};
    const char *titles[1] = {"Name"};
    // The tree has a single column, titled Name.
    gui_page_tree_struc tree{1, titles, nullptr, 0, 1, 1};
    gui_qt_menubar_struc bar{-1, -1, nullptr, tops};
    int pd = -1;
    void *shell = nullptr;

    void SetUp() override
    {
        testApp();
        gui__page_init(nullptr, "");
        // The elements are named "menu", "list", "bare" and "tree". The tests refer to them by
        // these names only.
        const gui_page_e_struc elements[] = {page_element(GUI_PAGE_E_MENUBAR, "menu", &bar, nullptr, 0, -1),
                                             page_element(GUI_PAGE_E_LIST, "list", &filtered, "Items", 0, -1),
                                             page_element(GUI_PAGE_E_LIST, "bare", &bare, nullptr, 0, -1),
                                             page_element(GUI_PAGE_E_TREE, "tree", &tree, nullptr, 0, -1),
                                             gui_page_e_struc{}};
        gui_page_struc p{};
        p.bg = -1;
        void *form = nullptr;
        ASSERT_EQ(gui__page_create_main("L", "L", 0, 300, 400, &p, elements, &pd, &shell, &form, 0), 0);
        settle();
    }
    void TearDown() override
    {
        gui__page_destroy(pd, 1);
        settle();
    }
    gui_xm_list_struc &record(const char *name)
    {
        // This reaches into the page table declared in gui_page_p.h to return the element's own
        // list record. The growth test uses it to read the capacity directly.
        int ie = -1;
        EXPECT_EQ(gui__page_find_element(pd, name, &ie), 0);
        return gui_pages[pd].elements[ie].ext.list.xm_list;
    }
    std::vector<std::string> rows(const char *name)
    {
        // These are the rows the widget shows, not the item array. With a filter or a sort, the
        // rows can differ from the items.
        void *w = nullptr;
        EXPECT_EQ(gui__page_get_list_widget(pd, name, &w), 0);
        char **items = nullptr;
        int n = 0;
        EXPECT_EQ(gui__qt_list_get_items(w, 0, &items, &n), 0);
        std::vector<std::string> v;
        for (int i = 0; i < n; i++)
            v.push_back(items[i]);
        gui__qt_list_free_items(items);
        return v;
    }
    void set(const char *name, std::vector<const char *> texts, const int *udata = nullptr)
    {
        // A null udata pointer makes the positions 0, 1, 2 and so on serve as user data, as the
        // user data test shows.
        ASSERT_EQ(gui__page_list_set_items(pd, name, texts.data(), udata, (int)texts.size()), 0);
    }
    /* The selected items as the list's response gives them: positions from 1. */
    std::vector<int> selected_positions(const char *name)
    {
        gui_page_resp_struc resp{};
        EXPECT_EQ(gui__page_get_resp(pd, name, &resp), 0);
        std::vector<int> v(resp.r.list.pos, resp.r.list.pos + resp.r.list.num);
        gui__page_free_resp(&resp);
        return v;
    }
    /* The response of a list with one item selected. */
    void expect_one_selected(const char *name, const char *text, int pos, int data)
    {
        gui_page_resp_struc resp{};
        ASSERT_EQ(gui__page_get_resp(pd, name, &resp), 0);
        ASSERT_EQ(resp.r.list.num, 1);
        EXPECT_STREQ(resp.r.list.texts[0], text);
        EXPECT_EQ(resp.r.list.pos[0], pos);
        EXPECT_EQ(resp.r.list.data[0], data);
        gui__page_free_resp(&resp);
    }
    std::vector<int> udata(const char *name)
    {
        // The array is freed only when set; an empty list may return no array.
        int *a = nullptr, n = -1;
        EXPECT_EQ(gui__page_list_get_udata(pd, name, &a, &n), 0);
        std::vector<int> v(a, a + n);
        if (a)
            GEN_FREE(a);
        return v;
    }
};

} // namespace

TEST_F(Lists, item_array_growth)
{
    gui_xm_list_struc &l = record("bare");
    // No item array exists before the first add. The first add allocates room for 100 items, the
    // 101st add grows the room to 300, and setting 250 items at once leaves room for 350.
    ASSERT_EQ(l.capacity, 0);
    ASSERT_EQ(gui__page_list_add(pd, "bare", "first", 7), 0);
    EXPECT_EQ(l.capacity, 100);
    for (int i = 1; i < 100; i++)
        ASSERT_EQ(gui__page_list_add(pd, "bare", "more", i), 0);
    EXPECT_EQ(l.capacity, 100);
    ASSERT_EQ(gui__page_list_add(pd, "bare", "101st", 100), 0);
    EXPECT_EQ(l.capacity, 300);
    EXPECT_EQ(rows("bare").size(), 101u);

    gui_xm_list_struc &f = record("list");
    // The strings live in texts, so the pointers in ptrs stay valid through the set call.
    std::vector<std::string> texts(250, "x");
    std::vector<const char *> ptrs;
    for (const std::string &t : texts)
        ptrs.push_back(t.c_str());
    set("list", ptrs);
    EXPECT_EQ(f.capacity, 350);
    int count = -1;
    ASSERT_EQ(gui__page_list_count(pd, "list", &count), 0);
    EXPECT_EQ(count, 250);
}

TEST_F(Lists, user_data_from_the_array_or_the_positions)
{
    set("bare", {"a", "b", "c"});
    EXPECT_EQ(udata("bare"), (std::vector<int>{0, 1, 2}));
    const int data[] = {40, 50, 60};
    set("bare", {"a", "b", "c"}, data);
    EXPECT_EQ(udata("bare"), (std::vector<int>{40, 50, 60}));
    EXPECT_EQ(rows("bare"), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(gui__page_list_clear(pd, "bare"), 0);
    EXPECT_TRUE(rows("bare").empty());
    EXPECT_TRUE(udata("bare").empty());
}

TEST_F(Lists, a_bad_text_pointer_leaves_an_empty_list)
{
    set("bare", {"old1", "old2"});
    // Setting new items first releases the two old texts. The copies made of "a" and "b" before
    // the bad pointer at index 2 must be released as well, bringing the allocation count back to
    // this value.
    const int before = allocations() - 2; /* the two old texts go */
    const char *texts[] = {"a", "b", reinterpret_cast<const char *>(5), "d"};
    report_capture cap;
    EXPECT_EQ(gui__page_list_set_items(pd, "bare", texts, nullptr, 4), GUI_PAGE_STATUS_ALLOC);
    EXPECT_TRUE(cap.has("(L_PTR(text_array[ni]))"));
    int count = -1;
    ASSERT_EQ(gui__page_list_count(pd, "bare", &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(allocations(), before);
    EXPECT_TRUE(rows("bare").empty());
}

// select_pos counts positions from 0, while the response counts from 1, so position 1 comes back
// as 2. Position 3 lies past the three items, and -1 selects or deselects all. can_select is
// expected to be 1 exactly where select_pos succeeds, and 0 for a tree.
TEST_F(Lists, selection_by_position)
{
    set("bare", {"a", "b", "c"});
    struct {
        const char *id;
        int pos, select, status;
        std::vector<int> selected;
    } cases[] = {
        {"one", 1, 1, 0, {2}},
        {"count is outside", 3, 1, GUI_PAGE_STATUS_ARG, {2}},
        {"below -1", -2, 1, GUI_PAGE_STATUS_ARG, {2}},
        {"all", -1, 1, 0, {1, 2, 3}},
        {"one off", 0, 0, 0, {2, 3}},
        {"none", -1, 0, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        report_capture cap;
        EXPECT_EQ(gui__page_list_select_pos(pd, "bare", c.pos, c.select), c.status);
        EXPECT_EQ(selected_positions("bare"), c.selected);
        int can = -1;
        ASSERT_EQ(gui__page_list_can_select(pd, "bare", c.pos, &can), 0);
        EXPECT_EQ(can, c.status == 0 ? 1 : 0);
    }
    int can = -1;
    ASSERT_EQ(gui__page_list_can_select(pd, "tree", 0, &can), 0);
    EXPECT_EQ(can, 0);
}

TEST_F(Lists, filter_field_shows_matching_items)
{
    const int data[] = {10, 20, 30, 40};
    set("list", {"a7", "b", "c7", "d"}, data);
    EXPECT_EQ(rows("list").size(), 4u);
    ASSERT_EQ(gui__page_list_set_filter(pd, "list", "*7*"), 0);
    EXPECT_EQ(rows("list"), (std::vector<std::string>{"a7", "c7"}));
    char *text = nullptr;
    ASSERT_EQ(gui__page_list_get_filter(pd, "list", &text), 0);
    EXPECT_STREQ(text, "*7*");
    GEN_FREE(text);

    /* the second row shown is the third item */
    ASSERT_EQ(gui__page_list_select_pos(pd, "list", 2, 1), 0);
    expect_one_selected("list", "c7", 3, 30);

    /* the same text again does not refill: the selection stays */
    ASSERT_EQ(gui__page_list_set_filter(pd, "list", "*7*"), 0);
    EXPECT_EQ(selected_positions("list"), (std::vector<int>{3}));
    /* a new text refills */
    ASSERT_EQ(gui__page_list_set_filter(pd, "list", "*"), 0);
    EXPECT_EQ(rows("list").size(), 4u);
    EXPECT_TRUE(selected_positions("list").empty());

    /* an item appended passes the filter or not */
    ASSERT_EQ(gui__page_list_set_filter(pd, "list", "*7*"), 0);
    // The appended "e" fails the filter, so it is not shown, but it still counts among the items.
    // Reading the user data reports all six items and, unlike after a sort, leaves the filtered
    // rows as they were.
    ASSERT_EQ(gui__page_list_add(pd, "list", "e", 50), 0);
    ASSERT_EQ(gui__page_list_add(pd, "list", "f7", 60), 0);
    EXPECT_EQ(rows("list"), (std::vector<std::string>{"a7", "c7", "f7"}));
    EXPECT_EQ(udata("list"), (std::vector<int>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(rows("list"), (std::vector<std::string>{"a7", "c7", "f7"}));
}

TEST_F(Lists, filter_typed_by_the_user_runs_the_filter_routine_first)
{
    // The callback is a lambda without captures, converted to a plain routine, so it records the
    // names it sees in a static vector. The page is then rebuilt so that it is created from the
    // record that holds the routine.
    static std::vector<std::string> seen;
    seen.clear();
    filtered.filter_cb = [](int, const char *name, gui_page_resp_struc *) {
        seen.push_back(name);
        return 0;
    };
    TearDown();
    SetUp();
    set("list", {"a7", "b"});
    int ie = -1;
    ASSERT_EQ(gui__page_find_element(pd, "list", &ie), 0);
    // The filter field is reached through the page table. The user's typing is imitated by setting
    // the text and sending Return.
    QLineEdit *field = qobject_cast<QLineEdit *>(zWidget(gui_pages[pd].elements[ie].ext.list.w_filter));
    ASSERT_NE(field, nullptr);
    field->setText("b*");
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &ret);
    EXPECT_EQ(seen, (std::vector<std::string>{"list"}));
    EXPECT_EQ(rows("list"), (std::vector<std::string>{"b"}));
}

TEST_F(Lists, bare_list_has_no_filter)
{
    report_capture cap;
    // The output starts non-null so the test can show that the failure clears it. The report names
    // the failed condition on w_filter.
    char *text = reinterpret_cast<char *>(1);
    EXPECT_EQ(gui__page_list_get_filter(pd, "bare", &text), GUI_PAGE_STATUS_ARG);
    EXPECT_EQ(text, nullptr);
    EXPECT_TRUE(cap.has("(w_filter != NULL)"));
    EXPECT_EQ(gui__page_list_set_filter(pd, "bare", "*"), GUI_PAGE_STATUS_ARG);
    EXPECT_EQ(gui__page_list_apply_filter(nullptr, nullptr, "*"), GUI_XM_STATUS_ARG);
    int count = -1;
    EXPECT_EQ(gui__page_list_count(pd, "tree", &count), GUI_PAGE_STATUS_ARG);
}

TEST_F(Lists, sorted_rows_and_item_positions)
{
    const int data[] = {10, 20, 30};
    set("bare", {"c", "a", "b"}, data);
    ASSERT_EQ(gui__page_list_sort(pd, "bare", 1), 0);
    EXPECT_EQ(rows("bare"), (std::vector<std::string>{"a", "b", "c"}));
    void *w = nullptr;
    ASSERT_EQ(gui__page_get_list_widget(pd, "bare", &w), 0);
    // The list widget selects shown rows, so row 2 is "c" in the sorted order.
    ASSERT_EQ(gui__qt_list_select(w, 2, 1, 0), 0);
    /* the row's own text, but the position and data of the third item */
    expect_one_selected("bare", "c", 3, 30);
    /* reading the user data refills the rows in item order */
    EXPECT_EQ(udata("bare"), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(rows("bare"), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(Lists, tree_entries)
{
    const char *t1[] = {"one"}, *t2[] = {"two"}, *t3[] = {"three"};
    // The second top item has a child, and its own value is -1. Selecting everything reports 10
    // and the child's 30, but nothing for the group itself.
    gui_qt_lview_item_struc kids[] = {{t3, nullptr, 0, 0, 1, 30, 1, 0, 1}};
    gui_qt_lview_item_struc items[] = {{t1, nullptr, 0, 0, 1, 10, 1, 0, 1}, {t2, kids, 1, 0, 1, -1, 1, 0, 0}};
    gui_qt_lview_list_struc list{2, items};
    ASSERT_EQ(gui__page_tree_set_items(pd, "tree", &list), 0);
    ASSERT_EQ(gui__page_tree_open_all(pd, "tree", 1), 0);
    ASSERT_EQ(gui__page_tree_select_all(pd, "tree", 1), 0);
    int *values = nullptr, n = 0;
    ASSERT_EQ(gui__page_tree_get_selected(pd, "tree", &values, &n), 0);
    EXPECT_EQ(std::vector<int>(values, values + n), (std::vector<int>{10, 30})) << "the group counts through its child";
    GEN_FREE(values);
    ASSERT_EQ(gui__page_tree_select_all(pd, "tree", 0), 0);
    ASSERT_EQ(gui__page_tree_get_selected(pd, "tree", &values, &n), 0);
    // With nothing selected, no array is returned, so there is nothing to free.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(values, nullptr);
    report_capture cap;
    EXPECT_EQ(gui__page_tree_open_all(pd, "list", 1), GUI_PAGE_STATUS_ARG);
    EXPECT_TRUE(cap.has("(ep->type == GUI_PAGE_E_TREE)"));
}

TEST_F(Lists, menu_items_by_id)
{
    QMenuBar *mb = zWidget(shell)->findChild<QMenuBar *>();
    ASSERT_NE(mb, nullptr);
    // This looks for an action by its text, both on the bar and one level down in each menu.
    const auto action = [&](const char *text) -> QAction * {
        for (QAction *top : mb->actions()) {
            if (top->text() == text)
                return top;
            if (top->menu())
                for (QAction *a : top->menu()->actions())
                    if (a->text() == text)
                        return a;
        }
        return nullptr;
    };
    ASSERT_NE(action("&Check"), nullptr);

    ASSERT_EQ(gui__page_menu_set_sensitive(pd, "menu", 12, 0), 0);
    EXPECT_FALSE(action("&Plain")->isEnabled());
    ASSERT_EQ(gui__page_menu_set_sensitive(pd, "menu", 12, 1), 0);
    EXPECT_TRUE(action("&Plain")->isEnabled());
    // Hiding item 12 is checked through isEnabled, which is expected to be false afterwards.
    ASSERT_EQ(gui__page_menu_show_item(pd, "menu", 12, 0), 0);
    EXPECT_FALSE(action("&Plain")->isEnabled());

    int checked = -1, id = 0;
    ASSERT_EQ(gui__page_menu_set_check(pd, "menu", 11, 1, &id), 0);
    EXPECT_EQ(id, 11);
    ASSERT_EQ(gui__page_menu_get_check(pd, "menu", 11, &checked, &id), 0);
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(action("&Check")->isChecked());
    ASSERT_EQ(gui__page_menu_toggle(pd, "menu", 11), 0);
    ASSERT_EQ(gui__page_menu_get_check(pd, "menu", 11, &checked, &id), 0);
    EXPECT_EQ(checked, 0);
    // An unknown id such as 99 still returns status 0 but sets id to -1, for both reading and
    // setting the check.
    ASSERT_EQ(gui__page_menu_get_check(pd, "menu", 99, &checked, &id), 0);
    EXPECT_EQ(id, -1);
    ASSERT_EQ(gui__page_menu_set_check(pd, "menu", 99, 1, &id), 0);
    EXPECT_EQ(id, -1);

    EXPECT_EQ(gui__page_menu_check_item(pd, "menu", 1), 0);
    {
        report_capture cap;
        // Id 3 has no menu, and id 11 is an item rather than a bar entry; each call fails with a
        // report.
        EXPECT_EQ(gui__page_menu_check_item(pd, "menu", 3), GUI_PAGE_STATUS_ARG);  /* chosen directly */
        EXPECT_EQ(gui__page_menu_check_item(pd, "menu", 11), GUI_PAGE_STATUS_ARG); /* not on the bar */
    }

    const gui_qt_menu_item_struc fresh[] = {
        {22, "&New one", 0, nullptr, nullptr, 1, nullptr}, {23, "N&ew two", 0, nullptr, nullptr, 1, nullptr}, {}};
    // The items of menu 2 are replaced in place. "&Old" disappears, the bar keeps its 3 entries,
    // and "&View" stays second.
    ASSERT_EQ(gui__page_menu_replace(pd, "menu", 2, fresh), 0);
    EXPECT_EQ(action("&Old"), nullptr);
    ASSERT_NE(action("&New one"), nullptr);
    ASSERT_EQ(mb->actions().size(), 3);
    EXPECT_EQ(mb->actions()[1]->text(), "&View");
    EXPECT_EQ(gui__page_menu_check_item(pd, "menu", 2), 0);
}
