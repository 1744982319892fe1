#pragma once

#include "model/document/LabelSettings.h"

#include <QString>
#include <optional>

// What the calibration page draws, centred where the label's centre lands: the label's outer
// edge and its hole, and a small cross at the centre. The designed 118 mm label with the
// default hole keeps the designed page: circles 120 and 36 mm across, no cross.
struct CalibrationCircles
{
    static constexpr double designedDiameter = 118.0;
    static constexpr double crossArm = 3.0; // mm from the centre to each end of the cross

    double toCentre = 59.0; // from the label position fields to the centre, mm
    double outerRadius = 60.0;
    std::optional<double> innerRadius = 18.0;
    bool cross = false;

    [[nodiscard]] static CalibrationCircles designed() { return {}; }
    // For a label of this diameter (mm, as the label job draws it) and these settings.
    [[nodiscard]] static CalibrationCircles forLabel(double diameter, const LabelSettings &label);
    // For the diameter field's text, read as the label job reads it; none when the job would
    // refuse it (out of range).
    // fine: the diameter's fine part (see FinePositions).
    [[nodiscard]] static std::optional<CalibrationCircles>
    forDiameterField(const QString &txtOffset, const LabelSettings &label, double fine = 0.0);

    friend bool operator==(const CalibrationCircles &, const CalibrationCircles &) = default;
};
