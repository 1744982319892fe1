#pragma once

#include "model/tracks/Track.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// An album's tracks, disc by disc, with its title and artist, and its date and genre where the
// source gives them. A list read from a table of
// contents also carries the disc's MusicBrainz ID and the TOC as its web service takes it.
struct TrackList
{
    struct Disc
    {
        int number = 1;
        QList<Track> tracks;
        friend bool operator==(const Disc &, const Disc &) = default;
    };

    // More than any sane album; a longer source is refused rather than read without end.
    static constexpr int maxTracks = 999;
    // Disc numbers run from 1 to this; a tag's larger number is no disc of a set.
    static constexpr int maxDiscNumber = 999;

    QString title;
    QString artist;
    QString date; // as the source writes it: "1999", "1999-05-04"
    QString genre;
    QList<Disc> discs;
    QString discId;         // MusicBrainz disc ID, from a TOC
    QString musicBrainzToc; // "FIRST+LAST+LEADOUT+OFFSET...", from a TOC

    // Tracks grouped by their disc numbers in rising order, each disc's in the order given,
    // numbered from 1 on each disc.
    [[nodiscard]] static TrackList fromTracks(const QList<Track> &tracks);
    // The name shared by more than half of the tracks that name one; empty when there is none.
    [[nodiscard]] static QString mostCommon(const QStringList &names);

    [[nodiscard]] int trackCount() const;
    [[nodiscard]] bool isEmpty() const { return trackCount() == 0; }
    // The sum of the lengths that are known.
    [[nodiscard]] qint64 totalLength() const;
    // How many tracks have no length.
    [[nodiscard]] int unknownLengths() const;
    // The track's artist where it differs from the album's, else empty.
    [[nodiscard]] QString artistShown(const Track &track) const;

    friend bool operator==(const TrackList &, const TrackList &) = default;
};
