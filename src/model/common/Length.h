#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>

// A length on the page held exactly, in whole nanometres: a preset's position, a field's whole
// millimetres and the fraction between them add up without drift, and two lengths that print
// the same compare equal. Nanometres hold a sheet's figures exactly, inch fractions down to a
// 64th too (84.1375 mm is 3 5/16 inches).
class Length
{
public:
    constexpr Length() = default;

    [[nodiscard]] static constexpr Length nanometres(qint64 nm) { return Length(nm); }
    [[nodiscard]] static constexpr Length millimetres(qint64 mm) { return Length(mm * kPerMm); }
    // The nearest nanometre; a value that is not finite (or past any page by far) gives 0.
    [[nodiscard]] static Length fromMm(double mm);

    [[nodiscard]] constexpr qint64 toNanometres() const { return mNm; }
    [[nodiscard]] constexpr double toMm() const { return double(mNm) / double(kPerMm); }

    // The whole millimetres a field shows for this length: the nearest, halves away from zero,
    // as a preset's position is put in its field.
    [[nodiscard]] constexpr qint64 wholeMm() const
    {
        return mNm >= 0 ? (mNm + kPerMm / 2) / kPerMm : -((-mNm + kPerMm / 2) / kPerMm);
    }
    // wholeMm() as the field's text: "12", "-3".
    [[nodiscard]] QString wholeText() const { return QString::number(wholeMm()); }
    // What the whole millimetres lack: this length minus wholeMm(), within half a millimetre.
    [[nodiscard]] constexpr Length fraction() const { return *this - millimetres(wholeMm()); }

    friend constexpr Length operator+(Length a, Length b) { return Length(a.mNm + b.mNm); }
    friend constexpr Length operator-(Length a, Length b) { return Length(a.mNm - b.mNm); }
    constexpr Length operator-() const { return Length(-mNm); }
    constexpr Length &operator+=(Length b) { return *this = *this + b; }
    constexpr Length &operator-=(Length b) { return *this = *this - b; }
    friend constexpr auto operator<=>(Length, Length) = default;

private:
    static constexpr qint64 kPerMm = 1000000;
    constexpr explicit Length(qint64 nm) : mNm(nm) {}
    qint64 mNm = 0;
};
