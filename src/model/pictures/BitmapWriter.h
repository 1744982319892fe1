#pragma once

#include "platform/AtomicFile.h"

#include <QSize>
#include <QString>

// Writes a 24-bit bottom-up BMP, the working copies' format, a block of rows at a time and at
// their places in the file, so no picture has to be held whole. The file is replaced whole or
// not at all: rows go to a temporary file beside it, and only a complete file, every write of
// which succeeded, takes the name. It is derived data, written again from the picture at the
// next open, so the flush to the disk before the rename is skipped: for a 24-megapixel copy it
// cost a fifth of the open.
class BitmapWriter
{
public:
    static constexpr qint64 headerBytes = 54;
    // The format's sizes are 32-bit: a bitmap holds less than 4 GB.
    static constexpr qint64 maximumFileBytes = 0xFFFFFFFFLL;

    [[nodiscard]] static qint64 rowBytes(int width) { return (qint64(width) * 3 + 3) / 4 * 4; }
    [[nodiscard]] static qint64 fileBytes(QSize size)
    {
        return headerBytes + rowBytes(size.width()) * size.height();
    }
    // Whether a picture of this size fits in a working copy.
    [[nodiscard]] static bool fits(QSize size);

    explicit BitmapWriter(const QString &path) : mPath(path), mFile(path) {}

    // Starts the file with its header; refuses a size that does not fit or a disk without room.
    [[nodiscard]] bool open(QSize size);
    // Rows top .. top + count - 1 of the picture in the file's order: the lowest row first,
    // each rowBytes() long with its padding.
    [[nodiscard]] bool writeRows(int top, int count, const uchar *block);
    [[nodiscard]] bool commit();
    void discard();

    [[nodiscard]] QSize size() const { return mSize; }
    [[nodiscard]] bool failed() const { return !mError.isEmpty(); }
    [[nodiscard]] QString error() const { return mError; }

private:
    bool fail(const QString &error);

    QString mPath;
    AtomicFile mFile;
    QSize mSize;
    qint64 mWritten = 0;
    QString mError;
};
