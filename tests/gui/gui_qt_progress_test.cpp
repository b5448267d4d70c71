/* The progress dialog: the cancel button shown and hidden, the default
 * caption, one cancel seen by one poll, and a finished run resetting itself. */
#include "gui_test_app.h"

#include <QProgressDialog>

// A dialog goes through the whole handle interface here: create, update with and without a cancel
// button, cancel polling and completion.
TEST(gui_qt_progress, cancel_is_seen_once)
{
    testApp();
    void *h = nullptr;
    ASSERT_EQ(gui__qt_progress_create(&h, 0, 0), 0);
    // The handle is an opaque pointer to a QObject, so the test casts through QObject to reach the
    // QProgressDialog and inspect it directly.
    QProgressDialog *p = static_cast<QProgressDialog *>(static_cast<QObject *>(h));
    EXPECT_EQ(p->objectName(), "progress");
    // A null title and a final 0 give a dialog whose cancel button is hidden and whose caption
    // falls back to "Progress".
    ASSERT_EQ(gui__qt_progress_update(h, nullptr, "Reading", 10, 0), 0);
    QPushButton *cancel = p->findChild<QPushButton *>("cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(p->windowTitle(), "Progress");
    // A non-null title replaces the caption, and a final 1 makes the cancel button visible.
    ASSERT_EQ(gui__qt_progress_update(h, "Job", "Reading", 20, 1), 0);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(p->windowTitle(), "Job");
    EXPECT_FALSE(gui__qt_progress_cancelled(h));
    cancel->click();
    EXPECT_TRUE(gui__qt_progress_cancelled(h));
    // The first poll after the click reports the cancel and resets the dialog, so an immediate
    // second poll sees no cancel.
    EXPECT_FALSE(gui__qt_progress_cancelled(h)) << "the dialog was reset by the first poll";
    ASSERT_EQ(gui__qt_progress_update(h, nullptr, "Reading", 100, 1), 0);
    // QProgressDialog reports minimum minus one after a reset, which is -1 here because the
    // minimum is 0.
    EXPECT_EQ(p->value(), -1) << "100 of 100 resets the dialog";
    EXPECT_EQ(gui__qt_progress_reset(nullptr), GUI_QT_STATUS_ARG);
    // The test owns the dialog returned through the handle and must delete it.
    delete p;
}

TEST(gui_qt_progress, a_second_dialog_shows_its_own_cancel_button)
{
    testApp();
    void *first = nullptr, *second = nullptr;
    ASSERT_EQ(gui__qt_progress_create(&first, 0, 0), 0);
    ASSERT_EQ(gui__qt_progress_update(first, "One", "Reading", 10, 1), 0);
    ASSERT_EQ(gui__qt_progress_create(&second, 0, 0), 0);
    ASSERT_EQ(gui__qt_progress_update(second, "Two", "Reading", 10, 1), 0);
    QProgressDialog *p1 = static_cast<QProgressDialog *>(static_cast<QObject *>(first));
    QProgressDialog *p2 = static_cast<QProgressDialog *>(static_cast<QObject *>(second));
    QPushButton *c1 = p1->findChild<QPushButton *>("cancel");
    QPushButton *c2 = p2->findChild<QPushButton *>("cancel");
    ASSERT_NE(c1, nullptr);
    ASSERT_NE(c2, nullptr);
    EXPECT_TRUE(c2->isVisible());
    // Only the second dialog is updated with 0, so each dialog's "cancel" child has to be found
    // and hidden within that dialog alone.
    ASSERT_EQ(gui__qt_progress_update(second, "Two", "Reading", 20, 0), 0);
    EXPECT_FALSE(c2->isVisible()) << "the second dialog's button goes";
    EXPECT_TRUE(c1->isVisible()) << "the first dialog's stays";
    delete p1;
    delete p2;
}

TEST(gui_qt_progress, forms_follow_the_explicit_style)
{
    testApp();
    ZForm parent(nullptr, "p", nullptr, false, true);
    void *f = nullptr;
    gui_qt_form_struc rec{-1, -1, -1, -1, -1, -1};
    // A record filled with -1 gives margin 0, spacing 2 and an unset top attachment.
    ASSERT_EQ(gui__qt_create_form(&parent, "f", &f, &rec), 0);
    ZForm *form = static_cast<ZForm *>(static_cast<QObject *>(f));
    EXPECT_EQ(form->margin, 0);
    EXPECT_EQ(form->spacing, 2);
    EXPECT_EQ(form->attachments[ZATT_TOP], -1);
    const char saved = gui__qt_set_explicit_style(1);
    ASSERT_EQ(gui__qt_create_form(&parent, "g", &f, nullptr), 0);
    form = static_cast<ZForm *>(static_cast<QObject *>(f));
    EXPECT_EQ(form->margin, 0);
    // With explicit style on and no record, spacing drops from 2 to 0.
    EXPECT_EQ(form->spacing, 0);
    gui__qt_set_explicit_style(saved);
}
