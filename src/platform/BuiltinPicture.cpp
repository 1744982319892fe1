#include "platform/BuiltinPicture.h"

#include <QImageReader>

using namespace Qt::StringLiterals;

QImage BuiltinPicture::load(const QString &resource, const char *format)
{
    QImageReader reader(resource, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage BuiltinPicture::icon()
{
    return load(u":/icons/orlenby.png"_s, "png");
}

QIcon BuiltinPicture::windowIcon()
{
    return QIcon(QPixmap::fromImage(icon()));
}
