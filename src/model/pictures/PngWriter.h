#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A picture as PNG bytes, written with libpng at zlib's fastest level and no row filter: for a
// small picture made again whenever it is lost (a thumbnail), speed matters more than the
// last kilobytes. Opaque, 8 bits a channel; alpha is dropped.
class PngWriter
{
public:
    // Empty, with error, when libpng fails.
    [[nodiscard]] static QByteArray encode(const QImage &image, QString &error);
};
