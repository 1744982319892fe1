#include "platform/FileReader.h"

#include "platform/Logging.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Opens a regular file without ever blocking: the type is checked before the open (a FIFO
// would wait for a writer) and again on the open descriptor, in case the name changed hands.
int openRegular(const QString &path, struct stat &st, FileResult &status)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) {
        status = FileResult::failure(FileReader::describeError(ENOENT));
        return -1;
    }
    if (::stat(name.constData(), &st) != 0) {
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

FileReader::Result FileReader::read(const QString &path, qint64 cap)
{
    Result result;
    struct stat st
    {
    };
    const int fd = openRegular(path, st, result.status);
    if (fd < 0) {
        qCInfo(lcFiles) << "not reading" << path << ':' << result.status.error;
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
