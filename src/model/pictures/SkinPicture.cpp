#include "model/pictures/SkinPicture.h"

#include "model/pictures/DecoderMessages.h"
#include "model/pictures/TiffReader.h"
#include "platform/FileReader.h"
#include "platform/Logging.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

SkinPicture::Result refuse(const QString &path, const QString &why)
{
    qCInfo(lcAppearance) << "skin" << path << "not used:" << why;
    return {{}, why};
}

// Bytes a pixel takes in the format the decoder will produce; at least 32 bits, since several
// decoders hand out 32-bit pictures whatever the file holds.
qint64 bytesPerPixel(QImage::Format format)
{
    const int bits =
        format == QImage::Format_Invalid ? 32 : int(QImage::toPixelFormat(format).bitsPerPixel());
    return std::max(bits, 32) / 8;
}

} // namespace

QSize SkinPicture::boundFor(const QSize &windowSize)
{
    QSize bound = windowSize;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        bound = bound.expandedTo(screen->virtualSize());
    return bound;
}

SkinPicture::Result SkinPicture::load(const QString &path, const QSize &bound)
{
    // Only a regular file is opened, so a FIFO named in skin.ini cannot stop the start.
    FileResult opened;
    const std::unique_ptr<QFile> file = FileReader::open(path, opened);
    if (!file)
        return refuse(path, opened.error);
    // Qt's TIFF reader would load libtiff with its own handlers, which print.
    if (TiffReader::isTiff(file->peek(4)))
        TiffReader::loadLibrary();
    const DecoderMessages quiet;
    // The reader takes the file's extension as a hint, as when given the name, and falls back
    // on the content.
    QImageReader reader(file.get());
    const QSize size = reader.size();
    if (!size.isValid())
        return refuse(path, reader.canRead() ? u"the picture does not say its size"_s
                                             : u"not a picture"_s);
    const QSize visible = bound.isValid() ? size.boundedTo(bound) : size;
    // Decoders that can read a part of the picture only allocate that part.
    const bool partial = visible != size && reader.supportsOption(QImageIOHandler::ClipRect);
    const QSize decoded = partial ? visible : size;
    const qint64 bytes =
        qint64(decoded.width()) * decoded.height() * bytesPerPixel(reader.imageFormat());
    if (bytes > maxDecodeBytes)
        return refuse(
            path,
            u"the picture is too large: %1 x %2 pixels"_s.arg(size.width()).arg(size.height()));
    if (partial)
        reader.setClipRect(QRect(QPoint(0, 0), visible));
    QImage picture = reader.read();
    if (picture.isNull())
        return refuse(path, reader.errorString());
    if (picture.size() != picture.size().boundedTo(visible))
        picture = picture.copy(QRect(QPoint(0, 0), picture.size().boundedTo(visible)));
    return {picture, {}};
}
