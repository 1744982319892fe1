/*
 * Works out the scale from millimetres to a paint device's units, so that drawing code can use
 * millimetres on printers, images and PDF files alike.
 */
#include "PageGeometry.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>

bool PageGeometry::usePrintableArea(QPrinter &printer)
{
    printer.setFullPage(false);
    const QPageLayout layout = printer.pageLayout();
    // The minimum margins come in the layout's own units, so those units must go with them. The
    // result is false when the printer refuses the margins.
    return printer.setPageMargins(layout.minimumMargins(), layout.units());
}

qreal PageGeometry::unitsPerMillimetre(const QPaintDevice &device)
{
    switch (device.devType()) {
    // Dots per inch over 25.4 mm per inch: 300 dpi gives about 11.81 units per millimetre.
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
    return QTransform::fromScale(s, s);
}
