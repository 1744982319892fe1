#pragma once

// What the setters of words share: the device they lay lines out on, the fonts they lay them out
// in and how they search for the largest size that fits. For the setters' .cpp files only.

#include "model/text/CoverText.h"

#include <QFont>
#include <QPaintDevice>
#include <QString>
#include <algorithm>
#include <climits>

namespace setting {

using namespace Qt::StringLiterals;

// Words are laid out in hundredths of a millimetre, on a device of its own, whatever device
// they are drawn on: the screen, the preview's printer, a printer and a PDF writer all get the
// same lines at the same size. With hinting off and design metrics, advances scale exactly.
inline constexpr double unitsPerMm = 100.0;
inline constexpr int layoutDpi = 2540; // 100 units per mm
// Room for rounding when comparing laid out sizes with the space they have (units).
inline constexpr double slack = 0.5;
// Sizes are searched to this (points).
inline constexpr double pointStep = 0.05;

class LayoutDevice final : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return 1000000;
        case PdmWidthMM:
        case PdmHeightMM: return 1000000 / int(unitsPerMm);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return layoutDpi;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }
};

inline const QPaintDevice &layoutDevice()
{
    static const LayoutDevice device;
    return device;
}

inline QFont fontFor(const TextStyle &style, double points)
{
    // Qt picks a serif font for an empty family; the covers want the system's sans-serif, also
    // in place of a family that is not installed.
    QFont font(style.family.isEmpty() ? u"sans-serif"_s : style.family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return QFont(font, &layoutDevice());
}

// The largest size between the style's minimum and its size for which fitsAt holds; the
// minimum when none does. Without fit, the style's size.
template <typename Test> double searchSize(const TextStyle &style, Test fitsAt)
{
    const double most =
        std::clamp(style.points, TextStyle::smallestPoints, TextStyle::largestPoints);
    if (!style.fit)
        return most;
    const double least = std::clamp(style.minimumPoints, TextStyle::smallestPoints, most);
    if (fitsAt(most))
        return most;
    if (!fitsAt(least))
        return least;
    double lo = least, hi = most;
    while (hi - lo > pointStep) {
        const double mid = (lo + hi) / 2;
        (fitsAt(mid) ? lo : hi) = mid;
    }
    return lo;
}

} // namespace setting
