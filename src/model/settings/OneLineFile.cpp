#include "model/settings/OneLineFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileReader.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// No line of ours comes near this; a stray huge file is not read to its end.
constexpr qint64 kMaxLineBytes = 1 << 20;
} // namespace

QString OneLineFile::readFirstLine(const QString &path)
{
    // Only a regular file is opened: a FIFO in place of a settings file must not stop the start.
    const FileReader::Result file = FileReader::read(path, kMaxLineBytes);
    if (!file.ok())
        return {};
    const QByteArray &bytes = file.data;
    const auto stop =
        std::find_if(bytes.cbegin(), bytes.cend(), [](char c) { return c == '\r' || c == '\n'; });
    QStringDecoder decode(QStringConverter::System);
    return decode(QByteArrayView(bytes.cbegin(), stop));
}

OneLineFile::WriteResult OneLineFile::write(const QString &path, const QString &line)
{
    QStringEncoder encode(QStringConverter::System, QStringConverter::Flag::Stateless);
    const QByteArray bytes = QByteArray(encode(line)) + "\r\n";
    if (encode.hasError())
        return FileResult::failure(u"the text cannot be written in the locale's encoding"_s);
    return AtomicFile::write(path, bytes);
}
