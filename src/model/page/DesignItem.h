#pragma once

#include <QRectF>
#include <QString>

// One thing of a part that the design view lets the hand take: a block of words (by its place in
// the part's list), the track list, or the picture in its box.
struct DesignItem
{
    enum class Kind { Words, Tracks, Picture };
    Kind kind = Kind::Picture;
    int index = -1; // words only: the block's place in its part's list

    friend bool operator==(const DesignItem &, const DesignItem &) = default;
};

// Where an item is and what the hand may do with it. mm is in page millimetres (as the layout
// fields measure them); angle in degrees, clockwise, about the rectangle's centre.
struct DesignShape
{
    DesignItem item;
    QString name; // "Title", "Track List", "Front Cover Picture": what undo steps are named after
    QRectF mm;
    double angle = 0.0;
    bool movable = false;
    bool resizable = false;
    bool turnable = false;
    // Prints nothing now (a title not typed yet); shown as a place to put it.
    bool empty = false;
    // Curved words on a disc label: mm is the label's square, the words run along a circle
    // inset mm inside its edge, over span degrees from start (clockwise from the top; the top
    // arc reads clockwise from its start, the bottom one anticlockwise).
    bool arc = false;
    bool bottomArc = false;
    double arcInset = 0;
    double arcStart = 0;
    double arcSpan = 0;
};
