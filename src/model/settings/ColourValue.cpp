#include "model/settings/ColourValue.h"

std::optional<int> ColourValue::fromText(const QString &line)
{
    bool ok = false;
    const int value = line.toInt(&ok, 10);
    if (!ok || value < 0 || value > kMaximum)
        return std::nullopt;
    return value;
}

int ColourValue::fromColor(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return rgb.red() | rgb.green() << 8 | rgb.blue() << 16;
}

std::optional<QColor> ColourValue::toColor(int value)
{
    if (value < 0 || value > kMaximum)
        return std::nullopt;
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
