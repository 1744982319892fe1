/*
 * Reads and writes a layout as plain lines of bytes, one value a line in the order of the record.
 * read admits only plain files and passes a limited number of bytes to parse, which stops once the
 * record is full and ignores what follows. On failure the result carries a message, along with the
 * lines parsed so far.
 */
#include "model/LayoutFile.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

LayoutFile::ReadResult LayoutFile::read(const QString &path)
{
    ReadResult result;
    // Devices and pipes could block or never end; a layout file is a plain file.
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = u"no such file"_s;
        return result;
    }
    if (!info.isFile()) {
        result.error = u"not a plain file"_s;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray bytes = file.read(readLimit);
    // A file that is merely empty passes on to parse, which reports that it ends after 0 lines.
    if (bytes.isEmpty() && file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    return parse(bytes);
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
        // pos may be one past the size after a last line without a line end; such a line still
        // counts.
        if (pos >= size) {
            result.error = u"the file ends after %1 lines"_s.arg(result.lines);
            return result;
        }
        qsizetype end = pos;
        // The scan may go one byte past the limit, so a line of exactly maxLineLength bytes is
        // accepted.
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
        // CR, LF and CR LF each end one line, and an empty line is an empty value.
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
    const FileResult written = AtomicFile::write(path, format(record));
    return {written.ok, written.error};
}
