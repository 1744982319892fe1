#include "model/common/StrictNumber.h"

#include <cmath>

std::optional<double> StrictNumber::toDouble(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = locale.toDouble(trimmed, &ok);
    // QLocale reads "inf" and "nan" as numbers; a printer position can be neither.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
