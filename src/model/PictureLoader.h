#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Reads a picture file of any format Qt reads (JPEG, GIF, BMP, PNG, WebP, TIFF ...) and HEIF
// (HEIC, AVIF), whatever its name says. The picture comes upright, as its EXIF orientation
// asks, and transparent parts are laid on white, the colour of the paper it is printed on.
//
// Outside files are not trusted: an empty, cut-off or unreadable file is refused, and so is a
// header that claims more than a working copy can hold, before any pixel memory is taken.
class PictureLoader
{
public:
    // What the largest picture a working copy holds (a 24-bit bitmap under 4 GB) takes at
    // 4 bytes a pixel.
    static constexpr int allocationLimitMB = 5462;

    struct Result
    {
        QImage picture; // null when refused
        QString error;
        [[nodiscard]] bool ok() const { return !picture.isNull(); }
    };

    [[nodiscard]] static Result load(const QString &path);

    // The file name extensions of every picture load() reads, lower case, sorted: Qt's image
    // formats, HEIF's, and the other names JPEG files go by.
    [[nodiscard]] static QStringList fileSuffixes();

    // Lays transparent parts of a picture on white; a picture without alpha is returned as is.
    [[nodiscard]] static QImage onWhite(QImage picture);
};
