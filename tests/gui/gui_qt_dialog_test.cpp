/* The file dialog call run to its end by a timer (accept a directory, cancel),
 * the default filter list, and message-box argument checks. */
#include "gui_modal_answer.h"
#include "gui_test_app.h"

#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>

namespace
{

// Builds a file dialog with no parent, which the caller deletes. EXPECT is used because a helper
// returning a value cannot hold ASSERT.
ZFileDialog *makeDialog()
{
    void *d = nullptr;
    EXPECT_EQ(gui__qt_create_file_dialog(nullptr, nullptr, 0, 0, 0, &d), 0);
    return static_cast<ZFileDialog *>(static_cast<QObject *>(d));
}

} // namespace

TEST(gui_qt_dialog, default_filters_are_six_rows_all_files_first)
{
    testApp();
    ZFileDialog *d = makeDialog();
    // The zero-delay timer, owned by the dialog, fires once the dialog's event loop runs, so the
    // blocking gui__qt_file_dialog call returns after the reject.
    QTimer::singleShot(0, d, [d] { d->reject(); });
    char path[512] = "";
    int result = 9;
    ASSERT_EQ(gui__qt_file_dialog(d, 3, path, 512, nullptr, nullptr, nullptr, nullptr, &result, 0, nullptr), 0);
    const QStringList filters = d->nameFilters();
    ASSERT_EQ(filters.size(), 6);
    EXPECT_EQ(filters[0], "All Files (*)");
    EXPECT_EQ(filters[5], "PowerPcb File (*.asc)");
    delete d;
}

TEST(gui_qt_dialog, accept_dir_gives_code_two_and_the_directory)
{
    testApp();
    QTemporaryDir dir;
    ZFileDialog *d = makeDialog();
    // Clicking dirButton accepts the typed directory. result becomes 2, and path is rewritten in
    // its absolute form with no backslashes.
    QTimer::singleShot(0, d, [d] { d->dirButton->click(); });
    char path[512];
    std::snprintf(path, sizeof(path), "%s", dir.path().toLocal8Bit().constData());
    // "untouched" is a sentinel; its equality with path afterwards proves the call copied the
    // directory there too.
    char dirOut[LEN_PATH + 1] = "untouched";
    int result = 0;
    ASSERT_EQ(gui__qt_file_dialog(d, 3, path, 512, nullptr, nullptr, dirOut, nullptr, &result, 0, nullptr), 0);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(QString::fromLocal8Bit(path), QDir(dir.path()).absolutePath());
    EXPECT_EQ(std::strchr(path, '\\'), nullptr);
    EXPECT_STREQ(dirOut, path);
    EXPECT_EQ(d->windowTitle(), "Open File or Select Directory with \"Accept Dir\"");
    delete d;
}

TEST(gui_qt_dialog, cancel_leaves_every_buffer)
{
    testApp();
    QTemporaryDir dir;
    const struct {
        const char *id;
        int mode;
        char remembered;
    } cases[] = {{"mode 0", 0, 0}, {"mode 3", 3, 0}, {"mode 4 remembered", 4, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ZFileDialog *d = makeDialog();
        QTimer::singleShot(0, d, [d] { d->reject(); });
        // Each buffer starts with its own sentinel. The checks below then show that a cancel sets
        // result from 7 to 0, empties path, and writes none of the other buffers.
        char path[512] = "", file[LEN_PATH + 1] = "f", dirOut[LEN_PATH + 1] = "d", filter[LEN_PATH + 1] = "p";
        char remembered[LEN_PATH + 1];
        std::snprintf(remembered, sizeof(remembered), "%s", dir.path().toLocal8Bit().constData());
        int result = 7;
        ASSERT_EQ(
            gui__qt_file_dialog(d, c.mode, path, 512, nullptr, file, dirOut, filter, &result, c.remembered, remembered),
            0);
        EXPECT_EQ(result, 0);
        EXPECT_STREQ(path, "");
        EXPECT_STREQ(file, "f");
        EXPECT_STREQ(dirOut, "d");
        EXPECT_STREQ(filter, "p");
        EXPECT_EQ(QString::fromLocal8Bit(remembered), dir.path());
        if (c.remembered) {
            EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir(dir.path()).absolutePath())
                << "an empty path starts in the remembered directory";
        }
        delete d;
    }
}

TEST(gui_qt_dialog, question_box_refuses_a_bad_flag_pointer)
{
    testApp();
    EXPECT_EQ(gui__qt_question_box(nullptr, "Overwrite user colors file ?", nullptr), GUI_QT_STATUS_ARG);
    // Besides a null flag pointer, the small nonzero value 1000 cast to a pointer is refused with
    // GUI_QT_STATUS_ARG as well.
    EXPECT_EQ(gui__qt_question_box(nullptr, "x", (int *)(uintptr_t)1000), GUI_QT_STATUS_ARG);
}

TEST(gui_qt_dialog, choice_box_index_of_the_third_button)
{
    testApp();
    // A wait cursor is pushed before the call. The box must run under an arrow, and the wait
    // cursor must be on top again afterwards.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    int shape = -1;
    // The handler runs when the message box opens. It records the cursor shape at that moment and
    // clicks "Later", the third button, whose index comes back as 2.
    onModalOf<QMessageBox>([&shape](QMessageBox *box) {
        shape = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1;
        for (QAbstractButton *b : box->buttons())
            if (b->text() == "Later")
                b->click();
    });
    int index = -1;
    ASSERT_EQ(gui__qt_choice_box(nullptr, "Save?", 1, 1, "Yes", "No", "Later", &index), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(shape, Qt::ArrowCursor) << "the box runs under the arrow";
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor) << "the wait cursor is back";
    // Pops the cursor pushed above so later tests start with no override cursor.
    QApplication::restoreOverrideCursor();
}
