#include "platform/InstanceLock.h"

#include "platform/Logging.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Closes a descriptor when it goes out of scope, unless it was handed on.
class Descriptor
{
public:
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    [[nodiscard]] int get() const { return mFd; }
    int take() { return std::exchange(mFd, -1); }

private:
    int mFd;
};

// Opens a lock file in an open folder: never through a link, never blocking on a FIFO, and
// read-only when the file is another user's (flock needs no write access).
int openLockFile(int folder, const char *name, mode_t mode, QString *why)
{
    constexpr int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = ::openat(folder, name, O_RDWR | O_CREAT | flags, mode);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::openat(folder, name, O_RDONLY | flags);
    if (fd < 0)
        *why = errno == ELOOP
                   ? u"%1 is a symbolic link"_s.arg(QFile::decodeName(name))
                   : u"cannot open %1: %2"_s.arg(QFile::decodeName(name), qt_error_string(errno));
    return fd;
}

} // namespace

InstanceLock::InstanceLock(const QString &runtimeFolder) : mRuntimeFolder(runtimeFolder) {}

InstanceLock::~InstanceLock()
{
    // A lock file stays: removing it could let two starts lock two different files of one name.
    release();
}

void InstanceLock::release()
{
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
    mHeldBy.reset();
}

InstanceLock::State InstanceLock::tryMethod(Method method, const QString &programFolder,
                                            QString *reason)
{
    QString why;
    const auto unavailable = [&why, reason] {
        if (reason)
            *reason = why;
        return State::Unavailable;
    };
    int fd = -1;
    switch (method) {
    case Method::Folder:
        // Closed on exec, so that a program started from here (a print command) does not keep
        // the lock after this process has ended.
        fd = ::open(encoded(programFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            why = u"cannot open the folder: %1"_s.arg(qt_error_string(errno));
            return unavailable();
        }
        break;
    case Method::FileInFolder: {
        const Descriptor folder(
            ::open(encoded(programFolder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() < 0) {
            why = u"cannot open the folder: %1"_s.arg(qt_error_string(errno));
            return unavailable();
        }
        // Readable by those the umask shares the folder's files with, so that users sharing
        // the folder meet on it.
        fd = openLockFile(folder.get(), folderLockName, 0666, &why);
        if (fd < 0)
            return unavailable();
        break;
    }
    case Method::RuntimeFolder: {
        const QString base =
            mRuntimeFolder.isEmpty() ? qEnvironmentVariable("XDG_RUNTIME_DIR") : mRuntimeFolder;
        if (!base.startsWith(u'/')) {
            why = u"no runtime folder"_s;
            return unavailable();
        }
        // The checks are made on the folder that was opened, not on its name.
        const Descriptor folder(
            ::open(encoded(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st
        {
        };
        if (folder.get() < 0 || ::fstat(folder.get(), &st) != 0 || st.st_uid != ::getuid() ||
            (st.st_mode & 077) != 0) {
            why = u"runtime folder %1 is not a private folder of this user"_s.arg(base);
            return unavailable();
        }
        // Named after the program folder's device and inode: every path to it meets one lock.
        if (::stat(encoded(programFolder).constData(), &st) != 0) {
            why = u"cannot look at the folder: %1"_s.arg(qt_error_string(errno));
            return unavailable();
        }
        const QByteArray name = QByteArrayLiteral("orlenby-") +
                                QByteArray::number(quint64(st.st_dev)) + '-' +
                                QByteArray::number(quint64(st.st_ino)) + QByteArrayLiteral(".lock");
        fd = openLockFile(folder.get(), name.constData(), 0600, &why);
        if (fd < 0)
            return unavailable();
        break;
    }
    }

    Descriptor lock(fd);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        why = qt_error_string(errno);
        return unavailable();
    }
    if (method != Method::Folder && !S_ISREG(st.st_mode)) {
        why = u"the lock file is not a regular file"_s;
        return unavailable();
    }
    // In the user's private folder only the user's own file will do; in a shared program
    // folder the file is whoever's made it first.
    if (method == Method::RuntimeFolder && st.st_uid != ::getuid()) {
        why = u"the lock file belongs to another user"_s;
        return unavailable();
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return State::Busy;
        why = u"cannot lock: %1"_s.arg(qt_error_string(errno));
        return unavailable();
    }
    release();
    mFd = lock.take();
    mHeldBy = method;
    return State::Held;
}

bool InstanceLock::acquire(const QString &programFolder)
{
    QStringList reasons;
    for (const Method method : {Method::Folder, Method::FileInFolder, Method::RuntimeFolder}) {
        QString reason;
        switch (tryMethod(method, programFolder, &reason)) {
        case State::Held:
            if (!reasons.isEmpty())
                qCInfo(lcFiles) << "instance lock for" << programFolder
                                << "taken another way:" << reasons.join(u"; "_s);
            return true;
        case State::Busy: return false;
        case State::Unavailable: reasons << reason; break;
        }
    }
    // Only the folder's file system, those who may write into the folder and the user's own
    // environment lead here; keeping the user out would help nobody.
    qCWarning(lcFiles) << "no instance lock for" << programFolder << ':' << reasons.join(u"; "_s);
    return true;
}
