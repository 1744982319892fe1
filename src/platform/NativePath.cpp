#include "platform/NativePath.h"

#include "platform/DisplayText.h"
#include "platform/FileReader.h"

#include <QFile>
#include <QList>
#include <QPair>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// The descriptors made by qtPath and the names they stand for; they live as long as the
// program, so the paths stay valid.
QList<QPair<QString, QString>> &aliases()
{
    static QList<QPair<QString, QString>> list;
    return list;
}
} // namespace

bool NativePath::roundTrips(const QByteArray &native)
{
    return QFile::encodeName(QFile::decodeName(native)) == native;
}

QString NativePath::display(const QByteArray &native)
{
    return DisplayText::of(native);
}

FileResult NativePath::qtPath(const QByteArray &native, QString &path)
{
    if (native.isEmpty())
        return FileResult::failure(FileReader::describeError(ENOENT));
    if (roundTrips(native)) {
        path = QFile::decodeName(native);
        return FileResult::success();
    }
    // O_PATH: nothing is read, so neither a FIFO nor a device can block.
    const int fd = ::open(native.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return FileResult::failure(FileReader::describeError(errno));
    path = u"/proc/self/fd/%1"_s.arg(fd);
    aliases().append({path, display(native)});
    return FileResult::success();
}

QString NativePath::display(const QString &qtPath)
{
    for (const auto &[alias, name] : aliases())
        if (qtPath == alias || qtPath.startsWith(alias + u'/'))
            return name + DisplayText::of(QStringView(qtPath).mid(alias.size()));
    return DisplayText::of(qtPath);
}
