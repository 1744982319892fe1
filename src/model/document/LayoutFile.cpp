#include "model/document/LayoutFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileReader.h"
#include "platform/Logging.h"

using namespace Qt::StringLiterals;

LayoutFile::ReadResult LayoutFile::read(const QString &path)
{
    // Only a regular file is read, and no more of it than eleven of the longest lines: a device,
    // a pipe or a huge file picked by mistake never holds the program up.
    const FileReader::Result file = FileReader::read(path, readLimit);
    if (!file.ok()) {
        ReadResult result;
        result.error = file.status.error;
        return result;
    }
    ReadResult result = parse(file.data);
    if (!result.complete())
        qCInfo(lcLayout) << "layout file" << path << "is incomplete:" << result.error;
    return result;
}

LayoutFile::ReadResult LayoutFile::parse(const QByteArray &bytes)
{
    ReadResult result;
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    // A byte order mark says how the file is encoded; it is no part of the first value.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        pos = 3;
    while (result.lines < LayoutRecord::size) {
        if (pos >= size) {
            result.error = u"the file ends after %1 lines"_s.arg(result.lines);
            return result;
        }
        qsizetype end = pos;
        while (end < size && data[end] != '\r' && data[end] != '\n' && data[end] != '\0' &&
               end - pos <= maxLineLength)
            ++end;
        if (end - pos > maxLineLength) {
            result.error =
                u"line %1 is longer than %2 bytes"_s.arg(result.lines + 1).arg(maxLineLength);
            return result;
        }
        if (end < size && data[end] == '\0') {
            result.error = u"line %1 is not text"_s.arg(result.lines + 1);
            return result;
        }
        result.record[result.lines] = QByteArray(data + pos, end - pos);
        ++result.lines;
        if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')
            pos = end + 2;
        else
            pos = end + 1;
    }
    return result;
}

QByteArray LayoutFile::format(const LayoutRecord &record)
{
    QByteArray bytes;
    for (const QByteArray &value : record.values)
        bytes += value + "\r\n";
    return bytes;
}

LayoutFile::WriteResult LayoutFile::write(const QString &path, const LayoutRecord &record)
{
    return AtomicFile::write(path, format(record));
}
