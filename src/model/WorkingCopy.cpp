#include "model/WorkingCopy.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

WorkingCopy::Result WorkingCopy::write(const QImage &picture, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    QImageWriter writer(&file, "bmp");
    if (!writer.write(picture)) {
        file.cancelWriting();
        return {false, writer.errorString()};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
}
