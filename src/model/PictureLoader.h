#pragma once

#include <QImage>
#include <QString>

// Reads a picture file of any format Qt reads (JPEG, GIF, BMP, PNG, WebP, TIFF ...), whatever
// its name says. The picture comes upright, as its EXIF orientation asks, and transparent parts
// are laid on white, the colour of the paper it is printed on.
//
// Outside files are not trusted: an empty, cut-off or unreadable file is refused, and so is a
// header that claims more than maxPixels, before any pixel memory is taken.
class PictureLoader
{
public:
    // 150 megapixels: a 12000 x 9000 photo opens, a 65500 x 65500 header does not.
    static constexpr qint64 maxPixels = 150'000'000;
    // What a picture of maxPixels takes at 8 bytes a pixel (16-bit PNG or TIFF).
    static constexpr int allocationLimitMB = 1200;

    struct Result
    {
        QImage picture; // null when refused
        QString error;
        [[nodiscard]] bool ok() const { return !picture.isNull(); }
    };

    [[nodiscard]] static Result load(const QString &path);

    // Lays transparent parts of a picture on white; a picture without alpha is returned as is.
    [[nodiscard]] static QImage onWhite(QImage picture);
};
