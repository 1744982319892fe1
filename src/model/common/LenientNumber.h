#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// The print jobs' reading of a layout field: the field's leading number, whatever follows it,
// rounded to whole millimetres in the 16-bit range. A field never fails to read; only a value or
// a sum of two values outside -32768..32767 does.
class LenientNumber
{
public:
    enum class Status { Ok, ValueOutOfRange, SumOutOfRange };
    static constexpr int minimum = -32768;
    static constexpr int maximum = 32767;

    // Blanks, tabs and line feeds are dropped wherever they stand; then the longest leading
    // number is taken: an optional sign, digits with at most one "." and an optional exponent,
    // or "&H" hexadecimal / "&O" octal digits. No number gives 0; "." is the decimal point in
    // every locale. A number too large for a double gives an infinity of its sign.
    [[nodiscard]] static double read(QStringView text);
    // read(), rounded to the nearest whole number (halves to the even neighbour), in range.
    [[nodiscard]] static LenientNumber convert(QStringView text);
    // The sum of two converted values as a 16-bit integer addition.
    [[nodiscard]] static LenientNumber sum(qint16 a, qint16 b);

    [[nodiscard]] bool ok() const { return status == Status::Ok; }

    Status status = Status::Ok;
    qint16 value = 0; // 0 unless ok()
};
