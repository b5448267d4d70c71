/* The parts change request's dialog in real editor windows offscreen: one
 * dialog per editor, gone with its Ok or its editor, and shown again by the
 * next request, also in the next editor. Job: a copy of the sample job whose
 * top components have their parts-library partner layer, the first two of
 * them carrying the same parts-library part. The parts library belongs to
 * the full system: the tests' routines find every part and export nothing. */
#include "edt_view_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

using namespace edt_fx;

namespace
{

// Window title that dialogs() matches. The comparison is exact, so the trailing space is part of
// the title. The last test of edt_eda_edit_win.cpp looks for the same string.
const char *const TITLE = "Rlq Parts Change Request ";

int find_part(const char *, int *found_p)
{
    *found_p = 1;
    return E_OK;
}

int export_nothing(const char *, const char *)
{
    return E_OK;
}

/* The request dialogs on the screen. */
std::vector<QWidget *> dialogs()
{
    std::vector<QWidget *> shown;
    // Only visible top-level windows count. A dialog that has been hidden, or closed but not yet
    // deleted, is therefore not counted as shown.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == TITLE)
            shown.push_back(w);
    return shown;
}

// No editor is open after SetUp; each test opens one with open_editor. TearDown undoes SetUp's
// routines, closes any editor still open and deletes every path collected in exported.
class EdaBomWin : public ::testing::Test
{
protected:
    // stp is the job copy's step, edaid its component data and edt_num the open editor's index. An
    // edt_num of -1 means no editor is open, and close_editor checks that.
    int stp = NULL_DID, edaid = NULL_DID, edt_num = -1;
    std::vector<std::string> exported; /* the files left for the user */

    void SetUp() override
    {
        int demo = NULL_DID, demo_pcb = NULL_DID;
        // The viewer must run before the job is opened and before open_editor sends it a command
        // line.
        ASSERT_NO_FATAL_FAILURE(start_viewer(&demo, &demo_pcb));
        const std::string src = std::string(JOX_SOURCE_DIR) + "/samples/demo";
        // The job copy is named pcrjob with step pcb; open_editor's command line opens the same
        // names, so both must change together.
        stp = open_job_copy(src.c_str(), "pcrjob", "pcb");
        ASSERT_NE(stp, NULL_DID);
        ASSERT_EQ(dml__eda_get_edaid(stp, &edaid), E_OK);
        ASSERT_NE(edaid, NULL_DID);
        int cad = NULL_DID, rlq = NULL_DID;
        // The top side's CAD component layer is read before its parts-library partner layer is
        // created from it.
        ASSERT_EQ(dml__eda_get_comp_lyr_mode(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &cad), E_OK);
        ASSERT_NE(cad, NULL_DID);
        ASSERT_EQ(dml__f_lyr_read(cad, 0), E_OK);
        ASSERT_EQ(dml__eda_create_rlq_lyr(edaid, EDA_SIDE_TOP, 1, &rlq), E_OK);
        // The top side's features are rebuilt in parts-library mode, and comp_mode 1 below makes
        // that partner the default layer, which request() selects on.
        ASSERT_EQ(dml__eda_update_side_feats_mode(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ), E_OK);
        dml_eda_struc *eda = nullptr;
        ASSERT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
        eda->comp_mode = 1;
        // Components 0 and 1 get the same CPN C7 with one AVL entry (MPN M1, vendor V1,
        // parts-library vendor RV). A request over them therefore names one parts-library part.
        for (int n = 0; n < 2; n++) {
            const char *d[1] = {"avl desc"};
            ASSERT_EQ(dml__eda_set_comp_bom(edaid, EDA_SIDE_TOP, n, "C7", "PKGB", "d0", 0, "I0"), E_OK);
            ASSERT_EQ(dml__eda_set_comp_mpn(edaid, EDA_SIDE_TOP, n, "C7", "M1", "V1", "LM", "RV", 1, 1, 1, d, 1),
                      E_OK);
        }
        // Value-initialised, so every routine not set below stays null; only the lookup and the
        // export are replaced.
        edt_eda_bomctl_rtns_struc r{};
        r.rlq_find_part = find_part;
        r.rlq_export = export_nothing;
        ASSERT_EQ(edt__eda_set_bomctl_rtns(&r), E_OK);
    }
    void TearDown() override
    {
        edt__eda_set_bomctl_rtns(nullptr);
        close_editor();
        for (const std::string &f : exported)
            fs::remove(f);
    }
    // Opens the step through the viewer's command line, then finds the editor by step id. settle
    // lets the window appear before anything looks at it.
    void open_editor()
    {
        ASSERT_EQ(run_line("open_entity,job=pcrjob,type=step,name=pcb"), E_OK);
        ASSERT_EQ(edt__data_find_stp(stp, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        settle();
    }
    void close_editor()
    {
        // Closes only when the editor's record still exists. The console output of the clear and
        // the close is captured and dropped.
        if (edt_num >= 0 && edt__data_rec(edt_num)) {
            testing::internal::CaptureStderr();
            testing::internal::CaptureStdout();
            edt__fselect_clear(edt_num, NULL_DID, 0, 1);
            edt__data_close(edt_num);
            testing::internal::GetCapturedStdout();
            testing::internal::GetCapturedStderr();
        }
        // Reset even when nothing was open, so the TearDown after a test that already closed its
        // editor does nothing more.
        edt_num = -1;
        settle();
    }
    /* The change request on the first component, which the user selected. */
    int request()
    {
        // EXPECT rather than ASSERT because the function returns a status. Missing data makes it
        // return -1 without running the request.
        int lyrid = NULL_DID;
        EXPECT_EQ(dml__eda_get_comp_lyr(edaid, EDA_SIDE_TOP, &lyrid), E_OK);
        dml_eda_comp_struc *comp = nullptr;
        EXPECT_EQ(dml__eda_get_comp(edaid, EDA_SIDE_TOP, 0, &comp), E_OK);
        if (lyrid == NULL_DID || comp == nullptr)
            return -1;
        // Component 0's feature on the default top component layer is selected, so the request
        // covers exactly that component.
        EXPECT_EQ(dml__f_select(lyrid, comp->nf, 1), E_OK);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        // The request runs on the editor's page, with its console output captured and dropped.
        // settle lets the dialog it opens become visible to dialogs().
        const int status = edt__eda_sel_change_request(edt_num, edt__data_rec(edt_num)->page);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        settle();
        return status;
    }
    void press_ok()
    {
        // Exactly one dialog must be visible. Its Ok button is found by trimmed text, and the
        // event loop is settled so that the dialog is gone before the next check.
        std::vector<QWidget *> shown = dialogs();
        ASSERT_EQ(shown.size(), 1u);
        for (QAbstractButton *b : shown[0]->findChildren<QAbstractButton *>())
            if (b->text().trimmed() == "Ok") {
                b->click();
                settle();
                return;
            }
        FAIL() << "no Ok button";
    }
};

} // namespace

TEST_F(EdaBomWin, EachRequestShowsOneDialogAlsoAfterItsEditorClosed)
{
    // Each step names an action and how many request dialogs must be visible after it. For
    // example, "again in the same editor" expects 1, not 2, and "a new editor" expects 0, since
    // opening does not bring the dialog back.
    enum { REQUEST, OK, CLOSE_EDITOR, OPEN_EDITOR };
    struct {
        const char *id;
        int action;
        size_t shown;
    } steps[] = {
        {"first request", REQUEST, 1},
        {"again in the same editor", REQUEST, 1},
        {"its editor closed", CLOSE_EDITOR, 0},
        {"a new editor", OPEN_EDITOR, 0},
        {"request in the new editor", REQUEST, 1},
        {"Ok", OK, 0},
        {"request after Ok", REQUEST, 1},
        {"and once more", REQUEST, 1},
    };
    ASSERT_NO_FATAL_FAILURE(open_editor());
    for (const auto &s : steps) {
        SCOPED_TRACE(s.id);
        switch (s.action) {
        case REQUEST:
            ASSERT_EQ(request(), E_OK);
            break;
        case OK:
            ASSERT_NO_FATAL_FAILURE(press_ok());
            break;
        case CLOSE_EDITOR:
            close_editor();
            break;
        case OPEN_EDITOR:
            ASSERT_NO_FATAL_FAILURE(open_editor());
            break;
        }
        // After every step the visible count must match. A shown dialog must hold one line edit
        // whose text is an existing file, and that path is recorded so TearDown removes it.
        const std::vector<QWidget *> shown = dialogs();
        ASSERT_EQ(shown.size(), s.shown);
        if (s.shown) {
            QLineEdit *path = shown[0]->findChild<QLineEdit *>();
            ASSERT_NE(path, nullptr);
            EXPECT_TRUE(fs::exists(path->text().toStdString())) << "the exported file's path shown";
            exported.push_back(path->text().toStdString());
            EXPECT_EQ(shown[0]->findChildren<QLineEdit *>().size(), 1u);
        }
    }
}
