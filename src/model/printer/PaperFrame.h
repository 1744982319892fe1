#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPageSize;
class QPrinter;

// The paper in force as a page lies on it: its size in mm as the orientation turns it, and the
// printable area's margins. Positions on the paper minus the printable area's top-left corner
// are what the layout fields hold.
struct PaperFrame
{
    QString name; // "A4", "Letter": for messages
    QSizeF paper; // mm, as the page lies
    QMarginsF printable;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;

    // The printer's paper, orientation and printable area.
    [[nodiscard]] static PaperFrame of(const QPrinter &printer);
    // A sheet printed to its edges (a PDF file).
    [[nodiscard]] static PaperFrame wholeSheet(const QPageSize &size,
                                               QPageLayout::Orientation orientation);

    // The printable area in paper millimetres.
    [[nodiscard]] QRectF printableRect() const;
    // The paper upright (portrait), for comparing sheets.
    [[nodiscard]] QSizeF upright() const;
};
