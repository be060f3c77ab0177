#pragma once
// How a text object's text is broken into lines and drawn. Layout (to stretch a band) and drawing
// (preview, print, PDF) use these same functions, so a stretched text always fits the height layout
// gave it, whatever device it is drawn on. Text is laid out at one fixed reference resolution and
// scaled to the device.

#include "reportengine/report_template.h"

#include <QFont>
#include <QRectF>

class QPainter;

// The object's font (Arial is served by a metric-compatible font where it is missing).
QFont ReportFont(const TTextFont& font);

// The height in mm the text needs in the object's width (its box's width minus the inner padding),
// with the object's font and word wrap; at least one line high.
double TextHeightMillimetres(const TTextObject& object, const QString& text, double widthMillimetres);

// Draws the text object's fill, text and frame in box. The painter's coordinates are millimetres.
void DrawTextObject(QPainter& painter, const TTextObject& object, const QString& text, const QRectF& box);
