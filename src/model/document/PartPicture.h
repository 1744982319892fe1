#pragma once

#include "model/document/PictureFill.h"

#include <QPointF>
#include <QString>

// The picture of one part of the cover: where it came from, where it is held now, how it
// fills its box, and how it is cropped and turned in it.
struct PartPicture
{
    // The file the user chose; empty for the part's own picture.
    QString origin;
    // Where the picture reads at full size now: its working copy once that holds it, until
    // then the file it came from (at start, the picture built into the program).
    QString source;
    // The file the page draws: the part's working copy in the window, the file named on the
    // command line. Empty: the part is printed without a picture.
    QString workingCopy;
    // A copy that stays as it is while an undo step refers to it; empty when none was made.
    QString kept;

    PictureFill::Mode fill = PictureFill::Mode::Stretch;
    // Where a crop is taken: the centre's shift as a share of what runs past the box across
    // and down (-1 to 1; 0 centred), and a zoom past the fill's own size (1: none).
    QPointF cropOffset;
    double zoom = 1.0;
    // Quarter turns clockwise (0 to 3), then mirrored left to right.
    int quarterTurns = 0;
    bool mirrored = false;

    // The same choice: where the picture came from and how it is placed. Where it is held now
    // (source, working copy, an undo copy) is no part of what the user chose.
    friend bool operator==(const PartPicture &a, const PartPicture &b)
    {
        return a.origin == b.origin && a.fill == b.fill && a.cropOffset == b.cropOffset &&
               a.zoom == b.zoom && a.quarterTurns == b.quarterTurns && a.mirrored == b.mirrored;
    }
    // Another picture is shown, not only placed otherwise.
    [[nodiscard]] bool showsOther(const PartPicture &other) const { return origin != other.origin; }
};
