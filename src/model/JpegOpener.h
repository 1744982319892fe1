#pragma once

#include "model/PictureOpener.h"

#include <QByteArrayView>

// Opens a JPEG by streaming: rows go from the decoder straight to their places in the working
// copy and, reduced on the way, into the pane's copy, so memory stays a few megabytes whatever
// the picture's size. A picture turned by its EXIF orientation goes through a temporary file of
// decoded rows, turned a band of columns at a time.
class JpegOpener
{
public:
    [[nodiscard]] static PictureOpener::Result open(QByteArrayView file, QSize displayLimit,
                                                    const QString &workingCopy);

    // A small picture turned and mirrored as EXIF orientation (1 to 8) asks.
    [[nodiscard]] static QImage oriented(const QImage &image, int orientation);
};
