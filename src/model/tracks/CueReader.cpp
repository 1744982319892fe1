#include "model/tracks/CueReader.h"

#include "model/tracks/AudioTags.h"
#include "model/tracks/CueSheet.h"
#include "model/tracks/TextDecoding.h"

#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 framesPerSecond = 75;

qint64 milliseconds(qint64 frames)
{
    return frames * 1000 / framesPerSecond;
}

// libcue takes "00:99:00" as 99 seconds; a time whose seconds or frames run over is a
// damaged sheet, not a long track.
QString badTime(const QString &text)
{
    static const QRegularExpression index(u"^\\s*INDEX\\s+\\d+\\s+(\\d+):(\\d+):(\\d+)\\s*$"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = index.match(lines[i]);
        if (m.hasMatch() && (m.captured(2).toInt() >= 60 || m.captured(3).toInt() >= 75))
            return u"line %1: %2:%3:%4 is not a time (mm:ss:ff, seconds under 60, frames "
                   "under 75)"_s.arg(QString::number(i + 1), m.captured(1), m.captured(2),
                                     m.captured(3));
    }
    return {};
}

} // namespace

TrackSource::Result CueReader::read(const QByteArray &bytes, const QString &folder)
{
    QString text = TextDecoding::decode(bytes);
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    static const QRegularExpression trackLine(u"^\\s*TRACK\\s"_s,
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::MultilineOption);
    if (!trackLine.match(text).hasMatch())
        return TrackSource::failure(u"no tracks in it"_s);
    if (const QString bad = badTime(text); !bad.isEmpty())
        return TrackSource::failure(bad);
    QString why;
    const std::optional<CueSheet> sheet = CueSheet::parse(text.toUtf8(), &why);
    if (!sheet)
        return TrackSource::failure(why);
    if (sheet->tracks.isEmpty())
        return TrackSource::failure(u"no tracks in it"_s);
    if (sheet->tracks.size() > TrackList::maxTracks)
        return TrackSource::failure(u"more than %1 tracks in it"_s.arg(TrackList::maxTracks));

    QList<Track> tracks;
    for (qsizetype i = 0; i < sheet->tracks.size(); ++i) {
        const CueSheet::Entry &entry = sheet->tracks[i];
        if (entry.start < 0)
            return TrackSource::failure(u"track %1 has no INDEX 01 time"_s.arg(i + 1));
        Track track;
        track.title = entry.title.isEmpty() ? u"Track %1"_s.arg(i + 1) : entry.title;
        track.artist = entry.performer;
        const QString file = QString(entry.file).replace(u'\\', u'/');
        if (!file.isEmpty())
            track.file = QDir(folder).filePath(file);
        const bool endsFile =
            i + 1 == sheet->tracks.size() || sheet->tracks[i + 1].file != entry.file;
        if (!endsFile) {
            const qint64 frames = sheet->tracks[i + 1].start - entry.start;
            if (frames <= 0)
                return TrackSource::failure(
                    u"track %1 starts before track %2 ends"_s.arg(i + 2).arg(i + 1));
            track.length = milliseconds(frames);
        } else if (!track.file.isEmpty()) {
            QString unreadable;
            if (const std::optional<AudioTags> audio = AudioTags::read(track.file, &unreadable);
                audio && audio->length) {
                const qint64 rest = *audio->length - milliseconds(entry.start);
                if (rest > 0)
                    track.length = rest;
            }
        }
        tracks.append(track);
    }
    TrackSource::Result result;
    result.list = TrackList::fromTracks(tracks);
    result.list.title = sheet->title;
    result.list.artist = sheet->performer;
    return result;
}
