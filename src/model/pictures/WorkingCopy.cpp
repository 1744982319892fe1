#include "model/pictures/WorkingCopy.h"

#include "model/pictures/BitmapWriter.h"
#include "platform/AtomicFile.h"

#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// Rows are converted and written a band of about this size at a time.
constexpr qint64 kBandBytes = 4 << 20;

WorkingCopy::Result writePalette(const QImage &picture, const QString &path)
{
    AtomicFile file(path);
    file.setDurable(false); // derived data: written again at the next open
    if (FileResult opened = file.open(); !opened.ok)
        return opened;
    QImageWriter writer(file.device(), "bmp");
    if (!writer.write(picture)) {
        // A failed write of the device says why better than the writer's "device error".
        const QString why = file.device()->errorString();
        return FileResult::failure(why.isEmpty() ? writer.errorString() : why);
    }
    return file.commit();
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
