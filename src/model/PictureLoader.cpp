#include "model/PictureLoader.h"

#include "model/PictureFileCheck.h"
#include "platform/FileReader.h"
#include "platform/Logging.h"

#include <QFile>
#include <QImageReader>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kMaxUnmappedSize = 64 << 20;
} // namespace

PictureLoader::Result PictureLoader::load(const QString &path)
{
    const auto refuse = [&path](const QString &why) {
        qCInfo(lcPictures) << "not opening" << path << ':' << why;
        return Result{{}, why};
    };
    // Only a regular file is opened: a device or a pipe could block or never end. The reason
    // is the system's own ("Permission denied", "Too many levels of symbolic links").
    FileResult opened;
    const std::unique_ptr<QFile> file = FileReader::open(path, opened);
    if (!file)
        return refuse(opened.error);
    if (file->size() == 0)
        return refuse(u"the file is empty"_s);
    {
        // Mapped, not read: a check of a big file costs address space, not memory. Files that
        // cannot be mapped (compressed resources) are small enough to read.
        QString problem;
        if (const uchar *data = file->map(0, file->size())) {
            problem = PictureFileCheck::problem(
                QByteArrayView(reinterpret_cast<const char *>(data), file->size()));
            file->unmap(const_cast<uchar *>(data));
        } else if (file->size() <= kMaxUnmappedSize) {
            problem = PictureFileCheck::problem(file->readAll());
            if (!file->seek(0))
                return refuse(file->errorString());
        } else {
            return refuse(file->errorString());
        }
        if (!problem.isEmpty())
            return refuse(problem);
    }

    // The reader takes the file's extension as a hint, as when given the name, and falls back
    // on the content.
    QImageReader reader(file.get());
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > maxPixels)
        return refuse(u"the picture claims %1 x %2 pixels"_s.arg(size.width()).arg(size.height()));
    QImageReader::setAllocationLimit(allocationLimitMB);
    QImage picture = reader.read();
    if (picture.isNull())
        return refuse(reader.errorString());
    return {onWhite(std::move(picture)), {}};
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
