#pragma once

#include "model/page/PageDescription.h"
#include "model/page/TextSetter.h"

#include <QList>
#include <QRectF>

class QPainter;

// Sets an album's track list (a TrackList item of a page description) in its box: per track its
// number, its title (and its artist where it differs from the album's) wrapped in its column,
// and its length aligned right; a heading per disc when there are several, and the total at the
// end. One to three columns and the largest size between smallestPoints and largestPoints that
// fit; what does not fit even then is left out whole tracks at a time and said by the result.
// Laid out like TextSetter's words, on a device of the setters' own, so every device gets the
// same lines.
class TrackListSetter
{
public:
    static constexpr double largestPoints = 11.0;
    static constexpr double smallestPoints = 5.0;
    static constexpr int mostColumns = 3;
    // Room kept inside the back cover between its spine strips, and between columns (mm).
    static constexpr double margin = 2.0;
    static constexpr double columnGap = 3.0;

    struct Result : TextSetter::Result
    {
        int columns = 0;
        // The box of each length drawn, the total's last, in page millimetres.
        QList<QRectF> lengths;
    };

    // Where a back cover box this size has its track list: between the spines, less margin.
    [[nodiscard]] static QRectF area(const QRectF &backBox);

    [[nodiscard]] static Result set(const PageDescription::Item &item);
    static Result paint(QPainter &painter, const PageDescription::Item &item);
};
