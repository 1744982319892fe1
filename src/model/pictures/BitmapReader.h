#pragma once

#include <QFile>
#include <QSize>
#include <QString>

// Reads the rows of an uncompressed 24-bit BMP (a working copy) in the order the file holds
// them, a block at a time, so a picture of any size passes through a few megabytes.
class BitmapReader
{
public:
    explicit BitmapReader(const QString &path) : mFile(path) {}

    // True for a 24-bit uncompressed bitmap whose file holds every row; other bitmaps and
    // other files are for a general reader.
    [[nodiscard]] bool open();
    [[nodiscard]] QSize size() const { return mSize; }
    // Rows are stored bottom row first (the usual way) or top row first.
    [[nodiscard]] bool bottomUp() const { return mBottomUp; }
    [[nodiscard]] qint64 rowBytes() const { return mRowBytes; }
    // The next count rows in file order into buffer (count * rowBytes()); false on a read error.
    [[nodiscard]] bool read(uchar *buffer, int count);

private:
    QFile mFile;
    QSize mSize;
    qint64 mRowBytes = 0;
    bool mBottomUp = true;
};
