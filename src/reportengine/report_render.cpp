/*
 * Paints prepared report pages in millimetre coordinates and sends them to a PDF file or an image.
 * DrawReportPage walks a page's items and dispatches each one by its object kind to a line,
 * rectangle, picture, chart or text drawer. ExportReportPdf and RenderReportPage scale a painter
 * to their device first, so every drawer works in millimetres. Chart texts are measured and drawn
 * in the same reference pixels that report texts use. Decoded pictures are shared through one
 * locked cache that every page draw uses.
 */
#include "reportengine/report_render.h"

#include "reportengine/report_text.h"
#include "util/errors.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QMutex>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <deque>

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr int kPdfDotsPerInch = 600;
// Chart texts are laid out in the same reference pixels as report texts (10 per point).
constexpr double kReferencePixelsPerMillimetre = 720.0 / kMillimetresPerInch;
constexpr double kChartFontPoints = 7;
constexpr double kChartPadding = 1.5;
constexpr double kLegendSwatch = 2.5;
const QSizeF kFallbackPageSize(210, 297);

// Calm colours that stay apart from each other on screen and on paper.
const QColor kChartPalette[] = {QColor(0x4e, 0x79, 0xa7), QColor(0xf2, 0x8e, 0x2b), QColor(0x59, 0xa1, 0x4f),
                                QColor(0xe1, 0x57, 0x59), QColor(0x76, 0xb7, 0xb2), QColor(0xed, 0xc9, 0x48),
                                QColor(0xb0, 0x7a, 0xa1), QColor(0xff, 0x9d, 0xa7), QColor(0x9c, 0x75, 0x5f),
                                QColor(0xba, 0xb0, 0xac)};

QColor PaletteColor(std::size_t index)
{
    // Indices wrap around the palette, e.g. index 12 of ten colours gives colour 2.
    return kChartPalette[index % std::size(kChartPalette)];
}

// Pictures decoded lately. An entry holds its bytes, so their data cannot be freed and its address
// cannot come back for other bytes while the entry lives: equal data pointers mean equal pictures.
// Reusing one QImage also lets a PDF hold each picture once.
class TPictureCache
{
public:
    // A hit returns the kept image without decoding. A miss decodes, puts the entry first and,
    // past 16 entries, drops the oldest insertion, since hits do not move entries forward.
    QImage Image(const QByteArray& bytes)
    {
        QMutexLocker lock(&mutex_);
        for (const TEntry& entry : entries_)
            if (entry.bytes.constData() == bytes.constData() && entry.bytes.size() == bytes.size())
                return entry.image;
        QImage image = QImage::fromData(bytes);
        entries_.push_front({bytes, image});
        if (entries_.size() > kCapacity)
            entries_.pop_back();
        return image;
    }

private:
    struct TEntry
    {
        QByteArray bytes;
        QImage image;
    };
    static constexpr std::size_t kCapacity = 16;
    QMutex mutex_;
    std::deque<TEntry> entries_;
};

TPictureCache& PictureCache()
{
    static TPictureCache cache;
    return cache;
}

// The width is in painter units, which the page's painter makes millimetres. A zero or negative
// width gives no outline at all.
QPen PenMillimetres(const QString& color, double width)
{
    if (width <= 0)
        return Qt::NoPen;
    QPen pen{QColor(color)};
    pen.setWidthF(width);
    return pen;
}

void DrawLine(QPainter& painter, const TLineObject& line, const QRectF& box)
{
    QPen pen = PenMillimetres(line.color, line.lineWidth);
    // Flat caps end the line exactly at the box corners rather than half the pen width beyond
    // them.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(box.topLeft(), box.bottomRight());
}

void DrawRectangle(QPainter& painter, const TRectangleObject& rectangle, const QRectF& box)
{
    painter.setPen(PenMillimetres(rectangle.color, rectangle.lineWidth));
    painter.setBrush(rectangle.fill.isEmpty() ? QBrush(Qt::NoBrush) : QBrush(QColor(rectangle.fill)));
    painter.drawRect(box);
    // The brush is cleared so that items drawn later do not take on this fill.
    painter.setBrush(Qt::NoBrush);
}

// Example: a 400×200 image in a 50×50 mm box becomes 50×25 mm, centred with 12.5 mm free above and
// below. Without aspect ratio, the image fills the box.
QRectF PictureTarget(const QSize& imageSize, const QRectF& box, bool keepAspectRatio)
{
    if (!keepAspectRatio || imageSize.isEmpty())
        return box;
    QSizeF size(imageSize);
    size.scale(box.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(box.center());
    return target;
}

void DrawPicture(QPainter& painter, const TPictureObject& picture, const QRectF& box)
{
    if (picture.image.isEmpty())
        return;
    const QImage image = PictureCache().Image(picture.image);
    // Bytes that do not decode give a null image, and then nothing is drawn.
    if (image.isNull())
        return;
    painter.drawImage(PictureTarget(image.size(), box, picture.keepAspectRatio), image);
}

// Painting chart texts: the painter works in reference pixels inside a save/restore pair.
class TChartText
{
public:
    explicit TChartText(QPainter& painter) : painter_(painter), font_(ChartFont()), metrics_(font_) {}

    double Height() const { return metrics_.height() / kReferencePixelsPerMillimetre; }
    double Width(const QString& text) const
    {
        return metrics_.horizontalAdvance(text) / kReferencePixelsPerMillimetre;
    }

    void Draw(const QRectF& box, int flags, const QString& text) const
    {
        // The text is first cut with an ellipsis to the box width. It is then drawn in reference
        // pixels: the painter is moved to the box corner and shrunk by 720/25.4 per millimetre, so
        // the 7 pt font comes out the size report texts have.
        const QString shown =
            metrics_.elidedText(text, Qt::ElideRight, box.width() * kReferencePixelsPerMillimetre);
        painter_.save();
        painter_.translate(box.topLeft());
        painter_.scale(1 / kReferencePixelsPerMillimetre, 1 / kReferencePixelsPerMillimetre);
        painter_.setFont(font_);
        painter_.setPen(Qt::black);
        const QRectF pixels(0, 0, box.width() * kReferencePixelsPerMillimetre,
                            box.height() * kReferencePixelsPerMillimetre);
        painter_.drawText(pixels, flags | Qt::TextSingleLine, shown);
        painter_.restore();
    }

private:
    static QFont ChartFont()
    {
        TTextFont font;
        font.pointSize = kChartFontPoints;
        return ReportFont(font);
    }

    QPainter& painter_;
    QFont font_;
    QFontMetricsF metrics_;
};

QString ChartNumber(double value)
{
    // Values within 1e-9 of a whole number show no decimals, and others show two, in the default
    // locale's notation; e.g. 2.5 becomes 2.50.
    const bool whole = std::abs(value - std::round(value)) < 1e-9;
    return QLocale().toString(value, 'f', whole ? 0 : 2);
}

// A step of 1, 2 or 5 times a power of ten that splits the range into about four parts.
double AxisStep(double range)
{
    // Example: a range of 37 gives rough 9.25 and magnitude 1. None of 1, 2 or 5 reaches 9.25, so
    // the step is 10. A range of 40 gives magnitude 10 and step 10.
    if (range <= 0)
        return 1;
    const double rough = range / 4;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * magnitude >= rough)
            return factor * magnitude;
    return 10 * magnitude;
}

void DrawBarChart(QPainter& painter, const TPreparedChart& chart, const QRectF& box)
{
    // Both ends start at zero, so the axis always includes the zero line, even when all values are
    // positive.
    double low = 0;
    double high = 0;
    for (const auto& [category, value] : chart.values) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // Example: values from -3 to 37 give step 10, then low -10 and high 40. All-zero values give
    // step 1 and high 1, so high never equals low and yOf never divides by zero.
    const double step = AxisStep(high - low);
    low = std::floor(low / step) * step;
    high = std::max(std::ceil(high / step) * step, low + step);

    const TChartText text(painter);
    double labelWidth = 0;
    // Adding step/2 keeps the last tick when repeated additions of step land slightly above high.
    // The widest label is measured before the plot, so the plot leaves room for it.
    for (double tick = low; tick <= high + step / 2; tick += step)
        labelWidth = std::max(labelWidth, text.Width(ChartNumber(tick)));
    // Half a text height at the top keeps the highest label inside the box. The bottom holds one
    // line of category names.
    const QRectF plot = box.adjusted(kChartPadding + labelWidth + 1, kChartPadding + text.Height() / 2,
                                     -kChartPadding, -(kChartPadding + text.Height() + 0.5));
    // A box too small for labels and padding draws nothing rather than a plot turned inside out.
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    const auto yOf = [&](double value) {
        return plot.bottom() - (value - low) / (high - low) * plot.height();
    };

    QPen gridPen(QColor(0xd0, 0xd0, 0xd0));
    gridPen.setWidthF(0.1);
    for (double tick = low; tick <= high + step / 2; tick += step) {
        const double y = yOf(tick);
        painter.setPen(gridPen);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        text.Draw(QRectF(box.left(), y - text.Height() / 2, plot.left() - box.left() - 1, text.Height()),
                  Qt::AlignRight | Qt::AlignVCenter, ChartNumber(tick));
    }

    // Each value gets an equal slot, and the bar takes its middle 70%. With no values, no bars are
    // drawn.
    const double slot = plot.width() / double(std::max<std::size_t>(chart.values.size(), 1));
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < chart.values.size(); ++i) {
        const auto& [category, value] = chart.values[i];
        const double left = plot.left() + i * slot;
        // Bars run from the zero line, up for positive values and down for negative ones.
        const double top = yOf(std::max(value, 0.0));
        const double bottom = yOf(std::min(value, 0.0));
        painter.setBrush(PaletteColor(i));
        painter.drawRect(QRectF(left + slot * 0.15, top, slot * 0.7, bottom - top));
        text.Draw(QRectF(left, plot.bottom() + 0.5, slot, text.Height()), Qt::AlignHCenter | Qt::AlignTop,
                  category);
    }
    painter.setBrush(Qt::NoBrush);

    QPen axisPen(Qt::black);
    axisPen.setWidthF(0.2);
    painter.setPen(axisPen);
    // The axes are drawn after the bars, so they lie on top of them.
    painter.drawLine(QPointF(plot.left(), plot.top()), QPointF(plot.left(), plot.bottom()));
    painter.drawLine(QPointF(plot.left(), yOf(0)), QPointF(plot.right(), yOf(0)));
}

void DrawPieChart(QPainter& painter, const TPreparedChart& chart, const QRectF& box)
{
    const TChartText text(painter);
    const QRectF inner = box.adjusted(kChartPadding, kChartPadding, -kChartPadding, -kChartPadding);
    // The pie takes at most half the width, and the legend uses the rest.
    const double diameter = std::min(inner.height(), inner.width() * 0.5);
    if (diameter <= 0)
        return;
    const QRectF pie(inner.left(), inner.top() + (inner.height() - diameter) / 2, diameter, diameter);

    // Negative values count as zero, both in the total and in their slice.
    double total = 0;
    for (const auto& [category, value] : chart.values)
        total += std::max(value, 0.0);
    QPen slicePen(Qt::white);
    slicePen.setWidthF(0.2);
    painter.setPen(slicePen);
    // Angles in sixteenths of a degree, clockwise from twelve o'clock.
    double start = 90 * 16;
    // A zero total draws no slices.
    for (std::size_t i = 0; total > 0 && i < chart.values.size(); ++i) {
        // The span is negative so slices go clockwise. Example: values 1 and 3 give total 4, and
        // the first slice spans -1440, a quarter turn.
        const double span = -std::max(chart.values[i].second, 0.0) / total * 360 * 16;
        painter.setBrush(PaletteColor(i));
        // drawPie takes whole sixteenths, so start and span are rounded for each slice from the
        // unrounded running start.
        painter.drawPie(pie, int(std::lround(start)), int(std::lround(span)));
        start += span;
    }
    painter.setBrush(Qt::NoBrush);

    // A line is as tall as the larger of text and swatch, plus 0.8 mm of spacing.
    const double lineHeight = std::max(text.Height(), kLegendSwatch) + 0.8;
    const double legendLeft = pie.right() + 3;
    const QRectF legend(legendLeft, inner.top(), inner.right() - legendLeft, inner.height());
    const double usedHeight = std::min(legend.height(), lineHeight * chart.values.size());
    // The legend block is centred vertically, e.g. three lines of 3.3 mm use 9.9 mm.
    double y = legend.top() + (legend.height() - usedHeight) / 2;
    // Entries stop when the next one would overflow the box; the 0.01 mm lets an exact fit pass
    // despite rounding.
    for (std::size_t i = 0; i < chart.values.size() && y + lineHeight <= legend.bottom() + 0.01; ++i) {
        const auto& [category, value] = chart.values[i];
        painter.setPen(Qt::NoPen);
        painter.setBrush(PaletteColor(i));
        painter.drawRect(
            QRectF(legend.left(), y + (lineHeight - kLegendSwatch) / 2, kLegendSwatch, kLegendSwatch));
        const QString number = ChartNumber(value);
        // The number is measured first so the category name gets the remaining width and is elided
        // instead of overlapping it. The legend shows the raw value, negatives included.
        const double numberWidth = text.Width(number) + 0.5;
        const double nameLeft = legend.left() + kLegendSwatch + 1;
        text.Draw(QRectF(nameLeft, y, legend.right() - numberWidth - 1 - nameLeft, lineHeight),
                  Qt::AlignLeft | Qt::AlignVCenter, category);
        text.Draw(QRectF(legend.right() - numberWidth, y, numberWidth, lineHeight),
                  Qt::AlignRight | Qt::AlignVCenter, number);
        y += lineHeight;
    }
    painter.setBrush(Qt::NoBrush);
}

void DrawChart(QPainter& painter, const TPreparedReport& report, const TPreparedItem& item)
{
    // A chart index outside the report's charts, or an empty box, draws nothing.
    if (item.chart < 0 || item.chart >= int(report.charts.size()) || item.box.isEmpty())
        return;
    const TPreparedChart& chart = report.charts[std::size_t(item.chart)];
    painter.save();
    // The clip keeps chart drawing inside the item's box, and restore removes it afterwards.
    painter.setClipRect(item.box, Qt::IntersectClip);
    // Every kind other than Pie is drawn as a bar chart.
    if (chart.kind == TChartKind::Pie)
        DrawPieChart(painter, chart, item.box);
    else
        DrawBarChart(painter, chart, item.box);
    painter.restore();
}

void DrawItem(QPainter& painter, const TPreparedReport& report, const TPreparedItem& item)
{
    // Text objects are drawn with the item's own text, not the object's template text.
    if (const auto* text = std::get_if<TTextObject>(item.object))
        DrawTextObject(painter, *text, item.text, item.box);
    else if (const auto* line = std::get_if<TLineObject>(item.object))
        DrawLine(painter, *line, item.box);
    else if (const auto* rectangle = std::get_if<TRectangleObject>(item.object))
        DrawRectangle(painter, *rectangle, item.box);
    else if (const auto* picture = std::get_if<TPictureObject>(item.object))
        DrawPicture(painter, *picture, item.box);
    else if (std::holds_alternative<TChartObject>(*item.object))
        DrawChart(painter, report, item);
}

QSizeF PageSizeMillimetres(const TPreparedReport& report)
{
    return report.pageSize.isEmpty() ? kFallbackPageSize : report.pageSize;
}

QPageLayout PdfPageLayout(const QSizeF& size)
{
    // QPageSize takes the portrait sheet and the orientation turns it, e.g. 297×210 becomes
    // 210×297 landscape. A square counts as portrait.
    const QSizeF portrait(std::min(size.width(), size.height()), std::max(size.width(), size.height()));
    const auto orientation = size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), orientation, QMarginsF(),
                       QPageLayout::Millimeter);
}

void PreparePainter(QPainter& painter, double dotsPerMillimetre)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // After this scale, one painter unit is one millimetre, e.g. 600 dpi gives about 23.6 dots per
    // unit.
    painter.scale(dotsPerMillimetre, dotsPerMillimetre);
}

[[noreturn]] void ThrowNotWritten(const QString& fileName, const QString& reason)
{
    throw TError(QStringLiteral("The report could not be saved as \"%1\": %2").arg(fileName, reason));
}

} // namespace

void DrawReportPage(QPainter& painter, const TPreparedReport& report, int pageIndex)
{
    // An index outside the pages draws nothing, so callers may pass 0 for a report with no pages.
    if (pageIndex < 0 || pageIndex >= report.PageCount())
        return;
    // The save and restore keep pens, brushes and clips set by items from leaking to the caller.
    painter.save();
    for (const TPreparedItem& item : report.pages[std::size_t(pageIndex)].items)
        if (item.object != nullptr)
            DrawItem(painter, report, item);
    painter.restore();
}

void ExportReportPdf(const TPreparedReport& report, const QString& fileName, const QString& title)
{
    // QSaveFile writes beside the target and replaces it only on commit, so a failed export leaves
    // any earlier file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        ThrowNotWritten(fileName, file.errorString());
    {
        // The writer and painter live in this block so the PDF is finished before the file is
        // flushed and checked.
        QPdfWriter writer(&file);
        writer.setPageLayout(PdfPageLayout(PageSizeMillimetres(report)));
        writer.setResolution(kPdfDotsPerInch);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tallyhour"));
        QPainter painter;
        if (!painter.begin(&writer))
            ThrowNotWritten(fileName, QStringLiteral("the PDF could not be started"));
        PreparePainter(painter, kPdfDotsPerInch / kMillimetresPerInch);
        // A report without pages still yields one blank page.
        for (int page = 0; page < std::max(report.PageCount(), 1); ++page) {
            if (page > 0)
                writer.newPage();
            DrawReportPage(painter, report, page);
        }
        painter.end();
    }
    // A write cut short (disk full) is not always reported by the write itself: the bytes on disk tell.
    if (!file.flush() || file.error() != QFileDevice::NoError || file.size() != file.pos()) {
        // The reason is read before cancelWriting discards the partial file.
        const QString reason = file.errorString();
        file.cancelWriting();
        ThrowNotWritten(fileName, reason);
    }
    if (!file.commit())
        ThrowNotWritten(fileName, file.errorString());
}

QImage RenderReportPage(const TPreparedReport& report, int pageIndex, double dotsPerInch)
{
    const QSizeF size = PageSizeMillimetres(report);
    const double dotsPerMillimetre = dotsPerInch / kMillimetresPerInch;
    // Example: 210 mm at 96 dpi is 3.78 dots per millimetre, giving 794 pixels. Sizes never drop
    // below one pixel.
    QImage image(std::max(1, int(std::lround(size.width() * dotsPerMillimetre))),
                 std::max(1, int(std::lround(size.height() * dotsPerMillimetre))), QImage::Format_RGB32);
    // The image records its resolution in dots per metre, e.g. 3780 at 96 dpi.
    image.setDotsPerMeterX(int(std::lround(dotsPerMillimetre * 1000)));
    image.setDotsPerMeterY(int(std::lround(dotsPerMillimetre * 1000)));
    // The RGB32 buffer starts uninitialised, so it is filled before drawing.
    image.fill(Qt::white);
    QPainter painter(&image);
    PreparePainter(painter, dotsPerMillimetre);
    DrawReportPage(painter, report, pageIndex);
    return image;
}
