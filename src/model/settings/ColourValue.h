#pragma once

#include <QColor>
#include <QString>
#include <optional>

// The background colour as the program stores it: a decimal integer with red in the low byte,
// then green, then blue (0 black, 255 red, 16777215 white).
class ColourValue
{
public:
    static constexpr int kMaximum = 0xFFFFFF;

    // The value of a line of col.ini; nothing for an empty line, a line that is not a whole
    // decimal number, or a number outside 0..16777215.
    [[nodiscard]] static std::optional<int> fromText(const QString &line);
    [[nodiscard]] static QString toText(int value) { return QString::number(value); }
    [[nodiscard]] static int fromColor(const QColor &colour);
    // Nothing for a value outside 0..16777215.
    [[nodiscard]] static std::optional<QColor> toColor(int value);
};
