/*
 * Opens a named input and settles on a path that can be read repeatedly. open() classifies what
 * the descriptor really refers to: a regular file is reached through that descriptor, while a pipe
 * is drained by copyPipe() into a temporary file. Either path works only while this object lives,
 * since its destructor closes the descriptor and drops the copy.
 */
#include "platform/InputFile.h"

#include "platform/FileReader.h"
#include "platform/Logging.h"

#include <QDir>
#include <QTemporaryFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

InputFile::InputFile(QByteArray native) : mNative(std::move(native)) {}

InputFile::~InputFile()
{
    if (mFd >= 0)
        ::close(mFd);
}

FileResult InputFile::open(qint64 pipeCap)
{
    if (mNative.isEmpty())
        return FileResult::failure(FileReader::describeError(ENOENT));
    // O_NONBLOCK: opening a FIFO that nobody writes to returns at once instead of waiting.
    mFd = ::open(mNative.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (mFd < 0)
        return FileResult::failure(FileReader::describeError(errno));
    struct stat st
    {
    };
    if (::fstat(mFd, &st) != 0)
        return FileResult::failure(FileReader::describeError(errno));
    // Taken from the open descriptor, so the identity belongs to the file being read even if the
    // name is changed later.
    mDevice = quint64(st.st_dev);
    mInode = quint64(st.st_ino);
    if (S_ISREG(st.st_mode)) {
        mPath = u"/proc/self/fd/%1"_s.arg(mFd);
        return FileResult::success();
    }
    if (S_ISDIR(st.st_mode))
        return FileResult::failure(u"is a folder"_s);
    if (!S_ISFIFO(st.st_mode))
        return FileResult::failure(u"is not a regular file"_s);
    mPipe = true;
    return copyPipe(pipeCap);
}

FileResult InputFile::copyPipe(qint64 cap)
{
    mCopy = std::make_unique<QTemporaryFile>(QDir::temp().filePath(u"orlenby-pipe-XXXXXX"_s));
    if (!mCopy->open())
        return FileResult::failure(
            u"cannot keep what the pipe brings: %1"_s.arg(mCopy->errorString()));
    qint64 total = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(mFd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                return FileResult::failure(FileReader::describeError(errno));
            // EAGAIN means a writer exists but has sent nothing yet. The limit applies to each
            // silence, not to the whole transfer, so a slow pipe that keeps sending is not cut
            // off.
            pollfd wait{mFd, POLLIN, 0};
            const int ready = ::poll(&wait, 1, pipeIdleSeconds * 1000);
            if (ready == 0)
                return FileResult::failure(
                    u"nothing came through the pipe for %1 seconds"_s.arg(pipeIdleSeconds));
            if (ready < 0 && errno != EINTR)
                return FileResult::failure(FileReader::describeError(errno));
            continue;
        }
        if (n == 0)
            break;
        // With a cap of 100000 and 65536 bytes already kept, a further read of 65536 keeps 34464
        // and marks the copy truncated. A pipe that ends exactly at the cap is not marked, because
        // the next read returns 0.
        const qint64 keep = std::min<qint64>(n, cap - total);
        if (mCopy->write(buffer, keep) != keep)
            return FileResult::failure(
                u"cannot keep what the pipe brings: %1"_s.arg(mCopy->errorString()));
        total += keep;
        if (keep < n) {
            mTruncated = true;
            break;
        }
    }
    // The copy is read by name later, so buffered bytes must reach the file first.
    if (!mCopy->flush() || mCopy->size() != total)
        return FileResult::failure(
            u"cannot keep what the pipe brings: %1"_s.arg(mCopy->errorString()));
    if (total == 0)
        return FileResult::failure(u"is a pipe that brought nothing"_s);
    qCDebug(lcFiles) << "read" << total << "bytes from the pipe" << QFile::decodeName(mNative);
    mPath = mCopy->fileName();
    return FileResult::success();
}
