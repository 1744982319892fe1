#include "model/pictures/PictureCache.h"

#include "model/pictures/AreaReducer.h"
#include "model/pictures/BitmapReader.h"
#include "model/pictures/PictureLoader.h"
#include "platform/Logging.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <future>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kBlockBytes = 4 << 20;

// Pictures read by the program's own row readers (bitmaps, JPEG, PNG, TIFF), which share
// nothing between threads; others go through Qt's decoders one at a time.
bool readsAlone(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head.startsWith("BM") || head.startsWith("\xFF\xD8") || head.startsWith("\x89PNG") ||
           head.startsWith("II*") || head.startsWith("MM\0*");
}
} // namespace

QImage PictureCache::scaled(const QString &path, QSize pixels)
{
    return scaled(path, pixels, {});
}

QImage PictureCache::scaled(const QString &path, QSize pixels, const QRect &region)
{
    const QFileInfo info(path);
    if (!info.isFile() || pixels.isEmpty())
        return {};
    const qint64 fileSize = info.size();
    const QDateTime modified = info.lastModified();
    const QString key = info.absoluteFilePath();
    if (const qsizetype i = find(key, fileSize, modified, pixels, region); i >= 0) {
        ++mHits;
        mEntries.move(i, 0);
        return mEntries.first().image;
    }
    ++mMisses;
    QString error;
    QImage image;
    if (region.isNull()) {
        image = read(path, pixels, mBudget, error);
    } else {
        image = reducedBitmap(path, pixels, region);
        if (image.isNull())
            image = reducedRegion(path, pixels, region, error);
        if (image.isNull())
            qCWarning(lcPictures).noquote() << "cannot read" << path << "to print it:" << error;
    }

    mEntries.prepend({key, fileSize, modified, pixels, region, image, error});
    while (mEntries.size() > mCapacity)
        mEntries.removeLast();
    return image;
}

qsizetype PictureCache::find(const QString &key, qint64 fileSize, const QDateTime &modified,
                             QSize pixels, const QRect &region) const
{
    for (qsizetype i = 0; i < mEntries.size(); ++i) {
        const Entry &e = mEntries.at(i);
        if (e.path == key && e.fileSize == fileSize && e.modified == modified &&
            e.pixels == pixels && e.region == region)
            return i;
    }
    return -1;
}

QImage PictureCache::read(const QString &path, QSize pixels, const PictureBudget &budget,
                          QString &error)
{
    QImage image = reducedBitmap(path, pixels, {});
    if (image.isNull())
        image = PictureLoader::reduced(path, pixels, budget, error);
    if (image.isNull())
        qCWarning(lcPictures).noquote() << "cannot read" << path << "to print it:" << error;
    return image;
}

void PictureCache::prepare(const QList<QPair<QString, QSize>> &wanted)
{
    struct Job
    {
        QString path, key;
        qint64 fileSize = 0;
        QDateTime modified;
        QSize pixels;
        std::future<std::pair<QImage, QString>> done;
    };
    std::vector<Job> jobs;
    for (const auto &[path, pixels] : wanted) {
        const QFileInfo info(path);
        if (!info.isFile() || pixels.isEmpty())
            continue;
        Job job{path, info.absoluteFilePath(), info.size(), info.lastModified(), pixels, {}};
        const bool twice = std::any_of(jobs.cbegin(), jobs.cend(), [&](const Job &j) {
            return j.key == job.key && j.pixels == job.pixels;
        });
        if (!twice && find(job.key, job.fileSize, job.modified, pixels) < 0 && readsAlone(path))
            jobs.push_back(std::move(job));
    }
    // One picture alone is read as scaled() reads it; the cache keeps only so many.
    if (jobs.size() < 2 || qsizetype(jobs.size()) > mCapacity)
        return;
    for (Job &job : jobs)
        job.done = std::async(std::launch::async,
                              [path = job.path, pixels = job.pixels, budget = mBudget] {
                                  QString error;
                                  QImage image = read(path, pixels, budget, error);
                                  return std::pair(std::move(image), std::move(error));
                              });
    for (Job &job : jobs) {
        auto [image, error] = job.done.get();
        ++mMisses;
        mEntries.prepend({job.key, job.fileSize, job.modified, job.pixels, {}, image, error});
    }
    while (mEntries.size() > mCapacity)
        mEntries.removeLast();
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
