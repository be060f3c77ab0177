/*
 * Sends a prepared report's pages to a QPrinter, and keeps one high-resolution printer for the
 * program that both the page setup dialog and the print dialog work on. PrintReportWithDialog lets
 * the user pick pages within the report's count and then calls PrintPreparedReport. That function
 * opens a painter on the printer and, for each page, maps millimetres onto the paper and calls
 * DrawReportPage.
 */
#include "reportengine/report_printing.h"

#include "reportengine/report_render.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

namespace {

constexpr double kMillimetresPerInch = 25.4;

// The printer repeats copies itself when it can; otherwise the pages are sent that many times.
int CopiesToSend(const QPrinter& printer)
{
    // Example: a copy count of 3 on a printer that cannot repeat copies gives three passes over
    // the page range, and a count below 1 still gives one pass.
    return printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
}

void ScaleToPaper(QPainter& painter, const QPrinter& printer, const QSizeF& pageMillimetres)
{
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    // The painter's origin is the printable area's corner; the page starts at the paper's.
    painter.translate(paper.topLeft() - printable.topLeft());
    // With a page size, x and y are scaled separately so the page stretches over the whole sheet,
    // e.g. 4961 dots across 210 mm gives about 23.6 dots per millimetre.
    if (pageMillimetres.isEmpty())
        painter.scale(printer.resolution() / kMillimetresPerInch, printer.resolution() / kMillimetresPerInch);
    else
        painter.scale(paper.width() / pageMillimetres.width(), paper.height() / pageMillimetres.height());
}

} // namespace

bool PrintPreparedReport(const TPreparedReport& report, QPrinter& printer)
{
    const int lastPage = std::max(report.PageCount(), 1);
    int from = 1;
    int to = lastPage;
    // A to-page of 0 means up to the end, and pages past the last are cut. Example: 2 to 9 on 5
    // pages prints 2 to 5, while 7 to 9 prints nothing.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(printer.fromPage(), 1);
        to = std::min(printer.toPage() > 0 ? printer.toPage() : lastPage, lastPage);
    }
    if (from > to)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    bool first = true;
    for (int copy = 0; copy < CopiesToSend(printer); ++copy) {
        for (int page = from; page <= to; ++page) {
            if (!first)
                printer.newPage();
            first = false;
            painter.save();
            ScaleToPaper(painter, printer, report.pageSize);
            DrawReportPage(painter, report, page - 1);
            painter.restore();
        }
    }
    return painter.end();
}

QPrinter& ReportPrinter()
{
    // Built on the first call and shared after that, so choices made in ShowReportPrintSetup carry
    // over to the next print.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool ShowReportPrintSetup(QWidget* parent)
{
    QPageSetupDialog dialog(&ReportPrinter(), parent);
    return dialog.exec() == QDialog::Accepted;
}

bool PrintReportWithDialog(const TPreparedReport& report, QWidget* parent)
{
    QPrinter& printer = ReportPrinter();
    printer.setFromTo(0, 0);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(report.PageCount(), 1));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return PrintPreparedReport(report, printer);
}
