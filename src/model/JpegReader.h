#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <memory>

// Decodes a JPEG held in memory (a mapped file) a few rows at a time with libjpeg, into
// 3 bytes a pixel, blue first: what a 24-bit bitmap holds. Greyscale and CMYK pictures
// (Adobe's inverted ones too) come out as colour; the EXIF orientation is read, not applied.
// A decoder error or a file that ends early fails the reader; it reports why.
class JpegReader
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

    [[nodiscard]] bool readHeader();
    [[nodiscard]] QSize size() const;
    // 1 to 8 as EXIF counts them; 1 when the file says nothing.
    [[nodiscard]] int orientation() const;
    [[nodiscard]] bool progressive() const;

    [[nodiscard]] bool start();
    // Decodes the next count rows (or fewer at the end) into rows; returns how many, or -1.
    [[nodiscard]] int read(unsigned char *const *rows, int count);
    [[nodiscard]] bool finish();

    [[nodiscard]] QString error() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
