#include "model/PictureLoader.h"

#include "model/BitmapWriter.h"
#include "model/HeifReader.h"
#include "model/PictureFile.h"
#include "platform/FileReader.h"
#include "platform/Logging.h"

#include <QFile>
#include <QImageReader>

#include <memory>

using namespace Qt::StringLiterals;

PictureLoader::Result PictureLoader::load(const QString &path)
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
            HeifReader::Result heif = HeifReader::read(checked.data());
            if (heif.picture.isNull())
                return refuse(heif.error);
            return {onWhite(std::move(heif.picture)), {}};
        }
    }
    // The system's own reason when the file went away or changed hands since the check.
    FileResult opened;
    const std::unique_ptr<QFile> file = FileReader::open(path, opened);
    if (!file)
        return refuse(opened.error);

    // The reader takes the file's extension as a hint, as when given the name, and falls back
    // on the content.
    QImageReader reader(file.get());
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && !BitmapWriter::fits(size))
        return refuse(
            u"a picture of %1 x %2 pixels does not fit in a working copy (4 GB)"_s.arg(size.width())
                .arg(size.height()));
    QImageReader::setAllocationLimit(allocationLimitMB);
    QImage picture = reader.read();
    if (picture.isNull())
        return refuse(reader.errorString());
    return {onWhite(std::move(picture)), {}};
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
