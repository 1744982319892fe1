#include "model/pictures/PictureCache.h"

#include "model/pictures/AreaReducer.h"
#include "model/pictures/BitmapReader.h"
#include "model/pictures/PictureLoader.h"
#include "platform/Logging.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace {
constexpr qint64 kBlockBytes = 4 << 20;
} // namespace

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

    QString error;
    QImage image = reducedBitmap(path, pixels);
    if (image.isNull())
        image = PictureLoader::reduced(path, pixels, mBudget, error);
    if (image.isNull())
        qCWarning(lcPictures).noquote() << "cannot read" << path << "to print it:" << error;

    mEntries.prepend({key, fileSize, modified, pixels, image, error});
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

QString PictureCache::error(const QString &path) const
{
    const QString key = QFileInfo(path).absoluteFilePath();
    for (const Entry &e : mEntries)
        if (e.path == key && e.image.isNull())
            return e.error;
    return {};
}
