#include "model/PictureOpener.h"

#include "model/PictureLoader.h"
#include "model/WorkingCopy.h"

PictureOpener::Result PictureOpener::open(const QString &path, QSize displayLimit,
                                          const QString &workingCopy)
{
    Result result;
    PictureLoader::Result loaded = PictureLoader::load(path);
    if (!loaded.ok()) {
        result.error = loaded.error;
        return result;
    }
    result.loaded = true;
    result.displayCopy = displayCopy(loaded.picture, displayLimit);
    const WorkingCopy::Result written = WorkingCopy::write(loaded.picture, workingCopy);
    result.written = written.ok;
    result.error = written.error;
    return result;
}

QImage PictureOpener::displayCopy(const QImage &picture, QSize limit)
{
    const QSize size = picture.size().boundedTo(limit.expandedTo(QSize(1, 1)));
    if (size == picture.size())
        return picture;
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
