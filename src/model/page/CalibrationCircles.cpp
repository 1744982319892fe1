#include "model/page/CalibrationCircles.h"

#include "model/common/LenientNumber.h"

#include <cmath>

CalibrationCircles CalibrationCircles::forLabel(double diameter, const LabelSettings &label)
{
    if (diameter == designedDiameter && label.hole == LabelSettings::defaultHole)
        return designed();
    CalibrationCircles c;
    // The label job draws the picture from the corner over the diameter, also a negative one.
    c.toCentre = diameter / 2;
    c.outerRadius = std::abs(diameter) / 2;
    c.innerRadius.reset();
    if (label.hole && *label.hole < std::abs(diameter))
        c.innerRadius = *label.hole / 2;
    c.cross = true;
    return c;
}

std::optional<CalibrationCircles> CalibrationCircles::forDiameterField(const QString &txtOffset,
                                                                       const LabelSettings &label,
                                                                       double fine)
{
    const LenientNumber d = LenientNumber::convert(txtOffset);
    if (!d.ok())
        return std::nullopt;
    return forLabel(d.value + fine, label);
}
