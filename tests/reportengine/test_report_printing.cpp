// Printing: the printer's page range picks the pages, each drawn over the whole paper.
#include "reportengine/report_printing.h"

#include "report_fixture.h"

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each of the three pages holds only a right-aligned "Page n of 3", placed 270 mm down near the
// right edge. The text read back therefore tells which pages were printed.
TPreparedReport ThreePages()
{
    TTestReport fixture;
    const auto* text = fixture.Add(RightAlignedText());
    for (int page = 0; page < 3; ++page)
        fixture.Item(page, text, QRectF(150, 270, 50, 6), QStringLiteral("Page %1 of 3").arg(page + 1));
    return fixture.Finished();
}

// Prints the report to a PDF file, then reads it back with pdftotext in layout mode, writing to
// standard output. Form feeds separate the pages; empty pieces are dropped and each page is
// trimmed to its text.
QStringList PrintedPages(QPrinter& printer, const QString& fileName)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    EXPECT_TRUE(PrintPreparedReport(ThreePages(), printer));
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
    process.waitForFinished();
    QStringList pages =
        QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    for (QString& page : pages)
        page = page.trimmed();
    return pages;
}

TEST(ReportPrinting, PrintsThePageRangeOrEveryPage)
{
    QTemporaryDir folder;
    struct TCase
    {
        int from, to;
        QStringList pages;
    };
    // A "from" of 0 leaves the printer's range unset, and every page must print. Otherwise from
    // and to count pages from one, and a "to" past the last page (9) stops at page 3.
    const TCase cases[] = {
        {0, 0, {QStringLiteral("Page 1 of 3"), QStringLiteral("Page 2 of 3"), QStringLiteral("Page 3 of 3")}},
        {2, 3, {QStringLiteral("Page 2 of 3"), QStringLiteral("Page 3 of 3")}},
        {2, 9, {QStringLiteral("Page 2 of 3"), QStringLiteral("Page 3 of 3")}},
    };
    for (const TCase& test : cases) {
        // Each case gets a new printer, so a range set in one case cannot carry into the next.
        QPrinter printer(QPrinter::HighResolution);
        if (test.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(test.from, test.to);
        }
        EXPECT_EQ(PrintedPages(printer, folder.filePath(QStringLiteral("printed.pdf"))), test.pages)
            << test.from;
    }
}

// The text sits near the paper's bottom-right corner; printer margins must not push it off the page.
TEST(ReportPrinting, PageFillsThePaperWhateverThePrinterMargins)
{
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageMargins(QMarginsF(30, 30, 30, 30), QPageLayout::Millimeter);
    EXPECT_EQ(PrintedPages(printer, folder.filePath(QStringLiteral("margins.pdf"))).size(), 3);
    // The -bbox option lists every word with its box in points, measured from the top of the page.
    QProcess process;
    process.start(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), folder.filePath(QStringLiteral("margins.pdf")), QStringLiteral("-")});
    process.waitForFinished();
    const QString words = QString::fromUtf8(process.readAllStandardOutput());
    // 270 mm from the top is 765 points.
    EXPECT_TRUE(words.contains(QStringLiteral("yMin=\"76"))) << words.left(600).toStdString();
}

} // namespace
