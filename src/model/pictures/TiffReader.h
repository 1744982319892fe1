#pragma once

#include "model/pictures/RowReader.h"

#include <QByteArrayView>
#include <memory>

// Decodes the first picture of a TIFF held in memory (a mapped file) a strip or a band of tiles
// at a time with libtiff's RGBA reader, into 3 bytes a pixel, blue first; transparent parts are
// laid on white. What a strip or a band of tiles takes is known from the header
// (decoderBytes()). libtiff's warnings go to the log; any error it reports (data cut off, a
// strip that does not decode) fails the reader.
class TiffReader : public RowReader
{
public:
    explicit TiffReader(QByteArrayView file);
    ~TiffReader() override;
    TiffReader(const TiffReader &) = delete;
    TiffReader &operator=(const TiffReader &) = delete;

    // Sends what libtiff says outside a file of ours (Qt's TIFF reader opens files with the
    // library's own handlers, which write to standard error) to the log, once libtiff is in the
    // process; it is loaded on the first TIFF file, not at start.
    static void routeLibraryMessages();
    // Loads libtiff (its messages routed) before a TIFF file goes to Qt's TIFF reader.
    static void loadLibrary();

    [[nodiscard]] static bool isTiff(QByteArrayView file)
    {
        return file.startsWith("II*\0") || file.startsWith("MM\0*");
    }

    // Keeps libtiff's own allocations under bytes.
    void limitMemory(qint64 bytes);
    [[nodiscard]] bool readHeader() override;
    [[nodiscard]] QSize size() const override;
    [[nodiscard]] qint64 decoderBytes(QString &how) const override;
    [[nodiscard]] bool start() override;
    [[nodiscard]] int read(unsigned char *const *rows, int count) override;
    [[nodiscard]] bool finish() override;
    [[nodiscard]] QString error() const override;

    struct Private; // reached from libtiff's callbacks

private:
    std::unique_ptr<Private> d;
};
