#include "model/pictures/BitmapWriter.h"

#include "platform/FileReader.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <QtEndian>
#include <cerrno>

using namespace Qt::StringLiterals;

bool BitmapWriter::fits(QSize size)
{
    return size.width() > 0 && size.height() > 0 && fileBytes(size) <= maximumFileBytes;
}

bool BitmapWriter::fail(const QString &error)
{
    if (mError.isEmpty())
        mError = error;
    mFile.discard();
    return false;
}

bool BitmapWriter::open(QSize size)
{
    mSize = size;
    if (!fits(size))
        return fail(u"a bitmap of %1 x %2 pixels would take more than 4 GB"_s.arg(size.width())
                        .arg(size.height()));
    const qint64 bytes = fileBytes(size);
    const QStorageInfo disk(QFileInfo(mPath).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < bytes)
        return fail(FileReader::describeError(ENOSPC));
    mFile.setDurable(false);
    if (const FileResult opened = mFile.open(); !opened.ok)
        return fail(opened.error);

    uchar header[headerBytes] = {};
    header[0] = 'B';
    header[1] = 'M';
    qToLittleEndian<quint32>(quint32(bytes), header + 2);
    qToLittleEndian<quint32>(quint32(headerBytes), header + 10);
    qToLittleEndian<quint32>(40, header + 14);
    qToLittleEndian<qint32>(size.width(), header + 18);
    qToLittleEndian<qint32>(size.height(), header + 22); // positive: bottom-up
    qToLittleEndian<quint16>(1, header + 26);
    qToLittleEndian<quint16>(24, header + 28);
    qToLittleEndian<quint32>(quint32(bytes - headerBytes), header + 34);
    qToLittleEndian<qint32>(2835, header + 38); // 72 dpi, as good as any
    qToLittleEndian<qint32>(2835, header + 42);
    if (mFile.device()->write(reinterpret_cast<const char *>(header), headerBytes) != headerBytes)
        return fail(mFile.device()->errorString());
    mWritten = headerBytes;
    return true;
}

bool BitmapWriter::writeRows(int top, int count, const uchar *block)
{
    if (failed())
        return false;
    if (top < 0 || count <= 0 || top + count > mSize.height())
        return fail(u"rows outside the bitmap"_s);
    const qint64 stride = rowBytes(mSize.width());
    const qint64 at = headerBytes + stride * (mSize.height() - top - count);
    const qint64 length = stride * count;
    QIODevice *device = mFile.device();
    if (!device->seek(at))
        return fail(device->errorString());
    if (device->write(reinterpret_cast<const char *>(block), length) != length)
        return fail(device->errorString().isEmpty() ? u"a short write"_s : device->errorString());
    mWritten += length;
    return true;
}

bool BitmapWriter::commit()
{
    if (failed())
        return false;
    const qint64 bytes = fileBytes(mSize);
    if (mWritten != bytes)
        return fail(u"the bitmap was not written whole"_s);
    if (const FileResult committed = mFile.commit(); !committed.ok)
        return fail(committed.error);
    return true;
}

void BitmapWriter::discard()
{
    mFile.discard();
}
