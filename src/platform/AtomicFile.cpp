#include "platform/AtomicFile.h"

#include "platform/FileReader.h"
#include "platform/Logging.h"

#include <QFile>
#include <QIODevice>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxLinkHops = 40;

QString describe(int error)
{
    return FileReader::describeError(error);
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Follows symbolic links to the file that is really replaced. A target that does not exist
// yet is created where the last link (or the name itself) points.
FileResult resolve(const QByteArray &target, QByteArray &resolved, mode_t &mode, bool &exists)
{
    QByteArray path = target;
    for (int hop = 0;; ++hop) {
        struct stat st
        {
        };
        if (::lstat(path.constData(), &st) != 0) {
            if (errno != ENOENT)
                return FileResult::failure(describe(errno));
            resolved = path;
            exists = false;
            return FileResult::success();
        }
        if (S_ISLNK(st.st_mode)) {
            if (hop >= kMaxLinkHops)
                return FileResult::failure(describe(ELOOP));
            char buffer[PATH_MAX];
            const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer);
            if (n < 0)
                return FileResult::failure(describe(errno));
            const QByteArray link(buffer, n);
            path = link.startsWith('/') ? link : folderOf(path) + '/' + link;
            continue;
        }
        if (S_ISDIR(st.st_mode))
            return FileResult::failure(u"is a folder"_s);
        if (!S_ISREG(st.st_mode))
            return FileResult::failure(u"is not a regular file"_s);
        resolved = path;
        mode = st.st_mode & 07777;
        exists = true;
        return FileResult::success();
    }
}

mode_t defaultMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

// Writes straight to the temporary file's descriptor and remembers the first failure, so that
// commit() can refuse a file that lost a single byte.
class AtomicFile::Device : public QIODevice
{
public:
    explicit Device(int fd) : mFd(fd) { QIODevice::open(WriteOnly | Unbuffered); }
    ~Device() override { closeFd(); }

    int fd() const { return mFd; }
    int failure() const { return mError; }
    qint64 written() const { return mWritten; }
    bool isSequential() const override { return false; }

    int closeFd()
    {
        if (mFd < 0)
            return 0;
        const int rc = ::close(mFd);
        mFd = -1;
        return rc == 0 ? 0 : errno;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (mError || mFd < 0)
            return -1;
        qint64 done = 0;
        while (done < size) {
            // pwrite at the device's position: QImageWriter may seek back to patch headers.
            const ssize_t n = ::pwrite(mFd, data + done, size_t(size - done), off_t(pos() + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                mError = errno;
                setErrorString(describe(mError));
                return -1;
            }
            if (n == 0) {
                mError = ENOSPC;
                setErrorString(describe(mError));
                return -1;
            }
            done += n;
        }
        mWritten = std::max<qint64>(mWritten, pos() + done);
        return done;
    }

private:
    int mFd;
    int mError = 0;
    qint64 mWritten = 0;
};

AtomicFile::AtomicFile(const QString &target) : mTarget(target) {}

AtomicFile::~AtomicFile()
{
    discard();
}

FileResult AtomicFile::open()
{
    discard();
    QByteArray resolved;
    mode_t mode = 0;
    bool exists = false;
    if (FileResult r = resolve(QFile::encodeName(mTarget), resolved, mode, exists); !r.ok) {
        qCWarning(lcFiles) << "not writing" << mTarget << ':' << r.error;
        return r;
    }
    const qsizetype slash = resolved.lastIndexOf('/');
    QByteArray pattern = folderOf(resolved) + "/." + resolved.mid(slash + 1) + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        const QString why = describe(errno);
        qCWarning(lcFiles) << "cannot write beside" << mTarget << ':' << why;
        return FileResult::failure(why);
    }
    // mkostemp makes the file private; give it the mode the replaced file had, or the usual one.
    (void)::fchmod(fd, exists ? mode : defaultMode());
    mResolved = QFile::decodeName(resolved);
    mTemp = QFile::decodeName(pattern);
    mDevice = std::make_unique<Device>(fd);
    return FileResult::success();
}

QIODevice *AtomicFile::device() const
{
    return mDevice.get();
}

FileResult AtomicFile::commit()
{
    if (!mDevice)
        return FileResult::failure(u"the file was not opened for writing"_s);
    int error = mDevice->failure();
    if (!error && mDurable && ::fdatasync(mDevice->fd()) != 0)
        error = errno;
    if (!error) {
        struct stat st
        {
        };
        if (::fstat(mDevice->fd(), &st) != 0)
            error = errno;
        else if (st.st_size != mDevice->written())
            error = ENOSPC;
    }
    if (const int closed = mDevice->closeFd(); !error && closed)
        error = closed;
    if (!error && ::rename(QFile::encodeName(mTemp).constData(),
                           QFile::encodeName(mResolved).constData()) != 0)
        error = errno;
    if (error) {
        const QString why = describe(error);
        qCWarning(lcFiles) << "could not replace" << mTarget << ':' << why;
        discard();
        return FileResult::failure(why);
    }
    mDevice.reset();
    mTemp.clear();
    return FileResult::success();
}

void AtomicFile::discard()
{
    if (!mDevice)
        return;
    mDevice.reset();
    if (!mTemp.isEmpty())
        ::unlink(QFile::encodeName(mTemp).constData());
    mTemp.clear();
}

FileResult AtomicFile::write(const QString &target, const QByteArray &bytes)
{
    AtomicFile file(target);
    if (FileResult r = file.open(); !r.ok)
        return r;
    if (file.device()->write(bytes) != bytes.size()) {
        const QString why = file.device()->errorString();
        qCWarning(lcFiles) << "could not write" << target << ':' << why;
        return FileResult::failure(why);
    }
    return file.commit();
}
