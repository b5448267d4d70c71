/* The list view calls: creating a view from a tree element, numbering the
 * entries of a fill, reading the selection and searching the entries. */
#include "../gen/gen_report_capture.h"
#include "gui_test_app.h"
#include "gui_test_util.h"

#include <QHeaderView>
#include <vector>

namespace
{

// The column titles, shared by every view these tests create.
const char *titles[] = {"Name", "Value"};

gui_page_e_struc treeElement(gui_page_tree_struc *x)
{
    gui_page_e_struc e{};
    e.type = GUI_PAGE_E_TREE;
    e.name = "tree";
    e.ext = x;
    return e;
}

/* A view with two columns and multi-selection. */
void *newView(unsigned char header = 1)
{
    // x is static, so the element data lives on after newView returns. Each call resets it. header
    // 0 hides the header, and the view must use extended selection.
    static gui_page_tree_struc x;
    x = {2, titles, nullptr, 1, header, 1};
    gui_page_e_struc e = treeElement(&x);
    void *v = nullptr;
    EXPECT_EQ(gui__qt_create_list_view(nullptr, "tree", nullptr, 0, &v, &e), 0);
    return v;
}

gui_qt_lview_item_struc item(const char **text, unsigned char autoNumber, unsigned char own, int value,
                             gui_qt_lview_item_struc *kids = nullptr, int nkids = 0)
{
    // Zero-initialised, so any field not set here stays 0. Each item has one text and is
    // selectable.
    gui_qt_lview_item_struc r{};
    r.texts = text;
    r.num_texts = 1;
    r.children = kids;
    r.num_children = nkids;
    r.value = value;
    r.selectable = 1;
    r.auto_number = autoNumber;
    r.own_value = own;
    return r;
}

QList<QTreeWidgetItem *> entries(void *v)
{
    QList<QTreeWidgetItem *> out;
    // The iterator walks depth-first, parent before children, so the list comes out as net1 c1 c2
    // net2 c3 c4.
    for (QTreeWidgetItemIterator it(static_cast<QTreeWidget *>(zWidget(v))); *it; ++it)
        out.append(*it);
    return out;
}

std::vector<int> selected(void *v, int positions)
{
    int *arr = nullptr, n = -1;
    // With positions 0 the call returns entry values, and with 1 the depth-first positions from 0.
    // A non-null array of n entries is freed with GEN_FREE.
    EXPECT_EQ(gui__qt_get_selected(v, &arr, &n, positions), 0);
    std::vector<int> out(arr, arr + n);
    if (arr)
        GEN_FREE(arr);
    return out;
}

} // namespace

TEST(gui_qt_lview, created_from_the_tree_element)
{
    testApp();
    void *v = newView(0);
    QTreeWidget *t = static_cast<QTreeWidget *>(zWidget(v));
    EXPECT_STREQ(obj(v)->metaObject()->className(), "ZListView");
    EXPECT_EQ(t->columnCount(), 2);
    EXPECT_EQ(t->headerItem()->text(1), "Value");
    EXPECT_TRUE(t->isHeaderHidden());
    EXPECT_EQ(t->selectionMode(), QAbstractItemView::ExtendedSelection);
    delete t;

    /* no type data, or no column */
    report_capture cap;
    gui_page_tree_struc none = {0, titles, nullptr, 1, 1, 1};
    gui_page_e_struc e = treeElement(nullptr);
    void *w = nullptr;
    // Null type data and zero columns both fail with 30501, leave the output null, and report
    // through report_capture.
    EXPECT_EQ(gui__qt_create_list_view(nullptr, "tree", nullptr, 0, &w, &e), 30501);
    e = treeElement(&none);
    EXPECT_EQ(gui__qt_create_list_view(nullptr, "tree", nullptr, 0, &w, &e), 30501);
    EXPECT_EQ(w, nullptr);
}

TEST(gui_qt_lview, fill_numbers_the_entries)
{
    testApp();
    const char *a[] = {"a"}, *b[] = {"b"}, *c[] = {"c"}, *d[] = {"d"};
    const struct {
        const char *id;
        std::vector<gui_qt_lview_item_struc> items;
        // Auto-numbering counts every entry in order. An own value replaces the number, but the
        // counter still moves on, giving 0, 50, 2. An entry with neither flag gets -1 and uses no
        // number, so the next entry still gets 0.
        std::vector<int> values;
    } cases[] = {
        {"three auto-numbered", {item(a, 1, 0, 0), item(b, 1, 0, 0), item(c, 1, 0, 0)}, {0, 1, 2}},
        {"own value wins, the counter still advances",
         {item(a, 1, 0, 0), item(b, 1, 1, 50), item(c, 1, 0, 0)},
         {0, 50, 2}},
        {"neither flag", {item(a, 0, 0, 7), item(d, 1, 0, 0)}, {-1, 0}},
    };
    void *v = newView();
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        std::vector<gui_qt_lview_item_struc> items = k.items;
        gui_qt_lview_list_struc list = {(int)items.size(), items.data()};
        // Each fill replaces the entries of the fill before it and shows the view.
        ASSERT_EQ(gui__qt_fill_list_view(v, &list), 0);
        std::vector<int> got;
        for (QTreeWidgetItem *i : entries(v))
            got.push_back(static_cast<ZListViewItem *>(i)->value);
        EXPECT_EQ(got, k.values);
        EXPECT_TRUE(zWidget(v)->isVisible());
    }
    delete zWidget(v);
}

TEST(gui_qt_lview, selected_values_and_positions)
{
    testApp();
    const char *n1[] = {"net1"}, *c1[] = {"c1"}, *c2[] = {"c2"}, *n2[] = {"net2"}, *c3[] = {"c3"}, *c4[] = {"c4"};
    gui_qt_lview_item_struc kids1[] = {item(c1, 0, 1, 11), item(c2, 0, 1, 12)};
    gui_qt_lview_item_struc kids2[] = {item(c3, 0, 1, 21), item(c4, 0, 1, 22)};
    gui_qt_lview_item_struc top[] = {item(n1, 0, 1, 10, kids1, 2), item(n2, 0, 1, 20, kids2, 2)};
    gui_qt_lview_list_struc list = {2, top};
    void *v = newView();
    ASSERT_EQ(gui__qt_fill_list_view(v, &list), 0);
    const QList<QTreeWidgetItem *> all = entries(v); /* net1 c1 c2 net2 c3 c4 */
    ASSERT_EQ(all.size(), 6);

    /* a selected branch with both children selected: each child once */
    for (int i : {0, 1, 2})
        all[i]->setSelected(true);
    // By value, the selected branch and its two selected children give 11 and 12, each once. By
    // position, all three rows are listed.
    EXPECT_EQ(selected(v, 0), (std::vector<int>{11, 12}));
    EXPECT_EQ(selected(v, 1), (std::vector<int>{0, 1, 2}));

    /* a selected branch alone stands for its children */
    ASSERT_EQ(gui__qt_select_all(v, 0), 0);
    all[3]->setSelected(true);
    all[4]->setSelected(true);
    // net2 and c3 are selected. The values come back as 22, 21, with no value twice, even though
    // c3 is selected both itself and through its branch.
    EXPECT_EQ(selected(v, 0), (std::vector<int>{22, 21}));

    /* a group without a number (a histogram's "Pads") stands for its
     * children too, and a branch among them for its own */
    const char *g[] = {"Pads"}, *p1[] = {"s20"}, *p2[] = {"r30"}, *a1[] = {"r30 90"}, *a2[] = {"r30 180"};
    gui_qt_lview_item_struc angles[] = {item(a1, 0, 1, 2), item(a2, 0, 1, 3)};
    gui_qt_lview_item_struc pads[] = {item(p1, 0, 1, 1), item(p2, 0, 1, 2, angles, 2)};
    gui_qt_lview_item_struc group[] = {item(g, 0, 0, 0, pads, 2)};
    gui_qt_lview_list_struc glist = {1, group};
    void *gv = newView();
    ASSERT_EQ(gui__qt_fill_list_view(gv, &glist), 0);
    const QList<QTreeWidgetItem *> rows = entries(gv); /* Pads s20 r30 (90) (180) */
    ASSERT_EQ(rows.size(), 5);
    // The group has neither flag, so its value is -1, and selecting it gives the values beneath
    // it.
    ASSERT_EQ(static_cast<ZListViewItem *>(rows[0])->value, -1);
    rows[0]->setSelected(true);
    EXPECT_EQ(selected(gv, 0), (std::vector<int>{1, 2, 3}));
    rows[3]->setSelected(true);
    EXPECT_EQ(selected(gv, 0), (std::vector<int>{1, 3, 2})) << "a selected grandchild counts once, in its place";
    delete zWidget(gv);

    ASSERT_EQ(gui__qt_select_all(v, 1), 0);
    EXPECT_EQ(selected(v, 1).size(), 6u);
    ASSERT_EQ(gui__qt_select_all(v, 0), 0);
    EXPECT_TRUE(selected(v, 0).empty());

    // With 0x101 both branches end up expanded, and with 0x100 they end up collapsed again.
    ASSERT_EQ(gui__qt_open_all(v, 0x101), 0);
    EXPECT_TRUE(all[0]->isExpanded() && all[3]->isExpanded());
    ASSERT_EQ(gui__qt_open_all(v, 0x100), 0);
    EXPECT_FALSE(all[0]->isExpanded());
    delete zWidget(v);
}

TEST(gui_qt_lview, search_forward_and_backward)
{
    testApp();
    const char *t0[] = {"abc"}, *t1[] = {"abd"}, *t2[] = {"x"}, *t3[] = {"ABe"}, *t4[] = {"end"};
    gui_qt_lview_item_struc top[] = {item(t0, 1, 0, 0), item(t1, 1, 0, 0), item(t2, 1, 0, 0), item(t3, 1, 0, 0),
                                     item(t4, 1, 0, 0)};
    gui_qt_lview_list_struc list = {5, top};
    void *v = newView();
    ASSERT_EQ(gui__qt_fill_list_view(v, &list), 0);
    const QList<QTreeWidgetItem *> all = entries(v);
    QTreeWidget *t = static_cast<QTreeWidget *>(zWidget(v));
    int found = -1;

    /* forward without a selection never considers entry 0 */
    ASSERT_EQ(gui__qt_find_in_list_view(v, "ab", 1, 1, &found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(t->currentItem(), all[1]);
    EXPECT_EQ(selected(v, 1), std::vector<int>{1});

    /* forward from the hit: case-sensitive misses "ABe", case-blind finds it */
    ASSERT_EQ(gui__qt_find_in_list_view(v, "ab", 1, 1, &found), 0);
    // A miss sets found to 0 and leaves the selection where it was.
    EXPECT_EQ(found, 0);
    EXPECT_EQ(selected(v, 1), std::vector<int>{1});
    ASSERT_EQ(gui__qt_find_in_list_view(v, "ab", 1, 0, &found), 0);
    EXPECT_EQ(found, 1);
    // Without case sensitivity, "ABe" at row 3 matches.
    EXPECT_EQ(selected(v, 1), std::vector<int>{3});

    /* backward: the first match from the top before the first selected */
    ASSERT_EQ(gui__qt_select_all(v, 0), 0);
    all[4]->setSelected(true);
    ASSERT_EQ(gui__qt_find_in_list_view(v, "ab", 0, 0, &found), 0);
    EXPECT_EQ(found, 1);
    // From the selected last entry, a backward search lands on row 0, "abc".
    EXPECT_EQ(selected(v, 1), std::vector<int>{0});

    ASSERT_EQ(gui__qt_find_in_list_view(v, "", 1, 0, &found), 0);
    // An empty search text finds nothing.
    EXPECT_EQ(found, 0);
    report_capture cap;
    // A null found pointer fails with 30501, and the failed condition is reported.
    EXPECT_EQ(gui__qt_find_in_list_view(v, "ab", 1, 0, nullptr), 30501);
    EXPECT_TRUE(cap.has("(L_PTR(w) && L_PTR(str) && L_PTR(found_p)) at "));
    delete t;
}
