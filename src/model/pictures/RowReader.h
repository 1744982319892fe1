#pragma once

#include <QSize>
#include <QString>

// A decoder that gives a picture a few rows at a time, top row first, 3 bytes a pixel, blue
// first (a bitmap's order), so that a picture of any size can be reduced or copied to a file
// through a few megabytes. Damaged or cut-off data fails the reader, with why.
class RowReader
{
public:
    virtual ~RowReader() = default;

    [[nodiscard]] virtual bool readHeader() = 0;
    // The picture as stored (before its orientation is applied).
    [[nodiscard]] virtual QSize size() const = 0;
    // 1 to 8 as EXIF counts them.
    [[nodiscard]] virtual int orientation() const { return 1; }
    // Memory the decoder takes at once besides the rows handed out, known from the header: what
    // a budget is checked against before start(). how: what takes it.
    [[nodiscard]] virtual qint64 decoderBytes(QString &how) const
    {
        how.clear();
        return 0;
    }
    // Asks for rows of at least target where the decoder can scale while it decodes (JPEG's
    // DCT scaling). Before start(); outputSize() says what comes.
    virtual void scaleFor(QSize target) { (void)target; }
    [[nodiscard]] virtual QSize outputSize() const { return size(); }

    [[nodiscard]] virtual bool start() = 0;
    // Decodes the next count rows (or fewer at the end) into rows; returns how many, or -1.
    [[nodiscard]] virtual int read(unsigned char *const *rows, int count) = 0;
    // After the last row: false when the data after it is damaged or missing.
    [[nodiscard]] virtual bool finish() = 0;
    [[nodiscard]] virtual QString error() const = 0;
};
