#pragma once
// How a text object's text is broken into lines and drawn. Layout (to stretch a band) and drawing
// (preview, print, PDF) use these same functions, so a stretched text always fits the height layout
// gave it, whatever device it is drawn on. Text is laid out at one fixed reference resolution and
// scaled to the device.

#include "reportengine/report_template.h"

#include <QFont>
#include <QGlyphRun>
#include <QRectF>
#include <QTransform>
#include <memory>
#include <optional>
#include <unordered_map>

class QPainter;

// The object's font (Arial is served by a metric-compatible font where it is missing).
QFont ReportFont(const TTextFont& font);

// The height in mm the text needs in the object's width (its box's width minus the inner padding),
// with the object's font and word wrap; at least one line high.
double TextHeightMillimetres(const TTextObject& object, const QString& text, double widthMillimetres);

// Draws text objects (fill, text, frame) on one painter whose coordinates are millimetres. Each
// object's font, metrics and colours are made once, and the painter switches to reference pixels once
// for a run of texts instead of once per text. Between texts the caller may draw other things only
// after Leave(), which gives the painter its millimetres back (the destructor does too).
class TTextPainter
{
public:
    explicit TTextPainter(QPainter& painter);
    ~TTextPainter();
    TTextPainter(const TTextPainter&) = delete;
    TTextPainter& operator=(const TTextPainter&) = delete;

    void Draw(const TTextObject& object, const QString& text, const QRectF& box);
    void Leave();

private:
    struct TStyle;
    const TStyle& StyleOf(const TTextObject& object);
    void Enter();
    static std::optional<QGlyphRun> PlainGlyphs(const TStyle& style, const QString& text, double& width);
    void DrawLines(const TTextObject& object, const TStyle& style, const QString& text, const QRectF& inner,
                   const QRectF& box);

    QPainter& painter_;
    QTransform millimetres_;
    bool inPixels_ = false;
    std::unordered_map<const TTextObject*, std::unique_ptr<TStyle>> styles_;
};
