/*
 * Creates file-system conditions that are hard to meet by chance, and observes their effects. Code
 * can be run in a child process with a time limit and as another user, a small tmpfs can be filled
 * or turned read-only, and a folder can be written down as bytes to compare before and after.
 */
#include "FileFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace FileFaults {

bool canChangeUser()
{
    return ::geteuid() == 0;
}

// fn runs in a forked child, so only its returned string comes back through the pipe; changes it
// makes to memory are lost to the caller. std::nullopt means that the time ran out, while a failed
// pipe or fork is reported as text.
std::optional<QString> runBounded(const std::function<QString()> &fn, bool asNobody, int timeoutMs)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return u"pipe failed"_s;
    const pid_t pid = ::fork();
    if (pid < 0)
        return u"fork failed"_s;
    if (pid == 0) {
        ::close(fds[0]);
        QByteArray answer;
        // The order matters: groups go first and the user last, because giving up root's user ID
        // also gives up the right to change the others.
        if (asNobody && (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
                         ::setresuid(nobody, nobody, nobody) != 0))
            answer = "could not become nobody";
        else
            answer = fn().toUtf8();
        for (qsizetype done = 0; done < answer.size();) {
            const ssize_t n =
                ::write(fds[1], answer.constData() + done, size_t(answer.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray answer;
    bool ended = false;
    pollfd p{fds[0], POLLIN, 0};
    for (;;) {
        // The limit applies to each wait for data and starts again after each chunk.
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        // End of file arrives once the write end is closed everywhere, which is why the parent
        // closed its own copy before this loop.
        if (n <= 0) {
            ended = true;
            break;
        }
        answer.append(buffer, n);
    }
    ::close(fds[0]);
    if (!ended)
        ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    if (!ended)
        return std::nullopt;
    return QString::fromUtf8(answer);
}

SmallDisk::SmallDisk(const QString &folder, int kilobytes) : mFolder(folder)
{
    QDir().mkpath(folder);
    // Mode 0777 lets a user other than root write to the new disk too.
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID,
                options.constData()) != 0) {
        mError = u"cannot mount a small tmpfs: %1"_s.arg(qt_error_string(errno));
        return;
    }
    mMounted = true;
}

SmallDisk::~SmallDisk()
{
    if (mMounted)
        ::umount2(QFile::encodeName(mFolder).constData(), MNT_DETACH);
}

// Needs a successful mount; otherwise the folder is an ordinary one and the loop would fill the
// disk beneath it.
bool SmallDisk::fill(qint64 freeBytes)
{
    const QByteArray path = QFile::encodeName(mFolder + u"/filler"_s);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    qint64 size = 0;
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        if (n <= 0)
            break;
        size += n;
    }
    // Taken before the calls below can overwrite errno.
    const bool full = errno == ENOSPC;
    // Room is made by shortening the filler: with 65536 bytes written and freeBytes at 8192, it is
    // cut to 57344.
    if (freeBytes > 0 && ::ftruncate(fd, std::max<qint64>(0, size - freeBytes)) != 0) {
        ::close(fd);
        return false;
    }
    ::close(fd);
    return full;
}

bool SmallDisk::makeReadOnly()
{
    return ::mount("tmpfs", QFile::encodeName(mFolder).constData(), "tmpfs",
                   MS_REMOUNT | MS_RDONLY | MS_NOSUID, nullptr) == 0;
}

QByteArray snapshot(const QString &folder)
{
    QByteArray out;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st
        {
        };
        if (::lstat(path.constData(), &st) != 0)
            continue;
        // One line per entry, sorted by name: name, octal mode, device number, then a link's
        // target or a file's content in hex. Subfolders are listed but not entered.
        out += QFile::encodeName(name) + ' ' + QByteArray::number(st.st_mode, 8) + ' ' +
               QByteArray::number(quint64(st.st_rdev)) + ' ';
        if (S_ISLNK(st.st_mode)) {
            out += QFile::encodeName(QFileInfo(dir.filePath(name)).symLinkTarget());
        } else if (S_ISREG(st.st_mode)) {
            QFile f(dir.filePath(name));
            // The content is read as root would, whatever its mode.
            if (f.open(QIODevice::ReadOnly))
                out += f.readAll().toHex();
        }
        out += '\n';
    }
    return out;
}

} // namespace FileFaults
