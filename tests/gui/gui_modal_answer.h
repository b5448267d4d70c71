/* Answers the next modal window that opens (a dialog run by the code under
 * test) with a routine, and small readers of written PDF files. */
#ifndef JOX_GUI_MODAL_ANSWER_H
#define JOX_GUI_MODAL_ANSWER_H

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace modal_answer
{
/* How long a test waits, in wall time, for the dialog it answers to open, and
 * for the dialog to close once answered: a dialog can take seconds to open on
 * a loaded machine. Past it the test fails and the dialog is closed, so that
 * the program goes on with the next test instead of waiting for ever. */
inline constexpr qint64 wait_ms = 60000;

inline bool running(const ::testing::TestInfo *test)
{
    return ::testing::UnitTest::GetInstance()->current_test_info() == test;
}

inline void closeWindow(QWidget *w)
{
    if (QDialog *d = qobject_cast<QDialog *>(w))
        d->reject();
    else
        w->close();
    w->hide();
}

inline QString describe(const QWidget *w)
{
    return QString("%1 \"%2\"").arg(w->metaObject()->className(), w->windowTitle());
}

/* Every modal window of the test that answers none: closed on the next turn of
 * the event loop, each a failure. */
inline void closeEveryModal(const ::testing::TestInfo *test)
{
    QTimer::singleShot(10, [test] {
        if (!running(test))
            return;
        if (QWidget *m = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "modal window left unanswered, closed: " << describe(m).toStdString();
            closeWindow(m);
        }
        closeEveryModal(test);
    });
}

/* Fails and closes the answered window when it is still open a while after
 * the answer (the answer returned early or did not close it). */
inline void expectClosed(QPointer<QWidget> w, QElapsedTimer since, const ::testing::TestInfo *test)
{
    QTimer::singleShot(10, [w, since, test] {
        if (!running(test) || w.isNull() || !w->isVisible())
            return;
        if (since.elapsed() < wait_ms) {
            expectClosed(w, since, test);
            return;
        }
        ADD_FAILURE() << "the answer left the window open, closed: " << describe(w).toStdString();
        closeWindow(w);
    });
}

template <class W>
void awaitModal(std::function<void(W *)> act, QElapsedTimer since, int quiet_tries,
                const ::testing::TestInfo *test)
{
    QTimer::singleShot(10, [act, since, quiet_tries, test] {
        if (!running(test))
            return;
        QWidget *m = QApplication::activeModalWidget();
        if (W *w = qobject_cast<W *>(m); w != nullptr && m->isVisible()) {
            QElapsedTimer answered;
            answered.start();
            const QPointer<QWidget> kept(m);
            act(w);
            expectClosed(kept, answered, test);
            return;
        }
        if (quiet_tries > 0 || (quiet_tries < 0 && since.elapsed() < wait_ms)) {
            awaitModal(act, since, quiet_tries > 0 ? quiet_tries - 1 : quiet_tries, test);
            return;
        }
        if (quiet_tries == 0)
            return;
        ADD_FAILURE() << "no " << W::staticMetaObject.className() << " to answer opened; "
                      << (m ? "closed " + describe(m).toStdString() : std::string("none open"));
        if (m)
            closeWindow(m);
        closeEveryModal(test);
    });
}

/* While alive is set and the test runs: each modal window shown fails the
 * test and is closed. */
inline void refuseModals(std::shared_ptr<bool> alive, const ::testing::TestInfo *test)
{
    QTimer::singleShot(10, [alive, test] {
        if (!*alive || !running(test))
            return;
        QWidget *m = QApplication::activeModalWidget();
        if (m != nullptr && m->isVisible()) {
            ADD_FAILURE() << "a modal window opened where none should, closed: " << describe(m).toStdString();
            closeWindow(m);
        }
        refuseModals(alive, test);
    });
}

/* At the end of every test, each modal window still shown is closed and the
 * test fails, so that no later test meets it. */
class LeftoverWatch : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (qApp == nullptr)
            return;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal()) {
                ADD_FAILURE() << "modal window open at the end of the test, closed: " << describe(w).toStdString();
                closeWindow(w);
            }
    }
};

inline bool leftover_watch_added = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftoverWatch);
    return true;
}();
} // namespace modal_answer

/* Runs act on the next modal window of class W that is shown while the test
 * that asked runs (another modal window, left over or made by the toolkit, is
 * passed by). A window that does not open within the wait fails the test, and
 * the modal window then waiting, or any opening later in the test, is closed;
 * so is a window the answer leaves open. With quiet_tries, a test that may
 * see no window at all watches that many turns of 10 ms or more and then
 * stops without failing. */
template <class W>
void onModalOf(std::function<void(W *)> act, int quiet_tries = -1)
{
    QElapsedTimer since;
    since.start();
    modal_answer::awaitModal<W>(std::move(act), since, quiet_tries,
                                ::testing::UnitTest::GetInstance()->current_test_info());
}

/* For code that must open no modal window: while an object of this class
 * lives, every modal window shown fails the test and is closed. Its end
 * leaves the windows of the rest of the test alone. */
class NoModal
{
public:
    NoModal() : alive(std::make_shared<bool>(true))
    {
        modal_answer::refuseModals(alive, ::testing::UnitTest::GetInstance()->current_test_info());
    }
    ~NoModal()
    {
        /* a window shown without waiting for an answer is still met */
        *alive = false;
        QCoreApplication::processEvents();
        QWidget *m = QApplication::activeModalWidget();
        if (m != nullptr && m->isVisible()) {
            ADD_FAILURE() << "a modal window opened where none should, closed: "
                          << modal_answer::describe(m).toStdString();
            modal_answer::closeWindow(m);
        }
    }
    NoModal(const NoModal &) = delete;
    NoModal &operator=(const NoModal &) = delete;

private:
    std::shared_ptr<bool> alive;
};

/* Runs act on the next modal window of any class. */
inline void onModal(std::function<void(QWidget *)> act, int quiet_tries = -1)
{
    onModalOf<QWidget>(std::move(act), quiet_tries);
}

/* The bytes of a file, empty when it does not exist. */
inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/* The number of page objects of a PDF. */
inline int pdfPageCount(const QByteArray &pdf)
{
    return (int)QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page[^s]"));
}

/* Whether the first page of a PDF is wider than tall, from its media box. */
inline bool pdfLandscape(const QByteArray &pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)")
            .match(QString::fromLatin1(pdf));
    return m.hasMatch() && m.captured(3).toDouble() - m.captured(1).toDouble() >
                               m.captured(4).toDouble() - m.captured(2).toDouble();
}

#endif
