#include "model/PictureCache.h"

#include "model/AreaReducer.h"
#include "model/BitmapReader.h"
#include "platform/FileReader.h"
#include "platform/Logging.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <vector>

namespace {
constexpr qint64 kBlockBytes = 4 << 20;
} // namespace

#include <memory>

QImage PictureCache::scaled(const QString &path, QSize pixels)
{
    const QFileInfo info(path);
    if (!info.isFile() || pixels.isEmpty())
        return {};
    const qint64 fileSize = info.size();
    const QDateTime modified = info.lastModified();
    const QString key = info.absoluteFilePath();
    for (qsizetype i = 0; i < mEntries.size(); ++i) {
        const Entry &e = mEntries.at(i);
        if (e.path == key && e.fileSize == fileSize && e.modified == modified &&
            e.pixels == pixels) {
            ++mHits;
            mEntries.move(i, 0);
            return mEntries.first().image;
        }
    }
    ++mMisses;

    QImage image = reducedBitmap(path, pixels);
    if (image.isNull())
        image = reducedPicture(path, pixels);
    if (image.isNull())
        qCWarning(lcPictures).noquote() << "cannot read" << path << "to print it";

    mEntries.prepend({key, fileSize, modified, pixels, image});
    while (mEntries.size() > mCapacity)
        mEntries.removeLast();
    return image;
}

// A 24-bit bitmap (what a working copy usually is) is reduced while it is read, a block of rows
// at a time: a picture of any size costs a few megabytes.
QImage PictureCache::reducedBitmap(const QString &path, QSize pixels)
{
    BitmapReader bitmap(path);
    if (!bitmap.open())
        return {};
    const QSize source = bitmap.size();
    AreaReducer reducer(source, pixels.boundedTo(source), bitmap.bottomUp());
    const int perBlock =
        int(std::clamp<qint64>(kBlockBytes / bitmap.rowBytes(), 1, source.height()));
    std::vector<uchar> block(std::size_t(bitmap.rowBytes() * perBlock));
    for (int y = 0; y < source.height();) {
        const int count = std::min(perBlock, source.height() - y);
        if (!bitmap.read(block.data(), count))
            return {};
        reducer.addRows(block.data(), count, bitmap.rowBytes());
        y += count;
    }
    return reducer.result();
}

// Any other picture through Qt's readers; working copies carry no extension, so the reader
// goes by the content.
QImage PictureCache::reducedPicture(const QString &path, QSize pixels)
{
    // Only a regular file is opened: a FIFO in place of a working copy must not block a print.
    FileResult opened;
    const std::unique_ptr<QFile> file = FileReader::open(path, opened);
    if (!file)
        return {};
    QImageReader reader(file.get());
    reader.setDecideFormatFromContent(true);
    const QSize source = reader.size();
    QSize target = pixels;
    if (source.isValid()) {
        target = target.boundedTo(source);
        // Decoders that can scale while decoding (JPEG) save most of the work and memory.
        if (target != source && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(target);
    }
    QImage image = reader.read();
    if (!image.isNull()) {
        target = pixels.boundedTo(image.size());
        if (image.size() != target)
            image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}
