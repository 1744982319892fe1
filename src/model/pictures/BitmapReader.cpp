#include "model/pictures/BitmapReader.h"

#include "platform/FileReader.h"

#include <QtEndian>

bool BitmapReader::open()
{
    // A FIFO or a device in place of a working copy must not block a print.
    if (!FileReader::checkReadable(mFile.fileName()).ok ||
        !mFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    uchar h[54];
    if (mFile.read(reinterpret_cast<char *>(h), sizeof h) != qint64(sizeof h) || h[0] != 'B' ||
        h[1] != 'M')
        return false;
    const quint32 offset = qFromLittleEndian<quint32>(h + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(h + 14);
    const qint32 width = qFromLittleEndian<qint32>(h + 18);
    const qint32 height = qFromLittleEndian<qint32>(h + 22);
    const quint16 bits = qFromLittleEndian<quint16>(h + 28);
    const quint32 compression = qFromLittleEndian<quint32>(h + 30);
    if (headerSize < 40 || bits != 24 || compression != 0 || width <= 0 || height == 0 ||
        height == std::numeric_limits<qint32>::min())
        return false;
    mSize = QSize(width, height < 0 ? -height : height);
    mBottomUp = height > 0;
    mRowBytes = (qint64(width) * 3 + 3) / 4 * 4;
    if (qint64(offset) + mRowBytes * mSize.height() > mFile.size())
        return false;
    return mFile.seek(offset);
}

bool BitmapReader::read(uchar *buffer, int count)
{
    const qint64 length = mRowBytes * count;
    return mFile.read(reinterpret_cast<char *>(buffer), length) == length;
}
