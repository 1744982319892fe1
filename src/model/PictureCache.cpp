#include "model/PictureCache.h"

#include "platform/FileReader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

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

    // Only a regular file is opened: a FIFO in place of a working copy must not block a print.
    FileResult opened;
    const std::unique_ptr<QFile> file = FileReader::open(path, opened);
    if (!file)
        return {};
    // Working copies carry no extension: the reader goes by the content.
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

    mEntries.prepend({key, fileSize, modified, pixels, image});
    while (mEntries.size() > mCapacity)
        mEntries.removeLast();
    return image;
}
