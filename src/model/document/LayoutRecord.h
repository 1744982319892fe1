#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <array>

// The eleven layout values in the order of a layout file: the label's position first, its
// diameter last, and in both cover sizes the height before the width. Each value is the text of
// one main-window field as the bytes it is stored as, taken unchanged: blanks, letters or nothing.
class LayoutRecord
{
public:
    static constexpr int size = 11;
    enum Line { Xcoord, Ycoord, Fx, Fy, Rx, Ry, Fh, Fw, Rh, Rw, Offset };

    // The initial layout (see LayoutFields): 15, 15, 15, 15, 15, 140, 120, 120, 118, 150, 118.
    [[nodiscard]] static LayoutRecord initial();

    [[nodiscard]] QByteArray &operator[](int line) { return values[std::size_t(line)]; }
    [[nodiscard]] const QByteArray &operator[](int line) const { return values[std::size_t(line)]; }
    friend bool operator==(const LayoutRecord &, const LayoutRecord &) = default;

    std::array<QByteArray, size> values;
};
