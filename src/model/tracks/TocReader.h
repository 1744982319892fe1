#pragma once

#include "model/tracks/TrackSource.h"

#include <QList>
#include <QString>

// A disc's table of contents as text, "FIRST LAST LEADOUT OFFSET1 ... OFFSETn" in sectors
// (75 a second, the first track at 150 or later), as cd-discid --musicbrainz and MusicBrainz
// write it, with blanks or "+" between the numbers. Gives "Track 1"... with their lengths, the
// MusicBrainz disc ID (computed by libdiscid) and the TOC as MusicBrainz's toc parameter
// takes it.
class TocReader
{
public:
    // toc: the text after "toc:".
    [[nodiscard]] static TrackSource::Result read(const QString &toc);
    // The same from the numbers: tracks first to last, each offset and the lead-out in sectors
    // from the disc's start. A table no disc can have (a track inside the lead-in, offsets
    // that do not rise, a lead-out before the last track's start, past the longest disc, more
    // than 99 tracks) is refused before any ID is made from it.
    [[nodiscard]] static TrackSource::Result fromNumbers(qint64 first, qint64 last, qint64 leadOut,
                                                         const QList<qint64> &offsets);
};
