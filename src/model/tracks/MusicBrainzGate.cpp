#include "model/tracks/MusicBrainzGate.h"

#include "model/tracks/MusicBrainz.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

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

private:
    int mFd;
};

// A folder that is the user's own and that nobody else may write into; private: nobody else
// may even look.
bool ownFolder(int fd, bool privateToUser)
{
    struct stat st
    {
    };
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & (privateToUser ? 077 : 022)) == 0;
}

bool ownFolder(const QString &path, bool privateToUser)
{
    const Descriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ownFolder(fd.get(), privateToUser);
}

// The start booked in the folder's file: no sooner than earliest, nor than a gap after the
// last request to the server booked there by any run. Nothing when the file cannot be used.
std::optional<qint64> bookInFile(const QString &folder, const QString &server, qint64 nowMs,
                                 qint64 earliest, qint64 gapMs)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(MusicBrainzGate::fileName));
    const Descriptor dir(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || !ownFolder(dir.get(), false)) {
        qCInfo(lcMusicBrainz) << "request times not shared with other runs:" << folder
                              << "is not a folder of this user's own";
        return std::nullopt;
    }
    const Descriptor file(
        ::openat(dir.get(), MusicBrainzGate::fileName,
                 O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600));
    struct stat st
    {
    };
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::getuid()) {
        qCInfo(lcMusicBrainz) << "request times not shared with other runs: cannot use" << path;
        return std::nullopt;
    }
    // Another run holds the lock only while it reads and writes a few lines; one that stopped
    // with it held has let go (flock ends with the process), so a short wait is enough.
    bool locked = false;
    for (int attempt = 0; attempt < 250 && !locked; ++attempt) {
        locked = ::flock(file.get(), LOCK_EX | LOCK_NB) == 0;
        if (!locked && errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (!locked)
            QThread::msleep(2);
    }
    if (!locked) {
        qCInfo(lcMusicBrainz) << "request times not shared with other runs: cannot lock" << path;
        return std::nullopt;
    }
    // "TIME SERVER" a line, for the requests still within their gap; lines that do not read
    // (a run stopped in mid-write) or lie too far ahead (a clock set back) count for nothing:
    // the gate is a courtesy to the server, not a lock.
    QByteArray text(MusicBrainzGate::maxFileBytes, Qt::Uninitialized);
    const ssize_t got = ::pread(file.get(), text.data(), size_t(text.size()), 0);
    text.truncate(qMax<ssize_t>(got, 0));
    QMap<QByteArray, qint64> booked;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype space = line.indexOf(' ');
        bool ok = false;
        const qint64 at = line.left(space).toLongLong(&ok);
        if (ok && space > 0 && at + gapMs > nowMs && at <= nowMs + MusicBrainzGate::maxAheadMs)
            booked.insert(line.mid(space + 1), at);
    }
    const QByteArray key = server.toUtf8();
    qint64 start = earliest;
    if (const auto last = booked.constFind(key); last != booked.cend())
        start = qMax(start, *last + gapMs);
    booked.insert(key, start);
    QByteArray out;
    for (auto it = booked.cbegin(); it != booked.cend(); ++it)
        out += QByteArray::number(it.value()) + ' ' + it.key() + '\n';
    if (out.size() > MusicBrainzGate::maxFileBytes)
        out = QByteArray::number(start) + ' ' + key + '\n';
    if (::ftruncate(file.get(), 0) != 0 ||
        ::pwrite(file.get(), out.constData(), size_t(out.size()), 0) != out.size())
        qCInfo(lcMusicBrainz) << "cannot write the last request's time to" << path << ":"
                              << qt_error_string(errno);
    return start;
}

} // namespace

qint64 MusicBrainzGate::reserve(const QString &folder, const QString &server, qint64 nowMs,
                                qint64 gapMs)
{
    QMutexLocker lock(&mMutex);
    const auto next = mNext.constFind(server);
    qint64 start = next == mNext.cend() ? nowMs : qMax(nowMs, *next);
    if (!folder.isEmpty())
        start = bookInFile(folder, server, nowMs, start, gapMs).value_or(start);
    mNext.insert(server, start + gapMs);
    return start - nowMs;
}

QString MusicBrainzGate::defaultFolder()
{
    // Read here rather than through QStandardPaths, which warns on standard error when the
    // variable is missing or the folder is not private.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(u'/') && ownFolder(runtime, true))
        return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.startsWith(u'/') || !QDir().mkpath(cache))
        return {};
    const QString folder = QDir(cache).filePath(u"orlenby"_s);
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return ownFolder(folder, false) ? folder : QString();
}

MusicBrainzGate &MusicBrainzGate::shared()
{
    static MusicBrainzGate gate;
    return gate;
}
