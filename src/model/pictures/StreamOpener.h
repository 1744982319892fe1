#pragma once

#include "model/pictures/PictureOpener.h"

class PictureBudget;
class RowReader;

// Opens a picture that decodes a few rows at a time (JPEG, PNG, TIFF) by streaming: rows go
// from the decoder straight to their places in the working copy and, reduced on the way, into
// the pane's copy, so memory stays a few megabytes whatever the picture's size. A picture
// turned by its EXIF orientation goes through a temporary file of decoded rows, turned a band
// of columns at a time. The header is checked against the budget before any row is decoded,
// and the working copy is replaced only once the last row has decoded cleanly.
class StreamOpener
{
public:
    [[nodiscard]] static PictureOpener::Result open(RowReader &reader, QSize displayLimit,
                                                    const QString &workingCopy,
                                                    const PictureBudget &budget);

    // A small picture turned and mirrored as EXIF orientation (1 to 8) asks.
    [[nodiscard]] static QImage oriented(const QImage &image, int orientation);
};
