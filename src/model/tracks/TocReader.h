#pragma once

#include "model/tracks/TrackSource.h"

#include <QList>
#include <QString>

// A disc's table of contents as text, "FIRST LAST LEADOUT OFFSET1 ... OFFSETn" in sectors
// (75 a second, the first track usually at 150), as cd-discid --musicbrainz and MusicBrainz
// write it, with blanks or "+" between the numbers. Gives "Track 1"... with their lengths, the
// MusicBrainz disc ID (computed by libdiscid) and the TOC as MusicBrainz's toc parameter
// takes it.
class TocReader
{
public:
    // toc: the text after "toc:".
    [[nodiscard]] static TrackSource::Result read(const QString &toc);
    // The same from the numbers: tracks first to last, each offset and the lead-out in sectors
    // from the disc's start (the first track usually at 150).
    [[nodiscard]] static TrackSource::Result fromNumbers(qint64 first, qint64 last, qint64 leadOut,
                                                         const QList<qint64> &offsets);
};
