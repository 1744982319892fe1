#include "model/tracks/PlaylistReader.h"

#include "model/tracks/AudioTags.h"
#include "model/tracks/TextDecoding.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// One entry as the playlist gives it.
struct Entry
{
    QString location;
    QString title; // "artist - title" as the playlist writes it, or just a title
    std::optional<qint64> length;
};

// Seconds as playlists write them: a whole or decimal number, -1 or nothing for unknown.
std::optional<qint64> seconds(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !(value > 0) || value > 360000)
        return std::nullopt;
    return qint64(value * 1000 + 0.5);
}

QList<Entry> m3uEntries(const QStringList &lines)
{
    QList<Entry> entries;
    Entry next;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u"#EXTINF:"_s, Qt::CaseInsensitive)) {
            const QString info = line.mid(8);
            const qsizetype comma = info.indexOf(u',');
            next.length = seconds(comma < 0 ? info : info.left(comma));
            next.title = comma < 0 ? QString() : info.mid(comma + 1).trimmed();
            continue;
        }
        if (line.startsWith(u'#'))
            continue;
        next.location = line;
        entries.append(next);
        next = {};
    }
    return entries;
}

QList<Entry> plsEntries(const QStringList &lines)
{
    static const QRegularExpression key(u"^(File|Title|Length)(\\d{1,4})\\s*=(.*)$"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    QMap<int, Entry> byNumber;
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = key.match(line.trimmed());
        if (!m.hasMatch())
            continue;
        Entry &entry = byNumber[m.captured(2).toInt()];
        const QString name = m.captured(1).toLower();
        const QString value = m.captured(3).trimmed();
        if (name == u"file")
            entry.location = value;
        else if (name == u"title")
            entry.title = value;
        else
            entry.length = seconds(value);
    }
    QList<Entry> entries;
    for (const Entry &entry : byNumber)
        if (!entry.location.isEmpty())
            entries.append(entry);
    return entries;
}

// A local path for the entry, or empty for an address of another kind.
QString localPath(const QString &location, const QString &folder)
{
    static const QRegularExpression scheme(u"^[A-Za-z][A-Za-z0-9+.-]+:"_s);
    if (location.startsWith(u"file:"_s, Qt::CaseInsensitive))
        return QUrl(location).toLocalFile();
    if (scheme.match(location).hasMatch())
        return {};
    return QDir(folder).filePath(QString(location).replace(u'\\', u'/'));
}

} // namespace

TrackSource::Result PlaylistReader::read(const QByteArray &bytes, Format format,
                                         const QString &folder)
{
    QString why;
    const std::optional<TextDecoding::Text> text =
        TextDecoding::decodeFile(bytes, &why, QLocale(), format == Format::M3u8);
    if (!text)
        return TrackSource::failure(why);
    const QStringList lines = text->text.split(QRegularExpression(u"\r\n|\r|\n"_s));
    const QList<Entry> entries = format == Format::Pls ? plsEntries(lines) : m3uEntries(lines);
    if (entries.isEmpty())
        return TrackSource::failure(u"no entries in it"_s);
    if (entries.size() > TrackList::maxTracks)
        return TrackSource::failure(u"more than %1 entries in it"_s.arg(TrackList::maxTracks));

    TrackSource::Result result;
    QList<Track> tracks;
    QStringList albums, albumArtists, artists;
    for (const Entry &entry : entries) {
        const QString path = localPath(entry.location, folder);
        QString why = u"not a file on this computer"_s;
        std::optional<AudioTags> tags;
        if (!path.isEmpty())
            tags = AudioTags::read(path, &why);
        Track track;
        track.file = path;
        if (tags) {
            track.title = tags->title;
            track.artist = tags->artist;
            track.length = tags->length;
            albums << tags->album;
            albumArtists << tags->albumArtist;
        }
        if (track.title.isEmpty() && !entry.title.isEmpty()) {
            // "Artist - Title", as players write it; a title alone otherwise.
            const qsizetype dash = entry.title.indexOf(u" - "_s);
            track.title = dash < 0 ? entry.title : entry.title.mid(dash + 3).trimmed();
            if (track.artist.isEmpty() && dash > 0)
                track.artist = entry.title.left(dash).trimmed();
        }
        if (!track.length)
            track.length = entry.length;
        if (!tags && entry.title.isEmpty()) {
            result.skipped << u"%1: %2"_s.arg(entry.location, why);
            continue;
        }
        if (track.title.isEmpty())
            track.title = QFileInfo(path).completeBaseName();
        artists << track.artist;
        tracks.append(track);
    }
    if (tracks.isEmpty()) {
        result.problem =
            TrackSource::failure(u"none of its %1 entries could be read"_s.arg(entries.size()))
                .problem;
        return result;
    }
    result.list = TrackList::fromTracks(tracks);
    result.list.title = TrackList::mostCommon(albums);
    result.list.artist = TrackList::mostCommon(albumArtists);
    if (result.list.artist.isEmpty())
        result.list.artist = TrackList::mostCommon(artists);
    return result;
}
