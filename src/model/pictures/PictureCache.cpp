#include "model/pictures/PictureCache.h"

#include "model/pictures/AreaReducer.h"
#include "model/pictures/BitmapReader.h"
#include "model/pictures/PictureLoader.h"
#include "platform/Logging.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kBlockBytes = 4 << 20;
} // namespace

QImage PictureCache::scaled(const QString &path, QSize pixels)
{
    return scaled(path, pixels, {});
}

void PictureCache::hold(const QString &path, const QImage &image, QSize filePixels)
{
    mHeld = {QFileInfo(path).absoluteFilePath(), image, filePixels};
    if (image.isNull() || filePixels.isEmpty())
        mHeld = {};
}

QImage PictureCache::scaled(const QString &path, QSize pixels, const QRect &region)
{
    const QFileInfo info(path);
    if (!info.isFile() || pixels.isEmpty())
        return {};
    if (!mHeld.image.isNull() && info.absoluteFilePath() == mHeld.path) {
        ++mHits;
        const QRect whole(QPoint(0, 0), mHeld.filePixels);
        const QRect part = region.isNull() ? whole : region & whole;
        if (part.isEmpty())
            return {};
        const double sx = double(mHeld.image.width()) / mHeld.filePixels.width();
        const double sy = double(mHeld.image.height()) / mHeld.filePixels.height();
        const QRect cut =
            QRectF(part.x() * sx, part.y() * sy, part.width() * sx, part.height() * sy)
                .toAlignedRect() &
            mHeld.image.rect();
        if (cut.isEmpty())
            return {};
        // The part is shown where it lies in the held image, not copied: the image made here
        // keeps the held one alive for as long as it lives itself.
        const QImage &held = mHeld.image;
        auto *keep = new QImage(held);
        QImage image(
            keep->constBits() + qsizetype(cut.y()) * keep->bytesPerLine() +
                qsizetype(cut.x()) * (keep->depth() / 8),
            cut.width(), cut.height(), keep->bytesPerLine(), keep->format(),
            [](void *info) { delete static_cast<QImage *>(info); }, keep);
        // Within a pixel of what was asked the device's own stretch is as good.
        const QSize want = pixels.boundedTo(cut.size());
        if (std::abs(want.width() - cut.width()) > 1 || std::abs(want.height() - cut.height()) > 1)
            image = image.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image;
    }
    const qint64 fileSize = info.size();
    const QDateTime modified = info.lastModified();
    const QString key = info.absoluteFilePath();
    for (qsizetype i = 0; i < mEntries.size(); ++i) {
        const Entry &e = mEntries.at(i);
        if (e.path == key && e.fileSize == fileSize && e.modified == modified &&
            e.pixels == pixels && e.region == region) {
            ++mHits;
            mEntries.move(i, 0);
            return mEntries.first().image;
        }
    }
    ++mMisses;

    QString error;
    QImage image = reducedBitmap(path, pixels, region);
    if (image.isNull())
        image = region.isNull() ? PictureLoader::reduced(path, pixels, mBudget, error)
                                : reducedRegion(path, pixels, region, error);
    if (image.isNull())
        qCWarning(lcPictures).noquote() << "cannot read" << path << "to print it:" << error;

    mEntries.prepend({key, fileSize, modified, pixels, region, image, error});
    while (mEntries.size() > mCapacity)
        mEntries.removeLast();
    return image;
}

// A 24-bit bitmap (what a working copy usually is) is reduced while it is read, a block of rows
// at a time: a picture of any size costs a few megabytes. Of a region, only its rows and
// columns reach the reducer.
QImage PictureCache::reducedBitmap(const QString &path, QSize pixels, QRect region)
{
    BitmapReader bitmap(path);
    if (!bitmap.open())
        return {};
    const QSize source = bitmap.size();
    const QRect whole(QPoint(0, 0), source);
    region = region.isNull() ? whole : region & whole;
    if (region.isEmpty())
        return {};
    AreaReducer reducer(region.size(), pixels.boundedTo(region.size()), bitmap.bottomUp());
    // The file's rows that hold the region, in the order the file keeps them.
    const int firstRow = bitmap.bottomUp() ? source.height() - 1 - region.bottom() : region.top();
    const int endRow = firstRow + region.height();
    const int perBlock =
        int(std::clamp<qint64>(kBlockBytes / bitmap.rowBytes(), 1, source.height()));
    std::vector<uchar> block(std::size_t(bitmap.rowBytes() * perBlock));
    const qint64 across = qint64(region.left()) * 3;
    for (int y = 0; y < endRow;) {
        const int count = std::min(perBlock, endRow - y);
        if (!bitmap.read(block.data(), count))
            return {};
        // Rows before the region are read past, a block at a time.
        const int skip = std::clamp(firstRow - y, 0, count);
        if (skip < count)
            reducer.addRows(block.data() + qint64(skip) * bitmap.rowBytes() + across, count - skip,
                            bitmap.rowBytes());
        y += count;
    }
    return reducer.result();
}

// Other files are reduced whole to the size that gives the region its pixels, within the
// budget, and the region is then cut out.
QImage PictureCache::reducedRegion(const QString &path, QSize pixels, const QRect &region,
                                   QString &error)
{
    const QSize source = PictureLoader::uprightSize(path);
    const QRect cut = source.isEmpty() ? region : region & QRect(QPoint(0, 0), source);
    if (cut.isEmpty() || source.isEmpty()) {
        error = u"the part of the picture to print lies outside it"_s;
        return {};
    }
    const double across = std::min(1.0, double(pixels.width()) / cut.width());
    const double down = std::min(1.0, double(pixels.height()) / cut.height());
    const QSize whole(std::max(1, int(std::ceil(source.width() * across))),
                      std::max(1, int(std::ceil(source.height() * down))));
    const QImage reduced = PictureLoader::reduced(path, whole, mBudget, error);
    if (reduced.isNull())
        return {};
    const double x = double(reduced.width()) / source.width();
    const double y = double(reduced.height()) / source.height();
    const QRect scaledCut =
        QRectF(cut.left() * x, cut.top() * y, cut.width() * x, cut.height() * y).toAlignedRect() &
        reduced.rect();
    return reduced.copy(scaledCut);
}

QString PictureCache::error(const QString &path) const
{
    const QString key = QFileInfo(path).absoluteFilePath();
    for (const Entry &e : mEntries)
        if (e.path == key && e.image.isNull())
            return e.error;
    return {};
}
