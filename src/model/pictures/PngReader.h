#pragma once

#include "model/pictures/RowReader.h"

#include <QByteArrayView>
#include <memory>

// Decodes a PNG held in memory (a mapped file) a row at a time with libpng, into 3 bytes a
// pixel, blue first; transparent parts are laid on white. Any depth and colour type comes out
// as colour. An interlaced picture does not stream (its passes each cover the whole picture):
// it is decoded whole, what decoderBytes() says. libpng's warnings go to the log; its errors,
// a cut-off file or a bad checksum, fail the reader.
class PngReader : public RowReader
{
public:
    explicit PngReader(QByteArrayView file);
    ~PngReader() override;
    PngReader(const PngReader &) = delete;
    PngReader &operator=(const PngReader &) = delete;

    [[nodiscard]] static bool isPng(QByteArrayView file)
    {
        return file.startsWith("\x89PNG\r\n\x1a\n");
    }

    [[nodiscard]] bool readHeader() override;
    [[nodiscard]] QSize size() const override;
    [[nodiscard]] bool interlaced() const;
    [[nodiscard]] qint64 decoderBytes(QString &how) const override;
    [[nodiscard]] bool start() override;
    [[nodiscard]] int read(unsigned char *const *rows, int count) override;
    [[nodiscard]] bool finish() override;
    [[nodiscard]] QString error() const override;

    struct Private; // reached from libpng's callbacks

private:
    std::unique_ptr<Private> d;
};
