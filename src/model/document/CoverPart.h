#pragma once

#include "model/document/LayoutRecord.h"

#include <QList>
#include <optional>

// The parts of a cover, each printed in a box of its own with its picture and its words. Today
// the front cover, the back cover and the disc label; more labels of a sheet, more discs and
// booklet pages are further rows of CoverParts, not new code.
enum class CoverPart { Front, Back, Label };

// What each part is, one row a part: the room it takes in the document's lists, the layout
// fields that size its box, whether the track list sits on it.
class CoverParts
{
public:
    struct Row
    {
        CoverPart part;
        // The fields that give the box's width and height; a disc's box is its diameter twice.
        LayoutRecord::Line width;
        LayoutRecord::Line height;
        bool carriesTracks;
        // The fields that give the box's top-left corner on the page.
        LayoutRecord::Line x;
        LayoutRecord::Line y;
    };

    static constexpr int count = 3;

    [[nodiscard]] static const QList<Row> &all();
    [[nodiscard]] static const Row &at(CoverPart part);
    // Its place in the document's lists (the panes' order: front, back, label).
    [[nodiscard]] static constexpr int index(CoverPart part) { return int(part); }
    // The part at a place in those lists; none past the last.
    [[nodiscard]] static std::optional<CoverPart> fromIndex(int index);
};
