#include "model/tracks/CueReader.h"

#include "model/tracks/AudioTags.h"
#include "model/tracks/CueSheet.h"
#include "model/tracks/TextDecoding.h"

#include <QDir>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 framesPerSecond = 75;

qint64 milliseconds(qint64 frames)
{
    return frames * 1000 / framesPerSecond;
}

} // namespace

TrackSource::Result CueReader::read(const QByteArray &bytes, const QString &folder)
{
    QString why;
    const std::optional<TextDecoding::Text> text = TextDecoding::decodeFile(bytes, &why);
    if (!text)
        return TrackSource::failure(why);
    const std::optional<CueSheet> sheet = CueSheet::parse(text->text, &why);
    if (!sheet)
        return TrackSource::failure(why);
    if (sheet->tracks.isEmpty())
        return TrackSource::failure(u"no tracks in it"_s);
    if (sheet->tracks.size() > TrackList::maxTracks)
        return TrackSource::failure(u"more than %1 tracks in it"_s.arg(TrackList::maxTracks));

    TrackSource::Result result;
    QList<Track> tracks;
    for (qsizetype i = 0; i < sheet->tracks.size(); ++i) {
        const CueSheet::Entry &entry = sheet->tracks[i];
        if (!entry.audio()) {
            result.skipped
                << u"track %1: a data track (%2), not music"_s.arg(entry.number).arg(entry.type);
            continue;
        }
        if (entry.start < 0)
            return TrackSource::failure(
                u"track %1 has no INDEX 01 (nor INDEX 00) time"_s.arg(entry.number));
        Track track;
        track.title = entry.title.isEmpty() ? u"Track %1"_s.arg(tracks.size() + 1) : entry.title;
        track.artist = entry.performer;
        track.disc = std::max(1, sheet->discNumber);
        const QString file = QString(entry.file).replace(u'\\', u'/');
        if (!file.isEmpty())
            track.file = QDir(folder).filePath(file);
        // A data track after it in the same file (an enhanced CD's image) ends it as well.
        const CueSheet::Entry *next =
            i + 1 < sheet->tracks.size() ? &sheet->tracks[i + 1] : nullptr;
        if (next && next->file == entry.file && next->start >= 0) {
            const qint64 frames = next->start - entry.start;
            if (frames <= 0)
                return TrackSource::failure(
                    u"track %1 starts before track %2 ends"_s.arg(next->number).arg(entry.number));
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
    if (tracks.isEmpty())
        return TrackSource::failure(u"no audio tracks in it, only data"_s);
    result.list = TrackList::fromTracks(tracks);
    result.list.title = sheet->title;
    result.list.artist = sheet->performer;
    result.list.date = sheet->date;
    result.list.genre = sheet->genre;
    return result;
}
