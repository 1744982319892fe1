/*
 * Gathers the x and y positions an item may land on, then finds the smallest shift that brings an
 * edge or centre onto one. Lines from lines() are handed to move() for a whole item or as one list
 * to nearest() for a single edge, and both decide through pull(). Nothing is kept between calls.
 */
#include "model/page/DesignSnap.h"

#include <cmath>

namespace {

struct Pull
{
    double by = 0;
    std::optional<double> line;
};

// The smallest pull that brings one of the values onto a line; of lines as near, the first
// (the part's own come before the other items').
Pull pull(const std::initializer_list<double> &values, const QList<double> &lines, double tolerance)
{
    Pull best;
    double bestDistance = tolerance + 1e-9;
    for (double line : lines)
        for (double v : values) {
            const double d = std::abs(line - v);
            if (d < bestDistance - 1e-9) {
                bestDistance = d;
                best = {line - v, line};
            }
        }
    return best;
}

} // namespace

DesignSnap::Lines DesignSnap::lines(const QRectF &box, double safeMargin,
                                    const QList<QRectF> &others)
{
    Lines l;
    const QRectF b = box.normalized();
    l.xs = {b.left(), b.center().x(), b.right()};
    l.ys = {b.top(), b.center().y(), b.bottom()};
    // Margin lines that would meet or cross are left out: a box 120 wide gets none from a margin
    // of 60.
    if (safeMargin > 0 && 2 * safeMargin < std::min(b.width(), b.height())) {
        l.xs << b.left() + safeMargin << b.right() - safeMargin;
        l.ys << b.top() + safeMargin << b.bottom() - safeMargin;
    }
    for (const QRectF &other : others) {
        const QRectF o = other.normalized();
        l.xs << o.left() << o.center().x() << o.right();
        l.ys << o.top() << o.center().y() << o.bottom();
    }
    return l;
}

DesignSnap::Result DesignSnap::move(const QRectF &rect, const QPointF &delta, const Lines &lines,
                                    double tolerance)
{
    const QRectF r = rect.normalized().translated(delta);
    const Pull x = pull({r.left(), r.center().x(), r.right()}, lines.xs, tolerance);
    const Pull y = pull({r.top(), r.center().y(), r.bottom()}, lines.ys, tolerance);
    // Each axis snaps by itself; one without a line near adds 0, so delta passes through unchanged
    // there.
    return {delta + QPointF(x.by, y.by), x.line, y.line};
}

std::optional<double> DesignSnap::nearest(double value, const QList<double> &lines,
                                          double tolerance)
{
    return pull({value}, lines, tolerance).line;
}
