#include "model/pictures/StreamOpener.h"

#include "model/pictures/AreaReducer.h"
#include "model/pictures/BitmapWriter.h"
#include "model/pictures/JpegReader.h"
#include "model/pictures/PictureLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTransform>
#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// Rows are decoded and written in blocks of about this size.
constexpr qint64 kBlockBytes = 2 << 20;
// A turned picture is turned in bands of columns of about this size.
constexpr qint64 kBandBytes = 16 << 20;

// A scratch file in folder with no name where the file system allows it, so that a start that
// is killed half-way (a turned 200-megapixel photo keeps some 600 MB here) leaves nothing
// behind; elsewhere a hidden named one, which a later start removes once it is old.
std::unique_ptr<QFile> scratchFile(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        auto unnamed = std::make_unique<QFile>();
        if (unnamed->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle))
            return unnamed;
        ::close(fd);
    }
    auto named = std::make_unique<QTemporaryFile>(QDir(folder).filePath(u".rows-XXXXXX"_s));
    (void)named->open(); // whether it opened is asked of isOpen()
    return named;
}

bool swapsAxes(int orientation)
{
    return orientation >= 5;
}

void mirrorRow(uchar *row, int width)
{
    for (int a = 0, b = width - 1; a < b; ++a, --b)
        std::swap_ranges(row + a * 3, row + a * 3 + 3, row + b * 3);
}

PictureOpener::Result refused(const QString &why)
{
    PictureOpener::Result r;
    r.error = why;
    return r;
}

// Orientations 1 to 4: every decoded row is a row of the working copy, maybe mirrored, maybe
// counted from the bottom.
bool streamUpright(RowReader &jpeg, int orientation, AreaReducer &pane, BitmapWriter &out)
{
    const QSize size = jpeg.size();
    const qint64 stride = BitmapWriter::rowBytes(size.width());
    const int perBlock = int(std::clamp<qint64>(kBlockBytes / stride, 16, size.height()));
    std::vector<uchar> block(std::size_t(stride * perBlock), 0);
    std::vector<uchar *> rows(static_cast<std::size_t>(perBlock));
    const bool flipped = orientation == 3 || orientation == 4;
    const bool mirrored = orientation == 2 || orientation == 3;
    for (int y = 0; y < size.height();) {
        const int count = std::min(perBlock, size.height() - y);
        // The block is in the file's order, lowest row first; a flipped picture's rows arrive
        // in that order, an upright one's in the reverse.
        for (int i = 0; i < count; ++i)
            rows[std::size_t(i)] = block.data() + stride * (flipped ? i : count - 1 - i);
        if (jpeg.read(rows.data(), count) != count)
            return false;
        pane.addRows(rows[0], count, flipped ? stride : -stride);
        if (mirrored)
            for (int i = 0; i < count; ++i)
                mirrorRow(rows[std::size_t(i)], size.width());
        const int top = flipped ? size.height() - y - count : y;
        if (!out.failed())
            (void)out.writeRows(top, count, block.data());
        y += count;
    }
    return true;
}

// Orientations 5 to 8: the decoded rows become columns. They are kept in a temporary file and
// read back a band of columns at a time.
bool streamTurned(RowReader &jpeg, int orientation, AreaReducer &pane, BitmapWriter &out,
                  const QString &folder, QString &error)
{
    const QSize size = jpeg.size();
    const int w = size.width(), h = size.height();
    const qint64 rowLength = qint64(w) * 3;
    const std::unique_ptr<QFile> scratch = scratchFile(folder);
    QFile &rowsFile = *scratch;
    const bool keep = !out.failed() && rowsFile.isOpen();
    if (!out.failed() && !keep)
        error = rowsFile.errorString();

    const int perBlock = int(std::clamp<qint64>(kBlockBytes / rowLength, 16, h));
    std::vector<uchar> block(std::size_t(rowLength * perBlock));
    std::vector<uchar *> rows(static_cast<std::size_t>(perBlock));
    for (int i = 0; i < perBlock; ++i)
        rows[std::size_t(i)] = block.data() + rowLength * i;
    bool written = keep;
    for (int y = 0; y < h;) {
        const int count = std::min(perBlock, h - y);
        if (jpeg.read(rows.data(), count) != count)
            return false;
        pane.addRows(block.data(), count, rowLength);
        if (written && rowsFile.write(reinterpret_cast<const char *>(block.data()),
                                      rowLength * count) != rowLength * count) {
            written = false;
            error = rowsFile.errorString();
        }
        y += count;
    }
    if (!written || !rowsFile.flush()) {
        if (error.isEmpty())
            error = rowsFile.errorString();
        out.discard();
        return true; // the pane's copy is whole; only the working copy is missing
    }

    // Picture row r is source column c = r (5, 6) or w - 1 - r (7, 8); its pixel x is source
    // row x (5, 8) or h - 1 - x (6, 7).
    const bool columnsForward = orientation == 5 || orientation == 6;
    const bool rowsForward = orientation == 5 || orientation == 8;
    const qint64 stride = BitmapWriter::rowBytes(h);
    const int band = int(std::clamp<qint64>(kBandBytes / (qint64(h) * 3), 1, w));
    std::vector<uchar> columns(std::size_t(qint64(h) * band * 3));
    std::vector<uchar> outBlock(std::size_t(stride * band), 0);
    const int fd = rowsFile.handle();
    for (int c0 = 0; c0 < w; c0 += band) {
        const int n = std::min(band, w - c0);
        const qint64 length = qint64(n) * 3;
        for (int sy = 0; sy < h; ++sy) {
            uchar *to = columns.data() + qint64(sy) * n * 3;
            if (::pread(fd, to, std::size_t(length), off_t(qint64(sy) * rowLength + c0 * 3)) !=
                length) {
                error = u"cannot read back the decoded rows"_s;
                out.discard();
                return true;
            }
        }
        // Rows of the picture this band makes, top to bottom: top .. top + n - 1.
        const int top = columnsForward ? c0 : w - c0 - n;
        for (int m = 0; m < n; ++m) {
            const int r = top + m;
            const int c = (columnsForward ? r : w - 1 - r) - c0;
            uchar *to = outBlock.data() + stride * (n - 1 - m);
            for (int x = 0; x < h; ++x) {
                const int sy = rowsForward ? x : h - 1 - x;
                const uchar *from = columns.data() + (qint64(sy) * n + c) * 3;
                to[x * 3] = from[0];
                to[x * 3 + 1] = from[1];
                to[x * 3 + 2] = from[2];
            }
        }
        if (!out.writeRows(top, n, outBlock.data()))
            return true;
    }
    return true;
}
} // namespace

QImage StreamOpener::oriented(const QImage &image, int orientation)
{
    switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return image.mirrored(true, true);
    case 4: return image.mirrored(false, true);
    case 5: return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6: return image.transformed(QTransform().rotate(90));
    case 7: return image.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8: return image.transformed(QTransform().rotate(270));
    default: return image;
    }
}

PictureOpener::Result StreamOpener::open(RowReader &jpeg, QSize displayLimit,
                                         const QString &workingCopy, const PictureBudget &budget)
{
    if (!jpeg.readHeader())
        return refused(jpeg.error());
    if (const QString problem = PictureLoader::headerProblem(jpeg, budget); !problem.isEmpty())
        return refused(problem);
    const QSize source = jpeg.size();
    const int orientation = jpeg.orientation();
    const QSize picture = swapsAxes(orientation) ? source.transposed() : source;
    if (!BitmapWriter::fits(picture))
        return refused(u"a picture of %1 x %2 pixels does not fit in a working copy (4 GB)"_s
                           .arg(picture.width())
                           .arg(picture.height()));

    const QSize shown = picture.boundedTo(displayLimit.expandedTo(QSize(1, 1)));
    AreaReducer pane(source, swapsAxes(orientation) ? shown.transposed() : shown);
    if (!jpeg.start())
        return refused(jpeg.error());
    // The working copy is opened only once the decoder has started: nothing replaces the old
    // one before the new picture has been read whole (commit below).
    BitmapWriter out(workingCopy);
    (void)out.open(picture);
    QString writeError;
    const bool decoded = swapsAxes(orientation)
                             ? streamTurned(jpeg, orientation, pane, out,
                                            QFileInfo(workingCopy).absolutePath(), writeError)
                             : streamUpright(jpeg, orientation, pane, out);
    if (!decoded || !jpeg.finish()) {
        out.discard();
        return refused(jpeg.error());
    }

    PictureOpener::Result result;
    result.loaded = true;
    result.displayCopy = oriented(pane.result(), orientation);
    result.written = writeError.isEmpty() && out.commit();
    if (!result.written)
        result.error = writeError.isEmpty() ? out.error() : writeError;
    return result;
}
