#include "model/PageGeometry.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>

bool PageGeometry::usePrintableArea(QPrinter &printer)
{
    printer.setFullPage(false);
    const QPageLayout layout = printer.pageLayout();
    return printer.setPageMargins(layout.minimumMargins(), layout.units());
}

QMarginsF PageGeometry::printableMargins(const QPrinter &printer)
{
    const QPageLayout layout = printer.pageLayout();
    const QMarginsF m = layout.minimumMargins();
    if (layout.orientation() != QPageLayout::Landscape)
        return QPageLayout(layout.pageSize(), layout.orientation(), m, layout.units())
            .margins(QPageLayout::Millimeter);
    // A printer reports its margins for the paper upright, in either orientation. The print
    // system turns a landscape page a quarter turn anticlockwise onto the paper, so the page's
    // top runs along the paper's left edge and its left along the paper's bottom.
    const QMarginsF turned(m.bottom(), m.left(), m.top(), m.right());
    return QPageLayout(layout.pageSize(), QPageLayout::Landscape, turned, layout.units(),
                       QMarginsF())
        .margins(QPageLayout::Millimeter);
}

qreal PageGeometry::unitsPerMillimetre(const QPaintDevice &device)
{
    switch (device.devType()) {
    case QInternal::Printer: return static_cast<const QPrinter &>(device).resolution() / 25.4;
    case QInternal::Image:
        // logicalDpiX() is rounded to whole dots per inch; the image keeps dots per metre.
        return static_cast<const QImage &>(device).dotsPerMeterX() / 1000.0;
    default:
        if (const auto *pdf = dynamic_cast<const QPdfWriter *>(&device))
            return pdf->resolution() / 25.4;
        return device.logicalDpiX() / 25.4;
    }
}

QTransform PageGeometry::millimetres(const QPaintDevice &device)
{
    const qreal s = unitsPerMillimetre(device);
    QTransform t = QTransform::fromScale(s, s);
    if (device.devType() == QInternal::Printer) {
        // The painter starts at the page margins; move on to the printable area's corner where
        // the two differ (a landscape page on a printer with uneven margins).
        const auto &printer = static_cast<const QPrinter &>(device);
        if (!printer.fullPage()) {
            const QMarginsF want = printableMargins(printer);
            const QMarginsF have = printer.pageLayout().margins(QPageLayout::Millimeter);
            t.translate(want.left() - have.left(), want.top() - have.top());
        }
    }
    return t;
}
