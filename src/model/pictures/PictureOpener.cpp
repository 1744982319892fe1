#include "model/pictures/PictureOpener.h"

#include "model/pictures/JpegReader.h"
#include "model/pictures/PictureFile.h"
#include "model/pictures/PictureLoader.h"
#include "model/pictures/PngReader.h"
#include "model/pictures/StreamOpener.h"
#include "model/pictures/TiffReader.h"
#include "model/pictures/WorkingCopy.h"
#include "platform/Logging.h"

#include <memory>

PictureOpener::Result PictureOpener::open(const QString &path, QSize displayLimit,
                                          const QString &workingCopy, const PictureBudget &budget)
{
    Result result;
    bool streamed = false;
    {
        // JPEG, PNG and TIFF, the big ones from cameras, phones and scanners, stream from the
        // file to the working copy; everything else is decoded whole.
        const PictureFile file(path);
        std::unique_ptr<RowReader> rows;
        if (!file.ok()) {
            result.error = file.error();
        } else if (JpegReader::isJpeg(file.data())) {
            rows = std::make_unique<JpegReader>(file.data());
        } else if (TiffReader::isTiff(file.data())) {
            auto tiff = std::make_unique<TiffReader>(file.data());
            tiff->limitMemory(budget.memoryBytes());
            rows = std::move(tiff);
        } else if (PngReader::isPng(file.data())) {
            rows = std::make_unique<PngReader>(file.data());
        }
        if (rows) {
            result = StreamOpener::open(*rows, displayLimit, workingCopy, budget);
            streamed = true;
        }
    }
    if (result.error.isEmpty() && !streamed) {
        const PictureLoader::Result loaded = PictureLoader::load(path, budget);
        if (!loaded.ok()) {
            result.error = loaded.error;
        } else {
            result.loaded = true;
            result.displayCopy = displayCopy(loaded.picture, displayLimit);
            const WorkingCopy::Result written = WorkingCopy::write(loaded.picture, workingCopy);
            result.written = written.ok;
            result.error = written.error;
        }
    }
    if (!result.loaded)
        qCInfo(lcPictures).noquote() << "not opened:" << path << "-" << result.error;
    else if (!result.written)
        qCWarning(lcPictures).noquote() << "opened" << path << "but the working copy" << workingCopy
                                        << "was not written:" << result.error;
    return result;
}

QImage PictureOpener::displayCopy(const QImage &picture, QSize limit)
{
    const QSize size = picture.size().boundedTo(limit.expandedTo(QSize(1, 1)));
    if (size == picture.size())
        return picture;
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
