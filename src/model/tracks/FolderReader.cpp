#include "model/tracks/FolderReader.h"

#include "model/tracks/AudioTags.h"
#include "model/tracks/LibraryMessages.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace {

struct Found
{
    QString path;
    QString name; // relative to the folder, for ordering and for skipped
    int folderDisc = 0;
};

struct Read
{
    Track track;
    int tagTrack = 0;
    QString name;
    QString album;
    QString albumArtist;
};

QFileInfoList entries(const QString &folder, QDir::Filters filters)
{
    return QDir(folder).entryInfoList(filters | QDir::NoDotAndDotDot, QDir::Name);
}

// File names as people number them: "9 y" before "10 y".
bool naturalLess(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype iEnd = i, jEnd = j;
            while (iEnd < a.size() && a[iEnd].isDigit())
                ++iEnd;
            while (jEnd < b.size() && b[jEnd].isDigit())
                ++jEnd;
            // Without leading zeros, the longer run of digits is the larger number.
            QStringView x = QStringView(a).sliced(i, iEnd - i);
            QStringView y = QStringView(b).sliced(j, jEnd - j);
            while (x.size() > 1 && x.front() == u'0')
                x = x.sliced(1);
            while (y.size() > 1 && y.front() == u'0')
                y = y.sliced(1);
            if (x.size() != y.size())
                return x.size() < y.size();
            if (const int c = x.compare(y); c != 0)
                return c < 0;
            i = iEnd;
            j = jEnd;
            continue;
        }
        if (const int c = QStringView(a).sliced(i, 1).compare(QStringView(b).sliced(j, 1),
                                                              Qt::CaseInsensitive);
            c != 0)
            return c < 0;
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j))
        return a.size() - i < b.size() - j;
    return a < b;
}

} // namespace

int FolderReader::discOfFolder(const QString &name)
{
    static const QRegularExpression pattern(u"^(?:cd|dis[ck])[\\s._-]*0*([1-9][0-9]?)$"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

TrackSource::Result FolderReader::read(const QString &folder)
{
    return read(folder, Watch());
}

TrackSource::Result FolderReader::read(const QString &folder, const Watch &watch)
{
    LibraryMessages::install();
    QList<Found> found;
    for (const QFileInfo &file : entries(folder, QDir::Files))
        if (AudioTags::isAudioName(file.fileName()))
            found.append({file.filePath(), file.fileName(), 0});
    QStringList otherFolders, otherNames;
    for (const QFileInfo &sub : entries(folder, QDir::Dirs)) {
        const int disc = discOfFolder(sub.fileName());
        if (disc == 0) {
            // Named, so that a "Bonus" folder's tracks are not missed without a word.
            qsizetype audio = 0;
            for (const QFileInfo &file : entries(sub.filePath(), QDir::Files))
                audio += AudioTags::isAudioName(file.fileName()) ? 1 : 0;
            if (audio > 0) {
                otherNames << sub.fileName();
                otherFolders << u"%1/: not a disc folder (such as \"CD1\" or \"Disc 2\"): %2"_s.arg(
                    sub.fileName(), audio == 1 ? u"its audio file was not read"_s
                                               : u"its %1 audio files were not read"_s.arg(audio));
            }
            continue;
        }
        for (const QFileInfo &file : entries(sub.filePath(), QDir::Files))
            if (AudioTags::isAudioName(file.fileName()))
                found.append({file.filePath(), sub.fileName() + u'/' + file.fileName(), disc});
    }
    if (found.isEmpty())
        return TrackSource::failure(
            otherNames.isEmpty()
                ? u"no audio files in it"_s
                : u"no audio files in it, only in folders that are not disc folders (such as "
                  "\"CD1\" or \"Disc 2\"): %1"_s.arg(otherNames.join(u", "_s)));
    if (found.size() > TrackList::maxTracks)
        return TrackSource::failure(
            u"more than %1 audio files in it: not one album"_s.arg(TrackList::maxTracks));

    TrackSource::Result result;
    result.notes = otherFolders;
    QList<Read> read;
    const int total = int(found.size());
    int done = 0;
    for (const Found &file : found) {
        if (watch.cancel && watch.cancel->load(std::memory_order_relaxed))
            return TrackSource::failure(u"cancelled"_s);
        if (watch.progress)
            watch.progress(done, total);
        ++done;
        QString why;
        const std::optional<AudioTags> tags = AudioTags::read(file.path, &why);
        if (!tags) {
            result.skipped << u"%1: %2"_s.arg(file.name, why);
            continue;
        }
        for (const QString &note : tags->notes)
            result.notes << u"%1: %2"_s.arg(file.name, note);
        int disc = tags->disc;
        if (disc > TrackList::maxDiscNumber) {
            result.notes << u"%1: its disc number %2 is past %3, so it is left out"_s.arg(
                file.name, QString::number(disc), QString::number(TrackList::maxDiscNumber));
            disc = 0;
        }
        Read one;
        one.track.title =
            tags->title.isEmpty() ? QFileInfo(file.path).completeBaseName() : tags->title;
        one.track.artist = tags->artist;
        one.track.length = tags->length;
        one.track.disc = disc > 0 ? disc : std::max(1, file.folderDisc);
        one.track.file = file.path;
        one.tagTrack = tags->track;
        one.name = file.name;
        one.album = tags->album;
        one.albumArtist = tags->albumArtist;
        read.append(one);
    }
    if (watch.progress)
        watch.progress(done, total);
    if (read.isEmpty()) {
        result.problem =
            TrackSource::failure(u"none of its %1 audio files could be read"_s.arg(found.size()))
                .problem;
        return result;
    }

    std::stable_sort(read.begin(), read.end(), [](const Read &a, const Read &b) {
        const int aTrack = a.tagTrack > 0 ? a.tagTrack : INT_MAX;
        const int bTrack = b.tagTrack > 0 ? b.tagTrack : INT_MAX;
        if (a.track.disc != b.track.disc)
            return a.track.disc < b.track.disc;
        if (aTrack != bTrack)
            return aTrack < bTrack;
        return naturalLess(a.name, b.name);
    });
    QList<Track> tracks;
    QStringList albums, albumArtists, artists;
    for (const Read &one : read) {
        tracks.append(one.track);
        albums << one.album;
        albumArtists << one.albumArtist;
        artists << one.track.artist;
    }
    result.list = TrackList::fromTracks(tracks);
    result.list.title = TrackList::mostCommon(albums);
    result.list.artist = TrackList::mostCommon(albumArtists);
    if (result.list.artist.isEmpty())
        result.list.artist = TrackList::mostCommon(artists);
    return result;
}
