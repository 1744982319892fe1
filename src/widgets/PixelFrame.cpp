#include "widgets/PixelFrame.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

int PixelFrame::width(qreal devicePixelRatio)
{
    return std::max(1, int(std::floor(devicePixelRatio + 1e-6)));
}

qreal PixelFrame::scale(const QPainter &painter)
{
    return std::max(1e-3, painter.deviceTransform().m11());
}

void PixelFrame::draw(QPainter &painter, const QWidget &widget, const QColor &colour)
{
    // The painter's own scale: the screen's ratio on screen, the image's when rendered into one.
    const qreal dpr = scale(painter);
    const int k = width(dpr);
    const qreal w = widget.width() * dpr;
    const qreal h = widget.height() * dpr;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Device pixels from here on: bands of k whole pixels cover exactly k pixel centres,
    // wherever the widget starts.
    painter.scale(1 / dpr, 1 / dpr);
    painter.fillRect(QRectF(0, 0, w, k), colour);
    painter.fillRect(QRectF(0, h - k, w, k), colour);
    painter.fillRect(QRectF(0, 0, k, h), colour);
    painter.fillRect(QRectF(w - k, 0, k, h), colour);
    painter.restore();
}
