#include "model/WorkingCopy.h"

#include "model/BitmapWriter.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// Rows are converted and written a band of about this size at a time.
constexpr qint64 kBandBytes = 4 << 20;

WorkingCopy::Result writePalette(const QImage &picture, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    QImageWriter writer(&file, "bmp");
    // The writer's own result misses a failed buffered write; the flush and the size do not.
    if (!writer.write(picture) || !file.flush() || file.error() != QFileDevice::NoError ||
        file.size() != file.pos()) {
        file.cancelWriting();
        return {false, writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                                    : file.errorString()};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
}
} // namespace

WorkingCopy::Result WorkingCopy::write(const QImage &picture, const QString &path)
{
    if (picture.isNull())
        return {false, u"no picture"_s};
    if (picture.colorCount() > 0 && picture.depth() <= 8)
        return writePalette(picture, path);

    BitmapWriter out(path);
    if (!out.open(picture.size()))
        return {false, out.error()};
    const int width = picture.width(), height = picture.height();
    const qint64 stride = BitmapWriter::rowBytes(width);
    const int perBand = int(std::clamp<qint64>(kBandBytes / stride, 1, height));
    std::vector<uchar> block(std::size_t(stride * perBand), 0);
    for (int top = 0; top < height; top += perBand) {
        const int count = std::min(perBand, height - top);
        const QImage band =
            picture.copy(0, top, width, count).convertToFormat(QImage::Format_BGR888);
        for (int i = 0; i < count; ++i)
            std::memcpy(block.data() + stride * (count - 1 - i), band.constScanLine(i),
                        std::size_t(width) * 3);
        if (!out.writeRows(top, count, block.data()))
            return {false, out.error()};
    }
    if (!out.commit())
        return {false, out.error()};
    return {true, {}};
}
