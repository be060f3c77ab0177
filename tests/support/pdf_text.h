#pragma once
// What pdftotext (poppler-utils) reads from a PDF file.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The whole text; option "-layout" keeps the columns as on the page, "-bbox" gives every word with its
// box. A failing pdftotext fails the test.
inline QString PdfText(const QString& pdf, const QString& option = QStringLiteral("-layout"))
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {option, QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << pdf.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text laid out as on the page, one entry per page.
inline QStringList PdfPages(const QString& pdf)
{
    QStringList pages = PdfText(pdf).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}
