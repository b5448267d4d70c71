/* A message box that no test answers within three seconds (an action that
 * failed in a way the running test does not look at, often because of what
 * an earlier test of the program left behind) is closed and its text
 * printed, so that a whole-program run never waits on it. A test program
 * includes this in one source file: the watch starts with the first test
 * that runs once the application object exists. */
#ifndef JOX_GUI_STRAY_BOX_H
#define JOX_GUI_STRAY_BOX_H

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

class StrayBoxWatch : public testing::EmptyTestEventListener
{
    QTimer *timer = nullptr;

public:
    void start()
    {
        if (timer != nullptr || qApp == nullptr)
            return;
        timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [] {
            static QPointer<QMessageBox> seen;
            static int ticks = 0;
            QMessageBox *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr || box != seen) {
                seen = box;
                ticks = 0;
                return;
            }
            if (++ticks < 6)
                return;
            std::fprintf(stderr, "unanswered message box closed: %s\n", box->text().toLocal8Bit().constData());
            seen = nullptr;
            ticks = 0;
            box->accept();
        });
        timer->start(500);
    }

public:
    void OnTestStart(const testing::TestInfo &) override { start(); }
    void OnTestEnd(const testing::TestInfo &) override { start(); }
};

/* The watch also starts when the application object is made, so a test run
 * alone (its application made in its own set-up) is watched too. */
inline StrayBoxWatch *stray_box_watch = nullptr;

static void stray_box_watch_app_made()
{
    if (stray_box_watch)
        stray_box_watch->start();
}
Q_COREAPP_STARTUP_FUNCTION(stray_box_watch_app_made)

inline bool stray_box_watch_added = [] {
    stray_box_watch = new StrayBoxWatch;
    testing::UnitTest::GetInstance()->listeners().Append(stray_box_watch);
    return true;
}();

#endif
