/* Answers the next modal window that opens (a dialog run by the code under
 * test) with a routine, and small readers of written PDF files. */
#ifndef JOX_GUI_MODAL_ANSWER_H
#define JOX_GUI_MODAL_ANSWER_H

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

/* Runs act on the next active modal window; gives up after tries ticks of
 * 10 ms (a minute by default: a dialog can take seconds to open on a loaded
 * machine, and one never answered would wait for ever) or when the test that
 * asked ends, so that it never answers a later test's window. */
inline void onModal(std::function<void(QWidget *)> act, int tries = 6000,
                    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info())
{
    QTimer::singleShot(10, [act, tries, test] {
        if (::testing::UnitTest::GetInstance()->current_test_info() != test)
            return;
        if (QWidget *w = QApplication::activeModalWidget())
            act(w);
        else if (tries > 0)
            onModal(act, tries - 1, test);
    });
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
