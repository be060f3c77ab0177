#pragma once
// Draws prepared pages: on any painter, to a PDF file, to an image. Widget-free; printing through
// QPrinter and the preview window build on these.

#include "reportengine/prepared_report.h"

#include <QImage>

class QPainter;

// Draws page pageIndex with the painter's coordinates in millimetres from the page's top-left corner
// (the caller scales the painter to its device).
void DrawReportPage(QPainter& painter, const TPreparedReport& report, int pageIndex);

// Writes every page to a PDF file, no dialog; the file appears whole or not at all. Throws TError
// when it cannot be written.
void ExportReportPdf(const TPreparedReport& report, const QString& fileName, const QString& title = QString());

// The page as a white image at the given resolution.
QImage RenderReportPage(const TPreparedReport& report, int pageIndex, double dotsPerInch);
