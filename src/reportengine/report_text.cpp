#include "reportengine/report_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace {

// Texts are laid out in reference pixels of 1/720 inch: a font of 10 pt is 100 pixels high whatever
// the device, and the painter scales the result to the device.
constexpr double kReferencePixelsPerPoint = 10.0;
constexpr double kReferencePixelsPerMillimetre = 720.0 / 25.4;
// Room between a text and the edges of its box.
constexpr double kHorizontalPaddingMillimetres = 0.5;
constexpr double kVerticalPaddingMillimetres = 0.3;

Qt::Alignment LineAlignment(THorizontalAlignment alignment)
{
    switch (alignment) {
    case THorizontalAlignment::Center:
        return Qt::AlignHCenter;
    case THorizontalAlignment::Right:
        return Qt::AlignRight;
    case THorizontalAlignment::Justify:
        return Qt::AlignJustify;
    case THorizontalAlignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

QString WithLineSeparators(QString text)
{
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

bool IsOneLine(const QString& text)
{
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

// Breaks the text into lines of the given width; returns the height of all lines in reference pixels.
double LayOutLines(QTextLayout& layout, const TTextObject& object, double widthPixels)
{
    QTextOption option(LineAlignment(object.horizontalAlignment));
    option.setWrapMode(object.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(widthPixels);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

double InnerWidthPixels(double widthMillimetres)
{
    return std::max(0.0, widthMillimetres - 2 * kHorizontalPaddingMillimetres) *
           kReferencePixelsPerMillimetre;
}

void DrawFrame(QPainter& painter, const TFrame& frame, const QRectF& box)
{
    if (!frame.left && !frame.top && !frame.right && !frame.bottom)
        return;
    QPen pen{QColor(frame.color)};
    pen.setWidthF(frame.width);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    if (frame.left)
        painter.drawLine(box.topLeft(), box.bottomLeft());
    if (frame.top)
        painter.drawLine(box.topLeft(), box.topRight());
    if (frame.right)
        painter.drawLine(box.topRight(), box.bottomRight());
    if (frame.bottom)
        painter.drawLine(box.bottomLeft(), box.bottomRight());
}

double VerticalOffset(TVerticalAlignment alignment, double room)
{
    switch (alignment) {
    case TVerticalAlignment::Center:
        return room / 2;
    case TVerticalAlignment::Bottom:
        return room;
    case TVerticalAlignment::Top:
        break;
    }
    return 0;
}

// The text object's box in the reference pixels of its inner area.
QRectF PaddedBoxPixels(const QRectF& inner)
{
    const QRectF box = QRectF(QPointF(), inner.size())
                           .adjusted(-kHorizontalPaddingMillimetres, -kVerticalPaddingMillimetres,
                                     kHorizontalPaddingMillimetres, kVerticalPaddingMillimetres);
    return QRectF(box.topLeft() * kReferencePixelsPerMillimetre, box.size() * kReferencePixelsPerMillimetre);
}

// Most report texts are one short line: drawn without a text layout, which costs several times more.
bool DrawSingleLine(QPainter& painter, const TTextObject& object, const QString& text, const QFont& font,
                    const QRectF& inner)
{
    if (!IsOneLine(text) || object.horizontalAlignment == THorizontalAlignment::Justify)
        return false;
    const QFontMetricsF metrics(font);
    const double widthPixels = inner.width() * kReferencePixelsPerMillimetre;
    const double textWidth = metrics.horizontalAdvance(text);
    if (object.wordWrap && textWidth > widthPixels)
        return false;
    double x = 0;
    if (object.horizontalAlignment == THorizontalAlignment::Right)
        x = widthPixels - textWidth;
    else if (object.horizontalAlignment == THorizontalAlignment::Center)
        x = (widthPixels - textWidth) / 2;
    const double heightPixels = inner.height() * kReferencePixelsPerMillimetre;
    // A clip per text triples the cost of a PDF page: only a line that does not fit is clipped.
    if (textWidth > widthPixels || metrics.height() > heightPixels)
        painter.setClipRect(PaddedBoxPixels(inner), Qt::IntersectClip);
    const double y = VerticalOffset(object.verticalAlignment, heightPixels - metrics.height());
    painter.drawText(QPointF(x, y + metrics.ascent()), text);
    return true;
}

} // namespace

QFont ReportFont(const TTextFont& font)
{
    QFont result(font.family);
    result.setPixelSize(std::max(1, int(std::lround(font.pointSize * kReferencePixelsPerPoint))));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

double TextHeightMillimetres(const TTextObject& object, const QString& text, double widthMillimetres)
{
    const QFont font = ReportFont(object.font);
    double heightPixels = QFontMetricsF(font).height();
    if (!text.isEmpty()) {
        QTextLayout layout(WithLineSeparators(text), font);
        heightPixels =
            std::max(heightPixels, LayOutLines(layout, object, InnerWidthPixels(widthMillimetres)));
    }
    return heightPixels / kReferencePixelsPerMillimetre + 2 * kVerticalPaddingMillimetres;
}

void DrawTextObject(QPainter& painter, const TTextObject& object, const QString& text, const QRectF& box)
{
    if (!object.fill.isEmpty())
        painter.fillRect(box, QColor(object.fill));
    if (!text.isEmpty()) {
        const QRectF inner = box.adjusted(kHorizontalPaddingMillimetres, kVerticalPaddingMillimetres,
                                          -kHorizontalPaddingMillimetres, -kVerticalPaddingMillimetres);
        const QFont font = ReportFont(object.font);
        painter.save();
        painter.translate(inner.topLeft());
        painter.scale(1 / kReferencePixelsPerMillimetre, 1 / kReferencePixelsPerMillimetre);
        painter.setPen(QColor(object.color));
        painter.setFont(font);
        if (!DrawSingleLine(painter, object, text, font, inner)) {
            painter.setClipRect(PaddedBoxPixels(inner), Qt::IntersectClip);
            QTextLayout layout(WithLineSeparators(text), font);
            const double height = LayOutLines(layout, object, InnerWidthPixels(box.width()));
            const double room = inner.height() * kReferencePixelsPerMillimetre - height;
            layout.draw(&painter, QPointF(0, VerticalOffset(object.verticalAlignment, room)));
        }
        painter.restore();
    }
    DrawFrame(painter, object.frame, box);
}
