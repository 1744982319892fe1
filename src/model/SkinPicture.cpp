#include "model/SkinPicture.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

QSize SkinPicture::boundFor(const QSize &windowSize)
{
    QSize bound = windowSize;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        bound = bound.expandedTo(screen->virtualSize());
    return bound;
}

SkinPicture::Result SkinPicture::load(const QString &path, const QSize &bound)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    // Decoders that can read a part of the picture only allocate that part.
    if (size.isValid() && bound.isValid() &&
        (size.width() > bound.width() || size.height() > bound.height()))
        reader.setClipRect(QRect(QPoint(0, 0), size.boundedTo(bound)));
    QImage picture = reader.read();
    if (picture.isNull())
        return {{}, reader.errorString()};
    if (bound.isValid() && (picture.width() > bound.width() || picture.height() > bound.height()))
        picture = picture.copy(QRect(QPoint(0, 0), picture.size().boundedTo(bound)));
    return {picture, {}};
}
