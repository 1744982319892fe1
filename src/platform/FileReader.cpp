#include "platform/FileReader.h"

#include "platform/Logging.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Opens a regular file without ever blocking: the type is checked before the open (a FIFO
// would wait for a writer) and again on the open descriptor, in case the name changed hands.
int openRegular(const QString &path, struct stat &st, FileResult &status, int *error = nullptr)
{
    int ignored = 0;
    int &why = error ? *error : ignored;
    why = 0;
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) {
        why = ENOENT;
        status = FileResult::failure(FileReader::describeError(ENOENT));
        return -1;
    }
    if (::stat(name.constData(), &st) != 0) {
        why = errno;
        status = FileResult::failure(FileReader::describeError(errno));
        return -1;
    }
    const auto notRegular = [&status](const struct stat &s) {
        status =
            FileResult::failure(S_ISDIR(s.st_mode) ? u"is a folder"_s : u"is not a regular file"_s);
        return -1;
    };
    if (!S_ISREG(st.st_mode))
        return notRegular(st);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = errno;
        status = FileResult::failure(FileReader::describeError(errno));
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegular(st);
    }
    status = FileResult::success();
    return fd;
}

// A file that is not there yet is the normal case for most settings files; only a file that is
// there and still cannot be read is worth a line in the log.
void logRefusal(const QString &path, const FileResult &status, int error)
{
    if (error == ENOENT)
        qCDebug(lcFiles) << "not reading" << path << ':' << status.error;
    else
        qCInfo(lcFiles) << "not reading" << path << ':' << status.error;
}

} // namespace

QString FileReader::describeError(int error)
{
    return qt_error_string(error);
}

FileResult FileReader::checkReadable(const QString &path)
{
    struct stat st
    {
    };
    FileResult status;
    const int fd = openRegular(path, st, status);
    if (fd >= 0)
        ::close(fd);
    return status;
}

std::unique_ptr<QFile> FileReader::open(const QString &path, FileResult &status)
{
    // The program's own built-in files (":/front1.jpg") are compiled in: nothing can block.
    if (path.startsWith(u":/"_s)) {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly)) {
            status = FileResult::failure(describeError(ENOENT));
            return {};
        }
        status = FileResult::success();
        return file;
    }
    struct stat st
    {
    };
    int error = 0;
    const int fd = openRegular(path, st, status, &error);
    if (fd < 0) {
        logRefusal(path, status, error);
        return {};
    }
    // A regular file never blocks, so the descriptor can stay non-blocking.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        status = FileResult::failure(file->errorString());
        return {};
    }
    return file;
}

FileReader::Result FileReader::read(const QString &path, qint64 cap)
{
    Result result;
    struct stat st
    {
    };
    int error = 0;
    const int fd = openRegular(path, st, result.status, &error);
    if (fd < 0) {
        logRefusal(path, result.status, error);
        return result;
    }
    result.data.reserve(qsizetype(std::clamp<qint64>(st.st_size, 0, cap)));
    char buffer[65536];
    // One byte past the cap tells a file that is exactly as long as the cap from a longer one.
    while (result.data.size() <= cap) {
        const qint64 want = std::min<qint64>(sizeof buffer, cap + 1 - result.data.size());
        const ssize_t n = ::read(fd, buffer, size_t(want));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.status = FileResult::failure(describeError(errno));
            qCInfo(lcFiles) << "could not read" << path << ':' << result.status.error;
            ::close(fd);
            result.data.clear();
            return result;
        }
        if (n == 0)
            break;
        result.data.append(buffer, qsizetype(n));
    }
    ::close(fd);
    if (result.data.size() > cap) {
        result.data.truncate(qsizetype(cap));
        result.truncated = true;
    }
    return result;
}

std::optional<QByteArray> FileReader::readSettings(const QString &path, qint64 cap,
                                                   const char *what, const char *instead)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const Result read = FileReader::read(path, cap);
    if (!read.ok() || read.truncated) {
        qCWarning(lcLayout).noquote()
            << what << path << "not read:" << (read.ok() ? u"too large"_s : read.status.error)
            << "-" << instead;
        return std::nullopt;
    }
    return read.data;
}
