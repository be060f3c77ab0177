#pragma once
// A report laid out into pages: what each page shows, where, in millimetres from the page's top-left
// corner. Made once by PrepareReport, then drawn as often as wanted (preview, print, PDF) without
// evaluating anything again. Items refer to their objects in the template, which the prepared report
// keeps alive.

#include "reportengine/report_template.h"

#include <QRectF>
#include <QSizeF>
#include <memory>
#include <utility>
#include <vector>

// A chart's values, summed by category in the order the categories first appeared.
struct TPreparedChart
{
    TChartKind kind = TChartKind::Bar;
    std::vector<std::pair<QString, double>> values;
};

struct TPreparedItem
{
    // The box on the page, in mm; a text's box has its stretched height.
    QRectF box;
    // The object in the template: a text's font, alignment, frame and fill, a line's width, a picture's
    // image. Never null.
    const TReportObject* object = nullptr;
    // Text objects: the text with every expression replaced by its formatted value.
    QString text;
    // Chart objects: index into TPreparedReport::charts.
    int chart = -1;
};

struct TPreparedPage
{
    std::vector<TPreparedItem> items; // in drawing order
};

struct TPreparedReport
{
    std::shared_ptr<const TReportTemplate> source;
    QSizeF pageSize; // mm, turned by the orientation
    std::vector<TPreparedPage> pages;
    std::vector<TPreparedChart> charts;

    int PageCount() const { return int(pages.size()); }
};
