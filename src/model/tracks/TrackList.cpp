#include "model/tracks/TrackList.h"

#include <QHash>
#include <algorithm>
#include <map>

TrackList TrackList::fromTracks(const QList<Track> &tracks)
{
    std::map<int, QList<Track>> byDisc;
    for (const Track &track : tracks)
        byDisc[std::max(1, track.disc)].append(track);
    TrackList list;
    for (auto &[number, discTracks] : byDisc) {
        for (qsizetype i = 0; i < discTracks.size(); ++i) {
            discTracks[i].number = int(i + 1);
            discTracks[i].disc = number;
        }
        list.discs.append({number, discTracks});
    }
    return list;
}

QString TrackList::mostCommon(const QStringList &names)
{
    QHash<QString, int> counts;
    QString best;
    int named = 0;
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        ++named;
        const int count = ++counts[name];
        if (count > counts.value(best))
            best = name;
    }
    return counts.value(best) * 2 > named ? best : QString();
}

int TrackList::trackCount() const
{
    int count = 0;
    for (const Disc &disc : discs)
        count += int(disc.tracks.size());
    return count;
}

qint64 TrackList::totalLength() const
{
    qint64 total = 0;
    for (const Disc &disc : discs)
        for (const Track &track : disc.tracks)
            total += track.length.value_or(0);
    return total;
}

int TrackList::unknownLengths() const
{
    int count = 0;
    for (const Disc &disc : discs)
        count += int(std::count_if(disc.tracks.begin(), disc.tracks.end(),
                                   [](const Track &t) { return !t.length; }));
    return count;
}

QString TrackList::artistShown(const Track &track) const
{
    if (track.artist.isEmpty() || track.artist.compare(artist, Qt::CaseInsensitive) == 0)
        return {};
    return track.artist;
}
