#include "model/printer/PageGeometry.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPaintEngine>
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

bool PageGeometry::isRealPrinter(const QPaintDevice &device)
{
    if (device.devType() != QInternal::Printer)
        return false;
    const auto &printer = static_cast<const QPrinter &>(device);
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty() ||
        !printer.outputFileName().isEmpty())
        return false;
    // The preview paints through the printer too, with a recording engine in place of the
    // printer's own (Qt 6.4 reports it as a picture engine): it shows the page as designed.
    const QPaintEngine *engine = printer.paintEngine();
    return engine && engine->type() != QPaintEngine::Picture;
}

QTransform PageGeometry::millimetres(const QPaintDevice &device,
                                     const std::optional<PrinterAlignment> &alignment)
{
    const qreal s = unitsPerMillimetre(device);
    const QTransform scale = QTransform::fromScale(s, s);
    if (device.devType() != QInternal::Printer)
        return scale;
    const auto &printer = static_cast<const QPrinter &>(device);
    const QPageLayout layout = printer.pageLayout();
    // Millimetres to the page's own frame, from the paper's corner as the page lies.
    QMarginsF want, have;
    if (!printer.fullPage()) {
        want = printableMargins(printer);
        have = layout.margins(QPageLayout::Millimeter);
    }
    QTransform t = QTransform::fromTranslate(want.left(), want.top());
    if (alignment && !alignment->isIdentity())
        t *= alignment->pageTransform(layout.orientation() == QPageLayout::Landscape,
                                      layout.pageSize().size(QPageSize::Millimeter));
    // The painter starts at the page margins, which may differ from the printable area's
    // corner (a landscape page on a printer with uneven margins).
    t *= QTransform::fromTranslate(-have.left(), -have.top());
    return t * scale;
}
