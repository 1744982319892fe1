#pragma once

#include "model/page/CalibrationCircles.h"
#include "model/printer/PrinterAlignment.h"

#include <QList>
#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

class QPaintDevice;

// The calibration page: two concentric circles, straight on a paint device, where the disc
// label will land. Millimetres run from the top-left corner of the printable area; a printer is
// first set to its printable area. Any device will do, so tests draw into images and PDFs.
class CalibrationPage
{
public:
    static constexpr double offset = 59.0;      // from the label's corner to its centre, mm
    static constexpr double outerRadius = 60.0; // mm
    static constexpr double innerRadius = 18.0; // mm

    enum class Result {
        Printed,
        NotANumber,   // a field did not convert before the first circle: nothing was begun
        DeviceFailed, // the device could not begin or end the page
        Aborted,      // a failure after the first circle: the page was thrown away
    };

    // The circles' centre from the label position fields: each text read strictly in the
    // locale, plus the offset, held in single precision.
    [[nodiscard]] static std::optional<QPointF> centre(const QString &xText, const QString &yText,
                                                       const QLocale &locale = QLocale::system(),
                                                       double toCentre = offset);

    // The square the circles and the cross reach around their centre, mm: what the page puts
    // ink on.
    [[nodiscard]] static QRectF extent(QPointF centre, const CalibrationCircles &circles);

    // Draws the outer circle, then asks readCentre again and draws the inner one. readCentre
    // gives no value when a field does not convert.
    [[nodiscard]] static Result print(QPaintDevice &device,
                                      const std::function<std::optional<QPointF>()> &readCentre);
    // The same with the circles of the label in force (readCentre then uses their toCentre);
    // the cross is drawn last. alignment: a real printer's, read by the caller for the job.
    [[nodiscard]] static Result
    print(QPaintDevice &device, const std::function<std::optional<QPointF>()> &readCentre,
          const CalibrationCircles &circles,
          const std::optional<PrinterAlignment> &alignment = std::nullopt,
          const QList<QPointF> &offsets = {});
    // offsets: a whole sheet's labels, each circle drawn again this far from readCentre's
    // (the first usually (0, 0)); empty: once, at readCentre's.
};
