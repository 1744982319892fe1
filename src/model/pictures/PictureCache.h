#pragma once

#include "model/pictures/PictureBudget.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QSize>
#include <QString>

// Pictures scaled to the pixel size of their box on the page, kept for reuse: the preview
// repaints and the print that follows it scale a large photo once, not on every repaint.
// An entry is found by the file's path, size and modification time and the pixel size asked
// for, so a working copy rewritten on disk is read again.
class PictureCache
{
public:
    explicit PictureCache(int capacity = 6) : mCapacity(capacity) {}

    // The picture at path scaled to pixels, smoothly (a reduction averages the area each pixel
    // covers); an axis on which the file has fewer
    // pixels keeps the file's pixels (the device stretches them). Pictures are reduced as they
    // decode, within the budget (PictureLoader::reduced). A missing, unreadable, damaged or
    // over-budget file gives a null image, and error() says why.
    [[nodiscard]] QImage scaled(const QString &path, QSize pixels);
    // Only the part region of the picture (in its own pixels, upright), scaled to pixels the
    // same way: a crop costs what it shows, however far it is zoomed. A region reaching past
    // the picture is cut to it.
    [[nodiscard]] QImage scaled(const QString &path, QSize pixels, const QRect &region);
    // Reads ahead the pictures a page will ask for (path and pixel size each), those not kept
    // yet decoded side by side, each once: a sheet of labels from different photos takes
    // about as long as its slowest photo. What scaled() then asks for is found here.
    void prepare(const QList<QPair<QString, QSize>> &wanted);
    // Why the picture at path last gave a null image; empty when it did not.
    [[nodiscard]] QString error(const QString &path) const;
    void setBudget(const PictureBudget &budget) { mBudget = budget; }
    void clear() { mEntries.clear(); }

    [[nodiscard]] int hits() const { return mHits; }
    [[nodiscard]] int misses() const { return mMisses; }

private:
    static QImage reducedBitmap(const QString &path, QSize pixels, QRect region);
    QImage reducedRegion(const QString &path, QSize pixels, const QRect &region, QString &error);
    // The whole picture scaled as scaled() makes it; error says why when it gives none.
    static QImage read(const QString &path, QSize pixels, const PictureBudget &budget,
                       QString &error);
    [[nodiscard]] qsizetype find(const QString &key, qint64 fileSize, const QDateTime &modified,
                                 QSize pixels, const QRect &region = {}) const;

    struct Entry
    {
        QString path;
        qint64 fileSize = 0;
        QDateTime modified;
        QSize pixels;
        QRect region;
        QImage image;
        QString error;
    };
    QList<Entry> mEntries; // most recently used first
    int mCapacity;
    PictureBudget mBudget = PictureBudget::window();
    int mHits = 0;
    int mMisses = 0;
};
