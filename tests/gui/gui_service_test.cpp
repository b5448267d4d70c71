/* Dialog classes: the file dialog's directory row, the login dialog, the about
 * dialog, the debugger view's marks, the job matrix table and the wait cursor. */
#include "gui_test_app.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <string>

namespace
{

// The pairs of user and password that checkLogin was called with, in call order.
std::vector<std::pair<std::string, std::string>> logins;
// The value checkLogin returns: nonzero refuses the login and 0 accepts it.
int loginResult = 1;
int warnings = 0;

int checkLogin(const char *user, const char *password)
{
    logins.push_back({user, password});
    return loginResult;
}

void countWarning(QWidget *)
{
    warnings++;
}

std::vector<int> clickedLines;
void lineClicked(int line, int data)
{
    clickedLines.push_back(line * 100 + data);
}

} // namespace

// Once made visible, the directory row shows the absolute path of the folder entered. Its button
// ends exec() with the code 2.
TEST(gui_service, accept_dir_ends_file_dialog_with_two)
{
    testApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ZFileDialog dialog(nullptr, nullptr, 0, 0);
    EXPECT_FALSE(dialog.dirChoiceVisible());
    dialog.setDirChoiceVisible(true);
    EXPECT_TRUE(dialog.dirChoiceVisible());
    dialog.setDirectory(dir.path());
    emit dialog.directoryEntered(dir.path());
    EXPECT_EQ(dialog.leDirDesc->text(), QDir(dir.path()).absolutePath());

    // A zero-delay timer fires only after exec() has started its event loop, so the click happens
    // inside the modal dialog.
    QTimer::singleShot(0, dialog.dirButton, &QPushButton::click);
    EXPECT_EQ(dialog.exec(), 2);

    dialog.setSelectedFilter("*.txt");
    EXPECT_EQ(dialog.selectedFilterString(), QString("*.txt"));
}

/* "Selected Directory" names the folder the dialog is in, however the user
 * got there: a folder typed into the name field and confirmed with Enter, a
 * folder chosen in the list, the parent folder's button. */
TEST(gui_service, selected_directory_follows_the_folder_entered)
{
    // leDirDesc must follow the dialog's current folder however it changes: a path typed with
    // Return, the parent button, or a row activated in the list.
    testApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QDir(dir.path()).absolutePath();
    ASSERT_TRUE(QDir(root).mkpath("typed/inner"));
    ASSERT_TRUE(QDir(root).mkpath("listed"));
    ZFileDialog dialog(nullptr, nullptr, 0, 0);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirChoiceVisible(true);
    dialog.setDirectory(root);
    dialog.show();
    QCoreApplication::processEvents();
    QLineEdit *name = dialog.findChild<QLineEdit *>("fileNameEdit");
    QAbstractItemView *list = dialog.findChild<QAbstractItemView *>("listView");
    QAbstractButton *up = dialog.findChild<QAbstractButton *>("toParentButton");
    ASSERT_TRUE(name && list && up);
    EXPECT_EQ(dialog.leDirDesc->text().toStdString(), root.toStdString()) << "set by the program";

    name->setText(root + "/typed");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(name, &enter);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.directory().absolutePath().toStdString(), (root + "/typed").toStdString());
    EXPECT_EQ(dialog.leDirDesc->text().toStdString(), (root + "/typed").toStdString()) << "typed and confirmed";
    EXPECT_TRUE(dialog.isVisible());

    up->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.leDirDesc->text().toStdString(), root.toStdString()) << "the parent folder";

    /* the list's rows come from the file model once it has read the folder */
    QModelIndex listed;
    // The file model reads folders in the background, so the test polls for up to 200 rounds of 10
    // ms until the row appears.
    for (int tries = 0; tries < 200 && !listed.isValid(); tries++) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const QModelIndex r = list->rootIndex();
        for (int i = 0; i < list->model()->rowCount(r); i++)
            if (list->model()->index(i, 0, r).data().toString() == "listed")
                listed = list->model()->index(i, 0, r);
    }
    ASSERT_TRUE(listed.isValid());
    emit list->activated(listed); /* what a double click or Enter on the row gives */
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.leDirDesc->text().toStdString(), (root + "/listed").toStdString()) << "chosen in the list";
    dialog.hide();
}

TEST(gui_service, hidden_files_switch_changes_the_filter)
{
    testApp();
    ZFileDialog dialog(nullptr, nullptr, 0, 0);
    dialog.pbShowHiddenFiles->setChecked(true);
    // The hidden-files button sets or clears QDir::Hidden in the dialog's filter.
    EXPECT_TRUE(dialog.filter() & QDir::Hidden);
    dialog.pbShowHiddenFiles->setChecked(false);
    EXPECT_FALSE(dialog.filter() & QDir::Hidden);
}

// An empty login still reaches the check routine; a nonzero answer raises one warning and keeps
// the dialog open. After a refused login the user name stays and the password is cleared. Clear
// empties both fields, and only a 0 answer accepts and hides the dialog.
TEST(gui_service, login_checks_until_accepted)
{
    testApp();
    // warn is a static hook, so every ZOpenScreen in the process reports warnings through
    // countWarning.
    ZOpenScreen::warn = countWarning;
    ZOpenScreen login("/nonexistent", checkLogin, nullptr, nullptr, false);
    EXPECT_EQ(login.objectName(), QString("frmOpenScreen"));
    login.show();
    logins.clear();
    warnings = 0;

    loginResult = 1;
    login.pbOk->click();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].first, "");
    EXPECT_EQ(logins[0].second, "");
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(login.isVisible());

    login.leUser->setText("ann");
    login.lePassword->setText("secret");
    login.pbOk->click();
    EXPECT_EQ(logins[1].first, "ann");
    EXPECT_EQ(logins[1].second, "secret");
    EXPECT_EQ(login.leUser->text(), QString("ann"));
    EXPECT_TRUE(login.lePassword->text().isEmpty());
    EXPECT_TRUE(login.isVisible());

    login.lePassword->setText("x");
    login.pbClear->click();
    EXPECT_TRUE(login.leUser->text().isEmpty());
    EXPECT_TRUE(login.lePassword->text().isEmpty());

    loginResult = 0;
    login.pbOk->click();
    EXPECT_EQ(login.result(), (int)QDialog::Accepted);
    EXPECT_FALSE(login.isVisible());
}

TEST(gui_service, about_dialog_ignores_null_texts)
{
    testApp();
    ZAboutDialog about(nullptr, "aboutDialog");
    about.setCompanyName("Kavro");
    about.setProductName("Viewer");
    const QString caption = about.windowTitle();
    // The caption is built from the company and product names; a null product name later leaves
    // both the caption and the product label as they were.
    EXPECT_EQ(caption, QString("About Kavro's Viewer"));
    about.setProductName(nullptr);
    EXPECT_EQ(about.windowTitle(), caption);
    EXPECT_EQ(about.lblProductText->text(), QString("Viewer"));
    about.setVersion("1.2", 3);
    about.setSystemText("Linux");
    about.setDate("today");
    // The version, system and date texts fill the info label as three lines, with padded labels.
    EXPECT_EQ(about.lblProductInfo->text(), QString("Version : 1.2\nSystem  : Linux\nDate      : today"));
}

TEST(gui_service, debugger_marks_and_clicks)
{
    testApp();
    ZSimpleDebugger dbg(nullptr, "dbg", 7, lineClicked);
    dbg.text_edit->setPlainText("one\ntwo\nthree\nfour");
    dbg.text_edit->setReadOnly(true);
    dbg.resize(300, 200);
    dbg.show();
    QCoreApplication::processEvents();

    dbg.setMark(1, true);
    dbg.setMark(1, true);
    ASSERT_EQ(dbg.scroll->marks.size(), 1u);
    const int y1 = dbg.scroll->marks[0];
    EXPECT_GT(y1, 0);
    dbg.setMark(3, false);
    EXPECT_EQ(dbg.scroll->marks[0], y1);
    dbg.setMark(1, false);
    EXPECT_EQ(dbg.scroll->marks[0], -1);

    clickedLines.clear();
    const int y2 = dbg.text_edit->lineCenterY(2);
    sendMouse(dbg.scroll, QEvent::MouseButtonPress, QPoint(20, y2));
    sendMouse(dbg.scroll, QEvent::MouseButtonRelease, QPoint(21, y2 + 1));
    sendMouse(dbg.scroll, QEvent::MouseButtonPress, QPoint(20, y2));
    sendMouse(dbg.scroll, QEvent::MouseButtonRelease, QPoint(20, y2 + 3));
    ASSERT_EQ(clickedLines.size(), 1u);
    EXPECT_EQ(clickedLines[0], 207);

    dbg.setCurrentLine(-1);
    EXPECT_EQ(dbg.scroll->arrowY, -1);
    dbg.setCurrentLine(0);
    EXPECT_GT(dbg.scroll->arrowY, 0);
}

TEST(gui_service, job_matrix_reports_checked_entries)
{
    testApp();
    ZTableJobMatrix empty(nullptr, "m0");
    empty.setRowCount(1);
    empty.setColumnCount(1);
    int count = -1;
    // With no boxes, both checked lists come back null with a count of 0.
    EXPECT_EQ(empty.checkedRows(&count), nullptr);
    EXPECT_EQ(count, 0);
    count = -1;
    EXPECT_EQ(empty.checkedColumns(&count), nullptr);
    EXPECT_EQ(count, 0);

    ZTableJobMatrix table(nullptr, "m");
    const char *steps[] = {"pcb", "panel"};
    const char *layers[] = {"top", "bot", "drill"};
    // The boxes take row 0 and column 0 as headers, so 2 steps and 3 layers give a 4 by 3 table.
    // The checked indices count layers and steps from 0.
    table.setColumnBoxes(steps, 2);
    table.setRowBoxes(layers, 3);
    EXPECT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.columnCount(), 3);
    table.setRowChecked(0, true);
    table.setRowChecked(2, true);
    const int *rows = table.checkedRows(&count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(rows[0], 0);
    EXPECT_EQ(rows[1], 2);
    table.setAllColumnsChecked(true);
    const int *cols = table.checkedColumns(&count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(cols[1], 1);

    // Only the layer boxes in column 0 are disabled; the step boxes in row 0 stay enabled.
    table.disableLayersSelection();
    EXPECT_FALSE(table.cellWidget(1, 0)->isEnabled());
    EXPECT_TRUE(table.cellWidget(0, 1)->isEnabled());
    table.enableLayersSelection();
    EXPECT_TRUE(table.cellWidget(1, 0)->isEnabled());

    // clearBoxes removes the widgets but keeps the rows. A focus frame is shown only for cells
    // outside the header row and column.
    table.clearBoxes();
    EXPECT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.cellWidget(1, 0), nullptr);
    EXPECT_FALSE(ZTableJobMatrix::focusShownAt(0, 2));
    EXPECT_FALSE(ZTableJobMatrix::focusShownAt(2, 0));
    EXPECT_TRUE(ZTableJobMatrix::focusShownAt(1, 1));
}

TEST(gui_service, cursor_watch_restores_one_level)
{
    testApp();
    ZCursorWatchWithTimer *watch = new ZCursorWatchWithTimer(nullptr, "vt");
    // startWatch sets a wait cursor as the override cursor. gui__qt_wait then runs events for
    // longer than the watch's 10, letting its timer restore the cursor it pushed.
    watch->startWatch(10);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    int flag = 0;
    gui__qt_wait(&flag, 60, nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    delete watch;
}
