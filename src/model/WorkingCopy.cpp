#include "model/WorkingCopy.h"

#include "platform/AtomicFile.h"

#include <QImage>
#include <QImageWriter>

WorkingCopy::Result WorkingCopy::write(const QImage &picture, const QString &path)
{
    AtomicFile file(path);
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
