#pragma once

#include <QColor>

class QPainter;
class QWidget;

// A one-pixel frame around a widget that stays even at fractional scale factors. A pen of one
// logical pixel is 1.5 device pixels at 150 %, which the rasteriser draws one pixel wide on some
// sides and two on others; this frame is a whole number of device pixels on every side: one up
// to 199 %, two from 200 %.
class PixelFrame
{
public:
    static void draw(QPainter &painter, const QWidget &widget, const QColor &colour);
    // The frame's width in device pixels at this device pixel ratio.
    [[nodiscard]] static int width(qreal devicePixelRatio);
    // Device pixels per logical pixel of what the painter paints on.
    [[nodiscard]] static qreal scale(const QPainter &painter);
};
