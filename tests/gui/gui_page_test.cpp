/* Pages built from small element tables: rows of a form, the limits of option
 * and menu-bar elements, failed builds, destroying dialogs with their parent,
 * lookup by name, option responses, units fields, text routines and the
 * no-display answers. */
#include "../gen/gen_report_capture.h"
#include "gui_page_fixture.h"
#include "gui_page_p.h"
#include "gui_test_app.h"
#include "gui_test_util.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QLineEdit>
#include <QToolBar>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Builds a label element whose text is its own name. The sizes set here, min height -1, max height
// -2 and widths -1, are the defaults that every element in these tests starts from. Sensitivity
// defaults to 1.
gui_page_e_struc label(const char *name, short row, unsigned char sensitive = 1)
{
    gui_page_e_struc e{};
    e.type = GUI_PAGE_E_LABELS;
    e.name = name;
    e.bg = -1;
    e.fg = -1;
    e.text = name;
    e.row = row;
    e.min_height = -1;
    e.max_height = -2;
    e.min_width = e.max_width = -1;
    e.sensitive = sensitive;
    return e;
}

// Starts from label(), so it inherits the same sizes and sensitivity. It clears the text and
// stores ext, whose meaning follows the type: an option record, a menu bar, a drawing area, or a
// child table for form, paned and tab containers.
gui_page_e_struc child_element(unsigned int type, const char *name, void *ext, short row = 0)
{
    gui_page_e_struc e = label(name, row);
    e.type = type;
    e.text = nullptr;
    e.ext = ext;
    return e;
}

// The zeroed record that ends every element table.
const gui_page_e_struc END{};

// A zeroed page description whose only set field is bg = -1. Tests change single fields of the
// copy they get.
gui_page_struc page_desc()
{
    gui_page_struc p{};
    p.bg = -1;
    return p;
}

/* Every page in use is destroyed before and after each test. */
class Page : public ::testing::Test
{
protected:
    // An empty print program is given, and no error routine.
    void SetUp() override
    {
        testApp();
        gui__page_init(nullptr, "");
    }
    void TearDown() override
    {
        // Main pages are destroyed first, from the highest record down, since destroying a main
        // page also destroys its dialogs. The second pass removes any dialog still busy. The busy
        // check skips records already freed by the first pass.
        for (int pd = num_gui_pages - 1; pd >= 0; pd--)
            if (gui_pages[pd].busy && !gui_pages[pd].is_dialog)
                gui__page_destroy(pd, 1);
        for (int pd = num_gui_pages - 1; pd >= 0; pd--)
            if (gui_pages[pd].busy)
                gui__page_destroy(pd, 1);
        settle();
        // Initialising again removes an error routine that a test installed through
        // gui__page_init.
        gui__page_init(nullptr, "");
    }
    // Uses page_desc() unless a description is given, builds a 300 by 200 main page and returns
    // its record index.
    int main_page(const gui_page_e_struc *elements, void **form_p = nullptr, const gui_page_struc *page = nullptr)
    {
        const gui_page_struc p = page ? *page : page_desc();
        // The index starts at -7, so a failed create that leaves it unwritten shows in the
        // returned value.
        int pd = -7;
        void *shell = nullptr, *form = nullptr;
        EXPECT_EQ(gui__page_create_main("Test", "Test", 0, 300, 200, &p, elements, &pd, &shell, &form, 0), 0);
        if (form_p)
            *form_p = form;
        return pd;
    }
};

/* The widgets of each row of a form, in order. */
std::vector<int> row_sizes(void *form)
{
    // Walks the form's rows layout. Items that are not layouts are skipped, and within a row only
    // widget items are counted, so spacers and stretches do not add to the sizes. A null form or
    // rows gives an empty vector.
    ZForm *f = static_cast<ZForm *>(zWidget(form));
    std::vector<int> rows;
    for (int i = 0; f && f->rows && i < f->rows->count(); i++) {
        QLayout *row = f->rows->itemAt(i)->layout();
        if (row == nullptr)
            continue;
        int n = 0;
        for (int j = 0; j < row->count(); j++)
            if (row->itemAt(j)->widget())
                n++;
        rows.push_back(n);
    }
    return rows;
}

// Only top-level windows inheriting ZMainWindow or ZDialog are counted, so other top-level widgets
// do not disturb the comparison in failed_build_leaves_nothing.
int top_level_count()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("ZMainWindow") || w->inherits("ZDialog"))
            n++;
    return n;
}

} // namespace

TEST_F(Page, rows_follow_the_row_values)
{
    // The tables in this file show that an element with row 0 starts a new form row and any other
    // value joins the current one. Here, a, b and c form the first row of three, and d forms a
    // second row of one.
    const gui_page_e_struc elements[] = {label("a", 0), label("b", 1), label("c", 1), label("d", 0), END};
    void *form = nullptr;
    const int pd = main_page(elements, &form);
    EXPECT_EQ(row_sizes(form), (std::vector<int>{3, 1}));
    /* page and elements take the cached standard cursor */
    EXPECT_TRUE(L_PTR(gui_pages[pd].cursor));
    // Element 3, d, holds the same cursor handle as its page.
    EXPECT_EQ(gui_pages[pd].elements[3].cursor, gui_pages[pd].cursor);
}

TEST_F(Page, empty_element_table_builds_a_page)
{
    const gui_page_e_struc elements[] = {END};
    const int pd = main_page(elements);
    // TearDown of the previous test freed every record, so the first page takes record 0.
    EXPECT_EQ(pd, 0);
    EXPECT_EQ(gui_pages[pd].num_elements, 0);
}

TEST_F(Page, element_limits)
{
    // The names are static, so the pointers stored in the option record stay valid while the page
    // is built and used.
    static const char *names[151];
    static char texts[151][8];
    for (int i = 0; i < 151; i++) {
        std::snprintf(texts[i], sizeof(texts[i]), "o%d", i);
        names[i] = texts[i];
    }
    gui_qt_menu_item_struc items[] = {{1, "item", 0, nullptr, nullptr, 1, nullptr}, {}};
    // Twenty-one pull-downs, each with one item, followed by a zeroed terminator. The static array
    // outlives the loop.
    static gui_qt_menu_top_struc tops[22];
    for (int i = 0; i < 21; i++)
        tops[i] = {100 + i, "menu", 0, items, 1};
    tops[21] = {};

    struct Case {
        const char *id;
        int options;
        int menus;
        int status;
    } cases[] = {
        {"150 options", 150, 0, 0},
        {"151 options", 151, 0, 32001},
        {"20 pull-downs", 0, 20, 0},
        {"21 pull-downs", 0, 21, 32001},
    };
    // A page accepts 150 option buttons but not 151, and 20 pull-downs but not 21. Both refusals
    // return 32001.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        gui_page_opt_struc opt{};
        opt.mode = 1;
        opt.kind = 2;
        opt.columns = 10;
        opt.num_options = c.options;
        opt.options = names;
        gui_qt_menu_top_struc bar_tops[22];
        // The first c.menus entries are copied and the rest are zeroed, so the bar's list ends
        // right after them.
        for (int i = 0; i < 22; i++)
            bar_tops[i] = i < c.menus ? tops[i] : gui_qt_menu_top_struc{};
        gui_qt_menubar_struc bar{-1, -1, nullptr, bar_tops};
        const gui_page_e_struc elements[] = {c.options ? child_element(GUI_PAGE_E_OPTION, "opt", &opt)
                                                       : child_element(GUI_PAGE_E_MENUBAR, "bar", &bar),
                                             END};
        const gui_page_struc p = page_desc();
        int pd = -7;
        void *shell = nullptr, *form = nullptr;
        EXPECT_EQ(gui__page_create_main("T", "T", 0, 0, 0, &p, elements, &pd, &shell, &form, 0), c.status);
        if (c.status == 0) {
            if (c.options) {
                void *b = nullptr;
                // Index 149 is the last of 150 buttons and must exist.
                EXPECT_EQ(gui__page_get_option_button(&b, pd, "opt", 149), 0);
                EXPECT_TRUE(L_PTR(b));
            } else {
                EXPECT_EQ(gui_pages[pd].elements[0].ext.menubar.num_items, 20);
            }
            gui__page_destroy(pd, 1);
        } else {
            // A refused build leaves the caller's index untouched at -7.
            EXPECT_EQ(pd, -7);
        }
        settle();
    }
}

/* A failed build takes its window and runtime elements away, and the record
 * is taken again by the next page. */
TEST_F(Page, failed_build_leaves_nothing)
{
    gui_qt_menu_item_struc items[] = {{1, "item", 0, nullptr, nullptr, 1, nullptr}, {}};
    gui_qt_menu_top_struc tops[22];
    for (int i = 0; i < 21; i++)
        tops[i] = {100 + i, "menu", 0, items, 1};
    tops[21] = {};
    gui_qt_menubar_struc bar{-1, -1, nullptr, tops};
    const gui_page_e_struc bad[] = {label("first", 0), label("second", 1),
                                    child_element(GUI_PAGE_E_MENUBAR, "bar", &bar), END};
    const gui_page_e_struc good[] = {label("only", 0), END};
    // A good page is built and destroyed first, so the page table exists and the window and
    // allocation baselines below are taken with it in place.
    EXPECT_EQ(gui__page_destroy(main_page(good), 1), 0); /* the page table exists */
    settle();
    const int windows = top_level_count();
    const int blocks = allocations();
    const gui_page_struc p = page_desc();
    int pd = -7;
    void *shell = nullptr, *form = nullptr;
    // The bad table builds two labels and then fails on its 21 pull-downs, so the labels must be
    // taken away again.
    EXPECT_EQ(gui__page_create_main("T", "T", 0, 0, 0, &p, bad, &pd, &shell, &form, 0), 32001);
    settle();
    EXPECT_EQ(top_level_count(), windows);
    EXPECT_EQ(allocations(), blocks);
    ASSERT_GE(num_gui_pages, 1);
    // Record 0 is released and its element pointer cleared, and the next good page takes it again.
    EXPECT_EQ(gui_pages[0].busy, 0);
    EXPECT_EQ(gui_pages[0].elements, nullptr);
    void *host_form = nullptr;
    EXPECT_EQ(main_page(good, &host_form), 0);
    int index = -1;
    EXPECT_EQ(gui__page_find_element(0, "only", &index), 0);
    EXPECT_EQ(index, 0);

    /* inside an existing widget: the labels built before the failure go */
    settle();
    QWidget *host = zWidget(host_form);
    const qsizetype children = host->findChildren<QWidget *>().size();
    // The failing build inside the host form must leave the host's child count unchanged. It would
    // have used record 1, because record 0 is busy with the host page, so record 1 must be free
    // afterwards.
    EXPECT_EQ(gui__page_create_in_widget(host_form, &p, bad, &pd, 0), 32001);
    settle();
    EXPECT_EQ(host->findChildren<QWidget *>().size(), children);
    EXPECT_EQ(gui_pages[1].busy, 0);
}

TEST_F(Page, tree_without_record_is_refused)
{
    // A tree element whose ext record is null is refused with 32001.
    const gui_page_e_struc elements[] = {child_element(GUI_PAGE_E_TREE, "tree", nullptr), END};
    const gui_page_struc p = page_desc();
    int pd = -7;
    void *shell = nullptr, *form = nullptr;
    EXPECT_EQ(gui__page_create_main("T", "T", 0, 0, 0, &p, elements, &pd, &shell, &form, 0), 32001);
}

namespace
{
// Record indexes in the order the destroy routine is called. The destroy tests clear this vector
// before use.
std::vector<int> destroyed;
int note_destroy(int pd)
{
    destroyed.push_back(pd);
    return 0;
}
} // namespace

TEST_F(Page, destroying_a_page_destroys_its_dialogs_first)
{
    destroyed.clear();
    gui_page_struc p = page_desc();
    p.destroy_cb = note_destroy;
    const gui_page_e_struc elements[] = {label("a", 0), END};
    const int main_pd = main_page(elements, nullptr, &p);
    int d1 = -1, d2 = -1;
    void *shell = nullptr, *form = nullptr;
    // D1 is a dialog of the main page with no element name. D2 names element "a" and asks for 100
    // by 50.
    ASSERT_EQ(gui__page_create_dialog("D1", 14, main_pd, nullptr, 10, 10, 0, 0, 1, &p, elements, &d1, &shell, &form, 0),
              0);
    ASSERT_EQ(gui__page_create_dialog("D2", 14, main_pd, "a", 10, 10, 100, 50, 1, &p, elements, &d2, &shell, &form, 0),
              0);
    EXPECT_EQ(gui_pages[d1].parent, main_pd);

    // Destroying D1 leaves a -1 in its slot of the parent's sub-page list instead of closing the
    // gap, so D2 stays at index 1 and the count stays 2.
    EXPECT_EQ(gui__page_destroy(d1, 1), 0);
    ASSERT_EQ(gui_pages[main_pd].num_sub_pages, 2);
    EXPECT_EQ(gui_pages[main_pd].sub_pages[0], -1);
    EXPECT_EQ(gui_pages[main_pd].sub_pages[1], d2);

    /* the lowest free record is taken again */
    int d3 = -1;
    ASSERT_EQ(gui__page_create_dialog("D3", 14, main_pd, nullptr, 0, 0, 0, 0, 1, &p, elements, &d3, &shell, &form, 0),
              0);
    // D3 takes D1's freed record, the lowest free one.
    EXPECT_EQ(d3, d1);

    destroyed.clear();
    EXPECT_EQ(gui__page_destroy(main_pd, 1), 0);
    // The dialogs' destroy routines run before the main page's own.
    EXPECT_EQ(destroyed, (std::vector<int>{d2, d3, main_pd}));
    EXPECT_EQ(gui_pages[d2].busy, 0);
    // Destroying an already freed record is refused with 32001.
    EXPECT_EQ(gui__page_destroy(main_pd, 1), 32001);
}

TEST_F(Page, lookup_by_name)
{
    // Names are matched without regard to case.
    const gui_page_e_struc elements[] = {label("line", 0), label("LINE", 1), label("other", 1), END};
    const int pd = main_page(elements);
    struct Case {
        const char *id;
        const char *name;
        int status;
        int index;
    } cases[] = {
        {"same case", "line", 0, 0},
        {"other case", "Line", 0, 0},
        {"third", "OTHER", 0, 2},
        {"missing", "nothing", 32001, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        report_capture cap;
        int index = -1;
        EXPECT_EQ(gui__page_find_element(pd, c.name, &index), c.status);
        EXPECT_EQ(index, c.index);
        // Only a failed lookup writes "field not found" with the name, and it then leaves the
        // index at -1.
        EXPECT_EQ(cap.has(std::string("ERROR|field not found - ") + c.name), c.status != 0);
        int flag = -1;
        // gui__page_has_element returns 0 even for a missing name and answers through the flag
        // alone.
        EXPECT_EQ(gui__page_has_element(pd, c.name, &flag), 0);
        EXPECT_EQ(flag, c.status == 0 ? 1 : 0);
    }
    report_capture cap;
    int index = -1;
    // A record index past the table is refused, and the capture shows the bound that failed.
    EXPECT_EQ(gui__page_find_element(pd + 5, "line", &index), 32001);
    EXPECT_TRUE(cap.has("(IS_BOUNDED(pd, num_gui_pages))"));
}

TEST_F(Page, option_responses)
{
    static const char *names[] = {"zero", "one", "two", "three", "four"};
    gui_page_opt_struc several{};
    // XM_OPTION_SET allows several chosen buttons. The copy "one" below sets mode 0, which takes a
    // single choice.
    several.mode = XM_OPTION_SET;
    several.kind = 2;
    several.columns = 1;
    several.num_options = 5;
    several.options = names;
    gui_page_opt_struc one = several;
    one.mode = 0;
    const gui_page_e_struc elements[] = {child_element(GUI_PAGE_E_OPTION, "several", &several),
                                         child_element(GUI_PAGE_E_OPTION, "one", &one), END};
    const int pd = main_page(elements);

    const int chosen[] = {0, 3};
    ASSERT_EQ(gui__page_set_options(pd, "several", chosen, 2), 0);
    gui_page_resp_struc resp;
    ASSERT_EQ(gui__page_get_resp(pd, "several", &resp), 0);
    ASSERT_EQ(resp.r.opt.num, 2);
    int value = -1;
    EXPECT_EQ(gui__page_get_resp_opt(&resp, 1, &value), 0);
    // 9 is 2^0 + 2^3, one bit for each of the chosen buttons 0 and 3.
    EXPECT_EQ(value, 9);
    // Index 0 is refused.
    EXPECT_EQ(gui__page_get_resp_opt(&resp, 0, &value), 32001);

    // The single-choice element refuses two choices with 32001, and it takes a list of one.
    EXPECT_EQ(gui__page_set_options(pd, "one", chosen, 2), 32001);
    const int third[] = {2};
    EXPECT_EQ(gui__page_set_options(pd, "one", third, 1), 0);
    int index = -1;
    EXPECT_EQ(gui__page_get_option(pd, "one", &index), 0);
    EXPECT_EQ(index, 2);
    char *text = nullptr;
    // The text is allocated by the page layer and freed here with GEN_FREE.
    EXPECT_EQ(gui__page_get_option_text(pd, "one", &text), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "two");
    GEN_FREE(text);
    // The multiple-choice element has no single option text and is refused.
    EXPECT_EQ(gui__page_get_option_text(pd, "several", &text), 32001);
}

namespace
{
int number_reader(char *in, int, char **out, double *)
{
    /* accepts "1e3"-style numbers only, as the command language does */
    char *end = nullptr;
    // The whole input must parse as a number. When nothing is parsed or characters are left over,
    // 173002 is returned. The empty string also gives 173002 here.
    std::strtod(in, &end);
    if (end == in || *end != '\0')
        return 173002;
    *out = static_cast<char *>(GEN_MALLOC(std::strlen(in) + 1));
    std::strcpy(*out, in);
    return 0;
}

std::vector<std::string> page_calls;
// Records the element name, or "(null)". For text-field responses with text it appends ":" and the
// text, so the tests can check both the routine called and the field's contents.
int note_call(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)pd;
    std::string s = name ? name : "(null)";
    if (resp && resp->type == GUI_PAGE_E_TEXTF && resp->r.textf.text)
        s += std::string(":") + resp->r.textf.text;
    page_calls.push_back(s);
    return 0;
}
} // namespace

TEST_F(Page, units_field_texts)
{
    // Installs number_reader as the number routine for units fields until the end of this test.
    gui__page_set_num_cb(number_reader);
    gui_page_textf_struc tf{};
    tf.columns = 10;
    tf.rows = 1;
    tf.label_mode = 1;
    // A non-zero units kind makes the field a units field, so its response passes through the
    // number routine.
    tf.units_kind = 1;
    const gui_page_e_struc elements[] = {child_element(GUI_PAGE_E_TEXTF, "size", &tf), END};
    const int pd = main_page(elements);
    struct Case {
        const char *id;
        const char *text;
        int status;
        const char *result; /* null: no text */
    } cases[] = {
        {"not a number", "abc", 173002, nullptr},
        {"decimal", "2.54", 0, "2.54"},
        {"empty", "", 0, ""},
        {"exponent lower-cased", "1E3", 0, "1e3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(gui__page_set_text(pd, "size", c.text), 0);
        gui_page_resp_struc resp;
        // Text that is not a number yields the reader's status 173002 and no response text. The
        // empty text still yields status 0 and an empty text.
        EXPECT_EQ(gui__page_get_resp(pd, "size", &resp), c.status);
        if (c.result == nullptr) {
            EXPECT_EQ(resp.r.textf.text, nullptr);
        } else {
            ASSERT_NE(resp.r.textf.text, nullptr);
            EXPECT_STREQ(resp.r.textf.text, c.result);
            char buf[20];
            // One byte of the 20 is held back from the size limit passed in.
            EXPECT_EQ(gui__page_get_text(pd, "size", buf, sizeof(buf) - 1), 0);
            EXPECT_STREQ(buf, c.result);
        }
        // The response is freed in every case, including the refused one whose text is null.
        gui__page_free_resp(&resp);
    }
    gui__page_set_num_cb(nullptr);
}

TEST(gui_page, units_labels)
{
    struct Case {
        int units, kind, status;
        const char *text;
    } cases[] = {
        {0, 1, 0, "\" "},  {1, 1, 0, "mm"},   {0, 2, 0, "ml"},   {1, 2, 0, "my"}, {0, 3, 0, "in^2"},
        {1, 3, 0, "mm^2"}, {0, 4, 0, "ml^2"}, {1, 4, 0, "my^2"}, {1, 5, 0, ""},   {2, 1, 32001, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.units) + "/" + std::to_string(c.kind));
        // The buffer starts as "x", so the refused case shows that the buffer is emptied even on
        // refusal.
        char buf[16] = "x";
        EXPECT_EQ(gui__page_units_text(c.units, c.kind, buf), c.status);
        EXPECT_STREQ(buf, c.text);
    }
}

TEST_F(Page, text_routines)
{
    page_calls.clear();
    gui_page_textf_struc tf{};
    tf.columns = 10;
    tf.rows = 1;
    tf.label_mode = 1;
    tf.changed_cb = note_call;
    gui_page_e_struc e = child_element(GUI_PAGE_E_TEXTF, "name", &tf);
    e.callback = note_call;
    const gui_page_e_struc elements[] = {e, END};
    const int pd = main_page(elements);

    // Setting the text from the program calls no routine.
    EXPECT_EQ(gui__page_set_text(pd, "name", "quiet"), 0);
    EXPECT_TRUE(page_calls.empty());
    // Inserting "+" runs the changed routine once, and the text it reports is "quiet+", so the
    // insert went after the existing text.
    EXPECT_EQ(gui__page_insert_text(pd, "name", "+"), 0);
    EXPECT_EQ(page_calls, (std::vector<std::string>{"name:quiet+"}));

    /* Return: the callback runs once for a changed field, not again after */
    void *w = nullptr;
    ASSERT_EQ(gui__page_get_text_widget(pd, "name", &w), 0);
    page_calls.clear();
    // The Return routine is called twice. The element routine must run only once, because the
    // second call finds nothing changed.
    gui_page_textf_rtn(w, pd, 0);
    gui_page_textf_rtn(w, pd, 0);
    EXPECT_EQ(page_calls, (std::vector<std::string>{"name:quiet+"}));

    char small[5];
    report_capture cap;
    // A limit of 4 truncates to "quie". The call still returns 0 and reports the failed length
    // check.
    EXPECT_EQ(gui__page_get_text(pd, "name", small, 4), 0);
    EXPECT_STREQ(small, "quie");
    EXPECT_TRUE(cap.has("(STRLEN(resp.r.textf.text) <= (str_size))"));
}

namespace
{
std::vector<std::string> errors;
// Records each report as "record name status" for the checks below.
int note_error(int pd, const char *name, int status)
{
    errors.push_back(std::to_string(pd) + " " + name + " " + std::to_string(status));
    return 0;
}
// A button routine that always fails with 4242.
int failing(int, const char *, gui_page_resp_struc *)
{
    return 4242;
}
} // namespace

TEST_F(Page, routine_status_goes_to_the_error_routine)
{
    errors.clear();
    // note_error becomes the error routine for every page.
    gui__page_init(note_error, "");
    gui_page_e_struc b = child_element(GUI_PAGE_E_BUTTON, "go", nullptr);
    b.text = "Go";
    b.callback = failing;
    const gui_page_e_struc elements[] = {b, END};
    const int pd = main_page(elements);
    void *w = nullptr;
    ASSERT_EQ(gui__page_get_widget(pd, "go", nullptr, &w), 0);
    // The routine's status 4242 is passed to the error routine together with record 0 and the
    // element name.
    gui_page_button_rtn(w, pd, 0);
    EXPECT_EQ(errors, (std::vector<std::string>{"0 go 4242"}));

    errors.clear();
    // A page's own error action replaces the one given to gui__page_init for that page.
    gui__page_set_err_act(pd, [](int, const char *name, int status) {
        errors.push_back(std::string("own ") + name + " " + std::to_string(status));
        return 0;
    });
    gui_page_button_rtn(w, pd, 0);
    EXPECT_EQ(errors, (std::vector<std::string>{"own go 4242"}));
}

TEST_F(Page, insensitive_element_keeps_its_place)
{
    // "masked" starts insensitive because its sensitive value is 0.
    const gui_page_e_struc elements[] = {label("shown", 0), label("masked", 1, 0), END};
    const int pd = main_page(elements);
    void *outer = nullptr;
    ASSERT_EQ(gui__page_get_widget(pd, "masked", &outer, nullptr), 0);
    QWidget *w = zWidget(outer);
    ASSERT_NE(w, nullptr);
    // An insensitive element is hidden and disabled, but it keeps its space in the layout, since
    // its size policy retains size when hidden.
    EXPECT_TRUE(w->isHidden());
    EXPECT_TRUE(w->sizePolicy().retainSizeWhenHidden());
    EXPECT_FALSE(w->isEnabled());
    int flag = -1;
    EXPECT_EQ(gui__page_get_sensitive(pd, "masked", &flag), 0);
    EXPECT_EQ(flag, 0);
    // Making it sensitive shows and enables it again.
    EXPECT_EQ(gui__page_set_sensitive(pd, "masked"), 0);
    EXPECT_FALSE(w->isHidden());
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(Page, drawing_area_without_input_routine)
{
    gui_page_draw_struc d{100, 50, nullptr, 0};
    const gui_page_e_struc elements[] = {child_element(GUI_PAGE_E_DRAW, "area", &d), END};
    const int pd = main_page(elements);
    page_calls.clear();
    // With no input routine, a sent event returns 0 and calls nothing.
    EXPECT_EQ(gui__page_draw_send_event(pd, "area", 1, 0, 0, 10, 10), 0);
    EXPECT_TRUE(page_calls.empty());
    int gd = 5;
    // A drawing area without a routine still answers the query for its drawing handle with status
    // 0.
    EXPECT_EQ(gui__page_get_gd(pd, "area", &gd), 0);
}

TEST_F(Page, absolute_positions)
{
    gui_page_struc p = page_desc();
    // With layout_kind 1, the four size fields of an element are read as a geometry, so the label
    // must sit at QRect(10, 20, 120, 30) inside the 400 by 300 page.
    p.layout_kind = 1;
    p.width = 400;
    p.height = 300;
    gui_page_e_struc a = label("a", 0);
    a.min_height = 10; /* x */
    a.max_height = 20; /* y */
    a.min_width = 120; /* width */
    a.max_width = 30;  /* height */
    const gui_page_e_struc elements[] = {a, END};
    const int pd = main_page(elements, nullptr, &p);
    void *outer = nullptr;
    ASSERT_EQ(gui__page_get_widget(pd, "a", &outer, nullptr), 0);
    settle();
    EXPECT_EQ(zWidget(outer)->geometry(), QRect(10, 20, 120, 30));
}

namespace
{
class NoDisplayPage : public ::testing::Test
{
protected:
    // Only the no-display switch is set. No application is created for these tests.
    void SetUp() override { gui__x_set_no_display(1); }
    void TearDown() override { gui__x_set_no_display(0); }
};
} // namespace

TEST_F(NoDisplayPage, every_call_succeeds_with_neutral_outputs)
{
    const gui_page_e_struc elements[] = {label("a", 0), END};
    const gui_page_struc p = page_desc();
    // Each index is set to 7 before a call, so the -1 returned afterwards shows the call wrote it.
    int pd = 7;
    void *shell = nullptr, *form = nullptr;
    EXPECT_EQ(gui__page_create_main("T", "T", 0, 0, 0, &p, elements, &pd, &shell, &form, 0), 0);
    // No record is taken without a display, yet the shell and form handles are set.
    EXPECT_EQ(pd, -1);
    EXPECT_TRUE(L_PTR(shell));
    EXPECT_TRUE(L_PTR(form));
    pd = 7;
    shell = form = nullptr;
    EXPECT_EQ(gui__page_create_dialog("D", 14, -1, nullptr, 0, 0, 0, 0, 1, &p, elements, &pd, &shell, &form, 0), 0);
    EXPECT_EQ(pd, -1);
    EXPECT_TRUE(L_PTR(shell) && L_PTR(form));
    pd = 7;
    EXPECT_EQ(gui__page_create_in_widget(nullptr, &p, elements, &pd, 0), 0);
    EXPECT_EQ(pd, -1);
    void *outer = nullptr, *inner = nullptr;
    EXPECT_EQ(gui__page_get_widget(-1, "a", &outer, &inner), 0);
    EXPECT_TRUE(L_PTR(outer) && L_PTR(inner));
    EXPECT_EQ(gui__page_set_text(-1, "a", "x"), 0);
    int index = 5, flag = 5;
    // Lookups answer "not found" with status 0: index -1 and flag 0.
    EXPECT_EQ(gui__page_find_element(-1, "a", &index), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(gui__page_has_element(-1, "a", &flag), 0);
    EXPECT_EQ(flag, 0);
    gui_page_resp_struc resp;
    EXPECT_EQ(gui__page_get_resp(-1, "a", &resp), 0);
    // The response comes back with type 0.
    EXPECT_EQ(resp.type, 0);
    EXPECT_EQ(gui__page_show(-1), 0);
    EXPECT_EQ(gui__page_destroy(-1, 1), 0);
}

namespace
{
int close_calls = 0;
// Counts only calls that name "close" and have no response record.
int note_close(int, const char *name, gui_page_resp_struc *resp)
{
    if (std::strcmp(name, "close") == 0 && resp == nullptr)
        close_calls++;
    return 0;
}
} // namespace

TEST_F(Page, closing_the_window_asks_the_close_routine)
{
    const gui_page_e_struc elements[] = {label("a", 0), END};
    gui_page_struc p = page_desc();
    p.close_cb = note_close;
    void *form = nullptr;
    // With a close routine, closing the window asks the routine once and leaves the window
    // visible.
    const int with = main_page(elements, &form, &p);
    QWidget *shell = zWidget(form)->window();
    close_calls = 0;
    shell->close();
    EXPECT_EQ(close_calls, 1);
    EXPECT_TRUE(shell->isVisible());

    // Without a close routine, the window hides, the message names the page's record, and the
    // record stays busy.
    const int without = main_page(elements, &form);
    shell = zWidget(form)->window();
    report_capture cap;
    shell->close();
    EXPECT_FALSE(shell->isVisible());
    EXPECT_TRUE(cap.has("Sorry, no close_cb() for main page " + std::to_string(without)));
    EXPECT_EQ(gui_pages[without].busy, 1);
    EXPECT_NE(with, without);
}

TEST_F(Page, close_button_of_the_tool_bar_destroys_the_page)
{
    destroyed.clear();
    const gui_page_e_struc elements[] = {label("a", 0), END};
    gui_page_struc p = page_desc();
    // Tool bar 1 gives the window a tool bar with a button named "Close".
    p.tool_bar = 1;
    p.destroy_cb = note_destroy;
    void *form = nullptr;
    const int pd = main_page(elements, &form, &p);
    ASSERT_TRUE(L_PTR(gui_pages[pd].tool_bar));
    QAbstractButton *close = zWidget(form)->window()->findChild<QAbstractButton *>("Close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "Close");
    // Clicking it destroys the page, which calls the destroy routine once and frees the record.
    close->click();
    EXPECT_EQ(destroyed, (std::vector<int>{pd}));
    EXPECT_EQ(gui_pages[pd].busy, 0);
}

TEST_F(Page, containers_build_their_children)
{
    gui_page_e_struc form_kids[] = {label("f1", 0), label("f2", 1), label("f3", 0), END};
    gui_page_e_struc pane_kids[] = {label("p1", 0), label("p2", 0), END};
    pane_kids[0].min_height = 40;
    gui_page_e_struc tab_kids[] = {label("t1", 0), label("t2", 0), END};
    // Each element that has a frame record is wrapped. wrap gives a ZFrame named wrapping_frame.
    // scroll gives a QScrollArea, for a label and for a scrolled element alike.
    gui_page_frame_struc wrap{3, 7, 0, 0, 0};
    gui_page_frame_struc scroll{0, 0, 1, 100, 80};
    gui_page_e_struc wrapped = label("wrapped", 0);
    wrapped.frame = &wrap;
    gui_page_e_struc scrolled = label("scrolled", 0);
    scrolled.frame = &scroll;
    gui_page_e_struc area = child_element(GUI_PAGE_E_SCROLLED, "area", nullptr);
    area.frame = &scroll;
    const gui_page_e_struc elements[] = {child_element(GUI_PAGE_E_FORM, "form", form_kids),
                                         child_element(GUI_PAGE_E_PANED, "paned", pane_kids),
                                         child_element(GUI_PAGE_E_TABS, "tabs", tab_kids),
                                         wrapped,
                                         scrolled,
                                         area,
                                         END};
    const int pd = main_page(elements);
    const gui_page_rec_struc &pg = gui_pages[pd];
    struct Case {
        const char *name;
        int parent_index;
        // Children follow their container in the element array, and parent_index holds the
        // container's index. With form 0, f1 to f3 at 1 to 3, paned 4, p1 and p2 at 5 and 6, and
        // tabs 7, p2's parent is 4 and t2's is 7. Top-level elements have -1.
        const char *outer_class;
    } cases[] = {
        {"form", -1, "ZForm"},       {"f1", 0, "ZLabel"},       {"f3", 0, "ZLabel"},
        {"paned", -1, "ZSplitter"},  {"p2", 4, "ZLabel"},       {"tabs", -1, "QTabWidget"},
        {"t2", 7, "ZLabel"},         {"wrapped", -1, "ZFrame"}, {"scrolled", -1, "QScrollArea"},
        {"area", -1, "QScrollArea"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int ie = -1;
        ASSERT_EQ(gui__page_find_element(pd, c.name, &ie), 0);
        EXPECT_EQ(pg.elements[ie].parent_index, c.parent_index);
        QWidget *outer = zWidget(pg.elements[ie].w_ext);
        ASSERT_NE(outer, nullptr);
        EXPECT_TRUE(outer->inherits(c.outer_class)) << outer->metaObject()->className();
    }
    int ie = -1;
    gui__page_find_element(pd, "form", &ie);
    // The form's children keep the row rule: f1 and f2 share a row, and f3 starts another.
    EXPECT_EQ(row_sizes(pg.elements[ie].w_int), (std::vector<int>{2, 1}));
    gui__page_find_element(pd, "paned", &ie);
    // The paned container is a vertical splitter holding its two children, and the tab widget
    // holds one tab per child.
    EXPECT_EQ(static_cast<QSplitter *>(zWidget(pg.elements[ie].w_int))->orientation(), Qt::Vertical);
    EXPECT_EQ(static_cast<QSplitter *>(zWidget(pg.elements[ie].w_int))->count(), 2);
    gui__page_find_element(pd, "tabs", &ie);
    EXPECT_EQ(static_cast<QTabWidget *>(zWidget(pg.elements[ie].w_int))->count(), 2);
    gui__page_find_element(pd, "wrapped", &ie);
    EXPECT_EQ(zWidget(pg.elements[ie].w_ext)->objectName(), "wrapping_frame");
}

namespace
{
std::vector<std::string> draws;
// Records the name, the response value, and the world x and y. When an event is attached, it adds
// the event type, the button and the window position.
int note_draw(int, const char *name, gui_page_resp_struc *resp)
{
    draws.push_back(std::string(name) + " " + std::to_string(resp->r.draw.value) + " " +
                    std::to_string(resp->r.draw.x) + "," + std::to_string(resp->r.draw.y) +
                    (resp->event
                         ? " ev" + std::to_string(resp->event->type) + "b" + std::to_string(resp->event->button) + "@" +
                               std::to_string(resp->event->x) + "," + std::to_string(resp->event->y)
                         : ""));
    return 0;
}
} // namespace

TEST_F(Page, drawing_area_events)
{
    gui_page_draw_struc d{200, 100, note_draw, 0};
    gui_page_e_struc e = child_element(GUI_PAGE_E_DRAW, "area", &d);
    e.callback = note_draw;
    // Equal minimum and maximum sizes fix the area at 200 by 100, so the window-to-world mapping
    // below is stable.
    e.min_height = e.max_height = 100;
    e.min_width = e.max_width = 200;
    const gui_page_e_struc elements[] = {e, END};
    draws.clear();
    const int pd = main_page(elements);
    settle();
    int gd = -1;
    ASSERT_EQ(gui__page_get_gd(pd, "area", &gd), 0);
    ASSERT_GE(gd, 0);
    ASSERT_FALSE(draws.empty());
    // Once shown, the area's routine has run with value 1 at 0,0.
    EXPECT_EQ(draws.back().rfind("area 1 0,0", 0), 0u) << draws.back();

    const int box[4] = {0, 0, 2000, 1000};
    // Resetting the limits maps the world box 0..2000 by 0..1000 onto the area. The expected world
    // point of the press is then taken from gui__x_win_to_world itself.
    ASSERT_EQ(gui__x_reset_limits(gd, box), 0);
    void *w = nullptr;
    gui__page_get_widget(pd, "area", nullptr, &w);
    int wx = 0, wy = 0;
    ASSERT_EQ(gui__x_win_to_world(gd, 20, 30, &wx, &wy), 0);
    draws.clear();
    sendMouse(zWidget(w), QEvent::MouseButtonPress, QPoint(20, 30), Qt::RightButton);
    ASSERT_EQ(draws.size(), 1u);
    // A right-button press at window 20,30 reports value 1, the converted world point, and button
    // 3 at the window position.
    EXPECT_EQ(draws[0], "area 1 " + std::to_string(wx) + "," + std::to_string(wy) + " ev4b3@20,30");

    draws.clear();
    // A sent event carries value 7 and the given world point. Its window position comes back as
    // 20,30, which matches the press above.
    EXPECT_EQ(gui__page_draw_send_event(pd, "area", 1, 0, 7, wx, wy), 0);
    EXPECT_EQ(draws,
              (std::vector<std::string>{"area 7 " + std::to_string(wx) + "," + std::to_string(wy) + " ev4b1@20,30"}));
}

TEST_F(Page, update_applies_texts_again)
{
    const gui_page_e_struc elements[] = {label("title", 0), END};
    const int pd = main_page(elements);
    // The update is matched by name without regard to case, so "TITLE" changes the label "title".
    gui_page_e_struc changed = label("TITLE", 0);
    changed.text = "New title";
    const gui_page_e_struc update[] = {changed, END};
    EXPECT_EQ(gui__page_update_elements(pd, update), 0);
    void *w = nullptr;
    gui__page_get_widget(pd, "title", nullptr, &w);
    EXPECT_EQ(static_cast<QLabel *>(zWidget(w))->text(), "New title");
    // An update only changes existing elements, and an unknown name is refused with 32001.
    EXPECT_EQ(gui_pages[pd].num_elements, 1);
    const gui_page_e_struc missing[] = {label("nothing", 0), END};
    EXPECT_EQ(gui__page_update_elements(pd, missing), 32001);
}

TEST_F(Page, list_response_without_selection)
{
    gui_page_list_struc l{5, 0, nullptr, 1, nullptr};
    const gui_page_e_struc elements[] = {child_element(GUI_PAGE_E_LIST, "list", &l), END};
    const int pd = main_page(elements);
    gui_page_resp_struc resp;
    ASSERT_EQ(gui__page_get_resp(pd, "list", &resp), 0);
    EXPECT_EQ(resp.type, GUI_PAGE_E_LIST);
    // With nothing selected, the response has count 0 and null arrays.
    EXPECT_EQ(resp.r.list.num, 0);
    EXPECT_EQ(resp.r.list.texts, nullptr);
    EXPECT_EQ(resp.r.list.data, nullptr);
    EXPECT_EQ(resp.r.list.pos, nullptr);
    EXPECT_EQ(gui__page_free_resp(&resp), 0);
    // Freeing the same response twice returns 0 both times.
    EXPECT_EQ(gui__page_free_resp(&resp), 0);
}

namespace
{
std::vector<std::string> presses;
// Records the element name, or "(none)", with the event's button number, or 0 without an event.
int note_press(int, const char *name, gui_page_resp_struc *resp)
{
    presses.push_back(std::string(name ? name : "(none)") + " b" +
                      std::to_string(resp->event ? resp->event->button : 0));
    return 0;
}
} // namespace

TEST_F(Page, button_translation)
{
    const gui_page_e_struc elements[] = {label("a", 0), label("b", 1), END};
    const int pd = main_page(elements);
    struct Case {
        const char *text;
        int status;
    } cases[] = {
        {"<Btn0Down>", 32001}, {"<Btn4Down>", 32001}, {"<Key>x", 32001}, {"<Btn2Down>x", 32001}, {"<Btn2Down>", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gui__page_set_translation(pd, c.text, note_press), c.status);
    }
    void *w = nullptr;
    gui__page_get_widget(pd, "b", nullptr, &w);
    presses.clear();
    sendMouse(zWidget(w), QEvent::MouseButtonPress, QPoint(2, 2), Qt::MiddleButton);
    sendMouse(zWidget(w), QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
    // The middle button reports the pressed element "b" with button 2. The left button has no
    // translation and calls nothing.
    EXPECT_EQ(presses, (std::vector<std::string>{"b b2"}));
}

namespace
{
std::vector<std::string> picks;
// Records the element name. For option responses it adds each chosen button index, and for
// menu-bar responses the item id.
int note_pick(int, const char *name, gui_page_resp_struc *resp)
{
    std::string s = name;
    for (int i = 0; resp->type == GUI_PAGE_E_OPTION && i < resp->r.opt.num; i++)
        s += " " + std::to_string(resp->r.opt.opts[i]);
    if (resp->type == GUI_PAGE_E_MENUBAR)
        s += " id" + std::to_string(resp->r.menubar.id);
    picks.push_back(s);
    return 0;
}
} // namespace

TEST_F(Page, option_routine_gets_the_chosen_buttons)
{
    static const char *names[] = {"a", "b", "c"};
    gui_page_opt_struc one{};
    one.mode = 0;
    one.kind = 2;
    one.columns = 1;
    one.num_options = 3;
    one.options = names;
    gui_page_e_struc e = child_element(GUI_PAGE_E_OPTION, "choice", &one);
    e.callback = note_pick;
    const gui_page_e_struc elements[] = {e, END};
    const int pd = main_page(elements);
    void *b = nullptr;
    ASSERT_EQ(gui__page_get_option_button(&b, pd, "choice", 2), 0);
    picks.clear();
    static_cast<QAbstractButton *>(zWidget(b))->click();
    ASSERT_FALSE(picks.empty());
    // A user click on button 2 calls the element routine with that single choice.
    EXPECT_EQ(picks.back(), "choice 2");

    /* a choice made by the program calls nothing */
    picks.clear();
    const int first[] = {0};
    EXPECT_EQ(gui__page_set_options(pd, "choice", first, 1), 0);
    EXPECT_TRUE(picks.empty());

    // A state of 0 hides a button. Here only button 1 of the three is hidden.
    gui_page_opt_show_struc show{};
    show.num = 3;
    show.state[0] = 1;
    show.state[1] = 0;
    show.state[2] = 1;
    EXPECT_EQ(gui__page_show_option_buttons(pd, "choice", &show), 0);
    void *second = nullptr;
    gui__page_get_option_button(&second, pd, "choice", 1);
    EXPECT_TRUE(zWidget(second)->isHidden());
}

TEST_F(Page, units_labels_follow_the_page_units)
{
    gui_page_textf_struc length{};
    length.columns = 8;
    length.rows = 1;
    length.label_mode = 1;
    length.units_kind = 1;
    gui_page_textf_struc area = length;
    area.units_kind = 3;
    gui_page_textf_struc plain = length;
    plain.units_kind = 0;
    const gui_page_e_struc elements[] = {child_element(GUI_PAGE_E_TEXTF, "len", &length),
                                         child_element(GUI_PAGE_E_TEXTF, "area", &area, 1),
                                         child_element(GUI_PAGE_E_TEXTF, "plain", &plain, 1), END};
    const int pd = main_page(elements);
    // The page is tagged with the number 77, so gui__page_set_units_by_data can reach it through
    // that tag.
    ASSERT_EQ(gui__page_set_data(pd, 77), 0);
    auto units = [&](const char *name) {
        int ie = -1;
        gui__page_find_element(pd, name, &ie);
        void *w = gui_pages[pd].elements[ie].ext.textf.w_units;
        return L_PTR(w) ? static_cast<QLabel *>(zWidget(w))->text().toStdString() : std::string("(none)");
    };
    // Before any units are set, the units field shows two spaces. A field with units kind 0 gets
    // no units label.
    EXPECT_EQ(units("len"), "  ");
    EXPECT_EQ(units("plain"), "(none)");
    EXPECT_EQ(gui__page_set_units_by_data(77, 1), 0);
    // These match the units_labels table for units 1: kind 1 "mm" and kind 3 "mm^2".
    EXPECT_EQ(units("len"), "mm");
    EXPECT_EQ(units("area"), "mm^2");
    EXPECT_EQ(gui__page_set_units_kind(pd, 0, 2), 0);
    EXPECT_EQ(units("len"), "ml");
    // After gui__page_set_units_kind, both fields show "ml", the label listed for units 0 kind 2,
    // even the area field.
    EXPECT_EQ(units("area"), "ml");
    EXPECT_EQ(gui__page_set_units(pd, 0), 0);
    // gui__page_set_units brings back each field's own kind, so len shows the units 0 kind 1
    // label.
    EXPECT_EQ(units("len"), "\" ");
}

TEST_F(Page, sensitivity_by_name)
{
    gui_page_e_struc inner[] = {label("deep", 0), END};
    gui_page_e_struc table[] = {label("deep", 0), child_element(GUI_PAGE_E_FORM, "box", inner), END};
    // The table call also descends into child tables, so both "deep" entries become insensitive
    // while the form entry keeps 1.
    EXPECT_EQ(gui__page_e_set_sensitive(table, "deep", 0), 0);
    EXPECT_EQ(table[0].sensitive, 0);
    EXPECT_EQ(inner[0].sensitive, 0);
    EXPECT_EQ(table[1].sensitive, 1);

    const gui_page_e_struc one[] = {label("shared", 0), END};
    const int p1 = main_page(one);
    const int p2 = main_page(one);
    // Every busy page is searched, and the name is matched without regard to case.
    EXPECT_EQ(gui__page_set_insensitive_all("SHARED"), 0);
    int f1 = -1, f2 = -1;
    gui__page_get_sensitive(p1, "shared", &f1);
    gui__page_get_sensitive(p2, "shared", &f2);
    EXPECT_EQ(f1, 0);
    EXPECT_EQ(f2, 0);
    // A value of -1 leaves the element insensitive, and 5 makes it sensitive.
    EXPECT_EQ(gui__page_set_sensitivity(p1, "shared", -1), 0);
    gui__page_get_sensitive(p1, "shared", &f1);
    EXPECT_EQ(f1, 0);
    EXPECT_EQ(gui__page_set_sensitivity(p1, "shared", 5), 0);
    gui__page_get_sensitive(p1, "shared", &f1);
    EXPECT_EQ(f1, 1);
}

TEST_F(Page, form_data_and_callback_kinds)
{
    gui_page_e_struc kids[] = {label("k", 0), END};
    gui_page_draw_struc d{50, 50, nullptr, 0};
    const gui_page_e_struc elements[] = {child_element(GUI_PAGE_E_FORM, "box", kids),
                                         child_element(GUI_PAGE_E_DRAW, "area", &d), END};
    const int pd = main_page(elements);
    const int words[2] = {11, 22};
    // Two words are stored on the form element and come back in a widget-type response.
    EXPECT_EQ(gui__page_set_form_data(pd, "box", words), 0);
    gui_page_resp_struc resp;
    ASSERT_EQ(gui__page_get_resp(pd, "box", &resp), 0);
    EXPECT_EQ(resp.type, GUI_PAGE_E_WIDGET);
    EXPECT_EQ(resp.r.widget.data1, 11);
    EXPECT_EQ(resp.r.widget.data2, 22);
    EXPECT_EQ(gui__page_set_form_data(pd, "box", words), 32001); /* no longer a form */

    report_capture cap;
    // Callback type 2 is refused for a drawing area. Type 1 is taken only by a drawing area, so
    // the form is refused too.
    EXPECT_EQ(gui__page_set_callback(pd, "area", 2, note_pick, 0), 32001);
    EXPECT_TRUE(cap.has("(callback_type != callback_type)"));
    EXPECT_EQ(gui__page_set_callback(pd, "box", 1, note_pick, 0), 32001);
    EXPECT_TRUE(cap.has("(ep->type == GUI_PAGE_E_DRAW)"));
    // Type 1 on the drawing area is accepted, with 5 as the last argument.
    EXPECT_EQ(gui__page_set_callback(pd, "area", 1, note_pick, 5), 0);
}

TEST_F(Page, button_inside_a_form_reports_itself)
{
    gui_page_e_struc go = child_element(GUI_PAGE_E_BUTTON, "go", nullptr);
    go.text = "Go";
    go.callback = note_pick;
    gui_page_e_struc arrow = child_element(GUI_PAGE_E_ARROW, "up", nullptr, 1);
    arrow.callback = note_pick;
    gui_page_e_struc kids[] = {go, arrow, END};
    gui_page_e_struc box = child_element(GUI_PAGE_E_FORM, "box", kids);
    box.callback = note_pick;
    const gui_page_e_struc elements[] = {box, END};
    const int pd = main_page(elements);
    picks.clear();
    for (const char *name : {"go", "up"}) {
        void *w = nullptr;
        ASSERT_EQ(gui__page_get_widget(pd, name, nullptr, &w), 0);
        static_cast<QAbstractButton *>(zWidget(w))->click();
    }
    // A button or arrow inside a form reports its own name to its routine, not the form's, and
    // each click calls it once.
    EXPECT_EQ(picks, (std::vector<std::string>{"go", "up"}));
}

TEST_F(Page, debug_key_of_a_drawing_area_prints_the_allocation_table)
{
    gui_page_draw_struc d{60, 40, nullptr, 0};
    const gui_page_e_struc elements[] = {child_element(GUI_PAGE_E_DRAW, "area", &d), END};
    const int pd = main_page(elements);
    settle();
    void *w = nullptr;
    gui__page_get_widget(pd, "area", nullptr, &w);
    struct Case {
        const char *id;
        Qt::KeyboardModifiers mods;
        bool printed;
    } cases[] = {
        {"shift control alt", Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, true},
        {"control alt", Qt::ControlModifier | Qt::AltModifier, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_M, c.mods, c.mods & Qt::ShiftModifier ? "M" : "m");
        testing::internal::CaptureStdout();
        QApplication::sendEvent(zWidget(w), &key);
        const std::string out = testing::internal::GetCapturedStdout();
        // Only Shift+Control+Alt+M prints the allocation table, with its "Segs" text. Without
        // Shift, nothing is printed.
        EXPECT_EQ(out.find("Segs") != std::string::npos, c.printed) << out;
    }
}

namespace
{
std::vector<std::string> field_calls;
int note_dots(int, const char *name, gui_page_resp_struc *resp)
{
    // Records the element name with the response value.
    field_calls.push_back(std::string("dots ") + name + " " + std::to_string(resp->value));
    return 0;
}
int note_selection(int, const char *name, int selected, int fb, int tb, int fl, int tl)
{
    field_calls.push_back(std::string("sel ") + name + " " + std::to_string(selected) + " " + std::to_string(fb) + "-" +
                          std::to_string(tb) + " " + std::to_string(fl) + "-" + std::to_string(tl));
    return 0;
}
} // namespace

TEST_F(Page, text_field_button_and_selection_routines)
{
    gui_page_textf_struc one{};
    one.columns = 10;
    one.rows = 1;
    // Label mode 2 with a button routine gives the field an extra button, held in w_button.
    one.label_mode = 2;
    one.button_cb = note_dots;
    gui_page_textf_struc area{};
    area.columns = 20;
    area.rows = 4;
    area.label_mode = 1;
    area.select_cb = note_selection;
    gui_page_e_struc f = child_element(GUI_PAGE_E_TEXTF, "file", &one);
    f.text = "File";
    f.callback = note_call;
    const gui_page_e_struc elements[] = {f, child_element(GUI_PAGE_E_TEXTF, "notes", &area), END};
    const int pd = main_page(elements);
    int ie = -1;
    gui__page_find_element(pd, "file", &ie);
    void *dots = gui_pages[pd].elements[ie].ext.textf.w_button;
    ASSERT_TRUE(L_PTR(dots));
    field_calls.clear();
    page_calls.clear();
    static_cast<QAbstractButton *>(zWidget(dots))->click();
    // The extra button calls only the button routine, with value 0, and the element routine stays
    // silent.
    EXPECT_EQ(field_calls, (std::vector<std::string>{"dots file 0"}));
    EXPECT_TRUE(page_calls.empty());

    gui__page_set_text(pd, "notes", "first\nsecond line");
    void *text = nullptr;
    gui__page_get_text_widget(pd, "notes", &text);
    field_calls.clear();
    gui_page_textf_select_rtn(text, pd, 0);
    // With no selection made, the routine reports 0 and all four bounds as 0.
    EXPECT_EQ(field_calls, (std::vector<std::string>{"sel notes 0 0-0 0-0"}));
}

namespace
{
int dialog_closes = 0;
int dialog_close_value = 0;
int note_dialog_close(int, const char *name, gui_page_resp_struc *resp)
{
    if (std::strcmp(name, "close") == 0 && resp) {
        dialog_closes++;
        dialog_close_value = resp->client_data;
    }
    return 0;
}
} // namespace

TEST_F(Page, hiding_a_page_hides_its_dialogs)
{
    const gui_page_e_struc elements[] = {label("a", 0), END};
    const int main_pd = main_page(elements);
    gui_page_struc p = page_desc();
    p.close_cb = note_dialog_close;
    int d = -1;
    void *shell = nullptr, *form = nullptr;
    // The dialog is positioned at 5,5 with a size of 120 by 80 and stays unshown until
    // gui__page_show.
    ASSERT_EQ(gui__page_create_dialog("D", 14, main_pd, nullptr, 5, 5, 120, 80, 1, &p, elements, &d, &shell, &form, 0),
              0);
    int shown = -1, visible = -1;
    gui__page_is_shown(d, &shown);
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(gui__page_show(d), 0);
    gui__page_is_shown(d, &shown);
    gui__page_is_visible(d, &visible);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(visible, 1);

    dialog_closes = 0;
    // Closing asks the dialog's close routine once, and the dialog stays visible.
    zWidget(shell)->close();
    EXPECT_EQ(dialog_closes, 1);
    EXPECT_EQ(dialog_close_value, -1); /* the toolkit's value of a dialog made without element */
    EXPECT_TRUE(zWidget(shell)->isVisible());

    // Hiding the main page hides its dialogs as well.
    ASSERT_EQ(gui__page_hide(main_pd), 0);
    gui__page_is_shown(d, &shown);
    gui__page_is_visible(d, &visible);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(visible, 0);
    gui__page_is_visible(main_pd, &visible);
    EXPECT_EQ(visible, 0);

    /* showing the dialog's main page shows the main window */
    ASSERT_EQ(gui__page_show_main(d), 0);
    gui__page_is_visible(main_pd, &visible);
    EXPECT_EQ(visible, 1);
    gui__page_is_shown(d, &shown);
    EXPECT_EQ(shown, 0);
}

TEST_F(Page, pixmap_path_limit)
{
    gui_page_struc p = page_desc();
    // The directory is '/' followed by 198 'd', 199 characters in all.
    std::memset(p.pixmap_dir, 'd', 199);
    p.pixmap_dir[0] = '/';
    p.pixmap_dir[199] = '\0';
    struct Case {
        const char *id;
        size_t text_len;
        int status;
    } cases[] = {{"510 in all", 310, 0}, {"511 in all", 311, 32001}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const std::string text(c.text_len, 'p');
        gui_page_e_struc b = child_element(GUI_PAGE_E_PIXBUTTON, "pic", nullptr);
        b.text = text.c_str();
        const gui_page_e_struc elements[] = {b, END};
        report_capture cap;
        int pd = -7;
        void *shell = nullptr, *form = nullptr;
        EXPECT_EQ(gui__page_create_main("T", "T", 0, 0, 0, &p, elements, &pd, &shell, &form, 0), c.status);
        EXPECT_EQ(cap.has("(STRLEN(pixmap_dir)+STRLEN(e->text)+1 < sizeof(path)-1)"), c.status != 0);
        if (c.status == 0)
            gui__page_destroy(pd, 1);
    }
}

/* A form with more children than the element array grows by at a time keeps
 * its own settings. */
TEST_F(Page, nested_children_past_the_array_growth)
{
    static char names[30][8];
    gui_page_e_struc kids[31];
    // Rows 0, 1, 2 repeat, so each 0 starts a new row of three, giving ten rows.
    for (int i = 0; i < 30; i++) {
        std::snprintf(names[i], sizeof(names[i]), "k%d", i);
        kids[i] = label(names[i], (short)(i % 3));
    }
    kids[30] = END;
    gui_page_res_struc res[] = {{"toolTip", (intptr_t) "form tip"}, {nullptr, 0}};
    gui_page_e_struc box = child_element(GUI_PAGE_E_FORM, "box", kids);
    box.resources = res;
    const gui_page_e_struc elements[] = {label("before", 0), box, label("after", 0), END};
    const int pd = main_page(elements);
    // 33 elements: "before", the form, its 30 children and "after". The children come right after
    // the form, so their parent index is 1.
    EXPECT_EQ(gui_pages[pd].num_elements, 33);
    void *w = nullptr;
    ASSERT_EQ(gui__page_get_widget(pd, "box", nullptr, &w), 0);
    // The form's own resources still apply after its children are added, here a tool tip.
    EXPECT_EQ(zWidget(w)->toolTip(), "form tip");
    int ie = -1;
    ASSERT_EQ(gui__page_find_element(pd, "k29", &ie), 0);
    EXPECT_EQ(gui_pages[pd].elements[ie].parent_index, 1);
    EXPECT_EQ(row_sizes(w), (std::vector<int>(10, 3)));
}

/* A text field inside a tool-bar form of a main window sits in the tool bar
 * with its label and field at their full size (neither squeezed under the
 * menu bar nor cut off), however the window is laid out. */
TEST_F(Page, a_tool_bar_form_gives_its_text_field_the_full_size)
{
    gui_page_textf_struc textf{};
    textf.columns = 20;
    textf.rows = 1;
    gui_page_e_struc field = child_element(GUI_PAGE_E_TEXTF, "filter_name", &textf);
    field.text = "Entity Filter : ";
    gui_page_e_struc kids[] = {field, END};
    gui_page_e_struc bar = child_element(GUI_PAGE_E_FORM, "filter_form", kids);
    // This form text puts the form into the main window's tool bar, which the checks below find
    // with findChild.
    bar.text = "qttb_filter_form";
    const gui_page_e_struc elements[] = {bar, label("below", 0), END};
    const int pd = main_page(elements);
    ASSERT_EQ(gui__page_show(pd), 0);
    settle();
    void *outer = nullptr;
    ASSERT_EQ(gui__page_get_widget(pd, "filter_name", &outer, nullptr), 0);
    QWidget *tool_bar = zWidget(outer)->window()->findChild<QToolBar *>();
    ASSERT_NE(tool_bar, nullptr);
    QLineEdit *line = tool_bar->findChild<QLineEdit *>();
    QLabel *text = tool_bar->findChild<QLabel *>();
    ASSERT_NE(line, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Entity Filter : ");
    for (QWidget *w : {static_cast<QWidget *>(text), static_cast<QWidget *>(line)}) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_TRUE(w->isVisible());
        // Each widget must be at least its size hint and lie wholly inside the tool bar's
        // rectangle.
        EXPECT_GE(w->width(), w->sizeHint().width());
        EXPECT_GE(w->height(), w->sizeHint().height());
        /* wholly inside the tool bar */
        const QRect in_bar(w->mapTo(tool_bar, QPoint(0, 0)), w->size());
        EXPECT_TRUE(tool_bar->rect().contains(in_bar)) << in_bar.x() << "," << in_bar.y() << " "
                                                        << in_bar.width() << "x" << in_bar.height();
    }
}
