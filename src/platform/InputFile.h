#pragma once

#include "platform/FileResult.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>

class QTemporaryFile;

// A file named on the command line for reading (a picture, a layout file), opened without ever
// blocking. A regular file is held by its descriptor and read by Qt through /proc/self/fd/N:
// whatever its name's bytes, and whatever happens to the name meanwhile, the file checked is
// the file read. A pipe (a FIFO, "<(command)") can be read only once, so it is read at once,
// up to a cap, into a private temporary file that is read from then on. Folders and devices
// are refused.
class InputFile
{
public:
    explicit InputFile(QByteArray native);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    // pipeCap: the most a pipe may bring; what is beyond it is left unread (truncated()).
    [[nodiscard]] FileResult open(qint64 pipeCap);

    // Where Qt reads the file once open() succeeded.
    [[nodiscard]] QString path() const { return mPath; }
    [[nodiscard]] QByteArray nativeName() const { return mNative; }
    [[nodiscard]] bool isPipe() const { return mPipe; }
    [[nodiscard]] bool truncated() const { return mTruncated; }
    // The file's device and inode: an output must not be one of the inputs.
    [[nodiscard]] quint64 device() const { return mDevice; }
    [[nodiscard]] quint64 inode() const { return mInode; }

    // Seconds a pipe may stay silent before it is given up.
    static constexpr int pipeIdleSeconds = 30;

private:
    FileResult copyPipe(qint64 cap);

    QByteArray mNative;
    QString mPath;
    int mFd = -1;
    bool mPipe = false;
    bool mTruncated = false;
    quint64 mDevice = 0;
    quint64 mInode = 0;
    std::unique_ptr<QTemporaryFile> mCopy;
};
