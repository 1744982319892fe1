#include "model/common/Length.h"

#include <cmath>

Length Length::fromMm(double mm)
{
    // Far beyond any page, yet well inside the nanometres a qint64 holds.
    constexpr double largest = 1e12;
    if (!std::isfinite(mm) || std::abs(mm) > largest)
        return {};
    return nanometres(std::llround(mm * 1e6));
}
