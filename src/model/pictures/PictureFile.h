#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

// A picture file opened for reading and checked before any decoder sees it: a plain file (not
// a pipe or a device, which could block or never end), not empty, and holding all the data its
// headers promise (PictureFileCheck). Its bytes are mapped, not read: a big file costs address
// space, not memory. Files that cannot be mapped (compressed resources) are small and read.
class PictureFile
{
public:
    explicit PictureFile(const QString &path);
    ~PictureFile();
    PictureFile(const PictureFile &) = delete;
    PictureFile &operator=(const PictureFile &) = delete;

    [[nodiscard]] bool ok() const { return mError.isEmpty(); }
    [[nodiscard]] QString error() const { return mError; }
    [[nodiscard]] QByteArrayView data() const { return mData; }

private:
    QFile mFile;
    QByteArray mRead;
    uchar *mMapped = nullptr;
    QByteArrayView mData;
    QString mError;
};
