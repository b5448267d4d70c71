/* Answers the next modal window that opens (a dialog run by the code under
 * test) with a routine, and small readers of written PDF files. */
#ifndef JOX_GUI_MODAL_ANSWER_H
#define JOX_GUI_MODAL_ANSWER_H

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <functional>

/* Runs act on the next active modal window; gives up after about 5 seconds. */
inline void onModal(std::function<void(QWidget *)> act, int tries = 500)
{
    QTimer::singleShot(10, [act, tries] {
        if (QWidget *w = QApplication::activeModalWidget())
            act(w);
        else if (tries > 0)
            onModal(act, tries - 1);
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
