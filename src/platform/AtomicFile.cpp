#include "platform/AtomicFile.h"

#include "platform/FileReader.h"
#include "platform/Logging.h"

#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxLinkHops = 40;
// The random part of a temporary file's name, six letters and digits as mkstemp makes them.
constexpr int kRandomChars = 6;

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

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The temporary file's name, before its random part: hidden, beside the target, short enough
// for any file system even when the target's own name is near the limit.
QByteArray hiddenPrefix(const QByteArray &name)
{
    return '.' + name.left(200) + '.';
}

bool isRandomPart(QByteArrayView part)
{
    if (part.size() != kRandomChars)
        return false;
    for (const char c : part)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

QByteArray randomPart()
{
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray part(kRandomChars, Qt::Uninitialized);
    for (char &c : part)
        c = kChars[QRandomGenerator::system()->bounded(int(sizeof kChars) - 1)];
    return part;
}

// Follows the name the way open() would, one component at a time, so that every link on the
// way (the name itself, a link it leads to, a linked folder in the middle) passes the
// protected_symlinks rule. The result is the real path, with no link left in it; a target that
// does not exist yet is created where the last link (or the name itself) points.
FileResult walk(const QByteArray &target, AtomicFile::Target &out, struct stat &found)
{
    if (target.isEmpty())
        return FileResult::failure(describe(ENOENT));
    QByteArray done; // the real path so far; empty for the root
    if (!target.startsWith('/')) {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd))
            return FileResult::failure(describe(errno));
        done = cwd;
        if (done == "/")
            done.clear();
    }
    QByteArrayList pending = target.split('/');
    const uid_t user = ::geteuid();
    int hops = 0;
    bool isFolder = true; // whether done is a folder; the start always is
    while (!pending.isEmpty()) {
        const QByteArray part = pending.takeFirst();
        if (part.isEmpty() || part == ".") {
            if (!isFolder)
                return FileResult::failure(describe(ENOTDIR));
            continue;
        }
        if (part == "..") {
            if (!isFolder)
                return FileResult::failure(describe(ENOTDIR));
            done.truncate(std::max<qsizetype>(0, done.lastIndexOf('/')));
            continue;
        }
        if (!isFolder)
            return FileResult::failure(describe(ENOTDIR));
        const QByteArray path = done + '/' + part;
        struct stat st
        {
        };
        if (::lstat(path.constData(), &st) != 0) {
            const int error = errno;
            if (error != ENOENT || !pending.isEmpty())
                return FileResult::failure(describe(error));
            out = {path, false, 0, 0};
            return FileResult::success();
        }
        if (S_ISLNK(st.st_mode)) {
            if (++hops > kMaxLinkHops)
                return FileResult::failure(describe(ELOOP));
            const QByteArray folder = done.isEmpty() ? QByteArrayLiteral("/") : done;
            struct stat fst
            {
            };
            if (::stat(folder.constData(), &fst) != 0)
                return FileResult::failure(describe(errno));
            if (!AtomicFile::mayFollowLink(st.st_uid, fst.st_mode, fst.st_uid, user))
                return FileResult::failure(
                    u"%1 is another user's link in the shared folder %2; it is not followed"_s.arg(
                        QFile::decodeName(path), QFile::decodeName(folder)));
            // A link of /proc (/dev/stdout, say) may stand for a pipe or a terminal that has no
            // path to follow.
            struct stat leadsTo
            {
            };
            if (::stat(path.constData(), &leadsTo) == 0 && !S_ISREG(leadsTo.st_mode) &&
                !S_ISDIR(leadsTo.st_mode))
                return FileResult::failure(u"is not a regular file"_s);
            char buffer[PATH_MAX];
            const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer);
            if (n < 0)
                return FileResult::failure(describe(errno));
            if (size_t(n) >= sizeof buffer)
                return FileResult::failure(describe(ENAMETOOLONG));
            const QByteArray link(buffer, n);
            if (link.startsWith('/'))
                done.clear();
            pending = link.split('/') + pending;
            continue;
        }
        done = path;
        isFolder = S_ISDIR(st.st_mode);
    }
    // Looked at once more as a whole: ".." may have left the last thing seen.
    if (done.isEmpty())
        done = QByteArrayLiteral("/");
    if (::lstat(done.constData(), &found) != 0)
        return FileResult::failure(describe(errno));
    if (S_ISDIR(found.st_mode))
        return FileResult::failure(u"is a folder"_s);
    if (!S_ISREG(found.st_mode))
        return FileResult::failure(u"is not a regular file"_s);
    out = {done, true, quint64(found.st_dev), quint64(found.st_ino)};
    return FileResult::success();
}

// Opens the folder of a path the walk made real one component at a time, following no link:
// a link put in place of a folder after the walk (by whoever may rename entries on the way)
// is refused rather than followed unchecked.
int openRealFolder(const QByteArray &folder)
{
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (const QByteArray &part : folder.split('/')) {
        if (fd < 0 || part.isEmpty())
            continue;
        const int next =
            ::openat(fd, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(fd);
        errno = error;
        fd = next;
    }
    return fd;
}

// Makes a rename durable: the folder's entry is on the disk, not only the file's bytes.
void syncFolder(int folder)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

mode_t defaultMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The name through which a file without one can be given one.
QByteArray procPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

bool &unnamedFiles()
{
    static bool allowed = true;
    return allowed;
}

// A file without a name, in the folder; -1 where the file system (or a missing /proc) does not
// allow one, and errno then says why.
int openUnnamed(int folder)
{
    if (!unnamedFiles()) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // linkat() reaches the file through /proc only.
    if (::faccessat(AT_FDCWD, procPath(fd).constData(), F_OK, 0) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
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
    void setWriteBack(bool on) { mWriteBack = on; }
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
        startWriteBack();
        return done;
    }

private:
    // A durable file is flushed to the disk before it takes the target's name. For a large one
    // (a packed project's photos) that flush would wait for every byte at the end; asking the
    // kernel to start writing each few megabytes as they come lets the disk work while the
    // rest is still being copied, so the final flush finds little left to do.
    void startWriteBack()
    {
        constexpr qint64 step = qint64(8) << 20;
        if (!mWriteBack || mWritten - mWriteBackFrom < step)
            return;
        (void)::sync_file_range(mFd, off_t(mWriteBackFrom), off_t(mWritten - mWriteBackFrom),
                                SYNC_FILE_RANGE_WRITE);
        mWriteBackFrom = mWritten;
    }

    int mFd;
    int mError = 0;
    qint64 mWritten = 0;
    bool mWriteBack = true;
    qint64 mWriteBackFrom = 0;
};

AtomicFile::AtomicFile(const QString &target) : mTarget(target), mNative(QFile::encodeName(target))
{}

AtomicFile::AtomicFile(const QByteArray &nativeTarget)
    : mTarget(QFile::decodeName(nativeTarget)), mNative(nativeTarget)
{}

QString AtomicFile::resolvedTarget() const
{
    return QFile::decodeName(mResolved);
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::setUnnamedFiles(bool allowed)
{
    unnamedFiles() = allowed;
}

bool AtomicFile::mayFollowLink(uint linkOwner, uint folderMode, uint folderOwner, uint user)
{
    constexpr uint shared = S_ISVTX | S_IWOTH;
    if ((folderMode & shared) != shared)
        return true;
    return linkOwner == user || linkOwner == folderOwner;
}

FileResult AtomicFile::resolve(const QByteArray &native, Target &target)
{
    struct stat st
    {
    };
    if (FileResult r = walk(native, target, st); !r.ok)
        return r;
    // A file we may not write keeps its content even where its folder would let a rename
    // replace it.
    if (target.exists && ::access(target.path.constData(), W_OK) != 0)
        return FileResult::failure(describe(errno));
    return FileResult::success();
}

FileResult AtomicFile::open()
{
    discard();
    Target target;
    struct stat old
    {
    };
    FileResult r = walk(mNative, target, old);
    if (r.ok && target.exists && ::access(target.path.constData(), W_OK) != 0)
        r = FileResult::failure(describe(errno));
    if (!r.ok) {
        qCWarning(lcFiles) << "not writing" << mTarget << ':' << r.error;
        return r;
    }
    const QByteArray folder = folderOf(target.path);
    mFolder = openRealFolder(folder);
    if (mFolder < 0) {
        const QString why = describe(errno);
        qCWarning(lcFiles) << "cannot write beside" << mTarget << ':' << why;
        return FileResult::failure(why);
    }
    mResolved = target.path;
    mName = nameOf(target.path);
    mExists = target.exists;

    // A file without a name cannot outlive a kill; a named one is the way on file systems
    // that have no such files.
    int fd = openUnnamed(mFolder);
    mUnnamed = fd >= 0;
    if (!mUnnamed) {
        qCDebug(lcFiles) << "no unnamed file in" << QFile::decodeName(folder) << ':'
                         << describe(errno);
        QByteArray name;
        for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
            name = hiddenPrefix(mName) + randomPart();
            fd = ::openat(mFolder, name.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0) {
            const QString why = describe(errno);
            qCWarning(lcFiles) << "cannot write beside" << mTarget << ':' << why;
            ::close(mFolder);
            mFolder = -1;
            return FileResult::failure(why);
        }
        mTemp = name;
    }
    // The new file is private; give it the owner and mode the replaced file had, or the usual
    // mode. Only root can give a file away, and only root needs to.
    if (mExists) {
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)::fchown(fd, old.st_uid, old.st_gid);
        (void)::fchmod(fd, old.st_mode & 07777);
    } else {
        (void)::fchmod(fd, defaultMode());
    }
    mDevice = std::make_unique<Device>(fd);
    mDevice->setWriteBack(mDurable);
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
    // The complete unnamed file gets its name: the target's own when there is none yet, else a
    // temporary one that is then renamed over the target.
    bool named = false; // the target's name now stands for the new file
    if (!error && mUnnamed) {
        const QByteArray proc = procPath(mDevice->fd());
        if (!mExists) {
            if (::linkat(AT_FDCWD, proc.constData(), mFolder, mName.constData(),
                         AT_SYMLINK_FOLLOW) == 0)
                named = true;
            else if (errno != EEXIST)
                error = errno;
        }
        for (int attempt = 0; !error && !named && mTemp.isEmpty(); ++attempt) {
            const QByteArray name = hiddenPrefix(mName) + randomPart();
            if (::linkat(AT_FDCWD, proc.constData(), mFolder, name.constData(),
                         AT_SYMLINK_FOLLOW) == 0)
                mTemp = name;
            else if (errno != EEXIST || attempt >= 100)
                error = errno;
        }
    }
    if (const int closed = mDevice->closeFd(); !error && closed) {
        error = closed;
        // Made by this write a moment ago, where there was nothing.
        if (named)
            (void)::unlinkat(mFolder, mName.constData(), 0);
    }
    if (!error && !named && ::renameat(mFolder, mTemp.constData(), mFolder, mName.constData()) != 0)
        error = errno;
    if (error) {
        const QString why = describe(error);
        qCWarning(lcFiles) << "could not replace" << mTarget << ':' << why;
        discard();
        return FileResult::failure(why);
    }
    if (mDurable)
        syncFolder(mFolder);
    mTemp.clear();
    discard();
    return FileResult::success();
}

void AtomicFile::discard()
{
    mDevice.reset();
    if (mFolder >= 0) {
        if (!mTemp.isEmpty())
            (void)::unlinkat(mFolder, mTemp.constData(), 0);
        ::close(mFolder);
    }
    mFolder = -1;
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

QString AtomicFile::temporaryPrefix(const QString &name)
{
    return QFile::decodeName(hiddenPrefix(QFile::encodeName(name)));
}

QStringList AtomicFile::removeStaleTemporaries(const QString &folder, const QStringList &prefixes,
                                               qint64 minimumAgeSeconds)
{
    QStringList removed;
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return removed;
    DIR *listing = ::fdopendir(::fcntl(dir, F_DUPFD_CLOEXEC, 0));
    if (!listing) {
        ::close(dir);
        return removed;
    }
    QList<QByteArray> starts;
    for (const QString &prefix : prefixes)
        starts << QFile::encodeName(prefix);
    const uid_t user = ::geteuid();
    const time_t now = ::time(nullptr);
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name.size() <= kRandomChars || !isRandomPart(QByteArrayView(name).last(kRandomChars)))
            continue;
        if (!starts.contains(name.first(name.size() - kRandomChars)))
            continue;
        struct stat st
        {
        };
        // The entry itself, never where a link would lead.
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != user || now - st.st_mtime < minimumAgeSeconds)
            continue;
        if (::unlinkat(dir, name.constData(), 0) == 0) {
            qCInfo(lcFiles) << "removed" << QFile::decodeName(name) << "left in" << folder
                            << "by a write that did not finish";
            removed << QFile::decodeName(name);
        }
    }
    ::closedir(listing);
    ::close(dir);
    return removed;
}
