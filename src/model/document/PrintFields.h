#pragma once

#include "model/document/LayoutFields.h"

#include <QString>
#include <QStringList>

// The texts of the eleven layout fields, as the print jobs read them, indexed by the line of
// the layout record (see LayoutFields).
struct PrintFields
{
    LayoutFields::Texts texts;
    // Millimetres added to each field as the jobs convert it: the fine part of a preset's
    // position that the whole-millimetre fields cannot hold (see FinePositions). Zero as designed.
    std::array<double, LayoutFields::size> fine{};

    [[nodiscard]] QString &operator[](LayoutRecord::Line line) { return texts[std::size_t(line)]; }
    [[nodiscard]] const QString &operator[](LayoutRecord::Line line) const
    {
        return texts[std::size_t(line)];
    }

    // From the eleven lines of a layout file, in the file's order; missing lines stay empty.
    [[nodiscard]] static PrintFields fromLines(const QStringList &lines);
    // The start-up layout.
    [[nodiscard]] static PrintFields defaults() { return {LayoutFields::defaults()}; }
};
