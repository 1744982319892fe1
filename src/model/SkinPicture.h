#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Loads a skin picture. Only the top-left part of a skin can ever show, so a picture larger
// than the area it may cover is kept only up to that area: a huge photo costs neither the
// memory of its full size nor the decoder's allocation limit.
class SkinPicture
{
public:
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
