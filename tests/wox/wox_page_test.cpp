/* The job pages: the Windows menu built from the jobs in memory (contents,
 * sensitivity, installing only a newer menu, choosing an item), the change
 * listener, the entity file pages' errors, the recent-jobs file and the All
 * Jobs menu. Windows are built through the page layer, offscreen. */
#include "../gui/gui_page_fixture.h"
#include "../test_tmpdir.h"

#include "csn.h"
#include "dml.h"
#include "edt.h"
#include "jox.h"
#include "wox.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Ids of the suite's three jobs, of step pcb under j1 and of j1's attributes entity. They are set
// once in SetUpTestSuite and read by every test.
int J1, J2, J3, PCB, ATR1;

// Creates an entity of the given type under a job, or under ROOT_ID for NULL_DID. A failed create
// is reported, and the id returned is whatever the call left, NULL_DID if it wrote nothing.
int add_entity(int jobid, int type, const char *name)
{
    int id = NULL_DID;
    EXPECT_EQ(dml__data_create(type, name, jobid == NULL_DID ? ROOT_ID : jobid, 0, &id), E_OK) << name;
    return id;
}

// Each job is given an attributes entity linked through job_atrid, which the Windows menu lists as
// attributes.
int add_job(const char *name)
{
    const int job = add_entity(NULL_DID, DML_ENT_TYPE_JOB, name);
    const int atr = add_entity(job, DML_ENT_TYPE_ATR, "attrs");
    dml_data_arg arg = DML_ARG("job_atrid", atr);
    EXPECT_EQ(dml__data_set(job, &arg, 1), E_OK);
    return job;
}

/* The menu as lines: "label [off] id" with submenus indented. */
void dump(const wox_page_menu_item_struc *menu, int depth, std::string *out)
{
    // Walks the array up to the entry with null text, indenting two spaces per depth and recursing
    // into sub_items. A null menu adds nothing.
    for (int i = 0; menu && menu[i].text; i++) {
        *out += std::string((size_t)depth * 2, ' ') + menu[i].text;
        if (menu[i].flags & GUI_QT_MENU_INSENSITIVE)
            *out += " [off]";
        *out += "\n";
        dump(menu[i].sub_items, depth + 1, out);
    }
}

// Searches one level only, by exact label. It returns nullptr for a null menu or no match, so
// chained calls depend on each level existing.
const wox_page_menu_item_struc *find_item(const wox_page_menu_item_struc *menu, const char *label)
{
    for (int i = 0; menu && menu[i].text; i++)
        if (std::string(menu[i].text) == label)
            return &menu[i];
    return nullptr;
}

// The fixture's static setup builds the shared jobs once for the whole suite, and its teardown
// removes them and restores the home variable.
class pages : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        /* a home of our own before anything reads the user directory: tests
         * of this suite run side by side and rewrite the recent-jobs file */
        static char home[] = "/tmp/wox_page_test_XXXXXX";
        // made stops a second mkdtemp when setup runs again in the same process. home keeps the
        // name the first call generated.
        static bool made = false;
        if (!made) {
            ASSERT_NE(mkdtemp(home), nullptr);
            test_remove_at_exit(home);
            made = true;
        }
        // The former KAVRO_HOME, and whether it was set at all, are saved so that teardown
        // restores the exact earlier state.
        const char *was = std::getenv("KAVRO_HOME");
        old_home = was ? was : "";
        had_home = was != nullptr;
        setenv("KAVRO_HOME", home, 1);
        // The reset follows each change of the variable, so the user directory is looked up under
        // the new home, as recent_file checks.
        gen__kavro_reset();
        testApp();
        /* a viewer another suite of this program started keeps its pages
         * and its listener; the job-level commands are registered once */
        /* the sample job a started viewer opened gives way to this suite's */
        int demo = NULL_DID;
        if (jox__db_get_job_id("demo", &demo) == E_OK && VALID_ID(demo)) {
            // The output of closing the sample job is captured and thrown away, so it does not mix
            // with the tests' own output.
            testing::internal::CaptureStderr();
            testing::internal::CaptureStdout();
            jox__db_close_job("demo");
            testing::internal::GetCapturedStdout();
            testing::internal::GetCapturedStderr();
        }
        const jox_clipb_struc *main = jox__clipb_record(1);
        static bool page_inited = false;
        // The page layer is set up only when no main clipboard page exists and this suite has not
        // already done it.
        if (!(main && main->page >= 0) && !page_inited) {
            gui__page_init(nullptr, "");
            ASSERT_EQ(wox__page_init(), E_OK);
            page_inited = true;
        }
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        gen__line_set_mode_rtns(jox__main_isvo, jox__main_isdo);
        ASSERT_EQ(jox__comm_set_job_units(0), E_OK);
        int cnum = -1;
        // The job commands are registered only when open_entity is missing. registered_here then
        // tells teardown to unregister them.
        if (gen__line_find_do("open_entity", GEN_LINE_GROUP_NULL, 1, 0, &cnum) != E_OK) {
            ASSERT_EQ(jox__comm_register_job(), E_OK);
            registered_here = true;
        }
        // j1 gets two steps, a matrix linked as job_lstid, a symbol and a wheel. j2 gets one step,
        // and j3 only its attributes, which is exactly what the menu dump expects.
        J1 = add_job("j1");
        ATR1 = NULL_DID;
        // ATR1 is read back from j1's job_atrid.
        dml_data_arg arg = DML_ARG("job_atrid", &ATR1);
        dml__data_get(J1, &arg, 1);
        PCB = add_entity(J1, DML_ENT_TYPE_STP, "pcb");
        add_entity(J1, DML_ENT_TYPE_STP, "panel");
        const int matrix = add_entity(J1, DML_ENT_TYPE_LST, "matrix");
        dml_data_arg lst = DML_ARG("job_lstid", matrix);
        EXPECT_EQ(dml__data_set(J1, &lst, 1), E_OK);
        add_entity(J1, DML_ENT_TYPE_SYM, "r10");
        add_entity(J1, DML_ENT_TYPE_WHL, "w1");
        J2 = add_job("j2");
        add_entity(J2, DML_ENT_TYPE_STP, "edit");
        J3 = add_job("j3");
    }
    /* the suite's jobs go with it; the user's folder of before comes back */
    static void TearDownTestSuite()
    {
        // Each job that exists is deleted and its id reset, so a repeated teardown deletes
        // nothing.
        for (int *job : {&J1, &J2, &J3}) {
            if (VALID_ID(*job)) {
                EXPECT_EQ(dml__data_delete_no_record(*job), E_OK);
            }
            *job = NULL_DID;
        }
        /* the job-level commands this suite registered go with it: a viewer
         * started later registers its own */
        if (registered_here)
            gen__line_unregister(GEN_LINE_GROUP_NULL);
        registered_here = false;
        // Restore the variable as it was, set or unset, then reset again, as setup did, so the
        // user directory follows it.
        if (had_home)
            setenv("KAVRO_HOME", old_home.c_str(), 1);
        else
            unsetenv("KAVRO_HOME");
        gen__kavro_reset();
    }
    static inline std::string old_home;
    static inline bool had_home = false;
    static inline bool registered_here = false;

    // The check that the directory is the suite's temporary home keeps the tests below from
    // rewriting a real recent-jobs file.
    static std::string recent_file()
    {
        const std::string dir = csn__fwutil_get_user_dir();
        EXPECT_EQ(dir.rfind("/tmp/wox_page_test_", 0), 0u) << dir;
        return dir + "/recent_jobs";
    }
};

TEST_F(pages, windows_menu_lists_each_job_with_its_entities)
{
    // Marking the menu dirty makes the next get hand out a built menu instead of nullptr.
    ASSERT_EQ(wox__page_win_menu_dirty(), E_OK);
    int serial = 0;
    wox_page_menu_item_struc *menu = nullptr;
    ASSERT_EQ(wox__page_win_menu_get(&serial, &menu), E_OK);
    ASSERT_NE(menu, nullptr);
    std::string text;
    dump(menu, 0, &text);
    // The jobs follow the three clipboard entries and a blank separator. Under a job, lists with
    // nothing in them are [off] and names are sorted (panel before pcb). j1 shows matrix where the
    // jobs without one show matrices [off].
    EXPECT_EQ(text, "Main Clipboard\n"
                    "Input [off]\n"
                    "Output [off]\n"
                    "\n"
                    "j1\n"
                    "  job\n"
                    "  matrix\n"
                    "  attributes\n"
                    "  steps\n"
                    "    panel\n"
                    "    pcb\n"
                    "  symbols\n"
                    "    r10\n"
                    "  wheels\n"
                    "    w1\n"
                    "  stackups [off]\n"
                    "j2\n"
                    "  job\n"
                    "  matrices [off]\n"
                    "  attributes\n"
                    "  steps\n"
                    "    edit\n"
                    "  symbols [off]\n"
                    "  wheels [off]\n"
                    "  stackups [off]\n"
                    "j3\n"
                    "  job\n"
                    "  matrices [off]\n"
                    "  attributes\n"
                    "  steps [off]\n"
                    "  symbols [off]\n"
                    "  wheels [off]\n"
                    "  stackups [off]\n");
    // The blank separator at index 3 carries id 2147483647, the largest 32-bit int. j1's entry
    // starts the window ids.
    EXPECT_EQ(menu[3].id, 2147483647);
    EXPECT_EQ(menu[4].id, WOX_PAGE_WIN_FIRST_ID);
    /* an empty list has no submenu and does nothing when chosen */
    const wox_page_menu_item_struc *stk = find_item(menu[4].sub_items, "stackups");
    ASSERT_NE(stk, nullptr);
    // An empty list has no submenu, and choosing it still returns E_OK.
    EXPECT_EQ(stk->sub_items, nullptr);
    EXPECT_EQ(wox__page_win_menu_select(stk->id), E_OK);
}

TEST_F(pages, installed_windows_menu_shows_greyed_entries_and_is_replaced_only_when_newer)
{
    // A menubar with one empty top menu, id 5, titled &Windows, on a 300 by 200 main page.
    static const gui_qt_menu_item_struc none[] = {{}};
    static const gui_qt_menu_top_struc tops[] = {{5, "&Windows", 0, none, 1}, {}};
    gui_qt_menubar_struc bar{-1, -1, nullptr, tops};
    const gui_page_e_struc elements[] = {page_element(GUI_PAGE_E_MENUBAR, "menubar", &bar), gui_page_e_struc{}};
    gui_page_struc p{};
    p.bg = -1;
    int pd = -1;
    void *shell = nullptr, *form = nullptr;
    ASSERT_EQ(gui__page_create_main("W", "W", 0, 300, 200, &p, elements, &pd, &shell, &form, 0), E_OK);

    int serial = 0, installs = 0;
    // open_windows_menu acts like opening the menu. It installs only when the get hands out a new
    // menu, and counts each install.
    auto open_windows_menu = [&]() {
        wox_page_menu_item_struc *menu = nullptr;
        ASSERT_EQ(wox__page_win_menu_get(&serial, &menu), E_OK);
        if (menu) {
            installs++;
            ASSERT_EQ(gui__page_menu_replace(pd, "menubar", 5, menu), E_OK);
        }
    };
    wox__page_win_menu_dirty();
    open_windows_menu();
    // Nothing changed since the first call, so the get returns nullptr and the menu is not
    // installed again.
    open_windows_menu(); /* no change in between */
    EXPECT_EQ(installs, 1);
    settle();

    QWidget *top = static_cast<QWidget *>(shell);
    QMenuBar *mb = top->findChild<QMenuBar *>();
    ASSERT_NE(mb, nullptr);
    QMenu *windows = nullptr;
    // The Windows menu is found by the text of its menubar action.
    for (QAction *a : mb->actions())
        if (a->menu() && a->text().contains("Windows"))
            windows = a->menu();
    ASSERT_NE(windows, nullptr);
    std::vector<std::pair<std::string, bool>> seen;
    // Separators are skipped, so index 3 is j1 and not the blank line.
    for (QAction *a : windows->actions())
        if (!a->isSeparator())
            seen.push_back({a->text().toStdString(), a->isEnabled()});
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("Main Clipboard"), true));
    EXPECT_EQ(seen[1], std::make_pair(std::string("Input"), false));
    EXPECT_EQ(seen[2], std::make_pair(std::string("Output"), false));
    EXPECT_EQ(seen[3], std::make_pair(std::string("j1"), true));

    /* a new entity marks the menu dirty: the next opening installs again */
    const int sym = add_entity(J3, DML_ENT_TYPE_SYM, "new_sym");
    open_windows_menu();
    EXPECT_EQ(installs, 2);
    EXPECT_EQ(dml__data_delete_no_record(sym), E_OK);
    gui__page_destroy(pd, 1);
    settle();
}

TEST_F(pages, listener_marks_dirty_for_changes_and_deleted_jobs_only)
{
    struct {
        const char *id;
        int act, type, temporary;
        bool dirty;
    } cases[] = {
        {"created step", DML_INFORM_CREATED, DML_ENT_TYPE_STP, 0, true},
        {"layer", DML_INFORM_CHANGED, DML_ENT_TYPE_LYR, 0, false},
        {"temporary", DML_INFORM_CREATED, DML_ENT_TYPE_STP, 1, false},
        {"step being deleted", DML_INFORM_DELETING, DML_ENT_TYPE_STP, 0, false},
        {"job being deleted", DML_INFORM_DELETING, DML_ENT_TYPE_JOB, 0, true},
    };
    // Only a created non-temporary entity and a job being deleted mark the menu dirty. A changed
    // layer, a temporary entity and a step being deleted do not.
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        int serial = 0;
        wox_page_menu_item_struc *menu = nullptr;
        // This get brings the serial up to date, so the second get returns a menu only if the
        // inform made the menu dirty.
        ASSERT_EQ(wox__page_win_menu_get(&serial, &menu), E_OK); /* clean, serial current */
        dml_inform_struc inform{};
        inform.act = c.act;
        inform.type = c.type;
        inform.temporary = c.temporary;
        ASSERT_EQ(wox__page_inform_cb(&inform), E_OK);
        ASSERT_EQ(wox__page_win_menu_get(&serial, &menu), E_OK);
        EXPECT_EQ(menu != nullptr, c.dirty);
    }
    // A null inform is refused with WOX_PAGE_STATUS_ARG.
    EXPECT_EQ(wox__page_inform_cb(nullptr), WOX_PAGE_STATUS_ARG);
}

TEST_F(pages, choosing_a_step_opens_it_in_an_editor_and_main_clipboard_raises_the_browser)
{
    wox__page_win_menu_dirty();
    int serial = 0;
    wox_page_menu_item_struc *menu = nullptr;
    ASSERT_EQ(wox__page_win_menu_get(&serial, &menu), E_OK);
    const wox_page_menu_item_struc *j1 = find_item(menu, "j1");
    ASSERT_NE(j1, nullptr);
    // The chain finds j1's steps submenu and then pcb in it. Only the final result is checked.
    const wox_page_menu_item_struc *pcb = find_item(find_item(j1->sub_items, "steps")->sub_items, "pcb");
    ASSERT_NE(pcb, nullptr);

    int before = -1;
    ASSERT_EQ(edt__data_find_stp(PCB, &before), E_OK);
    // No editor holds pcb before the choice, so any editor found afterwards was opened by it.
    ASSERT_EQ(before, -1);
    ASSERT_EQ(wox__page_win_menu_select(pcb->id), E_OK);
    int edt_num = -1;
    ASSERT_EQ(edt__data_find_stp(PCB, &edt_num), E_OK);
    EXPECT_GE(edt_num, 0);
    int opened = 0;
    // wox__page_is_opened and wox__page_find_entity must both agree with the editor the choice
    // opened.
    ASSERT_EQ(wox__page_is_opened(J1, DML_ENT_TYPE_STP, "pcb", &opened), E_OK);
    EXPECT_EQ(opened, 1);
    int found = -2;
    ASSERT_EQ(wox__page_find_entity("j1", 1, "pcb", &found), E_OK);
    EXPECT_EQ(found, edt_num);
    // The editor is closed so later tests start without one.
    edt__data_close(edt_num);

    /* "Main Clipboard" raises the job browser: shown when a started viewer
     * of this program made one (hidden again after), refused without one */
    int main_pd = -1;
    // The result depends on whether a main clipboard page exists. If one exists it is raised, and
    // hidden again if it was hidden before.
    if (jox__clipb_main_pd(&main_pd) == E_OK && main_pd >= 0) {
        int was_shown = 0, shown = 0;
        ASSERT_EQ(gui__page_is_shown(main_pd, &was_shown), E_OK);
        EXPECT_EQ(wox__page_win_menu_select(menu[0].id), E_OK);
        ASSERT_EQ(gui__page_is_shown(main_pd, &shown), E_OK);
        EXPECT_EQ(shown, 1);
        if (!was_shown)
            gui__page_hide(main_pd);
    } else {
        // Without a main page the choice is refused with JOX_MAIN_STATUS_ARG.
        EXPECT_EQ(wox__page_win_menu_select(menu[0].id), JOX_MAIN_STATUS_ARG);
    }
    /* the input page is not a command of this system */
    EXPECT_NE(wox__page_win_menu_select(menu[1].id), E_OK);
    // Ids just below the first window id, or far beyond it, belong to no item and give
    // WOX_PAGE_STATUS_ARG.
    EXPECT_EQ(wox__page_win_menu_select(WOX_PAGE_WIN_FIRST_ID - 1), WOX_PAGE_STATUS_ARG);
    EXPECT_EQ(wox__page_win_menu_select(WOX_PAGE_WIN_FIRST_ID + 100000), WOX_PAGE_STATUS_ARG);
}

TEST_F(pages, opening_a_symbol_displays_its_layer_once_and_answers_the_editor)
{
    /* a job of this test's own, with a matrix as a read job has: the
     * suite's jobs stay as the menu tests expect them. A started viewer's
     * editor window draws the layer by the type of its matrix row, so the
     * matrix names it. */
    const int job = add_job("j4");
    const int matrix = add_entity(job, DML_ENT_TYPE_LST, "matrix");
    dml_data_arg lst = DML_ARG("job_lstid", matrix);
    ASSERT_EQ(dml__data_set(job, &lst, 1), E_OK);
    ASSERT_EQ(dml__lst_add_lyr(matrix, "pad"), E_OK);
    // job_gone deletes j4 when the test leaves, also when an ASSERT ends it early.
    struct job_gone {
        int id;
        ~job_gone() { EXPECT_EQ(dml__data_delete_no_record(id), E_OK); }
    } gone{job};
    const int sym = add_entity(job, DML_ENT_TYPE_SYM, "pad");
    int lyr = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "pad", sym, 0, &lyr), E_OK);
    dml_table[lyr].is_read = 1; /* shown layers are read first: this one has nothing to read */
    char *resp = nullptr;
    // open_entity answers with the editor's number as its response text.
    ASSERT_EQ(gen__line_run("open_entity,job=j4,type=symbol,name=pad", GEN_LINE_GROUP_NULL, 0, nullptr, nullptr, 0,
                            &resp, -1),
              E_OK);
    int edt_num = -1;
    ASSERT_EQ(edt__data_find_stp(sym, &edt_num), E_OK);
    ASSERT_GE(edt_num, 0);
    EXPECT_STREQ(resp, std::to_string(edt_num).c_str());
    EXPECT_EQ(edt__data_rec(edt_num)->disp_lyr[0], lyr) << "shown in the first slot";
    /* displayed already: not put into a slot again */
    ASSERT_EQ(wox__page_show_lyr(sym, lyr), E_OK);
    // Showing the displayed layer again must not add it to a second slot, so exactly one slot
    // holds it.
    int shown = 0;
    for (int s = 0; s < EDT_MAX_DISP_LYRS; s++)
        shown += edt__data_rec(edt_num)->disp_lyr[s] == lyr;
    EXPECT_EQ(shown, 1);
    edt__data_close(edt_num);
}

TEST_F(pages, entity_file_pages_refuse_wrong_types_and_missing_files)
{
    // pcb is a step, not an attributes entity. The error's extra text names the expected kind and
    // the entity.
    EXPECT_EQ(wox__page_user_attributes(PCB), WOX_PAGE_STATUS_WRONG_TYPE);
    EXPECT_STREQ(gen__err_ext_get(WOX_PAGE_STATUS_WRONG_TYPE), "User Attributes entity: pcb");
    // ATR1 has the right type but no file, and the error's extra text starts with "Path: ".
    EXPECT_EQ(wox__page_user_attributes(ATR1), WOX_PAGE_STATUS_NO_FILE);
    EXPECT_EQ(std::string(gen__err_ext_get(WOX_PAGE_STATUS_NO_FILE)).rfind("Path: ", 0), 0u);
    // The panel classes page refuses an attributes entity.
    EXPECT_EQ(wox__page_panel_classes(ATR1), WOX_PAGE_STATUS_WRONG_TYPE);
}

TEST_F(pages, recent_jobs_menu_takes_the_first_ten_valid_names)
{
    {
        // A blank first line followed by twelve names. The blank is skipped and only job0 to job9
        // are kept, with consecutive ids.
        std::ofstream f(recent_file());
        f << "\n";
        for (int i = 0; i < 12; i++)
            f << "job" << i << "\n";
    }
    int serial = 0, num = 0;
    wox_page_menu_item_struc *menu = nullptr;
    ASSERT_EQ(wox__page_recent_menu_get(&serial, &menu, &num), E_OK);
    ASSERT_EQ(num, 10);
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(menu[i].id, WOX_PAGE_RECENT_FIRST_ID + i);
        EXPECT_EQ(std::string(menu[i].text), "job" + std::to_string(i));
    }
    // The array ends with an entry whose text is null.
    EXPECT_EQ(menu[10].text, nullptr);
    /* every call rebuilds and hands out the new menu */
    const int old_serial = serial;
    // Each call rebuilds the menu, even from an unchanged file, and raises the serial.
    ASSERT_EQ(wox__page_recent_menu_get(&serial, &menu, &num), E_OK);
    EXPECT_NE(menu, nullptr);
    EXPECT_GT(serial, old_serial);

    {
        std::ofstream f(recent_file());
        // "has blank" contains a space and is not a valid name, so only "ok" is kept.
        f << "has blank\nok\n";
    }
    ASSERT_EQ(wox__page_recent_menu_get(&serial, &menu, &num), E_OK);
    ASSERT_EQ(num, 1);
    EXPECT_STREQ(menu[0].text, "ok");
}

TEST_F(pages, recent_remover_keeps_whole_lines)
{
    struct {
        const char *id;
        const char *job;
        const char *before;
        const char *after;
    } cases[] = {
        {"without regard to case", "ABC", "abc\ndef\nghi\n", "def\nghi\n"},
        {"library job left alone", "corsanelib", "corsanelib\nx\n", "corsanelib\nx\n"},
        {"a line with a blank stays one entry", "two", "two words\nthree\n", "two words\nthree\n"},
        {"at most ten kept", "none", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\n", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n"},
    };
    // Matching ignores case and compares whole lines, so "two" leaves "two words" in place. The
    // library job is never removed, and the file is cut to its first ten lines even when no line
    // matches.
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        {
            std::ofstream f(recent_file());
            f << c.before;
        }
        ASSERT_EQ(wox__page_recent_remove(c.job), E_OK);
        std::ifstream f(recent_file());
        std::stringstream ss;
        ss << f.rdbuf();
        EXPECT_EQ(ss.str(), c.after);
    }
    std::filesystem::remove(recent_file());
    EXPECT_EQ(wox__page_recent_remove("x"), E_OK); /* a missing file only warns */
}

TEST_F(pages, all_jobs_menu_lists_the_last_job_first)
{
    int serial = 0;
    wox_page_menu_item_struc *menu = nullptr;
    ASSERT_EQ(wox__page_all_jobs_menu_get(&serial, &menu), E_OK);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> labels;
    for (int i = 0; menu[i].text; i++) {
        EXPECT_EQ(menu[i].id, WOX_PAGE_ALL_JOBS_FIRST_ID + i);
        labels.push_back(menu[i].text);
    }
    // Jobs come in reverse creation order, followed by the All Jobs entry.
    EXPECT_EQ(labels, (std::vector<std::string>{"j3", "j2", "j1", "All Jobs"}));
    int single = 1;
    ASSERT_EQ(wox__page_single_job(&single), E_OK);
    // With three jobs loaded, the page is not in single-job mode.
    EXPECT_EQ(single, 0);
    int flag = 0, index = -1;
    ASSERT_EQ(wox__page_all_jobs_is_item(WOX_PAGE_ALL_JOBS_FIRST_ID + 2, &flag), E_OK);
    EXPECT_EQ(flag, 1);
    // An All Jobs id is not taken for a recent-jobs item.
    ASSERT_EQ(wox__page_recent_is_item(WOX_PAGE_ALL_JOBS_FIRST_ID, &flag), E_OK);
    EXPECT_EQ(flag, 0);
    // The index is the id's offset from the first All Jobs id: +2 gives 2.
    ASSERT_EQ(wox__page_all_jobs_index(WOX_PAGE_ALL_JOBS_FIRST_ID + 2, &index), E_OK);
    EXPECT_EQ(index, 2);
    // A negative id is refused with WOX_PAGE_STATUS_ARG.
    EXPECT_EQ(wox__page_recent_index(-1, &index), WOX_PAGE_STATUS_ARG);
}

} // namespace

/* Forms and flows: the library job's go to the full system's runners (stubs
 * here), other jobs' to the commands "show_form" and "show_flow", which this
 * system does not carry, so their lookup's status comes back. */
TEST_F(pages, forms_and_flows_go_to_the_runners_or_the_missing_commands)
{
    int cnum = -1;
    // missing is the status the command lookup gives for show_form. Forms and flows of ordinary
    // jobs are expected to return that same status.
    const int missing = gen__line_find("show_form", GEN_LINE_GROUP_NULL, &cnum);
    ASSERT_NE(missing, E_OK);
    // Kind 2 is a form and kind 3 a flow. Other kinds, and a call with neither a job id nor a job
    // name, are refused. The library job goes to the runners, which print their stub lines.
    struct {
        const char *id;
        int job;
        const char *job_name;
        int kind;
        int status;
        const char *printed;
    } cases[] = {
        {"form of a job", J1, nullptr, 2, missing, "***** STUB ***** csn__formutil_init_params *****\n"},
        {"flow of a job", J1, nullptr, 3, missing, ""},
        {"form of the library", NULL_DID, "corsanelib", 2, E_OK,
         "***** STUB ***** csn__formutil_init_params *****\n***** STUB ***** csn__form_build_run *****\n"},
        {"flow of the library", NULL_DID, "corsanelib", 3, E_OK, "***** STUB ***** csn__flow_build_run *****\n"},
        {"flow of a named job", NULL_DID, "j1", 3, missing, ""},
        {"no job name", NULL_DID, nullptr, 2, WOX_PAGE_STATUS_ARG, ""},
        {"kind 4", J1, nullptr, 4, WOX_PAGE_STATUS_ARG, ""},
        {"unknown kind", J1, nullptr, 7, WOX_PAGE_STATUS_ARG, ""},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        ::testing::internal::CaptureStdout();
        // Standard output is captured around the call so the runners' printed lines can be
        // compared.
        const int status = wox__page_show_fw(c.job, c.job_name, c.kind, "f1");
        const std::string out = ::testing::internal::GetCapturedStdout();
        /* a started viewer of this program echoes its journal's reports
         * there too: only the stubs' lines count */
        std::string printed, line;
        std::istringstream lines(out);
        // Only lines that begin with the stub marker are kept, so journal echoes in the same
        // output do not count.
        while (std::getline(lines, line))
            if (line.rfind("***** STUB", 0) == 0)
                printed += line + "\n";
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(printed, c.printed);
    }
}
