#pragma once

#include <QSize>
#include <QString>

// How much a picture may cost to read, stated and checked from its header before any pixel is
// decoded: a small file may claim a huge picture. Two limits: the pixels the program takes at
// all (the window's working copy holds every one of them), and the memory a decoder may take
// at once. Formats that stream (JPEG rows, PNG rows, TIFF strips) need only a few rows of that
// memory; the others are decoded whole and need all of it.
class PictureBudget
{
public:
    // The window: a working copy of at most 400 megapixels (1.2 GB on disk) and 512 MB to
    // decode.
    [[nodiscard]] static PictureBudget window() { return {400, 512}; }
    // The command line prints at the box's size and writes no working copy: 300 MB.
    [[nodiscard]] static PictureBudget commandLine() { return {400, 300}; }

    [[nodiscard]] qint64 megapixels() const { return mMegapixels; }
    [[nodiscard]] qint64 memoryMB() const { return mMemoryMB; }
    [[nodiscard]] qint64 memoryBytes() const { return mMemoryMB << 20; }

    // Empty when a picture of size may be read at all, else the one line that says why not.
    [[nodiscard]] QString pixelProblem(QSize size) const;
    // Empty when a decoder that needs bytes at once fits, else why not; how says what takes
    // them ("decoding it whole", "a progressive JPEG keeps every coefficient").
    [[nodiscard]] QString memoryProblem(QSize size, qint64 bytes, const QString &how) const;

    // The bytes a picture takes decoded whole by Qt: 4 a pixel, twice that when transparent
    // parts are laid on white.
    [[nodiscard]] static qint64 wholeBytes(QSize size, bool alpha);

private:
    PictureBudget(qint64 megapixels, qint64 memoryMB) : mMegapixels(megapixels), mMemoryMB(memoryMB)
    {}
    qint64 mMegapixels;
    qint64 mMemoryMB;
};
