#include "model/pictures/PictureLoader.h"

#include "model/pictures/AreaReducer.h"
#include "model/pictures/BitmapWriter.h"
#include "model/pictures/DecoderMessages.h"
#include "model/pictures/HeifReader.h"
#include "model/pictures/JpegReader.h"
#include "model/pictures/PictureFile.h"
#include "model/pictures/PngReader.h"
#include "model/pictures/StreamOpener.h"
#include "model/pictures/TiffReader.h"
#include "platform/FileReader.h"
#include "platform/Logging.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// Rows are decoded and reduced in blocks of about this size.
constexpr qint64 kBlockBytes = 2 << 20;

// The reader for a format that decodes a few rows at a time, or null.
std::unique_ptr<RowReader> rowReaderFor(QByteArrayView data, const PictureBudget &budget)
{
    if (JpegReader::isJpeg(data))
        return std::make_unique<JpegReader>(data);
    if (PngReader::isPng(data))
        return std::make_unique<PngReader>(data);
    if (TiffReader::isTiff(data)) {
        auto tiff = std::make_unique<TiffReader>(data);
        tiff->limitMemory(budget.memoryBytes());
        return tiff;
    }
    return nullptr;
}

// A format Qt decodes whole, checked from its header.
QString wholeProblem(QImageReader &reader, const PictureBudget &budget)
{
    const QSize size = reader.size();
    if (!size.isValid())
        return {}; // the decoder says why, within Qt's allocation limit
    if (const QString problem = budget.pixelProblem(size); !problem.isEmpty())
        return problem;
    const bool alpha =
        QImage::toPixelFormat(reader.imageFormat()).alphaUsage() == QPixelFormat::UsesAlpha;
    return budget.memoryProblem(size, PictureBudget::wholeBytes(size, alpha),
                                u"decoding it whole"_s);
}

// Plain words for what Qt's reader says, chosen by the kind of failure it reports rather than
// by its sentence, which may be in another language.
QString plainWords(const QImageReader &reader)
{
    switch (reader.error()) {
    case QImageReader::UnsupportedFormatError:
    case QImageReader::UnknownError:
        return u"not a picture (or not one of the formats the program reads)"_s;
    case QImageReader::InvalidDataError: return u"the picture data is damaged"_s;
    case QImageReader::FileNotFoundError:
    case QImageReader::DeviceError: break;
    }
    return reader.errorString();
}

// Decodes through Qt, whole, once the header fits the budget. check: the header only.
PictureLoader::Result qtPicture(const QString &path, const PictureBudget &budget, bool checkOnly)
{
    FileResult opened;
    const std::unique_ptr<QFile> file = FileReader::open(path, opened);
    if (!file)
        return {{}, opened.error};
    // Qt's TIFF reader would load libtiff with its own handlers, which print.
    if (TiffReader::isTiff(file->peek(4)))
        TiffReader::loadLibrary();
    const DecoderMessages quiet;
    // The reader takes the file's extension as a hint, as when given the name, and falls back
    // on the content.
    QImageReader reader(file.get());
    reader.setAutoTransform(true);
    if (const QString problem = wholeProblem(reader, budget); !problem.isEmpty())
        return {{}, problem};
    if (checkOnly) {
        if (!reader.canRead())
            return {{}, plainWords(reader)};
        return {};
    }
    QImageReader::setAllocationLimit(int(budget.memoryMB()));
    QImage picture = reader.read();
    if (picture.isNull())
        return {{}, plainWords(reader)};
    return {PictureLoader::onWhite(std::move(picture)), {}};
}

QImage scaledTo(const QImage &picture, QSize pixels)
{
    const QSize target = pixels.boundedTo(picture.size());
    if (picture.size() == target)
        return picture;
    return picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Rows reduced as they decode, in the picture's stored orientation, then turned.
QImage reducedRows(RowReader &reader, QSize pixels, QString &error)
{
    const int orientation = reader.orientation();
    const bool turned = orientation >= 5;
    const QSize stored = reader.size();
    const QSize upright = turned ? stored.transposed() : stored;
    const QSize target = pixels.boundedTo(upright).expandedTo(QSize(1, 1));
    const QSize storedTarget = turned ? target.transposed() : target;
    reader.scaleFor(storedTarget);
    if (!reader.start()) {
        error = reader.error();
        return {};
    }
    const QSize source = reader.outputSize();
    AreaReducer reducer(source, storedTarget.boundedTo(source));
    const qint64 stride = qint64(source.width()) * 3;
    const int perBlock = int(std::clamp<qint64>(kBlockBytes / stride, 1, source.height()));
    std::vector<uchar> block(std::size_t(stride * perBlock));
    std::vector<uchar *> rows(static_cast<std::size_t>(perBlock));
    for (int i = 0; i < perBlock; ++i)
        rows[std::size_t(i)] = block.data() + stride * i;
    for (int y = 0; y < source.height();) {
        const int count = std::min(perBlock, source.height() - y);
        if (reader.read(rows.data(), count) != count) {
            error = reader.error().isEmpty() ? u"the picture data is damaged"_s : reader.error();
            return {};
        }
        reducer.addRows(block.data(), count, stride);
        y += count;
    }
    if (!reader.finish()) {
        error = reader.error().isEmpty() ? u"the picture data is damaged"_s : reader.error();
        return {};
    }
    QImage result = StreamOpener::oriented(reducer.result(), orientation);
    // The decoder's scaling may leave it a little smaller than asked on an axis: stretched.
    return result.size() == target
               ? result
               : result.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
} // namespace

QString PictureLoader::headerProblem(const RowReader &reader, const PictureBudget &budget)
{
    const QSize size = reader.size();
    if (const QString problem = budget.pixelProblem(size); !problem.isEmpty())
        return problem;
    QString how;
    const qint64 decoder = reader.decoderBytes(how);
    const qint64 rows = std::min<qint64>(qint64(size.width()) * 3 * 16, kBlockBytes * 2);
    return budget.memoryProblem(size, decoder + rows, how);
}

PictureLoader::Result PictureLoader::load(const QString &path, const PictureBudget &budget)
{
    const auto refuse = [&path](const QString &why) {
        qCInfo(lcPictures) << "not opening" << path << ':' << why;
        return Result{{}, why};
    };
    {
        // Only a regular file, checked whole before any decoder sees it.
        const PictureFile checked(path);
        if (!checked.ok())
            return refuse(checked.error());
        if (HeifReader::isHeif(checked.data())) {
            HeifReader::Result heif = HeifReader::read(checked.data(), budget);
            if (heif.picture.isNull())
                return refuse(heif.error);
            return {onWhite(std::move(heif.picture)), {}};
        }
        // A row reader's header says whether the data goes on to the end, which Qt's decoders
        // do not: a JPEG, PNG or TIFF is decoded by its row reader and kept whole.
        if (std::unique_ptr<RowReader> rows = rowReaderFor(checked.data(), budget)) {
            if (!rows->readHeader())
                return refuse(rows->error());
            const QSize size = rows->size();
            if (const QString problem = budget.pixelProblem(size); !problem.isEmpty())
                return refuse(problem);
            QString how;
            const qint64 decoder = rows->decoderBytes(how);
            const qint64 whole = qint64(size.width()) * size.height() * 4;
            if (const QString problem =
                    budget.memoryProblem(size, decoder + whole, u"decoding it whole"_s);
                !problem.isEmpty())
                return refuse(problem);
            QString error;
            // At its own size, whichever way up it comes.
            QImage picture = reducedRows(*rows, QSize(INT_MAX, INT_MAX), error);
            if (picture.isNull())
                return refuse(error);
            return {picture, {}};
        }
    }
    Result result = qtPicture(path, budget, false);
    if (!result.ok())
        return refuse(result.error);
    return result;
}

QString PictureLoader::check(const QString &path, const PictureBudget &budget)
{
    const PictureFile checked(path);
    if (!checked.ok())
        return checked.error();
    if (HeifReader::isHeif(checked.data()))
        return HeifReader::check(checked.data(), budget);
    if (std::unique_ptr<RowReader> rows = rowReaderFor(checked.data(), budget)) {
        if (!rows->readHeader())
            return rows->error();
        return headerProblem(*rows, budget);
    }
    return qtPicture(path, budget, true).error;
}

QImage PictureLoader::reduced(const QString &path, QSize pixels, const PictureBudget &budget,
                              QString &error)
{
    {
        const PictureFile checked(path);
        if (!checked.ok()) {
            error = checked.error();
            return {};
        }
        if (HeifReader::isHeif(checked.data())) {
            HeifReader::Result heif = HeifReader::read(checked.data(), budget);
            error = heif.error;
            return heif.picture.isNull() ? QImage() : scaledTo(onWhite(heif.picture), pixels);
        }
        if (std::unique_ptr<RowReader> rows = rowReaderFor(checked.data(), budget)) {
            if (!rows->readHeader()) {
                error = rows->error();
                return {};
            }
            if (error = headerProblem(*rows, budget); !error.isEmpty())
                return {};
            return reducedRows(*rows, pixels, error);
        }
    }
    Result whole = qtPicture(path, budget, false);
    error = whole.error;
    return whole.ok() ? scaledTo(whole.picture, pixels) : QImage();
}

QSize PictureLoader::uprightSize(const QString &path)
{
    {
        const PictureFile checked(path);
        if (!checked.ok())
            return {};
        if (std::unique_ptr<RowReader> rows =
                rowReaderFor(checked.data(), PictureBudget::window())) {
            if (!rows->readHeader())
                return {};
            return rows->orientation() >= 5 ? rows->size().transposed() : rows->size();
        }
    }
    const DecoderMessages quiet;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QSize size = reader.size();
    if (size.isValid() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

QStringList PictureLoader::fileSuffixes()
{
    QStringList suffixes = HeifReader::suffixes();
    suffixes << u"jpg"_s << u"jpeg"_s << u"jpe"_s << u"jfif"_s;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        suffixes << QString::fromLatin1(format).toLower();
    suffixes.sort();
    suffixes.removeDuplicates();
    return suffixes;
}

QImage PictureLoader::onWhite(QImage picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    // A palette picture (GIF): only its colour table changes.
    if (picture.colorCount() > 0) {
        QList<QRgb> table = picture.colorTable();
        for (QRgb &c : table) {
            const int a = qAlpha(c);
            const auto blend = [a](int v) { return v * a / 255 + 255 - a; };
            c = qRgb(blend(qRed(c)), blend(qGreen(c)), blend(qBlue(c)));
        }
        picture.setColorTable(table);
        return picture;
    }
    // Premultiplied, a pixel on white is its colour plus the white that shows through.
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = line[x];
            const int w = 255 - qAlpha(c);
            line[x] = qRgb(qRed(c) + w, qGreen(c) + w, qBlue(c) + w);
        }
    }
    picture.reinterpretAsFormat(QImage::Format_RGB32);
    return picture;
}
