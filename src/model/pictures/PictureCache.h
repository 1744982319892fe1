#pragma once

#include "model/pictures/PictureBudget.h"

#include <QDateTime>
#include <QImage>
#include <QList>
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
    // Keeps image as the picture at path: the whole of a file of filePixels, reduced to the
    // image's own size. What is then asked of path is cut from it and scaled from memory, never
    // read from the file again: a view that repaints a picture panned in its box on every frame
    // costs a copy, not a read. An axis on which the image has fewer pixels than asked keeps
    // its own, as a file's would. A null image lets go.
    void hold(const QString &path, const QImage &image, QSize filePixels);
    // Why the picture at path last gave a null image; empty when it did not.
    [[nodiscard]] QString error(const QString &path) const;
    void setBudget(const PictureBudget &budget) { mBudget = budget; }
    void clear() { mEntries.clear(); }

    [[nodiscard]] int hits() const { return mHits; }
    [[nodiscard]] int misses() const { return mMisses; }

private:
    static QImage reducedBitmap(const QString &path, QSize pixels, QRect region);
    QImage reducedRegion(const QString &path, QSize pixels, const QRect &region, QString &error);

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
    struct Held
    {
        QString path;
        QImage image;
        QSize filePixels;
    } mHeld;
    int mCapacity;
    PictureBudget mBudget = PictureBudget::window();
    int mHits = 0;
    int mMisses = 0;
};
