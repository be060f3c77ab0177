/*
 * Lays out and paints report texts in reference pixels of 1/720 inch, so a text measures the same
 * on screen, on a printer and in a PDF. ReportFont gives the pixel-sized font, and
 * TextHeightMillimetres measures wrapped height for layout. TTextPainter draws text objects: it
 * switches the painter's transform between millimetres and pixels through Enter and Leave. It also
 * caches a style for each object address, and draws plain single lines as glyph runs instead of
 * through QTextLayout. Fill and frame are drawn in millimetres, and text in pixels.
 */
#include "reportengine/report_text.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

namespace {

// Texts are laid out in reference pixels of 1/720 inch: a font of 10 pt is 100 pixels high whatever
// the device, and the painter scales the result to the device.
constexpr double kReferencePixelsPerPoint = 10.0;
// About 28.35 pixels per millimetre.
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
    // "\r\n" is replaced first, so a Windows line end becomes one break rather than two.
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
    // With wrap, a word longer than the width is broken inside itself. Without it, each line stays
    // whole, however wide.
    option.setWrapMode(object.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    double y = 0;
    layout.beginLayout();
    // Lines are stacked one below the other, each at the running height. The sum is the text's
    // full height.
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
    // Example: a 20 mm box leaves 19 mm, about 538.6 pixels. A box narrower than its padding gives
    // 0, not a negative width.
    return std::max(0.0, widthMillimetres - 2 * kHorizontalPaddingMillimetres) *
           kReferencePixelsPerMillimetre;
}

void DrawFrame(QPainter& painter, const TFrame& frame, const QRectF& box)
{
    if (!frame.left && !frame.top && !frame.right && !frame.bottom)
        return;
    QPen pen{QColor(frame.color)};
    pen.setWidthF(frame.width);
    // Square caps let two frame sides fill the corner where they meet.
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

// The room is negative when the text is taller than its box, and then Center and Bottom move the
// text up past the top.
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

QRectF ToPixels(const QRectF& millimetres)
{
    return QRectF(millimetres.topLeft() * kReferencePixelsPerMillimetre,
                  millimetres.size() * kReferencePixelsPerMillimetre);
}

QRectF InnerBox(const QRectF& box)
{
    return box.adjusted(kHorizontalPaddingMillimetres, kVerticalPaddingMillimetres,
                        -kHorizontalPaddingMillimetres, -kVerticalPaddingMillimetres);
}

} // namespace

QFont ReportFont(const TTextFont& font)
{
    QFont result(font.family);
    // 10 pt gives 100 pixels. Very small sizes are held at one pixel.
    result.setPixelSize(std::max(1, int(std::lround(font.pointSize * kReferencePixelsPerPoint))));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    // Without hinting, glyph sizes and advances do not snap to the reference grid, so they scale
    // evenly onto any device.
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

double TextHeightMillimetres(const TTextObject& object, const QString& text, double widthMillimetres)
{
    const QFont font = ReportFont(object.font);
    // An empty text still measures one line of the font, so empty fields keep their height.
    double heightPixels = QFontMetricsF(font).height();
    if (!text.isEmpty()) {
        QTextLayout layout(WithLineSeparators(text), font);
        heightPixels =
            std::max(heightPixels, LayOutLines(layout, object, InnerWidthPixels(widthMillimetres)));
    }
    // Example: 100 pixels of lines is about 3.53 mm, plus 0.6 mm of padding.
    return heightPixels / kReferencePixelsPerMillimetre + 2 * kVerticalPaddingMillimetres;
}

struct TTextPainter::TStyle
{
    explicit TStyle(const TTextObject& object)
        : font(ReportFont(object.font)), metrics(font), rawFont(QRawFont::fromFont(font)),
          color(object.color), fill(object.fill)
    {
    }
    QFont font;
    QFontMetricsF metrics;
    QRawFont rawFont;
    QColor color;
    // An empty fill text makes an invalid colour.
    QColor fill; // invalid: none
};

// The millimetre transform is taken as it stands at construction and taken again on each Enter.
TTextPainter::TTextPainter(QPainter& painter) : painter_(painter), millimetres_(painter.worldTransform()) {}

TTextPainter::~TTextPainter()
{
    // Leave puts back the millimetre transform, so the caller's painter is not left in pixels.
    Leave();
}

void TTextPainter::Enter()
{
    if (inPixels_)
        return;
    millimetres_ = painter_.worldTransform();
    // The pixel scale is applied before the millimetre transform, so pixel coordinates become
    // millimetres and then device units. The flag makes repeated calls do nothing.
    painter_.setWorldTransform(
        QTransform::fromScale(1 / kReferencePixelsPerMillimetre, 1 / kReferencePixelsPerMillimetre) *
        millimetres_);
    inPixels_ = true;
}

void TTextPainter::Leave()
{
    if (!inPixels_)
        return;
    painter_.setWorldTransform(millimetres_);
    inPixels_ = false;
}

const TTextPainter::TStyle& TTextPainter::StyleOf(const TTextObject& object)
{
    // Styles are keyed by the object's address, so each object must stay at that address while
    // this painter lives. A font and raw font are built once per object and not once per draw.
    std::unique_ptr<TStyle>& style = styles_[&object];
    if (!style)
        style = std::make_unique<TStyle>(object);
    return *style;
}

void TTextPainter::Draw(const TTextObject& object, const QString& text, const QRectF& box)
{
    const TStyle& style = StyleOf(object);
    // The fill goes under the text and the frame goes over it. Both use the millimetre box, so
    // Leave comes first.
    if (style.fill.isValid()) {
        Leave();
        painter_.fillRect(box, style.fill);
    }
    if (!text.isEmpty()) {
        Enter();
        painter_.setPen(style.color);
        painter_.setFont(style.font);
        DrawLines(object, style, text, ToPixels(InnerBox(box)), ToPixels(box));
    }
    if (object.frame.left || object.frame.top || object.frame.right || object.frame.bottom) {
        Leave();
        DrawFrame(painter_, object.frame, box);
    }
}

// A line of plain Latin text as the font's glyphs side by side, kerned: this costs a fraction of shaping
// the text, which only scripts that join or reorder their letters need. No value when the text needs
// shaping or the font lacks one of its characters (then another font must stand in).
std::optional<QGlyphRun> TTextPainter::PlainGlyphs(const TStyle& style, const QString& text, double& width)
{
    // Characters outside U+0020 to U+024F, control characters included, go to the shaping path.
    for (const QChar character : text)
        if (character.unicode() < 0x20 || character.unicode() > 0x24f)
            return std::nullopt;
    const QList<quint32> glyphs = style.rawFont.glyphIndexesForString(text);
    // Glyph 0 is the font's missing glyph, and a count that differs from the character count means
    // one glyph per character does not hold.
    if (glyphs.size() != text.size() || glyphs.contains(0))
        return std::nullopt;
    const QList<QPointF> advances =
        style.rawFont.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
    QList<QPointF> positions;
    positions.reserve(advances.size());
    double x = 0;
    // Each glyph sits where the kerned advances of those before it end. The total is the line
    // width.
    for (const QPointF& advance : advances) {
        positions.append(QPointF(x, 0));
        x += advance.x();
    }
    width = x;
    QGlyphRun run;
    run.setRawFont(style.rawFont);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    // A glyph run does not take the font, so underline is copied onto it.
    run.setUnderline(style.font.underline());
    return run;
}

// Most report texts are one short line: drawn without a text layout, which costs several times more.
void TTextPainter::DrawLines(const TTextObject& object, const TStyle& style, const QString& text,
                             const QRectF& inner, const QRectF& box)
{
    // Justified text needs the layout to spread words even on one line.
    const bool oneLine = IsOneLine(text) && object.horizontalAlignment != THorizontalAlignment::Justify;
    double textWidth = 0;
    std::optional<QGlyphRun> glyphs;
    if (oneLine)
        glyphs = PlainGlyphs(style, text, textWidth);
    // Text that needs shaping is measured with the font's metrics instead.
    if (oneLine && !glyphs)
        textWidth = style.metrics.horizontalAdvance(text);
    const bool fitsWidth = textWidth <= inner.width();
    // A single line goes the short way when it fits, or when wrapping is off and it would stay one
    // overflowing line. A wrapping text that is too wide falls through to the layout.
    if (oneLine && (fitsWidth || !object.wordWrap)) {
        double x = inner.left();
        if (object.horizontalAlignment == THorizontalAlignment::Right)
            x = inner.right() - textWidth;
        else if (object.horizontalAlignment == THorizontalAlignment::Center)
            x = inner.left() + (inner.width() - textWidth) / 2;
        const double y =
            inner.top() + VerticalOffset(object.verticalAlignment, inner.height() - style.metrics.height());
        // A clip per text triples the cost of a PDF page: only a line that does not fit is clipped.
        const bool clip = !fitsWidth || style.metrics.height() > inner.height();
        if (clip) {
            painter_.save();
            painter_.setClipRect(box, Qt::IntersectClip);
        }
        // The baseline sits one ascent below the line's top.
        const QPointF baseline(x, y + style.metrics.ascent());
        if (glyphs)
            painter_.drawGlyphRun(baseline, *glyphs);
        else
            painter_.drawText(baseline, text);
        if (clip)
            painter_.restore();
        return;
    }
    painter_.save();
    // The layout always clips to the outer box, so wrapped lines can use the padding but never
    // leave the box.
    painter_.setClipRect(box, Qt::IntersectClip);
    QTextLayout layout(WithLineSeparators(text), style.font);
    const double height = LayOutLines(layout, object, inner.width());
    layout.draw(&painter_, QPointF(inner.left(), inner.top() + VerticalOffset(object.verticalAlignment,
                                                                              inner.height() - height)));
    painter_.restore();
}
