#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// The calibration's reading of a field: the whole text, blanks before and after allowed, must be
// a number in the user's locale (its decimal and thousands separators). Empty text, anything
// else in the text, or a number too large for a double is no number.
class StrictNumber
{
public:
    [[nodiscard]] static std::optional<double> toDouble(const QString &text,
                                                        const QLocale &locale = QLocale::system());
};
