/* The New Symbol, Symbols Histogram and Symbol Replacement popups on
 * offscreen pages: rows, the buttons a user presses, the release of a
 * histogram's record, the replacement popup's filter, tolerance and viewer,
 * and the New Symbol popup's target. Job: the feature tests' job with its
 * symbol "sym1". */
#include "../gui/gui_page_fixture.h"
#include "dml/dml_f_fixture.h"
#include "gdm_plane_area.h"
#include "gui_page_p.h"

#include "gdm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <algorithm>
#include <string>
#include <vector>

namespace
{

// One record per callback the histogram popup makes: what is "ok", "add" or "close", syms holds
// the sym field of each handed row in the order handed, and client and page are the values the
// popup passed back.
struct call {
    std::string what;
    std::vector<int> syms;
    int client, page;
};
// Shared by all three callbacks in the order they fire; SetUp clears it and the button test clears
// it again per case, so index 0 is the opener's Ok or Add routine whenever one was called.
std::vector<call> pop_calls;

// Copies the sym of each of the num rows handed over; with num 0 the record still lands, with
// empty syms, and the routine always reports E_OK.
int on_ok(const dml_fsym_hist_struc *hist, int num, int client, int page)
{
    call c{"ok", {}, client, page};
    for (int i = 0; i < num; i++)
        c.syms.push_back(hist[i].sym);
    pop_calls.push_back(c);
    return E_OK;
}

// Same as on_ok but tagged "add", so the button test can tell which of the two routines a button
// reached.
int on_add(const dml_fsym_hist_struc *hist, int num, int client, int page)
{
    call c{"add", {}, client, page};
    for (int i = 0; i < num; i++)
        c.syms.push_back(hist[i].sym);
    pop_calls.push_back(c);
    return E_OK;
}

// Records a close with no symbols; the tests expect it as the last entry, after any Ok or Add
// call.
int pop_on_close(int client, int page)
{
    pop_calls.push_back(call{"close", {}, client, page});
    return E_OK;
}

// Each (job id, name) pair handed to the creation routine, in order; the New Symbol test expects
// exactly one per press while a routine is registered.
std::vector<std::pair<int, std::string>> created;

int on_create(int jobid, const char *name)
{
    created.emplace_back(jobid, name);
    return E_OK;
}

// Builds on DmlF, whose job holds the symbol whose layer is sym_lyr; parent is the page owning
// "menubar" that every popup here opens under.
class GdmFsymPop : public DmlF
{
protected:
    int parent = -1;

    void SetUp() override
    {
        DmlF::SetUp();
        gdm_plane_area colours;
        parent = owner_page("menubar");
        ASSERT_GE(parent, 0);
        // The display layer is set up before the symbol module, and on_create is registered as its
        // creation routine for the whole test; both lists are cleared afterwards so entries from
        // an earlier test never count.
        ASSERT_EQ(gdm__gdisp_init(nullptr, nullptr), E_OK);
        ASSERT_EQ(gdm__fsym_init(on_create), E_OK);
        pop_calls.clear();
        created.clear();
    }
    void TearDown() override
    {
        /* a popup first closes its view: the view's page lies inside the
         * popup's window, so destroying that page whole would take the
         * window from under the popup's own page */
        for (int p = 0; p < num_gui_pages; p++)
            if (gui_pages[p].busy)
                gdm__fsym_sel_popup_close(p);
        // Pages still busy after the popups closed are destroyed from the highest index down to
        // the first.
        for (int p = num_gui_pages - 1; p >= 0; p--)
            if (gui_pages[p].busy)
                gui__page_destroy(p, 1);
        settle();
        int32_t exists = 0;
        int tmp = NULL_DID;
        // The temporary job exists only if some popup made it, so it is looked up and deleted only
        // when found.
        if (dml__data_find(DML_ENT_TYPE_JOB, "_gdm_temp_job_._gdm_temp_job_", ROOT_ID, 0, &exists, &tmp) == E_OK &&
            exists)
            EXPECT_EQ(dml__data_delete(tmp), E_OK);
        // Registers no creation routine again, so the next fixture does not start with on_create
        // still in place.
        ASSERT_EQ(gdm__fsym_init(nullptr), E_OK);
        DmlF::TearDown();
    }

    // The lookup gives an outer and an inner widget handle; the inner one is preferred, the outer
    // used when there is none, and a failed lookup is reported with the element's name.
    QWidget *inner(int pd, const char *name)
    {
        void *outer = nullptr, *in = nullptr;
        EXPECT_EQ(gui__page_get_widget(pd, name, &outer, &in), 0) << name;
        return static_cast<QWidget *>(zObject(in ? in : outer));
    }
    // The element may be the list itself or a container holding one; the first QListWidget child
    // is taken in the second case, and nullptr when there is neither.
    QListWidget *list(int pd, const char *name)
    {
        QWidget *w = inner(pd, name);
        auto *l = qobject_cast<QListWidget *>(w);
        return l ? l : (w ? w->findChild<QListWidget *>() : nullptr);
    }
    // Texts of every row in display order; a list that cannot be found gives an empty vector, the
    // same as an empty list.
    std::vector<std::string> rows(int pd, const char *name)
    {
        std::vector<std::string> r;
        QListWidget *l = list(pd, name);
        for (int i = 0; l && i < l->count(); i++)
            r.push_back(l->item(i)->text().toStdString());
        return r;
    }
    // Each position is selected in turn with flag 1; an empty vector selects nothing, which the
    // button cases use for presses with no row.
    void select(int pd, const char *name, std::vector<int> positions)
    {
        for (int p : positions)
            ASSERT_EQ(gui__page_list_select_pos(pd, name, p, 1), E_OK);
    }
    // The click runs the button's slot at once; settle() follows so that anything the press queued
    // has run before the test checks callbacks or pages.
    void press(int pd, const char *name)
    {
        QWidget *w = inner(pd, name);
        auto *b = qobject_cast<QAbstractButton *>(w);
        if (!b && w)
            b = w->findChild<QAbstractButton *>();
        ASSERT_NE(b, nullptr) << name;
        b->click();
        settle();
    }
    // setText alone runs no field routine; emitting returnPressed acts as the user's Return key,
    // which is what makes the popup read the field.
    void type(int pd, const char *name, const char *text)
    {
        QWidget *w = inner(pd, name);
        auto *f = qobject_cast<QLineEdit *>(w);
        if (!f && w)
            f = w->findChild<QLineEdit *>();
        ASSERT_NE(f, nullptr) << name;
        f->setText(QString::fromUtf8(text));
        emit f->returnPressed();
        settle();
    }
    // Only the exists flag decides, so a popup that is hidden but still has its record counts as
    // alive.
    bool alive(int pd)
    {
        int exists = 0, visible = 0;
        EXPECT_EQ(gdm__fsym_hist_is_shown(pd, &exists, &visible), E_OK);
        return exists != 0;
    }

    /* a round symbol of 20 mils on 3 features and sym1 on 7 */
    int open_hist(int client = 5)
    {
        // Sizes are in model units of 10160 per mil, so 20 mils is 20 × 10160 = 203200; for the
        // special row the second field carries the layer id sym_lyr instead of a size. The
        // argument 15 is the number of rows the list shows, as the row-count test varies it.
        const dml_fsym_hist_struc hist[2] = {{DML_F_SYM_ROUND, 203200, 3, 0, 0},
                                             {DML_F_SYM_SPECIAL, sym_lyr, 7, 0, 0}};
        int pd = -1;
        EXPECT_EQ(
            gdm__fsym_hist_open(hist, 2, 0, parent, "menubar", 15, 1, 0, 0, client, on_ok, on_add, pop_on_close, &pd),
            E_OK);
        settle();
        return pd;
    }

    // Creates a symbol of the given name under the job and a layer of the same name under that
    // symbol, marks the layer read, and returns the layer id, which is what rows and list user
    // data carry.
    int add_sym(const char *name)
    {
        int symid = NULL_DID, lyrid = NULL_DID;
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_SYM, name, job, 0, &symid), E_OK);
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_LYR, name, symid, 0, &lyrid), E_OK);
        dml_table[lyrid].is_read = 1;
        return lyrid;
    }

    // units is passed straight to the popup: 0 reads the tolerance in mils, 1 in microns, as the
    // tolerance cases use them.
    int open_repl(int units = 0)
    {
        int pd = -1;
        EXPECT_EQ(gdm__fsym_repl_open(parent, "menubar", job, 0, 0, units, 9, nullptr, nullptr, &pd), E_OK);
        return pd;
    }
};

} // namespace

TEST_F(GdmFsymPop, histogram_rows_are_padded_names_with_counts)
{
    const int pd = open_hist();
    char r20[64], s1[64];
    // "%-32s" pads the name to 32 columns, so "r20" is followed by 29 blanks before " - 3".
    std::snprintf(r20, sizeof(r20), "%-32s - %d", "r20", 3);
    std::snprintf(s1, sizeof(s1), "%-32s - %d", "sym1", 7);
    EXPECT_EQ(rows(pd, "hist_list"), (std::vector<std::string>{r20, s1}));
    int visible = 0;
    ASSERT_EQ(gui__page_is_visible(pd, &visible), E_OK);
    EXPECT_EQ(visible, 1);
}

TEST_F(GdmFsymPop, histogram_rows_show_whole_with_their_counts)
{
    // This name has 45 characters, past the 32-column padding, so its row is wider than the padded
    // ones, and a count of 123456 widens it further.
    const int long_sym = add_sym("a_special_symbol_named_past_the_padding_width");
    struct {
        const char *id;
        std::vector<dml_fsym_hist_struc> hist;
    } cases[] = {
        {"padded names", {{DML_F_SYM_ROUND, 203200, 3, 0, 0}, {DML_F_SYM_SPECIAL, sym_lyr, 7, 0, 0}}},
        {"a name past the padding", {{DML_F_SYM_ROUND, 203200, 3, 0, 0}, {DML_F_SYM_SPECIAL, long_sym, 123456, 0, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int pd = -1;
        ASSERT_EQ(gdm__fsym_hist_open(c.hist.data(), (int)c.hist.size(), 0, parent, "menubar", 15, 1, 0, 0, 5, on_ok,
                                      on_add, pop_on_close, &pd),
                  E_OK);
        settle();
        QListWidget *l = list(pd, "hist_list");
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(l->count(), (int)c.hist.size());
        for (int i = 0; i < l->count(); i++) {
            SCOPED_TRACE(l->item(i)->text().toStdString());
            // Each row's rectangle must be at least as wide as its text and end inside the
            // viewport, which together with a zero horizontal scroll range shows nothing is
            // clipped.
            const QRect row = l->visualItemRect(l->item(i));
            const int text = l->fontMetrics().horizontalAdvance(l->item(i)->text());
            EXPECT_GE(row.width(), text) << "the row holds its whole text";
            EXPECT_LE(row.right(), l->viewport()->width()) << "the count is not cut off at the list's edge";
        }
        EXPECT_EQ(l->horizontalScrollBar()->maximum(), 0) << "nothing to scroll sideways to";
        gui__page_destroy(pd, 1);
        settle();
    }
}

TEST_F(GdmFsymPop, the_histogram_list_shows_the_asked_number_of_rows)
{
    std::vector<dml_fsym_hist_struc> hist;
    for (int i = 0; i < 30; i++)
        hist.push_back({DML_F_SYM_ROUND, 25400 * (i + 1), i + 1, 0, 0});
    for (int rows : {15, 5}) {
        SCOPED_TRACE(rows);
        int pd = -1;
        ASSERT_EQ(gdm__fsym_hist_open(hist.data(), (int)hist.size(), 0, parent, "menubar", rows, 1, 0, 0, 5, on_ok,
                                      on_add, pop_on_close, &pd),
                  E_OK);
        settle();
        QListWidget *l = list(pd, "hist_list");
        ASSERT_NE(l, nullptr);
        ASSERT_TRUE(l->isVisible());
        int whole = 0;
        // A row counts as whole only when its whole rectangle lies inside the viewport; the bound
        // of rows + 1 allows one extra whole row, and the height check asks for at least rows ×
        // the first row's height, e.g. 5 rows of 20 pixels need 100 pixels.
        for (int i = 0; i < l->count(); i++)
            whole += l->viewport()->rect().contains(l->visualItemRect(l->item(i))) ? 1 : 0;
        EXPECT_GE(whole, rows) << "rows shown whole";
        EXPECT_LE(whole, rows + 1);
        EXPECT_GE(l->viewport()->height(), rows * l->sizeHintForRow(0));
        gui__page_destroy(pd, 1);
        settle();
    }
}

TEST_F(GdmFsymPop, histogram_buttons_hand_the_selection_and_destroy_the_popup)
{
    struct {
        const char *id, *button;
        std::vector<int> picked;
        // Cases marked with a bell count of 1 expect Ok or Add with no row picked to ring once and
        // call no routine, so only "close" is recorded; picked {1, 0} selects both rows in reverse
        // order.
        const char *routine; /* the opener's routine called first, or "" */
        std::vector<int> syms;
        int bells;
    } cases[] = {
        {"Ok with no row", "hist_ok", {}, "", {}, 1},
        {"Add with no row", "hist_add", {}, "", {}, 1},
        {"Ok with both rows", "hist_ok", {1, 0}, "ok", {203200, 0}, 0},
        {"Add with the second row", "hist_add", {1}, "add", {0}, 0},
        {"Close", "hist_close", {0}, "", {}, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        pop_calls.clear();
        const int pd = open_hist(5);
        select(pd, "hist_list", c.picked);
        // The bell count is read just before the press so the difference covers this press alone.
        const int bells = gdm__fsym_bells();
        press(pd, c.button);
        EXPECT_EQ(gdm__fsym_bells() - bells, c.bells);
        EXPECT_FALSE(alive(pd)) << "the popup is gone";
        std::vector<std::string> seen;
        for (auto &k : pop_calls)
            seen.push_back(k.what);
        std::vector<std::string> want;
        // An empty routine string means only the close call is expected.
        if (*c.routine)
            want.push_back(c.routine);
        want.push_back("close");
        EXPECT_EQ(seen, want);
        if (*c.routine) {
            std::vector<int> syms = c.syms;
            // A 0 in the case's syms means the special row, whose sym is sym_lyr; both vectors are
            // then sorted so the order rows were handed in does not matter.
            for (int &s : syms)
                if (s == 0)
                    s = sym_lyr;
            std::vector<int> got = pop_calls[0].syms;
            std::sort(syms.begin(), syms.end());
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, syms);
            EXPECT_EQ(pop_calls[0].client, 5);
            EXPECT_EQ(pop_calls[0].page, pd);
        }
        // The close call carries the client too, whichever button was pressed.
        EXPECT_EQ(pop_calls.back().client, 5);
    }
}

TEST_F(GdmFsymPop, a_histogram_closed_by_its_window_frees_its_record)
{
    const int pd = open_hist(4);
    gdm_fsym_hist_struc *rec = nullptr;
    ASSERT_EQ(gdm__fsym_hist_find(pd, &rec), E_OK);
    void *shell = nullptr;
    ASSERT_EQ(gui__page_get_main_widget(pd, &shell), E_OK);
    // The window holding the popup's main widget is closed directly, as a window manager would,
    // rather than through a popup button; only the close routine must run, with client 4.
    QWidget *top = static_cast<QWidget *>(zObject(shell))->window();
    top->close();
    settle();
    EXPECT_FALSE(alive(pd));
    ASSERT_EQ(pop_calls.size(), 1u);
    EXPECT_EQ(pop_calls[0].what, "close");
    EXPECT_EQ(pop_calls[0].client, 4);
    /* the freed record serves the next popup */
    const int again = open_hist();
    // Opening again must find a record for the new page.
    ASSERT_EQ(gdm__fsym_hist_find(again, &rec), E_OK);
    int exists = 1, visible = 1;
    // Page -1 reports exists and visible as 0, and a null exists pointer is refused with
    // GDM_FSYM_STATUS_ARG.
    EXPECT_EQ(gdm__fsym_hist_is_shown(-1, &exists, &visible), E_OK);
    EXPECT_EQ(exists + visible, 0);
    EXPECT_EQ(gdm__fsym_hist_is_shown(again, nullptr, &visible), GDM_FSYM_STATUS_ARG);
}

TEST_F(GdmFsymPop, the_replacement_filter_lists_a_symbol_once_per_pattern_it_matches)
{
    add_sym("ab");
    add_sym("abc");
    add_sym("xb");
    const int pd = open_repl();
    EXPECT_TRUE(rows(pd, "sym_list").empty()) << "no symbol matches the first filter";
    struct {
        const char *filter;
        std::vector<std::string> names;
    } cases[] = {
        {"a*;*b", {"ab", "ab", "abc", "xb"}},
        {"", {"ab", "abc", "sym1", "xb"}},
        {"  sym?  ", {}},
        {"*c", {"abc"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.filter);
        type(pd, "sym_filter", c.filter);
        auto got = rows(pd, "sym_list");
        // Sorted so that the order the popup lists rows in does not matter.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.names);
    }
    /* each row carries its symbol's layer */
    type(pd, "sym_filter", "sym1");
    int *udata = nullptr, n = 0;
    // The user data holds one int per row, here the layer id of the one listed symbol; the array
    // is released with GEN_FREE.
    ASSERT_EQ(gui__page_list_get_udata(pd, "sym_list", &udata, &n), E_OK);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(udata[0], sym_lyr);
    GEN_FREE(udata);
}

TEST_F(GdmFsymPop, the_tolerance_reads_in_the_popup_units_between_0_and_5_mils)
{
    struct {
        const char *id;
        int units;
        const char *text;
        int32_t tol;
    } cases[] = {
        {"inch 7 is 5 mils", 0, "7", 50800}, {"inch -2 is 0", 0, "-2", 0},       {"not a number", 0, "x", 10160},
        {"inch 2.5", 0, "2.5", 25400},       {"mm 25.4 microns", 1, "25.4", 10160}, {"mm 200 is 5 mils", 1, "200", 50800},
        {"empty", 1, "", 10160},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case opens a fresh popup so the 1 mil start value is checked every time, and closes
        // it at the end.
        const int pd = open_repl(c.units);
        int32_t tol = -1;
        ASSERT_EQ(gdm__fsym_repl_tol(pd, &tol), E_OK);
        EXPECT_EQ(tol, 10160) << "the popup opens at 1 mil";
        ASSERT_EQ(gui__page_set_text(pd, "tol", c.text), E_OK);
        ASSERT_EQ(gdm__fsym_repl_tol(pd, &tol), E_OK);
        EXPECT_EQ(tol, c.tol);
        ASSERT_EQ(gdm__fsym_repl_close(pd), E_OK);
    }
}

TEST_F(GdmFsymPop, show_draws_the_selected_symbol_in_the_viewer)
{
    /* sym1 holds one pad of 40 mils at its origin */
    const int ind = add_raw(sym_lyr, dml_test_pad(0, 0, 406400));
    ASSERT_GE(ind, 0);
    const int pd = open_repl();
    type(pd, "sym_filter", "sym1");
    press(pd, "show");
    gdm_fsym_srep_struc *rec = nullptr;
    ASSERT_EQ(gdm__fsym_repl_find(pd, &rec), E_OK);
    ASSERT_NE(rec->viewer, -1);
    ASSERT_NE(rec->viewer_page, -1);
    gdm_view_info_struc info{};
    ASSERT_EQ(gdm__gdisp_view_info(rec->viewer, &info), E_OK);
    // Counts pixels differing from the top-left pixel, taken as the background; 0 means nothing
    // has been drawn.
    auto drawn = [&]() {
        ZDrawArea *a = inner(rec->viewer_page, "sym_viewer")->findChild<ZDrawArea *>("da");
        EXPECT_NE(a, nullptr);
        if (!a)
            return 0;
        const QImage &img = a->pixmap;
        int n = 0;
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++)
                n += img.pixel(x, y) != img.pixel(0, 0);
        return n;
    };
    // The first Show ran with no row selected, which must create the viewer yet draw nothing.
    EXPECT_EQ(drawn(), 0) << "nothing selected";
    select(pd, "sym_list", {0});
    press(pd, "show");
    const int n = drawn();
    EXPECT_GT(n, 0) << "the pad";
    /* the pad fills the view's middle */
    int px = 0, py = 0;
    // World point (0, 0), the pad's centre, is mapped to a window pixel, which must differ from
    // the background.
    ASSERT_EQ(gui__x_world_to_win(info.gd, 0, 0, &px, &py), E_OK);
    ZDrawArea *a = inner(rec->viewer_page, "sym_viewer")->findChild<ZDrawArea *>("da");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->pixmap.pixel(px, py), a->pixmap.pixel(0, 0));
    /* Close hides both; closing with the editor destroys both */
    press(pd, "close");
    int visible = 1;
    ASSERT_EQ(gui__page_is_visible(pd, &visible), E_OK);
    EXPECT_EQ(visible, 0);
    // The viewer's page is read before closing, since closing releases the record that holds it;
    // afterwards both pages are free and the record can no longer be found.
    const int vpage = rec->viewer_page;
    ASSERT_EQ(gdm__fsym_repl_close(pd), E_OK);
    EXPECT_EQ(gui_pages[vpage].busy, 0);
    EXPECT_EQ(gui_pages[pd].busy, 0);
    EXPECT_EQ(gdm__fsym_repl_find(pd, &rec), GDM_FSYM_STATUS_ARG);
}

TEST_F(GdmFsymPop, a_replacement_popup_without_a_viewer_closes_alone)
{
    // Neither popup has pressed Show, so neither has a viewer; closing one must leave the other
    // page busy and its record findable.
    const int other = open_repl();
    const int pd = open_repl();
    ASSERT_EQ(gdm__fsym_repl_close(pd), E_OK);
    EXPECT_EQ(gui_pages[other].busy, 1);
    gdm_fsym_srep_struc *rec = nullptr;
    EXPECT_EQ(gdm__fsym_repl_find(other, &rec), E_OK);
    /* the freed record is taken again */
    const int again = open_repl();
    // The next popup takes the freed record and must start with no viewer.
    ASSERT_EQ(gdm__fsym_repl_find(again, &rec), E_OK);
    EXPECT_EQ(rec->viewer, -1);
}

TEST_F(GdmFsymPop, new_symbol_goes_to_the_chosen_target)
{
    int libid = NULL_DID;
    // The test needs no library at start; the temporary one is deleted by drop_lib's destructor
    // when the test leaves its scope, also when an ASSERT returns early.
    ASSERT_EQ(dml__data_get_libid(&libid), E_OK);
    ASSERT_EQ(libid, NULL_DID);
    ASSERT_EQ(dml__data_lib_create_temp(&libid), E_OK);
    struct drop_lib {
        int id;
        ~drop_lib() { EXPECT_EQ(dml__data_delete(id), E_OK); }
    } drop{libid};
    int sel = -1;
    // The selection popup opens with no select or close routine; the New Symbol popup is made from
    // it and its page is kept in the record.
    ASSERT_EQ(gdm__fsym_sel_popup_open(parent, "menubar", job, 0, 0, 0, 1, nullptr, nullptr, &sel), E_OK);
    ASSERT_EQ(gdm__fsym_new_open(sel), E_OK);
    gdm_fsym_popup_struc *rec = nullptr;
    ASSERT_EQ(gdm__fsym_find(sel, &rec), E_OK);
    const int np = rec->new_page;
    ASSERT_NE(np, -1);
    ASSERT_EQ(gdm__fsym_new_open(sel), E_OK);
    EXPECT_EQ(rec->new_page, np) << "made once";
    struct {
        const char *id, *button;
        int target;
        const char *text;
        int visible_after;
    } cases[] = {
        {"job, apply keeps it open", "apply", 0, "  pad_a \t", 1},
        {"library, ok hides it", "ok", 1, "pad_b", 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        created.clear();
        ASSERT_EQ(gdm__fsym_new_open(sel), E_OK);
        ASSERT_EQ(gui__page_set_options(np, "job", &c.target, 1), E_OK);
        ASSERT_EQ(gui__page_set_text(np, "symbol", c.text), E_OK);
        press(np, c.button);
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0].first, c.target == 1 ? libid : job);
        EXPECT_EQ(created[0].second, c.target == 1 ? "pad_b" : "pad_a");
        int visible = -1;
        ASSERT_EQ(gui__page_is_visible(np, &visible), E_OK);
        EXPECT_EQ(visible, c.visible_after);
    }
    /* without a creation routine nothing is created */
    ASSERT_EQ(gdm__fsym_init(nullptr), E_OK);
    created.clear();
    press(np, "apply");
    EXPECT_TRUE(created.empty());
}
