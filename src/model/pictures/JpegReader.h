#pragma once

#include "model/pictures/RowReader.h"

#include <QByteArrayView>
#include <memory>

// Decodes a JPEG held in memory (a mapped file) a few rows at a time with libjpeg, into
// 3 bytes a pixel, blue first: what a 24-bit bitmap holds. Greyscale and CMYK pictures
// (Adobe's inverted ones too) come out as colour; the EXIF orientation is read, not applied.
// A decoder error, a file that ends early or damaged data (what libjpeg only warns about, and
// would fill with grey) fails the reader; it reports why. libjpeg's messages go to the log.
class JpegReader : public RowReader
{
public:
    explicit JpegReader(QByteArrayView file);
    ~JpegReader();
    JpegReader(const JpegReader &) = delete;
    JpegReader &operator=(const JpegReader &) = delete;

    [[nodiscard]] static bool isJpeg(QByteArrayView file)
    {
        return file.startsWith("\xFF\xD8\xFF");
    }

    [[nodiscard]] bool readHeader() override;
    [[nodiscard]] QSize size() const override;
    // 1 to 8 as EXIF counts them; 1 when the file says nothing.
    [[nodiscard]] int orientation() const override;
    [[nodiscard]] bool progressive() const;
    // A progressive picture (or one whose colours come in separate scans) keeps every DCT
    // coefficient until the last scan, 2 bytes each, whatever the output's size.
    [[nodiscard]] qint64 decoderBytes(QString &how) const override;
    // Decodes at 1/2, 1/4 or 1/8 when that still gives at least target.
    void scaleFor(QSize target) override;
    [[nodiscard]] QSize outputSize() const override;

    [[nodiscard]] bool start() override;
    [[nodiscard]] int read(unsigned char *const *rows, int count) override;
    [[nodiscard]] bool finish() override;

    [[nodiscard]] QString error() const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
