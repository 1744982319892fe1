#include "model/tracks/CueSheet.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

// Read here rather than with libcue: libcue 2.2 refuses keywords in lower case and a last line
// without its break, counts the lines of its syntax errors on from earlier sheets, and keeps
// its parser's state in globals. The format is a line a command and needs no more than this.

namespace {

constexpr int maxText = 1000;

// At most maxText UTF-16 units, never half of a character made of two.
QString cut(QString text)
{
    text = text.trimmed();
    if (text.size() > maxText)
        text.truncate(text[maxText - 1].isHighSurrogate() ? maxText - 1 : maxText);
    return text;
}

// A command's argument: the words in quotes, or the rest of the line as it stands. Quotes
// inside a title are not escaped in a cue sheet: the last quote on the line closes it.
QString value(QStringView rest)
{
    if (rest.startsWith(u'"')) {
        const qsizetype end = rest.lastIndexOf(u'"');
        return cut((end <= 0 ? rest.sliced(1) : rest.sliced(1, end - 1)).toString());
    }
    return cut(rest.toString());
}

// The file a FILE line names: the quoted name, or every word before the type.
QString fileName(QStringView rest)
{
    if (rest.startsWith(u'"'))
        return value(rest);
    static const QRegularExpression space(u"\\s"_s);
    const qsizetype blank = rest.lastIndexOf(space);
    return cut((blank < 0 ? rest : rest.first(blank)).toString());
}

const QStringList &trackTypes()
{
    static const QStringList types{
        u"AUDIO"_s,      u"CDG"_s,        u"MODE1/2048"_s, u"MODE1/2352"_s, u"MODE2/2048"_s,
        u"MODE2/2324"_s, u"MODE2/2336"_s, u"MODE2/2352"_s, u"CDI/2336"_s,   u"CDI/2352"_s};
    return types;
}

// Commands that say nothing of the track list.
const QStringList &ignoredCommands()
{
    static const QStringList commands{
        u"CATALOG"_s, u"CDTEXTFILE"_s, u"FLAGS"_s,     u"ISRC"_s,      u"PREGAP"_s,
        u"POSTGAP"_s, u"SONGWRITER"_s, u"COMPOSER"_s,  u"ARRANGER"_s,  u"MESSAGE"_s,
        u"DISC_ID"_s, u"UPC_EAN"_s,    u"TOC_INFO1"_s, u"TOC_INFO2"_s, u"SIZE_INFO"_s};
    return commands;
}

// "2", or "2/3" as some taggers write it; 0 for anything else.
int discCount(const QString &text, int *total = nullptr)
{
    static const QRegularExpression number(u"^(\\d{1,3})(?:\\s*/\\s*(\\d{1,3}))?$"_s);
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    if (total && m.hasCaptured(2))
        *total = m.captured(2).toInt();
    return m.captured(1).toInt();
}

QString shown(const QString &line)
{
    return line.size() > 60 ? line.left(60) + u"..."_s : line;
}

} // namespace

std::optional<CueSheet> CueSheet::parse(const QString &text, QString *why)
{
    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    static const QRegularExpression blank(u"\\s+"_s);
    static const QRegularExpression trackArgs(u"^(\\d{1,2})\\s+(\\S+)$"_s);
    static const QRegularExpression indexArgs(
        u"^(\\d{1,2})\\s+(\\d{1,6}):(\\d{1,2}):(\\d{1,2})$"_s);

    CueSheet sheet;
    QString file;
    bool haveFile = false;
    bool inTrack = false;
    std::optional<qint64> index0, index1;
    QString index0File, index1File;
    const auto finishTrack = [&] {
        if (sheet.tracks.isEmpty())
            return;
        Entry &entry = sheet.tracks.last();
        entry.start = index1.value_or(index0.value_or(-1));
        entry.file = index1 ? index1File : index0 ? index0File : entry.file;
    };
    const auto fail = [&](int line, const QString &reason) -> std::optional<CueSheet> {
        *why = u"line %1: %2"_s.arg(line).arg(reason);
        return std::nullopt;
    };

    // An old DOS editor ends the file with Ctrl-Z.
    QStringView body(text);
    while (body.endsWith(QChar(0x1a)))
        body.chop(1);
    const QList<QStringView> lines = body.split(lineBreak);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        const QString line = lines[i].trimmed().toString();
        if (line.isEmpty())
            continue;
        const qsizetype gap = line.indexOf(blank);
        const QString command = (gap < 0 ? line : line.first(gap)).toUpper();
        const QStringView rest = gap < 0 ? QStringView() : QStringView(line).sliced(gap).trimmed();

        if (command == u"REM") {
            const qsizetype keyEnd = rest.indexOf(blank);
            const QString key = (keyEnd < 0 ? rest : rest.first(keyEnd)).toString().toUpper();
            const QString said = keyEnd < 0 ? QString() : value(rest.sliced(keyEnd).trimmed());
            if (inTrack || said.isEmpty())
                continue;
            if (key == u"DATE")
                sheet.date = said;
            else if (key == u"GENRE")
                sheet.genre = said;
            else if (key == u"DISCNUMBER")
                sheet.discNumber = discCount(said, &sheet.totalDiscs);
            else if (key == u"TOTALDISCS")
                sheet.totalDiscs = discCount(said);
        } else if (command == u"TITLE" || command == u"PERFORMER") {
            QString &target = !inTrack ? (command == u"TITLE" ? sheet.title : sheet.performer)
                                       : (command == u"TITLE" ? sheet.tracks.last().title
                                                              : sheet.tracks.last().performer);
            target = value(rest);
        } else if (command == u"GENRE") {
            // CD-TEXT's own genre, where a sheet has no REM GENRE.
            if (!inTrack && sheet.genre.isEmpty())
                sheet.genre = value(rest);
        } else if (command == u"FILE") {
            file = fileName(rest);
            if (file.isEmpty())
                return fail(number, u"expected a file name and its type (FILE \"album.flac\" "
                                    "WAVE), not \"%1\""_s.arg(shown(line)));
            haveFile = true;
        } else if (command == u"TRACK") {
            const QRegularExpressionMatch m = trackArgs.match(rest);
            const QString type = m.hasMatch() ? m.captured(2).toUpper() : QString();
            if (!m.hasMatch() || m.captured(1).toInt() < 1 || !trackTypes().contains(type))
                return fail(number, u"expected a number from 1 to 99 and a type (TRACK 01 AUDIO, "
                                    "TRACK 13 MODE1/2352), not \"%1\""_s.arg(shown(line)));
            if (!haveFile)
                return fail(number, u"expected a FILE line before the first TRACK"_s);
            finishTrack();
            index0.reset();
            index1.reset();
            inTrack = true;
            Entry entry;
            entry.number = m.captured(1).toInt();
            entry.type = type;
            entry.file = file;
            sheet.tracks.append(entry);
        } else if (command == u"INDEX") {
            const QRegularExpressionMatch m = indexArgs.match(rest);
            if (!m.hasMatch())
                return fail(number, u"expected a number and a time (INDEX 01 03:12:45), not "
                                    "\"%1\""_s.arg(shown(line)));
            if (!inTrack)
                return fail(number, u"expected a TRACK line before INDEX"_s);
            const int seconds = m.captured(3).toInt(), frames = m.captured(4).toInt();
            // "00:99:00" is a damaged sheet, not 99 seconds.
            if (seconds >= 60 || frames >= 75)
                return fail(number, u"%1:%2:%3 is not a time (mm:ss:ff, seconds under 60, frames "
                                    "under 75)"_s.arg(m.captured(2), m.captured(3), m.captured(4)));
            const qint64 at = (m.captured(2).toLongLong() * 60 + seconds) * 75 + frames;
            if (const int which = m.captured(1).toInt(); which == 0) {
                index0 = at;
                index0File = file;
            } else if (which == 1) {
                index1 = at;
                index1File = file;
            }
        } else if (!ignoredCommands().contains(command)) {
            return fail(number, u"expected a cue sheet command (FILE, TRACK, INDEX, TITLE, "
                                "PERFORMER, REM ...), not \"%1\""_s.arg(shown(line)));
        }
    }
    finishTrack();
    if (sheet.totalDiscs > 0 && sheet.discNumber > sheet.totalDiscs)
        sheet.discNumber = 0;
    return sheet;
}
