#include "platform/InstanceLock.h"

#include "platform/Logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString userFolder(const QString &base)
{
    return QDir(base.isEmpty() ? u"/tmp"_s : base).filePath(u"orlenby-%1"_s.arg(::getuid()));
}

// Makes the user's lock folder, or checks the one that is there: a real folder, the user's own
// and closed to everybody else. A folder someone else made could be used to keep the user out
// or to watch the locks; the program then runs without one.
bool preparePrivateFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        qCWarning(lcFiles) << "no instance lock: cannot make" << folder << ':'
                           << qt_error_string(errno);
        return false;
    }
    struct stat st
    {
    };
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0) {
        qCWarning(lcFiles) << "no instance lock:" << folder
                           << "is not a private folder of this user";
        return false;
    }
    return true;
}

} // namespace

InstanceLock::InstanceLock(const QString &base) : mBase(base) {}

InstanceLock::~InstanceLock()
{
    // The file stays: removing it could let two starts lock two different files of one name.
    if (mFd >= 0)
        ::close(mFd);
}

QString InstanceLock::lockFilePath(const QString &programFolder) const
{
    struct stat st
    {
    };
    QString id;
    if (::stat(QFile::encodeName(programFolder).constData(), &st) == 0) {
        id = u"%1-%2"_s.arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
    } else {
        // A folder that cannot be looked at is known by its path alone.
        QString canonical = QFileInfo(programFolder).canonicalFilePath();
        if (canonical.isEmpty())
            canonical = QDir(programFolder).absolutePath();
        id = QString::fromLatin1(
            QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha1)
                .toHex()
                .left(16));
    }
    return QDir(userFolder(mBase)).filePath(u"folder-%1.lock"_s.arg(id));
}

bool InstanceLock::acquire(const QString &programFolder)
{
    // The lock could not be made at all (no such folder, no space, someone else's folder):
    // that must not keep the user out of the program.
    if (!preparePrivateFolder(userFolder(mBase)))
        return true;
    // Closed on exec, so that a program started from here (a print command) does not keep
    // the lock after this process has ended.
    const int fd = ::open(QFile::encodeName(lockFilePath(programFolder)).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qCWarning(lcFiles) << "no instance lock for" << programFolder << ':'
                           << qt_error_string(errno);
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (mFd >= 0)
            ::close(mFd);
        mFd = fd;
        return true;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return false;
    qCWarning(lcFiles) << "no instance lock for" << programFolder << ':' << qt_error_string(error);
    return true;
}
