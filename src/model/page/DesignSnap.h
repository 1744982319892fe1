#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

// Where a moved or resized item lands when it comes near one of the lines the hand aims for:
// the part's edges, centre lines and safe margin, and the other items' edges and centres. All in
// millimetres; the tolerance is what the screen shows as a few pixels.
class DesignSnap
{
public:
    struct Lines
    {
        QList<double> xs; // upright lines
        QList<double> ys; // level lines
    };

    struct Result
    {
        QPointF delta;           // the move, snapped
        std::optional<double> x; // the upright line snapped to, if any
        std::optional<double> y;
    };

    // The lines of a part's box with a safe margin inside it, and of the other items.
    [[nodiscard]] static Lines lines(const QRectF &box, double safeMargin,
                                     const QList<QRectF> &others);
    // rect moved by delta, then shifted so that the one of its left edge, centre or right edge
    // (top, centre, bottom) nearest to a line lands on it, when within tolerance.
    [[nodiscard]] static Result move(const QRectF &rect, const QPointF &delta, const Lines &lines,
                                     double tolerance);
    // One edge being dragged: the nearest line within tolerance, else none.
    [[nodiscard]] static std::optional<double> nearest(double value, const QList<double> &lines,
                                                       double tolerance);
};
