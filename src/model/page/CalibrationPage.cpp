#include "model/page/CalibrationPage.h"

#include "BuildInfo.h"
#include "model/common/StrictNumber.h"
#include "model/printer/PageGeometry.h"
#include "model/printer/PrintScaling.h"

#include <QPainter>
#include <QPrinter>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QPrinter *asPrinter(QPaintDevice &device)
{
    return device.devType() == QInternal::Printer ? static_cast<QPrinter *>(&device) : nullptr;
}

bool deviceFailed(const QPainter &painter, QPaintDevice &device)
{
    if (!painter.isActive())
        return true;
    const QPrinter *printer = asPrinter(device);
    return printer && (printer->printerState() == QPrinter::Error ||
                       printer->printerState() == QPrinter::Aborted);
}

// No half page: a printer drops the job; other devices have nothing to take back.
void throwAway(QPainter &painter, QPaintDevice &device)
{
    if (QPrinter *printer = asPrinter(device))
        printer->abort();
    if (painter.isActive())
        painter.end();
}

void circle(QPainter &painter, QPointF centre, double radius)
{
    painter.drawEllipse(centre, radius, radius);
}

} // namespace

std::optional<QPointF> CalibrationPage::centre(const QString &xText, const QString &yText,
                                               const QLocale &locale, double toCentre)
{
    const auto read = [&](const QString &text) -> std::optional<float> {
        const std::optional<double> value = StrictNumber::toDouble(text, locale);
        if (!value)
            return std::nullopt;
        const auto single = static_cast<float>(*value + toCentre);
        if (!std::isfinite(single))
            return std::nullopt; // beyond single precision
        return single;
    };
    const std::optional<float> x = read(xText);
    if (!x)
        return std::nullopt;
    const std::optional<float> y = read(yText);
    if (!y)
        return std::nullopt;
    return QPointF(*x, *y);
}

QRectF CalibrationPage::extent(QPointF centre, const CalibrationCircles &circles)
{
    double reach = std::abs(circles.outerRadius);
    if (circles.innerRadius)
        reach = std::max(reach, std::abs(*circles.innerRadius));
    if (circles.cross)
        reach = std::max(reach, CalibrationCircles::crossArm);
    return {centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach};
}

CalibrationPage::Result
CalibrationPage::print(QPaintDevice &device,
                       const std::function<std::optional<QPointF>()> &readCentre)
{
    return print(device, readCentre, CalibrationCircles::designed());
}

CalibrationPage::Result CalibrationPage::print(
    QPaintDevice &device, const std::function<std::optional<QPointF>()> &readCentre,
    const CalibrationCircles &circles, const std::optional<PrinterAlignment> &alignment,
    const QList<QPointF> &offsets)
{
    const QList<QPointF> at = offsets.isEmpty() ? QList<QPointF>{QPointF()} : offsets;
    const std::optional<QPointF> first = readCentre();
    if (!first)
        return Result::NotANumber;

    if (QPrinter *printer = asPrinter(device)) {
        printer->setDocName(QString::fromLatin1(BuildInfo::productName) + u" - Calibration"_s);
        PrintScaling::requestActualSize(*printer);
        if (!PageGeometry::usePrintableArea(*printer))
            return Result::DeviceFailed;
    }
    QPainter painter;
    if (!painter.begin(&device))
        return Result::DeviceFailed;
    painter.setTransform(PageGeometry::millimetres(device, alignment));
    // Black, solid, the device's thinnest line: one dot of the printer.
    QPen pen(Qt::black, 0, Qt::SolidLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    for (const QPointF &offset : at)
        circle(painter, *first + offset, circles.outerRadius);

    const std::optional<QPointF> second = readCentre();
    if (!second || deviceFailed(painter, device)) {
        throwAway(painter, device);
        return Result::Aborted;
    }
    for (const QPointF &offset : at)
        if (circles.innerRadius)
            circle(painter, *second + offset, *circles.innerRadius);
    if (circles.cross)
        for (const QPointF &offset : at) {
            const double a = CalibrationCircles::crossArm;
            const QPointF c = *second + offset;
            painter.drawLine(c - QPointF(a, 0), c + QPointF(a, 0));
            painter.drawLine(c - QPointF(0, a), c + QPointF(0, a));
        }
    if (deviceFailed(painter, device)) {
        throwAway(painter, device);
        return Result::Aborted;
    }
    return painter.end() ? Result::Printed : Result::DeviceFailed;
}
