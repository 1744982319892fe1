#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Loads a skin picture. Only the top-left part of a skin can ever show, so a picture larger
// than the area it may cover is kept only up to that area: a huge photo costs neither the
// memory of its full size nor the decoder's allocation limit.
//
// The same rule decides at choosing a skin and at every later load: what the decoder has to
// allocate (the part that can show, for formats that can decode a part such as JPEG; the whole
// picture otherwise) must stay within maxDecodeBytes. That budget lies below Qt's default
// allocation limit, so the answer never depends on a limit some other part of the program has
// raised for the process. A skin over budget is refused before any pixel is decoded.
class SkinPicture
{
public:
    static constexpr qint64 maxDecodeBytes = 96 << 20;

    struct Result
    {
        QImage picture; // null when the file could not be read as a picture
        QString error;
    };

    // The area worth keeping for a window: the larger of the window and the screen it is on,
    // since a resizable window can grow to the screen.
    [[nodiscard]] static QSize boundFor(const QSize &windowSize);

    [[nodiscard]] static Result load(const QString &path, const QSize &bound);
};
