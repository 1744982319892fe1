/*
 * Describes a sheet either from a printer's current layout or from a bare page size, and derives
 * its printable rectangle and upright size.
 */
#include "model/printer/PaperFrame.h"

#include "model/printer/PageGeometry.h"

#include <QPageSize>
#include <QPrinter>

PaperFrame PaperFrame::of(const QPrinter &printer)
{
    const QPageLayout layout = printer.pageLayout();
    PaperFrame f;
    f.name = layout.pageSize().name();
    f.orientation = layout.orientation();
    // fullRect() is already turned by the orientation, as the margins below are, so
    // printableRect() can subtract one from the other.
    f.paper = layout.fullRect(QPageLayout::Millimeter).size();
    f.printable = PageGeometry::printableMargins(printer);
    return f;
}

PaperFrame PaperFrame::wholeSheet(const QPageSize &size, QPageLayout::Orientation orientation)
{
    PaperFrame f;
    f.name = size.name();
    f.orientation = orientation;
    const QSizeF upright = size.size(QPageSize::Millimeter);
    // A4 in landscape becomes 297x210. The margins keep their zero default, so the whole sheet is
    // printable.
    f.paper = orientation == QPageLayout::Landscape ? upright.transposed() : upright;
    return f;
}

QRectF PaperFrame::printableRect() const
{
    return QRectF(QPointF(0, 0), paper).marginsRemoved(printable);
}

QSizeF PaperFrame::upright() const
{
    return paper.width() > paper.height() ? paper.transposed() : paper;
}
