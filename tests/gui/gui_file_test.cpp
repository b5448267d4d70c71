/* File selection: the dialog remembers where it ended, and the table of
 * persistent file-dialog records. */
#include "gui_modal_answer.h"
#include "gui_test_app.h"

#include <QFileDialog>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(gui_file, second_dialog_starts_where_the_first_ended)
{
    testApp();
    const fs::path dir = fs::temp_directory_path() / ("gui_file_test_" + std::to_string(getpid()));
    fs::create_directories(dir / "sub");
    const fs::path file = dir / "sub" / "chosen.txt";
    std::ofstream(file) << "x\n";
    // onModalOf runs the callback on the next QFileDialog shown modally; accepting it ends
    // gui__file_dialog.
    onModalOf<QFileDialog>([file](QFileDialog *d) {
        d->setDirectory(QString::fromStdString(file.parent_path().string()));
        /* the name typed into the name field, as a user does (selectFile
         * leaves the field alone while it has the keyboard focus, which it
         * has whenever the dialog is the active window) */
        QLineEdit *name = d->findChild<QLineEdit *>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(file.filename().string()));
        static_cast<QDialog *>(d)->accept();
    });
    char chosen[LEN_PATH + 1] = "", chosen_dir[LEN_PATH + 1] = "";
    int ok = -1;
    // The call returns 0 and sets ok to 1 on accept, with the full chosen path in chosen.
    ASSERT_EQ(gui__file_dialog(nullptr, 0, nullptr, nullptr, chosen, chosen_dir, nullptr, &ok), 0);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(fs::path(chosen), file);
    QString second;
    onModalOf<QFileDialog>([&second](QFileDialog *d) {
        second = d->directory().absolutePath();
        d->reject();
    });
    // The second dialog is given no start folder and opens in the folder of the first choice;
    // rejecting it sets ok to 0.
    ASSERT_EQ(gui__file_dialog(nullptr, 0, "", nullptr, chosen, nullptr, nullptr, &ok), 0);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(fs::path(second.toStdString()), file.parent_path());
    fs::remove_all(dir);
}

namespace
{
int accepted = 0, cancelled = 0;
// Each routine adds the client value, so the counters show which routine ran and with which
// client.
int on_ok(void *, int client, gui_file_struc *)
{
    accepted += client;
    return 0;
}
int on_cancel(void *, int client, gui_file_struc *)
{
    cancelled += client;
    return 0;
}
} // namespace

TEST(gui_file, records_run_their_routines_and_keep_their_path)
{
    testApp();
    accepted = cancelled = 0;
    gui_file_struc *rec = nullptr;
    // A flag of 0 is refused with GUI_FILE_STATUS_ARG and no record is made.
    EXPECT_EQ(gui__file_create(nullptr, 0, on_ok, on_cancel, 0, 0, 3, 0, &rec), GUI_FILE_STATUS_ARG);
    ASSERT_EQ(gui__file_create(nullptr, 1, on_ok, on_cancel, 0, 0, 3, 2, &rec), 0);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->flag, 1);
    // The blanks around the path are trimmed on storing, as the read back shows.
    ASSERT_EQ(gui__file_set_path(rec, "  /tmp  "), 0);
    char *path = nullptr;
    ASSERT_EQ(gui__file_get_path(rec, &path), 0);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "/tmp");
    GEN_FREE(path);
    gui_file_struc stranger{};
    // A record not made by gui__file_create still returns 0 but gives a null path.
    ASSERT_EQ(gui__file_get_path(&stranger, &path), 0);
    EXPECT_EQ(path, nullptr);
    onModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    // Rejecting the popup runs the cancel routine with client 3 and not the accept routine.
    ASSERT_EQ(gui__file_popup(rec), 0);
    EXPECT_EQ(cancelled, 3);
    EXPECT_EQ(accepted, 0);
    ASSERT_EQ(gui__file_free(rec), 0);
}
