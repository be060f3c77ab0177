#pragma once
// A hand-made prepared report for drawing tests: a template with one band holding one object of each
// kind, and pages whose items point at those objects.

#include "reportengine/prepared_report.h"

#include <QBuffer>
#include <QImage>
#include <memory>

struct TTestReport
{
    static constexpr std::size_t kMostObjects = 64;
    std::shared_ptr<TReportTemplate> source = std::make_shared<TReportTemplate>();
    TPreparedReport report;

    TTestReport()
    {
        report.pageSize = QSizeF(210, 297);
        source->bands.push_back(TBand{});
        source->bands.front().objects.reserve(kMostObjects);
    }

    // Adds an object to the template and returns it; room is kept so objects never move once items
    // point at them.
    const TReportObject* Add(TReportObject object)
    {
        auto& objects = source->bands.front().objects;
        Q_ASSERT(objects.size() < kMostObjects);
        objects.push_back(std::move(object));
        return &objects.back();
    }

    TPreparedItem& Item(int page, const TReportObject* object, const QRectF& box, const QString& text = {})
    {
        while (report.PageCount() <= page)
            report.pages.emplace_back();
        auto& items = report.pages[std::size_t(page)].items;
        items.push_back(TPreparedItem{box, object, text, -1});
        return items.back();
    }

    TPreparedReport Finished()
    {
        report.source = source;
        return report;
    }
};

inline TTextObject RightAlignedText()
{
    TTextObject text;
    text.horizontalAlignment = THorizontalAlignment::Right;
    text.wordWrap = false;
    return text;
}

inline QByteArray PngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
