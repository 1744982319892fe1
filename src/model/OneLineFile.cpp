/*
 * Reads the first line of a text file and replaces a file with a single line, both in the system
 * locale's encoding. A file that cannot be opened reads the same as an empty one, whereas writing
 * reports its reason.
 */
#include "model/OneLineFile.h"

#include "platform/AtomicFile.h"

#include <QFile>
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray line;
    while (line.size() < kMaxLineBytes) {
        const QByteArray chunk = file.read(4096);
        // An empty chunk means end of file or a read error; either way the text gathered so far is
        // returned.
        if (chunk.isEmpty())
            break;
        const auto stop = std::find_if(chunk.cbegin(), chunk.cend(),
                                       [](char c) { return c == '\r' || c == '\n'; });
        line += QByteArrayView(chunk.cbegin(), stop);
        if (stop != chunk.cend())
            break;
    }
    QStringDecoder decode(QStringConverter::System);
    return decode(line);
}

OneLineFile::WriteResult OneLineFile::write(const QString &path, const QString &line)
{
    QStringEncoder encode(QStringConverter::System, QStringConverter::Flag::Stateless);
    // The encoder does its work during this conversion to QByteArray, so hasError() has an answer
    // only afterwards.
    const QByteArray bytes = QByteArray(encode(line)) + "\r\n";
    if (encode.hasError())
        return {false, u"the text cannot be written in the locale's encoding"_s};
    const FileResult written = AtomicFile::write(path, bytes);
    return {written.ok, written.error};
}
