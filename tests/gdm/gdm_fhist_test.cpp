/* The histogram popups on offscreen pages, fed from tables of entries: the
 * rows of the features tree, pads gathered under the row of their symbol,
 * chosen rows turned into filters, the lines report and its text selection,
 * the size routine kept from the first lines popup, and refreshes that
 * rebuild only visible popups. */
#include "../gui/gui_page_fixture.h"
#include "gui_page_p.h"

#include "gdm.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Database units per mil; sizes given to pad and slot in mils are multiplied by it.
const int MIL = DML_UNITS_PER_MIL;

/* ---- what the popups are fed and what they hand back ---- */

std::vector<f_hist> f_rows;
std::vector<l_hist> l_rows;
// Handed to the build routine through slots_p, and to gdm__fhist_lin_open. With 1 the report lists
// slots under a "Total Slots" line, and with 0 it lists plain lines with a polarity column.
int l_slots = 0;
// Counts the calls of both build routines, to check which refreshes rebuild a popup.
int builds = 0;

// One call of a select routine: the select and on flags plus copies of the per-entry arrays, one
// element per filter.
struct chosen {
    int select, on;
    std::vector<f_filter> filters;
    std::vector<int> min_len, max_len, typ;
    std::vector<double> min_angle, max_angle;
};
std::vector<chosen> calls;

// Build routine for the features popup: returns a fresh GEN_MALLOC copy of f_rows on each build,
// or a null pointer and a count of 0 when f_rows is empty.
int f_build(int, int, f_hist **rows_p, int *num_p)
{
    builds++;
    *num_p = (int)f_rows.size();
    *rows_p = nullptr;
    if (f_rows.empty())
        return E_OK;
    *rows_p = (f_hist *)GEN_MALLOC(f_rows.size() * sizeof(f_hist));
    std::memcpy((void *)*rows_p, f_rows.data(), f_rows.size() * sizeof(f_hist));
    return E_OK;
}

// Like f_build, but for the lines table, and it also reports l_slots.
int l_build(int, int, l_hist **rows_p, int *num_p, int *slots_p)
{
    builds++;
    *slots_p = l_slots;
    *num_p = (int)l_rows.size();
    *rows_p = nullptr;
    if (l_rows.empty())
        return E_OK;
    *rows_p = (l_hist *)GEN_MALLOC(l_rows.size() * sizeof(l_hist));
    std::memcpy((void *)*rows_p, l_rows.data(), l_rows.size() * sizeof(l_hist));
    return E_OK;
}

/* Keeps the filters' plain parts (their symbol lists are the popup's). */
f_filter plain(const f_filter &f)
{
    // The include and exclude pointers are cleared so that the stored copy keeps no pointer into
    // lists the popup holds.
    f_filter c = f;
    c.include = c.exclude = nullptr;
    return c;
}

// Records each call of the select routine; the tests expect no call at all when no row is chosen.
int f_select(int, int, int select, int on, const f_filter *filters, int num)
{
    chosen c{select, on, {}, {}, {}, {}, {}, {}};
    for (int i = 0; i < num; i++)
        c.filters.push_back(plain(filters[i]));
    calls.push_back(c);
    return E_OK;
}

// Copies the five parallel arrays together with the filters; each array holds num elements.
int l_select(int, int, int select, int on, const int *min_len, const int *max_len, const double *min_angle,
             const double *max_angle, const int *typ, const f_filter *filters, int num)
{
    chosen c{select, on, {}, {}, {}, {}, {}, {}};
    for (int i = 0; i < num; i++) {
        c.filters.push_back(plain(filters[i]));
        c.min_len.push_back(min_len[i]);
        c.max_len.push_back(max_len[i]);
        c.min_angle.push_back(min_angle[i]);
        c.max_angle.push_back(max_angle[i]);
        c.typ.push_back(typ[i]);
    }
    calls.push_back(c);
    return E_OK;
}

int offs = 0;
// Unhighlight routine; offs counts its calls.
int off(int, int)
{
    offs++;
    return E_OK;
}

/* Two size routines: inches, and inches times 1000 (to tell them apart). */
int inches(int, int size, int, double *out)
{
    *out = size / (double)DML_UNITS_PER_INCH;
    return E_OK;
}
int thousands(int, int size, int, double *out)
{
    *out = 1000.0 * size / DML_UNITS_PER_INCH;
    return E_OK;
}

// A pad entry with a round symbol of size_mils mils; a neg other than 0 marks it negative.
f_hist pad(int size_mils, double angle, int count = 1, int neg = 0)
{
    f_hist h{};
    h.type = DML_F_TYPE_PAD;
    h.count = count;
    h.sym_type = DML_F_SYM_ROUND;
    h.sym = size_mils * MIL;
    h.negative = neg;
    h.angle = angle;
    return h;
}
// An entry of any type with a round 5-mil symbol; the surface flag is set only for
// DML_F_TYPE_SURFACE.
f_hist of_type(int type, int count, double angle = 0)
{
    f_hist h{};
    h.type = type;
    h.count = count;
    h.sym_type = DML_F_SYM_ROUND;
    h.sym = 5 * MIL;
    h.is_surface = type == DML_F_TYPE_SURFACE;
    h.angle = angle;
    return h;
}

/* One tree row as "name|count", children indented by two blanks. */
void rows_of(QTreeWidgetItem *it, int depth, std::vector<std::string> *out)
{
    // The counts come from column 1, and the leading blanks inside the expected names come from
    // the popup's own texts.
    out->push_back(std::string(2 * depth, ' ') + it->text(0).toStdString() + "|" + it->text(1).toStdString());
    for (int k = 0; k < it->childCount(); k++)
        rows_of(it->child(k), depth + 1, out);
}

// Tests of the features histogram popup, opened over the "lyrs_da" page; the records in the
// namespace are reset in SetUp.
class FeaturesPopup : public ::testing::Test
{
protected:
    int parent = -1, page = -1;

    void SetUp() override
    {
        parent = owner_page("lyrs_da");
        ASSERT_GE(parent, 0);
        f_rows.clear();
        calls.clear();
        builds = offs = 0;
    }
    // Destroys every busy page, last first, lets pending work run, and resets the page module with
    // gui__page_init so the next test starts with no pages.
    void TearDown() override
    {
        for (chosen &c : calls)
            c.filters.clear();
        for (int p = num_gui_pages - 1; p >= 0; p--)
            if (gui_pages[p].busy)
                gui__page_destroy(p, 1);
        settle();
        gui__page_init(nullptr, "");
    }
    void open()
    {
        // The popup's page number is written into the member page, which the other helpers read.
        ASSERT_EQ(gdm__fhist_open(parent, "lyrs_da", 0, 100, 3, 77, 0, f_build, f_select, off, &page), E_OK);
        settle();
    }
    QTreeWidget *tree()
    {
        void *w = nullptr;
        // The "text" element of the features popup is expected to be a QTreeWidget; qobject_cast
        // gives null otherwise.
        EXPECT_EQ(gui__page_get_widget(page, "text", nullptr, &w), 0);
        return qobject_cast<QTreeWidget *>(static_cast<QWidget *>(zObject(w)));
    }
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        QTreeWidget *t = tree();
        for (int i = 0; t && i < t->topLevelItemCount(); i++)
            rows_of(t->topLevelItem(i), 0, &out);
        return out;
    }
    // Returns the first row, in tree order, whose text starts with prefix (rfind at position 0).
    // If no row matches, it returns null and marks the test failed.
    QTreeWidgetItem *row_named(const std::string &prefix)
    {
        QTreeWidget *t = tree();
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            if ((*it)->text(0).toStdString().rfind(prefix, 0) == 0)
                return *it;
        ADD_FAILURE() << prefix;
        return nullptr;
    }
    // Checks that the element exists, clicks it as a button, then settles so the work the click
    // queues has run before the test reads the results.
    void press(const char *name)
    {
        gui_page_resp_struc resp{};
        int k = -1;
        ASSERT_EQ(gui__page_find_element(page, name, &k), 0) << name;
        void *w = nullptr;
        ASSERT_EQ(gui__page_get_widget(page, name, nullptr, &w), 0);
        QAbstractButton *b = qobject_cast<QAbstractButton *>(static_cast<QWidget *>(zObject(w)));
        ASSERT_NE(b, nullptr) << name;
        b->click();
        settle();
        (void)resp;
    }
};

// Rows follow the entry tables. Pads of one symbol are gathered under a row of that symbol with
// summed counts (1+2=3, then 1+2+4=7). r100 and r10 stay apart as flat rows. A text at angle -1
// shows no angle, and a last group with no features shows an empty count.
TEST_F(FeaturesPopup, trees_from_entry_tables)
{
    struct tcase {
        const char *id;
        std::vector<f_hist> entries;
        std::vector<std::string> expect;
    };
    const std::vector<tcase> cases = {
        {"empty", {}, {"Total|0"}},
        {"two pads of one symbol",
         {pad(10, 0), pad(10, 90, 2)},
         {"Total|3", "Pads|3", "   r10|3", "      POS r=0.000 |1", "      POS r=90.000 |2"}},
        {"three pads of one symbol",
         {pad(10, 0), pad(10, 90, 2), pad(10, 180, 4)},
         {"Total|7", "Pads|7", "   r10|7", "      POS r=0.000 |1", "      POS r=90.000 |2",
          "      POS r=180.000 |4"}},
        {"r10 is not gathered under r100",
         {pad(100, 0), pad(10, 0, 2)},
         {"Total|3", "Pads|3", "   r100  POS r=0.000 |1", "   r10  POS r=0.000 |2"}},
        {"texts: no angle text below 0, two decimals at 0",
         {of_type(DML_F_TYPE_TEXT, 1, -1), of_type(DML_F_TYPE_TEXT, 2, 0)},
         {"Total|3", "Texts|3", "   Text  POS  |1", "   Text  POS r=0.00 |2"}},
        {"lines, a surface and an arc",
         {of_type(DML_F_TYPE_LINE, 4), of_type(DML_F_TYPE_SURFACE, 1), of_type(DML_F_TYPE_ARC, 2)},
         {"Total|7", "Lines|4", "   r5  POS |4", "Surfaces|1", "  Cont Surface  POS |1", "Arcs|2",
          "   r5  POS |2"}},
        {"a last group of no features shows no count",
         {of_type(DML_F_TYPE_LINE, 1), of_type(DML_F_TYPE_ARC, 0)},
         {"Total|1", "Lines|1", "   r5  POS |1", "Arcs|", "   r5  POS |0"}},
    };
    open();
    // The popup is opened once, and each case replaces f_rows and calls gdm__fhist_update, so the
    // tree is rebuilt from the new table every time.
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.id);
        f_rows = c.entries;
        ASSERT_EQ(gdm__fhist_update(page), E_OK);
        EXPECT_EQ(rows(), c.expect);
    }
}

// Entries are one line and three r10 pads at 0, 90 and 180, the last negative. Select, unselect
// and highlight pass (1,1), (1,0) and (0,1). Each pad under the chosen row yields one filter, with
// polarity[0] set for positive and polarity[1] for negative, and a single angle as both bounds.
TEST_F(FeaturesPopup, a_pad_row_selects_every_entry_under_it_and_buttons_pass_their_flags)
{
    f_rows = {of_type(DML_F_TYPE_LINE, 1), pad(10, 0), pad(10, 90), pad(10, 180, 1, 1)};
    open();
    /* nothing chosen: no filters */
    press("select");
    EXPECT_TRUE(calls.empty());
    row_named(" r10")->setSelected(true);
    press("select");
    press("unselect");
    press("highlight");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].select, 1);
    EXPECT_EQ(calls[0].on, 1);
    EXPECT_EQ(calls[1].select, 1);
    EXPECT_EQ(calls[1].on, 0);
    EXPECT_EQ(calls[2].select, 0);
    EXPECT_EQ(calls[2].on, 1);
    const std::vector<f_filter> &f = calls[0].filters;
    ASSERT_EQ(f.size(), 3u) << "one filter per pad entry under the row";
    const double angles[3] = {0, 90, 180};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f[i].types[DML_F_TYPE_PAD], 1);
        EXPECT_EQ(f[i].types[DML_F_TYPE_LINE], 0);
        EXPECT_EQ(f[i].polarity[0], i < 2 ? 1 : 0);
        EXPECT_EQ(f[i].polarity[1], i < 2 ? 0 : 1);
        EXPECT_DOUBLE_EQ(f[i].a_filter.min_angle, angles[i]);
        EXPECT_DOUBLE_EQ(f[i].a_filter.max_angle, angles[i]);
        EXPECT_EQ(f[i].a_filter.min_resize, 0);
        EXPECT_EQ(f[i].a_filter.max_resize, 0);
    }
    /* a type row has no number of its own but stands for the entries under
     * it, pad rows with their angles included */
    tree()->clearSelection();
    row_named("Lines")->setSelected(true);
    calls.clear();
    press("select");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].filters.size(), 1u);
    EXPECT_EQ(calls[0].filters[0].types[DML_F_TYPE_LINE], 1);
    tree()->clearSelection();
    row_named("Pads")->setSelected(true);
    calls.clear();
    press("highlight");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].filters.size(), 3u);
    press("unhighlight");
    EXPECT_EQ(offs, 1);
}

// Setting the units already in use does not rebuild; switching to 1 rebuilds, and a 10-mil symbol
// then reads r254. Close only hides the popup, so a hidden popup is not rebuilt on set_units and
// refresh, and show rebuilds it once in units 0, reading r10 again.
TEST_F(FeaturesPopup, units_rebuild_a_visible_popup_once_and_a_hidden_one_when_shown)
{
    f_rows = {pad(10, 0)};
    open();
    EXPECT_EQ(builds, 1);
    ASSERT_EQ(gdm__fhist_set_units(page, 0), E_OK);
    EXPECT_EQ(builds, 1) << "the same units";
    ASSERT_EQ(gdm__fhist_set_units(page, 1), E_OK);
    EXPECT_EQ(builds, 2);
    // Row 2 is the symbol row, below "Total" and "Pads".
    EXPECT_EQ(rows()[2].rfind("   r254", 0), 0u) << rows()[2];
    press("close");
    int visible = 1;
    ASSERT_EQ(gui__page_is_visible(page, &visible), 0);
    EXPECT_EQ(visible, 0) << "Close hides";
    ASSERT_EQ(gdm__fhist_set_units(page, 0), E_OK);
    ASSERT_EQ(gdm__fhist_refresh(page), E_OK);
    EXPECT_EQ(builds, 2) << "hidden: not rebuilt";
    ASSERT_EQ(gdm__fhist_show(page), E_OK);
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(rows()[2].rfind("   r10", 0), 0u) << rows()[2];
}

TEST_F(FeaturesPopup, an_unknown_page_and_a_destroyed_page_fail)
{
    open();
    // A page number no popup uses is refused; after gui__page_destroy, update is refused too,
    // since the popup's record went with the page.
    EXPECT_EQ(gdm__fhist_show(page + 1000), GDM_FHIST_STATUS_ARG);
    EXPECT_EQ(gdm__fhist_set_sensitive(page, 1, 13), GDM_FHIST_STATUS_ARG);
    ASSERT_EQ(gui__page_destroy(page, 1), 0);
    settle();
    EXPECT_EQ(gdm__fhist_update(page), GDM_FHIST_STATUS_ARG) << "the destroy released the record";
}

/* ---- the lines popup ---- */

l_hist slot(int type, int size_mils, int len, double angle, int count)
{
    // The length range runs from len-2 to len+3 and the angle range from angle to angle+1. The
    // report shows 0.50 for the range 0 to 1, and likewise 45.50 and 90.50.
    l_hist h{};
    h.type = type;
    h.count = count;
    h.sym_type = DML_F_SYM_ROUND;
    h.sym = size_mils * MIL;
    h.min_len = len - 2;
    h.max_len = len + 3;
    h.min_angle = angle;
    h.max_angle = angle + 1;
    return h;
}

// Lines popup over the same parent page. There are two type-0 slots and one type-1 slot, which the
// report lists under a second header. Total Slots is 2+1+4=7.
class LinesPopup : public FeaturesPopup
{
protected:
    void SetUp() override
    {
        FeaturesPopup::SetUp();
        l_rows = {slot(0, 10, 1000 * MIL, 0, 2), slot(0, 20, 500 * MIL, 45, 1), slot(1, 30, 250 * MIL, 90, 4)};
        l_slots = 1;
    }
    int open_lines(gdm_fhist_size_rtn size)
    {
        int pd = -1;
        // The size routine given here formats the lengths; per the second test, the one given to
        // the first lines popup is kept for later popups.
        EXPECT_EQ(gdm__fhist_lin_open(3, parent, "lyrs_da", 0, 100, 3, 77, 0, l_slots, l_build, l_select, off, &pd,
                                      size),
                  E_OK);
        settle();
        return pd;
    }
    QTextEdit *text(int pd)
    {
        void *w = nullptr;
        EXPECT_EQ(gui__page_get_text_widget(pd, "lin_text", &w), 0);
        return qobject_cast<QTextEdit *>(static_cast<QWidget *>(zObject(w)));
    }
    std::vector<std::string> lines(int pd)
    {
        std::vector<std::string> out;
        const QStringList l = text(pd)->toPlainText().split('\n');
        for (const QString &s : l)
            out.push_back(s.toStdString());
        return out;
    }
    /* Selects from a column of one line (from 1) to a column of another. */
    void select_text(int pd, int from_line, int from_col, int to_line, int to_col)
    {
        QTextEdit *t = text(pd);
        QTextDocument *d = t->document();
        QTextCursor c(d);
        // Document blocks are numbered from 0, hence the line-1, and the columns are offsets
        // within the block.
        c.setPosition(d->findBlockByNumber(from_line - 1).position() + from_col);
        c.setPosition(d->findBlockByNumber(to_line - 1).position() + to_col, QTextCursor::KeepAnchor);
        t->setTextCursor(c);
    }
    void press_on(int pd, const char *name)
    {
        page = pd;
        press(name);
    }
};

TEST_F(LinesPopup, the_slots_report_and_rows_chosen_by_text)
{
    const int pd = open_lines(inches);
    const std::vector<std::string> l = lines(pd);
    ASSERT_GE(l.size(), 9u);
    EXPECT_EQ(l[0], "Total Slots = 7");
    EXPECT_EQ(l[2], "Symbol        Len     Angle(deg) Num");
    EXPECT_EQ(l[4], "r10           1.000   0.50       2");
    EXPECT_EQ(l[5], "r20           0.500   45.50      1");
    EXPECT_EQ(l[7], "Symbol        Len     Angle(deg) Num") << "a new header for the pads";
    EXPECT_EQ(l[9], "r30           0.250   90.50      4");
    /* header lines only */
    select_text(pd, 2, 0, 4, 3);
    press_on(pd, "lin_select");
    EXPECT_TRUE(calls.empty());
    /* from the middle of one row to the middle of the next */
    select_text(pd, 5, 4, 6, 4);
    press_on(pd, "lin_highlight");
    ASSERT_EQ(calls.size(), 1u);
    const chosen &c = calls[0];
    EXPECT_EQ(c.select, 0);
    EXPECT_EQ(c.on, 1);
    ASSERT_EQ(c.filters.size(), 2u);
    EXPECT_EQ(c.min_len, (std::vector<int>{1000 * MIL - 2, 500 * MIL - 2}));
    EXPECT_EQ(c.max_len, (std::vector<int>{1000 * MIL + 3, 500 * MIL + 3}));
    EXPECT_EQ(c.min_angle, (std::vector<double>{0, 45}));
    EXPECT_EQ(c.typ, (std::vector<int>{0, 0}));
    EXPECT_EQ(c.filters[0].types[DML_F_TYPE_LINE], 1);
    EXPECT_EQ(c.filters[0].types[DML_F_TYPE_PAD], 1);
    /* across the pads' header: the last line row and the pad row */
    calls.clear();
    select_text(pd, 6, 0, 10, 2);
    press_on(pd, "lin_select");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].typ, (std::vector<int>{0, 1}));
}

// The second popup is given the thousands routine, but it still reads 1.000 for a 1000-mil length,
// so it uses the inches routine; the two popups still get different pages.
TEST_F(LinesPopup, a_second_lines_popup_keeps_the_first_size_routine)
{
    const int first = open_lines(inches);
    const int second = open_lines(thousands);
    EXPECT_EQ(lines(first)[4], "r10           1.000   0.50       2");
    EXPECT_EQ(lines(second)[4], "r10           1.000   0.50       2") << "still inches";
    EXPECT_NE(first, second);
}

// With l_slots 0 the report has a polarity column, no angle column, and POS for a positive entry,
// and the window is titled "Lines Histogram Popup".
TEST_F(LinesPopup, plain_lines_show_the_polarity_and_are_titled_lines)
{
    l_slots = 0;
    const int pd = open_lines(inches);
    const std::vector<std::string> l = lines(pd);
    EXPECT_EQ(l[2], "Pol Symbol        Len     Num");
    EXPECT_EQ(l[4], "POS r10           1.000   2");
    void *shell = nullptr;
    ASSERT_EQ(gui__page_get_main_widget(pd, &shell), 0);
    EXPECT_EQ(static_cast<QWidget *>(zObject(shell))->window()->windowTitle().toStdString(), "Lines Histogram Popup");
}

} // namespace
